// Which active item an arch, weight, sensor or timer event belongs to.
#include <gtest/gtest.h>

#include <string>

#include "FullLaneEventLinking.h"
#include "SpelgarEnums.h"

namespace
{
using namespace FullLaneEventLinking;
using E = FullLaneMotionEventEnum;
using St = FullLaneItemHandlerStateEnum;

// Matches at any trace level, since these tests care only that the reason was written.
bool Traced(const TraceList& traces, const std::string& sPart)
{
    for (const auto& t : traces)
        if (t.second.find(sPart) != std::string::npos)
            return true;
    return false;
}

// An item that has gone into and out of the front arch once. The state is a bit mask of the events
// seen and the counts have to agree with it, so change them together. Everything else keeps its
// default, as in the bare LinkItemFacts that stands for an item not yet at the arches.
LinkItemFacts PastFrontArch()
{
    LinkItemFacts item;
    item.bHasSecurityRecord = true;
    item.nCurrentState = E::FRONT_BREAK | E::FRONT_UNBREAK;
    item.nFrontBreakCount = 1;
    item.nFrontUnBreakCount = 1;
    return item;
}

// With a single item the link is still refused when the item's history makes the event impossible.
// The result is an index into Items, so 0 means linked and NO_ITEM means refused.
TEST(FullLaneEventLinkingTest, OneItemRearArchPlausibility)
{
    LinkItemFacts fresh;
    fresh.bHasSecurityRecord = true;
    LinkRequest request;
    request.eLaneState = St::ITEM_IN_PROCESS;
    request.nEvent = E::REAR_BREAK;
    request.Items = {fresh};
    TraceList traces;
    EXPECT_EQ(NO_ITEM, LinkEventToItem(request, &traces));
    EXPECT_TRUE(Traced(traces, "Rear Arch Break with no Front Break - BAD"));

    // Flat handling lifts the demand for a front break first: the same rear break that was refused
    // above is now linked.
    request.Items[0].eHandlingType = FullLaneItemEnums::FLAT_HANDLING;
    EXPECT_EQ(0, LinkEventToItem(request, nullptr));
    request.Items[0].bHasSecurityRecord = false; // no security record: never linked
    EXPECT_EQ(NO_ITEM, LinkEventToItem(request, nullptr));

    // One rear break, no unbreak: the unbreak is linked; a second unbreak is refused.
    request.nEvent = E::REAR_UNBREAK;
    request.Items[0] = PastFrontArch();
    request.Items[0].nRearBreakCount = 1;
    EXPECT_EQ(0, LinkEventToItem(request, nullptr));
    // Breaks and unbreaks are now level at one each, so another unbreak has no open break to
    // close.
    request.Items[0].nRearUnBreakCount = 1;
    traces.clear();
    EXPECT_EQ(NO_ITEM, LinkEventToItem(request, &traces));
    EXPECT_TRUE(Traced(traces, "no matching Rear Break - BAD"));

    request.Items.clear();
    EXPECT_EQ(NO_ITEM, LinkEventToItem(request, nullptr));
}

// The lane state alone decides here. Two items are present throughout, yet the first group of
// states links nothing, and the second group picks the lead at index 0, although with
// MULTIPLE_ITEMS the same front break would go to the item behind it.
TEST(FullLaneEventLinkingTest, LaneStatesWithoutItemsOrWithTheLeadOnly)
{
    LinkRequest request;
    request.nEvent = E::FRONT_BREAK;
    request.Items = {PastFrontArch(), LinkItemFacts{}};
    for (int eState : {int(St::LANE_STARTUP), int(St::NO_ACTIVE_ITEMS), int(St::CLEARING_BELTS), int(St::TENDERING),
                       int(St::SA_MODE), int(St::NO_ITEM_BAF), int(St::SPEED_MODE), int(St::PRE_SCAN), int(St::INACTIVE)})
    {
        request.eLaneState = eState;
        EXPECT_EQ(NO_ITEM, LinkEventToItem(request, nullptr)) << eState;
    }
    for (int eState : {int(St::REJECT_ONE), int(St::FORCE_VALIDATE), int(St::CONFUSED), int(St::RETRIEVE_ITEM)})
    {
        request.eLaneState = eState;
        EXPECT_EQ(0, LinkEventToItem(request, nullptr)) << eState;
    }
    TraceList traces;
    request.eLaneState = St::TENDERING;
    // The index was checked in the loop above; this call is made only for its trace, which names
    // the state.
    LinkEventToItem(request, &traces);
    EXPECT_TRUE(Traced(traces, "In Mode with no Active Items!!!  mode - TENDERING"));
}

// A new front break normally belongs to the item behind the lead, index 1. If the lead is marked
// as a multi-break, a break soon enough is taken as its own: for a short break, time 18 still goes
// to the lead and 19 does not, while a long break still holds at 75 and a multiple-item lead at
// 200. The rear multi-break row expects the lead, index 0.
TEST(FullLaneEventLinkingTest, SeveralItemsArchEvents)
{
    struct Case
    {
        const char* szName;
        int nEvent;
        int nTime;
        int eFirstBreakType;
        int nExpected;
    } cases[] = {
        {"front break goes to the item not yet at the arches", E::FRONT_BREAK, 30, FullLaneItemEnums::NO_MULTI_BREAK, 1},
        {"short multi-break first item within its window", E::FRONT_BREAK, 18, FullLaneItemEnums::SHORT_BREAK, 0},
        {"short multi-break first item past its window", E::FRONT_BREAK, 19, FullLaneItemEnums::SHORT_BREAK, 1},
        {"long multi-break first item within its window", E::FRONT_BREAK, 75, FullLaneItemEnums::LONG_BREAK, 0},
        {"multiple-item first item not done", E::FRONT_BREAK, 200, FullLaneItemEnums::MULTIPLE_ITEM, 0},
        {"rear break after the front arch", E::REAR_BREAK, 30, FullLaneItemEnums::NO_MULTI_BREAK, 0},
        {"rear multi-break hint matches no item", E::REAR_MULTIBREAK, 0, FullLaneItemEnums::NO_MULTI_BREAK, 0},
        {"bagging sensor to the lead", E::BAG_SENSOR_BREAK, 0, FullLaneItemEnums::NO_MULTI_BREAK, 0},
        {"timeout to the lead", E::TIMEOUT, 0, FullLaneItemEnums::NO_MULTI_BREAK, 0},
        {"in motion to none", E::IN_MOTION, 0, FullLaneItemEnums::NO_MULTI_BREAK, NO_ITEM},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.szName);
        LinkRequest request;
        request.eLaneState = St::MULTIPLE_ITEMS;
        request.nEvent = c.nEvent;
        request.nEventTime = c.nTime;
        // The order matters: the lead is already past the front arch and the item behind has no
        // events yet, so the expected index tells which of the two was chosen.
        request.Items = {PastFrontArch(), LinkItemFacts{}};
        request.Items[0].eMultiBreakType = c.eFirstBreakType;
        EXPECT_EQ(c.nExpected, LinkEventToItem(request, nullptr));
    }
}

// The scale reports a total, so the 300 of the valid lead comes off first. 500 leaves 200 for the
// item behind; 310 leaves 10, within the tolerance of 20, so no item gets it; 250 would leave less
// than nothing and is held at 0.
TEST(FullLaneEventLinkingTest, StableWeightTakesOffTheValidItemsInFront)
{
    struct Case
    {
        int nStable;
        int nExpected;
        int nLeft;
    } cases[] = {{500, 1, 200}, {310, NO_ITEM, 10}, {250, NO_ITEM, 0}};
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.nStable);
        int nUnvalidated = c.nStable;
        int nEventData = c.nStable;
        LinkRequest request;
        request.eLaneState = St::MULTIPLE_ITEMS;
        request.nEvent = E::VALID_WEIGHT;
        // Both values are changed in place through these pointers, so the caller sees the weight
        // that is left even when no item is linked.
        request.pUnvalidatedWeight = &nUnvalidated;
        request.pEventData = &nEventData;
        request.ToleranceForWeightRequiredItems = [] { return 20; };
        request.Items = {PastFrontArch(), LinkItemFacts{}};
        request.Items[0].eValidItem = 5; // VALIDATED_WEIGHT
        request.Items[0].nMeasuredWeight = 300;
        EXPECT_EQ(c.nExpected, LinkEventToItem(request, nullptr));
        EXPECT_EQ(c.nLeft, nUnvalidated);
        EXPECT_EQ(c.nLeft, nEventData);
    }

    // A valid item still in the rear arch keeps its weight on the scale's total.
    int nUnvalidated = 500;
    // This request sets neither an event-data pointer nor a tolerance function, so linking has to
    // work without them here.
    LinkRequest request;
    request.eLaneState = St::MULTIPLE_ITEMS;
    request.nEvent = E::VALID_WEIGHT;
    request.pUnvalidatedWeight = &nUnvalidated;
    request.Items = {PastFrontArch(), PastFrontArch()};
    request.Items[0].eValidItem = 1;
    // The position is what stops the subtraction: the lead is valid with 300 measured, but while
    // it is in the rear arch the total stays 500 and goes undivided to the last item, even though
    // that one is valid too.
    request.Items[0].ePosition = FullLaneItemEnums::IN_REAR_ARCH;
    request.Items[0].nMeasuredWeight = 300;
    request.Items[1].eValidItem = 1;
    TraceList traces;
    EXPECT_EQ(1, LinkEventToItem(request, &traces)); // the last item takes it
    EXPECT_EQ(500, nUnvalidated);
    EXPECT_TRUE(Traced(traces, "VALID weight when item in rear arch - 500"));
    EXPECT_TRUE(Traced(traces, "Valid wt for latest item,  wt - 500"));
}
} // namespace
