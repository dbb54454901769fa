// The saving of the cash machine's books (BooksSaving.h).
#include "BooksSaving.h"

#include "CaptureSupport.h"
#include "DataStorageContainer.h"
#include "DeviceControlPacket.h"
#include "EventPacket.h"
#include "SavedPayouts.h"
#include "SupportFunc.h"

#define SAVING_LOG(level, ...)                                                                                    \
    do                                                                                                            \
    {                                                                                                             \
        if (CaptureSupport* pCapture = Capture())                                                                 \
            pCapture->CaptureExt(static_cast<CaptureLevelType::ContainedValues>(level), 0, __FILE__, __LINE__,    \
                                 __VA_ARGS__);                                                                    \
    } while (false)

namespace
{

const char* const kSavingPayoutsPath = "/SavedPayouts";
const char* const kSavingCollectedPath = "/CashTotalsReport/Total/AmountCollected";
const char* const kSavingDispensedPath = "/CashTotalsReport/Total/AmountDispensed";
// The mark of a tender or a payout's report passed on after its save failed: it is not booked
// in a group again.
const char* const kSavingUnsavedMark = "CashDataSaved";

// The payouts not settled the saved payouts text holds: what is not reported, and what is
// in doubt of those reported. False when the text is no saved payouts.
bool SavingOpenPayouts(const std::string& strText, long& lOpen, int& nOpen)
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

// The element name of a path in the books ("/CashTotalsReport/Total/AmountCollected":
// "AmountCollected").
std::string SavingElementName(const char* szPath)
{
    const std::string strPath = szPath;
    return strPath.substr(strPath.rfind('/') + 1);
}

} // namespace

CaptureSupport* BooksSaving::Capture()
{
    return m_machine.capture ? m_machine.capture() : nullptr;
}

// ---- A handling's grouped save ----

bool BooksSaving::IsPassedOnUnsaved(EventPacket* pEvent)
{
    return pEvent != nullptr && pEvent->GetCustomPropertyValue(kSavingUnsavedMark) == "false";
}

void BooksSaving::HandlingEnded(bool bSaved)
{
    if (bSaved)
        return;
    if (DataStorageContainer* pStore = m_machine.books())
        m_disk.SaveFailed(pStore->GetLastError());
}

bool BooksSaving::TakeUnsavedTenderPassedOn()
{
    const bool bPassedOn = m_bUnsavedTenderPassedOn;
    m_bUnsavedTenderPassedOn = false;
    return bPassedOn;
}

void BooksSaving::PassOnUnsaved(EventPacket* pEvent, Money money)
{
    // The money is in the acceptor: the sale is credited with it and told that it is not on
    // the books, and the reply that brought it is taken, so that it is not tendered again when
    // the board repeats it. A report goes to the application the same way.
    DeviceControlPacket* pControl = dynamic_cast<DeviceControlPacket*>(pEvent);
    EventPacket* pCopy = pControl != nullptr ? pControl->ClonePacket() : nullptr;
    if (pCopy == nullptr)
        return;
    pCopy->SetCustomProperty(kSavingUnsavedMark, "false");
    // Its keeping went with the save: it has no number among the tenders kept.
    if (!pCopy->GetCustomPropertyValue("TenderNumber").empty())
        pCopy->SetCustomProperty("TenderNumber", "");
    const bool bTender = money == Money::CashPortTender;
    SAVING_LOG(1, "CashMach: '%s' of %s could not be saved: passed on as not saved", pControl->GetCommand().c_str(),
               pControl->GetCustomPropertyValue(bTender ? "Amount" : "RequestedDispenseAmount").c_str());
    if (bTender)
        m_bUnsavedTenderPassedOn = true;
    m_machine.passOn(pCopy);
}

void BooksSaving::SaveEnded(EventPacket* pEvent, bool bSaved)
{
    const Money money = bSaved || pEvent == nullptr ? Money::None : m_machine.moneyAtRisk(pEvent);
    if (money != Money::None)
        PassOnUnsaved(pEvent, money);
    if (bSaved && m_bUnsaved)
    {
        m_bUnsaved = false;
        SAVING_LOG(2, "CashMach: the cash data is saved again: cash can be taken");
        m_machine.tell("CASH_DATA_SAVED", "");
        // The acceptors are given back what was asked of them when they were taken off.
        if (m_bAcceptorsHeld)
        {
            m_bAcceptorsHeld = false;
            m_machine.acceptors(true);
        }
        return;
    }
    if (bSaved || m_bUnsaved)
        return;
    m_bUnsaved = true;
    const zelkString sWhy = m_machine.books() != nullptr ? m_disk.SaveError() : zelkString("no cash data");
    SAVING_LOG(1, "CashMach: the cash data cannot be saved (%s): the acceptors are disabled until it can",
               sWhy.c_str());
    m_bAcceptorsHeld = m_machine.acceptorsAsked();
    m_machine.acceptors(false);
    m_machine.tell("CASH_DATA_NOT_SAVED", sWhy);
    m_machine.arm(kRetryTimer, kRetryMs);
}

// ---- The acceptors while the books cannot be saved ----

bool BooksSaving::HoldAcceptors()
{
    if (!m_bUnsaved)
        return false;
    // Given back once a save goes through.
    m_bAcceptorsHeld = true;
    SAVING_LOG(2, "CashMach: the acceptors stay disabled: the cash data cannot be saved");
    return true;
}

void BooksSaving::Retry()
{
    if (!m_bUnsaved)
        return;
    DataStorageContainer* pStore = m_machine.books();
    if (pStore != nullptr && pStore->SaveNow())
    {
        SaveEnded(nullptr, true);
        return;
    }
    m_machine.arm(kRetryTimer, kRetryMs);
}

// ---- The books the start read ----

bool BooksSaving::ReadBooksLeft(DataStorageContainer* pStore, bool bFromCopy, std::string& strPayouts,
                                std::string& strCollected, std::string& strDispensed)
{
    if (bFromCopy)
    {
        // The copy is the lane's books now: what it holds is told.
        strPayouts = pStore->GetStrDataContent(m_machine.pathOf(kSavingPayoutsPath).c_str()).c_str();
        strCollected = pStore->GetStrDataContent(m_machine.pathOf(kSavingCollectedPath).c_str()).c_str();
        strDispensed = pStore->GetStrDataContent(m_machine.pathOf(kSavingDispensedPath).c_str()).c_str();
        return true;
    }
    // Nothing reads: what is left of the damaged file (a file cut short keeps its beginning)
    // may still show the payouts it held.
    const std::string strPayoutsName = SavingElementName(kSavingPayoutsPath);
    const std::string strCollectedName = SavingElementName(kSavingCollectedPath);
    const std::string strDispensedName = SavingElementName(kSavingDispensedPath);
    const std::map<std::string, std::string> left =
        pStore->SalvageElements({strPayoutsName, strCollectedName, strDispensedName});
    auto leftOf = [&left](const std::string& strName) {
        const auto found = left.find(strName);
        return found != left.end() ? found->second : std::string();
    };
    strCollected = leftOf(strCollectedName);
    strDispensed = leftOf(strDispensedName);
    strPayouts = leftOf(strPayoutsName);
    return left.count(strPayoutsName) != 0;
}

bool BooksSaving::CashDataWord(std::vector<std::pair<const char*, zelkString>>& vProperties)
{
    DataStorageContainer* pStore = m_machine.books();
    if (pStore == nullptr)
        return false;
    const DataStorageContainer::LoadOutcome eOutcome = pStore->GetLoadOutcome();
    const bool bFromCopy = eOutcome == DataStorageContainer::LoadOutcome::FROM_COPY;
    if (eOutcome == DataStorageContainer::LoadOutcome::NEW)
    {
        // Neither file there: a first start, or both lost. The application knows which.
        vProperties.emplace_back("ErrorKey", BooksOnDisk::kNone);
        vProperties.emplace_back("CashDataNote", BooksOnDisk::ShortLoadNote(pStore->GetLoadNote().c_str()).c_str());
        SAVING_LOG(2, "The cash data starts empty (%s)", pStore->GetLoadNote().c_str());
        return true;
    }
    if (!bFromCopy && eOutcome != DataStorageContainer::LoadOutcome::LOST)
        return false;
    // The note the application tells in a line: short (lanehost's summary keeps it whole).
    const std::string strNote = BooksOnDisk::ShortLoadNote(pStore->GetLoadNote().c_str());
    vProperties.emplace_back("CashDataNote", strNote.c_str());
    std::string strPayouts;
    std::string strCollected;
    std::string strDispensed;
    const bool bRead = ReadBooksLeft(pStore, bFromCopy, strPayouts, strCollected, strDispensed);
    long lOpen = 0;
    int nOpen = 0;
    const bool bPayoutsKnown = bRead && SavingOpenPayouts(strPayouts, lOpen, nOpen);
    vProperties.emplace_back("ErrorKey", bFromCopy ? "CASH_DATA_FROM_COPY" : "CASH_DATA_LOST");
    if (bPayoutsKnown)
    {
        vProperties.emplace_back("PayoutsOpen", SupportFunc::GetStrValue(static_cast<LONG>(lOpen)));
        vProperties.emplace_back("PayoutsOpenCount", SupportFunc::GetStrValue(static_cast<LONG>(nOpen)));
    }
    if (!strCollected.empty())
        vProperties.emplace_back("TotalCollected", strCollected.c_str());
    if (!strDispensed.empty())
        vProperties.emplace_back("TotalDispensed", strDispensed.c_str());
    if (bFromCopy)
        SAVING_LOG(2, "The cash data is read from its copy (%s): payouts not settled %ld (%d), saved payouts \"%s\"",
                   pStore->GetLoadNote().c_str(), lOpen, nOpen, strPayouts.c_str());
    else
        SAVING_LOG(2, "The cash data is lost (%s): %s", pStore->GetLoadNote().c_str(),
                   bPayoutsKnown ? ("the damaged file shows saved payouts \"" + strPayouts + "\"").c_str()
                                 : "nothing of its saved payouts reads");
    return true;
}

std::string BooksSaving::NotLatest()
{
    DataStorageContainer* pStore = m_machine.books();
    const zelkString sPath = m_machine.pathOf(BooksOnDisk::kNotLatestPath);
    m_disk.MarkAtStart(pStore, sPath);
    return BooksOnDisk::NotLatest(pStore, sPath);
}
