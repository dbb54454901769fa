// JournalRecords: the records of the application stand-in's sale journal (SaleJournal.h), one
// type a kind, each with one reader and one writer; and the records of the day's file an older
// stand-in kept beside the journal (Application.money), which are read only.
//
// A record is one line: its kind (one letter), its fields separated by one space, then " #" and
// its check (8 hex digits, FNV-1a of the text before " #"). A record this version writes carries
// the local time it was written as its first field ("2027-01-01T21:05:03"): it belongs to that
// day, and the day's summary counts it. A record without one (an older journal's, or one a
// rewrite carries over to keep what is still open) belongs to no day and counts in none. An
// amount is a number of cents in decimal digits (ReadCents); "-" stands for a field that names
// nothing. Below, each kind's fields after its time, one line a field; [brackets] mark a field
// an older journal leaves out, and a field an older journal writes but this one does not is
// named as such.
//
// TenderRecord  T: a tender taken
//   sale        the sale it pays (from 1); "-" for a tender taken after a payment's end that
//               the lane named no sale of
//   cents       its amount
//   paid        the sale's amount paid with it (a tender taken after the payment's end, or
//               told at a start, leaves it as it was)
//   total       the sale's total
//   [number]    its number among the sale's tenders as the lane named it ("TenderNumber"),
//               "-" for none
// EndRecord  E: the sale's payment is over; what it owes the shopper (the change, or what it
//               took when it ended unpaid) is asked as payouts after it, or told owed
//   sale        the sale
//   [sold]      what of it was sold (its total; 0 when it ended unpaid)
// AskRecord  A: a payout asked; its id goes with the ask and every report of it
//   payout      "<sale>.<n>": its sale and its number in the sale
//   cents       its amount; an older journal marks an ask whose B follows by a leading 0
//               ("0925"), read as the cents with the mark
//   [pays back] the tenders the lane booked for no sale that it pays back, by the lane's
//               numbers ("PaysBackNoSale"), each "<number>/<cents>" joined by ','; "-" for
//               none; "?" for tenders an older journal lost (its B torn off)
// PaysBackRecord  B (an older journal's only: this one writes them in the ask's A)
//   payout      the ask's payout, whose A is marked
//   tenders     as the ask's pays back
// ReportRecord  R: the lane's report of a payout, taken
//   payout      the payout; "-" for one the lane named none of
//   paid        what the dispensers paid of it
//   in doubt    what is unknown until a dispenser answers or the attendant counts
//   owed        what could not be paid out: the shopper is owed it
// ToldRecord  U: a payout told without a report (its wait ran out, the lane had no record of
//               it): nothing more of it is awaited
//   payout      the payout, or "-" as the report's
//   [paid]      as the report's: what the word told paid, in doubt and owed
//   [in doubt]
//   [owed]
// WordRecord  W: a word on a payout that is no report and leaves it awaited (an ask that could
//               not be sent, whose no-sale tenders the lane keeps and tells again)
//   payout      the payout
//   paid        as the report's
//   in doubt
//   owed
// OwedRecord  O: what a sale the stop cut off owes the shopper, told (its payout never asked)
//   sale        the sale
//   cents       what it owes
//   number      the lane's number of the tender it owes, told only at a start; "-" for the
//               sale's own amount
// NoSaleRecord  K: a tender the lane booked for no sale, taken (its payback asked after)
//   number      the lane's number of it ("NoSaleTender")
//   cents       its amount
// SettledRecord  X: what of a payout's doubt was settled
//   payout      the payout the lane names ("SaleId"), "-" for none
//   dispenser   the dispenser that settled it, "-" for none
//   paid        what of the doubt was paid out
//   owed        what of it was not: owed to the shopper after all
// RecountRecord  V: an attendant's recount of a doubt a count settled: of the doubt, paid now
//               as recounted, not as counted before (what is owed of it moves the other way)
//   payout      the payout the lane names ("SaleId"), "-" for none
//   dispenser   the dispenser recounted
//   in doubt    the doubt the count settled
//   paid before what the count before booked paid of it
//   paid        what the recount books paid of it
// ClosedRecord  C: a day the summary closed (told at the stop past its midnight, or at the
//               first start after it)
//   day         its date ("2027-01-01")
// StartRecord  S: the stand-in started (its lines follow "--- lanehost starts" in the log)
//   process     its process id
// StopRecord  Z: the stand-in stopped in order (no fields): its last step was told
// LastSaleRecord  N (no time: a rewrite's first record)
//   sale        the last sale number given
//
// The day's file of an older stand-in (DayFileRecord), one record a line, no check:
//   S                                   a start of the day
//   T <tender> <cents>                  a tender taken ("<sale>:<n>", "-" for none)
//   E <sale> <cents>                    a sale's payment ended: its total sold
//   P <payout> <asked> <paid> <in doubt> <owed>  a payout's report told
//   D <payout> <asked> <paid> <in doubt> <owed>  a word on it that is no report
//   X <paid> <owed>                     what of a doubt was settled
//   R <in doubt> <paid before> <paid>   a recount of a doubt settled by a count (neither paid
//                                       more than the doubt)
//
// Threads: none of their own.
#pragma once

#include <ctime>
#include <functional>
#include <string>
#include <utility>
#include <variant>
#include <vector>

namespace LaneHostApplication
{

// strText as a whole number of cents, at least 0; false (nCents unchanged) for text that is
// not only decimal digits, or too large. Every number of the journal is read by it.
bool ReadCents(const std::string& strText, long& nCents);

// A payout id: "<sale>.<n>", both whole numbers from 1.
bool ReadPayoutId(const std::string& strPayout, long& nSale, long& nNumber);

// The no-sale tenders as the lane names them ("1/25,2/100"), and back; false for text that
// does not read so.
std::string NoSaleText(const std::vector<std::pair<long, long>>& tenders);
bool ReadNoSale(const std::string& strText, std::vector<std::pair<long, long>>& tenders);

// The time a record carries, of a local time ("2027-01-01T21:05:03"); empty when it cannot
// be told. Whether a field is such a time, and the date of one ("2027-01-01").
std::string RecordTime(std::time_t when);
bool IsRecordTime(const std::string& strField);
std::string DateOf(const std::string& strRecordTime);

// The time a line or record carries: the seconds of fnSeconds (time(), which the lane's tests
// may move) and the real clock's milliseconds within them, read in one second of it. time()
// reads the kernel's coarse clock, which for up to a tick after a second turns still gives the
// second before: a reading of that second while the coarse clock lags is the second that began
// (a clock moved back by exactly one second reads one late in that tick). fnReal and fnCoarse
// stand for the real and the coarse clock where given.
struct WallTime
{
    std::time_t seconds;
    long nMs;
};
WallTime WallTimeNow(const std::function<std::time_t()>& fnSeconds, const std::function<timespec()>& fnReal = nullptr,
                     const std::function<timespec()>& fnCoarse = nullptr);

// The fields of one record: read in their order, each by its kind; written the same way.
class RecordFields
{
public:
    RecordFields() = default;
    explicit RecordFields(std::vector<std::string> fields) : m_fields(std::move(fields)) {}

    // Reading: each takes the next field; false when it is missing or not of its kind.
    bool Cents(long& nCents);
    // A number from 1.
    bool Number(long& nNumber);
    // A number from 1, or "-" (0).
    bool NumberOrNone(long& nNumber);
    bool Payout(std::string& strPayout);
    // A payout id, or "-" (empty).
    bool PayoutOrNone(std::string& strPayout);
    // A word without spaces, or "-" (empty).
    bool WordOrNone(std::string& strWord);
    bool Date(std::string& strDate);
    // Whether a field is left to read; whether all are read.
    bool More() const { return m_nAt < m_fields.size(); }
    bool AllRead() const { return m_nAt == m_fields.size(); }
    const std::string& Next() const { return m_fields[m_nAt]; }
    void Skip() { ++m_nAt; }

    // Writing.
    RecordFields& operator<<(long n);
    RecordFields& operator<<(const std::string& strField);
    // 0 as "-".
    RecordFields& PutNumberOrNone(long n);
    // An empty word as "-".
    RecordFields& PutWordOrNone(const std::string& strWord);
    const std::vector<std::string>& Fields() const { return m_fields; }

private:
    std::vector<std::string> m_fields;
    size_t m_nAt = 0;
};

struct TenderRecord
{
    static constexpr char kKind = 'T';
    std::string strTime;
    long nSale = 0;
    long nCents = 0;
    long nPaid = 0;
    long nTotal = 0;
    // The lane's number of it in the sale (0: none). Sale 0: the lane named no sale.
    long nNumber = 0;
    bool Read(RecordFields& fields);
    void Write(RecordFields& fields) const;
};

struct EndRecord
{
    static constexpr char kKind = 'E';
    std::string strTime;
    long nSale = 0;
    long nSold = 0;
    // An older journal's E names no amount sold.
    bool bSoldTold = true;
    bool Read(RecordFields& fields);
    void Write(RecordFields& fields) const;
};

struct AskRecord
{
    static constexpr char kKind = 'A';
    std::string strTime;
    std::string strPayout;
    long nCents = 0;
    std::vector<std::pair<long, long>> paysBack;
    // It pays back no-sale tenders that are not known: an older journal's marked A, whose B
    // follows or was torn off.
    bool bPaysBackUnknown = false;
    bool Read(RecordFields& fields);
    void Write(RecordFields& fields) const;
};

struct PaysBackRecord
{
    static constexpr char kKind = 'B';
    std::string strPayout;
    std::vector<std::pair<long, long>> tenders;
    bool Read(RecordFields& fields);
    void Write(RecordFields& fields) const;
};

// The amounts of a payout's word: a report's, or one that stands for it.
struct PayoutAmounts
{
    long nPaid = 0;
    long nInDoubt = 0;
    long nOwed = 0;
    bool operator==(const PayoutAmounts& other) const
    {
        return nPaid == other.nPaid && nInDoubt == other.nInDoubt && nOwed == other.nOwed;
    }
};

struct ReportRecord
{
    static constexpr char kKind = 'R';
    std::string strTime;
    std::string strPayout;
    PayoutAmounts amounts;
    bool Read(RecordFields& fields);
    void Write(RecordFields& fields) const;
};

struct ToldRecord
{
    static constexpr char kKind = 'U';
    std::string strTime;
    std::string strPayout;
    PayoutAmounts amounts;
    // An older journal's U tells no amounts.
    bool bAmountsTold = true;
    bool Read(RecordFields& fields);
    void Write(RecordFields& fields) const;
};

struct WordRecord
{
    static constexpr char kKind = 'W';
    std::string strTime;
    std::string strPayout;
    PayoutAmounts amounts;
    bool Read(RecordFields& fields);
    void Write(RecordFields& fields) const;
};

struct OwedRecord
{
    static constexpr char kKind = 'O';
    std::string strTime;
    long nSale = 0;
    long nCents = 0;
    // The lane's number of the tender it owes (0: the sale's own amount).
    long nNumber = 0;
    bool Read(RecordFields& fields);
    void Write(RecordFields& fields) const;
};

struct NoSaleRecord
{
    static constexpr char kKind = 'K';
    std::string strTime;
    long nNumber = 0;
    long nCents = 0;
    bool Read(RecordFields& fields);
    void Write(RecordFields& fields) const;
};

struct SettledRecord
{
    static constexpr char kKind = 'X';
    std::string strTime;
    // Empty: the lane named none.
    std::string strPayout;
    std::string strDispenser;
    long nPaid = 0;
    long nOwed = 0;
    bool Read(RecordFields& fields);
    void Write(RecordFields& fields) const;
};

struct RecountRecord
{
    static constexpr char kKind = 'V';
    std::string strTime;
    // Empty: the lane named none.
    std::string strPayout;
    std::string strDispenser;
    long nInDoubt = 0;
    long nPaidBefore = 0;
    long nPaid = 0;
    bool Read(RecordFields& fields);
    void Write(RecordFields& fields) const;
};

struct ClosedRecord
{
    static constexpr char kKind = 'C';
    std::string strTime;
    std::string strDay;
    bool Read(RecordFields& fields);
    void Write(RecordFields& fields) const;
};

struct StartRecord
{
    static constexpr char kKind = 'S';
    std::string strTime;
    long nProcess = 0;
    bool Read(RecordFields& fields);
    void Write(RecordFields& fields) const;
};

struct StopRecord
{
    static constexpr char kKind = 'Z';
    std::string strTime;
    bool Read(RecordFields&) { return true; }
    void Write(RecordFields&) const {}
};

struct LastSaleRecord
{
    static constexpr char kKind = 'N';
    long nSale = 0;
    bool Read(RecordFields& fields);
    void Write(RecordFields& fields) const;
};

using JournalRecord = std::variant<TenderRecord, EndRecord, AskRecord, PaysBackRecord, ReportRecord, ToldRecord,
                                   WordRecord, OwedRecord, NoSaleRecord, SettledRecord, RecountRecord, ClosedRecord,
                                   StartRecord, StopRecord, LastSaleRecord>;

// strText with its check appended: "<text> #<check>".
std::string Checked(const std::string& strText);
// One journal line (without its newline) as its record; false when it is none: its check does
// not match, its kind is unknown, or a field is missing, too many or not of its kind.
bool ReadJournalLine(const std::string& strLine, JournalRecord& record);
// The line of a record, checked (without its newline).
std::string JournalLine(const JournalRecord& record);
// The time a record carries (empty: none), and the kind letter of it.
const std::string& TimeOf(const JournalRecord& record);
void SetTime(JournalRecord& record, const std::string& strTime);
// The sale a record is a step of: a tender's, an end's, what it owes, a payout's of it (0: none).
long SaleOfRecord(const JournalRecord& record);

// A record of the day's file of an older stand-in.
struct DayFileRecord
{
    char cKind = 0;
    // A tender's, a sale's or a payout's name ("-" none); empty for S, X and R.
    std::string strName;
    std::vector<long> amounts;
};
// One line of such a file; false when it does not read (the last one a kill cut off).
bool ReadDayFileLine(const std::string& strLine, DayFileRecord& record);

} // namespace LaneHostApplication
