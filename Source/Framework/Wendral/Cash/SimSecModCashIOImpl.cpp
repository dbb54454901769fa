#include "SimSecModCashIOImpl.h"

#include <cstring>

#include "CashDevice.h"
#include "DevicePacket.h"
#include "StateDeviceThread.h"
#include "ThesselFactory.h"
#include "ThreadCancel.h"

uint8_t SimSecModCashIOImpl::cur_seqnum = 128;
std::mutex SimSecModCashIOImpl::m_syncLock;

namespace
{

// A canned reply: the reply letter and code and the data after them.
struct SimCannedReply
{
    char cPeripheral;
    char cCommand;
    char cReplyLetter;
    char cReplyCode;
    const char* pData;
    int nData;
};

const SimCannedReply kSimSimpleReplies[] = {
    {'A', '1', 'a', '1', "\x00", 1},
    {'A', '3', 'a', '3', "Ver 30.06  05-08-08", 19},
    {'A', '4', 'a', '4', "B=25-10-1-1-1-5-10-25", 21},
    {'A', '5', 'a', '5', "0000", 4},
    {'A', '9', 'a', '9', "0000", 4},
    {'B', '1', 'b', '1', "\x00\x00\x00\x10\x20", 5},
    {'C', '1', 'c', '1', "\x80", 1},
    {'C', '2', 'c', '1', "\x88", 1},
    {'C', '3', 'c', '1', "\x80", 1},
    {'D', '2', 'd', '2', "\x80", 1},
    {'S', '1', 's', '1', "", 0},
    {'S', '2', 's', '2', "050001012011", 12},
    {'S', '3', 's', '3', "00000", 5},
    {'S', '4', 's', '4', "", 0},
};

// The note dispenser's feed-module diagnostic status: letter, code, then 33 bytes.
const char* const kSimNoteDispenserStatus = "64333835401C61684040401C61684040491C41684040431C40404040401C4040404048";

void SimFill(DevicePacket::DataMsgStr* pMsg, uint8_t nSeq, char cLetter, char cCode, const void* pData, int nData)
{
    pMsg->DeviceData[0] = nSeq;
    pMsg->DeviceData[1] = static_cast<uint8_t>(cLetter);
    pMsg->DeviceData[2] = static_cast<uint8_t>(cCode);
    if (nData > 0)
        std::memcpy(pMsg->DeviceData + 3, pData, static_cast<size_t>(nData));
    pMsg->DataLength = static_cast<uint8_t>(3 + nData);
}

} // namespace

SimSecModCashIOImpl::SimSecModCashIOImpl(CashDevice* pParent) : SecModCashIOImpl(pParent)
{
    SetCaptureName("SimSecModCashIOImpl");
}

SimSecModCashIOImpl::~SimSecModCashIOImpl() {}

uint8_t SimSecModCashIOImpl::GetNextseqnum(uint8_t override)
{
    std::lock_guard<std::mutex> guard(m_syncLock);
    if (override != 0)
        cur_seqnum = override;
    else
        cur_seqnum = static_cast<uint8_t>(cur_seqnum + 1);
    if (cur_seqnum < 128)
        cur_seqnum = 128;
    return cur_seqnum;
}

void SimSecModCashIOImpl::ResetSequenceForTests()
{
    std::lock_guard<std::mutex> guard(m_syncLock);
    cur_seqnum = 128;
}

DevicePacket* SimSecModCashIOImpl::NewReply()
{
    StateDeviceThread* pThread = m_parent != nullptr ? m_parent->GetControlingPtr() : nullptr;
    if (pThread == nullptr)
        return nullptr;
    DevicePacket* pPacket =
        ThesselFactory::GetThesselFactory()->GetNewDevicePacket(pThread->GetThreadUniqueName().c_str());
    if (pPacket == nullptr)
        return nullptr;
    pPacket->SetPacketID(EventPacket::DEVICE_DATA_PACKET_ID);
    DevicePacket::DataMsgStr* pMsg = pPacket->GetContainedData();
    std::memset(pMsg, 0, sizeof(*pMsg));
    pMsg->DeviceAddress = kCashPort;
    pMsg->DeviceCommand = 6;
    return pPacket;
}

void SimSecModCashIOImpl::PostReply(DevicePacket* pPacket)
{
    if (pPacket->GetContainedData()->DataLength != 0)
        m_parent->GetControlingPtr()->SendMessageToSelf(pPacket, false);
    else
        delete pPacket;
}

void SimSecModCashIOImpl::SendCommand2CAD(char Peripheral, char Command)
{
    try
    {
        DevicePacket* pPacket = NewReply();
        if (pPacket == nullptr)
            return;
        for (const SimCannedReply& reply : kSimSimpleReplies)
        {
            if (reply.cPeripheral != Peripheral || reply.cCommand != Command)
                continue;
            // The reset reply restarts the board's count at 128.
            const uint8_t nSeq = GetNextseqnum(Peripheral == 'S' && Command == '1' ? 128 : 0);
            SimFill(pPacket->GetContainedData(), nSeq, reply.cReplyLetter, reply.cReplyCode, reply.pData,
                    reply.nData);
            break;
        }
        PostReply(pPacket);
    }
    catch (...)
    {
        ThreadCancel::PassOn();
    }
}

void SimSecModCashIOImpl::SendMsg2CAD(char Peripheral, char Command, unsigned char* message, int)
{
    try
    {
        DevicePacket* pPacket = NewReply();
        if (pPacket == nullptr)
            return;
        const unsigned char cFirst = message != nullptr ? message[0] : 0;
        if (Peripheral == 'B' && Command == '2')
        {
            const unsigned char aStatus[5] = {static_cast<unsigned char>(cFirst != 0x80 ? 0x01 : 0x00), 0x00, 0x00,
                                              0x10, 0x20};
            SimFill(pPacket->GetContainedData(), GetNextseqnum(0), 'b', '1', aStatus, 5);
        }
        else if (Peripheral == 'D' && Command == '3' && cFirst == '8')
        {
            DevicePacket::DataMsgStr* pMsg = pPacket->GetContainedData();
            const long nDecoded = m_supportFunc.EncodeBinaryData(kSimNoteDispenserStatus, pMsg->DeviceData + 1,
                                                                 DevicePacket::MAX_DEVICE_DATA_LEN - 1, false);
            pMsg->DeviceData[0] = GetNextseqnum(0);
            pMsg->DataLength = static_cast<uint8_t>(nDecoded + 1);
        }
        PostReply(pPacket);
    }
    catch (...)
    {
        ThreadCancel::PassOn();
    }
}

void SimSecModCashIOImpl::OpenPort()
{
    try
    {
        StateDeviceThread* pThread = m_parent != nullptr ? m_parent->GetControlingPtr() : nullptr;
        if (pThread == nullptr)
            return;
        DevicePacket* pPacket = ThesselFactory::GetThesselFactory()->GetNewDevicePacket(
            EventPacket::DEVICE_CONNECTED_PACKET_ID, pThread->GetThreadUniqueName().c_str());
        if (pPacket != nullptr)
            pThread->SendMessageToSelf(pPacket, false);
    }
    catch (...)
    {
        ThreadCancel::PassOn();
    }
}
