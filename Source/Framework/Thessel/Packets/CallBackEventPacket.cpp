#include "CallBackEventPacket.h"

#include <memory>

#include "ThesselFactory.h"

CallBackEventPacket::CallBackEventPacket(HANDLE heap) : CallBackEventPacket(heap, nullptr, nullptr, nullptr, nullptr)
{
}

CallBackEventPacket::CallBackEventPacket(HANDLE heap, const char* szPacketId, const char* szSourceName)
    : CallBackEventPacket(heap, szPacketId, szSourceName, nullptr, nullptr)
{
}

CallBackEventPacket::CallBackEventPacket(HANDLE heap, const char* szPacketId, const char* szSourceName,
                                         const char* szData)
    : CallBackEventPacket(heap, szPacketId, szSourceName, szData, nullptr)
{
}

CallBackEventPacket::CallBackEventPacket(HANDLE heap, const char* szPacketId, const char* szSourceName,
                                         const char* szData, ThreadBase* pThread)
    : SimpleEventPacket(heap, szPacketId, szSourceName, szData), m_ThreadId(pThread)
{
    m_FrameworkClassType = "CallBackEventPacket";
}

CallBackEventPacket::~CallBackEventPacket()
{
    m_ThreadId = nullptr;
}

EventPacket* CallBackEventPacket::ClonePacket()
{
    ThesselFactory* pFactory = ThesselFactory::GetThesselFactory();
    if (pFactory == nullptr)
        return nullptr;
    std::unique_ptr<EventPacket> pClone(
        pFactory->GetNewCallBackEventPacket(GetPacketID(), GetSourceName(), GetData(), GetThreadId()));
    CopyCustomProperties(pClone.get());
    return pClone.release();
}

void CallBackEventPacket::SetThreadId(ThreadBase* pThread)
{
    m_ThreadId = pThread;
}

ThreadBase* CallBackEventPacket::GetThreadId()
{
    return m_ThreadId;
}
