/*
 * Runs DBAccessBase against a real SQLite file through the ODBC driver manager. The fixture writes
 * the driver and data source definitions once, before the process makes its first connection, and
 * deletes the database file before each test, so a test creates the tables it needs. Results are
 * judged by return values, by the text of GetLastError, which is emptied by reading it, and often
 * by a row count over a separate connection, which sees committed rows only. Tests of locks and
 * transactions switch auto-commit off on the raw connection handle, and attached objects borrow
 * the handles of an owner that has to outlive their use.
 */
#include "DBAccessBase.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <regex>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include <dlfcn.h>
#include <glob.h>

#include "ScratchFolder.h"

namespace
{

const char* const kDSN = "LaneTest";
// The same database with a lock wait short enough to wait out in a test.
const char* const kShortWaitDSN = "LaneTestShortWait";
// Written into the data source as its Timeout and used again as the bound for the measured waits,
// so both change together.
const int kShortWaitMs = 300;

// The SQLite ODBC driver, wherever this machine's ODBC drivers live.
std::string FindSqliteDriver()
{
    // Tried in this order, and the first pattern with a match wins. The star stands for the folder
    // that some distributions name after the machine's architecture.
    const char* patterns[] = {
        "/usr/lib/*/odbc/libsqlite3odbc.so", "/usr/lib/odbc/libsqlite3odbc.so",
        "/usr/lib64/odbc/libsqlite3odbc.so", "/usr/local/lib/odbc/libsqlite3odbc.so",
        "/usr/lib/*/libsqlite3odbc.so",      "/usr/lib64/libsqlite3odbc.so",
    };
    for (const char* pattern : patterns)
    {
        glob_t found;
        std::string path;
        if (glob(pattern, 0, nullptr, &found) == 0 && found.gl_pathc > 0)
            path = found.gl_pathv[0];
        // The path was copied into a string above, because this frees the list that gl_pathv
        // points into.
        globfree(&found);
        if (!path.empty())
            return path;
    }
    // An empty path makes the suite's set-up fail with a message that names the driver.
    return "";
}

// getline drops the line ends, so a final newline adds no empty line: "a\nb\n" gives two lines.
// The diagnostics test relies on this when it counts records.
std::vector<std::string> Lines(const std::string& text)
{
    std::vector<std::string> lines;
    std::istringstream stream(text);
    for (std::string line; std::getline(stream, line);)
        lines.push_back(line);
    return lines;
}

// Switches a connection's auto-commit off. The call-level interface is linked into the
// library only, so the test finds the already loaded function by name.
SQLRETURN SwitchAutoCommitOff(SQLHANDLE hConnection)
{
    typedef SQLRETURN (*SetConnectAttrFunction)(SQLHDBC, SQLINTEGER, SQLPOINTER, SQLINTEGER);
    // RTLD_DEFAULT searches the libraries already loaded into the process. Where the name is not
    // found the result is SQL_ERROR, which callers see as a failed comparison with SQL_SUCCESS.
    auto pSetConnectAttr = reinterpret_cast<SetConnectAttrFunction>(dlsym(RTLD_DEFAULT, "SQLSetConnectAttr"));
    if (pSetConnectAttr == nullptr)
        return SQL_ERROR;
    // The attribute is an integer, so its value travels in the pointer argument itself and the
    // length of 0 plays no part.
    return pSetConnectAttr(hConnection, SQL_ATTR_AUTOCOMMIT, reinterpret_cast<SQLPOINTER>(SQL_AUTOCOMMIT_OFF), 0);
}

// Reaches the slots and handles that the access object keeps to itself.
class InspectableDBAccess : public DBAccessBase
{
public:
    using DBAccessBase::DBAccessBase;

    // The index goes to the list as it is, so a test must name a slot that exists.
    const BindColumnDataType& ParameterSlot(int nIndex) const { return m_SQLParamterList[nIndex]; }
    const BindColumnDataType& ColumnSlot(int nIndex) const { return m_SQLFetchColumnList[nIndex]; }
    SQLHANDLE Statement() const { return m_StmtHandle; }
};

// Every test works on a fresh SQLite file behind the data source "LaneTest", defined in
// ini files of this process's own temporary folder.
class DBAccessBaseTest : public ::testing::Test
{
protected:
    // Runs once for all tests of the suite; the folder and the database path are static because
    // every test shares them.
    static void SetUpTestSuite()
    {
        folder = MakeScratchFolder("dbaccess-");
        databasePath = folder + "/lane.db";

        const std::string driver = FindSqliteDriver();
        ASSERT_FALSE(driver.empty()) << "the SQLite ODBC driver (libsqliteodbc) is not installed";
        // Each stream is a temporary that closes at the end of its statement, so both ini files
        // are complete on disk before a connection can read them.
        std::ofstream(folder + "/odbcinst.ini") << "[LaneSQLite3]\n"
                                                << "Description=SQLite 3 driver for tests\n"
                                                << "Driver=" << driver << "\n";
        std::ofstream(folder + "/odbc.ini") << "[" << kDSN << "]\n"
                                            << "Driver=LaneSQLite3\n"
                                            << "Database=" << databasePath << "\n"
                                            << "Timeout=5000\n"
                                            << "[" << kShortWaitDSN << "]\n"
                                            << "Driver=LaneSQLite3\n"
                                            << "Database=" << databasePath << "\n"
                                            << "Timeout=" << kShortWaitMs << "\n";
        // Read by the driver manager at the first connection of the process.
        setenv("ODBCSYSINI", folder.c_str(), 1);
        // ODBCSYSINI names the folder that holds odbcinst.ini, while ODBCINI names the data source
        // file itself. Together they keep the tests apart from the data sources set up on the
        // machine.
        setenv("ODBCINI", (folder + "/odbc.ini").c_str(), 1);
    }

    static void TearDownTestSuite()
    {
        // The overload with an error code does not throw, so a folder that cannot be removed does
        // not fail the suite.
        std::error_code ignored;
        std::filesystem::remove_all(folder, ignored);
    }

    void SetUp() override
    {
        // A missing file is no error here, as for the first test. SQLite makes a new, empty
        // database at the same path when a connection next needs it.
        std::error_code ignored;
        std::filesystem::remove(databasePath, ignored);
    }

    // A failed ASSERT returns from this helper only; the test that called it is marked as failed
    // but runs on. The same holds for Run and CreateItems.
    static void Open(DBAccessBase& db)
    {
        ASSERT_TRUE(db.OpenConnection(kDSN, "", "")) << db.GetLastError();
    }

    // For statements without parameters whose rows, if there are any, the caller fetches with
    // RetrieveNext.
    static void Run(DBAccessBase& db, const char* szSQL)
    {
        ASSERT_TRUE(db.PrepareStatement(szSQL)) << db.GetLastError();
        ASSERT_TRUE(db.Execute()) << db.GetLastError();
    }

    // The rows of items, counted over a connection of its own.
    static int CountItems()
    {
        DBAccessBase reader;
        EXPECT_TRUE(reader.OpenConnection(kDSN, "", "")) << reader.GetLastError();
        EXPECT_TRUE(reader.PrepareStatement("SELECT COUNT(*) FROM items")) << reader.GetLastError();
        // Starts at -1 so that a query that failed cannot pass for an empty table.
        std::int32_t nCount = -1;
        SQLLEN nIndicator = 0;
        // Bound without copy, the column takes no slot: the call returns 0, the place is given as
        // column 1, and the fetch writes straight into nCount.
        EXPECT_EQ(0, reader.BindColumn(false, SQL_C_SLONG, SQL_INTEGER, &nCount, sizeof(nCount), 1, &nIndicator));
        EXPECT_TRUE(reader.Execute()) << reader.GetLastError();
        EXPECT_TRUE(reader.RetrieveNext());
        // COUNT gives exactly one row, so the second fetch must report the end.
        EXPECT_FALSE(reader.RetrieveNext());
        return nCount;
    }

    static void CreateItems(DBAccessBase& db)
    {
        // The primary key is what makes a repeated code fail, and qty and price stay NULL where an
        // insert leaves them out; later tests depend on both.
        Run(db, "CREATE TABLE items (code TEXT PRIMARY KEY, qty INTEGER, price REAL)");
    }

    static std::string folder;
    static std::string databasePath;
};

std::string DBAccessBaseTest::folder;
std::string DBAccessBaseTest::databasePath;

TEST_F(DBAccessBaseTest, RoundTripsRowsThroughBoundParametersAndColumns)
{
    InspectableDBAccess db;
    Open(db);
    CreateItems(db);

    // Copied parameters take slots 0, 1, 2 and are bound as parameters 1, 2, 3. The text
    // is passed without its terminator; its quote stays part of the value.
    ASSERT_TRUE(db.PrepareStatement("INSERT INTO items (code, qty, price) VALUES (?, ?, ?)"));
    // Spliced into the statement, this text would end the literal and add a second command. As a
    // parameter it must come back unchanged in the last row read below.
    char szTricky[] = "O'Brien'); DROP TABLE items;--";
    std::int32_t nQty = 7;
    double dPrice = 2.5;
    // With copy, the return value is the slot taken, and the slot decides the parameter's place;
    // the 0 passed as the place does not.
    EXPECT_EQ(0, db.BindParameter(true, SQL_C_CHAR, SQL_VARCHAR, SQL_PARAM_INPUT, szTricky,
                                  static_cast<SQLINTEGER>(std::strlen(szTricky)), 0, nullptr));
    EXPECT_EQ(1, db.BindParameter(true, SQL_C_SLONG, SQL_INTEGER, SQL_PARAM_INPUT, &nQty, sizeof(nQty), 0, nullptr));
    EXPECT_EQ(2, db.BindParameter(true, SQL_C_DOUBLE, SQL_DOUBLE, SQL_PARAM_INPUT, &dPrice, sizeof(dPrice), 0,
                                  nullptr));
    EXPECT_EQ(SQL_C_SLONG, db.ParameterSlot(1).cdType);
    EXPECT_EQ(SQL_INTEGER, db.ParameterSlot(1).sqlType);
    EXPECT_EQ(SQL_PARAM_INPUT, db.ParameterSlot(1).InputOutput);
    EXPECT_EQ(4, db.ParameterSlot(1).dataLen);
    nQty = 99; // copied at binding time
    ASSERT_TRUE(db.Execute()) << db.GetLastError();

    // Parameters bound without copy read the caller's buffers at each Execute.
    db.ResetColumnList();
    char szCode[32] = {};
    // SQL_NTS tells the driver to read up to the terminator at each Execute, so one binding serves
    // texts of different lengths such as "apple" and "milk".
    SQLLEN nCodeLen = SQL_NTS;
    EXPECT_EQ(0, db.BindParameter(false, SQL_C_CHAR, SQL_VARCHAR, SQL_PARAM_INPUT, szCode, sizeof(szCode), 1,
                                  &nCodeLen));
    EXPECT_EQ(0, db.BindParameter(false, SQL_C_SLONG, SQL_INTEGER, SQL_PARAM_INPUT, &nQty, sizeof(nQty), 2, nullptr));
    EXPECT_EQ(0, db.BindParameter(false, SQL_C_DOUBLE, SQL_DOUBLE, SQL_PARAM_INPUT, &dPrice, sizeof(dPrice), 3,
                                  nullptr));
    EXPECT_EQ(DBAccessBase::MAX_BOUND_SLOTS, db.GetAvailableParameterCount()) << "no slot taken";
    const struct
    {
        const char* szCode;
        std::int32_t nQty;
        double dPrice;
    } rows[] = {{"apple", 3, 0.75}, {"bread", 1, 1.95}, {"milk", 2, 1.1}};
    for (const auto& row : rows)
    {
        // Only the contents of the bound buffers change between the runs; nothing is bound or
        // prepared again.
        std::strcpy(szCode, row.szCode);
        nQty = row.nQty;
        dPrice = row.dPrice;
        ASSERT_TRUE(db.Execute()) << db.GetLastError();
    }
    // Auto-commit is still on here, so each row is already stored, and the commit must succeed
    // with no transaction left to end.
    EXPECT_TRUE(db.Commit()) << db.GetLastError();

    // Read back: two copied columns and one column in the caller's buffer.
    ASSERT_TRUE(db.PrepareStatement("SELECT code, qty, price FROM items WHERE qty >= ? ORDER BY qty"));
    std::int32_t nMinQty = 1;
    EXPECT_EQ(0, db.BindParameter(true, SQL_C_SLONG, SQL_INTEGER, SQL_PARAM_INPUT, &nMinQty, sizeof(nMinQty), 0,
                                  nullptr));
    char szColumn[64] = {};
    SQLLEN nStartLen = 0;
    std::int32_t nColumnQty = 0;
    // The guard lies directly behind the indicator, so a driver that wrote more than the
    // indicator's size would change it.
    struct
    {
        double dPrice;
        SQLLEN nIndicator;
        std::int32_t nGuard;
    } priceColumn = {0.0, 0, 0x5A5A5A5A};
    EXPECT_EQ(0, db.BindColumn(true, SQL_C_CHAR, SQL_VARCHAR, szColumn, sizeof(szColumn), 0, &nStartLen));
    EXPECT_EQ(1, db.BindColumn(true, SQL_C_SLONG, SQL_INTEGER, &nColumnQty, sizeof(nColumnQty), 0, &nStartLen));
    // The two copied columns took slots 0 and 1 and so stand for columns 1 and 2; this one names
    // its place, 3, itself.
    EXPECT_EQ(0, db.BindColumn(false, SQL_C_DOUBLE, SQL_DOUBLE, &priceColumn.dPrice, sizeof(double), 3,
                               &priceColumn.nIndicator));
    EXPECT_EQ(4, db.ColumnSlot(0).InputOutput);

    // The second pass neither prepares nor binds again: reaching the end of the rows must leave
    // the statement ready for another Execute with the same bindings.
    for (int nPass = 0; nPass < 2; ++nPass)
    {
        SCOPED_TRACE(nPass == 0 ? "first run" : "run again after the last row");
        ASSERT_TRUE(db.Execute()) << db.GetLastError();
        std::vector<std::string> fetched;
        while (db.RetrieveNext())
        {
            // The first two columns were bound with copy, so a fetched row stays in the slots
            // until GetColumnData copies it to these buffers. The price needs no such step.
            void* pCode = szColumn;
            void* pQty = &nColumnQty;
            db.GetColumnData(0, pCode);
            db.GetColumnData(1, pQty);
            // The slot keeps the length of the fetched text without its terminator, 4 for "milk",
            // although the buffer was bound with 64 bytes.
            EXPECT_EQ(static_cast<SQLLEN>(std::strlen(szColumn)), db.ColumnSlot(0).pReturnedLength);
            EXPECT_EQ(static_cast<SQLLEN>(sizeof(double)), priceColumn.nIndicator);
            EXPECT_EQ(0x5A5A5A5A, priceColumn.nGuard);
            std::ostringstream row;
            row << szColumn << "|" << nColumnQty << "|" << priceColumn.dPrice;
            fetched.push_back(row.str());
        }
        // Ordered by qty, 1, 2, 3 and 7, and not by the order of insertion, so a wrongly read
        // quantity shows up here too.
        const std::vector<std::string> expected = {"bread|1|1.95", "milk|2|1.1", "apple|3|0.75",
                                                   "O'Brien'); DROP TABLE items;--|7|2.5"};
        EXPECT_EQ(expected, fetched);
    }
    EXPECT_EQ("", std::string(db.GetLastError()));
}

// A value's own buffer bound again for each new value (as a query manager binds a request's
// values) reads the value at every execute; a statement prepared again has no bindings, so
// the same buffer is bound to it anew, and another buffer at the same place replaces it.
TEST_F(DBAccessBaseTest, ABufferBoundAgainGivesItsNewValueAlsoToAStatementPreparedAgain)
{
    DBAccessBase db;
    Open(db);
    CreateItems(db);
    Run(db, "INSERT INTO items (code, qty) VALUES ('a', 1), ('b', 2), ('c', 3)");
    std::int32_t nMinQty = 0;
    std::int32_t nCount = -1;
    SQLLEN nIndicator = 0;
    // The rows whose qty is at least the value bound; -1 when the query did not run.
    const auto count = [&](std::int32_t* pValue) {
        // Reset before each run, so that a count left from the run before cannot pass for a new
        // result.
        nCount = -1;
        EXPECT_EQ(0, db.BindParameter(false, SQL_C_SLONG, SQL_INTEGER, SQL_PARAM_INPUT, pValue, sizeof(*pValue), 1,
                                      nullptr));
        if (!db.Execute() || !db.RetrieveNext())
            return -1;
        // Only one row is fetched and the end is never reached, so the open result has to be
        // released before the statement can run again. The count is already in nCount.
        db.ReleaseQueryResults();
        return static_cast<int>(nCount);
    };
    for (int nPass = 0; nPass < 2; ++nPass)
    {
        SCOPED_TRACE(nPass == 0 ? "first statement" : "statement prepared again");
        ASSERT_TRUE(db.PrepareStatement("SELECT COUNT(*) FROM items WHERE qty >= ?")) << db.GetLastError();
        // Preparing drops the column binding as well, so it is made once for each pass and then
        // serves every run of that statement.
        ASSERT_EQ(0, db.BindColumn(false, SQL_C_SLONG, SQL_INTEGER, &nCount, sizeof(nCount), 1, &nIndicator));
        for (std::int32_t nMin : {1, 3, 2})
        {
            nMinQty = nMin;
            // The quantities are 1, 2 and 3, so at least 1 gives 3 rows, at least 2 gives 2 and at
            // least 3 gives 1, which is 4 minus the bound value.
            EXPECT_EQ(4 - nMin, count(&nMinQty)) << "at least " << nMin << ": " << db.GetLastError();
        }
        std::int32_t nOther = 3;
        // Had the old buffer stayed bound, its value of 2 would give 2 rows; the new buffer's 3
        // gives 1.
        EXPECT_EQ(1, count(&nOther)) << db.GetLastError();
        nMinQty = 1;
        // Going back to the first buffer must take effect too: 3 rows for its new value 1, and not
        // the 1 row of nOther.
        EXPECT_EQ(3, count(&nMinQty)) << db.GetLastError();
    }
}

TEST_F(DBAccessBaseTest, FailedExecuteGivesTheDiagnosticsAsLinesOfText)
{
    DBAccessBase db;
    Open(db);
    CreateItems(db);
    ASSERT_TRUE(db.PrepareStatement("INSERT INTO items (code) VALUES (?)"));
    char szCode[8] = "A";
    SQLLEN nCodeLen = SQL_NTS;
    ASSERT_EQ(0, db.BindParameter(false, SQL_C_CHAR, SQL_VARCHAR, SQL_PARAM_INPUT, szCode, sizeof(szCode), 1,
                                  &nCodeLen));
    // The first run stores "A"; the second sends the same buffer again and breaks the primary key.
    ASSERT_TRUE(db.Execute()) << db.GetLastError();

    EXPECT_FALSE(db.Execute()) << "the same key twice";
    const std::string text = db.GetLastError();
    ASSERT_FALSE(text.empty());
    EXPECT_EQ('\n', text.back());
    const std::vector<std::string> lines = Lines(text);
    // A heading, the number of records and at least one record.
    ASSERT_GE(lines.size(), 3u) << text;
    // The position in the source is left open as digits, so edits to the library do not break the
    // test; the return code and the file name are fixed.
    EXPECT_TRUE(std::regex_match(
        lines[0], std::regex(R"(>--- ERROR -- RC = -1 Reported from DBAccessBase\.cpp, line \d+ ------------)")))
        << lines[0];
    std::smatch count;
    ASSERT_TRUE(std::regex_match(lines[1], count, std::regex(R"(Total Number of diagnostic records: (\d+))")))
        << lines[1];
    // The heading and the count line are not records, so three lines in all must announce one
    // record. This needs each record to stay on a single line.
    EXPECT_EQ(lines.size() - 2, std::stoul(count[1].str())) << text;
    for (size_t i = 2; i < lines.size(); ++i)
    {
        EXPECT_TRUE(std::regex_match(lines[i], std::regex(R"(SQLSTATE: [0-9A-Z]{5}, Native Error Code: -?\d+, .+)")))
            << lines[i];
    }
    // The constraint's name comes from SQLite's own message, which shows that the driver's text
    // gets through to the caller.
    EXPECT_NE(std::string::npos, text.find("UNIQUE")) << text;
    EXPECT_EQ("", std::string(db.GetLastError())) << "read once";

    // A failure left unread is cleared by the next successful Execute.
    EXPECT_FALSE(db.Execute());
    // The buffer is still bound, so writing a new key into it is enough to make the same statement
    // succeed.
    std::strcpy(szCode, "B");
    EXPECT_TRUE(db.Execute());
    EXPECT_EQ("", std::string(db.GetLastError()));
    // "A" from the first run and "B" from the last; the two refused runs added nothing.
    EXPECT_EQ(2, CountItems());
}

TEST_F(DBAccessBaseTest, AChangeThatMatchesNoRowRunsAsAsked)
{
    DBAccessBase db;
    Open(db);
    CreateItems(db);
    // ODBC may answer an update or delete that touches no row with SQL_NO_DATA instead of success.
    // Execute must not take that for a failure or leave an error text.
    for (const char* szSql : {"DELETE FROM items WHERE code = 'none'", "UPDATE items SET code = 'X' WHERE code = 'none'"})
    {
        ASSERT_TRUE(db.PrepareStatement(szSql)) << szSql;
        EXPECT_TRUE(db.Execute()) << szSql << ": " << db.GetLastError();
        EXPECT_EQ("", std::string(db.GetLastError())) << szSql;
    }
}

TEST_F(DBAccessBaseTest, FailedPrepareGivesTheDriverMessage)
{
    DBAccessBase db;
    Open(db);
    // SQLite compiles the statement while it is prepared, so the missing table is reported here,
    // before a parameter is bound or anything is executed.
    EXPECT_FALSE(db.PrepareStatement("SELECT code FROM missing_items WHERE code = ?"));
    const std::string text = db.GetLastError();
    // The leading newline shows that the record follows a heading line, as it does after a failed
    // Execute.
    EXPECT_NE(std::string::npos, text.find("\nSQLSTATE: ")) << text;
    EXPECT_NE(std::string::npos, text.find("no such table: missing_items")) << text;
}

TEST_F(DBAccessBaseTest, PrepareBeforeOpenConnectionIsRefused)
{
    DBAccessBase db;
    EXPECT_FALSE(db.PrepareStatement("SELECT 1"));
    // Repeated so that the expected text shows messages being gathered, one line for each refusal,
    // until they are read.
    EXPECT_FALSE(db.PrepareStatement("SELECT 1"));
    EXPECT_EQ("PrepareStatement Called prior to OpenConnetion\n"
              "PrepareStatement Called prior to OpenConnetion\n",
              std::string(db.GetLastError()));
}

TEST_F(DBAccessBaseTest, FailedConnectionReportsTheReasonWithoutThePassword)
{
    DBAccessBase db;
    EXPECT_FALSE(db.OpenConnection("NoSuchLaneSource", "lane", "s3cr3t-Pw"));
    const std::string text = db.GetLastError();
    // IM002 is the driver manager's own state for a data source name it does not find, so no
    // driver was reached.
    EXPECT_NE(std::string::npos, text.find("SQLSTATE: IM002")) << text;
    EXPECT_EQ(std::string::npos, text.find("s3cr3t-Pw")) << text;
    // Only the connection is given up after the failure; the environment handle made for it stays.
    EXPECT_EQ(nullptr, db.GetConnection());
    EXPECT_NE(nullptr, db.GetEnvHandle());

    // The object is not spoiled: the next open starts over.
    Open(db);
    CreateItems(db);
}

TEST_F(DBAccessBaseTest, OpenConnectionAgainReleasesTheOldConnectionFirst)
{
    InspectableDBAccess db;
    Open(db);
    CreateItems(db);
    // A statement prepared on the first connection, which must not survive the second open.
    ASSERT_TRUE(db.PrepareStatement("SELECT code FROM items"));
    SQLHANDLE oldConnection = db.GetConnection();

    Open(db);
    EXPECT_EQ(nullptr, db.Statement());
    EXPECT_NE(nullptr, db.GetConnection());
    EXPECT_FALSE(db.Execute()) << "the old statement is gone";
    // Reads away the message of the refused Execute, so that a failure further down shows its own
    // text only.
    db.GetLastError();
    Run(db, "INSERT INTO items (code) VALUES ('x')");
    EXPECT_EQ(1, CountItems());
    (void)oldConnection;
}

TEST_F(DBAccessBaseTest, CommitEndsTheTransaction)
{
    DBAccessBase writer;
    Open(writer);
    CreateItems(writer);
    // Switched off after the table is made, so the table is already committed and the counting
    // connection can find it; only the insert waits for the commit.
    ASSERT_EQ(SQL_SUCCESS, SwitchAutoCommitOff(writer.GetConnection()));

    ASSERT_TRUE(writer.PrepareStatement("INSERT INTO items (code, qty) VALUES (?, ?)"));
    char szCode[] = "tea";
    std::int32_t nQty = 4;
    ASSERT_EQ(0, writer.BindParameter(true, SQL_C_CHAR, SQL_VARCHAR, SQL_PARAM_INPUT, szCode, sizeof(szCode), 0,
                                      nullptr));
    ASSERT_EQ(1, writer.BindParameter(true, SQL_C_SLONG, SQL_INTEGER, SQL_PARAM_INPUT, &nQty, sizeof(nQty), 0,
                                      nullptr));
    ASSERT_TRUE(writer.Execute()) << writer.GetLastError();
    // A second connection sees the last committed state. It is closed again on return, so it holds
    // no read lock that could stand in the way of the commit below.
    EXPECT_EQ(0, CountItems()) << "not visible before the commit";

    EXPECT_TRUE(writer.Commit()) << writer.GetLastError();
    EXPECT_EQ(1, CountItems());
}

TEST_F(DBAccessBaseTest, AttachedObjectUsesTheOwnersConnectionAndLeavesItOpen)
{
    DBAccessBase owner;
    Open(owner);
    CreateItems(owner);

    {
        // An object built from existing handles borrows them: it makes its own statement but must
        // not disconnect what the owner opened.
        InspectableDBAccess attached(owner.GetEnvHandle(), owner.GetConnection());
        Run(attached, "INSERT INTO items (code) VALUES ('a')");
        // Closing succeeds, yet it only releases the statement and forgets the borrowed handles.
        EXPECT_TRUE(attached.CloseConnection());
        EXPECT_EQ(nullptr, attached.GetConnection());
        EXPECT_EQ(nullptr, attached.GetEnvHandle());
        EXPECT_EQ(nullptr, attached.Statement());
    }
    {
        // Destruction of an attached object leaves the connection alone too.
        DBAccessBase attached(owner.GetEnvHandle(), owner.GetConnection());
        Run(attached, "INSERT INTO items (code) VALUES ('b')");
    }
    {
        // Two zero handles release the statement.
        InspectableDBAccess attached(owner.GetEnvHandle(), owner.GetConnection());
        ASSERT_TRUE(attached.PrepareStatement("INSERT INTO items (code) VALUES ('c')"));
        attached.ResetConnection(nullptr, nullptr);
        EXPECT_EQ(nullptr, attached.Statement());
        EXPECT_EQ(nullptr, attached.GetConnection());
    }

    Run(owner, "INSERT INTO items (code) VALUES ('d')");
    // The rows are a, b and d. The insert of c was prepared but never executed, and d shows that
    // the owner's connection outlived all three attached objects.
    EXPECT_EQ(3, CountItems());
}

// What keeps an owned connection open against its close, and what ends it.
struct HeldOpenCase
{
    const char* szName;
    // Part of the driver's reason for refusing, looked for in the trace as well as in the error
    // text.
    const char* szDriverText;
    // The rows left once the connection has closed at last: a and c make 2 in the first case, a, b
    // and c make 3 in the second.
    int nRowsAfter;
    // Runs before the first close and sets up what the driver refuses to close over.
    std::function<void(DBAccessBase& owner, DBAccessBase& other)> hold;
    // Runs before the last close and undoes only what hold did.
    std::function<void(DBAccessBase& owner, DBAccessBase& other)> end;
};

TEST_F(DBAccessBaseTest, ACloseTheDriverRefusesIsToldAndTheConnectionStaysOpenUntilClosedAgain)
{
    const HeldOpenCase cases[] = {
        {"a row of another statement open", "unfinished statements", 2,
         [](DBAccessBase&, DBAccessBase& other) {
             Run(other, "SELECT code FROM items");
             // One row is fetched and the end is not asked for, so the statement still counts as
             // unfinished.
             ASSERT_TRUE(other.RetrieveNext());
         },
         [](DBAccessBase&, DBAccessBase& other) { other.ResetConnection(nullptr, nullptr); }},
        {"a transaction not ended", "incomplete transaction", 3,
         [](DBAccessBase& owner, DBAccessBase&) {
             ASSERT_EQ(SQL_SUCCESS, SwitchAutoCommitOff(owner.GetConnection()));
             Run(owner, "INSERT INTO items (code) VALUES ('b')");
         },
         [](DBAccessBase& owner, DBAccessBase&) { ASSERT_TRUE(owner.Commit()) << owner.GetLastError(); }},
    };
    for (const HeldOpenCase& heldOpen : cases)
    {
        SCOPED_TRACE(heldOpen.szName);
        std::error_code ignored;
        // Each case starts from a new file, since CreateItems would fail on the table left by the
        // case before.
        std::filesystem::remove(databasePath, ignored);
        InspectableDBAccess owner;
        Open(owner);
        CreateItems(owner);
        Run(owner, "INSERT INTO items (code) VALUES ('a')");
        // The state before the refused close; each of these values must be the same after it.
        const SQLHANDLE hConnection = owner.GetConnection();
        const SQLHANDLE hEnvironment = owner.GetEnvHandle();
        const unsigned long nGeneration = owner.ConnectionGeneration();
        // Declared after the owner and so destroyed before it, which ends its statement while the
        // connection still exists.
        DBAccessBase other(hEnvironment, hConnection);
        heldOpen.hold(owner, other);

        // The refusal is also traced to standard output, which is captured here so that it can be
        // searched.
        testing::internal::CaptureStdout();
        EXPECT_FALSE(owner.CloseConnection());
        const std::string strTraced = testing::internal::GetCapturedStdout();
        EXPECT_NE(std::string::npos, strTraced.find("refused to close the connection")) << strTraced;
        EXPECT_NE(std::string::npos, strTraced.find(heldOpen.szDriverText)) << strTraced;
        const std::string strError = owner.GetLastError();
        EXPECT_NE(std::string::npos, strError.find("SQLSTATE: 25000")) << strError;
        EXPECT_NE(std::string::npos, strError.find(heldOpen.szDriverText)) << strError;
        EXPECT_EQ(hConnection, owner.GetConnection());
        EXPECT_EQ(hEnvironment, owner.GetEnvHandle());
        EXPECT_EQ(nGeneration, owner.ConnectionGeneration()) << "statements made on it are still its own";

        // No second connection is opened over the one still open.
        testing::internal::CaptureStdout();
        // Opening again first closes the old connection, which the driver still refuses, so the
        // open fails for the same reason and leaves the handle as it was.
        EXPECT_FALSE(owner.OpenConnection(kDSN, "", ""));
        testing::internal::GetCapturedStdout();
        EXPECT_NE(std::string::npos, owner.GetLastError().find(heldOpen.szDriverText));
        EXPECT_EQ(hConnection, owner.GetConnection());

        // The connection still works, and closes once what held it is ended.
        Run(owner, "INSERT INTO items (code) VALUES ('c')");
        heldOpen.end(owner, other);
        EXPECT_TRUE(owner.CloseConnection()) << owner.GetLastError();
        EXPECT_EQ(nullptr, owner.GetConnection());
        EXPECT_EQ(nullptr, owner.GetEnvHandle());
        // In the transaction case the row c joined the open transaction, so the commit in end
        // stored it together with b.
        EXPECT_EQ(heldOpen.nRowsAfter, CountItems());
    }
}

TEST_F(DBAccessBaseTest, AnOwnStatementLeftWaitingForDataDoesNotKeepTheConnectionFromClosing)
{
    DBAccessBase db;
    Open(db);
    CreateItems(db);
    ASSERT_TRUE(db.PrepareStatement("INSERT INTO items (code) VALUES (?)")) << db.GetLastError();
    char szCode[8] = "tea";
    // This indicator makes the driver stop inside the execute and ask for the value, which the
    // test never supplies.
    SQLLEN nIndicator = SQL_DATA_AT_EXEC;
    ASSERT_EQ(0, db.BindParameter(false, SQL_C_CHAR, SQL_VARCHAR, SQL_PARAM_INPUT, szCode, sizeof(szCode), 1,
                                  &nIndicator));
    EXPECT_FALSE(db.Execute()) << "the statement waits for its value";
    db.GetLastError();

    // The unfinished statement belongs to the object itself, so closing can release it first; a
    // statement of another object would make the driver refuse.
    EXPECT_TRUE(db.CloseConnection()) << db.GetLastError();
    EXPECT_EQ(nullptr, db.GetConnection());
    // The insert never got its value, so it stored nothing.
    EXPECT_EQ(0, CountItems());
}

TEST_F(DBAccessBaseTest, BindingSlotsEndAtTwentyAndStartAgainAfterReset)
{
    DBAccessBase db;
    Open(db);
    std::string columns;
    std::string markers;
    // One column and one marker more than there are slots, so the 21st binding names a place that
    // exists and is refused for the slot limit alone.
    for (int i = 1; i <= 21; ++i)
    {
        columns += (i > 1 ? ", c" : "c") + std::to_string(i);
        markers += i > 1 ? ", ?" : "?";
    }
    Run(db, ("CREATE TABLE wide (" + columns + ")").c_str());

    std::int32_t nValue = 1;
    SQLLEN nLen = 0;
    struct Case
    {
        const char* szSQL;
        const char* szLimitMessage;
        // The functions below capture nothing, so they convert to plain function pointers, and one
        // loop can test parameters and columns alike.
        int (*bind)(DBAccessBase&, bool, std::int32_t&, SQLLEN&);
        int (DBAccessBase::*available)();
    };
    const Case cases[] = {
        {"INSERT INTO wide VALUES (", "Max Number of Bound Parameters Reached\n",
         [](DBAccessBase& d, bool bCopy, std::int32_t& n, SQLLEN& len) {
             return d.BindParameter(bCopy, SQL_C_SLONG, SQL_INTEGER, SQL_PARAM_INPUT, &n, sizeof(n), 21, &len);
         },
         &DBAccessBase::GetAvailableParameterCount},
        {"SELECT * FROM wide WHERE 1 IN (", "Max Number of Bound Columns Reached\n",
         [](DBAccessBase& d, bool bCopy, std::int32_t& n, SQLLEN& len) {
             return d.BindColumn(bCopy, SQL_C_SLONG, SQL_INTEGER, &n, sizeof(n), 21, &len);
         },
         &DBAccessBase::GetAvailableColumnCount},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.szLimitMessage);
        ASSERT_TRUE(db.PrepareStatement((c.szSQL + markers + ")").c_str())) << db.GetLastError();
        // The copied bindings fill slots 0 to 19 in turn, although every call names place 21.
        for (int i = 0; i < DBAccessBase::MAX_BOUND_SLOTS; ++i)
            ASSERT_EQ(i, c.bind(db, true, nValue, nLen)) << db.GetLastError();
        EXPECT_EQ(0, (db.*c.available)());

        EXPECT_EQ(-1, c.bind(db, true, nValue, nLen));
        EXPECT_EQ(-1, c.bind(db, false, nValue, nLen)) << "a binding without copy is refused too";
        // Both refusals are in the text, one line each, as neither was read in between.
        EXPECT_EQ(std::string(c.szLimitMessage) + c.szLimitMessage, std::string(db.GetLastError()));

        db.ResetColumnList();
        // The reset frees the slots without a new prepare: the next binding gets slot 0 again and
        // leaves 19 free.
        EXPECT_EQ(0, c.bind(db, true, nValue, nLen));
        EXPECT_EQ(DBAccessBase::MAX_BOUND_SLOTS - 1, (db.*c.available)());
    }
}

TEST_F(DBAccessBaseTest, BindingWithoutBufferOrLengthIsRefused)
{
    DBAccessBase db;
    Open(db);
    CreateItems(db);
    ASSERT_TRUE(db.PrepareStatement("SELECT qty FROM items WHERE qty = ?"));
    std::int32_t nValue = 0;
    SQLLEN nLen = 0;
    const struct
    {
        const char* szDescription;
        bool bColumn;
        void* pData;
        SQLINTEGER nDataLen;
    } cases[] = {
        {"column of length 0", true, &nValue, 0},
        {"column without buffer", true, nullptr, 4},
        {"column of negative length", true, &nValue, -4},
        {"parameter of length 0", false, &nValue, 0},
        {"parameter without buffer", false, nullptr, 4},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.szDescription);
        // Both ways of binding must check their arguments before they take a slot or call the
        // driver.
        for (bool bCopy : {true, false})
        {
            int nResult = c.bColumn
                              ? db.BindColumn(bCopy, SQL_C_SLONG, SQL_INTEGER, c.pData, c.nDataLen, 1, &nLen)
                              : db.BindParameter(bCopy, SQL_C_SLONG, SQL_INTEGER, SQL_PARAM_INPUT, c.pData,
                                                 c.nDataLen, 1, &nLen);
            EXPECT_EQ(-1, nResult);
            EXPECT_EQ("Invalid Parameters\n", std::string(db.GetLastError()));
        }
    }
    // None of the refused calls used up a slot.
    EXPECT_EQ(DBAccessBase::MAX_BOUND_SLOTS, db.GetAvailableColumnCount());
    EXPECT_EQ(DBAccessBase::MAX_BOUND_SLOTS, db.GetAvailableParameterCount());
}

TEST_F(DBAccessBaseTest, SlotDataIsReadOnlyForSlotsZeroToNineteen)
{
    DBAccessBase db;
    Open(db);
    CreateItems(db);
    ASSERT_TRUE(db.PrepareStatement("SELECT qty FROM items WHERE qty = ?"));
    std::int32_t nParameter = 42;
    SQLLEN nLen = 0;
    // Copied into slot 0 at once, so the value can be read back below although the statement is
    // never executed.
    ASSERT_EQ(0, db.BindParameter(true, SQL_C_SLONG, SQL_INTEGER, SQL_PARAM_INPUT, &nParameter, 4, 0, nullptr));
    ASSERT_EQ(0, db.BindColumn(true, SQL_C_SLONG, SQL_INTEGER, &nParameter, 4, 0, &nLen));

    // The nearest indexes outside the valid range at either end. The calls must leave both the
    // value 7 and the caller's pointer as they were.
    for (int nIndex : {-1, 20})
    {
        std::int32_t nRead = 7;
        void* pRead = &nRead;
        db.GetParameterData(nIndex, pRead);
        db.GetColumnData(nIndex, pRead);
        EXPECT_EQ(7, nRead);
        EXPECT_EQ(&nRead, pRead);
    }
    std::int32_t nRead = 0;
    void* pRead = &nRead;
    db.GetParameterData(0, pRead);
    EXPECT_EQ(42, nRead);
}

// Another connection's open write transaction holds the database's write lock.
class HeldWriteLock
{
public:
    explicit HeldWriteLock(const char* szCode)
    {
        // EXPECT is used throughout because ASSERT returns from its function, which a constructor
        // does not allow.
        EXPECT_TRUE(m_holder.OpenConnection(kDSN, "", "")) << m_holder.GetLastError();
        // Has to come before the insert, which would otherwise commit at once and hold no lock
        // afterwards.
        EXPECT_EQ(SQL_SUCCESS, SwitchAutoCommitOff(m_holder.GetConnection()));
        EXPECT_TRUE(m_holder.PrepareStatement(("INSERT INTO items (code) VALUES ('" + std::string(szCode) + "')").c_str()));
        EXPECT_TRUE(m_holder.Execute()) << m_holder.GetLastError();
    }

    // Ends the transaction: the lock is released and the inserted row becomes visible to other
    // connections.
    bool Commit() { return m_holder.Commit(); }

private:
    DBAccessBase m_holder;
};

// Measured on the steady clock, so a change of the system time during a wait does not distort the
// result.
double MillisecondsWaitedSince(std::chrono::steady_clock::time_point start)
{
    return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
}

// The driver alone waits its data source's "Timeout" twice inside one execute; the wait
// is the data source's "Timeout" once, also for an object attached to the connection.
TEST_F(DBAccessBaseTest, ALockedWriteGivesUpAfterTheDataSourceTimeoutOnce)
{
    {
        // The table is made over the ordinary data source in a block of its own, so this
        // connection is gone before the lock is taken.
        DBAccessBase db;
        Open(db);
        CreateItems(db);
        Run(db, "INSERT INTO items (code) VALUES ('kept')");
    }
    DBAccessBase owner;
    ASSERT_TRUE(owner.OpenConnection(kShortWaitDSN, "", "")) << owner.GetLastError();
    // It opened no data source itself, so the short wait can reach it only through the borrowed
    // connection.
    DBAccessBase attached(owner.GetEnvHandle(), owner.GetConnection());

    HeldWriteLock lock("held");
    for (DBAccessBase* pWriter : {&owner, &attached})
    {
        ASSERT_TRUE(pWriter->PrepareStatement("UPDATE items SET qty = 5 WHERE code = 'kept'"));
        const auto start = std::chrono::steady_clock::now();
        EXPECT_FALSE(pWriter->Execute());
        const double dWaitedMs = MillisecondsWaitedSince(start);
        EXPECT_GE(dWaitedMs, kShortWaitMs);
        // With a wait of 300 ms the result must lie from 300 to below 480 ms; waiting twice would
        // take at least 600.
        EXPECT_LT(dWaitedMs, kShortWaitMs * 1.6) << "the lock was waited out more than once";
        // Reading the text also empties it, so the owner's later failure starts from a clean
        // message.
        EXPECT_NE(std::string::npos, pWriter->GetLastError().find("locked"));
    }
    // Inside a transaction as well: the connection keeps the wait it was given.
    ASSERT_EQ(SQL_SUCCESS, SwitchAutoCommitOff(owner.GetConnection()));
    // With auto-commit off the statement runs inside a transaction, where the driver could treat
    // the lock differently; the same bounds must hold.
    ASSERT_TRUE(owner.PrepareStatement("UPDATE items SET qty = 6 WHERE code = 'kept'"));
    const auto start = std::chrono::steady_clock::now();
    EXPECT_FALSE(owner.Execute());
    const double dWaitedMs = MillisecondsWaitedSince(start);
    EXPECT_GE(dWaitedMs, kShortWaitMs);
    EXPECT_LT(dWaitedMs, kShortWaitMs * 1.6) << "the lock was waited out more than once in a transaction";
    // Its transaction wrote nothing; ended, it holds no lock of its own.
    EXPECT_TRUE(owner.Commit()) << owner.GetLastError();
    ASSERT_TRUE(lock.Commit());

    // Nothing of the refused write reached the table.
    DBAccessBase reader;
    Open(reader);
    ASSERT_TRUE(reader.PrepareStatement("SELECT COUNT(*) FROM items WHERE qty IS NULL"));
    std::int32_t nCount = -1;
    SQLLEN nIndicator = 0;
    ASSERT_EQ(0, reader.BindColumn(false, SQL_C_SLONG, SQL_INTEGER, &nCount, sizeof(nCount), 1, &nIndicator));
    ASSERT_TRUE(reader.Execute()) << reader.GetLastError();
    ASSERT_TRUE(reader.RetrieveNext());
    // Both "kept" and "held" were inserted without a qty. An update that got through would have
    // set the one on "kept" and left a count of 1.
    EXPECT_EQ(2, nCount);
}

// The write retries while it waits, so a lock released meanwhile lets it through.
TEST_F(DBAccessBaseTest, ALockReleasedDuringTheWaitLetsTheWriteThrough)
{
    DBAccessBase writer;
    Open(writer);
    CreateItems(writer);

    HeldWriteLock lock("held");
    ASSERT_TRUE(writer.PrepareStatement("INSERT INTO items (code) VALUES ('late')"));
    // Released while the writer waits (or before it starts: the write goes through either way).
    std::thread releaser([&lock] {
        // Long enough for the writer to reach the lock first as a rule, and far below the 5000 ms
        // that its data source allows.
        std::this_thread::sleep_for(std::chrono::milliseconds(150));
        EXPECT_TRUE(lock.Commit());
    });
    const auto start = std::chrono::steady_clock::now();
    EXPECT_TRUE(writer.Execute()) << writer.GetLastError();
    releaser.join();
    // Below the data source's Timeout of 5000 ms, so the release of the lock ended the wait and
    // not its limit.
    EXPECT_LT(MillisecondsWaitedSince(start), 5000.0);
    // The holder's row "held" and the writer's row "late".
    EXPECT_EQ(2, CountItems());
}

// A password with a separator cannot go into a connection string; it connects the plain
// way, unchanged, and cannot add attributes of its own.
TEST_F(DBAccessBaseTest, APasswordWithASeparatorConnectsAsGiven)
{
    DBAccessBase db;
    const std::string strOther = folder + "/other.db";
    // Put into a connection string, the semicolon would end the password, and the rest would be
    // read as a Database attribute naming the other file.
    ASSERT_TRUE(db.OpenConnection(kDSN, "", ("se;Database=" + strOther).c_str())) << db.GetLastError();
    // Writes to the database, so that a file certainly exists at whichever path the connection
    // really uses.
    CreateItems(db);
    EXPECT_TRUE(std::filesystem::exists(databasePath));
    EXPECT_FALSE(std::filesystem::exists(strOther));
}

// Connections opened at once on many threads, both ways of connecting: the driver
// manager's installer state is process-wide, so their set-up is taken one at a time,
// and every one connects. A plain build passes this even with the set-up unguarded (the
// race seldom loses a connection here); only the ThreadSanitizer build, which reports the
// race itself, fails it then.
TEST_F(DBAccessBaseTest, ConnectionsOpenedAtOnceOnManyThreadsAllConnect)
{
    const int kThreads = 8;
    const int kRounds = 4;
    // A starting gate: each thread counts itself in and waits for the rest, so that the first
    // connections overlap as closely as possible.
    std::atomic<int> nReady(0);
    std::atomic<int> nConnected(0);
    // Sized before the threads start, and each thread writes only its own element, so the texts
    // need no lock.
    std::vector<std::string> failures(kThreads);
    std::vector<std::thread> threads;
    for (int i = 0; i < kThreads; ++i)
    {
        // The index is captured by value because the loop goes on changing it; everything else is
        // shared by reference and outlives the threads, which are joined below.
        threads.emplace_back([&, i] {
            ++nReady;
            while (nReady.load() < kThreads)
                std::this_thread::yield();
            for (int nRound = 0; nRound < kRounds; ++nRound)
            {
                // A new object for every round, so no thread uses another's connection and each
                // round goes through the whole set-up again.
                DBAccessBase db;
                // A separator in the password takes the plain way of connecting.
                const bool bOpened = (i + nRound) % 2 == 0 ? db.OpenConnection(i % 3 == 0 ? kShortWaitDSN : kDSN, "", "")
                                                           : db.OpenConnection(kDSN, "", "a;b");
                // Only a thread's first failure is kept, which leaves the original cause to read
                // after later rounds.
                if (bOpened)
                    ++nConnected;
                else if (failures[static_cast<size_t>(i)].empty())
                    failures[static_cast<size_t>(i)] = db.GetLastError();
                db.CloseConnection();
            }
        });
    }
    // All threads are joined before the texts are read, since those are not atomic.
    for (std::thread& thread : threads)
        thread.join();
    for (const std::string& failure : failures)
        EXPECT_EQ("", failure);
    // 8 threads of 4 rounds each must give 32 connections.
    EXPECT_EQ(kThreads * kRounds, nConnected.load());
}

} // namespace
