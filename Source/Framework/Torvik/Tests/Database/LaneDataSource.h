// The data source "Lane" on a SQLite file of a temporary folder, for the tests and the
// benchmarks that reach a real database: the ini files of the folder name the driver and
// the file, and the driver manager reads them at each new environment of this process.
#pragma once

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include "DBAccessBase.h"
#include "SqliteOdbcDriver.h"

namespace LaneDataSource
{

// Points "Lane" at strDatabase (a file of folder unless given); false when the SQLite
// ODBC driver is not installed.
inline bool Define(const std::filesystem::path& folder, const std::string& strDatabase = "")
{
    const std::string strDriver = FindSqliteOdbcDriver();
    if (strDriver.empty())
        return false;
    std::ofstream(folder / "odbcinst.ini") << "[LaneSQLite3]\nDriver=" << strDriver << "\n";
    std::ofstream(folder / "odbc.ini") << "[" << DBAccessBase::LANE_STORE_DB << "]\nDriver=LaneSQLite3\nDatabase="
                                       << (strDatabase.empty() ? (folder / "lane.db").string() : strDatabase)
                                       << "\nTimeout=5000\n";
    setenv("ODBCSYSINI", folder.c_str(), 1);
    setenv("ODBCINI", (folder / "odbc.ini").c_str(), 1);
    return true;
}

// The whole text of a file; empty when it cannot be read.
inline std::string ReadText(const std::filesystem::path& path)
{
    std::ifstream in(path);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

// Runs one statement on a connection of its own; the driver's error text on failure.
inline std::string RunSQL(const std::string& strSQL)
{
    DBAccessBase db;
    if (!db.OpenConnection(DBAccessBase::LANE_STORE_DB, "", "") || !db.PrepareStatement(strSQL.c_str()) ||
        !db.Execute())
        return strSQL + ": " + db.GetLastError().c_str();
    return "";
}

// Runs a script of statements, each ended by a line holding ";", skipping "--" comment
// lines; the first error text, or empty.
inline std::string RunScript(const std::string& strScript)
{
    std::string strStatement;
    std::istringstream lines(strScript);
    for (std::string strLine; std::getline(lines, strLine);)
    {
        if (strLine.rfind("--", 0) == 0)
            continue;
        strStatement += strLine + "\n";
        if (strLine.find(';') == std::string::npos)
            continue;
        const std::string strError = RunSQL(strStatement);
        if (!strError.empty())
            return strError;
        strStatement.clear();
    }
    return "";
}

} // namespace LaneDataSource
