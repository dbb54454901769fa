// The commands the lane sends the note-recycler server, the cash machine's operations on
// the recycler, its hardware commands, the handler's timers and the test switch.
#include "BNRNoteHandler.h"

#include <algorithm>
#include <memory>

#include "CashDeviceManager.h"
#include "CashIOImplBase.h"
#include "CommThread.h"
#include "EventPacket.h"
#include "StateDeviceThread.h"
#include "StateProcessingEngine.h"
#include "SupportFunc.h"
#include "ThesselFactory.h"
#include "Torvik.h"
#include "XMLDataWrapper.h"

// Every command the lane gives the note-recycler server is built here as XML text and goes through
// one sender, which drops, holds or transmits it. The cash machine's operations and hardware
// commands keep flags for the acceptor and the cash-input transaction, so that enable, disable,
// start and end go out on a change of state. Ending the cash input comes before a dispense and
// before the commands that empty, park, reset or shut down the recycler. After a reconnection the
// acknowledgement goes first, then the held commands, then the requests for status. Timers repeat
// queries and totals requests until the awaited state has arrived, and a test switch replaces the
// server's answers with local ones.
#define BNR_LOG(level, ...) CashLog(level, __FILE__, __LINE__, __VA_ARGS__)

bool bBNR_SimulateLinuxOnline = false;

namespace
{
// The text of the last command the transport took; shared by every handler of the process
// (one cash device thread).
zelkString sLastCommandSentToRecycler;

// Unlike the texts of LaneCommand, this one carries no message source, and its amount is a plain
// decimal integer. Two dispenses of the same amount therefore give identical texts, which matters
// to the duplicate check in the sender.
const char* const kBnrDispenseCommandFormat =
    "<BNRCommand><Command>Dispense</Command><DispenseCommand><Amount>%d</Amount></DispenseCommand></BNRCommand>";

zelkString BnrNowText()
{
    return SupportFunc::GetDateStrValue(SupportFunc::GetCurrentTimeStamp(), true);
}
} // namespace

zelkString BNRNoteHandler::GetLastCommandSentToRecycler()
{
    return sLastCommandSentToRecycler;
}

// Both values are process-wide and outlive a handler object, so a new handler in a later test
// would otherwise start with the earlier test's last command and switch setting.
void BNRNoteHandler::ResetSharedStateForTesting()
{
    sLastCommandSentToRecycler.clear();
    bBNR_SimulateLinuxOnline = false;
}

void BNRNoteHandler::ForgetLastCommandSent()
{
    sLastCommandSentToRecycler.clear();
}

// The name is put into the XML as it stands, without escaping, so it must be a plain command name.
// The sender compares whole texts, both for duplicates and to recognise a totals request, so any
// change to this format has to apply to both sides of those comparisons.
zelkString BNRNoteHandler::LaneCommand(const char* szCommand)
{
    zelkString sText;
    sText.Format("<BNRCommand><Command>%s</Command><MsgSource>Lane</MsgSource></BNRCommand>", szCommand);
    return sText;
}

// The checks run in a fixed order: test switch, duplicate, totals request during collection, link
// down, transport. A false result does not prove delivery, since it covers a held command and a
// failed send as well as a successful one. Callers that must repeat an identical request, such as
// the timers, pass true for bDoNotFilter.
bool BNRNoteHandler::BNR_SendXMLCommandToCarvell(const zelkString& sCommand, const zelkString& sDescription,
                                                 bool bDoNotFilter)
{
    if (bBNR_SimulateLinuxOnline)
    {
        BNR_LOG(3, "BNR::SendXMLCommandToCarvell(): IGNORE ( SIMULATE )Command: '%s'", sDescription.c_str());
        return true;
    }
    BNR_LOG(3, "BNR::SendXMLCommandToCarvell(): Request Command: '%s'", sDescription.c_str());
    // Only the immediately preceding command counts. After EnableAcceptor has been taken, a second
    // EnableAcceptor is dropped, but EnableAcceptor, DisableAcceptor, EnableAcceptor all pass,
    // because each differs from the one before it.
    if (!bDoNotFilter && sCommand == sLastCommandSentToRecycler)
    {
        BNR_LOG(3, "BNR::SendXMLCommandToCarvell(): Suppressed Command : '%s'", sDescription.c_str());
        return true;
    }
    const zelkString sTotalsCommand = LaneCommand("RequestUpdatedHardwareTotals");
    // This check does not look at bDoNotFilter, so while notes are being collected even a forced
    // totals request from a timer is dropped. Other commands pass through with extra log lines.
    if (m_bSuppressTotalRequests_CollectionActive)
    {
        if (sCommand == sTotalsCommand)
        {
            BNR_LOG(3, "BNR::SendXMLCommandToCarvell(): Suppressed Request Totals: '%s'", sDescription.c_str());
            return true;
        }
        BNR_LOG(4, "BNR::SendXMLCommandToCarvell(): SuppressTotalRequest : D  = '%s'", sDescription.c_str());
        BNR_LOG(4, "BNR::SendXMLCommandToCarvell(): SuppressTotalRequest : C1 = '%s'", sCommand.c_str());
        BNR_LOG(4, "BNR::SendXMLCommandToCarvell(): SuppressTotalRequest : C2 = '%s'", sTotalsCommand.c_str());
    }
    // The server takes a lane whose first command on a connection is not "AcknowledgeNotes"
    // for one that does not acknowledge, and counts what it sent it as heard once out: a
    // command made while the link is down waits here for the "AcknowledgeNotes" of the next
    // connection, and one made for a connection goes on that one or on none.
    if (m_bLinkDown)
    {
        // Repeated requests during an outage, such as a timer's totals request at every tick, take
        // one place in the list instead of growing it. The last-sent text is left alone here
        // because nothing has reached the transport.
        const bool bHeld = std::any_of(m_vHeldCommands.begin(), m_vHeldCommands.end(),
                                       [&](const HeldCommand& held) { return held.sCommand == sCommand; });
        if (!bHeld)
            m_vHeldCommands.push_back({sCommand, sDescription});
        BNR_LOG(3, "BNR::SendXMLCommandToCarvell(): Held until the server's link is back : '%s'", sDescription.c_str());
        return false;
    }
    // A command counts as the last one sent only once the transport took it: a lost
    // command must not make its identical retry look like a duplicate.
    std::unique_ptr<XMLDataWrapper> pDoc(ParseText(sCommand));
    // The count stays 0 when there is no transport or the text does not parse, so both cases end
    // in the error branch below. There the command is neither queued nor retried, and the
    // last-sent text keeps its earlier value.
    long lTaken = 0;
    if (m_CashIOImpl != nullptr && pDoc)
        lTaken = m_CashIOImpl->SendXMLCommandOnConnection(pDoc.release(), m_sConnection);
    if (lTaken == 1)
    {
        sLastCommandSentToRecycler = sCommand;
        BNR_LOG(3, "BNR::SendXMLCommandToCarvell(): Sent Command : '%s'", sDescription.c_str());
    }
    else
    {
        BNR_LOG(2, "BNR::SendXMLCommandToCarvell():Error Sending : '%s'", sDescription.c_str());
    }
    return false;
}

// Two independent flags decide what is sent. With no transaction open and the acceptor off,
// StartCashInputTransaction goes first and EnableAcceptor second; with a transaction already open
// and the acceptor off, just EnableAcceptor goes; with both set, nothing is sent. The result is 0
// in each case.
long BNRNoteHandler::EnableAcceptor()
{
    BNR_LOG(3, "BNR::EnableAcceptor()");
    // With the test switch on, no server will answer, so the pending request timeout is stopped
    // and a short one-shot timer stands in for the response, 1000 ms by default. The code then
    // carries on, so the flags change as in real operation while the sender drops the commands.
    if (bBNR_SimulateLinuxOnline)
    {
        HandlerTimer(false, CashMachineTimers::CMC_DEVICE_REQUEST_TIMEOUT, 0, 0, 0);
        BNR_LOG(3, "BNR::  SET_TIMER  TimerId = CMC_BNR_DEVICE_RESPONSE_TIMER");
        HandlerTimer(true, CashMachineTimers::CMC_BNR_DEVICE_RESPONSE_TIMER, m_Timers.ulSimulatedResponse, 0, -1);
        m_bResponseTimerEnabled = true;
    }
    // The force flag starts a new transaction even though one is recorded as open. It is cleared
    // here, so it works for a single enable.
    if (!m_bCashInputTransactionStarted || m_bCashInputTransactionStarted_ForceOnReset)
    {
        m_bCashInputTransactionStarted = true;
        m_bCashInputTransactionStarted_ForceOnReset = false;
        BNR_LOG(3, "***** BNR::EnableAcceptor() -- Starting New Cash input Transaction");
        BNR_SendXMLCommandToCarvell(LaneCommand("StartCashInputTransaction"), "XML_COMMAND_START_CASH_INPUT_ACCEPTOR",
                                    false);
    }
    if (!m_bTrackHardwareState_AcceptorEnabled)
    {
        m_bTrackHardwareState_AcceptorEnabled = true;
        BNR_SendXMLCommandToCarvell(LaneCommand("EnableAcceptor"), "XML_COMMAND_ENABLE_ACCEPTOR", false);
        // From here until DisableAcceptor or ResetDispenser clears it, the sender drops totals
        // requests.
        m_bSuppressTotalRequests_CollectionActive = true;
    }
    return 0;
}

bool BNRNoteHandler::ProcessGenericPacket(EventPacket* pData)
{
    // This must be read before the base class handles the packet, so that it shows the port as it
    // was before this notice arrived.
    const bool bWasOffline = GetHardwarePortOffline();
    const bool bHandled = CashDevice::ProcessGenericPacket(pData);
    if (pData != nullptr && pData->GetPacketID() == EventPacket::COMM_DISCONNECTED_PACKET_ID)
        m_bLinkDown = true;
    if (pData == nullptr || pData->GetPacketID() != EventPacket::COMM_CONNECTED_PACKET_ID)
        return bHandled;
    // The link flag has to be cleared before anything below is sent; otherwise the sender would
    // put the acknowledgement and the held commands into the waiting list instead of transmitting
    // them.
    m_bLinkDown = false;
    // A reconnection needs both an offline port and an earlier connection. On the very first
    // connection m_bConnectionSeen is still false, so bBack is false and no acceptor check is
    // scheduled, even if the port was offline before.
    const bool bBack = bWasOffline && m_bConnectionSeen;
    m_bConnectionSeen = true;
    // The sender passes this number to the transport with each command, so it has to be stored
    // before the first send on the new connection.
    m_sConnection = pData->GetCustomPropertyValue(CommThread::CONNECTION_NUMBER_PROPERTY);
    // First on every connection: the server keeps each note until the lane says it booked it.
    SendAcknowledgeNotes();
    // The list is swapped into a local one so that sending works on a fixed set and the member is
    // already empty if a command has to be held again. The commands go in the order they were
    // made, and unfiltered, since they passed the duplicate check when they were held.
    std::vector<HeldCommand> vHeld;
    vHeld.swap(m_vHeldCommands);
    for (const HeldCommand& held : vHeld)
        BNR_SendXMLCommandToCarvell(held.sCommand, held.sDescription, true);
    if (m_bStartUpRequestsDue)
    {
        m_bStartUpRequestsDue = false;
        BNR_HardwareRequestStatus("BNR::ProcessGenericPacket() the server's first connection");
    }
    if (bBack)
    {
        // What the server did while the lane was away (a restart leaves its acceptor
        // disabled) is asked before the acceptor is used again.
        BNR_LOG(2, "BNR::ProcessGenericPacket(): the server's connection is back, asking for its status");
        m_bAcceptorCheckDue = true;
        // The request is forced because an earlier, identical RequestStatus may be the last
        // command on record, and the acceptor check waits for the answer to this one.
        BNR_SendXMLCommandToCarvell(LaneCommand("RequestStatus"), "XML_COMMAND_REQUEST_STATUS", true);
    }
    return bHandled;
}

// Example: the lane had the acceptor enabled and the server restarted with it disabled. The lane's
// flag is true and bServerEnabled is false, so the flag is set to false and EnableAcceptor sends
// its command. Without that step EnableAcceptor would find its flag already true and send nothing.
// If both sides agree, just the pending check is cleared.
void BNRNoteHandler::CheckAcceptorAfterReconnect(bool bServerEnabled)
{
    m_bAcceptorCheckDue = false;
    if (bServerEnabled == m_bTrackHardwareState_AcceptorEnabled)
        return;
    BNR_LOG(2, "BNR::CheckAcceptorAfterReconnect(): the server's acceptor is %s after the reconnection, %s it again",
            bServerEnabled ? "enabled" : "disabled", bServerEnabled ? "disabling" : "enabling");
    // The lane's own record of the acceptor follows the server's, so that the command goes.
    m_bTrackHardwareState_AcceptorEnabled = bServerEnabled;
    if (bServerEnabled)
        DisableAcceptor();
    else
        EnableAcceptor();
}

// An acceptor already recorded as disabled gives the same result, 1, but sends nothing and leaves
// the totals suppression and the transaction as they are.
long BNRNoteHandler::DisableAcceptor()
{
    BNR_LOG(3, "BNR::DisableAcceptor()");
    if (!m_bTrackHardwareState_AcceptorEnabled)
        return 1;
    m_bTrackHardwareState_AcceptorEnabled = false;
    BNR_SendXMLCommandToCarvell(LaneCommand("DisableAcceptor"), "XML_COMMAND_DISABLE_ACCEPTOR", false);
    m_bSuppressTotalRequests_CollectionActive = false;
    // m_bNonLaneClientUsingCarvell is set by the EnableDetailedStatus_carvell command. For such a
    // client a disable also closes the open cash-input transaction; for the lane the transaction
    // stays open until EndCashInputSequence or a dispense ends it.
    if (m_bNonLaneClientUsingCarvell && m_bCashInputTransactionStarted)
    {
        m_bCashInputTransactionStarted = false;
        BNR_LOG(3, "***** BNR::DisableAcceptor() -- Automaticaly Ending the Transaction on Disable *****");
        BNR_SendXMLCommandToCarvell(LaneCommand("EndCashInputTransaction"), "XML_COMMAND_END_CASH_INPUT_ACCEPTOR",
                                    false);
    }
    return 1;
}

// The acceptor is disabled first, so that the server stops taking notes before the transaction
// ends. If DisableAcceptor has already ended the transaction itself, the flag is false by the next
// check and no second EndCashInputTransaction is sent.
long BNRNoteHandler::EndCashInputSequence()
{
    BNR_LOG(3, "BNR::EndCashInputSequence()");
    DisableAcceptor();
    if (!m_bCashInputTransactionStarted)
    {
        BNR_LOG(3, "BNR::EndCashInputSequence(), No Active Cash Transaction, Ignore");
        return 0;
    }
    m_bCashInputTransactionStarted = false;
    BNR_LOG(3, "BNR::EndCashInputSequence(), Sending End Cash Input transaction");
    BNR_SendXMLCommandToCarvell(LaneCommand("EndCashInputTransaction"), "XML_COMMAND_END_CASH_INPUT_ACCEPTOR", false);
    return 0;
}

// Neither the acceptor flag nor the transaction flag changes, so an open transaction stays open
// and just its totals are reset at the server.
long BNRNoteHandler::ResetCashInputSequence()
{
    BNR_SendXMLCommandToCarvell(LaneCommand("ResetCashTransactionTotals"), "XML_COMMAND_RESET_CASH_INPUT_TOTALS",
                                false);
    return 0;
}

void BNRNoteHandler::ResetAcceptor()
{
    BNR_LOG(3, "BNR::ResetAcceptor()");
}

// Besides sending the reset, this records the acceptor as disabled without sending
// DisableAcceptor. The next EnableAcceptor therefore sends its command again, and totals requests
// are let through once more.
void BNRNoteHandler::ResetDispenser()
{
    BNR_SendXMLCommandToCarvell(LaneCommand("ResetDispenser"), "XML_COMMAND_RESET_DISPENSER", false);
    m_bSuppressTotalRequests_CollectionActive = false;
    m_bTrackHardwareState_AcceptorEnabled = false;
}

// Accepting and dispensing do not overlap: the acceptor is disabled and a transaction still open
// is ended here before the dispenser is marked enabled. No enable command goes to the server; the
// remaining steps change the lane's own state and reset the dispensed amount.
long BNRNoteHandler::EnableDispenser()
{
    DisableAcceptor();
    if (m_bCashInputTransactionStarted)
    {
        m_bCashInputTransactionStarted = false;
        BNR_LOG(2, "***** BNR::EnableDispenser() -- Missing Call to End Cash Transaction, Simulated = TRUE *****");
        BNR_SendXMLCommandToCarvell(LaneCommand("EndCashInputTransaction"), "XML_COMMAND_END_CASH_INPUT_ACCEPTOR",
                                    false);
    }
    ResetDispensedAmount();
    SetDispenserDeviceEnabled(true);
    m_bStatus_BNR_Dispenser_Enabled = false;
    return 1;
}

long BNRNoteHandler::DisableDispenser()
{
    SetDispenserDeviceEnabled(false);
    m_bStatus_BNR_Dispenser_Enabled = false;
    return 1;
}

void BNRNoteHandler::SendQueryStatus()
{
    BNR_SendXMLCommandToCarvell(LaneCommand("QueryHardwareStatus"), "XML_COMMAND_QUERY_HARDWARE_STATUS", true);
}

// A dispenser in error is refused and stays in error, so preparing cannot hide a failed dispense.
// From every other state it goes back to idle.
bool BNRNoteHandler::PrepareForDispense()
{
    if (GetDispenserState() == CashMachineDeviceDispenserStateEnum::CMC_DISPENSER_ERROR)
        return false;
    SetDispenserState(CashMachineDeviceDispenserStateEnum(CashMachineDeviceDispenserStateEnum::CMC_DISPENSER_IDLE));
    return true;
}

// The amount requested and the amount sent can differ. If ValueOfBillsToDispense gives 1500 for a
// Value of 1730, the command carries 1500 and 1500 is returned, leaving the caller to cover the
// other 230. The acceptor is disabled and an open transaction ended even when nothing turns out to
// be payable.
long BNRNoteHandler::Dispense(int Value)
{
    m_DispensedValue = 0;
    // A negative Value is turned into 0 before the conversion to unsigned; otherwise -5 would
    // become 4294967291 with a 32-bit int and be taken for a huge amount.
    const long lPayable = static_cast<long>(ValueOfBillsToDispense(Value > 0 ? static_cast<unsigned int>(Value) : 0u));
    const CashMachineDeviceDispenserStateEnum eState = GetDispenserState();
    BNR_LOG(3, "BNR::Dispense( v=%d: r=%d: s=%d:%.25s )", Value, static_cast<int>(lPayable), eState.Value(),
            eState.StringOf().c_str());
    DisableAcceptor();
    if (m_bCashInputTransactionStarted)
    {
        m_bCashInputTransactionStarted = false;
        BNR_LOG(2, "***** BNR::Dispense() -- Missing Call to End Cash Transaction, Simulated = TRUE *****");
        BNR_SendXMLCommandToCarvell(LaneCommand("EndCashInputTransaction"), "XML_COMMAND_END_CASH_INPUT_ACCEPTOR",
                                    false);
    }
    // With nothing payable no command is sent. The dispenser state is set to complete, so that
    // nobody waits for a result event, and -1 tells the caller that no notes will come.
    if (lPayable < 1)
    {
        BNR_LOG(3, "BNR::Dispense Bills amt - %d", static_cast<int>(lPayable));
        SetDispenserState(
            CashMachineDeviceDispenserStateEnum(CashMachineDeviceDispenserStateEnum::CMC_DISPENSE_COMPLETE));
        return -1;
    }
    // The pending mark and the accounting entry are made before the command goes out, so both are
    // in place before the server can answer it.
    SetDispenseDetailPending(true);
    StateProcessingEngine* pEngine =
        StateProcessingClientPtr() != nullptr ? StateProcessingClientPtr()->GetStateEnginePtr() : nullptr;
    const zelkString sState = pEngine != nullptr ? pEngine->GetCurrentState() : zelkString();
    AddCashAccountingLog(CashAccountinglogEntryEnum(CashAccountinglogEntryEnum::CASH_SEQ_TOKEN_DISPENSE_COMMAND),
                         sState.c_str(), GetFormattedCurrencyString(lPayable, false).c_str(), CashDeviceClass().c_str(), "", "");
    BNR_LOG(3, "BNR::Send Dispense Bills Msg for amt - %d", static_cast<int>(lPayable));
    zelkString sCommand;
    sCommand.Format(kBnrDispenseCommandFormat, static_cast<int>(lPayable));
    BNR_SendXMLCommandToCarvell(sCommand, "XML_COMMAND_DISPENSE_CASH", false);
    SetDispenserState(CashMachineDeviceDispenserStateEnum(CashMachineDeviceDispenserStateEnum::CMC_DISPENSE_CMD_SENT));
    return lPayable;
}

// With the test switch on, the CheckInterface command is dropped by the sender, so a status event
// is posted to the handler's own thread in place of an answer.
bool BNRNoteHandler::SendRequestDispenseStatus()
{
    BNR_SendBufferedStatusData("SendRequestDispenseStatus()", false);
    if (bBNR_SimulateLinuxOnline)
        RequestStatusEventOnly();
    BNR_SendXMLCommandToCarvell(LaneCommand("CheckInterface"), "XML_COMMAND_CHECK_INTERFACE", false);
    return true;
}

void BNRNoteHandler::RequestStatus()
{
    BNR_SendBufferedStatusData("RequestStatus()", true);
    if (bBNR_SimulateLinuxOnline)
    {
        m_bStatus_BNR_HasTheDeviceResponded = true;
    }
    else if (!m_bStatus_BNR_HasTheDeviceResponded && (!GetAcceptorDeviceOnline() || !GetDispenserDeviceOnline()))
    {
        AddDeviceErrorDetail(false, "OFFLINE", nullptr, nullptr, nullptr, true);
        if (!GetAcceptorDeviceOnline())
            AddResponseBits(CAD_BILL_ACCEPTOR_RESPONDED | CAD_BILL_ACCEPTOR_ERROR);
        if (!GetDispenserDeviceOnline())
            AddResponseBits(CAD_BILL_DISPENSER_RESPONDED | CAD_BILL_DISPENSER_ERROR);
    }
    RequestStatusEventOnly();
}

// The status answer is started by an event the handler sends to its own controlling thread, so it
// is processed as a later message and not inside the caller. The logical name, device class and
// media identify the device it is meant for. Without a controlling thread or a new packet nothing
// happens.
void BNRNoteHandler::RequestStatusEventOnly()
{
    BNR_LOG(3, "BNR::RequestStatus(): Send fake EVT_DEVICE_STATUS Message");
    if (m_ControllingSource == nullptr)
        return;
    EventPacket* pEvent = ThesselFactory::GetThesselFactory()->GetNewEventPacket(
        "EVT_DEVICE_STATUS", m_ControllingSource->GetThreadUniqueName().c_str());
    if (pEvent == nullptr)
        return;
    pEvent->AddCustomProperty("LogicalName", GetLogicalName().c_str());
    pEvent->AddCustomProperty("TargetDeviceClass", Torvik::GetShortClassName(GetClassName().c_str()).c_str());
    pEvent->AddCustomProperty("DeviceMedia", CashDeviceClass().c_str());
    m_ControllingSource->SendMessageToSelf(pEvent, false);
}

// Commands with their own sequence have a branch each; the rest are looked up in the table. The
// result says whether the name was known, not whether anything was sent: a totals request skipped
// because of a hardware error still returns 1.
long BNRNoteHandler::ProcessCashHardwareCommand(const zelkString& sCommand, const zelkString& sCommandData)
{
    BNR_LOG(3, "BNR::ProcessCashHardwareCommand( %s:'%s' )", sCommand.c_str(), sCommandData.c_str());
    // The maintenance rows that empty or park the recyclers: busy, totals blocked, the end
    // of busy left to the event reader, the cash-in ended, then their own command.
    struct MaintenanceRow
    {
        const char* szHardwareCommand;
        const char* szServerCommand;
        const char* szKey;
    };
    static const MaintenanceRow kMaintenance[] = {
        {"EmptyToFloatLevels_carvell", "FloatRecyclersToCashBox", "XML_COMMAND_FLOAT_RECYCLERS"},
        {"Park_carvell", "ParkRecyclers", "XML_COMMAND_PARK_RECYCLERS"},
        {"EmptyAll_carvell", "EmptyRecyclersToCashBox", "XML_COMMAND_EMPTY_RECYCLERS"},
        {"EmptyAndClear_carvell", "EmptyRecyclersAndClearTotals", "XML_COMMAND_EMPTY_RECYCLERS_AND_CLEAR_TOTALS"},
    };
    if (sCommand == "EnableDetailedStatus_carvell")
    {
        m_bNonLaneClientUsingCarvell = true;
        // Clearing this flag makes the watchdog timer send QueryHardwareStatus at each tick until
        // a detailed status has been received, which covers the loss of the query sent below.
        m_bDetailedHardwareStatusReceived = false;
        BNR_SendXMLCommandToCarvell(LaneCommand("EnableSendDetailedStatusData"),
                                    "XML_COMMAND_ENABLE_SEND_DETAILED_STATUS", true);
        BNR_SendXMLCommandToCarvell(LaneCommand("QueryHardwareStatus"), "XML_COMMAND_QUERY_HARDWARE_STATUS", true);
    }
    else if (sCommand == "Reset_carvell")
    {
        EndCashInputSequence();
        BNR_SendXMLCommandToCarvell(LaneCommand("ResetDeviceByClient"), "XML_COMMAND_RESET_DEVICE_BY_CLIENT", false);
        ForceBusyStatus(__LINE__);
    }
    else if (sCommand == "EndTransaction_carvell")
    {
        EndCashInputSequence();
        UpdateHardwareStatus(NoteHandlerAction_ForceSend, NoteHandler_DISABLED, NoteHandler_Busy_True, __LINE__);
    }
    else if (sCommand == "CloseDownExternalInterface")
    {
        UpdateHardwareStatus(NoteHandlerAction_SendOnChange, NoteHandler_DISABLED, NoteHandler_Busy_NoChange,
                             __LINE__);
        // The cash input is ended before the shutdown command, while the server's interface is
        // still there to take the disable and the end of the transaction.
        EndCashInputSequence();
        BNR_SendXMLCommandToCarvell(LaneCommand("ShutdownInterface"), "XML_COMMAND_SHUTDOWN_INTERFACE", false);
    }
    else if (sCommand == "RequestUpdatedHardwareTotals_carvell")
    {
        if (bBNR_SimulateLinuxOnline)
        {
            BNR_SimulateDeviceForTesting("SendOnline", "RequestUpdatedHardwareTotals");
            return 1;
        }
        if (m_eNoteHandlerCurrentHardwareStatus == NoteHandler_HARDWARE_ERROR)
        {
            BNR_LOG(3, "BNR::ProcessCashHardwareCommand(): Skip RequestUpdatedHardwareTotals_carvell Current State == "
                       "NoteHandler_HARDWARE_ERROR");
        }
        else
        {
            // The mark is set before the request goes out, so that it is in place when the totals
            // arrive. The table's maintenance commands clear the same mark, because a totals
            // report during their work must not end the busy state.
            m_bClearBusyFlagOnTotalsReceived = true;
            BNR_SendXMLCommandToCarvell(LaneCommand("RequestUpdatedHardwareTotals"),
                                        "XML_COMMAND_REQUEST_UPDATED_TOTALS", true);
        }
    }
    else if (sCommand == "StartManualLoadRecyclers_carvell")
    {
        // Loading uses the ordinary acceptor path, so it opens a cash-input transaction if none is
        // open. StopManualLoadRecyclers_carvell later closes it through EndCashInputSequence.
        m_bLoadingRecyclersViaAcceptorActive = true;
        EnableAcceptor();
        ForceBusyStatus(__LINE__);
        SetBlockTotalUpdates();
    }
    else if (sCommand == "StopManualLoadRecyclers_carvell")
    {
        ForceBusyStatus(__LINE__);
        SetBlockTotalUpdates();
        EndCashInputSequence();
    }
    else if (sCommand == "EmptyCashBox_carvell")
    {
        ForceBusyStatus(__LINE__);
        SetBlockTotalUpdates();
        EndCashInputSequence();
        BNR_SendXMLCommandToCarvell(LaneCommand("ResetTotalsAfterEmptingCashBox"), "XML_COMMAND_EMPTY_CASHBOX",
                                    false);
    }
    else
    {
        // Example: EmptyAll_carvell matches the third row, so the state is forced to busy, totals
        // are blocked, the cash input is ended and EmptyRecyclersToCashBox is sent. A name found
        // in no row returns 0 before any state has changed.
        const MaintenanceRow* pRow = nullptr;
        for (const MaintenanceRow& row : kMaintenance)
            if (sCommand == row.szHardwareCommand)
                pRow = &row;
        if (pRow == nullptr)
        {
            BNR_LOG(2, "BNR::ProcessCashHardwareCommand(): **** Invalid Command :'%s'", sCommand.c_str());
            return 0;
        }
        ForceBusyStatus(__LINE__);
        SetBlockTotalUpdates();
        m_bClearBusyFlagOnTotalsReceived = false;
        EndCashInputSequence();
        BNR_SendXMLCommandToCarvell(LaneCommand(pRow->szServerCommand), pRow->szKey, false);
    }
    BNR_LOG(3, "BNR::ProcessCashHardwareCommand() -- Done --");
    return 1;
}

void BNRNoteHandler::ProcessTimerEvent(CashMachineTimers Timer)
{
    switch (Timer.Value())
    {
    case CashMachineTimers::CMC_BNR_DEVICE_WATCHDOG_TIMER:
        if (bBNR_SimulateLinuxOnline)
        {
            BNR_SimulateDeviceForTesting("SendOnline", "CMC_BNR_DEVICE_WATCHDOG_TIMER");
        }
        else if (!m_bDetailedHardwareStatusReceived)
        {
            BNR_LOG(3, "BNR::ProcessTimerEvent( CMC_BNR_DEVICE_WATCHDOG_TIMER ):'%s'", BnrNowText().c_str());
            SendQueryStatus();
        }
        else if (m_eNoteHandlerBusyStatus == NoteHandler_Busy_True || m_iLastHardwareErrors > 0 ||
                 m_iLastHardwareWarnings > 0 || m_bTotalsReportedAsBeingStaleRequestNewTotals)
        {
            BNR_LOG(3, "BNR::ProcessTimerEvent( CMC_BNR_DEVICE_WATCHDOG_TIMER ): E:%d, W:%d, HS:%d, St:%s",
                    m_iLastHardwareErrors, m_iLastHardwareWarnings, static_cast<int>(m_eNoteHandlerCurrentHardwareStatus),
                    m_bTotalsReportedAsBeingStaleRequestNewTotals ? "True" : "False");
            // While a maintenance command has totals blocked, the tick sends nothing; the timer
            // keeps running, so a later tick asks again once the block is gone.
            if (m_bBlockTotalUpdatesToGui)
                BNR_LOG(3, "BNR::ProcessTimerEvent( CMC_BNR_DEVICE_WATCHDOG_TIMER ) *** IGNORE ***");
            else
                BNR_SendXMLCommandToCarvell(LaneCommand("RequestUpdatedHardwareTotals"),
                                            "XML_COMMAND_REQUEST_UPDATED_TOTALS", true);
        }
        break;
    case CashMachineTimers::CMC_BNR_DEVICE_RESPONSE_TIMER:
        if (bBNR_SimulateLinuxOnline)
            HandlerTimer(false, CashMachineTimers::CMC_DEVICE_REQUEST_TIMEOUT, 0, 0, 0);
        BNR_LOG(3, "BNR::ProcessTimerEvent( CMC_BNR_DEVICE_RESPONSE_TIMER ):'%s'", BnrNowText().c_str());
        break;
    case CashMachineTimers::CMC_BNR_DEVICE_STALE_TOTALS_RETRY_TIMER:
        if (m_bBlockTotalUpdatesToGui)
        {
            BNR_LOG(3, "BNR::ProcessTimerEvent( CMC_BNR_DEVICE_STALE_TOTALS_RETRY_TIMER ) *** IGNORE ***");
        }
        else if (m_bTotalsReportedAsBeingStaleRequestNewTotals || m_eNoteHandlerBusyStatus == NoteHandler_Busy_True)
        {
            BNR_LOG(3, "BNR::ProcessTimerEvent( CMC_BNR_DEVICE_STALE_TOTALS_RETRY_TIMER )");
            BNR_SendXMLCommandToCarvell(LaneCommand("RequestUpdatedHardwareTotals"),
                                        "XML_COMMAND_REQUEST_UPDATED_TOTALS", true);
        }
        else
        {
            HandlerTimer(false, CashMachineTimers::CMC_BNR_DEVICE_STALE_TOTALS_RETRY_TIMER, 0, 0, 0);
        }
        break;
    default:
        BNR_LOG(2, "BNR::ProcessTimerEvent( *** UNKNOWN TIMER : %d *** )", Timer.Value());
        break;
    }
}

// Every action clears the warning and error lists along with the copies of what was last reported
// and sent. SendOnline goes further and makes both halves look initialised, online and answered,
// as a healthy server's status would.
void BNRNoteHandler::BNR_SimulateDeviceForTesting(const zelkString& sAction, const zelkString& sReason)
{
    if (!bBNR_SimulateLinuxOnline)
    {
        BNR_LOG(2, "BNR::BNR_SimulateDeviceForTesting Called but Simulation not active");
        return;
    }
    BNR_LOG(3, "BNR::%s() - Clearing Warnings and Errors", sReason.c_str());
    m_bStatus_BNR_HasTheDeviceResponded = true;
    m_DeviceWarningList.ResetDataMembers();
    m_DeviceErrorList.ResetDataMembers();
    m_iLastHardwareErrors = 0;
    m_iLastHardwareWarnings = 0;
    m_sLastHardwareErrors.clear();
    m_sLastHardwareErrorsSent.clear();
    m_sLastHardwareWarnings.clear();
    m_sLastHardwareWarningsSent.clear();
    if (sAction != "SendOnline")
        return;
    if (!GetDeviceInitialized())
    {
        SetDeviceInitialized(true);
        m_bStatus_BNR_Initialized = true;
        BNR_LOG(3, "BNR::%s:: Simulate Initialized !!!!!", sReason.c_str());
    }
    if (!m_bStatus_BNR_Dispenser_Online)
    {
        SetDispenserDeviceOnline(true);
        m_bStatus_BNR_Dispenser_Online = true;
        AddResponseBits(CAD_BILL_DISPENSER_OK);
        BNR_LOG(3, "BNR::%s:: Simulate Dispenser Online !!!!!", sReason.c_str());
    }
    if (!m_bStatus_BNR_Acceptor_Online)
    {
        SetAcceptorDeviceOnline(true);
        m_bStatus_BNR_Acceptor_Online = true;
        AddResponseBits(CAD_BILL_ACCEPTOR_OK);
        BNR_LOG(3, "BNR::%s:: Simulate Acceptor Online !!!!!", sReason.c_str());
    }
    BNR_LOG(3, "BNR::%s:: Simulate Status Response !!!!!", sReason.c_str());
    // The blocks above run once, on the first change to online. These lines repeat for each call,
    // so that every simulated status request gets an OK from both halves.
    SetDispenserDeviceOnline(true);
    SetAcceptorDeviceOnline(true);
    AddResponseBits(CAD_BILL_DISPENSER_OK);
    AddResponseBits(CAD_BILL_ACCEPTOR_OK);
    SetRespondedToStatusRequest(true);
}
