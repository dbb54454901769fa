// The Brannock note dispenser's two sides with arbitrary packets: replies into the
// device's reply dispatcher (ProcessDeviceData) and requests into the dispenser thread's
// dispatch (HandleEvent), over the dispenser library stand-in, and the device's own steps
// between them. The input is a series of records: a selector byte, a length byte and up to
// that many data bytes (256 more when selector bit 2 is set, so the longest replies fit).
// Selector bit 0 set: a request to the thread; else bit 1 set: a device step chosen by the
// first data byte (a dispense of the next four bytes' amount, a timer expiry, the cassette
// check, the version report); else a reply to the device. Both objects and the stand-in
// are made anew for each input.
//
// The pointers a request carries (a dispense's progress, a firmware download's progress)
// only ever come from the device in the same process, and a firmware request names a file
// the lane chose; the harness puts its own values there, so the fuzzer does not aim the
// library at arbitrary addresses or files.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "BrannockDeviceThread.h"
#include "BrannockMultimediaDispenser.h"
#include "FuzzInput.h"
#include "SerialDataPacket.h"
#include "StateDeviceThread.h"
#include "arcafdll_sim.h"

namespace
{

// A cash thread that is never started; what the device sends is dropped.
class BrannockFuzzCashThread : public StateDeviceThread
{
public:
    void GetWorkerlist(std::vector<StateWorkerBase*>& vWorkers) override { vWorkers.clear(); }
    void SendMessageToChild(const char*, EventPacket* pPacket) override { delete pPacket; }
    void SendMessageToSource(EventPacket* pPacket, bool) override { delete pPacket; }
    void SendMessageToSource(const char*, EventPacket* pPacket, bool) override { delete pPacket; }
    void SendMessageToSelf(EventPacket* pPacket, bool) override { delete pPacket; }
    void TimerControl(TimerOption, unsigned int, unsigned long, unsigned long, long) override {}
};

int32_t g_nDispenseProgress = 0;
uint8_t g_uFirmwareProgress = 0;

// A small firmware file of the harness's own.
const std::string& BrannockFuzzFirmware()
{
    static const std::string strPath = [] {
        const std::string strName = "/tmp/BrannockReplyFuzz-firmware.bin";
        if (FILE* pFile = std::fopen(strName.c_str(), "wb"))
        {
            std::fputs("firmware", pFile);
            std::fclose(pFile);
        }
        return strName;
    }();
    return strPath;
}

void PatchRequest(std::vector<unsigned char>& data)
{
    if (data.empty())
        return;
    if (data[0] == BrannockCodes::kDispenseAmount && data.size() >= 1 + sizeof(ARFDispByAmountPrm_t))
    {
        int32_t* pProgress = &g_nDispenseProgress;
        std::memcpy(data.data() + 1 + offsetof(ARFDispByAmountPrm_t, progress), &pProgress, sizeof(pProgress));
    }
    if (data[0] == BrannockCodes::kFirmwareUpdate && data.size() >= 1 + sizeof(BKDFirmwareUpdateStr))
    {
        BKDFirmwareUpdateStr update;
        std::memset(&update, 0, sizeof(update));
        std::snprintf(update.cFirmwareName, sizeof(update.cFirmwareName), "%s", BrannockFuzzFirmware().c_str());
        update.lpProgress = &g_uFirmwareProgress;
        std::memcpy(data.data() + 1, &update, sizeof(update));
    }
}

// One of the device's own steps, as the cash machine would run it between replies.
void BrannockFuzzDeviceStep(BrannockMultimediaDispenser& device, const std::vector<unsigned char>& data)
{
    if (data.empty())
        return;
    static const CashMachineTimers::ContainedValues kTimers[] = {
        CashMachineTimers::CMC_BKD_POLL_STATUS_TIMER, CashMachineTimers::CMC_BKD_DISPENSE_INFO_TIMER,
        CashMachineTimers::CMC_BILL_DISPENSER_TIMEOUT, CashMachineTimers::CMC_DEVICE_STARTUP_TIMER,
        CashMachineTimers::CMC_BILL_DISP_BUSY_STATUS_REQUEST_TIMER};
    switch (data[0] % 4)
    {
    case 0:
    {
        int32_t nAmount = 0;
        std::memcpy(&nAmount, data.data() + 1, std::min<size_t>(sizeof(nAmount), data.size() - 1));
        device.Dispense(nAmount);
        break;
    }
    case 1:
        device.ProcessTimerEvent(kTimers[(data.size() > 1 ? data[1] : 0) % (sizeof(kTimers) / sizeof(kTimers[0]))]);
        break;
    case 2:
        device.ValidateCassettes();
        break;
    default:
        device.RequestVersionInfo();
        break;
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* pData, size_t nSize)
{
    FuzzInput::Engine();
    ArcaFSim::Reset();
    ArcaFSim::SetLedgerPath("");
    BrannockFuzzCashThread cashThread;
    std::unique_ptr<BrannockMultimediaDispenser> pDevice(new BrannockMultimediaDispenser(&cashThread, "Fuzz", "NoteOut"));
    pDevice->InitializeDevice("COM3");
    std::unique_ptr<BrannockDeviceThread> pThread(new BrannockDeviceThread());
    pThread->SetInitializeString("COM3");
    pThread->Initialize();
    size_t nOffset = 0;
    while (nOffset + 2 <= nSize)
    {
        const uint8_t uSelector = pData[nOffset];
        const bool bRequest = (uSelector & 1) != 0;
        const size_t nWanted = pData[nOffset + 1] + ((uSelector & 4) != 0 ? 256u : 0u);
        nOffset += 2;
        const size_t nTake = nWanted < nSize - nOffset ? nWanted : nSize - nOffset;
        std::vector<unsigned char> data(pData + nOffset, pData + nOffset + nTake);
        nOffset += nTake;
        if (!bRequest && (uSelector & 2) != 0)
        {
            BrannockFuzzDeviceStep(*pDevice, data);
            continue;
        }
        if (!bRequest)
        {
            pDevice->ProcessDeviceData(data.empty() ? nullptr : data.data(), static_cast<long>(data.size()));
            continue;
        }
        PatchRequest(data);
        std::unique_ptr<SerialDataPacket> pRequest(
            FuzzInput::Engine()->GetNewSerialDataPacket(EventPacket::COMM_SEND_DATA_PACKET_ID, "NoteOut"));
        if (!data.empty())
            pRequest->SetData(data.data(), static_cast<LONG>(data.size()));
        pThread->HandleEvent(pRequest.get());
    }
    return 0;
}
