// Whole mini-lane transactions on the real device thread in a lane tree on the simulated
// board: the start-up into the clearing of the bagging area, items completed one after the
// other at a moving base weight, extra items and early bag removals between them, and the
// security-monitor messages the application receives.
#include <algorithm>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "Items/MiniLane/MiniLaneTreeFixture.h"

namespace
{

using MiniLaneTreeTesting::MiniLaneTreeTest;
using BagState = MiniLaneItemHandlerStateEnum;
using BagAction = MiniLaneItemHandlerActionEnum;
using BagTexts = std::vector<std::string>;

class MiniLaneTreeBaggingTest : public MiniLaneTreeTest
{
protected:
    void SetUp() override
    {
        MiniLaneTreeTest::SetUp();
        m_options["MaxSecScaleWeight"] = "5000";
        m_options["PerCentOfWeightThreshold"] = "90";
        m_options["ToleranceForZeroWeight"] = "5";
        m_options["NumNIBforGeneralItems"] = "1";
        m_options["NIBGeneralItemsAudio1"] = "30";
    }

    void OpenAt(int nBase)
    {
        StartMiniLane(nBase);
        ASSERT_FALSE(HasFatalFailure());
        OpenLane();
        ASSERT_FALSE(HasFatalFailure());
        StartTransaction();
    }

    // The security-monitor messages App received: "message measured base".
    BagTexts MonitorLines()
    {
        BagTexts lines;
        for (const MiniLaneTreeTesting::AppMessage& message : AppMessages("SecurityMonitorData"))
            lines.push_back(message.Data("//SecurityMessage") + " " + message.Data("//MeasuredWeight") + " " +
                            message.Data("//BaseWeight"));
        return lines;
    }

    // The item log results App received: "request-id status measured-weight".
    BagTexts LogLines()
    {
        BagTexts lines;
        for (const MiniLaneTreeTesting::AppMessage& result : LogResults())
            lines.push_back(result.Data("//RequestID") + " " + result.Data("//ValidationStatus") + " " +
                            result.Data("//MeasuredWeight"));
        return lines;
    }
};

TEST_F(MiniLaneTreeBaggingTest, TheStartUpEndsInTheClearingOfTheBaggingAreaWaitingForTheApplication)
{
    StartMiniLane(0);
    ASSERT_FALSE(HasFatalFailure());
    const int nOpens = UsbBoardSim::Port(6).nOpens;
    PostInto("AppIH", ThesselFactory::GetThesselFactory()->GetNewEventPacket("OPEN_LANE_INIT", "App"));
    ASSERT_TRUE(MiniLaneTreeTesting::WaitUntil([&] { return UsbBoardSim::Port(6).nOpens > nOpens; }, kWait));
    ASSERT_TRUE(WaitForLaneOnline());
    Request("AppIH", DeviceControlPacket::DEVICE_REQUEST_STATUS_PACKET_ID, "ItemHandler");
    ASSERT_TRUE(MiniLaneTreeTesting::WaitUntil([&] { return Record().nState == BagState::CLEARING_BAGGING_AREA; }, kWait));
    Settle();
    const MiniLaneTreeTesting::MiniLaneRecord record = Record();
    EXPECT_EQ(BagAction::WAIT_FOR_BAG_CLEAR_REQUEST, record.nAction);
    EXPECT_EQ(BagAction::WAIT_FOR_BAG_CLEAR_REQUEST, record.nNewAction);
    // The lane re-enabled item processing on its way.
    EXPECT_LE(1u, AppCount(ItemHandlerDeviceBase::READY_NEXT_ITEM_MSG));
    // Weights while clearing wait for the status request.
    PutWeight(0);
    EXPECT_EQ(BagState::CLEARING_BAGGING_AREA, Record().nState);
    EXPECT_LE(1u, CaptureCount("In CLEARING_BAGGING_AREA - Waiting for SCALE_STATUS_REQUEST msg"));
}

TEST_F(MiniLaneTreeBaggingTest, ATransactionBagsItemsAtAMovingBaseAndReportsAnExtraItemBetweenThem)
{
    OpenAt(1000);
    ASSERT_FALSE(HasFatalFailure());
    SellItem("A", 100, 120);
    PutWeight(1110);
    EXPECT_EQ(BagTexts{"A VALIDATED 110"}, LogLines());
    EXPECT_EQ(1110, Record().nNoActiveItemWeight);

    // An extra item between items, then taken away again.
    PutWeight(1310);
    ASSERT_TRUE(WaitForApp("SecurityMonitorData"));
    MiniLaneTreeTesting::MiniLaneRecord record = Record();
    EXPECT_EQ(BagAction::WAIT_FOR_EXTRA_ITEM_CLEAR, record.nAction);
    PutWeight(1112);
    ASSERT_TRUE(WaitForApp("SecurityMonitorData", 2));
    EXPECT_EQ((BagTexts{"EXTRA_ITEM_DETECTED 200 1110", "EXTRA_ITEM_CORRECTED 1110 2"}), MonitorLines());
    record = Record();
    EXPECT_EQ(BagAction::NO_LANE_ACTION, record.nAction);
    EXPECT_EQ(1110, record.nNoActiveItemWeight);

    // The next item weighs from the scale's weight at its scan.
    SellItem("B", 100, 120);
    PutWeight(1222);
    EXPECT_EQ((BagTexts{"A VALIDATED 110", "B VALIDATED 110"}), LogLines());
    record = Record();
    EXPECT_FALSE(record.bItem);
    EXPECT_EQ(1222, record.nNoActiveItemWeight);
    EXPECT_EQ(BagState::ACTIVE_TRANS_NO_ITEM, record.nState);
    EXPECT_EQ(2u, AppCount("ITEM_VALID_MSG"));
}

TEST_F(MiniLaneTreeBaggingTest, AnEarlyBagRemovalBetweenItemsIsReportedAndTheBagsReturnBeforeTheExtraItem)
{
    OpenAt(890);
    ASSERT_FALSE(HasFatalFailure());
    // The first item opens the transaction.
    SellItem("A", 100, 120);
    PutWeight(1000);
    ASSERT_EQ(BagTexts{"A VALIDATED 110"}, LogLines());
    PutWeight(800);
    ASSERT_TRUE(WaitForApp("SecurityMonitorData"));
    EXPECT_EQ(BagAction::WAIT_FOR_EXTRA_ITEM_CLEAR, Record().nAction);
    PutWeight(1300);
    ASSERT_TRUE(WaitForApp("SecurityMonitorData", 3));
    EXPECT_EQ((BagTexts{"EARLY_BAG_REMOVAL -200 1000", "EARLY_BAG_REPLACED 300 1000", "EXTRA_ITEM_DETECTED 300 1000"}),
              MonitorLines());
    // Back at the base: the platter is clear and the lane waits for items again.
    PutWeight(1000);
    ASSERT_TRUE(WaitForApp("SecurityMonitorData", 4));
    EXPECT_EQ("EXTRA_ITEM_CORRECTED 1000 0", MonitorLines().back());
    EXPECT_EQ(BagAction::NO_LANE_ACTION, Record().nAction);
}

// The first item of a transaction whose weight reaches the bagging area before its label
// reaches the lane: the lane, outside a transaction, clears its bagging area of the extra
// weight; the scan then starts the transaction with that weight as the item's, as a later
// item whose weight comes first is taken. A scan while the lane clears the bags of an
// ended transaction still waits for them.
TEST_F(MiniLaneTreeBaggingTest, AFirstItemWeighedBeforeItsScanStartsTheTransactionAndIsValidated)
{
    StartMiniLane(0);
    ASSERT_FALSE(HasFatalFailure());
    OpenLane();
    ASSERT_FALSE(HasFatalFailure());
    PutWeight(110);
    ASSERT_TRUE(WaitForApp("SecurityMonitorData"));
    EXPECT_EQ(BagTexts{"EXTRA_ITEM_DETECTED 110 0"}, MonitorLines());
    EXPECT_EQ(BagState::CLEARING_BAGGING_AREA, Record().nState);
    // The application asks for the area's status, as it does for an extra item outside a
    // transaction, before the scan reaches the lane.
    Command(MiniLaneItemHandler::REQUEST_SCALE_STATUS);
    SellItem("A", 100, 120);
    PutWeight(110);
    EXPECT_EQ(BagTexts{"A VALIDATED 110"}, LogLines());
    EXPECT_EQ(std::vector<std::string>{}, ErrorKeys());
    MiniLaneTreeTesting::MiniLaneRecord record = Record();
    EXPECT_EQ(BagState::ACTIVE_TRANS_NO_ITEM, record.nState);
    EXPECT_TRUE(record.bActiveTransaction);
    EXPECT_EQ(110, record.nNoActiveItemWeight);

    // The transaction ends with its bag in the area: the next scan is refused until the
    // area is clear.
    Command(MiniLaneItemHandler::TRANSACTION_COMPLETED_MSG);
    ASSERT_EQ(BagState::CLEARING_BAGGING_AREA, Record().nState);
    SellItem("B", 100, 120);
    EXPECT_EQ(BagTexts{"A VALIDATED 110"}, LogLines());
    // Refused, its records then name no item of the lane.
    EXPECT_EQ((std::vector<std::string>{"ITEM_ACTIVATION_NOT_ALLOWED", "INVALID_SECURTY_RECORD", "INVALID_POS_RECORD"}),
              ErrorKeys());
    EXPECT_EQ(BagState::CLEARING_BAGGING_AREA, Record().nState);
}

TEST_F(MiniLaneTreeBaggingTest, ASlightlyNegativeAreaBeingClearedIsReZeroedByTheTimerThread)
{
    m_options["AutoZeroTimeout"] = "1";
    m_options["MaxNegativeWeightForAutoZero"] = "50";
    StartMiniLane(0);
    ASSERT_FALSE(HasFatalFailure());
    OpenLane();
    ASSERT_FALSE(HasFatalFailure());
    // The application asked for the area's status and the lane waits for it to clear.
    OnLane([](MiniLaneItemHandler& lane) {
        MiniLaneItemHandler::ItemControlStr& list = MiniLaneTreeTesting::MiniLaneRecords::List(lane);
        list.State = BagState::CLEARING_BAGGING_AREA;
        list.Action = BagAction::WAIT_FOR_PLATTER_CLEAR;
        list.NewAction = BagAction::WAIT_FOR_PLATTER_CLEAR;
    });
    const size_t nRequestsBefore = UsbBoardSim::BoardRequests().size();
    PutWeight(-20);
    WaitForTimer(MiniLaneItemHandler::AUTO_ZERO_NEGATIVE_TIMER);
    ASSERT_FALSE(HasFatalFailure());
    const BagTexts all = UsbBoardSim::BoardRequests();
    const BagTexts requests(all.begin() + static_cast<long>(nRequestsBefore), all.end());
    EXPECT_EQ(1, std::count(requests.begin(), requests.end(), std::string("S1"))) << ::testing::PrintToString(requests);
    EXPECT_EQ(BagState::CLEARING_BAGGING_AREA, Record().nState);
    // The re-zeroed scale at zero clears the area.
    PutWeight(0);
    EXPECT_EQ(BagState::NO_ACTIVE_TRANSACTION, Record().nState);
    EXPECT_EQ(BagAction::NO_LANE_ACTION, Record().nAction);
}

} // namespace
