// A pass-around item on the full lane's real threads: the security record's pass-around
// setting makes the lane's own support choose the transport, the scale comes from the
// simulated board, and the results reach the recording application.
#include <gtest/gtest.h>

#include <chrono>
#include <string>

#include "FullLaneTimers.h"
#include "Items/FullLane/FullLaneTreeFixture.h"

namespace
{
using namespace FullLaneTree;
namespace T = FullLaneTimers;

class FullLaneTreeItemKindsTest : public FullLaneTreeTest
{
protected:
    // The item's on-belt timer (one of its three ids) once it is set; 0: none in time.
    unsigned int OnBeltTimer()
    {
        unsigned int nFound = 0;
        WaitUntil(
            [&] {
                for (unsigned int nId = T::ITEM_ON_BELT_TIMER; nId < T::ITEM_ON_BELT_TIMER + 3; ++nId)
                    if (TimerActive(nId))
                        nFound = nId;
                return nFound != 0;
            },
            std::chrono::seconds(10));
        return nFound;
    }
};

TEST_F(FullLaneTreeItemKindsTest, APassAroundRetriesWhileTheScaleMovesThenCompletesOnAnEmptyLane)
{
    StartFullLaneTree();
    ASSERT_FALSE(HasFatalFailure());
    ClearRecords();

    Scan("P");
    std::string strRecord = SecurityRecordXml("P", ItemSecurity());
    strRecord.insert(strRecord.find("</SecurityRecord>"), "<PassaroundFull>1</PassaroundFull>");
    Command(ItemHandlerDeviceBase::SECURITY_RECORD_RECEIVED_MSG, strRecord);
    SendSaleRecord("P");
    const unsigned int nOnBelt = OnBeltTimer();
    ASSERT_NE(0u, nOnBelt);

    // The scale still moves when the on-belt timer ends: the first check fails.
    BoardSends("s0100000000");
    ASSERT_TRUE(WaitForTrace("IH:SecurityScale FullLaneMotionEventEnum::IN_MOTION"));
    Expire(nOnBelt);
    ASSERT_TRUE(WaitForApp("cmd=PASS_AROUND_ERROR_MSG"));
    ASSERT_TRUE(WaitForTimer(T::PASS_AROUND_TIMER));
    EXPECT_TRUE(AppLines("cmd=ITEM_VALID_MSG").empty());

    // At the retry only the arches count, and both are clear.
    Expire(T::PASS_AROUND_TIMER);
    ASSERT_TRUE(WaitForApp("cmd=ITEM_VALID_MSG"));
    const std::vector<std::string> results = AppLines("cmd=ITEM_VALID_MSG");
    ASSERT_EQ(1u, results.size());
    EXPECT_NE(std::string::npos, results[0].find("request=P status=VALIDATED")) << results[0];
    EXPECT_EQ(1u, AppLines("cmd=PASS_AROUND_ERROR_MSG").size());
    EXPECT_TRUE(AppLines("ITEM_REJECT_MSG").empty());
}

} // namespace
