#include "ObjectManagerThread.h"

#include "CaldenEnums.h"
#include "CaptureSupport.h"
#include "EventPacket.h"
#include "FactoryBase.h"
#include "SimpleEventPacket.h"
#include "SyncTools.h"
#include "ThesselFactory.h"
#include "TimerEventPacket.h"
#include "TimerSupport.h"

namespace
{
const char kObjectManagerThreadSourceFile[] = "./ObjectManagerThread";
const char kPulseSourceFile[] = "PulseTimer";
} // namespace

ObjectManagerThread::ObjectManagerThread(DWORD nShutdownDelayMs, DWORD nPulseIntervalMs)
    : m_bStorageContainersLoaded(false), m_EnableDebugPulseTimer(false), m_bShutdownUnderWay(false),
      m_nShutdownDelayMs(nShutdownDelayMs), m_nPulseIntervalMs(nPulseIntervalMs)
{
    GenerateClassName("ObjectManager");
}

ObjectManagerThread::~ObjectManagerThread() = default;

void ObjectManagerThread::SetEnableDebugPulseTimer(bool bSet)
{
    m_EnableDebugPulseTimer = bSet;
}

void ObjectManagerThread::Initialize()
{
    LoadDataStorageContainers();
}

void ObjectManagerThread::LoadDataStorageContainers()
{
    if (m_bStorageContainersLoaded)
        return;
    ThreadBase::LoadDataStorageContainers();
    m_bStorageContainersLoaded = true;
}

void ObjectManagerThread::ThreadQueueImpl()
{
    if (m_EnableDebugPulseTimer)
        SetPulseTimer();

    RunStandardQueueLoop();
}

void ObjectManagerThread::HandleEvent(EventPacket* pEvent)
{
    if (pEvent == nullptr)
        return;
    const zelkString strId = pEvent->GetPacketID();
    if (strId == TimerEventPacket::TIMER_TRIGGERED_PACKET_ID)
    {
        if (TimerEventPacket* pTimer = dynamic_cast<TimerEventPacket*>(pEvent))
            HandleTimerExpiry(pTimer->GetTimerId());
    }
    if (strId == EventPacket::REQUEST_SHUTDOWN_PACKET_ID)
        HandleShutdownRequest(pEvent);
}

void ObjectManagerThread::HandleTimerExpiry(DWORD nTimerId)
{
    if (nTimerId == SHUTDOWN_DELAY_TIMER_ID)
    {
        CaptureWarning(kObjectManagerThreadSourceFile, __LINE__,
                       "(((((((((((((((((((((((( SHUTTING DOWN APPLICATION )))))))))))))))))))))))))");
        // Without the loader's event there is nobody to release; never dereference null.
        if (ZelkQuor::SyncEvent* pShutdownEvent = GetShutdownEvent())
            pShutdownEvent->signal();
    }
    else if (nTimerId == PULSE_TIMER_ID)
    {
        SendPulse();
    }
}

void ObjectManagerThread::SendPulse()
{
    ThesselFactory* pFactory = ThesselFactory::GetThesselFactory();
    EventPacket* pPulse = pFactory != nullptr ? pFactory->GetNewEventPacket(PULSE_PACKET_ID, "") : nullptr;
    if (pPulse != nullptr)
        PostMessageToAllThreadsInTree(pPulse, false, "Sending Pulse Message to thread");
    SetPulseTimer();
    CaptureWarning(kPulseSourceFile, 0, "PulseTimer List Complete!!!");
}

void ObjectManagerThread::SetPulseTimer()
{
    if (TimerSupport* pTimers = GetTimerSupport())
        pTimers->SetTimerImpl(PULSE_TIMER_ID, m_nPulseIntervalMs, 0, 1);
}

void ObjectManagerThread::HandleShutdownRequest(EventPacket* pRequest)
{
    CaptureWarning(kObjectManagerThreadSourceFile, __LINE__,
                   "(((((((((((((((((((((((( PREPARING FOR SHUTDOWN APPLICATION )))))))))))))))))))))))))");
    // The first request's delay stands: a supervisor repeating its signal must not keep
    // the lane up.
    const bool bFirst = !m_bShutdownUnderWay;
    bool bDelaySet = false;
    if (bFirst)
    {
        m_bShutdownUnderWay = true;
        // The timer goes active only once its request is posted to the timer thread, and
        // only this thread takes it out again.
        TimerSupport* pTimers = GetTimerSupport();
        if (pTimers != nullptr)
            pTimers->SetTimerImpl(SHUTDOWN_DELAY_TIMER_ID, m_nShutdownDelayMs, 0, 1);
        bDelaySet = pTimers != nullptr && pTimers->IsTimerActive(SHUTDOWN_DELAY_TIMER_ID);
    }
    else
    {
        CaptureWarning(kObjectManagerThreadSourceFile, __LINE__, "Shutdown already under way: its delay is not restarted.");
    }

    if (EventPacket* pPrepare = MakePreparePacket(pRequest))
        PostMessageToAllThreadsInTree(pPrepare, true, "");

    CaptureWarning(kObjectManagerThreadSourceFile, __LINE__,
                   "(((((((((((((((((((((((( FINISHED PREPARING FOR SHUTDOWN APPLICATION )))))))))))))))))))))))))");
    if (bFirst && !bDelaySet)
    {
        CaptureWarning(kObjectManagerThreadSourceFile, __LINE__,
                       "Cannot set the shutdown delay timer (no timer thread): shutting down without the delay.");
        HandleTimerExpiry(SHUTDOWN_DELAY_TIMER_ID);
    }
}

EventPacket* ObjectManagerThread::MakePreparePacket(EventPacket* pRequest)
{
    ThesselFactory* pFactory = FactoryBase::LoadFactory<ThesselFactory>("ThesselFactory");
    if (pFactory == nullptr)
        return nullptr;
    if (SimpleEventPacket* pSimple = dynamic_cast<SimpleEventPacket*>(pRequest))
        return pFactory->GetNewSimpleEventPacket(EventPacket::PREPARE_FOR_SHUTDOWN_PACKET_ID, "",
                                                 pSimple->GetData().c_str());
    return pFactory->GetNewEventPacket(EventPacket::PREPARE_FOR_SHUTDOWN_PACKET_ID, "");
}

void ObjectManagerThread::CaptureWarning(LPCTSTR szSourceFile, unsigned int nLine, LPCTSTR szText)
{
    if (CaptureSupport* pCapture = GetCaptureSupport())
        pCapture->CaptureExt(CaptureLevelType::CAPTURE_LEVEL_WARNING, 0, szSourceFile, nLine, "%s", szText);
}
