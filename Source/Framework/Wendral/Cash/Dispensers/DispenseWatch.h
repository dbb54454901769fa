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
// ulSilentMs after the payout began (NewDispense; the command, for a dispense outside a
// payout) the dispense is in doubt (the dispenser is told offline and its amount in doubt),
// and the record is asked every ulPollMs until it settles it. A command sent again, or a
// later dispense of the same payout (a retry), runs on the same bound: the payout is told
// within it, whatever its dispenses.
//
// The tags cycle, and a lane started again starts them again: a reply the module repeats
// after the restart (one the stopped lane never acknowledged) may carry a tag the new lane
// asks with. Only a reply to an ask sent before the command can mislead (it tells the count
// before, which reads as the command not taken), so the first tag after each command is saved
// with its share, and a take-up's asks start there, past every ask sent before the command.
//
// A command sent while the port is offline goes nowhere: the transport drops it, and the ask
// sent with it. The lane knows it, so the first record asked after it reads it as not taken
// (it is sent again), and no response is its answer, though no count was learnt before it (a
// lane whose application asks before the cash port is told connected).
//
// A module that started afresh (its counters back at 0, as after a power cut) makes every
// count told before void: a record can then never tell whether a dispense sent before was
// taken. Such a dispense is left to an attendant's count: it counts as in doubt for the
// payout's report, but holds back no later dispense and is not asked after. One left so as the
// module's replies went from 254 to 128, which reads the same for a fresh module and for one
// that lost its reply 255, may still get its answer: the reply 255 coming next shows the module
// the same, and a dispense response of that number that follows the reply to the ask sent with
// the command is the command's answer; its doubt is then settled by it.
//
// The module numbers its replies in the order it makes them (128 to 255, then 128 again). A
// dispense response it repeats or sends late carries the number it had: one made before the
// command in progress, the answer to an earlier send (an earlier dispense of the payout, the
// same dispense sent before), is numbered before the reply to the ask sent with the command,
// and the command's own answer after it. So once a dispense was sent before, a response is
// the command's answer only when its number follows that reply's; else the record, asked
// after the command, tells.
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
        Learnt,      // no dispense asked after: the count is kept, unless the ask went
                     // before the last command (its count is older than the command)
        CountBefore, // the count before the command in flight
        NotTaken,    // the command never reached the dispenser
        Taken,       // the record is the command's: what it paid
        Unknown,     // whether it was taken cannot be told
        Restarted    // the count is below the count before: the module started afresh
    };
    // What a dispense response is, judged by its reply number.
    enum class Response
    {
        Answer,    // the answer to the command in progress (or one nothing awaits)
        Repeat,    // repeats the answer already taken of the last command
        FromBefore // not known to come after the command: an earlier send's, never its answer
    };
    // What an expiry of the wait asks for.
    enum class Step
    {
        AskRecord,  // ask the record, the command still awaited
        PutInDoubt, // past the bound
        Poll        // in doubt: ask the record again
    };

    void SetBounds(const Bounds& bounds) { m_bounds = bounds; }
    // The first wait after a command (never past the bound), and the bound.
    unsigned long FirstWaitMs() const;
    unsigned long SilentMs() const { return m_bounds.ulSilentMs; }
    // How long ago the payout began (NewDispense); since the last command outside one.
    long MsSincePayoutStart() const;

    // A dispense command went out; bResend: the same dispense again, its bound running on.
    void Sent(bool bResend);
    // A dispense a stop cut off, at the next start: its command went out with nCountBefore
    // dispenses on record before it; awaited again (its bound from now), or lInDoubt of it
    // in doubt (an earlier payout's, asked after until settled). cFirstTagAfter: the tag the
    // first ask after the command took (saved with it; 0 for none saved): the asks start there.
    void TakeUp(int nCountBefore, long lInDoubt, char cFirstTagAfter = 0);
    // The dispense awaited or in doubt was sent by the lane before this start (taken up), and
    // nothing was sent since: its module may have started afresh in between.
    bool OfEarlierStart() const { return m_bOfEarlierStart; }
    // Whether a dispense command went in this run.
    bool SentInRun() const { return m_bSentInRun; }
    // The command went nowhere after all (it was dropped before it left): nothing awaited.
    void Abandon();
    // The command just sent was dropped with the port offline: nothing of it reached the
    // dispenser. Awaited still, until a record asked after it reads it as not taken.
    void WentNowhere() { m_bWentNowhere = true; }
    // Its answer came (the response, or the record taken as it): nothing is awaited.
    void Answered();
    bool Awaiting() const { return m_bAwaiting; }
    long MsSinceSent() const;

    // The tag of the next ask of the record; bBefore for the one sent with the command.
    char NextTag(bool bBefore);
    // The tag the first ask after a command sent now takes, to be saved with the command.
    char FirstTagAfterCommand() const;
    static bool IsTag(char cTag);
    // A record's reply: its tag (0: the count told directly), the count of dispenses it
    // tells, and its reply number (-1: not known).
    Verdict Judge(char cTag, int nCount, int nNumber = -1);
    // A dispense response with its reply number (-1: not known). Once the command sent last
    // was answered (its response, or its record taken as it) and no other went since, a
    // response repeats that answer.
    Response JudgeResponse(int nNumber) const;
    // Whether the record should be asked to learn the count: while no record told it and no
    // such ask went within the reply bound (one lost goes again at the next chance).
    bool LearnAskDue();
    // The count of dispenses the record told last; -1 while none did.
    int RecordCount() const { return m_nRecordCount; }

    // The wait ran out: the step, and in ulNextMs when the next expiry is due.
    Step Expired(unsigned long& ulNextMs);
    // Past the bound: lAmount of the dispense is in doubt.
    void PutInDoubt(long lAmount);
    // The amount in doubt; of the dispense in progress only, or of any.
    long InDoubt() const { return m_lInDoubt; }
    long InDoubtOfCurrent() const { return m_bDoubtOfCurrent ? m_lInDoubt + m_lToCount : 0; }
    // Of that, what waits for an attendant's count.
    long ToCountOfCurrent() const { return m_bDoubtOfCurrent ? m_lToCount : 0; }
    // A new payout starts: a doubt still open is no longer its, and its bound counts from now.
    void NewDispense();
    // The doubt is settled: its amount, and nothing is in doubt any more.
    long Settle();
    // Whether the doubt being settled was left to an attendant's count (ToCountAnswered).
    bool DoubtWasLeftToCount() const { return m_bDoubtWasToCount; }
    // The module started afresh: no count told before holds.
    void StartedAfresh();
    // lAmount of the dispense in progress (or in doubt) is left to an attendant's count:
    // nothing is awaited or asked after, and it counts as in doubt of the current payout.
    void PutToCount(long lAmount);
    // Left to the count as the module's replies went from the last number before their wrap
    // to the first: the reply lost at the wrap may yet come with the command's answer.
    void AnswerMayComeAfterWrap() { m_bAnswerAfterWrap = m_lToCount > 0; }
    // Whether a dispense response numbered nNumber, the reply lost at the wrap come after all,
    // is the answer of the dispense left to the count: one that follows the reply to the ask
    // sent with its command. ToCountAnswered: it is, and its doubt is in doubt again, to be
    // settled by it now (DoubtWasLeftToCount), its answer taken.
    bool AnswersToCount(int nNumber) const;
    void ToCountAnswered();

private:
    Bounds m_bounds;
    bool m_bAwaiting = false;
    bool m_bAnswerTaken = false;
    bool m_bOfEarlierStart = false;
    bool m_bSentInRun = false;
    bool m_bWentNowhere = false;
    // A dispense went before the command in progress in this run, and the record answers:
    // a response from before it may still come. The number of the reply to the ask sent with
    // the command (-1: none came yet).
    bool m_bSentBefore = false;
    bool m_bEarlierMayCome = false;
    int m_nAskWithCommandNumber = -1;
    // When the bound started: the payout's start, or the command's outside a payout.
    std::chrono::steady_clock::time_point m_sentAt;
    std::chrono::steady_clock::time_point m_payoutStart;
    // The latest count the record told, and the count before the command (-1: unknown).
    int m_nRecordCount = -1;
    int m_nCountBefore = -1;
    char m_cBeforeTag = 0;
    std::string m_strAfterTags;
    char m_cNextTag = '1';
    std::chrono::steady_clock::time_point m_learnAskedAt;
    long m_lInDoubt = 0;
    // Of the current payout, left to a count.
    long m_lToCount = 0;
    bool m_bDoubtOfCurrent = false;
    // AnswerMayComeAfterWrap, ToCountAnswered.
    bool m_bAnswerAfterWrap = false;
    bool m_bDoubtWasToCount = false;
};
