// SaleJournal: what the application stand-in has taken and asked of the lane's cash, kept on
// disk so that a stop (or a kill) never leaves it untold. Each money step is written before it
// is acted on or told, as one synced append: a tender counted, the payment's end, a payout
// asked, its report, what a sale cut off owes. At the next start the journal tells what a stop
// cut off: a sale paid in part, each payout asked whose report was not taken, and the last step
// of a run that did not stop in order (its line may not have come), as a repeat.
//
// The file: one record a line (JournalRecords.h gives each kind and its fields). It is the one
// durable record of every money step: the day's summary (LaneDay.h) adds up its records of the
// day, and the next start's take-up reads what it holds open, so no step can be in one and not
// the other. A step of several records (a sale cut off: its end and what it owes) is one append.
// The records end at the first NUL byte: the file is kept 64 KiB beyond them in zeros, so an
// append changes no size and its sync writes its own block only (no file system journal).
// Sales are numbered from 1 and never again in one journal. A last line cut off by a stop
// (no newline, or a check that does not match) is dropped: it was never acted on. Any other
// line that does not read makes the journal damaged; what reads of it is still used.
//
// Each start rewrites the file with what is still open (carried over without a time: it counts
// in no day again) and the records of the days not closed yet; a closed day's records go to
// SaleJournal.<date>.txt beside it, which keeps them, before they leave the journal (those of a
// sale that goes on in a day not closed stay in it too, until that day is closed).
//
// Threads: the owner's one thread.
#pragma once

#include <sys/types.h>

#include <ctime>
#include <functional>
#include <map>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "JournalRecords.h"

namespace LaneHostApplication
{

// A payout of a sale, as the journal holds it.
struct JournalPayout
{
    std::string strId;
    long nCents = 0;
    // Its report was taken (R) or it was told without one (U).
    bool bDone = false;
    bool bReportTaken = false;
    // Its ask (A) did not read: only its report or its telling did.
    bool bAskUnread = false;
    // The tenders booked for no sale its ask pays back (B): the lane's number, and the cents.
    std::vector<std::pair<long, long>> paysBack;
    // Its ask is marked as paying back tenders booked for no sale, but their B did not read.
    bool bPaysBackUnknown = false;
};

// A sale, as the journal holds it.
struct JournalSale
{
    long nNumber = 0;
    long nPaid = 0;
    long nTotal = 0;
    // The highest of the lane's numbers of its tenders taken (0: none numbered).
    long nTenders = 0;
    bool bEnded = false;
    // What it owes was told (O), its payout never asked.
    bool bOwedTold = false;
    std::vector<JournalPayout> payouts;
};

class SaleJournal
{
public:
    // The journal at strPath (not read yet); fnNow gives the time its records carry (the
    // clock's by default).
    explicit SaleJournal(std::string strPath, std::function<std::time_t()> fnNow = nullptr);
    ~SaleJournal();
    SaleJournal(const SaleJournal&) = delete;
    SaleJournal& operator=(const SaleJournal&) = delete;

    // Reads the file (none yet: empty) and rewrites it with only what is still open and the
    // records of the days not closed, so it does not grow from run to run. False, with
    // strError, when it cannot be read or rewritten, or a line in it is damaged (what reads of
    // it is kept).
    bool Open(std::string& strError);

    // The records of one step, in one write and one sync; each that belongs to a day is given
    // the time now. False, with strError, when they are not on disk: the journal then holds
    // nothing of them, but the day's summary counts them (they were told).
    bool Append(std::vector<JournalRecord> records, std::string& strError);

    // Each writes one record and syncs it; false, with strError, when it is not on disk.
    // nNumber: the tender's number in the sale as the lane named it (0: none).
    bool Tender(long nSale, long nTender, long nPaid, long nTotal, std::string& strError, long nNumber = 0);
    // nSold: what of the sale was sold (its total; 0 when it ended unpaid).
    bool Ended(long nSale, std::string& strError, long nSold = 0);
    // paysBack: the tenders booked for no sale the ask pays back (the lane's number, cents).
    bool Asked(const std::string& strPayout, long nCents, std::string& strError,
               const std::vector<std::pair<long, long>>& paysBack = {});
    bool Reported(const std::string& strPayout, long nPaid, long nInDoubt, long nOwed, std::string& strError);
    bool ToldWithoutReport(const std::string& strPayout, std::string& strError, const PayoutAmounts& amounts = {});
    // What a sale cut off owes the shopper is told (nNumber: the lane's number of the tender it
    // owes, 0 for the sale's own amount).
    bool ToldOwed(long nSale, long nCents, std::string& strError, long nNumber = 0);
    // What an ended sale owes the shopper: its change, or what it took if it ended unpaid.
    static long OwedAtEnd(const JournalSale& sale);

    // The number of the next sale.
    long NextSale() const { return m_nLastSale + 1; }
    // The next payout's id of the sale nSale ("<sale>.<n>").
    std::string NextPayoutId(long nSale) const;
    // The sales read at Open that are not done: paid in part and not ended, or with a
    // payout still awaited. In their order.
    std::vector<JournalSale> OpenSales() const;
    // Whether strPayout is asked in the journal and still awaited.
    bool Awaited(const std::string& strPayout) const;
    // Whether the report of strPayout is taken (R).
    bool ReportTaken(const std::string& strPayout) const;
    // The tenders booked for no sale the ask of strPayout pays back (none for a payout not held).
    std::vector<std::pair<long, long>> PaysBack(const std::string& strPayout) const;
    // Whether the ask of strPayout pays back tenders booked for no sale the journal lost.
    bool PaysBackUnknown(const std::string& strPayout) const;
    // Whether the lane's tender nNumber of the sale nSale is taken: written as taken, or of a
    // sale done (one before the last that the journal no longer holds).
    bool TenderTaken(long nSale, long nNumber) const;
    // Whether the day's records hold a numbered tender of the sale nSale, and the highest of
    // the lane's numbers among them (nHighest): what the day took of a sale it forgot.
    bool DayTendersOf(long nSale, long& nHighest) const;
    // Whether a tender the lane keeps (its records at a start, or one it booked at the start
    // before them) is taken: as TenderTaken, but a sale the journal forgot is judged by the
    // day's records of it where they hold its tenders. The lane may book one past those for
    // the sale it keeps (a coin its module brought again), and its records count it.
    bool KeptTenderTaken(long nSale, long nNumber) const;
    // Whether the lane's tender booked for no sale nNumber of nCents is taken (K) and no ask
    // has paid it back yet: the lane tells it again, and it is the same tender.
    bool NoSaleTenderTaken(long nNumber, long nCents) const;
    // The sale nSale as the journal holds it (null: none).
    const JournalSale* SaleOf(long nSale) const;
    // Whether Open found a damaged line: what the journal holds may lack a record.
    bool Damaged() const { return m_bDamaged; }

    // The records that belong to a day, in their order: those of the days not closed when the
    // journal was read, and every one written since.
    const std::vector<JournalRecord>& DayRecords() const { return m_dayRecords; }
    // The last record Open read of an earlier run (null: none), and whether that run stopped
    // in order after it.
    const JournalRecord* LastRead() const { return m_bLastRead ? &m_lastRead : nullptr; }
    // The process of the last run Open read the start of (0: none), and whether that run
    // stopped in order.
    long LastRunProcess() const { return m_nLastRunProcess; }
    bool LastRunStoppedInOrder() const { return m_bLastRunStopped; }
    // The days the journal holds closed.
    const std::set<std::string>& ClosedDays() const { return m_closedDays; }
    // The date now, as the records written now carry it.
    std::string Today() const;
    // The time now, as a record written now carries it.
    std::string Now() const;

    // strText with its check appended: "<text> #<check>".
    static std::string Checked(const std::string& strText) { return LaneHostApplication::Checked(strText); }

private:
    // The sale nSale the journal holds, held now if it was not.
    JournalSale& SaleHeld(long nSale);
    // Its payout strPayout, held now if it was not: as asked of nUnreadCents, its ask unread.
    JournalPayout& PayoutHeld(const std::string& strPayout, long nUnreadCents);
    // The records of the file's text, read into what the journal holds; false, with strError,
    // for a line in the middle that does not read.
    bool ReadLines(std::string strText, std::string& strError);
    // A record read or written, into what the journal holds.
    void Apply(const JournalRecord& record);
    // The same, of a record of a payout (its ask, what it pays back, its report or word);
    // false for a record of none.
    bool ApplyToPayout(const JournalRecord& record);
    void ApplyAsk(const AskRecord& ask);
    // The lines of records, in one write and one sync.
    bool Write(const std::vector<JournalRecord>& records, std::string& strError);
    // The records of what is still open, without a time.
    std::vector<JournalRecord> CarriedOver() const;
    // The records of the days closed before today to their day's file; false, with strError,
    // when one cannot be written (its records then stay).
    bool KeepClosedDays(std::string& strError);
    const JournalPayout* PayoutOf(const std::string& strPayout) const;

    std::string m_strPath;
    std::function<std::time_t()> m_fnNow;
    int m_nFile = -1;
    // Where the records end, and the file's size with the zeros kept beyond them.
    off_t m_nEnd = 0;
    off_t m_nSize = 0;
    // The folder is synced at the first write of a file made anew, so its name lasts.
    bool m_bFolderSynced = false;
    bool m_bDamaged = false;
    long m_nLastSale = 0;
    std::map<long, JournalSale> m_sales;
    // The tenders booked for no sale taken and not paid back by an ask yet (number, cents).
    std::vector<std::pair<long, long>> m_noSaleOpen;
    std::vector<JournalRecord> m_dayRecords;
    std::set<std::string> m_closedDays;
    JournalRecord m_lastRead;
    bool m_bLastRead = false;
    long m_nLastRunProcess = 0;
    bool m_bLastRunStopped = false;
};

} // namespace LaneHostApplication
