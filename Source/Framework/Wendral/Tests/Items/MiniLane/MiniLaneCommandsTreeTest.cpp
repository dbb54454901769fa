// The mini lane's commands, pass-around and speed-mode items, force-validate mode and
// learning on its real device thread in a lane tree on the simulated board: commands from
// the application and the security monitor, weights from the board's scale.
#include <algorithm>
#include <cstdio>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "ItemHandlerLogDataType.h"
#include "Items/MiniLane/MiniLaneTreeFixture.h"
#include "SecurityRecordType.h"
#include "TimerEventPacket.h"
#include "WeightRecordType.h"
#include "WeightsListType.h"

namespace
{

using MiniLaneTreeTesting::MiniLaneRecords;
using MiniLaneTreeTesting::MiniLaneTreeTest;
using CtState = MiniLaneItemHandlerStateEnum;
using CtAction = MiniLaneItemHandlerActionEnum;
using CtVerdict = MiniLaneItemHandlerSupport;
using CtList = MiniLaneItemHandler::ItemControlStr;

// Opens the handler's flags to the scenarios; never made, used on the lane's thread only.
class CommandFlags : public MiniLaneItemHandler
{
public:
    // The member pointer is formed through the derived class, which is what lets it name a
    // protected member, and is then applied to a plain MiniLaneItemHandler, so no cast is needed.
    // It returns a reference, so a scenario can raise the flag as well as read it.
    static bool& RequestPending(MiniLaneItemHandler& lane) { return lane.*(&CommandFlags::m_bRequestWeightPending); }
};

// The lane works on its own thread, so a scenario sends something, waits for the effect, and then
// reads either the copy that Record() returns or the live structures inside a lambda run through
// OnLane. Reading lane structures directly from the test thread would race with the lane.
class MiniLaneCommandsTreeTest : public MiniLaneTreeTest
{
protected:
    // Options belong here or at the top of a scenario, ahead of OpenEmptyLane, so that they are in
    // place when the lane starts.
    void SetUp() override
    {
        MiniLaneTreeTest::SetUp();
        m_options["NumNIBforGeneralItems"] = "1";
        m_options["NIBGeneralItemsAudio1"] = "30";
        DebugItemHandler = true;
    }

    void TearDown() override
    {
        // The debug flag is switched off only after the base tear-down has returned, so it does
        // not change while that is still running.
        MiniLaneTreeTest::TearDown();
        DebugItemHandler = false;
    }

    // The lane open on an empty scale: it leaves start-up clearing its bagging area, and the
    // monitor's scale-status request lets it go idle.
    void OpenEmptyLane()
    {
        StartMiniLane(0);
        // A failed ASSERT inside a helper only returns from that helper. The caller has to look at
        // HasFatalFailure itself, or it would go on with a lane that never started.
        ASSERT_FALSE(HasFatalFailure());
        // The count is taken before the open command is posted and the wait asks for one more, so
        // a port opening made during the start cannot be mistaken for the one this command causes.
        const int nOpens = UsbBoardSim::Port(6).nOpens;
        PostInto("AppIH", ThesselFactory::GetThesselFactory()->GetNewEventPacket("OPEN_LANE_INIT", "App"));
        ASSERT_TRUE(ThreadTestSupport::WaitUntil([&] { return UsbBoardSim::Port(6).nOpens > nOpens; }, kWait));
        ASSERT_TRUE(WaitForLaneOnline());
        Request("AppIH", DeviceControlPacket::DEVICE_REQUEST_STATUS_PACKET_ID, "ItemHandler");
        // The device status request leads the lane to ask the board for a weight. Waiting for that
        // request before settling keeps the state check below from running ahead of it.
        ASSERT_TRUE(ThreadTestSupport::WaitUntil([] { return WeightRequests() > 0; }, kWait));
        Settle();
        ASSERT_FALSE(HasFatalFailure());
        // The lane may have gone idle by itself by now, so the scale status is requested only
        // while it is still clearing. The assertion after it holds the lane to the idle state on
        // both paths.
        if (Record().nState == CtState::CLEARING_BAGGING_AREA)
            Command("REQUEST_SCALE_STATUS");
        ASSERT_EQ(CtState::NO_ACTIVE_TRANSACTION, Record().nState);
        // What the lane told the monitor while opening is counted here and later cut off by
        // MonitorMessagesSinceOpen. Without the mark, an exact count such as one SCALE_ZERO after
        // a transaction end could include messages from start-up.
        m_nMonitorMark = MonitorMessagesSent();
    }

    // The monitor messages the lane sent so far (its trace of each).
    static size_t MonitorMessagesSent() { return CaptureCount("IH:SendItemHandlerMessageOnly(", 0); }

    // Open and in a transaction started by the application's command.
    void OpenInTransaction()
    {
        OpenEmptyLane();
        ASSERT_FALSE(HasFatalFailure());
        // This must follow OpenEmptyLane, whose last check is that no transaction is active.
        // Scenarios that change options do so before calling this helper.
        Command("TRANSACTION_STARTED_MSG");
        ASSERT_EQ(CtState::ACTIVE_TRANS_NO_ITEM, Record().nState);
    }

    // The timer's expiry as the timer thread delivers it, without waiting its length.
    void ExpireTimer(unsigned int nId)
    {
        // Expiries are counted before the packet is posted, so that an earlier expiry of the same
        // timer does not end the wait. A second ExpireTimer(23), for example, finds one expiry and
        // waits for two.
        const size_t nBefore = TimerExpiries(nId);
        TimerEventPacket* pTimer = ThesselFactory::GetThesselFactory()->GetNewTimerEventPacket();
        pTimer->SetTimerId(nId);
        m_pLaneThread->PostMessage(pTimer, false);
        WaitForTimer(nId, nBefore + 1);
    }

    // Callers capture locals by reference and read them right after the call, so the lambda has to
    // be finished when OnLane returns. The list reference must not be kept beyond the lambda.
    void OnList(const std::function<void(CtList&)>& fnRun)
    {
        OnLane([&fnRun](MiniLaneItemHandler& lane) { fnRun(MiniLaneRecords::List(lane)); });
    }

    // The monitor messages since the lane opened.
    std::vector<MiniLaneTreeTesting::AppMessage> MonitorMessagesSinceOpen()
    {
        // App has each message the lane sent before it is read.
        const size_t nSent = MonitorMessagesSent();
        // The lane's trace gives the number to wait for, so messages still on their way to App are
        // not missed. EXPECT is used because a function that returns a value cannot contain a
        // fatal ASSERT.
        EXPECT_TRUE(ThreadTestSupport::WaitUntil([&] { return AppCount("SecurityMonitorData") >= nSent; }, kWait));
        std::vector<MiniLaneTreeTesting::AppMessage> messages = AppMessages("SecurityMonitorData");
        // The erase is limited to what is there: with a mark of 3 and only 2 messages received it
        // removes 2 and leaves an empty list, where erasing 3 would run past the end.
        messages.erase(messages.begin(), messages.begin() + std::min(m_nMonitorMark, messages.size()));
        return messages;
    }

    // Joins name, measured weight and base weight with single blanks, so one comparison covers all
    // three. An extra item of 300 over an empty base reads "EXTRA_ITEM_DETECTED 300 0".
    std::vector<std::string> MonitorTexts()
    {
        std::vector<std::string> texts;
        for (const auto& message : MonitorMessagesSinceOpen())
            texts.push_back(message.Data("//SecurityMessage") + " " + message.Data("//MeasuredWeight") + " " +
                            message.Data("//BaseWeight"));
        return texts;
    }
    // The name must match in full, and each call waits again for App to catch up with the lane. A
    // count taken after a command therefore includes the messages the lane has traced by then.
    size_t MonitorCount(const std::string& strMessage)
    {
        size_t n = 0;
        for (const auto& message : MonitorMessagesSinceOpen())
            n += message.Data("//SecurityMessage") == strMessage ? 1 : 0;
        return n;
    }

    // "ack mode reason" of each answer of that name, once App has at least nAtLeast of them.
    std::vector<std::string> Answers(const std::string& strName, size_t nAtLeast)
    {
        // nAtLeast only sets how long to wait; every answer received is returned, in order and
        // from the start of the test. An unexpected extra answer therefore breaks the callers'
        // equality checks, and a second check has to list the first answer again.
        EXPECT_TRUE(WaitForApp(strName, nAtLeast)) << strName;
        std::vector<std::string> answers;
        for (const auto& message : AppMessages(strName))
            answers.push_back(message.Data("//ValidStartMode") + " " + message.Data("//CurrentMode") + " " +
                              message.Data("//NakReason"));
        return answers;
    }

    // Compares whole requests, so "S1" does not count a longer request that begins the same way.
    // The result covers everything the board has recorded, so callers compare it with a count
    // taken earlier.
    static size_t BoardCount(const std::string& strRequest)
    {
        size_t n = 0;
        for (const std::string& strSent : UsbBoardSim::BoardRequests())
            n += strSent == strRequest ? 1 : 0;
        return n;
    }

    // Stays 0 until OpenEmptyLane has finished, and with 0 nothing is cut from the monitor
    // messages.
    size_t m_nMonitorMark = 0;
};

// The watch weight is planted as 0 beside a no-item weight of 40. Finding 40 in it after the scan
// shows that the scan copied the one into the other.
TEST_F(MiniLaneCommandsTreeTest, AScanRestartsTheBagRemovalWatchAndAPurchaseStartIsNoCommandOfTheLane)
{
    OpenInTransaction();
    ASSERT_FALSE(HasFatalFailure());
    OnList([](CtList& list) {
        list.NoActiveItemWeight = 40;
        list.BagRemovalStartWeight = 0;
    });
    Scan("A");
    int nWatch = -1;
    OnList([&nWatch](CtList& list) { nWatch = list.BagRemovalStartWeight; });
    EXPECT_EQ(40, nWatch);
    EXPECT_EQ(CtState::ITEM_IN_PROCESS, Record().nState);

    // What this command does depends on the state. With no item active it moves the lane to
    // PRE_SCAN, as the tender scenario below uses it; here an item is in process, so the lane only
    // logs it as ignored.
    Command(ItemHandlerDeviceBase::ITEM_PURCHASE_STARTED_MSG);
    EXPECT_EQ(1u, CaptureCount("IH:LogItemHandlerDebugEvents: ProcessItemHandlerCommand():Ignored: ITEM_PURCHASE_STARTED_MSG"));
    EXPECT_EQ(CtState::ITEM_IN_PROCESS, Record().nState);
}

TEST_F(MiniLaneCommandsTreeTest, TheSaleOfAnItemThatSkipsSecurityTellsTheMonitorWithZeroWeights)
{
    // No item is checked on this lane: every draw skips security.
    m_options["PercentChanceForSecurityCheckPerItemOnMiniLanes"] = "0";
    // The chance has to be set before the lane opens. The security record then carries a draw of
    // 50 against a chance of 0, which leaves the item unchecked.
    OpenInTransaction();
    ASSERT_FALSE(HasFatalFailure());
    Scan("A");
    SecurityRecord("A", {{100, 120}}, "NORMAL", "<CheckSecurityRandomValue>50</CheckSecurityRandomValue>");
    SaleRecord("A");
    ASSERT_TRUE(WaitForApp("SecurityMonitorData"));
    EXPECT_EQ(1u, MonitorCount("SKIPPED_SECURITY_CHECK"));
    // Comparing the whole list also shows that the skip message is the only one sent since the
    // lane opened.
    EXPECT_EQ(std::vector<std::string>{"SKIPPED_SECURITY_CHECK 0 0"}, MonitorTexts());
}

TEST_F(MiniLaneCommandsTreeTest, FullSecurityAfterCashierSpeedModePutsAnIdleLaneIntoAssistantModeUnasked)
{
    OpenInTransaction();
    ASSERT_FALSE(HasFatalFailure());
    // The speed mode is planted in the live list while the options still stand for full security.
    // The configuration change therefore makes the lane move from one mode to the other.
    OnList([](CtList& list) { list.SecurityMode = SecurityModeEnum::CASHIER_SPEED_MODE; });
    Command("CONFIG_CHANGED_MSG");
    const MiniLaneTreeTesting::MiniLaneRecord record = Record();
    EXPECT_EQ(CtState::SA_MODE, record.nState);
    EXPECT_EQ(SecurityModeEnum::FULL_SECURITY, record.nSecurityMode);
    // No START_SA_MODE was sent, yet App gets the same positive response as if it had asked, which
    // is how it learns of the lane's change of mode.
    EXPECT_EQ(std::vector<std::string>{"true SA_MODE 0"}, Answers("START_SA_RESPONSE", 1));
}

TEST_F(MiniLaneCommandsTreeTest, AConfigurationChangeWithAnItemActiveIsRefused)
{
    OpenInTransaction();
    ASSERT_FALSE(HasFatalFailure());
    Scan("A");
    ASSERT_EQ(1, Record().nNumItems);
    OnList([](CtList& list) { list.SecurityMode = SecurityModeEnum::CASHIER_SPEED_MODE; });
    Command("CONFIG_CHANGED_MSG");
    const MiniLaneTreeTesting::MiniLaneRecord record = Record();
    // The planted mode is still there, so the refusal comes before the lane takes over any
    // setting. With no item active, the same steps in the scenario above end in FULL_SECURITY and
    // SA_MODE.
    EXPECT_EQ(SecurityModeEnum::CASHIER_SPEED_MODE, record.nSecurityMode);
    EXPECT_EQ(CtState::ITEM_IN_PROCESS, record.nState);
    EXPECT_EQ(0u, AppCount("START_SA_RESPONSE"));
    EXPECT_EQ(1u, CaptureCount("IH: Change of Configuration sent when Items Active!!!!"));
}

TEST_F(MiniLaneCommandsTreeTest, TheTransactionEndUnderFullSecurityClearsTheBaggingAreaWithoutASecondWeightRequest)
{
    OpenInTransaction();
    ASSERT_FALSE(HasFatalFailure());
    // The lane already asked for weights while opening, so the checks below are made against this
    // count and not against zero.
    const size_t nRequests = WeightRequests();
    Command("TRANSACTION_COMPLETED_MSG");
    MiniLaneTreeTesting::MiniLaneRecord record = Record();
    EXPECT_EQ(CtState::CLEARING_BAGGING_AREA, record.nState);
    EXPECT_FALSE(record.bActiveTransaction);
    EXPECT_EQ(nRequests + 1, WeightRequests());
    ASSERT_TRUE(WaitForApp("SecurityMonitorData"));
    EXPECT_EQ(1u, MonitorCount("SCALE_ZERO"));

    // Again while a request is outstanding: the status once more, no second request.
    OnLane([](MiniLaneItemHandler& lane) { CommandFlags::RequestPending(lane) = true; });
    // An incoming weight report clears the pending flag, and the simulated board may have answered
    // the first request already. Raising the flag by hand makes sure the second command meets an
    // outstanding request.
    Command("TRANSACTION_COMPLETED_MSG");
    EXPECT_EQ(nRequests + 1, WeightRequests());
    EXPECT_EQ(2u, MonitorCount("SCALE_ZERO"));
    EXPECT_EQ(CtState::CLEARING_BAGGING_AREA, Record().nState);
}

TEST_F(MiniLaneCommandsTreeTest, TenderFromPreScanReturnsToTheOpenTransactionAndAcceptsAReportedExtraItem)
{
    OpenInTransaction();
    ASSERT_FALSE(HasFatalFailure());
    Command(ItemHandlerDeviceBase::ITEM_PURCHASE_STARTED_MSG);
    ASSERT_EQ(CtState::PRE_SCAN, Record().nState);
    // The lane is in PRE_SCAN when tender starts, but the state kept for the way back is the open
    // transaction without an item. Stopping tender therefore does not put the lane back to waiting
    // for a scan.
    Command(ItemHandlerDeviceBase::START_TENDER_MODE);
    EXPECT_EQ(std::vector<std::string>{"true TENDER_MODE 0"}, Answers("START_TENDER_RESPONSE", 1));
    int nReturn = -1;
    OnList([&nReturn](CtList& list) { nReturn = list.ReturnState.Value(); });
    EXPECT_EQ(CtState::TENDERING, Record().nState);
    EXPECT_EQ(CtState::ACTIVE_TRANS_NO_ITEM, nReturn);

    // Back in the transaction with an extra item of 300 reported: its weight joins the base.
    Command(ItemHandlerDeviceBase::STOP_TENDER_MODE);
    ASSERT_EQ(CtState::ACTIVE_TRANS_NO_ITEM, Record().nState);
    PutWeight(300);
    OnList([](CtList& list) { list.LastExtraItemWeightReported = 300; });
    // The planted report equals the 300 on the scale. Starting tender then turns it into the
    // no-item weight, from 0 to 300, and tells the monitor that the extra item is settled.
    Command(ItemHandlerDeviceBase::START_TENDER_MODE);
    EXPECT_EQ(CtState::TENDERING, Record().nState);
    EXPECT_EQ(300, Record().nNoActiveItemWeight);
    EXPECT_EQ(1u, MonitorCount("EXTRA_ITEM_CORRECTED"));
}

TEST_F(MiniLaneCommandsTreeTest, AssistantModeWhileClearingIsRefusedUnderFullSecurityAndTakenInSpeedMode)
{
    OpenInTransaction();
    ASSERT_FALSE(HasFatalFailure());
    Command("TRANSACTION_COMPLETED_MSG");
    ASSERT_EQ(CtState::CLEARING_BAGGING_AREA, Record().nState);
    Command(ItemHandlerDeviceBase::START_SA_MODE);
    EXPECT_EQ(std::vector<std::string>{"false NORMAL_MODE 3"}, Answers("START_SA_RESPONSE", 1));
    EXPECT_EQ(CtState::CLEARING_BAGGING_AREA, Record().nState);

    // Only the security mode changes; the lane is still clearing its bagging area. The different
    // answer to the same command therefore comes from the mode alone.
    OnList([](CtList& list) { list.SecurityMode = SecurityModeEnum::CUSTOMER_SPEED_MODE; });
    Command(ItemHandlerDeviceBase::START_SA_MODE);
    // The list still begins with the earlier refusal, because Answers returns everything received
    // under that name.
    EXPECT_EQ((std::vector<std::string>{"false NORMAL_MODE 3", "true SA_MODE 0"}), Answers("START_SA_RESPONSE", 2));
    EXPECT_EQ(CtState::SA_MODE, Record().nState);
    int nReturn = -1;
    OnList([&nReturn](CtList& list) { nReturn = list.ReturnState.Value(); });
    // The transaction was over before assistant mode began, so leaving it leads to the idle state
    // and not back to clearing.
    EXPECT_EQ(CtState::NO_ACTIVE_TRANSACTION, nReturn);

    // In assistant mode the scale status is answered at once, whatever lies on the scale.
    PutWeight(500);
    const size_t nZero = MonitorCount("SCALE_ZERO");
    Command("REQUEST_SCALE_STATUS");
    EXPECT_EQ(nZero + 1, MonitorCount("SCALE_ZERO"));
    // The answer carries weight 0 although 500 lies on the scale.
    EXPECT_EQ("SCALE_ZERO 0 0", MonitorTexts().back());
}

TEST_F(MiniLaneCommandsTreeTest, ANewBaseWeightAfterAnExtraItemReportsItOnceAndIsRefusedInTenderUnlessWatched)
{
    OpenInTransaction();
    ASSERT_FALSE(HasFatalFailure());
    // The lane finds the extra weight itself and reports it once.
    PutWeight(300);
    // No command is sent here; the wait is for the lane to notice the weight by itself. The exact
    // count is checked afterwards, because the wait would also be satisfied by two reports.
    ASSERT_TRUE(ThreadTestSupport::WaitUntil([&] { return MonitorCount("EXTRA_ITEM_DETECTED") >= 1; }, kWait));
    ASSERT_EQ(1u, MonitorCount("EXTRA_ITEM_DETECTED"));
    bool bDetected = false;
    OnList([&bDetected](CtList& list) { bDetected = list.m_bIsExtraItemDetected; });
    ASSERT_TRUE(bDetected);
    // The first new base weight reports the detected item once more, from 1 to 2. The repeated
    // command below leaves the count at 2, since the item has been accounted for.
    Command("SET_NEW_BASE_WEIGHT");
    EXPECT_EQ(2u, MonitorCount("EXTRA_ITEM_DETECTED"));
    // Logged before the new base weight is taken and acknowledged.
    const std::vector<std::string> texts = MonitorTexts();
    const auto itLogged = std::find(texts.rbegin(), texts.rend(), "EXTRA_ITEM_DETECTED 300 0");
    const auto itAck = std::find_if(texts.rbegin(), texts.rend(),
                                    [](const std::string& strText) { return strText.rfind("ACK_NEW_BASE_WEIGHT", 0) == 0; });
    // Both searches must have found something before their positions are compared. A missing
    // EXTRA_ITEM_DETECTED would give the largest possible distance and let the order check pass
    // wrongly.
    ASSERT_NE(texts.rend(), itLogged);
    ASSERT_NE(texts.rend(), itAck);
    // The distances run from the end of the list, so the larger one is the older message. With the
    // acknowledgement last at distance 0, a report sent just before it has distance 1.
    EXPECT_GT(itLogged - texts.rbegin(), itAck - texts.rbegin());
    Command("SET_NEW_BASE_WEIGHT");
    EXPECT_EQ(2u, MonitorCount("EXTRA_ITEM_DETECTED"));

    Command(ItemHandlerDeviceBase::START_TENDER_MODE);
    ASSERT_EQ(CtState::TENDERING, Record().nState);
    const size_t nRequests = WeightRequests();
    Command("SET_NEW_BASE_WEIGHT");
    EXPECT_EQ(1u, MonitorCount("SET_BASE_WEIGHT_ERROR"));
    // The refused command still asks the board for one weight.
    EXPECT_EQ(nRequests + 1, WeightRequests());
}

TEST_F(MiniLaneCommandsTreeTest, InTenderWatchedAfterFinishAndPayANewBaseWeightIsTaken)
{
    // Without this option the same command in TENDERING is answered with SET_BASE_WEIGHT_ERROR, as
    // the end of the scenario above shows. It has to be set before the lane opens.
    m_options["ItemSecurityAfterFinishAndPay"] = "Y";
    OpenInTransaction();
    ASSERT_FALSE(HasFatalFailure());
    Command(ItemHandlerDeviceBase::START_TENDER_MODE);
    ASSERT_EQ(CtState::TENDERING, Record().nState);
    Command("SET_NEW_BASE_WEIGHT");
    EXPECT_EQ(0u, MonitorCount("SET_BASE_WEIGHT_ERROR"));
}

TEST_F(MiniLaneCommandsTreeTest, ContinuingAnItemTakesTheScaleAsBaseAndLeavesTheItemToItsNextEvent)
{
    OpenInTransaction();
    ASSERT_FALSE(HasFatalFailure());
    SellItem("A", 100, 120);
    // 200 lies outside the item's range of 100 to 120, so the lane stops for validation. That is
    // the situation the monitor's command has to resolve.
    PutWeight(200);
    ASSERT_EQ(CtAction::STOP_FOR_VALIDATION, Record().nNewAction);
    Command("SET_NEW_BASE_WEIGHT_AND_CONTINUE_ITEM");
    MiniLaneTreeTesting::MiniLaneRecord record = Record();
    EXPECT_EQ(CtState::ITEM_IN_PROCESS, record.nState);
    EXPECT_EQ(200, record.nNoActiveItemWeight);
    // Verdict and measured weight are both reset, so the 200 now held as base no longer counts
    // against the item, and the item stays in process.
    EXPECT_EQ(CtVerdict::NOT_VALIDATED, record.nValidItem);
    EXPECT_EQ(0, record.nMeasuredWeight);
    int nEvent = 0;
    OnList([&nEvent](CtList& list) { nEvent = list.CurrentEvent.Motion.Value(); });
    EXPECT_EQ(MiniLaneMotionEventEnum::NEW_BASE_WEIGHT, nEvent);
}

TEST_F(MiniLaneCommandsTreeTest, ANotInBagItemTakesTheMonitorsRangeAndBothTimersRunOutAtOnce)
{
    OpenInTransaction();
    ASSERT_FALSE(HasFatalFailure());
    Scan("A");
    // The record comes without any weight range, so the range found at the end can only come from
    // the command's data.
    SecurityRecord("A", {});
    ASSERT_EQ(CtState::ITEM_IN_PROCESS, Record().nState);
    Command("SET_NEW_BASE_WEIGHT_AND_ACTIVATE_NIB_ITEM",
            "<ActivateNIBItem><minWeight>100</minWeight><maxWeight>250</maxWeight></ActivateNIBItem>");
    // Neither timer is posted by the test: WaitForTimer only waits, so both expiries come from the
    // lane's own timers.
    WaitForTimer(53);
    WaitForTimer(15);
    ASSERT_FALSE(HasFatalFailure());
    std::vector<std::string> ranges;
    OnLane([&ranges](MiniLaneItemHandler& lane) {
        MiniLaneItemHandler::ItemMotionStr& item = MiniLaneRecords::Buffer(lane)[0];
        // A missing record or weight list leaves the result empty and fails the comparison, where
        // following a null pointer would bring down the lane's thread. The ranges are copied into
        // strings because the records are the lane's and must not be read outside the lambda.
        WeightsListType* pWeights = item.SecPtr != nullptr ? item.SecPtr->GetWeights() : nullptr;
        for (int n = 0; pWeights != nullptr && n < pWeights->GetWeightRecordLength(); ++n)
            ranges.push_back(std::to_string(pWeights->GetWeightRecord(n)->GetWeightMin()) + "-" +
                             std::to_string(pWeights->GetWeightRecord(n)->GetWeightMax()) +
                             (pWeights->GetWeightRecord(n)->GetActive() ? " active" : ""));
    });
    EXPECT_EQ(std::vector<std::string>{"100-250 active"}, ranges);
}

TEST_F(MiniLaneCommandsTreeTest, AnOverrideOfAnItemWithBothRecordsFinishesItAndANegativeScaleIsZeroed)
{
    OpenInTransaction();
    ASSERT_FALSE(HasFatalFailure());
    SellItem("A", 100, 120);
    Command("SA_OVERRIDE_CURRENT_ITEM");
    // The item has its security and sale records, so the override can close it and send its
    // result. Item B below shows the other case, where the sale is still to come.
    ASSERT_TRUE(ThreadTestSupport::WaitUntil([&] { return !LogResults().empty(); }, kWait));
    EXPECT_EQ(0, Record().nNumItems);

    // Only the security record in: the item waits for its sale.
    Scan("B");
    SecurityRecord("B", {{100, 120}});
    PutWeight(-6);
    // Counted after the -6 is in place, so that only the zeroing request caused by the override
    // makes the difference of one.
    const size_t nZeroes = BoardCount("S1");
    Command("SA_OVERRIDE_CURRENT_ITEM");
    MiniLaneTreeTesting::MiniLaneRecord record = Record();
    EXPECT_EQ(CtState::SA_MODE_ITEM_PROCESS, record.nState);
    EXPECT_EQ(1, record.nNumItems);
    EXPECT_EQ(nZeroes + 1, BoardCount("S1"));
}

TEST_F(MiniLaneCommandsTreeTest, SkipBaggingOutsideAnItemChangesNothing)
{
    OpenInTransaction();
    ASSERT_FALSE(HasFatalFailure());
    // The state and the pending action are compared with this copy, so the check does not depend
    // on which action the lane happens to hold.
    const MiniLaneTreeTesting::MiniLaneRecord before = Record();
    Command("SKIP_BAGGING_REQUEST");
    const MiniLaneTreeTesting::MiniLaneRecord after = Record();
    EXPECT_EQ(before.nState, after.nState);
    EXPECT_EQ(before.nNewAction, after.nNewAction);
    EXPECT_EQ(1u, CaptureCount("Skip Bagging Request Ignored.  Item Weight has already been detected."));
    EXPECT_TRUE(MonitorTexts().empty());
}

// ---- Pass-around and speed-mode items ----

class MiniLanePassAroundTreeTest : public MiniLaneCommandsTreeTest
{
protected:
    // A sold pass-around item (pass-around code 1: the item passes the scale).
    void SellPassAround()
    {
        OpenInTransaction();
        ASSERT_FALSE(HasFatalFailure());
        Scan("A");
        SecurityRecord("A", {{100, 120}}, "NORMAL", "<PassaroundSBag>1</PassaroundSBag>");
        // Checked before the sale because the scenarios rely on what the sale does to an item
        // handled this way. The record still has a range of 100 to 120, but such an item completes
        // with nothing on the scale.
        ASSERT_EQ(MiniLaneItemHandler::PASS_AROUND_HANDLING, Handling());
        SaleRecord("A");
    }

    // Reads the first buffer slot, which is where the single item of a freshly opened lane sits.
    // The caller gets -1 if the lambda never ran.
    int Handling()
    {
        int nHandling = -1;
        OnLane([&nHandling](MiniLaneItemHandler& lane) {
            nHandling = MiniLaneRecords::Buffer(lane)[0].ItemHandlingType;
        });
        return nHandling;
    }
};

TEST_F(MiniLanePassAroundTreeTest, WeightOnTheScaleAfterTheSaleIsPromptedAndTheItemCompletesOnceItIsGone)
{
    SellPassAround();
    ASSERT_FALSE(HasFatalFailure());
    // The weight has to be on the scale before the timer runs out, because the lane looks at the
    // scale at the expiry. With 50 there it prompts and keeps the item.
    PutWeight(50);
    ExpireTimer(14); // the six seconds after the sale
    ASSERT_TRUE(WaitForApp(MiniLaneItemHandler::PASS_AROUND_ERROR_MSG));
    EXPECT_EQ(1, Record().nNumItems);

    PutWeight(0);
    ExpireTimer(23); // five seconds after the prompt
    ASSERT_TRUE(ThreadTestSupport::WaitUntil([&] { return !LogResults().empty(); }, kWait));
    EXPECT_EQ(0, Record().nNumItems);
    // The item completed without a second prompt, so the expiry with an empty scale is told apart
    // from the one where the weight is still there.
    EXPECT_EQ(1u, AppCount(MiniLaneItemHandler::PASS_AROUND_ERROR_MSG));
}

TEST_F(MiniLanePassAroundTreeTest, WeightThatStaysIsPromptedTwiceThenTheItemIsInvalid)
{
    SellPassAround();
    ASSERT_FALSE(HasFatalFailure());
    PutWeight(50);
    ExpireTimer(14);
    ExpireTimer(23);
    ASSERT_TRUE(WaitForApp(MiniLaneItemHandler::PASS_AROUND_ERROR_MSG, 2));
    // Timer 14 brought the first prompt and the first expiry of 23 the second. This next expiry
    // brings no third one: the item is closed with a weight error instead.
    ExpireTimer(23);
    EXPECT_EQ(2u, AppCount(MiniLaneItemHandler::PASS_AROUND_ERROR_MSG));
    ASSERT_TRUE(ThreadTestSupport::WaitUntil([&] { return !LogResults().empty(); }, kWait));
    // An invalid weight accepted.
    EXPECT_EQ("VALIDATED_WEIGHT_ERROR", LogResults()[0].Data("//ValidationStatus"));
}

TEST_F(MiniLanePassAroundTreeTest, WithSkipBaggingActiveThePassAroundItemCompletesAtItsSale)
{
    OpenInTransaction();
    ASSERT_FALSE(HasFatalFailure());
    Scan("A");
    SecurityRecord("A", {{100, 120}});
    Command("SKIP_BAGGING_REQUEST");
    // The security record has no pass-around code this time, so it is the skip request that
    // changes the handling of the item.
    ASSERT_EQ(MiniLaneItemHandler::PASS_AROUND_HANDLING, Handling());
    SaleRecord("A");
    ASSERT_TRUE(ThreadTestSupport::WaitUntil([&] { return !LogResults().empty(); }, kWait));
    EXPECT_EQ(0, Record().nNumItems);
    // Timer 14 never ran out, so the item did not go through the wait that follows the sale of an
    // ordinary pass-around item.
    EXPECT_EQ(0u, TimerExpiries(14));
}

TEST_F(MiniLaneCommandsTreeTest, ASpeedModeItemIgnoresWeightsAndCompletesAtItsSale)
{
    m_options["SecurityMode"] = "CUSTOMER_SPEED_MODE";
    OpenEmptyLane();
    ASSERT_FALSE(HasFatalFailure());
    // Sent while no item is active, since the lane refuses a configuration change once it has one.
    Command("CONFIG_CHANGED_MSG");
    Command("TRANSACTION_STARTED_MSG");
    ASSERT_EQ(CtState::ACTIVE_TRANS_NO_ITEM, Record().nState);
    Scan("A");
    SecurityRecord("A", {{100, 120}});
    // Both 900 and 20 are outside the range of 100 to 120. Under full security a weight outside
    // the range stops the lane for validation; here the item simply stays open until its sale.
    PutWeight(900);
    PutWeight(20);
    EXPECT_EQ(1, Record().nNumItems);
    EXPECT_EQ(0u, MonitorCount("WRONG_ITEM"));
    SaleRecord("A");
    ASSERT_TRUE(ThreadTestSupport::WaitUntil([&] { return !LogResults().empty(); }, kWait));
    EXPECT_EQ(0, Record().nNumItems);
}

// ---- Force-validate mode ----

TEST_F(MiniLaneCommandsTreeTest, ForceValidateKeepsAnItemWithoutItsSaleUntilTheRecordArrives)
{
    OpenInTransaction();
    ASSERT_FALSE(HasFatalFailure());
    Scan("A");
    SecurityRecord("A", {{100, 120}});
    PostInto("AppIH", ThesselFactory::GetThesselFactory()->GetNewEventPacket(
                          ItemHandlerDeviceBase::FORCE_VALIDATE_AND_PREPARE_TO_EXIT_MSG, "App"));
    Settle();
    ASSERT_FALSE(HasFatalFailure());
    EXPECT_EQ(CtState::FORCE_VALIDATE, Record().nState);
    EXPECT_EQ(1, Record().nNumItems);
    // The item has only its security record, so the lane neither reports nor drops it, even in
    // this mode.
    EXPECT_TRUE(LogResults().empty());

    SaleRecord("A");
    ASSERT_TRUE(ThreadTestSupport::WaitUntil([&] { return !LogResults().empty(); }, kWait));
    EXPECT_EQ("VALIDATED_NO_CHECK", LogResults()[0].Data("//ValidationStatus"));
    EXPECT_EQ(0, Record().nNumItems);
    // Once the late sale has closed the last item, the lane leaves FORCE_VALIDATE by itself and
    // returns to the open transaction.
    EXPECT_EQ(CtState::ACTIVE_TRANS_NO_ITEM, Record().nState);
}

TEST_F(MiniLaneCommandsTreeTest, APowerFailureSettlesASoldItemAndRecoveryFollowsTheClearing)
{
    OpenInTransaction();
    ASSERT_FALSE(HasFatalFailure());
    SellItem("A", 100, 120);
    PostInto("AppIH", ThesselFactory::GetThesselFactory()->GetNewEventPacket(ItemHandlerDeviceBase::POWER_STATUS_MSG, "App"));
    Settle();
    ASSERT_FALSE(HasFatalFailure());
    ASSERT_TRUE(ThreadTestSupport::WaitUntil([&] { return !LogResults().empty(); }, kWait));
    EXPECT_EQ("VALIDATED_NO_CHECK", LogResults()[0].Data("//ValidationStatus"));
    // This item had both records, so it is settled at once. The lane nevertheless stays in
    // FORCE_VALIDATE with no items left until the power event is cleared.
    EXPECT_EQ(CtState::FORCE_VALIDATE, Record().nState);
    EXPECT_EQ(0, Record().nNumItems);

    // The transaction ended during the failure: the lane recovers by clearing its bagging
    // area, told to the monitor, with no weight request of its own.
    OnList([](CtList& list) { list.RecoveryReturnState = CtState::CLEARING_BAGGING_AREA; });
    const size_t nRequests = WeightRequests();
    PostInto("AppIH",
             ThesselFactory::GetThesselFactory()->GetNewEventPacket(ItemHandlerDeviceBase::POWER_EVENT_CLEARED_MSG, "App"));
    Settle();
    ASSERT_FALSE(HasFatalFailure());
    EXPECT_EQ(CtState::CLEARING_BAGGING_AREA, Record().nState);
    EXPECT_EQ(1u, MonitorCount("RECOVER_FROM_POWEREVENT"));
    // A transaction end that leads to the same clearing state does send a weight request, so the
    // unchanged count sets the recovery path apart.
    EXPECT_EQ(nRequests, WeightRequests());
}

// ---- Learning ----

class MiniLaneLearningTreeTest : public MiniLaneCommandsTreeTest
{
protected:
    // An item in learning at base 400 (nothing in the lane enters learning; the scenario
    // puts it there), its security record in, then a stable nWeight above the base.
    void LearnWeighing(int nWeight)
    {
        OpenInTransaction();
        ASSERT_FALSE(HasFatalFailure());
        PutWeight(400);
        // The base must be 400 before the scan, because the scan copies the lane's current base
        // into the item.
        Command("SET_NEW_BASE_WEIGHT");
        ASSERT_EQ(400, Record().nNoActiveItemWeight);
        Scan("L");
        ASSERT_EQ(400, Record().nItemBaseWeight);
        // The state is planted after the scan, which itself sets ITEM_IN_PROCESS, and before the
        // security record, so that the record already finds the item in learning.
        OnList([](CtList& list) { list.State = CtState::SA_MODE_LEARN_ITEM; });
        SecurityRecord("L", {});
        PutWeight(400 + nWeight);
    }

    void ExpectLearned(int nWeight)
    {
        ASSERT_TRUE(ThreadTestSupport::WaitUntil([&] { return !LogResults().empty(); }, kWait));
        // The reported weight is the part above the base: with 650 on the scale and a base of 400
        // the result says 250.
        EXPECT_EQ(std::to_string(nWeight), LogResults()[0].Data("//MeasuredWeight"));
        EXPECT_EQ("400", LogResults()[0].Data("//BaseWeight"));
        EXPECT_EQ(0, Record().nNumItems);
    }
};

TEST_F(MiniLaneLearningTreeTest, AStableWeightAboveTheBaseIsLearnedAtOnce)
{
    LearnWeighing(250);
    ASSERT_FALSE(HasFatalFailure());
    ExpectLearned(250);
    // The item was closed without timer 14 ever running out, unlike the weight of 2 in the next
    // scenario.
    EXPECT_EQ(0u, TimerExpiries(14));
}

TEST_F(MiniLaneLearningTreeTest, AWeightOfTwoIsLearnedAtTheSecondNotInBagExpiry)
{
    LearnWeighing(2);
    ASSERT_FALSE(HasFatalFailure());
    // The scale stands at 402, but a difference of 2 is not taken at once as 250 is, so the item
    // stays open and waits for its timer.
    EXPECT_TRUE(LogResults().empty());
    EXPECT_EQ(1, Record().nNumItems);
    // The seven seconds for a weight run out; the prompt, and the timer again at once.
    ExpireTimer(14);
    ASSERT_FALSE(HasFatalFailure());
    ASSERT_TRUE(WaitForApp(ItemHandlerDeviceBase::PLAY_NOT_ON_BELT_AUDIO1_MSG));
    ExpectLearned(2);
    // The first expiry is the one posted by ExpireTimer, the second comes from the timer the lane
    // set again.
    EXPECT_GE(TimerExpiries(14), 2u);
}

} // namespace
