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
// The tender of the application's sale is kept the same way: the application names its sale
// ("SaleId") as it enables the acceptors (saved at once, before the enable goes: the table's
// "TenderSale" action), and every tender booked from then on is kept with its booking, in the
// same save ("/TendersKept"), until the application enables them for another sale; each tender goes to the application with its sale and its number in it
// ("TenderNumber", from 1), and "PayoutRecords" tells them all again ("TenderSaleId",
// "TendersKept"), so a stop between a tender's booking and the application's word on it leaves
// it told at the next start. A note the module stacked whose report the lane never booked is
// the module's to bring again: its unacknowledged reply comes again to the restarted lane,
// which books it for the kept sale.
//
// The kept tenders: "<sale>:<cents>,<cents>,..." in the order booked ("12:" before the first).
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
    const std::string strNotLatest = m_saving.NotLatest();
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
    std::string strTenders;
    const std::string strTenderSale = KeptTenders(strTenders);
    if (!strTenderSale.empty())
    {
        vProperties.emplace_back("TenderSaleId", strTenderSale.c_str());
        vProperties.emplace_back("TendersKept", strTenders.c_str());
    }
    PostToOwnQueue(m_ControllingSource, DeviceControlPacket::DEVICE_STATUS_UPDATE_PACKET_ID, "CashDispenser",
                   GetLogicalName(), "PayoutRecords", vProperties);
    m_bApplicationAnnounced = true;
    for (const DoubtsToCount::Word& held : m_doubtsToCount.TakeHeld())
        SendDoubtToCount(held);
    return 1;
}

std::string CashDeviceManager::KeptTenders(std::string& strTenders)
{
    strTenders.clear();
    DataStorageContainer* pStore = PersistedCashContainer();
    const std::string strKept =
        pStore != nullptr ? pStore->GetStrDataContent(GetPersistDataPath(kKeptTendersPath).c_str()).c_str() : "";
    const size_t nColon = strKept.find(':');
    if (strKept.empty())
        return std::string();
    const std::string strSale = strKept.substr(0, nColon);
    const std::string strList = nColon == std::string::npos ? std::string() : strKept.substr(nColon + 1);
    bool bReads = nColon != std::string::npos && SavedPayouts::SaleFits(strSale);
    std::istringstream in(strList);
    for (std::string strCents; bReads && std::getline(in, strCents, ',');)
        bReads = !strCents.empty() && AmountFits(strCents);
    if (!bReads || (!strList.empty() && strList.back() == ','))
    {
        SALE_LOG(1, "The kept tenders \"%.80s\" do not read: they are not told", strKept.c_str());
        return std::string();
    }
    strTenders = strList;
    return strSale;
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
    if (HeldForStartNotes())
    {
        SALE_LOG(2, "The acceptors' sale %s waits for the note acceptor's word of what it held from before this start",
                 strSale.c_str());
        m_strSaleHeldForStart = strSale;
        return 1;
    }
    KeepSaleOfTenders(strSale);
    return 1;
}

void CashDeviceManager::KeepSaleOfTenders(const std::string& strSale)
{
    DataStorageContainer* pStore = PersistedCashContainer();
    std::string strTenders;
    if (pStore != nullptr && KeptTenders(strTenders) != strSale &&
        !pStore->SetStrDataContent(GetPersistDataPath(kKeptTendersPath).c_str(), (strSale + ":").c_str()))
        SALE_LOG(1, "The acceptors' sale %s could not be saved: a stop before its tenders are told loses their sale",
                 strSale.c_str());
}

bool CashDeviceManager::HeldForStartNotes()
{
    if (m_eStartNotes == StartNotes::Done)
        return false;
    bool bChecked = false;
    for (CashDevice* pMember : MemberCopy())
        bChecked = bChecked || (pMember->ChecksNotesAtStart() && pMember->GetPortID().empty());
    if (!bChecked)
    {
        m_eStartNotes = StartNotes::Done;
        return false;
    }
    if (m_strSaleHeldForStart.empty() && !m_bEnableHeldForStart)
    {
        // A module that never answers does not keep the acceptors off for good.
        RegisterForTimerEvent(kStartNotesTimer, this);
        if (m_ControllingSource != nullptr)
            m_ControllingSource->TimerControl(SET_TIMER, kStartNotesTimer, kStartNotesMs, 0, 1);
    }
    return true;
}

void CashDeviceManager::StartNotesShown(bool bNoteHeld)
{
    if (m_eStartNotes == StartNotes::Done)
        return;
    if (bNoteHeld)
    {
        m_eStartNotes = StartNotes::Held;
        return;
    }
    StartNotesDone(false);
}

void CashDeviceManager::NoteFromBeforeChecked()
{
    std::string strTenders;
    const std::string strSale = KeptTenders(strTenders);
    m_noteFromBefore.CheckBegins(strSale, strTenders.empty() ? 0
                                                             : static_cast<size_t>(std::count(strTenders.begin(),
                                                                                              strTenders.end(), ',')) +
                                                                   1);
}

void CashDeviceManager::NoteFromBeforeTendered(const char* szAcceptor)
{
    m_noteFromBefore.Tendered(szAcceptor);
    if (m_eStartNotes != StartNotes::Done)
        m_strStartNoteTenderOf = szAcceptor;
}

void CashDeviceManager::NoteFromBeforeReturned(const char* szAcceptor, const zelkString& sAmount)
{
    const std::string strSale = m_noteFromBefore.TakeReturned();
    if (strSale.empty())
        return;
    SALE_LOG(2, "%s handed back the note of %s the lane's stop left in it: sale %s is told", szAcceptor,
             sAmount.c_str(), strSale.c_str());
    TellMachineError("NOTE_FROM_BEFORE_RETURNED",
                     {{"TenderSaleId", strSale.c_str()}, {"NoteAmount", sAmount}, {"Acceptor", szAcceptor}});
}

void CashDeviceManager::StartNoteBooked(DeviceControlPacket* pTender)
{
    if (m_strStartNoteTenderOf.empty() || pTender->GetDeviceName() != m_strStartNoteTenderOf.c_str())
        return;
    m_strStartNoteTenderOf.clear();
    StartNotesDone(true);
}

void CashDeviceManager::StartNotesDone(bool bNoteBooked)
{
    if (m_eStartNotes == StartNotes::Done)
        return;
    m_eStartNotes = StartNotes::Done;
    m_strStartNoteTenderOf.clear();
    if (m_ControllingSource != nullptr)
        m_ControllingSource->TimerControl(KILL_TIMER, kStartNotesTimer, 0, 0, 0);
    const std::string strSale = m_strSaleHeldForStart;
    const bool bEnable = m_bEnableHeldForStart;
    m_strSaleHeldForStart.clear();
    m_bEnableHeldForStart = false;
    std::string strTenders;
    const std::string strKept = bNoteBooked ? KeptTenders(strTenders) : std::string();
    if (bNoteBooked && !strSale.empty() && strSale != strKept)
    {
        // Its sale's tenders stay kept until the application, told of the note, asks again.
        SALE_LOG(2, "The enable for sale %s, asked before the note the lane before left was booked for sale %s, does "
                    "not go: the application asks again once it has taken that note",
                 strSale.c_str(), strKept.c_str());
        TellMachineError("ENABLE_NOT_CARRIED_OUT", {{"SaleId", strSale.c_str()}, {"TenderSaleId", strKept.c_str()}});
        return;
    }
    if (!strSale.empty())
        KeepSaleOfTenders(strSale);
    if (bEnable && !m_saving.HoldAcceptors())
        EnableDevices(true, false);
}

void CashDeviceManager::KeepTender(DeviceControlPacket* pTender)
{
    DataStorageContainer* pStore = PersistedCashContainer();
    std::string strTenders;
    const std::string strSale = KeptTenders(strTenders);
    const std::string strAmount = pTender->GetCustomPropertyValue("Amount").c_str();
    std::string strSaleBefore;
    size_t nNumberBefore = 0;
    const bool bNoteFromBefore =
        m_noteFromBefore.TakeTender(pTender->GetDeviceName().c_str(), strSaleBefore, nNumberBefore);
    CashDevice* pAcceptor = nullptr;
    if (!bNoteFromBefore && m_ActiveDeviceList.getValue(pTender->GetDeviceName(), pAcceptor) && pAcceptor != nullptr &&
        pAcceptor->TakesBeforeStartDisable())
    {
        // Taken by acceptors a stop left enabled, after this start and before its disable was
        // carried out: not the kept sale's, and no enable has gone for any other. It goes
        // to the application without a sale, and is kept by none.
        SALE_LOG(2, "A tender of %s taken before the start's disable was carried out is booked for no sale",
                 strAmount.c_str());
        return;
    }
    if (bNoteFromBefore && strSaleBefore != strSale)
    {
        // The acceptors were enabled for another sale while the module was silent: the note
        // the stop left in the acceptor is still the sale's it was put in for.
        SALE_LOG(2, "The note the lane's stop left in the acceptor is booked for sale %s, its tender %zu",
                 strSaleBefore.c_str(), nNumberBefore);
        pTender->SetCustomProperty("SaleId", strSaleBefore.c_str());
        pTender->SetCustomProperty("TenderNumber", std::to_string(nNumberBefore).c_str());
        return;
    }
    if (pStore == nullptr || strSale.empty())
        return;
    if (strAmount.empty() || !AmountFits(strAmount))
    {
        SALE_LOG(1, "A tender of sale %s gives its amount as \"%.20s\": it is not kept", strSale.c_str(),
                 strAmount.c_str());
        return;
    }
    strTenders += (strTenders.empty() ? "" : ",") + strAmount;
    if (!pStore->SetStrDataContent(GetPersistDataPath(kKeptTendersPath).c_str(), (strSale + ":" + strTenders).c_str()))
    {
        SALE_LOG(1, "The tender of %s of sale %s could not be kept", strAmount.c_str(), strSale.c_str());
        return;
    }
    const size_t nNumber = static_cast<size_t>(std::count(strTenders.begin(), strTenders.end(), ',')) + 1;
    pTender->SetCustomProperty("SaleId", strSale.c_str());
    pTender->SetCustomProperty("TenderNumber", std::to_string(nNumber).c_str());
}
