// The mini lane's items that are not weighed in the bagging area: a pass-around item (its
// transport method lets it pass the security scale) completes a few seconds after its sale
// unless weight appears on the scale; a speed-mode item completes at its sale.
#include "CaptureSupport.h"
#include "ItemHandlerLogDataType.h"
#include "MiniLaneItemHandler.h"
#include "SecurityRecordType.h"

#define MLS2_LOG(level, ...) Log(CaptureLevelType::level, __LINE__, __VA_ARGS__)

namespace
{

// The pass-around error timer; its expiry reaches item security with its own id.
constexpr unsigned int kPassAroundErrorTimer = 23;
constexpr unsigned long kPassAroundErrorMs = 5000;
constexpr unsigned long kPassAroundWaitMs = 6000;
// The record's pass-around code of an item whose security check was skipped.
constexpr int kPassAroundSkippedItemSecurity = 3;

} // namespace

// A rejected item's log status from its verdict; szTrace takes the item's index and the status.
void MiniLaneItemHandler::LogItemReject(ItemMotionStr* Item, const char* szTrace)
{
    if (Item->ItemLog == nullptr)
        return;
    Item->ItemLog->SetValidationStatus(ConvertRejectReason(Item, Item->ValidItem, __LINE__));
    MLS2_LOG(CAPTURE_LEVEL_NORMAL, szTrace, Item->ItemIndex, Item->ItemLog->GetValidationStatus().StringOf().c_str());
}

// The log flags of a pass-around item: checked in the cart, or skipped security altogether.
void MiniLaneItemHandler::MarkPassAround(ItemMotionStr* Item)
{
    if (Item->ItemLog == nullptr)
        return;
    Item->ItemLog->SetPassAround(true);
    const bool bSkipped = Item->SecPtr != nullptr && Item->SecPtr->GetPassaroundSBag() == kPassAroundSkippedItemSecurity;
    Item->ItemLog->SetFlagWithCheckCart(!bSkipped);
    Item->ItemLog->SetSkippedItemSecurityCheck(bSkipped);
}

void MiniLaneItemHandler::CompletePassAround(ItemMotionStr* Item, CaptureLevelType::ContainedValues eLevel)
{
    Item->NewAction = PASS_AROUND_COMPLETE;
    ItemList.NewAction = MiniLaneItemHandlerActionEnum::EVALUATE_NEW_LEAD;
    Log(CaptureLevelType(eLevel), __LINE__, "IH: Pass Around COMPLETE - Validate Item");
}

void MiniLaneItemHandler::PassAroundTimeout(ItemMotionStr* Item, int nTimer)
{
    if (nTimer == static_cast<int>(ITEM_ON_BELT_TIMER))
    {
        if (ItemList.ItemWeight > 2 && !Item->Override)
        {
            // The shopper put the item on the scale after all.
            SendMsg2Ctrl(PASS_AROUND_ERROR_MSG, "");
            if (m_ControllingSource != nullptr)
                m_ControllingSource->TimerControl(SET_TIMER, kPassAroundErrorTimer, kPassAroundErrorMs, 0, 1);
            Item->ItemExceptionTimerCount = 0;
            return;
        }
        MarkPassAround(Item);
        CompletePassAround(Item, CaptureLevelType::CAPTURE_LEVEL_NORMAL);
        if (ItemList.ItemWeight < -3 && !Item->Override)
            PassAroundBagRemoval();
        return;
    }
    if (nTimer != static_cast<int>(kPassAroundErrorTimer))
        return;
    if (ItemList.ItemWeight > 2)
    {
        if (Item->ItemExceptionTimerCount < 1)
        {
            ++Item->ItemExceptionTimerCount;
            SendMsg2Ctrl(PASS_AROUND_ERROR_MSG, "");
            if (m_ControllingSource != nullptr)
                m_ControllingSource->TimerControl(SET_TIMER, kPassAroundErrorTimer, kPassAroundErrorMs, 0, 1);
        }
        else if ((Item->CurrentState & MotionEventBaseEnum::POS_REC_RCV) != 0)
        {
            Item->ValidItem = MiniLaneItemHandlerSupport::INVALID_WEIGHT;
            ItemList.NewAction = MiniLaneItemHandlerActionEnum::ACCEPT_INVALID_SECURITY;
        }
        else
        {
            zelkString sTrace;
            sTrace.Format("IH: About to send ACCEPT_INVALID_SECURITY but no POS record yet -- PAUSE, again ( num - %d ) ",
                          Item->ItemExceptionTimerCount);
            RecheckPause(Item, CaptureLevelType::CAPTURE_LEVEL_NORMAL, sTrace.c_str());
        }
        return;
    }
    MarkPassAround(Item);
    CompletePassAround(Item, CaptureLevelType::CAPTURE_LEVEL_DEBUG);
    if (ItemList.ItemWeight < -3)
        PassAroundBagRemoval();
}

void MiniLaneItemHandler::PassAroundBagRemoval()
{
    const int nRemoved = ItemList.BagRemovalStartWeight - ItemList.TotalWeight;
    SendSecurityMonitorMessage(BAG_REMOVAL_DETECTED, nRemoved, ItemList.NoActiveItemWeight, true);
    MLS2_LOG(CAPTURE_LEVEL_WARNING, "IH: MC - Bag Removal Detected while processing PASS AROUND - wgt = %d   base = %d",
             nRemoved, ItemList.NoActiveItemWeight);
}

void MiniLaneItemHandler::Process1PassAroundItem(ItemMotionBaseStr* pItem)
{
    ItemMotionStr* Item = dynamic_cast<ItemMotionStr*>(pItem);
    if (Item == nullptr)
        return;
    const MotionControlEventStr& event = ItemList.CurrentEvent;
    AddEvent(Item, event.Motion, event.EventData, event.EventTime);
    MLS2_LOG(CAPTURE_LEVEL_DEBUG, "IH:Process1PassAroundItem: ItemList.CurrentEvent.Motion = %s",
             MiniLaneMotionEventEnum(event.Motion.Value()).StringOf().c_str());
    switch (event.Motion.Value())
    {
    case MotionEventBaseEnum::POS_REC_RCV:
        if (m_SkipBaggingActive)
        {
            if (Item->ItemLog != nullptr)
                Item->ItemLog->SetFlagWithCheckCart(true);
            CompletePassAround(Item, CaptureLevelType::CAPTURE_LEVEL_NORMAL);
        }
        else if (m_MiniLaneIHSupport->GetTransportMethod(Item, &ItemList) ==
                 TransportMethodDefinition::TRANSPORT_METHOD_HAND_SCANNER_OVERRIDE)
        {
            if (Item->ItemLog != nullptr)
                Item->ItemLog->SetFlagWithCheckCart(false);
            CompletePassAround(Item, CaptureLevelType::CAPTURE_LEVEL_NORMAL);
        }
        else
        {
            MLS2_LOG(CAPTURE_LEVEL_DEBUG, "IH:Calling SetPassAround(true)");
            MarkPassAround(Item);
            Item->ItemTimeoutID = SetItemActionTimer(ITEM_ON_BELT_TIMER, Item->IHItemIndex, kPassAroundWaitMs);
        }
        break;
    case MotionEventBaseEnum::TIMEOUT:
        PassAroundTimeout(Item, event.EventData);
        break;
    case MotionEventBaseEnum::SEC_REC_RCV:
        MLS2_LOG(CAPTURE_LEVEL_WARNING, "IH: This Should NEVER happen!! Need SEC_REC to even be in this function!!!!");
        break;
    case MotionEventBaseEnum::ABORT_RCV:
        Item->NewAction = REJECT_ITEM;
        ItemList.NewAction = MiniLaneItemHandlerActionEnum::REJECT;
        break;
    case MotionEventBaseEnum::VALID_WEIGHT:
        ItemList.ItemWeight = ItemList.TotalWeight - ItemList.NoActiveItemWeight;
        break;
    default:
        break;
    }
    if (Item->NewAction == REJECT_ITEM)
    {
        if (m_ControllingSource != nullptr)
            m_ControllingSource->TimerControl(KILL_TIMER, kPassAroundErrorTimer, 0, 0, 0);
        KillItemActionTimer(Item->ItemTimeoutID);
        Item->ItemTimeoutID = 0;
        LogItemReject(Item, "IH: Reject PASS AROUND Item  ItemID - %d,  Reject Type - %s");
    }
}

void MiniLaneItemHandler::Process1SpeedModeItem(ItemMotionBaseStr* pItem)
{
    ItemMotionStr* Item = dynamic_cast<ItemMotionStr*>(pItem);
    if (Item == nullptr)
        return;
    const MotionControlEventStr& event = ItemList.CurrentEvent;
    AddEvent(Item, event.Motion, event.EventData, event.EventTime);
    const zelkString sMotion = MiniLaneMotionEventEnum(event.Motion.Value()).StringOf();
    MLS2_LOG(CAPTURE_LEVEL_DEBUG, "IH:Process1SpeedModeItem: ItemList.CurrentEvent.Motion = %s", sMotion.c_str());
    switch (event.Motion.Value())
    {
    case MotionEventBaseEnum::TIMEOUT:
        MLS2_LOG(CAPTURE_LEVEL_WARNING, "Unexpected timer received in SPEED_MODE  -  %s", sMotion.c_str());
        break;
    case MotionEventBaseEnum::SEC_REC_RCV:
        Item->NewAction = NO_ITEM_ACTION;
        ItemList.NewAction = MiniLaneItemHandlerActionEnum::NO_LANE_ACTION;
        break;
    case MotionEventBaseEnum::POS_REC_RCV:
        ItemList.NewAction = MiniLaneItemHandlerActionEnum::EVALUATE_NEW_LEAD;
        break;
    case MotionEventBaseEnum::ABORT_RCV:
        Item->NewAction = REJECT_ITEM;
        ItemList.NewAction = MiniLaneItemHandlerActionEnum::REJECT;
        LogItemReject(Item, "IH: Reject Item  ItemID - %d,  Reject Type - %s");
        break;
    default:
        break;
    }
}
