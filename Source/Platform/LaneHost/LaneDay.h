// LaneDay: the stand-in's money of the day, added up over every start of the day so that each
// stop can tell the day as the boards' ledgers would show it: what the acceptors took, what of
// it was sold, what the dispensers paid out, what is owed to shoppers and what is still in doubt.
//
// It owns no record of its own: the day's money is the sale journal's records of the day
// (SaleJournal.h: each carries its time, and belongs to the day of it), so what the summary
// counts and what the next start takes up are one record. Each step is counted once by what it
// names: a tender by its sale and number (or its record, for one the lane named none), a sale's
// end by its sale, a payout by its id ("<sale>.<n>", its last word of the day standing: its ask,
// all of it in doubt, then its report or the word that stands for one), what a sale cut off owes
// by its sale, a doubt settled by its record. A day begun by an older stand-in, which kept the
// day in a file of its own (Application.money, JournalRecords.h gives its records), is read
// from that file too, and closes as it did: a step it names is counted once with the journal's.
//
// A sale whose records fall in two days (paid in part before midnight, ended after) counts each
// record in the day of its own time; so that each day's parts still add up to what it took,
// what such a sale had taken before the day and what its sales open at the day's end had
// taken are parts of their own.
//
// The starts of a day are the host's to count (its log holds a line for each); without a
// counter, the starts the journal and the older file hold.
//
// A day closes once it is over: the summary at a stop past its midnight, or the first start
// after it, tells its summary as closed (to the day's own log, where the host keeps one) and
// the journal marks it closed, before the summary of the day now.
//
// Threads: the owner's one thread.
#pragma once

#include <functional>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "JournalRecords.h"

namespace LaneHostApplication
{

class SaleJournal;

class LaneDay
{
public:
    // The day's file of an older stand-in at strOlderPath (empty: none; not read yet).
    explicit LaneDay(std::string strOlderPath = std::string());
    LaneDay(const LaneDay&) = delete;
    LaneDay& operator=(const LaneDay&) = delete;

    // Reads the older file when there is one (its records belong to the day it was last
    // written); false, with strError, when it is there and cannot be read.
    bool Open(std::string& strError);

    // How many starts a day ("2027-01-01") had. Before the first summary.
    void SetStartsCounter(std::function<long(const std::string&)> fnStarts) { m_fnStarts = std::move(fnStarts); }
    // Where a day's closing line goes: the terminal and the day's own log (default: with the
    // other lines). Before the first summary.
    void SetSayOfDay(std::function<void(const std::string&, const std::string&)> fnSay) { m_fnSayOfDay = std::move(fnSay); }

    struct Totals
    {
        long nStarts = 0;
        long nTaken = 0;
        long nSold = 0;
        long nPaid = 0;
        long nOwed = 0;
        // In doubt still: what the payouts left in doubt less what was settled of it.
        long nInDoubt = 0;
        // Of the sales that cross the day's edges: what those it ended or went on with had
        // taken before it, and what those open at its end had taken (before it and in it),
        // less what they paid out or sold.
        long nTakenBefore = 0;
        long nOpenAtEnd = 0;
    };
    // What the day strDay holds (the journal's day, today's, when empty).
    Totals Sum(const SaleJournal& journal, const std::string& strDay = std::string()) const;
    // The summary line: of the day's doubt, nToCount waits for the attendant's count.
    static std::string SummaryLine(const Totals& totals, long nToCount);
    // The line that closes the day strDay.
    static std::string ClosingLine(const std::string& strDay, const Totals& totals, long nToCount);

    // The days over (before the journal's today) that the journal holds records of and has not
    // closed, oldest first.
    std::vector<std::string> DaysToClose(const SaleJournal& journal) const;
    // Closes each day over (its line to the day's own log; the journal marks it closed), then tells the summary of the day now to fnSay. Of the doubt the days hold,
    // nToCount waits for the attendant's count. A journal write that fails is told.
    void TellSummary(SaleJournal& journal, long nToCount, const std::function<void(const std::string&)>& fnSay);
    // Closes each day over, as TellSummary does, without the day now's summary (a start).
    void CloseDaysOver(SaleJournal& journal, long nToCount, const std::function<void(const std::string&)>& fnSay);

    // Whether the older file holds the lane's report of the payout strPayout as told.
    bool ReportTold(const std::string& strPayout) const;

private:
    // Closes the days over; returns what of nToCount they took.
    long CloseDays(SaleJournal& journal, long nToCount, const std::function<void(const std::string&)>& fnSay);
    long StartsOf(const SaleJournal& journal, const std::string& strDay) const;
    // The parts of the sales that cross the edges of the day strDay, into totals.
    static void AddCrossing(const SaleJournal& journal, const std::string& strDay, Totals& totals);

    std::string m_strOlderPath;
    // The older file's records, and the day they belong to.
    std::vector<DayFileRecord> m_older;
    std::string m_strOlderDay;
    std::set<std::string> m_reported;
    std::function<long(const std::string&)> m_fnStarts;
    std::function<void(const std::string&, const std::string&)> m_fnSayOfDay;
};

} // namespace LaneHostApplication
