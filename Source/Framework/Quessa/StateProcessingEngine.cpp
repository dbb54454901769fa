/*
 * Runs a state machine from a table: each event becomes a trigger, and the trigger selects the
 * action items to call. LoadTables comes first; it reads the table, enters the initial state,
 * loads the action map and trigger filters, and validates. ProcessStateAction then makes one pass
 * per event: entry group, pre-state item, the current state's list, post-state item, exit group.
 * The current state is the top of m_StateStack, which actions change through SetNewState, and they
 * cut a pass short through the shared interrupt flags. Lists without items in memory are looked
 * for in the action cache.
 */
#include "StateProcessingEngine.h"

#include <cstdarg>
#include <cstring>
#include <string>
#include <string_view>
#include <vector>

#include "ActionItemType.h"
#include "ActionRespType.h"
#include "EventPacket.h"
#include "FrameworkLoader.h"
#include "KeptLookups.h"
#include "QuessaTrace.h"
#include "StateActionListType.h"
#include "StateActionRespType.h"
#include "StateDefinitionType.h"
#include "StateProcessingClient.h"
#include "StateTableType.h"
#include "StateTriggersListType.h"
#include "ThreadCancel.h"
#include "TorvikFactory.h"
#include "ValueLookupBase.h"

namespace
{

const char kEngineSourceFile[] = "./StateProcessingEngine.cpp";

// The doc text of an action item: each Doc text preceded by " : ".
zelkString DocText(StateActionBasicType* pItem, LPCTSTR szSeparator)
{
    zelkString strText;
    // The separator goes before each text, the first included: "a" and "b" with " : " give " : a :
    // b". With an empty separator, as for post actions, the texts simply run together.
    for (int i = 0; i < pItem->GetDocLength(); ++i)
        strText += zelkString(szSeparator) + pItem->GetDoc(i);
    return strText;
}

// The entry names of a state's pre- and post-state items in the action cache.
const zelkString& PreStateEntryName()
{
    // Built at the first call, so it does not depend on the order in which static objects of
    // different files are constructed, and returned by reference so that a pass makes no copy.
    static const zelkString strName("PreStateTrigger");
    return strName;
}

const zelkString& PostStateEntryName()
{
    static const zelkString strName("PostStateTrigger");
    return strName;
}

} // namespace

// Leaves the engine's names to be filled from the client in LoadTables, and makes the cache
// queries only when database support is on.
StateProcessingEngine::StateProcessingEngine(StateProcessingClient* pClient)
    : Torvik(false), m_StateTable(false), m_ActionTable(false)
{
    Construct(pClient);
    if (FrameworkLoader::DBSupportEnabled())
        MakeCacheQueries();
}

// Takes its names from the caller, so LoadTables keeps those that are not empty. The cache queries
// are made here in either case, but LoadTables still decides by DBSupportEnabled whether the cache
// is used.
StateProcessingEngine::StateProcessingEngine(StateProcessingClient* pClient, LPCTSTR szSubsystem,
                                             LPCTSTR szUniqueName)
    : Torvik(false), m_StateTable(false), m_ActionTable(false)
{
    Construct(pClient);
    SetSubSystemName(szSubsystem);
    SetUniqueName(szUniqueName);
    MakeCacheQueries();
}

// The part both constructors share. It has to run before MakeCacheQueries, because it sets the
// three query pointers to null and would otherwise wipe out what was made.
void StateProcessingEngine::Construct(StateProcessingClient* pClient)
{
    m_pClient = pClient;
    m_InsertStateActionList = nullptr;
    m_ExtractStateActionList = nullptr;
    m_ClearStateActionList = nullptr;
    m_NewStateActive = false;
    m_bEventTriggered = false;
    m_bIsFinalStateSet = false;
    m_bCacheToDB = false;
    // "Auto" is the trigger of a pass without an event. The two names after it belong to states of
    // the table that serve as groups: their lists run around the current state's own, whichever
    // state that is.
    m_StateSetupTrigger = "Auto";
    m_EntryTriggerState = "EntryTrigger";
    m_ExitTriggerState = "ExitTrigger";
    TorvikFactory* pFactory = TorvikFactory::GetTorvikFactory("TorvikFactory");
    // Without a factory both captures stay null, which is why LoadTables tests each before naming
    // it.
    if (pFactory != nullptr)
    {
        m_StateTransitionCapture.reset(pFactory->CreateNewCaptureSupport(true));
        m_ScenarioTraceCapture.reset(pFactory->CreateNewCaptureSupport(true));
    }
    GenerateClassName("StateProcessingEngine");
}

StateProcessingEngine::~StateProcessingEngine()
{
    // The client is not deleted: the engine only refers to it.
    m_pClient = nullptr;
    DeleteCacheQueries();
}

void StateProcessingEngine::Trace(CaptureLevelType::ContainedValues eLevel, unsigned int nLine, LPCTSTR szFormat, ...)
{
    va_list args;
    va_start(args, szFormat);
    zelkString strText;
    strText.FormatWithArgumentList(szFormat, args);
    va_end(args);
    // The finished text goes in as an argument of "%s". Passed as the format itself, a percent
    // sign in a state name or a doc text would be read as a format code.
    GetCaptureSupport()->CaptureExt(eLevel, 0, kEngineSourceFile, nLine, "%s", strText.c_str());
}

#define ENGINE_TRACE(level, ...) QUESSA_TRACE(Trace, level, __VA_ARGS__)

StateTableType* StateProcessingEngine::Table()
{
    return m_StateTable.GetStateTable();
}

// The lambda is the look-up in the table itself, for use when the kept states cannot answer.
// Through ppFound the caller gets the state's slot, where the note about items missing from the
// cache lies; RunStateItem reads it there.
StateDefinitionType* StateProcessingEngine::FindState(StateTableType* pTable, const zelkString& strName,
                                                      KeptStates::Slot** ppFound, KeptStates::Hint* pHint)
{
    return m_KeptStates.Find(
        pTable, strName, [&](StateTableType* pIn) { return pIn->GetState(strName); }, ppFound, pHint);
}

// For callers that hold a plain text: a zelkString is built only if the table itself has to be
// searched.
StateDefinitionType* StateProcessingEngine::FindState(StateTableType* pTable, std::string_view name,
                                                      KeptStates::Hint* pHint)
{
    return m_KeptStates.Find(
        pTable, name, [&](StateTableType* pIn) { return pIn->GetState(zelkString(name.data(), name.size())); },
        nullptr, pHint);
}

bool StateProcessingEngine::ItemsNotCached::Holds(unsigned nItem, unsigned long nEpoch) const
{
    // The note counts only for the epoch in which it was made. One made at epoch 4 for the
    // pre-state item holds while the epoch is 4; at 5 it is void, without a visit to each slot.
    // The bit test keeps pre- and post-state items apart.
    return nNoRowsEpoch == nEpoch && (nItems & nItem) != 0;
}

// ---- Loading ----

bool StateProcessingEngine::LoadTables(LPCTSTR szStateTableName, LPCTSTR szDBCacheIdentifier, bool bFreshStart)
{
    // Names that are already set are kept. Otherwise the engine takes the client's subsystem, and
    // a client named "Line1" gives the unique name "Line1-StateEngine".
    if (m_pClient != nullptr)
    {
        const zelkString strName = m_pClient->GetUniqueName() + "-StateEngine";
        if (GetSubSystemName().empty())
            SetSubSystemName(m_pClient->GetSubSystemName());
        if (GetUniqueName().empty())
            SetUniqueName(strName);
    }
    // An earlier load's upload ends before anything of this load is decided.
    SettleUpload();
    ForgetNoCachedRows();
    // Set anew at each load, and from here on only switched off: by the system option, by
    // "DoNotCache" in the table name, or by queries that did not load.
    m_bCacheToDB = FrameworkLoader::DBSupportEnabled();
    if (ValueLookupBase* pOptions = Torvik::GetSystemConfigOptions())
    {
        zelkString strValue;
        zelkString strSource;
        pOptions->GetStringValue("DisableStateCachingFunction", strValue, strSource);
        if (SupportFunc::GetBoolValue(strValue))
        {
            // Switching the cache off also forces a fresh start, because the table must then come
            // from its document.
            bFreshStart = true;
            m_bCacheToDB = false;
        }
    }
    zelkString strTable = szStateTableName != nullptr ? szStateTableName : "";
    // The name may carry an option after a tilde: "Orders~DoNotCache" loads the table "Orders"
    // without the cache. Empty pieces are dropped, so "~~Orders" is still "Orders", while a lone
    // "~" leaves an empty name. Pieces after the second are ignored.
    const size_t nTilde = strTable.find('~');
    if (nTilde != zelkString::npos)
    {
        ZelkQuor::AutoLock<ZelkQuor::SyncMutex> lock(&ThreadBase::m_LockStrTok);
        std::vector<zelkString> vTokens;
        size_t nStart = 0;
        while (nStart <= strTable.size())
        {
            size_t nEnd = strTable.find('~', nStart);
            if (nEnd == zelkString::npos)
                nEnd = strTable.size();
            if (nEnd > nStart)
                vTokens.push_back(strTable.substr(nStart, nEnd - nStart));
            // Steps over the tilde. For "A~B" the pieces are 0 to 1 and 2 to 3; at the last piece
            // nEnd is the size, 3, so nStart becomes 4 and the loop ends.
            nStart = nEnd + 1;
        }
        strTable = vTokens.empty() ? zelkString() : vTokens[0];
        if (vTokens.size() > 1 && vTokens[1] == "DoNotCache")
            m_bCacheToDB = false;
    }
    ENGINE_TRACE(CAPTURE_LEVEL_NORMAL, "LoadTables() bFreshStart = %s, m_bCacheToDB = %s", bFreshStart ? "true" : "false",
                 m_bCacheToDB ? "true" : "false");
    m_sStateTableName = strTable;
    m_sDBCacheIdentifier = szDBCacheIdentifier != nullptr ? szDBCacheIdentifier : "";
    // A fresh load without all three queries would store lists it cannot read back, and
    // every pass would ask the cache again for entry and exit items: the table runs from
    // memory instead. A cached start has nothing else to run from and fails below.
    if (bFreshStart && m_bCacheToDB &&
        !(CacheQueriesReady(m_InsertStateActionList) && CacheQueriesReady(m_ExtractStateActionList) &&
          CacheQueriesReady(m_ClearStateActionList)))
    {
        m_bCacheToDB = false;
        ENGINE_TRACE(CAPTURE_LEVEL_WARNING,
                     "The state-action cache is off for [%s]: its queries did not load (%s); the table runs from memory",
                     m_sStateTableName.c_str(), CacheQueriesError().c_str());
    }
    // The old rows go inside the upload's transaction (CacheLoadedTable), so a failed
    // upload keeps them.
    if (bFreshStart && m_bCacheToDB && CacheQueriesReady(m_InsertStateActionList))
        ENGINE_TRACE(CAPTURE_LEVEL_NORMAL, "Loading Fresh tables, clearing Old: %s / %s", m_sStateTableName.c_str(),
                     m_sDBCacheIdentifier.c_str());

    const bool bLoaded = bFreshStart ? LoadStateTableDocument() : LoadCachedStateTable();
    if (!bLoaded)
    {
        ENGINE_TRACE(CAPTURE_LEVEL_ERROR, "[--- %s ---] Error Loading State Table", GetCurrentState().c_str());
        return false;
    }
    StateTableType* pTable = Table();
    // Needs the loaded table, since SetNewState looks the name up there. The initial state goes on
    // the stack as a base state, the kind ReturnPreviousBaseState goes back to. The interrupt
    // raised here does not reach the first pass, which clears the flags at its start.
    SetNewState(pTable->GetInitialState(), true, true, true);
    LoadActionMap(pTable->GetActionMap());
    // A table without a filter name is warned about but the load goes on.
    if (!pTable->GetTriggerFilterName().empty())
    {
        if (m_pClient != nullptr)
            m_pClient->InitializeTriggerFilters(pTable->GetTriggerFilterName());
    }
    else
        ENGINE_TRACE(CAPTURE_LEVEL_WARNING, "[--- %s ---] WARNING NO TRIGGER FILTER SPECIFIED STATE TABLE MAY BE INVALID!!!",
                     GetCurrentState().c_str());

    ENGINE_TRACE(CAPTURE_LEVEL_WARNING, "[--- %s ---] Calling ValidateTables", m_sStateTableName.c_str());
    const bool bValid = ValidateTables(m_sStateTableName.c_str());
    ENGINE_TRACE(CAPTURE_LEVEL_WARNING, "[--- %s ---] Return From Calling ValidateTables", m_sStateTableName.c_str());
    if (bValid && m_pClient != nullptr)
    {
        // The two captures get their class, subsystem and unique names only for a validated table
        // with a client, as the unique name is the client's state table configuration.
        const zelkString strConfig = m_pClient->GetStateTableConfig();
        if (m_StateTransitionCapture)
        {
            m_StateTransitionCapture->SetClassName("StateTableActions");
            m_StateTransitionCapture->SetSubSystemName("StateTableActions");
            m_StateTransitionCapture->SetUniqueName(strConfig.c_str());
        }
        if (m_ScenarioTraceCapture)
        {
            m_ScenarioTraceCapture->SetClassName("ScenarioTraceEntries");
            m_ScenarioTraceCapture->SetSubSystemName("ScenarioTraceEntries");
            m_ScenarioTraceCapture->SetUniqueName(strConfig.c_str());
        }
    }
    return bValid;
}

// BeginEarlyUpload has a counterpart on each way out: CacheLoadedTable after a good read,
// AbandonEarlyUpload after a failed read or an exception. A new exit between them needs one of the
// two as well.
bool StateProcessingEngine::LoadStateTableDocument()
{
    ENGINE_TRACE(CAPTURE_LEVEL_NORMAL, "Loading state table: %s / %s", m_sStateTableName.c_str(),
                 m_sDBCacheIdentifier.c_str());
    // With more cores the earlier rows are removed while the table is read.
    BeginEarlyUpload();
    // Read in one pass from its file, without a document: a large table's document and its
    // view were most of a fresh load's time.
    try
    {
        m_StateTable.InitializeConfigInOnePass(m_sStateTableName.c_str(), nullptr);
    }
    catch (...)
    {
        // The exception is passed on after the roll-back. LoadTables does not catch it, so it
        // reaches the caller of LoadTables.
        AbandonEarlyUpload();
        throw;
    }
    if (!m_StateTable.Valid() || Table() == nullptr)
    {
        // The removal is rolled back: the earlier rows stay for a later start.
        AbandonEarlyUpload();
        // The loader's error names the file and the parser's line and column.
        ENGINE_TRACE(CAPTURE_LEVEL_ERROR, "State table '%s' does not load: %s", m_sStateTableName.c_str(),
                     m_StateTable.GetLastError().c_str());
        return false;
    }
    ENGINE_TRACE(CAPTURE_LEVEL_NORMAL, "state table [%s] loaded.", m_sStateTableName.c_str());
    CacheLoadedTable();
    return true;
}

void StateProcessingEngine::LoadActionMap(const zelkString& strActionMap)
{
    // A table may do without an action map. That is not an error, and m_ActionTable is then left
    // as it was.
    if (strActionMap.empty())
        return;
    m_ActionTable.InitializeConfigInOnePass(strActionMap.c_str(), nullptr);
    // The client can load its worker classes only from a map that was read. The warning below also
    // appears when the map is good but there is no client to take it.
    if (m_ActionTable.Valid() && m_pClient != nullptr)
        m_pClient->LoadWorkerClasses(&m_ActionTable);
    else
        ENGINE_TRACE(CAPTURE_LEVEL_WARNING,
                     "[--- %s ---] WARNING CANNOT LOAD STATE ACTION MAP - %s - ALL ACTIONS IN STATE TABLE MAY BE INVALID!!!",
                     GetCurrentState().c_str(), strActionMap.c_str());
}

bool StateProcessingEngine::TablesLoaded()
{
    return m_ActionTable.Valid() && m_StateTable.Valid();
}

// An empty path means that this part is not wanted and does not affect the result. Each dump
// stands before the && so that it is still made when the other one failed; the result is true only
// if each requested dump succeeded.
bool StateProcessingEngine::SaveStateTables(zelkString sTablePath, zelkString sActionMapPath)
{
    bool bResult = true;
    if (!sTablePath.empty())
    {
        // What the cache holds is written too, so that the file loads as the same table; the
        // lists read for it are dropped again, as the cache keeps them.
        const std::vector<StateActionListType*> vFilled = FillCachedLists();
        bResult = m_StateTable.DumpMergeResults(sTablePath.c_str()) && bResult;
        for (StateActionListType* pList : vFilled)
            DeleteCachedActions(pList, false);
    }
    if (!sActionMapPath.empty())
        bResult = m_ActionTable.DumpMergeResults(sActionMapPath.c_str()) && bResult;
    return bResult;
}

StateActionDefType* StateProcessingEngine::GetActionTable()
{
    return &m_ActionTable;
}

StateProcessingRootType* StateProcessingEngine::GetStateTable()
{
    return &m_StateTable;
}

// For callers that are going to change the table. It settles the upload before handing the table
// out, which Table() alone does not do.
StateTableType* StateProcessingEngine::TableToChange()
{
    SettleUpload();
    return Table();
}

// ---- Interrupt flags ----

bool StateProcessingEngine::GetInterrupProcessingLoop()
{
    return m_bInterrupProcessingLoop.load();
}

// The strongest stop: it ends the running list whatever its mode and skips the rest of the pass,
// exit group included.
void StateProcessingEngine::SetInterrupProcessingLoop(bool bNew)
{
    m_bInterrupProcessingLoop.store(bNew);
}

bool StateProcessingEngine::GetInterrupProcessingState()
{
    return m_bInterrupProcessingState.load();
}

// Ends the work on the current state: the pre-state item, the state's list and the post-state item
// are skipped from here on, and group items stop as well. A list started with bExitOnStateOnly
// false does not heed it.
void StateProcessingEngine::SetInterrupProcessingState(bool bNew)
{
    m_bInterrupProcessingState.store(bNew);
}

bool StateProcessingEngine::GetExitActionItemsLoop()
{
    return m_bExitActionItemsLoop.load();
}

// Ends one list and not the pass. The start of a pass does not reset it; RunActionItems clears it
// when a list ends, and the entry group does so when it stops for it.
void StateProcessingEngine::SetExitActionItemsLoop(bool bNew)
{
    m_bExitActionItemsLoop.store(bNew);
}

bool StateProcessingEngine::GetEventTriggered()
{
    return m_bEventTriggered;
}

bool StateProcessingEngine::GetNewStateActive()
{
    return m_NewStateActive;
}

// ---- One pass ----

bool StateProcessingEngine::ProcessStateAction(EventPacket* pEvent)
{
    const PassScope pass(*this);
    // A fresh load's upload that has ended since: its lists go from memory now.
    SettleEndedUpload();
    m_bEventTriggered = false;
    zelkString strTrigger;
    try
    {
        // Clears what the pass before, or a SetNewState between passes, left behind. An interrupt
        // therefore has to be raised during a pass to act on it, and m_NewStateActive afterwards
        // tells of this pass alone.
        SetInterrupProcessingLoop(false);
        SetInterrupProcessingState(false);
        m_NewStateActive = false;
        strTrigger = DoTriggerResolution(pEvent);
        // Empty when there is no client, when the resolution failed, or when the event's packet id
        // is empty and no filter matched. No action is run in these cases.
        if (strTrigger.empty())
        {
            ENGINE_TRACE(CAPTURE_LEVEL_DEBUG, "[--- %s ---] Exiting Process State Action loop due to Empty Trigger",
                         GetCurrentState().c_str());
            return false;
        }
        if (m_pClient == nullptr)
            return false;
        // The permanent handlers come before everything that depends on the state. A trigger they
        // take ends the pass as handled, without entry group, state items or exit group.
        if (m_pClient->PermanentHandlerProcessing(strTrigger, pEvent))
        {
            m_bEventTriggered = true;
            return true;
        }
        // The record's texts are read from the packet only when the trace is on.
        if (pEvent != nullptr && ScenarioTraceOn())
            LogScenarioTrace(pEvent->GetCustomPropertyValue("EventQueued") == "true" ? "EventReposted" : "EventReceived",
                             pEvent->GetSourceName(), pEvent->GetPacketID(), strTrigger);
        ENGINE_TRACE(CAPTURE_LEVEL_NORMAL, "[--- %s ---] ------> TRIGGER RECEIVED: '%s' <------", GetCurrentState().c_str(),
                     strTrigger.c_str());
        // The entry group does not use the trigger up: after it has run, the state's own list
        // still gets the same trigger unless a flag was raised.
        if (DoStateEntryFilter(strTrigger.c_str()))
            m_bEventTriggered = true;
        // False is returned here even if an entry item ran; GetEventTriggered still reports that
        // it did.
        if (GetInterrupProcessingLoop())
            return false;
        if (GetInterrupProcessingState())
            ENGINE_TRACE(CAPTURE_LEVEL_NORMAL, "[--- %s ---] Processing State Exited prior to PreStateTrigger ",
                         GetCurrentState().c_str());
        else
        {
            if (DoActionBeforeStateProcessing())
                m_bEventTriggered = true;
            ENGINE_TRACE(CAPTURE_LEVEL_DEBUG, "[--- %s ---] Event Received: State:'%s', Event:'%s'",
                         GetCurrentState().c_str(), GetCurrentState().c_str(), strTrigger.c_str());
            // The flags are asked again before each stage, as the stage before may have raised
            // them. The current state is read anew too: if an entry or pre-state item moved to
            // another state without interrupting, the trigger goes to the new state's list.
            if (GetInterrupProcessingLoop() || GetInterrupProcessingState())
                ENGINE_TRACE(CAPTURE_LEVEL_NORMAL, "[--- %s ---] Processing State Exited prior to StateTriggers ",
                             GetCurrentState().c_str());
            else if (ProcessActionItems(GetCurrentState().c_str(), strTrigger.c_str(), true))
                m_bEventTriggered = true;
            else
            {
                ENGINE_TRACE(CAPTURE_LEVEL_DEBUG, "[--- %s ---] Event Not Found in list: %s", GetCurrentState().c_str(),
                             strTrigger.c_str());
                // Reached both when the state has no list for the trigger and when its list ran no
                // item successfully, so the client sees either case as unhandled.
                if (m_pClient->ProcessUnHandledEvent(strTrigger))
                    m_bEventTriggered = true;
            }
            if (GetInterrupProcessingLoop() || GetInterrupProcessingState())
                ENGINE_TRACE(CAPTURE_LEVEL_NORMAL, "[--- %s ---] Processing State Exited prior to PostStateTrigger ",
                             GetCurrentState().c_str());
            else if (DoActionAfterStateProcessing())
                m_bEventTriggered = true;
        }
        // Only the loop flag keeps the exit group from being called. With the state flag raised it
        // is called, but its loop test fails at once and no exit item runs.
        if (!GetInterrupProcessingLoop() && DoStateExitFilter(strTrigger.c_str()))
            m_bEventTriggered = true;
        return m_bEventTriggered;
    }
    catch (...)
    {
        ThreadCancel::PassOn();
        ENGINE_TRACE(CAPTURE_LEVEL_ERROR, "[--- %s ---] Unknown Exception Occured in State Event: %s",
                     GetCurrentState().c_str(), strTrigger.c_str());
        // What had been triggered before the exception still counts.
        return m_bEventTriggered;
    }
}

// An event goes through the client's filter. A null event marks a setup pass and gets the setup
// trigger, which is also recorded as the client's last trigger. An exception leaves the text
// empty, which ends the pass.
zelkString StateProcessingEngine::DoTriggerResolution(EventPacket* pEvent)
{
    zelkString strTrigger;
    try
    {
        if (m_pClient == nullptr)
            return strTrigger;
        if (pEvent != nullptr)
            strTrigger = m_pClient->TriggerFilter(pEvent);
        else
        {
            m_pClient->SetLastTrigger(m_StateSetupTrigger);
            strTrigger = m_pClient->GetLastTrigger();
        }
    }
    catch (...)
    {
        ThreadCancel::PassOn();
        ENGINE_TRACE(CAPTURE_LEVEL_ERROR, "[--- %s ---] Unknown Exception in TriggerResolution", GetCurrentState().c_str());
    }
    return strTrigger;
}

// Null covers three cases that the caller treats alike: no such state, a state without triggers,
// and no list for this trigger.
StateActionListType* StateProcessingEngine::FindActionList(StateTableType* pTable, const zelkString& strState,
                                                           LPCTSTR szTrigger, KeptStates::Hint* pHint)
{
    StateDefinitionType* pState = FindState(pTable, strState, nullptr, pHint);
    StateTriggersListType* pTriggers = pState != nullptr ? pState->GetStateTriggers() : nullptr;
    // Most tables have no entry or exit group: the trigger is measured only for a state that is there.
    if (pTriggers == nullptr)
        return nullptr;
    return FindStateAction(pTriggers, szTrigger != nullptr ? szTrigger : "");
}

StateActionListType* StateProcessingEngine::FindStateAction(StateTriggersListType* pTriggers, std::string_view trigger)
{
    return m_KeptLists.Find(pTriggers, trigger, [&](StateTriggersListType* pIn) {
        return pIn->GetStateAction(zelkString(trigger.data(), trigger.size()));
    });
}

bool StateProcessingEngine::DoStateEntryFilter(LPCTSTR szTrigger)
{
    return RunGroupFilter(m_EntryTriggerState, szTrigger, true);
}

bool StateProcessingEngine::DoStateExitFilter(LPCTSTR szTrigger)
{
    return RunGroupFilter(m_ExitTriggerState, szTrigger, false);
}

// Runs the list that the entry or exit group holds for the trigger. The result is that of the last
// item called, unlike RunActionItems, which reports whether at least one item succeeded.
bool StateProcessingEngine::RunGroupFilter(const zelkString& strState, LPCTSTR szTrigger, bool bEntry)
{
    StateTableType* pTable = Table();
    if (pTable == nullptr)
    {
        if (bEntry)
            ENGINE_TRACE(CAPTURE_LEVEL_WARNING, "DoStateEntryFilter [%s] exited early...stateTable is null", szTrigger);
        else
            ENGINE_TRACE(CAPTURE_LEVEL_WARNING, "DoStateExitFilter [%s] exit early -- state table is null", szTrigger);
        return false;
    }
    bool bResult = false;
    try
    {
        // Each group has a hint of its own, apart from the one for the current state, since one
        // pass looks up all three in turn.
        KeptStates::Hint* pHint = bEntry ? &m_EntryStateHint : &m_ExitStateHint;
        StateActionListType* pList = FindActionList(pTable, strState, szTrigger, pHint);
        if (pList == nullptr)
            return false;
        // An empty list may still have its items in the cache. They are put into the same list
        // before the loop starts, and the loop reads the length afresh, so it sees them.
        if (pList->GetActionItemLength() == 0)
            LoadCachedActionItems(FindState(pTable, strState, nullptr, pHint), pList, "");
        for (int i = 0; i < pList->GetActionItemLength() && !GetInterrupProcessingLoop() && !GetInterrupProcessingState();
             ++i)
        {
            ActionItemType* pItem = pList->GetActionItem(i);
            if (pItem != nullptr && !pItem->GetActionRefRef().empty())
            {
                ENGINE_TRACE(CAPTURE_LEVEL_NORMAL,
                             bEntry ? "[--- %s ---] Entry Trigger '%s', ActionItem '%s' - CALLING ACTION: %s - %s"
                                    : "[--- %s ---] Exit Trigger '%s', ActionItem '%s' - CALLING ACTION: %s - %s",
                             GetCurrentState().c_str(), szTrigger, pItem->GetIndex().c_str(),
                             pItem->GetActionRef().c_str(), DocText(pItem, " : ").c_str());
                bResult = DoTriggerAction(pItem, nullptr);
            }
            // Only the entry group heeds this flag. It must be cleared before the state's list
            // runs: left set, it would end that list after its first entry.
            if (bEntry && GetExitActionItemsLoop())
            {
                ENGINE_TRACE(CAPTURE_LEVEL_NORMAL,
                             "[--- %s ---] Entry Trigger '%s':  Entry Trigger Exited due to exit action items.",
                             GetCurrentState().c_str(), szTrigger);
                SetExitActionItemsLoop(false);
                break;
            }
        }
    }
    catch (...)
    {
        ThreadCancel::PassOn();
        ENGINE_TRACE(CAPTURE_LEVEL_ERROR,
                     bEntry ? "[--- %s ---] Unknown Exception in State Entry Filter"
                            : "[--- %s ---] Unknown Exception in State Exit Filter",
                     GetCurrentState().c_str());
    }
    return bResult;
}

bool StateProcessingEngine::DoActionBeforeStateProcessing()
{
    return RunStateItem(true);
}

bool StateProcessingEngine::DoActionAfterStateProcessing()
{
    return RunStateItem(false);
}

// Runs the single item that the current state has for before or after its list. The state is
// looked up at each call, so after a transition the post-state item is the new state's.
bool StateProcessingEngine::RunStateItem(bool bBefore)
{
    StateTableType* pTable = Table();
    if (pTable == nullptr)
    {
        ENGINE_TRACE(CAPTURE_LEVEL_WARNING, bBefore ? "DoActionBeforeStateProcessing exited early...stateTable is null"
                                                    : "DoActionAfterStateProcessing exited early...stateTable is null");
        return false;
    }
    KeptStates::Slot* pFound = nullptr;
    // Gives the name a place to live when the kept one cannot be used; CurrentStateName returns a
    // reference that may point here.
    zelkString strScratch;
    StateDefinitionType* pState = FindState(pTable, CurrentStateName(strScratch), &pFound, &m_CurrentStateHint);
    if (pState == nullptr)
        return false;
    ActionItemType* pItem = bBefore ? pState->GetPreStateTrigger() : pState->GetPostStateTrigger();
    if (pItem == nullptr || pItem->GetActionRefRef().empty())
    {
        // Asked at every pass of a state without the item: the names are made once, and
        // once the action cache is known to hold no such item for the state (found with
        // the table's change mark), it is not asked again until that knowledge goes.
        const unsigned nItem = bBefore ? ItemsNotCached::kPreStateItem : ItemsNotCached::kPostStateItem;
        // Without a slot there is nowhere to read the note, so the cache is asked.
        if (pFound == nullptr || !pFound->extra.Holds(nItem, m_nNoRowsEpoch))
        {
            const zelkString& strEntry = bBefore ? PreStateEntryName() : PostStateEntryName();
            LoadCachedActionItems(pState, nullptr, strEntry);
            // Fetched again because the cached item, if there is one, is placed in the state and
            // the pointer read before may be null.
            pItem = bBefore ? pState->GetPreStateTrigger() : pState->GetPostStateTrigger();
            NoteItemNotCached(pState, strEntry, nItem);
        }
        if (pItem == nullptr)
            return false;
    }
    // Covers an item that came from the cache as well: without an action reference there is
    // nothing to call.
    if (pItem->GetActionRefRef().empty())
        return false;
    ENGINE_TRACE(CAPTURE_LEVEL_NORMAL,
                 bBefore ? "[--- %s ---] ActionBefore, ActionItem '%s' - CALLING ACTION: %s - %s"
                         : "[--- %s ---] ActionAfter, ActionItem '%s' - CALLING ACTION: %s - %s",
                 GetCurrentState().c_str(), pItem->GetIndex().c_str(), pItem->GetActionRef().c_str(),
                 DocText(pItem, " : ").c_str());
    return DoTriggerAction(pItem, nullptr);
}

// Bounds the nesting that arises when an action runs a further list. The list at depth
// kMaxActionListDepth still runs; the one below it is refused and sets m_bActionListDepthExceeded.
// The nested lists above then stop after their current item and fail in turn.
bool StateProcessingEngine::ProcessActionItems(LPCTSTR szState, LPCTSTR szTrigger, bool bExitOnStateOnly)
{
    // Lists run on the client's thread only, so the depth needs no lock.
    struct DepthGuard
    {
        StateProcessingEngine& engine;
        explicit DepthGuard(StateProcessingEngine& e) : engine(e) { ++engine.m_nActionListDepth; }
        ~DepthGuard()
        {
            // The mark goes once the depth is back at 1, when the last nested list has ended. The
            // outermost list can thus go on with its next item, and that item may nest again.
            if (--engine.m_nActionListDepth <= 1)
                engine.m_bActionListDepthExceeded = false;
        }
    } guard(*this);
    if (m_nActionListDepth > kMaxActionListDepth)
    {
        ENGINE_TRACE(CAPTURE_LEVEL_ERROR,
                     "[--- %s ---] Action list nesting too deep: State=%s, Trigger=%s, Depth=%d (limit %d); the "
                     "nested lists end as failed",
                     GetCurrentState().c_str(), szState, szTrigger, m_nActionListDepth, kMaxActionListDepth);
        m_bActionListDepthExceeded = true;
        return false;
    }
    // While the mark stands, an action on the way back up cannot start another nested list;
    // otherwise each level could branch out anew before the failure reached the top.
    if (m_bActionListDepthExceeded)
        return false;
    // Kept in a variable because the result is formed while the guard still counts this list. Its
    // destructor runs afterwards and may clear the mark that the return expression reads.
    const bool bFound = RunActionItems(szState, szTrigger, bExitOnStateOnly);
    // A nested list cut short by the bound failed, whatever its items did before.
    return bFound && !(m_bActionListDepthExceeded && m_nActionListDepth > 1);
}

// True when at least one item's action was called and came back without an exception. With
// bExitOnStateOnly the state flag ends the list too; without it that flag is ignored and only the
// others count.
bool StateProcessingEngine::RunActionItems(LPCTSTR szState, LPCTSTR szTrigger, bool bExitOnStateOnly)
{
    StateTableType* pTable = Table();
    if (pTable == nullptr)
    {
        ENGINE_TRACE(CAPTURE_LEVEL_WARNING, "ProcessActionItems [%s-%s] exit early -- state table is null", szState,
                     szTrigger);
        return false;
    }
    bool bFound = false;
    try
    {
        // The state and trigger texts are measured once, for the look-ups, the record and the
        // tests before each item.
        const std::string_view state(szState != nullptr ? szState : "");
        const std::string_view trigger(szTrigger != nullptr ? szTrigger : "");
        // The list belongs to the state named by the caller. If an item changes the state, the
        // remaining items still come from this list, unless the change also interrupts.
        StateDefinitionType* pState = FindState(pTable, state, &m_CurrentStateHint);
        StateTriggersListType* pTriggers = pState != nullptr ? pState->GetStateTriggers() : nullptr;
        StateActionListType* pList = FindStateAction(pTriggers, trigger);
        if (pTriggers == nullptr)
            ENGINE_TRACE(CAPTURE_LEVEL_WARNING, "[--- %s ---] Current State not defined in state table: %s!!!!", szState,
                         szState);
        else if (pList == nullptr)
            ENGINE_TRACE(CAPTURE_LEVEL_WARNING, "[--- %s ---] Trigger Not Found in current State: %s - %s", szState,
                         szState, szTrigger);
        else
        {
            // Asks whether the list may start at all, by the flag that fits the caller's mode. The
            // full set of stops is tested after each entry.
            bool bInterrupt = bExitOnStateOnly ? GetInterrupProcessingState() : GetInterrupProcessingLoop();
            if (pList->GetActionItemLength() == 0)
                LoadCachedActionItems(pState, pList, "");
            // One record serves the list's items: the state and trigger are the list's, the
            // rest is made anew for each item.
            std::unique_ptr<CurrentActionItem> pOwnRecord;
            CurrentActionItem* pRecord = nullptr;
            // Records are reused on the pass thread only, one per nesting depth: the outermost
            // list uses entry 0 and a list started by one of its actions uses entry 1, so the
            // inner list does not overwrite the record the outer one is working with.
            if (m_PassThread.load() == std::this_thread::get_id() && m_nActionListDepth > 0)
            {
                // The entries are pointers, so growing the vector for a deeper list does not move
                // the records that outer lists refer to.
                while (m_ListRecords.size() < static_cast<size_t>(m_nActionListDepth))
                    m_ListRecords.emplace_back(new CurrentActionItem());
                pRecord = m_ListRecords[static_cast<size_t>(m_nActionListDepth) - 1].get();
            }
            else
            {
                // Another thread gets a record of its own, which goes when the list ends.
                pOwnRecord.reset(new CurrentActionItem());
                pRecord = pOwnRecord.get();
            }
            CurrentActionItem& record = *pRecord;
            for (int i = 0; i < pList->GetActionItemLength() && !bInterrupt; ++i)
            {
                ActionItemType* pItem = pList->GetActionItem(i);
                if (pItem != nullptr && !pItem->GetActionRefRef().empty())
                {
                    ENGINE_TRACE(CAPTURE_LEVEL_NORMAL,
                                 "[--- %s ---] Trigger '%s', ActionItem '%s' - CALLING ACTION: %s - %s", szState,
                                 szTrigger, pItem->GetIndex().c_str(), pItem->GetActionRef().c_str(),
                                 DocText(pItem, " : ").c_str());
                    // The record's list before, or a breakpoint handler at the item before,
                    // may have left other names.
                    if (std::string_view(record.StateName) != state)
                        record.StateName.assign(state);
                    if (std::string_view(record.TriggerName) != trigger)
                        record.TriggerName.assign(trigger);
                    record.ActionItemIndex = pItem->GetIndexRef();
                    record.ActionItemPtr = pItem;
                    // Cleared for each item, as the record still holds the response of the item
                    // before.
                    record.FuncResponse = 0;
                    record.PostResponse.clear();
                    if (DoTriggerAction(pItem, &record))
                        bFound = true;
                }
                // Worked out after each entry, even one without an action. The depth mark stops
                // nested lists only; the outermost list carries on with its other items.
                bInterrupt = GetInterrupProcessingLoop() || (bExitOnStateOnly && GetInterrupProcessingState()) ||
                             GetExitActionItemsLoop() || (m_bActionListDepthExceeded && m_nActionListDepth > 1);
            }
            ENGINE_TRACE(CAPTURE_LEVEL_NORMAL, "[--- %s ---] Trigger Processing Complete: %s, %s", szState, szTrigger,
                         bInterrupt ? "Due to interruption" : "Normally");
        }
        // The request is used up with this list. If an item of a nested list asks to exit, the
        // nested list ends here and the outer one, finding the flag cleared, goes on.
        SetExitActionItemsLoop(false);
    }
    catch (...)
    {
        ThreadCancel::PassOn();
        ENGINE_TRACE(CAPTURE_LEVEL_ERROR, "[--- %s ---] Unknown Error Processing Action Items: State=%s, Trigger=%s",
                     szState, szState, szTrigger);
    }
    return bFound;
}

// The result tells whether the function was called and returned, not whether it succeeded: the
// return code only selects a post action.
bool StateProcessingEngine::DoTriggerAction(ActionItemType* pItem, CurrentActionItem* currentAction)
{
    if (pItem == nullptr)
    {
        ENGINE_TRACE(CAPTURE_LEVEL_NORMAL, "[--- %s ---] Trigger not found: %s", GetCurrentState().c_str(),
                     GetCurrentState().c_str());
        return false;
    }
    const zelkString strFunction = pItem->GetActionRefRef();
    if (strFunction.empty())
        return false;
    bool bResult = false;
    try
    {
        const long rc = CallFunc(strFunction.c_str(), pItem->GetActionData(), false, currentAction);
        ENGINE_TRACE(CAPTURE_LEVEL_DEBUG, "[--- %s ---] Action Called : %s-%s. rc = %d", GetCurrentState().c_str(),
                     GetCurrentState().c_str(), strFunction.c_str(), static_cast<int>(rc));
        // Set before the post action, so an exception there does not make the action itself count
        // as not called.
        bResult = true;
        ProcessPostActionResp(rc, pItem->GetActionResp());
    }
    catch (...)
    {
        ThreadCancel::PassOn();
        ENGINE_TRACE(CAPTURE_LEVEL_ERROR, "[--- %s ---] Exception occured calling external function: %s",
                     GetCurrentState().c_str(), strFunction.c_str());
    }
    return bResult;
}

// The return code, written as a decimal text, is the key: 3 looks for "3" and -1 for "-1". A code
// without an entry needs no follow-up. The post action's own return code is not examined, so post
// actions do not chain.
void StateProcessingEngine::ProcessPostActionResp(long resp, ActionRespType* pResp)
{
    if (pResp == nullptr || !pResp->Valid())
        return;
    zelkString strKey;
    strKey.Format("%d", static_cast<int>(resp));
    StateActionRespType* pPost = pResp->GetPostActionResp(strKey);
    if (pPost == nullptr)
        return;
    ENGINE_TRACE(CAPTURE_LEVEL_NORMAL, "[--- %s ---] Processing POST ACTION:: rc = %d, Ref = %s: %s",
                 GetCurrentState().c_str(), static_cast<int>(resp), pPost->GetActionRef().c_str(),
                 DocText(pPost, "").c_str());
    CallFunc(pPost->GetActionRef().c_str(), pPost->GetActionData(), false, nullptr);
}

// ---- Transitions and the stack ----

zelkString StateProcessingEngine::GetCurrentState()
{
    // A pass asks for the current state several times: on its thread the name read last
    // is kept with the stack's change count and read again only when the stack changed.
    const std::thread::id self = std::this_thread::get_id();
    const bool bPassThread = m_PassThread.load() == self;
    // Must be read before the name. If the count is 7 here and a push makes it 8 before the test
    // further down, the name is returned but not kept; read afterwards, the count could be stored
    // with an outdated name.
    const unsigned long nChanges = m_StateStack.GetChangeCount();
    if (bPassThread && m_KeptStateThread == self && m_nKeptStateChanges == nChanges)
        return m_strKeptState;
    // The answer for an empty stack, for instance in the first transition of the first load, and
    // for a failed read. Callers get a printable text in either case.
    zelkString strState = "UNKNOWN_STATE";
    try
    {
        // The top is null on an empty stack: one lock, not a size check and then the top.
        if (StateStruct* pTop = m_StateStack.GetTop())
            strState = pTop->StateName;
    }
    catch (...)
    {
        ThreadCancel::PassOn();
    }
    // A name read while the stack changed is not kept.
    if (bPassThread && m_StateStack.GetChangeCount() == nChanges)
    {
        m_strKeptState = strState;
        m_nKeptStateChanges = nChanges;
        m_KeptStateThread = self;
    }
    return strState;
}

// Spares a pass the copy of the name. The reference points either to the kept name, which the next
// reread overwrites, or to the caller's scratch text, so use it at once and do not hold it across
// an action call.
const zelkString& StateProcessingEngine::CurrentStateName(zelkString& strScratch)
{
    if (m_PassThread.load() == std::this_thread::get_id() && m_KeptStateThread == m_PassThread.load() &&
        m_nKeptStateChanges == m_StateStack.GetChangeCount())
        return m_strKeptState;
    strScratch = GetCurrentState();
    return strScratch;
}

int StateProcessingEngine::GetStateStackSize()
{
    return static_cast<int>(m_StateStack.getSize());
}

// Marks that the pass entered a state. Without the interrupt the pass goes on, and its later
// stages then work with the new state.
void StateProcessingEngine::RaiseNewState(bool InterruptProcessing)
{
    m_NewStateActive = true;
    if (InterruptProcessing)
        SetInterrupProcessingState(true);
}

// Drops the top state and goes back to the one below: with B on A, A becomes current. A lone state
// is not popped, so a return cannot empty the stack; that case only warns and still gives true.
bool StateProcessingEngine::ReturnFromState(bool bSetupPass, bool InterruptProcessing, const zelkString& strOld)
{
    if (m_StateStack.getSize() < 2)
    {
        ENGINE_TRACE(CAPTURE_LEVEL_WARNING,
                     "[--- %s ---] --------------------> STATE RETURN specified, but not enough states in the stack: "
                     "<--------------------",
                     strOld.c_str());
        return true;
    }
    StateStruct* pTop = m_StateStack.PopAndGetNewTop();
    if (pTop != nullptr)
    {
        ENGINE_TRACE(CAPTURE_LEVEL_NORMAL, "[--- %s ---] --------------------> STATE RETURN: '%s' from '%s' <--------------------",
                     strOld.c_str(), pTop->StateName.c_str(), strOld.c_str());
        // STATE_RETURN reports the uncovered state as new. STATE_RETURN_NO_INIT does not set
        // m_NewStateActive, but it can still interrupt the pass.
        if (bSetupPass)
            RaiseNewState(InterruptProcessing);
        else if (InterruptProcessing)
            SetInterrupProcessingState(true);
    }
    return true;
}

// Handles three reserved names besides those of the table: STATE_CURRENT enters the present state
// again, and the two return names go back one state. True means that the request was accepted, not
// that the state is now a different one.
bool StateProcessingEngine::SetNewState(zelkString sStateName, bool bBaseReturn, bool bStack, bool InterruptProcessing)
{
    try
    {
        const zelkString strOld = GetCurrentState();
        if (sStateName.empty())
        {
            ENGINE_TRACE(CAPTURE_LEVEL_WARNING, "[--- %s ---] Invalid State Selected for transition", strOld.c_str());
            return false;
        }
        // Tested before the final-state block, so a final state may still be entered again, while
        // returns and named states are refused. On an empty stack there is nothing to enter again,
        // and the name is treated like the others.
        if (sStateName == "STATE_CURRENT" && m_StateStack.getSize() != 0)
            RaiseNewState(InterruptProcessing);
        else if (m_bIsFinalStateSet)
        {
            ENGINE_TRACE(CAPTURE_LEVEL_WARNING, "[--- %s ---] Blocked attempt to state transition from a final state",
                         strOld.c_str());
            return false;
        }
        else if (sStateName == "STATE_RETURN" || sStateName == "STATE_RETURN_NO_INIT")
            ReturnFromState(sStateName == "STATE_RETURN", InterruptProcessing, strOld);
        else
        {
            StateTableType* pTable = Table();
            // The name is checked before anything is pushed, so a misspelt state leaves the stack
            // and the flags untouched.
            if (pTable == nullptr || pTable->GetState(sStateName) == nullptr)
            {
                ENGINE_TRACE(CAPTURE_LEVEL_WARNING, "[--- %s ---] Invalid State Selected for transition", strOld.c_str());
                return false;
            }
            ENGINE_TRACE(CAPTURE_LEVEL_NORMAL,
                         "[--- %s ---] --------------------> STATE CHANGE: '%s' from '%s' (ReturnState = %s, Stacked = %s) "
                         "<--------------------",
                         strOld.c_str(), sStateName.c_str(), strOld.c_str(), bBaseReturn ? "true" : "false",
                         bStack ? "True" : "False");
            StateStruct* pEntry = new StateStruct();
            pEntry->StateName = sStateName;
            pEntry->bBaseState = bBaseReturn;
            m_StateStack.stackElem(pEntry, bStack);
            RaiseNewState(InterruptProcessing);
        }
        // Also written when nothing moved, after STATE_CURRENT or a return on too short a stack;
        // the new and the old name are then equal.
        LogScenarioTrace("StateChange", GetCurrentState(), strOld, "");
        return true;
    }
    catch (...)
    {
        ThreadCancel::PassOn();
        ENGINE_TRACE(CAPTURE_LEVEL_WARNING, "[--- %s ---] Unknown Exception in SetNewState: %s", GetCurrentState().c_str(),
                     sStateName.c_str());
        return false;
    }
}

// Index 0 is the current state. The stack is read through its top only, so it is taken apart and
// built up again: with C on B on A, index 1 copies C, B, A, answers B, and then pushes A, B, C. An
// index out of range gives the current state and leaves the stack alone.
zelkString StateProcessingEngine::GetStateNameOffStack(int nIndex)
{
    zelkString strResult = GetCurrentState();
    try
    {
        ENGINE_TRACE(CAPTURE_LEVEL_DEBUG, "Looking for state at index = %d in stack.  Current = %s", nIndex,
                     strResult.c_str());
        const int nSize = GetStateStackSize();
        if (nIndex < 0 || nIndex >= nSize)
            return strResult;
        std::vector<StateStruct> vCopies;
        StateStruct* pTop = m_StateStack.GetTop();
        for (int i = 0; i < nSize; ++i)
        {
            if (pTop != nullptr)
            {
                ENGINE_TRACE(CAPTURE_LEVEL_DEBUG, "Interrogating state at index = %d in stack.  Name = %s", i,
                             pTop->StateName.c_str());
                // Copied while it is still the top, because the entry is not to be used once it
                // has been popped.
                vCopies.push_back(*pTop);
            }
            pTop = m_StateStack.PopAndGetNewTop();
        }
        if (nIndex < static_cast<int>(vCopies.size()))
            strResult = vCopies[static_cast<size_t>(nIndex)].StateName;
        else
            ENGINE_TRACE(CAPTURE_LEVEL_WARNING, "Interrogated states does not include required index expected = %d, obtained = %d",
                         nIndex + 1, static_cast<int>(vCopies.size()));
        // Runs backwards, so the bottom state goes in first and the former top ends on top. The
        // copies carry the base-state mark along, which ReturnPreviousBaseState relies on.
        for (int i = static_cast<int>(vCopies.size()) - 1; i >= 0; --i)
        {
            ENGINE_TRACE(CAPTURE_LEVEL_DEBUG, "Adding state at index = %d back to the stack.  Name = %s", i,
                         vCopies[static_cast<size_t>(i)].StateName.c_str());
            m_StateStack.stackElem(new StateStruct(vCopies[static_cast<size_t>(i)]), true);
        }
    }
    catch (...)
    {
        ThreadCancel::PassOn();
        ENGINE_TRACE(CAPTURE_LEVEL_WARNING, "Unknown exception in GetStateNameOffStack");
    }
    return strResult;
}

// Pops until the new top is a base state: with C on B on base state A, it drops C and B and stops
// at A. The present state is dropped even if it is a base state itself. Neither a new state nor an
// interrupt is raised, and the result is true on every path.
bool StateProcessingEngine::ReturnPreviousBaseState()
{
    try
    {
        for (;;)
        {
            // The last state stays even if it is not a base state, which also ends the search when
            // no base state is found.
            if (m_StateStack.getSize() < 2)
                return true;
            StateStruct* pTop = m_StateStack.PopAndGetNewTop();
            if (pTop != nullptr && pTop->bBaseState)
                break;
        }
    }
    catch (...)
    {
        ThreadCancel::PassOn();
    }
    return true;
}

void StateProcessingEngine::SetCurrentStateIsFinal(bool bFinal)
{
    // While this is set, SetNewState accepts only STATE_CURRENT on a stack that is not empty.
    // ReturnPreviousBaseState does not look at it.
    m_bIsFinalStateSet = bFinal;
}
