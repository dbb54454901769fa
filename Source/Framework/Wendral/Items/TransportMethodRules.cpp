#include "TransportMethodRules.h"

#include <algorithm>
#include <cstdarg>
#include <exception>

#include "CaptureSupport.h"
#include "HeightRecordType.h"
#include "HeightsListType.h"
#include "ItemHandlerLogDataType.h"
#include "OptionView.h"
#include "SecurityRecordType.h"
#include "WeightRecordType.h"
#include "WeightsListType.h"

namespace
{

// Trace levels of the rules: 1 error, 2 warning, 3 normal, 4 debug.
const CaptureLevelType::ContainedValues kTransportTraceLevels[] = {
    CaptureLevelType::CAPTURE_LEVEL_ERROR, CaptureLevelType::CAPTURE_LEVEL_WARNING,
    CaptureLevelType::CAPTURE_LEVEL_NORMAL, CaptureLevelType::CAPTURE_LEVEL_DEBUG};

bool TransportIsSpeedMode(const SecurityModeEnum& eMode)
{
    return eMode == SecurityModeEnum::CUSTOMER_SPEED_MODE || eMode == SecurityModeEnum::CASHIER_SPEED_MODE;
}

bool TransportIsKnownMode(const SecurityModeEnum& eMode)
{
    return eMode == SecurityModeEnum::FULL_SECURITY || TransportIsSpeedMode(eMode);
}

TransportMethodDefinition TransportMethodOfPassaround(int nPassaround)
{
    switch (nPassaround)
    {
    case 1: return TransportMethodDefinition::TRANSPORT_METHOD_PASS_AROUND;
    case 2: return TransportMethodDefinition::TRANSPORT_METHOD_OPTIONAL;
    case 3: return TransportMethodDefinition::TRANSPORT_METHOD_NO_ITEM_SECURITY;
    case 4: return TransportMethodDefinition::TRANSPORT_METHOD_SKIP_SECURITY_CHECK;
    default: return TransportMethodDefinition::TRANSPORT_METHOD_VALIDATION_REQUIRED;
    }
}

const char* PassaroundDumpName(int nPassaround)
{
    switch (nPassaround)
    {
    case 1: return "PASSAROUND_YES";
    case 2: return "PASSAROUND_OPTIONAL";
    case 3: return "PASSAROUND_NO_ITEM_SECURITY";
    case 4: return "PASSAROUND_SKIP_SECURITY_CHECK";
    default: return nullptr;
    }
}

// Folds one [min, max] pair into the running bounds, -1 meaning none yet.
void WidenTransportRange(int nMin, int nMax, int& nLow, int& nHigh)
{
    nLow = nLow == -1 ? nMin : std::min(nLow, nMin);
    nHigh = nHigh == -1 ? nMax : std::max(nHigh, nMax);
}

} // namespace

TransportMethodRules::TransportMethodRules(CaptureSupport* pCapture, OptionView* pConfig, const char* szTraceFile)
    : m_pCapture(pCapture), m_pConfig(pConfig), m_szTraceFile(szTraceFile)
{
}

void TransportMethodRules::Trace(int nLevel, unsigned int uiLine, const char* szFormat, ...)
{
    if (m_pCapture == nullptr)
        return;
    zelkString strText;
    va_list args;
    va_start(args, szFormat);
    strText.FormatWithArgumentList(szFormat, args);
    va_end(args);
    m_pCapture->CaptureExt(kTransportTraceLevels[nLevel - 1], 0, m_szTraceFile, uiLine, "%s", strText.c_str());
}

LaneTypeEnum TransportMethodRules::ReadLaneType()
{
    zelkString sLaneType = m_pConfig != nullptr ? m_pConfig->GetOptionStr("LaneType") : zelkString();
    return LaneTypeEnum(sLaneType.c_str());
}

TransportMethodDefinition TransportMethodRules::GetTransportMethod(const TransportItemView* pItem,
                                                                   const TransportLaneView* pLane,
                                                                   const TransportMethodDefinition& eForced)
{
    TransportMethodDefinition eMethod(TransportMethodDefinition::TRANSPORT_METHOD_VALIDATION_REQUIRED);
    try
    {
        if (pItem == nullptr)
        {
            Trace(2, __LINE__, "IH:GetTransportMethod() - Return on Item Pointer = NULL");
            return eMethod;
        }
        if (pLane == nullptr)
        {
            Trace(2, __LINE__, "IH:GetTransportMethod() - Return on ItemControlBase Pointer = NULL");
            return eMethod;
        }
        if (eForced == TransportMethodDefinition::TRANSPORT_METHOD_PASS_AROUND)
            return eForced;
        if (pItem->ItemLog != nullptr && pItem->ItemLog->GetSkippedItemSecurityCheck())
            return TransportMethodDefinition(TransportMethodDefinition::TRANSPORT_METHOD_SKIP_SECURITY_CHECK);

        SecurityRecordType* pSec = pItem->SecPtr;
        if (pSec != nullptr)
            Trace(4, __LINE__, "IH:GetTransportMethod() ItempId= '%s'", pSec->GetItemID().c_str());
        LaneTypeEnum eLaneType = ReadLaneType();
        bool bEnteredByHand = pItem->HandScannerInput || pItem->MobileTerminalInput;

        if (pSec != nullptr)
        {
            int nPercentage = 0;
            if (eLaneType == LaneTypeEnum::LTYPE_MINI_LANE)
            {
                nPercentage = m_pConfig->GetOptionInt("PercentChanceForSecurityCheckPerItemOnMiniLanes");
                eMethod = TransportMethodOfPassaround(pSec->GetPassaroundSBag());
            }
            else if (eLaneType == LaneTypeEnum::LTYPE_FULL_LANE)
            {
                nPercentage = m_pConfig->GetOptionInt("PercentChanceForSecurityCheckPerItemOnFullLanes");
                eMethod = TransportMethodOfPassaround(pSec->GetPassaroundFull());
            }
            else if (eLaneType == LaneTypeEnum::LTYPE_KIOSK)
                eMethod = TransportMethodOfPassaround(1);
            else
                eMethod = TransportMethodDefinition::TRANSPORT_METHOD_OPTIONAL;

            if (!TransportIsKnownMode(pLane->SecurityMode))
                Trace(1, __LINE__, "IH: Invalid Security Mode !! : %s", pLane->SecurityMode.StringOf().c_str());
            if (nPercentage != 100 && !TransportIsSpeedMode(pLane->SecurityMode))
            {
                Trace(4, __LINE__, "IH:PercentageValue for Skip Security is = %d", nPercentage);
                Trace(4, __LINE__, "IH:Check ValidatedItemsInTheOrder %s, Line = %d",
                      pLane->ValidatedItemsInTheOrder ? "True" : "False", __LINE__);
                bool bMayDraw = true;
                if (nPercentage > 0 && !pLane->ValidatedItemsInTheOrder)
                {
                    Trace(4, __LINE__, "IH: Skip Check Security : No Valid Items in the order");
                    bMayDraw = false;
                }
                if (bEnteredByHand)
                {
                    Trace(4, __LINE__, "IH: Skip Check Security : Mobile or Hand Scanner Input");
                    bMayDraw = false;
                }
                if (bMayDraw)
                {
                    int nRandom = pSec->GetCheckSecurityRandomValue();
                    Trace(3, __LINE__, "IH:Security Record CheckSecurityRandomValue : P=%d, R=%d, Id=%s", nPercentage,
                          nRandom, pSec->GetItemID().c_str());
                    if (nRandom >= nPercentage)
                        eMethod = SkipTransportMethod(eMethod);
                }
            }
        }

        if (bEnteredByHand && eMethod.Value() != TransportMethodDefinition::TRANSPORT_METHOD_PASS_AROUND &&
            eMethod.Value() != TransportMethodDefinition::TRANSPORT_METHOD_NO_ITEM_SECURITY &&
            eMethod.Value() != TransportMethodDefinition::TRANSPORT_METHOD_SKIP_SECURITY_CHECK)
            eMethod = TransportMethodDefinition::TRANSPORT_METHOD_HAND_SCANNER_OVERRIDE;

        if (eMethod == TransportMethodDefinition::TRANSPORT_METHOD_SKIP_SECURITY_CHECK)
        {
            DumpSecurityRecordData("Before update to Security Data", pItem, pLane);
            if (!ChangeSecurityRecordSettingsForSkipSecurity(pItem, pLane))
                Trace(2, __LINE__, "Unable to Change Security Record Settings For Skip Security() Item %s : %s",
                      pSec != nullptr ? pSec->GetItemID().c_str() : "",
                      pSec != nullptr ? pSec->GetDescription().c_str() : "");
            DumpSecurityRecordData("After update to Security Data", pItem, pLane);
        }
    }
    catch (const std::exception&)
    {
        Trace(2, __LINE__, "UnHandled Exception in GetTransportMethod");
    }
    return eMethod;
}

// The method a decided skip leaves: pass-around items keep passing around.
TransportMethodDefinition TransportMethodRules::SkipTransportMethod(const TransportMethodDefinition& eMethod)
{
    switch (eMethod.Value())
    {
    case TransportMethodDefinition::TRANSPORT_METHOD_PASS_AROUND:
        Trace(2, __LINE__, "Do not convert Pass Around Items to Skip Security Check ( TRANSPORT_METHOD_SKIP_SECURITY_CHECK )");
        return eMethod;
    case TransportMethodDefinition::TRANSPORT_METHOD_SKIP_SECURITY_CHECK:
        return eMethod;
    case TransportMethodDefinition::TRANSPORT_METHOD_VALIDATION_REQUIRED:
    case TransportMethodDefinition::TRANSPORT_METHOD_OPTIONAL:
    case TransportMethodDefinition::TRANSPORT_METHOD_NO_ITEM_SECURITY:
        break;
    default:
        Trace(2, __LINE__, "Transport Method not handled,  Traeating like validation required.");
        break;
    }
    Trace(3, __LINE__, "IH:Setting Transport Method to Skip Security Check.  ( TRANSPORT_METHOD_SKIP_SECURITY_CHECK )");
    return TransportMethodDefinition(TransportMethodDefinition::TRANSPORT_METHOD_SKIP_SECURITY_CHECK);
}

bool TransportMethodRules::ChangeSecurityRecordSettingsForSkipSecurity(const TransportItemView* pItem,
                                                                       const TransportLaneView* pLane)
{
    try
    {
        if (pItem == nullptr)
        {
            Trace(3, __LINE__, "IH:CSRSFSS: Item Pointer Not initialized");
            return false;
        }
        if (pLane == nullptr)
        {
            Trace(3, __LINE__, "IH:CSRSFSS: ItemControlBase Pointer Not initialized");
            return false;
        }
        SecurityRecordType* pSec = pItem->SecPtr;
        if (pSec == nullptr)
        {
            Trace(3, __LINE__, "IH:CSRSFSS: Item->SecPtr Pointer Not initialized");
            return false;
        }
        if (!pSec->Valid())
        {
            Trace(3, __LINE__, "IH:CSRSFSS: Item->SecPtr Pointer Not Valid");
            return false;
        }
        Trace(3, __LINE__, "IH:CSRSFSS:Item %s : %s", pSec->GetItemID().c_str(), pSec->GetDescription().c_str());

        LaneTypeEnum eLaneType = ReadLaneType();
        WeightsListType* pWeights = pSec->GetWeights();
        HeightsListType* pHeights = pSec->GetHeights();
        if (eLaneType == LaneTypeEnum::LTYPE_FULL_LANE)
        {
            pSec->SetPassaroundFull(3);

            int nWeightLow = -1, nWeightHigh = -1;
            for (int i = 0; pWeights != nullptr && i < pWeights->GetWeightRecordLength(); ++i)
                if (WeightRecordType* pWeight = pWeights->GetWeightRecord(i))
                    WidenTransportRange(pWeight->GetWeightMin(), pWeight->GetWeightMax(), nWeightLow, nWeightHigh);
            Trace(3, __LINE__, "IH:CSRSFSS: Weight Range is %d to %d", nWeightLow, nWeightHigh);

            int nHeightLow = -1, nHeightHigh = -1;
            for (int i = 0; pHeights != nullptr && i < pHeights->GetHeightRecordLength(); ++i)
            {
                HeightRecordType* pHeight = pHeights->GetHeightRecord(i);
                if (pHeight == nullptr)
                    continue;
                int nActive = pHeight->GetActiveHeights();
                if (nActive >= 1)
                    WidenTransportRange(pHeight->GetHeight1Min(), pHeight->GetHeight1Max(), nHeightLow, nHeightHigh);
                if (nActive >= 2)
                    WidenTransportRange(pHeight->GetHeight2Min(), pHeight->GetHeight2Max(), nHeightLow, nHeightHigh);
                if (nActive >= 3)
                    WidenTransportRange(pHeight->GetHeight3Min(), pHeight->GetHeight3Max(), nHeightLow, nHeightHigh);
            }
            Trace(3, __LINE__, "IH:CSRSFSS: Height Range is %d to %d", nHeightLow, nHeightHigh);

            if (pWeights != nullptr && pWeights->GetWeightRecordLength() > 0)
            {
                pWeights->ClearWeightRecord();
                if (pWeights->GetWeightRecordLength() > 0)
                    Trace(1, __LINE__, "Weight Records Still Exist after clearing them : Item=%s, Cnt=%d",
                          pSec->GetItemID().c_str(), pWeights->GetWeightRecordLength());
            }
            if (nWeightLow > 2 && nWeightHigh > 2 && pWeights != nullptr)
            {
                WeightRecordType* pWide = new WeightRecordType(true);
                pWide->SetWeightMin(3);
                pWide->SetWeightMax(5500);
                pWeights->AddNewWeightRecord(pWide);
            }

            if (pHeights != nullptr && pHeights->GetHeightRecordLength() > 0)
                pHeights->ClearHeightRecord();
            HeightsListType* pBand = new HeightsListType(true);
            HeightRecordType* pBandEntry = new HeightRecordType(true);
            pBandEntry->SetActiveHeights(1);
            pBandEntry->SetHeight1Min(25);
            pBandEntry->SetHeight1Max(1500);
            pBand->AddNewHeightRecord(pBandEntry);
            pSec->SetHeights(pBand);
        }
        else if (eLaneType == LaneTypeEnum::LTYPE_MINI_LANE)
        {
            pSec->SetPassaroundSBag(3);
            if (pWeights != nullptr && pWeights->GetWeightRecordLength() > 0)
                pWeights->ClearWeightRecord();
            if (pHeights != nullptr && pHeights->GetHeightRecordLength() > 0)
                pHeights->ClearHeightRecord();
        }
        return true;
    }
    catch (const std::exception&)
    {
        Trace(2, __LINE__, "UnHandled Exception in ChangeSecurityRecordSettingsForSkipSecurity");
        return false;
    }
}

void TransportMethodRules::DumpSecurityRecordData(const zelkString& sCallDescription, const TransportItemView* pItem,
                                                  const TransportLaneView* pLane)
{
    try
    {
        Trace(4, __LINE__, "IH:DSRD:%s", sCallDescription.c_str());
        if (pItem == nullptr)
        {
            Trace(4, __LINE__, "IH:DSRD: Item Pointer Not initialized");
            return;
        }
        if (pLane == nullptr)
        {
            Trace(4, __LINE__, "IH:DSRD: ItemControlBase Pointer Not initialized");
            return;
        }
        SecurityRecordType* pSec = pItem->SecPtr;
        if (pSec == nullptr)
        {
            Trace(4, __LINE__, "IH:DSRD: Item->SecPtr Pointer Not initialized");
            return;
        }
        if (!pSec->Valid())
        {
            Trace(4, __LINE__, "IH:DSRD: Item->SecPtr Pointer Not Valid");
            return;
        }
        WeightsListType* pWeights = pSec->GetWeights();
        HeightsListType* pHeights = pSec->GetHeights();
        Trace(3, __LINE__, "IH:DSRD:Item %s:%s, WeightCount = %d,HeightCount = %d", pSec->GetItemID().c_str(),
              pSec->GetDescription().c_str(), pWeights != nullptr ? pWeights->GetWeightRecordLength() : -1,
              pHeights != nullptr ? pHeights->GetHeightRecordLength() : -1);

        DumpPassaround(ReadLaneType(), pSec);

        if (pLane->SecurityMode == SecurityModeEnum::CUSTOMER_SPEED_MODE)
            Trace(4, __LINE__, "IH:DSRD: Security Mode = CUSTOMER_SPEED_MODE");
        else if (pLane->SecurityMode == SecurityModeEnum::CASHIER_SPEED_MODE)
            Trace(4, __LINE__, "IH:DSRD: Security Mode = CASHIER_SPEED_MODE");
        else if (pLane->SecurityMode.Value() != SecurityModeEnum::FULL_SECURITY)
            Trace(1, __LINE__, "IH: Invalid Security Mode !! : %s", pLane->SecurityMode.StringOf().c_str());

        if (pItem->MobileTerminalInput)
            Trace(4, __LINE__, "IH:DSRD: Item was input on Mobile Terminal");
        if (pItem->HandScannerInput)
            Trace(4, __LINE__, "IH:DSRD: Item was input on Hand Scanner");

        DumpHeights(pSec);
        DumpWeights(pSec);
    }
    catch (const std::exception&)
    {
        Trace(2, __LINE__, "UnHandled Exception in DumpSecurityRecordData");
    }
}

void TransportMethodRules::DumpPassaround(const LaneTypeEnum& eLaneType, SecurityRecordType* pSec)
{
    int nPassaround = 2;
    if (eLaneType == LaneTypeEnum::LTYPE_MINI_LANE)
        nPassaround = pSec->GetPassaroundSBag();
    else if (eLaneType == LaneTypeEnum::LTYPE_FULL_LANE)
        nPassaround = pSec->GetPassaroundFull();
    else if (eLaneType == LaneTypeEnum::LTYPE_KIOSK)
        nPassaround = 1;
    if (const char* szName = PassaroundDumpName(nPassaround))
        Trace(4, __LINE__, "IH:DSRD: Item Passaround = %s", szName);
}

void TransportMethodRules::DumpHeights(SecurityRecordType* pSec)
{
    HeightsListType* pHeights = pSec->GetHeights();
    if (pHeights == nullptr)
    {
        Trace(4, __LINE__, "IH:DSRD:No Height Data");
        return;
    }
    if (pHeights->GetHeightRecordLength() == 0)
    {
        Trace(4, __LINE__, "IH:DSRD:No Height Records");
        return;
    }
    for (int i = 0; i < pHeights->GetHeightRecordLength(); ++i)
    {
        HeightRecordType* pHeight = pHeights->GetHeightRecord(i);
        if (pHeight == nullptr)
            Trace(4, __LINE__, "IH:DSRD:No Height Record for Index = %d", i);
        else if (pHeight->GetActiveHeights() < 1)
            Trace(4, __LINE__, "IH:DSRD:No Active Heights for Index = %d", i);
        else
            Trace(3, __LINE__, "IH:DSRD:HEIGHTS: Index:%d, Active Heights = %d;  1:(%d  to %d) 2:( %d to %d), 3:(%d to %d)",
                  i, pHeight->GetActiveHeights(), pHeight->GetHeight1Min(), pHeight->GetHeight1Max(),
                  pHeight->GetHeight2Min(), pHeight->GetHeight2Max(), pHeight->GetHeight3Min(), pHeight->GetHeight3Max());
    }
}

void TransportMethodRules::DumpWeights(SecurityRecordType* pSec)
{
    WeightsListType* pWeights = pSec->GetWeights();
    if (pWeights == nullptr)
    {
        Trace(4, __LINE__, "IH:DSRD:No Weight Data");
        return;
    }
    if (pWeights->GetWeightRecordLength() == 0)
    {
        Trace(4, __LINE__, "IH:DSRD:No Weight Records");
        return;
    }
    for (int i = 0; i < pWeights->GetWeightRecordLength(); ++i)
    {
        WeightRecordType* pWeight = pWeights->GetWeightRecord(i);
        if (pWeight == nullptr)
            Trace(4, __LINE__, "IH:DSRD:No Weight Record for Index = %d", i);
        else
            Trace(3, __LINE__, "IH:DSRD:WEIGHTS: Index:%d, Range %d to %d", i, pWeight->GetWeightMin(),
                  pWeight->GetWeightMax());
    }
}

bool TransportMethodRules::SkipsEverySecurityCheck(const SecurityModeEnum& eMode, zelkString& sLaneType,
                                                   int& nPercentage)
{
    sLaneType = m_pConfig != nullptr ? m_pConfig->GetOptionStr("LaneType") : zelkString();
    nPercentage = 0;
    if (eMode.Value() != SecurityModeEnum::FULL_SECURITY)
        return false;
    LaneTypeEnum eLaneType(sLaneType.c_str());
    if (eLaneType == LaneTypeEnum::LTYPE_KIOSK)
        return false;
    if (eLaneType == LaneTypeEnum::LTYPE_MINI_LANE)
        nPercentage = m_pConfig->GetOptionInt("PercentChanceForSecurityCheckPerItemOnMiniLanes");
    else if (eLaneType == LaneTypeEnum::LTYPE_FULL_LANE)
        nPercentage = m_pConfig->GetOptionInt("PercentChanceForSecurityCheckPerItemOnFullLanes");
    else
        return true;
    return nPercentage <= 0;
}

bool TransportMethodRules::WarnWhenEverySecurityCheckIsSkipped(const SecurityModeEnum& eMode)
{
    zelkString sLaneType;
    int nPercentage = 0;
    if (!SkipsEverySecurityCheck(eMode, sLaneType, nPercentage))
        return false;
    Trace(1, __LINE__, "IH: Item security check skipped for every item: LaneType = %s, Percentage = %d",
          sLaneType.c_str(), nPercentage);
    return true;
}
