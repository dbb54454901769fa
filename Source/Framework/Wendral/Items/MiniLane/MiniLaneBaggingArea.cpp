// The mini lane's bagging-area rules: while no item is active each stable weight is
// compared with the base weight (what the bagging area may hold) and judged as an extra
// item, a bag taken out or put back, a late item, the scale nearing or reaching its
// maximum, the completion of a requested base weight, or the state of an area being
// cleared. Decisions are the lane's next action; the motion control acts on them.
#include <cstdio>
#include <cstdlib>

#include "CaptureSupport.h"
#include "MiniLaneItemHandler.h"
#include "ScannerScaleSupport.h"
#include "SupportFunc.h"

#define MLB_LOG(level, ...) Log(CaptureLevelType::level, __LINE__, __VA_ARGS__)

namespace
{

using AreaState = MiniLaneItemHandlerStateEnum;
using AreaAction = MiniLaneItemHandlerActionEnum;
using AreaEvent = MiniLaneMotionEventEnum;

unsigned long BaggingAreaTicks()
{
    return static_cast<unsigned long>(static_cast<uint32_t>(SupportFunc::getTickCount()) % 100000);
}

zelkString AreaEventName(int nMotion)
{
    return MiniLaneMotionEventEnum(nMotion).StringOf();
}

} // namespace

bool MiniLaneItemHandler::LaneInSpeedMode()
{
    const int eMode = ItemList.SecurityMode.Value();
    return eMode == SecurityModeEnum::CUSTOMER_SPEED_MODE || eMode == SecurityModeEnum::CASHIER_SPEED_MODE;
}

void MiniLaneItemHandler::BaggingAreaSecurity()
{
    switch (ItemList.State.Value())
    {
    case AreaState::TENDERING:
        if (m_bConfig_ItemSecurityAfterFinishAndPay)
            OpenTransactionAreaRules();
        else
        {
            MLB_LOG(CAPTURE_LEVEL_DEBUG, "IH:ItemSecurity: ItemList.Action.Value = %s", ItemList.Action.StringOf().c_str());
            if (ItemList.Action.Value() == AreaAction::WAIT_TO_SET_NEW_BASE_WEIGHT_NO_ACK)
                SetBaseWeightWithoutAck(false);
        }
        break;
    case AreaState::SA_MODE:
        AssistantModeAreaRules();
        break;
    case AreaState::ACTIVE_TRANS_NO_ITEM:
        OpenTransactionAreaRules();
        break;
    case AreaState::NO_ACTIVE_TRANSACTION:
        NoTransactionAreaRules();
        break;
    case AreaState::CLEARING_BAGGING_AREA:
        ClearingAreaRules();
        break;
    default:
        break;
    }
}

void MiniLaneItemHandler::AssistantModeAreaRules()
{
    const int nMotion = ItemList.CurrentEvent.Motion.Value();
    const int nData = ItemList.CurrentEvent.EventData;
    switch (nMotion)
    {
    case AreaEvent::NO_EVENT:
    case AreaEvent::IN_MOTION:
        break;
    case AreaEvent::TIMEOUT:
        if (nData != static_cast<int>(LANE_SCALE_STARTUP_TIMER))
            MLB_LOG(CAPTURE_LEVEL_WARNING, "IH:ItemSecurity: SA_MODE - UnknownTimeout # %d!! - Ignore", nData);
        break;
    case AreaEvent::VALID_WEIGHT:
        if (m_bWaitingForStableWaitOnSAExit)
        {
            m_bWaitingForStableWaitOnSAExit = false;
            MLB_LOG(CAPTURE_LEVEL_NORMAL,
                    "IH:ItemSecurity: Valid weight received late after SA Exit, sending ready next item!!!");
            SendMsg2Ctrl(READY_NEXT_ITEM_MSG, "");
        }
        break;
    case AreaEvent::NEW_BASE_WEIGHT:
        if (ItemList.WeightStatus != '0' || ItemList.TotalWeight < 0)
        {
            SendMsg2Ctrl(DISABLE_ITEM_PROCESSING_MSG, "");
            ItemList.NewAction = AreaAction::WAIT_TO_SET_NEW_BASE_WEIGHT;
            MLB_LOG(CAPTURE_LEVEL_WARNING,
                    "IH:ItemSecurity: Waiting for stable weight to Set new base weight, current scale status - %d",
                    static_cast<int>(ItemList.WeightStatus));
        }
        else
        {
            MLB_LOG(CAPTURE_LEVEL_WARNING,
                    "IH:ItemSecurity: Received WM_ACM_SECMON2IH_ ( SET_NEW / UPDATE ) _BASE_WEIGHT message - old = %d     "
                    "new = %d",
                    ItemList.NoActiveItemWeight, ItemList.TotalWeight);
            ItemList.NoActiveItemWeight = ItemList.TotalWeight;
            SendSecurityMonitorMessage(ACK_NEW_BASE_WEIGHT, 0, ItemList.TotalWeight, false);
            LogItemHandlerDebugEvents("Extra Item Corrected - Extra Item Removed");
        }
        ReportExtraItemCorrected(CaptureLevelType::CAPTURE_LEVEL_NORMAL,
                                 "IH:CEBREI: Force Scanner ReEnable - EnableScanner();");
        ItemList.NewAction = AreaAction::NO_LANE_ACTION;
        ItemList.LastExtraItemWeightReported = 0;
        break;
    default:
        MLB_LOG(CAPTURE_LEVEL_WARNING, "IH:ItemSecurity: Unexpected Event sent to SA_MODE state   Event - %s   Data - %d",
                AreaEventName(nMotion).c_str(), nData);
        break;
    }
}

void MiniLaneItemHandler::OpenTransactionAreaRules()
{
    const int nMotion = ItemList.CurrentEvent.Motion.Value();
    switch (nMotion)
    {
    case AreaEvent::TIMEOUT:
        MLB_LOG(CAPTURE_LEVEL_WARNING, "IH:ItemSecurity: Unknown timer - %s in ACTIVE_TRANS_NO_ITEM",
                AreaEventName(nMotion).c_str());
        break;
    case AreaEvent::IN_MOTION:
        break;
    case AreaEvent::VALID_WEIGHT:
        switch (ItemList.Action.Value())
        {
        case AreaAction::NO_LANE_ACTION:
            if (ItemList.SecurityMode.Value() != SecurityModeEnum::FULL_SECURITY)
                break;
            if (std::abs(ItemList.NoActiveItemWeight - ItemList.TotalWeight) > ToleranceForZeroWeight)
                WeightChangeRule();
            else
                MaximumWeightRule(true);
            break;
        case AreaAction::WAIT_FOR_EXTRA_ITEM_CLEAR:
            ExtraItemClearRule(true);
            break;
        case AreaAction::WAIT_TO_SET_NEW_BASE_WEIGHT:
            if (ItemList.TotalWeight < 0)
            {
                NegativeBaseWeightRule(false);
                break;
            }
            MLB_LOG(CAPTURE_LEVEL_WARNING, "IH:ItemSecurity: SET_NEW_BASE_WEIGHT - Old = %d    New = %d",
                    ItemList.NoActiveItemWeight, ItemList.TotalWeight);
            ItemList.NoActiveItemWeight = ItemList.TotalWeight;
            if (m_bItemProcessingDisabled)
                MLB_LOG(CAPTURE_LEVEL_NORMAL, "IH: Ready Next Item Requested.- EnableScanner()");
            EnableScannerImpl();
            SendSecurityMonitorMessage(ACK_NEW_BASE_WEIGHT, 0, ItemList.NoActiveItemWeight, false);
            LogItemHandlerDebugEvents("Extra Item Corrected - Wait on new Base Weight");
            ItemList.NewAction = AreaAction::NO_LANE_ACTION;
            ItemList.MaxWeightWarningSent = false;
            ItemList.LastExtraItemWeightReported = 0;
            RequestLaneWeight(1810);
            break;
        case AreaAction::WAIT_TO_SET_NEW_BASE_WEIGHT_NO_ACK:
            SetBaseWeightWithoutAck(false);
            break;
        case AreaAction::MAX_WEIGHT_LIMIT:
            if (ItemList.TotalWeight < ItemList.MaxWeightWarningThreshold)
            {
                SendSecurityMonitorMessage(MAXIMUM_WEIGHT_CLEARED, ItemList.NoActiveItemWeight,
                                           ItemList.NoActiveItemWeight, false);
                ItemList.NewAction = AreaAction::NO_LANE_ACTION;
                ItemList.MaxWeightWarningSent = false;
                ItemList.NoActiveItemWeight = ItemList.TotalWeight;
                ItemList.BagRemovalStartWeight = ItemList.TotalWeight;
            }
            break;
        default:
            break;
        }
        break;
    case AreaEvent::NEW_BASE_WEIGHT:
        NewBaseWeightRule(true);
        break;
    default:
        UnexpectedAreaEvent(nMotion);
        break;
    }
}

void MiniLaneItemHandler::UnexpectedAreaEvent(int nMotion)
{
    MLB_LOG(CAPTURE_LEVEL_WARNING, "IH:ItemSecurity: Unexpected Event sent to state - %s   Event - %s   Data - %d",
            ItemList.State.StringOf().c_str(), AreaEventName(nMotion).c_str(),
            static_cast<int>(ItemList.CurrentEvent.EventData));
}

void MiniLaneItemHandler::NoTransactionAreaRules()
{
    MLB_LOG(CAPTURE_LEVEL_NORMAL,
            "IH:ItemSecurity: NO_ACTIVE_TRANSACTION : , ItemList.NoActiveItemWeight = %d,  ItemList.TotalWeight = %d  "
            "ToleranceForZeroWeight = %d",
            ItemList.NoActiveItemWeight, ItemList.TotalWeight, ToleranceForZeroWeight);
    const int nMotion = ItemList.CurrentEvent.Motion.Value();
    switch (nMotion)
    {
    case AreaEvent::TIMEOUT:
        MLB_LOG(CAPTURE_LEVEL_WARNING, "IH:ItemSecurity: Unknown timer - %s in NO_ACTIVE_TRANSACTION",
                AreaEventName(nMotion).c_str());
        break;
    case AreaEvent::IN_MOTION:
        break;
    case AreaEvent::VALID_WEIGHT:
    {
        const int nExtra = std::abs(ItemList.NoActiveItemWeight - ItemList.TotalWeight);
        switch (ItemList.Action.Value())
        {
        case AreaAction::NO_LANE_ACTION:
            if (nExtra > ToleranceForZeroWeight && ItemList.SecurityMode.Value() == SecurityModeEnum::FULL_SECURITY)
            {
                ItemList.NewAction = AreaAction::EXTRA_ITEM_HANDLING;
                ItemList.LastExtraItemWeightReported = nExtra;
            }
            else
                MaximumWeightRule(false);
            break;
        case AreaAction::WAIT_FOR_EXTRA_ITEM_CLEAR:
            ExtraItemClearRule(false);
            break;
        case AreaAction::WAIT_TO_SET_NEW_BASE_WEIGHT:
            if (ItemList.TotalWeight < 0)
            {
                if (NegativeBaseWeightRule(false))
                {
                    MLB_LOG(CAPTURE_LEVEL_NORMAL, "IH: Ready Next Item Requested.- EnableScanner()");
                    EnableScannerImpl();
                }
                break;
            }
            MLB_LOG(CAPTURE_LEVEL_WARNING, "IH:ItemSecurity: SET_NEW_BASE_WEIGHT - Old = %d    New = %d",
                    ItemList.NoActiveItemWeight, ItemList.TotalWeight);
            ItemList.NoActiveItemWeight = ItemList.TotalWeight;
            SendSecurityMonitorMessage(ACK_NEW_BASE_WEIGHT, 0, ItemList.TotalWeight, false);
            LogItemHandlerDebugEvents("Extra Item Corrected - Set New Base Weight");
            LogSysmgmtEvent(SystemEventIdEnum::EXTRA_ITEM_CORRECTED, "BaseWeight: %d, MeasuredWeight: %d",
                            ItemList.TotalWeight - ItemList.NoActiveItemWeight, ItemList.NoActiveItemWeight);
            ItemList.NewAction = AreaAction::NO_LANE_ACTION;
            ItemList.LastExtraItemWeightReported = 0;
            MLB_LOG(CAPTURE_LEVEL_NORMAL, "IH: Ready Next Item Requested.- EnableScanner()");
            EnableScannerImpl();
            break;
        case AreaAction::WAIT_TO_SET_NEW_BASE_WEIGHT_NO_ACK:
            SetBaseWeightWithoutAck(true);
            break;
        default:
            break;
        }
        break;
    }
    case AreaEvent::NEW_BASE_WEIGHT:
        NewBaseWeightRule(false);
        break;
    default:
        UnexpectedAreaEvent(nMotion);
        break;
    }
}

void MiniLaneItemHandler::WeightChangeRule()
{
    const int nExtra = std::abs(ItemList.NoActiveItemWeight - ItemList.TotalWeight);
    if (ItemList.TotalWeight > ItemList.NoActiveItemWeight)
    {
        const int nFromRemoval = std::abs(ItemList.BagRemovalStartWeight - ItemList.TotalWeight);
        if (nFromRemoval > ToleranceForZeroWeight)
        {
            if (TestForLateItemValidation(nExtra))
            {
                MLB_LOG(CAPTURE_LEVEL_NORMAL, "IH:ItemSecurity: SendSecurityMonitorMessage(LATE_ITEM_VALIDATION)...(LIV)");
                SendSecurityMonitorMessage(LATE_ITEM_VALIDATION, nExtra, ItemList.NoActiveItemWeight,
                                           m_LogLateItemValidationData);
                ItemList.NoActiveItemWeight = ItemList.TotalWeight;
                ItemList.BagRemovalStartWeight = ItemList.TotalWeight;
                ResetLastItemSecurity(false);
                MLB_LOG(CAPTURE_LEVEL_NORMAL,
                        "IH:ItemSecurity: Last Item Security weight - %d  used to Validate Extra Weight", nExtra);
            }
            else
            {
                ResetLastItemSecurity(true);
                ItemList.NewAction = AreaAction::EXTRA_ITEM_HANDLING;
                ItemList.LastExtraItemWeightReported = nExtra;
            }
        }
        else if (ItemList.BagRemovalActive)
            ItemList.NewAction = AreaAction::BAG_REPLACED;
        return;
    }
    if (m_bConfig_AllowEarlyBagRemoval)
        ItemList.NewAction = AreaAction::BAG_REMOVAL_HANDLING;
    else
    {
        ItemList.NewAction = AreaAction::EXTRA_ITEM_HANDLING;
        ItemList.LastExtraItemWeightReported = nExtra;
    }
}

void MiniLaneItemHandler::MaximumWeightRule(bool bDuplicateForm)
{
    const int nTotal = ItemList.TotalWeight;
    const int nExtra = std::abs(ItemList.NoActiveItemWeight - nTotal);
    if (nTotal >= SecScale.Weight)
    {
        MLB_LOG(CAPTURE_LEVEL_NORMAL, "IH:ItemSecurity: AWB Max weight exceeded max: %d, actual: %d",
                static_cast<int>(SecScale.Weight), nTotal);
        SendSecurityMonitorMessage(OVER_MAXIMUM_WEIGHT, ItemList.NoActiveItemWeight, ItemList.NoActiveItemWeight, true);
        ItemList.NewAction = AreaAction::MAX_WEIGHT_LIMIT;
        ItemList.Action = AreaAction::MAX_WEIGHT_LIMIT;
    }
    else if (!ItemList.MaxWeightWarningSent && nTotal >= ItemList.MaxWeightWarningThreshold)
    {
        MLB_LOG(CAPTURE_LEVEL_NORMAL, "IH:ItemSecurity: AWB Warning approaching max weight warning max: %d, actual: %d",
                ItemList.MaxWeightWarningThreshold, nTotal);
        SendSecurityMonitorMessage(WEIGHT_THRESHOLD_WARNING, ItemList.NoActiveItemWeight, ItemList.NoActiveItemWeight,
                                   true);
        ItemList.MaxWeightWarningSent = true;
    }
    else if (bDuplicateForm && nExtra == 0)
    {
        MLB_LOG(CAPTURE_LEVEL_DEBUG, "IH:ItemSecurity: Ignore Duplicate Stable Weight");
        if (bDStd)
            printf("IH:ItemSecurity: Ignore Duplicate Stable Weigh, L=%u (T:%1lu)\n", 1820u, BaggingAreaTicks());
    }
    else
    {
        MLB_LOG(CAPTURE_LEVEL_DEBUG, "IH:ItemSecurity: Weight Increase under tolerance detected: %d", nExtra);
        if (bDStd)
            printf("IH:ItemSecurity: Weight Increase under tolerance detected: %d, L=%u (T:%1lu)\n", nExtra, 1821u,
                   BaggingAreaTicks());
    }
}

void MiniLaneItemHandler::ExtraItemClearRule(bool bOpenTransaction)
{
    const int nExtra = std::abs(ItemList.NoActiveItemWeight - ItemList.TotalWeight);
    if (nExtra > ToleranceForZeroWeight)
    {
        const int nChange = std::abs(ItemList.LastExtraItemWeightReported - nExtra);
        if (nChange > ToleranceForZeroWeight)
        {
            ItemList.NewAction = AreaAction::EXTRA_ITEM_HANDLING;
            ItemList.LastExtraItemWeightReported = nExtra;
        }
        else
            MLB_LOG(CAPTURE_LEVEL_NORMAL,
                    "IH:ItemSecurity: WAIT_FOR_EXTRA_ITEM_CLEAR - Extra Wgt ( %d )  changed ( %d ), but not enough to report",
                    nExtra, nChange);
        return;
    }
    MLB_LOG(CAPTURE_LEVEL_NORMAL, "IH:ItemSecurity: WAIT_FOR_EXTRA_ITEM_CLEAR Force PLATTER_CLEAR on  ExtraWgt = %d", nExtra);
    if (bDStd)
        printf("IH:ItemSecurity: WAIT_FOR_EXTRA_ITEM_CLEAR Force PLATTER_CLEAR on  ExtraWgt = %d, L=%u (T:%1lu)\n", nExtra,
               1830u, BaggingAreaTicks());
    ItemList.NewAction = AreaAction::PLATTER_CLEAR;
    KillLaneTimer(AUTO_ZERO_NEGATIVE_TIMER);
    m_bAutoZeroTimerRunning = false;
    ItemList.LastExtraItemWeightReported = 0;
    if (!bOpenTransaction)
        return;
    ItemList.MaxWeightWarningSent = false;
    if (m_bRequestWeightPending)
    {
        if (bDStd)
            printf("IH: (Suppressed):SEC_SCALE_REQUEST_WEIGHT, L=%u (T:%1lu)\n", 1831u, BaggingAreaTicks());
    }
    else
        RequestLaneWeight(1832);
}

bool MiniLaneItemHandler::NegativeBaseWeightRule(bool bNoActiveNoAckText)
{
    MLB_LOG(CAPTURE_LEVEL_WARNING,
            bNoActiveNoAckText
                ? "IH:ItemSecurity: IH: WAIT_TO_SET_NEW_BASE_WEIGHT - Recv'd Stable NEGATIVE Weight( %d )!!!! WHY?????"
                : "IH:ItemSecurity: WAIT_TO_SET_NEW_BASE_WEIGHT - Recv'd Stable NEGATIVE Weight( %d )!!!! WHY?????",
            ItemList.TotalWeight);
    if (ItemList.TotalWeight >= MAX_NEG_WEIGHT)
        return false;
    if (bDStd)
        printf("IH: SEC_SCALE_REZERO_SCALE, L=%u (T:%1lu)\n", 1840u, BaggingAreaTicks());
    SendMsg2SecModule('S', SEC_SCALE_REZERO_SCALE, "");
    MLB_LOG(CAPTURE_LEVEL_WARNING, "IH:ItemSecurity: SET_NEW_BASE_WEIGHT & Scale is NEGATIVE - FORCE REZERO");
    return true;
}

void MiniLaneItemHandler::SetBaseWeightWithoutAck(bool bNoActiveText)
{
    if (ItemList.TotalWeight < 0)
    {
        NegativeBaseWeightRule(bNoActiveText);
        return;
    }
    MLB_LOG(CAPTURE_LEVEL_WARNING, "IH:ItemSecurity: SET_NEW_BASE_WEIGHT - Old = %d    New = %d",
            ItemList.NoActiveItemWeight, ItemList.TotalWeight);
    SendSecurityMonitorMessage(ACK_NEW_BASE_WEIGHT, ItemList.TotalWeight - ItemList.NoActiveItemWeight,
                               ItemList.NoActiveItemWeight, false);
    ItemList.NoActiveItemWeight = ItemList.TotalWeight;
    ItemList.NewAction = AreaAction::NO_LANE_ACTION;
    ItemList.LastExtraItemWeightReported = 0;
    MLB_LOG(CAPTURE_LEVEL_NORMAL, "IH: Ready Next Item Requested.- EnableScanner()");
    EnableScannerImpl();
}

void MiniLaneItemHandler::NewBaseWeightRule(bool bOpenTransaction)
{
    if (ItemList.WeightStatus != '0' || ItemList.TotalWeight < 0)
    {
        SendMsg2Ctrl(DISABLE_ITEM_PROCESSING_MSG, "");
        if (bOpenTransaction)
            RequestLaneWeight(1850);
        ItemList.NewAction = AreaAction::WAIT_TO_SET_NEW_BASE_WEIGHT;
        MLB_LOG(CAPTURE_LEVEL_WARNING,
                "IH:ItemSecurity: Waiting for stable weight to Set new base weight, current scale status - %d",
                static_cast<int>(ItemList.WeightStatus));
        return;
    }
    MLB_LOG(CAPTURE_LEVEL_WARNING,
            "IH:ItemSecurity: Received WM_ACM_SECMON2IH_ ( SET_NEW / UPDATE ) _BASE_WEIGHT message - old = %d     new = %d",
            ItemList.NoActiveItemWeight, ItemList.TotalWeight);
    ItemList.NoActiveItemWeight = ItemList.TotalWeight;
    SendSecurityMonitorMessage(ACK_NEW_BASE_WEIGHT, 0, ItemList.TotalWeight, false);
    ItemList.NewAction = AreaAction::NO_LANE_ACTION;
    ItemList.LastExtraItemWeightReported = 0;
    if (bOpenTransaction)
    {
        LogItemHandlerDebugEvents("Extra Item Corrected - New Base Weight");
        ItemList.MaxWeightWarningSent = false;
        RequestLaneWeight(1851);
    }
    else
    {
        LogItemHandlerDebugEvents("Extra Item Corrected - New Stable Weight");
        LogSysmgmtEvent(SystemEventIdEnum::EXTRA_ITEM_CORRECTED, "BaseWeight: %d, MeasuredWeight: %d", 0,
                        ItemList.NoActiveItemWeight);
    }
}

void MiniLaneItemHandler::ReportClearingStatus(char cStatus)
{
    MLB_LOG(CAPTURE_LEVEL_WARNING, "IH:ItemSecurity: CLEARING_BAGGING_AREA - Send status - %c  wgt - %d", cStatus,
            ItemList.TotalWeight);
    SendCBAstatus(cStatus, ItemList.TotalWeight);
}

void MiniLaneItemHandler::ClearPlatterAndStopAutoZero()
{
    KillLaneTimer(AUTO_ZERO_NEGATIVE_TIMER);
    m_bAutoZeroTimerRunning = false;
    ItemList.NewAction = AreaAction::PLATTER_CLEAR;
}

void MiniLaneItemHandler::ClearingAreaRules()
{
    const int nMotion = ItemList.CurrentEvent.Motion.Value();
    const int nTotal = ItemList.TotalWeight;
    const char cStatus = ItemList.WeightStatus;
    const bool bWithinTolerance = nTotal >= -ToleranceForZeroWeight && nTotal <= ToleranceForZeroWeight;
    switch (nMotion)
    {
    case AreaEvent::IN_MOTION:
    case AreaEvent::VALID_WEIGHT:
        if (ItemList.Action.Value() != AreaAction::WAIT_FOR_PLATTER_CLEAR)
        {
            MLB_LOG(CAPTURE_LEVEL_WARNING, "IH:ItemSecurity: In CLEARING_BAGGING_AREA - Waiting for SCALE_STATUS_REQUEST msg");
            break;
        }
        if (((cStatus == '0' || cStatus == '2') && bWithinTolerance) || LaneInSpeedMode())
        {
            ReportClearingStatus(cStatus);
            ClearPlatterAndStopAutoZero();
        }
        else if (cStatus == ItemList.CBA_WeightStatus && std::abs(ItemList.CBA_TotalWeight - nTotal) <= ToleranceForZeroWeight)
            MLB_LOG(CAPTURE_LEVEL_WARNING, "IH:ItemSecurity: In CLEARING_BAGGING_AREA - nothing to report!");
        else
        {
            ReportClearingStatus(cStatus);
            AutoZeroRule();
        }
        break;
    case AreaEvent::SCALE_STATUS_REQUEST:
        if (LaneInSpeedMode())
        {
            MLB_LOG(CAPTURE_LEVEL_WARNING,
                    "IH:ItemSecurity: CLEARING_BAGGING_AREA - In Speed mode - Send dummy status - STABLE_WEIGHT  wgt - 0");
            SendCBAstatus('0', 0);
            ClearPlatterAndStopAutoZero();
        }
        else if (!ItemList.ScaleRead)
        {
            // Asked before the scale's first reading: the reading answers, as a weight
            // does while the lane waits for the area to clear; none has been reported for it.
            MLB_LOG(CAPTURE_LEVEL_WARNING,
                    "IH:ItemSecurity: CLEARING_BAGGING_AREA - No weight read yet - the first reading is reported");
            ItemList.CBA_WeightStatus = 0;
            ItemList.NewAction = AreaAction::WAIT_FOR_PLATTER_CLEAR;
            RequestLaneWeight(1860);
        }
        else if (cStatus == '0' && bWithinTolerance)
        {
            ReportClearingStatus('0');
            ClearPlatterAndStopAutoZero();
        }
        else
        {
            AutoZeroRule();
            SendCBAstatus(cStatus, nTotal);
            ItemList.NewAction = AreaAction::WAIT_FOR_PLATTER_CLEAR;
            RequestLaneWeight(1860);
        }
        break;
    default:
        MLB_LOG(CAPTURE_LEVEL_WARNING, "IH:ItemSecurity: Received UNUSED Event - %s in CLEARING_BAGGING_AREA",
                AreaEventName(nMotion).c_str());
        break;
    }
}

void MiniLaneItemHandler::AutoZeroRule()
{
    const int nTotal = ItemList.TotalWeight;
    if (m_bAutoZeroTimerRunning || nTotal >= -ToleranceForZeroWeight)
        return;
    if (m_nAutoZeroTimeout >= 1 && m_nMaxNegativeToAutoZero > ToleranceForZeroWeight && nTotal >= -m_nMaxNegativeToAutoZero)
    {
        MLB_LOG(CAPTURE_LEVEL_NORMAL, "Negative Weight in clearing bagging: %d. Starting timer for auto zero function: %d.",
                nTotal, m_nAutoZeroTimeout * 1000);
        SetLaneTimer(AUTO_ZERO_NEGATIVE_TIMER, static_cast<unsigned long>(m_nAutoZeroTimeout) * 1000);
        m_bAutoZeroTimerRunning = true;
    }
    else
        MLB_LOG(CAPTURE_LEVEL_NORMAL, "Negative Weight in clearing bagging area outside auto zero tolerance: %d", nTotal);
}
