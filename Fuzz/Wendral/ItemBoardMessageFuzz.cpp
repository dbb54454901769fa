// Feeds any port-6 board data to the item handler base's ProcessDeviceData, without a
// thread (what it sends is dropped), on a lane whose lane operations do nothing; the
// option view is unbound, so every option reads as missing. Input: byte 0 picks the
// start: bit 0 the lane opened and the board connected, bit 1 the lane past its start-up
// (a comm error report then force-validates), bit 2 a current event (scale and EAS
// messages then run the lane's item security). Then records: a command byte, a
// DataLength byte (0 to 255, kept as given even past the 252-byte record) and up to
// DataLength data bytes (fewer when the input ends; the rest of the record stays zero).
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <memory>

#include "CaptureSupport.h"
#include "DevicePacket.h"
#include "FactoryBase.h"
#include "ItemHandlerDeviceBase.h"
#include "ThesselFactory.h"
#include "XMLDataWrapper.h"

namespace
{

class ItemBoardFuzzLane : public ItemHandlerDeviceBase
{
public:
    ItemBoardFuzzLane() : ItemHandlerDeviceBase(nullptr, "Fuzz")
    {
        m_Control.StatePtr = &m_State;
        m_Control.ReturnStatePtr = &m_State;
        m_Control.PreScanReturnStatePtr = &m_State;
        m_Control.RecoveryReturnStatePtr = &m_State;
        m_Control.ActionPtr = &m_Action;
        m_Control.NewActionPtr = &m_NewAction;
        SetItemControl(&m_Control);
    }
    int GetRecoveryReturnState(ItemHandlerBaseStateEnum*) override { return 14; }
    ItemMotionBaseStr* ActivateItemRecord(const char*, const char*) override { return nullptr; }
    void UpdateCurrentEvent(int, int, int) override {}
    void AbortItem(ItemMotionBaseStr*) override {}
    void UpdateItemWeight(char, int, int) override {}
    bool CurrentEventActive() override { return m_bEvent; }
    void ItemSecurity(ItemMotionBaseStr*) override {}
    void MotionControlImpl(const char*, long) override { m_Action = m_NewAction; }
    int GetInactiveStateValue() override { return 14; }

    ItemControlBaseStr m_Control;
    ItemHandlerBaseStateEnum m_State;
    ItemHandlerActionBaseEnum m_Action;
    ItemHandlerActionBaseEnum m_NewAction;
    bool m_bEvent = false;
};

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* pData, size_t nSize)
{
    static const bool s_bStarted = [] {
        ZelkQuor::LibraryLoaderPool::Initialize();
        XMLDataWrapper::InitializeXMLEngine();
        CaptureSupport::SetEnableNormalCapture(false);
        return true;
    }();
    (void)s_bStarted;
    if (nSize < 1)
        return 0;
    ThesselFactory* pFactory = ThesselFactory::GetThesselFactory();
    ItemBoardFuzzLane lane;
    lane.InitializeDevice("ItemBoardFuzz");
    lane.m_bEvent = (pData[0] & 0x04) != 0;
    if ((pData[0] & 0x01) != 0)
    {
        std::unique_ptr<EventPacket> pOpen(pFactory->GetNewEventPacket("OPEN_LANE_INIT", "Fuzz"));
        lane.ProcessGenericPacket(pOpen.get());
        std::unique_ptr<DevicePacket> pConnected(
            pFactory->GetNewDevicePacket(EventPacket::DEVICE_CONNECTED_PACKET_ID, "Fuzz"));
        lane.ProcessDeviceData(pConnected.get());
    }
    if ((pData[0] & 0x02) != 0)
        lane.m_State = 14;
    size_t nAt = 1;
    while (nAt + 2 <= nSize)
    {
        DevicePacket::DataMsgStr record{};
        record.DeviceAddress = 6;
        record.DeviceCommand = pData[nAt++];
        record.DataLength = pData[nAt++];
        const size_t nCopy =
            std::min<size_t>({record.DataLength, nSize - nAt, static_cast<size_t>(DevicePacket::MAX_DEVICE_DATA_LEN)});
        std::copy(pData + nAt, pData + nAt + nCopy, record.DeviceData);
        nAt += nCopy;
        std::unique_ptr<DevicePacket> pPacket(pFactory->GetNewDevicePacket(EventPacket::DEVICE_DATA_PACKET_ID, "Fuzz"));
        pPacket->SetData(reinterpret_cast<const BYTE*>(&record), DevicePacket::DATA_MSG_SIZE);
        lane.ProcessDeviceData(pPacket.get());
    }
    return 0;
}
