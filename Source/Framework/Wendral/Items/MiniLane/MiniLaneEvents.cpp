// The mini lane's weight reports, current event, event-to-item link and timer expiries.
#include <cstdio>

#include "CaptureSupport.h"
#include "MiniLaneItemHandler.h"
#include "ScannerScaleSupport.h"
#include "SupportFunc.h"
#include "ThreadCancel.h"
#include "TimerEventPacket.h"

#define MLE_LOG(level, ...) Log(CaptureLevelType::level, __LINE__, __VA_ARGS__)

// Both values are static and so shared by all instances of the class. The first is the tick count
// of the last weight report, with 0 standing for none yet; the second is the gap between the last
// two reports, used in the traces.
long MiniLaneItemHandler::s_lTickCountOfLastMessage = 0;
long MiniLaneItemHandler::s_lLastRecieived = 0;

namespace
{

// The unsigned cast keeps the remainder positive: a tick count of -1 becomes 4294967295 and prints
// as 67295.
unsigned long MiniLaneEventTicks()
{
    return static_cast<unsigned long>(static_cast<uint32_t>(SupportFunc::getTickCount()) % 100000);
}

// Sets the weight reports apart from the other console traces by indenting them.
const char* const kMiniLaneConsoleIndent = "                    ";

} // namespace

// Sorts a scale message by its status. 'c' and 'a' answer the scale-information request and only
// update settings, while any other status is a weight report, which is turned into the current
// event and passed to item security at the end.
void MiniLaneItemHandler::UpdateItemWeight(char WeigherStatus, int TotalWeight, int time)
{
    if (DebugItemHandler)
        MLE_LOG(CAPTURE_LEVEL_DEBUG, "IH:TRC:C:UpdateItemWeight()");
    // Any message from the scale ends the wait, even one with a bad status, so the next
    // transaction end may request a weight again.
    m_bRequestWeightPending = false;
    if (WeigherStatus == 'c' || WeigherStatus == 'a')
    {
        // The scale's answer to the scale-information request.
        SecScale.ResponseRecd = true;
        // Only 'c' brings the scale's maximum. An 'a' leaves the maximum, the warning threshold
        // and the zero tolerance as they were.
        if (WeigherStatus == 'c')
        {
            SecScale.Weight = TotalWeight;
            // The product is formed in 64 bits because a weight times a percentage could overflow
            // an int. The division drops any fraction: 30000 at 90 per cent gives 27000.
            ItemList.MaxWeightWarningThreshold = static_cast<int>(
                static_cast<long long>(TotalWeight) * m_Config.GetOptionInt("PerCentOfWeightThreshold") / 100);
            MLE_LOG(CAPTURE_LEVEL_NORMAL, "IH:Updated Scale Max fromSecMod: %d, threshold %d", TotalWeight,
                    ItemList.MaxWeightWarningThreshold);
            ToleranceForZeroWeight = m_Config.GetOptionInt("CarouselToleranceForZeroWeight");
        }
        MLE_LOG(CAPTURE_LEVEL_NORMAL, "IH: Zero Tolerance : %d", ToleranceForZeroWeight);
    }
    else
    {
        const unsigned char cStatus = static_cast<unsigned char>(WeigherStatus);
        // The cold-start bit is read first, as the mask in the next step removes it. Status '4'
        // (0x34) sets the flag and is then masked to 0x30, which is '0', so it is handled as a
        // stable weight.
        ItemList.SecScaleColdStart = (cStatus & 0x04) != 0;
        const char cMasked = static_cast<char>(cStatus & 0x33);
        ItemList.WeightStatus = cMasked;
        ItemList.ScaleRead = true;
        // The previous event is dropped before the status is examined. A bad status sets no new
        // one, so item security does not run on old data.
        ItemList.CurrentEvent.Active = false;
        const long lNow = SupportFunc::getTickCount();
        // Subtracting in unsigned 32 bits gives the right gap even when the tick counter wraps:
        // from 4294967290 to 10 is 16. The first report has nothing to compare with and yields 0.
        s_lLastRecieived = s_lTickCountOfLastMessage != 0
                               ? static_cast<long>(static_cast<uint32_t>(lNow) -
                                                   static_cast<uint32_t>(s_lTickCountOfLastMessage))
                               : 0;
        const unsigned int uDms = static_cast<unsigned int>(s_lLastRecieived);
        const unsigned long ulTicks = MiniLaneEventTicks();
        switch (cMasked)
        {
        case '0':
            ItemList.TotalWeight = TotalWeight;
            LogItemHandlerDebugEvents("Stable Weight - %d", TotalWeight);
            MLE_LOG(CAPTURE_LEVEL_NORMAL, "IH:UpdateItemWeight():STABLE_WEIGHT            :: Wt =%5d Dms=%7u (T%1lu)",
                    TotalWeight, uDms, ulTicks);
            printf("%sIH:UpdateItemWeight():STABLE_WEIGHT            :: Wt =%5d Dms=%7u  (T:%1lu)\n",
                   kMiniLaneConsoleIndent, TotalWeight, uDms, ulTicks);
            // SecScale.Weight is the maximum from the last 'c' answer. A heavier reading is only
            // warned about and is processed like any other.
            if (TotalWeight > SecScale.Weight)
                MLE_LOG(CAPTURE_LEVEL_WARNING, "IH: Security Scale EXCEEDING Maximum weight  - %d", TotalWeight);
            ItemList.UnvalidatedWeight = TotalWeight;
            UpdateCurrentEvent(MiniLaneMotionEventEnum::VALID_WEIGHT, TotalWeight, time);
            break;
        case '1':
        case '3':
        {
            // An unstable report carries no usable figure, so TotalWeight and UnvalidatedWeight
            // keep their last stable values. The 0 in the event is a filler and must not be read
            // as an empty scale.
            const bool bNegative = cMasked == '3';
            LogItemHandlerDebugEvents("UnStable Weight");
            MLE_LOG(CAPTURE_LEVEL_NORMAL,
                    bNegative ? "IH:UpdateItemWeight():UNSTABLE_NEGATIVE_WEIGHT :: Wt = ???  Dms=%7u  (T:%1lu)"
                              : "IH:UpdateItemWeight():UNSTABLE_WEIGHT          :: Wt = ???  Dms=%7u  (T:%1lu)",
                    uDms, ulTicks);
            printf(bNegative ? "%sIH:UpdateItemWeight():UNSTABLE_NEGATIVE_WEIGHT :: Wt = ???  Dms=%7u  (T:%1lu)\n"
                             : "%sIH:UpdateItemWeight():UNSTABLE_WEIGHT          :: Wt = ???  Dms=%7u  (T:%1lu)\n",
                   kMiniLaneConsoleIndent, uDms, ulTicks);
            UpdateCurrentEvent(MiniLaneMotionEventEnum::IN_MOTION, 0, time);
            break;
        }
        case '2':
            // The scale sends the amount without a sign and the status supplies it: '2' with 15 is
            // stored as -15. The event is the same VALID_WEIGHT as for a stable positive reading,
            // so whatever handles it must expect negative data.
            ItemList.TotalWeight = -TotalWeight;
            LogItemHandlerDebugEvents("Stable Neg Wgt - -%d ", TotalWeight);
            ItemList.UnvalidatedWeight = ItemList.TotalWeight;
            MLE_LOG(CAPTURE_LEVEL_WARNING, "IH:UpdateItemWeight():NEGATIVE_WEIGHT          :: Wt =%5d Dms=%7u  (T:%1lu",
                    ItemList.TotalWeight, uDms, ulTicks);
            printf("%sIH:UpdateItemWeight():NEGATIVE_WEIGHT          :: Wt =%5d Dms=%7u  (T:%1lu)\n",
                   kMiniLaneConsoleIndent, ItemList.TotalWeight, uDms, ulTicks);
            UpdateCurrentEvent(MiniLaneMotionEventEnum::VALID_WEIGHT, ItemList.TotalWeight, time);
            break;
        // No event is raised and the stored weights do not change, but the time of the message is
        // still recorded below.
        default:
            MLE_LOG(CAPTURE_LEVEL_WARNING,
                    "IH:UpdateItemWeight(): *** Bad Status 0x%02X *** :: Wt = ???  Dms=%7u  (T:%1lu)",
                    static_cast<unsigned int>(cStatus), uDms, ulTicks);
            printf("%sIH:UpdateItemWeight(): *** Bad Status 0x%02X *** :: Wt = ???  Dms=%7u  (T:%1lu)\n",
                   kMiniLaneConsoleIndent, static_cast<unsigned int>(cStatus), uDms, ulTicks);
            break;
        }
        // Stored only after the gap has been worked out; done earlier, the gap would always be 0.
        s_lTickCountOfLastMessage = lNow;
    }
    if (CurrentEventActive())
    {
        MLE_LOG(CAPTURE_LEVEL_DEBUG,
                "IH:UpdateItemWeight() - Call ItemSecurity( NULL ) on Weight Received : line %0d", __LINE__);
        // No item is named here, unlike in ItemTimerExpired, which passes the record whose timer
        // ran out.
        ItemSecurity(nullptr);
        // The event is spent: the board-message dispatch that brought the report runs item
        // security for an event still active, and would give the item the same weight twice.
        ItemList.CurrentEvent.Active = false;
    }
    // Pushes the traces out at once, since stdout may be buffered when it is not a terminal.
    fflush(stdout);
    if (DebugItemHandler)
        MLE_LOG(CAPTURE_LEVEL_DEBUG, "IH:TRC:E:UpdateItemWeight()");
}

// Fills the lane's single event slot, replacing whatever was there, so an event has to be
// processed before the next one is set. What EventData means depends on the event: a weight for
// VALID_WEIGHT, a timer id or timer group for TIMEOUT.
void MiniLaneItemHandler::UpdateCurrentEvent(int Event, int EventData, int Time)
{
    if (DebugItemHandler)
        MLE_LOG(CAPTURE_LEVEL_DEBUG, "IH:TRC:C:UpdateCurrentEvent()");
    ItemList.CurrentEvent.Active = true;
    ItemList.CurrentEvent.Motion = MiniLaneMotionEventEnum(Event);
    ItemList.CurrentEvent.EventData = EventData;
    ItemList.CurrentEvent.EventTime = Time;
    const zelkString strName = MiniLaneMotionEventEnum(Event).StringOf();
    if (DebugItemHandler)
        MLE_LOG(CAPTURE_LEVEL_DEBUG, "IH:UpdateCurrentEvent: New Event = %s::%d", strName.c_str(), EventData);
    LogItemHandlerDebugEvents("CurrentEvent(): New Event = %s", strName.c_str());
    if (DebugItemHandler)
        MLE_LOG(CAPTURE_LEVEL_DEBUG, "IH:TRC:E:UpdateCurrentEvent()");
}

// Chooses the item by lane state alone; the event appears only in the log. A null result is normal
// for states without an item, so the caller has to allow for it.
MiniLaneItemHandler::ItemMotionStr* MiniLaneItemHandler::LinkEventToItem()
{
    if (DebugItemHandler)
        MLE_LOG(CAPTURE_LEVEL_DEBUG, "IH:TRC:C:LinkEventToItem()");
    ItemMotionStr* pItem = nullptr;
    const zelkString strState = ItemList.State.StringOf();
    const zelkString strEvent = MiniLaneMotionEventEnum(ItemList.CurrentEvent.Motion.Value()).StringOf();
    switch (ItemList.State.Value())
    {
    case MiniLaneItemHandlerStateEnum::LANE_STARTUP:
    case MiniLaneItemHandlerStateEnum::TENDERING:
    case MiniLaneItemHandlerStateEnum::SA_MODE:
    case MiniLaneItemHandlerStateEnum::NO_ACTIVE_TRANSACTION:
    case MiniLaneItemHandlerStateEnum::ACTIVE_TRANS_NO_ITEM:
    case MiniLaneItemHandlerStateEnum::CLEARING_BAGGING_AREA:
        MLE_LOG(CAPTURE_LEVEL_WARNING, "IH: LinkEventToItem - In Mode with no Active Items!!!  mode - %s",
                strState.c_str());
        break;
    case MiniLaneItemHandlerStateEnum::ITEM_IN_PROCESS:
    case MiniLaneItemHandlerStateEnum::REJECT_ONE:
    case MiniLaneItemHandlerStateEnum::REJECTING_ALL:
    case MiniLaneItemHandlerStateEnum::FORCE_VALIDATE:
    case MiniLaneItemHandlerStateEnum::SA_MODE_ITEM_PROCESS:
    case MiniLaneItemHandlerStateEnum::SA_MODE_LEARN_ITEM:
        if (ItemList.NumItems != 0 && !ItemList.Item.empty())
        {
            // The cast yields null if the entry is null or is not this lane's own record type, so
            // a filled list does not guarantee a result.
            pItem = dynamic_cast<ItemMotionStr*>(ItemList.Item[0]);
            MLE_LOG(CAPTURE_LEVEL_DEBUG, "IH: LinkEventToItem - In One Item Mode Process IT!  mode - %s",
                    strState.c_str());
        }
        else
            MLE_LOG(CAPTURE_LEVEL_WARNING, "IH: LinkEventToItem - In One Item Mode, But no Item ??   mode - %s",
                    strState.c_str());
        break;
    case MiniLaneItemHandlerStateEnum::SPEED_MODE:
        MLE_LOG(CAPTURE_LEVEL_DEBUG, "IH: LinkEventToItem - In Speed Mode.  Event - %s", strEvent.c_str());
        break;
    default:
        MLE_LOG(CAPTURE_LEVEL_WARNING, "IH: Event - %s  does NOT match to any Item - Possible Throw thru!!!",
                strEvent.c_str());
        break;
    }
    if (DebugItemHandler)
        MLE_LOG(CAPTURE_LEVEL_DEBUG, pItem != nullptr ? "IH:TRC:E:LinkEventToItem(Valid)" : "IH:TRC:E:LinkEventToItem(NULL)");
    return pItem;
}

// Finds the item whose timer ran out and runs item security for it. nGroup selects which of the
// record's three timer ids is compared, and it is also the event data, so item security sees the
// kind of timer and not the single id.
void MiniLaneItemHandler::ItemTimerExpired(unsigned int nId, unsigned int nGroup, const char* szNoItemTrace)
{
    UpdateCurrentEvent(MiniLaneMotionEventEnum::TIMEOUT, static_cast<int>(nGroup), 0);
    for (ItemMotionStr& record : ItemBuffer)
    {
        // Records not in use are passed over, whatever timer ids they may still hold.
        if (!record.RecordActive)
            continue;
        bool bMatch = false;
        if (nGroup == ITEM_ON_BELT_TIMER && record.ItemTimeoutID == nId)
        {
            // The id is cleared before item security runs. Clearing it afterwards would wipe the
            // id of any new timer started for the same item in that call.
            record.ItemTimeoutID = 0;
            bMatch = true;
        }
        else if (nGroup == WAIT_FOR_STABLE_WGT_TIME && record.WaitForStableWgtTimeoutID == static_cast<int>(nId))
        {
            record.WaitForStableWgtTimeoutID = 0;
            bMatch = true;
        }
        else if (nGroup == PAUSE_FOR_VALID_WGT_TIMER && record.PauseForValidWgtTimeoutID == static_cast<int>(nId))
        {
            record.PauseForValidWgtTimeoutID = 0;
            bMatch = true;
        }
        if (bMatch)
        {
            ItemSecurity(&record);
            // One expiry serves one item, so the search stops at the first match.
            return;
        }
    }
    MLE_LOG(CAPTURE_LEVEL_DEBUG, "%s", szNoItemTrace);
}

// Requests a new zero only for a slightly negative scale: below the zero tolerance but not beyond
// the configured limit. With a tolerance of 5 and a limit of 50, readings from -6 to -50 qualify,
// while -5 and -51 do not.
void MiniLaneItemHandler::AutoZeroNegativeExpired()
{
    const int nTotal = ItemList.TotalWeight;
    if (nTotal >= -ToleranceForZeroWeight || nTotal < -m_nMaxNegativeToAutoZero)
        MLE_LOG(CAPTURE_LEVEL_NORMAL, "IH: AUTO_ZERO_NEGATIVE_TIMER expired, but the scale is outside the allowable range");
    else
    {
        MLE_LOG(CAPTURE_LEVEL_NORMAL, "IH: AUTO_ZERO_NEGATIVE_TIMER expired...requesting zero scale...");
        if (bDStd)
            printf("IH: AUTO_ZERO_NEGATIVE_TIMER expired, Zero Scale (T:%1lu)\n", MiniLaneEventTicks());
        SendMsg2SecModule('S', SEC_SCALE_REZERO_SCALE, "");
    }
    // Cleared on both paths, because the timer has run out whether or not a zero was requested.
    m_bAutoZeroTimerRunning = false;
}

// Offers the timer to the base first and sorts the rest by id. Lane timers run item security
// without an item, item timers go through ItemTimerExpired, and only those marked as handled are
// followed by motion control.
bool MiniLaneItemHandler::ProcessTimerData(TimerEventPacket* pData)
{
    if (DebugItemHandler)
        MLE_LOG(CAPTURE_LEVEL_DEBUG, "IH:TRC:C:ProcessTimerData()");
    bool bHandled = false;
    try
    {
        if (ItemHandlerDeviceBase::ProcessTimerData(pData))
            return true;
        // The null check comes after the base call, so the base is offered a null packet too.
        if (pData == nullptr)
            return false;
        const unsigned int nId = static_cast<unsigned int>(pData->GetTimerId());
        MLE_LOG(CAPTURE_LEVEL_WARNING, "IH: Timer Triggered  ID = %d", static_cast<int>(nId));
        switch (nId)
        {
        case LANE_SM_STARTUP_TIMER:
        case LANE_SCALE_STARTUP_TIMER:
        case LANE_ARCH_STARTUP_TIMER:
        case 23:
        case 13:
        case 49:
            // For a lane timer the event data is the timer id itself, whereas the item timers
            // below pass their group.
            UpdateCurrentEvent(MiniLaneMotionEventEnum::TIMEOUT, static_cast<int>(nId), 0);
            ItemSecurity(nullptr);
            bHandled = true;
            break;
        case 14:
        case 15:
        case 16:
            // Ids 14 to 16 share one group, and the record that holds the id decides which item is
            // meant. The next two sets of three work in the same way.
            ItemTimerExpired(nId, ITEM_ON_BELT_TIMER, "IH:ITEM_ON_BELT_TIMER - Timeout But NO Item!!");
            bHandled = true;
            break;
        case 27:
        case 28:
        case 29:
            ItemTimerExpired(nId, WAIT_FOR_STABLE_WGT_TIME, "IH:WAIT_FOR_STABLE_WGT_TIME - Timeout But NO Item!!");
            bHandled = true;
            break;
        case 30:
        case 31:
        case 32:
            ItemTimerExpired(nId, PAUSE_FOR_VALID_WGT_TIMER, "IH:PAUSE_FOR_VALID_WGT_TIMER - Timeout But NO Item!!");
            bHandled = true;
            break;
        case ZERO_WGT_SECURITY_TIMER:
            // This timer has an event of its own instead of TIMEOUT, so its data can stay 0 and
            // needs no id.
            UpdateCurrentEvent(MiniLaneMotionEventEnum::ZERO_WGT_SECURITY_TIMEOUT, 0, 0);
            ItemSecurity(nullptr);
            bHandled = true;
            break;
        case SCALE_RESPONSE_TIMER:
            // The attempt is counted before the request is repeated, so RequestScaleInfo already
            // finds the new number.
            ++SecScale.NumAttempts;
            MLE_LOG(CAPTURE_LEVEL_NORMAL, "IH: Scale response timer time: %d", SecScale.NumAttempts);
            RequestScaleInfo();
            bHandled = true;
            break;
        // This case and the two light timers leave bHandled false: they do not run item security,
        // motion control is not called for them, and the method returns false.
        case AUTO_ZERO_NEGATIVE_TIMER:
            AutoZeroNegativeExpired();
            break;
        case EAS_RED_LIGHT_TIMER:
            SendDeviceDataCommand("SecurityLights", "RedLight", "Off");
            break;
        case YELLOW_LIGHT_TIMER:
            SendDeviceDataCommand("SecurityLights", "YellowLight", "Off");
            break;
        default:
            MLE_LOG(CAPTURE_LEVEL_WARNING, "IH: Unknown Timer ID received  ID - %d", static_cast<int>(nId));
            break;
        }
        // Runs after item security has dealt with the expiry, so that motion control works from
        // the resulting lane state.
        if (bHandled)
            MotionControlImpl(__FILE__, __LINE__);
    }
    catch (...)
    {
        // Catching everything also catches the unwinding that glibc uses to cancel a thread, which
        // must not be swallowed. PassOn therefore comes before the logging.
        ThreadCancel::PassOn();
        MLE_LOG(CAPTURE_LEVEL_WARNING, "Unhandled Exception in ProcessTimerData!!!!!");
        // The exception may come from MotionControlImpl, when bHandled is already true; the reset
        // makes sure a failed expiry is reported as not handled.
        bHandled = false;
    }
    if (DebugItemHandler)
        MLE_LOG(CAPTURE_LEVEL_DEBUG, "IH:TRC:E:ProcessTimerData()");
    return bHandled;
}
