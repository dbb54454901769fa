// The override item: a lone item the attendant handles in supervisor mode. It rides the
// belts like a normal item, but no failed validation rejects it; an established item that
// weighs nothing gets one-second extensions with audio prompts before it is processed.
#include "FullLaneItemHandler.h"

#include "FullLaneTimers.h"
#include "ItemHandlerLogDataType.h"
#include "OptionView.h"
#include "SecurityRecordType.h"

namespace
{
using VS = FullLaneItemHandlerSupport;
using Ev = FullLaneMotionEventEnum;
using OvAct = FullLaneItemHandlerActionEnum;

// ValidateHeight receives these two record events as its mask; no weight event is included.
constexpr int kOverrideHeightMask = Ev::SEC_REC_RCV | Ev::POS_REC_RCV;
// Adds VALID_WEIGHT to the two records, because the weight check also depends on the scale having
// reported.
constexpr int kOverrideWeightMask = Ev::SEC_REC_RCV | Ev::POS_REC_RCV | Ev::VALID_WEIGHT;
// Above this front-arch time value the second break marks the bread-tail long.
constexpr int kOverrideShortTailTime = 18;
// Every sixth extension step plays the second prompt.
constexpr int kOverrideSecondPromptEvery = 6;
// Takes one integer, the ValidItem value. It is traced wherever a normal item would be rejected
// but an override item carries on.
const char* const kOverrideDoNotReject = "Invalid ValidItem type for OVERRIDE - %d    Do NOT Reject";
const char* const kOverrideFlatTrace = "IH: FLAT_ITEM_VALIDATION_TIMER Timeout - Item is a FLATPACK & NO Weight!!";
} // namespace

// Gives the length of the front multi-break window. A long item gets 2500 because it needs more
// time to pass the curtain than the usual 1600.
unsigned long FullLaneItemHandler::LongAwareLength(ItemMotionStr* Item)
{
    return IsLongItem(Item) ? 2500 : 1600;
}

// True while an override item that weighs nothing should be held back. It changes nothing itself:
// the step counter it reads is advanced by OverrideFlatItemTimer, which thereby ends the hold.
bool FullLaneItemHandler::OverrideHoldTest(ItemMotionStr* Item)
{
    // This is a number of extension steps, not a duration; 0 turns the whole hold off.
    const int nSteps = m_Config.GetOptionInt("EstablishedNonZeroOverrideItemValidationTime");
    const int nZero = m_Config.GetOptionInt("NewItemZeroWgtTolerance");
    const int nMeasured = Item->ItemLog != nullptr ? Item->ItemLog->GetMeasuredWeight() : 0;
    // With 10 steps, tolerance 0 and weight 0, the hold lasts for counts 0 to 9 and ends at 10. An
    // item without a log counts as weight 0, and one flagged NoWeight is never held.
    const bool bHold = nSteps != 0 && nMeasured <= nZero && !Item->NoWeight && Item->OverrideZeroWeightTimeout < nSteps;
    if (bHold)
        Trace(4, __LINE__, "Marbecks::Measured Weight - %d  Zero Tolerance - %d  Steps - %d of %d", nMeasured, nZero,
              Item->OverrideZeroWeightTimeout, nSteps);
    return bHold;
}

// Finishes the item by logging it and sending it to the bag. bFlatTimer only selects the wording
// of the last trace.
void FullLaneItemHandler::OverrideFinalValidation(ItemMotionStr* Item, bool bFlatTimer)
{
    ItemValidationStatusType eStatus(ItemValidationStatusType::VALIDATED);
    const int eValid = Item->ValidItem;
    // A failed height, weight or break check still ends in a logged item; the status merely
    // records that it was accepted without a check.
    if (ItemValueIsOneOf(eValid, {VS::INVALID_HEIGHT, VS::INVALID_WEIGHT, VS::INVALID_BREAK_COMBINATION,
                                 VS::INVALID_MULTIPLE_BREAK}))
    {
        Trace(2, __LINE__, kOverrideDoNotReject, eValid);
        eStatus = ItemValidationStatusType::VALIDATED_NO_CHECK;
    }
    else if (!ItemValueIsOneOf(eValid, {VS::NOT_VALIDATED, VS::VALID, VS::VALIDATED_HEIGHT, VS::VALIDATED_WEIGHT,
                                       VS::RECHECK_WEIGHT}))
    {
        // A state found in neither list returns before the position, log or action is touched, so
        // the item stays as it was.
        Trace(2, __LINE__, "UNKNOWN ValidItem Type - %d", eValid);
        return;
    }
    Item->NewPosition = REAR_BELT;
    ReadyNextItem();
    // Comes after the state checks because it must win over them: an item whose events are ignored
    // is logged as unchecked even if it was VALID.
    if (Item->OverrideIgnoreEvents)
        eStatus = ItemValidationStatusType::VALIDATED_NO_CHECK;
    ItemList.ValidatedItemsInTheOrder = true;
    SendLogMsg2Ctrl(Item, Item->RequestID.c_str(), eStatus);
    // The log message goes out first, and then the item is bagged and the lane told to look for a
    // new lead item.
    Item->NewAction = BAG_ITEM;
    SetLaneNewAction(OvAct::EVALUATE_NEW_LEAD, __LINE__);
    Trace(4, __LINE__,
          bFlatTimer ? "IH:FINAL Validation of FLAT & 0 WEIGHT Item - %s " : "IH:FINAL Validation of Mult Break Item - %s ",
          Item->RequestID.c_str());
}

// Handles one event in a fixed order: record it, refresh the validation results, dispatch to the
// handler, then run the reject epilogue. The handlers depend on ValidItem having been refreshed
// before they read it.
void FullLaneItemHandler::Process1OverrideItem(ItemMotionStr* Item)
{
    const int nEvent = ItemList.CurrentEvent.Motion.Value();
    const int nData = ItemList.CurrentEvent.EventData;
    RecordEventOnItem(Item);
    const bool bRecordOrFront = ItemValueIsOneOf(nEvent, {Ev::SEC_REC_RCV, Ev::POS_REC_RCV, Ev::FRONT_BREAK, Ev::FRONT_UNBREAK});
    // Height is checked again on each of these four events, unlike weight, which is left alone
    // once it has a result.
    if (bRecordOrFront)
        Item->ValidHeight = m_FullLaneIHSupport->ValidateHeight(Item, &ItemList.CurrentEvent, kOverrideHeightMask);
    // A settled weight result is not overwritten by later events. ValidItem is recomputed inside
    // the same condition, so after that it changes only where a handler assigns it.
    if ((bRecordOrFront || nEvent == Ev::VALID_WEIGHT) && Item->ValidWeight == VS::NOT_VALIDATED)
    {
        Item->ValidWeight = static_cast<ValidationState>(
            m_FullLaneIHSupport->ValidateWeight(Item, &ItemList.CurrentEvent, kOverrideWeightMask));
        Item->ValidItem = static_cast<ValidationState>(m_FullLaneIHSupport->ValidateItem(Item, Item->SecPtr));
    }

    switch (nEvent)
    {
    case Ev::VALID_WEIGHT:
        OverrideValidWeight(Item, nData);
        break;
    case Ev::TIMEOUT:
        OverrideTimeout(Item, nData);
        break;
    case Ev::SEC_REC_RCV:
    case Ev::ITEM_TYPE_CHANGE:
        OverrideSecurityRecord(Item);
        break;
    case Ev::POS_REC_RCV:
        OverridePosRecord(Item);
        break;
    case Ev::ABORT_RCV:
        // An abort is the one event here that rejects an override item directly. The return state
        // brings the lane back to supervisor processing once the reject is over.
        RejectDecision(Item);
        if (Item->Override)
            ItemList.ReturnState = FullLaneItemHandlerStateEnum::SA_MODE_ITEM_PROCESS;
        break;
    case Ev::FRONT_BREAK:
        OverrideFrontBreak(Item);
        break;
    case Ev::FRONT_UNBREAK:
        OverrideFrontUnbreak(Item);
        break;
    case Ev::REAR_BREAK:
        OverrideRearBreak(Item);
        break;
    case Ev::REAR_UNBREAK:
        LeaveRearArch(Item);
        break;
    // The bag area sensor is free again, so its blocked timer must not go on to report a full bag
    // area.
    case Ev::BAG_SENSOR_UNBREAK:
        LaneTimer(false, FullLaneTimers::BAG_AREA_SENSOR_TIMER, 0);
        break;
    case Ev::SAFETY_SENSOR_OPEN:
        Trace(3, __LINE__, "IH: Disable Scanner Requested.- DisableScanner()");
        // Scanning is stopped and both flags are set before BagAreaFullDecision, so that the
        // full-bag-area handling starts with the customer allowed to clear it and with the return
        // to supervisor mode arranged.
        DisableScannerImpl();
        ItemList.CustomerClearableBAF = true;
        m_bReturnToSAModeAfterClearingBelts = true;
        BagAreaFullDecision(Item, SAFETY_SENSOR_ERROR);
        Trace(3, __LINE__, "Safety Sensor Open in Override - Start MULTI_ITEM_BAF processing");
        break;
    default:
        break;
    }
    // Reached after every event, including those whose handler returned early, because the
    // handlers return to this method and not past it.
    RejectEpilogue(Item);
}

// A stable weight has arrived. Depending on ValidItem it starts a freshly scanned item, releases a
// held one, or is just noted.
void FullLaneItemHandler::OverrideValidWeight(ItemMotionStr* Item, int nWeight)
{
    // The weight is still within the zero tolerance, so the event is left unused and the flat item
    // timer goes on counting extensions.
    if (OverrideHoldTest(Item))
    {
        Trace(2, __LINE__, "Entering Marbeck's special handling for override items with established security - Valid Weight Event");
        return;
    }
    const int eValid = Item->ValidItem;
    // Stores the new weight in the log and leaves the validation state as it is.
    auto recheck = [this, Item, nWeight] {
        if (Item->ItemLog != nullptr)
            Item->ItemLog->SetMeasuredWeight(nWeight);
        Trace(4, __LINE__, "IH: RECHECK_WEIGHT MODE Got a Stable Weight!!  - %d", nWeight);
    };
    switch (eValid)
    {
    case VS::NOT_VALIDATED:
    {
        // Position is the place already in force and NewPosition the one requested, so this step
        // applies only to an item that has not yet moved from the scan position.
        if (Item->Position != SCANNED)
            break;
        Item->NewPosition = FRONT_BELT;
        // Without both records the transport method cannot be judged, so the item waits; the
        // record handlers take it further when they run.
        if (!EventSeen(Item, Ev::SEC_REC_RCV) || !EventSeen(Item, Ev::POS_REC_RCV))
            break;
        const int eMethod = m_FullLaneIHSupport->GetTransportMethod(Item, &ItemList).Value();
        if (eMethod == TransportMethodDefinition::TRANSPORT_METHOD_OPTIONAL)
            ProcessDecision(Item);
        // The skipped check is put in the log before the item moves, so the log shows why it was
        // let through.
        if (eMethod == TransportMethodDefinition::TRANSPORT_METHOD_SKIP_SECURITY_CHECK)
        {
            if (Item->ItemLog != nullptr)
                Item->ItemLog->SetSkippedItemSecurityCheck(true);
            ProcessDecision(Item);
        }
        break;
    }
    case VS::VALID:
    case VS::VALIDATED_WEIGHT:
    {
        // Once the item is in the rear arch or beyond, a heavier reading may come from the next
        // item. A long item is exempt, as it can still be on the scale at that point.
        const bool bBeforeRear = Item->NewPosition != IN_REAR_ARCH && Item->NewPosition != REAR_BELT;
        const bool bLongLog = Item->ItemLog != nullptr && Item->ItemLog->GetLongItem();
        const int nMeasured = Item->ItemLog != nullptr ? Item->ItemLog->GetMeasuredWeight() : 0;
        // Only a rising weight is passed on, for example 500 after 320, and not 320 after 500. The
        // result is not assigned to ValidWeight.
        if ((bBeforeRear || bLongLog) && nWeight > nMeasured)
            m_FullLaneIHSupport->ValidateWeight(Item, &ItemList.CurrentEvent, 0);
        // The item was waiting for this weight. The wait timer is stopped first so that it cannot
        // expire on an item that is moving again.
        if (Item->Action == HOLD_FOR_VALIDATION)
        {
            KillItemTimer(&Item->WaitForStableWgtTimeoutID);
            ProcessDecision(Item);
            // The front window closed while the item stood still, so it is given a new run now
            // that the belt restarts.
            if (Item->FrontMultBreakItemDone)
                StartItemTimer(Item, &Item->FrontMBTimeoutID, FullLaneTimers::FRONT_MB_TIMER, LongAwareLength(Item));
            // A long item held with its front part already in the rear arch will produce no new
            // rear break, so final validation has to be requested here.
            if (IsLongItem(Item) && EventSeen(Item, Ev::REAR_BREAK))
                FinalValidationDecision(Item);
        }
        break;
    }
    case VS::INVALID:
    case VS::INVALID_WEIGHT:
        // Only a held item gets the pause for fixing its weight; an item already moving carries on
        // with a trace.
        if (Item->Action == HOLD_FOR_VALIDATION)
            WeightFixPauseDecision(Item);
        else
            Trace(2, __LINE__, kOverrideDoNotReject, eValid);
        break;
    case VS::VALIDATED_HEIGHT:
        Trace(4, __LINE__, "IH: UNUSUAL - Validated Height Before Validated Weight??");
        if (Item->ValidWeight == VS::RECHECK_WEIGHT)
            recheck();
        break;
    case VS::RECHECK_WEIGHT:
        recheck();
        break;
    case VS::INVALID_HEIGHT:
    case VS::INVALID_BREAK_COMBINATION:
    case VS::INVALID_MULTIPLE_BREAK:
        Trace(2, __LINE__, kOverrideDoNotReject, eValid);
        break;
    default:
        Trace(2, __LINE__, "FullLaneMotionEventEnum::VALID_WEIGHT::ValidItem Not Handled in Process1OverrideItem: %d",
              eValid);
        break;
    }
}

// Decides by the timer that expired. Failed validation is traced and not turned into a reject;
// some timers are armed again until the item is ready to finish.
void FullLaneItemHandler::OverrideTimeout(ItemMotionStr* Item, int nTimer)
{
    switch (nTimer)
    {
    case FullLaneTimers::MULT_BREAK_TIMER:
        Item->RearMultBreakItemDone = true;
        // The item may not be finished until it has left the rear arch and the POS record is in.
        // The timer repeats every 1600 until both are true.
        if (Item->RearUnBreakCount == 0 || !EventSeen(Item, Ev::POS_REC_RCV))
        {
            LaneTimer(true, FullLaneTimers::MULT_BREAK_TIMER, 1600);
            break;
        }
        ItemList.ValidatedItemsInTheOrder = true;
        Trace(4, __LINE__, "%s", kOverrideFlatTrace);
        OverrideFinalValidation(Item, false);
        break;
    case FullLaneTimers::WAIT_FOR_STABLE_WGT_TIME:
        // Neither branch acts on the item: an override item is not rejected just because its
        // weight failed to settle.
        if (EventSeen(Item, Ev::VALID_WEIGHT))
            Trace(4, __LINE__, "IH:  Got WaitForStableWgt Timeout but item HAS stable weight!!");
        else
            Trace(2, __LINE__, kOverrideDoNotReject, static_cast<int>(Item->ValidItem));
        break;
    case FullLaneTimers::PAUSE_FOR_VALID_WGT_TIMER:
        // Cleared first so that the old result does not carry over into the new check.
        Item->ValidWeight = VS::NOT_VALIDATED;
        // FRONT_BREAK is added to the mask because the pause happens with the item at the front
        // arch.
        Item->ValidWeight = static_cast<ValidationState>(m_FullLaneIHSupport->ValidateWeight(
            Item, &ItemList.CurrentEvent, kOverrideWeightMask | Ev::FRONT_BREAK));
        if (Item->ValidWeight == VS::VALID)
        {
            Item->ValidItem = static_cast<ValidationState>(m_FullLaneIHSupport->ValidateItem(Item, Item->SecPtr));
            // The weight alone is not enough: the item moves on only if the combined result is
            // also acceptable, otherwise it stays where it is.
            if (ItemValueIsOneOf(Item->ValidItem, {VS::NOT_VALIDATED, VS::VALID, VS::VALIDATED_WEIGHT}))
                ProcessDecision(Item);
            else
                Trace(2, __LINE__, kOverrideDoNotReject, static_cast<int>(Item->ValidItem));
        }
        else
            Trace(2, __LINE__, kOverrideDoNotReject, static_cast<int>(Item->ValidItem));
        break;
    case FullLaneTimers::BAG_AREA_SENSOR_TIMER:
        BagAreaSensorTimeout("BAF sensor Blocked!! - Finish processing item", nullptr);
        break;
    case FullLaneTimers::FLAT_ITEM_VALIDATION_TIMER:
        OverrideFlatItemTimer(Item);
        break;
    case FullLaneTimers::START_REAR_BELT_TIMER:
        // Without a security record the new-item test below cannot be made, and the rear belt is
        // not started either.
        if (Item->SecPtr == nullptr)
            break;
        SetLaneNewAction(OvAct::START_REAR_BELT, __LINE__);
        // A new item that is not allowed to weigh zero gets the configured time on the flat item
        // timer, in place of the fixed time set when the POS record came in.
        if (!m_Config.GetOptionBool("AllowZeroWgtForNewItem") && Item->SecPtr->GetNewItemDetected())
            StartItemTimer(Item, &Item->FlatItemValidateTimerID, FullLaneTimers::FLAT_ITEM_VALIDATION_TIMER,
                           static_cast<unsigned long>(m_Config.GetOptionInt("NewFlatItemValidationTime")));
        break;
    default:
        Trace(2, __LINE__, "IH: Unknown Timer Timeout  ID - %d", nTimer);
        break;
    }
}

// Each expiry is one step. With 8 steps and weight 0, expiries 1 to 7 rearm for one second, 8 and
// 9 rearm for five, and the tenth finds the count at 9 and finishes the item. The prompts play at
// steps 1 and 6.
void FullLaneItemHandler::OverrideFlatItemTimer(ItemMotionStr* Item)
{
    const int nSteps = m_Config.GetOptionInt("EstablishedNonZeroOverrideItemValidationTime");
    const int nZero = m_Config.GetOptionInt("NewItemZeroWgtTolerance");
    auto finalValidation = [this, Item] {
        Trace(4, __LINE__, "%s", kOverrideFlatTrace);
        OverrideFinalValidation(Item, true);
    };
    // No extensions apply if the step count is 0, or if the item is known to have no weight and
    // the option does not extend such items. It is then finished on the first expiry.
    if (nSteps == 0 || (Item->NoWeight && !m_Config.GetOptionBool("UseOverrideItemValidationTimeOn0WeighItems")))
    {
        finalValidation();
        return;
    }
    Trace(2, __LINE__,
          "Entering Marbeck's special handling for override items with established security - Flat Item Validation Timer Event");
    const int nMeasured = Item->ItemLog != nullptr ? Item->ItemLog->GetMeasuredWeight() : 0;
    Trace(4, __LINE__, "Marbecks::Measured Weight - %d  Zero Tolerance - %d  Steps - %d of %d", nMeasured, nZero,
          Item->OverrideZeroWeightTimeout, nSteps);
    // Tested at count 0, so an item that has a real weight before any extension is finished
    // without prompts.
    if (Item->OverrideZeroWeightTimeout == 0 && nMeasured > nZero)
    {
        Trace(2, __LINE__, "Marbeck's special handling but Weight is > zero so process it normally");
        finalValidation();
        return;
    }
    // Uses greater than, not equal: the count must pass the limit, which allows the longer
    // five-second waits before the item is finished.
    if (Item->OverrideZeroWeightTimeout > nSteps)
    {
        Trace(2, __LINE__, "Marbeck's special handling Extended override timers have expired so process it normally");
        finalValidation();
        return;
    }
    // Counted before the prompts and the limit test, so the first extension is step 1.
    // OverrideHoldTest reads this same counter.
    ++Item->OverrideZeroWeightTimeout;
    if (Item->OverrideZeroWeightTimeout == 1)
        SendMsg2Ctrl(PLAY_NOT_ON_BELT_AUDIO1_MSG, "");
    if (Item->OverrideZeroWeightTimeout % kOverrideSecondPromptEvery == 0)
        SendMsg2Ctrl(PLAY_NOT_ON_BELT_AUDIO2_MSG, "");
    // Either running out of steps or getting a weight above the tolerance ends the one-second
    // steps.
    if (Item->OverrideZeroWeightTimeout < nSteps && nMeasured <= nZero)
    {
        StartItemTimer(Item, &Item->FlatItemValidateTimerID, FullLaneTimers::FLAT_ITEM_VALIDATION_TIMER, 1000);
        return;
    }
    // The hold placed at the front curtain is lifted here, since no further weight event is
    // certain to release the item.
    if (Item->Action == HOLD_FOR_VALIDATION)
        ProcessDecision(Item);
    // Gives the released item five seconds to reach the rear arch, where OverrideRearBreak kills
    // this timer.
    StartItemTimer(Item, &Item->FlatItemValidateTimerID, FullLaneTimers::FLAT_ITEM_VALIDATION_TIMER, 5000);
}

// Chooses the item's action from its type and transport method. Belt motion is requested only when
// an action results; pass-around and hand-entered types leave the lane still.
void FullLaneItemHandler::OverrideSecurityRecord(ItemMotionStr* Item)
{
    // szTrace must hold exactly two integer formats, for the handling type and the action. When no
    // action is determined, the lane is told to do nothing.
    auto byDetermined = [this, Item](ItemAction eDefault, const char* szTrace) {
        Item->NewAction = DetermineItemAction(Item, eDefault);
        SetLaneNewAction(Item->NewAction != NO_ITEM_ACTION ? OvAct::PROCESS_LEAD_ITEM : OvAct::NO_LANE_ACTION, __LINE__);
        Trace(3, __LINE__, szTrace, static_cast<int>(Item->ItemHandlingType), static_cast<int>(Item->NewAction));
    };
    switch (Item->ItemType.Value())
    {
    case ItemTypeDefinitionEnum::NORMAL:
    case ItemTypeDefinitionEnum::VARIABLE_WEIGHT:
    case ItemTypeDefinitionEnum::PRICE_DEPT:
    {
        if (Item->SecPtr == nullptr)
            break;
        const TransportMethodDefinition eMethod = m_FullLaneIHSupport->GetTransportMethod(Item, &ItemList);
        switch (eMethod.Value())
        {
        case TransportMethodDefinition::TRANSPORT_METHOD_VALIDATION_REQUIRED:
            // The default differs by method: an item that must be validated is processed unless
            // told otherwise, while optional and skip-check items default to no action.
            byDetermined(PROCESS_ITEM,
                         "IH:  Security Record Recv'd / TM is Pass Thru  HandlingType is -  %d    ItemAction is -  %d");
            break;
        case TransportMethodDefinition::TRANSPORT_METHOD_OPTIONAL:
            byDetermined(NO_ITEM_ACTION,
                         "IH:  Security Record Recv'd / TM is Optional   HandlingType is -  %d    ItemAction is -  %d");
            break;
        case TransportMethodDefinition::TRANSPORT_METHOD_PASS_AROUND:
        case TransportMethodDefinition::TRANSPORT_METHOD_NO_ITEM_SECURITY:
        case TransportMethodDefinition::TRANSPORT_METHOD_HAND_SCANNER_OVERRIDE:
            // The three methods share the same lack of motion, but only a true pass-around is
            // marked as one.
            if (eMethod.Value() == TransportMethodDefinition::TRANSPORT_METHOD_PASS_AROUND)
                MarkPassAround(Item);
            Item->NewAction = NO_ITEM_ACTION;
            SetLaneNewAction(OvAct::NO_LANE_ACTION, __LINE__);
            Item->ItemHandlingType = PASS_AROUND_HANDLING;
            Trace(3, __LINE__,
                  "IH:  Security Record Recv'd / TM is Pass Around - No Lane MOTION    Item Handling is forced to Normal");
            break;
        case TransportMethodDefinition::TRANSPORT_METHOD_SKIP_SECURITY_CHECK:
            // Marked before the action is chosen, so the log shows the skipped check whether or
            // not the item then moves.
            if (Item->ItemLog != nullptr)
                Item->ItemLog->SetSkippedItemSecurityCheck(true);
            byDetermined(NO_ITEM_ACTION, "IH:  Security Record Recv'd / TRANSPORT_METHOD_SKIP_SECURITY_CHECK "
                                         "HandlingType is -  %d    ItemAction is -  %d");
            break;
        default:
            Trace(1, __LINE__, "IH:  Invalid Transport Full  -  %s", eMethod.StringOf().c_str());
            break;
        }
        break;
    }
    case ItemTypeDefinitionEnum::QUANTITY_REQUIRED:
    case ItemTypeDefinitionEnum::WEIGHT_REQUIRED:
        Item->NewAction = NO_ITEM_ACTION;
        SetLaneNewAction(OvAct::NO_LANE_ACTION, __LINE__);
        // Several pieces may follow under one entry, so extra breaks are expected.
        // OverrideFrontBreak starts its multi-break window because of this type.
        Item->MultiBreakType = MULTIPLE_ITEM;
        break;
    default:
        Trace(1, __LINE__, "IH: INVALID Item Type - %d", static_cast<int>(Item->ItemType.Value()));
        break;
    }
}

// The POS record lets the item move. This method starts the belts, sets the timers that finish an
// item the curtains may not see, and releases an item that was held.
void FullLaneItemHandler::OverridePosRecord(ItemMotionStr* Item)
{
    const int eValid = Item->ValidItem;
    // No timer is started and no motion requested for a failed state; the item is left for other
    // events to finish.
    if (ItemValueIsOneOf(eValid, {VS::INVALID, VS::INVALID_HEIGHT, VS::INVALID_WEIGHT, VS::INVALID_WT_CHANGE,
                                 VS::INVALID_BREAK_COMBINATION, VS::INVALID_MULTIPLE_BREAK}))
    {
        Trace(2, __LINE__, kOverrideDoNotReject, eValid);
        return;
    }
    if (!ItemValueIsOneOf(eValid, {VS::NOT_VALIDATED, VS::VALIDATED_HEIGHT, VS::VALID, VS::VALIDATED_WEIGHT}))
    {
        Trace(2, __LINE__, "FullLaneMotionEventEnum::POS_REC_RCV::ValidItem Not Handled in Process1OverrideItem: %d",
              eValid);
        return;
    }
    // With no validated weight yet, the scale is asked again. The item does not wait for the reply
    // but is processed straight away.
    if (eValid == VS::NOT_VALIDATED || eValid == VS::VALIDATED_HEIGHT)
        SendMsg2SecModule('S', SEC_SCALE_REQUEST_WEIGHT, "");
    Trace(4, __LINE__, "IH:POS recv'd - Flat/No Wgt item - Process item");
    ProcessDecision(Item);
    StartItemTimer(Item, &Item->StartRearBeltTimeoutID, FullLaneTimers::START_REAR_BELT_TIMER, 2000);
    // Longer than the 2000 of the rear belt timer, so the rear belt is running well before a flat
    // item is finished without having been seen by a curtain.
    StartItemTimer(Item, &Item->FlatItemValidateTimerID, FullLaneTimers::FLAT_ITEM_VALIDATION_TIMER, 6000);
    // What follows is for a held item only. It repeats the release steps of OverrideValidWeight:
    // stop the wait, renew the front window, finish a long item already in the rear arch.
    if (Item->Action != HOLD_FOR_VALIDATION || Item->SecPtr == nullptr)
        return;
    KillItemTimer(&Item->WaitForStableWgtTimeoutID);
    if (Item->FrontMultBreakItemDone)
        StartItemTimer(Item, &Item->FrontMBTimeoutID, FullLaneTimers::FRONT_MB_TIMER, LongAwareLength(Item));
    if (IsLongItem(Item) && EventSeen(Item, Ev::REAR_BREAK))
        FinalValidationDecision(Item);
}

// Counts the break and then either lets the item run on or stops it to wait for a weight. Paths
// that let it run return inside the switch; leaving the switch by break leads to the stop at the
// end.
void FullLaneItemHandler::OverrideFrontBreak(ItemMotionStr* Item)
{
    ++Item->FrontBreakCount;
    Item->NewPosition = IN_FRONT_ARCH;
    // The first break has no gap before it, so the tail is judged from the second one on.
    if (Item->FrontBreakCount > 1 && Item->ItemLog != nullptr)
    {
        const int nTime = ItemList.CurrentEvent.EventTime;
        // At 18 the tail is logged as short and at 19 as long, and LONG is not taken back later.
        // Unlike the normal item, the length is only logged and never invalidates the item.
        if (nTime > kOverrideShortTailTime)
            Item->ItemLog->SetBreadTail(MultiBreakDefinition(MultiBreakDefinition::LONG));
        else if (Item->ItemLog->GetBreadTail().Value() != MultiBreakDefinition::LONG)
            Item->ItemLog->SetBreadTail(MultiBreakDefinition(MultiBreakDefinition::SHORT));
        Trace(4, __LINE__, "SPECIAL TEST - Item -  %s   Breadtail Time   -    %d",
              Item->SecPtr != nullptr ? Item->SecPtr->GetDescription().c_str() : "", nTime);
    }
    const int eValid = Item->ValidItem;
    bool bStop = false;
    switch (eValid)
    {
    case VS::VALIDATED_HEIGHT:
    case VS::NOT_VALIDATED:
        if (eValid == VS::VALIDATED_HEIGHT)
            Trace(4, __LINE__, "IH: WEIRD - Valid Height but NO valid weight at FullLaneMotionEventEnum::FRONT_BREAK");
        Trace(4, __LINE__, "IH: NOT_VALIDATED at FullLaneMotionEventEnum::FRONT_BREAK");
        // Two things stop an unvalidated item: no POS record yet, or a new item that may not weigh
        // zero. Otherwise it falls through and is treated like a validated one.
        if (!EventSeen(Item, Ev::POS_REC_RCV))
        {
            Trace(4, __LINE__, "IH:NO POS Record Received Yet, STOP the Belts...");
            bStop = true;
        }
        else if (!m_Config.GetOptionBool("AllowZeroWgtForNewItem") && Item->SecPtr != nullptr &&
                 Item->SecPtr->GetNewItemDetected())
            bStop = true;
        if (bStop)
            break;
        [[fallthrough]];
    case VS::INVALID:
    case VS::INVALID_HEIGHT:
    case VS::INVALID_WEIGHT:
    case VS::INVALID_BREAK_COMBINATION:
    case VS::INVALID_MULTIPLE_BREAK:
        if (eValid != VS::VALID && eValid != VS::VALIDATED_WEIGHT)
            Trace(2, __LINE__,
                  "Not VALID or VALIDATED_WEIGHT ValidItem type  - ( %d ) for validation but OVERRIDE anyway->Do NOT Reject",
                  eValid);
        [[fallthrough]];
    case VS::VALID:
    case VS::VALIDATED_WEIGHT:
        if (OverrideHoldTest(Item))
        {
            // A pending rear belt start would move the belt during the hold. The flat item timer
            // is left running on purpose, because its expiries count the extensions that end the
            // hold.
            KillItemTimer(&Item->StartRearBeltTimeoutID);
            HoldDecision(Item);
            Trace(2, __LINE__,
                  "Entering Marbeck's special handling for override items with established security - Front Break Event");
            return;
        }
        if (Item->FrontBreakCount == 1)
        {
            // Shortens the flat item time to 3000, since the item has been seen at the front
            // curtain and should soon reach the rear one, which kills the timer.
            if (EventSeen(Item, Ev::POS_REC_RCV))
                StartItemTimer(Item, &Item->FlatItemValidateTimerID, FullLaneTimers::FLAT_ITEM_VALIDATION_TIMER, 3000);
            // Started at the first break only, so further pieces do not lengthen the window.
            if (Item->MultiBreakType != NO_MULTI_BREAK)
                StartItemTimer(Item, &Item->FrontMBTimeoutID, FullLaneTimers::FRONT_MB_TIMER, LongAwareLength(Item));
        }
        Trace(4, __LINE__, "IH:Weight Valid - at Front Arch Break");
        return;
    default:
        Trace(1, __LINE__, "Unrecognized Validation State received - %d", eValid);
        return;
    }
    Trace(4, __LINE__, "Marbecks::Converting to HOLD_FOR_VALIDATION Wait for Real Weight");
    // Reached only when bStop was set. The wait timer limits how long the hold for a real weight
    // goes unnoticed.
    StartItemTimer(Item, &Item->WaitForStableWgtTimeoutID, FullLaneTimers::WAIT_FOR_STABLE_WGT_TIME, 3000);
    HoldDecision(Item);
    Trace(4, __LINE__, "IH:Weight NOT validated - STOP belt");
    // The item is now waiting for its weight, so the flat item timer must not finish it as
    // weightless in the meantime.
    KillItemTimer(&Item->FlatItemValidateTimerID);
}

// Sends a validated item on towards the rear arch, or holds one that still weighs nothing. Failed
// states are traced and left to continue.
void FullLaneItemHandler::OverrideFrontUnbreak(ItemMotionStr* Item)
{
    ++Item->FrontUnBreakCount;
    Item->NewPosition = BETWEEN_ARCHES;
    const int eValid = Item->ValidItem;
    const char* const szHold = "Entering Marbeck's special handling for override items with established security - Front UnBreak Event";
    switch (eValid)
    {
    case VS::INVALID:
    case VS::INVALID_HEIGHT:
    case VS::INVALID_WEIGHT:
    case VS::INVALID_BREAK_COMBINATION:
    case VS::INVALID_MULTIPLE_BREAK:
        Trace(2, __LINE__, kOverrideDoNotReject, eValid);
        break;
    case VS::NOT_VALIDATED:
    case VS::VALIDATED_HEIGHT:
    case VS::RECHECK_WEIGHT:
    case VS::VALID:
    case VS::VALIDATED_WEIGHT:
        // Tested again because the item may have passed the front break without being held, for
        // example when the measured weight or the step count was different then.
        if (OverrideHoldTest(Item))
        {
            Trace(2, __LINE__, "%s", szHold);
            HoldDecision(Item);
        }
        else if (eValid != VS::VALID && eValid != VS::VALIDATED_WEIGHT)
            Trace(4, __LINE__, "IH:  Front UnBreak - No Valid Stable Wt,  BUT  wgt should = 0 so IGNORE!!");
        else
        {
            Item->NewAction = VALIDATE_ITEM;
            // A validation already requested for the lane is further along than processing the
            // lead item, so it must not be overwritten.
            if (ItemList.NewAction.Value() == OvAct::VALIDATION)
                Trace(4, __LINE__, "In VALIDATION, do not go to PROCESS_LEAD_ITEM!");
            else
                SetLaneNewAction(OvAct::PROCESS_LEAD_ITEM, __LINE__);
            // The item is already in the rear arch as its tail clears the front one, so no more
            // front pieces are expected.
            if (IsLongItem(Item) && EventSeen(Item, Ev::REAR_BREAK))
                Item->FrontMultBreakItemDone = true;
            Trace(4, __LINE__, "IH:Valid in between arches  ValidItem state - %d", eValid);
        }
        break;
    default:
        Trace(2, __LINE__, "FullLaneMotionEventEnum::FRONT_UNBREAK::ValidItem Not Handled in Process1OverrideItem: %d",
              eValid);
        break;
    }
}

void FullLaneItemHandler::OverrideRearBreak(ItemMotionStr* Item)
{
    // The curtain has seen the item, so it is not flat. From here on the multi-break timer
    // finishes it, and the flat item timer would do so too early.
    KillItemTimer(&Item->FlatItemValidateTimerID);
    ++Item->RearBreakCount;
    Item->NewPosition = IN_REAR_ARCH;
    // At least one front break with no unbreak means the item covers both curtains at once. The
    // break count is tested too, so an item missed by the front curtain is not marked long.
    if (Item->FrontBreakCount > 0 && Item->FrontUnBreakCount == 0 && Item->ItemLog != nullptr)
        Item->ItemLog->SetLongItem(true);
    // Later pieces do not restart the timer. OverrideTimeout repeats it as long as the rear arch
    // has not been left or the POS record is missing.
    if (Item->RearBreakCount == 1)
        LaneTimer(true, FullLaneTimers::MULT_BREAK_TIMER, 1600);
    // Without the POS record the item is not validated here; the timer started above keeps trying
    // until the record has arrived.
    if (EventSeen(Item, Ev::POS_REC_RCV))
        FinalValidationDecision(Item);
    else
        Trace(4, __LINE__, "IH: Item in OVERRIDE but no POS record - Don't DO anything!!");
}
