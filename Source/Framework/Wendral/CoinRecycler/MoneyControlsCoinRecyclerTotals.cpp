// The coin recycler's counts as the cash machine uses them: the device-managed totals
// (hopper and cashbox count per denomination as cash positions), the recycler information
// fragment, the coin-in detail of an acceptance session, the cashbox pickup, and the
// hardware status it reports as a cash hardware message. Denominations leave in lane
// units (device units times the report factor); counts are never scaled.
#include <algorithm>
#include <memory>

#include "CashDeviceManager.h"
#include "DataStorageContainer.h"
#include "DeviceControlPacket.h"
#include "MoneyControlsCoinRecycler.h"
#include "StateDeviceThread.h"
#include "ThesselFactory.h"
#include "Torvik.h"
#include "XMLDataWrapper.h"

#define MMC_TOTALS_LOG(level, ...) RecyclerLog(level, __LINE__, __VA_ARGS__)

namespace
{

const char* RecyclerTotalsFlagText(bool b)
{
    return b ? "true" : "false";
}

} // namespace

// ---- Device-managed totals ----

void MoneyControlsCoinRecycler::RequestDeviceManagedTotals()
{
    MMC_TOTALS_LOG(3, "MMC:RequestDeviceManagedTotals()");
    m_bReportTotalsRequired = true;
    if (m_HardwarePortOffline)
    {
        MMC_TOTALS_LOG(4, "MMC: Calling ReportOfflineError()");
        ReportOfflineError();
        MMC_TOTALS_LOG(2, "MMC: Offline reported when requesting Managed Totals");
        return;
    }
    m_StaleTotalsPresent = true;
    if (m_bDisableAcceptingPending)
    {
        MMC_TOTALS_LOG(3, "Totals requested while coin in data pending...");
        return;
    }
    MMC_TOTALS_LOG(3, "Totals requested calling RequestCoinInventory()...");
    RequestCoinInventory(false);
}

void MoneyControlsCoinRecycler::ReportTotals(bool bForceUpdateToCashHardwareTotals)
{
    MMC_TOTALS_LOG(4, "MMC:ReportTotals() : Called");
    m_bReportTotalsRequired = false;
    std::vector<MMCReportTotalStruct> vTotals;
    for (const MMCCoinData& coin : m_vCoinID)
    {
        auto entry = std::find_if(vTotals.begin(), vTotals.end(), [&](const MMCReportTotalStruct& total) {
            return total.iDenomination == coin.iDenomination;
        });
        if (entry != vTotals.end())
        {
            entry->iCashboxInventory += coin.iCashboxInventory;
            continue;
        }
        const MMCHopperData hopper = FindHopperbyDenomination(coin.iDenomination);
        vTotals.push_back({coin.iDenomination, coin.iCashboxInventory, hopper.iNumber != -1 ? hopper.iInventory : 0});
    }
    bool bDataChanged = false;
    for (const MMCReportTotalStruct& total : vTotals)
    {
        const long lValue = static_cast<long>(total.iDenomination) * m_iCoinReportFactor;
        if (UpdateCashPositionDetail(lValue, total.iHopperInventory, total.iCashboxInventory, true) != 0)
            bDataChanged = true;
        MMC_TOTALS_LOG(4, "MMC:ReportTotals() : Setting Total: %ld, %d, %d", lValue, total.iHopperInventory,
                       total.iCashboxInventory);
    }
    MMC_TOTALS_LOG(4,
                   "MMC:ReportTotals() : Done : m_StaleTotalsPresent %s, bDataChanged = %s, "
                   "bForceUpdateToCashHardwareTotals =%s",
                   RecyclerTotalsFlagText(m_StaleTotalsPresent), RecyclerTotalsFlagText(bDataChanged),
                   RecyclerTotalsFlagText(bForceUpdateToCashHardwareTotals));
    if (m_StaleTotalsPresent || bDataChanged || bForceUpdateToCashHardwareTotals)
    {
        // Cleared first: the manager does not send while a coin device's totals are stale.
        m_StaleTotalsPresent = false;
        if (m_Parent != nullptr)
            m_Parent->SendUpdatedCashHardwareTotals();
    }
}

zelkString MoneyControlsCoinRecycler::UpdateRecyclerInformation()
{
    MMC_TOTALS_LOG(4, "MMC::UpdateRecyclerInformation()");
    std::vector<int> vDenominations;
    for (const MMCCoinData& coin : m_vCoinID)
    {
        if (std::find(vDenominations.begin(), vDenominations.end(), coin.iDenomination) == vDenominations.end())
            vDenominations.push_back(coin.iDenomination);
    }
    zelkString sInfo = "<CashPositionDetail>";
    for (int iDenomination : vDenominations)
    {
        const long lValue = static_cast<long>(iDenomination) * m_iCoinReportFactor;
        zelkString sEntry;
        if (FindHopperbyDenomination(iDenomination).iNumber != -1)
        {
            const auto levels = std::find_if(m_vCTInfo.begin(), m_vCTInfo.end(), [&](const auto& entry) {
                return entry.nDenomination == iDenomination;
            });
            const int iMax = levels != m_vCTInfo.end() ? static_cast<int>(levels->nFullLevel) : 0;
            const int iLow = levels != m_vCTInfo.end() ? static_cast<int>(levels->nLowLevel) : 0;
            sEntry.Format("<Entry><Denomination>%ld</Denomination><Count>0</Count><RejectCount>0</RejectCount>"
                          "<MaxCount>%d</MaxCount><LowLevel>%d</LowLevel></Entry>",
                          lValue, iMax, iLow);
        }
        else
            sEntry.Format("<Entry><Denomination>%ld</Denomination><Count>0</Count><RejectCount>0</RejectCount></Entry>",
                          lValue);
        sInfo += sEntry;
    }
    sInfo += "</CashPositionDetail>";
    MMC_TOTALS_LOG(4, "MMC::UpdateRecyclerInformation(): %s", sInfo.c_str());
    return sInfo;
}

// ---- Coin-in detail ----

void MoneyControlsCoinRecycler::ClearCoinInByType()
{
    for (MMCCoinData& coin : m_vCoinID)
    {
        coin.iLastNumberAccepted = 0;
        const unsigned char chData[2] = {70, static_cast<unsigned char>(coin.iNumber & 0xFF)};
        AddQueueCommand(87, chData, 2, false, 0, false);
    }
    MMC_TOTALS_LOG(4, "MMC: Called ClearCoinInByType, added all items to queue");
}

bool MoneyControlsCoinRecycler::RequestCoinInByType()
{
    const bool bWasEmpty = m_vCommandList.empty();
    for (const MMCCoinData& coin : m_vCoinID)
    {
        const unsigned char chData[2] = {70, static_cast<unsigned char>(coin.iNumber & 0xFF)};
        AddQueueCommand(86, chData, 2, false, 0, false);
    }
    if (bWasEmpty)
        ProcessNextQueueCommand();
    MMC_TOTALS_LOG(4, "MMC: Called RequestCoinInByType, added all items to queue");
    return true;
}

void MoneyControlsCoinRecycler::SendCoinInDetail()
{
    ThesselFactory* pFactory = ThesselFactory::GetThesselFactory();
    std::unique_ptr<XMLDataWrapper> pList(
        pFactory != nullptr ? pFactory->GetNewXMLDataWrapper("<CollectedDetailList></CollectedDetailList>", false)
                            : nullptr);
    if (pList == nullptr || !pList->Loaded())
    {
        MMC_TOTALS_LOG(2, "Cannot load XML document for coin in detail");
        MMC_TOTALS_LOG(4, "Not Sending Coin In Detail...Most likely empty");
        return;
    }
    std::vector<std::pair<int, int>> vCounts;
    for (const MMCCoinData& coin : m_vCoinID)
    {
        auto entry = std::find_if(vCounts.begin(), vCounts.end(),
                                  [&](const std::pair<int, int>& count) { return count.first == coin.iDenomination; });
        if (entry != vCounts.end())
            entry->second += coin.iLastNumberAccepted;
        else
            vCounts.emplace_back(coin.iDenomination, coin.iLastNumberAccepted);
    }
    zelkString sDetail;
    bool bAnyData = false;
    for (const auto& count : vCounts)
    {
        if (count.second <= 0)
            continue;
        bAnyData = true;
        std::unique_ptr<XMLDataWrapper> pEntry(
            pFactory->GetNewXMLDataWrapper("<CollectedDetail type=\"Coin\"></CollectedDetail>", false));
        if (pEntry == nullptr || !pEntry->Loaded())
        {
            MMC_TOTALS_LOG(2, "Cannot add denomination due to bad xml doc: %d = %d", count.first, count.second);
            continue;
        }
        const int iValue = count.first * m_iCoinReportFactor;
        pEntry->SetDataInt("//CollectedDetail/Denomination", iValue, TRUE);
        pEntry->SetDataInt("//CollectedDetail/Count", count.second, TRUE);
        pList->SetDataXML("//CollectedDetailList", pEntry.get(), true, TRUE);
        zelkString sItem;
        sItem.Format("Accept-Count:%d|Accept-Denom:%d", count.second, iValue);
        if (!sDetail.empty())
            sDetail += ",";
        sDetail += sItem;
    }
    if (!bAnyData)
    {
        MMC_TOTALS_LOG(4, "Not Sending Coin In Detail...Most likely empty");
        return;
    }
    MMC_TOTALS_LOG(2, "[%s] Sending Coin In Detail message", CashDeviceClass().c_str());
    if (m_ControllingSource == nullptr)
        return;
    DeviceControlPacket* pPacket = pFactory->GetDeviceControlPacket(
        DeviceControlPacket::DEVICE_DATA_RECEIVED_PACKET_ID, m_ControllingSource->GetThreadUniqueName().c_str());
    if (pPacket == nullptr)
        return;
    const zelkString sName = GetLogicalName();
    pPacket->SetDeviceClass("CashAcceptor");
    pPacket->SetDeviceName(sName.c_str());
    pPacket->SetCommand("CashInDetailCollected");
    pPacket->AddCustomProperty("LogicalName", sName.c_str());
    pPacket->AddCustomProperty("TargetDeviceClass", Torvik::GetShortClassName(GetClassName().c_str()).c_str());
    pPacket->AddCustomProperty("DeviceMedia", CashDeviceClass().c_str());
    pPacket->AddCustomProperty("DeviceClassType", CashDeviceClass().c_str());
    pPacket->AddCustomProperty("CollectedDetailStr", sDetail.c_str());
    pPacket->SetData(pList.get(), true);
    m_ControllingSource->SendMessageToSelf(pPacket, false);
}

void MoneyControlsCoinRecycler::UpdateCashBoxPickup(bool bLifeOfDevice)
{
    const bool bWasEmpty = m_vCommandList.empty();
    const unsigned char chData[2] = {static_cast<unsigned char>(bLifeOfDevice ? 34 : 35), 0};
    AddQueueCommand(87, chData, 2, false, 0, false);
    if (bWasEmpty)
        ProcessNextQueueCommand();
    MMC_TOTALS_LOG(4, "MMC: Called UpdateCashBoxPickup");
}

// ---- Hardware status ----

zelkString MoneyControlsCoinRecycler::GetHardwareStateString(HardwareStatusEnum eHardwareStatus)
{
    switch (eHardwareStatus)
    {
    case CoinHandler_DISABLED:
        return "DISABLED";
    case CoinHandler_OK:
    case CoinHandler_SOFTWARE_WARNING:
    case CoinHandler_SOFTWARE_ERROR:
        return "OK";
    case CoinHandler_TIMEOUT:
    case CoinHandler_BUSY:
        return "BUSY";
    case CoinHandler_HARDWARE_ERROR:
        return "HARDWARE_ERROR";
    default:
        return "UNKNOWN";
    }
}

void MoneyControlsCoinRecycler::UpdateHardwareStatus(HardwareStatusEnum eHardwareStatus, bool bForceStatus)
{
    if (eHardwareStatus == CoinHandler_REFRESH_STATUS)
    {
        MMC_TOTALS_LOG(4, "MMC: Sending Refresh UpdateHardwareStatus( %d:%s )", m_eHardwareStatus,
                       GetHardwareStateString(m_eHardwareStatus).c_str());
    }
    else if (eHardwareStatus != m_eHardwareStatus)
    {
        MMC_TOTALS_LOG(4, "MMC: Updating from Status ( %d:%s ) to Status (%d:%s )", m_eHardwareStatus,
                       GetHardwareStateString(m_eHardwareStatus).c_str(), eHardwareStatus,
                       GetHardwareStateString(eHardwareStatus).c_str());
        m_eHardwareStatus = eHardwareStatus;
        MMC_TOTALS_LOG(4, "MMC: Sending New UpdateHardwareStatus( %d:%s )", m_eHardwareStatus,
                       GetHardwareStateString(m_eHardwareStatus).c_str());
    }
    else if (bForceStatus)
        MMC_TOTALS_LOG(4, "MMC: Sending ForceStatus UpdateHardwareStatus( %d:%s )", m_eHardwareStatus,
                       GetHardwareStateString(m_eHardwareStatus).c_str());
    else
        return;
    SendCashDeviceHardwareMessage("CoinHandler_HardwareStateUpdate", GetHardwareStateString(m_eHardwareStatus));
}

void MoneyControlsCoinRecycler::ForceRefreshOfHardwareDeviceStatus()
{
    StateDeviceThread* pThread = GetControlingPtr();
    DataStorageContainer* pWork = pThread != nullptr ? pThread->GetContainer(m_WorkingData.c_str(), false) : nullptr;
    if (pWork == nullptr)
        return;
    zelkString sPath;
    sPath.Format("//%s%s", m_WorkingData.c_str(), "/LastRequestStatusCommand");
    const zelkString sLast = pWork->GetStrDataContent(sPath.c_str());
    if (!sLast.empty())
        MMC_TOTALS_LOG(3, "MMC: ForceRefreshOfHardwareDeviceStatus( ) : Skipping force of LastRequestStatusCommand '%s'",
                       sLast.c_str());
    else
        pWork->SetStrDataContent(sPath.c_str(), "DEFAULT");
    sPath.Format("//%s%s", m_WorkingData.c_str(), "/ErrorStateInfo/SentStatusUpdate");
    pWork->SetStrDataContent(sPath.c_str(), "false");
}
