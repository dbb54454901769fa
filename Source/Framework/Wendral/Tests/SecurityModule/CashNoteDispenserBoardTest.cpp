// Change in notes through the board's cash port: the cash device thread with the cash
// machine, the board's coin dispenser and note dispenser (the real device classes), the
// security-module thread, its USB link and the simulated board whose note dispenser keeps
// a ledger of every note it paid. The table initialises the note dispenser from its status
// and diagnostic, then runs each dispense. What the board paid must be what the lane
// booked, once, and a failed dispense never pays a note twice.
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
#include "CashDeviceManager.h"
#include "DeviceControlPacket.h"
#include "LinuxUsbThread.h"
#include "NoteDispenseTree.h"
#include "OrrinMultimediaDispenser.h"
#include "StateDeviceThread.h"
#include "SystemFactoryConfig.h"
#include "TestDevice.h"
#include "ThesselFactory.h"
#include "ThreadProbe.h"
#include "UsbBoardSim.h"
#include "UsbBoardSimNoteDispenser.h"
#include "UsbDeviceIds.h"
#include "UsbBoardSimWaits.h"

namespace
{

using namespace std::chrono_literals;

class CashNoteDispenserBoardTest : public ThreadTreeTesting::ThreadTreeTest
{
protected:
    void SetUp() override
    {
        ThreadTreeTest::SetUp();
        DeviceLog::Clear();
        UsbBoardSim::Reset();
        UsbBoardSim::SetNoteDispenser(true);
        UsbBoardSim::SetNoteCassettes({{'A', 50}, {'B', 50}});
        UsbBoardSim::ShortenWaits(LinuxUsbThread::s_Waits);
    }

    void TearDown() override
    {
        ThreadTreeTest::TearDown();
        FactoryBase::ReleaseFactoryConfigBase();
    }

    // The lane with its note dispenser initialised from its status and diagnostic;
    // strMoreInitAndIdle: further triggers of the start-up and idle states.
    void StartNoteLane(const std::string& strMoreInitAndIdle = "")
    {
        SetOption("SecurityModuleAvailable", "Yes");
        UsbBoardSim::Attach(UsbDeviceIds::kBoardVendorId, UsbDeviceIds::kBoardProductId);
        std::map<std::string, std::string> texts =
            CashBoardTree::CashTexts({}, NoteDispenseTree::NoteMembers(), "", NoteDispenseTree::NoteHandlers(), "", {});
        texts["CashTable"] = NoteDispenseTree::NoteTable("60000", strMoreInitAndIdle);
        texts["CashFilters"] = CoinDispenseTree::DispenseFilters();
        texts["CashDevices"] = NoteDispenseTree::kNoteDevices;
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
            if (pControl != nullptr && pControl->GetPacketID() == DeviceControlPacket::DEVICE_ERROR_PACKET_ID &&
                pControl->GetDeviceName() == "NoteOut")
            {
                // What the note dispenser told: its own word, or the errors it holds.
                const zelkString sKey = packet.GetCustomPropertyValue("ErrorKey");
                std::lock_guard<std::mutex> lock(m_reportLock);
                m_vNoteTells.push_back(std::string(sKey.empty() ? packet.GetCustomPropertyValue("ErrorKeys") : sKey));
                return;
            }
            if (strCommand.compare(0, 14, "DispenseChange") != 0)
                return;
            std::lock_guard<std::mutex> lock(m_reportLock);
            const std::string strDoubt(packet.GetCustomPropertyValue("AmountInDoubt"));
            m_vReports.push_back(strCommand + " " + std::string(packet.GetCustomPropertyValue("DispensedActual")) +
                                 (strDoubt.empty() ? "" : " " + strDoubt) +
                                 " " + std::string(packet.GetCustomPropertyValue("NoteDispenseDetail")) + " " +
                                 std::string(packet.GetCustomPropertyValue("NoteRejectDetail")));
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
                CashDevice* pNote = m_pManager->GetDevicePtrByName("NoteOut");
                return pNote != nullptr && !pNote->GetHardwarePortOffline();
            },
            10s));
        ASSERT_TRUE(ThreadTestSupport::RunOnThread(m_pCash, [&] {
            m_pNote = dynamic_cast<OrrinMultimediaDispenser*>(m_pManager->GetDevicePtrByName("NoteOut"));
        }));
        ASSERT_NE(nullptr, m_pNote);
        Post("START");
        ASSERT_TRUE(ThreadTestSupport::WaitOnThread(m_pCash, [&] { return m_pNote->GetDeviceInitialized(); }, 10s));
        bool bFirstActive = false;
        int nSecondValue = 0;
        ASSERT_TRUE(ThreadTestSupport::RunOnThread(m_pCash, [&] {
            bFirstActive = m_pNote->GetActiveCassette(0).CassetteActive;
            nSecondValue = m_pNote->GetActiveCassette(1).CassetteValue;
        }));
        EXPECT_TRUE(bFirstActive);
        EXPECT_EQ(2000, nSecondValue);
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
    void Dispense(int nNotes)
    {
        Post("DISPENSE", {{"Amount", std::to_string(nNotes)}, {"CoinAmount", "0"}, {"NoteAmount", std::to_string(nNotes)}});
    }

    std::vector<std::string> NoteTells()
    {
        std::lock_guard<std::mutex> lock(m_reportLock);
        return m_vNoteTells;
    }
    bool WaitForNoteTells(size_t nCount)
    {
        const bool bDone = ThreadTestSupport::WaitUntil([&] { return NoteTells().size() >= nCount; }, 15s);
        if (!bDone)
        {
            std::string strTells;
            for (const std::string& strTell : NoteTells())
                strTells += strTell + " ";
            ADD_FAILURE() << "the note dispenser told: " << strTells;
        }
        return bDone;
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
        {
            std::string strCommands;
            for (const std::vector<uint8_t>& command : UsbBoardSim::CashCommands())
                strCommands += std::string(command.begin(), command.end()) + " ";
            std::string strDevices;
            ThreadTestSupport::RunOnThread(m_pCash, [&] {
                strDevices = "note " + std::string(m_pNote->GetDispenserState().StringOf()) + "; state " +
                             std::string(m_pManager->GetCashMachineState().StringOf());
            });
            ADD_FAILURE() << strDevices << "; commands " << strCommands;
        }
        return bDone;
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
    OrrinMultimediaDispenser* m_pNote = nullptr;
    std::mutex m_reportLock;
    std::vector<std::string> m_vReports;
    std::vector<std::string> m_vNoteTells;
};

TEST_F(CashNoteDispenserBoardTest, ADispenseIsPaidOnceAndBookedAsTheLedgerShowsRejectsIncluded)
{
    StartNoteLane();
    Dispense(4500);
    ASSERT_TRUE(WaitForReports(1));
    EXPECT_EQ(std::vector<std::string>{"DispenseChangeComplete 4500 500:1:0;2000:2:0; "}, Reports());
    EXPECT_EQ(std::vector<std::string>{"A001B002"}, UsbBoardSim::NoteDispensesAsked());
    EXPECT_EQ(1, UsbBoardSim::NotesPaid('A'));
    EXPECT_EQ(2, UsbBoardSim::NotesPaid('B'));
    EXPECT_TRUE(ThreadTestSupport::WaitUntil([&] { return Persisted("AmountDispensed") == "4500"; }, 5s))
        << Persisted("AmountDispensed");

    // A rejected note goes to the reject bin; the dispenser picks another and the reject is
    // booked with the dispense.
    UsbBoardSim::RejectNextNotes(1);
    Dispense(2000);
    ASSERT_TRUE(WaitForReports(2));
    EXPECT_EQ("DispenseChangeComplete 2000 2000:1:0; 2000:1;", Reports().back());
    EXPECT_EQ(3, UsbBoardSim::NotesPaid('B'));
    // The ledger holds the rejected note too.
    EXPECT_EQ(5u, UsbBoardSim::NoteLedger().size());
    EXPECT_EQ("2000:1;", Persisted("LastNoteRejectDetail"));
    EXPECT_TRUE(ThreadTestSupport::WaitUntil([&] { return Persisted("AmountDispensed") == "6500"; }, 5s))
        << Persisted("AmountDispensed");
}

// The board pays 1 of 3 notes, answers with its error codes and then stops answering: the
// machine fails the dispense with the one note paid, the error text stays on file, the
// dispense time-out takes the dispenser offline, and no note is asked for again.
TEST_F(CashNoteDispenserBoardTest, AStoppedDispenseFailsWithWhatWasPaidAndNoNoteIsPaidTwice)
{
    StartNoteLane();
    ASSERT_TRUE(ThreadTestSupport::RunOnThread(m_pCash, [&] { m_pNote->SetDispenseReplyBounds({300, 300, 300}); }));
    UsbBoardSim::CutNextNoteDispense(UsbBoardSim::NoteDispenseCut::Stop, 1);
    Dispense(1500);
    ASSERT_TRUE(WaitForReports(1));
    UsbBoardSim::SetCashMode(UsbBoardSim::CashMode::Silent);
    const std::vector<std::string> vReports = Reports();
    ASSERT_EQ(1u, vReports.size());
    EXPECT_EQ("DispenseChangeFailed 500 500:1:0; ", vReports[0]);
    EXPECT_EQ(std::vector<std::string>{"A003"}, UsbBoardSim::NoteDispensesAsked());
    EXPECT_EQ(1, UsbBoardSim::NotesPaid());
    EXPECT_FALSE(Persisted("LastDispenseErrorText").empty());
    EXPECT_EQ("500:1:0;", Persisted("LastNoteDispenseDetail"));
    EXPECT_TRUE(ThreadTestSupport::WaitOnThread(m_pCash, [&] { return !m_pNote->GetDispenserDeviceOnline(); }, 5s));
    EXPECT_TRUE(ThreadTestSupport::WaitUntil([&] { return Persisted("AmountDispensed") == "500"; }, 5s))
        << Persisted("AmountDispensed");
    EXPECT_EQ(std::vector<std::string>{"A003"}, UsbBoardSim::NoteDispensesAsked());
    EXPECT_FALSE(Persisted("LastDispenseErrorText").empty());
}

// The module falls silent after one note of three: within its bound nothing is booked as
// paid that the lane was not told of; past it the dispense is failed with its note amount in
// doubt (not as $0.00 paid), the dispenser offline; once the module answers again, the
// dispense on record settles it with the one note paid, booked once, and no note is asked
// for again.
TEST_F(CashNoteDispenserBoardTest, ASilentModuleFailsTheDispenseInDoubtAndItsRecordSettlesIt)
{
    StartNoteLane();
    ASSERT_TRUE(ThreadTestSupport::RunOnThread(m_pCash, [&] { m_pNote->SetDispenseReplyBounds({100, 400, 100}); }));
    UsbBoardSim::CutNextNoteDispense(UsbBoardSim::NoteDispenseCut::Silent, 1);
    Dispense(1500);
    ASSERT_TRUE(WaitForReports(1));
    std::vector<std::string> vReports = Reports();
    ASSERT_EQ(1u, vReports.size());
    EXPECT_EQ("DispenseChangeFailed 0 1500  ", vReports[0]);
    bool bOnline = true;
    ASSERT_TRUE(ThreadTestSupport::RunOnThread(m_pCash, [&] { bOnline = m_pNote->GetDispenserDeviceOnline(); }));
    EXPECT_FALSE(bOnline);
    EXPECT_EQ("", Persisted("AmountDispensed"));

    UsbBoardSim::SetCashMode(UsbBoardSim::CashMode::Answer);
    ASSERT_TRUE(WaitForReports(2));
    vReports = Reports();
    EXPECT_EQ("DispenseChangeSettled 500 500:1:0; ", vReports[1]);
    EXPECT_TRUE(ThreadTestSupport::WaitUntil([&] { return Persisted("AmountDispensed") == "500"; }, 5s))
        << Persisted("AmountDispensed");
    EXPECT_TRUE(ThreadTestSupport::WaitOnThread(m_pCash, [&] { return m_pNote->GetDispenserDeviceOnline(); }, 5s));
    EXPECT_EQ(std::vector<std::string>{"A003"}, UsbBoardSim::NoteDispensesAsked());
    EXPECT_EQ(1, UsbBoardSim::NotesPaid());
}

// A rejected command pays nothing: the error is cached and the machine fails the dispense.
TEST_F(CashNoteDispenserBoardTest, ARejectedCommandFailsTheDispenseAndPaysNothing)
{
    StartNoteLane();
    UsbBoardSim::CutNextNoteDispense(UsbBoardSim::NoteDispenseCut::Reject, 0);
    Dispense(2500);
    ASSERT_TRUE(WaitForReports(1));
    EXPECT_EQ(0u, Reports()[0].find("DispenseChangeFailed 0 ")) << Reports()[0];
    EXPECT_EQ(0, UsbBoardSim::NotesPaid());
    EXPECT_FALSE(Persisted("LastDispenseErrorText").empty());
    EXPECT_EQ(std::vector<std::string>{"A001B001"}, UsbBoardSim::NoteDispensesAsked());
}

// Mended: a diagnostic that finds a dispenser told offline well again takes its OFFLINE out and
// tells it back inside the reply's save; when that save failed, the word was dropped with the
// reply, and the next well answer found no OFFLINE to clear: the application stayed told that
// a dispenser that pays is offline. Now the failed save puts the OFFLINE back, and the next
// well answer tells it back, once.
TEST_F(CashNoteDispenserBoardTest, ADispenserBackOnlineInAReplyWhoseSaveFailsIsToldBackByTheNextWellAnswer)
{
    using NoteDispenseTree::Action;
    using NoteDispenseTree::Request;
    using NoteDispenseTree::Value;
    StartNoteLane(Action("DIAG", Request(1, "Note", "RequestDispenseStatus", Value("ExtraData", ""))) +
                  CashBoardTree::Act(DeviceControlPacket::DEVICE_ERROR_PACKET_ID, "Forward",
                                     {{"ThreadId", "Top"}, {"EventPacket", "*"}, {"AssumeSourceName", "false"}}));
    // A dispense the dispenser stops with its error codes takes it offline.
    ASSERT_TRUE(ThreadTestSupport::RunOnThread(m_pCash, [&] { m_pNote->SetDispenseReplyBounds({300, 300, 300}); }));
    UsbBoardSim::CutNextNoteDispense(UsbBoardSim::NoteDispenseCut::Stop, 1);
    Dispense(1500);
    ASSERT_TRUE(WaitForReports(1));
    ASSERT_TRUE(WaitForNoteTells(1));
    EXPECT_EQ(std::vector<std::string>{"OFFLINE"}, NoteTells());

    // Its diagnostic finds it well, in a reply whose save fails: the reply counts as not
    // received.
    ASSERT_TRUE(ThreadTestSupport::WaitUntil([] { return UsbBoardSim::CashUnacked() == 0; }, 10s));
    const size_t nAcks = UsbBoardSim::CashAcks().size();
    {
        CashTesting::FileSizeLimit limit(16);
        Post("DIAG");
        ASSERT_TRUE(UsbBoardSim::WaitForCashAcks(nAcks + 1, 10s));
    }

    // The next diagnostic, saved, tells it back, and it pays the next change; told once.
    Post("DIAG");
    ASSERT_TRUE(WaitForNoteTells(2));
    // The failed reply is acknowledged once, with the number kept before; the next is taken.
    ASSERT_TRUE(UsbBoardSim::WaitForCashAcks(nAcks + 2, 10s));
    const std::vector<uint8_t> vAcks = UsbBoardSim::CashAcks();
    ASSERT_LE(1u, nAcks);
    EXPECT_EQ(vAcks[nAcks - 1], vAcks[nAcks]) << "the reply is not taken: the board hears the number kept before";
    EXPECT_NE(vAcks[nAcks], vAcks[nAcks + 1]) << "one acknowledgement of the reply not taken, then the next taken";
    Dispense(2000);
    ASSERT_TRUE(WaitForReports(2));
    EXPECT_EQ("DispenseChangeComplete 2000 2000:1:0; ", Reports().back());
    EXPECT_EQ((std::vector<std::string>{"OFFLINE", "BACK_ONLINE"}), NoteTells());
}

} // namespace
