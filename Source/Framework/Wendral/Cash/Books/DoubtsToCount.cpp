// The words of what waits for the attendant's count (DoubtsToCount.h).
#include "DoubtsToCount.h"

std::vector<DoubtsToCount::Word> DoubtsToCount::TakeHeld()
{
    // The swap leaves m_vHeld empty, so each held word is handed out once; a second call gets none
    // until Hold adds more.
    std::vector<Word> vHeld;
    vHeld.swap(m_vHeld);
    return vHeld;
}

std::string DoubtsToCount::Why(const Word& word)
{
    // Tested first, so a word with both flags set is told as a start that could not be told, not
    // as a lost reply.
    if (word.bStartUntold)
        return "its module may have started afresh: its replies went on from the lane's last number as they do at "
               "their wrap, and its record shows no dispense taken, as it would had the command never arrived; the "
               "lane cannot tell which";
    return word.bMayBeLostReply ? "its module started afresh, or lost a reply at its number wrap: the lane cannot "
                                  "tell which and takes it as started afresh"
                                : "its module started afresh, or its count was never known";
}
