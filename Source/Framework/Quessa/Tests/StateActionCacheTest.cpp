// The engine's cache of state actions on a real SQLite database through ODBC, with the
// lane's own query document and schema script: what a fresh load stores and drops, how a
// later start rebuilds the table and fills its lists on first use, and what happens when
// the database cannot be used.
#include <algorithm>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <functional>
#include <future>
#include <iterator>
#include <map>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include <sched.h>
#include <signal.h>
#include <poll.h>
#include <spawn.h>
#include <sys/wait.h>
#include <time.h>
#include <unistd.h>

#include <gtest/gtest.h>
#include <xercesc/dom/DOMElement.hpp>

#include "ActionItemType.h"
#include "DataClassSupport.h"
#include "DataPacketManager.h"
#include "FrameworkLoader.h"
#include "InputRowBatch.h"
#include "LaneDatabaseFixture.h"
#include "StateActionListType.h"
#include "StateDefinitionType.h"
#include "StateProcessingEngine.h"
#include "StateTableType.h"
#include "StateTriggersListType.h"
#include "StructuralConfigLoader.h"
#include "TextConfigLoader.h"
#include "XMLDataWrapper.h"
#include "XMLMarkup.h"

namespace
{

// The database's write lock, held on a connection of its own from Take until Release: a
// fresh load's upload then waits where it first writes (within the data source's busy
// time-out of 5 s), and the load has returned meanwhile.
class WriteLock
{
public:
    bool Take()
    {
        bool bRetry = false;
        return m_query.BeginTransaction() && m_query.ExecuteQuery(bRetry);
    }
    void Release() { m_query.EndTransaction(false); }

private:
    DataPacketManager m_query{"HoldWriteLock", DBAccessBase::LANE_STORE_DB};
};

// State "Sale" (CacheActions) holds a list of three whose Index attributes are not 1, 2, 3,
// an empty list and entry and exit items; "Idle" is not cached and has one transient list.
const char kTable[] =
    "<StateProcessingRoot><StateTable Name='CacheTable' ActionMap='CacheActions' InitialState='Idle' "
    "TriggerFilterName='CacheFilters'>"
    "<State Name='Sale' CacheActions='true'>"
    "<PreStateTrigger Index='1'><ActionRef>Rec</ActionRef><ActionData><Data Name='Tag'><Value>pre-Sale</Value>"
    "</Data></ActionData></PreStateTrigger>"
    "<StateTriggers>"
    "<StateAction Trigger='ITEM'>"
    "<ActionItem Index='5'><ActionRef>Rec</ActionRef><ActionData><Data Name='Tag'><Value>one</Value></Data>"
    "</ActionData></ActionItem>"
    "<ActionItem Index='7'><ActionRef>Rec</ActionRef><ActionData><Data Name='Tag'><Value>two</Value></Data>"
    "</ActionData></ActionItem>"
    "<ActionItem Index='9'><ActionRef>Goto</ActionRef><ActionData><Data Name='StateName'><Value>Idle</Value>"
    "</Data></ActionData></ActionItem>"
    "</StateAction>"
    "<StateAction Trigger='VOID'></StateAction>"
    "</StateTriggers>"
    "<PostStateTrigger Index='1'><ActionRef>Rec</ActionRef><ActionData><Data Name='Tag'><Value>post-Sale</Value>"
    "</Data></ActionData></PostStateTrigger>"
    "</State>"
    "<State Name='Idle'><PreStateTrigger Index='1'><ActionRef></ActionRef></PreStateTrigger><StateTriggers>"
    "<StateAction Trigger='START' Transient='true'><ActionItem Index='1'><ActionRef>Goto</ActionRef>"
    "<ActionData><Data Name='StateName'><Value>Sale</Value></Data></ActionData></ActionItem></StateAction>"
    "</StateTriggers></State>"
    "</StateTable></StateProcessingRoot>";

// The rows a fresh load of kTable stores, as state/trigger/index/transient/cached.
const std::vector<std::string> kTableRows = {"Idle/START/1/1/0",           "Sale/ITEM/1/0/1",
                                             "Sale/ITEM/2/0/1",            "Sale/ITEM/3/0/1",
                                             "Sale/PostStateTrigger/1/0/1", "Sale/PreStateTrigger/1/0/1"};

// The XML of an item as it is stored, to compare a rebuilt item with the configured one.
std::string ItemXML(ActionItemType* pItem)
{
    if (pItem == nullptr)
        return "(none)";
    std::unique_ptr<XMLDataWrapper> pXML(pItem->BuildAndReturnDataContent());
    return pXML != nullptr ? std::string(pXML->GetContainedXML(TRUE, false).c_str()) : "(no XML)";
}

std::vector<std::string> ListXML(StateActionListType* pList)
{
    std::vector<std::string> vItems;
    for (int i = 0; pList != nullptr && i < pList->GetActionItemLength(); ++i)
        vItems.push_back(ItemXML(pList->GetActionItem(i)));
    return vItems;
}

// A table of nStates states of three triggers of one item each.
std::string GrowingTable(const std::string& strName, int nStates)
{
    std::string strXML = "<StateProcessingRoot><StateTable Name='" + strName +
                         "' ActionMap='CacheActions' InitialState='S1' TriggerFilterName='CacheFilters'>";
    for (int nState = 1; nState <= nStates; ++nState)
    {
        strXML += "<State Name='S" + std::to_string(nState) + "'><StateTriggers>";
        for (int nTrigger = 1; nTrigger <= 3; ++nTrigger)
            strXML += "<StateAction Trigger='T" + std::to_string(nTrigger) +
                      "'><ActionItem Index='1'><ActionRef>Rec</ActionRef><ActionData><Data Name='Tag'><Value>x</Value>"
                      "</Data></ActionData></ActionItem></StateAction>";
        strXML += "</StateTriggers></State>";
    }
    return strXML + "</StateTable></StateProcessingRoot>";
}

// The configurations as texts, counting the documents it loads as packets, by name; with
// bPacketsOnly it gives no text for a one-pass read, as a loader of packets only.
class CountingTextLoader : public TextConfigLoader
{
public:
    CountingTextLoader(const std::map<std::string, std::string>& configs, std::map<std::string, int>& packets,
                       bool bPacketsOnly = false)
        : TextConfigLoader(configs), m_packets(packets), m_bPacketsOnly(bPacketsOnly)
    {
    }
    bool GetNextConfigPacket(const zelkString& sConfigName, int nSource, int nLocation, XMLDataWrapper* pOutput,
                             zelkString* pSourceFile) override
    {
        ++m_packets[sConfigName];
        return TextConfigLoader::GetNextConfigPacket(sConfigName, nSource, nLocation, pOutput, pSourceFile);
    }
    bool GetNextConfigSource(const zelkString& sConfigName, int nSource, int nLocation,
                             ConfigDocumentSource& source) override
    {
        return !m_bPacketsOnly && TextConfigLoader::GetNextConfigSource(sConfigName, nSource, nLocation, source);
    }

private:
    std::map<std::string, int>& m_packets;
    bool m_bPacketsOnly;
};

} // namespace

class StateActionCacheTest : public LaneDatabaseFixture
{
protected:
    void SetUp() override
    {
        LaneDatabaseFixture::SetUp();
        FrameworkLoader::EnableDBSupport(true);
        Torvik::SetDataLoadFailure(false);
        std::string strQueries = ReadLaneConfig("DBConfig.xml");
        // One more query to look at the stored rows.
        strQueries.replace(strQueries.rfind("</TarviaDBConfig>"), std::string::npos,
                           Query("StoredRows", "SELECT",
                                 "SELECT StateName || '/' || TriggerName || '/' || ItemIndex || '/' || Transient || "
                                 "'/' || CacheState FROM StateActionCache ORDER BY StateName, TriggerName, ItemIndex",
                                 Parm("Row", "SQLVARCHAR", "RSCOLUMN", 1)) +
                               Query("StoredKeys", "SELECT",
                                     "SELECT StateName || '/' || TriggerName || '/' || ItemIndex FROM StateActionCache "
                                     "ORDER BY StateName, TriggerName, ItemIndex",
                                     Parm("Key", "SQLVARCHAR", "RSCOLUMN", 1)) +
                               Query("StoredItems", "OUTPUT",
                                     "SELECT ActionXML FROM StateActionCache ORDER BY StateName, TriggerName, ItemIndex",
                                     "", "<OutputDataSize>32000</OutputDataSize>") +
                               Query("StoredTypes", "SELECT",
                                     "SELECT DISTINCT AppName || '/' || typeof(AppName) || '/' || typeof(CacheState) || "
                                     "'/' || typeof(StateName) || '/' || typeof(TriggerName) || '/' || "
                                     "typeof(Transient) || '/' || typeof(ItemIndex) || '/' || typeof(ActionXML) "
                                     "FROM StateActionCache UNION ALL SELECT 'definition/' || AppName || '/' || "
                                     "typeof(AppName) || '/' || typeof(ActionMap) || '/' || typeof(InitialState) || "
                                     "'/' || typeof(TriggerFilter) FROM StateTableDefinition",
                                     Parm("Row", "SQLVARCHAR", "RSCOLUMN", 1)) +
                               Query("HoldWriteLock", "INPUT",
                                     "UPDATE StateCacheControl SET ReloadRequired = ReloadRequired", "") +
                               "</TarviaDBConfig>");
        m_configs = {{"DBConfig", strQueries},
                     {"CacheTable", kTable},
                     {"ConfigurationDefinition",
                      DefinitionDocument(Definition("DBDisconnectSQLStateList", "string", "") +
                                         Definition("DBDamagedSQLStateList", "string", "") +
                                         Definition("DisableStateCachingFunction", "string", "") +
                                         Definition("HaveOptionsChanged", "string", ""))}};
        ServeConfigs(m_configs);
        std::unique_ptr<ProbeStore> pStore = TrackedStore();
        ASSERT_NE(nullptr, pStore);
        Torvik::SetSystemConfigOptions(pStore.release());
        RunSQLScript(ReadLaneConfig("StateActionCache.sql"));
    }

    void TearDown() override
    {
        FrameworkLoader::EnableDBSupport(true);
        Torvik::SetDataLoadFailure(false);
        LaneDatabaseFixture::TearDown();
    }

    // The load, and a fresh load's upload (written on a thread of its own) ended.
    std::unique_ptr<StateProcessingEngine> Load(const char* szTable, bool bFreshStart, bool bExpected = true)
    {
        std::unique_ptr<StateProcessingEngine> pEngine = LoadOnly(szTable, bFreshStart, bExpected);
        pEngine->WaitForCacheUpload();
        return pEngine;
    }

    // The load alone: a fresh load's upload may still run.
    std::unique_ptr<StateProcessingEngine> LoadOnly(const char* szTable, bool bFreshStart, bool bExpected = true)
    {
        std::unique_ptr<StateProcessingEngine> pEngine(new StateProcessingEngine(nullptr, "Lane", "CacheEngine"));
        EXPECT_EQ(bExpected, pEngine->LoadTables(szTable, "LaneClient", bFreshStart));
        return pEngine;
    }

    // A fresh load of szTable with caching switched off: every list stays in memory.
    std::unique_ptr<StateProcessingEngine> LoadInMemory(const char* szTable)
    {
        SetOption("DisableStateCachingFunction", "Yes");
        std::unique_ptr<StateProcessingEngine> pEngine = Load(szTable, true);
        SetOption("DisableStateCachingFunction", "");
        return pEngine;
    }

    static std::vector<std::string> StoredRows()
    {
        DataPacketManager query("StoredRows", DBAccessBase::LANE_STORE_DB);
        bool bRetry = false;
        std::vector<std::string> vRows;
        EXPECT_TRUE(query.ExecuteQuery(bRetry)) << query.GetLastError();
        do
        {
            ParameterList::ParameterDataType* pRow = query.GetQueryValues()->ItemDataByName("Row");
            if (pRow != nullptr && pRow->tcValue != nullptr && pRow->tcValue[0] != '\0')
                vRows.push_back(pRow->tcValue);
        } while (query.GetNextDataRow());
        return vRows;
    }

    // Each stored item's text by "state/trigger/index".
    static std::map<std::string, std::string> StoredItemTexts()
    {
        std::map<std::string, std::string> stored;
        DataPacketManager keys("StoredKeys", DBAccessBase::LANE_STORE_DB);
        DataPacketManager items("StoredItems", DBAccessBase::LANE_STORE_DB);
        bool bRetry = false;
        EXPECT_TRUE(keys.ExecuteQuery(bRetry) && items.ExecuteQuery(bRetry)) << keys.GetLastError() << items.GetLastError();
        bool bMore = true;
        do
        {
            zelkString strItem;
            bMore = items.GetNextRawDATA(strItem);
            const ParameterList::ParameterDataType* pKey = keys.GetQueryValues()->ItemDataByName("Key");
            if (pKey != nullptr && pKey->tcValue != nullptr && pKey->tcValue[0] != '\0')
                stored[pKey->tcValue] = strItem.c_str();
        } while (keys.GetNextDataRow() && bMore);
        return stored;
    }

    static StateActionListType* List(StateProcessingEngine* pEngine, const char* szState, const char* szTrigger)
    {
        StateDefinitionType* pState = pEngine->GetStateTable()->GetStateTable()->GetState(zelkString(szState));
        if (pState == nullptr || pState->GetStateTriggers() == nullptr)
            return nullptr;
        return pState->GetStateTriggers()->GetStateAction(zelkString(szTrigger));
    }

    static StateDefinitionType* State(StateProcessingEngine* pEngine, const char* szState)
    {
        return pEngine->GetStateTable()->GetStateTable()->GetState(zelkString(szState));
    }

    void MakeReadOnly()
    {
        // File modes do not bind the superuser: there the tables refuse every change instead.
        if (geteuid() == 0)
            for (const char* szTable : {"StateActionCache", "StateTableDefinition"})
                for (const char* szEvent : {"INSERT", "DELETE", "UPDATE"})
                    RunSQL(std::string("CREATE TRIGGER ReadOnly") + szEvent + szTable + " BEFORE " + szEvent + " ON " +
                           szTable + " BEGIN SELECT RAISE(ABORT, 'attempt to write a readonly database'); END");
        std::filesystem::permissions(m_root / "lane.db", std::filesystem::perms::owner_read |
                                                             std::filesystem::perms::group_read |
                                                             std::filesystem::perms::others_read);
    }

    std::map<std::string, std::string> m_configs;
};

TEST_F(StateActionCacheTest, AFreshLoadStoresEveryItemByPositionAndDropsTheCachedStatesLists)
{
    std::unique_ptr<StateProcessingEngine> pEngine = Load("CacheTable", true);
    EXPECT_EQ(kTableRows, StoredRows());
    StateActionListType* pItems = List(pEngine.get(), "Sale", "ITEM");
    ASSERT_NE(nullptr, pItems);
    EXPECT_TRUE(pItems->GetActionListCached());
    EXPECT_EQ(0, pItems->GetActionItemLength());
    // The state not marked CacheActions keeps its items.
    StateActionListType* pStart = List(pEngine.get(), "Idle", "START");
    ASSERT_NE(nullptr, pStart);
    EXPECT_TRUE(pStart->GetActionListCached());
    EXPECT_EQ(1, pStart->GetActionItemLength());
    EXPECT_FALSE(Torvik::GetDataLoadFailure());

    // First use fills the list again, under the items' own Index attributes.
    pEngine->LoadCachedActionItems(State(pEngine.get(), "Sale"), pItems, "");
    ASSERT_EQ(3, pItems->GetActionItemLength());
    EXPECT_EQ("5", pItems->GetActionItem(0)->GetIndex());
    EXPECT_EQ("9", pItems->GetActionItem(2)->GetIndex());
    EXPECT_EQ("Goto", pItems->GetActionItem(2)->GetActionRef());
}

// Every stored value keeps its type: the names as texts, the flags and positions as
// integers, the items' texts as the bytes they were bound as; so does the definition.
TEST_F(StateActionCacheTest, AFreshLoadStoresEveryColumnWithItsOwnType)
{
    std::unique_ptr<StateProcessingEngine> pEngine = Load("CacheTable", true);
    ASSERT_EQ(kTableRows, StoredRows());
    DataPacketManager query("StoredTypes", DBAccessBase::LANE_STORE_DB);
    bool bRetry = false;
    ASSERT_TRUE(query.ExecuteQuery(bRetry)) << query.GetLastError();
    std::vector<std::string> vTypes;
    do
        vTypes.push_back(query.GetQueryValues()->ItemDataByName("Row")->tcValue);
    while (query.GetNextDataRow());
    EXPECT_EQ((std::vector<std::string>{"LaneClient/text/integer/text/text/integer/integer/blob",
                                        "definition/LaneClient/text/text/text/text"}),
              vTypes);
}

TEST_F(StateActionCacheTest, ACachedStartRebuildsTheSameTableFromTheDatabase)
{
    std::unique_ptr<StateProcessingEngine> pFresh;
    // The configured table, kept whole to compare with.
    {
        FrameworkLoader::EnableDBSupport(false);
        pFresh = Load("CacheTable", true);
        FrameworkLoader::EnableDBSupport(true);
    }
    Load("CacheTable", true);
    // The configuration is gone: the cached start must not need it.
    m_configs.erase("CacheTable");
    ServeConfigs(m_configs);
    std::unique_ptr<StateProcessingEngine> pCached = Load("CacheTable", false);

    StateTableType* pTable = pCached->GetStateTable()->GetStateTable();
    EXPECT_EQ("Idle", pTable->GetInitialState());
    EXPECT_EQ("CacheActions", pTable->GetActionMap());
    EXPECT_EQ("CacheFilters", pTable->GetTriggerFilterName());
    EXPECT_TRUE(State(pCached.get(), "Sale")->GetCacheActions());
    EXPECT_FALSE(State(pCached.get(), "Idle")->GetCacheActions());
    EXPECT_TRUE(List(pCached.get(), "Idle", "START")->GetTransient());
    for (const auto& trigger : std::vector<std::pair<const char*, const char*>>{{"Sale", "ITEM"}, {"Idle", "START"}})
    {
        StateActionListType* pList = List(pCached.get(), trigger.first, trigger.second);
        ASSERT_NE(nullptr, pList) << trigger.second;
        EXPECT_TRUE(pList->GetActionListCached());
        EXPECT_EQ(0, pList->GetActionItemLength());
        pCached->LoadCachedActionItems(State(pCached.get(), trigger.first), pList, "");
        EXPECT_EQ(ListXML(List(pFresh.get(), trigger.first, trigger.second)), ListXML(pList)) << trigger.second;
    }
    StateDefinitionType* pSale = State(pCached.get(), "Sale");
    ASSERT_EQ(nullptr, pSale->GetPreStateTrigger());
    pCached->LoadCachedActionItems(pSale, nullptr, "PreStateTrigger");
    pCached->LoadCachedActionItems(pSale, nullptr, "PostStateTrigger");
    EXPECT_EQ(ItemXML(State(pFresh.get(), "Sale")->GetPreStateTrigger()), ItemXML(pSale->GetPreStateTrigger()));
    EXPECT_EQ(ItemXML(State(pFresh.get(), "Sale")->GetPostStateTrigger()), ItemXML(pSale->GetPostStateTrigger()));
    // An entry item with no ActionRef was never stored: nothing is installed.
    pCached->LoadCachedActionItems(State(pCached.get(), "Idle"), nullptr, "PreStateTrigger");
    EXPECT_EQ(nullptr, State(pCached.get(), "Idle")->GetPreStateTrigger());
}

TEST_F(StateActionCacheTest, SavedTablesHoldWhatTheCacheHoldsAndLoadAgainAsTheSameTable)
{
    // The configured table, kept whole to compare with.
    FrameworkLoader::EnableDBSupport(false);
    std::unique_ptr<StateProcessingEngine> pReference = Load("CacheTable", true);
    FrameworkLoader::EnableDBSupport(true);
    std::unique_ptr<StateProcessingEngine> pFresh = Load("CacheTable", true);
    std::unique_ptr<StateProcessingEngine> pCached = Load("CacheTable", false);
    const std::vector<std::pair<const char*, const char*>> triggers{
        {"Sale", "ITEM"}, {"Sale", "VOID"}, {"Idle", "START"}};
    for (StateProcessingEngine* pEngine : {pReference.get(), pFresh.get(), pCached.get()})
    {
        SCOPED_TRACE(pEngine == pReference.get() ? "without cache" : pEngine == pFresh.get() ? "fresh" : "cached");
        const std::string strSaved = (m_root / "SavedTable.xml").string();
        ASSERT_TRUE(pEngine->SaveStateTables(strSaved.c_str(), ""));
        std::ifstream in(strSaved);
        const std::string strText((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
        // The lists the cache holds stay out of memory.
        EXPECT_EQ(pEngine == pReference.get() ? 3 : 0, List(pEngine, "Sale", "ITEM")->GetActionItemLength());

        FrameworkLoader::EnableDBSupport(false);
        m_configs["SavedTable"] = strText;
        ServeConfigs(m_configs);
        std::unique_ptr<StateProcessingEngine> pAgain = Load("SavedTable", true);
        StateTableType* pTable = pAgain->GetStateTable()->GetStateTable();
        EXPECT_EQ("Idle", pTable->GetInitialState());
        EXPECT_EQ("CacheActions", pTable->GetActionMap());
        EXPECT_EQ(2, pTable->GetStateLength()) << strText;
        EXPECT_TRUE(State(pAgain.get(), "Sale")->GetCacheActions());
        EXPECT_FALSE(State(pAgain.get(), "Idle")->GetCacheActions());
        for (const auto& trigger : triggers)
        {
            // The cache keeps no rows for an empty list: a cached start has no such trigger.
            if (List(pEngine, trigger.first, trigger.second) == nullptr)
            {
                EXPECT_TRUE(pEngine == pCached.get() && std::string(trigger.second) == "VOID");
                EXPECT_EQ(nullptr, List(pAgain.get(), trigger.first, trigger.second));
                continue;
            }
            ASSERT_NE(nullptr, List(pAgain.get(), trigger.first, trigger.second)) << trigger.second << strText;
            EXPECT_EQ(ListXML(List(pReference.get(), trigger.first, trigger.second)),
                      ListXML(List(pAgain.get(), trigger.first, trigger.second)))
                << trigger.second;
        }
        EXPECT_TRUE(List(pAgain.get(), "Idle", "START")->GetTransient());
        EXPECT_EQ(ItemXML(State(pReference.get(), "Sale")->GetPreStateTrigger()),
                  ItemXML(State(pAgain.get(), "Sale")->GetPreStateTrigger()));
        EXPECT_EQ(ItemXML(State(pReference.get(), "Sale")->GetPostStateTrigger()),
                  ItemXML(State(pAgain.get(), "Sale")->GetPostStateTrigger()));

        // Saving the table loaded from the file gives the same file.
        const std::string strSecond = (m_root / "SavedAgain.xml").string();
        ASSERT_TRUE(pAgain->SaveStateTables(strSecond.c_str(), ""));
        std::ifstream again(strSecond);
        EXPECT_EQ(strText, std::string((std::istreambuf_iterator<char>(again)), std::istreambuf_iterator<char>()));
        FrameworkLoader::EnableDBSupport(true);
    }
}

TEST_F(StateActionCacheTest, AnUploadThatFailsPartWayLeavesTheEarlierLoadsRows)
{
    Load("CacheTable", true);
    const std::vector<std::string> vEarlier = StoredRows();
    ASSERT_EQ(6u, vEarlier.size());
    // The next configuration changes an item; its exit item, stored after the lists of
    // "Sale", is refused.
    std::string strChanged = kTable;
    strChanged.replace(strChanged.find("<Value>one</Value>"), 18, "<Value>uno</Value>");
    m_configs["CacheTable"] = strChanged;
    ServeConfigs(m_configs);
    RunSQL("CREATE TRIGGER RefuseExitItems BEFORE INSERT ON StateActionCache WHEN NEW.TriggerName = "
           "'PostStateTrigger' BEGIN SELECT RAISE(ABORT, 'refused'); END");

    std::unique_ptr<StateProcessingEngine> pEngine = Load("CacheTable", true);
    EXPECT_TRUE(Torvik::GetDataLoadFailure());
    EXPECT_EQ(vEarlier, StoredRows());
    // The lists are served from memory, with the new configuration's items.
    StateActionListType* pItems = List(pEngine.get(), "Sale", "ITEM");
    ASSERT_NE(nullptr, pItems);
    EXPECT_FALSE(pItems->GetActionListCached());
    ASSERT_EQ(3, pItems->GetActionItemLength());
    EXPECT_NE(std::string::npos, ItemXML(pItems->GetActionItem(0)).find("uno"));
    EXPECT_FALSE(List(pEngine.get(), "Idle", "START")->GetActionListCached());

    // A cached start still finds the earlier load's items.
    RunSQL("DROP TRIGGER RefuseExitItems");
    std::unique_ptr<StateProcessingEngine> pCached = Load("CacheTable", false);
    StateActionListType* pCachedItems = List(pCached.get(), "Sale", "ITEM");
    ASSERT_NE(nullptr, pCachedItems);
    pCached->LoadCachedActionItems(State(pCached.get(), "Sale"), pCachedItems, "");
    ASSERT_EQ(3, pCachedItems->GetActionItemLength());
    EXPECT_NE(std::string::npos, ItemXML(pCachedItems->GetActionItem(0)).find("one"));
}

// An upload the database refuses in part stores nothing: the earlier load's rows stay as
// they were, and the lists are served from memory with the new configuration's items.
TEST_F(StateActionCacheTest, AnUploadRefusedInPartKeepsTheEarlierLoadsRows)
{
    const std::string strLongState =
        "<State Name='" + std::string(300, 'L') +
        "'><StateTriggers><StateAction Trigger='ITEM'><ActionItem Index='1'><ActionRef>Rec</ActionRef>"
        "</ActionItem></StateAction></StateTriggers></State>";
    const struct
    {
        const char* szWhat;
        std::string strSql;   // what makes the database refuse
        std::string strState; // a state added to the table, or ""
    } cases[] = {
        // Only the removal is refused: the inserts after it would go in beside the earlier rows.
        {"removal refused",
         "CREATE TRIGGER Refuse BEFORE DELETE ON StateTableDefinition BEGIN SELECT RAISE(ABORT, 'refused'); END", ""},
        // A name past the query's column width is refused: its rows must not go in under the
        // name set before it.
        {"state name refused", "", strLongState},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.szWhat);
        m_configs["CacheTable"] = kTable;
        ServeConfigs(m_configs);
        RunSQL("DELETE FROM StateTableDefinition");
        Load("CacheTable", true);
        const std::vector<std::string> vEarlier = StoredRows();
        ASSERT_EQ(6u, vEarlier.size());
        std::string strChanged = kTable;
        strChanged.replace(strChanged.find("<Value>one</Value>"), 18, "<Value>uno</Value>");
        if (!c.strState.empty())
            strChanged.insert(strChanged.find("</StateTable>"), c.strState);
        m_configs["CacheTable"] = strChanged;
        ServeConfigs(m_configs);
        if (!c.strSql.empty())
            RunSQL(c.strSql);
        Torvik::SetDataLoadFailure(false);

        std::unique_ptr<StateProcessingEngine> pEngine = Load("CacheTable", true);
        EXPECT_TRUE(Torvik::GetDataLoadFailure());
        EXPECT_EQ(vEarlier, StoredRows());
        StateActionListType* pItems = List(pEngine.get(), "Sale", "ITEM");
        ASSERT_NE(nullptr, pItems);
        EXPECT_FALSE(pItems->GetActionListCached());
        ASSERT_EQ(3, pItems->GetActionItemLength());
        EXPECT_NE(std::string::npos, ItemXML(pItems->GetActionItem(0)).find("uno"));
        if (!c.strSql.empty())
            RunSQL("DROP TRIGGER Refuse");
    }
}

TEST_F(StateActionCacheTest, AnEmptyTriggerListNeverRunsAnEarlierConfigurationsRows)
{
    // An earlier configuration stored an item for the trigger that is now empty.
    RunSQL("INSERT INTO StateActionCache VALUES ('LaneClient', 1, 'Sale', 'VOID', 0, 1, "
           "'<ActionItem Index=\"1\"><ActionRef>Rec</ActionRef></ActionItem>')");
    std::unique_ptr<StateProcessingEngine> pEngine = Load("CacheTable", true);
    StateActionListType* pVoid = List(pEngine.get(), "Sale", "VOID");
    ASSERT_NE(nullptr, pVoid);
    EXPECT_TRUE(pVoid->GetActionListCached());
    pEngine->LoadCachedActionItems(State(pEngine.get(), "Sale"), pVoid, "");
    EXPECT_EQ(0, pVoid->GetActionItemLength());
    for (const std::string& strRow : StoredRows())
        EXPECT_EQ(std::string::npos, strRow.find("VOID")) << strRow;
}

// Rows stored without a table definition (an upload whose definition was not saved) are not
// removed with the definition: a fresh load clears each list it stores of such a state, and
// of no other, so that no longer list leaves items behind.
TEST_F(StateActionCacheTest, AFreshLoadClearsTheListsOfRowsStoredWithoutADefinition)
{
    for (int nIndex = 1; nIndex <= 5; ++nIndex)
        RunSQL("INSERT INTO StateActionCache VALUES ('LaneClient', 1, 'Sale', 'ITEM', 0, " + std::to_string(nIndex) +
               ", '<ActionItem Index=\"old\"><ActionRef>Old</ActionRef></ActionItem>')");
    RunSQL("INSERT INTO StateActionCache VALUES ('LaneClient', 0, 'Idle', 'START', 0, 2, "
           "'<ActionItem Index=\"old\"><ActionRef>Old</ActionRef></ActionItem>')");
    // Another table's rows stay.
    RunSQL("INSERT INTO StateActionCache VALUES ('OtherClient', 0, 'Idle', 'START', 0, 2, "
           "'<ActionItem Index=\"old\"><ActionRef>Old</ActionRef></ActionItem>')");
    std::unique_ptr<StateProcessingEngine> pEngine = Load("CacheTable", true);
    EXPECT_EQ((std::vector<std::string>{"Idle/START/1/1/0", "Idle/START/2/0/0", "Sale/ITEM/1/0/1", "Sale/ITEM/2/0/1",
                                        "Sale/ITEM/3/0/1", "Sale/PostStateTrigger/1/0/1",
                                        "Sale/PreStateTrigger/1/0/1"}),
              StoredRows());
    StateActionListType* pItems = List(pEngine.get(), "Sale", "ITEM");
    ASSERT_NE(nullptr, pItems);
    pEngine->LoadCachedActionItems(State(pEngine.get(), "Sale"), pItems, "");
    EXPECT_EQ((std::vector<std::string>{"Rec", "Rec", "Goto"}),
              (std::vector<std::string>{pItems->GetActionItem(0)->GetActionRef().c_str(),
                                        pItems->GetActionItem(1)->GetActionRef().c_str(),
                                        pItems->GetActionItem(2)->GetActionRef().c_str()}));
    // A later fresh load, with the definition saved, stores the same rows.
    pEngine = Load("CacheTable", true);
    EXPECT_EQ((std::vector<std::string>{"Idle/START/1/1/0", "Idle/START/2/0/0", "Sale/ITEM/1/0/1", "Sale/ITEM/2/0/1",
                                        "Sale/ITEM/3/0/1", "Sale/PostStateTrigger/1/0/1",
                                        "Sale/PreStateTrigger/1/0/1"}),
              StoredRows());
}

// A fresh load, its upload included, takes time in proportion to the table's states: eight
// times the states take well under sixteen times as long (the best of three loads a side,
// taken in turn). The load runs on this thread: it is timed by the thread's processor time,
// which a loaded machine's waits for a core do not stretch as they stretch the wall clock
// (a burst beside the larger loads only gave 18 times).
TEST_F(StateActionCacheTest, AFreshLoadTakesTimeInProportionToTheTablesStates)
{
    m_configs["Small"] = GrowingTable("Small", 200);
    m_configs["Large"] = GrowingTable("Large", 1600);
    ServeConfigs(m_configs);
    const auto threadSeconds = [] {
        timespec now{};
        ::clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
        return static_cast<double>(now.tv_sec) + static_cast<double>(now.tv_nsec) / 1e9;
    };
    const auto seconds = [this, &threadSeconds](const char* szTable) {
        const double dStart = threadSeconds();
        std::unique_ptr<StateProcessingEngine> pEngine = Load(szTable, true);
        const double dSeconds = threadSeconds() - dStart;
        EXPECT_EQ(szTable[0] == 'S' ? 200 : 1600, pEngine->GetStateTable()->GetStateTable()->GetStateLength());
        return dSeconds;
    };
    double dSmall = 1e9;
    double dLarge = 1e9;
    for (int nRound = 0; nRound < 3; ++nRound)
    {
        dSmall = std::min(dSmall, seconds("Small"));
        dLarge = std::min(dLarge, seconds("Large"));
    }
    EXPECT_LT(dLarge, 16 * dSmall) << "200 states: " << dSmall << " s, 1600 states: " << dLarge << " s";
    EXPECT_FALSE(Torvik::GetDataLoadFailure());
}

// A fresh load reads its table in one pass, not as a document; one that does not read so is
// loaded through its document, whose load says why it fails.
TEST_F(StateActionCacheTest, AFreshLoadReadsItsTableInOnePassAndARefusedTableThroughItsDocument)
{
    std::map<std::string, int> packets;
    m_configs["Broken"] = std::string(kTable).substr(0, sizeof(kTable) / 2);
    StructuralConfigLoader::SetConfigLoader(new CountingTextLoader(m_configs, packets));
    std::unique_ptr<StateProcessingEngine> pEngine = Load("CacheTable", true);
    EXPECT_EQ(0, packets["CacheTable"]);
    EXPECT_EQ(6u, StoredRows().size());
    ASSERT_NE(nullptr, List(pEngine.get(), "Idle", "START"));
    EXPECT_EQ(1, List(pEngine.get(), "Idle", "START")->GetActionItemLength());

    std::unique_ptr<StateProcessingEngine> pBroken = Load("Broken", true, false);
    EXPECT_EQ(1, packets["Broken"]);
    EXPECT_FALSE(pBroken->GetStateTable()->Valid());
    const std::string strError(pBroken->GetStateTable()->GetLastError().c_str());
    EXPECT_EQ(0u, strError.find("Error Loading Config XML: XML Rules Fatal Error")) << strError;
    EXPECT_EQ(nullptr, pBroken->GetStateTable()->GetStateTable());
}

// With more cores the earlier rows are removed while a fresh load reads its table: a table
// that cannot be read rolls that removal back, so the earlier load's rows and definition
// stay for a later start, and no load failure of the data is told.
TEST_F(StateActionCacheTest, AFreshLoadWhoseTableCannotBeReadKeepsTheEarlierLoadsRows)
{
    m_configs["Broken"] = std::string(kTable).substr(0, sizeof(kTable) / 2);
    ServeConfigs(m_configs);
    Load("CacheTable", true);
    const std::vector<std::string> vEarlier = StoredRows();
    ASSERT_EQ(kTableRows, vEarlier);
    for (const char* szTable : {"Broken", "NotConfigured"})
    {
        SCOPED_TRACE(szTable);
        Torvik::SetDataLoadFailure(false);
        std::unique_ptr<StateProcessingEngine> pFailed = Load(szTable, true, false);
        EXPECT_FALSE(pFailed->GetStateTable()->Valid());
        pFailed.reset();
        EXPECT_FALSE(Torvik::GetDataLoadFailure());
        EXPECT_EQ(vEarlier, StoredRows());
        std::unique_ptr<StateProcessingEngine> pCached = Load("CacheTable", false);
        StateActionListType* pItems = List(pCached.get(), "Sale", "ITEM");
        ASSERT_NE(nullptr, pItems);
        pCached->LoadCachedActionItems(State(pCached.get(), "Sale"), pItems, "");
        EXPECT_EQ(3, pItems->GetActionItemLength());
    }
}

// A fresh load read in one pass stores the rows, and the texts, that the same table loaded
// through its document stores: a table of the shapes its items' texts meet (entities,
// CDATA sections, comments, instructions, white space, unknown elements, responses).
TEST_F(StateActionCacheTest, AOnePassLoadStoresTheRowsThatItsDocumentsLoadStores)
{
    m_configs["Shapes"] =
        "<StateProcessingRoot><StateTable Name='Shapes' ActionMap='CacheActions' InitialState='Idle' "
        "TriggerFilterName='CacheFilters'><State Name='Idle' CacheActions='true'>"
        "<PreStateTrigger Index='1'><ActionRef> Rec <!-- c --></ActionRef><ActionData><Data Name='Tag'><Value>"
        "<![CDATA[<b>&amp;</b>]]></Value></Data></ActionData></PreStateTrigger><StateTriggers>"
        "<StateAction Trigger='ITEM' Transient='true'><ActionItem Index='2'><ActionRef>Rec</ActionRef><ActionData>"
        "<Data Name='a'><Value>&lt;&amp;&#x41;&#233; 'q' \"d\" \t</Value></Data><Data Name='b'><Value>x<![CDATA[]]>y"
        "</Value></Data><Data Name='c'/></ActionData><Unknown>no</Unknown><?ActionRef from an instruction ?>"
        "<ActionResp><PostActionResp Result='+3'><ActionRef>plus</ActionRef></PostActionResp></ActionResp>"
        "</ActionItem><ActionItem Index='1'><ActionRef>Goto</ActionRef><ActionData><Data Name='StateName'>"
        "<Value>Sale</Value></Data></ActionData></ActionItem></StateAction></StateTriggers>"
        "<PostStateTrigger Index='1'><ActionRef>Rec</ActionRef></PostStateTrigger></State>"
        "<State Name='Sale'><StateTriggers><StateAction Trigger='VOID'><ActionItem Index='1'><ActionRef>Rec"
        "</ActionRef><ActionData><Data Name='Tag'><Value>  spaced  </Value></Data></ActionData></ActionItem>"
        "</StateAction></StateTriggers></State></StateTable></StateProcessingRoot>";
    std::vector<std::string> vRows[2];
    std::map<std::string, std::string> texts[2];
    for (bool bOnePass : {false, true})
    {
        // No row of the other load is left to be read as this one's.
        RunSQL("DELETE FROM StateActionCache");
        std::map<std::string, int> packets;
        StructuralConfigLoader::SetConfigLoader(new CountingTextLoader(m_configs, packets, !bOnePass));
        std::unique_ptr<StateProcessingEngine> pEngine = Load("Shapes", true);
        EXPECT_EQ(bOnePass ? 0 : 1, packets["Shapes"]) << bOnePass;
        EXPECT_FALSE(Torvik::GetDataLoadFailure());
        vRows[bOnePass] = StoredRows();
        texts[bOnePass] = StoredItemTexts();
    }
    EXPECT_EQ(5u, vRows[0].size());
    EXPECT_EQ(vRows[0], vRows[1]);
    EXPECT_EQ(5u, texts[0].size());
    EXPECT_EQ(texts[0], texts[1]);
}

// A table of more rows than one statement writes stores each item, at its place, as the
// text the item writer gives it, and a cached start rebuilds every list with the same items.
TEST_F(StateActionCacheTest, EveryItemOfALargeTableIsStoredAsItsOwnTextAtItsPlace)
{
    // Three items a state: more than two statements of rows.
    const int kStates = InputRowBatch::kMostRowsPerStatement * 2 / 3 + 10;
    std::string strXML = "<StateProcessingRoot><StateTable Name='Wide' ActionMap='CacheActions' InitialState='S1' "
                         "TriggerFilterName='CacheFilters'>";
    for (int nState = 1; nState <= kStates; ++nState)
    {
        strXML += "<State Name='S" + std::to_string(nState) + "' CacheActions='" + (nState % 2 ? "true" : "false") +
                  "'><StateTriggers>";
        for (int nTrigger = 1; nTrigger <= 2; ++nTrigger)
        {
            strXML += "<StateAction Trigger='T" + std::to_string(nTrigger) + "'>";
            for (int nItem = 1; nItem <= nTrigger; ++nItem)
                strXML += "<ActionItem Index='" + std::to_string(nItem) + "'><ActionRef>Rec</ActionRef><ActionData>"
                          "<Data Name='Tag'><Value>v" + std::to_string(nState) + "-" + std::to_string(nTrigger) + "-" +
                          std::to_string(nItem) + " &amp; 'q'</Value></Data></ActionData></ActionItem>";
            strXML += "</StateAction>";
        }
        strXML += "</StateTriggers></State>";
    }
    m_configs["Wide"] = strXML + "</StateTable></StateProcessingRoot>";
    ServeConfigs(m_configs);
    // Each list's items as the item writer gives them (the text a row of one item has
    // always held), from a load that keeps them all in memory.
    std::map<std::string, std::string> expected;
    {
        std::unique_ptr<StateProcessingEngine> pMemory = LoadInMemory("Wide");
        for (int nState = 1; nState <= kStates; ++nState)
            for (int nTrigger = 1; nTrigger <= 2; ++nTrigger)
            {
                const std::string strState = "S" + std::to_string(nState);
                const std::string strTrigger = "T" + std::to_string(nTrigger);
                StateActionListType* pList = List(pMemory.get(), strState.c_str(), strTrigger.c_str());
                ASSERT_EQ(nTrigger, pList->GetActionItemLength()) << strState << strTrigger;
                for (int i = 0; i < pList->GetActionItemLength(); ++i)
                {
                    std::string strText;
                    ASSERT_TRUE(DataContentWriter().Write(*pList->GetActionItem(i), strText));
                    expected[strState + "/" + strTrigger + "/" + std::to_string(i + 1)] = strText;
                }
            }
    }
    ASSERT_GT(expected.size(), static_cast<size_t>(InputRowBatch::kMostRowsPerStatement * 2));
    std::unique_ptr<StateProcessingEngine> pFresh = Load("Wide", true);
    EXPECT_FALSE(Torvik::GetDataLoadFailure());
    EXPECT_EQ(expected, StoredItemTexts());

    std::unique_ptr<StateProcessingEngine> pCached = Load("Wide", false);
    for (const auto& item : expected)
    {
        const std::string strState = item.first.substr(0, item.first.find('/'));
        const std::string strTrigger = item.first.substr(strState.size() + 1, 2);
        StateActionListType* pList = List(pCached.get(), strState.c_str(), strTrigger.c_str());
        ASSERT_NE(nullptr, pList) << item.first;
        if (pList->GetActionItemLength() == 0)
            pCached->LoadCachedActionItems(State(pCached.get(), strState.c_str()), pList, "");
        const int nIndex = std::stoi(item.first.substr(item.first.rfind('/') + 1));
        ASSERT_GE(pList->GetActionItemLength(), nIndex) << item.first;
        std::string strText;
        ASSERT_TRUE(DataContentWriter().Write(*pList->GetActionItem(nIndex - 1), strText));
        EXPECT_EQ(item.second, strText) << item.first;
    }
}

// The stored text of every item of a large table is, byte for byte, the text of the item's
// own dump (its document as BuildAndReturnDataContent builds it, with every attribute of
// GetPLAttributeList and the merge attributes, written as the item writer writes a
// document): entries of many attributes, given or not,
// set to texts to escape, non-ASCII texts, booleans and repeated names.
TEST_F(StateActionCacheTest, AStoredItemIsTheBytesOfItsOwnDump)
{
    const int kStates = 150;
    const char* const kValues[] = {"", "plain", "a&b<c>\"d\"'e'", "caf\xC3\xA9 \xE2\x82\xAC", " spaced ", "x\ty"};
    std::string strXML = "<StateProcessingRoot><StateTable Name='Attrs' ActionMap='CacheActions' InitialState='S1' "
                         "TriggerFilterName='CacheFilters'>";
    const auto escaped = [](const std::string& strValue) {
        std::string strOut;
        for (char ch : strValue)
        {
            if (ch == '&')
                strOut += "&amp;";
            else if (ch == '<')
                strOut += "&lt;";
            else if (ch == '\'')
                strOut += "&apos;";
            else if (ch == '\t')
                strOut += "&#9;";
            else
                strOut += ch;
        }
        return strOut;
    };
    for (int nState = 1; nState <= kStates; ++nState)
    {
        strXML += "<State Name='S" + std::to_string(nState) + "'><StateTriggers><StateAction Trigger='T1'>";
        for (int nItem = 1; nItem <= 3; ++nItem)
        {
            const int n = nState * 3 + nItem;
            strXML += "<ActionItem Index='" + std::to_string(nItem) + "'><ActionRef>Rec</ActionRef><ActionData>";
            for (int nEntry = 0; nEntry < 3; ++nEntry)
            {
                const int k = n + nEntry;
                strXML += "<Data Name='E" + std::to_string(nEntry) + escaped(kValues[k % 6]) + "'";
                if (k % 2 == 0)
                    strXML += " SourceType='" + escaped(kValues[(k + 1) % 6]) + "'";
                if (k % 3 == 0)
                    strXML += " Source='" + escaped(kValues[(k + 2) % 6]) + "' ExtraData='" + escaped(kValues[k % 6]) + "'";
                if (k % 4 == 0)
                    strXML += " RootData='true' PreProcess='pp'";
                if (k % 5 == 0)
                    strXML += " ReadOnly='1'";
                strXML += ">";
                if (k % 2 == 1)
                    strXML += "<Doc>d" + escaped(kValues[k % 6]) + "</Doc><Doc>e</Doc>";
                strXML += "<Value>" + escaped(kValues[(k + 3) % 6]) + "</Value></Data>";
            }
            strXML += "</ActionData></ActionItem>";
        }
        strXML += "</StateAction></StateTriggers></State>";
    }
    m_configs["Attrs"] = strXML + "</StateTable></StateProcessingRoot>";
    ServeConfigs(m_configs);
    std::map<std::string, std::string> expected;
    {
        std::unique_ptr<StateProcessingEngine> pMemory = LoadInMemory("Attrs");
        for (int nState = 1; nState <= kStates; ++nState)
        {
            const std::string strState = "S" + std::to_string(nState);
            StateActionListType* pList = List(pMemory.get(), strState.c_str(), "T1");
            ASSERT_NE(nullptr, pList) << strState;
            ASSERT_EQ(3, pList->GetActionItemLength()) << strState;
            for (int i = 0; i < pList->GetActionItemLength(); ++i)
            {
                std::unique_ptr<XMLDataWrapper> pDump(pList->GetActionItem(i)->BuildAndReturnDataContent());
                ASSERT_TRUE(pDump != nullptr && pDump->Loaded()) << strState << i;
                std::string& strText = expected[strState + "/T1/" + std::to_string(i + 1)];
                ASSERT_TRUE(XMLMarkup::AppendElementText(strText, pDump->GetContainedDocument()->getDocumentElement()));
            }
        }
    }
    ASSERT_NE(std::string::npos, expected["S2/T1/1"].find("RootData=\"true\""));
    std::unique_ptr<StateProcessingEngine> pFresh = Load("Attrs", true);
    EXPECT_FALSE(Torvik::GetDataLoadFailure());
    const std::map<std::string, std::string> stored = StoredItemTexts();
    ASSERT_EQ(expected.size(), stored.size());
    for (const auto& item : expected)
    {
        const auto found = stored.find(item.first);
        ASSERT_NE(stored.end(), found) << item.first;
        EXPECT_EQ(item.second, found->second) << item.first;
    }
}

TEST_F(StateActionCacheTest, RemovingTransientActionsEmptiesOnlyTheTransientLists)
{
    std::unique_ptr<StateProcessingEngine> pEngine = Load("CacheTable", true);
    StateActionListType* pItems = List(pEngine.get(), "Sale", "ITEM");
    pEngine->LoadCachedActionItems(State(pEngine.get(), "Sale"), pItems, "");
    ASSERT_EQ(3, pItems->GetActionItemLength());
    EXPECT_TRUE(pEngine->RemoveCachedActions(true));
    EXPECT_EQ(3, pItems->GetActionItemLength());
    EXPECT_EQ(0, List(pEngine.get(), "Idle", "START")->GetActionItemLength());
    EXPECT_TRUE(List(pEngine.get(), "Idle", "START")->GetActionListCached());
}

// An entry item the cache has no row for is asked of the database once; a row stored
// later is read only after the engine drops what it knows (here by removing the cached
// actions), however often the state is entered meanwhile.
TEST_F(StateActionCacheTest, AnEntryItemKnownWithoutRowsIsAskedForAgainOnlyAfterTheCacheIsDropped)
{
    std::unique_ptr<StateProcessingEngine> pEngine = Load("CacheTable", true);
    StateDefinitionType* pIdle = State(pEngine.get(), "Idle");
    ASSERT_NE(nullptr, pIdle);
    const auto IdleEntry = [&] {
        ActionItemType* pItem = pIdle->GetPreStateTrigger();
        return pItem != nullptr ? std::string(pItem->GetActionRef().c_str()) : std::string("(none)");
    };
    pEngine->LoadCachedActionItems(pIdle, nullptr, "PreStateTrigger");
    ASSERT_EQ("", IdleEntry());
    RunSQL("INSERT INTO StateActionCache (AppName, CacheState, StateName, TriggerName, Transient, ItemIndex, ActionXML) "
           "SELECT AppName, CacheState, 'Idle', TriggerName, Transient, ItemIndex, ActionXML FROM StateActionCache "
           "WHERE StateName = 'Sale' AND TriggerName = 'PreStateTrigger'");
    for (int i = 0; i < 3; ++i)
    {
        pEngine->LoadCachedActionItems(pIdle, nullptr, "PreStateTrigger");
        EXPECT_EQ("", IdleEntry()) << "probe " << i;
    }
    // The same names from another entry: "PostStateTrigger" has no row either way.
    pEngine->LoadCachedActionItems(pIdle, nullptr, "PostStateTrigger");
    EXPECT_TRUE(pEngine->RemoveCachedActions(true));
    pEngine->LoadCachedActionItems(pIdle, nullptr, "PreStateTrigger");
    EXPECT_EQ("Rec", IdleEntry());
}

// The pre-state group of a pass keeps the same knowledge between passes: the row stored
// later runs once the engine has dropped what it knew, and not before.
TEST_F(StateActionCacheTest, APreStateItemKnownWithoutRowsRunsFromTheCacheOnceTheCacheIsDropped)
{
    std::unique_ptr<StateProcessingEngine> pEngine = Load("CacheTable", true);
    ASSERT_EQ("Idle", std::string(pEngine->GetCurrentState().c_str()));
    EXPECT_FALSE(pEngine->DoActionBeforeStateProcessing());
    RunSQL("INSERT INTO StateActionCache (AppName, CacheState, StateName, TriggerName, Transient, ItemIndex, ActionXML) "
           "SELECT AppName, CacheState, 'Idle', TriggerName, Transient, ItemIndex, ActionXML FROM StateActionCache "
           "WHERE StateName = 'Sale' AND TriggerName = 'PreStateTrigger'");
    for (int i = 0; i < 3; ++i)
        EXPECT_FALSE(pEngine->DoActionBeforeStateProcessing()) << "pass " << i;
    EXPECT_FALSE(pEngine->DoActionAfterStateProcessing());
    EXPECT_TRUE(pEngine->RemoveCachedActions(true));
    // The item is called (the engine has no client, so the call itself does nothing).
    EXPECT_TRUE(pEngine->DoActionBeforeStateProcessing());
    ActionItemType* pItem = State(pEngine.get(), "Idle")->GetPreStateTrigger();
    ASSERT_NE(nullptr, pItem);
    EXPECT_EQ("Rec", std::string(pItem->GetActionRef().c_str()));
}

TEST_F(StateActionCacheTest, CachingSwitchedOffLeavesTheDatabaseUntouched)
{
    struct Case
    {
        const char* szTable;
        const char* szDisable;
    } cases[] = {{"CacheTable~DoNotCache", ""}, {"CacheTable", "Yes"}};
    for (const Case& c : cases)
    {
        SetOption("DisableStateCachingFunction", c.szDisable);
        // A cached start is turned into a fresh one when caching is disabled.
        std::unique_ptr<StateProcessingEngine> pEngine = Load(c.szTable, c.szDisable[0] == '\0');
        EXPECT_TRUE(StoredRows().empty()) << c.szTable;
        EXPECT_EQ(3, List(pEngine.get(), "Sale", "ITEM")->GetActionItemLength()) << c.szTable;
        EXPECT_FALSE(List(pEngine.get(), "Sale", "ITEM")->GetActionListCached()) << c.szTable;
    }
}

TEST_F(StateActionCacheTest, ACachedStartWithoutUsableQueriesOrRowsFailsToLoad)
{
    // No rows stored for the identifier.
    Load("CacheTable", false, false);
    // No database support: no queries at all.
    FrameworkLoader::EnableDBSupport(false);
    std::unique_ptr<StateProcessingEngine> pEngine(new StateProcessingEngine(nullptr));
    EXPECT_FALSE(pEngine->LoadTables("CacheTable", "LaneClient", false));
}

TEST_F(StateActionCacheTest, ADatabaseThatCannotBeOpenedLeavesTheFreshTableInMemory)
{
    RunSQL("DROP TABLE StateActionCache");
    // Remove the data source: nothing can be opened.
    std::ofstream(m_root / "odbc.ini") << "";
    std::unique_ptr<StateProcessingEngine> pEngine = Load("CacheTable", true);
    StateActionListType* pItems = List(pEngine.get(), "Sale", "ITEM");
    EXPECT_FALSE(pItems->GetActionListCached());
    EXPECT_EQ(3, pItems->GetActionItemLength());
}

// A cache whose queries cannot all be made (the query document lacks the one that reads a
// list back, or the data source does not open) is off for the load: the table runs from
// memory, the cached state's list included, it is said once, and no pass asks the cache.
TEST_F(StateActionCacheTest, ACacheWhoseQueriesDoNotLoadIsOffAndNoPassAsksIt)
{
    const std::string strQueries = m_configs["DBConfig"];
    const std::function<void()> breakCache[] = {
        [&] {
            std::string strBroken = strQueries;
            const std::string strName = "Name=\"GetStateActionList\"";
            strBroken.replace(strBroken.find(strName), strName.size(), "Name=\"GetStateActionListGone\"");
            m_configs["DBConfig"] = strBroken;
            ServeConfigs(m_configs);
        },
        [&] { std::ofstream(m_root / "odbc.ini") << ""; }};
    for (size_t nCase = 0; nCase < std::size(breakCache); ++nCase)
    {
        breakCache[nCase]();
        std::unique_ptr<StateProcessingEngine> pEngine;
        const std::string strLoad = CapturedOutputOf([&] { pEngine = Load("CacheTable", true); });
        EXPECT_EQ(1, CountOf(strLoad, "The state-action cache is off for [CacheTable]")) << nCase << strLoad;
        StateActionListType* pItems = List(pEngine.get(), "Sale", "ITEM");
        ASSERT_NE(nullptr, pItems);
        EXPECT_FALSE(pItems->GetActionListCached()) << nCase;
        EXPECT_EQ(3, pItems->GetActionItemLength()) << nCase;
        const std::string strPasses = CapturedOutputOf([&] {
            for (int i = 0; i < 3; ++i)
            {
                pEngine->DoActionBeforeStateProcessing();
                pEngine->DoActionAfterStateProcessing();
            }
        });
        EXPECT_EQ(0, CountOf(strPasses, "General Error loading Cached Items")) << nCase << strPasses;
    }
}

TEST_F(StateActionCacheTest, AReadOnlyDatabaseFailsTheUploadsButNotTheLoad)
{
    Load("CacheTable", true);
    MakeReadOnly();
    std::unique_ptr<StateProcessingEngine> pEngine = Load("CacheTable", true);
    StateActionListType* pItems = List(pEngine.get(), "Sale", "ITEM");
    EXPECT_FALSE(pItems->GetActionListCached());
    EXPECT_EQ(3, pItems->GetActionItemLength());
    EXPECT_TRUE(Torvik::GetDataLoadFailure());
}

TEST_F(StateActionCacheTest, AnUploadThatLosesTheConnectionIsTriedOnceMore)
{
    // Every refused write then counts as a lost connection.
    SetOption("DBDisconnectSQLStateList", "HY000");
    MakeReadOnly();
    const std::string strOut = CapturedOutputOf([&]() { Load("CacheTable", true); });
    // The upload's rows are written together at its end: two tries of that write.
    EXPECT_EQ(2, CountOf(strOut, "[CacheTable/LaneClient] State Action Caching failed due to DB disconnect")) << strOut;
    EXPECT_EQ(0, CountOf(strOut, "State Action Caching failed due to DB error")) << strOut;
    EXPECT_EQ(1, CountOf(strOut, "State Table Caching operation complete. Error = true")) << strOut;
}

// A fresh load's upload runs on while the table runs: until it commits every list keeps its
// items in memory (a CacheActions state's too) and a first use is answered from memory
// without waiting for the database; once it commits the rows are all stored, the cached
// state's lists go, and their first use reads back the same items.
TEST_F(StateActionCacheTest, ListsUsedBeforeTheUploadCommitsAreServedFromMemoryAndGoOnlyAfterIt)
{
    Load("CacheTable", true);
    const std::vector<std::string> vEarlier = StoredRows();
    WriteLock lock;
    ASSERT_TRUE(lock.Take());
    std::unique_ptr<StateProcessingEngine> pEngine = LoadOnly("CacheTable", true);
    // The stored definition goes with all of its rows: the initial state's entry item,
    // without an action, is not waited for.
    ASSERT_EQ("Idle", std::string(pEngine->GetCurrentState().c_str()));
    EXPECT_FALSE(pEngine->DoActionBeforeStateProcessing());
    StateActionListType* pItems = List(pEngine.get(), "Sale", "ITEM");
    StateActionListType* pVoid = List(pEngine.get(), "Sale", "VOID");
    ASSERT_NE(nullptr, pItems);
    ASSERT_NE(nullptr, pVoid);
    const std::vector<std::string> vConfigured = ListXML(pItems);
    EXPECT_EQ(3u, vConfigured.size());
    pEngine->LoadCachedActionItems(State(pEngine.get(), "Sale"), pVoid, "");
    EXPECT_EQ(0, pVoid->GetActionItemLength());
    EXPECT_EQ(vEarlier, StoredRows());
    EXPECT_FALSE(Torvik::GetDataLoadFailure());

    lock.Release();
    EXPECT_TRUE(pEngine->WaitForCacheUpload());
    EXPECT_EQ(kTableRows, StoredRows());
    EXPECT_EQ(0, pItems->GetActionItemLength());
    EXPECT_TRUE(pItems->GetActionListCached());
    pEngine->LoadCachedActionItems(State(pEngine.get(), "Sale"), pItems, "");
    EXPECT_EQ(vConfigured, ListXML(pItems));
    EXPECT_FALSE(Torvik::GetDataLoadFailure());
}

// An engine that goes while its upload waits for the database waits for the upload to end:
// once it has gone every row is stored, none lost and none half written.
TEST_F(StateActionCacheTest, AnEngineThatGoesWhileItsUploadRunsWaitsForItsCommit)
{
    WriteLock lock;
    ASSERT_TRUE(lock.Take());
    std::unique_ptr<StateProcessingEngine> pEngine = LoadOnly("CacheTable", true);
    std::promise<void> going;
    std::vector<std::string> vStoredOnceGone;
    std::thread gone([&] {
        going.set_value();
        pEngine.reset();
        vStoredOnceGone = StoredRows();
    });
    // Released while the engine goes: an engine that did not wait would be gone first.
    going.get_future().wait();
    lock.Release();
    gone.join();
    EXPECT_EQ(6u, vStoredOnceGone.size());
    EXPECT_FALSE(Torvik::GetDataLoadFailure());
}

// On one core the upload waits for the first event after the load, which an engine without
// a client never handles: it begins anyway, and its rows are committed without anyone waiting.
TEST_F(StateActionCacheTest, AnUploadOnOneCoreBeginsWithoutAFirstEventAndCommitsUnasked)
{
    cpu_set_t cores;
    CPU_ZERO(&cores);
    ASSERT_EQ(0, sched_getaffinity(0, sizeof(cores), &cores));
    int nCore = 0;
    while (!CPU_ISSET(nCore, &cores))
        ++nCore;
    cpu_set_t one;
    CPU_ZERO(&one);
    CPU_SET(nCore, &one);
    // The load's thread on one core, and so the upload's thread it makes.
    ASSERT_EQ(0, sched_setaffinity(0, sizeof(one), &one));
    std::unique_ptr<StateProcessingEngine> pEngine = LoadOnly("CacheTable", true);
    sched_setaffinity(0, sizeof(cores), &cores);
    std::vector<std::string> vStored;
    const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    while ((vStored = StoredRows()).size() < 6 && std::chrono::steady_clock::now() < end)
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    EXPECT_EQ(kTableRows, vStored);
    EXPECT_TRUE(pEngine->WaitForCacheUpload());
}

// With more cores the upload begins at once, kept off the core its owner was on, so that it
// never shares that core with the first event; once that event is handled (or the owner
// waits for the upload) it may run on every core again. The owner here runs on two cores.
TEST_F(StateActionCacheTest, WithMoreCoresTheUploadRunsOffTheOwnersCoreUntilTheFirstEventIsHandled)
{
    cpu_set_t cores;
    CPU_ZERO(&cores);
    ASSERT_EQ(0, sched_getaffinity(0, sizeof(cores), &cores));
    if (CPU_COUNT(&cores) < 2)
        GTEST_SKIP() << "the test runs on one core";
    cpu_set_t two;
    CPU_ZERO(&two);
    for (int nCore = 0; CPU_COUNT(&two) < 2; ++nCore)
    {
        if (CPU_ISSET(nCore, &cores))
            CPU_SET(nCore, &two);
    }
    // The threads of the process on one of the two cores only: the upload's, kept off.
    const auto keptOff = [&two] {
        size_t nKept = 0;
        for (const auto& task : std::filesystem::directory_iterator("/proc/self/task"))
        {
            cpu_set_t mask;
            CPU_ZERO(&mask);
            const pid_t tid = static_cast<pid_t>(std::stol(task.path().filename().string()));
            if (sched_getaffinity(tid, sizeof(mask), &mask) != 0)
                continue;
            cpu_set_t both;
            CPU_AND(&both, &mask, &two);
            nKept += CPU_COUNT(&mask) == 1 && CPU_EQUAL(&both, &mask) ? 1 : 0;
        }
        return nKept;
    };
    Load("CacheTable", true);
    ASSERT_EQ(0u, keptOff());
    WriteLock lock;
    ASSERT_TRUE(lock.Take());
    ASSERT_EQ(0, sched_setaffinity(0, sizeof(two), &two));
    std::unique_ptr<StateProcessingEngine> pEngine = LoadOnly("CacheTable", true);
    sched_setaffinity(0, sizeof(cores), &cores);
    EXPECT_TRUE(pEngine->UploadAwaitsIdle());
    EXPECT_EQ(1u, keptOff());
    pEngine->LetUploadRun();
    EXPECT_FALSE(pEngine->UploadAwaitsIdle());
    EXPECT_EQ(0u, keptOff());
    lock.Release();
    EXPECT_TRUE(pEngine->WaitForCacheUpload());
    EXPECT_EQ(kTableRows, StoredRows());
}

// The upload writes its items' texts from the loaded table after the load has returned: a
// change to the table (the utility worker's RemoveState) waits for the upload's commit, so
// the rows stored are the loaded table's, a removed state's too.
TEST_F(StateActionCacheTest, ATableChangedWhileItsUploadRunsIsStoredAsLoaded)
{
    WriteLock lock;
    ASSERT_TRUE(lock.Take());
    std::unique_ptr<StateProcessingEngine> pEngine = LoadOnly("CacheTable", true);
    std::promise<void> asking;
    std::vector<std::string> vStoredOnceChangeable;
    bool bRemoved = false;
    std::thread changer([&] {
        asking.set_value();
        StateTableType* pTable = pEngine->TableToChange();
        vStoredOnceChangeable = StoredRows();
        if (pTable != nullptr && pTable->GetState(zelkString("Sale")) != nullptr)
        {
            pTable->RemoveState(zelkString("Sale"), pTable->GetState(zelkString("Sale"))->GetFeatureID());
            bRemoved = pTable->GetState(zelkString("Sale")) == nullptr;
        }
    });
    asking.get_future().wait();
    lock.Release();
    changer.join();
    EXPECT_EQ(kTableRows, vStoredOnceChangeable);
    EXPECT_TRUE(bRemoved);
    EXPECT_TRUE(pEngine->WaitForCacheUpload());
    EXPECT_FALSE(Torvik::GetDataLoadFailure());
}

// Dropping cached lists (the utility worker's RemoveCachedActions) while the upload runs
// waits for its end: an upload that fails is told as before, and its lists, rolled back,
// stay in memory with their items instead of being dropped.
TEST_F(StateActionCacheTest, ListsAreDroppedOnlyOnceTheirRowsAreCommitted)
{
    Load("CacheTable", true);
    const std::vector<std::string> vEarlier = StoredRows();
    RunSQL("CREATE TRIGGER RefuseExitItems BEFORE INSERT ON StateActionCache WHEN NEW.TriggerName = "
           "'PostStateTrigger' BEGIN SELECT RAISE(ABORT, 'refused'); END");
    std::unique_ptr<StateProcessingEngine> pEngine = LoadOnly("CacheTable", true);
    EXPECT_TRUE(pEngine->RemoveCachedActions(false));
    EXPECT_TRUE(Torvik::GetDataLoadFailure());
    StateActionListType* pItems = List(pEngine.get(), "Sale", "ITEM");
    ASSERT_NE(nullptr, pItems);
    EXPECT_FALSE(pItems->GetActionListCached());
    EXPECT_EQ(3, pItems->GetActionItemLength());
    EXPECT_FALSE(pEngine->WaitForCacheUpload());
    EXPECT_EQ(vEarlier, StoredRows());
}

// What memory answers while the upload runs is what the database holds once it commits: an
// entry item that only rows stored without a definition give (the removal of the table's
// rows leaves them) is read from the database, as after the upload.
TEST_F(StateActionCacheTest, AnEntryItemAskedWhileTheUploadRunsIsWhatTheDatabaseWillHold)
{
    RunSQL("INSERT INTO StateActionCache VALUES ('LaneClient', 0, 'Idle', 'PreStateTrigger', 0, 1, "
           "'<PreStateTrigger Index=\"1\"><ActionRef>Rec</ActionRef></PreStateTrigger>')");
    std::unique_ptr<StateProcessingEngine> pEngine = LoadOnly("CacheTable", true);
    ASSERT_EQ("Idle", std::string(pEngine->GetCurrentState().c_str()));
    EXPECT_TRUE(pEngine->DoActionBeforeStateProcessing());
    ActionItemType* pItem = State(pEngine.get(), "Idle")->GetPreStateTrigger();
    ASSERT_NE(nullptr, pItem);
    EXPECT_EQ("Rec", std::string(pItem->GetActionRef().c_str()));
    EXPECT_FALSE(pEngine->DoActionAfterStateProcessing());
    EXPECT_TRUE(pEngine->WaitForCacheUpload());
}

// A lane killed while its fresh load's upload has not committed (its own read of the
// database holds the commit back) leaves the rows of the load before it, every text as it
// was, and the next start rebuilds that earlier table from them.
TEST_F(StateActionCacheTest, ALaneKilledBeforeItsUploadCommitsStartsAgainFromTheEarlierRows)
{
    Load("CacheTable", true);
    const std::map<std::string, std::string> earlier = StoredItemTexts();
    ASSERT_EQ(6u, earlier.size());
    std::string strChanged = kTable;
    strChanged.replace(strChanged.find("<Value>one</Value>"), 18, "<Value>uno</Value>");
    const std::filesystem::path queries = m_root / "KilledQueries.xml";
    const std::filesystem::path table = m_root / "KilledTable.xml";
    std::ofstream(queries) << m_configs["DBConfig"];
    std::ofstream(table) << strChanged;

    int output[2];
    ASSERT_EQ(0, pipe(output));
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, output[1], STDOUT_FILENO);
    posix_spawn_file_actions_addclose(&actions, output[0]);
    const std::string strProgram = UPLOAD_UNTIL_KILLED_PROGRAM;
    std::vector<char*> vArgs{const_cast<char*>(strProgram.c_str()), const_cast<char*>(queries.c_str()),
                             const_cast<char*>(table.c_str()), nullptr};
    pid_t child = 0;
    const int nSpawned = posix_spawn(&child, strProgram.c_str(), &actions, nullptr, vArgs.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    close(output[1]);
    ASSERT_EQ(0, nSpawned);
    // Its output up to "loaded" (after its trace lines), or up to its end when it failed.
    const auto loaded = [](const std::string& strSaid) {
        return strSaid.size() >= 7 && strSaid.compare(strSaid.size() - 7, 7, "loaded\n") == 0;
    };
    std::string strSaid;
    char szRead[256];
    pollfd said{output[0], POLLIN, 0};
    for (ssize_t n = 1; !loaded(strSaid) && n > 0 && poll(&said, 1, 60000) == 1;)
        if ((n = read(output[0], szRead, sizeof(szRead))) > 0)
            strSaid.append(szRead, static_cast<size_t>(n));
    close(output[0]);
    kill(child, SIGKILL);
    int nStatus = 0;
    ASSERT_EQ(child, waitpid(child, &nStatus, 0));
    ASSERT_TRUE(loaded(strSaid)) << strSaid;
    EXPECT_TRUE(WIFSIGNALED(nStatus));

    EXPECT_EQ(earlier, StoredItemTexts());
    std::unique_ptr<StateProcessingEngine> pEngine = Load("CacheTable", false);
    StateActionListType* pItems = List(pEngine.get(), "Sale", "ITEM");
    ASSERT_NE(nullptr, pItems);
    pEngine->LoadCachedActionItems(State(pEngine.get(), "Sale"), pItems, "");
    const std::vector<std::string> vItems = ListXML(pItems);
    ASSERT_EQ(3u, vItems.size());
    EXPECT_NE(std::string::npos, vItems[0].find("<Value>one</Value>")) << vItems[0];
}
