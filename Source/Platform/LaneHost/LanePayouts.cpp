#include "LanePayouts.h"

#include <algorithm>
#include <sstream>

#include "DeviceControlPacket.h"
#include "LaneApplication.h"
#include "SaleJournal.h"

namespace LaneHostApplication
{

namespace
{

// A payout's report names what of it is cut off by the lane's stop this way.
constexpr const char* kTakenUpPrefix = "the payout cut off by the lane's stop: ";

} // namespace

std::string PropertyOf(DeviceControlPacket& control, const char* szName)
{
    return control.GetCustomPropertyValue(szName).c_str();
}

std::string CentsText(const std::string& strText)
{
    long nCents = 0;
    if (ReadCents(strText, nCents))
        return Dollars(nCents);
    return "an amount that is no number of cents (\"" + strText + "\")";
}

std::vector<std::pair<long, long>> KeptNoSaleTenders(DeviceControlPacket& control, std::vector<std::string>& unreadable)
{
    std::vector<std::pair<long, long>> kept;
    const std::string strNumbers = PropertyOf(control, "NoSaleTendersKept");
    if (strNumbers.empty())
        return kept;
    std::string strNumber;
    std::istringstream numbers(strNumbers);
    while (std::getline(numbers, strNumber, ','))
    {
        const std::string strCents = PropertyOf(control, ("NoSaleTender" + strNumber).c_str());
        long nNumber = 0;
        long nCents = 0;
        if (!ReadCents(strNumber, nNumber) || nNumber == 0 || !ReadCents(strCents, nCents))
            unreadable.push_back("\"" + strNumber.substr(0, 20) + "\" of \"" + strCents.substr(0, 20) + "\"");
        else
            kept.emplace_back(nNumber, nCents);
    }
    // A list ending in ',' names one more, empty.
    if (strNumbers.back() == ',')
        unreadable.push_back("\"\" of \"\"");
    return kept;
}

LanePayouts::LanePayouts(std::function<bool(long, const std::string&, std::string&)> fnSend,
                         std::function<void(const std::string&)> fnSay, SaleJournal* pJournal)
    : m_fnSend(std::move(fnSend)), m_fnSay(std::move(fnSay)), m_pJournal(pJournal)
{
}

void LanePayouts::Journal(bool bWritten, const std::string& strError)
{
    if (!bWritten)
        m_fnSay("error: the sale journal: " + strError + "; a stop before this payout is told is not told at the next start");
}

bool LanePayouts::Taken(const std::string& strId) const
{
    return m_pJournal != nullptr && !strId.empty() && m_pJournal->ReportTaken(strId);
}

void LanePayouts::Word(char cKind, const std::string& strId, const PayoutAmounts& amounts)
{
    if (m_pJournal == nullptr)
        return;
    JournalRecord record;
    if (cKind == ReportRecord::kKind)
        record = ReportRecord{std::string(), strId, amounts};
    else if (cKind == WordRecord::kKind)
        record = WordRecord{std::string(), strId, amounts};
    else
        record = ToldRecord{std::string(), strId, amounts, true};
    std::string strError;
    Journal(m_pJournal->Append({record}, strError), strError);
}

void LanePayouts::TellTakeUp(const std::string& strId, long nCents)
{
    if (strId.empty() || std::find(m_takeUpsTold.begin(), m_takeUpsTold.end(), strId) != m_takeUpsTold.end())
        return;
    m_takeUpsTold.push_back(strId);
    m_fnSay("pay: sale " + strId.substr(0, strId.find('.')) + ": the lane tells what became of its payout of " +
            Dollars(nCents) + " cut off by the stop");
}

void LanePayouts::AwaitCutOff(const std::string& strId, long nCents)
{
    m_cutOff.emplace_back(strId, nCents);
}

void LanePayouts::PayOut(long nCents, const std::string& strWhat, long nNoSaleTender)
{
    m_nWaiting += nCents;
    if (nNoSaleTender > 0)
        m_waitingNoSale.emplace_back(nNoSaleTender, nCents);
    if (m_eStage == Stage::Paying)
    {
        m_fnSay("pay: " + strWhat + " " + Dollars(nCents) + " is paid out after the payout in progress");
        return;
    }
    StartNext();
}

void LanePayouts::StartNext()
{
    const long nCents = m_nWaiting;
    if (nCents <= 0)
        return;
    m_nWaiting = 0;
    std::vector<std::pair<long, long>> noSale;
    noSale.swap(m_waitingNoSale);
    std::string strId;
    std::string strError;
    if (m_pJournal != nullptr)
    {
        // Written before the ask goes: a stop from here on leaves it told at the next start.
        // A payout before any sale of the run (a tender taken outside one, paid back) is a
        // sale's of its own.
        if (m_nSale == 0)
            m_nSale = m_pJournal->NextSale();
        strId = m_pJournal->NextPayoutId(m_nSale);
        Journal(m_pJournal->Asked(strId, nCents, strError, noSale), strError);
    }
    std::string strWhy;
    m_strSendingNoSale.clear();
    for (const std::pair<long, long>& tender : noSale)
        m_strSendingNoSale += (m_strSendingNoSale.empty() ? "" : ",") + std::to_string(tender.first);
    const bool bSent = m_fnSend(nCents, strId, strWhy);
    m_strSendingNoSale.clear();
    if (!bSent)
    {
        TellNotSent(strId, nCents, noSale, strWhy);
        return;
    }
    m_eStage = Stage::Paying;
    m_strId = strId;
    m_nAsked = nCents;
    m_due = std::chrono::steady_clock::now() + std::chrono::milliseconds(m_nWaitMs.load());
    m_fnSay("pay: paying out " + Dollars(nCents));
}

void LanePayouts::TellNotSent(const std::string& strId, long nCents, const std::vector<std::pair<long, long>>& noSale,
                              const std::string& strWhy)
{
    long nKept = 0;
    for (const std::pair<long, long>& tender : noSale)
        nKept += tender.second;
    const std::string strNotSent =
        "error: pay: " + Dollars(nCents) + " to pay out was not sent to the cash machine (" + strWhy + ")";
    if (m_pJournal == nullptr || nKept == 0)
    {
        Word(ReportRecord::kKind, strId, {0, 0, nCents});
        m_fnSay(strNotSent + "; the shopper is owed " + Dollars(nCents) + OfSale(strId));
        return;
    }
    // The lane never had the ask, so it still keeps the tenders it booked for no sale and tells
    // them again at its next start, which pays them back: they are no debt of this ask. The ask
    // stays awaited in the journal, so that start knows they were told (and counted) here.
    const long nOwed = std::max(0L, nCents - nKept);
    Word(WordRecord::kKind, strId, {0, 0, nOwed});
    m_fnSay(strNotSent + "; the lane keeps the " + Dollars(nKept) +
            " taken with no sale that it paid back, which is paid back at the lane's next start" +
            (nOwed > 0 ? "; the shopper is owed " + Dollars(nOwed) + OfSale(strId) : std::string()));
}

bool LanePayouts::ReportAmount(DeviceControlPacket& control, const char* szName, const char* szWhat, long nAsked,
                               long& nCents, std::string& strWhy)
{
    const std::string strText = PropertyOf(control, szName);
    nCents = 0;
    if (strText.empty() || ReadCents(strText, nCents))
        return true;
    strWhy = "error: pay: the cash machine's report of paying out " + Dollars(nAsked) + " gives " + szWhat + " as \"" +
             strText + "\", no number of cents; what it paid is unknown";
    return false;
}

void LanePayouts::HandleReport(DeviceControlPacket& control)
{
    const bool bTakenUp = PropertyOf(control, "TakenUpAtStart") == "true";
    const std::string strId = PropertyOf(control, "SaleId");
    // Told once: the lane tells a report again until it hears the next ask.
    if (Taken(strId))
        return;
    long nRequested = 0;
    const bool bRequested = ReadCents(PropertyOf(control, "RequestedDispenseAmount"), nRequested);
    const bool bInProgress = m_eStage == Stage::Paying && (strId.empty() || m_strId.empty() || strId == m_strId);
    if (!bTakenUp && !bInProgress)
    {
        // A report after its wait ran out: what it tells is still the shopper's.
        long nPaid = 0;
        const std::string strPaid = PropertyOf(control, "DispensedActual");
        const bool bPaid = ReadCents(strPaid, nPaid);
        // Its word follows the one its wait left: what it paid counts, and it is taken.
        if (bPaid)
            Word(ReportRecord::kKind, strId, {nPaid, 0, std::max(0L, nRequested - nPaid)});
        m_fnSay("pay: the cash machine reported late: " + (bPaid ? Dollars(nPaid) : std::string("an unknown amount")) +
                " paid out of " + CentsText(PropertyOf(control, "RequestedDispenseAmount")));
        return;
    }
    // A payout this stand-in asked, or the one a stop cut off, which the lane now reports.
    const long nAsked = bTakenUp ? nRequested : m_nAsked;
    const std::string strPrefix = bTakenUp ? kTakenUpPrefix : "";
    // The payout the lane took up ends as one this stand-in asked: what waits goes next.
    const bool bEndsInProgress = !bTakenUp || (bInProgress && !strId.empty() && strId == m_strId);
    if (bEndsInProgress)
        m_eStage = Stage::Idle;
    bool bToldBefore = false;
    if (bTakenUp)
    {
        // Named with the amount this stand-in asked, which the report's may not read as.
        long nCutOff = nAsked;
        for (const std::pair<std::string, long>& cut : m_cutOff)
            if (cut.first == strId)
                nCutOff = cut.second;
        bToldBefore = ToldBeforeTheStop(strId, nCutOff);
        if (!bToldBefore)
            TellTakeUp(strId, nCutOff);
    }
    if (bTakenUp)
        m_cutOff.erase(std::remove_if(m_cutOff.begin(), m_cutOff.end(),
                                      [&](const std::pair<std::string, long>& cut) { return cut.first == strId; }),
                       m_cutOff.end());
    const std::string strJournalId = bTakenUp ? strId : m_strId;
    long nPaid = 0;
    long nInDoubt = 0;
    long nToCount = 0;
    long nOwed = 0;
    std::string strUnreadable;
    // What it paid is unknown: all of it in doubt, nothing more awaited. Taken before it is told.
    auto unknown = [&](const std::string& strLine) {
        Word(ToldRecord::kKind, strJournalId, {0, nAsked, 0});
        m_fnSay(strLine);
    };
    if (bTakenUp && !bRequested)
        unknown("error: pay: " + strPrefix + "the cash machine's report gives the amount asked as \"" +
                PropertyOf(control, "RequestedDispenseAmount") + "\", no number of cents; what it paid is unknown");
    else if (PropertyOf(control, "DispensedActual").empty())
        unknown("error: pay: " + strPrefix + "the cash machine's report of paying out " + Dollars(nAsked) +
                " names no amount paid; what it paid is unknown");
    else if (ReportAmount(control, "DispensedActual", "the amount paid", nAsked, nPaid, strUnreadable) &&
             ReportAmount(control, "AmountInDoubt", "the amount in doubt", nAsked, nInDoubt, strUnreadable) &&
             ReportAmount(control, "AmountOwed", "the amount owed", nAsked, nOwed, strUnreadable) &&
             ReportAmount(control, "AmountToCount", "the amount to count", nAsked, nToCount, strUnreadable))
    {
        // What waits for the attendant's count is no dispenser's to answer, and holds none back.
        nToCount = std::min(nToCount, nInDoubt);
        TakeToCountAhead(bTakenUp, nInDoubt, nToCount);
        // A lane that names no amount owed leaves it to be counted from the rest.
        if (PropertyOf(control, "AmountOwed").empty())
            nOwed = std::max(0L, nAsked - nPaid - nInDoubt);
        if (bToldBefore)
            BookReport(strJournalId, nAsked, nPaid, nInDoubt, nOwed, nToCount);
        else
            TellReport(strPrefix, strJournalId, nAsked, nPaid, nInDoubt, nOwed, nToCount,
                       PropertyOf(control, "OwedBecause"));
        // The lane's books do not hold it: the stop names what it owes.
        if (PropertyOf(control, "CashDataSaved") == "false" && nOwed > 0)
            m_owedUnsaved.emplace_back(strJournalId, nOwed);
    }
    else
        unknown(strUnreadable);
    if (bEndsInProgress)
        StartNext();
}

void LanePayouts::TellReport(const std::string& strPrefix, const std::string& strId, long nAsked, long nPaid,
                             long nInDoubt, long nOwed, long nToCount, const std::string& strBecause)
{
    const long nEarlierInDoubt = m_doubts.nAwaited;
    // Taken before it is told: a stop between the two leaves it told again as a repeat at the
    // next start, never as new.
    BookReport(strId, nAsked, nPaid, nInDoubt, nOwed, nToCount);
    m_fnSay(ReportLine(strPrefix, nAsked, {nPaid, nInDoubt, nOwed}, nToCount, nEarlierInDoubt, strBecause) + OfSale(strId, nOwed));
}

std::string LanePayouts::ReportLine(const std::string& strPrefix, long nAsked, const PayoutAmounts& amounts,
                                    long nToCount, long nEarlierInDoubt, const std::string& strBecause)
{
    const long nPaid = amounts.nPaid;
    const long nInDoubt = amounts.nInDoubt;
    const long nOwed = amounts.nOwed;
    if (nPaid + nInDoubt + nOwed != nAsked)
        return "error: pay: " + strPrefix + "the cash machine's report of paying out " + Dollars(nAsked) +
               " does not add up: " + Dollars(nPaid) + " paid, " + Dollars(nInDoubt) + " in doubt, " + Dollars(nOwed) +
               " owed; the attendant counts the dispensers";
    if (nInDoubt == 0 && nOwed == 0)
        return "pay: " + strPrefix + "paid out " + Dollars(nPaid);
    std::string strLine = "error: pay: " + strPrefix + "the lane paid out " + Dollars(nPaid) + " of " + Dollars(nAsked);
    if (nInDoubt > nToCount)
        strLine += "; what it paid of " + Dollars(nInDoubt - nToCount) + " is unknown until the dispenser answers";
    if (nToCount > 0)
        strLine += "; what it paid of " + Dollars(nToCount) + " is unknown until the attendant counts the dispenser";
    if (nOwed > 0)
        strLine += "; " + Dollars(nOwed) + " could not be paid out: the shopper is owed it";
    // A dispenser in doubt takes no dispense until it answers.
    if (nOwed > 0 && nEarlierInDoubt > 0)
        strLine += " (" + Dollars(nEarlierInDoubt) + " of an earlier payout is still in doubt)";
    if (nOwed > 0 && !strBecause.empty())
        strLine += "; " + strBecause;
    return strLine;
}

void LanePayouts::BookReport(const std::string& strId, long nAsked, long nPaid, long nInDoubt, long nOwed,
                             long nToCount)
{
    (void)nAsked;
    // What waits for the attendant's count bars no later payout.
    m_doubts.nAwaited += nInDoubt - nToCount;
    Word(ReportRecord::kKind, strId, {nPaid, nInDoubt, nOwed});
}

bool LanePayouts::ToldBeforeTheStop(const std::string& strId, long nAsked)
{
    if (m_pDay == nullptr || !m_pDay->ReportTold(strId))
        return false;
    m_fnSay("pay: sale " + strId.substr(0, strId.find('.')) + ": the lane's report of its payout of " + Dollars(nAsked) +
            " was told before the stop, which came before the sale journal took it; it is not told again");
    return true;
}

void LanePayouts::HandleRecords(DeviceControlPacket& control)
{
    if (m_bRecordsTaken)
        return;
    m_bRecordsTaken = true;
    const std::string strPaying = PropertyOf(control, "PayingSaleId");
    const std::string strKept = PropertyOf(control, "SaleId");
    const std::string strNotLatest = PropertyOf(control, "CashDataNotLatest");
    std::vector<std::pair<std::string, long>> cutOff;
    cutOff.swap(m_cutOff);
    for (const std::pair<std::string, long>& cut : cutOff)
    {
        const std::string strSale = cut.first.substr(0, cut.first.find('.'));
        // Told meanwhile (its take-up report came first).
        if (m_pJournal != nullptr && !m_pJournal->Awaited(cut.first))
            continue;
        if (cut.first == strPaying)
        {
            // Being taken up: its report follows. The lane takes no other payout meanwhile, so
            // the next waits for it as for one in progress.
            TellTakeUp(cut.first, cut.second);
            m_cutOff.push_back(cut);
            if (m_eStage == Stage::Idle)
            {
                m_eStage = Stage::Paying;
                m_strId = cut.first;
                m_nAsked = cut.second;
                m_due = std::chrono::steady_clock::now() + std::chrono::milliseconds(m_nWaitMs.load());
            }
            continue;
        }
        long nAsked = 0;
        long nPaid = 0;
        long nInDoubt = 0;
        long nOwed = 0;
        if (cut.first == strKept && ReadCents(PropertyOf(control, "RequestedDispenseAmount"), nAsked) &&
            ReadCents(PropertyOf(control, "DispensedActual"), nPaid) &&
            (PropertyOf(control, "AmountInDoubt").empty() || ReadCents(PropertyOf(control, "AmountInDoubt"), nInDoubt)) &&
            (PropertyOf(control, "AmountOwed").empty() || ReadCents(PropertyOf(control, "AmountOwed"), nOwed)))
        {
            if (PropertyOf(control, "AmountOwed").empty())
                nOwed = std::max(0L, nAsked - nPaid - nInDoubt);
            long nToCount = 0;
            if (!ReadCents(PropertyOf(control, "AmountToCount"), nToCount))
                nToCount = 0;
            nToCount = std::min(nToCount, nInDoubt);
            TakeToCountAhead(true, nInDoubt, nToCount);
            // Told before the stop, which came before the journal took it: the day holds its
            // word, and the shopper has heard it. Otherwise the lane took it up at this start,
            // or booked it as the stop came.
            if (ToldBeforeTheStop(cut.first, nAsked))
            {
                BookReport(cut.first, nAsked, nPaid, nInDoubt, nOwed, nToCount);
                continue;
            }
            TellTakeUp(cut.first, nAsked);
            TellReport(kTakenUpPrefix, cut.first, nAsked, nPaid, nInDoubt, nOwed, nToCount,
                       PropertyOf(control, "OwedBecause"));
            continue;
        }
        // The lane lets the no-sale tenders an ask pays back go in the ask's own save: one it
        // still keeps them all and holds no record of never reached its books, and the tenders
        // it tells again are paid back in its place.
        if (strNotLatest.empty() && TellNotTakenPayback(control, cut.first, cut.second))
            continue;
        // The lane saves a payout before its first dispense command goes: one its latest books
        // hold no record of was never paid. Books read from their copy, or lost, may be a
        // generation behind: what of it was paid is left to the attendant's count. So is an ask
        // whose paid-back tenders the journal lost: the lane may pay them back again now.
        const std::string strNoRecord =
            "pay: sale " + strSale + ": the lane holds no record of its payout of " + Dollars(cut.second) +
            " asked before the stop";
        const bool bPaysBackUnknown = m_pJournal != nullptr && m_pJournal->PaysBackUnknown(cut.first);
        if (!strNotLatest.empty() || bPaysBackUnknown)
        {
            const std::string strWhy =
                !strNotLatest.empty()
                    ? ", but its books are not its latest (" +
                          std::string(strNotLatest == "CASH_DATA_LOST"   ? "its cash data was lost"
                                      : strNotLatest == "CASH_DATA_NONE" ? "started empty, its cash data not there"
                                                                         : "read from the copy of its cash data") +
                          ")"
                    : ", but the sale journal lost which tenders taken with no sale it paid back (the stop cut "
                      "off their record)";
            m_fnSay(strNoRecord + strWhy + ": what it paid of it is unknown until the attendant counts the dispensers");
            TellReport(kTakenUpPrefix, cut.first, cut.second, 0, cut.second, 0, cut.second);
            continue;
        }
        m_fnSay(strNoRecord + ": none of it was paid out");
        TellReport(kTakenUpPrefix, cut.first, cut.second, 0, 0, cut.second);
    }
}

bool LanePayouts::TellNotTakenPayback(DeviceControlPacket& control, const std::string& strId, long nCents)
{
    const std::vector<std::pair<long, long>> paysBack =
        m_pJournal != nullptr ? m_pJournal->PaysBack(strId) : std::vector<std::pair<long, long>>();
    if (paysBack.empty())
        return false;
    // The lane's numbers of the no-sale tenders it keeps, each with its amount.
    std::vector<std::string> unreadable;
    const std::vector<std::pair<long, long>> kept = KeptNoSaleTenders(control, unreadable);
    long nPaidBack = 0;
    for (const std::pair<long, long>& tender : paysBack)
    {
        if (std::find(kept.begin(), kept.end(), tender) == kept.end())
            return false;
        nPaidBack += tender.second;
    }
    const long nOwed = std::max(0L, nCents - nPaidBack);
    std::string strLine = "pay: sale " + strId.substr(0, strId.find('.')) + ": the lane holds no record of its payout of " +
                          Dollars(nCents) + " asked before the stop, and still keeps the " + Dollars(nPaidBack) +
                          " taken with no sale that it paid back: none of it was paid out, and the lane's " +
                          Dollars(nPaidBack) + " is paid back in its place";
    if (nOwed > 0)
        strLine = "error: " + strLine + "; " + Dollars(nOwed) + " could not be paid out: the shopper is owed it";
    for (const std::pair<long, long>& tender : paysBack)
        m_noSaleAskedBefore.push_back(tender.first);
    Word(ToldRecord::kKind, strId, {0, 0, nOwed});
    m_fnSay(strLine);
    return true;
}

std::string LanePayouts::OfSale(const std::string& strId, long nOwed)
{
    long nSale = 0;
    long nNumber = 0;
    if (nOwed <= 0 || !ReadPayoutId(strId, nSale, nNumber))
        return std::string();
    return " (sale " + std::to_string(nSale) + ")";
}

void LanePayouts::TellWaitingAtStop()
{
    // The no-sale tenders it would have paid back stay with the lane, which tells them again at
    // its next start: they are paid back then, and no debt of this stop.
    long nKept = 0;
    for (const std::pair<long, long>& tender : m_waitingNoSale)
        nKept += tender.second;
    const long nOwed = std::max(0L, m_nWaiting - nKept);
    const std::string strSale = m_nSale > 0 ? " (sale " + std::to_string(m_nSale) + ")" : std::string();
    std::string strKept;
    if (nKept > 0)
        strKept = "; the lane keeps the " + Dollars(nKept) +
                  " taken with no sale of it, which is paid back at the lane's next start";
    // What it owes is told once: the next start finds it told, and tells it no more.
    if (m_pJournal != nullptr && m_nSale > 0 && nOwed > 0)
    {
        std::string strError;
        Journal(m_pJournal->ToldOwed(m_nSale, nOwed, strError), strError);
    }
    if (nOwed > 0)
        m_fnSay("error: pay: the lane stops before paying out " + Dollars(m_nWaiting) + ": the shopper is owed " +
                (nKept > 0 ? Dollars(nOwed) : std::string("it")) + strSale + strKept);
    else
        m_fnSay("pay: the lane stops before paying out " + Dollars(m_nWaiting) + strKept);
}

bool LanePayouts::NoSaleTenderAskedBefore(long nNumber) const
{
    return std::find(m_noSaleAskedBefore.begin(), m_noSaleAskedBefore.end(), nNumber) != m_noSaleAskedBefore.end();
}

void LanePayouts::HandleSettled(DeviceControlPacket& control)
{
    long nInDoubt = 0;
    long nPaid = 0;
    if (!ReadCents(PropertyOf(control, "RequestedDispenseAmount"), nInDoubt) ||
        !ReadCents(PropertyOf(control, "DispensedActual"), nPaid))
    {
        m_fnSay("error: pay: the payout in doubt is settled, but the cash machine's report gives " +
                CentsText(PropertyOf(control, "DispensedActual")) + " paid of " +
                CentsText(PropertyOf(control, "RequestedDispenseAmount")) + "; the attendant counts the dispensers");
        return;
    }
    const std::string strSettled =
        "pay: the payout in doubt is settled: " + Dollars(nPaid) + " of " + Dollars(nInDoubt) + " paid out";
    const std::string strPayout = PropertyOf(control, "SaleId");
    if (m_pJournal != nullptr)
    {
        SettledRecord settled;
        long nSale = 0;
        long nNumber = 0;
        settled.strPayout = ReadPayoutId(strPayout, nSale, nNumber) ? strPayout : std::string();
        settled.strDispenser = PropertyOf(control, "Dispenser");
        settled.nPaid = std::min(nPaid, nInDoubt);
        settled.nOwed = std::max(0L, nInDoubt - nPaid);
        std::string strError;
        Journal(m_pJournal->Append({settled}, strError), strError);
    }
    // What was left to the count (settled by the count, or by the module's own answer after
    // all) no longer waited for a dispenser.
    if (PropertyOf(control, "Counted") != "true" && PropertyOf(control, "LeftToCount") != "true")
        m_doubts.nAwaited = std::max(0L, m_doubts.nAwaited - nInDoubt);
    if (nPaid >= nInDoubt)
        m_fnSay(strSettled + OfSale(strPayout));
    else
    {
        const std::string strBecause = PropertyOf(control, "OwedBecause");
        m_fnSay("error: " + strSettled + "; " + Dollars(nInDoubt - nPaid) +
                " could not be paid out: the shopper is owed it" + (strBecause.empty() ? "" : "; " + strBecause) +
                OfSale(strPayout));
    }
}

void LanePayouts::HandleCorrected(DeviceControlPacket& control)
{
    long nInDoubt = 0;
    long nBefore = 0;
    long nPaid = 0;
    const std::string strDispenser = PropertyOf(control, "Dispenser");
    if (!ReadCents(PropertyOf(control, "RequestedDispenseAmount"), nInDoubt) ||
        !ReadCents(PropertyOf(control, "CountedBefore"), nBefore) ||
        !ReadCents(PropertyOf(control, "DispensedActual"), nPaid) || nBefore > nInDoubt || nPaid > nInDoubt)
    {
        m_fnSay("error: pay: the recount of " + strDispenser +
                " corrects the payout in doubt settled before, but the cash machine's report gives " +
                CentsText(PropertyOf(control, "DispensedActual")) + " paid of " +
                CentsText(PropertyOf(control, "RequestedDispenseAmount")) + ", not " +
                CentsText(PropertyOf(control, "CountedBefore")) + "; the attendant counts the dispensers");
        return;
    }
    const std::string strPayout = PropertyOf(control, "SaleId");
    if (m_pJournal != nullptr)
    {
        // In the day's record before it is told.
        RecountRecord recount;
        long nSale = 0;
        long nNumber = 0;
        recount.strPayout = ReadPayoutId(strPayout, nSale, nNumber) ? strPayout : std::string();
        recount.strDispenser = strDispenser;
        recount.nInDoubt = nInDoubt;
        recount.nPaidBefore = nBefore;
        recount.nPaid = nPaid;
        std::string strError;
        Journal(m_pJournal->Append({recount}, strError), strError);
    }
    const std::string strCorrected = "pay: the recount of " + strDispenser +
                                     " corrects the payout in doubt settled before: " + Dollars(nPaid) + " of " +
                                     Dollars(nInDoubt) + " paid out, not " + Dollars(nBefore) + " (" +
                                     Dollars(nPaid > nBefore ? nPaid - nBefore : nBefore - nPaid) +
                                     (nPaid > nBefore ? " more)" : " less)");
    if (nPaid >= nInDoubt)
        m_fnSay(strCorrected + OfSale(strPayout));
    else
        m_fnSay("error: " + strCorrected + "; " + Dollars(nInDoubt - nPaid) +
                " could not be paid out: the shopper is owed it" + OfSale(strPayout));
}

void LanePayouts::LeftToCount(long nCents)
{
    // A report told before the lane knew (one it kept over a stop, or booked before the module
    // was seen to start afresh) named it in doubt awaiting the dispenser; a report that comes
    // after this word names it to count, or, kept from before, holds it as awaited still.
    const long nLeft = std::max(nCents, 0L);
    const long nTaken = std::min(nLeft, m_doubts.nAwaited);
    m_doubts.nAwaited -= nTaken;
    m_doubts.nToCountAhead += nLeft - nTaken;
}

void LanePayouts::TakeToCountAhead(bool bTakenUp, long nInDoubt, long& nToCount)
{
    // What the report names to count is what the word before it left so.
    m_doubts.nToCountAhead -= std::min(nToCount, m_doubts.nToCountAhead);
    // A report the lane kept from before it knew, told behind that word at the start: what it
    // holds in doubt is the count's, up to what the word left to it.
    if (!bTakenUp)
        return;
    const long nAhead = std::min(m_doubts.nToCountAhead, nInDoubt - nToCount);
    nToCount += nAhead;
    m_doubts.nToCountAhead -= nAhead;
}

void LanePayouts::CheckWait()
{
    if (m_eStage != Stage::Paying || std::chrono::steady_clock::now() < m_due)
        return;
    m_eStage = Stage::Idle;
    Word(ToldRecord::kKind, m_strId, {0, m_nAsked, 0});
    m_fnSay("error: pay: the cash machine did not report paying out " + Dollars(m_nAsked) + " within " +
            std::to_string((m_nWaitMs.load() + 999) / 1000) + " s; what it paid is unknown");
    m_cutOff.erase(std::remove_if(m_cutOff.begin(), m_cutOff.end(),
                                  [this](const std::pair<std::string, long>& cut) { return cut.first == m_strId; }),
                   m_cutOff.end());
    StartNext();
}

void LanePayouts::TellAtStop()
{
    if (m_bStopTold)
        return;
    m_bStopTold = true;
    if (m_eStage == Stage::Paying)
    {
        // Saved before its first command: the next start asks the dispensers' records, and tells
        // it, or what of it their records cannot tell, then.
        m_fnSay("error: pay: the lane stops while paying out " + Dollars(m_nAsked) + "; what it paid of " +
                Dollars(m_nAsked) + " is unknown until the lane's next start asks the dispensers' records");
        // Its ask holds it in doubt until then.
    }
    if (m_doubts.nAwaited > 0)
        m_fnSay("error: pay: the lane stops with " + Dollars(m_doubts.nAwaited) +
                " of its payouts in doubt, their dispensers not having answered: the lane's next start asks their "
                "records");
    if (m_nWaiting > 0)
        TellWaitingAtStop();
    if (!m_owedUnsaved.empty())
    {
        // Told when each was reported: said again here, with its sale, as the attendant's list.
        long nOwed = 0;
        std::string strSales;
        for (const std::pair<std::string, long>& owed : m_owedUnsaved)
        {
            nOwed += owed.second;
            strSales += (strSales.empty() ? "" : ", ") + std::string("sale ") +
                        owed.first.substr(0, owed.first.find('.')) + " " + Dollars(owed.second);
        }
        m_fnSay("error: pay: the lane stops with " + Dollars(nOwed) +
                " owed to shoppers that its books do not hold (" + strSales +
                ", each told when its payout was reported, while the lane's cash data could not be saved): the "
                "attendant pays it back");
    }
    for (const std::pair<std::string, long>& cut : m_cutOff)
        m_fnSay("error: pay: the lane stops before it told what became of sale " + cut.first.substr(0, cut.first.find('.')) +
                "'s payout of " + Dollars(cut.second) + " cut off by the stop before; it is told at the next start");
}

} // namespace LaneHostApplication
