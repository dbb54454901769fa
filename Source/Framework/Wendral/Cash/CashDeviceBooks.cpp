// The cash machine's books on disk: what the start found of the persisted cash data (read,
// read from its copy, or lost), and the books' saving (BooksSaving.h) as the machine serves it.
#include <string>
#include <vector>

#include "CashDeviceManager.h"
#include "DataStorageContainer.h"
#include "DeviceControlPacket.h"
#include "DeviceThreadBase.h"
#include "EventPacket.h"
#include "SecModCashIOImpl.h"

long CashDeviceManager::TellCashData(ParameterList*, bool bValidate)
{
    if (bValidate)
        return 1;
    std::vector<std::pair<const char*, zelkString>> vProperties{{"DeviceClassType", CashDeviceClass()}};
    if (!m_saving.CashDataWord(vProperties))
        return 1;
    const zelkString sName = GetLogicalName();
    PostToOwnQueue(m_ControllingSource, DeviceControlPacket::DEVICE_ERROR_PACKET_ID, sName, sName,
                   "CashDeviceContainsErrors", vProperties);
    return 1;
}

BooksSaving::Machine CashDeviceManager::BooksMachine()
{
    BooksSaving::Machine machine;
    machine.books = [this] { return PersistedCashContainer(); };
    machine.pathOf = [this](const char* szPath) { return GetPersistDataPath(szPath); };
    machine.passOn = [this](EventPacket* pPacket) {
        if (DeviceThreadBase* pThread = dynamic_cast<DeviceThreadBase*>(m_ControllingSource))
            pThread->SendMessageToSelf(pPacket, false);
        else
            delete pPacket;
    };
    machine.acceptorsAsked = [this] {
        for (CashDevice* pMember : MemberCopy())
            if (pMember->CanAcceptCash() && pMember->AcceptorAskedToEnable())
                return true;
        return false;
    };
    machine.acceptors = [this](bool bEnable) {
        if (bEnable)
            EnableDevices(true, false);
        else
            DisableDevices(true, false);
    };
    machine.tell = [this](const char* szKey, const zelkString& sWhy) {
        std::vector<std::pair<const char*, zelkString>> vMore;
        if (!sWhy.empty())
            vMore.emplace_back("CashDataNote", sWhy);
        TellMachineError(szKey, vMore);
    };
    machine.arm = [this](int nTimer, unsigned long ulMs) {
        RegisterForTimerEvent(nTimer, this);
        if (m_ControllingSource != nullptr)
            m_ControllingSource->TimerControl(SET_TIMER, static_cast<unsigned int>(nTimer), ulMs, 0, 1);
    };
    machine.capture = [this] { return GetCaptureSupport(); };
    machine.moneyAtRisk = [this](EventPacket* pEvent) {
        CashDevice* pReporter = OwnMoneyReporter(pEvent);
        if (pReporter == nullptr)
            return BooksSaving::Money::None;
        const zelkString sCommand = dynamic_cast<DeviceControlPacket*>(pEvent)->GetCommand();
        // A payout's report is the application's only word of what it paid (one refused as its
        // save failed paid nothing): it goes whatever the books.
        if (sCommand == "DispenseChangeComplete" || sCommand == "DispenseChangeFailed")
            return BooksSaving::Money::PayoutReport;
        // Only the board's cash port brings a tender that nothing brings again once its booking
        // is lost (a recycler's server sends its note again until told it is booked).
        const bool bOnCashPort = dynamic_cast<SecModCashIOImpl*>(pReporter->GetCashIOImpl()) != nullptr;
        if (bOnCashPort && (sCommand == "CashCollected" || sCommand == "MultipleCashCollected"))
            return BooksSaving::Money::CashPortTender;
        return BooksSaving::Money::None;
    };
    return machine;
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
