// The lone flat item: weighed on the front belt, followed by its timers, bagged when its
// flat-validation timer runs out or it passes the rear arch. A front-arch break shows the
// item is not flat after all, and item security takes it on as a normal item.
#include "FullLaneItemHandler.h"

#include "FullLaneTimers.h"
#include "ItemHandlerLogDataType.h"

namespace
{
using LoneFlatVS = FullLaneItemHandlerSupport;
using LoneFlatEv = FullLaneMotionEventEnum;

// Groups the settled failures so that the POS-record and front-unbreak cases treat them alike.
// RECHECK_WEIGHT is left out because its verdict is still open, and NOT_PLACED_ON_BELT also gives
// false, so an item in that state ends in the caller's trace-only branch.
bool LoneFlatIsInvalid(int eValid)
{
    switch (eValid)
    {
    case LoneFlatVS::INVALID:
    case LoneFlatVS::INVALID_HEIGHT:
    case LoneFlatVS::INVALID_WEIGHT:
    case LoneFlatVS::INVALID_WT_CHANGE:
    case LoneFlatVS::INVALID_BREAK_COMBINATION:
    case LoneFlatVS::INVALID_MULTIPLE_BREAK:
        return true;
    default:
        return false;
    }
}
} // namespace

// Handles one motion event for the item. It returns true only for a front break, which leaves
// before the switch; other events run through the switch, then FlatLoneClose, and return false.
// The cases mostly set ValidItem first and then hand the wanted action to FlatDecision with the
// FLAT_LONE mode.
bool FullLaneItemHandler::Process1FlatItem(ItemMotionStr* Item)
{
    // Both values are copied before the entry checks run, so the dispatch below works on the event
    // as it stood on entry.
    const int nEvent = ItemList.CurrentEvent.Motion.Value();
    const int nData = ItemList.CurrentEvent.EventData;
    FlatEntryChecks(Item, nEvent, true, "Process1FlatItem");
    if (nEvent == LoneFlatEv::FRONT_BREAK)
        return true;

    // Taken before the switch because the POS-record case tests it after calling FlatDecision. It
    // therefore tells what the item was doing when the event came in, not what the decision has
    // just asked for.
    const bool bWaiting = Item->Action == NO_ITEM_ACTION || Item->Action == HOLD_FOR_VALIDATION;
    switch (nEvent)
    {
    case LoneFlatEv::TIMEOUT:
        switch (nData)
        {
        // Time on the belt has run out. Only an item without a weight verdict can still pass as an
        // optional or skipped one; the remaining states are either left alone or rejected.
        case FullLaneTimers::ITEM_ON_BELT_TIMER:
            switch (Item->ValidItem)
            {
            case LoneFlatVS::NOT_VALIDATED:
            case LoneFlatVS::VALIDATED_HEIGHT:
            {
                const int nMethod = m_FullLaneIHSupport->GetTransportMethod(Item, &ItemList).Value();
                // An item with no log counts as light. With a log, a measured weight of 2 is still
                // light and 3 is not, so at 3 even an optional transport method goes on to the
                // not-on-belt test.
                const bool bLight = Item->ItemLog == nullptr || Item->ItemLog->GetMeasuredWeight() <= 2;
                if (bLight && nMethod == TransportMethodDefinition::TRANSPORT_METHOD_OPTIONAL)
                    PassAroundComplete(Item, true, "Process1FlatItem(ITEM_ON_BELT_TIMER)");
                else if (bLight && nMethod == TransportMethodDefinition::TRANSPORT_METHOD_SKIP_SECURITY_CHECK)
                    PassAroundComplete(Item, false, "Process1FlatItem(ITEM_ON_BELT_TIMER)");
                else if (NotOnBeltPrompt(Item))
                {
                    // Reached only if NotOnBeltPrompt returns true; on false the item is left
                    // unchanged. The reason is stored before the decision so that it is already on
                    // the item when the reject is made.
                    Item->ValidItem = LoneFlatVS::NOT_PLACED_ON_BELT;
                    FlatDecision(Item, REJECT_ITEM, FLAT_LONE);
                    Trace(4, __LINE__, "IH:Reject of FLAT Item because Item not placed on belt - %s ",
                          Item->RequestID.c_str());
                }
                break;
            }
            case LoneFlatVS::VALID:
            case LoneFlatVS::VALIDATED_WEIGHT:
                break;
            // A recheck still open when the belt time ends counts as a failed weight change. The
            // fall-through is needed, since the reject itself stands in the next group.
            case LoneFlatVS::RECHECK_WEIGHT:
                Item->ValidItem = LoneFlatVS::INVALID_WT_CHANGE;
                [[fallthrough]];
            case LoneFlatVS::INVALID_HEIGHT:
            case LoneFlatVS::INVALID_WEIGHT:
                FlatDecision(Item, REJECT_ITEM, FLAT_LONE);
                Trace(4, __LINE__, "IH:Reject of FLAT Item because of Invalid Weight - %s ", Item->RequestID.c_str());
                break;
            default:
                Trace(2, __LINE__, "Invalid ValidWeight Type - %d", Item->ValidWeight);
                break;
            }
            break;
        case FullLaneTimers::MULT_BREAK_TIMER:
            // Marks the multi-break window as over even if the rear arch is still blocked and the
            // timer has to run again.
            Item->RearMultBreakItemDone = true;
            // Equal counts mean that whatever entered the rear arch has left it. With 2 breaks and
            // 2 unbreaks the item is validated; with 2 breaks and 1 unbreak something is still in
            // the arch, so the check is put off.
            if (Item->RearBreakCount == Item->RearUnBreakCount)
                FlatValidate(Item, FLAT_LONE);
            else
            {
                // The blocked timer is shorter than the new multi-break run, 1000 against 1600, so
                // a lasting blockage is reported before the counts are compared again. A rear
                // unbreak in between kills the blocked timer.
                StartItemTimer(Item, &Item->RearArchBlockedTimeoutID, FullLaneTimers::REAR_ARCH_BLOCKED_TIMER, 1000);
                LaneTimer(true, FullLaneTimers::MULT_BREAK_TIMER, 1600);
            }
            break;
        case FullLaneTimers::FRONT_TO_REAR_ARCH_TIMER:
            // Missing the rear arch is accepted for a thin item: a logged height of 49 validates,
            // 50 does not. Without a log only a rear break already seen can save the item, and
            // otherwise it is rejected as not placed on the belt.
            if (EventSeen(Item, LoneFlatEv::REAR_BREAK) ||
                (Item->ItemLog != nullptr && Item->ItemLog->GetMeasuredHeight() < 50))
            {
                Trace(4, __LINE__,
                      "IH:  Item was seen in front arch but not in rear arch - Item is Flatpack so VALIDATE!");
                FlatValidate(Item, FLAT_LONE);
            }
            else
            {
                Item->ValidItem = LoneFlatVS::NOT_PLACED_ON_BELT;
                FlatDecision(Item, REJECT_ITEM, FLAT_LONE);
            }
            break;
        // These three timers mean the same for the item without weight, so both processors pass
        // them to one handler.
        case FullLaneTimers::WAIT_FOR_STABLE_WGT_TIME:
        case FullLaneTimers::REAR_ARCH_BLOCKED_TIMER:
        case FullLaneTimers::BAG_AREA_SENSOR_TIMER:
            FlatSharedTimeout(Item, nData, FLAT_LONE);
            break;
        case FullLaneTimers::PAUSE_FOR_VALID_WGT_TIMER:
            // The weight state may still be RECHECK_WEIGHT from the pause that started this timer,
            // so it is cleared before the weight is judged anew.
            Item->ValidWeight = LoneFlatVS::NOT_VALIDATED;
            Item->ValidWeight = static_cast<ValidationState>(m_FullLaneIHSupport->ValidateWeight(
                Item, &ItemList.CurrentEvent, LoneFlatEv::SEC_REC_RCV | LoneFlatEv::POS_REC_RCV | LoneFlatEv::VALID_WEIGHT));
            if (Item->ValidWeight == LoneFlatVS::VALID)
            {
                // The weight is now good, so the item and rear-belt start timers are stopped
                // before the whole item is judged.
                KillItemTimer(&Item->ItemTimeoutID);
                KillItemTimer(&Item->StartRearBeltTimeoutID);
                Item->ValidItem = static_cast<ValidationState>(m_FullLaneIHSupport->ValidateItem(Item, Item->SecPtr));
                // The item may go on while nothing speaks against it, so NOT_VALIDATED passes as
                // well as VALID and VALIDATED_WEIGHT. Other results, VALIDATED_HEIGHT among them,
                // end in a reject.
                const bool bGoOn = Item->ValidItem == LoneFlatVS::NOT_VALIDATED || Item->ValidItem == LoneFlatVS::VALID ||
                                   Item->ValidItem == LoneFlatVS::VALIDATED_WEIGHT;
                FlatDecision(Item, bGoOn ? PROCESS_ITEM : REJECT_ITEM, FLAT_LONE);
            }
            else
            {
                // The weight failed again after the pause. ValidateItem is not asked, and the
                // RECHECK_WEIGHT state gives way to a definite reason for the reject.
                Item->ValidItem = LoneFlatVS::INVALID_WEIGHT;
                FlatDecision(Item, REJECT_ITEM, FLAT_LONE);
            }
            break;
        case FullLaneTimers::FLAT_ITEM_VALIDATION_TIMER:
            // A rear break kills this timer, but a timeout may still be handled after one. From
            // the first rear break on, the rear-arch cases and the multi-break timer decide, so
            // validating here as well would judge the item twice.
            if (Item->RearBreakCount != 0)
                Trace(4, __LINE__, "IH:  FLAT_ITEM_VALIDATION_TIMER ocurred but Item had RB so Timer Ignored!!");
            else
            {
                Trace(3, __LINE__, "IH:FLAT_ITEM_VALIDATION_TIMER Event - FINAL Validation of FLAT Item - %s ",
                      Item->RequestID.c_str());
                FlatValidate(Item, FLAT_LONE);
            }
            break;
        case FullLaneTimers::START_REAR_BELT_TIMER:
            // The flat-validation time starts only now, with the request to run the rear belt. If
            // no rear break comes within 4000, the item is validated without one.
            SetLaneNewAction(FullLaneItemHandlerActionEnum::START_REAR_BELT, __LINE__);
            StartItemTimer(Item, &Item->FlatItemValidateTimerID, FullLaneTimers::FLAT_ITEM_VALIDATION_TIMER, 4000);
            break;
        default:
            Trace(2, __LINE__, "IH: Unknown Timer Timeout  ID - %d", nData);
            break;
        }
        break;

    case LoneFlatEv::FRONT_ARCH_VALIDATE:
        // The end of the front multi-break timer, so that the check ends rather than waits.
        if (nData == FullLaneTimers::FRONT_MB_TIMER)
            FlatFrontMultiBreakEnd(Item, FLAT_LONE);
        break;

    case LoneFlatEv::POS_REC_RCV:
        // Known failures are tested first, so the arrival of the POS record cannot set a bad item
        // moving. An item not yet weighed is not processed either, but handed to
        // FlatNotOnBeltStart.
        if (LoneFlatIsInvalid(Item->ValidItem))
            FlatDecision(Item, REJECT_ITEM, FLAT_LONE);
        else if (Item->ValidItem == LoneFlatVS::VALID || Item->ValidItem == LoneFlatVS::VALIDATED_WEIGHT)
        {
            Trace(4, __LINE__, "IH:POS recv'd Weight valid - Process item");
            FlatDecision(Item, PROCESS_ITEM, FLAT_LONE);
            if (bWaiting)
            {
                // The item was standing still for its weight or its record. The stable-weight
                // timer must not fire once it runs, and a front multi-break window that had
                // already ended is opened again, because the item moves only from now on.
                KillItemTimer(&Item->WaitForStableWgtTimeoutID);
                if (Item->FrontMultBreakItemDone)
                    StartItemTimer(Item, &Item->FrontMBTimeoutID, FullLaneTimers::FRONT_MB_TIMER, FlatMultiBreakLength(Item));
            }
        }
        else if (Item->ValidItem == LoneFlatVS::NOT_VALIDATED || Item->ValidItem == LoneFlatVS::VALIDATED_HEIGHT)
            FlatNotOnBeltStart(Item);
        else
            Trace(2, __LINE__, "MotionEventBaseEnum::POS_REC_RCV::ValidItem Not Handled in Process1FlatItem: %d",
                  Item->ValidItem);
        break;

    case LoneFlatEv::ITEM_TYPE_CHANGE:
        LoneItemTypeChange(Item);
        break;

    case LoneFlatEv::VALID_WEIGHT:
        switch (Item->ValidItem)
        {
        case LoneFlatVS::NOT_VALIDATED:
        case LoneFlatVS::VALIDATED_HEIGHT:
            // No verdict has been reached for the item, so a stable weight alone changes nothing
            // here.
            Trace(4, __LINE__, "IH: A Stable weight was received but it was ignored!!  Wgt  -  %d", nData);
            break;
        case LoneFlatVS::VALID:
        case LoneFlatVS::VALIDATED_WEIGHT:
        {
            // Once the item is in the rear arch or past it, a new weight no longer counts against
            // it.
            if (Item->NewPosition == IN_REAR_ARCH || Item->NewPosition == REAR_BELT)
                break;
            if (!FlatWeightChange(Item, true, FLAT_LONE))
                break;
            // Remembered before the release below, because FlatDecision may replace the pending
            // action. If the reject is still pending afterwards, ValidItem becomes
            // INVALID_WT_CHANGE; if PROCESS_ITEM took its place, the item keeps its valid state.
            const bool bPendingReject = Item->NewAction == REJECT_ITEM;
            if (bWaiting)
            {
                KillItemTimer(&Item->WaitForStableWgtTimeoutID);
                FlatDecision(Item, PROCESS_ITEM, FLAT_LONE);
                // Unlike the POS-record case, this one also needs a security record before it
                // opens the front window again.
                if (Item->FrontMultBreakItemDone && Item->SecPtr != nullptr)
                    StartItemTimer(Item, &Item->FrontMBTimeoutID, FullLaneTimers::FRONT_MB_TIMER, FlatMultiBreakLength(Item));
            }
            // A reject the hold release did not replace says why.
            if (bPendingReject && Item->NewAction == REJECT_ITEM)
                Item->ValidItem = LoneFlatVS::INVALID_WT_CHANGE;
            break;
        }
        case LoneFlatVS::INVALID:
        case LoneFlatVS::INVALID_WEIGHT:
            // A standing item gets one pause of 3000 to be put right, while a moving one is
            // rejected at once.
            if (bWaiting)
            {
                KillItemTimer(&Item->WaitForStableWgtTimeoutID);
                StartItemTimer(Item, &Item->PauseForValidWgtTimeoutID, FullLaneTimers::PAUSE_FOR_VALID_WGT_TIMER, 3000);
                FlatDecision(Item, HOLD_FOR_VALIDATION, FLAT_LONE);
                // Set after the hold decision. The next stable weight then goes to the shared
                // weight handling as a recheck, and the belt timer can tell an open recheck from a
                // settled failure.
                Item->ValidItem = LoneFlatVS::RECHECK_WEIGHT;
                Item->ValidWeight = LoneFlatVS::RECHECK_WEIGHT;
                Trace(4, __LINE__, "IH:Weight INVALID -- PAUSE to see if shopper Fixes!!");
            }
            else
                FlatDecision(Item, REJECT_ITEM, FLAT_LONE);
            break;
        case LoneFlatVS::INVALID_HEIGHT:
        case LoneFlatVS::INVALID_BREAK_COMBINATION:
        case LoneFlatVS::INVALID_MULTIPLE_BREAK:
        case LoneFlatVS::RECHECK_WEIGHT:
            FlatSharedWeight(Item, Item->ValidItem, FLAT_LONE);
            break;
        default:
            Trace(2, __LINE__, "FullLaneMotionEventEnum::VALID_WEIGHT::ValidItem Not Handled in Process1FlatItem: %d",
                  Item->ValidItem);
            break;
        }
        break;

    case LoneFlatEv::FRONT_UNBREAK:
        ++Item->FrontUnBreakCount;
        Item->NewPosition = BETWEEN_ARCHES;
        // A front unbreak after the multi-break window has closed is taken as a further item, so
        // this test comes before the item's own verdict and rejects even a valid item.
        if (Item->FrontMultBreakItemDone)
        {
            Trace(3, __LINE__, "IH: Disable Scanner Requested.- DisableScanner()");
            DisableScannerImpl();
            // The reject names its reason, so the log carries a reject status.
            Item->ValidItem = LoneFlatVS::INVALID_MULTIPLE_BREAK;
            FlatDecision(Item, REJECT_ITEM, FLAT_LONE);
            Item->RejectStartPosition = BETWEEN_ARCHES;
            Trace(4, __LINE__, "IH: Mult Break Timer Ended and a NEW FB has occurred - Validate & clear!!");
        }
        else if (LoneFlatIsInvalid(Item->ValidItem) && Item->ValidItem != LoneFlatVS::INVALID_WT_CHANGE)
            FlatDecision(Item, REJECT_ITEM, FLAT_LONE);
        else if (Item->ValidItem == LoneFlatVS::NOT_VALIDATED || Item->ValidItem == LoneFlatVS::VALIDATED_HEIGHT ||
                 Item->ValidItem == LoneFlatVS::RECHECK_WEIGHT)
        {
            // The item has left the front arch without a usable weight. It is held here, before
            // the rear arch, and the hold makes bWaiting true for the weight event that follows.
            LogItemHandlerEvent(SystemEventIdEnum::STOP_TO_WEIGH, false, Item,
                                "FULLLaneItemHandler(%0u)::Process1FlatItem( VALIDATED_WEIGHT )", __LINE__);
            FlatDecision(Item, HOLD_FOR_VALIDATION, FLAT_LONE);
            Trace(4, __LINE__, "IH: Both Wt & Ht NOT validated - STOP belt  Item - %s", Item->RequestID.c_str());
        }
        else if (Item->ValidItem == LoneFlatVS::VALID || Item->ValidItem == LoneFlatVS::VALIDATED_WEIGHT)
        {
            // A valid item is only moved on to VALIDATE_ITEM here; final validation waits for the
            // rear break or a timer.
            FlatDecision(Item, VALIDATE_ITEM, FLAT_LONE);
            Trace(4, __LINE__, "IH:Valid in between arches  ValidItem state - %d", Item->ValidItem);
        }
        else
            Trace(2, __LINE__, "FullLaneMotionEventEnum::FRONT_UNBREAK::ValidItem Not Handled in Process1FlatItem: %d",
                  Item->ValidItem);
        break;

    case LoneFlatEv::REAR_BREAK:
        // The rear arch has seen the item, so the timer meant for items it misses must not
        // validate it as well.
        KillItemTimer(&Item->FlatItemValidateTimerID);
        ++Item->RearBreakCount;
        Item->NewPosition = IN_REAR_ARCH;
        switch (Item->ValidItem)
        {
        case LoneFlatVS::VALID:
            StartItemTimer(Item, &Item->RearArchBlockedTimeoutID, FullLaneTimers::REAR_ARCH_BLOCKED_TIMER, 3000);
            // Only the first rear break opens the multi-break window. A second break inside it
            // changes the counts that the timeout compares, but does not lengthen the window.
            if (Item->RearBreakCount == 1)
                LaneTimer(true, FullLaneTimers::MULT_BREAK_TIMER, 1600);
            FlatDecision(Item, FINAL_VALIDATION, FLAT_LONE);
            // Set after the final-validation decision, so that the lane goes on to clear the belt
            // behind this item.
            if (Item->ClearBeltAfterValid)
                ItemList.State = FullLaneItemHandlerStateEnum::VALIDATE_1_CLEAR_2;
            break;
        // Reaching the rear arch without a full VALID is not enough, not even with a validated
        // weight. Such an item is neither validated nor simply rejected.
        case LoneFlatVS::NOT_VALIDATED:
        case LoneFlatVS::VALIDATED_HEIGHT:
        case LoneFlatVS::VALIDATED_WEIGHT:
        case LoneFlatVS::RECHECK_WEIGHT:
            ConfuseDecision(Item);
            break;
        default:
            Trace(3, __LINE__, "IH:REJECT - Curtain Reject  Item - %s", Item->RequestID.c_str());
            Item->ValidItem = LoneFlatVS::INVALID_BREAK_COMBINATION;
            FlatDecision(Item, REJECT_ITEM, FLAT_LONE);
            break;
        }
        break;

    case LoneFlatEv::REAR_UNBREAK:
        // Only position and count change here. The final validation follows from the multi-break
        // timeout, which compares this count with the number of rear breaks.
        Item->NewPosition = REAR_BELT;
        ++Item->RearUnBreakCount;
        KillItemTimer(&Item->RearArchBlockedTimeoutID);
        break;

    case LoneFlatEv::SAFETY_SENSOR_OPEN:
        SafetySensorOpenDecision(Item, "Flat ITEM - Start BAF Dialog");
        break;

    default:
        FlatSharedEvent(Item, nEvent, FLAT_LONE);
        break;
    }

    // The early breaks in the cases above leave only their switch, so they still arrive here. The
    // true flag marks the weighed item; the processor for items without weight passes false.
    FlatLoneClose(Item, true);
    return false;
}
