// BoardDispenser: a dispenser behind the security-module board's cash port whose dispense is
// watched (DispenseWatch): the base of the coin dispenser and the note dispenser. The watch's
// verdict is acted on here, once for both: the record asked with the command and after it,
// the command sent again when its record shows it never arrived, the record taken as the
// answer when it did, past the bound the dispense in doubt (the dispenser offline, the
// application told its amount) until a record settles it, and the record asked again when
// the link is back. The dispenser learns its count of dispenses as soon as its module
// answers, so that a dispense cut before its own record answered can still be told taken or
// not. A module that started afresh (its replies numbered from the start again, or a count
// below the count before) can no longer tell: a dispense awaited or in doubt then is never
// sent again; it is told with its amount and left to an attendant's count, and the
// dispenser pays on.
//
// A device gives what is its own: the bytes of its dispense and of its record ask, its timer,
// the amount a dispense in flight covers, and what a record that is the dispense's books.
//
// Ownership and threads: as CashDevice (the cash device thread only).
#pragma once

#include <string>

#include "CashDevice.h"
#include "DispenseWatch.h"
#include "ShareRecord.h"

class BoardDispenser : public CashDevice
{
public:
    // pSource: the cash device thread, not owned. szLabel names the dispenser in the log
    // ("Coin Dispenser").
    BoardDispenser(DeviceThreadBase* pSource, const char* SubSystem, const char* szLabel);

    // What a dispenser's record ask was answered with: the ask's tag, the count of dispenses
    // taken, the rest of the reply (the last dispense's status or response), and the reply's
    // number (-1: not known).
    struct DispenseRecord
    {
        char cTag = 0;
        int nCount = 0;
        std::string strBody;
        int nNumber = -1;
    };

    // The amount of the dispense in progress whose outcome is not known; 0 for none.
    long DispenseInDoubt() override;
    // Of that, what its records can never tell: left to an attendant's count.
    long DispenseToCount() const { return m_dispenseWatch.ToCountOfCurrent(); }
    // A dispense whose command or record is still awaited has not answered yet.
    bool DispenseAnswerAwaited() override;
    // The link is back: a dispense unanswered or in doubt is asked after, and a count not
    // known yet is learnt.
    void LinkBack() override;
    // The port connected (the first time too): the count of dispenses is learnt.
    void PortConnected() override;
    // The module answers after a silence: a count still unknown is asked again.
    void ModuleAnswersAgain(bool bLong) override;
    // The module started afresh: what its records told before is void.
    void ModuleStartedAfresh() override;
    // A share of a payout a stop cut off can be taken up when its count before the command
    // is known and the device can judge its record again; none (nothing sent of it) always.
    bool CanTakeUpSavedDispense(const SavedShare* pShare) override;
    // The share's dispense awaited again (or in doubt), its record asked now; none: the
    // dispenser's part is done, nothing paid.
    void TakeUpSavedDispense(const SavedShare* pShare, bool bInDoubt) override;
    // The command went nowhere: nothing awaited, nothing of it paid.
    void DispenseNotSent() override;
    // The bounds of a dispense's wait for its answer; the design's stand until this, tests
    // set them short.
    void SetDispenseReplyBounds(const DispenseWatch::Bounds& bounds) { m_dispenseWatch.SetBounds(bounds); }
    // Its share of the payout is kept through this record from now on (a record of no book:
    // kept nowhere); handed over by the manager as the dispenser joins and leaves it.
    void KeepShareRecord(const ShareRecord& record) { m_shareRecord = record; }

protected:
    // ---- What the device gives ----
    // Sends the dispense command itself (its bytes are the device's).
    virtual void SendDispenseBytes() = 0;
    // Sends the record ask carrying cTag.
    virtual void SendRecordAsk(char cTag) = 0;
    // The watch's timer set for ulMs, or killed.
    virtual void ArmDispenseTimer(unsigned long ulMs) = 0;
    virtual void KillDispenseTimer() = 0;
    // The amount the dispense in flight covers, in the machine's units.
    virtual long AmountOfDispenseInFlight() = 0;
    // A record that is the dispense's while its answer was awaited: judged as the answer
    // (the trigger for the state table, or empty).
    virtual zelkString TakeRecordAsAnswer(const DispenseRecord& record) = 0;
    // A record that is the dispense in doubt's: what it paid is booked, then
    // SettleDispenseInDoubt tells it.
    virtual void SettleFromRecord(const DispenseRecord& record) = 0;
    // What a saved share's dispense needs to be judged and sent again (the command's
    // value, its bytes, what was paid before it); false when the device cannot.
    virtual bool RestoreSavedDispense(const SavedShare& share) = 0;
    // Whether RestoreSavedDispense can do it for that share.
    virtual bool CanRestoreSavedDispense(const SavedShare& share) = 0;
    // Whether the dispense in flight can be sent again (its command is known).
    virtual bool CanSendAgain() const { return true; }
    // The device's note of the command about to go, kept with its share until the command is
    // answered, for what RestoreSavedDispense cannot tell from the share's amounts (the
    // characters of SavedPayouts::CommandFits); empty for none.
    virtual std::string CommandToKeep() const { return std::string(); }
    // Called as a dispense command goes (again with bResend), as the dispense goes in doubt
    // and as the dispense in doubt is settled: what the device keeps of its dispense.
    virtual void DispenseCommandGoes(bool bResend) { (void)bResend; }
    virtual void DispenseGoesInDoubt() {}
    virtual void DispenseInDoubtSettled() {}

    // ---- The flow, written once ----
    // The record asked first, then the command, the watch armed; bResend: the same dispense
    // again, as its record showed it never arrived, its bound running on.
    void SendDispenseCommand(bool bResend);
    // Asks the dispense on record; bBefore: the ask sent with the command. False when the
    // port is offline (nothing sent).
    bool AskDispenseOnRecord(bool bBefore);
    // Acts on a record's reply: the trigger for the state table, or empty.
    zelkString ActOnRecord(const DispenseRecord& record);
    // Whether a dispense response numbered nNumber is the answer of the dispense in progress (or
    // of the one in doubt); one made before its command is not, and the record is asked. bRepeat:
    // it repeats the answer already taken. Either way it is not to be booked. The reply the
    // module lost at its number wrap, come after all, answers a dispense the wrap left to the
    // count when it follows the record asked with its command: that doubt is then in doubt
    // again, to be settled by it (SettleDispenseInDoubt), and told settled.
    bool ResponseIsTheDispenses(int nNumber, bool& bRepeat);
    // A record that shows the dispense not taken (nCount taken): sent again while awaited,
    // or the doubt settled with nothing paid.
    void ActOnNotTaken(bool bAwaiting, int nCount);
    // The watch's timer ran out.
    void DispenseWaitExpired();
    // Past the bound: the dispenser offline and the amount in flight told in doubt.
    void PutDispenseInDoubt();
    // The dispense in doubt is settled: lPaid of it was paid.
    void SettleDispenseInDoubt(long lPaid);
    // A dispense whose answer did not come in time: the dispenser in error and offline, the
    // machine not waiting for it, and the error "DISPENSE_IN_DOUBT" sent with lInDoubt.
    void ReportDispenseInDoubt(long lInDoubt);
    // Its record settled it: the error gone, the dispenser online with its dispense done.
    void ClearDispenseInDoubt();
    // The module's records cannot tell what became of lAmount of the dispense awaited or in
    // doubt: left to an attendant's count, told, and the dispenser pays on. bStartUntold: the
    // module may have started afresh, its start not to be told (else it did).
    void PutDispenseToCount(long lAmount, bool bStartUntold = false);
    // What a record tells of a module whose start the lane could not tell (its first reply
    // went on from the lane's last number as at the wrap, or repeated it): a count of
    // dispenses above 0 before the dispenser sent anything in the run shows the module is the
    // one the lane talked to before (ReadModuleStart); a record of no dispense taken, for a
    // dispense sent before the start, reads the same for a command that never arrived and one
    // a fresh module took. True when the record is of such a dispense: it is left to the
    // attendant's count, never sent again nor settled as not paid.
    void ReadModuleStart(const DispenseRecord& record);
    bool LeftToCountAsStartUntold(const DispenseRecord& record, bool bAwaiting);
    // Asks the record when the count of dispenses is not known yet and no such ask is on
    // its way; false when none went.
    bool LearnCountIfUnknown();
    // The dispense about to be sent saved as the dispenser's share of the payout, before its
    // command goes; false when it could not be (it is then not sent).
    bool SaveDispenseShare();

    const char* DispenserLabel() const { return m_szLabel; }
    // Its share of the payout in progress, as the payouts' book keeps it.
    ShareRecord& PayoutRecord() { return m_shareRecord; }

    DispenseWatch m_dispenseWatch;

private:
    const char* m_szLabel;
    ShareRecord m_shareRecord;
};
