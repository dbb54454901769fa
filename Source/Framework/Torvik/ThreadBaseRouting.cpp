// ThreadBase: posting packets into a thread's queue, to its children and by name.
//
// So far routing reaches the sender's children, siblings, parent and itself. Proxies, tree
// broadcasts and callback listeners are not there yet: their operations accept the call,
// register nothing and deliver nothing (a packet handed to them is deleted).
#include "ThreadBase.h"

#include <cxxabi.h>

#include "EventPacket.h"
#include "ThreadBaseCapture.h"

namespace
{

zelkString Text(LPCTSTR szText)
{
    return zelkString(szText != nullptr ? szText : "");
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
        const zelkString strName = Text(szUniqueName);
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
    catch (const abi::__forced_unwind&)
    {
        throw;
    }
    catch (...)
    {
        PostCaptureErrorMessage("Unhandled exception caught in ThreadBase::PostChildMessage()!");
    }
}

bool ThreadBase::LocateTargeAndPostThreadMessage(LPCTSTR szTargetThread, EventPacket* pEvt, bool bPriority)
{
    const char* szStep = "Start";
    try
    {
        const zelkString strTarget = Text(szTargetThread);
        szStep = "check target";
        if (strTarget.empty() || ChildThreadExists(strTarget.c_str()))
        {
            szStep = "send to child";
            PostChildMessage(strTarget.c_str(), pEvt, bPriority);
            return true;
        }
        ThreadBase* pParent = GetParent();
        if (pParent != nullptr && pParent->ChildThreadExists(strTarget.c_str()))
        {
            szStep = "send to child of parent";
            pParent->PostChildMessage(strTarget.c_str(), pEvt, bPriority);
            return true;
        }
        if (pParent != nullptr && pParent->GetUniqueName() == strTarget)
        {
            szStep = "send to parent";
            pParent->PostMessage(pEvt, bPriority);
            return true;
        }
        if (GetUniqueName() == strTarget)
        {
            szStep = "send to self";
            PostMessage(pEvt, bPriority);
            return true;
        }
        szStep = "delete packet...";
        THREAD_CAPTURE(this, CAPTURE_LEVEL_WARNING, "Cannot resolve Thread ID: %s", strTarget.c_str());
        delete pEvt;
    }
    catch (const abi::__forced_unwind&)
    {
        throw;
    }
    catch (...)
    {
        THREAD_CAPTURE(this, CAPTURE_LEVEL_WARNING, "Unknown Exception in LocateTargeAndPostThreadMessage: %s", szStep);
    }
    return false;
}

void ThreadBase::PostProxyMessage(LPCTSTR szSourceName, EventPacket* pEvt)
{
    try
    {
        ThreadBase* pParent = GetParent();
        if (pParent == nullptr)
        {
            delete pEvt;
            return;
        }
        if (!Text(szSourceName).empty())
            pParent->LocateTargeAndPostThreadMessage(szSourceName, pEvt, false);
        else
            pParent->PostMessage(pEvt, false);
    }
    catch (const abi::__forced_unwind&)
    {
        throw;
    }
    catch (...)
    {
        THREAD_CAPTURE(this, CAPTURE_LEVEL_WARNING, "Unknown Exception in PostProxyMessage");
    }
}

void ThreadBase::PostMessageToAllThreadsInTree(EventPacket* pEvt, bool /*bPriority*/, LPCTSTR /*szEventMessage*/)
{
    delete pEvt;
}

ThreadBase* ThreadBase::GetProxyThreadPtr(zelkString /*strProxyThreadName*/, zelkString /*strTargetThread*/)
{
    return nullptr;
}

int ThreadBase::GetProxyThreadCount(zelkString /*strTargetThread*/)
{
    return 0;
}

std::vector<ThreadBase*> ThreadBase::GetProxyThreadList(zelkString /*strTargetThread*/)
{
    return std::vector<ThreadBase*>();
}

void ThreadBase::RegisterProxyThread(ThreadBase* /*p*/, zelkString /*strTargetThread*/)
{
}

void ThreadBase::UnRegisterProxyThread(ThreadBase* /*p*/, zelkString /*strTargetThread*/)
{
}

void ThreadBase::RegisterCallBackListener(zelkString /*sCallbackID*/, ThreadBase* /*pThreadID*/)
{
}

void ThreadBase::UnRegisterCallBackListener(zelkString /*sCallbackID*/)
{
}

ThreadBase* ThreadBase::GetRegisteredCallBackListener(zelkString /*sCallbackID*/)
{
    return nullptr;
}

void ThreadBase::FireCallBackEvent(zelkString /*sCallbackID*/)
{
}
