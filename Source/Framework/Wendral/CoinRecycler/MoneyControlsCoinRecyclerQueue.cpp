// The coin recycler's command queue: one request on the line at a time, the request frames
// handed to the serial transport, the header names and the byte-order conversions.
#include <algorithm>
#include <cstring>

#include "MoneyControlsCoinRecycler.h"
#include "SupportFunc.h"

#define MMC_QUEUE_LOG(level, ...) RecyclerLog(level, __LINE__, __VA_ARGS__)

namespace
{

// The destination address of every request: the transport puts it in front.
const char kRecyclerAddress = 55;
// The source address of the lane.
const unsigned char kLaneAddress = 1;
// Length 0, source 1, the header, then room for the checksum.
unsigned char MMCZeroLengthCommand[4] = {0x00, 0x01, 0x00, 0x00};

struct RecyclerHeaderName
{
    int iHeader;
    const char* szName;
};

const RecyclerHeaderName kRecyclerHeaderNames[] = {
    {1, "MMC_REQUEST_RESET_DEVICE"},
    {4, "MMC_REQUEST_COMM_REVISION"},
    {65, "MMC_REQUEST_DEVICE_LOG_DATA"},
    {84, "MMC_REQUEST_CONT_MANIFEST"},
    {86, "MMC_REQUEST_AUDIT_COUNTER"},
    {87, "MMC_CLEAR_AUDIT_COUNTER"},
    {96, "MMC_COINSET_FIRMWARE_COMMAND"},
    {115, "MMC_REQUEST_REALTIME_CLOCK"},
    {116, "MMC_MODIFY_REALTIME_CLOCK"},
    {119, "MMC_REQUEST_HOPPER_BAL"},
    {120, "MMC_MODIFY_HOPPER_BALANCE"},
    {122, "MMC_REQUEST_ERROR_STATUS"},
    {123, "MMC_REQUEST_ACTIVITY_REGISTER_STATUS"},
    {124, "MMC_VERIFY_MONEY_OUT"},
    {125, "MMC_PAY_MONEY_OUT"},
    {126, "MMC_REQUEST_CLEAR_MONEY_COUNTER"},
    {128, "MMC_REQ_MONEY_IN"},
    {138, "MMC_FINISH_FIRMWARE_UPGRADE"},
    {139, "MMC_BEGIN_FIRMWARE_UPGRADE"},
    {140, "MMC_UPLOAD_FIRMWARE"},
    {141, "MMC_REQUEST_FIRMWARE_UPDATE_CAPABILITY"},
    {151, "MMC_LAMP_CONTROL"},
    {184, "MMC_REQUEST_COIN_ID"},
    {192, "MMC_REQUEST_BUILD_CODE"},
    {230, "MMC_REQ_INHIBIT_STATUS"},
    {231, "MMC_MOD_INHIBIT_STATUS"},
    {232, "MMC_PERFORM_SELF_CHECK"},
    {241, "MMC_REQUEST_SOFTWARE_REVISION"},
    {242, "MMC_REQUEST_SERIAL_NUMBER"},
    {244, "MMC_REQUEST_PRODUCT_CODE"},
    {245, "MMC_REQUEST_EQUIP_CATEGORY_ID"},
    {246, "MMC_REQUEST_MANUFACTURE_ID"},
    {247, "MMC_REQUEST_VARIABLE_SET"},
    {254, "MMC_CAD_COIN_ACCEPTOR_SIMPLE_STATUS_RESPONSE"},
};

} // namespace

void MoneyControlsCoinRecycler::AddQueueCommand(unsigned char iCommand, const unsigned char* chData, int iLength,
                                                bool bAddFirst, int iPollTimer, bool)
{
    // The frame's length byte holds 255 at most; a longer request is refused, never cut.
    if (iLength > 255)
    {
        MMC_QUEUE_LOG(1, "MMC: AddQueueCommand refused %s - %d: %d data bytes",
                      DisplayStrforCommandType(iCommand).c_str(), iCommand, iLength);
        return;
    }
    MMCCommandDataStruct request;
    request.iCommand = iCommand;
    request.iDataLength = chData != nullptr ? std::max(0, iLength) : 0;
    if (request.iDataLength > 0)
        std::memcpy(request.cData, chData, static_cast<size_t>(request.iDataLength));
    request.iPollTimer = iPollTimer;
    if (bAddFirst)
        m_vCommandList.insert(m_vCommandList.begin(), request);
    else
        m_vCommandList.push_back(request);
}

void MoneyControlsCoinRecycler::ProcessNextQueueCommand()
{
    const timeb now = SupportFunc::GetCurrentTimeStamp();
    if (m_HardwarePortOffline)
    {
        MMC_QUEUE_LOG(4, "MMC: Port offline when ProcessNextQueueCommand called...");
        return;
    }
    if (SupportFunc::GetTimeDifference(m_LastResponseTime, now) < 0)
    {
        MMC_QUEUE_LOG(4, "MMC: Need 100 ms inbetween messages, waiting again...");
        SetRecyclerTimer(CashMachineTimers::CMC_MMC_PROCESS_QUEUE_TIMER, 100);
        return;
    }
    if (m_bWaitResponseLastMessage)
    {
        MMC_QUEUE_LOG(4, "MMC: Called ProcessNextQueueCommand with m_bWaitResponseLastMessage = true, skipping until "
                         "next cycle");
        return;
    }
    if (m_vCommandList.empty())
    {
        MMC_QUEUE_LOG(4, "MMC: Called ProcessNextQueueCommand with no commands to process");
        return;
    }
    const MMCCommandDataStruct request = m_vCommandList.front();
    const zelkString sName = DisplayStrforCommandType(request.iCommand);
    long lAccepted = 0;
    if (request.iDataLength >= 1)
    {
        MMC_QUEUE_LOG(4, "MMC: ProcessNextQueueCommand Sending LengthMessage with Command: %s - %d, DataLen: %d",
                      sName.c_str(), request.iCommand, request.iDataLength);
        lAccepted = SendLengthMessage(static_cast<unsigned char>(request.iCommand), request.cData,
                                      request.iDataLength, request.iPollTimer);
    }
    else
    {
        MMC_QUEUE_LOG(4, "MMC: ProcessNextQueueCommand Sending ZeroLengthMessage with Command: %s - %d",
                      sName.c_str(), request.iCommand);
        lAccepted = SendZeroLengthMessage(static_cast<unsigned char>(request.iCommand), request.iPollTimer);
    }
    // A request the transport did not take is not on the line: no reply and no time-out
    // would ever free the queue. It stays at the front for the next send.
    if (lAccepted != 1)
    {
        MMC_QUEUE_LOG(1, "MMC: ProcessNextQueueCommand: the transport refused %s - %d; the queue stays idle",
                      sName.c_str(), request.iCommand);
        return;
    }
    m_bWaitResponseLastMessage = true;
    m_vCommandList.erase(m_vCommandList.begin());
}

void MoneyControlsCoinRecycler::EmptyQueue()
{
    if (!m_vCommandList.empty())
        MMC_QUEUE_LOG(3, "Empty Queue: command count = %d", static_cast<int>(m_vCommandList.size()));
    m_vCommandList.clear();
}

long MoneyControlsCoinRecycler::SendLengthMessage(unsigned char cCommand, const unsigned char* chData, long nLength,
                                                  int iPollTimer)
{
    const long nData = std::max(0L, std::min(nLength, 255L));
    std::memset(m_MMSDataPacket, 0, sizeof(m_MMSDataPacket));
    m_MMSDataPacket[0] = static_cast<unsigned char>(nData & 0xFF);
    m_MMSDataPacket[1] = kLaneAddress;
    m_MMSDataPacket[2] = cCommand;
    if (nData > 0 && chData != nullptr)
        std::memcpy(m_MMSDataPacket + 3, chData, static_cast<size_t>(nData));
    const int nSend = static_cast<int>(nData + 3);
    if (iPollTimer == 0)
        return SendDeviceCommand(kRecyclerAddress, m_MMSDataPacket, nSend);
    return PollDeviceCommand(kRecyclerAddress, m_MMSDataPacket, nSend, false, false, iPollTimer, 1000);
}

long MoneyControlsCoinRecycler::SendZeroLengthMessage(unsigned char cCommand, int iPollTimer)
{
    MMCZeroLengthCommand[2] = cCommand;
    if (iPollTimer == 0)
        return SendDeviceCommand(kRecyclerAddress, MMCZeroLengthCommand, 3);
    return PollDeviceCommand(kRecyclerAddress, MMCZeroLengthCommand, 3, false, false, iPollTimer, 1000);
}

zelkString MoneyControlsCoinRecycler::DisplayStrforCommandType(int iCommand)
{
    for (const RecyclerHeaderName& entry : kRecyclerHeaderNames)
    {
        if (entry.iHeader == iCommand)
            return entry.szName;
    }
    return "UNKNOWN MESSAGE TYPE";
}

void MoneyControlsCoinRecycler::Convert4byteLSBToMSBUnsignedInttoChar(unsigned int nValue, unsigned char* pBytes)
{
    for (int i = 0; i < 4; ++i)
        pBytes[i] = static_cast<unsigned char>((nValue >> (8 * i)) & 0xFFu);
}

unsigned int MoneyControlsCoinRecycler::Convert4byteLSBToMSBChartoUnsignedInt(const unsigned char* pBytes)
{
    return static_cast<unsigned int>(pBytes[0]) | (static_cast<unsigned int>(pBytes[1]) << 8) |
           (static_cast<unsigned int>(pBytes[2]) << 16) | (static_cast<unsigned int>(pBytes[3]) << 24);
}

int MoneyControlsCoinRecycler::Convert3byteLSBToMSBChartoInt(const unsigned char* pBytes)
{
    return pBytes[0] | (pBytes[1] << 8) | (pBytes[2] << 16);
}

int MoneyControlsCoinRecycler::Convert2byteLSBToMSBChartoInt(const unsigned char* pBytes)
{
    return pBytes[0] | (pBytes[1] << 8);
}
