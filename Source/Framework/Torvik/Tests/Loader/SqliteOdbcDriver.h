// Where this machine keeps the SQLite ODBC driver, for the tests that define their own
// data source in a temporary odbcinst.ini.
#pragma once

#include <glob.h>

#include <string>

// The driver's path; empty when it is not installed.
inline std::string FindSqliteOdbcDriver()
{
    for (const char* szPattern : {"/usr/lib/*/odbc/libsqlite3odbc.so", "/usr/lib/odbc/libsqlite3odbc.so",
                                  "/usr/lib64/odbc/libsqlite3odbc.so", "/usr/lib/*/libsqlite3odbc.so"})
    {
        glob_t found;
        std::string strPath;
        if (glob(szPattern, 0, nullptr, &found) == 0 && found.gl_pathc > 0)
            strPath = found.gl_pathv[0];
        globfree(&found);
        if (!strPath.empty())
            return strPath;
    }
    return "";
}
