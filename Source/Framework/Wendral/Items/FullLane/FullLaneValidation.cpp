#include "FullLaneValidation.h"

#include "HeightRecordType.h"
#include "HeightsListType.h"
#include "ItemHandlerLogDataType.h"
#include "SecurityRecordType.h"
#include "SecurityValidationDataType.h"
#include "ThreadCancel.h"
#include "ZelkString.h"

namespace
{
template <typename... Args>
void FullLaneValidationTrace(const FullLaneValidation::TraceSink& trace, int nLevel, const char* szFormat, Args... args)
{
    if (!trace)
        return;
    zelkString sText;
    sText.Format(szFormat, args...);
    trace(nLevel, sText.c_str());
}

HeightsListType* FullLaneHeightListOf(SecurityRecordType* pSec)
{
    return pSec != nullptr ? pSec->GetHeights() : nullptr;
}

bool FullLaneAllEventsSeen(const FullLaneValidation::ItemFacts& item, int nMask)
{
    return (*item.pCurrentState & nMask) == nMask;
}
} // namespace

const char* FullLaneValidationStates::GetValidationStateString(int eState)
{
    static const char* const kNames[] = {"NOT_VALIDATED",
                                         "VALID",
                                         "INVALID",
                                         "ABORT_ITEM",
                                         "VALIDATED_HEIGHT",
                                         "VALIDATED_WEIGHT",
                                         "INVALID_HEIGHT",
                                         "INVALID_WEIGHT",
                                         "INVALID_WT_CHANGE",
                                         "INVALID_BREAK_COMBINATION",
                                         "INVALID_MULTIPLE_BREAK",
                                         "NOT_PLACED_ON_BELT",
                                         "REJECTED_FOLLOW",
                                         "RECHECK_WEIGHT"};
    if (eState < 0 || eState >= static_cast<int>(sizeof(kNames) / sizeof(kNames[0])))
        return "UNDEFINED";
    return kNames[eState];
}

namespace FullLaneValidation
{
bool MatchHeightData(int nCheckHeightMin, int nCheckHeightMax, int nMeasuredHeight, int& nMatchedHeightMin,
                     int& nMatchedHeightMax, bool& bMatchOnZero)
{
    if (nCheckHeightMin == 0 && nCheckHeightMax == 0)
    {
        bMatchOnZero = true;
        return true;
    }
    if (nCheckHeightMax <= 0 || nCheckHeightMin < 0 || nMeasuredHeight < nCheckHeightMin ||
        nMeasuredHeight > nCheckHeightMax)
        return false;
    nMatchedHeightMin = nCheckHeightMin;
    nMatchedHeightMax = nCheckHeightMax;
    return true;
}

int ValidateHeight(ItemFacts& item, const EventFacts& event, int nRequiredEventMask, const TraceSink& trace)
{
    int eResult = FullLaneValidationStates::INVALID;
    try
    {
        if (event.nMotion == EVENT_FRONT_UNBREAK && event.nData > item.pLog->GetMeasuredHeight())
            item.pLog->SetMeasuredHeight(event.nData);
        if (!FullLaneAllEventsSeen(item, nRequiredEventMask))
            return FullLaneValidationStates::NOT_VALIDATED;

        const int nMeasured = item.pLog->GetMeasuredHeight();
        HeightsListType* pHeights = FullLaneHeightListOf(item.pSec);
        if (pHeights == nullptr || pHeights->GetHeightRecordLength() < 1 || item.bOverride)
        {
            item.pValidation->SetHeightValidated(true);
            FullLaneValidationTrace(trace, TRACE_NORMAL, "IH:Override or NO ActiveHeights; ValidateHeight - Height = %d",
                                    nMeasured);
            return eResult = FullLaneValidationStates::VALID;
        }

        bool bActiveHeightSeen = false;
        const int nRecords = pHeights->GetHeightRecordLength();
        for (int j = 0; j < nRecords; ++j)
        {
            HeightRecordType* pRec = pHeights->GetHeightRecord(j);
            if (pRec == nullptr || pRec->GetActiveHeights() <= 0)
                continue;
            const int nActive = pRec->GetActiveHeights();
            const int nMin[3] = {pRec->GetHeight1Min(), pRec->GetHeight2Min(), pRec->GetHeight3Min()};
            const int nMax[3] = {pRec->GetHeight1Max(), pRec->GetHeight2Max(), pRec->GetHeight3Max()};
            for (int r = 0; r < 3 && r < nActive; ++r)
            {
                int nMatchedMin = -1;
                int nMatchedMax = -1;
                bool bZero = false;
                if (!MatchHeightData(nMin[r], nMax[r], nMeasured, nMatchedMin, nMatchedMax, bZero))
                    continue;
                if (bZero)
                    FullLaneValidationTrace(trace, TRACE_DEBUG,
                                            "IH - Support::Found Active Zero/Zero Height Entry (%d) for Index %d, "
                                            "Measured Ht - %d",
                                            r + 1, j, nMeasured);
                else
                    FullLaneValidationTrace(trace, TRACE_DEBUG,
                                            "IH:VALID Height Entry (%d) for Index %d, Measured Ht - %d  DB Max Ht - "
                                            "%d  DB Min Ht - %d",
                                            r + 1, j, nMeasured, nMatchedMax, nMatchedMin);
                item.pValidation->SetHeightValidated(true);
                return eResult = FullLaneValidationStates::VALID;
            }
            bActiveHeightSeen = true;
            FullLaneValidationTrace(trace, TRACE_NORMAL,
                                    "IH:INVALID Ht DB Rec # - %d, Measured Ht - %d; Num Active Heights = %d;  1: DB "
                                    "Max Ht - %d  DB Min Ht - %d, 2: DB Max Ht - %d  DB Min Ht - %d, 3: DB Max Ht - "
                                    "%d  DB Min Ht - %d",
                                    j, nMeasured, nActive, nMax[0], nMin[0], nMax[1], nMin[1], nMax[2], nMin[2]);
        }
        if (!bActiveHeightSeen)
        {
            FullLaneValidationTrace(trace, TRACE_DEBUG,
                                    "IH - Support::Found No Active Heights, Set Height Validated (VALID) Measured Ht - %d",
                                    nMeasured);
            item.pValidation->SetHeightValidated(true);
            return eResult = FullLaneValidationStates::VALID;
        }
        return eResult;
    }
    catch (...)
    {
        ThreadCancel::PassOn();
        FullLaneValidationTrace(trace, TRACE_WARNING, "Unknown Exception in ValidateHeight");
        return eResult;
    }
}

bool PrepareWeightCheck(ItemFacts& item, const EventFacts& event, int nRequiredEventMask,
                        bool bAllowZeroWgtForNewItem, const std::function<int()>& newItemZeroWgtTolerance,
                        const TraceSink& trace)
{
    if (event.nMotion == EVENT_VALID_WEIGHT)
    {
        bool bStore = true;
        const bool bNewItem = item.pSec == nullptr || item.pSec->GetNewItemDetected();
        if (!bAllowZeroWgtForNewItem && (bNewItem || item.bOverride))
        {
            const int nTolerance = newItemZeroWgtTolerance ? newItemZeroWgtTolerance() : 0;
            const bool bFrontBreakSeen = (*item.pCurrentState & EVENT_FRONT_BREAK) != 0;
            if (event.nData <= nTolerance && (!bFrontBreakSeen || item.bOverride))
            {
                *item.pCurrentState &= ~EVENT_VALID_WEIGHT;
                FullLaneValidationTrace(trace, TRACE_WARNING, "Ignore weight <= .03 when item is NEW & no FB has occurred!");
                bStore = false;
            }
        }
        if (bStore)
            item.pLog->SetMeasuredWeight(event.nData);
    }
    if (!FullLaneAllEventsSeen(item, nRequiredEventMask) ||
        item.nValidWeight == FullLaneValidationStates::RECHECK_WEIGHT)
    {
        FullLaneValidationTrace(trace, TRACE_DEBUG, "IH: ValidateWeight (Not Validated)");
        return false;
    }
    FullLaneValidationTrace(trace, TRACE_DEBUG, "IH: Calling Base ValidateWeight()");
    return true;
}

int ValidateItem(const ItemFacts& item)
{
    using S = FullLaneValidationStates;
    const int H = item.nValidHeight;
    const int W = item.nValidWeight;
    if (W == S::INVALID)
        return S::INVALID_WEIGHT;
    if (H == S::INVALID)
        return S::INVALID_HEIGHT;
    if (H == S::NOT_VALIDATED)
    {
        if (W == S::VALID)
            return S::VALIDATED_WEIGHT;
        return W == S::RECHECK_WEIGHT ? S::RECHECK_WEIGHT : S::NOT_VALIDATED;
    }
    if (H != S::VALID)
        return S::NOT_VALIDATED;
    if (W == S::VALID)
    {
        if (item.bOverride)
            return S::VALID;
        const bool bBoth = item.pValidation != nullptr && item.pValidation->GetHeightValidated() &&
                           item.pValidation->GetWeightValidated();
        return bBoth ? S::VALID : S::NOT_VALIDATED;
    }
    return W == S::RECHECK_WEIGHT ? S::RECHECK_WEIGHT : S::VALIDATED_HEIGHT;
}

int ForceValidateHeight(ItemFacts& item, const TraceSink& trace)
{
    item.pValidation->SetHeightValidated(true);
    FullLaneValidationTrace(trace, TRACE_NORMAL, "IH: ForceValidate of Heights for Item - %s", item.sRequestID.c_str());
    item.pLog->SetMeasuredHeight(0);
    return FullLaneValidationStates::VALID;
}

bool IsItemFlat(SecurityRecordType* pSec)
{
    HeightsListType* pHeights = FullLaneHeightListOf(pSec);
    if (pHeights == nullptr || pHeights->GetHeightRecordLength() < 1)
        return true;
    for (int j = 0; j < pHeights->GetHeightRecordLength(); ++j)
        if (pHeights->GetHeightRecord(j)->GetFlatItem() != 0)
            return true;
    return false;
}

bool GetLongItemDetected(SecurityRecordType* pSec, const std::function<bool()>& treatNewItemsAsLong,
                         const TraceSink& trace)
{
    bool bLong = false;
    try
    {
        HeightsListType* pHeights = FullLaneHeightListOf(pSec);
        const bool bHasRecords = pHeights != nullptr && pHeights->GetHeightRecordLength() > 0;
        for (int j = 0; bHasRecords && j < pHeights->GetHeightRecordLength(); ++j)
        {
            if (pHeights->GetHeightRecord(j)->GetLongItem() != 0)
            {
                bLong = true;
                break;
            }
        }
        if (treatNewItemsAsLong && treatNewItemsAsLong() && (!bHasRecords || pSec->GetLearning()))
        {
            FullLaneValidationTrace(trace, TRACE_NORMAL, "Item Forced to long detected: No Height Records are present.");
            return true;
        }
        return bLong;
    }
    catch (...)
    {
        ThreadCancel::PassOn();
        FullLaneValidationTrace(trace, TRACE_WARNING, "UnHandled Exception in GetLongItemDetected");
        return bLong;
    }
}

MultiBreakDefinition GetMultiBreakType(SecurityRecordType* pSec, const TraceSink& trace)
{
    MultiBreakDefinition eType(MultiBreakDefinition::NONE);
    try
    {
        HeightsListType* pHeights = FullLaneHeightListOf(pSec);
        if (pHeights == nullptr || pHeights->GetHeightRecordLength() < 1)
        {
            FullLaneValidationTrace(trace, TRACE_NORMAL, "No Sec or Ht record found, MultiBreakType - SHORT");
            return MultiBreakDefinition(MultiBreakDefinition::SHORT);
        }
        for (int j = 0; j < pHeights->GetHeightRecordLength(); ++j)
        {
            HeightRecordType* pRec = pHeights->GetHeightRecord(j);
            if (pRec == nullptr)
            {
                eType = MultiBreakDefinition::SHORT;
                FullLaneValidationTrace(trace, TRACE_NORMAL, "No Height record found, MultiBreakType - SHORT");
                continue;
            }
            const int nBreak = pRec->GetMultiBreakItem();
            if (nBreak == MultiBreakDefinition::SHORT && eType == MultiBreakDefinition::NONE)
                eType = MultiBreakDefinition::SHORT;
            else if (nBreak == MultiBreakDefinition::LONG)
                eType = MultiBreakDefinition::LONG;
        }
        FullLaneValidationTrace(trace, TRACE_NORMAL, "GetMultiBreakType returns :%d", static_cast<int>(eType));
    }
    catch (...)
    {
        ThreadCancel::PassOn();
        FullLaneValidationTrace(trace, TRACE_WARNING, "Unhandled exception in GetMultiBreakType");
    }
    return eType;
}
} // namespace FullLaneValidation
