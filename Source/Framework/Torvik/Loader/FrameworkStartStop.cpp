// FrameworkLoader: starting the root threads, waiting for the end, stopping them under the
// fail-safe, the shut-down log and the list of roots.
#include <errno.h>
#include <fcntl.h>
#include <pthread.h>
#include <time.h>
#include <unistd.h>

#include <chrono>
#include <condition_variable>
#include <cstdarg>
#include <cstdio>
#include <exception>
#include <mutex>
#include <ostream>
#include <string>

#include "ClassCreator.h"
#include "ConfigOptions.h"
#include "ConfigTracker.h"
#include "ConfigTypes.h"
#include "FactoryBase.h"
#include "FrameworkDBOptionsLoader.h"
#include "FrameworkLoader.h"
#include "ObjectManagerThread.h"
#include "ParameterList.h"
#include "SupportFunc.h"
#include "ThreadCancel.h"
#include "WriteAll.h"
#include "SyncTools.h"
#include "SystemRootThread.h"
#include "ThreadBase.h"
#include "Torvik.h"

// Creates the configured root threads one after another, holds the host until a shared event is
// signalled, then stops the roots from last to first while a second thread watches the clock.
// StartFramework creates that event, and each configured root is given it before it starts; a
// non-null event pointer also marks the framework as started. m_global_threads carries the roots
// from start to stop, and no lock guards it here. StopFramework and the fail-safe thread share
// bShutdownFailed and one wake record, and both write to the shut-down log.
ZelkQuor::SyncMutex FrameworkLoader::m_ShutdownMsgFile;
// Set before the fail-safe thread is created and cleared before it is woken, so a fail-safe whose
// time runs out just as the stop completes finds false and leaves the process running. Atomic
// because it is read without the wake lock.
std::atomic<bool> FrameworkLoader::bShutdownFailed(false);

namespace
{

const char kLoadConfigName[] = "LoadConfig";
// Milliseconds; used only when the fail-safe thread is handed no loader.
const int kDefaultForceShutdownTime = 120000;

// Wakes the fail-safe thread once the shut-down has completed, so it ends at once and is
// joined; it is never cancelled.
struct ReaperWake
{
    std::mutex lock;
    std::condition_variable done;
    // Guarded by lock. The waiter tests this flag and not the notification alone, so a stop that
    // finishes before the fail-safe begins to wait is still noticed.
    bool bStopped = false;
};

ReaperWake& Reaper()
{
    static ReaperWake s_wake;
    return s_wake;
}

// One write, resumed after a short write or a signal, so the record lands whole. nMore adds
// flags to the open (O_NONBLOCK: a log that is not a plain file never holds the caller).
void AppendRecord(const std::string& strPath, const std::string& strRecord, int nMore = 0)
{
    const int nFile = ::open(strPath.c_str(), O_WRONLY | O_APPEND | O_CREAT | O_CLOEXEC | nMore, 0644);
    if (nFile < 0)
        return;
    WriteAll(nFile, strRecord.data(), strRecord.size());
    ::close(nFile);
}

// Takes no lock itself: writeShutdownLogMsg holds m_ShutdownMsgFile around the call, while the
// fail-safe may arrive here without it. The whole record is built first so that it goes out as one
// append.
void AppendShutdownRecord(const char* szMessage, int nMore = 0)
{
    const zelkString strStamp = SupportFunc::GetStrValue(SupportFunc::GetCurrentTimeStamp());
    const std::string strRecord = "[" + std::string(strStamp.c_str()) + "] " + szMessage + " \n\n";
    AppendRecord(SupportFunc::GetPlatformPath("..\\Capture\\AppShutdown.log").c_str(), strRecord, nMore);
}

// The fail-safe's last line: a writer held in the log (a stuck file system) must not keep
// the hung process up, so the lock is waited for a second at most; the record is one
// appended write either way.
void AppendLastShutdownRecord(const char* szMessage)
{
    // The steady clock keeps the limit at one second even when the system time is changed. At 10
    // ms a step that is about 100 attempts.
    const auto giveUp = std::chrono::steady_clock::now() + std::chrono::seconds(1);
    bool bLocked = FrameworkLoader::m_ShutdownMsgFile.tryLock();
    while (!bLocked && std::chrono::steady_clock::now() < giveUp)
    {
        ZelkQuor::LinuxThreadTools::LinuxSleep(10);
        bLocked = FrameworkLoader::m_ShutdownMsgFile.tryLock();
    }
    AppendShutdownRecord(szMessage, O_NONBLOCK);
    if (bLocked)
        FrameworkLoader::m_ShutdownMsgFile.unlock();
}

// The cast yields null both for roots of another type and for the empty slots StopFramework leaves
// behind, so either is passed over.
void SetGlobalRootOfAll(std::vector<ThreadBase*>& vRoots, ThreadBase* pGlobalRoot)
{
    for (ThreadBase* pThread : vRoots)
        if (SystemRootThread* pRoot = dynamic_cast<SystemRootThread*>(pThread))
            pRoot->SetGlobalRootThread(pGlobalRoot);
}

} // namespace

void FrameworkLoader::writeShutdownLogMsg(const char* szMsg, ...)
{
    if (szMsg == nullptr)
        return;
    std::lock_guard<ZelkQuor::SyncMutex> lock(m_ShutdownMsgFile);
    try
    {
        zelkString strMessage;
        va_list args;
        va_start(args, szMsg);
        strMessage.FormatWithArgumentList(szMsg, args);
        va_end(args);
        AppendShutdownRecord(strMessage.c_str());
    }
    catch (...)
    {
        // With glibc, cancelling a thread unwinds it through catch (...) as well, and that
        // unwinding must not end in a handler; hence this call comes first here and in the other
        // catch-all handlers.
        ThreadCancel::PassOn();
    }
}

bool FrameworkLoader::StartFramework(std::vector<zelkString> processes, ParameterList* pOverrideOptions,
                                     bool bStartProcessesFirst, long nProcessSleepTime)
{
    // A second start would leave the first set of roots without a shut-down event of
    // their own and start every root twice.
    if (m_ShutDownEvent != nullptr)
    {
        // StopFramework leaves the event pointer set, so a start after a completed stop is refused
        // here too.
        std::puts("The framework is already started!!!");
        return false;
    }
    try
    {
        if (StartRoots(processes, pOverrideOptions, bStartProcessesFirst, nProcessSleepTime))
            return true;
    }
    catch (const std::exception& e)
    {
        std::printf("Exception starting the framework: %s\n", e.what());
    }
    catch (...)
    {
        ThreadCancel::PassOn();
        std::puts("Unknown exception starting the framework!!!");
    }
    // A start that ran no root leaves nothing to stop: without the event the loader can
    // start again.
    if (m_global_threads.empty())
    {
        // Roots already in the list were given this event. If the third root throws, the first two
        // keep running with it, the event stays, and StopFramework can still end them.
        delete m_ShutDownEvent;
        m_ShutDownEvent = nullptr;
    }
    return false;
}

bool FrameworkLoader::StartRoots(std::vector<zelkString>& processes, ParameterList* pOverrideOptions,
                                 bool bStartProcessesFirst, long nProcessSleepTime)
{
    if (bStartProcessesFirst)
        LoadStartupProcesses(processes, nProcessSleepTime);

    m_ShutDownEvent = new ZelkQuor::SyncEvent(TRUE, FALSE);

    LoadConfigType* pLoadConfig = dynamic_cast<LoadConfigType*>(ConfigTracker::GetConfigTracker()->GetStructuralConfig(
        kLoadConfigName, "LoadConfigType", new ClassCreator<StructuralConfigLoader, LoadConfigType>()));
    m_strStartError.clear();
    // Null covers both a missing configuration and one of another type; Valid() covers a document
    // that was found but refused.
    if (pLoadConfig == nullptr || !pLoadConfig->Valid())
    {
        std::puts("Error Loading Configuration!!!\n");
        m_strStartError = zelkString("the load configuration \"") + kLoadConfigName + "\" cannot be read";
        if (pLoadConfig != nullptr && !pLoadConfig->GetLastError().empty())
            m_strStartError += zelkString(": ") + pLoadConfig->GetLastError();
        return false;
    }

    // Overrides go in before the first root is created, so root threads start with the changed
    // values. Entries that are not strings are skipped, and without an installed store the
    // overrides are dropped silently.
    ValueLookupBase* pStore = Torvik::GetSystemConfigOptions();
    if (pOverrideOptions != nullptr && pStore != nullptr)
    {
        for (unsigned int i = 0; i < pOverrideOptions->size(); ++i)
        {
            ParameterList::ParameterDataType* pEntry = pOverrideOptions->ItemData(i);
            if (pEntry != nullptr && pEntry->dcType == ParameterList::dcString)
                pStore->SetStringValue(pEntry->ElementName.c_str(), pEntry->strValue.c_str());
        }
    }

    ThreadChildListType* pRootList = pLoadConfig->GetThreadChildList("FrameworkLoader");
    if (pRootList == nullptr)
    {
        std::puts("Error Loading Root thread configuration!!!\n");
        return false;
    }

    // Null until an object manager turns up in the list. For the order A, manager, B: A is told of
    // the manager when the manager is created, the manager and B by the check after their own
    // start.
    ThreadBase* pObjectManager = nullptr;
    for (int i = 0; i < pRootList->GetChildThreadLength(); ++i)
    {
        ChildThreadType* pEntry = pRootList->GetChildThread(i);
        if (pEntry == nullptr || !ThreadBase::GetThreadConfigured(pEntry->GetConfigValue(), pEntry->GetConfigLogic()))
            continue;
        ThreadBase* pThread =
            CallGenericClassFactory<ThreadBase>(pEntry->GetComponentClassFactory(), pEntry->GetLibraryPath());
        // An entry whose factory yields nothing is skipped without a message, so a start can
        // succeed with fewer roots than the list names.
        if (pThread == nullptr)
            continue;
        if (ObjectManagerThread* pManager = dynamic_cast<ObjectManagerThread*>(pThread))
        {
            pManager->SetEnableDebugPulseTimer(m_EnableDebugPulseTimer);
            SetGlobalRootOfAll(m_global_threads, pManager);
            pObjectManager = pManager;
        }
        // Must precede StartThread, so that the root already has the event when its thread begins
        // to run.
        pThread->SetShutdownEvent(m_ShutDownEvent);
        pThread->StartThread(nullptr, pEntry->GetInitializeString().c_str(), pEntry->GetUniqueName().c_str(),
                             pEntry->GetSubSystemName().c_str(), kLoadConfigName);
        pThread->SetThreadPriorityLevel(pEntry->GetThreadPriority());
        if (pObjectManager != nullptr)
            if (SystemRootThread* pRoot = dynamic_cast<SystemRootThread*>(pThread))
                pRoot->SetGlobalRootThread(pObjectManager);
        // Blocks until this root's whole tree exists, so the next entry starts after it. The root
        // joins the list only then, which keeps half-created configured trees out of
        // FindThreadInLoadTree.
        pThread->WaitForAllThreadsCreated();
        m_global_threads.push_back(pThread);
    }

    // These messages date from option loading, before capture ran, and can be handed over only now
    // that the roots are up. pObjectManager may still be null.
    if (m_dbOptionsLoader)
        m_dbOptionsLoader->WriteStartupMessagesToCapture(pObjectManager);
    if (ConfigOptions* pOptions = dynamic_cast<ConfigOptions*>(Torvik::GetSystemConfigOptions()))
        pOptions->WriteStartupMessagesToCapture(pObjectManager);

    if (!bStartProcessesFirst)
        LoadStartupProcesses(processes, nProcessSleepTime);
    return true;
}

void FrameworkLoader::WaitForFrameworkShutdown()
{
    if (m_ShutDownEvent == nullptr)
        return;
    try
    {
        m_ShutDownEvent->wait(ZelkQuor::kSyncWaitForever);
    }
    catch (...)
    {
        ThreadCancel::PassOn();
    }
}

void FrameworkLoader::ReleaseFrameworkShutdownWait()
{
    if (m_ShutDownEvent != nullptr)
        m_ShutDownEvent->signal();
}

bool FrameworkLoader::StopFramework(std::ostream* app_cout)
{
    if (app_cout != nullptr)
        *app_cout << "Stopping framework threads...\n";
    writeShutdownLogMsg("Shutdown Framework started ...");
    bShutdownFailed = true;

    {
        std::lock_guard<std::mutex> lock(Reaper().lock);
        // A value of true left from an earlier stop would make the new fail-safe return at once.
        Reaper().bStopped = false;
    }
    pthread_t reaper;
    const bool bReaper = pthread_create(&reaper, nullptr, runGrimReaperThread, this) == 0;
    if (!bReaper)
        std::puts("Error creating the Grim Reaper, death is not assured.");

    // The test comes before the decrement: three roots give n = 2, 1, 0, and an empty list never
    // enters the body although n is unsigned.
    for (size_t n = m_global_threads.size(); n-- > 0;)
    {
        ThreadBase* pThread = m_global_threads[n];
        if (pThread == nullptr)
            continue;
        // Cleared before the root is stopped, so neither a lookup nor a second StopFramework
        // reaches an object that may be deleted.
        m_global_threads[n] = nullptr;
        const zelkString strName = pThread->GetUniqueName();
        if (app_cout != nullptr)
            *app_cout << "Stopping thread: " << strName.c_str() << "\n";
        writeShutdownLogMsg("Stopping root thread: %s ", strName.c_str());
        // The allowance is per root, but the fail-safe's time covers the whole stop. With a forced
        // time of 120000 ms, four roots using 40000 ms each would need 160000, and the process
        // would end during the fourth.
        pThread->StartShutdown(m_nRootShutdownAllowance, true);
        // A root whose OS thread still runs would use freed memory: it is kept, as the
        // thread core keeps a child it had to abandon.
        if (!pThread->WaitForAllThreadsDestroyed(0))
        {
            writeShutdownLogMsg("Root thread '%s' did not end in time; it is abandoned and its object is kept.",
                                strName.c_str());
            continue;
        }
        if (app_cout != nullptr)
            *app_cout << "  (deleting thread)\n";
        ThreadBase::Delete(pThread);
        if (app_cout != nullptr)
            *app_cout << "  (thread deleted)\n";
    }

    // Without helper programs nobody is there to handle the disconnects.
    if (m_bConsoleProcessStarted)
    {
        if (app_cout != nullptr)
            *app_cout << "Giving additional processes a chance to handle disconnects...\n";
        // A negative pause becomes 0 before the cast; converted directly, -1 would turn into an
        // enormous unsigned sleep.
        ZelkQuor::LinuxThreadTools::LinuxSleep(
            static_cast<unsigned long>(m_nDisconnectPauseMs > 0 ? m_nDisconnectPauseMs : 0));
    }
    if (app_cout != nullptr)
        *app_cout << "Stopping additional processes...\n";
    StopConsoleProcesses();
    if (app_cout != nullptr)
        *app_cout << "StopFramework() done.\n";
    writeShutdownLogMsg("Shutdown framework complete.");

    bShutdownFailed = false;
    if (bReaper)
    {
        {
            // Setting the flag under the lock keeps it from falling between the waiter's test and
            // its sleep, where the notification would be lost.
            std::lock_guard<std::mutex> lock(Reaper().lock);
            Reaper().bStopped = true;
        }
        Reaper().done.notify_all();
        pthread_join(reaper, nullptr);
    }
    return true;
}

void* runGrimReaperThread(void* object)
{
    FrameworkLoader* pLoader = static_cast<FrameworkLoader*>(object);
    const int nAllowance = pLoader != nullptr ? pLoader->GetForceShutdownTimer() : kDefaultForceShutdownTime;
    const int nExitCode = pLoader != nullptr ? FrameworkLoader::GetExitCode() : 0;
    // 120000 is logged as 120. The value -1 means no time limit and is passed through, since -1 /
    // 1000 would print 0.
    FrameworkLoader::writeShutdownLogMsg("Fail Safe shutdown timer started for %d seconds",
                                         nAllowance == -1 ? -1 : nAllowance / 1000);
    {
        ReaperWake& wake = Reaper();
        std::unique_lock<std::mutex> lock(wake.lock);
        const auto stopped = [&wake] { return wake.bStopped; };
        if (nAllowance == -1)
        {
            wake.done.wait(lock, stopped);
            return nullptr;
        }
        // Returns the flag's value, so a stop completed right at the deadline still counts as
        // stopped. An allowance of 0 does not wait at all. The lock is released before the log is
        // touched.
        if (wake.done.wait_for(lock, std::chrono::milliseconds(nAllowance), stopped))
            return nullptr;
    }
    if (FrameworkLoader::bShutdownFailed)
    {
        AppendLastShutdownRecord("Shutdown is hung, force the kill!");
        // The hung threads may hold any lock: no exit handlers run.
        _exit(nExitCode);
    }
    return nullptr;
}

void FrameworkLoader::AddCustomRootThread(ThreadBase* pThreadAlreadyStarted)
{
    if (pThreadAlreadyStarted == nullptr)
        return;
    m_global_threads.push_back(pThreadAlreadyStarted);
    // The newest custom root becomes the global root of every SystemRootThread in the list, itself
    // included, replacing an object manager set earlier.
    SetGlobalRootOfAll(m_global_threads, pThreadAlreadyStarted);
}

ThreadBase* FrameworkLoader::FindThreadInLoadTree(zelkString sUniqueName)
{
    try
    {
        for (ThreadBase* pThread : m_global_threads)
        {
            SystemRootThread* pRoot = dynamic_cast<SystemRootThread*>(pThread);
            if (pRoot == nullptr)
                continue;
            // Roots are searched in list order and the first match wins; threads under a root that
            // is not a SystemRootThread are not found.
            if (ThreadBase* pFound = pRoot->FindDecendentThreadByUniqueName(sUniqueName.c_str()))
                return pFound;
        }
    }
    catch (...)
    {
        ThreadCancel::PassOn();
    }
    return nullptr;
}

LoadTreeStatus FrameworkLoader::GetLoadTreeStatus(zelkString sUniqueName)
{
    return LoadTreeStatus(FindThreadInLoadTree(sUniqueName));
}
