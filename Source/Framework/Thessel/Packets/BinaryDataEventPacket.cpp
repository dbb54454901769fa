#include "BinaryDataEventPacket.h"

#include <cstdint>
#include <string>
#include <utility>

#include "ThesselFactory.h"
#include "ThreadCancel.h"
#include "XMLDataWrapper.h"

namespace
{

const char* const kDataIdentifierField = "DataIdentifier";
const char* const kContainedData = "ContainedData";

} // namespace

BinaryDataEventPacket::BinaryDataEventPacket(HANDLE heap) : BinaryDataEventPacket(heap, BINARY_DATA_PACKET_ID, nullptr)
{
}

BinaryDataEventPacket::BinaryDataEventPacket(HANDLE heap, const char* szSourceName)
    : BinaryDataEventPacket(heap, BINARY_DATA_PACKET_ID, szSourceName)
{
}

BinaryDataEventPacket::BinaryDataEventPacket(HANDLE heap, const char* szPacketId, const char* szSourceName)
    : EventPacket(heap, szPacketId, szSourceName)
{
    m_FrameworkClassType = "BinaryDataEventPacket";
}

BinaryDataEventPacket::BinaryDataEventPacket(HANDLE heap, const char* szPacketId, const char* szSourceName,
                                             const BYTE* pData, LONG nLen)
    : BinaryDataEventPacket(heap, szPacketId, szSourceName)
{
    SetData(pData, nLen);
}

BinaryDataEventPacket::BinaryDataEventPacket(HANDLE heap, const char* szPacketId, const char* szSourceName,
                                             const BYTE* pData, LONG nLen, const zelkString& sDataIdentifier)
    : BinaryDataEventPacket(heap, szPacketId, szSourceName)
{
    m_DataIdentifier = sDataIdentifier;
    SetData(pData, nLen);
}

BinaryDataEventPacket::~BinaryDataEventPacket()
{
}

// The clone carries the data identifier too: a copy without it would be refused by the
// structure transformers that the original satisfies.
EventPacket* BinaryDataEventPacket::ClonePacket()
{
    BinaryDataEventPacket* pClone = nullptr;
    try
    {
        ThesselFactory* pFactory = ThesselFactory::GetThesselFactory();
        if (pFactory == nullptr)
            return nullptr;
        pClone = pFactory->GetNewBinaryDataEventPacket(GetPacketID(), GetSourceName());
        if (pClone == nullptr)
            return nullptr;
        pClone->SetDataIdentifier(m_DataIdentifier);
        if (!m_data.empty())
            pClone->SetData(m_data.data(), static_cast<LONG>(m_data.size()));
        CopyCustomProperties(pClone);
    }
    catch (...)
    {
        ThreadCancel::PassOn();
    }
    return pClone;
}

void BinaryDataEventPacket::GetPropertiesList(ParameterList& lstProperties)
{
    try
    {
        EventPacket::GetPropertiesList(lstProperties);
        zelkString strBinaryData;
        if (!m_data.empty())
            m_support.DecodeBinaryData(strBinaryData, m_data.data(), static_cast<LONG>(m_data.size()), false);
        lstProperties.Add(&strBinaryData, ParameterList::dcString, "BinaryData");
        lstProperties.Add(&m_DataIdentifier, ParameterList::dcString, "DataIdentifier");
    }
    catch (...)
    {
        ThreadCancel::PassOn();
    }
}

// The hexadecimal text is measured before anything is decoded, so an oversized document
// is refused whole and never written past the decoding buffer.
bool BinaryDataEventPacket::LoadEventPacket(XMLDataWrapper* pData)
{
    if (!EventPacket::LoadEventPacket(pData))
        return false;
    try
    {
        const PacketFieldScope fields(pData);
        zelkString strIdentifier;
        zelkString strError;
        if (!ReadTextField(pData, kDataIdentifierField, strIdentifier, strError))
        {
            SetLastError(-1, "Cannot load the packet: %s", strError.c_str());
            return false;
        }
        m_DataIdentifier = strIdentifier;
        const zelkString strHex = pData->GetDataStr(kContainedData, TRUE);
        const std::size_t nBytes = strHex.length() / 2;
        if (nBytes == 0)
            return false;
        if (nBytes > static_cast<std::size_t>(MAX_LOADED_DATA_SIZE))
        {
            SetLastError(-1, "Binary data of %zu bytes exceeds the limit of %d bytes", nBytes,
                         static_cast<int>(MAX_LOADED_DATA_SIZE));
            return false;
        }
        std::vector<BYTE> buffer(nBytes);
        const LONG nDecoded =
            m_support.EncodeBinaryData(strHex, buffer.data(), static_cast<LONG>(buffer.size()), false);
        if (nDecoded <= 0)
            return false;
        return SetData(buffer.data(), nDecoded);
    }
    catch (...)
    {
        ThreadCancel::PassOn();
        ThrowLoadError();
    }
}

XMLDataWrapper* BinaryDataEventPacket::DumpEventPacket()
{
    try
    {
        std::string strText = DumpTextStart();
        AppendTextField(strText, kDataIdentifierField, m_DataIdentifier);
        AppendBinaryField(strText, kContainedData, m_data.data(), static_cast<LONG>(m_data.size()));
        return FinishDumpText(std::move(strText));
    }
    catch (...)
    {
        ThreadCancel::PassOn();
        ThrowDumpError();
    }
}

bool BinaryDataEventPacket::SetData(const BYTE* pData, LONG nLen)
{
    if (pData == nullptr || nLen < 1)
    {
        SetLastError(-1, "Invalid binary data: %d bytes at %p", static_cast<int>(nLen),
                     static_cast<const void*>(pData));
        return false;
    }
    try
    {
        // Copied aside first: pData may point into the bytes being replaced.
        std::vector<BYTE> newData(pData, pData + nLen);
        m_data.swap(newData);
        return true;
    }
    catch (...)
    {
        ThreadCancel::PassOn();
        SetLastError(-1, "Cannot hold %d bytes of binary data", static_cast<int>(nLen));
        return false;
    }
}

LONG BinaryDataEventPacket::GetData(BYTE*& pData)
{
    pData = m_data.empty() ? nullptr : m_data.data();
    return static_cast<LONG>(m_data.size());
}

LONG BinaryDataEventPacket::GetData(BYTE*& pData, LONG nOffset, LONG nLength)
{
    pData = nullptr;
    if (nOffset < 0 || nLength < 0)
        return 0;
    if (static_cast<int64_t>(nOffset) >= static_cast<int64_t>(m_data.size()) ||
        static_cast<int64_t>(nOffset) + nLength > static_cast<int64_t>(m_data.size()))
        return 0;
    pData = m_data.data() + nOffset;
    return nLength;
}

LONG BinaryDataEventPacket::GetDataSize()
{
    return static_cast<LONG>(m_data.size());
}
