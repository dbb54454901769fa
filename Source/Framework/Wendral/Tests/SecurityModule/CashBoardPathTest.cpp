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
#include <mutex>
#include <sstream>
#include <string>
#include <vector>

#include "CashDeviceManager.h"
#include "Cash/CashMachineFixture.h"
#include "CashBoardTree.h"
#include "LinuxUsbThread.h"
#include "SecurityModuleThread.h"
#include "StateDeviceThread.h"
#include "SystemFactoryConfig.h"
#include "TestCashDevice.h"
#include "TestDevice.h"
#include "ThreadProbe.h"
#include "UsbBoardSim.h"
#include "UsbDeviceIds.h"
#include "UsbBoardSimWaits.h"

namespace
{

using namespace std::chrono_literals;

class CashBoardPathTest : public ThreadTreeTesting::ThreadTreeTest
{
protected:
    void SetUp() override
    {
        ThreadTreeTest::SetUp();
        DeviceLog::Clear();
        UsbBoardSim::Reset();
        UsbBoardSim::ShortenWaits(LinuxUsbThread::s_Waits);
    }

    void TearDown() override
    {
        ThreadTreeTest::TearDown();
        FactoryBase::ReleaseFactoryConfigBase();
    }

    // Each booking tells the root "BOOKED-<trigger>"; the root keeps, for each, the
    // persisted file as it was when the message came.
    void StartBoardLane(const std::vector<std::string>& vBookings = {}, bool bSerialMemberAndReset = false)
    {
        SetOption("SecurityModuleAvailable", "Yes");
        CashBoardTree::Members members;
        std::string strHandlers;
        std::string strTriggers;
        if (bSerialMemberAndReset)
        {
            // A note acceptor on its own serial link beside the board's coin acceptor, and
            // the module's reset and its timer's expiry by trigger.
            members.strEntries +=
                CashBoardTree::Entry("SerialEntry", "TestCashDeviceFactory", "GetNewTestSerialNoteAcceptor");
            members.strClasses += "<Class><ClassName>SerialNotes</ClassName><ClassFactoryName>SerialEntry"
                                  "</ClassFactoryName><FactoryLoaderName></FactoryLoaderName></Class>";
            strHandlers = "<ActionHandler ActionID=\"Command\"><ClassName>CashManager</ClassName>"
                          "<Method>SendCashDeviceCommand</Method><Parameters>"
                          "<Parameter Name=\"DeviceClass\"><DataType>STRING</DataType><DefaultValue>"
                          "</DefaultValue></Parameter><Parameter Name=\"Command\"><DataType>STRING"
                          "</DataType><DefaultValue></DefaultValue></Parameter></Parameters>"
                          "</ActionHandler>"
                          "<ActionHandler ActionID=\"Expire\"><ClassName>CashManager</ClassName>"
                          "<Method>ProcessTimerEvent</Method><Parameters><Parameter Name=\"TimerId\">"
                          "<DataType>STRING</DataType><DefaultValue></DefaultValue></Parameter>"
                          "</Parameters></ActionHandler>";
            strTriggers = "<StateAction Trigger=\"RESET\"><ActionItem Index=\"1\"><ActionRef>Command"
                          "</ActionRef><ActionData><Data Name=\"DeviceClass\"><Value>CashManager</Value>"
                          "</Data><Data Name=\"Command\"><Value>ResetCashModule</Value></Data>"
                          "</ActionData></ActionItem></StateAction>"
                          "<StateAction Trigger=\"EXPIRE\"><ActionItem Index=\"1\"><ActionRef>Expire"
                          "</ActionRef><ActionData><Data Name=\"TimerId\"><Value>CMC_SYSTEM_RESET_TIMER"
                          "</Value></Data></ActionData></ActionItem></StateAction>";
        }
        std::map<std::string, std::string> texts =
            CashBoardTree::CashTexts(vBookings, members, "Top", strHandlers, strTriggers);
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
            const std::string strId = packet.GetPacketID().c_str();
            if (strId.compare(0, 7, "BOOKED-") != 0)
                return;
            const std::string strFile = PersistedFile();
            std::lock_guard<std::mutex> lock(m_toldLock);
            m_vTold.push_back(strFile);
        });
        m_pCash = dynamic_cast<StateDeviceThread*>(m_pRoot->FindDecendentThreadByUniqueName("Cash"));
        ASSERT_NE(nullptr, m_pCash);
        // The board comes once the machine has set its port up. A link that comes up first
        // or in between would make the port's first OPEN an unknown one: the security module
        // replays the saved set-up on connection and then sends the held CLOSE, INIT and OPEN,
        // and a reply sent while the board has the port open from the replay is lost when the
        // held CLOSE comes.
        SecurityModuleThread* pSecMod =
            dynamic_cast<SecurityModuleThread*>(m_pRoot->FindDecendentThreadByUniqueName("SecMod"));
        ASSERT_NE(nullptr, pSecMod);
        ASSERT_TRUE(ThreadTestSupport::WaitUntil([&] { return pSecMod->PendingPacketCount() == 3; }, 10s));
        UsbBoardSim::Attach(UsbDeviceIds::kBoardVendorId, UsbDeviceIds::kBoardProductId);
        const bool bOpen = ThreadTestSupport::WaitUntil(
            [] { return UsbBoardSim::Port(5).nOpens == 2 && UsbBoardSim::Port(5).bOpen; }, 10s);
        ASSERT_TRUE(bOpen) << "opens " << UsbBoardSim::Port(5).nOpens;
    }

    std::string PersistedFile()
    {
        std::ifstream file((m_root / "Config" / "PersistedCashData.xml").string());
        std::stringstream text;
        text << file.rdbuf();
        return text.str();
    }

    std::vector<std::string> Told()
    {
        std::lock_guard<std::mutex> lock(m_toldLock);
        return m_vTold;
    }

    StateDeviceThread* m_pCash = nullptr;
    std::mutex m_toldLock;
    std::vector<std::string> m_vTold; // the persisted file at each "BOOKED-" message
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
    EXPECT_TRUE(ThreadTestSupport::WaitOnThread(m_pCash, [&] { return !pManager->GetHardwarePortOffline(); }, 5s));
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

// The module's reset reply starts its count again at 80 whatever was kept: it is taken as
// a reset, not a mismatch, kept, acknowledged with its number and routed, and the count goes
// on from it.
TEST_F(CashBoardPathTest, TheModulesResetReplyStartsTheCountAgain)
{
    StartBoardLane({"CAD_SYSTEM_RESET_RECV", "AFTER"}, true);
    size_t nAcks = 0;
    for (int n = 0; n < 3; ++n)
    {
        UsbBoardSim::CashReply('c', '1', {'W', 'A', 'R', 'M'});
        ASSERT_TRUE(UsbBoardSim::WaitForCashAcks(++nAcks, 10s));
    }
    ASSERT_NE(std::string::npos, PersistedFile().find("<CAD-CommSequenceNum>82<")) << PersistedFile();

    m_pCash->PostMessage(NewPacket("RESET"), false);
    ASSERT_TRUE(UsbBoardSim::WaitForCashAcks(++nAcks, 10s)) << "the reset reply is acknowledged";
    EXPECT_EQ(0x80, UsbBoardSim::CashAcks().back());
    std::string strFile = PersistedFile();
    EXPECT_NE(std::string::npos, strFile.find("<CAD-CommSequenceNum>80<")) << strFile;
    EXPECT_NE(std::string::npos, strFile.find("<CAD_SYSTEM_RESET_RECV>1<")) << strFile;

    UsbBoardSim::CashReply('c', '1', {'A', 'F', 'T', 'E', 'R'});
    ASSERT_TRUE(UsbBoardSim::WaitForCashAcks(++nAcks, 10s));
    EXPECT_EQ(0x81, UsbBoardSim::CashAcks().back());
    strFile = PersistedFile();
    EXPECT_NE(std::string::npos, strFile.find("<CAD-CommSequenceNum>81<")) << strFile;
    EXPECT_NE(std::string::npos, strFile.find("<AFTER>1<")) << strFile;
}

// The module asked for its reset does not answer: when the reset timer expires, the coin
// acceptor behind the cash port goes offline with it; the note acceptor on its own serial
// link stays online.
TEST_F(CashBoardPathTest, ASilentCashModuleTakesTheBoardsCoinAcceptorOfflineButNotASerialAcceptor)
{
    StartBoardLane({}, true);
    CashDeviceManager* pManager = dynamic_cast<CashDeviceManager*>(m_pCash->GetDeviceImpl());
    ASSERT_NE(nullptr, pManager);
    CashDevice* pCoins = nullptr;
    CashDevice* pSerial = nullptr;
    // The devices' flags are the cash thread's: they are read there.
    const auto online = [&](CashDevice* pDevice) {
        bool bOnline = false;
        EXPECT_TRUE(ThreadTestSupport::RunOnThread(m_pCash, [&] { bOnline = pDevice->GetAcceptorDeviceOnline(); }));
        return bOnline;
    };
    ASSERT_TRUE(ThreadTestSupport::RunOnThread(m_pCash, [&] {
        pCoins = pManager->GetDevicePtrByName("CoinIn");
        pSerial = pManager->GetDevicePtrByName("SerialNotes");
    }));
    ASSERT_NE(nullptr, pCoins);
    ASSERT_NE(nullptr, pSerial);
    ASSERT_TRUE(online(pCoins));
    ASSERT_TRUE(online(pSerial));

    UsbBoardSim::SetCashMode(UsbBoardSim::CashMode::Silent);
    const size_t nCommands = UsbBoardSim::CashCommands().size();
    m_pCash->PostMessage(NewPacket("RESET"), false);
    ASSERT_TRUE(ThreadTestSupport::WaitUntil([&] { return UsbBoardSim::CashCommands().size() > nCommands; }, 10s))
        << "the reset request reaches the board";
    m_pCash->PostMessage(NewPacket("EXPIRE"), false);
    EXPECT_TRUE(ThreadTestSupport::WaitOnThread(m_pCash, [&] { return !pCoins->GetAcceptorDeviceOnline(); }, 10s));
    EXPECT_TRUE(online(pSerial));
    EXPECT_TRUE(UsbBoardSim::CashAcks().empty()) << "the module stayed silent";
    EXPECT_TRUE(ThreadTestSupport::WaitOnThread(
        m_pCash, [&] { return (pManager->GetDevicesResponse() & CAD_SYSTEM_FAILED_TO_RESPOND) != 0; }, 5s));
}

// A reply's whole handling is one save: the table's booking for the reply is in the file
// with the reply's number by the time the board hears the acknowledgement. A reply whose
// save fails leaves file and data as they were and is acknowledged with the number kept
// before; sent again, it is taken once.
TEST_F(CashBoardPathTest, AReplysNumberAndTheBookingsOfItsActionsAreSavedBeforeItIsAcknowledged)
{
    StartBoardLane({"BOOK"});
    const uint8_t uFirst = UsbBoardSim::CashReply('s', '4', {});
    ASSERT_TRUE(UsbBoardSim::WaitForCashAcks(1, 10s));
    const uint8_t uBooked = UsbBoardSim::CashReply('c', '1', {'B', 'O', 'O', 'K'});
    ASSERT_TRUE(UsbBoardSim::WaitForCashAcks(2, 10s));
    char szNumber[3];
    snprintf(szNumber, sizeof(szNumber), "%02X", uBooked);
    const std::string strSaved = PersistedFile();
    EXPECT_NE(std::string::npos, strSaved.find(std::string("<CAD-CommSequenceNum>") + szNumber)) << strSaved;
    EXPECT_NE(std::string::npos, strSaved.find("<BOOK>1</BOOK>")) << strSaved;
    // What the table's actions posted went out after the save too.
    ASSERT_TRUE(ThreadTestSupport::WaitUntil([&] { return Told().size() == 1; }, 5s));
    EXPECT_NE(std::string::npos, Told()[0].find("<BOOK>1</BOOK>")) << Told()[0];

    uint8_t uFailed = 0;
    {
        CashTesting::FileSizeLimit limit(16);
        uFailed = UsbBoardSim::CashReply('c', '1', {'B', 'O', 'O', 'K'});
        ASSERT_TRUE(UsbBoardSim::WaitForCashAcks(3, 10s));
    }
    EXPECT_EQ((std::vector<uint8_t>{uFirst, uBooked, uBooked}), UsbBoardSim::CashAcks());
    EXPECT_EQ(strSaved, PersistedFile());
    EXPECT_EQ("1", std::string(m_pCash->GetContainerStringValue("PersistedCashData", "/PersistedCashData/BOOK")));
    EXPECT_EQ(1u, Told().size()) << "a handling whose save failed posted its message";

    // The board sends the reply again, as it was not acknowledged: now it is taken.
    UsbBoardSim::SetCashRepeat(true, 50ms);
    ASSERT_TRUE(UsbBoardSim::WaitForCashAcks(4, 10s));
    UsbBoardSim::SetCashRepeat(false);
    EXPECT_EQ(uFailed, UsbBoardSim::CashAcks()[3]);
    EXPECT_TRUE(ThreadTestSupport::WaitUntil(
        [&] { return PersistedFile().find("<BOOK>2</BOOK>") != std::string::npos; }, 5s))
        << PersistedFile();
    ASSERT_TRUE(ThreadTestSupport::WaitUntil([&] { return Told().size() == 2; }, 5s));
    EXPECT_NE(std::string::npos, Told()[1].find("<BOOK>2</BOOK>")) << Told()[1];
}

// The board's replies on the real path, one after another, each with what it must do: the
// module's own replies name their triggers (booked by the table), a letter no member has
// is acknowledged and not routed, a lost reply makes the next a mismatch that is kept, and
// the count wraps from FF to 80.
TEST_F(CashBoardPathTest, TheBoardsRepliesAreCheckedKeptAcknowledgedAndNamedAsTheSequenceTableSays)
{
    StartBoardLane({"CAD_SYSTEM_SYNC_COMPLETE_RECV", "CAD_SYSTEM_CHECKSUM_RECV", "CAD_SYSTEM_CHECKSUM_FAILED",
                    "CAD_SYSTEM_VERSION_RECV", "ROUTED"});
    struct Row
    {
        const char* szWhat;
        char cLetter;
        char cCode;
        std::string strData;
        bool bDropFirst;     // the board loses this reply and sends the next one
        const char* szBooked; // the booking the reply makes, or null for none
    };
    const std::vector<Row> rows{
        {"sync, nothing kept", 's', '4', "", false, "<CAD_SYSTEM_SYNC_COMPLETE_RECV>1<"},
        {"checksum valid", 's', '3', "0ABCD", false, "<CAD_SYSTEM_CHECKSUM_RECV>1<"},
        {"checksum invalid", 's', '3', "1ABCD", false, "<CAD_SYSTEM_CHECKSUM_FAILED>1<"},
        {"version", 's', '2', "010020261217", false, "<CAD_SYSTEM_VERSION_RECV>1<"},
        {"letter without a member", 'x', '1', "ROUTED", false, nullptr},
        {"after a lost reply", 'c', '1', "ROUTED", true, "<ROUTED>1<"},
    };
    size_t nAcks = 0;
    for (const Row& row : rows)
    {
        if (row.bDropFirst)
        {
            UsbBoardSim::SetCashMode(UsbBoardSim::CashMode::DropNext);
            UsbBoardSim::CashReply('c', '1', {'L', 'O', 'S', 'T'});
        }
        const uint8_t uNumber = UsbBoardSim::CashReply(row.cLetter, row.cCode,
                                                       std::vector<uint8_t>(row.strData.begin(), row.strData.end()));
        ASSERT_TRUE(UsbBoardSim::WaitForCashAcks(++nAcks, 10s)) << row.szWhat;
        EXPECT_EQ(uNumber, UsbBoardSim::CashAcks().back()) << row.szWhat;
        char szKept[40];
        snprintf(szKept, sizeof(szKept), "<CAD-CommSequenceNum>%02X<", uNumber);
        const std::string strFile = PersistedFile();
        EXPECT_NE(std::string::npos, strFile.find(szKept)) << row.szWhat << ": " << strFile;
        if (row.szBooked != nullptr)
        {
            EXPECT_NE(std::string::npos, strFile.find(row.szBooked)) << row.szWhat << ": " << strFile;
        }
    }
    EXPECT_EQ(std::string::npos, PersistedFile().find("<ROUTED>2<")) << "the reply of letter x was routed";

    // Up to FF and around: 80 follows FF as the successor, kept and acknowledged.
    while (UsbBoardSim::CashNextNumber() != 128)
    {
        UsbBoardSim::CashReply('c', '1', {'W', 'R', 'A', 'P'});
        ASSERT_TRUE(UsbBoardSim::WaitForCashAcks(++nAcks, 10s));
    }
    EXPECT_EQ(0xFF, UsbBoardSim::CashAcks().back());
    UsbBoardSim::CashReply('c', '1', {'W', 'R', 'A', 'P'});
    ASSERT_TRUE(UsbBoardSim::WaitForCashAcks(++nAcks, 10s));
    EXPECT_EQ(0x80, UsbBoardSim::CashAcks().back());
    EXPECT_NE(std::string::npos, PersistedFile().find("<CAD-CommSequenceNum>80<")) << PersistedFile();
}

} // namespace
