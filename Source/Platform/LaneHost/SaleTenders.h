// SaleTenders: the tender book of the application stand-in's sale. It owns what the shopper's
// sale has taken: its number in the sale journal, what it paid, the last sale numbered and the
// sale whose tenders the lane keeps; it writes each tender, each payment's end and what a sale
// cut off owes to the journal (SaleJournal.h) before the line that tells it, and hands what is
// to be paid back to the payouts (LanePayouts.h). The flow of the sale (tender mode, the
// acceptors) is the caller's: it asks what became of each tender.
//
// A tender the lane names (its sale, its number in it) is taken once: one the journal holds is
// told as the lane's repeat. One of a sale an earlier run's stop cut off is owed to its shopper.
// One that comes while the acceptors do not take tenders for the sale, or that the lane booked
// for no sale, is paid back.
//
// Threads: the owner's one thread.
#pragma once

#include <functional>
#include <map>
#include <string>
#include <vector>

class DeviceControlPacket;

namespace LaneHostApplication
{

class LanePayouts;
class SaleJournal;

class SaleTenders
{
public:
    // pJournal (null: none) and payouts are the caller's and outlive this; fnSay tells a line.
    SaleTenders(SaleJournal* pJournal, LanePayouts& payouts, std::function<void(const std::string&)> fnSay);

    // The sale's number in the journal, given now if it has none.
    long Number();
    // Its number, 0 before one is given.
    long NumberGiven() const { return m_nNumber; }
    long Paid() const { return m_nPaid; }
    // The sale whose tenders the lane keeps ("TenderSaleId"), never numbered again, and how many
    // it keeps: one it books later with a higher number (a note the stop left in escrow) is new
    // money, though the journal holds nothing of that sale.
    void KeptByLane(long nSale, long nTendersKept = 0)
    {
        m_nSaleKeptByLane = nSale;
        m_nTendersKeptByLane = nTendersKept;
    }
    // The lane's records of this start are in (what it keeps was told): a tender of a sale the
    // journal no longer holds, held until then, is judged now, new or told before.
    void KeptToldByLane();
    // Whether the lane's records of this start are in: until then the sale the lane keeps is
    // not known, and a number given now may be that sale's.
    bool KeptTold() const { return m_bKeptTold; }
    // Whether the lane told this run the tender nNumber of nSale, which waits for its records.
    bool WaitsForKept(long nSale, long nNumber) const;
    // Whether this run told the lane's tender booked for no sale nNumber as the lane booked it
    // (a module bringing again what the lane before did not acknowledge comes first): the
    // lane's records at its start may tell it again; it is paid back once, as it was told.
    bool NoSaleToldThisRun(long nNumber) const { return m_noSaleTold.count(nNumber) != 0; }
    // The cash machine has announced itself: the paybacks of no-sale tenders told before go.
    void CashKnown();

    enum class Taken
    {
        // Counted for the sale: paid in part, or whole (Paid() reaches the total).
        Counted,
        // Not counted: told as a repeat, a cut-off sale's, paid back, or not read.
        Apart
    };
    // A tender ("CashCollected") while the acceptors take tenders for the sale (bAccepting),
    // whose total is nTotal.
    Taken Take(DeviceControlPacket& control, bool bAccepting, long nTotal);
    // A tender of the sale nSale an earlier run's stop cut off (its number nNumber in it, not
    // taken before): owed to its shopper, and taken. fnEnableAgain is told when the acceptors
    // the sale being paid asked for wait for it.
    void TellCutOff(long nSale, long nNumber, long nAmount);
    void SetEnableAgain(std::function<void(long)> fnEnableAgain) { m_fnEnableAgain = std::move(fnEnableAgain); }

    // The payment ended paid (the total nTotal sold): the journal's end of it; the next sale
    // starts from nothing. Returns the change.
    long EndPaid(long nTotal);
    // The sale ended unpaid: the journal's end of it; returns what it paid, to pay back. The
    // next sale starts from nothing.
    long EndUnpaid();
    // The stop: a sale paid in part is owed to its shopper, told once (the next start finds it
    // told, and ends it).
    void TellAtStop(long nTotal);

private:
    void Journal(bool bWritten, const std::string& strError);
    // A tender the lane named taken after the payment ended, or booked for no sale: paid back.
    void PayBack(long nAmount, bool bNumbered, long nTenderSale, long nNumber);

    SaleJournal* m_pJournal;
    LanePayouts& m_payouts;
    std::function<void(const std::string&)> m_fnSay;
    std::function<void(long)> m_fnEnableAgain;
    long m_nNumber = 0;
    long m_nPaid = 0;
    long m_nLastSale = 0;
    long m_nSaleKeptByLane = 0;
    long m_nTendersKeptByLane = 0;
    // Tenders of sales the journal no longer holds, booked before the lane's records told what
    // it keeps (its start's check books what the module brings again before them): sale,
    // number, cents.
    struct HeldForKept
    {
        long nSale = 0;
        long nNumber = 0;
        long nCents = 0;
    };
    std::vector<HeldForKept> m_heldForKept;
    bool m_bKeptTold = false;
    bool m_bCashKnown = false;
    // The tenders the lane booked for no sale that this run told, by the lane's number: their
    // cents, and whether their payback was asked (it waits until the cash machine has announced
    // itself).
    struct NoSaleTold
    {
        long nCents = 0;
        bool bPaybackAsked = false;
    };
    std::map<long, NoSaleTold> m_noSaleTold;
};

} // namespace LaneHostApplication
