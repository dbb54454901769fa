// ShareRecord: a dispenser's handle on its share of the payout in progress, as the payouts'
// book keeps it (PayoutBook): each step of its dispense is handed over once through it (the
// command about to go, again, the count before learnt, the command answered, in doubt, left
// to the attendant's count, settled), and it reads back the note of its command kept there.
// The dispenser keeps nothing of the book itself and never reaches its manager for it.
//
// A record of no book (the dispenser has no manager) keeps nothing: every step is taken.
//
// Ownership: a value; the book and the dispenser are not owned. The manager hands each
// dispenser its record as it becomes its member, and takes it back as it leaves.
// Threads: the cash device thread only.
#pragma once

#include <string>

#include "SavedPayouts.h"

class CashDevice;
class PayoutBook;

class ShareRecord
{
public:
    ShareRecord() = default;
    ShareRecord(PayoutBook* pBook, CashDevice* pDispenser) : m_pBook(pBook), m_pDispenser(pDispenser) {}

    // The step handed over (SavedPayouts.h); false when the book could not keep it (Sending,
    // Resending: the command then does not go; Answered: its note could not be cleared).
    bool HandOver(const ShareHandOver& handOver);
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
    CashDevice* m_pDispenser = nullptr;
};
