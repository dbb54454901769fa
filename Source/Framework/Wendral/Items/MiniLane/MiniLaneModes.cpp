// The mini lane's mode changes: back to idle after an item or a reject, out of tendering
// and assistant mode to the stored return state, recovery after force-validate mode, and
// the start and end of pre-scan. Each asks the scale for a fresh weight, and a pending
// power event turns an idle request into force-validate mode.
#include "CaptureSupport.h"
#include "MiniLaneItemHandler.h"

#define MLO_LOG(level, ...) Log(CaptureLevelType::level, __LINE__, __VA_ARGS__)

namespace
{

using ModeState = MiniLaneItemHandlerStateEnum;
using ModeAction = MiniLaneItemHandlerActionEnum;

zelkString ModeStateName(int nState)
{
    return MiniLaneItemHandlerStateEnum(nState).StringOf();
}

} // namespace

void MiniLaneItemHandler::ReEnableItemProcessing()
{
    if (m_bItemProcessingDisabled)
        MLO_LOG(CAPTURE_LEVEL_NORMAL, "IH: Ready Next Item Requested.- EnableScanner()");
    EnableScannerImpl();
}

void MiniLaneItemHandler::InitIdleMode(bool)
{
    if (DebugItemHandler)
        MLO_LOG(CAPTURE_LEVEL_DEBUG, "IH:TRC:C:InitIdleMode()");
    if (ItemList.PowerFailedEvent)
        InitForceValidateModeImpl(true, __FILE__, __LINE__);
    else
    {
        ReEnableItemProcessing();
        ItemList.State = ItemList.ActiveTransaction ? ModeState::ACTIVE_TRANS_NO_ITEM : ModeState::NO_ACTIVE_TRANSACTION;
        ItemList.ClearingExtraItemOutsideTransaction = false;
        ItemList.Action = ModeAction::NO_LANE_ACTION;
        ItemList.NewAction = ModeAction::NO_LANE_ACTION;
    }
    if (DebugItemHandler)
        MLO_LOG(CAPTURE_LEVEL_DEBUG, "IH:TRC:E:InitIdleMode()");
}

void MiniLaneItemHandler::InTransIdleMode()
{
    if (DebugItemHandler)
        MLO_LOG(CAPTURE_LEVEL_DEBUG, "IH:TRC:C:InTransIdleMode()");
    if (ItemList.PowerFailedEvent)
        InitForceValidateModeImpl(true, __FILE__, __LINE__);
    else
    {
        ReEnableItemProcessing();
        if (ItemList.RejectReturnState.Value() == ModeState::SA_MODE_ITEM_PROCESS)
            ItemList.State = ModeState::SA_MODE;
        else
            ItemList.State = ModeState::ACTIVE_TRANS_NO_ITEM;
        MLO_LOG(CAPTURE_LEVEL_WARNING, "IH: InTransIdleMode     RejectReturnState - %s     State - %s",
                ItemList.RejectReturnState.StringOf().c_str(), ItemList.State.StringOf().c_str());
        ItemList.Action = ModeAction::NO_LANE_ACTION;
        ItemList.NewAction = ModeAction::NO_LANE_ACTION;
        ItemList.LastExtraItemWeightReported = 0;
        RequestLaneWeight(1610);
        ItemList.MaxWeightWarningSent = false;
    }
    if (DebugItemHandler)
        MLO_LOG(CAPTURE_LEVEL_DEBUG, "IH:TRC:E:InTransIdleMode()");
}

int MiniLaneItemHandler::GetRecoveryReturnState(ItemHandlerBaseStateEnum* pStatePtr)
{
    if (DebugItemHandler)
        MLO_LOG(CAPTURE_LEVEL_DEBUG, "IH:TRC:C:GetRecoveryReturnState()");
    int nResult;
    const int nState = pStatePtr != nullptr ? pStatePtr->Value() : 0;
    if (nState == ModeState::SA_MODE || nState == ModeState::SA_MODE_ITEM_PROCESS)
        nResult = ModeState::SA_MODE;
    else if (nState == ModeState::CLEARING_BAGGING_AREA)
        nResult = ModeState::CLEARING_BAGGING_AREA;
    else
        nResult = GetInactiveStateValue();
    if (DebugItemHandler)
        MLO_LOG(CAPTURE_LEVEL_DEBUG, "IH:TRC:E:GetRecoveryReturnState()");
    return nResult;
}

void MiniLaneItemHandler::ReturnMode()
{
    if (DebugItemHandler)
        MLO_LOG(CAPTURE_LEVEL_DEBUG, "IH:TRC:C:ReturnMode()");
    const int nReturn = ItemList.ReturnState.Value();
    switch (ItemList.State.Value())
    {
    case ModeState::TENDERING:
        MLO_LOG(CAPTURE_LEVEL_WARNING, "IH: TENDERING  State - %s     ReturnState - %s", ItemList.State.StringOf().c_str(),
                ItemList.ReturnState.StringOf().c_str());
        if (nReturn == ModeState::NO_ACTIVE_TRANSACTION || nReturn == ModeState::ACTIVE_TRANS_NO_ITEM)
        {
            ItemList.State = nReturn;
            RequestLaneWeight(1620);
        }
        else if (nReturn == ModeState::SA_MODE)
        {
            ItemList.State = ModeState::SA_MODE;
            ItemList.ReturnState = GetInactiveStateValue();
            RequestLaneWeight(1621);
        }
        else
            MLO_LOG(CAPTURE_LEVEL_ERROR, "Invalid State for TenderReturnState - %s", ModeStateName(nReturn).c_str());
        break;
    case ModeState::SA_MODE:
        MLO_LOG(CAPTURE_LEVEL_WARNING, "IH: SA_MODE State - %s  ;ReturnState - %s", ItemList.State.StringOf().c_str(),
                ItemList.ReturnState.StringOf().c_str());
        ItemList.Action = ModeAction::NO_LANE_ACTION;
        ItemList.NewAction = ModeAction::NO_LANE_ACTION;
        switch (nReturn)
        {
        case ModeState::TENDERING:
            ItemList.State = ModeState::TENDERING;
            ItemList.ReturnState = GetInactiveStateValue();
            break;
        case ModeState::NO_ACTIVE_TRANSACTION:
            ItemList.State = ModeState::NO_ACTIVE_TRANSACTION;
            RequestLaneWeight(1622);
            break;
        case ModeState::ACTIVE_TRANS_NO_ITEM:
            if (ItemList.WeightStatus == '0' && ItemList.TotalWeight >= 0)
            {
                ItemList.NoActiveItemWeight = ItemList.TotalWeight;
                ItemList.BagRemovalStartWeight = ItemList.TotalWeight;
                MLO_LOG(CAPTURE_LEVEL_WARNING, "IH: Exiting SA_MODE  set new base weight - old = %d     new = %d",
                        ItemList.NoActiveItemWeight, ItemList.NoActiveItemWeight);
            }
            else
            {
                SendMsg2Ctrl(DISABLE_ITEM_PROCESSING_MSG, "");
                m_bWaitingForStableWaitOnSAExit = true;
                MLO_LOG(CAPTURE_LEVEL_WARNING,
                        "IH: Waiting for stable weight to Set new base weight, current scale status - %d",
                        static_cast<int>(ItemList.WeightStatus));
                ItemList.NewAction = ModeAction::WAIT_TO_SET_NEW_BASE_WEIGHT_NO_ACK;
            }
            ItemList.State = ModeState::ACTIVE_TRANS_NO_ITEM;
            RequestLaneWeight(1623);
            break;
        case ModeState::CLEARING_BAGGING_AREA:
            ItemList.State = ModeState::CLEARING_BAGGING_AREA;
            RequestLaneWeight(1624);
            SendCBAstatus(ItemList.WeightStatus, ItemList.TotalWeight);
            break;
        default:
            MLO_LOG(CAPTURE_LEVEL_ERROR, "Invalid State for SA ReturnState - %s", ModeStateName(nReturn).c_str());
            break;
        }
        break;
    default:
        MLO_LOG(CAPTURE_LEVEL_WARNING, "Invalid State for ReturnMode - %s; Ignoring Request!!!!",
                ItemList.State.StringOf().c_str());
        break;
    }
    if (DebugItemHandler)
        MLO_LOG(CAPTURE_LEVEL_DEBUG, "IH:TRC:E:ReturnMode()");
}

void MiniLaneItemHandler::InitRecovery()
{
    if (DebugItemHandler)
        MLO_LOG(CAPTURE_LEVEL_DEBUG, "IH:TRC:C:InitRecovery()");
    ItemHandlerDeviceBase::InitRecovery();
    RequestLaneWeight(1630);
    if (ItemList.State.Value() == ModeState::CLEARING_BAGGING_AREA)
    {
        ItemList.Action = ModeAction::WAIT_FOR_BAG_CLEAR_REQUEST;
        ItemList.NewAction = ModeAction::WAIT_FOR_BAG_CLEAR_REQUEST;
        MLO_LOG(CAPTURE_LEVEL_DEBUG, "IH:InitRecovery() EXTRA_ITEM_DETECTED at recovery");
        SendSecurityMonitorMessage(EXTRA_ITEM_DETECTED, ItemList.TotalWeight - ItemList.NoActiveItemWeight,
                                   ItemList.NoActiveItemWeight, true);
    }
    else
    {
        MLO_LOG(CAPTURE_LEVEL_NORMAL, "IH: Ready Next Item Requested.- EnableScanner()");
        EnableScannerImpl();
    }
    if (DebugItemHandler)
        MLO_LOG(CAPTURE_LEVEL_DEBUG, "IH:TRC:E:InitRecovery()");
}

void MiniLaneItemHandler::TransitionPreScanState()
{
    if (DebugItemHandler)
        MLO_LOG(CAPTURE_LEVEL_DEBUG, "IH:TRC:C:TransitionPreScanState()");
    m_bReceivedClearEarly = false;
    if (ItemList.LastExtraItemWeightReported > 0 && ItemList.ActiveTransaction)
    {
        MLO_LOG(CAPTURE_LEVEL_NORMAL, "Extra weight encountered during prescan -- starting new item purchase");
        RequestLaneWeight(1640);
        if (ItemList.State.Value() != ModeState::SA_MODE)
            ItemList.State = ModeState::ACTIVE_TRANS_NO_ITEM;
    }
    if (DebugItemHandler)
        MLO_LOG(CAPTURE_LEVEL_DEBUG, "IH:TRC:E:TransitionPreScanState()");
}

void MiniLaneItemHandler::ExitPrescanState()
{
    if (DebugItemHandler)
        MLO_LOG(CAPTURE_LEVEL_DEBUG, "IH:TRC:C:ExitPrescanState()");
    ItemHandlerDeviceBase::ExitPrescanState();
    const int nState = ItemList.State.Value();
    if (m_bReceivedClearEarly && (nState == ModeState::NO_ACTIVE_TRANSACTION || nState == ModeState::ACTIVE_TRANS_NO_ITEM ||
                                  nState == ModeState::CLEARING_BAGGING_AREA))
    {
        MLO_LOG(CAPTURE_LEVEL_NORMAL, "Scale status received while in PRE_SCAN!!");
        m_bReceivedClearEarly = false;
        MLO_LOG(CAPTURE_LEVEL_WARNING, "IH: Received REQUEST_SCALE_STATUS");
        RequestLaneWeight(1650);
        ItemList.State = ModeState::CLEARING_BAGGING_AREA;
        ItemList.Action = ModeAction::NO_LANE_ACTION;
        ItemList.NewAction = ModeAction::NO_LANE_ACTION;
        UpdateCurrentEvent(MiniLaneMotionEventEnum::SCALE_STATUS_REQUEST, 0, 0);
        ItemSecurity(nullptr);
    }
    else if (ItemList.LastExtraItemWeightReported < 1 || nState == ModeState::SA_MODE)
    {
        MLO_LOG(CAPTURE_LEVEL_NORMAL, "Exiting PRE_SCAN state without any scale weight changes.");
        ItemList.LastExtraItemWeightReported = 0;
    }
    else
    {
        MLO_LOG(CAPTURE_LEVEL_WARNING,
                "IH: Item purchase cancelled, but possible Extra Item in PreScan State - Go to Extra Item handling. "
                "Total = %d, Extra weight = %d",
                ItemList.TotalWeight, ItemList.LastExtraItemWeightReported);
        ItemList.NewAction = ModeAction::EXTRA_ITEM_HANDLING;
    }
    if (DebugItemHandler)
        MLO_LOG(CAPTURE_LEVEL_DEBUG, "IH:TRC:E:ExitPrescanState()");
}
