// The mini lane's item decisions on its real device thread in a lane tree on the simulated
// board: scans, security and sale records from the application, weights from the board's
// scale and timer expiries from the timer thread.
#include <chrono>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "Items/MiniLane/MiniLaneTreeFixture.h"

namespace
{

using MiniLaneTreeTesting::MiniLaneTreeTest;
using TreeState = MiniLaneItemHandlerStateEnum;
using TreeAction = MiniLaneItemHandlerActionEnum;
using TreeVerdict = MiniLaneItemHandlerSupport;

class MiniLaneTreeItemTest : public MiniLaneTreeTest
{
protected:
    void SetUp() override
    {
        MiniLaneTreeTest::SetUp();
        // Not-in-bag supervision long enough that its timers cannot cut into a scenario
        // about something else; the not-in-bag scenario sets its own.
        m_options["NumNIBforGeneralItems"] = "1";
        m_options["NIBGeneralItemsAudio1"] = "30";
    }

    // The lane open at base weight 1000, in a transaction.
    void OpenAt1000()
    {
        StartMiniLane(1000);
        ASSERT_FALSE(HasFatalFailure());
        OpenLane();
        ASSERT_FALSE(HasFatalFailure());
        StartTransaction();
    }

    // The item log results App received: "status measured-weight" each.
    std::vector<std::string> LogLines()
    {
        std::vector<std::string> lines;
        for (const MiniLaneTreeTesting::AppMessage& result : LogResults())
            lines.push_back(result.Data("//ValidationStatus") + " " + result.Data("//MeasuredWeight"));
        return lines;
    }
};

TEST_F(MiniLaneTreeItemTest, ARightWeightAfterTheSaleValidatesTheItem)
{
    OpenAt1000();
    ASSERT_FALSE(HasFatalFailure());
    SellItem("A", 100, 120);
    MiniLaneTreeTesting::MiniLaneRecord record = Record();
    ASSERT_TRUE(record.bItem);
    EXPECT_EQ(TreeState::ITEM_IN_PROCESS, record.nState);
    EXPECT_EQ(1000, record.nItemBaseWeight);
    EXPECT_EQ(TreeVerdict::NOT_VALIDATED, record.nValidItem);

    PutWeight(1110);
    // The motion control completes it: logged valid, removed, the lane idle at the new base.
    const std::vector<MiniLaneTreeTesting::AppMessage> results = LogResults();
    ASSERT_EQ(1u, results.size());
    EXPECT_EQ("ITEM_VALID_MSG", results[0].strCommand.empty() ? results[0].strId : results[0].strCommand);
    EXPECT_EQ("VALIDATED", results[0].Data("//ValidationStatus"));
    EXPECT_EQ("110", results[0].Data("//MeasuredWeight"));
    ASSERT_TRUE(WaitForApp(ItemHandlerDeviceBase::READY_NEXT_ITEM_MSG));
    record = Record();
    EXPECT_FALSE(record.bItem);
    EXPECT_EQ(0, record.nNumItems);
    EXPECT_EQ(1110, record.nNoActiveItemWeight);
    EXPECT_EQ(TreeState::ACTIVE_TRANS_NO_ITEM, record.nState);
    EXPECT_EQ(TreeAction::NO_LANE_ACTION, record.nAction);
}

// The board's scanner thread beside the lane: its label reaches the application and puts the
// lane in its pre-scan state, and the item the application sells on it validates.
TEST_F(MiniLaneTreeItemTest, ALabelAtTheBoardScannerReachesTheApplicationAndTheItemSoldOnItValidates)
{
    StartMiniLaneWithScanner(1000);
    ASSERT_FALSE(HasFatalFailure());
    EnableScanner();
    ASSERT_FALSE(HasFatalFailure());
    OpenLane();
    ASSERT_FALSE(HasFatalFailure());
    StartTransaction();

    ASSERT_TRUE(Label("036000291452"));
    ASSERT_TRUE(MiniLaneTreeTesting::WaitUntil(
        [&] { return ScannerEvents(DeviceControlPacket::DEVICE_DATA_RECEIVED_PACKET_ID) == 1; }, kWait));
    // The scanner told the lane before it sent the event.
    EXPECT_EQ(TreeState::PRE_SCAN, Record().nState);
    SellItem("036000291452", 100, 120);
    PutWeight(1110);
    EXPECT_EQ((std::vector<std::string>{"VALIDATED 110"}), LogLines());
    EXPECT_FALSE(Record().bItem);
}

TEST_F(MiniLaneTreeItemTest, AWeightStillMovingIsNotJudgedAndABagTakenOutIsReported)
{
    OpenAt1000();
    ASSERT_FALSE(HasFatalFailure());
    SellItem("A", 100, 120);
    PutWeight(1110, false);
    MiniLaneTreeTesting::MiniLaneRecord record = Record();
    EXPECT_EQ(TreeVerdict::NOT_VALIDATED, record.nValidItem);
    EXPECT_EQ(TreeAction::PROCESS_LEAD_ITEM, record.nNewAction);
    EXPECT_EQ(1000, record.nTotalWeight);

    // The bag taken out after the sale: re-checked, then reported to the monitor.
    PutWeight(990);
    record = Record();
    EXPECT_EQ(TreeAction::STOP_FOR_VALIDATION, record.nNewAction);
    EXPECT_EQ(-10, record.nMeasuredWeight);
    WaitForTimer(30);
    ASSERT_FALSE(HasFatalFailure());
    ASSERT_TRUE(WaitForApp("SecurityMonitorData"));
    EXPECT_EQ("EARLY_BAG_REMOVAL", AppMessages("SecurityMonitorData")[0].Data("//SecurityMessage"));
    EXPECT_EQ(MiniLaneCorrectionStateEnum::ICS_EARLY_BAG_REMOVAL, Record().nCorrectionState);
}

TEST_F(MiniLaneTreeItemTest, AnItemNotBaggedIsPromptedTwiceAtTheConfiguredSecondsThenAcceptedAsInvalid)
{
    m_options["NumNIBforGeneralItems"] = "2";
    m_options["NIBGeneralItemsAudio1"] = "1";
    m_options["NIBGeneralItemsAudio2"] = "1";
    m_options["AddlGeneralItemsTime"] = "0";
    OpenAt1000();
    ASSERT_FALSE(HasFatalFailure());
    SellItem("A", 100, 120);
    const auto sold = std::chrono::steady_clock::now();
    auto secondsSinceSale = [&] {
        return std::chrono::duration<double>(std::chrono::steady_clock::now() - sold).count();
    };

    ASSERT_TRUE(WaitForApp(ItemHandlerDeviceBase::PLAY_NOT_ON_BELT_AUDIO1_MSG));
    EXPECT_GE(secondsSinceSale(), 0.9);
    EXPECT_EQ(0u, AppCount(ItemHandlerDeviceBase::PLAY_NOT_ON_BELT_AUDIO2_MSG));
    EXPECT_EQ(TreeAction::PROCESS_LEAD_ITEM, Record().nNewAction);

    ASSERT_TRUE(WaitForApp(ItemHandlerDeviceBase::PLAY_NOT_ON_BELT_AUDIO2_MSG));
    EXPECT_GE(secondsSinceSale(), 1.9);
    // The grace half second after the second prompt, then the verdict.
    WaitForTimer(14, 3);
    ASSERT_FALSE(HasFatalFailure());
    EXPECT_GE(secondsSinceSale(), 2.4);
    // Accepted as invalid: logged not in the bag and removed.
    EXPECT_EQ((std::vector<std::string>{"VALIDATED_NOT_IN_BAG 0"}), LogLines());
    const MiniLaneTreeTesting::MiniLaneRecord record = Record();
    EXPECT_FALSE(record.bItem);
    EXPECT_EQ(TreeState::ACTIVE_TRANS_NO_ITEM, record.nState);
    EXPECT_EQ(1u, AppCount(ItemHandlerDeviceBase::PLAY_NOT_ON_BELT_AUDIO1_MSG));
    EXPECT_EQ(1u, AppCount(ItemHandlerDeviceBase::PLAY_NOT_ON_BELT_AUDIO2_MSG));
}

TEST_F(MiniLaneTreeItemTest, AWrongWeightIsRecheckedEverySecondUntilTheWrongItemLimit)
{
    m_options["WrongItemTimeout"] = "1";
    OpenAt1000();
    ASSERT_FALSE(HasFatalFailure());
    SellItem("A", 100, 120);
    PutWeight(1200);
    MiniLaneTreeTesting::MiniLaneRecord record = Record();
    // Held: the weight the motion control asked for again reads as not yet judged while the
    // re-check pauses.
    EXPECT_EQ(TreeVerdict::NOT_VALIDATED, record.nValidItem);
    EXPECT_EQ(TreeAction::STOP_FOR_VALIDATION, record.nNewAction);
    EXPECT_EQ(MiniLaneCorrectionStateEnum::ICS_INVALID, record.nCorrectionState);
    ASSERT_TRUE(WaitForApp("SecurityMonitorData"));
    EXPECT_EQ("WRONG_ITEM", AppMessages("SecurityMonitorData")[0].Data("//SecurityMessage"));

    // "WrongItemTimeout" 1: the re-checks compare 0 and 1 and pause again, the third gives
    // the verdict.
    for (size_t nExpiry = 1; nExpiry <= 2; ++nExpiry)
    {
        WaitForTimer(30, nExpiry);
        ASSERT_FALSE(HasFatalFailure());
        record = Record();
        EXPECT_EQ(TreeAction::STOP_FOR_VALIDATION, record.nNewAction) << nExpiry;
        EXPECT_EQ(static_cast<int>(nExpiry), record.nExceptionTimerCount);
    }
    WaitForTimer(30, 3);
    ASSERT_FALSE(HasFatalFailure());
    // Accepted as invalid: a weight failure is logged as such yet sent as a valid item.
    EXPECT_EQ((std::vector<std::string>{"VALIDATED_WEIGHT_ERROR 200"}), LogLines());
    EXPECT_EQ("ITEM_VALID_MSG", LogResults()[0].strCommand);
    record = Record();
    EXPECT_FALSE(record.bItem);
    EXPECT_EQ(1200, record.nNoActiveItemWeight);
}

TEST_F(MiniLaneTreeItemTest, AWeightThatTurnsRightDuringThePauseIsValidated)
{
    OpenAt1000();
    ASSERT_FALSE(HasFatalFailure());
    SellItem("A", 100, 120);
    PutWeight(1200);
    EXPECT_EQ(TreeAction::STOP_FOR_VALIDATION, Record().nNewAction);
    // The held item's weight is asked for again; the right one completes it.
    PutWeight(1110);
    ASSERT_TRUE(MiniLaneTreeTesting::WaitUntil([&] { return !LogLines().empty(); }, kWait));
    EXPECT_EQ((std::vector<std::string>{"VALIDATED 110"}), LogLines());
    EXPECT_EQ(1110, Record().nNoActiveItemWeight);
}

TEST_F(MiniLaneTreeItemTest, AScanWithoutATransactionStartsOneAndASecondScanIsRefused)
{
    StartMiniLane(1000);
    ASSERT_FALSE(HasFatalFailure());
    OpenLane();
    ASSERT_FALSE(HasFatalFailure());
    const size_t nRequests = WeightRequests();
    Scan("A");
    MiniLaneTreeTesting::MiniLaneRecord record = Record();
    EXPECT_EQ(TreeState::ITEM_IN_PROCESS, record.nState);
    EXPECT_TRUE(record.bActiveTransaction);
    ASSERT_TRUE(record.bItem);
    EXPECT_EQ("A", record.strRequestId);
    EXPECT_EQ(1000, record.nItemBaseWeight);
    // The item's weight was asked for and its answer handled.
    EXPECT_EQ(nRequests + 1, WeightRequests());
    EXPECT_EQ(1u, CaptureCount("IH: Scale NOT zero @ Start of Transaction - 1000"));

    Scan("B");
    EXPECT_EQ((std::vector<std::string>{"ITEM_ACTIVATION_NOT_ALLOWED"}), ErrorKeys());
    EXPECT_EQ(1u, CaptureCount("IH: Not Enough Item Buckets!!!"));
    record = Record();
    EXPECT_EQ(TreeState::ITEM_IN_PROCESS, record.nState);
    EXPECT_EQ(1, record.nNumItems);
    EXPECT_EQ("A", record.strRequestId);
}

} // namespace
