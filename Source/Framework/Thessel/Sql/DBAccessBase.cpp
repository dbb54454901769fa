/*
 * Wraps one ODBC connection and one statement on it, used in the order open, prepare, bind,
 * execute, fetch, commit. Preparing frees the previous statement and its bindings, so binding has
 * to follow it. Values are bound either at the caller's own address or through copies held in
 * slots. A connection opened here is also closed here, while handles given to the constructor are
 * only forgotten. On SQLite, runs and commits that meet a lock are retried up to a recorded time
 * limit. Failures come back as false or -1, mostly with the reasons in pErrorList.
 */
#include "DBAccessBase.h"

#include <strings.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <map>
#include <mutex>
#include <new>
#include <system_error>
#include <vector>
#include "ThreadCancel.h"

namespace
{

const char* SourceFileName()
{
    const char* pSlash = std::strrchr(__FILE__, '/');
    return pSlash != nullptr ? pSlash + 1 : __FILE__;
}

// A zeroed buffer of nLen bytes and one spare zero byte, so that a copied text bound
// without a length indicator is always terminated. Filled from pSource.
BYTE* NewSlotBuffer(const void* pSource, SQLINTEGER nLen)
{
    // dataLen is checked to be positive by both binding methods before they come here, so the
    // conversion to an unsigned size cannot wrap.
    const size_t nSize = static_cast<size_t>(nLen);
    BYTE* pBuffer = new BYTE[nSize + 1];
    std::memset(pBuffer, 0, nSize + 1);
    std::memcpy(pBuffer, pSource, nSize);
    return pBuffer;
}

// ODBC passes integer attribute values in its pointer argument.
SQLPOINTER IntegerAttribute(SQLULEN nValue)
{
    return reinterpret_cast<SQLPOINTER>(nValue);
}

// The call-level interface takes texts as unsigned characters and never writes them.
SQLCHAR* DBAccessBaseText(const char* szText)
{
    return reinterpret_cast<SQLCHAR*>(const_cast<char*>(szText != nullptr ? szText : ""));
}

// The SQLite driver's wait for a lock, per try, when this library waits out locks itself.
const char* const kTokenDriverWait = "1";
// The driver's wait when a data source names none (milliseconds).
const unsigned kDriverDefaultWaitMs = 100000;

// The lock wait of every connection that this library opened, so that objects attached
// to one of them wait as long as its owner.
std::mutex& LockWaitsGuard()
{
    static std::mutex guard;
    return guard;
}

// Callers must hold LockWaitsGuard for as long as they use the returned map.
std::map<SQLHANDLE, unsigned>& LockWaits()
{
    static std::map<SQLHANDLE, unsigned> waits;
    return waits;
}

// A wait of 0 removes the entry, which has the same meaning as no entry: KnownLockWait answers 0
// for both, and WaitOutLock then never retries.
void RememberLockWait(SQLHANDLE hConnection, unsigned nWaitMs)
{
    std::lock_guard<std::mutex> lock(LockWaitsGuard());
    if (nWaitMs == 0)
        LockWaits().erase(hConnection);
    else
        LockWaits()[hConnection] = nWaitMs;
}

unsigned KnownLockWait(SQLHANDLE hConnection)
{
    std::lock_guard<std::mutex> lock(LockWaitsGuard());
    const auto found = LockWaits().find(hConnection);
    return found != LockWaits().end() ? found->second : 0;
}

// Connection set-up of the whole process, one at a time: the driver manager reads its data
// sources and drivers through the installer library, whose state is process-wide and
// unguarded, so two connections made at once on two threads race in it.
std::mutex& ConnectionSetUpLock()
{
    static std::mutex lock;
    return lock;
}

// The "Timeout" in milliseconds of the attributes a driver reports after connecting.
unsigned ResolvedTimeout(const std::string& strResolved)
{
    // For "DSN=a;Timeout=5000;" the result is 5000. A missing, zero, non-numeric or larger value
    // than 3600000 (one hour) gives kDriverDefaultWaitMs, so the result is never 0, which would
    // switch the retries off.
    const std::string strKey = "Timeout=";
    size_t nAt = 0;
    // A match counts only at the start of the text or right after a semicolon. In
    // "StepTimeout=7;Timeout=5000" the first match follows a "p", so the search moves on and finds
    // the second.
    while ((nAt = strResolved.find(strKey, nAt)) != std::string::npos && nAt != 0 && strResolved[nAt - 1] != ';')
        ++nAt;
    if (nAt == std::string::npos)
        return kDriverDefaultWaitMs;
    const char* szValue = strResolved.c_str() + nAt + strKey.size();
    char* pEnd = nullptr;
    const unsigned long nValue = std::strtoul(szValue, &pEnd, 10);
    // The digits must be followed by the end of the text or a semicolon: "5000;" is accepted, "5s"
    // is not.
    if (pEnd == szValue || (*pEnd != 0 && *pEnd != ';') || nValue == 0 || nValue > 3600000UL)
        return kDriverDefaultWaitMs;
    return static_cast<unsigned>(nValue);
}

// The connection string naming the data source, user and password, and extra attributes.
std::string ConnectionText(const char* szDSN, const char* szUID, const char* szPWD, const std::string& strExtra)
{
    // An empty user or password is left out altogether. strExtra is appended as it stands, so it
    // would have to bring its own leading semicolon.
    std::string strText = std::string("DSN=") + (szDSN != nullptr ? szDSN : "");
    if (szUID != nullptr && szUID[0] != 0)
        strText += std::string(";UID=") + szUID;
    if (szPWD != nullptr && szPWD[0] != 0)
        strText += std::string(";PWD=") + szPWD;
    return strText + strExtra;
}

// A text that the driver takes as one value of a connection string: its parser knows no
// quoting, so a separator or brace would start another attribute.
bool PlainConnectionValue(const char* szValue)
{
    // Null counts as plain. A password such as "a;b" does not, and makes OpenConnection use
    // SQLConnect, which takes the three values as separate arguments.
    return szValue == nullptr || std::strpbrk(szValue, ";{}=") == nullptr;
}

// SQLite's "database is locked" and "database table is locked".
bool LockedDiagnostic(SQLSMALLINT htype, SQLHANDLE hndl)
{
    SQLCHAR szState[6] = {0};
    SQLINTEGER nNative = 0;
    SQLCHAR szMessage[8] = {0};
    SQLSMALLINT nLen = 0;
    // Only the native code of the first record is wanted, so the message buffer is tiny; the
    // cut-off message yields SQL_SUCCESS_WITH_INFO, which SQL_SUCCEEDED accepts.
    if (!SQL_SUCCEEDED(SQLGetDiagRec(htype, hndl, 1, szState, &nNative, szMessage, sizeof(szMessage), &nLen)))
        return false;
    return nNative == 5 || nNative == 6;
}

} // namespace

// A macro rather than a function, so that __LINE__ names the place of the failing call in the
// report.
#define REPORT_ODBC_ERROR(htype, hndl, frc) Format_Error((htype), (hndl), (frc), __LINE__, SourceFileName())

// ---- BindColumnDataType ----

DBAccessBase::BindColumnDataType::BindColumnDataType()
    : cdType(-1), sqlType(-1), dataLen(0), InputOutput(-1), pReturnedLength(0), pData(nullptr),
      pPtr(nullptr)
{
}

DBAccessBase::BindColumnDataType::~BindColumnDataType()
{
    Release();
}

void DBAccessBase::BindColumnDataType::Release()
{
    // delete[] accepts null and the pointer is cleared right after, so releasing an empty slot or
    // releasing twice does no harm. pPtr is only forgotten, not freed.
    delete[] pData;
    pData = nullptr;
    pPtr = nullptr;
    cdType = -1;
    sqlType = -1;
    InputOutput = -1;
    dataLen = 0;
}

// ---- DBAccessBase ----

DBAccessBase::DBAccessBase()
    : m_bAttached(false), m_EnvHandle(nullptr), m_ConHandle(nullptr), m_StmtHandle(nullptr),
      m_SQLParamters(0), m_SQLFetchColumns(0)
{
}

// Marks the handles as belonging to someone else, so CloseConnection neither disconnects nor frees
// them. The lock wait is 0 when the connection has no recorded one.
DBAccessBase::DBAccessBase(SQLHANDLE EnvHandle, SQLHANDLE ConHandle)
    : m_bAttached(true), m_EnvHandle(EnvHandle), m_ConHandle(ConHandle), m_StmtHandle(nullptr),
      m_SQLParamters(0), m_SQLFetchColumns(0), m_nLockWaitMs(KnownLockWait(ConHandle))
{
}

DBAccessBase::~DBAccessBase()
{
    pErrorList.Clear();
    // A refused close is traced; the connection that the driver keeps open is then lost.
    CloseConnection();
}

// Swallows a failure to add the text, because several callers are themselves inside a catch block
// and would otherwise throw out of it.
void DBAccessBase::AddError(const char* szText)
{
    try
    {
        pErrorList.Add(szText, "", false);
    }
    catch (...)
    {
        ThreadCancel::PassOn();
    }
}

// Tells whether a repeated binding of the same address may be skipped. Only the numeric types
// listed qualify, and only without a length pointer: that pointer is not among the values
// BoundAsGiven compares, so a changed one would go unnoticed.
bool DBAccessBase::FixedSizeBuffer(SQLSMALLINT cdType, SQLLEN* pReturnedLength)
{
    if (pReturnedLength != nullptr)
        return false;
    switch (cdType)
    {
    case SQL_C_LONG:
    case SQL_C_SLONG:
    case SQL_C_ULONG:
    case SQL_C_SHORT:
    case SQL_C_SSHORT:
    case SQL_C_USHORT:
    case SQL_C_SBIGINT:
    case SQL_C_UBIGINT:
    case SQL_C_DOUBLE:
    case SQL_C_FLOAT:
        return true;
    default:
        return false;
    }
}

// ODBC counts parameters from 1, so entries 1 to MAX_BOUND_SLOTS are used and the array needs one
// element more than that. A single differing value, such as a new dataLen, calls for a fresh
// binding.
bool DBAccessBase::BoundAsGiven(int nIndex, const BoundBuffer& given) const
{
    if (nIndex < 1 || nIndex > MAX_BOUND_SLOTS || given.pData == nullptr)
        return false;
    const BoundBuffer& bound = m_boundBuffers[nIndex];
    return bound.pData == given.pData && bound.cdType == given.cdType && bound.sqlType == given.sqlType &&
           bound.InputOutput == given.InputOutput && bound.dataLen == given.dataLen;
}

// Null records that nothing reusable is bound at this index. Indexes outside the range are
// ignored, and their parameters are then simply bound anew each time.
void DBAccessBase::NoteBinding(int nIndex, const BoundBuffer* pBound)
{
    if (nIndex >= 1 && nIndex <= MAX_BOUND_SLOTS)
        m_boundBuffers[nIndex] = pBound != nullptr ? *pBound : BoundBuffer();
}

void DBAccessBase::FreeStatement()
{
    // Bindings belong to the statement handle. A note that outlived it would make BindParameter
    // skip a binding which the next statement still needs.
    for (BoundBuffer& bound : m_boundBuffers)
        bound = BoundBuffer();
    if (m_StmtHandle == nullptr)
        return;
    SQLFreeStmt(m_StmtHandle, SQL_CLOSE);
    // A statement still waiting for data at execution is not freed until it is cancelled,
    // and would keep its connection from closing.
    if (!SQL_SUCCEEDED(SQLFreeHandle(SQL_HANDLE_STMT, m_StmtHandle)))
    {
        SQLCancel(m_StmtHandle);
        SQLFreeHandle(SQL_HANDLE_STMT, m_StmtHandle);
    }
    m_StmtHandle = nullptr;
    // The flag describes the freed statement; if it stayed true, ReleaseQueryResults would leave
    // the next statement's cursor open.
    m_bCursorClosed = false;
}

bool DBAccessBase::OpenConnection(const char* szDSN, const char* szUID, const char* szPWD)
{
    try
    {
        // A connection the driver will not close stays this object's, and no second one
        // is opened over it.
        if (m_EnvHandle != nullptr && !CloseConnection())
            return false;
        // CloseConnection raises this number too, so reopening an open connection takes it from 3
        // to 5. It can be compared for a change, not used to count connections.
        ++m_nConnectionGeneration;
        std::error_code error;
        // The name comes from an earlier successful opening, so a first opening skips this test.
        // SQLite normally creates a missing file when it connects, which would turn a lost
        // database into an empty one. With the error argument, exists returns false instead of
        // throwing when the path cannot be examined.
        if (!m_sDatabaseFile.empty() && !std::filesystem::exists(m_sDatabaseFile, error))
        {
            AddError(("Database file is missing: " + m_sDatabaseFile).c_str());
            return false;
        }

        // Held until the connection is made and its driver known; the checks of the
        // database that follow need no installer state.
        std::unique_lock<std::mutex> setUp(ConnectionSetUpLock());
        // From here on the handles are this object's own, whatever it was created with.
        m_bAttached = false;
        if (SQLAllocHandle(SQL_HANDLE_ENV, SQL_NULL_HANDLE, &m_EnvHandle) != SQL_SUCCESS)
            m_EnvHandle = nullptr;
        // ODBC wants the version set on the environment before a connection handle is allocated
        // from it.
        SQLSetEnvAttr(m_EnvHandle, SQL_ATTR_ODBC_VERSION, IntegerAttribute(SQL_OV_ODBC3), 0);

        if (SQLAllocHandle(SQL_HANDLE_DBC, m_EnvHandle, &m_ConHandle) != SQL_SUCCESS)
            m_ConHandle = nullptr;
        if (m_ConHandle == nullptr)
        {
            AddError("Connection Handle Not Allocated");
            return false;
        }

        // Through a connection string the driver reports the attributes it resolved; names
        // that a connection string cannot carry go the plain way.
        const bool bPlainNames = PlainConnectionValue(szDSN) && PlainConnectionValue(szUID) && PlainConnectionValue(szPWD);
        std::string strResolved;
        SQLRETURN rc = SQL_ERROR;
        if (bPlainNames)
        {
            // The buffer starts zeroed and the driver is told of 4095 of its 4096 bytes, so the
            // text taken from it is terminated even if the driver writes nothing.
            std::vector<SQLCHAR> resolved(4096, 0);
            SQLSMALLINT nResolved = 0;
            rc = SQLDriverConnect(m_ConHandle, nullptr, DBAccessBaseText(ConnectionText(szDSN, szUID, szPWD, "").c_str()), SQL_NTS,
                                  resolved.data(), static_cast<SQLSMALLINT>(resolved.size() - 1), &nResolved,
                                  SQL_DRIVER_NOPROMPT);
            strResolved = reinterpret_cast<const char*>(resolved.data());
            std::fill(resolved.begin(), resolved.end(), 0);
            if (rc == SQL_SUCCESS_WITH_INFO)
                rc = SQL_SUCCESS;
        }
        else
            rc = SQLConnect(m_ConHandle, DBAccessBaseText(szDSN), SQL_NTS, DBAccessBaseText(szUID), SQL_NTS, DBAccessBaseText(szPWD), SQL_NTS);
        // Only the connection string route reports the resolved attributes, so only there can the
        // data source's "Timeout" be read and the lock wait be set up.
        if (rc == SQL_SUCCESS && bPlainNames && !BoundLockWait(ResolvedTimeout(strResolved)))
        {
            if (m_ConHandle != nullptr)
                SQLFreeHandle(SQL_HANDLE_DBC, m_ConHandle);
            m_ConHandle = nullptr;
            return false;
        }
        setUp.unlock();
        if (rc == SQL_SUCCESS)
        {
            if (KnownDatabaseIntact())
                return true;
            // The record goes before the handle is freed: a later connection could receive the
            // same handle value and would inherit this wait.
            RememberLockWait(m_ConHandle, 0);
            m_nLockWaitMs = 0;
            SQLDisconnect(m_ConHandle);
            SQLFreeHandle(SQL_HANDLE_DBC, m_ConHandle);
            // The environment handle is kept. With a null connection handle, the next
            // CloseConnection skips the disconnect and just frees the environment.
            m_ConHandle = nullptr;
            return false;
        }

        // The diagnostics belong to the connection handle, so they are read before it is freed.
        REPORT_ODBC_ERROR(SQL_HANDLE_DBC, m_ConHandle, rc);
        SQLFreeHandle(SQL_HANDLE_DBC, m_ConHandle);
        m_ConHandle = nullptr;
        return false;
    }
    catch (...)
    {
        ThreadCancel::PassOn();
        AddError("Unknown Error Occured in OpenConnection");
        return false;
    }
}

// Replaces the driver's one long wait for a lock by many short ones, counted against nWaitMs in
// WaitOutLock. A driver whose name does not contain "sqlite" is left as it is: the result is true
// and the wait stays 0, which means no retries.
bool DBAccessBase::BoundLockWait(unsigned nWaitMs)
{
    m_nLockWaitMs = 0;
    char szDriver[256] = {0};
    SQLSMALLINT nLen = 0;
    if (!SQL_SUCCEEDED(SQLGetInfo(m_ConHandle, SQL_DRIVER_NAME, szDriver, sizeof(szDriver), &nLen)) ||
        strcasestr(szDriver, "sqlite") == nullptr)
        return true;

    // The token wait is set on the connection as it stands: SQLite's busy timeout takes the
    // place of the wait the driver set from the data source. A second connect with the
    // token as its "Timeout" cost as much again as the first.
    SQLHSTMT hStmt = SQL_NULL_HSTMT;
    SQLRETURN rc = SQLAllocHandle(SQL_HANDLE_STMT, m_ConHandle, &hStmt);
    if (!SQL_SUCCEEDED(rc))
    {
        REPORT_ODBC_ERROR(SQL_HANDLE_DBC, m_ConHandle, rc);
        return false;
    }
    const std::string strSet = std::string("PRAGMA busy_timeout = ") + kTokenDriverWait;
    rc = SQLExecDirect(hStmt, DBAccessBaseText(strSet.c_str()), SQL_NTS);
    // The report reads the diagnostics of hStmt and therefore has to come before the handle is
    // freed.
    if (!SQL_SUCCEEDED(rc))
        REPORT_ODBC_ERROR(SQL_HANDLE_STMT, hStmt, rc);
    SQLFreeHandle(SQL_HANDLE_STMT, hStmt);
    if (!SQL_SUCCEEDED(rc))
    {
        SQLDisconnect(m_ConHandle);
        return false;
    }
    m_nLockWaitMs = nWaitMs;
    // Recorded under the connection handle, so that objects created on this connection, or moved
    // to it by ResetConnection, find the same limit.
    RememberLockWait(m_ConHandle, m_nLockWaitMs);
    return true;
}

// Meant as the condition of a retry loop, directly after the failing call, while its diagnostics
// are still on the handle. With a limit of 5000 a failure after 4999 ms is tried again and one
// after 5000 ms is not. An error other than a lock ends the loop at once.
bool DBAccessBase::WaitOutLock(SQLSMALLINT htype, SQLHANDLE hndl, std::chrono::steady_clock::time_point start)
{
    if (m_nLockWaitMs == 0 || !LockedDiagnostic(htype, hndl))
        return false;
    // Each try waits the driver's token wait, which paces the retries.
    return std::chrono::steady_clock::now() - start < std::chrono::milliseconds(m_nLockWaitMs);
}

bool DBAccessBase::SqliteDatabaseFile(std::string& strFile)
{
    char szText[1024] = {0};
    SQLSMALLINT nLen = 0;
    if (!SQL_SUCCEEDED(SQLGetInfo(m_ConHandle, SQL_DRIVER_NAME, szText, sizeof(szText), &nLen)) ||
        strcasestr(szText, "sqlite") == nullptr)
        return false;
    // The buffer still holds the driver's name; emptying it keeps that name from being taken for a
    // file path if the next call writes nothing.
    szText[0] = 0;
    if (!SQL_SUCCEEDED(SQLGetInfo(m_ConHandle, SQL_DATABASE_NAME, szText, sizeof(szText), &nLen)) || szText[0] == 0)
        return false;
    strFile = szText;
    return true;
}

// Uses a statement of its own, so the prepared one is untouched. The result is -1 when a step
// fails, which callers must tell apart from 0, a database without tables.
int DBAccessBase::CountSqliteTables()
{
    SQLHANDLE hStmt = nullptr;
    if (SQLAllocHandle(SQL_HANDLE_STMT, m_ConHandle, &hStmt) != SQL_SUCCESS)
        return -1;
    SQLINTEGER nTables = -1;
    SQLLEN nIndicator = 0;
    if (!SQL_SUCCEEDED(SQLExecDirect(hStmt, DBAccessBaseText("SELECT COUNT(*) FROM sqlite_master WHERE type = 'table'"),
                                     SQL_NTS)) ||
        !SQL_SUCCEEDED(SQLFetch(hStmt)) ||
        !SQL_SUCCEEDED(SQLGetData(hStmt, 1, SQL_C_SLONG, &nTables, sizeof(nTables), &nIndicator)))
        nTables = -1;
    SQLFreeHandle(SQL_HANDLE_STMT, hStmt);
    // The count read nothing into a transaction worth keeping.
    SQLEndTran(SQL_HANDLE_DBC, m_ConHandle, SQL_ROLLBACK);
    return static_cast<int>(nTables);
}

// Compares the database with what the last opening found. If that opening saw 12 tables and the
// same file now has 0, the opening is refused. The remembered name and flag stay as they were, so
// the next try is refused as well. A database that is empty at its first opening is accepted.
bool DBAccessBase::KnownDatabaseIntact()
{
    std::string strFile;
    if (!SqliteDatabaseFile(strFile))
    {
        m_sDatabaseFile.clear();
        m_bDatabaseHadTables = false;
        return true;
    }
    const int nTables = CountSqliteTables();
    // Only an exact 0 refuses the database. A failed count of -1 passes and is remembered below as
    // having no tables, since -1 > 0 is false.
    if (strFile == m_sDatabaseFile && m_bDatabaseHadTables && nTables == 0)
    {
        AddError(("Database file holds none of its tables: " + strFile).c_str());
        return false;
    }
    m_sDatabaseFile = strFile;
    m_bDatabaseHadTables = nTables > 0;
    return true;
}

bool DBAccessBase::CloseConnection()
{
    try
    {
        ResetColumnList();
        FreeStatement();
        // A refused disconnect returns before the handles and the generation change, so the object
        // still owns the connection and closing can be tried again. The statement and the bindings
        // are already gone by then.
        if (m_ConHandle != nullptr && !m_bAttached && !Disconnect())
            return false;
        ++m_nConnectionGeneration;
        if (m_ConHandle != nullptr)
        {
            if (!m_bAttached)
            {
                // Must precede the freeing of the handle, whose value may be given to another
                // connection as soon as it is free.
                RememberLockWait(m_ConHandle, 0);
                SQLFreeHandle(SQL_HANDLE_DBC, m_ConHandle);
            }
            m_ConHandle = nullptr;
        }
        if (m_EnvHandle != nullptr)
        {
            // The environment goes last, since ODBC does not free one that still has a connection
            // allocated.
            if (!m_bAttached)
                SQLFreeHandle(SQL_HANDLE_ENV, m_EnvHandle);
            m_EnvHandle = nullptr;
        }
        pErrorList.Clear();
        return true;
    }
    catch (...)
    {
        ThreadCancel::PassOn();
        return false;
    }
}

bool DBAccessBase::Disconnect()
{
    const SQLRETURN rc = SQLDisconnect(m_ConHandle);
    if (SQL_SUCCEEDED(rc))
        return true;
    REPORT_ODBC_ERROR(SQL_HANDLE_DBC, m_ConHandle, rc);
    // ErrorText leaves the list filled, so the caller can still fetch the same reasons with
    // GetLastError after the trace.
    Trace("DBAccessBase: the driver refused to close the connection, which stays open:\n%s", ErrorText().c_str());
    return false;
}

void DBAccessBase::ResetConnection(SQLHANDLE EnvHandle, SQLHANDLE ConHandle)
{
    // The number goes up even when the same handles are passed in again.
    ++m_nConnectionGeneration;
    ResetColumnList();
    if (EnvHandle == nullptr && ConHandle == nullptr)
        FreeStatement();
    m_EnvHandle = EnvHandle;
    m_ConHandle = ConHandle;
    m_nLockWaitMs = KnownLockWait(ConHandle);
    pErrorList.Clear();
}

SQLHANDLE DBAccessBase::GetEnvHandle()
{
    return m_EnvHandle;
}

SQLHANDLE DBAccessBase::GetConnection()
{
    return m_ConHandle;
}

// Must come before binding. When the driver rejects the text the new statement handle is kept, and
// the next PrepareStatement or CloseConnection frees it.
bool DBAccessBase::PrepareStatement(const char* szSQLStatement)
{
    try
    {
        if (m_ConHandle == nullptr)
        {
            AddError("PrepareStatement Called prior to OpenConnetion");
            return false;
        }

        // A statement prepared earlier, and the bindings made for it, are released
        // rather than leaked.
        ResetColumnList();
        FreeStatement();

        if (SQLAllocHandle(SQL_HANDLE_STMT, m_ConHandle, &m_StmtHandle) != SQL_SUCCESS)
            m_StmtHandle = nullptr;
        if (m_StmtHandle == nullptr)
        {
            AddError("Statement handle not allocated.");
            return false;
        }

        m_SQLStmt = szSQLStatement;
        SQLRETURN rc = SQLPrepare(m_StmtHandle, DBAccessBaseText(m_SQLStmt.c_str()), SQL_NTS);
        if (rc == SQL_SUCCESS)
            return true;
        REPORT_ODBC_ERROR(SQL_HANDLE_STMT, m_StmtHandle, rc);
        return false;
    }
    catch (...)
    {
        ThreadCancel::PassOn();
        AddError("Unknown Error Occured in PrepareStatement.");
        return false;
    }
}

bool DBAccessBase::Execute()
{
    try
    {
        // Taken once before the first try, so the limit covers all tries together and not each one
        // separately.
        const auto start = std::chrono::steady_clock::now();
        SQLRETURN rc = SQL_ERROR;
        do
        {
            // The close is skipped where the last run's cursor was closed already.
            if (!m_bCursorClosed)
                SQLFreeStmt(m_StmtHandle, SQL_CLOSE);
            // The run below may open a cursor, so the flag is cleared beforehand whatever the
            // outcome. Bindings survive SQL_CLOSE, so a statement can run again with new values in
            // the same buffers.
            m_bCursorClosed = false;
            rc = SQLExecute(m_StmtHandle);
            // SQL_NO_DATA: an update or delete that matched no row ran as asked.
            if (rc == SQL_SUCCESS || rc == SQL_NO_DATA)
            {
                pErrorList.Clear();
                return true;
            }
        } while (WaitOutLock(SQL_HANDLE_STMT, m_StmtHandle, start));
        REPORT_ODBC_ERROR(SQL_HANDLE_STMT, m_StmtHandle, rc);
        return false;
    }
    catch (...)
    {
        ThreadCancel::PassOn();
        Trace("Exception Thrown :: DBAccessBase::Execute()");
        return false;
    }
}

// SQLite keeps the transaction open when a lock blocks its commit, so the same commit can be
// repeated. Success does not clear the error list, unlike in Execute.
bool DBAccessBase::Commit()
{
    const auto start = std::chrono::steady_clock::now();
    SQLRETURN rc = SQL_ERROR;
    do
    {
        rc = SQLEndTran(SQL_HANDLE_DBC, m_ConHandle, SQL_COMMIT);
        if (rc == SQL_SUCCESS)
            return true;
    } while (WaitOutLock(SQL_HANDLE_DBC, m_ConHandle, start));
    REPORT_ODBC_ERROR(SQL_HANDLE_DBC, m_ConHandle, rc);
    return false;
}

bool DBAccessBase::RetrieveNext()
{
    // SQL_SUCCESS_WITH_INFO still delivers a row, for example one with a text cut to its buffer,
    // so it counts as a row.
    SQLRETURN rc = SQLFetch(m_StmtHandle);
    if (rc == SQL_SUCCESS || rc == SQL_SUCCESS_WITH_INFO)
        return true;
    // A failing fetch ends the caller's row loop like the end of the rows does, with
    // the reason in the error list.
    if (rc != SQL_NO_DATA)
        REPORT_ODBC_ERROR(SQL_HANDLE_STMT, m_StmtHandle, rc);
    // Comes after the report, because another call on the statement replaces its diagnostics. With
    // the cursor closed here, the next Execute need not close it.
    ReleaseQueryResults();
    return false;
}

// This is a step and not just a look: SQLMoreResults gives up the unread rows of the current
// result and moves to the next one.
bool DBAccessBase::MoreDataAvailable()
{
    return SQLMoreResults(m_StmtHandle) == SQL_SUCCESS;
}

bool DBAccessBase::ReleaseQueryResults()
{
    try
    {
        // Closed already since the last run: nothing to let go.
        if (m_bCursorClosed)
            return true;
        // If the driver refuses, the flag stays false and Execute tries the close again.
        m_bCursorClosed = SQLFreeStmt(m_StmtHandle, SQL_CLOSE) == SQL_SUCCESS;
        return m_bCursorClosed;
    }
    catch (...)
    {
        ThreadCancel::PassOn();
        Trace("Exception Thrown :: DBAccessBase::ReleaseQueryResults()");
        return false;
    }
}

// Without bCopy the caller's address is bound at nParameterIndex and read when the statement runs,
// so it must stay valid until then; the result is 0. With bCopy the value is stored in the next
// slot and nParameterIndex is ignored: the third copied value gets slot 2 and parameter 3, and the
// result is 2. Failure gives -1 in both cases.
int DBAccessBase::BindParameter(bool bCopy, SQLSMALLINT cdType, SQLSMALLINT sqlType, SQLSMALLINT InputOutput,
                                SQLPOINTER pData, SQLINTEGER dataLen, int nParameterIndex,
                                SQLLEN* pReturnedLength)
{
    try
    {
        if (m_SQLParamters >= MAX_BOUND_SLOTS)
        {
            AddError("Max Number of Bound Parameters Reached");
            return -1;
        }
        if (dataLen <= 0 || pData == nullptr)
        {
            AddError("Invalid Parameters");
            return -1;
        }

        if (!bCopy)
        {
            const bool bFixed = FixedSizeBuffer(cdType, pReturnedLength);
            const BoundBuffer given{cdType, sqlType, InputOutput, pData, dataLen};
            // The driver already holds this very address and reads its current value at the next
            // run, so a loop that binds the same variable for each row saves the call.
            if (bFixed && m_StmtHandle != nullptr && BoundAsGiven(nParameterIndex, given))
                return 0;
            SQLRETURN rc = SQLBindParameter(m_StmtHandle, static_cast<SQLUSMALLINT>(nParameterIndex), InputOutput,
                                            cdType, sqlType, static_cast<SQLULEN>(dataLen), 0, pData, dataLen,
                                            pReturnedLength);
            // A failed binding, or one that is not of fixed size, clears the note, so the next
            // call for this index goes to the driver again.
            NoteBinding(nParameterIndex, rc == SQL_SUCCESS && bFixed ? &given : nullptr);
            if (rc == SQL_SUCCESS)
                return 0;
            REPORT_ODBC_ERROR(SQL_HANDLE_STMT, m_StmtHandle, rc);
            return -1;
        }

        const int nSlot = m_SQLParamters;
        BindColumnDataType& slot = m_SQLParamterList[nSlot];
        // Leaves pData null while the new buffer is being made, so an exception from new cannot
        // leave the slot with a dangling pointer.
        slot.Release();
        slot.InputOutput = InputOutput;
        slot.dataLen = dataLen;
        slot.cdType = cdType;
        slot.sqlType = sqlType;
        slot.pData = NewSlotBuffer(pData, dataLen);
        // This parameter now points at the slot's copy. A note left from a binding by address
        // would let a later call be skipped while the copy stays bound.
        NoteBinding(nSlot + 1, nullptr);
        SQLRETURN rc = SQLBindParameter(m_StmtHandle, static_cast<SQLUSMALLINT>(nSlot + 1), InputOutput, cdType,
                                        sqlType, static_cast<SQLULEN>(dataLen), 0, slot.pData, dataLen, nullptr);
        if (rc == SQL_SUCCESS)
        {
            // Counted only after success, so a failed binding leaves the slot and its parameter
            // number for the next try. Bindings by address are not counted.
            ++m_SQLParamters;
            return nSlot;
        }
        slot.Release();
        REPORT_ODBC_ERROR(SQL_HANDLE_STMT, m_StmtHandle, rc);
        return -1;
    }
    catch (...)
    {
        ThreadCancel::PassOn();
        return -1;
    }
}

// Works like BindParameter, but each fetch writes to the bound place. A caller's own buffer must
// therefore stay valid during fetching; with bCopy the fetched value lands in the slot and
// GetColumnData copies it out. Copied columns are numbered in call order, so the first has slot 0
// and column 1.
int DBAccessBase::BindColumn(bool bCopy, SQLSMALLINT cdType, SQLSMALLINT sqlType, SQLPOINTER pData,
                             SQLINTEGER dataLen, int nColumnIndex, SQLLEN* pReturnedLength)
{
    try
    {
        if (m_SQLFetchColumns >= MAX_BOUND_SLOTS)
        {
            AddError("Max Number of Bound Columns Reached");
            return -1;
        }
        if (dataLen <= 0 || pData == nullptr)
        {
            AddError("Invalid Parameters");
            return -1;
        }

        if (!bCopy)
        {
            SQLRETURN rc = SQLBindCol(m_StmtHandle, static_cast<SQLUSMALLINT>(nColumnIndex), cdType, pData, dataLen,
                                      pReturnedLength);
            if (rc == SQL_SUCCESS)
                return 0;
            REPORT_ODBC_ERROR(SQL_HANDLE_STMT, m_StmtHandle, rc);
            return -1;
        }

        const int nSlot = m_SQLFetchColumns;
        BindColumnDataType& slot = m_SQLFetchColumnList[nSlot];
        slot.Release();
        slot.dataLen = dataLen;
        slot.cdType = cdType;
        slot.sqlType = sqlType;
        slot.InputOutput = 4;
        slot.pReturnedLength = pReturnedLength != nullptr ? *pReturnedLength : 0;
        slot.pData = NewSlotBuffer(pData, dataLen);
        // The driver keeps the address of the length field and writes there at each fetch, so the
        // slot's own field is given, which outlives this call. The caller's length only supplies
        // the starting value.
        SQLRETURN rc = SQLBindCol(m_StmtHandle, static_cast<SQLUSMALLINT>(nSlot + 1), cdType, slot.pData, dataLen,
                                  &slot.pReturnedLength);
        if (rc == SQL_SUCCESS)
        {
            ++m_SQLFetchColumns;
            return nSlot;
        }
        slot.Release();
        REPORT_ODBC_ERROR(SQL_HANDLE_STMT, m_StmtHandle, rc);
        return -1;
    }
    catch (...)
    {
        ThreadCancel::PassOn();
        AddError("Unknown Exception in Bind Column");
        return -1;
    }
}

// Takes the slot number that BindParameter returned for a copied value. The slot's full dataLen
// bytes are copied, so the target must have room for them. An index out of range or an empty slot
// leaves the target untouched.
void DBAccessBase::GetParameterData(int nIndex, void*& pData)
{
    if (nIndex < 0 || nIndex >= MAX_BOUND_SLOTS)
        return;
    const BindColumnDataType& slot = m_SQLParamterList[nIndex];
    if (slot.pPtr != nullptr)
        pData = slot.pPtr;
    else if (slot.pData != nullptr && pData != nullptr)
        std::memcpy(pData, slot.pData, static_cast<size_t>(slot.dataLen));
}

// The full bound size is copied and not the fetched length: a column bound with 100 bytes writes
// 100 bytes, even for a short text.
void DBAccessBase::GetColumnData(int nIndex, void*& pData)
{
    if (nIndex < 0 || nIndex >= MAX_BOUND_SLOTS)
        return;
    const BindColumnDataType& slot = m_SQLFetchColumnList[nIndex];
    if (slot.pData != nullptr && pData != nullptr)
        std::memcpy(pData, slot.pData, static_cast<size_t>(slot.dataLen));
}

// Goes through all slots and not just the counted ones, which is harmless for empty slots.
// PrepareStatement and CloseConnection free the statement right afterwards, as it still holds the
// addresses of the released buffers.
void DBAccessBase::ResetColumnList()
{
    m_SQLFetchColumns = 0;
    m_SQLParamters = 0;
    for (int i = 0; i < MAX_BOUND_SLOTS; ++i)
    {
        m_SQLFetchColumnList[i].Release();
        m_SQLParamterList[i].Release();
    }
}

int DBAccessBase::GetAvailableColumnCount()
{
    return MAX_BOUND_SLOTS - m_SQLFetchColumns;
}

int DBAccessBase::GetAvailableParameterCount()
{
    return MAX_BOUND_SLOTS - m_SQLParamters;
}

void DBAccessBase::Format_Error(SQLSMALLINT htype, SQLHANDLE hndl, SQLRETURN frc, int line, const char* file)
{
    // Earlier entries are dropped, so the list describes the latest ODBC failure. A failure with 3
    // diagnostic records gives 5 entries: the heading, the count and the 3 records.
    pErrorList.Clear();
    zelkString strLine;
    strLine.Format(">--- ERROR -- RC = %d Reported from %s, line %d ------------", frc, file, line);
    AddError(strLine);

    // Starts at 0 so that the count is defined even if the driver cannot supply it. The loop below
    // does not rely on it and runs until no further record is returned.
    SQLINTEGER nRecords = 0;
    SQLGetDiagField(htype, hndl, 0, SQL_DIAG_NUMBER, &nRecords, SQL_IS_INTEGER, nullptr);
    strLine.Format("Total Number of diagnostic records: %d", static_cast<int>(nRecords));
    AddError(strLine);

    SQLCHAR szState[6];
    SQLCHAR szMessage[1025];
    SQLINTEGER nNative = 0;
    SQLSMALLINT nMessageLen = 0;
    for (SQLSMALLINT nRecord = 1;; ++nRecord)
    {
        SQLRETURN rc = SQLGetDiagRec(htype, hndl, nRecord, szState, &nNative, szMessage, sizeof(szMessage),
                                     &nMessageLen);
        if (rc != SQL_SUCCESS)
            break;
        strLine.Format("SQLSTATE: %s, Native Error Code: %ld, %s", reinterpret_cast<const char*>(szState),
                       static_cast<long>(nNative), reinterpret_cast<const char*>(szMessage));
        AddError(strLine);
    }
}

zelkString DBAccessBase::ErrorText()
{
    zelkString strErrors;
    for (unsigned int i = 0; i < pErrorList.size(); ++i)
    {
        strErrors += pErrorList.ItemData(i)->strValue;
        strErrors += "\n";
    }
    return strErrors;
}

// The text is built before the list is cleared, so each error is handed out once and a second call
// in a row returns an empty text.
zelkString DBAccessBase::GetLastError()
{
    const zelkString strErrors = ErrorText();
    pErrorList.Clear();
    return strErrors;
}
