// What the application stand-in's start tells of the steps an earlier run's stop cut off
// (StartTakeUp.h).
#include "StartTakeUp.h"

#include "DeviceControlPacket.h"
#include "LaneApplication.h"
#include "LaneDay.h"
#include "LanePayouts.h"
#include "SaleJournal.h"
#include "SaleTenders.h"

namespace LaneHostApplication
{

namespace
{

constexpr const char* kAgain = "pay: told again (the lane stopped as it was told): ";

std::string PayoutAgain(const std::string& strPayout, const PayoutAmounts& amounts)
{
    const std::string strOf = strPayout.empty() ? std::string("a payout") : "the payout " + strPayout;
    return kAgain + strOf + " of " + Dollars(amounts.nPaid + amounts.nInDoubt + amounts.nOwed) + ": " +
           Dollars(amounts.nPaid) + " paid out, " + Dollars(amounts.nInDoubt) + " in doubt, " + Dollars(amounts.nOwed) +
           " owed";
}

} // namespace

StartTakeUp::StartTakeUp(SaleJournal& journal, LanePayouts& payouts, SaleTenders& tenders,
                         std::function<void(const std::string&)> fnSay)
    : m_journal(journal), m_payouts(payouts), m_tenders(tenders), m_fnSay(std::move(fnSay))
{
}

void StartTakeUp::Journal(bool bWritten, const std::string& strError)
{
    if (!bWritten)
        m_fnSay("error: the sale journal: " + strError + "; a stop from here on is not told at the next start");
}

void StartTakeUp::Begin(long nProcess)
{
    std::string strError;
    if (!m_journal.Open(strError))
        m_fnSay("error: the sale journal: " + strError + "; what of it reads is told");
    // Why what follows was cut off, in the day's record.
    if (m_journal.LastRunProcess() > 0 && !m_journal.LastRunStoppedInOrder())
        m_fnSay("the lane's run before (process " + std::to_string(m_journal.LastRunProcess()) +
                ") ended without its stop in order (killed, or the power lost): what it cut off is told now");
    TellLastStepAgain();
    StartRecord start;
    start.nProcess = nProcess;
    strError.clear();
    Journal(m_journal.Append({start}, strError), strError);
    if (m_pDay != nullptr)
        m_pDay->CloseDaysOver(m_journal, 0, m_fnSay);
    TellOpenSales();
}

void StartTakeUp::TellLastStepAgain()
{
    const JournalRecord* pLast = m_journal.LastRead();
    // Only a step of this version's (it carries its time) is known to be the run's last.
    if (pLast == nullptr || TimeOf(*pLast).empty())
        return;
    if (const auto* pReport = std::get_if<ReportRecord>(pLast))
        m_fnSay(PayoutAgain(pReport->strPayout, pReport->amounts));
    else if (const auto* pTold = std::get_if<ToldRecord>(pLast))
        m_fnSay(PayoutAgain(pTold->strPayout, pTold->amounts));
    else if (const auto* pWord = std::get_if<WordRecord>(pLast))
        m_fnSay(PayoutAgain(pWord->strPayout, pWord->amounts));
    else if (const auto* pOwed = std::get_if<OwedRecord>(pLast))
        m_fnSay(kAgain + std::string("sale ") + std::to_string(pOwed->nSale) + "'s shopper is owed " +
                Dollars(pOwed->nCents) + "; the attendant pays it back");
    else if (const auto* pNoSale = std::get_if<NoSaleRecord>(pLast))
        m_fnSay(kAgain + Dollars(pNoSale->nCents) + " taken after the payment ended, with no sale; it is paid back");
    else if (const auto* pSettled = std::get_if<SettledRecord>(pLast))
        m_fnSay(kAgain + std::string("the payout in doubt is settled: ") + Dollars(pSettled->nPaid) + " of " +
                Dollars(pSettled->nPaid + pSettled->nOwed) + " paid out" +
                (pSettled->strPayout.empty() ? std::string() : " (" + pSettled->strPayout + ")"));
}

void StartTakeUp::TellOpenSales()
{
    std::string strError;
    for (const JournalSale& sale : m_journal.OpenSales())
    {
        const std::string strSale = "sale " + std::to_string(sale.nNumber);
        EndRecord end;
        end.nSale = sale.nNumber;
        OwedRecord owed;
        owed.nSale = sale.nNumber;
        if (!sale.bEnded)
        {
            // Its end and what it owes in one append, before the line; what the stop in order
            // told owed is not told again.
            const bool bOwes = sale.nPaid > 0 && !sale.bOwedTold;
            owed.nCents = sale.nPaid;
            strError.clear();
            Journal(m_journal.Append(bOwes ? std::vector<JournalRecord>{end, owed} : std::vector<JournalRecord>{end}, strError),
                    strError);
            if (bOwes)
                m_fnSay("error: pay: " + strSale + " was cut off by the lane's stop with " + Dollars(sale.nPaid) +
                        " taken of its " + Dollars(sale.nTotal) + ": the shopper is owed the " + Dollars(sale.nPaid) +
                        " taken; the attendant pays it back");
            else if (sale.nPaid > 0)
                m_fnSay("pay: told again (the stop told it): " + strSale + ", paid " + Dollars(sale.nPaid) + " of its " +
                        Dollars(sale.nTotal) + " when the lane stopped, owes its shopper the " + Dollars(sale.nPaid));
        }
        else if (sale.payouts.empty() && SaleJournal::OwedAtEnd(sale) > 0)
        {
            // Ended, and stopped before its payout was asked; a journal with a line that does
            // not read cannot know that its ask was not that line.
            const long nOwed = SaleJournal::OwedAtEnd(sale);
            owed.nCents = nOwed;
            strError.clear();
            Journal(m_journal.Append({owed}, strError), strError);
            const std::string strEnded = "error: pay: " + strSale + "'s payment ended before the lane's stop with " +
                                         Dollars(sale.nPaid) + " taken of its " + Dollars(sale.nTotal);
            if (m_journal.Damaged())
                m_fnSay(strEnded + ", and the sale journal, a line of which does not read, holds no payout of its " +
                        Dollars(nOwed) + ": whether it was paid out is unknown; the attendant counts the dispensers, "
                        "and pays the shopper the " + Dollars(nOwed) + " if it was not");
            else
                m_fnSay(strEnded + ", and the stop came before its " + Dollars(nOwed) +
                        " was paid out: the shopper is owed the " + Dollars(nOwed) + "; the attendant pays it back");
        }
        for (const JournalPayout& payout : sale.payouts)
        {
            if (payout.bDone)
                continue;
            m_fnSay("pay: " + strSale + ": its payout of " + Dollars(payout.nCents) +
                    " was asked before the lane's stop; what became of it is told once the lane says what it holds");
            m_payouts.AwaitCutOff(payout.strId, payout.nCents);
        }
    }
}

void StartTakeUp::TellKept(DeviceControlPacket& control, long nSaleBeingPaid)
{
    if (m_bKeptTold)
        return;
    m_bKeptTold = true;
    PayBackNoSaleTenders(control);
    long nSale = 0;
    if (!ReadCents(PropertyOf(control, "TenderSaleId"), nSale) || nSale == 0)
        return;
    // The sale the lane's acceptors were last enabled for is never numbered again, though the
    // journal holds nothing of it (stopped before it took anything): a note of it that lay in
    // escrow is booked for it at this start.
    m_tenders.KeptByLane(nSale);
    // How many it keeps ("TendersKept"), then each one's cents ("TenderKept1", ...).
    const std::string strCount = PropertyOf(control, "TendersKept");
    long nCount = 0;
    if (strCount.empty())
        return;
    if (!ReadCents(strCount, nCount))
    {
        m_fnSay("error: pay: the lane keeps \"" + strCount.substr(0, 20) + "\" tenders of sale " + std::to_string(nSale) +
                ", no number; the attendant counts the acceptors");
        return;
    }
    // Those past the count it kept at its start (when it gives it) were this run's, told as it
    // booked them, some maybe before these records: each of those is new money.
    long nKeptAtStart = nCount;
    const std::string strAtStart = PropertyOf(control, "TendersKeptAtStart");
    if (!strAtStart.empty() && (!ReadCents(strAtStart, nKeptAtStart) || nKeptAtStart > nCount))
    {
        m_fnSay("error: pay: the lane kept \"" + strAtStart.substr(0, 20) + "\" tenders of sale " + std::to_string(nSale) +
                " at its start, of " + std::to_string(nCount) + " it keeps; the attendant counts the acceptors");
        nKeptAtStart = nCount;
    }
    m_tenders.KeptByLane(nSale, nKeptAtStart);
    // Tenders of the sale being paid now come to it as they are booked.
    if (nSale == nSaleBeingPaid)
        return;
    for (long nNumber = 1; nNumber <= nCount; ++nNumber)
    {
        const std::string strCents = PropertyOf(control, ("TenderKept" + std::to_string(nNumber)).c_str());
        long nCents = 0;
        if (!ReadCents(strCents, nCents))
        {
            m_fnSay("error: pay: the lane keeps a tender of sale " + std::to_string(nSale) + " as \"" +
                    strCents.substr(0, 20) + "\", no number of cents; the attendant counts the acceptors");
            continue;
        }
        // One this run booked that never reached the stand-in (booked before it connected) is
        // new, though the journal no longer holds its sale; one that did waits for these records.
        const bool bBookedThisRun = nNumber > nKeptAtStart && m_journal.SaleOf(nSale) == nullptr &&
                                    !m_tenders.WaitsForKept(nSale, nNumber);
        // One the run before kept, of a sale the journal forgot, is judged by the day's records
        // of that sale (the run before may have booked it and stopped before the stand-in took it).
        const bool bTaken = nNumber > nKeptAtStart ? m_journal.TenderTaken(nSale, nNumber)
                                                   : m_journal.KeptTenderTaken(nSale, nNumber);
        if (!bTaken || bBookedThisRun)
            m_tenders.TellCutOff(nSale, nNumber, nCents);
    }
}

void StartTakeUp::PayBackNoSaleTenders(DeviceControlPacket& control)
{
    // Booked for no sale by a lane before, which stopped before their payback's ask was saved.
    std::vector<std::string> unreadable;
    for (const std::pair<long, long>& tender : KeptNoSaleTenders(control, unreadable))
    {
        const long nNumber = tender.first;
        const long nCents = tender.second;
        std::string strError;
        // Told by this run as the lane booked it: paid back once, as it was told.
        if (m_tenders.NoSaleToldThisRun(nNumber))
            continue;
        // Told, and counted in the day, by the run whose payback's ask the lane never took.
        if (m_payouts.NoSaleTenderAskedBefore(nNumber))
            m_fnSay("pay: the " + Dollars(nCents) +
                    " taken with no sale before the lane's stop, whose payback the lane never took, is paid back");
        // Taken by the run the stop cut off before its payback was asked.
        else if (m_journal.NoSaleTenderTaken(nNumber, nCents))
            m_fnSay("pay: the " + Dollars(nCents) +
                    " taken with no sale before the lane's stop, told then, is told again by the lane; paid back");
        else
        {
            NoSaleRecord noSale;
            noSale.nNumber = nNumber;
            noSale.nCents = nCents;
            Journal(m_journal.Append({noSale}, strError), strError);
            m_fnSay("pay: " + Dollars(nCents) +
                    " taken after the payment ended, before the lane's stop, is told again by the lane; paid back");
        }
        m_payouts.PayOut(nCents, "paid back", nNumber);
    }
    for (const std::string& strUnreadable : unreadable)
        m_fnSay("error: pay: the lane keeps a tender taken with no sale as " + strUnreadable +
                ", no number of cents; the attendant counts the acceptors");
}

} // namespace LaneHostApplication
