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
#include "DeviceThreadSupport.h"
#include "FrameworkDeviceBase.h"
#include "NullDevice.h"
#include "SerialDataPacket.h"
#include "SyncTools.h"
#include "ThreadCancel.h"
#include "TimerEventPacket.h"
#include "TimerSupport.h"

#define THREAD_TRACE(level, ...) Trace(CaptureLevelType::level, __LINE__, __VA_ARGS__)

DeviceThread::DeviceThread()
    : m_Impl(nullptr), m_nRepostPauseMs(kDefaultShutdownRepostPauseMs), m_nRepostLimit(kDefaultShutdownRepostLimit)
{
    GenerateClassName("DeviceThread");
    RunsOnTime();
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
    m_Eventque.CountEveryPacketFromTheWarning(impl != nullptr && impl->MayStartWorkBeforeShutdown());
}

FrameworkDeviceBase* DeviceThread::GetDeviceImpl()
{
    return m_Impl;
}

void DeviceThread::SendMessageToSource(EventPacket* pEvt, bool priority)
{
    DeviceThreadSupport::SendToSources(*this, pEvt, priority, TraceFunction());
}

void DeviceThread::SendMessageToSource(const char* szProxyName, EventPacket* pEvt, bool priority)
{
    DeviceThreadSupport::SendToProxy(*this, szProxyName, pEvt, priority, TraceFunction());
}

DeviceThreadSupport::ThreadTrace DeviceThread::TraceFunction()
{
    return [this](CaptureLevelType::ContainedValues eLevel, const char* szFile, unsigned int nLine,
                  const zelkString& strText) {
        if (CaptureSupport* pCapture = GetCaptureSupport())
            pCapture->CaptureExt(eLevel, 0, szFile, nLine, "%s", strText.c_str());
    };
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
        ThreadCancel::PassOn();
        THREAD_TRACE(CAPTURE_LEVEL_ERROR, "Unhandled exception in DeviceThread::Initialize()");
        InstallNullDevice(strDeviceName);
    }
}

bool DeviceThread::CreateConfiguredDevice(const zelkString& strDeviceName)
{
    THREAD_TRACE(CAPTURE_LEVEL_MARKPOINT, "DeviceThread::Initialize( Step 2 )");
    StructuralConfigLoader* pLoaded = ConfigTracker::GetConfigTracker()->GetStructuralConfig(
        "DeviceConfig", "DeviceConfigType", new ClassCreator<StructuralConfigLoader, DeviceConfigType>());
    FrameworkDeviceBase* pDevice = DeviceThreadSupport::CreateConfiguredDevice(
        *this, this, dynamic_cast<DeviceConfigType*>(pLoaded), GetInitializeString(), strDeviceName,
        m_strDeviceInitializeString, TraceFunction(), [this](int nStep) {
            THREAD_TRACE(CAPTURE_LEVEL_MARKPOINT, "DeviceThread::Initialize( Step %d )", nStep);
        });
    if (pDevice == nullptr)
        return false;
    SetDeviceImpl(pDevice);
    pDevice->ClaimPortsAtStart();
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
        ThreadCancel::PassOn();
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
