// The serial scanner/scale device in a lane tree: "Scan" has one or two serial comm
// threads on pseudo-terminals, and a simulated scanner or scale on each master side
// answers as the test scripts it. "App" makes the requests and records the events.
#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <memory>
#include <string>
#include <vector>

#include "Comm/SerialTestSupport.h"
#include "Scanner/ScannerScaleFixture.h"
#include "SerialScannerScaleDevice.h"

namespace
{

using namespace std::chrono_literals;
using SerialTesting::Frame;
using SerialTesting::PtyPair;
using SerialTesting::SimulatedDevice;
using ThreadTestSupport::WaitUntil;

const char* const kSerialEnableId = DeviceControlPacket::DEVICE_ENABLE_PACKET_ID;
const char* const kSerialDisableId = DeviceControlPacket::DEVICE_DISABLE_PACKET_ID;
const char* const kSerialStatusId = DeviceControlPacket::DEVICE_REQUEST_STATUS_PACKET_ID;
const char* const kSerialSendId = DeviceControlPacket::DEVICE_SEND_DATA_PACKET_ID;

const char kBizerbaScanner[] = "DirectAttached_Scanner_BIZERBA_DUAL_CABLE";
const char kBizerbaScale[] = "DirectAttached_Scale_BIZERBA_DUAL_CABLE";
// The device's line for a port's connection it has taken.
const char kConnected[] = "SSSD:ProcessSerialData() Message Handled by Base Class";

std::string ScannerSerialEntry(const std::string& strName, const PtyPair& pty)
{
    return "<CommEntry name=\"" + strName +
           "\"><CommHandlerFactoryMethod>GetNewAsyncCommRS232IO</CommHandlerFactoryMethod><Parameters>" +
           SerialTesting::SerialParameters(pty.SlavePath(), "<BaudRate>9600</BaudRate>") +
           "</Parameters><BinaryTransformer><FactoryName>TorvikFactory</FactoryName><TransformerName>"
           "CommBinaryTransformer_SerialDevice_Protocol</TransformerName><InitializeString>" +
           SerialTesting::kFramerSettings + "</InitializeString></BinaryTransformer></CommEntry>";
}

size_t SerialRequestCount(const std::vector<std::string>& vRequests, const std::string& strRequest)
{
    return static_cast<size_t>(std::count(vRequests.begin(), vRequests.end(), strRequest));
}

class SerialScannerScaleTest : public ScannerTesting::ScannerScaleTest
{
protected:
    void SetUp() override
    {
        ScannerScaleTest::SetUp();
        m_saved = SerialScannerScaleDevice::s_Waits;
    }

    void TearDown() override
    {
        // The simulated devices end before the tree, which may still write to them.
        ScannerScaleTest::TearDown();
        m_devices.clear();
        SerialScannerScaleDevice::s_Waits = m_saved;
    }

    // "Scan" on that device entry with one comm thread per name, each on its own
    // pseudo-terminal with a simulated device running script; returns once the device has
    // taken every port's connection and App's status request for strScannerName was
    // answered online. The ports connect in their own time: a port still to open would
    // flush what its device sends meanwhile, and its first disconnection would take the
    // device offline, dropping commands, after App had begun.
    void StartSerial(const char* szEntry, const std::vector<std::string>& vPorts,
                     const SimulatedDevice::Script& script, const char* szScannerName = "Scanner")
    {
        std::string strEntries, strChildren;
        for (const std::string& strPort : vPorts)
        {
            m_ptys.push_back(std::make_unique<PtyPair>());
            ASSERT_TRUE(m_ptys.back()->Valid());
            m_devices.push_back(std::make_unique<SimulatedDevice>(*m_ptys.back(), script));
            strEntries += ScannerSerialEntry(strPort, *m_ptys.back());
            strChildren += Child(strPort.c_str(), "torvik.dll", "CreateNewCommThread", "CommConfig");
        }
        m_extraConfigs["CommConfig"] = "<CommConfig>" + strEntries + "</CommConfig>";
        StartScanner(szEntry, "", strChildren);
        ASSERT_FALSE(HasFatalFailure());
        ASSERT_TRUE(WaitUntil([&] { return CaptureCount(kConnected) >= vPorts.size(); }, 20s));
        Request(kSerialStatusId, "Scanner", szScannerName);
        ASSERT_TRUE(WaitForEvents(std::string("DEVICE_STATUS_UPDATE_PACKET_ID from AppProxy Scanner/") + szScannerName +
                                      " online=true",
                                  1));
    }

    SimulatedDevice& Device(size_t n = 0) { return *m_devices[n]; }
    const PtyPair& Pty(size_t n = 0) { return *m_ptys[n]; }

    bool WaitForRequest(const std::string& strRequest, size_t nCount = 1, size_t nDevice = 0)
    {
        return WaitUntil([&] { return SerialRequestCount(Device(nDevice).Requests(), strRequest) >= nCount; }, 20s);
    }

    std::vector<std::string> DataEvents() { return EventsWith("DEVICE_DATA_RECEIVED_PACKET_ID"); }

    SerialScannerScaleDevice::Waits m_saved;
    std::vector<std::unique_ptr<PtyPair>> m_ptys;
    std::vector<std::unique_ptr<SimulatedDevice>> m_devices;
};

// A Magellan on one port: disabled and initialised ("336") on connection; no weight poll
// before its "00"; a status request meanwhile is answered and served once "00" comes,
// with exactly one poll whose answer is reported.
TEST_F(SerialScannerScaleTest, AMagellanIsInitialisedOnConnectionAndPolledOnlyAfterItsInitialResponse)
{
    StartSerial("SerialScanner", {"Magellan"}, [](const std::string& strData, int, const PtyPair& pty) {
        if (strData == "14")
            pty.Write(Frame("1440123"));
    });
    ASSERT_FALSE(HasFatalFailure());
    ASSERT_TRUE(WaitForRequest("336"));
    EXPECT_EQ((std::vector<std::string>{"06", "336"}), Device().Requests());
    Request(kSerialStatusId, "Scale", "Scale");
    ASSERT_TRUE(WaitForEvents("DEVICE_STATUS_UPDATE_PACKET_ID from AppProxy Scale/Scale", 1));
    Pty().Write(Frame("00"));
    ASSERT_TRUE(WaitForEvents("Scale/Scale <WeightEntry>", 1));
    EXPECT_NE(std::string::npos, DataEvents()[0].find("<ScaleWeightStatus>ScaleStable</ScaleWeightStatus>"
                                                      "<ScaleWeightValue>123</ScaleWeightValue>"))
        << DataEvents()[0];
    EXPECT_EQ((std::vector<std::string>{"06", "336", "14"}), Device().Requests());
    EXPECT_EQ(1u, CaptureCount("Initial Response from scanner scale device received."));
}

// The three options: the post-scan window, the barcode expansion and the item-handler
// notice each happen only when switched on.
struct ScannerOptionCase
{
    bool bOn;
    std::vector<std::string> vRequests; // from the connection's disable to the status request's wake-up
    const char* szEvent;
    size_t nNotices;
};

void PrintTo(const ScannerOptionCase& c, std::ostream* pOut)
{
    *pOut << (c.bOn ? "options on" : "options off");
}

class SerialScannerOptionsTest : public SerialScannerScaleTest, public ::testing::WithParamInterface<ScannerOptionCase>
{
};

TEST_P(SerialScannerOptionsTest, TheWindowTheExpansionAndTheNoticeFollowTheirOptions)
{
    const ScannerOptionCase& c = GetParam();
    for (const char* szOption : {"AutoDisableScanner", "ExpandAndProcessBarcodeData"})
        Option(szOption, c.bOn ? "true" : "false");
    Option("ItemHandlerThread", c.bOn ? "ItemHandlerThread" : "");
    Option("ScannerScaleType", "MAGELLAN_SCANNER_ONLY");
    StartSerial("SerialScanner", {"Scanner"}, [](const std::string&, int, const PtyPair&) {});
    ASSERT_FALSE(HasFatalFailure());
    ASSERT_TRUE(WaitForRequest("D"));
    Request(kSerialEnableId, "Scanner", "Scanner");
    ASSERT_TRUE(WaitForRequest("E"));
    Pty().Write(Frame("S036000291452"));
    ASSERT_TRUE(WaitForEvents("DEVICE_DATA_RECEIVED_PACKET_ID", 1));
    // Past the window, which re-enables the scanner where there is one: the status
    // request's wake-up is the last "E".
    ASSERT_TRUE(WaitForRequest("E", SerialRequestCount(c.vRequests, "E") - 1));
    Request(kSerialStatusId, "Scanner", "Scanner");
    ASSERT_TRUE(WaitForEvents("DEVICE_STATUS_UPDATE_PACKET_ID", 2));
    ASSERT_TRUE(WaitForRequest("E", SerialRequestCount(c.vRequests, "E")));
    EXPECT_EQ(c.vRequests, Device().Requests());
    ASSERT_EQ(1u, DataEvents().size());
    EXPECT_NE(std::string::npos, DataEvents()[0].find(c.szEvent)) << DataEvents()[0];
    EXPECT_EQ(c.nNotices, Seen("ItemHandlerThread").size());
}

INSTANTIATE_TEST_SUITE_P(
    OnAndOff, SerialScannerOptionsTest,
    ::testing::Values(ScannerOptionCase{true, {"D", "E", "D", "E", "E"},
                                        "<TarviaItemEntry><HandScannerInput>false</HandScannerInput><ItemIdentifier>"
                                        "<BarCode><ScanDataLabel>036000291452</ScanDataLabel>",
                                        1},
                      ScannerOptionCase{false, {"D", "E", "E"},
                                        "<ScannedInputData><HandScannerInput>false</HandScannerInput><BarcodeData>"
                                        "036000291452</BarcodeData></ScannedInputData>",
                                        0}),
    [](const ::testing::TestParamInfo<ScannerOptionCase>& info) { return info.param.bOn ? "On" : "Off"; });

// The Bizerba scale polls with ENQ on its own port 333 ms after the start, then every
// 250 ms; record 6 is answered with DC1 on the same port and reports nothing.
TEST_F(SerialScannerScaleTest, TheBizerbaScaleIsPolledWithEnqAndRecordSixAnsweredWithDc1)
{
    Option("ScannerScaleType", "BIZERBA_DUAL_CABLE");
    StartSerial("SerialScanner", {kBizerbaScanner, kBizerbaScale},
                [](const std::string& strData, int nRequest, const PtyPair& pty) {
                    if (strData == "\x05" && nRequest == 1)
                        pty.Write(Frame("\x02" "A 06;"));
                });
    ASSERT_FALSE(HasFatalFailure());
    const auto started = SerialTesting::Clock::now();
    Request(kSerialSendId, "Scale", "Scale", "StartContinuousPolling");
    ASSERT_TRUE(WaitForRequest("\x11", 1, 1));
    ASSERT_TRUE(WaitForRequest("\x05", 3, 1));
    // ENQ, DC1, ENQ, ENQ: the polls after the first come a poll interval apart. A request
    // is seen no sooner than it was sent, yet maybe later: only times from the start bound
    // the device's waits (the gap between two seen requests may shrink).
    const std::vector<SerialTesting::Clock::time_point> vTimes = Device(1).Times();
    EXPECT_GE(vTimes[0] - started, 333ms);
    EXPECT_GE(vTimes[3] - started, 333ms + 2 * 250ms);
    Request(kSerialSendId, "Scale", "Scale", "StopContinuousPolling");
    EXPECT_EQ("\x05", Device(1).Requests()[0]);
    EXPECT_EQ("\x11", Device(1).Requests()[1]);
    // The scanner's port got only its disable.
    EXPECT_EQ(std::vector<std::string>{"D"}, Device(0).Requests());
    EXPECT_TRUE(DataEvents().empty());
}

// A weight record's reply is the hexadecimal text after its 17th character; a record whose
// text ends sooner is reported as an unreadable reading, and nothing is sent for it.
TEST_F(SerialScannerScaleTest, ABizerbaWeightRecordIsAnsweredAndOneTooShortForItsReplyIsUnreadable)
{
    Option("ScannerScaleType", "BIZERBA_DUAL_CABLE");
    const std::string strHead = "\x02" "A 02;";
    const std::string strGood = strHead + std::string(13, ' ') + "00" + "3031323334";
    std::string strCut = strHead + std::string(17, ' ');
    strCut[8] = '\0';
    // The answerer runs on the pseudo-terminal's thread until the fixture ends, past this
    // body's locals: it keeps its own copies.
    StartSerial("SerialScanner", {kBizerbaScanner, kBizerbaScale},
                [strGood, strCut](const std::string& strData, int nRequest, const PtyPair& pty) {
                    if (strData == "\x05")
                        pty.Write(Frame(nRequest == 1 ? strGood : strCut));
                });
    ASSERT_FALSE(HasFatalFailure());
    Request(kSerialStatusId, "Scale", "Scale");
    ASSERT_TRUE(WaitForEvents("Scale/Scale <WeightEntry>", 1));
    Request(kSerialStatusId, "Scale", "Scale");
    ASSERT_TRUE(WaitForEvents("Scale/Scale <WeightEntry>", 2));
    EXPECT_EQ((std::vector<std::string>{"\x05", std::string("\x00\x30\x31\x32\x33\x34", 6), "\x05"}),
              Device(1).Requests());
    const std::vector<std::string> vReadings = EventsWith("Scale/Scale <WeightEntry>");
    EXPECT_NE(std::string::npos, vReadings[0].find("<ScaleWeightStatus>ScaleStable</ScaleWeightStatus>")) << vReadings[0];
    EXPECT_NE(std::string::npos, vReadings[1].find("<ScaleWeightStatus>ScaleUnknown</ScaleWeightStatus>")) << vReadings[1];
    EXPECT_NE(std::string::npos, vReadings[1].find("<ScaleWeightDisplay> ? ? ? </ScaleWeightDisplay>")) << vReadings[1];
    EXPECT_EQ(1u, CaptureCount("Bizerba weight record unreadable: 8 characters"));
    EXPECT_EQ(0u, CaptureCount("Unknown Exception Occured in SerialScannerScaleDevice::ProcessSerialData"));
}

// An unanswered keep-alive poll ends with the comm thread's error and a new connection,
// which enables the scanner again; once the application has disabled the scanner, the
// next lost keep-alive and reconnection leave it off.
TEST_F(SerialScannerScaleTest, ALostKeepAliveReenablesTheScannerOnReconnectionUnlessTheApplicationDisabledIt)
{
    SerialScannerScaleDevice::s_Waits.keepAlive = 200;
    SerialScannerScaleDevice::s_Waits.responseTimeout = 100;
    SerialScannerScaleDevice::s_Waits.maxRetries = 2;
    std::shared_ptr<std::atomic<bool>> pAnswer = std::make_shared<std::atomic<bool>>(false);
    // Answering, the scanner answers every command with a status report (which the device
    // ignores), so the comm thread's pending time-out ends too.
    StartSerial("SerialScanner", {"Magellan"}, [pAnswer](const std::string&, int, const PtyPair& pty) {
        if (pAnswer->load())
            pty.Write(Frame("03"));
    });
    ASSERT_FALSE(HasFatalFailure());
    ASSERT_TRUE(WaitForRequest("336"));
    const std::string kLost = "COMM_ERROR received: ERROR_NO_DEVICE_RESPONSE";
    Request(kSerialEnableId, "Scanner", "Scanner");
    ASSERT_TRUE(WaitForRequest("01", 1));
    ASSERT_TRUE(WaitUntil([&] { return CaptureCount(kLost) >= 1; }, 20s));
    // The lost connection leaves the scanner offline for App.
    ASSERT_TRUE(WaitForEvents("<Online>false</Online>", 1));
    // Enabled again on the new connection; answered keep-alives keep the connection.
    ASSERT_TRUE(WaitForRequest("01", 2));
    pAnswer->store(true);
    const size_t nPolls = SerialRequestCount(Device().Requests(), "03");
    ASSERT_TRUE(WaitForRequest("03", nPolls + 2));

    Request(kSerialDisableId, "Scanner", "Scanner");
    ASSERT_TRUE(WaitForRequest("06", 2));
    const size_t nLost = CaptureCount(kLost);
    const size_t nConnections = CaptureCount(kConnected);
    const size_t nEnables = SerialRequestCount(Device().Requests(), "01");
    pAnswer->store(false);
    ASSERT_TRUE(WaitUntil([&] { return CaptureCount(kLost) > nLost; }, 20s));
    ASSERT_TRUE(WaitUntil([&] { return CaptureCount(kConnected) > nConnections; }, 20s));
    // A status request behind the reconnection: still disabled, no enable sent.
    Request(kSerialStatusId, "Scanner", "Scanner");
    ASSERT_TRUE(WaitForEvents("<Enabled>false</Enabled>", 2));
    EXPECT_EQ(nEnables, SerialRequestCount(Device().Requests(), "01"));
}

// Mended: commands that get no answer carried no response time-out of their own, so the
// re-enable "01" after a lost keep-alive took over the keep-alive's; unanswered, it was
// given up at once (the retry count stays at its limit after giving up), and the link
// reconnected and sent it again, over and over. It awaits nothing now: the scanner, which
// answers only its keep-alive polls from the second connection on, stays connected.
TEST_F(SerialScannerScaleTest, TheReenableAfterALostKeepAliveAwaitsNoAnswer)
{
    SerialScannerScaleDevice::s_Waits.keepAlive = 200;
    SerialScannerScaleDevice::s_Waits.responseTimeout = 100;
    SerialScannerScaleDevice::s_Waits.maxRetries = 2;
    std::shared_ptr<std::atomic<int>> pEnables = std::make_shared<std::atomic<int>>(0);
    StartSerial("SerialScanner", {"Magellan"}, [pEnables](const std::string& strRequest, int, const PtyPair& pty) {
        if (strRequest == "01")
            ++*pEnables;
        else if (strRequest == "03" && pEnables->load() >= 2)
            pty.Write(Frame("03"));
    });
    ASSERT_FALSE(HasFatalFailure());
    ASSERT_TRUE(WaitForRequest("336"));
    const std::string kLost = "COMM_ERROR received: ERROR_NO_DEVICE_RESPONSE";
    Request(kSerialEnableId, "Scanner", "Scanner");
    ASSERT_TRUE(WaitUntil([&] { return CaptureCount(kLost) >= 1; }, 20s));
    ASSERT_TRUE(WaitForRequest("01", 2));
    // Answered keep-alives follow; the enables stop (a status request's wake-up is "01" too).
    const size_t nPolls = SerialRequestCount(Device().Requests(), "03");
    ASSERT_TRUE(WaitForRequest("03", nPolls + 2));
    const size_t nEnables = SerialRequestCount(Device().Requests(), "01");
    ASSERT_TRUE(WaitForRequest("03", nPolls + 4));
    std::string strAll;
    for (const std::string& strRequest : Device().Requests())
        strAll += strRequest + " ";
    EXPECT_EQ(1u, CaptureCount(kLost)) << strAll;
    EXPECT_EQ(nEnables, SerialRequestCount(Device().Requests(), "01")) << strAll;
}

// Hand-scanner mode: only ("Scanner", "HandScanner"); enabling it sends nothing, yet its
// scans are reported as hand scanner input.
TEST_F(SerialScannerScaleTest, AHandScannerAloneIsEnabledInSoftwareAndReportsHandInput)
{
    Option("HandScannerType", "SYMBOL_LS9100");
    Option("ExpandAndProcessBarcodeData", "false");
    StartSerial("SerialHandScanner", {"Hand"}, [](const std::string&, int, const PtyPair&) {}, "HandScanner");
    ASSERT_FALSE(HasFatalFailure());
    Request(kSerialEnableId, "Scanner", "HandScanner");
    // A scan that reaches the device before its enable is refused: scan once it is on.
    Request(kSerialStatusId, "Scanner", "HandScanner");
    ASSERT_TRUE(WaitForEvents("<Enabled>true</Enabled>", 1));
    Pty().Write(Frame("036000291452"));
    ASSERT_TRUE(WaitForEvents("DEVICE_DATA_RECEIVED_PACKET_ID", 1));
    EXPECT_EQ((std::vector<std::string>{"DEVICE_DATA_RECEIVED_PACKET_ID from AppProxy Scanner/HandScanner "
                                        "<ScannedInputData><HandScannerInput>true</HandScannerInput><BarcodeData>"
                                        "036000291452</BarcodeData></ScannedInputData>"}),
              DataEvents());
    EXPECT_TRUE(Device().Requests().empty());
    EXPECT_GE(CaptureCount("Skipping Scanner Command Output"), 2u);
}

} // namespace
