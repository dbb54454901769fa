// Flat items following another item on the lane. Their decisions wait in MultActionHold
// until they lead; each call commits the item's own action and position, and the safety
// sensors are left to the lead. A front-arch break hands the item to normal follow handling.
#include "FullLaneItemHandler.h"

#include "FullLaneTimers.h"
#include "ItemHandlerLogDataType.h"

namespace
{
using FollowFlatVS = FullLaneItemHandlerSupport;
using FollowFlatEv = FullLaneMotionEventEnum;

// Sorts out the states that must end in a reject. A weight change counts only when the caller
// asks: the position record handling passes true, so INVALID_WT_CHANGE is rejected there, while
// the front unbreak passes false and gets false back for that state. NOT_PLACED_ON_BELT is not in
// the group either.
bool FollowFlatIsInvalid(int eValid, bool bWithWeightChange)
{
    switch (eValid)
    {
    case FollowFlatVS::INVALID:
    case FollowFlatVS::INVALID_HEIGHT:
    case FollowFlatVS::INVALID_WEIGHT:
    case FollowFlatVS::INVALID_BREAK_COMBINATION:
    case FollowFlatVS::INVALID_MULTIPLE_BREAK:
        return true;
    case FollowFlatVS::INVALID_WT_CHANGE:
        return bWithWeightChange;
    default:
        return false;
    }
}

// True while the weight is still open. It shares no state with FollowFlatIsInvalid, so the order
// of the two tests does not change the outcome. VALIDATED_WEIGHT is left out on purpose of the
// test: callers that want it treated alike, as on a rear break, have to name it themselves.
bool FollowFlatWaiting(int eValid)
{
    return eValid == FollowFlatVS::NOT_VALIDATED || eValid == FollowFlatVS::VALIDATED_HEIGHT ||
           eValid == FollowFlatVS::RECHECK_WEIGHT;
}
} // namespace

// Handles one event for a flat item whose weight is checked. The item's state on entry picks the
// branch, the branch records a decision through FlatDecision or FlatValidate, and FlatFollowClose
// ends the call. The result is true for a front break alone; each other event returns false, even
// when the branch did nothing.
bool FullLaneItemHandler::ProcessMultFollowFlatItem(ItemMotionStr* Item)
{
    const int nEvent = ItemList.CurrentEvent.Motion.Value();
    // What this number means depends on the event: a timer id for TIMEOUT and FRONT_ARCH_VALIDATE,
    // the new weight for VALID_WEIGHT.
    const int nData = ItemList.CurrentEvent.EventData;
    FlatEntryChecks(Item, nEvent, true, "ProcessMultiFollowFlatItem");
    // Returns before the switch and before FlatFollowClose, but after FlatEntryChecks, so the
    // entry checks are all that this function does for a front break.
    if (nEvent == FollowFlatEv::FRONT_BREAK)
        return true;

    // Both flags are snapshots taken after the entry checks. Branches below test bWaiting after
    // they have called FlatDecision, and need to know whether the item was held when the event
    // arrived, not what the decision made of it. Reading Item->Action again at those points could
    // give another answer.
    const bool bWaiting = Item->Action == NO_ITEM_ACTION || Item->Action == HOLD_FOR_VALIDATION;
    const bool bValid = Item->ValidItem == FollowFlatVS::VALID || Item->ValidItem == FollowFlatVS::VALIDATED_WEIGHT;
    // A multi-break item that broke the front arch checks it again when let run.
    auto armFrontCheck = [this, Item] {
        // Needs both a MULTIPLE_ITEM type and at least one counted front break, otherwise no timer
        // is started. A long item gets the fixed 2500, any other the value from
        // MultipleItemLength. The timer's end is picked up under FRONT_ARCH_VALIDATE, not under
        // TIMEOUT.
        if (Item->MultiBreakType == MULTIPLE_ITEM && Item->FrontBreakCount != 0)
            StartItemTimer(Item, &Item->FrontMBTimeoutID, FullLaneTimers::FRONT_MB_TIMER,
                           IsLongItem(Item) ? 2500 : MultipleItemLength(Item));
    };
    switch (nEvent)
    {
    case FollowFlatEv::TIMEOUT:
        switch (nData)
        {
        case FullLaneTimers::ITEM_ON_BELT_TIMER:
        {
            // A front break shows that the item did reach the belt, so a late timer must not
            // reject it or validate it early; the arch events decide from then on.
            if (EventSeen(Item, FollowFlatEv::FRONT_BREAK))
            {
                Trace(4, __LINE__, "IH:  Got ITEM_PLACED_ON_BELT_TIMER Timeout but either Incorrect  timer OR Front Break "
                                   "Already Ocurred! - IGNORE");
                break;
            }
            const int nMethod = m_FullLaneIHSupport->GetTransportMethod(Item, &ItemList).Value();
            // An item without a log counts as light, and so does one measured at 2 or less. At 3
            // the two exemptions below no longer apply, even for an optional item, and the
            // not-on-belt prompt decides.
            const bool bLight = Item->ItemLog == nullptr || Item->ItemLog->GetMeasuredWeight() <= 2;
            switch (Item->ValidItem)
            {
            case FollowFlatVS::NOT_VALIDATED:
            case FollowFlatVS::VALIDATED_HEIGHT:
                if (bLight && nMethod == TransportMethodDefinition::TRANSPORT_METHOD_OPTIONAL)
                {
                    // The item never crossed the arches, so its position is moved to the rear belt
                    // by hand before it is validated.
                    Item->NewPosition = REAR_BELT;
                    Trace(4, __LINE__, "IH:FINAL Validation of OPTIONAL FLAT Item NOT placed on belt- %s ",
                          Item->RequestID.c_str());
                    FlatValidate(Item, FLAT_FOLLOW);
                }
                else if (bLight && nMethod == TransportMethodDefinition::TRANSPORT_METHOD_SKIP_SECURITY_CHECK)
                {
                    // The log is marked before FlatValidate, so the skipped check is already on
                    // record when the item is validated.
                    if (Item->ItemLog != nullptr)
                        Item->ItemLog->SetSkippedItemSecurityCheck(true);
                    Item->NewPosition = REAR_BELT;
                    Trace(4, __LINE__,
                          "IH:FINAL Validation of TRANSPORT_METHOD_SKIP_SECURITY_CHECK FLAT Item NOT placed on belt- %s ",
                          Item->RequestID.c_str());
                    FlatValidate(Item, FLAT_FOLLOW);
                }
                else if (NotOnBeltPrompt(Item))
                {
                    // Reached only when NotOnBeltPrompt returns true. When it returns false, state
                    // and decision stay as they were and the item goes on waiting. The state is
                    // set before FlatDecision so that the reject is made with its reason in place.
                    Item->ValidItem = FollowFlatVS::NOT_PLACED_ON_BELT;
                    FlatDecision(Item, REJECT_ITEM, FLAT_FOLLOW);
                    Trace(4, __LINE__, "IH:Reject of FLAT Item because Item not placed on belt - %s ",
                          Item->RequestID.c_str());
                }
                break;
            case FollowFlatVS::VALID:
            case FollowFlatVS::VALIDATED_WEIGHT:
                Item->NewPosition = REAR_BELT;
                Trace(4, __LINE__, "IH:FINAL Validation of FLAT Item - %s ", Item->RequestID.c_str());
                FlatValidate(Item, FLAT_FOLLOW);
                break;
            case FollowFlatVS::RECHECK_WEIGHT:
                // The recheck ran out without a good weight. The state becomes a weight change,
                // and the fall through is needed to reach the reject shared with the height and
                // weight failures.
                Item->ValidItem = FollowFlatVS::INVALID_WT_CHANGE;
                [[fallthrough]];
            case FollowFlatVS::INVALID_HEIGHT:
            case FollowFlatVS::INVALID_WEIGHT:
                FlatDecision(Item, REJECT_ITEM, FLAT_FOLLOW);
                break;
            default:
                Trace(1, __LINE__, "Invalid ValidWeight Type - %d", Item->ValidWeight);
                break;
            }
            break;
        }
        case FullLaneTimers::MULT_BREAK_TIMER:
            Item->RearMultBreakItemDone = true;
            // Equal counts mean that each rear break has had its unbreak. With 2 breaks and 2
            // unbreaks the item is validated; with 2 and 1 something is still in the arch, so the
            // blocked timer is started with 1000 and this check is armed again with 1600.
            if (Item->RearBreakCount == Item->RearUnBreakCount)
                FlatValidate(Item, FLAT_FOLLOW);
            else
            {
                StartItemTimer(Item, &Item->RearArchBlockedTimeoutID, FullLaneTimers::REAR_ARCH_BLOCKED_TIMER, 1000);
                LaneTimer(true, FullLaneTimers::MULT_BREAK_TIMER, 1600);
            }
            break;
        case FullLaneTimers::FRONT_TO_REAR_ARCH_TIMER:
            // Either a rear break or a measured height of 0 or less is enough to validate, since a
            // flatpack may pass the rear arch without tripping it. An item with no log has no
            // height to go by, so without a rear break it is rejected as not placed on the belt.
            if (EventSeen(Item, FollowFlatEv::REAR_BREAK) ||
                (Item->ItemLog != nullptr && Item->ItemLog->GetMeasuredHeight() <= 0))
            {
                Trace(4, __LINE__,
                      "IH:  Item was seen in front arch but not in rear arch - Item is Flatpack so VALIDATE!");
                FlatValidate(Item, FLAT_FOLLOW);
            }
            else
            {
                Item->ValidItem = FollowFlatVS::NOT_PLACED_ON_BELT;
                FlatDecision(Item, REJECT_ITEM, FLAT_FOLLOW);
            }
            break;
        case FullLaneTimers::PAUSE_FOR_VALID_WGT_TIMER:
            // Clears the RECHECK_WEIGHT mark set when the pause began, so ValidateWeight is called
            // on an item whose weight is open again. Its result then overwrites this value.
            Item->ValidWeight = FollowFlatVS::NOT_VALIDATED;
            Item->ValidWeight = static_cast<ValidationState>(m_FullLaneIHSupport->ValidateWeight(
                Item, &ItemList.CurrentEvent,
                FollowFlatEv::SEC_REC_RCV | FollowFlatEv::POS_REC_RCV | FollowFlatEv::VALID_WEIGHT));
            if (Item->ValidWeight == FollowFlatVS::VALID)
            {
                KillItemTimer(&Item->StartRearBeltTimeoutID);
                // ValidateItem runs only after the weight has passed, and its answer replaces the
                // RECHECK_WEIGHT state the item had during the pause.
                Item->ValidItem = static_cast<ValidationState>(m_FullLaneIHSupport->ValidateItem(Item, Item->SecPtr));
                // NOT_VALIDATED lets the item go on as well: the weight is good at this point, and
                // the rest can still be settled by later events. Any other result, such as
                // INVALID_HEIGHT, rejects.
                const bool bGoOn = Item->ValidItem == FollowFlatVS::NOT_VALIDATED ||
                                   Item->ValidItem == FollowFlatVS::VALID ||
                                   Item->ValidItem == FollowFlatVS::VALIDATED_WEIGHT;
                FlatDecision(Item, bGoOn ? PROCESS_ITEM : REJECT_ITEM, FLAT_FOLLOW);
            }
            else
            {
                Item->ValidItem = FollowFlatVS::INVALID_WEIGHT;
                FlatDecision(Item, REJECT_ITEM, FLAT_FOLLOW);
            }
            break;
        case FullLaneTimers::FLAT_ITEM_VALIDATION_TIMER:
            // With no rear break the item is validated on time alone. A rear break kills this
            // timer, and the count test covers a timeout that was already on its way when that
            // happened.
            if (Item->RearBreakCount == 0)
            {
                Trace(4, __LINE__, "IH:FLAT_ITEM_VALIDATION_TIMER Event - FINAL Validation of FLAT Item - %s ",
                      Item->RequestID.c_str());
                FlatValidate(Item, FLAT_FOLLOW);
            }
            break;
        case FullLaneTimers::START_REAR_BELT_TIMER:
            // Once the item has broken the front arch, this timer must not start the rear belt any
            // more.
            if (Item->FrontBreakCount != 0)
                Trace(4, __LINE__, "IH:  START_REAR_BELT_TIMER ocurred but Item had FB so Timer Ignored!!");
            else
                SetLaneNewAction(FullLaneItemHandlerActionEnum::START_REAR_BELT, __LINE__);
            break;
        case FullLaneTimers::WAIT_FOR_STABLE_WGT_TIME:
        case FullLaneTimers::REAR_ARCH_BLOCKED_TIMER:
        case FullLaneTimers::BAG_AREA_SENSOR_TIMER:
            FlatSharedTimeout(Item, nData, FLAT_FOLLOW);
            break;
        default:
            Trace(4, __LINE__, "IH: Unknown Timer Timeout  ID - %d", nData);
            break;
        }
        break;

    case FollowFlatEv::FRONT_ARCH_VALIDATE:
        // The end of the front multi-break timer, so that the check ends rather than waits.
        if (nData == FullLaneTimers::FRONT_MB_TIMER)
            FlatFrontMultiBreakEnd(Item, FLAT_FOLLOW);
        break;

    case FollowFlatEv::POS_REC_RCV:
        // The invalid states come first, weight change included, so that a position record cannot
        // set a rejected item moving.
        if (FollowFlatIsInvalid(Item->ValidItem, true))
            FlatDecision(Item, REJECT_ITEM, FLAT_FOLLOW);
        else if (bValid)
        {
            // Without SecPtr no decision is made, and the item stays held even though its weight
            // is valid. The call still runs through FlatFollowClose.
            if (Item->SecPtr == nullptr)
                break;
            Trace(4, __LINE__, "IH:POS recv'd Weight valid - Process item");
            FlatDecision(Item, PROCESS_ITEM, FLAT_FOLLOW);
            // Only an item that was held when the event came in needs this. The stable weight
            // timer has lost its purpose, and a multi-break item has its front check armed; an
            // item already running keeps its timers as they are.
            if (bWaiting)
            {
                KillItemTimer(&Item->WaitForStableWgtTimeoutID);
                armFrontCheck();
            }
        }
        else if (Item->ValidItem == FollowFlatVS::NOT_VALIDATED || Item->ValidItem == FollowFlatVS::VALIDATED_HEIGHT)
            FlatNotOnBeltStart(Item);
        else
            Trace(2, __LINE__,
                  "FullLaneMotionEventEnum::POS_REC_RCV::ValidItem Not Handled in ProcessMultiFollowFlatItem: %d",
                  Item->ValidItem);
        break;

    case FollowFlatEv::ITEM_TYPE_CHANGE:
        FollowItemTypeChange(Item);
        break;

    case FollowFlatEv::VALID_WEIGHT:
        // The same weight reading means different things by item state: it is ignored before
        // validation, checked for a change after it, and starts a second chance when the weight
        // was wrong.
        switch (Item->ValidItem)
        {
        case FollowFlatVS::NOT_VALIDATED:
        case FollowFlatVS::VALIDATED_HEIGHT:
            Trace(4, __LINE__, "IH: A Stable weight was received but it was ignored!!  Wgt  -  %d", nData);
            break;
        case FollowFlatVS::VALID:
        case FollowFlatVS::VALIDATED_WEIGHT:
        {
            KillItemTimer(&Item->ItemTimeoutID);
            // An item without a log is compared against 0, so a reading of 0 or more goes on to
            // ValidateWeight.
            const int nMeasured = Item->ItemLog != nullptr ? Item->ItemLog->GetMeasuredWeight() : 0;
            // The change check stops once the item's position is the rear arch or the rear belt,
            // where a new weight no longer speaks against it.
            if (Item->NewPosition != IN_REAR_ARCH && Item->NewPosition != REAR_BELT)
            {
                // A drop is only traced, a rise can reject. With 100 measured, a reading of 80 may
                // be the item leaving the front belt and changes nothing; a reading of 130 goes to
                // ValidateWeight, and only INVALID from there rejects.
                if (nData < nMeasured)
                    Trace(4, __LINE__,
                          "IH: Flat Item - Negative Wgt change after Validated!! Item could be leaving front Belt  VW - "
                          "%d  New Wt - %d",
                          nMeasured, nData);
                else if (m_FullLaneIHSupport->ValidateWeight(Item, &ItemList.CurrentEvent, 0) == FollowFlatVS::INVALID)
                {
                    Item->ValidItem = FollowFlatVS::INVALID_WT_CHANGE;
                    FlatDecision(Item, REJECT_ITEM, FLAT_FOLLOW);
                    // Leaves the case before the release below; without it a held item would be
                    // rejected and then given PROCESS_ITEM in the same call.
                    break;
                }
            }
            if (bWaiting)
            {
                KillItemTimer(&Item->WaitForStableWgtTimeoutID);
                FlatDecision(Item, PROCESS_ITEM, FLAT_FOLLOW);
                armFrontCheck();
            }
            break;
        }
        case FollowFlatVS::INVALID:
        case FollowFlatVS::INVALID_WEIGHT:
            // A held item gets a second chance: the pause timer is started with 3000, and its
            // timeout weighs and validates the item again.
            if (bWaiting)
            {
                KillItemTimer(&Item->WaitForStableWgtTimeoutID);
                StartItemTimer(Item, &Item->PauseForValidWgtTimeoutID, FullLaneTimers::PAUSE_FOR_VALID_WGT_TIMER, 3000);
                FlatDecision(Item, HOLD_FOR_VALIDATION, FLAT_FOLLOW);
                // Set after FlatDecision, so the hold is decided while the item still has its
                // invalid state. From here on, further weights go to FlatSharedWeight through the
                // RECHECK_WEIGHT case.
                Item->ValidItem = FollowFlatVS::RECHECK_WEIGHT;
                Item->ValidWeight = FollowFlatVS::RECHECK_WEIGHT;
                Trace(4, __LINE__, "IH:Weight INVALID -- PAUSE to see if shopper Fixes!!");
            }
            else
            {
                // The item is already running, so there is no pause. The reject is set on the item
                // and on the lane directly instead of through FlatDecision.
                Item->NewAction = REJECT_ITEM;
                SetLaneNewAction(FullLaneItemHandlerActionEnum::REJECT, __LINE__);
            }
            break;
        case FollowFlatVS::INVALID_HEIGHT:
        case FollowFlatVS::INVALID_BREAK_COMBINATION:
        case FollowFlatVS::INVALID_MULTIPLE_BREAK:
        case FollowFlatVS::RECHECK_WEIGHT:
            FlatSharedWeight(Item, Item->ValidItem, FLAT_FOLLOW);
            break;
        default:
            Trace(2, __LINE__,
                  "FullLaneMotionEventEnum::VALID_WEIGHT::ValidItem Not Handled in ProcessMultiFollowFlatItem: %d",
                  Item->ValidItem);
            break;
        }
        break;

    case FollowFlatEv::FRONT_UNBREAK:
        Item->NewPosition = BETWEEN_ARCHES;
        ++Item->FrontUnBreakCount;
        // An item with no multi-break type may clear the front arch once. At its second unbreak
        // the count is 2 and it is rejected; a multi-break item is expected to clear the arch
        // several times and passes this test.
        if (Item->FrontUnBreakCount > 1 && Item->MultiBreakType == NO_MULTI_BREAK)
        {
            Trace(4, __LINE__, "IH:REJECT - Curtain Reject  Item - %s", Item->RequestID.c_str());
            Item->ValidItem = FollowFlatVS::INVALID_MULTIPLE_BREAK;
            FlatDecision(Item, REJECT_ITEM, FLAT_FOLLOW);
        }
        else if (FollowFlatIsInvalid(Item->ValidItem, false))
            FlatDecision(Item, REJECT_ITEM, FLAT_FOLLOW);
        else if (FollowFlatWaiting(Item->ValidItem) && Item->NoWeight)
            Trace(4, __LINE__, "IH:  Front UnBreak - No Valid Stable Wt,  BUT  wgt should = 0 so IGNORE!!");
        else if (FollowFlatWaiting(Item->ValidItem))
        {
            // The item has left the front belt with its weight still open, so it is held between
            // the arches. Items flagged NoWeight were let through just above, as no stable weight
            // is expected for them.
            FlatDecision(Item, HOLD_FOR_VALIDATION, FLAT_FOLLOW);
            Trace(4, __LINE__, "IH: Both Wt & Ht NOT validated - STOP belt  Item - %s", Item->RequestID.c_str());
        }
        else if (bValid)
        {
            FlatDecision(Item, VALIDATE_ITEM, FLAT_FOLLOW);
            Trace(4, __LINE__, "IH:Valid in between arches  ValidItem state - %d", Item->ValidItem);
        }
        else
            Trace(2, __LINE__,
                  "FullLaneMotionEventEnum::FRONT_UNBREAK::ValidItem Not Handled in ProcessMultiFollowFlatItem: %d",
                  Item->ValidItem);
        break;

    case FollowFlatEv::REAR_BREAK:
        // The item has shown up in the rear arch, so it must no longer be validated on time alone.
        KillItemTimer(&Item->FlatItemValidateTimerID);
        ++Item->RearBreakCount;
        Item->NewPosition = IN_REAR_ARCH;
        if (Item->ValidItem == FollowFlatVS::VALID)
        {
            // Only the first rear break starts a timer. A multi-break item gets the lane timer,
            // whose timeout compares breaks with unbreaks; a single item gets the blocked timer,
            // which its unbreak kills. Later breaks add to the count and leave the running timer
            // alone.
            if (Item->RearBreakCount == 1)
            {
                if (Item->MultiBreakType != NO_MULTI_BREAK)
                    LaneTimer(true, FullLaneTimers::MULT_BREAK_TIMER, 1600);
                else
                    StartItemTimer(Item, &Item->RearArchBlockedTimeoutID, FullLaneTimers::REAR_ARCH_BLOCKED_TIMER, 3000);
            }
            FlatDecision(Item, FINAL_VALIDATION, FLAT_FOLLOW);
        }
        else if (FollowFlatWaiting(Item->ValidItem) || Item->ValidItem == FollowFlatVS::VALIDATED_WEIGHT)
            ConfuseDecision(Item);
        else
        {
            Trace(4, __LINE__, "IH:REJECT - Curtain Reject  Item - %s", Item->RequestID.c_str());
            // Whatever invalid state brought the item here is replaced, so the reject is recorded
            // as a wrong break combination.
            Item->ValidItem = FollowFlatVS::INVALID_BREAK_COMBINATION;
            FlatDecision(Item, REJECT_ITEM, FLAT_FOLLOW);
        }
        break;

    case FollowFlatEv::REAR_UNBREAK:
        ++Item->RearUnBreakCount;
        Item->NewPosition = REAR_BELT;
        // One unbreak does not prove that a multi-break item is through. Count and position are
        // updated, and the final validation is left to MULT_BREAK_TIMER, which compares the
        // counts.
        if (Item->MultiBreakType != NO_MULTI_BREAK)
            break;
        // Tests the committed action, so it holds only if the blocked state was already in force.
        // In that case the blocked message has to be sent again with the current sensor states and
        // the next item readied; otherwise the timer is still to be stopped before it can report a
        // blockage.
        if (Item->Action == REAR_ARCH_BLOCKED)
        {
            SendBAFMsg(ItemList.BafSensorBlocked, ItemList.RearArchBlocked, ItemList.FrontSafetySensorOpen,
                       ItemList.RearSafetySensorOpen, ItemList.CustomerClearableBAF);
            ReadyNextItem();
        }
        else
            KillItemTimer(&Item->RearArchBlockedTimeoutID);
        SendLogMsg2Ctrl(Item, Item->RequestID.c_str(), ItemValidationStatusType(ItemValidationStatusType::VALIDATED));
        // The final step is written out here rather than left to FlatValidate: the validated log
        // message goes first, then the item is set to BAG_ITEM, the order is marked as holding
        // validated items, and the item's state is updated.
        Item->NewAction = BAG_ITEM;
        ItemList.ValidatedItemsInTheOrder = true;
        UpdateMultItemState(Item, BAG_ITEM);
        Trace(4, __LINE__, "IH:FINAL Validation of Item - %s ", Item->RequestID.c_str());
        break;

    case FollowFlatEv::SAFETY_SENSOR_OPEN:
    case FollowFlatEv::SAFETY_SENSOR_CLOSED:
        Trace(2, __LINE__, "Safety Sensor Open - Should not be processed in follow item handler");
        break;

    default:
        FlatSharedEvent(Item, nEvent, FLAT_FOLLOW);
        break;
    }

    // Each branch of the switch ends here, including those that broke off early, so a new branch
    // should leave with break and not with return.
    FlatFollowClose(Item);
    return false;
}

// Handles one event for a flat item whose weight should read 0. It follows the same path as the
// weighed handler, but an open weight does not stop the item at the front unbreak, and most steps
// that move it on require SecPtr.
bool FullLaneItemHandler::ProcessMultFollowFlatNoWeightItem(ItemMotionStr* Item)
{
    const int nEvent = ItemList.CurrentEvent.Motion.Value();
    const int nData = ItemList.CurrentEvent.EventData;
    FlatEntryChecks(Item, nEvent, false, "ProcessMultiFollowFlatNoWeightItem");
    if (nEvent == FollowFlatEv::FRONT_BREAK)
        return true;

    // Narrower than the flag in the weighed handler: an item with NO_ITEM_ACTION does not count as
    // held here. It is also a snapshot, tested after later decisions.
    const bool bHeld = Item->Action == HOLD_FOR_VALIDATION;
    const bool bValid = Item->ValidItem == FollowFlatVS::VALID || Item->ValidItem == FollowFlatVS::VALIDATED_WEIGHT;
    switch (nEvent)
    {
    case FollowFlatEv::TIMEOUT:
        switch (nData)
        {
        case FullLaneTimers::MULT_BREAK_TIMER:
            Item->RearMultBreakItemDone = true;
            // The second test is needed because 0 breaks and 0 unbreaks are equal too, and an item
            // that never reached the rear arch must not be validated here.
            if (Item->RearBreakCount == Item->RearUnBreakCount && Item->RearUnBreakCount != 0)
            {
                Trace(4, __LINE__, "IH:FINAL Validation of Mult Break Item - %s ", Item->RequestID.c_str());
                FlatValidate(Item, FLAT_LONE);
                break;
            }
            // With 2 breaks and 1 unbreak the blocked timer is started with 1000. With no unbreak
            // yet, the blocked timer from the rear break is left to run, and only this check is
            // armed again.
            if (Item->RearUnBreakCount != 0)
            {
                StartItemTimer(Item, &Item->RearArchBlockedTimeoutID, FullLaneTimers::REAR_ARCH_BLOCKED_TIMER, 1000);
                Trace(4, __LINE__, "MultRearBreakItem Timeout & Rear Arch BLOCKED - Start BAF Timer");
            }
            LaneTimer(true, FullLaneTimers::MULT_BREAK_TIMER, 1600);
            break;
        case FullLaneTimers::PAUSE_FOR_VALID_WGT_TIMER:
            Item->ValidWeight = FollowFlatVS::NOT_VALIDATED;
            // The event mask also includes FRONT_BREAK here, which the weighed handler leaves out.
            Item->ValidWeight = static_cast<ValidationState>(m_FullLaneIHSupport->ValidateWeight(
                Item, &ItemList.CurrentEvent,
                FollowFlatEv::SEC_REC_RCV | FollowFlatEv::POS_REC_RCV | FollowFlatEv::VALID_WEIGHT |
                    FollowFlatEv::FRONT_BREAK));
            if (Item->ValidWeight == FollowFlatVS::VALID)
                Item->ValidItem = static_cast<ValidationState>(m_FullLaneIHSupport->ValidateItem(Item, Item->SecPtr));
            // Both answers must be good. ValidateItem runs only after a valid weight, so after a
            // bad weight ValidItem still has its old value and must not be trusted alone; hence
            // the weight is tested again.
            if (Item->ValidWeight == FollowFlatVS::VALID &&
                (Item->ValidItem == FollowFlatVS::NOT_VALIDATED || Item->ValidItem == FollowFlatVS::VALID ||
                 Item->ValidItem == FollowFlatVS::VALIDATED_WEIGHT))
                FlatDecision(Item, PROCESS_ITEM, FLAT_FOLLOW);
            else
            {
                Item->ValidItem = FollowFlatVS::NOT_PLACED_ON_BELT;
                FlatDecision(Item, REJECT_ITEM, FLAT_FOLLOW);
            }
            break;
        case FullLaneTimers::REAR_ARCH_BLOCKED_TIMER:
            // Parked as a follow item: the lane state and action stay with the lead.
            if (ItemList.RearArchBlocked)
            {
                ItemList.RearArchBaf = true;
                Item->NewAction = REAR_ARCH_BLOCKED;
                UpdateMultItemState(Item, REAR_ARCH_BLOCKED);
                Trace(4, __LINE__, "Multi ITEM - Start BAF Dialog");
            }
            break;
        case FullLaneTimers::FLAT_ITEM_VALIDATION_TIMER:
            if (Item->RearBreakCount != 0)
                break;
            // An open weight is good enough here, as none is expected: an item at
            // VALIDATED_HEIGHT, for example, is moved to the rear belt and validated just like a
            // VALID one.
            if (FollowFlatWaiting(Item->ValidItem) || bValid)
            {
                Item->NewPosition = REAR_BELT;
                Trace(4, __LINE__, "IH:FINAL Validation of FLAT & 0 WEIGHT Item - %s ", Item->RequestID.c_str());
                FlatValidate(Item, FLAT_FOLLOW);
                break;
            }
            if (!FollowFlatIsInvalid(Item->ValidItem, false) || Item->ValidItem == FollowFlatVS::INVALID)
                Trace(4, __LINE__, "Invalid ValidItem Type - %d", Item->ValidItem);
            FlatDecision(Item, REJECT_ITEM, FLAT_FOLLOW);
            Trace(4, __LINE__, "IH:Reject of FLAT & 0 WEIGHT Item because of Invalid Height or Weight - %s ",
                  Item->RequestID.c_str());
            break;
        case FullLaneTimers::START_REAR_BELT_TIMER:
            SetLaneNewAction(FullLaneItemHandlerActionEnum::START_REAR_BELT, __LINE__);
            break;
        case FullLaneTimers::WAIT_FOR_STABLE_WGT_TIME:
        case FullLaneTimers::BAG_AREA_SENSOR_TIMER:
            FlatSharedTimeout(Item, nData, FLAT_FOLLOW);
            break;
        default:
            Trace(4, __LINE__, "IH: Unknown Timer Timeout  ID - %d", nData);
            break;
        }
        break;

    case FollowFlatEv::FRONT_ARCH_VALIDATE:
        // The end of the front multi-break timer, so that the check ends rather than waits.
        if (nData == FullLaneTimers::FRONT_MB_TIMER)
            FlatNoWeightFrontMultiBreakEnd(Item, FLAT_FOLLOW);
        break;

    case FollowFlatEv::POS_REC_RCV:
        if (FollowFlatIsInvalid(Item->ValidItem, true))
        {
            FlatDecision(Item, REJECT_ITEM, FLAT_FOLLOW);
            break;
        }
        // An item that is not validated yet asks the scale for a weight but does not wait for the
        // answer: it goes on to the SecPtr test and may be processed in this same call.
        // RECHECK_WEIGHT is neither open here nor valid, so it is traced and left alone.
        if (Item->ValidItem == FollowFlatVS::NOT_VALIDATED || Item->ValidItem == FollowFlatVS::VALIDATED_HEIGHT)
            SendMsg2SecModule('S', SEC_SCALE_REQUEST_WEIGHT, "");
        else if (!bValid)
        {
            Trace(2, __LINE__,
                  "FullLaneMotionEventEnum::POS_REC_RCV::ValidItem Not Handled in ProcessMultiFollowFlatNoWeightItem: %d",
                  Item->ValidItem);
            break;
        }
        if (Item->SecPtr == nullptr)
            break;
        Trace(4, __LINE__, "IH:POS recv'd - Flat/No Wgt item - Process item");
        FlatDecision(Item, PROCESS_ITEM, FLAT_FOLLOW);
        StartItemTimer(Item, &Item->StartRearBeltTimeoutID, FullLaneTimers::START_REAR_BELT_TIMER, 2000);
        if (bHeld)
            FlatNoWeightRelease(Item, FLAT_FOLLOW);
        break;

    case FollowFlatEv::ITEM_TYPE_CHANGE:
        FollowItemTypeChange(Item);
        break;

    case FollowFlatEv::VALID_WEIGHT:
        switch (Item->ValidItem)
        {
        case FollowFlatVS::NOT_VALIDATED:
            if (Item->SecPtr == nullptr)
            {
                Trace(2, __LINE__,
                      "FullLaneMotionEventEnum::VALID_WEIGHT::ValidItem Not Handled in ProcessMultiFollowFlatNoWeightItem: %d",
                      Item->ValidItem);
                break;
            }
            // Only an item still committed as SCANNED is moved to the front belt, so repeated
            // weights do not set it back. The transport method is asked for only when both records
            // have been seen, and any method other than the two below leaves the item without a
            // decision.
            if (Item->Position == SCANNED)
            {
                Item->NewPosition = FRONT_BELT;
                if (EventSeen(Item, FollowFlatEv::SEC_REC_RCV) && EventSeen(Item, FollowFlatEv::POS_REC_RCV))
                {
                    const int nMethod = m_FullLaneIHSupport->GetTransportMethod(Item, &ItemList).Value();
                    if (nMethod == TransportMethodDefinition::TRANSPORT_METHOD_OPTIONAL)
                        FlatDecision(Item, PROCESS_ITEM, FLAT_FOLLOW);
                    else if (nMethod == TransportMethodDefinition::TRANSPORT_METHOD_SKIP_SECURITY_CHECK)
                    {
                        if (Item->ItemLog != nullptr)
                            Item->ItemLog->SetSkippedItemSecurityCheck(true);
                        FlatDecision(Item, PROCESS_ITEM, FLAT_FOLLOW);
                    }
                }
            }
            break;
        case FollowFlatVS::VALID:
        case FollowFlatVS::VALIDATED_WEIGHT:
        {
            // FlatWeightChange is called only before the rear arch, thanks to the order of the
            // tests. When it returns false the case ends, so the item is not released.
            if (Item->NewPosition != IN_REAR_ARCH && Item->NewPosition != REAR_BELT &&
                !FlatWeightChange(Item, false, FLAT_FOLLOW))
                break;
            // Remembered before the release, because the PROCESS_ITEM decision below may replace
            // NewAction.
            const bool bPendingReject = Item->NewAction == REJECT_ITEM;
            if (bHeld)
            {
                FlatDecision(Item, PROCESS_ITEM, FLAT_FOLLOW);
                if (Item->SecPtr != nullptr)
                    FlatNoWeightRelease(Item, FLAT_FOLLOW);
                else
                    KillItemTimer(&Item->WaitForStableWgtTimeoutID);
            }
            // The state becomes a weight change only if a reject was pending before the release
            // and still stands after it. If the release replaced the reject, the item keeps its
            // valid state.
            if (bPendingReject && Item->NewAction == REJECT_ITEM)
                Item->ValidItem = FollowFlatVS::INVALID_WT_CHANGE;
            break;
        }
        case FollowFlatVS::INVALID:
        case FollowFlatVS::INVALID_WEIGHT:
            if (bHeld)
            {
                KillItemTimer(&Item->WaitForStableWgtTimeoutID);
                // The same second chance as in the weighed handler, with a shorter pause of 2000.
                StartItemTimer(Item, &Item->PauseForValidWgtTimeoutID, FullLaneTimers::PAUSE_FOR_VALID_WGT_TIMER, 2000);
                FlatDecision(Item, HOLD_FOR_VALIDATION, FLAT_FOLLOW);
                Item->ValidItem = FollowFlatVS::RECHECK_WEIGHT;
                Item->ValidWeight = FollowFlatVS::RECHECK_WEIGHT;
            }
            else
            {
                Item->NewAction = REJECT_ITEM;
                SetLaneNewAction(FullLaneItemHandlerActionEnum::REJECT, __LINE__);
            }
            break;
        case FollowFlatVS::VALIDATED_HEIGHT:
            Trace(4, __LINE__, "IH: UNUSUAL - Validated Height Before Validated Weight??");
            if (Item->ValidWeight == FollowFlatVS::RECHECK_WEIGHT)
                FlatSharedWeight(Item, FollowFlatVS::RECHECK_WEIGHT, FLAT_FOLLOW);
            break;
        case FollowFlatVS::INVALID_HEIGHT:
        case FollowFlatVS::INVALID_BREAK_COMBINATION:
        case FollowFlatVS::INVALID_MULTIPLE_BREAK:
        case FollowFlatVS::RECHECK_WEIGHT:
            FlatSharedWeight(Item, Item->ValidItem, FLAT_FOLLOW);
            break;
        default:
            Trace(2, __LINE__,
                  "FullLaneMotionEventEnum::VALID_WEIGHT::ValidItem Not Handled in ProcessMultiFollowFlatNoWeightItem: %d",
                  Item->ValidItem);
            break;
        }
        break;

    case FollowFlatEv::FRONT_UNBREAK:
        // Without SecPtr the unbreak is not counted and the position does not change.
        if (Item->SecPtr == nullptr)
            break;
        ++Item->FrontUnBreakCount;
        Item->NewPosition = BETWEEN_ARCHES;
        if (FollowFlatIsInvalid(Item->ValidItem, false))
            FlatDecision(Item, REJECT_ITEM, FLAT_FOLLOW);
        else if (FollowFlatWaiting(Item->ValidItem))
            Trace(4, __LINE__, "IH:  Front UnBreak - No Valid Stable Wt,  BUT  wgt should = 0 so IGNORE!!");
        else if (bValid)
        {
            FlatDecision(Item, VALIDATE_ITEM, FLAT_FOLLOW);
            // A long item that has already broken the rear arch lies in both arches when the front
            // clears. It has no gap to cross, so the rear blocked timer is started with 3000 and
            // its front part is marked done; any other item gets 1900 for the way between the
            // arches.
            if (IsLongItem(Item) && EventSeen(Item, FollowFlatEv::REAR_BREAK))
            {
                StartItemTimer(Item, &Item->RearArchBlockedTimeoutID, FullLaneTimers::REAR_ARCH_BLOCKED_TIMER, 3000);
                Item->FrontMultBreakItemDone = true;
            }
            else
                StartItemTimer(Item, &Item->BetweenArchesTimeoutID, FullLaneTimers::FRONT_TO_REAR_ARCH_TIMER, 1900);
        }
        else
            Trace(2, __LINE__,
                  "FullLaneMotionEventEnum::FRONT_UNBREAK::ValidItem Not Handled in ProcessMultiFollowFlatNoWeightItem: %d",
                  Item->ValidItem);
        break;

    case FollowFlatEv::REAR_BREAK:
    {
        KillItemTimer(&Item->FlatItemValidateTimerID);
        ++Item->RearBreakCount;
        Item->NewPosition = IN_REAR_ARCH;
        // Front arch broken but not cleared while the rear breaks: the item spans both arches and
        // is marked long.
        const bool bStillInFront = Item->FrontBreakCount != 0 && Item->FrontUnBreakCount == 0;
        if (bStillInFront && Item->ItemLog != nullptr)
            Item->ItemLog->SetLongItem(true);
        // Started at each rear break, not just the first. With 1 front break and 0 unbreaks the
        // item gets 6000 to clear the arch; with 1 and 1 it gets 3000.
        StartItemTimer(Item, &Item->RearArchBlockedTimeoutID, FullLaneTimers::REAR_ARCH_BLOCKED_TIMER,
                       bStillInFront ? 6000 : 3000);
        // Read after the long mark above, so that a mark set by this same event can count in the
        // branches below.
        const bool bLong = IsLongItem(Item);
        if (Item->ValidItem == FollowFlatVS::VALID)
        {
            // A long item is left out because its rear unbreak validates it directly; a shorter
            // one depends on this timer to compare its counts.
            if (Item->RearBreakCount == 1 && !bLong)
                LaneTimer(true, FullLaneTimers::MULT_BREAK_TIMER, 1600);
            FlatDecision(Item, FINAL_VALIDATION, FLAT_FOLLOW);
        }
        else if (FollowFlatWaiting(Item->ValidItem) || Item->ValidItem == FollowFlatVS::VALIDATED_WEIGHT)
        {
            if (!bLong)
                ConfuseDecision(Item);
            else if (Item->ValidItem == FollowFlatVS::VALIDATED_WEIGHT)
                FlatDecision(Item, FINAL_VALIDATION, FLAT_FOLLOW);
            else
            {
                // A long item with an open weight is stopped and given 3000 for a stable weight,
                // where a shorter one goes to ConfuseDecision.
                StartItemTimer(Item, &Item->WaitForStableWgtTimeoutID, FullLaneTimers::WAIT_FOR_STABLE_WGT_TIME, 3000);
                FlatDecision(Item, HOLD_FOR_VALIDATION, FLAT_FOLLOW);
                Trace(4, __LINE__, "IH:Weight NOT validated @ FullLaneMotionEventEnum::REAR_BREAK - STOP belt");
            }
        }
        else
        {
            Trace(4, __LINE__, "IH:REJECT - Curtain Reject  Item - %s", Item->RequestID.c_str());
            Item->ValidItem = FollowFlatVS::INVALID_BREAK_COMBINATION;
            FlatDecision(Item, REJECT_ITEM, FLAT_FOLLOW);
        }
        break;
    }

    case FollowFlatEv::REAR_UNBREAK:
        if (Item->SecPtr == nullptr)
            break;
        ++Item->RearUnBreakCount;
        Item->NewPosition = REAR_BELT;
        KillItemTimer(&Item->RearArchBlockedTimeoutID);
        // Only a long item is finished by its unbreak. A shorter one that was VALID at its first
        // rear break is finished by MULT_BREAK_TIMER once its counts match.
        if (IsLongItem(Item))
        {
            Trace(4, __LINE__, "IH:FINAL Validation of Item - %s ", Item->RequestID.c_str());
            FlatValidate(Item, FLAT_FOLLOW);
        }
        break;

    case FollowFlatEv::SAFETY_SENSOR_OPEN:
    case FollowFlatEv::SAFETY_SENSOR_CLOSED:
        Trace(2, __LINE__, "Safety Sensor Open - Should not be processed in follow item handler");
        break;

    default:
        FlatSharedEvent(Item, nEvent, FLAT_FOLLOW);
        break;
    }

    FlatFollowClose(Item);
    return false;
}
