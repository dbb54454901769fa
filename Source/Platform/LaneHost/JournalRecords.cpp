// The sale journal's records, one type a kind (JournalRecords.h).
#include "JournalRecords.h"

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <sstream>
#include <type_traits>

namespace LaneHostApplication
{

namespace
{

std::uint32_t Check(const std::string& strText)
{
    // FNV-1a's starting value and, below, its prime. Changing either, or the order of xor and
    // multiply, would make the journals already written fail their check. The loop takes unsigned
    // char so that bytes from 0x80 up are not sign-extended.
    std::uint32_t nHash = 2166136261u;
    for (unsigned char c : strText)
    {
        nHash ^= c;
        nHash *= 16777619u;
    }
    return nHash;
}

std::vector<std::string> Words(const std::string& strText)
{
    // Splits at any run of white space and so never yields an empty word. That is why the writers
    // put "-" for a field that names nothing: an empty one would vanish and shift those after it.
    std::istringstream in(strText);
    std::vector<std::string> words;
    for (std::string strWord; in >> strWord;)
        words.push_back(strWord);
    return words;
}

// A payout's amounts, in their order.
bool ReadAmounts(RecordFields& fields, PayoutAmounts& amounts)
{
    return fields.Cents(amounts.nPaid) && fields.Cents(amounts.nInDoubt) && fields.Cents(amounts.nOwed);
}

void WriteAmounts(RecordFields& fields, const PayoutAmounts& amounts)
{
    fields << amounts.nPaid << amounts.nInDoubt << amounts.nOwed;
}

template <typename Record>
bool ReadAs(char cKind, RecordFields& fields, JournalRecord& record)
{
    if (cKind != Record::kKind)
        return false;
    // Read into a local, because a kind's Read may fill some members before it fails; record
    // changes only when the whole line fits. AllRead refuses a line with fields left over.
    Record read;
    if (!read.Read(fields) || !fields.AllRead())
        return false;
    record = read;
    return true;
}

// The kinds that belong to no day carry no time.
template <typename Record>
constexpr bool kTimed = !std::is_same_v<Record, LastSaleRecord> && !std::is_same_v<Record, PaysBackRecord>;

template <typename... Records>
bool ReadAny(char cKind, RecordFields& fields, JournalRecord& record, std::variant<Records...>*)
{
    // Tries the variant's kinds in order and stops at the first that reads. The unnamed pointer
    // only lets the compiler deduce the list, so a kind added to JournalRecord is read without a
    // change here.
    return (ReadAs<Records>(cKind, fields, record) || ...);
}

} // namespace

bool ReadCents(const std::string& strText, long& nCents)
{
    // Nine digits: more than any cash of a lane, and within a long of any width.
    if (strText.empty() || strText.size() > 9)
        return false;
    long n = 0;
    for (char c : strText)
    {
        if (c < '0' || c > '9')
            return false;
        // Leading zeros do not change the value: "0925" gives 925, which AskRecord::Read relies on
        // for an older journal's mark.
        n = n * 10 + (c - '0');
    }
    nCents = n;
    return true;
}

bool ReadPayoutId(const std::string& strPayout, long& nSale, long& nNumber)
{
    // "12.3" gives 12 and 3; "12.3.4" fails, since "3.4" is not all digits. On "12.x" nSale is
    // already set to 12 when the result is false, so callers must go by the result.
    const size_t nDot = strPayout.find('.');
    return nDot != std::string::npos && ReadCents(strPayout.substr(0, nDot), nSale) &&
           ReadCents(strPayout.substr(nDot + 1), nNumber) && nSale > 0 && nNumber > 0;
}

std::string NoSaleText(const std::vector<std::pair<long, long>>& tenders)
{
    std::string strText;
    for (const std::pair<long, long>& tender : tenders)
        strText += (strText.empty() ? "" : ",") + std::to_string(tender.first) + "/" + std::to_string(tender.second);
    return strText;
}

bool ReadNoSale(const std::string& strText, std::vector<std::pair<long, long>>& tenders)
{
    std::vector<std::pair<long, long>> read;
    size_t nFrom = 0;
    while (nFrom <= strText.size())
    {
        // The last tender has no comma after it, so npos is cut to the text's size and the next
        // nFrom lies past the end. For "1/25,2/100" nEnd is 4, then 10, and nFrom 11 ends the
        // loop. Empty text or a trailing comma still gets a pass with an empty tender, which is
        // refused for its missing slash.
        const size_t nEnd = std::min(strText.find(',', nFrom), strText.size());
        const std::string strTender = strText.substr(nFrom, nEnd - nFrom);
        nFrom = nEnd + 1;
        const size_t nSlash = strTender.find('/');
        long nNumber = 0;
        long nCents = 0;
        if (nSlash == std::string::npos || !ReadCents(strTender.substr(0, nSlash), nNumber) || nNumber == 0 ||
            !ReadCents(strTender.substr(nSlash + 1), nCents))
            return false;
        read.emplace_back(nNumber, nCents);
    }
    tenders = read;
    return true;
}

std::string RecordTime(std::time_t when)
{
    std::tm local = {};
    char szTime[32] = "";
    if (::localtime_r(&when, &local) == nullptr ||
        std::strftime(szTime, sizeof(szTime), "%Y-%m-%dT%H:%M:%S", &local) == 0)
        return std::string();
    return szTime;
}

WallTime WallTimeNow(const std::function<std::time_t()>& fnSeconds, const std::function<timespec()>& fnReal,
                     const std::function<timespec()>& fnCoarse)
{
    const auto read = [](const std::function<timespec()>& fnClock, clockid_t clock) {
        if (fnClock)
            return fnClock();
        timespec now = {};
        (void)::clock_gettime(clock, &now);
        return now;
    };
    for (;;)
    {
        // The real clock is read outermost, the coarse one inside it and fnSeconds in the middle.
        // If neither pair shows a new second, the seconds and the milliseconds belong together.
        const timespec before = read(fnReal, CLOCK_REALTIME);
        const std::time_t coarseBefore = read(fnCoarse, CLOCK_REALTIME_COARSE).tv_sec;
        const std::time_t seconds = fnSeconds();
        const std::time_t coarseAfter = read(fnCoarse, CLOCK_REALTIME_COARSE).tv_sec;
        const timespec after = read(fnReal, CLOCK_REALTIME);
        // A second that turns between the reads is read again, on either clock: time() may
        // have read the coarse one before its turn or after.
        if (before.tv_sec != after.tv_sec || coarseBefore != coarseAfter)
            continue;
        const long nMs = after.tv_nsec / 1000000;
        // With the real clock at 100.002 and the coarse one still at 99, fnSeconds gives 99; the
        // result is 100 and 2 ms. Pairing 99 with 2 ms would put this line before one written at
        // 99.998. A time moved by a test differs from the coarse second and is taken as it is.
        if (seconds == coarseBefore && coarseAfter == coarseBefore && coarseBefore + 1 == after.tv_sec)
            return {after.tv_sec, nMs};
        return {seconds, nMs};
    }
}

bool IsRecordTime(const std::string& strField)
{
    // A 'd' stands for any digit, every other character for itself. Only the form is checked, not
    // the ranges of month, day or hour.
    static const char kForm[] = "dddd-dd-ddTdd:dd:dd";
    if (strField.size() != sizeof(kForm) - 1)
        return false;
    for (size_t n = 0; n < strField.size(); ++n)
        if (kForm[n] == 'd' ? strField[n] < '0' || strField[n] > '9' : strField[n] != kForm[n])
            return false;
    return true;
}

std::string DateOf(const std::string& strRecordTime)
{
    // An empty time gives an empty date, since substr from 0 is valid on any string.
    return strRecordTime.substr(0, 10);
}

bool RecordFields::Cents(long& nCents)
{
    // Next does not check its index, so More has to be asked first. The field is skipped only
    // after it has been read, so a failed read leaves it as the next one.
    if (!More() || !ReadCents(Next(), nCents))
        return false;
    Skip();
    return true;
}

bool RecordFields::Number(long& nNumber)
{
    long n = 0;
    // Read into a local so that a 0, which ReadCents accepts but a number from 1 does not, leaves
    // nNumber unchanged.
    if (!More() || !ReadCents(Next(), n) || n == 0)
        return false;
    nNumber = n;
    Skip();
    return true;
}

bool RecordFields::NumberOrNone(long& nNumber)
{
    if (More() && Next() == "-")
    {
        nNumber = 0;
        Skip();
        return true;
    }
    return Number(nNumber);
}

bool RecordFields::Payout(std::string& strPayout)
{
    long nSale = 0;
    long nNumber = 0;
    if (!More() || !ReadPayoutId(Next(), nSale, nNumber))
        return false;
    strPayout = Next();
    Skip();
    return true;
}

bool RecordFields::WordOrNone(std::string& strWord)
{
    if (!More())
        return false;
    strWord = Next() == "-" ? std::string() : Next();
    Skip();
    return true;
}

bool RecordFields::Date(std::string& strDate)
{
    // A time of midnight is added so that the date passes through the same form check as a
    // record's time.
    if (!More() || !IsRecordTime(Next() + "T00:00:00"))
        return false;
    strDate = Next();
    Skip();
    return true;
}

RecordFields& RecordFields::operator<<(long n)
{
    m_fields.push_back(std::to_string(n));
    return *this;
}

RecordFields& RecordFields::operator<<(const std::string& strField)
{
    m_fields.push_back(strField);
    return *this;
}

RecordFields& RecordFields::PutNumberOrNone(long n)
{
    return n > 0 ? *this << n : *this << std::string("-");
}

RecordFields& RecordFields::PutWordOrNone(const std::string& strWord)
{
    // A name holds no space.
    std::string strField = strWord.empty() ? "-" : strWord;
    // Words would split a name at its space and the record would have a field too many. "coin
    // hopper" is written as "coin_hopper" and is read back that way.
    for (char& c : strField)
        if (c == ' ')
            c = '_';
    return *this << strField;
}

bool TenderRecord::Read(RecordFields& fields)
{
    if (!fields.NumberOrNone(nSale) || !fields.Cents(nCents) || !fields.Cents(nPaid) || !fields.Cents(nTotal))
        return false;
    // A line that ends after the total is complete, and nNumber keeps its default of 0. A field
    // that does follow must be a number or "-".
    return !fields.More() || fields.NumberOrNone(nNumber);
}

void TenderRecord::Write(RecordFields& fields) const
{
    fields.PutNumberOrNone(nSale) << nCents << nPaid << nTotal;
    fields.PutNumberOrNone(nNumber);
}

bool EndRecord::Read(RecordFields& fields)
{
    if (!fields.Number(nSale))
        return false;
    // Remembers whether the amount was there, so that Write gives the same form back: "E 12" stays
    // without one and does not turn into a sale of 0.
    bSoldTold = fields.More();
    return !bSoldTold || fields.Cents(nSold);
}

void EndRecord::Write(RecordFields& fields) const
{
    fields << nSale;
    if (bSoldTold)
        fields << nSold;
}

bool AskRecord::Read(RecordFields& fields)
{
    if (!fields.Payout(strPayout) || !fields.More())
        return false;
    // An older journal's mark: a leading 0 before the cents.
    const std::string strCents = fields.Next();
    // The length test keeps a plain "0", an amount of nothing, from being taken for the mark.
    // "0925" sets the mark and is then read as 925.
    bPaysBackUnknown = strCents.size() > 1 && strCents[0] == '0';
    if (!fields.Cents(nCents))
        return false;
    if (!fields.More())
        return true;
    const std::string strPaysBack = fields.Next();
    fields.Skip();
    // The mark says there are tenders to pay back but not which, so "-" or a list of them
    // contradicts it and the line is refused; only "?" agrees with it.
    if (strPaysBack == "-")
        return !bPaysBackUnknown;
    if (strPaysBack == "?")
    {
        bPaysBackUnknown = true;
        return true;
    }
    return !bPaysBackUnknown && ReadNoSale(strPaysBack, paysBack);
}

void AskRecord::Write(RecordFields& fields) const
{
    // The unknown mark goes before the list. The leading 0 is not written again: an ask read as
    // "12.1 0925" is written as "12.1 925 ?".
    fields << strPayout << nCents
           << (bPaysBackUnknown ? std::string("?") : paysBack.empty() ? std::string("-") : NoSaleText(paysBack));
}

bool PaysBackRecord::Read(RecordFields& fields)
{
    if (!fields.Payout(strPayout) || !fields.More() || !ReadNoSale(fields.Next(), tenders))
        return false;
    fields.Skip();
    return true;
}

void PaysBackRecord::Write(RecordFields& fields) const
{
    fields << strPayout << NoSaleText(tenders);
}

bool RecordFields::PayoutOrNone(std::string& strPayout)
{
    if (More() && Next() == "-")
    {
        strPayout.clear();
        Skip();
        return true;
    }
    return Payout(strPayout);
}

bool ReportRecord::Read(RecordFields& fields)
{
    return fields.PayoutOrNone(strPayout) && ReadAmounts(fields, amounts);
}

void ReportRecord::Write(RecordFields& fields) const
{
    fields.PutWordOrNone(strPayout);
    WriteAmounts(fields, amounts);
}

bool ToldRecord::Read(RecordFields& fields)
{
    if (!fields.PayoutOrNone(strPayout))
        return false;
    // Either no amounts or all three: once one field follows the payout, ReadAmounts needs the
    // full set.
    bAmountsTold = fields.More();
    return !bAmountsTold || ReadAmounts(fields, amounts);
}

void ToldRecord::Write(RecordFields& fields) const
{
    fields.PutWordOrNone(strPayout);
    if (bAmountsTold)
        WriteAmounts(fields, amounts);
}

bool WordRecord::Read(RecordFields& fields)
{
    return fields.Payout(strPayout) && ReadAmounts(fields, amounts);
}

void WordRecord::Write(RecordFields& fields) const
{
    fields << strPayout;
    WriteAmounts(fields, amounts);
}

bool OwedRecord::Read(RecordFields& fields)
{
    return fields.Number(nSale) && fields.Cents(nCents) && fields.NumberOrNone(nNumber);
}

void OwedRecord::Write(RecordFields& fields) const
{
    fields << nSale << nCents;
    fields.PutNumberOrNone(nNumber);
}

bool NoSaleRecord::Read(RecordFields& fields)
{
    return fields.Number(nNumber) && fields.Cents(nCents);
}

void NoSaleRecord::Write(RecordFields& fields) const
{
    fields << nNumber << nCents;
}

bool SettledRecord::Read(RecordFields& fields)
{
    return fields.PayoutOrNone(strPayout) && fields.WordOrNone(strDispenser) && fields.Cents(nPaid) &&
           fields.Cents(nOwed);
}

void SettledRecord::Write(RecordFields& fields) const
{
    fields.PutWordOrNone(strPayout).PutWordOrNone(strDispenser) << nPaid << nOwed;
}

bool RecountRecord::Read(RecordFields& fields)
{
    // With 500 in doubt, 200 paid before and 300 paid now, what is owed goes from 300 to 200. A
    // paid amount above the doubt would make the owed part negative, so both are bounded by it.
    return fields.PayoutOrNone(strPayout) && fields.WordOrNone(strDispenser) && fields.Cents(nInDoubt) &&
           fields.Cents(nPaidBefore) && fields.Cents(nPaid) && nPaidBefore <= nInDoubt && nPaid <= nInDoubt;
}

void RecountRecord::Write(RecordFields& fields) const
{
    fields.PutWordOrNone(strPayout).PutWordOrNone(strDispenser) << nInDoubt << nPaidBefore << nPaid;
}

bool ClosedRecord::Read(RecordFields& fields)
{
    return fields.Date(strDay);
}

void ClosedRecord::Write(RecordFields& fields) const
{
    fields << strDay;
}

bool StartRecord::Read(RecordFields& fields)
{
    return fields.Number(nProcess);
}

void StartRecord::Write(RecordFields& fields) const
{
    fields << nProcess;
}

bool LastSaleRecord::Read(RecordFields& fields)
{
    return fields.Cents(nSale);
}

void LastSaleRecord::Write(RecordFields& fields) const
{
    fields << nSale;
}

std::string Checked(const std::string& strText)
{
    char szCheck[16];
    std::snprintf(szCheck, sizeof(szCheck), " #%08x", static_cast<unsigned>(Check(strText)));
    return strText + szCheck;
}

bool ReadJournalLine(const std::string& strLine, JournalRecord& record)
{
    // Searched from the end, because the check comes last and a word before it may begin with '#'.
    // Building the whole line again and comparing it also refuses a check of another length or in
    // capitals.
    const size_t nMark = strLine.rfind(" #");
    if (nMark == std::string::npos || Checked(strLine.substr(0, nMark)) != strLine)
        return false;
    std::vector<std::string> words = Words(strLine.substr(0, nMark));
    if (words.empty() || words[0].size() != 1)
        return false;
    const char cKind = words[0][0];
    std::string strTime;
    size_t nFirst = 1;
    // The form alone tells a time from a first field. No kind's first field has it: a closed day
    // is a bare date of 10 characters, so "C 2027-01-01" reads as a record without a time.
    if (words.size() > 1 && IsRecordTime(words[1]))
    {
        strTime = words[1];
        nFirst = 2;
    }
    RecordFields fields(std::vector<std::string>(words.begin() + static_cast<std::ptrdiff_t>(nFirst), words.end()));
    if (!ReadAny(cKind, fields, record, static_cast<JournalRecord*>(nullptr)))
        return false;
    const bool bTimed = std::visit([](const auto& kind) { return kTimed<std::decay_t<decltype(kind)>>; }, record);
    // The kinds that belong to no day have no strTime to keep a time in, so a line that gives them
    // one is refused.
    if (!strTime.empty() && !bTimed)
        return false;
    SetTime(record, strTime);
    return true;
}

std::string JournalLine(const JournalRecord& record)
{
    return std::visit(
        [](const auto& kind) {
            RecordFields fields;
            kind.Write(fields);
            std::string strText(1, kind.kKind);
            // Has to be if constexpr: a kind without strTime would not compile under a plain if.
            // The time goes right after the kind letter, where ReadJournalLine looks for it.
            if constexpr (kTimed<std::decay_t<decltype(kind)>>)
                if (!kind.strTime.empty())
                    strText += " " + kind.strTime;
            for (const std::string& strField : fields.Fields())
                strText += " " + strField;
            return Checked(strText);
        },
        record);
}

long SaleOfRecord(const JournalRecord& record)
{
    std::string strPayout;
    if (const auto* pTender = std::get_if<TenderRecord>(&record))
        return pTender->nSale;
    if (const auto* pEnd = std::get_if<EndRecord>(&record))
        return pEnd->nSale;
    if (const auto* pOwed = std::get_if<OwedRecord>(&record))
        return pOwed->nSale;
    if (const auto* pAsk = std::get_if<AskRecord>(&record))
        strPayout = pAsk->strPayout;
    else if (const auto* pReport = std::get_if<ReportRecord>(&record))
        strPayout = pReport->strPayout;
    else if (const auto* pTold = std::get_if<ToldRecord>(&record))
        strPayout = pTold->strPayout;
    else if (const auto* pWord = std::get_if<WordRecord>(&record))
        strPayout = pWord->strPayout;
    long nSale = 0;
    long nNumber = 0;
    // "12.1" gives 12. A kind not picked out above, or a payout the lane did not name, leaves
    // strPayout empty and gives 0. The result is tested because nSale may be set by a failed read.
    return ReadPayoutId(strPayout, nSale, nNumber) ? nSale : 0;
}

const std::string& TimeOf(const JournalRecord& record)
{
    // Static, since a reference to it is returned. The lambda names its return type for the same
    // reason: a deduced one would be a copy that is gone on return. A reference into the record
    // holds only while that record is unchanged.
    static const std::string kNone;
    return std::visit(
        [](const auto& kind) -> const std::string& {
            if constexpr (kTimed<std::decay_t<decltype(kind)>>)
                return kind.strTime;
            else
                return kNone;
        },
        record);
}

void SetTime(JournalRecord& record, const std::string& strTime)
{
    std::visit(
        [&strTime](auto& kind) {
            if constexpr (kTimed<std::decay_t<decltype(kind)>>)
                kind.strTime = strTime;
        },
        record);
}

bool ReadDayFileLine(const std::string& strLine, DayFileRecord& record)
{
    const std::vector<std::string> words = Words(strLine);
    if (words.empty() || words[0].size() != 1)
        return false;
    DayFileRecord read;
    read.cKind = words[0][0];
    size_t nAmounts = 0;
    // These letters are not the journal's: R is a recount here and a report there. nAmounts is the
    // exact number of amounts the kind must have.
    switch (read.cKind)
    {
    case 'S':
        nAmounts = 0;
        break;
    case 'T':
    case 'E':
        nAmounts = 1;
        break;
    case 'P':
    case 'D':
        nAmounts = 4;
        break;
    case 'X':
        nAmounts = 2;
        break;
    case 'R':
        nAmounts = 3;
        break;
    default:
        return false;
    }
    const bool bNamed = read.cKind != 'S' && read.cKind != 'X' && read.cKind != 'R';
    // "P 12.1 500 500 0 0" has 1 + 1 + 4 = 6 words. The exact count refuses a line cut off between
    // words and makes the indexing below valid.
    if (words.size() != 1 + (bNamed ? 1 : 0) + nAmounts)
        return false;
    if (bNamed)
        read.strName = words[1];
    // The amounts are the last words, so the loop begins behind the name where there is one: at
    // index 2 for a T, at 1 for an X. An S has none and makes no pass.
    for (size_t n = words.size() - nAmounts; n < words.size(); ++n)
    {
        long nCents = 0;
        if (!ReadCents(words[n], nCents))
            return false;
        read.amounts.push_back(nCents);
    }
    // A recount pays neither more nor less than the doubt it corrects.
    if (read.cKind == 'R' && (read.amounts[1] > read.amounts[0] || read.amounts[2] > read.amounts[0]))
        return false;
    // Assigned only here, so a line that does not read leaves the caller's record as it was.
    record = read;
    return true;
}

} // namespace LaneHostApplication
