// The mini lane's decision step: the lane event judged by the lane state, the item handed
// to its processor. The processors are recorded, not run.
#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "ItemHandlerLogDataType.h"
#include "Items/MiniLane/MiniLaneFixture.h"

namespace
{

using MiniLaneTesting::MiniLaneFixture;
using MiniLaneTesting::TestMiniLane;
using SecMLS = MiniLaneItemHandlerSupport;
using SecState = MiniLaneItemHandlerStateEnum;
using SecAction = MiniLaneItemHandlerActionEnum;
using SecMotion = MotionEventBaseEnum;

// The mini lane with its own decision step and the item processors recorded.
class SecurityLane : public TestMiniLane
{
public:
    using TestMiniLane::TestMiniLane;

    // Puts the real decision step back over the recording one. The call is qualified, so it goes
    // straight to the handler's own version; the processors it then calls are still the recording
    // ones below.
    void ItemSecurity(ItemMotionBaseStr* Item) override { MiniLaneItemHandler::ItemSecurity(Item); }
    void Process1NormalItem(ItemMotionBaseStr* Item) override { Record("Normal", Item); }
    void Process1SpeedModeItem(ItemMotionBaseStr* Item) override { Record("Speed", Item); }
    void Process1PassAroundItem(ItemMotionBaseStr* Item) override { Record("PassAround", Item); }
    void LearnItemSecurity(ItemMotionBaseStr* Item) override { Record("Learn", Item); }
    // Returns true, so the decision step goes on as after a message that was sent. The entry joins
    // request id and status value, such as "Log R7 13".
    bool SendLogMsg2Ctrl(ItemMotionBaseStr*, const char* szRequestId, ItemValidationStatusType eStatus) override
    {
        m_calls.push_back(std::string("Log ") + szRequestId + " " + std::to_string(eStatus.Value()));
        return true;
    }
    // Only the number is kept; no response reaches the handler, so the lane does not move on
    // because of it.
    void Simulate_SecurityModule_Response(int nResponse) override
    {
        m_calls.push_back("Simulate " + std::to_string(nResponse));
    }

private:
    void Record(const char* szName, ItemMotionBaseStr* Item)
    {
        // Compares addresses, so " 0" proves that the processor got the buffer's own entry. Any
        // other pointer, null included, gives " ?".
        m_calls.push_back(std::string(szName) + (Item == &this->ItemBuffer[0] ? " 0" : " ?"));
    }
};

// Drives single decisions: a test sets state and event, runs the step once and reads NewAction,
// the item's record and the recorded calls.
class MiniLaneItemSecurityTest : public MiniLaneFixture<SecurityLane>
{
protected:
    void SetUp() override
    {
        MiniLaneFixture::SetUp();
        // Sets the limit that the extra weight cases are measured against: a difference of 5 is
        // still within it.
        m_options["ToleranceForZeroWeight"] = "5";
        MakeMini();
    }

    // Item 0 active, with a log record and the given request id.
    MiniLaneItemHandler::ItemMotionStr& ActiveItem()
    {
        MiniLaneItemHandler::ItemMotionStr& item = m_mini->Buffer(0);
        item.RecordActive = true;
        item.RequestID = "R7";
        // The log record is made only when there is none, so calling this again returns the same
        // item with its status, verdict and event marks kept. Tests rely on this to send several
        // events to one item.
        if (item.ItemLog == nullptr)
            item.ItemLog = m_mini->MiniSupport()->GetNewItemLogRecord(nullptr);
        return item;
    }

    // In these tests nData is a weight for weight events and the timer id for TIMEOUT. It does not
    // set TotalWeight, which a test that needs it sets in the list itself.
    void Event(int nMotion, int nData)
    {
        m_mini->List().CurrentEvent.Active = true;
        m_mini->List().CurrentEvent.Motion = nMotion;
        m_mini->List().CurrentEvent.EventData = nData;
        m_mini->List().CurrentEvent.EventTime = 0;
    }

    void Run(int nState, int nMotion, int nData, bool bWithItem = true)
    {
        m_mini->List().State = nState;
        Event(nMotion, nData);
        // Without an item the step gets null, even if entry 0 is still active from an earlier run.
        m_mini->ItemSecurity(bWithItem ? &ActiveItem() : nullptr);
    }

    int NewAction() { return m_mini->List().NewAction.Value(); }
    std::vector<std::string>& Calls() { return m_mini->m_calls; }
};

TEST_F(MiniLaneItemSecurityTest, TheItemStatesHandTheItemToItsProcessorByModeAndHandling)
{
    const struct
    {
        const char* szCase;
        int nState;
        int nMode;
        MiniLaneItemHandler::ItemHandlingTypeEnum eHandling;
        const char* szCall;
    } aCases[] = {
        {"item, normal", SecState::ITEM_IN_PROCESS, SecurityModeEnum::FULL_SECURITY, MiniLaneItemHandler::NORMAL_HANDLING, "Normal 0"},
        {"item, shopper entry", SecState::ITEM_IN_PROCESS, SecurityModeEnum::FULL_SECURITY, MiniLaneItemHandler::SHOPPER_ENTRY_HANDLING, "Normal 0"},
        {"item, pass-around", SecState::ITEM_IN_PROCESS, SecurityModeEnum::FULL_SECURITY, MiniLaneItemHandler::PASS_AROUND_HANDLING, "PassAround 0"},
        {"item, customer speed", SecState::ITEM_IN_PROCESS, SecurityModeEnum::CUSTOMER_SPEED_MODE, MiniLaneItemHandler::NORMAL_HANDLING, "Speed 0"},
        {"item, cashier speed", SecState::ITEM_IN_PROCESS, SecurityModeEnum::CASHIER_SPEED_MODE, MiniLaneItemHandler::PASS_AROUND_HANDLING, "Speed 0"},
        {"speed mode state", SecState::SPEED_MODE, SecurityModeEnum::FULL_SECURITY, MiniLaneItemHandler::NORMAL_HANDLING, "Speed 0"},
        {"assistant item", SecState::SA_MODE_ITEM_PROCESS, SecurityModeEnum::FULL_SECURITY, MiniLaneItemHandler::NORMAL_HANDLING, "Normal 0"},
        {"learning, speed mode", SecState::SA_MODE_LEARN_ITEM, SecurityModeEnum::CUSTOMER_SPEED_MODE, MiniLaneItemHandler::NORMAL_HANDLING, "Learn 0"},
        {"learning, pass-around", SecState::SA_MODE_LEARN_ITEM, SecurityModeEnum::FULL_SECURITY, MiniLaneItemHandler::PASS_AROUND_HANDLING, "PassAround 0"},
    };
    // The order of precedence shows in the mixed cases. For an item in process, a speed mode wins
    // over pass-around handling. The SPEED_MODE state uses the speed processor even under full
    // security. While learning, pass-around handling wins over learning, but a speed mode does
    // not.
    for (const auto& c : aCases)
    {
        SCOPED_TRACE(c.szCase);
        Calls().clear();
        m_mini->List().SecurityMode = c.nMode;
        // Set before Run, which fetches the same item again and leaves its handling type alone.
        ActiveItem().ItemHandlingType = c.eHandling;
        Run(c.nState, SecMotion::VALID_WEIGHT, 1000);
        // The whole list is compared, so a second processor called for the same event would fail
        // the case too.
        EXPECT_EQ(std::vector<std::string>{c.szCall}, Calls());
    }

    // An unknown mode is taken as full security and the item processed.
    Calls().clear();
    CaptureRecord::Get().Clear();
    m_mini->List().SecurityMode = 9;
    ActiveItem().ItemHandlingType = MiniLaneItemHandler::NORMAL_HANDLING;
    Run(SecState::ITEM_IN_PROCESS, SecMotion::VALID_WEIGHT, 1000);
    EXPECT_EQ(std::vector<std::string>{"Normal 0"}, Calls());
    // The correction is written back to the list, so later decisions find full security there and
    // not the unknown value.
    EXPECT_EQ(SecurityModeEnum::FULL_SECURITY, m_mini->List().SecurityMode.Value());
    EXPECT_EQ(SecState::ITEM_IN_PROCESS, m_mini->List().State.Value());
    EXPECT_EQ(1, Lines(CaptureLevelType::CAPTURE_LEVEL_ERROR, "Invalid Security Mode !! Force Default Full Security"));

    // Without an item the item states do nothing; the assistant states say so.
    Calls().clear();
    CaptureRecord::Get().Clear();
    for (int nState : {static_cast<int>(SecState::ITEM_IN_PROCESS), static_cast<int>(SecState::SPEED_MODE),
                       static_cast<int>(SecState::SA_MODE_ITEM_PROCESS), static_cast<int>(SecState::SA_MODE_LEARN_ITEM)})
        Run(nState, SecMotion::VALID_WEIGHT, 1000, false);
    EXPECT_TRUE(Calls().empty());
    // Four runs give two warnings: the two assistant states share one text, and the other two stay
    // silent.
    EXPECT_EQ(2, Lines(CaptureLevelType::CAPTURE_LEVEL_WARNING, "IH:ItemSecurity: No Active Item in SA_MODE_ITEM_PROCESS"));
}

TEST_F(MiniLaneItemSecurityTest, ARejectedItemIsCompleteOnceItsSaleRecordOrAbortArrives)
{
    // Seeded so that a decision to do nothing can be told from one that sets an action; the tests
    // below do the same.
    m_mini->List().NewAction = SecAction::NO_LANE_ACTION;
    Run(SecState::REJECT_ONE, SecMotion::TIMEOUT, 15);
    EXPECT_EQ(SecAction::NO_LANE_ACTION, NewAction());
    EXPECT_EQ(1, Lines(CaptureLevelType::CAPTURE_LEVEL_WARNING, "IH:ItemSecurity: REJECT -Unknown timer recv'd  Timer ID - 15"));
    // A weight does not end a reject, whatever the scale shows; the state waits for the item's
    // record or abort.
    Run(SecState::REJECT_ONE, SecMotion::VALID_WEIGHT, 0);
    EXPECT_EQ(SecAction::NO_LANE_ACTION, NewAction());
    EXPECT_TRUE(Calls().empty());

    // The abort logs the item with the reason its verdict gives.
    ActiveItem().ValidItem = SecMLS::INVALID_WEIGHT;
    // On an abort the verdict is first turned into a status, here INVALID_WEIGHT into
    // VALIDATED_WEIGHT_ERROR, and the log message is sent with it before the reject counts as
    // complete.
    Run(SecState::REJECT_ONE, SecMotion::ABORT_RCV, 0);
    EXPECT_EQ(ItemValidationStatusType::VALIDATED_WEIGHT_ERROR, ActiveItem().ItemLog->GetValidationStatus().Value());
    EXPECT_EQ(std::vector<std::string>{"Log R7 12"}, Calls());
    EXPECT_EQ(SecAction::REJECT_COMPLETE, NewAction());
    // CurrentState collects events as bits, so the mark is tested with a mask and other bits may
    // be set beside it.
    EXPECT_NE(0, ActiveItem().CurrentState & SecMotion::ABORT_RCV);

    // A sale record sends the status as it stands. A new item in the slot: the old one's log
    // record is freed first, as the handler frees it.
    delete m_mini->Buffer(0).ItemLog;
    // The fresh record also drops the abort mark and the verdict. Its log pointer starts empty, so
    // ActiveItem makes a new log record.
    m_mini->Buffer(0) = MiniLaneItemHandler::ItemMotionStr();
    Calls().clear();
    m_mini->List().NewAction = SecAction::NO_LANE_ACTION;
    ActiveItem().ItemLog->SetValidationStatus(ItemValidationStatusType::VALIDATED_NOT_IN_BAG);
    // The verdict is the same as for the abort, yet the status sent is 13 and not 12: a sale
    // record does not turn the verdict into a status.
    ActiveItem().ValidItem = SecMLS::INVALID_WEIGHT;
    Run(SecState::REJECT_ONE, SecMotion::POS_REC_RCV, 0);
    EXPECT_EQ(std::vector<std::string>{"Log R7 13"}, Calls());
    EXPECT_EQ(SecAction::REJECT_COMPLETE, NewAction());

    // No item: nothing.
    m_mini->List().NewAction = SecAction::NO_LANE_ACTION;
    Calls().clear();
    // Entry 0 is still active, but the step judges only the item it is handed.
    Run(SecState::REJECT_ONE, SecMotion::ABORT_RCV, 0, false);
    EXPECT_TRUE(Calls().empty());
    EXPECT_EQ(SecAction::NO_LANE_ACTION, NewAction());
}

TEST_F(MiniLaneItemSecurityTest, ForceValidateMarksRecordsAndReportsAnExtraWeightOnlyUnderFullSecurity)
{
    ASSERT_EQ(5, m_mini->ZeroTolerance());
    m_mini->List().NewAction = SecAction::NO_LANE_ACTION;
    Run(SecState::FORCE_VALIDATE, SecMotion::SEC_REC_RCV, 0);
    Run(SecState::FORCE_VALIDATE, SecMotion::POS_REC_RCV, 0);
    // Both marks are on the item at once, as the second event adds its bit to the first. The
    // equality also shows that no other bit was set.
    EXPECT_EQ(SecMotion::SEC_REC_RCV | SecMotion::POS_REC_RCV, ActiveItem().CurrentState);
    EXPECT_EQ(ItemValidationStatusType::VALIDATED_NO_CHECK, ActiveItem().ItemLog->GetValidationStatus().Value());
    EXPECT_TRUE(m_mini->List().ValidatedItemsInTheOrder);
    // MAX_WEIGHT leads to the same weight error status on an abort as INVALID_WEIGHT does in the
    // reject state, but here no lane action follows.
    ActiveItem().ValidItem = SecMLS::MAX_WEIGHT;
    Run(SecState::FORCE_VALIDATE, SecMotion::ABORT_RCV, 0);
    EXPECT_EQ(ItemValidationStatusType::VALIDATED_WEIGHT_ERROR, ActiveItem().ItemLog->GetValidationStatus().Value());
    EXPECT_EQ(SecAction::NO_LANE_ACTION, NewAction());

    const struct
    {
        const char* szCase;
        int nMode;
        int nTotal;
        int nAction;
        int nReported;
    } aCases[] = {
        {"+50, full", SecurityModeEnum::FULL_SECURITY, 1050, SecAction::EXTRA_ITEM_HANDLING, 50},
        {"-50, full", SecurityModeEnum::FULL_SECURITY, 950, SecAction::EXTRA_ITEM_HANDLING, 50},
        {"+5, full: within the tolerance", SecurityModeEnum::FULL_SECURITY, 1005, SecAction::NO_LANE_ACTION, 0},
        {"+50, customer speed", SecurityModeEnum::CUSTOMER_SPEED_MODE, 1050, SecAction::NO_LANE_ACTION, 0},
    };
    // The extra weight is TotalWeight less NoActiveItemWeight, judged and reported by its size:
    // 1050 - 1000 gives 50, and 950 - 1000 = -50 is reported as 50 too. 1005 - 1000 = 5 does not
    // exceed the tolerance of 5. In customer speed mode even 50 is left alone.
    for (const auto& c : aCases)
    {
        SCOPED_TRACE(c.szCase);
        m_mini->List().NewAction = SecAction::NO_LANE_ACTION;
        // Cleared for each case, or the 50 of an earlier one would still stand where 0 is
        // expected.
        m_mini->List().LastExtraItemWeightReported = 0;
        m_mini->List().SecurityMode = c.nMode;
        m_mini->List().NoActiveItemWeight = 1000;
        m_mini->List().TotalWeight = c.nTotal;
        Run(SecState::FORCE_VALIDATE, SecMotion::VALID_WEIGHT, c.nTotal, false);
        EXPECT_EQ(c.nAction, NewAction());
        EXPECT_EQ(c.nReported, m_mini->List().LastExtraItemWeightReported);
    }
    // In this state no processor ran, and the abort above changed the status without sending a log
    // message.
    EXPECT_TRUE(Calls().empty());
}

TEST_F(MiniLaneItemSecurityTest, AWeightDuringPreScanOpensTheTransactionBeforeTheItemIsProcessed)
{
    m_mini->List().SecurityMode = SecurityModeEnum::FULL_SECURITY;
    m_mini->List().NoActiveItemWeight = 800;
    m_mini->List().TotalWeight = 900;
    // Both actions are given leftover values so that their reset by the weight event can be seen.
    m_mini->List().Action = SecAction::PROCESS_LEAD_ITEM;
    m_mini->List().NewAction = SecAction::VALIDATION;
    // An event that is no weight is passed on to the item's processor, but opens no transaction
    // and leaves the pending action alone.
    Run(SecState::PRE_SCAN, SecMotion::SEC_REC_RCV, 0);
    EXPECT_FALSE(m_mini->List().ActiveTransaction);
    EXPECT_EQ(SecAction::VALIDATION, NewAction());
    EXPECT_EQ(std::vector<std::string>{"Normal 0"}, Calls());

    Run(SecState::PRE_SCAN, SecMotion::VALID_WEIGHT, 900);
    EXPECT_TRUE(m_mini->List().ActiveTransaction);
    // The weight found on opening is reported as extra: 900 - 800 = 100. The 800 from before it
    // becomes the start for bag removal.
    EXPECT_EQ(100, m_mini->List().LastExtraItemWeightReported);
    EXPECT_EQ(800, m_mini->List().BagRemovalStartWeight);
    EXPECT_EQ(SecAction::NO_LANE_ACTION, NewAction());
    EXPECT_EQ(SecAction::NO_LANE_ACTION, m_mini->List().Action.Value());
    // The calls were not cleared in between, so the second entry is the one from the weight event:
    // the item is processed in both runs.
    EXPECT_EQ((std::vector<std::string>{"Normal 0", "Normal 0"}), Calls());
}

TEST_F(MiniLaneItemSecurityTest, StartUpTimersAndTheFirstWeightDecideTheStartUp)
{
    const struct
    {
        const char* szAvailable;
        int nAction;
        bool bSimulated;
    } aCases[] = {{"false", SecAction::EXIT_LANE_STARTUP, true}, {"true", SecAction::ERROR_LANE_STARTUP, false}};
    // The same timer, 38, ends the start-up in two ways. Without a security module a response of 1
    // is simulated and the lane leaves start-up; with one configured, its silence is an error.
    for (const auto& c : aCases)
    {
        SCOPED_TRACE(std::string("SecurityModuleAvailable ") + c.szAvailable);
        // The old handler is destroyed before the next is made. The remake also empties the calls
        // and the capture record, so each case starts from nothing.
        m_mini.reset();
        m_options["SecurityModuleAvailable"] = c.szAvailable;
        MakeMini();
        m_mini->List().NewAction = SecAction::NO_LANE_ACTION;
        Run(SecState::LANE_STARTUP, SecMotion::TIMEOUT, 38, false);
        EXPECT_EQ(c.nAction, NewAction());
        EXPECT_EQ(c.bSimulated ? std::vector<std::string>{"Simulate 1"} : std::vector<std::string>{}, Calls());
    }

    // The scale's and the arches' timers and any other only trace.
    for (int nTimer : {39, 40, 41})
    {
        SCOPED_TRACE(nTimer);
        m_mini->List().NewAction = SecAction::NO_LANE_ACTION;
        Run(SecState::LANE_STARTUP, SecMotion::TIMEOUT, nTimer, false);
        EXPECT_EQ(SecAction::NO_LANE_ACTION, NewAction());
    }
    // The loop runs on the handler of the last case, whose making cleared the record. Only one of
    // the three timers counts as unexpected; the other two are known to this state.
    EXPECT_EQ(1, Lines(CaptureLevelType::CAPTURE_LEVEL_WARNING, "Unexpected Timeout event sent to LANE_STARTUP state"));

    // The first weight, stable or not, while the scale is awaited.
    for (int nMotion : {static_cast<int>(SecMotion::VALID_WEIGHT), static_cast<int>(SecMotion::IN_MOTION)})
    {
        m_mini->List().NewAction = SecAction::NO_LANE_ACTION;
        // Action is what the lane is doing now and NewAction what the step asks for. A weight
        // moves the start-up on only while Action is LANE_STARTUP_SCALE; the same weight while
        // waiting for the security module asks for nothing.
        m_mini->List().Action = SecAction::LANE_STARTUP_SCALE;
        Run(SecState::LANE_STARTUP, nMotion, 100, false);
        EXPECT_EQ(SecAction::WAIT_FOR_DEVICES_READY, NewAction());
        m_mini->List().NewAction = SecAction::NO_LANE_ACTION;
        m_mini->List().Action = SecAction::WAIT_FOR_SECURITY_MODULE_READY;
        Run(SecState::LANE_STARTUP, nMotion, 100, false);
        EXPECT_EQ(SecAction::NO_LANE_ACTION, NewAction());
    }
}

TEST_F(MiniLaneItemSecurityTest, TheIdleAndMultiItemStatesIgnoreEveryEvent)
{
    // The value 99 goes through the same checks as the named states, so a state the step does not
    // know must be ignored as well.
    for (int nState : {static_cast<int>(SecState::INACTIVE), static_cast<int>(SecState::MULTIPLE_ITEMS),
                       static_cast<int>(SecState::REJECTING_ALL), static_cast<int>(SecState::LEARN_SECURITY), 99})
        for (int nMotion : {static_cast<int>(SecMotion::TIMEOUT), static_cast<int>(SecMotion::ABORT_RCV),
                            static_cast<int>(SecMotion::POS_REC_RCV), static_cast<int>(SecMotion::VALID_WEIGHT)})
        {
            SCOPED_TRACE(std::to_string(nState) + " / " + std::to_string(nMotion));
            m_mini->List().NewAction = SecAction::NO_LANE_ACTION;
            m_mini->List().TotalWeight = 5000;
            // The data is 38 for each event, the timer id that LANE_STARTUP acts on; in these
            // states it has no effect.
            Run(nState, nMotion, 38);
            EXPECT_EQ(SecAction::NO_LANE_ACTION, NewAction());
            // The same item is used in every pass, so a mark set by one event would stay and fail
            // the later passes too. Force validation, by contrast, does mark the record events.
            EXPECT_EQ(0, ActiveItem().CurrentState);
            EXPECT_TRUE(Calls().empty());
        }
}

} // namespace
