// The database option source: a SQLite file behind the data source "Lane", defined in
// ini files of the test's own, read by the framework loader before the option files.
#include <cstdlib>
#include <string>

#include <gtest/gtest.h>

#include "DBAccessBase.h"
#include "FrameworkDBOptionsLoader.h"
#include "FrameworkLoader.h"
#include "LoaderTreeFixture.h"
#include "SqliteOdbcDriver.h"
#include "Torvik.h"

namespace
{

class DBLoaderProbe : public FrameworkLoader
{
public:
    using FrameworkLoader::FrameworkLoader;
    FrameworkDBOptionsLoader* DBLoader() { return m_dbOptionsLoader.get(); }
};


class DBOptionsLoaderTest : public LoaderTreeFixture
{
protected:
    void SetUp() override
    {
        LoaderTreeFixture::SetUp();
        const std::string strDriver = FindSqliteOdbcDriver();
        ASSERT_FALSE(strDriver.empty()) << "the SQLite ODBC driver is not installed";
        const std::string strFolder = m_root.string();
        Write("odbcinst.ini", "[LaneSQLite3]\nDriver=" + strDriver + "\n");
        Write("odbc.ini", "[Lane]\nDriver=LaneSQLite3\nDatabase=" + strFolder + "/lane.db\nTimeout=5000\n");
        // Read by the driver manager at each new environment of this process.
        setenv("ODBCSYSINI", strFolder.c_str(), 1);
        setenv("ODBCINI", (strFolder + "/odbc.ini").c_str(), 1);
    }

    void Run(DBAccessBase& db, const std::string& strSQL)
    {
        ASSERT_TRUE(db.PrepareStatement(strSQL.c_str())) << db.GetLastError();
        ASSERT_TRUE(db.Execute()) << strSQL << ": " << db.GetLastError();
    }

    // The option tables; both carry STORE_NUM.
    void CreateTables(DBAccessBase& db)
    {
        ASSERT_TRUE(db.OpenConnection("Lane", "", "")) << db.GetLastError();
        Run(db, "CREATE TABLE X_OPTION_LEVELS (STORE_NUM INTEGER, OPTION_LEVEL VARCHAR(64), OPTION_ORDER INTEGER)");
        Run(db, "CREATE TABLE X_OPTION_LIST (STORE_NUM INTEGER, LANE_NUMBER INTEGER, OPTION_LEVEL VARCHAR(64), "
                "OPTION_DATA BLOB)");
        Run(db, "INSERT INTO X_OPTION_LEVELS VALUES (12, 'Chain', 1), (12, 'Region', 2)");
    }

    void AddRow(DBAccessBase& db, int nStore, int nLane, const char* szLevel, const std::string& strDocument)
    {
        Run(db, "INSERT INTO X_OPTION_LIST VALUES (" + std::to_string(nStore) + ", " + std::to_string(nLane) + ", '" +
                    szLevel + "', '" + strDocument + "')");
    }

    static std::string Doc(const std::string& strColor, const std::string& strExtra = "")
    {
        return Options(Option("Color", strColor) + strExtra);
    }
};

} // namespace

TEST_F(DBOptionsLoaderTest, LaneRowsWinOverStoreRowsAndFilesWinOverBoth)
{
    Write("SystemConfig.ini", "[SystemConfig]\nSTORE_NUM=12\nPESKIDENTIFIER=3\n");
    {
        DBAccessBase db;
        CreateTables(db);
        // Store-wide rows in both orders, the lane's own, and rows of other lanes and stores.
        AddRow(db, 12, 0, "Region", Doc("region", Option("Order", "region") + Option("Shape", "round")));
        AddRow(db, 12, 0, "Chain", Doc("chain", Option("Order", "chain") + Option("Size", "chain")));
        AddRow(db, 12, 3, "Chain", Doc("lane"));
        AddRow(db, 12, 4, "Chain", Doc("other-lane"));
        AddRow(db, 13, 3, "Chain", Doc("other-store"));
        AddRow(db, 12, 3, "Region", std::string(70000, 'x'));
    }
    Write("Shared/TarviaConfigurationLoadList.dat", "LANE:lane.xml\n");
    Write("Config/Personalizations/lane.xml", Options(Option("Shape", "square")));
    WriteConfiguration();

    testing::internal::CaptureStdout();
    {
        DBLoaderProbe loader(ConfigDir(), false, nullptr, true);
        const std::string strOut = testing::internal::GetCapturedStdout();
        EXPECT_NE(std::string::npos, strOut.find("Lane Options loader Initialized: laneid = 3 \n")) << strOut;
        EXPECT_TRUE(FrameworkLoader::DBSupportEnabled());

        FrameworkDBOptionsLoader* pDB = loader.DBLoader();
        ASSERT_NE(nullptr, pDB);
        EXPECT_NE(std::string::npos, pDB->GetOptionLookupQuery().find("list.STORE_NUM = 12 AND (list.LANE_NUMBER = 3 "));
        const std::vector<zelkString> messages = pDB->GetStartupMessages();
        int nProcessed = 0;
        bool bSkipped = false;
        for (const zelkString& strMessage : messages)
        {
            nProcessed += strMessage.rfind("Processing Config Entry; Length = ", 0) == 0;
            bSkipped = bSkipped || (strMessage.find("OPTION_LEVEL 'Region') skipped: its OPTION_DATA is longer than "
                                                    "65535 bytes.") != std::string::npos);
        }
        EXPECT_EQ(3, nProcessed);
        EXPECT_TRUE(bSkipped);

        EXPECT_EQ("lane", StoreValue("Color"));
        EXPECT_EQ("region", StoreValue("Order"));
        EXPECT_EQ("chain", StoreValue("Size"));
        EXPECT_EQ("square", StoreValue("Shape"));
        EXPECT_EQ("Linux", StoreValue("OperatingSystem"));
    }
}

TEST_F(DBOptionsLoaderTest, WithoutSettingsOrRowsTheFilesAloneLoad)
{
    {
        DBAccessBase db;
        CreateTables(db);
    }
    WriteConfiguration();
    Write("Shared/TarviaConfigurationLoadList.dat", "SHARED:store.xml\n");
    Write("Shared/Personalizations/store.xml", Options(Option("Color", "file")));
    testing::internal::CaptureStdout();
    DBLoaderProbe loader(ConfigDir(), false, nullptr, true);
    const std::string strOut = testing::internal::GetCapturedStdout();
    EXPECT_NE(std::string::npos, strOut.find("laneid = 999 \n")) << strOut;
    EXPECT_NE(std::string::npos, loader.DBLoader()->GetOptionLookupQuery().find("list.STORE_NUM = 0 AND"));
    EXPECT_EQ("file", StoreValue("Color"));
}
