// The full lane's item-handler commands, generic packets and the bagging-area sensor's
// device queries. Commands are filtered before the base sees them, and the mode requests
// the base leaves to the lane (its own states, the belts) are answered here.
#include "FullLaneItemHandler.h"

#include "DeviceControlPacket.h"
#include "DeviceThreadBase.h"
#include "EventPacket.h"
#include "FullLaneTimers.h"
#include "ParameterList.h"
#include "SupportFunc.h"
#include "ThreadBase.h"
#include "ThreadCancel.h"

namespace
{
// One string serves as both the device class and the device name, so the device list, the
// overrides below and the status request must all keep using it.
const char* const kBaggingAreaSensor = "BaggingAreaSensor";

bool FullLaneIsBaggingAreaSensor(const char* szDeviceClass, const char* szDeviceName)
{
    // The null tests come first because building a std::string from a null pointer is undefined
    // behaviour. The match is exact and case-sensitive, and both names have to agree.
    return szDeviceClass != nullptr && szDeviceName != nullptr && std::string(szDeviceClass) == kBaggingAreaSensor &&
           std::string(szDeviceName) == kBaggingAreaSensor;
}

bool FullLaneIsSpeedMode(const SecurityModeEnum& eMode)
{
    return eMode == SecurityModeEnum::CUSTOMER_SPEED_MODE || eMode == SecurityModeEnum::CASHIER_SPEED_MODE;
}
} // namespace

using FullLaneCmdState = FullLaneItemHandlerStateEnum;

const char* const FullLaneItemHandler::TRANSACTION_STARTED_MSG = "TRANSACTION_STARTED_MSG";
const char* const FullLaneItemHandler::TRANSACTION_COMPLETED_MSG = "TRANSACTION_COMPLETED_MSG";

// Works in three stages: the lane's own filter, then the base, then ProcessDeclinedCommand for
// what the base did not take. Most filter branches only adjust state and let the command go on, so
// one command can act in more than one stage. True means the command was handled, which includes
// being refused with an answer.
bool FullLaneItemHandler::ProcessItemHandlerCommand(DeviceControlPacket* pData)
{
    // After the shut-down packet nothing reaches the lane any more.
    if (m_IgnoreHardwareMessages || pData == nullptr)
        return false;
    const zelkString sCommand = pData->GetCommand();
    // A snapshot from before the base runs. The check after the base call reads NumItems again
    // instead of using this value.
    const bool bItemsActive = ItemList.NumItems != 0;

    if (sCommand == ITEM_PURCHASE_STARTED_MSG)
    {
        // While this flag is set, EnableScannerImpl does not enable the scanner but only notes the
        // request in m_LastReadyNextIgnored. With an empty lane a purchase start leaves the flag
        // as it was.
        if (bItemsActive)
            m_VirtualPreScanStateActive = true;
    }
    else if (sCommand == CANCEL_ITEM_PURCHASE_MSG)
        m_VirtualPreScanStateActive = false;
    else if (sCommand == START_SA_MODE)
    {
        m_VirtualPreScanStateActive = false;
        // Stops the front and rear belts and leaves the bagging belt alone ('0'). The end-order
        // timer started on entry to tendering is killed so that it cannot fire in a mode it was
        // not meant for. There is no return here: the base still receives the command.
        if (ItemList.State == FullLaneCmdState::TENDERING)
        {
            Trace(3, __LINE__, "START_SA_MODE received while in TENDERING - Killing end order timer and stopping belts!");
            SendMsg2Conveyor('1', '1', '0', __LINE__);
            EnableEASDeactivatorTimer();
            LaneTimer(false, FullLaneTimers::END_ORDER_TIMER, 0);
        }
    }
    else if (sCommand == STOP_TENDER_MODE && ItemList.State == FullLaneCmdState::NO_ITEM_BAF &&
             m_bReturnToSAModeAfterClearingBelts)
    {
        // This case is answered here and never reaches the base or LeaveTendering. State stays
        // NO_ITEM_BAF; only the state to return to afterwards is corrected.
        Trace(2, __LINE__,
              "STOP_TENDER_MODE message received while in SA NO_ITEM_BAF Mode, Reset return state to idle and sent ACK");
        // A ReturnState of TENDERING would lead back into a mode that has just been ended. Cashier
        // speed mode gets SA_MODE instead, any other security mode gets NO_ACTIVE_ITEMS; a
        // ReturnState other than TENDERING is kept.
        if (ItemList.ReturnState == FullLaneCmdState::TENDERING)
            ItemList.ReturnState = ItemList.SecurityMode == SecurityModeEnum::CASHIER_SPEED_MODE
                                       ? static_cast<int>(FullLaneCmdState::SA_MODE)
                                       : static_cast<int>(FullLaneCmdState::NO_ACTIVE_ITEMS);
        SendModeResponseMsg2Ctrl(STOP_TENDER_RESPONSE, true, IHNR_Default, GetItemHandlerDeviceStatus(FullLaneCmdState::SA_MODE));
        return true;
    }
    else if (sCommand == TRANSACTION_STARTED_MSG)
    {
        Trace(3, __LINE__, "Item Handler Received Transaction Started Message");
        // Only a reading below zero asks for a new zero: -3 sends the request, while 0 or 3 sends
        // nothing.
        if (ItemList.TotalWeight < 0)
        {
            Trace(2, __LINE__, "Item Handler Received Transaction Started Message with negative scale: %d.  Request zero scale...",
                  static_cast<int>(ItemList.TotalWeight));
            SendMsg2SecModule('S', SEC_SCALE_REZERO_SCALE, "");
        }
    }
    else if (sCommand == TRANSACTION_COMPLETED_MSG)
    {
        Trace(3, __LINE__, "Item Handler Received Transaction Completed Message");
        ItemList.ValidatedItemsInTheOrder = false;
    }

    const bool bHandled = ItemHandlerDeviceBase::ProcessItemHandlerCommand(pData);

    // Runs after the base, whether or not the base handled the command, so that the lead item and
    // its transport method are looked up with the base's changes in place.
    if ((sCommand == SECURITY_RECORD_RECEIVED_MSG || sCommand == POS_ITEM_RECEIVED_MSG) && ItemList.NumItems != 0)
    {
        ItemMotionStr* pLead = LeadItem();
        if (pLead != nullptr && m_FullLaneIHSupport != nullptr &&
            m_FullLaneIHSupport->GetTransportMethod(pLead, &ItemList) ==
                TransportMethodDefinition::TRANSPORT_METHOD_SKIP_SECURITY_CHECK)
            SkippingSecurityOnItem(true);
    }
    if (bHandled)
        return true;
    return ProcessDeclinedCommand(sCommand);
}

// The commands the base left to the lane.
bool FullLaneItemHandler::ProcessDeclinedCommand(const zelkString& sCommand)
{
    // Taken after the filter and the base have run. This copy is what the refusals report and what
    // ReturnState is set from, so it has to be read before State is changed below.
    const int eState = ItemList.State.Value();
    const bool bItemsActive = ItemList.NumItems != 0;
    const bool bRestState = eState == FullLaneCmdState::SPEED_MODE || eState == FullLaneCmdState::NO_ACTIVE_ITEMS;

    if (sCommand == CONFIG_CHANGED_MSG)
    {
        // The security mode is reread only with no items and in a resting state or SA_MODE, so
        // that the rules do not change under an item being processed. In other cases the change is
        // traced and the old mode stays in force.
        if (!bItemsActive && (bRestState || eState == FullLaneCmdState::SA_MODE))
            RereadSecurityMode();
        else
            Trace(2, __LINE__, "IH: Change of Configuration sent when Items Active!!!!");
        // False even when the mode was reread, so the caller sees the command as not handled.
        return false;
    }
    if (sCommand == CANCEL_ITEM_PURCHASE_MSG)
    {
        // Makes up for a scanner enable that was held back during the virtual pre-scan.
        // ProcessItemHandlerCommand has already cleared the pre-scan flag for this command, so an
        // enable that follows is no longer held back.
        if (m_LastReadyNextIgnored)
            ReadyNextItem();
        return false;
    }
    if (sCommand == START_SA_MODE)
    {
        if (bRestState && !bItemsActive)
        {
            // The acknowledgement goes out before State changes, so the status for SA_MODE is
            // asked for by name and not taken from the current state.
            SendModeResponseMsg2Ctrl(START_SA_RESPONSE, true, IHNR_Default, GetItemHandlerDeviceStatus(FullLaneCmdState::SA_MODE));
            Trace(2, __LINE__, "START_SA_MODE message received, sent ACK");
            // Keeps SPEED_MODE or NO_ACTIVE_ITEMS, the only two states that get here, as the state
            // to return to.
            ItemList.ReturnState = eState;
            ItemList.State = FullLaneCmdState::SA_MODE;
            return true;
        }
        // Reached when items are active or the state is not a resting one. Both cases send the
        // same reason, and only the trace tells them apart.
        SendModeResponseMsg2Ctrl(START_SA_RESPONSE, false, IHNR_ActiveItem, GetItemHandlerDeviceStatus(eState));
        if (bRestState)
            Trace(2, __LINE__, "START_SA_MODE message received but NOT in valid mode so sent NAK with reason - IHNR_ActiveItem");
        else
            Trace(2, __LINE__, "START_SA_MODE message received while in UNKNOWN state - %s", ItemList.State.StringOf().c_str());
        return true;
    }
    if (sCommand == STOP_SA_MODE)
        return ProcessDeclinedStopSaMode();
    if (sCommand == START_TENDER_MODE)
    {
        ProcessDeclinedStartTender();
        return true;
    }
    if (sCommand == STOP_TENDER_MODE)
    {
        // The state is not tested here: each STOP_TENDER_MODE that the base declines runs the
        // exit, and the caller still gets false.
        LeaveTendering();
        return false;
    }
    if (sCommand == ASSISTANT_CARD_SCANNED_MSG)
    {
        Trace(4, __LINE__, "Received ASSISTANT_CARD_SCANNED message");
        if (eState == FullLaneCmdState::SPEED_MODE || eState == FullLaneCmdState::NO_ITEM_BAF ||
            eState == FullLaneCmdState::MULTI_ITEM_BAF || eState == FullLaneCmdState::CONFUSED)
        {
            // The scan becomes the current event with zero data and time, and ItemSecurity is then
            // called without an item to act on it. The event has to be set first.
            UpdateCurrentEvent(FullLaneMotionEventEnum::ASSISTANT_SCAN, 0, 0);
            ItemSecurity(nullptr);
            return true;
        }
        // In these states the scan is claimed but has no effect. States in neither list, such as
        // TENDERING or SA_MODE, fall through to false.
        if (eState == FullLaneCmdState::NO_ACTIVE_ITEMS || eState == FullLaneCmdState::CLEARING_BELTS ||
            eState == FullLaneCmdState::VALIDATE_1_CLEAR_2 || eState == FullLaneCmdState::THROW_THRU_REJECT ||
            eState == FullLaneCmdState::RETRIEVE_ITEM)
        {
            Trace(4, __LINE__, "IH: Received ASSISTANT_CARD_SCANNED message - UNEXPECTED !! - Ignore");
            return true;
        }
        return false;
    }
    return false;
}

// Called for a configuration change with an empty lane in SPEED_MODE, NO_ACTIVE_ITEMS or SA_MODE.
// Besides storing the new mode it may move the lane to the state that fits it.
void FullLaneItemHandler::RereadSecurityMode()
{
    // Saved before the next line overwrites it; the check for leaving cashier speed mode depends
    // on it.
    const SecurityModeEnum eOld = ItemList.SecurityMode;
    ItemList.SecurityMode = GetSecurityMode();
    if (ItemList.SecurityMode == SecurityModeEnum::FULL_SECURITY)
    {
        Trace(4, __LINE__, "Full Mode Security in effect");
        // Leaving cashier speed mode for full security puts the lane in SA_MODE without a
        // START_SA_MODE command, yet the same acknowledgement is sent so that control learns of
        // the change. Since ReturnState is not TENDERING, a later STOP_SA_MODE takes the normal
        // exit in ProcessDeclinedStopSaMode.
        if (eOld == SecurityModeEnum::CASHIER_SPEED_MODE)
        {
            SendModeResponseMsg2Ctrl(START_SA_RESPONSE, true, IHNR_Default, GetItemHandlerDeviceStatus(FullLaneCmdState::SA_MODE));
            Trace(2, __LINE__, "SA_MODE set implicitly due to exit cashier speedmode, sent ACK");
            ItemList.ReturnState = FullLaneCmdState::NO_ACTIVE_ITEMS;
            ItemList.State = FullLaneCmdState::SA_MODE;
        }
    }
    else if (FullLaneIsSpeedMode(ItemList.SecurityMode))
    {
        // Only an idle lane moves to SPEED_MODE. A lane in SA_MODE takes the new security mode but
        // stays in SA_MODE.
        if (ItemList.State == FullLaneCmdState::NO_ACTIVE_ITEMS)
            ItemList.State = FullLaneCmdState::SPEED_MODE;
    }
    else
    {
        Trace(1, __LINE__, "IH: Invalid Security Mode !! Force Default Full Security - '%s'",
              ItemList.SecurityMode.StringOf().c_str());
        // An unknown mode is never kept: the lane stays in full security and its state.
        ItemList.SecurityMode = SecurityModeEnum::FULL_SECURITY;
    }
}

// Chooses the exit by lane state. False comes back only while belts are clearing; the other
// branches claim the command, even where no response has been sent yet.
bool FullLaneItemHandler::ProcessDeclinedStopSaMode()
{
    const int eState = ItemList.State.Value();
    // SA_MODE with a ReturnState of TENDERING does not match here and ends in the general branch
    // at the bottom.
    if (eState == FullLaneCmdState::SA_MODE && ItemList.ReturnState != FullLaneCmdState::TENDERING)
    {
        if (ItemList.ThrowThru == nullptr)
            InitIdleMode(true);
        else
        {
            Trace(2, __LINE__, "Exiting SA_MODE - Had some STRANGE activity, but now cleaning up");
            // If the check puts the lane in CONFUSED, InitIdleMode is skipped so that the confused
            // state stands. The throw-thru record is removed in either case.
            if (!ConfuseOnThrowThruFrontBlock())
                InitIdleMode(true);
            RemoveThrowThruRecord();
        }
        return true;
    }
    if (eState == FullLaneCmdState::CLEARING_BELTS)
    {
        Trace(2, __LINE__, "STOP_SA_MODE message received while clearing belts.  Probably baf induced.");
        SendModeResponseMsg2Ctrl(STOP_SA_RESPONSE, true, IHNR_Default,
                                 GetItemHandlerDeviceStatus(FullLaneCmdState::NO_ACTIVE_ITEMS));
        // Besides cancelling the return to SA_MODE, this turns off the early STOP_TENDER_MODE
        // answer in ProcessItemHandlerCommand, which requires the flag.
        m_bReturnToSAModeAfterClearingBelts = false;
        return false;
    }
    if (eState == FullLaneCmdState::REJECT_ONE)
    {
        Trace(2, __LINE__, "STOP_SA_MODE message received while rejecting item in SA_MODE_ITEM_PROCESS - WAIT to send ACK");
        return true;
    }
    Trace(2, __LINE__, "Received STOP_SA_MODE in Invalid State - %s", ItemList.State.StringOf().c_str());
    // With items still in the lane nothing is sent and no state changes. Only an empty lane is
    // acknowledged, reported clear and set idle.
    if (ItemList.NumItems == 0)
    {
        ItemList.DelayedSaExit = false;
        ItemList.ReturnState = FullLaneCmdState::NO_ACTIVE_ITEMS;
        SendModeResponseMsg2Ctrl(STOP_SA_RESPONSE, true, IHNR_Default,
                                 GetItemHandlerDeviceStatus(FullLaneCmdState::NO_ACTIVE_ITEMS));
        SendMsg2Ctrl(BELTS_CLEAR_MSG, "");
        ReadyNextItem();
        InitIdleMode(true);
    }
    return true;
}

// Each path sends exactly one START_TENDER_RESPONSE. Acceptance needs a tenderable state without
// items, or SA_MODE together with a speed mode; everything else is refused with IHNR_ActiveItem.
void FullLaneItemHandler::ProcessDeclinedStartTender()
{
    const int eState = ItemList.State.Value();
    const bool bTenderable = eState == FullLaneCmdState::SPEED_MODE || eState == FullLaneCmdState::PRE_SCAN ||
                             eState == FullLaneCmdState::NO_ACTIVE_ITEMS || eState == FullLaneCmdState::NO_ITEM_BAF;
    // Tested before any change, so a refusal leaves state, belts and timers as they were.
    if (bTenderable && ItemList.NumItems != 0)
    {
        SendModeResponseMsg2Ctrl(START_TENDER_RESPONSE, false, IHNR_ActiveItem, GetItemHandlerDeviceStatus(eState));
        Trace(2, __LINE__, "START_TENDER_MODE message received but NOT in valid mode so sent NAK with reason - %d",
              static_cast<int>(IHNR_ActiveItem));
        return;
    }
    if (bTenderable)
    {
        SendModeResponseMsg2Ctrl(START_TENDER_RESPONSE, true, IHNR_Default,
                                 GetItemHandlerDeviceStatus(FullLaneCmdState::TENDERING));
        Trace(2, __LINE__, "START_TENDER_MODE message received, sent ACK");
        // PRE_SCAN is not a state to come back to once the order is paid, so it is replaced by the
        // resting state that fits the security mode. The other tenderable states return to
        // themselves: NO_ITEM_BAF, for example, goes back to NO_ITEM_BAF.
        if (eState == FullLaneCmdState::PRE_SCAN)
            ItemList.ReturnState = FullLaneIsSpeedMode(ItemList.SecurityMode)
                                       ? static_cast<int>(FullLaneCmdState::SPEED_MODE)
                                       : static_cast<int>(FullLaneCmdState::NO_ACTIVE_ITEMS);
        else
            ItemList.ReturnState = eState;
        ItemList.State = FullLaneCmdState::TENDERING;
        // A rear-belt stop still pending belongs to the old generation and no longer applies.
        ItemList.RearBeltTimerID = ItemList.RearBeltTimerID >= 3 ? 0 : ItemList.RearBeltTimerID + 1;
        EnableEASDeactivator();
        // The rear belt runs forward in both cases. The front belt runs too when the lane came
        // from speed mode and is otherwise stopped; the bagging belt is left as it is.
        if (ItemList.ReturnState == FullLaneCmdState::SPEED_MODE)
            SendMsg2Conveyor('2', '2', '0', __LINE__);
        else
            SendMsg2Conveyor('1', '2', '0', __LINE__);
        // Timer lengths are in milliseconds, as the conversion in EnableEASDeactivatorTimer shows,
        // so this is 8 seconds. StopBeltsAfterTendering kills the timer if tendering ends sooner.
        LaneTimer(true, FullLaneTimers::END_ORDER_TIMER, 8000);
        // A blocked bagging-area sensor does not hold up tendering: its timer is cancelled, a BAF
        // message is sent and the next item is requested.
        if (ItemList.BafSensorBlocked)
        {
            LaneTimer(false, FullLaneTimers::BAG_AREA_SENSOR_TIMER, 0);
            SendBAFMsg(false, false, false, false, true);
            Trace(3, __LINE__, "IH: Ready Next Item Requested");
            SendMsg2Ctrl(READY_NEXT_ITEM_MSG, "");
        }
        return;
    }
    if (eState == FullLaneCmdState::SA_MODE)
    {
        if (FullLaneIsSpeedMode(ItemList.SecurityMode))
        {
            // Tendering from SA_MODE has to lead back to it, so ReturnState is SA_MODE here and
            // not a resting state.
            ItemList.ReturnState = FullLaneCmdState::SA_MODE;
            ItemList.State = FullLaneCmdState::TENDERING;
            Trace(2, __LINE__, "IH: Received START_TENDER while in SA_MODE & Speed mode enabled");
            SendModeResponseMsg2Ctrl(START_TENDER_RESPONSE, true, IHNR_Default,
                                     GetItemHandlerDeviceStatus(FullLaneCmdState::TENDERING));
            EnableEASDeactivator();
            SendMsg2Conveyor('2', '2', '0', __LINE__);
            LaneTimer(true, FullLaneTimers::END_ORDER_TIMER, 8000);
        }
        else
        {
            // The lane stays in supervisor mode: the answer names that mode.
            SendModeResponseMsg2Ctrl(START_TENDER_RESPONSE, false, IHNR_ActiveItem, GetItemHandlerDeviceStatus(eState));
            Trace(2, __LINE__, " START_TENDER while in SA_MODE and NOT in speed mode so sent NAK with reason - %d",
                  static_cast<int>(IHNR_ActiveItem));
        }
        return;
    }
    // Any state not covered above is refused, with the same reason as for active items; the trace
    // carries the real state.
    SendModeResponseMsg2Ctrl(START_TENDER_RESPONSE, false, IHNR_ActiveItem, GetItemHandlerDeviceStatus(eState));
    Trace(2, __LINE__, " START_TENDER_MODE message received while in UNKNOWN mode - %s.  so sent NAK with reason - %d",
          ItemList.State.StringOf().c_str(), static_cast<int>(IHNR_ActiveItem));
}

// Has two exits. With a throw-thru record the lane is either confused or set idle, the record is
// dropped and the sensor check at the end is skipped. Without one the belts stop, the lane goes
// idle and a blocked bagging area is looked at.
void FullLaneItemHandler::LeaveTendering()
{
    if (ItemList.ThrowThru != nullptr)
    {
        Trace(2, __LINE__, "Exiting TENDERING - Had some STRANGE activity, but now cleaning up");
        // A confused lane skips both the belt stop and the idle setup, so its CONFUSED state and
        // pending action are not overwritten.
        if (!ConfuseOnThrowThruFrontBlock())
        {
            StopBeltsAfterTendering();
            InitIdleMode(true);
        }
        RemoveThrowThruRecord();
        return;
    }
    StopBeltsAfterTendering();
    InitIdleMode(false);
    if (ItemList.BafSensorBlocked)
    {
        // Full security gives the sensor one second (1000 ms) before the timer fires. In the other
        // modes the blockage is only traced.
        if (ItemList.SecurityMode == SecurityModeEnum::FULL_SECURITY)
        {
            Trace(2, __LINE__, " BAF Sensor Shows Blocked while exiting Tendering Mode.  Set Timer");
            LaneTimer(true, FullLaneTimers::BAG_AREA_SENSOR_TIMER, 1000);
        }
        else
            Trace(2, __LINE__, "SKIPPING BAF due to speed mode while exiting tender mode!!!!!");
    }
}

// The EAS deactivator gets no message here; its timer is restarted instead, so it is not switched
// at the moment the belts stop.
void FullLaneItemHandler::StopBeltsAfterTendering()
{
    SendMsg2Conveyor('1', '1', '0', __LINE__);
    EnableEASDeactivatorTimer();
    LaneTimer(false, FullLaneTimers::END_ORDER_TIMER, 0);
}

// True means the lane is now CONFUSED and the caller must not set it idle. That takes a blocked
// front arch on its own: with the rear arch or the bagging-area sensor blocked as well, nothing is
// sent and the result is false.
bool FullLaneItemHandler::ConfuseOnThrowThruFrontBlock()
{
    if (!ItemList.FrontArchBlocked || ItemList.RearArchBlocked || ItemList.BafSensorBlocked)
        return false;
    SendConfusedMsg2Ctrl(ECS_ThrowThru, "", "");
    ItemList.State = FullLaneCmdState::CONFUSED;
    SetAndDisplay_ItemHanderAction(&ItemList.Action, "ItemList.Action",
                                   FullLaneItemHandlerActionEnum::WAIT_FOR_SHOPPER_ASSIST_SCAN, __LINE__,
                                   "ConfuseOnThrowThruFrontBlock");
    return true;
}

// ThrowThru must not be null, since it is dereferenced at once; both callers test it first.
void FullLaneItemHandler::RemoveThrowThruRecord()
{
    // The id is copied out so that the removal does not work from a string inside the record being
    // removed.
    const std::string strId = ItemList.ThrowThru->RequestID.c_str();
    RemoveItemRecord(strId.c_str());
    // Cleared so that no pointer to the removed record is left and the next mode exit takes its
    // ordinary path.
    ItemList.ThrowThru = nullptr;
}

// Returns true on every path, including a null packet and a caught exception, so the caller never
// sees a packet as declined.
bool FullLaneItemHandler::ProcessGenericPacket(EventPacket* pData)
{
    if (ItemHandlerDeviceBase::ProcessGenericPacket(pData))
        return true;
    if (pData == nullptr)
        return true;
    ThreadBase* pThread = nullptr;
    try
    {
        const zelkString strId = pData->GetPacketID();
        Trace(3, __LINE__, "ItmHndlr Received MsgType %s: TICK:%u", strId.c_str(),
              static_cast<unsigned>(SupportFunc::getTickCount()));
        // Keeps the MotionControlImpl call at the end from acting on an event left over from an
        // earlier message.
        ItemList.CurrentEvent.Active = false;
        const int eState = ItemList.State.Value();
        if (strId == POWER_STATUS_MSG)
        {
            if (eState == FullLaneCmdState::FORCE_VALIDATE || eState == FullLaneCmdState::LANE_STARTUP)
                Trace(3, __LINE__, "Not in proper state to handle power event, ignoring!");
            else
            {
                Trace(2, __LINE__, "IH: Power Event  -  Initial Power FAIL EVENT!!");
                ItemList.PowerFailedEvent = true;
                InitForceValidateModeImpl(true, __FILE__, __LINE__);
            }
        }
        else if (strId == POWER_EVENT_CLEARED_MSG)
        {
            // Unlike the failure branch, this one does not ignore FORCE_VALIDATE, so a lane in
            // that state can still leave the power event.
            if (eState == FullLaneCmdState::LANE_STARTUP)
                Trace(3, __LINE__, "Not in proper state to handle power event, ignoring!");
            else
            {
                Trace(2, __LINE__, "IH: Control has Cleared the Power Event -  RESUME Normal operation!!");
                // While items remain, PowerFailedEvent stays true and the sensor flags are not
                // touched.
                if (ItemList.NumItems != 0)
                    Trace(1, __LINE__, "IH: Power Restored but Items still active, WAIT for POS or ABORT in order to continue!!!");
                else
                {
                    // Readings from before the power failure are dropped before the security
                    // module is asked again. The 'A', '2' message is the one
                    // SendStatusRequestCommand uses for the bagging-area sensor.
                    ItemList.BafSensorBlocked = false;
                    ItemList.RearArchBlocked = false;
                    ItemList.FrontSafetySensorOpen = false;
                    ItemList.RearSafetySensorOpen = false;
                    SendMsg2SecModule('A', '2', m_sConveyorSecurityModuleThread);
                    ItemList.PowerFailedEvent = false;
                    SendBAFMsg(false, false, false, false, ItemList.CustomerClearableBAF);
                    ProcessItemsInForceValidateMode();
                }
            }
        }
        else if (strId == FORCE_VALIDATE_AND_PREPARE_TO_EXIT_MSG)
            InitForceValidateModeImpl(false, __FILE__, __LINE__);
        else if (strId == EventPacket::PREPARE_FOR_SHUTDOWN_PACKET_ID)
        {
            Trace(2, __LINE__, "IH: Asked to Shutdown, Active Items = %d", static_cast<int>(ItemList.NumItems));
            // The cast gives null when the controlling source is not a ThreadBase, and the waiting
            // flag is then left alone. Otherwise it stays set until MotionControlImpl has run
            // below.
            pThread = dynamic_cast<ThreadBase*>(m_ControllingSource);
            if (pThread != nullptr)
                pThread->SetWaitingOnShutdownResponse(true);
            InitForceValidateModeImpl(true, __FILE__, __LINE__);
            // From here on ProcessItemHandlerCommand turns away every command. The belts can still
            // be stopped because SendMsg2Conveyor does not look at this flag.
            m_IgnoreHardwareMessages = true;
            SendMsg2Conveyor('1', '1', '0', __LINE__);
            EnableEASDeactivatorTimer();
            SendDeviceDataCommand("ProximitySensor", "", "StopSensor");
        }
        else
            Trace(2, __LINE__, "Unhandled Item Handler Message: %s", strId.c_str());
        // Runs after every packet that gets this far, also after an ignored or unknown one.
        MotionControlImpl(__FILE__, __LINE__);
        if (pThread != nullptr)
            pThread->SetWaitingOnShutdownResponse(false);
    }
    catch (...)
    {
        // A catch-all can also catch a thread cancellation, so PassOn comes before the exception
        // is treated as an ordinary error.
        ThreadCancel::PassOn();
        Trace(1, __LINE__, "ItemHandler: Generic Error");
    }
    return true;
}

// eState is the state to describe, not always the current one: acknowledgements pass the mode
// being entered. Only the two blocked states are decided here.
zelkString FullLaneItemHandler::GetItemHandlerDeviceStatus(int eState)
{
    if (eState == FullLaneCmdState::CLEARING_BELTS || eState == FullLaneCmdState::CONFUSED)
        return "SECURITY_BLOCKED";
    return ItemHandlerDeviceBase::GetItemHandlerDeviceStatus(eState);
}

void FullLaneItemHandler::GetDeviceList(ParameterList& list)
{
    list.Add(kBaggingAreaSensor, ParameterList::dcString, kBaggingAreaSensor, false);
    ItemHandlerDeviceBase::GetDeviceList(list);
}

bool FullLaneItemHandler::SimpleDevice(const char* szDeviceClass, const char* szDeviceName)
{
    if (FullLaneIsBaggingAreaSensor(szDeviceClass, szDeviceName))
        return false;
    return ItemHandlerDeviceBase::SimpleDevice(szDeviceClass, szDeviceName);
}

// The bagging-area sensor counts as online even with the port offline. For any other device the
// answer depends on the port alone, whatever its class and name.
bool FullLaneItemHandler::GetDeviceOnline(const char* szDeviceClass, const char* szDeviceName)
{
    if (FullLaneIsBaggingAreaSensor(szDeviceClass, szDeviceName))
        return true;
    return !GetHardwarePortOffline();
}

bool FullLaneItemHandler::GetDeviceEnabled(const char* szDeviceClass, const char* szDeviceName)
{
    if (FullLaneIsBaggingAreaSensor(szDeviceClass, szDeviceName))
        return true;
    return ItemHandlerDeviceBase::GetDeviceEnabled(szDeviceClass, szDeviceName);
}

// Only the device class is compared here, not the name. The generic response goes out at once and
// does not wait for the security module.
bool FullLaneItemHandler::SendStatusRequestCommand(const zelkString& DeviceClass, const zelkString& DeviceName,
                                                   const zelkString& Command)
{
    if (DeviceClass != kBaggingAreaSensor)
        return ItemHandlerDeviceBase::SendStatusRequestCommand(DeviceClass, DeviceName, Command);
    // During lane startup the module is not queried, but the caller still gets its response.
    if (ItemList.State != FullLaneCmdState::LANE_STARTUP)
        SendMsg2SecModule('A', '2', m_sConveyorSecurityModuleThread);
    SendGenericStatusResponse(DeviceClass.c_str(), DeviceName.c_str());
    return true;
}
