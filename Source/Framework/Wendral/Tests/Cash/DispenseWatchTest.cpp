// The wait of a board dispenser for its dispense's answer: what each record's reply tells,
// and what each expiry of the wait asks for. A record read wrong pays a dispense twice (a
// taken command sent again) or never (one that never arrived taken as paid).
#include <gtest/gtest.h>

#include <chrono>
#include <string>
#include <thread>
#include <vector>

#include "DispenseWatch.h"

namespace
{

using Verdict = DispenseWatch::Verdict;

// The watch reads the steady clock, and a loaded machine may stall the test between two of
// its steps for longer than the bounds of milliseconds it is given. A try returns false,
// before it checks anything, when the clock after its steps shows such a stall; it is then
// made again, up to a hundred times (a machine that stalls every try fails the test).
template <class Try>
void UntilUnstalled(Try oneTry)
{
    for (int nTry = 0; nTry < 100; ++nTry)
    {
        if (oneTry())
            return;
    }
    ADD_FAILURE() << "every try was stalled past the bounds it checks";
}

// A watch that knows the dispenser took nCount dispenses, with a command sent after.
struct SentWatch
{
    explicit SentWatch(int nCount)
    {
        watch.Judge(watch.NextTag(false), nCount);
        watch.Sent(false);
        cBefore = watch.NextTag(true);
    }
    DispenseWatch watch;
    char cBefore;
};

TEST(DispenseWatchTest, ARecordAskedAfterTheCommandTellsWhetherItWasTaken)
{
    struct Row
    {
        const char* szCase;
        bool bBeforeAnswered;
        int nBefore;
        int nAfter;
        Verdict eVerdict;
    };
    const std::vector<Row> kRows = {
        {"the same count: it never arrived", true, 4, 4, Verdict::NotTaken},
        {"one more: the record is the command's", true, 4, 5, Verdict::Taken},
        {"the count runs over three digits", true, 999, 0, Verdict::Taken},
        {"two more: some other dispense came between", true, 4, 6, Verdict::Unknown},
        // A module that started afresh (its counters back at 0) can no longer tell.
        {"fewer than before: the module started afresh", true, 4, 0, Verdict::Restarted},
        // The ask with the command was lost (the link went): the count learnt before it stands.
        {"the ask with the command lost, the same count", false, 4, 4, Verdict::NotTaken},
        {"the ask with the command lost, one more", false, 4, 5, Verdict::Taken},
    };
    for (const Row& row : kRows)
    {
        SCOPED_TRACE(row.szCase);
        SentWatch sent(row.nBefore);
        if (row.bBeforeAnswered)
        {
            EXPECT_EQ(Verdict::CountBefore, sent.watch.Judge(sent.cBefore, row.nBefore));
        }
        EXPECT_EQ(row.eVerdict, sent.watch.Judge(sent.watch.NextTag(false), row.nAfter));
    }
}

// A command sent while the port is offline went nowhere (the transport drops it and the ask
// with it): the first record asked after it reads it as not taken, though no count was learnt
// before it, and no response is its answer, even one in doubt past its bound; once sent
// again, it is judged as ever.
TEST(DispenseWatchTest, ACommandThatWentNowhereIsNotTakenWhateverTheRecordTells)
{
    using Response = DispenseWatch::Response;
    struct Row
    {
        const char* szCase;
        int nLearnt; // the count learnt before the command; -1: none
        int nRecord; // the count the first record after it tells
        bool bInDoubt;
    };
    const std::vector<Row> kRows = {
        {"no count learnt (offline since the start)", -1, 0, false},
        {"no count learnt, a record of dispenses before the start", -1, 3, false},
        {"a count learnt, the same count", 4, 4, false},
        {"a count learnt, another told by a reply from before", 4, 5, false},
        {"past its bound, in doubt", -1, 0, true},
    };
    for (const Row& row : kRows)
    {
        SCOPED_TRACE(row.szCase);
        DispenseWatch watch;
        if (row.nLearnt >= 0)
            watch.Judge(watch.NextTag(false), row.nLearnt, 0x84);
        watch.Sent(false);
        watch.WentNowhere();
        if (row.bInDoubt)
            watch.PutInDoubt(25);
        EXPECT_EQ(Response::FromBefore, watch.JudgeResponse(0x85));
        EXPECT_EQ(Verdict::NotTaken, watch.Judge(watch.NextTag(false), row.nRecord, 0x86));
        if (row.bInDoubt)
            continue;
        watch.Sent(true);
        const char cBefore = watch.NextTag(true);
        EXPECT_EQ(Verdict::CountBefore, watch.Judge(cBefore, row.nRecord, 0x87));
        EXPECT_EQ(Response::Answer, watch.JudgeResponse(0x88));
        EXPECT_EQ(Verdict::Taken, watch.Judge(watch.NextTag(false), (row.nRecord + 1) % 1000, 0x89));
    }
}

TEST(DispenseWatchTest, OnlyAnAskSentAfterTheCommandDecides)
{
    SentWatch sent(4);
    // The reply of the ask sent with the command comes late (a slow module): it tells the
    // count before, even after an ask sent later, and never that the command is not taken.
    const char cAfter = sent.watch.NextTag(false);
    EXPECT_NE(sent.cBefore, cAfter);
    EXPECT_EQ(Verdict::CountBefore, sent.watch.Judge(sent.cBefore, 4));
    // A reply to no ask of this dispense (an older one's) decides nothing.
    EXPECT_EQ(Verdict::Learnt, sent.watch.Judge('Z', 4));
    EXPECT_TRUE(sent.watch.Awaiting());
    EXPECT_EQ(Verdict::Taken, sent.watch.Judge(cAfter, 5));
    // Decided: a second reply of the same ask decides nothing again.
    EXPECT_EQ(Verdict::Learnt, sent.watch.Judge(cAfter, 5));

    // Without any count learnt before the command, nothing can be told.
    DispenseWatch unknown;
    unknown.Sent(false);
    unknown.NextTag(true);
    EXPECT_EQ(Verdict::Unknown, unknown.Judge(unknown.NextTag(false), 1));
    // Answered: the count moves on by the command.
    SentWatch answered(7);
    answered.watch.Answered();
    EXPECT_FALSE(answered.watch.Awaiting());
    answered.watch.Sent(false);
    EXPECT_EQ(Verdict::NotTaken, answered.watch.Judge(answered.watch.NextTag(false), 8));
}

TEST(DispenseWatchTest, AReplyToAnAskSentBeforeTheCommandNeverTurnsTheCountBack)
{
    // The command answered by its response; then, late (a slow module, or a reply it sends
    // again), the reply of an ask sent before the command comes with the count before it. The
    // next command, lost on its way, must read as not taken, not as paid by the first's record.
    for (bool bAskWithCommand : {true, false})
    {
        SCOPED_TRACE(bAskWithCommand ? "the ask sent with the command" : "an ask sent before it (the link back)");
        DispenseWatch watch;
        watch.Judge(watch.NextTag(false), 4);
        const char cEarlier = watch.NextTag(false);
        watch.Sent(false);
        const char cBefore = watch.NextTag(true);
        watch.Answered();
        EXPECT_EQ(Verdict::Learnt, watch.Judge(bAskWithCommand ? cBefore : cEarlier, 4));
        EXPECT_EQ(5, watch.RecordCount());
        watch.Sent(false);
        watch.NextTag(true);
        EXPECT_EQ(Verdict::NotTaken, watch.Judge(watch.NextTag(false), 5));
    }
}

TEST(DispenseWatchTest, ALaneStartedAgainNeverReadsAnAskOfTheStoppedLaneBeforeTheCommandAsItsNotTaken)
{
    // The stopped lane: a learn ask, the command with its ask (both replies, telling 4, not
    // acknowledged when it stopped: the module sends them again to the next lane, first), the
    // tag saved with the command; once without, once after a command sent again.
    for (bool bSentAgain : {false, true})
    {
        SCOPED_TRACE(bSentAgain ? "the command sent again" : "the first command");
        DispenseWatch stopped;
        std::string strRepeated(1, stopped.NextTag(false));
        stopped.Judge(strRepeated[0], 4);
        stopped.Sent(false);
        char cSaved = stopped.FirstTagAfterCommand();
        strRepeated += stopped.NextTag(true);
        if (bSentAgain)
        {
            // Its asks after the first command tell 4 too, and are stale once it goes again.
            strRepeated += stopped.NextTag(false);
            EXPECT_EQ(Verdict::CountBefore, stopped.Judge(strRepeated[1], 4));
            EXPECT_EQ(Verdict::NotTaken, stopped.Judge(strRepeated[2], 4));
            strRepeated += stopped.NextTag(false);
            cSaved = stopped.FirstTagAfterCommand();
            stopped.Sent(true);
            strRepeated += stopped.NextTag(true);
        }
        EXPECT_EQ(cSaved, stopped.NextTag(false));

        // The lane started again asks as often as its take-up does before it hears them.
        DispenseWatch restarted;
        restarted.TakeUp(4, 0, cSaved);
        for (int nAsk = 0; nAsk < 3; ++nAsk)
            EXPECT_EQ(std::string::npos, strRepeated.find(restarted.NextTag(false)));
        for (char cTag : strRepeated)
            EXPECT_EQ(Verdict::Learnt, restarted.Judge(cTag, 4)) << "the stopped lane's ask " << cTag;
        EXPECT_TRUE(restarted.Awaiting());
    }
    // Without a saved tag (a record of an earlier version) the asks start from the first tag,
    // where the stopped lane's did: its repeated replies could be read as the command's.
    DispenseWatch older;
    older.TakeUp(4, 0, 0);
    DispenseWatch fresh;
    EXPECT_EQ(fresh.NextTag(false), older.NextTag(false));
}

TEST(DispenseWatchTest, TheWaitAsksTheRecordUntilTheBoundThenTheDispenseIsInDoubtUntilSettled)
{
    DispenseWatch watch;
    watch.SetBounds({20, 60, 30});
    unsigned long ulNext = 0;
    UntilUnstalled([&] {
        watch.Sent(false);
        const unsigned long ulFirst = watch.FirstWaitMs();
        const DispenseWatch::Step eStep = watch.Expired(ulNext);
        if (watch.MsSinceSent() >= 40)
            return false;
        EXPECT_EQ(20u, ulFirst);
        EXPECT_EQ(DispenseWatch::Step::AskRecord, eStep);
        EXPECT_GT(ulNext, 0u);
        EXPECT_LE(ulNext, 20u);
        return true;
    });
    while (watch.MsSinceSent() < 60)
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    EXPECT_EQ(DispenseWatch::Step::PutInDoubt, watch.Expired(ulNext));
    EXPECT_EQ(30u, ulNext);
    watch.PutInDoubt(900);
    EXPECT_FALSE(watch.Awaiting());
    EXPECT_EQ(900, watch.InDoubt());
    EXPECT_EQ(900, watch.InDoubtOfCurrent());
    EXPECT_EQ(DispenseWatch::Step::Poll, watch.Expired(ulNext));
    // The next dispense is not the one in doubt; its settling clears it.
    watch.NewDispense();
    EXPECT_EQ(0, watch.InDoubtOfCurrent());
    EXPECT_EQ(900, watch.InDoubt());
    EXPECT_EQ(900, watch.Settle());
    EXPECT_EQ(0, watch.InDoubt());
    // A resend keeps the bound of the first command.
    watch.Sent(false);
    while (watch.MsSinceSent() < 60)
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    watch.Sent(true);
    EXPECT_EQ(DispenseWatch::Step::PutInDoubt, watch.Expired(ulNext));
}

// Every dispense of a payout runs on the payout's bound, counted from its start: a retry or
// a command sent late is told in doubt when the payout's bound runs out, not a bound later.
TEST(DispenseWatchTest, EveryDispenseOfAPayoutRunsOnThePayoutsBound)
{
    // The command 45 ms into the payout's 60: its first wait ends with the payout's bound.
    UntilUnstalled([] {
        DispenseWatch watch;
        watch.SetBounds({20, 60, 30});
        watch.NewDispense();
        while (watch.MsSincePayoutStart() < 45)
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
        watch.Sent(false);
        const unsigned long ulFirst = watch.FirstWaitMs();
        // Sent after the payout's bound had run out: a dispense of its own.
        if (watch.MsSincePayoutStart() >= 60)
            return false;
        EXPECT_LE(ulFirst, 15u) << "the first wait goes past the payout's bound";
        while (watch.MsSincePayoutStart() < 60)
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
        unsigned long ulNext = 0;
        EXPECT_EQ(DispenseWatch::Step::PutInDoubt, watch.Expired(ulNext));
        return true;
    });
    // A dispense long after any payout began has a bound of its own.
    UntilUnstalled([] {
        DispenseWatch alone;
        alone.SetBounds({20, 60, 30});
        alone.NewDispense();
        while (alone.MsSincePayoutStart() < 70)
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
        alone.Sent(false);
        const unsigned long ulFirst = alone.FirstWaitMs();
        unsigned long ulNext = 0;
        const DispenseWatch::Step eStep = alone.Expired(ulNext);
        // Its own bound had run down by 40 ms before it was looked at.
        if (alone.MsSinceSent() >= 40)
            return false;
        EXPECT_EQ(20u, ulFirst);
        EXPECT_EQ(DispenseWatch::Step::AskRecord, eStep);
        return true;
    });
}

// The count is asked while no record told it, once a reply bound: an ask lost goes again at
// the next chance, and none goes once the count is known.
TEST(DispenseWatchTest, TheCountIsAskedUntilARecordTellsIt)
{
    UntilUnstalled([] {
        DispenseWatch watch;
        watch.SetBounds({20, 60, 30});
        const auto first = std::chrono::steady_clock::now();
        EXPECT_TRUE(watch.LearnAskDue());
        const bool bAgain = watch.LearnAskDue();
        // The reply bound had run out between the two asks.
        if (std::chrono::steady_clock::now() - first >= std::chrono::milliseconds(20))
            return false;
        EXPECT_FALSE(bAgain) << "asked again within the reply bound";
        const auto asked = std::chrono::steady_clock::now();
        while (std::chrono::steady_clock::now() - asked < std::chrono::milliseconds(25))
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
        EXPECT_TRUE(watch.LearnAskDue()) << "a lost ask is not asked again";
        watch.Judge(watch.NextTag(false), 3);
        EXPECT_EQ(3, watch.RecordCount());
        EXPECT_FALSE(watch.LearnAskDue());
        return true;
    });
}

// A dispense response is the answer of the command in progress only when the module made it
// after that command: its number follows the one of the reply to the ask sent with the
// command. A response made before (an earlier send's, repeated or late) taken as the answer
// books the earlier dispense's notes for the later one, and the later one's own answer is
// then dropped as a repeat.
TEST(DispenseWatchTest, AResponseMadeBeforeTheCommandInProgressIsNeverItsAnswer)
{
    using Response = DispenseWatch::Response;
    const int kUnknown = -1;
    struct Row
    {
        const char* szCase;
        bool bEarlierSent; // a dispense went before in this run
        bool bResend;      // the command in progress is the same dispense sent again
        int nAskReply;     // the number of the reply to the ask sent with it; -1: not come
        bool bInDoubt;     // the command in progress went past its bound
        int nResponse;
        Response eResponse;
    };
    const std::vector<Row> kRows = {
        {"the first dispense of the run: nothing before it can come", false, false, kUnknown, false, 0x85,
         Response::Answer},
        {"a later dispense, its response after the ask's reply", true, false, 0x90, false, 0x91, Response::Answer},
        {"some replies of other devices between", true, false, 0x90, false, 0x9C, Response::Answer},
        {"a later dispense, the earlier one's response again", true, false, 0x90, false, 0x8F, Response::FromBefore},
        {"the ask's own number", true, false, 0x90, false, 0x90, Response::FromBefore},
        {"the ask's reply not come yet", true, false, kUnknown, false, 0x91, Response::FromBefore},
        {"after, across the wrap of the numbers", true, false, 0xFF, false, 0x80, Response::Answer},
        {"before, across the wrap of the numbers", true, false, 0x80, false, 0xFF, Response::FromBefore},
        {"a number the module never gives", true, false, 0x90, false, 0x11, Response::FromBefore},
        {"sent again as not taken, its response", true, true, 0xA0, false, 0xA1, Response::Answer},
        {"sent again as not taken, a response made before", true, true, 0xA0, false, 0x9E, Response::FromBefore},
        {"in doubt, its late response settles it", true, false, 0x90, true, 0x97, Response::Answer},
        {"in doubt, a response made before settles nothing", true, false, 0x90, true, 0x8A, Response::FromBefore},
    };
    for (const Row& row : kRows)
    {
        SCOPED_TRACE(row.szCase);
        DispenseWatch watch;
        watch.Judge(watch.NextTag(false), 4, 0x84);
        if (row.bEarlierSent)
        {
            watch.Sent(false);
            watch.Judge(watch.NextTag(true), 4, 0x86);
            watch.Answered();
        }
        watch.Sent(row.bResend);
        const char cBefore = watch.NextTag(true);
        if (row.nAskReply != kUnknown)
        {
            EXPECT_EQ(Verdict::CountBefore, watch.Judge(cBefore, row.bEarlierSent ? 5 : 4, row.nAskReply));
        }
        if (row.bInDoubt)
            watch.PutInDoubt(900);
        EXPECT_EQ(row.eResponse, watch.JudgeResponse(row.nResponse));
        // Judged, not taken: the command is still awaited (or in doubt) for its own answer.
        EXPECT_EQ(!row.bInDoubt, watch.Awaiting());
    }

    // Once answered, any response repeats that answer (the command's own, or one before it).
    SentWatch answered(4);
    answered.watch.Sent(false);
    const char cBefore = answered.watch.NextTag(true);
    answered.watch.Judge(cBefore, 5, 0x90);
    EXPECT_EQ(Response::Answer, answered.watch.JudgeResponse(0x91));
    answered.watch.Answered();
    EXPECT_EQ(Response::Repeat, answered.watch.JudgeResponse(0x91));
    EXPECT_EQ(Response::Repeat, answered.watch.JudgeResponse(0x8F));

    // A dispenser whose record never answered cannot tell: its responses are taken as ever.
    DispenseWatch noRecord;
    noRecord.Sent(false);
    noRecord.Answered();
    noRecord.Sent(false);
    EXPECT_EQ(Response::Answer, noRecord.JudgeResponse(kUnknown));

    // A dispense a stop cut off, taken up at the start: what the module repeats to the new
    // lane is its answer, whatever its number.
    DispenseWatch takenUp;
    takenUp.TakeUp(4, 0, 0);
    EXPECT_EQ(Response::Answer, takenUp.JudgeResponse(0x82));
}

} // namespace

// A dispense left to an attendant's count (the module started afresh) counts as in doubt of
// its payout only, holds back no later dispense and is not asked after; no count told before
// the fresh start holds.
TEST(DispenseWatchTest, ADispenseLeftToACountIsInDoubtOfItsPayoutOnlyAndHoldsNothingBack)
{
    SentWatch sent(4);
    sent.watch.NewDispense();
    sent.watch.Sent(false);
    sent.watch.StartedAfresh();
    EXPECT_EQ(-1, sent.watch.RecordCount());
    sent.watch.PutToCount(900);
    EXPECT_FALSE(sent.watch.Awaiting());
    EXPECT_EQ(0, sent.watch.InDoubt()) << "a later dispense would be refused";
    EXPECT_EQ(900, sent.watch.InDoubtOfCurrent());
    // A record of an ask made before holds nothing now.
    EXPECT_EQ(Verdict::Learnt, sent.watch.Judge(sent.watch.NextTag(false), 0));
    sent.watch.NewDispense();
    EXPECT_EQ(0, sent.watch.InDoubtOfCurrent());
}
