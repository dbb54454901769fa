// Server event documents, arbitrary bytes, into the note recycler handler's event reader:
// the handler as the member of a cash machine on a cash thread that is never started
// (what it posts, sends and times is dropped). A first byte that is even wraps the rest
// as the elements of a server event of the message the server writes, so the reader's
// deeper paths (totals, error and warning lists, dispense detail) are reached; an odd one
// hands the rest over as the whole document. The handler's kept state is reset per input.
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "BNRNoteHandler.h"
#include "CashDeviceManager.h"
#include "EventPacket.h"
#include "FuzzInput.h"
#include "StateDeviceThread.h"
#include "XMLEventPacket.h"

namespace
{

class RecyclerFuzzThread : public StateDeviceThread
{
public:
    void GetWorkerlist(std::vector<StateWorkerBase*>& vWorkers) override { vWorkers = m_vWorkers; }
    void SendMessageToChild(const char*, EventPacket* pPacket) override { delete pPacket; }
    void SendMessageToSource(EventPacket* pPacket, bool) override { delete pPacket; }
    void SendMessageToSource(const char*, EventPacket* pPacket, bool) override { delete pPacket; }
    void SendMessageToSelf(EventPacket* pPacket, bool) override { delete pPacket; }
    void TimerControl(TimerOption, unsigned int, unsigned long, unsigned long, long) override {}

    std::vector<StateWorkerBase*> m_vWorkers;
};

// The report operations of the cash machine do not reach persisted data here.
class RecyclerFuzzManager : public CashDeviceManager
{
public:
    explicit RecyclerFuzzManager(RecyclerFuzzThread* pThread) : CashDeviceManager(pThread, "Fuzz", "Cash") {}
    bool SendUpdatedCashHardwareTotals() override { return true; }
    bool SetRecyclerDetailXML(zelkString, zelkString, zelkString, zelkString) override { return true; }
    void SendDispenseComplete(long, long, zelkString, zelkString, zelkString, zelkString, zelkString,
                              zelkString) override
    {
    }
};

struct RecyclerFuzzLane
{
    RecyclerFuzzLane()
    {
        FuzzInput::Engine();
        pThread.reset(new RecyclerFuzzThread());
        pManager.reset(new RecyclerFuzzManager(pThread.get()));
        pHandler.reset(new BNRNoteHandler(pThread.get(), "Fuzz", "Bnr"));
        pThread->m_vWorkers = {pManager.get(), pHandler.get()};
        pManager->CreateDeviceObjects();
        pHandler->InitializeDevice("7787");
    }

    std::unique_ptr<RecyclerFuzzThread> pThread;
    std::unique_ptr<RecyclerFuzzManager> pManager;
    std::unique_ptr<BNRNoteHandler> pHandler;
};

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* pData, size_t nSize)
{
    static RecyclerFuzzLane* const s_pLane = new RecyclerFuzzLane();
    if (nSize == 0)
        return 0;
    const std::string strRest(reinterpret_cast<const char*>(pData) + 1, nSize - 1);
    const std::string strDocument =
        (pData[0] & 1) == 0 ? "<KWVMessage name=\"EVT_DEVICE_STATUS\"><BNREvent>" + strRest + "</BNREvent></KWVMessage>"
                            : strRest;
    BNRNoteHandler& handler = *s_pLane->pHandler;
    handler.InitializeLocalData();
    handler.GetDeviceErrorList()->ResetDataMembers();
    handler.GetDeviceWarningList()->ResetDataMembers();
    handler.ClearDispenseDetail();
    handler.ClearCashPositionDetail();

    ThesselFactory* pFactory = FuzzInput::Engine();
    XMLDataWrapper* pDoc = pFactory->GetNewXMLDataWrapper();
    pDoc->LoadFromXML(strDocument.c_str());
    std::unique_ptr<XMLEventPacket> pPacket(
        pFactory->GetNewXMLEventPacket(EventPacket::COMM_DATA_RECEIVED_PACKET_ID, "BnrLink", pDoc));
    pPacket->AddCustomProperty("ConnectionId", "7787");
    handler.ProcessEventPacket(pPacket.get());
    return 0;
}
