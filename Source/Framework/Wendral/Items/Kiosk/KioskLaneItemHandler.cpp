/*
 * Drives a lane that follows one item at a time, by comparing a requested action (NewAction) with
 * the one last carried out (Action). Commands, packets and timers go to the base class first; what
 * it leaves is handled here by changing the lane record ItemList or by running MotionControlImpl,
 * which acts on the current state. Finished items leave through SendLogAndRemove or InitReject,
 * after which the scanner is enabled and InitIdleMode picks the resting state from the security
 * mode and the transaction flag. Force-validate mode stands apart: it drains answered items from
 * the front and holds the lane while a power failure is flagged.
 */
#include "KioskLaneItemHandler.h"

#include "DeviceControlPacket.h"
#include "DeviceThreadBase.h"
#include "EventPacket.h"
#include "ItemHandlerLogDataType.h"
#include "SupportFunc.h"
#include "ThreadBase.h"
#include "ThreadCancel.h"
#include "TimerEventPacket.h"

// The level is pasted behind CaptureLevelType::, so callers pass the bare enumerator name.
// __LINE__ expands where the macro is used, so the log shows the caller's line.
#define IH_LOG(level, ...) Log(CaptureLevelType::level, __LINE__, __VA_ARGS__)

const char* const KioskLaneItemHandler::TRANSACTION_STARTED_MSG = "TRANSACTION_STARTED_MSG";
const char* const KioskLaneItemHandler::TRANSACTION_COMPLETED_MSG = "TRANSACTION_COMPLETED_MSG";

KioskLaneItemHandler::KioskLaneItemHandler(DeviceThreadBase* pSource, const char* szSubSystem,
                                           const char* szUniqueName)
    : ItemHandlerDeviceBase(pSource, szSubSystem)
{
    ItemList.CurrentEvent.Motion = MotionEventBaseEnum::NO_EVENT;
    // These pointers refer to members of this same object, so they stay valid exactly as long as
    // the handler does. They are filled in before SetItemControl passes the record to the base.
    ItemList.StatePtr = &ItemList.State;
    ItemList.ReturnStatePtr = &ItemList.ReturnState;
    ItemList.PreScanReturnStatePtr = &ItemList.PreScanReturnState;
    ItemList.RecoveryReturnStatePtr = &ItemList.RecoveryReturnState;
    ItemList.ActionPtr = &ItemList.Action;
    ItemList.NewActionPtr = &ItemList.NewAction;
    SetItemControl(&ItemList);
    GenerateClassName("KioskLaneItemHandler");
    SetUniqueName(szUniqueName);
}

KioskLaneItemHandler::~KioskLaneItemHandler()
{
    // Runs while ItemList and ItemBuffer still exist; once this body ends the members are
    // destroyed, and the base destructor could no longer reach them.
    ClearItemBuffer();
}

zelkString KioskLaneItemHandler::KioskStateName()
{
    return ItemList.State.StringOf();
}

KioskLaneItemHandler::ItemMotionStr* KioskLaneItemHandler::LeadItem()
{
    // Both tests are needed because the count and the vector are kept separately:
    // InitItemStructure sets NumItems to 0 but leaves the slots in place. A null slot passes
    // through dynamic_cast as null, so callers must check the result.
    if (ItemList.NumItems == 0 || ItemList.Item.empty())
        return nullptr;
    return dynamic_cast<ItemMotionStr*>(ItemList.Item[0]);
}

void KioskLaneItemHandler::ReadyNextItem()
{
    IH_LOG(CAPTURE_LEVEL_NORMAL, "IH: Ready Next Item Requested.- EnableScanner()");
    EnableScannerImpl();
}

void KioskLaneItemHandler::SendLogAndRemove(ItemMotionStr* Item)
{
    // The id is copied because the record that holds it is about to be removed. Item must not be
    // null on entry and must not be used after this call. A record without a log is still removed,
    // just with nothing sent.
    const zelkString sRequestID = Item->RequestID;
    if (Item->ItemLog != nullptr)
        SendLogMsg2Ctrl(Item, sRequestID.c_str(), Item->ItemLog->GetValidationStatus());
    RemoveItemRecord(sRequestID.c_str());
}

void KioskLaneItemHandler::InitItemStructure(SecurityModeEnum eMode)
{
    // The pointers are set again before the base call, so they are in place whatever the base does
    // with them. The assignments after the call make this class's starting values the ones that
    // remain.
    ItemList.StatePtr = &ItemList.State;
    ItemList.ReturnStatePtr = &ItemList.ReturnState;
    ItemList.PreScanReturnStatePtr = &ItemList.PreScanReturnState;
    ItemList.RecoveryReturnStatePtr = &ItemList.RecoveryReturnState;
    ItemList.ActionPtr = &ItemList.Action;
    ItemList.NewActionPtr = &ItemList.NewAction;
    ItemHandlerDeviceBase::InitItemStructure(eMode);
    ItemList.NewAction = ItemHandlerActionBaseEnum::NO_LANE_ACTION;
    ItemList.Action = ItemHandlerActionBaseEnum::NO_LANE_ACTION;
    ItemList.NumItems = 0;
    ItemList.CurrentEvent.Motion = MotionEventBaseEnum::NO_EVENT;
    ItemList.CurrentEvent.EventData = 0;
    ItemList.CurrentEvent.EventTime = 0;
    ItemList.CurrentEvent.Active = false;
    ItemList.IHItemCount = 0;
    ItemList.ActiveTransaction = false;
    ItemBuffer.RecordActive = false;
    // Slots are set to null without deleting records or changing the vector's size; releasing
    // records is the job of ClearItemBuffer.
    for (ItemMotionBaseStr*& pSlot : ItemList.Item)
        pSlot = nullptr;
}

int KioskLaneItemHandler::GetInactiveStateValue()
{
    return ItemList.ActiveTransaction ? KioskLaneItemHandlerStateEnum::ACTIVE_TRANS_NO_ITEM
                                      : KioskLaneItemHandlerStateEnum::NO_ACTIVE_TRANSACTION;
}

int KioskLaneItemHandler::GetRecoveryReturnState(ItemHandlerBaseStateEnum* pStatePtr)
{
    // A null pointer is read as state value 0. Both assistant states lead back to SA_MODE, so
    // recovery does not resume an assistant item halfway. Other states, such as TENDERING, fall
    // back to the inactive state chosen by the transaction flag.
    const int eState = pStatePtr != nullptr ? pStatePtr->Value() : 0;
    if (eState == ItemHandlerBaseStateEnum::SA_MODE || eState == ItemHandlerBaseStateEnum::SA_MODE_ITEM_PROCESS)
        return ItemHandlerBaseStateEnum::SA_MODE;
    return GetInactiveStateValue();
}

void KioskLaneItemHandler::InitIdleMode(bool)
{
    // The bool argument is ignored. Since the full-security state depends on ActiveTransaction,
    // callers must update that flag before calling: true gives ACTIVE_TRANS_NO_ITEM, false gives
    // NO_ACTIVE_TRANSACTION. In the speed modes the flag plays no part.
    const SecurityModeEnum eMode = GetSecurityMode();
    if (eMode == SecurityModeEnum::FULL_SECURITY)
        ItemList.State = GetInactiveStateValue();
    else if (eMode == SecurityModeEnum::CUSTOMER_SPEED_MODE || eMode == SecurityModeEnum::CASHIER_SPEED_MODE)
        ItemList.State = ItemHandlerBaseStateEnum::SPEED_MODE;
    else
    {
        IH_LOG(CAPTURE_LEVEL_NORMAL, "IH: Invalid Security Mode !! Force Default Full Security - %d",
               ItemList.SecurityMode.Value());
        ItemList.State = GetInactiveStateValue();
    }
    IH_LOG(CAPTURE_LEVEL_NORMAL, "IH: Idle Mode entered - %s", KioskStateName().c_str());
    // Making the two actions equal drops any pending request, so the next MotionControlImpl run
    // sees no change and does not repeat the last step.
    ItemList.NewAction = ItemHandlerActionBaseEnum::NO_LANE_ACTION;
    ItemList.Action = ItemHandlerActionBaseEnum::NO_LANE_ACTION;
}

void KioskLaneItemHandler::InitRecovery()
{
    // The base recovery comes first, so the scanner is enabled only once it has finished.
    ItemHandlerDeviceBase::InitRecovery();
    ReadyNextItem();
}

void KioskLaneItemHandler::UpdateItemWeight(char, int, int)
{
}

void KioskLaneItemHandler::StartPlaybackSequence()
{
}

bool KioskLaneItemHandler::CurrentEventActive()
{
    return ItemList.CurrentEvent.Active;
}

void KioskLaneItemHandler::MotionControlImpl(const char* szFile, long lLine)
{
    try
    {
        IH_LOG(CAPTURE_LEVEL_DEBUG, "IH: MC: State -  %s, Action -  %s, NewAction -  %s :: file = %s, line = %d",
               KioskStateName().c_str(), ItemList.Action.StringOf().c_str(), ItemList.NewAction.StringOf().c_str(),
               szFile != nullptr ? szFile : "", static_cast<int>(lLine));
        ItemMotionStr* pLead = LeadItem();
        if (pLead != nullptr)
            IH_LOG(CAPTURE_LEVEL_DEBUG, "IH: MC: Lead Item Action -  %d, NewAction -  %d, Position -  %d, NewPosition -  %d",
                   pLead->Action, pLead->NewAction, pLead->Position, pLead->NewPosition);
        // Start-up and item processing act only when the requested action differs from the last
        // one, then copy it over. A second event carrying the same request therefore does nothing,
        // which keeps an item from being processed twice.
        const bool bNoChange = ItemList.NewAction.Value() == ItemList.Action.Value();
        switch (ItemList.State.Value())
        {
        case ItemHandlerBaseStateEnum::LANE_STARTUP:
            if (bNoChange)
                break;
            // Copied before the branches run, because InitIdleMode resets both actions; copying
            // afterwards would read the reset value instead of the request.
            ItemList.Action = ItemList.NewAction;
            if (ItemList.Action == ItemHandlerActionBaseEnum::WAIT_FOR_DEVICES_READY)
            {
                // Stops the start-up timer, whose expiry ProcessTimerData would otherwise turn
                // into a TIMEOUT event.
                if (m_ControllingSource != nullptr)
                    m_ControllingSource->TimerControl(KILL_TIMER, LANE_SM_STARTUP_TIMER, 0, 0, 0);
            }
            else if (ItemList.Action == ItemHandlerActionBaseEnum::EXIT_LANE_STARTUP)
                InitIdleMode(true);
            else if (ItemList.Action == ItemHandlerActionBaseEnum::ERROR_LANE_STARTUP && m_ControllingSource != nullptr)
                m_ControllingSource->SendSystemEventMessageToControl(
                    LogIdTypeDefintion::LOG_TYPE_EVENT_SEC_MODULE_FAILURE, "");
            break;
        case ItemHandlerBaseStateEnum::ITEM_IN_PROCESS:
            if (bNoChange)
            {
                IH_LOG(CAPTURE_LEVEL_DEBUG, "IH:MC: Event Ocurred but no change in Action   State -  %s    Action - %s",
                       KioskStateName().c_str(), ItemList.Action.StringOf().c_str());
                break;
            }
            if (pLead != nullptr)
            {
                // The lead item's own action and position advance only together with a change of
                // the lane action. If the lane action is unchanged, the item's new values stay
                // pending.
                pLead->Action = pLead->NewAction;
                pLead->Position = pLead->NewPosition;
            }
            ItemList.Action = ItemList.NewAction;
            if (ItemList.Action == ItemHandlerActionBaseEnum::PROCESS_LEAD_ITEM && pLead != nullptr)
            {
                // The status must be set before SendLogAndRemove, which reads it for the log
                // message. Without the POS_REC_RCV bit the item is logged with the status it
                // already has.
                if ((pLead->CurrentState & MotionEventBaseEnum::POS_REC_RCV) != 0 && pLead->ItemLog != nullptr)
                    pLead->ItemLog->SetValidationStatus(ItemValidationStatusType::VALIDATED_NO_CHECK);
                SendLogAndRemove(pLead);
                IH_LOG(CAPTURE_LEVEL_NORMAL, "IH:MC: Item PROCESSED");
                // pLead is no longer usable here, as its record has been removed. InitIdleMode
                // then leaves ITEM_IN_PROCESS and clears the actions.
                ReadyNextItem();
                InitIdleMode(true);
            }
            else if (ItemList.Action == ItemHandlerActionBaseEnum::REJECT)
                InitReject();
            break;
        case ItemHandlerBaseStateEnum::FORCE_VALIDATE:
            // Runs without looking at bNoChange: what matters here is whether the items have their
            // answers, so each event gets a chance to drain the list.
            ProcessItemsInForceValidateMode();
            break;
        case ItemHandlerBaseStateEnum::SA_MODE:
        case ItemHandlerBaseStateEnum::SA_MODE_ITEM_PROCESS:
            if (bNoChange)
                IH_LOG(CAPTURE_LEVEL_DEBUG, "IH:MC: Event Ocurred but no change in Action   State -  %s    Action - %s",
                       KioskStateName().c_str(), ItemList.Action.StringOf().c_str());
            break;
        default:
            break;
        }
    }
    catch (...)
    {
        ThreadCancel::PassOn();
        // When control gets here the exception is logged and not rethrown, so the caller carries
        // on with whatever state had been reached.
        IH_LOG(CAPTURE_LEVEL_ERROR, "IH: Unknown Exception in MotionControl !!!");
    }
}

void KioskLaneItemHandler::InitReject()
{
    try
    {
        SendMsg2Ctrl(DISABLE_ITEM_PROCESSING_MSG, "");
        // Under a power failure the items are not rejected here; they are left to force-validate
        // mode, and the scanner is not enabled by this method.
        if (ItemList.PowerFailedEvent)
        {
            InitForceValidateModeImpl(true, __FILE__, __LINE__);
            return;
        }
        // Goes from the last index down, so the entries still to be visited lie below the one
        // being removed. With three items the order is 2, 1, 0. The count is read once, before any
        // removal.
        for (int i = ItemList.NumItems - 1; i >= 0; --i)
        {
            // The index is checked against the vector as well, since NumItems is a separate count.
            // A missing or null entry is logged and skipped, and the remaining items are still
            // rejected.
            ItemMotionStr* pItem =
                i < static_cast<int>(ItemList.Item.size()) ? dynamic_cast<ItemMotionStr*>(ItemList.Item[i]) : nullptr;
            if (pItem == nullptr)
            {
                IH_LOG(CAPTURE_LEVEL_WARNING, "IH: Cannot Reject Item - Pointer = NULL, Index = %d", i);
                continue;
            }
            IH_LOG(CAPTURE_LEVEL_NORMAL, "IH: Rejecting Item - %s", pItem->RequestID.c_str());
            // An item whose own action is REJECT_ITEM keeps the status it already has; the others
            // are marked as rejected on account of another item.
            if (pItem->Action != REJECT_ITEM && pItem->ItemLog != nullptr)
                pItem->ItemLog->SetValidationStatus(ItemValidationStatusType::REJECT_OTHER_ITEM);
            const zelkString sRequestID = pItem->RequestID;
            // Unlike SendLogAndRemove, this sends a log only for items that have an abort or a POS
            // record. Others are removed without one. The id is copied first because the removal
            // needs it.
            if ((pItem->CurrentState & (MotionEventBaseEnum::ABORT_RCV | MotionEventBaseEnum::POS_REC_RCV)) != 0 &&
                pItem->ItemLog != nullptr)
                SendLogMsg2Ctrl(pItem, sRequestID.c_str(), pItem->ItemLog->GetValidationStatus());
            RemoveItemRecord(sRequestID.c_str());
        }
        ReadyNextItem();
        InitIdleMode(true);
    }
    catch (...)
    {
        ThreadCancel::PassOn();
        IH_LOG(CAPTURE_LEVEL_ERROR, "Unknown Exception in InitReject");
    }
}

void KioskLaneItemHandler::ProcessItemsInForceValidateMode()
{
    // The lead is fetched again after each removal, so the loop depends on the record really
    // leaving slot 0. It stops at the first unanswered item: with A answered, B waiting and C
    // answered, only A goes, and C waits behind B.
    for (ItemMotionStr* pLead = LeadItem();
         pLead != nullptr && (pLead->CurrentState & (MotionEventBaseEnum::ABORT_RCV | MotionEventBaseEnum::POS_REC_RCV)) != 0;
         pLead = LeadItem())
    {
        // An item with only the abort bit keeps its present status; one with both bits is marked
        // VALIDATED_NO_CHECK.
        if ((pLead->CurrentState & MotionEventBaseEnum::POS_REC_RCV) != 0 && pLead->ItemLog != nullptr)
            pLead->ItemLog->SetValidationStatus(ItemValidationStatusType::VALIDATED_NO_CHECK);
        SendLogAndRemove(pLead);
    }
    // The mode ends only when the list is empty and no power failure is flagged, so an empty lane
    // still stays here until the power event is cleared.
    if (!ItemList.PowerFailedEvent && ItemList.NumItems == 0)
    {
        ReadyNextItem();
        // This exit goes to the saved RecoveryReturnState instead of through InitIdleMode, so it
        // has to clear the two actions itself.
        ItemList.NewAction = ItemHandlerActionBaseEnum::NO_LANE_ACTION;
        ItemList.Action = ItemHandlerActionBaseEnum::NO_LANE_ACTION;
        ItemList.State = ItemList.RecoveryReturnState;
    }
}

bool KioskLaneItemHandler::ProcessItemHandlerCommand(DeviceControlPacket* pData)
{
    if (ItemHandlerDeviceBase::ProcessItemHandlerCommand(pData))
        return true;
    if (pData == nullptr)
        return false;
    const zelkString sCommand = pData->GetCommand();
    // Taken once, before any branch changes the state, so the later tests and the saved return
    // state refer to the state in which the command arrived.
    const int eState = ItemList.State.Value();
    if (sCommand == TRANSACTION_STARTED_MSG)
    {
        LogItemHandlerDebugEvents("Start Transaction");
        // A start counts only in NO_ACTIVE_TRANSACTION; elsewhere, such as in SPEED_MODE, neither
        // flag nor state changes. Both transaction messages return false even when acted on,
        // unlike the tender and assistant commands, which return true once dealt with.
        if (eState == KioskLaneItemHandlerStateEnum::NO_ACTIVE_TRANSACTION)
        {
            ItemList.ActiveTransaction = true;
            InitIdleMode(true);
        }
        return false;
    }
    if (sCommand == TRANSACTION_COMPLETED_MSG)
    {
        // Accepted in any state. The flag is cleared first because InitIdleMode reads it, so under
        // full security the lane lands in NO_ACTIVE_TRANSACTION.
        ItemList.ActiveTransaction = false;
        InitIdleMode(true);
        LogItemHandlerDebugEvents("Stop Transaction");
        return false;
    }
    if (sCommand == START_TENDER_MODE)
    {
        // SA_MODE too: the base leaves it to the lane there, and tendering returns to it.
        const bool bTenderable = eState == ItemHandlerBaseStateEnum::SPEED_MODE ||
                                 eState == ItemHandlerBaseStateEnum::PRE_SCAN ||
                                 eState == ItemHandlerBaseStateEnum::SA_MODE ||
                                 eState == KioskLaneItemHandlerStateEnum::NO_ACTIVE_TRANSACTION ||
                                 eState == KioskLaneItemHandlerStateEnum::ACTIVE_TRANS_NO_ITEM;
        if (!bTenderable)
            return false;
        // An item still on the list blocks tendering: the refusal carries IHNR_ActiveItem and the
        // unchanged state's status, and the command counts as handled.
        if (ItemList.NumItems != 0)
        {
            SendModeResponseMsg2Ctrl(START_TENDER_RESPONSE, false, IHNR_ActiveItem, GetItemHandlerDeviceStatus(eState));
            IH_LOG(CAPTURE_LEVEL_WARNING,
                   "START_TENDER_MODE message received but NOT in valid mode so sent NAK with reason - %d",
                   static_cast<int>(IHNR_ActiveItem));
            return true;
        }
        // The state has not changed yet at this point, so the TENDERING status is passed
        // explicitly instead of being taken from ItemList.State.
        SendModeResponseMsg2Ctrl(START_TENDER_RESPONSE, true, IHNR_Default,
                                 GetItemHandlerDeviceStatus(ItemHandlerBaseStateEnum::TENDERING));
        IH_LOG(CAPTURE_LEVEL_WARNING, "START_TENDER_MODE message received, sent ACK");
        // PRE_SCAN is saved as ACTIVE_TRANS_NO_ITEM, while any other state is saved as it is;
        // SA_MODE, for example, stays SA_MODE. The cast gives both arms of the conditional the
        // type int.
        ItemList.ReturnState = eState == ItemHandlerBaseStateEnum::PRE_SCAN
                                   ? static_cast<int>(KioskLaneItemHandlerStateEnum::ACTIVE_TRANS_NO_ITEM)
                                   : eState;
        ItemList.State = ItemHandlerBaseStateEnum::TENDERING;
        return true;
    }
    if (sCommand == STOP_TENDER_MODE)
    {
        InitIdleMode(true);
        return true;
    }
    if (sCommand == STOP_SA_MODE)
    {
        if (eState == ItemHandlerBaseStateEnum::SA_MODE)
        {
            InitIdleMode(true);
            return true;
        }
        IH_LOG(CAPTURE_LEVEL_WARNING, "Received STOP_SA_MODE in Invalid State - %s", KioskStateName().c_str());
        // With items still listed the command is taken as handled, but no response is sent and the
        // state stays. With an empty list the exit is acknowledged and the lane goes idle.
        if (ItemList.NumItems != 0)
            return true;
        ItemList.DelayedSaExit = false;
        ItemList.ReturnState = KioskLaneItemHandlerStateEnum::ACTIVE_TRANS_NO_ITEM;
        SendModeResponseMsg2Ctrl(STOP_SA_RESPONSE, true, IHNR_Default,
                                 GetItemHandlerDeviceStatus(KioskLaneItemHandlerStateEnum::ACTIVE_TRANS_NO_ITEM));
        ReadyNextItem();
        InitIdleMode(true);
        return true;
    }
    return false;
}

bool KioskLaneItemHandler::ProcessGenericPacket(EventPacket* pData)
{
    if (ItemHandlerDeviceBase::ProcessGenericPacket(pData))
        return true;
    if (pData == nullptr)
        return false;
    const zelkString strId = pData->GetPacketID();
    // Declared outside the try block so that the catch handler can also reset the shutdown flag.
    ThreadBase* pThread = nullptr;
    try
    {
        IH_LOG(CAPTURE_LEVEL_NORMAL, "ItmHndlr Received MsgType %s: TICK:%u", strId.c_str(),
               static_cast<unsigned>(SupportFunc::getTickCount()));
        ItemList.CurrentEvent.Active = false;
        const int eState = ItemList.State.Value();
        if (strId == POWER_STATUS_MSG)
        {
            // Ignored in FORCE_VALIDATE too, so a repeated power message does not enter that mode
            // a second time.
            if (eState == ItemHandlerBaseStateEnum::LANE_STARTUP || eState == ItemHandlerBaseStateEnum::FORCE_VALIDATE)
                IH_LOG(CAPTURE_LEVEL_NORMAL, "Not in proper state to handle power event, ignoring!");
            else
            {
                IH_LOG(CAPTURE_LEVEL_WARNING, "IH: Power Event  -  Initial Power FAIL EVENT!!");
                // Set as well as the mode, because ProcessItemsInForceValidateMode checks it
                // before letting the lane resume.
                ItemList.PowerFailedEvent = true;
                InitForceValidateModeImpl(true, __FILE__, __LINE__);
            }
        }
        else if (strId == POWER_EVENT_CLEARED_MSG)
        {
            if (eState == ItemHandlerBaseStateEnum::LANE_STARTUP)
                IH_LOG(CAPTURE_LEVEL_NORMAL, "Not in proper state to handle power event, ignoring!");
            else
            {
                IH_LOG(CAPTURE_LEVEL_WARNING, "IH: Control has Cleared the Power Event -  RESUME Normal operation!!");
                if (ItemList.NumItems != 0)
                    IH_LOG(CAPTURE_LEVEL_ERROR,
                           "IH: Power Restored but Items still active, WAIT for POS or ABORT in order to continue!!!");
                else
                {
                    // Must be cleared before the call: the exit test there requires it to be
                    // false, and otherwise the lane would stay in force-validate mode.
                    ItemList.PowerFailedEvent = false;
                    ProcessItemsInForceValidateMode();
                }
            }
        }
        else if (strId == FORCE_VALIDATE_AND_PREPARE_TO_EXIT_MSG)
            InitForceValidateModeImpl(false, __FILE__, __LINE__);
        else if (strId == EventPacket::PREPARE_FOR_SHUTDOWN_PACKET_ID)
        {
            IH_LOG(CAPTURE_LEVEL_WARNING, "IH: Asked to Shutdown, Active Items = %d", static_cast<int>(ItemList.NumItems));
            // A null source, or one that is not a ThreadBase, gives null; the flag is then left
            // alone and the shutdown steps still run.
            pThread = dynamic_cast<ThreadBase*>(m_ControllingSource);
            if (pThread != nullptr)
                pThread->SetWaitingOnShutdownResponse(true);
            InitForceValidateModeImpl(true, __FILE__, __LINE__);
        }
        // Runs after every packet that gets this far, including unknown ids, so items already
        // answered are drained in the same call that entered force-validate mode. The shutdown
        // flag stays set until this has finished.
        MotionControlImpl(__FILE__, __LINE__);
        if (pThread != nullptr)
            pThread->SetWaitingOnShutdownResponse(false);
    }
    catch (...)
    {
        ThreadCancel::PassOn();
        if (pThread != nullptr)
            pThread->SetWaitingOnShutdownResponse(false);
        IH_LOG(CAPTURE_LEVEL_ERROR, "ItemHandler: Generic Error");
    }
    // True for any non-null packet, even one with an unknown id or one whose handling threw.
    return true;
}

bool KioskLaneItemHandler::ProcessTimerData(TimerEventPacket* pData)
{
    if (ItemHandlerDeviceBase::ProcessTimerData(pData))
        return true;
    if (pData == nullptr)
        return false;
    try
    {
        const unsigned int nId = static_cast<unsigned int>(pData->GetTimerId());
        IH_LOG(CAPTURE_LEVEL_WARNING, "IH: Timer Triggered  ID = %d", static_cast<int>(nId));
        if (nId == EAS_RED_LIGHT_TIMER)
            SendDeviceDataCommand("SecurityLights", "RedLight", "Off");
        else if (nId == LANE_SM_STARTUP_TIMER)
        {
            // The start-up time-out reaches item security as its TIMEOUT event, so a kiosk
            // whose board never answers leaves LANE_STARTUP.
            UpdateCurrentEvent(MotionEventBaseEnum::TIMEOUT, static_cast<int>(LANE_SM_STARTUP_TIMER), 0);
            // No item belongs to a start-up time-out, hence the null. The event is recorded first,
            // and MotionControlImpl comes last because it acts on the requested action as it then
            // stands.
            ItemSecurity(nullptr);
            MotionControlImpl(__FILE__, __LINE__);
        }
        else
            IH_LOG(CAPTURE_LEVEL_WARNING, "IH: Unknown Timer ID received  ID - %d", static_cast<int>(nId));
    }
    catch (...)
    {
        ThreadCancel::PassOn();
        IH_LOG(CAPTURE_LEVEL_WARNING, "Unhandled Exception in ProcessTimerData!!!!!");
    }
    // Unknown timer ids and caught exceptions are also reported as handled; only a null packet
    // gives false.
    return true;
}
