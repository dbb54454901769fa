// The application's sale of each payout: the "SaleId" of its ask goes into the saved payout
// and every report of it, and the report booked last is kept in the persisted cash data
// ("/PayoutReportKept") until the application's next ask, so that a stop between its booking
// and the application's word on it leaves it told at the next start ("PayoutRecords").
//
// The kept report: "<sale>,<command>,<asked>,<paid>,<in doubt>,<owed>[,<why owed>]", amounts in
// cents as the report gave them (in doubt and owed empty when it named none), then why the owed
// part could not be paid when the report said ("OwedBecause", the rest of the text, commas and
// all; a kept report of an older lane ends before it). For example
// "12.1,DispenseChangeFailed,925,225,,700,NoteOut stopped part way with an error".
//
// The tenders of the application's sale are kept the same way, by the tenders' book
// (TenderBook.h), and "PayoutRecords" tells them again.
#include <algorithm>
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
const char* const kKeptTendersPath = "/TendersKept";
// Why the owed part of a kept report could not be paid, kept to this length.
const size_t kBecauseKept = 160;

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
    BooksOnDisk::ClearAtPayout(pStore, GetPersistDataPath(BooksOnDisk::kNotLatestPath));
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
    const std::string strBecause = pReport->GetCustomPropertyValue("OwedBecause").c_str();
    if (!strBecause.empty())
        strKept += "," + strBecause.substr(0, kBecauseKept);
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

long CashDeviceManager::DoubtToCountOfSale(const std::string& strSale)
{
    ReadSavedPayouts();
    long lToCount = 0;
    for (const SavedPayout& payout : m_vSavedPayouts)
        if (payout.bReported && payout.strSale == strSale)
            for (const SavedShare& share : payout.shares)
                if (share.nCountBefore < 0)
                    lToCount += share.lInDoubt;
    return lToCount;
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
    // Books read from the copy, or lost, may hold no record of a payout that paid: the
    // application does not take "no record" as "never paid".
    const zelkString sNotLatestPath = GetPersistDataPath(BooksOnDisk::kNotLatestPath);
    m_books.MarkAtStart(pStore, sNotLatestPath);
    const std::string strNotLatest = BooksOnDisk::NotLatest(pStore, sNotLatestPath);
    if (!strNotLatest.empty())
        vProperties.emplace_back("CashDataNotLatest", strNotLatest.c_str());
    const std::string strKept =
        pStore != nullptr ? pStore->GetStrDataContent(GetPersistDataPath(kKeptReportPath).c_str()).c_str() : "";
    std::vector<std::string> fields;
    std::istringstream in(strKept);
    for (std::string strField; std::getline(in, strField, ',');)
        fields.push_back(strField);
    if (!strKept.empty() && strKept.back() == ',')
        fields.emplace_back();
    const size_t nFields = 1 + sizeof(kKeptFields) / sizeof(kKeptFields[0]);
    if (fields.size() >= nFields && SavedPayouts::SaleFits(fields[0]))
    {
        vProperties.emplace_back("SaleId", fields[0].c_str());
        for (size_t n = 0; n < sizeof(kKeptFields) / sizeof(kKeptFields[0]); ++n)
            if (!fields[n + 1].empty())
                vProperties.emplace_back(kKeptFields[n], fields[n + 1].c_str());
        // Why owed: the rest of the text, commas and all.
        std::string strBecause;
        for (size_t n = nFields; n < fields.size(); ++n)
            strBecause += (n > nFields ? "," : "") + fields[n];
        if (!strBecause.empty())
            vProperties.emplace_back("OwedBecause", strBecause.c_str());
        // Booked before its module was seen to start afresh, the report named its doubt as
        // awaiting a dispenser: what of it is left to the attendant's count now is told with it.
        const long lToCount = DoubtToCountOfSale(fields[0]);
        if (lToCount > 0)
            vProperties.emplace_back("AmountToCount", std::to_string(lToCount).c_str());
    }
    else if (!strKept.empty())
        SALE_LOG(1, "The kept payout report \"%.80s\" does not read: it is not told", strKept.c_str());
    m_tenders.TellKept(vProperties);
    PostToOwnQueue(m_ControllingSource, DeviceControlPacket::DEVICE_STATUS_UPDATE_PACKET_ID, "CashDispenser",
                   GetLogicalName(), "PayoutRecords", vProperties);
    m_bApplicationAnnounced = true;
    for (const DoubtsToCount::Word& held : m_doubtsToCount.TakeHeld())
        SendDoubtToCount(held);
    return 1;
}

long CashDeviceManager::KeepTenderSale(ParameterList* pIn, bool bValidate)
{
    if (bValidate)
        return 1;
    ParameterList::ParameterDataType* pEntry = pIn != nullptr ? pIn->ItemDataByName("EventPacket") : nullptr;
    EventPacket* pEvent = pEntry != nullptr ? pEntry->pEvt : nullptr;
    const std::string strSale = pEvent != nullptr ? pEvent->GetCustomPropertyValue("SaleId").c_str() : "";
    DataStorageContainer* pStore = PersistedCashContainer();
    // An enable that names no sale keeps nothing: the tenders are not the application's to take.
    if (strSale.empty() || pStore == nullptr)
        return 1;
    if (!SavedPayouts::SaleFits(strSale))
    {
        SALE_LOG(1, "The acceptors' sale \"%.40s\" is no sale id: its tenders are not kept", strSale.c_str());
        return 1;
    }
    m_tenders.SaleNamed(strSale);
    return 1;
}

void CashDeviceManager::GiveTenderBookItsMachine()
{
    TenderBook::Machine machine;
    machine.store = [this] { return PersistedCashContainer(); };
    machine.keptPath = [this] { return GetPersistDataPath(kKeptTendersPath); };
    machine.checksNotesAtStart = [this] {
        for (CashDevice* pMember : MemberCopy())
            if (pMember->ChecksNotesAtStart() && pMember->GetPortID().empty())
                return true;
        return false;
    };
    machine.takesBeforeStartDisable = [this](const std::string& strAcceptor) {
        CashDevice* pAcceptor = nullptr;
        return m_ActiveDeviceList.getValue(strAcceptor.c_str(), pAcceptor) && pAcceptor != nullptr &&
               pAcceptor->TakesBeforeStartDisable();
    };
    machine.holdTimer = [this](bool bSet) {
        if (bSet)
            RegisterForTimerEvent(TenderBook::kStartNotesTimer, this);
        if (m_ControllingSource != nullptr)
            m_ControllingSource->TimerControl(bSet ? SET_TIMER : KILL_TIMER, TenderBook::kStartNotesTimer,
                                              bSet ? TenderBook::kStartNotesMs : 0, 0, bSet ? 1 : 0);
    };
    machine.tell = [this](const char* szKey, const TenderBook::Properties& vMore) { TellMachineError(szKey, vMore); };
    machine.enableAcceptors = [this] {
        if (!AcceptorsHeldForBooks())
            EnableDevices(true, false);
    };
    machine.log = [this](int nLevel, const std::string& strLine) { SALE_LOG(nLevel, "%s", strLine.c_str()); };
    m_tenders.SetMachine(std::move(machine));
}
