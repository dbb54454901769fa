// The board's cash module falls silent while the acceptors' commands go out: an enable or a
// disable it did not take, a stack command it lost, a stacked report lost in the silence.
// Each table runs the design's silence lengths against the acceptors' watch with every
// bound a tenth of the design's, so the lengths keep their place between the bounds: well
// within the reply bound, past a few reply bounds, past several but short of the silence
// bound, and past the silence bound (the module then answers once the lane has told it as
// not answering). Against the board's ledger every note taken is credited once or told with
// its amount, none is left in escrow, and the root hears the acceptors enabled only once
// the board has them enabled.
#include "CashAcceptorBoardFixture.h"

namespace
{

using namespace std::chrono_literals;
using CashAcceptorBoardTesting::CashAcceptorBoardTest;

// The design's bounds divided by this.
constexpr long kTimeScale = 10;

struct Silence
{
    const char* szName;
    long nDesignMs; // -1: until the lane has told the module as not answering
};
const Silence kSilences[] = {{"0.5 s", 500}, {"3 s", 3000}, {"10 s", 10000}, {"past the silence bound", -1}};

class CashAcceptorSilenceTest : public CashAcceptorBoardTest
{
protected:
    void StartScaledLane()
    {
        ASSERT_NO_FATAL_FAILURE(StartAcceptorLane());
        const CashDevice::AcceptorReplyBounds design;
        m_bounds.ulReplyMs = design.ulReplyMs / kTimeScale;
        m_bounds.ulSilentMs = design.ulSilentMs / kTimeScale;
        m_bounds.ulPollMs = design.ulPollMs / kTimeScale;
        ASSERT_NO_FATAL_FAILURE(SetReplyBounds(m_bounds));
    }

    // The module silent from now on; the time it fell silent.
    std::chrono::steady_clock::time_point FallSilent()
    {
        const auto from = std::chrono::steady_clock::now();
        UsbBoardSim::SetCashMode(UsbBoardSim::CashMode::Silent);
        return from;
    }

    // Waits out the silence (a length, or until nDevices acceptors were told as not
    // answering since the nErrors-th error), lets the module answer again and gives how
    // long it was silent at the most, counted from `from` to the lane's taking of its next
    // reply (it acknowledges each): the silence as the lane saw it, which a loaded machine
    // makes longer than the one the module kept.
    long AnswerAfter(const Silence& silence, std::chrono::steady_clock::time_point from, size_t nErrors,
                     size_t nDevices)
    {
        if (silence.nDesignMs >= 0)
            std::this_thread::sleep_for(std::chrono::milliseconds(silence.nDesignMs / kTimeScale));
        else
            EXPECT_TRUE(ThreadTestSupport::WaitUntil(
                [&] { return ErrorsHeard("NOT_ANSWERING", nErrors).size() >= nDevices; }, 20s));
        const size_t nAcks = UsbBoardSim::CashAcks().size();
        UsbBoardSim::SetCashMode(UsbBoardSim::CashMode::Answer);
        EXPECT_TRUE(UsbBoardSim::WaitForCashAcks(nAcks + 1, 10s));
        return static_cast<long>(
            std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - from).count());
    }

    // A silence shorter than the silence bound is never told; one past it is told by each
    // acceptor that had a command out or was enabled (asked after while idle), with the note
    // it held. An enabled, idle acceptor (vIdle) counts its silence from its module's last
    // answer, which came up to a poll before the silence: a silence within a poll of the
    // bound may be told by it or not, as timing decides (the caller checks the money either
    // way); a shorter one never is.
    void ExpectToldAsNotAnswering(const Silence& silence, long lSilentMs, size_t nErrors,
                                  const std::vector<std::string>& vDevices, const std::string& strNote = "",
                                  const std::vector<std::string>& vIdle = {})
    {
        const std::vector<ErrorHeard> vTold = ErrorsHeard("NOT_ANSWERING", nErrors);
        if (silence.nDesignMs >= 0)
        {
            if (lSilentMs >= static_cast<long>(m_bounds.ulSilentMs))
                return;
            const bool bIdleMayTell = lSilentMs + static_cast<long>(m_bounds.ulPollMs) >= static_cast<long>(m_bounds.ulSilentMs);
            for (const ErrorHeard& told : vTold)
            {
                const bool bIdle = std::find(vIdle.begin(), vIdle.end(), told.strDevice) != vIdle.end();
                EXPECT_TRUE(bIdle && bIdleMayTell) << told.strDevice << " told after a silence of " << lSilentMs << " ms";
            }
            return;
        }
        std::vector<std::string> vTellers;
        for (const ErrorHeard& told : vTold)
        {
            vTellers.push_back(told.strDevice);
            EXPECT_EQ("CME_CAD_REQUEST_STATUS_FAIL", told.strEvent);
            EXPECT_EQ(told.strDevice == "NoteIn" ? strNote : std::string(), told.strDisplay);
        }
        std::sort(vTellers.begin(), vTellers.end());
        EXPECT_EQ(vDevices, vTellers);
    }

    // Posts the ask and waits until the root's last word of the acceptors is szHeard.
    bool AskAndHear(const char* szAsk, const std::string& strHeard)
    {
        const size_t nAnswers = AcceptorAnswers().size();
        Post(szAsk);
        return ThreadTestSupport::WaitUntil(
            [&] {
                const std::vector<AcceptorsHeard> vHeard = AcceptorAnswers();
                return vHeard.size() > nAnswers && vHeard.back().strCommand == strHeard;
            },
            20s);
    }

    CashDevice::AcceptorReplyBounds m_bounds;
};

// The module silent as an enable or a disable goes out, then answering again: the ask is
// sent again once the module answers, and the root hears the acceptors enabled (or
// disabled) only once the board has them so; an enabled acceptor takes the next note and a
// disabled one refuses it. Past the silence bound each acceptor is told as not answering
// first.
TEST_F(CashAcceptorSilenceTest, AnEnableOrDisableTheModuleDidNotTakeGoesAgainOnceItAnswersAndIsToldOnlyThen)
{
    ASSERT_NO_FATAL_FAILURE(StartScaledLane());
    struct Ask
    {
        const char* szTrigger;
        const char* szHeard;
        uint8_t uMask;
        bool bCoin;
        std::vector<uint8_t> noteCommand;
    };
    const Ask aAsks[] = {{"DISABLE", "CashAcceptorsDisabled", 0x80, false, {'B', '2', 0x80}},
                         {"ENABLE", "CashAcceptorsEnabled", 0x85, true, {'B', '2', 0x85}}};
    for (const Silence& silence : kSilences)
    {
        for (const Ask& ask : aAsks)
        {
            SCOPED_TRACE(std::string(ask.szTrigger) + ", silent " + silence.szName);
            const size_t nAnswers = AcceptorAnswers().size();
            const size_t nErrors = ErrorsHeard().size();
            const size_t nCommands = UsbBoardSim::CashCommands().size();
            const auto from = FallSilent();
            Post(ask.szTrigger);
            // The module got the ask and did not take it.
            ASSERT_TRUE(ThreadTestSupport::WaitUntil(
                [&] {
                    const std::vector<std::vector<uint8_t>> vCommands = UsbBoardSim::CashCommands();
                    return std::find(vCommands.begin() + nCommands, vCommands.end(), ask.noteCommand) !=
                           vCommands.end();
                },
                10s));
            const long lSilentMs = AnswerAfter(silence, from, nErrors, 2);
            ASSERT_TRUE(ThreadTestSupport::WaitUntil(
                [&] {
                    const std::vector<AcceptorsHeard> vHeard = AcceptorAnswers();
                    return vHeard.size() > nAnswers && vHeard.back().strCommand == ask.szHeard;
                },
                20s));
            const std::vector<AcceptorsHeard> vHeard = AcceptorAnswers();
            ASSERT_EQ(nAnswers + 1, vHeard.size()) << "told of the acceptors more than once";
            EXPECT_EQ(ask.uMask, vHeard.back().uNoteMask);
            EXPECT_EQ(ask.bCoin, vHeard.back().bCoinEnabled);
            ExpectToldAsNotAnswering(silence, lSilentMs, nErrors, {"CoinIn", "NoteIn"});
            const size_t nTenders = Tenders().size();
            EXPECT_EQ(ask.bCoin, UsbBoardSim::InsertNote(0x18));
            if (ask.bCoin)
            {
                ASSERT_TRUE(WaitForTenders(nTenders + 1));
            }
        }
    }
    EXPECT_EQ(Taken(), Tenders());
    EXPECT_EQ(UsbBoardSim::NoteInEscrow(), -1);
}

// The stack command is lost as the module falls silent with the note in escrow: once it
// answers, the lane, which asked after the note, finds it in escrow, stacks it and credits
// it once; nothing but the lane's own watch asks. Past the silence bound the note acceptor
// is told as not answering, naming the note it holds, and so is the enabled, idle coin
// acceptor.
TEST_F(CashAcceptorSilenceTest, ANoteWhoseStackTheModuleLostIsStackedAndCreditedOnceWhenItAnswers)
{
    ASSERT_NO_FATAL_FAILURE(StartScaledLane());
    for (const Silence& silence : kSilences)
    {
        SCOPED_TRACE(std::string("silent ") + silence.szName);
        const size_t nTenders = Tenders().size();
        const size_t nErrors = ErrorsHeard().size();
        UsbBoardSim::CutAtNextStack(UsbBoardSim::AcceptorCut::BeforeStack);
        const auto from = std::chrono::steady_clock::now();
        EXPECT_TRUE(UsbBoardSim::InsertNote(0x18));
        ASSERT_TRUE(ThreadTestSupport::WaitUntil(
            [] { return UsbBoardSim::GetCashMode() == UsbBoardSim::CashMode::Silent; }, 10s));
        EXPECT_EQ(0x18, UsbBoardSim::NoteInEscrow());
        const long lSilentMs = AnswerAfter(silence, from, nErrors, 2);
        ASSERT_TRUE(WaitForTenders(nTenders + 1));
        EXPECT_EQ("$10", Tenders().back());
        ASSERT_TRUE(ThreadTestSupport::WaitUntil(
            [] { return UsbBoardSim::NoteInEscrow() < 0 && UsbBoardSim::CashUnacked() == 0; }, 10s));
        ExpectToldAsNotAnswering(silence, lSilentMs, nErrors, {"CoinIn", "NoteIn"}, "$10", {"CoinIn"});
        EXPECT_TRUE(ErrorsHeard("BILL_NOT_REPORTED", nErrors).empty());
    }
    EXPECT_EQ(Taken(), Accounted());
    EXPECT_EQ(Taken(), Tenders());
}

// The board stacks the note and its stacked report is lost as the module falls silent; no
// unplug. When the module answers again the lane finds out what became of the note as
// after an unplug: a board that repeats its replies has its report credited once; without
// repeats nothing says whether the note was stacked or returned, and the root is told of
// it with its amount, once. The acceptor takes the next note either way.
TEST_F(CashAcceptorSilenceTest, AStackedReportLostInASilenceIsCreditedOnceFromTheRepeatOrToldWithItsAmount)
{
    ASSERT_NO_FATAL_FAILURE(StartScaledLane());
    for (const bool bRepeat : {false, true})
    {
        UsbBoardSim::SetCashRepeat(bRepeat, std::chrono::milliseconds(m_bounds.ulReplyMs / 2));
        for (const Silence& silence : kSilences)
        {
            SCOPED_TRACE(std::string(bRepeat ? "repeats" : "no repeats") + ", silent " + silence.szName);
            const size_t nTenders = Tenders().size();
            const size_t nErrors = ErrorsHeard().size();
            const size_t nLedger = UsbBoardSim::AcceptorLedger().size();
            UsbBoardSim::CutAtNextStack(UsbBoardSim::AcceptorCut::AfterStack);
            const auto from = std::chrono::steady_clock::now();
            EXPECT_TRUE(UsbBoardSim::InsertNote(0x18));
            ASSERT_TRUE(UsbBoardSim::WaitForLedger(nLedger + 1, 10s));
            ASSERT_TRUE(UsbBoardSim::AcceptorLedger().back().bTaken);
            ASSERT_TRUE(ThreadTestSupport::WaitUntil(
                [] { return UsbBoardSim::GetCashMode() == UsbBoardSim::CashMode::Silent; }, 10s));
            // With repeats the stack is answered in the silence by the repeated report, so the
            // lane need not tell the module as not answering: a silence past the bound is
            // waited out.
            const Silence waited = bRepeat && silence.nDesignMs < 0
                                       ? Silence{silence.szName, 2 * static_cast<long>(m_bounds.ulSilentMs) * kTimeScale}
                                       : silence;
            const long lSilentMs = AnswerAfter(waited, from, nErrors, 2);
            if (bRepeat)
            {
                ASSERT_TRUE(WaitForTenders(nTenders + 1));
            }
            else
            {
                ASSERT_TRUE(ThreadTestSupport::WaitUntil(
                    [&] { return !ErrorsHeard("BILL_NOT_REPORTED", nErrors).empty(); }, 20s));
            }
            // A status round trip later nothing more is heard of the note.
            ASSERT_TRUE(ThreadTestSupport::WaitUntil([] { return UsbBoardSim::CashUnacked() == 0; }, 10s));
            const size_t nAcks = UsbBoardSim::CashAcks().size();
            Post("STATUS");
            ASSERT_TRUE(UsbBoardSim::WaitForCashAcks(nAcks + 2, 10s));
            const std::vector<ErrorHeard> vLost = ErrorsHeard("BILL_NOT_REPORTED", nErrors);
            if (bRepeat)
            {
                EXPECT_TRUE(vLost.empty());
                EXPECT_EQ(nTenders + 1, Tenders().size());
            }
            else
            {
                ASSERT_EQ(1u, vLost.size());
                EXPECT_EQ("NoteIn", vLost[0].strDevice);
                EXPECT_EQ("$10", vLost[0].strDisplay);
                EXPECT_EQ("1000", vLost[0].strAmount);
                EXPECT_EQ(nTenders, Tenders().size());
                EXPECT_TRUE(ForcedMaintenance(true));
                ExpectToldAsNotAnswering(silence, lSilentMs, nErrors, {"CoinIn", "NoteIn"}, "$10", {"CoinIn"});
            }
            // The acceptor takes the next note, and it is credited.
            const size_t nBefore = Tenders().size();
            EXPECT_TRUE(UsbBoardSim::InsertNote(0x08));
            ASSERT_TRUE(WaitForTenders(nBefore + 1));
            EXPECT_EQ("$1", Tenders().back());
            EXPECT_EQ(UsbBoardSim::NoteInEscrow(), -1);
        }
    }
    EXPECT_EQ(Taken(), Accounted());
}

// A module that answers every command a quarter past the reply bound (2.5 s of the design's
// 2 s): the coin acceptor's late status shows it enabled, which confirms its enable, so it
// is sent once and not again at each status asked after; the note acceptor's enable is
// confirmed once its module has answered it, and the polls' late answers send it again
// without taking the confirmation back. The root hears the acceptors enabled once each
// time, and the notes put in are credited once. The silence bound is the design's: a tenth
// of it left the late module 1 s after a poll, which a loaded machine's stall of the
// simulator's replies took (answered 1,024 ms after the poll asked, told as not answering).
TEST_F(CashAcceptorSilenceTest, AModuleAnsweringPastTheReplyBoundHasItsEnableConfirmedOnceAndCreditsItsNotes)
{
    ASSERT_NO_FATAL_FAILURE(StartScaledLane());
    CashDevice::AcceptorReplyBounds bounds = m_bounds;
    bounds.ulSilentMs = CashDevice::AcceptorReplyBounds().ulSilentMs;
    ASSERT_NO_FATAL_FAILURE(SetReplyBounds(bounds));
    UsbBoardSim::SetCashReplyDelay(std::chrono::milliseconds(m_bounds.ulReplyMs * 5 / 4));
    const std::vector<uint8_t> coinEnable = {'C', '2'};
    for (int nRound = 0; nRound < 3; ++nRound)
    {
        SCOPED_TRACE("round " + std::to_string(nRound));
        // The last round's late replies are in: a status asked before the enable, showing
        // the acceptor disabled, would rightly have the enable sent again.
        ASSERT_TRUE(ThreadTestSupport::WaitUntil(
            [] { return UsbBoardSim::CashRepliesLater() == 0 && UsbBoardSim::CashUnacked() == 0; }, 10s));
        const size_t nAnswers = AcceptorAnswers().size();
        const size_t nCommands = UsbBoardSim::CashCommands().size();
        ASSERT_TRUE(AskAndHear("ENABLE", "CashAcceptorsEnabled"));
        EXPECT_EQ(0x85, AcceptorAnswers().back().uNoteMask);
        EXPECT_TRUE(AcceptorAnswers().back().bCoinEnabled);
        // Idle polls answered late, and a note.
        std::this_thread::sleep_for(std::chrono::milliseconds(4 * m_bounds.ulPollMs));
        const size_t nTenders = Tenders().size();
        EXPECT_TRUE(UsbBoardSim::InsertNote(0x18));
        ASSERT_TRUE(WaitForTenders(nTenders + 1));
        std::this_thread::sleep_for(std::chrono::milliseconds(2 * m_bounds.ulPollMs));
        const std::vector<std::vector<uint8_t>> vCommands = UsbBoardSim::CashCommands();
        EXPECT_EQ(1, std::count(vCommands.begin() + static_cast<std::ptrdiff_t>(nCommands), vCommands.end(), coinEnable))
            << "the coin acceptor's enable went again";
        EXPECT_EQ(nAnswers + 1, AcceptorAnswers().size()) << "told of the acceptors more than once";
        EXPECT_TRUE(ErrorsHeard("NOT_ANSWERING", 0).empty());
        ASSERT_TRUE(AskAndHear("DISABLE", "CashAcceptorsDisabled"));
    }
    UsbBoardSim::SetCashReplyDelay(std::chrono::milliseconds(0));
    EXPECT_EQ(Taken(), Tenders());
    EXPECT_EQ(UsbBoardSim::NoteInEscrow(), -1);
}

// An idle poll that comes long after it was due counts no silence for the time the lane did
// not ask: the poll here is the enable's 2 s reply bound, running on as the poll when the
// bounds are shortened under it, as a loaded lane's timer comes late. A module that answers
// each request within the reply bound is not told as not answering; counted from its last
// answer, its silence was past the bound as soon as the late poll asked.
TEST_F(CashAcceptorSilenceTest, AnIdlePollThatComesLateIsNotToldAsNotAnsweringByAModuleAnsweringInTime)
{
    ASSERT_NO_FATAL_FAILURE(StartAcceptorLane());
    CashDevice::AcceptorReplyBounds bounds;
    bounds.ulReplyMs = 800;
    bounds.ulSilentMs = 2000;
    bounds.ulPollMs = 400;
    ASSERT_NO_FATAL_FAILURE(SetReplyBounds(bounds));
    UsbBoardSim::SetCashReplyDelay(std::chrono::milliseconds(bounds.ulReplyMs * 3 / 4));
    const size_t nCommands = UsbBoardSim::CashCommands().size();
    const size_t nAcks = UsbBoardSim::CashAcks().size();
    auto Asked = [&](const std::vector<uint8_t>& ask) {
        const std::vector<std::vector<uint8_t>> vCommands = UsbBoardSim::CashCommands();
        return std::count(vCommands.begin() + static_cast<std::ptrdiff_t>(nCommands), vCommands.end(), ask);
    };
    // Both acceptors polled, late, and both statuses answered and taken.
    ASSERT_TRUE(ThreadTestSupport::WaitUntil(
        [&] { return Asked({'C', '1'}) >= 1 && Asked({'B', '1'}) >= 1; }, 20s));
    ASSERT_TRUE(UsbBoardSim::WaitForCashAcks(nAcks + 2, 20s));
    for (const ErrorHeard& told : ErrorsHeard("NOT_ANSWERING", 0))
        ADD_FAILURE() << told.strDevice << " told as not answering";
    UsbBoardSim::SetCashReplyDelay(std::chrono::milliseconds(0));
}

} // namespace

// An enabled, idle acceptor is asked for its status the poll's time after the module's last
// answer, not after the first: coins that keep coming keep the coin acceptor from being
// asked, and once they stop it is asked no sooner than the poll's time after the last.
TEST_F(CashAcceptorSilenceTest, AnIdleAcceptorIsAskedThePollsTimeAfterTheModulesLastAnswer)
{
    ASSERT_NO_FATAL_FAILURE(StartAcceptorLane());
    CashDevice::AcceptorReplyBounds bounds;
    bounds.ulPollMs = 1000;
    ASSERT_NO_FATAL_FAILURE(SetReplyBounds(bounds));
    const std::vector<uint8_t> statusAsk = {'C', '1'};
    auto AsksSince = [&](size_t nFrom) {
        const std::vector<std::vector<uint8_t>> vCommands = UsbBoardSim::CashCommands();
        return std::count(vCommands.begin() + static_cast<std::ptrdiff_t>(nFrom), vCommands.end(), statusAsk);
    };
    // The poll set with the design's bounds asks once; its answer starts the shorter poll.
    const size_t nBefore = UsbBoardSim::CashCommands().size();
    ASSERT_TRUE(ThreadTestSupport::WaitUntil([&] { return AsksSince(nBefore) >= 1; }, 20s));
    const size_t nTendersBefore = Tenders().size();
    ASSERT_TRUE(UsbBoardSim::WaitForCashAcks(UsbBoardSim::CashAcks().size() + 1, 10s));

    // A coin every 100 ms for 2.5 poll times: every one of them answers. The last answer is
    // the module's own record of the coin, which it answers as it takes it: the test's
    // sight of the tender comes later on a loaded machine.
    const size_t nStream = UsbBoardSim::CashCommands().size();
    auto lastAnswer = std::chrono::steady_clock::now();
    for (int nCoin = 1; nCoin <= 25; ++nCoin)
    {
        ASSERT_TRUE(UsbBoardSim::InsertCoin(0x21));
        const std::vector<UsbBoardSim::AcceptorLedgerEntry> vLedger = UsbBoardSim::AcceptorLedger();
        ASSERT_FALSE(vLedger.empty());
        lastAnswer = vLedger.back().when;
        ASSERT_TRUE(WaitForTenders(nTendersBefore + static_cast<size_t>(nCoin)));
        std::this_thread::sleep_for(100ms);
    }
    EXPECT_EQ(0, AsksSince(nStream)) << "asked while the module kept answering";
    ASSERT_TRUE(ThreadTestSupport::WaitUntil([&] { return AsksSince(nStream) >= 1; }, 20s));
    const auto sinceLast =
        std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - lastAnswer).count();
    EXPECT_GE(sinceLast, 900) << "asked before the poll's time after the last answer";
}
