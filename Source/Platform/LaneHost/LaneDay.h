// LaneDay: the stand-in's money of the day, kept over every start of the day so that each stop
// can add the day up as the boards' ledgers would show it: what the acceptors took, what of it
// was sold, what the dispensers paid out, what is owed to shoppers and what is still in doubt.
//
// Each money step the stand-in tells is written as one record as it is told: a tender taken,
// a sale's payment ended, a payout's report (or the word that stands for one: the stop's, a
// wait run out, what a cut-off sale owes) and a doubt settled. A step is named by its identity
// (a tender "<sale>:<n>", a payout "<sale>.<n>", what a sale owes "owed:<sale>"): told again at
// a later start (a report the stand-in told just before a power cut, before its journal took
// it), its last word replaces the one before and it is counted once. A record without a name
// ("-") counts each time.
//
// The file: one record a line, its fields separated by one space:
//   S                                   a start of the day
//   T <tender> <cents>                  a tender taken
//   E <sale> <cents>                    a sale's payment ended: its total sold
//   P <payout> <asked> <paid> <in doubt> <owed>  a payout's report told
//   D <payout> <asked> <paid> <in doubt> <owed>  a word on it that is no report of the lane's:
//                                       the stop's or a wait's (all of it in doubt), or what a
//                                       sale cut off owes
//   X <paid> <owed>                     what of a doubt was settled: paid, and owed after all
//   R <in doubt> <paid before> <paid>   a recount of a doubt settled by a count: of the doubt,
//                                       paid now as recounted, not as counted before (what is
//                                       owed of it moves the other way)
// A line that does not read (the last one a kill cut off) is left out. Each record is one
// synced write over zeros kept beyond the records (SyncedAppend.h), so a power cut keeps every
// step told before it; the records end at the first NUL byte, and a stop in order takes the
// zeros off. The owner rotates the file by date; what it holds is one day's.
//
// Threads: the owner's one thread.
#pragma once

#include <sys/types.h>

#include <map>
#include <set>
#include <string>

namespace LaneHostApplication
{

class LaneDay
{
public:
    // The day's records at strPath (not read yet).
    explicit LaneDay(std::string strPath);
    ~LaneDay();
    LaneDay(const LaneDay&) = delete;
    LaneDay& operator=(const LaneDay&) = delete;

    // Reads what the day holds so far and writes this start's record; false, with strError,
    // when the file cannot be read or written (the day's summary then counts this start only).
    bool Open(std::string& strError);

    // Each writes one record; a name is "" when the step has none.
    void Tender(const std::string& strTender, long nCents);
    void Sold(const std::string& strSale, long nCents);
    // bReport: the lane's report of it told (else a word that stands for one until it comes).
    void Payout(const std::string& strPayout, long nAsked, long nPaid, long nInDoubt, long nOwed, bool bReport);
    void Settled(long nPaid, long nOwed);
    // A doubt of nInDoubt settled by a count of nPaidBefore recounted as nPaid paid.
    void Recounted(long nInDoubt, long nPaidBefore, long nPaid);
    // Whether the day holds the lane's report of the payout strPayout as told.
    bool ReportTold(const std::string& strPayout) const;

    struct Totals
    {
        long nStarts = 0;
        long nTaken = 0;
        long nSold = 0;
        long nPaid = 0;
        long nOwed = 0;
        // In doubt still: what the payouts left in doubt less what was settled of it.
        long nInDoubt = 0;
    };
    // What the day holds, its records synced to disk first.
    Totals Sum();
    // The summary line: of the day's doubt, nToCount waits for the attendant's count.
    static std::string SummaryLine(const Totals& totals, long nToCount);

    // The first write that failed, once (empty: none, or told already).
    std::string TakeWriteError();

private:
    struct PayoutWord
    {
        long nAsked = 0;
        long nPaid = 0;
        long nInDoubt = 0;
        long nOwed = 0;
    };
    void Write(const std::string& strRecord);
    bool Read(const std::string& strLine);

    std::string m_strPath;
    int m_nFile = -1;
    // Where the records end, and the file's size with the zeros kept beyond them.
    off_t m_nEnd = 0;
    off_t m_nSize = 0;
    std::string m_strWriteError;
    bool m_bWriteErrorTold = false;
    Totals m_unnamed;
    std::map<std::string, long> m_tenders;
    std::map<std::string, long> m_sold;
    std::map<std::string, PayoutWord> m_payouts;
    std::set<std::string> m_reported;
};

} // namespace LaneHostApplication
