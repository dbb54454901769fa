// The mini lane's item admission: a scanned item takes the one item slot, starts its
// handling by lane state and security mode with the scale's weight as its base, and
// leaves through an abort or the buffer being cleared. Also the handler's debug events.
#include <cstdarg>
#include <cstdio>
#include <vector>

#include "AddItemResponseType.h"
#include "CaptureSupport.h"
#include "ItemHandlerLogDataType.h"
#include "MiniLaneItemHandler.h"
#include "ScannerScaleSupport.h"
#include "SecurityRecordType.h"
#include "SecurityValidationDataType.h"
#include "SupportFunc.h"

#define MLA_LOG(level, ...) Log(CaptureLevelType::level, __LINE__, __VA_ARGS__)

namespace
{

unsigned long MiniAdmissionTicks()
{
    return static_cast<unsigned long>(static_cast<uint32_t>(SupportFunc::getTickCount()) % 100000);
}

bool MiniAdmissionSpeedMode(int nMode)
{
    return nMode == SecurityModeEnum::CUSTOMER_SPEED_MODE || nMode == SecurityModeEnum::CASHIER_SPEED_MODE;
}

// The text of format and its arguments, however long.
std::string MiniAdmissionFormat(const char* format, va_list args)
{
    std::vector<char> buffer(100);
    while (true)
    {
        va_list copy;
        va_copy(copy, args);
        const int n = std::vsnprintf(buffer.data(), buffer.size(), format, copy);
        va_end(copy);
        if (n < 0)
            return std::string();
        if (static_cast<size_t>(n) < buffer.size())
            return std::string(buffer.data(), static_cast<size_t>(n));
        buffer.resize(static_cast<size_t>(n) + 1);
    }
}

} // namespace

ItemHandlerDeviceBase::ItemMotionBaseStr* MiniLaneItemHandler::ActivateItemRecord(const char* szRequestID,
                                                                                 const char* szProxy)
{
    if (DebugItemHandler)
        MLA_LOG(CAPTURE_LEVEL_DEBUG, "IH:TRC:C:ActivateItemRecord()");
    const char* szId = szRequestID != nullptr ? szRequestID : "";
    int nIndex = 0;
    while (nIndex < ITEM_BUFFER_SIZE && ItemBuffer[nIndex].RecordActive)
        ++nIndex;
    MLA_LOG(CAPTURE_LEVEL_DEBUG, "IH: ActivateItem  Bucket Index - %d", nIndex);
    const int nMax = GetMaxItemLen();
    if (nIndex >= nMax || nIndex >= ITEM_BUFFER_SIZE)
    {
        MLA_LOG(CAPTURE_LEVEL_ERROR, "IH: Not Enough Item Buckets!!!");
        return nullptr;
    }

    ItemMotionStr& item = ItemBuffer[nIndex];
    item.RecordActive = true;
    item.ItemIndex = nIndex;
    item.RequestID = szId;
    item.ProxyName = szProxy != nullptr ? szProxy : "";
    item.NoWeight = false;
    item.WideRange = false;
    item.Override = false;
    item.HandScannerInput = false;
    item.MobileTerminalInput = false;
    item.OverrideWeightSecurityWithPosWeight = false;
    item.BagRemovalNegativeWeightDetected = false;
    item.ItemType = ItemTypeDefinitionEnum::NOT_FILLED_IN;
    item.SecPtr = nullptr;
    item.PosPtr = nullptr;
    item.CurrentState = 0;
    item.HistoryCount = 0;
    item.ItemTimeoutID = 0;
    item.PauseForValidWgtTimeoutID = 0;
    item.WaitForStableWgtTimeoutID = 0;
    item.BetweenArchesTimeoutID = 0;
    item.ItemExceptionTimerCount = 0;
    item.ItemNotInBagTimeoutCount = 0;
    item.NumTimesToPlayNIBAudio = m_Config.GetOptionInt("NumNIBforGeneralItems");
    item.NIBTimeoutAudio1 = m_Config.GetOptionInt("NIBGeneralItemsAudio1");
    item.NIBTimeoutAudio2 = m_Config.GetOptionInt("NIBGeneralItemsAudio2");
    item.AddlValidationT = m_Config.GetOptionInt("AddlGeneralItemsTime");
    item.ValidItem = MiniLaneItemHandlerSupport::NOT_VALIDATED;
    item.ValidWeight = MiniLaneItemHandlerSupport::NOT_VALIDATED;
    item.CorrectionState = MiniLaneCorrectionStateEnum::ICS_NORMAL;
    item.AbortReason = ItemValidationStatusType::NOT_APPLICABLE;
    delete item.ItemLog;
    item.ItemLog = m_MiniLaneIHSupport->GetNewItemLogRecord(nullptr);
    if (item.ItemLog == nullptr || !item.ItemLog->Valid())
    {
        MLA_LOG(CAPTURE_LEVEL_ERROR, "Error Creating New Item Log Record for RequestID = %s, Index = %d!!!!", szId,
                nIndex);
        ReleaseFailedActivation(item);
        return nullptr;
    }
    ItemHandlerSupport::StartItemLog(*item.ItemLog, szId);
    item.ItemLog->SetBaseWeight(0);
    item.Action = NO_ITEM_ACTION;
    item.NewAction = NO_ITEM_ACTION;
    item.ItemHandlingType = NORMAL_HANDLING;
    if (DebugItemHandler)
        MLA_LOG(CAPTURE_LEVEL_DEBUG, "IH:ActivateItemRecord() Set mlLastItemSecurity.RecordActive = false");
    ItemList.mlLastItemSecurity.RecordActive = false;
    ItemList.mlLastItemSecurity.AllValid = false;
    ItemList.mlLastItemSecurity.ItemType = ItemTypeDefinitionEnum::NOT_FILLED_IN;
    for (MotionControlEventStr& event : item.MotionHistory)
        event.Active = false;

    std::vector<ItemMotionBaseStr*>& slots = ItemList.Item;
    const int nSlots = std::min<int>(nMax, static_cast<int>(slots.size()));
    int nListIndex = 0;
    while (nListIndex < nSlots && slots[nListIndex] != nullptr)
        ++nListIndex;
    MLA_LOG(CAPTURE_LEVEL_DEBUG, "IH: ActivateItem  ListIndex - %d", nListIndex);
    if (nListIndex >= nSlots)
    {
        MLA_LOG(CAPTURE_LEVEL_ERROR, "IH: Not Enough Item Handler Pointer Buckets!!!");
        ReleaseFailedActivation(item);
        return nullptr;
    }
    slots[nListIndex] = &item;
    ++ItemList.NumItems;
    item.IHItemIndex = ItemList.IHItemCount++;
    if (DebugItemHandler)
        MLA_LOG(CAPTURE_LEVEL_DEBUG, "IH:TRC:E:ActivateItemRecord()");
    return &item;
}

// An activation that failed after the entry was marked gives the entry back, so the one
// item slot is not lost until the lane is set up again.
void MiniLaneItemHandler::ReleaseFailedActivation(ItemMotionStr& item)
{
    item.RecordActive = false;
    delete item.ItemLog;
    item.ItemLog = nullptr;
}

bool MiniLaneItemHandler::StartNewItemHandling(ItemMotionBaseStr* pItem)
{
    if (DebugItemHandler)
        MLA_LOG(CAPTURE_LEVEL_DEBUG, "IH:TRC:C:StartNewItemHandling()");
    ItemMotionStr* Item = dynamic_cast<ItemMotionStr*>(pItem);
    if (Item == nullptr)
    {
        MLA_LOG(CAPTURE_LEVEL_ERROR, "IH: StartNewItemHandling without a mini-lane item");
        return false;
    }
    AddEvent(Item, MotionEventBaseEnum::NEW_ITEM, 0, 0);
    m_MiniLaneIHSupport->SetForcedPassaround(TransportMethodDefinition::TRANSPORT_METHOD_VALIDATION_REQUIRED);
    m_SkipBaggingActive = false;
    ResetLastItemSecurity(true);
    EarlyBagRemovalUpdated = 0;

    switch (ItemList.State.Value())
    {
    case MiniLaneItemHandlerStateEnum::LANE_STARTUP:
        MLA_LOG(CAPTURE_LEVEL_ERROR, "IH: Item Scanned while in LANE_STARTUP - This should NEVER happen!!!");
        RemoveItemRecord(Item->RequestID.c_str());
        return false;
    case MiniLaneItemHandlerStateEnum::SPEED_MODE:
        MLA_LOG(CAPTURE_LEVEL_ERROR, "IH: ITEM_SCANNED_MSG message received while in SPEED_MODE - Should NEVER happen!!");
        RemoveItemRecord(Item->RequestID.c_str());
        return false;
    case MiniLaneItemHandlerStateEnum::SA_MODE_ITEM_PROCESS:
        MLA_LOG(CAPTURE_LEVEL_ERROR, "IH: Attempt to process mutliple items in SA_MODE_ITEM_PROCESS - CTRL should NEVER "
                                     "let this happen!!!");
        RemoveItemRecord(Item->RequestID.c_str());
        return false;
    case MiniLaneItemHandlerStateEnum::CLEARING_BAGGING_AREA:
        // The item's weight came before its label: it is the first item of the transaction,
        // taken as an item whose weight came first is taken inside one.
        if (ItemList.ClearingExtraItemOutsideTransaction)
        {
            StartTransactionWithExtraItem();
            StartItemProcessing(Item);
            break;
        }
        MLA_LOG(CAPTURE_LEVEL_ERROR, "IH: Recv'd Item scan while in CLEARING_BAGGING_AREA state!!!");
        RemoveItemRecord(Item->RequestID.c_str());
        return false;
    case MiniLaneItemHandlerStateEnum::NO_ACTIVE_TRANSACTION:
        StartImplicitTransaction();
        StartItemProcessing(Item);
        break;
    case MiniLaneItemHandlerStateEnum::PRE_SCAN:
    case MiniLaneItemHandlerStateEnum::ACTIVE_TRANS_NO_ITEM:
        StartItemProcessing(Item);
        break;
    case MiniLaneItemHandlerStateEnum::ITEM_IN_PROCESS:
        ItemList.State = MiniLaneItemHandlerStateEnum::MULTIPLE_ITEMS;
        MLA_LOG(CAPTURE_LEVEL_NORMAL, "IH: Item scanned - START Multi Processing!!!!!");
        break;
    case MiniLaneItemHandlerStateEnum::MULTIPLE_ITEMS:
    case MiniLaneItemHandlerStateEnum::FORCE_VALIDATE:
        MLA_LOG(CAPTURE_LEVEL_NORMAL,
                "IH: Item scanned - Already Multi Processing!  OR NO_ITEM_BAF  OR CONFUSED or FORCE_VALIDATE");
        break;
    case MiniLaneItemHandlerStateEnum::REJECT_ONE:
        ItemList.State = MiniLaneItemHandlerStateEnum::REJECTING_ALL;
        if (Item->ItemLog != nullptr)
            Item->ItemLog->SetValidationStatus(ItemValidationStatusType::REJECT_OTHER_ITEM);
        Item->NewAction = REJECT_ITEM;
        SendMsg2Ctrl(CANCEL_SHOPPER_ENTRY_DIALOGS_MSG, "");
        MLA_LOG(CAPTURE_LEVEL_WARNING, "IH: Scanner is OFF!! but a Scan SNEAKED through - Changing from REJECT_ONE to "
                                       "REJECTING_ALL!!!");
        break;
    case MiniLaneItemHandlerStateEnum::REJECTING_ALL:
        if (Item->ItemLog != nullptr)
            Item->ItemLog->SetValidationStatus(ItemValidationStatusType::REJECT_OTHER_ITEM);
        Item->NewAction = REJECT_ITEM;
        MLA_LOG(CAPTURE_LEVEL_WARNING, "IH: Scanner is OFF!! but a Scan SNEAKED through - Deal with IT!!!");
        break;
    case MiniLaneItemHandlerStateEnum::SA_MODE:
        StartOverrideScan(Item);
        break;
    default:
        m_bSendEarlyBagRemovalEvent = true;
        return ItemHandlerDeviceBase::StartNewItemHandling(Item);
    }
    m_bSendEarlyBagRemovalEvent = true;
    if (DebugItemHandler)
        MLA_LOG(CAPTURE_LEVEL_DEBUG, "IH:TRC:E:StartNewItemHandling()");
    return true;
}

void MiniLaneItemHandler::StartImplicitTransaction()
{
    MLA_LOG(CAPTURE_LEVEL_WARNING, "IH: Received scan while in NO_ACTIVE_TRANSACTION - Did NOT receive StartTransaction message");
    LogItemHandlerDebugEvents("Start Transaction");
    LogSysmgmtEvent(SystemEventIdEnum::AUDIT_IN_TRANSACTION, "Start Transaction");
    ItemList.ActiveTransaction = true;
    if (bDStd)
        std::printf("IH: Entering ACTIVE_TRANS_NO_ITEM, L=%u (T:%1lu)\n", static_cast<unsigned int>(__LINE__),
                    MiniAdmissionTicks());
    ItemList.State = MiniLaneItemHandlerStateEnum::ACTIVE_TRANS_NO_ITEM;
    ItemList.Action = MiniLaneItemHandlerActionEnum::NO_LANE_ACTION;
    ItemList.NewAction = MiniLaneItemHandlerActionEnum::NO_LANE_ACTION;
    ItemList.LastExtraItemWeightReported = 0;
    ItemList.BagRemovalStartWeight = ItemList.NoActiveItemWeight;
    MLA_LOG(CAPTURE_LEVEL_WARNING, "IH: Implicitly Changing state from NO_ACTIVE_TRANSACTION to ACTIVE_TRANS_NO_ITEM");
    if (ItemList.UnvalidatedWeight >= 3)
        MLA_LOG(CAPTURE_LEVEL_WARNING, "IH: Scale NOT zero @ Start of Transaction - %d", ItemList.UnvalidatedWeight);
}

void MiniLaneItemHandler::StartTransactionWithExtraItem()
{
    MLA_LOG(CAPTURE_LEVEL_WARNING, "IH: Recv'd Item scan while in CLEARING_BAGGING_AREA state!!!  -  Go to Active tran");
    const int nExtra = ItemList.TotalWeight - ItemList.NoActiveItemWeight;
    KillLaneTimer(AUTO_ZERO_NEGATIVE_TIMER);
    m_bAutoZeroTimerRunning = false;
    ItemList.ClearingExtraItemOutsideTransaction = false;
    ItemList.m_bIsExtraItemDetected = false;
    StartImplicitTransaction();
    // The item's base weight leaves out what it put in before its scan.
    ItemList.LastExtraItemWeightReported = nExtra > 0 ? nExtra : 0;
}

void MiniLaneItemHandler::RequestItemBaseWeight()
{
    if (bDStd)
        std::printf("IH: SEC_SCALE_REQUEST_WEIGHT, L=%u (T:%1lu)\n", static_cast<unsigned int>(__LINE__),
                    MiniAdmissionTicks());
    RequestScaleWeight();
}

void MiniLaneItemHandler::StartItemProcessing(ItemMotionStr* Item)
{
    const int nMode = ItemList.SecurityMode.Value();
    ItemList.State = MiniLaneItemHandlerStateEnum::ITEM_IN_PROCESS;
    if (nMode == SecurityModeEnum::FULL_SECURITY)
    {
        if (ItemList.LastExtraItemWeightReported >= 1)
        {
            MLA_LOG(CAPTURE_LEVEL_WARNING,
                    "IH: Possible Extra Item in PreScan State - Adjusting Base weight with last extra item reported "
                    "Total = %d, Extra weight = %d",
                    static_cast<int>(ItemList.TotalWeight), ItemList.LastExtraItemWeightReported);
            Item->ItemBaseWeight = ItemList.TotalWeight - ItemList.LastExtraItemWeightReported;
            ItemList.LastExtraItemWeightReported = 0;
        }
        else
        {
            Item->ItemBaseWeight = ItemList.TotalWeight;
        }
        MLA_LOG(CAPTURE_LEVEL_WARNING, "IH: Item SCAN, Set Item Base weight to current Total weight - %d",
                static_cast<int>(ItemList.TotalWeight));
        RequestItemBaseWeight();
    }
    else if (MiniAdmissionSpeedMode(nMode))
    {
        MLA_LOG(CAPTURE_LEVEL_WARNING, "IH: Item scanned in SPEED_MODE on MINI LANE");
    }
    else
    {
        MLA_LOG(CAPTURE_LEVEL_WARNING, "IH: Invalid Security Mode !! Force Default Full Security - %s",
                ItemList.SecurityMode.StringOf().c_str());
    }
}

void MiniLaneItemHandler::StartOverrideScan(ItemMotionStr* Item)
{
    if (!Item->Override)
    {
        MLA_LOG(CAPTURE_LEVEL_ERROR, "IH: Received Normal Item scan msg in Only Override's allowed - CTRL should NEVER "
                                     "let this happen!!!");
        return;
    }
    const int nMode = ItemList.SecurityMode.Value();
    ItemList.State = MiniLaneItemHandlerStateEnum::SA_MODE_ITEM_PROCESS;
    if (nMode != SecurityModeEnum::FULL_SECURITY && !MiniAdmissionSpeedMode(nMode))
    {
        MLA_LOG(CAPTURE_LEVEL_ERROR, "IH: Invalid Security Mode !! Force Default Full Security - %s",
                ItemList.SecurityMode.StringOf().c_str());
        return;
    }
    ItemList.Action = MiniLaneItemHandlerActionEnum::NO_LANE_ACTION;
    ItemList.NewAction = MiniLaneItemHandlerActionEnum::NO_LANE_ACTION;
    Item->ItemBaseWeight = ItemList.TotalWeight;
    if (nMode == SecurityModeEnum::FULL_SECURITY)
        MLA_LOG(CAPTURE_LEVEL_WARNING, "IH: Item OVerride SCAN, Set Item Base weight to current Total weight - %d",
                static_cast<int>(ItemList.TotalWeight));
    else
        MLA_LOG(CAPTURE_LEVEL_WARNING, "IH: Received SPEED_MODE in MINI LANE");
    RequestItemBaseWeight();
}

void MiniLaneItemHandler::AbortItem(ItemMotionBaseStr* pItem)
{
    if (DebugItemHandler)
        MLA_LOG(CAPTURE_LEVEL_DEBUG, "IH:TRC:C:AbortItem()");
    UpdateCurrentEvent(MotionEventBaseEnum::ABORT_RCV, 3, 0);
    ItemMotionStr* Item = dynamic_cast<ItemMotionStr*>(pItem);
    if (Item != nullptr)
    {
        Item->ValidItem = MiniLaneItemHandlerSupport::ABORT_ITEM;
        Item->AbortReason = ItemValidationStatusType::REJECT_POS_ABORT_IH_IGNORE;
        ItemSecurity(Item);
    }
    if (DebugItemHandler)
        MLA_LOG(CAPTURE_LEVEL_DEBUG, "IH:TRC:E:AbortItem()");
}

void MiniLaneItemHandler::ClearItemBuffer()
{
    for (ItemMotionStr& record : ItemBuffer)
    {
        record.RecordActive = false;
        delete record.SecPtr;
        record.SecPtr = nullptr;
        delete record.ItemLog;
        record.ItemLog = nullptr;
        delete record.ValidationDataPtr;
        record.ValidationDataPtr = nullptr;
        delete record.PosPtr;
        record.PosPtr = nullptr;
    }
    const int nSlots = std::min<int>(GetMaxItemLen(), static_cast<int>(ItemList.Item.size()));
    for (int i = 0; i < nSlots; ++i)
        ItemList.Item[i] = nullptr;
}

void MiniLaneItemHandler::EnableScannerImpl()
{
    if (DebugItemHandler)
        MLA_LOG(CAPTURE_LEVEL_DEBUG, "IH:TRC:*:EnableScannerImpl()");
    MLA_LOG(CAPTURE_LEVEL_NORMAL, "IH: Item Processing ReEnabled!!!");
    m_bItemProcessingDisabled = false;
    ItemHandlerDeviceBase::EnableScannerImpl();
}

void MiniLaneItemHandler::LogItemHandlerDebugEvents(const char* format, ...)
{
    if (!m_bConfig_AddDetailOnSecurityMonitorDisplay && !DebugItemHandler)
        return;
    if (format == nullptr)
        return;
    va_list args;
    va_start(args, format);
    const std::string strText = MiniAdmissionFormat(format, args);
    if (DebugItemHandler)
        MLA_LOG(CAPTURE_LEVEL_DEBUG, "IH:LogItemHandlerDebugEvents: %s", strText.c_str());
    if (m_bConfig_AddDetailOnSecurityMonitorDisplay)
    {
        SendSecurityMonitorTraceMessage(strText.c_str());
        LogSysmgmtEvent(SystemEventIdEnum::ITEM_SECURITY_INFO, "%s", strText.c_str());
    }
    va_end(args);
}
