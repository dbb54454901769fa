// Lane motion control: carries out the lane action that item security decided (belts,
// timers, scale and arch requests, messages, state changes), once per new action in most
// states.
#include "FullLaneItemHandler.h"

#include "FullLaneTimers.h"
#include "OptionView.h"
#include "SupportFunc.h"
#include "ThreadCancel.h"

const char* const FullLaneItemHandler::ENTERING_CLEARING_BELTS_MSG = "ENTERING_CLEARING_BELTS_MSG";

namespace
{
using LaneAct = FullLaneItemHandlerActionEnum;
using LaneSt = FullLaneItemHandlerStateEnum;
constexpr unsigned long kRearBeltRunLength = 4000;
} // namespace

void FullLaneItemHandler::MotionControlImpl(const char*, long)
{
    try
    {
        Trace(4, __LINE__, "IH: MC: State -  %s, Action -  %s, NewAction -  %s", ItemList.State.StringOf().c_str(),
              ItemList.Action.StringOf().c_str(), ItemList.NewAction.StringOf().c_str());
        ItemMotionStr* pLead = LeadItem();
        if (ItemList.NumItems != 0 && pLead != nullptr)
            Trace(4, __LINE__, "IH: MC: Lead Item Action -  %d, NewAction -  %d, Position -  %d, NewPosition -  %d",
                  pLead->Action, pLead->NewAction, pLead->Position, pLead->NewPosition);

        // The change rule: an action runs once, when it differs from the one in force; the
        // lead item takes over its own pending action and position with it.
        auto changed = [this](bool bTraced, bool bMoveLead) {
            if (ItemList.NewAction.Value() == ItemList.Action.Value())
            {
                if (bTraced)
                    Trace(4, __LINE__, "IH:MC: Event Ocurred but no change in Action   State -  %s    Action - %s",
                          ItemList.State.StringOf().c_str(), ItemList.Action.StringOf().c_str());
                return false;
            }
            ItemList.Action = ItemList.NewAction.Value();
            ItemMotionStr* pItem = LeadItem();
            if (bMoveLead && pItem != nullptr)
            {
                pItem->Action = pItem->NewAction;
                pItem->Position = pItem->NewPosition;
            }
            return true;
        };
        // Front start, stamped: the lead item notes when a standing front belt starts.
        auto frontStartStamped = [this](char cRear, int nLine, const char* szStamped, const char* szPlain) {
            const bool bStood = ItemList.FrontBelt == '1';
            SendMsg2Conveyor('2', cRear, '0', nLine);
            ItemMotionStr* pItem = LeadItem();
            if (bStood && pItem != nullptr)
            {
                pItem->TicksAtStartBelt = static_cast<unsigned int>(SupportFunc::getTickCount());
                Trace(3, __LINE__, szStamped, static_cast<int>(pItem->TicksAtStartBelt));
            }
            else
                Trace(3, __LINE__, "%s", szPlain);
        };

        switch (ItemList.State.Value())
        {
        case LaneSt::LANE_STARTUP:
            if (!changed(false, false))
                break;
            switch (ItemList.Action.Value())
            {
            case LaneAct::WAIT_FOR_DEVICES_READY:
                LaneTimer(false, FullLaneTimers::LANE_SM_STARTUP_TIMER, 0);
                SendMsg2SecModule('S', SEC_SCALE_NET_MODE, "");
                SendMsg2SecModule('S', SEC_SCALE_REZERO_SCALE, "");
                SendMsg2SecModule('A', '0', m_sConveyorSecurityModuleThread);
                LaneTimer(true, FullLaneTimers::WAIT_FOR_CONTROL_LISTENING_TIMER, 500);
                break;
            case LaneAct::EXIT_LANE_STARTUP:
                Trace(3, __LINE__, "Passing through EXIT_LANE_STARTUP");
                if (GetSourceProxyName("BaggingAreaSensor", "BaggingAreaSensor").empty())
                    break;
                SendMsg2SecModule('A', '2', m_sConveyorSecurityModuleThread);
                InitIdleMode(true);
                SendMsg2SecModule('S', SEC_SCALE_REZERO_SCALE, "");
                if (ItemList.State.Value() == LaneSt::NO_ACTIVE_ITEMS)
                {
                    EnableEASDeactivator();
                    SendMsg2Conveyor('1', '2', '0', __LINE__);
                    LaneTimer(true, FullLaneTimers::END_ORDER_TIMER, 8000);
                    m_bStartupBeltsRunning = true;
                }
                break;
            case LaneAct::INIT_LANE_STARTUP:
            case LaneAct::WAIT_FOR_SECURITY_MODULE_READY:
                break;
            case LaneAct::LANE_STARTUP_SCALE:
                SendMsg2SecModule('S', SEC_SCALE_REQUEST_WEIGHT, "");
                LaneTimer(true, FullLaneTimers::LANE_SCALE_STARTUP_TIMER, 15000);
                break;
            case LaneAct::ERROR_LANE_STARTUP:
                m_ControllingSource->SendSystemEventMessageToControl(
                    LogIdTypeDefintion(LogIdTypeDefintion::LOG_TYPE_EVENT_SEC_MODULE_FAILURE), "");
                break;
            case LaneAct::LANE_STARTUP_ARCHES:
                LaneTimer(false, FullLaneTimers::LANE_SCALE_STARTUP_TIMER, 0);
                SendMsg2SecModule('A', '0', m_sConveyorSecurityModuleThread);
                SendMsg2SecModule('A', '2', m_sConveyorSecurityModuleThread);
                LaneTimer(true, FullLaneTimers::LANE_ARCH_STARTUP_TIMER, 15000);
                break;
            default:
                Trace(2, __LINE__, "Unknown Action in LANE_STARTUP state");
                break;
            }
            break;

        case LaneSt::ITEM_IN_PROCESS:
            if (!changed(true, true))
                break;
            switch (ItemList.Action.Value())
            {
            case LaneAct::NO_LANE_ACTION:
                SendMsg2Conveyor('1', '0', '0', __LINE__);
                break;
            case LaneAct::PROCESS_LEAD_ITEM:
                frontStartStamped('0', __LINE__, "IH:MC: PROCESS_ITEM - PFI Tick @ StartBelt - %d",
                                  "IH:MC: PROCESS_ITEM - Start Front Belt");
                break;
            case LaneAct::STOP_FOR_VALIDATION:
                if (pLead != nullptr)
                {
                    pLead->TicksAtStopBelt = static_cast<unsigned int>(SupportFunc::getTickCount());
                    pLead->SecModTimeInvalid = true;
                }
                SendMsg2Conveyor('1', '0', '0', __LINE__);
                SendMsg2SecModule('S', SEC_SCALE_REQUEST_WEIGHT, "");
                Trace(3, __LINE__, "IH:MC: HOLD_FOR_VALIDATION - Stop Front Belt");
                break;
            case LaneAct::VALIDATION:
                EnableEASDeactivator();
                frontStartStamped('2', __LINE__, "IH:MC: FINAL_VALIDATION - PFI Tick @ StartBelt - %d",
                                  "IH:MC: FINAL_VALIDATION - Start Rear Belt");
                break;
            case LaneAct::START_REAR_BELT:
                EnableEASDeactivator();
                frontStartStamped('2', __LINE__, "IH:MC: START_REAR_BELT - PFI Tick @ StartBelt - %d",
                                  "IH:MC: START_REAR_BELT - Start Rear Belt");
                break;
            case LaneAct::EVALUATE_NEW_LEAD:
                if (pLead == nullptr)
                {
                    Trace(2, __LINE__, "IH:MC: BAG_ITEM with no lead item - nothing to bag");
                    break;
                }
                if (pLead->Action == PASS_AROUND_COMPLETE)
                    SendMsg2Conveyor('1', '0', '0', __LINE__);
                else
                {
                    EnableEASDeactivator();
                    SendMsg2Conveyor('1', '2', '0', __LINE__);
                    RearBeltTimerControl(1, kRearBeltRunLength);
                }
                RemoveItemRecord(pLead->RequestID.c_str());
                Trace(3, __LINE__, "IH:MC: BAG_ITEM - Stop Front Belt");
                if (ItemList.BafSensorBaf && ItemList.BafSensorBlocked)
                {
                    Trace(3, __LINE__, "IH: Disable Scanner Requested.- DisableScanner()");
                    DisableScannerImpl();
                    SendBAFMsg(true, ItemList.RearArchBlocked, ItemList.FrontSafetySensorOpen,
                               ItemList.RearSafetySensorOpen, ItemList.CustomerClearableBAF);
                    ItemList.State = LaneSt::NO_ITEM_BAF;
                    SetLaneNewAction(LaneAct::WAIT_FOR_NO_ITEM_BAF_CLEAR, __LINE__);
                    Trace(3, __LINE__, "Start BAF Dialog");
                }
                else if (ItemList.BafSensorBaf)
                {
                    ItemList.BafSensorBaf = false;
                    ReadyNextItem();
                    InitIdleMode(true);
                }
                else
                    InitIdleMode(true);
                break;
            case LaneAct::REJECT:
                InitReject(pLead);
                break;
            case LaneAct::WAIT_FOR_ARCH_UNBLOCK:
                SendMsg2Conveyor('1', '1', '0', __LINE__);
                EnableEASDeactivatorTimer();
                break;
            default:
                Trace(2, __LINE__, "Unknown Action in ITEM_IN_PROCESS state");
                break;
            }
            break;

        case LaneSt::VALIDATE_1_CLEAR_2:
            if (!changed(false, true))
                break;
            switch (ItemList.Action.Value())
            {
            case LaneAct::NO_LANE_ACTION:
                break;
            case LaneAct::PROCESS_LEAD_ITEM:
                SendMsg2Conveyor('2', '0', '0', __LINE__);
                Trace(3, __LINE__, "IH:MC: PROCESS_ITEM - Start Front Belt");
                break;
            case LaneAct::STOP_FOR_VALIDATION:
                SendMsg2Conveyor('1', '0', '0', __LINE__);
                Trace(3, __LINE__, "IH:MC: HOLD_FOR_VALIDATION - Stop Front Belt");
                break;
            case LaneAct::VALIDATION:
                EnableEASDeactivator();
                SendMsg2Conveyor('2', '2', '0', __LINE__);
                Trace(3, __LINE__, "IH:MC: FINAL_VALIDATION - Start Rear Belt");
                break;
            case LaneAct::EVALUATE_NEW_LEAD:
            {
                EnableEASDeactivator();
                SendMsg2Conveyor('1', '2', '0', __LINE__);
                Trace(3, __LINE__, "IH:MC: BAG_ITEM - Stop Front Belt");
                RearBeltTimerControl(1, kRearBeltRunLength);
                if (pLead == nullptr)
                {
                    Trace(2, __LINE__, "IH:MC: BAG_ITEM with no lead item - nothing to clear");
                    break;
                }
                const ItemPosition eSecond = pLead->RejectStartPosition;
                RemoveItemRecord(pLead->RequestID.c_str());
                if (eSecond == IN_FRONT_ARCH || eSecond == BETWEEN_ARCHES)
                {
                    InitThrowThruReject(eSecond, LaneAct::INIT_VAL_CLEAR);
                    if (ItemList.ThrowThru != nullptr)
                        ItemList.ThrowThru->CurrentState = eSecond == IN_FRONT_ARCH
                                                               ? FullLaneMotionEventEnum::FRONT_BREAK
                                                               : FullLaneMotionEventEnum::FRONT_BREAK |
                                                                     FullLaneMotionEventEnum::FRONT_UNBREAK;
                }
                else if (eSecond == FRONT_BELT)
                {
                    Trace(3, __LINE__, "IH:MC: VALIDATED 1 - NOW clear belts of any item!!");
                    SendMsg2Conveyor('3', '0', '0', __LINE__);
                    if (ItemList.WeightStatus == '0' &&
                        ItemList.TotalWeight < GetConfig()->GetOptionInt("ToleranceForWeightRequiredItems"))
                    {
                        SendMsg2Conveyor('1', '0', '0', __LINE__);
                        SendMsg2Ctrl(BELTS_CLEAR_MSG, "");
                        ReadyNextItem();
                        InitIdleMode(true);
                    }
                    else
                    {
                        SendMsg2Ctrl(ENTERING_CLEARING_BELTS_MSG, "");
                        ItemList.State = LaneSt::CLEARING_BELTS;
                        EnableEASDeactivator();
                        SendMsg2Conveyor('0', '2', '0', __LINE__);
                        RearBeltTimerControl(1, kRearBeltRunLength);
                        LaneTimer(true, FullLaneTimers::CLEARING_BELTS_TIMER, 2500);
                    }
                }
                else
                    Trace(2, __LINE__, "IH: Invalid Position for Process1Clear2  Item -  %d", static_cast<int>(eSecond));
                break;
            }
            case LaneAct::REJECT:
                InitReject(pLead);
                break;
            case LaneAct::WAIT_FOR_ARCH_UNBLOCK:
                SendMsg2Conveyor('1', '1', '0', __LINE__);
                EnableEASDeactivatorTimer();
                break;
            default:
                Trace(2, __LINE__, "Unknown Action in VALIDATE_1_CLEAR_2 state");
                break;
            }
            break;

        case LaneSt::CLEARING_BELTS:
            ClearingBeltsMotion();
            break;
        case LaneSt::NO_ITEM_BAF:
            NoItemBafMotion();
            break;
        case LaneSt::MULTI_ITEM_BAF:
            MultiItemBafMotion();
            break;
        case LaneSt::CONFUSED:
            ConfusedMotion();
            break;

        case LaneSt::FORCE_VALIDATE:
            ProcessItemsInForceValidateMode();
            break;

        case LaneSt::REJECT_ONE:
        case LaneSt::REJECTING_ALL:
            RejectMotionControl();
            break;
        case LaneSt::RETRIEVE_ITEM:
            RetrieveMotionControl();
            break;
        case LaneSt::THROW_THRU_REJECT:
            ThrowThruMotionControl();
            break;
        case LaneSt::MULTIPLE_ITEMS:
            MultipleItemsMotion();
            break;
        case LaneSt::SPEED_MODE:
            SpeedModeMotion(false);
            break;
        case LaneSt::SA_MODE:
            SpeedModeMotion(true);
            break;
        case LaneSt::SA_MODE_ITEM_PROCESS:
            SupervisorItemMotion();
            break;

        default:
            // The states of several items, rejects, clearing, bagging area full, confused and
            // the supervisor and speed modes come with their own branches.
            break;
        }
    }
    catch (...)
    {
        ThreadCancel::PassOn();
        Trace(1, __LINE__, "IH: Unknown Exception in MotionControl !!!");
    }
}
