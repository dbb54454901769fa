// A dispenser's handle on its share of the payout (ShareRecord.h).
#include "ShareRecord.h"

#include "PayoutBook.h"

// Pairs each step of a dispense with the dispenser it belongs to and passes both to the payout
// book. The steps that return a bool give the book's own result, so a failed save reaches the
// dispenser before it sends anything; with no book they give true, and the steps without a result
// do nothing.
bool ShareRecord::CommandGoes(long lAsked, long lPaidBefore, int nCountBefore, const std::string& strCommand,
                              char cFirstTagAfter)
{
    return m_pBook == nullptr ||
           m_pBook->SaveShare(m_pDispenser, lAsked, lPaidBefore, nCountBefore, strCommand, cFirstTagAfter);
}

bool ShareRecord::CommandGoesAgain(char cFirstTagAfter)
{
    return m_pBook == nullptr || m_pBook->SaveResend(m_pDispenser, cFirstTagAfter);
}

void ShareRecord::CountBeforeLearnt(int nCountBefore)
{
    if (m_pBook != nullptr)
        m_pBook->SaveCount(m_pDispenser, nCountBefore);
}

bool ShareRecord::CommandAnswered()
{
    return m_pBook == nullptr || m_pBook->SaveAnswered(m_pDispenser);
}

void ShareRecord::InDoubt(long lInDoubt)
{
    if (m_pBook != nullptr)
        m_pBook->SaveInDoubt(m_pDispenser, lInDoubt);
}

void ShareRecord::LeftToCount(long lInDoubt, bool bStartUntold)
{
    if (m_pBook != nullptr)
        m_pBook->LeaveToCount(m_pDispenser, lInDoubt, bStartUntold);
}

void ShareRecord::Settled(long lInDoubt, long lPaid)
{
    // SettledBy tells the book which kind of settlement this is; LeftToCountSettled passes the
    // same amounts with another value.
    if (m_pBook != nullptr)
        m_pBook->SendSettled(m_pDispenser, lInDoubt, lPaid, PayoutBook::SettledBy::Dispenser);
}

void ShareRecord::LeftToCountSettled(long lInDoubt, long lPaid)
{
    if (m_pBook != nullptr)
        m_pBook->SendSettled(m_pDispenser, lInDoubt, lPaid, PayoutBook::SettledBy::AnswerAfterAll);
}

std::string ShareRecord::CommandOnRecord()
{
    // No book reads the same as no command waiting for its answer.
    return m_pBook != nullptr ? m_pBook->CommandOf(m_pDispenser) : std::string();
}

void ShareRecord::TakenBack()
{
    // No dispenser is passed here, nor in PartDone: both concern the book as a whole, not one
    // share.
    if (m_pBook != nullptr)
        m_pBook->TakenBack();
}

void ShareRecord::PartDone()
{
    if (m_pBook != nullptr)
        m_pBook->PartDone();
}
