// What each expired timer id means to the full lane.
#include <gtest/gtest.h>

#include "FullLaneTimers.h"
#include "SpelgarEnums.h"

namespace
{
namespace FLT = FullLaneTimers;

TEST(FullLaneTimersTest, ExpiryTable)
{
    struct Case
    {
        // The timer id passed to ClassifyExpiry; the other members are the four fields expected in
        // its result.
        unsigned nId;
        FLT::ExpiryKind eKind;
        // In item rows the id less this base leaves an offset: 53 with base 51 gives 2, while 14
        // is its own base and gives 0. Rows of the other kinds expect 0.
        unsigned nBase;
        int nEvent;
        // Only item rows name a field; a lane timeout or flat validation expects a motion event
        // but FIELD_NONE.
        FLT::ItemTimerField eField;
    } cases[] = {
        {14, FLT::EXPIRY_ITEM, 14, FullLaneMotionEventEnum::TIMEOUT, FLT::FIELD_ItemTimeoutID},
        {25, FLT::EXPIRY_ITEM, 24, FullLaneMotionEventEnum::TIMEOUT, FLT::FIELD_BetweenArchesTimeoutID},
        {53, FLT::EXPIRY_ITEM, 51, FullLaneMotionEventEnum::FRONT_ARCH_VALIDATE, FLT::FIELD_FrontMBTimeoutID},
        {55, FLT::EXPIRY_ITEM, 54, FullLaneMotionEventEnum::FRONT_ARCH_VALIDATE, FLT::FIELD_BreadtailHeightValidateTimerID},
        {69, FLT::EXPIRY_ITEM, 67, FullLaneMotionEventEnum::TIMEOUT, FLT::FIELD_ValidatePFITimeoutID},
        {4, FLT::EXPIRY_REAR_BELT, 0, 0, FLT::FIELD_NONE},
        {7, FLT::EXPIRY_REAR_BELT, 0, 0, FLT::FIELD_NONE},
        {8, FLT::EXPIRY_LANE_TIMEOUT, 0, FullLaneMotionEventEnum::TIMEOUT, FLT::FIELD_NONE},
        {13, FLT::EXPIRY_LANE_TIMEOUT, 0, FullLaneMotionEventEnum::TIMEOUT, FLT::FIELD_NONE},
        {70, FLT::EXPIRY_LANE_TIMEOUT, 0, FullLaneMotionEventEnum::TIMEOUT, FLT::FIELD_NONE},
        {18, FLT::EXPIRY_END_ORDER, 0, 0, FLT::FIELD_NONE},
        {71, FLT::EXPIRY_END_ORDER, 0, 0, FLT::FIELD_NONE},
        {43, FLT::EXPIRY_FLAT_VALIDATE, 0, FullLaneMotionEventEnum::FLAT_ITEM_VALIDATE, FLT::FIELD_NONE},
        {72, FLT::EXPIRY_EAS_RED_LIGHT, 0, 0, FLT::FIELD_NONE},
        {73, FLT::EXPIRY_EAS_DEACTIVATOR, 0, 0, FLT::FIELD_NONE},
        {74, FLT::EXPIRY_YELLOW_LIGHT, 0, 0, FLT::FIELD_NONE},
    };
    for (const Case& c : cases)
    {
        // The expectations below are shared by all rows and do not stop the loop, so the trace
        // tells which id failed.
        SCOPED_TRACE(c.nId);
        const FLT::Expiry e = FLT::ClassifyExpiry(c.nId);
        EXPECT_EQ(c.eKind, e.eKind);
        EXPECT_EQ(c.nBase, e.nBaseId);
        EXPECT_EQ(c.nEvent, e.nEvent);
        EXPECT_EQ(c.eField, e.eField);
    }
    // Several of these border known ids: 3 lies just below 4, 42 just below 43 and 75 just above
    // 74. Only the kind is checked for them.
    for (unsigned nId : {0u, 3u, 19u, 21u, 41u, 42u, 75u, 501u})
        EXPECT_EQ(FLT::EXPIRY_UNKNOWN, FLT::ClassifyExpiry(nId).eKind) << nId;
}

TEST(FullLaneTimersTest, EndOrderLeavesBeltsAloneWhileItemsAreInProcess)
{
    // RETRIEVE_ITEM must give the same answer as ITEM_IN_PROCESS, not that of the two states
    // below.
    EXPECT_FALSE(FLT::EndOrderStopsBeltsIn(FullLaneItemHandlerStateEnum::ITEM_IN_PROCESS));
    EXPECT_FALSE(FLT::EndOrderStopsBeltsIn(FullLaneItemHandlerStateEnum::RETRIEVE_ITEM));
    EXPECT_TRUE(FLT::EndOrderStopsBeltsIn(FullLaneItemHandlerStateEnum::TENDERING));
    EXPECT_TRUE(FLT::EndOrderStopsBeltsIn(FullLaneItemHandlerStateEnum::NO_ACTIVE_ITEMS));
}
} // namespace
