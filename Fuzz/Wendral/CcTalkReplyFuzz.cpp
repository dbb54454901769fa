// Exchanges of any bytes into the coin recycler's reply processing, as its comm thread
// would deliver them: the recycler (with the cash machine as its parent) on an unstarted
// cash thread that drops what is sent and records no timers. The input is a series of
// exchanges, each two length bytes (low byte first, at most 600) and that many bytes; the
// recycler is made new for each input, so state carries only from exchange to exchange.
// The input's first byte sets the scene: bit 0 fills the coin and hopper tables, bit 1 ends
// the start-up, so that the handlers' paths after it (payout, money-in, audit counters)
// are reached from the first exchange on; bit 2 starts a coin-set upload (of the fuzzer's
// own program file, which is always readable) and bit 3 a dump of a recycler whose
// firmware allows it, so that the upload and dump replies are reached too. A dump's files
// go to "../Capture" of the working folder when there is one.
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
    auto feed = [&](std::vector<unsigned char> exchange) {
        recycler.ProcessDeviceData(exchange.empty() ? nullptr : exchange.data(), static_cast<long>(exchange.size()));
    };
    // [dest][n][source][header][data][checksum] of the request, then of the reply.
    auto exchangeOf = [](uint8_t header, const std::string& strRequest, const std::string& strReply) {
        std::vector<unsigned char> out;
        auto frame = [&out](uint8_t dest, uint8_t source, uint8_t hdr, const std::string& strData) {
            const size_t nFrom = out.size();
            out.insert(out.end(), {dest, static_cast<unsigned char>(strData.size()), source, hdr});
            out.insert(out.end(), strData.begin(), strData.end());
            unsigned int nSum = 0;
            for (size_t n = nFrom; n < out.size(); ++n)
                nSum += out[n];
            out.push_back(static_cast<unsigned char>((0x100u - (nSum & 0xFFu)) & 0xFFu));
        };
        frame(55, 1, header, strRequest);
        frame(1, 55, 0, strReply);
        return out;
    };
    size_t nAt = 0;
    if (nSize > 0)
    {
        const uint8_t scene = pData[nAt++];
        if ((scene & 1) != 0)
        {
            const char* const szCoins[] = {"GB001A", "GB002A", "GB005A", "GB010A", "GB020A", "GB050A"};
            for (int n = 1; n <= 6; ++n)
            {
                feed(exchangeOf(184, std::string(1, static_cast<char>(n)), szCoins[n - 1]));
                feed(exchangeOf(119, std::string(1, static_cast<char>(n)), std::string(szCoins[n - 1]) + "d\0"));
            }
        }
        if ((scene & 2) != 0)
            feed(exchangeOf(124, "", std::string(9, '\0')));
        if ((scene & 4) != 0)
        {
            ParameterList in;
            in.Add(zelkString("/proc/self/exe"), "FileName");
            recycler.UpdateCoinSet(&in, false);
        }
        if ((scene & 8) != 0)
        {
            feed(exchangeOf(247, "", std::string("\0\6\0\1", 4)));
            feed(exchangeOf(241, "", "CR.28.11"));
            ParameterList in;
            in.Add(0, "LogType");
            recycler.GenerateLogFile(&in, false);
        }
    }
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
