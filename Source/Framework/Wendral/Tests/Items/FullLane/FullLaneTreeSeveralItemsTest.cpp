// Two items on the full lane on its real threads: the simulated board's arch and scale
// messages, the handler made by name with its own validation support, the belts on a
// recording conveyor thread and the results on the recording application.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "Items/FullLane/FullLaneTreeFixture.h"

namespace
{
using namespace FullLaneTree;

class FullLaneTreeSeveralItemsTest : public FullLaneTreeTest
{
protected:
    void SetUp() override
    {
        FullLaneTreeTest::SetUp();
        // What is left of the scale after the valid items belongs to the next item from 100
        // on, so B's 250 reaches it.
        m_options["ToleranceForWeightRequiredItems"] = "100";
    }
    void RecordsFor(const std::string& strId)
    {
        Scan(strId);
        SendSecurityRecord(strId);
        SendSaleRecord(strId);
    }
    // The belt frames begin with these (the rear belt's own stop may follow later).
    bool WaitForBeltsFrom(const std::vector<std::string>& belts)
    {
        return WaitUntil(
            [&] {
                const std::vector<std::string> seen = Belts();
                return seen.size() >= belts.size() && std::equal(belts.begin(), belts.end(), seen.begin());
            },
            std::chrono::seconds(10));
    }
    // The follow processor has handled this event for the item.
    static bool WaitForFollow(const char* szEvent, const std::string& strId)
    {
        return WaitForTrace(std::string("-->ProcessMultFollowNormalItem, Motion = ") + szEvent + ", Item#=" + strId);
    }
};

TEST_F(FullLaneTreeSeveralItemsTest, TheLeadIsBaggedAndTheItemBehindItTakesOver)
{
    StartFullLaneTree();
    ASSERT_FALSE(HasFatalFailure());
    ClearRecords();

    RecordsFor("A");
    ScaleReads(250);
    ASSERT_TRUE(WaitForBelts({"2-0-0"}));
    BoardSends("aF1000000");
    BoardSends("aF2030010");
    ASSERT_TRUE(WaitForTrace("IH:Weight Valid - at FullLaneMotionEventEnum::FRONT_BREAK"));

    // B behind it: its records and its share of the scale go to the follow processor.
    RecordsFor("B");
    ASSERT_TRUE(WaitForFollow("POS_REC_RCV", "B"));
    // B's sale record asks the scale for its weight. The answer (A's 250) comes first: one
    // that came after B's own reading would take B's weight back off the scale.
    ASSERT_TRUE(WaitForTrace("IH:SecurityScale Stable Wt - 250", 2));
    ScaleReads(500);
    ASSERT_TRUE(WaitForTrace("IH:Sub wt for each valid item,  cur wt - 250")); // A's 250 taken off
    ASSERT_TRUE(WaitForFollow("VALID_WEIGHT", "B"));

    // A into the rear arch while B enters the front arch.
    BoardSends("aR1000000");
    ASSERT_TRUE(WaitForBeltsFrom({"2-0-0", "2-2-0"}));
    BoardSends("aF1000000");
    ASSERT_TRUE(WaitForFollow("FRONT_BREAK", "B"));

    // A leaves the rear arch: bagged, and B, held to be carried on, takes over.
    BoardSends("aR2030000");
    ASSERT_TRUE(WaitForApp("cmd=ITEM_VALID_MSG request=A status=VALIDATED"));
    ASSERT_TRUE(WaitForTrace("IH:MC: Return to Single Item Processing!!!"));
    ASSERT_TRUE(WaitForBeltsFrom({"2-0-0", "2-2-0", "2-0-0"}));

    BoardSends("aF2030010");
    BoardSends("aR1000000");
    BoardSends("aR2030000");
    ASSERT_TRUE(WaitForApp("cmd=ITEM_VALID_MSG request=B status=VALIDATED"));
    ASSERT_TRUE(WaitForBeltsFrom({"2-0-0", "2-2-0", "2-0-0", "2-2-0", "1-2-0"}));
    EXPECT_EQ(2u, AppLines("cmd=ITEM_VALID_MSG").size());
    EXPECT_TRUE(AppLines("ITEM_REJECT_MSG").empty());
    EXPECT_EQ(0u, CaptureCount("Confused mode requested"));
}

} // namespace
