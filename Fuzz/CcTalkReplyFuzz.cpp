// Exchanges of any bytes into the coin recycler's reply processing, as its comm thread
// would deliver them: the recycler (with the cash machine as its parent) on an unstarted
// cash thread that drops what is sent and records no timers. The input is a series of
// exchanges, each two length bytes (low byte first, at most 600) and that many bytes; the
// recycler is made new for each input, so state carries only from exchange to exchange.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "CashDeviceManager.h"
#include "FuzzInput.h"
#include "MoneyControlsCoinRecycler.h"
#include "StateDeviceThread.h"

namespace
{

class CcTalkFuzzThread : public StateDeviceThread
{
public:
    void GetWorkerlist(std::vector<StateWorkerBase*>& vWorkers) override { vWorkers = m_vWorkers; }
    DataStorageContainer* GetContainer(LPCTSTR, bool) override { return nullptr; }
    void TimerControl(TimerOption, unsigned int, unsigned long, unsigned long, long) override {}
    void SendMessageToChild(const char*, EventPacket* pPacket) override { delete pPacket; }
    void SendMessageToSource(EventPacket* pPacket, bool) override { delete pPacket; }
    void SendMessageToSource(const char*, EventPacket* pPacket, bool) override { delete pPacket; }
    void SendMessageToSelf(EventPacket* pPacket, bool) override { delete pPacket; }

    std::vector<StateWorkerBase*> m_vWorkers;
};

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* pData, size_t nSize)
{
    FuzzInput::Engine();
    CcTalkFuzzThread thread;
    CashDeviceManager manager(&thread, "Fuzz", "Cash");
    manager.SetLogicalName("CashManager");
    MoneyControlsCoinRecycler recycler(&thread, "Fuzz", "Coins");
    recycler.SetLogicalName("Coins");
    recycler.SetHardwarePortOffline(false);
    thread.m_vWorkers = {&manager, &recycler};
    manager.CreateDeviceObjects();
    size_t nAt = 0;
    while (nAt + 2 <= nSize)
    {
        const size_t nLength = std::min<size_t>(pData[nAt] | (pData[nAt + 1] << 8), 600);
        nAt += 2;
        const size_t nTake = std::min(nLength, nSize - nAt);
        // A copy of exactly the exchange's bytes, so that a read past them is seen.
        std::vector<unsigned char> exchange(pData + nAt, pData + nAt + nTake);
        recycler.ProcessDeviceData(exchange.empty() ? nullptr : exchange.data(), static_cast<long>(exchange.size()));
        nAt += nTake;
    }
    thread.m_vWorkers.clear();
    return 0;
}
