// The lead of several items in the arches: its breaks and unbreaks of the front and rear
// light curtains, the bread-tail timing, items spanning both arches, and the timers the
// arches start. Also the arch steps the lead shares with the items behind it.
#include "FullLaneItemHandler.h"

#include "FullLaneTimers.h"
#include "ItemHandlerLogDataType.h"
#include "SecurityRecordType.h"
#include "SupportFunc.h"

namespace
{
using MultArchVS = FullLaneItemHandlerSupport;
using MultArchEv = FullLaneMotionEventEnum;

// A re-break of the front arch within this arch time is a short bread-tail; a long
// bread-tail may take up to the second.
constexpr int kMultShortBreadTailTime = 18;
constexpr int kMultLongBreadTailTime = 70;

// Covers only the five states that the arches reject. States such as RECHECK_WEIGHT,
// INVALID_WT_CHANGE or NOT_PLACED_ON_BELT give false, and the default branches that call this then
// just trace them.
bool MultArchInvalid(int eValid)
{
    return eValid == MultArchVS::INVALID || eValid == MultArchVS::INVALID_HEIGHT || eValid == MultArchVS::INVALID_WEIGHT ||
           eValid == MultArchVS::INVALID_BREAK_COMBINATION || eValid == MultArchVS::INVALID_MULTIPLE_BREAK;
}
} // namespace

// Judges the gap before a repeated front break but makes no decision: it only changes ValidItem,
// and the caller's switch does the rejecting. A gap of 18 is short for every type. At 19 a
// SHORT_BREAK item becomes invalid, while a LONG_BREAK item is accepted up to 70 and fails at 71.
// Other types are only logged.
void FullLaneItemHandler::MultBreadTail(ItemMotionStr* Item, bool bLead)
{
    const int nTime = ItemList.CurrentEvent.EventTime;
    // The tail has arrived, so the height timer that MultBreadTailHeightTimer started at the last
    // unbreak must not expire during this break.
    KillItemTimer(&Item->BreadtailHeightValidateTimerID);
    Trace(4, __LINE__, "MultiBreak Item - %s  Breadtail Time  -  %d",
          Item->SecPtr != nullptr ? Item->SecPtr->GetDescription().c_str() : "", nTime);
    // For the lead the total includes the gaps as well as the blocked times. Blocked for 40, a gap
    // of 15, then blocked for 30 gives 85.
    if (bLead)
        Item->TimeInFrontArch += nTime;
    if (nTime <= kMultShortBreadTailTime)
    {
        // A long tail already in the log is kept: a later short gap does not turn it back to
        // short.
        if (Item->ItemLog != nullptr && Item->ItemLog->GetBreadTail().Value() != MultiBreakDefinition::LONG)
            Item->ItemLog->SetBreadTail(MultiBreakDefinition(MultiBreakDefinition::SHORT));
        return;
    }
    if (Item->ItemLog != nullptr)
        Item->ItemLog->SetBreadTail(MultiBreakDefinition(MultiBreakDefinition::LONG));
    if (Item->MultiBreakType == SHORT_BREAK)
    {
        Item->ValidItem = MultArchVS::INVALID_MULTIPLE_BREAK;
        Trace(4, __LINE__, "IH: BreadTail item and time - %d   between events is >250 ms  - REJECT!!", nTime);
    }
    if (Item->MultiBreakType == LONG_BREAK && nTime > kMultLongBreadTailTime)
    {
        Item->ValidItem = MultArchVS::INVALID_MULTIPLE_BREAK;
        Trace(4, __LINE__, "IH: BreadTail item and time - %d   between events is >700 ms  - REJECT!!", nTime);
    }
}

// Limits the time to the next step after the front arch. With the PFI flag, the PFI timer starts
// even if the rear arch is already broken; otherwise the between-arches timer starts only while
// the rear break is still to come.
void FullLaneItemHandler::MultArchExitTimer(ItemMotionStr* Item)
{
    if (Item->ReceivedPFI)
        StartItemTimer(Item, &Item->ValidatePFITimeoutID, FullLaneTimers::VALIDATE_PFI_ITEM_TIMER, 1300);
    else if (!EventSeen(Item, MultArchEv::REAR_BREAK))
        StartItemTimer(Item, &Item->BetweenArchesTimeoutID, FullLaneTimers::FRONT_TO_REAR_ARCH_TIMER, 1900);
}

// Opens the front window once, at the first break, so later pieces cannot extend it. Its expiry
// must find as many unbreaks as breaks, or FRONT_ARCH_VALIDATE rejects the item. Other types than
// MULTIPLE_ITEM get no window.
void FullLaneItemHandler::MultFrontWindow(ItemMotionStr* Item)
{
    if (Item->FrontBreakCount == 1 && Item->MultiBreakType == MULTIPLE_ITEM)
        StartItemTimer(Item, &Item->FrontMBTimeoutID, FullLaneTimers::FRONT_MB_TIMER,
                       IsLongItem(Item) ? 2500 : MultipleItemLength(Item));
}

// Started at a front unbreak to wait for a possible further tail, longer for LONG_BREAK. Other
// types get no timer, so callers need not test the type first.
void FullLaneItemHandler::MultBreadTailHeightTimer(ItemMotionStr* Item)
{
    if (Item->MultiBreakType == SHORT_BREAK)
        StartItemTimer(Item, &Item->BreadtailHeightValidateTimerID, FullLaneTimers::BREADTAIL_HEIGHT_VALIDATION_TIMER, 250);
    else if (Item->MultiBreakType == LONG_BREAK)
        StartItemTimer(Item, &Item->BreadtailHeightValidateTimerID, FullLaneTimers::BREADTAIL_HEIGHT_VALIDATION_TIMER, 850);
}

// Rear arch counterpart of the height timer: a rear unbreak starts it, and the next rear break
// kills it. If it expires, no further tail has come through.
void FullLaneItemHandler::MultBreadTailFinalTimer(ItemMotionStr* Item)
{
    if (Item->MultiBreakType == SHORT_BREAK)
        StartItemTimer(Item, &Item->BreadtailFinalValidateTimerID, FullLaneTimers::BREADTAIL_FINAL_VALIDATION_TIMER, 250);
    else if (Item->MultiBreakType == LONG_BREAK)
        StartItemTimer(Item, &Item->BreadtailFinalValidateTimerID, FullLaneTimers::BREADTAIL_FINAL_VALIDATION_TIMER, 850);
}

// Same event order as for a follow item, but decisions take effect directly through the Decision
// calls instead of being parked. The counters are updated before ValidItem is examined, because
// several branches compare the break and unbreak counts.
void FullLaneItemHandler::MultLeadArchEvent(ItemMotionStr* Item, int nEvent)
{
    const int nTime = ItemList.CurrentEvent.EventTime;
    const bool bLong = IsLongItem(Item);
    const bool bShort = IsShortItem(Item);
    auto weighAndHold = [this, Item] {
        StartItemTimer(Item, &Item->WaitForStableWgtTimeoutID, FullLaneTimers::WAIT_FOR_STABLE_WGT_TIME, 3000);
        HoldDecision(Item);
    };
    // Relies on RearBreakCount having been raised already: the value 1 marks the first rear break,
    // the only one that opens the lane window.
    auto rearWindow = [this, Item] {
        if (Item->RearBreakCount == 1 && Item->MultiBreakType == MULTIPLE_ITEM)
            LaneTimer(true, FullLaneTimers::MULT_BREAK_TIMER, MultipleItemLength(Item));
    };

    switch (nEvent)
    {
    case MultArchEv::FRONT_BREAK:
    {
        Item->NewPosition = IN_FRONT_ARCH;
        const int nBefore = Item->FrontBreakCount++;
        if (nBefore > 0 && (Item->MultiBreakType == NO_MULTI_BREAK || Item->FrontMultBreakItemDone))
        {
            Item->ValidItem = MultArchVS::INVALID_MULTIPLE_BREAK;
            RejectDecision(Item);
            break;
        }
        KillItemTimer(&Item->ItemTimeoutID);
        // Any repeated break is measured as a bread-tail before the state switch, which rejects
        // the item if the gap was too long. Only the first break records the tick count, and not
        // for a MULTIPLE_ITEM.
        if (Item->FrontBreakCount >= 2)
            MultBreadTail(Item, true);
        else if (Item->MultiBreakType != MULTIPLE_ITEM)
        {
            Item->TicksAtFrontBreak = static_cast<unsigned int>(SupportFunc::getTickCount());
            Trace(3, __LINE__, "Time for PFI @ FB - %d", static_cast<int>(Item->TicksAtFrontBreak));
        }
        switch (Item->ValidItem)
        {
        case MultArchVS::VALIDATED_HEIGHT:
            Trace(4, __LINE__, "IH: WEIRD - Valid Height but NO valid weight at FullLaneMotionEventEnum::FRONT_BREAK");
            // A valid height does not replace the weight, so the item is held and weighed like one
            // with nothing validated.
            [[fallthrough]];
        case MultArchVS::NOT_VALIDATED:
            weighAndHold();
            Trace(4, __LINE__, "IH:Weight NOT validated - STOP belt");
            break;
        case MultArchVS::VALID:
        case MultArchVS::VALIDATED_WEIGHT:
            MultFrontWindow(Item);
            Trace(4, __LINE__, "IH:Weight Valid - at FullLaneMotionEventEnum::FRONT_BREAK");
            break;
        default:
            if (MultArchInvalid(Item->ValidItem))
                RejectDecision(Item);
            else
                Trace(2, __LINE__, "FullLaneMotionEventEnum::FRONT_BREAK::ValidItem Not Handled in ProcessMultiLeadItem: %d",
                      Item->ValidItem);
            break;
        }
        break;
    }

    case MultArchEv::FRONT_UNBREAK:
    {
        Item->NewPosition = BETWEEN_ARCHES;
        const int nBefore = Item->FrontUnBreakCount++;
        if (nBefore > 0 && Item->MultiBreakType == NO_MULTI_BREAK)
        {
            CurtainRejectDecision(Item, MultArchVS::INVALID_MULTIPLE_BREAK);
            break;
        }
        if (Item->FrontUnBreakCount == 1)
        {
            // The first unbreak assigns the time and so starts the sum afresh; later unbreaks add
            // to it, together with the gaps added by MultBreadTail.
            Item->TimeInFrontArch = nTime;
            if (Item->MultiBreakType != MULTIPLE_ITEM)
            {
                Item->TicksAtFrontUnBreak = static_cast<unsigned int>(SupportFunc::getTickCount());
                Trace(3, __LINE__, "Time for PFI @ FB - %d", static_cast<int>(Item->TicksAtFrontBreak));
            }
        }
        else
        {
            Item->TimeInFrontArch += nTime;
            // For a short bread-tail the stamp moves to the newest unbreak, so it marks the end of
            // the last tail. A LONG_BREAK item keeps the stamp of its first unbreak.
            if (Item->MultiBreakType == SHORT_BREAK)
            {
                Item->TicksAtFrontUnBreak = static_cast<unsigned int>(SupportFunc::getTickCount());
                Trace(3, __LINE__, "Time for PFI @ FB - %d", static_cast<int>(Item->TicksAtFrontBreak));
            }
        }
        switch (Item->ValidItem)
        {
        case MultArchVS::VALID:
        case MultArchVS::VALIDATED_WEIGHT:
            Item->NewAction = VALIDATE_ITEM;
            SetLaneNewAction(FullLaneItemHandlerActionEnum::PROCESS_LEAD_ITEM, __LINE__);
            switch (Item->MultiBreakType)
            {
            case NO_MULTI_BREAK:
                if (bLong)
                {
                    // The rear curtain has already cleared although the tail is only now leaving
                    // the front one. That does not fit one long item lying across both arches, so
                    // without the PFI flag it is confused.
                    if (EventSeen(Item, MultArchEv::REAR_UNBREAK) && !Item->ReceivedPFI)
                        ConfuseDecision(Item);
                    else
                        StartRearArchTimers(Item, bShort);
                }
                MultArchExitTimer(Item);
                break;
            case SHORT_BREAK:
            case LONG_BREAK:
                MultBreadTailHeightTimer(Item);
                break;
            case MULTIPLE_ITEM:
                break;
            default:
                InvalidMultiBreakType(Item);
                // For a type outside the known ones, the timer follows the position: rear arch
                // blocked if a long item has already reached it, between arches if the rear break
                // is still missing.
                if (bLong && EventSeen(Item, MultArchEv::REAR_BREAK))
                    StartItemTimer(Item, &Item->RearArchBlockedTimeoutID, FullLaneTimers::REAR_ARCH_BLOCKED_TIMER, 3000);
                if (!EventSeen(Item, MultArchEv::REAR_BREAK))
                    StartItemTimer(Item, &Item->BetweenArchesTimeoutID, FullLaneTimers::FRONT_TO_REAR_ARCH_TIMER, 1900);
                break;
            }
            if (bShort)
                StartRearBeltForShortItem();
            Trace(4, __LINE__, "IH:Valid in between arches  ValidItem state - %d", Item->ValidItem);
            break;
        case MultArchVS::NOT_VALIDATED:
        case MultArchVS::VALIDATED_HEIGHT:
        case MultArchVS::RECHECK_WEIGHT:
            Trace(4, __LINE__, "IH: Both Wt & Ht NOT validated - STOP belt  Item - %s", Item->RequestID.c_str());
            // Unlike the front break, this step starts no stable-weight timer; it only holds the
            // item.
            HoldDecision(Item);
            break;
        default:
            if (MultArchInvalid(Item->ValidItem))
                RejectDecision(Item);
            else
                Trace(2, __LINE__,
                      "FullLaneMotionEventEnum::FRONT_UNBREAK::ValidItem Not Handled in ProcessMultiLeadItem: %d",
                      Item->ValidItem);
            break;
        }
        break;
    }

    case MultArchEv::FRONT_ARCH_VALIDATE:
    {
        int nTimer = 0;
        if (!FrontArchValidateTimer(nTimer))
            break;
        // Each break needs its unbreak by the time the window ends. 3 breaks and 2 unbreaks mean
        // that a piece is still in the curtain, so the item is rejected.
        if (nTimer == FullLaneTimers::FRONT_MB_TIMER && Item->FrontBreakCount != Item->FrontUnBreakCount)
        {
            Item->ValidItem = MultArchVS::INVALID_MULTIPLE_BREAK;
            RejectDecision(Item);
            Trace(3, __LINE__, "IH: Mult Break Timer Ended and an item is in the Front arch - REJECT!!");
            break;
        }
        switch (Item->ValidItem)
        {
        case MultArchVS::NOT_VALIDATED:
        case MultArchVS::VALID:
        case MultArchVS::VALIDATED_HEIGHT:
        case MultArchVS::VALIDATED_WEIGHT:
            // Ends the front phase: any further front break is now rejected, and the rear arch
            // steps no longer accept a non-long item on its weight alone.
            Item->FrontMultBreakItemDone = true;
            MultArchExitTimer(Item);
            break;
        default:
            if (MultArchInvalid(Item->ValidItem))
                RejectDecision(Item);
            else
                Trace(2, __LINE__, "IH: FRONT_ARCH_VALIDATE - Invalid ValidItem State - %d", Item->ValidItem);
            break;
        }
        break;
    }

    case MultArchEv::REAR_BREAK:
    {
        // Started before any branch, so a blocked rear arch is timed whatever the item's state.
        StartItemTimer(Item, &Item->RearArchBlockedTimeoutID, FullLaneTimers::REAR_ARCH_BLOCKED_TIMER, 3000);
        ++Item->RearBreakCount;
        Item->NewPosition = IN_REAR_ARCH;
        // A further piece has arrived, so the wait for it started at the last rear unbreak is
        // over.
        if (Item->MultiBreakType == SHORT_BREAK || Item->MultiBreakType == LONG_BREAK)
            KillItemTimer(&Item->BreadtailFinalValidateTimerID);
        if (Item->ReceivedPFI && Item->MultiBreakType != MULTIPLE_ITEM)
        {
            Item->PfiWindowActive = true;
            Trace(3, __LINE__, "IH: REAR BREAK - Set PfiWindowActive");
        }
        // One break and no unbreak means that the front curtain is still blocked while the rear
        // one breaks. With 1 and 1 the item has left the front arch and this block is skipped.
        if (Item->FrontBreakCount > 0 && Item->FrontUnBreakCount == 0)
        {
            // The item spans both arches.
            if (Item->ItemLog != nullptr)
                Item->ItemLog->SetLongItem(true);
            // Uses the same timer ID as the 3000 start above and must come after it, so that a
            // spanning item gets the longer limit.
            StartItemTimer(Item, &Item->RearArchBlockedTimeoutID, FullLaneTimers::REAR_ARCH_BLOCKED_TIMER, 6000);
            // Only a long item may span both arches as one piece. A MULTIPLE_ITEM is exempt,
            // because separate pieces can be in the two arches at once. Any other item becomes
            // invalid here and goes to the default branch below.
            if (!bLong && Item->MultiBreakType != MULTIPLE_ITEM)
                Item->ValidItem = MultArchVS::INVALID_BREAK_COMBINATION;
        }
        // A short single item and an active PFI window still need this timer, since REAR_UNBREAK
        // leaves a VALID item of either kind undecided.
        auto killBetweenArches = [this, Item, bShort] {
            if (!(bShort && Item->MultiBreakType == NO_MULTI_BREAK) && !Item->PfiWindowActive)
                KillItemTimer(&Item->BetweenArchesTimeoutID);
        };
        switch (Item->ValidItem)
        {
        case MultArchVS::VALID:
            killBetweenArches();
            rearWindow();
            FinalValidationDecision(Item);
            break;
        case MultArchVS::NOT_VALIDATED:
        case MultArchVS::VALIDATED_HEIGHT:
        case MultArchVS::VALIDATED_WEIGHT:
        case MultArchVS::RECHECK_WEIGHT:
            killBetweenArches();
            // Without a security record no decision is taken; the position, the counters and the
            // timers above have already been updated.
            if (Item->SecPtr == nullptr)
                break;
            if (bLong)
            {
                // With its weight validated a long item moves on to final validation; in the other
                // three states it is held and weighed where it lies.
                if (Item->ValidItem == MultArchVS::VALIDATED_WEIGHT)
                {
                    rearWindow();
                    FinalValidationDecision(Item);
                }
                else
                {
                    weighAndHold();
                    Trace(4, __LINE__,
                          "IH: LONG Item - Weight NOT validated @ FullLaneMotionEventEnum::REAR_BREAK - STOP belt");
                }
            }
            else if (Item->ValidItem == MultArchVS::VALIDATED_WEIGHT && Item->MultiBreakType != NO_MULTI_BREAK &&
                     !Item->FrontMultBreakItemDone)
            {
                // While the front window is open, a multi-break item may pass on its validated
                // weight alone. Once FrontMultBreakItemDone is set, the same state leads to
                // confusion.
                Trace(4, __LINE__,
                      "IH: MultBreak Item with Valid Wgt But NO Valid Height @ FullLaneMotionEventEnum::REAR_BREAK");
                rearWindow();
                FinalValidationDecision(Item);
            }
            else
                ConfuseDecision(Item);
            break;
        default:
            // Reached by the invalid states, including the INVALID_BREAK_COMBINATION set above for
            // an item that spans both arches.
            RejectUnvalidatedInRearArch(Item);
            break;
        }
        break;
    }

    case MultArchEv::REAR_UNBREAK:
        LeaveRearArch(Item);
        switch (Item->ValidItem)
        {
        case MultArchVS::VALID:
            // No decision is due yet: a MULTIPLE_ITEM may have more pieces to come, and for the
            // other two cases REAR_BREAK left the between-arches timer running.
            if (Item->MultiBreakType == MULTIPLE_ITEM || (bShort && Item->MultiBreakType == NO_MULTI_BREAK) ||
                Item->PfiWindowActive)
                break;
            if (Item->MultiBreakType == SHORT_BREAK || Item->MultiBreakType == LONG_BREAK)
                MultBreadTailFinalTimer(Item);
            else
            {
                // A valid single item has now left the rear arch and is finished. At the same
                // point a follow item confuses the lane, because the lead has not gone yet.
                BagDecision(Item);
                Trace(4, __LINE__, "IH:FINAL Validation of Item - %s ", Item->RequestID.c_str());
            }
            break;
        case MultArchVS::VALIDATED_WEIGHT:
            if (Item->SecPtr == nullptr)
                break;
            if ((Item->MultiBreakType != NO_MULTI_BREAK && !Item->FrontMultBreakItemDone) || bLong)
            {
                Trace(4, __LINE__,
                      "IH: MultBreak Item with Valid Wgt But NO Valid Height @ FullLaneMotionEventEnum::REAR_UNBREAK");
                FinalValidationDecision(Item);
                // A LONG_BREAK item gets its tail timer even during a PFI window, a SHORT_BREAK
                // item only outside one. For other types the call starts nothing.
                if (Item->MultiBreakType == LONG_BREAK || !Item->PfiWindowActive)
                    MultBreadTailFinalTimer(Item);
            }
            else
                ConfuseDecision(Item);
            break;
        case MultArchVS::NOT_VALIDATED:
        case MultArchVS::VALIDATED_HEIGHT:
        case MultArchVS::RECHECK_WEIGHT:
            if (Item->SecPtr == nullptr)
                break;
            // A long item without a validated weight gets another chance to be weighed even after
            // the rear arch; a shorter one is confused.
            if (bLong)
            {
                weighAndHold();
                Trace(2, __LINE__, "IH:Weight NOT validated @ FullLaneMotionEventEnum::REAR_BREAK - STOP belt");
            }
            else
                ConfuseDecision(Item);
            break;
        default:
            // For a MULTIPLE_ITEM only the lane window is stopped and its invalid state is kept.
            // Other items are rejected, with INVALID_BREAK_COMBINATION passed on as the reason.
            if (Item->MultiBreakType == MULTIPLE_ITEM)
                LaneTimer(false, FullLaneTimers::MULT_BREAK_TIMER, 0);
            else
                CurtainRejectDecision(Item, MultArchVS::INVALID_BREAK_COMBINATION);
            break;
        }
        break;

    default:
        break;
    }
}
