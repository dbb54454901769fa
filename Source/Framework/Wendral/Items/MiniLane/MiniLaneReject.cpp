// The mini lane's bad endings of bagging: a reject of every active item, and weight taken
// out of the bagging area before the transaction allows it (an early bag removal), of
// which a configured number per transaction is forgiven.
#include "CaptureSupport.h"
#include "ItemHandlerLogDataType.h"
#include "MiniLaneItemHandler.h"

#define MLR_LOG(level, ...) Log(CaptureLevelType::level, __LINE__, __VA_ARGS__)

void MiniLaneItemHandler::InitReject()
{
    if (DebugItemHandler)
        MLR_LOG(CAPTURE_LEVEL_DEBUG, "IH:TRC:C:InitReject()");
    ItemList.RejectReturnState = ItemList.State;
    MLR_LOG(CAPTURE_LEVEL_WARNING, "IH: INIT REJECT   State - %s     ReturnState - %s", ItemList.State.StringOf().c_str(),
            ItemList.RejectReturnState.StringOf().c_str());
    SendMsg2Ctrl(DISABLE_ITEM_PROCESSING_MSG, "");
    if (ItemList.PowerFailedEvent)
    {
        InitForceValidateModeImpl(true, __FILE__, __LINE__);
    }
    else
    {
        RequestLaneWeight(1710);
        ItemList.NewAction = MiniLaneItemHandlerActionEnum::REJECT;
        for (int n = static_cast<int>(ItemList.NumItems) - 1; n >= 0; --n)
        {
            ItemMotionStr* pItem =
                n < static_cast<int>(ItemList.Item.size()) ? dynamic_cast<ItemMotionStr*>(ItemList.Item[n]) : nullptr;
            if (pItem == nullptr)
            {
                MLR_LOG(CAPTURE_LEVEL_WARNING, "IH: INIT REJECT - no item record at entry %d", n);
                continue;
            }
            if (pItem->Action != REJECT_ITEM && pItem->ItemLog != nullptr)
                pItem->ItemLog->SetValidationStatus(ItemValidationStatusType::REJECT_OTHER_ITEM);
            if ((pItem->CurrentState & (MotionEventBaseEnum::POS_REC_RCV | MotionEventBaseEnum::ABORT_RCV)) == 0)
                continue;
            if (pItem->ItemLog != nullptr)
                SendItemLogAndRemove(pItem, pItem->ItemLog->GetValidationStatus());
            else
            {
                MLR_LOG(CAPTURE_LEVEL_WARNING, "IH: INIT REJECT - item without a log record removed unlogged");
                RemoveItemRecord(zelkString(pItem->RequestID).c_str());
            }
        }
        if (ItemList.NumItems <= 0)
        {
            RequestLaneWeight(1711);
            InTransIdleMode();
            MLR_LOG(CAPTURE_LEVEL_NORMAL, "IH: Ready Next Item Requested.- EnableScanner()");
            EnableScannerImpl();
        }
        else if (ItemList.NumItems == 1)
        {
            MLR_LOG(CAPTURE_LEVEL_WARNING, "IH: Tried to Reject item but POS or ABORT has not been received, YET!");
            ItemList.State = MiniLaneItemHandlerStateEnum::REJECT_ONE;
        }
        else
        {
            ItemList.State = MiniLaneItemHandlerStateEnum::REJECTING_ALL;
            SendMsg2Ctrl(CANCEL_SHOPPER_ENTRY_DIALOGS_MSG, "");
        }
    }
    if (DebugItemHandler)
        MLR_LOG(CAPTURE_LEVEL_DEBUG, "IH:TRC:E:InitReject()");
}

void MiniLaneItemHandler::ProcessEarlyBagRemoval()
{
    MLR_LOG(CAPTURE_LEVEL_DEBUG, "IH:CEBREI:ProcessEarlyBagRemoval()");
    MLR_LOG(CAPTURE_LEVEL_DEBUG, "IH:ProcessEarlyBagRemoval: Process BAG_REMOVAL on POS_REC_RCV ( EBR )");
    const int nMeasured = ItemList.TotalWeight - ItemList.NoActiveItemWeight;
    const int nBase = ItemList.NoActiveItemWeight;
    const int nTolerance = m_iConfig_EarlyBagRemovalTolerance;
    if (nTolerance <= 0)
    {
        if (m_bConfig_AllowEarlyBagRemoval)
            return;
        MLR_LOG(CAPTURE_LEVEL_WARNING, "IH:ProcessEarlyBagRemoval: Sending Early Bag Removal");
        SendSecurityMonitorMessage(EARLY_BAG_REMOVAL, nMeasured, nBase, m_bSendEarlyBagRemovalEvent);
        m_bSendEarlyBagRemovalEvent = false;
        MLR_LOG(CAPTURE_LEVEL_NORMAL,
                "IH:ProcessEarlyBagRemoval: Weight INVALID AND NEGATIVE !!-- Put up Early Bag Removal Dialog!!");
        return;
    }
    if (EarlyBagRemovalUpdated < 1)
    {
        ++EarlyBagRemovalCount;
        ++EarlyBagRemovalUpdated;
        LogItemHandlerDebugEvents("EBR-F Active - Setting = %d, Count = %d", nTolerance, EarlyBagRemovalCount);
        MLR_LOG(CAPTURE_LEVEL_DEBUG, "IH:ProcessEarlyBagRemoval: EBR-F Active - Setting = %d, Count = %d", nTolerance,
                EarlyBagRemovalCount);
    }
    else
        MLR_LOG(CAPTURE_LEVEL_DEBUG, "IH:ProcessEarlyBagRemoval: EBR Already updated - Setting = %d, Count = %d",
                nTolerance, EarlyBagRemovalCount);
    if (EarlyBagRemovalCount <= nTolerance)
    {
        MLR_LOG(CAPTURE_LEVEL_DEBUG, "IH:ProcessEarlyBagRemoval: EBR-F Active: Ignore EARLY BAG_REMOVAL.  EarlyBagRemovalCount=%d",
                EarlyBagRemovalCount);
        ItemList.NewAction = MiniLaneItemHandlerActionEnum::ACCEPT_INVALID_SECURITY;
        MLR_LOG(CAPTURE_LEVEL_WARNING, "IH:ProcessEarlyBagRemoval: Sending Early Bag Removal Forgiveness(EBR)");
        SendSecurityMonitorMessage(EARLY_BAG_FORGIVENESS, nMeasured, nBase, m_bSendEarlyBagRemovalEvent);
        return;
    }
    MLR_LOG(CAPTURE_LEVEL_WARNING, "IH:ProcessEarlyBagRemoval: EBR-F threshold reached - trigger EBR");
    MLR_LOG(CAPTURE_LEVEL_WARNING, "IH:ProcessEarlyBagRemoval: Sending Early Bag Removal(EBR)");
    SendSecurityMonitorMessage(EARLY_BAG_REMOVAL, nMeasured, nBase, m_bSendEarlyBagRemovalEvent);
    m_bSendEarlyBagRemovalEvent = false;
    MLR_LOG(CAPTURE_LEVEL_NORMAL,
            "IH:ProcessEarlyBagRemoval: Weight INVALID AND NEGATIVE !!-- Put up Early Bag Removal Dialog!!(EBR)");
}
