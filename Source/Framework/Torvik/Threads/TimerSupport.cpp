/*
 * Turns an owner's timer calls into request packets for the one registered timer thread and
 * records which ids the owner has set. A set or kill goes through PostRequest first, and the id
 * lists change only when a packet was really posted. The timer thread later calls DeAliveTimer for
 * an id that has had its last expiry, which BeginTimerImpl takes as leave to set it again. The
 * owner must be named with SetSource before a request can go out.
 */
#include "TimerSupport.h"

#include <algorithm>
#include <mutex>

#include "FactoryBase.h"
#include "ThesselFactory.h"
#include "ThreadBase.h"
#include "TimerEventPacket.h"

std::atomic<ThreadBase*> TimerSupport::m_pTimerThread(nullptr);


TimerSupport::TimerSupport()
    : m_pThreadGuard(new ZelkQuor::SyncMutex()), m_pTimerListGuard(new ZelkQuor::SyncMutex()), m_SourcePtr(nullptr)
{
}

TimerSupport::~TimerSupport()
{
}

bool TimerSupport::PostRequest(const char* szPacketId, std::uint32_t Type, std::uint32_t TimerLength,
                               std::uint32_t RepeatingInterval, std::int32_t MaxMessages)
{
    // Read once into a local, so the null test and the post use the same thread even if
    // SetTimerThread changes it meanwhile.
    ThreadBase* pTimerThread = m_pTimerThread.load();
    if (pTimerThread == nullptr || m_SourcePtr == nullptr)
        return false;
    ThesselFactory* pFactory = FactoryBase::LoadFactory<ThesselFactory>("ThesselFactory");
    if (pFactory == nullptr)
        return false;
    TimerEventPacket* pPacket = pFactory->GetNewTimerEventPacket(szPacketId, m_SourcePtr->GetUniqueName().c_str());
    if (pPacket == nullptr)
        return false;
    pPacket->Initialize(m_SourcePtr, TimerLength, RepeatingInterval, MaxMessages, Type);
    // The generation travels with the owner's pointer, so that expiries are addressed to this very
    // listing and not to a later thread at the same address.
    pPacket->SetThreadGeneration(m_SourcePtr->GetValidatorGeneration());
    pTimerThread->PostMessage(pPacket, false);
    return true;
}

void TimerSupport::SetTimerImpl(std::uint32_t Type, std::uint32_t TimerLength, std::uint32_t RepeatingInterval,
                                std::int32_t MaxMessages)
{
    // Posted before the id turns active, as the timer thread may answer at once.
    if (PostRequest(TimerEventPacket::SET_TIMER_PACKET_ID, Type, TimerLength, RepeatingInterval, MaxMessages))
        ActivateTimer(Type);
}

void TimerSupport::BeginTimerImpl(std::uint32_t Type, std::uint32_t TimerLength, std::uint32_t RepeatingInterval,
                                  std::int32_t MaxMessages)
{
    if (IsTimerAlive(Type))
        return;
    SetTimerImpl(Type, TimerLength, RepeatingInterval, MaxMessages);
}

void TimerSupport::KillTimerImpl(std::uint32_t Type)
{
    // When the request cannot be posted the id stays in both lists, as the timer was not told to
    // stop.
    if (PostRequest(TimerEventPacket::KILL_TIMER_PACKET_ID, Type, 0, 0, 0))
        DeActivateTimer(Type);
}

void TimerSupport::ActivateTimer(std::uint32_t Type)
{
    std::lock_guard<ZelkQuor::SyncMutex> lock(*m_pTimerListGuard);
    // IsTimerActive takes the same guard again, which needs the recursive lock.
    if (IsTimerActive(Type))
        return;
    m_ActiveTimerList.insert(Type);
    m_AliveTimerList.insert(Type);
}

void TimerSupport::DeActivateTimer(std::uint32_t Type)
{
    std::lock_guard<ZelkQuor::SyncMutex> lock(*m_pTimerListGuard);
    m_ActiveTimerList.erase(Type);
    m_AliveTimerList.erase(Type);
}

void TimerSupport::DeAliveTimer(std::uint32_t Type)
{
    std::lock_guard<ZelkQuor::SyncMutex> lock(*m_pTimerListGuard);
    // The id stays active. After the last expiry of timer 7, IsTimerActive(7) is still true and
    // IsTimerAlive(7) is false, until a kill removes it from the active list.
    m_AliveTimerList.erase(Type);
}

bool TimerSupport::IsTimerActive(std::uint32_t Type)
{
    std::lock_guard<ZelkQuor::SyncMutex> lock(*m_pTimerListGuard);
    return m_ActiveTimerList.count(Type) != 0;
}

bool TimerSupport::IsTimerAlive(std::uint32_t Type)
{
    std::lock_guard<ZelkQuor::SyncMutex> lock(*m_pTimerListGuard);
    return m_AliveTimerList.count(Type) != 0;
}

void TimerSupport::SetTimerThread(ThreadBase* pTimerThread)
{
    m_pTimerThread.store(pTimerThread);
}

ThreadBase* TimerSupport::GetTimerThread()
{
    return m_pTimerThread.load();
}

void TimerSupport::SetSource(ThreadBase* pSource)
{
    m_SourcePtr = pSource;
}

ThreadBase* TimerSupport::GetSource()
{
    return m_SourcePtr;
}
