// Port-6 board packets, arbitrary bytes, into the full lane's item handler as its device
// thread hands them over (ProcessDeviceData). The first byte picks the lane state and how
// many items are active (so the events are linked in every kind of state); the rest is a
// series of packets, each a command byte (even: packet data, 6; odd: the byte itself), a
// length byte (the record's length field, which may claim more than follows) and up to
// that many data bytes. Whatever the handler sends is dropped; timers are not run.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <memory>

#include "DevicePacket.h"
#include "FullLaneItemHandler.h"
#include "FuzzInput.h"
#include "CaldenEnums.h"

namespace
{

class FuzzFullLaneThread : public DeviceThreadBase
{
public:
    void TimerControl(TimerOption, unsigned int, unsigned long, unsigned long, long) override {}
    void SendSystemEventMessageToControl(LogIdTypeDefintion, const char*) override {}
    void SendMessageToSource(EventPacket* pEvt, bool) override { delete pEvt; }
    void SendMessageToSelf(EventPacket* pDev, bool) override { delete pDev; }
    void SendMessageToSource(const char*, EventPacket* pEvt, bool) override { delete pEvt; }
    void SendMessageToChild(const char*, EventPacket* pDev) override { delete pDev; }
    zelkString GetThreadUniqueName() override { return "ItemHandlerThread"; }
    void SetDeviceImpl(FrameworkDeviceBase*) override {}
    FrameworkDeviceBase* GetDeviceImpl() override { return nullptr; }
};

// The handler with its lane state and items set from the first byte.
class FuzzFullLane : public FullLaneItemHandler
{
public:
    explicit FuzzFullLane(DeviceThreadBase* pSource) : FullLaneItemHandler(pSource, "Fuzz", "FullIH") {}

    void Prepare(uint8_t uSetup)
    {
        InitItemStructure(SecurityModeEnum(SecurityModeEnum::FULL_SECURITY));
        const int nItems = uSetup & 0x03;
        for (int i = 0; i < nItems; ++i)
        {
            const char szId[] = {'R', static_cast<char>('0' + i), 0};
            ActivateItemRecord(szId, "App");
        }
        ItemList.State = 1 + (uSetup >> 2) % 21;
        m_bConveyorOnline = true;
    }
};

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* pData, size_t nSize)
{
    FuzzInput::Engine();
    if (nSize == 0)
        return 0;
    FuzzFullLaneThread thread;
    FuzzFullLane handler(&thread);
    handler.Prepare(pData[0]);
    ThesselFactory* pFactory = ThesselFactory::GetThesselFactory();
    size_t nAt = 1;
    while (nAt + 2 <= nSize)
    {
        const uint8_t uCommand = pData[nAt];
        const uint8_t uLength = pData[nAt + 1];
        nAt += 2;
        const size_t nCopy = std::min<size_t>({uLength, nSize - nAt, static_cast<size_t>(DevicePacket::MAX_DEVICE_DATA_LEN)});
        std::unique_ptr<DevicePacket> pPacket(pFactory->GetNewDevicePacket("SecMod"));
        DevicePacket::DataMsgStr* pRecord = pPacket->GetContainedData();
        std::memset(pRecord, 0, sizeof(*pRecord));
        pRecord->DeviceAddress = 6;
        pRecord->DeviceCommand = (uCommand & 1) == 0 ? 6 : uCommand;
        pRecord->DataLength = uLength;
        std::memcpy(pRecord->DeviceData, pData + nAt, nCopy);
        nAt += nCopy;
        handler.ProcessDeviceData(pPacket.get());
    }
    return 0;
}
