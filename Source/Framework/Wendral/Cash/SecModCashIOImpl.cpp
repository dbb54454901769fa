#include "SecModCashIOImpl.h"

#include <cstring>

#include "CashDevice.h"
#include "DevicePacket.h"
#include "DeviceThreadBase.h"
#include "ThesselFactory.h"
#include "ThreadCancel.h"

#define SECMOD_LOG(level, ...) Log(level, __LINE__, __VA_ARGS__)

SecModCashIOImpl::SecModCashIOImpl(CashDevice* pParent) : DeviceID(0), m_parent(pParent)
{
    SetCaptureName("SecModCashIOImpl");
}

SecModCashIOImpl::~SecModCashIOImpl()
{
    ClearSimpleDeviceCommands();
}

void SecModCashIOImpl::SetDeviceID(char cDevId)
{
    DeviceID = cDevId;
}

void SecModCashIOImpl::AddSimpleDeviceCommand(const zelkString& sCommandName, char cmd)
{
    try
    {
        std::lock_guard<std::mutex> guard(m_CommandLock);
        m_SimplCashDeviceCommands[sCommandName] = SimpleCommandDef{DeviceID, cmd};
    }
    catch (...)
    {
        ThreadCancel::PassOn();
    }
}

void SecModCashIOImpl::ClearSimpleDeviceCommands()
{
    std::lock_guard<std::mutex> guard(m_CommandLock);
    m_SimplCashDeviceCommands.clear();
}

long SecModCashIOImpl::SendSimpleDeviceCommand(const zelkString& sCommandName)
{
    SimpleCommandDef def{0, 0};
    try
    {
        std::lock_guard<std::mutex> guard(m_CommandLock);
        auto it = m_SimplCashDeviceCommands.find(sCommandName);
        if (it == m_SimplCashDeviceCommands.end())
        {
            SECMOD_LOG(2, "Device Command Not Found: %s", sCommandName.c_str());
            return 0;
        }
        def = it->second;
    }
    catch (...)
    {
        ThreadCancel::PassOn();
        SECMOD_LOG(2, "UnhandledException in SendDeviceCommand");
        return 0;
    }
    SendCommand2CAD(def.CashDeviceID, def.CashDeviceCmd);
    return 1;
}

long SecModCashIOImpl::SendDeviceCommand(char Command, unsigned char* message, int nLength)
{
    SendMsg2CAD(DeviceID, Command, message, nLength);
    return 1;
}

bool SecModCashIOImpl::PostCommand(char Peripheral, char Command, const unsigned char* pData, int nData)
{
    if (nData < 0 || nData > kMaxCommandData || (nData > 0 && pData == nullptr))
    {
        // Never cut: a command the board would refuse is not sent at all.
        SECMOD_LOG(2, "Device Command Message Refused, %d data bytes: Peripheral %c, Command %c", nData, Peripheral,
                   Command);
        return false;
    }
    DeviceThreadBase* pThread = m_parent->GetControllingSource();
    const zelkString sSource = pThread != nullptr ? pThread->GetThreadUniqueName() : zelkString();
    DevicePacket* pPacket = ThesselFactory::GetThesselFactory()->GetNewDevicePacket(sSource.c_str());
    pPacket->SetPacketID(EventPacket::DEVICE_DATA_PACKET_ID);
    DevicePacket::DataMsgStr* pMsg = pPacket->GetContainedData();
    std::memset(pMsg, 0, sizeof(*pMsg));
    pMsg->DeviceAddress = kCashPort;
    pMsg->DeviceCommand = 6;
    pMsg->DataLength = static_cast<uint8_t>(nData + 2);
    pMsg->DeviceData[0] = static_cast<uint8_t>(Peripheral);
    pMsg->DeviceData[1] = static_cast<uint8_t>(Command);
    if (nData > 0)
        std::memcpy(pMsg->DeviceData + 2, pData, static_cast<size_t>(nData));
    m_parent->SendMessageToDevice(pPacket, "");
    return true;
}

void SecModCashIOImpl::SendMsg2CAD(char Peripheral, char Command, unsigned char* message, int nLength)
{
    const int nData = nLength - 2;
    const char cFirst = (nData > 0 && message != nullptr) ? static_cast<char>(message[0]) : 0;
    if (m_parent == nullptr)
    {
        SECMOD_LOG(2, "Device Command Message Ignored, Parent not set properly: Peripheral %c, Command %c Message[0] %c",
                   Peripheral, Command, cFirst);
        return;
    }
    try
    {
        if (m_parent->GetHardwarePortOffline())
        {
            SECMOD_LOG(3,
                       "Device Command Message Ignored, Security Module offline: Peripheral %c, Command %c Message[0] %c",
                       Peripheral, Command, cFirst);
            return;
        }
        if (!PostCommand(Peripheral, Command, message, nData))
            return;
        const zelkString sShown = nData > 0 ? SupportFunc::FormatStringForDataCapture(
                                                  reinterpret_cast<const char*>(message),
                                                  static_cast<int>(strnlen(reinterpret_cast<const char*>(message),
                                                                           static_cast<size_t>(nData))))
                                            : zelkString();
        SECMOD_LOG(4, "SendMsg2CAD     Periph - %c     Command - %c  Msg - %s", Peripheral, Command, sShown.c_str());
    }
    catch (...)
    {
        ThreadCancel::PassOn();
        SECMOD_LOG(1, "Unknown Exception Occured in SendMsg2CAD: %s", m_parent->GetUniqueName().c_str());
        m_parent->SetLastError(-1, "Unknown Exception Occured in SendMsg2CAD");
    }
}

void SecModCashIOImpl::SendCommand2CAD(char Peripheral, char Command)
{
    if (m_parent == nullptr)
    {
        SECMOD_LOG(2, "Device Command Message Ignored, Parent not set properly: Peripheral %c, Command %c", Peripheral,
                   Command);
        return;
    }
    try
    {
        if (m_parent->GetHardwarePortOffline())
        {
            SECMOD_LOG(3, "Device Command Message Ignored, Security Module offline: Peripheral %c, Command %c",
                       Peripheral, Command);
            return;
        }
        if (PostCommand(Peripheral, Command, nullptr, 0))
            SECMOD_LOG(4, "SendCommand2CAD     Periph - %c     Command - %c", Peripheral, Command);
    }
    catch (...)
    {
        ThreadCancel::PassOn();
        SECMOD_LOG(1, "Unknown Exception Occured in SendMsg2CAD: %s", m_parent->GetUniqueName().c_str());
        m_parent->SetLastError(-1, "Unknown Exception Occured in SendMsg2CAD");
    }
}

void SecModCashIOImpl::OpenPort()
{
    if (m_parent != nullptr)
        m_parent->OpenSecurityModulePort(kCashPort, 10, 5, 2, 1);
}

void SecModCashIOImpl::SetTargetThreadID(zelkString sTargetThread)
{
    m_sTargetThread = sTargetThread;
}

zelkString SecModCashIOImpl::GetTargetThread()
{
    return m_sTargetThread;
}
