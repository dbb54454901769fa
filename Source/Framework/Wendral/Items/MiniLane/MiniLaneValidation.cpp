// The mini lane's validation support and the handler's weight decisions built on it: the
// late item validation (the last accepted item's ranges, kept for a weight that comes
// late), the pre-check of an item's weight event, the learned-item check and the mapping
// of the mini-lane verdict onto the log record's status.
#include "CaptureSupport.h"
#include "DataEventPacket.h"
#include "ItemHandlerLogDataType.h"
#include "MiniLaneItemHandler.h"
#include "SecurityRecordType.h"
#include "ThreadCancel.h"
#include "VariableWeightListType.h"

#define MLV_LOG(level, ...) Log(CaptureLevelType::level, __LINE__, __VA_ARGS__)
#define MLV_DEBUG(...)                                                                                                 \
    do                                                                                                                 \
    {                                                                                                                  \
        if (DebugItemHandler)                                                                                          \
            MLV_LOG(CAPTURE_LEVEL_DEBUG, __VA_ARGS__);                                                                 \
    } while (0)

namespace
{

// Bits of an item's CurrentState cleared by a zero weight: VALID_WEIGHT, NEG_WEIGHT and
// every lane bit from 16384 up.
constexpr int kMiniZeroWeightKeepMask = 0x35ff;
constexpr int kMiniZeroWeightTimeoutBits = 0x30;

// A measured weight in this band is no weight at all.
constexpr int kMiniZeroBandHigh = 2;

int MiniMeasuredWeight(ItemHandlerDeviceBase::ItemMotionBaseStr* Item)
{
    return Item != nullptr && Item->ItemLog != nullptr ? Item->ItemLog->GetMeasuredWeight() : 0;
}

const char* MiniTrueFalse(bool b)
{
    return b ? "true" : "false";
}

} // namespace

// ---- Support ----

int MiniLaneItemHandlerSupport::ValidateWeight(ItemMotionBaseStr* Item, MotionControlEventStr* Event,
                                               int RequiredEventMask)
{
    if (Item == nullptr)
        return NOT_VALIDATED;
    // A record that is not a mini-lane one never waits for a re-check.
    auto* pMini = dynamic_cast<MiniLaneItemHandler::ItemMotionStr*>(Item);
    const bool bRecheck = pMini != nullptr && pMini->ValidWeight == RECHECK_WEIGHT;
    const bool bReady = (Item->CurrentState & RequiredEventMask) == RequiredEventMask && !bRecheck;

    if (MiniMeasuredWeight(Item) < MiniLaneItemHandler::BAG_REMOVAL_TOLERANCE && !Item->Override)
        return BAG_REMOVAL;
    if (bReady || Item->Override)
        return ItemHandlerSupport::ValidateWeight(Item, Event, RequiredEventMask);
    return NOT_VALIDATED;
}

int MiniLaneItemHandlerSupport::ValidateItem(ItemMotionBaseStr* Item, SecurityRecordType*)
{
    auto* pMini = dynamic_cast<MiniLaneItemHandler::ItemMotionStr*>(Item);
    if (pMini == nullptr)
        return NOT_VALIDATED;
    switch (pMini->ValidWeight)
    {
    case VALID:
    case VALIDATED_WEIGHT:
        return VALID;
    case INVALID:
        return INVALID_WEIGHT;
    case BAG_REMOVAL:
        return BAG_REMOVAL;
    case MAX_WEIGHT:
        return MAX_WEIGHT;
    default:
        return NOT_VALIDATED;
    }
}

bool MiniLaneItemHandlerSupport::GetVariableWeightRecordsActive(SecurityRecordType* SecPtr)
{
    VariableWeightListType* pList = SecPtr != nullptr ? SecPtr->GetVariableWeight() : nullptr;
    return pList != nullptr && pList->GetVWRecordLength() > 0;
}

// ---- Late item validation ----

void MiniLaneItemHandler::ActivateLastItemSecurity(ItemMotionStr* Item)
{
    MLV_DEBUG("IH:TRC:C:ActivateLastItemSecurity()");
    LastItemSecurity& late = ItemList.mlLastItemSecurity;
    if (Item == nullptr)
    {
        // Nothing to arm from: handled as a failed arming, the record stays as it was.
        MLV_LOG(CAPTURE_LEVEL_WARNING, "GeneralException in ActivateLastItemSecurity!!!");
        return;
    }
    try
    {
        late.AllowMultiple = false;
        for (LastItemSecurityWeights& range : late.ItemRange)
            range = LastItemSecurityWeights();
        late.ItemType = Item->ItemType;

        // Run only for what the validators mirror into the late-item record.
        switch (Item->ItemType.Value())
        {
        case ItemTypeDefinitionEnum::NORMAL:
        case ItemTypeDefinitionEnum::PRICE_DEPT:
            m_MiniLaneIHSupport->ValidateNormalItemWeight(Item);
            break;
        case ItemTypeDefinitionEnum::VARIABLE_WEIGHT:
            m_MiniLaneIHSupport->ValidateVariableWeightItemWeight(Item);
            break;
        case ItemTypeDefinitionEnum::QUANTITY_REQUIRED:
            m_MiniLaneIHSupport->ValidateQuantityRequiredItemWeight(Item);
            break;
        case ItemTypeDefinitionEnum::WEIGHT_REQUIRED:
            m_MiniLaneIHSupport->ValidateWeightRequiredItemWeight(Item);
            break;
        default:
            m_MiniLaneIHSupport->ValidateCustomItemTypeWeight(Item);
            break;
        }

        const int nType = Item->ItemType.Value();
        const bool bNewType = nType == ItemTypeDefinitionEnum::NORMAL || nType == ItemTypeDefinitionEnum::VARIABLE_WEIGHT ||
                              nType == ItemTypeDefinitionEnum::QUANTITY_REQUIRED ||
                              nType == ItemTypeDefinitionEnum::PRICE_DEPT;
        bool bAnyWeight = false;
        for (const LastItemSecurityWeights& range : late.ItemRange)
            bAnyWeight = bAnyWeight || range.ItemMaxWeight > 0;
        if (Item->SecPtr != nullptr && (Item->SecPtr->GetNewItemDetected() || Item->SecPtr->GetLearning()) &&
            bNewType && !bAnyWeight)
        {
            MLV_LOG(CAPTURE_LEVEL_NORMAL, "IH:ActivateLastItemSecurity() New item without weights");
            late.ItemRange[0] = {true, 0, 3000};
        }
        MLV_DEBUG("IH:ActivateLastItemSecurity() Set mlLastItemSecurity.RecordActive = true");
        late.RecordActive = true;
    }
    catch (...)
    {
        ThreadCancel::PassOn();
        MLV_LOG(CAPTURE_LEVEL_WARNING, "GeneralException in ActivateLastItemSecurity!!!");
    }
    MLV_DEBUG("IH:TRC:E:ActivateLastItemSecurity()");
}

bool MiniLaneItemHandler::TestForLateItemValidation(int ItemWeight)
{
    MLV_DEBUG("IH:TRC:C:TestForLateItemValidation() ItemWeight = %d", ItemWeight);
    LastItemSecurity& late = ItemList.mlLastItemSecurity;
    bool bValid = false;
    if (!late.RecordActive)
    {
        MLV_DEBUG("IH:TestForLateItemValidation() Check mlLastItemSecurity.RecordActive == false");
    }
    else
    {
        MLV_DEBUG("IH:TestForLateItemValidation() Check mlLastItemSecurity.RecordActive == true");
        if (late.AllValid)
        {
            MLV_DEBUG("IH:TestForLateItemValidation: Returning that the last item is Late Item Valiadation (LIV)");
            bValid = true;
        }
        else
        {
            MLV_DEBUG("IH:Late:AllValid == false");
            for (int i = 0; i < LastItemSecurity::kItemRanges; ++i)
            {
                LastItemSecurityWeights& range = late.ItemRange[i];
                if (range.RecordActive)
                {
                    MLV_DEBUG("IH:Late:Check Weights[%d] check %d between %d and %d", i, ItemWeight,
                              range.ItemMinWeight, range.ItemMaxWeight);
                    if (range.ItemMinWeight <= ItemWeight && ItemWeight <= range.ItemMaxWeight)
                    {
                        MLV_DEBUG("IH:Late:Check Weights[%d] ITEM VALID check %d between %d and %d", i, ItemWeight,
                                  range.ItemMinWeight, range.ItemMaxWeight);
                        bValid = true;
                    }
                }
                if (late.AllowMultiple)
                {
                    MLV_DEBUG("IH:Late:AllowMultiple == true");
                    const int nRest = range.ItemMaxWeight - ItemWeight;
                    if (nRest >= range.ItemMinWeight)
                    {
                        range.ItemMaxWeight = nRest;
                        MLV_LOG(CAPTURE_LEVEL_NORMAL,
                                "IH:TestForLateItemValidation: Validate Last Item reducing multiple weight value: %d - %d",
                                range.ItemMinWeight, nRest);
                    }
                    else
                    {
                        MLV_DEBUG("IH:Late: AM=True SET ItemRange[%d] Record Active == false", i);
                        range.RecordActive = false;
                    }
                }
                else
                {
                    MLV_DEBUG("IH:Late:  AM=False SET ItemRange[%d] Record Active == false", i);
                    range.RecordActive = false;
                }
            }
        }
    }
    LogItemHandlerDebugEvents("TestForLateItemValidation() : Weight = %d, Valid = %s", ItemWeight,
                              MiniTrueFalse(bValid));
    MLV_DEBUG("IH:TRC:E:TestForLateItemValidation() Return Valid = %s", MiniTrueFalse(bValid));
    return bValid;
}

void MiniLaneItemHandler::ResetLastItemSecurity(bool bForce)
{
    MLV_DEBUG("IH:TRC:*:ResetLastItemSecurity()");
    LastItemSecurity& late = ItemList.mlLastItemSecurity;
    bool bAnyActive = false;
    for (const LastItemSecurityWeights& range : late.ItemRange)
        bAnyActive = bAnyActive || range.RecordActive;

    if (bForce)
    {
        if (late.RecordActive)
        {
            MLV_DEBUG("IH:ResetLastItemSecurity() Set mlLastItemSecurity.RecordActive == false");
            LogItemHandlerDebugEvents("Reset Item Security, Force Record Active to false");
        }
        late.RecordActive = false;
    }
    else
    {
        if (late.RecordActive != bAnyActive)
        {
            LogItemHandlerDebugEvents("Reset Item Security, Change Record Active from %s to %s",
                                      MiniTrueFalse(late.RecordActive), MiniTrueFalse(bAnyActive));
            MLV_DEBUG("IH:ResetLastItemSecurity() Set mlLastItemSecurity.RecordActive == %s", MiniTrueFalse(bAnyActive));
        }
        late.RecordActive = bAnyActive;
        if (bAnyActive)
            return;
    }
    MLV_LOG(CAPTURE_LEVEL_DEBUG, "Late Item Validation logging re-enabled.(LIV)");
    m_LogLateItemValidationData = true;
}

// ---- Weight events of one item ----

bool MiniLaneItemHandler::PreProcessItemWeightStatus(ItemMotionBaseStr* pItem, MotionControlEventStr* Event, int)
{
    MLV_DEBUG("IH:TRC:C:PreProcessItemWeightStatus()");
    auto* Item = dynamic_cast<ItemMotionStr*>(pItem);
    if (Item == nullptr)
    {
        MLV_LOG(CAPTURE_LEVEL_WARNING, "IH: PreProcessItemWeightStatus without a mini-lane item");
        return false;
    }
    const int nMotion = Event != nullptr ? Event->Motion.Value() : 0;
    if (nMotion == MotionEventBaseEnum::VALID_WEIGHT)
    {
        const int M = Event->EventData - Item->ItemBaseWeight;
        if (Item->ItemLog != nullptr)
        {
            Item->ItemLog->SetMeasuredWeight(M);
            Item->ItemLog->SetBaseWeight(Item->ItemBaseWeight);
        }
        if (M > kMiniZeroBandHigh || (M < BAG_REMOVAL_TOLERANCE && !Item->Override))
        {
            Item->CurrentState |= MiniLaneMotionEventEnum::ZERO_WGT_SECURITY_TIMEOUT;
            if (m_ControllingSource != nullptr)
                m_ControllingSource->TimerControl(KILL_TIMER, ZERO_WGT_SECURITY_TIMER, 0, 0, 0);
        }
        else if (M >= BAG_REMOVAL_TOLERANCE)
        {
            MLV_LOG(CAPTURE_LEVEL_WARNING, "IH: Zero wt on item - IGNORE until timeout!!!");
            Item->CurrentState &= kMiniZeroWeightKeepMask;
        }
    }
    else if (nMotion == MiniLaneMotionEventEnum::ZERO_WGT_SECURITY_TIMEOUT)
    {
        Item->CurrentState |= kMiniZeroWeightTimeoutBits;
    }

    bool bContinue = true;
    if (Item->ItemBaseWeight >= SecScale.Weight && !Item->Override)
    {
        Item->ValidWeight = MiniLaneItemHandlerSupport::MAX_WEIGHT;
        bContinue = false;
    }
    MLV_DEBUG("IH:TRC:E:PreProcessItemWeightStatus()");
    return bContinue;
}

MiniLaneItemHandler::ValidationState MiniLaneItemHandler::ValidateLearnedWeight(ItemMotionStr* Item,
                                                                                 MotionControlEventStr* Event,
                                                                                 int RequiredEventMask)
{
    MLV_DEBUG("IH:TRC:C:ValidateLearnedWeight()");
    if (Item == nullptr)
        return MiniLaneItemHandlerSupport::NOT_VALIDATED;
    if (Event != nullptr && Event->Motion.Value() == MotionEventBaseEnum::VALID_WEIGHT && Item->ItemLog != nullptr)
    {
        Item->ItemLog->SetMeasuredWeight(Event->EventData - Item->ItemBaseWeight);
        Item->ItemLog->SetBaseWeight(Item->ItemBaseWeight);
    }
    if ((Item->CurrentState & RequiredEventMask) == RequiredEventMask &&
        (MiniMeasuredWeight(Item) > kMiniZeroBandHigh || Item->ItemNotInBagTimeoutCount > 1))
    {
        MLV_DEBUG("IH:TRC:E:ValidateLearnedWeight(VALID)");
        return MiniLaneItemHandlerSupport::VALID;
    }
    MLV_DEBUG("IH:TRC:E:ValidateLearnedWeight(NOT_VALIDATED)");
    return MiniLaneItemHandlerSupport::NOT_VALIDATED;
}

ItemValidationStatusType MiniLaneItemHandler::ConvertRejectReason(ItemMotionStr* Item, ValidationState eState,
                                                                  unsigned int uiLineNumber)
{
    MLV_DEBUG("IH:TRC:C:ConvertRejectReason( L:%0u )", uiLineNumber);
    ItemValidationStatusType eStatus;
    switch (eState)
    {
    case MiniLaneItemHandlerSupport::VALID:
    case MiniLaneItemHandlerSupport::VALIDATED_WEIGHT:
        MLV_DEBUG("IH:TRC:C:ConvertRejectReason() == VALIDATED");
        eStatus = ItemValidationStatusType::VALIDATED;
        break;
    case MiniLaneItemHandlerSupport::ABORT_ITEM:
        // An abort carries its own reason; without an item there is none to give.
        if (Item != nullptr)
            eStatus = Item->AbortReason;
        else
            eStatus = ItemValidationStatusType::NOT_APPLICABLE;
        break;
    case MiniLaneItemHandlerSupport::INVALID_WEIGHT:
    case MiniLaneItemHandlerSupport::MAX_WEIGHT:
        MLV_DEBUG("IH:TRC:C:ConvertRejectReason() == VALIDATED_WEIGHT_ERROR");
        eStatus = ItemValidationStatusType::VALIDATED_WEIGHT_ERROR;
        break;
    case MiniLaneItemHandlerSupport::NOT_PLACED_IN_BAG:
        MLV_DEBUG("IH:TRC:C:ConvertRejectReason() == VALIDATED_NOT_IN_BAG");
        eStatus = ItemValidationStatusType::VALIDATED_NOT_IN_BAG;
        break;
    default:
        MLV_LOG(CAPTURE_LEVEL_WARNING, "IH: Unknown Reject Reason!!!  -  %d", static_cast<int>(eState));
        eStatus = ItemValidationStatusType::NOT_APPLICABLE;
        break;
    }
    MLV_DEBUG("IH:TRC:E:ConvertRejectReason()");
    return eStatus;
}

zelkString MiniLaneItemHandler::GetValidationStateString(ValidationState eState)
{
    static const char* const kNames[] = {"NOT_VALIDATED",    "VALID",          "INVALID",           "ABORT_ITEM",
                                         "VALIDATED_WEIGHT", "INVALID_WEIGHT", "NOT_PLACED_IN_BAG", "RECHECK_WEIGHT",
                                         "BAG_REMOVAL",      "MAX_WEIGHT",     "INVALID_ZERO_WEIGHT"};
    const int n = static_cast<int>(eState);
    return n >= 0 && n < static_cast<int>(sizeof(kNames) / sizeof(kNames[0])) ? zelkString(kNames[n])
                                                                               : zelkString("UNDEFINED");
}

zelkString MiniLaneItemHandler::GetValidationMessage(ItemValidationStatusType eStatus)
{
    switch (eStatus.Value())
    {
    case ItemValidationStatusType::VALIDATED:
    case ItemValidationStatusType::VALIDATED_NO_CHECK:
    case ItemValidationStatusType::VALIDATED_NO_SECURITY:
    case ItemValidationStatusType::VALIDATED_WEIGHT_ERROR:
    case ItemValidationStatusType::VALIDATED_NOT_IN_BAG:
        return DataEventPacket::ITEM_VALID_MSG;
    default:
        return DataEventPacket::ITEM_REJECT_MSG;
    }
}
