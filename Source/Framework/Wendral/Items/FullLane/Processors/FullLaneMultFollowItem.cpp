// A normal item behind the lead: watched as closely as the lead, but its decisions are
// parked on the item (MultActionHold) until it becomes the lead itself.
#include "FullLaneItemHandler.h"

#include "FullLaneTimers.h"
#include "ItemHandlerLogDataType.h"
#include "OptionView.h"
#include "SecurityRecordType.h"

namespace
{
using MultFollowVS = FullLaneItemHandlerSupport;
using MultFollowEv = FullLaneMotionEventEnum;
} // namespace

// Enters confused mode at once with the lead as the item, instead of parking the decision on the
// follow item. It serves the cases where a follow item has got through the rear arch before the
// lead was settled.
void FullLaneItemHandler::ConfuseWithLead()
{
    InitConfusedMode(ECS_ItemSpecificValidated, LeadItem());
}

// Runs in three stages: the event is recorded and entry validation is run, the event switch parks
// a decision, and the end of the method commits NewAction and NewPosition. Handlers called from
// the switch can therefore compare Action, the result of the previous event, with what they have
// just decided.
void FullLaneItemHandler::ProcessMultFollowNormalItem(ItemMotionStr* Item)
{
    const int nEvent = ItemList.CurrentEvent.Motion.Value();
    Trace(4, __LINE__, "-->ProcessMultFollowNormalItem, Motion = %s, Item#=%s, Handling Type=%d",
          MultFollowEv(nEvent).StringOf().c_str(), Item->RequestID.c_str(), Item->ItemHandlingType);
    RecordEventOnItem(Item);
    MultItemEntryValidation(Item, nEvent, true);

    switch (nEvent)
    {
    case MultFollowEv::SEC_REC_RCV:
    case MultFollowEv::ITEM_TYPE_CHANGE:
        MultItemRecordStep(Item, true);
        break;
    case MultFollowEv::ABORT_RCV:
        ParkDecision(Item, REJECT_ITEM);
        break;
    case MultFollowEv::POS_REC_RCV:
        switch (Item->ValidItem)
        {
        // An item with nothing validated gets the first not-on-belt timer and then falls through
        // to the weight request. With the height already validated, only the weight is requested.
        case MultFollowVS::NOT_VALIDATED:
            StartItemTimer(Item, &Item->ItemTimeoutID, FullLaneTimers::ITEM_ON_BELT_TIMER,
                           static_cast<unsigned long>(m_Config.GetOptionInt("NotOnBeltWarningTimer1")));
            [[fallthrough]];
        case MultFollowVS::VALIDATED_HEIGHT:
            SendMsg2SecModule('S', SEC_SCALE_REQUEST_WEIGHT, "");
            break;
        case MultFollowVS::VALID:
        case MultFollowVS::VALIDATED_WEIGHT:
            Trace(4, __LINE__, "IH:POS recv'd Weight valid - Process item");
            ParkDecision(Item, PROCESS_ITEM);
            // Action still holds the result of the previous event, so a hold is recognised even
            // though PROCESS_ITEM has just been parked.
            if (Item->Action == HOLD_FOR_VALIDATION)
                MultFollowResume(Item);
            break;
        case MultFollowVS::INVALID:
        case MultFollowVS::INVALID_HEIGHT:
        case MultFollowVS::INVALID_WEIGHT:
        case MultFollowVS::INVALID_BREAK_COMBINATION:
        case MultFollowVS::INVALID_MULTIPLE_BREAK:
            ParkDecision(Item, REJECT_ITEM);
            break;
        default:
            Trace(2, __LINE__, "FullLaneMotionEventEnum::POS_REC_RCV::ValidItem Not Handled in ProcessMultiFollowNormalItem: %d",
                  Item->ValidItem);
            break;
        }
        break;
    case MultFollowEv::TIMEOUT:
        MultFollowTimeout(Item);
        break;
    case MultFollowEv::REAR_MULTIBREAK:
        // The flag is read later: MultArchExitTimer picks the PFI timer because of it, and a rear
        // break turns it into PfiWindowActive. LONG_BREAK and MULTIPLE_ITEM do not take it.
        if (Item->MultiBreakType == NO_MULTI_BREAK || Item->MultiBreakType == SHORT_BREAK)
        {
            Trace(3, __LINE__, "Activate the ReceivedPFI flag");
            Item->ReceivedPFI = true;
        }
        break;
    case MultFollowEv::SAFETY_SENSOR_OPEN:
    case MultFollowEv::SAFETY_SENSOR_CLOSED:
        Trace(2, __LINE__, "Safety Sensor Open - Should not be processed in follow item handler");
        break;
    case MultFollowEv::VALID_WEIGHT:
        MultFollowWeight(Item);
        break;
    case MultFollowEv::FRONT_BREAK:
    case MultFollowEv::FRONT_UNBREAK:
    case MultFollowEv::FRONT_ARCH_VALIDATE:
    case MultFollowEv::REAR_BREAK:
    case MultFollowEv::REAR_UNBREAK:
        MultFollowArchEvent(Item, nEvent);
        break;
    default:
        break;
    }

    // Confusion settles the sold items, this one included: a removed record is not touched.
    if (!Item->RecordActive)
    {
        Trace(4, __LINE__, "<--ProcessMultFollowNormalItem - the item was settled and removed");
        return;
    }

    // A follow item's reject is prepared once, on the event that first decides it.
    if (Item->NewAction == REJECT_ITEM && Item->Action != REJECT_ITEM && Item->ItemLog != nullptr)
    {
        RejectEpilogue(Item);
        // Set after RejectEpilogue, which therefore still runs with the weight and height states
        // that led to the reject.
        Item->ValidWeight = MultFollowVS::INVALID;
        Item->ValidHeight = MultFollowVS::INVALID;
    }
    // Must stay last. The reject check above and the hold checks in the handlers compare with the
    // old Action, and once REJECT_ITEM is committed the next event does not run the epilogue
    // again.
    Item->Action = Item->NewAction;
    Item->Position = Item->NewPosition;
    Trace(4, __LINE__, "<--ProcessMultFollowNormalItem");
}

// Takes an item out of HOLD_FOR_VALIDATION. Callers park PROCESS_ITEM first; a long item whose
// front end already broke the rear arch then moves on to FINAL_VALIDATION, the step it could not
// take while it was waiting for its weight.
void FullLaneItemHandler::MultFollowResume(ItemMotionStr* Item)
{
    KillItemTimer(&Item->WaitForStableWgtTimeoutID);
    ReleaseArming(Item, RELEASE_AT_TIMER);
    if (IsLongItem(Item) && EventSeen(Item, MultFollowEv::REAR_BREAK))
        ParkDecision(Item, FINAL_VALIDATION);
}

// Works on eValid, a local copy of the state, so that a height-validated item under recheck can
// take the recheck path without a change to its ValidItem.
void FullLaneItemHandler::MultFollowWeight(ItemMotionStr* Item)
{
    const int nNewWeight = ItemList.CurrentEvent.EventData;
    ValidationState eValid = Item->ValidItem;
    if (eValid == MultFollowVS::VALIDATED_HEIGHT)
    {
        Trace(4, __LINE__, "IH: UNUSUAL - Validated Height Before Validated Weight??");
        // A height-validated item uses a new weight only while its weight is being rechecked;
        // otherwise the event is dropped here.
        if (Item->ValidWeight != MultFollowVS::RECHECK_WEIGHT)
            return;
        eValid = MultFollowVS::RECHECK_WEIGHT;
    }
    switch (eValid)
    {
    case MultFollowVS::NOT_VALIDATED:
        // Only an item that has just been scanned is moved to the front belt by a stable weight.
        // From any other position the event changes nothing.
        if (Item->Position != SCANNED)
            break;
        Item->NewPosition = FRONT_BELT;
        // The transport method is consulted only when both the security record and the POS record
        // have arrived. Items that are optional or skip the security check may then be processed
        // although their weight is not validated.
        if (EventSeen(Item, MultFollowEv::SEC_REC_RCV) && EventSeen(Item, MultFollowEv::POS_REC_RCV))
        {
            const int nMethod = m_FullLaneIHSupport->GetTransportMethod(Item, &ItemList).Value();
            if (nMethod == TransportMethodDefinition::TRANSPORT_METHOD_OPTIONAL)
                ParkDecision(Item, PROCESS_ITEM);
            else if (nMethod == TransportMethodDefinition::TRANSPORT_METHOD_SKIP_SECURITY_CHECK)
            {
                if (Item->ItemLog != nullptr)
                    Item->ItemLog->SetSkippedItemSecurityCheck(true);
                ParkDecision(Item, PROCESS_ITEM);
            }
        }
        break;
    case MultFollowVS::VALID:
    case MultFollowVS::VALIDATED_WEIGHT:
    {
        // A valid item that reports a heavier stable weight: something was added to it.
        const int nKept = Item->ItemLog != nullptr ? Item->ItemLog->GetMeasuredWeight() : 0;
        // The cheap tests come first, so ValidateWeight is called only for an increase before the
        // rear arch. With 500 kept, a reading of 520 is checked and one of 480 is not. Without a
        // log the kept weight counts as 0, so any positive reading is checked.
        if (Item->NewPosition != IN_REAR_ARCH && Item->NewPosition != REAR_BELT && nNewWeight > nKept &&
            m_FullLaneIHSupport->ValidateWeight(Item, &ItemList.CurrentEvent, 0) == MultFollowVS::INVALID)
        {
            // Only a fully VALID item without multi-breaks survives the added weight. One with
            // just its weight validated, or of a multi-break type, is rejected.
            if (Item->MultiBreakType != NO_MULTI_BREAK || Item->ValidItem != MultFollowVS::VALID)
            {
                Item->ValidItem = MultFollowVS::INVALID_WT_CHANGE;
                ParkDecision(Item, REJECT_ITEM);
                break;
            }
            // Puts back the weight read before ValidateWeight ran, so the log keeps the weight
            // that belongs to the valid item and not the heavier reading.
            if (Item->ItemLog != nullptr)
                Item->ItemLog->SetMeasuredWeight(nKept);
            Trace(3, __LINE__, "IH: Disable Scanner Requested.- DisableScanner()");
            DisableScannerImpl();
            // The item itself stays VALID. The extra weight is noted only in this flag and in the
            // reject start position.
            Item->ClearBeltAfterValid = true;
            Item->RejectStartPosition = FRONT_BELT;
            Trace(4, __LINE__, "IH:NewWgt after Validation VW - %d  New Wt - %d", nKept, nNewWeight);
        }
        // Reached with or without a weight increase, but not after the reject above, which has
        // already left the switch.
        if (Item->Action == HOLD_FOR_VALIDATION)
        {
            ParkDecision(Item, PROCESS_ITEM);
            MultFollowResume(Item); // kills the stable-weight timer first
        }
        break;
    }
    case MultFollowVS::INVALID:
    case MultFollowVS::INVALID_WEIGHT:
        // A bad weight on a held item opens a pause of 2000 in which it can be corrected. An item
        // that is not on hold gets no such chance and is rejected.
        if (Item->Action == HOLD_FOR_VALIDATION)
        {
            KillItemTimer(&Item->WaitForStableWgtTimeoutID);
            StartItemTimer(Item, &Item->PauseForValidWgtTimeoutID, FullLaneTimers::PAUSE_FOR_VALID_WGT_TIMER, 2000);
            ParkDecision(Item, HOLD_FOR_VALIDATION);
            // Both fields are set because ValidItem may later become VALIDATED_HEIGHT; the start
            // of this method then still recognises the recheck by ValidWeight.
            Item->ValidItem = MultFollowVS::RECHECK_WEIGHT;
            Item->ValidWeight = MultFollowVS::RECHECK_WEIGHT;
            Trace(4, __LINE__, "IH:Weight INVALID -- PAUSE to see if shopper Fixes!!");
        }
        else
            ParkDecision(Item, REJECT_ITEM);
        break;
    case MultFollowVS::INVALID_HEIGHT:
    case MultFollowVS::INVALID_BREAK_COMBINATION:
    case MultFollowVS::INVALID_MULTIPLE_BREAK:
        RejectDecision(Item);
        break;
    case MultFollowVS::RECHECK_WEIGHT:
        // No decision is made during a recheck: the log just takes the latest reading, and the
        // pause timer goes on.
        if (Item->ItemLog != nullptr)
            Item->ItemLog->SetMeasuredWeight(nNewWeight);
        Trace(4, __LINE__, "IH: RECHECK_WEIGHT MODE Got a Stable Weight!!  - %d", nNewWeight);
        break;
    default:
        Trace(2, __LINE__, "FullLaneMotionEventEnum::VALID_WEIGHT::ValidItem Not Handled in ProcessMultiFollowNormalItem: %d",
              Item->ValidItem);
        break;
    }
}

// Only the timer ID in EventData selects the step, so an ID without a case is traced and has no
// effect on the item.
void FullLaneItemHandler::MultFollowTimeout(ItemMotionStr* Item)
{
    const int nTimer = ItemList.CurrentEvent.EventData;
    switch (nTimer)
    {
    case FullLaneTimers::ITEM_ON_BELT_TIMER:
    {
        // A late expiry after the item reached the front arch is ignored, since the item is
        // clearly on the belt.
        if (EventSeen(Item, MultFollowEv::FRONT_BREAK))
        {
            Trace(4, __LINE__,
                  "IH:  Got ITEM_PLACED_ON_BELT_TIMER Timeout but either Incorrect  timer OR Front Break Already Ocurred! - "
                  "IGNORE");
            break;
        }
        // A missing log counts as height 0 and so passes the flatness test below. With an optional
        // or skipped-check item, a height of 2 completes the pass-around, while 3 leads to the
        // warnings.
        const int nHeight = Item->ItemLog != nullptr ? Item->ItemLog->GetMeasuredHeight() : 0;
        const int nMethod = m_FullLaneIHSupport->GetTransportMethod(Item, &ItemList).Value();
        const bool bOptional = nMethod == TransportMethodDefinition::TRANSPORT_METHOD_OPTIONAL;
        if ((bOptional || nMethod == TransportMethodDefinition::TRANSPORT_METHOD_SKIP_SECURITY_CHECK) && nHeight <= 2)
        {
            Trace(4, __LINE__, bOptional ? "IH:Item Handling Type changed from Optional to Pass Around"
                                         : "IH:Item Handling Type changed from TRANSPORT_METHOD_SKIP_SECURITY_CHECK to Pass Around");
            Trace(4, __LINE__, bOptional ? "IH:Calling SetPassAround(true)"
                                         : "IH:Calling SetPassAround(true):TRANSPORT_METHOD_SKIP_SECURITY_CHECK");
            if (Item->ItemLog != nullptr)
            {
                Item->ItemLog->SetPassAround(true);
                // Only an optional item is flagged with the cart check; one that skips the
                // security check is logged as skipped instead.
                Item->ItemLog->SetFlagWithCheckCart(bOptional);
                if (!bOptional)
                    Item->ItemLog->SetSkippedItemSecurityCheck(true);
            }
            ParkDecision(Item, PASS_AROUND_COMPLETE);
            Item->ItemHandlingType = PASS_AROUND_HANDLING;
            Trace(4, __LINE__, bOptional ? "IH:TRANSPORT_METHOD_OPTIONAL:Pass Around COMPLETE - Validate Item"
                                         : "IH:TRANSPORT_METHOD_SKIP_SECURITY_CHECK:Pass Around COMPLETE - Validate Item");
            break;
        }
        // Three expiries in a row are needed for a reject. The first plays audio 1 and starts
        // NotOnBeltWarningTimer2, the second plays audio 2 and starts NotOnBeltWarningTimer3, and
        // the third rejects the item as NOT_PLACED_ON_BELT.
        ++Item->ItemNotOnBeltTimeoutCount;
        if (Item->ItemNotOnBeltTimeoutCount == 1)
        {
            StartItemTimer(Item, &Item->ItemTimeoutID, FullLaneTimers::ITEM_ON_BELT_TIMER,
                           static_cast<unsigned long>(m_Config.GetOptionInt("NotOnBeltWarningTimer2")));
            SendMsg2Ctrl(PLAY_NOT_ON_BELT_AUDIO1_MSG, "");
        }
        else if (Item->ItemNotOnBeltTimeoutCount == 2)
        {
            StartItemTimer(Item, &Item->ItemTimeoutID, FullLaneTimers::ITEM_ON_BELT_TIMER,
                           static_cast<unsigned long>(m_Config.GetOptionInt("NotOnBeltWarningTimer3")));
            SendMsg2Ctrl(PLAY_NOT_ON_BELT_AUDIO2_MSG, "");
        }
        else
        {
            Item->ValidItem = MultFollowVS::NOT_PLACED_ON_BELT;
            ParkDecision(Item, REJECT_ITEM);
        }
        break;
    }
    case FullLaneTimers::MULT_BREAK_TIMER:
        Item->RearMultBreakItemDone = true;
        Trace(4, __LINE__, "This should NEVER happen!!!! Follow item on rear belt  - Force Confused");
        ConfuseWithLead();
        break;
    case FullLaneTimers::FRONT_TO_REAR_ARCH_TIMER:
        // With the rear break on record the item did arrive, and the rear arch helper settles it.
        // Without it the item was lost between the arches and is confused.
        if (EventSeen(Item, MultFollowEv::REAR_BREAK))
            RearArchBetweenArchesTimeout(Item, IsShortItem(Item));
        else
        {
            ConfuseDecision(Item);
            Trace(3, __LINE__, "IH: This should NOT happen, Follow item  - BetweenArchesTimeout - Force Confused");
        }
        break;
    case FullLaneTimers::BREADTAIL_FINAL_VALIDATION_TIMER:
        // A VALID item whose bread-tail window has ended is through the rear arch before the lead,
        // so the lane is confused on the lead; in any other state the item itself is confused.
        if (Item->ValidItem == MultFollowVS::VALID)
        {
            Trace(4, __LINE__, "This should NEVER happen!!!! Follow item on rear belt  - Force Confused");
            ConfuseWithLead();
        }
        else
            ConfuseDecision(Item);
        break;
    case FullLaneTimers::START_REAR_BELT_TIMER:
        SetLaneNewAction(FullLaneItemHandlerActionEnum::START_REAR_BELT, __LINE__);
        // The configured time applies only to an item detected as new while zero weight is not
        // allowed for new items. All other cases, including a missing security record, use 4000.
        if (!m_Config.GetOptionBool("AllowZeroWgtForNewItem") && Item->SecPtr != nullptr && Item->SecPtr->GetNewItemDetected())
            StartItemTimer(Item, &Item->FlatItemValidateTimerID, FullLaneTimers::FLAT_ITEM_VALIDATION_TIMER,
                           static_cast<unsigned long>(m_Config.GetOptionInt("NewFlatItemValidationTime")));
        else
            StartItemTimer(Item, &Item->FlatItemValidateTimerID, FullLaneTimers::FLAT_ITEM_VALIDATION_TIMER, 4000);
        break;
    case FullLaneTimers::VALIDATE_PFI_ITEM_TIMER:
        PfiItemTimeout(Item);
        break;
    default:
        Trace(4, __LINE__, "IH: Unknown Timer Timeout  ID - %d", nTimer);
        break;
    }
}
