// The coin recycler in a running lane against the simulated ccTalk recycler: the cash
// device thread with the cash machine and the recycler (short reply waits), its comm thread
// with the exchange framer on a pseudo-terminal, the timer thread. The table hands the
// port's notices to the machine and asks it for the coin devices' status once the port is
// connected and on "ASK-STATUS"; the test recycler tells DeviceLog when its start-up ends.
#include <gtest/gtest.h>

#include <chrono>
#include <ctime>
#include <map>
#include <string>
#include <vector>

#include "Cash/CashMachineFixture.h"
#include "CcTalkRecyclerSim.h"
#include "SecurityModule/CashBoardTree.h"
#include "TestDevice.h"

namespace CoinRecyclerTesting
{
namespace
{

using namespace std::chrono_literals;

// What the simulated device's identity gives.
const char kStarted[] = "CoinRecyclerStarted(MCL,Payout,SCH3E,197121,CR-C2.01,CR0017,1.4.2,6,recycler,0)";

std::string RecyclerCommEntry(const std::string& strPort)
{
    return "<CommEntry name=\"CoinLink\"><CommHandlerFactoryMethod>GetNewAsyncCommRS232IO</CommHandlerFactoryMethod>"
           "<Parameters><FileName>" +
           strPort +
           "</FileName><SerialParameters><BaudRate>9600</BaudRate></SerialParameters></Parameters>"
           "<BinaryTransformer><FactoryName>DeviceTransformers</FactoryName><TransformerName>"
           "MoneyControlsCoinRecyclerCommTransformer</TransformerName><InitializeString>"
           "checksumtype=MOD255;includeetxinchecksum=Y</InitializeString></BinaryTransformer></CommEntry>";
}

std::string RecyclerFactoryConfig()
{
    return "<FactoryConfig>"
           "<Factory name=\"WendralFactory\"><LibraryPath>..\\Bin\\wendral.dll</LibraryPath>"
           "<ComponentClassFactory>CreateNewWendralFactory</ComponentClassFactory></Factory>"
           "<Factory name=\"DeviceTransformers\"><LibraryPath>..\\Bin\\wendral.dll</LibraryPath>"
           "<ComponentClassFactory>CreateDeviceCommTransformersFactory</ComponentClassFactory></Factory>"
           "<Factory name=\"TestCoinRecyclerFactory\"><LibraryPath>..\\Bin\\WendralTestDevices.dll</LibraryPath>"
           "<ComponentClassFactory>CreateNewTestCoinRecyclerFactory</ComponentClassFactory></Factory>"
           "<Factory name=\"QuessaFactory\"><LibraryPath>..\\Bin\\quessa.dll</LibraryPath>"
           "<ComponentClassFactory>CreateNewQuessaFactory</ComponentClassFactory></Factory>"
           "</FactoryConfig>";
}

// The table's status request: every coin member that is acceptor and dispenser.
const char kAskHandler[] =
    "<ActionHandler ActionID=\"Ask\"><ClassName>CashManager</ClassName><Method>SendCashDeviceRequest</Method>"
    "<Parameters><Parameter Name=\"Media\"><DataType>STRING</DataType><DefaultValue>Coin</DefaultValue></Parameter>"
    "<Parameter Name=\"DeviceClass\"><DataType>STRING</DataType><DefaultValue></DefaultValue></Parameter>"
    "<Parameter Name=\"FunctionSpecifier\"><DataType>STRING</DataType><DefaultValue>ACCEPTOR_AND_DISPENSER"
    "</DefaultValue></Parameter>"
    "<Parameter Name=\"Request\"><DataType>STRING</DataType><DefaultValue>RequestDeviceStatus</DefaultValue>"
    "</Parameter><Parameter Name=\"ExtraData\"><DataType>STRING</DataType><DefaultValue></DefaultValue></Parameter>"
    "</Parameters></ActionHandler>";
const char kAskTrigger[] = "<StateAction Trigger=\"ASK-STATUS\"><ActionItem Index=\"1\"><ActionRef>Ask</ActionRef>"
                           "<ActionData></ActionData></ActionItem></StateAction>";
const char kAskItem[] = "<ActionItem Index=\"2\"><ActionRef>Ask</ActionRef><ActionData></ActionData></ActionItem>";

// The start-up as the device sees it: the identification, the coins and hoppers, then the
// device information a recycler asks for and the payout verification.
std::vector<int> StartUpHeaders()
{
    std::vector<int> vHeaders = {254, 123, 232, 84, 246, 245, 244, 242, 241, 192, 4, 247, 115, 116, 115, 151, 151, 151};
    vHeaders.insert(vHeaders.end(), 16, 184);
    vHeaders.insert(vHeaders.end(), 8, 119);
    vHeaders.insert(vHeaders.end(), {84, 84, 84, 124});
    return vHeaders;
}

class CoinRecyclerLaneTest : public ThreadTreeTesting::ThreadTreeTest
{
protected:
    void SetUp() override
    {
        ThreadTreeTest::SetUp();
        DeviceLog::Clear();
        m_pDevice.reset(new CcTalkSim::Recycler(CcTalkSim::Identity(), (m_root / "ttyCoins").string()));
    }

    void TearDown() override
    {
        StopTree();
        m_pDevice.reset();
        ThreadTreeTest::TearDown();
        FactoryBase::ReleaseFactoryConfigBase();
    }

    void StartLane()
    {
        ASSERT_TRUE(m_pDevice->Valid());
        CashBoardTree::Members members;
        members.strEntries = CashBoardTree::Entry("CoinsEntry", "TestCoinRecyclerFactory",
                                                  "GetNewShortWaitCoinRecycler", m_pDevice->PortPath());
        members.strClasses = "<Class><ClassName>Coins</ClassName><ClassFactoryName>CoinsEntry</ClassFactoryName>"
                             "<FactoryLoaderName></FactoryLoaderName></Class>";
        std::map<std::string, std::string> texts = CashBoardTree::CashTexts(
            {}, members, "", kAskHandler,
            CashBoardTree::PassOn("QUOR_COMM_ERROR") + CashBoardTree::PassOn("QUOR_COMM_DISCONNECTED") +
                kAskTrigger);
        // Once the machine has the connect, the table asks for the status.
        const std::string strConnected = CashBoardTree::PassOn("QUOR_EVENT_DEVICE_CONNECTED");
        std::string& strTable = texts["CashTable"];
        const size_t nAt = strTable.find(strConnected);
        ASSERT_NE(std::string::npos, nAt);
        std::string strAsking = strConnected;
        strAsking.insert(strAsking.rfind("</StateAction>"), kAskItem);
        strTable.replace(nAt, strConnected.size(), strAsking);
        texts["LoadConfig"] =
            "<LoadConfig><ThreadChildList UniqueName=\"Top\">" +
            CashBoardTree::Child("Clock", "..\\Bin\\torvik.dll", "CreateNewTimerThread", "") +
            CashBoardTree::Child("Cash", "..\\Bin\\wendral.dll", "CreateNewStateDeviceThread", "CashMachine") +
            "</ThreadChildList>" +
            CashBoardTree::CashList(
                CashBoardTree::Child("CoinLink", "..\\Bin\\torvik.dll", "CreateNewCommThread", "CommConfig", "Comm")) +
            "</LoadConfig>";
        texts["CommConfig"] = "<CommConfig>" + RecyclerCommEntry(m_pDevice->PortPath()) + "</CommConfig>";
        texts["FactoryConfig"] = RecyclerFactoryConfig();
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
    }

    void AskStatus()
    {
        ThreadBase* pCash = m_pRoot->FindDecendentThreadByUniqueName("Cash");
        ASSERT_NE(nullptr, pCash);
        pCash->PostMessage(NewPacket("ASK-STATUS"), false);
    }

    std::unique_ptr<CcTalkSim::Recycler> m_pDevice;
};

TEST_F(CoinRecyclerLaneTest, TheStartUpRunsAgainstTheDeviceInOrderOneRequestAtATimeAndFillsTheIdentity)
{
    // The first reply comes back corrupted (asked for again) and a later one in two pieces.
    m_pDevice->CorruptNextReply();
    StartLane();
    ASSERT_TRUE(m_pDevice->WaitForHeader(254, 20s, 2));
    m_pDevice->SplitNextReply(9, 30);
    ASSERT_TRUE(DeviceLog::WaitFor(kStarted, 20s))
        << ::testing::PrintToString(m_pDevice->Headers()) << ::testing::PrintToString(DeviceLog::Entries());

    std::vector<int> vExpected = StartUpHeaders();
    vExpected.insert(vExpected.begin(), 254);
    EXPECT_EQ(vExpected, m_pDevice->Headers());
    EXPECT_EQ(0, m_pDevice->Overlaps());
    // The clock was set to the lane's time.
    EXPECT_LE(std::llabs(static_cast<long long>(m_pDevice->Clock()) - static_cast<long long>(std::time(nullptr))), 30);
}

TEST_F(CoinRecyclerLaneTest, ASilentDeviceIsGivenUpOnReportedOfflineAndStartedAgainWhenThePortReopens)
{
    StartLane();
    ASSERT_TRUE(DeviceLog::WaitFor(kStarted, 20s)) << ::testing::PrintToString(m_pDevice->Headers());
    m_pDevice->ClearRequests();
    DeviceLog::Clear();

    // The status request is sent and resent twice; then the comm thread gives up, the
    // recycler reports itself offline, and the port opens again: the start-up runs anew.
    m_pDevice->Silence();
    AskStatus();
    // The device answers again once the start-up's first request has gone unanswered.
    ASSERT_TRUE(m_pDevice->WaitForHeader(254, 20s));
    m_pDevice->Answer();
    ASSERT_TRUE(DeviceLog::WaitFor(kStarted, 20s)) << ::testing::PrintToString(m_pDevice->Headers());

    std::vector<int> vHeaders = m_pDevice->Headers();
    ASSERT_GE(vHeaders.size(), 4u);
    EXPECT_EQ((std::vector<int>{123, 123, 123, 254}), std::vector<int>(vHeaders.begin(), vHeaders.begin() + 4));
    // The simple poll is resent until answered, then the whole start-up follows.
    vHeaders.erase(vHeaders.begin(), vHeaders.begin() + 4);
    while (vHeaders.size() > 1 && vHeaders[0] == 254 && vHeaders[1] == 254)
        vHeaders.erase(vHeaders.begin());
    EXPECT_EQ(StartUpHeaders(), vHeaders);
    EXPECT_EQ(0, m_pDevice->Overlaps());
}

} // namespace
} // namespace CoinRecyclerTesting
