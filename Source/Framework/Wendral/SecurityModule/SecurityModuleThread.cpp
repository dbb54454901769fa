#include "SecurityModuleThread.h"

#include <cstdarg>
#include <cstring>
#include <memory>

#include "CaptureSupport.h"
#include "DevicePacket.h"
#include "EventPacket.h"
#include "ThesselFactory.h"

#define SECMOD_THREAD_LOG(level, ...) Log(level, __LINE__, __VA_ARGS__)

namespace
{

// Board commands of the port set-up and of packet data.
const unsigned char kSecModInitPort = 1;
const unsigned char kSecModOpenPort = 2;
const unsigned char kSecModClosePort = 3;
const unsigned char kSecModPacketData = 6;

} // namespace

SecurityModuleThread::SecurityModuleThread() : m_bSystemMode(false), m_bIsConnected(false)
{
    GenerateClassName("SecurityModuleThread");
    for (PortConfigurationStruct& port : PortConfig)
        port = PortConfigurationStruct{false, false, zelkString(), nullptr, nullptr};
}

SecurityModuleThread::~SecurityModuleThread()
{
    ClearPortConfig();
    for (EventPacket* pPacket : m_pendingPackets)
        delete pPacket;
    m_pendingPackets.clear();
}

void SecurityModuleThread::Log(int nLevel, unsigned int nLine, const char* szFormat, ...)
{
    CaptureSupport* pCapture = GetCaptureSupport();
    if (pCapture == nullptr)
        return;
    char szText[1024];
    va_list args;
    va_start(args, szFormat);
    vsnprintf(szText, sizeof(szText), szFormat, args);
    va_end(args);
    pCapture->CaptureExt(static_cast<CaptureLevelType::ContainedValues>(nLevel), 0, __FILE__, nLine, "%s", szText);
}

void SecurityModuleThread::Initialize()
{
    try
    {
        m_bSystemMode = GetInitializeString() == "SYSTEM";
        SECMOD_THREAD_LOG(3, m_bSystemMode ? "Initializing security module thread in SYSTEM mode."
                                           : "Initializing security module thread in USER mode.");
    }
    catch (...)
    {
    }
    InitializePortConfiguration(PortConfig);
}

void SecurityModuleThread::InitializePortConfiguration(PortConfigurationStruct* pPorts)
{
    for (int nPort = 0; nPort < kPortCount; ++nPort)
    {
        pPorts[nPort].IsSystemPort = nPort == 0;
        pPorts[nPort].IsUserPort = nPort != 0;
        pPorts[nPort].strOwnerThreadName.clear();
        delete pPorts[nPort].pLastInitPortPacket;
        delete pPorts[nPort].pLastOpenPortPacket;
        pPorts[nPort].pLastInitPortPacket = nullptr;
        pPorts[nPort].pLastOpenPortPacket = nullptr;
    }
}

void SecurityModuleThread::HandleEvent(EventPacket*) {}

void SecurityModuleThread::ThreadQueueImpl()
{
    for (;;)
    {
        EventPacket* pEvent = m_Eventque.dequeue(true);
        if (pEvent == nullptr)
            continue;
        try
        {
            if (!HandleQueuedPacket(pEvent))
                break;
        }
        catch (...)
        {
            SECMOD_THREAD_LOG(1, "Unhandled exception in SecurityModuleThread::ThreadQueueImpl()");
        }
    }
}

bool SecurityModuleThread::HandleQueuedPacket(EventPacket* pEvent)
{
    const zelkString strId = pEvent->GetPacketID();
    if (strId == EventPacket::SHUTDOWN_PACKET_ID)
    {
        SECMOD_THREAD_LOG(3, "Shutting down...");
        CloseSecurityModulePorts();
        delete pEvent;
        return false;
    }
    if (strId == EventPacket::DEVICE_DATA_PACKET_ID)
    {
        DevicePacket* pDevice = dynamic_cast<DevicePacket*>(pEvent);
        if (pDevice == nullptr)
            delete pEvent;
        else
            HandleDevicePacket(pDevice);
        return true;
    }
    if (strId == EventPacket::COMM_DATA_RECEIVED_PACKET_ID)
    {
        DevicePacket* pDevice = dynamic_cast<DevicePacket*>(pEvent);
        if (pDevice == nullptr)
            delete pEvent;
        else
            ProcessIncomingVraxMessage(pDevice);
        return true;
    }
    std::unique_ptr<EventPacket> pHeld(pEvent);
    if (strId == EventPacket::COMM_CONNECTED_PACKET_ID)
    {
        SECMOD_THREAD_LOG(2, "SecurityModuleThread:EventPacket::COMM_CONNECTED_PACKET_ID");
        while (!m_pendingPackets.empty())
        {
            SECMOD_THREAD_LOG(2, "SecurityModuleThread:Posting Queuued Message");
            EventPacket* pPending = m_pendingPackets.front();
            m_pendingPackets.pop_front();
            PostMessage(pPending, false);
        }
        m_bIsConnected = true;
        InitializeSecurityModulePorts();
        NotifyDevicesConnected();
    }
    else if (strId == EventPacket::COMM_DISCONNECTED_PACKET_ID)
    {
        SECMOD_THREAD_LOG(2, "SecurityModuleThread:EventPacket::COMM_DISCONNECTED_PACKET_ID");
        m_bIsConnected = false;
        NotifyDevicesDisconnected();
    }
    else if (strId == REFRESH_CONTAINERS_EVENT)
        RefreshContainers();
    else
        SECMOD_THREAD_LOG(4, "Security module thread ignoring packet ID = %s", strId.c_str());
    return true;
}

void SecurityModuleThread::HandleDevicePacket(DevicePacket* pPacket)
{
    const DevicePacket::DataMsgStr* pMsg = pPacket->GetContainedData();
    const unsigned char uPort = pMsg->DeviceAddress;
    const unsigned char uCommand = pMsg->DeviceCommand;
    if (uPort >= kPortCount)
    {
        SECMOD_THREAD_LOG(4, "Device Data Event Ignored - Device = %d, Command = %d", uPort, uCommand);
        delete pPacket;
        return;
    }
    // The board takes 1 to 120 bytes of packet data; anything else is refused whole.
    if (uCommand == kSecModPacketData && (pMsg->DataLength < 1 || pMsg->DataLength > kMaxPacketData))
    {
        SECMOD_THREAD_LOG(1, "Invalid message length ( %d ) in VRAX_DC_PACKET_DATA packet", pMsg->DataLength);
        delete pPacket;
        return;
    }
    const zelkString strSource = pPacket->GetSourceName();
    ThreadBase* pRoot = GetRootThread();
    if (pRoot != nullptr && pRoot->GetProxyThreadPtr(strSource, GetUniqueName()) != nullptr)
    {
        PortConfigurationStruct& port = PortConfig[uPort];
        if (port.strOwnerThreadName.empty())
        {
            port.strOwnerThreadName = strSource;
            NotifyCurrentStatus(uPort);
        }
        else if (port.strOwnerThreadName != strSource)
        {
            SECMOD_THREAD_LOG(4, "Security Module port already in use: old = %s, new = %s",
                              port.strOwnerThreadName.c_str(), strSource.c_str());
            if (uCommand == kSecModInitPort || uCommand == kSecModOpenPort)
            {
                port.strOwnerThreadName = strSource;
                NotifyCurrentStatus(uPort);
            }
        }
    }
    PortConfigurationStruct& port = PortConfig[uPort];
    if (port.IsUserPort)
    {
        if (uCommand == kSecModInitPort)
        {
            delete port.pLastInitPortPacket;
            port.pLastInitPortPacket = pPacket->ClonePacket();
        }
        else if (uCommand == kSecModOpenPort)
        {
            delete port.pLastOpenPortPacket;
            port.pLastOpenPortPacket = pPacket->ClonePacket();
        }
        else if (uCommand == kSecModClosePort)
        {
            delete port.pLastInitPortPacket;
            delete port.pLastOpenPortPacket;
            port.pLastInitPortPacket = nullptr;
            port.pLastOpenPortPacket = nullptr;
        }
    }
    if (m_bIsConnected)
        SendVraxMessage(pPacket);
    else
        m_pendingPackets.push_back(pPacket);
}

bool SecurityModuleThread::SendVraxMessage(DevicePacket* pPacket)
{
    if (pPacket == nullptr)
        return false;
    pPacket->SetPacketID(EventPacket::COMM_SEND_DATA_PACKET_ID);
    pPacket->SetSourceName(GetUniqueName().c_str());
    PostChildMessage("", pPacket, false);
    return true;
}

bool SecurityModuleThread::ProcessIncomingVraxMessage(DevicePacket* pPacket)
{
    if (pPacket == nullptr)
        return false;
    const DevicePacket::DataMsgStr* pMsg = pPacket->GetContainedData();
    const unsigned char uPort = pMsg->DeviceAddress;
    if ((uPort == 0 || uPort == 6 || uPort == 16) && pMsg->DeviceCommand == kSecModPacketData &&
        pMsg->DataLength > 2 && pMsg->DeviceData[0] == 'z' && pMsg->DeviceData[1] == 'E')
    {
        SECMOD_THREAD_LOG(8, "Security Module Log:%.*s", static_cast<int>(pMsg->DataLength), pMsg->DeviceData);
        delete pPacket;
        return false;
    }
    pPacket->SetPacketID(EventPacket::DEVICE_DATA_PACKET_ID);
    pPacket->SetSourceName(GetUniqueName().c_str());
    if (uPort >= kPortCount)
    {
        delete pPacket;
        return true;
    }
    PostProxyMessage(PortConfig[uPort].strOwnerThreadName.c_str(), pPacket);
    return true;
}

DevicePacket* SecurityModuleThread::NewBoardPacket(const char* szPacketId, unsigned char uPort, unsigned char uCommand)
{
    DevicePacket* pPacket = ThesselFactory::GetThesselFactory()->GetNewDevicePacket(GetUniqueName().c_str());
    pPacket->SetPacketID(szPacketId);
    DevicePacket::DataMsgStr* pMsg = pPacket->GetContainedData();
    std::memset(pMsg, 0, sizeof(*pMsg));
    pMsg->DeviceAddress = uPort;
    pMsg->DeviceCommand = uCommand;
    return pPacket;
}

void SecurityModuleThread::InitializeSecurityModulePorts()
{
    if (m_bSystemMode)
        return;
    for (int nPort = 0; nPort < kPortCount; ++nPort)
    {
        PortConfigurationStruct& port = PortConfig[nPort];
        if (!port.IsUserPort)
            continue;
        if (!port.strOwnerThreadName.empty())
        {
            for (EventPacket* pSaved : {port.pLastInitPortPacket, port.pLastOpenPortPacket})
            {
                if (pSaved != nullptr)
                    SendVraxMessage(dynamic_cast<DevicePacket*>(pSaved->ClonePacket()));
            }
        }
        else
            SendVraxMessage(NewBoardPacket(EventPacket::DEVICE_DATA_PACKET_ID, static_cast<unsigned char>(nPort),
                                           kSecModClosePort));
    }
}

void SecurityModuleThread::CloseSecurityModulePorts()
{
    if (m_bSystemMode)
        return;
    for (int nPort = 0; nPort < kPortCount; ++nPort)
    {
        if (PortConfig[nPort].IsUserPort)
            SendVraxMessage(NewBoardPacket(EventPacket::DEVICE_DATA_PACKET_ID, static_cast<unsigned char>(nPort),
                                           kSecModClosePort));
    }
}

void SecurityModuleThread::ClearPortConfig()
{
    for (PortConfigurationStruct& port : PortConfig)
    {
        port.strOwnerThreadName.clear();
        if (port.IsUserPort)
        {
            delete port.pLastInitPortPacket;
            delete port.pLastOpenPortPacket;
            port.pLastInitPortPacket = nullptr;
            port.pLastOpenPortPacket = nullptr;
        }
    }
}

void SecurityModuleThread::PostToOwner(unsigned char uPort, const char* szPacketId)
{
    PostProxyMessage(PortConfig[uPort].strOwnerThreadName.c_str(), NewBoardPacket(szPacketId, 0, 0));
}

void SecurityModuleThread::NotifyDevicesConnected()
{
    SECMOD_THREAD_LOG(2, "SecurityModuleThread:EventPacket::NotifyDevicesConnected()");
    for (int nPort = 0; nPort < kPortCount; ++nPort)
    {
        if (PortConfig[nPort].strOwnerThreadName.empty())
            continue;
        SECMOD_THREAD_LOG(2, "SecurityModuleThread:EventPacket::NotifyDevicesConnected() Post Connected : %u:'%s' ",
                          static_cast<unsigned>(nPort), PortConfig[nPort].strOwnerThreadName.c_str());
        PostToOwner(static_cast<unsigned char>(nPort), EventPacket::DEVICE_CONNECTED_PACKET_ID);
    }
}

void SecurityModuleThread::NotifyDevicesDisconnected()
{
    SECMOD_THREAD_LOG(2, "SecurityModuleThread:EventPacket::NotifyDevicesDisconnected()");
    for (int nPort = 0; nPort < kPortCount; ++nPort)
    {
        if (!PortConfig[nPort].strOwnerThreadName.empty())
            PostToOwner(static_cast<unsigned char>(nPort), EventPacket::DEVICE_DISCONNECTED_PACKET_ID);
    }
}

void SecurityModuleThread::NotifyCurrentStatus(unsigned char uPort)
{
    SECMOD_THREAD_LOG(2, "SecurityModuleThread:EventPacket::NotifyCurrentStatus( %u )", uPort);
    PostToOwner(uPort, m_bIsConnected ? EventPacket::DEVICE_CONNECTED_PACKET_ID
                                      : EventPacket::DEVICE_DISCONNECTED_PACKET_ID);
}

extern "C" __attribute__((visibility("default"))) ThreadBase* CreateNewSecurityModuleThread()
{
    return new SecurityModuleThread();
}
