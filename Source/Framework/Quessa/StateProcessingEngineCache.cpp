// The engine's cache of state actions in the lane database: a fresh load stores every
// action item, drops from memory the lists of the states marked CacheActions and saves
// the table's three names; a later start can rebuild the skeleton of the table from the
// database and fill each list the first time it is needed.
//
// Database failures never stop the engine: each is logged, and a disconnect while an item
// is stored is tried once more.
#include <algorithm>
#include <memory>
#include <mutex>
#include <pthread.h>
#include <sched.h>
#include <string>
#include <system_error>
#include <thread>
#include <utility>
#include <vector>

#include "ActionItemType.h"
#include "CoreAffinity.h"
#include "DBAccessBase.h"
#include "DataClassSupport.h"
#include "DataPacketManager.h"
#include "FrameworkLoader.h"
#include "QuessaTrace.h"
#include "StateActionListType.h"
#include "StateCacheQueryValues.h"
#include "StateDefinitionType.h"
#include "StateProcessingEngine.h"
#include "StateTableType.h"
#include "StateTriggersListType.h"
#include "ThesselFactory.h"
#include "TextsAhead.h"
#include "ThreadCancel.h"
#include "XMLDataWrapper.h"

namespace
{

const char kPreStateTrigger[] = "PreStateTrigger";
const char kPostStateTrigger[] = "PostStateTrigger";
// The kept rows of an upload written at once at most.
const size_t kKeptUploadRows = 1024;
// The items' texts an upload's writer of texts may hold written ahead of its rows.
const size_t kTextsAhead = 256;

// The engine whose upload the calling thread writes, if any: that thread reaches the
// engine's writes (RemoveStateActionDBEntry and the rest), which settle an upload first,
// and must not touch the thread object its engine may still be setting.
thread_local const void* t_pUploadingEngine = nullptr;

// The room of the last plan let go, kept for the next one: a large table's plan is about half
// a megabyte, which the allocator gives back to the system with the rest of the load's heap,
// and a plan made in fresh room faults its pages in one by one (most of the plan's time). One
// vector of each kind is kept, up to kMostKeptPlan bytes; a plan made while another holds it
// takes heap room of its own.
constexpr size_t kMostKeptPlan = 8u * 1024u * 1024u;

template <class T>
class KeptPlanRoom
{
public:
    // vRoom (empty) takes the kept room when that is large enough for nReserve.
    static void Take(std::vector<T>& vRoom, size_t nReserve)
    {
        {
            const std::lock_guard<std::mutex> lock(s_lock);
            if (s_kept.capacity() >= nReserve && s_kept.capacity() > vRoom.capacity())
                vRoom.swap(s_kept);
        }
        vRoom.reserve(nReserve);
    }
    // vRoom's room is kept when it is larger than what is kept (and not too large), else
    // freed; vRoom is left empty without room.
    static void Keep(std::vector<T>& vRoom) noexcept
    {
        vRoom.clear();
        if (vRoom.capacity() * sizeof(T) <= kMostKeptPlan)
        {
            const std::lock_guard<std::mutex> lock(s_lock);
            if (vRoom.capacity() > s_kept.capacity())
                vRoom.swap(s_kept);
        }
        std::vector<T>().swap(vRoom);
    }

private:
    static std::mutex s_lock;
    // Never destroyed: an engine may end on a thread still running at the process's exit.
    static std::vector<T>& s_kept;
};

template <class T>
std::mutex KeptPlanRoom<T>::s_lock;
template <class T>
std::vector<T>& KeptPlanRoom<T>::s_kept = *new std::vector<T>();

LPCTSTR EngineCacheBoolText(bool bValue)
{
    return bValue ? "true" : "false";
}

} // namespace

#define CACHE_TRACE(level, ...) QUESSA_TRACE(Trace, level, __VA_ARGS__)

// ---- The query managers ----

void StateProcessingEngine::MakeCacheQueries()
{
    m_InsertStateActionList = new DataPacketManager("InsertStateActionEntry", DBAccessBase::LANE_STORE_DB);
    if (!m_InsertStateActionList->Valid())
        return;
    m_ExtractStateActionList = NewCacheQuery("GetStateActionList").release();
    m_ClearStateActionList = NewCacheQuery("ClearStateActionList").release();
}

void StateProcessingEngine::DeleteCacheQueries()
{
    // An upload under way has the connection: it ends (committed or rolled back) first.
    SettleUpload();
    // The sharing managers go before the one that owns their connection.
    delete m_ExtractStateActionList;
    delete m_ClearStateActionList;
    delete m_InsertStateActionList;
    m_ExtractStateActionList = nullptr;
    m_ClearStateActionList = nullptr;
    m_InsertStateActionList = nullptr;
}

void StateProcessingEngine::MarkPlannedValue(size_t nAt)
{
    if (nAt < 64)
        m_nUploadValuesSet |= std::uint64_t(1) << nAt;
    else
        m_bUploadValuesAllSet = true;
}

bool StateProcessingEngine::SetCacheParameters(DataPacketManager* pQuery,
                                               std::initializer_list<std::pair<LPCTSTR, LPCTSTR>> texts,
                                               std::initializer_list<std::pair<LPCTSTR, long>> numbers)
{
    // While an upload keeps its rows the insert's values are kept here and given with each
    // row, checked then; nothing is bound per item. The query is compared first: an upload
    // begun before the read binds its own queries while the owner sets m_bKeepUploadRows.
    if (pQuery == m_InsertStateActionList && m_bKeepUploadRows)
    {
        // The place of the value named szName, added when new.
        const auto keep = [this](LPCTSTR szName) -> size_t {
            // Known by the literal's address first; its text compared only when none has it.
            size_t nAt = 0;
            while (nAt < m_UploadValues.size() && m_UploadNames[nAt] != szName)
                ++nAt;
            if (nAt == m_UploadValues.size())
            {
                nAt = 0;
                while (nAt < m_UploadValues.size() && m_UploadValues[nAt].strName != szName)
                    ++nAt;
            }
            if (nAt == m_UploadValues.size())
            {
                m_UploadNames.push_back(szName);
                m_UploadValues.emplace_back();
                m_UploadValues.back().strName = szName;
            }
            if (m_bPlanUpload)
                MarkPlannedValue(nAt);
            return nAt;
        };
        for (const auto& text : texts)
        {
            const size_t nAt = keep(text.first);
            if (!m_bPlanUpload)
                m_UploadValues[nAt].strText = text.second != nullptr ? text.second : "";
            else
            {
                // The plan keeps the caller's text itself (see m_bPlanUpload).
                if (m_PlannedTexts.size() <= nAt)
                    m_PlannedTexts.resize(nAt + 1, nullptr);
                m_PlannedTexts[nAt] = text.second;
            }
        }
        for (const auto& number : numbers)
        {
            DataPacketManager::RowValue& value = m_UploadValues[keep(number.first)];
            value.nNumber = number.second;
            value.bNumber = true;
        }
        m_bUploadValuesChanged = true;
        return true;
    }
    // A refused value leaves the one set before it bound: the query would then read or
    // change another state's rows.
    for (const auto& text : texts)
    {
        if (!pQuery->SetStringParameter(text.first, text.second))
        {
            CACHE_TRACE(CAPTURE_LEVEL_WARNING, "[%s] Cache query parameter %s refused: %s", m_sStateTableName.c_str(),
                        text.first, pQuery->GetLastError().c_str());
            return false;
        }
    }
    for (const auto& number : numbers)
    {
        if (!pQuery->SetIntegerParameter(number.first, number.second))
        {
            CACHE_TRACE(CAPTURE_LEVEL_WARNING, "[%s] Cache query parameter %s refused: %s", m_sStateTableName.c_str(),
                        number.first, pQuery->GetLastError().c_str());
            return false;
        }
    }
    return true;
}

bool StateProcessingEngine::CacheQueriesReady(DataPacketManager* pQuery)
{
    return pQuery != nullptr && pQuery->Valid();
}

zelkString StateProcessingEngine::CacheQueriesError()
{
    if (m_InsertStateActionList == nullptr)
        return "no database support when the engine was made";
    for (DataPacketManager* pQuery : {m_InsertStateActionList, m_ExtractStateActionList, m_ClearStateActionList})
    {
        if (pQuery != nullptr && !pQuery->Valid())
            return pQuery->GetConfigName() + ": " + pQuery->GetLastError();
    }
    return "";
}

std::unique_ptr<DataPacketManager> StateProcessingEngine::NewLaneStoreQuery(LPCTSTR szQuery)
{
    SettleUpload();
    return NewCacheQuery(szQuery);
}

std::unique_ptr<DataPacketManager> StateProcessingEngine::NewCacheQuery(LPCTSTR szQuery)
{
    if (!CacheQueriesReady(m_InsertStateActionList))
        return nullptr;
    return std::make_unique<DataPacketManager>(szQuery, m_InsertStateActionList->GetEnvHandle(),
                                               m_InsertStateActionList->GetConHandle());
}

// ---- The table definition ----

bool StateProcessingEngine::ClearStoredTableDefinition()
{
    std::unique_ptr<DataPacketManager> pRemove = NewCacheQuery("RemoveTableDefinition");
    if (!CacheQueriesReady(pRemove.get()))
        return false;
    if (!SetCacheParameters(pRemove.get(), {{"AppName", m_sDBCacheIdentifier.c_str()}}))
        return false;
    bool bRetry = false;
    if (pRemove->ExecuteQuery(bRetry))
        return true;
    CACHE_TRACE(CAPTURE_LEVEL_WARNING, "Failed to remove the stored table: %s / %s %s", m_sStateTableName.c_str(),
                m_sDBCacheIdentifier.c_str(), pRemove->GetLastError().c_str());
    return false;
}

bool StateProcessingEngine::SaveTableDefinition()
{
    // The insert replaces the stored definition. Removing it here would remove the rows
    // just cached with it: the fresh start removed the old table before caching.
    std::unique_ptr<DataPacketManager> pInsert = NewCacheQuery("InsertTableDefinition");
    bool bRetry = false;
    if (!CacheQueriesReady(pInsert.get()))
        return false;
    // The names taken when the upload was planned: it may be written off the owning thread.
    const zelkString& strActionMap = m_strPlannedActionMap;
    const zelkString& strInitialState = m_strPlannedInitialState;
    const zelkString& strTriggerFilter = m_strPlannedTriggerFilter;
    CACHE_TRACE(CAPTURE_LEVEL_NORMAL, "Uploading State Table properties: %s/%s", m_sStateTableName.c_str(),
                m_sDBCacheIdentifier.c_str());
    if (SetCacheParameters(pInsert.get(), {{"AppName", m_sDBCacheIdentifier.c_str()},
                                           {"ActionMap", strActionMap.c_str()},
                                           {"InitialState", strInitialState.c_str()},
                                           {"TriggerFilter", strTriggerFilter.c_str()}}) &&
        pInsert->ExecuteQuery(bRetry))
        return true;
    CACHE_TRACE(CAPTURE_LEVEL_WARNING, "Failed to save state info: %s / %s", m_sStateTableName.c_str(),
                m_sDBCacheIdentifier.c_str());
    return false;
}

void StateProcessingEngine::CacheLoadedTable()
{
    if (!m_bCacheToDB)
    {
        AbandonEarlyUpload();
        CACHE_TRACE(CAPTURE_LEVEL_NORMAL, "Cache Action Step Skipped: [%s/%s]", m_sStateTableName.c_str(),
                    m_sDBCacheIdentifier.c_str());
        return;
    }
    CACHE_TRACE(CAPTURE_LEVEL_NORMAL, "Caching state table actions: [%s]", m_sStateTableName.c_str());
    // A thread begun before the read has the connection and its transaction.
    const bool bEarly = EarlyUploadAwaitsPlan();
    if (!bEarly)
        SettleUpload();
    StateTableType* pTable = Table();
    m_strPlannedActionMap = pTable->GetActionMap();
    m_strPlannedInitialState = pTable->GetInitialState();
    m_strPlannedTriggerFilter = pTable->GetTriggerFilterName();
    // One transaction for the whole upload: one commit instead of one per item, and a load
    // that fails part way leaves the rows of the earlier load as they were.
    const bool bTransaction =
        bEarly || (CacheQueriesReady(m_InsertStateActionList) && m_InsertStateActionList->BeginTransaction());
    // Inside the transaction the items' rows are kept and written many to a statement: a
    // failed write rolls back the whole upload. Without one each row is written as it comes.
    m_bKeepUploadRows = bTransaction;
    m_UploadValues.clear();
    m_UploadNames.clear();
    m_bCacheLoadFailed = false;
    if (bTransaction)
    {
        StartPlannedUpload();
        return;
    }
    // Removing the definition removes every row of the table with it. Rows stored over
    // rows that were not removed would mix two loads, so a failed removal fails the upload.
    if (!ClearStoredTableDefinition())
        m_bCacheLoadFailed = true;
    else
        CacheStateActions();
    m_bKeepUploadRows = false;
    CACHE_TRACE(CAPTURE_LEVEL_NORMAL, "table actions Cached: [%s]", m_sStateTableName.c_str());
    RemoveCachedActions(false);
    CACHE_TRACE(CAPTURE_LEVEL_NORMAL, "(CacheActions = true )table actions removed: [%s]", m_sStateTableName.c_str());
    if (CacheQueriesReady(m_InsertStateActionList))
        SaveTableDefinition();
}

void StateProcessingEngine::StartPlannedUpload()
{
    m_bPlanUpload = true;
    m_bUploadValuesChanged = true;
    // The plan's values begin from none: each text it keeps is one the walk gave.
    m_UploadValues.clear();
    m_UploadNames.clear();
    m_PlannedTexts.clear();
    m_UploadPlan.clear();
    m_PlannedValues.clear();
    m_nUploadValuesSet = 0;
    m_bUploadValuesAllSet = false;
    m_nPlannedPlaces = 0;
    ReservePlan();
    CacheStateActions();
    m_bPlanUpload = false;
    m_PlannedTexts.clear();
    if (EarlyUploadAwaitsPlan())
    {
        // Its thread has removed the old rows meanwhile, or is removing them. A plan that
        // failed is rolled back there, and told as any failed upload is.
        const bool bGiven = !m_bCacheLoadFailed;
        HandOverPlan(bGiven);
        if (!bGiven)
            SettleUpload();
        return;
    }
    ResetUploadOutcome();
    if (m_bCacheLoadFailed)
    {
        // An item that could not be written as text: nothing was written yet.
        m_InsertStateActionList->EndTransaction(false);
        m_strUploadError = m_InsertStateActionList->GetLastError();
        m_bUploadEnded = true;
        EndUpload();
        return;
    }
    // Removing a stored definition removes every row of the table with it: with one stored,
    // the database holds after the upload only what the plan writes, and a first use of an
    // entry or exit item is answered without waiting for the removal.
    if (TableDefinitionStored())
    {
        std::lock_guard<std::mutex> lock(m_UploadMutex);
        m_bStaleStatesKnown = true;
    }
    // The capture support sets itself up at its first use: here, not on two threads at once.
    GetCaptureSupport()->TakesLevel(CaptureLevelType::CAPTURE_LEVEL_WARNING);
    // With more than one core the upload runs beside the first event and commits sooner.
    m_bUploadAwaitsIdle = CallingThreadOnOneCore();
    try
    {
        m_UploadThread = std::thread(&StateProcessingEngine::RunPlannedUpload, this);
        if (!m_bUploadAwaitsIdle)
            KeepUploadOffThisCore();
    }
    catch (const std::system_error&)
    {
        // No thread to be had: written here, as the load goes on.
        m_bUploadAwaitsIdle = false;
        RunPlannedUpload();
        EndUpload();
    }
}

void StateProcessingEngine::ResetUploadOutcome()
{
    {
        std::lock_guard<std::mutex> lock(m_UploadMutex);
        m_bStaleStatesKnown = false;
        m_StaleStates.clear();
    }
    m_bUploadEnded = false;
    m_bUploadCommitted = false;
    m_strUploadError.clear();
}

void StateProcessingEngine::ReservePlan()
{
    // At most a clear for each list, and a values step and a row per item for one with
    // items; the same for each entry or exit item. A values step sets at most four values,
    // and the first one the identifier too.
    size_t nSteps = 0;
    size_t nValueSteps = 0;
    StateTableType* pTable = Table();
    for (int i = 0; pTable != nullptr && i < pTable->GetStateLength(); ++i)
    {
        StateDefinitionType* pState = pTable->GetState(i);
        if (pState == nullptr)
            continue;
        for (ActionItemType* pItem : {pState->GetPreStateTrigger(), pState->GetPostStateTrigger()})
        {
            if (pItem != nullptr)
            {
                nSteps += 3;
                ++nValueSteps;
            }
        }
        StateTriggersListType* pTriggers = pState->GetStateTriggers();
        for (int j = 0; pTriggers != nullptr && j < pTriggers->GetStateActionLength(); ++j)
        {
            StateActionListType* pList = pTriggers->GetStateAction(j);
            const size_t nItems = pList != nullptr ? static_cast<size_t>(pList->GetActionItemLength()) : 0;
            nSteps += nItems > 0 ? 2 + nItems : 1;
            nValueSteps += nItems > 0 ? 1 : 0;
        }
    }
    KeptPlanRoom<UploadStep>::Take(m_UploadPlan, nSteps);
    KeptPlanRoom<PlannedValue>::Take(m_PlannedValues, 4 * nValueSteps + 1);
}

void StateProcessingEngine::KeepUploadOffThisCore()
{
    const pthread_t upload = m_UploadThread.native_handle();
    const int nCore = sched_getcpu();
    cpu_set_t cores;
    CPU_ZERO(&cores);
    if (nCore < 0 || pthread_getaffinity_np(upload, sizeof(cores), &cores) != 0 || !CPU_ISSET(nCore, &cores))
        return;
    cpu_set_t others = cores;
    CPU_CLR(nCore, &others);
    // A refused narrowing leaves the thread where the scheduler put it.
    if (CPU_COUNT(&others) == 0 || pthread_setaffinity_np(upload, sizeof(others), &others) != 0)
        return;
    m_UploadCores = cores;
    m_bUploadKeptOff = true;
}

void StateProcessingEngine::LetUploadRun()
{
    if (m_bUploadKeptOff)
    {
        m_bUploadKeptOff = false;
        // Refused (the process's cores changed meanwhile): the upload ends where it runs.
        pthread_setaffinity_np(m_UploadThread.native_handle(), sizeof(m_UploadCores), &m_UploadCores);
    }
    if (!m_bUploadAwaitsIdle.load())
        return;
    std::lock_guard<std::mutex> lock(m_UploadMutex);
    m_bUploadAwaitsIdle = false;
    m_UploadChanged.notify_all();
}

void StateProcessingEngine::BeginEarlyUpload()
{
    // On one core the removal would take the core from the read: it waits for the first
    // event there, as the rest of the upload does.
    if (!m_bCacheToDB || m_UploadThread.joinable() || CallingThreadOnOneCore() ||
        !CacheQueriesReady(m_InsertStateActionList) || !CacheQueriesReady(m_ClearStateActionList) ||
        !m_InsertStateActionList->BeginTransaction())
        return;
    ResetUploadOutcome();
    m_bUploadAwaitsIdle = false;
    // The capture support sets itself up at its first use: here, not on two threads at once.
    GetCaptureSupport()->TakesLevel(CaptureLevelType::CAPTURE_LEVEL_WARNING);
    m_ePlanHandoff = PlanHandoff::kAwaited;
    try
    {
        m_UploadThread = std::thread(&StateProcessingEngine::RunEarlyUpload, this);
        KeepUploadOffThisCore();
    }
    catch (const std::system_error&)
    {
        // No thread to be had: the upload begins once the table is planned, in a
        // transaction of its own.
        m_ePlanHandoff = PlanHandoff::kNone;
        if (!m_InsertStateActionList->EndTransaction(false))
            CACHE_TRACE(CAPTURE_LEVEL_WARNING, "[%s] The upload's transaction was not ended: %s",
                        m_sStateTableName.c_str(), m_InsertStateActionList->GetLastError().c_str());
    }
}

void StateProcessingEngine::HandOverPlan(bool bGiven)
{
    std::lock_guard<std::mutex> lock(m_UploadMutex);
    m_ePlanHandoff = bGiven ? PlanHandoff::kGiven : PlanHandoff::kAbandoned;
    m_UploadChanged.notify_all();
}

void StateProcessingEngine::AbandonEarlyUpload()
{
    if (!EarlyUploadAwaitsPlan())
        return;
    HandOverPlan(false);
    LetUploadRun();
    m_UploadThread.join();
    m_bUploadKeptOff = false;
    m_ePlanHandoff = PlanHandoff::kNone;
    // Nothing was planned: the earlier rows stay, and no list was marked cached.
    std::lock_guard<std::mutex> lock(m_UploadMutex);
    m_bStaleStatesKnown = false;
    m_StaleStates.clear();
}

void StateProcessingEngine::RunEarlyUpload()
{
    t_pUploadingEngine = this;
    // Asked before the removal: with a definition stored, the database holds after the
    // upload only what the plan writes (see StartPlannedUpload).
    bool bStored = false;
    try
    {
        bStored = TableDefinitionStored();
    }
    catch (...)
    {
        ThreadCancel::PassOn();
    }
    if (bStored)
    {
        std::lock_guard<std::mutex> lock(m_UploadMutex);
        m_bStaleStatesKnown = true;
        m_UploadChanged.notify_all();
    }
    const bool bRemoved = RemoveStoredRows();
    bool bGiven = false;
    {
        // The owner hands the plan over or abandons it on every path of its load.
        std::unique_lock<std::mutex> lock(m_UploadMutex);
        m_UploadChanged.wait(lock, [this] { return m_ePlanHandoff != PlanHandoff::kAwaited; });
        bGiven = m_ePlanHandoff == PlanHandoff::kGiven;
    }
    if (bGiven)
    {
        WritePlannedUpload(bRemoved);
        return;
    }
    try
    {
        ForgetUploadMarks();
        // A refused rollback would leave the removal open on the connection: told.
        if (!m_InsertStateActionList->EndTransaction(false))
            CACHE_TRACE(CAPTURE_LEVEL_WARNING, "[%s] The removal of the earlier rows was not rolled back: %s",
                        m_sStateTableName.c_str(), m_InsertStateActionList->GetLastError().c_str());
        m_strUploadError = m_InsertStateActionList->GetLastError();
    }
    catch (...)
    {
        ThreadCancel::PassOn();
        CACHE_TRACE(CAPTURE_LEVEL_ERROR, "Unhandled Exception Caching State Actions!!!");
    }
    TellUploadEnded(false);
}

void StateProcessingEngine::RunPlannedUpload()
{
    t_pUploadingEngine = this;
    {
        std::unique_lock<std::mutex> lock(m_UploadMutex);
        m_UploadChanged.wait_for(lock, kUploadIdleWait, [this] { return !m_bUploadAwaitsIdle.load(); });
        m_bUploadAwaitsIdle = false;
    }
    WritePlannedUpload(RemoveStoredRows());
}

bool StateProcessingEngine::RemoveStoredRows()
{
    bool bRemoved = false;
    try
    {
        // Removing the definition removes every row of the table with it. Rows stored over
        // rows that were not removed would mix two loads, so a failed removal fails the upload.
        bRemoved = ClearStoredTableDefinition();
        if (bRemoved)
            LearnStoredStates();
    }
    catch (...)
    {
        ThreadCancel::PassOn();
        CACHE_TRACE(CAPTURE_LEVEL_ERROR, "Unhandled Exception Caching State Actions!!!");
        bRemoved = false;
    }
    PublishStaleStates(bRemoved && m_bStoredStatesKnown);
    return bRemoved;
}

void StateProcessingEngine::WritePlannedUpload(bool bRemoved)
{
    bool bWritten = bRemoved;
    try
    {
        // Bound here, where the clears run: while the plan is made the connection may be
        // this thread's.
        if (bWritten && !SetCacheParameters(m_ClearStateActionList, {{"AppName", m_sDBCacheIdentifier.c_str()}}))
            bWritten = false;
        DataPacketManager::RowValue* pIndex = nullptr;
        // The plan's values are built again from none, step after step; an index added
        // for want of one in the plan stays after them.
        m_UploadValues.clear();
        size_t nPlanned = 0;
        // The items' texts are written here, off the path to the first event; the owning
        // thread changes no item before the upload is settled. With a core to spare they
        // are written ahead on a thread of their own (on the cores this one may use), and
        // this thread only keeps and writes the rows.
        DataContentWriter writer;
        std::string strXML;
        DataContentWriter aheadWriter;
        size_t nAheadStep = 0;
        std::unique_ptr<TextsAhead> pAhead;
        if (bWritten && !CallingThreadOnOneCore())
        {
            const size_t nRows = static_cast<size_t>(
                std::count_if(m_UploadPlan.begin(), m_UploadPlan.end(),
                              [](const UploadStep& step) { return step.eKind == UploadStep::kRow; }));
            pAhead = std::make_unique<TextsAhead>(
                nRows, kTextsAhead, [this, &aheadWriter, &nAheadStep](size_t, std::string& strText) {
                    while (m_UploadPlan[nAheadStep].eKind != UploadStep::kRow)
                        ++nAheadStep;
                    const UploadStep& step = m_UploadPlan[nAheadStep++];
                    return WriteItemText(aheadWriter, *step.pItem, step.nIndex, strText);
                });
            if (!pAhead->Start())
                pAhead.reset();
        }
        size_t nRow = 0;
        for (size_t i = 0; i < m_UploadPlan.size() && bWritten; ++i)
        {
            const UploadStep& step = m_UploadPlan[i];
            switch (step.eKind)
            {
            case UploadStep::kValues:
            {
                bool bPlaced = false;
                for (size_t nValue = step.nFirstValue; nValue < step.nFirstValue + step.nValues; ++nValue)
                {
                    const PlannedValue& planned = m_PlannedValues[nValue];
                    if (planned.nAt >= nPlanned)
                    {
                        // A new place: the plan gives them in order.
                        DataPacketManager::RowValue added;
                        added.strName = planned.szName;
                        m_UploadValues.insert(m_UploadValues.begin() + static_cast<std::ptrdiff_t>(nPlanned),
                                              std::move(added));
                        ++nPlanned;
                        bPlaced = true;
                    }
                    DataPacketManager::RowValue& value = m_UploadValues[planned.nAt];
                    value.strText = planned.szText != nullptr ? planned.szText : "";
                    value.nNumber = planned.nNumber;
                    value.bNumber = planned.bNumber;
                }
                // The names and places change only with a new place: the index found
                // before is still the one.
                if (pIndex != nullptr && !bPlaced)
                    break;
                pIndex = nullptr;
                for (DataPacketManager::RowValue& value : m_UploadValues)
                    if (value.strName == "Index")
                        pIndex = &value;
                if (pIndex == nullptr)
                {
                    m_UploadValues.emplace_back();
                    pIndex = &m_UploadValues.back();
                    pIndex->strName = "Index";
                    pIndex->bNumber = true;
                }
                break;
            }
            case UploadStep::kClear:
                bWritten = ClearStoredList(step.szState, step.szTrigger);
                break;
            case UploadStep::kRow:
                // A plan gives its values before its first row.
                if (pIndex == nullptr)
                {
                    bWritten = false;
                    break;
                }
                pIndex->nNumber = step.nIndex;
                if (pAhead != nullptr)
                {
                    // Null where the text could not be written (told by its writer).
                    const std::string* pText = pAhead->Take(nRow++);
                    bWritten = pText != nullptr && KeepUploadRow(*pText, step.nIndex);
                }
                else
                    bWritten = WriteItemText(writer, *step.pItem, step.nIndex, strXML) &&
                               KeepUploadRow(strXML, step.nIndex);
                break;
            }
        }
        // A failed upload stops the texts' writer where it is.
        pAhead.reset();
        // A failed upload is rolled back: its kept rows are dropped unwritten.
        if (bWritten && !WriteKeptUploadRows())
            bWritten = false;
        CACHE_TRACE(CAPTURE_LEVEL_NORMAL, "State Table Caching operation complete. Error = %s",
                    EngineCacheBoolText(!bWritten));
    }
    catch (...)
    {
        ThreadCancel::PassOn();
        CACHE_TRACE(CAPTURE_LEVEL_ERROR, "Unhandled Exception Caching State Actions!!!");
        bWritten = false;
    }
    bool bEnded = false;
    try
    {
        ForgetUploadMarks();
        // The plan stays until the upload is settled: the owning thread reads its lists'
        // names meanwhile (UploadLeavesNoRows).
        m_UploadValues.clear();
        m_UploadNames.clear();
        if (bWritten && !SaveTableDefinition())
            bWritten = false;
        bEnded = m_InsertStateActionList->EndTransaction(bWritten);
        m_strUploadError = m_InsertStateActionList->GetLastError();
    }
    catch (...)
    {
        ThreadCancel::PassOn();
        CACHE_TRACE(CAPTURE_LEVEL_ERROR, "Unhandled Exception Caching State Actions!!!");
    }
    TellUploadEnded(bWritten && bEnded);
}

void StateProcessingEngine::TellUploadEnded(bool bCommitted)
{
    m_bUploadCommitted = bCommitted;
    t_pUploadingEngine = nullptr;
    // Told in every case: the owning thread may wait for it (UploadLeavesNoRows).
    std::lock_guard<std::mutex> lock(m_UploadMutex);
    m_bUploadEnded = true;
    m_UploadChanged.notify_all();
}

bool StateProcessingEngine::TableDefinitionStored()
{
    std::unique_ptr<DataPacketManager> pDefinition = NewCacheQuery("GetTableDefinition");
    bool bRetry = false;
    if (!CacheQueriesReady(pDefinition.get()) ||
        !SetCacheParameters(pDefinition.get(), {{"AppName", m_sDBCacheIdentifier.c_str()}}) ||
        !pDefinition->ExecuteQuery(bRetry))
        return false;
    // Without a row the values read empty; a definition of three empty names counts as
    // none, which only makes a first use wait for the removal.
    for (LPCTSTR szName : {"InitialState", "ActionMap", "TriggerFilter"})
        if (!StateCacheQueryValues::Text(pDefinition.get(), szName).empty())
            return true;
    return false;
}

void StateProcessingEngine::PublishStaleStates(bool bKnown)
{
    std::lock_guard<std::mutex> lock(m_UploadMutex);
    if (bKnown)
        m_StaleStates = m_StoredStates;
    m_bStaleStatesKnown = bKnown;
    // Told also when unknown, so that a waiter goes on to wait for the end.
    m_UploadChanged.notify_all();
}

void StateProcessingEngine::SettleUpload()
{
    // The upload's own writes pass here too (RemoveStateActionDBEntry and the rest).
    if (t_pUploadingEngine == this || !m_UploadThread.joinable())
        return;
    if (EarlyUploadAwaitsPlan())
    {
        AbandonEarlyUpload();
        return;
    }
    LetUploadRun();
    m_UploadThread.join();
    m_bUploadKeptOff = false;
    m_ePlanHandoff = PlanHandoff::kNone;
    EndUpload();
}

void StateProcessingEngine::EndUpload()
{
    m_bKeepUploadRows = false;
    // Their room goes too: a table's plan is large; the largest is kept for the next plan.
    KeptPlanRoom<UploadStep>::Keep(m_UploadPlan);
    KeptPlanRoom<PlannedValue>::Keep(m_PlannedValues);
    {
        std::lock_guard<std::mutex> lock(m_UploadMutex);
        m_bStaleStatesKnown = false;
        m_StaleStates.clear();
    }
    if (!m_bUploadCommitted)
    {
        m_bCacheLoadFailed = true;
        CACHE_TRACE(CAPTURE_LEVEL_WARNING, "table actions not Cached, earlier rows kept: [%s] %s",
                    m_sStateTableName.c_str(), m_strUploadError.c_str());
        Torvik::SetDataLoadFailure(true);
        ForgetCachedLists();
        // What was answered from memory meanwhile is asked of the database again.
        ForgetNoCachedRows();
        return;
    }
    CACHE_TRACE(CAPTURE_LEVEL_NORMAL, "table actions Cached: [%s]", m_sStateTableName.c_str());
    RemoveCachedActions(false);
    CACHE_TRACE(CAPTURE_LEVEL_NORMAL, "(CacheActions = true )table actions removed: [%s]", m_sStateTableName.c_str());
}

bool StateProcessingEngine::WaitForCacheUpload()
{
    SettleUpload();
    return !m_bCacheLoadFailed;
}

void StateProcessingEngine::SettleEndedUpload()
{
    if (m_UploadThread.joinable() && m_bUploadEnded.load())
        SettleUpload();
}

bool StateProcessingEngine::UploadLeavesNoRows(const zelkString& strState, const zelkString& strName)
{
    // The list's last clear decides (a later list of the same names replaces an earlier
    // one): it has rows when rows follow it. Asked once per list and seldom while the
    // upload runs, so the plan is searched rather than indexed while it is made.
    for (size_t i = m_UploadPlan.size(); i-- > 0;)
    {
        const UploadStep& step = m_UploadPlan[i];
        // A list's names mostly differ from another's in their first letters: those are
        // compared before the whole texts (a state's first pass asks for its entry and exit
        // items, each a search of some thousands of clears).
        if (step.eKind != UploadStep::kClear || strName[0] != step.szTrigger[0] || strState[0] != step.szState[0] ||
            strName != step.szTrigger || strState != step.szState)
            continue;
        size_t nNext = i + 1;
        if (nNext < m_UploadPlan.size() && m_UploadPlan[nNext].eKind == UploadStep::kValues)
            ++nNext;
        return nNext >= m_UploadPlan.size() || m_UploadPlan[nNext].eKind != UploadStep::kRow;
    }
    // Neither written nor cleared: only rows the removal of the table's definition left,
    // which the upload learns as it begins (told at once when the definition was stored).
    std::unique_lock<std::mutex> lock(m_UploadMutex);
    if (!m_bStaleStatesKnown && !m_bUploadEnded.load())
    {
        m_bUploadAwaitsIdle = false;
        m_UploadChanged.notify_all();
    }
    m_UploadChanged.wait(lock, [this] { return m_bStaleStatesKnown || m_bUploadEnded.load(); });
    return m_bStaleStatesKnown && m_StaleStates.count(strState.c_str()) == 0;
}

void StateProcessingEngine::ForgetCachedLists()
{
    for (int i = 0; Table() != nullptr && i < Table()->GetStateLength(); ++i)
    {
        StateDefinitionType* pState = Table()->GetState(i);
        StateTriggersListType* pTriggers = pState != nullptr ? pState->GetStateTriggers() : nullptr;
        for (int j = 0; pTriggers != nullptr && j < pTriggers->GetStateActionLength(); ++j)
        {
            if (StateActionListType* pList = pTriggers->GetStateAction(j))
                pList->SetActionListCached(false);
        }
    }
}

// ---- Rebuilding a table from the cache ----

bool StateProcessingEngine::LoadCachedStateTable()
{
    CACHE_TRACE(CAPTURE_LEVEL_NORMAL, "Initializing State Table Resources: %s/%s", m_sStateTableName.c_str(),
                m_sDBCacheIdentifier.c_str());
    zelkString strSkeleton;
    strSkeleton.Format("<StateProcessingRoot><StateTable Name=\"%s\"/></StateProcessingRoot>",
                       m_sStateTableName.c_str());
    XMLDataWrapper* pSkeleton = ThesselFactory::GetThesselFactory()->GetNewXMLDataWrapper(strSkeleton.c_str(), true);
    m_StateTable.LoadFromDataPacket(nullptr, pSkeleton, true);
    if (!m_StateTable.Valid() || Table() == nullptr)
        return false;
    return RebuildTableFromCache();
}

bool StateProcessingEngine::RebuildTableFromCache()
{
    if (!CacheQueriesReady(m_InsertStateActionList))
        return false;
    std::unique_ptr<DataPacketManager> pDefinition = NewCacheQuery("GetTableDefinition");
    std::unique_ptr<DataPacketManager> pStates = NewCacheQuery("GetStateNameList");
    std::unique_ptr<DataPacketManager> pTriggers = NewCacheQuery("GetTriggerNameList");
    if (CacheQueriesReady(pDefinition.get()))
        LoadCachedTableNames(pDefinition.get());
    if (!CacheQueriesReady(pStates.get()) || !CacheQueriesReady(pTriggers.get()))
        return false;
    CACHE_TRACE(CAPTURE_LEVEL_NORMAL, "Loading State Table definitions: %s/%s", m_sStateTableName.c_str(),
                m_sDBCacheIdentifier.c_str());
    if (!SetCacheParameters(pStates.get(), {{"AppName", m_sDBCacheIdentifier.c_str()}}) ||
        !SetCacheParameters(pTriggers.get(), {{"AppName", m_sDBCacheIdentifier.c_str()}}))
        return false;
    int nStates = 0;
    int nTriggers = 0;
    bool bRetry = false;
    if (pStates->ExecuteQuery(bRetry))
    {
        do
        {
            const zelkString strState = StateCacheQueryValues::Text(pStates.get(), "StateName");
            long nCacheActions = 0;
            StateCacheQueryValues::Long(pStates.get(), "CacheActions", nCacheActions);
            if (strState.empty())
                continue;
            StateDefinitionType* pState = new StateDefinitionType(true);
            // Named as the elements they stand for, so that a dump of the table loads again.
            pState->SetContainerName("State");
            pState->SetName(strState.c_str());
            pState->SetCacheActions(nCacheActions != 0);
            Table()->AddNewState(pState, strState);
            ++nStates;
            nTriggers += AddCachedTriggers(pState, pTriggers.get());
        } while (pStates->GetNextDataRow());
    }
    CACHE_TRACE(CAPTURE_LEVEL_NORMAL, "State Table definitions loaded: %s", m_sStateTableName.c_str());
    return nStates > 0 && nTriggers > 0;
}

void StateProcessingEngine::LoadCachedTableNames(DataPacketManager* pDefinition)
{
    CACHE_TRACE(CAPTURE_LEVEL_NORMAL, "Loading State Table properties: %s/%s", m_sStateTableName.c_str(),
                m_sDBCacheIdentifier.c_str());
    if (!SetCacheParameters(pDefinition, {{"AppName", m_sDBCacheIdentifier.c_str()}}))
        return;
    bool bRetry = false;
    if (!pDefinition->ExecuteQuery(bRetry) || pDefinition->GetQueryValues()->size() == 0)
        return;
    const zelkString strActionMap = StateCacheQueryValues::Text(pDefinition, "ActionMap");
    const zelkString strTriggerFilter = StateCacheQueryValues::Text(pDefinition, "TriggerFilter");
    const zelkString strInitialState = StateCacheQueryValues::Text(pDefinition, "InitialState");
    Table()->SetActionMap(strActionMap.c_str());
    Table()->SetTriggerFilterName(strTriggerFilter.c_str());
    Table()->SetInitialState(strInitialState.c_str());
    CACHE_TRACE(CAPTURE_LEVEL_NORMAL, "Loading saved tables: StartState = %s, TriggerList = %s, ActionMap = %s",
                strInitialState.c_str(), strTriggerFilter.c_str(), strActionMap.c_str());
}

int StateProcessingEngine::AddCachedTriggers(StateDefinitionType* pState, DataPacketManager* pTriggers)
{
    int nTriggers = 0;
    const zelkString strStateName = pState->GetName();
    if (!SetCacheParameters(pTriggers, {{"StateName", strStateName.c_str()}}))
        return 0;
    bool bRetry = false;
    if (!pTriggers->ExecuteQuery(bRetry))
        return 0;
    do
    {
        const zelkString strTrigger = StateCacheQueryValues::Text(pTriggers, "TriggerName");
        long nTransient = 0;
        StateCacheQueryValues::Long(pTriggers, "Transient", nTransient);
        if (strTrigger.empty())
            continue;
        if (pState->GetStateTriggers() == nullptr)
        {
            StateTriggersListType* pStateTriggers = new StateTriggersListType(true);
            pStateTriggers->SetContainerName("StateTriggers");
            pState->SetStateTriggers(pStateTriggers);
        }
        StateActionListType* pList = new StateActionListType(true);
        pList->SetContainerName("StateAction");
        pList->SetTrigger(strTrigger.c_str());
        pList->SetTransient(nTransient != 0);
        pList->SetActionListCached(true);
        pState->GetStateTriggers()->AddNewStateAction(pList, strTrigger);
        ++nTriggers;
    } while (pTriggers->GetNextDataRow());
    return nTriggers;
}

// ---- Storing action items ----

std::string StateProcessingEngine::NoCachedRowsKey(const zelkString& strState, const zelkString& strName)
{
    return strState + '\x1f' + strName;
}

bool StateProcessingEngine::KnownWithoutCachedRows(StateDefinitionType* pState, const zelkString& strState,
                                                   const zelkString& strName)
{
    const auto it = m_NoCachedRowsByState.find(pState);
    if (it == m_NoCachedRowsByState.end())
        return false;
    for (const auto& names : it->second)
        if (names.second == strName && names.first == strState)
            return true;
    return false;
}

void StateProcessingEngine::ForgetNoCachedRows()
{
    m_NoCachedRows.clear();
    m_NoCachedRowsByState.clear();
    ++m_nNoRowsEpoch;
}

void StateProcessingEngine::NoteItemNotCached(StateDefinitionType* pState, const zelkString& strEntry, unsigned nItem)
{
    KeptStates::Slot* pFound = m_KeptStates.SlotOf(Table(), pState);
    // Without the cache nothing is asked; otherwise only what a probe would answer at once
    // from m_NoCachedRowsByState.
    if (pFound == nullptr || (m_bCacheToDB && !KnownWithoutCachedRows(pState, pState->GetName(), strEntry)))
        return;
    ItemsNotCached& items = pFound->extra;
    if (items.nNoRowsEpoch != m_nNoRowsEpoch)
    {
        items.nItems = 0;
        items.nNoRowsEpoch = m_nNoRowsEpoch;
    }
    items.nItems |= nItem;
}

void StateProcessingEngine::CacheStateActions()
{
    if (!m_bPlanUpload)
        SettleUpload();
    ForgetNoCachedRows();
    try
    {
        if (m_InsertStateActionList == nullptr || m_ClearStateActionList == nullptr)
        {
            CACHE_TRACE(CAPTURE_LEVEL_WARNING,
                        "[%s] Unable to perform Cache State Actions: one of the queries is not loaded",
                        m_sStateTableName.c_str());
            m_bCacheLoadFailed = true;
            return;
        }
        if (!m_InsertStateActionList->Valid() || !m_ClearStateActionList->Valid() || m_sStateTableName.empty() ||
            Table() == nullptr)
        {
            CACHE_TRACE(CAPTURE_LEVEL_WARNING, "[%s] Unable to perform Cache State Actions: %s; %s",
                        m_sStateTableName.c_str(), m_InsertStateActionList->GetLastError().c_str(),
                        m_ClearStateActionList->GetLastError().c_str());
            m_bCacheLoadFailed = true;
            return;
        }
        CACHE_TRACE(CAPTURE_LEVEL_NORMAL, "Uploading Actions for State table [%s/%s]", m_sStateTableName.c_str(),
                    m_sDBCacheIdentifier.c_str());
        // A plan binds no query: the upload's thread binds the clear's name where it runs it.
        bool bError =
            (!m_bPlanUpload && !SetCacheParameters(m_ClearStateActionList, {{"AppName", m_sDBCacheIdentifier.c_str()}})) ||
            !SetCacheParameters(m_InsertStateActionList, {{"AppName", m_sDBCacheIdentifier.c_str()}});
        // A planned upload learns them where it writes.
        if (!bError && !m_bPlanUpload)
            LearnStoredStates();
        for (int i = 0; i < Table()->GetStateLength() && !bError; ++i)
        {
            StateDefinitionType* pState = Table()->GetState(i);
            if (pState != nullptr)
                bError = !CacheState(pState);
        }
        // A failed upload is rolled back: its kept rows are dropped unwritten.
        if (!bError && !m_bPlanUpload && !WriteKeptUploadRows())
            bError = true;
        // A plan's marks are its upload thread's, which may be removing the old rows now.
        if (!m_bPlanUpload)
            ForgetUploadMarks();
        if (bError)
            m_bCacheLoadFailed = true;
        // A planned upload tells its end where it is written, unless it ends here.
        if (!m_bPlanUpload || bError)
            CACHE_TRACE(CAPTURE_LEVEL_NORMAL, "State Table Caching operation complete. Error = %s",
                        EngineCacheBoolText(bError));
    }
    catch (...)
    {
        ThreadCancel::PassOn();
        CACHE_TRACE(CAPTURE_LEVEL_ERROR, "Unhandled Exception Caching State Actions!!!");
        if (!m_bPlanUpload)
            ForgetUploadMarks();
        m_bCacheLoadFailed = true;
    }
}

bool StateProcessingEngine::WriteKeptUploadRows()
{
    if (m_InsertStateActionList == nullptr || m_InsertStateActionList->KeptRowCount() == 0)
        return true;
    for (int nAttempt = 0; nAttempt < 2; ++nAttempt)
    {
        bool bDisconnect = false;
        if (m_InsertStateActionList->WriteKeptRows(bDisconnect))
            return true;
        CACHE_TRACE(CAPTURE_LEVEL_WARNING, "[%s/%s] State Action Caching failed due to DB %s: %s!!!",
                    m_sStateTableName.c_str(), m_sDBCacheIdentifier.c_str(), bDisconnect ? "disconnect" : "error",
                    m_InsertStateActionList->GetLastError().c_str());
        if (!bDisconnect)
            break;
    }
    m_InsertStateActionList->DropKeptRows();
    return false;
}

void StateProcessingEngine::ForgetUploadMarks()
{
    if (m_InsertStateActionList != nullptr)
        m_InsertStateActionList->DropKeptRows();
    m_pItemWriter.reset();
    m_bStoredStatesKnown = false;
    m_StoredStates.clear();
    m_ClearedLists.Clear();
}

void StateProcessingEngine::LearnStoredStates()
{
    ForgetUploadMarks();
    // Removing the table's definition removed its rows; rows stored without a definition
    // (an upload whose definition was not saved) may remain. One question instead of a
    // delete per list.
    std::unique_ptr<DataPacketManager> pStates = NewCacheQuery("GetStateNameList");
    bool bRetry = false;
    if (!CacheQueriesReady(pStates.get()) ||
        !SetCacheParameters(pStates.get(), {{"AppName", m_sDBCacheIdentifier.c_str()}}) || !pStates->ExecuteQuery(bRetry))
        return;
    do
    {
        // No row reads as an empty name too: a state of that name keeps its deletes.
        m_StoredStates.insert(StateCacheQueryValues::Text(pStates.get(), "StateName").c_str());
    } while (pStates->GetNextDataRow());
    m_bStoredStatesKnown = true;
}

bool StateProcessingEngine::ClearStoredList(LPCTSTR szState, LPCTSTR szTrigger)
{
    if (m_bPlanUpload)
    {
        UploadStep& step = m_UploadPlan.emplace_back();
        step.eKind = UploadStep::kClear;
        step.szState = szState;
        step.szTrigger = szTrigger;
        return true;
    }
    const bool bClearedBefore = !m_ClearedLists.Insert(szState, szTrigger);
    if (m_bStoredStatesKnown && !bClearedBefore && (m_StoredStates.empty() || m_StoredStates.count(szState) == 0))
        return true;
    return RemoveStateActionDBEntry(szState, szTrigger);
}

bool StateProcessingEngine::CacheState(StateDefinitionType* pState)
{
    // The state's own name: a plan refers to it.
    const zelkString& strState = pState->GetNameRef();
    if (!SetCacheParameters(m_InsertStateActionList, {}, {{"CacheState", pState->GetCacheActions() ? 1 : 0}}))
        return false;
    if (StateTriggersListType* pTriggers = pState->GetStateTriggers())
    {
        for (int i = 0; i < pTriggers->GetStateActionLength(); ++i)
        {
            StateActionListType* pList = pTriggers->GetStateAction(i);
            if (pList == nullptr)
                continue;
            if (InternalCacheStateAction(strState, pList))
                pList->SetActionListCached(true);
            else
            {
                CACHE_TRACE(CAPTURE_LEVEL_WARNING, "Issue Caching actions for %s::%s", strState.c_str(),
                            pList->GetTrigger().c_str());
                Torvik::SetDataLoadFailure(true);
                m_bCacheLoadFailed = true;
            }
        }
    }
    if (!SetCacheParameters(m_InsertStateActionList, {{"StateName", strState.c_str()}}))
        return false;
    return CacheStateItem(strState, pState->GetPreStateTrigger(), kPreStateTrigger) &&
           CacheStateItem(strState, pState->GetPostStateTrigger(), kPostStateTrigger);
}

bool StateProcessingEngine::CacheStateItem(const zelkString& strState, ActionItemType* pItem, LPCTSTR szEntryName)
{
    if (pItem == nullptr || pItem->GetActionRef().empty())
        return true;
    if (!ClearStoredList(strState.c_str(), szEntryName))
        return false;
    CACHE_TRACE(CAPTURE_LEVEL_NORMAL, "Uploading %s for state %s", szEntryName, strState.c_str());
    if (!SetCacheParameters(m_InsertStateActionList, {{"TriggerName", szEntryName}}, {{"Transient", 0}}))
        return false;
    return UploadActionItem(pItem, 1);
}

bool StateProcessingEngine::InternalCacheStateAction(const zelkString& sStateName, StateActionListType* pList)
{
    // The list's own name: a plan refers to it, as to the state's.
    const zelkString& strTrigger = pList->GetTriggerRef();
    if (pList->GetActionItemLength() == 0)
    {
        CACHE_TRACE(CAPTURE_LEVEL_NORMAL,
                    "Internal Cache State Actions -- Skipping trigger [%s] due to empty action item list",
                    strTrigger.c_str());
        // The list is marked cached: rows an earlier configuration stored for this trigger
        // would otherwise be fetched and run.
        return ClearStoredList(sStateName.c_str(), strTrigger.c_str());
    }
    if (!ClearStoredList(sStateName.c_str(), strTrigger.c_str()))
        return false;
    CACHE_TRACE(CAPTURE_LEVEL_DEBUG, "Uploading Actions for trigger: State = %s, Trigger = %s", sStateName.c_str(),
                strTrigger.c_str());
    if (!SetCacheParameters(m_InsertStateActionList,
                            {{"TriggerName", strTrigger.c_str()}, {"StateName", sStateName.c_str()}},
                            {{"Transient", pList->GetTransient() ? 1 : 0}}))
        return false;
    for (int i = 0; i < pList->GetActionItemLength(); ++i)
    {
        CACHE_TRACE(CAPTURE_LEVEL_DEBUG, "Uploading Action Item: %s - %s - %d", sStateName.c_str(),
                    strTrigger.c_str(), i + 1);
        if (!UploadActionItem(pList->GetActionItem(i), i + 1))
            return false;
    }
    return true;
}

bool StateProcessingEngine::UploadActionItem(ActionItemType* pItem, int nIndex)
{
    if (pItem == nullptr)
        return true;
    if (!m_bPlanUpload)
        SettleUpload();
    if (m_bPlanUpload)
    {
        // The values of the list's rows once, then each row's index and item, whose text
        // the upload's thread writes.
        if (m_bUploadValuesChanged)
        {
            UploadStep& values = m_UploadPlan.emplace_back();
            values.eKind = UploadStep::kValues;
            values.nFirstValue = static_cast<std::uint32_t>(m_PlannedValues.size());
            for (size_t nAt = 0; nAt < m_UploadValues.size(); ++nAt)
            {
                if (!m_bUploadValuesAllSet && (nAt >= 64 || (m_nUploadValuesSet & (std::uint64_t(1) << nAt)) == 0))
                    continue;
                const DataPacketManager::RowValue& value = m_UploadValues[nAt];
                PlannedValue& planned = m_PlannedValues.emplace_back();
                planned.nAt = static_cast<std::uint32_t>(nAt);
                if (nAt >= m_nPlannedPlaces)
                {
                    planned.szName = m_UploadNames[nAt];
                    m_nPlannedPlaces = nAt + 1;
                }
                planned.szText = nAt < m_PlannedTexts.size() ? m_PlannedTexts[nAt] : nullptr;
                planned.nNumber = value.nNumber;
                planned.bNumber = value.bNumber;
            }
            values.nValues = static_cast<std::uint32_t>(m_PlannedValues.size() - values.nFirstValue);
            m_nUploadValuesSet = 0;
            m_bUploadValuesAllSet = false;
            m_bUploadValuesChanged = false;
        }
        UploadStep& row = m_UploadPlan.emplace_back();
        row.eKind = UploadStep::kRow;
        row.nIndex = nIndex;
        row.pItem = pItem;
        return true;
    }
    if (m_pItemWriter == nullptr)
        m_pItemWriter = std::make_unique<DataContentWriter>();
    // Outside a plan one text serves every item: the writer clears it, and its room is kept.
    std::string& strXML = m_strUploadXML;
    if (!WriteItemText(*m_pItemWriter, *pItem, nIndex, strXML))
        return false;
    // A document that does not fit would leave the previous item's XML in the buffer.
    if (!m_InsertStateActionList->SetOutputXMLText(strXML))
    {
        CACHE_TRACE(CAPTURE_LEVEL_WARNING, "[%s/%s - %d] State Action Caching failed due to DB error: %s!!!",
                    m_sStateTableName.c_str(), m_sDBCacheIdentifier.c_str(), nIndex,
                    m_InsertStateActionList->GetLastError().c_str());
        return false;
    }
    if (!SetCacheParameters(m_InsertStateActionList, {}, {{"Index", nIndex}}))
        return false;
    for (int nAttempt = 0; nAttempt < 2; ++nAttempt)
    {
        bool bDisconnect = false;
        if (m_InsertStateActionList->ExecuteQuery(bDisconnect))
            return true;
        if (!bDisconnect)
        {
            CACHE_TRACE(CAPTURE_LEVEL_WARNING, "[%s/%s - %d] State Action Caching failed due to DB error: %s!!!",
                        m_sStateTableName.c_str(), m_sDBCacheIdentifier.c_str(), nIndex,
                        m_InsertStateActionList->GetLastError().c_str());
            return false;
        }
        CACHE_TRACE(CAPTURE_LEVEL_WARNING, "[%s/%s] State Action Caching failed due to DB disconnect: %s!!!",
                    m_sStateTableName.c_str(), m_sDBCacheIdentifier.c_str(),
                    m_InsertStateActionList->GetLastError().c_str());
    }
    return false;
}

bool StateProcessingEngine::WriteItemText(DataContentWriter& writer, ActionItemType& item, int nIndex,
                                          std::string& strXML)
{
    // The item's text is written from its members directly: a document of its own and its
    // XPath view, made and dropped for every item, were most of a fresh load's time.
    if (writer.Write(item, strXML))
        return true;
    // Left out, the item would be missing from the cached list: the upload fails and is
    // rolled back, and the table runs from memory.
    CACHE_TRACE(CAPTURE_LEVEL_WARNING, "[%s/%s - %d] State Action Caching failed: the item could not be written as text",
                m_sStateTableName.c_str(), m_sDBCacheIdentifier.c_str(), nIndex);
    return false;
}

bool StateProcessingEngine::KeepUploadRow(const std::string& strXML, int nIndex)
{
    if (!m_InsertStateActionList->KeepInputRow(m_UploadValues, &strXML))
    {
        CACHE_TRACE(CAPTURE_LEVEL_WARNING, "[%s/%s - %d] State Action Caching failed: %s!!!", m_sStateTableName.c_str(),
                    m_sDBCacheIdentifier.c_str(), nIndex, m_InsertStateActionList->GetLastError().c_str());
        return false;
    }
    // Kept rows are written in parts, so that a large table's texts are not all held.
    return m_InsertStateActionList->KeptRowCount() < kKeptUploadRows || WriteKeptUploadRows();
}

bool StateProcessingEngine::RemoveStateActionDBEntry(zelkString sStateName, zelkString sTriggerName)
{
    SettleUpload();
    if (m_ClearStateActionList == nullptr)
        return false;
    if (!SetCacheParameters(m_ClearStateActionList,
                            {{"StateName", sStateName.c_str()}, {"TriggerName", sTriggerName.c_str()}}))
        return false;
    CACHE_TRACE(CAPTURE_LEVEL_DEBUG, "Clearing Actions for trigger: State = %s, Trigger = %s", sStateName.c_str(),
                sTriggerName.c_str());
    // Rows kept before the delete are written first: the delete must not miss one it
    // is meant to remove, nor a later write bring one back.
    if (!WriteKeptUploadRows())
        return false;
    bool bDisconnect = false;
    if (m_ClearStateActionList->ExecuteQuery(bDisconnect))
        return true;
    // Rows left in place would be run beside the new ones.
    CACHE_TRACE(CAPTURE_LEVEL_WARNING, "[%s] State Action Caching failed%s: %s!!!", m_sStateTableName.c_str(),
                bDisconnect ? " due to DB disconnect" : "", m_ClearStateActionList->GetLastError().c_str());
    return false;
}

std::vector<StateActionListType*> StateProcessingEngine::FillCachedLists()
{
    SettleUpload();
    std::vector<StateActionListType*> vFilled;
    if (!m_bCacheToDB || Table() == nullptr)
        return vFilled;
    for (int i = 0; i < Table()->GetStateLength(); ++i)
    {
        StateDefinitionType* pState = Table()->GetState(i);
        if (pState == nullptr)
            continue;
        if (pState->GetPreStateTrigger() == nullptr)
            LoadCachedActionItems(pState, nullptr, kPreStateTrigger);
        if (pState->GetPostStateTrigger() == nullptr)
            LoadCachedActionItems(pState, nullptr, kPostStateTrigger);
        StateTriggersListType* pTriggers = pState->GetStateTriggers();
        for (int j = 0; pTriggers != nullptr && j < pTriggers->GetStateActionLength(); ++j)
        {
            StateActionListType* pList = pTriggers->GetStateAction(j);
            if (pList == nullptr || !pList->GetActionListCached() || pList->GetActionItemLength() > 0)
                continue;
            LoadCachedActionItems(pState, pList, "");
            if (pList->GetActionItemLength() > 0)
                vFilled.push_back(pList);
        }
    }
    return vFilled;
}

// ---- Dropping cached items from memory ----

bool StateProcessingEngine::RemoveCachedActions(bool bTransient)
{
    // Lists go from memory only once their rows are committed.
    SettleUpload();
    ForgetNoCachedRows();
    if (Table() == nullptr)
        return false;
    int nRemoved = 0;
    for (int i = 0; i < Table()->GetStateLength(); ++i)
    {
        StateDefinitionType* pState = Table()->GetState(i);
        StateTriggersListType* pTriggers = pState != nullptr ? pState->GetStateTriggers() : nullptr;
        if (pTriggers == nullptr || !(bTransient || pState->GetCacheActions()))
            continue;
        for (int j = 0; j < pTriggers->GetStateActionLength(); ++j)
        {
            if (StateActionListType* pList = pTriggers->GetStateAction(j))
                nRemoved += DeleteCachedActions(pList, bTransient);
        }
    }
    CACHE_TRACE(CAPTURE_LEVEL_NORMAL, " %d Actions Removed", nRemoved);
    return true;
}

int StateProcessingEngine::DeleteCachedActions(StateActionListType* pList, bool bTransientOnly)
{
    if (!pList->GetActionListCached())
    {
        CACHE_TRACE(CAPTURE_LEVEL_DEBUG, "Actions Removal skipped, data not cached: %s", pList->GetTrigger().c_str());
        return 0;
    }
    if (bTransientOnly && !pList->GetTransient())
        return 0;
    std::vector<std::pair<zelkString, zelkString>> vItems;
    for (int i = 0; i < pList->GetActionItemLength(); ++i)
    {
        if (ActionItemType* pItem = pList->GetActionItem(i))
            vItems.emplace_back(pItem->GetIndex(), pItem->GetFeatureID());
    }
    for (const auto& item : vItems)
        pList->RemoveActionItem(item.first, item.second);
    return static_cast<int>(vItems.size());
}

// ---- Filling lists on first use ----

void StateProcessingEngine::LoadCachedActionItems(StateDefinitionType* pState, StateActionListType* pList,
                                                  const zelkString& sEntryName)
{
    if (!m_bCacheToDB)
        return;
    try
    {
        if (pState == nullptr)
        {
            CACHE_TRACE(CAPTURE_LEVEL_WARNING, "LoadCachedActionItems called with a null state pointer");
            return;
        }
        if (pList == nullptr && sEntryName.empty())
        {
            CACHE_TRACE(CAPTURE_LEVEL_WARNING, "LoadCachedActionItems called with a null trigger pointer and empty custom");
            return;
        }
        const zelkString strState = pState->GetName();
        zelkString strTrigger;
        if (sEntryName.empty())
            strTrigger = pList->GetTrigger();
        const zelkString& strName = !sEntryName.empty() ? sEntryName : strTrigger;
        // Asked at every pass of a state without entry or exit items: found by the state
        // object first, with the names compared, before a key is built.
        if (KnownWithoutCachedRows(pState, strState, strName))
            return;
        const std::string strKey = NoCachedRowsKey(strState, strName);
        if (m_NoCachedRows.count(strKey) != 0)
        {
            m_NoCachedRowsByState[pState].push_back({strState, strName});
            return;
        }
        int nCount = 0;
        // While the upload runs, memory answers what the database will hold once it commits;
        // a list given rows there waits for the commit and is read back.
        const bool bFromMemory = m_UploadThread.joinable() && UploadLeavesNoRows(strState, strName);
        if (!bFromMemory)
            SettleUpload();
        if (bFromMemory)
        {
            m_NoCachedRows.insert(strKey);
            m_NoCachedRowsByState[pState].push_back({strState, strName});
        }
        else if (m_sStateTableName.empty() || strState.empty() || !CacheQueriesReady(m_ExtractStateActionList))
        {
            if (pList == nullptr)
            {
                CACHE_TRACE(CAPTURE_LEVEL_WARNING, "General Error loading Cached Items: State = %s, Custom = %s",
                            strState.c_str(), sEntryName.c_str());
                return;
            }
            CACHE_TRACE(CAPTURE_LEVEL_WARNING, "General Error loading Cached Items: State = %s, Trigger = %s",
                        strState.c_str(), pList->GetTrigger().c_str());
        }
        else
        {
            nCount = FetchCachedActionItems(pState, pList, sEntryName);
            if (nCount == 0)
            {
                m_NoCachedRows.insert(strKey);
                m_NoCachedRowsByState[pState].push_back({strState, strName});
            }
            else if (nCount < 0)
                nCount = 0;
        }
        if (pList != nullptr)
            CACHE_TRACE(CAPTURE_LEVEL_NORMAL, "Successfully Loaded %d Action Items for: State = %s, Trigger = %s",
                        nCount, strState.c_str(), pList->GetTrigger().c_str());
        else if (nCount != 0)
            CACHE_TRACE(CAPTURE_LEVEL_NORMAL, "Successfully Loaded Action Item for: State = %s, custom = %s",
                        strState.c_str(), sEntryName.c_str());
    }
    catch (...)
    {
        ThreadCancel::PassOn();
        CACHE_TRACE(CAPTURE_LEVEL_ERROR, "[--- %s ---] Unknown Exception in LoadCachedActionItems",
                    GetCurrentState().c_str());
    }
}

int StateProcessingEngine::FetchCachedActionItems(StateDefinitionType* pState, StateActionListType* pList,
                                                  const zelkString& sEntryName)
{
    const zelkString strState = pState->GetName();
    if (pList != nullptr && sEntryName.empty())
        CACHE_TRACE(CAPTURE_LEVEL_NORMAL, "Loading Action Items for: State = %s, Trigger = %s", strState.c_str(),
                    pList->GetTrigger().c_str());
    else
        CACHE_TRACE(CAPTURE_LEVEL_NORMAL, "Loading Action Item for: State = %s, custom = %s", strState.c_str(),
                    sEntryName.c_str());
    const zelkString strTrigger = !sEntryName.empty() ? sEntryName : pList->GetTrigger();
    if (!SetCacheParameters(m_ExtractStateActionList, {{"AppName", m_sDBCacheIdentifier.c_str()},
                                                       {"StateName", strState.c_str()},
                                                       {"TriggerName", strTrigger.c_str()}}))
        return -1;
    bool bRetry = false;
    if (!m_ExtractStateActionList->ExecuteQuery(bRetry))
        return -1;
    int nCount = 0;
    bool bMore = true;
    while (bMore)
    {
        XMLDataWrapper* pRow = nullptr;
        bMore = m_ExtractStateActionList->GetNextXMLDATA(pRow, true);
        std::unique_ptr<XMLDataWrapper> pOwnedRow(pRow);
        if (pRow == nullptr || !pRow->Loaded())
        {
            if (!sEntryName.empty() || pList == nullptr)
                CACHE_TRACE(CAPTURE_LEVEL_DEBUG,
                            "[--- %s ---] NULL XML Document returned on query for Custom State Action - %s -- This is "
                            "ok if it is not defined",
                            strState.c_str(), sEntryName.c_str());
            else
                CACHE_TRACE(CAPTURE_LEVEL_WARNING,
                            "[--- %s ---] NULL XML Document returned on query for State Actions - %s",
                            strState.c_str(), pList->GetTrigger().c_str());
            break;
        }
        if (sEntryName.empty())
            bMore = AddCachedRow(strState, pList, pRow) && bMore;
        else if (sEntryName == kPreStateTrigger || sEntryName == kPostStateTrigger)
            bMore = InstallCachedStateItem(pState, sEntryName, pRow) && bMore;
        ++nCount;
    }
    return nCount;
}

bool StateProcessingEngine::AddCachedRow(const zelkString& strState, StateActionListType* pList, XMLDataWrapper* pRow)
{
    xalanc::XalanNode* pNode = pRow->GetActiveQueryNode("//ActionItem", TRUE);
    if (pNode == nullptr)
    {
        CACHE_TRACE(CAPTURE_LEVEL_WARNING, "[--- %s ---] Invalid XML Document returned on query for State Actions - %s",
                    strState.c_str(), pList->GetTrigger().c_str());
        return false;
    }
    const zelkString strIndex = pRow->GetAttribValue(pNode, "Index");
    CACHE_TRACE(CAPTURE_LEVEL_DEBUG, "Adding: %s - %s ", "ActionItem", strIndex.c_str());
    pList->AddActionItem(pRow, pNode, strIndex);
    // The row's document goes with this call; the item keeps what it read.
    pList->ReleaseDocumentReference(pRow);
    return true;
}

bool StateProcessingEngine::InstallCachedStateItem(StateDefinitionType* pState, const zelkString& sEntryName,
                                                   XMLDataWrapper* pRow)
{
    const bool bPre = sEntryName == kPreStateTrigger;
    CACHE_TRACE(CAPTURE_LEVEL_DEBUG, bPre ? "Adding: PreStateTrigger-%s, " : "Adding: PostStateTrigger-%s, ",
                sEntryName.c_str());
    std::unique_ptr<ActionItemType> pItem(new ActionItemType(false));
    pItem->SetContainerName(sEntryName.c_str());
    xalanc::XalanNode* pNode = pRow->GetActiveQueryNode(bPre ? "//PreStateTrigger" : "//PostStateTrigger", TRUE);
    if (pNode == nullptr)
    {
        CACHE_TRACE(CAPTURE_LEVEL_WARNING,
                    bPre ? "[--- %s ---] Invalid XML Document returned on query for Pre State trigger"
                         : "[--- %s ---] Invalid XML Document returned on query for Post State trigger",
                    pState->GetName().c_str());
        return false;
    }
    const bool bRead = pItem->SetContainedDataPtr(pRow, pNode, true, true);
    pItem->ReleaseDocumentReference(pRow);
    if (!bRead)
    {
        CACHE_TRACE(CAPTURE_LEVEL_WARNING, "Error Adding %s: %s", sEntryName.c_str(), pItem->GetLastError().c_str());
        return true;
    }
    if (bPre)
        pState->SetPreStateTrigger(pItem.release());
    else
        pState->SetPostStateTrigger(pItem.release());
    return true;
}
