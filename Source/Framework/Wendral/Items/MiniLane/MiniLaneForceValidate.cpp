// The mini lane's force-validate mode: items sold or aborted are logged as validated without
// a check and removed; once none is left and no power failure is pending the lane returns
// to its recovery state. An extra item appearing while the operation is suspended decides
// where the lane recovers to.
#include <cstdio>

#include "CaptureSupport.h"
#include "ItemHandlerLogDataType.h"
#include "MiniLaneItemHandler.h"
#include "ScannerScaleSupport.h"
#include "SupportFunc.h"

#define MLF_LOG(level, ...) Log(CaptureLevelType::level, __LINE__, __VA_ARGS__)

using MlfState = MiniLaneItemHandlerStateEnum;
using MlfAction = MiniLaneItemHandlerActionEnum;

void MiniLaneItemHandler::InitForceValidateModeImpl(bool recover, const char* szFile, long lLine)
{
    MLF_LOG(CAPTURE_LEVEL_NORMAL, "MiniLaneItemHandler::InitForceValidateModeImpl() called from %s at line %d",
            szFile != nullptr ? szFile : "", static_cast<int>(lLine));
    ItemHandlerDeviceBase::InitForceValidateModeImpl(recover, szFile, lLine);
    ItemList.RecoveryAction = MlfAction::NO_LANE_ACTION;
}

void MiniLaneItemHandler::ProcessItemsInForceValidateMode()
{
    // Settle the lead item while it has its sale or its abort; the lane waits for the rest.
    while (ItemList.NumItems > 0)
    {
        ItemMotionBaseStr* pLead = ItemList.Item.empty() ? nullptr : ItemList.Item[0];
        if (pLead == nullptr)
        {
            MLF_LOG(CAPTURE_LEVEL_ERROR, "IH: Force validate found no item in the first slot with %d items counted",
                    static_cast<int>(ItemList.NumItems));
            break;
        }
        if ((pLead->CurrentState & (MotionEventBaseEnum::POS_REC_RCV | MotionEventBaseEnum::ABORT_RCV)) == 0)
            break;
        const ItemValidationStatusType eStatus(ItemValidationStatusType::VALIDATED_NO_CHECK);
        if (pLead->ItemLog != nullptr)
            pLead->ItemLog->SetValidationStatus(eStatus);
        const zelkString sRequestID = pLead->RequestID;
        SendLogMsg2Ctrl(pLead, sRequestID.c_str(), eStatus);
        const int nBefore = ItemList.NumItems;
        RemoveItemRecord(sRequestID.c_str());
        ItemList.WarmStartWeight = ItemList.NoActiveItemWeight;
        if (ItemList.NumItems >= nBefore)
        {
            MLF_LOG(CAPTURE_LEVEL_ERROR, "IH: Force validate could not remove item %s, %d items left",
                    sRequestID.c_str(), static_cast<int>(ItemList.NumItems));
            break;
        }
    }

    if (m_bOperationSuspended)
    {
        ForceValidateExtraItem();
        return;
    }
    if (ItemList.NumItems > 0 || ItemList.PowerFailedEvent)
        return;

    SetLaneActions(MlfAction::NO_LANE_ACTION);
    ItemList.State = ItemList.RecoveryReturnState.Value();
    if (ItemList.State == MlfState::CLEARING_BAGGING_AREA)
    {
        SetLaneActions(MlfAction::WAIT_FOR_BAG_CLEAR_REQUEST);
        SendSecurityMonitorMessage(RECOVER_FROM_POWEREVENT, ItemList.TotalWeight - ItemList.NoActiveItemWeight,
                                   ItemList.NoActiveItemWeight, false);
        return;
    }
    MLF_LOG(CAPTURE_LEVEL_NORMAL, "IH: Ready Next Item Requested");
    RequestItemBaseWeight();
    MLF_LOG(CAPTURE_LEVEL_NORMAL, "IH: Ready Next Item Requested.- EnableScanner()");
    EnableScannerImpl();
}

// While the operation is suspended: an extra item either waits to be cleared inside the
// transaction or sends the lane to clear its bagging area when it recovers.
void MiniLaneItemHandler::ForceValidateExtraItem()
{
    if (ItemList.NewAction.Value() != ItemList.Action.Value())
        ItemList.Action = ItemList.NewAction.Value();
    if (ItemList.Action.Value() != MlfAction::EXTRA_ITEM_HANDLING || ItemList.State == MlfState::PRE_SCAN)
        return;
    const int nExtra = ItemList.TotalWeight - ItemList.NoActiveItemWeight;
    MLF_LOG(CAPTURE_LEVEL_WARNING, "IH: MC - Extra Item Detected - wgt = %d   base = %d", nExtra,
            ItemList.NoActiveItemWeight);
    MLF_LOG(CAPTURE_LEVEL_NORMAL, "IH: Determining Force Validate Action for Extra Item: Recovery Return State = %s",
            ItemList.RecoveryReturnState.StringOf().c_str());
    LogItemHandlerDebugEvents("Extra Item Detect; Weight = %d", nExtra);
    if (ItemList.RecoveryReturnState == MlfState::ACTIVE_TRANS_NO_ITEM || m_bForceTransactionComplete)
    {
        MLF_LOG(CAPTURE_LEVEL_WARNING,
                "IH: MC - ACTIVE_TRANS_NO_ITEM - Extra Item Detected, Recovery Action - wait for extra item to clear.");
        ItemList.m_bIsExtraItemDetected = true;
        SendSecurityMonitorMessage(EXTRA_ITEM_DETECTED, nExtra, ItemList.NoActiveItemWeight, false);
        return;
    }
    if (bDStd)
        std::printf("IH: Entering CLEARING_BAGGING_AREA, L=%u (T:%1lu)\n", static_cast<unsigned int>(__LINE__),
                    static_cast<unsigned long>(static_cast<uint32_t>(SupportFunc::getTickCount()) % 100000));
    ItemList.RecoveryReturnState = MlfState::CLEARING_BAGGING_AREA;
    ItemList.NewAction = MlfAction::WAIT_FOR_BAG_CLEAR_REQUEST;
    ItemList.RecoveryAction = MlfAction::WAIT_FOR_BAG_CLEAR_REQUEST;
    MLF_LOG(CAPTURE_LEVEL_WARNING,
            "IH: MC - NO_ACTIVE_TRANSACTION - Extra Item Detected, switch Recovery state to CLEARING_BAGGING_AREA");
}
