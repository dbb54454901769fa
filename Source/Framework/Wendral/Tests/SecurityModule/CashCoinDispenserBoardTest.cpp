// Change in coins through the board's cash port: the cash device thread with the cash
// machine, the board's coin and note acceptors and coin dispenser (the real device
// classes) and a test note dispenser, the security-module thread, its USB link and the
// simulated board whose coin dispenser keeps a ledger of every coin it paid. The cash
// table identifies the dispenser at start-up, then runs each dispense: it records the
// amount, prepares both dispensers, asks them, starts the coin dispense time-out (1010),
// judges statuses, books the dispense detail, lets the machine decide and retries the rest
// it names. What the board paid must be what the lane booked, once.
#include <gtest/gtest.h>

#include <chrono>
#include <fstream>
#include <map>
#include <mutex>
#include <sstream>
#include <string>
#include <vector>

#include "Cash/CashMachineFixture.h"
#include "CashBoardTree.h"
#include "CoinDispenseTree.h"
#include "CashDeviceManager.h"
#include "DeviceControlPacket.h"
#include "GenericCoinDispenser.h"
#include "LinuxUsbThread.h"
#include "StateDeviceThread.h"
#include "SimpleEventPacket.h"
#include "SystemFactoryConfig.h"
#include "TestCashDevice.h"
#include "TestDevice.h"
#include "ThesselFactory.h"
#include "ThreadProbe.h"
#include "UsbBoardSim.h"
#include "UsbBoardSimCoinDispenser.h"
#include "UsbDeviceIds.h"
#include "UsbBoardSimWaits.h"

namespace
{

using namespace std::chrono_literals;
using namespace CoinDispenseTree;


class CashCoinDispenserBoardTest : public ThreadTreeTesting::ThreadTreeTest
{
protected:
    void SetUp() override
    {
        ThreadTreeTest::SetUp();
        DeviceLog::Clear();
        UsbBoardSim::Reset();
        UsbBoardSim::SetCashAcceptors(true);
        UsbBoardSim::SetCoinDispenser(true);
        // 25, 10 and 1 in the tubes: seven cents are seven coins.
        UsbBoardSim::SetCoinDispenserSetup(false, "25-10-1", "Ver 3.52");
        UsbBoardSim::ShortenWaits(LinuxUsbThread::s_Waits);
    }

    void TearDown() override
    {
        ThreadTreeTest::TearDown();
        FactoryBase::ReleaseFactoryConfigBase();
    }

    // The lane, identified: the module's version (3.52: detail on a cassette) reaches the
    // machine, the dispenser's status and configuration follow.
    void StartDispenserLane(const std::string& strTimeoutMs = "5000")
    {
        SetOption("SecurityModuleAvailable", "Yes");
        UsbBoardSim::Attach(UsbDeviceIds::kBoardVendorId, UsbDeviceIds::kBoardProductId);
        std::map<std::string, std::string> texts =
            CashBoardTree::CashTexts({}, DispenserMembers(), "", DispenseHandlers(), "", {});
        texts["CashTable"] = DispenseTable(strTimeoutMs);
        texts["CashFilters"] = DispenseFilters();
        texts["CashDevices"] = kDispenserDevices;
        texts["LoadConfig"] = "<LoadConfig><ThreadChildList UniqueName=\"Top\">" +
                              CashBoardTree::CashThreads("..\\Bin\\") + "</ThreadChildList>" +
                              CashBoardTree::CashLists("..\\Bin\\") + "</LoadConfig>";
        std::string strFactories = CashTesting::CashFactoryConfigText();
        strFactories.insert(strFactories.rfind("</FactoryConfig>"),
                            "<Factory name=\"QuessaFactory\"><LibraryPath>..\\Bin\\quessa.dll</LibraryPath>"
                            "<ComponentClassFactory>CreateNewQuessaFactory</ComponentClassFactory></Factory>");
        texts["FactoryConfig"] = strFactories;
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
        RecordingThread* pTop = dynamic_cast<RecordingThread*>(m_pRoot);
        ASSERT_NE(nullptr, pTop);
        pTop->SetOnEvent([this](RecordingThread&, EventPacket& packet) {
            DeviceControlPacket* pControl = dynamic_cast<DeviceControlPacket*>(&packet);
            const std::string strCommand(pControl != nullptr ? pControl->GetCommand() : zelkString());
            if (strCommand.compare(0, 14, "DispenseChange") != 0)
                return;
            std::lock_guard<std::mutex> lock(m_reportLock);
            m_vReports.push_back(strCommand + " " + std::string(packet.GetCustomPropertyValue("DispensedActual")) +
                                 " " + std::string(packet.GetCustomPropertyValue("CoinDispenseDetail")));
        });
        m_pCash = dynamic_cast<StateDeviceThread*>(m_pRoot->FindDecendentThreadByUniqueName("Cash"));
        ASSERT_NE(nullptr, m_pCash);
        ASSERT_TRUE(UsbBoardSim::WaitForCashPortOpen(10s));
        m_pManager = dynamic_cast<CashDeviceManager*>(m_pCash->GetDeviceImpl());
        ASSERT_NE(nullptr, m_pManager);
        // The devices and their state are the cash thread's: they are read there.
        ASSERT_TRUE(ThreadTestSupport::WaitOnThread(
            m_pCash,
            [&] {
                CashDevice* pCoin = m_pManager->GetDevicePtrByName("CoinOut");
                return pCoin != nullptr && !pCoin->GetHardwarePortOffline();
            },
            10s));
        ASSERT_TRUE(ThreadTestSupport::RunOnThread(m_pCash, [&] {
            m_pCoin = dynamic_cast<GenericCoinDispenser*>(m_pManager->GetDevicePtrByName("CoinOut"));
            m_pNote = dynamic_cast<TestCashDevice*>(m_pManager->GetDevicePtrByName("NoteOut"));
            if (m_pNote != nullptr)
                m_pNote->SetPayScript({});
        }));
        ASSERT_NE(nullptr, m_pCoin);
        ASSERT_NE(nullptr, m_pNote);
        std::vector<uint8_t> vVersion{'0', '3', '5', '2', '0', '1', '0', '1', '2', '0', '1', '1'};
        UsbBoardSim::CashReply('s', '2', vVersion);
        ASSERT_TRUE(ThreadTestSupport::WaitOnThread(m_pCash, [&] { return m_pCoin->IsModelIdentified(); }, 10s));
        bool bDetailCapable = false;
        std::vector<int> vDenominations;
        ASSERT_TRUE(ThreadTestSupport::RunOnThread(m_pCash, [&] {
            bDetailCapable = m_pCoin->IsDetailCapable();
            vDenominations = m_pCoin->GetPositionDenominations();
        }));
        EXPECT_TRUE(bDetailCapable);
        EXPECT_EQ((std::vector<int>{25, 10, 1, 0, 0, 0, 0, 0}), vDenominations);
    }

    void Post(const char* szTrigger, const std::map<std::string, std::string>& properties = {})
    {
        EventPacket* pPacket = ThesselFactory::GetThesselFactory()->GetNewSimpleEventPacket();
        pPacket->SetPacketID(szTrigger);
        pPacket->SetSourceName("Test");
        for (const auto& property : properties)
            pPacket->SetCustomProperty(property.first.c_str(), property.second.c_str());
        m_pCash->PostMessage(pPacket, false);
    }
    void Dispense(int nCoins)
    {
        Post("DISPENSE", {{"Amount", std::to_string(nCoins)}, {"CoinAmount", std::to_string(nCoins)}, {"NoteAmount", "0"}});
    }

    std::vector<std::string> Reports()
    {
        std::lock_guard<std::mutex> lock(m_reportLock);
        return m_vReports;
    }
    bool WaitForReports(size_t nCount)
    {
        const bool bDone = ThreadTestSupport::WaitUntil([&] { return Reports().size() >= nCount; }, 15s);
        if (!bDone)
            ADD_FAILURE() << Where();
        return bDone;
    }
    // Where a dispense stands, for a failure's message.
    std::string Where()
    {
        std::string strAsked;
        for (int nAsked : UsbBoardSim::CoinDispensesAsked())
            strAsked += std::to_string(nAsked) + " ";
        std::string strCommands;
        for (const std::vector<uint8_t>& command : UsbBoardSim::CashCommands())
            strCommands += std::string(command.begin(), command.end()) + " ";
        std::string strDevices;
        ThreadTestSupport::RunOnThread(m_pCash, [&] {
            strDevices = "; coin " + std::string(m_pCoin->GetDispenserState().StringOf()) + " paid " +
                         std::to_string(m_pCoin->DispensedAmount()) +
                         (m_pCoin->IsDispenseDetailPending() ? " pending" : "") + "; note " +
                         std::string(m_pNote->GetDispenserState().StringOf()) + "; state " +
                         std::string(m_pManager->GetCashMachineState().StringOf());
        });
        return "asked " + strAsked + strDevices + "; commands " + strCommands;
    }

    std::string Persisted(const char* szElement)
    {
        std::ifstream file((m_root / "Config" / "PersistedCashData.xml").string());
        std::stringstream text;
        text << file.rdbuf();
        const std::string strFile = text.str();
        const std::string strTag = std::string("<") + szElement + ">";
        const size_t nAt = strFile.find(strTag);
        if (nAt == std::string::npos)
            return "";
        const size_t nFrom = nAt + strTag.size();
        return strFile.substr(nFrom, strFile.find('<', nFrom) - nFrom);
    }

    StateDeviceThread* m_pCash = nullptr;
    CashDeviceManager* m_pManager = nullptr;
    GenericCoinDispenser* m_pCoin = nullptr;
    TestCashDevice* m_pNote = nullptr;
    std::mutex m_reportLock;
    std::vector<std::string> m_vReports;
};

TEST_F(CashCoinDispenserBoardTest, ADispenseIsPaidOnceAndBookedAsTheLedgerShows)
{
    StartDispenserLane();
    Dispense(37);
    ASSERT_TRUE(WaitForReports(1));
    EXPECT_EQ(std::vector<std::string>{"DispenseChangeComplete 37 25:1:0;10:1:0;1:2:0;"}, Reports());
    EXPECT_EQ(std::vector<int>{37}, UsbBoardSim::CoinDispensesAsked());
    EXPECT_EQ(37, UsbBoardSim::CoinsPaidValue());
    EXPECT_EQ(4u, UsbBoardSim::CoinLedger().size());
    EXPECT_TRUE(ThreadTestSupport::WaitUntil([&] { return Persisted("AmountDispensed") == "37"; }, 5s))
        << Persisted("AmountDispensed");
    // The next dispense is paid too: the last one's coins do not count for it.
    Dispense(12);
    ASSERT_TRUE(WaitForReports(2));
    EXPECT_EQ("DispenseChangeComplete 12 10:1:0;1:2:0;", Reports().back());
    EXPECT_EQ((std::vector<int>{37, 12}), UsbBoardSim::CoinDispensesAsked());
    EXPECT_EQ(49, UsbBoardSim::CoinsPaidValue());
    EXPECT_TRUE(ThreadTestSupport::WaitUntil([&] { return Persisted("AmountDispensed") == "49"; }, 5s))
        << Persisted("AmountDispensed");
}

// The board pays 3 of 7 coins and stops: the lane books those three from the detail, the
// machine retries exactly the four the ledger did not pay, and the dispense is booked as
// the seven coins the ledger shows, once. The failed status stays on record and comes back
// with every status request until it is reset.
TEST_F(CashCoinDispenserBoardTest, AStoppedDispenseIsRetriedForExactlyTheRestAndBookedOnce)
{
    StartDispenserLane();
    UsbBoardSim::CutNextCoinDispense(UsbBoardSim::CoinDispenseCut::Stop, 3);
    Dispense(7);
    ASSERT_TRUE(WaitForReports(1));
    EXPECT_EQ(std::vector<std::string>{"DispenseChangeComplete 7 1:7:0;"}, Reports());
    EXPECT_EQ((std::vector<int>{7, 4}), UsbBoardSim::CoinDispensesAsked());
    EXPECT_EQ(7, UsbBoardSim::CoinsPaidValue());
    EXPECT_TRUE(ThreadTestSupport::WaitUntil([&] { return Persisted("AmountDispensed") == "7"; }, 5s))
        << Persisted("AmountDispensed");
    // The stop's OFFLINE entry is still listed when the retry's status comes, so that
    // status is what stays on record.
    EXPECT_EQ("0xA0", Persisted("LastCoinDispenseError"));

    // Every status request lists the failed dispense again until the error is reset.
    ASSERT_TRUE(ThreadTestSupport::RunOnThread(m_pCash, [&] { m_pCoin->GetDeviceErrorList()->ClearStatusDetail(); }));
    Post("STATUS");
    ASSERT_TRUE(ThreadTestSupport::WaitOnThread(
        m_pCash, [&] { return m_pCoin->GetDeviceErrorList()->GetStatusDetailLength() == 1; }, 10s));
    EXPECT_EQ((std::vector<int>{7, 4}), UsbBoardSim::CoinDispensesAsked());
}

// The module falls silent in the middle of a dispense: the table's time-out (1010) books
// nothing; past the watch's bound the dispense fails with its coins in doubt (not as nothing
// paid), the detail requests find no answer, and no retry pays them twice. Once the module
// answers, the dispense on record settles it with the coins it paid, booked once.
TEST_F(CashCoinDispenserBoardTest, ASilentModuleFailsTheDispenseInDoubtAndItsRecordSettlesIt)
{
    StartDispenserLane("300");
    ASSERT_TRUE(ThreadTestSupport::RunOnThread(m_pCash, [&] {
        m_pCoin->SetDetailRetryLength(10);
        m_pCoin->SetDispenseReplyBounds({100, 600, 100});
    }));
    UsbBoardSim::CutNextCoinDispense(UsbBoardSim::CoinDispenseCut::Silent, 2);
    Dispense(7);
    ASSERT_TRUE(WaitForReports(1));
    std::vector<std::string> vReports = Reports();
    ASSERT_EQ(1u, vReports.size());
    EXPECT_EQ(0u, vReports[0].find("DispenseChangeFailed 0 ")) << vReports[0];
    EXPECT_EQ(std::vector<int>{7}, UsbBoardSim::CoinDispensesAsked());
    EXPECT_EQ(2, UsbBoardSim::CoinsPaidValue());
    long lInDoubt = 0;
    ASSERT_TRUE(ThreadTestSupport::RunOnThread(m_pCash, [&] { lInDoubt = m_pCoin->DispenseInDoubt(); }));
    EXPECT_EQ(7, lInDoubt);

    UsbBoardSim::SetCashMode(UsbBoardSim::CashMode::Answer);
    ASSERT_TRUE(WaitForReports(2));
    vReports = Reports();
    EXPECT_EQ(0u, vReports[1].find("DispenseChangeSettled 2 ")) << vReports[1];
    EXPECT_EQ(std::vector<int>{7}, UsbBoardSim::CoinDispensesAsked());
    EXPECT_EQ(2, UsbBoardSim::CoinsPaidValue());
}

} // namespace
