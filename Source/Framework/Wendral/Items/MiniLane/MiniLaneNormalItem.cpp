// The mini lane's normal item under full security: each event is recorded, the item's
// weight and record validated when the event can change the verdict, and the event then
// decides the item's and the lane's next actions: the not-in-bag supervision after the
// sale, the one-second re-check of a wrong weight, bag removal and its forgiveness.
#include <cstdlib>

#include "CaptureSupport.h"
#include "ItemHandlerLogDataType.h"
#include "MiniLaneItemHandler.h"
#include "SecurityRecordType.h"

// Takes the bare enumerator name, adds the CaptureLevelType scope and passes the __LINE__ of the
// place that logs. Calls must therefore give the level unqualified, such as CAPTURE_LEVEL_DEBUG.
#define MLN_LOG(level, ...) Log(CaptureLevelType::level, __LINE__, __VA_ARGS__)

namespace
{

using MlnSupport = MiniLaneItemHandlerSupport;

// SEC_REC_RCV, POS_REC_RCV, VALID_WEIGHT, ZERO_WGT_SECURITY_TIMEOUT: the events that can change a verdict.
constexpr int kMlnValidationMask = 0x60C;
// SEC_REC_RCV, POS_REC_RCV, VALID_WEIGHT: the re-check after a pause.
constexpr int kMlnRecheckMask = 0x20C;
// One pause lasts a second, so the limits tested by RecheckLimitPassed, which count pauses, come
// out as roughly seconds.
constexpr unsigned long kMlnRecheckPauseMs = 1000;

// An item without a log entry reads as weight 0. It then fails the "> 2" tests for a real weight
// and passes the ">= 0" tests for zero-weight acceptance, so callers need no null check of their
// own.
int MlnMeasured(MiniLaneItemHandler::ItemMotionStr* Item)
{
    return Item->ItemLog != nullptr ? Item->ItemLog->GetMeasuredWeight() : 0;
}

// CurrentState is read as a set of event bits, so this asks whether an event was recorded for the
// item at some time, not whether it is the event being handled now.
bool MlnHad(MiniLaneItemHandler::ItemMotionStr* Item, int nBit)
{
    return (Item->CurrentState & nBit) != 0;
}

// Methods for which a missing item is no failure: the not-in-bag audio stays silent and the final
// expiry turns the item into a pass-around. TRANSPORT_METHOD_NO_ITEM_SECURITY is not in the group,
// although NormalItemSecurityRecord handles it in the same branch, so after the sale it is
// supervised like a validated item.
bool MlnOptional(int nMethod)
{
    return nMethod == TransportMethodDefinition::TRANSPORT_METHOD_OPTIONAL ||
           nMethod == TransportMethodDefinition::TRANSPORT_METHOD_SKIP_SECURITY_CHECK ||
           nMethod == TransportMethodDefinition::TRANSPORT_METHOD_HAND_SCANNER_OVERRIDE;
}

} // namespace

// Runs three steps in a fixed order: validation refreshes ValidWeight and ValidItem, the dispatch
// acts on those fresh verdicts, and the closing step may replace the lane action the dispatch
// chose. The handlers below rely on this order, as they switch on ValidItem without validating
// again, except for the re-check timer, which validates for itself.
void MiniLaneItemHandler::Process1NormalItem(ItemMotionBaseStr* pItem)
{
    // An item of another motion type gives null here and is left untouched, with no action set.
    ItemMotionStr* Item = dynamic_cast<ItemMotionStr*>(pItem);
    if (Item == nullptr)
        return;
    if (DebugItemHandler)
        MLN_LOG(CAPTURE_LEVEL_DEBUG, "IH:TRC:C:Process1NormalItem()");
    const MotionControlEventStr& event = ItemList.CurrentEvent;
    const int nMotion = event.Motion.Value();
    const zelkString strMotion = MiniLaneMotionEventEnum(nMotion).StringOf();

    // Validation step.
    AddEvent(Item, event.Motion, event.EventData, event.EventTime);
    // An aborted item is not validated again, which would overwrite its ABORT_ITEM verdict. The
    // dispatch and the closing step still run for it.
    if (Item->ValidItem == MlnSupport::ABORT_ITEM)
    {
        MLN_LOG(CAPTURE_LEVEL_NORMAL, "IH:Process1NormalItem: Setup Steps skipped - Abort in progress...");
    }
    else
    {
        // Override forces NoWeight on, and the security record case below leaves it alone under
        // Override. That is why the zero-weight acceptances test NoWeight together with !Override:
        // NoWeight by itself does not tell a light item from an overridden one.
        if (Item->Override || Item->NoWeight)
            Item->NoWeight = true;
        MLN_LOG(CAPTURE_LEVEL_DEBUG, "IH:Process1NormalItem: ItemList.CurrentEvent.Motion = %s", strMotion.c_str());
        // A weight verdict that is already settled is not recomputed. NOT_VALIDATED and
        // RECHECK_WEIGHT are the open states, and RecheckPause sets the latter so that a stable
        // weight arriving during the pause is validated at once instead of waiting for the timer.
        // Under Override each event in the mask may validate again.
        const bool bMayValidate =
            (nMotion & kMlnValidationMask) != 0 &&
            (Item->ValidWeight == MlnSupport::NOT_VALIDATED || Item->ValidWeight == MlnSupport::RECHECK_WEIGHT ||
             Item->Override);
        if (!bMayValidate)
        {
            MLN_LOG(CAPTURE_LEVEL_DEBUG, "IH:Process1NormalItem: Skipping Validation due to validation mask: %x", nMotion);
        }
        else if (PreProcessItemWeightStatus(Item, &ItemList.CurrentEvent, kMlnValidationMask) ||
                 (Item->Override && MlnMeasured(Item) > 0))
        {
            // Reached when the pre-process step agrees, or without its consent when an overridden
            // item already has a positive measured weight.
            ValidateNormalItemNow(Item, kMlnValidationMask);
        }
        else
        {
            MLN_LOG(CAPTURE_LEVEL_DEBUG,
                    "IH:Process1NormalItem: Skipping Validation due to PreProcess Step: Validation Mask = %x, "
                    "CurrentEvent = %d",
                    nMotion, static_cast<int>(event.EventData));
        }
        MLN_LOG(CAPTURE_LEVEL_DEBUG, "IH:Process1NormalItem: ItemList.CurrentEvent.Motion = %s", strMotion.c_str());
    }

    // Event dispatch.
    switch (nMotion)
    {
    case MotionEventBaseEnum::TIMEOUT:
        // For a timeout the event data carries the kind of timer, which NormalItemTimer switches
        // on.
        NormalItemTimer(Item, event.EventData);
        break;
    case MotionEventBaseEnum::SEC_REC_RCV:
        // Decided after the validation step, so the new value counts from the later events on: the
        // sale picks its not-in-bag options by it and the timers use it to accept a zero weight.
        if (!Item->Override)
            Item->NoWeight = m_MiniLaneIHSupport->IsItemWeightLess(Item);
        NormalItemSecurityRecord(Item);
        break;
    case MotionEventBaseEnum::ITEM_TYPE_CHANGE:
        // A changed type goes through the same choice of handling as a new security record, but
        // NoWeight keeps its earlier value.
        NormalItemSecurityRecord(Item);
        break;
    case MotionEventBaseEnum::POS_REC_RCV:
        NormalItemSale(Item);
        break;
    case MotionEventBaseEnum::ABORT_RCV:
        // REJECT_ITEM is picked up by the closing step below, which stops the timers and writes
        // the reject reason to the log entry.
        Item->NewAction = REJECT_ITEM;
        ItemList.NewAction = MiniLaneItemHandlerActionEnum::REJECT;
        break;
    case MiniLaneMotionEventEnum::ZERO_WGT_SECURITY_TIMEOUT:
        MLN_LOG(CAPTURE_LEVEL_WARNING,
                "IH:Process1NormalItem: ZERO_WGT_SECURITY_TIMEOUT event occurred !! - validate with zero weight");
        // This timer is armed by NormalItemSale. Its event is part of the validation mask, so
        // validation has had its chance above, and the result is then handled just as if the scale
        // had reported a stable weight.
        NormalItemWeight(Item);
        break;
    case MotionEventBaseEnum::VALID_WEIGHT:
        NormalItemWeight(Item);
        break;
    default:
        break;
    }

    // Closing step.
    if (Item->NewAction == REJECT_ITEM)
    {
        // The not-in-bag and between-arches timers must not fire for an item that is being
        // rejected. Clearing the ids keeps a later kill from acting on a stale one.
        KillItemActionTimer(Item->ItemTimeoutID);
        Item->ItemTimeoutID = 0;
        KillItemActionTimer(Item->BetweenArchesTimeoutID);
        Item->BetweenArchesTimeoutID = 0;
        if (Item->ItemLog != nullptr)
        {
            Item->ItemLog->SetValidationStatus(ConvertRejectReason(Item, Item->ValidItem, __LINE__));
            MLN_LOG(CAPTURE_LEVEL_NORMAL, "IH:Process1NormalItem: Reject Item  ItemID - %d,  Reject Type - %s",
                    Item->ItemIndex, Item->ItemLog->GetValidationStatus().StringOf().c_str());
        }
    }
    // An overridden item lets the lane go on only once it is sold and weighs more than 2. A valid
    // verdict is not enough, since such an item can be valid with nothing on the scale. Otherwise
    // the lane action from the dispatch stands.
    if (Item->Override)
    {
        if (MlnHad(Item, MotionEventBaseEnum::POS_REC_RCV) && MlnMeasured(Item) > 2)
            ItemList.NewAction = MiniLaneItemHandlerActionEnum::EVALUATE_NEW_LEAD;
    }
    else if (Item->ValidWeight == MlnSupport::VALID)
    {
        // Replaces what the dispatch chose: a sale with a valid weight asks for PROCESS_LEAD_ITEM
        // and leaves here as EVALUATE_NEW_LEAD. A stop requested by RecheckPause survives because
        // that method also moves ValidWeight to RECHECK_WEIGHT. RecheckExpired depends on this
        // line, as it sets just ValidWeight on success and no lane action.
        ItemList.NewAction = MiniLaneItemHandlerActionEnum::EVALUATE_NEW_LEAD;
    }
    if (DebugItemHandler)
        MLN_LOG(CAPTURE_LEVEL_DEBUG, "IH:TRC:E:Process1NormalItem()");
}

// Stores the weight verdict before the item verdict is asked for, so ValidateItem is handed an
// item whose ValidWeight is already current. Both fields are overwritten, so a verdict set by an
// earlier handler, such as RECHECK_WEIGHT, does not outlive this call.
void MiniLaneItemHandler::ValidateNormalItemNow(ItemMotionStr* Item, int nMask)
{
    Item->ValidWeight =
        static_cast<ValidationState>(m_MiniLaneIHSupport->ValidateWeight(Item, &ItemList.CurrentEvent, nMask));
    Item->ValidItem = static_cast<ValidationState>(m_MiniLaneIHSupport->ValidateItem(Item, Item->SecPtr));
    if (DebugItemHandler)
        MLN_LOG(CAPTURE_LEVEL_DEBUG, "IH:Process1NormalItem: Result of Validate Weight ( %s ) and Item ( %s )",
                GetValidationStateString(Item->ValidWeight).c_str(), GetValidationStateString(Item->ValidItem).c_str());
}

// Asked afresh on each call and not kept in the item, so two events of the same item may see
// different methods if the lane's state has changed between them. Callers that need one consistent
// answer hold it in a local.
int MiniLaneItemHandler::NormalItemTransportMethod(ItemMotionStr* Item)
{
    return m_MiniLaneIHSupport->GetTransportMethod(Item, &ItemList).Value();
}

// Two switches run one after the other and write the same fields: first the item type, then the
// transport method. Where both set the handling or the lane action, the transport method's choice
// stands, so a new type or method has to be checked against both.
void MiniLaneItemHandler::NormalItemSecurityRecord(ItemMotionStr* Item)
{
    const int TM = NormalItemTransportMethod(Item);
    ItemHandlerLogDataType* pLog = Item->ItemLog;
    switch (Item->ItemType.Value())
    {
    // These types ask for nothing special here and leave the whole decision to the transport
    // method.
    case ItemTypeDefinitionEnum::NORMAL:
    case ItemTypeDefinitionEnum::VARIABLE_WEIGHT:
    case ItemTypeDefinitionEnum::QUANTITY_REQUIRED:
    case ItemTypeDefinitionEnum::PRICE_DEPT:
        break;
    case ItemTypeDefinitionEnum::WEIGHT_REQUIRED:
        Item->NewAction = NO_ITEM_ACTION;
        ItemList.NewAction = MiniLaneItemHandlerActionEnum::NO_LANE_ACTION;
        if (TM == TransportMethodDefinition::TRANSPORT_METHOD_PASS_AROUND ||
            TM == TransportMethodDefinition::TRANSPORT_METHOD_NO_ITEM_SECURITY ||
            TM == TransportMethodDefinition::TRANSPORT_METHOD_SKIP_SECURITY_CHECK)
        {
            // The two log flags are opposites in this branch: a skipped check is logged as skipped
            // and not flagged for the cart check, while the other two methods are flagged for the
            // cart check and not logged as skipped.
            const bool bSkip = TM == TransportMethodDefinition::TRANSPORT_METHOD_SKIP_SECURITY_CHECK;
            if (pLog != nullptr)
            {
                pLog->SetPassAround(true);
                pLog->SetFlagWithCheckCart(!bSkip);
                pLog->SetSkippedItemSecurityCheck(bSkip);
            }
            Item->ItemHandlingType = PASS_AROUND_HANDLING;
            if (bSkip)
                MLN_LOG(CAPTURE_LEVEL_NORMAL, "IH:Process1NormalItem: Security Record Recv'd / SKIP SECURITY - No Lane "
                                              "MOTION    Item Handling is forced to Normal");
            else
                MLN_LOG(CAPTURE_LEVEL_NORMAL, "IH:Process1NormalItem: Security Record Recv'd / TM is Pass Around - No "
                                              "Lane MOTION    Item Handling is forced to Normal");
        }
        else
        {
            Item->ItemHandlingType = SHOPPER_ENTRY_HANDLING;
            MLN_LOG(CAPTURE_LEVEL_DEBUG, "IH:Process1NormalItem: Shopper Entry Req'd - Do Not Process YET");
        }
        break;
    default:
        MLN_LOG(CAPTURE_LEVEL_ERROR, "IH:Process1NormalItem: INVALID Item Type - %s", Item->ItemType.StringOf().c_str());
        // An unknown type leaves before the transport method is looked at, so neither action is
        // changed. An unknown transport method, in contrast, is logged at the end and keeps
        // whatever the type branch has set.
        return;
    }

    switch (TM)
    {
    case TransportMethodDefinition::TRANSPORT_METHOD_VALIDATION_REQUIRED:
        ItemList.NewAction = MiniLaneItemHandlerActionEnum::PROCESS_LEAD_ITEM;
        Item->ItemHandlingType = NORMAL_HANDLING;
        MLN_LOG(CAPTURE_LEVEL_NORMAL,
                "IH:Process1NormalItem: Security Record Recv'd / TM is Pass Thru  HandlingType is -  %d    ItemAction "
                "is -  %d",
                static_cast<int>(Item->ItemHandlingType), static_cast<int>(Item->NewAction));
        break;
    case TransportMethodDefinition::TRANSPORT_METHOD_SKIP_SECURITY_CHECK:
        // The log mark is the one thing that sets this method apart here. It then falls through to
        // share the handling of the optional methods.
        if (pLog != nullptr)
            pLog->SetSkippedItemSecurityCheck(true);
        [[fallthrough]];
    case TransportMethodDefinition::TRANSPORT_METHOD_OPTIONAL:
    case TransportMethodDefinition::TRANSPORT_METHOD_NO_ITEM_SECURITY:
    case TransportMethodDefinition::TRANSPORT_METHOD_HAND_SCANNER_OVERRIDE:
        // The lane may move the item without waiting for a weight. Item->NewAction is not written
        // here, so the item's own action comes later from the sale or the timers.
        ItemList.NewAction = MiniLaneItemHandlerActionEnum::PROCESS_LEAD_ITEM;
        Item->ItemHandlingType = NORMAL_HANDLING;
        MLN_LOG(CAPTURE_LEVEL_NORMAL,
                "IH:Process1NormalItem: Security Record Recv'd / TM is Optional   HandlingType is -  %d    ItemAction "
                "is -  %d",
                static_cast<int>(Item->ItemHandlingType), static_cast<int>(Item->NewAction));
        break;
    case TransportMethodDefinition::TRANSPORT_METHOD_PASS_AROUND:
        if (pLog != nullptr)
        {
            pLog->SetPassAround(true);
            pLog->SetFlagWithCheckCart(true);
            pLog->SetSkippedItemSecurityCheck(false);
        }
        // The item does not travel on the lane, so neither the item nor the lane gets an action.
        // The lane's item weight is taken from the log, or is 0 without one.
        Item->NewAction = NO_ITEM_ACTION;
        ItemList.NewAction = MiniLaneItemHandlerActionEnum::NO_LANE_ACTION;
        Item->ItemHandlingType = PASS_AROUND_HANDLING;
        ItemList.ItemWeight = MlnMeasured(Item);
        MLN_LOG(CAPTURE_LEVEL_NORMAL, "IH:Process1NormalItem: Security Record Recv'd / TM is Pass Around - No Lane "
                                      "MOTION    Item Handling is forced to Normal");
        break;
    default:
        MLN_LOG(CAPTURE_LEVEL_ERROR, "IH:Process1NormalItem: Invalid Transport Method  -  %s",
                TransportMethodDefinition(TM).StringOf().c_str());
        break;
    }
}

// The not-in-bag option set by its option names.
void MiniLaneItemHandler::ApplyNotInBagSet(ItemMotionStr* Item, const char* szTimes, const char* szAudio1,
                                           const char* szAudio2, const char* szAdd)
{
    // The times are kept in seconds, and the users of these fields multiply by 1000 when they arm
    // a timer. The four values belong together: NormalItemSale derives the zero-weight delay from
    // all of them, and NotInBagExpired plays the rounds by them.
    Item->NumTimesToPlayNIBAudio = m_Config.GetOptionInt(szTimes);
    Item->NIBTimeoutAudio1 = m_Config.GetOptionInt(szAudio1);
    Item->NIBTimeoutAudio2 = m_Config.GetOptionInt(szAudio2);
    Item->AddlValidationT = m_Config.GetOptionInt(szAdd);
}

// Acts on the verdict that the validation step has just reached. An unweighed item is put under
// not-in-bag supervision, a good one is processed, a wrong one is reported and paused, and a
// negative weight goes through the bag removal tolerance.
void MiniLaneItemHandler::NormalItemSale(ItemMotionStr* Item)
{
    const int TM = NormalItemTransportMethod(Item);
    MLN_LOG(CAPTURE_LEVEL_NORMAL,
            "IH:Process1NormalItem: Reset ExceptionTimerCount due to POS REC RECEIVED.  Current Validation State: %d",
            static_cast<int>(Item->ValidItem));
    // The re-check limits count pauses after the sale, so the count starts from zero here. Without
    // the reset, a value left from before would shorten the shopper's time to correct the item.
    Item->ItemExceptionTimerCount = 0;
    switch (Item->ValidItem)
    {
    case MlnSupport::NOT_VALIDATED:
    {
        // Action is the item's action in force and NewAction the one requested. An item that is
        // already doing something is not started again, but its supervision timers are still set
        // below.
        if (Item->Action == NO_ITEM_ACTION)
        {
            if (TM == TransportMethodDefinition::TRANSPORT_METHOD_VALIDATION_REQUIRED)
            {
                Item->NewAction = PROCESS_ITEM;
                ItemList.NewAction = MiniLaneItemHandlerActionEnum::PROCESS_LEAD_ITEM;
                MLN_LOG(CAPTURE_LEVEL_NORMAL, "IH:Process1NormalItem: POS recv'd & Weight Not validated");
            }
            else
            {
                MLN_LOG(CAPTURE_LEVEL_DEBUG, "IH:Process1NormalItem: POS recv'd Weight Not validated - TM OPT - wait "
                                             "for item placed in bag or NOT");
            }
        }
        SecurityRecordType* pSec = Item->SecPtr;
        // The first matching case wins, so the order matters: transport method, then new item,
        // then variable weight without active records, then light items. An optional item that is
        // also new gets the optional set.
        if (TM == TransportMethodDefinition::TRANSPORT_METHOD_OPTIONAL && m_SkipBaggingActive)
        {
            // With all four at zero the delay below is 0 seconds and the belt timer runs for 500
            // ms, so an optional item is settled almost at once when bagging is skipped. Under
            // Override the delay is 2 seconds instead.
            Item->NumTimesToPlayNIBAudio = Item->NIBTimeoutAudio1 = Item->NIBTimeoutAudio2 = Item->AddlValidationT = 0;
            MLN_LOG(CAPTURE_LEVEL_NORMAL, "IH:Process1NormalItem: m_SecMon_NumNIBforTransportOptionalItems = %d",
                    m_Config.GetOptionInt("NumNIBforTransportOptionalItems"));
        }
        else if (MlnOptional(TM))
        {
            ApplyNotInBagSet(Item, "NumNIBforTransportOptionalItems", "NIBTransOptItemsAudio1", "NIBTransOptItemsAudio2",
                             "AddlTransOptItemsTime");
            MLN_LOG(CAPTURE_LEVEL_NORMAL,
                    "IH:Process1NormalItem: NumNIBforTransportOptionalItems = Times:%d, Aud1=%d, Aud2=%d, Add=%d",
                    Item->NumTimesToPlayNIBAudio, Item->NIBTimeoutAudio1, Item->NIBTimeoutAudio2, Item->AddlValidationT);
        }
        else if (pSec != nullptr && pSec->GetNewItemDetected())
        {
            // A new item, a variable weight item without active records and a light item still
            // being learned share this option set. The three branches differ in their trace alone.
            ApplyNotInBagSet(Item, "NumNIBforNewNoActiveItems", "NIBNewNoActiveItemsAudio1",
                             "NIBNewNoActiveItemsAudio2", "AddlNewNoActiveItemsTime");
            MLN_LOG(CAPTURE_LEVEL_NORMAL, "IH:Process1NormalItem: New Item; NIB = %d", Item->NumTimesToPlayNIBAudio);
        }
        else if (Item->ItemType.Value() == ItemTypeDefinitionEnum::VARIABLE_WEIGHT &&
                 !m_MiniLaneIHSupport->GetVariableWeightRecordsActive(pSec))
        {
            ApplyNotInBagSet(Item, "NumNIBforNewNoActiveItems", "NIBNewNoActiveItemsAudio1",
                             "NIBNewNoActiveItemsAudio2", "AddlNewNoActiveItemsTime");
            MLN_LOG(CAPTURE_LEVEL_NORMAL, "IH:Process1NormalItem: Num Active Type2 Prices = 0; NIB = %d",
                    Item->NumTimesToPlayNIBAudio);
        }
        else if (Item->NoWeight && pSec != nullptr && pSec->GetLearning())
        {
            // Must be tested before the plain NoWeight case that follows, which would otherwise
            // catch these items and give them the light-item times.
            ApplyNotInBagSet(Item, "NumNIBforNewNoActiveItems", "NIBNewNoActiveItemsAudio1",
                             "NIBNewNoActiveItemsAudio2", "AddlNewNoActiveItemsTime");
            MLN_LOG(CAPTURE_LEVEL_NORMAL, "IH:Process1NormalItem: Wide Range = %d", Item->NumTimesToPlayNIBAudio);
        }
        else if (Item->NoWeight)
        {
            ApplyNotInBagSet(Item, "NumNIBforLightItems", "NIBLightItemsAudio1", "NIBLightItemsAudio2",
                             "AddlLightItemsTime");
            MLN_LOG(CAPTURE_LEVEL_NORMAL, "IH:Process1NormalItem: m_SecMon_NumNIBforLightItems = %d",
                    Item->NumTimesToPlayNIBAudio);
        }
        else
        {
            ApplyNotInBagSet(Item, "NumNIBforGeneralItems", "NIBGeneralItemsAudio1", "NIBGeneralItemsAudio2",
                             "AddlGeneralItemsTime");
            MLN_LOG(CAPTURE_LEVEL_NORMAL, "IH:Process1NormalItem: m_SecMon_NumNIBforGeneralItems = %d",
                    Item->NumTimesToPlayNIBAudio);
        }
        // Covers the first wait, the further rounds and the additional time. With 2 rounds, 10 s
        // for the first, 5 s for the second and 3 s additional, it is 3 + 10 + (2 - 1) * 5 = 18
        // seconds. Override uses a flat 2 seconds whatever the options say.
        const int nDelay = Item->Override ? 2
                                          : Item->AddlValidationT + Item->NIBTimeoutAudio1 +
                                                (Item->NumTimesToPlayNIBAudio - 1) * Item->NIBTimeoutAudio2;
        if (m_ControllingSource != nullptr)
            m_ControllingSource->TimerControl(SET_TIMER, ZERO_WGT_SECURITY_TIMER,
                                              static_cast<unsigned long>(nDelay) * 1000, 0, 1);
        MLN_LOG(CAPTURE_LEVEL_NORMAL, "IH:Process1NormalItem: ZeroWgtTimer set for %d seconds", nDelay);
        // With rounds to play, the belt timer first runs to the first audio, 10 s in the example
        // above. With none it runs half a second past the zero-weight timer, so that event has its
        // chance to validate before NotInBagExpired gives the final verdict.
        const unsigned long nLength = Item->NumTimesToPlayNIBAudio != 0
                                          ? static_cast<unsigned long>(Item->NIBTimeoutAudio1) * 1000
                                          : static_cast<unsigned long>((nDelay + 0.5) * 1000);
        Item->ItemTimeoutID = SetItemActionTimer(ITEM_ON_BELT_TIMER, Item->IHItemIndex, nLength);
        MLN_LOG(CAPTURE_LEVEL_NORMAL, "IH:Process1NormalItem: NotinBag1Timer set for %d seconds", Item->NIBTimeoutAudio1);
        break;
    }
    case MlnSupport::VALID:
    case MlnSupport::VALIDATED_WEIGHT:
        MLN_LOG(CAPTURE_LEVEL_DEBUG, "IH:Process1NormalItem: POS recv'd Weight valid - Process item");
        if (!Item->Override)
        {
            Item->NewAction = PROCESS_ITEM;
            ItemList.NewAction = MiniLaneItemHandlerActionEnum::PROCESS_LEAD_ITEM;
            // The item was held until its weight became stable. The verdict is in, so the pending
            // timer would otherwise report a timeout for an item already being processed.
            if (Item->Action == HOLD_FOR_VALIDATION)
            {
                KillItemActionTimer(Item->WaitForStableWgtTimeoutID);
                Item->WaitForStableWgtTimeoutID = 0;
            }
        }
        else if (MlnMeasured(Item) < 3)
        {
            // An overridden item with no real weight yet is held for a moment. Two things release
            // it: a stable weight above 2 in NormalItemWeight, or the expiry of the timer set
            // below, on which NotInBagExpired processes it without playing audio.
            Item->NumTimesToPlayNIBAudio = Item->NIBTimeoutAudio1 = Item->NIBTimeoutAudio2 = Item->AddlValidationT = 0;
            Item->NewAction = HOLD_FOR_VALIDATION;
            ItemList.NewAction = MiniLaneItemHandlerActionEnum::STOP_FOR_VALIDATION;
            MLN_LOG(CAPTURE_LEVEL_DEBUG, "IH:Process1NormalItem: POS recv'd Weight SA Mode Item Process - with zero "
                                         "weight, wait before Processing item");
            // The length is read straight from the option, because the item's own audio times have
            // just been set to zero.
            Item->ItemTimeoutID = SetItemActionTimer(
                ITEM_ON_BELT_TIMER, Item->IHItemIndex,
                static_cast<unsigned long>(m_Config.GetOptionInt("NIBGeneralItemsAudio1")) * 1000);
            MLN_LOG(CAPTURE_LEVEL_NORMAL, "IH:Process1NormalItem: NotinBag1Timer set for %d seconds",
                    Item->NIBTimeoutAudio1);
        }
        else
        {
            MLN_LOG(CAPTURE_LEVEL_DEBUG, "IH:Process1NormalItem: POS recv'd Weight SA Mode Item Process - with "
                                         "non-zero weight = %d, Validate item",
                    MlnMeasured(Item));
            Item->NewAction = PROCESS_ITEM;
            ItemList.NewAction = MiniLaneItemHandlerActionEnum::EVALUATE_NEW_LEAD;
        }
        break;
    case MlnSupport::INVALID:
    case MlnSupport::INVALID_WEIGHT:
        // The report comes before the pause because it sets the correction state to ICS_INVALID.
        // RecheckExpired then sees that the shopper has already been told and does not send the
        // wrong item message each second.
        WrongItemReport(Item);
        RecheckPause(Item, CaptureLevelType::CAPTURE_LEVEL_NORMAL,
                     "IH:Process1NormalItem: Weight INVALID -- PAUSE to see if shopper Fixes!!");
        break;
    case MlnSupport::BAG_REMOVAL:
        MLN_LOG(CAPTURE_LEVEL_DEBUG, "IH:Process1NormalItem: Process BAG_REMOVAL on POS_REC_RCV ( EBR )");
        // A tolerance below 1 turns forgiveness off: the first removal is reported and the item is
        // paused, without touching the count.
        if (m_iConfig_EarlyBagRemovalTolerance < 1)
        {
            EarlyBagRemovalReport(Item, "IH:Process1NormalItem: Sending Early Bag Removal");
            RecheckPause(Item, CaptureLevelType::CAPTURE_LEVEL_NORMAL,
                         "IH:Process1NormalItem: Weight INVALID AND NEGATIVE !!-- Put up Early Bag Removal Dialog!!");
            break;
        }
        CountEarlyBagRemoval();
        // The count includes the removal just recorded. With a tolerance of 2, counts 1 and 2 are
        // forgiven and count 3 brings the report and the pause.
        if (EarlyBagRemovalCount > m_iConfig_EarlyBagRemovalTolerance)
        {
            MLN_LOG(CAPTURE_LEVEL_WARNING, "IH:Process1NormalItem: EBR-F threshold reached - trigger EBR");
            EarlyBagRemovalReport(Item, "IH:Process1NormalItem: Sending Early Bag Removal(EBR)");
            RecheckPause(Item, CaptureLevelType::CAPTURE_LEVEL_NORMAL,
                         "IH:Process1NormalItem: Weight INVALID AND NEGATIVE !!-- Put up Early Bag Removal Dialog!!(EBR)");
        }
        else
        {
            MLN_LOG(CAPTURE_LEVEL_DEBUG, "IH:Process1NormalItem: EBR-F Active: Ignore EARLY BAG_REMOVAL.  EarlyBagRemovalCount=%d",
                    EarlyBagRemovalCount);
            // Forgiveness does not make the weight good. The item is stored as INVALID_WEIGHT and
            // the lane accepts it as an invalid one, so no pause follows and the lane keeps
            // moving.
            Item->ValidItem = MlnSupport::INVALID_WEIGHT;
            ItemList.NewAction = MiniLaneItemHandlerActionEnum::ACCEPT_INVALID_SECURITY;
            MLN_LOG(CAPTURE_LEVEL_WARNING, "IH:Process1NormalItem: Sending Early Bag Removal Forgiveness(EBR)");
            SendSecurityMonitorMessage(EARLY_BAG_FORGIVENESS, ItemList.TotalWeight - ItemList.NoActiveItemWeight,
                                       ItemList.NoActiveItemWeight, m_bSendEarlyBagRemovalEvent);
        }
        break;
    case MlnSupport::MAX_WEIGHT:
        // The verdict is left at MAX_WEIGHT, and the lane goes on with the item as accepted but
        // not validated.
        ItemList.NewAction = MiniLaneItemHandlerActionEnum::ACCEPT_INVALID_SECURITY;
        break;
    default:
        MLN_LOG(CAPTURE_LEVEL_WARNING,
                "IH:Process1NormalItem: MotionEventBaseEnum::POS_REC_RCV:: Item Validation Not Handled in "
                "Process1NormalItem: %d",
                static_cast<int>(Item->ValidItem));
        break;
    }
}

// ---- Shared steps ----

void MiniLaneItemHandler::RecheckPause(ItemMotionStr* Item, CaptureLevelType::ContainedValues eLevel,
                                       const char* szTrace)
{
    // Both verdicts become RECHECK_WEIGHT, which reopens validation for the next event and keeps
    // the closing step from replacing the stop below. The old verdict is lost here, so the reason
    // for the failure lives on in CorrectionState alone. Callers that need the verdict must read
    // it before this call.
    Item->PauseForValidWgtTimeoutID = SetItemActionTimer(PAUSE_FOR_VALID_WGT_TIMER, Item->IHItemIndex, kMlnRecheckPauseMs);
    Item->NewAction = HOLD_FOR_VALIDATION;
    ItemList.NewAction = MiniLaneItemHandlerActionEnum::STOP_FOR_VALIDATION;
    Item->ValidItem = MlnSupport::RECHECK_WEIGHT;
    Item->ValidWeight = MlnSupport::RECHECK_WEIGHT;
    // Callers pass an empty text when they write their own trace with the pause count after this
    // call.
    if (szTrace != nullptr && *szTrace != 0)
        Log(CaptureLevelType(eLevel), __LINE__, "%s", szTrace);
}

// Stops the not-in-bag supervision, since something is on the scale and the reminder audio would
// be wrong. The message carries the lane's weight above its base: a total of 1250 over a base of
// 1000 is sent as 250.
void MiniLaneItemHandler::WrongItemReport(ItemMotionStr* Item)
{
    Item->CorrectionState = MiniLaneCorrectionStateEnum::ICS_INVALID;
    KillItemActionTimer(Item->ItemTimeoutID);
    Item->ItemTimeoutID = 0;
    SendSecurityMonitorMessage(WRONG_ITEM, ItemList.TotalWeight - ItemList.NoActiveItemWeight,
                               ItemList.NoActiveItemWeight, false);
}

// Also ends the not-in-bag supervision. The flag is passed on first and cleared afterwards, so the
// first report sends it as set and later ones as false, until SendEarlyBagReplaced sets it again.
void MiniLaneItemHandler::EarlyBagRemovalReport(ItemMotionStr* Item, const char* szTrace)
{
    Item->CorrectionState = MiniLaneCorrectionStateEnum::ICS_EARLY_BAG_REMOVAL;
    KillItemActionTimer(Item->ItemTimeoutID);
    Item->ItemTimeoutID = 0;
    MLN_LOG(CAPTURE_LEVEL_WARNING, "%s", szTrace);
    SendSecurityMonitorMessage(EARLY_BAG_REMOVAL, ItemList.TotalWeight - ItemList.NoActiveItemWeight,
                               ItemList.NoActiveItemWeight, m_bSendEarlyBagRemovalEvent);
    m_bSendEarlyBagRemovalEvent = false;
}

// One removal can be seen twice, on the weight event and again on the sale. EarlyBagRemovalUpdated
// lets just the first of them raise the count, so the tolerance is not used up twice by the same
// removal.
void MiniLaneItemHandler::CountEarlyBagRemoval()
{
    if (EarlyBagRemovalUpdated < 1)
    {
        ++EarlyBagRemovalCount;
        ++EarlyBagRemovalUpdated;
        LogItemHandlerDebugEvents("EBR-F Active - Setting = %d, Count = %d", m_iConfig_EarlyBagRemovalTolerance,
                                  EarlyBagRemovalCount);
        MLN_LOG(CAPTURE_LEVEL_DEBUG, "IH:Process1NormalItem: EBR-F Active - Setting = %d, Count = %d",
                m_iConfig_EarlyBagRemovalTolerance, EarlyBagRemovalCount);
    }
    else
    {
        MLN_LOG(CAPTURE_LEVEL_DEBUG, "IH:Process1NormalItem: EBR Already updated - Setting = %d, Count = %d",
                m_iConfig_EarlyBagRemovalTolerance, EarlyBagRemovalCount);
    }
}

// The verdict records why the item failed, while the lane action lets it pass all the same. Used
// when the waiting time is over and the sale is known.
void MiniLaneItemHandler::AcceptInvalid(ItemMotionStr* Item, ValidationState eVerdict)
{
    Item->ValidItem = eVerdict;
    ItemList.NewAction = MiniLaneItemHandlerActionEnum::ACCEPT_INVALID_SECURITY;
}

// Accepts an item that is expected to weigh next to nothing. ValidWeight is not changed, so the
// closing step may not ask for a new lead by itself and the lane action has to be set here.
void MiniLaneItemHandler::AcceptZeroWeight(ItemMotionStr* Item)
{
    Item->ValidItem = MlnSupport::VALID;
    ItemList.NewAction = MiniLaneItemHandlerActionEnum::EVALUATE_NEW_LEAD;
    ItemList.ItemWeight = MlnMeasured(Item);
    MLN_LOG(CAPTURE_LEVEL_NORMAL, "IH:Process1NormalItem: Item Logged as Validated Zero weight...");
    ItemList.ValidatedItemsInTheOrder = true;
}

// Rearms the removal flag before sending, so that a further removal of the bag is passed on as a
// new event. The replaced message itself always carries false.
void MiniLaneItemHandler::SendEarlyBagReplaced()
{
    m_bSendEarlyBagRemovalEvent = true;
    MLN_LOG(CAPTURE_LEVEL_WARNING, "IH:Process1NormalItem: Sending Early Bag Replaced");
    SendSecurityMonitorMessage(EARLY_BAG_REPLACED, ItemList.TotalWeight - ItemList.NoActiveItemWeight,
                               ItemList.NoActiveItemWeight, false);
}

// ---- Timers ----

void MiniLaneItemHandler::NormalItemTimer(ItemMotionStr* Item, int nKind)
{
    // Zero-weight acceptance needs a light item, no Override and a reading that is not negative. A
    // negative one means that something was taken off, which must not pass as a light item.
    const bool bZeroAccept = Item->NoWeight && !Item->Override && MlnMeasured(Item) >= 0;
    const char* const szNoSaleYet =
        "IH:Process1NormalItem: About to send ACCEPT_INVALID_SECURITY but no POS record yet -- PAUSE, again ( num - %d ) ";
    switch (nKind)
    {
    case ITEM_ON_BELT_TIMER:
        NotInBagExpired(Item);
        break;
    case WAIT_FOR_STABLE_WGT_TIME:
        // The order of the tests sets the outcome: a light item is accepted first, an item that
        // has had a stable weight needs nothing, and a sold item without one counts as not placed
        // in the bag. Without a sale there is nothing to accept yet, so the item is paused again.
        if (bZeroAccept)
            AcceptZeroWeight(Item);
        else if (MlnHad(Item, MotionEventBaseEnum::VALID_WEIGHT))
            MLN_LOG(CAPTURE_LEVEL_DEBUG, "IH:Process1NormalItem: Got WaitForStableWgt Timeout but item HAS stable weight!!");
        else if (MlnHad(Item, MotionEventBaseEnum::POS_REC_RCV))
            AcceptInvalid(Item, MlnSupport::NOT_PLACED_IN_BAG);
        else
        {
            RecheckPause(Item, CaptureLevelType::CAPTURE_LEVEL_NORMAL, "");
            MLN_LOG(CAPTURE_LEVEL_NORMAL, szNoSaleYet, Item->ItemExceptionTimerCount);
        }
        break;
    case PAUSE_FOR_VALID_WGT_TIMER:
        RecheckExpired(Item);
        break;
    default:
        MLN_LOG(CAPTURE_LEVEL_WARNING, "IH:Process1NormalItem: Unknown Timer Timeout  ID - %d", nKind);
        break;
    }
}

// Counts the rounds of the not-in-bag timer. With 2 rounds of 10 s and 5 s and 3 s additional, the
// first expiry plays audio 1 and starts the 5 s period, the second plays audio 2 and starts a last
// wait of 3.5 s, and the third gives the verdict. That is 18.5 s in all, half a second after the
// zero-weight timer.
void MiniLaneItemHandler::NotInBagExpired(ItemMotionStr* Item)
{
    if (Item->Override)
    {
        // Under Override this timer was just a short wait for a weight, so its expiry processes
        // the item with no audio and no verdict.
        Item->NewAction = PROCESS_ITEM;
        ItemList.NewAction = MiniLaneItemHandlerActionEnum::EVALUATE_NEW_LEAD;
        return;
    }
    const int TM = NormalItemTransportMethod(Item);
    // Timer ids are spread over three values by the item index, so index 7 uses the base id plus
    // 1. The id is stored in the item so that the reports and a valid weight can stop this timer.
    const unsigned int nId = ITEM_ON_BELT_TIMER + Item->IHItemIndex % 3;
    ++Item->ItemNotInBagTimeoutCount;
    Item->ItemTimeoutID = nId;
    // With no rounds configured, the count goes straight to 2 and the last wait is marked as done.
    // The first-round block is then skipped and the verdict falls on this very expiry.
    if (Item->NumTimesToPlayNIBAudio == 0)
    {
        ++Item->ItemNotInBagTimeoutCount;
        Item->bNIBBufferElapsed = true;
    }
    if (Item->ItemNotInBagTimeoutCount == 1)
    {
        if (Item->NIBTimeoutAudio2 != 0)
        {
            // The period is given as both delay and interval because this method does not arm the
            // timer again between rounds. It runs until it is killed below.
            const unsigned long nRepeat = static_cast<unsigned long>(Item->NIBTimeoutAudio2) * 1000;
            if (m_ControllingSource != nullptr)
                m_ControllingSource->TimerControl(SET_TIMER, nId, nRepeat, nRepeat, -1);
        }
        else
        {
            // Without a second audio time there is no second round to wait for, so the count moves
            // on as if it had passed.
            Item->ItemNotInBagTimeoutCount = 2;
        }
        Item->bNIBBufferElapsed = false;
        MLN_LOG(CAPTURE_LEVEL_NORMAL, "IH:Process1NormalItem: SETUP For NIB2 Timer - interval length - %d",
                Item->NIBTimeoutAudio2);
        if (!MlnOptional(TM))
            SendMsg2Ctrl(PLAY_NOT_ON_BELT_AUDIO1_MSG, "");
    }
    if (Item->ItemNotInBagTimeoutCount > 1)
    {
        MLN_LOG(CAPTURE_LEVEL_NORMAL, "IH:Process1NormalItem: ItemNotInBagTimeoutCount = %d",
                Item->ItemNotInBagTimeoutCount);
        // For a light item an empty scale is no proof that it is missing, so its verdict and
        // correction state are kept and it can still be accepted with zero weight below.
        if (!Item->NoWeight)
        {
            Item->ValidItem = MlnSupport::NOT_VALIDATED;
            Item->CorrectionState = MiniLaneCorrectionStateEnum::ICS_NOT_IN_BAG;
        }
        if (Item->ItemNotInBagTimeoutCount <= Item->NumTimesToPlayNIBAudio && !MlnOptional(TM))
            SendMsg2Ctrl(PLAY_NOT_ON_BELT_AUDIO2_MSG, "");
    }
    // Rounds are still to come, so the timer keeps running. With a single round the first expiry
    // already passes this test: 1 is not below 1.
    if (Item->ItemNotInBagTimeoutCount < Item->NumTimesToPlayNIBAudio)
        return;

    // The repeating timer has to stop before the same id is used for the last wait, and also
    // before a verdict, or it would fire again for a settled item.
    if (m_ControllingSource != nullptr)
        m_ControllingSource->TimerControl(KILL_TIMER, nId, 0, 0, 0);
    // The flag makes the last wait happen once. The first pass starts it and leaves, and the
    // expiry that follows finds the flag set and goes on to the verdict.
    if (!Item->bNIBBufferElapsed)
    {
        if (m_ControllingSource != nullptr)
            m_ControllingSource->TimerControl(SET_TIMER, nId,
                                              static_cast<unsigned long>((Item->AddlValidationT + 0.5) * 1000), 0, 1);
        Item->bNIBBufferElapsed = true;
        return;
    }
    // An optional item that never reached the bag is no failure. It is taken as carried past the
    // lane and flagged for the cart check, unless the method says to skip security.
    if (MlnOptional(TM))
    {
        const bool bSkip = TM == TransportMethodDefinition::TRANSPORT_METHOD_SKIP_SECURITY_CHECK;
        MLN_LOG(CAPTURE_LEVEL_NORMAL, "IH:Process1NormalItem: Item Handling Type changed from Optional to Pass Around");
        if (Item->ItemLog != nullptr)
        {
            Item->ItemLog->SetPassAround(true);
            Item->ItemLog->SetFlagWithCheckCart(!bSkip);
            Item->ItemLog->SetSkippedItemSecurityCheck(bSkip);
        }
        Item->NewAction = PASS_AROUND_COMPLETE;
        ItemList.NewAction = MiniLaneItemHandlerActionEnum::EVALUATE_NEW_LEAD;
        Item->ItemHandlingType = PASS_AROUND_HANDLING;
        ItemList.ItemWeight = MlnMeasured(Item);
        MLN_LOG(CAPTURE_LEVEL_DEBUG, "IH:Process1NormalItem: Pass Around COMPLETE - Validate Item");
        return;
    }
    MLN_LOG(CAPTURE_LEVEL_NORMAL, "IH:Process1NormalItem: Final NIB Timer processed.  ");
    // A light item is accepted before the sale is considered. Any other item can be accepted as
    // not bagged once it is sold, and without a sale it goes on to the one-second pauses.
    if (Item->NoWeight && !Item->Override && MlnMeasured(Item) >= 0)
        AcceptZeroWeight(Item);
    else if (MlnHad(Item, MotionEventBaseEnum::POS_REC_RCV))
        AcceptInvalid(Item, MlnSupport::NOT_PLACED_IN_BAG);
    else
    {
        RecheckPause(Item, CaptureLevelType::CAPTURE_LEVEL_NORMAL, "");
        MLN_LOG(CAPTURE_LEVEL_NORMAL,
                "IH:Process1NormalItem: About to send ACCEPT_INVALID_SECURITY but no POS record yet -- PAUSE, again ( "
                "num - %d ) ",
                Item->ItemExceptionTimerCount);
    }
}

// Whether the re-check pauses after the sale have run past the option's limit; counts one more.
bool MiniLaneItemHandler::RecheckLimitPassed(ItemMotionStr* Item, const char* szOption)
{
    // Compared before it is counted, so the limit is passed one call later than its number
    // suggests. From a count of 0 and a limit of 3, the calls see 0, 1, 2 and 3 and go on waiting,
    // and the fifth sees 4 and passes. Each call uses up one pause, so it must be made once per
    // expiry.
    const bool bPassed = Item->ItemExceptionTimerCount > m_Config.GetOptionInt(szOption);
    ++Item->ItemExceptionTimerCount;
    return bPassed;
}

// Ends a pause by validating again and either settles the item, arms the next pause or gives up.
// Giving up needs a sale: callers of RecheckLimitPassed test bSold first, so pauses before the
// sale are neither limited nor counted.
void MiniLaneItemHandler::RecheckExpired(ItemMotionStr* Item)
{
    // Reopens the weight verdict before validating. The narrower mask leaves out the zero-weight
    // timeout bit, the one difference between the two masks (0x60C against 0x20C).
    Item->ValidWeight = MlnSupport::NOT_VALIDATED;
    ValidateNormalItemNow(Item, kMlnRecheckMask);
    const int M = MlnMeasured(Item);
    const bool bSold = MlnHad(Item, MotionEventBaseEnum::POS_REC_RCV);
    switch (Item->ValidItem)
    {
    case MlnSupport::NOT_VALIDATED:
    case MlnSupport::NOT_PLACED_IN_BAG:
        if (bSold && RecheckLimitPassed(Item, "WrongItemTimeout"))
        {
            // After the limit a light item is still accepted as valid. For the others the sign
            // decides: 0 or less is logged as not bagged, and a positive weight as wrong.
            if (Item->NoWeight && !Item->Override && M >= 0)
                AcceptZeroWeight(Item);
            else
                AcceptInvalid(Item, M <= 0 ? MlnSupport::NOT_PLACED_IN_BAG : MlnSupport::INVALID_WEIGHT);
            break;
        }
        RecheckPause(Item, CaptureLevelType::CAPTURE_LEVEL_NORMAL, "");
        MLN_LOG(CAPTURE_LEVEL_NORMAL,
                "IH:Process1NormalItem: Weight is Not Validated after having been incorrect -- PAUSE, again ( num - "
                "%d ) to see if shopper Fixes!!",
                Item->ItemExceptionTimerCount);
        break;
    case MlnSupport::VALID:
    case MlnSupport::VALIDATED_WEIGHT:
        // VALIDATED_WEIGHT is folded into VALID as well, because the closing step of
        // Process1NormalItem looks for VALID alone when it releases the lane.
        Item->ValidWeight = MlnSupport::VALID;
        break;
    case MlnSupport::INVALID:
    case MlnSupport::INVALID_WEIGHT:
    {
        // The failure may have changed its nature since the last look, for example from a missing
        // item to a wrong one. In ICS_INVALID the shopper has already been told, so nothing is
        // sent again.
        if (Item->CorrectionState.Value() != MiniLaneCorrectionStateEnum::ICS_INVALID)
        {
            // Copied before the steps below change the state, so that the trace can show both.
            const MiniLaneCorrectionStateEnum eFormer = Item->CorrectionState;
            if (M > 2)
            {
                WrongItemReport(Item);
                MLN_LOG(CAPTURE_LEVEL_WARNING, "IH:Process1NormalItem: Sent Wrong Item Dialog...");
            }
            else
            {
                if (Item->CorrectionState.Value() == MiniLaneCorrectionStateEnum::ICS_EARLY_BAG_REMOVAL)
                {
                    // The weight is no longer taken as a removal, so the bag is back. The shopper
                    // gets a new not-in-bag period and a fresh count of pauses to place the item.
                    SendEarlyBagReplaced();
                    MLN_LOG(CAPTURE_LEVEL_WARNING, "IH:Process1NormalItem: Reset Exception TimerCount");
                    Item->ItemTimeoutID = SetItemActionTimer(
                        ITEM_ON_BELT_TIMER, Item->IHItemIndex,
                        static_cast<unsigned long>(m_Config.GetOptionInt("NIBGeneralItemsAudio1")) * 1000);
                    Item->ItemExceptionTimerCount = 0;
                }
                // Readings from -2 to 2 count as an empty scale, so the failure is now a missing
                // item. A reading of -3 or less keeps the former correction state.
                if (M >= -2 && M <= 2)
                {
                    Item->ValidItem = MlnSupport::NOT_VALIDATED;
                    Item->CorrectionState = MiniLaneCorrectionStateEnum::ICS_NOT_IN_BAG;
                }
            }
            MLN_LOG(CAPTURE_LEVEL_WARNING,
                    "IH:Process1NormalItem: Changed Failure types from Correction State - %s to %s!!!!",
                    eFormer.StringOf().c_str(), Item->CorrectionState.StringOf().c_str());
        }
        if (bSold && RecheckLimitPassed(Item, "WrongItemTimeout"))
        {
            // A reading of 40 or of -3 ends as INVALID_WEIGHT, and one of 2 or -2 as
            // NOT_PLACED_IN_BAG.
            AcceptInvalid(Item, M > 2 || M < -2 ? MlnSupport::INVALID_WEIGHT : MlnSupport::NOT_PLACED_IN_BAG);
            break;
        }
        RecheckPause(Item, CaptureLevelType::CAPTURE_LEVEL_NORMAL, "");
        MLN_LOG(CAPTURE_LEVEL_NORMAL,
                "IH:Process1NormalItem: Weight still INVALID -- PAUSE, again ( num - %d ) to see if shopper Fixes!!",
                Item->ItemExceptionTimerCount);
        break;
    }
    case MlnSupport::BAG_REMOVAL:
        // Puts the lane's present weights in the log entry before the limit is checked, so the
        // verdict below rests on them.
        SetLogWeightsFromLane(Item);
        if (bSold)
        {
            if (RecheckLimitPassed(Item, "EbrTimeout"))
            {
                // Read again because the log weights were replaced just above. M still holds the
                // value from before that.
                const int W = MlnMeasured(Item);
                AcceptInvalid(Item, W > 2 || W < -2 ? MlnSupport::INVALID_WEIGHT : MlnSupport::NOT_PLACED_IN_BAG);
                break;
            }
            // A removal that was already reported is just waited on. A change from another failure
            // sends the report once and moves the correction state, so the next expiry comes
            // through here.
            if (Item->CorrectionState.Value() == MiniLaneCorrectionStateEnum::ICS_EARLY_BAG_REMOVAL)
            {
                MLN_LOG(CAPTURE_LEVEL_WARNING,
                        "IH:Process1NormalItem: Bag Removal reported, but already in ICS Early bag removal.");
            }
            else
            {
                MLN_LOG(CAPTURE_LEVEL_WARNING, "IH:Process1NormalItem: Changed Failure types from %s to BAG REMOVAL!!!!",
                        Item->CorrectionState.StringOf().c_str());
                EarlyBagRemovalReport(Item, "IH:Process1NormalItem: Sending Early Bag Removal");
            }
            // Here the timer alone is armed again. ValidItem stays at BAG_REMOVAL, and neither the
            // item's nor the lane's action is changed.
            Item->PauseForValidWgtTimeoutID =
                SetItemActionTimer(PAUSE_FOR_VALID_WGT_TIMER, Item->IHItemIndex, kMlnRecheckPauseMs);
            break;
        }
        // Before the sale nothing is reported to the security monitor from here. The item is held,
        // and the sale event decides about the report.
        RecheckPause(Item, CaptureLevelType::CAPTURE_LEVEL_NORMAL, "");
        MLN_LOG(CAPTURE_LEVEL_NORMAL,
                "IH:Process1NormalItem: Weight still NEgATIVE -- PAUSE, again ( num - %d ) to see if shopper replaces BAG!!",
                Item->ItemExceptionTimerCount);
        break;
    default:
        MLN_LOG(CAPTURE_LEVEL_ERROR, "IH:Process1NormalItem: Invalid ValidItem state - %d", static_cast<int>(Item->ValidItem));
        break;
    }
}

// Measures against the lane's base instead of the item's own: with a total of 980 and a base of
// 1000 the log gets -20. The base is stored beside it so that the two add up to the total.
void MiniLaneItemHandler::SetLogWeightsFromLane(ItemMotionStr* Item)
{
    if (Item->ItemLog == nullptr)
        return;
    Item->ItemLog->SetMeasuredWeight(ItemList.TotalWeight - ItemList.NoActiveItemWeight);
    Item->ItemLog->SetBaseWeight(ItemList.NoActiveItemWeight);
}

// ---- Weights ----

void MiniLaneItemHandler::NormalItemWeight(ItemMotionStr* Item)
{
    // The event data is taken as the scale's total reading. Subtracting the item's base weight
    // gives the weight of the item itself.
    const int nData = ItemList.CurrentEvent.EventData;
    switch (Item->ValidItem)
    {
    // With both records in hand an optional item may move on without a validated weight. For other
    // methods nothing is decided here, and the timers set at the sale go on running.
    case MlnSupport::NOT_VALIDATED:
        if (MlnHad(Item, MotionEventBaseEnum::SEC_REC_RCV) && MlnHad(Item, MotionEventBaseEnum::POS_REC_RCV) &&
            NormalItemTransportMethod(Item) == TransportMethodDefinition::TRANSPORT_METHOD_OPTIONAL)
        {
            Item->NewAction = PROCESS_ITEM;
            ItemList.NewAction = MiniLaneItemHandlerActionEnum::PROCESS_LEAD_ITEM;
        }
        break;
    case MlnSupport::VALID:
    case MlnSupport::VALIDATED_WEIGHT:
        if (Item->Override)
        {
            if (Item->ItemLog != nullptr)
            {
                // The log is brought up to date before the test below reads it. A reading of 1540
                // over a base of 1500 gives 40, which is above 2 and releases an item held by
                // NormalItemSale. A reading of 1501 gives 1 and the hold goes on.
                Item->ItemLog->SetMeasuredWeight(nData - Item->ItemBaseWeight);
                Item->ItemLog->SetBaseWeight(Item->ItemBaseWeight);
            }
            if (MlnMeasured(Item) > 2 && Item->Action == HOLD_FOR_VALIDATION)
            {
                KillItemActionTimer(Item->ItemTimeoutID);
                Item->ItemTimeoutID = 0;
                Item->NewAction = PROCESS_ITEM;
                ItemList.NewAction = MiniLaneItemHandlerActionEnum::PROCESS_LEAD_ITEM;
            }
        }
        else
        {
            // The item is in the bag, so the not-in-bag supervision ends. The lane action is left
            // to the closing step, which acts on ValidWeight.
            KillItemActionTimer(Item->ItemTimeoutID);
            Item->ItemTimeoutID = 0;
        }
        break;
    case MlnSupport::INVALID:
    case MlnSupport::INVALID_WEIGHT:
    {
        const int M = MlnMeasured(Item);
        // Sorts the failure as RecheckExpired does, but without restarting the not-in-bag timer or
        // the pause count. Above 2 it is a wrong item, from -2 to 2 a missing one, and below -2
        // the correction state is kept.
        if (Item->CorrectionState.Value() != MiniLaneCorrectionStateEnum::ICS_INVALID)
        {
            if (M > 2)
            {
                WrongItemReport(Item);
            }
            else
            {
                if (Item->CorrectionState.Value() == MiniLaneCorrectionStateEnum::ICS_EARLY_BAG_REMOVAL)
                    SendEarlyBagReplaced();
                if (M >= -2)
                    Item->CorrectionState = MiniLaneCorrectionStateEnum::ICS_NOT_IN_BAG;
            }
        }
        // Done whether or not a report was sent, so that each wrong weight leads to another look a
        // second later.
        RecheckPause(Item, CaptureLevelType::CAPTURE_LEVEL_DEBUG,
                     "IH:Process1NormalItem: Weight INVALID -- PAUSE to see if shopper Fixes!!");
        break;
    }
    case MlnSupport::RECHECK_WEIGHT:
        // The reading is recorded and nothing is decided. The running pause timer validates the
        // item again when it expires.
        if (Item->ItemLog != nullptr)
        {
            Item->ItemLog->SetMeasuredWeight(nData - Item->ItemBaseWeight);
            Item->ItemLog->SetBaseWeight(Item->ItemBaseWeight);
        }
        MLN_LOG(CAPTURE_LEVEL_DEBUG, "IH:Process1NormalItem: RECHECK_WEIGHT MODE Got a Stable Weight!!  - %d", nData);
        break;
    case MlnSupport::BAG_REMOVAL:
        MLN_LOG(CAPTURE_LEVEL_DEBUG, "IH:Process1NormalItem: Process BAG_REMOVAL on VALID_WEIGHT ( EBR )");
        if (m_iConfig_EarlyBagRemovalTolerance <= 0)
        {
            // The negative weight is logged and the item held, but no removal is reported. The
            // report waits for the sale or for a re-check after it.
            SetLogWeightsFromLane(Item);
            RecheckPause(Item, CaptureLevelType::CAPTURE_LEVEL_DEBUG,
                         "IH:Process1NormalItem: Weight INVALID AND NEGATIVE !!-- Send Premature Bag Removal msg!!");
            break;
        }
        // Shares its count with the sale, so this removal is not counted again when the sale
        // record for it arrives.
        CountEarlyBagRemoval();
        if (EarlyBagRemovalCount > m_iConfig_EarlyBagRemovalTolerance)
        {
            MLN_LOG(CAPTURE_LEVEL_WARNING, "IH:Process1NormalItem: EBR-F threshold reached - trigger HOLD_FOR_VALIDATION");
            SetLogWeightsFromLane(Item);
            RecheckPause(Item, CaptureLevelType::CAPTURE_LEVEL_DEBUG,
                         "IH:Process1NormalItem: Weight INVALID AND NEGATIVE !!-- Send Premature Bag Removal msg!!");
        }
        else if (MlnHad(Item, MotionEventBaseEnum::POS_REC_RCV))
        {
            MLN_LOG(CAPTURE_LEVEL_DEBUG,
                    "IH:Process1NormalItem: EBR-F Active: Continue to process BAG_REMOVAL..  EarlyBagRemovalCount=%d",
                    EarlyBagRemovalCount);
            // The sale is known, so the forgiven item can be closed at once: stored with a wrong
            // weight, accepted by the lane, and marked as having gone negative through a bag
            // removal.
            Item->ValidItem = MlnSupport::INVALID_WEIGHT;
            ItemList.NewAction = MiniLaneItemHandlerActionEnum::ACCEPT_INVALID_SECURITY;
            MLN_LOG(CAPTURE_LEVEL_DEBUG,
                    "EBR-F:IH:Process1NormalItem Set Item->BagRemovalNegativeWeightDetected = true ( BRNWD )");
            Item->BagRemovalNegativeWeightDetected = true;
            MLN_LOG(CAPTURE_LEVEL_WARNING, "IH:Process1NormalItem: Sending Early Bag Removal Forgiveness(EBR)");
            SendSecurityMonitorMessage(EARLY_BAG_FORGIVENESS, ItemList.TotalWeight - ItemList.NoActiveItemWeight,
                                       ItemList.NoActiveItemWeight, m_bSendEarlyBagRemovalEvent);
        }
        else
        {
            MLN_LOG(CAPTURE_LEVEL_WARNING,
                    "IH:Process1NormalItem: EBR-F Active: We haven't received a POS record yet so continue to process "
                    "BAG_REMOVAL normally.  EarlyBagRemovalCount=%d",
                    EarlyBagRemovalCount);
            // A removal within the tolerance still cannot be accepted without a sale. The item is
            // held like an unforgiven one, and the mark set after the pause records that a bag
            // removal caused the negative weight.
            SetLogWeightsFromLane(Item);
            RecheckPause(Item, CaptureLevelType::CAPTURE_LEVEL_DEBUG,
                         "IH:Process1NormalItem: EBR-F Active: Weight INVALID AND NEGATIVE !!-- Send Premature Bag "
                         "Removal msg!!");
            Item->BagRemovalNegativeWeightDetected = true;
        }
        break;
    default:
        MLN_LOG(CAPTURE_LEVEL_WARNING,
                "IH:Process1NormalItem: MotionEventBaseEnum::VALID_WEIGHT:: Item Validation Not Handled in "
                "Process1NormalItem: %d",
                static_cast<int>(Item->ValidItem));
        break;
    }
}
