// The mini lane's item-handler commands: every command is offered to the base first; the
// lane adds its own steps to the ones the base handled, and runs its own vocabulary (the
// application's transaction, tender and assistant-mode commands here, the security
// monitor's in MiniLaneMonitorCommands.cpp) for the ones it left.
#include <cstdio>

#include "CaptureSupport.h"
#include "DeviceControlPacket.h"
#include "MiniLaneItemHandler.h"
#include "ScannerScaleSupport.h"
#include "SecurityRecordType.h"
#include "SupportFunc.h"

// The level is given as a bare enumerator name, which the macro qualifies with CaptureLevelType.
// __LINE__ expands where the macro is used, so an entry carries the line of the command that
// logged it.
#define MLC_LOG(level, ...) Log(CaptureLevelType::level, __LINE__, __VA_ARGS__)

namespace
{

using MlcState = MiniLaneItemHandlerStateEnum;
using MlcAction = MiniLaneItemHandlerActionEnum;

// Gives the console traces the last five digits of the tick count: 1234567 prints as 34567. The
// cast to an unsigned 32-bit value comes before the remainder, so a negative count cannot print
// with a sign.
unsigned long MiniCommandTicks()
{
    return static_cast<unsigned long>(static_cast<uint32_t>(SupportFunc::getTickCount()) % 100000);
}

} // namespace

// Callers pass either the configured mode just read (ConfigChangedCommand) or the mode held in
// ItemList (the assistant-mode commands). The two can differ, because a configuration change that
// arrives while items are active is not taken over.
bool MiniLaneItemHandler::IsSpeedMode(int nMode)
{
    return nMode == SecurityModeEnum::CUSTOMER_SPEED_MODE || nMode == SecurityModeEnum::CASHIER_SPEED_MODE;
}

// Only asks the scale module for a new zero; no weight held in ItemList is changed here. The new
// reading becomes known when the scale next reports through UpdateItemWeight.
void MiniLaneItemHandler::RezeroScale()
{
    if (bDStd)
        std::printf("IH: SEC_SCALE_REZERO_SCALE, L=%u (T:%1lu)\n", static_cast<unsigned int>(__LINE__),
                    MiniCommandTicks());
    SendMsg2SecModule('S', SEC_SCALE_REZERO_SCALE, "");
}

// Stores the state and prints a trace for two of the states; other values are stored without one.
// ReturnState and the lane actions stay as they are, so a caller that needs them changed must do
// so itself.
void MiniLaneItemHandler::EnterLaneState(int eState)
{
    if (bDStd && eState == MlcState::ACTIVE_TRANS_NO_ITEM)
        std::printf("IH: Entering ACTIVE_TRANS_NO_ITEM, L=%u (T:%1lu)\n", static_cast<unsigned int>(__LINE__),
                    MiniCommandTicks());
    else if (bDStd && eState == MlcState::CLEARING_BAGGING_AREA)
        std::printf("IH: Entering CLEARING_BAGGING_AREA, L=%u (T:%1lu)\n", static_cast<unsigned int>(__LINE__),
                    MiniCommandTicks());
    ItemList.State = eState;
}

// An open transaction with no item: the bag-removal watch starts at the base weight.
void MiniLaneItemHandler::OpenTransactionWithoutItem()
{
    ItemList.ActiveTransaction = true;
    EnterLaneState(MlcState::ACTIVE_TRANS_NO_ITEM);
    SetLaneActions(MlcAction::NO_LANE_ACTION);
    // With no extra weight on record, a tender start that follows skips AcceptExtraItemAtTender,
    // which needs a value of at least 1.
    ItemList.LastExtraItemWeightReported = 0;
    ItemList.BagRemovalStartWeight = ItemList.NoActiveItemWeight;
}

// Returns true when the base or the lane itself took the command. The base's answer picks the
// branch, so a command the base handles never reaches the lane's own vocabulary, even if
// RunOwnCommand knows its name.
bool MiniLaneItemHandler::ProcessItemHandlerCommand(DeviceControlPacket* pData)
{
    if (DebugItemHandler)
        MLC_LOG(CAPTURE_LEVEL_DEBUG, "IH:TRC:C:ProcessItemHandlerCommand()");
    bool bResult = false;
    if (ItemHandlerDeviceBase::ProcessItemHandlerCommand(pData))
    {
        AfterBaseCommand(pData->GetCommand());
        bResult = true;
    }
    else if (pData != nullptr)
    {
        // A null packet that the base did not take skips this branch and yields false.
        bResult = RunOwnCommand(pData);
    }
    if (DebugItemHandler)
        MLC_LOG(CAPTURE_LEVEL_DEBUG, "IH:TRC:E:ProcessItemHandlerCommand()");
    return bResult;
}

// Compares the command name by name and stops at the first match. The seven handlers called
// directly here return true even when they refuse the request, so true means that the command was
// recognised, not that the mode was granted; a refusal travels in the response message instead.
bool MiniLaneItemHandler::RunOwnCommand(DeviceControlPacket* pData)
{
    const zelkString sCommand = pData->GetCommand();
    if (sCommand == CONFIG_CHANGED_MSG)
        return ConfigChangedCommand();
    if (sCommand == TRANSACTION_STARTED_MSG)
        return TransactionStartedCommand();
    if (sCommand == TRANSACTION_COMPLETED_MSG)
        return TransactionCompletedCommand();
    if (sCommand == START_TENDER_MODE)
        return MiniStartTenderCommand();
    if (sCommand == STOP_TENDER_MODE)
        return MiniStopTenderCommand();
    if (sCommand == START_SA_MODE)
        return MiniStartSaCommand();
    if (sCommand == STOP_SA_MODE)
        return MiniStopSaCommand();
    bool bResult = false;
    // Two answers come back: the return value tells whether the command was one of the monitor's,
    // and bResult is what the caller then gets. Only a command neither side knows is logged as
    // ignored.
    if (RunMonitorCommand(sCommand, pData, bResult))
        return bResult;
    LogItemHandlerDebugEvents("ProcessItemHandlerCommand():Ignored: %s", sCommand.c_str());
    return false;
}

// Adds the lane's steps to a command the base has already completed, so ItemList is read here as
// the base left it. For a received item the lane also decides whether the security check is
// skipped.
void MiniLaneItemHandler::AfterBaseCommand(const zelkString& sCommand)
{
    // This test stands apart from the next one, so SECURITY_RECORD_RECEIVED_MSG is logged twice:
    // once plainly and once with the P mark.
    if (sCommand == SECURITY_RECORD_RECEIVED_MSG)
        LogItemHandlerDebugEvents("ProcessItemHandlerCommand(): %s", sCommand.c_str());
    if (sCommand != POS_ITEM_RECEIVED_MSG)
    {
        LogItemHandlerDebugEvents("ProcessItemHandlerCommand():P: %s", sCommand.c_str());
    }
    else
    {
        LogItemHandlerDebugEvents("ProcessItemHandlerCommand(): %s", sCommand.c_str());
        LogItemHandlerDebugEvents("ProcessItemHandlerCommand(): %s NumItems:%d ", sCommand.c_str(),
                                  static_cast<int>(ItemList.NumItems));
        // The count and the container are separate, and an entry may itself be null, so all three
        // are checked before the item is used. Only the first entry matters, as the lane holds one
        // item at a time.
        ItemMotionBaseStr* pItem = ItemList.NumItems >= 1 && !ItemList.Item.empty() ? ItemList.Item[0] : nullptr;
        if (pItem != nullptr)
        {
            LogItemHandlerDebugEvents("ProcessItemHandlerCommand(): %s Item[0] is Valid", sCommand.c_str());
            // The transport method is asked for only once the item has its security record, whose
            // random value also goes into the log.
            if (pItem->SecPtr != nullptr)
            {
                const TransportMethodDefinition eMethod = m_MiniLaneIHSupport->GetTransportMethod(pItem, &ItemList);
                LogItemHandlerDebugEvents("ProcessItemHandlerCommand(): %s - SRV=%d,%s", sCommand.c_str(),
                                          pItem->SecPtr->GetCheckSecurityRandomValue(), eMethod.StringOf().c_str());
                if (eMethod == TransportMethodDefinition::TRANSPORT_METHOD_SKIP_SECURITY_CHECK)
                {
                    // The security monitor is told of the skipped check first, and then the lane
                    // carries out the skip.
                    SendSecurityMonitorMessage(SKIPPED_SECURITY_CHECK, 0, 0, false);
                    SkippingSecurityOnItem(true);
                }
            }
        }
    }
    // A scan restarts the bag-removal watch at the present base weight, as opening a transaction
    // does.
    if (sCommand == ITEM_SCANNED_MSG)
        ItemList.BagRemovalStartWeight = ItemList.NoActiveItemWeight;
}

// Takes over a changed security mode, but only while no item is active. The new mode is stored in
// ItemList.SecurityMode at the very end, because the steps before it still need the old one.
bool MiniLaneItemHandler::ConfigChangedCommand()
{
    LogItemHandlerDebugEvents("ProcessItemHandlerCommand() : CONFIG_CHANGED_MSG");
    if (ItemList.NumItems != 0)
    {
        // An item in progress finishes under the mode it began with: the command counts as
        // handled, but ItemList.SecurityMode keeps its old value.
        MLC_LOG(CAPTURE_LEVEL_WARNING, "IH: Change of Configuration sent when Items Active!!!!");
        return true;
    }
    const SecurityModeEnum eConfigured = GetSecurityMode();
    if (eConfigured == SecurityModeEnum::FULL_SECURITY)
    {
        // ItemList still holds the mode from before the change here. If the configured mode were
        // stored earlier, this test could never see CASHIER_SPEED_MODE and the move to assistant
        // mode would be lost.
        if (ItemList.SecurityMode == SecurityModeEnum::CASHIER_SPEED_MODE)
        {
            MLC_LOG(CAPTURE_LEVEL_WARNING,
                    "Received WM_ACM_CTRL2ALL_CONFIG_CHANGED_MSG when in CASHIER_SPEED_MODE  -  change current state");
            // Decides where the lane goes once assistant mode ends. A lane that would have
            // returned to LANE_STARTUP goes to CLEARING_BAGGING_AREA with a fresh scale zero; any
            // other return state becomes ACTIVE_TRANS_NO_ITEM.
            if (ItemList.ReturnState == MlcState::LANE_STARTUP)
            {
                if (bDStd)
                    std::printf("IH: Entering CLEARING_BAGGING_AREA, L=%u (T:%1lu)\n",
                                static_cast<unsigned int>(__LINE__), MiniCommandTicks());
                ItemList.ReturnState = MlcState::CLEARING_BAGGING_AREA;
                MLC_LOG(CAPTURE_LEVEL_WARNING, "Force Out Zero Scale on Return to Full Security");
                RezeroScale();
            }
            else
            {
                if (bDStd)
                    std::printf("IH: Entering ACTIVE_TRANS_NO_ITEM, L=%u (T:%1lu)\n",
                                static_cast<unsigned int>(__LINE__), MiniCommandTicks());
                ItemList.ReturnState = MlcState::ACTIVE_TRANS_NO_ITEM;
            }
            ItemList.State = MlcState::SA_MODE;
            // The controller receives a positive START_SA_RESPONSE although it sent no
            // START_SA_MODE for this change; it learns in this way that the lane is now in
            // assistant mode.
            SendModeResponseMsg2Ctrl(START_SA_RESPONSE, true, IHNR_Default,
                                     GetItemHandlerDeviceStatus(MlcState::SA_MODE));
        }
        MLC_LOG(CAPTURE_LEVEL_WARNING, "IH: Received FULL_SECURITY_MODE in MINI LANE");
    }
    else if (IsSpeedMode(eConfigured))
    {
        // In the speed modes a transaction counts as open without a start command, which matches
        // TransactionCompletedCommand reopening one at once. The lane state itself is left alone.
        ItemList.ActiveTransaction = true;
        ItemList.LastExtraItemWeightReported = 0;
        ItemList.BagRemovalStartWeight = ItemList.NoActiveItemWeight;
        MLC_LOG(CAPTURE_LEVEL_WARNING, "IH: Received SPEED_MODE in MINI LANE");
    }
    else
    {
        MLC_LOG(CAPTURE_LEVEL_ERROR, "IH: Invalid Security Mode !! Force Default Full Security - %d",
                static_cast<int>(ItemList.SecurityMode.Value()));
        // The record announces full security: the lane takes it, and waits in its idle state.
        ItemList.SecurityMode = SecurityModeEnum::FULL_SECURITY;
        EnterLaneState(GetInactiveStateValue());
        SetLaneActions(MlcAction::NO_LANE_ACTION);
        // Returning here keeps the forced FULL_SECURITY; the assignment below would overwrite it
        // with the unrecognised configured value.
        return true;
    }
    ItemList.SecurityMode = eConfigured;
    return true;
}

// Opens a transaction. Under full security the result depends on the present lane state, while in
// the other modes ACTIVE_TRANS_NO_ITEM is forced whatever the state was.
bool MiniLaneItemHandler::TransactionStartedCommand()
{
    if (bDStd)
        std::printf("IH: TRANSACTION_STARTED_MSG, L=%u (T:%1lu)\n", static_cast<unsigned int>(__LINE__),
                    MiniCommandTicks());
    LogItemHandlerDebugEvents("Start Transaction");
    LogSysmgmtEvent(SystemEventIdEnum::AUDIT_IN_TRANSACTION, "Start Transaction");
    MLC_LOG(CAPTURE_LEVEL_DEBUG, "IH: EBR-F Active: Reset EarlyBagRemovalCount");
    // The early-removal counters belong to one transaction. They are reset before the mode is
    // looked at, so this happens in the speed modes too.
    EarlyBagRemovalCount = 0;
    EarlyBagRemovalUpdated = 0;
    if (GetSecurityMode() == SecurityModeEnum::FULL_SECURITY)
    {
        const int eState = ItemList.State.Value();
        // Requiring that no transaction is active makes a repeated start harmless to the state: in
        // PRE_SCAN with ActiveTransaction already true, neither branch runs and the weights stay
        // as they are.
        if ((eState == MlcState::PRE_SCAN || eState == MlcState::NO_ACTIVE_TRANSACTION) && !ItemList.ActiveTransaction)
        {
            OpenTransactionWithoutItem();
            MLC_LOG(CAPTURE_LEVEL_WARNING, "IH: Changing state from NO_ACTIVE_TRANSACTION to ACTIVE_TRANS_NO_ITEM");
            // Weight left on the scale is only reported and does not stop the transaction from
            // opening. A reading of 2 passes without a word, 3 is logged, and a negative reading
            // is not logged here.
            if (ItemList.UnvalidatedWeight >= 3)
                MLC_LOG(CAPTURE_LEVEL_WARNING, "IH: Scale NOT zero @ Start of Transaction - %d",
                        ItemList.UnvalidatedWeight);
        }
        else if (eState == MlcState::CLEARING_BAGGING_AREA)
        {
            // Only the flag is set, so the clearing already under way goes on with its state and
            // actions unchanged.
            ItemList.ActiveTransaction = true;
            MLC_LOG(CAPTURE_LEVEL_WARNING,
                    "IH: Received WM_ACM_CTRL2IH_TRANSACTION_STARTED_MSG in CLEARING_BAGGING_AREA state");
        }
    }
    else
    {
        OpenTransactionWithoutItem();
        MLC_LOG(CAPTURE_LEVEL_WARNING,
                "IH:  TRANSACTION_STARTED_MSG received in speed mode... Forcing to ACTIVE_TRANS_NO_ITEM");
    }
    return true;
}

// Ends a transaction: open items are dropped, a new base weight is requested, and then the mode
// decides. Full security waits for the bagging area to be cleared, while the other modes open the
// next transaction at once.
bool MiniLaneItemHandler::TransactionCompletedCommand()
{
    if (bDStd)
        std::printf("IH: TRANSACTION_COMPLETED_MSG, L=%u (T:%1lu)\n", static_cast<unsigned int>(__LINE__),
                    MiniCommandTicks());
    MLC_LOG(CAPTURE_LEVEL_DEBUG, "Item Handler Received Transaction Completed Message");
    ItemList.ValidatedItemsInTheOrder = false;
    // This comes before the speed-mode return below, so leftover items are removed in every mode.
    DropItemsOfEndedTransaction();
    LogItemHandlerDebugEvents("End Transaction");
    LogSysmgmtEvent(SystemEventIdEnum::AUDIT_END_TRANSACTION, "End Transaction");
    // A request still on its way is not doubled. UpdateItemWeight clears the pending flag when the
    // next report arrives, and that report will do for this purpose as well.
    if (!m_bRequestWeightPending)
        RequestItemBaseWeight();
    else if (bDStd)
        std::printf("IH: (Suppressed):SEC_SCALE_REQUEST_WEIGHT, L=%u (T:%1lu)\n", static_cast<unsigned int>(__LINE__),
                    MiniCommandTicks());
    if (GetSecurityMode() != SecurityModeEnum::FULL_SECURITY)
    {
        OpenTransactionWithoutItem();
        MLC_LOG(CAPTURE_LEVEL_WARNING,
                "IH:  TRANSACTION_COMPLETED_MSG received in speed mode... Forcing to ACTIVE_TRANS_NO_ITEM");
        return true;
    }
    ItemList.ActiveTransaction = false;
    // The area is now cleared for the transaction's end: a scan waits for it.
    ItemList.ClearingExtraItemOutsideTransaction = false;
    // A lane that is already clearing keeps its state, its actions and
    // m_bForceTransactionComplete; only a lane coming from another state has them set anew.
    if (ItemList.State == MlcState::CLEARING_BAGGING_AREA)
    {
        MLC_LOG(CAPTURE_LEVEL_WARNING,
                "Transaction Complete Received While in Clear bagging area.  Probably Coldstart void trans situation");
    }
    else
    {
        m_bForceTransactionComplete = false;
        EnterLaneState(MlcState::CLEARING_BAGGING_AREA);
        SetLaneActions(MlcAction::WAIT_FOR_BAG_CLEAR_REQUEST);
    }
    SendCBAstatus(ItemList.WeightStatus, ItemList.TotalWeight);
    LogItemHandlerDebugEvents("Stop Transaction");
    return true;
}

// An item still active when its transaction ends (one the application never sold or
// aborted) would hold the lane's only bucket: no later item could be taken until a restart.
void MiniLaneItemHandler::DropItemsOfEndedTransaction()
{
    if (ItemList.NumItems <= 0)
        return;
    MLC_LOG(CAPTURE_LEVEL_WARNING, "IH: Transaction completed with %d items still active; they are settled and removed",
            static_cast<int>(ItemList.NumItems));
    // The timers are stopped before the items are settled, so that none of them expires for an
    // item that is no longer there. The value returned by the kill becomes the new timer id.
    for (ItemMotionBaseStr* pItem : ItemList.Item)
        if (pItem != nullptr)
            pItem->ItemTimeoutID = KillItemActionTimer(pItem->ItemTimeoutID);
    SettleOpenItemsForRecovery();
}

// Answers a mode request with a refusal and leaves the lane as it is, which is why the status sent
// is that of the present state. The reason is IHNR_ActiveItem in each case, and szResponse selects
// which command is being answered.
void MiniLaneItemHandler::RefuseMode(const char* szResponse)
{
    SendModeResponseMsg2Ctrl(szResponse, false, IHNR_ActiveItem, GetItemHandlerDeviceStatus(ItemList.State.Value()));
}

// An extra item lies in the bagging area as tender starts: its weight joins the base.
void MiniLaneItemHandler::AcceptExtraItemAtTender()
{
    // With a base of 500 and a total of 620, the base becomes 620, so the 120 that lay there as an
    // extra item now belongs to it.
    ItemList.NoActiveItemWeight = ItemList.TotalWeight;
    ItemList.LastExtraItemWeightReported = 0;
    LogItemHandlerDebugEvents("Extra Item Corrected");
    ReportExtraItemCorrected(CaptureLevelType::CAPTURE_LEVEL_DEBUG, "IH:CEBREI: Force Scanner ReEnable");
    ItemList.m_bIsExtraItemDetected = false;
    MLC_LOG(CAPTURE_LEVEL_WARNING, "Starting Tender while in Extra Item Handling - force Base weight!!!");
    SetLaneActions(MlcAction::NO_LANE_ACTION);
}

// Grants tender from four states, two of which also need an empty item list, and refuses it in any
// other case. ReturnState is set along with TENDERING, so that the lane knows where to go
// afterwards.
bool MiniLaneItemHandler::MiniStartTenderCommand()
{
    LogItemHandlerDebugEvents("Start Tender");
    const int eState = ItemList.State.Value();
    if (eState == MlcState::SA_MODE || eState == MlcState::NO_ACTIVE_TRANSACTION)
    {
        // The answer goes out before State changes, so the TENDERING status is asked for by name;
        // ItemList.State would still give the old one.
        SendModeResponseMsg2Ctrl(START_TENDER_RESPONSE, true, IHNR_Default,
                                 GetItemHandlerDeviceStatus(MlcState::TENDERING));
        MLC_LOG(CAPTURE_LEVEL_WARNING, "START_TENDER_MODE message received, sent ACK");
        ItemList.ReturnState = eState;
        ItemList.State = MlcState::TENDERING;
    }
    else if ((eState == MlcState::PRE_SCAN || eState == MlcState::ACTIVE_TRANS_NO_ITEM) && ItemList.NumItems == 0)
    {
        // When the configuration keeps item security going after finish and pay, the extra weight
        // stays on record and tender starts all the same.
        if (ItemList.LastExtraItemWeightReported >= 1 && !m_bConfig_ItemSecurityAfterFinishAndPay)
            AcceptExtraItemAtTender();
        SendModeResponseMsg2Ctrl(START_TENDER_RESPONSE, true, IHNR_Default,
                                 GetItemHandlerDeviceStatus(MlcState::TENDERING));
        MLC_LOG(CAPTURE_LEVEL_WARNING, "START_TENDER_MODE message received, sent ACK");
        if (bDStd)
            std::printf("IH: Entering ACTIVE_TRANS_NO_ITEM, L=%u (T:%1lu)\n", static_cast<unsigned int>(__LINE__),
                        MiniCommandTicks());
        // A lane that was in PRE_SCAN also comes back to ACTIVE_TRANS_NO_ITEM, not to the state it
        // left.
        ItemList.ReturnState = MlcState::ACTIVE_TRANS_NO_ITEM;
        ItemList.State = MlcState::TENDERING;
    }
    else
    {
        // Reached with an item active or from any other state. A lane in CLEARING_BAGGING_AREA is
        // therefore refused with IHNR_ActiveItem even when its item list is empty.
        RefuseMode(START_TENDER_RESPONSE);
        MLC_LOG(CAPTURE_LEVEL_WARNING,
                "IH: WM_ACM_CTRL2IH_START_TENDER_MODE message received but NOT in valid mode so sent NAK with reason - %d",
                static_cast<int>(IHNR_ActiveItem));
    }
    return true;
}

bool MiniLaneItemHandler::MiniStopTenderCommand()
{
    LogItemHandlerDebugEvents("Stop Tender");
    MLC_LOG(CAPTURE_LEVEL_WARNING, "IH: STOP_TENDER_MODE message received");
    // In SA_MODE the command is only logged, since leaving that mode is the business of
    // STOP_SA_MODE. ReturnMode runs for any other state.
    if (ItemList.State != MlcState::SA_MODE)
        ReturnMode();
    return true;
}

// Assistant mode taken: the answer, the return state, and the scanner enabled again.
void MiniLaneItemHandler::EnterSaMode(int eReturnState)
{
    SendModeResponseMsg2Ctrl(START_SA_RESPONSE, true, IHNR_Default, GetItemHandlerDeviceStatus(MlcState::SA_MODE));
    MLC_LOG(CAPTURE_LEVEL_WARNING, "START_SA_MODE message received, sent ACK");
    ItemList.ReturnState = eReturnState;
    ItemList.State = MlcState::SA_MODE;
    // The scanner is touched only if item processing had been disabled before.
    if (m_bItemProcessingDisabled)
    {
        MLC_LOG(CAPTURE_LEVEL_NORMAL, "IH: Ready Next Item Requested.- EnableScanner()");
        EnableScannerImpl();
    }
}

// Grants assistant mode when no item is in the way. The return state is normally the one the lane
// is in now, except when it is clearing the bagging area in a speed mode.
bool MiniLaneItemHandler::MiniStartSaCommand()
{
    static const char* const kRefused =
        "START_SA_MODE message received but NOT in valid mode so sent NAK with reason - IHNR_ActiveItem";
    LogItemHandlerDebugEvents("Start SA Mode");
    const int eState = ItemList.State.Value();
    if (eState == MlcState::CLEARING_BAGGING_AREA)
    {
        // Under full security the area has to be cleared first, so the request is refused. In a
        // speed mode the clearing is given up: the lane returns to NO_ACTIVE_TRANSACTION, not to
        // CLEARING_BAGGING_AREA.
        if (!IsSpeedMode(ItemList.SecurityMode.Value()))
        {
            RefuseMode(START_SA_RESPONSE);
            MLC_LOG(CAPTURE_LEVEL_WARNING, "%s", kRefused);
        }
        else
        {
            EnterSaMode(MlcState::NO_ACTIVE_TRANSACTION);
        }
    }
    else if (eState == MlcState::SPEED_MODE || eState == MlcState::NO_ACTIVE_TRANSACTION ||
             eState == MlcState::ACTIVE_TRANS_NO_ITEM)
    {
        if (ItemList.NumItems != 0)
        {
            RefuseMode(START_SA_RESPONSE);
            MLC_LOG(CAPTURE_LEVEL_WARNING, "%s", kRefused);
        }
        else
        {
            EnterSaMode(eState);
            // As at the start of a transaction, a weight of 3 or more is only logged and the mode
            // is taken anyway.
            if (ItemList.UnvalidatedWeight >= 3)
                MLC_LOG(CAPTURE_LEVEL_WARNING, "IH: Scale NOT zero @ Start SA mode - %d", ItemList.UnvalidatedWeight);
        }
    }
    else
    {
        // Other states, TENDERING and ITEM_IN_PROCESS among them, end here with a log entry and no
        // change to the lane.
        MLC_LOG(CAPTURE_LEVEL_ERROR, "START_SA_MODE message received while in UNKNOWN state - %s",
                ItemList.State.StringOf().c_str());
    }
    return true;
}

// Leaves assistant mode through ReturnMode. When the lane is not in that mode, the outcome depends
// on the security mode held in ItemList.
bool MiniLaneItemHandler::MiniStopSaCommand()
{
    LogItemHandlerDebugEvents("Stop SA Mode");
    if (ItemList.State == MlcState::SA_MODE)
    {
        MLC_LOG(CAPTURE_LEVEL_WARNING, "IH: STOP SA   RejectReturnState - %s     ReturnState - %s",
                ItemList.RejectReturnState.StringOf().c_str(), ItemList.ReturnState.StringOf().c_str());
        // The log entry above comes first because it shows the old RejectReturnState, which is
        // overwritten here. Both return states then name the same target before ReturnMode runs.
        ItemList.RejectReturnState = ItemList.ReturnState.Value();
        MLC_LOG(CAPTURE_LEVEL_WARNING, "IH: STOP_SA_MODE message received, sent ACK");
        ReturnMode();
    }
    else if (IsSpeedMode(ItemList.SecurityMode.Value()))
    {
        MLC_LOG(CAPTURE_LEVEL_WARNING, "STOP_SA_MODE when not in SA_MODE,, BUT in Speed mode - let it go!!!");
        // The status sent is that of ReturnState, the state the lane is about to go back to, not
        // the one it is still in.
        SendModeResponseMsg2Ctrl(STOP_SA_RESPONSE, true, IHNR_Default,
                                 GetItemHandlerDeviceStatus(ItemList.ReturnState.Value()));
        ReturnMode();
    }
    else
    {
        // Under full security a stop that finds the lane outside SA_MODE is still answered
        // positively, with the present status, and moves nothing.
        SendModeResponseMsg2Ctrl(STOP_SA_RESPONSE, true, IHNR_Default,
                                 GetItemHandlerDeviceStatus(ItemList.State.Value()));
        MLC_LOG(CAPTURE_LEVEL_WARNING, "IH: Received STOP_SA_MODE in Invalid State - %s",
                ItemList.State.StringOf().c_str());
    }
    return true;
}
