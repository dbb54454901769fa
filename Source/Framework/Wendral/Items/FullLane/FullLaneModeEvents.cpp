// The lane-level events of the states without item security (force-validate, speed mode,
// tendering, supervisor mode and pre-scan), and motion control in the speed and supervisor
// modes.
#include "FullLaneItemHandler.h"

#include "FullLaneTimers.h"
#include "ItemHandlerLogDataType.h"

namespace
{
using Ev = FullLaneMotionEventEnum;
using MeAct = FullLaneItemHandlerActionEnum;
using MeState = FullLaneItemHandlerStateEnum;

// A supervisor-mode item is bagged once the scale shows at most this.
constexpr int kSupervisorSettledWeight = 2;
// Events without a settled scale before the supervisor weight wait gives up (the seventh).
constexpr int kSupervisorWeightWaitEvents = 5;

// True for the types that hold the front belt in the speed modes: callers answer it with
// SPEED_MODE_STOP_FRONT. Item is dereferenced at once, so it must not be null.
bool ModeEventIsEntryType(FullLaneItemHandler::ItemMotionStr* Item)
{
    const int eType = Item->ItemType.Value();
    return eType == ItemTypeDefinitionEnum::QUANTITY_REQUIRED || eType == ItemTypeDefinitionEnum::WEIGHT_REQUIRED;
}
} // namespace

// Stores nothing: bCustomerClearable goes into the message alone, so a caller that wants the
// choice remembered sets ItemList.CustomerClearableBAF itself.
void FullLaneItemHandler::SendBAFFromFlags(bool bCustomerClearable)
{
    SendBAFMsg(ItemList.BafSensorBaf, ItemList.RearArchBaf, ItemList.FrontSafetySensorOpen, ItemList.RearSafetySensorOpen,
               bCustomerClearable);
}

void FullLaneItemHandler::CountSupervisorPassage(int nEvent)
{
    // Comes before ThrowThru is read, so that a record put there by this call is counted from this
    // same event on. If there is still no record, the event is not counted.
    SaModeRecordUpdate();
    ItemMotionStr* pRecord = ItemList.ThrowThru;
    if (pRecord == nullptr)
        return;
    switch (nEvent)
    {
    case Ev::FRONT_BREAK:
        ++pRecord->FrontBreakCount;
        break;
    case Ev::FRONT_UNBREAK:
        ++pRecord->FrontUnBreakCount;
        break;
    case Ev::REAR_BREAK:
        ++pRecord->RearBreakCount;
        break;
    case Ev::REAR_UNBREAK:
        ++pRecord->RearUnBreakCount;
        break;
    default:
        break;
    }
}

// Each timer is stopped and started again, so every accepted item restarts the full run. If no
// item follows, the front belt is due to stop at 6000 and the rear at 8000, which is 2000 later.
void FullLaneItemHandler::RearmSpeedModeBeltTimers()
{
    LaneTimer(false, FullLaneTimers::SPEED_FRONT_BELT_TIMER, 0);
    LaneTimer(false, FullLaneTimers::SPEED_REAR_BELT_TIMER, 0);
    LaneTimer(true, FullLaneTimers::SPEED_FRONT_BELT_TIMER, 6000);
    LaneTimer(true, FullLaneTimers::SPEED_REAR_BELT_TIMER, 8000);
}

// Closes the item without a weight check: its log gets VALIDATED, the message VALIDATED_NO_CHECK.
// Both need the record, so they come before RemoveItemRecord, and callers must not use Item
// afterwards. Callers set their lane action after this returns, so that it is the last request of
// the event.
void FullLaneItemHandler::SpeedModeAccept(ItemMotionStr* Item)
{
    if (Item->ItemLog != nullptr)
        Item->ItemLog->SetValidationStatus(ItemValidationStatusType(ItemValidationStatusType::VALIDATED));
    SendLogMsg2Ctrl(Item, Item->RequestID.c_str(), ItemValidationStatusType(ItemValidationStatusType::VALIDATED_NO_CHECK));
    ItemList.ValidatedItemsInTheOrder = true;
    RemoveItemRecord(Item->RequestID.c_str());
    SendMsg2Ctrl(BELTS_CLEAR_MSG, "");
    ReadyNextItem();
}

void FullLaneItemHandler::SpeedModeAbort(ItemMotionStr* Item)
{
    SetLaneNewAction(MeAct::SPEED_MODE_STOP_FRONT, __LINE__);
    ItemValidationStatusType eStatus = ConvertRejectReason(Item, Item->ValidItem);
    if (Item->ItemLog != nullptr)
    {
        Item->ItemLog->SetValidationStatus(eStatus);
        // The status is read back so that the message reports what the log holds. Without a log,
        // the converted reject reason is sent as it is.
        eStatus = Item->ItemLog->GetValidationStatus();
    }
    SendLogMsg2Ctrl(Item, Item->RequestID.c_str(), eStatus);
    RemoveItemRecord(Item->RequestID.c_str());
    SendMsg2Ctrl(BELTS_CLEAR_MSG, "");
    ReadyNextItem();
}

void FullLaneItemHandler::SpeedModeBeltTimer(int nTimer)
{
    // A belt is stopped just when the list is empty. If an item was added after the timers were
    // armed, NumItems is 1 and the expiry is dropped, so the belt is not stopped under that item.
    if (ItemList.NumItems != 0)
        return;
    SetLaneNewAction(nTimer == static_cast<int>(FullLaneTimers::SPEED_FRONT_BELT_TIMER) ? MeAct::SPEED_MODE_STOP_FRONT
                                                                                      : MeAct::SPEED_MODE_STOP_REAR,
                     __LINE__);
}

// No lane action is chosen in this state; events are recorded, logged or reported. Record and
// abort events may come without an item and are then ignored, and an item without a log is
// recorded but gets no status.
void FullLaneItemHandler::ForceValidateEvent(ItemMotionStr* Item)
{
    const int nEvent = ItemList.CurrentEvent.Motion.Value();
    switch (nEvent)
    {
    case Ev::TIMEOUT:
    case Ev::IN_MOTION:
    case Ev::ASSISTANT_SCAN:
    case Ev::VALID_WEIGHT:
    case Ev::REAR_BREAK:
    case Ev::REAR_UNBREAK:
    case Ev::BAG_SENSOR_BREAK:
    case Ev::BAG_SENSOR_UNBREAK:
        break;
    case Ev::SEC_REC_RCV:
    case Ev::POS_REC_RCV:
    case Ev::ABORT_RCV:
        if (Item == nullptr)
            break;
        RecordEventOnItem(Item);
        if (Item->ItemLog == nullptr)
            break;
        // SEC_REC_RCV matches neither test: it is recorded on the item, but the log status is left
        // for POS_REC_RCV or ABORT_RCV to set.
        if (nEvent == Ev::POS_REC_RCV)
            Item->ItemLog->SetValidationStatus(ItemValidationStatusType(ItemValidationStatusType::VALIDATED_NO_CHECK));
        else if (nEvent == Ev::ABORT_RCV)
            Item->ItemLog->SetValidationStatus(ConvertRejectReason(Item, Item->ValidItem));
        break;
    case Ev::FRONT_BREAK:
    case Ev::FRONT_UNBREAK:
        SendMsg2Ctrl(POWER_EVENT_CASHIER_REQUIRED_MSG, "");
        break;
    case Ev::SAFETY_SENSOR_OPEN:
    case Ev::SAFETY_SENSOR_CLOSED:
        SendBAFFromFlags(ItemList.CustomerClearableBAF);
        break;
    default:
        Trace(2, __LINE__, "IH:  FORCE_VALIDATE - Received UNKNOWN Event -  %s",
              ItemList.CurrentEvent.Motion.StringOf().c_str());
        break;
    }
}

// Speed mode runs the belts from the item's records and ignores the arches and the scale.
// SEC_REC_RCV starts or holds the front belt, POS_REC_RCV accepts the item and runs both belts,
// and the belt timers stop them once the list is empty.
void FullLaneItemHandler::SpeedModeEvent(ItemMotionStr* Item)
{
    const int nEvent = ItemList.CurrentEvent.Motion.Value();
    const int nData = ItemList.CurrentEvent.EventData;
    switch (nEvent)
    {
    case Ev::TIMEOUT:
        if (nData == static_cast<int>(FullLaneTimers::SPEED_FRONT_BELT_TIMER) ||
            nData == static_cast<int>(FullLaneTimers::SPEED_REAR_BELT_TIMER))
            SpeedModeBeltTimer(nData);
        break;
    case Ev::SEC_REC_RCV:
        if (Item != nullptr)
            SetLaneNewAction(ModeEventIsEntryType(Item) ? MeAct::SPEED_MODE_STOP_FRONT : MeAct::SPEED_MODE_START_FRONT,
                             __LINE__);
        break;
    case Ev::POS_REC_RCV:
        if (Item == nullptr)
            break;
        SpeedModeAccept(Item);
        SetLaneNewAction(MeAct::SPEED_MODE_START_BOTH, __LINE__);
        RearmSpeedModeBeltTimers();
        break;
    case Ev::ABORT_RCV:
        if (Item == nullptr)
            break;
        SpeedModeAbort(Item);
        SetLaneNewAction(MeAct::SPEED_MODE_STOP_FRONT, __LINE__);
        break;
    case Ev::ITEM_TYPE_CHANGE:
        if (Item == nullptr)
            break;
        // NORMAL releases the front belt and the two entry types hold it; any other type leaves
        // the requested action as it was. A change from WEIGHT_REQUIRED to NORMAL thus requests
        // SPEED_MODE_START_FRONT.
        if (Item->ItemType.Value() == ItemTypeDefinitionEnum::NORMAL)
            SetLaneNewAction(MeAct::SPEED_MODE_START_FRONT, __LINE__);
        else if (ModeEventIsEntryType(Item))
            SetLaneNewAction(MeAct::SPEED_MODE_STOP_FRONT, __LINE__);
        break;
    case Ev::SAFETY_SENSOR_OPEN:
    case Ev::SAFETY_SENSOR_CLOSED:
        Trace(3, __LINE__, "IH:SPEED_MODE - Safety Sensor Event");
        // Passes the live blocked states of the bag sensor and the rear arch, not the BAF flags
        // that SendBAFFromFlags reports.
        SendBAFMsg(ItemList.BafSensorBlocked, ItemList.RearArchBlocked, ItemList.FrontSafetySensorOpen,
                   ItemList.RearSafetySensorOpen, ItemList.CustomerClearableBAF);
        break;
    default:
        break;
    }
}

// Arch events are counted here and no branch requests a lane action. Unlike in supervisor mode,
// the counting does not depend on the security mode.
void FullLaneItemHandler::TenderingEvent()
{
    const int nEvent = ItemList.CurrentEvent.Motion.Value();
    switch (nEvent)
    {
    case Ev::TIMEOUT:
        Trace(2, __LINE__, "IH: TENDERING - UnknownTimeout # %d!! - Ignore", ItemList.CurrentEvent.EventData);
        break;
    case Ev::IN_MOTION:
    case Ev::VALID_WEIGHT:
    case Ev::BAG_SENSOR_BREAK:
    case Ev::BAG_SENSOR_UNBREAK:
    case Ev::SAFETY_SENSOR_OPEN:
    case Ev::SAFETY_SENSOR_CLOSED:
        break;
    case Ev::FRONT_BREAK:
    case Ev::FRONT_UNBREAK:
    case Ev::REAR_BREAK:
    case Ev::REAR_UNBREAK:
        CountSupervisorPassage(nEvent);
        break;
    default:
        Trace(2, __LINE__, "IH:Unexpected Event sent to TENDERING state   Event - %s   Data - %d",
              ItemList.CurrentEvent.Motion.StringOf().c_str(), ItemList.CurrentEvent.EventData);
        break;
    }
}

// Arch passages count in full security alone. An opened safety sensor disables the scanner and is
// reported in any mode, but just full security moves the lane to NO_ITEM_BAF. Belts left running
// by an accepted item are stopped through their own timers.
void FullLaneItemHandler::SupervisorModeEvent()
{
    const int nEvent = ItemList.CurrentEvent.Motion.Value();
    const int nData = ItemList.CurrentEvent.EventData;
    const bool bFull = ItemList.SecurityMode.Value() == SecurityModeEnum::FULL_SECURITY;
    switch (nEvent)
    {
    case Ev::TIMEOUT:
        if (nData == static_cast<int>(FullLaneTimers::SPEED_FRONT_BELT_TIMER) ||
            nData == static_cast<int>(FullLaneTimers::SPEED_REAR_BELT_TIMER))
            SpeedModeBeltTimer(nData);
        else
            Trace(2, __LINE__, "IH: SA_MODE Received Unknown Timeout - %d ", nData);
        break;
    case Ev::IN_MOTION:
    case Ev::VALID_WEIGHT:
    case Ev::BAG_SENSOR_BREAK:
    case Ev::BAG_SENSOR_UNBREAK:
        break;
    case Ev::FRONT_BREAK:
    case Ev::FRONT_UNBREAK:
    case Ev::REAR_BREAK:
    case Ev::REAR_UNBREAK:
        if (bFull)
            CountSupervisorPassage(nEvent);
        break;
    case Ev::SAFETY_SENSOR_OPEN:
        Trace(3, __LINE__, "IH: Disable Scanner Requested.- DisableScanner()");
        DisableScannerImpl();
        // Must be tested before State changes below; afterwards it would read NO_ITEM_BAF in full
        // security, and the note to return to SA_MODE would not be made. The customer flag is set
        // here because the message at the end carries it.
        if (ItemList.State.Value() == MeState::SA_MODE)
        {
            ItemList.CustomerClearableBAF = true;
            m_bReturnToSAModeAfterClearingBelts = true;
        }
        if (bFull)
        {
            ItemList.State = MeState::NO_ITEM_BAF;
            SetLaneNewAction(MeAct::WAIT_FOR_NO_ITEM_BAF_CLEAR, __LINE__);
        }
        SendBAFFromFlags(ItemList.CustomerClearableBAF);
        break;
    case Ev::SAFETY_SENSOR_CLOSED:
        SendBAFFromFlags(ItemList.CustomerClearableBAF);
        break;
    default:
        Trace(2, __LINE__, "IH:Unexpected Event sent to SA_MODE state   Event - %s   Data - %d",
              ItemList.CurrentEvent.Motion.StringOf().c_str(), nData);
        break;
    }
}

// Makes the same belt choices as SpeedModeEvent, but accept and abort both put State back to
// SA_MODE. Item must not be null for the record, abort and type-change events, which use it at
// once.
void FullLaneItemHandler::SupervisorSpeedItemEvent(ItemMotionStr* Item)
{
    const int nEvent = ItemList.CurrentEvent.Motion.Value();
    const int nData = ItemList.CurrentEvent.EventData;
    switch (nEvent)
    {
    case Ev::TIMEOUT:
        if (nData == static_cast<int>(FullLaneTimers::SPEED_FRONT_BELT_TIMER) ||
            nData == static_cast<int>(FullLaneTimers::SPEED_REAR_BELT_TIMER))
            SpeedModeBeltTimer(nData);
        break;
    case Ev::SEC_REC_RCV:
        SetLaneNewAction(ModeEventIsEntryType(Item) ? MeAct::SPEED_MODE_STOP_FRONT : MeAct::SPEED_MODE_START_FRONT,
                         __LINE__);
        break;
    case Ev::POS_REC_RCV:
        SpeedModeAccept(Item);
        RearmSpeedModeBeltTimers();
        // The belts keep running after the return to SA_MODE. SupervisorModeEvent answers the same
        // two belt timers, so the stop can still be made from there.
        ItemList.State = MeState::SA_MODE;
        SetLaneNewAction(MeAct::SPEED_MODE_START_BOTH, __LINE__);
        break;
    case Ev::ABORT_RCV:
        SpeedModeAbort(Item);
        ItemList.State = MeState::SA_MODE;
        SetLaneNewAction(MeAct::SPEED_MODE_STOP_FRONT, __LINE__);
        break;
    case Ev::ITEM_TYPE_CHANGE:
        if (Item->ItemType.Value() == ItemTypeDefinitionEnum::NORMAL)
            SetLaneNewAction(MeAct::SPEED_MODE_START_FRONT, __LINE__);
        else if (ModeEventIsEntryType(Item))
            SetLaneNewAction(MeAct::SPEED_MODE_STOP_FRONT, __LINE__);
        break;
    case Ev::SAFETY_SENSOR_OPEN:
        ItemList.CustomerClearableBAF = true;
        SendBAFFromFlags(true);
        break;
    case Ev::SAFETY_SENSOR_CLOSED:
        SendBAFFromFlags(ItemList.CustomerClearableBAF);
        break;
    default:
        break;
    }
}

// ---- Motion control ----

bool FullLaneItemHandler::SpeedModeAction(int eAction, bool bEnableEas)
{
    // Returns true for the five speed actions, so that a caller can report the rest. In the
    // conveyor message the first place is the front belt and the second the rear: '2' starts, '1'
    // stops, and '0' stands for the belt not addressed. Stopping the rear belt is therefore '0',
    // '1', '0'.
    switch (eAction)
    {
    case MeAct::SPEED_MODE_START_FRONT:
        SendMsg2Conveyor('2', '0', '0', __LINE__);
        Trace(3, __LINE__, "IH:MC:SpeedMode: SPEED_MODE_START_FRONT - Start Front");
        return true;
    case MeAct::SPEED_MODE_START_REAR:
        EnableEASDeactivator();
        SendMsg2Conveyor('0', '2', '0', __LINE__);
        Trace(3, __LINE__, "IH:MC: SPEED_MODE_START_REAR - Start Rear Belt");
        return true;
    case MeAct::SPEED_MODE_START_BOTH:
        // The parameter matters for this action alone; SPEED_MODE_START_REAR enables the
        // deactivator regardless.
        if (bEnableEas)
            EnableEASDeactivator();
        SendMsg2Conveyor('2', '2', '0', __LINE__);
        Trace(3, __LINE__, "IH:MC:SpeedMode: SPEED_MODE_START_BOTH - Start Both Belts");
        return true;
    case MeAct::SPEED_MODE_STOP_FRONT:
        SendMsg2Conveyor('1', '0', '0', __LINE__);
        Trace(3, __LINE__, "IH:MC:SpeedMode: SPEED_MODE_STOP_FRONT - Stop Front Belt");
        return true;
    case MeAct::SPEED_MODE_STOP_REAR:
        SendMsg2Conveyor('0', '1', '0', __LINE__);
        EnableEASDeactivatorTimer();
        Trace(3, __LINE__, "IH:MC: SPEED_MODE_STOP_REAR - Stop Rear Belt");
        return true;
    default:
        return false;
    }
}

void FullLaneItemHandler::SpeedModeMotion(bool bSupervisor)
{
    // A request equal to the current action sends nothing, so repeated events do not repeat the
    // belt command.
    if (ItemList.NewAction.Value() == ItemList.Action.Value())
    {
        if (bSupervisor)
            Trace(4, __LINE__, "IH:MC: Event Ocurred but no change in Action   State -  %s    Action - %s",
                  ItemList.State.StringOf().c_str(), ItemList.Action.StringOf().c_str());
        return;
    }
    ItemList.Action = ItemList.NewAction.Value();
    // Supervisor mode starts both belts without the EAS deactivator.
    if (SpeedModeAction(ItemList.Action.Value(), !bSupervisor))
        return;
    if (bSupervisor)
        Trace(2, __LINE__, "Unknown Action in SA_MODE state");
    else
        Trace(2, __LINE__, "IH:MC: Invalid Action for SPEED Mode  - %s", ItemList.Action.StringOf().c_str());
}

// Decides whether the lead item counts as bagged. A completed pass-around skips the scale;
// otherwise the scale must be settled at no more than 2, so a weight of 2 bags the item and a
// weight of 3 begins the weight wait.
void FullLaneItemHandler::SupervisorBagging(ItemMotionStr* pLead)
{
    // Closing steps shared by both ways out. The removal is the last use of pLead, and current and
    // requested action end up equal, so the next call finds no change to carry out.
    auto bagged = [this, pLead] {
        RemoveItemRecord(pLead->RequestID.c_str());
        Trace(3, __LINE__, "IH:MC: BAG_ITEM - Stop Front Belt");
        ItemList.State = MeState::SA_MODE;
        ItemList.Action = MeAct::NO_LANE_ACTION;
        ItemList.NewAction = MeAct::NO_LANE_ACTION;
    };
    if (pLead->Action == PASS_AROUND_COMPLETE)
    {
        SendMsg2Conveyor('1', '0', '0', __LINE__);
        bagged();
        return;
    }
    if (ItemList.WeightStatus == '0' && ItemList.TotalWeight <= kSupervisorSettledWeight)
    {
        EnableEASDeactivator();
        SendMsg2Conveyor('1', '2', '0', __LINE__);
        RearBeltTimerControl(1, 4000);
        bagged();
        ItemList.SAModeValidationInEffect = false;
        return;
    }
    // This flag, with VALIDATION as current and requested action, marks the wait. Making the two
    // actions equal keeps SupervisorItemMotion out of its VALIDATION case, which would start both
    // belts, and sends further events to its weight test instead.
    ItemList.SAModeValidationInEffect = true;
    Trace(3, __LINE__,
          "IH:MC: SA_MODE_ITEM_PROCESS - Stop Front Belt timer reached, but there is weight on the scale, continue...");
    ItemList.Action = MeAct::VALIDATION;
    ItemList.NewAction = MeAct::VALIDATION;
}

void FullLaneItemHandler::SupervisorWeightWaitFinish(ItemMotionStr* pLead)
{
    ItemList.SAModeValidationInEffect = false;
    ItemList.SAModeValidationCount = 0;
    // Leftover weight, or unequal rear break and unbreak counts, leaves the belts as they are and
    // sets m_StopFrontBeltWithRear instead. With weight 2 and counts 1 and 1 the front belt stops
    // at once and the rear starts; with counts 2 and 1 the flag is set.
    if (ItemList.TotalWeight > kSupervisorSettledWeight || pLead->RearBreakCount != pLead->RearUnBreakCount)
        m_StopFrontBeltWithRear = true;
    else
    {
        EnableEASDeactivator();
        SendMsg2Conveyor('1', '2', '0', __LINE__);
    }
    RearBeltTimerControl(1, 4000);
    RemoveItemRecord(pLead->RequestID.c_str());
    Trace(3, __LINE__, "IH:MC: BAG_ITEM - Stop Front Belt");
    ItemList.State = MeState::SA_MODE;
    ItemList.Action = MeAct::NO_LANE_ACTION;
    ItemList.NewAction = MeAct::NO_LANE_ACTION;
}

// Carries out a changed lane action for the lead item or, when nothing changed, checks on a weight
// wait begun by SupervisorBagging. With no lead item it does nothing but trace.
void FullLaneItemHandler::SupervisorItemMotion()
{
    ItemMotionStr* pLead = LeadItem();
    // Without an item there is nothing to move and no record to touch.
    if (pLead != nullptr && ItemList.NewAction.Value() != ItemList.Action.Value())
    {
        ItemList.Action = ItemList.NewAction.Value();
        // The item's own action and position are committed before the switch, because
        // SupervisorBagging reads pLead->Action for PASS_AROUND_COMPLETE and may remove the
        // record.
        pLead->Action = pLead->NewAction;
        pLead->Position = pLead->NewPosition;
        switch (ItemList.Action.Value())
        {
        case MeAct::NO_LANE_ACTION:
            SendMsg2Conveyor('1', '0', '0', __LINE__);
            break;
        case MeAct::PROCESS_LEAD_ITEM:
            EnableEASDeactivator();
            SendMsg2Conveyor('2', '2', '0', __LINE__);
            Trace(3, __LINE__, "IH:MC: PROCESS_ITEM - Start Both Belts");
            break;
        case MeAct::STOP_FOR_VALIDATION:
            // The belts are stopped before the weight is requested, so that the scale is not asked
            // while they are still being driven.
            SendMsg2Conveyor('1', '1', '0', __LINE__);
            EnableEASDeactivatorTimer();
            SendMsg2SecModule('S', SEC_SCALE_REQUEST_WEIGHT, "");
            Trace(3, __LINE__, "IH:MC: HOLD_FOR_VALIDATION - Stop Both Belts");
            break;
        case MeAct::VALIDATION:
            ItemList.SAModeValidationCount = 0;
            EnableEASDeactivator();
            SendMsg2Conveyor('2', '2', '0', __LINE__);
            Trace(3, __LINE__, "IH:MC: FINAL_VALIDATION - Start Rear Belt");
            break;
        case MeAct::EVALUATE_NEW_LEAD:
            SupervisorBagging(pLead);
            break;
        case MeAct::REJECT:
            InitReject(pLead);
            break;
        case MeAct::START_REAR_BELT:
            EnableEASDeactivator();
            SendMsg2Conveyor('2', '2', '0', __LINE__);
            Trace(3, __LINE__, "IH:MC: START_REAR_BELT - Start Rear Belt");
            break;
        case MeAct::WAIT_FOR_ARCH_UNBLOCK:
            SendMsg2Conveyor('1', '1', '0', __LINE__);
            EnableEASDeactivatorTimer();
            break;
        default:
            // Speed actions can reach an item in this state too. Passing true enables the
            // deactivator for SPEED_MODE_START_BOTH, unlike SpeedModeMotion in supervisor mode.
            if (!SpeedModeAction(ItemList.Action.Value(), true))
                Trace(2, __LINE__, "Unknown Action in SA_MODE_ITEM_PROCESS state");
            break;
        }
    }
    else if (pLead != nullptr && ItemList.Action.Value() == MeAct::VALIDATION && ItemList.SAModeValidationInEffect)
    {
        // The count rises just on events where the scale is not settled, since a settled scale
        // ends the test before the increment. The compared values run 0, 1, 2 and so on, so the
        // seventh such event compares 6 with 5 and ends the wait despite the weight.
        if ((ItemList.WeightStatus == '0' && ItemList.TotalWeight <= kSupervisorSettledWeight) ||
            ItemList.SAModeValidationCount++ > kSupervisorWeightWaitEvents)
            SupervisorWeightWaitFinish(pLead);
    }
    Trace(4, __LINE__, "IH:MC: Event Ocurred but no change in Action   State -  %s    Action - %s",
          ItemList.State.StringOf().c_str(), ItemList.Action.StringOf().c_str());
}
