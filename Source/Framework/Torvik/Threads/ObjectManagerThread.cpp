/*
 * Turns packets taken from the thread's own queue into the steps of an orderly shut-down. The
 * first request arms the readiness count, then sets the delay timer, then broadcasts the prepare
 * packet; after that either a lane-done packet or the timer's expiry leads to ReleaseShutdown.
 * Both outcomes arrive through the same queue, so they are handled one after the other and the
 * under-way and released flags need no lock. The debug pulse shares the timer path but touches
 * none of the shut-down state.
 */
#include "ObjectManagerThread.h"

#include <string>

#include "CaldenEnums.h"
#include "CaptureSupport.h"
#include "EventPacket.h"
#include "FactoryBase.h"
#include "FrameworkLoader.h"
#include "ShutdownReadiness.h"
#include "SimpleEventPacket.h"
#include "SyncTools.h"
#include "ThesselFactory.h"
#include "TimerEventPacket.h"
#include "TimerSupport.h"

namespace
{
const char kObjectManagerThreadSourceFile[] = "./ObjectManagerThread";
const char kPulseSourceFile[] = "PulseTimer";
// Posted to the manager by whichever thread made the lane done with the preparation.
const char kLaneDonePacketId[] = "QUOR_LANE_DONE_FOR_SHUTDOWN";
} // namespace

ObjectManagerThread::ObjectManagerThread(DWORD nShutdownDelayMs, DWORD nPulseIntervalMs)
    : m_bStorageContainersLoaded(false), m_EnableDebugPulseTimer(false), m_bShutdownUnderWay(false),
      m_nShutdownDelayMs(nShutdownDelayMs), m_nPulseIntervalMs(nPulseIntervalMs)
{
    GenerateClassName("ObjectManager");
}

ObjectManagerThread::~ObjectManagerThread()
{
    // The callback given to ShutdownReadiness captures this object, so an armed count must not
    // outlive it. Without a request nothing was armed, and after a release the count has either
    // finished or been disarmed.
    if (m_bShutdownUnderWay && !m_bShutdownReleased)
        ShutdownReadiness::Disarm();
}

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
    // Initialize loads the containers early, so a later call on the usual start path must find the
    // flag and do nothing.
    if (m_bStorageContainersLoaded)
        return;
    ThreadBase::LoadDataStorageContainers();
    m_bStorageContainersLoaded = true;
}

void ObjectManagerThread::ThreadQueueImpl()
{
    // Must come before the queue loop, which holds the thread until it ends. The flag is read once
    // here, so switching the pulse on later has no effect.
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
        // A packet that bears the timer id but is of another class yields null here and is
        // ignored.
        if (TimerEventPacket* pTimer = dynamic_cast<TimerEventPacket*>(pEvent))
            HandleTimerExpiry(pTimer->GetTimerId());
    }
    if (strId == EventPacket::REQUEST_SHUTDOWN_PACKET_ID)
        HandleShutdownRequest(pEvent);
    if (strId == kLaneDonePacketId)
        HandleLaneDone();
}

void ObjectManagerThread::HandleLaneDone()
{
    // The delay may have run out while this packet was still queued; the event is then already
    // signalled and the log line written.
    if (m_bShutdownReleased)
        return;
    // Stops the delay that is still running, since the release below makes its expiry pointless.
    if (TimerSupport* pTimers = GetTimerSupport())
        pTimers->KillTimerImpl(SHUTDOWN_DELAY_TIMER_ID);
    SayLaneDone();
    ReleaseShutdown();
}

void ObjectManagerThread::SayLaneDone()
{
    // Meaningful only after a first request has set the start time, which holds for both callers.
    // The steady clock keeps the figure right when the system time is changed.
    const long long nMs = std::chrono::duration_cast<std::chrono::milliseconds>(
                              std::chrono::steady_clock::now() - m_tShutdownAsked)
                              .count();
    FrameworkLoader::writeShutdownLogMsg("The lane is done %lld ms after the request to shut down: the object "
                                         "manager's delay of %u ms ends early.",
                                         nMs, static_cast<unsigned>(m_nShutdownDelayMs));
    CaptureWarning(kObjectManagerThreadSourceFile, __LINE__, "The lane is done: the shut-down delay ends early.");
}

void ObjectManagerThread::ReleaseShutdown()
{
    // Set even when there is no event to signal, so that a later lane-done packet is still
    // ignored.
    m_bShutdownReleased = true;
    // Without the loader's event there is nobody to release; never dereference null.
    if (ZelkQuor::SyncEvent* pShutdownEvent = GetShutdownEvent())
        pShutdownEvent->signal();
}

void ObjectManagerThread::HandleTimerExpiry(DWORD nTimerId)
{
    // With the default delay of 10000 ms, a lane still counting at expiry is logged with what is
    // pending. If its last thread finished just before, the count is over and the expiry logs the
    // lane as done; the lane-done packet behind it then finds the release made and returns.
    if (nTimerId == SHUTDOWN_DELAY_TIMER_ID)
    {
        CaptureWarning(kObjectManagerThreadSourceFile, __LINE__,
                       "(((((((((((((((((((((((( SHUTTING DOWN APPLICATION )))))))))))))))))))))))))");
        // Still counting: the delay's bound, not the lane, ends the wait; otherwise the lane's
        // being done is on its way in the queue, behind this expiry.
        if (!m_bShutdownReleased && m_bShutdownUnderWay && ShutdownReadiness::Counting())
        {
            // Taken before disarming, while the count still stands, because the log line is
            // written only afterwards.
            const std::string strPending = ShutdownReadiness::Pending();
            ShutdownReadiness::Disarm();
            FrameworkLoader::writeShutdownLogMsg("The object manager's delay of %u ms ran out before the lane was "
                                                 "done: %s",
                                                 static_cast<unsigned>(m_nShutdownDelayMs),
                                                 strPending.empty() ? "(nothing named)" : strPending.c_str());
        }
        else if (!m_bShutdownReleased && m_bShutdownUnderWay)
        {
            SayLaneDone();
        }
        ReleaseShutdown();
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
    // The timer is set anew after each broadcast, also when no pulse packet could be made, so one
    // failure does not end the pulse. The interval of 30000 ms by default therefore starts after
    // the posting, not before it.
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
        m_tShutdownAsked = std::chrono::steady_clock::now();
        // Counts the broadcast's prepare packets from here; the lane being done is told to
        // this thread's queue.
        ShutdownReadiness::Arm([this] {
            // Runs on whichever thread finishes last, so it only posts a packet and leaves the
            // flags and the timer to this thread.
            ThesselFactory* pFactory = ThesselFactory::GetThesselFactory();
            if (EventPacket* pDone = pFactory != nullptr ? pFactory->GetNewEventPacket(kLaneDonePacketId, "") : nullptr)
                PostMessage(pDone, false);
        });
        // The timer goes active only once its request is posted to the timer thread, and
        // only this thread takes it out again.
        TimerSupport* pTimers = GetTimerSupport();
        // Set before the broadcast, so the time spent posting to the tree counts towards the
        // delay.
        if (pTimers != nullptr)
            pTimers->SetTimerImpl(SHUTDOWN_DELAY_TIMER_ID, m_nShutdownDelayMs, 0, 1);
        // Asks the timer itself whether it was set, because without an active timer no expiry
        // would ever end the wait. The answer is used only after the broadcast, so the tree is
        // warned in either case.
        bDelaySet = pTimers != nullptr && pTimers->IsTimerActive(SHUTDOWN_DELAY_TIMER_ID);
    }
    else
    {
        CaptureWarning(kObjectManagerThreadSourceFile, __LINE__, "Shutdown already under way: its delay is not restarted.");
    }

    if (EventPacket* pPrepare = MakePreparePacket(pRequest))
        PostMessageToAllThreadsInTree(pPrepare, true, "");
    // Closes the counting opened by Arm once the prepare packets are posted, and does so even when
    // no packet could be made. A repeated request armed nothing and so has nothing to close.
    if (bFirst)
        ShutdownReadiness::EndBroadcast();

    CaptureWarning(kObjectManagerThreadSourceFile, __LINE__,
                   "(((((((((((((((((((((((( FINISHED PREPARING FOR SHUTDOWN APPLICATION )))))))))))))))))))))))))");
    if (bFirst && !bDelaySet)
    {
        CaptureWarning(kObjectManagerThreadSourceFile, __LINE__,
                       "Cannot set the shutdown delay timer (no timer thread): shutting down without the delay.");
        // The release follows at once, so the count is dropped first and no longer has a delay to
        // cut short.
        ShutdownReadiness::Disarm();
        CaptureWarning(kObjectManagerThreadSourceFile, __LINE__,
                       "(((((((((((((((((((((((( SHUTTING DOWN APPLICATION )))))))))))))))))))))))))");
        ReleaseShutdown();
    }
}

EventPacket* ObjectManagerThread::MakePreparePacket(EventPacket* pRequest)
{
    ThesselFactory* pFactory = FactoryBase::LoadFactory<ThesselFactory>("ThesselFactory");
    if (pFactory == nullptr)
        return nullptr;
    // Builds a new packet because the queue loop deletes the request itself. Only a simple packet
    // has text to pass on; any other request, a null one included, gives a plain prepare packet.
    if (SimpleEventPacket* pSimple = dynamic_cast<SimpleEventPacket*>(pRequest))
        return pFactory->GetNewSimpleEventPacket(EventPacket::PREPARE_FOR_SHUTDOWN_PACKET_ID, "",
                                                 pSimple->GetData().c_str());
    return pFactory->GetNewEventPacket(EventPacket::PREPARE_FOR_SHUTDOWN_PACKET_ID, "");
}

void ObjectManagerThread::CaptureWarning(LPCTSTR szSourceFile, unsigned int nLine, LPCTSTR szText)
{
    // The text goes through "%s", so a percent sign in it is printed and not read as a format.
    if (CaptureSupport* pCapture = GetCaptureSupport())
        pCapture->CaptureExt(CaptureLevelType::CAPTURE_LEVEL_WARNING, 0, szSourceFile, nLine, "%s", szText);
}
