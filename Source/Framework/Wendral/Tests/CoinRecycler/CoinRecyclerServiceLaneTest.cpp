// The coin recycler's service work in a running lane (CoinRecyclerLane.h) against the
// simulated device on a pseudo-terminal: the table starts a coin-set upload and a dump by
// name; the device takes the coin set and, for the dump, stops answering part-way.
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <map>
#include <string>
#include <vector>

#include "Cash/CashMachineFixture.h"
#include "CcTalkRecyclerSim.h"
#include "CoinRecycler/CoinRecyclerLane.h"
#include "TestCoinRecycler.h"
#include "TestDevice.h"

namespace CoinRecyclerTesting
{
namespace
{

using namespace std::chrono_literals;
namespace fs = std::filesystem;

std::string ServiceHandlers(const std::string& strCoinSetFile)
{
    return "<ActionHandler ActionID=\"Upload\"><ClassName>Coins</ClassName><Method>UpdateCoinSet</Method>"
           "<Parameters><Parameter Name=\"FileName\"><DataType>STRING</DataType><DefaultValue>" +
           strCoinSetFile +
           "</DefaultValue></Parameter></Parameters></ActionHandler>"
           "<ActionHandler ActionID=\"Dump\"><ClassName>Coins</ClassName><Method>GenerateLogFile</Method>"
           "<Parameters><Parameter Name=\"LogType\"><DataType>INTEGER</DataType><DefaultValue>1</DefaultValue>"
           "</Parameter></Parameters></ActionHandler>";
}

const char kServiceTriggers[] =
    "<StateAction Trigger=\"UPLOAD\"><ActionItem Index=\"1\"><ActionRef>Upload</ActionRef><ActionData></ActionData>"
    "</ActionItem></StateAction>"
    "<StateAction Trigger=\"DUMP\"><ActionItem Index=\"1\"><ActionRef>Dump</ActionRef><ActionData></ActionData>"
    "</ActionItem></StateAction>";

class CoinRecyclerServiceLaneTest : public ThreadTreeTesting::ThreadTreeTest
{
protected:
    void SetUp() override
    {
        ThreadTreeTest::SetUp();
        DeviceLog::Clear();
        CcTalkSim::Identity identity;
        identity.strSoftwareRevision = "CR.28.11";
        m_pDevice.reset(new CcTalkSim::Recycler(identity, (m_root / "ttyCoins").string()));
        fs::create_directory(m_root / "Logs");
    }

    void TearDown() override
    {
        StopTree();
        m_pDevice.reset();
        ThreadTreeTest::TearDown();
        FactoryBase::ReleaseFactoryConfigBase();
    }

    void StartLane(const std::string& strCoinSetFile)
    {
        ASSERT_TRUE(m_pDevice->Valid());
        const std::map<std::string, std::string> texts = CoinRecyclerLane::Texts(
            m_pDevice->PortPath(), "..\\Bin\\", {}, "", {}, ServiceHandlers(strCoinSetFile), kServiceTriggers);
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
        ASSERT_TRUE(DeviceLog::WaitFor(
            "CoinRecyclerStarted(MCL,Payout,SCH3E,197121,CR.28.11,CR0017,1.4.2,6,recycler,0)", 20s))
            << ::testing::PrintToString(m_pDevice->Headers());
        // The end of the start-up asks for the activity register; then the lane is idle.
        ASSERT_TRUE(m_pDevice->WaitForHeader(123, 20s, 1));
    }

    void Post(const char* szTrigger)
    {
        ThreadBase* pCash = m_pRoot->FindDecendentThreadByUniqueName("Cash");
        ASSERT_NE(nullptr, pCash);
        pCash->PostMessage(NewPacket(szTrigger), false);
    }

    std::unique_ptr<CcTalkSim::Recycler> m_pDevice;
};

TEST_F(CoinRecyclerServiceLaneTest, ACoinSetFileReachesTheDevicesPositionForItsName)
{
    std::string strContents;
    for (int n = 0; n < 600; ++n)
        strContents += static_cast<char>(n % 251);
    const fs::path file = m_root / "GB020A.bin";
    WriteFile(file, strContents);
    StartLane(file.string());
    Post("UPLOAD");
    ASSERT_TRUE(DeviceLog::WaitFor("CoinRecyclerMessage(FirmwareUpdateSuccessful_MoneyControlsCoinRecycler)", 20s))
        << ::testing::PrintToString(DeviceLog::Entries());
    // GB020A is the simulated device's coin 5.
    EXPECT_EQ(strContents, m_pDevice->CoinSet(5));
    EXPECT_EQ(0, m_pDevice->Overlaps());
}

TEST_F(CoinRecyclerServiceLaneTest, ADumpWhoseDeviceStopsAnsweringEndsWithItsFailureAndTheTrigger)
{
    StartLane("unused");
    m_pDevice->StopAnsweringAfter(20);
    Post("DUMP");
    ASSERT_TRUE(DeviceLog::WaitFor("CoinRecyclerMessage(LogCreationFailed_MoneyControlsCoinRecycler)", 20s))
        << ::testing::PrintToString(DeviceLog::Entries());
    // The trigger is written right after the message: looked for once the lane has stopped.
    StopTree();
    EXPECT_TRUE(fs::exists(m_root / "Logs" / "CoinHandler-NonCriticalTrigger.trg"));
    EXPECT_EQ(0, m_pDevice->Overlaps());
    // The dump had asked for its counters one at a time until the device fell silent.
    std::vector<int> vHeaders = m_pDevice->Headers();
    EXPECT_LE(20, std::count(vHeaders.begin(), vHeaders.end(), 86));
}

} // namespace
} // namespace CoinRecyclerTesting
