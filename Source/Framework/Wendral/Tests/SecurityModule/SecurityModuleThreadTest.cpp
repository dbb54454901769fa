// The security-module thread in a lane tree: the timer thread, "SecMod" with its USB link
// child on the simulated board, and two device threads "DevA" and "DevB" with the board
// test device, each reaching "SecMod" through its proxy ("ProxyA", "ProxyB"). The root
// "Top" (the thread's parent) records what it gets; capture lines are recorded too.
#include <dlfcn.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <condition_variable>
#include <cstring>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "BoardTestDevice.h"
#include "ConfigOptions.h"
#include "Comm/FramerTestFixture.h"
#include "DeviceControlPacket.h"
#include "DevicePacket.h"
#include "LinuxUsbThread.h"
#include "SecurityModuleThread.h"
#include "SystemFactoryConfig.h"
#include "ThreadTreeTestFixture.h"
#include "UsbBoardSim.h"
#include "UsbDeviceIds.h"
#include "UsbBoardSimWaits.h"

namespace
{

using namespace std::chrono_literals;
using ThreadTestSupport::WaitUntil;
namespace Ids = UsbDeviceIds;
typedef std::vector<uint8_t> Bytes;

const char kConnected[] = "QUOR_EVENT_DEVICE_CONNECTED";
const char kDisconnected[] = "QUOR_EVENT_DEVICE_DISCONNECTED";
const char kData[] = "QUOR_EVENT_DEVICE_DATA";

Bytes BoardText(const std::string& strText)
{
    return Bytes(strText.begin(), strText.end());
}

// Port, command and data of a board packet.
Bytes Board(uint8_t uPort, uint8_t uCommand, const Bytes& data = Bytes())
{
    Bytes bytes = {uPort, uCommand};
    bytes.insert(bytes.end(), data.begin(), data.end());
    return bytes;
}

// Holds the thread that reaches it until the test lets it go.
class Gate
{
public:
    void Hold()
    {
        std::unique_lock<std::mutex> guard(m_lock);
        m_bHeld = true;
        m_changed.notify_all();
        m_changed.wait_for(guard, 20s, [this] { return m_bOpen; });
    }
    bool WaitHeld()
    {
        std::unique_lock<std::mutex> guard(m_lock);
        return m_changed.wait_for(guard, 10s, [this] { return m_bHeld; });
    }
    void Open()
    {
        std::lock_guard<std::mutex> guard(m_lock);
        m_bOpen = true;
        m_changed.notify_all();
    }

private:
    std::mutex m_lock;
    std::condition_variable m_changed;
    bool m_bHeld = false;
    bool m_bOpen = false;
};

std::string TreeChild(const char* szName, const char* szLibrary, const char* szCreator, const std::string& strInit)
{
    return std::string("<ChildThread UniqueName=\"") + szName + "\"><LibraryPath>..\\Bin\\" + szLibrary +
           "</LibraryPath><ComponentClassFactory>" + szCreator + "</ComponentClassFactory><InitializeString>" +
           strInit + "</InitializeString><SubSystemName>Board</SubSystemName></ChildThread>";
}

class SecurityModuleTreeTest : public ThreadTreeTesting::ThreadTreeTest
{
protected:
    void SetUp() override
    {
        ThreadTreeTest::SetUp();
        RecordingFactory* pFactory = new RecordingFactory();
        pFactory->m_FactoryName = "TorvikFactory";
        FactoryBase::AddFactoryToManagedPool(pFactory);
        CaptureRecord::Get().Clear();
        BoardLog::Clear();
        UsbBoardSim::Reset();
        LinuxUsbThread::Waits& waits = LinuxUsbThread::s_Waits;
        UsbBoardSim::ShortenWaits(waits);
        waits.searchRetry = 50;
        waits.cleanupPause = 20;
        waits.failedWritePause = 20;
    }

    void TearDown() override
    {
        CaptureRecord::Get().SetOnLine(nullptr);
        StopTree();
        // The option store is a framework object of this test's making.
        Torvik::ReleaseSystemConfigOptions();
        ThreadTreeTest::TearDown();
        FactoryBase::ReleaseFactoryConfigBase();
        CaptureRecord::Get().Clear();
    }

    // An option of "SupportAndAnalysisOptions"; the others read false.
    void Option(const std::string& strName, const std::string& strValue) { m_options[strName] = strValue; }

    // Starts the lane; with bAttached the board is there from the start and the start is
    // over once it got nStartWrites records (the link's six closes and the thread's).
    void StartLane(bool bAttached, const std::string& strSecModInit = "", size_t nStartWrites = 12)
    {
        if (bAttached)
            UsbBoardSim::Attach(Ids::kBoardVendorId, Ids::kBoardProductId);
        const std::string strLoad =
            "<LoadConfig><ThreadChildList UniqueName=\"Top\">" +
            TreeChild("Clock", "torvik.dll", "CreateNewTimerThread", "") +
            TreeChild("SecMod", "wendral.dll", "CreateNewSecurityModuleThread", strSecModInit) +
            TreeChild("DevA", "wendral.dll", "CreateNewDeviceThread", "BoardDev") +
            TreeChild("DevB", "wendral.dll", "CreateNewDeviceThread", "BoardDev") +
            "</ThreadChildList><ThreadChildList UniqueName=\"SecMod\">" +
            TreeChild("UsbLink", "torvik.dll", "CreateNewLinuxUsbThread", "Board") +
            "</ThreadChildList><ThreadChildList UniqueName=\"DevA\">" +
            TreeChild("ProxyA", "torvik.dll", "CreateNewProxyThread", "SecMod") +
            "</ThreadChildList><ThreadChildList UniqueName=\"DevB\">" +
            TreeChild("ProxyB", "torvik.dll", "CreateNewProxyThread", "SecMod") +
            "</ThreadChildList></LoadConfig>";
        WriteFile(m_root / "Config" / "LoadConfig.xml", strLoad);
        WriteFile(m_root / "Config" / "FactoryConfig.xml",
                  "<FactoryConfig><Factory name=\"WendralFactory\"><LibraryPath>..\\Bin\\wendral.dll</LibraryPath>"
                  "<ComponentClassFactory>CreateNewWendralFactory</ComponentClassFactory></Factory>"
                  "<Factory name=\"BoardTestDeviceFactory\"><LibraryPath>..\\Bin\\WendralTestDevices.dll"
                  "</LibraryPath><ComponentClassFactory>CreateNewBoardTestDeviceFactory</ComponentClassFactory>"
                  "</Factory></FactoryConfig>");
        WriteFile(m_root / "Config" / "DeviceConfig.xml",
                  "<DeviceConfig><DeviceEntry name=\"BoardDev\"><FactoryName>BoardTestDeviceFactory</FactoryName>"
                  "<FactoryMethod>GetNewBoardTestDevice</FactoryMethod><InitializeString></InitializeString>"
                  "</DeviceEntry></DeviceConfig>");
        std::string strDefs, strView;
        for (const char* szOption : {"SecurityModuleCommandTrace_Enable", "SecurityModuleCommandTrace_SuppressRepeatedPollData",
                                     "EnableCashHardwareTracing", "LimitSecurityModulePorts"})
        {
            const std::string strValue = m_options.count(szOption) != 0 ? m_options[szOption] : "false";
            strDefs += std::string("<ConfigDef Name='Store") + szOption + "'><Type>string</Type><DefaultValue>" +
                       strValue + "</DefaultValue></ConfigDef>";
            strView += std::string("<ConfigOption Name='") + szOption + "'><ReferenceLookup>Store" + szOption +
                       "</ReferenceLookup></ConfigOption>";
        }
        WriteFile(m_root / "Config" / "ConfigurationDefinition.xml",
                  "<ConfigDefRoot><ConfigurationDefinition>" + strDefs +
                      "</ConfigurationDefinition><ConfigurationViews><ConfigView Name='SupportAndAnalysisOptions'>" +
                      strView + "</ConfigView></ConfigurationViews></ConfigDefRoot>");
        std::map<std::string, std::vector<std::string>> configs;
        for (const char* szName : {"LoadConfig", "FactoryConfig", "DeviceConfig", "ConfigurationDefinition"})
            configs[szName] = {std::string("..\\Config\\") + szName + ".xml"};
        StructuralConfigLoader::SetConfigLoader(new ThreadTreeTesting::FileConfigLoader(configs));
        ConfigOptions* pStore = new ConfigOptions();
        ASSERT_TRUE(pStore->Initialize("BaseConfigDef", nullptr));
        Torvik::SetSystemConfigOptions(pStore);
        m_pOptions = nullptr;
        SystemFactoryConfig* pMap = new SystemFactoryConfig();
        ASSERT_TRUE(pMap->Initialize("FactoryConfig"));
        FactoryBase::SetFactoryConfigBase(pMap);

        m_pRoot = CallGenericClassFactory<ThreadBase>("CreateNewTestThread", ThreadTreeTesting::kTestLibrary);
        ASSERT_NE(nullptr, m_pRoot);
        m_pRoot->StartThread(nullptr, "hold", "Top", "Tests", "LoadConfig");
        static_cast<RecordingThread*>(m_pRoot)->SetOnEvent([this](RecordingThread&, EventPacket& packet) {
            DevicePacket* pDevice = dynamic_cast<DevicePacket*>(&packet);
            if (pDevice == nullptr)
                return;
            const DevicePacket::DataMsgStr* pMsg = pDevice->GetContainedData();
            std::lock_guard<std::mutex> lock(m_topLock);
            m_top.push_back(Board(pMsg->DeviceAddress, pMsg->DeviceCommand,
                                  Bytes(pMsg->DeviceData, pMsg->DeviceData + std::min<int>(pMsg->DataLength, 252))));
        });
        ReleaseAll(m_pRoot);
        ASSERT_TRUE(WaitForStartUp(m_pRoot));
        m_pSecMod = dynamic_cast<SecurityModuleThread*>(m_pRoot->FindDecendentThreadByUniqueName("SecMod"));
        ASSERT_NE(nullptr, m_pSecMod);
        if (bAttached)
        {
            ASSERT_TRUE(UsbBoardSim::WaitForWritten(Ids::kBoardProductId, Ids::kBoardDevicesOut, nStartWrites, 10s));
        }
        // The devices answer only once their threads serve packets.
        for (const char* szDevice : {"DevA", "DevB"})
        {
            Command(szDevice, "PING");
            ASSERT_TRUE(BoardLog::WaitFor(szDevice, "PING", 1, 10s));
        }
    }

    // A command for the board test device of that thread.
    void Command(const char* szDevice, const std::string& strCommand)
    {
        DeviceControlPacket* pPacket = ThesselFactory::GetThesselFactory()->GetDeviceControlPacket(
            "Board", DeviceControlPacket::DEVICE_SEND_DATA_PACKET_ID, "Test", false);
        pPacket->SetDeviceName("Board1");
        pPacket->SetCommand(strCommand.c_str());
        m_pRoot->FindDecendentThreadByUniqueName(szDevice)->PostMessage(pPacket, false);
    }

    static bool Logged(const std::string& strPart)
    {
        for (const CapturedLine& line : CaptureRecord::Get().Lines())
        {
            if (line.strText.find(strPart) != std::string::npos)
                return true;
        }
        return false;
    }

    // Index of the first capture line holding strPart at or after nFrom; -1 when none.
    static int LineIndex(const std::string& strPart, int nFrom = 0)
    {
        const std::vector<CapturedLine> vLines = CaptureRecord::Get().Lines();
        for (int i = nFrom; i < static_cast<int>(vLines.size()); ++i)
        {
            if (vLines[static_cast<size_t>(i)].strText.find(strPart) != std::string::npos)
                return i;
        }
        return -1;
    }

    // What the board got on its devices endpoint: port, command, data of each record.
    static std::vector<Bytes> Written()
    {
        std::vector<Bytes> vPackets;
        for (const UsbBoardSim::WrittenRecord& record : UsbBoardSim::Written(Ids::kBoardProductId, Ids::kBoardDevicesOut))
        {
            Bytes packet = {record.bytes[0], record.bytes[1]};
            packet.insert(packet.end(), record.bytes.begin() + 3, record.bytes.end() - 1);
            vPackets.push_back(packet);
        }
        return vPackets;
    }

    static bool WaitForWritten(size_t nCount)
    {
        return UsbBoardSim::WaitForWritten(Ids::kBoardProductId, Ids::kBoardDevicesOut, nCount, 10s);
    }

    static std::vector<Bytes> WrittenFrom(size_t nFirst)
    {
        const std::vector<Bytes> vAll = Written();
        return nFirst < vAll.size() ? std::vector<Bytes>(vAll.begin() + static_cast<long>(nFirst), vAll.end())
                                    : std::vector<Bytes>();
    }

    static void FromBoard(uint8_t uPort, uint8_t uCommand, const Bytes& data)
    {
        UsbBoardSim::QueueRead(Ids::kBoardProductId, Ids::kBoardDevicesIn, UsbBoardSim::MakeRecord(uPort, uCommand, data));
    }

    // The board packets (port, command, data) a device got.
    static std::vector<Bytes> DataOf(const char* szDevice)
    {
        std::vector<Bytes> vPackets;
        for (const BoardLogEntry& entry : BoardLog::Of(szDevice, kData))
        {
            Bytes packet = {entry.bytes[0], entry.bytes[1]};
            packet.insert(packet.end(), entry.bytes.begin() + 3, entry.bytes.end());
            vPackets.push_back(packet);
        }
        return vPackets;
    }

    static bool WaitForNotice(const char* szDevice, const char* szId, size_t nCount)
    {
        return BoardLog::WaitFor(szDevice, szId, nCount, 10s);
    }

    std::vector<Bytes> Top()
    {
        std::lock_guard<std::mutex> lock(m_topLock);
        return m_top;
    }

    // The six closes of the link on every connection.
    static std::vector<Bytes> LinkCloses()
    {
        std::vector<Bytes> vCloses;
        for (uint8_t uPort = 1; uPort <= 6; ++uPort)
            vCloses.push_back(Board(uPort, 3));
        return vCloses;
    }

    std::map<std::string, std::string> m_options;
    SecurityModuleThread* m_pSecMod = nullptr;
    std::mutex m_topLock;
    std::vector<Bytes> m_top;
};

const Bytes kInit = {1, 2, 3, 4};

// The program links the simulated board ahead of libusb: libtorvik's calls land there.
TEST(SecurityModuleBoardLinkage, TheLibusbCallsLandInTheSimulatedBoard)
{
    Dl_info info = {};
    void* pInit = dlsym(RTLD_DEFAULT, "libusb_init");
    ASSERT_NE(nullptr, pInit);
    ASSERT_NE(0, dladdr(pInit, &info));
    EXPECT_NE(nullptr, std::strstr(info.dli_fname, "UsbBoardSim")) << info.dli_fname;
}

// Port 1 opened while the link is down: owned on the CLOSE, told disconnected at once, its
// three packets held. On connection the board sees the saved INIT and OPEN, CLOSE for
// every unowned user port, the owner is told, and only then do the held packets go out.
TEST_F(SecurityModuleTreeTest, APortOpenedWhileTheLinkIsDownIsReplayedBeforeItsHeldPackets)
{
    Option("SecurityModuleCommandTrace_Enable", "true");
    StartLane(false);
    ASSERT_FALSE(HasFatalFailure());
    // The packets of OpenSecurityModulePort one at a time: the CLOSE alone makes the owner.
    Command("DevA", "CLOSE 1");
    ASSERT_TRUE(WaitForNotice("DevA", kDisconnected, 1));
    Command("DevA", "SEND 1 1 01020304");
    Command("DevA", "SEND 1 2");
    ASSERT_TRUE(WaitUntil([&] { return m_pSecMod->PendingPacketCount() == 3; }));
    EXPECT_EQ(1u, BoardLog::Of("DevA", kDisconnected).size());
    EXPECT_TRUE(BoardLog::Of("DevA", kConnected).empty());

    UsbBoardSim::Attach(Ids::kBoardVendorId, Ids::kBoardProductId);
    ASSERT_TRUE(WaitForNotice("DevA", kConnected, 1));
    ASSERT_TRUE(WaitForWritten(6 + 2 + 5 + 3));
    const std::vector<Bytes> vExpected = {Board(1, 1, kInit), Board(1, 2), Board(2, 3),       Board(3, 3),
                                          Board(4, 3),        Board(5, 3), Board(6, 3),       Board(1, 3),
                                          Board(1, 1, kInit), Board(1, 2)};
    const std::vector<Bytes> vAll = Written();
    EXPECT_EQ(LinkCloses(), std::vector<Bytes>(vAll.begin(), vAll.begin() + 6));
    EXPECT_EQ(vExpected, WrittenFrom(6));
    // The owner is told before the held packets leave the thread.
    const int nTold = LineIndex("NotifyDevicesConnected() Post Connected : 1:'ProxyA'");
    ASSERT_GE(nTold, 0);
    const int nHeldClose = LineIndex("SMT:OUT:CLOSE PORT::Scanner Scale:", nTold);
    EXPECT_GT(nHeldClose, nTold);
    EXPECT_GT(LineIndex("SMT:OUT:OPEN PORT::Scanner Scale:", nHeldClose), nHeldClose);
    EXPECT_TRUE(BoardLog::Of("DevB", kConnected).empty());
    FromBoard(1, 6, BoardText("08ABC"));
    ASSERT_TRUE(WaitForNotice("DevA", kData, 1));
    EXPECT_EQ((std::vector<Bytes>{Board(1, 6, BoardText("08ABC"))}), DataOf("DevA"));
}

// Unplugged mid-traffic: owners are told, device packets are held. Plugged back in: INIT
// and OPEN of the owned ports replayed, the unowned ports closed, owners told, the held
// packets sent in order and board data flowing again, with the same threads throughout.
TEST_F(SecurityModuleTreeTest, AnUnpluggedBoardIsTakenBackWithItsPortsReplayedAndTheHeldPacketsSent)
{
    StartLane(true);
    ASSERT_FALSE(HasFatalFailure());
    ThreadBase* pLink = m_pRoot->FindDecendentThreadByUniqueName("UsbLink");
    Command("DevA", "OPEN 1");
    Command("DevB", "OPEN 5");
    ASSERT_TRUE(WaitUntil([] { return UsbBoardSim::Port(1).bOpen && UsbBoardSim::Port(5).bOpen; }));
    Command("DevA", "SEND 1 6 3134");
    FromBoard(5, 6, BoardText("b1"));
    ASSERT_TRUE(WaitForNotice("DevB", kData, 1));
    ASSERT_TRUE(WaitForWritten(12 + 6 + 1));

    UsbBoardSim::Detach(Ids::kBoardProductId);
    ASSERT_TRUE(WaitForNotice("DevA", kDisconnected, 1));
    ASSERT_TRUE(WaitForNotice("DevB", kDisconnected, 1));
    // Held in the order they came, one device thread after the other.
    size_t nHeld = 0;
    for (const std::pair<const char*, const char*>& send :
         {std::make_pair("DevA", "SEND 1 6 41"), std::make_pair("DevB", "SEND 5 6 42"), std::make_pair("DevA", "SEND 1 6 43")})
    {
        Command(send.first, send.second);
        ++nHeld;
        ASSERT_TRUE(WaitUntil([&] { return m_pSecMod->PendingPacketCount() == nHeld; }));
    }
    const size_t nBefore = Written().size();
    EXPECT_EQ(19u, nBefore);

    UsbBoardSim::Attach(Ids::kBoardVendorId, Ids::kBoardProductId);
    ASSERT_TRUE(WaitForNotice("DevA", kConnected, 2));
    ASSERT_TRUE(WaitForNotice("DevB", kConnected, 2));
    ASSERT_TRUE(WaitForWritten(nBefore + 6 + 8 + 3));
    std::vector<Bytes> vExpected = LinkCloses();
    const std::vector<Bytes> vReplay = {Board(1, 1, kInit), Board(1, 2),         Board(2, 3), Board(3, 3), Board(4, 3),
                                        Board(5, 1, kInit), Board(5, 2),         Board(6, 3), Board(1, 6, {0x41}),
                                        Board(5, 6, {0x42}), Board(1, 6, {0x43})};
    vExpected.insert(vExpected.end(), vReplay.begin(), vReplay.end());
    EXPECT_EQ(vExpected, WrittenFrom(nBefore));
    EXPECT_TRUE(UsbBoardSim::Port(1).bOpen);
    EXPECT_TRUE(UsbBoardSim::Port(5).bOpen);

    FromBoard(1, 6, BoardText("08X"));
    FromBoard(5, 6, BoardText("b2"));
    ASSERT_TRUE(WaitForNotice("DevA", kData, 1));
    ASSERT_TRUE(WaitForNotice("DevB", kData, 2));
    EXPECT_EQ((std::vector<Bytes>{Board(1, 6, BoardText("08X"))}), DataOf("DevA"));
    EXPECT_EQ((std::vector<Bytes>{Board(5, 6, BoardText("b1")), Board(5, 6, BoardText("b2"))}), DataOf("DevB"));
    EXPECT_EQ(pLink, m_pRoot->FindDecendentThreadByUniqueName("UsbLink"));
}

// CLOSE drops the saved set-up but keeps the owner: the next connection sends nothing
// for the port, not even a CLOSE, and its data still reaches the owner.
TEST_F(SecurityModuleTreeTest, CloseDropsTheSavedSetUpButKeepsTheOwner)
{
    StartLane(true);
    ASSERT_FALSE(HasFatalFailure());
    Command("DevA", "OPEN 2");
    Command("DevA", "CLOSE 2");
    ASSERT_TRUE(WaitForWritten(12 + 4));
    UsbBoardSim::Detach(Ids::kBoardProductId);
    ASSERT_TRUE(WaitForNotice("DevA", kDisconnected, 1));
    UsbBoardSim::Attach(Ids::kBoardVendorId, Ids::kBoardProductId);
    ASSERT_TRUE(WaitForNotice("DevA", kConnected, 2));
    ASSERT_TRUE(WaitForWritten(16 + 6 + 5));
    std::vector<Bytes> vExpected = LinkCloses();
    for (uint8_t uPort : {1, 3, 4, 5, 6})
        vExpected.push_back(Board(uPort, 3));
    EXPECT_EQ(vExpected, WrittenFrom(16));
    FromBoard(2, 6, BoardText("x"));
    ASSERT_TRUE(WaitForNotice("DevA", kData, 1));
}

// Board data goes to the port's owner, or to the thread's parent when the port is
// unclaimed; the board's firmware log reaches neither, nor does a cash-hardware trace
// record (with its tracing on), while a 'z' 'F' record of another kind still does.
TEST_F(SecurityModuleTreeTest, BoardDataReachesItsOwnerOrTheParentButNotTheBoardsOwnLogs)
{
    Option("EnableCashHardwareTracing", "true");
    StartLane(true);
    ASSERT_FALSE(HasFatalFailure());
    Command("DevA", "SEND 6 6 4C31");
    ASSERT_TRUE(WaitForWritten(13));
    const Bytes cashRecord = {'z', 'F', '1', 'O', 1, 2, 3, 5, 6, 3, 0x85, 's', '4'};
    FromBoard(6, 6, BoardText("zE log"));
    FromBoard(0, 6, BoardText("zE log"));
    FromBoard(6, 6, cashRecord);
    FromBoard(6, 6, BoardText("zF2x"));
    FromBoard(6, 6, BoardText("LA"));
    FromBoard(5, 6, {0x81, 's', '4'});
    ASSERT_TRUE(WaitForNotice("DevA", kData, 2));
    ASSERT_TRUE(WaitUntil([&] { return Top().size() >= 1; }));
    EXPECT_EQ((std::vector<Bytes>{Board(6, 6, BoardText("zF2x")), Board(6, 6, BoardText("LA"))}), DataOf("DevA"));
    EXPECT_EQ((std::vector<Bytes>{Board(5, 6, {0x81, 's', '4'})}), Top());
    EXPECT_TRUE(DataOf("DevB").empty());
    EXPECT_TRUE(Logged("Security Module Log:Address = 0x06, Command = 0x06, Length = 6"));
    EXPECT_TRUE(Logged("Security Module Log:Address = 0x00, Command = 0x06, Length = 6"));
    EXPECT_TRUE(Logged("SMCHT: TO PC ::System Module::CAD_SYSTEM_SYNC_COMPLETE::Seq=0x85(133)::TS=66051:"));
    EXPECT_TRUE(Logged("CMHT:Unparsed Packet = Address = 0x06, Command = 0x06, Length = 4"));
}

// The disable and re-enable packets are passed on to the children as the thread's own.
TEST_F(SecurityModuleTreeTest, DisableAndReenableArePassedOnToTheLink)
{
    StartLane(true);
    ASSERT_FALSE(HasFatalFailure());
    m_pSecMod->PostMessage(NewPacket(EventPacket::COMM_DISABLE_PORT_PACKET_ID), false);
    m_pSecMod->PostMessage(NewPacket(EventPacket::COMM_REENABLE_PORT_PACKET_ID), false);
    EXPECT_TRUE(WaitUntil([] {
        return Logged("Ignoring packet from queue: 'QUOR_COMM_DISABLE_PORT' (source: 'SecMod')") &&
               Logged("Ignoring packet from queue: 'QUOR_COMM_REENABLE_PORT' (source: 'SecMod')");
    }));
}

// In "SYSTEM" mode ports are still owned, but nothing is replayed or closed on connection.
TEST_F(SecurityModuleTreeTest, InSystemModeNoPortIsReplayedOrClosed)
{
    StartLane(true, "SYSTEM", 6);
    ASSERT_FALSE(HasFatalFailure());
    Command("DevA", "OPEN 1");
    ASSERT_TRUE(WaitForWritten(9));
    UsbBoardSim::Detach(Ids::kBoardProductId);
    ASSERT_TRUE(WaitForNotice("DevA", kDisconnected, 1));
    UsbBoardSim::Attach(Ids::kBoardVendorId, Ids::kBoardProductId);
    ASSERT_TRUE(WaitForNotice("DevA", kConnected, 2));
    ASSERT_TRUE(WaitForWritten(15));
    Command("DevA", "SEND 1 6 31");
    ASSERT_TRUE(WaitForWritten(16));
    std::vector<Bytes> vExpected = LinkCloses();
    vExpected.push_back(Board(1, 6, {0x31}));
    EXPECT_EQ(vExpected, WrittenFrom(9));
}

// Port 6 is claimed by one device thread's first packet and then taken over by another's
// INIT and OPEN: board data reaches the second only, and the first's commands still go out.
TEST_F(SecurityModuleTreeTest, PortSixClaimedByTwoProxiesInTurnServesTheLaterClaim)
{
    StartLane(true);
    ASSERT_FALSE(HasFatalFailure());
    Command("DevA", "SEND 6 6 4C31");
    ASSERT_TRUE(WaitForWritten(13));
    FromBoard(6, 6, BoardText("m0"));
    ASSERT_TRUE(WaitForNotice("DevA", kData, 1));

    Command("DevB", "OPEN 6");
    ASSERT_TRUE(WaitForWritten(16));
    EXPECT_TRUE(Logged("Security Module port already in use: old = ProxyA, new = ProxyB"));
    Command("DevA", "SEND 6 6 4C32");
    ASSERT_TRUE(WaitForWritten(17));
    EXPECT_EQ((std::vector<Bytes>{Board(6, 6, BoardText("L1")), Board(6, 3), Board(6, 1, kInit), Board(6, 2),
                                  Board(6, 6, BoardText("L2"))}),
              WrittenFrom(12));
    FromBoard(6, 6, BoardText("m1"));
    ASSERT_TRUE(WaitForNotice("DevB", kData, 1));
    EXPECT_EQ((std::vector<Bytes>{Board(6, 6, BoardText("m1"))}), DataOf("DevB"));
    EXPECT_EQ((std::vector<Bytes>{Board(6, 6, BoardText("m0"))}), DataOf("DevA"));
}

// Packets that fail the checks, with command tracing off, are refused with the check's
// text in either direction: they reach neither the board nor a device, and claim nothing.
TEST_F(SecurityModuleTreeTest, PacketsFailingTheChecksReachNeitherTheBoardNorADevice)
{
    StartLane(true);
    ASSERT_FALSE(HasFatalFailure());
    Command("DevA", "SEND 3 6 " + std::string(121 * 2, '4'));
    Command("DevA", "SEND 0 1 01020304");
    Command("DevA", "SEND 3 9");
    Command("DevA", "SEND 4 6 4F4B");
    ASSERT_TRUE(WaitForWritten(13));
    EXPECT_EQ((std::vector<Bytes>{Board(4, 6, BoardText("OK"))}), WrittenFrom(12));
    EXPECT_TRUE(Logged("Outgoing packet error: Invalid message length ( 121 ) in VRAX_DC_PACKET_DATA packet"));
    EXPECT_TRUE(Logged("Outgoing packet error: Invalid device command, VRAX_DC_INIT_PORT, sent to system port: 0"));
    EXPECT_TRUE(Logged("Outgoing packet error: Invalid device command ( 9 ) in VRAX packet"));

    FromBoard(4, 6, {});
    FromBoard(4, 14, {1, 2});
    FromBoard(9, 6, BoardText("E"));
    FromBoard(4, 6, BoardText("ok"));
    ASSERT_TRUE(WaitForNotice("DevA", kData, 1));
    EXPECT_EQ((std::vector<Bytes>{Board(4, 6, BoardText("ok"))}), DataOf("DevA"));
    EXPECT_TRUE(Logged("Incoming packet error: Invalid message length ( 0 ) in VRAX_DC_PACKET_DATA packet"));
    EXPECT_TRUE(Logged("Incoming packet error: Invalid message length ( 2 ) in VRAX_DC_POWER_COMMAND packet"));
    EXPECT_TRUE(Logged("Incoming packet error: Invalid port ID in VRAX data packet: 9"));
    // The refused packet on port 3 claimed nothing: its data goes to the parent.
    FromBoard(3, 6, BoardText("s"));
    ASSERT_TRUE(WaitUntil([&] { return !Top().empty(); }));
    EXPECT_EQ((std::vector<Bytes>{Board(3, 6, BoardText("s"))}), Top());
}

// The held packets are bounded: the oldest go first, each with a line naming its port
// and command; the newest go out in order on connection.
TEST_F(SecurityModuleTreeTest, TheHeldPacketsAreBoundedTheOldestDroppedWithALine)
{
    StartLane(false);
    ASSERT_FALSE(HasFatalFailure());
    m_pSecMod->SetPendingPacketLimit(3);
    for (const char* szData : {"01", "02", "03", "04", "05"})
        Command("DevA", std::string("SEND 4 6 ") + szData);
    ASSERT_TRUE(WaitUntil([&] { return LineIndex("Held packet dropped", LineIndex("Held packet dropped") + 1) >= 0; }));
    EXPECT_TRUE(Logged("Held packet dropped, 3 held while the board is away: port 4, command 6"));
    EXPECT_EQ(3u, m_pSecMod->PendingPacketCount());
    UsbBoardSim::Attach(Ids::kBoardVendorId, Ids::kBoardProductId);
    ASSERT_TRUE(WaitForWritten(6 + 5 + 3));
    const std::vector<Bytes> vTail = WrittenFrom(11);
    EXPECT_EQ((std::vector<Bytes>{Board(4, 6, {3}), Board(4, 6, {4}), Board(4, 6, {5})}), vTail);
}

// With the port limit "5:6": device packets for the limited port and port 1 go out, others
// are refused with both lines; board packets addressed 6 are delivered as port 5; only
// port 5 is closed on connection.
TEST_F(SecurityModuleTreeTest, ThePortLimitServesTheLimitedPortAndRenumbersTheAlternate)
{
    Option("LimitSecurityModulePorts", "true");
    StartLane(true, "5:6", 7);
    ASSERT_FALSE(HasFatalFailure());
    EXPECT_TRUE(Logged("Security Controller interface limited to port = 5, with alternate of 6"));
    Command("DevA", "SEND 1 6 31");
    Command("DevA", "SEND 2 6 32");
    ASSERT_TRUE(WaitForWritten(6 + 1 + 1));
    Command("DevB", "SEND 5 6 35");
    ASSERT_TRUE(WaitForWritten(6 + 1 + 2));
    EXPECT_EQ((std::vector<Bytes>{Board(5, 3), Board(1, 6, {0x31}), Board(5, 6, {0x35})}), WrittenFrom(6));
    // The refused send comes through DevA's thread, which may still hold it when DevB's
    // frame has gone out: its lines are waited for.
    EXPECT_TRUE(WaitUntil(
        [] { return Logged("Invalid port address for current configuration: Source = ProxyA, Port = 2"); }));
    EXPECT_TRUE(WaitUntil([] { return Logged("Device Data Event Ignored - Device = 2, Command = 6"); }));
    FromBoard(6, 6, BoardText("s6"));
    ASSERT_TRUE(WaitForNotice("DevB", kData, 1));
    EXPECT_EQ((std::vector<Bytes>{Board(5, 6, BoardText("s6"))}), DataOf("DevB"));
}

// A shut-down waits, polling, while proxies target the thread; it ends, closing the user
// ports, only once both device threads (and their proxies) are gone.
TEST_F(SecurityModuleTreeTest, AShutdownWaitsForBothProxies)
{
    // The link's closes at its end go out as fast as the board takes them; the clean-up
    // pause only bounds a board that takes none, and a loaded machine's event loop may not
    // have run within the fixture's 20 ms.
    LinuxUsbThread::s_Waits.cleanupPause = 60000;
    StartLane(true);
    ASSERT_FALSE(HasFatalFailure());
    // A proxy counts from its first packet.
    Command("DevA", "SEND 4 6 41");
    Command("DevB", "SEND 5 6 42");
    ASSERT_TRUE(WaitForWritten(14));
    m_pSecMod->PostMessage(NewPacket(EventPacket::SHUTDOWN_PACKET_ID), false);
    ASSERT_TRUE(WaitUntil([] { return LineIndex("Timer triggered (shutdown timer)") >= 0; }));
    EXPECT_FALSE(m_pSecMod->WaitForAllThreadsDestroyed(0));
    ThreadBase* pDevA = m_pRoot->FindDecendentThreadByUniqueName("DevA");
    ThreadBase* pDevB = m_pRoot->FindDecendentThreadByUniqueName("DevB");
    pDevA->PostMessage(NewPacket(EventPacket::SHUTDOWN_PACKET_ID), false);
    ASSERT_TRUE(pDevA->WaitForAllThreadsDestroyed(10000));
    const int nFirstGone = static_cast<int>(CaptureRecord::Get().Lines().size());
    ASSERT_TRUE(WaitUntil([&] { return LineIndex("Waiting on proxy threads to shutdown", nFirstGone) >= 0; }));
    EXPECT_FALSE(m_pSecMod->WaitForAllThreadsDestroyed(0));
    EXPECT_EQ(14u, Written().size());
    pDevB->PostMessage(NewPacket(EventPacket::SHUTDOWN_PACKET_ID), false);
    ASSERT_TRUE(pDevB->WaitForAllThreadsDestroyed(10000));
    EXPECT_TRUE(m_pSecMod->WaitForAllThreadsDestroyed(10000));
    EXPECT_TRUE(Logged("Shutting down..."));
    ASSERT_TRUE(WaitForWritten(20));
    const std::vector<Bytes> vAll = Written();
    EXPECT_EQ(LinkCloses(), std::vector<Bytes>(vAll.begin() + 14, vAll.begin() + 20));
}

// A board packet posted while the thread handles another waits behind it and behind what
// was queued before it, in both directions, and goes in the order posted; once nothing is
// ahead of it, a board packet is handled at once by the thread that posts it.
TEST_F(SecurityModuleTreeTest, BoardPacketsPostedWhileAPacketIsHandledWaitTheirTurnInOrder)
{
    Option("SecurityModuleCommandTrace_Enable", "true");
    StartLane(true);
    ASSERT_FALSE(HasFatalFailure());
    Command("DevA", "SEND 6 6 4C30");
    ASSERT_TRUE(WaitForWritten(13));
    Gate gate;
    CaptureRecord::Get().SetOnLine([&gate](const std::string& strText) {
        if (strText.find("ignoring packet ID = HOLD") != std::string::npos)
            gate.Hold();
    });
    m_pSecMod->PostMessage(NewPacket("HOLD"), false);
    ASSERT_TRUE(gate.WaitHeld());
    const char* const szIn = EventPacket::COMM_DATA_RECEIVED_PACKET_ID;
    const char* const szOut = EventPacket::DEVICE_DATA_PACKET_ID;
    m_pSecMod->PostMessage(ThreadTestSupport::NewBoardPacket(szOut, "ProxyA", 6, 6, BoardText("L1")), false);
    m_pSecMod->PostMessage(ThreadTestSupport::NewBoardPacket(szIn, "UsbLink", 6, 6, BoardText("in1")), false);
    m_pSecMod->PostMessage(ThreadTestSupport::NewBoardPacket(szOut, "ProxyA", 6, 6, BoardText("L2")), false);
    m_pSecMod->PostMessage(ThreadTestSupport::NewBoardPacket(szIn, "UsbLink", 6, 6, BoardText("in2")), false);
    // Each post returned without handling its packet: none was checked, sent or delivered.
    EXPECT_FALSE(Logged("'L1'"));
    EXPECT_EQ(13u, Written().size());
    EXPECT_TRUE(DataOf("DevA").empty());
    gate.Open();
    ASSERT_TRUE(WaitForWritten(15));
    ASSERT_TRUE(WaitForNotice("DevA", kData, 2));
    EXPECT_EQ((std::vector<Bytes>{Board(6, 6, BoardText("L1")), Board(6, 6, BoardText("L2"))}), WrittenFrom(13));
    EXPECT_EQ((std::vector<Bytes>{Board(6, 6, BoardText("in1")), Board(6, 6, BoardText("in2"))}), DataOf("DevA"));

    // Nothing ahead: the packet is checked (and traced) on the posting thread, before the
    // post returns.
    const std::thread::id poster = std::this_thread::get_id();
    std::thread::id traced;
    CaptureRecord::Get().SetOnLine([&traced](const std::string& strText) {
        if (strText.find("'L3'") != std::string::npos)
            traced = std::this_thread::get_id();
    });
    ASSERT_TRUE(WaitUntil([&] { return !m_pSecMod->Busy(); }));
    m_pSecMod->PostMessage(ThreadTestSupport::NewBoardPacket(szOut, "ProxyA", 6, 6, BoardText("L3")), false);
    EXPECT_EQ(poster, traced);
    ASSERT_TRUE(WaitForWritten(16));
    EXPECT_EQ((std::vector<Bytes>{Board(6, 6, BoardText("L3"))}), WrittenFrom(15));
}

// Two devices send and the board answers both at the same time: every packet arrives,
// each source's in the order it sent them.
TEST_F(SecurityModuleTreeTest, BoardPacketsFromManyThreadsAtOnceKeepEachSourcesOrder)
{
    StartLane(true);
    ASSERT_FALSE(HasFatalFailure());
    Command("DevA", "SEND 6 6 4130");
    Command("DevB", "SEND 4 6 4230");
    ASSERT_TRUE(WaitForWritten(14));
    const int nEach = 150;
    std::thread board([] {
        for (int i = 0; i < nEach; ++i)
        {
            FromBoard(6, 6, {'a', static_cast<uint8_t>(i)});
            FromBoard(4, 6, {'b', static_cast<uint8_t>(i)});
        }
    });
    char szHex[8];
    for (int i = 0; i < nEach; ++i)
    {
        std::snprintf(szHex, sizeof(szHex), "41%02X", i);
        Command("DevA", std::string("SEND 6 6 ") + szHex);
        std::snprintf(szHex, sizeof(szHex), "42%02X", i);
        Command("DevB", std::string("SEND 4 6 ") + szHex);
    }
    board.join();
    ASSERT_TRUE(WaitForWritten(14 + 2 * nEach));
    ASSERT_TRUE(WaitForNotice("DevA", kData, nEach));
    ASSERT_TRUE(WaitForNotice("DevB", kData, nEach));
    std::vector<Bytes> vFromA, vFromB, vToA, vToB;
    for (const Bytes& packet : WrittenFrom(14))
        (packet[0] == 6 ? vFromA : vFromB).push_back(packet);
    for (int i = 0; i < nEach; ++i)
    {
        vToA.push_back(Board(6, 6, {'A', static_cast<uint8_t>(i)}));
        vToB.push_back(Board(4, 6, {'B', static_cast<uint8_t>(i)}));
    }
    EXPECT_EQ(vToA, vFromA);
    EXPECT_EQ(vToB, vFromB);
    std::vector<Bytes> vBoardA, vBoardB;
    for (int i = 0; i < nEach; ++i)
    {
        vBoardA.push_back(Board(6, 6, {'a', static_cast<uint8_t>(i)}));
        vBoardB.push_back(Board(4, 6, {'b', static_cast<uint8_t>(i)}));
    }
    EXPECT_EQ(vBoardA, DataOf("DevA"));
    EXPECT_EQ(vBoardB, DataOf("DevB"));
}

// The lane shut down while the link still searches for the board: the whole tree ends in
// time, the device thread's held packet dropped with the thread.
TEST_F(SecurityModuleTreeTest, AShutdownWhileTheLinkSearchesEndsTheTreeInTime)
{
    StartLane(false);
    ASSERT_FALSE(HasFatalFailure());
    Command("DevA", "SEND 4 6 41");
    ASSERT_TRUE(WaitUntil([&] { return m_pSecMod->PendingPacketCount() == 1; }));
    const ThreadTestSupport::Clock::time_point start = ThreadTestSupport::Clock::now();
    StopTree();
    // The proxy poll and the link's search and clean-up pauses, with room for a loaded machine.
    EXPECT_LT(ThreadTestSupport::MillisecondsSince(start), 5000.0);
    EXPECT_TRUE(Written().empty());
}

} // namespace
