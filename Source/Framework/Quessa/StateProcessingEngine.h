// StateProcessingEngine: the interpreter of one state table, owned by its client. It holds
// the state table and the action map documents, the state stack, the interrupt flags and
// two capture supports named after the table.
//
// One call of ProcessStateAction is a processing pass: the event becomes a trigger, and the
// entry group, the current state's pre-state item, its action list (or that of the
// unhandled-events state), its post-state item and the exit group run in that order. A
// transition only changes the stack and raises the new-state flag; the client then runs a
// pass without an event, whose trigger is "Auto".
//
// Threads: everything runs on the client's thread. The three interrupt flags are atomic
// and may also be set from another thread; the stack locks itself. No
// lock is held while a worker function runs, so workers may call back into the engine.
#pragma once

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <initializer_list>
#include <memory>
#include <mutex>
#include <sched.h>
#include <string>
#include <string_view>
#include <thread>
#include <unordered_map>
#include <unordered_set>
#include <utility>
#include <vector>

#include "CaldenEnums.h"
#include "CaptureSupport.h"
#include "ClearedLists.h"
#include "DataClassSupport.h"
#include "DataPacketManager.h"
#include "KeptLookups.h"
#include "OptionView.h"
#include "StateActionDefType.h"
#include "StateProcessingRootType.h"
#include "SupportFunc.h"
#include "SyncContainers.h"
#include "SyncTools.h"
#include "Torvik.h"
#include "ZelkString.h"

class ActionItemType;
class ActionRespType;
class CaptureSupport;
class DataListType;
class EventPacket;
class ParameterList;
class StateActionDataEntryType;
class StateActionDataType;
class StateActionHandlerType;
class StateActionListType;
class StateActionParameterType;
class StateActionParametersListType;
class StateDefinitionType;
class StateTriggersListType;
class StateProcessingClient;
class VarInputType;
class XMLDataWrapper;

// The action item being called, as breakpoints and the state-action log see it.
struct CurrentActionItem
{
    zelkString StateName;
    zelkString TriggerName;
    zelkString ActionItemIndex;
    // Not owned.
    ActionItemType* ActionItemPtr = nullptr;
    long FuncResponse = 0;
    zelkString PostResponse;
};

class StateProcessingEngine : public Torvik
{
public:
    // One entry of the state stack.
    struct StateStruct
    {
        zelkString StateName;
        bool bBaseState = false;
    };

    // pClient (not owned) may be null.
    explicit StateProcessingEngine(StateProcessingClient* pClient);
    StateProcessingEngine(StateProcessingClient* pClient, LPCTSTR szSubsystem, LPCTSTR szUniqueName);
    // Never deletes the client.
    ~StateProcessingEngine() override;

    // Reads the state table (and its action map, workers and trigger filters) and enters
    // the initial state. Once, on the owning thread, while TablesLoaded is false.
    virtual bool LoadTables(LPCTSTR szStateTableName, LPCTSTR szDBCacheIdentifier, bool bFreshStart);
    // A query of the lane database on the cache's connection, so that a question asked
    // before the load opens no connection of its own; null when the cache has none.
    // Waits for a fresh load's upload first, which has the connection while it runs.
    std::unique_ptr<DataPacketManager> NewLaneStoreQuery(LPCTSTR szQuery);
    // One processing pass; pEvent (may be null) stays the caller's.
    virtual bool ProcessStateAction(EventPacket* pEvent);
    // A fresh load writes its cache on a thread of its own while the table runs: waits for
    // that write and settles it (see LoadTables); false when the last fresh load's rows
    // were not all stored. Owning thread.
    bool WaitForCacheUpload();
    // On a single core a fresh load's upload begins once the first event after the load is
    // handled, so that it does not take the core from that event: the owner's thread tells
    // it (LetUploadRun; cheap to ask with UploadAwaitsIdle). It begins anyway after
    // kUploadIdleWait, and at once when the owner waits for it or for what it learns. With
    // more cores it begins at once, kept off the owner's core until that event is handled or
    // the owner waits for it (a thread the scheduler placed beside the owner would share its
    // core with that event); kUploadIdleWait does not end that: an owner that hears no event
    // leaves the upload the other cores.
    bool UploadAwaitsIdle() const
    {
        return m_bUploadAwaitsIdle.load(std::memory_order_relaxed) || m_bUploadKeptOff;
    }
    void LetUploadRun();
    static constexpr std::chrono::milliseconds kUploadIdleWait{100};
    // Runs the named state's action list for the trigger; true when an item was called.
    virtual bool ProcessActionItems(LPCTSTR szState, LPCTSTR szTrigger, bool bExitOnStateOnly);
    virtual zelkString GetCurrentState();
    virtual int GetStateStackSize();
    virtual zelkString GetStateNameOffStack(int nIndex);
    virtual bool ReturnPreviousBaseState();
    virtual bool SetNewState(zelkString sStateName, bool bBaseReturn, bool bStack, bool InterruptProcessing);
    virtual bool GetNewStateActive();
    virtual void SetCurrentStateIsFinal(bool bFinal);
    virtual bool ValidateTables(LPCTSTR szStateTableName);
    // pData (may be null) and currentAction (may be null) stay the caller's.
    virtual long CallFunc(LPCTSTR szFunctionName, StateActionDataType* FunctionParm, bool bValidate,
                          CurrentActionItem* currentAction);
    virtual bool GetInterrupProcessingLoop();
    virtual void SetInterrupProcessingLoop(bool bNew);
    virtual bool GetInterrupProcessingState();
    virtual void SetInterrupProcessingState(bool bNew);
    virtual bool GetExitActionItemsLoop();
    virtual void SetExitActionItemsLoop(bool bNew);
    virtual bool GetEventTriggered();
    virtual bool TablesLoaded();
    virtual bool SaveStateTables(zelkString sTablePath, zelkString sActionMapPath);
    virtual bool DoTriggerAction(ActionItemType* pItem, CurrentActionItem* currentAction);
    virtual void ProcessPostActionResp(long resp, ActionRespType* pResp);
    virtual bool DoActionBeforeStateProcessing();
    virtual bool DoActionAfterStateProcessing();
    virtual zelkString DoTriggerResolution(EventPacket* pEvent);
    virtual bool DoStateEntryFilter(LPCTSTR szTrigger);
    virtual bool DoStateExitFilter(LPCTSTR szTrigger);
    // The engine's own documents; it keeps them. The state table is read there; a caller
    // that changes it takes it from TableToChange.
    virtual StateActionDefType* GetActionTable();
    virtual StateProcessingRootType* GetStateTable();
    // The loaded state table (null without one), once the upload of a fresh load has ended:
    // that upload still reads its items.
    StateTableType* TableToChange();
    virtual void LogScenarioTrace(zelkString sType, zelkString sData1, zelkString sData2, zelkString sData3);
    // Whether LogScenarioTrace would write a record now, so that a caller builds the
    // record's texts only then; read once a pass while the options stay unchanged.
    bool ScenarioTraceOn();
    virtual void CacheStateActions();
    virtual void LoadCachedActionItems(StateDefinitionType* pState, StateActionListType* pList,
                                       const zelkString& sEntryName);
    virtual bool RemoveCachedActions(bool bTransient);
    virtual bool InternalCacheStateAction(const zelkString& sStateName, StateActionListType* pList);
    virtual bool RemoveStateActionDBEntry(zelkString sStateName, zelkString sTriggerName);
    virtual bool UploadActionItem(ActionItemType* pItem, int nIndex);
    virtual int DeleteCachedActions(StateActionListType* pList, bool bTransientOnly);
    virtual void LogStateAction(CurrentActionItem* currentAction);

    void SetStateSetupTrigger(LPCTSTR szTrigger) { m_StateSetupTrigger = szTrigger; }
    zelkString GetStateSetupTrigger() { return m_StateSetupTrigger; }
    void SetEntryTriggerState(LPCTSTR szState) { m_EntryTriggerState = szState; }
    zelkString GetEntryTriggerState() { return m_EntryTriggerState; }
    zelkString GetExitTriggerState() { return m_ExitTriggerState; }
    void SetExitTriggerState(LPCTSTR szState) { m_ExitTriggerState = szState; }

    // Fills the "?" places of szFormatString, in order, with the results of the
    // pre-processors that pInputList names, from input StartingIndex (from 1), at most
    // ProcessCount of them (negative: all). Inserted text is never searched again.
    zelkString PreProcessXPathQuery(zelkString szFormatString, VarInputType* pInputList, int StartingIndex,
                                    int ProcessCount, bool bValidate);
    // Puts strValue in place of the "?" at nPlace of an XPath text and returns where the
    // search for the next place goes on: after the inserted text, which is never searched
    // again. A "?" inside a quoted literal whose value holds that quote turns the literal
    // into a concat() of its parts, so the value stays one literal value wherever the "?"
    // sits in it. The one filling routine of the engine and the workers; any thread.
    static size_t FillPlace(zelkString& strText, size_t nPlace, const zelkString& strValue);
    // One parameter of pList per item of pDataList; true when an item was built.
    bool BuildDataList(ParameterList* pList, DataListType* pDataList, bool bValidate);

    // Passes of one event after which the client stops following transitions.
    static const int kMaxPassesPerEvent = 1000;
    // Action lists that may run inside one another (a list calling a list through a
    // worker). A table whose list reaches itself would otherwise recurse until the stack
    // overflows; past this depth the nested lists end as failed.
    static const int kMaxActionListDepth = 64;

protected:
    StateProcessingRootType m_StateTable;
    StateActionDefType m_ActionTable;
    StateProcessingClient* m_pClient;
    // The cache queries; owned. The extract and clear queries share the insert query's
    // connection and exist only while it is valid.
    DataPacketManager* m_InsertStateActionList;
    DataPacketManager* m_ExtractStateActionList;
    DataPacketManager* m_ClearStateActionList;
    // Writes the items' texts while a fresh load stores them; dropped after it.
    std::unique_ptr<DataContentWriter> m_pItemWriter;
    // While a fresh load stores its lists: the states the database still held rows of
    // once the table's rows were removed (known only when that question was answered), and
    // the lists cleared since. A list of neither has no rows to clear.
    bool m_bStoredStatesKnown = false;
    std::unordered_set<std::string> m_StoredStates;
    ClearedLists m_ClearedLists;
    zelkString m_sDBCacheIdentifier;
    zelkString m_sStateTableName;
    SupportFunc m_support;
    ZelkQuor::SyncStack<StateStruct> m_StateStack;
    bool m_NewStateActive;
    // The interrupt flags: each is read and written alone, several times per item, and may
    // be set from another thread, so each is an atomic of its own rather than a lock.
    std::atomic<bool> m_bInterrupProcessingLoop{false};
    std::atomic<bool> m_bInterrupProcessingState{false};
    std::atomic<bool> m_bExitActionItemsLoop{false};
    bool m_bEventTriggered;
    bool m_bIsFinalStateSet;
    zelkString m_StateSetupTrigger;
    zelkString m_EntryTriggerState;
    zelkString m_ExitTriggerState;
    std::unique_ptr<CaptureSupport> m_StateTransitionCapture;
    std::unique_ptr<CaptureSupport> m_ScenarioTraceCapture;
    ZelkQuor::SyncMutex m_TraceScenarioGuard;
    bool m_bCacheToDB;

private:
    // The action lists running on this thread, the outermost counting 1; and whether the
    // depth bound was hit, so that the enclosing nested lists end too.
    int m_nActionListDepth = 0;
    bool m_bActionListDepthExceeded = false;

    // The trace options of the event pass that runs on m_PassThread, each read at its first
    // record and kept for the other records and items, and for later passes, while the
    // client's option view and its change mark stay the same; a change, one that a worker
    // of the pass made included, is seen at the next record. Outside a pass, and on any
    // other thread, a record reads the option itself.
    struct PassOption
    {
        bool bRead = false;
        bool bOn = false;
    };
    struct PassOptions
    {
        // Not owned: the view the options were read through, and its mark then.
        OptionView* pView = nullptr;
        OptionView::ChangeMark mark;
        PassOption scenarioTrace;
        PassOption stateActionLog;
    };
    // One event pass on this thread; the outermost starts and ends it.
    class PassScope
    {
    public:
        explicit PassScope(StateProcessingEngine& engine);
        ~PassScope();

    private:
        StateProcessingEngine& m_engine;
    };
    std::atomic<std::thread::id> m_PassThread{std::thread::id()};
    int m_nPassDepth = 0;
    // The current state as GetCurrentState read it last on a pass thread (that one), with
    // the stack's change count then; used by that thread alone.
    std::thread::id m_KeptStateThread;
    unsigned long m_nKeptStateChanges = 0;
    zelkString m_strKeptState;
    PassOptions m_PassOptions;
    // The current state as GetCurrentState gives it, without a copy where the pass thread
    // keeps it; elsewhere, or while the stack changes, read into strScratch. Valid until the
    // next question or a worker's call: a reader that runs workers takes a copy.
    const zelkString& CurrentStateName(zelkString& strScratch);
    bool TraceOptionOn(const char* szOption, PassOption PassOptions::*pPassOption);

    // How far one validation step got: a load error ends validation without its closing
    // line, a failed worker check ends it with that line.
    enum StepResult
    {
        kPassed,
        kLoadError,
        kCallFailed
    };

    void Construct(StateProcessingClient* pClient);
    StepResult ValidateState(StateDefinitionType* pState);
    StepResult ValidateItem(const zelkString& strState, const zelkString& strTrigger, int nItem, ActionItemType* pItem);
    StateTableType* Table();
    // The pre- and post-state items of a found state that the action cache was found not to
    // hold while m_nNoRowsEpoch was nNoRowsEpoch.
    struct ItemsNotCached
    {
        static const unsigned kPreStateItem = 1;
        static const unsigned kPostStateItem = 2;
        unsigned nItems = 0;
        unsigned long nNoRowsEpoch = 0;
        bool Holds(unsigned nItem, unsigned long nEpoch) const;
    };
    typedef KeptLookups<StateDefinitionType, 4, ItemsNotCached> KeptStates;
    KeptStates m_KeptStates;
    // The state of that name in pTable (Table(), as the caller found it just before; may be
    // null), or null, as pTable->GetState finds it. A pass asks for
    // the same few states several times: each answer is kept with the table and its change
    // mark, and used again only while the mark stays, so that a state added or removed
    // (by a worker, say) is seen at the next question. Client thread only.
    // ppFound (may be null) receives the kept answer's slot, or null when it is not kept.
    // pHint (may be null) is the asker's own (see KeptLookups::Hint).
    StateDefinitionType* FindState(StateTableType* pTable, const zelkString& strName,
                                   KeptStates::Slot** ppFound = nullptr, KeptStates::Hint* pHint = nullptr);
    // The same for a name not held as a text, which is made only when the table is asked.
    StateDefinitionType* FindState(StateTableType* pTable, std::string_view name, KeptStates::Hint* pHint);
    // The hints of the pass's state questions: the entry and exit groups' states, and the
    // current state (its pre- and post-state items and its action list).
    KeptStates::Hint m_EntryStateHint;
    KeptStates::Hint m_ExitStateHint;
    KeptStates::Hint m_CurrentStateHint;
    // After LoadCachedActionItems for the pre- or post-state item (nItem) of pState: keeps
    // in pState's slot that the cache holds no such item, when it knows so.
    void NoteItemNotCached(StateDefinitionType* pState, const zelkString& strEntry, unsigned nItem);
    bool LoadStateTableDocument();
    void LoadActionMap(const zelkString& strActionMap);
    // The action list of the trigger in the named state of pTable (as for FindState), or null.
    StateActionListType* FindActionList(StateTableType* pTable, const zelkString& strState, LPCTSTR szTrigger,
                                        KeptStates::Hint* pHint);
    // pTriggers->GetStateAction of the trigger (null for a null pTriggers), kept with the
    // list's change mark as FindState keeps states; likewise the action map's handlers.
    StateActionListType* FindStateAction(StateTriggersListType* pTriggers, std::string_view trigger);
    KeptLookups<StateActionListType> m_KeptLists;
    KeptLookups<StateActionHandlerType, 8> m_KeptHandlers;
    // What CallFunc found of an action's data (pData, may be null) against its handler's
    // parameters (pParams, may be null), kept with both lists and their change marks: the
    // first data entry the handler does not declare, or else each declared parameter with
    // its data entry (or null), in the parameters' order. nInUse counts the calls that read
    // it now, so that a call made inside one (a pre-processor's) does not overwrite it.
    struct DataPairing
    {
        bool bKept = false;
        StateActionParametersListType* pParams = nullptr;
        unsigned long nParamsMark = 0;
        StateActionDataType* pData = nullptr;
        unsigned long nDataMark = 0;
        StateActionDataEntryType* pUndeclared = nullptr;
        std::vector<std::pair<StateActionParameterType*, StateActionDataEntryType*>> vPairs;
        int nInUse = 0;
    };
    // What one CallFunc holds while its worker runs: the parameter list, and copies of the
    // handler's names, which a worker may change or remove.
    struct CallRoom
    {
        std::unique_ptr<ParameterList> pList;
        zelkString strClass;
        zelkString strMethod;
    };
    // The room of one CallFunc: on the pass thread one room per depth of calls inside calls,
    // its list emptied when its call ends and used again by the next, so that a call finds
    // the room of the one before (and the names, mostly the same, are copied only when they
    // differ); elsewhere a room of the call's own.
    class CallList
    {
    public:
        explicit CallList(StateProcessingEngine& engine);
        ~CallList();
        CallList(const CallList&) = delete;
        CallList& operator=(const CallList&) = delete;
        ParameterList& Get() const { return *m_pRoom->pList; }
        // Takes copies of the names, valid while this lives.
        void KeepNames(const zelkString& strClass, const zelkString& strMethod) const;
        const zelkString& ClassName() const { return m_pRoom->strClass; }
        const zelkString& MethodName() const { return m_pRoom->strMethod; }

    private:
        StateProcessingEngine& m_engine;
        CallRoom* m_pRoom = nullptr;
        std::unique_ptr<CallRoom> m_pOwn;
    };
    std::vector<std::unique_ptr<CallRoom>> m_CallLists;
    size_t m_nCallDepth = 0;
    static const size_t kPairings = 8;
    DataPairing m_Pairings[kPairings];
    size_t m_nNextPairing = 0;
    void PairData(DataPairing& pairing, StateActionParametersListType* pParams, StateActionDataType* pData);
    // The pairing of one call, kept or made, read while this lives.
    class PairingInUse
    {
    public:
        PairingInUse(StateProcessingEngine& engine, StateActionParametersListType* pParams, StateActionDataType* pData);
        ~PairingInUse();
        PairingInUse(const PairingInUse&) = delete;
        PairingInUse& operator=(const PairingInUse&) = delete;
        const DataPairing* operator->() const { return m_pPairing; }

    private:
        DataPairing* m_pPairing = nullptr;
        std::unique_ptr<DataPairing> m_pOwn;
    };
    // The body of ProcessActionItems, inside the depth bound.
    bool RunActionItems(LPCTSTR szState, LPCTSTR szTrigger, bool bExitOnStateOnly);
    // The records of the action lists running on the pass thread, one per depth of lists
    // inside lists, used again by the next list at that depth: its state and trigger names
    // are mostly the same, and copied only when they differ.
    std::vector<std::unique_ptr<CurrentActionItem>> m_ListRecords;
    bool RunGroupFilter(const zelkString& strState, LPCTSTR szTrigger, bool bEntry);
    bool RunStateItem(bool bBefore);
    bool ReturnFromState(bool bSetupPass, bool InterruptProcessing, const zelkString& strOld);
    void RaiseNewState(bool InterruptProcessing);
    // The database cache of state actions.
    void MakeCacheQueries();
    void DeleteCacheQueries();
    static bool CacheQueriesReady(DataPacketManager* pQuery);
    // Writes the upload's kept rows, once more after a lost connection; false (the rows
    // dropped, with a warning) when they were not written.
    bool WriteKeptUploadRows();
    // Why the first of the three cache queries that is not ready is not.
    zelkString CacheQueriesError();
    // A query for the moment on the insert query's connection; null without a valid one.
    std::unique_ptr<DataPacketManager> NewCacheQuery(LPCTSTR szQuery);
    bool ClearStoredTableDefinition();
    bool SaveTableDefinition();
    // Sets every value; false, with a warning, at the first one the query refuses.
    bool SetCacheParameters(DataPacketManager* pQuery, std::initializer_list<std::pair<LPCTSTR, LPCTSTR>> texts,
                            std::initializer_list<std::pair<LPCTSTR, long>> numbers = {});
    void CacheLoadedTable();
    bool LoadCachedStateTable();
    bool RebuildTableFromCache();
    void LoadCachedTableNames(DataPacketManager* pDefinition);
    int AddCachedTriggers(StateDefinitionType* pState, DataPacketManager* pTriggers);
    bool CacheState(StateDefinitionType* pState);
    bool CacheStateItem(const zelkString& strState, ActionItemType* pItem, LPCTSTR szEntryName);
    void LearnStoredStates();
    // Ends an upload: what LearnStoredStates knew no longer holds, and the item writer goes.
    void ForgetUploadMarks();
    // RemoveStateActionDBEntry, unless the list cannot have rows (see m_StoredStates).
    bool ClearStoredList(LPCTSTR szState, LPCTSTR szTrigger);
    // The number of rows read; -1 when the query could not run.
    int FetchCachedActionItems(StateDefinitionType* pState, StateActionListType* pList, const zelkString& sEntryName);
    // The cache holds no row for (state, trigger or entry name): a query found none since the
    // cache was last written. States without entry or exit items are entered on every
    // event, and asking the database each time costs more than the rest of the pass.
    std::unordered_set<std::string> m_NoCachedRows;
    // Moves on whenever m_NoCachedRows is emptied (or the cache switched), so that what was
    // kept from it elsewhere is dropped.
    unsigned long m_nNoRowsEpoch = 0;
    static std::string NoCachedRowsKey(const zelkString& strState, const zelkString& strName);
    // The same knowledge found by the state object, for the probes of every pass: the
    // (state name, trigger or entry name) pairs seen without rows, compared again at each
    // probe, so that a state object reused under another name finds nothing. Emptied with
    // m_NoCachedRows.
    std::unordered_map<const StateDefinitionType*, std::vector<std::pair<zelkString, zelkString>>>
        m_NoCachedRowsByState;
    bool KnownWithoutCachedRows(StateDefinitionType* pState, const zelkString& strState, const zelkString& strName);
    void ForgetNoCachedRows();
    // False when fetching should stop after this row. pRow stays the caller's.
    bool AddCachedRow(const zelkString& strState, StateActionListType* pList, XMLDataWrapper* pRow);
    bool InstallCachedStateItem(StateDefinitionType* pState, const zelkString& sEntryName, XMLDataWrapper* pRow);
    // Reads back from the cache every list and entry or exit item that memory lacks; the
    // lists filled are returned, to be dropped again.
    std::vector<StateActionListType*> FillCachedLists();
    // After a load whose rows were rolled back: every list is served from memory again.
    void ForgetCachedLists();
    // Set by a fresh load's upload when any row was not stored.
    bool m_bCacheLoadFailed = false;
    // Whether the upload under way keeps its rows to write them many at once (inside its
    // transaction only).
    bool m_bKeepUploadRows = false;
    // The insert's values of the rows being kept (AppName, state, trigger and the rest).
    std::vector<DataPacketManager::RowValue> m_UploadValues;
    // The name each of m_UploadValues was kept under, as its caller gave it: the callers'
    // names are literals, known again by their address before their text is compared.
    std::vector<LPCTSTR> m_UploadNames;
    // The text of the item being uploaded.
    std::string m_strUploadXML;

    // A fresh load's upload inside its transaction is planned on the owning thread (the
    // walk over the table: each list's clear, its rows' values and items) and written on a
    // thread of its own, items' texts included, so that the first event waits neither for
    // the database nor for the texts. Until the upload is settled the writing thread alone
    // uses the cache's connection and the upload members above, and reads the planned
    // items while the owning thread only reads them too: whatever changes the table settles
    // the upload first (TableToChange). The table keeps every list in memory, and a list's
    // first use is answered from it. Settled (joined, the lists of CacheActions states then dropped, or a
    // failure told) at the next pass, or at once by whatever needs the connection.
    struct UploadStep
    {
        enum Kind : unsigned char
        {
            kValues, // the values of the rows that follow (without their index)
            kRow,    // a row: its index and its item, written as text by the upload's thread
            kClear   // a list's stored rows removed
        } eKind = kRow;
        // kRow: the row's index.
        int nIndex = 0;
        // kValues: the values set since the step before, m_PlannedValues from nFirstValue.
        std::uint32_t nFirstValue = 0;
        std::uint32_t nValues = 0;
        // kClear: the list's names, the table's own texts (or a literal entry name), which
        // stay as they are until the upload is settled.
        LPCTSTR szState = nullptr;
        LPCTSTR szTrigger = nullptr;
        // kRow: not owned, the table's.
        ActionItemType* pItem = nullptr;
    };
    // Whether the walk plans (true) rather than writes. While it plans, every text given to
    // SetCacheParameters and ClearStoredList must outlive the upload: the table's own names,
    // the cache identifier or a literal; the plan keeps the pointers, not copies.
    bool m_bPlanUpload = false;
    bool m_bUploadValuesChanged = false;
    // A value of the plan as it was set, in its place of m_UploadValues; its name only where
    // the place is new. A list sets two or three values: those alone are kept for it, and the
    // upload's thread builds the row again from them, step after step.
    struct PlannedValue
    {
        std::uint32_t nAt = 0;
        bool bNumber = false;
        // Not owned: a literal.
        LPCTSTR szName = nullptr;
        // Not owned, as the caller gave it (see m_bPlanUpload); null for none.
        LPCTSTR szText = nullptr;
        long nNumber = 0;
    };
    // Reserved from the table's size as the plan begins, and freed when it ends.
    std::vector<PlannedValue> m_PlannedValues;
    // While planning: the text each place of m_UploadValues was set to last (the caller's
    // pointer), the places of m_UploadValues set since the last kValues step, a bit each
    // (all of them once a place lies beyond the bits), and how many places the plan gave.
    std::vector<LPCTSTR> m_PlannedTexts;
    std::uint64_t m_nUploadValuesSet = 0;
    bool m_bUploadValuesAllSet = false;
    size_t m_nPlannedPlaces = 0;
    // In the order written; a list's rows follow its clear. Reserved and freed as
    // m_PlannedValues; read by both threads while the upload runs, and changed by neither.
    std::vector<UploadStep> m_UploadPlan;
    // The three names of the table definition the upload saves.
    zelkString m_strPlannedActionMap;
    zelkString m_strPlannedInitialState;
    zelkString m_strPlannedTriggerFilter;
    std::thread m_UploadThread;
    // Under m_UploadMutex: the states that keep rows once the table's rows are removed
    // (known when m_bStaleStatesKnown: from the stored definition as the upload starts,
    // or learnt by the writing thread), and the end of the upload.
    std::mutex m_UploadMutex;
    std::condition_variable m_UploadChanged;
    bool m_bStaleStatesKnown = false;
    std::unordered_set<std::string> m_StaleStates;
    std::atomic<bool> m_bUploadEnded{false};
    std::atomic<bool> m_bUploadAwaitsIdle{false};
    // The upload's thread kept off the owner's core, and the cores it may use again once the
    // first event is handled (owning thread).
    bool m_bUploadKeptOff = false;
    cpu_set_t m_UploadCores;
    void KeepUploadOffThisCore();
    bool m_bUploadCommitted = false;
    zelkString m_strUploadError;
    // With more than one core a fresh load's upload thread starts before the table is read:
    // inside the transaction it removes the earlier rows while the owner reads and plans,
    // then writes the plan handed to it, or rolls back when none comes (a read that failed,
    // a plan that failed, an engine that goes). Under m_UploadMutex once the thread runs;
    // changed by the owning thread only.
    enum class PlanHandoff
    {
        kNone,
        kAwaited,
        kGiven,
        kAbandoned
    };
    PlanHandoff m_ePlanHandoff = PlanHandoff::kNone;
    // Starts that thread when the load may use it; nothing otherwise (the upload then
    // starts once the table is planned). Owning thread.
    void BeginEarlyUpload();
    // Whether a thread begun early awaits the plan.
    bool EarlyUploadAwaitsPlan() const { return m_ePlanHandoff == PlanHandoff::kAwaited; }
    // Gives the awaiting thread the plan (bGiven) or tells it to roll back.
    void HandOverPlan(bool bGiven);
    // Rolls back and joins a thread begun early that has no plan yet; nothing without one.
    void AbandonEarlyUpload();
    // The thread begun early: the old rows removed, then the plan written once given.
    void RunEarlyUpload();
    // The planned upload, on its thread: the old rows removed, the plan written, the
    // definition saved, committed or rolled back.
    void RunPlannedUpload();
    // Removes the stored definition and so its rows, learns which rows remain, and
    // publishes them; false when the removal failed. Upload thread.
    bool RemoveStoredRows();
    // Writes the plan after the removal (bRemoved), saves the definition, commits or rolls
    // back, and tells the end. Upload thread.
    void WritePlannedUpload(bool bRemoved);
    // Plans the upload (CacheStateActions) and hands it to its thread, inside the
    // transaction begun.
    void StartPlannedUpload();
    // The upload's end, committed or not, told to the owning thread. Upload thread.
    void TellUploadEnded(bool bCommitted);
    // Before an upload's thread starts: nothing known of the old rows, no end told.
    void ResetUploadOutcome();
    // Reserves the plan's room for the table's lists and items.
    void ReservePlan();
    // Notes, while planning, that the value at nAt of m_UploadValues was set.
    void MarkPlannedValue(size_t nAt);
    // Takes the ended upload's outcome: the lists of CacheActions states dropped, or the
    // failure told and every list served from memory.
    void EndUpload();
    // SettleUpload once the upload has ended; nothing while it runs. At every pass.
    void SettleEndedUpload();
    // Keeps a planned row with m_UploadValues, writing the kept rows when they are many.
    bool KeepUploadRow(const std::string& strXML, int nIndex);
    // Writes item's stored text into strXML; false, told, when it cannot be written.
    bool WriteItemText(DataContentWriter& writer, ActionItemType& item, int nIndex, std::string& strXML);
    // Whether the table's definition is stored (its removal then removes all of its rows).
    bool TableDefinitionStored();
    // Publishes what the writing thread learnt of the old rows (bKnown false: nothing).
    void PublishStaleStates(bool bKnown);
    // Joins a running upload and takes its outcome; nothing without one. Owning thread.
    void SettleUpload();
    // Whether the database will hold no row of (state, trigger or entry name) once the
    // running upload commits; false when only the upload's end tells. May wait for the
    // removal of the old rows.
    bool UploadLeavesNoRows(const zelkString& strState, const zelkString& strName);
    void Trace(CaptureLevelType::ContainedValues eLevel, unsigned int nLine, LPCTSTR szFormat, ...)
        __attribute__((format(printf, 4, 5)));
};
