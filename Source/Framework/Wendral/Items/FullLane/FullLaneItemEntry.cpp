// A scanned item entering the full lane: what the lane does with a scan in each state, the
// security record and the item's classification, and the first action of a normal item.
#include "FullLaneItemHandler.h"

#include "ItemHandlerLogDataType.h"
#include "OptionView.h"
#include "SecurityRecordType.h"

namespace
{
const char* FullLaneEntryBoolText(bool b)
{
    return b ? "true" : "false";
}
} // namespace

// Returns true when the scan has been dealt with here and false when the item is left to the
// caller. The flags, CurrentItem and the NEW_ITEM event are set before anything can return, so
// they hold for every scan, including those the base class handles.
bool FullLaneItemHandler::StartNewItemHandling(ItemMotionBaseStr* BaseItem)
{
    auto* Item = dynamic_cast<ItemMotionStr*>(BaseItem);
    m_VirtualPreScanStateActive = false;
    m_StopFrontBeltWithRear = false;
    CurrentItem = Item;
    AddEvent(BaseItem, FullLaneMotionEventEnum::NEW_ITEM, 0, 0);

    // The base class goes first; if it handles the scan, the lane state below stays untouched.
    if (ItemHandlerDeviceBase::StartNewItemHandling(BaseItem))
        return true;
    if (Item == nullptr)
        return false;

    // For an ordinary item the lane state alone decides. Override items skip the switch and are
    // accepted only in SA_MODE.
    if (!Item->Override)
    {
        switch (ItemList.State.Value())
        {
        case FullLaneItemHandlerStateEnum::ITEM_IN_PROCESS:
            // The second item turns single into multiple processing. A third scan then lands in
            // the next case, where the state stays as it is.
            ItemList.State = FullLaneItemHandlerStateEnum::MULTIPLE_ITEMS;
            Trace(3, __LINE__, "IH: Item scanned - START Multi Processing!!!!!");
            return true;
        case FullLaneItemHandlerStateEnum::MULTIPLE_ITEMS:
        case FullLaneItemHandlerStateEnum::FORCE_VALIDATE:
        case FullLaneItemHandlerStateEnum::NO_ITEM_BAF:
        case FullLaneItemHandlerStateEnum::CONFUSED:
            Trace(3, __LINE__,
                  "IH: Item scanned - Already Multi Processing!  OR NO_ITEM_BAF  OR CONFUSED or FORCE_VALIDATE");
            return true;
        case FullLaneItemHandlerStateEnum::REJECT_ONE:
            Trace(2, __LINE__,
                  "IH: Scanner is OFF!! but a Scan SNEAKED through - Changing from REJECT_ONE to REJECTING_ALL!!!");
            // With a second item on the lane, rejecting only one no longer covers everything
            // there. The state moves on, so a further scan falls into the REJECTING_ALL case, and
            // the shopper's open entry dialogs are cancelled.
            ItemList.State = FullLaneItemHandlerStateEnum::REJECTING_ALL;
            Item->NewAction = REJECT_ITEM;
            if (Item->ItemLog != nullptr)
                Item->ItemLog->SetValidationStatus(ItemValidationStatusType::REJECT_OTHER_ITEM);
            SendMsg2Ctrl(CANCEL_SHOPPER_ENTRY_DIALOGS_MSG, "");
            return true;
        case FullLaneItemHandlerStateEnum::REJECTING_ALL:
        case FullLaneItemHandlerStateEnum::VALIDATE_1_CLEAR_2:
        case FullLaneItemHandlerStateEnum::THROW_THRU_REJECT:
        case FullLaneItemHandlerStateEnum::MULTI_ITEM_BAF:
            Trace(2, __LINE__, "IH: Scanner is OFF!! but a Scan SNEAKED through - Deal with IT!!!");
            // The lane is already rejecting, clearing or full, so only the new item is marked. The
            // lane state stays the same.
            Item->NewAction = REJECT_ITEM;
            if (Item->ItemLog != nullptr)
                Item->ItemLog->SetValidationStatus(ItemValidationStatusType::REJECT_OTHER_ITEM);
            return true;
        case FullLaneItemHandlerStateEnum::CLEARING_BELTS:
            Trace(2, __LINE__, "IH:Reject Item Scanned when in CLEARING ITEMS  ItemID - %s", Item->RequestID.c_str());
            // Here the reject is started at once through InitReject, so the item is completed
            // first: start position, action, logged status, failed weight and height, and its
            // place on the front belt.
            Item->RejectStartPosition = Item->NewPosition;
            Item->NewAction = REJECT_ITEM;
            if (Item->ItemLog != nullptr)
                Item->ItemLog->SetValidationStatus(ItemValidationStatusType::REJECT_OTHER_ITEM);
            Item->ValidWeight = FullLaneItemHandlerSupport::INVALID;
            Item->ValidHeight = FullLaneItemHandlerSupport::INVALID;
            Item->Position = FRONT_BELT;
            InitReject(Item);
            return true;
        case FullLaneItemHandlerStateEnum::RETRIEVE_ITEM:
            Trace(2, __LINE__, "Item Scanned while in RETRIEVE_ITEM - This should NEVER happen!!!");
            return true;
        default:
            // Any state not listed, such as SA_MODE with an ordinary item, leaves the scan to the
            // caller.
            return false;
        }
    }

    // An item scanned in supervisor mode.
    if (ItemList.State.Value() != FullLaneItemHandlerStateEnum::SA_MODE)
    {
        Trace(1, __LINE__, "IH: Item Override msg sent when mode - %s - CTRL should NEVER let this happen!!!",
              ItemList.State.StringOf().c_str());
        return false;
    }
    // ThrowThru still holds an earlier item from before the override. It is settled and removed
    // here so that the override item starts with the lane to itself.
    if (ItemList.ThrowThru != nullptr)
    {
        ItemMotionStr* pThru = ItemList.ThrowThru;
        Trace(2, __LINE__, "Override recv'd while in SA_MODE - previously had some STRANGE activity, but now cleaning up");
        const bool bSensorBlocked = ItemList.FrontArchBlocked || ItemList.RearArchBlocked || ItemList.BafSensorBlocked;
        // The weight must exceed the tolerance and the earlier item must have been seen in an
        // arch. With tolerance 10, a total of 12 and one front break qualifies; a total of 10, or
        // no break in either arch, does not.
        const bool bWeighedAndSeen = ItemList.TotalWeight > m_Config.GetOptionInt("ToleranceForWeightRequiredItems") &&
                                     (pThru->FrontBreakCount > 0 || pThru->RearBreakCount > 0);
        if (bSensorBlocked || bWeighedAndSeen)
            Item->OverrideIgnoreEvents = true;
        // The id is kept in a local and ThrowThru is cleared before the removal, so nothing here
        // refers to the old record once it is gone.
        const zelkString sThruId = pThru->RequestID;
        ItemList.ThrowThru = nullptr;
        RemoveItemRecord(sThruId.c_str());
    }
    ItemList.State = FullLaneItemHandlerStateEnum::SA_MODE_ITEM_PROCESS;
    // The present and the pending lane action are both cleared, so no motion decided before the
    // override carries over to this item.
    SetAndDisplay_ItemHanderAction(&ItemList.Action, "ItemList.Action", FullLaneItemHandlerActionEnum::NO_LANE_ACTION,
                                   __LINE__, "");
    SetLaneNewAction(FullLaneItemHandlerActionEnum::NO_LANE_ACTION, __LINE__);
    ItemList.SAModeValidationInEffect = false;
    return true;
}

// Attaches the security record through the base class and derives from it what later decisions
// read: Flatpack, NoWeight and MultiBreakType. CurrentItem follows the base result, so it becomes
// null when no item is returned.
FullLaneItemHandler::ItemMotionBaseStr* FullLaneItemHandler::SetItemSecurity(const char* szRequestId,
                                                                             const char* szSource,
                                                                             SecurityRecordType* pSec)
{
    CurrentItem = dynamic_cast<ItemMotionStr*>(ItemHandlerDeviceBase::SetItemSecurity(szRequestId, szSource, pSec));
    ItemMotionStr* Item = CurrentItem;
    if (Item == nullptr)
        return nullptr;

    // With the option at 0 an override item is not classified: it is taken as flat and weightless
    // whatever its record says. Any other option value sends it through the normal classification
    // below.
    if (Item->Override && m_Config.GetOptionInt("EstablishedNonZeroOverrideItemValidationTime") == 0)
    {
        // Traced before the assignments, so the log shows the values being replaced.
        Trace(4, __LINE__, "IH: SETTING to TRUE CurrentItem->Flatpack : %s", FullLaneEntryBoolText(Item->Flatpack));
        Trace(4, __LINE__, "IH: SETTING to TRUE CurrentItem->NoWeight : %s", FullLaneEntryBoolText(Item->NoWeight));
        Item->Flatpack = true;
        Item->NoWeight = true;
        Item->MultiBreakType = MULTIPLE_ITEM;
        return Item;
    }

    Trace(4, __LINE__, "IH: B4Update CurrentItem->Flatpack : %s", FullLaneEntryBoolText(Item->Flatpack));
    Trace(4, __LINE__, "IH: B4Update CurrentItem->NoWeight : %s", FullLaneEntryBoolText(Item->NoWeight));
    // DetermineItemAction chooses handling and action from these two flags, so they must be up to
    // date before SetupNormalItemNewAction runs.
    Item->Flatpack = m_FullLaneIHSupport->IsItemFlat(Item);
    Item->NoWeight = m_FullLaneIHSupport->IsItemWeightLess(Item);
    Trace(4, __LINE__, "IH: Updated CurrentItem->Flatpack : %s", FullLaneEntryBoolText(Item->Flatpack));
    Trace(4, __LINE__, "IH: Updated CurrentItem->NoWeight : %s", FullLaneEntryBoolText(Item->NoWeight));

    // The record's break definition becomes the type that ReleaseArming switches on. MULTIPLE_ITEM
    // never comes from this switch, only from the override branch above.
    const MultiBreakDefinition eBreak = m_FullLaneIHSupport->GetMultiBreakType(Item->SecPtr);
    switch (eBreak.Value())
    {
    case MultiBreakDefinition::NONE:
        Item->MultiBreakType = NO_MULTI_BREAK;
        break;
    case MultiBreakDefinition::SHORT:
        Item->MultiBreakType = SHORT_BREAK;
        break;
    case MultiBreakDefinition::LONG:
        Item->MultiBreakType = LONG_BREAK;
        break;
    default:
        Trace(2, __LINE__, "IH: Unknown Breadtail type  -  %s. Default to No MultiBreak.", eBreak.StringOf().c_str());
        // An unknown definition falls back to a plain item, so ReleaseArming never meets an
        // unhandled type from here.
        Item->MultiBreakType = NO_MULTI_BREAK;
        break;
    }
    return Item;
}

// Chooses the first action of an item from its transport method. Either its classification
// decides, or the lane does not move for it at all.
void FullLaneItemHandler::SetupNormalItemNewAction(ItemMotionStr* Item)
{
    Trace(4, __LINE__, "IH:SetupNormalItemNewAction()");
    // Without an item or a security record nothing can be chosen, and the pending actions stay as
    // they were.
    if (Item == nullptr || Item->SecPtr == nullptr)
        return;

    const TransportMethodDefinition eMethod = m_FullLaneIHSupport->GetTransportMethod(Item, &ItemList);
    // The item's action by its classification; the lane processes it unless it waits.
    auto byClassification = [this, Item](ItemAction eDefault, const char* szFrom) {
        // The lane action follows from the item's. A flat item gets NO_ITEM_ACTION even when the
        // default is PROCESS_ITEM, so the lane gets NO_LANE_ACTION; every other result makes it
        // process the lead item.
        Item->NewAction = DetermineItemAction(Item, eDefault);
        SetAndDisplay_ItemHanderAction(&ItemList.NewAction, "ItemList.NewAction",
                                       Item->NewAction != NO_ITEM_ACTION ? FullLaneItemHandlerActionEnum::PROCESS_LEAD_ITEM
                                                                         : FullLaneItemHandlerActionEnum::NO_LANE_ACTION,
                                       __LINE__, szFrom);
    };
    // Items the lane does not carry: no item action, pass-around handling.
    auto noMotion = [this, Item](const char* szFrom) {
        // DetermineItemAction is not called on this path, so the scale is not asked for a weight
        // and the handling type is fixed regardless of the flags.
        Item->NewAction = NO_ITEM_ACTION;
        Item->ItemHandlingType = PASS_AROUND_HANDLING;
        SetAndDisplay_ItemHanderAction(&ItemList.NewAction, "ItemList.NewAction",
                                       FullLaneItemHandlerActionEnum::NO_LANE_ACTION, __LINE__, szFrom);
    };

    switch (eMethod.Value())
    {
    case TransportMethodDefinition::TRANSPORT_METHOD_VALIDATION_REQUIRED:
        byClassification(PROCESS_ITEM, "SetupNormalItemNewAction(TRANSPORT_METHOD_VALIDATION_REQUIRED)");
        Trace(3, __LINE__, "IH:  Security Record Recv'd / TM is Pass Thru  HandlingType is -  %d    ItemAction is -  %d",
              Item->ItemHandlingType, Item->NewAction);
        break;
    case TransportMethodDefinition::TRANSPORT_METHOD_OPTIONAL:
        // The default is to wait, but a weightless item that is not flat still gets PROCESS_ITEM
        // from DetermineItemAction.
        byClassification(NO_ITEM_ACTION, "SetupNormalItemNewAction(TRANSPORT_METHOD_OPTIONAL)");
        Trace(3, __LINE__, "IH:  Security Record Recv'd / TM is Optional   HandlingType is -  %d    ItemAction is -  %d",
              Item->ItemHandlingType, Item->NewAction);
        break;
    case TransportMethodDefinition::TRANSPORT_METHOD_PASS_AROUND:
        // Only this method marks the item itself as pass around; the other cases without motion
        // share just the handling type.
        MarkPassAround(Item);
        noMotion("SetupNormalItemNewAction(TRANSPORT_METHOD_PASS_AROUND)");
        Trace(3, __LINE__,
              "IH:  Security Record Recv'd / TM is Pass Around - No Lane MOTION    Item Handling is forced to Normal");
        break;
    case TransportMethodDefinition::TRANSPORT_METHOD_NO_ITEM_SECURITY:
        noMotion("SetupNormalItemNewAction(TRANSPORT_METHOD_NO_ITEM_SECURITY)");
        Trace(3, __LINE__,
              "IH:  Security Record Recv'd / TM TRANSPORT_METHOD_NO_ITEM_SECURITY- No Lane MOTION    Item Handling is "
              "forced to Normal");
        break;
    case TransportMethodDefinition::TRANSPORT_METHOD_SKIP_SECURITY_CHECK:
        // The skipped check is recorded in the item's log, and the item then moves like one that
        // requires validation.
        if (Item->ItemLog != nullptr)
            Item->ItemLog->SetSkippedItemSecurityCheck(true);
        byClassification(PROCESS_ITEM, "SetupNormalItemNewAction(TRANSPORT_METHOD_SKIP_SECURITY_CHECK)");
        Trace(3, __LINE__,
              "IH:  Security Record Recv'd / TRANSPORT_METHOD_SKIP_SECURITY_CHECK   HandlingType is -  %d    ItemAction "
              "is -  %d",
              Item->ItemHandlingType, Item->NewAction);
        break;
    case TransportMethodDefinition::TRANSPORT_METHOD_HAND_SCANNER_OVERRIDE:
        noMotion("SetupNormalItemNewAction(TRANSPORT_METHOD_HAND_SCANNER_OVERRIDE)");
        Trace(3, __LINE__,
              "IH:  Security Record Recv'd / TM TRANSPORT_METHOD_HAND_SCANNER_OVERRIDE - No Lane MOTION    Item "
              "Handling is forced to Normal");
        break;
    default:
        Trace(2, __LINE__, "IH:  Invalid Transport Full  -  %s; Converted to TRANSPORT_METHOD_VALIDATION_REQUIRED",
              eMethod.StringOf().c_str());
        // An unknown method is treated as validation required, the same default as the first case,
        // so the item is not let past unchecked.
        byClassification(PROCESS_ITEM, "SetupNormalItemNewAction( DEFAULT )");
        Trace(3, __LINE__, "IH:  Security Record Recv'd / TM is Pass Thru  HandlingType is -  %d    ItemAction is -  %d",
              Item->ItemHandlingType, Item->NewAction);
        break;
    }
}

// Sets ItemHandlingType and returns the first action. Flat comes before weightless: a flat item
// always waits, a weightless one that is not flat is always processed, and DefaultAction counts
// only when neither flag is set.
FullLaneItemHandler::ItemAction FullLaneItemHandler::DetermineItemAction(ItemMotionStr* Item, ItemAction DefaultAction)
{
    Trace(4, __LINE__, "IH: Item->Flatpack : %s", FullLaneEntryBoolText(Item->Flatpack));
    Trace(4, __LINE__, "IH: Item->NoWeight : %s", FullLaneEntryBoolText(Item->NoWeight));
    if (Item->Flatpack)
    {
        Item->ItemHandlingType = Item->NoWeight ? FLAT_NO_WT_HANDLING : FLAT_HANDLING;
        // A weightless item will not trigger a weight change by itself, so the security module is
        // asked for the scale's weight. The same request is made below for weightless items that
        // are not flat.
        if (Item->NoWeight)
            SendMsg2SecModule('S', SEC_SCALE_REQUEST_WEIGHT, "");
        return NO_ITEM_ACTION;
    }
    Item->ItemHandlingType = NORMAL_HANDLING;
    if (Item->NoWeight)
    {
        SendMsg2SecModule('S', SEC_SCALE_REQUEST_WEIGHT, "");
        return PROCESS_ITEM;
    }
    return DefaultAction;
}

// Keeps the action of an item that is not yet the lead in MultActionHold until it can be carried
// out.
void FullLaneItemHandler::UpdateMultItemState(ItemMotionStr* Item, ItemAction Action)
{
    // A held reject is final: later events can no longer replace it with, say, BAG_ITEM. This also
    // means a repeated reject does not disable the scanner again.
    if (Item == nullptr || Item->MultActionHold == REJECT_ITEM)
        return;
    switch (Action)
    {
    case NO_ITEM_ACTION:
    case PROCESS_ITEM:
    case VALIDATE_ITEM:
        Item->MultActionHold = Action;
        Trace(4, __LINE__, "IH:Updated Item - %s   MultItemState - %d", Item->RequestID.c_str(), Action);
        break;
    case HOLD_FOR_VALIDATION:
        Item->MultActionHold = Action;
        // A hold also clears this flag, which the other actions leave alone.
        Item->SecModTimeInvalid = false;
        Trace(4, __LINE__, "IH:Updated Item - %s   MultItemState - %d", Item->RequestID.c_str(), Action);
        break;
    case FINAL_VALIDATION:
    case BAG_ITEM:
        Item->MultActionHold = Action;
        Trace(4, __LINE__, "IH:IGNORE Update of MultItemState - %d", Action);
        break;
    case REJECT_ITEM:
        Trace(3, __LINE__, "IH: Disable Scanner Requested.- DisableScanner()");
        // The scanner goes off as soon as the reject is held, without waiting for the item to
        // become the lead, so that no more items are added behind it.
        DisableScannerImpl();
        Item->MultActionHold = REJECT_ITEM;
        Trace(4, __LINE__, "IH:IGNORE Update of MultItemState - %d", Action);
        break;
    case RE_VALIDATE:
        Trace(1, __LINE__, "IH:RE_VALIDATE not Done Yet!!");
        break;
    case PASS_AROUND_COMPLETE:
    case CONFUSE_ITEM:
        Item->MultActionHold = Action;
        break;
    default:
    {
        ItemMotionStr* pLead = LeadItem();
        Trace(2, __LINE__, "IH:Follow Item has invalid MultActionHold State - %d   Item - %s",
              pLead != nullptr ? static_cast<int>(pLead->MultActionHold) : 0, Item->RequestID.c_str());
        break;
    }
    }
}

zelkString FullLaneItemHandler::GetMeasuredWeightDisplay(ItemMotionBaseStr* BaseItem)
{
    zelkString sWeight;
    auto* Item = dynamic_cast<ItemMotionStr*>(BaseItem);
    // The text stays empty unless the item has a log and its weight is VALID; during a
    // RECHECK_WEIGHT pause nothing is shown. A valid weight of 0 gives "0", so empty and zero
    // remain distinct.
    if (Item != nullptr && Item->ItemLog != nullptr && Item->ValidWeight == FullLaneItemHandlerSupport::VALID)
        sWeight.Format("%0d", Item->ItemLog->GetMeasuredWeight());
    return sWeight;
}
