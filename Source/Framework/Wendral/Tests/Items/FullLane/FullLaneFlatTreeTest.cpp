// A flat item on the full lane's real threads: the security record's height data call it
// flat, the lane's own validation support weighs it, and the simulated board's scale
// message and the lane's timers carry it to the bagging area.
#include <gtest/gtest.h>

#include <string>

#include "FullLaneTimers.h"
#include "Items/FullLane/FullLaneTreeFixture.h"

namespace
{
using namespace FullLaneTree;
namespace T = FullLaneTimers;

class FullLaneFlatTreeTest : public FullLaneTreeTest
{
protected:
    void SendFlatSecurityRecord(const std::string& strId)
    {
        std::string strXml = SecurityRecordXml(strId, ItemSecurity());
        strXml.replace(strXml.find("<ActiveHeights>"), 0, "<FlatItem>1</FlatItem>");
        Command(ItemHandlerDeviceBase::SECURITY_RECORD_RECEIVED_MSG, strXml);
    }
};

TEST_F(FullLaneFlatTreeTest, AFlatItemIsWeighedAndBaggedByItsTimers)
{
    StartFullLaneTree();
    ASSERT_FALSE(HasFatalFailure());
    ClearRecords();

    Scan("A");
    SendFlatSecurityRecord("A");
    SendSaleRecord("A");
    // Both records in and no weight yet: the on-belt timer runs.
    ASSERT_TRUE(WaitForTimer(T::ITEM_ON_BELT_TIMER));
    // The valid weight hands the item from the on-belt timer to the rear-belt one; the lane
    // sets the new timer before it kills the old, so wait for both.
    BoardSends("s0000025000");
    ASSERT_TRUE(WaitUntil([&] { return TimerActive(T::START_REAR_BELT_TIMER) && !TimerActive(T::ITEM_ON_BELT_TIMER); },
                          std::chrono::seconds(10)));
    ASSERT_TRUE(WaitForBelts({"2-0-0"}));

    Expire(T::START_REAR_BELT_TIMER);
    ASSERT_TRUE(WaitForTimer(T::FLAT_ITEM_VALIDATION_TIMER));
    ASSERT_TRUE(WaitForBelts({"2-0-0", "2-2-0"}));

    Expire(T::FLAT_ITEM_VALIDATION_TIMER);
    ASSERT_TRUE(WaitForApp("cmd=ITEM_VALID_MSG"));
    EXPECT_EQ(1u, AppLines("cmd=ITEM_VALID_MSG request=A status=VALIDATED").size());
    EXPECT_TRUE(AppLines("ITEM_REJECT_MSG").empty());
    EXPECT_EQ(1u, CaptureCount("IH:FLAT_ITEM_VALIDATION_TIMER Event - FINAL Validation of FLAT Item - A "));
}

} // namespace
