// Replies of the MEI note acceptor, arbitrary bytes, into the device as the cash machine
// hands them over: the acceptor beside the machine on an unstarted cash thread, its
// persisted cash data one document in memory, what it sends dropped. The input is a series
// of replies, each a byte whose low bit is the acknowledgement bit of the frame last
// written, a length byte, and up to that many bytes; after every reply the table's
// "UpdateStatus" runs, so status words reach the stacking and tendering.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "CashDeviceManager.h"
#include "DataStorageContainer.h"
#include "FuzzInput.h"
#include "MeiNoteAcceptor.h"
#include "ParameterList.h"
#include "SerialCashIOImpl.h"
#include "SerialDataPacket.h"
#include "StateDeviceThread.h"

namespace
{

class MeiFuzzThread : public StateDeviceThread
{
public:
    void GetWorkerlist(std::vector<StateWorkerBase*>& vWorkers) override { vWorkers = m_vWorkers; }
    DataStorageContainer* GetContainer(LPCTSTR szName, bool) override
    {
        return std::string(szName) == "PersistedCashData" ? m_pStore.get() : nullptr;
    }
    void SendMessageToChild(const char*, EventPacket* pPacket) override { delete pPacket; }
    void SendMessageToSource(EventPacket* pPacket, bool) override { delete pPacket; }
    void SendMessageToSource(const char*, EventPacket* pPacket, bool) override { delete pPacket; }
    void SendMessageToSelf(EventPacket* pPacket, bool) override { delete pPacket; }
    void PostMessage(EventPacket* pPacket, bool) override { delete pPacket; }
    void TimerControl(TimerOption, unsigned int, unsigned long, unsigned long, long) override {}

    std::vector<StateWorkerBase*> m_vWorkers;
    std::unique_ptr<DataStorageContainer> m_pStore;
};

// The acceptor on its serial transport, its port online, without a factory map.
class MeiFuzzDevice : public MeiNoteAcceptor
{
public:
    explicit MeiFuzzDevice(MeiFuzzThread* pThread) : MeiNoteAcceptor(pThread, "Fuzz", "NoteIn")
    {
        SerialCashIOImpl* pTransport = new SerialCashIOImpl(this);
        pTransport->SetTargetThreadID("MeiLink");
        m_CashIOImpl = pTransport;
        SetHardwarePortOffline(false);
    }
};

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* pData, size_t nSize)
{
    ThesselFactory* pFactory = FuzzInput::Engine();
    MeiFuzzThread thread;
    thread.m_pStore.reset(pFactory->GetNewDataStorageContainer("PersistedCashData", "<PersistedCashData/>", false));
    CashDeviceManager manager(&thread, "Fuzz", "Cash");
    MeiFuzzDevice device(&thread);
    thread.m_vWorkers = {&manager, &device};
    manager.CreateDeviceObjects();
    std::unique_ptr<EventPacket> pEvent(pFactory->GetNewEventPacket("EVT_DEVICE_STATUS", "Fuzz"));
    size_t nAt = 0;
    while (nAt + 2 <= nSize)
    {
        const int nAck = pData[nAt] & 1;
        const size_t nLength = std::min<size_t>(pData[nAt + 1], nSize - nAt - 2);
        nAt += 2;
        // A copy of exactly the reply's bytes, so that a read past them is seen.
        std::vector<unsigned char> reply(pData + nAt, pData + nAt + nLength);
        nAt += nLength;
        std::unique_ptr<SerialDataPacket> pPacket(pFactory->GetNewSerialDataPacket());
        pPacket->SetCustomProperty("PreviousAckNak", nAck ? "11" : "10");
        device.SetCustomProperties(pPacket.get());
        device.ProcessDeviceData(reply.empty() ? nullptr : reply.data(), static_cast<long>(reply.size()));
        ParameterList in;
        in.Add(pEvent.get(), "EventPacket");
        in.Add("DEVICE_NORMAL", "DeviceState");
        device.UpdateStatus(&in, false);
    }
    return 0;
}
