// The application stand-in against a scripted device manager on 127.0.0.1: the manager's
// part is played by the test, which announces devices and answers as the lane would, and
// reads the documents the application sends, in the order sent.
#include <gtest/gtest.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <functional>
#include <chrono>
#include <condition_variable>
#include <map>
#include <memory>
#include <mutex>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "DeviceControlPacket.h"
#include "LaneApplication.h"
#include "LaneDay.h"
#include "PowerCutDisk.h"
#include "SaleJournal.h"
#include "../../../Framework/Thessel/Tests/ScratchFolder.h"
#include "ThesselFactory.h"
#include "XMLDataWrapper.h"
#include "XMLDocumentStream.h"

namespace
{

using LaneHostApplication::ItemRecord;
using LaneHostApplication::LaneApplication;
using LaneHostApplication::LaneDay;
using LaneHostTesting::PowerCutDisk;
using LaneHostApplication::SaleJournal;

const char* const kPayLabel = "999999999993";
const char* const kItemLabel = "036000291452";

// The manager's end of the link: listens on a port the system picks and trades whole
// EventPacket documents with the one application it accepts.
class ScriptedManager
{
public:
    ScriptedManager()
    {
        m_nListener = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
        sockaddr_in address{};
        address.sin_family = AF_INET;
        address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        socklen_t nLength = sizeof(address);
        if (::bind(m_nListener, reinterpret_cast<sockaddr*>(&address), sizeof(address)) == 0 &&
            ::listen(m_nListener, 1) == 0 &&
            ::getsockname(m_nListener, reinterpret_cast<sockaddr*>(&address), &nLength) == 0)
            m_nPort = ntohs(address.sin_port);
    }
    ~ScriptedManager()
    {
        if (m_nConnection >= 0)
            ::close(m_nConnection);
        ::close(m_nListener);
    }

    int Port() const { return m_nPort; }
    bool Accept()
    {
        pollfd poller{m_nListener, POLLIN, 0};
        if (::poll(&poller, 1, 10000) <= 0)
            return false;
        m_nConnection = ::accept4(m_nListener, nullptr, nullptr, SOCK_CLOEXEC);
        return m_nConnection >= 0;
    }

    // A control packet as the lane sends it: from that device, with the command, data and
    // properties.
    static std::string Document(const char* szId, const char* szClass, const char* szCommand = "",
                                const char* szData = "",
                                const std::vector<std::pair<const char*, const char*>>& vProperties = {})
    {
        std::unique_ptr<DeviceControlPacket> pPacket(
            ThesselFactory::GetThesselFactory()->GetDeviceControlPacket(szClass, szId, "Lane", false));
        pPacket->SetDeviceName(szClass);
        pPacket->SetCommand(szCommand);
        if (szData[0] != '\0')
            pPacket->SetData(szData);
        for (const auto& property : vProperties)
            pPacket->AddCustomProperty(property.first, property.second);
        std::unique_ptr<XMLDataWrapper> pDocument(pPacket->DumpEventPacket());
        return pDocument->GetContainedXML(TRUE, true).c_str();
    }
    bool Send(const char* szId, const char* szClass, const char* szCommand = "", const char* szData = "",
              const std::vector<std::pair<const char*, const char*>>& vProperties = {})
    {
        return SendText(Document(szId, szClass, szCommand, szData, vProperties));
    }
    bool SendText(const std::string& strText)
    {
        return ::send(m_nConnection, strText.data(), strText.size(), MSG_NOSIGNAL) ==
               static_cast<ssize_t>(strText.size());
    }
    bool Announce(const char* szClass) { return Send(DeviceControlPacket::DEVICE_NOTIFY_PACKET_ID, szClass); }

    // The next document from the application as "<packet id> <class> <command>" (and
    // " Amount=<cents>" when it carries an amount); empty when none came within 10 s.
    std::string Next()
    {
        for (;;)
        {
            std::string strDocument;
            const XMLDocumentStream::Result eNext = m_stream.Next(strDocument);
            if (eNext == XMLDocumentStream::Result::Document)
                return Describe(strDocument);
            EXPECT_EQ(XMLDocumentStream::Result::Waiting, eNext) << "the application's documents";
            pollfd poller{m_nConnection, POLLIN, 0};
            if (::poll(&poller, 1, 10000) <= 0)
                return "";
            char buffer[8192];
            const ssize_t n = ::recv(m_nConnection, buffer, sizeof(buffer), 0);
            if (n <= 0)
                return "";
            m_stream.Append(buffer, static_cast<size_t>(n));
        }
    }
    // The documents read until one that starts with strPrefix (included); the last is not
    // it when none came.
    std::vector<std::string> ReadUntil(const std::string& strPrefix)
    {
        std::vector<std::string> vRead;
        for (std::string strLine; !(strLine = Next()).empty();)
        {
            vRead.push_back(strLine);
            if (strLine.compare(0, strPrefix.size(), strPrefix) == 0)
                break;
        }
        return vRead;
    }

private:
    static std::string Describe(const std::string& strDocument)
    {
        std::unique_ptr<XMLDataWrapper> pDocument(
            ThesselFactory::GetThesselFactory()->GetNewXMLDataWrapper(strDocument.c_str(), false));
        std::unique_ptr<DeviceControlPacket> pControl(ThesselFactory::GetThesselFactory()->GetDeviceControlPacket());
        if (pDocument == nullptr || !pDocument->Loaded() ||
            pDocument->GetDataStr("//EventPacket/FrameworkClassType", TRUE) != "DeviceControlPacket" ||
            !pControl->LoadEventPacket(pDocument.get()))
            return "event";
        const std::string strAmount = pControl->GetCustomPropertyValue("Amount").c_str();
        return std::string(pControl->GetPacketID().c_str()) + " " + pControl->GetDeviceClass().c_str() + " " +
               pControl->GetCommand().c_str() + (strAmount.empty() ? "" : " Amount=" + strAmount);
    }

    int m_nListener = -1;
    int m_nConnection = -1;
    int m_nPort = 0;
    XMLDocumentStream m_stream{1 << 24};
};

class LaneApplicationTest : public ::testing::Test
{
protected:
    static void SetUpTestSuite() { XMLDataWrapper::InitializeXMLEngine(); }

    void SetUp() override
    {
        ASSERT_NE(0, m_manager.Port());
        std::map<std::string, ItemRecord> items;
        items[kPayLabel].bPay = true;
        items[kItemLabel] = {"NORMAL", {{100, 120}}, 249, false};
        m_items = items;
        m_pApplication.reset(new LaneApplication(m_manager.Port(), items, Sayer(), JournalPath()));
        m_pApplication->Start();
        ASSERT_TRUE(m_manager.Accept());
        // The application asks every device to announce itself.
        ASSERT_EQ("DEVICE_NOTIFY_PACKET_ID  ", m_manager.Next());
        // As the lane's scanner does at its start: the scanner's asks go once it is known.
        if (ScannerAnnouncedAtStart())
        {
            ASSERT_TRUE(m_manager.Announce("Scanner"));
            ASSERT_TRUE(WaitSaid("DEVICE_NOTIFY_PACKET_ID Scanner/Scanner"));
        }
    }
    virtual bool ScannerAnnouncedAtStart() const { return true; }
    // The sale journal's file (empty: none).
    virtual std::string JournalPath() const { return std::string(); }
    std::function<void(const std::string&)> Sayer()
    {
        return [this](const std::string& strLine) {
            std::lock_guard<std::mutex> lock(m_sayLock);
            m_vSaid.push_back(strLine);
            m_said.notify_all();
        };
    }
    void TearDown() override
    {
        if (m_pApplication)
            m_pApplication->Stop();
    }

    // The scanner reads strLabel.
    bool Scanned(const std::string& strLabel)
    {
        const std::string strScan = "<ScanData><ScanDataLabel>" + strLabel + "</ScanDataLabel></ScanData>";
        return m_manager.Send(DeviceControlPacket::DEVICE_DATA_RECEIVED_PACKET_ID, "Scanner", "", strScan.c_str());
    }

    // The shopper scans the item ($2.49), then the pay button, and the lane grants tender
    // mode; true once the application has had the grant.
    bool PayInTenderMode()
    {
        if (!Scanned(kItemLabel) ||
            m_manager.ReadUntil("DEVICE_SEND_DATA_PACKET_ID ItemHandler POS_ITEM_RECEIVED_MSG").empty() ||
            !Scanned(kPayLabel))
            return false;
        if (m_manager.ReadUntil("DEVICE_SEND_DATA_PACKET_ID ItemHandler START_TENDER_MODE").empty())
            return false;
        return m_manager.Send(DeviceControlPacket::DEVICE_DATA_RECEIVED_PACKET_ID, "ItemHandler",
                              "START_TENDER_RESPONSE",
                              "<TenderResponse><ValidStartMode>true</ValidStartMode>"
                              "<CurrentMode>TENDER_MODE</CurrentMode></TenderResponse>");
    }

    // A mark in the stream: the lane is ready for the next item, the application enables
    // the scanner; what the application sent before that is returned.
    std::vector<std::string> SentBeforeAMark()
    {
        EXPECT_TRUE(m_manager.Send(DeviceControlPacket::DEVICE_DATA_RECEIVED_PACKET_ID, "ItemHandler",
                                   "READY_NEXT_ITEM_MSG"));
        std::vector<std::string> vSent = m_manager.ReadUntil("DEVICE_ENABLE_PACKET_ID Scanner");
        EXPECT_FALSE(vSent.empty());
        if (!vSent.empty())
            vSent.pop_back();
        return vSent;
    }

    // The cash machine's word that its module took the acceptors' enable.
    bool TellAcceptorsEnabled()
    {
        return m_manager.Send(DeviceControlPacket::DEVICE_STATUS_UPDATE_PACKET_ID, "CashDeviceManager",
                              "CashAcceptorsEnabled");
    }

    bool Said(const std::string& strLine)
    {
        std::lock_guard<std::mutex> lock(m_sayLock);
        return std::find(m_vSaid.begin(), m_vSaid.end(), strLine) != m_vSaid.end();
    }

    bool WaitSaid(const std::string& strLine, long nTimes = 1)
    {
        std::unique_lock<std::mutex> lock(m_sayLock);
        return m_said.wait_for(lock, std::chrono::seconds(10),
                               [&] { return std::count(m_vSaid.begin(), m_vSaid.end(), strLine) >= nTimes; });
    }

    // Waits for a line that holds strPart; the lines said from nFrom on, up to and with it
    // (empty when none came).
    std::vector<std::string> WaitSaidHolding(const std::string& strPart, size_t nFrom = 0)
    {
        std::unique_lock<std::mutex> lock(m_sayLock);
        size_t nAt = 0;
        const bool bSaid = m_said.wait_for(lock, std::chrono::seconds(10), [&] {
            for (nAt = nFrom; nAt < m_vSaid.size(); ++nAt)
                if (m_vSaid[nAt].find(strPart) != std::string::npos)
                    return true;
            return false;
        });
        if (!bSaid)
            return {};
        return std::vector<std::string>(m_vSaid.begin() + static_cast<std::ptrdiff_t>(std::min(nFrom, nAt)),
                                        m_vSaid.begin() + static_cast<std::ptrdiff_t>(nAt + 1));
    }

    size_t SaidCount()
    {
        std::lock_guard<std::mutex> lock(m_sayLock);
        return m_vSaid.size();
    }

    // A packet of that class as the manager sends it, without its declaration, to be
    // carried inside another document.
    static std::string Carried(const char* szClass)
    {
        const std::string strDocument =
            ScriptedManager::Document(DeviceControlPacket::DEVICE_ERROR_PACKET_ID, szClass, "CarriedCommand");
        return strDocument.substr(strDocument.find("<EventPacket"));
    }

    ScriptedManager m_manager;
    std::map<std::string, ItemRecord> m_items;
    std::unique_ptr<LaneApplication> m_pApplication;
    std::mutex m_sayLock;
    std::condition_variable m_said;
    std::vector<std::string> m_vSaid;
};

const char* const kEnable = "DEVICE_SEND_DATA_PACKET_ID CashDeviceManager EnableAcceptor";

// Tender mode granted before the cash machine has announced itself (its thread still
// starting on a loaded lane): an enable sent then would reach no device. The application
// enables the acceptors once the machine is known, and once only.
TEST_F(LaneApplicationTest, TenderModeGrantedBeforeTheCashMachineIsKnownEnablesTheAcceptorsOnceItIs)
{
    ASSERT_TRUE(PayInTenderMode());
    ASSERT_TRUE(WaitSaid("pay: tender mode; the acceptors are enabled once the cash machine has announced itself"));
    for (const std::string& strSent : SentBeforeAMark())
        EXPECT_NE(kEnable, strSent);

    ASSERT_TRUE(m_manager.Announce("CashDeviceManager"));
    const std::vector<std::string> vSent = m_manager.ReadUntil(kEnable);
    ASSERT_FALSE(vSent.empty());
    EXPECT_EQ(kEnable, vSent.back());
    ASSERT_TRUE(TellAcceptorsEnabled());
    EXPECT_TRUE(WaitSaid("pay: tender mode; acceptors enabled"));
    // Announced again (the application asked every device): no second enable.
    ASSERT_TRUE(m_manager.Announce("CashDeviceManager"));
    for (const std::string& strSent : SentBeforeAMark())
        EXPECT_NE(kEnable, strSent);
}

// Known first, as on a lane at rest: the grant enables the acceptors at once. They are said
// enabled only once the cash machine tells that its module took the enable.
TEST_F(LaneApplicationTest, TenderModeGrantedWithTheCashMachineKnownEnablesTheAcceptorsAtOnce)
{
    ASSERT_TRUE(m_manager.Announce("CashDeviceManager"));
    ASSERT_TRUE(PayInTenderMode());
    const std::vector<std::string> vSent = m_manager.ReadUntil(kEnable);
    ASSERT_FALSE(vSent.empty());
    EXPECT_EQ(kEnable, vSent.back());
    ASSERT_TRUE(WaitSaid("pay: tender mode; the acceptors' enable sent"));
    // A mark later the machine has not told: nothing is said enabled.
    SentBeforeAMark();
    EXPECT_FALSE(Said("pay: tender mode; acceptors enabled"));
    ASSERT_TRUE(TellAcceptorsEnabled());
    EXPECT_TRUE(WaitSaid("pay: tender mode; acceptors enabled"));
}

// With its sale journal: the application names its sale as it enables the acceptors and
// takes each tender the lane names (its sale, its number in it) once. At the next start, what
// the lane kept of that sale's tenders is told once: the tenders the journal has not taken
// (booked by the lane, the stop before the application took them), and none again at the
// start after.
class JournalledLaneApplicationTest : public LaneApplicationTest
{
protected:
    void SetUp() override
    {
        m_strFolder = MakeScratchFolder("lane-application-");
        LaneApplicationTest::SetUp();
    }
    void TearDown() override
    {
        LaneApplicationTest::TearDown();
        std::remove(JournalPath().c_str());
        ::rmdir(m_strFolder.c_str());
    }
    std::string JournalPath() const override { return m_strFolder + "/SaleJournal.txt"; }

    // The lane's tender of sale 1.
    static std::vector<std::pair<const char*, const char*>> Tender(const char* szAmount, const char* szNumber)
    {
        return {{"Amount", szAmount}, {"SaleId", "1"}, {"TenderNumber", szNumber}};
    }
    // The application stopped and started again on the same journal, with a manager of its
    // own; the lane then tells what it holds: sale 1's tenders kept.
    void StartAgainAndTellRecords(ScriptedManager& manager, const std::vector<std::string>& vKept)
    {
        // As the lane tells them: how many, then one property per tender.
        const std::string strCount = std::to_string(vKept.size());
        std::vector<std::string> vNames;
        for (size_t n = 1; n <= vKept.size(); ++n)
            vNames.push_back("TenderKept" + std::to_string(n));
        std::vector<std::pair<const char*, const char*>> vRecords{{"TenderSaleId", "1"}};
        if (!vKept.empty())
            vRecords.emplace_back("TendersKept", strCount.c_str());
        for (size_t n = 0; n < vKept.size(); ++n)
            vRecords.emplace_back(vNames[n].c_str(), vKept[n].c_str());
        m_pApplication->Stop();
        m_pApplication.reset(new LaneApplication(manager.Port(), m_items, Sayer(), JournalPath()));
        m_pApplication->Start();
        ASSERT_TRUE(manager.Accept());
        ASSERT_EQ("DEVICE_NOTIFY_PACKET_ID  ", manager.Next());
        ASSERT_TRUE(manager.Send(DeviceControlPacket::DEVICE_STATUS_UPDATE_PACKET_ID, "CashDispenser", "PayoutRecords",
                                 "", vRecords));
        ASSERT_TRUE(WaitSaid("DEVICE_STATUS_UPDATE_PACKET_ID CashDispenser/CashDispenser cmd=PayoutRecords"));
    }
    size_t SaidHolding(const std::string& strPart)
    {
        std::lock_guard<std::mutex> lock(m_sayLock);
        return static_cast<size_t>(std::count_if(m_vSaid.begin(), m_vSaid.end(), [&](const std::string& strLine) {
            return strLine.find(strPart) != std::string::npos;
        }));
    }

    std::string m_strFolder;
};

TEST_F(JournalledLaneApplicationTest, ATenderTheLaneKeptIsToldOnceAtTheNextStartAndNoneIsTakenTwice)
{
    // The cash machine announces itself and tells its records, as the lane does: nothing kept.
    ASSERT_TRUE(m_manager.Announce("CashDeviceManager"));
    ASSERT_TRUE(m_manager.Send(DeviceControlPacket::DEVICE_STATUS_UPDATE_PACKET_ID, "CashDispenser", "PayoutRecords"));
    ASSERT_TRUE(PayInTenderMode());
    ASSERT_FALSE(m_manager.ReadUntil(kEnable).empty());
    const auto collected = [](ScriptedManager& manager, const char* szAmount, const char* szNumber) {
        return manager.Send(DeviceControlPacket::DEVICE_DATA_RECEIVED_PACKET_ID, "CashAcceptor", "CashCollected", "",
                            Tender(szAmount, szNumber));
    };
    ASSERT_TRUE(collected(m_manager, "25", "1"));
    ASSERT_TRUE(WaitSaid("pay: $0.25 taken; paid $0.25 of $2.49, $2.24 to pay"));
    // The lane names it again (its module's repeat): not counted twice.
    ASSERT_TRUE(collected(m_manager, "25", "1"));
    ASSERT_TRUE(WaitSaid("pay: sale 1's tender 1 ($0.25) is told again by the lane; it was taken before"));
    ASSERT_TRUE(collected(m_manager, "100", "2"));
    ASSERT_TRUE(WaitSaid("pay: $1.00 taken; paid $1.25 of $2.49, $1.24 to pay"));

    // Stopped before the $10 note the lane booked (its tender 3) reached the application: the
    // stop tells what the sale took as owed, once; the next start tells the note.
    const std::string strKept = "sale 1 was cut off by the lane's stop with $10.00 more taken that was not told then";
    const std::string strAtStop = "error: pay: the lane stops with sale 1 paid in part: $1.25 taken of its $2.49; the "
                                  "shopper is owed the $1.25 taken: the attendant pays it back";
    const std::string strAgain = "pay: told again (the stop told it): sale 1, paid $1.25 of its $2.49 when the lane "
                                 "stopped, owes its shopper the $1.25";
    ScriptedManager second;
    StartAgainAndTellRecords(second, {"25", "100", "1000"});
    EXPECT_EQ(1u, SaidHolding(strAtStop));
    EXPECT_TRUE(WaitSaid(strAgain));
    EXPECT_TRUE(WaitSaid("error: pay: " + strKept + ": the shopper is owed the $10.00; the attendant pays it back"));
    // The module brings the note's report again: taken already.
    ASSERT_TRUE(collected(second, "1000", "3"));
    ASSERT_TRUE(WaitSaid("pay: sale 1's tender 3 ($10.00) is told again by the lane; it was taken before"));

    ScriptedManager third;
    StartAgainAndTellRecords(third, {"25", "100", "1000"});
    // A mark: the application's word on the records is out once the lane is ready for an item.
    ASSERT_TRUE(third.Announce("Scanner"));
    ASSERT_TRUE(third.Send(DeviceControlPacket::DEVICE_DATA_RECEIVED_PACKET_ID, "ItemHandler", "READY_NEXT_ITEM_MSG"));
    ASSERT_FALSE(third.ReadUntil("DEVICE_ENABLE_PACKET_ID Scanner").empty());
    EXPECT_EQ(1u, SaidHolding(strKept)) << "told once over three starts";
    EXPECT_EQ(1u, SaidHolding(strAtStop));
    EXPECT_EQ(0u, SaidHolding("was cut off by the lane's stop with $1.25 taken")) << "told owed at the stop, and only there";
    EXPECT_EQ(1u, SaidHolding(strAgain)) << "the repeat told as such, once";
    m_pApplication->Stop();
}

// The stand-in's files as a power cut leaves them right after one step of a sale (the disk as
// its last syncs left it), then started again: each step is in the day's summary once, and each
// report told once as new. Each row is the step the cut follows: the report's line told; the
// payment's end in the journal; a sale cut off told owed by a start; a tender taken with no sale
// counted. One durable record of each step leaves no state with a step in one file and not the
// other.
class PowerCutLaneApplicationTest : public JournalledLaneApplicationTest
{
protected:
    void SetUp() override
    {
        JournalledLaneApplicationTest::SetUp();
        // Only the runs of the test on the disk the cut leaves.
        m_pApplication->Stop();
        m_pApplication.reset();
        std::filesystem::remove(JournalPath());
        m_pDisk.reset(new PowerCutDisk(m_strFolder));
    }
    void TearDown() override
    {
        m_pRun.reset();
        m_pDisk.reset();
        std::filesystem::remove_all(m_strFolder);
    }

    struct Run
    {
        ScriptedManager manager;
        std::unique_ptr<LaneDay> pDay;
        std::unique_ptr<LaneApplication> pApplication;
    };
    // A run of the stand-in on the disk, its day's record beside its journal; the lane tells
    // what it keeps (records) once the cash machine is known.
    void StartRun(const std::vector<std::pair<const char*, const char*>>& records)
    {
        m_pRun.reset(new Run);
        m_pRun->pDay.reset(new LaneDay(m_strFolder + "/Application.money"));
        std::string strError;
        m_pRun->pDay->Open(strError);
        // The state as a line is told, when one is asked for: what the day's files hold then.
        std::function<void(const std::string&)> fnSay = Sayer();
        const auto sayer = [this, fnSay](const std::string& strLine) {
            if (!m_strCutAtLine.empty() && strLine == m_strCutAtLine && !m_bCutAtLine)
            {
                m_cutAtLine = m_pDisk->Now();
                m_nSaidAtCutLine = SaidCount() + 1;
                m_bCutAtLine = true;
            }
            fnSay(strLine);
        };
        m_pRun->pApplication.reset(new LaneApplication(m_pRun->manager.Port(), m_items, sayer, JournalPath()));
        m_pRun->pApplication->SetDay(m_pRun->pDay.get());
        m_pRun->pApplication->Start();
        ScriptedManager& manager = m_pRun->manager;
        ASSERT_TRUE(manager.Accept());
        ASSERT_EQ("DEVICE_NOTIFY_PACKET_ID  ", manager.Next());
        ASSERT_TRUE(manager.Announce("Scanner"));
        ASSERT_TRUE(manager.Announce("CashDeviceManager"));
        // Counted before the send: the stand-in may tell the records before the send returns.
        const size_t nSaidBefore = SaidCount();
        ASSERT_TRUE(manager.Send(DeviceControlPacket::DEVICE_STATUS_UPDATE_PACKET_ID, "CashDispenser", "PayoutRecords",
                                 "", records));
        ASSERT_FALSE(WaitSaidHolding("cmd=PayoutRecords", nSaidBefore).empty());
    }
    // The shopper scans the $2.49 item and pays: tender mode granted, the acceptors enabled.
    void PayInTenderMode()
    {
        ScriptedManager& manager = m_pRun->manager;
        const auto scanned = [&manager](const char* szLabel) {
            const std::string strScan = std::string("<ScanData><ScanDataLabel>") + szLabel + "</ScanDataLabel></ScanData>";
            return manager.Send(DeviceControlPacket::DEVICE_DATA_RECEIVED_PACKET_ID, "Scanner", "", strScan.c_str());
        };
        ASSERT_TRUE(scanned(kItemLabel));
        ASSERT_FALSE(manager.ReadUntil("DEVICE_SEND_DATA_PACKET_ID ItemHandler POS_ITEM_RECEIVED_MSG").empty());
        ASSERT_TRUE(scanned(kPayLabel));
        ASSERT_FALSE(manager.ReadUntil("DEVICE_SEND_DATA_PACKET_ID ItemHandler START_TENDER_MODE").empty());
        ASSERT_TRUE(manager.Send(DeviceControlPacket::DEVICE_DATA_RECEIVED_PACKET_ID, "ItemHandler",
                                 "START_TENDER_RESPONSE",
                                 "<TenderResponse><ValidStartMode>true</ValidStartMode>"
                                 "<CurrentMode>TENDER_MODE</CurrentMode></TenderResponse>"));
        ASSERT_FALSE(manager.ReadUntil(kEnable).empty());
    }
    void Tender(const char* szAmount, const char* szNumber)
    {
        ASSERT_TRUE(m_pRun->manager.Send(DeviceControlPacket::DEVICE_DATA_RECEIVED_PACKET_ID, "CashAcceptor",
                                         "CashCollected", "", {{"Amount", szAmount}, {"SaleId", "1"}, {"TenderNumber", szNumber}}));
    }
    void Report(const char* szCents)
    {
        ASSERT_FALSE(m_pRun->manager.ReadUntil("DEVICE_SEND_DATA_PACKET_ID CashDeviceManager Dispense").empty());
        ASSERT_TRUE(m_pRun->manager.Send(DeviceControlPacket::DEVICE_DATA_RECEIVED_PACKET_ID, "CashDispenser",
                                         "DispenseChangeComplete", "",
                                         {{"RequestedDispenseAmount", szCents}, {"DispensedActual", szCents}}));
    }
    // The power cut: the run ends without its stop, the disk as the cut left it, and what the
    // run said after it never said.
    void CutTo(const PowerCutDisk::State& state, size_t nSaidAtCut)
    {
        m_pRun.reset();
        m_pDisk->CutTo(state);
        std::lock_guard<std::mutex> lock(m_sayLock);
        m_vSaid.resize(std::min(m_vSaid.size(), nSaidAtCut));
    }
    // The run stops in order: its day's summary's figures.
    std::string StopAndTellTheDay()
    {
        const size_t nFrom = SaidCount();
        m_pRun->pApplication->Stop();
        const std::vector<std::string> vSaid = WaitSaidHolding(" so far: ", nFrom);
        m_pRun.reset();
        if (vSaid.empty())
            return "no summary";
        return vSaid.back().substr(vSaid.back().find(" so far: ") + 9);
    }
    // The lines said that are this report's as new.
    size_t ReportsTold(const std::string& strPaid)
    {
        return SaidHolding("pay: paid out " + strPaid) + SaidHolding("pay: the payout cut off by the lane's stop: paid out " + strPaid);
    }
    // Whether the file synced (its path, what it holds) holds a line of the kind, with or
    // without the time a record carries, that starts with strFields after them.
    static bool HoldsRecord(const std::string& strText, char cKind, const std::string& strFields)
    {
        std::istringstream lines(strText.substr(0, strText.find('\0')));
        for (std::string strLine; std::getline(lines, strLine);)
        {
            if (strLine.size() < 2 || strLine[0] != cKind || strLine[1] != ' ')
                continue;
            std::string strRest = strLine.substr(2);
            if (strRest.size() > 20 && strRest[4] == '-' && strRest[10] == 'T')
                strRest = strRest.substr(20);
            if (strRest.compare(0, strFields.size(), strFields) == 0)
                return true;
        }
        return false;
    }
    static bool EndsWith(const std::string& strPath, const std::string& strName)
    {
        return strPath.size() >= strName.size() && strPath.compare(strPath.size() - strName.size(), strName.size(), strName) == 0;
    }

    void ClearSaid()
    {
        std::lock_guard<std::mutex> lock(m_sayLock);
        m_vSaid.clear();
    }

    std::unique_ptr<PowerCutDisk> m_pDisk;
    std::unique_ptr<Run> m_pRun;
    std::string m_strCutAtLine;
    bool m_bCutAtLine = false;
    PowerCutDisk::State m_cutAtLine;
    size_t m_nSaidAtCutLine = 0;
};

// The lane kept a quarter of sale 1 that the journal holds nothing of (its stop came before
// the application took it), and its records come after the shopper of the next sale asked to
// pay: her enable waits for them, so her sale is numbered past sale 1, whose quarter is told
// owed, and her tenders are hers.
TEST_F(JournalledLaneApplicationTest, AnEnableWaitsForTheLanesRecordsSoTheSaleItKeepsIsNeverNumberedAgain)
{
    ASSERT_TRUE(m_manager.Announce("CashDeviceManager"));
    ASSERT_TRUE(WaitSaid("DEVICE_NOTIFY_PACKET_ID CashDeviceManager/CashDeviceManager"));
    ASSERT_TRUE(PayInTenderMode());
    ASSERT_TRUE(WaitSaid("pay: tender mode; the acceptors are enabled once the lane has told its records of the start"));
    // Nothing enables the acceptors before the records: the next document is sent at the mark.
    for (const std::string& strSent : SentBeforeAMark())
        EXPECT_NE(kEnable, strSent);
    ASSERT_TRUE(m_manager.Send(DeviceControlPacket::DEVICE_STATUS_UPDATE_PACKET_ID, "CashDispenser", "PayoutRecords", "",
                               {{"TenderSaleId", "1"}, {"TendersKept", "1"}, {"TenderKept1", "25"}}));
    ASSERT_TRUE(WaitSaid("error: pay: sale 1 was cut off by the lane's stop with $0.25 more taken that was not told "
                         "then: the shopper is owed the $0.25; the attendant pays it back"));
    ASSERT_FALSE(m_manager.ReadUntil(kEnable).empty());
    ASSERT_TRUE(m_manager.Send(DeviceControlPacket::DEVICE_DATA_RECEIVED_PACKET_ID, "CashAcceptor", "CashCollected", "",
                               {{"Amount", "100"}, {"SaleId", "2"}, {"TenderNumber", "1"}}));
    ASSERT_TRUE(WaitSaid("pay: $1.00 taken; paid $1.00 of $2.49, $1.49 to pay"));
    EXPECT_EQ(1u, SaidHolding("was cut off by the lane's stop"));
}

// Records that never come hold the enable only for their bound, and that is told.
TEST_F(JournalledLaneApplicationTest, AnEnableWaitsForTheLanesRecordsOnlyForTheirBound)
{
    m_pApplication->SetRecordsWait(std::chrono::milliseconds(300));
    ASSERT_TRUE(m_manager.Announce("CashDeviceManager"));
    ASSERT_TRUE(PayInTenderMode());
    ASSERT_FALSE(m_manager.ReadUntil(kEnable).empty());
    EXPECT_EQ(1u, SaidHolding("error: pay: the lane has not told its records of the start within 300 ms of the cash "
                              "machine's announcement: the acceptors are enabled without them"));
}

// Cut as the report's line is told: a report told is never told again as new.
TEST_F(PowerCutLaneApplicationTest, APowerCutAsAReportIsToldLeavesItToldOnceAsNew)
{
    m_strCutAtLine = "pay: paid out $7.51";
    StartRun({});
    PayInTenderMode();
    Tender("1000", "1");
    Report("751");
    ASSERT_FALSE(WaitSaidHolding(m_strCutAtLine).empty());
    ASSERT_TRUE(m_bCutAtLine);
    CutTo(m_cutAtLine, m_nSaidAtCutLine);
    // The lane kept its report and tells it again at the start.
    StartRun({{"SaleId", "1.1"}, {"RequestedDispenseAmount", "751"}, {"DispensedActual", "751"}});
    EXPECT_EQ("taken $10.00, sold $2.49, change paid $7.51, owed $0.00, in doubt $0.00, to count $0.00", StopAndTellTheDay());
    EXPECT_EQ(1u, ReportsTold("$7.51")) << "the report told again as new";
}

// Cut right after the first record of a step is synced: the next runs count the step whole.
TEST_F(PowerCutLaneApplicationTest, APowerCutInsideAStepLeavesTheDayCountingItOnce)
{
    struct Row
    {
        const char* szStep;
        // The sync the cut follows: of the file named, holding a record of the kind.
        const char* szFile;
        char cKind;
        std::string strFields;
        const char* szDay;
    };
    const std::vector<Row> rows = {
        // The payment's end in the journal; the change never asked.
        {"the payment's end", "SaleJournal.txt", 'E', "1", "taken $10.00, sold $2.49, change paid $0.00, owed $7.51"},
        // A start tells a sale a stop cut off paid in part: its owed amount recorded.
        {"a sale cut off told owed", "SaleJournal.txt", 'O', "1 100", "taken $1.00, sold $0.00, change paid $0.00, owed $1.00"},
        {"a sale cut off told owed (an older journal's told word)", "SaleJournal.txt", 'U', "1.1",
         "taken $1.00, sold $0.00, change paid $0.00, owed $1.00"},
        // A tender taken with no sale, told at the start, counted.
        {"a tender taken with no sale", "SaleJournal.txt", 'K', "1 25", "taken $0.25, sold $0.00, change paid $0.25, owed $0.00"},
        {"a tender taken with no sale (in an older day's file)", "Application.money", 'T', "- 25",
         "taken $0.25, sold $0.00, change paid $0.25, owed $0.00"},
    };
    // Each step is cut once, in the form the stand-in writes it.
    int nCut = 0;
    for (const Row& row : rows)
    {
        SCOPED_TRACE(row.szStep);
        ClearSaid();
        const std::string strStep = row.szStep;
        const std::vector<std::pair<const char*, const char*>> noSale = {{"NoSaleTendersKept", "1"}, {"NoSaleTender1", "25"}};
        const auto keep = [&row](const std::string& strPath, const std::string& strText) {
            return EndsWith(strPath, row.szFile) && HoldsRecord(strText, row.cKind, row.strFields);
        };
        if (strStep.find("payment") != std::string::npos)
        {
            m_pDisk->KeepStateWhen(keep);
            StartRun({});
            PayInTenderMode();
            Tender("1000", "1");
            ASSERT_FALSE(WaitSaidHolding("pay: paying out $7.51").empty());
        }
        else if (strStep.find("cut off") != std::string::npos)
        {
            // The first run takes $1.00 of the $2.49 and is cut; the next tells it owed.
            StartRun({});
            PayInTenderMode();
            Tender("100", "1");
            ASSERT_FALSE(WaitSaidHolding("pay: $1.00 taken; paid $1.00 of $2.49").empty());
            CutTo(m_pDisk->Now(), SaidCount());
            m_pDisk->KeepStateWhen(keep);
            StartRun({});
        }
        else
        {
            m_pDisk->KeepStateWhen(keep);
            StartRun(noSale);
            ASSERT_FALSE(WaitSaidHolding("pay: paying out $0.25").empty());
        }
        PowerCutDisk::State cut;
        if (!m_pDisk->Kept(cut))
        {
            // The step is not written that way by this stand-in: nothing to cut.
            m_pRun.reset();
            m_pDisk->CutTo({});
            continue;
        }
        CutTo(cut, SaidCount());
        ++nCut;
        if (strStep.find("no sale") != std::string::npos)
        {
            // The lane never saved the payback's ask: it keeps the tender and tells it again.
            StartRun(noSale);
            Report("25");
            ASSERT_FALSE(WaitSaidHolding("pay: paid out $0.25").empty());
        }
        else
            StartRun({});
        EXPECT_EQ(std::string(row.szDay) + ", in doubt $0.00, to count $0.00", StopAndTellTheDay());
        m_pDisk->CutTo({});
    }
    EXPECT_EQ(3, nCut);
}

// A journal whose payout ask is damaged in the middle (a digit changed, its check kept): the
// report after it still tells the payout reported, so the start tells nothing of the sale as
// owed; with nothing of the payout after the damage (the next sale's tender after it) the start
// says that the journal cannot know whether it was paid out, never that the stop came before it.
TEST_F(JournalledLaneApplicationTest, ADamagedAskInTheJournalIsNeverToldAsAPayoutTheStopCameBefore)
{
    std::string strDamagedAsk = SaleJournal::Checked("A 1.1 925");
    strDamagedAsk[6] = '8';
    const std::string strSale = SaleJournal::Checked("T 1 1000 1000 75") + "\n" + SaleJournal::Checked("E 1") + "\n" +
                                strDamagedAsk + "\n";
    const std::string strStopCameBefore = "and the stop came before its $9.25 was paid out";
    const std::string strUnknown = "sale 1's payment ended before the lane's stop with $10.00 taken of its $0.75, and "
                                   "the sale journal, a line of which does not read, holds no payout of its $9.25: "
                                   "whether it was paid out is unknown";
    m_pApplication->Stop();
    {
        std::ofstream out(JournalPath(), std::ios::binary | std::ios::trunc);
        out << strSale << SaleJournal::Checked("R 1.1 925 0 0") << "\n";
    }
    ScriptedManager reported;
    StartAgainAndTellRecords(reported, {});
    EXPECT_EQ(1u, SaidHolding("error: the sale journal: line 3 of "));
    EXPECT_EQ(0u, SaidHolding("sale 1"));

    m_pApplication->Stop();
    {
        std::ofstream out(JournalPath(), std::ios::binary | std::ios::trunc);
        out << strSale << SaleJournal::Checked("T 2 25 25 75") << "\n";
    }
    ScriptedManager unknown;
    StartAgainAndTellRecords(unknown, {});
    EXPECT_EQ(1u, SaidHolding(strUnknown));
    EXPECT_EQ(0u, SaidHolding(strStopCameBefore));
    m_pApplication->Stop();
}

class LaneApplicationScannerLateTest : public LaneApplicationTest
{
protected:
    bool ScannerAnnouncedAtStart() const override { return false; }
};

// The lane ready for an item before its scanner has announced itself (its thread still
// starting on a loaded lane): an enable sent then reaches no device, and the lane would take
// no label. The application enables the scanner once the scanner is known, once.
TEST_F(LaneApplicationScannerLateTest, ALaneReadyBeforeItsScannerIsKnownHasTheScannerEnabledOnceItIs)
{
    const std::string strEnable = "DEVICE_ENABLE_PACKET_ID Scanner ";
    ASSERT_TRUE(m_manager.Send(DeviceControlPacket::DEVICE_DATA_RECEIVED_PACKET_ID, "ItemHandler", "READY_NEXT_ITEM_MSG"));
    // A mark: the item handler announced, the application opens the lane.
    ASSERT_TRUE(m_manager.Announce("ItemHandler"));
    const std::vector<std::string> vOpening =
        m_manager.ReadUntil("DEVICE_SEND_DATA_PACKET_ID ItemHandler REQUEST_SCALE_STATUS");
    ASSERT_FALSE(vOpening.empty());
    EXPECT_EQ("DEVICE_SEND_DATA_PACKET_ID ItemHandler REQUEST_SCALE_STATUS", vOpening.back());
    for (const std::string& strSent : vOpening)
        EXPECT_NE(strEnable, strSent) << "the scanner's enable went before the scanner was known";

    ASSERT_TRUE(m_manager.Announce("Scanner"));
    ASSERT_EQ(strEnable, m_manager.Next());
    // Announced again: no second enable before the next one the lane's readiness asks for.
    ASSERT_TRUE(m_manager.Announce("Scanner"));
    EXPECT_TRUE(SentBeforeAMark().empty());
}

// A cash device's errors are told: a note the lane could not credit with its amount, a cash
// module that does not answer (with the note it was stacking), one that names its text by
// that text and its key (a command the note recycler server refused), any other by its event.
TEST_F(LaneApplicationTest, ACashDeviceErrorIsToldByWhatItNames)
{
    const char* const kErrors = "CashDeviceContainsErrors";
    ASSERT_TRUE(m_manager.Send(DeviceControlPacket::DEVICE_ERROR_PACKET_ID, "NoteIn", kErrors, "",
                               {{"ErrorKey", "BILL_NOT_REPORTED"}, {"NoteAmount", "1000"}, {"NoteDisplay", "$10"}}));
    ASSERT_TRUE(m_manager.Send(DeviceControlPacket::DEVICE_ERROR_PACKET_ID, "NoteIn", kErrors, "",
                               {{"ERROR_EVENT", "CME_CAD_REQUEST_STATUS_FAIL"}, {"ErrorKey", "NOT_ANSWERING"},
                                {"NoteAmount", "100"}, {"NoteDisplay", "$1"}}));
    ASSERT_TRUE(m_manager.Send(DeviceControlPacket::DEVICE_ERROR_PACKET_ID, "CoinIn", kErrors, "",
                               {{"ERROR_EVENT", "CME_CAD_REQUEST_STATUS_FAIL"}, {"ErrorKey", "NOT_ANSWERING"}}));
    ASSERT_TRUE(m_manager.Send(DeviceControlPacket::DEVICE_ERROR_PACKET_ID, "NoteIn", kErrors, "",
                               {{"ERROR_EVENT", "CME_CAD_ACCEPTOR_FAIL_DURING_COLLECT"}}));
    ASSERT_TRUE(m_manager.Send(DeviceControlPacket::DEVICE_ERROR_PACKET_ID, "Bnr", kErrors, "",
                               {{"ErrorKey", "BNR_COMMAND_REFUSED"},
                                {"ErrorMessage", "The note recycler server refused the dispense: Command CMT_DISPENSE not "
                                                 "valid in state CSS_READY_TO_INITIALIZE"}}));
    EXPECT_TRUE(WaitSaid("cash: NoteIn: the $10 note ($10.00) was taken in and not reported stacked or returned: not "
                         "credited; the attendant counts the cassette"));
    EXPECT_TRUE(WaitSaid("cash: NoteIn: the cash module does not answer; the $1 note ($1.00) was being stacked; no "
                         "cash is taken until it answers"));
    EXPECT_TRUE(WaitSaid("cash: CoinIn: the cash module does not answer; no cash is taken until it answers"));
    EXPECT_TRUE(WaitSaid("cash: NoteIn reports an error (CME_CAD_ACCEPTOR_FAIL_DURING_COLLECT)"));
    EXPECT_TRUE(WaitSaid("cash: Bnr: The note recycler server refused the dispense: Command CMT_DISPENSE not valid in "
                         "state CSS_READY_TO_INITIALIZE (BNR_COMMAND_REFUSED)"));
    // Each packet's own line carries the note.
    EXPECT_TRUE(WaitSaid("DEVICE_ERROR_PACKET_ID NoteIn/NoteIn cmd=CashDeviceContainsErrors ErrorKey=BILL_NOT_REPORTED "
                         "NoteAmount=1000 NoteDisplay=$10"));
}

// A device error that names no key of its own is told by the device's errors, each known one
// in words as well: a note not reported stacked or returned is no bare code on the terminal.
TEST_F(LaneApplicationTest, ADevicesErrorsNamedByTheirKeysAreToldWithWhatTheyMean)
{
    struct Row
    {
        const char* szDevice;
        const char* szKeys;
        const char* szLine;
    };
    const Row rows[] = {
        {"NoteIn", "BILL_NOT_REPORTED",
         "cash: NoteIn reports BILL_NOT_REPORTED: a note it took in was not reported stacked or returned: not credited, "
         "and the attendant counts the cassette"},
        {"CoinIn", "NOT_ANSWERING,OFFLINE",
         "cash: CoinIn reports NOT_ANSWERING,OFFLINE: the cash module does not answer; no cash is taken until it answers"},
        {"CoinOut", "LOW_COIN_WARNING", "cash: CoinOut reports LOW_COIN_WARNING: a coin tube is low or empty"},
        {"NoteOut", "JAMMED", "cash: NoteOut reports JAMMED"},
    };
    for (const Row& row : rows)
        ASSERT_TRUE(m_manager.Send(DeviceControlPacket::DEVICE_ERROR_PACKET_ID, row.szDevice, "CashDeviceContainsErrors",
                                   "", {{"ERROR_EVENT", ""}, {"ErrorKeys", row.szKeys}}));
    for (const Row& row : rows)
        EXPECT_TRUE(WaitSaid(row.szLine)) << row.szKeys;
}

// The transaction ends while the enable waits for the cash machine: nothing is enabled when
// the machine announces itself later.
TEST_F(LaneApplicationTest, ATransactionEndedWhileTheEnableWaitsEnablesNothingLater)
{
    ASSERT_TRUE(PayInTenderMode());
    ASSERT_TRUE(WaitSaid("pay: tender mode; the acceptors are enabled once the cash machine has announced itself"));
    m_pApplication->EndTransaction();
    ASSERT_FALSE(m_manager.ReadUntil("DEVICE_SEND_DATA_PACKET_ID ItemHandler REQUEST_SCALE_STATUS").empty());
    ASSERT_TRUE(m_manager.Announce("CashDeviceManager"));
    for (const std::string& strSent : SentBeforeAMark())
        EXPECT_NE(kEnable, strSent);
}

// Markup inside a packet's text (a CDATA section and a comment holding the end of a
// packet, an attribute value holding '>') is text: the packet is read whole, and the one
// after it too.
TEST_F(LaneApplicationTest, MarkupInsideAPacketsTextDoesNotCutThePacketShort)
{
    const std::string strScan = std::string("<ScanData><ScanDataLabel>") + kItemLabel + "</ScanDataLabel></ScanData>";
    std::string strText = ScriptedManager::Document(DeviceControlPacket::DEVICE_DATA_RECEIVED_PACKET_ID, "Scanner", "",
                                                    strScan.c_str());
    const size_t nAt = strText.find("</ScanDataLabel>");
    ASSERT_NE(std::string::npos, nAt) << strText;
    strText.insert(nAt + 16, "<Note Seen=\"a > b\"><![CDATA[</EventPacket><EventPacket>]]></Note>"
                             "<!-- </EventPacket> -->");
    ASSERT_TRUE(m_manager.SendText(strText + ScriptedManager::Document(DeviceControlPacket::DEVICE_DATA_RECEIVED_PACKET_ID,
                                                                       "ItemHandler", "READY_NEXT_ITEM_MSG")));
    EXPECT_TRUE(WaitSaid(std::string("DEVICE_DATA_RECEIVED_PACKET_ID Scanner/Scanner ScanDataLabel=") + kItemLabel));
    EXPECT_TRUE(WaitSaid(std::string("item ") + kItemLabel + ": scan, security record and sale record sent ($2.49; total $2.49)"));
    EXPECT_TRUE(WaitSaid("DEVICE_DATA_RECEIVED_PACKET_ID ItemHandler/ItemHandler cmd=READY_NEXT_ITEM_MSG"));
    std::lock_guard<std::mutex> lock(m_sayLock);
    for (const std::string& strSaid : m_vSaid)
        EXPECT_EQ(std::string::npos, strSaid.find("unreadable")) << strSaid;
}

// A manager that writes each document behind a UTF-8 byte-order mark: every one is read,
// and the link stays.
TEST_F(LaneApplicationTest, DocumentsBehindAByteOrderMarkAreReadAndTheLinkStays)
{
    const std::string strMark = "\xEF\xBB\xBF";
    ASSERT_TRUE(m_manager.SendText(strMark + ScriptedManager::Document(DeviceControlPacket::DEVICE_ERROR_PACKET_ID,
                                                                       "First", "FirstCommand") +
                                   "\n" + strMark +
                                   ScriptedManager::Document(DeviceControlPacket::DEVICE_ERROR_PACKET_ID, "Second",
                                                             "SecondCommand")));
    EXPECT_FALSE(WaitSaidHolding("First/First").empty());
    EXPECT_FALSE(WaitSaidHolding("Second/Second").empty());
    ASSERT_TRUE(m_manager.SendText(strMark + ScriptedManager::Document(DeviceControlPacket::DEVICE_ERROR_PACKET_ID,
                                                                       "Third", "ThirdCommand")));
    EXPECT_FALSE(WaitSaidHolding("Third/Third").empty());
    std::lock_guard<std::mutex> lock(m_sayLock);
    for (const std::string& strSaid : m_vSaid)
        EXPECT_EQ(std::string::npos, strSaid.find("error: the device manager sent")) << strSaid;
}

// The change is paid out through the cash machine; what its dispensers could not pay is told
// as owed, a tender after the payment is paid back, and a payout the machine does not report
// on is told once its wait is over, and its late report when it comes.
// Mended: the application's documents waited for the manager's acknowledgement of the one
// before (up to its delayed acknowledgement, some 40 ms), so that a payout the application
// had asked and told as being paid out reached the lane after a stop that came meanwhile.
TEST_F(LaneApplicationTest, TheApplicationsLinkSendsEachDocumentAtOnce)
{
    // The application's end of the link is the socket of this process whose peer is the manager.
    int nNoDelay = -1;
    for (const auto& entry : std::filesystem::directory_iterator("/proc/self/fd"))
    {
        const int fd = std::atoi(entry.path().filename().c_str());
        sockaddr_in peer{};
        socklen_t nLength = sizeof(peer);
        if (::getpeername(fd, reinterpret_cast<sockaddr*>(&peer), &nLength) != 0 || peer.sin_family != AF_INET ||
            ntohs(peer.sin_port) != m_manager.Port())
            continue;
        socklen_t nSize = sizeof(nNoDelay);
        ASSERT_EQ(0, ::getsockopt(fd, IPPROTO_TCP, TCP_NODELAY, &nNoDelay, &nSize));
    }
    EXPECT_EQ(1, nNoDelay) << "-1: no socket of this process has the manager as its peer";
}

TEST_F(LaneApplicationTest, TheChangeIsPaidOutAndWhatIsNotPaidOutIsTold)
{
    m_pApplication->SetPayoutWait(std::chrono::milliseconds(500));
    ASSERT_TRUE(m_manager.Announce("CashDeviceManager"));
    ASSERT_TRUE(PayInTenderMode());
    ASSERT_FALSE(m_manager.ReadUntil(kEnable).empty());
    ASSERT_TRUE(m_manager.Send(DeviceControlPacket::DEVICE_DATA_RECEIVED_PACKET_ID, "CashAcceptor", "CashCollected", "",
                               {{"Amount", "1000"}}));
    const std::vector<std::string> vSent = m_manager.ReadUntil("DEVICE_SEND_DATA_PACKET_ID CashDeviceManager Dispense");
    ASSERT_FALSE(vSent.empty());
    EXPECT_EQ("DEVICE_SEND_DATA_PACKET_ID CashDeviceManager Dispense Amount=751", vSent.back());
    EXPECT_TRUE(WaitSaid("pay: total $2.49, paid $10.00, change $7.51; acceptors disabled, tender mode ended"));
    ASSERT_TRUE(m_manager.Send(DeviceControlPacket::DEVICE_DATA_RECEIVED_PACKET_ID, "CashDispenser",
                               "DispenseChangeFailed", "",
                               {{"RequestedDispenseAmount", "751"}, {"DispensedActual", "651"}}));
    EXPECT_TRUE(WaitSaid("error: pay: the lane paid out $6.51 of $7.51; $1.00 could not be paid out: the shopper is "
                         "owed it"));

    ASSERT_TRUE(m_manager.Send(DeviceControlPacket::DEVICE_DATA_RECEIVED_PACKET_ID, "CashAcceptor", "CashCollected", "",
                               {{"Amount", "100"}}));
    EXPECT_TRUE(WaitSaid("pay: $1.00 taken after the payment ended; paid back"));
    EXPECT_EQ("DEVICE_SEND_DATA_PACKET_ID CashDeviceManager Dispense Amount=100",
              m_manager.ReadUntil("DEVICE_SEND_DATA_PACKET_ID CashDeviceManager Dispense").back());
    EXPECT_TRUE(WaitSaid("error: pay: the cash machine did not report paying out $1.00 within 1 s; what it paid is "
                         "unknown"));
    // Its report after all is told, not dropped.
    ASSERT_TRUE(m_manager.Send(DeviceControlPacket::DEVICE_DATA_RECEIVED_PACKET_ID, "CashDispenser",
                               "DispenseChangeComplete", "",
                               {{"RequestedDispenseAmount", "100"}, {"DispensedActual", "100"}}));
    EXPECT_TRUE(WaitSaid("pay: the cash machine reported late: $1.00 paid out of $1.00"));
}

// Weight put in the bagging area outside a transaction: the lane waits to be asked for the
// area's status, so the application asks it and tells the shopper; inside a transaction the
// lane handles an extra item itself, and asking would clear its bagging area of the bags.
TEST_F(LaneApplicationTest, AnExtraItemOutsideATransactionHasTheApplicationAskForTheBaggingArea)
{
    auto monitor = [](const char* szState) {
        return std::string("<SecurityMonitor><SecurityMessage>EXTRA_ITEM_DETECTED</SecurityMessage><MeasuredWeight>"
                           "210</MeasuredWeight><BaseWeight>0</BaseWeight><CurrentState>") +
               szState + "</CurrentState></SecurityMonitor>";
    };
    ASSERT_TRUE(m_manager.Send(DeviceControlPacket::DEVICE_DATA_RECEIVED_PACKET_ID, "ItemHandler", "SecurityMonitorData",
                               monitor("ACTIVE_TRANS_NO_ITEM").c_str()));
    for (const std::string& strSent : SentBeforeAMark())
        EXPECT_NE("DEVICE_SEND_DATA_PACKET_ID ItemHandler REQUEST_SCALE_STATUS", strSent);

    ASSERT_TRUE(m_manager.Send(DeviceControlPacket::DEVICE_DATA_RECEIVED_PACKET_ID, "ItemHandler", "SecurityMonitorData",
                               monitor("NO_ACTIVE_TRANSACTION").c_str()));
    EXPECT_EQ("DEVICE_SEND_DATA_PACKET_ID ItemHandler REQUEST_SCALE_STATUS",
              m_manager.ReadUntil("DEVICE_SEND_DATA_PACKET_ID ItemHandler REQUEST_SCALE_STATUS").back());
    EXPECT_TRUE(WaitSaid("bagging area: 210 g put in before the first scan; the lane clears its bagging area: scan the "
                         "item, or take it out"));
}

// A label read before the lane saw its weight: the lane takes the weight as that item's and
// starts the transaction with it, so its extra item, told as outside a transaction, is not
// the application's to clear. Asked for the area's status then, the lane would clear its
// bagging area with the item in it and refuse the pay button.
TEST_F(LaneApplicationTest, AnExtraItemBehindALabelAlreadyReadLeavesTheBaggingAreaToTheLane)
{
    ASSERT_TRUE(Scanned(kItemLabel));
    ASSERT_FALSE(m_manager.ReadUntil("DEVICE_SEND_DATA_PACKET_ID ItemHandler POS_ITEM_RECEIVED_MSG").empty());
    ASSERT_TRUE(m_manager.Send(DeviceControlPacket::DEVICE_DATA_RECEIVED_PACKET_ID, "ItemHandler", "SecurityMonitorData",
                               "<SecurityMonitor><SecurityMessage>EXTRA_ITEM_DETECTED</SecurityMessage><MeasuredWeight>"
                               "110</MeasuredWeight><BaseWeight>0</BaseWeight><CurrentState>NO_ACTIVE_TRANSACTION"
                               "</CurrentState></SecurityMonitor>"));
    for (const std::string& strSent : SentBeforeAMark())
        EXPECT_NE("DEVICE_SEND_DATA_PACKET_ID ItemHandler REQUEST_SCALE_STATUS", strSent);
}

// A clearing the lane leaves without a clear scale, taking the weight as the item just
// scanned: the clearing at the transaction's end is told, though its weight is the same.
TEST_F(LaneApplicationTest, TheClearingAtATransactionsEndIsToldThoughAnEarlierOneLeftTheSameWeight)
{
    const std::string strClearing =
        "<SecurityMonitor><SecurityMessage>SCALE_NOT_ZERO</SecurityMessage><MeasuredWeight>240</MeasuredWeight>"
        "<BaseWeight>0</BaseWeight><CurrentState>CLEARING_BAGGING_AREA</CurrentState></SecurityMonitor>";
    const std::string strTakeOut = "bagging area: take out what lies in it (240 g); the lane takes items once it is empty";
    ASSERT_TRUE(m_manager.Announce("CashDeviceManager"));
    ASSERT_TRUE(m_manager.Send(DeviceControlPacket::DEVICE_DATA_RECEIVED_PACKET_ID, "ItemHandler", "SecurityMonitorData",
                               strClearing.c_str()));
    ASSERT_TRUE(WaitSaid(strTakeOut));
    ASSERT_TRUE(PayInTenderMode());
    ASSERT_FALSE(m_manager.ReadUntil(kEnable).empty());
    ASSERT_TRUE(m_manager.Send(DeviceControlPacket::DEVICE_DATA_RECEIVED_PACKET_ID, "CashAcceptor", "CashCollected", "",
                               {{"Amount", "1000"}}));
    ASSERT_TRUE(WaitSaid("transaction completed sent"));
    ASSERT_TRUE(m_manager.Send(DeviceControlPacket::DEVICE_DATA_RECEIVED_PACKET_ID, "ItemHandler", "SecurityMonitorData",
                               strClearing.c_str()));
    EXPECT_TRUE(WaitSaid(strTakeOut, 2));
}

// A label the lane ignored (its scanner disabled) before the application heard why: the
// lane's item handler disables the scanner for an item put in without a scan and then tells
// the application, which the scanner's word may overtake by far on a loaded lane. The reason
// is told with the label however late it comes; the pause stands for that lane.
TEST_F(LaneApplicationTest, ALabelIgnoredBeforeItsReasonIsToldWithTheReasonHoweverLateItComes)
{
    ASSERT_TRUE(m_manager.Send(DeviceControlPacket::DEVICE_DATA_RECEIVED_PACKET_ID, "Scanner",
                               "BARCODE_IGNORED_DUE_TO_DISABLE"));
    ASSERT_FALSE(WaitSaidHolding("cmd=BARCODE_IGNORED_DUE_TO_DISABLE").empty());
    std::this_thread::sleep_for(std::chrono::milliseconds(400));
    ASSERT_TRUE(m_manager.Send(DeviceControlPacket::DEVICE_DATA_RECEIVED_PACKET_ID, "ItemHandler", "SecurityMonitorData",
                               "<SecurityMonitor><SecurityMessage>EXTRA_ITEM_DETECTED</SecurityMessage><MeasuredWeight>"
                               "240</MeasuredWeight><BaseWeight>0</BaseWeight><CurrentState>ACTIVE_TRANS_NO_ITEM"
                               "</CurrentState></SecurityMonitor>"));
    EXPECT_TRUE(WaitSaid("scan: a label was read while 240 g put in without a scan lie in the bagging area: nothing "
                         "sold; take out the item (240 g), then scan it"));
    std::lock_guard<std::mutex> lock(m_sayLock);
    for (const std::string& strSaid : m_vSaid)
        EXPECT_EQ(std::string::npos, strSaid.find("while the lane takes no items")) << strSaid;
}

// A label ignored for no reason the lane gives is told once the lane is ready for the next
// item (before the application enables the scanner again), or when it says nothing at all,
// once the label's wait is over.
TEST_F(LaneApplicationTest, ALabelIgnoredWithoutAReasonIsToldOnceTheLaneIsReadyOrItsWaitIsOver)
{
    const std::string strTold = "scan: a label was read while the lane takes no items: nothing sold; the shopper is "
                                "asked to scan it again once the lane is ready";
    m_pApplication->SetIgnoredLabelWait(std::chrono::hours(1));
    ASSERT_TRUE(m_manager.Send(DeviceControlPacket::DEVICE_DATA_RECEIVED_PACKET_ID, "Scanner",
                               "BARCODE_IGNORED_DUE_TO_DISABLE"));
    SentBeforeAMark();
    EXPECT_TRUE(Said(strTold));

    m_pApplication->SetIgnoredLabelWait(std::chrono::milliseconds(50));
    const size_t nFrom = SaidCount();
    ASSERT_TRUE(m_manager.Send(DeviceControlPacket::DEVICE_DATA_RECEIVED_PACKET_ID, "Scanner",
                               "BARCODE_IGNORED_DUE_TO_DISABLE"));
    const std::vector<std::string> vSaid = WaitSaidHolding("while the lane takes no items", nFrom);
    ASSERT_FALSE(vSaid.empty());
    EXPECT_EQ(strTold, vSaid.back());
}

// A document past the link's bound is dropped to its end: neither its children nor the
// packet it carries come out as documents of their own, and the next document is read.
TEST_F(LaneApplicationTest, ADocumentPastTheBoundIsDroppedToItsEndAndTheNextOneIsRead)
{
    std::string strPadding;
    for (int i = 0; i < 140000; ++i)
        strPadding += "<a>t</a>";
    const size_t nFrom = SaidCount();
    ASSERT_TRUE(m_manager.SendText("<?xml version=\"1.0\"?><EventPacket><Padding>" + strPadding + "</Padding><Contained>" +
                                   Carried("Carried") + "</Contained><![CDATA[</EventPacket>]]></EventPacket>"));
    ASSERT_TRUE(m_manager.Send(DeviceControlPacket::DEVICE_ERROR_PACKET_ID, "After", "AfterCommand"));
    const std::vector<std::string> vSaid = WaitSaidHolding("After/After", nFrom);
    ASSERT_EQ(2u, vSaid.size()) << (vSaid.empty() ? "" : vSaid.front());
    EXPECT_EQ("error: the device manager sent a document of more than 1048576 bytes; dropped to its end", vSaid[0]);
}

// Bytes that are no XML document in the middle of a document: where the next document
// starts is unknown, so the application ends the link rather than read the rest as
// documents.
TEST_F(LaneApplicationTest, BytesThatAreNoXMLDocumentEndTheLink)
{
    const size_t nFrom = SaidCount();
    ASSERT_TRUE(m_manager.SendText("<?xml version=\"1.0\"?><EventPacket><a>< b</a>" + Carried("Carried") +
                                   "</EventPacket>"));
    const std::vector<std::string> vSaid = WaitSaidHolding("bytes that are no XML document; the link ends", nFrom);
    ASSERT_EQ(1u, vSaid.size());
    EXPECT_EQ(0u, vSaid[0].find("error: the device manager sent ")) << vSaid[0];
    // The manager sees the link closed.
    EXPECT_EQ("", m_manager.Next());
}

} // namespace
