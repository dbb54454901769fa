// The application's sale of each payout: the "SaleId" of its ask goes into the saved payout
// and every report of it, and the report booked last is kept (PayoutBook, KeptPayoutReport.h)
// until the application's next ask, so that a stop between its booking and the application's
// word on it leaves it told at the next start ("PayoutRecords").
//
// The tenders of the application's sale are kept the same way, by the tenders' book
// (TenderBook.h), and "PayoutRecords" tells them again.
#include <algorithm>
#include <string>
#include <vector>

#include "CashDeviceManager.h"
#include "DataStorageContainer.h"
#include "DeviceControlPacket.h"
#include "EventPacket.h"

#define SALE_LOG(level, ...) CashLog(level, __FILE__, __LINE__, __VA_ARGS__)

namespace
{

const char* const kKeptTendersPath = "/TendersKept";

} // namespace

long CashDeviceManager::TellPayoutRecords(ParameterList*, bool bValidate)
{
    if (bValidate)
        return 1;
    std::vector<std::pair<const char*, zelkString>> vProperties{{"DeviceClassType", CashDeviceClass()}};
    m_payouts.TellPayingSale(vProperties);
    // Books read from the copy, or lost, may hold no record of a payout that paid: the
    // application does not take "no record" as "never paid".
    const std::string strNotLatest = m_saving.NotLatest();
    if (!strNotLatest.empty())
        vProperties.emplace_back("CashDataNotLatest", strNotLatest.c_str());
    m_payouts.TellKeptReport(vProperties);
    m_tenders.TellKept(vProperties);
    PostToOwnQueue(m_ControllingSource, DeviceControlPacket::DEVICE_STATUS_UPDATE_PACKET_ID, "CashDispenser",
                   GetLogicalName(), "PayoutRecords", vProperties);
    m_payouts.Announced();
    m_tenders.Announced();
    // A dispenser told offline before the application was there (a loaded lane's application
    // connects late, after the start took up a payout its dispenser stopped in) is told so
    // again: else the application hears neither the offline nor, later, the dispenser back.
    for (CashDevice* pMember : MemberCopy())
        if (pMember->DispenserToldOffline() && pMember->HoldsDeviceError("OFFLINE"))
            pMember->SendCashDeviceError("");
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
        if (!m_saving.HoldAcceptors())
            EnableDevices(true, false);
    };
    machine.log = [this](int nLevel, const std::string& strLine) { SALE_LOG(nLevel, "%s", strLine.c_str()); };
    m_tenders.SetMachine(std::move(machine));
}
