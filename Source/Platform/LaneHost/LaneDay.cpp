// The stand-in's money of the day, from the sale journal's records (LaneDay.h).
#include "LaneDay.h"

#include <sys/stat.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <fstream>
#include <iterator>
#include <sstream>

#include "LaneApplication.h"
#include "SaleJournal.h"

namespace LaneHostApplication
{

namespace
{

// The day's steps, each counted once by what it names; those that name nothing count each time.
class DayCount
{
public:
    void Add(const DayFileRecord& record);
    void Add(const JournalRecord& record);
    LaneDay::Totals Totals() const;
    // What each sale's records come to: what it took less what it sold, paid out, owes and
    // holds in doubt. What an ask pays back of tenders booked for no sale is not the sale's.
    std::map<long, long> SaleNets() const;

private:
    struct Word
    {
        long nAsked = 0;
        PayoutAmounts amounts;
    };
    void Payout(const std::string& strPayout, long nAsked, const PayoutAmounts& amounts);
    // A count's settlement recounted: what it paid moves between paid and owed.
    void Recount(long nPaidBefore, long nPaid)
    {
        m_unnamed.nPaid += nPaid - nPaidBefore;
        m_unnamed.nOwed += nPaidBefore - nPaid;
    }

    std::map<std::string, long> m_tenders;
    std::map<std::string, long> m_sold;
    std::map<std::string, Word> m_payouts;
    LaneDay::Totals m_unnamed;
    // Of the unnamed: the tenders of a sale the lane numbered none of, by sale; and what each
    // payout's ask pays back of tenders booked for no sale.
    std::map<long, long> m_saleTaken;
    std::map<std::string, long> m_paysBack;
};

// The sale a key of the count names ("<sale>:<n>", "<sale>", "<sale>.<n>", "owed:<sale>..."); 0
// for none.
long SaleOfKey(const std::string& strKey)
{
    const size_t nFrom = strKey.compare(0, 5, "owed:") == 0 ? 5 : 0;
    const size_t nTo = strKey.find_first_not_of("0123456789", nFrom);
    long nSale = 0;
    return ReadCents(strKey.substr(nFrom, nTo == std::string::npos ? std::string::npos : nTo - nFrom), nSale) ? nSale : 0;
}


void DayCount::Payout(const std::string& strPayout, long nAsked, const PayoutAmounts& amounts)
{
    // A payout the lane named none of counts each time.
    if (strPayout.empty())
    {
        m_unnamed.nPaid += amounts.nPaid;
        m_unnamed.nInDoubt += amounts.nInDoubt;
        m_unnamed.nOwed += amounts.nOwed;
        return;
    }
    Word& word = m_payouts[strPayout];
    word.nAsked = nAsked > 0 ? nAsked : word.nAsked;
    word.amounts = amounts;
}

void DayCount::Add(const DayFileRecord& record)
{
    const bool bNamed = !record.strName.empty() && record.strName != "-";
    const std::vector<long>& amounts = record.amounts;
    switch (record.cKind)
    {
    case 'T':
        if (bNamed)
            m_tenders[record.strName] = amounts[0];
        else
            m_unnamed.nTaken += amounts[0];
        break;
    case 'E':
        if (bNamed)
            m_sold[record.strName] = amounts[0];
        else
            m_unnamed.nSold += amounts[0];
        break;
    case 'P':
    case 'D':
        Payout(bNamed ? record.strName : std::string(), amounts[0], {amounts[1], amounts[2], amounts[3]});
        break;
    case 'X':
        m_unnamed.nPaid += amounts[0];
        m_unnamed.nOwed += amounts[1];
        m_unnamed.nInDoubt -= amounts[0] + amounts[1];
        break;
    case 'R':
        Recount(amounts[1], amounts[2]);
        break;
    default:
        break;
    }
}

void DayCount::Add(const JournalRecord& record)
{
    if (const auto* pTender = std::get_if<TenderRecord>(&record))
    {
        if (pTender->nNumber > 0)
            m_tenders[std::to_string(pTender->nSale) + ":" + std::to_string(pTender->nNumber)] = pTender->nCents;
        else
        {
            m_unnamed.nTaken += pTender->nCents;
            if (pTender->nSale > 0)
                m_saleTaken[pTender->nSale] += pTender->nCents;
        }
    }
    else if (const auto* pNoSale = std::get_if<NoSaleRecord>(&record))
        m_unnamed.nTaken += pNoSale->nCents;
    else if (const auto* pEnd = std::get_if<EndRecord>(&record))
    {
        if (pEnd->bSoldTold)
            m_sold[std::to_string(pEnd->nSale)] = pEnd->nSold;
    }
    else if (const auto* pAsk = std::get_if<AskRecord>(&record))
    {
        // Until its word comes, what a payout paid is unknown.
        if (m_payouts.count(pAsk->strPayout) == 0)
            Payout(pAsk->strPayout, pAsk->nCents, {0, pAsk->nCents, 0});
        long nPaysBack = 0;
        for (const auto& tender : pAsk->paysBack)
            nPaysBack += tender.second;
        m_paysBack[pAsk->strPayout] = nPaysBack;
    }
    else if (const auto* pReport = std::get_if<ReportRecord>(&record))
        Payout(pReport->strPayout, 0, pReport->amounts);
    else if (const auto* pTold = std::get_if<ToldRecord>(&record))
    {
        if (pTold->bAmountsTold)
            Payout(pTold->strPayout, 0, pTold->amounts);
    }
    else if (const auto* pWord = std::get_if<WordRecord>(&record))
        Payout(pWord->strPayout, 0, pWord->amounts);
    else if (const auto* pOwed = std::get_if<OwedRecord>(&record))
        Payout("owed:" + std::to_string(pOwed->nSale) + (pOwed->nNumber > 0 ? ":" + std::to_string(pOwed->nNumber) : ""),
               pOwed->nCents, {0, 0, pOwed->nCents});
    else if (const auto* pRecount = std::get_if<RecountRecord>(&record))
        Recount(pRecount->nPaidBefore, pRecount->nPaid);
    else if (const auto* pSettled = std::get_if<SettledRecord>(&record))
    {
        m_unnamed.nPaid += pSettled->nPaid;
        m_unnamed.nOwed += pSettled->nOwed;
        m_unnamed.nInDoubt -= pSettled->nPaid + pSettled->nOwed;
    }
}

LaneDay::Totals DayCount::Totals() const
{
    LaneDay::Totals totals = m_unnamed;
    for (const auto& tender : m_tenders)
        totals.nTaken += tender.second;
    for (const auto& sale : m_sold)
        totals.nSold += sale.second;
    for (const auto& payout : m_payouts)
    {
        totals.nPaid += payout.second.amounts.nPaid;
        totals.nInDoubt += payout.second.amounts.nInDoubt;
        totals.nOwed += payout.second.amounts.nOwed;
    }
    // A doubt of an earlier day settled today.
    totals.nInDoubt = std::max(0L, totals.nInDoubt);
    return totals;
}

std::map<long, long> DayCount::SaleNets() const
{
    std::map<long, long> nets = m_saleTaken;
    for (const auto& tender : m_tenders)
        nets[SaleOfKey(tender.first)] += tender.second;
    for (const auto& sale : m_sold)
        nets[SaleOfKey(sale.first)] -= sale.second;
    for (const auto& payout : m_payouts)
    {
        const PayoutAmounts& amounts = payout.second.amounts;
        nets[SaleOfKey(payout.first)] -= amounts.nPaid + amounts.nInDoubt + amounts.nOwed;
    }
    for (const auto& paysBack : m_paysBack)
        nets[SaleOfKey(paysBack.first)] += paysBack.second;
    nets.erase(0);
    return nets;
}

// Taken (with what its sales had taken before the day) is the sum of the other parts; the
// parts of the sales crossing the day's edges only where there are such.
std::string Figures(const LaneDay::Totals& totals, long nToCount)
{
    const long nToCountOfDay = std::min(std::max(nToCount, 0L), totals.nInDoubt);
    std::string strFigures = "taken " + Dollars(totals.nTaken) + ", sold " + Dollars(totals.nSold) +
                             ", change paid " + Dollars(totals.nPaid) + ", owed " + Dollars(totals.nOwed) +
                             ", in doubt " + Dollars(totals.nInDoubt - nToCountOfDay) + ", to count " +
                             Dollars(nToCountOfDay);
    if (totals.nTakenBefore != 0)
        strFigures += ", taken before the day by its sales " + Dollars(totals.nTakenBefore);
    if (totals.nOpenAtEnd != 0)
        strFigures += ", in sales open at the day's end " + Dollars(totals.nOpenAtEnd);
    return strFigures;
}

std::string Starts(long nStarts)
{
    return std::to_string(nStarts) + (nStarts == 1 ? " start" : " starts");
}

} // namespace

LaneDay::LaneDay(std::string strOlderPath) : m_strOlderPath(std::move(strOlderPath)) {}

bool LaneDay::Open(std::string& strError)
{
    m_older.clear();
    m_reported.clear();
    if (m_strOlderPath.empty())
        return true;
    struct stat info = {};
    if (::stat(m_strOlderPath.c_str(), &info) != 0)
    {
        if (errno == ENOENT)
            return true;
        strError = "cannot read " + m_strOlderPath + " (" + std::strerror(errno) + ")";
        return false;
    }
    std::ifstream in(m_strOlderPath, std::ios::binary);
    if (!in)
    {
        strError = "cannot read " + m_strOlderPath + " (" + std::strerror(errno) + ")";
        return false;
    }
    m_strOlderDay = DateOf(RecordTime(info.st_mtime));
    const std::string strText((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    // Its records end where the zeros it kept beyond them begin.
    std::istringstream records(strText.substr(0, strText.find('\0')));
    for (std::string strLine; std::getline(records, strLine);)
    {
        DayFileRecord record;
        if (!ReadDayFileLine(strLine, record))
            continue;
        m_older.push_back(record);
        if (record.cKind == 'P' && record.strName != "-")
            m_reported.insert(record.strName);
    }
    return true;
}

bool LaneDay::ReportTold(const std::string& strPayout) const
{
    return !strPayout.empty() && m_reported.count(strPayout) > 0;
}

long LaneDay::StartsOf(const SaleJournal& journal, const std::string& strDay) const
{
    if (m_fnStarts)
        return m_fnStarts(strDay);
    long nStarts = 0;
    if (strDay == m_strOlderDay)
        nStarts += std::count_if(m_older.begin(), m_older.end(), [](const DayFileRecord& record) {
            return record.cKind == 'S';
        });
    for (const JournalRecord& record : journal.DayRecords())
        nStarts += std::holds_alternative<StartRecord>(record) && DateOf(TimeOf(record)) == strDay ? 1 : 0;
    return nStarts;
}

LaneDay::Totals LaneDay::Sum(const SaleJournal& journal, const std::string& strDay) const
{
    const std::string strOf = strDay.empty() ? journal.Today() : strDay;
    DayCount count;
    // The older file's first: the journal's records of its day come after it.
    if (strOf == m_strOlderDay)
        for (const DayFileRecord& record : m_older)
            count.Add(record);
    for (const JournalRecord& record : journal.DayRecords())
        if (DateOf(TimeOf(record)) == strOf)
            count.Add(record);
    Totals totals = count.Totals();
    totals.nStarts = StartsOf(journal, strOf);
    AddCrossing(journal, strOf, totals);
    return totals;
}

void LaneDay::AddCrossing(const SaleJournal& journal, const std::string& strDay, Totals& totals)
{
    // Which sales have records before the day, in it, after it.
    std::set<long> before, on, after;
    for (const JournalRecord& record : journal.DayRecords())
    {
        const long nSale = SaleOfRecord(record);
        if (nSale == 0)
            continue;
        const std::string strOf = DateOf(TimeOf(record));
        (strOf < strDay ? before : strOf == strDay ? on : after).insert(nSale);
    }
    // A sale of a day over that the journal holds open still (a run cut it off, and this start
    // has not told it yet) goes on past it too.
    if (strDay < journal.Today())
        for (const JournalSale& sale : journal.OpenSales())
            after.insert(sale.nNumber);
    // What the crossing sales' records before the day come to, and up to its end.
    DayCount earlier, upToEnd;
    for (const JournalRecord& record : journal.DayRecords())
    {
        const long nSale = SaleOfRecord(record);
        const std::string strOf = DateOf(TimeOf(record));
        if (on.count(nSale) == 0 || strOf > strDay)
            continue;
        if (strOf < strDay && before.count(nSale) > 0)
            earlier.Add(record);
        if (after.count(nSale) > 0)
            upToEnd.Add(record);
    }
    for (const auto& sale : earlier.SaleNets())
        totals.nTakenBefore += sale.second;
    for (const auto& sale : upToEnd.SaleNets())
        totals.nOpenAtEnd += sale.second;
}

std::string LaneDay::SummaryLine(const Totals& totals, long nToCount)
{
    // No start of its own: the lane has run since before the day began.
    const char* szSince = totals.nStarts == 0 ? " (the lane runs since the day before)" : "";
    return "day: " + Starts(totals.nStarts) + " so far" + szSince + ": " + Figures(totals, nToCount);
}

std::string LaneDay::ClosingLine(const std::string& strDay, const Totals& totals, long nToCount)
{
    return "day " + strDay + " closed: " + Starts(totals.nStarts) + ": " + Figures(totals, nToCount);
}

std::vector<std::string> LaneDay::DaysToClose(const SaleJournal& journal) const
{
    const std::string strToday = journal.Today();
    std::set<std::string> days;
    for (const JournalRecord& record : journal.DayRecords())
    {
        const std::string strDay = DateOf(TimeOf(record));
        if (strDay < strToday && journal.ClosedDays().count(strDay) == 0)
            days.insert(strDay);
    }
    if (!m_older.empty() && !m_strOlderDay.empty() && m_strOlderDay < strToday &&
        journal.ClosedDays().count(m_strOlderDay) == 0)
        days.insert(m_strOlderDay);
    return std::vector<std::string>(days.begin(), days.end());
}

long LaneDay::CloseDays(SaleJournal& journal, long nToCount, const std::function<void(const std::string&)>& fnSay)
{
    long nTaken = 0;
    for (const std::string& strDay : DaysToClose(journal))
    {
        const Totals totals = Sum(journal, strDay);
        const long nToCountOfDay = std::min(std::max(nToCount - nTaken, 0L), totals.nInDoubt);
        nTaken += nToCountOfDay;
        const std::string strLine = ClosingLine(strDay, totals, nToCountOfDay);
        if (m_fnSayOfDay)
            m_fnSayOfDay(strDay, strLine);
        else
            fnSay(strLine);
        ClosedRecord closed;
        closed.strDay = strDay;
        std::string strError;
        if (!journal.Append({closed}, strError))
            fnSay("error: the sale journal: " + strError + "; the day " + strDay + " is closed again at the next stop");
    }
    return nTaken;
}

void LaneDay::CloseDaysOver(SaleJournal& journal, long nToCount, const std::function<void(const std::string&)>& fnSay)
{
    CloseDays(journal, nToCount, fnSay);
}

void LaneDay::TellSummary(SaleJournal& journal, long nToCount, const std::function<void(const std::string&)>& fnSay)
{
    const long nTaken = CloseDays(journal, nToCount, fnSay);
    fnSay(SummaryLine(Sum(journal), nToCount - nTaken));
}

} // namespace LaneHostApplication
