// Board records of any content through the security-module thread's packet checks, its
// board trace (both directions), its cash-hardware trace record decoder and the cash
// message decoder. The input is cut into 255-byte records (the last one zero-filled), each
// read as a board packet whose DataLength may claim more than the record holds. A thread
// object with every trace option on is made once; it is never started.
#include <cstddef>
#include <cstdint>
#include <cstring>

#include "CashMachineMessage.h"
#include "DevicePacket.h"
#include "FuzzInput.h"
#include "SecurityModuleThread.h"

namespace
{

class FuzzedSecurityModule : public SecurityModuleThread
{
public:
    FuzzedSecurityModule()
    {
        InitializePortConfiguration(PortConfig);
        m_bSecurityModuleCommandTrace_Enable = true;
        m_bSecurityModuleCommandTrace_SuppressRepeatedPollData = true;
        m_bEnableCashHardwareTracing = true;
    }
};

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* pData, size_t nSize)
{
    FuzzInput::Engine();
    static FuzzedSecurityModule* const s_pThread = new FuzzedSecurityModule();
    for (size_t nOffset = 0; nOffset < nSize; nOffset += DevicePacket::DATA_MSG_SIZE)
    {
        DevicePacket::DataMsgStr msg;
        std::memset(&msg, 0, sizeof(msg));
        const size_t nTake = nSize - nOffset < sizeof(msg) ? nSize - nOffset : sizeof(msg);
        std::memcpy(&msg, pData + nOffset, nTake);
        for (bool bFromBoard : {false, true})
        {
            zelkString strText;
            bool bSuppress = false;
            bool bFilter = false;
            s_pThread->CheckPacketData(&msg, strText);
            s_pThread->OutputSecurityModuleTraceData(bFromBoard, &msg, strText, bSuppress);
            s_pThread->DetectAndProcessSecModFirmwareTraceData(bFilter, &msg, strText, bSuppress);
            s_pThread->FormatPacketDataForCapture(&msg);
            // The decoder reads the length it is given: as the thread does, at most the record.
            const unsigned char uHeld = static_cast<unsigned char>(
                msg.DataLength < DevicePacket::MAX_DEVICE_DATA_LEN ? msg.DataLength : DevicePacket::MAX_DEVICE_DATA_LEN);
            InterpretCashMachineMessage(strText, bFromBoard, uHeld, msg.DeviceData, bSuppress);
        }
    }
    return 0;
}
