#include "SecurityModuleThread.h"

#include <cstdarg>

#include <cstring>
#include <memory>
#include <mutex>

#include "CaptureSupport.h"
#include "DevicePacket.h"
#include "EventPacket.h"
#include "OptionView.h"
#include "SupportFunc.h"
#include "ThesselFactory.h"
#include "ThreadCancel.h"
#include "TimerEventPacket.h"
#include "TimerSupport.h"
#include "Win32EventHandles.h"
#include "Torvik.h"

#define SECMOD_THREAD_LOG(level, ...) Log(level, __LINE__, __VA_ARGS__)

namespace
{

// Board commands of the port set-up and of packet data.
const unsigned char kSecModInitPort = 1;
const unsigned char kSecModOpenPort = 2;
const unsigned char kSecModClosePort = 3;
const unsigned char kSecModPacketData = 6;

} // namespace

SecurityModuleThread::SecurityModuleThread()
    : m_bSystemMode(false), m_bIsConnected(false), m_bSecurityModuleCommandTrace_Enable(false),
      m_bSecurityModuleCommandTrace_SuppressRepeatedPollData(false), m_bEnableCashHardwareTracing(false),
      m_bLimitSecurityModulePorts(false), m_nLimitedPortNumber(kHighestPort), m_nAlternatePortNumber(kHighestPort),
      m_nPendingLimit(kDefaultPendingLimit), m_bAwaitingProxies(false), m_bShutdownTimerArmed(false)
{
    GenerateClassName("SecurityModuleThread");
    RunsOnTime();
    for (PortConfigurationStruct& port : PortConfig)
        port = PortConfigurationStruct{false, false, zelkString(), nullptr, nullptr};
}

SecurityModuleThread::~SecurityModuleThread()
{
    ClearPortConfig();
    while (EventPacket* pPacket = m_pendingPackets.dequeue(false))
        delete pPacket;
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
    m_bSecurityModuleCommandTrace_Enable = false;
    m_bSecurityModuleCommandTrace_SuppressRepeatedPollData = false;
    m_bEnableCashHardwareTracing = false;
    try
    {
        m_bSystemMode = GetInitializeString() == "SYSTEM";
        SECMOD_THREAD_LOG(3, m_bSystemMode ? "Initializing security module thread in SYSTEM mode."
                                           : "Initializing security module thread in USER mode.");
        ReadOptions();
    }
    catch (...)
    {
        ThreadCancel::PassOn();
    }
    InitializePortConfiguration(PortConfig);
}

void SecurityModuleThread::ReadOptions()
{
    ValueLookupBase* pStore = Torvik::GetSystemConfigOptions();
    OptionView options;
    if (pStore == nullptr || !options.Initialize("SupportAndAnalysisOptions", pStore))
        return;
    m_bSecurityModuleCommandTrace_Enable = options.GetOptionBool("SecurityModuleCommandTrace_Enable");
    m_bSecurityModuleCommandTrace_SuppressRepeatedPollData =
        options.GetOptionBool("SecurityModuleCommandTrace_SuppressRepeatedPollData");
    m_bEnableCashHardwareTracing = options.GetOptionBool("EnableCashHardwareTracing");
    m_bLimitSecurityModulePorts = options.GetOptionBool("LimitSecurityModulePorts");
    if (m_bLimitSecurityModulePorts)
        ParsePortLimit(GetInitializeString());
}

void SecurityModuleThread::ParsePortLimit(const zelkString& strInitialize)
{
    int nLimited = m_nLimitedPortNumber;
    int nAlternate = m_nAlternatePortNumber;
    const size_t nColon = strInitialize.find(':');
    if (nColon != zelkString::npos && nColon > 0 && nColon < strInitialize.size())
    {
        const int nBefore = SupportFunc::GetIntValue(zelkString(strInitialize.substr(0, nColon)));
        const int nAfter = SupportFunc::GetIntValue(zelkString(strInitialize.substr(nColon + 1)));
        if (nBefore > 0)
            nLimited = nBefore;
        if (nAfter > 0)
            nAlternate = nAfter;
    }
    else
    {
        const int nWhole = SupportFunc::GetIntValue(strInitialize);
        if (nWhole > 0)
            nLimited = nAlternate = nWhole;
    }
    // Only board ports can be served: a number past the port table is refused, the
    // default kept.
    for (int* pNumber : {&nLimited, &nAlternate})
    {
        if (*pNumber > kHighestPort)
        {
            SECMOD_THREAD_LOG(1, "Security Controller port limit refused, %d is not a board port (0 to %d)", *pNumber,
                              kHighestPort);
            *pNumber = kHighestPort;
        }
    }
    m_nLimitedPortNumber = nLimited;
    m_nAlternatePortNumber = nAlternate;
    SECMOD_THREAD_LOG(3, "Security Controller interface limited to port = %d, with alternate of %d",
                      m_nLimitedPortNumber, m_nAlternatePortNumber);
}

bool SecurityModuleThread::IsServedPort(int nPort) const
{
    return !m_bLimitSecurityModulePorts || nPort == m_nLimitedPortNumber;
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
    {
        std::lock_guard<std::mutex> handling(m_handling);
        m_bServing = true;
    }
    for (;;)
    {
        // While proxies remain at shut-down the thread counts them again every short poll,
        // even when the timer thread, told to end at the same time, no longer answers timer
        // 101: the device threads behind them end within milliseconds of the shut-down.
        bool bQueued = true;
        if (m_bAwaitingProxies)
            bQueued = WaitForSingleObject(m_Eventque.GetWaitLockPtr(), kProxyCountPollMs) ==
                      Win32EventHandles::WAIT_SIGNALLED;
        else
            m_Eventque.WaitForQueueNotEmpty();
        // Packets leave the queue only in the hands of whoever handles packets, so that a
        // board packet posted meanwhile finds them ahead of it.
        std::unique_lock<std::mutex> handling(m_handling);
        if (!bQueued)
        {
            if (ProxiesRemain())
                continue;
            if (!HandleQueuedPacket(ThesselFactory::GetThesselFactory()->GetNewEventPacket(
                    EventPacket::SHUTDOWN_PACKET_ID, GetUniqueName().c_str())))
                break;
            continue;
        }
        EventPacket* pEvent = m_Eventque.dequeue(false);
        if (pEvent == nullptr)
            continue;
        try
        {
            if (!HandleQueuedPacket(pEvent))
                break;
        }
        catch (...)
        {
            if (ThreadCancel::Cancelling())
            {
                m_bServing = false;
                throw;
            }
            SECMOD_THREAD_LOG(1, "Unhandled exception in SecurityModuleThread::ThreadQueueImpl()");
        }
    }
    // Still held: no board packet is handled once the loop has ended.
    m_bServing = false;
}

void SecurityModuleThread::PostMessage(EventPacket* pEvent, bool bPriority)
{
    // A board packet in either direction is handled at once by the thread that posts it
    // when nothing is being handled and nothing waits in the queue: the checks, the port
    // table and the routing stay one packet at a time and in the order posted, and the
    // packet reaches the board or its owner without a wake-up of this thread. A poster
    // never waits for another's handling: it queues instead.
    if (pEvent != nullptr && IsBoardTraffic(*pEvent))
    {
        std::unique_lock<std::mutex> handling(m_handling, std::try_to_lock);
        if (handling.owns_lock() && m_bServing && !m_bAwaitingProxies && m_Eventque.getSize() == 0)
        {
            try
            {
                HandleQueuedPacket(pEvent);
            }
            catch (...)
            {
                ThreadCancel::PassOn();
                SECMOD_THREAD_LOG(1, "Unhandled exception in SecurityModuleThread::PostMessage()");
            }
            return;
        }
    }
    ThreadBase::PostMessage(pEvent, bPriority);
}

bool SecurityModuleThread::Busy()
{
    std::unique_lock<std::mutex> handling(m_handling, std::try_to_lock);
    return !handling.owns_lock() || m_Eventque.getSize() != 0;
}

bool SecurityModuleThread::IsBoardTraffic(EventPacket& packet)
{
    const zelkString strId = packet.GetPacketID();
    return (strId == EventPacket::DEVICE_DATA_PACKET_ID || strId == EventPacket::COMM_DATA_RECEIVED_PACKET_ID) &&
           dynamic_cast<DevicePacket*>(&packet) != nullptr;
}

bool SecurityModuleThread::ProxiesRemain()
{
    ThreadBase* pRoot = GetRootThread();
    return pRoot != nullptr && pRoot->GetProxyThreadCount(GetUniqueName()) > 0;
}

bool SecurityModuleThread::HandleQueuedPacket(EventPacket* pEvent)
{
    const zelkString strId = pEvent->GetPacketID();
    if (strId == EventPacket::SHUTDOWN_PACKET_ID)
    {
        delete pEvent;
        if (ProxiesRemain())
        {
            SECMOD_THREAD_LOG(3, "Waiting on proxy threads to shutdown (shutdown requested)");
            m_bAwaitingProxies = true;
            // Armed again only once it fired: the poll, as long as the timer, would
            // otherwise restart it each time just before it fires.
            TimerSupport* pTimers = GetTimerSupport();
            if (pTimers != nullptr && !m_bShutdownTimerArmed)
            {
                pTimers->SetTimerImpl(kShutdownTimerId, kShutdownPollMs, 0, 1);
                m_bShutdownTimerArmed = true;
            }
            return true;
        }
        SECMOD_THREAD_LOG(3, "Shutting down...");
        CloseSecurityModulePorts();
        return false;
    }
    if (strId == TimerEventPacket::TIMER_TRIGGERED_PACKET_ID)
    {
        TimerEventPacket* pTimer = dynamic_cast<TimerEventPacket*>(pEvent);
        if (pTimer != nullptr && pTimer->GetTimerId() == kShutdownTimerId)
        {
            m_bShutdownTimerArmed = false;
            SECMOD_THREAD_LOG(3, "Timer triggered (shutdown timer)");
            PostMessage(ThesselFactory::GetThesselFactory()->GetNewEventPacket(EventPacket::SHUTDOWN_PACKET_ID,
                                                                              GetUniqueName().c_str()),
                        true);
        }
        delete pEvent;
        return true;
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
        m_bIsConnected = true;
        InitializeSecurityModulePorts();
        NotifyDevicesConnected();
        // The held packets go to the board now, in the order they came. Posted back to this
        // thread they would follow a device's packets queued meanwhile: a held CLOSE behind
        // the INIT and OPEN that came after it leaves the port closed.
        while (EventPacket* pPending = m_pendingPackets.dequeue(false))
        {
            SECMOD_THREAD_LOG(2, "SecurityModuleThread:Posting Queuued Message");
            if (DevicePacket* pDevice = dynamic_cast<DevicePacket*>(pPending))
                SendVraxMessage(pDevice);
            else
                delete pPending;
        }
    }
    else if (strId == EventPacket::COMM_DISCONNECTED_PACKET_ID)
    {
        SECMOD_THREAD_LOG(2, "SecurityModuleThread:EventPacket::COMM_DISCONNECTED_PACKET_ID");
        m_bIsConnected = false;
        NotifyDevicesDisconnected();
    }
    else if (strId == EventPacket::COMM_DISABLE_PORT_PACKET_ID || strId == EventPacket::COMM_REENABLE_PORT_PACKET_ID)
        PassOnToChildren(strId);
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
    if (m_bLimitSecurityModulePorts && uPort != m_nLimitedPortNumber && uPort != 1)
    {
        SECMOD_THREAD_LOG(2, "Invalid port address for current configuration: Source = %s, Port = %d",
                          pPacket->GetSourceName().c_str(), uPort);
        SECMOD_THREAD_LOG(4, "Device Data Event Ignored - Device = %d, Command = %d", uPort, uCommand);
        delete pPacket;
        return;
    }
    if (uPort >= kPortCount)
    {
        SECMOD_THREAD_LOG(4, "Device Data Event Ignored - Device = %d, Command = %d", uPort, uCommand);
        delete pPacket;
        return;
    }
    // A packet the board would refuse claims nothing and is never saved or held.
    zelkString strError;
    if (!CheckPacketData(pMsg, strError))
    {
        SECMOD_THREAD_LOG(1, "Outgoing packet error: %s", strError.c_str());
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
        HoldPacket(pPacket);
}

void SecurityModuleThread::HoldPacket(DevicePacket* pPacket)
{
    // A scale polls every 250 ms: a board away for long would fill memory without a bound.
    while (m_pendingPackets.getSize() >= m_nPendingLimit)
    {
        EventPacket* pOldest = m_pendingPackets.dequeue(false);
        if (pOldest == nullptr)
            break;
        DevicePacket* pDevice = dynamic_cast<DevicePacket*>(pOldest);
        const DevicePacket::DataMsgStr* pMsg = pDevice != nullptr ? pDevice->GetContainedData() : nullptr;
        SECMOD_THREAD_LOG(1, "Held packet dropped, %u held while the board is away: port %u, command %u",
                          static_cast<unsigned>(m_nPendingLimit.load()), pMsg != nullptr ? pMsg->DeviceAddress : 0u,
                          pMsg != nullptr ? pMsg->DeviceCommand : 0u);
        delete pOldest;
    }
    m_pendingPackets.enqueue(pPacket);
}

void SecurityModuleThread::PassOnToChildren(const zelkString& strId)
{
    PostChildMessage("", ThesselFactory::GetThesselFactory()->GetNewDevicePacket(strId.c_str(), GetUniqueName().c_str()),
                     false);
}

bool SecurityModuleThread::TraceAndCheck(bool bFromBoard, DevicePacket* pPacket)
{
    const DevicePacket::DataMsgStr* pMsg = pPacket->GetContainedData();
    zelkString strTrace;
    if (m_bSecurityModuleCommandTrace_Enable)
    {
        bool bSuppress = false;
        if (!OutputSecurityModuleTraceData(bFromBoard, pMsg, strTrace, bSuppress) && !bSuppress)
            SECMOD_THREAD_LOG(7, bFromBoard ? "Incoming packet = %s\n          %s" : "Outgoing packet = %s\n            %s",
                              FormatPacketDataForCapture(pMsg).c_str(), strTrace.c_str());
    }
    // Checked whatever the trace option: a malformed packet never reaches the board or a device.
    if (CheckPacketData(pMsg, strTrace))
        return true;
    SECMOD_THREAD_LOG(1, bFromBoard ? "Incoming packet error: %s" : "Outgoing packet error: %s", strTrace.c_str());
    return false;
}

bool SecurityModuleThread::SendVraxMessage(DevicePacket* pPacket)
{
    if (pPacket == nullptr)
        return false;
    if (!TraceAndCheck(false, pPacket))
    {
        delete pPacket;
        return false;
    }
    pPacket->SetPacketID(EventPacket::COMM_SEND_DATA_PACKET_ID);
    pPacket->SetSourceName(GetUniqueName().c_str());
    PostChildMessage("", pPacket, false);
    return true;
}

bool SecurityModuleThread::ProcessIncomingVraxMessage(DevicePacket* pPacket)
{
    if (pPacket == nullptr)
        return false;
    DevicePacket::DataMsgStr* pMsg = pPacket->GetContainedData();
    if (m_bLimitSecurityModulePorts && pMsg->DeviceAddress == m_nAlternatePortNumber)
        pMsg->DeviceAddress = static_cast<unsigned char>(m_nLimitedPortNumber & 0xFF);
    const unsigned char uPort = pMsg->DeviceAddress;
    if ((uPort == 0 || uPort == 6 || uPort == 16) && pMsg->DeviceCommand == kSecModPacketData &&
        pMsg->DataLength > 2 && pMsg->DeviceData[0] == 'z' && pMsg->DeviceData[1] == 'E')
    {
        SECMOD_THREAD_LOG(8, "Security Module Log:%s", FormatPacketDataForCapture(pMsg).c_str());
        delete pPacket;
        return false;
    }
    if (m_bEnableCashHardwareTracing)
    {
        bool bFilter = false;
        bool bSuppress = false;
        zelkString strTrace;
        if (!DetectAndProcessSecModFirmwareTraceData(bFilter, pMsg, strTrace, bSuppress) && !bSuppress)
            SECMOD_THREAD_LOG(8, "CMHT:Unparsed Packet = %s %s", FormatPacketDataForCapture(pMsg).c_str(),
                              strTrace.c_str());
        if (bFilter)
        {
            delete pPacket;
            return false;
        }
    }
    if (!TraceAndCheck(true, pPacket))
    {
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
        if (!port.IsUserPort || !IsServedPort(nPort))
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
        if (PortConfig[nPort].IsUserPort && IsServedPort(nPort))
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
