// The weight verdicts of the validation support: ValidateWeight, the override path, the
// per-type validators and IsItemWeightLess. Weights are hundredths of a pound; metric
// sale weights and prices are converted to them. Every tested range is mirrored into the
// controlling handler's late-item record when it has one.
#include "ItemHandlerSupport.h"

#include <cmath>
#include <cstdarg>
#include <cstdio>
#include <limits>

#include "AddItemResponseType.h"
#include "BarCodeType.h"
#include "CaptureSupport.h"
#include "ItemHandlerLogDataType.h"
#include "ItemIdentifierType.h"
#include "ItemInfoType.h"
#include "LastItemSecurity.h"
#include "OptionView.h"
#include "SecurityRecordType.h"
#include "SecurityValidationDataType.h"
#include "ThreadCancel.h"
#include "VariableWeightListType.h"
#include "VariableWeightRecordType.h"
#include "WeightRecordType.h"
#include "WeightsListType.h"
#include "nls.h"

namespace
{

const char kIhsValidatorSource[] = "./ItemHandlerSupport.cpp";

// The format attribute sits on a separate declaration because GCC does not accept it in this place
// on a definition. Argument 4 is the format and 5 the first value, so a mismatched trace argument
// is reported at compile time.
void IhsTrace(ItemHandlerSupport* pSupport, CaptureLevelType::ContainedValues eLevel, unsigned int nLine,
              const char* szFormat, ...) __attribute__((format(printf, 4, 5)));

// Formats the text locally and hands it on as a plain string. Without capture support nothing is
// formatted at all, so a trace call must not carry work in its arguments that the code relies on;
// the arguments themselves are still evaluated.
void IhsTrace(ItemHandlerSupport* pSupport, CaptureLevelType::ContainedValues eLevel, unsigned int nLine,
              const char* szFormat, ...)
{
    CaptureSupport* pCapture = pSupport->GetCaptureSupport();
    if (pCapture == nullptr)
        return;
    char szText[512];
    va_list args;
    va_start(args, szFormat);
    // vsnprintf ends the text within the buffer, so a message longer than 511 characters is cut
    // off. The finished text then goes through "%s", so that a percent sign in it is not read as a
    // format a second time.
    std::vsnprintf(szText, sizeof(szText), szFormat, args);
    va_end(args);
    pCapture->CaptureExt(eLevel, 0, kIhsValidatorSource, nLine, "%s", szText);
}

const CaptureLevelType::ContainedValues kIhsWarning = CaptureLevelType::CAPTURE_LEVEL_WARNING;
const CaptureLevelType::ContainedValues kIhsNormal = CaptureLevelType::CAPTURE_LEVEL_NORMAL;
const CaptureLevelType::ContainedValues kIhsDebug = CaptureLevelType::CAPTURE_LEVEL_DEBUG;

// A double as an integer, truncated towards zero; out-of-range values are held at the
// ends of int so that a sale record's odd numbers never reach undefined conversions.
int IhsTruncate(double dValue)
{
    // NaN compares false with both limits below, so it has to be caught first; it becomes 0.
    if (std::isnan(dValue))
        return 0;
    if (dValue >= static_cast<double>(std::numeric_limits<int>::max()))
        return std::numeric_limits<int>::max();
    if (dValue <= static_cast<double>(std::numeric_limits<int>::min()))
        return std::numeric_limits<int>::min();
    return static_cast<int>(dValue);
}

int IhsClampToInt(long long nValue)
{
    if (nValue > std::numeric_limits<int>::max())
        return std::numeric_limits<int>::max();
    if (nValue < std::numeric_limits<int>::min())
        return std::numeric_limits<int>::min();
    return static_cast<int>(nValue);
}

// Rounds to the nearest hundredth of a pound for weights of zero and up: 50000 is half the
// divisor. 454 g gives (10008884 + 50000) / 100000 = 100, and 1000 g gives 220. The long long
// parameter keeps the product from overflowing for any int weight.
int IhsGramsToHundredths(long long nGrams)
{
    return IhsClampToInt((nGrams * 22046 + 50000) / 100000);
}

int IhsHundredthsToGrams(long long nHundredths)
{
    return IhsClampToInt((nHundredths * 100000 + 50000) / 22046);
}

// The result may be null, for lack of a handler or of a record; IhsMirrorRange and IhsMarkAllValid
// accept that, so callers pass it on unchecked.
LastItemSecurity* IhsLateRecord(ItemHandlerDeviceBase* pHandler)
{
    return pHandler != nullptr ? pHandler->GetLateItemSecurityPtr() : nullptr;
}

// Records one tested range under the index of the entry it came from. An index past kItemRanges is
// dropped without a trace: such an entry still takes part in the verdict but does not show in the
// late record.
void IhsMirrorRange(LastItemSecurity* pLate, int nIndex, int nMin, int nMax)
{
    if (pLate == nullptr || nIndex < 0 || nIndex >= LastItemSecurity::kItemRanges)
        return;
    pLate->ItemRange[nIndex].RecordActive = true;
    pLate->ItemRange[nIndex].ItemMinWeight = nMin;
    pLate->ItemRange[nIndex].ItemMaxWeight = nMax;
}

// Used on paths that accept an item for want of anything to weigh it against, where there is no
// range to mirror. It only sets the flag; nothing here clears it, or the ranges of an earlier
// item.
void IhsMarkAllValid(LastItemSecurity* pLate)
{
    if (pLate != nullptr)
        pLate->AllValid = true;
}

// Reads 0 when there is no handler or no configuration, so the tolerances taken from it then add
// nothing to a range.
int IhsOptionInt(ItemHandlerDeviceBase* pHandler, const char* szName)
{
    OptionView* pConfig = pHandler != nullptr ? pHandler->GetConfig() : nullptr;
    return pConfig != nullptr ? pConfig->GetOptionInt(szName) : 0;
}

bool IhsOptionBool(ItemHandlerDeviceBase* pHandler, const char* szName)
{
    OptionView* pConfig = pHandler != nullptr ? pHandler->GetConfig() : nullptr;
    return pConfig != nullptr && pConfig->GetOptionBool(szName);
}

// The sale record's line item 0; none without a sale record or a line.
ItemInfoType* IhsLineItem0(ItemHandlerSupport::ItemMotionBaseStr* Item)
{
    // Sales with several lines are judged by the first one alone. Since a null Item is answered
    // here too, a non-null result tells the caller that Item and its PosPtr are set.
    if (Item == nullptr || Item->PosPtr == nullptr || Item->PosPtr->GetLineItemLength() < 1)
        return nullptr;
    return Item->PosPtr->GetLineItem(0);
}

// The weight entries of the item's security record; none without a record or a list.
WeightsListType* IhsWeights(ItemHandlerSupport::ItemMotionBaseStr* Item)
{
    return Item != nullptr && Item->SecPtr != nullptr ? Item->SecPtr->GetWeights() : nullptr;
}

int IhsWeightCount(WeightsListType* pWeights)
{
    return pWeights != nullptr ? pWeights->GetWeightRecordLength() : 0;
}

VariableWeightListType* IhsVariableWeights(ItemHandlerSupport::ItemMotionBaseStr* Item)
{
    return Item != nullptr && Item->SecPtr != nullptr ? Item->SecPtr->GetVariableWeight() : nullptr;
}

int IhsVariableWeightCount(VariableWeightListType* pList)
{
    return pList != nullptr ? pList->GetVWRecordLength() : 0;
}

// The measured weight of the item's log record, the weight every check compares.
int IhsMeasuredWeight(ItemHandlerSupport::ItemMotionBaseStr* Item)
{
    // Without a log record the weight counts as 0, which passes only where a range reaches down to
    // 0 or where the item is accepted without a range.
    return Item != nullptr && Item->ItemLog != nullptr ? Item->ItemLog->GetMeasuredWeight() : 0;
}

// The price-embedded fields of the log record, in one call.
void IhsSetType2(ItemHandlerLogDataType* pLog, int nSlu, int nPrice, int nItemCount)
{
    // The by-count quantity is not part of this call; callers that need it set it separately, as
    // IhsSetByCountFields does.
    if (pLog == nullptr)
        return;
    pLog->SetType2SluUsed(nSlu);
    pLog->SetType2PriceUsed(nPrice);
    pLog->SetType2ItemCount(nItemCount);
}

// A sale scanned as one of the two GS1 symbologies carries its own weight data: the
// variable-weight entries do not apply.
bool IhsScannedAsCode128(ItemInfoType* pLine)
{
    // Any missing link between the line and its bar code answers false, so the variable-weight
    // entries then apply as usual.
    ItemIdentifierType* pIdentifier = pLine != nullptr ? pLine->GetItemIdentifier() : nullptr;
    BarCodeType* pBarCode = pIdentifier != nullptr ? pIdentifier->GetBarCode() : nullptr;
    if (pBarCode == nullptr)
        return false;
    const int nType = pBarCode->GetScanDataType();
    return nType == ScanDataTypeEnum::SCAN_SDT_EAN128 || nType == ScanDataTypeEnum::SCAN_SDT_Code128;
}

// The count of units an extended price buys when Price cents buy ByCount units: x = u ×
// 100 × ByCount / Price + 2 (u the price in cents); a remainder up to 5 counts as
// divisible. False when it is not.
bool IhsByCountUnits(double dExtendedPrice, int nByCount, int nPrice, int& nCount)
{
    // Only a zero price is turned away, to protect the division.
    if (nPrice == 0)
        return false;
    // Wide enough for any int price and count.
    const __int128 nCents = IhsTruncate(dExtendedPrice * 100);
    // The 2 added lifts a quotient that falls just short of a whole unit. At 3 for 100 cents, one
    // unit sold for 33 cents gives 33 × 100 × 3 / 100 + 2 = 101: remainder 1, one unit. At 35
    // cents x is 107, and the remainder 7 is refused. At 2 for 500 cents, a price of 1000 cents
    // gives 402, so 4 units.
    const __int128 x = nCents * 100 * nByCount / nPrice + 2;
    if (x % 100 > 5)
        return false;
    // Dividing x by 100 drops the tolerated remainder, and the count is held within int. A price
    // of 0 leaves x at 2 and so yields a count of 0 with a true result.
    const __int128 nUnits = x / 100;
    nCount = nUnits > std::numeric_limits<int>::max()   ? std::numeric_limits<int>::max()
             : nUnits < std::numeric_limits<int>::min() ? std::numeric_limits<int>::min()
                                                        : static_cast<int>(nUnits);
    return true;
}

const char kIhsMissingWeights[] =
    "IH: ValidateWgt - (due to missing weight data in security record) BVS_VALID  - Wgt = %d";
const char kIhsByCountDivisible[] = "IH:Type2 By Count Price - %f (with by-count=%d) is EVENLY or ALMOST EVENLY "
                                    "Divisible by SecDB Price - %d, Count = %d";
const char kIhsNoLineItem[] = "IH: ValidateWgt - BVS_INVALID  - Wgt = %d, the sale record has no line item 0";

// An overridden item is accepted; for a price-embedded item the log record is told what
// the point of sale charged.
int IhsValidateOverride(ItemHandlerSupport* pSupport, ItemHandlerDeviceBase* pHandler, bool bMetric,
                        ItemHandlerSupport::ItemMotionBaseStr* Item)
{
    if (Item->ValidationDataPtr != nullptr)
        Item->ValidationDataPtr->SetWeightValidated(true);

    const bool bVariableWeight = Item->ItemType == ItemTypeDefinitionEnum::VARIABLE_WEIGHT;
    VariableWeightListType* pList = IhsVariableWeights(Item);
    const int nEntries = IhsVariableWeightCount(pList);
    // Holds until an entry without a by-count is found, so it is also true for an empty list; null
    // entries do not change it. It decides below whether the price is explained by units or by
    // weight.
    bool bAllByCount = true;
    if (bVariableWeight && pList != nullptr)
    {
        for (int j = 0; j < nEntries; ++j)
        {
            VariableWeightRecordType* pEntry = pList->GetVWRecord(j);
            if (pEntry != nullptr && pEntry->GetByCount() == 0)
                bAllByCount = false;
        }
        if (bAllByCount && Item->ItemLog != nullptr)
            Item->ItemLog->SetByCountQuantityUsed(1);
    }

    ItemInfoType* pLine = IhsLineItem0(Item);
    const int W = IhsMeasuredWeight(Item);
    // The price reconstruction needs a log record, a positive weight and a positive price. Written
    // as a negated comparison, the price test also turns away NaN. Items of other types leave
    // here, already marked as validated.
    if (Item->ItemLog == nullptr || !bVariableWeight || W <= 0 || pLine == nullptr ||
        !(pLine->GetExtendedPrice() > 0.0))
        return ItemHandlerSupport::BVS_VALID;

    // The regular check runs first, for its verdict and for its side effects: it fills the
    // expected range and price fields of the log record and mirrors ranges into the late record.
    // If it passes, those fields stand and nothing is worked out below.
    if (pSupport->ValidateVariableWeightItemWeight(Item) == ItemHandlerSupport::BVS_VALID)
    {
        IhsTrace(pSupport, kIhsWarning, __LINE__,
                 "IH:Type2 Override NOT NECESSARY!  Returning validation information in the log record!");
        return ItemHandlerSupport::BVS_VALID;
    }

    const double dExtended = pLine->GetExtendedPrice();
    if (bAllByCount)
    {
        // The first entry whose price divides the charged price supplies the unit price and count.
        // The SLU is logged as -1 and not as the entry's own, because the weight did not confirm
        // that entry.
        for (int j = 0; j < nEntries; ++j)
        {
            VariableWeightRecordType* pEntry = pList->GetVWRecord(j);
            int nCount = 0;
            if (pEntry == nullptr || pEntry->GetPrice() <= 0 ||
                !IhsByCountUnits(dExtended, pEntry->GetByCount(), pEntry->GetPrice(), nCount))
                continue;
            IhsTrace(pSupport, kIhsNormal, __LINE__, kIhsByCountDivisible, dExtended, pEntry->GetByCount(),
                     pEntry->GetPrice(), nCount);
            IhsSetType2(Item->ItemLog, -1, pEntry->GetPrice(), nCount);
            return ItemHandlerSupport::BVS_VALID;
        }
        // No entry explains the price: the log gets price 0 and a count of 1, and the item is
        // accepted nevertheless.
        IhsSetType2(Item->ItemLog, -1, 0, 1);
        IhsTrace(pSupport, kIhsNormal, __LINE__, "IH:Type2 Override (By Count) - Unable to determine unit price!");
        return ItemHandlerSupport::BVS_VALID;
    }

    // Sold by weight: the unit price the point of sale charged, from the measured weight
    // less the primary entry's tare.
    int nWeight = W;
    VariableWeightRecordType* pPrimary = nEntries > 0 ? pList->GetVWRecord(0) : nullptr;
    if (pPrimary != nullptr)
    {
        // A forced tare counts by half, rounded up: 5 becomes 3 and 10 becomes 5. Otherwise the
        // full tare is taken off.
        const int nTare = pPrimary->GetForcedTare() ? (pPrimary->GetTare() + 1) / 2 : pPrimary->GetTare();
        IhsTrace(pSupport, kIhsDebug, __LINE__,
                 "IH:Type2 Override - Adjusting measured weight for calculation from %d to %d due to tare value in "
                 "primary VW record.",
                 nWeight, nWeight - nTare);
        // The weight is held at 1 or more, so that a tare as large as the measured weight cannot
        // make the divisor below zero or negative.
        nWeight = nWeight - nTare > 0 ? nWeight - nTare : 1;
    }

    int nValue = nWeight;
    double dUnits = nWeight / 100.0;
    if (bMetric)
    {
        // In metric mode both values change unit together: nValue becomes grams and dUnits
        // kilograms, so the quotient below is a price per kilogram, the unit the sale's own prices
        // are in.
        nValue = IhsHundredthsToGrams(nWeight);
        dUnits = nValue / 1000.0;
        IhsTrace(pSupport, kIhsDebug, __LINE__,
                 "IH:Type2 Override - POS Reported Extended Price = %f, Measured Weight = %d (metric)", dExtended,
                 nValue);
    }
    else
        IhsTrace(pSupport, kIhsDebug, __LINE__, "IH:Type2 Override - POS Reported Extended Price = %f, Measured Weight = %d",
                 dExtended, nValue);

    // A charge of 6.00 with 210 measured and an unforced tare of 10 leaves 200, thus 2.00 pounds,
    // a price of 3.00 and a logged unit price of 300 cents.
    const double dCalculated = dExtended / dUnits;
    const int nUnitPrice = IhsTruncate(dCalculated * 100);
    const double dRegular = pLine->GetRegularUnitPrice();
    // A gap of more than a tenth of the regular price raises a warning event and changes nothing
    // else: 3.00 against 2.50 is 0.2 and is reported. A regular price of 0 makes the quotient
    // infinite, so that is reported too.
    if (pHandler != nullptr && std::fabs(dCalculated - dRegular) / dRegular > 0.1)
        pHandler->LogSysmgmtEvent(SystemEventIdEnum::VARIABLE_WEIGHT_OVERRIDE_WARNING,
                                  "Calculated Price = %f, POS Unit Price = %f", dCalculated, dRegular);
    if (pLine->GetWeight() > 0)
    {
        // The sale's weight is scaled to the unit nValue is in, grams or hundredths of a pound,
        // since the two are compared directly. The tare is already off nValue, and the gap is
        // measured against nValue, which is at least 1.
        const int nPosWeight = IhsTruncate(pLine->GetWeight() * (bMetric ? 1000 : 100));
        if (pHandler != nullptr && std::fabs(static_cast<double>(nValue) - nPosWeight) / nValue > 0.1)
            pHandler->LogSysmgmtEvent(SystemEventIdEnum::VARIABLE_WEIGHT_OVERRIDE_WARNING,
                                      "Measured Weight = %d, POS Weight = %d", nValue, nPosWeight);
    }
    IhsTrace(pSupport, kIhsNormal, __LINE__, "IH:Type2 Override (Sold By Weight) - Calculated Unit Price = %d",
             nUnitPrice);
    IhsSetType2(Item->ItemLog, -1, nUnitPrice, 1);
    return ItemHandlerSupport::BVS_VALID;
}

// What the variable-weight validator carries from one entry to the next.
struct IhsVariableWeightWalk
{
    ItemHandlerSupport* pSupport = nullptr;
    ItemHandlerLogDataType* pLog = nullptr;
    LastItemSecurity* pLate = nullptr;
    SecurityRecordType* pSec = nullptr;
    WeightsListType* pWeights = nullptr;
    int nWeightEntries = 0;
    double dExtended = 0;
    int W = 0;
    bool bMetric = false;
    long long nByWeightTolerance = 0;
    long long nOverrideTolerance = 0;
    // BVS_VALID once a by-count entry found the record without weight data.
    int nResult = ItemHandlerSupport::BVS_INVALID;
};

void IhsSetByCountFields(ItemHandlerLogDataType* pLog, int nSlu, int nPrice, int nByCount, int nCount)
{
    IhsSetType2(pLog, nSlu, nPrice, nCount);
    if (pLog != nullptr)
        pLog->SetByCountQuantityUsed(nByCount);
}

// The log record has room for one range, so it ends up with that of the last entry tried; the late
// record keeps one per entry index j.
void IhsSetExpectedRange(IhsVariableWeightWalk& walk, int j, int nMin, int nMax)
{
    if (walk.pLog != nullptr)
    {
        walk.pLog->SetType2ExpectedWeightMin(nMin);
        walk.pLog->SetType2ExpectedWeightMax(nMax);
    }
    IhsMirrorRange(walk.pLate, j, nMin, nMax);
}

// An entry sold by count: Price cents buy ByCount units. True when it validates the item.
bool IhsTryByCountEntry(IhsVariableWeightWalk& walk, int j, VariableWeightRecordType& entry)
{
    ItemHandlerSupport* pSupport = walk.pSupport;
    const int nSlu = entry.GetSLU();
    const int nPrice = entry.GetPrice();
    const int nByCount = entry.GetByCount();
    const int nTare = entry.GetTare();
    // A zero price accepts the item before any weight is looked at, and also keeps zero out of the
    // price division.
    if (nPrice == 0)
    {
        IhsTrace(pSupport, kIhsNormal, __LINE__, "IH:Type2 BC Price == 0 Item VALIDATED");
        IhsSetByCountFields(walk.pLog, nSlu, nPrice, nByCount, 1);
        IhsMarkAllValid(walk.pLate);
        return true;
    }
    // With no weights to compare against, the verdict becomes valid at once, but the method does
    // not return yet: the price match below can still put the unit count into the log record.
    if (walk.nWeightEntries == 0)
    {
        IhsTrace(pSupport, kIhsDebug, __LINE__, "IH:Type2 BC with Active Weights - 0 Item VALIDATED");
        walk.nResult = ItemHandlerSupport::BVS_VALID;
        IhsMarkAllValid(walk.pLate);
    }
    int nCount = 0;
    if (!IhsByCountUnits(walk.dExtended, nByCount, nPrice, nCount))
    {
        IhsTrace(pSupport, kIhsNormal, __LINE__,
                 "IH:Type2 By Count Price - %f (with by-count=%d) cannot be matched to SecDB Price - %d", walk.dExtended,
                 nByCount, nPrice);
        return false;
    }
    IhsTrace(pSupport, kIhsNormal, __LINE__, kIhsByCountDivisible, walk.dExtended, nByCount, nPrice, nCount);
    // Written before the weight test, so the fields stay in the log even when the weight turns out
    // wrong, until another entry or the caller overwrites them.
    IhsSetByCountFields(walk.pLog, nSlu, nPrice, nByCount, nCount);
    // The verdict is already BVS_VALID here; returning false lets the remaining entries be walked.
    if (walk.nWeightEntries == 0)
        return false;

    // The units' range: the lightest and heaviest unit times the count, with the tare.
    long long nMin = 99999, nMax = 0;
    // If the list holds nothing but null entries this stays false and the range stays 99999 to 0,
    // which no weight can fit. The first real entry replaces both start values, whatever its size.
    bool bAnyWeight = false;
    for (int i = 0; i < walk.nWeightEntries; ++i)
    {
        WeightRecordType* pWeight = walk.pWeights->GetWeightRecord(i);
        if (pWeight == nullptr)
            continue;
        if (!bAnyWeight || pWeight->GetWeightMin() < nMin)
            nMin = pWeight->GetWeightMin();
        if (!bAnyWeight || pWeight->GetWeightMax() > nMax)
            nMax = pWeight->GetWeightMax();
        bAnyWeight = true;
    }
    if (bAnyWeight)
    {
        // The tare is added once for the whole package, not per unit. With units of 95 to 105, a
        // count of 4 and a tare of 10 the range is 390 to 430. A forced tare is left out of the
        // lower end only, which widens the range to 380 to 430.
        nMin = nMin * nCount + (entry.GetForcedTare() ? 0 : nTare);
        nMax = nMax * nCount + nTare;
    }
    const int nRangeMin = IhsClampToInt(nMin);
    const int nRangeMax = IhsClampToInt(nMax);
    IhsSetExpectedRange(walk, j, nRangeMin, nRangeMax);
    if (walk.nResult != ItemHandlerSupport::BVS_VALID && nRangeMin <= walk.W && walk.W <= nRangeMax)
    {
        IhsTrace(pSupport, kIhsDebug, __LINE__,
                 "IH: Type 2 Item Valid Weight - Price = %f, WgtMax = %d, WgtMin = %d, Measured=%d", walk.dExtended,
                 nRangeMax, nRangeMin, walk.W);
        IhsSetByCountFields(walk.pLog, nSlu, nPrice, nByCount, nCount);
        return true;
    }
    IhsTrace(pSupport, kIhsDebug, __LINE__,
             "IH: Type 2 Item Invalid Weight - Price = %f, WgtMax = %d, WgtMin = %d, Measured=%d", walk.dExtended,
             nRangeMax, nRangeMin, walk.W);
    return false;
}

// An entry sold by weight: Price cents a pound (a kilogram in metric mode). True when it
// validates the item.
bool IhsTryByWeightEntry(IhsVariableWeightWalk& walk, int j, VariableWeightRecordType& entry)
{
    ItemHandlerSupport* pSupport = walk.pSupport;
    const int nSlu = entry.GetSLU();
    const int nPrice = entry.GetPrice();
    const int nTare = entry.GetTare();
    // As for by-count entries, a zero price accepts the item unweighed; the division below relies
    // on it being gone.
    if (nPrice == 0)
    {
        IhsTrace(pSupport, kIhsNormal, __LINE__, "IH:Type2 BW Price == 0 Item VALIDATED");
        if (walk.pLog != nullptr)
        {
            walk.pLog->SetType2SluUsed(nSlu);
            walk.pLog->SetType2PriceUsed(nPrice);
        }
        IhsMarkAllValid(walk.pLate);
        return true;
    }
    // A negative SLU selects the separate override tolerance; 0 and above use the ordinary
    // by-weight one.
    const long long T = nSlu < 0 ? walk.nOverrideTolerance : walk.nByWeightTolerance;
    // The charged price in cents, matching the entry's price, so that their quotient is pounds or
    // kilograms.
    const double e = walk.dExtended * 100.0;
    IhsTrace(pSupport, kIhsDebug, __LINE__, "IH:Type2 POS Reported Extended Price = %f, DB Unit Price = %d", e, nPrice);
    int nCalculated = 0;
    if (walk.bMetric)
    {
        // The quotient is in kilograms here, so 1000 makes it grams, which are then converted
        // because the measured weight and the tolerances are in hundredths of a pound: 600 cents
        // at 600 a kilogram is 1000 g, or 220.
        nCalculated = IhsTruncate(e / nPrice * 1000);
        IhsTrace(pSupport, kIhsDebug, __LINE__, "IH:Type2 Wt Calculated Wgt - %d (metric)   Measured Wgt - %d (english)",
                 nCalculated, walk.W);
        nCalculated = IhsGramsToHundredths(nCalculated);
    }
    else
    {
        nCalculated = IhsTruncate(e / nPrice * 100);
        IhsTrace(pSupport, kIhsDebug, __LINE__, "IH:Type2 Wt Calculated Wgt - %d   Measured Wgt - %d", nCalculated,
                 walk.W);
    }
    // Take 600 cents at 300 a pound: 200 calculated. With T = 5, tare 10 and extra tolerances of 2
    // below and 3 above, the range is 203 to 218; a forced tare drops out of the lower end and
    // makes it 193 to 218.
    const long long nMax = nCalculated + T + nTare + walk.pSec->GetExtraMaxWtTolerance();
    long long nMin = nCalculated - walk.pSec->GetExtraMinWtTolerance() - T + (entry.GetForcedTare() ? 0 : nTare);
    if (nMin < 0)
        nMin = 0;
    const int nRangeMin = IhsClampToInt(nMin);
    const int nRangeMax = IhsClampToInt(nMax);
    IhsSetExpectedRange(walk, j, nRangeMin, nRangeMax);
    // If an earlier by-count entry already made the verdict valid for lack of weight data, a match
    // here neither ends the walk nor replaces the price and SLU that entry logged. The expected
    // range above is overwritten in either case.
    if (walk.nResult != ItemHandlerSupport::BVS_VALID && nRangeMin <= walk.W && walk.W <= nRangeMax)
    {
        if (walk.pLog != nullptr)
        {
            walk.pLog->SetType2PriceUsed(nPrice);
            walk.pLog->SetType2SluUsed(nSlu);
        }
        IhsTrace(pSupport, kIhsNormal, __LINE__,
                 "IH: Type 2 Item validated Weight - Price = %d, WgtMax = %d, WgtMin = %d, Measured=%d", nPrice,
                 nRangeMax, nRangeMin, walk.W);
        return true;
    }
    IhsTrace(pSupport, kIhsDebug, __LINE__,
             "IH: Type 2 Item Invalid Weight - Price = %d, WgtMax = %d, WgtMin = %d, Measured=%d", nPrice, nRangeMax,
             nRangeMin, walk.W);
    return false;
}

} // namespace

// Picks the validator by item type and stores its verdict in the validation data. The order of the
// early exits matters: the security record is needed by all that follows, an override is settled
// before the sale record is asked for, and only then is a missing sale record a failure.
int ItemHandlerSupport::ValidateWeight(ItemMotionBaseStr* Item, MotionControlEventStr*, int)
{
    IhsTrace(this, kIhsDebug, __LINE__, "IH: ValidateWeight -->");
    if (Item == nullptr || Item->SecPtr == nullptr)
    {
        IhsTrace(this, kIhsWarning, __LINE__, "Exiting ValidateWeight due to NULL SecPtr");
        // An override is accepted even without a security record. The validation data is not
        // updated on this exit, nor on the one for a missing sale record.
        return Item != nullptr && Item->Override ? BVS_VALID : BVS_INVALID;
    }
    if (Item->Override)
        return IhsValidateOverride(this, m_pIHPtr, m_nls && m_nls->UseMetric(), Item);
    if (Item->PosPtr == nullptr)
    {
        IhsTrace(this, kIhsWarning, __LINE__, "Exiting ValidateWeight due to NULL PosPtr");
        return BVS_INVALID;
    }
    // An empty record is only reported. The validators still run, and most of them accept an item
    // whose lists have no entries.
    if (!Item->SecPtr->Valid())
        IhsTrace(this, kIhsWarning, __LINE__, "Empty Security Record Loaded!!!");

    int nResult = BVS_INVALID;
    switch (Item->ItemType.Value())
    {
    case ItemTypeDefinitionEnum::NORMAL:
    case ItemTypeDefinitionEnum::PRICE_DEPT:
        nResult = ValidateNormalItemWeight(Item);
        break;
    case ItemTypeDefinitionEnum::VARIABLE_WEIGHT:
        nResult = ValidateVariableWeightItemWeight(Item);
        break;
    case ItemTypeDefinitionEnum::QUANTITY_REQUIRED:
        nResult = ValidateQuantityRequiredItemWeight(Item);
        break;
    case ItemTypeDefinitionEnum::WEIGHT_REQUIRED:
        nResult = ValidateWeightRequiredItemWeight(Item);
        break;
    // A type without a case of its own keeps BVS_INVALID.
    default:
        break;
    }

    if (Item->ValidationDataPtr != nullptr)
        Item->ValidationDataPtr->SetWeightValidated(nResult == BVS_VALID);
    else
        IhsTrace(this, kIhsWarning, __LINE__, "Cannot update Validation Status due to empty pointer!!!");
    IhsTrace(this, kIhsDebug, __LINE__, "IH: ValidateWeight <--");
    return nResult;
}

// The item is valid when the measured weight lies in at least one of the record's ranges, ends
// included. An item without any weight entries is accepted.
int ItemHandlerSupport::ValidateNormalItemWeight(ItemMotionBaseStr* Item)
{
    int nResult = BVS_INVALID;
    const int W = IhsMeasuredWeight(Item);
    LastItemSecurity* pLate = IhsLateRecord(m_pIHPtr);
    try
    {
        WeightsListType* pWeights = IhsWeights(Item);
        const int nEntries = IhsWeightCount(pWeights);
        if (nEntries == 0)
        {
            IhsTrace(this, kIhsNormal, __LINE__, kIhsMissingWeights, W);
            IhsMarkAllValid(pLate);
            return BVS_VALID;
        }
        int nLastMin = 0;
        int nLastMax = 0;
        // The loop does not stop at a match, so that every range reaches the late record. With 95
        // to 105 and 190 to 210, a weight of 200 matches the second and both are mirrored.
        for (int i = 0; i < nEntries; ++i)
        {
            WeightRecordType* pEntry = pWeights->GetWeightRecord(i);
            if (pEntry == nullptr)
                continue;
            nLastMin = pEntry->GetWeightMin();
            nLastMax = pEntry->GetWeightMax();
            IhsMirrorRange(pLate, i, nLastMin, nLastMax);
            if (nLastMin <= W && W <= nLastMax)
            {
                IhsTrace(this, kIhsNormal, __LINE__, "IH: ValidateWgt - BVS_VALID  - Wgt = %d,  DB Min - %d  DB Max - %d",
                         W, nLastMin, nLastMax);
                nResult = BVS_VALID;
            }
        }
        if (nResult != BVS_VALID)
            IhsTrace(this, kIhsNormal, __LINE__, "IH: ValidateWgt - BVS_INVALID  - Wgt = %d, DB Min - %d  DB Max - %d",
                     W, nLastMin, nLastMax);
    }
    catch (...)
    {
        // On glibc the cancelling of a thread unwinds as an exception that catch (...) catches as
        // well, and ending the handler without rethrowing it aborts the process. PassOn therefore
        // has to stay the first call in the handler.
        ThreadCancel::PassOn();
        IhsTrace(this, kIhsWarning, __LINE__, "General Exception in ValidateNormalItemWeight");
    }
    // After an exception this is the verdict reached up to then, so a match found before it still
    // counts.
    return nResult;
}

// Scales each unit range by the sold quantity and looks for the measured weight in the result. A
// quantity of 3 with units of 95 to 105 expects 285 to 315. Missing weight entries accept the
// item; a missing line item refuses it.
int ItemHandlerSupport::ValidateQuantityRequiredItemWeight(ItemMotionBaseStr* Item)
{
    const int W = IhsMeasuredWeight(Item);
    LastItemSecurity* pLate = IhsLateRecord(m_pIHPtr);
    try
    {
        WeightsListType* pWeights = IhsWeights(Item);
        const int nEntries = IhsWeightCount(pWeights);
        if (nEntries == 0)
        {
            IhsTrace(this, kIhsNormal, __LINE__, kIhsMissingWeights, W);
            IhsMarkAllValid(pLate);
            return BVS_VALID;
        }
        ItemInfoType* pLine = IhsLineItem0(Item);
        if (pLine == nullptr)
        {
            IhsTrace(this, kIhsNormal, __LINE__, kIhsNoLineItem, W);
            return BVS_INVALID;
        }
        const long long q = pLine->GetQuantity();
        bool bMatched = false;
        int nMatchIndex = 0, nMatchMin = 0, nMatchMax = 0, nLastMin = 0, nLastMax = 0;
        for (int i = 0; i < nEntries; ++i)
        {
            WeightRecordType* pEntry = pWeights->GetWeightRecord(i);
            if (pEntry == nullptr)
                continue;
            IhsTrace(this, kIhsDebug, __LINE__,
                     "IH Qty Required Validation Record: Quantity = %lld, DB Min Wt = %d, DB Max Wt = %d", q,
                     pEntry->GetWeightMin(), pEntry->GetWeightMax());
            long long nMin = q * pEntry->GetWeightMin();
            long long nMax = q * pEntry->GetWeightMax();
            if (IhsOptionBool(m_pIHPtr, "EnableDecimalQuantityEntry"))
            {
                // With this option the quantity is counted in hundredths. Dividing after the
                // multiplication keeps the fraction: 250 × 95 / 100 = 237 and 250 × 105 / 100 =
                // 262.
                nMin /= 100;
                nMax /= 100;
            }
            nLastMin = IhsClampToInt(nMin);
            nLastMax = IhsClampToInt(nMax);
            IhsMirrorRange(pLate, i, nLastMin, nLastMax);
            // The first match is the one reported; later entries are still scaled and mirrored,
            // but cannot replace it.
            if (bMatched || W < nLastMin || W > nLastMax)
                continue;
            bMatched = true;
            nMatchIndex = i;
            nMatchMin = nLastMin;
            nMatchMax = nLastMax;
            // The item fits, yet the weight left up to the maximum would hold at least one more
            // unit. With units of 50 to 100 and a quantity of 3 the range is 150 to 300; a
            // measured 180 leaves 120, so the mirrored range becomes 50 to 120 and AllowMultiple
            // is set. The verdict itself does not change.
            if (pLate != nullptr && static_cast<long long>(nLastMax) - W >= pEntry->GetWeightMin())
            {
                IhsMirrorRange(pLate, i, pEntry->GetWeightMin(), nLastMax - W);
                pLate->AllowMultiple = true;
                IhsTrace(this, kIhsNormal, __LINE__, "Quantity Item Validated, but more items are possible: %d - %d",
                         pEntry->GetWeightMin(), nLastMax - W);
            }
        }
        if (bMatched)
        {
            IhsTrace(this, kIhsNormal, __LINE__,
                     "IH: ValidateWgt - BVS_VALID  - Wgt = %d, Record Index = %d,  DB Min - %d  DB Max - %d", W,
                     nMatchIndex, nMatchMin, nMatchMax);
            return BVS_VALID;
        }
        IhsTrace(this, kIhsNormal, __LINE__, "IH: ValidateWgt - BVS_INVALID  - Wgt = %d, DB Min - %d  DB Max - %d", W,
                 nLastMin, nLastMax);
    }
    catch (...)
    {
        ThreadCancel::PassOn();
        IhsTrace(this, kIhsWarning, __LINE__, "General Exception in ValidateQuantityRequiredItemWeight");
    }
    return BVS_INVALID;
}

// Compares the measured weight with the weight stated on the sale line, not with the record's
// weight entries; the record supplies only the extra tolerances. One range is tested, mirrored at
// index 0.
int ItemHandlerSupport::ValidateWeightRequiredItemWeight(ItemMotionBaseStr* Item)
{
    const int W = IhsMeasuredWeight(Item);
    try
    {
        ItemInfoType* pLine = IhsLineItem0(Item);
        if (pLine == nullptr)
        {
            IhsTrace(this, kIhsNormal, __LINE__, kIhsNoLineItem, W);
            return BVS_INVALID;
        }
        // Item can be used without a test because IhsLineItem0 returned a line. The security
        // record may still be null, which leaves both extra tolerances at 0.
        SecurityRecordType* pSec = Item->SecPtr;
        const int nMinTolerance = pSec != nullptr ? pSec->GetExtraMinWtTolerance() : 0;
        const int nMaxTolerance = pSec != nullptr ? pSec->GetExtraMaxWtTolerance() : 0;
        const bool bMetric = m_nls && m_nls->UseMetric();
        // The sold weight becomes grams or hundredths of a pound, and grams are converted below.
        // 1.50 pounds gives 150; 0.5 kg gives 500 g and then 110.
        int S = IhsTruncate(pLine->GetWeight() * (bMetric ? 1000 : 100));
        if (bMetric)
        {
            IhsTrace(this, kIhsDebug, __LINE__,
                     "IH: Weight Required Validation: Sold Weight = %d (metric), Neg Tol = %d (english), Pos Tol = %d "
                     "(english)",
                     S, nMinTolerance, nMaxTolerance);
            S = IhsGramsToHundredths(S);
        }
        else
            IhsTrace(this, kIhsDebug, __LINE__,
                     "IH: Weight Required Validation: Sold Weight = %d, Neg Tol = %d, Pos Tol = %d", S, nMinTolerance,
                     nMaxTolerance);

        const long long T = IhsOptionInt(m_pIHPtr, "ToleranceForWeightRequiredItems");
        // With a sold weight of 150, extra tolerances of 5 and an option value of 10 the range is
        // 135 to 165. The lower end is held at 1, so a measured weight of 0 does not pass.
        long long nMin = static_cast<long long>(S) - nMinTolerance - T;
        if (nMin <= 0)
            nMin = 1;
        long long nMax = static_cast<long long>(S) + nMaxTolerance + T;
        // When both settings are 3 the sold weight no longer matters: the range is replaced by 0
        // to 9999, and here a measured 0 does pass. This must follow the lower limit of 1 above,
        // which would otherwise undo the 0.
        if (pSec != nullptr && pSec->GetPassaroundFull() == 3 && pSec->GetPassaroundSBag() == 3)
        {
            nMin = 0;
            nMax = 9999;
        }
        IhsTrace(this, kIhsDebug, __LINE__,
                 "IH: Expected weight range for weight-required item (in english units): min=%lld, max=%lld", nMin,
                 nMax);
        IhsMirrorRange(IhsLateRecord(m_pIHPtr), 0, IhsClampToInt(nMin), IhsClampToInt(nMax));
        // The comparison uses the wide values; only the mirrored copy is clamped to int.
        return nMin <= W && W <= nMax ? BVS_VALID : BVS_INVALID;
    }
    catch (...)
    {
        ThreadCancel::PassOn();
        IhsTrace(this, kIhsWarning, __LINE__, "General Exception in ValidateWeightRequiredItemWeight!!!");
    }
    return BVS_INVALID;
}

// Walks the record's price entries until one explains both the charged price and the measured
// weight. ValidateWeight calls it for the verdict, and IhsValidateOverride to learn whether an
// override was needed, so its writes to the log and late records happen on both paths.
int ItemHandlerSupport::ValidateVariableWeightItemWeight(ItemMotionBaseStr* Item)
{
    IhsVariableWeightWalk walk;
    walk.pSupport = this;
    walk.W = IhsMeasuredWeight(Item);
    walk.pLate = IhsLateRecord(m_pIHPtr);
    walk.pLog = Item != nullptr ? Item->ItemLog : nullptr;
    try
    {
        VariableWeightListType* pList = IhsVariableWeights(Item);
        const int nEntries = IhsVariableWeightCount(pList);
        // Nothing to check against, so the item is accepted, with -1 and 0 logged in place of an
        // SLU and a price.
        if (nEntries == 0)
        {
            if (walk.pLog != nullptr)
            {
                walk.pLog->SetType2SluUsed(-1);
                walk.pLog->SetType2PriceUsed(0);
            }
            IhsMarkAllValid(walk.pLate);
            return BVS_VALID;
        }
        ItemInfoType* pLine = IhsLineItem0(Item);
        if (pLine == nullptr)
        {
            IhsTrace(this, kIhsNormal, __LINE__, kIhsNoLineItem, walk.W);
            return BVS_INVALID;
        }
        // Item and SecPtr are known to be set here: a list with entries could not have been found
        // without them.
        walk.pSec = Item->SecPtr;
        walk.pWeights = IhsWeights(Item);
        walk.nWeightEntries = IhsWeightCount(walk.pWeights);
        walk.dExtended = pLine->GetExtendedPrice();
        walk.bMetric = m_nls && m_nls->UseMetric();
        walk.nByWeightTolerance = IhsOptionInt(m_pIHPtr, "ToleranceForType2ByWeightItems");
        walk.nOverrideTolerance = IhsOptionInt(m_pIHPtr, "ToleranceForType2ByWeightItemOverrides");
        const bool bCode128 = IhsScannedAsCode128(pLine);
        bool bByWeightSeen = false;

        for (int j = 0; j < nEntries; ++j)
        {
            VariableWeightRecordType* pEntry = pList->GetVWRecord(j);
            if (pEntry == nullptr)
                continue;
            const bool bByCount = pEntry->GetByCount() != 0;
            // Noted before the scan-type skip below, so that the log reset after the loop also
            // happens for sales whose entries are all passed over.
            bByWeightSeen = bByWeightSeen || !bByCount;
            // With such a scan no entry is tried, so none can validate the item and the verdict
            // stays BVS_INVALID.
            if (bCode128)
                continue;
            // The first entry that validates ends the walk, so the ranges of later entries are not
            // mirrored.
            if (bByCount ? IhsTryByCountEntry(walk, j, *pEntry) : IhsTryByWeightEntry(walk, j, *pEntry))
                return BVS_VALID;
        }

        // On failure the log is set back to neutral values if the list had a by-weight entry. A
        // list of by-count entries alone keeps the fields of its last price match.
        if (walk.nResult != BVS_VALID && bByWeightSeen && walk.pLog != nullptr)
        {
            IhsSetType2(walk.pLog, -1, 0, 1);
            walk.pLog->SetByCountQuantityUsed(0);
        }
    }
    catch (...)
    {
        ThreadCancel::PassOn();
        IhsTrace(this, kIhsWarning, __LINE__, "General Exception in ValidateVariableWeightItemWeight!!!");
    }
    // BVS_VALID here comes from a by-count entry that found no weight data; a match would have
    // returned from inside the loop. After an exception it is likewise the verdict gathered so
    // far.
    return walk.nResult;
}

// Accepts whatever it is given without looking at it, and marks the late record to match.
int ItemHandlerSupport::ValidateCustomItemTypeWeight(ItemMotionBaseStr*)
{
    IhsTrace(this, kIhsWarning, __LINE__,
             "Base ValidateCustomItemTypeWeight called.  This is not the intension here.  Method should be "
             "overridden!!!");
    IhsMarkAllValid(IhsLateRecord(m_pIHPtr));
    return BVS_VALID;
}

// Tells whether the item can be handled without a meaningful weight. Weight-required items never
// count as such; for variable-weight items only the absence of price entries decides, and their
// weight entries are not consulted.
bool ItemHandlerSupport::IsItemWeightLess(ItemMotionBaseStr* Item)
{
    if (Item == nullptr || Item->ItemType == ItemTypeDefinitionEnum::WEIGHT_REQUIRED)
        return false;
    if (Item->ItemType == ItemTypeDefinitionEnum::VARIABLE_WEIGHT)
        return IhsVariableWeightCount(IhsVariableWeights(Item)) == 0;
    // Without a security record the item is weighed like any other; its validation then
    // fails on the missing record.
    if (Item->SecPtr == nullptr)
        return false;
    WeightsListType* pWeights = IhsWeights(Item);
    const int nEntries = IhsWeightCount(pWeights);
    // Missing weight entries alone are not enough: the record must also be learning or flagged as
    // a newly detected item.
    if (nEntries == 0)
        return Item->SecPtr->GetLearning() || Item->SecPtr->GetNewItemDetected();
    for (int i = 0; i < nEntries; ++i)
    {
        WeightRecordType* pEntry = pWeights->GetWeightRecord(i);
        // One entry reaching down to 0 is enough, whatever the others say: entries of 0 to 5 and
        // 95 to 105 give true.
        if (pEntry != nullptr && pEntry->GetWeightMin() <= 0)
            return true;
    }
    return false;
}
