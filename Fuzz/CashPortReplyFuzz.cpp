// Cash-port replies from the board, arbitrary bytes, into the cash machine's intake: the
// machine on its cash-port transport, with a member for every reply letter (coin
// dispenser 'a', note acceptor 'b', coin acceptor 'c', note dispenser 'd') and its kept
// number in an in-memory persisted cash data document. The input is a series of replies,
// each a length byte and up to that many bytes (the record's data holds at most 252), so
// the kept number moves from reply to reply.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "CashDeviceManager.h"
#include "DataStorageContainer.h"
#include "DevicePacket.h"
#include "FuzzInput.h"
#include "SecModCashIOImpl.h"
#include "StateDeviceThread.h"
#include "TestCashDevice.h"
#include "TestDevice.h"

namespace
{

// A cash thread that is never started: its workers are the fuzzer's, its persisted cash
// data one document in memory, and what its devices send is dropped.
class FuzzCashThread : public StateDeviceThread
{
public:
    void GetWorkerlist(std::vector<StateWorkerBase*>& vWorkers) override { vWorkers = m_vWorkers; }
    DataStorageContainer* GetContainer(LPCTSTR szName, bool) override
    {
        return std::string(szName) == "PersistedCashData" ? m_pStore : nullptr;
    }
    zelkString GetContainerStringValue(LPCTSTR, LPCTSTR xPath) override { return m_pStore->GetStrDataContent(xPath); }
    bool SetContainerStringValue(LPCTSTR, LPCTSTR xPath, LPCTSTR szData) override
    {
        return m_pStore->SetStrDataContent(xPath, szData);
    }
    void SendMessageToChild(const char*, EventPacket* pPacket) override { delete pPacket; }
    void SendMessageToSource(EventPacket* pPacket, bool) override { delete pPacket; }
    void SendMessageToSource(const char*, EventPacket* pPacket, bool) override { delete pPacket; }
    void SendMessageToSelf(EventPacket* pPacket, bool) override { delete pPacket; }

    std::vector<StateWorkerBase*> m_vWorkers;
    DataStorageContainer* m_pStore = nullptr;
};

// The machine on the cash-port transport without a factory map.
class FuzzCashManager : public CashDeviceManager
{
public:
    explicit FuzzCashManager(FuzzCashThread* pThread) : CashDeviceManager(pThread, "Fuzz", "Cash")
    {
        m_CashIOImpl = new SecModCashIOImpl(this);
    }
};

struct FuzzCashMachine
{
    FuzzCashThread thread;
    std::unique_ptr<FuzzCashManager> pManager;
    std::vector<std::unique_ptr<TestCashDevice>> vMembers;
};

FuzzCashMachine* MakeFuzzCashMachine()
{
    FuzzCashMachine* pMachine = new FuzzCashMachine();
    pMachine->thread.m_pStore =
        FuzzInput::Engine()->GetNewDataStorageContainer("PersistedCashData", "<PersistedCashData/>", false);
    pMachine->pManager.reset(new FuzzCashManager(&pMachine->thread));
    pMachine->pManager->SetLogicalName("CashManager");
    pMachine->pManager->SetDeviceID('S');
    pMachine->pManager->SetHardwarePortOffline(false);
    pMachine->thread.m_vWorkers.push_back(pMachine->pManager.get());
    const struct
    {
        const char* szName;
        const char* szClass;
        const char* szMedia;
        bool bAcceptor;
    } members[] = {{"CoinOut", "TestCoinDispenser", "Coin", false},
                   {"NoteIn", "TestNoteAcceptor", "Note", true},
                   {"CoinIn", "TestCoinAcceptor", "Coin", true},
                   {"NoteOut", "TestNoteDispenser", "Note", false}};
    for (const auto& member : members)
    {
        TestCashDevice* pDevice = new TestCashDevice(&pMachine->thread, "Fuzz", member.szName, member.szClass,
                                                     member.szMedia, member.bAcceptor, !member.bAcceptor);
        pDevice->SetLogicalName(member.szName);
        pMachine->vMembers.emplace_back(pDevice);
        pMachine->thread.m_vWorkers.push_back(pDevice);
    }
    pMachine->pManager->CreateDeviceObjects();
    return pMachine;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* pData, size_t nSize)
{
    static FuzzCashMachine* const s_pMachine = MakeFuzzCashMachine();
    s_pMachine->thread.m_pStore->LoadFromXML("<PersistedCashData/>");
    size_t nOffset = 0;
    while (nOffset < nSize)
    {
        const size_t nWanted = pData[nOffset++];
        const size_t nTake = std::min({nWanted, static_cast<size_t>(DevicePacket::MAX_DEVICE_DATA_LEN), nSize - nOffset});
        std::unique_ptr<DevicePacket> pReply(FuzzInput::Engine()->GetNewDevicePacket("SecMod"));
        DevicePacket::DataMsgStr* pMsg = pReply->GetContainedData();
        std::memset(pMsg, 0, sizeof(*pMsg));
        pMsg->DeviceAddress = 5;
        pMsg->DeviceCommand = 6;
        pMsg->DataLength = static_cast<uint8_t>(nTake);
        std::memcpy(pMsg->DeviceData, pData + nOffset, nTake);
        nOffset += nTake;
        s_pMachine->pManager->FilterDeviceData(pReply.get());
    }
    DeviceLog::Clear();
    return 0;
}
