// A state client with database support, on a real SQLite database through ODBC with the
// lane's own query document and schema script: a fresh start stores its table into the
// cache, and a restart whose reload test allows it runs the same table from the cache.
#include <filesystem>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "ConfigTracker.h"
#include "FrameworkLoader.h"
#include "LaneDataSource.h"
#include "StateClientFixture.h"

namespace
{

typedef std::vector<std::string> TagList;

class StateCacheClientTest : public StateClientTest
{
protected:
    void SetUp() override
    {
        StateClientTest::SetUp();
        FrameworkLoader::EnableDBSupport(true);
        ASSERT_TRUE(LaneDataSource::Define(m_root)) << "the SQLite ODBC driver is not installed";
        ASSERT_EQ("", LaneDataSource::RunScript(LaneDataSource::ReadText(std::string(LANE_CONFIG_DIR) + "/StateActionCache.sql")));
        std::filesystem::copy_file(std::string(LANE_CONFIG_DIR) + "/DBConfig.xml", m_root / "Config" / "DBConfig.xml");
        m_extraConfigs["DBConfig"] = {"..\\Config\\DBConfig.xml"};
        m_extraConfigs["CacheFlowTable"] = {"..\\Config\\CacheFlowTable.xml"};
    }

    // Stops the running tree and starts it again with a fresh log.
    StateProcessingClient* Restart()
    {
        StopTree();
        ConfigTracker::ReleaseConfigTracker();
        FactoryBase::ReleaseFactoryConfigBase();
        RecordingLog::Clear();
        m_nSeen = 0;
        m_pOptions->m_values.erase("HaveOptionsChanged");
        return StartClient("LoadConfigCache.xml");
    }

    // The calls of one run: the start, a list of three in a cached state, a move to a state
    // that is not cached, and back.
    TagList Run(StateProcessingClient* pClient)
    {
        TagList vAll;
        for (const TagList& vEvents : std::vector<TagList>{{}, {"GO"}, {"MOVE"}, {"BACK"}, {"GO"}})
        {
            const TagList vTags = Post(pClient, vEvents);
            vAll.insert(vAll.end(), vTags.begin(), vTags.end());
            vAll.push_back("|");
        }
        return vAll;
    }

    // Read through the lookup's own lock: the client's thread reads the options as it loads.
    std::string OptionsChanged()
    {
        zelkString strValue, strSource;
        return m_pOptions->GetStringValue("HaveOptionsChanged", strValue, strSource) ? strValue.c_str() : "";
    }
};

} // namespace

TEST_F(StateCacheClientTest, ARestartFromTheCacheMakesTheSameCallsAsTheFreshRun)
{
    StateProcessingClient* pClient = StartClient("LoadConfigCache.xml");
    ASSERT_NE(nullptr, pClient);
    const TagList vFresh = Run(pClient);
    EXPECT_EQ((TagList{"pre-Idle", "auto-Idle", "post-Idle", "|", "pre-Idle", "go-1", "go-2", "go-3", "post-Idle", "|"}),
              TagList(vFresh.begin(), vFresh.begin() + 10));

    ASSERT_EQ("", LaneDataSource::RunSQL("UPDATE StateCacheControl SET ReloadRequired = 0"));
    // The cached start must not need the table's configuration.
    std::filesystem::remove(m_root / "Config" / "CacheFlowTable.xml");
    pClient = Restart();
    ASSERT_NE(nullptr, pClient);
    EXPECT_EQ(vFresh, Run(pClient));
}

TEST_F(StateCacheClientTest, OnlyAFreshLoadSetsHaveOptionsChanged)
{
    StateProcessingClient* pFirst = StartClient("LoadConfigCache.xml");
    ASSERT_NE(nullptr, pFirst);
    // Once the start pass has run, the table was loaded.
    Post(pFirst, {});
    EXPECT_EQ("true", OptionsChanged());
    struct Case
    {
        const char* szSQL; // what the reload test then finds
        const char* szExpected;
    } cases[] = {{"UPDATE StateCacheControl SET ReloadRequired = 0", ""},
                 {"UPDATE StateCacheControl SET ReloadRequired = 2", "true"},
                 // No answer at all: the query fails.
                 {"DROP TABLE StateCacheControl", "true"}};
    for (const Case& c : cases)
    {
        ASSERT_EQ("", LaneDataSource::RunSQL(c.szSQL));
        StateProcessingClient* pClient = Restart();
        ASSERT_NE(nullptr, pClient) << c.szSQL;
        EXPECT_EQ((TagList{"pre-Idle", "auto-Idle", "post-Idle"}), Post(pClient, {})) << c.szSQL;
        EXPECT_EQ(c.szExpected, OptionsChanged()) << c.szSQL;
    }
}

// Mended: removing a table definition left its action rows, so a cached start after a
// fresh one rebuilt triggers the configuration no longer has. A fresh start now forgets
// every row of the table before it caches the current configuration.
TEST_F(StateCacheClientTest, ACachedStartNeverRunsATriggerGoneFromTheConfiguration)
{
    StateProcessingClient* pClient = StartClient("LoadConfigCache.xml");
    ASSERT_NE(nullptr, pClient);
    EXPECT_EQ((TagList{"pre-Idle", "go-1", "go-2", "go-3", "post-Idle"}), (Post(pClient, {}), Post(pClient, {"GO"})));

    const std::filesystem::path table = m_root / "Config" / "CacheFlowTable.xml";
    std::string strTable = LaneDataSource::ReadText(table.string());
    const size_t nGo = strTable.find("Trigger=\"GO\"");
    ASSERT_NE(std::string::npos, nGo);
    strTable.replace(nGo, 12, "Trigger=\"GX\"");
    WriteFile(table, strTable);
    pClient = Restart();
    ASSERT_NE(nullptr, pClient);
    Post(pClient, {});

    ASSERT_EQ("", LaneDataSource::RunSQL("UPDATE StateCacheControl SET ReloadRequired = 0"));
    // The cached start must not need the table's configuration.
    std::filesystem::remove(table);
    pClient = Restart();
    ASSERT_NE(nullptr, pClient);
    // Once the start pass has run, the table was loaded (from the cache: no options changed).
    Post(pClient, {});
    EXPECT_EQ("", OptionsChanged()) << "the start is not from the cache";
    EXPECT_EQ((TagList{"pre-Idle", "post-Idle"}), Post(pClient, {"GO"}));
    EXPECT_EQ((TagList{"pre-Idle", "go-1", "go-2", "go-3", "post-Idle"}), Post(pClient, {"GX"}));
}
