// DispenseWatch: a board dispenser's wait for the answer to its dispense command, and the
// reading of the dispense on record that the dispenser is asked for when the answer does
// not come (a lost link, a silent cash module).
//
// The dispenser counts the dispense commands it takes; its record tells that count and
// what the last one paid. An ask carries a tag that its reply names, so a reply is known
// for the ask it answers. The record asked with the command tells the count before it;
// a record asked after the command tells whether it was taken (one more) or not (the
// same), which only an ask sent after the command can tell, since the module takes its
// commands in order.
//
// Bounds: with no answer within ulReplyMs the record is asked, again every ulReplyMs;
// ulSilentMs after the command the dispense is in doubt (the dispenser is told offline and
// its amount in doubt), and the record is asked every ulPollMs until it settles it.
//
// Ownership: a member of its dispenser. Threads: the cash device thread only.
#pragma once

#include <chrono>
#include <string>

class DispenseWatch
{
public:
    // The error of a dispenser whose dispense is in doubt.
    static constexpr const char* kInDoubtError = "DISPENSE_IN_DOUBT";
    struct Bounds
    {
        unsigned long ulReplyMs = 2000;
        unsigned long ulSilentMs = 15000;
        unsigned long ulPollMs = 5000;
    };
    // What a record's reply tells.
    enum class Verdict
    {
        Learnt,      // no dispense asked after: the count is kept
        CountBefore, // the count before the command in flight
        NotTaken,    // the command never reached the dispenser
        Taken,       // the record is the command's: what it paid
        Unknown      // whether it was taken cannot be told
    };
    // What an expiry of the wait asks for.
    enum class Step
    {
        AskRecord,  // ask the record, the command still awaited
        PutInDoubt, // past the bound
        Poll        // in doubt: ask the record again
    };

    void SetBounds(const Bounds& bounds) { m_bounds = bounds; }
    // The first wait after a command, and the bound.
    unsigned long FirstWaitMs() const;
    unsigned long SilentMs() const { return m_bounds.ulSilentMs; }

    // A dispense command went out; bResend: the same dispense again, its bound running on.
    void Sent(bool bResend);
    // Its answer came (the response, or the record taken as it): nothing is awaited.
    void Answered();
    bool Awaiting() const { return m_bAwaiting; }
    long MsSinceSent() const;

    // The tag of the next ask of the record; bBefore for the one sent with the command.
    char NextTag(bool bBefore);
    // A record's reply: its tag and the count of dispenses it tells.
    Verdict Judge(char cTag, int nCount);
    // Whether the record should be asked to learn the count: once, while no record told it.
    bool TakeLearnAsk()
    {
        if (m_nRecordCount >= 0 || m_bLearnAsked)
            return false;
        m_bLearnAsked = true;
        return true;
    }

    // The wait ran out: the step, and in ulNextMs when the next expiry is due.
    Step Expired(unsigned long& ulNextMs);
    // Past the bound: lAmount of the dispense is in doubt.
    void PutInDoubt(long lAmount);
    // The amount in doubt; of the dispense in progress only, or of any.
    long InDoubt() const { return m_lInDoubt; }
    long InDoubtOfCurrent() const { return m_bDoubtOfCurrent ? m_lInDoubt : 0; }
    // A new dispense starts: a doubt still open is no longer its.
    void NewDispense() { m_bDoubtOfCurrent = false; }
    // The doubt is settled: its amount, and nothing is in doubt any more.
    long Settle();

private:
    Bounds m_bounds;
    bool m_bAwaiting = false;
    std::chrono::steady_clock::time_point m_sentAt;
    // The latest count the record told, and the count before the command (-1: unknown).
    int m_nRecordCount = -1;
    int m_nCountBefore = -1;
    char m_cBeforeTag = 0;
    std::string m_strAfterTags;
    char m_cNextTag = '1';
    bool m_bLearnAsked = false;
    long m_lInDoubt = 0;
    bool m_bDoubtOfCurrent = false;
};
