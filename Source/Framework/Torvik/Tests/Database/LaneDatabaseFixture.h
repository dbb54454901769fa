// The frame of the database tests: a fresh SQLite file behind the data source "Lane",
// defined in ini files of the test's own temporary tree; the query document "DBConfig"
// and the option definitions served by the test configuration loader; and an installed
// system option store holding the two SQL-state lists.
#pragma once

#include <memory>
#include <string>

#include <gtest/gtest.h>

#include "CapturedOutput.h"
#include "DBAccessBase.h"
#include "LaneDataSource.h"
#include "Torvik.h"
#include "TrackedConfigFixture.h"

class LaneDatabaseFixture : public TrackedConfigFixture
{
protected:
    void SetUp() override
    {
        TrackedConfigFixture::SetUp();
        ASSERT_TRUE(LaneDataSource::Define(m_root)) << "the SQLite ODBC driver is not installed";
    }

    void TearDown() override
    {
        Torvik::ReleaseSystemConfigOptions();
        TrackedConfigFixture::TearDown();
    }

    // Serves the query document (the <DBData> entries given) and installs an option store
    // whose two SQL-state lists hold the texts given.
    void ServeQueries(const std::string& strQueries, const std::string& strDisconnectList = "",
                      const std::string& strDamagedList = "")
    {
        ServeConfigs({{"DBConfig", "<TarviaDBConfig>" + strQueries + "</TarviaDBConfig>"},
                      {"ConfigurationDefinition",
                       DefinitionDocument(Definition("DBDisconnectSQLStateList", "string", "") +
                                          Definition("DBDamagedSQLStateList", "string", ""))}});
        std::unique_ptr<ProbeStore> pStore = TrackedStore();
        ASSERT_NE(nullptr, pStore);
        Torvik::SetSystemConfigOptions(pStore.release());
        SetOption("DBDisconnectSQLStateList", strDisconnectList);
        SetOption("DBDamagedSQLStateList", strDamagedList);
    }

    static void SetOption(const char* szName, const std::string& strValue)
    {
        ValueLookupBase* pStore = Torvik::GetSystemConfigOptions();
        ASSERT_NE(nullptr, pStore);
        CapturedOutputOf([&]() { ASSERT_TRUE(pStore->SetStringValue(szName, strValue)) << szName; });
    }

    // One statement on a connection of its own.
    static void RunSQL(const std::string& strSQL) { ASSERT_EQ("", LaneDataSource::RunSQL(strSQL)); }

    // A file of the shipped lane configuration (Config/Lane), as text.
    static std::string ReadLaneConfig(const char* szName)
    {
        return LaneDataSource::ReadText(std::string(LANE_CONFIG_DIR) + "/" + szName);
    }

    // Runs a schema script (see LaneDataSource::RunScript).
    static void RunSQLScript(const std::string& strScript) { ASSERT_EQ("", LaneDataSource::RunScript(strScript)); }

    // One <DBData> entry.
    static std::string Query(const std::string& strName, const std::string& strType, const std::string& strSQL,
                             const std::string& strParameters, const std::string& strMore = "")
    {
        return "<DBData Name='" + strName + "'><SQLQuery>" + strSQL + "</SQLQuery><QueryType>" + strType +
               "</QueryType>" + strMore + strParameters + "</DBData>";
    }

    // One <Parameters> entry.
    static std::string Parm(const std::string& strName, const std::string& strType, const std::string& strDirection,
                            int nIndex, int nDataSize = 0)
    {
        return "<Parameters Name='" + strName + "'><Type>" + strType + "</Type><Direction>" + strDirection +
               "</Direction><DataSize>" + std::to_string(nDataSize) + "</DataSize><Index>" + std::to_string(nIndex) +
               "</Index></Parameters>";
    }
};
