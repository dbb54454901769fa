// ShareRecord: a dispenser's handle on its share of the payout in progress, as the payouts'
// book keeps it (PayoutBook): each step of its dispense is handed over once through it, one
// call a step (the command about to go, again, the count before learnt, the command answered,
// in doubt, left to the attendant's count, settled, settled after it was left to the count),
// and it reads back the note of its command kept there. The dispenser keeps nothing of the
// book itself and never reaches its manager for it.
//
// A record of no book (the dispenser has no manager) keeps nothing: every step is taken.
//
// Ownership: a value; the book and the dispenser are not owned. The manager hands each
// dispenser its record as it becomes its member, and takes it back as it leaves.
// Threads: the cash device thread only.
#pragma once

#include <string>

class PayoutBook;
class PayoutDispenser;

class ShareRecord
{
public:
    ShareRecord() = default;
    ShareRecord(PayoutBook* pBook, PayoutDispenser* pDispenser) : m_pBook(pBook), m_pDispenser(pDispenser) {}

    // ---- The steps of a dispense ----
    // Its command is about to go: what is asked of it, what it paid before in the payout, its
    // count of dispenses before the command (-1: not known), its note of the command (empty
    // for none) and the tag of the first ask of its record after the command. False when the
    // book could not keep it: the command then does not go.
    bool CommandGoes(long lAsked, long lPaidBefore, int nCountBefore, const std::string& strCommand,
                     char cFirstTagAfter);
    // The command found not taken goes again; its asks start from cFirstTagAfter. False as
    // CommandGoes.
    bool CommandGoesAgain(char cFirstTagAfter);
    // The count of dispenses before the command, learnt after it went.
    void CountBeforeLearnt(int nCountBefore);
    // The command was answered: its note goes. False when that could not be written.
    bool CommandAnswered();
    // lInDoubt of it is in doubt, asked after until its record settles it.
    void InDoubt(long lInDoubt);
    // lInDoubt of it is left to the attendant's count (told to the application); bStartUntold:
    // as its module's start could not be told.
    void LeftToCount(long lInDoubt, bool bStartUntold = false);
    // Its doubt of lInDoubt is settled: lPaid of it was paid.
    void Settled(long lInDoubt, long lPaid);
    // Its doubt of lInDoubt, told left to the attendant's count, is settled after all by its
    // module's own answer: lPaid of it was paid, told as a count's settlement is.
    void LeftToCountSettled(long lInDoubt, long lPaid);

    // The dispenser's note of its command not answered yet, as its share keeps it; empty for
    // none.
    std::string CommandOnRecord();
    // A save that held its hand-overs was taken back: the book reads the file again.
    void TakenBack();
    // Its part of the payout in progress ended outside an answer the table judges: the
    // machine decides on the payout now.
    void PartDone();

private:
    PayoutBook* m_pBook = nullptr;
    PayoutDispenser* m_pDispenser = nullptr;
};
