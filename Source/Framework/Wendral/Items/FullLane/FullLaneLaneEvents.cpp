// The lane-level branches of item security: start-up, the idle lane, belt clearing and the
// retrieval of an item that moved into the arches before it was weighed. Each decides the
// next lane action; motion control carries it out.
#include "FullLaneItemHandler.h"

#include "FullLaneTimers.h"
#include "ItemHandlerLogDataType.h"
#include "OptionView.h"

using FullLaneLaneEv = FullLaneMotionEventEnum;
using FullLaneLaneAct = FullLaneItemHandlerActionEnum;

// Timeouts are told apart by the timer id in EventData and return early; sensor events are
// accepted without effect. Two timers change the lane action: LANE_SM_STARTUP_TIMER ends start-up
// in an error or an exit, and WAIT_FOR_CONTROL_LISTENING_TIMER ends it once the bagging sensor's
// proxy has a name.
void FullLaneItemHandler::LaneStartupEvent()
{
    const int nEvent = static_cast<int>(ItemList.CurrentEvent.Motion);
    const int nData = ItemList.CurrentEvent.EventData;
    if (nEvent == FullLaneLaneEv::TIMEOUT)
    {
        switch (nData)
        {
        case FullLaneTimers::LANE_SM_STARTUP_TIMER:
            Trace(3, __LINE__, "IH: LANE_SM_STARTUP_TIMER Timeout event - LANE_STARTUP Failed!!! - Abort Startup");
            // Without a security module nothing can answer, so this timeout is the normal way out
            // of start-up. With one configured, the same timeout counts as a failed start and
            // becomes ERROR_LANE_STARTUP.
            if (GetConfig()->GetOptionBool("SecurityModuleAvailable"))
                SetLaneNewAction(FullLaneLaneAct::ERROR_LANE_STARTUP, __LINE__);
            else
            {
                // The action first: the simulated zero weight is handled as the lane leaves start-up.
                SetLaneNewAction(FullLaneLaneAct::EXIT_LANE_STARTUP, __LINE__);
                Simulate_SecurityModule_Response(1);
            }
            break;
        case FullLaneTimers::LANE_SCALE_STARTUP_TIMER:
            Trace(3, __LINE__, "IH: LANE_SCALE_STARTUP_TIMER Timeout event - LANE_STARTUP Failed!!! - Abort Startup");
            break;
        case FullLaneTimers::LANE_ARCH_STARTUP_TIMER:
            Trace(3, __LINE__, "IH: LANE_ARCH_STARTUP_TIMER Timeout event - LANE_STARTUP Failed!!! - Abort Startup");
            break;
        case FullLaneTimers::WAIT_FOR_CONTROL_LISTENING_TIMER:
            // An empty proxy name is taken as the sensor control not listening yet. The timer is
            // then started again with 500, which makes this branch a poll that ends when a name
            // comes back.
            if (!GetSourceProxyName("BaggingAreaSensor", "BaggingAreaSensor").empty())
            {
                SetAndDisplay_ItemHanderAction(&ItemList.Action, "ItemList.Action", FullLaneLaneAct::LANE_STARTUP_ARCHES,
                                               __LINE__, "LaneStartupEvent");
                SetLaneNewAction(FullLaneLaneAct::EXIT_LANE_STARTUP, __LINE__);
                Trace(3, __LINE__, "IH: BaggingAreaSensor is listening!! Transition to NO_ACTIVE_ITEMS");
            }
            else
            {
                Trace(3, __LINE__, "IH: WAIT_FOR_CONTROL_LISTENING_TIMER Timeout event - Test for Control listening");
                LaneTimer(true, FullLaneTimers::WAIT_FOR_CONTROL_LISTENING_TIMER, 500);
            }
            break;
        default:
            Trace(2, __LINE__, "IH:Unexpected Timeout event sent to LANE_STARTUP state");
            break;
        }
        return;
    }
    switch (nEvent)
    {
    case FullLaneLaneEv::IN_MOTION:
    case FullLaneLaneEv::VALID_WEIGHT:
    case FullLaneLaneEv::FRONT_BREAK:
    case FullLaneLaneEv::FRONT_UNBREAK:
    case FullLaneLaneEv::REAR_BREAK:
    case FullLaneLaneEv::REAR_UNBREAK:
    case FullLaneLaneEv::BAG_SENSOR_BREAK:
    case FullLaneLaneEv::BAG_SENSOR_UNBREAK:
    case FullLaneLaneEv::SAFETY_SENSOR_OPEN:
    case FullLaneLaneEv::SAFETY_SENSOR_CLOSED:
        break;
    default:
        Trace(2, __LINE__, "IH:Unexpected Event sent to LANE_STARTUP state   Event - %s   Data - %d",
              ItemList.CurrentEvent.Motion.StringOf().c_str(), nData);
        break;
    }
}

// With no active item, an event here means something arriving unannounced or a leftover timer. In
// full security the arches and the bag sensor start a response; in other modes their events are
// dropped. An opened safety sensor is acted on whatever the mode.
void FullLaneItemHandler::IdleLaneEvent()
{
    const int nEvent = static_cast<int>(ItemList.CurrentEvent.Motion);
    const int nData = ItemList.CurrentEvent.EventData;
    const bool bFull = ItemList.SecurityMode == SecurityModeEnum::FULL_SECURITY;
    // Belt timers can outlast the mode that started them, so they are honoured for an empty list
    // in customer speed mode. With NumItems 0 the front timer sends '1', '0', '0' and stops the
    // front belt; with NumItems 1 it is dropped.
    const bool bCustomerSpeedEmpty =
        ItemList.SecurityMode == SecurityModeEnum::CUSTOMER_SPEED_MODE && ItemList.NumItems == 0;
    switch (nEvent)
    {
    case FullLaneLaneEv::TIMEOUT:
        if (nData == FullLaneTimers::BAF_TIMER)
            Trace(3, __LINE__, "IH:  Got Rear Arch Blocked TIMER in NO_ACTIVE - Should NOT Happen!!! - IGNORE");
        else if (nData == FullLaneTimers::BAG_AREA_SENSOR_TIMER)
        {
            // The sensor is tested again at expiry, because a timeout already on its way could
            // arrive after the sensor cleared. Acting on it then would disable the scanner with
            // nothing blocking the bagging area.
            if (ItemList.BafSensorBlocked)
            {
                ItemList.BafSensorBaf = true;
                Trace(3, __LINE__, "IH: Disable Scanner Requested.- DisableScanner()");
                DisableScannerImpl();
                SendBAFMsg(true, ItemList.RearArchBlocked, ItemList.FrontSafetySensorOpen, ItemList.RearSafetySensorOpen,
                           ItemList.CustomerClearableBAF);
                ItemList.State = FullLaneItemHandlerStateEnum::NO_ITEM_BAF;
                SetLaneNewAction(FullLaneLaneAct::WAIT_FOR_NO_ITEM_BAF_CLEAR, __LINE__);
                Trace(3, __LINE__, "Bag Area Blocked!! - Start BAF Dialog");
            }
            else
                Trace(4, __LINE__, "A BAF Timeout but both Rear Arch & BAF sensors were CLEAR!! - Ignore.");
        }
        else if (nData == FullLaneTimers::SPEED_FRONT_BELT_TIMER || nData == FullLaneTimers::SPEED_REAR_BELT_TIMER)
        {
            if (!bCustomerSpeedEmpty)
                break;
            if (nData == FullLaneTimers::SPEED_FRONT_BELT_TIMER)
            {
                Trace(4, __LINE__, "Entered and exited SA mode before front belt stopped, stopping now!");
                SendMsg2Conveyor('1', '0', '0', __LINE__);
            }
            else
            {
                Trace(4, __LINE__, "Entered and exited SA mode before rear belt stopped, stopping now!");
                SendMsg2Conveyor('0', '1', '0', __LINE__);
            }
        }
        else
            Trace(2, __LINE__, "IH: NO_ACTIVE_ITEMS - UnknownTimeout!! - Ignore");
        break;
    case FullLaneLaneEv::IN_MOTION:
    case FullLaneLaneEv::VALID_WEIGHT:
    case FullLaneLaneEv::REAR_UNBREAK:
    case FullLaneLaneEv::SAFETY_SENSOR_CLOSED:
        break;
    case FullLaneLaneEv::FRONT_BREAK:
        // With the lane idle there is no item record for whatever is at the front arch. A break
        // places it in the arch, an unbreak between the arches, and the throw-through starts from
        // that position.
        if (bFull)
            InitThrowThruReject(IN_FRONT_ARCH, FullLaneLaneAct::INIT_THROW_THRU);
        else
            Trace(2, __LINE__, "IH: Received Front Break while in SPEED mode - IGNORE !");
        break;
    case FullLaneLaneEv::FRONT_UNBREAK:
        if (bFull)
            InitThrowThruReject(BETWEEN_ARCHES, FullLaneLaneAct::INIT_THROW_THRU);
        else
            Trace(2, __LINE__, "IH: Received Front UnBreak while in SPEED mode - IGNORE !");
        break;
    case FullLaneLaneEv::REAR_BREAK:
        if (bFull)
        {
            ItemList.State = FullLaneItemHandlerStateEnum::NO_ITEM_BAF;
            SetLaneNewAction(FullLaneLaneAct::INIT_NO_ITEM_BAF, __LINE__);
            LaneTimer(true, FullLaneTimers::BAF_TIMER, 2000);
        }
        else
            Trace(2, __LINE__, "IH: Received Rear Break while in SPEED mode - IGNORE !");
        break;
    case FullLaneLaneEv::BAG_SENSOR_BREAK:
        // This is a delay, not yet an alarm: a block that outlasts 3000 on the timer reaches the
        // timeout branch above, while an unbreak at 1000 cancels the timer and nothing is
        // reported.
        if (bFull)
            LaneTimer(true, FullLaneTimers::BAG_AREA_SENSOR_TIMER, 3000);
        else
            Trace(2, __LINE__, "IH: Received Bagging Sensor Break while in SPEED mode - IGNORE !");
        break;
    case FullLaneLaneEv::BAG_SENSOR_UNBREAK:
        if (bFull)
            LaneTimer(false, FullLaneTimers::BAG_AREA_SENSOR_TIMER, 0);
        else
            Trace(2, __LINE__, "IH: Received Bagging Sensor UnBreak while in SPEED mode - IGNORE !");
        break;
    case FullLaneLaneEv::SAFETY_SENSOR_OPEN:
        Trace(3, __LINE__, "IH: Disable Scanner Requested.- DisableScanner()");
        DisableScannerImpl();
        // Reset before the message goes out, since the message carries it. SupervisorModeEvent
        // sets the same flag to true when a safety sensor opens in SA_MODE.
        ItemList.CustomerClearableBAF = false;
        ItemList.State = FullLaneItemHandlerStateEnum::NO_ITEM_BAF;
        SetLaneNewAction(FullLaneLaneAct::WAIT_FOR_NO_ITEM_BAF_CLEAR, __LINE__);
        SendBAFMsg(ItemList.BafSensorBaf, ItemList.RearArchBaf, ItemList.FrontSafetySensorOpen,
                   ItemList.RearSafetySensorOpen, ItemList.CustomerClearableBAF);
        break;
    default:
        Trace(2, __LINE__, "IH:Unexpected Event sent to NO_ACTIVE_ITEMS state   Event - %s   Data - %d",
              ItemList.CurrentEvent.Motion.StringOf().c_str(), nData);
        break;
    }
}

// Clearing runs on two timers in turn: the first gives up on the belts, the second keeps asking
// for the item to be removed. Scale, rear arch, bag and safety events are traced and change
// nothing, while either edge of the front arch starts a throw-through in any security mode.
void FullLaneItemHandler::ClearingBeltsEvent()
{
    const int nEvent = static_cast<int>(ItemList.CurrentEvent.Motion);
    const int nData = ItemList.CurrentEvent.EventData;
    switch (nEvent)
    {
    case FullLaneLaneEv::TIMEOUT:
        if (nData == FullLaneTimers::CLEARING_BELTS_TIMER)
        {
            SetLaneNewAction(FullLaneLaneAct::BELT_TIMEOUT, __LINE__);
            // The first reminder comes after 9000 and restarts its own timer with 5000. Counted
            // from the belt timeout, REMOVE_ITEM_BELT_MSG goes out at 9000, 14000, 19000 and so
            // on, for as long as the expiries still arrive in this state.
            LaneTimer(true, FullLaneTimers::REMOVE_ITEM_BELT_TIMER, 9000);
        }
        else if (nData == FullLaneTimers::REMOVE_ITEM_BELT_TIMER)
        {
            // Repeats while the belts are still being cleared.
            LaneTimer(true, FullLaneTimers::REMOVE_ITEM_BELT_TIMER, 5000);
            SendMsg2Ctrl("REMOVE_ITEM_BELT_MSG", "");
        }
        else
            Trace(2, __LINE__, "IH: Clearing Belts - Unknown Timer ID Recv'd  ID - %d", nData);
        break;
    case FullLaneLaneEv::IN_MOTION:
    case FullLaneLaneEv::VALID_WEIGHT:
        Trace(3, __LINE__, "IH: Clearing Belts - Scale Event");
        break;
    case FullLaneLaneEv::FRONT_BREAK:
        InitThrowThruReject(IN_FRONT_ARCH, FullLaneLaneAct::INIT_THROW_THRU);
        break;
    case FullLaneLaneEv::FRONT_UNBREAK:
        InitThrowThruReject(BETWEEN_ARCHES, FullLaneLaneAct::INIT_THROW_THRU);
        break;
    case FullLaneLaneEv::REAR_BREAK:
    case FullLaneLaneEv::REAR_UNBREAK:
        Trace(3, __LINE__, "IH: Clearing Belts - Arch Event");
        break;
    case FullLaneLaneEv::BAG_SENSOR_BREAK:
    case FullLaneLaneEv::BAG_SENSOR_UNBREAK:
        Trace(3, __LINE__, "IH: Clearing Belts - Bagging Area Sensor Event");
        break;
    case FullLaneLaneEv::SAFETY_SENSOR_OPEN:
    case FullLaneLaneEv::SAFETY_SENSOR_CLOSED:
        Trace(3, __LINE__, "IH: Clearing Belts - Safety Sensor Event");
        break;
    default:
        Trace(2, __LINE__, "IH:Unexpected Event sent to CLEARING_BELTS state   Event - %s   Data - %d",
              ItemList.CurrentEvent.Motion.StringOf().c_str(), nData);
        break;
    }
}

// Routes the event by the retrieval step the lane is in, then completes a reject if one was
// decided. A null item is ignored, and a requested action outside the four retrieval steps reaches
// neither handler.
void FullLaneItemHandler::RetrieveItemEvent(ItemMotionStr* Item)
{
    if (Item == nullptr)
        return;
    const int nEvent = static_cast<int>(ItemList.CurrentEvent.Motion);
    const int nData = ItemList.CurrentEvent.EventData;
    // Copied before a handler can request something else, so the whole event is judged by the step
    // in force when it arrived.
    const int eAction = ItemList.NewAction.Value();
    if (eAction == FullLaneLaneAct::RETRIEVE_WAIT_FOR_TIMEOUT)
        RetrieveWaitEvent(Item, nEvent, nData);
    else if (eAction == FullLaneLaneAct::RETRIEVE_ITEM_FRONT || eAction == FullLaneLaneAct::RETRIEVE_ITEM_REAR_ON_FRONT ||
             eAction == FullLaneLaneAct::RETRIEVE_ITEM_REAR)
        RetrieveRunningEvent(Item, nEvent, nData, eAction);

    // Runs after either handler, so their abort branches need just mark the item REJECT_ITEM to
    // have its log status set here. While the mark stays, later events refresh the start position
    // and status again.
    if (Item->NewAction == REJECT_ITEM && Item->ItemLog != nullptr)
    {
        Item->RejectStartPosition = Item->NewPosition;
        const ItemValidationStatusType eStatus = ConvertRejectReason(Item, Item->ValidItem);
        Item->ItemLog->SetValidationStatus(eStatus);
        Trace(3, __LINE__, "IH:  Reject Item  ItemID - %s,  Reject Type - %s", Item->RequestID.c_str(),
              eStatus.StringOf().c_str());
    }
}

// Arch events during the wait change NewPosition alone, and the position at expiry decides the
// direction. FRONT_UNBREAK followed by REAR_BREAK leaves IN_REAR_ARCH, so WAIT_TIMER picks
// RETRIEVE_ITEM_REAR; FRONT_UNBREAK alone gives RETRIEVE_ITEM_FRONT, unless the lead item has a
// rear-arch bit set.
void FullLaneItemHandler::RetrieveWaitEvent(ItemMotionStr* Item, int nEvent, int nData)
{
    switch (nEvent)
    {
    case FullLaneLaneEv::TIMEOUT:
        if (nData != FullLaneTimers::WAIT_TIMER)
        {
            Trace(4, __LINE__, "IH:   RETRIEVE_ITEM - RETRIEVE_WAIT_FOR_TIMEOUT - Unknown Timer - %d", nData);
            break;
        }
        if (Item->NewPosition != IN_REAR_ARCH && Item->NewPosition != REAR_BELT && Item->NewPosition != BAGGING_AREA)
        {
            SetLaneNewAction(FullLaneLaneAct::RETRIEVE_ITEM_FRONT, __LINE__);
            ItemMotionStr* pLead = LeadItem();
            const int nRear = FullLaneLaneEv::REAR_BREAK | FullLaneLaneEv::REAR_UNBREAK;
            if (pLead != nullptr && (pLead->CurrentState & nRear) != 0)
            {
                SetLaneNewAction(FullLaneLaneAct::RETRIEVE_ITEM_REAR, __LINE__);
                // If both rear bits are set, the unbreak wins and the lead is placed on REAR_BELT.
                // With the break bit alone it is still IN_REAR_ARCH.
                pLead->Position = (pLead->CurrentState & FullLaneLaneEv::REAR_UNBREAK) != 0 ? REAR_BELT : IN_REAR_ARCH;
            }
        }
        else
            SetLaneNewAction(FullLaneLaneAct::RETRIEVE_ITEM_REAR, __LINE__);
        // Guards both directions: if the retrieval is still running when 10000 is up,
        // RetrieveRunningEvent turns it into RETRIEVE_FAIL.
        LaneTimer(true, FullLaneTimers::RETRIEVE_ITEM_TIMER, 10000);
        break;
    case FullLaneLaneEv::SEC_REC_RCV:
        Trace(1, __LINE__, "IH:This Should NEVER happen!! Need SEC_REC to even be in this function!!!!");
        break;
    case FullLaneLaneEv::POS_REC_RCV:
        RecordEventOnItem(Item);
        break;
    case FullLaneLaneEv::ABORT_RCV:
        RecordEventOnItem(Item);
        LaneTimer(false, FullLaneTimers::WAIT_TIMER, 0);
        Item->NewAction = REJECT_ITEM;
        SetLaneNewAction(FullLaneLaneAct::REJECT, __LINE__);
        break;
    case FullLaneLaneEv::FRONT_BREAK:
        Item->NewPosition = IN_FRONT_ARCH;
        break;
    case FullLaneLaneEv::FRONT_UNBREAK:
        Item->NewPosition = BETWEEN_ARCHES;
        break;
    case FullLaneLaneEv::REAR_BREAK:
        Item->NewPosition = IN_REAR_ARCH;
        break;
    case FullLaneLaneEv::REAR_UNBREAK:
        Item->NewPosition = REAR_BELT;
        break;
    default:
        break;
    }
}

// Follows a retrieval under way. Toward the front, leaving the front arch starts MBI_FRONT_TIMER,
// whose expiry has the item weighed again; toward the rear, front-arch events are just traced. A
// rear break on the way to the front sends the lane back to waiting.
void FullLaneItemHandler::RetrieveRunningEvent(ItemMotionStr* Item, int nEvent, int nData, int eAction)
{
    RecordEventOnItem(Item);
    // RETRIEVE_ITEM_REAR_ON_FRONT counts as frontward: the rear unbreak below requests it for an
    // item that has left the rear arch and carries on to the front.
    const bool bFrontward = eAction != FullLaneLaneAct::RETRIEVE_ITEM_REAR;
    const int nArchEvents = FullLaneLaneEv::FRONT_BREAK | FullLaneLaneEv::FRONT_UNBREAK | FullLaneLaneEv::REAR_BREAK |
                            FullLaneLaneEv::REAR_UNBREAK;
    switch (nEvent)
    {
    case FullLaneLaneEv::TIMEOUT:
        if (nData == FullLaneTimers::RETRIEVE_ITEM_TIMER)
        {
            SetLaneNewAction(FullLaneLaneAct::RETRIEVE_FAIL, __LINE__);
            SendMsg2Ctrl(CANCEL_SHOPPER_ENTRY_DIALOGS_MSG, "");
        }
        else if (nData == FullLaneTimers::MBI_FRONT_TIMER)
        {
            zelkString sText;
            sText.Format("FULLLaneItemHandler(%0u)::ItemSecurity( MBI_FRONT_TIMER )", static_cast<unsigned>(__LINE__));
            LogItemHandlerEvent(SystemEventIdEnum::STOP_TO_WEIGH, false, Item, sText.c_str(), __LINE__);
            ItemList.State = FullLaneItemHandlerStateEnum::ITEM_IN_PROCESS;
            SetLaneNewAction(FullLaneLaneAct::STOP_FOR_VALIDATION, __LINE__);
            if ((Item->CurrentState & FullLaneLaneEv::POS_REC_RCV) != 0)
                LaneTimer(true, FullLaneTimers::SHOPPER_ENTRY_TIMER, 8000);
            SendMsg2SecModule('S', SEC_SCALE_REQUEST_WEIGHT, "");
            // Wipes the arch history of the earlier pass, both the bits and the four counts, and
            // puts the item on FRONT_BELT. Values left over would be mixed into its next pass
            // through the arches.
            Item->CurrentState &= ~nArchEvents;
            Item->FrontBreakCount = 0;
            Item->FrontUnBreakCount = 0;
            Item->RearBreakCount = 0;
            Item->RearUnBreakCount = 0;
            Item->NewPosition = FRONT_BELT;
        }
        else
            Trace(2, __LINE__, "IH: MBI Unknown Timer Timeout  ID - %d", nData);
        break;
    case FullLaneLaneEv::SEC_REC_RCV:
        Trace(4, __LINE__, "IH:This Should NEVER happen!! Need SEC_REC to even be in this function!!!!");
        break;
    case FullLaneLaneEv::ABORT_RCV:
        LaneTimer(false, FullLaneTimers::RETRIEVE_ITEM_TIMER, 0);
        Item->NewAction = REJECT_ITEM;
        SetLaneNewAction(FullLaneLaneAct::REJECT, __LINE__);
        break;
    case FullLaneLaneEv::FRONT_BREAK:
        if (bFrontward)
        {
            Item->NewPosition = IN_FRONT_ARCH;
            Trace(3, __LINE__, "IH:  Mult Break Item entry retrieve mode - FB");
        }
        else
            Trace(3, __LINE__, "IH:  RetriveRear - Mult Break Item entry retrieve mode - FB");
        break;
    case FullLaneLaneEv::FRONT_UNBREAK:
        if (bFrontward)
        {
            // If 1700 passes without a rear break, the item is taken to be back on the front belt.
            // A rear break before that cancels the timer.
            LaneTimer(true, FullLaneTimers::MBI_FRONT_TIMER, 1700);
            Trace(3, __LINE__, "IH:  Mult Break Item entry retrieve mode - FU");
        }
        else
            Trace(3, __LINE__, "IH:  RetriveRear - Mult Break Item entry retrieve mode - FU");
        break;
    case FullLaneLaneEv::REAR_BREAK:
        Trace(3, __LINE__, "IH:  Mult Break Item entry retrieve mode - RB");
        if (bFrontward)
        {
            // The item reached the rear arch instead of the front belt, so the weighing timer is
            // dropped and the lane waits 500 for it to come to rest. With NewPosition set to
            // IN_REAR_ARCH below and no further arch event, that wait ends in RETRIEVE_ITEM_REAR.
            LaneTimer(false, FullLaneTimers::MBI_FRONT_TIMER, 0);
            SetLaneNewAction(FullLaneLaneAct::RETRIEVE_WAIT_FOR_TIMEOUT, __LINE__);
            LaneTimer(true, FullLaneTimers::WAIT_TIMER, 500);
        }
        Item->NewPosition = IN_REAR_ARCH;
        break;
    case FullLaneLaneEv::REAR_UNBREAK:
        Trace(3, __LINE__, "IH:  Mult Break Item entry retrieve mode - RU");
        // Here the item is coming back through the rear arch, so leaving it means BETWEEN_ARCHES.
        // During the wait the same event means REAR_BELT.
        Item->NewPosition = BETWEEN_ARCHES;
        if (Item->ItemHandlingType == SHOPPER_ENTRY_HANDLING || Item->ItemHandlingType == PASS_AROUND_HANDLING)
            SetLaneNewAction(FullLaneLaneAct::RETRIEVE_ITEM_REAR_ON_FRONT, __LINE__);
        else
        {
            // Back between the arches: stop and weigh it there.
            SendMsg2Conveyor('1', '1', '0', __LINE__);
            EnableEASDeactivatorTimer();
            ItemList.State = FullLaneItemHandlerStateEnum::ITEM_IN_PROCESS;
            SetLaneNewAction(FullLaneLaneAct::STOP_FOR_VALIDATION, __LINE__);
            SendMsg2SecModule('S', SEC_SCALE_REQUEST_WEIGHT, "");
            // Clears the rear half of the history alone. The item is still past the front arch, so
            // its front bits and counts remain valid, unlike in the MBI_FRONT_TIMER branch, which
            // clears both halves.
            Item->RearBreakCount = 0;
            Item->RearUnBreakCount = 0;
            Item->CurrentState &= ~(FullLaneLaneEv::REAR_BREAK | FullLaneLaneEv::REAR_UNBREAK);
        }
        break;
    default:
        break;
    }
}
