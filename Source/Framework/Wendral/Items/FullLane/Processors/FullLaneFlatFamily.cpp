// The rules the flat-item processors share. A flat item lies too low for the arches, so
// its height is taken as valid once both records are in, its weight is judged only after
// both records and a stable weight, and it is followed by its timers instead of its arch
// pattern. The lone processors make their decision the lane action; the follow processors
// park it in the item's MultActionHold.
#include "FullLaneItemHandler.h"

#include "FullLaneTimers.h"
#include "ItemHandlerLogDataType.h"
#include "SecurityRecordType.h"

namespace
{
using FlatVS = FullLaneItemHandlerSupport;
using FlatEv = FullLaneMotionEventEnum;

constexpr int kFlatHeightEvents = FlatEv::SEC_REC_RCV | FlatEv::POS_REC_RCV | FlatEv::FRONT_BREAK | FlatEv::FRONT_UNBREAK;
constexpr int kFlatWeightEvents =
    FlatEv::SEC_REC_RCV | FlatEv::POS_REC_RCV | FlatEv::VALID_WEIGHT | FlatEv::FRONT_BREAK | FlatEv::FRONT_UNBREAK;
constexpr int kFlatWeightRequired = FlatEv::SEC_REC_RCV | FlatEv::POS_REC_RCV | FlatEv::VALID_WEIGHT;
} // namespace

void FullLaneItemHandler::FlatEntryChecks(ItemMotionStr* Item, int nEvent, bool bWeighed, const char* szProcessor,
                                          bool bOverrideHeight)
{
    RecordEventOnItem(Item);

    if ((nEvent & kFlatHeightEvents) != 0)
    {
        if (bOverrideHeight && Item->Override)
            Item->ValidHeight = m_FullLaneIHSupport->ValidateHeight(Item, &ItemList.CurrentEvent,
                                                                    FlatEv::SEC_REC_RCV | FlatEv::POS_REC_RCV);
        else
        {
            // Never measured: valid once both records are in.
            Item->ValidHeight = EventSeen(Item, FlatEv::SEC_REC_RCV) && EventSeen(Item, FlatEv::POS_REC_RCV)
                                    ? m_FullLaneIHSupport->ForceValidateHeight(Item)
                                    : FlatVS::NOT_VALIDATED;
            Item->ValidItem = static_cast<ValidationState>(m_FullLaneIHSupport->ValidateItem(Item, Item->SecPtr));
        }
    }

    const int nTriggers = bWeighed ? (kFlatWeightEvents | FlatEv::FLAT_ITEM_VALIDATE) : kFlatWeightEvents;
    if ((nEvent & nTriggers) == 0 || Item->ValidWeight != FlatVS::NOT_VALIDATED)
        return;
    Item->ValidWeight = static_cast<ValidationState>(
        m_FullLaneIHSupport->ValidateWeight(Item, &ItemList.CurrentEvent, kFlatWeightRequired));
    if (bWeighed)
    {
        switch (Item->ValidWeight)
        {
        case FlatVS::VALID:
            StartItemTimer(Item, &Item->StartRearBeltTimeoutID, FullLaneTimers::START_REAR_BELT_TIMER, 2000);
            KillItemTimer(&Item->ItemTimeoutID);
            break;
        case FlatVS::INVALID:
            // Judged again on the next stable weight until the lane's flat-validate timer
            // has run out or the item broke the front arch.
            if (!EventSeen(Item, FlatEv::FLAT_ITEM_VALIDATE) && !EventSeen(Item, FlatEv::FRONT_BREAK))
                Item->ValidWeight = FlatVS::NOT_VALIDATED;
            break;
        case FlatVS::NOT_VALIDATED:
            break;
        default:
            Trace(2, __LINE__, "ValidWeight Not Handled in %s: %d", szProcessor, Item->ValidWeight);
            break;
        }
    }
    Item->ValidItem = static_cast<ValidationState>(m_FullLaneIHSupport->ValidateItem(Item, Item->SecPtr));
}

void FullLaneItemHandler::FlatDecision(ItemMotionStr* Item, ItemAction eAction, FlatRole eRole)
{
    Item->NewAction = eAction;
    if (eRole == FLAT_FOLLOW)
    {
        UpdateMultItemState(Item, eAction);
        return;
    }
    switch (eAction)
    {
    case REJECT_ITEM:
        SetLaneNewAction(FullLaneItemHandlerActionEnum::REJECT, __LINE__);
        break;
    case PROCESS_ITEM:
    case VALIDATE_ITEM:
        SetLaneNewAction(FullLaneItemHandlerActionEnum::PROCESS_LEAD_ITEM, __LINE__);
        break;
    case HOLD_FOR_VALIDATION:
        SetLaneNewAction(FullLaneItemHandlerActionEnum::STOP_FOR_VALIDATION, __LINE__);
        break;
    case FINAL_VALIDATION:
        SetLaneNewAction(FullLaneItemHandlerActionEnum::VALIDATION, __LINE__);
        break;
    default:
        break;
    }
}

void FullLaneItemHandler::FlatValidate(ItemMotionStr* Item, FlatRole eRole)
{
    ReadyNextItem();
    if (eRole == FLAT_LONE)
    {
        BagDecision(Item);
        return;
    }
    SendLogMsg2Ctrl(Item, Item->RequestID.c_str(), ItemValidationStatusType(ItemValidationStatusType::VALIDATED));
    ItemList.ValidatedItemsInTheOrder = true;
    Item->NewAction = BAG_ITEM;
    UpdateMultItemState(Item, BAG_ITEM);
}

void FullLaneItemHandler::FlatSharedEvent(ItemMotionStr* Item, int nEvent, FlatRole eRole)
{
    switch (nEvent)
    {
    case FlatEv::SEC_REC_RCV:
        Trace(2, __LINE__, "IH:This Should NEVER happen!! Need SEC_REC to even be in this function!!!!");
        break;
    case FlatEv::ABORT_RCV:
        FlatDecision(Item, REJECT_ITEM, eRole);
        break;
    case FlatEv::BAG_SENSOR_BREAK:
        LaneTimer(true, FullLaneTimers::BAG_AREA_SENSOR_TIMER, 1000);
        break;
    case FlatEv::BAG_SENSOR_UNBREAK:
        LaneTimer(false, FullLaneTimers::BAG_AREA_SENSOR_TIMER, 0);
        break;
    default:
        break;
    }
}

void FullLaneItemHandler::FlatSharedTimeout(ItemMotionStr* Item, int nTimer, FlatRole eRole)
{
    switch (nTimer)
    {
    case FullLaneTimers::WAIT_FOR_STABLE_WGT_TIME:
        if (!EventSeen(Item, FlatEv::VALID_WEIGHT))
        {
            Item->ValidItem = FlatVS::NOT_PLACED_ON_BELT;
            FlatDecision(Item, REJECT_ITEM, eRole);
        }
        break;
    case FullLaneTimers::REAR_ARCH_BLOCKED_TIMER:
        RearArchBlockedTimeout(Item, 4, "Multi ITEM - Start BAF Dialog",
                               "BAF Timer expired but Rear Arch  is NOT Blocked!! - IGNORE");
        break;
    case FullLaneTimers::BAG_AREA_SENSOR_TIMER:
        BagAreaSensorTimeout(nullptr, nullptr);
        break;
    default:
        break;
    }
}

void FullLaneItemHandler::FlatSharedWeight(ItemMotionStr* Item, ValidationState eValid, FlatRole eRole)
{
    if (eValid == FlatVS::RECHECK_WEIGHT)
    {
        if (Item->ItemLog != nullptr)
            Item->ItemLog->SetMeasuredWeight(ItemList.CurrentEvent.EventData);
    }
    else if (eValid == FlatVS::INVALID_HEIGHT || eValid == FlatVS::INVALID_BREAK_COMBINATION ||
             eValid == FlatVS::INVALID_MULTIPLE_BREAK)
        FlatDecision(Item, REJECT_ITEM, eRole);
}

void FullLaneItemHandler::LoneItemTypeChange(ItemMotionStr* Item)
{
    switch (Item->ItemType.Value())
    {
    case ItemTypeDefinitionEnum::NORMAL:
    case ItemTypeDefinitionEnum::VARIABLE_WEIGHT:
    case ItemTypeDefinitionEnum::PRICE_DEPT:
        SetupNormalItemNewAction(Item);
        break;
    case ItemTypeDefinitionEnum::QUANTITY_REQUIRED:
    case ItemTypeDefinitionEnum::WEIGHT_REQUIRED:
        Item->NewAction = NO_ITEM_ACTION;
        SetLaneNewAction(FullLaneItemHandlerActionEnum::NO_LANE_ACTION, __LINE__);
        Item->MultiBreakType = MULTIPLE_ITEM;
        Trace(4, __LINE__, "IH:  Shopper Entry Req'd - Do Not Process YET");
        Item->ItemHandlingType = SHOPPER_ENTRY_HANDLING;
        SendMsg2SecModule('S', SEC_SCALE_REQUEST_WEIGHT, "");
        break;
    default:
    {
        zelkString sText;
        sText.Format("IH: INVALID Item Type - %s; Converted to Normal", Item->ItemType.StringOf().c_str());
        Item->ItemType = ItemTypeDefinitionEnum::NORMAL;
        PostDeviceErrorMessageImpl(Item->ProxyName.c_str(), "ItemHandler", "ItemHandler", 0, 0, "INVALID_ITEM_TYPE",
                                   sText.c_str(), __LINE__, __FILE__);
        SetupNormalItemNewAction(Item);
        break;
    }
    }
}

void FullLaneItemHandler::FollowItemTypeChange(ItemMotionStr* Item)
{
    switch (Item->ItemType.Value())
    {
    case ItemTypeDefinitionEnum::NORMAL:
    case ItemTypeDefinitionEnum::VARIABLE_WEIGHT:
    case ItemTypeDefinitionEnum::PRICE_DEPT:
    {
        const TransportMethodDefinition eMethod = m_FullLaneIHSupport->GetTransportMethod(Item, &ItemList);
        auto determine = [this, Item](ItemAction eDefault, const char* szText) {
            Item->NewAction = DetermineItemAction(Item, eDefault);
            UpdateMultItemState(Item, Item->NewAction);
            Trace(4, __LINE__, szText, static_cast<int>(Item->ItemHandlingType), static_cast<int>(Item->NewAction));
        };
        switch (eMethod.Value())
        {
        case TransportMethodDefinition::TRANSPORT_METHOD_VALIDATION_REQUIRED:
            determine(PROCESS_ITEM, "IH:  Security Record Recv'd / TM is Pass Thru  HandlingType is -  %d    ItemAction is -  %d");
            break;
        case TransportMethodDefinition::TRANSPORT_METHOD_OPTIONAL:
            determine(NO_ITEM_ACTION,
                      "IH:  Security Record Recv'd / TM is Optional   HandlingType is -  %d    ItemAction is -  %d");
            break;
        case TransportMethodDefinition::TRANSPORT_METHOD_PASS_AROUND:
            MarkPassAround(Item);
            [[fallthrough]];
        case TransportMethodDefinition::TRANSPORT_METHOD_NO_ITEM_SECURITY:
        case TransportMethodDefinition::TRANSPORT_METHOD_HAND_SCANNER_OVERRIDE:
            Item->NewAction = NO_ITEM_ACTION;
            UpdateMultItemState(Item, NO_ITEM_ACTION);
            Item->ItemHandlingType = PASS_AROUND_HANDLING;
            Trace(4, __LINE__,
                  "IH:  Security Record Recv'd / TM is Pass Around - No Lane MOTION    Item Handling is forced to PASS_AROUND");
            break;
        case TransportMethodDefinition::TRANSPORT_METHOD_SKIP_SECURITY_CHECK:
            if (Item->ItemLog != nullptr)
                Item->ItemLog->SetSkippedItemSecurityCheck(true);
            determine(NO_ITEM_ACTION, "IH:  Security Record Recv'd / TRANSPORT_METHOD_SKIP_SECURITY_CHECK   HandlingType "
                                      "is -  %d    ItemAction is -  %d");
            break;
        default:
            Trace(1, __LINE__, "IH:  Invalid Transport Method  -  %s", eMethod.StringOf().c_str());
            break;
        }
        break;
    }
    case ItemTypeDefinitionEnum::QUANTITY_REQUIRED:
    case ItemTypeDefinitionEnum::WEIGHT_REQUIRED:
        Item->NewAction = NO_ITEM_ACTION;
        UpdateMultItemState(Item, NO_ITEM_ACTION);
        Trace(3, __LINE__, "IH:Shopper Entry Req'd - Do Not Process YET");
        Item->MultiBreakType = MULTIPLE_ITEM;
        Item->ItemHandlingType = SHOPPER_ENTRY_HANDLING;
        break;
    default:
        Trace(1, __LINE__, "IH: INVALID Item Type - %s", Item->ItemType.StringOf().c_str());
        break;
    }
}

void FullLaneItemHandler::PassAroundComplete(ItemMotionStr* Item, bool bOptional, const char* szFrom,
                                             const char* szChangeTrace, const char* szMarkTrace)
{
    if (szChangeTrace != nullptr)
        Trace(3, __LINE__, "%s", szChangeTrace);
    else
        Trace(3, __LINE__, bOptional ? "IH:Item Handling Type changed from Optional to Pass Around"
                                     : "IH:Item Handling Type changed from TRANSPORT_METHOD_SKIP_SECURITY_CHECK to Pass Around");
    ReadyNextItem();
    if (szMarkTrace != nullptr)
        Trace(4, __LINE__, "%s", szMarkTrace);
    if (Item->ItemLog != nullptr)
    {
        Item->ItemLog->SetPassAround(true);
        Item->ItemLog->SetFlagWithCheckCart(bOptional);
        if (!bOptional)
            Item->ItemLog->SetSkippedItemSecurityCheck(true);
    }
    SendLogMsg2Ctrl(Item, Item->RequestID.c_str(), ItemValidationStatusType(ItemValidationStatusType::VALIDATED));
    ItemList.ValidatedItemsInTheOrder = true;
    Item->NewAction = PASS_AROUND_COMPLETE;
    SetLaneNewAction(FullLaneItemHandlerActionEnum::EVALUATE_NEW_LEAD, __LINE__, szFrom);
    Item->ItemHandlingType = PASS_AROUND_HANDLING;
}

bool FullLaneItemHandler::NotOnBeltPrompt(ItemMotionStr* Item)
{
    ++Item->ItemNotOnBeltTimeoutCount;
    if (Item->ItemNotOnBeltTimeoutCount == 1)
    {
        StartItemTimer(Item, &Item->ItemTimeoutID, FullLaneTimers::ITEM_ON_BELT_TIMER,
                       static_cast<unsigned long>(m_Config.GetOptionInt("NotOnBeltWarningTimer2")));
        SendMsg2Ctrl(PLAY_NOT_ON_BELT_AUDIO1_MSG, "");
        return false;
    }
    if (Item->ItemNotOnBeltTimeoutCount == 2)
    {
        StartItemTimer(Item, &Item->ItemTimeoutID, FullLaneTimers::ITEM_ON_BELT_TIMER,
                       static_cast<unsigned long>(m_Config.GetOptionInt("NotOnBeltWarningTimer3")));
        SendMsg2Ctrl(PLAY_NOT_ON_BELT_AUDIO2_MSG, "");
        return false;
    }
    return true;
}

void FullLaneItemHandler::FlatNotOnBeltStart(ItemMotionStr* Item)
{
    StartItemTimer(Item, &Item->ItemTimeoutID, FullLaneTimers::ITEM_ON_BELT_TIMER,
                   static_cast<unsigned long>(m_Config.GetOptionInt("NotOnBeltWarningTimer1")));
    LaneTimer(true, FullLaneTimers::FLAT_ITEM_VALIDATE_TIMER, 2000);
}

bool FullLaneItemHandler::FlatWeightChange(ItemMotionStr* Item, bool bRestoreWeight, FlatRole eRole)
{
    const int nPrevious = Item->ItemLog != nullptr ? Item->ItemLog->GetMeasuredWeight() : 0;
    const int nNew = ItemList.CurrentEvent.EventData;
    const int nDifference = nNew - nPrevious;
    if (nDifference > 0 && m_FullLaneIHSupport->ValidateWeight(Item, &ItemList.CurrentEvent, 0) == FlatVS::INVALID)
    {
        if (!Item->FrontMultBreakItemDone)
        {
            Item->ValidItem = FlatVS::INVALID_WT_CHANGE;
            FlatDecision(Item, REJECT_ITEM, eRole);
            return false;
        }
        if (bRestoreWeight && Item->ItemLog != nullptr)
            Item->ItemLog->SetMeasuredWeight(nPrevious);
        Trace(3, __LINE__, "IH: Disable Scanner Requested.- DisableScanner()");
        DisableScannerImpl();
        Item->NewAction = REJECT_ITEM;
        SetLaneNewAction(FullLaneItemHandlerActionEnum::REJECT, __LINE__);
        Item->RejectStartPosition = FRONT_BELT;
        Trace(4, __LINE__, "IH:NewWgt after Validation VW - %d  New Wt - %d",
              Item->ItemLog != nullptr ? Item->ItemLog->GetMeasuredWeight() : 0, nNew);
        return true;
    }
    Trace(4, __LINE__, "IH: Flat Item - Wgt change but Still VALID!!   diff = %d", nDifference);
    return true;
}

void FullLaneItemHandler::FlatLoneClose(ItemMotionStr* Item, bool bKillFlatTimer)
{
    if (Item->NewAction != REJECT_ITEM || Item->ItemLog == nullptr)
        return;
    Trace(3, __LINE__, "IH: Disable Scanner Requested.- DisableScanner()");
    DisableScannerImpl();
    KillItemTimer(&Item->ItemTimeoutID);
    KillItemTimer(&Item->StartRearBeltTimeoutID);
    if (bKillFlatTimer)
        KillItemTimer(&Item->FlatItemValidateTimerID);
    Item->RejectStartPosition = Item->NewPosition;
    Item->ItemLog->SetValidationStatus(ConvertRejectReason(Item, Item->ValidItem));
    Trace(3, __LINE__, "IH:Reject Item  ItemID - %s,  Reject Type - %s", Item->RequestID.c_str(),
          Item->ItemLog->GetValidationStatus().StringOf().c_str());
}

void FullLaneItemHandler::FlatFollowClose(ItemMotionStr* Item)
{
    if (Item->NewAction == REJECT_ITEM && Item->Action != REJECT_ITEM && Item->ItemLog != nullptr)
    {
        Trace(3, __LINE__, "IH: Disable Scanner Requested.- DisableScanner()");
        DisableScannerImpl();
        KillItemTimer(&Item->ItemTimeoutID);
        KillItemTimer(&Item->BetweenArchesTimeoutID);
        Item->RejectStartPosition = Item->NewPosition;
        Item->ItemLog->SetValidationStatus(ConvertRejectReason(Item, Item->ValidItem));
        Item->ValidWeight = FlatVS::INVALID;
        Item->ValidHeight = FlatVS::INVALID;
        Trace(3, __LINE__, "IH:Reject Item  ItemID - %s,  Reject Type - %s", Item->RequestID.c_str(),
              Item->ItemLog->GetValidationStatus().StringOf().c_str());
    }
    Item->Action = Item->NewAction;
    Item->Position = Item->NewPosition;
}

void FullLaneItemHandler::FlatFrontMultiBreakEnd(ItemMotionStr* Item, FlatRole eRole)
{
    if (Item->FrontBreakCount == Item->FrontUnBreakCount)
    {
        StartItemTimer(Item, &Item->FlatItemValidateTimerID, FullLaneTimers::FLAT_ITEM_VALIDATION_TIMER, 2500);
        Item->FrontMultBreakItemDone = true;
        return;
    }
    Item->ValidItem = FlatVS::INVALID_MULTIPLE_BREAK;
    FlatDecision(Item, REJECT_ITEM, eRole);
    Trace(4, __LINE__, "IH: Mult Break Timer Ended and an item is in the Front arch - REJECT!!");
}

unsigned long FullLaneItemHandler::FlatMultiBreakLength(ItemMotionStr* Item)
{
    return IsLongItem(Item) ? 2500 : 1600;
}

void FullLaneItemHandler::SafetySensorOpenDecision(ItemMotionStr* Item, const char* szTrace)
{
    Trace(3, __LINE__, "IH: Disable Scanner Requested.- DisableScanner()");
    DisableScannerImpl();
    ItemList.CustomerClearableBAF = false;
    BagAreaFullDecision(Item, SAFETY_SENSOR_ERROR);
    Trace(3, __LINE__, "%s", szTrace);
}

void FullLaneItemHandler::FlatNoWeightRelease(ItemMotionStr* Item, FlatRole eFinalRole)
{
    KillItemTimer(&Item->WaitForStableWgtTimeoutID);
    if (Item->FrontMultBreakItemDone)
        StartItemTimer(Item, &Item->FrontMBTimeoutID, FullLaneTimers::FRONT_MB_TIMER, FlatMultiBreakLength(Item));
    if (IsLongItem(Item) && EventSeen(Item, FlatEv::REAR_BREAK))
        FlatDecision(Item, FINAL_VALIDATION, eFinalRole);
}

void FullLaneItemHandler::FlatNoWeightFrontMultiBreakEnd(ItemMotionStr* Item, FlatRole eRole)
{
    if (eRole == FLAT_FOLLOW && Item->SecPtr == nullptr)
        return;
    const bool bOverride = eRole == FLAT_LONE && Item->Override;
    const bool bSettled = Item->FrontUnBreakCount == Item->FrontBreakCount || bOverride;
    if (Item->FrontUnBreakCount == 0)
        StartItemTimer(Item, &Item->FrontMBTimeoutID, FullLaneTimers::FRONT_MB_TIMER, FlatMultiBreakLength(Item));
    else if (bSettled)
        Item->FrontMultBreakItemDone = true;
    else
    {
        Item->ValidItem = FlatVS::INVALID_MULTIPLE_BREAK;
        FlatDecision(Item, REJECT_ITEM, eRole);
        Trace(2, __LINE__, "IH: Mult Break Timer Ended and an item is in the Front arch - REJECT!!");
    }
}
