// ProxyThread: a passive child that lets the threads of one branch address a thread
// hanging directly under the root as if it were near them. Its initialize string names
// that thread (its target). It has no OS thread and no children: packets given to it are
// forwarded to the target through the root, and the target's answers, which come back
// with the target as source, go to the proxy's parent as if they came from the proxy.
//
// The proxy registers on its root's proxy registry with its first packet and unregisters
// with the shutdown packet, or when it is destroyed while still registered. Registration
// is changed under the root's m_threadGuard, since any thread may post to the proxy.
#pragma once

#include "ThreadBase.h"

class ProxyThread : public ThreadBase
{
public:
    ProxyThread();
    // Unregisters first when still registered.
    ~ProxyThread() override;

    // Sets parent, target and unique name (also as subsystem name); starts nothing.
    void StartThread(ThreadBase* pParent, LPCTSTR szInitializeString, LPCTSTR szUniqueName, LPCTSTR szSubSystemName,
                     LPCTSTR szLoadConfigPath) override;
    void WaitForAllThreadsCreated() override;
    void StartShutdown(std::int32_t time_to_wait, bool bWait) override;
    // Always true at once: there is no OS thread to wait for.
    bool WaitForAllThreadsDestroyed(std::int32_t time_to_wait) override;
    // Forwards the packet: answers of the target to the parent, the rest to the target.
    void PostMessage(EventPacket* evtMessage, bool bPriority) override;
    // A proxy has no children; the packet is deleted.
    void PostChildMessage(LPCTSTR szUniqueName, EventPacket* evtMessage, bool bPriority) override;

protected:
    void Initialize() override;
    void ThreadQueueImpl() override;
    void HandleEvent(EventPacket* pEvent) override;

private:
    ProxyThread(const ProxyThread&) = delete;
    ProxyThread& operator=(const ProxyThread&) = delete;

    void OpenProxy();
    void CloseProxy();

    // Read and changed only under the root's m_threadGuard.
    bool m_bProxyRegistered;
};

// A new proxy thread owned by the caller; found by name from a thread load tree.
extern "C" __attribute__((visibility("default"))) ThreadBase* CreateNewProxyThread();
