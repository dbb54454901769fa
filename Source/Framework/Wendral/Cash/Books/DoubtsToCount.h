// DoubtsToCount: the words to the application of what of a payout waits for the attendant's
// count ("DISPENSE_TO_COUNT"): why the module's records cannot tell it, and the words held
// until the application is there to hear them. A module whose replies go from the last number
// before the wrap (254) straight to its first (128) started afresh, or lost the one reply
// numbered 255: the lane takes the safe reading, and its word says it may be either. So does
// the word of a dispense sent before a start of the lane whose module's start cannot be told
// (its first reply followed the lane's last number as at the wrap, or repeated it) when the
// record shows no dispense taken, as a fresh module's would.
//
// Ownership: a member of the cash machine; the dispensers named are the machine's members.
// Threads: the cash device thread only.
#pragma once

#include <string>
#include <vector>

class PayoutDispenser;

class DoubtsToCount
{
public:
    struct Word
    {
        PayoutDispenser* pDispenser;
        long lAmount;
        bool bMayBeLostReply;
        bool bStartUntold;
    };

    // Whether the module's replies went from cKept to the first number: one lost reply at the
    // wrap reads the same as a module started afresh.
    static bool MayBeLostReplyAt(unsigned char cKept) { return cKept == 254; }
    // The module is seen to start afresh now (bMayBeLostReply: or lost a reply at the wrap);
    // the words until Seen ends are told with that.
    void Seen(bool bMayBeLostReply) { m_bMayBeLostReply = bMayBeLostReply; }
    void SeenEnds() { m_bMayBeLostReply = false; }

    // The word of lAmount of pDispenser's, as the module's state makes it now; bStartUntold: of
    // a module whose start the lane could not tell.
    Word WordOf(PayoutDispenser* pDispenser, long lAmount, bool bStartUntold = false) const
    {
        return {pDispenser, lAmount, m_bMayBeLostReply, bStartUntold};
    }
    // Held until the application is there, then taken in the order held.
    void Hold(const Word& word) { m_vHeld.push_back(word); }
    std::vector<Word> TakeHeld();
    // Why the records cannot tell, as the word says it.
    static std::string Why(const Word& word);

private:
    // Between Seen and SeenEnds, of a module seen afresh after the last number before the wrap.
    bool m_bMayBeLostReply = false;
    std::vector<Word> m_vHeld;
};
