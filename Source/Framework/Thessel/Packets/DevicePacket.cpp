#include "DevicePacket.h"

#include <algorithm>
#include <cstring>
#include <limits>
#include <memory>

#include "ThesselFactory.h"
#include "ThreadCancel.h"
#include "XMLDataWrapper.h"

namespace
{

const char* const kDevicePacketContainedData = "ContainedData";
const char* const kTooLong = "Length greater than Data Packet Size %d";

// The byte count that a hexadecimal text stands for, as a 32-bit number for the messages.
LONG HexByteCount(const zelkString& strHex)
{
    const size_t nBytes = strHex.size() / 2;
    return static_cast<LONG>(std::min<size_t>(nBytes, std::numeric_limits<LONG>::max()));
}

} // namespace

DevicePacket::DevicePacket(HANDLE heap) : DevicePacket(heap, EventPacket::DEVICE_DATA_PACKET_ID, "Unknown")
{
}

DevicePacket::DevicePacket(HANDLE heap, const char* szSourceName)
    : DevicePacket(heap, EventPacket::DEVICE_DATA_PACKET_ID, szSourceName)
{
}

DevicePacket::DevicePacket(HANDLE heap, const char* szPacketId, const char* szSourceName)
    : EventPacket(heap, szPacketId, szSourceName), m_ContainedData()
{
    m_FrameworkClassType = "DevicePacket";
}

DevicePacket::~DevicePacket()
{
}

EventPacket* DevicePacket::ClonePacket()
{
    ThesselFactory* pFactory = ThesselFactory::GetThesselFactory();
    if (pFactory == nullptr)
        return nullptr;
    DevicePacket* pClone = pFactory->GetNewDevicePacket(GetPacketID(), GetSourceName());
    if (pClone == nullptr)
        return nullptr;
    pClone->SetData(GetData(), DATA_MSG_SIZE);
    CopyCustomProperties(pClone);
    return pClone;
}

void DevicePacket::GetPropertiesList(ParameterList& lstProperties)
{
    EventPacket::GetPropertiesList(lstProperties);
    const LONG nInUse = std::min<LONG>(m_ContainedData.DataLength + 3, DATA_MSG_SIZE);
    zelkString strDeviceData;
    m_support.DecodeBinaryData(strDeviceData, GetData(), nInUse, false);
    lstProperties.Add(&strDeviceData, ParameterList::dcString, "DeviceData");
}

// The text is measured before anything is decoded: the record never takes more than its
// 255 bytes, whatever a peer sends.
bool DevicePacket::LoadEventPacket(XMLDataWrapper* pData)
{
    if (!EventPacket::LoadEventPacket(pData))
        return false;
    try
    {
        const PacketFieldScope fields(pData);
        const zelkString strHex = pData->GetDataStr(kDevicePacketContainedData, TRUE);
        const LONG nBytes = HexByteCount(strHex);
        if (nBytes > DATA_MSG_SIZE)
        {
            SetLastError(0, kTooLong, nBytes);
            return false;
        }
        BYTE buffer[DATA_MSG_SIZE] = {};
        const LONG nDecoded = nBytes > 0 ? m_support.EncodeBinaryData(strHex, buffer, DATA_MSG_SIZE, false) : 0;
        SetData(buffer, nDecoded);
        return true;
    }
    catch (...)
    {
        ThreadCancel::PassOn();
        ThrowLoadError();
    }
}

XMLDataWrapper* DevicePacket::DumpEventPacket()
{
    XMLDataWrapper* pData = EventPacket::DumpEventPacket();
    if (pData == nullptr || pData->Loaded() != TRUE)
        return pData;
    try
    {
        pData->SetDataBinary(kDevicePacketContainedData, GetData(), DATA_MSG_SIZE, TRUE);
        return pData;
    }
    catch (...)
    {
        ThreadCancel::PassOn();
        delete pData;
        ThrowDumpError();
    }
}

BYTE* DevicePacket::GetData()
{
    return reinterpret_cast<BYTE*>(&m_ContainedData);
}

void DevicePacket::SetData(const BYTE* pData, LONG nLength)
{
    if (nLength > DATA_MSG_SIZE)
    {
        SetLastError(0, kTooLong, nLength);
        return;
    }
    if (nLength < 0)
    {
        SetLastError(0, "Negative Length for Data Packet Size %d", nLength);
        return;
    }
    if (pData == nullptr && nLength > 0)
    {
        SetLastError(0, "General Exception Setting Device Packet, Size %d", nLength);
        return;
    }
    // Through a copy: pData may point into the record itself.
    DataMsgStr record = {};
    if (nLength > 0)
        std::memcpy(&record, pData, static_cast<size_t>(nLength));
    m_ContainedData = record;
}

DevicePacket::DataMsgStr* DevicePacket::GetContainedData()
{
    return &m_ContainedData;
}
