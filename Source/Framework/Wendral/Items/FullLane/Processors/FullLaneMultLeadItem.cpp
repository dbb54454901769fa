// The lead of several items on the lane: its records, weight, timers and sensors. Its
// decisions become lane actions at once; the items behind it park theirs.
#include "FullLaneItemHandler.h"

#include "FullLaneTimers.h"
#include "ItemHandlerLogDataType.h"
#include "SecurityRecordType.h"

namespace
{
using MultLeadVS = FullLaneItemHandlerSupport;
using MultLeadEv = FullLaneMotionEventEnum;

// Event codes are combined as bit flags, so one AND tells whether the current event may trigger
// the height check. The same mask is handed on to ValidateHeight.
constexpr int kMultHeightMask = MultLeadEv::SEC_REC_RCV | MultLeadEv::POS_REC_RCV | MultLeadEv::FRONT_BREAK |
                                MultLeadEv::FRONT_UNBREAK;
constexpr int kMultWeightMask = MultLeadEv::SEC_REC_RCV | MultLeadEv::POS_REC_RCV | MultLeadEv::VALID_WEIGHT |
                                MultLeadEv::FRONT_BREAK;
// FRONT_UNBREAK may trigger a weight attempt, but it is kept out of the mask given to
// ValidateWeight. On a front unbreak the validator therefore runs with a mask that doesn't contain
// the current event.
constexpr int kMultWeightEvents = kMultWeightMask | MultLeadEv::FRONT_UNBREAK;
} // namespace

bool FullLaneItemHandler::IsShortItem(ItemMotionStr* Item)
{
    // The limit is inclusive: a height of 49 is short, 50 is not. An item without a log is never
    // short.
    return Item->ItemLog != nullptr && Item->ItemLog->GetMeasuredHeight() <= 49;
}

// Stores the action on the item and passes it to UpdateMultItemState. It makes no SetLaneNewAction
// call, which is what separates a parked decision from one that acts now.
void FullLaneItemHandler::ParkDecision(ItemMotionStr* Item, ItemAction eAction)
{
    Item->NewAction = eAction;
    UpdateMultItemState(Item, eAction);
}

// Tries height first, then weight, each only while its own result is still NOT_VALIDATED, so a
// verdict once reached is not recomputed here by later events. ValidItem is refreshed after each
// attempt because callers branch on it. bFollow changes nothing but the early ReadyNextItem call.
void FullLaneItemHandler::MultItemEntryValidation(ItemMotionStr* Item, int nEvent, bool bFollow)
{
    int nHeightMask = kMultHeightMask;
    // FRONT_ARCH_VALIDATE counts as a height trigger only once some multi-break has been recorded;
    // with NO_MULTI_BREAK that event leaves the height untouched.
    if (Item->MultiBreakType != NO_MULTI_BREAK)
        nHeightMask |= MultLeadEv::FRONT_ARCH_VALIDATE;
    if ((nEvent & nHeightMask) != 0 && Item->ValidHeight == MultLeadVS::NOT_VALIDATED)
    {
        Item->ValidHeight = m_FullLaneIHSupport->ValidateHeight(Item, &ItemList.CurrentEvent, nHeightMask);
        Item->ValidItem = static_cast<ValidationState>(m_FullLaneIHSupport->ValidateItem(Item, Item->SecPtr));
    }
    if ((nEvent & kMultWeightEvents) != 0 && Item->ValidWeight == MultLeadVS::NOT_VALIDATED)
    {
        Item->ValidWeight =
            static_cast<ValidationState>(m_FullLaneIHSupport->ValidateWeight(Item, &ItemList.CurrentEvent, kMultWeightMask));
        // Only a follow item lets the next scan in here; the lead waits for its arches.
        if (bFollow && Item->ValidWeight == MultLeadVS::VALID && !IsLongItem(Item) &&
            (Item->MultiBreakType == NO_MULTI_BREAK || Item->MultiBreakType == SHORT_BREAK))
            ReadyNextItem();
        // An event in both masks, such as SEC_REC_RCV, can run ValidateItem twice. This second run
        // is the one that sees the fresh height and weight results together, so it must stay after
        // the weight step.
        Item->ValidItem = static_cast<ValidationState>(m_FullLaneIHSupport->ValidateItem(Item, Item->SecPtr));
    }
}

// Decides in two stages: the item type can end the matter at once, otherwise the transport method
// picks the action. Lead and follow items share the whole path and differ in how decide delivers
// the result and in some trace texts.
void FullLaneItemHandler::MultItemRecordStep(ItemMotionStr* Item, bool bFollow)
{
    // The lead acts at once; a follow item parks the action and leaves the lane's alone.
    auto decide = [this, Item, bFollow](ItemAction eAction) {
        if (bFollow)
        {
            ParkDecision(Item, eAction);
            return;
        }
        Item->NewAction = eAction;
        // NO_ITEM_ACTION maps to NO_LANE_ACTION; whatever else is decided for the lead makes the
        // lane process it.
        SetLaneNewAction(eAction == NO_ITEM_ACTION ? FullLaneItemHandlerActionEnum::NO_LANE_ACTION
                                                   : FullLaneItemHandlerActionEnum::PROCESS_LEAD_ITEM,
                         __LINE__);
    };
    switch (Item->ItemType.Value())
    {
    case ItemTypeDefinitionEnum::QUANTITY_REQUIRED:
    case ItemTypeDefinitionEnum::WEIGHT_REQUIRED:
        // Shopper entry holds the item back whatever its transport method. Marking it
        // MULTIPLE_ITEM also has a later effect: ProcessMultLeadItem then leaves ReceivedPFI alone
        // on REAR_MULTIBREAK, and MultLeadTimeout won't open the PFI window.
        decide(NO_ITEM_ACTION);
        Trace(3, __LINE__, "IH:Shopper Entry Req'd - Do Not Process YET");
        Item->MultiBreakType = MULTIPLE_ITEM;
        Item->ItemHandlingType = SHOPPER_ENTRY_HANDLING;
        return;
    case ItemTypeDefinitionEnum::NORMAL:
    case ItemTypeDefinitionEnum::VARIABLE_WEIGHT:
    case ItemTypeDefinitionEnum::PRICE_DEPT:
        break;
    default:
        Trace(1, __LINE__, "IH: INVALID Item Type - %s", Item->ItemType.StringOf().c_str());
        return;
    }
    // ITEM_TYPE_CHANGE also leads here and may find no security record attached. No transport
    // method is looked up then, and the item keeps its current action.
    if (Item->SecPtr == nullptr)
        return;

    const TransportMethodDefinition eMethod = m_FullLaneIHSupport->GetTransportMethod(Item, &ItemList);
    // The trace comes after decide so that it prints the action just chosen. eDefault is what
    // DetermineItemAction is given to start from: PROCESS_ITEM when validation is required,
    // NO_ITEM_ACTION for the optional and skip methods.
    auto byClassification = [this, Item, &decide](ItemAction eDefault, const char* szText) {
        decide(DetermineItemAction(Item, eDefault));
        Trace(4, __LINE__, szText, Item->ItemHandlingType, Item->NewAction);
    };
    switch (eMethod.Value())
    {
    case TransportMethodDefinition::TRANSPORT_METHOD_VALIDATION_REQUIRED:
        byClassification(PROCESS_ITEM,
                         "IH:  Security Record Recv'd / TM is Pass Thru  HandlingType is -  %d    ItemAction is -  %d");
        break;
    case TransportMethodDefinition::TRANSPORT_METHOD_OPTIONAL:
        byClassification(NO_ITEM_ACTION,
                         "IH:  Security Record Recv'd / TM is Optional   HandlingType is -  %d    ItemAction is -  %d");
        break;
    case TransportMethodDefinition::TRANSPORT_METHOD_SKIP_SECURITY_CHECK:
        if (Item->ItemLog != nullptr)
            Item->ItemLog->SetSkippedItemSecurityCheck(true);
        byClassification(NO_ITEM_ACTION,
                         bFollow ? "IH:  Security Record Recv'd / TRANSPORT_METHOD_SKIP_SECURITY_CHECK  HandlingType is -  "
                                   "%d    ItemAction is -  %d"
                                 : "IH:  Security Record Recv'd / TRANSPORT_METHOD_SKIP_SECURITY_CHECK   HandlingType is -  "
                                   "%d    ItemAction is -  %d");
        break;
    // A pass around is marked first and then shares the no-motion outcome with the next two
    // methods, so the fallthrough is needed.
    case TransportMethodDefinition::TRANSPORT_METHOD_PASS_AROUND:
        MarkPassAround(Item);
        [[fallthrough]];
    case TransportMethodDefinition::TRANSPORT_METHOD_NO_ITEM_SECURITY:
    case TransportMethodDefinition::TRANSPORT_METHOD_HAND_SCANNER_OVERRIDE:
        decide(NO_ITEM_ACTION);
        // Handling is forced here without asking DetermineItemAction, unlike the three methods
        // above.
        Item->ItemHandlingType = PASS_AROUND_HANDLING;
        Trace(4, __LINE__, "%s",
              bFollow ? "IH:  Security Record Recv'd / TM is Pass Around - No Lane MOTION    Item Handling is forced to "
                        "PASS_AROUND"
                      : "IH:  Security Record Recv'd / TM is Pass Around - No Lane MOTION    Item Handling is forced to Normal");
        break;
    default:
        Trace(1, __LINE__, bFollow ? "IH:  Invalid Transport Method  -  %s" : "IH:  Invalid Transport Full  -  %s",
              eMethod.StringOf().c_str());
        break;
    }
}

// Runs one event through fixed stages: record it on the item, validate, dispatch, then
// RejectEpilogue. No case returns early, so the epilogue sees the outcome of every event.
// Validation must precede the switch because the VALID_WEIGHT case reads the ValidItem it may have
// just updated.
void FullLaneItemHandler::ProcessMultLeadItem(ItemMotionStr* Item)
{
    const int nEvent = ItemList.CurrentEvent.Motion.Value();
    RecordEventOnItem(Item);
    MultItemEntryValidation(Item, nEvent, false);

    switch (nEvent)
    {
    case MultLeadEv::SEC_REC_RCV:
    case MultLeadEv::ITEM_TYPE_CHANGE:
        MultItemRecordStep(Item, false);
        break;
    // The dispatch merely traces this event, but MultItemEntryValidation has already run for it,
    // since POS_REC_RCV is in both masks.
    case MultLeadEv::POS_REC_RCV:
        Trace(2, __LINE__, "IH:  A POS record was recieved for a MultLead Item - IMPOSSSIBLE!!");
        break;
    case MultLeadEv::ABORT_RCV:
        RejectDecision(Item);
        break;
    case MultLeadEv::TIMEOUT:
        MultLeadTimeout(Item);
        break;
    case MultLeadEv::REAR_MULTIBREAK:
        if (Item->MultiBreakType != MULTIPLE_ITEM)
        {
            Trace(3, __LINE__, "Activate the ReceivedPFI flag");
            // Read later by MultLeadTimeout, when START_IGNORE_WEIGHT_TIMER decides whether to
            // open the PFI window.
            Item->ReceivedPFI = true;
        }
        break;
    case MultLeadEv::BAG_SENSOR_BREAK:
        // The sensor must stay blocked for the timer's full run: an unbreak stops it, otherwise
        // the expiry comes back as a TIMEOUT event carrying this timer's ID.
        LaneTimer(true, FullLaneTimers::BAG_AREA_SENSOR_TIMER, 1000);
        break;
    case MultLeadEv::BAG_SENSOR_UNBREAK:
        LaneTimer(false, FullLaneTimers::BAG_AREA_SENSOR_TIMER, 0);
        break;
    case MultLeadEv::SAFETY_SENSOR_OPEN:
        SafetySensorOpenDecision(Item, "Safety Sensor Open - Start MULTI_ITEM_BAF processing");
        break;
    case MultLeadEv::VALID_WEIGHT:
        switch (Item->ValidItem)
        {
        case MultLeadVS::VALID:
        // One validated half is enough to process the lead. A lone normal item is stricter and
        // doesn't proceed on VALIDATED_HEIGHT.
        case MultLeadVS::VALIDATED_HEIGHT:
        case MultLeadVS::VALIDATED_WEIGHT:
            Trace(4, __LINE__, "IH:Recv'd Weight valid - Process item");
            ProcessDecision(Item);
            break;
        case MultLeadVS::NOT_VALIDATED:
            // A stable weight without a verdict still moves a merely scanned item on to the front
            // belt; items already further along keep their position.
            if (Item->Position == SCANNED)
                Item->NewPosition = FRONT_BELT;
            break;
        case MultLeadVS::INVALID:
        case MultLeadVS::INVALID_HEIGHT:
        case MultLeadVS::INVALID_WEIGHT:
        case MultLeadVS::INVALID_BREAK_COMBINATION:
        case MultLeadVS::INVALID_MULTIPLE_BREAK:
            RejectDecision(Item);
            break;
        default:
            Trace(2, __LINE__, "FullLaneMotionEventEnum::VALID_WEIGHT::ValidItem Not Handled in ProcessMultiLeadItem: %d",
                  Item->ValidItem);
            break;
        }
        break;
    case MultLeadEv::FRONT_BREAK:
    case MultLeadEv::FRONT_UNBREAK:
    case MultLeadEv::FRONT_ARCH_VALIDATE:
    case MultLeadEv::REAR_BREAK:
    case MultLeadEv::REAR_UNBREAK:
        MultLeadArchEvent(Item, nEvent);
        break;
    default:
        break;
    }

    RejectEpilogue(Item);
}

// For TIMEOUT events, EventData carries the ID of the expired timer.
void FullLaneItemHandler::MultLeadTimeout(ItemMotionStr* Item)
{
    const int nTimer = ItemList.CurrentEvent.EventData;
    switch (nTimer)
    {
    case FullLaneTimers::MULT_BREAK_TIMER:
        Item->RearMultBreakItemDone = true;
        // Equal counts mean the rear arch is clear: 2 breaks and 2 unbreaks go to the bag
        // decision. With 2 breaks and 1 unbreak something still blocks it, so a further timer is
        // started and the multi-break type is reset.
        if (Item->RearBreakCount == Item->RearUnBreakCount)
        {
            Trace(4, __LINE__, "IH:FINAL Validation of MultiITEM - Mult Break Item - %s ", Item->RequestID.c_str());
            BagDecision(Item);
        }
        else
        {
            StartItemTimer(Item, &Item->RearArchBlockedTimeoutID, FullLaneTimers::REAR_ARCH_BLOCKED_TIMER, 1000);
            Trace(4, __LINE__, "MultRearBreakItem Timeout & Rear Arch BLOCKED - Start BAF Timer");
            Item->MultiBreakType = NO_MULTI_BREAK;
        }
        break;
    case FullLaneTimers::FRONT_TO_REAR_ARCH_TIMER:
        BetweenArchesTimeout(Item, EventSeen(Item, MultLeadEv::REAR_BREAK), IsShortItem(Item));
        break;
    case FullLaneTimers::REAR_ARCH_BLOCKED_TIMER:
        RearArchBlockedTimeout(Item, 4, "Multi ITEM -  Start BAF Dialog",
                               "Multi-ITEM BAF Timer expired but Rear Arch  is NOT Blocked!! - IGNORE");
        break;
    case FullLaneTimers::BAG_AREA_SENSOR_TIMER:
        BagAreaSensorTimeout("BAF sensor Blocked!! - Finish processing item",
                             "IH: Bag Area Sensor Timeout  - But Sensor now clear!! - IGNORE");
        break;
    case FullLaneTimers::BREADTAIL_FINAL_VALIDATION_TIMER:
        BreadtailFinalTimeout(Item);
        break;
    case FullLaneTimers::START_IGNORE_WEIGHT_TIMER:
        // The window opens only if no rear break has been seen, a rear multi-break set
        // ReceivedPFI, and the item isn't MULTIPLE_ITEM. Otherwise the timeout changes nothing.
        if (EventSeen(Item, MultLeadEv::REAR_BREAK))
            Trace(3, __LINE__, "IH:  START_IGNORE_WEIGHT_TIMER -  RB already occured OR FU has not  - IGNORE timeout");
        else if (Item->ReceivedPFI && Item->MultiBreakType != MULTIPLE_ITEM)
        {
            Item->PfiWindowActive = true;
            Trace(3, __LINE__, "IH: START_IGNORE_WEIGHT_TIMER - Recvd while in ProcessMultLead");
        }
        break;
    case FullLaneTimers::VALIDATE_PFI_ITEM_TIMER:
        PfiItemTimeout(Item);
        break;
    default:
        Trace(2, __LINE__, "IH: Unknown Timer Timeout  ID - %d", nTimer);
        break;
    }
}
