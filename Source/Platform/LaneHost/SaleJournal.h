// SaleJournal: what the application stand-in has taken and asked of the lane's cash, kept on
// disk so that a stop (or a kill) never leaves it untold. Each money step is written before it
// is acted on, as one synced append: a tender counted, the payment's end, a payout asked; a
// report is written once told (a stop between the two tells it again, never not at all).
// At the next start the journal tells what a stop cut off: a sale paid in part,
// and each payout asked whose report was not taken.
//
// The file: one record a line, its fields separated by one space, then " #" and the
// record's check (8 hex digits, FNV-1a of the text before " #"). Records:
//   T <sale> <tender> <paid> <total> [<n>]  a tender taken: its amount, the sale's amount paid
//                                        with it and the sale's total (cents), and its number
//                                        among the sale's tenders as the lane named it
//                                        ("TenderNumber"; older journals have none). A tender
//                                        taken after the payment's end, or told at a start,
//                                        leaves paid and total as they were
//   E <sale>                             the sale's payment is over: what it owes the shopper
//                                        (the change, or what it took when it ended unpaid)
//                                        is asked as payouts after it (or told at a start)
//   A <payout> <cents>                   a payout asked; "<sale>.<n>", its sale and its
//                                        number in the sale, goes with the ask and every
//                                        report of it. Cents written with a leading 0
//                                        ("0925") mark an ask whose B follows
//   B <payout> <number>/<cents>[,...]  the tenders the lane booked for no sale that the ask
//                                        pays back, by the lane's numbers ("PaysBackNoSale"),
//                                        each with its amount; written in the ask's own write,
//                                        after its A (older journals have none). A marked A
//                                        whose B does not read (a stop tore the write) is
//                                        held as paying back what is not known
//   R <payout> <paid> <in doubt> <owed>  its report taken (cents); one whose A does not read
//                                        still says the payout was asked (its amount the sum
//                                        of the report's parts) and reported
//   U <payout>                           told without a report (its wait ran out, or the
//                                        lane had no record of it; or never asked: what a
//                                        sale cut off owes, told at a start, is written as
//                                        a payout asked and told): nothing more is awaited
//   N <sale>                             the last sale number, kept by a rewrite
// The records end at the first NUL byte: the file is kept 64 KiB beyond them in zeros, so an
// append changes no size and its sync writes its own block only (no file system journal).
// Sales are numbered from 1 and never again in one journal. A last line cut off by a stop
// (no newline, or a check that does not match) is dropped: it was never acted on. Any other
// line that does not read makes the journal damaged; what reads of it is still used.
//
// Threads: the owner's one thread.
#pragma once

#include <sys/types.h>

#include <map>
#include <string>
#include <utility>
#include <vector>

namespace LaneHostApplication
{

// strText as a whole number of cents, at least 0; false (nCents unchanged) for text that is
// not only decimal digits, or too large. The journal's numbers are read by it too.
bool ReadCents(const std::string& strText, long& nCents);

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
    std::vector<JournalPayout> payouts;
};

class SaleJournal
{
public:
    // The journal at strPath (not read yet).
    explicit SaleJournal(std::string strPath);
    ~SaleJournal();
    SaleJournal(const SaleJournal&) = delete;
    SaleJournal& operator=(const SaleJournal&) = delete;

    // Reads the file (none yet: empty) and rewrites it with only what is still open, so it
    // does not grow from run to run. False, with strError, when it cannot be read or
    // rewritten, or a line in it is damaged (what reads of it is kept).
    bool Open(std::string& strError);

    // Each writes one record and syncs it; false, with strError, when it is not on disk.
    // nNumber: the tender's number in the sale as the lane named it (0: none).
    bool Tender(long nSale, long nTender, long nPaid, long nTotal, std::string& strError, long nNumber = 0);
    bool Ended(long nSale, std::string& strError);
    // paysBack: the tenders booked for no sale the ask pays back (the lane's number, cents).
    bool Asked(const std::string& strPayout, long nCents, std::string& strError,
               const std::vector<std::pair<long, long>>& paysBack = {});
    bool Reported(const std::string& strPayout, long nPaid, long nInDoubt, long nOwed, std::string& strError);
    bool ToldWithoutReport(const std::string& strPayout, std::string& strError);
    // What a sale cut off owes the shopper is told: written as its next payout, asked and
    // told without a report (A and U).
    bool ToldOwed(long nSale, long nCents, std::string& strError);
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
    // The no-sale tenders as the lane names them ("1/25,2/100"), and back; false for text
    // that does not read so.
    static std::string NoSaleText(const std::vector<std::pair<long, long>>& tenders);
    static bool ReadNoSale(const std::string& strText, std::vector<std::pair<long, long>>& tenders);
    // Whether the lane's tender nNumber of the sale nSale is taken: written as taken, or of a
    // sale done (one before the last that the journal no longer holds).
    bool TenderTaken(long nSale, long nNumber) const;
    // The sale nSale as the journal holds it (null: none).
    const JournalSale* SaleOf(long nSale) const;
    // Whether Open found a damaged line: what the journal holds may lack a record.
    bool Damaged() const { return m_bDamaged; }

    // A payout id as the journal writes it: "<sale>.<n>", both whole numbers from 1.
    static bool ReadPayoutId(const std::string& strPayout, long& nSale, long& nNumber);
    // One record line (without its newline) into the sales; false when it is no record.
    static bool ReadRecord(const std::string& strLine, std::map<long, JournalSale>& sales, long& nLastSale);
    // strText with its check appended: "<text> #<check>".
    static std::string Checked(const std::string& strText);

private:
    // The records, in one write and one sync.
    bool Append(const std::vector<std::string>& records, std::string& strError);
    bool Append(const std::string& strText, std::string& strError) { return Append(std::vector<std::string>{strText}, strError); }
    const JournalPayout* PayoutOf(const std::string& strPayout) const;

    std::string m_strPath;
    int m_nFile = -1;
    // Where the records end, and the file's size with the zeros kept beyond them.
    off_t m_nEnd = 0;
    off_t m_nSize = 0;
    // The folder is synced at the first write of a file made anew, so its name lasts.
    bool m_bFolderSynced = false;
    bool m_bDamaged = false;
    long m_nLastSale = 0;
    std::map<long, JournalSale> m_sales;
};

} // namespace LaneHostApplication
