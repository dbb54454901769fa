// The control thread's decisions, in-process: the test thread acts as the control thread and
// takes what it posts through the control input queue; the interface object is a quiet one
// (its thread has ended), so the commands the control forwards stay in its queue to be read;
// the lane is a real client of the endpoint, and a marker sent after each step shows that
// nothing else was sent before it.
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include <unistd.h>

#include <gtest/gtest.h>

#include "BnrControl.h"
#include "BnrInterfaceRig.h"
#include "CarvellTestSupport.h"
#include "SocketClass.h"
#include "carvell.h"

using namespace CarvellTesting;

namespace
{

const char LANE_MARKER[] = "<Marker/>";
// Stands for the notice the endpoint posts when a lane connects. It is posted by hand where a test
// needs a further connection.
const char CLIENT_CONNECTED_TEXT[] =
    "<BNRCommand><Command>ClientConnected</Command><MsgSource>carvellApplication</MsgSource></BNRCommand>";
// The server's own query, compared character by character with what the control forwards once the
// interface is ready and after each completed reset.
const char SERVER_QUERY_TEXT[] = "<BNRCommand><Command>QueryHardwareStatus</Command><MsgSource>carvellApplication</MsgSource></BNRCommand>";
// Holds everything after the common head, the closing tag of the message included, so it is joined
// to EXPECTED_MESSAGE_HEAD and not passed to ExpectedMessage.
const char INITIALIZED_MESSAGE[] =
    "<BNREvent><EventType>Status</EventType></BNREvent><BNRDeviceStatus><Severity>Info</Severity><Status>Initialized</Status>"
    "<StatusCode></StatusCode><StatusMessage></StatusMessage></BNRDeviceStatus></KWVMessage>";

std::string DispenseCommand(int nAmount)
{
    return "<BNRCommand><Command>Dispense</Command><Amount>" + std::to_string(nAmount) +
           "</Amount><MsgSource>Lane</MsgSource></BNRCommand>";
}

// Takes the first event type in the text; 11 is the length of "<EventType>". Where a reply carries
// another whole message inside it, the result is thus the outer type. A message without the tags
// gives "".
std::string EventType(const std::string& strMessage)
{
    const size_t nStart = strMessage.find("<EventType>");
    const size_t nEnd = strMessage.find("</EventType>");
    if (nStart == std::string::npos || nEnd == std::string::npos)
        return "";
    return strMessage.substr(nStart + 11, nEnd - nStart - 11);
}

// Keeps one entry per message, in order, even for one without a type, so a comparison also catches
// an extra or a missing message.
std::vector<std::string> EventTypes(const std::vector<std::string>& messages)
{
    std::vector<std::string> types;
    for (const std::string& strMessage : messages)
        types.push_back(EventType(strMessage));
    return types;
}

typedef std::vector<ControlMessageType> Types;

// Fixture that lets a test drive the control step by step: Enter sets a state, Post or Lane feeds
// one message and handles it in the test's thread, and LaneMessages and Forwarded then empty the
// two outputs. The control's state and its buffering flag are static, so they outlive the control
// object. The constructor therefore releases the buffer anew, and tests that need a certain state
// set it themselves.
class ControlStates : public ::testing::Test
{
protected:
    // Port 0 lets the system choose a free port, so the number is known only after the bind. That
    // is why the constructor waits for GetListeningPort before it connects.
    ControlStates() : m_rig("[Network]\nListenAddress=127.0.0.1\nPort=0\n")
    {
        // The destructor of the previous fixture leaves this flag set. It has to be cleared before
        // the socket threads start, or they would find a shutdown already requested.
        bShutdownApplicationRequested = false;
        m_rig.StartQuiet();
        m_pControl.reset(new BnrControl());
        BnrControl::SetRequestBufferingStatus(1, 0, "Test Start", "test", __LINE__);
        // The endpoint delivers into the same static entry point that Post uses, so the notice of
        // a real connection and the packets a test makes come through one queue.
        m_pSocket = new SocketClass("Server", BnrControl::AddMessagePacketAndSetEvent);
        m_pSocket->StartSocketProcessing();
        m_pControl->UseWorkerClasses(m_pSocket, &m_rig.Interface());
        if (!WaitFor([this] { return m_pSocket->GetListeningPort() != 0; }))
            throw std::runtime_error("the endpoint does not listen");
        // The port is known once bound, a moment before the socket listens.
        WaitFor([this] { return (m_nClient = ConnectTo("127.0.0.1", m_pSocket->GetListeningPort())) != -1; });
        // The endpoint's connection notice, still before the interface is ready.
        if (m_nClient == -1 || !WaitFor([this] { return m_pControl->GetInputCount() == 1; }))
            throw std::runtime_error("the client did not connect");
        // Takes the connection notice while the control is still in its first state. The notice is
        // forwarded to the interface, and the next call throws that away, so a test's first look
        // at Forwarded shows its own steps alone.
        m_pControl->ProcessAvailableMessages();
        Forwarded();
    }

    ~ControlStates() override
    {
        ::close(m_nClient);
        // The flag asks the socket threads to end, and the object may be deleted only after they
        // have. If they have not within 5 seconds, the failure is reported and the object is left
        // alive, since a running thread would otherwise use freed memory.
        bShutdownApplicationRequested = true;
        if (!WaitFor([this] { return m_pSocket->IsSocketClassReadyToBeClosed(false); }, std::chrono::milliseconds(5000)))
            ADD_FAILURE() << "the socket threads did not end"; // the endpoint is left to the process exit
        else
            delete m_pSocket;
        m_pControl.reset();
    }

    // Through the control input queue, as every thread posts; then the control takes it.
    void Post(ControlMessageType eType, const std::string& strText)
    {
        // The message is handled before Post returns, together with any buffered command it sets
        // free. A test can therefore check state, lane and interface right after it, without
        // waiting.
        BnrControl::AddMessagePacketAndSetEvent(InterfacePacket(eType, strText).get());
        m_pControl->ProcessAvailableMessages();
    }
    // The packet is posted as CMT_XML_UNKNOWN, and the control finds the command's type from the
    // text. That is why its answers can name CMT_DISPENSE or CMT_PARK_RECYCLERS though no test
    // posts those types.
    void Lane(const std::string& strCommand) { Post(CMT_XML_UNKNOWN, LaneCommandText(strCommand)); }

    // Puts the control in the state, with the buffer held or released.
    void Enter(ControlClassStatus eState, bool bHeld = false)
    {
        // Writes the state directly, without the transitions that normally lead to it. The pending
        // buffer is not touched, so commands held in an earlier step are still there afterwards.
        BnrControl::m_eControlStatus = eState;
        // The first argument releases the buffer and the second holds it; exactly one of them is
        // 1.
        BnrControl::SetRequestBufferingStatus(bHeld ? 0 : 1, bHeld ? 1 : 0, "Test", "test", __LINE__);
    }

    // What the lane received since the last look, in order.
    std::vector<std::string> LaneMessages()
    {
        // The marker takes the same way out as the replies, so what is read before it is
        // everything sent up to now. Without it, proving that the lane heard nothing would need a
        // timeout. An empty text ends the loop as well.
        zelkString strMarker(LANE_MARKER);
        m_pSocket->SendPacketToSocket(strMarker);
        std::vector<std::string> messages;
        for (;;)
        {
            const std::string strText = ReadFrameText(m_nClient);
            if (strText.empty() || strText == LANE_MARKER)
                break;
            messages.push_back(strText);
        }
        return messages;
    }

    // What the control handed to the interface since the last look, in order.
    std::vector<std::pair<ControlMessageType, std::string>> Forwarded()
    {
        // Reading empties the interface's queue: a second call in the same step returns nothing,
        // so a step uses either Forwarded or ForwardedTypes. One packet object is reused for the
        // reads, so its type and text are copied out before the next one.
        std::vector<std::pair<ControlMessageType, std::string>> packets;
        ControlMessagePacketPtr pOut = InterfacePacket(CMT_UNKNOWN, "");
        while (m_rig.Interface().GetNextInterfaceMessageFromQueue(pOut.get()))
            packets.emplace_back(pOut->eMessageType, *pOut->pMessageText);
        return packets;
    }
    Types ForwardedTypes()
    {
        Types types;
        for (const auto& packet : Forwarded())
            types.push_back(packet.first);
        return types;
    }

    // The interface's start result goes to the lane and the enable waiting on it is forwarded.
    void ExpectTheBufferedEnableOnceStarted()
    {
        // The result is passed to the lane as it came, so the same string is posted and expected.
        // Precondition: the control waits for the start and exactly one enable is buffered, since
        // the count must then be 0.
        const std::string strStarted = ExpectedMessage("Status", "<BNRDeviceStatus><Status>BillCollectionStarted</Status></BNRDeviceStatus>");
        Post(CMT_COLLECT_STARTED, strStarted);
        EXPECT_EQ(std::vector<std::string>{strStarted}, LaneMessages());
        EXPECT_EQ((std::vector<std::pair<ControlMessageType, std::string>>{{CMT_ENABLE_ACCEPTOR_CLIENT, LaneCommandText("EnableAcceptor")}}),
                  Forwarded());
        EXPECT_EQ(CSS_INPUT_TRANSACTION_ENABLE_PENDING, State());
        EXPECT_EQ(0, Pending());
    }

    static ControlClassStatus State() { return BnrControl::m_eControlStatus; }
    static bool Held() { return BnrControl::m_bBufferIncommingCommands; }
    int Pending() const { return m_pControl->GetPendingCount(); }

    // Declared first and so destroyed last: the interface that the control was given outlives the
    // control.
    InterfaceRig m_rig;
    std::unique_ptr<BnrControl> m_pControl;
    // A plain pointer on purpose, because the destructor must be able to leave the object
    // undeleted when its threads have not ended.
    SocketClass* m_pSocket = nullptr;
    int m_nClient = -1;
};

} // namespace

TEST_F(ControlStates, BeforeTheInterfaceIsReadyStatusRequestsAreAnsweredCashInCommandsHeldAndTheOthersRefused)
{
    // The fixture does not call Enter, so this is the state a new control comes up in. Everything
    // up to the ready message depends on it.
    ASSERT_EQ(CSS_READY_TO_INITIALIZE, State());
    // The fixture's connection was forwarded to the interface and told the lane nothing.
    EXPECT_TRUE(LaneMessages().empty());

    // The control answers by itself here and forwards nothing. The reply repeats the whole command
    // after the two device states.
    Lane("RequestStatus");
    EXPECT_EQ(std::vector<std::string>{ExpectedMessage("Status", "<BNRDeviceStatus><AcceptorStatus>Initializing</AcceptorStatus>"
                                                         "<DispenserStatus>Initializing</DispenserStatus>" +
                                                             LaneCommandText("RequestStatus") + "</BNRDeviceStatus>")},
              LaneMessages());
    Lane("QueryHardwareStatus");
    EXPECT_EQ(std::vector<std::string>{ExpectedMessage("QueryHardwareStatusResponse",
                                               "<BNRDeviceStatus><AcceptorStatus>Initializing</AcceptorStatus>"
                                               "<DispenserStatus>Initializing</DispenserStatus>" +
                                                   LaneCommandText("QueryHardwareStatus") + "</BNRDeviceStatus>")},
              LaneMessages());

    // The cash-in commands wait for the start to end, in order; the other client commands
    // are rejected, naming the state; an unknown command and collection results are dropped
    // without answer.
    for (const std::string& strCommand : {LaneCommandText("StartCashInputTransaction"), DispenseCommand(500),
                                          LaneCommandText("EnableAcceptor"), LaneCommandText("ParkRecyclers"),
                                          LaneCommandText("ResetDispenser")})
        Post(CMT_XML_UNKNOWN, strCommand);
    Post(CMT_COLLECT_STARTED, ExpectedMessage("Status", "<Collected/>"));
    // Five commands and one result were posted. The start and the enable are held, giving the
    // count of 2 below; the dispense and the park are refused, giving the two rejections; the
    // unknown reset command and the collection result leave no answer.
    const std::vector<std::string> rejections = LaneMessages();
    EXPECT_EQ((std::vector<std::string>{"CommandRejected!CMT_DISPENSE", "CommandRejected!CMT_PARK_RECYCLERS"}), EventTypes(rejections));
    ASSERT_EQ(2u, rejections.size());
    EXPECT_EQ(ExpectedMessage("CommandRejected!CMT_DISPENSE",
                              "<Desc>Command CMT_DISPENSE not valid in state CSS_READY_TO_INITIALIZE</Desc>"),
              rejections[0]);
    EXPECT_TRUE(Forwarded().empty());
    EXPECT_EQ(2, Pending());
    EXPECT_EQ(CSS_READY_TO_INITIALIZE, State());
    // A status request is still answered at once while they wait.
    Lane("RequestStatus");
    EXPECT_EQ(std::vector<std::string>{"Status"}, EventTypes(LaneMessages()));
    EXPECT_TRUE(m_rig.HasFailureRecord("Unable to Parse the Input Command Data: '" + LaneCommandText("ResetDispenser") + "'"));

    // Once ready, the lane that connected while it started gets "Initialized" and the
    // server asks for the hardware status.
    Post(CMT_HARDWARE_INTERFACE_READY, ExpectedMessage("HardwareInterfaceReady", ""));
    EXPECT_EQ(CSS_IDLE_READY_FOR_COMMAND, State());
    // The greeting was due when the lane connected but waited for the interface. It comes exactly
    // once, and the two held commands are still not run: only the status query goes out.
    EXPECT_EQ(std::vector<std::string>{EXPECTED_MESSAGE_HEAD + std::string(INITIALIZED_MESSAGE)}, LaneMessages());
    EXPECT_EQ((std::vector<std::pair<ControlMessageType, std::string>>{{CMT_QUERY_HARDWARE_STATUS, SERVER_QUERY_TEXT}}),
              Forwarded());
    // The buffer stays held until the server's own query is answered, so no lane command can
    // overtake it.
    EXPECT_TRUE(Held());

    // The interface's answer: the status data (which carries its lists), then the response.
    const std::string strStatusData = "<ReportedTotals><Notes></Notes></ReportedTotals><ReportedWarningsAndErrors>"
                                      "<CountHardwareErrors>0</CountHardwareErrors><HardwareErrors></HardwareErrors>"
                                      "</ReportedWarningsAndErrors>";
    Post(CMT_UNSOLICITED_STATUS_DATA, strStatusData);
    Post(CMT_QUERY_HARDWARE_STATUS_RESPONSE, "");
    const std::vector<std::string> answers = LaneMessages();
    ASSERT_EQ(2u, answers.size());
    // The status data is wrapped and sent on at once, before the response that ends the query
    // arrives.
    EXPECT_EQ(ExpectedMessage("Status", "<BNRDeviceStatus><AcceptorStatus>Disabled</AcceptorStatus><DispenserStatus>Disabled"
                                "</DispenserStatus>" +
                                    strStatusData + "</BNRDeviceStatus>"),
              answers[0]);
    EXPECT_EQ("QueryHardwareStatusResponse", EventType(answers[1]));
    // The response packet was posted without text, yet the answer has the warnings directly behind
    // the dispenser state. The totals, which come first in the status data, are not part of it.
    EXPECT_NE(std::string::npos,
              answers[1].find("<DispenserStatus>Disabled</DispenserStatus><ReportedWarningsAndErrors>"));

    // Then the held commands run as if they came now: the start, and once it is answered the enable.
    EXPECT_EQ((std::vector<std::pair<ControlMessageType, std::string>>{
                  {CMT_START_CASH_TRANSACTION_CLIENT, LaneCommandText("StartCashInputTransaction")}}),
              Forwarded());
    // The replay stops after the start because the state is now waiting for its result. The enable
    // keeps its place as the one pending command and is sent when that result comes.
    EXPECT_EQ(CSS_INPUT_TRANSACTION_START_PENDING, State());
    EXPECT_EQ(1, Pending());
    ExpectTheBufferedEnableOnceStarted();

    // An unknown command is logged and recorded and changes nothing.
    Lane("ResetCashTransactionTotals");
    EXPECT_TRUE(LaneMessages().empty());
    EXPECT_TRUE(Forwarded().empty());
    EXPECT_EQ(CSS_INPUT_TRANSACTION_ENABLE_PENDING, State());
    EXPECT_TRUE(m_rig.HasFailureRecord("Unable to Parse the Input Command Data: '" + LaneCommandText("ResetCashTransactionTotals") +
                                       "'"));
}

// A lane that went while the server started has no one to answer: its held commands go, and
// the acceptor stays as the lane that is there asks.
TEST_F(ControlStates, TheHeldCommandsOfALaneThatWentBeforeTheServerWasReadyAreDropped)
{
    // Post cannot choose the connection a packet belongs to, so this helper stamps it. The control
    // uses that number to tell whose held commands are still wanted.
    const auto FromConnection = [](int nConnection, ControlMessageType eType, const std::string& strText) {
        ControlMessagePacketPtr pPacket = InterfacePacket(eType, strText);
        pPacket->nLaneConnection = nConnection;
        return pPacket;
    };
    // The number of the lane that the fixture connected. nGone + 1 then plays a lane that came
    // later, which makes the held enable belong to a connection that is no longer the current one.
    const int nGone = m_pControl->m_nGreetedConnection;
    ASSERT_GT(nGone, 0);
    BnrControl::AddMessagePacketAndSetEvent(FromConnection(nGone, CMT_XML_UNKNOWN, LaneCommandText("EnableAcceptor")).get());
    m_pControl->ProcessAvailableMessages();
    EXPECT_EQ(1, Pending());
    BnrControl::AddMessagePacketAndSetEvent(FromConnection(nGone + 1, CMT_CLIENT_CONNECTED, CLIENT_CONNECTED_TEXT).get());
    m_pControl->ProcessAvailableMessages();
    Forwarded();

    Post(CMT_HARDWARE_INTERFACE_READY, ExpectedMessage("HardwareInterfaceReady", ""));
    // The held command disappears when the interface becomes ready, not at the new connection's
    // first command. Nothing is left for the replay that follows the query's answer.
    EXPECT_EQ(0, Pending());
    EXPECT_EQ((Types{CMT_QUERY_HARDWARE_STATUS}), ForwardedTypes());
    Post(CMT_QUERY_HARDWARE_STATUS_RESPONSE, "");
    // This is the point at which a held enable would have been forwarded. The control instead
    // stays idle and releases the buffer.
    EXPECT_TRUE(Forwarded().empty());
    EXPECT_EQ(CSS_IDLE_READY_FOR_COMMAND, State());
    EXPECT_FALSE(Held());
}

TEST_F(ControlStates, StatusRequestsWhileAnOperationRunsAreHeldOnceOrRejected)
{
    // Dispensing: the first query waits, the second is a duplicate.
    Enter(CSS_DISPENSE_PENDING, true);
    Lane("QueryHardwareStatus");
    EXPECT_TRUE(LaneMessages().empty());
    EXPECT_EQ(1, Pending());
    Lane("QueryHardwareStatus");
    EXPECT_EQ(std::vector<std::string>{ExpectedMessage("CommandRejected:Duplicate!CMT_QUERY_HARDWARE_STATUS",
                                               "<Desc>Command CMT_QUERY_HARDWARE_STATUS is already in the Pending Commands "
                                               "Buffer</Desc>")},
              LaneMessages());
    // The refused duplicate was not added, and the first query keeps its place.
    EXPECT_EQ(1, Pending());
    EXPECT_TRUE(Forwarded().empty());

    // Opening a transaction: the first one is already refused as an operation in progress.
    Enter(CSS_INPUT_TRANSACTION_START_PENDING, true);
    Lane("QueryHardwareStatus");
    EXPECT_EQ(std::vector<std::string>{ExpectedMessage("CommandRejected!CMT_QUERY_HARDWARE_STATUS",
                                               "<Desc>Command CMT_QUERY_HARDWARE_STATUS not valid in state "
                                               "CSS_INPUT_TRANSACTION_START_PENDING</Desc>")},
              LaneMessages());
    // This one is still the query held during the dispense; the second state added nothing.
    EXPECT_EQ(1, Pending());
    EXPECT_TRUE(Held());
}

// One table for the lane-command processors: what the lane hears, what goes to the
// interface, the state after and whether new commands are held.
TEST_F(ControlStates, LaneCommandsAreForwardedBufferedOrRefusedByState)
{
    const struct
    {
        ControlClassStatus eState;
        // Whether the buffer is already held when the command arrives. The dispense without an
        // amount starts with true, to show that a refusal does not release it.
        bool bHeld;
        std::string strCommand;
        std::string strLaneEvent; // "" for nothing
        // The type the interface receives can differ from the lane's command. A dispense while the
        // transaction is disabled first forwards CMT_END_CASH_TRANSACTION_LOCAL.
        Types forwarded;
        ControlClassStatus eAfter;
        bool bHeldAfter;
        // Commands left waiting after the step. In the example of the dispense with a disabled
        // transaction it is 1, because the dispense itself waits until the end of the transaction
        // is reported.
        int nPendingAfter;
        // When empty, the failure records are not looked at for this row; it does not state that
        // none was written.
        std::string strFailureRecord;
    } cases[] = {
        {CSS_INPUT_TRANSACTION_ENABLED, false, LaneCommandText("EnableAcceptor"), "CommandIgnored!CMT_ENABLE_ACCEPTOR_CLIENT", {},
         CSS_INPUT_TRANSACTION_ENABLED, false, 0, ""},
        {CSS_INPUT_TRANSACTION_ENABLED, false, LaneCommandText("EndCashInputTransaction"),
         "CommandRejected!CMT_END_CASH_TRANSACTION_CLIENT", {}, CSS_INPUT_TRANSACTION_ENABLED, false, 0,
         "Invalid State: CSS_INPUT_TRANSACTION_ENABLED for Message: CMT_END_CASH_TRANSACTION_CLIENT"},
        {CSS_IDLE_READY_FOR_COMMAND, false, LaneCommandText("EndCashInputTransaction"), "", {}, CSS_IDLE_READY_FOR_COMMAND, false,
         0, ""},
        {CSS_INPUT_TRANSACTION_DISABLED, false, LaneCommandText("EndCashInputTransaction"), "", {CMT_END_CASH_TRANSACTION_CLIENT},
         CSS_INPUT_TRANSACTION_COMPLETE_PENDING, true, 0, ""},
        {CSS_DISPENSE_PENDING, false, LaneCommandText("DisableAcceptor"), "CommandRejected!CMT_DISABLE_ACCEPTOR_CLIENT", {},
         CSS_DISPENSE_PENDING, false, 0, ""},
        {CSS_IDLE_READY_FOR_COMMAND, false, LaneCommandText("DisableAcceptor"), "CommandIgnored!CMT_DISABLE_ACCEPTOR_CLIENT", {},
         CSS_IDLE_READY_FOR_COMMAND, false, 0, ""},
        {CSS_PENDING_CLIENT_COMMAND, false, LaneCommandText("DisableAcceptor"), "", {}, CSS_PENDING_CLIENT_COMMAND, false, 0, ""},
        {CSS_INPUT_TRANSACTION_ENABLED, false, LaneCommandText("DisableAcceptor"), "", {CMT_DISABLE_ACCEPTOR_CLIENT},
         CSS_INPUT_TRANSACTION_DISABLE_PENDING, true, 0, ""},
        {CSS_DISPENSE_PENDING, false, LaneCommandText("RequestUpdatedHardwareTotals"), "CommandRejected!CMT_REQUEST_UPDATED_TOTALS",
         {}, CSS_DISPENSE_PENDING, false, 0, ""},
        {CSS_INPUT_TRANSACTION_DISABLED, false, LaneCommandText("RequestUpdatedHardwareTotals"), "", {CMT_REQUEST_UPDATED_TOTALS},
         CSS_INPUT_TRANSACTION_DISABLE_UPDATING_TOTALS, true, 0, ""},
        {CSS_INPUT_TRANSACTION_ENABLED, false, LaneCommandText("FloatRecyclersToCashBox"),
         "CommandRejected!CMT_FLOAT_RECYCLERS_TO_CASHBOX", {}, CSS_INPUT_TRANSACTION_ENABLED, false, 0, ""},
        // Buffered without touching the flags: the buffer stays released, and the replay that
        // follows stops when the command goes straight back (it used to replay it for ever).
        {CSS_INPUT_TRANSACTION_START_PENDING, false, LaneCommandText("FloatRecyclersToCashBox"), "", {},
         CSS_INPUT_TRANSACTION_START_PENDING, false, 1, ""},
        {CSS_IDLE_READY_FOR_COMMAND, false, LaneCommandText("EmptyRecyclersToCashBox"), "", {CMT_EMPTY_RECYCLERS_TO_CASHBOX},
         CSS_PENDING_CLIENT_COMMAND, true, 0, ""},
        {CSS_INPUT_TRANSACTION_ENABLED, false, LaneCommandText("ResetDeviceByClient"), "", {CMT_RESET_DEVICE_BY_CLIENT},
         CSS_PENDING_APPLICATION_RESET, true, 0, ""},
        {CSS_IDLE_READY_FOR_COMMAND, false, LaneCommandText("ParkRecyclers"), "", {CMT_PARK_RECYCLERS},
         CSS_PENDING_CLIENT_COMMAND, false, 0, ""},
        // Parked, the server could not end the cash-in any more.
        {CSS_INPUT_TRANSACTION_DISABLED, false, LaneCommandText("ParkRecyclers"), "CommandRejected!CMT_PARK_RECYCLERS", {},
         CSS_INPUT_TRANSACTION_DISABLED, false, 0, ""},
        {CSS_INPUT_TRANSACTION_ENABLED, false, LaneCommandText("ParkRecyclers"), "CommandRejected!CMT_PARK_RECYCLERS", {},
         CSS_INPUT_TRANSACTION_ENABLED, false, 0, ""},
        // The recycler's acceptor goes on taking notes: the state stays.
        {CSS_INPUT_TRANSACTION_ENABLED, false, LaneCommandText("StartCashInputTransaction"),
         "CommandIgnored!CMT_START_CASH_TRANSACTION_CLIENT", {}, CSS_INPUT_TRANSACTION_ENABLED, false, 0, ""},
        {CSS_INPUT_TRANSACTION_DISABLED, false, LaneCommandText("StartCashInputTransaction"), "",
         {CMT_START_CASH_TRANSACTION_CLIENT}, CSS_INPUT_TRANSACTION_START_PENDING, true, 0, ""},
        {CSS_DISPENSE_PENDING, false, LaneCommandText("ParkRecyclers"), "CommandRejected!CMT_PARK_RECYCLERS", {},
         CSS_DISPENSE_PENDING, false, 0, "Invalid State: CSS_DISPENSE_PENDING for Message: CMT_PARK_RECYCLERS"},
        {CSS_IDLE_READY_FOR_COMMAND, false, LaneCommandText("StartCashInputTransaction"), "", {CMT_START_CASH_TRANSACTION_CLIENT},
         CSS_INPUT_TRANSACTION_START_PENDING, true, 0, ""},
        {CSS_IDLE_READY_FOR_COMMAND, false, DispenseCommand(2500), "", {CMT_DISPENSE}, CSS_DISPENSE_PENDING, true, 0, ""},
        // Nothing to pay: refused before anything is closed or asked of the recycler.
        {CSS_IDLE_READY_FOR_COMMAND, false, DispenseCommand(0), "BillDispenseFailed", {}, CSS_IDLE_READY_FOR_COMMAND, false, 0,
         ""},
        {CSS_INPUT_TRANSACTION_ENABLED, false, DispenseCommand(-500), "BillDispenseFailed", {}, CSS_INPUT_TRANSACTION_ENABLED,
         false, 0, ""},
        {CSS_INPUT_TRANSACTION_DISABLED, true, LaneCommandText("Dispense"), "BillDispenseFailed", {},
         CSS_INPUT_TRANSACTION_DISABLED, true, 0, ""},
        {CSS_INPUT_TRANSACTION_DISABLED, false, DispenseCommand(2500), "", {CMT_END_CASH_TRANSACTION_LOCAL},
         CSS_INPUT_TRANSACTION_COMPLETE_PENDING, true, 1, ""},
        {CSS_IDLE_READY_FOR_COMMAND, false, LaneCommandText("EnableSendDetailedStatusData"), "", {CMT_ENABLE_SEND_DETAILED_STATUS},
         CSS_IDLE_READY_FOR_COMMAND, false, 0, ""},
        {CSS_PRESENT_PENDING, false, LaneCommandText("RequestAuditReport"), "", {CMT_REQUEST_AUDIT_REPORT}, CSS_PRESENT_PENDING,
         false, 0, ""},
        {CSS_PARKED, false, LaneCommandText("RequestUpdatedHardwareTotals"), "", {CMT_REQUEST_UPDATED_TOTALS}, CSS_PARKED, true, 0,
         ""},
        {CSS_ERROR_STATE_RESET_REQUIRED, false, LaneCommandText("EnableAcceptor"), "CommandRejected!CMT_ENABLE_ACCEPTOR_CLIENT", {},
         CSS_ERROR_STATE_RESET_REQUIRED, false, 0, ""},
        {CSS_PENDING_APPLICATION_RESET, false, LaneCommandText("FloatRecyclersToCashBox"),
         "CommandRejected!CMT_FLOAT_RECYCLERS_TO_CASHBOX", {}, CSS_PENDING_APPLICATION_RESET, false, 0, ""},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(BnrControl::ReturnControlClassStatusString(c.eState) + std::string(" ") + c.strCommand);
        Enter(c.eState, c.bHeld);
        // 'P' selects the pending buffer. It is emptied before each row, because Enter does not do
        // so and a command left by the row before would spoil both the count and the replay.
        ControlMessagePacketPtr pRest = InterfacePacket(CMT_UNKNOWN, "");
        while (m_pControl->GetNextMessageFromControlQueue('P', pRest.get()))
        {
        }
        Post(CMT_XML_UNKNOWN, c.strCommand);
        // Lane and interface are both read in every row, which also clears them for the next one.
        const std::vector<std::string> messages = LaneMessages();
        EXPECT_EQ(c.strLaneEvent.empty() ? std::vector<std::string>{} : std::vector<std::string>{c.strLaneEvent},
                  EventTypes(messages));
        EXPECT_EQ(c.forwarded, ForwardedTypes());
        EXPECT_EQ(c.eAfter, State());
        EXPECT_EQ(c.bHeldAfter, Held());
        EXPECT_EQ(c.nPendingAfter, Pending());
        if (!c.strFailureRecord.empty())
        {
            EXPECT_TRUE(m_rig.HasFailureRecord(c.strFailureRecord));
        }
    }
    // A rejection's body is the description alone.
    Enter(CSS_DISPENSE_PENDING);
    Lane("RequestUpdatedHardwareTotals");
    EXPECT_EQ(std::vector<std::string>{ExpectedMessage("CommandRejected!CMT_REQUEST_UPDATED_TOTALS",
                                               "<Desc>Command CMT_REQUEST_UPDATED_TOTALS not valid in state "
                                               "CSS_DISPENSE_PENDING</Desc>")},
              LaneMessages());
}

TEST_F(ControlStates, AnEnableWhileIdleOpensTheTransactionAndTheBufferedEnableFollows)
{
    Enter(CSS_IDLE_READY_FOR_COMMAND);
    Lane("EnableAcceptor");
    EXPECT_TRUE(LaneMessages().empty());
    // The lane asked only to enable. The control puts its own start in front, with a text it makes
    // itself, and keeps the lane's command in the buffer until the start is reported.
    EXPECT_EQ((std::vector<std::pair<ControlMessageType, std::string>>{
                  {CMT_START_CASH_TRANSACTION_LOCAL, "<Command>CMT_START_CASH_TRANSACTION_LOCAL</Command>"}}),
              Forwarded());
    EXPECT_EQ(CSS_INPUT_TRANSACTION_START_PENDING, State());
    EXPECT_EQ(1, Pending());

    ExpectTheBufferedEnableOnceStarted();
    // Sending the enable does not release the buffer. That happens when the interface reports the
    // acceptor as enabled, a few lines below.
    EXPECT_TRUE(Held());

    Post(CMT_INF_ACCEPTOR_ENABLED, "<HardwareGeneralStatus>CMT_INF_ACCEPTOR_ENABLED</HardwareGeneralStatus>");
    const std::vector<std::string> enabled = LaneMessages();
    ASSERT_EQ(1u, enabled.size());
    EXPECT_EQ("Status", EventType(enabled[0]));
    // The reply already shows the acceptor as enabled, and the interface's own text follows the
    // two device states.
    EXPECT_NE(std::string::npos, enabled[0].find("<AcceptorStatus>Enabled</AcceptorStatus><DispenserStatus>Disabled"
                                                 "</DispenserStatus><HardwareGeneralStatus>CMT_INF_ACCEPTOR_ENABLED"));
    EXPECT_EQ(CSS_INPUT_TRANSACTION_ENABLED, State());
    EXPECT_FALSE(Held());

    // A second enable is ignored with a notice naming the command and the state.
    Lane("EnableAcceptor");
    EXPECT_EQ(std::vector<std::string>{ExpectedMessage("CommandIgnored!CMT_ENABLE_ACCEPTOR_CLIENT",
                                               "<Desc>Command CMT_ENABLE_ACCEPTOR_CLIENT Ignored when in state "
                                               "CSS_INPUT_TRANSACTION_ENABLED</Desc>")},
              LaneMessages());
}

TEST_F(ControlStates, ADispenseWhileEnabledClosesTheTransactionItselfAndHoldsTheLaneUntilThePresent)
{
    Enter(CSS_INPUT_TRANSACTION_ENABLED);
    Post(CMT_XML_UNKNOWN, DispenseCommand(2500));
    // One lane command becomes three steps for the interface: disable, end, dispense. Each is sent
    // only after the result of the one before, and the LOCAL types mark the two that the control
    // adds itself.
    EXPECT_EQ(Types{CMT_DISABLE_ACCEPTOR_LOCAL}, ForwardedTypes());
    EXPECT_EQ(CSS_INPUT_TRANSACTION_DISABLE_PENDING, State());

    Post(CMT_INF_ACCEPTOR_DISABLED, "<HardwareGeneralStatus>CMT_INF_ACCEPTOR_DISABLED</HardwareGeneralStatus>");
    EXPECT_EQ(std::vector<std::string>{"Status"}, EventTypes(LaneMessages()));
    EXPECT_EQ(Types{CMT_END_CASH_TRANSACTION_LOCAL}, ForwardedTypes());
    EXPECT_EQ(CSS_INPUT_TRANSACTION_COMPLETE_PENDING, State());

    const std::string strCompleted = ExpectedMessage("Status", "<BNRDeviceStatus><Status>BillCollectionCompleted</Status></BNRDeviceStatus>");
    Post(CMT_COLLECT_COMPLETE, strCompleted);
    EXPECT_EQ(std::vector<std::string>{strCompleted}, LaneMessages());
    // The dispense goes out with the lane's original text, so the amount of 2500 survives the wait
    // in the buffer.
    EXPECT_EQ((std::vector<std::pair<ControlMessageType, std::string>>{{CMT_DISPENSE, DispenseCommand(2500)}}), Forwarded());
    EXPECT_EQ(CSS_DISPENSE_PENDING, State());
    EXPECT_EQ(0, Pending());

    // The lane's status request waits through the dispense and the present.
    Lane("RequestStatus");
    // Held during CSS_DISPENSE_PENDING. The dispense result below moves the state but frees
    // nothing, because the notes still have to be presented.
    EXPECT_EQ(1, Pending());
    const std::string strDispensed = ExpectedMessage("BillDispenseComplete", "<BNRDispensed><Requested>2500</Requested></BNRDispensed>");
    Post(CMT_DISPENSE_COMPLETE, strDispensed);
    EXPECT_EQ(std::vector<std::string>{strDispensed}, LaneMessages());
    EXPECT_EQ(CSS_PRESENT_PENDING, State());
    EXPECT_EQ(1, Pending());
    EXPECT_TRUE(Held());

    Post(CMT_PRESENT_COMPLETE, ExpectedMessage("BillPresentComplete", ""));
    const std::vector<std::string> presented = LaneMessages();
    // The order matters to the lane: first the result of the present, then the answer to the
    // status request that waited. That answer shows the state after the present, not the one at
    // the time of the request.
    ASSERT_EQ(2u, presented.size());
    EXPECT_EQ(ExpectedMessage("BillPresentComplete", ""), presented[0]);
    EXPECT_NE(std::string::npos, presented[1].find("<EventType>Status</EventType></BNREvent><BNRDeviceStatus><AcceptorStatus>"
                                                   "Disabled</AcceptorStatus><DispenserStatus>Disabled</DispenserStatus>" +
                                                   LaneCommandText("RequestStatus")));
    EXPECT_EQ(CSS_IDLE_READY_FOR_COMMAND, State());
    EXPECT_EQ(0, Pending());
    EXPECT_FALSE(Held());
}

TEST_F(ControlStates, ParkedAndDeadStatesRefuseDispensesAndAnswerWithErrors)
{
    // The %s is filled by a plain text replacement of two characters, on a new copy for each
    // state. A dispense refused here is answered as a failed dispense with 0 paid, not with the
    // "CommandRejected" event other commands get.
    const std::string strNotDispensable = "<BNRDispensed><Dispensed>0</Dispensed><ErrorString>XFS_E_CDR_NOT_DISPENSABLE"
                                          "</ErrorString><Desc>Command CMT_DISPENSE not valid in state %s</Desc></BNRDispensed>";
    for (ControlClassStatus eState : {CSS_PARKED, CSS_ERROR_NON_RECOVERABLE_ERROR})
    {
        const std::string strState = BnrControl::ReturnControlClassStatusString(eState);
        SCOPED_TRACE(strState);
        Enter(eState);
        Post(CMT_XML_UNKNOWN, DispenseCommand(1000));
        std::string strBody = strNotDispensable;
        strBody.replace(strBody.find("%s"), 2, strState);
        EXPECT_EQ(std::vector<std::string>{ExpectedMessage("BillDispenseFailed", strBody)}, LaneMessages());
        EXPECT_TRUE(Forwarded().empty());
    }

    // Parked: a connection is itself rejected; a totals result gets an error status.
    Enter(CSS_PARKED);
    Post(CMT_CLIENT_CONNECTED, CLIENT_CONNECTED_TEXT);
    // While parked, the connection notice is treated like a command that does not fit the state,
    // so the new lane gets a rejection in place of a greeting.
    EXPECT_EQ(std::vector<std::string>{"CommandRejected!CMT_CLIENT_CONNECTED"}, EventTypes(LaneMessages()));
    Post(CMT_INF_REQUEST_UPDATED_TOTALS_COMPLETE, "");
    const std::vector<std::string> totals = LaneMessages();
    ASSERT_EQ(1u, totals.size());
    EXPECT_EQ("ErrorStatus", EventType(totals[0]));
    EXPECT_NE(std::string::npos, totals[0].find("<AcceptorStatus>Error</AcceptorStatus><DispenserStatus>Error</DispenserStatus>"));

    // Dead: every message, the shut-down command too, gets only a status reply.
    Enter(CSS_ERROR_NON_RECOVERABLE_ERROR);
    Lane("ShutdownInterface");
    Lane("EnableAcceptor");
    const std::vector<std::string> replies = LaneMessages();
    // Two posted commands give two replies of the same type; neither command is carried out, and
    // each is answered on its own.
    EXPECT_EQ((std::vector<std::string>{"ErrorStatus", "ErrorStatus"}), EventTypes(replies));
    ASSERT_EQ(2u, replies.size());
    EXPECT_NE(std::string::npos, replies[0].find(LaneCommandText("ShutdownInterface")));
    // The shut-down command does not take effect in this state: the flag that would end the
    // threads stays clear.
    EXPECT_FALSE(bShutdownApplicationRequested);
    EXPECT_TRUE(Forwarded().empty());

    // A failed start-up moves to the dead state and passes its message inside the reply.
    Enter(CSS_READY_TO_INITIALIZE);
    const std::string strFailed = ExpectedMessage("HardwareInterfaceError", "<ReportedWarningsAndErrors/>");
    Post(CMT_HARDWARE_INITIALIZATION_ERROR, strFailed);
    EXPECT_EQ(CSS_ERROR_NON_RECOVERABLE_ERROR, State());
    const std::vector<std::string> failed = LaneMessages();
    ASSERT_EQ(1u, failed.size());
    // The reply contains the complete failure message, which has an event type of its own.
    // EventType returns the first one, hence the outer "ErrorStatus".
    EXPECT_EQ("ErrorStatus", EventType(failed[0]));
    EXPECT_NE(std::string::npos, failed[0].find("<DispenserStatus>Error</DispenserStatus>" + strFailed));
}

TEST_F(ControlStates, AMaxBillsReportRunsTheAutomaticCycleWithoutTellingTheLane)
{
    const struct
    {
        ControlClassStatus eState;
        // The number of commands the control puts in the buffer by itself. From the enabled state
        // these are disable, end, resume and enable. If a disable is already under way it is not
        // repeated, which leaves 3.
        int nBuffered;
        Types firstForwarded;
    } cases[] = {
        {CSS_INPUT_TRANSACTION_ENABLED, 4, {CMT_DISABLE_ACCEPTOR_LOCAL}},
        {CSS_INPUT_TRANSACTION_DISABLE_PENDING, 3, {}},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(BnrControl::ReturnControlClassStatusString(c.eState));
        Enter(c.eState);
        Post(CMT_INF_MAX_BILLS_ACCEPTED, "<HardwareGeneralStatus>CMT_INF_MAX_BILLS_ACCEPTED</HardwareGeneralStatus>");
        EXPECT_TRUE(m_pControl->m_bSuppressStatusResponses);
        EXPECT_EQ(c.firstForwarded, ForwardedTypes());
        // The first buffered command was replayed at once when the state allowed it.
        EXPECT_EQ(c.firstForwarded.empty() ? c.nBuffered : c.nBuffered - 1, Pending());
        EXPECT_EQ(CSS_INPUT_TRANSACTION_DISABLE_PENDING, State());

        // The cycle: disabled, ended, resumed, enabled; the lane hears only the last reply.
        Post(CMT_INF_ACCEPTOR_DISABLED, "<HardwareGeneralStatus>CMT_INF_ACCEPTOR_DISABLED</HardwareGeneralStatus>");
        EXPECT_EQ(Types{CMT_END_CASH_TRANSACTION_LOCAL}, ForwardedTypes());
        Post(CMT_PARTIAL_COLLECT_COMPLETE, ExpectedMessage("Status", "<BNRDeviceStatus><Status>BillCollectionCompleted</Status>"
                                                             "</BNRDeviceStatus>"));
        EXPECT_EQ(Types{CMT_RESUME_CASH_TRANSACTION}, ForwardedTypes());
        Post(CMT_COLLECT_STARTED, ExpectedMessage("Status", "<BNRDeviceStatus><Status>BillCollectionStarted</Status></BNRDeviceStatus>"));
        EXPECT_EQ(Types{CMT_ENABLE_ACCEPTOR_LOCAL}, ForwardedTypes());
        // The suppression ends with the restart of the collection, not with the last step, so the
        // reply to the final enable reaches the lane.
        EXPECT_FALSE(m_pControl->m_bSuppressStatusResponses);
        // The first look at the lane in this pass, so it covers every step since the report: a
        // reply to any of them would turn up here.
        EXPECT_TRUE(LaneMessages().empty());
        Post(CMT_INF_ACCEPTOR_ENABLED, "<HardwareGeneralStatus>CMT_INF_ACCEPTOR_ENABLED</HardwareGeneralStatus>");
        EXPECT_EQ(std::vector<std::string>{"Status"}, EventTypes(LaneMessages()));
        EXPECT_EQ(CSS_INPUT_TRANSACTION_ENABLED, State());
        EXPECT_EQ(0, Pending());
        EXPECT_FALSE(Held());
    }
}

TEST_F(ControlStates, AResetOnLockOrDoorReturnsToTheStateItInterrupted)
{
    const struct
    {
        ControlClassStatus eState;
        // The state expected once the reset is done. The two states that were updating totals
        // return to their plain counterparts, since the update is not resumed, and the error state
        // is cleared to idle.
        ControlClassStatus eReturn;
    } cases[] = {
        {CSS_IDLE_READY_FOR_COMMAND_UPDATING_TOTALS, CSS_IDLE_READY_FOR_COMMAND},
        {CSS_INPUT_TRANSACTION_DISABLE_UPDATING_TOTALS, CSS_INPUT_TRANSACTION_DISABLED},
        {CSS_ERROR_STATE_RESET_REQUIRED, CSS_IDLE_READY_FOR_COMMAND},
        {CSS_INPUT_TRANSACTION_DISABLED, CSS_INPUT_TRANSACTION_DISABLED},
    };
    const std::string strReset = "<HardwareGeneralStatus>CMT_INF_RESET_ON_LOCKED_OR_DOOR_CLOSED</HardwareGeneralStatus>";
    for (const auto& c : cases)
    {
        SCOPED_TRACE(BnrControl::ReturnControlClassStatusString(c.eState));
        Enter(c.eState);
        Post(CMT_INF_RESET_ON_LOCKED_OR_DOOR_CLOSED, strReset);
        // The state that was interrupted has to be remembered across this one, because the
        // completion message does not say where to return to.
        EXPECT_EQ(CSS_PROCESSING_RESET_REQUEST, State());
        EXPECT_EQ(Types{CMT_INF_RESET_ON_LOCKED_OR_DOOR_CLOSED}, ForwardedTypes());
        Post(CMT_RESET_DEVICE_COMPLETE, "<HardwareGeneralStatus>CMT_RESET_DEVICE_COMPLETE</HardwareGeneralStatus>");
        EXPECT_EQ(c.eReturn, State());
        EXPECT_EQ(std::vector<std::string>{ExpectedMessage("ResetComplete",
                                                   "<BNRDeviceStatus><Severity></Severity><Status></Status><StatusCode>"
                                                   "</StatusCode><StatusMessage></StatusMessage></BNRDeviceStatus>")},
                  LaneMessages());
        // After a reset the server asks for the hardware status again, and new commands are held
        // until the answer. The next pass does not wait for it: Enter releases the buffer.
        EXPECT_EQ((std::vector<std::pair<ControlMessageType, std::string>>{{CMT_QUERY_HARDWARE_STATUS, SERVER_QUERY_TEXT}}), Forwarded());
        EXPECT_TRUE(Held());
    }
    // Refused while a transaction is enabled.
    Enter(CSS_INPUT_TRANSACTION_ENABLED);
    Post(CMT_INF_RESET_ON_LOCKED_OR_DOOR_CLOSED, strReset);
    EXPECT_EQ(CSS_INPUT_TRANSACTION_ENABLED, State());
    EXPECT_TRUE(Forwarded().empty());
    EXPECT_TRUE(m_rig.HasFailureRecord(
        "Invalid State: CSS_INPUT_TRANSACTION_ENABLED for Message: CMT_INF_RESET_ON_LOCKED_OR_DOOR_CLOSED"));
}

TEST_F(ControlStates, ClientCommandResultsNameTheRecordedCommandAndParkResultsMoveTheState)
{
    const struct
    {
        // The command the interface has recorded as running. The completion packet is posted
        // without text, so this record is what the event name in the reply is chosen from. With
        // CMT_UNKNOWN the lane still gets an answer, named "Unknown".
        ControlMessageType eRecorded;
        const char* szEventType;
    } cases[] = {
        {CMT_FLOAT_RECYCLERS_TO_CASHBOX, "FloatRecyclersResponse"},
        {CMT_EMPTY_RECYCLERS_CLEAR_TOTALS, "EmptyRecyclersResponse"},
        {CMT_EMPTY_CASHBOX_CLEAR_TOTAL, "ZeroCashBoxResponse"},
        {CMT_UNKNOWN, "Unknown"},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.szEventType);
        Enter(CSS_PENDING_CLIENT_COMMAND, true);
        // Written by hand, because the quiet interface has no thread that would take a command and
        // record it.
        m_rig.Interface().m_eClientCommandInProgress = c.eRecorded;
        Post(CMT_CLIENT_COMMAND_COMPLETE, "");
        // The body is empty: the end tag follows the event element.
        EXPECT_EQ(std::vector<std::string>{ExpectedMessage(c.szEventType, "")}, LaneMessages());
        // The end of the command returns the control to idle and releases the buffer, which
        // started out held.
        EXPECT_EQ(CSS_IDLE_READY_FOR_COMMAND, State());
        EXPECT_FALSE(Held());
    }

    const struct
    {
        ControlMessageType eResult;
        // A failed park does not go back to idle: the state then demands a reset, just as it does
        // after other errors of that kind. In both cases the lane receives the interface's text
        // inside a "HardwareGeneralStatus" event.
        ControlClassStatus eAfter;
    } parks[] = {{CMT_PARK_RECYCLERS_COMPLETED, CSS_PARKED}, {CMT_PARK_RECYCLERS_FAILED, CSS_ERROR_STATE_RESET_REQUIRED}};
    for (const auto& park : parks)
    {
        SCOPED_TRACE(ReturnControlMessageTypeString(park.eResult));
        Enter(CSS_PENDING_CLIENT_COMMAND);
        const std::string strText =
            std::string("<HardwareGeneralStatus>") + ReturnControlMessageTypeString(park.eResult) + "</HardwareGeneralStatus>";
        Post(park.eResult, strText);
        EXPECT_EQ(std::vector<std::string>{ExpectedMessage("HardwareGeneralStatus", strText)}, LaneMessages());
        EXPECT_EQ(park.eAfter, State());
    }
}

// One table for the interface results that do not fit the state: logged and recorded, the
// lane hears nothing, the state stays.
TEST_F(ControlStates, UnexpectedInterfaceResultsAreLoggedAndRecordedOnly)
{
    const struct
    {
        ControlClassStatus eState;
        ControlMessageType eResult;
    } cases[] = {
        {CSS_IDLE_READY_FOR_COMMAND, CMT_DISPENSE_COMPLETE},
        {CSS_INPUT_TRANSACTION_ENABLED, CMT_COLLECT_STARTED},
        {CSS_DISPENSE_PENDING, CMT_PRESENT_COMPLETE},
        {CSS_IDLE_READY_FOR_COMMAND, CMT_INF_ACCEPTOR_ENABLED},
    };
    for (const auto& c : cases)
    {
        // The text of the failure record has to match this line, with both the result and the
        // state by name.
        const std::string strLine = std::string("BnrControl::ProcessInterfaceResponses() - Received ") +
                                    ReturnControlMessageTypeString(c.eResult) + " while in state " +
                                    BnrControl::ReturnControlClassStatusString(c.eState);
        SCOPED_TRACE(strLine);
        // The row starts with the buffer held, and the check below expects it released. A result
        // that does not fit must not leave the lane's commands waiting for an answer that has
        // already come.
        Enter(c.eState, true);
        Post(c.eResult, "<Result/>");
        EXPECT_TRUE(LaneMessages().empty());
        EXPECT_EQ(c.eState, State());
        EXPECT_FALSE(Held());
        EXPECT_TRUE(m_rig.HasFailureRecord(strLine));
    }
}

// A note the recycler took reaches the lane in every state, also where the result tables
// used to drop it, and the buffering stays as it was.
TEST_F(ControlStates, ACollectedNoteIsPassedOnInEveryState)
{
    // The total in the text is not checked against anything: the control passes the note's message
    // on unchanged, and the comparison is for exactly one copy of it.
    const std::string strNote = ExpectedMessage("BillCollected", "<BNRCollected><Collected>2000</Collected><TotalCollected>2000"
                                                         "</TotalCollected></BNRCollected>");
    for (ControlClassStatus eState : {CSS_IDLE_READY_FOR_COMMAND_UPDATING_TOTALS, CSS_PENDING_CLIENT_COMMAND,
                                      CSS_INPUT_TRANSACTION_START_PENDING, CSS_INPUT_TRANSACTION_ENABLED, CSS_PARKED,
                                      CSS_ERROR_STATE_RESET_REQUIRED, CSS_PROCESSING_RESET_REQUEST, CSS_READY_TO_INITIALIZE})
    {
        SCOPED_TRACE(BnrControl::ReturnControlClassStatusString(eState));
        // Run with the buffer held and released, since the flag must come out as it went in. An
        // unexpected result, by contrast, releases it.
        for (bool bHeld : {false, true})
        {
            Enter(eState, bHeld);
            Post(CMT_NOTE_COLLECTED, strNote);
            EXPECT_EQ(std::vector<std::string>{strNote}, LaneMessages());
            EXPECT_EQ(eState, State());
            EXPECT_EQ(bHeld, Held());
        }
    }
}

TEST_F(ControlStates, ThePendingBufferHoldsAtMostItsBoundAndRejectsTheRest)
{
    Enter(CSS_DISPENSE_PENDING, true);
    // More than the bound of 256, so 300 - 256 = 44 commands are refused. If the bound changes,
    // this number must stay above it, and the "(256)" in the expected record below has to follow.
    const int COMMANDS = 300;
    // All commands are queued before the control runs, so one call works through the whole burst.
    for (int n = 0; n < COMMANDS; ++n)
        BnrControl::AddMessagePacketAndSetEvent(InterfacePacket(CMT_XML_UNKNOWN, LaneCommandText("EnableAcceptor")).get());
    m_pControl->ProcessAvailableMessages();
    // Equal enables are all accepted up to the bound; unlike the hardware status query, they are
    // not refused as duplicates.
    EXPECT_EQ(BnrControl::PENDING_BUFFER_LIMIT, Pending());
    const std::vector<std::string> refusals = LaneMessages();
    EXPECT_EQ(static_cast<size_t>(COMMANDS - BnrControl::PENDING_BUFFER_LIMIT), refusals.size());
    // The lane sees an ordinary "not valid in state" rejection. That the buffer was full is told
    // by the failure record alone.
    for (const std::string& strRefusal : refusals)
        EXPECT_EQ(ExpectedMessage("CommandRejected!CMT_ENABLE_ACCEPTOR_CLIENT",
                          "<Desc>Command CMT_ENABLE_ACCEPTOR_CLIENT not valid in state CSS_DISPENSE_PENDING</Desc>"),
                  strRefusal);
    EXPECT_TRUE(m_rig.HasFailureRecord("Rejecting Packet, Pending Commands Buffer Full (256) : CMT_ENABLE_ACCEPTOR_CLIENT"));
    EXPECT_TRUE(Forwarded().empty());
}
