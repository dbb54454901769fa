// ObjectManagerThread: the root thread that runs the orderly shut-down. A request to shut
// down ("QUOR_REQUEST_SHUTDOWN") makes it warn every thread of its tree with a prepare
// packet and arm its shut-down delay timer; the loader's shut-down event, which lets the
// host stop the framework, is signalled as soon as the lane is done with the preparation
// (every thread handled its prepare packet and none waits on a shut-down response,
// ShutdownReadiness) or when the delay runs out, whichever comes first; the shut-down log
// says which. Only the first request arms the delay; later ones warn the tree again but
// never restart it. Without a timer thread the
// delay cannot be set, and the event is signalled at once. With the debug pulse enabled it
// also broadcasts a pulse packet through its tree at a fixed interval.
//
// Everything runs on the thread's own OS thread; requests, timer expiries and refreshes
// reach it through its queue. The pulse flag and the timer lengths are set before the
// thread starts and only read afterwards.
#pragma once

#include <chrono>

#include "SystemRootThread.h"
#include "WinTypes.h"

class EventPacket;

class ObjectManagerThread : public SystemRootThread
{
public:
    // The shut-down delay: when it fires, the shut-down event is signalled.
    static constexpr DWORD SHUTDOWN_DELAY_TIMER_ID = 101;
    // The debug pulse: when it fires, the pulse packet goes through the tree.
    static constexpr DWORD PULSE_TIMER_ID = 1001;
    static constexpr DWORD DEFAULT_SHUTDOWN_DELAY_MS = 10000;
    static constexpr DWORD DEFAULT_PULSE_INTERVAL_MS = 30000;
    static constexpr const char* PULSE_PACKET_ID = "SYSTEM_THREAD_PULSE_EVENT";

    // The lengths of timers 101 and 1001 in ms; the defaults are the production values.
    explicit ObjectManagerThread(DWORD nShutdownDelayMs = DEFAULT_SHUTDOWN_DELAY_MS,
                                 DWORD nPulseIntervalMs = DEFAULT_PULSE_INTERVAL_MS);
    ~ObjectManagerThread() override;

    // Whether the loop sends the pulse packet; set by the loader before the thread starts.
    virtual void SetEnableDebugPulseTimer(bool bSet);
    // How long after the first request to shut down the shut-down event is signalled (ms).
    // Any thread.
    DWORD GetShutdownDelay() const { return m_nShutdownDelayMs; }

protected:
    // Loads the storage containers early, so that they exist before the tree is complete.
    void Initialize() override;
    void ThreadQueueImpl() override;
    // Timer expiries of 101 and 1001, and requests to shut down; everything else is
    // ignored. The loop deletes the packet.
    void HandleEvent(EventPacket* pEvent) override;
    // Loads the containers on the first call only.
    void LoadDataStorageContainers() override;

private:
    ObjectManagerThread(const ObjectManagerThread&) = delete;
    ObjectManagerThread& operator=(const ObjectManagerThread&) = delete;

    void HandleTimerExpiry(DWORD nTimerId);
    // Every thread is done with the preparation: the delay ends now.
    void HandleLaneDone();
    // The shut-down log's line that the lane was done before the delay's end.
    void SayLaneDone();
    // Signals the loader's shut-down event (once the delay ran out or the lane is done).
    void ReleaseShutdown();
    void HandleShutdownRequest(EventPacket* pRequest);
    void SendPulse();
    void SetPulseTimer();
    // A new prepare packet carrying the request's text when it has one; null when no
    // packet can be made. Owned by the caller.
    EventPacket* MakePreparePacket(EventPacket* pRequest);
    void CaptureWarning(LPCTSTR szSourceFile, unsigned int nLine, LPCTSTR szText);

    bool m_bStorageContainersLoaded;
    bool m_EnableDebugPulseTimer;
    // Set by the first shut-down request; read and written on this thread only.
    bool m_bShutdownUnderWay;
    // The shut-down event was signalled; the time of the first request.
    bool m_bShutdownReleased = false;
    std::chrono::steady_clock::time_point m_tShutdownAsked;
    const DWORD m_nShutdownDelayMs;
    const DWORD m_nPulseIntervalMs;
};
