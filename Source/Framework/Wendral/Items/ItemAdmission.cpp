// ItemHandlerDeviceBase: admission of a newly activated item by lane state and security
// mode, attaching an item's security record, finding and removing item records, force-
// validate mode, and the height grid of the security records.
#include <algorithm>
#include <exception>

#include "AddItemResponseType.h"
#include "CaptureSupport.h"
#include "ExceptionDefs.h"
#include "HeightRecordType.h"
#include "HeightsListType.h"
#include "ItemHandlerDeviceBase.h"
#include "ItemHandlerLogDataType.h"
#include "ItemHandlerSupport.h"
#include "SecurityRecordType.h"
#include "SecurityValidationDataType.h"
#include "nls.h"

// As a macro this stamps each log entry with the line of the call itself; inside a function,
// __LINE__ would name that function's own line every time.
#define IH_LOG(level, ...) Log(CaptureLevelType::level, __LINE__, __VA_ARGS__)

namespace
{

// Grid points of the height validation: 0, 12, 25, then multiples of 50 up to 1200.
int HeightGridPointAtOrBelow(int nHeight)
{
    // Negative heights land here too and become 0, so the remainder taken further down works only
    // on values of 50 or more.
    if (nHeight <= 11)
        return 0;
    if (nHeight <= 24)
        return 12;
    if (nHeight <= 49)
        return 25;
    // 137 leaves a remainder of 37 and becomes 100, while an exact multiple such as 150 stays as
    // it is. 1275 first becomes 1250 and is then capped at 1200.
    int nGrid = nHeight - nHeight % 50;
    return nGrid > 1200 ? 1200 : nGrid;
}

// Rounds the first nActive height pairs of one height record onto the grid.
template <typename FixMin, typename FixMax>
void FixHeightRecordOntoGrid(HeightRecordType* pHeight, FixMin fixMin, FixMax fixMax)
{
    // The tests build on each other: a count of 2 rounds pairs 1 and 2 and leaves pair 3 as it
    // came, and a count of 0 changes nothing. Both ends of a pair go through the caller's
    // functions, so minimum and maximum can follow different rounding rules.
    int nActive = pHeight->GetActiveHeights();
    if (nActive >= 1)
    {
        pHeight->SetHeight1Min(fixMin(pHeight->GetHeight1Min()));
        pHeight->SetHeight1Max(fixMax(pHeight->GetHeight1Max()));
    }
    if (nActive >= 2)
    {
        pHeight->SetHeight2Min(fixMin(pHeight->GetHeight2Min()));
        pHeight->SetHeight2Max(fixMax(pHeight->GetHeight2Max()));
    }
    if (nActive == 3)
    {
        pHeight->SetHeight3Min(fixMin(pHeight->GetHeight3Min()));
        pHeight->SetHeight3Max(fixMax(pHeight->GetHeight3Max()));
    }
}

} // namespace

// Decides which state the lane enters for a new item. True means the case was dealt with here,
// which includes the refusals that are only logged; false makes ItemScannedCommand report an
// activation error. The lane state is written only in the speed mode and full security branches at
// the end, so every early return leaves it as it was.
bool ItemHandlerDeviceBase::StartNewItemHandling(ItemMotionBaseStr* newItem)
{
    // This runs ahead of the null checks, so the forced transport method is set even on a call
    // that then returns false.
    if (m_IH_Support)
        m_IH_Support->SetForcedPassaround(TransportMethodDefinition::TRANSPORT_METHOD_VALIDATION_REQUIRED);
    if (newItem == nullptr || m_ItemControlPtr == nullptr || m_ItemControlPtr->StatePtr == nullptr)
        return false;

    // The decisions below compare this base view, not the raw lane state.
    const int eView = GetBaseViewOfItemHandlerState(LaneState());
    if (newItem->Override)
    {
        if (eView == ItemHandlerBaseStateEnum::INACTIVE)
        {
            IH_LOG(CAPTURE_LEVEL_ERROR, "IH: Item Override msg sent when NOT in SA_MODE - CTRL should NEVER let this happen!!!");
            return true;
        }
        if (eView == ItemHandlerBaseStateEnum::SA_MODE_ITEM_PROCESS)
        {
            IH_LOG(CAPTURE_LEVEL_ERROR, "IH: Attempt to process mutliple items in SA_MODE_ITEM_PROCESS - CTRL should NEVER let this happen!!!");
            return true;
        }
        return false;
    }

    // Each case that breaks out of the switch sets this text, and all other cases return, so it is
    // not null when the warning further down uses it as a format.
    const char* szInvalidMode = nullptr;
    switch (eView)
    {
    case ItemHandlerBaseStateEnum::LANE_STARTUP:
        IH_LOG(CAPTURE_LEVEL_ERROR, "Item Scanned while in LANE_STARTUP - This should NEVER happen!!!");
        return true;
    case ItemHandlerBaseStateEnum::INACTIVE:
    case ItemHandlerBaseStateEnum::PRE_SCAN:
        szInvalidMode = "IH: Invalid Security Mode !! Force Default Full Security - %s";
        break;
    case ItemHandlerBaseStateEnum::SPEED_MODE:
        szInvalidMode = "IH: Invalid Security Mode!!  Force Default Full Security - %s";
        break;
    case ItemHandlerBaseStateEnum::SA_MODE:
        IH_LOG(CAPTURE_LEVEL_ERROR, "IH: Received Item scan msg in SA_MODE - Only OVERRIDE_ITEM allowed - CTRL should NEVER let this happen!!!");
        return true;
    case ItemHandlerBaseStateEnum::SA_MODE_ITEM_PROCESS:
        IH_LOG(CAPTURE_LEVEL_ERROR, "IH: Attempt to process mutliple items in SA_MODE_ITEM_PROCESS - CTRL should NEVER let this happen!!!");
        return true;
    default:
        return false;
    }

    // A speed mode scan puts the lane in SPEED_MODE. Any other mode leads to ITEM_IN_PROCESS, with
    // a warning unless it is FULL_SECURITY. The fallback touches the lane state alone: the stored
    // security mode keeps its value, so the next such scan warns again.
    const SecurityModeEnum& eMode = m_ItemControlPtr->SecurityMode;
    if (eMode == SecurityModeEnum::CUSTOMER_SPEED_MODE || eMode == SecurityModeEnum::CASHIER_SPEED_MODE)
        *m_ItemControlPtr->StatePtr = ItemHandlerBaseStateEnum::SPEED_MODE;
    else
    {
        if (!(eMode == SecurityModeEnum::FULL_SECURITY))
            Log(CaptureLevelType::CAPTURE_LEVEL_WARNING, __LINE__, szInvalidMode, eMode.StringOf().c_str());
        *m_ItemControlPtr->StatePtr = ItemHandlerBaseStateEnum::ITEM_IN_PROCESS;
    }
    return true;
}

// Hands secPtr over to the matching item. The returned item does not prove that the handover took
// place, because an exception before the assignment also returns it; the caller has to compare the
// item's SecPtr with the pointer it passed. Until they match, the caller still owns the record.
ItemHandlerDeviceBase::ItemMotionBaseStr* ItemHandlerDeviceBase::SetItemSecurity(const char* szRequestID,
                                                                                 const char* /*szSourceName*/,
                                                                                 SecurityRecordType* secPtr)
{
    ItemMotionBaseStr* pItem = nullptr;
    try
    {
        pItem = GetItemIndex(szRequestID);
        if (pItem == nullptr || secPtr == nullptr)
            return pItem;

        // The limits are rounded in place, so from here on the record holds the grid values and
        // not those it arrived with.
        if (HeightsListType* pHeights = secPtr->GetHeights())
        {
            for (int i = 0; i < pHeights->GetHeightRecordLength(); ++i)
                if (HeightRecordType* pHeight = pHeights->GetHeightRecord(i))
                    FixHeightRecordOntoGrid(
                        pHeight, [this](int nMin) { return FixHeightMin(nMin, true); },
                        [this](int nMax) { return FixHeightMax(nMax, true); });
        }

        // A repeated record replaces and frees the earlier one. Without the comparison, setting
        // the same record twice would free it and then store the dangling pointer.
        if (pItem->SecPtr != secPtr)
            delete pItem->SecPtr;
        pItem->SecPtr = secPtr;
        pItem->ItemType = secPtr->GetItemType();
        // The quantity prompt is tested first and wins: a NORMAL item with both the prompt and the
        // weight override flag ends as QUANTITY_REQUIRED. With the override flag but no prompt,
        // the same item ends as WEIGHT_REQUIRED.
        if (pItem->ItemType == ItemTypeDefinitionEnum::NORMAL && secPtr->GetPromptQty())
        {
            pItem->ItemType = ItemTypeDefinitionEnum::QUANTITY_REQUIRED;
            IH_LOG(CAPTURE_LEVEL_WARNING, "IH: Automatically changing NORMAL item type to QUANTITY_REQUIRED due to prompt-for-quantity flag.");
        }
        else if (pItem->OverrideWeightSecurityWithPosWeight)
        {
            // Logged before the assignment so that the message names the type being replaced.
            IH_LOG(CAPTURE_LEVEL_WARNING,
                   "IH: Automatically changing %s item type to WEIGHT_REQUIRED due to OverrideWeightSecurityWithPOSWeight option.",
                   pItem->ItemType.StringOf().c_str());
            pItem->ItemType = ItemTypeDefinitionEnum::WEIGHT_REQUIRED;
        }

        // Results reached under an earlier record must not count for the new one, so both flags go
        // back to false. An item without validation data gets a fresh object, or stays without one
        // if there is no support object.
        if (pItem->ValidationDataPtr != nullptr)
        {
            pItem->ValidationDataPtr->SetWeightValidated(false);
            pItem->ValidationDataPtr->SetHeightValidated(false);
        }
        else if (m_IH_Support)
            pItem->ValidationDataPtr = m_IH_Support->GetNewValidationData();
    }
    catch (const BaseException&)
    {
        IH_LOG(CAPTURE_LEVEL_ERROR, "Unhandled Exception in Set Item Security!!!");
    }
    catch (const std::exception&)
    {
        IH_LOG(CAPTURE_LEVEL_ERROR, "Unhandled Exception in Set Item Security!!!");
    }
    return pItem;
}

// Returns the record itself, not a position, or null if nothing matches. Empty slots are skipped,
// so a gap does not hide the items behind it.
ItemHandlerDeviceBase::ItemMotionBaseStr* ItemHandlerDeviceBase::GetItemIndex(const char* szRequestID)
{
    if (m_ItemControlPtr == nullptr || szRequestID == nullptr)
        return nullptr;
    // The smaller bound wins: with a maximum of 10 and a vector of 6, only slots 0 to 5 are read.
    const int nSlots = std::min<int>(GetMaxItemLen(), static_cast<int>(m_ItemControlPtr->Item.size()));
    for (int i = 0; i < nSlots; ++i)
    {
        ItemMotionBaseStr* pItem = m_ItemControlPtr->Item[i];
        if (pItem != nullptr && pItem->RequestID == szRequestID)
            return pItem;
    }
    return nullptr;
}

// Frees what the item record holds and takes the record out of the list, but does not delete the
// record object itself. Pointers to its security, sale or validation data are dead afterwards.
void ItemHandlerDeviceBase::RemoveItemRecord(const char* szRequestID)
{
    try
    {
        const char* szId = szRequestID != nullptr ? szRequestID : "";
        IH_LOG(CAPTURE_LEVEL_DEBUG, "IH:Remove item # %s  from List", szId);
        if (m_ItemControlPtr == nullptr)
            return;
        std::vector<ItemMotionBaseStr*>& slots = m_ItemControlPtr->Item;
        const int nSlots = std::min<int>(GetMaxItemLen(), static_cast<int>(slots.size()));
        int i = 0;
        // Unlike GetItemIndex, this search stops at the first empty slot, and the null test must
        // precede the comparison that dereferences the slot.
        while (i < nSlots && slots[i] != nullptr && !(slots[i]->RequestID == szId))
            ++i;
        if (i >= nSlots)
        {
            IH_LOG(CAPTURE_LEVEL_WARNING, "Remove - Item Not Found!!");
            return;
        }
        // Nothing is freed or counted down in this case, yet the shift below still runs. With
        // slots A, empty, C and a count of 2, removing C stops at slot 1; the shift then moves C
        // into it, and C stays in the list.
        if (slots[i] == nullptr)
            IH_LOG(CAPTURE_LEVEL_ERROR, "IH:RemoveItemRecord - List item - %d is Null, Found while searching for Item - %s",
                   i, szId);
        else
        {
            ItemMotionBaseStr* pItem = slots[i];
            pItem->RecordActive = false;
            delete pItem->SecPtr;
            pItem->SecPtr = nullptr;
            // An invalid log record stays; the lane replaces it when it activates the record again.
            if (pItem->ItemLog != nullptr && pItem->ItemLog->Valid())
            {
                delete pItem->ItemLog;
                pItem->ItemLog = nullptr;
            }
            delete pItem->PosPtr;
            pItem->PosPtr = nullptr;
            delete pItem->ValidationDataPtr;
            pItem->ValidationDataPtr = nullptr;
            slots[i] = nullptr;
            // The reduced count is also the last index the shift has to visit. Removing A from A,
            // B, C leaves a count of 2, so j runs over 1 and 2 and yields B, C, empty.
            --m_ItemControlPtr->NumItems;
        }
        // One pass shifts every item behind the gap down by one slot, keeping their order.
        for (int j = 1; j <= m_ItemControlPtr->NumItems && j < static_cast<int>(slots.size()); ++j)
        {
            // Each move opens a gap one slot further on, which the next round fills.
            if (slots[j - 1] == nullptr && slots[j] != nullptr)
            {
                slots[j - 1] = slots[j];
                slots[j] = nullptr;
            }
        }
    }
    catch (const BaseException&)
    {
        IH_LOG(CAPTURE_LEVEL_WARNING, "Remove - Item -- Unhandled Exception !!!");
    }
    catch (const std::exception&)
    {
        IH_LOG(CAPTURE_LEVEL_WARNING, "Remove - Item -- Unhandled Exception !!!");
    }
}

// Puts the lane into FORCE_VALIDATE. With recover false the open items stay and the lane waits for
// validation; with recover true they are settled at once and the lane waits for recovery.
void ItemHandlerDeviceBase::InitForceValidateModeImpl(bool recover, const char* szFile, long lLine)
{
    IH_LOG(CAPTURE_LEVEL_WARNING, "IH:  Init ForceValidate Mode called from %s at line %d", szFile ? szFile : "",
           static_cast<int>(lLine));
    // Sent before the null check, so the controlling application is told to stop item processing
    // even if there is no item control data.
    SendMsg2Ctrl(DISABLE_ITEM_PROCESSING_MSG, "");
    if (m_ItemControlPtr == nullptr)
        return;
    ItemControlBaseStr& control = *m_ItemControlPtr;
    // The return state is worked out from the current state, so this must happen before
    // FORCE_VALIDATE overwrites that state.
    if (control.RecoveryReturnStatePtr != nullptr && control.StatePtr != nullptr)
        *control.RecoveryReturnStatePtr = GetRecoveryReturnState(control.StatePtr);
    if (control.StatePtr != nullptr)
        *control.StatePtr = ItemHandlerBaseStateEnum::FORCE_VALIDATE;
    if (!recover)
    {
        if (control.NewActionPtr != nullptr)
            *control.NewActionPtr = ItemHandlerActionBaseEnum::WAIT_FOR_RECOVERY;
        if (control.ActionPtr != nullptr)
            *control.ActionPtr = ItemHandlerActionBaseEnum::WAIT_FOR_VALIDATION;
        return;
    }
    SetLaneActions(ItemHandlerActionBaseEnum::WAIT_FOR_RECOVERY);
    SettleOpenItemsForRecovery();
}

// Each open item whose security or sale record arrived is logged as validated without a
// check; the rest are thrown away. A removal that takes nothing out (an empty first slot,
// an item the removal cannot find) ends the loop, since RemoveItemRecord reports no failure.
void ItemHandlerDeviceBase::SettleOpenItemsForRecovery()
{
    // Relies on the caller for a non-null m_ItemControlPtr; InitForceValidateModeImpl checks it
    // first.
    ItemControlBaseStr& control = *m_ItemControlPtr;
    while (control.NumItems > 0)
    {
        // Slot 0 is enough for every round, since RemoveItemRecord moves the remaining items down.
        ItemMotionBaseStr* pItem = control.Item.empty() ? nullptr : control.Item[0];
        if (pItem == nullptr)
        {
            IH_LOG(CAPTURE_LEVEL_ERROR, "IH: Force validate found no item in the first slot with %d items counted",
                   static_cast<int>(control.NumItems));
            return;
        }
        const int nState = pItem->CurrentState;
        // Kept as a separate string because it is still needed for the error text after the
        // removal.
        zelkString sRequestID = pItem->RequestID;
        // One of these bits is sufficient, so an item with a received abort is logged as well.
        if ((nState & (MotionEventBaseEnum::POS_REC_RCV | MotionEventBaseEnum::ABORT_RCV | MotionEventBaseEnum::SEC_REC_RCV)) != 0)
        {
            ItemValidationStatusType eStatus(ItemValidationStatusType::VALIDATED_NO_CHECK);
            if (pItem->ItemLog != nullptr)
                pItem->ItemLog->SetValidationStatus(eStatus);
            // Must go out before the removal, which frees the records hanging from the item.
            SendLogMsg2Ctrl(pItem, sRequestID.c_str(), eStatus);
        }
        else
            IH_LOG(CAPTURE_LEVEL_WARNING,
                   "IH: Throwing away Item record that doesn't have a security record  ItemID - %s", sRequestID.c_str());

        // The count is the only sign of success, and requiring it to fall in each round keeps the
        // loop from running forever.
        const int nBefore = control.NumItems;
        RemoveItemRecord(sRequestID.c_str());
        if (control.NumItems >= nBefore)
        {
            IH_LOG(CAPTURE_LEVEL_ERROR, "IH: Force validate could not remove item %s, %d items left",
                   sRequestID.c_str(), static_cast<int>(control.NumItems));
            return;
        }
    }
}

// Rounds a minimum down, so 37 becomes 25 and 1300 becomes 1200. bCapture affects only the
// logging, not the result.
int ItemHandlerDeviceBase::FixHeightMin(int min, bool bCapture)
{
    const int nResult = HeightGridPointAtOrBelow(min);
    if (nResult != min && bCapture)
        IH_LOG(CAPTURE_LEVEL_DEBUG, "IH: Converted height min=%d to min=%d for height validation only", min, nResult);
    return nResult;
}

// Raises a maximum only if it lies one or two units below a grid point, and only with metric
// units; otherwise it comes back unchanged. 148 plus 2 gives grid point 150, so the result is 150.
// 147 plus 2 gives 100, which is lower, so 147 stays.
int ItemHandlerDeviceBase::FixHeightMax(int max, bool bCapture)
{
    if (!m_nls || !m_nls->UseMetric())
        return max;
    // Logging is off for this call because its argument is the shifted value, not the real
    // maximum.
    const int nGrid = FixHeightMin(max + 2, false);
    if (max >= nGrid)
        return max;
    if (bCapture)
        IH_LOG(CAPTURE_LEVEL_DEBUG, "IH: Converted height max=%d to max=%d for height validation only", max, nGrid);
    return nGrid;
}
