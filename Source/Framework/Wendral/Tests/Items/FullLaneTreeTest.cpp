// The full lane on its real threads: the handler made by name in "ItemHandlerThread" with its
// own validation support, the board's arch and scale messages from the simulated board, the
// belt frames on a recording conveyor thread and the results on the recording application.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "FullLaneTimers.h"
#include "Items/FullLaneTreeFixture.h"

namespace
{
using namespace FullLaneTree;
namespace T = FullLaneTimers;
using Frames = std::vector<std::string>;

class FullLaneTreeScenarioTest : public FullLaneTreeTest
{
protected:
    // A scanned item with both records and its 250 on the scale, its front belt started.
    void ReadyItem(const std::string& strId, const ItemSecurity& item = ItemSecurity())
    {
        Scan(strId);
        SendSecurityRecord(strId, item);
        SendSaleRecord(strId);
        BoardSends("s0000025000");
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

    BoardSends("aF1000000");
    BoardSends("aF2030010");
    ASSERT_TRUE(WaitForTrace("IH:Weight Valid - at FullLaneMotionEventEnum::FRONT_BREAK"));
    ASSERT_TRUE(WaitUntil([&] { return TimerActive(T::FRONT_TO_REAR_ARCH_TIMER); }, std::chrono::seconds(10)));

    BoardSends("aR1000000");
    ASSERT_TRUE(WaitForBelts({"2-0-0", "2-2-0"}));
    EXPECT_FALSE(TimerActive(T::FRONT_TO_REAR_ARCH_TIMER));

    BoardSends("aR2030000");
    ASSERT_TRUE(WaitForBelts({"2-0-0", "2-2-0", "1-2-0"}));
    ASSERT_TRUE(WaitForApp("cmd=ITEM_VALID_MSG"));
    EXPECT_EQ(1u, AppLines("cmd=ITEM_VALID_MSG request=A status=VALIDATED").size());
    EXPECT_TRUE(AppLines("ITEM_REJECT_MSG").empty());

    // The rear belt stops at its timer.
    const unsigned int nRearBelt = ActiveRearBeltTimer();
    ASSERT_NE(0u, nRearBelt);
    Expire(nRearBelt);
    ASSERT_TRUE(WaitForBelts({"2-0-0", "2-2-0", "1-2-0", "0-1-0"}));

    // The lane is at rest with no item: only then is tender mode granted.
    Command("START_TENDER_MODE");
    ASSERT_TRUE(WaitForApp("_RESPONSE"));
    EXPECT_EQ(1u, AppLines("ack=true").size());
    EXPECT_EQ(1u, AppLines("mode=TENDER_MODE").size());
}

} // namespace
