#include "LanePayouts.h"

#include <algorithm>

#include "DeviceControlPacket.h"
#include "LaneApplication.h"
#include "SaleJournal.h"

namespace LaneHostApplication
{

namespace
{

// A payout's report names what of it is cut off by the lane's stop this way.
constexpr const char* kTakenUpPrefix = "the payout cut off by the lane's stop: ";

std::string Property(DeviceControlPacket& control, const char* szName)
{
    return control.GetCustomPropertyValue(szName).c_str();
}

} // namespace

std::string CentsText(const std::string& strText)
{
    long nCents = 0;
    if (ReadCents(strText, nCents))
        return Dollars(nCents);
    return "an amount that is no number of cents (\"" + strText + "\")";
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

void LanePayouts::Day(const std::string& strId, long nAsked, long nPaid, long nInDoubt, long nOwed, bool bReport)
{
    if (m_pDay != nullptr)
        m_pDay->Payout(strId, nAsked, nPaid, nInDoubt, nOwed, bReport);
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
    std::string strError;
    if (m_pJournal == nullptr || nKept == 0)
    {
        if (m_pJournal != nullptr)
            Journal(m_pJournal->Reported(strId, 0, 0, nCents, strError), strError);
        Day(strId, nCents, 0, 0, nCents, false);
        m_fnSay(strNotSent + "; the shopper is owed " + Dollars(nCents));
        return;
    }
    // The lane never had the ask, so it still keeps the tenders it booked for no sale and tells
    // them again at its next start, which pays them back: they are no debt of this ask. The ask
    // stays awaited in the journal, so that start knows they were told (and counted) here.
    const long nOwed = std::max(0L, nCents - nKept);
    Day(strId, nCents, 0, 0, nOwed, false);
    m_fnSay(strNotSent + "; the lane keeps the " + Dollars(nKept) +
            " taken with no sale that it paid back, which is paid back at the lane's next start" +
            (nOwed > 0 ? "; the shopper is owed " + Dollars(nOwed) : std::string()));
}

bool LanePayouts::ReportAmount(DeviceControlPacket& control, const char* szName, const char* szWhat, long nAsked,
                               long& nCents)
{
    const std::string strText = Property(control, szName);
    nCents = 0;
    if (strText.empty() || ReadCents(strText, nCents))
        return true;
    m_fnSay("error: pay: the cash machine's report of paying out " + Dollars(nAsked) + " gives " + szWhat + " as \"" +
            strText + "\", no number of cents; what it paid is unknown");
    return false;
}

void LanePayouts::HandleReport(DeviceControlPacket& control)
{
    const bool bTakenUp = Property(control, "TakenUpAtStart") == "true";
    const std::string strId = Property(control, "SaleId");
    // Told once: the lane tells a report again until it hears the next ask.
    if (Taken(strId))
        return;
    long nRequested = 0;
    const bool bRequested = ReadCents(Property(control, "RequestedDispenseAmount"), nRequested);
    const bool bInProgress = m_eStage == Stage::Paying && (strId.empty() || m_strId.empty() || strId == m_strId);
    if (!bTakenUp && !bInProgress)
    {
        // A report after its wait ran out: what it tells is still the shopper's.
        long nPaid = 0;
        const std::string strPaid = Property(control, "DispensedActual");
        const bool bPaid = ReadCents(strPaid, nPaid);
        m_fnSay("pay: the cash machine reported late: " + (bPaid ? Dollars(nPaid) : std::string("an unknown amount")) +
                " paid out of " + CentsText(Property(control, "RequestedDispenseAmount")));
        if (bPaid)
            Day(strId, nRequested, nPaid, 0, std::max(0L, nRequested - nPaid));
        std::string strError;
        if (m_pJournal != nullptr && m_pJournal->Awaited(strId) && bPaid)
            Journal(m_pJournal->Reported(strId, nPaid, 0, std::max(0L, nRequested - nPaid), strError), strError);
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
    bool bTold = false;
    if (bTakenUp && !bRequested)
        m_fnSay("error: pay: " + strPrefix + "the cash machine's report gives the amount asked as \"" +
                Property(control, "RequestedDispenseAmount") + "\", no number of cents; what it paid is unknown");
    else if (Property(control, "DispensedActual").empty())
        m_fnSay("error: pay: " + strPrefix + "the cash machine's report of paying out " + Dollars(nAsked) +
                " names no amount paid; what it paid is unknown");
    else if (ReportAmount(control, "DispensedActual", "the amount paid", nAsked, nPaid) &&
             ReportAmount(control, "AmountInDoubt", "the amount in doubt", nAsked, nInDoubt) &&
             ReportAmount(control, "AmountOwed", "the amount owed", nAsked, nOwed) &&
             ReportAmount(control, "AmountToCount", "the amount to count", nAsked, nToCount))
    {
        // What waits for the attendant's count is no dispenser's to answer, and holds none back.
        nToCount = std::min(nToCount, nInDoubt);
        // A lane that names no amount owed leaves it to be counted from the rest.
        if (Property(control, "AmountOwed").empty())
            nOwed = std::max(0L, nAsked - nPaid - nInDoubt);
        if (bToldBefore)
            BookReport(strJournalId, nAsked, nPaid, nInDoubt, nOwed, nToCount);
        else
            TellReport(strPrefix, strJournalId, nAsked, nPaid, nInDoubt, nOwed, nToCount,
                       Property(control, "OwedBecause"));
        bTold = true;
        // The lane's books do not hold it: the stop names what it owes.
        if (Property(control, "CashDataSaved") == "false")
            m_nOwedUnsaved += nOwed;
    }
    // What it paid is unknown: the day holds all of it in doubt.
    if (!bTold)
        Day(strJournalId, nAsked, 0, nAsked, 0, false);
    std::string strError;
    if (!bTold && m_pJournal != nullptr && m_pJournal->Awaited(strJournalId))
        Journal(m_pJournal->ToldWithoutReport(strJournalId, strError), strError);
    if (bEndsInProgress)
        StartNext();
}

void LanePayouts::TellReport(const std::string& strPrefix, const std::string& strId, long nAsked, long nPaid,
                             long nInDoubt, long nOwed, long nToCount, const std::string& strBecause)
{
    const long nEarlierInDoubt = m_nInDoubt;
    if (nPaid + nInDoubt + nOwed != nAsked)
        m_fnSay("error: pay: " + strPrefix + "the cash machine's report of paying out " + Dollars(nAsked) +
                " does not add up: " + Dollars(nPaid) + " paid, " + Dollars(nInDoubt) + " in doubt, " + Dollars(nOwed) +
                " owed; the attendant counts the dispensers");
    else if (nInDoubt == 0 && nOwed == 0)
        m_fnSay("pay: " + strPrefix + "paid out " + Dollars(nPaid));
    else
    {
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
        m_fnSay(strLine);
    }
    BookReport(strId, nAsked, nPaid, nInDoubt, nOwed, nToCount);
}

void LanePayouts::BookReport(const std::string& strId, long nAsked, long nPaid, long nInDoubt, long nOwed,
                             long nToCount)
{
    // What waits for the attendant's count bars no later payout.
    m_nInDoubt += nInDoubt - nToCount;
    // The day's word follows the line: a stop before it tells the report again at the next
    // start, one after it finds the report told (ToldBeforeTheStop). Taken once told: one
    // while the journal syncs would otherwise leave it told nowhere.
    Day(strId, nAsked, nPaid, nInDoubt, nOwed);
    std::string strError;
    if (m_pJournal != nullptr && m_pJournal->Awaited(strId))
        Journal(m_pJournal->Reported(strId, nPaid, nInDoubt, nOwed, strError), strError);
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
    const std::string strPaying = Property(control, "PayingSaleId");
    const std::string strKept = Property(control, "SaleId");
    const std::string strNotLatest = Property(control, "CashDataNotLatest");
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
        if (cut.first == strKept && ReadCents(Property(control, "RequestedDispenseAmount"), nAsked) &&
            ReadCents(Property(control, "DispensedActual"), nPaid) &&
            (Property(control, "AmountInDoubt").empty() || ReadCents(Property(control, "AmountInDoubt"), nInDoubt)) &&
            (Property(control, "AmountOwed").empty() || ReadCents(Property(control, "AmountOwed"), nOwed)))
        {
            if (Property(control, "AmountOwed").empty())
                nOwed = std::max(0L, nAsked - nPaid - nInDoubt);
            long nToCount = 0;
            if (!ReadCents(Property(control, "AmountToCount"), nToCount))
                nToCount = 0;
            // The dispensers' words that left it to the count may come before the records built
            // ahead of them: the latest word holds, and none of it awaits a dispenser.
            nToCount = std::max(nToCount, m_nToCountBeforeRecords);
            // Told before the stop, which came before the journal took it: the day holds its
            // word, and the shopper has heard it. Otherwise the lane took it up at this start,
            // or booked it as the stop came.
            if (ToldBeforeTheStop(cut.first, nAsked))
            {
                BookReport(cut.first, nAsked, nPaid, nInDoubt, nOwed, std::min(nToCount, nInDoubt));
                continue;
            }
            TellTakeUp(cut.first, nAsked);
            TellReport(kTakenUpPrefix, cut.first, nAsked, nPaid, nInDoubt, nOwed, std::min(nToCount, nInDoubt),
                       Property(control, "OwedBecause"));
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
    m_nToCountBeforeRecords = 0;
}

bool LanePayouts::TellNotTakenPayback(DeviceControlPacket& control, const std::string& strId, long nCents)
{
    const std::vector<std::pair<long, long>> paysBack =
        m_pJournal != nullptr ? m_pJournal->PaysBack(strId) : std::vector<std::pair<long, long>>();
    if (paysBack.empty())
        return false;
    // The lane's numbers of the no-sale tenders it keeps, each with its amount.
    const std::string strKept = "," + Property(control, "NoSaleTendersKept") + ",";
    long nPaidBack = 0;
    for (const std::pair<long, long>& tender : paysBack)
    {
        const std::string strNumber = std::to_string(tender.first);
        long nKept = 0;
        if (strKept.find("," + strNumber + ",") == std::string::npos ||
            !ReadCents(Property(control, ("NoSaleTender" + strNumber).c_str()), nKept) || nKept != tender.second)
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
    m_fnSay(strLine);
    for (const std::pair<long, long>& tender : paysBack)
        m_noSaleAskedBefore.push_back(tender.first);
    Day(strId, nCents, 0, 0, nOwed, false);
    std::string strError;
    if (m_pJournal->Awaited(strId))
        Journal(m_pJournal->ToldWithoutReport(strId, strError), strError);
    return true;
}

bool LanePayouts::NoSaleTenderAskedBefore(long nNumber) const
{
    return std::find(m_noSaleAskedBefore.begin(), m_noSaleAskedBefore.end(), nNumber) != m_noSaleAskedBefore.end();
}

void LanePayouts::HandleSettled(DeviceControlPacket& control)
{
    long nInDoubt = 0;
    long nPaid = 0;
    if (!ReadCents(Property(control, "RequestedDispenseAmount"), nInDoubt) ||
        !ReadCents(Property(control, "DispensedActual"), nPaid))
    {
        m_fnSay("error: pay: the payout in doubt is settled, but the cash machine's report gives " +
                CentsText(Property(control, "DispensedActual")) + " paid of " +
                CentsText(Property(control, "RequestedDispenseAmount")) + "; the attendant counts the dispensers");
        return;
    }
    const std::string strSettled =
        "pay: the payout in doubt is settled: " + Dollars(nPaid) + " of " + Dollars(nInDoubt) + " paid out";
    if (m_pDay != nullptr)
        m_pDay->Settled(std::min(nPaid, nInDoubt), std::max(0L, nInDoubt - nPaid));
    // What was left to the count (settled by the count, or by the module's own answer after
    // all) no longer waited for a dispenser.
    if (Property(control, "Counted") != "true" && Property(control, "LeftToCount") != "true")
        m_nInDoubt = std::max(0L, m_nInDoubt - nInDoubt);
    if (nPaid >= nInDoubt)
        m_fnSay(strSettled);
    else
    {
        const std::string strBecause = Property(control, "OwedBecause");
        m_fnSay("error: " + strSettled + "; " + Dollars(nInDoubt - nPaid) +
                " could not be paid out: the shopper is owed it" + (strBecause.empty() ? "" : "; " + strBecause));
    }
}

void LanePayouts::HandleCorrected(DeviceControlPacket& control)
{
    long nInDoubt = 0;
    long nBefore = 0;
    long nPaid = 0;
    const std::string strDispenser = Property(control, "Dispenser");
    if (!ReadCents(Property(control, "RequestedDispenseAmount"), nInDoubt) ||
        !ReadCents(Property(control, "CountedBefore"), nBefore) ||
        !ReadCents(Property(control, "DispensedActual"), nPaid) || nBefore > nInDoubt || nPaid > nInDoubt)
    {
        m_fnSay("error: pay: the recount of " + strDispenser +
                " corrects the payout in doubt settled before, but the cash machine's report gives " +
                CentsText(Property(control, "DispensedActual")) + " paid of " +
                CentsText(Property(control, "RequestedDispenseAmount")) + ", not " +
                CentsText(Property(control, "CountedBefore")) + "; the attendant counts the dispensers");
        return;
    }
    if (m_pDay != nullptr)
        m_pDay->Recounted(nInDoubt, nBefore, nPaid);
    const std::string strCorrected = "pay: the recount of " + strDispenser +
                                     " corrects the payout in doubt settled before: " + Dollars(nPaid) + " of " +
                                     Dollars(nInDoubt) + " paid out, not " + Dollars(nBefore) + " (" +
                                     Dollars(nPaid > nBefore ? nPaid - nBefore : nBefore - nPaid) +
                                     (nPaid > nBefore ? " more)" : " less)");
    if (nPaid >= nInDoubt)
        m_fnSay(strCorrected);
    else
        m_fnSay("error: " + strCorrected + "; " + Dollars(nInDoubt - nPaid) +
                " could not be paid out: the shopper is owed it");
}

void LanePayouts::LeftToCount(long nCents)
{
    // A report told before the lane knew (one it kept over a stop, or booked before the module
    // was seen to start afresh) named it in doubt awaiting the dispenser; a report that names
    // it to count comes after this word and never counted it so.
    const long nLeft = std::max(nCents, 0L);
    const long nAwaited = std::min(nLeft, m_nInDoubt);
    m_nInDoubt -= nAwaited;
    // Before the lane's records: the report they keep is this word's, and told as the count's.
    if (!m_bRecordsTaken)
        m_nToCountBeforeRecords += nLeft - nAwaited;
}

void LanePayouts::CheckWait()
{
    if (m_eStage != Stage::Paying || std::chrono::steady_clock::now() < m_due)
        return;
    m_eStage = Stage::Idle;
    m_fnSay("error: pay: the cash machine did not report paying out " + Dollars(m_nAsked) + " within " +
            std::to_string((m_nWaitMs.load() + 999) / 1000) + " s; what it paid is unknown");
    Day(m_strId, m_nAsked, 0, m_nAsked, 0, false);
    std::string strError;
    if (m_pJournal != nullptr && m_pJournal->Awaited(m_strId))
        Journal(m_pJournal->ToldWithoutReport(m_strId, strError), strError);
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
        // Until the next start tells what became of it.
        Day(m_strId, m_nAsked, 0, m_nAsked, 0, false);
    }
    if (m_nInDoubt > 0)
        m_fnSay("error: pay: the lane stops with " + Dollars(m_nInDoubt) +
                " of its payouts in doubt, their dispensers not having answered: the lane's next start asks their "
                "records");
    if (m_nWaiting > 0)
    {
        m_fnSay("error: pay: the lane stops before paying out " + Dollars(m_nWaiting) + ": the shopper is owed it");
        // The next start tells it again as the sale's: one word of the day.
        Day(m_nSale > 0 ? "owed:" + std::to_string(m_nSale) : std::string(), m_nWaiting, 0, 0, m_nWaiting, false);
    }
    if (m_nOwedUnsaved > 0)
        m_fnSay("error: pay: the lane stops with " + Dollars(m_nOwedUnsaved) +
                " owed to shoppers that its books do not hold (payouts reported while its cash data could not be "
                "saved): the attendant pays it back");
    for (const std::pair<std::string, long>& cut : m_cutOff)
        m_fnSay("error: pay: the lane stops before it told what became of sale " + cut.first.substr(0, cut.first.find('.')) +
                "'s payout of " + Dollars(cut.second) + " cut off by the stop before; it is told at the next start");
}

} // namespace LaneHostApplication
