// An item behind the lead in the arches: the lead's arch rules with the decisions parked on
// the item. A follow item in the rear arch before the lead has left is an odd case that
// confuses the lane where it cannot be resolved.
#include "FullLaneItemHandler.h"

#include "FullLaneTimers.h"
#include "ItemHandlerLogDataType.h"

namespace
{
using FollowArchVS = FullLaneItemHandlerSupport;
using FollowArchEv = FullLaneMotionEventEnum;
} // namespace

// Counts and positions are updated first, then a switch on ValidItem picks the decision. Position
// changes go to NewPosition; ProcessMultFollowNormalItem copies that to Position after the event,
// so code here still sees the previous Position.
void FullLaneItemHandler::MultFollowArchEvent(ItemMotionStr* Item, int nEvent)
{
    const bool bLong = IsLongItem(Item);
    const bool bShort = IsShortItem(Item);
    // Ending for a follow item that is at or past the rear arch without full validation and cannot
    // wait for a weight. The scanner is disabled before the confusion is parked.
    auto disableAndConfuse = [this, Item] {
        Trace(3, __LINE__, "IH: Disable Scanner Requested.- DisableScanner()");
        DisableScannerImpl();
        ParkDecision(Item, CONFUSE_ITEM);
    };
    // Stores the timer in WaitForStableWgtTimeoutID, the same ID that MultFollowResume and
    // MultFollowWeight kill when a weight settles the hold.
    auto weighAndHold = [this, Item] {
        StartItemTimer(Item, &Item->WaitForStableWgtTimeoutID, FullLaneTimers::WAIT_FOR_STABLE_WGT_TIME, 3000);
        ParkDecision(Item, HOLD_FOR_VALIDATION);
    };

    switch (nEvent)
    {
    case FollowArchEv::FRONT_BREAK:
    {
        Item->NewPosition = IN_FRONT_ARCH;
        // The count before this break decides. The first break gives 0 and passes; the second
        // gives 1 and is rejected, unless the item has a multi-break type and its front window is
        // still open (FrontMultBreakItemDone false).
        const int nBefore = Item->FrontBreakCount++;
        if (nBefore > 0 && (Item->MultiBreakType == NO_MULTI_BREAK || Item->FrontMultBreakItemDone))
        {
            Item->ValidItem = FollowArchVS::INVALID_MULTIPLE_BREAK;
            ParkDecision(Item, REJECT_ITEM);
            break;
        }
        // This ID carries the not-on-belt timer started on POS_REC_RCV. Reaching the front arch
        // proves that the item is on the belt, so the warnings must not go on.
        KillItemTimer(&Item->ItemTimeoutID);
        // Has to run before the switch below, because too long a gap turns ValidItem into
        // INVALID_MULTIPLE_BREAK and the switch then rejects it. With false, the gap is not added
        // to TimeInFrontArch.
        if (Item->FrontBreakCount >= 2)
            MultBreadTail(Item, false);
        switch (Item->ValidItem)
        {
        case FollowArchVS::NOT_VALIDATED:
        case FollowArchVS::VALIDATED_HEIGHT:
        // A wrong weight is held here, not rejected: MultFollowWeight gives an INVALID_WEIGHT item
        // on hold a pause to be corrected.
        case FollowArchVS::INVALID_WEIGHT:
            Trace(4, __LINE__, "IH:Weight NOT validated - STOP belt");
            ParkDecision(Item, HOLD_FOR_VALIDATION);
            // The window is opened even while the item is held, so FRONT_ARCH_VALIDATE can still
            // close the run of breaks of a MULTIPLE_ITEM.
            MultFrontWindow(Item);
            break;
        case FollowArchVS::VALID:
        case FollowArchVS::VALIDATED_WEIGHT:
            MultFrontWindow(Item);
            Trace(4, __LINE__, "IH:Weight Valid - at FullLaneMotionEventEnum::FRONT_BREAK");
            break;
        case FollowArchVS::INVALID:
        case FollowArchVS::INVALID_HEIGHT:
        case FollowArchVS::INVALID_BREAK_COMBINATION:
        case FollowArchVS::INVALID_MULTIPLE_BREAK:
            ParkDecision(Item, REJECT_ITEM);
            break;
        default:
            Trace(2, __LINE__, "FullLaneMotionEventEnum::FRONT_BREAK::ValidItem Not Handled in ProcessMultiFollowNormalItem: %d",
                  Item->ValidItem);
            break;
        }
        break;
    }

    case FollowArchEv::FRONT_UNBREAK:
    {
        Item->NewPosition = BETWEEN_ARCHES;
        const int nBefore = Item->FrontUnBreakCount++;
        // Unlike the front break, this check does not look at FrontMultBreakItemDone: a repeated
        // unbreak is rejected here only for an item with no multi-break type.
        if (nBefore > 0 && Item->MultiBreakType == NO_MULTI_BREAK)
        {
            Trace(4, __LINE__, "IH:REJECT - Curtain Reject  Item - %s", Item->RequestID.c_str());
            Item->ValidItem = FollowArchVS::INVALID_MULTIPLE_BREAK;
            ParkDecision(Item, REJECT_ITEM);
            break;
        }
        switch (Item->ValidItem)
        {
        case FollowArchVS::VALID:
        case FollowArchVS::VALIDATED_WEIGHT:
        {
            ParkDecision(Item, VALIDATE_ITEM);
            // A long item can reach the rear arch before its tail leaves the front one, so the
            // rear break may already be on record at this point.
            const bool bRearBreak = EventSeen(Item, FollowArchEv::REAR_BREAK);
            switch (Item->MultiBreakType)
            {
            case NO_MULTI_BREAK:
                if (bLong)
                {
                    ReadyNextItem();
                    // With the rear break seen and the PFI flag set, the long item is confused;
                    // otherwise it gets its rear arch timers. The lead uses a different test here,
                    // REAR_UNBREAK without the flag, so the two conditions are not
                    // interchangeable.
                    if (bRearBreak && Item->ReceivedPFI)
                        ConfuseDecision(Item);
                    else
                        StartRearArchTimers(Item, bShort);
                }
                MultArchExitTimer(Item);
                break;
            case SHORT_BREAK:
            case LONG_BREAK:
                // Another front break may still follow. MultBreadTail kills this timer when it
                // does.
                MultBreadTailHeightTimer(Item);
                break;
            case MULTIPLE_ITEM:
                // No timer is needed here: MultFrontWindow started one at the first break, and
                // FRONT_ARCH_VALIDATE starts the exit timer when the window closes.
                break;
            default:
                InvalidMultiBreakType(Item);
                if (bLong)
                {
                    ReadyNextItem();
                    if (bRearBreak)
                        StartItemTimer(Item, &Item->RearArchBlockedTimeoutID, FullLaneTimers::REAR_ARCH_BLOCKED_TIMER, 3000);
                }
                if (!bRearBreak)
                    StartItemTimer(Item, &Item->BetweenArchesTimeoutID, FullLaneTimers::FRONT_TO_REAR_ARCH_TIMER, 1900);
                break;
            }
            if (bShort)
                StartRearBeltForShortItem();
            Trace(4, __LINE__, "IH:Valid in between arches  ValidItem state - %d", Item->ValidItem);
            break;
        }
        case FollowArchVS::NOT_VALIDATED:
        case FollowArchVS::VALIDATED_HEIGHT:
        case FollowArchVS::INVALID_WEIGHT:
            Trace(4, __LINE__, "IH: Both Wt & Ht NOT validated - STOP belt  Item - %s", Item->RequestID.c_str());
            ParkDecision(Item, HOLD_FOR_VALIDATION);
            // Starts a timer only for SHORT_BREAK and LONG_BREAK; an item of another type simply
            // stays on hold.
            MultBreadTailHeightTimer(Item);
            break;
        case FollowArchVS::INVALID:
        case FollowArchVS::INVALID_HEIGHT:
        case FollowArchVS::INVALID_BREAK_COMBINATION:
        case FollowArchVS::INVALID_MULTIPLE_BREAK:
            ParkDecision(Item, REJECT_ITEM);
            break;
        default:
            Trace(2, __LINE__,
                  "FullLaneMotionEventEnum::FRONT_UNBREAK::ValidItem Not Handled in ProcessMultiFollowNormalItem: %d",
                  Item->ValidItem);
            break;
        }
        break;
    }

    case FollowArchEv::FRONT_ARCH_VALIDATE:
    {
        int nTimer = 0;
        // A false result means that the event is not for this step, and nothing on the item
        // changes.
        if (!FrontArchValidateTimer(nTimer))
            break;
        // When the window ends, each break must have its unbreak. With 2 breaks and 1 unbreak
        // something still blocks the curtain, so the item is rejected; with 2 and 2 it goes on to
        // the state switch.
        if (nTimer == FullLaneTimers::FRONT_MB_TIMER && Item->FrontBreakCount != Item->FrontUnBreakCount)
        {
            Item->ValidItem = FollowArchVS::INVALID_MULTIPLE_BREAK;
            ParkDecision(Item, REJECT_ITEM);
            Trace(3, __LINE__, "IH: Mult Break Timer Ended and an item is in the Front arch - REJECT!!");
            break;
        }
        switch (Item->ValidItem)
        {
        case FollowArchVS::VALID:
        case FollowArchVS::VALIDATED_HEIGHT:
        case FollowArchVS::VALIDATED_WEIGHT:
            if (Item->MultiBreakType == MULTIPLE_ITEM || Item->MultiBreakType == LONG_BREAK || bLong)
                Trace(3, __LINE__, "IH: Ready Next Item Requested.- EnableScanner()");
            EnableScannerImpl();
            [[fallthrough]];
        case FollowArchVS::NOT_VALIDATED:
            // Closes the front window for good: from now on another front break is rejected by the
            // check in FRONT_BREAK. NOT_VALIDATED joins at this point, so it closes the window
            // without enabling the scanner.
            Item->FrontMultBreakItemDone = true;
            MultArchExitTimer(Item);
            break;
        case FollowArchVS::INVALID:
        case FollowArchVS::INVALID_HEIGHT:
        case FollowArchVS::INVALID_WEIGHT:
        case FollowArchVS::INVALID_BREAK_COMBINATION:
        case FollowArchVS::INVALID_MULTIPLE_BREAK:
            ParkDecision(Item, REJECT_ITEM);
            break;
        default:
            Trace(2, __LINE__, "IH: FRONT_ARCH_VALIDATE - Invalid ValidItem State - %d", Item->ValidItem);
            break;
        }
        break;
    }

    case FollowArchEv::REAR_BREAK:
        Item->NewPosition = IN_REAR_ARCH;
        ++Item->RearBreakCount;
        Trace(3, __LINE__, "This should happen only in very ODD circumstances!!!! - Follow item in rear arch");
        // The flag set here changes later steps: the between-arches timer is left running, and a
        // VALID item makes no decision on REAR_UNBREAK.
        if (Item->ReceivedPFI && Item->MultiBreakType != MULTIPLE_ITEM)
        {
            Item->PfiWindowActive = true;
            Trace(3, __LINE__, "IH: REAR BREAK - Set PfiWindowActive");
        }
        switch (Item->ValidItem)
        {
        case FollowArchVS::VALID:
            // For a short single item or an active PFI window the timer stays alive, and its
            // expiry is settled through RearArchBetweenArchesTimeout, since the rear break has
            // been seen.
            if (!(bShort && Item->MultiBreakType == NO_MULTI_BREAK) && !Item->PfiWindowActive)
                KillItemTimer(&Item->BetweenArchesTimeoutID);
            if (Item->MultiBreakType == SHORT_BREAK || Item->MultiBreakType == LONG_BREAK)
                KillItemTimer(&Item->BreadtailFinalValidateTimerID);
            // Only the first rear break opens the lane window, so later pieces of the same item do
            // not extend it.
            if (Item->RearBreakCount == 1 && Item->MultiBreakType == MULTIPLE_ITEM)
                LaneTimer(true, FullLaneTimers::MULT_BREAK_TIMER, MultipleItemLength(Item));
            ParkDecision(Item, FINAL_VALIDATION);
            break;
        case FollowArchVS::NOT_VALIDATED:
        case FollowArchVS::VALIDATED_HEIGHT:
        case FollowArchVS::VALIDATED_WEIGHT:
        case FollowArchVS::RECHECK_WEIGHT:
            // Only a long item may still wait for its weight with its front end in the rear arch.
            if (!bLong)
            {
                disableAndConfuse();
                break;
            }
            if (Item->ItemLog != nullptr)
                Item->ItemLog->SetLongItem(true);
            if (Item->ValidItem == FollowArchVS::VALIDATED_WEIGHT)
                ParkDecision(Item, FINAL_VALIDATION);
            else
            {
                weighAndHold();
                Trace(4, __LINE__, "IH:Weight NOT validated @ FullLaneMotionEventEnum::REAR_BREAK - STOP belt");
            }
            break;
        default:
            // Every state not listed above ends here, and its earlier reject reason is
            // overwritten.
            Item->ValidItem = FollowArchVS::INVALID_BREAK_COMBINATION;
            ParkDecision(Item, REJECT_ITEM);
            break;
        }
        break;

    case FollowArchEv::REAR_UNBREAK:
        LeaveRearArch(Item);
        switch (Item->ValidItem)
        {
        case FollowArchVS::VALID:
            // These three cases are left to timers that are still running: the lane's multi-break
            // timer, or the between-arches timer that REAR_BREAK did not kill.
            if (Item->MultiBreakType == MULTIPLE_ITEM || (bShort && Item->MultiBreakType == NO_MULTI_BREAK) ||
                Item->PfiWindowActive)
                break;
            // A bread-tail may break the rear arch again, so the final timer waits for it. Any
            // other valid item has now passed the rear arch ahead of the lead, and the lane is
            // confused on the lead.
            if (Item->MultiBreakType == SHORT_BREAK || Item->MultiBreakType == LONG_BREAK)
                MultBreadTailFinalTimer(Item);
            else
                ConfuseWithLead();
            break;
        case FollowArchVS::VALIDATED_WEIGHT:
            if ((Item->MultiBreakType != NO_MULTI_BREAK && !Item->FrontMultBreakItemDone) || bLong)
            {
                Trace(4, __LINE__,
                      "IH: MultBreak Item with Valid Wgt But NO Valid Height @ FullLaneMotionEventEnum::REAR_UNBREAK");
                ParkDecision(Item, FINAL_VALIDATION);
                // MultBreadTailFinalTimer does nothing for NO_MULTI_BREAK, so a plain long item
                // gets its parked decision but no timer.
                if (!Item->PfiWindowActive)
                    MultBreadTailFinalTimer(Item);
            }
            else
                disableAndConfuse();
            break;
        case FollowArchVS::NOT_VALIDATED:
        case FollowArchVS::VALIDATED_HEIGHT:
        case FollowArchVS::RECHECK_WEIGHT:
            if (bLong)
            {
                weighAndHold();
                Trace(2, __LINE__, "IH:Weight NOT validated @ FullLaneMotionEventEnum::REAR_BREAK - STOP belt");
            }
            else
                disableAndConfuse();
            break;
        default:
            // One bad piece of a MULTIPLE_ITEM stops the lane window and leaves ValidItem as it
            // was; any other type is rejected as a bad break combination.
            if (Item->MultiBreakType == MULTIPLE_ITEM)
                LaneTimer(false, FullLaneTimers::MULT_BREAK_TIMER, 0);
            else
            {
                Trace(3, __LINE__, "IH:REJECT - Curtain Reject  Item - %s", Item->RequestID.c_str());
                Item->ValidItem = FollowArchVS::INVALID_BREAK_COMBINATION;
                ParkDecision(Item, REJECT_ITEM);
            }
            break;
        }
        break;

    default:
        break;
    }
}
