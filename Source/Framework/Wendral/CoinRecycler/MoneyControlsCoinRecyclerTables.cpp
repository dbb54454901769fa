// The coin recycler's tables: the coin table, the hopper table and the software-threshold
// table, their lookups, the requests that fill them, the hopper counts set in the device,
// and the hoppers checked against the cassette configuration.
#include <algorithm>

#include "CaptureSupport.h"
#include "CashDeviceManager.h"
#include "CassetteMapType.h"
#include "CassetteType.h"
#include "MoneyControlsCoinRecycler.h"
#include "XMLDataWrapper.h"

#define MMC_TABLE_LOG(level, ...) RecyclerLog(level, __LINE__, __VA_ARGS__)

namespace
{

const int kTableWarning = CaptureLevelType::CAPTURE_LEVEL_WARNING;
const int kTableDebug = CaptureLevelType::CAPTURE_LEVEL_DEBUG;
// The count every hopper is kept at while the manager does not track cash.
const int kUntrackedHopperCount = 2500;

// The cassette of that one-letter id, or null.
CassetteType* RecyclerCassette(CassetteMapType* pMap, char cId)
{
    return pMap != nullptr ? pMap->GetCassette(zelkString(1, cId)) : nullptr;
}

} // namespace

// ---- Lookups ----

MMCCoinData MoneyControlsCoinRecycler::FindCoinIDbyNumber(int iNumber)
{
    for (const MMCCoinData& coin : m_vCoinID)
    {
        if (coin.iNumber == iNumber)
            return coin;
    }
    MMC_TABLE_LOG(kTableWarning, "MMC: Unable to find CoinInformation in Vector, by CoinNumber: %d", iNumber);
    return InitializeBlankCoinData();
}

MMCHopperData MoneyControlsCoinRecycler::FindHopperbyNumber(int iHopperNumber)
{
    for (const MMCHopperData& hopper : m_vHopperInfo)
    {
        if (hopper.iNumber == iHopperNumber)
            return hopper;
    }
    MMC_TABLE_LOG(kTableWarning, "MMC: Unable to find HopperInformation in Vector, by HopperNumber: %d",
                  iHopperNumber);
    return InitializeBlankHopperData();
}

MMCHopperData MoneyControlsCoinRecycler::FindHopperbyDenomination(int iDenomination)
{
    for (const MMCHopperData& hopper : m_vHopperInfo)
    {
        if (hopper.iDenomination == iDenomination)
            return hopper;
    }
    MMC_TABLE_LOG(kTableWarning, "MMC: Unable to find HopperInformation in Vector, by HopperDenomination: %d",
                  iDenomination);
    return InitializeBlankHopperData();
}

bool MoneyControlsCoinRecycler::SetCoinIDbyData(const MMCCoinData& sData)
{
    for (MMCCoinData& coin : m_vCoinID)
    {
        if (coin.iNumber == sData.iNumber)
        {
            coin = sData;
            return true;
        }
    }
    MMC_TABLE_LOG(kTableWarning, "MMC: Unable to set CoinInformation in Vector, by CoinNumber: %d", sData.iNumber);
    return false;
}

bool MoneyControlsCoinRecycler::SetHopperbyData(const MMCHopperData& sHopperInfo)
{
    for (MMCHopperData& hopper : m_vHopperInfo)
    {
        if (hopper.iNumber == sHopperInfo.iNumber)
        {
            hopper = sHopperInfo;
            return true;
        }
    }
    MMC_TABLE_LOG(kTableWarning, "MMC: Unable to set HopperInformation in Vector, by HopperNumber: %d",
                  sHopperInfo.iNumber);
    return false;
}

int MoneyControlsCoinRecycler::MaxCoinIDNumber()
{
    int nMax = 0;
    for (const MMCCoinData& coin : m_vCoinID)
        nMax = std::max(nMax, coin.iNumber);
    return nMax;
}

int MoneyControlsCoinRecycler::MaxHopperNumber()
{
    int nMax = 0;
    for (const MMCHopperData& hopper : m_vHopperInfo)
        nMax = std::max(nMax, hopper.iNumber);
    return nMax;
}

// ---- Requests ----

bool MoneyControlsCoinRecycler::RequestAcceptorCoinID()
{
    for (unsigned char cPosition = 1; cPosition <= 16; ++cPosition)
        AddQueueCommand(184, &cPosition, 1, false, 0, false);
    MMC_TABLE_LOG(kTableDebug, "MMC: Called RequestAcceptorCoinID, added all items to queue");
    return true;
}

bool MoneyControlsCoinRecycler::RequestAcceptorManifestInfo(int iInfoType)
{
    const unsigned char chData[2] = {2, static_cast<unsigned char>(iInfoType)};
    AddQueueCommand(84, chData, 2, false, 0, false);
    MMC_TABLE_LOG(kTableDebug, "MMC: Called RequestAcceptorManifestInfo InfoType %d ", iInfoType);
    return true;
}

bool MoneyControlsCoinRecycler::RequestHopperManifestInfo(int iInfoType)
{
    for (const MMCHopperData& hopper : m_vHopperInfo)
    {
        const unsigned char chData[2] = {static_cast<unsigned char>(hopper.iNumber + 2),
                                         static_cast<unsigned char>(iInfoType)};
        AddQueueCommand(84, chData, 2, false, 0, false);
        MMC_TABLE_LOG(kTableDebug, "MMC: Called RequestHopperManifestInfo with Pos %d InfoType %d HopperName %s",
                      hopper.iNumber, iInfoType, hopper.sHopperDenomination.c_str());
    }
    return true;
}

bool MoneyControlsCoinRecycler::RequestHopperBalance(int iHopperNumber)
{
    if (iHopperNumber != -1 && iHopperNumber <= 8)
    {
        const unsigned char cHopper = static_cast<unsigned char>(iHopperNumber & 0xFF);
        AddQueueCommand(119, &cHopper, 1, false, 0, false);
        return true;
    }
    if (iHopperNumber == -1 && m_vHopperInfo.empty())
    {
        for (unsigned char cHopper = 1; cHopper <= 8; ++cHopper)
            AddQueueCommand(119, &cHopper, 1, false, 0, false);
        return true;
    }
    for (const MMCHopperData& hopper : m_vHopperInfo)
    {
        const unsigned char cHopper = static_cast<unsigned char>(hopper.iNumber);
        AddQueueCommand(119, &cHopper, 1, false, 0, false);
    }
    return true;
}

bool MoneyControlsCoinRecycler::RequestHopperAuditCount()
{
    for (const MMCHopperData& hopper : m_vHopperInfo)
    {
        const unsigned char chData[2] = {80, static_cast<unsigned char>(hopper.iNumber)};
        AddQueueCommand(86, chData, 2, false, 0, false);
    }
    return true;
}

void MoneyControlsCoinRecycler::RequestCoinBoxAuditCount(bool bLifeOfDevice)
{
    // 92 the counter over the device's life, 93 the session's.
    const unsigned char cIndex = bLifeOfDevice ? 92 : 93;
    for (const MMCCoinData& coin : m_vCoinID)
    {
        const unsigned char chData[2] = {cIndex, static_cast<unsigned char>(coin.iNumber)};
        AddQueueCommand(86, chData, 2, false, 0, false);
    }
}

void MoneyControlsCoinRecycler::RequestCoinInventory(bool bSkipPurge)
{
    const bool bWasEmpty = m_vCommandList.empty();
    if (!m_bInventoryChanged)
    {
        MMC_TABLE_LOG(kTableDebug, "MMC: Skipping the purge because there was no inventory change.");
        m_bRequestTotals = true;
        bSkipPurge = true;
    }
    if (!m_sDeviceInfo.bRecycler)
        m_bRequestTotals = true;
    else if (!bSkipPurge)
    {
        if (m_bWaitForPurgeComplete)
            MMC_TABLE_LOG(kTableDebug, "MMC: Skipping RequestRecyclerPurgeCarousel due to already processing purge");
        else
        {
            m_bRequestTotals = true;
            if (m_bProcessing || m_bSingulatorMoving)
            {
                MMC_TABLE_LOG(kTableDebug, "MMC: Waiting for Processing to complete before calling Purge");
                m_bWaitForPurgeCarousel = true;
            }
            else
                RequestRecyclerPurgeCarousel();
            m_bWaitForPurgeComplete = true;
            m_bInventoryChanged = false;
        }
        SetRecyclerTimer(CashMachineTimers::CMC_MMC_PURGE_CAROUSEL_TIMER, 200);
        return;
    }
    RequestCoinBoxAuditCount(false);
    RequestHopperBalance(-1);
    KillRecyclerTimer(CashMachineTimers::CMC_MMC_PURGE_CAROUSEL_TIMER);
    if (bWasEmpty)
        ProcessNextQueueCommand();
}

// ---- Hopper counts in the device ----

void MoneyControlsCoinRecycler::ModifyHopperInventory(int iDenomination, int iUpdatedInventory)
{
    const bool bWasEmpty = m_vCommandList.empty();
    const MMCHopperData hopper = FindHopperbyDenomination(iDenomination);
    if (hopper.iNumber == -1)
    {
        MMC_TABLE_LOG(kTableWarning,
                      "MMC:Hopper Denomination %d requested a update of inventory of %d, unable to find requested "
                      "Hopper",
                      iDenomination, iUpdatedInventory);
        return;
    }
    MMC_TABLE_LOG(kTableDebug, "MMC:Hopper %s requested a update of inventory to %d.",
                  hopper.sHopperDenomination.c_str(), iUpdatedInventory);
    const unsigned char chData[3] = {static_cast<unsigned char>(hopper.iNumber),
                                     static_cast<unsigned char>(iUpdatedInventory & 0xFF),
                                     static_cast<unsigned char>((iUpdatedInventory >> 8) & 0xFF)};
    AddQueueCommand(120, chData, 3, false, 0, false);
    if (bWasEmpty)
        ProcessNextQueueCommand();
}

long MoneyControlsCoinRecycler::RequestHopperInventory(int iDenomination)
{
    FindHopperbyDenomination(iDenomination);
    if (m_vCommandList.empty())
        ProcessNextQueueCommand();
    return -1;
}

bool MoneyControlsCoinRecycler::UpdateMaxHopperInventory()
{
    // A copy: ModifyHopperInventory may send, and the reply must not change the rows walked.
    const std::vector<MMCHopperData> vHoppers = m_vHopperInfo;
    for (const MMCHopperData& hopper : vHoppers)
    {
        if (hopper.iInventory == kUntrackedHopperCount)
            continue;
        ModifyHopperInventory(hopper.iDenomination, kUntrackedHopperCount);
        MMC_TABLE_LOG(kTableDebug, "MMC: Called UpdateMaxHopperInventory with Pos %d HopperName %s", hopper.iNumber,
                      hopper.sHopperDenomination.c_str());
    }
    MMC_TABLE_LOG(kTableDebug, "MMC: Called UpdateMaxHopperInventory with no more hoppers to process");
    return true;
}

// ---- Configuration ----

void MoneyControlsCoinRecycler::UpdateCoinDeviceSoftwareThresholds(XMLDataWrapper* pXML)
{
    if (pXML == nullptr)
        return;
    const int nEntries = pXML->GetNodeListlength();
    for (int nIndex = 0; nIndex < nEntries; ++nIndex)
    {
        if (!pXML->SetActiveNodeFromListItem(nIndex))
            continue;
        MMCHopperCashTrackingStruct row;
        const long lDenomination = pXML->GetDataLong("Denomination", FALSE);
        row.nFullLevel = pXML->GetDataLong("FullLevel", FALSE);
        row.nLowLevel = pXML->GetDataLong("LowLevel", FALSE);
        row.nFloatLevel = pXML->GetDataLong("FloatLevel", FALSE);
        row.nErrorLevel = pXML->GetDataLong("ErrorLevel", FALSE);
        MMC_TABLE_LOG(kTableDebug, "MMC:UpdateCoinDeviceSoftwareThresholds() %d:%d:%d:%d:%d",
                      static_cast<int>(lDenomination), static_cast<int>(row.nFullLevel),
                      static_cast<int>(row.nLowLevel), static_cast<int>(row.nFloatLevel),
                      static_cast<int>(row.nErrorLevel));
        row.nDenomination = lDenomination / (m_iCoinReportFactor != 0 ? m_iCoinReportFactor : 1);
        auto it = std::find_if(m_vCTInfo.begin(), m_vCTInfo.end(), [&](const MMCHopperCashTrackingStruct& kept) {
            return kept.nDenomination == row.nDenomination;
        });
        if (it != m_vCTInfo.end())
            *it = row;
        else
            m_vCTInfo.push_back(row);
    }
}

bool MoneyControlsCoinRecycler::ValidateHoppers(int* iDenomination, bool bActiveCheck)
{
    CassetteMapType* pMap = GetCassetteConfig("");
    if (pMap == nullptr)
        return true;
    int iOffending = 0;
    bool bValid = true;
    if (bActiveCheck)
    {
        for (const MMCHopperData& hopper : m_vHopperInfo)
        {
            if (hopper.iNumber == -1)
            {
                MMC_TABLE_LOG(kTableWarning, "MMC: Invalid Hopper found in Vector");
                return true;
            }
            const long lValue = static_cast<long>(m_iCoinReportFactor) * hopper.iDenomination;
            bool bAccepted = false;
            for (char cId = 'A'; cId <= 'H' && !bAccepted; ++cId)
            {
                CassetteType* pCassette = RecyclerCassette(pMap, cId);
                bAccepted = pCassette != nullptr && pCassette->GetEnabled() && pCassette->GetValue() == lValue;
            }
            if (!bAccepted)
            {
                MMC_TABLE_LOG(kTableWarning, "MMC: Warning hopper %d is invalid.", hopper.iDenomination);
                iOffending = static_cast<int>(lValue);
                bValid = false;
                break;
            }
        }
    }
    else
    {
        for (char cId = 'A'; cId <= 'H' && bValid; ++cId)
        {
            CassetteType* pCassette = RecyclerCassette(pMap, cId);
            if (pCassette == nullptr || !pCassette->GetEnabled() || pCassette->GetCoinCassetteOnly())
                continue;
            bool bFound = false;
            for (const MMCHopperData& hopper : m_vHopperInfo)
            {
                if (hopper.iNumber == -1)
                {
                    MMC_TABLE_LOG(kTableWarning, "MMC: Invalid Hopper found in Hopper Vector");
                    break;
                }
                if (static_cast<long>(m_iCoinReportFactor) * hopper.iDenomination == pCassette->GetValue())
                {
                    bFound = true;
                    break;
                }
            }
            if (!bFound)
            {
                MMC_TABLE_LOG(kTableWarning, "MMC: Warning Hopper %c is not present.", cId);
                iOffending = static_cast<int>(pCassette->GetValue());
                bValid = false;
            }
        }
    }
    if (!bValid && iDenomination != nullptr)
        *iDenomination = iOffending;
    return bValid;
}

void MoneyControlsCoinRecycler::UpdateHoppersData()
{
    CassetteMapType* pMap = GetCassetteConfig("");
    if (pMap == nullptr)
        return;
    const std::vector<MMCHopperData> vHoppers = m_vHopperInfo;
    for (MMCHopperData hopper : vHoppers)
    {
        if (hopper.iNumber == -1)
        {
            MMC_TABLE_LOG(kTableWarning, "MMC: Invalid Hopper found in Vector");
            return;
        }
        // The cassettes hold lane values; the hopper's is in device units, as ValidateHoppers
        // reads it.
        const long lValue = static_cast<long>(m_iCoinReportFactor) * hopper.iDenomination;
        for (char cId = 'A'; cId <= 'H'; ++cId)
        {
            CassetteType* pCassette = RecyclerCassette(pMap, cId);
            if (pCassette == nullptr || pCassette->GetValue() != lValue)
                continue;
            hopper.sDisplay = pCassette->GetDisplay();
            SetHopperbyData(hopper);
            break;
        }
    }
}

zelkString MoneyControlsCoinRecycler::GetContainerTypeLabel()
{
    return m_sDeviceInfo.bRecycler ? "RECYCLER" : "HOPPER";
}

zelkString MoneyControlsCoinRecycler::GetLowWarningLabel()
{
    return "LOW_COIN_WARNING_WARNING";
}
