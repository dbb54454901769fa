// The protocol's texts, byte for byte: every event type with its body, and the command
// texts the server builds for itself.
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "CarvellTestSupport.h"
#include "NoteRecyclerProtocol.h"

using namespace CarvellTesting;
using namespace NoteRecyclerProtocol;

namespace
{

// Compares the texts the protocol functions build with texts written out by hand. The first test
// fills a table of Golden rows, so the builders all run while the table is initialised, and a
// single loop then compares the two texts of each row. The second test checks command texts one at
// a time, then hands four of them to the packet parser to see that builder and parser agree. Most
// expected texts get their envelope from ExpectedMessage; the float response row spells out the
// closing tags itself, which pins the envelope independently.
struct Golden
{
    // Printed when a row fails. The rows share one EXPECT_EQ, so without this name the report
    // would not say directly which row it was.
    const char* szName;
    // Filled when the row is initialised, so an exception in one builder would end the test before
    // the first comparison.
    zelkString strBuilt;
    // A whole message in most rows, but just the body where the row calls NoticeBody or
    // CollectionCompletedBody without EventMessage.
    std::string strExpected;
};

// Spelled out instead of built with CommandText, so the interface check row shows that a received
// command is echoed unchanged. As a char array it cannot be joined to a literal with +, which is
// why the expected text there starts from a std::string.
const char CHECK_INTERFACE[] = "<BNRCommand><Command>CheckInterface</Command><MsgSource>Lane</MsgSource></BNRCommand>";
// Used on both the built and the expected side, so the rows check where this element lands, not
// what it says. The place differs: DispenseFailedBody puts it inside BNRDispensed, while
// DispenseCompleteBody puts it after the closing tag.
const char WARNINGS[] =
    "<ReportedWarningsAndErrors><CountHardwareErrors>0</CountHardwareErrors><CountHardwareWarnings>0</CountHardwareWarnings>"
    "</ReportedWarningsAndErrors>";
// A totals element holding an error word instead of figures. The body builders insert it as
// ready-made text, so they need no special case for totals that could not be read.
const char TOTALS[] = "<ReportedTotalError>HardwareInError</ReportedTotalError>";

} // namespace

// Empty arguments are the case to watch. DeviceStatusBody and CollectionCompletedBody add nothing
// for an empty text, and NoteCollectedBody leaves out NoteId, whereas NoticeBody and
// ResetCompleteBody do write empty StatusCode and StatusMessage elements. Code that reads these
// messages may see a missing element in one and an empty element in another.
TEST(NoteRecyclerProtocol, EveryEventTypeAndBodyIsBuiltByteForByte)
{
    // Becomes the third argument of DeviceStatusBody in the error status row, envelope included.
    // The outer message therefore contains a second closing KWVMessage tag, and a reader that
    // stopped at the first one would cut it short.
    const zelkString strInterfaceError = EventMessage(EVENT_HARDWARE_INTERFACE_ERROR, WARNINGS);
    // RefusalEventType joins the kind of refusal, an exclamation mark and the command name: a
    // duplicate CMT_DISPENSE gives "CommandRejected:Duplicate!CMT_DISPENSE". Its result is a
    // temporary that lives until the full expression ends, so the c_str() pointer stays valid
    // during EventMessage. The amount 1500 appears as Requested when a dispense completes but as
    // Dispensed when it fails. The last row keeps %s, %d, & and < as they are: values must not be
    // treated as a format string, and escaping is left to the caller.
    const std::vector<Golden> goldens = {
        {"rejection in the dispense state",
         EventMessage(RefusalEventType(REFUSAL_REJECTED, CMT_REQUEST_UPDATED_TOTALS).c_str(),
                      NotValidInStateDescription(CMT_REQUEST_UPDATED_TOTALS, "CSS_DISPENSE_PENDING")),
         ExpectedMessage("CommandRejected!CMT_REQUEST_UPDATED_TOTALS",
                  "<Desc>Command CMT_REQUEST_UPDATED_TOTALS not valid in state CSS_DISPENSE_PENDING</Desc>")},
        {"duplicate", EventMessage(RefusalEventType(REFUSAL_REJECTED_DUPLICATE, CMT_DISPENSE).c_str(), AlreadyPendingDescription(CMT_DISPENSE)),
         ExpectedMessage("CommandRejected:Duplicate!CMT_DISPENSE",
                  "<Desc>Command CMT_DISPENSE is already in the Pending Commands Buffer</Desc>")},
        {"ignored", EventMessage(RefusalEventType(REFUSAL_IGNORED, CMT_PARK_RECYCLERS).c_str(),
                                 IgnoredInStateDescription(CMT_PARK_RECYCLERS, "CSS_PARKED")),
         ExpectedMessage("CommandIgnored!CMT_PARK_RECYCLERS", "<Desc>Command CMT_PARK_RECYCLERS Ignored when in state CSS_PARKED</Desc>")},
        {"float response, empty body", EventMessage(EVENT_FLOAT_RECYCLERS_RESPONSE, ""),
         std::string(EXPECTED_MESSAGE_HEAD) + "<BNREvent><EventType>FloatRecyclersResponse</EventType></BNREvent></KWVMessage>"},
        {"empty response", EventMessage(EVENT_EMPTY_RECYCLERS_RESPONSE, ""), ExpectedMessage("EmptyRecyclersResponse", "")},
        {"zero cash box response", EventMessage(EVENT_ZERO_CASHBOX_RESPONSE, ""), ExpectedMessage("ZeroCashBoxResponse", "")},
        {"unknown", EventMessage(EVENT_UNKNOWN, ""), ExpectedMessage("Unknown", "")},
        {"present complete", EventMessage(EVENT_BILL_PRESENT_COMPLETE, ""), ExpectedMessage("BillPresentComplete", "")},
        {"present failed", EventMessage(EVENT_BILL_PRESENT_FAILED, ""), ExpectedMessage("BillPresentFailed", "")},
        {"interface check echoes the lane's command",
         EventMessage(EVENT_INTERFACE_CHECK, DeviceStatusBody(DEVICE_ENABLED, DEVICE_DISABLED, CHECK_INTERFACE, WARNINGS)),
         ExpectedMessage("InterfaceCheck", std::string("<BNRDeviceStatus><AcceptorStatus>Enabled</AcceptorStatus><DispenserStatus>"
                                                "Disabled</DispenserStatus>") +
                                        CHECK_INTERFACE + WARNINGS + "</BNRDeviceStatus>")},
        {"status during start-up, no warnings element",
         EventMessage(EVENT_STATUS, DeviceStatusBody(DEVICE_INITIALIZING, DEVICE_INITIALIZING,
                                                     CommandText("RequestStatus", SOURCE_LANE), "")),
         ExpectedMessage("Status", "<BNRDeviceStatus><AcceptorStatus>Initializing</AcceptorStatus><DispenserStatus>Initializing"
                            "</DispenserStatus><BNRCommand><Command>RequestStatus</Command><MsgSource>Lane</MsgSource>"
                            "</BNRCommand></BNRDeviceStatus>")},
        {"error status carries a whole interface error message",
         EventMessage(EVENT_ERROR_STATUS, DeviceStatusBody(DEVICE_ERROR, DEVICE_ERROR, strInterfaceError, "")),
         ExpectedMessage("ErrorStatus", "<BNRDeviceStatus><AcceptorStatus>Error</AcceptorStatus><DispenserStatus>Error"
                                 "</DispenserStatus>" +
                                     ExpectedMessage("HardwareInterfaceError", WARNINGS) + "</BNRDeviceStatus>")},
        {"query response", EventMessage(EVENT_QUERY_HARDWARE_STATUS_RESPONSE, DeviceStatusBody(DEVICE_BUSY, DEVICE_BUSY, "", "")),
         ExpectedMessage("QueryHardwareStatusResponse", "<BNRDeviceStatus><AcceptorStatus>Busy</AcceptorStatus><DispenserStatus>Busy"
                                                 "</DispenserStatus></BNRDeviceStatus>")},
        {"totals response", EventMessage(EVENT_TOTALS_RESPONSE, DeviceStatusBody(DEVICE_DISABLED, DEVICE_DISABLED, "", "")),
         ExpectedMessage("TotalsResponse", "<BNRDeviceStatus><AcceptorStatus>Disabled</AcceptorStatus><DispenserStatus>Disabled"
                                    "</DispenserStatus></BNRDeviceStatus>")},
        {"hardware status", EventMessage(EVENT_HARDWARE_STATUS, DeviceStatusBody(DEVICE_ERROR, DEVICE_ERROR, "<InterfaceError/>", "")),
         ExpectedMessage("HardwareStatus", "<BNRDeviceStatus><AcceptorStatus>Error</AcceptorStatus><DispenserStatus>Error"
                                    "</DispenserStatus><InterfaceError/></BNRDeviceStatus>")},
        {"initialized notice", EventMessage(EVENT_STATUS, NoticeBody(NOTICE_INITIALIZED)),
         ExpectedMessage("Status", "<BNRDeviceStatus><Severity>Info</Severity><Status>Initialized</Status><StatusCode></StatusCode>"
                            "<StatusMessage></StatusMessage></BNRDeviceStatus>")},
        {"collection started notice", NoticeBody(NOTICE_BILL_COLLECTION_STARTED),
         "<BNRDeviceStatus><Severity>Info</Severity><Status>BillCollectionStarted</Status><StatusCode></StatusCode>"
         "<StatusMessage></StatusMessage></BNRDeviceStatus>"},
        {"collection failed notice", NoticeBody(NOTICE_BILL_COLLECTION_FAILED),
         "<BNRDeviceStatus><Severity>Info</Severity><Status>BillCollectionFailed</Status><StatusCode></StatusCode>"
         "<StatusMessage></StatusMessage></BNRDeviceStatus>"},
        {"collection already started notice", NoticeBody(NOTICE_BILL_COLLECTION_ALREADY_STARTED),
         "<BNRDeviceStatus><Severity>Info</Severity><Status>BillCollectionAlreadyStarted</Status><StatusCode></StatusCode>"
         "<StatusMessage></StatusMessage></BNRDeviceStatus>"},
        {"collection completed", EventMessage(EVENT_STATUS, CollectionCompletedBody(TOTALS, WARNINGS)),
         ExpectedMessage("Status", std::string("<BNRDeviceStatus><Severity>Info</Severity><Status>BillCollectionCompleted</Status>") +
                                TOTALS + WARNINGS + "</BNRDeviceStatus>")},
        {"partial collection completed", CollectionCompletedBody("", ""),
         "<BNRDeviceStatus><Severity>Info</Severity><Status>BillCollectionCompleted</Status></BNRDeviceStatus>"},
        {"reset complete", EventMessage(EVENT_RESET_COMPLETE, ResetCompleteBody()),
         ExpectedMessage("ResetComplete", "<BNRDeviceStatus><Severity></Severity><Status></Status><StatusCode></StatusCode>"
                                   "<StatusMessage></StatusMessage></BNRDeviceStatus>")},
        {"note collected", EventMessage(EVENT_BILL_COLLECTED, NoteCollectedBody(2000, 4500, "")),
         ExpectedMessage("BillCollected", "<BNRCollected><Collected>2000</Collected><TotalCollected>4500</TotalCollected></BNRCollected>")},
        {"note collected with its identity", EventMessage(EVENT_BILL_COLLECTED, NoteCollectedBody(2000, 4500, "1798000000-2")),
         ExpectedMessage("BillCollected", "<BNRCollected><Collected>2000</Collected><TotalCollected>4500</TotalCollected>"
                                          "<NoteId>1798000000-2</NoteId></BNRCollected>")},
        {"dispense complete", EventMessage(EVENT_BILL_DISPENSE_COMPLETE, DispenseCompleteBody(1500, TOTALS, WARNINGS)),
         ExpectedMessage("BillDispenseComplete", std::string("<BNRDispensed><Requested>1500</Requested>") + TOTALS + "</BNRDispensed>" + WARNINGS)},
        {"dispense failed", EventMessage(EVENT_BILL_DISPENSE_FAILED, DispenseFailedBody(1500, "XFS_E_CDR_CASH_UNIT_ERROR", WARNINGS)),
         ExpectedMessage("BillDispenseFailed", std::string("<BNRDispensed><Dispensed>1500</Dispensed><ErrorString>XFS_E_CDR_CASH_UNIT_ERROR"
                                                    "</ErrorString>") + WARNINGS + "</BNRDispensed>")},
        {"dispense refused in state",
         EventMessage(EVENT_BILL_DISPENSE_FAILED, DispenseFailedBody(0, "XFS_E_CDR_NOT_DISPENSABLE",
                                                                     NotValidInStateDescription(CMT_DISPENSE, "CSS_PARKED"))),
         ExpectedMessage("BillDispenseFailed", "<BNRDispensed><Dispensed>0</Dispensed><ErrorString>XFS_E_CDR_NOT_DISPENSABLE"
                                        "</ErrorString><Desc>Command CMT_DISPENSE not valid in state CSS_PARKED</Desc></BNRDispensed>")},
        {"general status", EventMessage(EVENT_HARDWARE_GENERAL_STATUS, GeneralStatusText("CMT_PARK_RECYCLERS_COMPLETED")),
         ExpectedMessage("HardwareGeneralStatus", "<HardwareGeneralStatus>CMT_PARK_RECYCLERS_COMPLETED</HardwareGeneralStatus>")},
        {"interface ready", EventMessage(EVENT_HARDWARE_INTERFACE_READY, ""), ExpectedMessage("HardwareInterfaceReady", "")},
        {"values go in unescaped", EventMessage(EVENT_STATUS, DeviceStatusBody("<&%s\">", DEVICE_BUSY, "%d", "")),
         ExpectedMessage("Status", "<BNRDeviceStatus><AcceptorStatus><&%s\"></AcceptorStatus><DispenserStatus>Busy</DispenserStatus>"
                            "%d</BNRDeviceStatus>")},
    };
    // EXPECT_EQ does not end the test, so one run reports each row that differs.
    for (const Golden& golden : goldens)
        EXPECT_EQ(golden.strExpected, golden.strBuilt) << golden.szName;
}

// Covers both forms of command, with and without MsgSource, because the parser has to recognise
// either.
TEST(NoteRecyclerProtocol, CommandTextsOfTheLaneAndOfTheServerItself)
{
    // The second argument supplies the MsgSource text, here "Lane".
    EXPECT_EQ("<BNRCommand><Command>RequestStatus</Command><MsgSource>Lane</MsgSource></BNRCommand>",
              CommandText("RequestStatus", SOURCE_LANE));
    // The amount is written as plain digits, 2500, with no separator or decimal point, inside its
    // own DispenseCommand element. This text has no MsgSource.
    EXPECT_EQ("<BNRCommand><Command>Dispense</Command><DispenseCommand><Amount>2500</Amount></DispenseCommand></BNRCommand>",
              DispenseCommandText(2500));
    // Takes no arguments: both the command name and the application source are fixed inside the
    // function.
    EXPECT_EQ("<BNRCommand><Command>ClientConnected</Command><MsgSource>carvellApplication</MsgSource></BNRCommand>",
              ClientConnectedCommandText());
    EXPECT_EQ("<BNRCommand><Command>QueryHardwareStatus</Command><MsgSource>carvellApplication</MsgSource></BNRCommand>",
              CommandText("QueryHardwareStatus", SOURCE_APPLICATION));
    // A null source is a valid argument and drops the MsgSource element entirely instead of
    // leaving it empty.
    EXPECT_EQ("<BNRCommand><Command>ShutdownInterface</Command></BNRCommand>", CommandText("ShutdownInterface", nullptr));
    // The server's own texts are recognised as the commands they stand for.
    CarvellTesting::InstallationTree tree;
    // Built from tree, so it must be declared after it. Locals are destroyed in reverse order,
    // which ends the folder while the tree still exists.
    CarvellTesting::WorkingFolder folder(tree);
    // The message type cannot be worked out from the command's spelling: ShutdownInterface maps to
    // CMT_REQUEST_SHUTDOWN.
    const struct
    {
        // Comes from the same builders as above, so a change to a command text that the parser
        // does not follow fails here.
        zelkString strText;
        // Must not be CMT_XML_UNKNOWN: packets start with that type, so such a row would pass even
        // if parsing did nothing.
        ControlMessageType eType;
    } recognised[] = {
        {ClientConnectedCommandText(), CMT_CLIENT_CONNECTED},
        {CommandText("QueryHardwareStatus", SOURCE_APPLICATION), CMT_QUERY_HARDWARE_STATUS},
        {CommandText("ShutdownInterface", nullptr), CMT_REQUEST_SHUTDOWN},
        {DispenseCommandText(2500), CMT_DISPENSE},
    };
    for (const auto& entry : recognised)
    {
        // A new packet for each row, so a type set by the previous parse cannot carry over.
        ControlMessagePacketPtr pPacket(NewControlMessagePacket(CMT_XML_UNKNOWN, entry.strText));
        // Works on the packet in place; the outcome is read from eMessageType afterwards.
        ParseUnKnownXMLPacketType(pPacket.get());
        // These rows have no name, so the command text itself identifies the one that failed.
        EXPECT_EQ(entry.eType, pPacket->eMessageType) << entry.strText;
    }
}
