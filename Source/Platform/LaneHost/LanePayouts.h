// LanePayouts: the application stand-in's payouts through the cash machine (change, and what
// is paid back). One payout is in progress at a time; what is to be paid out meanwhile waits
// and goes once its report came. Each report is told with every part of what was asked: what
// was paid, what is in doubt until a dispenser answers, and what could not be paid out and is
// owed to the shopper; a payout in doubt is told again once it is settled. A lane started
// again reports a payout its stop cut off ("TakenUpAtStart"): it is told with its amount,
// though this stand-in never asked it. A report that does not come within the wait, one that
// comes when none is in progress, and one whose amounts do not read as cents are told as
// errors; the stop tells a payout in progress, in doubt or not yet sent.
//
// With a sale journal, each payout is asked as "<sale>.<n>" ("SaleId", the lane carries it
// into its saved payout and every report), written to the journal before its ask goes, and
// each report and each word that stands for one is written before it is told (the journal is
// the day's record of it, LaneDay.h), and an owed line names its sale. A report whose payout
// the journal holds as taken is not told again (the lane tells its last report again at each
// start until the next ask).
// At a start, the payouts of an earlier run the journal still awaits are told from what the
// lane holds of them ("PayoutRecords"): its last report, the payout it is taking up (its
// report follows), or none (the lane never saved the ask: nothing of it was paid out; but
// books the lane read from their copy, lost, or started empty with neither file there,
// "CashDataNotLatest", may lack a payout that paid: what it paid is then left to the
// attendant's count). An ask that pays back tenders
// the lane booked for no sale names them in the journal: when the lane still keeps them and
// holds no record of the ask, it never took the ask, and the tenders it keeps are the same
// debt: they are paid back anew (the caller's word on them), the ask told unpaid and they not
// owed; what it asked besides them is owed. An ask the journal marks as paying back tenders it
// lost is left to the attendant's count. An ask that could not be sent leaves the tenders it
// named with the lane, paid back at its next start: only the rest is owed, and the journal
// still awaits the ask, so that start tells it as one the lane never took.
//
// Amounts are read by ReadCents (SaleJournal.h) only: a number of cents, written in decimal digits.
//
// Threads: the owner's one thread, except SetWait (any thread).
#pragma once

#include <atomic>
#include <chrono>
#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "LaneDay.h"
#include "SaleJournal.h"

class DeviceControlPacket;

namespace LaneHostApplication
{

// A custom property of a packet of the lane's, as text ("" when absent).
std::string PropertyOf(DeviceControlPacket& control, const char* szName);

// An amount in cents as dollars ("$1.25"), or, for text that is no amount, says so.
std::string CentsText(const std::string& strText);

// The tenders the lane booked for no sale and keeps, as its records at a start name them
// ("NoSaleTendersKept": their numbers joined by ','; "NoSaleTender<number>": each one's cents),
// the lane's number and the cents each; one that does not read goes to unreadable as the lane
// gave it ("\"<number>\" of \"<cents>\"").
std::vector<std::pair<long, long>> KeptNoSaleTenders(DeviceControlPacket& control, std::vector<std::string>& unreadable);

class LanePayouts
{
public:
    // fnSend asks the cash machine to pay out its cents as the payout of the id (empty
    // without a journal); false when it was not sent, with the reason in its text. fnSay
    // tells one line. pJournal (the caller's, outliving this; null for none) keeps the asks
    // and the reports.
    LanePayouts(std::function<bool(long, const std::string&, std::string&)> fnSend,
                std::function<void(const std::string&)> fnSay, SaleJournal* pJournal = nullptr);

    // The day (the caller's, outliving this; null for none): a day an older stand-in began
    // holds the reports it told.
    void SetDay(LaneDay* pDay) { m_pDay = pDay; }
    // The sale whose payouts are asked from now on (its number in the journal).
    void SetSale(long nSale) { m_nSale = nSale; }
    // The payouts of an earlier run the journal awaits: told once the lane says what it holds.
    void AwaitCutOff(const std::string& strId, long nCents);
    // What the lane holds of its payouts at its start ("PayoutRecords"): the cut-off payouts
    // awaited are told from it, once a run.
    void HandleRecords(DeviceControlPacket& control);
    // Whether the lane's no-sale tender nNumber, which it keeps, was paid back by an ask of an
    // earlier run the lane never took (HandleRecords): it was told then, and is paid back now.
    bool NoSaleTenderAskedBefore(long nNumber) const;
    // How long a payout waits for its report (default 90 s), from the next payout on.
    void SetWait(std::chrono::milliseconds wait) { m_nWaitMs = wait.count(); }
    // Pays nCents out (strWhat names it: "change", "paid back"), after the payout in progress;
    // nNoSaleTender (from 1; 0 for none) is the lane's number of the tender booked for no sale
    // it pays back, which its ask names.
    void PayOut(long nCents, const std::string& strWhat, long nNoSaleTender = 0);
    // While fnSend runs: the lane's numbers of the no-sale tenders its ask pays back, joined
    // by ',' ("PaysBackNoSale"; empty for none).
    const std::string& PaysBackNoSale() const { return m_strSendingNoSale; }
    // The cash machine's report of a payout ("DispenseChangeComplete", "DispenseChangeFailed").
    void HandleReport(DeviceControlPacket& control);
    // A payout in doubt settled ("DispenseChangeSettled"): what of it was paid.
    void HandleSettled(DeviceControlPacket& control);
    // A recount corrected the count that settled a payout in doubt ("DispenseCountCorrected"):
    // what of it was paid, and the count before; the difference is told and booked in the day.
    void HandleCorrected(DeviceControlPacket& control);
    // A dispenser's doubt of nCents left to the attendant's count ("DISPENSE_TO_COUNT"): no
    // dispenser's answer settles it any more, and the stop tells it with the count's doubts.
    void LeftToCount(long nCents);
    // A payout whose report did not come within its wait is told.
    void CheckWait();
    // The lane stops: what of the payouts it leaves is told, once.
    void TellAtStop();

private:
    // Where the payouts stand: none in progress, or one being paid out (its amount and when
    // its report is due). What waits to be paid out and what is in doubt are beside it.
    enum class Stage
    {
        Idle,
        Paying
    };
    void StartNext();
    // The report's amount named szName (szWhat in words): 0 when absent; false (strWhy the line
    // that says so) when present but no cents.
    bool ReportAmount(DeviceControlPacket& control, const char* szName, const char* szWhat, long nAsked, long& nCents,
                      std::string& strWhy);
    // Tells a report's parts (strPrefix before them), once the journal holds it taken; of
    // what is in doubt, nToCount waits for the attendant's count; strBecause says why what is
    // owed could not be paid (empty when the lane does not know).
    void TellReport(const std::string& strPrefix, const std::string& strId, long nAsked, long nPaid, long nInDoubt,
                    long nOwed, long nToCount = 0, const std::string& strBecause = std::string());
    // A report's line, of its parts.
    static std::string ReportLine(const std::string& strPrefix, long nAsked, const PayoutAmounts& amounts,
                                  long nToCount, long nEarlierInDoubt, const std::string& strBecause);
    // Of a report's doubt nInDoubt, what the lane's word before it left to the count: taken into
    // nToCount (bTakenUp: a report told at a start, which the lane may have kept from before).
    void TakeToCountAhead(bool bTakenUp, long nInDoubt, long& nToCount);
    // Books a report without telling it: its doubt held against later payouts, and its record
    // in the journal (the day's word).
    void BookReport(const std::string& strId, long nAsked, long nPaid, long nInDoubt, long nOwed, long nToCount);
    // Whether the report of strId, a payout cut off by the stop, was told before it: the day's
    // record of it follows its line. Then that is said, once, and its report is booked untold.
    bool ToldBeforeTheStop(const std::string& strId, long nAsked);
    // Writes to the journal; a failure is told, and the payout goes on.
    void Journal(bool bWritten, const std::string& strError);
    // The journal holds the report of strId as taken.
    bool Taken(const std::string& strId) const;
    // The word on a payout of an earlier run told at this start: the lane's report of it, its
    // take-up or the report it kept, in one wording whichever of them comes first.
    void TellTakeUp(const std::string& strId, long nCents);
    // A cut-off payout the lane holds no record of whose ask paid back no-sale tenders the lane
    // still keeps, all of them: told unpaid, what it paid back left to the tenders' payback,
    // and true. False (nothing told) otherwise.
    bool TellNotTakenPayback(DeviceControlPacket& control, const std::string& strId, long nCents);
    // An ask that did not go (strWhy): told unpaid; the no-sale tenders it paid back are left to
    // the lane's next start, which tells them again, and the rest is owed.
    void TellNotSent(const std::string& strId, long nCents, const std::vector<std::pair<long, long>>& noSale,
                     const std::string& strWhy);
    // Writes a payout's word to the journal, the day's record of it: a report (R), a word that
    // stands for one (U), or one that leaves it awaited (W).
    void Word(char cKind, const std::string& strId, const PayoutAmounts& amounts);
    // " (sale <n>)" for a line that tells what the payout strId owes (nOwed above 0), which
    // names its sale no other way; empty otherwise.
    static std::string OfSale(const std::string& strId, long nOwed = 1);
    // The stop's word on what waits to be paid out: owed (the journal tells it once), but the
    // no-sale tenders among it, which the lane keeps.
    void TellWaitingAtStop();

    std::function<bool(long, const std::string&, std::string&)> m_fnSend;
    std::function<void(const std::string&)> m_fnSay;
    std::atomic<long long> m_nWaitMs{90000};
    Stage m_eStage = Stage::Idle;
    long m_nAsked = 0;
    std::chrono::steady_clock::time_point m_due;
    // To pay out once the payout in progress is reported, and the no-sale tenders it pays back
    // (the lane's number, cents).
    long m_nWaiting = 0;
    std::vector<std::pair<long, long>> m_waitingNoSale;
    std::string m_strSendingNoSale;
    // What of the payouts reported is in doubt until their dispensers answer; and what the
    // lane left to the count before the report that holds it came (the lane tells the report it
    // kept from before it knew behind its word at a start): that report's doubt is the count's.
    struct Doubts
    {
        long nAwaited = 0;
        long nToCountAhead = 0;
    };
    Doubts m_doubts;
    // What payouts reported while the lane's cash data could not be saved ("CashDataSaved"
    // "false") left owed, each with its payout: the lane's books do not hold it.
    std::vector<std::pair<std::string, long>> m_owedUnsaved;
    bool m_bStopTold = false;
    SaleJournal* m_pJournal = nullptr;
    long m_nSale = 0;
    // The id of the payout in progress.
    std::string m_strId;
    // The cut-off payouts of an earlier run still awaited, by id, with their amounts.
    std::vector<std::pair<std::string, long>> m_cutOff;
    bool m_bRecordsTaken = false;
    LaneDay* m_pDay = nullptr;
    // The payouts of an earlier run whose take-up was told at this start.
    std::vector<std::string> m_takeUpsTold;
    // The lane's no-sale tenders an ask of an earlier run paid back that the lane never took.
    std::vector<long> m_noSaleAskedBefore;
};

} // namespace LaneHostApplication
