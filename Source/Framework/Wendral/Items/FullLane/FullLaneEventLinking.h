#pragma once

// Which active item the lane's current event belongs to. The handler hands over what it
// knows of each active item, in list order (the first is the lead item); the answer is
// an index into that list, or none.

#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "FullLaneItemEnums.h"

namespace FullLaneEventLinking
{
constexpr int NO_ITEM = -1;

struct LinkItemFacts
{
    int nCurrentState = 0;
    int nFrontBreakCount = 0;
    int nFrontUnBreakCount = 0;
    int nRearBreakCount = 0;
    int nRearUnBreakCount = 0;
    int eMultiBreakType = FullLaneItemEnums::NO_MULTI_BREAK;
    bool bFrontMultBreakItemDone = false;
    int eValidItem = 0;
    int ePosition = FullLaneItemEnums::SCANNED;
    bool bPfiWindowActive = false;
    bool bHasSecurityRecord = false;
    int eHandlingType = FullLaneItemEnums::NORMAL_HANDLING;
    int nMeasuredWeight = 0;
};

struct LinkRequest
{
    int eLaneState = 0;
    int nEvent = 0;
    int nEventTime = 0;
    // Written for a stable weight with several items: what is left once the valid items in
    // front are taken off.
    int* pUnvalidatedWeight = nullptr;
    int* pEventData = nullptr;
    std::vector<LinkItemFacts> Items;
    // The option "ToleranceForWeightRequiredItems", read only when needed.
    std::function<int()> ToleranceForWeightRequiredItems;
};

// {level, text} in the order written; levels as the capture support numbers them.
using TraceList = std::vector<std::pair<int, std::string>>;

int LinkEventToItem(const LinkRequest& request, TraceList* pTraces);
} // namespace FullLaneEventLinking
