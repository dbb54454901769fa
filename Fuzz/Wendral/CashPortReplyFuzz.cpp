// Cash-port replies from the board, arbitrary bytes, into the cash machine's intake: the
// machine on its cash-port transport, with a member for every reply letter (the board's
// coin dispenser 'a', the board's note acceptor 'b', the board's coin acceptor 'c', note
// dispenser 'd', the board's own) and its kept number in an in-memory persisted cash data document. The
// input is a series of replies, each a length byte and up to that many bytes (the
// record's data holds at most 252), so the kept number moves from reply to reply; a
// status reply is then judged as the cash table does ("UpdateStatus"), a dispense detail
// is booked ("UpdateDispenseDetail") after a dispense was asked for, and the note
// dispenser's replies reach their handlers ("DispenseResponse", "UnsolicitedStatus",
// "ConfigResponse", "DeviceBusy", "CommandReject"). The machine is
// made anew for each input, so the acceptors' state does not carry over.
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
#include "GenericCoinAcceptor.h"
#include "GenericCoinDispenser.h"
#include "GenericNoteAcceptor.h"
#include "OrrinMultimediaDispenser.h"
#include "ParameterList.h"
#include "SecModCashIOImpl.h"
#include "StateDeviceThread.h"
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
    void TimerControl(TimerOption, unsigned int, unsigned long, unsigned long, long) override {}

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
    std::vector<std::unique_ptr<CashDevice>> vMembers;
    // The coin dispenser among the members.
    GenericCoinDispenser* pCoinOut = nullptr;
    ~FuzzCashMachine()
    {
        vMembers.clear();
        pManager.reset();
        delete thread.m_pStore;
    }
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
    std::vector<CashDevice*> vMembers{
        new GenericCoinDispenser(&pMachine->thread, "Fuzz", "CoinOut"),
        new GenericNoteAcceptor(&pMachine->thread, "Fuzz", "NoteIn"),
        new GenericCoinAcceptor(&pMachine->thread, "Fuzz", "CoinIn"),
        new OrrinMultimediaDispenser(&pMachine->thread, "Fuzz", "NoteOut")};
    for (CashDevice* pDevice : vMembers)
    {
        pDevice->SetLogicalName(pDevice->GetUniqueName().c_str());
        pMachine->vMembers.emplace_back(pDevice);
        pMachine->thread.m_vWorkers.push_back(pDevice);
    }
    pMachine->pManager->CreateDeviceObjects();
    // A dispense under way, so statuses and details reach the detail bookings.
    pMachine->pCoinOut = dynamic_cast<GenericCoinDispenser*>(vMembers[0]);
    pMachine->pCoinOut->Dispense(58);
    return pMachine;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* pData, size_t nSize)
{
    std::unique_ptr<FuzzCashMachine> pMachine(MakeFuzzCashMachine());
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
        const zelkString sTrigger = pMachine->pManager->FilterDeviceData(pReply.get());
        if (sTrigger == "EVT_DISPENSE_DETAIL_RECEIVED")
        {
            ParameterList none;
            pMachine->pCoinOut->UpdateDispenseDetail(&none, false);
            continue;
        }
        ParameterList status;
        status.Add(static_cast<EventPacket*>(pReply.get()), "EventPacket");
        if (sTrigger == "EVT_DEVICE_COMMAND_REJECT")
        {
            pMachine->pManager->CommandReject(&status, false);
            continue;
        }
        status.Add(zelkString("DEVICE_NORMAL"), "DeviceState");
        if (sTrigger == "EVT_DEVICE_STATUS")
            pMachine->pManager->UpdateStatus(&status, false);
        else if (sTrigger == "EVT_DISPENSE_RESPONSE")
            pMachine->pManager->DispenseResponse(&status, false);
        else if (sTrigger == "EVT_DEVICE_UNSOLICITED_STATUS")
            pMachine->pManager->UnsolicitedStatus(&status, false);
        else if (sTrigger == "EVT_DEVICE_CONFIG_DETAIL")
            pMachine->pManager->ConfigResponse(&status, false);
        else if (sTrigger == "EVT_DEVICE_BUSY")
            pMachine->pManager->DeviceBusy(&status, false);
    }
    DeviceLog::Clear();
    return 0;
}
