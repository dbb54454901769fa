// Motion control of the states in which the belts carry something back to the shopper:
// rejects of one or all items, the retrieval of a shopper-entry or pass-around item, and
// the throw-through of an object nobody scanned.
#include "FullLaneItemHandler.h"

#include "FullLaneTimers.h"
#include "ItemHandlerLogDataType.h"

namespace
{
using CarryAct = FullLaneItemHandlerActionEnum;
using CarrySt = FullLaneItemHandlerStateEnum;
// Rear belt run used when the lane starts clearing its belts. It is longer than the 2500 given to
// CLEARING_BELTS_TIMER beside it, so the clearing timer runs out while the rear belt timer is
// still pending.
constexpr unsigned long kCarryBackRearBeltRun = 4000;
} // namespace

const char* const FullLaneItemHandler::NO_ITEM_REJECT_MSG = "NO_ITEM_REJECT_MSG";

// Common end of a finished carry-back. With empty belts the lane is reported clear and goes idle
// at once; otherwise it enters CLEARING_BELTS and CLEARING_BELTS_TIMER ends that wait. Only the
// clearing branch sends a belt command, so a caller that needs the belts stopped on the empty path
// has to send that itself beforehand.
void FullLaneItemHandler::ReadyOrClearBelts()
{
    if (BeltsEmpty())
    {
        SendMsg2Ctrl(BELTS_CLEAR_MSG, "");
        ReadyNextItem();
        InitIdleMode(true);
        return;
    }
    SendMsg2Ctrl(ENTERING_CLEARING_BELTS_MSG, "");
    ItemList.State = CarrySt::CLEARING_BELTS;
    EnableEASDeactivator();
    SendMsg2Conveyor('0', '2', '0', __LINE__);
    RearBeltTimerControl(1, kCarryBackRearBeltRun);
    // The expiry comes back through ProcessTimerData as a TIMEOUT event without an item, followed
    // by a motion control pass.
    LaneTimer(true, FullLaneTimers::CLEARING_BELTS_TIMER, 2500);
}

// Way out for the three motion controls below when the record they work on is gone. It stops the
// timers a carry-back may have left running, sends the belt command and then either starts a
// reject of the item still listed or ends the carry-back. szState is used for the trace only.
void FullLaneItemHandler::EndCarryBackWithoutRecord(const char* szState)
{
    Trace(1, __LINE__, "IH:MC: %s without its item record - nothing to carry back, ending the state", szState);
    // Marks the pending action as taken, so that a pass comparing the two values does not see it
    // as a change again.
    ItemList.Action = ItemList.NewAction.Value();
    LaneTimer(false, FullLaneTimers::GROSS_BELT_TIMER, 0);
    LaneTimer(false, FullLaneTimers::RETRIEVE_ITEM_TIMER, 0);
    SendMsg2Conveyor('1', '1', '0', __LINE__);
    EnableEASDeactivatorTimer();
    // Both tests are needed: the item count can be non-zero while there is no lead record, and
    // InitReject must get a real item.
    if (ItemList.NumItems != 0 && LeadItem() != nullptr)
        InitReject(LeadItem());
    else
        ReadyOrClearBelts();
}

// Drives the belts while items are being rejected. A belt command goes out only when NewAction
// differs from Action; passes without a change just update the lead's position. The action taken
// last decides which command some cases send.
void FullLaneItemHandler::RejectMotionControl()
{
    ItemMotionStr* pLead = LeadItem();
    if (pLead == nullptr)
    {
        EndCarryBackWithoutRecord("REJECT");
        return;
    }
    // Done before the early return, so the position follows the item even when the action stays
    // the same.
    pLead->Position = pLead->NewPosition;
    if (ItemList.NewAction.Value() == ItemList.Action.Value())
        return;
    // Kept because the choice of belt command in REJECT_COMPLETE and REJECT_ITEM_FRONT depends on
    // where the item was before this change.
    const int ePrevious = ItemList.Action.Value();
    // Read up front because both lambdas below reset ReturnState.
    const bool bFromSupervisorMode = ItemList.ReturnState.Value() == CarrySt::SA_MODE_ITEM_PROCESS;
    // Back to supervisor mode once the reject is over.
    auto backToSupervisorMode = [this] {
        ItemList.State = CarrySt::SA_MODE;
        SetAndDisplay_ItemHanderAction(&ItemList.Action, "ItemList.Action", CarryAct::NO_LANE_ACTION, __LINE__, "");
        // The method ends by copying NewAction into Action, so resetting Action alone would not
        // last.
        SetLaneNewAction(CarryAct::NO_LANE_ACTION, __LINE__);
        ItemList.ReturnState = CarrySt::NO_ACTIVE_ITEMS;
        SendMsg2Ctrl(BELTS_CLEAR_MSG, "");
        ReadyNextItem();
    };
    auto answerDelayedExit = [this] {
        // Flag and return state are cleared along with the answer, so the stop is answered once
        // and the next reject is not taken for one begun in supervisor mode.
        ItemList.DelayedSaExit = false;
        ItemList.ReturnState = CarrySt::NO_ACTIVE_ITEMS;
        SendModeResponseMsg2Ctrl(STOP_SA_RESPONSE, true, IHNR_Default,
                                 GetItemHandlerDeviceStatus(CarrySt::NO_ACTIVE_ITEMS));
    };

    switch (ItemList.NewAction.Value())
    {
    case CarryAct::REJECT_COMPLETE:
    {
        LaneTimer(false, FullLaneTimers::GROSS_BELT_TIMER, 0);
        if (ePrevious == CarryAct::REJECT_ITEM_FRONT)
            SendMsg2Conveyor('1', '0', '0', __LINE__);
        else
        {
            SendMsg2Conveyor('1', '1', '0', __LINE__);
            EnableEASDeactivatorTimer();
        }
        // The ids are copied out before anything is removed, since removal changes the list and
        // the count this loop walks by. With NumItems at 3 it visits 2, 1 and 0, and positions
        // without a record are skipped.
        std::vector<std::string> ids;
        for (int n = ItemList.NumItems - 1; n >= 0; --n)
            if (ItemMotionStr* pItem = ActiveItemAt(n))
                ids.emplace_back(pItem->RequestID.c_str());
        for (const std::string& strId : ids)
            RemoveItemRecord(strId.c_str());
        // Records that could not be removed are only logged; the state is ended regardless.
        if (ItemList.NumItems != 0)
            Trace(2, __LINE__, "IH: Rejecting All items tried to remove all but still has %d number of Active Items",
                  ItemList.NumItems);
        // Three endings: an ordinary reject goes idle or clears the belts, one begun in supervisor
        // mode returns there, and one with a delayed exit answers that exit and then goes idle.
        if (!bFromSupervisorMode)
            ReadyOrClearBelts();
        else if (!ItemList.DelayedSaExit)
            backToSupervisorMode();
        else
        {
            answerDelayedExit();
            SendMsg2Ctrl(BELTS_CLEAR_MSG, "");
            ReadyNextItem();
            InitIdleMode(true);
        }
        break;
    }
    // The item is still on the lane here, so its record is kept and handed to InitConfusedMode,
    // unless the lane simply returns to supervisor mode.
    case CarryAct::REJECT_FAIL:
        if (bFromSupervisorMode && !ItemList.DelayedSaExit)
            backToSupervisorMode();
        else
        {
            // A delayed supervisor exit must be answered here too, because confused mode is
            // entered instead of SA_MODE and the request would otherwise stay open.
            if (bFromSupervisorMode)
            {
                answerDelayedExit();
                ItemList.State = CarrySt::SA_MODE_ITEM_PROCESS;
            }
            InitConfusedMode(ECS_ItemSpecificRejected, pLead);
        }
        break;
    case CarryAct::REJECT_FRONT_WAIT_FOR_TIMEOUT:
        SendMsg2Conveyor('1', '0', '0', __LINE__);
        SendMsg2SecModule('S', SEC_SCALE_REQUEST_WEIGHT, "");
        break;
    case CarryAct::REJECT_REAR_WAIT_FOR_TIMEOUT:
        SendMsg2Conveyor('1', '1', '0', __LINE__);
        EnableEASDeactivatorTimer();
        SendMsg2SecModule('S', SEC_SCALE_REQUEST_WEIGHT, "");
        break;
    case CarryAct::REJECT_ITEM_FRONT:
        // An item coming from a rear reject gets both belt codes at once. In the other cases the
        // rear belt is left to its timer: after 2500 the expiry in ProcessTimerData sends the
        // stop. A reject from the rear can thus send '3','3', then '0','1', then '3','1' as the
        // item moves forward.
        if (ePrevious == CarryAct::REJECT_ITEM_REAR_ON_FRONT_BELT || ePrevious == CarryAct::REJECT_ITEM_REAR)
        {
            SendMsg2Conveyor('3', '1', '0', __LINE__);
            EnableEASDeactivatorTimer();
        }
        else
        {
            SendMsg2Conveyor('3', '0', '0', __LINE__);
            RearBeltTimerControl(1, 2500);
        }
        break;
    case CarryAct::REJECT_ITEM_REAR:
        SendMsg2Conveyor('3', '3', '0', __LINE__);
        break;
    case CarryAct::REJECT_ITEM_REAR_ON_FRONT_BELT:
        SendMsg2Conveyor('0', '1', '0', __LINE__);
        EnableEASDeactivatorTimer();
        break;
    default:
        Trace(1, __LINE__, "IH:REJECT_ONE -Unknown Reject Action recv'd - %s", ItemList.Action.StringOf().c_str());
        break;
    }
    // A completed reject has removed the lead; its bucket is no item any more.
    if (LeadItem() == pLead)
        pLead->Action = pLead->NewAction;
    // Also reached for an unknown action, so that one is traced once and not on each pass.
    ItemList.Action = ItemList.NewAction.Value();
}

// Moves a retrieved item back, or turns the retrieval into a reject or a confused state. Unlike
// RejectMotionControl it stores the action before the switch, so nothing set by InitReject or
// InitConfusedMode is overwritten at the end.
void FullLaneItemHandler::RetrieveMotionControl()
{
    ItemMotionStr* pLead = LeadItem();
    if (pLead == nullptr)
    {
        EndCarryBackWithoutRecord("RETRIEVE_ITEM");
        return;
    }
    // Action and position of the lead are brought up to date on each pass, before the check for a
    // change.
    pLead->Action = pLead->NewAction;
    pLead->Position = pLead->NewPosition;
    if (ItemList.NewAction.Value() == ItemList.Action.Value())
        return;
    ItemList.Action = ItemList.NewAction.Value();
    switch (ItemList.Action.Value())
    {
    case CarryAct::REJECT:
        InitReject(pLead);
        break;
    case CarryAct::RETRIEVE_WAIT_FOR_TIMEOUT:
        SendMsg2Conveyor('1', '0', '0', __LINE__);
        break;
    case CarryAct::RETRIEVE_ITEM_FRONT:
        SendMsg2Conveyor('3', '0', '0', __LINE__);
        break;
    case CarryAct::RETRIEVE_ITEM_REAR_ON_FRONT:
        SendMsg2Conveyor('3', '1', '0', __LINE__);
        EnableEASDeactivatorTimer();
        break;
    case CarryAct::RETRIEVE_ITEM_REAR:
        SendMsg2Conveyor('3', '3', '0', __LINE__);
        break;
    // The retrieval did not succeed: the belts are stopped and the reason shown depends on which
    // answer the item has already received.
    case CarryAct::RETRIEVE_FAIL:
        SendMsg2Conveyor('1', '1', '0', __LINE__);
        EnableEASDeactivatorTimer();
        // With no event being handled there is no bit to add.
        if (ItemList.CurrentEvent.Active)
            pLead->CurrentState |= ItemList.CurrentEvent.Motion.Value();
        // Tested before the abort, so an item that has seen both events is treated as validated.
        if (EventSeen(pLead, FullLaneMotionEventEnum::POS_REC_RCV))
        {
            if (pLead->ItemLog != nullptr)
                pLead->ItemLog->SetValidationStatus(ItemValidationStatusType::VALIDATED_NO_CHECK);
            InitConfusedMode(ECS_ItemSpecificValidated, pLead);
        }
        else if (EventSeen(pLead, FullLaneMotionEventEnum::ABORT_RCV))
        {
            const ItemValidationStatusType eStatus = ConvertRejectReason(pLead, pLead->ValidItem);
            if (pLead->ItemLog != nullptr)
                pLead->ItemLog->SetValidationStatus(eStatus);
            InitConfusedMode(ECS_ItemSpecificRejected, pLead);
        }
        else
            InitConfusedMode(ECS_Default, pLead);
        break;
    default:
        break;
    }
}

// Handles the object held in ItemList.ThrowThru, which is kept apart from the active items. There
// is no check for an unchanged action, so each pass runs its case again; steps that must happen
// once therefore move NewAction on. The order is an init action, the wait, BEGIN_REJECT_THROW_THRU
// and then REJECT_THROW_THRU, which follows the position until the object is gone or given up.
void FullLaneItemHandler::ThrowThruMotionControl()
{
    ItemMotionStr* pThru = ItemList.ThrowThru;
    if (pThru == nullptr)
    {
        EndCarryBackWithoutRecord("THROW_THRU_REJECT");
        return;
    }
    ItemList.Action = ItemList.NewAction.Value();
    pThru->Position = pThru->NewPosition;
    switch (ItemList.Action.Value())
    {
    case CarryAct::WAIT_FOR_TT_TIMEOUT:
        Trace(4, __LINE__, "IH:MC: Wait for Throw thru timer to end    Event - %s",
              ItemList.CurrentEvent.Active ? FullLaneMotionEventEnum(ItemList.CurrentEvent.Motion.Value()).StringOf().c_str()
                                           : "Unknown");
        break;
    case CarryAct::INIT_THROW_THRU:
    case CarryAct::INIT_VAL_CLEAR:
        // INIT_VAL_CLEAR shares the wait but leaves the belts as they are.
        if (ItemList.Action.Value() == CarryAct::INIT_THROW_THRU)
        {
            SendMsg2Conveyor('1', '1', '0', __LINE__);
            EnableEASDeactivatorTimer();
        }
        LaneTimer(true, FullLaneTimers::WAIT_TIMER, 1800);
        Trace(2, __LINE__, "Throw Thru !! - No Item Found to link to Event");
        // Without this step the next pass would start the 1800 wait afresh and it would never run
        // out.
        SetLaneNewAction(CarryAct::WAIT_FOR_TT_TIMEOUT, __LINE__);
        break;
    case CarryAct::BEGIN_REJECT_THROW_THRU:
        // The position picks the belts: an object at the rear needs both belts run back, one at
        // the front or with no known place on the belts only the front one. An unhandled position
        // sends no command, yet still moves on to the reject and its timer.
        switch (pThru->Position)
        {
        case NO_POSITION:
        case SCANNED:
        case FRONT_BELT:
        case IN_FRONT_ARCH:
        case BETWEEN_ARCHES:
        case REMOVED:
            SendMsg2Conveyor('3', '1', '0', __LINE__);
            EnableEASDeactivatorTimer();
            break;
        case IN_REAR_ARCH:
        case REAR_BELT:
        case BAGGING_AREA:
            SendMsg2Conveyor('3', '3', '0', __LINE__);
            break;
        default:
            Trace(2, __LINE__, "Uhandled Position: %d", static_cast<int>(pThru->Position));
            break;
        }
        SetLaneNewAction(CarryAct::REJECT_THROW_THRU, __LINE__);
        // Limits the carry-back: if the object is not gone after 10000, the expiry arrives as a
        // TIMEOUT event.
        LaneTimer(true, FullLaneTimers::RETRIEVE_ITEM_TIMER, 10000);
        break;
    case CarryAct::REJECT_THROW_THRU:
        switch (pThru->Position)
        {
        case NO_POSITION:
        case SCANNED:
        case REMOVED:
            // The object has left the belts, so the time limit goes first; it has no purpose once
            // the record is removed. pThru must not be used after the removal.
            LaneTimer(false, FullLaneTimers::RETRIEVE_ITEM_TIMER, 0);
            RemoveThrowThruRecord();
            if (ItemList.NumItems != 0)
            {
                SendMsg2Conveyor('1', '1', '0', __LINE__);
                EnableEASDeactivatorTimer();
                Trace(3, __LINE__, "IH:MC: Throw Thru - Item Removed but waiting for Invalid Scan Item to be rejected!!");
                InitReject(LeadItem());
            }
            else
            {
                // ReadyOrClearBelts sends no belt command when the belts are empty, so the stop is
                // sent here. With something still on them it starts the rear belt itself.
                if (BeltsEmpty())
                {
                    SendMsg2Conveyor('1', '1', '0', __LINE__);
                    EnableEASDeactivatorTimer();
                }
                ReadyOrClearBelts();
            }
            break;
        case FRONT_BELT:
        case IN_FRONT_ARCH:
        case BETWEEN_ARCHES:
            // Once the object has come forward from the rear, this replaces the '3','3' sent at
            // the beginning, so the rear belt no longer runs with the front one.
            SendMsg2Conveyor('3', '1', '0', __LINE__);
            EnableEASDeactivatorTimer();
            break;
        case IN_REAR_ARCH:
        case REAR_BELT:
        // Nothing to send: the command from BEGIN_REJECT_THROW_THRU is still carrying the object
        // forward.
        case BAGGING_AREA:
            break;
        case GIVE_UP:
            // After a power failure the lane goes to force-validate mode and skips the confused
            // state below. The record is removed on both paths.
            if (ItemList.PowerFailedEvent)
            {
                RemoveThrowThruRecord();
                InitForceValidateModeImpl(true, __FILE__, __LINE__);
                break;
            }
            Trace(3, __LINE__, "IH: Disable Scanner Requested.- DisableScanner()");
            DisableScannerImpl();
            SendMsg2Conveyor('1', '1', '0', __LINE__);
            RemoveThrowThruRecord();
            SendConfusedMsg2Ctrl(ECS_ThrowThru, "", "");
            ItemList.State = CarrySt::CONFUSED;
            // The lane now waits in CONFUSED with the scanner disabled until another event changes
            // the action.
            SetLaneNewAction(CarryAct::WAIT_FOR_SHOPPER_ASSIST_SCAN, __LINE__);
            break;
        default:
            Trace(2, __LINE__, "Invalid throwthru position");
            break;
        }
        break;
    default:
        Trace(2, __LINE__, "Unknown Action in THROW_THRU_REJECT state");
        break;
    }
}
