// The kiosk's per-item half: admission into its single item record, each item event
// (security record, point-of-sale answer, item type change, abort), and reject reasons.
#include "KioskLaneItemHandler.h"

#include <algorithm>

#include "AddItemResponseType.h"
#include "ItemHandlerLogDataType.h"
#include "SecurityRecordType.h"
#include "SecurityValidationDataType.h"
#include "ThreadCancel.h"

#define IH_LOG(level, ...) Log(CaptureLevelType::level, __LINE__, __VA_ARGS__)

void KioskLaneItemHandler::ClearItemBuffer()
{
    try
    {
        ItemBuffer.RecordActive = false;
        delete ItemBuffer.SecPtr;
        ItemBuffer.SecPtr = nullptr;
        delete ItemBuffer.ItemLog;
        ItemBuffer.ItemLog = nullptr;
        delete ItemBuffer.ValidationDataPtr;
        ItemBuffer.ValidationDataPtr = nullptr;
        delete ItemBuffer.PosPtr;
        ItemBuffer.PosPtr = nullptr;
        for (ItemMotionBaseStr*& pSlot : ItemList.Item)
            pSlot = nullptr;
    }
    catch (...)
    {
        ThreadCancel::PassOn();
        IH_LOG(CAPTURE_LEVEL_WARNING, "Unknown Exception occured in ClearItemBuffer");
    }
}

ItemHandlerDeviceBase::ItemMotionBaseStr* KioskLaneItemHandler::ActivateItemRecord(const char* szRequestID,
                                                                                   const char* szProxy)
{
    if (ItemBuffer.RecordActive)
    {
        IH_LOG(CAPTURE_LEVEL_ERROR, "Not Enough Item Buckets!!!");
        return nullptr;
    }
    const zelkString sRequestID = szRequestID != nullptr ? szRequestID : "";
    ItemMotionStr& item = ItemBuffer;
    item.RecordActive = true;
    item.ProxyName = szProxy != nullptr ? szProxy : "";
    item.RequestID = sRequestID;
    item.ItemType = ItemTypeDefinitionEnum::NOT_FILLED_IN;
    delete item.SecPtr;
    item.SecPtr = nullptr;
    delete item.PosPtr;
    item.PosPtr = nullptr;
    delete item.ValidationDataPtr;
    item.ValidationDataPtr = nullptr;
    item.Override = false;
    item.OverrideIgnoreEvents = false;
    item.HandScannerInput = false;
    item.MobileTerminalInput = false;
    item.OverrideWeightSecurityWithPosWeight = false;
    item.CurrentState = 0;
    item.HistoryCount = 0;
    item.ItemTimeoutID = 0;
    item.ValidItem = ItemHandlerSupport::BVS_NOT_VALIDATED;
    item.AbortReason = ItemValidationStatusType::NOT_APPLICABLE;
    try
    {
        delete item.ItemLog;
    }
    catch (...)
    {
        ThreadCancel::PassOn();
        IH_LOG(CAPTURE_LEVEL_WARNING, "Unknown Exception Deleting Existing Item Log Record, RequestID = %s",
               sRequestID.c_str());
    }
    item.ItemLog = m_IH_Support ? m_IH_Support->GetNewItemLogRecord(nullptr) : nullptr;
    if (item.ItemLog == nullptr || !item.ItemLog->Valid())
    {
        IH_LOG(CAPTURE_LEVEL_ERROR, "Error Creating New Item Log Record for RequestID = %s!!!!", sRequestID.c_str());
        // Released, so later scans are not refused until the lane is initialised again.
        delete item.ItemLog;
        item.ItemLog = nullptr;
        item.RecordActive = false;
        return nullptr;
    }
    ItemHandlerSupport::StartItemLog(*item.ItemLog, sRequestID.c_str());
    item.Position = SCANNED;
    item.NewPosition = SCANNED;
    item.Action = NO_ITEM_ACTION;
    item.NewAction = NO_ITEM_ACTION;
    item.ItemHandlingType = NORMAL_HANDLING;
    for (MotionControlEventStr& entry : item.MotionHistory)
        entry.Active = false;

    const int nSlots = std::min<int>(GetMaxItemLen(), static_cast<int>(ItemList.Item.size()));
    int nFree = 0;
    while (nFree < nSlots && ItemList.Item[nFree] != nullptr)
        ++nFree;
    IH_LOG(CAPTURE_LEVEL_DEBUG, "IH:ActivateItem  ListIndex - %d", nFree);
    if (nFree >= nSlots)
    {
        IH_LOG(CAPTURE_LEVEL_ERROR, "Not Enough Item Handler Pointer Buckets!!!");
        return nullptr;
    }
    ++ItemList.NumItems;
    ItemList.Item[nFree] = &item;
    item.IHItemIndex = ItemList.IHItemCount++;
    return &item;
}

bool KioskLaneItemHandler::StartNewItemHandling(ItemMotionBaseStr* Item)
{
    AddEvent(Item, MotionEventBaseEnum::NEW_ITEM, 0, 0);
    if (ItemHandlerDeviceBase::StartNewItemHandling(Item))
        return true;
    if (Item != nullptr && Item->Override && ItemList.State == ItemHandlerBaseStateEnum::SA_MODE)
    {
        ItemList.State = ItemHandlerBaseStateEnum::SA_MODE_ITEM_PROCESS;
        ItemList.NewAction = ItemHandlerActionBaseEnum::NO_LANE_ACTION;
        ItemList.Action = ItemHandlerActionBaseEnum::NO_LANE_ACTION;
        return true;
    }
    return false;
}

void KioskLaneItemHandler::UpdateCurrentEvent(int Event, int EventData, int Time)
{
    ItemList.CurrentEvent.Active = true;
    ItemList.CurrentEvent.Motion = MotionEventBaseEnum(Event);
    ItemList.CurrentEvent.EventData = EventData;
    ItemList.CurrentEvent.EventTime = Time;
}

void KioskLaneItemHandler::AbortItem(ItemMotionBaseStr* Item)
{
    UpdateCurrentEvent(MotionEventBaseEnum::ABORT_RCV, 0, 0);
    if (ItemMotionStr* pItem = dynamic_cast<ItemMotionStr*>(Item))
    {
        pItem->ValidItem = ItemHandlerSupport::BVS_ABORT_ITEM;
        pItem->AbortReason = ItemValidationStatusType::REJECT_POS_ABORT_IH_IGNORE;
    }
    ItemSecurity(Item);
}

void KioskLaneItemHandler::ItemSecurity(ItemMotionBaseStr* Item)
{
    const MotionControlEventStr& event = ItemList.CurrentEvent;
    const int eEvent = event.Motion.Value();
    const int eState = ItemList.State.Value();
    try
    {
        // The start-up time-out comes with no item (timer 38).
        if (eState == ItemHandlerBaseStateEnum::LANE_STARTUP && eEvent == MotionEventBaseEnum::TIMEOUT &&
            event.EventData == static_cast<int>(LANE_SM_STARTUP_TIMER))
        {
            IH_LOG(CAPTURE_LEVEL_NORMAL, "IH: LANE_SM_STARTUP_TIMER Timeout event - LANE_STARTUP Failed!!! - Abort Startup");
            if (m_Config.GetOptionBool("SecurityModuleAvailable"))
                ItemList.NewAction = ItemHandlerActionBaseEnum::ERROR_LANE_STARTUP;
            else
            {
                ItemList.NewAction = ItemHandlerActionBaseEnum::EXIT_LANE_STARTUP;
                Simulate_SecurityModule_Response(1);
            }
            return;
        }
        ItemMotionStr* pItem = dynamic_cast<ItemMotionStr*>(Item);
        if (pItem == nullptr)
            return;
        IH_LOG(CAPTURE_LEVEL_NORMAL, "IH: ItemSecurity   State - %s  Num of items - %d", KioskStateName().c_str(),
               static_cast<int>(ItemList.NumItems));
        if (pItem->ItemLog == nullptr || !pItem->ItemLog->Valid())
            IH_LOG(CAPTURE_LEVEL_ERROR, "Error with Item Log Data Record: RequestID = %s", pItem->RequestID.c_str());
        switch (eState)
        {
        case ItemHandlerBaseStateEnum::LANE_STARTUP:
            IH_LOG(CAPTURE_LEVEL_WARNING, "IH:Unexpected Event sent to LANE_STARTUP state   Event - %s   Data - %d",
                   event.Motion.StringOf().c_str(), static_cast<int>(event.EventData));
            break;
        case ItemHandlerBaseStateEnum::ITEM_IN_PROCESS:
            if (pItem->ItemHandlingType == SHOPPER_ENTRY_HANDLING)
                ShopperEntryPreProcess(pItem);
            else
                ProcessItem(pItem);
            break;
        case ItemHandlerBaseStateEnum::FORCE_VALIDATE:
            if (eEvent == MotionEventBaseEnum::SEC_REC_RCV)
                pItem->CurrentState |= MotionEventBaseEnum::SEC_REC_RCV;
            else if (eEvent == MotionEventBaseEnum::POS_REC_RCV)
            {
                pItem->CurrentState |= MotionEventBaseEnum::POS_REC_RCV;
                if (pItem->ItemLog != nullptr)
                    pItem->ItemLog->SetValidationStatus(ItemValidationStatusType::VALIDATED_NO_CHECK);
            }
            else if (eEvent == MotionEventBaseEnum::ABORT_RCV)
            {
                pItem->CurrentState |= MotionEventBaseEnum::ABORT_RCV;
                if (pItem->ItemLog != nullptr)
                    pItem->ItemLog->SetValidationStatus(ConvertRejectReason(pItem, pItem->ValidItem));
            }
            else
                IH_LOG(CAPTURE_LEVEL_WARNING, "IH:  FORCE_VALIDATE - Received UNKNOWN Event -  %s",
                       event.Motion.StringOf().c_str());
            break;
        case ItemHandlerBaseStateEnum::SPEED_MODE:
        case ItemHandlerBaseStateEnum::SA_MODE_ITEM_PROCESS:
        {
            AddEvent(pItem, event.Motion, event.EventData, event.EventTime);
            const bool bFinished = eEvent == MotionEventBaseEnum::POS_REC_RCV || eEvent == MotionEventBaseEnum::ABORT_RCV;
            if (!bFinished)
                break;
            ItemList.NewAction = ItemHandlerActionBaseEnum::NO_LANE_ACTION;
            if (pItem->ItemLog != nullptr)
                pItem->ItemLog->SetValidationStatus(eEvent == MotionEventBaseEnum::POS_REC_RCV
                                                        ? ItemValidationStatusType(ItemValidationStatusType::VALIDATED_NO_CHECK)
                                                        : ConvertRejectReason(pItem, pItem->ValidItem));
            SendLogAndRemove(pItem);
            ReadyNextItem();
            if (eState == ItemHandlerBaseStateEnum::SA_MODE_ITEM_PROCESS)
            {
                ItemList.State = ItemHandlerBaseStateEnum::SA_MODE;
                // A "STOP_SA_MODE" refused while the assistant item ran is carried out now.
                if (ItemList.DelayedSaExit)
                {
                    ItemList.DelayedSaExit = false;
                    SendModeResponseMsg2Ctrl(STOP_SA_RESPONSE, true, IHNR_Default,
                                             GetItemHandlerDeviceStatus(GetInactiveStateValue()));
                    InitIdleMode(true);
                }
            }
            break;
        }
        case ItemHandlerBaseStateEnum::SA_MODE:
            IH_LOG(CAPTURE_LEVEL_WARNING, "IH:Unexpected Event sent to SA_MODE state   Event - %s   Data - %d",
                   event.Motion.StringOf().c_str(), static_cast<int>(event.EventData));
            break;
        case KioskLaneItemHandlerStateEnum::NO_ACTIVE_TRANSACTION:
            IH_LOG(CAPTURE_LEVEL_WARNING,
                   "IH:Unexpected Event sent to NO_ACTIVE_TRANSACTION state   Event - %s   Data - %d",
                   event.Motion.StringOf().c_str(), static_cast<int>(event.EventData));
            break;
        default:
            break;
        }
    }
    catch (...)
    {
        ThreadCancel::PassOn();
        IH_LOG(CAPTURE_LEVEL_WARNING, "Unhandled Exception in ItemSecurity!!!");
    }
}

void KioskLaneItemHandler::ProcessItem(ItemMotionStr* Item)
{
    const MotionControlEventStr& event = ItemList.CurrentEvent;
    AddEvent(Item, event.Motion, event.EventData, event.EventTime);
    switch (event.Motion.Value())
    {
    case MotionEventBaseEnum::POS_REC_RCV:
        if (Item->ValidItem == ItemHandlerSupport::BVS_NOT_VALIDATED)
        {
            if (Item->Action == NO_ITEM_ACTION)
            {
                Item->NewAction = PROCESS_ITEM;
                ItemList.NewAction = ItemHandlerActionBaseEnum::PROCESS_LEAD_ITEM;
                IH_LOG(CAPTURE_LEVEL_NORMAL, "IH:  POS recv'd Weight Not validated BUT it's a QTY OR WT REQ'd - Process item");
            }
        }
        else if (Item->ValidItem == ItemHandlerSupport::BVS_VALID)
        {
            IH_LOG(CAPTURE_LEVEL_DEBUG, "IH:POS recv'd Weight valid - Process item");
            ItemList.NewAction = ItemHandlerActionBaseEnum::PROCESS_LEAD_ITEM;
            Item->NewAction = PROCESS_ITEM;
        }
        break;
    case MotionEventBaseEnum::SEC_REC_RCV:
        Item->ValidItem = ItemHandlerSupport::BVS_VALID;
        if (Item->ItemLog != nullptr)
        {
            Item->ItemLog->SetMeasuredWeight(0);
            Item->ItemLog->SetMeasuredHeight(0);
            Item->ItemLog->SetValidationStatus(ItemValidationStatusType::VALIDATED_NO_CHECK);
        }
        break;
    case MotionEventBaseEnum::ABORT_RCV:
        ItemList.NewAction = ItemHandlerActionBaseEnum::REJECT;
        Item->NewAction = REJECT_ITEM;
        break;
    case MotionEventBaseEnum::ITEM_TYPE_CHANGE:
        if (Item->ItemType == ItemTypeDefinitionEnum::NORMAL)
            SetupNormalItemNewAction(Item);
        else if (Item->ItemType == ItemTypeDefinitionEnum::QUANTITY_REQUIRED ||
                 Item->ItemType == ItemTypeDefinitionEnum::WEIGHT_REQUIRED)
        {
            ItemList.NewAction = ItemHandlerActionBaseEnum::NO_LANE_ACTION;
            Item->NewAction = NO_ITEM_ACTION;
            IH_LOG(CAPTURE_LEVEL_DEBUG, "IH:  Shopper Entry Req'd - Do Not Process YET");
            Item->ItemHandlingType = SHOPPER_ENTRY_HANDLING;
        }
        break;
    default:
        break;
    }
    if (Item->NewAction == REJECT_ITEM)
    {
        SendMsg2Ctrl(DISABLE_ITEM_PROCESSING_MSG, "");
        Item->ItemTimeoutID = KillItemActionTimer(Item->ItemTimeoutID);
        const ItemValidationStatusType eStatus = ConvertRejectReason(Item, Item->ValidItem);
        if (Item->ItemLog != nullptr)
            Item->ItemLog->SetValidationStatus(eStatus);
        IH_LOG(CAPTURE_LEVEL_NORMAL, "IH:Reject Item  ItemID - %s,  Reject Type - %s", Item->RequestID.c_str(),
               eStatus.StringOf().c_str());
    }
}

void KioskLaneItemHandler::ShopperEntryPreProcess(ItemMotionStr* Item)
{
    switch (ItemList.CurrentEvent.Motion.Value())
    {
    case MotionEventBaseEnum::SEC_REC_RCV:
        IH_LOG(CAPTURE_LEVEL_ERROR, "IH:  This Should NEVER happen!! Need SEC_REC to even be in this function!!!!");
        break;
    case MotionEventBaseEnum::POS_REC_RCV:
        Item->ValidItem = ItemHandlerSupport::BVS_VALID;
        if (Item->ItemLog != nullptr)
        {
            Item->ItemLog->SetMeasuredWeight(0);
            Item->ItemLog->SetMeasuredHeight(0);
            Item->ItemLog->SetValidationStatus(ItemValidationStatusType::VALIDATED_NO_CHECK);
        }
        IH_LOG(CAPTURE_LEVEL_DEBUG, "IH:POS recv'd Weight valid - Process item");
        Item->NewAction = PROCESS_ITEM;
        ItemList.NewAction = ItemHandlerActionBaseEnum::PROCESS_LEAD_ITEM;
        break;
    case MotionEventBaseEnum::ABORT_RCV:
        Item->NewAction = REJECT_ITEM;
        ItemList.NewAction = ItemHandlerActionBaseEnum::REJECT;
        break;
    default:
        break;
    }
    if (Item->NewAction == REJECT_ITEM)
    {
        Item->ItemTimeoutID = KillItemActionTimer(Item->ItemTimeoutID);
        const ItemValidationStatusType eStatus = ConvertRejectReason(Item, Item->ValidItem);
        if (Item->ItemLog != nullptr)
            Item->ItemLog->SetValidationStatus(eStatus);
        IH_LOG(CAPTURE_LEVEL_NORMAL, "IH:  Reject Item  ItemID - %s,  Reject Type - %s", Item->RequestID.c_str(),
               eStatus.StringOf().c_str());
    }
}

void KioskLaneItemHandler::SetupNormalItemNewAction(ItemMotionStr* Item)
{
    if (Item->SecPtr == nullptr)
        return;
    ItemList.NewAction = ItemHandlerActionBaseEnum::PROCESS_LEAD_ITEM;
    IH_LOG(CAPTURE_LEVEL_NORMAL, "IH:  Security Record Recv'd / HandlingType is -  %d    ItemAction is -  %d",
           static_cast<int>(Item->ItemHandlingType), static_cast<int>(Item->NewAction));
}

// The kiosk rejects only aborted items (BVS_ABORT_ITEM): no log message goes out for them.
ItemValidationStatusType KioskLaneItemHandler::ConvertRejectReason(ItemMotionStr*,
                                                                   ItemHandlerSupport::BaseValidationState)
{
    return ItemValidationStatusType::REJECT_POS_ABORT_IH_IGNORE;
}

void KioskLaneItemHandler::RejectItem(ItemMotionStr*)
{
}
