#include "DeviceThread.h"

#include <cstdarg>
#include <vector>

#include "CaptureSupport.h"
#include "ClassCreator.h"
#include "ConfigTracker.h"
#include "ConfigTypes.h"
#include "DeviceControlPacket.h"
#include "DevicePacket.h"
#include "EventPacket.h"
#include "FrameworkDeviceBase.h"
#include "NullDevice.h"
#include "SerialDataPacket.h"
#include "SyncTools.h"
#include "TimerEventPacket.h"
#include "TimerSupport.h"
#include "WendralFactory.h"

#define THREAD_TRACE(level, ...) Trace(CaptureLevelType::level, __LINE__, __VA_ARGS__)

DeviceThread::DeviceThread()
    : m_Impl(nullptr), m_nRepostPauseMs(kDefaultShutdownRepostPauseMs), m_nRepostLimit(kDefaultShutdownRepostLimit)
{
    GenerateClassName("DeviceThread");
}

DeviceThread::~DeviceThread()
{
    delete m_Impl;
    m_Impl = nullptr;
}

void DeviceThread::Trace(CaptureLevelType::ContainedValues eLevel, unsigned int nLine, const char* szFormat, ...)
{
    va_list args;
    va_start(args, szFormat);
    zelkString strText;
    strText.FormatWithArgumentList(szFormat, args);
    va_end(args);
    if (CaptureSupport* pCapture = GetCaptureSupport())
        pCapture->CaptureExt(eLevel, 0, __FILE__, nLine, "%s", strText.c_str());
}

// ---- The interface a device sees ----

void DeviceThread::TimerControl(TimerOption timerOpt, unsigned int Type, unsigned long TimerLength,
                                unsigned long RepeatingInterval, long MaxMessages)
{
    TimerSupport* pTimers = GetTimerSupport();
    switch (timerOpt)
    {
    case KILL_TIMER:
        if (pTimers != nullptr)
            pTimers->KillTimerImpl(Type);
        break;
    case SET_TIMER:
        if (pTimers != nullptr)
            pTimers->SetTimerImpl(Type, static_cast<std::uint32_t>(TimerLength),
                                  static_cast<std::uint32_t>(RepeatingInterval), static_cast<std::int32_t>(MaxMessages));
        break;
    default:
        THREAD_TRACE(CAPTURE_LEVEL_ERROR, "Invalid Timer Option: %d", static_cast<int>(timerOpt));
        break;
    }
}

void DeviceThread::SendSystemEventMessageToControl(LogIdTypeDefintion, const char*) {}

void DeviceThread::SendMessageToSelf(EventPacket* pDev, bool bPriority)
{
    PostMessage(pDev, bPriority);
}

void DeviceThread::SendMessageToChild(const char* szChildName, EventPacket* pDev)
{
    PostChildMessage(szChildName != nullptr ? szChildName : "", pDev, false);
}

zelkString DeviceThread::GetThreadUniqueName()
{
    return GetUniqueName();
}

void DeviceThread::SetDeviceImpl(FrameworkDeviceBase* impl)
{
    m_Impl = impl;
}

FrameworkDeviceBase* DeviceThread::GetDeviceImpl()
{
    return m_Impl;
}

void DeviceThread::SendMessageToSource(EventPacket* pEvt, bool priority)
{
    if (pEvt == nullptr)
        return;
    try
    {
        // Proxies register with the root of the tree, for the thread they stand for.
        const std::vector<ThreadBase*> vProxies = GetRootThread()->GetProxyThreadList(GetUniqueName());
        if (vProxies.empty())
        {
            pEvt->SetSourceName(GetUniqueName().c_str());
            if (ThreadBase* pParent = GetParent())
                pParent->PostMessage(pEvt, priority);
            else
                delete pEvt;
            return;
        }
        for (ThreadBase* pProxy : vProxies)
        {
            ThreadBase* pParent = pProxy->GetParent();
            if (pParent == nullptr)
                continue;
            EventPacket* pClone = pEvt->ClonePacket();
            if (pClone == nullptr)
                continue;
            pClone->SetSourceName(pProxy->GetUniqueName().c_str());
            pParent->PostMessage(pClone, priority);
        }
        delete pEvt;
    }
    catch (...)
    {
        THREAD_TRACE(CAPTURE_LEVEL_ERROR, "Unhandled exception in DeviceThreadBase::SendMessageToSource( EventPacket* )");
    }
}

void DeviceThread::SendMessageToSource(const char* szProxyName, EventPacket* pEvt, bool priority)
{
    if (pEvt == nullptr)
        return;
    try
    {
        ThreadBase* pProxy =
            GetRootThread()->GetProxyThreadPtr(szProxyName != nullptr ? szProxyName : "", GetUniqueName());
        ThreadBase* pReceiver = nullptr;
        if (pProxy != nullptr)
        {
            pEvt->SetSourceName(pProxy->GetUniqueName().c_str());
            pReceiver = pProxy->GetParent();
        }
        else
        {
            pEvt->SetSourceName(GetUniqueName().c_str());
            pReceiver = GetParent();
        }
        if (pReceiver != nullptr)
            pReceiver->PostMessage(pEvt, priority);
        else
            delete pEvt;
    }
    catch (...)
    {
        THREAD_TRACE(CAPTURE_LEVEL_ERROR,
                     "Unhandled exception in DeviceThreadBase::SendMessageToSource( LPCTSTR, EventPacket* )");
    }
}

// ---- Start-up ----

void DeviceThread::Initialize()
{
    const zelkString strDeviceName = GetUniqueName() + "-DeviceImpl";
    try
    {
        THREAD_TRACE(CAPTURE_LEVEL_MARKPOINT, "DeviceThread::Initialize( Step 1 )");
        if (!CreateConfiguredDevice(strDeviceName))
            InstallNullDevice(strDeviceName);
    }
    catch (...)
    {
        THREAD_TRACE(CAPTURE_LEVEL_ERROR, "Unhandled exception in DeviceThread::Initialize()");
        InstallNullDevice(strDeviceName);
    }
}

bool DeviceThread::CreateConfiguredDevice(const zelkString& strDeviceName)
{
    THREAD_TRACE(CAPTURE_LEVEL_MARKPOINT, "DeviceThread::Initialize( Step 2 )");
    StructuralConfigLoader* pLoaded = ConfigTracker::GetConfigTracker()->GetStructuralConfig(
        "DeviceConfig", "DeviceConfigType", new ClassCreator<StructuralConfigLoader, DeviceConfigType>());
    DeviceConfigType* pConfig = dynamic_cast<DeviceConfigType*>(pLoaded);
    THREAD_TRACE(CAPTURE_LEVEL_MARKPOINT, "DeviceThread::Initialize( Step 3 )");
    if (pConfig == nullptr || !pConfig->Valid())
    {
        THREAD_TRACE(CAPTURE_LEVEL_ERROR,
                     "Error initializing device configuration: InitializeConfig( '%s' ) failed, last error = '%s'.",
                     "DeviceConfig", pLoaded != nullptr ? pLoaded->GetLastError().c_str() : "");
        return false;
    }
    const zelkString strLookupKey = GetInitializeString();
    DeviceEntryType* pEntry = pConfig->GetDeviceEntry(strLookupKey);
    THREAD_TRACE(CAPTURE_LEVEL_MARKPOINT, "DeviceThread::Initialize( Step 4 )");
    if (pEntry == nullptr)
    {
        THREAD_TRACE(CAPTURE_LEVEL_ERROR, "Error initializing device configuration: Cannot find an entry for '%s'.",
                     strLookupKey.c_str());
        return false;
    }
    const zelkString strFactoryName = pEntry->GetFactoryName();
    const zelkString strFactoryMethod = pEntry->GetFactoryMethod();
    m_strDeviceInitializeString = pEntry->GetInitializeString();
    THREAD_TRACE(CAPTURE_LEVEL_MARKPOINT, "DeviceThread::Initialize( Step 5 )");
    WendralFactory* pFactory = WendralFactory::GetWendralFactory(strFactoryName.c_str());
    THREAD_TRACE(CAPTURE_LEVEL_MARKPOINT, "DeviceThread::Initialize( Step 6 )");
    if (pFactory == nullptr)
    {
        THREAD_TRACE(CAPTURE_LEVEL_ERROR, "Error getting device factory, factory name = '%s'.", strFactoryName.c_str());
        return false;
    }
    FrameworkDeviceBase* pDevice = pFactory->GetNewDevice(strFactoryMethod.c_str(), this, GetSubSystemName().c_str(),
                                                          strDeviceName.c_str());
    THREAD_TRACE(CAPTURE_LEVEL_MARKPOINT, "DeviceThread::Initialize( Step 7 )");
    if (pDevice == nullptr)
    {
        THREAD_TRACE(CAPTURE_LEVEL_ERROR,
                     "Error calling device factory method, factory name = '%s', method = '%s', last error = '%s'.",
                     strFactoryName.c_str(), strFactoryMethod.c_str(), pFactory->GetLastError().c_str());
        return false;
    }
    THREAD_TRACE(CAPTURE_LEVEL_MARKPOINT, "DeviceThread::Initialize( Step 8 )");
    THREAD_TRACE(CAPTURE_LEVEL_NORMAL,
                 "Created device class, lookup key = '%s', unique name = '%s', class = '%s', factory name = '%s', "
                 "factory method = '%s'.",
                 strLookupKey.c_str(), pDevice->GetUniqueName().c_str(), pDevice->GetClassName().c_str(),
                 strFactoryName.c_str(), strFactoryMethod.c_str());
    SetDeviceImpl(pDevice);
    THREAD_TRACE(CAPTURE_LEVEL_MARKPOINT, "DeviceThread::Initialize( Step 9 )");
    return true;
}

void DeviceThread::InstallNullDevice(const zelkString& strDeviceName)
{
    SetDeviceImpl(new NullDevice(this, GetSubSystemName().c_str(), strDeviceName.c_str()));
}

// ---- The queue loop ----

void DeviceThread::ThreadQueueImpl()
{
    try
    {
        if (m_Impl != nullptr)
        {
            THREAD_TRACE(CAPTURE_LEVEL_NORMAL, "Initializing device, initialize string = '%s'.",
                         m_strDeviceInitializeString.c_str());
            m_Impl->InitializeDevice(m_strDeviceInitializeString);
        }
        std::unique_ptr<EventPacket> pShutdown = RunDeviceLoop();
        pShutdown.reset();
        DrainDeviceQueue();
    }
    catch (...)
    {
        THREAD_TRACE(CAPTURE_LEVEL_ERROR, "Unhandled exception in DeviceThreadBase::ThreadQueueImpl()");
    }
}

std::unique_ptr<EventPacket> DeviceThread::RunDeviceLoop()
{
    for (;;)
    {
        EventPacket* pEvent = m_Eventque.dequeue(true);
        if (pEvent == nullptr)
            continue;
        const zelkString strId = pEvent->GetPacketID();
        if (strId == EventPacket::SHUTDOWN_PACKET_ID)
        {
            if (EndsOnShutdown(pEvent))
                return std::unique_ptr<EventPacket>(pEvent);
            // Queued again: the packet is the queue's, not deleted here.
            continue;
        }
        std::unique_ptr<EventPacket> pHeld(pEvent);
        if (strId == REFRESH_CONTAINERS_EVENT)
        {
            THREAD_TRACE(CAPTURE_LEVEL_DEBUG, "REFRESH_CONTAINERS_EVENT Received.");
            RefreshContainers();
            if (m_Impl != nullptr)
                m_Impl->CompactData();
        }
        else
        {
            HandleEvent(pEvent);
        }
    }
}

bool DeviceThread::EndsOnShutdown(EventPacket* pShutdown)
{
    if (!GetWaitingOnShutdownResponse())
    {
        std::unique_ptr<EventPacket> pHeld(pShutdown);
        if (m_Impl != nullptr)
            m_Impl->ShutdownDevice();
        pHeld.release();
        return true;
    }
    IncrementShutdownDelayCount();
    const int nCount = static_cast<int>(GetShutdownDelayCount());
    const int nLimit = m_nRepostLimit.load();
    THREAD_TRACE(CAPTURE_LEVEL_WARNING, "Wating on %s Device Finalization... Delay %d of %d", GetUniqueName().c_str(),
                 nCount, nLimit + 1);
    if (nCount > nLimit)
    {
        THREAD_TRACE(CAPTURE_LEVEL_WARNING, "Give Up Waiting on %s State Finalization... Delay %d of %d",
                     GetUniqueName().c_str(), nCount, nLimit + 1);
        return true;
    }
    ZelkQuor::LinuxThreadTools::LinuxSleep(m_nRepostPauseMs.load());
    PostMessage(pShutdown, false);
    return false;
}

void DeviceThread::DrainDeviceQueue()
{
    while (m_Eventque.getSize() > 0)
    {
        std::unique_ptr<EventPacket> pEvent(m_Eventque.dequeue(false));
        if (pEvent)
            HandleEvent(pEvent.get());
    }
}

// ---- Dispatch ----

void DeviceThread::HandleEvent(EventPacket* pEvent)
{
    if (m_Impl == nullptr)
    {
        THREAD_TRACE(CAPTURE_LEVEL_ERROR,
                     "DeviceThreadBase::HandleEvent() called prior to initializing device impl pointer");
        return;
    }
    if (pEvent == nullptr)
        return;
    bool bHandled = false;
    if (DeviceControlPacket* pControl = dynamic_cast<DeviceControlPacket*>(pEvent))
    {
        bHandled = DispatchControlPacket(pControl);
    }
    else if (DevicePacket* pDevice = dynamic_cast<DevicePacket*>(pEvent))
    {
        THREAD_TRACE(CAPTURE_LEVEL_DEBUG, "Received device data packet from security module, ID = '%s'",
                     pDevice->GetPacketID().c_str());
        bHandled = m_Impl->ProcessDeviceData(pDevice);
    }
    else if (TimerEventPacket* pTimer = dynamic_cast<TimerEventPacket*>(pEvent))
    {
        TimerSupport* pTimers = GetTimerSupport();
        if (pTimers == nullptr || !pTimers->IsTimerActive(pTimer->GetTimerId()))
        {
            THREAD_TRACE(CAPTURE_LEVEL_NORMAL, "Timer packet received while timer inactive!  Ignoring timer packet, ID = '%s'",
                         pTimer->GetPacketID().c_str());
            return;
        }
        bHandled = m_Impl->ProcessTimerData(pTimer);
    }
    else if (SerialDataPacket* pSerial = dynamic_cast<SerialDataPacket*>(pEvent))
    {
        bHandled = m_Impl->ProcessSerialData(pSerial);
    }
    if (bHandled)
        return;
    THREAD_TRACE(CAPTURE_LEVEL_DEBUG, "Received packet, ID = '%s'", pEvent->GetPacketID().c_str());
    m_Impl->ProcessGenericPacket(pEvent);
}

bool DeviceThread::DispatchControlPacket(DeviceControlPacket* pControl)
{
    const zelkString strClass = pControl->GetDeviceClass();
    const zelkString strName = pControl->GetDeviceName();
    THREAD_TRACE(CAPTURE_LEVEL_DEBUG,
                 "Received device control packet, ID = '%s', Class = '%s', Name = '%s', Command = '%s'.",
                 pControl->GetPacketID().c_str(), strClass.c_str(), strName.c_str(), pControl->GetCommand().c_str());
    bool bBroadcastByClass = false;
    if (!m_Impl->IsControlPacketValidForDeviceList(pControl, bBroadcastByClass))
    {
        THREAD_TRACE(CAPTURE_LEVEL_WARNING,
                     "Invalid device control packet: Invalid logical device specified, Class = '%s', Name = '%s'.",
                     strClass.c_str(), strName.c_str());
        m_Impl->PostDeviceErrorMessageImpl(pControl->GetSourceName().c_str(), strClass.c_str(), strName.c_str(), 0, 0,
                                           "INVALID_PACKET", "Request Packet not valid for supported devices",
                                           __LINE__, __FILE__);
        // Answered: not offered to the device as a generic packet.
        return true;
    }
    return bBroadcastByClass ? m_Impl->BroadcastControlPacket(pControl) : m_Impl->ProcessControlData(pControl);
}
