// Serial replies of cash members: the cash device thread with the cash machine, a coin
// acceptor and a note acceptor, each on a serial port of its own (a pseudo-terminal with a
// simulated device on its master side) served by a comm thread below the cash thread.
// What a device sends reaches the member of its port, and that member only.
#include <gtest/gtest.h>

#include <chrono>
#include <map>
#include <string>
#include <vector>

#include "Cash/CashMachineFixture.h"
#include "Comm/SerialTestSupport.h"
#include "SecurityModule/CashBoardTree.h"

namespace
{

using namespace std::chrono_literals;
using SerialTesting::Frame;
using SerialTesting::PtyPair;

std::string SerialCashEntry(const std::string& strName, const std::string& strPort)
{
    return "<CommEntry name=\"" + strName +
           "\"><CommHandlerFactoryMethod>GetNewAsyncCommRS232IO</CommHandlerFactoryMethod><Parameters>" +
           SerialTesting::SerialParameters(strPort, "<BaudRate>9600</BaudRate>") +
           "</Parameters><BinaryTransformer><FactoryName>TorvikFactory</FactoryName><TransformerName>"
           "CommBinaryTransformer_SerialDevice_Protocol</TransformerName><InitializeString>" +
           SerialTesting::kFramerSettings + "</InitializeString></BinaryTransformer></CommEntry>";
}

class CashSerialPortTest : public ThreadTreeTesting::ThreadTreeTest
{
protected:
    void SetUp() override
    {
        ThreadTreeTest::SetUp();
        DeviceLog::Clear();
    }

    void TearDown() override
    {
        ThreadTreeTest::TearDown();
        FactoryBase::ReleaseFactoryConfigBase();
    }

    void StartSerialLane()
    {
        ASSERT_TRUE(m_coinPort.Valid() && m_notePort.Valid());
        CashBoardTree::Members members;
        members.strEntries =
            CashBoardTree::Entry("CoinInEntry", "TestCashDeviceFactory", "GetNewTestCoinAcceptor",
                                 m_coinPort.SlavePath()) +
            CashBoardTree::Entry("NoteInEntry", "TestCashDeviceFactory", "GetNewTestNoteAcceptor",
                                 m_notePort.SlavePath());
        members.strClasses = "<Class><ClassName>CoinIn</ClassName><ClassFactoryName>CoinInEntry</ClassFactoryName>"
                             "<FactoryLoaderName></FactoryLoaderName></Class>"
                             "<Class><ClassName>NoteIn</ClassName><ClassFactoryName>NoteInEntry</ClassFactoryName>"
                             "<FactoryLoaderName></FactoryLoaderName></Class>";
        std::map<std::string, std::string> texts = CashBoardTree::CashTexts({}, members);
        texts["LoadConfig"] =
            "<LoadConfig><ThreadChildList UniqueName=\"Top\">" +
            CashBoardTree::Child("Clock", "..\\Bin\\torvik.dll", "CreateNewTimerThread", "") +
            CashBoardTree::Child("Cash", "..\\Bin\\wendral.dll", "CreateNewStateDeviceThread", "CashMachine") +
            "</ThreadChildList>" +
            CashBoardTree::CashList(
                CashBoardTree::Child("CoinLink", "..\\Bin\\torvik.dll", "CreateNewCommThread", "CommConfig", "Comm") +
                CashBoardTree::Child("NoteLink", "..\\Bin\\torvik.dll", "CreateNewCommThread", "CommConfig", "Comm")) +
            "</LoadConfig>";
        texts["CommConfig"] = "<CommConfig>" + SerialCashEntry("CoinLink", m_coinPort.SlavePath()) +
                              SerialCashEntry("NoteLink", m_notePort.SlavePath()) + "</CommConfig>";
        texts["FactoryConfig"] = CashTesting::CashFactoryConfigText();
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

    // The replies the members parsed, in order, probes left out.
    static std::vector<std::string> Replies()
    {
        std::vector<std::string> vReplies;
        for (const std::string& strEntry : DeviceLog::Entries())
        {
            if (strEntry.compare(0, 10, "CashReply(") == 0 && strEntry.find(kProbeHex) == std::string::npos)
                vReplies.push_back(strEntry);
        }
        return vReplies;
    }

    // The port flushes what came before it was open: a probe goes until one reaches the
    // member of that port.
    static bool WaitUntilOpen(const PtyPair& port, const std::string& strMember)
    {
        const std::string strProbe = "CashReply(" + strMember + "," + kProbeHex + ")";
        for (int nTry = 0; nTry < 40; ++nTry)
        {
            port.Write(Frame(kProbe));
            if (DeviceLog::WaitFor(strProbe, 500ms))
                return true;
        }
        return false;
    }

    static constexpr const char* kProbe = "\x01" "p0PROBE";
    static constexpr const char* kProbeHex = "01703050524F4245";

    PtyPair m_coinPort;
    PtyPair m_notePort;
};

TEST_F(CashSerialPortTest, ASerialReplyReachesTheMemberOfItsPortOnly)
{
    StartSerialLane();
    ASSERT_TRUE(WaitUntilOpen(m_coinPort, "CoinIn"));
    ASSERT_TRUE(WaitUntilOpen(m_notePort, "NoteIn"));
    struct Case
    {
        const PtyPair& port;
        std::string strData;
        const char* szExpected;
    };
    const std::vector<Case> vCases{
        {m_coinPort, "\x10" "c1COIN", "CashReply(CoinIn,106331434F494E)"},
        {m_notePort, "\x11" "b1NOTE", "CashReply(NoteIn,1162314E4F5445)"},
        {m_coinPort, "\x12" "c1AGAIN", "CashReply(CoinIn,126331414741494E)"},
    };
    size_t nSeen = 0;
    for (const Case& c : vCases)
    {
        c.port.Write(Frame(c.strData));
        ASSERT_TRUE(c.port.WaitUntilTaken()) << c.szExpected;
        ASSERT_TRUE(ThreadTestSupport::WaitUntil([&] { return Replies().size() > nSeen; }, 10s)) << c.szExpected;
        const std::vector<std::string> vReplies = Replies();
        ASSERT_EQ(nSeen + 1, vReplies.size()) << c.szExpected;
        EXPECT_EQ(c.szExpected, vReplies.back());
        ++nSeen;
    }
}

} // namespace
