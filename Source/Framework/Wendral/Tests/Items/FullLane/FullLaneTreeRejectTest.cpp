// Rejects and throw-through on the full lane's real threads: the board's arch and scale
// messages from the simulated board, the belt frames on the recording conveyor thread, the
// results and messages on the recording application.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "FullLaneTimers.h"
#include "Items/FullLane/FullLaneTreeFixture.h"

namespace
{
using namespace FullLaneTree;
namespace T = FullLaneTimers;

class FullLaneTreeRejectTest : public FullLaneTreeTest
{
protected:
    void SetUp() override
    {
        FullLaneTreeTest::SetUp();
        m_options["ToleranceForWeightRequiredItems"] = "20";
        // Every item is checked; none skips security by the draw.
        m_options["LaneType"] = "LTYPE_FULL_LANE";
        m_options["PercentChanceForSecurityCheckPerItemOnFullLanes"] = "100";
    }
    bool WaitForLastBelt(const std::string& strFrame)
    {
        return WaitUntil(
            [&] {
                const std::vector<std::string> belts = Belts();
                return !belts.empty() && belts.back() == strFrame;
            },
            std::chrono::seconds(10));
    }
    void TearDown() override
    {
        if (HasFailure())
            for (const std::string& strLine : AppLines(""))
                printf("APP %s\n", strLine.c_str());
        if (HasFailure())
            for (const auto& line : CaptureRecord::Get().Lines())
                if (line.strText.find("IH") != std::string::npos)
                    printf("TRACE %s\n", line.strText.c_str());
        FullLaneTreeTest::TearDown();
    }
};

TEST_F(FullLaneTreeRejectTest, AnItemOfTheWrongWeightIsRunBackToTheShopper)
{
    StartFullLaneTree();
    ASSERT_FALSE(HasFatalFailure());
    ClearRecords();

    // 400 on the scale for an item of 240 to 260, weighed as it rides to the front arch: the
    // belt stops there and the lane pauses for the shopper to put it right.
    UsbBoardSim::SetScaleWeight('0', 400, 0);
    Scan("A");
    SendSecurityRecord("A");
    SendSaleRecord("A");
    BoardSends(UsbBoardSim::ScaleMessage('0', 400, 0, false));
    ASSERT_TRUE(WaitForLastBelt("2-0-0"));
    BoardSends("aF1000000");
    ASSERT_TRUE(WaitForTimer(T::PAUSE_FOR_VALID_WGT_TIMER));
    ASSERT_TRUE(WaitForLastBelt("1-0-0"));
    Settle();
    EXPECT_TRUE(AppLines("request=A").empty()) << "nothing is decided during the pause";

    // Still wrong: rejected, its result sent at once since its sale record is in.
    Expire(T::PAUSE_FOR_VALID_WGT_TIMER);
    ASSERT_TRUE(WaitForApp("request=A status=REJECT_WEIGHT"));
    ASSERT_TRUE(WaitForTimer(T::REJECT_TIMER));
    EXPECT_TRUE(AppLines("CANCEL_SHOPPER_ENTRY_DIALOGS_MSG").empty());

    Expire(T::REJECT_TIMER);
    ASSERT_TRUE(WaitForLastBelt("3-0-0"));
    ASSERT_TRUE(WaitForTimer(T::GROSS_BELT_TIMER));

    // Back out of the front arch and taken off the scale: the reject is complete.
    BoardSends("aF2000000");
    Settle();
    EXPECT_TRUE(AppLines("cmd=BELTS_CLEAR_MSG").empty()) << "the item is still on the scale";
    UsbBoardSim::SetScaleWeight('0', 0, 0);
    BoardSends("s0000000000");
    ASSERT_TRUE(WaitForApp("cmd=BELTS_CLEAR_MSG"));
    // Only the front belt stops; the rear belt's own timer may stop it later. The stop may
    // reach the board after the application heard the belts clear.
    std::vector<std::string> belts;
    ASSERT_TRUE(WaitUntil(
        [&] {
            belts = Belts();
            const auto itBack = std::find(belts.begin(), belts.end(), "3-0-0");
            return itBack != belts.end() && itBack + 1 != belts.end();
        },
        std::chrono::seconds(10)));
    EXPECT_EQ("1-0-0", *(std::find(belts.begin(), belts.end(), "3-0-0") + 1));
    EXPECT_FALSE(TimerActive(T::GROSS_BELT_TIMER));
    EXPECT_EQ(1u, AppLines("request=A").size());
}

TEST_F(FullLaneTreeRejectTest, AnUnscannedObjectIsRunBackOutThroughTheFrontArch)
{
    StartFullLaneTree();
    ASSERT_FALSE(HasFatalFailure());
    BoardSends("s0000000000");
    ClearRecords();

    BoardSends("aF1000000");
    ASSERT_TRUE(WaitForApp("cmd=NO_ITEM_REJECT_MSG"));
    ASSERT_TRUE(WaitForTimer(T::WAIT_TIMER));
    ASSERT_TRUE(WaitForLastBelt("1-1-0"));
    BoardSends("aF2000000");
    ASSERT_TRUE(WaitForTrace("IH:  ThrowThruReject: WAIT_FOR_TT_TIMEOUT: FRONT_ARCH_UNBREAK"));

    Expire(T::WAIT_TIMER);
    ASSERT_TRUE(WaitForLastBelt("3-1-0"));
    ASSERT_TRUE(WaitForTimer(T::RETRIEVE_ITEM_TIMER));

    BoardSends("aF1000000");
    ASSERT_TRUE(WaitForTrace("IH:  ThrowThruReject: REJECT_THROW_THRU: FRONT_ARCH_BREAK - FB Count = 0"));
    BoardSends("aF2000000");
    ASSERT_TRUE(WaitForApp("cmd=BELTS_CLEAR_MSG"));
    EXPECT_TRUE(WaitForLastBelt("1-1-0"));
    EXPECT_FALSE(TimerActive(T::RETRIEVE_ITEM_TIMER));
}

} // namespace
