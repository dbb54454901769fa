// PayoutBook: the cash machine's book of its payouts. It keeps the saved payouts
// ("/SavedPayouts", SavedPayouts.h: kept from before a payout's first dispense command until
// its report and any settlement of what it left in doubt are booked, taken up at the next
// start when a stop cut one off), where the payout last prepared stands (being paid or
// reported: it gets one report), the application's sale of it, the report booked last
// ("/PayoutReportKept", KeptPayoutReport.h), the settlements held until the report of the
// payout being paid has gone, what waits for the attendant's count (DoubtsToCount,
// AttendantCount) and the count booked last of each dispenser, which a recount corrects
// ("/CountsBooked", CountsBooked.h). Each dispenser keeps its share through its ShareRecord.
//
// The saved payouts are read from the persisted cash data at their first use and kept; a
// save that took back what was written (TakenBack) has them read again.
//
// Ownership: a member of the cash machine (CashDeviceManager), by value, which gives it the
// hooks it needs of the machine as it is made (Machine), as it does its other books. The
// dispensers named are the machine's members, known through PayoutDispenser.
// Threads: the cash device thread only.
#pragma once

#include <functional>
#include <map>
#include <string>
#include <utility>
#include <vector>

#include "AttendantCount.h"
#include "CountsBooked.h"
#include "DoubtsToCount.h"
#include "PayoutDispenser.h"
#include "SavedPayouts.h"
#include "ShareRecord.h"
#include "ZelkString.h"

class DataStorageContainer;
class DeviceControlPacket;
class EventPacket;

class PayoutBook
{
public:
    using Properties = std::vector<std::pair<const char*, zelkString>>;
    // What the book needs of the machine.
    struct Machine
    {
        // The persisted cash data (null without one), and the path of an entry in the
        // machine's part of it.
        std::function<DataStorageContainer*()> books;
        std::function<zelkString(const char*)> pathOf;
        // The amount the machine's payout asks for.
        std::function<long()> dispenseTotal;
        // The machine's members in their order, and the member of that logical name (null
        // for none).
        std::function<std::vector<PayoutDispenser*>()> members;
        std::function<PayoutDispenser*(const std::string&)> member;
        // The machine decides on the payout being paid now.
        std::function<void()> decide;
        // A report of the machine (szCommand: "DispenseChangeFailed", "DispenseChangeSettled")
        // to its own thread, with its properties after the machine's class.
        std::function<void(const char*, const Properties&)> post;
        // A device error of the machine, with its properties.
        std::function<void(const char*, const Properties&)> tell;
        // A line of the cash log at that level, from that place of the book's sources; a
        // device event of the machine, an error (true) or a warning.
        std::function<void(int, const char*, unsigned int, const std::string&)> log;
        std::function<void(bool, const std::string&)> event;
    };

    explicit PayoutBook(Machine machine) : m_machine(std::move(machine)) {}
    PayoutBook(const PayoutBook&) = delete;
    PayoutBook& operator=(const PayoutBook&) = delete;

    // The record a dispenser keeps its share through.
    ShareRecord RecordOf(PayoutDispenser* pDispenser) { return ShareRecord(this, pDispenser); }

    // ---- The payout's stage ----
    // A payout the machine prepared begins: being paid, saved (with its amount and sale)
    // before its first command goes.
    void Begin(long lAmount);
    bool Paying() const { return m_eStage == Stage::Paying; }
    // The payout last prepared has had its report: a second one is not sent.
    bool IsReported() const { return m_eStage == Stage::Reported; }
    // A payout report is about to go (szCommand): false when the payout was reported already.
    bool TakeReport(const char* szCommand);
    // The payout being paid was taken up at the start: its report says so.
    bool TakenUpAtStart() const { return m_bTakenUpAtStart; }
    // The "SaleId" of the payout's ask; empty for none.
    const std::string& Sale() const { return m_strSale; }

    // ---- A dispenser's share, step by step (ShareRecord) ----
    // The payout prepared is saved with its amount, each dispenser's share as it sends its
    // dispense, before the command goes (false when it could not be saved: the dispense is
    // then not sent); sent again (the tag its asks start from); the count before learnt after
    // it went; the command answered (the dispenser's note of it goes; false when that could
    // not be written); the share in doubt, or left to an attendant's count (told to the
    // application with its amount as "DISPENSE_TO_COUNT"). Its doubt settled: SendSettled.
    bool SaveShare(PayoutDispenser* pDispenser, long lAsked, long lPaidBefore, int nCountBefore,
                   const std::string& strCommand, char cFirstTagAfter);
    bool SaveResend(PayoutDispenser* pDispenser, char cFirstTagAfter);
    void SaveCount(PayoutDispenser* pDispenser, int nCountBefore);
    bool SaveAnswered(PayoutDispenser* pDispenser);
    void SaveInDoubt(PayoutDispenser* pDispenser, long lInDoubt);
    void LeaveToCount(PayoutDispenser* pDispenser, long lInDoubt, bool bStartUntold = false);
    // The dispenser's note of its command not answered yet (the latest share that has one).
    std::string CommandOf(PayoutDispenser* pDispenser);
    // A save that held hand-overs was taken back: the saved payouts are read again.
    void TakenBack() { m_bRead = false; }
    // A dispenser finished its part outside an answer the table judges.
    void PartDone();

    // ---- Bookings ----
    // The application's ask is being booked: its sale taken, the report kept before it goes.
    void TakeSale(EventPacket* pEvent);
    // The report of the payout in progress is being booked: only its shares in doubt stay,
    // and the report is kept, in the same save, until the application's next ask.
    void Reported(DeviceControlPacket* pReport);
    // The settlement ("DispenseChangeSettled") of its "Dispenser"'s doubt is being booked: its
    // share goes. A doubt left to a count goes only with a settlement of such a doubt (the
    // count's, "Counted", its oldest, which is kept as the dispenser's count booked last; or the
    // module's answer after all, "LeftToCount" alone, the latest), and such a settlement takes no
    // other.
    void Settled(DeviceControlPacket* pSettlement);
    // A recount's correction ("DispenseCountCorrected") is being booked: the dispenser's count
    // booked last becomes the recount, and fnTotals books the difference (below 0 when the
    // recount found less paid) in the same save. False, nothing of it booked, when the count it
    // corrects is not the one the books hold (told as refused) or fnTotals failed.
    bool BookRecount(DeviceControlPacket* pCorrection, const std::function<bool(long)>& fnTotals);

    // ---- Settlements ----
    // What settles a doubt: the dispenser's own record or late answer, the attendant's count of
    // a doubt left to it, or the module's own answer after all of a doubt that was left to it
    // (its reply lost at the number wrap, come after all: BoardDispenser).
    enum class SettledBy
    {
        Dispenser,
        Count,
        AnswerAfterAll
    };
    // The dispense in doubt of pDispenser is settled: "DispenseChangeSettled" to the
    // machine's own thread (held while a payout is being paid, unless counted); one of a doubt
    // told left to the count says so ("LeftToCount"), as the application told to wait for a
    // count settles it as a count's.
    void SendSettled(PayoutDispenser* pDispenser, long lInDoubt, long lPaid, SettledBy eBy);
    // What the held settlements count as in doubt, and of that as left to a count (a doubt the
    // application was told of so); they go right after the payout's report.
    long HeldInDoubt() const;
    long HeldToCount() const;
    void PostHeld();

    // ---- At the start, and the attendant's count ----
    // True the first time in a run: the payouts a stop cut off are to be taken up now.
    bool FirstTakeUp();
    // The payouts a stop cut off taken up: the one not reported paid again where its
    // dispensers' records show a command never arrived, or booked as they show; one that
    // cannot be is reported in doubt; what a reported one left in doubt is asked after.
    // 1 when a payout is being paid again, else 0.
    long TakeUp();
    // The cash module started afresh: the counts saved before it tell nothing any more.
    void VoidCounts();
    DoubtsToCount& Doubts() { return m_doubtsToCount; }
    // The attendant's count ("Dispenser", "Amount" of pCount); 1 booked, 0 refused (told). A
    // count of a dispenser with no doubt at all is a recount of its count booked last
    // (AttendantCount.h): one that differs, and that the doubt it settled could have paid, goes
    // as a correction ("DispenseCountCorrected": "RequestedDispenseAmount" the doubt,
    // "DispensedActual" the recount, "CountedBefore" the count it corrects, "Dispenser",
    // "SaleId", "Counted"); a refused one names that count ("CountedInDoubt", "CountBooked").
    long SettleCounted(DeviceControlPacket* pCount);
    // What "PayoutRecords" tells of the payouts: the sale being paid ("PayingSaleId"), and the
    // report kept ("SaleId", "Report" and its amounts). Announced: the application is there
    // from now on, and the words held for it go.
    void TellPayingSale(std::vector<std::pair<const char*, zelkString>>& vProperties);
    void TellKeptReport(std::vector<std::pair<const char*, zelkString>>& vProperties);
    void Announced();
    // The sale of the first saved payout whose share of that dispenser is in doubt.
    std::string SaleInDoubt(const std::string& strDispenser);
    // What the reported payouts of that sale leave to an attendant's count.
    long DoubtToCountOfSale(const std::string& strSale);

private:
    enum class Stage
    {
        None,
        Paying,
        Reported
    };
    // A settlement made while a payout is paid and not reported.
    struct HeldSettlement
    {
        PayoutDispenser* pDispenser;
        long lInDoubt;
        long lPaid;
        SettledBy eBy;
    };

    void Read();
    // The list into the persisted cash data; false when it failed.
    bool Write();
    // The payout not yet reported (the last one); null for none.
    SavedPayout* InProgress();
    void BeginSaved(long lAmount);
    void SaveToCount(PayoutDispenser* pDispenser, long lInDoubt);
    SavedShare* ShareInProgress(PayoutDispenser* pDispenser);
    void TellDoubtToCount(PayoutDispenser* pDispenser, long lInDoubt, bool bStartUntold = false);
    void SendDoubtToCount(const DoubtsToCount::Word& word, bool bAhead);
    void PostSettled(PayoutDispenser* pDispenser, long lInDoubt, long lPaid, SettledBy eBy);
    long RefuseCount(const std::string& strDispenser, const std::string& strAmount, long lInDoubt,
                     const std::string& strWhy, const Properties& vMore = Properties());
    long Recount(PayoutDispenser* pDispenser, const std::string& strDispenser, const std::string& strAmount,
                 long lPaid);
    // The dispenser's latest count: taken and not booked yet, else the one the books hold;
    // false for none (or books of them that do not read).
    bool LatestCount(const std::string& strDispenser, AttendantCount::Counted& latest);
    bool ReadCounts(std::vector<BookedCount>& counts);
    void WriteCounts(const std::vector<BookedCount>& counts);
    // The dispenser's count booked last is now that one.
    void KeepCount(const BookedCount& count);
    void KeepReport(DeviceControlPacket* pReport);
    bool Resume(SavedPayout& payout);
    // countsLeft: per dispenser, how many of the attendant's counts taken and not booked yet
    // are left for its next doubts left to a count (filled as the take-up meets them).
    void TakeUpDoubts(SavedPayout& payout, std::map<std::string, int>& countsLeft);
    void ReportCutOff(const SavedPayout& payout);
    zelkString PathOf(const char* szPath);
    void Log(int nLevel, const char* szFile, unsigned int nLine, const char* szFormat, ...) const
        __attribute__((format(printf, 5, 6)));
    void Event(bool bError, const char* szFormat, ...) const __attribute__((format(printf, 3, 4)));

    Machine m_machine;
    std::vector<SavedPayout> m_vSaved;
    bool m_bRead = false;
    bool m_bSavedTakenUp = false;
    Stage m_eStage = Stage::None;
    bool m_bTakenUpAtStart = false;
    std::string m_strSale;
    std::vector<HeldSettlement> m_vHeld;
    // Until the application first asks the devices to announce themselves (TellRecords) a
    // word to it reaches nobody: it is held, and told then.
    bool m_bApplicationAnnounced = false;
    DoubtsToCount m_doubtsToCount;
    // The counts taken and not booked yet.
    AttendantCount m_attendantCount;
};
