// The frame of the database tests: a fresh SQLite file behind the data source "Lane",
// defined in ini files of the test's own temporary tree; the query document "DBConfig"
// and the option definitions served by the test configuration loader; and an installed
// system option store holding the two SQL-state lists.
#pragma once

#include <cstdlib>
#include <fstream>
#include <memory>
#include <sstream>
#include <string>

#include <gtest/gtest.h>

#include "CapturedOutput.h"
#include "DBAccessBase.h"
#include "SqliteOdbcDriver.h"
#include "Torvik.h"
#include "TrackedConfigFixture.h"

class LaneDatabaseFixture : public TrackedConfigFixture
{
protected:
    void SetUp() override
    {
        TrackedConfigFixture::SetUp();
        const std::string strDriver = FindSqliteOdbcDriver();
        ASSERT_FALSE(strDriver.empty()) << "the SQLite ODBC driver is not installed";
        const std::string strFolder = m_root.string();
        WriteFile("odbcinst.ini", "[LaneSQLite3]\nDriver=" + strDriver + "\n");
        WriteFile("odbc.ini", "[" + std::string(DBAccessBase::LANE_STORE_DB) + "]\nDriver=LaneSQLite3\nDatabase=" +
                                  strFolder + "/lane.db\nTimeout=5000\n");
        // Read by the driver manager at each new environment of this process.
        setenv("ODBCSYSINI", strFolder.c_str(), 1);
        setenv("ODBCINI", (strFolder + "/odbc.ini").c_str(), 1);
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
    static void RunSQL(const std::string& strSQL)
    {
        DBAccessBase db;
        ASSERT_TRUE(db.OpenConnection(DBAccessBase::LANE_STORE_DB, "", "")) << db.GetLastError();
        ASSERT_TRUE(db.PrepareStatement(strSQL.c_str())) << db.GetLastError();
        ASSERT_TRUE(db.Execute()) << strSQL << ": " << db.GetLastError();
    }

    // A file of the shipped lane configuration (Config/Lane), as text.
    static std::string ReadLaneConfig(const char* szName)
    {
        std::ifstream in(std::string(LANE_CONFIG_DIR) + "/" + szName);
        std::stringstream text;
        text << in.rdbuf();
        return text.str();
    }

    // Runs a schema script statement by statement: each ends on a line holding ";", and
    // lines starting with "--" are comments.
    static void RunSQLScript(const std::string& strScript)
    {
        std::string strStatement;
        std::istringstream lines(strScript);
        for (std::string strLine; std::getline(lines, strLine);)
        {
            if (strLine.rfind("--", 0) == 0)
                continue;
            strStatement += strLine + "\n";
            if (strLine.find(';') != std::string::npos)
            {
                RunSQL(strStatement);
                strStatement.clear();
            }
        }
    }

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

private:
    void WriteFile(const std::string& strName, const std::string& strText)
    {
        std::ofstream out(m_root / strName);
        out << strText;
    }
};
