// ItemHandlerDeviceBase: the item commands of the controlling application (device class
// "ItemHandler"): purchases, scans, security and sale records, item type changes, aborts,
// assistant and tender modes, suspend and resume, and clearing the EAS alarm.
//
// Documents: a command's document stays the packet's, except the security record and the
// sale response, whose records take a loaded document over; the packet then lets go of it
// without freeing it.
#include <exception>
#include <memory>

#include "AddItemResponseType.h"
#include "CaptureSupport.h"
#include "DeviceControlPacket.h"
#include "DeviceThreadBase.h"
#include "ExceptionDefs.h"
#include "ItemHandlerDeviceBase.h"
#include "ItemHandlerSupport.h"
#include "SecurityRecordType.h"
#include "TransportMethodRules.h"
#include "XMLDataWrapper.h"

#define IH_LOG(level, ...) Log(CaptureLevelType::level, __LINE__, __VA_ARGS__)

namespace
{

// ItemTypeChangedCommand applies this to both the old and the new type, so an item can move only
// among these three.
bool ItemCommandTypeIsChangeable(int eType)
{
    return eType == ItemTypeDefinitionEnum::NORMAL || eType == ItemTypeDefinitionEnum::QUANTITY_REQUIRED ||
           eType == ItemTypeDefinitionEnum::WEIGHT_REQUIRED;
}

// A missing or unloaded document reads as an empty string, so callers need no document check of
// their own and treat it like an absent request id.
zelkString ItemCommandText(XMLDataWrapper* pDoc, const char* szPath)
{
    return pDoc != nullptr && pDoc->Loaded() ? pDoc->GetDataStr(szPath, TRUE) : zelkString();
}

// A missing or unloaded document counts as false.
bool ItemCommandFlag(XMLDataWrapper* pDoc, const char* szPath)
{
    return pDoc != nullptr && pDoc->Loaded() && pDoc->GetDataBool(szPath, TRUE);
}

} // namespace

// Passes a command to its handler and returns the handler's answer. False is not a sign of
// failure: several handlers do their work and still return false, and so does a command that has
// no branch here. The handlers use pData and m_ItemControlPtr without checking them again, so they
// depend on the test at the top.
bool ItemHandlerDeviceBase::ProcessItemHandlerCommand(DeviceControlPacket* pData)
{
    if (pData == nullptr || m_ItemControlPtr == nullptr)
        return false;
    // Until the lane opens, every command is dropped, yet reported as handled.
    if (LaneAction() == ItemHandlerActionBaseEnum::WAIT_FOR_LANE_OPEN)
    {
        IH_LOG(CAPTURE_LEVEL_NORMAL, "Item Handler Command Ignored...Lane is not open yet.");
        return true;
    }

    const zelkString sCommand = pData->GetCommand();
    if (sCommand == ITEM_PURCHASE_STARTED_MSG)
        return ItemPurchaseStartedCommand();
    if (sCommand == CANCEL_ITEM_PURCHASE_MSG)
        return CancelItemPurchaseCommand();
    if (sCommand == ITEM_SCANNED_MSG)
        return ItemScannedCommand(pData);
    if (sCommand == SECURITY_RECORD_RECEIVED_MSG)
        return SecurityRecordReceivedCommand(pData);
    if (sCommand == POS_ITEM_RECEIVED_MSG)
        return PosItemReceivedCommand(pData);
    if (sCommand == ITEM_TYPE_CHANGED_MSG)
        return ItemTypeChangedCommand(pData);
    if (sCommand == ASSISTANT_CARD_SCANNED_MSG)
        return AssistantCardScannedCommand();
    if (sCommand == ABORT_ITEM_MSG)
        return AbortItemCommand(pData);
    if (sCommand == START_SA_MODE)
        return StartSaModeCommand();
    if (sCommand == STOP_SA_MODE)
        return StopSaModeCommand();
    if (sCommand == START_TENDER_MODE)
        return StartTenderModeCommand();
    if (sCommand == STOP_TENDER_MODE)
        return StopTenderModeCommand();
    if (sCommand == SUSPEND_OPERATION)
        return SuspendOperationCommand();
    if (sCommand == RESUME_OPERATION)
        return ResumeOperationCommand();
    if (sCommand == CLEAR_EAS_PROCESS)
        return ClearEasProcessCommand();
    // The check's own result is dropped, and the command still ends with false.
    if (sCommand == CONFIG_CHANGED_MSG)
        WarnWhenEverySecurityCheckIsSkipped();
    return false;
}

// The caller passes its own __LINE__, so the report points to the place that found the error and
// not to this helper.
void ItemHandlerDeviceBase::ReportItemCommandError(const zelkString& sTarget, const char* szKey, const char* szMessage,
                                                   long nLine)
{
    PostDeviceErrorMessageImpl(sTarget.c_str(), "ItemHandler", "ItemHandler", 0, 0, szKey, szMessage, nLine, __FILE__);
}

// Gives an empty string if there is no state pointer, so the log calls can use it freely.
zelkString ItemHandlerDeviceBase::LaneStateName()
{
    return m_ItemControlPtr->StatePtr != nullptr ? m_ItemControlPtr->StatePtr->StringOf() : zelkString();
}

// Does nothing without a state pointer, so a caller cannot take the change for granted.
void ItemHandlerDeviceBase::SetLaneState(int eState)
{
    if (m_ItemControlPtr->StatePtr != nullptr)
        *m_ItemControlPtr->StatePtr = eState;
}

// Gives -1 if the lane has no return state pointer.
int ItemHandlerDeviceBase::LaneReturnState()
{
    return m_ItemControlPtr->ReturnStatePtr != nullptr ? m_ItemControlPtr->ReturnStatePtr->Value() : -1;
}

void ItemHandlerDeviceBase::SetLaneReturnState(int eState)
{
    if (m_ItemControlPtr->ReturnStatePtr != nullptr)
        *m_ItemControlPtr->ReturnStatePtr = eState;
}

// Where the lane goes when tendering ends under an assistant: back to assistant mode in
// cashier speed mode, else to the lane's idle state.
int ItemHandlerDeviceBase::ReturnStateAfterTendering()
{
    // The cast gives both branches of the conditional the type int.
    return m_ItemControlPtr->SecurityMode == SecurityModeEnum::CASHIER_SPEED_MODE
               ? static_cast<int>(ItemHandlerBaseStateEnum::SA_MODE)
               : GetInactiveStateValue();
}

// Returns false whether or not the purchase start was accepted.
bool ItemHandlerDeviceBase::ItemPurchaseStartedCommand()
{
    if (CheckForPurchaseStartedValid())
    {
        // The present state has to be saved before PRE_SCAN replaces it, or the way back would be
        // lost.
        if (m_ItemControlPtr->PreScanReturnStatePtr != nullptr)
            *m_ItemControlPtr->PreScanReturnStatePtr = LaneState();
        SetLaneState(ItemHandlerBaseStateEnum::PRE_SCAN);
    }
    else
        IH_LOG(CAPTURE_LEVEL_WARNING, "IH: ITEM_PURCHASE_STARTED_MSG received in State = %s, ", LaneStateName().c_str());
    // Sent in both cases, even if the lane refused to enter PRE_SCAN.
    SendDeviceDataCommand("CouponReader", "CouponReader", "OpenDoorNoLight");
    return false;
}

// Only a lane in PRE_SCAN has something to undo; in other states the command is logged and nothing
// changes.
bool ItemHandlerDeviceBase::CancelItemPurchaseCommand()
{
    if (LaneState() == ItemHandlerBaseStateEnum::PRE_SCAN)
        ExitPrescanState();
    else
        IH_LOG(CAPTURE_LEVEL_WARNING, "IH: CANCEL_ITEM_PURCHASE_MSG received in State = %s, ", LaneStateName().c_str());
    return false;
}

// Activates a record for the scanned item, fills in how it was entered and lets
// StartNewItemHandling choose the lane state. Each path returns true, and a refusal shows only in
// the error report sent to the packet's source.
bool ItemHandlerDeviceBase::ItemScannedCommand(DeviceControlPacket* pData)
{
    // The lane leaves PRE_SCAN first, so that activation and admission work on the state that
    // follows it.
    if (LaneState() == ItemHandlerBaseStateEnum::PRE_SCAN)
        TransitionPreScanState();

    XMLDataWrapper* pDoc = pData->GetContainedDataPtr();
    const zelkString sRequestID = ItemCommandText(pDoc, "//PurchaseRequest/RequestID");
    bool bVariableWeight = false;
    // The flag stays false unless the option is on, whatever the document says. SetItemSecurity
    // reads it later, when the security record arrives, and may then turn the item into
    // WEIGHT_REQUIRED.
    if (m_Config.GetOptionBool("UsePOSWeightToValidateEmbeddedBarcodeItems"))
        bVariableWeight = ItemCommandText(pDoc, "//PurchaseRequest/TarviaItemEntry/ExtraData/AlternateDBLookupDescription") ==
                          "VariableWeight";
    const bool bMobile = ItemCommandFlag(pDoc, "//PurchaseRequest/TarviaItemEntry/MobileTerminalInput");
    const bool bHandScanner = ItemCommandFlag(pDoc, "//PurchaseRequest/TarviaItemEntry/HandScannerInput");
    const zelkString sSource = pData->GetSourceName();

    IH_LOG(CAPTURE_LEVEL_MARKPOINT, "Request ID %s, Item Handler Received Command: %s", sRequestID.c_str(),
           ITEM_SCANNED_MSG);
    // A scan that names no item (no document, or no request id in it) activates no record:
    // nothing could find the record again to settle or free it.
    ItemMotionBaseStr* pItem = sRequestID.empty() ? nullptr : ActivateItemRecord(sRequestID.c_str(), sSource.c_str());
    if (pItem == nullptr)
    {
        ReportItemCommandError(sSource, "ITEM_ACTIVATION_NOT_ALLOWED", "Cannot Activate New Item !!!  Reject Item ??",
                               __LINE__);
        return true;
    }
    pItem->MobileTerminalInput = bMobile;
    pItem->OverrideWeightSecurityWithPosWeight = bVariableWeight;
    pItem->HandScannerInput = bHandScanner;
    // Must be set before StartNewItemHandling, which picks its override branch by this flag.
    if (LaneState() == ItemHandlerBaseStateEnum::SA_MODE)
        pItem->Override = true;
    if (!StartNewItemHandling(pItem))
        ReportItemCommandError(sSource, "ITEM_ACTIVATION_NOT_ALLOWED",
                               "Cannot Determine New Item Action!!!  Reject Item ??", __LINE__);
    return true;
}

// Builds a security record from the packet's document and attaches it to the item with the same
// request id. Ownership moves in steps: from packet to record, from the local pointer to the item,
// and only then does ItemSecurity run.
bool ItemHandlerDeviceBase::SecurityRecordReceivedCommand(DeviceControlPacket* pData)
{
    const zelkString sSource = pData->GetSourceName();
    XMLDataWrapper* pDoc = pData->GetContainedDataPtr();
    // This test comes before the packet lets go, so a refused document remains the packet's to
    // free.
    if (pDoc == nullptr || !pDoc->Loaded() || !m_IH_Support)
    {
        ReportItemCommandError(sSource, "INVALID_SECURTY_RECORD", "Security Packet is invalid", __LINE__);
        return true;
    }
    // The document is logged while the packet still holds it; after the handover its lifetime
    // depends on the new record.
    if (CaptureSupport* pCapture = GetCaptureSupport())
        pCapture->DebugCaptureXMLContent(pDoc, 0, __FILE__, __LINE__, "IH: XML Data Received Command = %s, Data=",
                                         SECURITY_RECORD_RECEIVED_MSG);

    // The record takes the loaded document over and frees it; the packet only lets go.
    pData->ReleaseContainedData(false);
    // The local owner frees the record, and the document with it, on every return before an item
    // has taken it over.
    std::unique_ptr<SecurityRecordType> pRecord(m_IH_Support->GetNewSecurityRecord(pDoc));
    if (!pRecord || !pRecord->Valid())
    {
        ReportItemCommandError(sSource, "INVALID_SECURTY_RECORD", "Security Packet is invalid", __LINE__);
        return true;
    }
    // A record that carried no CheckSecurityRandomValue got its audit draw (0 to 100) from
    // the support's one generator as it was built.

    const zelkString sRequestID = pRecord->GetRequestID();
    IH_LOG(CAPTURE_LEVEL_NORMAL, "IH:Security Record Received %s", sRequestID.c_str());
    IH_LOG(CAPTURE_LEVEL_MARKPOINT, "Request ID %s, Item Handler Received Security Record", sRequestID.c_str());
    // A plain copy of the pointer is kept for the comparison after the call, which shows whether
    // the item really took the record.
    SecurityRecordType* pHanded = pRecord.get();
    ItemMotionBaseStr* pItem = SetItemSecurity(sRequestID.c_str(), sSource.c_str(), pHanded);
    if (pItem != nullptr && pItem->SecPtr == pHanded)
    {
        // Has to come right after the handover. If ItemSecurity threw or removed the item while
        // the local pointer still owned the record, the record would be freed twice.
        pRecord.release();
        UpdateCurrentEvent(MotionEventBaseEnum::SEC_REC_RCV, 0, 0);
        ItemSecurity(pItem);
        return true;
    }
    // Reached if no item has this request id, and also if attaching failed before the item took
    // the record. The local pointer then frees the record on return.
    zelkString sError;
    sError.Format("Error Setting Item Security - No Valid item found to match given RequestID: %s !!!",
                  sRequestID.c_str());
    ReportItemCommandError(sSource, "INVALID_SECURTY_RECORD", sError.c_str(), __LINE__);
    return true;
}

// Attaches a sale response to its item, much like a security record, but a response that fails to
// load does not end the command early.
bool ItemHandlerDeviceBase::PosItemReceivedCommand(DeviceControlPacket* pData)
{
    const zelkString sSource = pData->GetSourceName();
    XMLDataWrapper* pDoc = pData->GetContainedDataPtr();
    std::unique_ptr<AddItemResponseType> pResponse(new AddItemResponseType(false));
    // A loaded document is adopted and freed by the read-only load; any other stays the packet's.
    if (pDoc != nullptr && pDoc->Loaded())
        pData->ReleaseContainedData(false);
    else
        pDoc = nullptr;
    // After a failed load the lookup still follows, so a response that also matches no item leads
    // to a second error report.
    if (!pResponse->LoadFromDataPacket(nullptr, pDoc, true))
        ReportItemCommandError(sSource, "INVALID_POS_RECORD", "POS_ITEM_RECEIVED_MSG - Not valid!", __LINE__);

    const zelkString sRequestID = pResponse->GetRequestID();
    ItemMotionBaseStr* pItem = GetItemIndex(sRequestID.c_str());
    if (pItem != nullptr)
    {
        IH_LOG(CAPTURE_LEVEL_NORMAL, "IH:POS Rec Recv'd: Item Num = %s", sRequestID.c_str());
        IH_LOG(CAPTURE_LEVEL_MARKPOINT, "Request ID %s, Item Handler Received POS Response", sRequestID.c_str());
        // A second response for the same item replaces the first, which is freed here. A response
        // that matches no item is freed by its local owner at the end of the command.
        if (pItem->PosPtr != pResponse.get())
            delete pItem->PosPtr;
        pItem->PosPtr = pResponse.release();
        UpdateCurrentEvent(MotionEventBaseEnum::POS_REC_RCV, 0, 0);
        ItemSecurity(pItem);
    }
    else
    {
        zelkString sError;
        sError.Format("No Valid item found for POS Record to match given RequestID: %s !!!", sRequestID.c_str());
        ReportItemCommandError(sSource, "INVALID_POS_RECORD", sError.c_str(), __LINE__);
    }
    // Depends on the option alone: without a security module the playback starts even if no item
    // matched.
    if (!m_Config.GetOptionBool("SecurityModuleAvailable"))
        StartPlaybackSequence();
    return true;
}

// Changes an item's type on request and has its security evaluated again. Each outcome returns
// true; a refusal is only logged.
bool ItemHandlerDeviceBase::ItemTypeChangedCommand(DeviceControlPacket* pData)
{
    XMLDataWrapper* pDoc = pData->GetContainedDataPtr();
    const zelkString sRequestID = ItemCommandText(pDoc, "//ChangeItemType/RequestID");
    const ItemTypeDefinitionEnum eNewType(ItemCommandText(pDoc, "//ChangeItemType/NewItemType").c_str());
    IH_LOG(CAPTURE_LEVEL_NORMAL, "IH:Item Type Changed: Item Requet Id = %s, NewType= %s.", sRequestID.c_str(),
           eNewType.StringOf().c_str());

    ItemMotionBaseStr* pItem = GetItemIndex(sRequestID.c_str());
    // An unknown item and an unchanged type share one exit, so repeating a change has no further
    // effect and triggers no new evaluation.
    if (pItem == nullptr || pItem->ItemType.Value() == eNewType.Value())
    {
        IH_LOG(CAPTURE_LEVEL_WARNING, "No Valid item found for ChangeItemType OR No change to Item Type");
        return true;
    }
    // NORMAL to WEIGHT_REQUIRED is accepted. If either the present or the requested type lies
    // outside the three changeable ones, the item keeps its type.
    if (ItemCommandTypeIsChangeable(pItem->ItemType.Value()) && ItemCommandTypeIsChangeable(eNewType.Value()))
    {
        // The new type must be in place before ItemSecurity gets the item, or the evaluation would
        // work with the old one.
        pItem->ItemType = eNewType;
        UpdateCurrentEvent(MotionEventBaseEnum::ITEM_TYPE_CHANGE, 0, 0);
        ItemSecurity(pItem);
    }
    else
        IH_LOG(CAPTURE_LEVEL_WARNING, "IH: INVALID Change of Item Type");
    return true;
}

// True means the card scan is swallowed because the lane is busy with items or in forced
// validation. In the remaining states the command returns false and changes nothing.
bool ItemHandlerDeviceBase::AssistantCardScannedCommand()
{
    IH_LOG(CAPTURE_LEVEL_DEBUG, "Received ASSISTANT_CARD_SCANNED message");
    switch (LaneState())
    {
    case ItemHandlerBaseStateEnum::ITEM_IN_PROCESS:
    case ItemHandlerBaseStateEnum::MULTIPLE_ITEMS:
    case ItemHandlerBaseStateEnum::REJECTING_ALL:
    case ItemHandlerBaseStateEnum::FORCE_VALIDATE:
        IH_LOG(CAPTURE_LEVEL_DEBUG, "IH: Received ASSISTANT_CARD_SCANNED message - UNEXPECTED !! - Ignore");
        return true;
    default:
        return false;
    }
}

// Only looks up the item and passes it to AbortItem; an unknown request id is logged and still
// counts as handled.
bool ItemHandlerDeviceBase::AbortItemCommand(DeviceControlPacket* pData)
{
    const zelkString sRequestID = ItemCommandText(pData->GetContainedDataPtr(), "//PurchaseRequest/RequestID");
    IH_LOG(CAPTURE_LEVEL_NORMAL, "IH:Item Aborted:  RequestID = %s, Source = %s", sRequestID.c_str(),
           pData->GetSourceName().c_str());
    if (ItemMotionBaseStr* pItem = GetItemIndex(sRequestID.c_str()))
        AbortItem(pItem);
    else
        IH_LOG(CAPTURE_LEVEL_WARNING, "No Valid item found for AbortItem !!!");
    return true;
}

// Moves the lane into assistant mode if no item is open and remembers where to return. The branch
// is chosen by the base view of the state, while the refusal and the answer to a repeated request
// carry the status of the actual state.
bool ItemHandlerDeviceBase::StartSaModeCommand()
{
    const int eState = LaneState();
    int eView = GetBaseViewOfItemHandlerState(eState);
    switch (eView)
    {
    case ItemHandlerBaseStateEnum::LANE_STARTUP:
    case ItemHandlerBaseStateEnum::ITEM_IN_PROCESS:
    case ItemHandlerBaseStateEnum::MULTIPLE_ITEMS:
    case ItemHandlerBaseStateEnum::REJECT_ONE:
    case ItemHandlerBaseStateEnum::REJECTING_ALL:
    case ItemHandlerBaseStateEnum::FORCE_VALIDATE:
        IH_LOG(CAPTURE_LEVEL_WARNING, "START_SA_MODE message received but NOT in valid mode so sent NAK with reason - %d",
               static_cast<int>(IHNR_ActiveItem));
        SendModeResponseMsg2Ctrl(START_SA_RESPONSE, false, IHNR_ActiveItem, GetItemHandlerDeviceStatus(eState));
        return true;
    case ItemHandlerBaseStateEnum::INACTIVE:
    case ItemHandlerBaseStateEnum::PRE_SCAN:
        // INACTIVE runs through this as well as PRE_SCAN. The transition comes before the item
        // count is tested, so it has already taken place if the command then returns false.
        TransitionPreScanState();
        [[fallthrough]];
    case ItemHandlerBaseStateEnum::SPEED_MODE:
        // With items still open the command ends here without any response message.
        if (m_ItemControlPtr->NumItems != 0)
            return false;
        SendModeResponseMsg2Ctrl(START_SA_RESPONSE, true, IHNR_Default,
                                 GetItemHandlerDeviceStatus(ItemHandlerBaseStateEnum::SA_MODE));
        // This must be read after the transition above and before SA_MODE is written. A lane that
        // came from PRE_SCAN returns to its idle state; one in speed mode returns to the state it
        // has now.
        SetLaneReturnState(eView == ItemHandlerBaseStateEnum::PRE_SCAN ? GetInactiveStateValue() : LaneState());
        SetLaneState(ItemHandlerBaseStateEnum::SA_MODE);
        IH_LOG(CAPTURE_LEVEL_WARNING, "START_SA_MODE message received, sent ACK");
        return true;
    case ItemHandlerBaseStateEnum::TENDERING:
        // StopSaModeCommand looks for exactly this value to tell that tendering was interrupted
        // and has to be resumed.
        SetLaneReturnState(ItemHandlerBaseStateEnum::TENDERING);
        SetLaneState(ItemHandlerBaseStateEnum::SA_MODE);
        IH_LOG(CAPTURE_LEVEL_WARNING, "START_SA_MODE message received, sent ACK");
        SendModeResponseMsg2Ctrl(START_SA_RESPONSE, true, IHNR_Default,
                                 GetItemHandlerDeviceStatus(ItemHandlerBaseStateEnum::SA_MODE));
        return true;
    case ItemHandlerBaseStateEnum::SA_MODE:
    case ItemHandlerBaseStateEnum::SA_MODE_ITEM_PROCESS:
        // A repeated request is acknowledged again but leaves the return state alone; storing the
        // current state would make assistant mode its own way back.
        IH_LOG(CAPTURE_LEVEL_WARNING, "START_SA_MODE message received while already in SA_MODE!!");
        SendModeResponseMsg2Ctrl(START_SA_RESPONSE, true, IHNR_Default, GetItemHandlerDeviceStatus(eState));
        return true;
    default:
        return false;
    }
}

// Ends assistant mode at once, later or through the recovery state, depending on what the lane is
// doing. An acknowledgement carries the status of the state the lane returns to.
bool ItemHandlerDeviceBase::StopSaModeCommand()
{
    // Read up front because the tendering branch overwrites the stored return state.
    const int eReturn = LaneReturnState();
    switch (LaneState())
    {
    case ItemHandlerBaseStateEnum::SA_MODE:
        IH_LOG(CAPTURE_LEVEL_WARNING, "STOP_SA_MODE message received, sent ACK");
        SendModeResponseMsg2Ctrl(STOP_SA_RESPONSE, true, IHNR_Default, GetItemHandlerDeviceStatus(eReturn));
        // For any other return state the acknowledgement is out, but the lane state is still
        // SA_MODE when this returns false.
        if (eReturn != ItemHandlerBaseStateEnum::TENDERING)
            return false;
        SetLaneState(ItemHandlerBaseStateEnum::TENDERING);
        // The old return state, TENDERING, is now the current state, so a new one is needed for
        // the end of tendering: SA_MODE in cashier speed mode, otherwise the idle state.
        SetLaneReturnState(ReturnStateAfterTendering());
        IH_LOG(CAPTURE_LEVEL_WARNING, "STOP_SA_MODE message received, Return to TENDERING mode!!");
        return true;
    case ItemHandlerBaseStateEnum::SA_MODE_ITEM_PROCESS:
        // The item in progress keeps the lane in assistant mode. The request is remembered in this
        // flag and answered with a refusal for now.
        m_ItemControlPtr->DelayedSaExit = true;
        IH_LOG(CAPTURE_LEVEL_WARNING, "STOP_SA_MODE message received while still processing item, WAIT to send ACK");
        SendModeResponseMsg2Ctrl(STOP_SA_RESPONSE, false, IHNR_ActiveItem,
                                 GetItemHandlerDeviceStatus(ItemHandlerBaseStateEnum::SA_MODE));
        return true;
    case ItemHandlerBaseStateEnum::FORCE_VALIDATE:
    {
        // The lane has to stay in FORCE_VALIDATE, so only the state it will recover to is changed.
        // It is replaced only if it would lead back into assistant mode; otherwise the command
        // returns false and sends nothing.
        ItemHandlerBaseStateEnum* pRecovery = m_ItemControlPtr->RecoveryReturnStatePtr;
        if (pRecovery == nullptr || (pRecovery->Value() != ItemHandlerBaseStateEnum::SA_MODE &&
                                     pRecovery->Value() != ItemHandlerBaseStateEnum::SA_MODE_ITEM_PROCESS))
            return false;
        *pRecovery = eReturn;
        IH_LOG(CAPTURE_LEVEL_WARNING, "STOP_SA_MODE message received, sent ACK");
        SendModeResponseMsg2Ctrl(STOP_SA_RESPONSE, true, IHNR_Default, GetItemHandlerDeviceStatus(eReturn));
        return true;
    }
    default:
        return false;
    }
}

// Answers the cases in which tendering cannot start. In the other states, SA_MODE included, it
// returns false with no response and no change of state.
bool ItemHandlerDeviceBase::StartTenderModeCommand()
{
    const int eState = LaneState();
    switch (eState)
    {
    case ItemHandlerBaseStateEnum::LANE_STARTUP:
    case ItemHandlerBaseStateEnum::ITEM_IN_PROCESS:
    case ItemHandlerBaseStateEnum::MULTIPLE_ITEMS:
    case ItemHandlerBaseStateEnum::REJECT_ONE:
    case ItemHandlerBaseStateEnum::REJECTING_ALL:
    case ItemHandlerBaseStateEnum::FORCE_VALIDATE:
        IH_LOG(CAPTURE_LEVEL_WARNING,
               "START_TENDER_MODE message received but NOT in valid mode so sent NAK with reason - %d",
               static_cast<int>(IHNR_ActiveItem));
        SendModeResponseMsg2Ctrl(START_TENDER_RESPONSE, false, IHNR_ActiveItem, GetItemHandlerDeviceStatus(eState));
        return true;
    // A repeated request is refused here, whereas a repeated START_SA_MODE is acknowledged.
    case ItemHandlerBaseStateEnum::TENDERING:
        IH_LOG(CAPTURE_LEVEL_WARNING, "START_TENDER_MODE message received while already in TENDERING!!");
        SendModeResponseMsg2Ctrl(START_TENDER_RESPONSE, false, IHNR_ActiveItem,
                                 GetItemHandlerDeviceStatus(ItemHandlerBaseStateEnum::TENDERING));
        return true;
    // This case sends an error report with an empty target in place of a tender response.
    case ItemHandlerBaseStateEnum::SA_MODE_ITEM_PROCESS:
    {
        zelkString sError;
        sError.Format("START_TENDER_MODE message received while in INVALID mode - %s", LaneStateName().c_str());
        ReportItemCommandError(zelkString(), "START_TENDER_MODE_ERROR", sError.c_str(), __LINE__);
        return true;
    }
    default:
        return false;
    }
}

// Ends tendering according to the stored return state. In cashier speed mode, for example, an
// assistant visit during tendering leaves SA_MODE as the return state, so this command puts the
// lane back into SA_MODE and stores SA_MODE again as the way out.
bool ItemHandlerDeviceBase::StopTenderModeCommand()
{
    // Open items cause only a warning; the command carries on.
    if (m_ItemControlPtr->NumItems > 0)
        IH_LOG(CAPTURE_LEVEL_WARNING, "*** Stop Tender Mode Received while active items > 0: Item Cnt = %d",
               static_cast<int>(m_ItemControlPtr->NumItems));
    const int eReturn = LaneReturnState();
    // The assistant is still active, so the lane state stays SA_MODE. Only its way back changes,
    // because the tendering it pointed to is over.
    if (LaneState() == ItemHandlerBaseStateEnum::SA_MODE)
    {
        IH_LOG(CAPTURE_LEVEL_WARNING,
               "STOP_TENDER_MODE message received while in SA Mode, Reset return state to idle and sent ACK");
        // A different return state means that assistant mode was not entered from tendering, so
        // nothing is changed and no response is sent.
        if (eReturn != ItemHandlerBaseStateEnum::TENDERING)
            return false;
        SetLaneActions(ItemHandlerActionBaseEnum::NO_LANE_ACTION);
        SetLaneReturnState(ReturnStateAfterTendering());
        SendModeResponseMsg2Ctrl(STOP_TENDER_RESPONSE, true, IHNR_Default,
                                 GetItemHandlerDeviceStatus(ItemHandlerBaseStateEnum::SA_MODE));
        return true;
    }
    IH_LOG(CAPTURE_LEVEL_WARNING, "STOP_TENDER_MODE message received, sent ACK");
    if (eReturn == ItemHandlerBaseStateEnum::SA_MODE)
    {
        SetLaneState(ItemHandlerBaseStateEnum::SA_MODE);
        SetLaneActions(ItemHandlerActionBaseEnum::NO_LANE_ACTION);
        SetLaneReturnState(ReturnStateAfterTendering());
        SendModeResponseMsg2Ctrl(STOP_TENDER_RESPONSE, true, IHNR_Default,
                                 GetItemHandlerDeviceStatus(ItemHandlerBaseStateEnum::SA_MODE));
        return true;
    }
    // The stored state would lead back into the tendering that is just ending, so it is replaced
    // by the idle state. The response carries the present lane state, since no other target is
    // known here.
    if (eReturn == ItemHandlerBaseStateEnum::TENDERING)
    {
        SetLaneReturnState(GetInactiveStateValue());
        SendModeResponseMsg2Ctrl(STOP_TENDER_RESPONSE, true, IHNR_Default, GetItemHandlerDeviceStatus(LaneState()));
        return false;
    }
    // In the remaining cases the response names the return state, but the lane state itself is not
    // changed here.
    SendModeResponseMsg2Ctrl(STOP_TENDER_RESPONSE, true, IHNR_Default, GetItemHandlerDeviceStatus(eReturn));
    return false;
}

// Settles all open items it can and holds the lane in forced validation until the resume command.
// It returns false whether or not the request had an effect.
bool ItemHandlerDeviceBase::SuspendOperationCommand()
{
    // A second suspend must not run the forced validation again: the lane is already in
    // FORCE_VALIDATE, and the recovery state saved the first time would be worked out anew from
    // that.
    if (m_bOperationSuspended)
        IH_LOG(CAPTURE_LEVEL_NORMAL, "SUSPEND_OPERATION received but ignored...");
    else
    {
        IH_LOG(CAPTURE_LEVEL_NORMAL, "SUSPEND_OPERATION received...");
        InitForceValidateModeImpl(true, __FILE__, __LINE__);
        m_bOperationSuspended = true;
    }
    return false;
}

bool ItemHandlerDeviceBase::ResumeOperationCommand()
{
    IH_LOG(CAPTURE_LEVEL_NORMAL, "RESUME_OPERATION received...");
    // Recovery runs only if a suspend is in effect, so a stray or repeated resume is logged and
    // does nothing else.
    if (m_bOperationSuspended)
    {
        m_bOperationSuspended = false;
        InitRecovery();
    }
    return false;
}

// Works only on lanes with the one hardware family named here; others get false and no device
// command.
bool ItemHandlerDeviceBase::ClearEasProcessCommand()
{
    if (!(m_Config.GetOptionStr("LaneHardwareFamily") == "vantrel"))
        return false;
    SendDeviceDataCommand("SecurityLights", "RedLight", "Off");
    // The light is already off, so its timer has nothing left to do. Without a controlling source
    // this step is left out and the command still returns true.
    if (m_ControllingSource != nullptr)
        m_ControllingSource->TimerControl(KILL_TIMER, EAS_RED_LIGHT_TIMER, 0, 0, 0);
    return true;
}

// The rules object is a temporary that lives just for this call, so each check uses the
// configuration and security mode as they are at that moment.
bool ItemHandlerDeviceBase::WarnWhenEverySecurityCheckIsSkipped()
{
    return TransportMethodRules(GetCaptureSupport(), &m_Config, __FILE__).WarnWhenEverySecurityCheckIsSkipped(GetSecurityMode());
}
