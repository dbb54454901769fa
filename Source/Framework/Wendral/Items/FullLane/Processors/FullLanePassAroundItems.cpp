// Pass-around items: they go around the arches and the scale, so the lane validates them by
// finding the belts empty after the sale record, with retries and finally confusion.
#include "FullLaneItemHandler.h"

#include "FullLaneTimers.h"
#include "ItemHandlerLogDataType.h"
#include "OptionView.h"
#include "SecurityRecordType.h"

namespace
{
using Ev = FullLaneMotionEventEnum;
using PaAct = FullLaneItemHandlerActionEnum;
// A pass-around with no item security at all: its log carries no pass-around mark.
constexpr int kPassAroundNoItemSecurity = 3;
// Retries allowed before the item confuses the lane (the sixth failed check).
constexpr int kPassAroundRetries = 4;
} // namespace

const char* const FullLaneItemHandler::PASS_AROUND_ERROR_MSG = "PASS_AROUND_ERROR_MSG";

// Decides the retry checks that follow an expired PASS_AROUND_TIMER. A weight counts against the
// item when its status is '0' and it is at or above the tolerance; with any other status the
// weight is passed over and the two arches alone decide. With a tolerance of 20, status '0' and a
// weight of 19 go on to the arch test, while 20 returns false at once.
bool FullLaneItemHandler::PassAroundLaneEmpty()
{
    const int nTolerance = m_Config.GetOptionInt("ToleranceForWeightRequiredItems");
    if (ItemList.WeightStatus == '0' && ItemList.TotalWeight >= nTolerance)
        return false;
    return !ItemList.FrontArchBlocked && !ItemList.RearArchBlocked;
}

// The first check, made when ITEM_ON_BELT_TIMER expires, is stricter than PassAroundLaneEmpty: it
// demands weight status '0' and looks at the item's recorded arch events instead of the arches as
// they are now. An item that broke the front arch and cleared it again therefore fails here, yet
// can still pass a later retry.
bool FullLaneItemHandler::PassAroundFirstCheck(ItemMotionStr* Item)
{
    const int nTolerance = m_Config.GetOptionInt("ToleranceForWeightRequiredItems");
    // The motion events are bit flags, so one mask tests all four arch events against
    // CurrentState.
    const int nArchEvents = Ev::FRONT_BREAK | Ev::FRONT_UNBREAK | Ev::REAR_BREAK | Ev::REAR_UNBREAK;
    return ItemList.WeightStatus == '0' && ItemList.TotalWeight < nTolerance && (Item->CurrentState & nArchEvents) == 0;
}

// Has to run before the log is sent or the item is handed on, because it writes into the item's
// log. An item without a log is left unmarked and its validation goes on.
void FullLaneItemHandler::MarkPassAround(ItemMotionStr* Item)
{
    Trace(4, __LINE__, "IH:Calling SetPassAround(true)");
    if (Item->ItemLog == nullptr)
        return;
    Item->ItemLog->SetPassAround(true);
    Item->ItemLog->SetFlagWithCheckCart(true);
}

// Sends the error message and starts the next wait of 5000. The number of tries is not kept here:
// the callers reset and test PassAroundRetryCount before they call.
void FullLaneItemHandler::PassAroundErrorRetry()
{
    SendMsg2Ctrl(PASS_AROUND_ERROR_MSG, "");
    LaneTimer(true, FullLaneTimers::PASS_AROUND_TIMER, 5000);
}

// Ends a pass-around that is alone on the lane. The log goes out on the first line, so callers
// make their marks on ItemLog before this call. Both the item's and the lane's next action are
// set, the lane moving to EVALUATE_NEW_LEAD. The status is the caller's choice: VALIDATED_NO_CHECK
// for early validation, VALIDATED after a passed check.
void FullLaneItemHandler::CompleteLonePassAround(ItemMotionStr* Item, ItemValidationStatusType eStatus,
                                                 int nTraceLevel)
{
    SendLogMsg2Ctrl(Item, Item->RequestID.c_str(), eStatus);
    ItemList.ValidatedItemsInTheOrder = true;
    Item->NewAction = PASS_AROUND_COMPLETE;
    SetLaneNewAction(PaAct::EVALUATE_NEW_LEAD, __LINE__);
    Trace(nTraceLevel, __LINE__, "Pass Around COMPLETE - Validate Item");
}

// The counterpart of CompleteLonePassAround for an item that follows others. It sends no log and
// leaves the lane's action alone; the result is passed to UpdateMultItemState, as other items are
// still being handled.
void FullLaneItemHandler::CompleteFollowPassAround(ItemMotionStr* Item)
{
    EnableScannerImpl();
    MarkPassAround(Item);
    Item->NewAction = PASS_AROUND_COMPLETE;
    UpdateMultItemState(Item, PASS_AROUND_COMPLETE);
    Trace(4, __LINE__, "Pass Around COMPLETE - Validate Item");
}

// A follower that cannot be validated is reported through UpdateMultItemState, where the lone item
// calls InitConfusedMode directly.
void FullLaneItemHandler::ConfuseFollowPassAround(ItemMotionStr* Item)
{
    MarkPassAround(Item);
    Item->NewAction = CONFUSE_ITEM;
    UpdateMultItemState(Item, CONFUSE_ITEM);
    Trace(4, __LINE__, "Pass Around CONFUSED");
}

// Runs after each event that was handled without confusion or delegation, and acts only if that
// event left the item with REJECT_ITEM and a log. Stopping both timers matters: a
// PASS_AROUND_TIMER still running would otherwise start another check or retry on an item already
// being rejected. The reason in ValidItem is turned into the log's status here, before the reject
// set-up sends the logs.
void FullLaneItemHandler::PassAroundRejectEpilogue(ItemMotionStr* Item)
{
    if (Item->NewAction != REJECT_ITEM || Item->ItemLog == nullptr)
        return;
    LaneTimer(false, FullLaneTimers::PASS_AROUND_TIMER, 0);
    KillItemTimer(&Item->ItemTimeoutID);
    Item->RejectStartPosition = Item->NewPosition;
    const ItemValidationStatusType eStatus = ConvertRejectReason(Item, Item->ValidItem);
    Item->ItemLog->SetValidationStatus(eStatus);
    Trace(3, __LINE__, "IH:Reject PASS AROUND Item  ItemID - %s,  Reject Type - %s", Item->RequestID.c_str(),
          eStatus.StringOf().c_str());
}

// Handles one event for a lone pass-around, and also the events that
// ProcessMultFollowPassAroundItem delegates. The usual path is sale record, 6000 wait, first
// check, then up to six checks spaced 5000 apart. Cases write NewPosition and NewAction; the
// epilogue at the end picks up a reject.
void FullLaneItemHandler::Process1PassAroundItem(ItemMotionStr* Item)
{
    const int nEvent = ItemList.CurrentEvent.Motion.Value();
    const int nData = ItemList.CurrentEvent.EventData;
    RecordEventOnItem(Item);
    switch (nEvent)
    {
    case Ev::POS_REC_RCV:
    {
        const int eMethod = m_FullLaneIHSupport->GetTransportMethod(Item, &ItemList).Value();
        // These two transport methods need no look at the belts, so the item is validated as soon
        // as the sale record arrives, without a timer and without the pass-around mark.
        if (eMethod == TransportMethodDefinition::TRANSPORT_METHOD_NO_ITEM_SECURITY ||
            eMethod == TransportMethodDefinition::TRANSPORT_METHOD_HAND_SCANNER_OVERRIDE)
        {
            if (eMethod == TransportMethodDefinition::TRANSPORT_METHOD_NO_ITEM_SECURITY)
                Trace(4, __LINE__, "IH:Force Early Validation on TRANSPORT_METHOD_NO_ITEM_SECURITY");
            ReadyNextItem();
            CompleteLonePassAround(Item, ItemValidationStatusType(ItemValidationStatusType::VALIDATED_NO_CHECK), 3);
        }
        else
        {
            MarkPassAround(Item);
            StartItemTimer(Item, &Item->ItemTimeoutID, FullLaneTimers::ITEM_ON_BELT_TIMER, 6000);
        }
        break;
    }
    case Ev::TIMEOUT:
        if (nData == static_cast<int>(FullLaneTimers::ITEM_ON_BELT_TIMER))
        {
            if (PassAroundFirstCheck(Item))
            {
                ReadyNextItem();
                // This kind of item is still sent as VALIDATED, but its log is left without the
                // mark and has the check-cart flag cleared. An item without a security record
                // takes the marking branch.
                if (Item->SecPtr != nullptr && Item->SecPtr->GetPassaroundFull() == kPassAroundNoItemSecurity)
                {
                    Trace(4, __LINE__, "IH:Do not Call SetPassAround(true) on PASSAROUND_NO_ITEM_SECURITY");
                    if (Item->ItemLog != nullptr)
                        Item->ItemLog->SetFlagWithCheckCart(false);
                }
                else
                    MarkPassAround(Item);
                CompleteLonePassAround(Item, ItemValidationStatusType(ItemValidationStatusType::VALIDATED), 3);
            }
            else
            {
                // The count starts at zero after the first check, so that failure is not part of
                // it. The timer checks that follow see 0, 1, 2, 3, 4 and 5; only 5 is greater than
                // 4, so the sixth of them confuses the lane.
                Item->PassAroundRetryCount = 0;
                PassAroundErrorRetry();
            }
        }
        else if (nData == static_cast<int>(FullLaneTimers::PASS_AROUND_TIMER))
        {
            if (PassAroundLaneEmpty())
            {
                ReadyNextItem();
                MarkPassAround(Item);
                CompleteLonePassAround(Item, ItemValidationStatusType(ItemValidationStatusType::VALIDATED), 4);
            }
            else if (Item->PassAroundRetryCount++ > kPassAroundRetries)
                InitConfusedMode(ECS_ItemSpecificValidated, Item);
            else
                PassAroundErrorRetry();
        }
        else if (nData == static_cast<int>(FullLaneTimers::BAG_AREA_SENSOR_TIMER))
        {
            // The timer starts when the bagging sensor is broken and is stopped when it clears, so
            // a short break does not get here. The sensor is tested again before the scanner is
            // disabled.
            if (ItemList.BafSensorBlocked)
            {
                Trace(3, __LINE__, "IH: Disable Scanner Requested.- DisableScanner()");
                DisableScannerImpl();
                ItemList.BafSensorBaf = true;
                Trace(4, __LINE__, "IH:  BAF sensor Blocked!! - Finish processing item");
            }
            else
                Trace(4, __LINE__, "IH:  BAF sensor timer expired with the sensor clear");
        }
        break;
    case Ev::SEC_REC_RCV:
        Trace(2, __LINE__, "IH:This Should NEVER happen!! Need SEC_REC to even be in this function!!!!");
        break;
    case Ev::ABORT_RCV:
        Item->NewAction = REJECT_ITEM;
        SetLaneNewAction(PaAct::REJECT, __LINE__);
        // The current state is kept in ReturnState only when the reject starts from
        // SA_MODE_ITEM_PROCESS; from other states ReturnState stays as it was.
        if (ItemList.State.Value() == FullLaneItemHandlerStateEnum::SA_MODE_ITEM_PROCESS)
            ItemList.ReturnState = FullLaneItemHandlerStateEnum::SA_MODE_ITEM_PROCESS;
        break;
    case Ev::VALID_WEIGHT:
        Item->NewPosition = FRONT_BELT;
        break;
    case Ev::FRONT_BREAK:
        Item->NewPosition = IN_FRONT_ARCH;
        ++Item->FrontBreakCount;
        break;
    case Ev::FRONT_UNBREAK:
        Item->NewPosition = BETWEEN_ARCHES;
        ++Item->FrontUnBreakCount;
        break;
    case Ev::REAR_BREAK:
        // An item that goes around the arches should not reach the rear one, so without Override
        // this event confuses the lane.
        if (!Item->Override)
            InitConfusedMode(ECS_ItemSpecificValidated, Item);
        // InitConfusedMode may have settled and removed the item, so the position and the count
        // are updated only while its record is active.
        if (!Item->RecordActive)
            break;
        Item->NewPosition = IN_REAR_ARCH;
        ++Item->RearBreakCount;
        break;
    case Ev::REAR_UNBREAK:
        if (!Item->Override)
            InitConfusedMode(ECS_ItemSpecificValidated, Item);
        if (!Item->RecordActive)
            break;
        Item->NewPosition = REAR_BELT;
        ++Item->RearUnBreakCount;
        break;
    case Ev::BAG_SENSOR_BREAK:
        LaneTimer(true, FullLaneTimers::BAG_AREA_SENSOR_TIMER, 1000);
        break;
    case Ev::BAG_SENSOR_UNBREAK:
        LaneTimer(false, FullLaneTimers::BAG_AREA_SENSOR_TIMER, 0);
        break;
    default:
        break;
    }
    // Confusion settles a sold item and removes it: its record is not touched again.
    if (!Item->RecordActive)
    {
        Trace(4, __LINE__, "<--Process1PassAroundItem - the item was settled and removed");
        return;
    }
    PassAroundRejectEpilogue(Item);
}

// Handles a pass-around that follows other items. RecordEventOnItem is called inside the cases and
// not ahead of the switch, because the delegated events are recorded by Process1PassAroundItem and
// would otherwise be recorded twice. Results go through UpdateMultItemState, and no transport
// method gives early validation here.
void FullLaneItemHandler::ProcessMultFollowPassAroundItem(ItemMotionStr* Item)
{
    const int nEvent = ItemList.CurrentEvent.Motion.Value();
    const int nData = ItemList.CurrentEvent.EventData;
    switch (nEvent)
    {
    case Ev::POS_REC_RCV:
        RecordEventOnItem(Item);
        StartItemTimer(Item, &Item->ItemTimeoutID, FullLaneTimers::ITEM_ON_BELT_TIMER, 6000);
        break;
    case Ev::TIMEOUT:
        if (nData == static_cast<int>(FullLaneTimers::ITEM_ON_BELT_TIMER))
        {
            RecordEventOnItem(Item);
            if (PassAroundFirstCheck(Item))
                CompleteFollowPassAround(Item);
            else
            {
                Item->PassAroundRetryCount = 0;
                PassAroundErrorRetry();
            }
        }
        else if (nData == static_cast<int>(FullLaneTimers::PASS_AROUND_TIMER))
        {
            RecordEventOnItem(Item);
            if (PassAroundLaneEmpty())
                CompleteFollowPassAround(Item);
            else if (Item->PassAroundRetryCount++ > kPassAroundRetries)
                ConfuseFollowPassAround(Item);
            else
                PassAroundErrorRetry();
        }
        else
        {
            // The bagging-sensor timer and the rest behave as for the lone item.
            Process1PassAroundItem(Item);
            // Returning skips the epilogue below, which Process1PassAroundItem has already run
            // when it was due.
            return;
        }
        break;
    case Ev::ABORT_RCV:
        RecordEventOnItem(Item);
        Item->NewAction = REJECT_ITEM;
        UpdateMultItemState(Item, REJECT_ITEM);
        break;
    // A follower is confused by any rear arch event, whatever its Override says. Position and
    // count are updated first, so they are current when UpdateMultItemState gets the item.
    case Ev::REAR_BREAK:
    case Ev::REAR_UNBREAK:
        RecordEventOnItem(Item);
        if (nEvent == Ev::REAR_BREAK)
        {
            Item->NewPosition = IN_REAR_ARCH;
            ++Item->RearBreakCount;
        }
        else
        {
            Item->NewPosition = REAR_BELT;
            ++Item->RearUnBreakCount;
        }
        ConfuseFollowPassAround(Item);
        break;
    case Ev::SAFETY_SENSOR_OPEN:
    case Ev::SAFETY_SENSOR_CLOSED:
        RecordEventOnItem(Item);
        Trace(2, __LINE__, "Safety Sensor Open - Should not be processed in follow item handler");
        break;
    default:
        Process1PassAroundItem(Item);
        return;
    }
    PassAroundRejectEpilogue(Item);
}
