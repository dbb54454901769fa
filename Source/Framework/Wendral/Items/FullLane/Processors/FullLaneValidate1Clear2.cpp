// Validate one, clear two: the lane finishes a validated item while a second, unscanned
// object is on the belts behind it. The item is validated at the rear arch or by its
// timers; where the second object was last seen at the front decides how motion control
// clears it once the item is bagged.
#include "FullLaneItemHandler.h"

#include "FullLaneTimers.h"
#include "ItemHandlerLogDataType.h"

namespace
{
using V1C2Ev = FullLaneMotionEventEnum;
using V1C2State = FullLaneItemHandlerSupport;

// A short item (at most 49 hundredths of an inch) cannot reach the rear arch by its height.
constexpr int kV1C2ShortHeight = 49;
} // namespace

// Item must not be null. The event is recorded, checks still open on the item are tried, and then
// the event is handled by kind. Paths meet at RejectEpilogue except for two early returns: one
// after the record is removed, one after the lane enters confused mode.
void FullLaneItemHandler::Process1Clear2Item(ItemMotionStr* Item)
{
    RecordEventOnItem(Item);
    const int nEvent = static_cast<int>(ItemList.CurrentEvent.Motion);
    const bool bEntryEvent = nEvent == V1C2Ev::SEC_REC_RCV || nEvent == V1C2Ev::POS_REC_RCV ||
                             nEvent == V1C2Ev::FRONT_BREAK || nEvent == V1C2Ev::FRONT_UNBREAK;
    // The height check is tried again at each entry event until it gives something other than
    // NOT_VALIDATED; after that the result is kept.
    if (bEntryEvent && Item->ValidHeight == V1C2State::NOT_VALIDATED)
    {
        Item->ValidHeight = m_FullLaneIHSupport->ValidateHeight(
            Item, &ItemList.CurrentEvent,
            V1C2Ev::SEC_REC_RCV | V1C2Ev::POS_REC_RCV | V1C2Ev::FRONT_BREAK | V1C2Ev::FRONT_UNBREAK);
        // ValidItem is worked out again after each single check, so it reflects the height and
        // weight results known so far.
        Item->ValidItem = static_cast<ValidationState>(m_FullLaneIHSupport->ValidateItem(Item, Item->SecPtr));
    }
    if ((bEntryEvent || nEvent == V1C2Ev::VALID_WEIGHT) && Item->ValidWeight == V1C2State::NOT_VALIDATED)
    {
        Item->ValidWeight = static_cast<ValidationState>(m_FullLaneIHSupport->ValidateWeight(
            Item, &ItemList.CurrentEvent,
            V1C2Ev::SEC_REC_RCV | V1C2Ev::POS_REC_RCV | V1C2Ev::VALID_WEIGHT | V1C2Ev::FRONT_BREAK));
        Item->ValidItem = static_cast<ValidationState>(m_FullLaneIHSupport->ValidateItem(Item, Item->SecPtr));
    }

    // An item without a log counts as height 0, and so as short. A height of 49 is short too; 50
    // is not.
    const int nMeasuredHeight = Item->ItemLog != nullptr ? Item->ItemLog->GetMeasuredHeight() : 0;
    switch (nEvent)
    {
    case V1C2Ev::FRONT_BREAK:
        // Each front event overwrites the start position, so the last one holds: a break followed
        // by an unbreak leaves BETWEEN_ARCHES.
        Item->RejectStartPosition = IN_FRONT_ARCH;
        break;
    case V1C2Ev::FRONT_UNBREAK:
        Item->RejectStartPosition = BETWEEN_ARCHES;
        break;
    case V1C2Ev::VALID_WEIGHT:
        // The difference is only traced, and only until the item reaches the rear arch. A reading
        // of 350 against a logged 300 gives 50; without a log the whole reading is shown.
        if (Item->NewPosition != IN_REAR_ARCH && Item->NewPosition != REAR_BELT)
            Trace(4, __LINE__, "IH:Val1Clr2 - Current Wt diff - %d",
                  ItemList.CurrentEvent.EventData - (Item->ItemLog != nullptr ? Item->ItemLog->GetMeasuredWeight() : 0));
        break;
    case V1C2Ev::POS_REC_RCV:
    {
        // The sale of an item the lane is not following: it is not taken.
        const std::string strId = Item->RequestID.c_str();
        SendLogMsg2Ctrl(Item, strId.c_str(), ItemValidationStatusType(ItemValidationStatusType::REJECT_OTHER_ITEM));
        RemoveItemRecord(strId.c_str());
        // The record has just been removed, so RejectEpilogue must not be reached with this
        // pointer.
        return;
    }
    case V1C2Ev::ABORT_RCV:
        RejectDecision(Item);
        break;
    case V1C2Ev::REAR_BREAK:
        // A short item with no multi-break keeps its between-arches timer even though it broke the
        // rear arch, because that timeout can still bag it. With the PFI window active the timer
        // is left running for any item.
        if ((nMeasuredHeight > kV1C2ShortHeight || Item->MultiBreakType != NO_MULTI_BREAK) && !Item->PfiWindowActive)
            KillItemTimer(&Item->BetweenArchesTimeoutID);
        StartItemTimer(Item, &Item->RearArchBlockedTimeoutID, FullLaneTimers::REAR_ARCH_BLOCKED_TIMER, 3000);
        // Count and position are set before FinalValidationDecision, so the decision already sees
        // the item in the rear arch.
        ++Item->RearBreakCount;
        Item->NewPosition = IN_REAR_ARCH;
        FinalValidationDecision(Item);
        break;
    case V1C2Ev::REAR_UNBREAK:
        KillItemTimer(&Item->RearArchBlockedTimeoutID);
        ++Item->RearUnBreakCount;
        Item->NewPosition = REAR_BELT;
        Trace(4, __LINE__, "IH:FINAL Validation of Item - %s ", Item->RequestID.c_str());
        BagDecision(Item, "Process1Clear2Item");
        break;
    case V1C2Ev::BAG_SENSOR_BREAK:
        // The timer is started on a break and stopped on an unbreak, so a brief blocking never
        // reaches BagAreaSensorTimeout.
        LaneTimer(true, FullLaneTimers::BAG_AREA_SENSOR_TIMER, 1000);
        break;
    case V1C2Ev::BAG_SENSOR_UNBREAK:
        LaneTimer(false, FullLaneTimers::BAG_AREA_SENSOR_TIMER, 0);
        break;
    case V1C2Ev::SAFETY_SENSOR_OPEN:
        // Cleared before the call so that it already holds while BagAreaFullDecision runs.
        ItemList.CustomerClearableBAF = false;
        BagAreaFullDecision(Item, SAFETY_SENSOR_ERROR);
        Trace(2, __LINE__, "Process1Clear2Item - Safety Sensor Event - transition to MULTI_ITEM_BAF");
        break;
    case V1C2Ev::SAFETY_SENSOR_CLOSED:
        Trace(2, __LINE__, "Process1Clear2Item - SAFETY_SENSOR_CLOSED - This should not happen!");
        break;
    case V1C2Ev::TIMEOUT:
    {
        // For a timeout, EventData holds the ID of the timer that ran out.
        const int nTimer = ItemList.CurrentEvent.EventData;
        switch (nTimer)
        {
        case FullLaneTimers::ITEM_ON_BELT_TIMER:
            // An item that has broken the front arch is on the belt, so the timeout means nothing
            // for it. Otherwise the reason is stored first, so that RejectDecision finds it in
            // ValidItem.
            if (EventSeen(Item, V1C2Ev::FRONT_BREAK))
                Trace(4, __LINE__, "IH: Unknown Timer Timeout  ID - %d", nTimer);
            else
            {
                Item->ValidItem = V1C2State::NOT_PLACED_ON_BELT;
                RejectDecision(Item);
            }
            break;
        case FullLaneTimers::FRONT_TO_REAR_ARCH_TIMER:
            // There are three outcomes. At height 120 with a rear break the timeout is ignored, as
            // the rear unbreak bags the item; at height 30 with a rear break it is bagged here;
            // with no rear break it is bagged at any height, after the PFI window is closed.
            if (EventSeen(Item, V1C2Ev::REAR_BREAK))
            {
                if (nMeasuredHeight > kV1C2ShortHeight)
                    Trace(3, __LINE__, "IH:  BetweenArchesTimeout - Item Triggered Rear Arch - IGNORE timeout");
                else
                {
                    BagDecision(Item, "Process1Clear2Item");
                    Trace(3, __LINE__,
                          "IH: Item Was Seen in Front arch but BetweenArchesTimeout & Height is < .5 inches - VALIDATE "
                          "short item");
                }
            }
            else
            {
                Item->PfiWindowActive = false;
                BagDecision(Item, "Process1Clear2Item");
                Trace(3, __LINE__, "IH: Item Was Seen in Front arch but not in Rear - BetweenArchesTimeout - VALIDATE item");
            }
            break;
        case FullLaneTimers::REAR_ARCH_BLOCKED_TIMER:
        case FullLaneTimers::BAF_TIMER:
            RearArchBlockedTimeout(Item, 4, "Multi ITEM - Start BAF Dialog",
                                   "BAF Timer expired but Rear Arch  is NOT Blocked!! - IGNORE");
            break;
        case FullLaneTimers::BAG_AREA_SENSOR_TIMER:
            BagAreaSensorTimeout("BAF sensor Blocked!! - Finish processing item", nullptr);
            break;
        case FullLaneTimers::VALIDATE_PFI_ITEM_TIMER:
            // Equal counts mean every rear break has cleared: 1 and 1 bags the item, while 2 and 1
            // goes to confused mode.
            if (Item->RearBreakCount == Item->RearUnBreakCount)
            {
                Item->PfiWindowActive = false;
                BagDecision(Item, "Process1Clear2Item");
                Trace(3, __LINE__,
                      "IH: Item Was Seen in Front arch but BetweenArchesTimeout & Height is < .5 inches - VALIDATE short "
                      "item");
            }
            else
            {
                // The rear arch saw more than this item: the lane cannot tell what was bagged.
                InitConfusedMode(ECS_ItemSpecificValidated, Item);
                // Confused mode has taken over the lane, so the usual ending is skipped.
                return;
            }
            break;
        default:
            break;
        }
        break;
    }
    default:
        break;
    }
    // Events that the switch ignores still reach this call.
    RejectEpilogue(Item, false);
}
