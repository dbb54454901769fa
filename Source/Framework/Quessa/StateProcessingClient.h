// StateProcessingClient: the framework thread that runs one state table. The thread load
// tree creates it by name (CreateNewStateProcessingClient); its initialize string names
// the state table. When its loop starts it loads the table into its engine, runs the
// initial state's "Auto" pass, and then hands every queued packet to state processing.
//
// The client owns its engine, the workers its action map names, the trigger-filter
// document, the permanent and registered event handlers and the thread and device
// registries. The order of the virtual operations is a contract with derived threads.
//
// Threads: the client's own thread runs Initialize, the loop, the engine and every worker
// call; other threads only post packets. Only the two handler maps lock themselves.
#pragma once

#include <memory>
#include <vector>

#include "CaldenEnums.h"
#include "EventPacket.h"
#include "KeptLookups.h"
#include "OptionView.h"
#include "ParameterList.h"
#include "StateTriggerFilterDefType.h"
#include "SupportFunc.h"
#include "SyncContainers.h"
#include "ThreadBase.h"
#include "ZelkString.h"

struct CurrentActionItem;
class EventFilterTestType;
class EventPacketFilterType;
class FilterPropertyTestType;
class SimpleDataEntryType;
class StateActionDataType;
class StateActionDefType;
class StateActionHandlerType;
class StateActionParameterType;
class StateProcessingEngine;
class StateWorkerBase;
class TestFilterType;
class TypedDataContainer;
class XMLDataWrapper;

// The state-timer commands of a client.
enum TimerOption
{
    KILL_TIMER = 0,
    SET_TIMER = 1,
    BEGIN_TIMER = 2
};

class StateProcessingClient : public ThreadBase
{
public:
    struct WorkerClassStr
    {
        zelkString Name;
        // Owned.
        StateWorkerBase* Worker = nullptr;
    };
    struct DeviceThreadList
    {
        zelkString DeviceClass;
        zelkString DeviceName;
        zelkString ThreadName;
    };
    struct ThreadList
    {
        zelkString LogicalName;
        zelkString RealName;
    };
    struct PermanentHandler
    {
        zelkString Handler;
        zelkString ClassName;
        ParameterList pList;
    };

    StateProcessingClient();
    // Deletes the handlers, the workers, a held trigger event and the engine.
    ~StateProcessingClient() override;

    virtual bool LoadWorkerClasses(StateActionDefType* pActionMap);
    virtual void InitializeTriggerFilters(zelkString sFilterName);
    // Calls the function on every worker registered under the class name, in load order;
    // the last result, -1 when no worker has the name. pIn stays the caller's. The names
    // must outlive the call whatever its workers do: pass copies of a handler's own.
    virtual long Invoke(const zelkString& sClassName, const zelkString& sFunction, ParameterList* pIn, bool bValidate);
    virtual zelkString InvokePreProcessor(zelkString sClassName, zelkString sFunction, ParameterList* pIn,
                                          bool bValidate);
    virtual bool ProcessUnHandledEvent(zelkString sTrigger);
    // pEvent stays the caller's.
    virtual zelkString TriggerFilter(EventPacket* pEvent);
    virtual bool TestPacketContent(ParameterList& lstTests, ParameterList& lstProperties, ParameterList& lstResults);
    virtual zelkString GetUnhandledEventsState();
    virtual void AddDeviceThreadEntry(zelkString sDeviceClass, zelkString sDeviceName, zelkString sThreadName);
    virtual zelkString GetDeviceThreadEntry(zelkString sDeviceClass, zelkString sDeviceName);
    virtual std::vector<zelkString> GetDeviceNameList(zelkString sDeviceClass);
    virtual void AddThreadEntry(zelkString sLogicalName, zelkString sThreadName);
    virtual zelkString GetThreadEntry(zelkString sLogicalName);
    virtual zelkString GetThreadLogicalName(zelkString sThreadName);
    // Resolves one parameter and appends it to pList; the declaration and entry stay the
    // caller's.
    virtual bool BuildParameterList(StateActionParameterType* pParam, SimpleDataEntryType* pEntry, ParameterList* pList,
                                    bool bValidate, bool bDataList);
    virtual void BuildFilterPropertiesList(EventFilterTestType* pTest, ParameterList& lstTests,
                                           ParameterList& lstProperties, bool bValidate);
    // The base has none: null.
    virtual TypedDataContainer* GetTypedDataFromFactory(zelkString sName);
    virtual bool RegisterEventHandler(zelkString sEventName, zelkString sThreadId);
    virtual zelkString GetRegisteredEventHandler(zelkString sEventName);
    virtual bool SaveTriggers(zelkString sPath);
    virtual bool TableValidationRequired();
    virtual bool ValidateFilters();
    // Appends the workers, which stay the client's.
    virtual void GetWorkerlist(std::vector<StateWorkerBase*>& vWorkers);
    virtual bool RegisterPermanentHandler(zelkString sTrigger, zelkString sClassName, zelkString sHandler,
                                          ParameterList* pList);
    virtual bool DeRegisterPermanentHandler(zelkString sTrigger);
    virtual bool PermanentHandlerProcessing(const zelkString& sTrigger, EventPacket* pEvent);
    virtual void ProcessBreakPoint(CurrentActionItem* pItem, StateActionHandlerType* pHandler,
                                   StateActionDataType* pData, ParameterList* pList, bool bAfter);
    virtual void RegisterDebugProcessor(zelkString sName);
    virtual void ClearDebugProcessor();
    virtual zelkString GetStateTableConfig();
    virtual OptionView* GetStateTableOptions();
    virtual void ClearWorkerList();
    // One event, or null for a pass without one; then passes without an event while the
    // engine reports a new state. pEvent stays the caller's.
    virtual void ProcessStateAction(EventPacket* pEvent);

    StateProcessingEngine* GetStateEnginePtr();
    void StateTimerControl(TimerOption eOption, std::uint32_t nTimerId, std::uint32_t nFirstLength,
                           std::uint32_t nInterval, std::int32_t nMaxMessages);
    // The event of the pass under way, null between passes; not owned by the client.
    void SetTriggerEvent(EventPacket* pEvent);
    EventPacket* GetTriggerEvent();
    void SetLastTrigger(zelkString sTrigger);
    zelkString GetLastTrigger();

    // The pause between two looks at the finalisation flag while shutting down; the design
    // waits 100 ms, tests set it shorter. Any thread, before the shut-down.
    void SetFinalizationPause(unsigned long nMilliseconds) { m_nFinalizationPauseMs = nMilliseconds; }

protected:
    void Initialize() override;
    void ThreadQueueImpl() override;
    void HandleEvent(EventPacket* pEvent) override;
    // True when the loop is to end on this shutdown packet; false when it was posted again.
    virtual bool FinishOnShutdown(EventPacket* pShutdown);

    OptionView m_TableOptions;
    std::vector<WorkerClassStr*> m_WorkerList;
    zelkString m_DebugProcessor;
    SupportFunc m_support;
    StateProcessingEngine* m_StateEngine;
    EventPacket* m_ptrEventPacket;
    StateTriggerFilterDefType m_FilterDefinitions;
    zelkString m_LastTrigger;
    std::vector<DeviceThreadList> m_DeviceThreadList;
    std::vector<ThreadList> m_ThreadList;
    // A handler record is shared with its running call, so a handler that replaces or
    // removes its own registration still runs with its own record and parameter list.
    ZelkQuor::SyncMap<zelkString, std::shared_ptr<PermanentHandler>> m_PermanentHandlerList;
    ZelkQuor::SyncMap<zelkString, zelkString> m_EventRegistrationList;

private:
    // The packet ids' filters found in the trigger-filter document, kept with its list's
    // change mark: every event asks for its id. Client thread only.
    KeptLookups<EventPacketFilterType> m_KeptFilters;

    // The inputs of one data entry, after pre-processing. A literal entry (no source type,
    // nothing pre-processed) fills only SourceType and Value.
    struct DataEntryFields
    {
        zelkString Source;
        zelkString ExtraData;
        zelkString SourceType;
        zelkString Value;
        bool ReadOnly = false;
        bool RootData = false;
    };

    // The value of a property test, pre-processed when its PreProcess says "YES".
    zelkString FilterValue(FilterPropertyTestType* pTest);
    // The first passing test of the packet id's filter: strResult takes its response.
    bool MatchFilter(EventPacket* pEvent, zelkString& strResult, zelkString& strCriteria);
    bool ContentMatches(TestFilterType* pContent, XMLDataWrapper* pXML);
    void TraceNotMatched(EventPacket* pEvent);
    // False, after the error line, when the filter, a test or a test filter failed to load.
    bool FilterIsSound(EventPacketFilterType* pFilter);
    bool BuildXMLParameter(const DataEntryFields& fields, ThreadBase* pHolder, ParameterList* pList, const char* szName,
                           bool bValidate, bool bDataList);
    // The named list of pHolder, created empty when missing; null for an empty name.
    static StorageListBase* ListOf(ThreadBase* pHolder, const zelkString& strName);
    void LoadStateTable();
    // The reload test of the database cache: true when the query "TestTableReloadRequired"
    // answers "ReloadRequired" 0, so the table is rebuilt from the cache.
    bool CachedTablesUsable();
    void RequestShutdown();
    void RunQueueLoop(EventPacket*& pShutdown);
    void DrainQueue();
    void Trace(CaptureLevelType::ContainedValues eLevel, unsigned int nLine, LPCTSTR szFormat, ...)
        __attribute__((format(printf, 4, 5)));
    // The warning of the parameter builder, prefixed with the state and the last trigger.
    void TraceParameter(CaptureLevelType::ContainedValues eLevel, unsigned int nLine, LPCTSTR szFormat, ...)
        __attribute__((format(printf, 4, 5)));

    unsigned long m_nFinalizationPauseMs;
};
