#include "SerialCashIOImpl.h"

#include <memory>

#include "CashDevice.h"
#include "EventPacket.h"
#include "ParameterList.h"
#include "SerialDataPacket.h"
#include "ThesselFactory.h"
#include "ThreadCancel.h"

#define SERIAL_CASH_LOG(level, ...) Log(level, __LINE__, __VA_ARGS__)

namespace
{

// An entry's value as the text a packet property carries.
zelkString SerialCashParameterText(const ParameterList::ParameterDataType& item)
{
    zelkString sText;
    switch (item.dcType)
    {
    case ParameterList::dcLong:
        sText.Format("%ld", static_cast<long>(item.lValue));
        break;
    case ParameterList::dcInt:
        sText.Format("%d", item.iValue);
        break;
    case ParameterList::dcBool:
        sText = item.bValue ? "true" : "false";
        break;
    case ParameterList::dcDouble:
        sText.Format("%g", item.dValue);
        break;
    case ParameterList::dcChar:
        sText.Format("%c", item.cValue);
        break;
    case ParameterList::dcFixedChar:
        sText = item.tcValue != nullptr ? item.tcValue : "";
        break;
    default:
        sText = item.strValue;
        break;
    }
    return sText;
}

} // namespace

SerialCashIOImpl::SerialCashIOImpl(CashDevice* pParent)
    : m_DuplicatesAllowed(true), m_lResponseTimeout(0), m_lMaxRetryCount(5), DeviceId(0), m_parent(pParent)
{
    SetCaptureName("SerialCashIOImpl");
}

SerialCashIOImpl::~SerialCashIOImpl() {}

zelkString SerialCashIOImpl::MessageHex(const unsigned char* message, int nLength)
{
    zelkString sHex;
    if (message != nullptr && nLength > 0)
        m_supportFunc.DecodeBinaryData(sHex, message, nLength, false);
    return sHex;
}

SerialDataPacket* SerialCashIOImpl::CreateSerialDataPacket(char Command, unsigned char* message, int nLength,
                                                           long timeOut)
{
    SerialDataPacket* pPacket = nullptr;
    try
    {
        std::vector<BYTE> buffer;
        if (Command != 0)
            buffer.push_back(static_cast<BYTE>(Command));
        if (message != nullptr && nLength > 0)
            buffer.insert(buffer.end(), message, message + nLength);
        pPacket = ThesselFactory::GetThesselFactory()->GetNewSerialDataPacket();
        pPacket->SetPacketID(EventPacket::COMM_SEND_DATA_PACKET_ID);
        pPacket->setResponseTimeout(timeOut);
        if (!buffer.empty())
            pPacket->SetData(buffer.data(), static_cast<LONG>(buffer.size()));
    }
    catch (...)
    {
        ThreadCancel::PassOn();
    }
    return pPacket;
}

SerialDataPacket* SerialCashIOImpl::BuildSerialDataPacket(char Command, unsigned char* message, int nLength)
{
    try
    {
        if (m_parent == nullptr)
        {
            SERIAL_CASH_LOG(2, "BuildSerialDataPacket returning NULL %s; parent not set",
                            MessageHex(message, nLength).c_str());
            return nullptr;
        }
        if (m_parent->GetHardwarePortOffline())
        {
            SERIAL_CASH_LOG(2, "BuildSerialDataPacket returning NULL %s; Port offline",
                            MessageHex(message, nLength).c_str());
            return nullptr;
        }
        SerialDataPacket* pPacket = CreateSerialDataPacket(Command, message, nLength, m_lResponseTimeout);
        if (pPacket == nullptr)
            return nullptr;
        pPacket->setDuplicateAllowed(m_DuplicatesAllowed);
        pPacket->setMaxRetryCount(m_lMaxRetryCount);
        pPacket->SetSourceName(m_parent->GetUniqueName().c_str());
        return pPacket;
    }
    catch (...)
    {
        ThreadCancel::PassOn();
        SERIAL_CASH_LOG(2, "Unhandled Exception in BuildSerialDataPacket!!!");
    }
    return nullptr;
}

long SerialCashIOImpl::SendBuiltPacket(SerialDataPacket* pPacket)
{
    try
    {
        if (m_sThreadId.empty())
        {
            SERIAL_CASH_LOG(2, "Request ignored...thread id not set yet.");
            delete pPacket;
            return 1;
        }
        m_parent->SendMessageToSerialPort(pPacket, m_sThreadId);
        return 1;
    }
    catch (...)
    {
        ThreadCancel::PassOn();
        SERIAL_CASH_LOG(2, "Unhandled Exception in SendSimpleDeviceCommand!!!");
    }
    return 0;
}

long SerialCashIOImpl::SendDeviceCommand(char Command, unsigned char* message, int nLength)
{
    SerialDataPacket* pPacket = BuildSerialDataPacket(Command, message, nLength);
    return pPacket == nullptr ? 0 : SendBuiltPacket(pPacket);
}

long SerialCashIOImpl::SendDeviceCommandWithExtraInfo(char Command, unsigned char* message, int nLength,
                                                      ParameterList* pParms)
{
    SerialDataPacket* pPacket = BuildSerialDataPacket(Command, message, nLength);
    if (pPacket == nullptr)
        return 0;
    try
    {
        for (unsigned int n = 0; pParms != nullptr && n < pParms->size(); ++n)
        {
            const ParameterList::ParameterDataType* pItem = pParms->ItemData(n);
            if (pItem != nullptr)
                pPacket->SetCustomProperty(pItem->ElementName.c_str(), SerialCashParameterText(*pItem).c_str());
        }
    }
    catch (...)
    {
        ThreadCancel::PassOn();
        SERIAL_CASH_LOG(2, "Unhandled Exception in SendSimpleDeviceCommand!!!");
        delete pPacket;
        return 0;
    }
    return SendBuiltPacket(pPacket);
}

long SerialCashIOImpl::PollDeviceCommand(char Command, unsigned char* message, int nLength, bool bSendChangedOnly,
                                         bool bResendOnError, long lInterval, long timeout)
{
    SerialDataPacket* pPacket = BuildSerialDataPacket(Command, message, nLength);
    if (pPacket == nullptr)
        return 0;
    pPacket->setPollingSettings(true, bSendChangedOnly, bResendOnError, lInterval);
    pPacket->setPollTimeout(timeout);
    return SendBuiltPacket(pPacket);
}

long SerialCashIOImpl::SendSimpleDeviceCommand(const zelkString& sCommandName)
{
    try
    {
        if (m_parent == nullptr || m_parent->GetHardwarePortOffline())
        {
            SERIAL_CASH_LOG(4, "Serial Cash Command Ignored: Port offline. %s ", sCommandName.c_str());
            return 0;
        }
        char cmd = 0;
        for (const CommandMapstr& entry : m_SimplCashDeviceCommands)
        {
            if (entry.sCommand == sCommandName)
            {
                cmd = entry.cmd;
                break;
            }
        }
        if (cmd == 0)
            return 0;
        SerialDataPacket* pPacket =
            ThesselFactory::GetThesselFactory()->GetNewSerialDataPacket(EventPacket::COMM_SEND_DATA_PACKET_ID,
                                                                        m_parent->GetUniqueName().c_str());
        pPacket->setResponseTimeout(m_lResponseTimeout);
        pPacket->setDuplicateAllowed(m_DuplicatesAllowed);
        pPacket->setMaxRetryCount(m_lMaxRetryCount);
        const BYTE byte = static_cast<BYTE>(cmd);
        pPacket->SetData(&byte, 1);
        return SendBuiltPacket(pPacket);
    }
    catch (...)
    {
        ThreadCancel::PassOn();
        SERIAL_CASH_LOG(2, "Unhandled Exception in SendSimpleDeviceCommand!!!");
    }
    return 0;
}

void SerialCashIOImpl::AddSimpleDeviceCommand(const zelkString& sCommandName, char cmd)
{
    m_SimplCashDeviceCommands.push_back(CommandMapstr{sCommandName, cmd});
}

void SerialCashIOImpl::ClearSimpleDeviceCommands()
{
    m_SimplCashDeviceCommands.clear();
}

void SerialCashIOImpl::SetDeviceID(char cDevId)
{
    DeviceId = cDevId;
}

void SerialCashIOImpl::SetDuplicatesAllowed(bool bAllowed)
{
    m_DuplicatesAllowed = bAllowed;
}

void SerialCashIOImpl::SetResponseTimeout(long timeout)
{
    m_lResponseTimeout = timeout;
}

void SerialCashIOImpl::SetMaxRetryCount(long maxretry)
{
    m_lMaxRetryCount = maxretry;
}

void SerialCashIOImpl::OpenPort() {}

void SerialCashIOImpl::SetTargetThreadID(zelkString sTargetThread)
{
    m_sThreadId = sTargetThread;
}

zelkString SerialCashIOImpl::GetTargetThread()
{
    return m_sThreadId;
}
