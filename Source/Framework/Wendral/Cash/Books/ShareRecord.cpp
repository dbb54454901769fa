// A dispenser's handle on its share of the payout (ShareRecord.h).
#include "ShareRecord.h"

#include "PayoutBook.h"

bool ShareRecord::HandOver(const ShareHandOver& handOver)
{
    return m_pBook == nullptr || m_pBook->HandOver(m_pDispenser, handOver);
}

std::string ShareRecord::CommandOnRecord()
{
    return m_pBook != nullptr ? m_pBook->CommandOf(m_pDispenser) : std::string();
}

void ShareRecord::TakenBack()
{
    if (m_pBook != nullptr)
        m_pBook->TakenBack();
}

void ShareRecord::PartDone()
{
    if (m_pBook != nullptr)
        m_pBook->PartDone();
}
