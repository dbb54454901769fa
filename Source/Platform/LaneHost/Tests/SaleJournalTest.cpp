// The stand-in's sale journal: what a run wrote is what the next reads, a last line cut off by
// a stop is dropped while any other damage is told, a run's rewrite keeps only what is open
// (and the sale numbers go on), and the payouts journalled with a sale's id are told once:
// a report the journal holds as taken is not told again, and the payouts of a run a stop cut
// off are told from what the lane holds of them.
#include <gtest/gtest.h>

#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include "CashPacket.h"
#include "DeviceControlPacket.h"
#include "LaneDay.h"
#include "LanePayouts.h"
#include "PowerCutDisk.h"
#include "SaleJournal.h"
#include "SaleTenders.h"
#include "../../../Framework/Thessel/Tests/ScratchFolder.h"
#include "StartTakeUp.h"
#include "ThesselFactory.h"
#include "XMLDataWrapper.h"

namespace
{

namespace fs = std::filesystem;
using LaneHostApplication::JournalRecord;
using LaneHostApplication::JournalSale;
using LaneHostApplication::LaneDay;
using LaneHostApplication::LanePayouts;
using LaneHostApplication::NoSaleRecord;
using LaneHostApplication::RecountRecord;
using LaneHostApplication::SaleJournal;
using LaneHostApplication::SaleTenders;
using LaneHostApplication::StartTakeUp;
using LaneHostApplication::SettledRecord;
using LaneHostApplication::StartRecord;
using LaneHostApplication::StopRecord;

using LaneHostTesting::CashPacket;
using LaneHostTesting::PowerCutDisk;

// The local time of a minute of January 2027.
std::time_t JanuaryMinute(int nDay, int nHour, int nMinute)
{
    std::tm local = {};
    local.tm_year = 2027 - 1900;
    local.tm_mday = nDay;
    local.tm_hour = nHour;
    local.tm_min = nMinute;
    local.tm_isdst = -1;
    return std::mktime(&local);
}

class SaleJournalTest : public ::testing::Test
{
protected:
    static void SetUpTestSuite() { XMLDataWrapper::InitializeXMLEngine(); }

    void SetUp() override
    {
        m_folder = MakeScratchFolder("sale-journal-");
        m_strPath = (m_folder / "SaleJournal.txt").string();
    }
    void TearDown() override { fs::remove_all(m_folder); }

    // The journal a run before left: the sale nSale's first tender (nCents) taken, the sale
    // ended and $0.25 told owed; the next run's journal forgets that sale.
    void WriteSaleEndedOwing(long nSale, long nCents)
    {
        fs::remove(m_strPath);
        SaleJournal journal(m_strPath);
        ASSERT_TRUE(journal.Open(m_strError)) << m_strError;
        ASSERT_TRUE(journal.Tender(nSale, nCents, nCents, 75, m_strError, 1));
        ASSERT_TRUE(journal.Ended(nSale, m_strError));
        ASSERT_TRUE(journal.ToldOwed(nSale, 25, m_strError));
    }

    std::string Text()
    {
        std::ifstream in(m_strPath, std::ios::binary);
        std::stringstream text;
        text << in.rdbuf();
        return text.str();
    }
    void Write(const std::string& strText)
    {
        std::ofstream out(m_strPath, std::ios::binary | std::ios::trunc);
        out << strText;
    }

    fs::path m_folder;
    std::string m_strPath;
    std::string m_strError;
};

TEST_F(SaleJournalTest, WhatARunWroteIsReadByTheNextAndOnlyWhatIsOpenIsKept)
{
    {
        SaleJournal journal(m_strPath);
        ASSERT_TRUE(journal.Open(m_strError)) << m_strError;
        EXPECT_EQ(1, journal.NextSale());
        // Sale 1: paid, its change reported. Sale 2: change asked, no report. Sale 3: paid in part.
        ASSERT_TRUE(journal.Tender(1, 1000, 1000, 75, m_strError));
        ASSERT_TRUE(journal.Ended(1, m_strError));
        EXPECT_EQ("1.1", journal.NextPayoutId(1));
        ASSERT_TRUE(journal.Asked("1.1", 925, m_strError));
        EXPECT_TRUE(journal.Awaited("1.1"));
        ASSERT_TRUE(journal.Reported("1.1", 925, 0, 0, m_strError));
        EXPECT_TRUE(journal.ReportTaken("1.1"));
        EXPECT_FALSE(journal.Awaited("1.1"));
        ASSERT_TRUE(journal.Tender(2, 1000, 1000, 37, m_strError));
        ASSERT_TRUE(journal.Ended(2, m_strError));
        ASSERT_TRUE(journal.Asked("2.1", 963, m_strError));
        ASSERT_TRUE(journal.Tender(3, 25, 25, 200, m_strError));
        ASSERT_TRUE(journal.Tender(3, 100, 125, 200, m_strError));
    }
    for (int nRun = 0; nRun < 2; ++nRun)
    {
        SCOPED_TRACE(nRun == 0 ? "the next run" : "the run after, on the rewritten journal");
        SaleJournal journal(m_strPath);
        ASSERT_TRUE(journal.Open(m_strError)) << m_strError;
        EXPECT_EQ(4, journal.NextSale()) << "a sale number is never given twice";
        const std::vector<JournalSale> open = journal.OpenSales();
        ASSERT_EQ(2u, open.size());
        EXPECT_EQ(2, open[0].nNumber);
        EXPECT_TRUE(open[0].bEnded);
        ASSERT_EQ(1u, open[0].payouts.size());
        EXPECT_EQ("2.1", open[0].payouts[0].strId);
        EXPECT_EQ(963, open[0].payouts[0].nCents);
        EXPECT_TRUE(journal.Awaited("2.1"));
        EXPECT_EQ(3, open[1].nNumber);
        EXPECT_FALSE(open[1].bEnded);
        EXPECT_EQ(125, open[1].nPaid);
        EXPECT_EQ(200, open[1].nTotal);
        EXPECT_EQ("2.2", journal.NextPayoutId(2));
    }
    // A sale done is not carried over: only the day's records of its steps name it.
    std::istringstream lines(Text().substr(0, Text().find('\0')));
    for (std::string strLine; std::getline(lines, strLine);)
    {
        LaneHostApplication::JournalRecord record;
        ASSERT_TRUE(LaneHostApplication::ReadJournalLine(strLine, record)) << strLine;
        EXPECT_TRUE(!LaneHostApplication::TimeOf(record).empty() || strLine.find("1.1") == std::string::npos)
            << "a sale done is carried over: " << strLine;
    }
}

// A tender is taken by the lane's number of it in its sale: one taken before is known as
// such, in the journal that wrote it and after its rewrite, and so is every tender of a sale
// done (the journal no longer holds it); a tender record of an older journal, without a
// number, still reads. A sale that ended owing the shopper before its payout was asked stays
// open until what it owes is told.
TEST_F(SaleJournalTest, TendersAreTakenOnceByTheLanesNumberAndASaleOwingWithoutItsPayoutStaysOpen)
{
    Write(SaleJournal::Checked("T 3 25 25 75") + "\n");
    {
        SaleJournal journal(m_strPath);
        ASSERT_TRUE(journal.Open(m_strError)) << m_strError;
        ASSERT_NE(nullptr, journal.SaleOf(3));
        EXPECT_EQ(25, journal.SaleOf(3)->nPaid);
        EXPECT_EQ(0, journal.SaleOf(3)->nTenders);
        ASSERT_TRUE(journal.Ended(3, m_strError));
        ASSERT_TRUE(journal.ToldOwed(3, 25, m_strError));
        ASSERT_TRUE(journal.Tender(5, 25, 25, 75, m_strError, 1));
        ASSERT_TRUE(journal.Tender(5, 1000, 1025, 75, m_strError, 2));
        ASSERT_TRUE(journal.Ended(5, m_strError));
    }
    struct Row
    {
        long nSale;
        long nNumber;
        bool bTaken;
    };
    const std::vector<Row> rows = {{5, 1, true}, {5, 2, true}, {5, 3, false}, {3, 1, true},
                                   {4, 1, true}, {6, 1, false}};
    {
        SaleJournal journal(m_strPath);
        ASSERT_TRUE(journal.Open(m_strError)) << m_strError;
        const std::vector<JournalSale> open = journal.OpenSales();
        ASSERT_EQ(1u, open.size()) << "sale 3 is done: what it owed was told";
        EXPECT_EQ(5, open[0].nNumber) << "ended owing its change, no payout asked";
        EXPECT_EQ(950, SaleJournal::OwedAtEnd(open[0]));
        EXPECT_EQ(2, open[0].nTenders);
        for (const Row& row : rows)
            EXPECT_EQ(row.bTaken, journal.TenderTaken(row.nSale, row.nNumber)) << row.nSale << "." << row.nNumber;
        ASSERT_TRUE(journal.ToldOwed(5, 950, m_strError));
        EXPECT_TRUE(journal.OpenSales().empty());
    }
    SaleJournal journal(m_strPath);
    ASSERT_TRUE(journal.Open(m_strError)) << m_strError;
    EXPECT_TRUE(journal.OpenSales().empty());
    EXPECT_EQ(nullptr, journal.SaleOf(5));
    EXPECT_EQ(6, journal.NextSale());
    for (const Row& row : rows)
        EXPECT_EQ(row.bTaken || row.nSale < 6, journal.TenderTaken(row.nSale, row.nNumber))
            << "sale " << row.nSale << " is done: " << row.nNumber;
    // A tender numbered 0 is no record.
    Write(SaleJournal::Checked("T 7 25 25 75 0") + "\n" + SaleJournal::Checked("E 7") + "\n");
    SaleJournal damaged(m_strPath);
    EXPECT_FALSE(damaged.Open(m_strError));
}

// Each line is checked: a stop that cut the last one off leaves a journal that reads; a line
// damaged in the middle is told, and the rest still reads. The no-sale tenders an ask pays
// back are read with it (an older journal's names none) and kept by the rewrite; a B that does
// not read, or whose ask did not, names none.
TEST_F(SaleJournalTest, ALastLineCutOffIsDroppedAndOtherDamageIsTold)
{
    const std::string strTender = SaleJournal::Checked("T 4 100 100 249");
    const std::string strAsked = SaleJournal::Checked("A 4.1 500");
    struct Row
    {
        const char* szCase;
        std::string strText;
        bool bReads;
        long nPaid;       // sale 4's, as read
        bool bAsked;      // its payout 4.1 read as asked
        // The tenders booked for no sale its ask pays back (B), kept by the rewrite.
        std::vector<std::pair<long, long>> paysBack;
        // Its A marked as paying back tenders whose B did not read.
        bool bPaysBackUnknown;
    };
    std::string strBadCheck = strAsked;
    strBadCheck[strBadCheck.size() - 1] = strBadCheck.back() == '0' ? '1' : '0';
    std::string strDamagedAsk = strAsked;
    strDamagedAsk[4] = '7';
    const std::string strPaysBack = SaleJournal::Checked("B 4.1 1/25,3/100") + "\n";
    const std::string strMarked = SaleJournal::Checked("A 4.1 0500");
    const std::vector<Row> rows = {
        {"whole", strTender + "\n" + strAsked + "\n", true, 100, true, {}, false},
        {"an ask with the no-sale tenders it pays back", strTender + "\n" + strAsked + "\n" + strPaysBack, true, 100,
         true, {{1, 25}, {3, 100}}, false},
        {"a marked ask with its tenders", strTender + "\n" + strMarked + "\n" + strPaysBack, true, 100, true,
         {{1, 25}, {3, 100}}, false},
        {"a marked ask, its B torn", strTender + "\n" + strMarked + "\n" + strPaysBack.substr(0, 10), true, 100, true,
         {}, true},
        {"a marked ask, the write torn after it", strTender + "\n" + strMarked + "\n", true, 100, true, {}, true},
        {"a marked ask, its B damaged", strMarked + "\n" + SaleJournal::Checked("B 4.1 1-25") + "\n" + strTender + "\n",
         false, 100, true, {}, true},
        {"a B that does not read", strAsked + "\n" + SaleJournal::Checked("B 4.1 1-25") + "\n" + strTender + "\n",
         false, 100, true, {}, false},
        {"a B of the tender 0", strAsked + "\n" + SaleJournal::Checked("B 4.1 0/25") + "\n" + strTender + "\n", false,
         100, true, {}, false},
        {"a B whose ask did not read", strDamagedAsk + "\n" + strPaysBack + strTender + "\n", false, 100, false, {}, false},
        {"the last line without its newline", strTender + "\n" + strAsked.substr(0, 6), true, 100, false, {}, false},
        {"the last line's check torn", strTender + "\n" + strBadCheck + "\n", true, 100, false, {}, false},
        {"a line in the middle damaged", "T 4 1 1 2 #00000000\n" + strAsked + "\n", false, 0, true, {}, false},
        {"a record of no kind", SaleJournal::Checked("X 4") + "\n" + strAsked + "\n", false, 0, true, {}, false},
        {"a record with a field too many", SaleJournal::Checked("A 4.1 500 7") + "\n" + strTender + "\n", false, 100,
         false, {}, false},
        {"an amount that is no number", SaleJournal::Checked("T 4 1x0 100 249") + "\n" + strAsked + "\n", false, 0,
         true, {}, false},
    };
    for (const Row& row : rows)
    {
        SCOPED_TRACE(row.szCase);
        Write(row.strText);
        SaleJournal journal(m_strPath);
        m_strError.clear();
        EXPECT_EQ(row.bReads, journal.Open(m_strError)) << m_strError;
        EXPECT_EQ(row.bReads, m_strError.empty()) << m_strError;
        const std::vector<JournalSale> open = journal.OpenSales();
        ASSERT_EQ(1u, open.size());
        EXPECT_EQ(row.nPaid, open[0].nPaid);
        EXPECT_EQ(row.bAsked, journal.Awaited("4.1"));
        EXPECT_EQ(row.paysBack, journal.PaysBack("4.1"));
        EXPECT_EQ(row.bPaysBackUnknown, journal.PaysBackUnknown("4.1"));
        // The mark leaves the cents as they read without it.
        if (row.bAsked && !open[0].payouts.empty())
        {
            EXPECT_EQ(500, open[0].payouts[0].nCents);
        }
        // The run goes on writing after what it read.
        EXPECT_TRUE(journal.Ended(4, m_strError)) << m_strError;
        SaleJournal next(m_strPath);
        EXPECT_TRUE(next.Open(m_strError)) << m_strError;
        EXPECT_EQ(row.paysBack, next.PaysBack("4.1"));
        EXPECT_EQ(row.bPaysBackUnknown, next.PaysBackUnknown("4.1"));
    }
}

// The ask's own write torn by a power cut at any byte: the ask and the tenders it pays back are
// one record, so it is read whole or not at all (it never went), never as one that pays back
// nothing.
TEST_F(SaleJournalTest, AnAskTornFromItsTendersIsKnownToPayBackWhatWasLost)
{
    size_t nAskStart = 0;
    {
        SaleJournal journal(m_strPath);
        ASSERT_TRUE(journal.Open(m_strError));
        nAskStart = Text().find('\0');
        ASSERT_TRUE(journal.Asked("4.1", 500, m_strError, {{1, 25}}));
    }
    std::string strWhole = Text();
    strWhole.erase(std::min(strWhole.size(), strWhole.find('\0')));
    ASSERT_LT(nAskStart, strWhole.size());
    for (size_t nCut = nAskStart; nCut <= strWhole.size(); ++nCut)
    {
        SCOPED_TRACE(nCut);
        Write(strWhole.substr(0, nCut));
        SaleJournal journal(m_strPath);
        ASSERT_TRUE(journal.Open(m_strError)) << m_strError;
        const bool bWhole = nCut == strWhole.size();
        EXPECT_EQ(bWhole, journal.Awaited("4.1"));
        EXPECT_FALSE(journal.PaysBackUnknown("4.1"));
        EXPECT_EQ(bWhole ? 1u : 0u, journal.PaysBack("4.1").size());
    }
}

// One record in the middle damaged (a digit of a payout's ask changed, its check kept): a
// report after it still says that the payout was asked and reported, so its sale is done and
// nothing of it is owed; an ask damaged with nothing after it of its payout leaves the sale
// ended without a payout, and the journal says that a line of it is damaged.
TEST_F(SaleJournalTest, AReportWhoseAskDoesNotReadStillSaysThePayoutWasAskedAndReported)
{
    std::string strDamagedAsk = SaleJournal::Checked("A 4.1 925");
    strDamagedAsk[6] = '8';
    const std::string strSale = SaleJournal::Checked("T 4 1000 1000 75") + "\n" + SaleJournal::Checked("E 4") + "\n" +
                                strDamagedAsk + "\n";
    struct Row
    {
        const char* szCase;
        std::string strAfter;
        size_t nOpen;  // sales open, as read
    };
    const std::vector<Row> rows = {
        {"its report intact", SaleJournal::Checked("R 4.1 925 0 0"), 0},
        {"told without a report", SaleJournal::Checked("U 4.1"), 0},
        {"nothing of it after", SaleJournal::Checked("T 5 25 25 75"), 2},
    };
    for (const Row& row : rows)
    {
        SCOPED_TRACE(row.szCase);
        Write(strSale + row.strAfter + "\n");
        SaleJournal journal(m_strPath);
        m_strError.clear();
        EXPECT_FALSE(journal.Open(m_strError));
        EXPECT_NE(std::string::npos, m_strError.find("line 3 of ")) << m_strError;
        EXPECT_TRUE(journal.Damaged());
        const std::vector<JournalSale> open = journal.OpenSales();
        ASSERT_EQ(row.nOpen, open.size());
        // Done, it is forgotten: nothing of it is awaited.
        EXPECT_EQ(row.nOpen == 0, journal.SaleOf(4) == nullptr);
        EXPECT_FALSE(journal.Awaited("4.1"));
        if (row.nOpen > 0)
        {
            EXPECT_TRUE(open[0].bEnded);
            EXPECT_TRUE(open[0].payouts.empty());
        }
        // The rewrite keeps what is open, which reads whole at the next start.
        SaleJournal next(m_strPath);
        EXPECT_TRUE(next.Open(m_strError)) << m_strError;
        EXPECT_FALSE(next.Damaged());
        EXPECT_EQ(row.nOpen, next.OpenSales().size());
    }
}

// An append is written over the zeros kept beyond the records (its sync then writes no size),
// and past them the zeros are renewed: what was written reads back whole either way.
TEST_F(SaleJournalTest, AppendsChangeNoSizeUntilTheKeptZerosRunOutAndAllReadsBack)
{
    long nPaid = 0;
    {
        SaleJournal journal(m_strPath);
        ASSERT_TRUE(journal.Open(m_strError)) << m_strError;
        const auto nSize = fs::file_size(m_strPath);
        ASSERT_TRUE(journal.Tender(1, 1000, nPaid += 1000, 0, m_strError));
        EXPECT_EQ(nSize, fs::file_size(m_strPath));
        // About 30 bytes a record: past the 64 KiB kept.
        for (int n = 0; n < 2400; ++n)
            ASSERT_TRUE(journal.Tender(1, 1000, nPaid += 1000, 0, m_strError)) << m_strError;
        EXPECT_LT(nSize, fs::file_size(m_strPath));
    }
    SaleJournal journal(m_strPath);
    ASSERT_TRUE(journal.Open(m_strError)) << m_strError;
    const std::vector<JournalSale> open = journal.OpenSales();
    ASSERT_EQ(1u, open.size());
    EXPECT_EQ(nPaid, open[0].nPaid);
}

TEST_F(SaleJournalTest, AnUnwritableJournalIsAFailureThatSaysWhy)
{
    const fs::path folder = m_folder / "gone";
    SaleJournal journal((folder / "SaleJournal.txt").string());
    EXPECT_FALSE(journal.Open(m_strError));
    EXPECT_NE(std::string::npos, m_strError.find("cannot write")) << m_strError;
    m_strError.clear();
    EXPECT_FALSE(journal.Tender(1, 25, 25, 100, m_strError));
    EXPECT_NE(std::string::npos, m_strError.find((folder / "SaleJournal.txt").string())) << m_strError;
}

class JournalledPayoutsTest : public SaleJournalTest
{
protected:
    // A payouts owner on the journal, whose asks are kept with their ids.
    std::unique_ptr<LanePayouts> Payouts(SaleJournal& journal)
    {
        return std::unique_ptr<LanePayouts>(new LanePayouts(
            [this](long nCents, const std::string& strId, std::string&) {
                m_vAsked.emplace_back(strId, nCents);
                return true;
            },
            [this](const std::string& strLine) { m_vSaid.push_back(strLine); }, &journal));
    }
    // An earlier run's journal: the payout 2.1 of $9.25 asked, its report never taken.
    void AskedBeforeTheStop()
    {
        SaleJournal journal(m_strPath);
        ASSERT_TRUE(journal.Open(m_strError));
        ASSERT_TRUE(journal.Asked("2.1", 925, m_strError));
    }
    std::vector<std::pair<std::string, long>> m_vAsked;
    std::vector<std::string> m_vSaid;
};

// The ask is journalled with its id before it goes and carries it; its report is taken by it
// once: the same report told again (as the lane does at each start until the next ask) is
// not told twice.
TEST_F(JournalledPayoutsTest, EachReportIsTakenOnceByItsSale)
{
    SaleJournal journal(m_strPath);
    ASSERT_TRUE(journal.Open(m_strError));
    std::unique_ptr<LanePayouts> pPayouts = Payouts(journal);
    pPayouts->SetSale(7);
    pPayouts->PayOut(925, "change");
    ASSERT_EQ(1u, m_vAsked.size());
    EXPECT_EQ("7.1", m_vAsked[0].first);
    EXPECT_TRUE(journal.Awaited("7.1")) << "the ask is in the journal before it goes";
    const Properties report = {{"SaleId", "7.1"}, {"RequestedDispenseAmount", "925"}, {"DispensedActual", "925"}};
    pPayouts->HandleReport(*CashPacket(DeviceControlPacket::DEVICE_DATA_RECEIVED_PACKET_ID, "DispenseChangeComplete", report));
    EXPECT_TRUE(journal.ReportTaken("7.1"));
    pPayouts->HandleReport(*CashPacket(DeviceControlPacket::DEVICE_DATA_RECEIVED_PACKET_ID, "DispenseChangeComplete", report));
    pPayouts->HandleRecords(*CashPacket(DeviceControlPacket::DEVICE_STATUS_UPDATE_PACKET_ID, "PayoutRecords", report));
    EXPECT_EQ((std::vector<std::string>{"pay: paying out $9.25", "pay: paid out $9.25"}), m_vSaid);
}

// The report the lane kept from before it knew its module started afresh may come in its
// records behind the lane's word that the doubt is left to the count: its doubt is the
// count's, and the stop does not tell it again as awaiting a dispenser.
TEST_F(JournalledPayoutsTest, AKeptReportInTheRecordsBehindTheWordOfTheCountIsTheCounts)
{
    ASSERT_NO_FATAL_FAILURE(AskedBeforeTheStop());
    SaleJournal journal(m_strPath);
    ASSERT_TRUE(journal.Open(m_strError));
    std::unique_ptr<LanePayouts> pPayouts = Payouts(journal);
    pPayouts->AwaitCutOff("2.1", 925);
    pPayouts->LeftToCount(900);
    pPayouts->LeftToCount(25);
    pPayouts->HandleRecords(*CashPacket(DeviceControlPacket::DEVICE_STATUS_UPDATE_PACKET_ID, "PayoutRecords",
                                        {{"SaleId", "2.1"},
                                         {"Report", "DispenseChangeFailed"},
                                         {"RequestedDispenseAmount", "925"},
                                         {"DispensedActual", "0"},
                                         {"AmountInDoubt", "925"}}));
    pPayouts->TellAtStop();
    ASSERT_FALSE(m_vSaid.empty());
    EXPECT_EQ("error: pay: the payout cut off by the lane's stop: the lane paid out $0.00 of $9.25; what it paid of "
              "$9.25 is unknown until the attendant counts the dispenser",
              m_vSaid.back());
}

// While the lane takes up a payout cut off by the stop it takes no other: the next ask waits
// for the take-up's report, as for a payout in progress.
TEST_F(JournalledPayoutsTest, TheNextAskWaitsForThePayoutTheLaneTakesUp)
{
    ASSERT_NO_FATAL_FAILURE(AskedBeforeTheStop());
    SaleJournal journal(m_strPath);
    ASSERT_TRUE(journal.Open(m_strError));
    std::unique_ptr<LanePayouts> pPayouts = Payouts(journal);
    pPayouts->AwaitCutOff("2.1", 925);
    pPayouts->HandleRecords(
        *CashPacket(DeviceControlPacket::DEVICE_STATUS_UPDATE_PACKET_ID, "PayoutRecords", {{"PayingSaleId", "2.1"}}));
    pPayouts->SetSale(3);
    pPayouts->PayOut(963, "change");
    EXPECT_TRUE(m_vAsked.empty()) << "asked while the lane takes up a payout";
    pPayouts->HandleReport(*CashPacket(DeviceControlPacket::DEVICE_DATA_RECEIVED_PACKET_ID, "DispenseChangeComplete",
                                       {{"SaleId", "2.1"},
                                        {"TakenUpAtStart", "true"},
                                        {"RequestedDispenseAmount", "925"},
                                        {"DispensedActual", "925"}}));
    ASSERT_EQ(1u, m_vAsked.size());
    EXPECT_EQ((std::pair<std::string, long>("3.1", 963)), m_vAsked[0]);
    EXPECT_EQ("pay: change $9.63 is paid out after the payout in progress", m_vSaid.at(1));
    EXPECT_EQ("pay: the payout cut off by the lane's stop: paid out $9.25", m_vSaid.at(2));
}

// A payout asked before any sale of the run (a tender taken outside one, paid back) is a sale
// of its own in the journal, and the next sale is numbered after it.
TEST_F(JournalledPayoutsTest, APayoutBeforeAnySaleIsASaleOfItsOwn)
{
    SaleJournal journal(m_strPath);
    ASSERT_TRUE(journal.Open(m_strError));
    std::unique_ptr<LanePayouts> pPayouts = Payouts(journal);
    pPayouts->PayOut(25, "paid back");
    ASSERT_EQ(1u, m_vAsked.size());
    EXPECT_EQ("1.1", m_vAsked[0].first);
    EXPECT_TRUE(journal.Awaited("1.1"));
    EXPECT_EQ(2, journal.NextSale());
}

// A run cut off with payouts asked and not reported: the next start tells each from what the
// lane holds of it, once; a payout the lane holds no record of was never paid.
TEST_F(JournalledPayoutsTest, PayoutsCutOffAreToldFromWhatTheLaneHolds)
{
    {
        SaleJournal journal(m_strPath);
        ASSERT_TRUE(journal.Open(m_strError));
        for (const char* szId : {"1.1", "2.1", "3.1"})
            ASSERT_TRUE(journal.Asked(szId, 925, m_strError));
    }
    SaleJournal journal(m_strPath);
    ASSERT_TRUE(journal.Open(m_strError));
    std::unique_ptr<LanePayouts> pPayouts = Payouts(journal);
    for (const JournalSale& sale : journal.OpenSales())
        for (const auto& payout : sale.payouts)
            pPayouts->AwaitCutOff(payout.strId, payout.nCents);
    // 1.1: its report booked before the stop, kept; 2.1: being taken up; 3.1: never saved.
    pPayouts->HandleRecords(*CashPacket(DeviceControlPacket::DEVICE_STATUS_UPDATE_PACKET_ID, "PayoutRecords",
                                    {{"PayingSaleId", "2.1"},
                                     {"SaleId", "1.1"},
                                     {"Report", "DispenseChangeFailed"},
                                     {"RequestedDispenseAmount", "925"},
                                     {"DispensedActual", "225"},
                                     {"AmountOwed", "700"}}));
    pPayouts->HandleReport(*CashPacket(DeviceControlPacket::DEVICE_DATA_RECEIVED_PACKET_ID, "DispenseChangeComplete",
                                   {{"SaleId", "2.1"},
                                    {"TakenUpAtStart", "true"},
                                    {"RequestedDispenseAmount", "925"},
                                    {"DispensedActual", "925"}}));
    pPayouts->TellAtStop();
    EXPECT_EQ((std::vector<std::string>{
                  "pay: sale 1: the lane tells what became of its payout of $9.25 cut off by the stop",
                  "error: pay: the payout cut off by the lane's stop: the lane paid out $2.25 of $9.25; $7.00 could not "
                  "be paid out: the shopper is owed it (sale 1)",
                  "pay: sale 2: the lane tells what became of its payout of $9.25 cut off by the stop",
                  "pay: sale 3: the lane holds no record of its payout of $9.25 asked before the stop: none of it was "
                  "paid out",
                  "error: pay: the payout cut off by the lane's stop: the lane paid out $0.00 of $9.25; $9.25 could not "
                  "be paid out: the shopper is owed it (sale 3)",
                  "pay: the payout cut off by the lane's stop: paid out $9.25",
              }),
              m_vSaid);
    for (const char* szId : {"1.1", "2.1", "3.1"})
        EXPECT_TRUE(journal.ReportTaken(szId)) << szId;
    SaleJournal next(m_strPath);
    ASSERT_TRUE(next.Open(m_strError));
    for (const char* szId : {"1.1", "2.1", "3.1"})
        EXPECT_FALSE(next.Awaited(szId)) << szId << " is told again at the start after";
}

// Books the lane read from its copy, or lost ("CashDataNotLatest"), may hold no record of a
// payout that paid: one they hold no record of is told in doubt until the attendant counts,
// never as none of it paid, and it holds back no later payout.
TEST_F(JournalledPayoutsTest, APayoutBooksNotTheLatestHoldNoRecordOfIsLeftToTheCount)
{
    for (const char* szNotLatest : {"CASH_DATA_FROM_COPY", "CASH_DATA_LOST"})
    {
        SCOPED_TRACE(szNotLatest);
        std::remove(m_strPath.c_str());
        {
            SaleJournal journal(m_strPath);
            ASSERT_TRUE(journal.Open(m_strError));
            ASSERT_TRUE(journal.Asked("1.1", 925, m_strError));
        }
        SaleJournal journal(m_strPath);
        ASSERT_TRUE(journal.Open(m_strError));
        m_vSaid.clear();
        std::unique_ptr<LanePayouts> pPayouts = Payouts(journal);
        pPayouts->AwaitCutOff("1.1", 925);
        pPayouts->HandleRecords(*CashPacket(DeviceControlPacket::DEVICE_STATUS_UPDATE_PACKET_ID, "PayoutRecords",
                                            {{"CashDataNotLatest", szNotLatest}}));
        ASSERT_EQ(2u, m_vSaid.size());
        EXPECT_NE(std::string::npos, m_vSaid[0].find("pay: sale 1: the lane holds no record of its payout of $9.25 "
                                                     "asked before the stop, but its books are not its latest"))
            << m_vSaid[0];
        EXPECT_EQ("error: pay: the payout cut off by the lane's stop: the lane paid out $0.00 of $9.25; what it paid "
                  "of $9.25 is unknown until the attendant counts the dispenser",
                  m_vSaid[1]);
        EXPECT_TRUE(journal.ReportTaken("1.1"));
        pPayouts->SetSale(2);
        pPayouts->PayOut(100, "change");
        EXPECT_EQ(1u, m_vAsked.size()) << "held back by a doubt left to the count";
        m_vAsked.clear();
    }
}

// An ask that pays back tenders the lane booked for no sale names them to the lane and, in the
// ask's own write, in the journal. At the next start, a lane that still keeps every one of them
// with its amount, and holds no record of the ask, never took it: the ask is told unpaid, owed
// only what it paid besides them, and the tenders are left to their payback anew, told once.
// Anything else is told as any payout the lane holds no record of.
TEST_F(JournalledPayoutsTest, APaybackAskTheLaneNeverTookIsOneDebtWithTheTendersItStillKeeps)
{
    const std::string strNoRecord = "the lane holds no record of its payout of $2.25 asked before the stop";
    struct Row
    {
        const char* szCase;
        Properties records;
        std::string strTold;
        bool bAskedBefore;
    };
    const std::vector<Row> rows = {
        {"all of them kept",
         {{"NoSaleTendersKept", "3,1"}, {"NoSaleTender1", "25"}, {"NoSaleTender3", "100"}},
         "error: pay: sale 1: " + strNoRecord + ", and still keeps the $1.25 taken with no sale that it paid back: none "
         "of it was paid out, and the lane's $1.25 is paid back in its place; $1.00 could not be paid out: the shopper "
         "is owed it",
         true},
        {"one of them let go", {{"NoSaleTendersKept", "3"}, {"NoSaleTender3", "100"}},
         "pay: sale 1: " + strNoRecord + ": none of it was paid out", false},
        {"one kept with another amount",
         {{"NoSaleTendersKept", "1,3"}, {"NoSaleTender1", "10"}, {"NoSaleTender3", "100"}},
         "pay: sale 1: " + strNoRecord + ": none of it was paid out", false},
        {"the books not the latest",
         {{"CashDataNotLatest", "CASH_DATA_LOST"}, {"NoSaleTendersKept", "1,3"}, {"NoSaleTender1", "25"},
          {"NoSaleTender3", "100"}},
         "pay: sale 1: " + strNoRecord + ", but its books are not its latest (its cash data was lost): what it paid of "
         "it is unknown until the attendant counts the dispensers",
         false},
    };
    for (const Row& row : rows)
    {
        SCOPED_TRACE(row.szCase);
        std::remove(m_strPath.c_str());
        {
            SaleJournal journal(m_strPath);
            ASSERT_TRUE(journal.Open(m_strError));
            std::vector<std::string> vNamed;
            LanePayouts* pAsking = nullptr;
            LanePayouts payouts(
                [&](long, const std::string&, std::string&) {
                    vNamed.push_back(pAsking->PaysBackNoSale());
                    return true;
                },
                [](const std::string&) {}, &journal);
            pAsking = &payouts;
            payouts.PayOut(900, "change");
            // Waiting for the change: paid back with what else waits, in one ask.
            payouts.PayOut(100, "change");
            payouts.PayOut(25, "paid back", 1);
            payouts.PayOut(100, "paid back", 3);
            payouts.HandleReport(*CashPacket(DeviceControlPacket::DEVICE_DATA_RECEIVED_PACKET_ID, "DispenseChangeComplete",
                                             {{"SaleId", "1.1"}, {"RequestedDispenseAmount", "900"}, {"DispensedActual", "900"}}));
            EXPECT_EQ((std::vector<std::string>{"", "1,3"}), vNamed);
            EXPECT_EQ((std::vector<std::pair<long, long>>{{1, 25}, {3, 100}}), journal.PaysBack("1.2"));
        }
        SaleJournal journal(m_strPath);
        ASSERT_TRUE(journal.Open(m_strError));
        m_vSaid.clear();
        std::unique_ptr<LanePayouts> pPayouts = Payouts(journal);
        for (const JournalSale& sale : journal.OpenSales())
            for (const auto& payout : sale.payouts)
                if (!payout.bDone)
                    pPayouts->AwaitCutOff(payout.strId, payout.nCents);
        pPayouts->HandleRecords(*CashPacket(DeviceControlPacket::DEVICE_STATUS_UPDATE_PACKET_ID, "PayoutRecords", row.records));
        ASSERT_FALSE(m_vSaid.empty());
        EXPECT_EQ(row.strTold, m_vSaid[0]);
        // Told once: a start's words are one line, or a line and its report.
        EXPECT_EQ(row.bAskedBefore ? 1u : 2u, m_vSaid.size());
        EXPECT_EQ(row.bAskedBefore, pPayouts->NoSaleTenderAskedBefore(1));
        EXPECT_EQ(row.bAskedBefore, pPayouts->NoSaleTenderAskedBefore(3));
        EXPECT_FALSE(journal.Awaited("1.2"));
    }
}

// A stop that tears the ask's write after its A leaves the tenders it pays back unknown: with
// the lane holding no record of it, the ask is left to the count, never told "none of it was
// paid out" and owed while the lane pays the tenders back at the same start.
TEST_F(JournalledPayoutsTest, AnAskWhoseTendersTheJournalLostIsLeftToTheCount)
{
    const std::string strPaysBack = SaleJournal::Checked("B 1.1 1/25,3/100");
    Write(SaleJournal::Checked("A 1.1 0225") + "\n" + strPaysBack.substr(0, 9));
    SaleJournal journal(m_strPath);
    ASSERT_TRUE(journal.Open(m_strError)) << m_strError;
    std::unique_ptr<LanePayouts> pPayouts = Payouts(journal);
    for (const JournalSale& sale : journal.OpenSales())
        for (const auto& payout : sale.payouts)
            pPayouts->AwaitCutOff(payout.strId, payout.nCents);
    pPayouts->HandleRecords(*CashPacket(DeviceControlPacket::DEVICE_STATUS_UPDATE_PACKET_ID, "PayoutRecords",
                                        {{"NoSaleTendersKept", "1,3"}, {"NoSaleTender1", "25"}, {"NoSaleTender3", "100"}}));
    ASSERT_FALSE(m_vSaid.empty());
    EXPECT_EQ("pay: sale 1: the lane holds no record of its payout of $2.25 asked before the stop, but the sale journal "
              "lost which tenders taken with no sale it paid back (the stop cut off their record): what it paid of it "
              "is unknown until the attendant counts the dispensers",
              m_vSaid[0]);
    EXPECT_FALSE(pPayouts->NoSaleTenderAskedBefore(1));
    EXPECT_FALSE(journal.Awaited("1.1"));
}

// An ask paying back no-sale tenders that could not be sent leaves them with the lane, which
// tells them again at its next start and pays them back then: told kept, not owed, and the
// day counts them once; only the change the ask carried with them is owed.
TEST_F(JournalledPayoutsTest, AnUnsentPaybackLeavesItsTendersKeptByTheLaneAndCountedOnce)
{
    const std::string strDay = (m_folder / "Application.money").string();
    {
        SaleJournal journal(m_strPath);
        ASSERT_TRUE(journal.Open(m_strError));
        ASSERT_TRUE(journal.Append({StartRecord{std::string(), 1}}, m_strError));
        LaneDay day(strDay);
        ASSERT_TRUE(day.Open(m_strError));
        bool bSends = true;
        LanePayouts payouts(
            [&](long, const std::string&, std::string& strWhy) {
                strWhy = "the link is down";
                return bSends;
            },
            [this](const std::string& strLine) { m_vSaid.push_back(strLine); }, &journal);
        payouts.SetDay(&day);
        payouts.SetSale(1);
        ASSERT_TRUE(journal.Tender(1, 1000, 1000, 0, m_strError, 1));
        ASSERT_TRUE(journal.Ended(1, m_strError, 0));
        payouts.PayOut(900, "change");
        payouts.PayOut(100, "change");
        // Taken with no sale while the change is paid out (the caller journals them).
        ASSERT_TRUE(journal.Append({NoSaleRecord{std::string(), 1, 25}}, m_strError));
        payouts.PayOut(25, "paid back", 1);
        ASSERT_TRUE(journal.Append({NoSaleRecord{std::string(), 3, 100}}, m_strError));
        payouts.PayOut(100, "paid back", 3);
        bSends = false;
        payouts.HandleReport(*CashPacket(DeviceControlPacket::DEVICE_DATA_RECEIVED_PACKET_ID, "DispenseChangeComplete",
                                         {{"SaleId", "1.1"}, {"RequestedDispenseAmount", "900"}, {"DispensedActual", "900"}}));
        ASSERT_FALSE(m_vSaid.empty());
        EXPECT_EQ("error: pay: $2.25 to pay out was not sent to the cash machine (the link is down); the lane keeps the "
                  "$1.25 taken with no sale that it paid back, which is paid back at the lane's next start; the shopper "
                  "is owed $1.00 (sale 1)",
                  m_vSaid.back());
    }
    SaleJournal journal(m_strPath);
    ASSERT_TRUE(journal.Open(m_strError));
    ASSERT_TRUE(journal.Append({StartRecord{std::string(), 2}}, m_strError));
    LaneDay day(strDay);
    ASSERT_TRUE(day.Open(m_strError));
    m_vSaid.clear();
    std::unique_ptr<LanePayouts> pPayouts = Payouts(journal);
    pPayouts->SetDay(&day);
    for (const JournalSale& sale : journal.OpenSales())
        for (const auto& payout : sale.payouts)
            if (!payout.bDone)
                pPayouts->AwaitCutOff(payout.strId, payout.nCents);
    pPayouts->HandleRecords(*CashPacket(DeviceControlPacket::DEVICE_STATUS_UPDATE_PACKET_ID, "PayoutRecords",
                                        {{"NoSaleTendersKept", "1,3"}, {"NoSaleTender1", "25"}, {"NoSaleTender3", "100"}}));
    // The lane's start pays them back as the caller does: journalled (counted in the day) only
    // when not told before.
    for (const std::pair<long, long>& tender : {std::make_pair(1L, 25L), std::make_pair(3L, 100L)})
    {
        if (!pPayouts->NoSaleTenderAskedBefore(tender.first) && !journal.NoSaleTenderTaken(tender.first, tender.second))
        {
            ASSERT_TRUE(journal.Append({NoSaleRecord{std::string(), tender.first, tender.second}}, m_strError));
        }
        pPayouts->PayOut(tender.second, "paid back", tender.first);
    }
    for (size_t nAsk = 0; nAsk < m_vAsked.size(); ++nAsk)
    {
        const std::string strId = m_vAsked[nAsk].first;
        const std::string strCents = std::to_string(m_vAsked[nAsk].second);
        pPayouts->HandleReport(*CashPacket(DeviceControlPacket::DEVICE_DATA_RECEIVED_PACKET_ID, "DispenseChangeComplete",
                                           {{"SaleId", strId.c_str()},
                                            {"RequestedDispenseAmount", strCents.c_str()},
                                            {"DispensedActual", strCents.c_str()}}));
    }
    EXPECT_EQ(2u, m_vAsked.size());
    EXPECT_EQ("day: 2 starts so far: taken $11.25, sold $0.00, change paid $10.25, owed $1.00, in doubt $0.00, to count "
              "$0.00",
              LaneDay::SummaryLine(day.Sum(journal), 0));
}

} // namespace

namespace
{

// The take-up of a payout a stop cut off, in each order its words reach the stand-in: the
// lane's report first, the lane's records while it takes it up, or the records once the take-up
// has booked its report (they then hold it as the report kept). Each is told in one wording.
TEST_F(JournalledPayoutsTest, ATakeUpIsToldInOneWordingWhicheverComesFirst)
{
    const Properties report = {{"SaleId", "2.1"},
                               {"TakenUpAtStart", "true"},
                               {"RequestedDispenseAmount", "925"},
                               {"DispensedActual", "100"},
                               {"AmountOwed", "825"}};
    Properties kept = report;
    kept.erase(std::remove_if(kept.begin(), kept.end(), [](const std::pair<const char*, const char*>& property) { return std::string(property.first) == "TakenUpAtStart"; }),
               kept.end());
    const std::vector<std::vector<std::pair<const char*, Properties>>> orders = {
        {{"report", report}, {"records", kept}},
        {{"records", {{"PayingSaleId", "2.1"}}}, {"report", report}},
        {{"records", kept}, {"report", report}},
    };
    for (size_t nOrder = 0; nOrder < orders.size(); ++nOrder)
    {
        fs::remove(m_strPath);
        ASSERT_NO_FATAL_FAILURE(AskedBeforeTheStop());
        SaleJournal journal(m_strPath);
        ASSERT_TRUE(journal.Open(m_strError));
        m_vSaid.clear();
        std::unique_ptr<LanePayouts> pPayouts = Payouts(journal);
        pPayouts->AwaitCutOff("2.1", 925);
        for (const auto& word : orders[nOrder])
        {
            if (std::string(word.first) == "report")
                pPayouts->HandleReport(*CashPacket(DeviceControlPacket::DEVICE_DATA_RECEIVED_PACKET_ID,
                                                   "DispenseChangeFailed", word.second));
            else
                pPayouts->HandleRecords(
                    *CashPacket(DeviceControlPacket::DEVICE_STATUS_UPDATE_PACKET_ID, "PayoutRecords", word.second));
        }
        EXPECT_EQ((std::vector<std::string>{"pay: sale 2: the lane tells what became of its payout of $9.25 cut off by "
                                            "the stop",
                                            "error: pay: the payout cut off by the lane's stop: the lane paid out $1.00 "
                                            "of $9.25; $8.25 could not be paid out: the shopper is owed it (sale 2)"}),
                  m_vSaid)
            << "order " << nOrder;
    }
}

// A report an older stand-in told just before a power cut, in its day's file and not yet in the
// journal, is not told again at the next start from the report the lane kept: said as told
// before, taken, and the day (begun by the older stand-in) counts it once.
TEST_F(JournalledPayoutsTest, AReportToldBeforeAPowerCutIsNotToldAgainAndCountedOnce)
{
    const std::string strDay = (m_folder / "Application.money").string();
    Write(SaleJournal::Checked("A 2.1 925") + "\n");
    {
        // Told and in the older day's file; the cut came before the journal's write.
        std::ofstream out(strDay);
        out << "S\nT 2:1 1000\nE 2 75\nP 2.1 925 925 0 0\n";
    }
    SaleJournal journal(m_strPath);
    ASSERT_TRUE(journal.Open(m_strError));
    ASSERT_TRUE(journal.Append({StartRecord{std::string(), 2}}, m_strError));
    LaneDay day(strDay);
    ASSERT_TRUE(day.Open(m_strError));
    std::unique_ptr<LanePayouts> pPayouts = Payouts(journal);
    pPayouts->SetDay(&day);
    pPayouts->AwaitCutOff("2.1", 925);
    pPayouts->HandleRecords(*CashPacket(DeviceControlPacket::DEVICE_STATUS_UPDATE_PACKET_ID, "PayoutRecords",
                                        {{"SaleId", "2.1"}, {"RequestedDispenseAmount", "925"}, {"DispensedActual", "925"}}));
    EXPECT_EQ((std::vector<std::string>{"pay: sale 2: the lane's report of its payout of $9.25 was told before the stop, "
                                        "which came before the sale journal took it; it is not told again"}),
              m_vSaid);
    EXPECT_TRUE(journal.ReportTaken("2.1"));
    EXPECT_EQ("day: 2 starts so far: taken $10.00, sold $0.75, change paid $9.25, owed $0.00, in doubt $0.00, to count "
              "$0.00",
              LaneDay::SummaryLine(day.Sum(journal), 0));
}

// The day over its starts, a day an older stand-in began in its own file and this one goes on
// with in the journal: each tender, sale and payout counted once by its name however often it
// is told, its last word standing (the stop's doubt, then the next start's report); a settled
// doubt is paid or owed; a line a kill cut off is left out.
TEST_F(SaleJournalTest, TheDaysRecordCountsEachStepOnceByItsName)
{
    const std::string strDay = (m_folder / "Application.money").string();
    {
        std::ofstream out(strDay, std::ios::binary);
        out << "S\nT 1:1 1000\nT 1:1 1000\nE 1 100\nD 1.1 900 0 900 0\nT - 25\nP - 25 25 0 0\nP 2.1 900 9";
    }
    SaleJournal journal(m_strPath);
    ASSERT_TRUE(journal.Open(m_strError));
    ASSERT_TRUE(journal.Append({StartRecord{std::string(), 2}}, m_strError));
    LaneDay day(strDay);
    ASSERT_TRUE(day.Open(m_strError));
    EXPECT_FALSE(day.ReportTold("1.1")) << "the stop's word is no report";
    ASSERT_TRUE(journal.Reported("1.1", 200, 500, 200, m_strError));
    EXPECT_TRUE(journal.ReportTaken("1.1"));
    ASSERT_TRUE(journal.Append({SettledRecord{std::string(), "1.1", "NoteOut", 300, 200}}, m_strError));
    ASSERT_TRUE(journal.Tender(2, 500, 500, 500, m_strError, 1));
    ASSERT_TRUE(journal.ToldOwed(2, 500, m_strError));
    ASSERT_TRUE(journal.ToldOwed(2, 500, m_strError));
    const LaneDay::Totals totals = day.Sum(journal);
    EXPECT_EQ(2, totals.nStarts);
    EXPECT_EQ(1525, totals.nTaken);
    EXPECT_EQ(100, totals.nSold);
    EXPECT_EQ(200 + 25 + 300, totals.nPaid);
    EXPECT_EQ(200 + 200 + 500, totals.nOwed);
    EXPECT_EQ(0, totals.nInDoubt);
    EXPECT_EQ(totals.nTaken, totals.nSold + totals.nPaid + totals.nOwed + totals.nInDoubt);
    EXPECT_EQ("day: 2 starts so far: taken $15.25, sold $1.00, change paid $5.25, owed $9.00, in doubt $0.00, to count "
              "$0.00",
              LaneDay::SummaryLine(totals, 300));
}

// A recount of a doubt a count settled moves what the count booked between paid and owed, read
// back so at the next start, from the journal and from a day an older stand-in began; a recount
// record that does not read (more than its doubt) is left out.
TEST_F(SaleJournalTest, TheDaysRecordTakesARecountOfASettledDoubt)
{
    const std::string strDay = (m_folder / "Application.money").string();
    {
        std::ofstream out(strDay, std::ios::binary);
        out << "S\nT 1:1 1000\nE 1 100\nP 1.1 900 0 900 0\nX 700 200\nR 900 700 100\nR 900 100 1000\nR 900 1000 100\n";
    }
    SaleJournal journal(m_strPath);
    ASSERT_TRUE(journal.Open(m_strError));
    LaneDay day(strDay);
    ASSERT_TRUE(day.Open(m_strError));
    ASSERT_TRUE(journal.Append({RecountRecord{std::string(), "1.1", "NoteOut", 900, 100, 200}}, m_strError));
    const LaneDay::Totals totals = day.Sum(journal);
    EXPECT_EQ(200, totals.nPaid);
    EXPECT_EQ(700, totals.nOwed);
    EXPECT_EQ(0, totals.nInDoubt);
    EXPECT_EQ(totals.nTaken, totals.nSold + totals.nPaid + totals.nOwed + totals.nInDoubt);
}

// A power cut keeps every step of the day told before it: the journal as its syncs left it
// holds each tender, sale, payout and settlement told since the last stop in order, so the
// next start's summary adds up against the ledgers. The records of the day are the journal's
// own lines, each step once.
TEST_F(SaleJournalTest, APowerCutKeepsEveryStepOfTheDayToldBeforeIt)
{
    PowerCutDisk disk(m_folder.string());
    LaneDay day;
    {
        SaleJournal journal(m_strPath);
        ASSERT_TRUE(journal.Open(m_strError)) << m_strError;
        ASSERT_TRUE(journal.Append({StartRecord{std::string(), 1}}, m_strError));
        ASSERT_TRUE(journal.Tender(1, 1000, 1000, 100, m_strError, 1));
        ASSERT_TRUE(journal.Ended(1, m_strError, 100));
        ASSERT_TRUE(journal.Asked("1.1", 900, m_strError));
        ASSERT_TRUE(journal.Reported("1.1", 900, 0, 0, m_strError));
        EXPECT_EQ(1000, day.Sum(journal).nTaken);
    }
    std::string strKinds;
    std::istringstream lines(Text().substr(0, Text().find('\0')));
    for (std::string strLine; std::getline(lines, strLine);)
        strKinds += strLine.substr(0, 1);
    EXPECT_EQ("NSTEAR", strKinds) << Text().substr(0, Text().find('\0'));
    {
        // The next start: a sale and its payout cut, a doubt settled, then the power cut (no stop).
        SaleJournal journal(m_strPath);
        ASSERT_TRUE(journal.Open(m_strError)) << m_strError;
        ASSERT_TRUE(journal.Append({StartRecord{std::string(), 2}}, m_strError));
        ASSERT_TRUE(journal.Tender(2, 100, 100, 237, m_strError, 1));
        ASSERT_TRUE(journal.Tender(2, 1000, 1100, 237, m_strError, 2));
        ASSERT_TRUE(journal.Ended(2, m_strError, 237));
        ASSERT_TRUE(journal.Asked("2.1", 863, m_strError));
        ASSERT_TRUE(journal.Reported("2.1", 500, 363, 0, m_strError));
        ASSERT_TRUE(journal.Append({SettledRecord{std::string(), "2.1", "CoinOut", 300, 63}}, m_strError));
    }
    disk.Cut();
    SaleJournal journal(m_strPath);
    ASSERT_TRUE(journal.Open(m_strError)) << m_strError;
    ASSERT_TRUE(journal.Append({StartRecord{std::string(), 3}}, m_strError));
    EXPECT_EQ("day: 3 starts so far: taken $21.00, sold $3.37, change paid $17.00, owed $0.63, in doubt $0.00, to count "
              "$0.00",
              LaneDay::SummaryLine(day.Sum(journal), 0));
}

// The last step of a run that did not stop in order may have come without its line: the next
// start tells it again as a repeat, a tender taken with no sale as the others; a run that
// stopped in order told its last step, and the next start tells none again.
TEST_F(SaleJournalTest, TheLastStepOfARunThatDidNotStopInOrderIsToldAgainAsARepeat)
{
    struct Row
    {
        const char* szCase;
        std::vector<JournalRecord> last;
        bool bStopped;
        const char* szAgain; // null: nothing told again
    };
    const std::vector<Row> rows = {
        {"a tender taken with no sale", {NoSaleRecord{std::string(), 1, 25}}, false,
         "pay: told again (the lane stopped as it was told): $0.25 taken after the payment ended, with no sale; it is "
         "paid back"},
        {"a doubt settled", {SettledRecord{std::string(), "1.1", "NoteOut", 200, 700}}, false,
         "pay: told again (the lane stopped as it was told): the payout in doubt is settled: $2.00 of $9.00 paid out "
         "(1.1)"},
        {"a tender taken with no sale, then the stop in order", {NoSaleRecord{std::string(), 1, 25}}, true, nullptr},
    };
    for (const Row& row : rows)
    {
        SCOPED_TRACE(row.szCase);
        fs::remove(m_strPath);
        {
            SaleJournal journal(m_strPath);
            ASSERT_TRUE(journal.Open(m_strError)) << m_strError;
            ASSERT_TRUE(journal.Append({StartRecord{std::string(), 1}}, m_strError));
            ASSERT_TRUE(journal.Append(row.last, m_strError));
            if (row.bStopped)
            {
                ASSERT_TRUE(journal.Append({StopRecord{}}, m_strError));
            }
        }
        SaleJournal journal(m_strPath);
        std::vector<std::string> said;
        const auto fnSay = [&said](const std::string& strLine) { said.push_back(strLine); };
        LanePayouts payouts([](long, const std::string&, std::string&) { return true; }, fnSay, &journal);
        SaleTenders tenders(&journal, payouts, fnSay);
        StartTakeUp takeUp(journal, payouts, tenders, fnSay);
        takeUp.Begin(2);
        const bool bToldAgain = std::any_of(said.begin(), said.end(), [](const std::string& strLine) {
            return strLine.find("told again") != std::string::npos;
        });
        if (row.szAgain == nullptr)
            EXPECT_FALSE(bToldAgain) << ::testing::PrintToString(said);
        else
            EXPECT_NE(said.end(), std::find(said.begin(), said.end(), row.szAgain)) << ::testing::PrintToString(said);
    }
}

// A day over midnight: each record counts in the day of its own time; a summary past midnight
// closes the day over (its line to that day's log, the journal marking it closed) before the
// day now's, and no later summary closes it again; once closed, the next start keeps its records
// in their day's file and the journal holds them no more. A payout asked before midnight and
// reported after it is in doubt in its day and paid in the next.
TEST_F(SaleJournalTest, EachRecordCountsInTheDayOfItsTimeAndADayOverIsClosedOnce)
{
    std::time_t now = JanuaryMinute(1, 23, 50);
    const auto clock = [&now] { return now; };
    std::vector<std::pair<std::string, std::string>> closings;
    std::vector<std::string> said;
    const auto say = [&said](const std::string& strLine) { said.push_back(strLine); };
    LaneDay day;
    day.SetStartsCounter([](const std::string& strDay) { return strDay == "2027-01-01" ? 2L : 1L; });
    day.SetSayOfDay([&closings](const std::string& strDay, const std::string& strLine) {
        closings.emplace_back(strDay, strLine);
    });
    {
        SaleJournal journal(m_strPath, clock);
        ASSERT_TRUE(journal.Open(m_strError)) << m_strError;
        ASSERT_TRUE(journal.Tender(1, 1000, 1000, 75, m_strError, 1));
        ASSERT_TRUE(journal.Ended(1, m_strError, 75));
        ASSERT_TRUE(journal.Asked("1.1", 925, m_strError));
        now += 20 * 60;
        ASSERT_TRUE(journal.Reported("1.1", 925, 0, 0, m_strError));
        ASSERT_TRUE(journal.Tender(2, 75, 75, 75, m_strError, 1));
        ASSERT_TRUE(journal.Ended(2, m_strError, 75));
        day.TellSummary(journal, 0, say);
        day.TellSummary(journal, 0, say);
    }
    ASSERT_EQ(1u, closings.size()) << "closed once";
    EXPECT_EQ("2027-01-01", closings[0].first);
    EXPECT_EQ("day 2027-01-01 closed: 2 starts: taken $10.00, sold $0.75, change paid $0.00, owed $0.00, in doubt "
              "$9.25, to count $0.00",
              closings[0].second);
    EXPECT_EQ((std::vector<std::string>{"day: 1 start so far: taken $0.75, sold $0.75, change paid $9.25, owed $0.00, "
                                        "in doubt $0.00, to count $0.00",
                                        "day: 1 start so far: taken $0.75, sold $0.75, change paid $9.25, owed $0.00, "
                                        "in doubt $0.00, to count $0.00"}),
              said);
    SaleJournal journal(m_strPath, clock);
    ASSERT_TRUE(journal.Open(m_strError)) << m_strError;
    const std::string strKept = (m_folder / "SaleJournal.2027-01-01.txt").string();
    std::ifstream in(strKept);
    const std::string strText((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    EXPECT_NE(std::string::npos, strText.find("A 2027-01-01T23:50:00 1.1 925 -")) << strText;
    EXPECT_EQ(std::string::npos, Text().find(" 2027-01-01T")) << Text();
    EXPECT_TRUE(day.DaysToClose(journal).empty());
    EXPECT_EQ(75, day.Sum(journal).nTaken);
}

// Sales across midnight: one paid in part before it and ended after, one open at midnight and
// cut off after it (what it took owed). Each record counts in the day of its own time, and each
// day's parts add up to what it took with what crosses its edges as parts of their own: the
// evening's sales open at its end, the morning's sales' taking of the evening. Once the evening
// is closed, the next starts keep its records of those sales until the morning is closed too.
TEST_F(SaleJournalTest, ASaleAcrossMidnightIsAPartOfEachDayAndEachDayAddsUp)
{
    std::time_t now = JanuaryMinute(1, 23, 58);
    const auto clock = [&now] { return now; };
    std::vector<std::string> closings;
    std::vector<std::string> said;
    const auto say = [&said](const std::string& strLine) { said.push_back(strLine); };
    LaneDay day;
    day.SetStartsCounter([](const std::string&) { return 1L; });
    day.SetSayOfDay([&closings](const std::string&, const std::string& strLine) { closings.push_back(strLine); });
    const std::string strEvening = "day 2027-01-01 closed: 1 start: taken $0.75, sold $0.00, change paid $0.00, owed "
                                   "$0.00, in doubt $0.00, to count $0.00, in sales open at the day's end $0.75";
    const std::string strMorning = "day: 1 start so far: taken $10.00, sold $2.00, change paid $8.25, owed $0.50, in "
                                   "doubt $0.00, to count $0.00, taken before the day by its sales $0.75";
    {
        SaleJournal journal(m_strPath, clock);
        ASSERT_TRUE(journal.Open(m_strError)) << m_strError;
        ASSERT_TRUE(journal.Tender(1, 25, 25, 200, m_strError, 1));
        ASSERT_TRUE(journal.Tender(2, 50, 50, 100, m_strError, 1));
        now += 2 * 60 + 30;
        ASSERT_TRUE(journal.Tender(1, 1000, 1025, 200, m_strError, 2));
        ASSERT_TRUE(journal.Ended(1, m_strError, 200));
        ASSERT_TRUE(journal.Asked("1.1", 825, m_strError));
        ASSERT_TRUE(journal.Reported("1.1", 825, 0, 0, m_strError));
        ASSERT_TRUE(journal.Ended(2, m_strError, 0));
        ASSERT_TRUE(journal.ToldOwed(2, 50, m_strError));
        day.TellSummary(journal, 0, say);
    }
    EXPECT_EQ(std::vector<std::string>{strEvening}, closings);
    EXPECT_EQ(std::vector<std::string>{strMorning}, said);
    // The next start: the evening is closed and kept in its day's file, but its records of the
    // sales that went on stay, so the morning still adds up.
    {
        SaleJournal journal(m_strPath, clock);
        ASSERT_TRUE(journal.Open(m_strError)) << m_strError;
        std::ifstream in((m_folder / "SaleJournal.2027-01-01.txt").string());
        const std::string strKept((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
        EXPECT_NE(std::string::npos, strKept.find("T 2027-01-01T23:58:00 1 25 25 200 1")) << strKept;
        EXPECT_TRUE(day.DaysToClose(journal).empty()) << Text();
        EXPECT_EQ(strMorning, LaneDay::SummaryLine(day.Sum(journal), 0));
        // The next day closes the morning as it was told; the start after holds neither day.
        now += 24 * 60 * 60;
        said.clear();
        day.TellSummary(journal, 0, say);
        ASSERT_EQ(2u, closings.size());
        EXPECT_EQ("day 2027-01-02 closed: 1 start: taken $10.00, sold $2.00, change paid $8.25, owed $0.50, in doubt "
                  "$0.00, to count $0.00, taken before the day by its sales $0.75",
                  closings[1]);
    }
    SaleJournal journal(m_strPath, clock);
    ASSERT_TRUE(journal.Open(m_strError)) << m_strError;
    EXPECT_EQ(std::string::npos, Text().find(" 2027-01-01T")) << Text();
    EXPECT_EQ(std::string::npos, Text().find(" 2027-01-02T")) << Text();
    EXPECT_TRUE(day.DaysToClose(journal).empty());
}

// A sale a kill cut off before midnight, the next start past it: the start closes the evening
// before it tells that sale (its journal holds it open), so the evening tells what the sale had
// taken as open at its end, and the morning, which tells it owed, as taken before the day.
TEST_F(SaleJournalTest, ASaleAKillCutOffBeforeMidnightIsOpenAtTheEveningsEndWhenTheNextStartClosesIt)
{
    std::time_t now = JanuaryMinute(1, 23, 58);
    const auto clock = [&now] { return now; };
    {
        SaleJournal journal(m_strPath, clock);
        ASSERT_TRUE(journal.Open(m_strError)) << m_strError;
        ASSERT_TRUE(journal.Tender(1, 25, 25, 100, m_strError, 1));
    }
    now = JanuaryMinute(2, 0, 5);
    std::vector<std::string> closings;
    LaneDay day;
    day.SetStartsCounter([](const std::string&) { return 1L; });
    day.SetSayOfDay([&closings](const std::string&, const std::string& strLine) { closings.push_back(strLine); });
    SaleJournal journal(m_strPath, clock);
    ASSERT_TRUE(journal.Open(m_strError)) << m_strError;
    day.CloseDaysOver(journal, 0, [](const std::string&) {});
    EXPECT_EQ(std::vector<std::string>{"day 2027-01-01 closed: 1 start: taken $0.25, sold $0.00, change paid $0.00, owed "
                                       "$0.00, in doubt $0.00, to count $0.00, in sales open at the day's end $0.25"},
              closings);
    ASSERT_TRUE(journal.Ended(1, m_strError, 0));
    ASSERT_TRUE(journal.ToldOwed(1, 25, m_strError));
    EXPECT_EQ("day: 1 start so far: taken $0.00, sold $0.00, change paid $0.00, owed $0.25, in doubt $0.00, to count "
              "$0.00, taken before the day by its sales $0.25",
              LaneDay::SummaryLine(day.Sum(journal), 0));
}

// A journal that cannot be written is a failure that names the file; the summary then counts
// what this start told.
TEST_F(SaleJournalTest, AnUnwritableDaysRecordSaysWhyAndCountsThisStart)
{
    const std::string strPath = (m_folder / "gone" / "SaleJournal.txt").string();
    SaleJournal journal(strPath);
    EXPECT_FALSE(journal.Open(m_strError));
    EXPECT_NE(std::string::npos, m_strError.find("cannot write " + strPath)) << m_strError;
    EXPECT_FALSE(journal.Append({StartRecord{std::string(), 1}}, m_strError));
    EXPECT_FALSE(journal.Tender(1, 1000, 1000, 1000, m_strError, 1));
    EXPECT_FALSE(journal.Ended(1, m_strError, 1000));
    LaneDay day((m_folder / "gone" / "Application.money").string());
    EXPECT_TRUE(day.Open(m_strError)) << "no older day's file: nothing to read";
    EXPECT_EQ("day: 1 start so far: taken $10.00, sold $10.00, change paid $0.00, owed $0.00, in doubt $0.00, to count "
              "$0.00",
              LaneDay::SummaryLine(day.Sum(journal), 0));
}

} // namespace

// A tender the lane keeps is judged by what the journal holds of its sale; of a sale the journal
// forgot, by the day's records of its tenders where they hold some, else as taken.
TEST_F(SaleJournalTest, AKeptTenderOfASaleTheJournalForgotIsJudgedByTheDaysRecordsOfIt)
{
    {
        SaleJournal journal(m_strPath);
        ASSERT_TRUE(journal.Open(m_strError)) << m_strError;
        ASSERT_TRUE(journal.Tender(2, 25, 25, 75, m_strError, 1));
        ASSERT_TRUE(journal.Ended(2, m_strError));
        ASSERT_TRUE(journal.ToldOwed(2, 25, m_strError));
        ASSERT_TRUE(journal.Tender(3, 100, 100, 100, m_strError, 1));
        ASSERT_TRUE(journal.Ended(3, m_strError));
        ASSERT_TRUE(journal.Tender(4, 25, 25, 75, m_strError, 1));
    }
    SaleJournal journal(m_strPath);
    ASSERT_TRUE(journal.Open(m_strError)) << m_strError;
    ASSERT_EQ(nullptr, journal.SaleOf(2));
    const struct
    {
        long nSale;
        long nNumber;
        bool bTaken;
    } rows[] = {
        {2, 1, true},   // forgotten, the day took it
        {2, 2, false},  // forgotten, past what the day took of it
        {3, 2, false},
        {1, 1, true},   // forgotten, nothing of it in the day: all it took was taken
        {1, 5, true},
        {4, 1, true},   // held: by its own count
        {4, 2, false},
    };
    for (const auto& row : rows)
        EXPECT_EQ(row.bTaken, journal.KeptTenderTaken(row.nSale, row.nNumber)) << row.nSale << ":" << row.nNumber;
}

// A coin the module brings again at a start, booked by the lane as a tender of the sale it kept
// though the journal no longer holds that sale (it ended), comes before the lane's records say
// what it keeps: it waits for them, and is then told as new (owed to its shopper), where read
// at once as "taken before" it was told to nobody; one the lane keeps is told again as such.
// A slow lane's records count the coin among the tenders kept (booked before they were made):
// the day's own records say its number was never taken.
TEST_F(SaleJournalTest, ATenderOfAnEndedSaleBeforeTheLanesRecordsWaitsForThemToBeTold)
{
    for (const long nKeptTold : {1L, 2L})
    {
        SCOPED_TRACE("the records keep " + std::to_string(nKeptTold));
        ASSERT_NO_FATAL_FAILURE(WriteSaleEndedOwing(2, 100));
        SaleJournal journal(m_strPath);
        ASSERT_TRUE(journal.Open(m_strError)) << m_strError;
        ASSERT_EQ(nullptr, journal.SaleOf(2));
        std::vector<std::string> said;
        const auto fnSay = [&said](const std::string& strLine) { said.push_back(strLine); };
        LanePayouts payouts([](long, const std::string&, std::string&) { return true; }, fnSay, &journal);
        SaleTenders tenders(&journal, payouts, fnSay);
        const auto take = [&](const char* szNumber) {
            return tenders.Take(*CashPacket(DeviceControlPacket::DEVICE_DATA_RECEIVED_PACKET_ID, "CashCollected",
                                            {{"Amount", "25"}, {"SaleId", "2"}, {"TenderNumber", szNumber}}),
                                false, 0);
        };
        EXPECT_EQ(SaleTenders::Taken::Apart, take("2"));
        EXPECT_EQ(SaleTenders::Taken::Apart, take("1"));
        EXPECT_TRUE(said.empty()) << ::testing::PrintToString(said);
        tenders.KeptByLane(2, nKeptTold);
        tenders.KeptToldByLane();
        const auto told = [&said](const std::string& strText) {
            return std::count_if(said.begin(), said.end(),
                                 [&](const std::string& strLine) { return strLine.find(strText) != std::string::npos; });
        };
        EXPECT_EQ(1, told("sale 2's tender 1 ($0.25) is told again by the lane")) << ::testing::PrintToString(said);
        EXPECT_EQ(0, told("sale 2's tender 2 ($0.25) is told again")) << ::testing::PrintToString(said);
        EXPECT_EQ(1, told("$0.25") - told("tender 1")) << "the new coin told once: " << ::testing::PrintToString(said);
        long nHighest = 0;
        EXPECT_TRUE(journal.DayTendersOf(2, nHighest));
        EXPECT_EQ(2, nHighest) << "the coin is the day's now";
        // After the records a tender is judged at once.
        said.clear();
        EXPECT_EQ(SaleTenders::Taken::Apart, take("1"));
        EXPECT_EQ(SaleTenders::Taken::Apart, take("2"));
        EXPECT_EQ(1, told("sale 2's tender 1 ($0.25) is told again by the lane")) << ::testing::PrintToString(said);
        EXPECT_EQ(1, told("sale 2's tender 2 ($0.25) is told again by the lane")) << ::testing::PrintToString(said);
    }
}

// The lane's records of the start may count tenders it booked at this start and told before
// them, or before the stand-in connected, which it then never heard (a module bringing again
// what the run before left unacknowledged): one past the count it kept at its start
// ("TendersKeptAtStart") is new, told owed once, though the records' count holds it and the
// journal no longer holds its sale; a count at the start past the count kept is told, and read
// as the count kept.
TEST_F(SaleJournalTest, ATenderTheLanesRecordsCountButItsStartDidNotIsToldNewOnce)
{
    struct Row
    {
        const char* szCase;
        const char* szKept;
        const char* szKeptAtStart;
        // The tender reached the stand-in before the records (else only the records tell it).
        bool bHeld;
        std::vector<std::string> told;
    };
    const std::string strNew = "error: pay: sale 2 was cut off by the lane's stop with $0.25 more taken that was not told "
                               "then: the shopper is owed the $0.25; the attendant pays it back";
    const std::vector<Row> rows = {
        {"counted by the records, not at the start", "2", "1", true, {strNew}},
        {"booked before the stand-in connected", "2", "1", false, {strNew}},
        {"booked after the records were made", "1", nullptr, true, {strNew}},
        // The count the lane gives cannot be right: the day's own records of the sale judge
        // the tender, which they never took, from the records; the one held is that one again.
        {"a count at the start past the count kept", "2", "3", true,
         {"error: pay: the lane kept \"3\" tenders of sale 2 at its start, of 2 it keeps; the attendant counts the acceptors",
          strNew, "pay: sale 2's tender 2 ($0.25) is told again by the lane; it was taken before"}},
    };
    for (const Row& row : rows)
    {
        SCOPED_TRACE(row.szCase);
        ASSERT_NO_FATAL_FAILURE(WriteSaleEndedOwing(2, 25));
        SaleJournal journal(m_strPath);
        ASSERT_TRUE(journal.Open(m_strError)) << m_strError;
        std::vector<std::string> said;
        const auto fnSay = [&said](const std::string& strLine) { said.push_back(strLine); };
        LanePayouts payouts([](long, const std::string&, std::string&) { return true; }, fnSay, &journal);
        SaleTenders tenders(&journal, payouts, fnSay);
        StartTakeUp takeUp(journal, payouts, tenders, fnSay);
        // The quarter the module brought again, booked as the kept sale's second tender.
        if (row.bHeld)
        {
            EXPECT_EQ(SaleTenders::Taken::Apart,
                      tenders.Take(*CashPacket(DeviceControlPacket::DEVICE_DATA_RECEIVED_PACKET_ID, "CashCollected",
                                               {{"Amount", "25"}, {"SaleId", "2"}, {"TenderNumber", "2"}}),
                                   false, 0));
        }
        EXPECT_TRUE(said.empty()) << ::testing::PrintToString(said);
        LaneHostTesting::Properties records{{"TenderSaleId", "2"}, {"TendersKept", row.szKept}, {"TenderKept1", "25"}};
        if (std::string(row.szKept) == "2")
            records.emplace_back("TenderKept2", "25");
        if (row.szKeptAtStart != nullptr)
            records.emplace_back("TendersKeptAtStart", row.szKeptAtStart);
        takeUp.TellKept(*CashPacket(DeviceControlPacket::DEVICE_STATUS_UPDATE_PACKET_ID, "PayoutRecords", records), 0);
        tenders.KeptToldByLane();
        EXPECT_EQ(row.told, said);
    }
}
