// The tender book of the application stand-in's sale (SaleTenders.h).
#include "SaleTenders.h"

#include <algorithm>

#include "DeviceControlPacket.h"
#include "LaneApplication.h"
#include "LanePayouts.h"
#include "SaleJournal.h"

namespace LaneHostApplication
{

SaleTenders::SaleTenders(SaleJournal* pJournal, LanePayouts& payouts, std::function<void(const std::string&)> fnSay)
    : m_pJournal(pJournal), m_payouts(payouts), m_fnSay(std::move(fnSay))
{
}

void SaleTenders::Journal(bool bWritten, const std::string& strError)
{
    if (!bWritten)
        m_fnSay("error: the sale journal: " + strError + "; a stop from here on is not told at the next start");
}

long SaleTenders::Number()
{
    if (m_nNumber == 0)
    {
        m_nNumber = m_pJournal != nullptr ? std::max(m_pJournal->NextSale(), m_nSaleKeptByLane + 1) : m_nLastSale + 1;
        m_nLastSale = m_nNumber;
        m_payouts.SetSale(m_nNumber);
    }
    return m_nNumber;
}

SaleTenders::Taken SaleTenders::Take(DeviceControlPacket& control, bool bAccepting, long nTotal)
{
    const std::string strAmount = PropertyOf(control, "Amount");
    long nAmount = 0;
    if (!ReadCents(strAmount, nAmount))
    {
        m_fnSay("error: a tender whose amount \"" + strAmount + "\" is no number of cents; not counted");
        return Taken::Apart;
    }
    // The lane names a tender by its sale and its number in it; one taken before (the lane
    // tells what it kept again at a start) is not taken twice.
    long nTenderSale = 0;
    long nNumber = 0;
    const bool bNumbered = m_pJournal != nullptr && ReadCents(PropertyOf(control, "SaleId"), nTenderSale) &&
                           nTenderSale > 0 && ReadCents(PropertyOf(control, "TenderNumber"), nNumber) && nNumber > 0;
    // Whether it is new is known once the lane has told what it keeps: until then a tender of a
    // sale the journal no longer holds waits (read as taken before, a coin the module brought
    // again would be told to nobody).
    if (bNumbered && !m_bKeptTold && m_pJournal->SaleOf(nTenderSale) == nullptr &&
        m_pJournal->TenderTaken(nTenderSale, nNumber))
    {
        m_heldForKept.push_back({nTenderSale, nNumber, nAmount});
        return Taken::Apart;
    }
    // A sale the journal never held reads as done once a later one is in it: a tender of the
    // sale the lane kept, numbered past those it kept at this start, is new all the same.
    const bool bNewOfKeptSale = bNumbered && nTenderSale == m_nSaleKeptByLane && nNumber > m_nTendersKeptByLane &&
                                m_pJournal->SaleOf(nTenderSale) == nullptr;
    if (bNumbered && !bNewOfKeptSale && m_pJournal->TenderTaken(nTenderSale, nNumber))
    {
        m_fnSay("pay: sale " + std::to_string(nTenderSale) + "'s tender " + std::to_string(nNumber) + " (" +
                Dollars(nAmount) + ") is told again by the lane; it was taken before");
        return Taken::Apart;
    }
    // A sale an earlier run's stop cut off: the lane booked it after its restart (the module
    // brought its stacked note again).
    if (bNumbered && nTenderSale != m_nNumber && nTenderSale != m_nLastSale)
    {
        TellCutOff(nTenderSale, nNumber, nAmount);
        return Taken::Apart;
    }
    // The lane booked it for no sale (acceptors its stop left enabled) and keeps it until
    // its payback's ask is saved: it is no sale's, whatever sale is open.
    long nNoSale = 0;
    const bool bNoSale = !bNumbered && ReadCents(PropertyOf(control, "NoSaleTender"), nNoSale) && nNoSale > 0;
    if (!bAccepting || bNoSale)
    {
        PayBack(nAmount, bNumbered, nTenderSale, bNoSale ? nNoSale : nNumber);
        return Taken::Apart;
    }
    m_nPaid += nAmount;
    const long nSale = Number();
    if (m_pJournal != nullptr)
    {
        // On the tender's way: one small synced append before it counts.
        std::string strError;
        Journal(m_pJournal->Tender(nSale, nAmount, m_nPaid, nTotal, strError, bNumbered && nTenderSale == nSale ? nNumber : 0),
                strError);
    }
    // Taken in though the lane could not book it: credited, and said so.
    const std::string strUnsaved = PropertyOf(control, "CashDataSaved") == "false"
                                       ? " (not saved: the lane's cash data cannot be saved)"
                                       : "";
    if (m_nPaid < nTotal)
        m_fnSay("pay: " + Dollars(nAmount) + " taken" + strUnsaved + "; paid " + Dollars(m_nPaid) + " of " +
                Dollars(nTotal) + ", " + Dollars(nTotal - m_nPaid) + " to pay");
    else if (!strUnsaved.empty())
        m_fnSay("pay: " + Dollars(nAmount) + " taken" + strUnsaved);
    return Taken::Counted;
}

void SaleTenders::KeptToldByLane()
{
    m_bKeptTold = true;
    std::vector<HeldForKept> held;
    held.swap(m_heldForKept);
    for (const HeldForKept& tender : held)
    {
        // Records without the count kept at the start count among the tenders kept what the
        // lane booked at this start before them: the day's own records of the sale say whether
        // that number was taken.
        if ((tender.nSale == m_nSaleKeptByLane && tender.nNumber > m_nTendersKeptByLane) ||
            !m_pJournal->KeptTenderTaken(tender.nSale, tender.nNumber))
            TellCutOff(tender.nSale, tender.nNumber, tender.nCents);
        else
            m_fnSay("pay: sale " + std::to_string(tender.nSale) + "'s tender " + std::to_string(tender.nNumber) + " (" +
                    Dollars(tender.nCents) + ") is told again by the lane; it was taken before");
    }
}

bool SaleTenders::WaitsForKept(long nSale, long nNumber) const
{
    return std::any_of(m_heldForKept.begin(), m_heldForKept.end(),
                       [&](const HeldForKept& tender) { return tender.nSale == nSale && tender.nNumber == nNumber; });
}

void SaleTenders::PayBack(long nAmount, bool bNumbered, long nTenderSale, long nNumber)
{
    // Taken while the acceptors were being disabled: the shopper's money is theirs (its
    // payout's ask is in the journal before it goes).
    const bool bNoSale = !bNumbered && nNumber > 0;
    if (m_pJournal != nullptr)
    {
        std::string strError;
        if (bNoSale)
        {
            NoSaleRecord noSale;
            noSale.nNumber = nNumber;
            noSale.nCents = nAmount;
            Journal(m_pJournal->Append({noSale}, strError), strError);
        }
        else
        {
            // Of a sale the lane named, its paid and total left as they were; of none, no sale's.
            const JournalSale* pSale = bNumbered ? m_pJournal->SaleOf(nTenderSale) : nullptr;
            Journal(m_pJournal->Tender(bNumbered ? nTenderSale : 0, nAmount, pSale != nullptr ? pSale->nPaid : 0,
                                       pSale != nullptr ? pSale->nTotal : 0, strError, bNumbered ? nNumber : 0),
                    strError);
        }
    }
    m_fnSay("pay: " + Dollars(nAmount) + " taken after the payment ended; paid back");
    if (bNoSale)
    {
        // The lane may book it before its cash machine has announced itself: the payback
        // waits for that, and the records it tells then name it again.
        NoSaleTold& told = m_noSaleTold[nNumber];
        told.nCents = nAmount;
        told.bPaybackAsked = m_bCashKnown;
        if (!m_bCashKnown)
            return;
    }
    m_payouts.PayOut(nAmount, "paid back", bNoSale ? nNumber : 0);
}

void SaleTenders::CashKnown()
{
    m_bCashKnown = true;
    for (auto& told : m_noSaleTold)
    {
        if (told.second.bPaybackAsked)
            continue;
        told.second.bPaybackAsked = true;
        m_payouts.PayOut(told.second.nCents, "paid back", told.first);
    }
}

void SaleTenders::TellCutOff(long nSale, long nNumber, long nAmount)
{
    const JournalSale* pSale = m_pJournal != nullptr ? m_pJournal->SaleOf(nSale) : nullptr;
    const bool bEnded = pSale != nullptr && pSale->bEnded;
    if (m_pJournal != nullptr)
    {
        // The tender, the sale's end and what it owes in one append: taken before it is told.
        TenderRecord tender;
        tender.nSale = nSale;
        tender.nCents = nAmount;
        tender.nPaid = pSale != nullptr ? pSale->nPaid : 0;
        tender.nTotal = pSale != nullptr ? pSale->nTotal : 0;
        tender.nNumber = nNumber;
        std::vector<JournalRecord> records{tender};
        if (!bEnded)
        {
            EndRecord end;
            end.nSale = nSale;
            records.push_back(end);
        }
        OwedRecord owed;
        owed.nSale = nSale;
        owed.nCents = nAmount;
        owed.nNumber = nNumber;
        records.push_back(owed);
        std::string strError;
        Journal(m_pJournal->Append(records, strError), strError);
    }
    m_fnSay("error: pay: sale " + std::to_string(nSale) + " was cut off by the lane's stop with " + Dollars(nAmount) +
            " more taken that was not told then: the shopper is owed the " + Dollars(nAmount) +
            "; the attendant pays it back");
    // An enable asked before the lane booked that note (it lay in escrow at the stop) does
    // not go: asked again now the note is taken.
    if (m_fnEnableAgain)
        m_fnEnableAgain(nSale);
}

long SaleTenders::EndPaid(long nTotal)
{
    const long nChange = m_nPaid - nTotal;
    if (m_pJournal != nullptr)
    {
        // Its change is asked as a payout of its own after this.
        std::string strError;
        Journal(m_pJournal->Ended(Number(), strError, nTotal), strError);
    }
    m_nNumber = 0;
    m_nPaid = 0;
    return nChange;
}

long SaleTenders::EndUnpaid()
{
    const long nPaidBack = m_nPaid;
    if (nPaidBack > 0 && m_pJournal != nullptr)
    {
        // What was paid is asked back as a payout of its own after this.
        std::string strError;
        Journal(m_pJournal->Ended(Number(), strError, 0), strError);
    }
    m_nNumber = 0;
    m_nPaid = 0;
    return nPaidBack;
}

void SaleTenders::TellAtStop(long nTotal)
{
    if (m_nPaid <= 0)
        return;
    if (m_pJournal != nullptr)
    {
        // What it owes, before the line: the next start finds it told, and ends the sale once
        // the lane has said what it keeps of it (a tender the stop came before is still its).
        OwedRecord owed;
        owed.nSale = m_nNumber;
        owed.nCents = m_nPaid;
        std::string strError;
        Journal(m_pJournal->Append({owed}, strError), strError);
    }
    m_fnSay("error: pay: the lane stops with sale " + std::to_string(m_nNumber) + " paid in part: " + Dollars(m_nPaid) +
            " taken of its " + Dollars(nTotal) + "; the shopper is owed the " + Dollars(m_nPaid) +
            " taken: the attendant pays it back");
}

} // namespace LaneHostApplication
