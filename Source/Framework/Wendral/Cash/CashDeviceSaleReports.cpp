// The application's sale of each payout: the "SaleId" of its ask goes into the saved payout
// and every report of it, and the report booked last is kept in the persisted cash data
// ("/PayoutReportKept") until the application's next ask, so that a stop between its booking
// and the application's word on it leaves it told at the next start ("PayoutRecords").
//
// The kept report: "<sale>,<command>,<asked>,<paid>,<in doubt>,<owed>", amounts in cents as
// the report gave them (in doubt and owed empty when it named none). For example
// "12.1,DispenseChangeFailed,925,225,,700".
#include <sstream>
#include <string>
#include <vector>

#include "CashDeviceManager.h"
#include "DataStorageContainer.h"
#include "DeviceControlPacket.h"
#include "EventPacket.h"

#define SALE_LOG(level, ...) CashLog(level, __FILE__, __LINE__, __VA_ARGS__)

namespace
{

const char* const kKeptReportPath = "/PayoutReportKept";

// The names of the kept report's fields after the sale, as the report's properties.
const char* const kKeptFields[] = {"Report", "RequestedDispenseAmount", "DispensedActual", "AmountInDoubt",
                                   "AmountOwed"};

// An amount of a report as it may stand in the kept text: digits only, or empty.
bool AmountFits(const std::string& strText)
{
    return strText.size() <= 9 && strText.find_first_not_of("0123456789") == std::string::npos;
}

} // namespace

void CashDeviceManager::TakePayoutSale(EventPacket* pEvent)
{
    // An ask while a payout is being paid (one taken up at the start) is not taken by the
    // table: the payout in progress keeps its sale, and the report kept stays.
    if (m_ePayout == PayoutStage::Paying)
    {
        SALE_LOG(1, "A payout is asked while one is being paid: the sale of the one in progress stays");
        return;
    }
    DeviceControlPacket* pControl = dynamic_cast<DeviceControlPacket*>(pEvent);
    const std::string strSale = pControl != nullptr ? pControl->GetCustomPropertyValue("SaleId").c_str() : "";
    m_strPayoutSale = SavedPayouts::SaleFits(strSale) ? strSale : std::string();
    if (!strSale.empty() && m_strPayoutSale.empty())
        SALE_LOG(1, "The payout's sale \"%.40s\" is no sale id: its reports name none", strSale.c_str());
    // The application asks again only once it has taken the report before.
    DataStorageContainer* pStore = PersistedCashContainer();
    const zelkString sPath = GetPersistDataPath(kKeptReportPath);
    if (pStore != nullptr && !pStore->GetStrDataContent(sPath.c_str()).empty())
        pStore->SetStrDataContent(sPath.c_str(), "");
}

void CashDeviceManager::KeepPayoutReport(DeviceControlPacket* pReport)
{
    DataStorageContainer* pStore = PersistedCashContainer();
    const std::string strSale = pReport->GetCustomPropertyValue("SaleId").c_str();
    if (pStore == nullptr || !SavedPayouts::SaleFits(strSale))
        return;
    std::string strKept = strSale + "," + pReport->GetCommand().c_str();
    for (size_t n = 1; n < sizeof(kKeptFields) / sizeof(kKeptFields[0]); ++n)
    {
        const std::string strAmount = pReport->GetCustomPropertyValue(kKeptFields[n]).c_str();
        if (!AmountFits(strAmount))
        {
            SALE_LOG(1, "The report of the payout of sale %s gives %s as \"%.20s\": it is not kept", strSale.c_str(),
                     kKeptFields[n], strAmount.c_str());
            return;
        }
        strKept += "," + strAmount;
    }
    if (!pStore->SetStrDataContent(GetPersistDataPath(kKeptReportPath).c_str(), strKept.c_str()))
        SALE_LOG(1, "The report of the payout of sale %s could not be kept: %s", strSale.c_str(), strKept.c_str());
}

std::string CashDeviceManager::SaleInDoubt(const std::string& strDispenser)
{
    ReadSavedPayouts();
    for (SavedPayout& payout : m_vSavedPayouts)
    {
        SavedShare* pShare = payout.ShareOf(strDispenser);
        if (pShare != nullptr && pShare->lInDoubt > 0)
            return payout.strSale;
    }
    return std::string();
}

long CashDeviceManager::TellPayoutRecords(ParameterList*, bool bValidate)
{
    if (bValidate)
        return 1;
    std::vector<std::pair<const char*, zelkString>> vProperties{{"DeviceClassType", CashDeviceClass()}};
    if (SavedPayout* pPayout = PayoutInProgress())
        if (!pPayout->strSale.empty())
            vProperties.emplace_back("PayingSaleId", pPayout->strSale.c_str());
    DataStorageContainer* pStore = PersistedCashContainer();
    const std::string strKept =
        pStore != nullptr ? pStore->GetStrDataContent(GetPersistDataPath(kKeptReportPath).c_str()).c_str() : "";
    std::vector<std::string> fields;
    std::istringstream in(strKept);
    for (std::string strField; std::getline(in, strField, ',');)
        fields.push_back(strField);
    if (!strKept.empty() && strKept.back() == ',')
        fields.emplace_back();
    if (fields.size() == 1 + sizeof(kKeptFields) / sizeof(kKeptFields[0]) && SavedPayouts::SaleFits(fields[0]))
    {
        vProperties.emplace_back("SaleId", fields[0].c_str());
        for (size_t n = 0; n < sizeof(kKeptFields) / sizeof(kKeptFields[0]); ++n)
            if (!fields[n + 1].empty())
                vProperties.emplace_back(kKeptFields[n], fields[n + 1].c_str());
    }
    else if (!strKept.empty())
        SALE_LOG(1, "The kept payout report \"%.80s\" does not read: it is not told", strKept.c_str());
    PostToOwnQueue(m_ControllingSource, DeviceControlPacket::DEVICE_STATUS_UPDATE_PACKET_ID, "CashDispenser",
                   GetLogicalName(), "PayoutRecords", vProperties);
    return 1;
}
