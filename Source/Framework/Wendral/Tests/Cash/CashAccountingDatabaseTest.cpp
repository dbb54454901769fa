// The cash accounting entry's way out in a running lane tree: the cash device thread with
// the lane's cash templates, and a database interface thread "LaneDatabase" beside it on a
// fresh SQLite file behind the data source "Lane". The cash machine stores each entry in
// its working data and runs the templates' "AddCashAccountingInfo" action, a database
// request of the utility worker; the entries are read back from the table.
#include <gtest/gtest.h>

#include <filesystem>
#include <map>
#include <string>
#include <vector>

#include "CashDeviceManager.h"
#include "CashMachineFixture.h"
#include "DBAccessBase.h"
#include "Database/LaneDataSource.h"
#include "StateDeviceThread.h"
#include "SystemFactoryConfig.h"
#include "TestCashDevice.h"
#include "TestDevice.h"

namespace
{

namespace fs = std::filesystem;

// Arguments go into the XML as they are, without escaping, so they must not contain characters
// such as an ampersand or a less-than sign. An empty szInit, as for the clock thread, still gives
// an InitializeString element, only with nothing in it.
std::string AccountingChild(const char* szName, const char* szLibrary, const char* szCreator, const char* szInit,
                            const char* szSubSystem)
{
    return std::string("<ChildThread UniqueName=\"") + szName + "\"><LibraryPath>..\\Bin\\" + szLibrary +
           "</LibraryPath><ComponentClassFactory>" + szCreator + "</ComponentClassFactory><InitializeString>" +
           szInit + "</InitializeString><SubSystemName>" + szSubSystem + "</SubSystemName></ChildThread>";
}

// Parameters are declared in the order of the vector, with an empty default value. An empty vector
// gives an empty Parameters element, as for "EnableDb" and "Close".
std::string AccountingHandler(const char* szId, const char* szClass, const char* szMethod,
                              const std::vector<std::pair<const char*, const char*>>& vParameters)
{
    std::string strHandler = std::string("<ActionHandler ActionID=\"") + szId + "\"><ClassName>" + szClass +
                             "</ClassName><Method>" + szMethod + "</Method><Parameters>";
    for (const auto& parameter : vParameters)
        strHandler += std::string("<Parameter Name=\"") + parameter.first + "\"><DataType>" + parameter.second +
                      "</DataType><DefaultValue></DefaultValue></Parameter>";
    return strHandler + "</Parameters></ActionHandler>";
}

// The entries of the table, in their order.
std::vector<std::string> AccountingRows()
{
    // A failed connect, prepare or execute gives an empty list, not a test failure, so a caller
    // can poll this function while the lane is still writing. Each call opens a connection of its
    // own.
    std::vector<std::string> vRows;
    DBAccessBase reader;
    if (!reader.OpenConnection(DBAccessBase::LANE_STORE_DB, "", "") ||
        !reader.PrepareStatement("SELECT CAST(entry AS TEXT) FROM CashAccounting ORDER BY id"))
        return vRows;
    char szEntry[2048] = {};
    SQLLEN nIndicator = 0;
    // The column is tied to szEntry and nIndicator, so both must outlive the fetch loop. Each
    // fetched row overwrites them, which is why the loop copies the text out before it asks for
    // the next row.
    reader.BindColumn(false, SQL_C_CHAR, SQL_VARCHAR, szEntry, sizeof(szEntry), 1, &nIndicator);
    if (!reader.Execute())
        return vRows;
    // ODBC reports a NULL column by a negative indicator. NULL and empty entries therefore both
    // become an empty string, and still count as a row.
    while (reader.RetrieveNext())
        vRows.emplace_back(nIndicator > 0 ? std::string(szEntry, static_cast<size_t>(nIndicator)) : std::string());
    return vRows;
}

class CashAccountingDatabaseTest : public ThreadTreeTesting::ThreadTreeTest
{
protected:
    void SetUp() override
    {
        ThreadTreeTest::SetUp();
        DeviceLog::Clear();
        // A fatal failure in SetUp makes gtest skip the test body, so without the driver the test
        // ends here with this message and no lane is started.
        ASSERT_TRUE(LaneDataSource::Define(m_root)) << "the SQLite ODBC driver is not installed";
        // SQLite assigns the id itself when an insert leaves it out, as the lane's query does, so
        // ordering by id gives the order of insertion. The table has to exist before the lane
        // sends its first insert.
        ASSERT_EQ("", LaneDataSource::RunSQL("CREATE TABLE CashAccounting (id INTEGER PRIMARY KEY, entry TEXT)"));
    }

    void TearDown() override
    {
        ThreadTreeTest::TearDown();
        // The factory configuration is set through a static call in StartLane and would outlive
        // the test, so it is released here, after the base has finished its own tear-down.
        FactoryBase::ReleaseFactoryConfigBase();
    }

    // Writes the configuration, installs the loader and the factories, then starts the tree and
    // waits for its devices. The names in the texts must agree with one another, because the parts
    // find each other by them. The function has to return void for the ASSERT macros to be usable
    // in it.
    void StartLane()
    {
        const fs::path data = fs::path(LANE_TEST_DATA_DIR) / "cash";
        // copy_file throws when the target exists, so the Config directory must not hold these
        // files yet. The lane works on copies; the second is renamed to the path its container
        // loads from.
        fs::copy_file(data / "CashMachineTemplates.xml", m_root / "Config" / "CashMachineTemplates.xml");
        fs::copy_file(data / "CashActivityReport.xml", m_root / "Config" / "PersistedCashData.xml");
        // The first list holds the three threads under "Top", the second the storage containers of
        // the thread "Cash". The initialize strings lead on to other texts: "CashMachine" is a
        // device entry and "DBThread" a configuration name. CashDevicesData has no load path,
        // unlike the other two containers.
        const std::string strLoad =
            "<LoadConfig><ThreadChildList UniqueName=\"Top\">" +
            AccountingChild("Clock", "torvik.dll", "CreateNewTimerThread", "", "Cash") +
            AccountingChild("Cash", "wendral.dll", "CreateNewStateDeviceThread", "CashMachine", "Cash") +
            AccountingChild("LaneDatabase", "torvik.dll", "CreateNewDBInterfaceThread", "DBThread", "Database") +
            "</ThreadChildList><ThreadChildList UniqueName=\"Cash\">"
            "<DataStorageContainer><StorageName>CashDevicesData</StorageName></DataStorageContainer>"
            "<DataStorageContainer><StorageName>PersistedCashData</StorageName>"
            "<LoadPath>..\\Config\\PersistedCashData.xml</LoadPath>"
            "<PersistenceModel>Automatic</PersistenceModel></DataStorageContainer>"
            "<DataStorageContainer><StorageName>CashMachineTemplates</StorageName>"
            "<LoadPath>..\\Config\\CashMachineTemplates.xml</LoadPath><ReadOnly>true</ReadOnly>"
            "</DataStorageContainer></ThreadChildList></LoadConfig>";
        const std::string strDevices = "<DeviceConfig><DeviceEntry name=\"CashMachine\"><FactoryName>WendralFactory"
                                       "</FactoryName><FactoryMethod>GetNewCashDeviceManager</FactoryMethod>"
                                       "<InitializeString>CashTable</InitializeString></DeviceEntry>"
                                       "<DeviceEntry name=\"CoinInEntry\"><FactoryName>TestCashDeviceFactory"
                                       "</FactoryName><FactoryMethod>GetNewTestCoinAcceptor</FactoryMethod>"
                                       "<InitializeString></InitializeString></DeviceEntry></DeviceConfig>";
        // The action IDs are what the state table's items refer to. That table uses "Rec",
        // "EnableDb" and "Close"; "CashAccountingToDatabase" is the handler that leads to the
        // utility worker's IssueDBRequest. The class "CoinIn" is tied to the device entry
        // "CoinInEntry", and "CashManager" to the root device.
        const std::string strActions =
            "<StateActionDef><ActionMap>" + AccountingHandler("Rec", "CoinIn", "Record", {{"Tag", "STRING"}}) +
            AccountingHandler("EnableDb", "CashManager", "EnableDatabaseThreadSupport", {}) +
            AccountingHandler("Close", "CashManager", "ShutdownDevices", {}) +
            AccountingHandler("CashAccountingToDatabase", "Utility", "IssueDBRequest",
                              {{"ThreadId", "STRING"},
                               {"RequestType", "STRING"},
                               {"RequestID", "STRING"},
                               {"ResponseContainer", "TYPEDDATA"},
                               {"DefaultData", "XMLDATA"}}) +
            "</ActionMap><ClassFactory>"
            "<Class><ClassName>CashManager</ClassName><ClassFactoryName>ROOT_DEVICE</ClassFactoryName>"
            "<FactoryLoaderName></FactoryLoaderName></Class>"
            "<Class><ClassName>CoinIn</ClassName><ClassFactoryName>CoinInEntry</ClassFactoryName>"
            "<FactoryLoaderName></FactoryLoaderName></Class>"
            "<Class><ClassName>Utility</ClassName><ClassFactoryName>CreateUtilityWorkerBase</ClassFactoryName>"
            "<FactoryLoaderName>QuessaFactory</FactoryLoaderName></Class>"
            "</ClassFactory></StateActionDef>";
        // Empty data leaves the ActionData element out altogether: Item(1, "EnableDb", "") gives
        // an item with index 1 and its action reference alone.
        auto Item = [](int nIndex, const char* szRef, const std::string& strData) {
            return "<ActionItem Index=\"" + std::to_string(nIndex) + "\"><ActionRef>" + szRef + "</ActionRef>" +
                   (strData.empty() ? "" : "<ActionData>" + strData + "</ActionData>") + "</ActionItem>";
        };
        // One state without transitions, so the same triggers can be posted again and again. SYNC
        // has no part in the accounting; its "sync" tag produces the log line that Serve waits
        // for.
        const std::string strTable =
            "<StateProcessingRoot><StateTable Name=\"CashTable\" ActionMap=\"CashActions\" InitialState=\"CMC_IDLE\" "
            "TriggerFilterName=\"CashFilters\"><State Name=\"CMC_IDLE\"><StateTriggers>"
            "<StateAction Trigger=\"SYNC\">" +
            Item(1, "Rec", "<Data Name=\"Tag\"><Value>sync</Value></Data>") +
            "</StateAction><StateAction Trigger=\"DB_ON\">" + Item(1, "EnableDb", "") +
            "</StateAction><StateAction Trigger=\"CLOSE\">" + Item(1, "Close", "") +
            "</StateAction></StateTriggers></State></StateTable></StateProcessingRoot>";
        // The interface name "CashAccountingLogEntry" returns in the container path that the test
        // reads at its end. Its DBConfig value "addCashEntry" must match the name of the query
        // below.
        const std::string strDBThread =
            "<DBManagerThreadConfig><DBInterfaceList><DBInterface Name=\"CashAccountingLogEntry\">"
            "<DBConfig>addCashEntry</DBConfig></DBInterface></DBInterfaceList></DBManagerThreadConfig>";
        // The single parameter has index 1, for the one question mark in the insert. Its data size
        // of 2000 stays below the 2048 bytes of the buffer that AccountingRows reads into.
        const std::string strQueries =
            "<TarviaDBConfig><DBData Name='addCashEntry'><SQLQuery>INSERT INTO CashAccounting (entry) VALUES (?)"
            "</SQLQuery><QueryType>INPUT</QueryType><Parameters Name='entry'><Type>XML</Type><Direction></Direction>"
            "<DataSize>2000</DataSize><Index>1</Index></Parameters></DBData></TarviaDBConfig>";
        // The key serves twice, as the file name and as the name the configuration is asked for:
        // "CashTable" is written to CashTable.xml in Config and registered under "CashTable". The
        // two copied files are not listed, since their containers name a load path.
        std::map<std::string, std::string> texts{
            {"LoadConfig", strLoad},
            {"FactoryConfig", CashTesting::CashFactoryConfigText()},
            {"DeviceConfig", strDevices},
            {"CashActions", strActions},
            {"CashTable", strTable},
            {"CashFilters", "<StateTriggerFilterDef><TriggerFilters/></StateTriggerFilterDef>"},
            {"CashDevices", "<CashDevices/>"},
            {"DBThread", strDBThread},
            {"DBConfig", strQueries},
        };
        std::map<std::string, std::vector<std::string>> configs;
        for (const auto& text : texts)
        {
            WriteFile(m_root / "Config" / (text.first + ".xml"), text.second);
            configs[text.first] = {"..\\Config\\" + text.first + ".xml"};
        }
        // The loader comes first because the factory map is then initialized by a configuration
        // name, not a path. The map is made global only once that has succeeded, and before the
        // tree starts.
        StructuralConfigLoader::SetConfigLoader(new ThreadTreeTesting::FileConfigLoader(configs));
        SystemFactoryConfig* pMap = new SystemFactoryConfig();
        ASSERT_TRUE(pMap->Initialize("FactoryConfig"));
        FactoryBase::SetFactoryConfigBase(pMap);
        ASSERT_NE(nullptr, StartTreeAndWait());
        // The cast gives null both for a thread that is not found and for one of another type, so
        // the one check below covers both.
        m_pCash = dynamic_cast<StateDeviceThread*>(m_pRoot->FindDecendentThreadByUniqueName("Cash"));
        ASSERT_NE(nullptr, m_pCash);
        // The tree being up does not yet mean that the cash devices are initialized, so triggers
        // wait for this log line. SetUp cleared the log, so a line from an earlier test cannot
        // satisfy the wait.
        ASSERT_TRUE(DeviceLog::WaitFor("CashInit(CoinIn)", ThreadTestSupport::kSoon));
    }

    // Posts the trigger and waits until the SYNC behind it was served.
    void Serve(const char* szTrigger)
    {
        // Without clearing, the "sync" line of the previous call would end the wait at once. The
        // wait shows what the cash thread has served; the row is written by another thread and may
        // come later.
        DeviceLog::Clear();
        m_pCash->PostMessage(NewPacket(szTrigger), false);
        m_pCash->PostMessage(NewPacket("SYNC"), false);
        ASSERT_TRUE(DeviceLog::WaitFor("CashRecord(CoinIn,sync)", ThreadTestSupport::kSoon));
    }

    // Null until StartLane has found the thread in the tree; the fixture does not delete it.
    StateDeviceThread* m_pCash = nullptr;
};

} // namespace

TEST_F(CashAccountingDatabaseTest, EachAccountingEntryOfTheCashMachineIsWrittenToTheDatabase)
{
    StartLane();
    // Without database support the entry is skipped.
    Serve("CLOSE");
    Serve("DB_ON");
    Serve("CLOSE");
    Serve("CLOSE");
    // Serve does not wait for the database thread, so the table is polled. Asking for at least two
    // lets a surplus row end the wait too, and the exact count below then reports it. Three CLOSE
    // triggers are served, but the first precedes DB_ON, which leaves two rows.
    ASSERT_TRUE(ThreadTestSupport::WaitUntil([] { return AccountingRows().size() >= 2; }));
    const std::vector<std::string> vRows = AccountingRows();
    ASSERT_EQ(2u, vRows.size());
    for (const std::string& strRow : vRows)
    {
        EXPECT_NE(std::string::npos, strRow.find("<Key>CASH_SEQ_TOKEN_CLOSE_LANE</Key>")) << strRow;
        EXPECT_NE(std::string::npos, strRow.find("<Parm>CMC_IDLE</Parm>")) << strRow;
    }
    // The working data is checked as well as the table: the entry's key is still there after the
    // requests have been served.
    EXPECT_EQ("CASH_SEQ_TOKEN_CLOSE_LANE",
              std::string(m_pCash->GetContainerStringValue(
                                     "CashDevicesData", "//CashDevicesData/DBRequestData/CashAccountingLogEntry/Key")
                              .c_str()));
}
