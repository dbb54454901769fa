// CommHandlerBase: the defaults a handler inherits.
#include "CommHandlerBase.h"

#include <string>

#include "EventPacket.h"
#include "ThesselFactory.h"

CommHandlerBase::CommHandlerBase() : m_BufferSize(0)
{
}

CommHandlerBase::~CommHandlerBase()
{
}

void CommHandlerBase::SetParentThread(CommThread*)
{
}

void CommHandlerBase::ResendLastPacket(bool, bool)
{
}

void CommHandlerBase::PostEventProcessing(bool)
{
}

void CommHandlerBase::ProcessTimerEvent(EventPacket*)
{
}

bool CommHandlerBase::SetLastBinaryPacket(EventPacket*)
{
    return false;
}

void CommHandlerBase::SetMaxBufferSize(int nSize)
{
    m_BufferSize = nSize;
}

bool CommHandlerBase::CheckForDuplicate(EventPacket*, CommBinaryTransformerBase*)
{
    return false;
}

bool CommHandlerBase::GetProcessWritesDuringShutdown()
{
    return true;
}

void CommHandlerBase::ReadLastInto(void* pBuffer, int nBufferSize, int& nBytesRead)
{
    GetLastReadResults(nBytesRead);
    if (nBytesRead > 0)
        GetLastReadData(pBuffer, nBufferSize);
}

void CommHandlerBase::SetResponseTimeout(long)
{
}

void CommHandlerBase::SetMaxRetryCount(long)
{
}

EventPacket* CommHandlerBase::GetConnectedMsg(zelkString szUniqueId)
{
    return ThesselFactory::GetThesselFactory()->GetNewEventPacket(EventPacket::COMM_CONNECTED_PACKET_ID,
                                                                  szUniqueId.c_str());
}

void CommHandlerBase::SetCustomProperties(EventPacket* evt)
{
    if (evt == nullptr)
        return;
    evt->AddCustomProperty("ConnectionId", std::to_string(GetConnectionId()).c_str());
}

bool CommHandlerBase::WasConnectRefused()
{
    return false;
}

bool CommHandlerBase::ServerListenerAsynchronous()
{
    return false;
}

bool CommHandlerBase::GetListenAddress(zelkString&, int&)
{
    return false;
}

bool CommHandlerBase::WatchDescriptorInCommThread()
{
    return false;
}

int CommHandlerBase::GetWatchedDescriptor()
{
    return -1;
}

void CommHandlerBase::DescriptorReady(bool, bool)
{
}

void CommHandlerBase::SetWritesWait(bool)
{
}

bool CommHandlerBase::WritesWithoutWaiting()
{
    return false;
}

int CommHandlerBase::WriteWaitLeft()
{
    return -1;
}
