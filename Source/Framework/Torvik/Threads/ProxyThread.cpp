// ProxyThread: forwarding between a branch and a thread under the root.
#include "ProxyThread.h"

#include "CancelPause.h"
#include "ThreadValidator.h"

#include <cxxabi.h>

#include "CaptureSupport.h"
#include "EventPacket.h"

namespace
{

} // namespace

ProxyThread::ProxyThread() : m_bProxyRegistered(false)
{
    GenerateClassName("ProxyThread");
}

ProxyThread::~ProxyThread()
{
    // Comes before the try block: glibc cancels a thread by unwinding its stack, and a catch-all
    // that swallows this unwinding ends the whole process.
    CancelPause noCancel;
    try
    {
        CloseProxy();
    }
    catch (...)
    {
    }
}

void ProxyThread::StartThread(ThreadBase* pParent, LPCTSTR szInitializeString, LPCTSTR szUniqueName,
                              LPCTSTR /*szSubSystemName*/, LPCTSTR /*szLoadConfigPath*/)
{
    // The szSubSystemName argument is ignored and the unique name serves for both. The initialize
    // string set here is the target that PostMessage and the registration use later.
    ThreadValidator::GetThreadValidator()->AddValidThreadPtr(this);
    SetParent(pParent);
    SetInitializeString(zelkString(TextOrEmpty(szInitializeString)));
    SetUniqueName(TextOrEmpty(szUniqueName));
    SetSubSystemName(TextOrEmpty(szUniqueName));
}

void ProxyThread::WaitForAllThreadsCreated()
{
}

void ProxyThread::StartShutdown(std::int32_t /*time_to_wait*/, bool /*bWait*/)
{
}

bool ProxyThread::WaitForAllThreadsDestroyed(std::int32_t /*time_to_wait*/)
{
    return true;
}

void ProxyThread::OpenProxy()
{
    ThreadBase* pRoot = GetRootThread();
    ZelkQuor::AutoLock<ZelkQuor::SyncMutex> lock(&pRoot->m_threadGuard);
    // Tested under the lock, so two threads posting the first packet at the same time register the
    // proxy once.
    if (m_bProxyRegistered)
        return;
    pRoot->RegisterProxyThread(this, GetInitializeString());
    m_bProxyRegistered = true;
}

void ProxyThread::CloseProxy()
{
    ThreadBase* pRoot = GetRootThread();
    ZelkQuor::AutoLock<ZelkQuor::SyncMutex> lock(&pRoot->m_threadGuard);
    if (m_bProxyRegistered)
        pRoot->UnRegisterProxyThread(this, GetInitializeString());
    // With the flag cleared, a second close does nothing, and a further packet would register the
    // proxy again through OpenProxy.
    m_bProxyRegistered = false;
}

// Takes over the packet: each path either hands it on or deletes it.
void ProxyThread::PostMessage(EventPacket* evtMessage, bool bPriority)
{
    if (evtMessage == nullptr)
        return;
    OpenProxy();

    const zelkString strId = evtMessage->GetPacketID();
    // Shutdown ends the proxy's own registration and is not forwarded, so a branch that closes
    // does not shut down the shared target.
    if (strId == EventPacket::SHUTDOWN_PACKET_ID)
    {
        CloseProxy();
        delete evtMessage;
        return;
    }

    const zelkString strTarget = GetInitializeString();
    const zelkString strName = GetUniqueName();
    // Compared before the source is overwritten, as it alone gives the direction. For a proxy "P"
    // with target "T", a packet from "A" reaches "T" with source "P"; the answer from "T" reaches
    // the parent, also with source "P".
    if (evtMessage->GetSourceName() == strTarget)
    {
        ThreadBase* pParent = GetParent();
        if (pParent == nullptr)
        {
            delete evtMessage;
            return;
        }
        evtMessage->SetSourceName(strName.c_str());
        pParent->PostMessage(evtMessage, bPriority);
        return;
    }

    evtMessage->SetSourceName(strName.c_str());
    ThreadBase* pRoot = GetRootThread();
    // The target may not be loaded or may be gone already; the packet is then logged and deleted,
    // and the sender gets no answer.
    if (pRoot->ChildThreadExists(strTarget.c_str()))
    {
        pRoot->PostChildMessage(strTarget.c_str(), evtMessage, bPriority);
        return;
    }
    CaptureSupport* pCapture = GetCaptureSupport();
    if (pCapture != nullptr)
        pCapture->CaptureExt(CaptureLevelType::CAPTURE_LEVEL_WARNING, 0, "./ProxyThread", __LINE__,
                             "Event Message [%s] ignored proxy target not loaded: %s", strId.c_str(),
                             strTarget.c_str());
    delete evtMessage;
}

void ProxyThread::PostChildMessage(LPCTSTR /*szUniqueName*/, EventPacket* evtMessage, bool /*bPriority*/)
{
    delete evtMessage;
}

void ProxyThread::Initialize()
{
}

void ProxyThread::ThreadQueueImpl()
{
}

void ProxyThread::HandleEvent(EventPacket* /*pEvent*/)
{
}

// C linkage keeps the exported name unmangled, which a lookup by plain name needs.
extern "C" ThreadBase* CreateNewProxyThread()
{
    return new ProxyThread();
}
