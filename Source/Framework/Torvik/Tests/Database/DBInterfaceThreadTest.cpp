// The SQL-state test: whether an SQL error text holds one of the texts that a system
// option lists.
#include <string>

#include <gtest/gtest.h>

#include "CapturedOutput.h"
#include "DBInterfaceThread.h"
#include "LaneDatabaseFixture.h"

namespace
{

class DBInterfaceThreadTest : public LaneDatabaseFixture
{
};

struct ListCase
{
    const char* szList;
    const char* szError;
    bool bFound;
};

const char* const kError = "SQLSTATE: 08S01, Native Error Code: 5, communication link failure\n";

} // namespace

TEST_F(DBInterfaceThreadTest, AnEntryOfTheListFoundInTheErrorTextMatches)
{
    ServeQueries("");
    const ListCase cases[] = {
        {"HY000 ; 08S01 ", kError, true},        // pieces trimmed, the second one found
        {"08s01", kError, false},                // case counts
        {"Native Error Code: 5", kError, true},  // any part of the text
        {";;08S01;;", kError, true},             // empty pieces skipped
        {"HY000;   ;", kError, false},           // a blank piece matches nothing
        {"   ", kError, false},
        {"", kError, false},
        {"08S01", "", false},
        {"42000", kError, false},
    };
    for (const ListCase& row : cases)
    {
        SetOption("DBDisconnectSQLStateList", row.szList);
        EXPECT_EQ(row.bFound, DBInterfaceThread::IsErrorFoundInOptionList(row.szError, "DBDisconnectSQLStateList"))
            << "list '" << row.szList << "'";
    }
}

TEST_F(DBInterfaceThreadTest, AMatchIsLoggedWithTheListAndTheEntry)
{
    ServeQueries("", "HY000; 08S01");
    const std::string strOut = CapturedOutputOf(
        [&]() { EXPECT_TRUE(DBInterfaceThread::IsErrorFoundInOptionList(kError, "DBDisconnectSQLStateList")); });
    EXPECT_EQ(1, CaptureLines(strOut, "CAPTURE_LEVEL_NORMAL",
                              "[DBDisconnectSQLStateList] IsErrorFoundInOptionList returning true because of SQL "
                              "Error: 08S01"))
        << strOut;
}

TEST_F(DBInterfaceThreadTest, OnlyTheFirst1023CharactersOfTheListAreRead)
{
    ServeQueries("");
    const std::string strFiller(1017, 'x');
    // "08S01" ends at character 1023, so the piece read is "08S01", not "08S01HY000".
    SetOption("DBDamagedSQLStateList", strFiller + ";08S01HY000");
    EXPECT_TRUE(DBInterfaceThread::IsErrorFoundInOptionList("state 08S01", "DBDamagedSQLStateList"));
    EXPECT_FALSE(DBInterfaceThread::IsErrorFoundInOptionList("state HY000", "DBDamagedSQLStateList"));
}

TEST_F(DBInterfaceThreadTest, WithoutAnOptionStoreNothingMatches)
{
    ServeQueries("", "08S01");
    Torvik::ReleaseSystemConfigOptions();
    EXPECT_FALSE(DBInterfaceThread::IsErrorFoundInOptionList(kError, "DBDisconnectSQLStateList"));
    EXPECT_FALSE(DBInterfaceThread::IsErrorFoundInOptionList(kError, "NoSuchOption"));
}
