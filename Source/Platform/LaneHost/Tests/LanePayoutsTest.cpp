// The stand-in's payouts: each report of the cash machine told with every part of what was
// asked (paid, in doubt, owed), a full payout told as paid whatever the report's command, an
// amount that is no number of cents told as such, a payout the lane's stop cut off told when
// the lane started again reports it, and settlements of what was in doubt.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "CashPacket.h"
#include "DeviceControlPacket.h"
#include "LanePayouts.h"
#include "ThesselFactory.h"
#include "XMLDataWrapper.h"

namespace
{

using LaneHostApplication::LanePayouts;

using LaneHostTesting::Properties;

std::unique_ptr<DeviceControlPacket> Report(const char* szCommand, const Properties& properties)
{
    return LaneHostTesting::CashPacket(DeviceControlPacket::DEVICE_DATA_RECEIVED_PACKET_ID, szCommand, properties);
}

class LanePayoutsTest : public ::testing::Test
{
protected:
    static void SetUpTestSuite() { XMLDataWrapper::InitializeXMLEngine(); }

    LanePayouts m_payouts{[this](long nCents, const std::string&, std::string& strWhy) {
                              m_vSent.push_back(nCents);
                              strWhy = "the cash machine has not announced itself";
                              return m_bSends;
                          },
                          [this](const std::string& strLine) { m_vSaid.push_back(strLine); }};
    std::vector<long> m_vSent;
    std::vector<std::string> m_vSaid;
    bool m_bSends = true;
};

TEST_F(LanePayoutsTest, EachReportIsToldWithWhatWasPaidWhatIsInDoubtAndWhatIsOwed)
{
    struct Row
    {
        const char* szCase;
        long nAsked; // 0: no payout asked
        const char* szCommand;
        Properties properties;
        const char* szTold;
    };
    const std::vector<Row> rows = {
        {"paid whole", 925, "DispenseChangeComplete", {{"RequestedDispenseAmount", "925"}, {"DispensedActual", "925"}},
         "pay: paid out $9.25"},
        {"paid whole though reported failed (a low tube beside it)", 903, "DispenseChangeFailed",
         {{"RequestedDispenseAmount", "903"}, {"DispensedActual", "903"}}, "pay: paid out $9.03"},
        {"owed, counted from the rest by a lane that names none", 751, "DispenseChangeFailed",
         {{"RequestedDispenseAmount", "751"}, {"DispensedActual", "651"}},
         "error: pay: the lane paid out $6.51 of $7.51; $1.00 could not be paid out: the shopper is owed it"},
        {"paid, in doubt and owed", 963, "DispenseChangeFailed",
         {{"RequestedDispenseAmount", "963"}, {"DispensedActual", "0"}, {"AmountInDoubt", "900"}, {"AmountOwed", "63"}},
         "error: pay: the lane paid out $0.00 of $9.63; what it paid of $9.00 is unknown until the dispenser answers; "
         "$0.63 could not be paid out: the shopper is owed it"},
        {"parts that do not add up", 925, "DispenseChangeFailed",
         {{"RequestedDispenseAmount", "925"}, {"DispensedActual", "25"}, {"AmountInDoubt", "925"}},
         "error: pay: the cash machine's report of paying out $9.25 does not add up: $0.25 paid, $9.25 in doubt, "
         "$0.00 owed; the attendant counts the dispensers"},
        {"an amount paid that is no number", 925, "DispenseChangeFailed",
         {{"RequestedDispenseAmount", "925"}, {"DispensedActual", "9.25"}},
         "error: pay: the cash machine's report of paying out $9.25 gives the amount paid as \"9.25\", no number of "
         "cents; what it paid is unknown"},
        {"an amount in doubt that is no number", 925, "DispenseChangeFailed",
         {{"RequestedDispenseAmount", "925"}, {"DispensedActual", "0"}, {"AmountInDoubt", "-900"}},
         "error: pay: the cash machine's report of paying out $9.25 gives the amount in doubt as \"-900\", no number "
         "of cents; what it paid is unknown"},
        {"no amount paid", 925, "DispenseChangeFailed", {{"RequestedDispenseAmount", "925"}},
         "error: pay: the cash machine's report of paying out $9.25 names no amount paid; what it paid is unknown"},
        {"a payout the lane's stop cut off", 0, "DispenseChangeFailed",
         {{"TakenUpAtStart", "true"}, {"RequestedDispenseAmount", "925"}, {"DispensedActual", "200"}, {"AmountOwed", "725"}},
         "error: pay: the payout cut off by the lane's stop: the lane paid out $2.00 of $9.25; $7.25 could not be paid "
         "out: the shopper is owed it"},
        {"a payout the lane's stop cut off, paid whole", 0, "DispenseChangeComplete",
         {{"TakenUpAtStart", "true"}, {"RequestedDispenseAmount", "925"}, {"DispensedActual", "925"}},
         "pay: the payout cut off by the lane's stop: paid out $9.25"},
        {"a report of no payout in progress", 0, "DispenseChangeComplete",
         {{"RequestedDispenseAmount", "100"}, {"DispensedActual", "1x0"}},
         "pay: the cash machine reported late: an unknown amount paid out of $1.00"},
    };
    for (const Row& row : rows)
    {
        SCOPED_TRACE(row.szCase);
        m_vSaid.clear();
        LanePayouts payouts([](long, const std::string&, std::string&) { return true; },
                            [this](const std::string& strLine) { m_vSaid.push_back(strLine); });
        if (row.nAsked > 0)
            payouts.PayOut(row.nAsked, "change");
        payouts.HandleReport(*Report(row.szCommand, row.properties));
        ASSERT_FALSE(m_vSaid.empty());
        EXPECT_EQ(row.szTold, m_vSaid.back());
    }
}

// What a report leaves in doubt is told at the next payout its dispenser cannot pay, told
// again once settled (what of it was paid, what is owed), and no longer after; the stop tells
// what is still in doubt and what was never sent.
TEST_F(LanePayoutsTest, WhatIsInDoubtIsSettledOnceAndTheStopTellsWhatIsLeft)
{
    m_payouts.PayOut(900, "change");
    m_payouts.PayOut(100, "paid back");
    EXPECT_EQ(std::vector<long>{900}, m_vSent) << "the second went before the first was reported";
    m_payouts.HandleReport(*Report("DispenseChangeFailed", {{"RequestedDispenseAmount", "900"},
                                                            {"DispensedActual", "0"},
                                                            {"AmountInDoubt", "900"}}));
    EXPECT_EQ((std::vector<long>{900, 100}), m_vSent);
    m_payouts.HandleReport(*Report("DispenseChangeFailed", {{"RequestedDispenseAmount", "100"},
                                                            {"DispensedActual", "0"},
                                                            {"AmountOwed", "100"}}));
    m_payouts.HandleSettled(*Report("DispenseChangeSettled", {{"RequestedDispenseAmount", "900"},
                                                              {"DispensedActual", "200"}}));
    m_payouts.HandleSettled(*Report("DispenseChangeSettled", {{"RequestedDispenseAmount", "x"},
                                                              {"DispensedActual", "0"}}));
    m_bSends = false;
    m_payouts.PayOut(50, "change");
    m_payouts.TellAtStop();
    m_payouts.TellAtStop();
    EXPECT_EQ((std::vector<std::string>{
                  "pay: paying out $9.00",
                  "pay: paid back $1.00 is paid out after the payout in progress",
                  "error: pay: the lane paid out $0.00 of $9.00; what it paid of $9.00 is unknown until the dispenser "
                  "answers",
                  "pay: paying out $1.00",
                  "error: pay: the lane paid out $0.00 of $1.00; $1.00 could not be paid out: the shopper is owed it "
                  "($9.00 of an earlier payout is still in doubt)",
                  "error: pay: the payout in doubt is settled: $2.00 of $9.00 paid out; $7.00 could not be paid out: "
                  "the shopper is owed it",
                  "error: pay: the payout in doubt is settled, but the cash machine's report gives $0.00 paid of an "
                  "amount that is no number of cents (\"x\"); the attendant counts the dispensers",
                  "error: pay: $0.50 to pay out was not sent to the cash machine (the cash machine has not announced "
                  "itself); the shopper is owed $0.50",
              }),
              m_vSaid);
}

} // namespace

// A report told before the lane knew its module started afresh (kept over a stop, or booked
// before) names its doubt as awaiting a dispenser; once left to the count it no longer is,
// and the stop tells it only as the count's. A count settles none of what still awaits a
// dispenser.
TEST_F(LanePayoutsTest, ADoubtLeftToTheCountNoLongerAwaitsADispenser)
{
    m_payouts.PayOut(925, "change");
    m_payouts.HandleReport(*Report("DispenseChangeFailed", {{"RequestedDispenseAmount", "925"},
                                                            {"DispensedActual", "0"},
                                                            {"AmountInDoubt", "925"}}));
    m_payouts.LeftToCount(25);
    m_payouts.LeftToCount(900);
    m_payouts.TellAtStop();
    EXPECT_EQ((std::vector<std::string>{
                  "pay: paying out $9.25",
                  "error: pay: the lane paid out $0.00 of $9.25; what it paid of $9.25 is unknown until the dispenser "
                  "answers",
              }),
              m_vSaid);
}

// The lane's records of a start, built before its take-up found the module started afresh,
// keep the report of a payout cut off with its doubt awaiting the dispensers; the take-up's
// words leave it to the count. In either order they come, the latest word holds: the stop tells
// none of it as awaited from a dispenser.
TEST_F(LanePayoutsTest, TheRecordsKeptReportAndTheWordsLeavingItToTheCountInEitherOrder)
{
    for (const bool bWordsFirst : {true, false})
    {
        SCOPED_TRACE(bWordsFirst ? "the words first" : "the records first");
        std::vector<std::string> said;
        LanePayouts payouts([](long, const std::string&, std::string&) { return true; },
                            [&said](const std::string& strLine) { said.push_back(strLine); });
        payouts.AwaitCutOff("2.1", 925);
        auto words = [&payouts] {
            payouts.LeftToCount(900);
            payouts.LeftToCount(25);
        };
        if (bWordsFirst)
            words();
        payouts.HandleRecords(*LaneHostTesting::CashPacket(
            DeviceControlPacket::DEVICE_STATUS_UPDATE_PACKET_ID, "PayoutRecords",
            {{"SaleId", "2.1"},
             {"Report", "DispenseChangeFailed"},
             {"RequestedDispenseAmount", "925"},
             {"DispensedActual", "0"},
             {"AmountInDoubt", "925"}}));
        if (!bWordsFirst)
            words();
        payouts.TellAtStop();
        for (const std::string& strLine : said)
            EXPECT_EQ(std::string::npos, strLine.find("their dispensers not having answered")) << strLine;
        ASSERT_EQ(2u, said.size());
        EXPECT_EQ("pay: sale 2: the lane tells what became of its payout of $9.25 cut off by the stop", said[0]);
        EXPECT_EQ(0u, said[1].find("error: pay: the payout cut off by the lane's stop: the lane paid out $0.00 of $9.25; "
                                   "what it paid of $9.25 is unknown until "))
            << said[1];
    }
}

// Nor does a doubt left to the count that the module's own answer settled after all.
TEST_F(LanePayoutsTest, ACountSettlesNoneOfWhatAwaitsADispenser)
{
    for (const char* szLeftToCount : {"Counted", "LeftToCount"})
    {
        SCOPED_TRACE(szLeftToCount);
        LanePayouts payouts([](long, const std::string&, std::string&) { return true; },
                            [this](const std::string& strLine) { m_vSaid.push_back(strLine); });
        payouts.PayOut(900, "change");
        payouts.HandleReport(*Report("DispenseChangeFailed", {{"RequestedDispenseAmount", "900"},
                                                              {"DispensedActual", "0"},
                                                              {"AmountInDoubt", "900"}}));
        // Another dispenser's doubt, left to the count at the start.
        payouts.HandleSettled(*Report("DispenseChangeSettled", {{"RequestedDispenseAmount", "25"},
                                                                {"DispensedActual", "25"},
                                                                {szLeftToCount, "true"}}));
        m_vSaid.clear();
        payouts.TellAtStop();
        EXPECT_EQ((std::vector<std::string>{"error: pay: the lane stops with $9.00 of its payouts in doubt, their "
                                            "dispensers not having answered: the lane's next start asks their records"}),
                  m_vSaid);
    }
}

// At a start the lane may tell the report it kept from before it knew its module started
// afresh behind its word that the doubt is left to the count: that report's doubt is the
// count's, told so, and the stop does not tell it again as awaiting a dispenser. What a later
// report names to count is no more than the word left, and a doubt after it awaits its
// dispenser as ever.
TEST_F(LanePayoutsTest, AKeptReportToldBehindTheWordThatItsDoubtIsLeftToTheCountIsTheCounts)
{
    m_payouts.LeftToCount(900);
    m_payouts.LeftToCount(25);
    m_payouts.HandleReport(*Report("DispenseChangeFailed", {{"TakenUpAtStart", "true"},
                                                            {"RequestedDispenseAmount", "925"},
                                                            {"DispensedActual", "0"},
                                                            {"AmountInDoubt", "925"}}));
    m_payouts.LeftToCount(400);
    m_payouts.HandleReport(*Report("DispenseChangeFailed", {{"TakenUpAtStart", "true"},
                                                            {"RequestedDispenseAmount", "400"},
                                                            {"DispensedActual", "0"},
                                                            {"AmountInDoubt", "400"},
                                                            {"AmountToCount", "400"}}));
    m_payouts.PayOut(500, "change");
    m_payouts.HandleReport(*Report("DispenseChangeFailed", {{"RequestedDispenseAmount", "500"},
                                                            {"DispensedActual", "0"},
                                                            {"AmountInDoubt", "500"}}));
    m_payouts.TellAtStop();
    EXPECT_EQ((std::vector<std::string>{
                  "error: pay: the payout cut off by the lane's stop: the lane paid out $0.00 of $9.25; what it paid "
                  "of $9.25 is unknown until the attendant counts the dispenser",
                  "error: pay: the payout cut off by the lane's stop: the lane paid out $0.00 of $4.00; what it paid "
                  "of $4.00 is unknown until the attendant counts the dispenser",
                  "pay: paying out $5.00",
                  "error: pay: the lane paid out $0.00 of $5.00; what it paid of $5.00 is unknown until the dispenser "
                  "answers",
                  "error: pay: the lane stops with $5.00 of its payouts in doubt, their dispensers not having "
                  "answered: the lane's next start asks their records",
              }),
              m_vSaid);
}

// A recount's correction is told with its difference to the count before and, as every line
// of what a payout paid or owes, names its sale; a report of it that cannot be right is told
// as such.
TEST_F(LanePayoutsTest, ARecountsCorrectionIsToldWithItsDifferenceAndItsSale)
{
    struct Row
    {
        const char* szCase;
        Properties properties;
        const char* szTold;
    };
    const std::vector<Row> rows = {
        {"less paid, the rest owed",
         {{"RequestedDispenseAmount", "900"}, {"DispensedActual", "100"}, {"CountedBefore", "700"}, {"SaleId", "2.1"}},
         "error: pay: the recount of NoteOut corrects the payout in doubt settled before: $1.00 of $9.00 paid out, not "
         "$7.00 ($6.00 less); $8.00 could not be paid out: the shopper is owed it (sale 2)"},
        {"paid whole",
         {{"RequestedDispenseAmount", "900"}, {"DispensedActual", "900"}, {"CountedBefore", "200"}, {"SaleId", "2.1"}},
         "pay: the recount of NoteOut corrects the payout in doubt settled before: $9.00 of $9.00 paid out, not $2.00 "
         "($7.00 more) (sale 2)"},
        {"of no payout named",
         {{"RequestedDispenseAmount", "900"}, {"DispensedActual", "200"}, {"CountedBefore", "100"}},
         "error: pay: the recount of NoteOut corrects the payout in doubt settled before: $2.00 of $9.00 paid out, not "
         "$1.00 ($1.00 more); $7.00 could not be paid out: the shopper is owed it"},
        {"the count before more than the doubt",
         {{"RequestedDispenseAmount", "900"}, {"DispensedActual", "200"}, {"CountedBefore", "1000"}, {"SaleId", "2.1"}},
         "error: pay: the recount of NoteOut corrects the payout in doubt settled before, but the cash machine's report "
         "gives $2.00 paid of $9.00, not $10.00; the attendant counts the dispensers"},
    };
    for (const Row& row : rows)
    {
        SCOPED_TRACE(row.szCase);
        Properties properties = row.properties;
        properties.emplace_back("Dispenser", "NoteOut");
        m_vSaid.clear();
        m_payouts.HandleCorrected(*Report("DispenseCountCorrected", properties));
        EXPECT_EQ(std::vector<std::string>{row.szTold}, m_vSaid);
    }
}
