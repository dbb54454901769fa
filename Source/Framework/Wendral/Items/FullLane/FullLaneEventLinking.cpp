/*
 * Decides which item in the lane a motion, weight or sensor event belongs to and returns its index
 * in the request's list, or NO_ITEM. The lane state picks the rule: some states link nothing, some
 * take the lead item, and MULTIPLE_ITEMS searches from the lead item onwards for the first one
 * whose arch history fits. Nothing is kept between calls. Along the way a weight event may reduce
 * the caller's unvalidated weight and event data through the request's pointers, and trace lines
 * are collected if the caller passes a list.
 */
#include "FullLaneEventLinking.h"

#include "SpelgarEnums.h"
#include "ZelkString.h"

namespace
{
constexpr int kLinkTraceWarning = 2;
constexpr int kLinkTraceDebug = 4;

// Validation states (FullLaneValidationStates) that mean the weight is already attributed.
constexpr int kLinkValid = 1;
constexpr int kLinkValidatedWeight = 5;

// The farthest event time at which a multi-break item may still break an arch again.
constexpr int kShortBreakWindow = 18;
constexpr int kLongBreakWindow = 75;

constexpr int kArchFB = FullLaneMotionEventEnum::FRONT_BREAK;
constexpr int kArchFU = FullLaneMotionEventEnum::FRONT_UNBREAK;
constexpr int kArchRB = FullLaneMotionEventEnum::REAR_BREAK;
constexpr int kArchRU = FullLaneMotionEventEnum::REAR_UNBREAK;
// The arch events are combined and compared as bit masks, which works only while each has its own
// bit. This mask strips all other bits from an item's state.
constexpr int kArchAll = kArchFB | kArchFU | kArchRB | kArchRU;

template <typename... Args>
void FullLaneLinkTrace(FullLaneEventLinking::TraceList* pTraces, int nLevel, const char* szFormat, Args... args)
{
    // Without a list no text is formatted. The format is printf-like, so strings have to be passed
    // as c_str().
    if (pTraces == nullptr)
        return;
    zelkString sText;
    sText.Format(szFormat, args...);
    pTraces->emplace_back(nLevel, sText.c_str());
}

std::string FullLaneStateName(int eState)
{
    return FullLaneItemHandlerStateEnum(eState).StringOf().c_str();
}

std::string FullLaneEventName(int nEvent)
{
    return FullLaneMotionEventEnum(nEvent).StringOf().c_str();
}

// A multi-break item that may break this arch again at time t.
bool FullLaneMayBreakAgain(const FullLaneEventLinking::LinkItemFacts& item, int t, bool bCheckFrontDone)
{
    // Both limits are inclusive: at time 18 a short-break item may break again, at 19 only a
    // long-break one may, up to 75. A MULTIPLE_ITEM has no time limit, but for the front arch it
    // stops once its front breaks are done.
    switch (item.eMultiBreakType)
    {
    case FullLaneItemEnums::MULTIPLE_ITEM:
        return !bCheckFrontDone || !item.bFrontMultBreakItemDone;
    case FullLaneItemEnums::SHORT_BREAK:
        return t <= kShortBreakWindow;
    case FullLaneItemEnums::LONG_BREAK:
        return t <= kLongBreakWindow;
    default:
        return false;
    }
}

// The result is 0 for the lead item or NO_ITEM. Only rear arch events are checked against the
// item's history; other events are accepted as they come.
int FullLaneLinkOneItem(const FullLaneEventLinking::LinkRequest& request, FullLaneEventLinking::TraceList* pTraces)
{
    const char* szOneItem = "IH: LinkEventToItem - In One Item Mode, But no Item ??   mode - %s";
    if (request.Items.empty())
    {
        FullLaneLinkTrace(pTraces, kLinkTraceWarning, szOneItem, FullLaneStateName(request.eLaneState).c_str());
        return FullLaneEventLinking::NO_ITEM;
    }
    const FullLaneEventLinking::LinkItemFacts& lead = request.Items.front();
    // An item normally breaks the front arch first. The two flat handling types may reach the rear
    // arch without a front break, but no item is accepted without its security record.
    if (request.nEvent == kArchRB &&
        (!lead.bHasSecurityRecord ||
         (lead.nFrontBreakCount == 0 && lead.eHandlingType != FullLaneItemEnums::FLAT_NO_WT_HANDLING &&
          lead.eHandlingType != FullLaneItemEnums::FLAT_HANDLING)))
    {
        FullLaneLinkTrace(pTraces, kLinkTraceWarning, "IH: LinkEventToItem - Received Rear Arch Break with no Front Break - BAD");
        return FullLaneEventLinking::NO_ITEM;
    }
    // Exactly one rear break has to be open: 2 breaks and 1 unbreak fit, 2 and 2 do not.
    if (request.nEvent == kArchRU && (!lead.bHasSecurityRecord || lead.nRearBreakCount != lead.nRearUnBreakCount + 1))
    {
        FullLaneLinkTrace(pTraces, kLinkTraceWarning,
                          "IH: LinkEventToItem - Received Rear Arch UnBreak that has no matching Rear Break - BAD");
        return FullLaneEventLinking::NO_ITEM;
    }
    FullLaneLinkTrace(pTraces, kLinkTraceDebug, "IH: LinkEventToItem - In One Item Mode Process IT!  mode - %s",
                      FullLaneStateName(request.eLaneState).c_str());
    return 0;
}

// Items are tried in list order and the first match wins. A break inside the switch moves on to
// the next item; it does not leave the loop.
int FullLaneLinkSeveralItems(const FullLaneEventLinking::LinkRequest& request, FullLaneEventLinking::TraceList* pTraces)
{
    FullLaneLinkTrace(pTraces, kLinkTraceDebug, "IH: LinkEventToItem - Multi Item attempt to link");
    const int t = request.nEventTime;
    const int nCount = static_cast<int>(request.Items.size());
    for (int i = 0; i < nCount; ++i)
    {
        FullLaneLinkTrace(pTraces, kLinkTraceDebug, "IH: LinkEventToItem - Multi Item Pass #%d", i);
        const FullLaneEventLinking::LinkItemFacts& item = request.Items[i];
        const int A = item.nCurrentState & kArchAll;
        switch (request.nEvent)
        {
        case FullLaneMotionEventEnum::TIMEOUT:
            return i;
        case FullLaneMotionEventEnum::IN_MOTION:
            return FullLaneEventLinking::NO_ITEM;
        case FullLaneMotionEventEnum::VALID_WEIGHT:
        {
            // The first item whose weight is not yet attributed takes the event, with whatever
            // weight earlier passes have left.
            if (item.eValidItem != kLinkValid && item.eValidItem != kLinkValidatedWeight)
                return i;
            int nRest = request.pUnvalidatedWeight != nullptr ? *request.pUnvalidatedWeight : 0;
            // The last item takes the rest even if it is already validated, so a weight event gets
            // past this loop only through the tolerance check below.
            if (i == nCount - 1)
            {
                FullLaneLinkTrace(pTraces, kLinkTraceDebug, "IH:Valid wt for latest item,  wt - %d", nRest);
                return i;
            }
            // Such an item is passed over without subtracting its weight, and the full remainder
            // goes on to the next one.
            if (item.ePosition == FullLaneItemEnums::IN_REAR_ARCH || item.bPfiWindowActive)
            {
                FullLaneLinkTrace(pTraces, kLinkTraceDebug, "IH:VALID weight when item in rear arch - %d", nRest);
                break;
            }
            // Takes the validated item's weight out of the total. With 500 unvalidated and 300
            // measured, 200 is written back, and the next pass starts from 200.
            nRest -= item.nMeasuredWeight;
            // An item measured heavier than the remainder leaves 0, not a negative weight.
            if (nRest < 0)
                nRest = 0;
            if (request.pUnvalidatedWeight != nullptr)
                *request.pUnvalidatedWeight = nRest;
            if (request.pEventData != nullptr)
                *request.pEventData = nRest;
            FullLaneLinkTrace(pTraces, kLinkTraceDebug, "IH:Sub wt for each valid item,  cur wt - %d", nRest);
            const int nTolerance = request.ToleranceForWeightRequiredItems ? request.ToleranceForWeightRequiredItems() : 0;
            // A remainder below the tolerance is too small to be another item: with a tolerance of
            // 50, 30 links to nothing and 200 goes on. Without a callback the tolerance is 0 and
            // this never applies.
            if (nRest < nTolerance)
                return FullLaneEventLinking::NO_ITEM;
            break;
        }
        case FullLaneMotionEventEnum::FRONT_BREAK:
            // Fits an item that has not touched an arch yet, or one that has cleared the front
            // arch and may break it again.
            if (A == 0 || (A == (kArchFB | kArchFU) && FullLaneMayBreakAgain(item, t, true)))
                return i;
            break;
        case FullLaneMotionEventEnum::FRONT_UNBREAK:
            // The counts cover repeated breaks: after 2 breaks and 1 unbreak the state bits
            // already hold both events, but one break is still open.
            if (A == kArchFB || item.nFrontUnBreakCount < item.nFrontBreakCount)
                return i;
            break;
        case FullLaneMotionEventEnum::REAR_BREAK:
            // The item must have broken and cleared the front arch and not yet reached the rear
            // one, or have cleared both and be able to break again. The front-done flag is not
            // considered here.
            if (A == (kArchFB | kArchFU) || (A == kArchAll && FullLaneMayBreakAgain(item, t, false)))
                return i;
            break;
        case FullLaneMotionEventEnum::REAR_UNBREAK:
            if (A == (kArchFB | kArchFU | kArchRB) || item.nRearUnBreakCount < item.nRearBreakCount)
                return i;
            break;
        case FullLaneMotionEventEnum::BAG_SENSOR_BREAK:
        case FullLaneMotionEventEnum::BAG_SENSOR_UNBREAK:
            // Bagging sensor events go to the lead item on the first pass, whatever its arch
            // state.
            return 0;
        case FullLaneMotionEventEnum::REAR_MULTIBREAK:
            // The front arch must still be open for this item, whether or not the rear arch is
            // broken too.
            if (A == kArchFB || A == (kArchFB | kArchRB))
                return i;
            break;
        default:
            break;
        }
    }
    FullLaneLinkTrace(pTraces, kLinkTraceWarning,
                      "IH: LinkEventToItem - Multiple Items - This Event Does Not Match Up - WHY?? - Attach to Lead Item");
    // An event that fits no item still goes to the lead item, so it is not lost. An empty list
    // never enters the loop and gives NO_ITEM.
    return request.Items.empty() ? FullLaneEventLinking::NO_ITEM : 0;
}
} // namespace

namespace FullLaneEventLinking
{
// A returned index is valid only for the list in this request. The weight and event data pointers
// are used only in the MULTIPLE_ITEMS state.
int LinkEventToItem(const LinkRequest& request, TraceList* pTraces)
{
    switch (request.eLaneState)
    {
    case FullLaneItemHandlerStateEnum::LANE_STARTUP:
    case FullLaneItemHandlerStateEnum::NO_ACTIVE_ITEMS:
    case FullLaneItemHandlerStateEnum::CLEARING_BELTS:
    case FullLaneItemHandlerStateEnum::THROW_THRU_REJECT:
    case FullLaneItemHandlerStateEnum::NO_ITEM_BAF:
    case FullLaneItemHandlerStateEnum::MULTI_ITEM_BAF:
    case FullLaneItemHandlerStateEnum::TENDERING:
    case FullLaneItemHandlerStateEnum::SA_MODE:
        FullLaneLinkTrace(pTraces, kLinkTraceWarning, "IH: LinkEventToItem - In Mode with no Active Items!!!  mode - %s",
                          FullLaneStateName(request.eLaneState).c_str());
        return NO_ITEM;
    // Having no item is normal in speed mode, so this is traced at debug level and not as a
    // warning.
    case FullLaneItemHandlerStateEnum::SPEED_MODE:
        FullLaneLinkTrace(pTraces, kLinkTraceDebug, "IH: LinkEventToItem - In Speed Mode.  Event - %s",
                          FullLaneEventName(request.nEvent).c_str());
        return NO_ITEM;
    case FullLaneItemHandlerStateEnum::ITEM_IN_PROCESS:
    case FullLaneItemHandlerStateEnum::SA_MODE_ITEM_PROCESS:
        return FullLaneLinkOneItem(request, pTraces);
    // Here the lead item takes every event with no check of its arch history, unlike in the
    // one-item states above.
    case FullLaneItemHandlerStateEnum::REJECT_ONE:
    case FullLaneItemHandlerStateEnum::REJECTING_ALL:
    case FullLaneItemHandlerStateEnum::FORCE_VALIDATE:
    case FullLaneItemHandlerStateEnum::VALIDATE_1_CLEAR_2:
    case FullLaneItemHandlerStateEnum::RETRIEVE_ITEM:
    case FullLaneItemHandlerStateEnum::CONFUSED:
        if (request.Items.empty())
        {
            FullLaneLinkTrace(pTraces, kLinkTraceWarning, "IH: LinkEventToItem - In One Item Mode, But no Item ??   mode - %s",
                              FullLaneStateName(request.eLaneState).c_str());
            return NO_ITEM;
        }
        FullLaneLinkTrace(pTraces, kLinkTraceDebug, "IH: LinkEventToItem - In One Item Mode Process IT!  mode - %s",
                          FullLaneStateName(request.eLaneState).c_str());
        return 0;
    case FullLaneItemHandlerStateEnum::MULTIPLE_ITEMS:
        return FullLaneLinkSeveralItems(request, pTraces);
    // States without a case of their own, such as PRE_SCAN, end here and leave the event unlinked.
    default:
        FullLaneLinkTrace(pTraces, kLinkTraceWarning, "Event - %s  does NOT match to any Item - Possible Throw thru!!!",
                          FullLaneEventName(request.nEvent).c_str());
        return NO_ITEM;
    }
}
} // namespace FullLaneEventLinking
