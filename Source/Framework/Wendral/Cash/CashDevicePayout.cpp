// The cash machine's saved payout: kept in the persisted cash data from before its first
// dispense command until its report (and any settlement of what it left in doubt) is booked,
// and taken up at the next start when a stop cut it off. The book itself is PayoutBook; here
// are the machine's workers and what walks its members.
#include <string>
#include <vector>

#include "CashDeviceManager.h"
#include "DataStorageContainer.h"
#include "DeviceControlPacket.h"
#include "EventPacket.h"
#include "StartedAfreshMark.h"

#define PAYOUT_LOG(level, ...) CashLog(level, __FILE__, __LINE__, __VA_ARGS__)

PayoutBook::Machine CashDeviceManager::PayoutsMachine()
{
    PayoutBook::Machine machine;
    machine.books = [this] { return PersistedCashContainer(); };
    machine.pathOf = [this](const char* szPath) { return GetPersistDataPath(szPath); };
    machine.dispenseTotal = [this] { return static_cast<long>(GetDispenseTotal()); };
    machine.members = [this] {
        const std::vector<CashDevice*> vMembers = MemberCopy();
        return std::vector<PayoutDispenser*>(vMembers.begin(), vMembers.end());
    };
    machine.member = [this](const std::string& strName) -> PayoutDispenser* {
        return GetDevicePtrByName(strName.c_str());
    };
    machine.decide = [this] { DecideOnPayout(); };
    machine.post = [this](const char* szCommand, const PayoutBook::Properties& vMore) {
        PayoutBook::Properties vProperties{{"DeviceClassType", CashDeviceClass()}};
        vProperties.insert(vProperties.end(), vMore.begin(), vMore.end());
        PostToOwnQueue(m_ControllingSource, DeviceControlPacket::DEVICE_DATA_RECEIVED_PACKET_ID, "CashDispenser",
                       GetLogicalName(), szCommand, vProperties);
    };
    machine.tell = [this](const char* szError, const PayoutBook::Properties& vProperties) {
        SendCashDeviceErrorNaming(szError, vProperties);
    };
    machine.log = [this](int nLevel, const char* szFile, unsigned int nLine, const std::string& strLine) {
        CashLog(nLevel, szFile, nLine, "%s", strLine.c_str());
    };
    machine.event = [this](bool bError, const std::string& strLine) {
        LogCashDeviceEvent(bError ? DEVICE_EVENT_ERROR : DEVICE_EVENT_WARNING, "%s", strLine.c_str());
    };
    return machine;
}

bool CashDeviceManager::IsPayoutRequest(EventPacket* pEvent)
{
    DeviceControlPacket* pControl = dynamic_cast<DeviceControlPacket*>(pEvent);
    return pControl != nullptr && pControl->GetPacketID() == DeviceControlPacket::DEVICE_SEND_DATA_PACKET_ID &&
           pControl->GetCommand() == "Dispense";
}

void CashDeviceManager::DecideOnPayout()
{
    if (m_payouts.Paying())
        DefaultWaitForDispenseResponse(nullptr, false);
}

void CashDeviceManager::CashModuleStartedAfresh(unsigned char cKept)
{
    PAYOUT_LOG(2, "The cash module started afresh (its replies numbered from 80 again, %x kept; 0: seen by the cash "
                  "port's master): its dispensers' records of what they took before no longer tell",
               cKept);
    LogCashDeviceEvent(DEVICE_EVENT_WARNING, "The cash module started afresh: its dispense counts are back at 0");
    // What its dispensers tell now says why, the lost reply at the wrap included.
    m_payouts.Doubts().Seen(DoubtsToCount::MayBeLostReplyAt(cKept));
    for (CashDevice* pMember : MemberCopy())
        pMember->ModuleStartedAfresh();
    m_payouts.Doubts().SeenEnds();
    // The counts saved before it no longer tell anything.
    m_payouts.VoidCounts();
    DecideOnPayout();
}

void CashDeviceManager::ModuleStartTold(const char* szBy)
{
    if (!m_bModuleStartUntold)
        return;
    m_bModuleStartUntold = false;
    PAYOUT_LOG(2, "The cash module's start is told: %s's record shows the dispenses it took before the start", szBy);
}

void CashDeviceManager::TakeUpModuleStartedAfresh()
{
    DataStorageContainer* pStore = PersistedCashContainer();
    const zelkString sPath = GetPersistDataPath(zelkString("/") + StartedAfreshMark::kElement);
    const std::string strMark = pStore != nullptr ? pStore->GetStrDataContent(sPath.c_str()).c_str() : "";
    if (strMark.empty())
        return;
    // Cleared in the same save as what the machine makes of it.
    pStore->SetStrDataContent(sPath.c_str(), "");
    const StartedAfreshMark mark = StartedAfreshMark::Read(strMark);
    if (mark.bStartUntold)
    {
        // The master took the run's first reply: the machine's own first is not the run's.
        m_bFirstReplyChecked = true;
        m_bModuleStartUntold = true;
        PAYOUT_LOG(2, "The cash port's master read the run's first reply, which cannot tell whether the cash module "
                      "started afresh: what it took before the start is not taken as not taken on a record of no "
                      "dispense alone");
    }
    if (mark.bSeen)
        CashModuleStartedAfresh(0);
}

bool CashDeviceManager::ControlPacketOf(ParameterList* pIn, const char* szWorker, DeviceControlPacket*& pControl)
{
    ParameterList::ParameterDataType* pEntry = pIn != nullptr ? pIn->ItemDataByName("EventPacket") : nullptr;
    if (pEntry == nullptr || pEntry->dcType != ParameterList::dcEventPtr)
    {
        PAYOUT_LOG(1, "%s: Missing Parameter --EventPacket--", szWorker);
        return false;
    }
    pControl = dynamic_cast<DeviceControlPacket*>(pEntry->pEvt);
    return true;
}

long CashDeviceManager::SettleCountedDoubt(ParameterList* pIn, bool bValidate)
{
    DeviceControlPacket* pControl = nullptr;
    if (!ControlPacketOf(pIn, "SettleCountedDoubt", pControl))
        return 0;
    if (bValidate)
        return 1;
    return pControl != nullptr ? m_payouts.SettleCounted(pControl) : 0;
}

long CashDeviceManager::BookRecount(ParameterList* pIn, bool bValidate)
{
    DeviceControlPacket* pControl = nullptr;
    if (!ControlPacketOf(pIn, "BookRecount", pControl))
        return 0;
    if (bValidate)
        return 1;
    if (pControl == nullptr)
        return 0;
    return m_payouts.BookRecount(pControl, [this](long lDifference) { return CorrectDispensedTotals(lDifference); }) ? 1
                                                                                                                    : 0;
}

long CashDeviceManager::TakeUpSavedPayouts(ParameterList*, bool bValidate)
{
    if (bValidate)
        return 1;
    if (!m_payouts.FirstTakeUp())
        return 0;
    // Books that are not the latest are marked before any money moves, not only once the
    // application hears the records: a stop before it came leaves the mark to the next start.
    m_saving.NotLatest();
    TakeUpModuleStartedAfresh();
    return m_payouts.TakeUp();
}
