// The words of what waits for the attendant's count (DoubtsToCount.h).
#include "DoubtsToCount.h"

std::vector<DoubtsToCount::Word> DoubtsToCount::TakeHeld()
{
    std::vector<Word> vHeld;
    vHeld.swap(m_vHeld);
    return vHeld;
}

std::string DoubtsToCount::Why(const Word& word)
{
    return word.bMayBeLostReply ? "its module started afresh, or lost a reply at its number wrap: the lane cannot "
                                  "tell which and takes it as started afresh"
                                : "its module started afresh, or its count was never known";
}
