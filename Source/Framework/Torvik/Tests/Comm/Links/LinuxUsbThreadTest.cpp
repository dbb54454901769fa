// The USB link against the simulated board and controllers: a test parent "Top" with a
// LinuxUsbThread child "UsbLink" made by name from libtorvik, whose initialize string
// chooses the device. The link's designed waits are shortened; every case runs in a
// process of its own, as the link keeps process-wide state per device kind.
#include <dlfcn.h>
#include <libusb.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <mutex>
#include <ostream>
#include <string>
#include <vector>

#include "DevicePacket.h"
#include "LinuxUsbThread.h"
#include "LoadTreeStatus.h"
#include "../../Threads/ThreadTreeTestFixture.h"
#include "UsbBoardSim.h"
#include "UsbDeviceIds.h"

namespace
{

using namespace std::chrono_literals;
using ThreadTestSupport::WaitUntil;
using UsbBoardSim::WrittenRecord;
namespace Ids = UsbDeviceIds;

typedef std::vector<uint8_t> Bytes;

struct Received
{
    std::string strId;
    Bytes record; // the 255 bytes of a DevicePacket, else empty
    ThreadTestSupport::Clock::time_point when;
};

Bytes Text(const std::string& strText)
{
    return Bytes(strText.begin(), strText.end());
}

Bytes Counting(size_t nCount, uint8_t uFirst = 0)
{
    Bytes data(nCount);
    for (size_t i = 0; i < nCount; ++i)
        data[i] = static_cast<uint8_t>(uFirst + i);
    return data;
}

class LinuxUsbThreadTest : public ThreadTreeTesting::ThreadTreeTest
{
protected:
    void SetUp() override
    {
        ThreadTreeTest::SetUp();
        UsbBoardSim::Reset();
        LinuxUsbThread::Waits& waits = LinuxUsbThread::s_Waits;
        waits.searchRetry = 100;
        waits.controllerFirmware = 50;
        waits.controllerWrite = 300;
        waits.workerWake = 100;
        waits.eventWait = 100;
        waits.failedWritePause = 100;
        waits.cleanupPause = 50;
        waits.idlePoll = 50;
    }

    // Starts "Top" with its link child; the parent records every packet it gets.
    void StartLink(const std::string& strInitialize)
    {
        WriteFile(m_root / "Config" / "LoadConfigUsb.xml",
                  "<LoadConfig><ThreadChildList UniqueName=\"Top\"><ChildThread UniqueName=\"UsbLink\">"
                  "<LibraryPath>..\\Bin\\torvik.dll</LibraryPath>"
                  "<ComponentClassFactory>CreateNewLinuxUsbThread</ComponentClassFactory>"
                  "<InitializeString>" +
                      strInitialize +
                      "</InitializeString><SubSystemName>Comm</SubSystemName>"
                      "</ChildThread></ThreadChildList></LoadConfig>");
        ServeLoadConfig({"LoadConfigUsb.xml"});
        m_pRoot = CallGenericClassFactory<ThreadBase>("CreateNewTestThread", ThreadTreeTesting::kTestLibrary);
        ASSERT_NE(nullptr, m_pRoot);
        // The parent holds its start until it records, so it misses nothing.
        m_pRoot->StartThread(nullptr, "hold", "Top", "Tests", "LoadConfig");
        static_cast<RecordingThread*>(m_pRoot)->SetOnEvent([this](RecordingThread&, EventPacket& packet) {
            Received received{packet.GetPacketID().c_str(), Bytes(), ThreadTestSupport::Clock::now()};
            if (DevicePacket* pDevice = dynamic_cast<DevicePacket*>(&packet))
                received.record.assign(pDevice->GetData(), pDevice->GetData() + DevicePacket::DATA_MSG_SIZE);
            std::lock_guard<std::mutex> lock(m_receivedLock);
            m_received.push_back(received);
        });
        ReleaseAll(m_pRoot);
        ASSERT_TRUE(WaitForStartUp(m_pRoot));
        ASSERT_NE(nullptr, Link());
    }

    ThreadBase* Link() { return m_pRoot->FindDecendentThreadByUniqueName("UsbLink"); }

    std::vector<Received> ReceivedWithId(const std::string& strId)
    {
        std::lock_guard<std::mutex> lock(m_receivedLock);
        std::vector<Received> vMatching;
        for (const Received& received : m_received)
        {
            if (received.strId == strId)
                vMatching.push_back(received);
        }
        return vMatching;
    }

    bool WaitForReceived(const std::string& strId, size_t nCount = 1)
    {
        return WaitUntil([&] { return ReceivedWithId(strId).size() >= nCount; });
    }

    void StartConnected(const std::string& strInitialize)
    {
        StartLink(strInitialize);
        if (HasFatalFailure())
            return;
        ASSERT_TRUE(WaitForReceived(EventPacket::COMM_CONNECTED_PACKET_ID));
    }

    static DevicePacket* NewSendData(uint8_t uPort, uint8_t uCommand, const Bytes& data)
    {
        return ThreadTestSupport::NewBoardPacket(EventPacket::COMM_SEND_DATA_PACKET_ID, "Top", uPort, uCommand, data);
    }

    void SendData(uint8_t uPort, uint8_t uCommand, const Bytes& data)
    {
        Link()->PostMessage(NewSendData(uPort, uCommand, data), false);
    }

    static bool LinkEnded(ThreadBase* pLink) { return pLink->WaitForAllThreadsDestroyed(10000); }

    // The board's six port closes went out and the last of them ended: a transfer end a test
    // scripts now falls on the next write.
    static void WaitForPortClosesDone()
    {
        ASSERT_TRUE(UsbBoardSim::WaitForWritten(Ids::kBoardProductId, Ids::kBoardDevicesOut, 6, 10s));
        ASSERT_TRUE(WaitUntil([] { return UsbBoardSim::InFlight(Ids::kBoardProductId, Ids::kBoardDevicesOut) == 0; }));
    }

    std::mutex m_receivedLock;
    std::vector<Received> m_received;
};

// Address, command and data of a written record (its sum checked by the board).
Bytes Payload(const WrittenRecord& record)
{
    return Bytes(record.bytes.begin() + 3, record.bytes.end() - 1);
}

TEST(LinuxUsbLinkage, TheTestProgramsLibusbCallsLandInTheSimulatedBoard)
{
    Dl_info info = {};
    void* pInit = dlsym(RTLD_DEFAULT, "libusb_init");
    ASSERT_NE(nullptr, pInit);
    ASSERT_NE(0, dladdr(pInit, &info));
    EXPECT_NE(nullptr, std::strstr(info.dli_fname, "UsbBoardSim")) << info.dli_fname;
}

TEST_F(LinuxUsbThreadTest, BoardPortsOneToSixAreClosedBeforeConnected)
{
    UsbBoardSim::Attach(Ids::kBoardVendorId, Ids::kBoardProductId);
    StartConnected("Board");
    ASSERT_FALSE(HasFatalFailure());
    ASSERT_TRUE(UsbBoardSim::WaitForWritten(Ids::kBoardProductId, Ids::kBoardDevicesOut, 6, 10s));
    const std::vector<WrittenRecord> vWritten = UsbBoardSim::Written(Ids::kBoardProductId, Ids::kBoardDevicesOut);
    ASSERT_EQ(6u, vWritten.size());
    for (uint8_t uPort = 1; uPort <= 6; ++uPort)
    {
        const WrittenRecord& record = vWritten[uPort - 1u];
        EXPECT_TRUE(record.bValid);
        EXPECT_EQ((Bytes{uPort, 3, 0, static_cast<uint8_t>(uPort + 3)}), record.bytes);
    }
    EXPECT_LE(vWritten.front().when, ReceivedWithId(EventPacket::COMM_CONNECTED_PACKET_ID).front().when);
    EXPECT_TRUE(UsbBoardSim::Written(Ids::kBoardProductId, Ids::kBoardSystemPortOut).empty());
}

TEST_F(LinuxUsbThreadTest, SendDataPacketsGoOutInOrderOneWriteAtATime)
{
    UsbBoardSim::Attach(Ids::kBoardVendorId, Ids::kBoardProductId);
    StartConnected("Board");
    ASSERT_FALSE(HasFatalFailure());
    for (const char* szText : {"first", "second", "third"})
        SendData(5, 6, Text(szText));
    ASSERT_TRUE(UsbBoardSim::WaitForWritten(Ids::kBoardProductId, Ids::kBoardDevicesOut, 9, 10s));
    const std::vector<WrittenRecord> vWritten = UsbBoardSim::Written(Ids::kBoardProductId, Ids::kBoardDevicesOut);
    ASSERT_EQ(9u, vWritten.size());
    const char* szExpected[] = {"first", "second", "third"};
    for (size_t i = 0; i < 3; ++i)
    {
        EXPECT_TRUE(vWritten[6 + i].bValid);
        EXPECT_EQ(5, vWritten[6 + i].bytes[0]);
        EXPECT_EQ(6, vWritten[6 + i].bytes[1]);
        EXPECT_EQ(Text(szExpected[i]), Payload(vWritten[6 + i]));
    }
    EXPECT_EQ(1, UsbBoardSim::MaxInFlight(Ids::kBoardProductId, Ids::kBoardDevicesOut));
}

TEST_F(LinuxUsbThreadTest, SystemLoopbackComesBackAsReceivedData)
{
    UsbBoardSim::Attach(Ids::kBoardVendorId, Ids::kBoardProductId);
    StartConnected("Board");
    ASSERT_FALSE(HasFatalFailure());
    SendData(0, 160, Text("ping"));
    ASSERT_TRUE(WaitForReceived(EventPacket::COMM_DATA_RECEIVED_PACKET_ID));
    const Bytes record = UsbBoardSim::MakeRecord(0, 160, Text("ping"));
    const Bytes received = ReceivedWithId(EventPacket::COMM_DATA_RECEIVED_PACKET_ID).front().record;
    // The record as read, its sum included, then zeros.
    EXPECT_TRUE(std::equal(record.begin(), record.end(), received.begin()));
    EXPECT_TRUE(std::all_of(received.begin() + static_cast<long>(record.size()), received.end(),
                            [](uint8_t u) { return u == 0; }));
    ASSERT_EQ(1u, UsbBoardSim::Written(Ids::kBoardProductId, Ids::kBoardSystemPortOut).size());
}

TEST_F(LinuxUsbThreadTest, PiecesAreJoinedIntoOnePacketAndAPieceBeyond251BytesIsDropped)
{
    UsbBoardSim::Attach(Ids::kBoardVendorId, Ids::kBoardProductId);
    StartConnected("Board");
    ASSERT_FALSE(HasFatalFailure());

    // 60, 60, 10 bytes: one packet of 130 bytes, command 6, on the last piece's port.
    const Bytes message = Counting(130, 1);
    UsbBoardSim::QueuePieces(Ids::kBoardProductId, Ids::kBoardDevicesIn, 5, message);
    ASSERT_TRUE(WaitForReceived(EventPacket::COMM_DATA_RECEIVED_PACKET_ID));
    Bytes joined = ReceivedWithId(EventPacket::COMM_DATA_RECEIVED_PACKET_ID)[0].record;
    EXPECT_EQ((Bytes{5, 6, 130}), Bytes(joined.begin(), joined.begin() + 3));
    EXPECT_EQ(message, Bytes(joined.begin() + 3, joined.begin() + 133));
    EXPECT_TRUE(std::all_of(joined.begin() + 133, joined.end(), [](uint8_t u) { return u == 0; }));

    // Four pieces of 60 hold 240 bytes; one of 20 would pass 251 and is dropped, the
    // completing piece of 10 still fits.
    for (int i = 0; i < 4; ++i)
        UsbBoardSim::QueueRead(Ids::kBoardProductId, Ids::kBoardDevicesIn,
                               UsbBoardSim::MakeRecord(2, 7, Counting(60, static_cast<uint8_t>(i * 60))));
    UsbBoardSim::QueueRead(Ids::kBoardProductId, Ids::kBoardDevicesIn, UsbBoardSim::MakeRecord(2, 7, Bytes(20, 0xEE)));
    UsbBoardSim::QueueRead(Ids::kBoardProductId, Ids::kBoardDevicesIn, UsbBoardSim::MakeRecord(3, 8, Bytes(10, 0xAB)));
    ASSERT_TRUE(WaitForReceived(EventPacket::COMM_DATA_RECEIVED_PACKET_ID, 2));
    joined = ReceivedWithId(EventPacket::COMM_DATA_RECEIVED_PACKET_ID)[1].record;
    EXPECT_EQ((Bytes{3, 6, 250}), Bytes(joined.begin(), joined.begin() + 3));
    EXPECT_EQ(Counting(240, 0), Bytes(joined.begin() + 3, joined.begin() + 243));
    EXPECT_EQ(Bytes(10, 0xAB), Bytes(joined.begin() + 243, joined.begin() + 253));
    EXPECT_EQ(0, joined[253]);
}

TEST_F(LinuxUsbThreadTest, APacketLongerThanOneRecordReachesTheBoardInPieces)
{
    UsbBoardSim::Attach(Ids::kBoardVendorId, Ids::kBoardProductId);
    StartConnected("Board");
    ASSERT_FALSE(HasFatalFailure());
    const Bytes message = Counting(100, 7);
    SendData(5, 6, message);
    ASSERT_TRUE(UsbBoardSim::WaitForWritten(Ids::kBoardProductId, Ids::kBoardDevicesOut, 8, 10s));
    const std::vector<WrittenRecord> vWritten = UsbBoardSim::Written(Ids::kBoardProductId, Ids::kBoardDevicesOut);
    ASSERT_EQ(8u, vWritten.size());
    EXPECT_TRUE(vWritten[6].bValid && vWritten[7].bValid);
    EXPECT_EQ((Bytes{5, 7, 60}), Bytes(vWritten[6].bytes.begin(), vWritten[6].bytes.begin() + 3));
    EXPECT_EQ((Bytes{5, 8, 40}), Bytes(vWritten[7].bytes.begin(), vWritten[7].bytes.begin() + 3));
    Bytes joined = Payload(vWritten[6]);
    const Bytes last = Payload(vWritten[7]);
    joined.insert(joined.end(), last.begin(), last.end());
    EXPECT_EQ(message, joined);
}

// Which command-6 packets a controller lets through, by the first data byte.
struct ControllerCase
{
    const char* szInitialize;
    uint16_t uProductId;
    char cPasses;
    char cDropped;
    bool bBoardAttached; // the board is there too, yet the controller is opened
};

void PrintTo(const ControllerCase& test, std::ostream* pStream)
{
    *pStream << test.szInitialize;
}

class LinuxUsbControllerTest : public LinuxUsbThreadTest, public ::testing::WithParamInterface<ControllerCase>
{
};

TEST_P(LinuxUsbControllerTest, ServesPortSixOnlyFiltersDataAndWaitsAfterNonDataWrites)
{
    const ControllerCase& test = GetParam();
    if (test.bBoardAttached)
        UsbBoardSim::Attach(Ids::kBoardVendorId, Ids::kBoardProductId);
    UsbBoardSim::Attach(Ids::kControllerVendorId, test.uProductId);
    StartConnected(test.szInitialize);
    ASSERT_FALSE(HasFatalFailure());
    // Only port 6 was closed; the board was not opened.
    ASSERT_TRUE(UsbBoardSim::WaitForWritten(test.uProductId, Ids::kControllerDevicesOut, 1, 10s));
    EXPECT_TRUE(UsbBoardSim::Written(Ids::kBoardProductId, Ids::kBoardDevicesOut).empty());

    SendData(3, 6, Text(std::string(1, test.cPasses) + "3"));
    SendData(0, 160, Text("ping"));
    SendData(6, 6, Text(std::string(1, test.cDropped) + "6"));
    SendData(6, 6, Text(std::string(1, test.cPasses) + "6"));
    SendData(6, 2, Bytes());
    SendData(6, 6, Text(std::string(1, test.cPasses) + "7"));
    ASSERT_TRUE(UsbBoardSim::WaitForWritten(test.uProductId, Ids::kControllerDevicesOut, 4, 10s));
    std::vector<WrittenRecord> vWritten = UsbBoardSim::Written(test.uProductId, Ids::kControllerDevicesOut);
    ASSERT_EQ(4u, vWritten.size());
    EXPECT_EQ((Bytes{6, 3, 0}), Bytes(vWritten[0].bytes.begin(), vWritten[0].bytes.begin() + 3));
    EXPECT_EQ(Text(std::string(1, test.cPasses) + "6"), Payload(vWritten[1]));
    EXPECT_EQ((Bytes{6, 2, 0}), Bytes(vWritten[2].bytes.begin(), vWritten[2].bytes.begin() + 3));
    EXPECT_EQ(Text(std::string(1, test.cPasses) + "7"), Payload(vWritten[3]));

    // A write after the close or the open waits; a write after data does not have to.
    const auto gap = [&](size_t i) {
        return std::chrono::duration_cast<std::chrono::milliseconds>(vWritten[i].when - vWritten[i - 1].when);
    };
    EXPECT_GE(gap(1).count(), 250);
    EXPECT_GE(gap(3).count(), 250);
}

INSTANTIATE_TEST_SUITE_P(Kinds, LinuxUsbControllerTest,
                         ::testing::Values(ControllerCase{"Conveyor", Ids::kConveyorControllerProductId, 'C', 'B', true},
                                           ControllerCase{"Scanning", Ids::kScanningControllerProductId, 'B', 'C', false}),
                         [](const ::testing::TestParamInfo<ControllerCase>& info) {
                             return std::string(info.param.szInitialize);
                         });

// A failed transfer or event loop loses the device: the parent is told, the device is
// released and, still attached, found again; the parent is told connected again and the
// thread goes on (one libusb context throughout).
TEST_F(LinuxUsbThreadTest, AFailedReadTellsTheParentDisconnectedAndTheLinkConnectsAgain)
{
    UsbBoardSim::Attach(Ids::kBoardVendorId, Ids::kBoardProductId);
    StartConnected("Board");
    ASSERT_FALSE(HasFatalFailure());
    // Connected is told once the port closes are queued; the read fails only after all six
    // went out, as a lost device drops what was still queued for it.
    ASSERT_TRUE(UsbBoardSim::WaitForWritten(Ids::kBoardProductId, Ids::kBoardDevicesOut, 6, 10s));
    UsbBoardSim::EndNextTransfer(Ids::kBoardProductId, Ids::kBoardDevicesIn, LIBUSB_TRANSFER_ERROR);
    EXPECT_TRUE(WaitForReceived(EventPacket::COMM_DISCONNECTED_PACKET_ID));
    EXPECT_TRUE(WaitForReceived(EventPacket::COMM_CONNECTED_PACKET_ID, 2));
    EXPECT_EQ(1, UsbBoardSim::LiveContexts());
    SendData(4, 6, Text("again"));
    ASSERT_TRUE(UsbBoardSim::WaitForWritten(Ids::kBoardProductId, Ids::kBoardDevicesOut, 13, 10s));
    EXPECT_EQ(Text("again"), Payload(UsbBoardSim::Written(Ids::kBoardProductId, Ids::kBoardDevicesOut)[12]));
}

TEST_F(LinuxUsbThreadTest, AFailedWriteOrEventLoopTellsTheParentDisconnectedOnce)
{
    UsbBoardSim::Attach(Ids::kBoardVendorId, Ids::kBoardProductId);
    StartConnected("Board");
    ASSERT_FALSE(HasFatalFailure());
    UsbBoardSim::FailEventHandling(LIBUSB_ERROR_IO);
    EXPECT_TRUE(WaitForReceived(EventPacket::COMM_DISCONNECTED_PACKET_ID));
    EXPECT_TRUE(WaitForReceived(EventPacket::COMM_CONNECTED_PACKET_ID, 2));
    EXPECT_EQ(1u, ReceivedWithId(EventPacket::COMM_DISCONNECTED_PACKET_ID).size());
}

TEST_F(LinuxUsbThreadTest, AFailedReadResubmissionTellsTheParentDisconnected)
{
    UsbBoardSim::Attach(Ids::kBoardVendorId, Ids::kBoardProductId);
    StartConnected("Board");
    ASSERT_FALSE(HasFatalFailure());
    UsbBoardSim::FailNextSubmit(Ids::kBoardProductId, Ids::kBoardDevicesIn, LIBUSB_ERROR_IO);
    UsbBoardSim::QueueRead(Ids::kBoardProductId, Ids::kBoardDevicesIn, UsbBoardSim::MakeRecord(1, 6, Text("abc")));
    EXPECT_TRUE(WaitForReceived(EventPacket::COMM_DISCONNECTED_PACKET_ID));
    EXPECT_TRUE(WaitForReceived(EventPacket::COMM_CONNECTED_PACKET_ID, 2));
    // The record read before the resubmission failed still reached the parent.
    EXPECT_EQ(1u, ReceivedWithId(EventPacket::COMM_DATA_RECEIVED_PACKET_ID).size());
}

TEST_F(LinuxUsbThreadTest, AFailedDevicesWriteLosesTheLinkAfterItsPause)
{
    UsbBoardSim::Attach(Ids::kBoardVendorId, Ids::kBoardProductId);
    StartConnected("Board");
    ASSERT_FALSE(HasFatalFailure());
    ASSERT_TRUE(UsbBoardSim::WaitForWritten(Ids::kBoardProductId, Ids::kBoardDevicesOut, 6, 10s));
    LinuxUsbThread::s_Waits.failedWritePause = 300;
    UsbBoardSim::EndNextTransfer(Ids::kBoardProductId, Ids::kBoardDevicesOut, LIBUSB_TRANSFER_STALL);
    const ThreadTestSupport::Clock::time_point start = ThreadTestSupport::Clock::now();
    SendData(5, 6, Text("stalls"));
    EXPECT_TRUE(WaitForReceived(EventPacket::COMM_DISCONNECTED_PACKET_ID));
    EXPECT_GE(ThreadTestSupport::MillisecondsSince(start), 250.0);
    EXPECT_TRUE(WaitForReceived(EventPacket::COMM_CONNECTED_PACKET_ID, 2));
}

// A devices write that ends with no device takes no pause before the link ends: the
// device is gone, and finding it again is what follows. The pause is far longer than
// any wait below, so a link that took it is not found again in time.
struct NoDeviceWriteCase
{
    const char* szName;
    bool bPulled; // the board is unplugged as the write goes out, else still there
};

void PrintTo(const NoDeviceWriteCase& test, std::ostream* pStream)
{
    *pStream << test.szName;
}

class LinuxUsbNoDeviceWriteTest : public LinuxUsbThreadTest, public ::testing::WithParamInterface<NoDeviceWriteCase>
{
};

TEST_P(LinuxUsbNoDeviceWriteTest, TheLinkIsFoundAgainWithoutTheFailedWritePause)
{
    const NoDeviceWriteCase& test = GetParam();
    UsbBoardSim::Attach(Ids::kBoardVendorId, Ids::kBoardProductId);
    StartConnected("Board");
    ASSERT_FALSE(HasFatalFailure());
    WaitForPortClosesDone();
    ASSERT_FALSE(HasFatalFailure());
    LinuxUsbThread::s_Waits.failedWritePause = 30000;
    if (test.bPulled)
        UsbBoardSim::PullBoardAtWrite(Ids::kBoardDevicesOut, {5, 6}, 1, UsbBoardSim::BoardPull::Unplugged);
    else
        UsbBoardSim::EndNextTransfer(Ids::kBoardProductId, Ids::kBoardDevicesOut, LIBUSB_TRANSFER_NO_DEVICE);
    SendData(5, 6, Text("in flight"));
    ASSERT_TRUE(WaitForReceived(EventPacket::COMM_DISCONNECTED_PACKET_ID));
    ASSERT_TRUE(UsbBoardSim::WaitForWritten(Ids::kBoardProductId, Ids::kBoardDevicesOut, 7, 10s));
    EXPECT_EQ(0u, UsbBoardSim::EndsPending(Ids::kBoardProductId, Ids::kBoardDevicesOut));
    if (test.bPulled)
        UsbBoardSim::Attach(Ids::kBoardVendorId, Ids::kBoardProductId);
    ASSERT_TRUE(WaitForReceived(EventPacket::COMM_CONNECTED_PACKET_ID, 2));
    EXPECT_EQ(1u, ReceivedWithId(EventPacket::COMM_DISCONNECTED_PACKET_ID).size());
    SendData(0, 160, Text("back"));
    ASSERT_TRUE(WaitForReceived(EventPacket::COMM_DATA_RECEIVED_PACKET_ID));
}

INSTANTIATE_TEST_SUITE_P(Ways, LinuxUsbNoDeviceWriteTest,
                         ::testing::Values(NoDeviceWriteCase{"Pulled", true}, NoDeviceWriteCase{"StillThere", false}),
                         [](const ::testing::TestParamInfo<NoDeviceWriteCase>& info) {
                             return std::string(info.param.szName);
                         });

// A failed devices write of a device still there pauses, but a shut-down that comes during
// the pause ends the link without waiting the pause out.
TEST_F(LinuxUsbThreadTest, AShutdownDuringAFailedWritesPauseEndsTheLinkWithoutWaitingItOut)
{
    UsbBoardSim::Attach(Ids::kBoardVendorId, Ids::kBoardProductId);
    StartConnected("Board");
    ASSERT_FALSE(HasFatalFailure());
    WaitForPortClosesDone();
    ASSERT_FALSE(HasFatalFailure());
    LinuxUsbThread::s_Waits.failedWritePause = 30000;
    UsbBoardSim::EndNextTransfer(Ids::kBoardProductId, Ids::kBoardDevicesOut, LIBUSB_TRANSFER_STALL);
    SendData(5, 6, Text("stalls"));
    // The stall is taken by that write: its callback is in the pause, or about to be, and the
    // link, its send done, is free to take the shut-down.
    ASSERT_TRUE(WaitUntil([] { return UsbBoardSim::EndsPending(Ids::kBoardProductId, Ids::kBoardDevicesOut) == 0; }));
    ThreadBase* pLink = Link();
    pLink->PostMessage(NewPacket(EventPacket::SHUTDOWN_PACKET_ID), false);
    EXPECT_TRUE(LinkEnded(pLink));
    EXPECT_EQ(0, UsbBoardSim::LiveContexts());
}

TEST_F(LinuxUsbThreadTest, AFailedSystemPortWriteSubmissionLosesTheLink)
{
    UsbBoardSim::Attach(Ids::kBoardVendorId, Ids::kBoardProductId);
    StartConnected("Board");
    ASSERT_FALSE(HasFatalFailure());
    UsbBoardSim::FailNextSubmit(Ids::kBoardProductId, Ids::kBoardSystemPortOut, LIBUSB_ERROR_NO_DEVICE);
    SendData(0, 160, Text("ping"));
    EXPECT_TRUE(WaitForReceived(EventPacket::COMM_DISCONNECTED_PACKET_ID));
    EXPECT_TRUE(WaitForReceived(EventPacket::COMM_CONNECTED_PACKET_ID, 2));
}

// Unplugged, the board takes nothing more (no port closes queued to it); the link keeps
// searching with its one context. Plugged back in, its ports 1 to 6 are closed, the
// parent hears connected, and packets flow both ways again.
TEST_F(LinuxUsbThreadTest, AnUnpluggedBoardIsReleasedAndTakenBackWhenPluggedIn)
{
    UsbBoardSim::Attach(Ids::kBoardVendorId, Ids::kBoardProductId);
    StartConnected("Board");
    ASSERT_FALSE(HasFatalFailure());
    ASSERT_TRUE(UsbBoardSim::WaitForWritten(Ids::kBoardProductId, Ids::kBoardDevicesOut, 6, 10s));
    const int nAttempts = UsbBoardSim::OpenAttempts();
    UsbBoardSim::Detach(Ids::kBoardProductId);
    ASSERT_TRUE(WaitForReceived(EventPacket::COMM_DISCONNECTED_PACKET_ID));
    ASSERT_TRUE(WaitUntil([&] { return UsbBoardSim::OpenAttempts() >= nAttempts + 3; }));
    EXPECT_EQ(6u, UsbBoardSim::Written(Ids::kBoardProductId, Ids::kBoardDevicesOut).size());
    EXPECT_EQ(1, UsbBoardSim::LiveContexts());

    UsbBoardSim::Attach(Ids::kBoardVendorId, Ids::kBoardProductId);
    ASSERT_TRUE(WaitForReceived(EventPacket::COMM_CONNECTED_PACKET_ID, 2));
    ASSERT_TRUE(UsbBoardSim::WaitForWritten(Ids::kBoardProductId, Ids::kBoardDevicesOut, 12, 10s));
    const std::vector<WrittenRecord> vWritten = UsbBoardSim::Written(Ids::kBoardProductId, Ids::kBoardDevicesOut);
    for (uint8_t uPort = 1; uPort <= 6; ++uPort)
        EXPECT_EQ((Bytes{uPort, 3, 0, static_cast<uint8_t>(uPort + 3)}), vWritten[5u + uPort].bytes);
    EXPECT_LE(vWritten[6].when, ReceivedWithId(EventPacket::COMM_CONNECTED_PACKET_ID)[1].when);

    SendData(0, 160, Text("back"));
    ASSERT_TRUE(WaitForReceived(EventPacket::COMM_DATA_RECEIVED_PACKET_ID));
    const Received echo = ReceivedWithId(EventPacket::COMM_DATA_RECEIVED_PACKET_ID).front();
    EXPECT_EQ((Bytes{0, 160, 4, 'b', 'a', 'c', 'k'}), Bytes(echo.record.begin(), echo.record.begin() + 7));
}

// A host reads from the tree's status whether the board is there, as it goes and comes back.
TEST_F(LinuxUsbThreadTest, TheTreesStatusTellsWhetherItsBoardIsConnectedNow)
{
    UsbBoardSim::Attach(Ids::kBoardVendorId, Ids::kBoardProductId);
    StartConnected("Board");
    ASSERT_FALSE(HasFatalFailure());
    const LoadTreeStatus status(m_pRoot);
    ASSERT_EQ(1u, status.Boards().size());
    EXPECT_EQ("UsbLink", status.Boards()[0].strName);
    const auto connected = [&] { return status.Boards()[0].bConnected; };
    EXPECT_TRUE(WaitUntil(connected));
    UsbBoardSim::Detach(Ids::kBoardProductId);
    EXPECT_TRUE(WaitUntil([&] { return !connected(); }));
    UsbBoardSim::Attach(Ids::kBoardVendorId, Ids::kBoardProductId);
    EXPECT_TRUE(WaitUntil(connected));
    EXPECT_TRUE(status.Links().empty());
}

// Mended: a reconnection whose first read could not be submitted said "finished
// connecting", told the parent disconnected a second time and stayed, neither connected
// nor searching. It searches again; the parent hears only the connection that succeeds.
TEST_F(LinuxUsbThreadTest, AReconnectionWhoseFirstReadCannotBeSubmittedSearchesAgain)
{
    UsbBoardSim::Attach(Ids::kBoardVendorId, Ids::kBoardProductId);
    StartConnected("Board");
    ASSERT_FALSE(HasFatalFailure());
    UsbBoardSim::Detach(Ids::kBoardProductId);
    ASSERT_TRUE(WaitForReceived(EventPacket::COMM_DISCONNECTED_PACKET_ID));
    UsbBoardSim::FailNextSubmit(Ids::kBoardProductId, Ids::kBoardDevicesIn, LIBUSB_ERROR_IO);
    const int nAttempts = UsbBoardSim::OpenAttempts();
    UsbBoardSim::Attach(Ids::kBoardVendorId, Ids::kBoardProductId);
    ASSERT_TRUE(WaitForReceived(EventPacket::COMM_CONNECTED_PACKET_ID, 2));
    // Opened once for the failed reconnection, once more for the good one.
    EXPECT_LE(nAttempts + 2, UsbBoardSim::OpenAttempts());
    EXPECT_EQ(1u, ReceivedWithId(EventPacket::COMM_DISCONNECTED_PACKET_ID).size());
    EXPECT_EQ(1, UsbBoardSim::LiveContexts());
    SendData(0, 160, Text("back"));
    ASSERT_TRUE(WaitForReceived(EventPacket::COMM_DATA_RECEIVED_PACKET_ID));
    const Received echo = ReceivedWithId(EventPacket::COMM_DATA_RECEIVED_PACKET_ID).front();
    EXPECT_EQ((Bytes{0, 160, 4, 'b', 'a', 'c', 'k'}), Bytes(echo.record.begin(), echo.record.begin() + 7));
}

TEST_F(LinuxUsbThreadTest, AShutdownWhileTheLinkSearchesForALostBoardEndsIt)
{
    UsbBoardSim::Attach(Ids::kBoardVendorId, Ids::kBoardProductId);
    StartConnected("Board");
    ASSERT_FALSE(HasFatalFailure());
    ASSERT_TRUE(UsbBoardSim::WaitForWritten(Ids::kBoardProductId, Ids::kBoardDevicesOut, 6, 10s));
    const int nAttempts = UsbBoardSim::OpenAttempts();
    UsbBoardSim::Detach(Ids::kBoardProductId);
    ASSERT_TRUE(WaitForReceived(EventPacket::COMM_DISCONNECTED_PACKET_ID));
    ASSERT_TRUE(WaitUntil([&] { return UsbBoardSim::OpenAttempts() >= nAttempts + 2; }));
    ThreadBase* pLink = Link();
    const ThreadTestSupport::Clock::time_point start = ThreadTestSupport::Clock::now();
    pLink->PostMessage(NewPacket(EventPacket::SHUTDOWN_PACKET_ID), false);
    EXPECT_TRUE(LinkEnded(pLink));
    // Within one search pause and the clean-up pause, with room for a loaded machine.
    EXPECT_LT(ThreadTestSupport::MillisecondsSince(start), 3000.0);
    EXPECT_EQ(0, UsbBoardSim::LiveContexts());
    EXPECT_EQ(6u, UsbBoardSim::Written(Ids::kBoardProductId, Ids::kBoardDevicesOut).size());
}

TEST_F(LinuxUsbThreadTest, AShutdownWakesTheEventLoopAndTheProcessingThreadsOfAConnectedLink)
{
    // Waits far longer than the test: the link ends only if its threads are woken, and if it
    // waits after its port closes only until they are written, not for its clean-up pause.
    LinuxUsbThread::s_Waits.eventWait = 600000;
    LinuxUsbThread::s_Waits.workerWake = 600000;
    LinuxUsbThread::s_Waits.cleanupPause = 60000;
    UsbBoardSim::Attach(Ids::kBoardVendorId, Ids::kBoardProductId);
    StartConnected("Board");
    ASSERT_FALSE(HasFatalFailure());
    ASSERT_TRUE(UsbBoardSim::WaitForWritten(Ids::kBoardProductId, Ids::kBoardDevicesOut, 6, 10s));
    ThreadBase* pLink = Link();
    pLink->PostMessage(NewPacket(EventPacket::SHUTDOWN_PACKET_ID), false);
    EXPECT_TRUE(LinkEnded(pLink));
    EXPECT_EQ(0, UsbBoardSim::LiveContexts());
    // Ports 1 to 6 closed at the start and again at the end.
    const std::vector<WrittenRecord> vWritten = UsbBoardSim::Written(Ids::kBoardProductId, Ids::kBoardDevicesOut);
    ASSERT_EQ(12u, vWritten.size());
    for (uint8_t uPort = 1; uPort <= 6; ++uPort)
        EXPECT_EQ((Bytes{uPort, 3, 0, static_cast<uint8_t>(uPort + 3)}), vWritten[5u + uPort].bytes);
}

TEST_F(LinuxUsbThreadTest, AShutdownDuringTheDeviceSearchEndsIt)
{
    StartLink("Board");
    ASSERT_FALSE(HasFatalFailure());
    ASSERT_TRUE(WaitUntil([] { return UsbBoardSim::OpenAttempts() >= 4; }));
    Link()->PostMessage(NewPacket(EventPacket::SHUTDOWN_PACKET_ID), false);
    EXPECT_TRUE(LinkEnded(Link()));
    EXPECT_TRUE(ReceivedWithId(EventPacket::COMM_CONNECTED_PACKET_ID).empty());
    EXPECT_EQ(0, UsbBoardSim::LiveContexts());
}

TEST_F(LinuxUsbThreadTest, AShutdownTakenWhileConnectingEndsTheLink)
{
    // The conveyor's firmware pause holds the link in its connection while the shut-down
    // arrives; the link takes it before it says connected.
    LinuxUsbThread::s_Waits.controllerFirmware = 500;
    UsbBoardSim::Attach(Ids::kControllerVendorId, Ids::kConveyorControllerProductId);
    StartLink("Conveyor");
    ASSERT_FALSE(HasFatalFailure());
    Link()->PostMessage(NewPacket(EventPacket::SHUTDOWN_PACKET_ID), false);
    EXPECT_TRUE(LinkEnded(Link()));
    EXPECT_EQ(0, UsbBoardSim::LiveContexts());
}

TEST_F(LinuxUsbThreadTest, PacketsQueuedBehindTheShutdownAreStillSent)
{
    UsbBoardSim::Attach(Ids::kBoardVendorId, Ids::kBoardProductId);
    StartConnected("Board");
    ASSERT_FALSE(HasFatalFailure());
    ThreadBase* pLink = Link();
    // Behind a packet of another kind, which is only logged and deleted. The three enter
    // the inbox before the link is woken, so the late packet is queued when the shut-down
    // is taken however the two threads are scheduled.
    ThreadTestSupport::PostTogether(pLink, {NewPacket("QUOR_EVENT_TIMER_TRIGGERED"),
                                            NewPacket(EventPacket::SHUTDOWN_PACKET_ID), NewSendData(4, 6, Text("late"))});
    EXPECT_TRUE(LinkEnded(pLink));
    const std::vector<WrittenRecord> vWritten = UsbBoardSim::Written(Ids::kBoardProductId, Ids::kBoardDevicesOut);
    ASSERT_GE(vWritten.size(), 7u);
    EXPECT_EQ(Text("late"), Payload(vWritten[6]));
}

} // namespace
