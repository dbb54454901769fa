// Rejects: the set-up that stops the belts and waits for the items to settle, and the two
// processors (one item, several items) that follow the items while the belts carry them
// back to the shopper and decide when the reject is complete or has failed. Motion control
// runs the belts for each phase.
#include "FullLaneItemHandler.h"

#include "FullLaneTimers.h"
#include "ItemHandlerLogDataType.h"
#include "OptionView.h"
#include "ThreadCancel.h"

namespace
{
using RejectAct = FullLaneItemHandlerActionEnum;
using RejectEv = FullLaneMotionEventEnum;

// Height from which a plain item's rear arch events are used to follow it back; 50 itself counts
// as tall enough. Reject1RearEvent applies it to the height measured in the item's log.
constexpr int kRejectShortItemHeight = 50;

// The range test relies on the order of the enumerators: both wait phases and the three carrying
// phases have to lie between these two. A new phase placed outside the range would be turned away
// by Reject1NormalItem and ProcessRejectAll.
bool FullLaneRejectPhase(int eAction)
{
    return eAction >= RejectAct::REJECT_FRONT_WAIT_FOR_TIMEOUT && eAction <= RejectAct::REJECT_ITEM_REAR_ON_FRONT_BELT;
}

// NO_POSITION counts as back at the front. RejectAllFrontEvent depends on this: it sets
// NO_POSITION when the belt time is up so that the reject can complete.
bool FullLaneRejectBackAtFront(FullLaneItemEnums::ItemPosition ePosition)
{
    return ePosition == FullLaneItemEnums::NO_POSITION || ePosition == FullLaneItemEnums::SCANNED ||
           ePosition == FullLaneItemEnums::FRONT_BELT;
}

// The multi-break timeout of a rear reject: the lane's REJECT_MB_TIMER, or the item's
// bread-tail height timer, which expires as a front-arch validate event.
bool FullLaneRejectMultiBreakTimeout(int nEvent, int nData)
{
    // The event and the timer number are tested in pairs, because the number alone does not tell
    // how the expiry was delivered.
    return (nEvent == RejectEv::TIMEOUT && nData == FullLaneTimers::REJECT_MB_TIMER) ||
           (nEvent == RejectEv::FRONT_ARCH_VALIDATE && nData == FullLaneTimers::BREADTAIL_HEIGHT_VALIDATION_TIMER);
}
} // namespace

// Gives null for a negative index, an index past the end of the list, or an entry that is not an
// ItemMotionStr, so callers have to test the result. The bound is the size of the list, not
// NumItems. The pointer is the list's own entry, not a copy.
FullLaneItemHandler::ItemMotionStr* FullLaneItemHandler::ActiveItemAt(int nIndex)
{
    if (nIndex < 0 || static_cast<std::size_t>(nIndex) >= ItemList.Item.size())
        return nullptr;
    return dynamic_cast<ItemMotionStr*>(ItemList.Item[static_cast<std::size_t>(nIndex)]);
}

// Maps the reason kept in ValidItem to the status that goes into the log. Weight and weight-change
// failures share REJECT_WEIGHT. An unknown reason is posted as a device error and gives
// NOT_APPLICABLE, and it has a side effect: the item's handling type goes back to NORMAL_HANDLING.
// Item may be null.
ItemValidationStatusType FullLaneItemHandler::ConvertRejectReason(ItemMotionStr* Item, ValidationState RejectReason)
{
    switch (RejectReason)
    {
    case FullLaneItemHandlerSupport::ABORT_ITEM:
        return ItemValidationStatusType(ItemValidationStatusType::REJECT_POS_ABORT_IH_IGNORE);
    case FullLaneItemHandlerSupport::INVALID_HEIGHT:
        return ItemValidationStatusType(ItemValidationStatusType::REJECT_HEIGHT);
    case FullLaneItemHandlerSupport::INVALID_WEIGHT:
    case FullLaneItemHandlerSupport::INVALID_WT_CHANGE:
        return ItemValidationStatusType(ItemValidationStatusType::REJECT_WEIGHT);
    case FullLaneItemHandlerSupport::INVALID_BREAK_COMBINATION:
        return ItemValidationStatusType(ItemValidationStatusType::REJECT_LONG_ITEM);
    case FullLaneItemHandlerSupport::INVALID_MULTIPLE_BREAK:
        return ItemValidationStatusType(ItemValidationStatusType::REJECT_MULTI_BREAK);
    case FullLaneItemHandlerSupport::NOT_PLACED_ON_BELT:
        return ItemValidationStatusType(ItemValidationStatusType::REJECT_NOT_ON_BELT);
    default:
        break;
    }
    zelkString sText;
    sText.Format("Invalid item handler validation status = %d (unknown), Converted to NOT_APPLICABLE",
                 static_cast<int>(RejectReason));
    PostDeviceErrorMessageImpl(Item != nullptr ? Item->ProxyName.c_str() : "", "ItemHandler", "ItemHandler", 0, 0,
                               "INVALID_REJECT_REASON", sText.c_str(), __LINE__, __FILE__);
    if (Item != nullptr)
        Item->ItemHandlingType = NORMAL_HANDLING;
    Trace(2, __LINE__, "IH:  Unknown Reject Reason!!!  -  %d", static_cast<int>(RejectReason));
    return ItemValidationStatusType(ItemValidationStatusType::NOT_APPLICABLE);
}

// True when each active item has had its sale record or an abort. A null entry makes it false, so
// it holds the reject open; a list without items gives true. ProcessRejectAll uses it so that no
// reject of several items completes while one of them still waits for its sale answer.
bool FullLaneItemHandler::ItemsReadyToReject()
{
    for (int n = 0; n < ItemList.NumItems; ++n)
    {
        ItemMotionStr* pItem = ActiveItemAt(n);
        if (pItem == nullptr || !EventSeen(pItem, RejectEv::POS_REC_RCV | RejectEv::ABORT_RCV))
            return false;
    }
    return true;
}

// Sends whatever status the log holds at this moment, so the status has to be set before the call.
// Without a log the message still goes out, with NOT_APPLICABLE.
void FullLaneItemHandler::SendRejectLog(ItemMotionStr* Item)
{
    const ItemValidationStatusType eStatus = Item->ItemLog != nullptr
                                                 ? Item->ItemLog->GetValidationStatus()
                                                 : ItemValidationStatusType(ItemValidationStatusType::NOT_APPLICABLE);
    SendLogMsg2Ctrl(Item, Item->RequestID.c_str(), eStatus);
}

// Sets up a reject for everything on the lane. The parameter is ignored; the lead item decides
// whether the front or the rear wait phase begins. The steps are: scanner off, phase and belts
// set, settling timer started, weight requested, logs sent, and at last the lane state that tells
// one item from several.
void FullLaneItemHandler::InitReject(ItemMotionStr*)
{
    try
    {
        ItemMotionStr* pLead = LeadItem();
        if (ItemList.NumItems <= 0 || pLead == nullptr)
        {
            // Nothing on the lane to send back.
            Trace(2, __LINE__, "IH: Reject requested but there is no active item - nothing to reject");
            return;
        }
        Trace(3, __LINE__, "IH: Disable Scanner Requested.- DisableScanner()");
        DisableScannerImpl();
        // After a power failure the lane goes to force-validate mode instead of rejecting. The
        // scanner is already disabled at this point, but no reject phase or timer has been
        // started.
        if (ItemList.PowerFailedEvent)
        {
            InitForceValidateModeImpl(true, __FILE__, __LINE__);
            return;
        }
        // A lead item that has touched the rear arch may lie on the rear belt, so both the phase
        // and the conveyor command differ from those of an item still at the front.
        if (EventSeen(pLead, RejectEv::REAR_BREAK | RejectEv::REAR_UNBREAK))
        {
            SetLaneNewAction(RejectAct::REJECT_REAR_WAIT_FOR_TIMEOUT, __LINE__, "InitReject");
            SendMsg2Conveyor('1', '1', '0', __LINE__);
            EnableEASDeactivatorTimer();
        }
        else
        {
            SetLaneNewAction(RejectAct::REJECT_FRONT_WAIT_FOR_TIMEOUT, __LINE__, "InitReject");
            SendMsg2Conveyor('1', '0', '0', __LINE__);
        }
        // Ends the wait phase: until this timer expires the processors only count arch events, and
        // its expiry starts the carrying phase. A first rear break during the front wait starts it
        // anew.
        LaneTimer(true, FullLaneTimers::REJECT_TIMER, 1500);
        SendMsg2SecModule('S', SEC_SCALE_REQUEST_WEIGHT, "");
        // Runs from the last item to the lead, so the logs go out in that order.
        for (int n = ItemList.NumItems - 1; n >= 0; --n)
        {
            ItemMotionStr* pItem = ActiveItemAt(n);
            if (pItem == nullptr)
            {
                Trace(2, __LINE__, "IH: Cannot Reject Item - Pointer = NULL, Index = %d", n);
                continue;
            }
            Trace(3, __LINE__, "IH: Rejecting Item - %s", pItem->RequestID.c_str());
            // The item that caused the reject has the action REJECT_ITEM and keeps its own reason;
            // the others are marked as rejected because of another item. This comes before
            // SendRejectLog, which reads the status from the log.
            if (pItem->Action != REJECT_ITEM && pItem->ItemLog != nullptr)
                pItem->ItemLog->SetValidationStatus(ItemValidationStatusType::REJECT_OTHER_ITEM);
            // Items still waiting for their sale record are reported when it comes.
            if (EventSeen(pItem, RejectEv::POS_REC_RCV | RejectEv::ABORT_RCV))
                SendRejectLog(pItem);
        }
        // With two or more items the open shopper dialogs are cancelled as well.
        if (ItemList.NumItems == 1)
            ItemList.State = FullLaneItemHandlerStateEnum::REJECT_ONE;
        else
        {
            ItemList.State = FullLaneItemHandlerStateEnum::REJECTING_ALL;
            SendMsg2Ctrl(CANCEL_SHOPPER_ENTRY_DIALOGS_MSG, "");
        }
    }
    catch (...)
    {
        // Comes first in this catch-all, ahead of the trace that ends the handling of other
        // exceptions.
        ThreadCancel::PassOn();
        Trace(1, __LINE__, "Unknown Exception in InitReject");
    }
}

// Deals with the events that mean the same in each reject phase, for one item and for several.
// True means the event is used up and the caller's phase handler must not see it. szFrom is used
// for the traces and the action change, and does not affect the decision.
bool FullLaneItemHandler::RejectCommonEvent(ItemMotionStr* Item, int nEvent, const char* szFrom)
{
    switch (nEvent)
    {
    case RejectEv::ABORT_RCV:
        // An abort brings its own reason, so the status is worked out anew before the log is sent.
        // A sale record, below, sends the status that is already in the log.
        if (Item->ItemLog != nullptr)
            Item->ItemLog->SetValidationStatus(ConvertRejectReason(Item, Item->ValidItem));
        SendRejectLog(Item);
        return true;
    case RejectEv::POS_REC_RCV:
        SendRejectLog(Item);
        return true;
    case RejectEv::SAFETY_SENSOR_OPEN:
        // An open safety sensor ends the reject: the lane leaves the reject state for
        // MULTI_ITEM_BAF, and the shopper is not allowed to clear that condition.
        Item->NewAction = SAFETY_SENSOR_ERROR;
        ItemList.CustomerClearableBAF = false;
        ItemList.State = FullLaneItemHandlerStateEnum::MULTI_ITEM_BAF;
        SetLaneNewAction(RejectAct::INIT_MULTI_ITEM_BAF, __LINE__, szFrom);
        Trace(2, __LINE__, "%s - Safety Sensor Event - transition to MULTI_ITEM_BAF", szFrom);
        return true;
    case RejectEv::SAFETY_SENSOR_CLOSED:
        Trace(2, __LINE__, "%s - SAFETY_SENSOR_CLOSED - This should not happen!", szFrom);
        return true;
    default:
        return false;
    }
}

// ---- One item ----

void FullLaneItemHandler::Reject1NormalItem(ItemMotionStr* Item)
{
    // The phase is read once. A handler may set a new phase, but both the dispatch and the
    // completion test below go by the one in force when the event came in.
    const int eAction = ItemList.NewAction.Value();
    if (!FullLaneRejectPhase(eAction))
    {
        Trace(1, __LINE__, "IH:Reject1NormalItem() - Unknown Reject Action recv'd - NewAction:%s : Action:%s",
              ItemList.NewAction.StringOf().c_str(), ItemList.Action.StringOf().c_str());
        return;
    }
    RecordEventOnItem(Item);
    const int nEvent = ItemList.CurrentEvent.Motion.Value();
    const int nData = ItemList.CurrentEvent.EventData;
    if (!RejectCommonEvent(Item, nEvent, "Reject1NormalItem"))
    {
        if (eAction == RejectAct::REJECT_ITEM_FRONT)
            Reject1FrontEvent(Item, nEvent, nData);
        else if (eAction == RejectAct::REJECT_ITEM_REAR || eAction == RejectAct::REJECT_ITEM_REAR_ON_FRONT_BELT)
            Reject1RearEvent(Item, nEvent, nData);
        else
            Reject1WaitEvent(Item, nEvent, nData, eAction);
    }
    // The item's place is worked out only when the wait phase ends, so a reject cannot complete
    // during it.
    if (eAction == RejectAct::REJECT_FRONT_WAIT_FOR_TIMEOUT || eAction == RejectAct::REJECT_REAR_WAIT_FOR_TIMEOUT)
        return;
    // Complete once the sale answer is in, the item back at the front and the belts empty.
    if (EventSeen(Item, RejectEv::POS_REC_RCV | RejectEv::ABORT_RCV) && FullLaneRejectBackAtFront(Item->Position) &&
        BeltsEmpty())
    {
        SetLaneNewAction(RejectAct::REJECT_COMPLETE, __LINE__, "Reject1NormalItem");
        if (ItemList.CurrentEvent.Active)
        {
            Trace(2, __LINE__, "Force off the ItemList.CurrentEvent.Active trigger on POS Reject until next event received");
            ItemList.CurrentEvent.Active = false;
        }
    }
}

// Counts arch events while the belts settle, then picks the carrying phase when REJECT_TIMER
// expires. The counts are the basis of the way back: each arch event counted up here is counted
// down by Reject1FrontEvent or Reject1RearEvent, and the item changes place when the count runs
// out.
void FullLaneItemHandler::Reject1WaitEvent(ItemMotionStr* Item, int nEvent, int nData, int eAction)
{
    const bool bFrontWait = eAction == RejectAct::REJECT_FRONT_WAIT_FOR_TIMEOUT;
    switch (nEvent)
    {
    case RejectEv::TIMEOUT:
        if (nData != FullLaneTimers::REJECT_TIMER)
        {
            Trace(2, __LINE__, "IH: Reject1WaitForTIMEOUT- Received Unknown Timer - %d", nData);
            break;
        }
        // The weight is asked for again after the settling time; Reject1RearEvent later uses
        // TotalWeight to decide where a multi-break item is.
        SendMsg2SecModule('S', SEC_SCALE_REQUEST_WEIGHT, "");
        // Limits the carrying phase. Its expiry completes a front reject once the sale answer is
        // in, but makes a rear reject fail.
        LaneTimer(true, FullLaneTimers::GROSS_BELT_TIMER, 7000);
        if (EventSeen(Item, RejectEv::REAR_BREAK | RejectEv::REAR_UNBREAK))
        {
            SetLaneNewAction(RejectAct::REJECT_ITEM_REAR, __LINE__, "Reject1NormalItem");
            // An unbreak means the item has left the rear arch towards the rear belt; with only a
            // break it is still inside.
            Item->NewPosition = EventSeen(Item, RejectEv::REAR_UNBREAK) ? REAR_BELT : IN_REAR_ARCH;
            if (Item->MultiBreakType != NO_MULTI_BREAK)
            {
                // Still in the rear arch: count the passage as undone so that the way back
                // through it is not waited for.
                if (ItemList.RearArchBlocked)
                {
                    // For example, one break and no unbreak become 0 breaks and 1 unbreak. The
                    // single unbreak on the way back then gives 0 and 0, which the REJECT_MB_TIMER
                    // case of Reject1RearEvent reads as a finished passage.
                    ++Item->RearUnBreakCount;
                    --Item->RearBreakCount;
                }
                // A multi-break item is not followed by its rear arch events, so this timer is
                // what makes Reject1RearEvent judge it by counts and weight.
                LaneTimer(true, FullLaneTimers::REJECT_MB_TIMER, 1500);
            }
        }
        else
        {
            SetLaneNewAction(RejectAct::REJECT_ITEM_FRONT, __LINE__, "Reject1NormalItem");
            // The unbreak is tested first, because an item that has passed the front arch has both
            // events and would otherwise be placed inside it.
            if (EventSeen(Item, RejectEv::FRONT_UNBREAK))
                Item->NewPosition = BETWEEN_ARCHES;
            else if (EventSeen(Item, RejectEv::FRONT_BREAK))
                Item->NewPosition = IN_FRONT_ARCH;
            else
                Item->NewPosition = FRONT_BELT;
        }
        break;
    case RejectEv::FRONT_BREAK:
        ++Item->FrontBreakCount;
        Trace(4, __LINE__, "IH: Reject1WaitForTIMEOUT: FRONT_ARCH_BREAK - FB Count = %d", Item->FrontBreakCount);
        break;
    case RejectEv::FRONT_UNBREAK:
        ++Item->FrontUnBreakCount;
        Trace(4, __LINE__, "IH: Reject1WaitForTimeout: FRONT_ARCH_UNBREAK - FU Count = %d", Item->FrontUnBreakCount);
        break;
    case RejectEv::REAR_BREAK:
        ++Item->RearBreakCount;
        // The item reached the rear arch during the front wait, so it has to be brought back from
        // the rear. The break also restarts the settling time; an unbreak, below, changes the
        // phase and leaves the running timer alone.
        if (bFrontWait)
        {
            SetLaneNewAction(RejectAct::REJECT_REAR_WAIT_FOR_TIMEOUT, __LINE__, "Reject1NormalItem");
            LaneTimer(true, FullLaneTimers::REJECT_TIMER, 1500);
        }
        Trace(4, __LINE__, "IH: Reject1WaitForTIMEOUT: REAR_ARCH_BREAK - RB Count = %d", Item->RearBreakCount);
        break;
    case RejectEv::REAR_UNBREAK:
        ++Item->RearUnBreakCount;
        if (bFrontWait)
            SetLaneNewAction(RejectAct::REJECT_REAR_WAIT_FOR_TIMEOUT, __LINE__, "Reject1NormalItem");
        Trace(4, __LINE__, "IH: Reject1WaitForTimeout: REAR_ARCH_UNBREAK - RU Count = %d", Item->RearUnBreakCount);
        break;
    default:
        break;
    }
}

// Follows a single item back through the front arch. An item that passed with two breaks and two
// unbreaks makes the same events on its return: the first break takes the count from 2 to 1 and
// changes nothing, the second takes it to 0 and puts the item in the arch. The unbreaks then bring
// it to the front belt in the same way.
void FullLaneItemHandler::Reject1FrontEvent(ItemMotionStr* Item, int nEvent, int nData)
{
    switch (nEvent)
    {
    case RejectEv::TIMEOUT:
        if (nData != FullLaneTimers::GROSS_BELT_TIMER)
        {
            Trace(2, __LINE__, "IH:REJECT_ITEM_FRONT -Unknown timer recv'd  Timer ID - %d", nData);
            break;
        }
        Trace(4, __LINE__, "IH:REJECT_ITEM_FRONT: GROSS_BELT_TIMER received");
        // From the front, the time running out is taken as success, without a look at the weight.
        // Only a missing sale answer delays it, and the timer is then restarted with 500 until the
        // answer has come.
        if (EventSeen(Item, RejectEv::POS_REC_RCV | RejectEv::ABORT_RCV))
            SetLaneNewAction(RejectAct::REJECT_COMPLETE, __LINE__, "Reject1NormalItem");
        else
        {
            Trace(2, __LINE__, "IH:REJECT_ITEM_FRONT: GROSS_BELT_TIMER received but NO POS recv'd- keep Waiting!!!!");
            LaneTimer(true, FullLaneTimers::GROSS_BELT_TIMER, 500);
        }
        break;
    case RejectEv::VALID_WEIGHT:
        Trace(4, __LINE__, "IH:REJECT_ITEM_FRONT: VALID_WEIGHT = %d", ItemList.TotalWeight);
        break;
    case RejectEv::FRONT_BREAK:
    {
        const int nWas = Item->FrontBreakCount--;
        // True when the count was 1 or lower. An extra break that was not counted on the way in, 0
        // going to -1, therefore also places the item in the arch.
        if (nWas == 1 || Item->FrontBreakCount < 0)
            Item->NewPosition = IN_FRONT_ARCH;
        Trace(4, __LINE__, "IH:REJECT_ITEM_FRONT: FRONT_ARCH_BREAK - FB Count = %d", Item->FrontBreakCount);
        break;
    }
    case RejectEv::FRONT_UNBREAK:
    {
        const int nWas = Item->FrontUnBreakCount--;
        if (nWas <= 1)
            Item->NewPosition = FRONT_BELT;
        Trace(4, __LINE__, "IH:REJECT_ITEM_FRONT: FRONT_ARCH_UNBREAK - FU Count = %d", Item->FrontUnBreakCount);
        break;
    }
    case RejectEv::REAR_BREAK:
    case RejectEv::REAR_UNBREAK:
    {
        // The item went the wrong way: wait again before carrying it back from the rear.
        const bool bBreak = nEvent == RejectEv::REAR_BREAK;
        if (bBreak)
            ++Item->RearBreakCount;
        else
            ++Item->RearUnBreakCount;
        Item->NewPosition = bBreak ? REAR_BELT : IN_REAR_ARCH;
        // Back to the wait phase, with the rear count raised so that the return trip has an event
        // to count down.
        SetLaneNewAction(RejectAct::REJECT_REAR_WAIT_FOR_TIMEOUT, __LINE__, "Reject1NormalItem");
        LaneTimer(true, FullLaneTimers::REJECT_TIMER, 1500);
        // The belt time has to stop here, since Reject1WaitEvent treats every timer but
        // REJECT_TIMER as unknown. It is started afresh when the new wait ends.
        LaneTimer(false, FullLaneTimers::GROSS_BELT_TIMER, 0);
        if (bBreak)
            Trace(4, __LINE__, "IH:REJECT_ITEM_FRONT: REAR_ARCH_BREAK - RB Count = %d", Item->RearBreakCount);
        else
            Trace(4, __LINE__, "IH:REJECT_ITEM_FRONT: REAR_ARCH_UNBREAK - RU Count = %d", Item->RearUnBreakCount);
        break;
    }
    default:
        break;
    }
}

// Follows a single item back from the rear, both before and after it has reached the front belt.
// Places are taken in order: rear belt, rear arch, between the arches, front arch, front belt.
// Each step asks for the place before it, so a stray arch event lowers a count without moving the
// item out of turn.
void FullLaneItemHandler::Reject1RearEvent(ItemMotionStr* Item, int nEvent, int nData)
{
    // The rear arch events move only items that give a clean break: no multi-break, a log, and a
    // measured height of at least 50. For others the events are still counted.
    const bool bTallPlainItem = Item->MultiBreakType == NO_MULTI_BREAK && Item->ItemLog != nullptr &&
                                Item->ItemLog->GetMeasuredHeight() >= kRejectShortItemHeight;
    switch (nEvent)
    {
    case RejectEv::TIMEOUT:
        if (nData == FullLaneTimers::GROSS_BELT_TIMER)
        {
            Trace(4, __LINE__, "IH:REJECT_ITEM_REAR: GROSS_BELT_TIMER received");
            // Unlike in the front phase, the item is not assumed to be back when the belt time is
            // up, so the reject fails.
            SetLaneNewAction(RejectAct::REJECT_FAIL, __LINE__, "Reject1NormalItem");
        }
        else if (nData == FullLaneTimers::REJECT_MB_TIMER)
        {
            Trace(4, __LINE__, "IH:  REJECT_ITEM_REAR: MultiBreak TIMEOUT recv'd");
            // Weight above 2 is taken as the item being on the scale: 3 counts as loaded, 2 does
            // not.
            const bool bLoaded = ItemList.TotalWeight > 2;
            // Equal counts mean that the breaks and unbreaks of the rear arch match, so the item
            // is out of it. With weight present the reject goes on as a front reject; without it
            // the item's place is unknown and the lane is confused.
            if (Item->RearUnBreakCount == Item->RearBreakCount)
            {
                if (bLoaded)
                    SetLaneNewAction(RejectAct::REJECT_ITEM_FRONT, __LINE__, "Reject1NormalItem");
                else
                    InitConfusedMode(ECS_ItemSpecificRejected, Item);
            }
            else
            {
                // The rear counts do not match, so the front counts give the place: matching ones
                // put the item between the arches, others in the front arch.
                Item->NewPosition = Item->FrontUnBreakCount == Item->FrontBreakCount ? BETWEEN_ARCHES : IN_FRONT_ARCH;
                if (bLoaded)
                {
                    Trace(4, __LINE__, "IH:  REJECT_ITEM_REAR: MultiBreak Item Is probably on the from belt: Weight = %d",
                          ItemList.TotalWeight);
                    SetLaneNewAction(RejectAct::REJECT_ITEM_REAR_ON_FRONT_BELT, __LINE__, "Reject1NormalItem");
                }
                else
                {
                    Trace(4, __LINE__,
                          "IH:  REJECT_ITEM_REAR: MultiBreak Item should be on the from belt, but I don't see the weight");
                    InitConfusedMode(ECS_ItemSpecificRejected, Item);
                }
            }
        }
        else
            Trace(2, __LINE__, "IH:REJECT_ITEM_REAR -Unknown timer recv'd  Timer ID - %d", nData);
        break;
    case RejectEv::VALID_WEIGHT:
        Trace(4, __LINE__, "IH:REJECT_ITEM_REAR: VALID_WEIGHT = %d", ItemList.TotalWeight);
        break;
    case RejectEv::FRONT_BREAK:
    {
        const int nWas = Item->FrontBreakCount--;
        // The item enters the front arch only from between the arches. The count goes down in
        // either case, so breaks that come earlier are used up without a move.
        if ((nWas == 1 || Item->FrontBreakCount < 0) && Item->Position == BETWEEN_ARCHES)
            Item->NewPosition = IN_FRONT_ARCH;
        Trace(4, __LINE__, "IH:REJECT_ITEM_REAR: FRONT_ARCH_BREAK - FB Count = %d", Item->FrontBreakCount);
        break;
    }
    case RejectEv::FRONT_UNBREAK:
    {
        const int nWas = Item->FrontUnBreakCount--;
        if (nWas <= 1 && Item->Position == IN_FRONT_ARCH)
            Item->NewPosition = FRONT_BELT;
        Trace(4, __LINE__, "IH:REJECT_ITEM_REAR: FRONT_ARCH_UNBREAK - FU Count = %d", Item->FrontUnBreakCount);
        break;
    }
    case RejectEv::REAR_BREAK:
    {
        // nWas holds the count before this break, so 1 or lower means that no further break is
        // expected.
        const int nWas = Item->RearBreakCount--;
        if (bTallPlainItem && nWas <= 1 && Item->Position == REAR_BELT)
            Item->NewPosition = IN_REAR_ARCH;
        Trace(4, __LINE__, "IH:REJECT_ITEM_REAR: REAR_ARCH_BREAK - RB Count = %d", Item->RearBreakCount);
        break;
    }
    case RejectEv::REAR_UNBREAK:
        --Item->RearUnBreakCount;
        if (bTallPlainItem && Item->RearUnBreakCount <= 0 && Item->Position == IN_REAR_ARCH)
        {
            Item->NewPosition = BETWEEN_ARCHES;
            // The item has left the rear arch on its way back. For a single item this phase uses
            // the same handler, which from now on waits for the front arch events.
            SetLaneNewAction(RejectAct::REJECT_ITEM_REAR_ON_FRONT_BELT, __LINE__, "Reject1NormalItem");
        }
        Trace(4, __LINE__, "IH:REJECT_ITEM_REAR: REAR_ARCH_UNBREAK - RU Count = %d", Item->RearUnBreakCount);
        break;
    default:
        break;
    }
}

// ---- Several items ----

void FullLaneItemHandler::ProcessRejectAll(ItemMotionStr* Item)
{
    RecordEventOnItem(Item);
    const int eAction = ItemList.NewAction.Value();
    if (!FullLaneRejectPhase(eAction))
        return;
    const int nEvent = ItemList.CurrentEvent.Motion.Value();
    const int nData = ItemList.CurrentEvent.EventData;
    // During the rear phase an item without a security record takes no part: even the common
    // events are passed over for it. The completion test below still runs.
    const bool bSkipRear = eAction == RejectAct::REJECT_ITEM_REAR && Item->SecPtr == nullptr;
    if (!bSkipRear && !RejectCommonEvent(Item, nEvent, "Process1Clear2Item"))
    {
        switch (eAction)
        {
        case RejectAct::REJECT_ITEM_FRONT:
            RejectAllFrontEvent(Item, nEvent, nData);
            break;
        case RejectAct::REJECT_ITEM_REAR:
            RejectAllRearEvent(Item, nEvent, nData);
            break;
        case RejectAct::REJECT_ITEM_REAR_ON_FRONT_BELT:
            RejectAllRearOnFrontEvent(Item, nEvent, nData);
            break;
        default:
            RejectAllWaitEvent(Item, nEvent, nData, eAction);
            break;
        }
    }
    if (eAction == RejectAct::REJECT_FRONT_WAIT_FOR_TIMEOUT || eAction == RejectAct::REJECT_REAR_WAIT_FOR_TIMEOUT)
        return;
    // In the front phase the lead item stands for the whole group, whichever item had the event;
    // in the rear phases it is the item being handled. BeltsEmpty is not asked here, as it is for
    // a single item.
    ItemMotionStr* pChecked = eAction == RejectAct::REJECT_ITEM_FRONT ? LeadItem() : Item;
    if (pChecked != nullptr && ItemsReadyToReject() && FullLaneRejectBackAtFront(pChecked->Position))
        SetLaneNewAction(RejectAct::REJECT_COMPLETE, __LINE__, "ProcessRejectAll");
}

// The wait phase for several items. It works like Reject1WaitEvent, but an item counts front arch
// events only while it is in the front arch or between the arches, since a break may belong to
// another item on the lane.
void FullLaneItemHandler::RejectAllWaitEvent(ItemMotionStr* Item, int nEvent, int nData, int eAction)
{
    const bool bFrontWait = eAction == RejectAct::REJECT_FRONT_WAIT_FOR_TIMEOUT;
    const bool bBetweenFrontAndRear = Item->Position == IN_FRONT_ARCH || Item->Position == BETWEEN_ARCHES;
    switch (nEvent)
    {
    case RejectEv::TIMEOUT:
        if (nData != FullLaneTimers::REJECT_TIMER)
        {
            Trace(2, __LINE__, "IH: Reject1WaitForTimeout- Received Unknown Timer - %d", nData);
            break;
        }
        SendMsg2SecModule('S', SEC_SCALE_REQUEST_WEIGHT, "");
        LaneTimer(true, FullLaneTimers::GROSS_BELT_TIMER, 7000);
        // The item's own events decide the phase for the whole lane, as NewAction is shared by all
        // items.
        if (EventSeen(Item, RejectEv::REAR_BREAK | RejectEv::REAR_UNBREAK))
            RejectAllRearStart(Item);
        else
        {
            SetLaneNewAction(RejectAct::REJECT_ITEM_FRONT, __LINE__, "ProcessRejectAll");
            // There are two outcomes here, where a single item has three: without a front unbreak
            // the item is taken to be on the front belt, even after a break.
            Item->NewPosition = EventSeen(Item, RejectEv::FRONT_UNBREAK) ? BETWEEN_ARCHES : FRONT_BELT;
        }
        break;
    case RejectEv::FRONT_BREAK:
        if (bBetweenFrontAndRear)
            ++Item->FrontBreakCount;
        Trace(4, __LINE__, "IH: Reject1WaitForTimeout: FRONT_ARCH_BREAK - FB Count = %d", Item->FrontBreakCount);
        break;
    case RejectEv::FRONT_UNBREAK:
        if (bBetweenFrontAndRear)
            ++Item->FrontUnBreakCount;
        Trace(4, __LINE__, "IH: Reject1WaitForTimeout: FRONT_ARCH_UNBREAK - FU Count = %d", Item->FrontUnBreakCount);
        break;
    case RejectEv::REAR_BREAK:
        ++Item->RearBreakCount;
        // As for a single item, a rear break during the front wait changes the phase and restarts
        // the settling time, so the belts get the full 1500 again before the rear phase is chosen.
        if (bFrontWait)
        {
            SetLaneNewAction(RejectAct::REJECT_REAR_WAIT_FOR_TIMEOUT, __LINE__, "ProcessRejectAll");
            LaneTimer(true, FullLaneTimers::REJECT_TIMER, 1500);
        }
        Trace(4, __LINE__, "IH: Reject1WaitForTimeout: REAR_ARCH_BREAK - RB Count = %d", Item->RearBreakCount);
        break;
    case RejectEv::REAR_UNBREAK:
        ++Item->RearUnBreakCount;
        if (bFrontWait)
            SetLaneNewAction(RejectAct::REJECT_REAR_WAIT_FOR_TIMEOUT, __LINE__, "ProcessRejectAll");
        Trace(4, __LINE__, "IH: Reject1WaitForTimeout: REAR_ARCH_UNBREAK - RU Count = %d", Item->RearUnBreakCount);
        break;
    default:
        break;
    }
}

// Starts the rear phase for an item that has touched the rear arch. It sets the phase and the rear
// belt time, then starts the timer that suits the item's multi-break type, if the arch is already
// clear and the lead is not on the rear belt.
void FullLaneItemHandler::RejectAllRearStart(ItemMotionStr* Item)
{
    SetLaneNewAction(RejectAct::REJECT_ITEM_REAR, __LINE__, "ProcessRejectAll");
    // When this expires, RejectAllRearEvent moves on to the on-front-belt phase even if no arch
    // event has shown the item coming back.
    LaneTimer(true, FullLaneTimers::REJECT_REAR_BELT_TIMEOUT, 1600);
    const int eBreak = Item->MultiBreakType;
    // An unknown type is reported, and no multi-break timer is started. The phase and the rear
    // belt time set above stay in force.
    if (eBreak != NO_MULTI_BREAK && eBreak != SHORT_BREAK && eBreak != LONG_BREAK && eBreak != MULTIPLE_ITEM)
    {
        InvalidMultiBreakType(Item);
        return;
    }
    ItemMotionStr* pLead = LeadItem();
    // With the lead on the rear belt or the arch blocked, the passage back is still to come.
    // RejectAllRearEvent then starts these timers from the arch events.
    if ((pLead != nullptr && pLead->Position == REAR_BELT) || ItemList.RearArchBlocked)
        return;
    switch (eBreak)
    {
    // The timers measure how long the arch stays clear. A gap inside a SHORT_BREAK item is allowed
    // 250 and one inside a LONG_BREAK item 850; if the time runs out with the arch clear, the item
    // is taken to be through. RejectAllRearEvent uses the same two values.
    case SHORT_BREAK:
        StartItemTimer(Item, &Item->BreadtailHeightValidateTimerID, FullLaneTimers::BREADTAIL_HEIGHT_VALIDATION_TIMER,
                       250);
        break;
    case LONG_BREAK:
        StartItemTimer(Item, &Item->BreadtailHeightValidateTimerID, FullLaneTimers::BREADTAIL_HEIGHT_VALIDATION_TIMER,
                       850);
        break;
    case MULTIPLE_ITEM:
        LaneTimer(true, FullLaneTimers::REJECT_MB_TIMER, 1500);
        break;
    default:
        break;
    }
}

// Follows the items back through the front arch. Counts go down with each event and the item moves
// when they reach zero or less: with 2 breaks counted, the second one puts it in the arch.
void FullLaneItemHandler::RejectAllFrontEvent(ItemMotionStr* Item, int nEvent, int nData)
{
    switch (nEvent)
    {
    case RejectEv::TIMEOUT:
        if (nData != FullLaneTimers::GROSS_BELT_TIMER)
        {
            Trace(2, __LINE__, "IH: RejectAllWaitForTimeout- Received Unknown Timer - %d", nData);
            break;
        }
        Trace(4, __LINE__, "IH:REJECT_ALL_ITEM_FRONT: GROSS_BELT_TIMER received");
        // Position is written as well as NewPosition because ProcessRejectAll tests Position right
        // after this handler, and NO_POSITION passes as back at the front. If a sale answer is
        // still missing, the test is made again at the next event.
        Item->Position = NO_POSITION;
        Item->NewPosition = NO_POSITION;
        break;
    case RejectEv::FRONT_BREAK:
        if (--Item->FrontBreakCount <= 0)
            Item->NewPosition = IN_FRONT_ARCH;
        Trace(4, __LINE__, "IH: RejectAllWaitForTimeout: FRONT_ARCH_BREAK - FB Count = %d", Item->FrontBreakCount);
        break;
    case RejectEv::FRONT_UNBREAK:
        if (--Item->FrontUnBreakCount <= 0)
            Item->NewPosition = FRONT_BELT;
        Trace(4, __LINE__, "IH: RejectAllWaitForTimeout: FRONT_ARCH_UNBREAK - FU Count = %d", Item->FrontUnBreakCount);
        break;
    case RejectEv::REAR_BREAK:
        ++Item->RearBreakCount;
        Item->NewPosition = REAR_BELT;
        // An item reached the rear arch although the belts were carrying it forward to the
        // shopper, so the lane settles again before a rear reject.
        SetLaneNewAction(RejectAct::REJECT_REAR_WAIT_FOR_TIMEOUT, __LINE__, "ProcessRejectAll");
        LaneTimer(true, FullLaneTimers::REJECT_TIMER, 1500);
        Trace(4, __LINE__, "IH: RejectAllWaitForTimeout: REAR_ARCH_BREAK - RB Count = %d", Item->RearBreakCount);
        break;
    case RejectEv::REAR_UNBREAK:
        ++Item->RearUnBreakCount;
        Trace(4, __LINE__, "IH: RejectAllWaitForTimeout: REAR_ARCH_UNBREAK - RU Count = %d", Item->RearUnBreakCount);
        break;
    default:
        break;
    }
}

// Follows the items back through the rear arch. The phase ends in one of three ways: the unbreaks
// are counted down, the multi-break time runs out with the arch clear, or the rear belt time is
// up. The expired belt time makes the reject fail.
void FullLaneItemHandler::RejectAllRearEvent(ItemMotionStr* Item, int nEvent, int nData)
{
    // Tested ahead of the switch, because REJECT_MB_TIMER arrives as a TIMEOUT and would be traced
    // there as an unknown timer.
    if (FullLaneRejectMultiBreakTimeout(nEvent, nData))
    {
        // A blocked arch means that something is still passing, so phase and place stay as they
        // are. A clear one means the item is through and only the front arch is left.
        if (ItemList.RearArchBlocked)
            Trace(4, __LINE__, "IH:REJECT_ITEM_REAR: MultiBreak Timeout received and Rear Arch Blocked");
        else
        {
            SetLaneNewAction(RejectAct::REJECT_ITEM_FRONT, __LINE__, "ProcessRejectAll");
            Item->NewPosition = BETWEEN_ARCHES;
        }
        return;
    }
    switch (nEvent)
    {
    case RejectEv::TIMEOUT:
        if (nData == FullLaneTimers::GROSS_BELT_TIMER)
        {
            Trace(4, __LINE__, "IH:REJECT_ITEM_REAR: GROSS_BELT_TIMER received");
            SetLaneNewAction(RejectAct::REJECT_FAIL, __LINE__, "ProcessRejectAll");
        }
        else if (nData == FullLaneTimers::REJECT_REAR_BELT_TIMEOUT)
        {
            Trace(4, __LINE__, "IH:REJECT_ITEM_REAR: REJECT_REAR_BELT_TIMEOUT received");
            // Only the phase changes; the item keeps its place. The front arch steps of the next
            // phase still ask for BETWEEN_ARCHES or IN_FRONT_ARCH.
            SetLaneNewAction(RejectAct::REJECT_ITEM_REAR_ON_FRONT_BELT, __LINE__, "ProcessRejectAll");
        }
        else
            Trace(2, __LINE__, "IH: RejectAllWaitForTimeout- Received Unknown Timer - %d", nData);
        break;
    case RejectEv::VALID_WEIGHT:
        Trace(4, __LINE__, "IH:REJECT_ITEM_REAR: VALID_WEIGHT = %d", ItemList.TotalWeight);
        break;
    case RejectEv::FRONT_BREAK:
        // The order of the conditions matters: the count goes down only for a long item, which can
        // be in the front arch while it is still leaving the rear. For other items the front
        // events in this phase leave the count untouched.
        if (IsLongItem(Item) && --Item->FrontBreakCount <= 0 && Item->Position == BETWEEN_ARCHES)
            Item->NewPosition = IN_FRONT_ARCH;
        Trace(4, __LINE__, "IH:REJECT_ITEM_REAR: FRONT_ARCH_BREAK - FB Count = %d", Item->FrontBreakCount);
        break;
    case RejectEv::FRONT_UNBREAK:
        if (IsLongItem(Item) && --Item->FrontUnBreakCount <= 0 && Item->Position == IN_FRONT_ARCH)
            Item->NewPosition = FRONT_BELT;
        Trace(4, __LINE__, "IH:REJECT_ITEM_REAR: FRONT_ARCH_UNBREAK - FU Count = %d", Item->FrontUnBreakCount);
        break;
    case RejectEv::REAR_BREAK:
        switch (Item->MultiBreakType)
        {
        // A plain item is followed by its count, and the last expected break moves it from the
        // rear belt into the arch.
        case NO_MULTI_BREAK:
            if (--Item->RearBreakCount <= 0 && Item->Position == REAR_BELT)
                Item->NewPosition = IN_REAR_ARCH;
            break;
        case SHORT_BREAK:
        case LONG_BREAK:
            if (Item->Position == REAR_BELT)
            {
                Item->NewPosition = IN_REAR_ARCH;
                // The item is in the arch again, so the clear-arch time must not run on and report
                // it as through. The next rear unbreak starts it anew.
                KillItemTimer(&Item->BreadtailHeightValidateTimerID);
            }
            break;
        case MULTIPLE_ITEM:
            if (Item->Position == REAR_BELT)
            {
                Item->NewPosition = IN_REAR_ARCH;
                // Only the first break from the rear belt starts this time. Once the item's place
                // has changed, further breaks leave it running, so it covers the whole passage.
                LaneTimer(true, FullLaneTimers::REJECT_MB_TIMER, 1500);
            }
            break;
        default:
            break;
        }
        Trace(4, __LINE__, "IH:REJECT_ITEM_REAR: REAR_ARCH_BREAK - RB Count = %d", Item->RearBreakCount);
        break;
    case RejectEv::REAR_UNBREAK:
        // Each unbreak may be just a gap in the item, so the clear time starts again: 250 for a
        // short break, 850 for a long one.
        if (Item->MultiBreakType == SHORT_BREAK || Item->MultiBreakType == LONG_BREAK)
            StartItemTimer(Item, &Item->BreadtailHeightValidateTimerID, FullLaneTimers::BREADTAIL_HEIGHT_VALIDATION_TIMER,
                           Item->MultiBreakType == SHORT_BREAK ? 250 : 850);
        // The item moves on when the expected unbreaks are used up, without waiting for the timer.
        // With 2 counted, the first leaves 1 and the item stays in the arch; the second gives 0
        // and puts it between the arches.
        if (--Item->RearUnBreakCount <= 0 && Item->Position == IN_REAR_ARCH)
        {
            Item->NewPosition = BETWEEN_ARCHES;
            SetLaneNewAction(RejectAct::REJECT_ITEM_REAR_ON_FRONT_BELT, __LINE__, "ProcessRejectAll");
        }
        Trace(4, __LINE__, "IH:REJECT_ITEM_REAR: REAR_ARCH_UNBREAK - RU Count = %d", Item->RearUnBreakCount);
        break;
    default:
        break;
    }
}

// Handles the last part of a rear reject, with the item past the rear arch or assumed to be. Only
// the front arch moves it now; rear arch events are traced and change no counts. The belt time
// still makes the reject fail if the item does not get back in time.
void FullLaneItemHandler::RejectAllRearOnFrontEvent(ItemMotionStr* Item, int nEvent, int nData)
{
    // A multi-break timer started in the rear phase can still expire here. The question it
    // answers, whether the item has left the rear arch, is already settled, so it is dropped.
    if (FullLaneRejectMultiBreakTimeout(nEvent, nData))
    {
        Trace(4, __LINE__, "IH:REJECT_ITEM_REAR_ON_FRONT_BELT: MultiBreak Timeout received and Don't Care!");
        return;
    }
    switch (nEvent)
    {
    case RejectEv::TIMEOUT:
        if (nData == FullLaneTimers::GROSS_BELT_TIMER)
        {
            Trace(4, __LINE__, "IH:REJECT_ITEM_REAR_ON_FRONT_BELT: GROSS_BELT_TIMER received");
            SetLaneNewAction(RejectAct::REJECT_FAIL, __LINE__, "ProcessRejectAll");
        }
        else if (nData == FullLaneTimers::REJECT_REAR_BELT_TIMEOUT)
        {
            // With the arch blocked the same phase is requested again, so the lane stays in it;
            // with the arch clear nothing is done.
            if (ItemList.RearArchBlocked)
            {
                Trace(4, __LINE__,
                      "IH:REJECT_ITEM_REAR_ON_FRONT_BELT: REJECT_REAR_BELT_TIMEOUT received and Don't Care!");
                SetLaneNewAction(RejectAct::REJECT_ITEM_REAR_ON_FRONT_BELT, __LINE__, "ProcessRejectAll");
            }
        }
        else
            Trace(2, __LINE__, "IH: RejectAllWaitForTimeout- Received Unknown Timer - %d", nData);
        break;
    case RejectEv::VALID_WEIGHT:
        Trace(4, __LINE__, "IH:REJECT_ITEM_REAR: VALID_WEIGHT = %d", ItemList.TotalWeight);
        break;
    case RejectEv::FRONT_BREAK:
        // Counted down for every item here, not just for long ones as in RejectAllRearEvent, since
        // each of them has to come back through the front arch.
        if (--Item->FrontBreakCount <= 0 && Item->Position == BETWEEN_ARCHES)
            Item->NewPosition = IN_FRONT_ARCH;
        Trace(4, __LINE__, "IH:REJECT_ITEM_REAR_ON_FRONT_BELT: FRONT_ARCH_BREAK - FB Count = %d", Item->FrontBreakCount);
        break;
    case RejectEv::FRONT_UNBREAK:
        // The last step back: from the front arch to the front belt, which is one of the places
        // that let ProcessRejectAll complete the reject.
        if (--Item->FrontUnBreakCount <= 0 && Item->Position == IN_FRONT_ARCH)
            Item->NewPosition = FRONT_BELT;
        Trace(4, __LINE__, "IH:REJECT_ITEM_REAR_ON_FRONT_BELT: FRONT_ARCH_UNBREAK - FU Count = %d",
              Item->FrontUnBreakCount);
        break;
    case RejectEv::REAR_BREAK:
        Trace(4, __LINE__, "IH:REJECT_ITEM_REAR_ON_FRONT_BELT: REAR_ARCH_BREAK - RB Count = %d", Item->RearBreakCount);
        break;
    case RejectEv::REAR_UNBREAK:
        Trace(4, __LINE__, "IH:REJECT_ITEM_REAR_ON_FRONT_BELT: REAR_ARCH_UNBREAK - RU Count = %d",
              Item->RearUnBreakCount);
        break;
    default:
        break;
    }
}
