#include "DBAccessBase.h"

#include <strings.h>

#include <cstring>
#include <filesystem>
#include <new>
#include <system_error>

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

} // namespace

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

DBAccessBase::DBAccessBase(SQLHANDLE EnvHandle, SQLHANDLE ConHandle)
    : m_bAttached(true), m_EnvHandle(EnvHandle), m_ConHandle(ConHandle), m_StmtHandle(nullptr),
      m_SQLParamters(0), m_SQLFetchColumns(0)
{
}

DBAccessBase::~DBAccessBase()
{
    pErrorList.Clear();
    CloseConnection();
}

void DBAccessBase::AddError(const char* szText)
{
    try
    {
        pErrorList.Add(szText, "", false);
    }
    catch (...)
    {
    }
}

void DBAccessBase::FreeStatement()
{
    if (m_StmtHandle == nullptr)
        return;
    SQLFreeStmt(m_StmtHandle, SQL_CLOSE);
    SQLFreeHandle(SQL_HANDLE_STMT, m_StmtHandle);
    m_StmtHandle = nullptr;
}

bool DBAccessBase::OpenConnection(const char* szDSN, const char* szUID, const char* szPWD)
{
    try
    {
        if (m_EnvHandle != nullptr)
            CloseConnection();
        std::error_code error;
        if (!m_sDatabaseFile.empty() && !std::filesystem::exists(m_sDatabaseFile, error))
        {
            AddError(("Database file is missing: " + m_sDatabaseFile).c_str());
            return false;
        }

        // From here on the handles are this object's own, whatever it was created with.
        m_bAttached = false;
        if (SQLAllocHandle(SQL_HANDLE_ENV, SQL_NULL_HANDLE, &m_EnvHandle) != SQL_SUCCESS)
            m_EnvHandle = nullptr;
        SQLSetEnvAttr(m_EnvHandle, SQL_ATTR_ODBC_VERSION, IntegerAttribute(SQL_OV_ODBC3), 0);

        if (SQLAllocHandle(SQL_HANDLE_DBC, m_EnvHandle, &m_ConHandle) != SQL_SUCCESS)
            m_ConHandle = nullptr;
        if (m_ConHandle == nullptr)
        {
            AddError("Connection Handle Not Allocated");
            return false;
        }

        SQLRETURN rc =
            SQLConnect(m_ConHandle, DBAccessBaseText(szDSN), SQL_NTS, DBAccessBaseText(szUID), SQL_NTS, DBAccessBaseText(szPWD), SQL_NTS);
        if (rc == SQL_SUCCESS)
        {
            if (KnownDatabaseIntact())
                return true;
            SQLDisconnect(m_ConHandle);
            SQLFreeHandle(SQL_HANDLE_DBC, m_ConHandle);
            m_ConHandle = nullptr;
            return false;
        }

        REPORT_ODBC_ERROR(SQL_HANDLE_DBC, m_ConHandle, rc);
        SQLFreeHandle(SQL_HANDLE_DBC, m_ConHandle);
        m_ConHandle = nullptr;
        return false;
    }
    catch (...)
    {
        AddError("Unknown Error Occured in OpenConnection");
        return false;
    }
}

bool DBAccessBase::SqliteDatabaseFile(std::string& strFile)
{
    char szText[1024] = {0};
    SQLSMALLINT nLen = 0;
    if (!SQL_SUCCEEDED(SQLGetInfo(m_ConHandle, SQL_DRIVER_NAME, szText, sizeof(szText), &nLen)) ||
        strcasestr(szText, "sqlite") == nullptr)
        return false;
    szText[0] = 0;
    if (!SQL_SUCCEEDED(SQLGetInfo(m_ConHandle, SQL_DATABASE_NAME, szText, sizeof(szText), &nLen)) || szText[0] == 0)
        return false;
    strFile = szText;
    return true;
}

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
        if (m_ConHandle != nullptr)
        {
            if (!m_bAttached)
            {
                SQLDisconnect(m_ConHandle);
                SQLFreeHandle(SQL_HANDLE_DBC, m_ConHandle);
            }
            m_ConHandle = nullptr;
        }
        if (m_EnvHandle != nullptr)
        {
            if (!m_bAttached)
                SQLFreeHandle(SQL_HANDLE_ENV, m_EnvHandle);
            m_EnvHandle = nullptr;
        }
        pErrorList.Clear();
        return true;
    }
    catch (...)
    {
        return false;
    }
}

void DBAccessBase::ResetConnection(SQLHANDLE EnvHandle, SQLHANDLE ConHandle)
{
    ResetColumnList();
    if (EnvHandle == nullptr && ConHandle == nullptr)
        FreeStatement();
    m_EnvHandle = EnvHandle;
    m_ConHandle = ConHandle;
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
        AddError("Unknown Error Occured in PrepareStatement.");
        return false;
    }
}

bool DBAccessBase::Execute()
{
    try
    {
        SQLFreeStmt(m_StmtHandle, SQL_CLOSE);
        SQLRETURN rc = SQLExecute(m_StmtHandle);
        if (rc == SQL_SUCCESS)
        {
            pErrorList.Clear();
            return true;
        }
        REPORT_ODBC_ERROR(SQL_HANDLE_STMT, m_StmtHandle, rc);
        return false;
    }
    catch (...)
    {
        Trace("Exception Thrown :: DBAccessBase::Execute()");
        return false;
    }
}

bool DBAccessBase::Commit()
{
    SQLRETURN rc = SQLEndTran(SQL_HANDLE_DBC, m_ConHandle, SQL_COMMIT);
    if (rc == SQL_SUCCESS)
        return true;
    REPORT_ODBC_ERROR(SQL_HANDLE_DBC, m_ConHandle, rc);
    return false;
}

bool DBAccessBase::RetrieveNext()
{
    SQLRETURN rc = SQLFetch(m_StmtHandle);
    if (rc == SQL_SUCCESS || rc == SQL_SUCCESS_WITH_INFO)
        return true;
    // A failing fetch ends the caller's row loop like the end of the rows does, with
    // the reason in the error list.
    if (rc != SQL_NO_DATA)
        REPORT_ODBC_ERROR(SQL_HANDLE_STMT, m_StmtHandle, rc);
    ReleaseQueryResults();
    return false;
}

bool DBAccessBase::MoreDataAvailable()
{
    return SQLMoreResults(m_StmtHandle) == SQL_SUCCESS;
}

bool DBAccessBase::ReleaseQueryResults()
{
    try
    {
        return SQLFreeStmt(m_StmtHandle, SQL_CLOSE) == SQL_SUCCESS;
    }
    catch (...)
    {
        Trace("Exception Thrown :: DBAccessBase::ReleaseQueryResults()");
        return false;
    }
}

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
            SQLRETURN rc = SQLBindParameter(m_StmtHandle, static_cast<SQLUSMALLINT>(nParameterIndex), InputOutput,
                                            cdType, sqlType, static_cast<SQLULEN>(dataLen), 0, pData, dataLen,
                                            pReturnedLength);
            if (rc == SQL_SUCCESS)
                return 0;
            REPORT_ODBC_ERROR(SQL_HANDLE_STMT, m_StmtHandle, rc);
            return -1;
        }

        const int nSlot = m_SQLParamters;
        BindColumnDataType& slot = m_SQLParamterList[nSlot];
        slot.Release();
        slot.InputOutput = InputOutput;
        slot.dataLen = dataLen;
        slot.cdType = cdType;
        slot.sqlType = sqlType;
        slot.pData = NewSlotBuffer(pData, dataLen);
        SQLRETURN rc = SQLBindParameter(m_StmtHandle, static_cast<SQLUSMALLINT>(nSlot + 1), InputOutput, cdType,
                                        sqlType, static_cast<SQLULEN>(dataLen), 0, slot.pData, dataLen, nullptr);
        if (rc == SQL_SUCCESS)
        {
            ++m_SQLParamters;
            return nSlot;
        }
        slot.Release();
        REPORT_ODBC_ERROR(SQL_HANDLE_STMT, m_StmtHandle, rc);
        return -1;
    }
    catch (...)
    {
        return -1;
    }
}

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
        AddError("Unknown Exception in Bind Column");
        return -1;
    }
}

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

void DBAccessBase::GetColumnData(int nIndex, void*& pData)
{
    if (nIndex < 0 || nIndex >= MAX_BOUND_SLOTS)
        return;
    const BindColumnDataType& slot = m_SQLFetchColumnList[nIndex];
    if (slot.pData != nullptr && pData != nullptr)
        std::memcpy(pData, slot.pData, static_cast<size_t>(slot.dataLen));
}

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
    pErrorList.Clear();
    zelkString strLine;
    strLine.Format(">--- ERROR -- RC = %d Reported from %s, line %d ------------", frc, file, line);
    AddError(strLine);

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

zelkString DBAccessBase::GetLastError()
{
    zelkString strErrors;
    for (unsigned int i = 0; i < pErrorList.size(); ++i)
    {
        strErrors += pErrorList.ItemData(i)->strValue;
        strErrors += "\n";
    }
    pErrorList.Clear();
    return strErrors;
}
