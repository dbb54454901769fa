// ThreadBase: the active object of the framework. A Torvik object with its own OS thread,
// its own event queue, a unique name, a parent and named children. A thread, when it is
// started, creates and starts its children from the entry of the thread load tree that
// bears its own unique name; the whole tree is built depth-first in the thread that starts
// the root, and every OS thread is created after those of its descendants.
//
// Start-up: each thread opens its own start-up gate once its Initialize has run; the root
// opens its gate only after it has seen every gate of its tree open, and every thread
// waits at the root's gate before it enters its queue loop. A thread whose Initialize
// throws still opens its gate (the failure is logged), so a tree never waits for ever.
//
// Ownership: a thread owns its registered children and deletes them when it unloads them;
// the framework loader owns the roots. A posted packet belongs to the receiving thread.
//
// Locking: m_threadGuard (recursive) guards the changes of the parent link (read without
// it), the initialize string, the running-children count, the calls into the OS thread
// wrapper and the shut-down timing, and is taken first by the child lookups; the children
// map and the storage maps have their own locks, always taken after it. m_LockStrTok serialises the process's
// evaluations of child conditions. The guard is never held while a thread waits for a
// child's OS thread to end.
//
// Shut-down: StartShutdown posts the shutdown packet to the thread itself; when its loop
// ends, the thread posts it to its children (at the front of their queues), waits for them
// within the time its root was given, and unloads them. A root is deleted only after its
// OS thread has ended (StartShutdown with bWait, or WaitForAllThreadsDestroyed); a thread
// that may still run is deleted through Delete, which ends its OS thread first.
#pragma once

#include <sys/timeb.h>

#include <atomic>
#include <cstdint>
#include <functional>
#include <memory>
#include <utility>
#include <vector>

#include "SyncContainers.h"
#include "SyncTools.h"
#include "ThreadEventQueue.h"
#include "Torvik.h"
#include "WinTypes.h"
#include "ZelkString.h"

class ChildThreadType;
class DataStorageContainer;
struct CopyDeferral;
// The thread priority of a load-tree entry (a generated document enumeration): named here
// only, so that the shared headers include nothing from the libraries above them.
class ThreadPriorityType;
class EventPacket;
class StorageListBase;
class ThreadSupport;
class TimerSupport;
class XMLDataWrapper;

class ThreadBase : public Torvik
{
public:
    // The packet id that makes a thread refresh its storage containers.
    static constexpr const char* REFRESH_CONTAINERS_EVENT = "REFRESH_CONTAINERS_EVENT";
    // Serialises every evaluation of a child condition in the process (and the splitting
    // of the timer's pipe commands).
    static ZelkQuor::SyncMutex m_LockStrTok;

    // Constructed thread-safe, with no OS thread and a closed start-up gate.
    ThreadBase();
    // Ends an OS thread that still runs (EndOSThread: the last guard, too late for the derived
    // parts, see Delete), unloads children still registered, deletes the storage containers
    // and every packet still queued.
    ~ThreadBase() override;

    // ---- Start-up (caller's thread) ----

    // Names the thread, creates and starts its whole subtree, then its own OS thread.
    // pParent: not owned, null for a root; the parent registers the thread afterwards.
    // A thread whose OS thread exists already only prints "already running".
    virtual void StartThread(ThreadBase* pParent, LPCTSTR szInitializeString, LPCTSTR szUniqueName,
                             LPCTSTR szSubSystemName, LPCTSTR szLoadConfigName);
    // Blocks until this thread's start-up gate is open; for a root, until every thread of
    // its tree has run Initialize. Any thread.
    virtual void WaitForAllThreadsCreated();

    // ---- Shut-down ----

    // Gives the tree time_to_wait ms less one second (raised to 3000 ms first) and posts
    // the shutdown packet to this thread, behind the packets waiting; with bWait, then
    // waits up to time_to_wait ms for the OS thread to end. Any thread.
    virtual void StartShutdown(std::int32_t time_to_wait, bool bWait);
    // True when the OS thread has ended (or never existed) within time_to_wait ms (-1: no
    // limit). Never called by the thread on itself.
    virtual bool WaitForAllThreadsDestroyed(std::int32_t time_to_wait);
    // Ends the OS thread when it still runs: cancels it and waits for its end (the wrapper's
    // KillThread). Nothing once it has ended, nor when called from that thread itself. A
    // thread that may still run is ended so before its object is deleted: the derived
    // destructors run first, and a thread still running in them would call virtuals of a
    // half-destroyed object and touch destroyed members.
    void EndOSThread();
    // The one way to delete a thread object that may still run: EndOSThread, then the
    // delete, with the caller's cancellation held off for the whole deletion. Null is
    // ignored.
    static void Delete(ThreadBase* pThread);

    // ---- Posting (any thread; a packet handed over belongs to the receiver) ----

    // Into this thread's queue, at the front with bPriority. A null packet is refused.
    virtual void PostMessage(EventPacket* evtMessage, bool bPriority);
    // To the direct child of that name; an empty name posts a copy to every child and
    // deletes evtMessage. An unknown name deletes the packet.
    virtual void PostChildMessage(LPCTSTR szUniqueName, EventPacket* evtMessage, bool bPriority);

    // Maps the configured priority onto the OS thread, once that exists.
    virtual void SetThreadPriorityLevel(ThreadPriorityType eLevel);
    // Whether a registered child has exactly that unique name.
    virtual bool ChildThreadExists(LPCTSTR szThreadID);
    // The unique name of the first child (in name order) whose class path is of that
    // kind, else of a thread a proxy child stands for; empty when none.
    virtual zelkString FindChildThreadByClassType(LPCTSTR szClassName);
    // Sends a packet back to its source, through a proxy that stands for this thread when
    // there is one, else through the parent's routing.
    virtual void PostProxyMessage(LPCTSTR szSourceName, EventPacket* pEvt);
    // Routes by target name from this thread's place in the tree: children (empty: all of
    // them), siblings, parent, itself. False when the packet could not be resolved; it is
    // then deleted.
    virtual bool LocateTargeAndPostThreadMessage(LPCTSTR szTargetThread, EventPacket* pEvt, bool bPriority);

    // ---- Storage containers (by container name; pointers returned stay the thread's) ----

    virtual bool ClearContainerValue(LPCTSTR szName, LPCTSTR xPath);
    virtual zelkString GetContainerStringValue(LPCTSTR szName, LPCTSTR xPath);
    // A new wrapper that the caller deletes, or null.
    virtual XMLDataWrapper* GetContainerXMLValue(LPCTSTR szName, LPCTSTR xPath, bool bReadOnly);
    virtual DataStorageContainer* GetContainer(LPCTSTR szName, bool bCreate);
    virtual bool SetContainerStringValue(LPCTSTR szName, LPCTSTR xPath, LPCTSTR szData);
    // pData stays the caller's.
    virtual bool SetContainerXMLValue(LPCTSTR szName, LPCTSTR xPath, XMLDataWrapper* pData, bool bAssumeTargetName);
    virtual zelkString GetContainerLastError(LPCTSTR szName);
    virtual bool CheckContainerNodeExists(LPCTSTR szName, LPCTSTR xPath);
    // pData stays the caller's.
    virtual bool AppendContainerXMLValue(LPCTSTR szName, LPCTSTR xPath, XMLDataWrapper* pData);
    virtual bool AppendContainerStringValue(LPCTSTR szName, LPCTSTR xPath, LPCTSTR szNodeName, LPCTSTR szData);
    // Appends the container names; vNameList is not cleared.
    virtual void GetContainerNameList(std::vector<zelkString>& vNameList);
    virtual bool CheckContainerValidListType(LPCTSTR szName);
    virtual void RefreshContainers();

    // The first thread of this subtree (itself included, depth first in name order) with
    // exactly that unique name, not owned by the caller; null when none.
    virtual ThreadBase* FindDecendentThreadByUniqueName(LPCTSTR szUniqueName);
    // A copy to this thread and to every thread below it, proxies excepted.
    virtual void PostMessageToAllThreadsInTree(EventPacket* pEvt, bool bPriority, LPCTSTR szEventMessage);
    // The list container of that name, kept by the thread; null when none.
    virtual StorageListBase* GetListContainer(LPCTSTR StorageName, bool bAutoCreate);

    // Postponement of a device thread's shut-down; no lock, the thread's own code only.
    virtual void SetWaitingOnShutdownResponse(bool bNew);
    virtual bool GetWaitingOnShutdownResponse();
    virtual void IncrementShutdownDelayCount();
    virtual std::int32_t GetShutdownDelayCount();

    // ---- Callback listeners (pThreadID not owned) ----

    // Registers pThreadID only while it is a listed (running) thread, with its validator
    // generation; the pointer itself is never dereferenced, as the registrant may be gone.
    virtual void RegisterCallBackListener(zelkString sCallbackID, ThreadBase* pThreadID);
    virtual void UnRegisterCallBackListener(zelkString sCallbackID);
    // The registered listener; it may have ended since: reach it only through the
    // validator with the generation of GetCallBackListenerListing.
    virtual ThreadBase* GetRegisteredCallBackListener(zelkString sCallbackID);
    // The registered listener with its generation at registration; false when none.
    bool GetCallBackListenerListing(zelkString sCallbackID, ThreadBase*& pListener, std::uint64_t& nGeneration);
    virtual void FireCallBackEvent(zelkString sCallbackID);

    virtual bool DumpContainers(LPCTSTR szFormat);
    virtual void ResetReadOnlyStorageContainer(LPCTSTR szName);
    // Drops the read-only copy of that name, so readers see the container (or nothing)
    // again; false when there is no copy.
    virtual bool RemoveReadOnlyContainer(LPCTSTR szName);
    virtual bool RemoveListContainer(LPCTSTR StorageName);
    virtual bool RemoveContainer(LPCTSTR szName);

    // ---- Tree and names (any thread) ----

    // The thread without a parent above this one; itself for a root. Not owned.
    ThreadBase* GetRootThread();
    // Not owned; null for a root.
    ThreadBase* GetParent();
    // Owned by the thread.
    TimerSupport* GetTimerSupport();
    // The generation of this thread's listing with the thread validator; 0 before it is
    // listed. Kept with a pointer to this thread by those who post to it later.
    std::uint64_t GetValidatorGeneration() const { return m_nValidatorGeneration.load(); }
    // Set by the validator only.
    void SetValidatorGeneration(std::uint64_t nGeneration) { m_nValidatorGeneration.store(nGeneration); }
    // The registered children in name order; all of them for an empty text, otherwise
    // those whose class path is of that kind. The children stay their parent's.
    std::vector<ThreadBase*> GetListOfChildThreads(zelkString strClassNameIsKindOf);

    // The loader's shut-down event; not owned.
    void SetShutdownEvent(ZelkQuor::SyncEvent* pEvent);
    ZelkQuor::SyncEvent* GetShutdownEvent();
    void SetInitializeString(zelkString strInitializeString);

    // Whether a child condition holds: sConfig is a "~"-separated list of terms
    // "Option=value", "Option!=value" or "Option", tested against the process-wide option
    // store; sLogic "AND" (any letter case) needs every term, "OR" (or empty) one of them,
    // any other word none. An empty condition always holds.
    static bool GetThreadConfigured(zelkString sConfig, zelkString sLogic);

    // ---- Win32-style handles (see Win32EventHandles.h) ----

    // A new event, owned by the caller and freed with CloseHandle.
    static HANDLE CreateEvent(void* a, BOOL manual, BOOL state, void* b);
    static DWORD CloseHandle(HANDLE hHandle);
    static DWORD SetEvent(HANDLE hHandle);
    static DWORD ResetEvent(HANDLE hHandle);
    static bool TryWaitEvent(HANDLE hHandle);
    static DWORD WaitForSingleObject(HANDLE hHandle, long time_to_wait);
    // Waits, on behalf of this thread object, for any of the events (which stay their
    // owners'); only the thread itself calls it, since it uses its own wake-up event.
    DWORD WaitForMultipleObjects(int nHandleCount, HANDLE* pHandle, BOOL wait, long timeout);

    // ---- Proxy registry, kept on the root (see ProxyThread) ----

    // The first registered proxy named strProxyThreadName that stands for strTargetThread;
    // null when none. Not owned.
    ThreadBase* GetProxyThreadPtr(zelkString strProxyThreadName, zelkString strTargetThread);
    int GetProxyThreadCount(zelkString strTargetThread);
    std::vector<ThreadBase*> GetProxyThreadList(zelkString strTargetThread);
    // Calls visit for each registered proxy that stands for strTargetThread, in the order
    // they registered, under this (root) thread's guard: a proxy leaves the registry under
    // that guard before it is deleted, so none goes while visit uses it, as a pointer from
    // the lists above may. visit only posts; it never waits for another thread.
    void VisitProxyThreads(zelkString strTargetThread, const std::function<void(ThreadBase& proxy)>& visit);

protected:
    // The class's own start-up work, run first in the new OS thread; implementations
    // catch their own exceptions.
    virtual void Initialize() = 0;
    // The queue loop; returns when the thread is to end.
    virtual void ThreadQueueImpl() = 0;
    // Handles one packet; the loop deletes it afterwards.
    virtual void HandleEvent(EventPacket* pEvent) = 0;
    // The queue loop most thread classes use as their ThreadQueueImpl: the shutdown packet
    // ends it, the refresh packet refreshes the storage containers, every other packet goes
    // to HandleEvent; each packet is deleted after it was served.
    void RunStandardQueueLoop();

    // Storage registries, filled from the thread's load-tree entry before the loop starts;
    // the containers and lists returned stay the thread's.
    virtual DataStorageContainer* AddNewContainer(LPCTSTR szName, LPCTSTR szPath, bool bAutoPersist,
                                                  LPCTSTR szAltBackup);
    virtual void ClearContainerList();
    virtual void AddReadOnlyContainer(LPCTSTR szName);
    virtual StorageListBase* AddListContainer(LPCTSTR StorageName, LPCTSTR szInitStr, bool bDBListContainer);
    virtual void LoadDataStorageContainers();

    zelkString GetInitializeString();
    std::int32_t GetNumberOfRunningThreads();
    // The milliseconds left of the time the root gave its tree to shut down (0 once it has
    // run out); -1 while the root has started no shut-down.
    std::int32_t GetTreeShutdownTimeLeft();

private:
    ThreadBase(const ThreadBase&) = delete;
    ThreadBase& operator=(const ThreadBase&) = delete;

    friend class ProxyThread;

    // The body the OS thread runs; pArg is the thread object.
    static void* ThreadQueue(void* pArg);
    void RunThreadBody();
    bool RunInitialize();

    void InitializeObjects();
    void StartChildThread(ChildThreadType* pEntry);
    // A name held already is logged and leaves the map unchanged; InitializeObjects
    // refuses such a child before it is created, so it never runs unregistered.
    void RegisterChildThread(LPCTSTR szQueueName, ThreadBase* pObj);
    void SetParent(ThreadBase* pParent);
    bool IsThreadCreated();
    void CreateThread();
    void OpenInitializedGate();
    void WaitForAllThreadsCreatedRecursive();
    void IncrementRunningThreads();
    void DecrementRunningThreads();
    void SetDebuggerThreadName(LPCTSTR szThreadName);
    void PostCaptureNormalMessage(zelkString strText);
    void PostCaptureErrorMessage(zelkString strText);

    std::int32_t GetShutdownTimeRemaining();
    void UnloadChildObjects();
    void ClearObjectList();

    void RegisterProxyThread(ThreadBase* p, zelkString strTargetThread);
    void UnRegisterProxyThread(ThreadBase* p, zelkString strTargetThread);

public:
    // The wake-up event of WaitForMultipleObjects (automatic reset); owned.
    std::unique_ptr<ZelkQuor::SyncToolsLinux::LinuxEvent> m_ParentEvent;

protected:
    // Callback name to the listening thread (not owned).
    ZelkQuor::SyncMap<zelkString, ThreadBase*> m_CallBackListeners;
    // Callback name to its listener with the listener's validator generation when it was
    // registered, so that a callback never reaches a later thread at the same address.
    ZelkQuor::SyncMap<zelkString, std::pair<ThreadBase*, std::uint64_t>> m_CallBackGenerations;

private:
    bool m_bWaitingOnShutdownResponse;
    // Raised by the thread itself, read by others waiting on its shut-down.
    std::atomic<std::int32_t> m_iShutdownDelayCount;

public:
    // The thread's inbox; named after the thread when it is started.
    ThreadEventQueue m_Eventque;

protected:
    // Called by the constructor of a thread on a tender's way (a device's, the security
    // module's and its link's, a comm link's): see m_bRunsOnTime.
    void RunsOnTime() { m_bRunsOnTime = true; }

protected:
    // The thread's timer client; owned.
    std::unique_ptr<TimerSupport> m_pTimerSupport;
    // The load-tree document the thread reads its children from, passed on to them.
    zelkString m_LoadConfigName;

private:
    ZelkQuor::SyncEvent* m_ShutdownEvent;
    ZelkQuor::SyncMutex m_threadGuard;
    // Written under m_threadGuard; read without it, as routing asks it for every packet.
    std::atomic<ThreadBase*> m_pParent;
    zelkString m_strInitializeString;
    std::int32_t m_nRunningThreads;
    std::unique_ptr<ZelkQuor::SyncGate> m_InitializedGate;
    // The registered children by unique name, owned.
    ZelkQuor::SyncMap<zelkString, ThreadBase*> m_ObjectListMonitor;
    // The OS thread wrapper; owned.
    std::unique_ptr<ThreadSupport> m_pThread;
    timeb m_TickAtStartShutdown;
    std::int32_t m_ShutdownTimeAllowed;
    // Storage registries; each owns its values.
    ZelkQuor::SyncMap<zelkString, DataStorageContainer*> m_ReadOnlyStorageList;
    ZelkQuor::SyncMap<zelkString, DataStorageContainer*> m_DataStorageList;
    // Set by a thread on a tender's way: with the lane's option "RealTimeLaneThreads" it
    // waits for and serves its queue at a real-time priority (RealTimeThreads), from its
    // loop's first turn to its queue (the queue's first-turn work) to the loop's end; its own
    // start-up before that turn (a state table, a device's configuration) runs at the normal
    // policy.
    bool m_bRunsOnTime = false;
    bool m_bRealTimeGranted = false;
    // On the thread's own OS thread only; the first tells whether it was that thread.
    bool TakeRealTimeAtFirstTurn();
    void EndRealTime();
    // The copies this thread's own saves leave behind, written when its queue is empty: only
    // a thread whose loop waits in dequeue(true) (which runs the idle work) leaves them, from
    // its first wait there until its loop ends.
    std::unique_ptr<CopyDeferral> m_pCopyDeferral;
    bool m_bQueueLoopEnded = false;
    void WriteCopiesBehind(bool bAlways);
    ZelkQuor::SyncMap<zelkString, StorageListBase*> m_ActiveStorageList;
    // Proxies registered on this (root) thread with the names they stand for; not owned.
    std::vector<std::pair<ThreadBase*, zelkString>> m_proxy_list;
    std::atomic<std::uint64_t> m_nValidatorGeneration{0};
};
