// The cash port on the real board path: the cash device thread with the cash machine and
// a coin acceptor, its proxy to the security-module thread, that thread's USB link and
// the simulated board with its cash module on port 5. The machine opens the port through
// them; the board's replies come back through the link and the security-module thread,
// are checked, kept in the persisted cash data, acknowledged and routed.
#include <gtest/gtest.h>

#include <chrono>
#include <cstdio>
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "CashDeviceManager.h"
#include "Cash/CashMachineFixture.h"
#include "LinuxUsbThread.h"
#include "SecurityModuleThread.h"
#include "StateDeviceThread.h"
#include "SystemFactoryConfig.h"
#include "TestCashDevice.h"
#include "TestDevice.h"
#include "UsbBoardSim.h"
#include "UsbDeviceIds.h"

namespace
{

using namespace std::chrono_literals;

std::string BoardChild(const char* szName, const char* szLibrary, const char* szCreator, const char* szInit)
{
    return std::string("<ChildThread UniqueName=\"") + szName + "\"><LibraryPath>..\\Bin\\" + szLibrary +
           "</LibraryPath><ComponentClassFactory>" + szCreator + "</ComponentClassFactory><InitializeString>" +
           szInit + "</InitializeString><SubSystemName>Cash</SubSystemName></ChildThread>";
}

std::string BoardEntry(const char* szName, const char* szFactory, const char* szMethod)
{
    return std::string("<DeviceEntry name=\"") + szName + "\"><FactoryName>" + szFactory +
           "</FactoryName><FactoryMethod>" + szMethod + "</FactoryMethod><InitializeString>" +
           (std::string(szName) == "CashMachine" ? "CashTable" : "") + "</InitializeString></DeviceEntry>";
}

std::string PassOn(const char* szTrigger)
{
    return std::string("<StateAction Trigger=\"") + szTrigger +
           "\"><ActionItem Index=\"1\"><ActionRef>Process</ActionRef><ActionData><Data Name=\"EventPacket\" "
           "SourceType=\"STATEEVENTPACKET\"></Data></ActionData></ActionItem></StateAction>";
}

class CashBoardPathTest : public ThreadTreeTesting::ThreadTreeTest
{
protected:
    void SetUp() override
    {
        ThreadTreeTest::SetUp();
        DeviceLog::Clear();
        UsbBoardSim::Reset();
        LinuxUsbThread::Waits& waits = LinuxUsbThread::s_Waits;
        waits.searchRetry = 100;
        waits.eventWait = 50;
        waits.idlePoll = 50;
        waits.workerWake = 50;
        waits.cleanupPause = 50;
        waits.controllerWrite = 20;
    }

    void TearDown() override
    {
        ThreadTreeTest::TearDown();
        FactoryBase::ReleaseFactoryConfigBase();
    }

    void StartBoardLane()
    {
        SetOption("SecurityModuleAvailable", "Yes");
        UsbBoardSim::Attach(UsbDeviceIds::kBoardVendorId, UsbDeviceIds::kBoardProductId);
        const std::string strLoad =
            "<LoadConfig><ThreadChildList UniqueName=\"Top\">" +
            BoardChild("Clock", "torvik.dll", "CreateNewTimerThread", "") +
            BoardChild("SecMod", "wendral.dll", "CreateNewSecurityModuleThread", "") +
            BoardChild("Cash", "wendral.dll", "CreateNewStateDeviceThread", "CashMachine") +
            "</ThreadChildList><ThreadChildList UniqueName=\"SecMod\">" +
            BoardChild("UsbLink", "torvik.dll", "CreateNewLinuxUsbThread", "Board") +
            "</ThreadChildList><ThreadChildList UniqueName=\"Cash\">" +
            BoardChild("SecModProxy", "torvik.dll", "CreateNewProxyThread", "SecMod") +
            "<DataStorageContainer><StorageName>CashDevicesData</StorageName></DataStorageContainer>"
            "<DataStorageContainer><StorageName>PersistedCashData</StorageName>"
            "<LoadPath>..\\Config\\PersistedCashData.xml</LoadPath>"
            "<PersistenceModel>Automatic</PersistenceModel></DataStorageContainer>"
            "<DataStorageContainer><StorageName>CashMachineTemplates</StorageName><ReadOnly>true</ReadOnly>"
            "</DataStorageContainer></ThreadChildList></LoadConfig>";
        const std::string strDevices = "<DeviceConfig>" +
                                       BoardEntry("CashMachine", "WendralFactory", "GetNewCashDeviceManager") +
                                       BoardEntry("CoinInEntry", "TestCashDeviceFactory", "GetNewTestCoinAcceptor") +
                                       BoardEntry("SerialEntry", "TestCashDeviceFactory",
                                                  "GetNewTestSerialNoteAcceptor") +
                                       BoardEntry("UtilWorker", "WendralFactory", "GetNewDeviceUtilityWorker") +
                                       "</DeviceConfig>";
        // Port notices of the security-module thread go to the machine through the table.
        const std::string strActions = "<StateActionDef><ActionMap><ActionHandler ActionID=\"Process\"><ClassName>"
                                       "Util</ClassName><Method>ProcessEventPacket</Method><Parameters><Parameter "
                                       "Name=\"EventPacket\"><DataType>EVENTPACKET</DataType><DefaultValue>"
                                       "</DefaultValue></Parameter></Parameters></ActionHandler>"
                                       "<ActionHandler ActionID=\"Command\"><ClassName>CashManager</ClassName>"
                                       "<Method>SendCashDeviceCommand</Method><Parameters>"
                                       "<Parameter Name=\"DeviceClass\"><DataType>STRING</DataType><DefaultValue>"
                                       "</DefaultValue></Parameter><Parameter Name=\"Command\"><DataType>STRING"
                                       "</DataType><DefaultValue></DefaultValue></Parameter></Parameters>"
                                       "</ActionHandler>"
                                       "<ActionHandler ActionID=\"Expire\"><ClassName>CashManager</ClassName>"
                                       "<Method>ProcessTimerEvent</Method><Parameters><Parameter Name=\"TimerId\">"
                                       "<DataType>STRING</DataType><DefaultValue></DefaultValue></Parameter>"
                                       "</Parameters></ActionHandler></ActionMap>"
                                       "<ClassFactory><Class><ClassName>Util</ClassName><ClassFactoryName>UtilWorker"
                                       "</ClassFactoryName><FactoryLoaderName></FactoryLoaderName></Class>"
                                       "<Class><ClassName>CashManager</ClassName><ClassFactoryName>ROOT_DEVICE"
                                       "</ClassFactoryName><FactoryLoaderName></FactoryLoaderName></Class>"
                                       "<Class><ClassName>CoinIn</ClassName><ClassFactoryName>CoinInEntry"
                                       "</ClassFactoryName><FactoryLoaderName></FactoryLoaderName></Class>"
                                       "<Class><ClassName>SerialNotes</ClassName><ClassFactoryName>SerialEntry"
                                       "</ClassFactoryName><FactoryLoaderName></FactoryLoaderName></Class>"
                                       "</ClassFactory></StateActionDef>";
        const std::string strTable = "<StateProcessingRoot><StateTable Name=\"CashTable\" ActionMap=\"CashActions\" "
                                     "InitialState=\"CMC_IDLE\" TriggerFilterName=\"CashFilters\">"
                                     "<State Name=\"CMC_IDLE\"><StateTriggers>" +
                                     PassOn("QUOR_EVENT_DEVICE_CONNECTED") + PassOn("QUOR_EVENT_DEVICE_DISCONNECTED") +
                                     "<StateAction Trigger=\"RESET\"><ActionItem Index=\"1\"><ActionRef>Command"
                                     "</ActionRef><ActionData><Data Name=\"DeviceClass\"><Value>CashManager</Value>"
                                     "</Data><Data Name=\"Command\"><Value>ResetCashModule</Value></Data>"
                                     "</ActionData></ActionItem></StateAction>"
                                     "<StateAction Trigger=\"EXPIRE\"><ActionItem Index=\"1\"><ActionRef>Expire"
                                     "</ActionRef><ActionData><Data Name=\"TimerId\"><Value>CMC_SYSTEM_RESET_TIMER"
                                     "</Value></Data></ActionData></ActionItem></StateAction>" +
                                     "</StateTriggers></State></StateTable>"
                                     "</StateProcessingRoot>";
        std::map<std::string, std::string> texts{
            {"LoadConfig", strLoad},
            {"FactoryConfig", CashTesting::CashFactoryConfigText()},
            {"DeviceConfig", strDevices},
            {"CashActions", strActions},
            {"CashTable", strTable},
            {"CashFilters", "<StateTriggerFilterDef><TriggerFilters/></StateTriggerFilterDef>"},
            {"CashDevices", "<CashDevices><CassetteDefinition><CassetteMap id=\"USCoins\" Type=\"Coin\" "
                            "Currency=\"USD\" MaxDispense=\"50\"/></CassetteDefinition></CashDevices>"},
        };
        std::map<std::string, std::vector<std::string>> configs;
        for (const auto& text : texts)
        {
            WriteFile(m_root / "Config" / (text.first + ".xml"), text.second);
            configs[text.first] = {"..\\Config\\" + text.first + ".xml"};
        }
        WriteFile(m_root / "Config" / "PersistedCashData.xml", "<PersistedCashData/>");
        StructuralConfigLoader::SetConfigLoader(new ThreadTreeTesting::FileConfigLoader(configs));
        SystemFactoryConfig* pMap = new SystemFactoryConfig();
        ASSERT_TRUE(pMap->Initialize("FactoryConfig"));
        FactoryBase::SetFactoryConfigBase(pMap);
        ASSERT_NE(nullptr, StartTreeAndWait());
        m_pCash = dynamic_cast<StateDeviceThread*>(m_pRoot->FindDecendentThreadByUniqueName("Cash"));
        ASSERT_NE(nullptr, m_pCash);
        const bool bOpen = ThreadTestSupport::WaitUntil([] { return UsbBoardSim::Port(5).bOpen; }, 10s);
        ASSERT_TRUE(bOpen);
    }

    std::string PersistedFile()
    {
        std::ifstream file((m_root / "Config" / "PersistedCashData.xml").string());
        std::stringstream text;
        text << file.rdbuf();
        return text.str();
    }

    StateDeviceThread* m_pCash = nullptr;
};

TEST_F(CashBoardPathTest, TheMachineOpensTheCashPortThroughTheSecurityModuleAndTheLink)
{
    StartBoardLane();
    const UsbBoardSim::PortState port = UsbBoardSim::Port(5);
    EXPECT_GE(port.nCloses, 1);
    EXPECT_GE(port.nInits, 1);
    EXPECT_EQ((std::vector<uint8_t>{10, 5, 2, 1}), port.init);
    EXPECT_TRUE(port.bOpen);
    CashDeviceManager* pManager = dynamic_cast<CashDeviceManager*>(m_pCash->GetDeviceImpl());
    ASSERT_NE(nullptr, pManager);
    EXPECT_TRUE(ThreadTestSupport::WaitUntil([&] { return !pManager->GetHardwarePortOffline(); }, 5s));
}

TEST_F(CashBoardPathTest, RepliesFromTheBoardAreKeptAcknowledgedAndRoutedOnceEach)
{
    StartBoardLane();
    // The module's own reply first: nothing kept yet, so its number starts the count.
    const uint8_t uFirst = UsbBoardSim::CashReply('s', '4', {});
    ASSERT_TRUE(UsbBoardSim::WaitForCashAcks(1, 10s));
    EXPECT_EQ((std::vector<uint8_t>{uFirst}), UsbBoardSim::CashAcks());

    // A reply for the coin acceptor: routed, acknowledged with its number.
    const uint8_t uSecond = UsbBoardSim::CashReply('c', '1', {'E', 'V', 'T', '_', 'X'});
    ASSERT_TRUE(UsbBoardSim::WaitForCashAcks(2, 10s));
    char szSecond[3];
    snprintf(szSecond, sizeof(szSecond), "%02X", uSecond);
    EXPECT_TRUE(DeviceLog::WaitFor(std::string("CashReply(CoinIn,") + szSecond + "63314556545F58)", 5s));

    // Sent twice: both acknowledged with the same number, acted on once.
    UsbBoardSim::SetCashMode(UsbBoardSim::CashMode::DoubleNext);
    DeviceLog::Clear();
    const uint8_t uThird = UsbBoardSim::CashReply('c', '1', {'E', 'V', 'T', '_', 'Y'});
    ASSERT_TRUE(UsbBoardSim::WaitForCashAcks(4, 10s));
    EXPECT_EQ((std::vector<uint8_t>{uFirst, uSecond, uThird, uThird}), UsbBoardSim::CashAcks());
    std::vector<std::string> vReplies;
    for (const std::string& strEntry : DeviceLog::Entries())
    {
        if (strEntry.compare(0, 10, "CashReply(") == 0)
            vReplies.push_back(strEntry);
    }
    EXPECT_EQ(1u, vReplies.size());

    char szKept[3];
    snprintf(szKept, sizeof(szKept), "%02X", uThird);
    EXPECT_NE(std::string::npos, PersistedFile().find(std::string("<CAD-CommSequenceNum>") + szKept)) << PersistedFile();
}

// A reply the board lost is taken when the board sends it again (its repeat switch on),
// once, however often it comes.
TEST_F(CashBoardPathTest, ALostReplySentAgainByTheBoardIsTakenOnce)
{
    StartBoardLane();
    UsbBoardSim::SetCashMode(UsbBoardSim::CashMode::DropNext);
    UsbBoardSim::SetCashRepeat(true, 100ms);
    const uint8_t uLost = UsbBoardSim::CashReply('c', '1', {'E', 'V', 'T', '_', 'L'});
    ASSERT_TRUE(UsbBoardSim::WaitForCashAcks(1, 10s));
    EXPECT_EQ(uLost, UsbBoardSim::CashAcks()[0]);
    char szLost[3];
    snprintf(szLost, sizeof(szLost), "%02X", uLost);
    EXPECT_TRUE(DeviceLog::WaitFor(std::string("CashReply(CoinIn,") + szLost + "63314556545F4C)", 5s));
    UsbBoardSim::SetCashRepeat(false);
    size_t nTaken = 0;
    for (const std::string& strEntry : DeviceLog::Entries())
        nTaken += strEntry.compare(0, 10, "CashReply(") == 0 ? 1 : 0;
    EXPECT_EQ(1u, nTaken);
}

// The module asked for its reset does not answer: when the reset timer expires, the coin
// acceptor behind the cash port goes offline with it; the note acceptor on its own serial
// link stays online.
TEST_F(CashBoardPathTest, ASilentCashModuleTakesTheBoardsCoinAcceptorOfflineButNotASerialAcceptor)
{
    StartBoardLane();
    CashDeviceManager* pManager = dynamic_cast<CashDeviceManager*>(m_pCash->GetDeviceImpl());
    ASSERT_NE(nullptr, pManager);
    CashDevice* pCoins = pManager->GetDevicePtrByName("CoinIn");
    CashDevice* pSerial = pManager->GetDevicePtrByName("SerialNotes");
    ASSERT_NE(nullptr, pCoins);
    ASSERT_NE(nullptr, pSerial);
    ASSERT_TRUE(pCoins->GetAcceptorDeviceOnline());
    ASSERT_TRUE(pSerial->GetAcceptorDeviceOnline());

    UsbBoardSim::SetCashMode(UsbBoardSim::CashMode::Silent);
    const size_t nCommands = UsbBoardSim::CashCommands().size();
    m_pCash->PostMessage(NewPacket("RESET"), false);
    ASSERT_TRUE(ThreadTestSupport::WaitUntil([&] { return UsbBoardSim::CashCommands().size() > nCommands; }, 10s))
        << "the reset request reaches the board";
    m_pCash->PostMessage(NewPacket("EXPIRE"), false);
    EXPECT_TRUE(ThreadTestSupport::WaitUntil([&] { return !pCoins->GetAcceptorDeviceOnline(); }, 10s));
    EXPECT_TRUE(pSerial->GetAcceptorDeviceOnline());
    EXPECT_TRUE(UsbBoardSim::CashAcks().empty()) << "the module stayed silent";
    EXPECT_TRUE(ThreadTestSupport::WaitUntil(
        [&] { return (pManager->GetDevicesResponse() & CAD_SYSTEM_FAILED_TO_RESPOND) != 0; }, 5s));
}

} // namespace
