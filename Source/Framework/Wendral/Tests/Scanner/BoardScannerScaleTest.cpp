// The board scanner/scale device in a lane tree: "Scan" reaches the security-module thread
// "SecMod" through its proxy, "SecMod" reaches the simulated board through its USB link,
// and the board's scanner/scale module records the commands, sends labels and answers
// weight polls. "App" makes the requests and records the events.
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <string>
#include <vector>

#include "LinuxUsbThread.h"
#include "Scanner/ScannerScaleFixture.h"
#include "ScannerScaleDevice.h"
#include "SecurityModuleThread.h"
#include "ThreadProbe.h"
#include "UsbBoardSim.h"
#include "UsbDeviceIds.h"
#include "UsbBoardSimWaits.h"

namespace
{

using namespace std::chrono_literals;
using ThreadTestSupport::WaitUntil;
namespace Ids = UsbDeviceIds;
typedef std::vector<uint8_t> Bytes;

const char* const kEnable = DeviceControlPacket::DEVICE_ENABLE_PACKET_ID;
const char* const kDisable = DeviceControlPacket::DEVICE_DISABLE_PACKET_ID;
const char* const kStatus = DeviceControlPacket::DEVICE_REQUEST_STATUS_PACKET_ID;
const char* const kSend = DeviceControlPacket::DEVICE_SEND_DATA_PACKET_ID;

Bytes Text(const std::string& strText)
{
    return Bytes(strText.begin(), strText.end());
}

// "port:data" of each scanner command the board got.
std::vector<std::string> BoardCommands()
{
    std::vector<std::string> vLines;
    for (const UsbBoardSim::ScannerCommand& command : UsbBoardSim::ScannerCommands())
        vLines.push_back(std::to_string(command.uPort) + ":" + std::string(command.data.begin(), command.data.end()));
    return vLines;
}

size_t CountOf(const std::vector<std::string>& vLines, const std::string& strLine)
{
    return static_cast<size_t>(std::count(vLines.begin(), vLines.end(), strLine));
}

bool WaitForCommand(const std::string& strLine, size_t nCount = 1)
{
    return WaitUntil([&] { return CountOf(BoardCommands(), strLine) >= nCount; }, 10s);
}

class BoardScannerScaleTest : public ScannerTesting::ScannerScaleTest
{
protected:
    void SetUp() override
    {
        ScannerScaleTest::SetUp();
        UsbBoardSim::Reset();
        LinuxUsbThread::Waits& waits = LinuxUsbThread::s_Waits;
        UsbBoardSim::ShortenWaits(waits);
        waits.searchRetry = 50;
        waits.cleanupPause = 20;
        waits.failedWritePause = 20;
    }

    // The lane with the board plugged in once the device has set up its ports (close,
    // init and open of each, held by the security-module thread while the board is away);
    // returns once the device has disabled the scanner on its first connection and App's
    // first request has made App's proxy one of the device thread's sources (bAskStatus
    // false: no request, so no proxy is registered).
    void StartBoardLane(bool bAskStatus = true)
    {
        StartScanner("BoardScanner", Child("SecMod", "wendral.dll", "CreateNewSecurityModuleThread", ""),
                     Child("SecModProxy", "torvik.dll", "CreateNewProxyThread", "SecMod"),
                     "<ThreadChildList UniqueName=\"SecMod\">" +
                         Child("UsbLink", "torvik.dll", "CreateNewLinuxUsbThread", "Board") + "</ThreadChildList>");
        ASSERT_FALSE(HasFatalFailure());
        SecurityModuleThread* pSecMod =
            dynamic_cast<SecurityModuleThread*>(m_pRoot->FindDecendentThreadByUniqueName("SecMod"));
        ASSERT_NE(nullptr, pSecMod);
        const size_t nPorts = 1 + (m_options["ScannerScaleType"] == "MAGELLAN_DUAL_CABLE" ? 1 : 0) +
                              (m_options["HandScannerType"] != "NONE" ? 1 : 0);
        ASSERT_TRUE(WaitUntil([&] { return pSecMod->PendingPacketCount() == 3 * nPorts; }, 10s));
        UsbBoardSim::Attach(Ids::kBoardVendorId, Ids::kBoardProductId);
        const std::string strDisable = m_options["ScannerScaleType"] == "MAGELLAN" ? "1:06" : "1:D";
        ASSERT_TRUE(WaitForCommand(strDisable)) << DebugLines();
        if (!bAskStatus)
            return;
        Request(kStatus, "Scanner", "Scanner");
        ASSERT_TRUE(WaitForEvents("DEVICE_STATUS_UPDATE_PACKET_ID from AppProxy Scanner/Scanner", 1));
    }

    static std::string DebugLines()
    {
        std::string strOut;
        for (const CapturedLine& line : CaptureRecord::Get().Lines())
            if (line.strText.find("LUSB") == std::string::npos)
                strOut += line.strText + "\n";
        for (const UsbBoardSim::WrittenRecord& record : UsbBoardSim::Written(Ids::kBoardProductId, Ids::kBoardDevicesOut))
        {
            strOut += "W";
            for (uint8_t b : record.bytes)
                strOut += " " + std::to_string(b);
            strOut += "\n";
        }
        return strOut;
    }

    std::vector<std::string> DataEvents() { return EventsWith("DEVICE_DATA_RECEIVED_PACKET_ID"); }

    ThreadBase* ScannerThread() { return m_pRoot->FindDecendentThreadByUniqueName("Scan"); }
    ScannerScaleDevice* ScannerDevice()
    {
        DeviceThread* pThread = dynamic_cast<DeviceThread*>(ScannerThread());
        return pThread != nullptr ? dynamic_cast<ScannerScaleDevice*>(pThread->GetDeviceImpl()) : nullptr;
    }
    // The board pulled; back once the scanner's device has seen its port go (the flag is the
    // scanner thread's own: it is read there).
    void Unplug()
    {
        ScannerScaleDevice* pDevice = ScannerDevice();
        ASSERT_NE(nullptr, pDevice);
        UsbBoardSim::Detach(Ids::kBoardProductId);
        ASSERT_TRUE(
            ThreadTestSupport::WaitOnThread(ScannerThread(), [&] { return pDevice->GetHardwarePortOffline(); }, 10s));
    }

    void EnableScanner(const std::string& strEnable = "1:01")
    {
        const size_t nBefore = CountOf(BoardCommands(), strEnable);
        Request(kEnable, "Scanner", "Scanner");
        ASSERT_TRUE(WaitForCommand(strEnable, nBefore + 1));
    }
};

const char kLabelEvent[] =
    "DEVICE_DATA_RECEIVED_PACKET_ID from AppProxy Scanner/Scanner <TarviaItemEntry><HandScannerInput>false"
    "</HandScannerInput><ItemIdentifier><BarCode><ScanDataLabel>036000291452</ScanDataLabel><ScanDataType>"
    "SCAN_SDT_UPCA</ScanDataType></BarCode></ItemIdentifier><ExtraData><Aisle>7</Aisle></ExtraData>"
    "</TarviaItemEntry>";
const char kStarted[] = "DEVICE_SEND_DATA_PACKET_ID from ScannerScaleDevice ItemHandler/ItemHandler "
                        "cmd=ITEM_PURCHASE_STARTED_MSG";

// The ports of a Magellan are set up on connection and the scanner starts disabled; a
// label then is dropped with its own event and starts no purchase.
TEST_F(BoardScannerScaleTest, TheScannerStartsDisabledAndALabelIsThenDroppedWithItsOwnEvent)
{
    StartBoardLane();
    ASSERT_FALSE(HasFatalFailure());
    EXPECT_EQ((Bytes{2, 6, 1, 3}), UsbBoardSim::Port(1).init);
    EXPECT_TRUE(UsbBoardSim::Port(1).bOpen);
    EXPECT_EQ(std::vector<std::string>{"1:06"}, BoardCommands());
    ASSERT_TRUE(UsbBoardSim::ScannerSends(1, Text("08036000291452")));
    ASSERT_TRUE(WaitForEvents("BARCODE_IGNORED_DUE_TO_DISABLE", 1));
    EXPECT_EQ(std::vector<std::string>{"DEVICE_DATA_RECEIVED_PACKET_ID from AppProxy Scanner/Scanner "
                                       "cmd=BARCODE_IGNORED_DUE_TO_DISABLE"},
              DataEvents());
    EXPECT_TRUE(Seen("ItemHandlerThread").empty());
}

// An accepted label: the scanner is disabled, the window's timer set, the item handlers
// told, and the item event sent, in that order; the scanner comes back on after the
// configured window.
TEST_F(BoardScannerScaleTest, ALabelClosesTheScannerStartsAPurchaseAndReportsTheItemThenReopensTheScanner)
{
    StartBoardLane();
    ASSERT_FALSE(HasFatalFailure());
    EnableScanner();
    ASSERT_FALSE(HasFatalFailure());
    const auto sent = std::chrono::steady_clock::now();
    ASSERT_TRUE(UsbBoardSim::ScannerSends(1, Text("08036000291452")));
    ASSERT_TRUE(WaitForEvents("TarviaItemEntry", 1));
    ASSERT_TRUE(WaitForSeen("ItemHandlerThread", 1));
    EXPECT_EQ(std::vector<std::string>{kLabelEvent}, DataEvents());
    EXPECT_EQ(std::vector<std::string>{kStarted}, Seen("ItemHandlerThread"));
    // The disable reaches the board on its own way, and the window may end before it is read.
    ASSERT_TRUE(WaitForCommand("1:06", 2));
    const std::vector<std::string> vClosed = BoardCommands();
    EXPECT_EQ((std::vector<std::string>{"1:06", "1:01", "1:06"}),
              std::vector<std::string>(vClosed.begin(), vClosed.begin() + std::min<size_t>(3, vClosed.size())));
    // Disable, timer, notice, event: the capture lines of the first two come before the
    // event's data was made (its validator ran after the notice went out).
    std::vector<std::string> vOrder;
    for (const CapturedLine& line : CaptureRecord::Get().Lines())
        for (const char* szStep : {"Scanned Barcode: '036000291452'", "SETTING TIMER!"})
            if (line.strText.find(szStep) != std::string::npos)
                vOrder.push_back(szStep);
    EXPECT_EQ((std::vector<std::string>{"Scanned Barcode: '036000291452'", "SETTING TIMER!"}), vOrder);

    ASSERT_TRUE(WaitForCommand("1:01", 2));
    EXPECT_GE(std::chrono::steady_clock::now() - sent, 150ms);
    // The device traces the re-enable after it sent it.
    ASSERT_TRUE(WaitUntil([] { return CaptureCount("TIMER FIRED - Re-Enabling scanner!") >= 1; }, 10s));
    EXPECT_EQ(1u, CaptureCount("TIMER FIRED - Re-Enabling scanner!"));
    EXPECT_EQ((std::vector<std::string>{"1:06", "1:01", "1:06", "1:01"}), BoardCommands());
}

// An enable inside the window ends it: the timer is killed, so the scanner is enabled once
// by the request and not again by the window.
TEST_F(BoardScannerScaleTest, AnEnableInsideTheWindowEndsItAndKillsItsTimer)
{
    Option("ScannerTemporaryDisableTimeout", "400");
    StartBoardLane();
    ASSERT_FALSE(HasFatalFailure());
    EnableScanner();
    ASSERT_FALSE(HasFatalFailure());
    ASSERT_TRUE(UsbBoardSim::ScannerSends(1, Text("08036000291452")));
    ASSERT_TRUE(WaitForCommand("1:06", 2));
    EnableScanner();
    ASSERT_FALSE(HasFatalFailure());
    // The device traces the window's end after it sent the enable.
    ASSERT_TRUE(WaitUntil([] { return CaptureCount("(Canceling timer - received enable)") >= 1; }, 10s));
    EXPECT_EQ(1u, CaptureCount("(Canceling timer - received enable)"));
    // Past the window's end: a status request goes through the device's queue behind any
    // timer packet, and its wake-up is the only command after the enable.
    std::this_thread::sleep_for(500ms);
    Request(kStatus, "Scanner", "Scanner");
    ASSERT_TRUE(WaitForEvents("DEVICE_STATUS_UPDATE_PACKET_ID", 2));
    // The wake-up travels to the board on its own, after the device answered App.
    ASSERT_TRUE(WaitForCommand("1:01", 3));
    EXPECT_EQ((std::vector<std::string>{"1:06", "1:01", "1:06", "1:01", "1:01"}), BoardCommands());
    EXPECT_EQ(0u, CaptureCount("TIMER FIRED"));
}

// Short packets the container refuses are ignored: no event, no purchase.
TEST_F(BoardScannerScaleTest, PacketsTheContainerRefusesGiveNoEvent)
{
    StartBoardLane();
    ASSERT_FALSE(HasFatalFailure());
    EnableScanner();
    ASSERT_FALSE(HasFatalFailure());
    ASSERT_TRUE(UsbBoardSim::ScannerSends(1, Text("0")));
    ASSERT_TRUE(UsbBoardSim::ScannerSends(1, Text("1")));
    ASSERT_TRUE(UsbBoardSim::ScannerSends(1, Text("08036000291452")));
    ASSERT_TRUE(WaitForEvents("TarviaItemEntry", 1));
    EXPECT_EQ(std::vector<std::string>{kLabelEvent}, DataEvents());
}

// A hand scanner on port 4: its labels are dropped while it is disabled, and reported as
// hand scanner input once it is enabled, which sends nothing to the board; it has no
// post-scan window.
TEST_F(BoardScannerScaleTest, AHandScannerOnPortFourIsEnabledInSoftwareAndHasNoWindow)
{
    Option("HandScannerType", "SYMBOL_LS9100");
    Option("HandScannerPort", "4");
    StartBoardLane();
    ASSERT_FALSE(HasFatalFailure());
    EXPECT_EQ((Bytes{11, 5, 2, 1}), UsbBoardSim::Port(4).init);
    ASSERT_TRUE(UsbBoardSim::ScannerSends(4, Text("036000291452")));
    ASSERT_TRUE(WaitForEvents("BARCODE_IGNORED_DUE_TO_DISABLE", 1));
    Request(kEnable, "Scanner", "HandScanner");
    ASSERT_TRUE(UsbBoardSim::ScannerSends(4, Text("036000291452")));
    ASSERT_TRUE(WaitForEvents("TarviaItemEntry", 1));
    ASSERT_TRUE(WaitForSeen("ItemHandlerThread", 1));
    EXPECT_EQ((std::vector<std::string>{"DEVICE_DATA_RECEIVED_PACKET_ID from AppProxy Scanner/HandScanner "
                                        "cmd=BARCODE_IGNORED_DUE_TO_DISABLE",
                                        "DEVICE_DATA_RECEIVED_PACKET_ID from AppProxy Scanner/HandScanner "
                                        "<TarviaItemEntry><HandScannerInput>true</HandScannerInput><ItemIdentifier>"
                                        "<BarCode><ScanDataLabel>036000291452</ScanDataLabel><ScanDataType>"
                                        "SCAN_SDT_UPCA</ScanDataType></BarCode></ItemIdentifier><ExtraData><Aisle>7"
                                        "</Aisle></ExtraData></TarviaItemEntry>"}),
              DataEvents());
    EXPECT_EQ(std::vector<std::string>{"1:06"}, BoardCommands());
    EXPECT_EQ(0u, CaptureCount("SETTING TIMER!"));
}

// A dual-cable Magellan whose hand scanner port is 2: port 2 is the scale cable, so its
// data is a weight, polled with "W" on port 2, and never a hand scanner's label.
TEST_F(BoardScannerScaleTest, ADualCableMagellansPortTwoReadsAsScaleDataEvenWithAHandScannerThere)
{
    Option("ScannerScaleType", "MAGELLAN_DUAL_CABLE");
    Option("HandScannerType", "SYMBOL_LS9100");
    UsbBoardSim::SetScaleReading(Text("01.250"));
    StartBoardLane();
    ASSERT_FALSE(HasFatalFailure());
    EXPECT_EQ((Bytes{8, 6, 1, 3}), UsbBoardSim::Port(1).init);
    // The scale cable's set-up, then the hand scanner's on the same port.
    EXPECT_EQ((Bytes{11, 5, 2, 1}), UsbBoardSim::Port(2).init);
    Request(kEnable, "Scanner", "HandScanner");
    Request(kStatus, "Scale", "Scale");
    ASSERT_TRUE(WaitForEvents("Scale/Scale <WeightEntry>", 1));
    const std::vector<std::string> vScale = EventsWith("Scale/Scale <WeightEntry>");
    EXPECT_NE(std::string::npos, vScale[0].find("<ScaleWeightStatus>ScaleStable</ScaleWeightStatus>"
                                                "<ScaleWeightValue>1250</ScaleWeightValue>"
                                                "<DuplicateEntryCount>1</DuplicateEntryCount>"))
        << vScale[0];
    EXPECT_NE(std::string::npos, vScale[0].find("<ScaleWeightDisplay>12.50</ScaleWeightDisplay>")) << vScale[0];
    EXPECT_EQ(1u, CountOf(BoardCommands(), "2:W"));
    EXPECT_TRUE(EventsWith("HandScanner").empty());
}

// A scanner-only Magellan has no scale: its thread refuses scale requests as packets for
// no device it serves, and no weight poll ever goes to the board.
TEST_F(BoardScannerScaleTest, AScannerOnlyMagellanListsNoScaleAndNeverPolls)
{
    Option("ScannerScaleType", "MAGELLAN_SCANNER_ONLY");
    StartBoardLane();
    ASSERT_FALSE(HasFatalFailure());
    Request(kStatus, "Scale", "Scale");
    Request(kSend, "Scale", "Scale", "StartContinuousPolling");
    Request(kStatus, "Scanner", "Scanner");
    ASSERT_TRUE(WaitForEvents("DEVICE_STATUS_UPDATE_PACKET_ID", 2));
    EXPECT_EQ(2u, EventsWith("DEVICE_ERROR_PACKET_ID from AppProxy Scale/Scale key=INVALID_PACKET").size());
    EXPECT_EQ((std::vector<std::string>{"1:D"}), BoardCommands());
}

// Continuous polling: a changed reading is reported once, equal ones not, and the count of
// equal readings starts again at 1 with the next change. A silent scale is declared
// unknown once, with one minor error, after five unanswered polls; the next answer is
// reported and the scale declared OK.
TEST_F(BoardScannerScaleTest, ContinuousPollingReportsChangesAndASilentScaleOnceAsUnknown)
{
    UsbBoardSim::SetScaleReading(Text("1440123"));
    StartBoardLane();
    ASSERT_FALSE(HasFatalFailure());
    Request(kSend, "Scale", "Scale", "StartContinuousPolling");
    ASSERT_TRUE(WaitForEvents("<ScaleWeightValue>123<", 1));
    ASSERT_TRUE(WaitForCommand("1:14", 4));
    UsbBoardSim::SetScaleReading(Text("1440456"));
    ASSERT_TRUE(WaitForEvents("<ScaleWeightValue>456<", 1));
    ASSERT_TRUE(WaitForCommand("1:14", CountOf(BoardCommands(), "1:14") + 3));
    EXPECT_EQ(1u, EventsWith("<ScaleWeightValue>123<").size());
    EXPECT_EQ(1u, EventsWith("<ScaleWeightValue>456<").size());
    for (const std::string& strLine : EventsWith("<WeightEntry>"))
        EXPECT_NE(std::string::npos, strLine.find("<DuplicateEntryCount>1</DuplicateEntryCount>")) << strLine;
    EXPECT_EQ(0u, CaptureCount("Scale Device is OK."));

    UsbBoardSim::SetScaleSilent(true);
    const size_t nBefore = CountOf(BoardCommands(), "1:14");
    ASSERT_TRUE(WaitForEvents("ScaleUnknown", 1));
    EXPECT_GE(CountOf(BoardCommands(), "1:14") - nBefore, 5u);
    ASSERT_TRUE(WaitForCommand("1:14", nBefore + 12));
    const std::vector<std::string> vUnknown = EventsWith("ScaleUnknown");
    ASSERT_EQ(1u, vUnknown.size());
    EXPECT_NE(std::string::npos, vUnknown[0].find("<ScaleWeightValue>0</ScaleWeightValue>"
                                                  "<DuplicateEntryCount>0</DuplicateEntryCount>"));
    EXPECT_NE(std::string::npos, vUnknown[0].find("<ScaleWeightDisplay> ? ? ? </ScaleWeightDisplay>"));
    EXPECT_EQ(1u, CaptureCount("Scale Device Not responding to poll request...Maybe disconnected."));

    UsbBoardSim::SetScaleReading(Text("1430000"));
    UsbBoardSim::SetScaleSilent(false);
    ASSERT_TRUE(WaitForEvents("ScaleStableZero", 1));
    ASSERT_TRUE(WaitUntil([] { return CaptureCount("Scale Device is OK.") == 1; }));
    EXPECT_NE(std::string::npos, EventsWith("ScaleStableZero")[0].find("<ScaleWeightDisplay>0.00</ScaleWeightDisplay>"));
    Request(kSend, "Scale", "Scale", "StopContinuousPolling");
}

// Two status requests before any answer: both next answers are reported, equal or not;
// a reading of unknown status shows " ? ? ? ".
TEST_F(BoardScannerScaleTest, EveryExplicitRequestGetsTheNextAnswer)
{
    UsbBoardSim::SetScaleReading(Text("144012"));
    StartBoardLane();
    ASSERT_FALSE(HasFatalFailure());
    Request(kStatus, "Scale", "Scale");
    Request(kStatus, "Scale", "Scale");
    ASSERT_TRUE(WaitForEvents("Scale/Scale <WeightEntry>", 2));
    for (const std::string& strLine : EventsWith("Scale/Scale <WeightEntry>"))
        EXPECT_NE(std::string::npos, strLine.find("<ScaleWeightDisplay> ? ? ? </ScaleWeightDisplay>")) << strLine;
    EXPECT_EQ(2u, EventsWith("DEVICE_STATUS_UPDATE_PACKET_ID from AppProxy Scale/Scale").size());
}

// Unplugged and plugged back in: the same threads go on, the ports are set up again by the
// security-module thread, and the next label is reported.
TEST_F(BoardScannerScaleTest, AfterTheBoardIsRepluggedTheNextLabelIsReported)
{
    StartBoardLane();
    ASSERT_FALSE(HasFatalFailure());
    EnableScanner();
    ASSERT_FALSE(HasFatalFailure());
    ThreadBase* pScan = ScannerThread();
    ScannerScaleDevice* pDevice = ScannerDevice();
    ASSERT_NO_FATAL_FAILURE(Unplug());
    const int nOpens = UsbBoardSim::Port(1).nOpens;
    UsbBoardSim::Attach(Ids::kBoardVendorId, Ids::kBoardProductId);
    ASSERT_TRUE(ThreadTestSupport::WaitOnThread(
        pScan, [&] { return !pDevice->GetHardwarePortOffline() && UsbBoardSim::Port(1).bOpen; }, 10s));
    EXPECT_GT(UsbBoardSim::Port(1).nOpens, nOpens);
    ASSERT_TRUE(UsbBoardSim::ScannerSends(1, Text("08036000291452")));
    ASSERT_TRUE(WaitForEvents("TarviaItemEntry", 1));
    EXPECT_EQ(std::vector<std::string>{kLabelEvent}, EventsWith("TarviaItemEntry"));
    EXPECT_EQ(pScan, m_pRoot->FindDecendentThreadByUniqueName("Scan"));
}

// The board comes back as after power-up, and what was sent to its scanner while it was away
// went nowhere: once its ports are open again the scanner is enabled again as the lane has it,
// also when the post-scan window ended while the board was away, or disabled again. No thread
// asked for the scanner's status, so no proxy's status request wakes it up.
TEST_F(BoardScannerScaleTest, AfterAReplugTheScannerIsEnabledOrDisabledAgainAsTheLaneHasIt)
{
    Option("ScannerTemporaryDisableTimeout", "100");
    StartBoardLane(false);
    ASSERT_FALSE(HasFatalFailure());
    EnableScanner();
    ASSERT_FALSE(HasFatalFailure());
    auto backWith = [&](size_t nBefore, const std::string& strCommand) {
        UsbBoardSim::Attach(Ids::kBoardVendorId, Ids::kBoardProductId);
        ASSERT_TRUE(WaitUntil(
            [&] {
                const std::vector<std::string> vCommands = BoardCommands();
                return vCommands.size() > nBefore && vCommands.back() == strCommand;
            },
            10s))
            << DebugLines();
    };
    // A label closes the scanner; the board goes inside the window, which ends while it is away.
    ASSERT_TRUE(UsbBoardSim::ScannerSends(1, Text("08036000291452")));
    ASSERT_TRUE(WaitForCommand("1:06", 2));
    ASSERT_NO_FATAL_FAILURE(Unplug());
    ASSERT_TRUE(WaitUntil([] { return CaptureCount("TIMER FIRED - Re-Enabling scanner!") >= 1; }, 10s));
    ASSERT_NO_FATAL_FAILURE(backWith(BoardCommands().size(), "1:01"));
    // Disabled by the lane, it is disabled again.
    Request(kDisable, "Scanner", "Scanner");
    ASSERT_TRUE(WaitForCommand("1:06", 3));
    ASSERT_NO_FATAL_FAILURE(Unplug());
    ASSERT_NO_FATAL_FAILURE(backWith(BoardCommands().size(), "1:06"));
}

} // namespace
