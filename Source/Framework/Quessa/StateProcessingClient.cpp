/*
 * Runs one state table on a thread of its own. ThreadQueueImpl loads the table, makes one pass
 * without an event, and then takes packets off the queue until a shutdown packet ends the loop;
 * what is still queued is handled after that. An event goes through HandleEvent, which drops stale
 * timer packets, to ProcessStateAction, which calls the engine again while it reports a new state.
 * Invoke and InvokePreProcessor call worker methods by name, from the list that LoadWorkerClasses
 * fills. The worker, thread and device lists have no lock, so they rely on being used from the
 * client's thread.
 */
#include "StateProcessingClient.h"

#include <sched.h>

#include <cstdarg>
#include <memory>
#include <stdexcept>
#include <typeinfo>

#include "BasicClassFactoryType.h"
#include "CancelPause.h"
#include "CaptureSupport.h"
#include "FrameworkLoader.h"
#include "DBAccessBase.h"
#include "DataPacketManager.h"
#include "QuessaFactory.h"
#include "QuessaTrace.h"
#include "SimpleEventPacket.h"
#include "StateActionDefType.h"
#include "StateCacheQueryValues.h"
#include "StateClassFactoryType.h"
#include "StateProcessingEngine.h"
#include "StateWorkerBase.h"
#include "ThesselFactory.h"
#include "ThreadCancel.h"
#include "TimerEventPacket.h"
#include "TimerSupport.h"
#include "ValueLookupBase.h"

// The level is written without its enum prefix, which QUESSA_TRACE adds. An argument must not have
// a side effect that the code relies on, as it is not evaluated when the level is off.
#define CLIENT_TRACE(level, ...) QUESSA_TRACE(Trace, level, __VA_ARGS__)

namespace
{

// The waits for a state table's finalisation before the shut-down goes on regardless.
const int kMaxFinalizationWaits = 99;
const unsigned long kFinalizationPauseMs = 100;

} // namespace

// The engine is handed this client while the client is still under construction. Until the
// constructor ends, a virtual call back into the client reaches this class's version and not a
// derived one.
StateProcessingClient::StateProcessingClient()
    : m_StateEngine(nullptr), m_ptrEventPacket(nullptr), m_FilterDefinitions(false),
      m_nFinalizationPauseMs(kFinalizationPauseMs)
{
    GenerateClassName("StateProcessingClient");
    QuessaFactory* pFactory = QuessaFactory::GetQuessaFactory("QuessaFactory");
    // The library always supplies its own factory under this name; without one there is
    // no engine and the client cannot run.
    if (pFactory == nullptr)
        throw std::runtime_error("StateProcessingClient: no QuessaFactory");
    m_StateEngine = pFactory->CreateNewStateProcessingEngine(this);
}

StateProcessingClient::~StateProcessingClient()
{
    // Its shut-down log line and the engine's deletion are file calls: a cancel waits for
    // the end of the destructor.
    CancelPause noCancel;
    // The engine goes last, so a worker that is being deleted can still reach it through the
    // client.
    m_PermanentHandlerList.clearMap();
    ClearWorkerList();
    // Null after a pass that ended normally. A pass that ends in an exception skips both the reset
    // of this pointer and the loop's own delete, which leaves the packet to be deleted here.
    if (m_ptrEventPacket != nullptr)
    {
        delete m_ptrEventPacket;
        m_ptrEventPacket = nullptr;
    }
    if (m_StateEngine != nullptr)
    {
        FrameworkLoader::writeShutdownLogMsg("(%s)State Client Unloading Engine", GetUniqueName().c_str());
        // A destructor is implicitly noexcept: an exception that left it would end the whole
        // process, so it stops here.
        try
        {
            delete m_StateEngine;
        }
        catch (...)
        {
        }
        m_StateEngine = nullptr;
    }
}

void StateProcessingClient::Trace(CaptureLevelType::ContainedValues eLevel, unsigned int nLine, LPCTSTR szFormat, ...)
{
    va_list args;
    va_start(args, szFormat);
    zelkString strText;
    strText.FormatWithArgumentList(szFormat, args);
    va_end(args);
    // The text is already formatted and so goes in as an argument of "%s". Used as the format
    // itself, a percent sign in a traced value would be read as a conversion.
    GetCaptureSupport()->CaptureExt(eLevel, 0, __FILE__, nLine, "%s", strText.c_str());
}

// ---- The thread ----

void StateProcessingClient::Initialize()
{
    CLIENT_TRACE(CAPTURE_LEVEL_NORMAL, "---%s--- Loaded.", GetUniqueName().c_str());
    // The yield option of the loop and the table validation option are both read through this
    // view, so it has to be set up before the loop starts.
    m_TableOptions.Initialize("SystemStateOptions", Torvik::GetSystemConfigOptions());
}

// Doubt counts as a reload: a failed query, a missing value and a value other than 0 all give
// false. An answer of 0 gives true and an answer of 1 gives false.
bool StateProcessingClient::CachedTablesUsable()
{
    // On the engine's cache connection where it has one: a connection opened and closed
    // for one question was a large share of a client's start.
    std::unique_ptr<DataPacketManager> pQuery =
        m_StateEngine != nullptr ? m_StateEngine->NewLaneStoreQuery("TestTableReloadRequired") : nullptr;
    if (pQuery == nullptr)
        pQuery = std::make_unique<DataPacketManager>("TestTableReloadRequired", DBAccessBase::LANE_STORE_DB);
    DataPacketManager& query = *pQuery;
    bool bRetry = false;
    bool bDone = query.ExecuteQuery(bRetry);
    // The second try is made only when the first one asks for it through bRetry, and there is no
    // third.
    if (!bDone && bRetry)
        bDone = query.ExecuteQuery(bRetry);
    if (!bDone)
    {
        CLIENT_TRACE(CAPTURE_LEVEL_NORMAL, "Test Reload query failed: %s", query.GetLastError().c_str());
        return false;
    }
    // Starts at 1 so that the debug line shows a required reload when the row has no usable value.
    long nReload = 1;
    const bool bAnswered = StateCacheQueryValues::Long(&query, "ReloadRequired", nReload);
    CLIENT_TRACE(CAPTURE_LEVEL_DEBUG, "Reload Tables Option: %ld", nReload);
    return bAnswered && nReload == 0;
}

// The load is a fresh one without database support or when the cache cannot be used. A failed load
// does not end the thread here: a shutdown is requested, and the thread goes on to its queue,
// where the shutdown packet ends it.
void StateProcessingClient::LoadStateTable()
{
    bool bFreshStart = true;
    if (FrameworkLoader::DBSupportEnabled())
        bFreshStart = !CachedTablesUsable();
    if (bFreshStart)
    {
        // Set before LoadTables, so that it already holds during a fresh load. The option belongs
        // to the system configuration and not to this client, and nothing here sets it back.
        if (ValueLookupBase* pOptions = Torvik::GetSystemConfigOptions())
            pOptions->SetStringValue("HaveOptionsChanged", "true");
    }
    const zelkString strTable = GetInitializeString();
    CLIENT_TRACE(CAPTURE_LEVEL_WARNING, "Call LoadTables() : GetInitializeString() = '%s', GetUniqueName() = '%s'",
                 strTable.c_str(), GetUniqueName().c_str());
    if (!m_StateEngine->LoadTables(strTable.c_str(), GetUniqueName().c_str(), bFreshStart))
    {
        CLIENT_TRACE(CAPTURE_LEVEL_ERROR, "Error Loading State Table: %s!!!", strTable.c_str());
        RequestShutdown();
    }
}

// The client does not stop itself. The root thread gets the request under this client's name, and
// the loop keeps running until a shutdown packet arrives.
void StateProcessingClient::RequestShutdown()
{
    EventPacket* pRequest = ThesselFactory::GetThesselFactory()->GetNewSimpleEventPacket(
        EventPacket::REQUEST_SHUTDOWN_PACKET_ID, GetUniqueName().c_str(), "TERMINATE");
    GetRootThread()->PostMessage(pRequest, false);
}

void StateProcessingClient::ThreadQueueImpl()
{
    // Tables that the engine already holds are kept. The pass with null comes before the loop, so
    // the initial state has acted before the first queued packet is looked at, even one posted
    // earlier.
    if (!m_StateEngine->TablesLoaded())
        LoadStateTable();
    ProcessStateAction(nullptr);
    // RunQueueLoop hands the final shutdown packet back through this pointer instead of deleting
    // it like the others.
    EventPacket* pShutdown = nullptr;
    try
    {
        RunQueueLoop(pShutdown);
        delete pShutdown;
        DrainQueue();
    }
    catch (...)
    {
        // On Linux, glibc carries out a thread cancel as an exception that catch (...) also
        // catches, and it aborts the process when a handler swallows it. PassOn therefore comes
        // before the error is treated as an ordinary one, here and in the other handlers.
        ThreadCancel::PassOn();
        CLIENT_TRACE(CAPTURE_LEVEL_ERROR, "General Exception received in ThreadQueueImpl: %s", GetUniqueName().c_str());
    }
}

void StateProcessingClient::RunQueueLoop(EventPacket*& pShutdown)
{
    // Read once: a change of the option while the loop runs has no effect on it.
    const bool bYield = m_TableOptions.GetOptionBool("StateProcessing-DoThreadYieldBetweenMessages");
    // Every packet's id is compared with these: their lengths are known once.
    static const zelkString strShutdownId(EventPacket::SHUTDOWN_PACKET_ID);
    static const zelkString strRefreshId(REFRESH_CONTAINERS_EVENT);
    CLIENT_TRACE(CAPTURE_LEVEL_NORMAL, "Thread yield option = %s", bYield ? "true" : "false");
    for (;;)
    {
        if (bYield)
            sched_yield();
        EventPacket* pEvent = m_Eventque.dequeue(true);
        // An empty return is no reason to stop; the loop asks the queue again.
        if (pEvent == nullptr)
            continue;
        const zelkString strId = pEvent->GetPacketID();
        if (strId == strShutdownId)
        {
            if (FinishOnShutdown(pEvent))
            {
                pShutdown = pEvent;
                return;
            }
            // The packet has been posted again and belongs to the queue now, so it must not reach
            // the delete below.
            continue;
        }
        // A refresh causes no pass of the state table, but its packet is deleted below like that
        // of an event.
        if (strId == strRefreshId)
            RefreshContainers();
        else
            HandleEvent(pEvent);
        // The first event after a fresh load is handled: its upload may begin.
        if (m_StateEngine->UploadAwaitsIdle())
            m_StateEngine->LetUploadRun();
        try
        {
            delete pEvent;
        }
        catch (...)
        {
            ThreadCancel::PassOn();
            CLIENT_TRACE(CAPTURE_LEVEL_ERROR, "General Exception received in Deleting Event Packet: %s",
                         GetUniqueName().c_str());
        }
    }
}

// Ends at once when no finalisation is awaited. Otherwise it pauses this thread and posts the
// packet again, so that other queued events can be handled before the flag is looked at next. With
// a count that starts at 0, counts 1 to 99 pause and count 100 gives up, after about 9.9 seconds
// at 100 ms each.
bool StateProcessingClient::FinishOnShutdown(EventPacket* pShutdown)
{
    if (!GetWaitingOnShutdownResponse())
    {
        CLIENT_TRACE(CAPTURE_LEVEL_WARNING, "%s State Finalization Shutdown Normaly, Delay Value %d",
                     GetUniqueName().c_str(), static_cast<int>(GetShutdownDelayCount()));
        return true;
    }
    IncrementShutdownDelayCount();
    const int nCount = static_cast<int>(GetShutdownDelayCount());
    CLIENT_TRACE(CAPTURE_LEVEL_WARNING, "Wating on %s State Finalization... Delay %d of 100", GetUniqueName().c_str(),
                 nCount);
    if (nCount > kMaxFinalizationWaits)
    {
        CLIENT_TRACE(CAPTURE_LEVEL_WARNING, "Give Up Waiting on %s State Finalization... Delay %d of 100",
                     GetUniqueName().c_str(), nCount);
        return true;
    }
    ZelkQuor::LinuxThreadTools::LinuxSleep(m_nFinalizationPauseMs);
    PostMessage(pShutdown, false);
    return false;
}

// Handles the events left in the queue when the loop ended. The size is read anew in each round,
// so an event that the handling itself posts to this client is handled too.
void StateProcessingClient::DrainQueue()
{
    while (m_Eventque.getSize() > 0)
    {
        EventPacket* pEvent = m_Eventque.dequeue(false);
        if (pEvent == nullptr)
            continue;
        HandleEvent(pEvent);
        delete pEvent;
    }
}

void StateProcessingClient::HandleEvent(EventPacket* pEvent)
{
    // Most packets are plain event packets, which no cast needs to look at.
    TimerEventPacket* pTimer =
        pEvent != nullptr && typeid(*pEvent) != typeid(EventPacket) ? dynamic_cast<TimerEventPacket*>(pEvent) : nullptr;
    // Both type and id must match: a timer packet with another id goes on as an ordinary event. A
    // timer can be stopped while its trigger packet already waits in the queue, and such a packet
    // must not drive the state table any more. The early return leaves the packet to the caller,
    // which deletes it.
    if (pTimer != nullptr && pTimer->GetPacketID() == TimerEventPacket::TIMER_TRIGGERED_PACKET_ID)
    {
        TimerSupport* pSupport = GetTimerSupport();
        if (pSupport == nullptr || !pSupport->IsTimerActive(pTimer->GetTimerId()))
        {
            CLIENT_TRACE(CAPTURE_LEVEL_WARNING, "Timer Event Ignored: %d.  Not Currently Active!!!",
                         static_cast<int>(pTimer->GetTimerId()));
            return;
        }
    }
    ProcessStateAction(pEvent);
}

// Only the first pass gets the event. Say it moves the table from A to B, and an automatic action
// of B moves it on to C: pass 1 handles the event, pass 2 runs B, pass 3 runs C, and the loop ends
// there if C enters no further state.
void StateProcessingClient::ProcessStateAction(EventPacket* pEvent)
{
    SetTriggerEvent(pEvent);
    // Passes without an event follow transitions; a table whose "Auto" actions keep
    // entering a state again is stopped after a bounded number of them.
    for (int nPass = 1;; ++nPass)
    {
        m_StateEngine->ProcessStateAction(pEvent);
        const bool bNewState = m_StateEngine->GetNewStateActive();
        // Cleared after the pass because the caller deletes the packet later, and GetTriggerEvent
        // must not hand out a dead pointer. Setting pEvent to null changes only the local copy.
        SetTriggerEvent(nullptr);
        pEvent = nullptr;
        if (!bNewState)
            return;
        // The pass that reaches the limit has already run in full; it is the one after it that is
        // given up.
        if (nPass >= StateProcessingEngine::kMaxPassesPerEvent)
        {
            CLIENT_TRACE(CAPTURE_LEVEL_ERROR,
                         "State '%s' still entering new states after %d passes of one event; processing stopped",
                         m_StateEngine->GetCurrentState().c_str(), nPass);
            return;
        }
    }
}

// ---- Workers ----

bool StateProcessingClient::LoadWorkerClasses(StateActionDefType* pActionMap)
{
    // The action map must be parsed and have its class factory section, as the worker classes are
    // read from there.
    if (pActionMap == nullptr || !pActionMap->Valid() || pActionMap->GetClassFactory() == nullptr)
    {
        CLIENT_TRACE(CAPTURE_LEVEL_WARNING, "Cannot LoadWorkerClasses due to unparsed XML table");
        return false;
    }
    try
    {
        StateClassFactoryType* pClasses = pActionMap->GetClassFactory();
        for (int i = 0; i < pClasses->GetClassLength(); ++i)
        {
            BasicClassFactoryType* pClass = pClasses->GetClass(i);
            if (pClass == nullptr)
                continue;
            const zelkString strClass = pClass->GetClassName();
            const zelkString strCreator = pClass->GetClassFactoryName();
            const zelkString strFactory = pClass->GetFactoryLoaderName();
            QuessaFactory* pFactory = QuessaFactory::GetQuessaFactory(strFactory.c_str());
            StateWorkerBase* pWorker = pFactory != nullptr ? pFactory->CreateNewStateWorker(strCreator) : nullptr;
            // A class without a factory or creator is skipped and the load still counts as
            // successful. If no other worker has its logical name, a later Invoke on that name
            // returns -1.
            if (pWorker == nullptr)
                continue;
            pWorker->SetSubSystemName(GetSubSystemName().c_str());
            // A client "Door1" with the creator "CreateUtilityWorkerBase" gives the unique name
            // "Door1-CreateUtilityWorkerBase". Invoke does not use this name; it searches by the
            // logical name.
            pWorker->SetUniqueName((GetUniqueName() + "-" + strCreator).c_str());
            pWorker->SetLogicalName(strClass.c_str());
            CLIENT_TRACE(CAPTURE_LEVEL_NORMAL,
                         "(%s)  Loaded Worker Class - Logical Name = %s, Class Factory = %s, Class Factory Method = %s",
                         GetUniqueName().c_str(), strClass.c_str(), strFactory.c_str(), strCreator.c_str());
            WorkerClassStr* pEntry = new WorkerClassStr();
            pEntry->Name = strClass;
            // The entry keeps the pointer that SetStateClient returns, and ClearWorkerList later
            // deletes that pointer.
            pEntry->Worker = pWorker->SetStateClient(this);
            m_WorkerList.push_back(pEntry);
        }
        return true;
    }
    catch (...)
    {
        // Workers loaded before the exception stay in the list, usable and owned, although the
        // result is false.
        ThreadCancel::PassOn();
        CLIENT_TRACE(CAPTURE_LEVEL_ERROR, "Unknown Error in LoadWorkerClasses");
        return false;
    }
}

// The search does not stop at the first match, so several classes may share a name and all of them
// are called. If the first returns 5 and the second lacks the method, the result is 0, as the
// later worker overwrites the earlier result.
long StateProcessingClient::Invoke(const zelkString& sClassName, const zelkString& sFunction, ParameterList* pIn,
                                   bool bValidate)
{
    long nResult = -1;
    for (WorkerClassStr* pEntry : m_WorkerList)
    {
        if (pEntry == nullptr || pEntry->Worker == nullptr || pEntry->Name != sClassName)
            continue;
        try
        {
            if (pEntry->Worker->MethodExists(sFunction.c_str()))
                nResult = pEntry->Worker->InvokeMethod(sFunction.c_str(), pIn, bValidate);
            else
            {
                CLIENT_TRACE(CAPTURE_LEVEL_WARNING, "Method not found in Worker Class - %s::%s", sClassName.c_str(),
                             sFunction.c_str());
                nResult = 0;
            }
        }
        catch (...)
        {
            ThreadCancel::PassOn();
            CLIENT_TRACE(CAPTURE_LEVEL_ERROR, "Unknown Error in Invoke: %s::%s", sClassName.c_str(), sFunction.c_str());
            // An exception ends the search: later workers of the name are not called, and the
            // result is that of the worker before, or -1 if there was none.
            break;
        }
    }
    return nResult;
}

// Works like Invoke but with a text result. Empty therefore stands for an unknown class, for a
// method missing in the last matching worker, and for a method that returned an empty text.
zelkString StateProcessingClient::InvokePreProcessor(zelkString sClassName, zelkString sFunction, ParameterList* pIn,
                                                     bool bValidate)
{
    zelkString strResult;
    for (WorkerClassStr* pEntry : m_WorkerList)
    {
        if (pEntry == nullptr || pEntry->Worker == nullptr || pEntry->Name != sClassName)
            continue;
        try
        {
            if (pEntry->Worker->MethodExists(sFunction.c_str()))
                strResult = pEntry->Worker->InvokePreProcessorMethod(sFunction.c_str(), pIn, bValidate);
            else
            {
                CLIENT_TRACE(CAPTURE_LEVEL_WARNING, "Method not found in Worker Class - %s::%s", sClassName.c_str(),
                             sFunction.c_str());
                strResult.clear();
            }
        }
        catch (...)
        {
            ThreadCancel::PassOn();
            CLIENT_TRACE(CAPTURE_LEVEL_ERROR, "Unknown Error in Invoke: %s::%s", sClassName.c_str(), sFunction.c_str());
            break;
        }
    }
    return strResult;
}

void StateProcessingClient::GetWorkerlist(std::vector<StateWorkerBase*>& vWorkers)
{
    // The pointers are the client's own, so a caller must drop them before ClearWorkerList runs.
    for (WorkerClassStr* pEntry : m_WorkerList)
        if (pEntry != nullptr)
            vWorkers.push_back(pEntry->Worker);
}

void StateProcessingClient::ClearWorkerList()
{
    for (WorkerClassStr* pEntry : m_WorkerList)
    {
        // Each worker has its own try, so one that throws while being deleted does not keep the
        // others from being deleted.
        try
        {
            if (pEntry != nullptr)
                delete pEntry->Worker;
        }
        catch (...)
        {
            ThreadCancel::PassOn();
        }
        delete pEntry;
    }
    m_WorkerList.clear();
}

// ---- Triggers ----

bool StateProcessingClient::SaveTriggers(zelkString sPath)
{
    // An empty path means that no dump is wanted, which counts as success.
    if (sPath.empty())
        return true;
    return m_FilterDefinitions.DumpMergeResults(sPath.c_str());
}

// ---- Unhandled events, debug processor, timers and table services ----

zelkString StateProcessingClient::GetUnhandledEventsState()
{
    return "StatelessEventTriggers";
}

// Looks the trigger up under the name that GetUnhandledEventsState gives and not under the current
// state, so these reactions do not depend on where the table stands. A derived client can choose
// another name by overriding that function.
bool StateProcessingClient::ProcessUnHandledEvent(zelkString sTrigger)
{
    return m_StateEngine->ProcessActionItems(GetUnhandledEventsState().c_str(), sTrigger.c_str(), true);
}

void StateProcessingClient::RegisterDebugProcessor(zelkString sName)
{
    // Holds one name at a time: a second registration replaces the first.
    m_DebugProcessor = sName;
}

void StateProcessingClient::ClearDebugProcessor()
{
    m_DebugProcessor.clear();
}

void StateProcessingClient::StateTimerControl(TimerOption eOption, std::uint32_t nTimerId, std::uint32_t nFirstLength,
                                              std::uint32_t nInterval, std::int32_t nMaxMessages)
{
    TimerSupport* pSupport = GetTimerSupport();
    // Without timer support the command is dropped without a trace line.
    if (pSupport == nullptr)
        return;
    switch (eOption)
    {
    case SET_TIMER:
        pSupport->SetTimerImpl(nTimerId, nFirstLength, nInterval, nMaxMessages);
        break;
    case BEGIN_TIMER:
        pSupport->BeginTimerImpl(nTimerId, nFirstLength, nInterval, nMaxMessages);
        break;
    // Uses the id alone; the lengths and the message limit are ignored.
    case KILL_TIMER:
        pSupport->KillTimerImpl(nTimerId);
        break;
    default:
        CLIENT_TRACE(CAPTURE_LEVEL_ERROR, "Invalid Timer Option: %d", static_cast<int>(eOption));
        break;
    }
}

zelkString StateProcessingClient::GetStateTableConfig()
{
    // The same string that LoadStateTable gives the engine as the table to load.
    return GetInitializeString();
}

OptionView* StateProcessingClient::GetStateTableOptions()
{
    // Points into the client, so it is valid only as long as the client lives.
    return &m_TableOptions;
}

bool StateProcessingClient::TableValidationRequired()
{
    return m_TableOptions.GetOptionBool("EnableStateTableValidation");
}

TypedDataContainer* StateProcessingClient::GetTypedDataFromFactory(zelkString)
{
    return nullptr;
}

// ---- Registries ----

void StateProcessingClient::AddThreadEntry(zelkString sLogicalName, zelkString sThreadName)
{
    // The first registration wins: after "Printer" with "P-1", a call for "Printer" with "P-2"
    // changes nothing. An empty answer is the sign of a name without an entry.
    if (!GetThreadEntry(sLogicalName).empty())
        return;
    m_ThreadList.push_back(ThreadList{sLogicalName, sThreadName});
    CLIENT_TRACE(CAPTURE_LEVEL_DEBUG, "Thread Registered: %s, %s", sLogicalName.c_str(), sThreadName.c_str());
}

zelkString StateProcessingClient::GetThreadEntry(zelkString sLogicalName)
{
    for (const ThreadList& entry : m_ThreadList)
        if (entry.LogicalName == sLogicalName)
            return entry.RealName;
    return zelkString();
}

// The reverse search. If two logical names share a thread, the one registered first is returned.
zelkString StateProcessingClient::GetThreadLogicalName(zelkString sThreadName)
{
    for (const ThreadList& entry : m_ThreadList)
        if (entry.RealName == sThreadName)
            return entry.LogicalName;
    return zelkString();
}

void StateProcessingClient::AddDeviceThreadEntry(zelkString sDeviceClass, zelkString sDeviceName, zelkString sThreadName)
{
    // Class and name together form the key, so two classes may each have a device of the same
    // name.
    if (!GetDeviceThreadEntry(sDeviceClass, sDeviceName).empty())
        return;
    m_DeviceThreadList.push_back(DeviceThreadList{sDeviceClass, sDeviceName, sThreadName});
    CLIENT_TRACE(CAPTURE_LEVEL_DEBUG, "Device Registered: %s, %s, %s", sDeviceClass.c_str(), sDeviceName.c_str(),
                 sThreadName.c_str());
}

zelkString StateProcessingClient::GetDeviceThreadEntry(zelkString sDeviceClass, zelkString sDeviceName)
{
    for (const DeviceThreadList& entry : m_DeviceThreadList)
        if (entry.DeviceClass == sDeviceClass && entry.DeviceName == sDeviceName)
            return entry.ThreadName;
    return zelkString();
}

std::vector<zelkString> StateProcessingClient::GetDeviceNameList(zelkString sDeviceClass)
{
    // The names come in the order of registration; an unknown class gives an empty list.
    std::vector<zelkString> vNames;
    for (const DeviceThreadList& entry : m_DeviceThreadList)
        if (entry.DeviceClass == sDeviceClass)
            vNames.push_back(entry.DeviceName);
    return vNames;
}

// ---- Accessors ----

StateProcessingEngine* StateProcessingClient::GetStateEnginePtr()
{
    return m_StateEngine;
}

void StateProcessingClient::SetTriggerEvent(EventPacket* pEvent)
{
    // Only the pointer changes. The packet held before is not deleted, as whoever took it off the
    // queue does that.
    m_ptrEventPacket = pEvent;
}

EventPacket* StateProcessingClient::GetTriggerEvent()
{
    return m_ptrEventPacket;
}

void StateProcessingClient::SetLastTrigger(zelkString sTrigger)
{
    m_LastTrigger = sTrigger;
}

zelkString StateProcessingClient::GetLastTrigger()
{
    return m_LastTrigger;
}
