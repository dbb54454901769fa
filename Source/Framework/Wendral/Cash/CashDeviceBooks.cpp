// The cash machine's books on disk: what the start found of the persisted cash data (read,
// read from its copy, or lost), and the books while they cannot be saved (money taken in is
// passed on all the same, said unsaved; the acceptors stay off until a save goes through).
#include <fstream>
#include <iterator>
#include <regex>
#include <string>
#include <vector>

#include "CashDeviceManager.h"
#include "DataStorageContainer.h"
#include "DeviceControlPacket.h"
#include "DeviceThreadBase.h"
#include "EventPacket.h"
#include "SecModCashIOImpl.h"
#include "SupportFunc.h"

#define BOOKS_LOG(level, ...) CashLog(level, __FILE__, __LINE__, __VA_ARGS__)

namespace
{

const char* const kBooksSavedPayoutsPath = "/SavedPayouts";
const char* const kBooksCollectedPath = "/CashTotalsReport/Total/AmountCollected";
const char* const kBooksDispensedPath = "/CashTotalsReport/Total/AmountDispensed";
// The mark of a tender or a payout's report passed on after its save failed: it is not booked
// in a group again.
const char* const kBooksUnsavedMark = "CashDataSaved";
// Bounds the read of a damaged file: the cash data is a few kilobytes.
const std::streamsize kBooksMostSalvaged = 1 << 20;

// The payouts not settled the saved payouts text holds: what is not reported, and what is
// in doubt of those reported. False when the text is no saved payouts.
bool BooksOpenPayouts(const std::string& strText, long& lOpen, int& nOpen)
{
    std::vector<SavedPayout> payouts;
    std::string strError;
    lOpen = 0;
    nOpen = 0;
    if (!SavedPayouts::Read(strText, payouts, strError))
        return false;
    for (const SavedPayout& payout : payouts)
    {
        long lLeft = 0;
        if (!payout.bReported)
            lLeft = payout.lAmount;
        else
            for (const SavedShare& share : payout.shares)
                lLeft += share.lInDoubt;
        if (lLeft <= 0)
            continue;
        lOpen += lLeft;
        ++nOpen;
    }
    return true;
}

// The text of the first element szName in what is left of a damaged document, if any.
bool BooksSalvagedElement(const std::string& strText, const char* szName, std::string& strValue)
{
    const std::regex element(std::string("<") + szName + ">([^<]*)</" + szName + ">");
    std::smatch found;
    if (!std::regex_search(strText, found, element))
        return false;
    strValue = found[1].str();
    return true;
}

} // namespace

// ---- What the start found ----

long CashDeviceManager::TellCashData(ParameterList*, bool bValidate)
{
    if (bValidate)
        return 1;
    DataStorageContainer* pStore = PersistedCashContainer();
    if (pStore == nullptr)
        return 1;
    const DataStorageContainer::LoadOutcome eOutcome = pStore->GetLoadOutcome();
    if (eOutcome != DataStorageContainer::LoadOutcome::FROM_COPY && eOutcome != DataStorageContainer::LoadOutcome::LOST)
        return 1;
    // The note the application tells in a line: short (lanehost's summary keeps it whole).
    const std::string strNote = BooksOnDisk::ShortLoadNote(pStore->GetLoadNote().c_str());
    std::vector<std::pair<const char*, zelkString>> vProperties{{"DeviceClassType", CashDeviceClass()},
                                                                {"CashDataNote", strNote.c_str()}};
    std::string strPayouts;
    std::string strCollected;
    std::string strDispensed;
    bool bRead = false;
    if (eOutcome == DataStorageContainer::LoadOutcome::FROM_COPY)
    {
        // The copy is the lane's books now: what it holds is told.
        strPayouts = pStore->GetStrDataContent(GetPersistDataPath(kBooksSavedPayoutsPath).c_str()).c_str();
        strCollected = pStore->GetStrDataContent(GetPersistDataPath(kBooksCollectedPath).c_str()).c_str();
        strDispensed = pStore->GetStrDataContent(GetPersistDataPath(kBooksDispensedPath).c_str()).c_str();
        bRead = true;
    }
    else
    {
        // Nothing reads: what is left of the damaged file (a file cut short keeps its
        // beginning) may still show the payouts it held.
        std::ifstream kept(SupportFunc::GetPlatformPath(pStore->GetUnreadableFileKept().c_str()).c_str(),
                           std::ios::binary);
        std::string strText(static_cast<size_t>(kBooksMostSalvaged), '\0');
        kept.read(&strText[0], kBooksMostSalvaged);
        strText.resize(static_cast<size_t>(std::max<std::streamsize>(0, kept.gcount())));
        bRead = BooksSalvagedElement(strText, "SavedPayouts", strPayouts);
        if (!bRead && strText.find("<SavedPayouts/>") != std::string::npos)
        {
            strPayouts.clear();
            bRead = true;
        }
        BooksSalvagedElement(strText, "AmountCollected", strCollected);
        BooksSalvagedElement(strText, "AmountDispensed", strDispensed);
    }
    long lOpen = 0;
    int nOpen = 0;
    const bool bPayoutsKnown = bRead && BooksOpenPayouts(strPayouts, lOpen, nOpen);
    vProperties.emplace_back("ErrorKey", eOutcome == DataStorageContainer::LoadOutcome::FROM_COPY ? "CASH_DATA_FROM_COPY"
                                                                                                 : "CASH_DATA_LOST");
    if (bPayoutsKnown)
    {
        vProperties.emplace_back("PayoutsOpen", SupportFunc::GetStrValue(static_cast<LONG>(lOpen)));
        vProperties.emplace_back("PayoutsOpenCount", SupportFunc::GetStrValue(static_cast<LONG>(nOpen)));
    }
    if (!strCollected.empty())
        vProperties.emplace_back("TotalCollected", strCollected.c_str());
    if (!strDispensed.empty())
        vProperties.emplace_back("TotalDispensed", strDispensed.c_str());
    if (eOutcome == DataStorageContainer::LoadOutcome::FROM_COPY)
        BOOKS_LOG(2, "The cash data is read from its copy (%s): payouts not settled %ld (%d), saved payouts \"%s\"",
                  pStore->GetLoadNote().c_str(), lOpen, nOpen, strPayouts.c_str());
    else
        BOOKS_LOG(2, "The cash data is lost (%s): %s", pStore->GetLoadNote().c_str(),
                  bPayoutsKnown ? ("the damaged file shows saved payouts \"" + strPayouts + "\"").c_str()
                                : "nothing of its saved payouts reads");
    const zelkString sName = GetLogicalName();
    PostToOwnQueue(m_ControllingSource, DeviceControlPacket::DEVICE_ERROR_PACKET_ID, sName, sName,
                   "CashDeviceContainsErrors", vProperties);
    return 1;
}

// ---- Books that cannot be saved ----

bool CashDeviceManager::IsPassedOnUnsaved(EventPacket* pEvent)
{
    return pEvent != nullptr && pEvent->GetCustomPropertyValue(kBooksUnsavedMark) == "false";
}

void CashDeviceManager::BooksSaveEnded(EventPacket* pEvent, bool bSaved)
{
    DeviceControlPacket* pControl = dynamic_cast<DeviceControlPacket*>(pEvent);
    const zelkString sCommand = pControl != nullptr ? pControl->GetCommand() : zelkString();
    CashDevice* pReporter = OwnMoneyReporter(pEvent);
    // Only the board's cash port brings a tender that nothing brings again once its booking
    // is lost (a recycler's server sends its note again until told it is booked).
    const bool bOnCashPort =
        pReporter != nullptr && dynamic_cast<SecModCashIOImpl*>(pReporter->GetCashIOImpl()) != nullptr;
    const bool bTender = sCommand == "CashCollected" || sCommand == "MultipleCashCollected";
    // A payout's report is the application's only word of what it paid (one refused as its
    // save failed paid nothing): it goes whatever the books.
    const bool bPayoutReport = sCommand == "DispenseChangeComplete" || sCommand == "DispenseChangeFailed";
    if (!bSaved && pReporter != nullptr && ((bOnCashPort && bTender) || bPayoutReport))
    {
        // The money is in the acceptor: the sale is credited with it and told that it is not
        // on the books, and the reply that brought it is taken, so that it is not tendered
        // again when the board repeats it. A report goes to the application the same way.
        if (EventPacket* pCopy = pControl->ClonePacket())
        {
            pCopy->SetCustomProperty(kBooksUnsavedMark, "false");
            // Its keeping went with the save: it has no number among the tenders kept.
            if (!pCopy->GetCustomPropertyValue("TenderNumber").empty())
                pCopy->SetCustomProperty("TenderNumber", "");
            BOOKS_LOG(1, "CashMach: '%s' of %s could not be saved: passed on as not saved", sCommand.c_str(),
                      pControl->GetCustomPropertyValue(bTender ? "Amount" : "RequestedDispenseAmount").c_str());
            if (bTender)
                m_bUnsavedTenderPassedOn = true;
            if (DeviceThreadBase* pThread = dynamic_cast<DeviceThreadBase*>(m_ControllingSource))
                pThread->SendMessageToSelf(pCopy, false);
            else
                delete pCopy;
        }
    }
    if (bSaved && m_bBooksUnsaved)
    {
        m_bBooksUnsaved = false;
        BOOKS_LOG(2, "CashMach: the cash data is saved again: cash can be taken");
        TellBooks("CASH_DATA_SAVED", "");
        // The acceptors are given back what was asked of them when they were taken off.
        if (m_bAcceptorsHeldForBooks)
        {
            m_bAcceptorsHeldForBooks = false;
            EnableDevices(true, false);
        }
        return;
    }
    if (bSaved || m_bBooksUnsaved)
        return;
    m_bBooksUnsaved = true;
    DataStorageContainer* pStore = PersistedCashContainer();
    const zelkString sWhy = pStore != nullptr ? m_books.SaveError() : zelkString("no cash data");
    BOOKS_LOG(1, "CashMach: the cash data cannot be saved (%s): the acceptors are disabled until it can",
              sWhy.c_str());
    bool bAsked = false;
    for (CashDevice* pMember : MemberCopy())
        bAsked = bAsked || (pMember->CanAcceptCash() && pMember->AcceptorAskedToEnable());
    m_bAcceptorsHeldForBooks = bAsked;
    DisableDevices(true, false);
    TellBooks("CASH_DATA_NOT_SAVED", sWhy);
    RegisterForTimerEvent(kBooksRetryTimer, this);
    if (m_ControllingSource != nullptr)
        m_ControllingSource->TimerControl(SET_TIMER, kBooksRetryTimer, kBooksRetryMs, 0, 1);
}

void CashDeviceManager::RetryBooksSave()
{
    if (!m_bBooksUnsaved)
        return;
    DataStorageContainer* pStore = PersistedCashContainer();
    if (pStore != nullptr && pStore->SaveNow())
    {
        BooksSaveEnded(nullptr, true);
        return;
    }
    if (m_ControllingSource != nullptr)
        m_ControllingSource->TimerControl(SET_TIMER, kBooksRetryTimer, kBooksRetryMs, 0, 1);
}

bool CashDeviceManager::AcceptorsHeldForBooks()
{
    if (!m_bBooksUnsaved)
        return false;
    // Given back once a save goes through.
    m_bAcceptorsHeldForBooks = true;
    BOOKS_LOG(2, "CashMach: the acceptors stay disabled: the cash data cannot be saved");
    return true;
}

void CashDeviceManager::TellBooks(const char* szKey, const zelkString& sWhy)
{
    std::vector<std::pair<const char*, zelkString>> vMore;
    if (!sWhy.empty())
        vMore.emplace_back("CashDataNote", sWhy);
    TellMachineError(szKey, vMore);
}

void CashDeviceManager::TellMachineError(const char* szKey, const std::vector<std::pair<const char*, zelkString>>& vMore)
{
    const zelkString sName = GetLogicalName();
    std::vector<std::pair<const char*, zelkString>> vProperties{{"DeviceClassType", CashDeviceClass()},
                                                                {"ErrorKey", szKey}};
    vProperties.insert(vProperties.end(), vMore.begin(), vMore.end());
    PostToOwnQueue(m_ControllingSource, DeviceControlPacket::DEVICE_ERROR_PACKET_ID, sName, sName,
                   "CashDeviceContainsErrors", vProperties);
}
