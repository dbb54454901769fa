// Thread classes for the thread-core tests and benchmarks. The library
// libTorvikTestThreads.so exports their creators, so that a thread load tree can name
// them; the tests include this header to look at what a thread saw.
//
// The initialize string chooses how Initialize behaves:
// - "hold": waits until ReleaseInitialize is called (from any thread);
// - "throw": throws, as a faulty class would;
// - anything else: returns at once.
// The queue loop is the standard one: the shutdown packet ends it, the refresh packet
// refreshes the containers, every other packet goes to HandleEvent and is deleted after it.
#pragma once

#include <pthread.h>

#include <atomic>
#include <csignal>
#include <cstddef>
#include <functional>
#include <mutex>
#include <stdexcept>
#include <string>
#include <vector>

#include "EventPacket.h"
#include "PosIXThreadSupport.h"
#include "SyncTools.h"
#include "ThreadBase.h"

// The behaviour of every test class; adds no component to the class path.
class RecordingThread : public ThreadBase
{
public:
    RecordingThread() : m_bInitialized(false), m_bTimerSignalBlocked(false) {}

    void ReleaseInitialize() { m_releaseInitialize.open(); }
    // Initialize ran to its end.
    bool Initialized() const { return m_bInitialized; }
    // The timer signal was blocked while Initialize ran in the thread's own OS thread.
    bool TimerSignalBlocked() const { return m_bTimerSignalBlocked; }

    // The ids of the packets HandleEvent saw, in order.
    std::vector<std::string> HandledIds()
    {
        std::lock_guard<std::mutex> lock(m_handledLock);
        return m_vHandled;
    }

    // Runs in HandleEvent for every packet, after it has been recorded; for benchmarks.
    // May be set while the thread serves packets.
    void SetOnEvent(std::function<void(RecordingThread&, EventPacket&)> onEvent)
    {
        std::lock_guard<std::mutex> lock(m_handledLock);
        m_onEvent = std::move(onEvent);
    }

    zelkString InitializeString() { return GetInitializeString(); }

    // Runs on the posting thread for every packet posted to this thread, before it is
    // queued. Set before the thread starts.
    void SetOnPost(std::function<void(EventPacket&)> onPost) { m_onPost = std::move(onPost); }

    void PostMessage(EventPacket* pEvent, bool bPriority) override
    {
        if (m_onPost && pEvent != nullptr)
            m_onPost(*pEvent);
        ThreadBase::PostMessage(pEvent, bPriority);
    }

protected:
    void Initialize() override
    {
        sigset_t mask;
        pthread_sigmask(SIG_BLOCK, nullptr, &mask);
        m_bTimerSignalBlocked = sigismember(&mask, PosIXThreadSupport::GetTimerSignal()) == 1;
        const zelkString strMode = GetInitializeString();
        if (strMode == "hold")
            m_releaseInitialize.wait();
        if (strMode == "throw")
            throw std::runtime_error("Initialize failed");
        m_bInitialized = true;
    }

    void ThreadQueueImpl() override
    {
        RunStandardQueueLoop();
    }

    void HandleEvent(EventPacket* pEvent) override
    {
        std::function<void(RecordingThread&, EventPacket&)> onEvent;
        {
            std::lock_guard<std::mutex> lock(m_handledLock);
            if (!m_onEvent)
            {
                m_vHandled.push_back(pEvent->GetPacketID());
                return;
            }
            onEvent = m_onEvent;
        }
        onEvent(*this, *pEvent);
    }

private:
    std::atomic<bool> m_bInitialized;
    std::atomic<bool> m_bTimerSignalBlocked;
    ZelkQuor::SyncGate m_releaseInitialize;
    std::mutex m_handledLock;
    std::vector<std::string> m_vHandled;
    std::function<void(RecordingThread&, EventPacket&)> m_onEvent;
    std::function<void(EventPacket&)> m_onPost;
};

// "Torvik.ThreadBase.TestThread"
class TestThread : public RecordingThread
{
public:
    TestThread() { GenerateClassName("TestThread"); }
};

// "Torvik.ThreadBase.TestThread.SpecialThread"
class SpecialTestThread : public TestThread
{
public:
    SpecialTestThread() { GenerateClassName("SpecialThread"); }
};

// "Torvik.ThreadBase.ProxyThread": of the proxies' kind for the lookups by class; its
// initialize string names the thread it stands for. It runs as any test thread.
class ProxyKindTestThread : public RecordingThread
{
public:
    ProxyKindTestThread() { GenerateClassName("ProxyThread"); }
};
