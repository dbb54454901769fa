// CaptureThread: configuration, start-up, the queue loop and the event handlers. The file
// engine is in CaptureFiles.cpp.
#include "CaptureThread.h"

#include <cstdio>
#include <exception>
#include <memory>

#include "CallBackEventPacket.h"
#include "CaptureFileConfigType.h"
#include "CaptureHandlerType.h"
#include "CapturePacket.h"
#include "CaptureSupport.h"
#include "ClassCreator.h"
#include "ConfigTracker.h"
#include "ConfigTypes.h"
#include "DeviceControlPacket.h"
#include "DocMInterface.h"
#include "EventPacket.h"
#include "FactoryBase.h"
#include "FilesListType.h"
#include "MemoryTracker.h"
#include "OptionView.h"
#include "SimpleEventPacket.h"
#include "StructuralConfigLoader.h"
#include "SupportFunc.h"
#include "ThreadCancel.h"
#include "TimerEventPacket.h"
#include "ThesselFactory.h"
#include "TimerSupport.h"
#include "TorvikFactory.h"
#include "XMLDataWrapper.h"
#include "XMLEventPacket.h"

// Takes the capture thread from construction to shutdown. Initialize loads the configuration and
// sets up the file records; ThreadQueueImpl then runs StartUp, which saves and removes the
// previous run's files, opens new ones and replays the lines held in m_StartupList, before it
// serves the event queue until a shutdown packet arrives. The static members are shared with the
// capturing threads, and m_bInitialized marks the moment when the start-up lines have reached the
// files. The destructor may run only after the loop has ended, because it deletes the records that
// the loop works on.
int CaptureThread::CAPTURE_TIMER_ID = 100;
// This value holds until ReadConfiguration stores the configured one; it is atomic because
// capturing threads read it while this thread sets it.
std::atomic<int> CaptureThread::WriteBufferSize(100);
std::atomic<bool> CaptureThread::m_bInitialized(false);
std::map<zelkString, CaptureFileStats*> CaptureThread::m_files;
std::vector<StartupStr> CaptureThread::m_StartupList;
ZelkQuor::SyncMutex CaptureThread::m_CaptureMutex;

namespace
{

const char kCaptureThreadSourceFile[] = "CaptureThread.cpp";
const char kCriticalError[] = "Critical Error";

} // namespace

// The values given here are what remains when the configuration or the lane options cannot be
// read, so each must be usable by itself: both lane numbers are "00", for example, and one backup
// is kept.
CaptureThread::CaptureThread()
    : m_config(false),
      m_number_writes_pending(0),
      m_nTransactionNumber(INITIALIZING_FIRST_TRANSACTION),
      m_bTakeExtractAtEndTransaction(false),
      m_extract_id(-1),
      FlushTimerDelay(3000),
      TransactionNumberMax(100),
      PartialFileNumberMax(0),
      DuplicateExtractTimeout(60000),
      m_nBackupsKept(1),
      strQuorLaneNumber("00"),
      strTerminalNumber("00"),
      m_bExtractOnErrorOptional(false),
      m_pCaptureHandler(nullptr),
      time_last_extract_taken(SupportFunc::GetCurrentTimeStamp()),
      m_nArchiveWaits(10),
      m_nArchiveWaitInterval(500)
{
    GenerateClassName("CaptureThread");
    CaptureSupport::SetCaptureThread(this);
}

CaptureThread::~CaptureThread()
{
    // The flag goes down before the records are taken apart, so that GetFilesStarted does not
    // report open files during the clean-up.
    m_bInitialized = false;
    delete m_pCaptureHandler;
    m_pCaptureHandler = nullptr;
    {
        ZelkQuor::AutoLock<ZelkQuor::SyncMutex> lock(&m_CaptureMutex);
        for (auto& entry : m_files)
        {
            CaptureFileStats* pStats = entry.second;
            {
                // The inner block releases the file's mutex before the delete below destroys the
                // record that contains it.
                ZelkQuor::AutoLock<ZelkQuor::SyncMutex> fileLock(&pStats->fileMutex);
                // Queued lines are dropped here, not written. On a normal shutdown ThreadQueueImpl
                // has already made its closing flush pass.
                pStats->QueuedMessages.clear();
                pStats->output.close();
            }
            delete pStats;
        }
        m_files.clear();
    }
    // Another capture thread may have registered itself since; its pointer must stay.
    if (CaptureSupport::GetCaptureThread() == this)
        CaptureSupport::SetCaptureThread(nullptr);
}

bool CaptureThread::GetFilesStarted()
{
    return m_bInitialized;
}

void CaptureThread::ResetProcessStateForTests()
{
    // The values match the static definitions above and must change with them. m_files is not
    // touched, because the destructor of the last capture thread has already emptied it.
    ZelkQuor::AutoLock<ZelkQuor::SyncMutex> lock(&m_CaptureMutex);
    m_StartupList.clear();
    m_bInitialized = false;
    WriteBufferSize = 100;
    bFirstTime = true;
}

void CaptureThread::Initialize()
{
    // Started, so listed with the validator: posts from now on carry this listing's
    // generation.
    if (CaptureSupport::GetCaptureThread() == this)
        CaptureSupport::SetCaptureThread(this);
    try
    {
        ReadLaneNumbers();
        const zelkString strInitialize = GetInitializeString();
        m_config.InitializeConfig(strInitialize.c_str(), nullptr);
        if (!m_config.Valid())
        {
            m_pCaptureSupport->CaptureExt(CaptureLevelType::CAPTURE_LEVEL_ERROR, 0, kCaptureThreadSourceFile, __LINE__,
                                          "Error initializing configuration for '%s' with initialize string '%s': "
                                          "InitializeConfig() failed, last error = '%s'.",
                                          GetUniqueName().c_str(), strInitialize.c_str(),
                                          m_config.GetLastError().c_str());
            // Leaving here means that no file record is set up and the constructor's settings stay
            // in force.
            return;
        }
        ReadConfiguration();
        SetUpFiles();
    }
    catch (...)
    {
        // This call comes first in every catch-all of these methods, before the exception is
        // treated as an ordinary failure; a new handler must keep that order.
        ThreadCancel::PassOn();
        std::printf("Exception encountered during CaptureThread initialization!!! \n");
        std::fflush(stdout);
        m_bInitialized = false;
    }
}

void CaptureThread::ReadLaneNumbers()
{
    TorvikFactory* pFactory = TorvikFactory::GetTorvikFactory("TorvikFactory");
    OptionView* pView = pFactory != nullptr ? pFactory->GetNewOptionView() : nullptr;
    // Without a view, or when the option group cannot be initialised below, both numbers keep the
    // "00" of the constructor.
    if (pView == nullptr)
        return;
    if (pView->Initialize("LaneConfiguration", Torvik::GetSystemConfigOptions()))
    {
        strQuorLaneNumber = pView->GetOptionStr("QuorLaneNumber");
        strTerminalNumber = pView->GetOptionStr("TerminalNumber");
    }
    // The view belongs to this method and is deleted whether or not its Initialize succeeded.
    delete pView;
}

namespace
{

// "BackupsKept" as the last document of the configuration that holds it writes it.
zelkString BackupsKeptAsGiven(const zelkString& strConfig)
{
    ConfigLoaderBase* pLoader = StructuralConfigLoader::GetConfigLoader();
    ThesselFactory* pFactory = ThesselFactory::GetThesselFactory();
    zelkString strGiven;
    if (pLoader == nullptr || pFactory == nullptr)
        return strGiven;
    // Later finds overwrite earlier ones: if the first document says 3 and a later one says
    // "lots", the result is "lots". It stays empty when no document holds the node, and the caller
    // then falls back to the number.
    for (int nSource = 0; nSource < pLoader->GetConfigLoadSourceLength(strConfig); ++nSource)
        for (int nLocation = 0; nLocation < pLoader->GetConfigSourceLocationLength(strConfig, nSource); ++nLocation)
        {
            std::unique_ptr<XMLDataWrapper> pDocument(pFactory->GetNewXMLDataWrapper());
            if (pDocument && pLoader->GetNextConfigPacket(strConfig, nSource, nLocation, pDocument.get(), nullptr) &&
                pDocument->Loaded() && pDocument->NodeExists("//BackupsKept", TRUE))
                strGiven = pDocument->GetDataStr("//BackupsKept", TRUE);
        }
    return strGiven;
}

} // namespace

void CaptureThread::ReadConfiguration()
{
    WriteBufferSize = m_config.GetWriteBufferSize();
    FlushTimerDelay = m_config.GetFlushTimerDelay();
    TransactionNumberMax = m_config.GetMaxTransactions();
    // Transaction numbers run modulo this value: below 1 it would divide by zero.
    if (TransactionNumberMax < 1)
    {
        // The warning has to come before the assignment, or it would report 1 instead of the
        // rejected value.
        m_pCaptureSupport->CaptureExt(CaptureLevelType::CAPTURE_LEVEL_WARNING, 0, kCaptureThreadSourceFile, __LINE__,
                                      "MaxTransactions %d is below 1; 1 is used.", TransactionNumberMax);
        TransactionNumberMax = 1;
    }
    DuplicateExtractTimeout = m_config.GetDuplicateExtractTimeout();
    m_nBackupsKept = m_config.GetBackupsKept();
    // On the terminal too: a word such as "lots" reads as 0, and the lane would keep
    // fewer backups than its operator meant without a sign.
    if (m_nBackupsKept < 1)
    {
        // Named as the documents give it: the number it reads as (0 for "lots") says nothing.
        zelkString strGiven = BackupsKeptAsGiven(GetInitializeString());
        // Empty means that the documents could not be searched or do not hold the value, so the
        // number itself is shown, such as "-2".
        if (strGiven.empty())
            strGiven = SupportFunc::GetStrValue(m_nBackupsKept);
        std::fprintf(stderr, "Capture configuration: BackupsKept \"%s\" is not a whole number of 1 or more; its "
                             "default 1 is used (one start's backup is kept).\n",
                     strGiven.c_str());
        std::fflush(stderr);
        // For a configured "lots" the terminal shows the word while this line shows 0, the number
        // it was read as.
        m_pCaptureSupport->CaptureExt(CaptureLevelType::CAPTURE_LEVEL_WARNING, 0, kCaptureThreadSourceFile, __LINE__,
                                      "BackupsKept %d is below 1; 1 is used.", m_nBackupsKept);
        m_nBackupsKept = 1;
    }
    m_bExtractOnErrorOptional = m_config.GetExtractOnErrorOptional();
    strAlternateCaptureFileName = m_config.GetAlternateCaptureFileName();
    CaptureHandlerType* pHandler = m_config.GetCaptureHandler();
    // The handler stays null unless a factory method is named; once made, it is deleted by the
    // destructor.
    if (pHandler != nullptr && !pHandler->GetClassFactoryMethod().empty())
        m_pCaptureHandler =
            CallGenericClassFactory<CaptureHandlerBase>(pHandler->GetClassFactoryMethod(), pHandler->GetReleaseDLL());
}

// The order of the steps matters. The backup reads the persisted list and copies the old files, so
// it must precede both the clearing of that list and the removal of the files. The new files must
// be open before the replay writes into them, and the replay is what declares the thread ready.
void CaptureThread::StartUp()
{
    SetThreadPriorityLevel(ThreadPriorityType::PRIORITY_HIGH);
    BackupCapture();
    ClearPersistedList();
    SupportFunc::DeleteFilesWithWildcards("..\\Capture\\MemoryManagerError.log");
    RemoveOldCaptureFiles();
    ResetFilePointers(true);
    ReplayStartupList();
    // The switch is looked at once, here: turning debug capture on later does not start the
    // summary timer, and turning it off does not stop a running one, since HandleTimer sets it
    // again without asking.
    if (CaptureSupport::GetEnableDebugCapture())
        SetMemorySummaryTimer();
    // Start-up ran at high priority; this goes over to the configured one, if there is one.
    ResetThreadPriority();
}

std::vector<zelkString> CaptureThread::OldCaptureFilePatterns()
{
    std::vector<zelkString> vPatterns;
    // Nothing else changes the map while the thread starts up.
    for (auto& entry : m_files)
    {
        // A mask without transaction rollover yields one pattern, a mask with it two.
        // "Trace%TRANSACTION%.xml" is resolved once as it stands and once as
        // "Trace-Initializing.xml", the form used before the first transaction, which the numbered
        // pattern need not cover.
        const zelkString strMask = entry.second->FileMask;
        vPatterns.push_back(ResolveFileName(strMask, IGNORE_PARAM, IGNORE_PARAM));
        if (FileMaskSupportsTransactionRollover(strMask))
        {
            zelkString strInitializing = strMask;
            strInitializing.ReplaceStr("%TRANSACTION%", "-Initializing");
            vPatterns.push_back(ResolveFileName(strInitializing, IGNORE_PARAM, IGNORE_PARAM));
        }
    }
    return vPatterns;
}

void CaptureThread::RemoveOldCaptureFiles()
{
    for (const zelkString& strPattern : OldCaptureFilePatterns())
    {
        // The files are not open yet, so a line that a capture rule accepts here waits in
        // m_StartupList and appears with the replay.
        m_pCaptureSupport->CaptureExt(CaptureLevelType::CAPTURE_LEVEL_DEBUG, 0, kCaptureThreadSourceFile, __LINE__,
                                      "Removing Capture Files: %s", strPattern.c_str());
        SupportFunc::DeleteFilesWithWildcards(strPattern);
    }
}

void CaptureThread::ReplayStartupList()
{
    // The lock is held over the whole replay and the change of the flag, so no line can be added
    // to the list between the last one replayed and the switch to direct writing.
    ZelkQuor::AutoLock<ZelkQuor::SyncMutex> lock(&m_CaptureMutex);
    try
    {
        for (const StartupStr& line : m_StartupList)
        {
            if (line.FileName.empty())
                continue;
            auto found = m_files.find(line.FileName);
            // A line for a name that has no record is skipped, as is one with an empty name;
            // neither stops the replay.
            if (found == m_files.end())
                continue;
            // The capture lock is already held, which keeps the required order of capture lock
            // first and file lock second.
            ZelkQuor::AutoLock<ZelkQuor::SyncMutex> fileLock(&found->second->fileMutex);
            WriteLineToFile(found->second, line.Message.c_str());
        }
        // An exception during the replay skips this line; the flag then stays down and HandleTimer
        // ignores its timers.
        m_bInitialized = true;
    }
    catch (...)
    {
        ThreadCancel::PassOn();
    }
}

void CaptureThread::SetMemorySummaryTimer()
{
    // Without timer support no summary is ever written. HandleTimer calls this method again after
    // each summary, which keeps the timer going.
    if (m_pTimerSupport)
        m_pTimerSupport->SetTimerImpl(MEMORY_SUMMARY_TIMER_ID, 60000, 0, 1);
}

void CaptureThread::ThreadQueueImpl()
{
    // This finishes before the first event is taken, so events posted meanwhile wait in the queue
    // and find the files set up.
    StartUp();
    try
    {
        for (;;)
        {
            // Declared inside the loop so that a failed dequeue leaves it null and the pass is
            // skipped, instead of handling the previous, already deleted event again. Each step
            // below has its own handler, so that one bad event does not end the thread.
            EventPacket* pEvent = nullptr;
            try
            {
                pEvent = m_Eventque.dequeue(true);
            }
            catch (...)
            {
                ThreadCancel::PassOn();
                MessageBox(nullptr,
                           "Unhandled exception caught in CaptureThread::ThreadQueueImpl()! - Getting the next "
                           "capture packet from the queue",
                           kCriticalError, 0);
            }
            if (pEvent == nullptr)
                continue;
            try
            {
                if (pEvent->GetPacketID() == EventPacket::SHUTDOWN_PACKET_ID)
                {
                    // The pointer is cleared before the last flush: from then on
                    // PostToCaptureThread deletes packets instead of adding them to a queue that
                    // nobody will serve.
                    if (CaptureSupport::GetCaptureThread() == this)
                        CaptureSupport::SetCaptureThread(nullptr);
                    // The first argument closes every file after its flush, unlike the routine
                    // passes, which pass false.
                    FlushWritesPendingToFile(true, false);
                    delete pEvent;
                    return;
                }
            }
            catch (...)
            {
                ThreadCancel::PassOn();
                MessageBox(nullptr,
                           "Unhandled exception caught in CaptureThread::ThreadQueueImpl()! - Checking for shutdown "
                           "requested",
                           kCriticalError, 0);
            }
            try
            {
                // Container refreshes are dealt with here and do not reach HandleEvent.
                if (pEvent->GetPacketID() == REFRESH_CONTAINERS_EVENT)
                    RefreshContainers();
                else
                    HandleEvent(pEvent);
            }
            catch (...)
            {
                ThreadCancel::PassOn();
                MessageBox(nullptr, "Unhandled exception caught in CaptureThread::ThreadQueueImpl()! - Calling "
                                    "HandleEvent()",
                           kCriticalError, 0);
            }
            try
            {
                // The loop owns the event from the dequeue on, so handlers must neither delete it
                // nor keep a pointer to it. It is deleted even when its handler threw.
                delete pEvent;
            }
            catch (...)
            {
                ThreadCancel::PassOn();
                MessageBox(nullptr,
                           "Unhandled exception caught in CaptureThread::ThreadQueueImpl()! - Deleting last capture "
                           "packet",
                           kCriticalError, 0);
            }
        }
    }
    catch (...)
    {
        ThreadCancel::PassOn();
        MessageBox(nullptr, "Unhandled exception caught in CaptureThread::ThreadQueueImpl()!", kCriticalError, 0);
    }
}

void CaptureThread::HandleEvent(EventPacket* pEvent)
{
    if (pEvent == nullptr)
        return;
    try
    {
        const zelkString strId = pEvent->GetPacketID();
        if (strId == EventPacket::CAPTURE_PACKET_ID)
        {
            // The identifier alone does not prove the type, so a packet of another class is
            // ignored, here and for the call-back events below. Only mark-point and error packets
            // lead to work; their lines were already written by the capturing thread.
            if (CapturePacket* pCapture = dynamic_cast<CapturePacket*>(pEvent))
            {
                if (pCapture->GetCaptureLevel() == CaptureLevelType::CAPTURE_LEVEL_MARKPOINT)
                    HandleCaptureMarkPoint(pEvent);
                else if (pCapture->GetCaptureLevel() == CaptureLevelType::CAPTURE_LEVEL_ERROR)
                    HandleCaptureError(pEvent);
            }
        }
        else if (strId == FILE_FLUSH_REQUIRED || strId == FILE_ROLLOVER_REQUIRED)
        {
            // Both requests take the same path: pending lines are flushed before the rollover pass
            // may move a record on to another file. The false given to that pass means the
            // transaction is not reset, as it is at start-up.
            FlushWritesPendingToFile(false, false);
            ResetFilePointers(false);
        }
        else if (strId == TimerEventPacket::TIMER_TRIGGERED_PACKET_ID)
        {
            HandleTimer(pEvent);
        }
        else if (strId == REGISTER_CALLBACK)
        {
            if (CallBackEventPacket* pCallBack = dynamic_cast<CallBackEventPacket*>(pEvent))
                RegisterCallBackListener(pCallBack->GetData(), pCallBack->GetThreadId());
        }
        else if (strId == UNREGISTER_CALLBACK)
        {
            if (CallBackEventPacket* pCallBack = dynamic_cast<CallBackEventPacket*>(pEvent))
                UnRegisterCallBackListener(pCallBack->GetData());
        }
    }
    catch (...)
    {
        ThreadCancel::PassOn();
        MessageBox(nullptr, "Unhandled exception caught in CaptureThread::HandleEvent()!", kCriticalError, 0);
    }
}

void CaptureThread::HandleTimer(EventPacket* pEvent)
{
    // Until the start-up replay is done, a timer has nothing to act on and is dropped without
    // being set again.
    if (!m_bInitialized)
        return;
    TimerEventPacket* pTimer = dynamic_cast<TimerEventPacket*>(pEvent);
    if (pTimer == nullptr)
        return;
    // With the values defined here, timer 100 flushes the files, timer 500 writes the memory
    // summary and any other identifier is ignored.
    if (static_cast<int>(pTimer->GetTimerId()) == CAPTURE_TIMER_ID)
    {
        FlushWritesPendingToFile(false, false);
    }
    else if (pTimer->GetTimerId() == MEMORY_SUMMARY_TIMER_ID)
    {
        if (MemoryTracker* pTracker = MemoryTracker::GetMemoryTracker())
            pTracker->DumpToFile("..\\Capture\\MemoryTracker_Summary.txt", true);
        // Set again even when there is no tracker, so the summaries begin once one exists.
        SetMemorySummaryTimer();
    }
}

void CaptureThread::ResetThreadPriority()
{
    try
    {
        StructuralConfigLoader* pLoaded = ConfigTracker::GetConfigTracker()->GetStructuralConfig(
            m_LoadConfigName, "LoadConfigType", new ClassCreator<StructuralConfigLoader, LoadConfigType>());
        LoadConfigType* pLoad = dynamic_cast<LoadConfigType*>(pLoaded);
        // On this and every other early end, including an exception, the thread keeps the priority
        // it had, which during start-up is the high one.
        if (pLoad == nullptr || !pLoad->Valid())
            return;
        ThreadChildListType* pList = pLoad->GetThreadChildList(zelkString("FrameworkLoader"));
        // The entry is looked up by this thread's unique name, so renaming the thread without
        // changing the configuration loses its configured priority.
        ChildThreadType* pEntry = pList != nullptr ? pList->GetChildThread(GetUniqueName()) : nullptr;
        if (pEntry != nullptr)
            SetThreadPriorityLevel(pEntry->GetThreadPriority());
    }
    catch (...)
    {
        ThreadCancel::PassOn();
    }
}

long CaptureThread::CompactMemory()
{
    // Uses no member of the thread and takes none of its locks, so it can be called without a
    // capture thread. The result is the constant 1 and says nothing about how much was released.
    XMLEventPacket::CompactHeapList();
    EventPacket::CompactHeapList();
    CapturePacket::CompactHeapList();
    SimpleEventPacket::CompactHeapList();
    DeviceControlPacket::CompactHeapList();
    XMLDataWrapper::ReleaseUnusedParsers(CaptureSupport::GetEnableDebugCapture());
    XMLDataWrapper::CompactHeapList();
    DocMInterface::CompactHeapList();
    return 1;
}
