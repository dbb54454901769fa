// Shopper-entry items: a quantity- or weight-required item waits for the shopper's entry at
// the point of sale, then the entered amount is checked against the scale before the item
// rides the belts, goes around them, or is rejected.
#include "FullLaneItemHandler.h"

#include "AddItemResponseType.h"
#include "FullLaneTimers.h"
#include "ItemHandlerLogDataType.h"
#include "OptionView.h"
#include "ItemInfoType.h"
#include "SecurityRecordType.h"
#include "WeightRecordType.h"
#include "WeightsListType.h"
#include "nls.h"

namespace
{
using Ev = FullLaneMotionEventEnum;
using SeAct = FullLaneItemHandlerActionEnum;
using SeState = FullLaneItemHandlerStateEnum;

// The first line item of the sale record, or none.
ItemInfoType* ShopperEntryLine(FullLaneItemHandler::ItemMotionStr* Item)
{
    // The record is tested before its length is read, and a record with no line items counts the
    // same as no record. ShopperEntryCheck turns the null result into a weight of 0 or a quantity
    // of 0.
    if (Item->PosPtr == nullptr || Item->PosPtr->GetLineItemLength() <= 0)
        return nullptr;
    return Item->PosPtr->GetLineItem(0);
}
} // namespace

// Shared exit for an item that can't continue shopper entry where it is. PreProcess passes 900 for
// an item found past the front belt, and the front arch events pass 500.
void FullLaneItemHandler::ShopperEntryToRetrieve(unsigned long nWait)
{
    ItemList.State = SeState::RETRIEVE_ITEM;
    SetLaneNewAction(SeAct::RETRIEVE_WAIT_FOR_TIMEOUT, __LINE__);
    LaneTimer(true, FullLaneTimers::WAIT_TIMER, nWait);
}

// Runs one motion event against an item in shopper entry. It first checks position, then records
// the event and hands it to ShopperEntryEvent, and finally does the reject bookkeeping if any of
// that left the item with a reject action.
void FullLaneItemHandler::ShopperEntryPreProcess(ItemMotionStr* Item)
{
    const int nEvent = ItemList.CurrentEvent.Motion.Value();
    const int nData = ItemList.CurrentEvent.EventData;
    // Relies on the position values being ordered: anything greater than FRONT_BELT is too far
    // along. In that case the event is neither recorded nor dispatched.
    if (Item->Position > FRONT_BELT)
    {
        Trace(3, __LINE__, "IH:  Shopper Entry - Item not in correct position!!!  Go to RETRIEVE_ITEM  position - %d",
              static_cast<int>(Item->Position));
        ShopperEntryToRetrieve(900);
    }
    else
    {
        // Recording comes before the EventSeen tests here and in ShopperEntryEvent, so keep this
        // order.
        RecordEventOnItem(Item);
        // An item already being rejected whose sale record has been seen needs no more entry
        // handling. The lane goes straight to REJECT, and the return skips the bookkeeping below.
        if (Item->Action == REJECT_ITEM && EventSeen(Item, Ev::POS_REC_RCV))
        {
            SetLaneNewAction(SeAct::REJECT, __LINE__);
            return;
        }
        ShopperEntryEvent(Item, nEvent, nData);
    }
    // NewAction is read only after dispatch, because the handlers called above are what may turn
    // the item into a reject.
    if (Item->NewAction != REJECT_ITEM || Item->ItemLog == nullptr)
        return;
    // The item timeout is stopped so that it can't fire for an item already on its way to
    // rejection.
    KillItemTimer(&Item->ItemTimeoutID);
    Item->RejectStartPosition = Item->NewPosition;
    const ItemValidationStatusType eStatus = ConvertRejectReason(Item, Item->ValidItem);
    Item->ItemLog->SetValidationStatus(eStatus);
    Trace(3, __LINE__, "IH:  Reject Item  ItemID - %s,  Reject Type - %s", Item->RequestID.c_str(),
          eStatus.StringOf().c_str());
}

// Dispatches a single event. The sale record opens the entry window, a valid weight may close it
// through ShopperEntryCheck, and an abort or the window's timeout ends it without acceptance. The
// arch, bag and safety sensor cases run alongside and leave the window timer alone.
void FullLaneItemHandler::ShopperEntryEvent(ItemMotionStr* Item, int nEvent, int nData)
{
    switch (nEvent)
    {
    case Ev::SEC_REC_RCV:
        Trace(1, __LINE__, "IH:  This Should NEVER happen!! Need SEC_REC to even be in this function!!!!");
        break;
    case Ev::POS_REC_RCV:
    {
        SendMsg2SecModule('S', SEC_SCALE_REQUEST_WEIGHT, "");
        const int eMethod = m_FullLaneIHSupport->GetTransportMethod(Item, &ItemList).Value();
        // These transport methods don't wait for a matching belt weight, so the item gets a short
        // item timer of 2000 instead of the 8000 shopper entry window.
        if (eMethod == TransportMethodDefinition::TRANSPORT_METHOD_PASS_AROUND ||
            eMethod == TransportMethodDefinition::TRANSPORT_METHOD_HAND_SCANNER_OVERRIDE ||
            eMethod == TransportMethodDefinition::TRANSPORT_METHOD_NO_ITEM_SECURITY)
        {
            Item->ItemHandlingType = PASS_AROUND_HANDLING;
            StartItemTimer(Item, &Item->ItemTimeoutID, FullLaneTimers::ITEM_ON_BELT_TIMER, 2000);
        }
        else
            LaneTimer(true, FullLaneTimers::SHOPPER_ENTRY_TIMER, 8000);
        break;
    }
    case Ev::ABORT_RCV:
        // The window timer must stop before the reject decision; otherwise its timeout could still
        // reach ShopperEntryWindowEnd and decide the same item again.
        LaneTimer(false, FullLaneTimers::SHOPPER_ENTRY_TIMER, 0);
        RejectDecision(Item);
        break;
    case Ev::ITEM_TYPE_CHANGE:
        LoneItemTypeChange(Item);
        break;
    case Ev::VALID_WEIGHT:
        // Until the sale record arrives there is no entered amount to compare with, so earlier
        // weights are ignored.
        if (EventSeen(Item, Ev::POS_REC_RCV))
            ShopperEntryCheck(Item, nData);
        break;
    case Ev::TIMEOUT:
        // For a timeout, the event data carries the id of the timer that expired.
        if (nData == static_cast<int>(FullLaneTimers::SHOPPER_ENTRY_TIMER))
            ShopperEntryWindowEnd(Item);
        else if (nData == static_cast<int>(FullLaneTimers::REAR_ARCH_BLOCKED_TIMER))
        {
            // The arch may have cleared by the time the timeout is handled, so the current blocked
            // flag decides, not the timer alone. The break leaves the whole switch.
            if (!ItemList.RearArchBlocked)
            {
                Trace(4, __LINE__, "IH:  BAF Timer expired but Rear Arch  is NOT Blocked!! - IGNORE");
                break;
            }
            ItemList.RearArchBaf = true;
            BagAreaFullDecision(Item, REAR_ARCH_BLOCKED);
            Trace(3, __LINE__, "Multi ITEM - Start BAF Dialog");
        }
        else if (nData == static_cast<int>(FullLaneTimers::BAG_AREA_SENSOR_TIMER))
        {
            // Same recheck as for the rear arch. Here no bag area decision is made yet: the
            // scanner is disabled and the flag set, while the current item carries on.
            if (!ItemList.BafSensorBlocked)
                break;
            Trace(3, __LINE__, "IH: Disable Scanner Requested.- DisableScanner()");
            DisableScannerImpl();
            ItemList.BafSensorBaf = true;
            Trace(3, __LINE__, "IH:  BAF sensor Blocked!! - Finish processing item");
        }
        else
            Trace(2, __LINE__, "IH: Unknown Timer TIMEOUT  ID - %d", nData);
        break;
    case Ev::FRONT_BREAK:
    case Ev::FRONT_UNBREAK:
        Item->NewPosition = nEvent == Ev::FRONT_BREAK ? IN_FRONT_ARCH : BETWEEN_ARCHES;
        Trace(3, __LINE__, "IH:  Item placed in Arch during ShopperEntry Item");
        ShopperEntryToRetrieve(500);
        break;
    case Ev::REAR_BREAK:
        // Only a blockage that lasts the full 3000 leads to the bag area decision, since
        // REAR_UNBREAK kills this timer. An item just passing through has no effect.
        StartItemTimer(Item, &Item->RearArchBlockedTimeoutID, FullLaneTimers::REAR_ARCH_BLOCKED_TIMER, 3000);
        Trace(3, __LINE__, "IH:  Item placed in Arch during Mult Break Item entry");
        break;
    case Ev::REAR_UNBREAK:
        KillItemTimer(&Item->RearArchBlockedTimeoutID);
        Trace(3, __LINE__, "IH:  Item placed in Arch during Mult Break Item entry");
        break;
    case Ev::BAG_SENSOR_BREAK:
        LaneTimer(true, FullLaneTimers::BAG_AREA_SENSOR_TIMER, 1000);
        break;
    case Ev::BAG_SENSOR_UNBREAK:
        LaneTimer(false, FullLaneTimers::BAG_AREA_SENSOR_TIMER, 0);
        break;
    case Ev::SAFETY_SENSOR_OPEN:
        ItemList.CustomerClearableBAF = false;
        BagAreaFullDecision(Item, SAFETY_SENSOR_ERROR);
        Trace(3, __LINE__, "Safety Sensor Open - Start MULTI_ITEM_BAF processing");
        break;
    default:
        break;
    }
}

// Compares one scale reading with what the shopper entered. A match, or an override, goes to
// ShopperEntryAccept; a mismatch only marks the weight invalid.
void FullLaneItemHandler::ShopperEntryCheck(ItemMotionStr* Item, int nMeasured)
{
    const int nTolerance = m_Config.GetOptionInt("ToleranceForWeightRequiredItems");
    ItemInfoType* pLine = ShopperEntryLine(Item);
    // A failed reading neither rejects the item nor stops the window timer. A later VALID_WEIGHT
    // event can still be accepted, and if none is, ShopperEntryWindowEnd decides.
    auto invalid = [Item, nMeasured] {
        Item->ValidWeight = FullLaneItemHandlerSupport::INVALID;
        if (Item->ItemLog != nullptr)
            Item->ItemLog->SetMeasuredWeight(nMeasured);
    };
    switch (Item->ItemType.Value())
    {
    case ItemTypeDefinitionEnum::WEIGHT_REQUIRED:
    {
        // A weight that does not read counts as 0; the range rules still apply.
        const double dLineWeight = pLine != nullptr ? pLine->GetWeight() : 0.0;
        const bool bMetric = m_nls && m_nls->UseMetric();
        // Scales to whole units, thousandths when metric and hundredths otherwise, dropping any
        // remainder: 1.5 becomes 1500 metric, 2.5 becomes 250 english.
        const int nSold = static_cast<int>(dLineWeight * (bMetric ? 1000 : 100));
        const int nExtraMin = Item->SecPtr != nullptr ? Item->SecPtr->GetExtraMinWtTolerance() : 0;
        const int nExtraMax = Item->SecPtr != nullptr ? Item->SecPtr->GetExtraMaxWtTolerance() : 0;
        if (bMetric)
            Trace(4, __LINE__,
                  "IH: Weight Required Validation: Sold Weight = %d (metric), Neg Tol = %d (english), Pos Tol = %d (english)",
                  nSold, nExtraMin, nExtraMax);
        else
            Trace(4, __LINE__, "IH: Weight Required Validation: Sold Weight = %d, Neg Tol = %d, Pos Tol = %d", nSold,
                  nExtraMin, nExtraMax);
        // Converts grams to hundredths of a pound, because the tolerances are in english units.
        // Adding 50000 rounds to nearest: 1500 gives 33119000 / 100000 = 331. The 64-bit product
        // is needed, as a 32-bit one would overflow above roughly 97000 grams.
        const int nBase = bMetric ? static_cast<int>((static_cast<long long>(nSold) * 22046 + 50000) / 100000) : nSold;
        // The item's own tolerance and the configured one add up. With a base of 250, extras of 5
        // and a tolerance of 10, the accepted range is 235 to 265, both ends included.
        int nMin = nBase - nExtraMin - nTolerance;
        // Keeps a light item with wide tolerances from matching an empty scale: a reading of 0 is
        // always below the minimum.
        if (nMin < 1)
            nMin = 1;
        const int nMax = nBase + nExtraMax + nTolerance;
        Trace(4, __LINE__, "IH: Expected weight range for weight-required item (in english units): min=%d, max=%d", nMin,
              nMax);
        if ((nMeasured >= nMin && nMeasured <= nMax) || Item->Override)
        {
            ShopperEntryAccept(Item, nMeasured);
            return;
        }
        Trace(3, __LINE__, "IH: WT_REQ - Measured Weight  - %d    Scan/Scale Wt - %f     Tol - %d", nMeasured, dLineWeight,
              nTolerance);
        invalid();
        return;
    }
    case ItemTypeDefinitionEnum::QUANTITY_REQUIRED:
    {
        WeightsListType* pWeights = Item->SecPtr != nullptr ? Item->SecPtr->GetWeights() : nullptr;
        const int nEntries = pWeights != nullptr ? pWeights->GetWeightRecordLength() : 0;
        // With no weight records there is nothing to compare against, so any reading is accepted.
        if (nEntries <= 0 || Item->Override)
        {
            ShopperEntryAccept(Item, nMeasured);
            return;
        }
        const bool bDecimal = m_Config.GetOptionBool("EnableDecimalQuantityEntry");
        const int nQuantity = pLine != nullptr ? pLine->GetQuantity() : 0;
        // An item may have several weight records, and fitting any one of them is enough.
        for (int i = 0; i < nEntries; ++i)
        {
            WeightRecordType* pEntry = pWeights->GetWeightRecord(i);
            if (pEntry == nullptr)
                continue;
            Trace(4, __LINE__, "IH ShopperEntryPreProcess: Quantity = %d, DB Min Wt = %d, DB Max Wt = %d", nQuantity,
                  pEntry->GetWeightMin(), pEntry->GetWeightMax());
            // The per-piece limits are multiplied by the quantity, in 64 bits to avoid overflow.
            // Three pieces at 40 to 50 each must weigh 120 to 150.
            long long nMin = static_cast<long long>(nQuantity) * pEntry->GetWeightMin();
            long long nMax = static_cast<long long>(nQuantity) * pEntry->GetWeightMax();
            if (bDecimal)
            {
                // With decimal entry the quantity is held in hundredths, so the product is scaled
                // back: 250 stands for 2.5 pieces, and 250 * 40 / 100 gives a minimum of 100.
                nMin /= 100;
                nMax /= 100;
            }
            if (nMeasured >= nMin && nMeasured <= nMax)
            {
                ShopperEntryAccept(Item, nMeasured);
                return;
            }
        }
        invalid();
        return;
    }
    default:
        invalid();
        return;
    }
}

// Ends the entry window and passes the item on to normal processing: it picks the handling type,
// resets the weight result, requests a new weight and then calls ProcessDecision.
void FullLaneItemHandler::ShopperEntryAccept(ItemMotionStr* Item, int nMeasured)
{
    LaneTimer(false, FullLaneTimers::SHOPPER_ENTRY_TIMER, 0);
    const unsigned long nNotOnBelt = static_cast<unsigned long>(m_Config.GetOptionInt("NotOnBeltRejectTimer"));
    if (Item->Flatpack)
    {
        Item->ValidHeight = m_FullLaneIHSupport->ForceValidateHeight(Item);
        if (Item->NoWeight)
        {
            Item->ItemHandlingType = FLAT_NO_WT_HANDLING;
            StartItemTimer(Item, &Item->StartRearBeltTimeoutID, FullLaneTimers::START_REAR_BELT_TIMER, 2000);
        }
        else
        {
            Item->ItemHandlingType = FLAT_HANDLING;
            StartItemTimer(Item, &Item->ItemTimeoutID, FullLaneTimers::ITEM_ON_BELT_TIMER, nNotOnBelt);
            LaneTimer(true, FullLaneTimers::FLAT_ITEM_VALIDATE_TIMER, 2000);
        }
    }
    else
        Item->ItemHandlingType = NORMAL_HANDLING;
    // Clears an INVALID left by an earlier reading in the same window. The match with the entered
    // amount is not itself recorded as a validated weight.
    Item->ValidWeight = FullLaneItemHandlerSupport::NOT_VALIDATED;
    if (Item->ItemLog != nullptr)
        Item->ItemLog->SetMeasuredWeight(nMeasured);
    SendMsg2SecModule('S', SEC_SCALE_REQUEST_WEIGHT, "");
    ProcessDecision(Item);
    Trace(3, __LINE__, "IH:  POS recv'd - End Shopper Entry - Valid Wt Req'd START Processing - HandlingType is -  %d",
          static_cast<int>(Item->ItemHandlingType));
    StartItemTimer(Item, &Item->ItemTimeoutID, FullLaneTimers::ITEM_ON_BELT_TIMER, nNotOnBelt);
}

// Decides an item whose window ran out with no accepted weight. An empty scale can mean the item
// went around the belts, if its transport method allows that; otherwise the item is rejected.
void FullLaneItemHandler::ShopperEntryWindowEnd(ItemMotionStr* Item)
{
    const int nTolerance = m_Config.GetOptionInt("ToleranceForWeightRequiredItems");
    // The status is compared with the character '0', not the number 0.
    const bool bStable = ItemList.WeightStatus == '0';
    // An unstable reading never counts as empty, however low it is.
    const bool bEmpty = bStable && ItemList.TotalWeight < nTolerance;
    const int eMethod = m_FullLaneIHSupport->GetTransportMethod(Item, &ItemList).Value();
    const bool bOptional = eMethod == TransportMethodDefinition::TRANSPORT_METHOD_OPTIONAL;
    const bool bSkip = eMethod == TransportMethodDefinition::TRANSPORT_METHOD_SKIP_SECURITY_CHECK;
    if (bEmpty && (bOptional || bSkip))
    {
        PassAroundComplete(
            Item, bOptional, "",
            bOptional ? "IH:  Item Handling Type changed from Optional to Pass Around"
                      : "IH:  Item Handling Type changed from TRANSPORT_METHOD_SKIP_SECURITY_CHECK to Pass Around",
            bOptional ? "IH:Calling SetPassAround(true)"
                      : "IH:Calling SetPassAround(true):TRANSPORT_METHOD_SKIP_SECURITY_CHECK");
        Trace(4, __LINE__, bOptional ? "IH:TRANSPORT_METHOD_OPTIONAL:  Pass Around COMPLETE - Validate Item"
                                     : "IH:TRANSPORT_METHOD_SKIP_SECURITY_CHECK:  Pass Around COMPLETE - Validate Item");
        return;
    }
    // Picks the reject reason. With a tolerance of 10, a stable total of 4 means the item was not
    // placed on the belt, while a stable 50 or any unstable reading gives INVALID_WEIGHT. It must
    // be set before RejectDecision, and PreProcess later converts ValidItem for the log.
    Item->ValidItem = bStable && ItemList.TotalWeight <= nTolerance ? FullLaneItemHandlerSupport::NOT_PLACED_ON_BELT
                                                                    : FullLaneItemHandlerSupport::INVALID_WEIGHT;
    RejectDecision(Item);
}
