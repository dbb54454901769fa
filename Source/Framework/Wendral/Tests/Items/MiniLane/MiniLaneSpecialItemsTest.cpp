// The mini lane's pass-around and speed-mode items, force-validate mode and item learning,
// driven through the lane's own item security by records, weights and timer expiries.
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "Items/MiniLane/MiniLaneCommandsFixture.h"

namespace
{

using MiniLaneTesting::MiniLaneCommandsFixture;
using MiniLaneTesting::TestMiniLane;
using SpcMLS = MiniLaneItemHandlerSupport;
using SpcState = MiniLaneItemHandlerStateEnum;
using SpcAction = MiniLaneItemHandlerActionEnum;
using SpcMotion = MotionEventBaseEnum;
using Strings = std::vector<std::string>;

// The mini lane with its own item security, force-validate mode and item processors.
class SpecialItemLane : public TestMiniLane
{
public:
    using TestMiniLane::TestMiniLane;
    // The qualified call picks the production version past whatever TestMiniLane does in its
    // place. Without the class name the override would call itself without end; the two overrides
    // below work the same way.
    void ItemSecurity(ItemMotionBaseStr* Item) override { MiniLaneItemHandler::ItemSecurity(Item); }
    void InitForceValidateModeImpl(bool recover, const char* szFile, long lLine) override
    {
        MiniLaneItemHandler::InitForceValidateModeImpl(recover, szFile, lLine);
    }
    void ProcessItemsInForceValidateMode() override { MiniLaneItemHandler::ProcessItemsInForceValidateMode(); }
};

// Drives item security synchronously on the test's own thread. StartItem puts one item into buffer
// slot 0, and Event, Sale and Weight then store a motion event and run the security step at once.
// The lane's decision is read from NewAction before any state machine acts on it, which is why the
// tests look at NewAction rather than Action.
class MiniLaneSpecialItemsTest : public MiniLaneCommandsFixture<SpecialItemLane>
{
protected:
    void SetUp() override
    {
        // The base fixture is set up first so that the values below are not overwritten by its
        // own. They take effect when MakeLane builds the lane, so a test must change options
        // before it calls StartItem.
        MiniLaneCommandsFixture::SetUp();
        m_options["MaxSecScaleWeight"] = "30000";
        m_options["LaneType"] = "LTYPE_MINI_LANE";
        m_options["PercentChanceForSecurityCheckPerItemOnMiniLanes"] = "100";
    }

    // A transaction at base weight 1000 with one scanned item and its security record.
    void StartItem(const char* szMode, const char* szRecord = "<SecurityRecord><ItemID>9</ItemID></SecurityRecord>")
    {
        // Total weight and base weight are both 1000, so the scale shows no difference at the
        // start. An ASSERT in a helper leaves only that helper, which is why callers check
        // HasFatalFailure after every start.
        MakeLane(szMode, SpcState::ACTIVE_TRANS_NO_ITEM, 1000, 1000);
        ASSERT_FALSE(HasFatalFailure());
        m_mini->List().ActiveTransaction = true;
        ItemHandlerDeviceBase::ItemMotionBaseStr* pItem = m_mini->ActivateItemRecord("R1", "App");
        ASSERT_NE(nullptr, pItem);
        // Activation only reserves a record; this call makes it the item in process. The records
        // attached below must be in place before an event announces them, because item security
        // reads them from the item.
        ASSERT_TRUE(m_mini->StartNewItemHandling(pItem));
        Item().ItemType = ItemTypeDefinitionEnum::NORMAL;
        Item().SecPtr = NewRecord(szRecord);
        Item().ValidationDataPtr = m_mini->MiniSupport()->GetNewValidationData();
    }

    // A pass-around item under full security, its security record in.
    void StartPassAround()
    {
        StartItem("FULL_SECURITY");
        ASSERT_FALSE(HasFatalFailure());
        ASSERT_EQ(SpcState::ITEM_IN_PROCESS, m_mini->List().State.Value());
        // The handling type is set before the security record event so that the event is already
        // judged under pass-around rules.
        Item().ItemHandlingType = MiniLaneItemHandler::PASS_AROUND_HANDLING;
        Event(SpcMotion::SEC_REC_RCV, 0);
    }

    void Sale()
    {
        // The sale record is attached first; the event itself carries no data, only the news that
        // PosPtr is filled.
        Item().PosPtr = NewSale();
        Event(SpcMotion::POS_REC_RCV, 0);
    }

    void Weight(int nTotal)
    {
        // nTotal is the whole weight on the scale, not the item's. With a base of 1000,
        // Weight(1010) means 10 too much and Weight(990) means 10 missing. List and event must
        // agree, since a later timer expiry looks at the list.
        m_mini->List().TotalWeight = nTotal;
        Event(SpcMotion::VALID_WEIGHT, nTotal);
    }

    void Event(int nMotion, int nData)
    {
        m_mini->UpdateCurrentEvent(nMotion, nData, 0);
        m_mini->ItemSecurity(nullptr);
    }

    // Slot 0 is the item because MakeLane gives a new lane and StartItem activates exactly one
    // record in it. A test with a second item could not use this accessor for it.
    MiniLaneItemHandler::ItemMotionStr& Item() { return m_mini->Buffer(0); }
    int NewAction() { return m_mini->List().NewAction.Value(); }

    // "command status" of the item log messages sent to the application.
    Strings LogMessages() const
    {
        // Packets without a control part and those with an empty ValidationStatus are passed over,
        // so prompts and monitor messages do not count as item log messages.
        Strings lines;
        for (const SentPacket& sent : m_source.m_sent)
            if (DeviceControlPacket* pControl = sent.Control())
                if (!sent.Data("//ValidationStatus").empty())
                    lines.push_back(std::string(pControl->GetCommand()) + " " + sent.Data("//ValidationStatus"));
        return lines;
    }
};

// ---- Pass-around items ----

TEST_F(MiniLaneSpecialItemsTest, APassAroundItemWithWeightOnTheScaleIsPromptedAndCompletesOnceItIsGone)
{
    StartPassAround();
    ASSERT_FALSE(HasFatalFailure());
    Sale();
    // The sale does not complete the item by itself: it starts timer 14, giving 6 seconds in which
    // the scale must be back at its base weight.
    EXPECT_TRUE(TimerSet(14, 6000));
    EXPECT_TRUE(Item().ItemLog->GetPassAround());
    EXPECT_TRUE(Item().ItemLog->GetFlagWithCheckCart());
    EXPECT_NE(SpcAction::EVALUATE_NEW_LEAD, NewAction());

    Weight(1010);
    m_source.Clear();
    // At the expiry the scale is 10 above the base, so the customer is prompted and timer 23
    // grants another 5 seconds. The recording was cleared just before, so the prompt counted here
    // can only come from this expiry.
    Timer(14);
    EXPECT_EQ(1, ToApplication("PASS_AROUND_ERROR_MSG"));
    EXPECT_TRUE(TimerSet(23, 5000));
    EXPECT_NE(SpcAction::EVALUATE_NEW_LEAD, NewAction());

    Weight(1000);
    m_source.Clear();
    Timer(23);
    EXPECT_EQ(0, ToApplication("PASS_AROUND_ERROR_MSG"));
    EXPECT_EQ(MiniLaneItemHandler::PASS_AROUND_COMPLETE, Item().NewAction);
    EXPECT_EQ(SpcAction::EVALUATE_NEW_LEAD, NewAction());
}

TEST_F(MiniLaneSpecialItemsTest, APassAroundItemWhoseWeightStaysIsPromptedTwiceThenInvalid)
{
    StartPassAround();
    ASSERT_FALSE(HasFatalFailure());
    Sale();
    Weight(1010);
    Timer(14);
    m_source.Clear();
    Timer(23);
    EXPECT_EQ(1, ToApplication("PASS_AROUND_ERROR_MSG"));
    EXPECT_TRUE(TimerSet(23, 5000));
    m_source.Clear();
    // The first prompt came from timer 14 and the second from the first expiry of timer 23. This
    // second expiry of 23 gives up: no further prompt, and the item goes on as an invalid weight.
    Timer(23);
    EXPECT_EQ(0, ToApplication("PASS_AROUND_ERROR_MSG"));
    EXPECT_EQ(SpcMLS::INVALID_WEIGHT, Item().ValidItem);
    EXPECT_EQ(SpcAction::ACCEPT_INVALID_SECURITY, NewAction());
}

TEST_F(MiniLaneSpecialItemsTest, APassAroundItemCompletesAtItsSaleWhileSkipBaggingIsActive)
{
    StartPassAround();
    ASSERT_FALSE(HasFatalFailure());
    m_mini->SkipBaggingActive() = true;
    // Clearing before the sale makes the check for timer 14 cover the sale alone. With skip
    // bagging active there is no bagging weight to wait for, so the item completes at once, yet it
    // is still flagged for the cart check.
    m_source.Clear();
    Sale();
    EXPECT_FALSE(TimerSet(14, 6000));
    EXPECT_EQ(MiniLaneItemHandler::PASS_AROUND_COMPLETE, Item().NewAction);
    EXPECT_EQ(SpcAction::EVALUATE_NEW_LEAD, NewAction());
    EXPECT_TRUE(Item().ItemLog->GetFlagWithCheckCart());
}

TEST_F(MiniLaneSpecialItemsTest, ABagTakenOffAsAPassAroundItemCompletesIsReportedOnce)
{
    const struct
    {
        const char* szRecord;
        bool bSkipped;
    } cases[] = {
        {"<SecurityRecord><ItemID>9</ItemID></SecurityRecord>", false},
        // Pass-around code 3: the item's security check was skipped.
        {"<SecurityRecord><ItemID>9</ItemID><PassaroundSBag>3</PassaroundSBag></SecurityRecord>", true},
    };
    for (const auto& c : cases)
    {
        StartItem("FULL_SECURITY", c.szRecord);
        ASSERT_FALSE(HasFatalFailure());
        Item().ItemHandlingType = MiniLaneItemHandler::PASS_AROUND_HANDLING;
        Event(SpcMotion::SEC_REC_RCV, 0);
        Sale();
        m_mini->List().BagRemovalStartWeight = 1000;
        Weight(990);
        m_source.Clear();
        Timer(14);
        // The removal weight is the start weight minus the present total, 1000 - 990 = 10,
        // reported as a positive number with the base 1000. Comparing the whole list also proves
        // that it is sent once. A total below the base does not hold the item back, unlike one
        // above it.
        EXPECT_EQ(Strings{"BAG_REMOVAL 10 1000"}, Monitor()) << c.szRecord;
        EXPECT_EQ(SpcAction::EVALUATE_NEW_LEAD, NewAction()) << c.szRecord;
        EXPECT_EQ(c.bSkipped, Item().ItemLog->GetSkippedItemSecurityCheck()) << c.szRecord;
        EXPECT_EQ(!c.bSkipped, Item().ItemLog->GetFlagWithCheckCart()) << c.szRecord;
    }
}

TEST_F(MiniLaneSpecialItemsTest, AnAbortedPassAroundItemIsRejectedAndItsTimersStopped)
{
    StartPassAround();
    ASSERT_FALSE(HasFatalFailure());
    Sale();
    m_source.Clear();
    Event(SpcMotion::ABORT_RCV, 0);
    EXPECT_EQ(MiniLaneItemHandler::REJECT_ITEM, Item().NewAction);
    EXPECT_EQ(SpcAction::REJECT, NewAction());
    // Timer 23 is stopped although only 14 was started here. The abort may come in either waiting
    // phase, and an expiry left running would hit the next item.
    EXPECT_TRUE(TimerKilled(23));
    EXPECT_TRUE(TimerKilled(14));
    EXPECT_EQ(0u, Item().ItemTimeoutID);
}

// ---- Speed-mode items ----

TEST_F(MiniLaneSpecialItemsTest, ASpeedModeItemIgnoresWeightsAndCompletesAtItsSale)
{
    StartItem("CUSTOMER_SPEED_MODE");
    ASSERT_FALSE(HasFatalFailure());
    Event(SpcMotion::SEC_REC_RCV, 0);
    EXPECT_EQ(SpcAction::NO_LANE_ACTION, NewAction());
    // Totals 500 above and 300 below the base, and then an expiry of timer 14, neither validate
    // the item nor raise a monitor message. Only the sale moves it on, and in the second half the
    // abort does so before any security record arrived.
    Weight(1500);
    Weight(700);
    Event(SpcMotion::TIMEOUT, 14);
    EXPECT_EQ(SpcAction::NO_LANE_ACTION, NewAction());
    EXPECT_EQ(SpcMLS::NOT_VALIDATED, Item().ValidItem);
    EXPECT_TRUE(Monitor().empty());
    Sale();
    EXPECT_EQ(SpcAction::EVALUATE_NEW_LEAD, NewAction());

    StartItem("CASHIER_SPEED_MODE");
    ASSERT_FALSE(HasFatalFailure());
    Event(SpcMotion::ABORT_RCV, 0);
    EXPECT_EQ(MiniLaneItemHandler::REJECT_ITEM, Item().NewAction);
    EXPECT_EQ(SpcAction::REJECT, NewAction());
}

// ---- Force-validate mode ----

TEST_F(MiniLaneSpecialItemsTest, ForceValidateKeepsAnUnsoldItemUntilItsSaleOrAbort)
{
    const int events[] = {SpcMotion::POS_REC_RCV, SpcMotion::ABORT_RCV};
    for (int nSettling : events)
    {
        StartItem("FULL_SECURITY");
        ASSERT_FALSE(HasFatalFailure());
        m_mini->InitForceValidateModeImpl(false, __FILE__, __LINE__);
        EXPECT_EQ(SpcState::FORCE_VALIDATE, m_mini->List().State.Value());
        EXPECT_EQ(SpcAction::NO_LANE_ACTION, m_mini->List().RecoveryAction.Value());
        // Where the lane recovers to is the recovery rules' choice; here the open transaction.
        m_mini->List().RecoveryReturnState = SpcState::ACTIVE_TRANS_NO_ITEM;
        m_source.Clear();

        // The item has neither a sale nor an abort yet, so this pass must leave it, the mode and
        // the application's log untouched.
        m_mini->ProcessItemsInForceValidateMode();
        EXPECT_EQ(1, m_mini->List().NumItems) << nSettling;
        EXPECT_EQ(SpcState::FORCE_VALIDATE, m_mini->List().State.Value()) << nSettling;
        EXPECT_TRUE(LogMessages().empty()) << nSettling;

        // CurrentState collects motion flags, so the bit is added with OR and the earlier ones
        // stay. It is set directly, without an event, because force-validate mode looks at the
        // collected flags and not at the current event.
        Item().CurrentState |= nSettling;
        m_mini->List().NoActiveItemWeight = 1200;
        m_mini->ProcessItemsInForceValidateMode();
        EXPECT_EQ(0, m_mini->List().NumItems) << nSettling;
        // Settling the item takes the 1200 over as the warm start weight. The same pass removes
        // the item and, as it was the last one, ends the mode.
        EXPECT_EQ(1200, m_mini->List().WarmStartWeight) << nSettling;
        ASSERT_EQ(1u, LogMessages().size()) << nSettling;
        EXPECT_NE(std::string::npos, LogMessages()[0].find("VALIDATED_NO_CHECK")) << nSettling;
        EXPECT_EQ(SpcState::ACTIVE_TRANS_NO_ITEM, m_mini->List().State.Value()) << nSettling;
        EXPECT_EQ(SpcAction::NO_LANE_ACTION, NewAction()) << nSettling;
        // Returning to the open transaction asks the scale for a weight with one S0 frame, which
        // the way into clearing does not do.
        EXPECT_EQ(Strings{"S0"}, m_source.BoardFrames()) << nSettling;
    }
}

TEST_F(MiniLaneSpecialItemsTest, ForceValidateEndsTowardsClearingWithTheRecoveryMessageAndNoScaleRequest)
{
    MakeLane("FULL_SECURITY", SpcState::FORCE_VALIDATE, 1300, 1000);
    ASSERT_FALSE(HasFatalFailure());
    m_mini->List().RecoveryReturnState = SpcState::CLEARING_BAGGING_AREA;
    // There is no item in this lane, so the first pass ends the mode. The message reports 1300 -
    // 1000 = 300 over the base of 1000.
    m_mini->ProcessItemsInForceValidateMode();
    EXPECT_EQ(SpcState::CLEARING_BAGGING_AREA, m_mini->List().State.Value());
    EXPECT_EQ(SpcAction::WAIT_FOR_BAG_CLEAR_REQUEST, NewAction());
    EXPECT_EQ(SpcAction::WAIT_FOR_BAG_CLEAR_REQUEST, m_mini->List().Action.Value());
    EXPECT_EQ(Strings{"RECOVER_FROM_POWEREVENT 300 1000"}, Monitor());
    EXPECT_TRUE(m_source.BoardFrames().empty());

    // A pending power failure keeps the mode.
    MakeLane("FULL_SECURITY", SpcState::FORCE_VALIDATE, 1300, 1000);
    ASSERT_FALSE(HasFatalFailure());
    m_mini->List().RecoveryReturnState = SpcState::CLEARING_BAGGING_AREA;
    m_mini->List().PowerFailedEvent = true;
    m_mini->ProcessItemsInForceValidateMode();
    EXPECT_EQ(SpcState::FORCE_VALIDATE, m_mini->List().State.Value());
    EXPECT_TRUE(Monitor().empty());
}

TEST_F(MiniLaneSpecialItemsTest, WhileSuspendedForceValidateNeverEndsAndAnExtraItemDecidesTheRecovery)
{
    const struct
    {
        int eRecovery;
        bool bForceComplete;
        int eRecoveryAfter;
        Strings monitor;
    } cases[] = {
        {SpcState::ACTIVE_TRANS_NO_ITEM, false, SpcState::ACTIVE_TRANS_NO_ITEM, {"EXTRA_ITEM_DETECTED 300 1000"}},
        {SpcState::NO_ACTIVE_TRANSACTION, true, SpcState::NO_ACTIVE_TRANSACTION, {"EXTRA_ITEM_DETECTED 300 1000"}},
        {SpcState::NO_ACTIVE_TRANSACTION, false, SpcState::CLEARING_BAGGING_AREA, {}},
    };
    for (const auto& c : cases)
    {
        MakeLane("FULL_SECURITY", SpcState::FORCE_VALIDATE, 1300, 1000);
        ASSERT_FALSE(HasFatalFailure());
        m_mini->OperationSuspended() = true;
        m_mini->ForceTransactionComplete() = c.bForceComplete;
        m_mini->List().RecoveryReturnState = c.eRecovery;
        // With operation suspended the mode must stay even though no item is left, and nothing is
        // reported while no extra item has been seen.
        m_mini->ProcessItemsInForceValidateMode();
        EXPECT_EQ(SpcState::FORCE_VALIDATE, m_mini->List().State.Value()) << c.eRecovery;
        EXPECT_TRUE(Monitor().empty()) << c.eRecovery;

        m_mini->List().NewAction = SpcAction::EXTRA_ITEM_HANDLING;
        m_mini->ProcessItemsInForceValidateMode();
        EXPECT_EQ(SpcState::FORCE_VALIDATE, m_mini->List().State.Value()) << c.eRecovery;
        // An extra item leaves the recovery state alone within a transaction or when completion is
        // forced, and is reported at once. In the third case, outside a transaction, the lane will
        // recover into clearing instead, so the message and the extra item flag are held back and
        // the recovery action is prepared.
        EXPECT_EQ(c.eRecoveryAfter, m_mini->List().RecoveryReturnState.Value()) << c.eRecovery;
        EXPECT_EQ(c.monitor, Monitor()) << c.eRecovery;
        EXPECT_EQ(!c.monitor.empty(), m_mini->List().m_bIsExtraItemDetected) << c.eRecovery;
        if (c.monitor.empty())
        {
            EXPECT_EQ(SpcAction::WAIT_FOR_BAG_CLEAR_REQUEST, m_mini->List().RecoveryAction.Value()) << c.eRecovery;
        }
    }
}

// ---- Learning ----

class MiniLaneLearningTest : public MiniLaneSpecialItemsTest
{
protected:
    // An item in learning with its security record in; the lane in SA_MODE_LEARN_ITEM.
    void StartLearning(const char* szRecord = "<SecurityRecord><ItemID>9</ItemID></SecurityRecord>")
    {
        StartItem("FULL_SECURITY", szRecord);
        ASSERT_FALSE(HasFatalFailure());
        // The item is started in a normal transaction and the state is switched by hand
        // afterwards. The item's base weight must be set too, as the learned weight is the total
        // minus this value.
        m_mini->List().State = SpcState::SA_MODE_LEARN_ITEM;
        Item().ItemBaseWeight = 1000;
        m_source.Clear();
        Event(SpcMotion::SEC_REC_RCV, 0);
        EXPECT_EQ(SpcAction::PROCESS_LEAD_ITEM, NewAction());
        EXPECT_TRUE(TimerSet(14, 7000));
    }
};

TEST_F(MiniLaneLearningTest, AStableWeightAboveTwoIsLearnedWithItsBaseWeight)
{
    StartLearning();
    ASSERT_FALSE(HasFatalFailure());
    Weight(1250);
    // 1250 - 1000 = 250 is above the limit of 2, so it is learned at once, with no wait for timer
    // 14.
    EXPECT_EQ(250, Item().ItemLog->GetMeasuredWeight());
    EXPECT_EQ(1000, Item().ItemLog->GetBaseWeight());
    EXPECT_EQ(SpcMLS::VALID, Item().ValidWeight);
    EXPECT_EQ(SpcAction::EVALUATE_NEW_LEAD, NewAction());
}

TEST_F(MiniLaneLearningTest, AWeightOfTwoWaitsForTheSecondNotInBagExpiry)
{
    StartLearning();
    ASSERT_FALSE(HasFatalFailure());
    // 1002 - 1000 = 2 is not above the limit, so the item stays open. The first expiry prompts and
    // sets timer 14 again; the second brings the count to 2 and moves the item on without a
    // learned weight.
    Weight(1002);
    EXPECT_EQ(SpcMLS::NOT_VALIDATED, Item().ValidWeight);
    EXPECT_EQ(SpcAction::PROCESS_LEAD_ITEM, NewAction());

    m_source.Clear();
    Timer(14);
    EXPECT_EQ(1, ToApplication("PLAY_NOT_ON_BELT_AUDIO1_MSG"));
    EXPECT_TRUE(TimerSet(14, 0));
    EXPECT_EQ(SpcAction::PROCESS_LEAD_ITEM, NewAction());

    Timer(14);
    EXPECT_EQ(SpcAction::EVALUATE_NEW_LEAD, NewAction());
    EXPECT_EQ(2, Item().ItemNotInBagTimeoutCount);
}

TEST_F(MiniLaneLearningTest, AnItemThatMayPassAroundHearsNoPromptAndANegativeWeightIsRecordedAsNothing)
{
    // Pass-around code 2: optional.
    StartLearning("<SecurityRecord><ItemID>9</ItemID><PassaroundSBag>2</PassaroundSBag></SecurityRecord>");
    ASSERT_FALSE(HasFatalFailure());
    Weight(990);
    m_source.Clear();
    Timer(14);
    EXPECT_EQ(0, ToApplication("PLAY_NOT_ON_BELT_AUDIO1_MSG"));
    Timer(14);
    EXPECT_EQ(SpcAction::EVALUATE_NEW_LEAD, NewAction());
    // The total is 10 below the base, and learning -10 would spoil the item's data. Both values
    // are stored as 0, the base too, rather than the 1000 that a learned weight would record.
    EXPECT_EQ(0, Item().ItemLog->GetMeasuredWeight());
    EXPECT_EQ(0, Item().ItemLog->GetBaseWeight());
}

TEST_F(MiniLaneLearningTest, AnAbortRejectsAndUnknownTimersAndSalesAreOnlyTraced)
{
    StartLearning();
    ASSERT_FALSE(HasFatalFailure());
    Event(SpcMotion::TIMEOUT, 27);
    EXPECT_EQ(1, Lines(CaptureLevelType::CAPTURE_LEVEL_ERROR, "IH: Received Unknown Timeout - 27"));
    Sale();
    EXPECT_EQ(1, Lines(CaptureLevelType::CAPTURE_LEVEL_ERROR, "IH: Received POS record in Learn Item Security"));
    // Neither the unknown timer nor the sale changes the pending action; in learning the item
    // waits for a weight, an expiry of timer 14 or an abort.
    EXPECT_EQ(SpcAction::PROCESS_LEAD_ITEM, NewAction());

    m_source.Clear();
    Event(SpcMotion::ABORT_RCV, 0);
    EXPECT_EQ(MiniLaneItemHandler::REJECT_ITEM, Item().NewAction);
    EXPECT_EQ(SpcAction::REJECT, NewAction());
    EXPECT_TRUE(TimerKilled(14));
    EXPECT_EQ(0u, Item().ItemTimeoutID);
}

} // namespace
