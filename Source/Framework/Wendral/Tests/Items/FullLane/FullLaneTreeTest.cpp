// The full lane on its real threads: the handler made by name in "ItemHandlerThread" with its
// own validation support, the board's arch and scale messages from the simulated board, the
// belt frames on a recording conveyor thread and the results on the recording application.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "FullLaneTimers.h"
#include "Items/FullLane/FullLaneTreeFixture.h"
#include "UsbBoardSimItems.h"

namespace
{
using namespace FullLaneTree;
namespace T = FullLaneTimers;
using Frames = std::vector<std::string>;

class FullLaneTreeScenarioTest : public FullLaneTreeTest
{
protected:
    // A scanned item with both records and its weight on the scale (250 by default), its
    // front belt started.
    void ReadyItem(const std::string& strId, const ItemSecurity& item = ItemSecurity(), int nWeight = 250,
                   int nQuantity = 1)
    {
        Scan(strId);
        SendSecurityRecord(strId, item);
        SendSaleRecord(strId, nQuantity);
        BoardSends(UsbBoardSim::ScaleMessage('0', nWeight, 0, false));
    }
    // The rear belt's stop timer (one of its generations) that is set; 0: none.
    unsigned int ActiveRearBeltTimer()
    {
        for (unsigned int nId = T::REAR_BELT_TIMER; nId < T::REAR_BELT_TIMER + 4; ++nId)
            if (TimerActive(nId))
                return nId;
        return 0;
    }
};

TEST_F(FullLaneTreeScenarioTest, ATallItemGoesFromScanToTheBaggingArea)
{
    StartFullLaneTree();
    ASSERT_FALSE(HasFatalFailure());
    ClearRecords();

    ReadyItem("A");
    ASSERT_TRUE(WaitForBelts({"2-0-0"}));

    // Weighed and measured in the front arch: the belt runs on and the lane waits for the
    // rear arch.
    BoardSends("aF1000000");
    BoardSends("aF2030010");
    ASSERT_TRUE(WaitForTimer(T::FRONT_TO_REAR_ARCH_TIMER));
    EXPECT_EQ((Frames{"2-0-0"}), Belts());

    BoardSends("aR1000000");
    ASSERT_TRUE(WaitForBelts({"2-0-0", "2-2-0"}));
    EXPECT_FALSE(TimerActive(T::FRONT_TO_REAR_ARCH_TIMER));

    BoardSends("aR2030000");
    ASSERT_TRUE(WaitForBelts({"2-0-0", "2-2-0", "1-2-0"}));
    ASSERT_TRUE(WaitForApp("cmd=ITEM_VALID_MSG"));
    const std::vector<std::string> results = AppLines("cmd=ITEM_VALID_MSG");
    ASSERT_EQ(1u, results.size());
    const std::string strResult = " cmd=ITEM_VALID_MSG request=A status=VALIDATED";
    EXPECT_EQ(strResult, results[0].substr(results[0].size() - std::min(results[0].size(), strResult.size())))
        << results[0];
    EXPECT_TRUE(AppLines("ITEM_REJECT_MSG").empty());

    // The rear belt stops at its timer.
    unsigned int nRearBelt = 0;
    ASSERT_TRUE(WaitUntil([&] { return (nRearBelt = ActiveRearBeltTimer()) != 0; }, std::chrono::seconds(10)));
    Expire(nRearBelt);
    ASSERT_TRUE(WaitForBelts({"2-0-0", "2-2-0", "1-2-0", "0-1-0"}));

    // The lane is at rest with no item: only then is tender mode granted.
    Command("START_TENDER_MODE");
    ASSERT_TRUE(WaitForApp("_RESPONSE"));
    EXPECT_EQ(1u, AppLines("ack=true").size());
    EXPECT_EQ(1u, AppLines("mode=TENDER_MODE").size());
}

TEST_F(FullLaneTreeScenarioTest, AWrongWeightAfterTheFrontBreakIsRejectedWhenThePauseEnds)
{
    StartFullLaneTree();
    ASSERT_FALSE(HasFatalFailure());
    ClearRecords();

    // 400 on the scale, which does not fit the item's 240 to 260.
    UsbBoardSim::SetScaleWeight('0', 400, 0);
    Scan("A");
    SendSecurityRecord("A");
    SendSaleRecord("A");
    ASSERT_TRUE(WaitForBelts({"2-0-0"}));

    // No weight yet at the front break: the belt stops to weigh and the scale is asked; its
    // wrong answer pauses the item for the shopper to put it right.
    BoardSends("aF1000000");
    ASSERT_TRUE(WaitForTimer(T::PAUSE_FOR_VALID_WGT_TIMER));
    ASSERT_TRUE(WaitForBelts({"2-0-0", "1-0-0"}));
    EXPECT_FALSE(TimerActive(T::WAIT_FOR_STABLE_WGT_TIME));
    Settle();
    EXPECT_TRUE(AppLines("request=A").empty()) << "nothing is decided during the pause";

    // Still wrong when the pause ends: the item is rejected for its weight and the scanner
    // disabled.
    Expire(T::PAUSE_FOR_VALID_WGT_TIMER);
    ASSERT_TRUE(WaitForApp("request=A status=REJECT_WEIGHT"));
    EXPECT_TRUE(WaitForApp("cmd=DISABLE_ITEM_PROCESSING_MSG"));
    EXPECT_TRUE(AppLines("ITEM_VALID_MSG").empty());
    // The reject's front wait stops the front belt once more (the reject then runs on by its
    // own timers).
    ASSERT_TRUE(WaitForTimer(T::REJECT_TIMER));
    ASSERT_TRUE(WaitUntil([&] { return Belts().size() >= 3; }, std::chrono::seconds(10)));
    const Frames belts = Belts();
    EXPECT_EQ((Frames{"2-0-0", "1-0-0", "1-0-0"}), Frames(belts.begin(), belts.begin() + 3));
}

TEST_F(FullLaneTreeScenarioTest, StartUpWaitsForTheBaggingAreaListenerThenStartsTheBelts)
{
    StartFullLaneTree(false);
    ASSERT_FALSE(HasFatalFailure());
    // Nobody listens: the lane keeps its listening timer and starts no belt when it ends.
    ASSERT_TRUE(WaitForTimer(T::WAIT_FOR_CONTROL_LISTENING_TIMER));
    Expire(T::WAIT_FOR_CONTROL_LISTENING_TIMER);
    Settle();
    EXPECT_TRUE(Belts().empty());
    EXPECT_FALSE(TimerActive(T::END_ORDER_TIMER));

    // The listener comes: the start-up belts run once and the lane leaves start-up.
    Listen();
    ASSERT_TRUE(WaitForBelts({"1-2-0"}));
    EXPECT_TRUE(WaitForTimer(T::END_ORDER_TIMER));
    Settle();
    EXPECT_EQ((Frames{"1-2-0"}), Belts());
    // The arches are asked for their status as the lane leaves start-up.
    const Frames seen = ConveyorSeen();
    EXPECT_NE(seen.end(), std::find(seen.begin(), seen.end(), "A2"));
}

TEST_F(FullLaneTreeScenarioTest, TenderModeIsGrantedOnlyToALaneAtRest)
{
    StartFullLaneTree();
    ASSERT_FALSE(HasFatalFailure());
    ClearRecords();

    Command("START_TENDER_MODE");
    ASSERT_TRUE(WaitForApp("_RESPONSE"));
    EXPECT_EQ(1u, AppLines("cmd=START_TENDER_RESPONSE ack=true nak=0 mode=TENDER_MODE").size());
    ASSERT_TRUE(WaitForBelts({"1-2-0"}));
    EXPECT_TRUE(WaitForTimer(T::END_ORDER_TIMER));

    // Leaving tender mode and scanning an item: the next request is declined.
    Command("STOP_TENDER_MODE");
    Scan("B");
    Command("START_TENDER_MODE");
    ASSERT_TRUE(WaitForApp("cmd=START_TENDER_RESPONSE", 2));
    const std::vector<std::string> answers = AppLines("cmd=START_TENDER_RESPONSE");
    EXPECT_NE(std::string::npos, answers.back().find("cmd=START_TENDER_RESPONSE ack=false nak=3 mode=NORMAL_MODE"))
        << answers.back();
}

TEST_F(FullLaneTreeScenarioTest, AfterTheShutDownPacketCommandsAndBoardMessagesChangeNothing)
{
    StartFullLaneTree();
    ASSERT_FALSE(HasFatalFailure());
    ClearRecords();

    PostInto("AppIH", ThesselFactory::GetThesselFactory()->GetNewEventPacket(EventPacket::PREPARE_FOR_SHUTDOWN_PACKET_ID,
                                                                             "App"));
    // The lane stops the belts as it prepares for the shut-down.
    ASSERT_TRUE(WaitUntil([&] { return !Belts().empty(); }, std::chrono::seconds(10)));

    ReadyItem("A");
    Command("START_TENDER_MODE");
    BoardSends("aF1000000");
    Settle();
    EXPECT_TRUE(AppLines("_RESPONSE").empty());
    EXPECT_TRUE(AppLines("cmd=ITEM_").empty());
    // The belts were stopped and stay so.
    for (const std::string& strBelts : Belts())
        EXPECT_EQ("1-1-0", strBelts);
}

// The lane's own validation judges the weight on the scale by the item's security record:
// each end of the range, just outside it, and a quantity item, whose range is the record's
// times the quantity sold. A weight inside goes through both arches and is validated (a
// quantity item, of several breaks, by its own timer once past the rear arch). One outside
// is rejected for its weight once the shopper has had time to put it right: a single item
// waits in the front arch, a quantity item for the shopper's entry before it sets off.
struct WeightCase
{
    const char* szName;
    const char* szItemType;
    int nQuantity;
    int nWeight;
    bool bValid;
    // The wait that ends in the reject, expired by the test.
    unsigned int nShopperWait;
};

void PrintTo(const WeightCase& c, std::ostream* pOut)
{
    *pOut << c.szName;
}

class FullLaneTreeWeightTest : public FullLaneTreeScenarioTest, public testing::WithParamInterface<WeightCase>
{
};

TEST_P(FullLaneTreeWeightTest, TheWeightOnTheScaleIsJudgedByTheItemsRecord)
{
    const WeightCase& c = GetParam();
    StartFullLaneTree();
    ASSERT_FALSE(HasFatalFailure());
    ClearRecords();

    ItemSecurity item; // 240 to 260
    item.szItemType = c.szItemType;
    // The scale answers with the same weight if the lane asks.
    UsbBoardSim::SetScaleWeight('0', c.nWeight, 0);
    ReadyItem("A", item, c.nWeight, c.nQuantity);
    if (c.bValid)
    {
        ASSERT_TRUE(WaitForBelts({"2-0-0"})) << testing::PrintToString(Belts());
        BoardSends("aF1000000");
        BoardSends("aF2030010");
        BoardSends("aR1000000");
        ASSERT_TRUE(WaitForBelts({"2-0-0", "2-2-0"})) << testing::PrintToString(Belts());
        BoardSends("aR2030000");
        ASSERT_TRUE(WaitForApp("cmd=ITEM_VALID_MSG"));
        EXPECT_EQ(1u, AppLines("cmd=ITEM_VALID_MSG request=A status=VALIDATED").size());
        EXPECT_TRUE(WaitForBelts({"2-0-0", "2-2-0", "1-2-0"}));
        EXPECT_TRUE(AppLines("REJECT_MSG").empty());
        return;
    }
    if (c.nShopperWait == T::PAUSE_FOR_VALID_WGT_TIMER)
    {
        ASSERT_TRUE(WaitForBelts({"2-0-0"})) << testing::PrintToString(Belts());
        BoardSends("aF1000000");
        ASSERT_TRUE(WaitForBelts({"2-0-0", "1-0-0"})) << testing::PrintToString(Belts());
    }
    ASSERT_TRUE(WaitForTimer(c.nShopperWait));
    // The shopper's entry is timed from the sale record; the scale's reading and its answer to
    // the lane's weight request come by the board, so the lane has taken both before the wait
    // ends (an expiry ahead of them finds nothing on the belt).
    if (c.nShopperWait == T::SHOPPER_ENTRY_TIMER)
    {
        ASSERT_TRUE(WaitForTrace("IH:SecurityScale Stable Wt - " + std::to_string(c.nWeight) + " ", 2));
    }
    Settle();
    EXPECT_TRUE(AppLines("request=A").empty()) << "nothing is decided while the shopper may put it right";
    Expire(c.nShopperWait);
    ASSERT_TRUE(WaitForApp("request=A status=REJECT_WEIGHT")) << testing::PrintToString(AppLines(""));
    EXPECT_EQ(1u, AppLines("request=A").size());
    EXPECT_TRUE(AppLines("cmd=ITEM_VALID_MSG").empty());
}

INSTANTIATE_TEST_SUITE_P(
    Weights, FullLaneTreeWeightTest,
    testing::Values(WeightCase{"AtTheLowEnd", "NORMAL", 1, 240, true, 0},
                    WeightCase{"AtTheHighEnd", "NORMAL", 1, 260, true, 0},
                    WeightCase{"JustBelow", "NORMAL", 1, 239, false, T::PAUSE_FOR_VALID_WGT_TIMER},
                    WeightCase{"JustAbove", "NORMAL", 1, 261, false, T::PAUSE_FOR_VALID_WGT_TIMER},
                    WeightCase{"ThreeOfAQuantityItemAtTheLowEnd", "QUANTITY_REQUIRED", 3, 720, true, 0},
                    WeightCase{"ThreeOfAQuantityItemAtTheHighEnd", "QUANTITY_REQUIRED", 3, 780, true, 0},
                    WeightCase{"JustAboveThree", "QUANTITY_REQUIRED", 3, 781, false, T::SHOPPER_ENTRY_TIMER}),
    [](const testing::TestParamInfo<WeightCase>& info) { return std::string(info.param.szName); });

} // namespace
