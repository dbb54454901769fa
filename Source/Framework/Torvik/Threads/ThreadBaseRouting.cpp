// ThreadBase: posting packets into a thread's queue, to its children and by name, through
// proxies, to a whole subtree, and to callback listeners.
//
// The proxy registry lives on the root and is read and changed under the root's
// m_threadGuard. A proxy unregisters under that guard before it is deleted, so routing
// holds it from the lookup of a proxy to the post to the proxy's parent: the proxy found
// cannot go away in between.
#include "ThreadBase.h"

#include <atomic>
#include <cstdint>
#include <cstring>

#include "CallBackEventPacket.h"
#include "EventPacket.h"
#include "ThesselFactory.h"
#include "ThreadBaseCapture.h"
#include "ThreadCancel.h"
#include "ThreadValidator.h"

namespace
{

const char THREAD_BASE_ROUTING_PROXY_THREAD_CLASS[] = "Torvik.ThreadBase.ProxyThread";

zelkString ThreadBaseRoutingText(LPCTSTR szText)
{
    return zelkString(szText != nullptr ? szText : "");
}

// Set, under the registering root's guard, once any proxy registered in the process (a
// registry never shrinks: a proxy that leaves leaves an empty place). Until then a packet
// routed by name has no proxy to look for, and neither walks up to the root nor takes its
// guard; a post that races the first registration is ordered before it.
std::atomic<bool> g_bProxyRegistered{false};

bool ProxiesMayBeRegistered()
{
    return g_bProxyRegistered.load(std::memory_order_acquire);
}

// The last name this OS thread's routing resolved to the routing thread's parent or to the
// routing thread itself, as answers to a source mostly are: the same source asks again and
// again. The look for such a name asks the children of both threads first (two locked map
// searches) and compares two names; a kept route holds while no unique name changed and no
// tree changed shape (Torvik::NameRouteChanges). Only these two routes are kept: they lead
// to the routing thread and its parent, which routing posts to as they stand anyway, while a
// child is posted to under its parent's guard. Trivially destructible, so a thread's end
// has nothing to run for it.
struct KeptRoute
{
    static const std::size_t kNameRoom = 64;
    const ThreadBase* pRouter;
    ThreadBase* pTarget;
    std::uint64_t nChanges;
    char szName[kNameRoom];
};
thread_local KeptRoute t_keptRoute{};

ThreadBase* KeptRouteFor(const ThreadBase* pRouter, const char* szTarget)
{
    const KeptRoute& kept = t_keptRoute;
    if (kept.pRouter != pRouter || kept.nChanges != Torvik::NameRouteChanges() ||
        std::strcmp(kept.szName, szTarget) != 0)
        return nullptr;
    return kept.pTarget;
}

// nChanges: the count read before the route was looked for, so that a change made meanwhile
// leaves the route unused.
void KeepRoute(const ThreadBase* pRouter, const char* szTarget, ThreadBase* pTarget, std::uint64_t nChanges)
{
    const std::size_t nLength = std::strlen(szTarget);
    KeptRoute& kept = t_keptRoute;
    if (nLength >= KeptRoute::kNameRoom)
    {
        kept.pRouter = nullptr;
        return;
    }
    std::memcpy(kept.szName, szTarget, nLength + 1);
    kept.pRouter = pRouter;
    kept.pTarget = pTarget;
    kept.nChanges = nChanges;
}

} // namespace

void ThreadBase::PostMessage(EventPacket* evtMessage, bool bPriority)
{
    if (evtMessage == nullptr)
    {
        THREAD_CAPTURE(this, CAPTURE_LEVEL_WARNING, "Thread attempted to add NULL Packet on to Event Queue (%s)",
                       GetUniqueName().c_str());
        return;
    }
    m_Eventque.enqueue(evtMessage, bPriority, true);
}

void ThreadBase::PostChildMessage(LPCTSTR szUniqueName, EventPacket* evtMessage, bool bPriority)
{
    ZelkQuor::AutoLock<ZelkQuor::SyncMutex> lock(&m_threadGuard);
    try
    {
        const zelkString strName = ThreadBaseRoutingText(szUniqueName);
        if (strName.empty())
        {
            for (ThreadBase* pChild : GetListOfChildThreads(""))
            {
                EventPacket* pCopy = pChild != nullptr ? evtMessage->ClonePacket() : nullptr;
                if (pCopy != nullptr)
                    pChild->PostMessage(pCopy, bPriority);
            }
            delete evtMessage;
            return;
        }
        ThreadBase* pChild = nullptr;
        if (m_ObjectListMonitor.getValue(strName, pChild) && pChild != nullptr)
        {
            pChild->PostMessage(evtMessage, bPriority);
            return;
        }
        THREAD_CAPTURE(this, CAPTURE_LEVEL_ERROR, "PostChildMessage() unable to find child thread '%s'",
                       strName.c_str());
        delete evtMessage;
    }
    catch (...)
    {
        ThreadCancel::PassOn();
        PostCaptureErrorMessage("Unhandled exception caught in ThreadBase::PostChildMessage()!");
    }
}

bool ThreadBase::LocateTargeAndPostThreadMessage(LPCTSTR szTargetThread, EventPacket* pEvt, bool bPriority)
{
    const char* szStep = "Start";
    try
    {
        const char* szTarget = szTargetThread != nullptr ? szTargetThread : "";
        const bool bNamed = *szTarget != '\0';
        if (bNamed && ProxiesMayBeRegistered())
        {
            szStep = "Check Proxy";
            ThreadBase* pRoot = GetRootThread();
            ZelkQuor::AutoLock<ZelkQuor::SyncMutex> rootLock(&pRoot->m_threadGuard);
            // A tree without proxies, which every packet routed by name asks, is answered
            // without copying the names the look-up compares.
            ThreadBase* pProxy =
                pRoot->m_proxy_list.empty() ? nullptr : pRoot->GetProxyThreadPtr(szTarget, GetUniqueName());
            ThreadBase* pProxyParent = pProxy != nullptr ? pProxy->GetParent() : nullptr;
            if (pProxyParent != nullptr)
            {
                pEvt->SetSourceName(pProxy->GetUniqueName().c_str());
                pProxyParent->PostMessage(pEvt, bPriority);
                return true;
            }
        }
        szStep = "check target";
        if (bNamed)
        {
            if (ThreadBase* pKept = KeptRouteFor(this, szTarget))
            {
                szStep = pKept == this ? "send to self" : "send to parent";
                pKept->PostMessage(pEvt, bPriority);
                return true;
            }
        }
        const std::uint64_t nChanges = NameRouteChanges();
        if (!bNamed || ChildThreadExists(szTarget))
        {
            szStep = "send to child";
            PostChildMessage(szTarget, pEvt, bPriority);
            return true;
        }
        ThreadBase* pParent = GetParent();
        if (pParent != nullptr && pParent->ChildThreadExists(szTarget))
        {
            szStep = "send to child of parent";
            pParent->PostChildMessage(szTarget, pEvt, bPriority);
            return true;
        }
        if (pParent != nullptr && pParent->HasUniqueName(szTarget))
        {
            szStep = "send to parent";
            KeepRoute(this, szTarget, pParent, nChanges);
            pParent->PostMessage(pEvt, bPriority);
            return true;
        }
        if (HasUniqueName(szTarget))
        {
            szStep = "send to self";
            KeepRoute(this, szTarget, this, nChanges);
            PostMessage(pEvt, bPriority);
            return true;
        }
        szStep = "delete packet...";
        THREAD_CAPTURE(this, CAPTURE_LEVEL_WARNING, "Cannot resolve Thread ID: %s", szTarget);
        delete pEvt;
    }
    catch (...)
    {
        ThreadCancel::PassOn();
        THREAD_CAPTURE(this, CAPTURE_LEVEL_WARNING, "Unknown Exception in LocateTargeAndPostThreadMessage: %s", szStep);
    }
    return false;
}

void ThreadBase::PostProxyMessage(LPCTSTR szSourceName, EventPacket* pEvt)
{
    try
    {
        const char* szSource = szSourceName != nullptr ? szSourceName : "";
        if (ProxiesMayBeRegistered())
        {
            ThreadBase* pRoot = GetRootThread();
            ZelkQuor::AutoLock<ZelkQuor::SyncMutex> rootLock(&pRoot->m_threadGuard);
            ThreadBase* pProxy =
                pRoot->m_proxy_list.empty() ? nullptr : pRoot->GetProxyThreadPtr(szSource, GetUniqueName());
            if (pProxy != nullptr)
            {
                ThreadBase* pProxyParent = pProxy->GetParent();
                if (pProxyParent == nullptr)
                {
                    delete pEvt;
                    return;
                }
                pEvt->SetSourceName(szSource);
                pProxyParent->PostMessage(pEvt, false);
                return;
            }
        }
        // A root has nobody to answer through.
        ThreadBase* pParent = GetParent();
        if (pParent == nullptr)
        {
            delete pEvt;
            return;
        }
        if (*szSource != '\0')
            pParent->LocateTargeAndPostThreadMessage(szSource, pEvt, false);
        else
            pParent->PostMessage(pEvt, false);
    }
    catch (...)
    {
        ThreadCancel::PassOn();
        THREAD_CAPTURE(this, CAPTURE_LEVEL_WARNING, "Unknown Exception in PostProxyMessage");
    }
}

void ThreadBase::PostMessageToAllThreadsInTree(EventPacket* pEvt, bool bPriority, LPCTSTR szEventMessage)
{
    try
    {
        if (pEvt == nullptr)
            return;
        // Always at the back of this thread's own queue.
        EventPacket* pOwn = pEvt->ClonePacket();
        if (pOwn != nullptr)
            PostMessage(pOwn, false);

        const zelkString strNote = ThreadBaseRoutingText(szEventMessage);
        const bool bPrepareShutdown = pEvt->GetPacketID() == EventPacket::PREPARE_FOR_SHUTDOWN_PACKET_ID;
        for (ThreadBase* pChild : GetListOfChildThreads(""))
        {
            if (pChild == nullptr || pChild->IsKindOf(THREAD_BASE_ROUTING_PROXY_THREAD_CLASS))
                continue;
            if (bPrepareShutdown)
                THREAD_CAPTURE(this, CAPTURE_LEVEL_WARNING, "Posting prepare shutdown message to thread: %s",
                               pChild->GetUniqueName().c_str());
            if (!strNote.empty())
            {
                CaptureSupport* pCapture = GetCaptureSupport();
                if (pCapture != nullptr)
                    pCapture->CaptureExt(CaptureLevelType::CAPTURE_LEVEL_WARNING, 0, "PulseTimer", 0, "%s: %s",
                                         strNote.c_str(), pChild->GetUniqueName().c_str());
            }
            EventPacket* pCopy = pEvt->ClonePacket();
            if (pCopy != nullptr)
                pChild->PostMessageToAllThreadsInTree(pCopy, bPriority, szEventMessage);
        }
        delete pEvt;
    }
    catch (...)
    {
        ThreadCancel::PassOn();
        PostCaptureErrorMessage("Unhandled exception caught in ThreadBase::PostMessageToAllThreadsInTree()!");
    }
}

// ---- Proxy registry ----

ThreadBase* ThreadBase::GetProxyThreadPtr(zelkString strProxyThreadName, zelkString strTargetThread)
{
    ZelkQuor::AutoLock<ZelkQuor::SyncMutex> lock(&m_threadGuard);
    for (const auto& entry : m_proxy_list)
    {
        if (entry.first != nullptr && entry.second == strTargetThread &&
            entry.first->GetUniqueName() == strProxyThreadName)
            return entry.first;
    }
    return nullptr;
}

int ThreadBase::GetProxyThreadCount(zelkString strTargetThread)
{
    ZelkQuor::AutoLock<ZelkQuor::SyncMutex> lock(&m_threadGuard);
    int nCount = 0;
    for (const auto& entry : m_proxy_list)
    {
        if (entry.first != nullptr && entry.second == strTargetThread)
            ++nCount;
    }
    return nCount;
}

std::vector<ThreadBase*> ThreadBase::GetProxyThreadList(zelkString strTargetThread)
{
    ZelkQuor::AutoLock<ZelkQuor::SyncMutex> lock(&m_threadGuard);
    std::vector<ThreadBase*> vProxies;
    for (const auto& entry : m_proxy_list)
    {
        if (entry.first != nullptr && entry.second == strTargetThread)
            vProxies.push_back(entry.first);
    }
    return vProxies;
}

void ThreadBase::VisitProxyThreads(zelkString strTargetThread, const std::function<void(ThreadBase& proxy)>& visit)
{
    ZelkQuor::AutoLock<ZelkQuor::SyncMutex> lock(&m_threadGuard);
    // A copy: a proxy that visit posts to may register or leave on this thread meanwhile.
    const std::vector<ThreadBase*> vProxies = GetProxyThreadList(strTargetThread);
    for (ThreadBase* pProxy : vProxies)
        visit(*pProxy);
}

void ThreadBase::RegisterProxyThread(ThreadBase* p, zelkString strTargetThread)
{
    ZelkQuor::AutoLock<ZelkQuor::SyncMutex> lock(&m_threadGuard);
    m_proxy_list.emplace_back(p, strTargetThread);
    g_bProxyRegistered.store(true, std::memory_order_release);
}

void ThreadBase::UnRegisterProxyThread(ThreadBase* p, zelkString strTargetThread)
{
    if (p == nullptr)
        return;
    ZelkQuor::AutoLock<ZelkQuor::SyncMutex> lock(&m_threadGuard);
    const zelkString strProxyName = p->GetUniqueName();
    for (auto& entry : m_proxy_list)
    {
        if (entry.first != nullptr && entry.second == strTargetThread && entry.first->GetUniqueName() == strProxyName)
        {
            entry.first = nullptr;
            entry.second = zelkString();
            return;
        }
    }
}

// ---- Callback listeners ----

void ThreadBase::RegisterCallBackListener(zelkString sCallbackID, ThreadBase* pThreadID)
{
    try
    {
        if (pThreadID == nullptr)
        {
            THREAD_CAPTURE(this, CAPTURE_LEVEL_WARNING, "CallBack Not Registered: CallBack = %s, Target = NULL!!!",
                           sCallbackID.c_str());
            return;
        }
        // The registrant sent its pointer in a packet and may have ended since.
        std::uint64_t nGeneration = 0;
        ThreadValidator* pValidator = ThreadValidator::GetThreadValidator();
        if (pValidator == nullptr || !pValidator->GetListedGeneration(pThreadID, nGeneration))
        {
            THREAD_CAPTURE(this, CAPTURE_LEVEL_WARNING,
                           "CallBack Not Registered: CallBack = %s, Target is not a running thread!!!",
                           sCallbackID.c_str());
            return;
        }
        // One locked step: a replacement never leaves the name briefly without listener.
        m_CallBackListeners.setValue(sCallbackID, pThreadID);
        m_CallBackGenerations.setValue(sCallbackID, std::make_pair(pThreadID, nGeneration));
    }
    catch (...)
    {
        ThreadCancel::PassOn();
        THREAD_CAPTURE(this, CAPTURE_LEVEL_WARNING, "Unknown Error in CallBack Registration: CallBack = %s!!!",
                       sCallbackID.c_str());
    }
}

void ThreadBase::UnRegisterCallBackListener(zelkString sCallbackID)
{
    try
    {
        m_CallBackGenerations.remove(sCallbackID);
        if (!m_CallBackListeners.remove(sCallbackID))
            THREAD_CAPTURE(this, CAPTURE_LEVEL_WARNING, "CallBack Not Found to UnRegistered: CallBack = %s!!!",
                           sCallbackID.c_str());
    }
    catch (...)
    {
        ThreadCancel::PassOn();
        THREAD_CAPTURE(this, CAPTURE_LEVEL_WARNING, "Unknown Error in CallBack UnRegistration: CallBack = %s!!!",
                       sCallbackID.c_str());
    }
}

ThreadBase* ThreadBase::GetRegisteredCallBackListener(zelkString sCallbackID)
{
    try
    {
        ThreadBase* pListener = nullptr;
        if (m_CallBackListeners.getValue(sCallbackID, pListener))
            return pListener;
        THREAD_CAPTURE(this, CAPTURE_LEVEL_WARNING, "CallBack Not Found: CallBack = %s!!!", sCallbackID.c_str());
    }
    catch (...)
    {
        ThreadCancel::PassOn();
        THREAD_CAPTURE(this, CAPTURE_LEVEL_WARNING, "Unknown Error Locating CallBack: CallBack = %s!!!",
                       sCallbackID.c_str());
    }
    return nullptr;
}

bool ThreadBase::GetCallBackListenerListing(zelkString sCallbackID, ThreadBase*& pListener,
                                            std::uint64_t& nGeneration)
{
    pListener = GetRegisteredCallBackListener(sCallbackID);
    if (pListener == nullptr)
        return false;
    std::pair<ThreadBase*, std::uint64_t> registered(nullptr, 0);
    m_CallBackGenerations.getValue(sCallbackID, registered);
    nGeneration = registered.first == pListener ? registered.second : 0;
    return true;
}

void ThreadBase::FireCallBackEvent(zelkString sCallbackID)
{
    ThreadBase* pListener = nullptr;
    std::uint64_t nGeneration = 0;
    if (!GetCallBackListenerListing(sCallbackID, pListener, nGeneration))
        return;
    ThesselFactory* pFactory = ThesselFactory::GetThesselFactory();
    if (pFactory == nullptr)
        return;
    CallBackEventPacket* pPacket = pFactory->GetNewCallBackEventPacket(
        CallBackEventPacket::CALLBACK_EVENT, GetUniqueName().c_str(), sCallbackID.c_str(), this);
    if (pPacket == nullptr)
        return;
    ThreadValidator* pValidator = ThreadValidator::GetThreadValidator();
    if (pValidator != nullptr)
        pValidator->SafePost(pListener, nGeneration, pPacket, false);
    else
        pListener->PostMessage(pPacket, false);
}
