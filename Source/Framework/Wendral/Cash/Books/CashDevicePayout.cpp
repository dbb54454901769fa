// The cash machine's saved payout: kept in the persisted cash data from before its first
// dispense command until its report (and any settlement of what it left in doubt) is booked,
// and taken up at the next start when a stop cut it off. The book itself is PayoutBook; here
// are the machine's workers and what walks its members.
#include <string>

#include "CashDeviceManager.h"
#include "DataStorageContainer.h"
#include "DeviceControlPacket.h"
#include "EventPacket.h"
#include "StartedAfreshMark.h"

#define PAYOUT_LOG(level, ...) CashLog(level, __FILE__, __LINE__, __VA_ARGS__)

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

void CashDeviceManager::TakeUpModuleStartedAfresh()
{
    DataStorageContainer* pStore = PersistedCashContainer();
    const zelkString sPath = GetPersistDataPath(zelkString("/") + StartedAfreshMark::kElement);
    if (pStore == nullptr || !StartedAfreshMark::Read(pStore->GetStrDataContent(sPath.c_str()).c_str()).bSeen)
        return;
    // Cleared in the same save as what the machine makes of it.
    pStore->SetStrDataContent(sPath.c_str(), "");
    CashModuleStartedAfresh(0);
}

long CashDeviceManager::SettleCountedDoubt(ParameterList* pIn, bool bValidate)
{
    ParameterList::ParameterDataType* pEntry = pIn != nullptr ? pIn->ItemDataByName("EventPacket") : nullptr;
    if (pEntry == nullptr || pEntry->dcType != ParameterList::dcEventPtr)
    {
        PAYOUT_LOG(1, "SettleCountedDoubt: Missing Parameter --EventPacket--");
        return 0;
    }
    if (bValidate)
        return 1;
    DeviceControlPacket* pControl = dynamic_cast<DeviceControlPacket*>(pEntry->pEvt);
    if (pControl == nullptr)
        return 0;
    return m_payouts.SettleCounted(pControl);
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
