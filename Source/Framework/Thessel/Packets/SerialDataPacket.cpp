#include "SerialDataPacket.h"

#include <algorithm>
#include <cstddef>
#include <limits>
#include <string>
#include <utility>

#include "ThesselFactory.h"
#include "ThreadCancel.h"
#include "XMLDataWrapper.h"

namespace
{

const char* const kSerialData = "ContainedData/SerialData";
const char* const kPortNum = "ContainedData/PortNum";
const char* const kPolling = "ContainedData/Polling";
const char* const kSendChangesOnly = "ContainedData/SendChangesOnly";
const char* const kResendOnError = "ContainedData/ResendOnError";
const char* const kPollInterval = "ContainedData/PollInterval";
const char* const kRepeatCount = "ContainedData/RepeatCount";
const char* const kResponseTimeout = "ContainedData/ResponseTimeout";
const char* const kPollTimeout = "ContainedData/PollTimeout";
const char* const kMaxRetryCount = "ContainedData/MaxRetryCount";
const char* const kDuplicateAllowed = "ContainedData/DuplicateAllowed";

} // namespace

SerialDataPacket::SerialDataPacket(HANDLE heap)
    : SerialDataPacket(heap, EventPacket::DEVICE_DATA_PACKET_ID, "Unknown")
{
}

SerialDataPacket::SerialDataPacket(HANDLE heap, const char* szSourceName)
    : SerialDataPacket(heap, EventPacket::DEVICE_DATA_PACKET_ID, szSourceName)
{
}

SerialDataPacket::SerialDataPacket(HANDLE heap, const char* szPacketId, const char* szSourceName)
    : EventPacket(heap, szPacketId, szSourceName),
      m_bPolling(false),
      m_bSendChangesOnly(false),
      m_bResendOnError(false),
      m_lPollInterval(0),
      m_lRepeatCount(0),
      m_lResponseTimeout(-1),
      m_lPollTimeout(0),
      m_lMaxRetryCount(5),
      m_bDuplicateAllowed(true)
{
    m_FrameworkClassType = "SerialDataPacket";
}

SerialDataPacket::~SerialDataPacket()
{
}

// ---- Base operations ----

EventPacket* SerialDataPacket::ClonePacket()
{
    SerialDataPacket* pClone = nullptr;
    try
    {
        ThesselFactory* pFactory = ThesselFactory::GetThesselFactory();
        if (pFactory == nullptr)
            return nullptr;
        pClone = pFactory->GetNewSerialDataPacket(GetPacketID(), GetSourceName());
        if (pClone == nullptr)
            return nullptr;
        pClone->SetData(GetData(), GetDataSize());
        pClone->SetPortNum(GetPortNum());
        pClone->setPollingSettings(m_bPolling, m_bSendChangesOnly, m_bResendOnError, m_lPollInterval);
        pClone->setResponseTimeout(m_lResponseTimeout);
        pClone->setPollTimeout(m_lPollTimeout);
        pClone->setMaxRetryCount(m_lMaxRetryCount);
        pClone->setDuplicateAllowed(m_bDuplicateAllowed);
        // A repeated polling request goes on counting in its copy; any other copy is new.
        if (m_bPolling && m_lPollInterval > 0)
            pClone->setSetRepeatCount(m_lRepeatCount);
        CopyCustomProperties(pClone);
    }
    catch (...)
    {
        ThreadCancel::PassOn();
    }
    return pClone;
}

void SerialDataPacket::GetPropertiesList(ParameterList& lstProperties)
{
    EventPacket::GetPropertiesList(lstProperties);
    zelkString strSerialData;
    if (!m_ContainedData.empty())
        m_support.DecodeBinaryData(strSerialData, GetData(), GetDataSize(), false);
    const zelkString strPortNum = GetPortNum();
    lstProperties.Add(&strSerialData, ParameterList::dcString, "SerialData");
    lstProperties.Add(&strPortNum, ParameterList::dcString, "PortNum");
    lstProperties.Add(&m_bPolling, ParameterList::dcBool, "PollingRequest");
    lstProperties.Add(&m_bSendChangesOnly, ParameterList::dcBool, "SendchangesOnly");
    lstProperties.Add(&m_bResendOnError, ParameterList::dcBool, "ResendOnError");
    lstProperties.Add(&m_lRepeatCount, ParameterList::dcLong, "RepeatCount");
    lstProperties.Add(&m_lResponseTimeout, ParameterList::dcLong, "ResponseTimeout");
    lstProperties.Add(&m_lPollTimeout, ParameterList::dcLong, "PollTimeout");
    lstProperties.Add(&m_lMaxRetryCount, ParameterList::dcLong, "MaxRetryCount");
    lstProperties.Add(&m_bDuplicateAllowed, ParameterList::dcBool, "DuplicateAllowed");
}

// The text is measured before anything is decoded, so a peer cannot make the packet take
// more than MAX_LOADED_DATA_SIZE bytes.
bool SerialDataPacket::LoadEventPacket(XMLDataWrapper* pData)
{
    if (!EventPacket::LoadEventPacket(pData))
        return false;
    try
    {
        const PacketFieldScope fields(pData);
        zelkString strPortNum;
        zelkString strError;
        if (!ReadTextField(pData, kPortNum, strPortNum, strError))
        {
            SetLastError(-1, "Cannot load the packet: %s", strError.c_str());
            return false;
        }
        const zelkString strHex = pData->GetDataStr(kSerialData, TRUE);
        const size_t nBytes = strHex.size() / 2;
        if (nBytes > static_cast<size_t>(MAX_LOADED_DATA_SIZE))
        {
            SetLastError(0, "Length greater than Data Packet Size %d",
                         static_cast<LONG>(std::min<size_t>(nBytes, std::numeric_limits<LONG>::max())));
            return false;
        }
        std::vector<BYTE> buffer(std::max<size_t>(nBytes, 1));
        const LONG nDecoded =
            nBytes > 0 ? m_support.EncodeBinaryData(strHex, buffer.data(), static_cast<LONG>(nBytes), false) : 0;
        SetData(buffer.data(), nDecoded);
        SetPortNum(strPortNum);

        const bool bPolling = pData->GetDataBool(kPolling, TRUE);
        const bool bSendChangesOnly = pData->GetDataBool(kSendChangesOnly, TRUE);
        const bool bResendOnError = pData->GetDataBool(kResendOnError, TRUE);
        const LONG lPollInterval = pData->GetDataInt(kPollInterval, TRUE);
        const LONG lRepeatCount = pData->GetDataInt(kRepeatCount, TRUE);
        m_lResponseTimeout = pData->GetDataInt(kResponseTimeout, TRUE);
        m_lPollTimeout = pData->GetDataInt(kPollTimeout, TRUE);
        m_lMaxRetryCount = pData->GetDataInt(kMaxRetryCount, TRUE);
        m_bDuplicateAllowed = pData->GetDataBool(kDuplicateAllowed, TRUE);

        setPollingSettings(bPolling, bSendChangesOnly, bResendOnError, lPollInterval);
        m_lRepeatCount = lRepeatCount;
        return true;
    }
    catch (...)
    {
        ThreadCancel::PassOn();
        ThrowLoadError();
    }
}

XMLDataWrapper* SerialDataPacket::DumpEventPacket()
{
    try
    {
        const char* const szTrue = "true";
        const char* const szFalse = "false";
        std::string strText = DumpTextStart();
        strText += "<ContainedData>";
        AppendBinaryField(strText, "SerialData", GetData(), GetDataSize());
        AppendTextField(strText, "PortNum", GetPortNum());
        AppendTextField(strText, "Polling", m_bPolling ? szTrue : szFalse);
        AppendTextField(strText, "SendChangesOnly", m_bSendChangesOnly ? szTrue : szFalse);
        AppendTextField(strText, "ResendOnError", m_bResendOnError ? szTrue : szFalse);
        AppendNumberField(strText, "PollInterval", static_cast<int32_t>(m_lPollInterval));
        AppendNumberField(strText, "RepeatCount", static_cast<int32_t>(m_lRepeatCount));
        AppendNumberField(strText, "ResponseTimeout", static_cast<int32_t>(m_lResponseTimeout));
        AppendNumberField(strText, "PollTimeout", static_cast<int32_t>(m_lPollTimeout));
        AppendNumberField(strText, "MaxRetryCount", static_cast<int32_t>(m_lMaxRetryCount));
        AppendTextField(strText, "DuplicateAllowed", m_bDuplicateAllowed ? szTrue : szFalse);
        strText += "</ContainedData>";
        return FinishDumpText(std::move(strText));
    }
    catch (...)
    {
        ThreadCancel::PassOn();
        ThrowDumpError();
    }
}

// ---- Bytes and settings ----

LONG SerialDataPacket::GetDataSize()
{
    return static_cast<LONG>(m_ContainedData.size());
}

BYTE* SerialDataPacket::GetData()
{
    return m_ContainedData.empty() ? nullptr : m_ContainedData.data();
}

void SerialDataPacket::SetData(const BYTE* pData, LONG nLength)
{
    try
    {
        if (pData != nullptr && nLength > 0)
        {
            // Through a copy: pData may point into the bytes themselves.
            std::vector<BYTE> bytes(pData, pData + nLength);
            m_ContainedData.swap(bytes);
            return;
        }
        m_ContainedData.clear();
        if (nLength < 0)
            SetLastError(0, "Negative Length for Data Packet Size %d", nLength);
    }
    catch (...)
    {
        ThreadCancel::PassOn();
        m_ContainedData.clear();
        SetLastError(0, "General Exception Setting Device Packet, Size %d", nLength);
    }
}

void SerialDataPacket::SetPortNum(const zelkString& sPortNum)
{
    m_PortNum = sPortNum;
}

zelkString SerialDataPacket::GetPortNum()
{
    return m_PortNum;
}

void SerialDataPacket::setPollingSettings(bool bPolling, bool bSendChangesOnly, bool bResendOnError,
                                          LONG lPollInterval)
{
    m_bPolling = bPolling;
    m_bSendChangesOnly = bSendChangesOnly;
    m_bResendOnError = bResendOnError;
    m_lPollInterval = lPollInterval;
    m_lRepeatCount = 0;
}

void SerialDataPacket::setSetRepeatCount(LONG lRepeatCount)
{
    m_lRepeatCount = lRepeatCount;
}

void SerialDataPacket::setResponseTimeout(LONG lResponseTimeout)
{
    m_lResponseTimeout = lResponseTimeout;
}

void SerialDataPacket::setPollTimeout(LONG lPollTimeout)
{
    m_lPollTimeout = lPollTimeout;
}

void SerialDataPacket::setMaxRetryCount(LONG lMaxRetryCount)
{
    m_lMaxRetryCount = lMaxRetryCount;
}

void SerialDataPacket::setDuplicateAllowed(bool bDuplicateAllowed)
{
    m_bDuplicateAllowed = bDuplicateAllowed;
}

bool SerialDataPacket::getPollingRequest()
{
    return m_bPolling;
}

bool SerialDataPacket::getSendchangesOnly()
{
    return m_bSendChangesOnly;
}

bool SerialDataPacket::getResendOnError()
{
    return m_bResendOnError;
}

LONG SerialDataPacket::getPollingInterval()
{
    return m_lPollInterval;
}

LONG SerialDataPacket::getRepeatCount()
{
    return m_lRepeatCount;
}

LONG SerialDataPacket::getResponseTimeout()
{
    return m_lResponseTimeout;
}

LONG SerialDataPacket::getPollTimeout()
{
    return m_lPollTimeout;
}

LONG SerialDataPacket::getMaxRetryCount()
{
    return m_lMaxRetryCount;
}

void SerialDataPacket::IncrementRepeatCount()
{
    ++m_lRepeatCount;
}

bool SerialDataPacket::getDuplicateAllowed()
{
    return m_bDuplicateAllowed;
}
