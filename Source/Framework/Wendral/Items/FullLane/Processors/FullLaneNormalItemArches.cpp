// The lone normal item in the arches: breaks and unbreaks of the front and rear light
// curtains, the bread-tail (multi-break) timing and the front-arch timers.
#include "FullLaneItemHandler.h"

#include "FullLaneTimers.h"
#include "ItemHandlerLogDataType.h"
#include "SecurityRecordType.h"
#include "SupportFunc.h"

namespace
{
using VSA = FullLaneItemHandlerSupport;
using EvA = FullLaneMotionEventEnum;

// A re-break of the front arch within this arch time is a short bread-tail; a long
// bread-tail may take up to the second.
constexpr int kShortBreadTailTime = 18;
constexpr int kLongBreadTailTime = 70;
// Heights up to and including 49 count as short. The REAR_UNBREAK case writes the same limit as a
// height below 50, so the two must change together.
constexpr int kShortItemHeight = 49;
} // namespace

// Break events update the position and counts first, then choose a decision by ValidItem. False
// comes back from one place only, the confused long item in FRONT_UNBREAK, where going on would
// hang or dump the lane; all other paths return true.
bool FullLaneItemHandler::NormalItemArchEvent(ItemMotionStr* Item, int nEvent)
{
    // On a first front unbreak this value is taken as the time spent in the front arch; on a
    // re-break it is compared as the gap between two pieces of the same item.
    const int nTime = ItemList.CurrentEvent.EventTime;
    // An item without a log gets height 0 and therefore follows the short-item branches below.
    const int nHeight = Item->ItemLog != nullptr ? Item->ItemLog->GetMeasuredHeight() : 0;
    // Sampled once before the switch. SetLongItem in the REAR_BREAK case does not alter bLong for
    // the event being handled.
    const bool bLong = IsLongItem(Item);
    // A short single item keeps its between-arches timer running. A height of 50 or more, or any
    // multi-break type, stops it.
    auto killBetweenArchesWhenTall = [this, Item, nHeight] {
        if (nHeight > kShortItemHeight || Item->MultiBreakType != NO_MULTI_BREAK)
            KillItemTimer(&Item->BetweenArchesTimeoutID);
    };
    // Relies on the caller having already counted the rear break: the timer starts at a count of
    // 1, so later pieces of the same multiple item do not restart it.
    auto multBreakTimerOnFirstRear = [this, Item] {
        if (Item->RearBreakCount == 1 && Item->MultiBreakType == MULTIPLE_ITEM)
            LaneTimer(true, FullLaneTimers::MULT_BREAK_TIMER, MultipleItemLength(Item));
    };
    // Does nothing for NO_MULTI_BREAK and MULTIPLE_ITEM, so callers may use it without checking
    // the type. A long tail gets 850 instead of 250 for its next piece to show up.
    auto breadTailFinalTimer = [this, Item] {
        if (Item->MultiBreakType == SHORT_BREAK)
            StartItemTimer(Item, &Item->BreadtailFinalValidateTimerID, FullLaneTimers::BREADTAIL_FINAL_VALIDATION_TIMER, 250);
        else if (Item->MultiBreakType == LONG_BREAK)
            StartItemTimer(Item, &Item->BreadtailFinalValidateTimerID, FullLaneTimers::BREADTAIL_FINAL_VALIDATION_TIMER, 850);
    };
    // The timer is armed together with the hold, so that an item whose weight never settles still
    // produces a timeout instead of standing on the belt for good.
    auto waitForWeight = [this, Item] {
        StartItemTimer(Item, &Item->WaitForStableWgtTimeoutID, FullLaneTimers::WAIT_FOR_STABLE_WGT_TIME, 3000);
        HoldDecision(Item);
    };

    switch (nEvent)
    {
    case EvA::FRONT_BREAK:
    {
        Item->NewPosition = IN_FRONT_ARCH;
        // nBefore is the count without this break, while FrontBreakCount already includes it. The
        // first break therefore gives nBefore 0 and FrontBreakCount 1.
        const int nBefore = Item->FrontBreakCount++;
        // The first break is always accepted. Later ones pass only for a multi-break item whose
        // front window is still open; a single item at nBefore 1, or a bread-tail after
        // FrontMultBreakItemDone, lands in this branch.
        if (!(nBefore == 0 || (Item->MultiBreakType != NO_MULTI_BREAK && !Item->FrontMultBreakItemDone)))
        {
            // A single item that is already VALID is not spoiled by the extra break. It is kept,
            // and the belt is cleared after it.
            if (Item->ValidItem == VSA::VALID && Item->MultiBreakType == NO_MULTI_BREAK)
            {
                Trace(3, __LINE__, "IH: Got Invalid Front Arch Break After Valid Item - GOTO Val1Clear2");
                Validate1Clear2Decision(Item, IN_FRONT_ARCH);
            }
            else
            {
                // The state is set before the decision, so later events for this item also find it
                // invalid and take their reject branches.
                Item->ValidItem = VSA::INVALID_MULTIPLE_BREAK;
                RejectDecision(Item);
            }
            break;
        }
        KillItemTimer(&Item->ItemTimeoutID);
        if (Item->FrontBreakCount > 1)
        {
            // The gap between pieces counts as arch time too. With 20 in the arch, a gap of 10 and
            // then 15 more, FRONT_UNBREAK ends up with a total of 45.
            Item->TimeInFrontArch += nTime;
            // FRONT_UNBREAK armed this timer to wait for a possible next piece. The piece has
            // arrived, so the timer must not close the front window underneath it.
            KillItemTimer(&Item->BreadtailHeightValidateTimerID);
            Trace(4, __LINE__, "MultiBreak Item - %s  Breadtail Time  -  %d",
                  Item->SecPtr != nullptr ? Item->SecPtr->GetDescription().c_str() : "", nTime);
            // A gap of 18 is still a short tail. At 19 the log says LONG and a SHORT_BREAK item
            // becomes invalid, while a LONG_BREAK item stays acceptable up to and including 70.
            // Once LONG is logged, a later short gap does not turn it back to SHORT.
            if (nTime > kShortBreadTailTime)
            {
                if (Item->ItemLog != nullptr)
                    Item->ItemLog->SetBreadTail(MultiBreakDefinition(MultiBreakDefinition::LONG));
                if (Item->MultiBreakType == SHORT_BREAK)
                {
                    Item->ValidItem = VSA::INVALID_MULTIPLE_BREAK;
                    Trace(3, __LINE__, "IH: BreadTail item and time - %d   between events is >250 ms  - REJECT!!", nTime);
                }
                // A long-tail item has its own upper limit: a gap of 70 passes and 71 invalidates
                // it. The switch on ValidItem further down then carries out the reject.
                if (Item->MultiBreakType == LONG_BREAK && nTime > kLongBreadTailTime)
                {
                    Item->ValidItem = VSA::INVALID_MULTIPLE_BREAK;
                    Trace(3, __LINE__, "IH: BreadTail item and time - %d   between events is >700 ms  - REJECT!!", nTime);
                }
            }
            else if (Item->ItemLog != nullptr && Item->ItemLog->GetBreadTail().Value() != MultiBreakDefinition::LONG)
                Item->ItemLog->SetBreadTail(MultiBreakDefinition(MultiBreakDefinition::SHORT));
        }
        else if (Item->MultiBreakType == NO_MULTI_BREAK || Item->MultiBreakType == SHORT_BREAK)
        {
            // Stamped on the first break only, so for a SHORT_BREAK item it marks the front edge
            // of the first piece and later re-breaks leave it alone.
            Item->TicksAtFrontBreak = static_cast<unsigned int>(SupportFunc::getTickCount());
            Trace(3, __LINE__, "Time for PFI @ FB - %d", static_cast<int>(Item->TicksAtFrontBreak));
        }
        // The bread-tail checks above may just have set INVALID_MULTIPLE_BREAK, so this must read
        // ValidItem afresh and come after them.
        switch (Item->ValidItem)
        {
        case VSA::VALIDATED_HEIGHT:
            Trace(4, __LINE__, "IH: WEIRD - Valid Height but NO valid weight at FullLaneMotionEventEnum::FRONT_BREAK");
            [[fallthrough]];
        case VSA::NOT_VALIDATED:
            // The item is about to leave the scale area without a validated weight, so the belt
            // stops here rather than letting it travel on.
            StopToWeighDecision(Item, "FULLLaneItemHandler(%0u)::Process1NormalItem( NOT_VALIDATED )");
            Trace(4, __LINE__, "IH:Weight NOT validated - STOP belt");
            break;
        case VSA::VALID:
        case VSA::VALIDATED_WEIGHT:
            // The window for the remaining pieces is measured from the first break and not
            // restarted by later ones. Its expiry is handled under FRONT_ARCH_VALIDATE.
            if (Item->FrontBreakCount == 1 && Item->MultiBreakType == MULTIPLE_ITEM)
                StartItemTimer(Item, &Item->FrontMBTimeoutID, FullLaneTimers::FRONT_MB_TIMER,
                               bLong ? 2500 : MultipleItemLength(Item));
            Trace(4, __LINE__, "IH:Weight Valid - at FullLaneMotionEventEnum::FRONT_BREAK");
            break;
        case VSA::INVALID:
        case VSA::INVALID_WEIGHT:
            // A bad weight still gets another weighing at this point. By FRONT_UNBREAK the same
            // two states are rejected outright.
            PauseToReweighDecision(Item, "FULLLaneItemHandler(%0u)::Process1NormalItem( INVALID : INVALID_WEIGHT )");
            break;
        case VSA::INVALID_HEIGHT:
        case VSA::INVALID_BREAK_COMBINATION:
        case VSA::INVALID_MULTIPLE_BREAK:
            RejectDecision(Item);
            break;
        default:
            Trace(2, __LINE__, "FullLaneMotionEventEnum::FRONT_BREAK::ValidItem Not Handled in Process1NormalItem: %d",
                  Item->ValidItem);
            break;
        }
        break;
    }

    case EvA::FRONT_UNBREAK:
    {
        Item->NewPosition = BETWEEN_ARCHES;
        // As with the front break, nBefore excludes the current unbreak, so 0 means that the first
        // piece has just cleared the curtain.
        const int nBefore = Item->FrontUnBreakCount++;
        if (nBefore == 0)
        {
            Item->TimeInFrontArch = nTime;
            // For SHORT_BREAK the stamp is renewed at each later unbreak, so it ends at the rear
            // edge of the last piece. For a single item it is written once.
            if (Item->MultiBreakType == NO_MULTI_BREAK || Item->MultiBreakType == SHORT_BREAK)
                Item->TicksAtFrontUnBreak = static_cast<unsigned int>(SupportFunc::getTickCount());
        }
        else if (Item->MultiBreakType != NO_MULTI_BREAK)
        {
            Item->TimeInFrontArch += nTime;
            if (Item->MultiBreakType == SHORT_BREAK)
                Item->TicksAtFrontUnBreak = static_cast<unsigned int>(SupportFunc::getTickCount());
        }
        else
        {
            // A second unbreak on a single item means something else went through the curtain, so
            // the item is rejected before ValidItem is looked at.
            CurtainRejectDecision(Item, VSA::INVALID_MULTIPLE_BREAK);
            break;
        }
        switch (Item->ValidItem)
        {
        case VSA::NOT_VALIDATED:
        case VSA::VALIDATED_HEIGHT:
        case VSA::RECHECK_WEIGHT:
            Trace(4, __LINE__, "IH: Both Wt and/or Ht NOT validated - STOP belt  Item - %s", Item->RequestID.c_str());
            // RECHECK_WEIGHT is held here as well. Without a usable weight the item waits between
            // the arches instead of entering the rear one.
            HoldDecision(Item);
            break;
        case VSA::VALID:
        case VSA::VALIDATED_WEIGHT:
        {
            // Control does not stop after this decision: the item still gets its VALIDATE_ITEM
            // action and the timers below.
            if (Item->ValidItem == VSA::VALID && Item->ClearBeltAfterValid)
                Validate1Clear2Decision(Item, BETWEEN_ARCHES);
            // Cleared to move on.
            Item->NewAction = VALIDATE_ITEM;
            SetLaneNewAction(FullLaneItemHandlerActionEnum::PROCESS_LEAD_ITEM, __LINE__);
            // A rear break seen by now means the item reached the rear curtain before clearing the
            // front one, so it needs rear-arch timers instead of a travel timer.
            const bool bRearBreak = EventSeen(Item, EvA::REAR_BREAK);
            switch (Item->MultiBreakType)
            {
            case NO_MULTI_BREAK:
                if (bLong)
                {
                    // The long item has now left the front arch, so the following item can be made
                    // ready although this one is still travelling.
                    ReadyNextItem();
                    if (bRearBreak)
                    {
                        // Both rear events arrived before the front arch cleared, and no PFI
                        // explains it. The sequence cannot be matched to one item, so the caller
                        // is told to stop by the false result.
                        if (EventSeen(Item, EvA::REAR_UNBREAK) && !Item->ReceivedPFI)
                        {
                            ConfuseDecision(Item);
                            Trace(2, __LINE__, "Continuing here will cause lane hang/dump, exiting function!");
                            return false;
                        }
                        StartRearArchTimers(Item, nHeight <= kShortItemHeight);
                    }
                }
                if (!bRearBreak)
                {
                    // The item still has to travel to the rear arch. A received PFI selects the
                    // PFI validation timer at 1300; otherwise the between-arches timer limits the
                    // trip to 1900.
                    if (Item->ReceivedPFI)
                        StartItemTimer(Item, &Item->ValidatePFITimeoutID, FullLaneTimers::VALIDATE_PFI_ITEM_TIMER, 1300);
                    else
                        StartItemTimer(Item, &Item->BetweenArchesTimeoutID, FullLaneTimers::FRONT_TO_REAR_ARCH_TIMER, 1900);
                }
                else if (Item->ReceivedPFI)
                    StartItemTimer(Item, &Item->ValidatePFITimeoutID, FullLaneTimers::VALIDATE_PFI_ITEM_TIMER, 1300);
                break;
            case SHORT_BREAK:
                // Waits for another piece of the tail. A new FRONT_BREAK kills this timer; if none
                // comes, its expiry lets the front part of the item be closed.
                StartItemTimer(Item, &Item->BreadtailHeightValidateTimerID,
                               FullLaneTimers::BREADTAIL_HEIGHT_VALIDATION_TIMER, 250);
                break;
            case LONG_BREAK:
                StartItemTimer(Item, &Item->BreadtailHeightValidateTimerID,
                               FullLaneTimers::BREADTAIL_HEIGHT_VALIDATION_TIMER, 850);
                break;
            // No timer is needed here. For a multiple item the front window was started at its
            // first break if its weight was valid by then.
            case MULTIPLE_ITEM:
                break;
            default:
                InvalidMultiBreakType(Item);
                if (bLong)
                {
                    ReadyNextItem();
                    if (bRearBreak)
                        StartItemTimer(Item, &Item->RearArchBlockedTimeoutID, FullLaneTimers::REAR_ARCH_BLOCKED_TIMER, 3000);
                    else
                        StartItemTimer(Item, &Item->BetweenArchesTimeoutID, FullLaneTimers::FRONT_TO_REAR_ARCH_TIMER, 1900);
                }
                else if (!bRearBreak)
                    StartItemTimer(Item, &Item->BetweenArchesTimeoutID, FullLaneTimers::FRONT_TO_REAR_ARCH_TIMER, 1900);
                break;
            }
            // A missing log also counts as short, because nHeight is then 0.
            if (nHeight <= kShortItemHeight || Item->ReceivedPFI)
                StartRearBeltForShortItem();
            Trace(4, __LINE__, "IH:Valid in between arches  ValidItem state - %d", Item->ValidItem);
            break;
        }
        case VSA::INVALID:
        case VSA::INVALID_HEIGHT:
        case VSA::INVALID_WEIGHT:
        case VSA::INVALID_BREAK_COMBINATION:
        case VSA::INVALID_MULTIPLE_BREAK:
            RejectDecision(Item);
            break;
        default:
            Trace(2, __LINE__, "FullLaneMotionEventEnum::FRONT_UNBREAK::ValidItem Not Handled in Process1NormalItem: %d",
                  Item->ValidItem);
            break;
        }
        break;
    }

    case EvA::FRONT_ARCH_VALIDATE:
    {
        // FrontArchValidateTimer fills nTimer and says whether the expiry applies; if not, the
        // event changes nothing here.
        int nTimer = 0;
        if (!FrontArchValidateTimer(nTimer))
            break;
        // Unequal counts mean a piece is still standing in the front curtain when the window ends,
        // for example two breaks and one unbreak.
        if (Item->FrontBreakCount != Item->FrontUnBreakCount && nTimer == FullLaneTimers::FRONT_MB_TIMER)
        {
            if (Item->MultiBreakType == MULTIPLE_ITEM)
            {
                // Stopping before starting makes the multi-break timer run its full 1600 again,
                // giving the piece in the arch time to pass.
                LaneTimer(false, FullLaneTimers::MULT_BREAK_TIMER, 0);
                LaneTimer(true, FullLaneTimers::MULT_BREAK_TIMER, 1600);
            }
            else
            {
                Item->ValidItem = VSA::INVALID_MULTIPLE_BREAK;
                RejectDecision(Item);
                Trace(3, __LINE__, "IH: Mult Break Timer Ended and an item is in the Front arch - REJECT!!");
            }
            break;
        }
        // Invalid states reject and return, and unlisted ones such as RECHECK_WEIGHT return after
        // a trace, so neither of them closes the front window below.
        switch (Item->ValidItem)
        {
        case VSA::INVALID:
        case VSA::INVALID_HEIGHT:
        case VSA::INVALID_WEIGHT:
        case VSA::INVALID_BREAK_COMBINATION:
        case VSA::INVALID_MULTIPLE_BREAK:
            RejectDecision(Item);
            return true;
        case VSA::NOT_VALIDATED:
        case VSA::VALID:
        case VSA::VALIDATED_HEIGHT:
        case VSA::VALIDATED_WEIGHT:
            break;
        default:
            Trace(2, __LINE__, "IH: FRONT_ARCH_VALIDATE - Invalid ValidItem State - %d", Item->ValidItem);
            return true;
        }
        // The front multi-break is done.
        Item->FrontMultBreakItemDone = true;
        // With the flag set, a further FRONT_BREAK for this item is refused. The next item can now
        // be readied for types that had to wait for the window to end.
        if (Item->MultiBreakType == LONG_BREAK || Item->MultiBreakType == MULTIPLE_ITEM || bLong)
            ReadyNextItem();
        // The item has not reached the rear arch, so a travel timer guards the rest of the way,
        // with the same PFI choice as in FRONT_UNBREAK.
        if (!EventSeen(Item, EvA::REAR_BREAK))
        {
            if (Item->ReceivedPFI)
                StartItemTimer(Item, &Item->ValidatePFITimeoutID, FullLaneTimers::VALIDATE_PFI_ITEM_TIMER, 1300);
            else
                StartItemTimer(Item, &Item->BetweenArchesTimeoutID, FullLaneTimers::FRONT_TO_REAR_ARCH_TIMER, 1900);
            break;
        }
        if (Item->ReceivedPFI)
        {
            StartItemTimer(Item, &Item->ValidatePFITimeoutID, FullLaneTimers::VALIDATE_PFI_ITEM_TIMER, 1300);
            break;
        }
        // A rear break has been seen, so equal counts mean that the pieces which entered the rear
        // arch have also left it. The outcome must be settled here because no further curtain
        // event is certain.
        if (Item->RearBreakCount == Item->RearUnBreakCount)
        {
            switch (Item->ValidItem)
            {
            case VSA::NOT_VALIDATED:
            case VSA::VALIDATED_HEIGHT:
                if (bLong)
                {
                    waitForWeight();
                    Trace(2, __LINE__, "IH:Long Item Weight NOT validated @ REAR_UNBREAK - STOP belt");
                }
                else
                    ConfuseDecision(Item);
                break;
            case VSA::VALID:
                // Multiple items and short single items are not bagged at this point, just as
                // REAR_UNBREAK leaves them alone.
                if (Item->MultiBreakType == MULTIPLE_ITEM ||
                    (Item->MultiBreakType == NO_MULTI_BREAK && nHeight <= kShortItemHeight))
                    break;
                // A bread-tail is not bagged at once either: the final timer leaves room for one
                // more piece, and a new REAR_BREAK cancels it.
                if (Item->MultiBreakType == SHORT_BREAK || Item->MultiBreakType == LONG_BREAK)
                    breadTailFinalTimer();
                else
                    BagDecision(Item);
                break;
            default: // VALIDATED_WEIGHT
                // The weight is valid but the height is not. A long item may still go to final
                // validation; for any other item this order of events is treated as confusion.
                if (bLong)
                {
                    Trace(4, __LINE__, "IH: MultBreak Item with Valid Wgt But NO Valid Height @ REAR_UNBREAK");
                    FinalValidationDecision(Item);
                    breadTailFinalTimer();
                }
                else
                    ConfuseDecision(Item);
                break;
            }
            break;
        }
        // Still in the rear arch.
        if (Item->ValidItem == VSA::VALID)
        {
            if (nHeight <= kShortItemHeight || Item->MultiBreakType != NO_MULTI_BREAK)
                KillItemTimer(&Item->BetweenArchesTimeoutID);
            multBreakTimerOnFirstRear();
            FinalValidationDecision(Item);
            break;
        }
        killBetweenArchesWhenTall();
        if (bLong)
            ConfuseDecision(Item);
        else if (Item->ValidItem == VSA::VALIDATED_WEIGHT)
        {
            multBreakTimerOnFirstRear();
            FinalValidationDecision(Item);
        }
        else
        {
            waitForWeight();
            Trace(3, __LINE__, "IH: LONG Item - Weight NOT validated @ REAR_BREAK - STOP belt");
        }
        break;
    }

    case EvA::REAR_BREAK:
        // Started before the validity checks so that a jam is noticed whatever the item's state.
        // An item spanning both arches gets a longer time below.
        StartItemTimer(Item, &Item->RearArchBlockedTimeoutID, FullLaneTimers::REAR_ARCH_BLOCKED_TIMER, 3000);
        ++Item->RearBreakCount;
        Item->NewPosition = IN_REAR_ARCH;
        // Another piece has reached the rear arch, so the final validation that the previous piece
        // scheduled must not run yet.
        if (Item->MultiBreakType == SHORT_BREAK || Item->MultiBreakType == LONG_BREAK)
            KillItemTimer(&Item->BreadtailFinalValidateTimerID);
        // While this flag is set, REAR_UNBREAK neither bags a VALID item nor starts the bread-tail
        // final timer.
        if (Item->ReceivedPFI && (Item->MultiBreakType == NO_MULTI_BREAK || Item->MultiBreakType == SHORT_BREAK))
        {
            Item->PfiWindowActive = true;
            Trace(3, __LINE__, "IH: REAR BREAK - Set PfiWindowActive");
        }
        if (Item->FrontUnBreakCount == 0)
        {
            // The item spans both arches.
            if (Item->ItemLog != nullptr)
                Item->ItemLog->SetLongItem(true);
            // Uses the same timer ID with 6000 instead of 3000, since an item long enough to cover
            // both curtains needs more time to pass.
            StartItemTimer(Item, &Item->RearArchBlockedTimeoutID, FullLaneTimers::REAR_ARCH_BLOCKED_TIMER, 6000);
            // Reaching the rear arch with no front unbreak is acceptable only for items already
            // known as long or multiple. Marking the log just above does not help, because bLong
            // was read earlier.
            if (!bLong && Item->MultiBreakType != MULTIPLE_ITEM)
            {
                Trace(4, __LINE__,
                      "IH:REJECT - Item has NOT been validated when in REAR_ARCH  case "
                      "FullLaneItemHandlerSupport::VALID:ationState - %d",
                      static_cast<int>(VSA::INVALID_BREAK_COMBINATION));
                Item->ValidItem = VSA::INVALID_BREAK_COMBINATION;
                RejectDecision(Item);
                break;
            }
        }
        switch (Item->ValidItem)
        {
        case VSA::NOT_VALIDATED:
        case VSA::VALIDATED_HEIGHT:
        case VSA::VALIDATED_WEIGHT:
        case VSA::RECHECK_WEIGHT:
            killBetweenArchesWhenTall();
            if (bLong)
            {
                // The weight is good and only the height is open, so a long item continues to
                // final validation. With the weight open as well, it has to wait for a stable one.
                if (Item->ValidItem == VSA::VALIDATED_WEIGHT)
                {
                    if (Item->RearBreakCount == 1 && Item->MultiBreakType == MULTIPLE_ITEM)
                        LaneTimer(true, FullLaneTimers::MULT_BREAK_TIMER, 2500);
                    FinalValidationDecision(Item);
                }
                else
                {
                    waitForWeight();
                    Trace(4, __LINE__, "IH: LONG Item - Weight NOT validated @ FullLaneMotionEventEnum::REAR_BREAK - STOP belt");
                }
            }
            else if (Item->ValidItem == VSA::VALIDATED_WEIGHT && Item->MultiBreakType != NO_MULTI_BREAK &&
                     !Item->FrontMultBreakItemDone)
            {
                Trace(4, __LINE__,
                      "IH: MultBreak Item with Valid Wgt But NO Valid Height @ FullLaneMotionEventEnum::REAR_BREAK");
                multBreakTimerOnFirstRear();
                FinalValidationDecision(Item);
            }
            else
                ConfuseDecision(Item);
            break;
        case VSA::VALID:
            killBetweenArchesWhenTall();
            multBreakTimerOnFirstRear();
            FinalValidationDecision(Item);
            // The belt is to be cleared after this item, so scanning is turned off and the handler
            // state changed while the item is still in the rear arch.
            if (Item->ClearBeltAfterValid)
            {
                Trace(3, __LINE__, "IH: Disable Scanner Requested.- DisableScanner()");
                DisableScannerImpl();
                ItemList.State = FullLaneItemHandlerStateEnum::VALIDATE_1_CLEAR_2;
            }
            break;
        default:
            RejectUnvalidatedInRearArch(Item);
            break;
        }
        break;

    case EvA::REAR_UNBREAK:
        // Runs for every validation state, before the switch, so the departure is handled even
        // when the item is then rejected or left waiting.
        LeaveRearArch(Item);
        switch (Item->ValidItem)
        {
        case VSA::NOT_VALIDATED:
        case VSA::VALIDATED_HEIGHT:
        case VSA::RECHECK_WEIGHT:
            if (bLong)
            {
                waitForWeight();
                Trace(2, __LINE__, "IH:Long Item Weight NOT validated @ FullLaneMotionEventEnum::REAR_UNBREAK - STOP belt");
            }
            else
                ConfuseDecision(Item);
            break;
        case VSA::VALID:
            // These items are not bagged by the curtain: a multiple item may have more pieces
            // coming, a height of 49 or less is too short to rely on it, and an active PFI window
            // defers the decision.
            if (Item->MultiBreakType == MULTIPLE_ITEM ||
                (Item->MultiBreakType == NO_MULTI_BREAK && nHeight < 50) || Item->PfiWindowActive)
                break;
            if (Item->MultiBreakType == SHORT_BREAK || Item->MultiBreakType == LONG_BREAK)
            {
                breadTailFinalTimer();
                break;
            }
            // The state change and scanner stop come before bagging, so the clear-belt state is
            // already in force when the bag decision is made.
            if (Item->ClearBeltAfterValid)
            {
                ItemList.State = FullLaneItemHandlerStateEnum::VALIDATE_1_CLEAR_2;
                Trace(3, __LINE__, "IH: Disable Scanner Requested.- DisableScanner()");
                DisableScannerImpl();
            }
            BagDecision(Item);
            Trace(4, __LINE__, "IH:FINAL Validation of Item - %s ", Item->RequestID.c_str());
            break;
        case VSA::VALIDATED_WEIGHT:
            if ((Item->MultiBreakType != NO_MULTI_BREAK && !Item->FrontMultBreakItemDone) || bLong)
            {
                Trace(4, __LINE__,
                      "IH: MultBreak Item with Valid Wgt But NO Valid Height @ FullLaneMotionEventEnum::REAR_UNBREAK");
                FinalValidationDecision(Item);
                // An active PFI window suppresses the timer. Otherwise the helper arms it for the
                // two bread-tail types and ignores the rest.
                if (!Item->PfiWindowActive)
                    breadTailFinalTimer();
            }
            else
                ConfuseDecision(Item);
            break;
        default:
            // A multiple item only has its timer stopped, so no late expiry acts on it; any other
            // item in a failed state is rejected for the break combination.
            if (Item->MultiBreakType == MULTIPLE_ITEM)
                LaneTimer(false, FullLaneTimers::MULT_BREAK_TIMER, 0);
            else
                CurtainRejectDecision(Item, VSA::INVALID_BREAK_COMBINATION);
            break;
        }
        break;

    default:
        break;
    }
    return true;
}
