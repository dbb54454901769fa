// The decisions the per-item processors write (process, hold, bag, reject, stop to weigh
// ...), the release of a held item, and the reject epilogue that follows every event.
#include "FullLaneItemHandler.h"

#include "AddItemResponseType.h"
#include "FullLaneTimers.h"
#include "ItemHandlerLogDataType.h"
#include "ItemInfoType.h"

// Writes the lane's side of a decision, ItemList.NewAction; the item's own NewAction is set
// separately by each decision. nLine and szFrom only label the log entry, so passing __LINE__
// names the decision that was taken, and szFrom can name its caller.
void FullLaneItemHandler::SetLaneNewAction(int eAction, int nLine,
                                           const char* szFrom)
{
    SetAndDisplay_ItemHanderAction(&ItemList.NewAction, "ItemList.NewAction", eAction, nLine, szFrom);
}

// Returns null for an empty list and also when the first entry is not an ItemMotionStr, so callers
// must check the result before using it.
FullLaneItemHandler::ItemMotionStr* FullLaneItemHandler::LeadItem()
{
    return ItemList.Item.empty() ? nullptr : dynamic_cast<ItemMotionStr*>(ItemList.Item[0]);
}

// Takes motion, data and time from ItemList.CurrentEvent, so it must run while the event being
// handled is still the current one.
void FullLaneItemHandler::RecordEventOnItem(ItemMotionStr* Item)
{
    AddEvent(Item, ItemList.CurrentEvent.Motion, ItemList.CurrentEvent.EventData, ItemList.CurrentEvent.EventTime);
}

void FullLaneItemHandler::ProcessDecision(ItemMotionStr* Item)
{
    Item->NewAction = PROCESS_ITEM;
    SetLaneNewAction(FullLaneItemHandlerActionEnum::PROCESS_LEAD_ITEM, __LINE__);
}

// Holds the item and stops the lane for validation. No timer is started here; a caller that wants
// the hold to run out must start one, as the weighing decisions do.
void FullLaneItemHandler::HoldDecision(ItemMotionStr* Item)
{
    Item->NewAction = HOLD_FOR_VALIDATION;
    SetLaneNewAction(FullLaneItemHandlerActionEnum::STOP_FOR_VALIDATION, __LINE__);
}

void FullLaneItemHandler::FinalValidationDecision(ItemMotionStr* Item)
{
    Item->NewAction = FINAL_VALIDATION;
    SetLaneNewAction(FullLaneItemHandlerActionEnum::VALIDATION, __LINE__);
}

// Accepts the item: its VALIDATED status is sent under its RequestID, the order is marked as
// having validated items, and the lane is told to evaluate a new lead. Lane and item actions
// differ here because the bagged item is finished while the lane goes on.
void FullLaneItemHandler::BagDecision(ItemMotionStr* Item, const char* szFrom)
{
    SendLogMsg2Ctrl(Item, Item->RequestID.c_str(), ItemValidationStatusType(ItemValidationStatusType::VALIDATED));
    ItemList.ValidatedItemsInTheOrder = true;
    Item->NewAction = BAG_ITEM;
    SetLaneNewAction(FullLaneItemHandlerActionEnum::EVALUATE_NEW_LEAD, __LINE__, szFrom);
}

// Sets only the two actions, not the reason. RejectEpilogue later derives the logged status from
// Item->ValidItem, so a caller with a specific reason must store it there, as
// CurtainRejectDecision does.
void FullLaneItemHandler::RejectDecision(ItemMotionStr* Item, const char* szFrom)
{
    Item->NewAction = REJECT_ITEM;
    SetLaneNewAction(FullLaneItemHandlerActionEnum::REJECT, __LINE__, szFrom);
}

// Holds the item until a stable weight arrives or the 3000 timer runs out. ValidItem and
// ValidWeight keep their values, unlike in PauseToReweighDecision.
void FullLaneItemHandler::StopToWeighDecision(ItemMotionStr* Item, const char* szText)
{
    LogItemHandlerEvent(SystemEventIdEnum::STOP_TO_WEIGH, false, Item, szText, __LINE__);
    StartItemTimer(Item, &Item->WaitForStableWgtTimeoutID, FullLaneTimers::WAIT_FOR_STABLE_WGT_TIME, 3000);
    HoldDecision(Item);
}

void FullLaneItemHandler::PauseToReweighDecision(ItemMotionStr* Item, const char* szText)
{
    LogItemHandlerEvent(SystemEventIdEnum::STOP_TO_WEIGH, false, Item, szText, __LINE__);
    StartItemTimer(Item, &Item->PauseForValidWgtTimeoutID, FullLaneTimers::PAUSE_FOR_VALID_WGT_TIMER, 2000);
    HoldDecision(Item);
    // Both flags move to RECHECK_WEIGHT, so the item no longer counts as VALID during the pause:
    // BreadtailFinalTimeout would not bag it and GetMeasuredWeightDisplay returns no weight for
    // it.
    Item->ValidItem = FullLaneItemHandlerSupport::RECHECK_WEIGHT;
    Item->ValidWeight = FullLaneItemHandlerSupport::RECHECK_WEIGHT;
    Trace(4, __LINE__, "IH:Weight INVALID -- PAUSE to see if shopper Fixes!!");
}

void FullLaneItemHandler::ConfuseDecision(ItemMotionStr* Item)
{
    InitConfusedMode(ECS_ItemSpecificValidated, Item);
}

// Same pause as PauseToReweighDecision, but reached while a wait for a stable weight may be
// running. That timer is killed first so that only the 2000 pause timer decides what follows, and
// no STOP_TO_WEIGH event is logged.
void FullLaneItemHandler::WeightFixPauseDecision(ItemMotionStr* Item)
{
    KillItemTimer(&Item->WaitForStableWgtTimeoutID);
    StartItemTimer(Item, &Item->PauseForValidWgtTimeoutID, FullLaneTimers::PAUSE_FOR_VALID_WGT_TIMER, 2000);
    HoldDecision(Item);
    Item->ValidItem = FullLaneItemHandlerSupport::RECHECK_WEIGHT;
    Item->ValidWeight = FullLaneItemHandlerSupport::RECHECK_WEIGHT;
    Trace(4, __LINE__, "IH:Weight INVALID -- PAUSE to see if shopper Fixes!!");
}

// The reason goes into ValidItem, where RejectEpilogue picks it up for the validation status.
void FullLaneItemHandler::CurtainRejectDecision(ItemMotionStr* Item, ValidationState eReason)
{
    Trace(3, __LINE__, "IH:REJECT - Curtain Reject  Item - %s", Item->RequestID.c_str());
    Item->ValidItem = eReason;
    RejectDecision(Item);
}

// The lane state changes at once, not just the pending action. From then on StartNewItemHandling
// rejects any non-override item that is still scanned, as it does for every scan in
// MULTI_ITEM_BAF.
void FullLaneItemHandler::BagAreaFullDecision(ItemMotionStr* Item, ItemAction eAction)
{
    Item->NewAction = eAction;
    ItemList.State = FullLaneItemHandlerStateEnum::MULTI_ITEM_BAF;
    SetLaneNewAction(FullLaneItemHandlerActionEnum::INIT_MULTI_ITEM_BAF, __LINE__);
}

// The timer alone proves nothing, so the sensor's present state decides. If the arch is still
// blocked the lane goes into bag area full; if it cleared in the meantime the timeout is only
// traced. nStartLevel applies to the blocked text alone, the other is traced at level 4.
void FullLaneItemHandler::RearArchBlockedTimeout(ItemMotionStr* Item, int nStartLevel, const char* szStart,
                                                 const char* szIgnore)
{
    if (ItemList.RearArchBlocked)
    {
        ItemList.RearArchBaf = true;
        BagAreaFullDecision(Item, REAR_ARCH_BLOCKED);
        Trace(nStartLevel, __LINE__, "%s", szStart);
    }
    else
        Trace(4, __LINE__, "%s", szIgnore);
}

// Reached when the rear arch did see the item. A short item is bagged now; for any other the
// timeout is ignored, since the item has arrived and its later rear arch events decide.
void FullLaneItemHandler::RearArchBetweenArchesTimeout(ItemMotionStr* Item, bool bShort)
{
    if (bShort)
    {
        BagDecision(Item);
        Trace(3, __LINE__,
              "IH: Item Was Seen in Front arch but BetweenArchesTimeout & Height is < .5 inches - VALIDATE short item");
    }
    else
        Trace(3, __LINE__, "IH:  BetweenArchesTimeout - Item Triggered Rear Arch - IGNORE timeout");
}

void FullLaneItemHandler::BetweenArchesTimeout(ItemMotionStr* Item, bool bRearBreak, bool bShort)
{
    if (bRearBreak)
        RearArchBetweenArchesTimeout(Item, bShort);
    else
    {
        // The PFI window is closed before bagging, because ReleaseArming and the event linking
        // both read this flag.
        Item->PfiWindowActive = false;
        BagDecision(Item);
        Trace(3, __LINE__, "IH: Item Was Seen in Front arch but not in Rear - BetweenArchesTimeout - VALIDATE item");
    }
}

void FullLaneItemHandler::PfiItemTimeout(ItemMotionStr* Item)
{
    // Equal counts mean nothing of this item is in the rear arch: 0 breaks and 0 unbreaks, or 1
    // and 1. With 1 break and 0 unbreaks it is still in the beam, and the lane goes to confused
    // mode instead of bagging it.
    if (Item->RearBreakCount == Item->RearUnBreakCount)
    {
        Item->PfiWindowActive = false;
        BagDecision(Item);
        Trace(3, __LINE__,
              "IH: Item Was Seen in Front arch but BetweenArchesTimeout & Height is < .5 inches - VALIDATE short item");
    }
    else
        ConfuseDecision(Item);
}

void FullLaneItemHandler::BreadtailFinalTimeout(ItemMotionStr* Item)
{
    // Only VALID bags the item. An item still at RECHECK_WEIGHT is treated like an invalid one and
    // confuses the lane.
    if (Item->ValidItem == FullLaneItemHandlerSupport::VALID)
    {
        BagDecision(Item);
        Trace(4, __LINE__, "IH:Breadtail validation timer - VALIDATE BREADTAIL item");
    }
    else
        ConfuseDecision(Item);
}

// Either text may be null, which drops just that trace. The scanner is disabled and BafSensorBaf
// set whenever the sensor is still blocked, whatever texts are passed.
void FullLaneItemHandler::BagAreaSensorTimeout(const char* szBlocked, const char* szClear)
{
    if (ItemList.BafSensorBlocked)
    {
        Trace(3, __LINE__, "IH: Disable Scanner Requested.- DisableScanner()");
        DisableScannerImpl();
        ItemList.BafSensorBaf = true;
        if (szBlocked != nullptr)
            Trace(4, __LINE__, "%s", szBlocked);
    }
    else if (szClear != nullptr)
        Trace(4, __LINE__, "%s", szClear);
}

void FullLaneItemHandler::Validate1Clear2Decision(ItemMotionStr* Item, ItemPosition ePosition)
{
    Trace(3, __LINE__, "IH: Disable Scanner Requested.- DisableScanner()");
    DisableScannerImpl();
    ItemList.State = FullLaneItemHandlerStateEnum::VALIDATE_1_CLEAR_2;
    // The caller supplies the position because this path does not take it from Item->NewPosition,
    // as RejectEpilogue does.
    Item->RejectStartPosition = ePosition;
}

// Each item gets the 3000 timer for a blocked rear arch. A short one also gets the 1900 timer,
// since it may pass the arch unseen and would otherwise produce no event to move it on.
void FullLaneItemHandler::StartRearArchTimers(ItemMotionStr* Item, bool bShort)
{
    StartItemTimer(Item, &Item->RearArchBlockedTimeoutID, FullLaneTimers::REAR_ARCH_BLOCKED_TIMER, 3000);
    if (bShort)
        StartItemTimer(Item, &Item->BetweenArchesTimeoutID, FullLaneTimers::FRONT_TO_REAR_ARCH_TIMER, 1900);
}

void FullLaneItemHandler::StartRearBeltForShortItem()
{
    SetLaneNewAction(FullLaneItemHandlerActionEnum::START_REAR_BELT, __LINE__);
    Trace(4, __LINE__, "IH:  Short Item, May not be seen in RearArch - So start RearBelt NOW!!");
}

// nTimer is filled in even when the result is false, so the caller must test the result before
// acting on the id. Only the multi-break and breadtail height timers are accepted in this state.
bool FullLaneItemHandler::FrontArchValidateTimer(int& nTimer)
{
    nTimer = ItemList.CurrentEvent.EventData;
    if (nTimer == FullLaneTimers::FRONT_MB_TIMER || nTimer == FullLaneTimers::BREADTAIL_HEIGHT_VALIDATION_TIMER)
        return true;
    Trace(1, __LINE__, "IH: Unknown FRONT_ARCH_VALIDATE Event - %d", nTimer);
    return false;
}

void FullLaneItemHandler::LeaveRearArch(ItemMotionStr* Item)
{
    // The unbreak count must rise here to match the earlier break, as PfiItemTimeout compares the
    // two. Killing the blocked timer keeps a normal exit from being taken for a full bag area.
    Item->NewPosition = REAR_BELT;
    ++Item->RearUnBreakCount;
    KillItemTimer(&Item->RearArchBlockedTimeoutID);
}

void FullLaneItemHandler::RejectUnvalidatedInRearArch(ItemMotionStr* Item)
{
    // Traced before ValidItem is overwritten, otherwise the old validation state would be lost
    // from the log.
    Trace(4, __LINE__,
          "IH:REJECT - Item has NOT been validated when in REAR_ARCH  case FullLaneItemHandlerSupport::VALID:ationState "
          "- %d",
          Item->ValidItem);
    Item->ValidItem = FullLaneItemHandlerSupport::INVALID_BREAK_COMBINATION;
    RejectDecision(Item);
}

void FullLaneItemHandler::ReadyNextItem()
{
    Trace(3, __LINE__, "IH: Ready Next Item Requested.- EnableScanner()");
    EnableScannerImpl();
}

// The item's index goes in with the base id, so the same kind of timer can be started for several
// items. The returned id replaces what the field held, and KillItemTimer needs it to stop the
// timer.
void FullLaneItemHandler::StartItemTimer(ItemMotionStr* Item, unsigned int* pField, unsigned int nBaseId,
                                         unsigned long nLength)
{
    *pField = SetItemActionTimer(nBaseId, Item->IHItemIndex, nLength);
}

void FullLaneItemHandler::KillItemTimer(unsigned int* pField)
{
    *pField = KillItemActionTimer(*pField);
}

bool FullLaneItemHandler::EventSeen(const ItemMotionStr* Item, int nEvent) const
{
    // CurrentState collects events as bits. With state 6, event 4 counts as seen (6 & 4 = 4) and
    // event 1 does not (6 & 1 = 0).
    return (Item->CurrentState & nEvent) != 0;
}

bool FullLaneItemHandler::IsLongItem(ItemMotionStr* Item)
{
    return m_FullLaneIHSupport->GetLongItemDetected(Item->SecPtr);
}

unsigned long FullLaneItemHandler::MultipleItemLength(ItemMotionStr* Item)
{
    // Only the first line item is looked at. A quantity of 8 gives 1600 and 9 gives 2500; without
    // a line item the shorter time applies.
    if (Item->PosPtr != nullptr && Item->PosPtr->GetLineItemLength() > 0)
    {
        ItemInfoType* pLine = Item->PosPtr->GetLineItem(0);
        if (pLine != nullptr && pLine->GetQuantity() > 8)
            return 2500;
    }
    return 1600;
}

void FullLaneItemHandler::InvalidMultiBreakType(ItemMotionStr* Item)
{
    zelkString sText;
    // The text is built before the type is reset, so that the posted error reports the bad value.
    // After the reset, later switches on this item take the NO_MULTI_BREAK path.
    sText.Format("IH: INVALID MultiBreakType - %d; Converting to NONE", static_cast<int>(Item->MultiBreakType));
    Item->MultiBreakType = NO_MULTI_BREAK;
    PostDeviceErrorMessageImpl(Item->ProxyName.c_str(), "ItemHandler", "ItemHandler", 0, 0, "INVALID_MULTIBREAK_TYPE",
                               sText.c_str(), __LINE__, __FILE__);
}

// Arms what a released item needs next: the scanner for the following item, and the timer that
// finishes this item if no further arch event does. The multi-break type selects the timer, while
// the events already seen decide whether it is still needed.
void FullLaneItemHandler::ReleaseArming(ItemMotionStr* Item, ReleaseSite eSite)
{
    const bool bLong = IsLongItem(Item);
    const bool bFrontUnbreak = EventSeen(Item, FullLaneMotionEventEnum::FRONT_UNBREAK);
    const bool bRearBreak = EventSeen(Item, FullLaneMotionEventEnum::REAR_BREAK);
    // At the weight release an open PFI window counts; at the other sites it is enough that a PFI
    // was received.
    const bool bRearFlag = eSite == RELEASE_AT_WEIGHT ? Item->PfiWindowActive : Item->ReceivedPFI;
    // An item with a PFI that has already left the front arch gets the shorter 1300 check, which
    // ends in bagging or confusion. Otherwise 1900 is allowed for the way to the rear arch.
    auto betweenArches = [this, Item, bFrontUnbreak] {
        if (Item->ReceivedPFI && bFrontUnbreak)
            StartItemTimer(Item, &Item->ValidatePFITimeoutID, FullLaneTimers::VALIDATE_PFI_ITEM_TIMER, 1300);
        else
            StartItemTimer(Item, &Item->BetweenArchesTimeoutID, FullLaneTimers::FRONT_TO_REAR_ARCH_TIMER, 1900);
    };
    switch (Item->MultiBreakType)
    {
    case NO_MULTI_BREAK:
        // A long item that has not left the front arch gets neither scanner nor timer here. One
        // already seen at the rear arch needs no travel timer unless the PFI flag is set.
        if (!bLong || bFrontUnbreak)
        {
            ReadyNextItem();
            if (!bRearBreak || bRearFlag)
                betweenArches();
        }
        // A low long item may be missed by the rear arch, so the travel timer is started even
        // where the block above skipped it. A measured height of 49 qualifies, 50 does not.
        if (eSite != RELEASE_AT_SALE && bLong && bFrontUnbreak && Item->ItemLog != nullptr &&
            Item->ItemLog->GetMeasuredHeight() <= 49)
            StartItemTimer(Item, &Item->BetweenArchesTimeoutID, FullLaneTimers::FRONT_TO_REAR_ARCH_TIMER, 1900);
        break;
    case SHORT_BREAK:
        if (!bLong)
            Trace(3, __LINE__, "IH: Ready Next Item Requested.- EnableScanner()");
        EnableScannerImpl();
        // Two different things are tested: the item must have left the front arch at some time,
        // and the arch must be clear now. If something blocks it again, the height check is not
        // started.
        if (bFrontUnbreak && !ItemList.FrontArchBlocked)
            StartItemTimer(Item, &Item->BreadtailHeightValidateTimerID, FullLaneTimers::BREADTAIL_HEIGHT_VALIDATION_TIMER,
                           250);
        break;
    case LONG_BREAK:
        if (bFrontUnbreak && !ItemList.FrontArchBlocked)
            StartItemTimer(Item, &Item->BreadtailHeightValidateTimerID, FullLaneTimers::BREADTAIL_HEIGHT_VALIDATION_TIMER,
                           850);
        break;
    // The scanner is not enabled here. The front timer runs first, and FrontArchValidateTimer
    // recognises it when it expires.
    case MULTIPLE_ITEM:
        StartItemTimer(Item, &Item->FrontMBTimeoutID, FullLaneTimers::FRONT_MB_TIMER, bLong ? 2500 : 1600);
        break;
    default:
        InvalidMultiBreakType(Item);
        if (!bLong || bFrontUnbreak)
        {
            ReadyNextItem();
            if (!bRearBreak)
                StartItemTimer(Item, &Item->BetweenArchesTimeoutID, FullLaneTimers::FRONT_TO_REAR_ARCH_TIMER, 1900);
        }
        break;
    }
}

void FullLaneItemHandler::RejectEpilogue(ItemMotionStr* Item, bool bKillTimers)
{
    // Does nothing unless the event ended in a reject, so it can follow any event. An item without
    // a log also returns here, before the scanner is touched.
    if (Item->NewAction != REJECT_ITEM || Item->ItemLog == nullptr)
        return;
    Trace(3, __LINE__, "IH: Disable Scanner Requested.- DisableScanner()");
    DisableScannerImpl();
    // Stops the two timers whose timeouts could otherwise still decide about an item that is
    // already rejected.
    if (bKillTimers)
    {
        KillItemTimer(&Item->ItemTimeoutID);
        KillItemTimer(&Item->BetweenArchesTimeoutID);
    }
    Item->RejectStartPosition = Item->NewPosition;
    // ValidItem must hold its final reason by now, since the logged status is converted from it.
    const ItemValidationStatusType eStatus = ConvertRejectReason(Item, Item->ValidItem);
    Item->ItemLog->SetValidationStatus(eStatus);
    Trace(3, __LINE__, "IH:Reject Item  ItemID - %s,  Reject Type - %s", Item->RequestID.c_str(),
          eStatus.StringOf().c_str());
}
