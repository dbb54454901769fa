// The lone normal item: its records, weight, timers and sensors, and its way through the
// front and rear arches.
#include "FullLaneItemHandler.h"

#include "FullLaneTimers.h"
#include "ItemHandlerLogDataType.h"
#include "SecurityRecordType.h"
#include "SupportFunc.h"

namespace
{
using VS = FullLaneItemHandlerSupport;
using Ev = FullLaneMotionEventEnum;

// Events that may trigger the height check, used as bit flags; FRONT_ARCH_VALIDATE is added at run
// time for items with a multi-break.
constexpr int kNormalItemHeightMask = Ev::SEC_REC_RCV | Ev::POS_REC_RCV | Ev::FRONT_BREAK | Ev::FRONT_UNBREAK;
// Passed to ValidateWeight, not used to choose the triggering events; those are listed at the call
// in Process1NormalItem and include FRONT_UNBREAK as well.
constexpr int kNormalItemWeightMask = Ev::SEC_REC_RCV | Ev::POS_REC_RCV | Ev::VALID_WEIGHT | Ev::FRONT_BREAK;
} // namespace

// Records the event, fills in any height or weight verdict still open, then dispatches on the
// event. The POS and weight cases mostly branch on ValidItem, so the entry validation has to come
// first. Either of the two may arrive first: whichever finds the item valid while its Action is
// HOLD_FOR_VALIDATION releases it.
void FullLaneItemHandler::Process1NormalItem(ItemMotionStr* Item)
{
    const int nEvent = ItemList.CurrentEvent.Motion.Value();
    RecordEventOnItem(Item);

    // Entry validation: height and weight against the security record.
    int nHeightMask = kNormalItemHeightMask;
    if (Item->MultiBreakType != NO_MULTI_BREAK)
        nHeightMask |= Ev::FRONT_ARCH_VALIDATE;
    if ((nEvent & nHeightMask) != 0 && Item->ValidHeight == VS::NOT_VALIDATED)
    {
        Item->ValidHeight = m_FullLaneIHSupport->ValidateHeight(Item, &ItemList.CurrentEvent, nHeightMask);
        Item->ValidItem = static_cast<ValidationState>(m_FullLaneIHSupport->ValidateItem(Item, Item->SecPtr));
    }
    // Compares against a list instead of testing a mask. The NOT_VALIDATED guard keeps a later
    // event from overwriting a weight verdict.
    if (ItemValueIsOneOf(nEvent, {Ev::SEC_REC_RCV, Ev::POS_REC_RCV, Ev::VALID_WEIGHT, Ev::FRONT_BREAK, Ev::FRONT_UNBREAK}) &&
        Item->ValidWeight == VS::NOT_VALIDATED)
    {
        Item->ValidWeight =
            static_cast<ValidationState>(m_FullLaneIHSupport->ValidateWeight(Item, &ItemList.CurrentEvent, kNormalItemWeightMask));
        // The next scan is let in as soon as this item's weight is valid, provided its security
        // record is present, it isn't long and it has at most a SHORT_BREAK. Because of the guard
        // above, this happens on the event that settles the weight, not on later ones.
        if (Item->SecPtr != nullptr && Item->ValidWeight == VS::VALID && !IsLongItem(Item) &&
            (Item->MultiBreakType == NO_MULTI_BREAK || Item->MultiBreakType == SHORT_BREAK))
            ReadyNextItem();
        Item->ValidItem = static_cast<ValidationState>(m_FullLaneIHSupport->ValidateItem(Item, Item->SecPtr));
    }

    switch (nEvent)
    {
    case Ev::SEC_REC_RCV:
    case Ev::ITEM_TYPE_CHANGE:
        LoneItemTypeChange(Item);
        break;

    case Ev::ABORT_RCV:
        RejectDecision(Item);
        break;

    case Ev::POS_REC_RCV:
        switch (Item->ValidItem)
        {
        case VS::NOT_VALIDATED:
            // Without a verdict, the transport method decides whether the sale alone is enough.
            // Under TRANSPORT_METHOD_OPTIONAL a logged weight of 3 processes the item now, while 2
            // leaves it waiting. An item that already has an action is not decided again.
            if (Item->Action == NO_ITEM_ACTION)
            {
                const int nMethod = m_FullLaneIHSupport->GetTransportMethod(Item, &ItemList).Value();
                const int nWeight = Item->ItemLog != nullptr ? Item->ItemLog->GetMeasuredWeight() : 0;
                if (nMethod == TransportMethodDefinition::TRANSPORT_METHOD_VALIDATION_REQUIRED)
                {
                    ProcessDecision(Item);
                    Trace(3, __LINE__, "IH:  POS recv'd Weight Not validated BUT it's a QTY OR WT REQ'd - Process item");
                }
                else if (nMethod == TransportMethodDefinition::TRANSPORT_METHOD_OPTIONAL && nWeight > 2)
                {
                    ProcessDecision(Item);
                    Trace(3, __LINE__,
                          "IH:TRANSPORT_METHOD_OPTIONAL:  POS recv'd Weight Not validated BUT it's a QTY OR WT REQ'd - "
                          "Process item");
                }
                else if (nMethod == TransportMethodDefinition::TRANSPORT_METHOD_SKIP_SECURITY_CHECK && nWeight > 2)
                {
                    // No null test is needed on ItemLog: a missing log reads as weight 0, which
                    // fails the nWeight > 2 condition.
                    Item->ItemLog->SetSkippedItemSecurityCheck(true);
                    ProcessDecision(Item);
                    Trace(3, __LINE__,
                          "IH:TRANSPORT_METHOD_SKIP_SECURITY_CHECK:  POS recv'd Weight Not validated BUT it's a QTY OR "
                          "WT REQ'd - Process item");
                }
                else
                    Trace(4, __LINE__, "IH:  POS recv'd Weight Not validated - TM OPT - wait for item placed on belt or NOT");
            }
            // Started whether or not the item was processed just above. NormalItemTimeout ignores
            // the expiry if the front arch has been broken by then.
            StartItemTimer(Item, &Item->ItemTimeoutID, FullLaneTimers::ITEM_ON_BELT_TIMER,
                           static_cast<unsigned long>(m_Config.GetOptionInt("NotOnBeltWarningTimer1")));
            break;
        case VS::VALID:
        case VS::VALIDATED_HEIGHT:
        case VS::VALIDATED_WEIGHT:
            Trace(4, __LINE__, "IH:POS recv'd Weight valid - Process item");
            ProcessDecision(Item);
            if (Item->Action == HOLD_FOR_VALIDATION)
            {
                // Left running, this timer could still expire and reject the released item as
                // NOT_PLACED_ON_BELT if no VALID_WEIGHT event had been seen.
                KillItemTimer(&Item->WaitForStableWgtTimeoutID);
                if (Item->SecPtr != nullptr)
                    ReleaseArming(Item, RELEASE_AT_SALE);
                // The item may have moved on while it was held, so arch events that have already
                // passed are caught up here. A long item that has reached the rear arch gets its
                // final validation now.
                if (IsLongItem(Item) && EventSeen(Item, Ev::REAR_BREAK))
                    FinalValidationDecision(Item);
                // An item that has already left the rear arch goes straight to the bag decision,
                // but only with a full VALID and no multi-break; VALIDATED_HEIGHT or
                // VALIDATED_WEIGHT isn't enough.
                if (Item->MultiBreakType == NO_MULTI_BREAK && EventSeen(Item, Ev::REAR_UNBREAK) &&
                    Item->ValidItem == VS::VALID)
                    BagDecision(Item);
            }
            break;
        // Weight failures lead to a pause, whereas height, weight-change and break failures below
        // are rejected at once.
        case VS::INVALID:
        case VS::INVALID_WEIGHT:
            PauseToReweighDecision(Item, "FULLLaneItemHandler(%0u)::Process1NormalItem( MotionEventBaseEnum::POS_REC_RCV )");
            break;
        case VS::INVALID_HEIGHT:
        case VS::INVALID_WT_CHANGE:
        case VS::INVALID_BREAK_COMBINATION:
        case VS::INVALID_MULTIPLE_BREAK:
            RejectDecision(Item);
            break;
        default:
            Trace(2, __LINE__, "FullLaneMotionEventEnum::POS_REC_RCV::ValidItem Not Handled in Process1NormalItem: %d",
                  Item->ValidItem);
            break;
        }
        break;

    case Ev::VALID_WEIGHT:
    {
        const int nNewWeight = ItemList.CurrentEvent.EventData;
        // A local copy, so that routing the event to the RECHECK_WEIGHT case leaves the item's own
        // ValidItem unchanged.
        ValidationState eValid = Item->ValidItem;
        if (eValid == VS::VALIDATED_HEIGHT)
        {
            Trace(4, __LINE__, "IH: UNUSUAL - Validated Height Before Validated Weight??");
            // With only the height validated, the event is dropped unless the weight is being
            // rechecked.
            if (Item->ValidWeight != VS::RECHECK_WEIGHT)
                break;
            eValid = VS::RECHECK_WEIGHT;
        }
        // The flag is set further down when a valid item's weight grows unacceptably. Until it is
        // cleared, later weights for a VALID item just repeat the scanner stop and the state
        // change, without another weight check.
        if (eValid == VS::VALID && Item->ClearBeltAfterValid)
        {
            Trace(3, __LINE__, "IH: Disable Scanner Requested.- DisableScanner()");
            DisableScannerImpl();
            Trace(3, __LINE__, "IH:ClearBeltAfterValid flag set NewWgt after Validation VW - %d  New Wt - %d",
                  Item->ItemLog != nullptr ? Item->ItemLog->GetMeasuredWeight() : 0, nNewWeight);
            ItemList.State = FullLaneItemHandlerStateEnum::VALIDATE_1_CLEAR_2;
            break;
        }
        switch (eValid)
        {
        case VS::NOT_VALIDATED:
            // Acts once per scan, as the item moves from SCANNED to the front belt. Both records
            // must have been seen before the transport method may process it; with one missing,
            // only the position changes.
            if (Item->Position == SCANNED)
            {
                Item->NewPosition = FRONT_BELT;
                if (EventSeen(Item, Ev::SEC_REC_RCV) && EventSeen(Item, Ev::POS_REC_RCV))
                {
                    const int nMethod = m_FullLaneIHSupport->GetTransportMethod(Item, &ItemList).Value();
                    if (nMethod == TransportMethodDefinition::TRANSPORT_METHOD_OPTIONAL)
                        ProcessDecision(Item);
                    else if (nMethod == TransportMethodDefinition::TRANSPORT_METHOD_SKIP_SECURITY_CHECK)
                    {
                        if (Item->ItemLog != nullptr)
                            Item->ItemLog->SetSkippedItemSecurityCheck(true);
                        ProcessDecision(Item);
                    }
                }
            }
            break;
        case VS::VALID:
        case VS::VALIDATED_WEIGHT:
        {
            // A growing weight matters while the item is short of the rear arch. Long items are
            // still checked once they are in it or beyond.
            const bool bOnFrontOrLong = (Item->NewPosition != IN_REAR_ARCH && Item->NewPosition != REAR_BELT) ||
                                        (Item->ItemLog != nullptr && Item->ItemLog->GetLongItem());
            const int nLogged = Item->ItemLog != nullptr ? Item->ItemLog->GetMeasuredWeight() : 0;
            // The comparison comes first, so ValidateWeight runs only on an increase. With 100
            // logged, a new 140 is checked and a new 90 is accepted without a check.
            if (bOnFrontOrLong && nNewWeight > nLogged &&
                m_FullLaneIHSupport->ValidateWeight(Item, &ItemList.CurrentEvent, 0) == VS::INVALID)
            {
                Trace(3, __LINE__, "IH:Re validate weight - INVALID:::Item state was %d  multibreak - %d", Item->ValidItem,
                      Item->MultiBreakType);
                // A multi-break, or an item that was only weight-validated, is rejected. A fully
                // VALID item without a multi-break is kept, and the lane switches to clearing the
                // belt behind it.
                if (Item->MultiBreakType != NO_MULTI_BREAK || Item->ValidItem != VS::VALID)
                {
                    Trace(3, __LINE__, "IH:Re validate weight - REJECT ITEM");
                    // Set before the rejection so the item carries the reason; a POS record
                    // arriving later then lands in the reject group too.
                    Item->ValidItem = VS::INVALID_WT_CHANGE;
                    RejectDecision(Item);
                    break;
                }
                if (Item->ItemLog != nullptr)
                    Item->ItemLog->SetMeasuredWeight(nLogged);
                Trace(3, __LINE__, "IH: Disable Scanner Requested.- DisableScanner()");
                DisableScannerImpl();
                if (!Item->ClearBeltAfterValid)
                    Item->RejectStartPosition = FRONT_BELT;
                Item->ClearBeltAfterValid = true;
                ItemList.State = FullLaneItemHandlerStateEnum::VALIDATE_1_CLEAR_2;
                Trace(3, __LINE__, "IH:Transition to Val 1 Clear 2 NewWgt after Validation VW - %d  New Wt - %d", nLogged,
                      nNewWeight);
            }
            // Also reached after the switch to VALIDATE_1_CLEAR_2, so a held item that stays valid
            // is still released. This is the weight-side counterpart of the release in the POS
            // case.
            if (Item->Action == HOLD_FOR_VALIDATION)
            {
                KillItemTimer(&Item->WaitForStableWgtTimeoutID);
                ProcessDecision(Item);
                ReleaseArming(Item, RELEASE_AT_WEIGHT);
                if (IsLongItem(Item) && EventSeen(Item, Ev::REAR_BREAK))
                {
                    // The same two steps as ParkDecision, placed after ProcessDecision so that
                    // FINAL_VALIDATION is the action that remains on the item.
                    Item->NewAction = FINAL_VALIDATION;
                    UpdateMultItemState(Item, FINAL_VALIDATION);
                }
            }
            break;
        }
        case VS::INVALID:
        case VS::INVALID_WEIGHT:
            // A held item gets a pause to correct its weight; one that isn't held is rejected
            // immediately.
            if (Item->Action == HOLD_FOR_VALIDATION)
                WeightFixPauseDecision(Item);
            else
                RejectDecision(Item);
            break;
        case VS::RECHECK_WEIGHT:
            // Recheck mode just logs the new stable weight. No decision is made on this event.
            if (Item->ItemLog != nullptr)
                Item->ItemLog->SetMeasuredWeight(nNewWeight);
            Trace(4, __LINE__, "IH: RECHECK_WEIGHT MODE Got a Stable Weight!!  - %d", nNewWeight);
            break;
        case VS::INVALID_HEIGHT:
        case VS::INVALID_BREAK_COMBINATION:
        case VS::INVALID_MULTIPLE_BREAK:
            RejectDecision(Item);
            break;
        default:
            Trace(2, __LINE__, "FullLaneMotionEventEnum::VALID_WEIGHT::ValidItem Not Handled in Process1NormalItem: %d",
                  Item->ValidItem);
            break;
        }
        break;
    }

    case Ev::TIMEOUT:
        NormalItemTimeout(Item);
        break;

    case Ev::BAG_SENSOR_BREAK:
        LaneTimer(true, FullLaneTimers::BAG_AREA_SENSOR_TIMER, 1000);
        break;
    case Ev::BAG_SENSOR_UNBREAK:
        LaneTimer(false, FullLaneTimers::BAG_AREA_SENSOR_TIMER, 0);
        break;
    case Ev::REAR_MULTIBREAK:
        if (Item->MultiBreakType != MULTIPLE_ITEM)
        {
            Trace(3, __LINE__, "Activate the ReceivedPFI flag");
            Item->ReceivedPFI = true;
        }
        break;
    case Ev::SAFETY_SENSOR_OPEN:
        SafetySensorOpenDecision(Item, "Safety Sensor Open - Start MULTI_ITEM_BAF processing");
        break;

    case Ev::FRONT_BREAK:
    case Ev::FRONT_UNBREAK:
    case Ev::FRONT_ARCH_VALIDATE:
    case Ev::REAR_BREAK:
    case Ev::REAR_UNBREAK:
        // A false result is the one way out of this method that skips RejectEpilogue.
        if (!NormalItemArchEvent(Item, nEvent))
            return; // confused mode has taken over the lane
        break;

    default:
        break;
    }

    RejectEpilogue(Item);
}

// Handles the expiry of the timer whose ID is in EventData. A timer can outlive the condition it
// was started for, so several cases first look at the events already seen and ignore a stale
// expiry.
void FullLaneItemHandler::NormalItemTimeout(ItemMotionStr* Item)
{
    const unsigned int nTimer = static_cast<unsigned int>(ItemList.CurrentEvent.EventData);
    const int nMeasuredWeight = Item->ItemLog != nullptr ? Item->ItemLog->GetMeasuredWeight() : 0;
    // Both measurements read as 0 without a log, so such an item counts as light in the belt timer
    // case and passes the height test below 50 in the arch timer case.
    const int nMeasuredHeight = Item->ItemLog != nullptr ? Item->ItemLog->GetMeasuredHeight() : 0;
    switch (nTimer)
    {
    case FullLaneTimers::ITEM_ON_BELT_TIMER:
    {
        // Breaking the front arch proves the item was on the belt, so the warning no longer
        // applies.
        if (EventSeen(Item, Ev::FRONT_BREAK))
        {
            Trace(4, __LINE__,
                  "IH:  Got ITEM_PLACED_ON_BELT_TIMER Timeout but either Incorrect timer OR Front Break Already Ocurred! - "
                  "IGNORE");
            break;
        }
        const int nMethod = m_FullLaneIHSupport->GetTransportMethod(Item, &ItemList).Value();
        const bool bOptional = nMethod == TransportMethodDefinition::TRANSPORT_METHOD_OPTIONAL;
        // Complements the nWeight > 2 test in the POS case: an item of weight 2 that was left
        // waiting there is completed here as a pass around, while heavier ones go on to the
        // prompt.
        if ((bOptional || nMethod == TransportMethodDefinition::TRANSPORT_METHOD_SKIP_SECURITY_CHECK) && nMeasuredWeight <= 2)
        {
            Trace(4, __LINE__, bOptional ? "IH:Calling SetPassAround(true)"
                                         : "IH:Calling SetPassAround(true):TRANSPORT_METHOD_SKIP_SECURITY_CHECK");
            PassAroundComplete(Item, bOptional, "Process1NormalItem(ITEM_PLACED_ON_BELT_TIMER)");
            Trace(4, __LINE__, bOptional ? "IH:TRANSPORT_METHOD_OPTIONAL:  Pass Around COMPLETE - Validate Item"
                                         : "IH:TRANSPORT_METHOD_SKIP_SECURITY_CHECK:  Pass Around COMPLETE - Validate Item");
            break;
        }
        // Only a true result rejects the item; otherwise it is left as it is.
        if (NotOnBeltPrompt(Item))
        {
            Item->ValidItem = VS::NOT_PLACED_ON_BELT;
            RejectDecision(Item, "Process1NormalItem(ITEM_PLACED_ON_BELT_TIMER)");
        }
        break;
    }
    case FullLaneTimers::MULT_BREAK_TIMER:
        Item->RearMultBreakItemDone = true;
        // As for a multi lead, equal break and unbreak counts mean the rear arch is clear. With 3
        // breaks and 2 unbreaks it is still blocked, and REAR_ARCH_BLOCKED_TIMER takes over.
        if (Item->RearBreakCount == Item->RearUnBreakCount)
        {
            Trace(3, __LINE__, "IH:  FINAL Validation of Mult Break Item - %s ", Item->RequestID.c_str());
            BagDecision(Item);
        }
        else
        {
            StartItemTimer(Item, &Item->RearArchBlockedTimeoutID, FullLaneTimers::REAR_ARCH_BLOCKED_TIMER, 1000);
            Trace(3, __LINE__, "IH:  MultRearBreakItem Timeout & Rear Arch BLOCKED - Start BAF Timer");
            Item->MultiBreakType = NO_MULTI_BREAK;
        }
        break;
    case FullLaneTimers::FRONT_TO_REAR_ARCH_TIMER:
        BetweenArchesTimeout(Item, EventSeen(Item, Ev::REAR_BREAK), nMeasuredHeight < 50);
        break;
    case FullLaneTimers::WAIT_FOR_STABLE_WGT_TIME:
        // A weight that arrived in the meantime makes this expiry harmless, so it is only traced.
        if (EventSeen(Item, Ev::VALID_WEIGHT))
            Trace(4, __LINE__, "IH:  Got WaitForStableWgt Timeout but item HAS stable weight!!");
        else
        {
            Item->ValidItem = VS::NOT_PLACED_ON_BELT;
            RejectDecision(Item);
        }
        break;
    case FullLaneTimers::PAUSE_FOR_VALID_WGT_TIMER:
        // The old verdict is dropped first so that the weight is judged afresh at the end of the
        // pause.
        Item->ValidWeight = VS::NOT_VALIDATED;
        Item->ValidWeight =
            static_cast<ValidationState>(m_FullLaneIHSupport->ValidateWeight(Item, &ItemList.CurrentEvent, kNormalItemWeightMask));
        Item->ValidItem = static_cast<ValidationState>(m_FullLaneIHSupport->ValidateItem(Item, Item->SecPtr));
        // This is the last chance for the weight: anything but VALID or VALIDATED_WEIGHT,
        // including a result that is still NOT_VALIDATED or a validated height alone, becomes
        // INVALID_WEIGHT and is rejected.
        if (Item->ValidItem != VS::VALID && Item->ValidItem != VS::VALIDATED_WEIGHT)
        {
            Item->ValidItem = VS::INVALID_WEIGHT;
            RejectDecision(Item);
            break;
        }
        ProcessDecision(Item);
        // The third release point, besides the sale and the weight. As there, a long item already
        // at the rear arch needs its final validation now, because its REAR_BREAK has already
        // passed.
        ReleaseArming(Item, RELEASE_AT_TIMER);
        if (IsLongItem(Item) && EventSeen(Item, Ev::REAR_BREAK))
            FinalValidationDecision(Item);
        break;
    case FullLaneTimers::REAR_ARCH_BLOCKED_TIMER:
        RearArchBlockedTimeout(Item, 3, "Multi ITEM - Start BAF Dialog",
                               "IH:  BAF Timer expired but Rear Arch  is NOT Blocked!! - IGNORE");
        break;
    case FullLaneTimers::BAG_AREA_SENSOR_TIMER:
        BagAreaSensorTimeout("IH:  BAF sensor Blocked!! - Finish processing item", nullptr);
        break;
    case FullLaneTimers::BREADTAIL_FINAL_VALIDATION_TIMER:
        BreadtailFinalTimeout(Item);
        break;
    case FullLaneTimers::VALIDATE_PFI_ITEM_TIMER:
        PfiItemTimeout(Item);
        break;
    default:
        Trace(2, __LINE__, "IH: Unknown Timer Timeout  ID - %d", static_cast<int>(nTimer));
        break;
    }
}
