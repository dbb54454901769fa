// The lone flat item without weight: neither the arches nor the scale can judge it, so it
// runs once its sale record is in and is bagged when its flat-validation timer runs out or
// when the rear-arch events of a long item allow it. An overridden item is followed through
// the front arch; any other item that breaks it goes on as a normal item.
#include "FullLaneItemHandler.h"

#include "FullLaneTimers.h"
#include "ItemHandlerLogDataType.h"
#include "SecurityRecordType.h"

namespace
{
using NoWtVS = FullLaneItemHandlerSupport;
using NoWtEv = FullLaneMotionEventEnum;

// Re-breaks of the front arch after this many time units make a long bread-tail.
constexpr int kNoWtShortBreadTailTime = 18;

// The flag decides whether a weight change counts as a failure. Only the POS-record case passes
// true; the front-arch and flat-timer cases pass false and so keep INVALID_WT_CHANGE apart from
// the other failures.
bool NoWtIsInvalid(int eValid, bool bWithWeightChange)
{
    switch (eValid)
    {
    case NoWtVS::INVALID:
    case NoWtVS::INVALID_HEIGHT:
    case NoWtVS::INVALID_WEIGHT:
    case NoWtVS::INVALID_BREAK_COMBINATION:
    case NoWtVS::INVALID_MULTIPLE_BREAK:
        return true;
    case NoWtVS::INVALID_WT_CHANGE:
        return bWithWeightChange;
    default:
        return false;
    }
}

// States in which nothing is settled against the item but VALID is not reached. VALID itself is
// left out, so the flat timer has to test for it separately and the rear-break case handles it
// first.
bool NoWtNotYetValid(int eValid)
{
    return eValid == NoWtVS::NOT_VALIDATED || eValid == NoWtVS::VALIDATED_HEIGHT ||
           eValid == NoWtVS::VALIDATED_WEIGHT || eValid == NoWtVS::RECHECK_WEIGHT;
}
} // namespace

// Handles one motion event for an item whose weight cannot prove anything, so an open verdict
// often lets it run where the weighed item would be held. It returns true only for a front break
// without an override; other events end in FlatLoneClose and return false.
bool FullLaneItemHandler::Process1FlatNoWeightItem(ItemMotionStr* Item)
{
    const int nEvent = ItemList.CurrentEvent.Motion.Value();
    const int nData = ItemList.CurrentEvent.EventData;
    FlatEntryChecks(Item, nEvent, false, "Process1FlatNoWeightItem", true);
    // With an override the front break stays here and is counted in its own case below. Without
    // one the item leaves before the switch, and FlatLoneClose is not run.
    if (nEvent == NoWtEv::FRONT_BREAK && !Item->Override)
        return true;

    // Narrower than the test for the weighed item: an item with no action yet does not count as
    // held. It is read on entry because the cases below test it after calling FlatDecision.
    const bool bHeld = Item->Action == HOLD_FOR_VALIDATION;
    // The long mark as it stood on entry. The rear-break case may set the mark during the same
    // event, so that case reads the log again instead of using this copy.
    const bool bLongLog = Item->ItemLog != nullptr && Item->ItemLog->GetLongItem();
    switch (nEvent)
    {
    case NoWtEv::TIMEOUT:
        switch (nData)
        {
        case FullLaneTimers::MULT_BREAK_TIMER:
            Item->RearMultBreakItemDone = true;
            // Final validation needs at least one rear unbreak and the POS record. The arch must
            // also be clear, for instance 2 breaks and 2 unbreaks, unless an override makes the
            // counts irrelevant.
            if (Item->RearUnBreakCount != 0 && EventSeen(Item, NoWtEv::POS_REC_RCV) &&
                (Item->RearUnBreakCount == Item->RearBreakCount || Item->Override))
            {
                Trace(4, __LINE__, "IH:FINAL Validation of Mult Break Item - %s ", Item->RequestID.c_str());
                FlatValidate(Item, FLAT_LONE);
                break;
            }
            // The item has left the arch at least once but something is in it again, as with 2
            // breaks and 1 unbreak. The blocked timer of 1000 then ends before the next
            // multi-break check at 1600.
            if (Item->RearUnBreakCount != 0 && Item->RearUnBreakCount != Item->RearBreakCount && !Item->Override)
            {
                StartItemTimer(Item, &Item->RearArchBlockedTimeoutID, FullLaneTimers::REAR_ARCH_BLOCKED_TIMER, 1000);
                Trace(4, __LINE__, "MultRearBreakItem TIMEOUT & Rear Arch BLOCKED - Start BAF Timer");
            }
            // Also reached when nothing has left the arch or the POS record is still missing, so
            // the check repeats at intervals of 1600 until its conditions are met.
            LaneTimer(true, FullLaneTimers::MULT_BREAK_TIMER, 1600);
            break;
        case FullLaneTimers::PAUSE_FOR_VALID_WGT_TIMER:
            // Drops the earlier weight state, so that the test below sees only the new result.
            Item->ValidWeight = NoWtVS::NOT_VALIDATED;
            // The event mask also holds FRONT_BREAK, which the weighed item's mask does not.
            Item->ValidWeight = static_cast<ValidationState>(m_FullLaneIHSupport->ValidateWeight(
                Item, &ItemList.CurrentEvent,
                NoWtEv::SEC_REC_RCV | NoWtEv::POS_REC_RCV | NoWtEv::VALID_WEIGHT | NoWtEv::FRONT_BREAK));
            // The item as a whole is judged only on a valid weight. Otherwise ValidItem keeps its
            // old value, which is why the next test asks for the weight state again.
            if (Item->ValidWeight == NoWtVS::VALID)
                Item->ValidItem = static_cast<ValidationState>(m_FullLaneIHSupport->ValidateItem(Item, Item->SecPtr));
            if (Item->ValidWeight == NoWtVS::VALID &&
                (Item->ValidItem == NoWtVS::NOT_VALIDATED || Item->ValidItem == NoWtVS::VALID ||
                 Item->ValidItem == NoWtVS::VALIDATED_WEIGHT))
                FlatDecision(Item, PROCESS_ITEM, FLAT_LONE);
            else
            {
                // Covers both a failed weight and a failed item check. Whatever ValidateItem
                // returned is overwritten, so the reject carries one reason in either case.
                Item->ValidItem = NoWtVS::NOT_PLACED_ON_BELT;
                FlatDecision(Item, REJECT_ITEM, FLAT_LONE);
            }
            break;
        case FullLaneTimers::FLAT_ITEM_VALIDATION_TIMER:
            // The missing weight must not stop the item, so open states pass here just as VALID
            // does. Only a state outside these is rejected.
            if (NoWtNotYetValid(Item->ValidItem) || Item->ValidItem == NoWtVS::VALID)
            {
                // This timer stands in for the rear-arch events, so the position is moved to the
                // rear belt by hand before the final validation.
                Item->NewPosition = REAR_BELT;
                Trace(4, __LINE__, "IH:FINAL Validation of FLAT & 0 WEIGHT Item - %s ", Item->RequestID.c_str());
                FlatValidate(Item, FLAT_LONE);
                break;
            }
            // Affects the trace alone. INVALID and states outside the failure group, such as
            // INVALID_WT_CHANGE, are reported as unexpected, but the reject below follows for them
            // too.
            if (!NoWtIsInvalid(Item->ValidItem, false) || Item->ValidItem == NoWtVS::INVALID)
                Trace(4, __LINE__, "Invalid ValidItem Type - %d", Item->ValidItem);
            FlatDecision(Item, REJECT_ITEM, FLAT_LONE);
            Trace(3, __LINE__, "IH:Reject of FLAT & 0 WEIGHT Item because of Invalid Height or Weight - %s ",
                  Item->RequestID.c_str());
            break;
        case FullLaneTimers::START_REAR_BELT_TIMER:
        {
            SetLaneNewAction(FullLaneItemHandlerActionEnum::START_REAR_BELT, __LINE__);
            const bool bNewItem = Item->SecPtr != nullptr && Item->SecPtr->GetNewItemDetected();
            // The configured time applies only if the security record marks a new item and zero
            // weight is not allowed for new items. With the option on, or with no security record,
            // the time is 4000.
            const unsigned long nLength = !m_Config.GetOptionBool("AllowZeroWgtForNewItem") && bNewItem
                                              ? static_cast<unsigned long>(m_Config.GetOptionInt("NewFlatItemValidationTime"))
                                              : 4000;
            StartItemTimer(Item, &Item->FlatItemValidateTimerID, FullLaneTimers::FLAT_ITEM_VALIDATION_TIMER, nLength);
            break;
        }
        case FullLaneTimers::WAIT_FOR_STABLE_WGT_TIME:
        case FullLaneTimers::REAR_ARCH_BLOCKED_TIMER:
        case FullLaneTimers::BAG_AREA_SENSOR_TIMER:
            FlatSharedTimeout(Item, nData, FLAT_LONE);
            break;
        default:
            Trace(2, __LINE__, "IH: Unknown Timer TIMEOUT  ID - %d", nData);
            break;
        }
        break;

    case NoWtEv::FRONT_ARCH_VALIDATE:
        // The end of the front multi-break timer, so that the check ends rather than waits.
        if (nData == FullLaneTimers::FRONT_MB_TIMER)
            FlatNoWeightFrontMultiBreakEnd(Item, FLAT_LONE);
        break;

    case NoWtEv::POS_REC_RCV:
        // A weight change counts as a failure here, so the arrival of the POS record cannot
        // release an item already refused for it.
        if (NoWtIsInvalid(Item->ValidItem, true))
        {
            FlatDecision(Item, REJECT_ITEM, FLAT_LONE);
            break;
        }
        // The scale is asked for a weight, but the item does not wait for the answer: control goes
        // on to the processing below. A weighed item in the same state would not be processed yet.
        if (Item->ValidItem == NoWtVS::NOT_VALIDATED || Item->ValidItem == NoWtVS::VALIDATED_HEIGHT)
            SendMsg2SecModule('S', SEC_SCALE_REQUEST_WEIGHT, "");
        else if (Item->ValidItem != NoWtVS::VALID && Item->ValidItem != NoWtVS::VALIDATED_WEIGHT)
        {
            // States such as RECHECK_WEIGHT stop here, so they neither run the item nor start the
            // rear-belt timer.
            Trace(2, __LINE__,
                  "MotionEventBaseEnum::POS_REC_RCV:: Item Validation Not Handled in Process1FlatNoWeightItem: %d",
                  Item->ValidItem);
            break;
        }
        Trace(4, __LINE__, "IH:POS recv'd - Flat/No Wgt item - Process item");
        FlatDecision(Item, PROCESS_ITEM, FLAT_LONE);
        // First link of the timed way to the bag: 2000 until the rear belt starts, then normally
        // 4000 until the flat timer validates, so about 6000 after the POS record if no arch event
        // steps in.
        StartItemTimer(Item, &Item->StartRearBeltTimeoutID, FullLaneTimers::START_REAR_BELT_TIMER, 2000);
        // Uses the action from entry, so the hold is still recognised after the decision above has
        // asked for processing.
        if (bHeld)
            FlatNoWeightRelease(Item, FLAT_LONE);
        break;

    case NoWtEv::ITEM_TYPE_CHANGE:
        LoneItemTypeChange(Item);
        break;

    case NoWtEv::VALID_WEIGHT:
        switch (Item->ValidItem)
        {
        case NoWtVS::NOT_VALIDATED:
            Item->NewPosition = FRONT_BELT;
            // A weight event alone does not start the item. Both records must have been seen and
            // the item must still be in the scanned position, and even then only the two transport
            // methods below let it run.
            if (EventSeen(Item, NoWtEv::SEC_REC_RCV) && Item->Position == SCANNED && EventSeen(Item, NoWtEv::POS_REC_RCV))
            {
                const int nMethod = m_FullLaneIHSupport->GetTransportMethod(Item, &ItemList).Value();
                if (nMethod == TransportMethodDefinition::TRANSPORT_METHOD_OPTIONAL)
                    FlatDecision(Item, PROCESS_ITEM, FLAT_LONE);
                else if (nMethod == TransportMethodDefinition::TRANSPORT_METHOD_SKIP_SECURITY_CHECK)
                {
                    // The skipped check is noted in the log before the item runs; with an optional
                    // transport method no such note is made.
                    if (Item->ItemLog != nullptr)
                        Item->ItemLog->SetSkippedItemSecurityCheck(true);
                    FlatDecision(Item, PROCESS_ITEM, FLAT_LONE);
                }
            }
            break;
        case NoWtVS::VALID:
        case NoWtVS::VALIDATED_WEIGHT:
        {
            const bool bPastFront = Item->NewPosition == IN_REAR_ARCH || Item->NewPosition == REAR_BELT;
            // Past the front belt a weight change is normally ignored. A long item is still
            // checked there, because it can reach the rear arch before it has left the front one.
            if ((!bPastFront || bLongLog) && !FlatWeightChange(Item, true, FLAT_LONE))
                break;
            // Kept from before the release, which may replace the pending reject. Only a reject
            // that is still pending afterwards is given the weight change as its reason.
            const bool bPendingReject = Item->NewAction == REJECT_ITEM;
            if (bHeld)
            {
                FlatDecision(Item, PROCESS_ITEM, FLAT_LONE);
                // A long item already in the rear arch is reported for final validation
                // while the lane goes on processing it.
                FlatNoWeightRelease(Item, FLAT_FOLLOW);
            }
            if (bPendingReject && Item->NewAction == REJECT_ITEM)
                Item->ValidItem = NoWtVS::INVALID_WT_CHANGE;
            break;
        }
        case NoWtVS::INVALID:
        case NoWtVS::INVALID_WEIGHT:
            if (bHeld)
            {
                // Stopped before the pause begins, so that the old wait for a stable weight cannot
                // end in the middle of the reweighing.
                KillItemTimer(&Item->WaitForStableWgtTimeoutID);
                PauseToReweighDecision(Item, "FULLLaneItemHandler(%0u)::Process1FlatNoWeightItem( VALIDATED_WEIGHT )");
            }
            else
                FlatDecision(Item, REJECT_ITEM, FLAT_LONE);
            break;
        case NoWtVS::VALIDATED_HEIGHT:
            Trace(4, __LINE__, "IH: UNUSUAL - Validated Height Before Validated Weight??");
            // The height verdict hides an open recheck, so the weight state is tested on its own.
            // Without a recheck the event changes nothing.
            if (Item->ValidWeight == NoWtVS::RECHECK_WEIGHT)
                FlatSharedWeight(Item, NoWtVS::RECHECK_WEIGHT, FLAT_LONE);
            break;
        case NoWtVS::INVALID_HEIGHT:
        case NoWtVS::INVALID_BREAK_COMBINATION:
        case NoWtVS::INVALID_MULTIPLE_BREAK:
        case NoWtVS::RECHECK_WEIGHT:
            FlatSharedWeight(Item, Item->ValidItem, FLAT_LONE);
            break;
        default:
            Trace(2, __LINE__,
                  "FullLaneMotionEventEnum::VALID_WEIGHT::Item Validation Not Handled in Process1FlatNoWeightItem: %d",
                  Item->ValidItem);
            break;
        }
        break;

    case NoWtEv::FRONT_BREAK: // an overridden item only
        // The item is followed through the arch because of its override. Failed states are
        // rejected below, but ABORT_ITEM and INVALID_WT_CHANGE leave the case with neither a
        // reject nor a trace.
        Item->NewPosition = IN_FRONT_ARCH;
        ++Item->FrontBreakCount;
        // A bread-tail needs a second front break. An event time of 18 still gives SHORT and 19
        // gives LONG, and once LONG is logged a later short re-break does not lower it.
        if (Item->FrontBreakCount >= 2 && Item->ItemLog != nullptr)
        {
            if (ItemList.CurrentEvent.EventTime > kNoWtShortBreadTailTime)
                Item->ItemLog->SetBreadTail(MultiBreakDefinition(MultiBreakDefinition::LONG));
            else if (Item->ItemLog->GetBreadTail().Value() != MultiBreakDefinition::LONG)
                Item->ItemLog->SetBreadTail(MultiBreakDefinition(MultiBreakDefinition::SHORT));
        }
        // The window for repeated breaks is over, so this break is taken as another item. The test
        // comes before the item's own state and rejects even a valid, overridden one.
        if (Item->FrontMultBreakItemDone)
        {
            Trace(3, __LINE__, "IH: Disable Scanner Requested.- DisableScanner()");
            DisableScannerImpl();
            Item->ValidItem = NoWtVS::INVALID_MULTIPLE_BREAK;
            FlatDecision(Item, REJECT_ITEM, FLAT_LONE);
            Item->RejectStartPosition = IN_FRONT_ARCH;
            Trace(4, __LINE__, "IH: Mult Break Timer Ended and a NEW FB has occurred - Validate & clear!!");
        }
        else if (Item->ValidItem == NoWtVS::NOT_VALIDATED || Item->ValidItem == NoWtVS::VALIDATED_HEIGHT ||
                 Item->ValidItem == NoWtVS::VALID || Item->ValidItem == NoWtVS::VALIDATED_WEIGHT)
        {
            // Only the first break starts the timers, so re-breaks do not prolong them. The flat
            // timer also needs the POS record, and the front window opens only if the item is
            // marked for multiple breaks.
            if (Item->FrontBreakCount == 1)
            {
                if (EventSeen(Item, NoWtEv::POS_REC_RCV))
                    StartItemTimer(Item, &Item->FlatItemValidateTimerID, FullLaneTimers::FLAT_ITEM_VALIDATION_TIMER, 3000);
                if (Item->MultiBreakType != NO_MULTI_BREAK)
                    StartItemTimer(Item, &Item->FrontMBTimeoutID, FullLaneTimers::FRONT_MB_TIMER, FlatMultiBreakLength(Item));
            }
            Trace(4, __LINE__, "IH:Weight Valid - at Front Arch Break");
        }
        else if (Item->ValidItem == NoWtVS::ABORT_ITEM || Item->ValidItem == NoWtVS::INVALID_WT_CHANGE)
            break;
        else if (NoWtIsInvalid(Item->ValidItem, false))
            FlatDecision(Item, REJECT_ITEM, FLAT_LONE);
        else
            Trace(2, __LINE__,
                  "FullLaneMotionEventEnum::FRONT_BREAK::Item Validation Not Handled in Process1FlatNoWeightItem: %d",
                  Item->ValidItem);
        break;

    case NoWtEv::FRONT_UNBREAK:
        ++Item->FrontUnBreakCount;
        Item->NewPosition = BETWEEN_ARCHES;
        // An overridden item is spared here, since its late breaks are already judged in the
        // front-break case. The reject position is BETWEEN_ARCHES, where that case uses
        // IN_FRONT_ARCH.
        if (Item->FrontMultBreakItemDone && !Item->Override)
        {
            Trace(3, __LINE__, "IH: Disable Scanner Requested.- DisableScanner()");
            DisableScannerImpl();
            // The reject names its reason, so the log carries a reject status.
            Item->ValidItem = NoWtVS::INVALID_MULTIPLE_BREAK;
            FlatDecision(Item, REJECT_ITEM, FLAT_LONE);
            Item->RejectStartPosition = BETWEEN_ARCHES;
            Trace(4, __LINE__, "IH: Mult Break Timer Ended and a NEW FU has occurred - Validate & clear!!");
        }
        else if (NoWtIsInvalid(Item->ValidItem, false))
            FlatDecision(Item, REJECT_ITEM, FLAT_LONE);
        else if (Item->ValidItem == NoWtVS::NOT_VALIDATED || Item->ValidItem == NoWtVS::VALIDATED_HEIGHT ||
                 Item->ValidItem == NoWtVS::RECHECK_WEIGHT)
            Trace(4, __LINE__, "IH:  Front UnBreak - No Valid Stable Wt,  BUT  wgt should = 0 so IGNORE!!");
        else if (Item->ValidItem == NoWtVS::VALID || Item->ValidItem == NoWtVS::VALIDATED_WEIGHT)
        {
            FlatDecision(Item, VALIDATE_ITEM, FLAT_LONE);
            // The item has reached the rear arch before leaving the front one, so its tail has
            // just cleared the front. The rear arch now gets 3000 to clear, and the front window
            // is closed, so a further front break counts as another item.
            if (IsLongItem(Item) && EventSeen(Item, NoWtEv::REAR_BREAK))
            {
                StartItemTimer(Item, &Item->RearArchBlockedTimeoutID, FullLaneTimers::REAR_ARCH_BLOCKED_TIMER, 3000);
                Item->FrontMultBreakItemDone = true;
            }
        }
        else
            Trace(2, __LINE__,
                  "FullLaneMotionEventEnum::FRONT_UNBREAK::Item Validation Not Handled in Process1FlatNoWeightItem: %d",
                  Item->ValidItem);
        break;

    case NoWtEv::REAR_BREAK:
        // The rear arch has seen the item, so the timer that validates without it must not fire
        // any more.
        KillItemTimer(&Item->FlatItemValidateTimerID);
        StartItemTimer(Item, &Item->RearArchBlockedTimeoutID, FullLaneTimers::REAR_ARCH_BLOCKED_TIMER, 3000);
        ++Item->RearBreakCount;
        Item->NewPosition = IN_REAR_ARCH;
        // With 1 front break and 0 front unbreaks the item covers both arches at once. Front
        // breaks are counted in this processor only for overridden items.
        if (Item->FrontBreakCount > 0 && Item->FrontUnBreakCount == 0)
        {
            // Still in the front arch as it reaches the rear one: long.
            if (Item->ItemLog != nullptr)
                Item->ItemLog->SetLongItem(true);
            // Starts the blocked timer with 6000 in place of the 3000 above, as a long item needs
            // more time to clear the arch.
            StartItemTimer(Item, &Item->RearArchBlockedTimeoutID, FullLaneTimers::REAR_ARCH_BLOCKED_TIMER, 6000);
            if (!IsLongItem(Item) && !Item->Override && Item->MultiBreakType != MULTIPLE_ITEM)
            {
                // The case does not end here. Without an override the state set now fails both
                // tests below and reaches the last branch, which rejects with the same reason.
                Item->ValidItem = NoWtVS::INVALID_BREAK_COMBINATION;
                FlatDecision(Item, REJECT_ITEM, FLAT_LONE);
            }
        }
        // An override counts as much as VALID here, whatever the stored verdict says.
        if (Item->ValidItem == NoWtVS::VALID || Item->Override)
        {
            if (Item->RearBreakCount == 1)
                LaneTimer(true, FullLaneTimers::MULT_BREAK_TIMER, 1600);
            // Final validation waits for the POS record. The multi-break timer is already running
            // and repeats until the record is there, so the item is not lost.
            if (EventSeen(Item, NoWtEv::POS_REC_RCV))
            {
                FlatDecision(Item, FINAL_VALIDATION, FLAT_LONE);
                // An overridden item does not send the lane into clearing the belt.
                if (Item->ClearBeltAfterValid && !Item->Override)
                    ItemList.State = FullLaneItemHandlerStateEnum::VALIDATE_1_CLEAR_2;
            }
            else
                Trace(4, __LINE__, "IH: Item in OVERRIDE but no POS record - Don't DO anything!!");
        }
        else if (NoWtNotYetValid(Item->ValidItem))
        {
            // The log is read afresh because the long mark may have been set a few steps above. A
            // short item without a full verdict is treated as confusing, while a long one may
            // finish on its weight alone or is stopped to be weighed.
            if (!(Item->ItemLog != nullptr && Item->ItemLog->GetLongItem()))
                ConfuseDecision(Item);
            else if (Item->ValidItem == NoWtVS::VALIDATED_WEIGHT)
                FlatDecision(Item, FINAL_VALIDATION, FLAT_LONE);
            else
            {
                StopToWeighDecision(Item, "FULLLaneItemHandler(%0u)::Process1FlatNoWeightItem( ! VALIDATED_WEIGHT )");
                Trace(3, __LINE__, "IH:Weight NOT validated @ FullLaneMotionEventEnum::REAR_BREAK - STOP belt");
            }
        }
        else
        {
            Trace(3, __LINE__, "IH:REJECT - Curtain Reject  Item - %s", Item->RequestID.c_str());
            Item->ValidItem = NoWtVS::INVALID_BREAK_COMBINATION;
            FlatDecision(Item, REJECT_ITEM, FLAT_LONE);
        }
        break;

    case NoWtEv::REAR_UNBREAK:
        ++Item->RearUnBreakCount;
        Item->NewPosition = REAR_BELT;
        KillItemTimer(&Item->RearArchBlockedTimeoutID);
        // A long item is validated as soon as it leaves the rear arch. Short and overridden items
        // wait for the multi-break timeout, which compares the counts kept here.
        if (bLongLog && !Item->Override)
        {
            Trace(4, __LINE__, "IH:FINAL Validation of Item - %s ", Item->RequestID.c_str());
            FlatValidate(Item, FLAT_LONE);
        }
        break;

    case NoWtEv::SAFETY_SENSOR_OPEN:
        SafetySensorOpenDecision(Item, "Safety Sensor Open - Start MULTI_ITEM_BAF processing");
        break;

    default:
        FlatSharedEvent(Item, nEvent, FLAT_LONE);
        break;
    }

    // The inner breaks leave only their own switch, so handled events still close here. The false
    // flag tells the closing step that this item runs without weight.
    FlatLoneClose(Item, false);
    return false;
}
