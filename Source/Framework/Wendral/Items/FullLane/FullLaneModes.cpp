// The lane modes of the full lane: idle with its sensor checks, force-validate and how it
// ends, recovery after a suspension, the pre-scan exits, the supervisor-mode record and the
// yellow light of an item that skips the security check.
#include "FullLaneItemHandler.h"

#include "FullLaneTimers.h"
#include "ItemHandlerLogDataType.h"
#include "OptionView.h"

using FullLaneModeState = FullLaneItemHandlerStateEnum;
using FullLaneModeAction = FullLaneItemHandlerActionEnum;

void FullLaneItemHandler::InitIdleMode(bool bForceReset)
{
    ItemList.State = FullLaneModeState::NO_ACTIVE_ITEMS;
    SetAndDisplay_ItemHanderAction(&ItemList.Action, "ItemList.Action", FullLaneModeAction::NO_LANE_ACTION, __LINE__,
                                   "InitIdleMode");
    SetLaneNewAction(FullLaneModeAction::NO_LANE_ACTION, __LINE__, "InitIdleMode");

    const bool bSafetyClosed = !ItemList.FrontSafetySensorOpen && !ItemList.RearSafetySensorOpen;
    if (ItemList.SecurityMode == SecurityModeEnum::FULL_SECURITY)
    {
        if (m_StopFrontBeltWithRear)
        {
            // The rear-belt timer checks the sensors once the belts stop.
            Trace(2, __LINE__, "SKIPPING BAF (Safety Sensors closed) due to belts still running!!");
            return;
        }
        if (bForceReset)
            m_bReturnToSAModeAfterClearingBelts = false;
    }
    else if ((ItemList.BafSensorBlocked || ItemList.RearArchBlocked) && bSafetyClosed)
    {
        Trace(2, __LINE__, "SKIPPING BAF (Safety Sensors closed) due to speed mode in InitIdleMode!!!!!");
        return;
    }

    auto sendStatus = [this](bool bBaggingAreaFull) {
        SendBAFMsg(bBaggingAreaFull, ItemList.RearArchBlocked, ItemList.FrontSafetySensorOpen,
                   ItemList.RearSafetySensorOpen, ItemList.CustomerClearableBAF);
    };
    if (!ItemList.BafSensorBaf && bSafetyClosed)
    {
        if (ItemList.BafSensorBlocked)
            LaneTimer(true, FullLaneTimers::BAG_AREA_SENSOR_TIMER, 3000);
        if (ItemList.RearArchBlocked)
        {
            Trace(3, __LINE__, "BAF encountered in InitIdle Mode!");
            Trace(3, __LINE__, "IH: Disable Scanner Requested.- DisableScanner()");
            DisableScannerImpl();
            ItemList.State = FullLaneModeState::NO_ITEM_BAF;
            SetLaneNewAction(FullLaneModeAction::WAIT_FOR_NO_ITEM_BAF_TIMEOUT, __LINE__, "InitIdleMode");
            LaneTimer(true, FullLaneTimers::BAF_TIMER, 2000);
            sendStatus(ItemList.BafSensorBlocked);
        }
        return;
    }
    if (ItemList.BafSensorBlocked || ItemList.RearArchBlocked || !bSafetyClosed)
    {
        Trace(3, __LINE__, "IH: Disable Scanner Requested.- DisableScanner()");
        DisableScannerImpl();
        sendStatus(ItemList.BafSensorBlocked);
        ItemList.State = FullLaneModeState::NO_ITEM_BAF;
        SetLaneNewAction(FullLaneModeAction::WAIT_FOR_NO_ITEM_BAF_CLEAR, __LINE__, "InitIdleMode");
        Trace(3, __LINE__, "Bag Area Blocked!! - Start BAF Dialog");
        return;
    }
    ItemList.BafSensorBaf = false;
    ReadyNextItem();
    sendStatus(ItemList.BafSensorBaf);
}

void FullLaneItemHandler::InitForceValidateModeImpl(bool recover, const char* szFile, long lLine)
{
    Trace(2, __LINE__, "IH:  FullLaneItemHandler::InitForceValidateModeImpl() called from %s at line %d",
          szFile != nullptr ? szFile : "", static_cast<int>(lLine));
    SendMsg2Conveyor('1', '1', '0', __LINE__);
    EnableEASDeactivatorTimer();
    if (recover && ItemList.ThrowThru != nullptr)
        RemoveThrowThruRecord();
    if (ItemList.State == FullLaneModeState::CLEARING_BELTS)
    {
        SendMsg2Ctrl(BELTS_CLEAR_MSG, "");
        ReadyNextItem();
    }
    ItemHandlerDeviceBase::InitForceValidateModeImpl(recover, szFile, lLine);
}

int FullLaneItemHandler::GetRecoveryReturnState(ItemHandlerBaseStateEnum* pStatePtr)
{
    const int eState = pStatePtr != nullptr ? pStatePtr->Value() : static_cast<int>(FullLaneModeState::NO_ACTIVE_ITEMS);
    if (eState == FullLaneModeState::TENDERING)
        return FullLaneModeState::TENDERING;
    if (eState == FullLaneModeState::SA_MODE || eState == FullLaneModeState::SA_MODE_ITEM_PROCESS)
        return FullLaneModeState::SA_MODE;
    return FullLaneModeState::NO_ACTIVE_ITEMS;
}

void FullLaneItemHandler::ProcessItemsInForceValidateMode()
{
    while (ItemList.NumItems != 0)
    {
        ItemMotionStr* pLead = LeadItem();
        if (pLead == nullptr ||
            (pLead->CurrentState & (FullLaneMotionEventEnum::POS_REC_RCV | FullLaneMotionEventEnum::ABORT_RCV)) == 0)
            break;
        const ItemValidationStatusType eStatus(ItemValidationStatusType::VALIDATED_NO_CHECK);
        if (pLead->ItemLog != nullptr)
            pLead->ItemLog->SetValidationStatus(eStatus);
        const std::string strId = pLead->RequestID.c_str();
        SendLogMsg2Ctrl(pLead, strId.c_str(), eStatus);
        RemoveItemRecord(strId.c_str());
    }
    if (ItemList.PowerFailedEvent || ItemList.NumItems != 0 || m_bOperationSuspended)
        return;
    if (!StartClearingBeltsWhenLoaded(ItemList.RecoveryReturnState == FullLaneModeState::SA_MODE, true))
    {
        Trace(3, __LINE__, "IH: Ready Next Item Requested");
        SendMsg2Ctrl(READY_NEXT_ITEM_MSG, "");
        SetAndDisplay_ItemHanderAction(&ItemList.Action, "ItemList.Action", FullLaneModeAction::NO_LANE_ACTION,
                                       __LINE__, "ProcessItemsInForceValidateMode");
        SetLaneNewAction(FullLaneModeAction::NO_LANE_ACTION, __LINE__, "ProcessItemsInForceValidateMode");
        ItemList.State = ItemList.RecoveryReturnState;
    }
}

bool FullLaneItemHandler::BeltsEmpty()
{
    return ItemList.WeightStatus == '0' &&
           ItemList.TotalWeight < GetConfig()->GetOptionInt("ToleranceForWeightRequiredItems");
}

bool FullLaneItemHandler::StartClearingBeltsWhenLoaded(bool bReturnToSAMode, bool bUnlessEmpty)
{
    // Force-validate clears unless the belts are known empty; recovery only when they are known
    // loaded (a stable weight at or above the tolerance).
    const bool bStable = ItemList.WeightStatus == '0';
    const bool bClear = bUnlessEmpty ? !BeltsEmpty() : bStable && !BeltsEmpty();
    if (!bClear)
        return false;
    SendMsg2Conveyor('3', '0', '0', __LINE__);
    SendMsg2Ctrl(ENTERING_CLEARING_BELTS_MSG, "");
    m_bReturnToSAModeAfterClearingBelts = bReturnToSAMode;
    ItemList.State = FullLaneModeState::CLEARING_BELTS;
    LaneTimer(true, FullLaneTimers::CLEARING_BELTS_TIMER, 2500);
    return true;
}

void FullLaneItemHandler::InitRecovery()
{
    ItemHandlerDeviceBase::InitRecovery();
    if (ItemList.State == FullLaneModeState::NO_ACTIVE_ITEMS)
        InitIdleMode(true);
    if (ItemList.State == FullLaneModeState::NO_ITEM_BAF)
    {
        Trace(3, __LINE__, "Exiting InitRecovery Early due to BAF!");
        return;
    }
    if (StartClearingBeltsWhenLoaded(ItemList.State == FullLaneModeState::SA_MODE, false))
        return;
    const int eState = ItemList.State.Value();
    if (eState == FullLaneModeState::SPEED_MODE || eState == FullLaneModeState::TENDERING ||
        eState == FullLaneModeState::SA_MODE || eState == FullLaneModeState::NO_ACTIVE_ITEMS)
        ReadyNextItem();
}

void FullLaneItemHandler::TransitionPreScanState()
{
    LaneTimer(false, FullLaneTimers::END_ORDER_TIMER, 0);
    if (m_bStartupBeltsRunning)
    {
        SendMsg2Conveyor('1', '1', '0', __LINE__);
        Trace(3, __LINE__, "Belts stopping due to entering SA mode automatically!");
        m_bStartupBeltsRunning = false;
    }
    if (ItemList.ThrowThru != nullptr)
        RemoveThrowThruRecord();
}

void FullLaneItemHandler::ExitPrescanState()
{
    ItemHandlerDeviceBase::ExitPrescanState();
    if (ItemList.ThrowThru != nullptr)
    {
        m_LastReadyNextIgnored = false;
        Trace(2, __LINE__, "Initiate Throw Through reject after exiting prescan");
        StartThrowThruReject();
    }
}

void FullLaneItemHandler::SaModeRecordUpdate()
{
    if (ItemList.ThrowThru == nullptr)
    {
        ItemList.ThrowThru = dynamic_cast<ItemMotionStr*>(ActivateItemRecord("", ""));
        if (ItemList.ThrowThru == nullptr)
        {
            Trace(2, __LINE__, "Cannot Activate SA_MODE record !!!");
            return;
        }
    }
    AddEvent(ItemList.ThrowThru, ItemList.CurrentEvent.Motion, ItemList.CurrentEvent.EventData,
             ItemList.CurrentEvent.EventTime);
}

void FullLaneItemHandler::SkippingSecurityOnItem(bool enable)
{
    if (!enable || !m_bConfig_TurnOnYellowSecurityLightWhenSkippingSecurityOnItem)
        return;
    Trace(3, __LINE__, "IH: Skipping Security on Current Item...");
    SendDeviceDataCommand("SecurityLights", "YellowLight", "On");
    LaneTimer(false, FullLaneTimers::YELLOW_LIGHT_TIMER, 0);
    LaneTimer(true, FullLaneTimers::YELLOW_LIGHT_TIMER, 5000);
}
