// ThreadBase: construction, start-up of a thread and its subtree, the thread body with its
// start-up gates, the child conditions and the lookups among children.
#include "ThreadBase.h"


#include <cctype>
#include <cstdio>
#include <string>
#include <thread>

#include "CaldenEnums.h"
#include "ClassCreator.h"
#include "ConfigTracker.h"
#include "ConfigTypes.h"
#include "DataStorageContainer.h"
#include "EventPacket.h"
#include "FactoryBase.h"
#include "PosIXThreadSupport.h"
#include "RealTimeThreads.h"
#include "ThreadBaseCapture.h"
#include "ThreadCancel.h"
#include "ThreadSupport.h"
#include "ThreadValidator.h"
#include "TimerSupport.h"
#include "TorvikFactory.h"
#include "ValueLookupBase.h"
#include "Win32EventHandles.h"

ZelkQuor::SyncMutex ThreadBase::m_LockStrTok;

namespace
{

// The thread object whose body the calling OS thread runs; null on other threads.
thread_local const ThreadBase* t_pOwnObject = nullptr;

const char CORE_FACTORY_NAME[] = "TorvikFactory";
const char PROXY_THREAD_CLASS[] = "Torvik.ThreadBase.ProxyThread";
const char LOAD_CONFIG_CLASS[] = "LoadConfigType";

// A support made by the core factory. In a process without factory pools the factory
// handed out belongs to nobody and is deleted after the one creation; a factory of the
// wrong class, or one that makes nothing, gives way to the plain class, so that no thread
// is ever without its supports.
template <class Support, class Fallback>
Support* NewCoreSupport(Support* (TorvikFactory::*pCreate)())
{
    Support* pSupport = nullptr;
    TorvikFactory* pFactory = TorvikFactory::GetTorvikFactory(CORE_FACTORY_NAME);
    if (pFactory != nullptr)
    {
        const bool bOwned = FactoryBase::GetFactoryFromManagedPool(pFactory->m_FactoryName) != pFactory;
        pSupport = (pFactory->*pCreate)();
        if (bOwned)
            delete pFactory;
    }
    return pSupport != nullptr ? pSupport : new Fallback();
}

ThreadSupport::ThreadPriorityLevel MapPriority(int nPriority)
{
    switch (nPriority)
    {
    case ThreadPriorityType::PRIORITY_LOWEST:
        return ThreadSupport::ZELK_THREAD_PRIORITY_LOWEST;
    case ThreadPriorityType::PRIORITY_LOW:
        return ThreadSupport::ZELK_THREAD_PRIORITY_LOW;
    case ThreadPriorityType::PRIORITY_HIGH:
        return ThreadSupport::ZELK_THREAD_PRIORITY_HIGH;
    case ThreadPriorityType::PRIORITY_HIGHEST:
        return ThreadSupport::ZELK_THREAD_PRIORITY_HIGHEST;
    default:
        return ThreadSupport::ZELK_THREAD_PRIORITY_NORMAL;
    }
}

// One term of a child condition: "Name=value", "Name!=value" or a bare "Name", which is
// both name and value.
struct ConditionTerm
{
    std::string strName;
    std::string strValue;
    bool bNotEqual;
};

ConditionTerm ParseTerm(const std::string& strPiece)
{
    ConditionTerm term;
    const size_t nBang = strPiece.find('!');
    const size_t nEquals = strPiece.find('=');
    term.bNotEqual = nBang != std::string::npos && nEquals == nBang + 1;
    if (term.bNotEqual)
    {
        term.strName = strPiece.substr(0, nBang);
        term.strValue = strPiece.substr(nEquals + 1);
    }
    else if (nEquals != std::string::npos)
    {
        term.strName = strPiece.substr(0, nEquals);
        term.strValue = strPiece.substr(nEquals + 1);
    }
    else
    {
        term.strName = strPiece;
        term.strValue = strPiece;
    }
    return term;
}

// The non-empty pieces between "~" separators, in order. Works on a copy of any length.
std::vector<std::string> SplitTerms(const std::string& strConfig)
{
    std::vector<std::string> vPieces;
    size_t nStart = 0;
    while (nStart <= strConfig.size())
    {
        size_t nEnd = strConfig.find('~', nStart);
        if (nEnd == std::string::npos)
            nEnd = strConfig.size();
        if (nEnd > nStart)
            vPieces.push_back(strConfig.substr(nStart, nEnd - nStart));
        nStart = nEnd + 1;
    }
    return vPieces;
}

void ReportNameNotUnique(ThreadBase* pThread, const zelkString& strName)
{
    THREAD_CAPTURE(pThread, CAPTURE_LEVEL_ERROR,
                   "Thread name '%s' is not unique (all siblings must have unique names) - please fix LoadConfig file.",
                   strName.c_str());
}

// Opens the thread's start-up gate when the body leaves start-up by any path, so that a
// thread that fails or is cancelled early never holds up its tree.
class GateOpener
{
public:
    explicit GateOpener(ZelkQuor::SyncGate& gate) : m_gate(gate) {}
    ~GateOpener() { m_gate.open(); }

private:
    ZelkQuor::SyncGate& m_gate;
};

// Calls that member of the thread (none for a null thread) when the body leaves the scope,
// also when it leaves by an exception or is cancelled: a child's end of its parent's running
// threads, the end of a thread's real-time scope.
class CallAtEnd
{
public:
    CallAtEnd(ThreadBase* pThread, void (ThreadBase::*pCall)()) : m_pThread(pThread), m_pCall(pCall) {}
    ~CallAtEnd()
    {
        if (m_pThread != nullptr)
            (m_pThread->*m_pCall)();
    }

private:
    ThreadBase* m_pThread;
    void (ThreadBase::*m_pCall)();
};

} // namespace

// ---- Construction ----

ThreadBase::ThreadBase()
    : Torvik(true), m_ParentEvent(new ZelkQuor::SyncToolsLinux::LinuxEvent()), m_bWaitingOnShutdownResponse(false),
      m_iShutdownDelayCount(0),
      m_pTimerSupport(NewCoreSupport<TimerSupport, TimerSupport>(&TorvikFactory::CreateNewTimerSupport)),
      m_ShutdownEvent(nullptr), m_pParent(nullptr), m_nRunningThreads(0), m_InitializedGate(new ZelkQuor::SyncGate()),
      m_pThread(NewCoreSupport<ThreadSupport, PosIXThreadSupport>(&TorvikFactory::CreateNewThreadSupport)),
      m_TickAtStartShutdown(), m_ShutdownTimeAllowed(0), m_pCopyDeferral(new CopyDeferral())
{
    GenerateClassName("ThreadBase");
    m_Eventque.SetIdleWork([this] { WriteCopiesBehind(false); });
    m_Eventque.SetFirstTurnWork([this] { return TakeRealTimeAtFirstTurn(); });
    // Not listed with the validator yet: the derived parts are still to be built. The
    // thread lists itself when it is started.
    ThreadValidator::GetThreadValidator();
    m_pTimerSupport->SetSource(this);
    m_InitializedGate->close();
}

// ---- Start-up ----

void ThreadBase::StartThread(ThreadBase* pParent, LPCTSTR szInitializeString, LPCTSTR szUniqueName,
                             LPCTSTR szSubSystemName, LPCTSTR szLoadConfigName)
{
    try
    {
        const zelkString strUniqueName = TextOrEmpty(szUniqueName);
        if (IsThreadCreated())
        {
            std::printf("[%s] Thread is already running!!! \n", strUniqueName.c_str());
            std::fflush(stdout);
            return;
        }
        // Fully built by now: from here on, posts by pointer may reach it.
        ThreadValidator::GetThreadValidator()->AddValidThreadPtr(this);
        SetParent(pParent);
        SetInitializeString(zelkString(TextOrEmpty(szInitializeString)));
        SetUniqueName(strUniqueName.c_str());
        SetSubSystemName(TextOrEmpty(szSubSystemName));
        m_Eventque.SetQueueName(strUniqueName.c_str());
        m_LoadConfigName = TextOrEmpty(szLoadConfigName);

        PostCaptureNormalMessage("Creating child threads and child data containers");
        InitializeObjects();

        PostCaptureNormalMessage("Starting thread");
        CreateThread();
    }
    catch (...)
    {
        ThreadCancel::PassOn();
        PostCaptureErrorMessage("Unhandled exception caught in ThreadBase::StartThread()!");
    }
    // A thread whose body never runs (the wrapper has reported why) must not hold up its
    // tree's start-up.
    if (!IsThreadCreated())
        OpenInitializedGate();
}

void ThreadBase::WaitForAllThreadsCreated()
{
    m_InitializedGate->wait();
}

void ThreadBase::InitializeObjects()
{
    try
    {
        PostCaptureNormalMessage("Starting InitializeObjects()");
        StructuralConfigLoader* pDocument = ConfigTracker::GetConfigTracker()->GetStructuralConfig(
            m_LoadConfigName, LOAD_CONFIG_CLASS, new ClassCreator<StructuralConfigLoader, LoadConfigType>());
        LoadConfigType* pConfig = dynamic_cast<LoadConfigType*>(pDocument);
        if (pConfig == nullptr || !pConfig->Valid())
        {
            const zelkString strError = pDocument != nullptr ? pDocument->GetLastError() : zelkString();
            THREAD_CAPTURE(this, CAPTURE_LEVEL_ERROR,
                           "Error initializing configuration for '%s' with initialize string '%s': "
                           "InitializeConfig() failed, last error = '%s'.",
                           GetUniqueName().c_str(), m_LoadConfigName.c_str(), strError.c_str());
            return;
        }

        ThreadChildListType* pChildren = pConfig->GetThreadChildList(GetUniqueName());
        for (int i = 0; pChildren != nullptr && i < pChildren->GetChildThreadLength(); ++i)
        {
            ChildThreadType* pEntry = pChildren->GetChildThread(i);
            if (pEntry == nullptr)
            {
                THREAD_CAPTURE(this, CAPTURE_LEVEL_NORMAL, "[%s] Child Thread skipped due to null pointer at index = %d",
                               GetUniqueName().c_str(), i);
                continue;
            }
            const zelkString strValue = pEntry->GetConfigValue();
            const zelkString strLogic = pEntry->GetConfigLogic();
            THREAD_CAPTURE(this, CAPTURE_LEVEL_DEBUG, "Testing thread config: thread = %s, config = %s, logic = %s",
                           pEntry->GetUniqueName().c_str(), strValue.c_str(), strLogic.c_str());
            if (!GetThreadConfigured(strValue, strLogic))
            {
                THREAD_CAPTURE(this, CAPTURE_LEVEL_NORMAL, "[%s] Child Thread skipped because it is not configured: %s",
                               GetUniqueName().c_str(), pEntry->GetUniqueName().c_str());
                continue;
            }
            StartChildThread(pEntry);
        }
        PostCaptureNormalMessage("Finishing InitializeObjects()");
    }
    catch (...)
    {
        ThreadCancel::PassOn();
        PostCaptureErrorMessage("Unhandled exception caught in ThreadBase::InitializeObjects()!");
    }
}

void ThreadBase::StartChildThread(ChildThreadType* pEntry)
{
    const zelkString strName = pEntry->GetUniqueName();
    THREAD_CAPTURE(this, CAPTURE_LEVEL_DEBUG, "Thread Configured...");
    const zelkString strCreator = pEntry->GetComponentClassFactory();
    const zelkString strLibrary = pEntry->GetLibraryPath();
    THREAD_CAPTURE(this, CAPTURE_LEVEL_DEBUG, "Thread Configured..F:%s, L:%s", strCreator.c_str(), strLibrary.c_str());

    // A second sibling of that name would run unregistered: never shut down, never
    // unloaded, and still calling into this thread after it is gone. It is not created.
    if (ChildThreadExists(strName.c_str()))
    {
        ReportNameNotUnique(this, strName);
        return;
    }

    ThreadBase* pChild = CallGenericClassFactory<ThreadBase>(strCreator, strLibrary);
    if (pChild == nullptr)
    {
        THREAD_CAPTURE(this, CAPTURE_LEVEL_DEBUG, "Thread was not stared.( CallGenericClassFactory failed )");
        // A lane without one of its threads must not look started: said where errors are counted.
        THREAD_CAPTURE(this, CAPTURE_LEVEL_ERROR,
                       "Child thread %s not started: its creator %s could not be loaded from %s (library missing or "
                       "not on the library path, or the creator not exported)",
                       strName.c_str(), strCreator.c_str(), strLibrary.c_str());
        return;
    }
    THREAD_CAPTURE(this, CAPTURE_LEVEL_DEBUG, "Starting Thread : %s, %s", strName.c_str(), m_LoadConfigName.c_str());
    pChild->StartThread(this, pEntry->GetInitializeString().c_str(), strName.c_str(),
                        pEntry->GetSubSystemName().c_str(), m_LoadConfigName.c_str());
    pChild->SetThreadPriorityLevel(pEntry->GetThreadPriority());
    RegisterChildThread(strName.c_str(), pChild);
}

void ThreadBase::RegisterChildThread(LPCTSTR szQueueName, ThreadBase* pObj)
{
    const zelkString strName = TextOrEmpty(szQueueName);
    ZelkQuor::AutoLock<ZelkQuor::SyncMutex> lock(&m_ObjectListMonitor.m_guardedMap);
    ThreadBase* pExisting = nullptr;
    if (!m_ObjectListMonitor.getValue(strName, pExisting, false))
    {
        m_ObjectListMonitor.setValue(strName, pObj);
        NoteNameRouteChange();
        return;
    }
    ReportNameNotUnique(this, strName);
}

void ThreadBase::SetParent(ThreadBase* pParent)
{
    ZelkQuor::AutoLock<ZelkQuor::SyncMutex> lock(&m_threadGuard);
    m_pParent.store(pParent, std::memory_order_release);
    NoteNameRouteChange();
}

bool ThreadBase::IsThreadCreated()
{
    ZelkQuor::AutoLock<ZelkQuor::SyncMutex> lock(&m_threadGuard);
    return m_pThread->IsCreated();
}

void ThreadBase::CreateThread()
{
    ZelkQuor::AutoLock<ZelkQuor::SyncMutex> lock(&m_threadGuard);
    m_pThread->CreateThread(&ThreadBase::ThreadQueue, this);
}

void ThreadBase::OpenInitializedGate()
{
    m_InitializedGate->open();
}

void ThreadBase::WaitForAllThreadsCreatedRecursive()
{
    std::vector<ThreadBase*> vChildren;
    m_ObjectListMonitor.getListOfValues(vChildren);
    for (ThreadBase* pChild : vChildren)
    {
        if (pChild == nullptr)
            continue;
        pChild->WaitForAllThreadsCreatedRecursive();
        pChild->WaitForAllThreadsCreated();
    }
}

void ThreadBase::IncrementRunningThreads()
{
    ZelkQuor::AutoLock<ZelkQuor::SyncMutex> lock(&m_threadGuard);
    ++m_nRunningThreads;
}

void ThreadBase::DecrementRunningThreads()
{
    ZelkQuor::AutoLock<ZelkQuor::SyncMutex> lock(&m_threadGuard);
    --m_nRunningThreads;
}

std::int32_t ThreadBase::GetNumberOfRunningThreads()
{
    ZelkQuor::AutoLock<ZelkQuor::SyncMutex> lock(&m_threadGuard);
    return m_nRunningThreads;
}

void ThreadBase::SetDebuggerThreadName(LPCTSTR szThreadName)
{
    ZelkQuor::AutoLock<ZelkQuor::SyncMutex> lock(&m_threadGuard);
    m_pThread->SetDebuggerThreadName(szThreadName);
}

void ThreadBase::PostCaptureNormalMessage(zelkString strText)
{
    THREAD_CAPTURE(this, CAPTURE_LEVEL_NORMAL, "%s", strText.c_str());
}

void ThreadBase::PostCaptureErrorMessage(zelkString strText)
{
    THREAD_CAPTURE(this, CAPTURE_LEVEL_ERROR, "%s", strText.c_str());
}

// ---- The thread body ----

void* ThreadBase::ThreadQueue(void* pArg)
{
    ThreadBase* pThread = static_cast<ThreadBase*>(pArg);
    if (pThread == nullptr)
    {
        std::printf("ThreadQueue Loaded with null pointer!!!");
        std::fflush(stdout);
        return nullptr;
    }
    t_pOwnObject = pThread;
    pThread->RunThreadBody();
    return nullptr;
}

void ThreadBase::EndOSThread()
{
    // A thread cannot wait for its own end; it is ended by whoever joins it later.
    if (t_pOwnObject == this)
        return;
    ThreadSupport* pThread = nullptr;
    {
        ZelkQuor::AutoLock<ZelkQuor::SyncMutex> lock(&m_threadGuard);
        pThread = m_pThread.get();
    }
    // Not under the guard: the thread may need it on its way out. One that has returned
    // already is only joined.
    if (pThread != nullptr && pThread->IsCreated() && !pThread->WaitThread(0))
        pThread->KillThread(0);
}

void ThreadBase::RunThreadBody()
{
    try
    {
        const zelkString strUniqueName = GetUniqueName();
        ThreadBase* pParent = GetParent();
        bool bInitialized = false;
        {
            GateOpener openGate(*m_InitializedGate);
            SetDebuggerThreadName(strUniqueName.c_str());
            PostCaptureNormalMessage("Thread loaded - initializing");
            bInitialized = RunInitialize();
            if (pParent == nullptr)
            {
                PostCaptureNormalMessage("Waiting for all threads created");
                WaitForAllThreadsCreatedRecursive();
            }
            THREAD_CAPTURE(this, CAPTURE_LEVEL_NORMAL, "Releasing %s\n", strUniqueName.c_str());
        }
        GetRootThread()->WaitForAllThreadsCreated();

        if (pParent == nullptr)
            PostCaptureNormalMessage("threads creation complete");
        else
            pParent->IncrementRunningThreads();
        const CallAtEnd running(pParent, &ThreadBase::DecrementRunningThreads);
        THREAD_CAPTURE(this, CAPTURE_LEVEL_NORMAL, "Releasing thread [%s] from startup", strUniqueName.c_str());

        // A thread that failed to initialise does not serve packets; it only takes its
        // children down again.
        if (bInitialized)
        {
            try
            {
                LoadDataStorageContainers();
                // On time from the loop's first turn to its queue: what the loop does before
                // (a state table's load, a device's configuration) stays at the normal policy.
                const CallAtEnd endOnTime(this, &ThreadBase::EndRealTime);
                m_Eventque.ArmFirstTurn(m_bRunsOnTime);
                ThreadQueueImpl();
            }
            catch (...)
            {
                ThreadCancel::PassOn();
                PostCaptureErrorMessage("Unhandled exception caught in ThreadQueueImpl()!");
            }
        }
        // From here on, saves write their copies at once.
        m_bQueueLoopEnded = true;
        m_pCopyDeferral->writer.store(std::thread::id());
        WriteCopiesBehind(true);

        // Nothing serves the queue any more: from here on, posts by pointer are deleted
        // instead of queued. It also closes the window in which a post could reach the
        // object while its derived destructors run, before the base destructor unlists it.
        ThreadValidator::GetThreadValidator()->RemoveValidThreadPtr(this);

        PostCaptureNormalMessage("Thread shutting down (also shutting down child threads)");
        UnloadChildObjects();
    }
    catch (...)
    {
        ThreadCancel::PassOn();
        PostCaptureErrorMessage("Unhandled exception caught in ThreadBase::ThreadQueue()!");
    }
}

bool ThreadBase::TakeRealTimeAtFirstTurn()
{
    // Only the thread's own turn counts: another thread may look into the queue.
    if (t_pOwnObject != this)
        return false;
    m_bRealTimeGranted = RealTimeThreads::EnterCallingThread(RealTimeThreads::Wanted(), GetUniqueName().c_str()) ==
                         RealTimeThreads::Outcome::GRANTED;
    return true;
}

void ThreadBase::EndRealTime()
{
    m_Eventque.ArmFirstTurn(false);
    if (m_bRealTimeGranted)
        RealTimeThreads::LeaveCallingThread();
    m_bRealTimeGranted = false;
}

void ThreadBase::RunStandardQueueLoop()
{
    for (;;)
    {
        EventPacket* pEvent = m_Eventque.dequeue(true);
        if (pEvent == nullptr)
            continue;
        const zelkString strId = pEvent->GetPacketID();
        if (strId == EventPacket::SHUTDOWN_PACKET_ID)
        {
            delete pEvent;
            return;
        }
        if (strId == REFRESH_CONTAINERS_EVENT)
            RefreshContainers();
        else
            HandleEvent(pEvent);
        delete pEvent;
    }
}

bool ThreadBase::RunInitialize()
{
    try
    {
        Initialize();
        return true;
    }
    catch (...)
    {
        ThreadCancel::PassOn();
        PostCaptureErrorMessage("Unhandled exception caught in Initialize()!");
        return false;
    }
}

// ---- Priority, tree and names ----

void ThreadBase::SetThreadPriorityLevel(ThreadPriorityType eLevel)
{
    ZelkQuor::AutoLock<ZelkQuor::SyncMutex> lock(&m_threadGuard);
    if (m_pThread->IsCreated())
        m_pThread->SetThreadPriorityLevel(MapPriority(eLevel.Value()));
}

ThreadBase* ThreadBase::GetRootThread()
{
    ThreadBase* pThread = this;
    for (ThreadBase* pParent = GetParent(); pParent != nullptr; pParent = pParent->GetParent())
        pThread = pParent;
    return pThread;
}

ThreadBase* ThreadBase::GetParent()
{
    return m_pParent.load(std::memory_order_acquire);
}

TimerSupport* ThreadBase::GetTimerSupport()
{
    return m_pTimerSupport.get();
}

void ThreadBase::SetInitializeString(zelkString strInitializeString)
{
    ZelkQuor::AutoLock<ZelkQuor::SyncMutex> lock(&m_threadGuard);
    m_strInitializeString = strInitializeString;
}

zelkString ThreadBase::GetInitializeString()
{
    ZelkQuor::AutoLock<ZelkQuor::SyncMutex> lock(&m_threadGuard);
    return m_strInitializeString;
}

std::vector<ThreadBase*> ThreadBase::GetListOfChildThreads(zelkString strClassNameIsKindOf)
{
    ZelkQuor::AutoLock<ZelkQuor::SyncMutex> lock(&m_threadGuard);
    std::vector<ThreadBase*> vChildren;
    m_ObjectListMonitor.getListOfValues(vChildren);
    if (strClassNameIsKindOf.empty())
        return vChildren;
    std::vector<ThreadBase*> vKind;
    for (ThreadBase* pChild : vChildren)
    {
        if (pChild != nullptr && pChild->IsKindOf(strClassNameIsKindOf.c_str()))
            vKind.push_back(pChild);
    }
    return vKind;
}

bool ThreadBase::ChildThreadExists(LPCTSTR szThreadID)
{
    ZelkQuor::AutoLock<ZelkQuor::SyncMutex> lock(&m_threadGuard);
    ThreadBase* pChild = nullptr;
    return m_ObjectListMonitor.getValue(zelkString(TextOrEmpty(szThreadID)), pChild);
}

zelkString ThreadBase::FindChildThreadByClassType(LPCTSTR szClassName)
{
    zelkString strResult;
    try
    {
        const zelkString strClassName = TextOrEmpty(szClassName);
        const std::vector<ThreadBase*> vKind = GetListOfChildThreads(strClassName);
        if (!vKind.empty())
            return vKind.front()->GetUniqueName();

        // The walk goes on after a match: the last proxy in name order decides.
        for (ThreadBase* pProxy : GetListOfChildThreads(PROXY_THREAD_CLASS))
        {
            ThreadBase* pTarget =
                GetRootThread()->FindDecendentThreadByUniqueName(pProxy->GetInitializeString().c_str());
            if (pTarget != nullptr && pTarget->IsKindOf(strClassName.c_str()))
                strResult = pTarget->GetUniqueName();
        }
    }
    catch (...)
    {
        ThreadCancel::PassOn();
        THREAD_CAPTURE(this, CAPTURE_LEVEL_WARNING, "Unknown Exception in FindChildThreadByClassType");
    }
    return strResult;
}

ThreadBase* ThreadBase::FindDecendentThreadByUniqueName(LPCTSTR szUniqueName)
{
    try
    {
        const zelkString strUniqueName = TextOrEmpty(szUniqueName);
        if (GetUniqueName() == strUniqueName)
            return this;
        // The guard is released before the walk goes down the tree.
        for (ThreadBase* pChild : GetListOfChildThreads(""))
        {
            ThreadBase* pFound = pChild != nullptr ? pChild->FindDecendentThreadByUniqueName(szUniqueName) : nullptr;
            if (pFound != nullptr)
                return pFound;
        }
    }
    catch (...)
    {
        ThreadCancel::PassOn();
        THREAD_CAPTURE(this, CAPTURE_LEVEL_WARNING, "Unknown Exception in FindChildThreadByUniqueName");
    }
    return nullptr;
}

// ---- Child conditions ----

bool ThreadBase::GetThreadConfigured(zelkString sConfig, zelkString sLogic)
{
    if (sConfig.empty())
        return true;

    std::string strLogic = sLogic.empty() ? std::string("OR") : std::string(sLogic);
    for (char& ch : strLogic)
        ch = static_cast<char>(std::toupper(static_cast<unsigned char>(ch)));
    const bool bAnd = strLogic == "AND";
    const bool bOr = strLogic == "OR";

    bool bResult = bAnd;
    ZelkQuor::AutoLock<ZelkQuor::SyncMutex> lock(&m_LockStrTok);
    try
    {
        for (const std::string& strPiece : SplitTerms(sConfig))
        {
            const ConditionTerm term = ParseTerm(strPiece);
            ValueLookupBase* pOptions = Torvik::GetSystemConfigOptions();
            if (pOptions == nullptr || (!bAnd && !bOr))
                continue;
            zelkString strValue;
            zelkString strSource;
            pOptions->GetStringValue(term.strName.c_str(), strValue, strSource);
            const bool bHolds = (strValue == term.strValue) != term.bNotEqual;
            if (bAnd && !bHolds)
                return false;
            if (bOr && bHolds)
                return true;
        }
    }
    catch (...)
    {
        ThreadCancel::PassOn();
    }
    return bResult;
}

// ---- Win32-style handles ----

HANDLE ThreadBase::CreateEvent(void* a, BOOL manual, BOOL state, void* b)
{
    return Win32EventHandles::CreateEvent(a, manual, state, b);
}

DWORD ThreadBase::CloseHandle(HANDLE hHandle)
{
    return Win32EventHandles::CloseHandle(hHandle);
}

DWORD ThreadBase::SetEvent(HANDLE hHandle)
{
    return Win32EventHandles::SetEvent(hHandle);
}

DWORD ThreadBase::ResetEvent(HANDLE hHandle)
{
    return Win32EventHandles::ResetEvent(hHandle);
}

bool ThreadBase::TryWaitEvent(HANDLE hHandle)
{
    return Win32EventHandles::TryWaitEvent(hHandle);
}

DWORD ThreadBase::WaitForSingleObject(HANDLE hHandle, long time_to_wait)
{
    return Win32EventHandles::WaitForSingleObject(hHandle, time_to_wait);
}

DWORD ThreadBase::WaitForMultipleObjects(int nHandleCount, HANDLE* pHandle, BOOL wait, long timeout)
{
    // The loops that wait here turn to their queue here.
    m_Eventque.TurnedTo();
    return Win32EventHandles::WaitForMultipleObjects(m_ParentEvent.get(), nHandleCount, pHandle, wait, timeout);
}
