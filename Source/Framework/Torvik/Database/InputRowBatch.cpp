#include "InputRowBatch.h"

#include <algorithm>
#include <cctype>
#include <cstdlib>
#include <cstring>
#include <map>
#include <mutex>

namespace
{

std::string DriverText(SQLSMALLINT nType, SQLHANDLE hHandle)
{
    SQLCHAR szState[6] = {};
    SQLCHAR szText[512] = {};
    SQLINTEGER nNative = 0;
    SQLSMALLINT nLength = 0;
    if (!SQL_SUCCEEDED(SQLGetDiagRec(nType, hHandle, 1, szState, &nNative, szText, sizeof(szText), &nLength)))
        return "no diagnostic from the driver";
    return std::string(reinterpret_cast<char*>(szState)) + ": " + reinterpret_cast<char*>(szText);
}

bool IsSpace(char ch)
{
    return std::isspace(static_cast<unsigned char>(ch)) != 0;
}

// The position of the last whole word szWord in strText, any case; npos without one.
size_t LastWord(const std::string& strText, const char* szWord)
{
    const size_t nWord = std::char_traits<char>::length(szWord);
    for (size_t nAt = strText.size() >= nWord ? strText.size() - nWord + 1 : 0; nAt-- > 0;)
    {
        bool bSame = true;
        for (size_t i = 0; bSame && i < nWord; ++i)
            bSame = std::toupper(static_cast<unsigned char>(strText[nAt + i])) == szWord[i];
        const bool bStart = nAt == 0 || !std::isalnum(static_cast<unsigned char>(strText[nAt - 1]));
        const bool bEnd = nAt + nWord == strText.size() || !std::isalnum(static_cast<unsigned char>(strText[nAt + nWord]));
        if (bSame && bStart && bEnd)
            return nAt;
    }
    return std::string::npos;
}

// The first column of each row strSQL answers on hConnection, as text; false when it does
// not run.
bool AnswerRows(SQLHDBC hConnection, const char* szSQL, std::vector<std::string>& vRows)
{
    SQLHSTMT hStatement = SQL_NULL_HSTMT;
    if (!SQL_SUCCEEDED(SQLAllocHandle(SQL_HANDLE_STMT, hConnection, &hStatement)))
        return false;
    bool bRan = SQL_SUCCEEDED(SQLExecDirect(hStatement, reinterpret_cast<SQLCHAR*>(const_cast<char*>(szSQL)), SQL_NTS));
    for (SQLRETURN rc = bRan ? SQLFetch(hStatement) : SQL_NO_DATA; SQL_SUCCEEDED(rc); rc = SQLFetch(hStatement))
    {
        char szText[256] = {};
        SQLLEN nLength = 0;
        if (SQL_SUCCEEDED(SQLGetData(hStatement, 1, SQL_C_CHAR, szText, sizeof(szText), &nLength)) && nLength >= 0)
            vRows.emplace_back(szText);
    }
    SQLFreeHandle(SQL_HANDLE_STMT, hStatement);
    return bRan;
}

// The rows of a statement SQLite's driver keeps prepared (see Prepare). Its prepare is
// paid once a write and costs as its rows, a run little beside them: 3,138 rows of the
// state engine's cache's shape, written 1,024 at a time, took 67.4M instructions at 256
// rows a statement, 53.1M at 64, 50.6M at 32 and 50.1M at 16.
constexpr int kRowsPreparedOnce = 32;

} // namespace

long InputRowBatch::MarkerLimitOf(const std::string& strVersion, const std::vector<std::string>& vOptions)
{
    static const char kOption[] = "MAX_VARIABLE_NUMBER=";
    for (const std::string& strOption : vOptions)
    {
        if (strOption.compare(0, sizeof(kOption) - 1, kOption) == 0)
        {
            const long nLimit = std::strtol(strOption.c_str() + sizeof(kOption) - 1, nullptr, 10);
            return nLimit > 0 ? nLimit : 0;
        }
    }
    // Unset at the build: SQLite's own default, 32766 from 3.32.0 on and 999 before.
    int nMajor = 0;
    int nMinor = 0;
    char* pEnd = nullptr;
    nMajor = static_cast<int>(std::strtol(strVersion.c_str(), &pEnd, 10));
    if (pEnd == strVersion.c_str() || *pEnd != '.')
        return 0;
    const char* pMinor = pEnd + 1;
    nMinor = static_cast<int>(std::strtol(pMinor, &pEnd, 10));
    if (pEnd == pMinor || nMajor < 3)
        return 0;
    return nMajor > 3 || nMinor >= 32 ? 32766 : 999;
}

int InputRowBatch::RowsPerStatement(long nLimit, int nPlaces)
{
    if (nPlaces < 1)
        return 1;
    if (nLimit <= 0)
        return kRowsWithoutLimit;
    return static_cast<int>(std::max<long>(1, std::min<long>(kMostRowsPerStatement, nLimit / nPlaces)));
}

long InputRowBatch::AskMarkerLimit(SQLHDBC hConnection)
{
    std::vector<std::string> vVersion;
    std::vector<std::string> vOptions;
    if (hConnection == SQL_NULL_HDBC || !AnswerRows(hConnection, "SELECT sqlite_version()", vVersion) ||
        vVersion.size() != 1 || !AnswerRows(hConnection, "PRAGMA compile_options", vOptions))
        return 0;
    return MarkerLimitOf(vVersion.front(), vOptions);
}

long InputRowBatch::MarkerLimit(SQLHDBC hConnection)
{
    if (hConnection == m_hLimitConnection)
        return m_nMarkerLimit;
    m_hLimitConnection = hConnection;
    // The limit is the database library's, which a driver loads once into the process: known
    // by the driver and the versions it reports, it is asked once for them, not once a
    // connection (two questions and their answers, some 300,000 instructions).
    std::string strDriver;
    for (const SQLUSMALLINT nInfo : {SQL_DRIVER_NAME, SQL_DRIVER_VER, SQL_DBMS_NAME, SQL_DBMS_VER})
    {
        SQLCHAR szText[256] = {};
        SQLSMALLINT nLength = 0;
        if (!SQL_SUCCEEDED(SQLGetInfo(hConnection, nInfo, szText, sizeof(szText), &nLength)) || nLength <= 0 ||
            nLength >= static_cast<SQLSMALLINT>(sizeof(szText)))
        {
            strDriver.clear();
            break;
        }
        strDriver.append(reinterpret_cast<const char*>(szText)).push_back('\n');
    }
    static std::mutex s_lock;
    static std::map<std::string, long> s_limits;
    if (!strDriver.empty())
    {
        std::lock_guard<std::mutex> lock(s_lock);
        const auto known = s_limits.find(strDriver);
        if (known != s_limits.end())
            return m_nMarkerLimit = known->second;
    }
    m_nMarkerLimit = AskMarkerLimit(hConnection);
    // No answer is asked again of the next connection.
    if (!strDriver.empty() && m_nMarkerLimit > 0)
    {
        std::lock_guard<std::mutex> lock(s_lock);
        s_limits.emplace(strDriver, m_nMarkerLimit);
    }
    return m_nMarkerLimit;
}

void InputRowBatch::SetStatementText(const std::string& strSQL)
{
    if (strSQL == m_strSQL)
        return;
    Drop();
    // A statement of the old text is not run again; its connection may be gone since.
    FreeStatement(false);
    m_strSQL = strSQL;
}

void InputRowBatch::Keep(const std::vector<Value>& vRow)
{
    BeginRow();
    for (const Value& given : vRow)
        KeepValue(given);
}

void InputRowBatch::BeginRow()
{
    m_vRowFirst.push_back(m_vValues.size());
}

void InputRowBatch::KeepValue(const Value& given)
{
    m_vValues.push_back(given);
    Value& value = m_vValues.back();
    value.nOffset = m_strBytes.size();
    if (given.pBytes != nullptr)
        m_strBytes.append(given.pBytes, given.nBytes);
    m_strBytes.push_back('\0');
    value.nBytes = m_strBytes.size() - 1 - value.nOffset;
    value.pBytes = nullptr;
}

void InputRowBatch::DropLastRow()
{
    if (m_vRowFirst.empty())
        return;
    const size_t nFirst = m_vRowFirst.back();
    m_vRowFirst.pop_back();
    if (nFirst < m_vValues.size())
        m_strBytes.resize(m_vValues[nFirst].nOffset);
    m_vValues.resize(nFirst);
}

void InputRowBatch::Drop()
{
    std::vector<size_t>().swap(m_vRowFirst);
    std::vector<Value>().swap(m_vValues);
    std::string().swap(m_strBytes);
}

void InputRowBatch::Forget(size_t nRows)
{
    if (nRows >= m_vRowFirst.size())
    {
        // Emptied, with the room kept for the next rows of the same writer.
        m_vRowFirst.clear();
        m_vValues.clear();
        m_strBytes.clear();
        return;
    }
    const size_t nValues = m_vRowFirst[nRows];
    const size_t nBytes = nValues < m_vValues.size() ? m_vValues[nValues].nOffset : m_strBytes.size();
    m_vRowFirst.erase(m_vRowFirst.begin(), m_vRowFirst.begin() + static_cast<std::ptrdiff_t>(nRows));
    for (size_t& nFirst : m_vRowFirst)
        nFirst -= nValues;
    m_vValues.erase(m_vValues.begin(), m_vValues.begin() + static_cast<std::ptrdiff_t>(nValues));
    for (Value& value : m_vValues)
        value.nOffset -= nBytes;
    m_strBytes.erase(0, nBytes);
}

void InputRowBatch::FreeStatement(bool bConnectionOpen)
{
    m_places.clear();
    m_nBound = 0;
    m_vToBind.clear();
    if (m_hStatement != SQL_NULL_HSTMT && bConnectionOpen)
        SQLFreeHandle(SQL_HANDLE_STMT, m_hStatement);
    m_hStatement = SQL_NULL_HSTMT;
    m_nPrepared = 0;
    m_hStatementConnection = SQL_NULL_HDBC;
}

void InputRowBatch::ReleaseStatement(SQLHDBC hConnection, unsigned long nGeneration)
{
    FreeStatement(hConnection != SQL_NULL_HDBC && hConnection == m_hStatementConnection &&
                  nGeneration == m_nStatementGeneration);
}

std::string InputRowBatch::RowsText(const std::string& strSQL, int nRows, int& nPlaces)
{
    nPlaces = 0;
    size_t nStart = 0;
    while (nStart < strSQL.size() && IsSpace(strSQL[nStart]))
        ++nStart;
    if (nRows < 1 || LastWord(strSQL.substr(nStart, 6), "INSERT") != 0)
        return std::string();
    const size_t nValues = LastWord(strSQL, "VALUES");
    if (nValues == std::string::npos)
        return std::string();
    size_t nOpen = nValues + 6;
    while (nOpen < strSQL.size() && IsSpace(strSQL[nOpen]))
        ++nOpen;
    if (nOpen >= strSQL.size() || strSQL[nOpen] != '(')
        return std::string();
    // The group holds places, commas and spaces only, and is the end of the text.
    size_t nClose = nOpen + 1;
    int nInGroup = 0;
    for (; nClose < strSQL.size() && strSQL[nClose] != ')'; ++nClose)
    {
        const char ch = strSQL[nClose];
        if (ch == '?')
            ++nInGroup;
        else if (ch != ',' && !IsSpace(ch))
            return std::string();
    }
    if (nClose >= strSQL.size() || nInGroup == 0)
        return std::string();
    for (size_t nAt = nClose + 1; nAt < strSQL.size(); ++nAt)
    {
        if (!IsSpace(strSQL[nAt]) && strSQL[nAt] != ';')
            return std::string();
    }
    // No place before the group: all of them repeat with it.
    if (std::count(strSQL.begin(), strSQL.end(), '?') != nInGroup)
        return std::string();
    nPlaces = nInGroup;
    const std::string strGroup = strSQL.substr(nOpen, nClose + 1 - nOpen);
    std::string strText = strSQL.substr(0, nOpen);
    for (int nRow = 0; nRow < nRows; ++nRow)
        strText += (nRow == 0 ? "" : ", ") + strGroup;
    return strText;
}

bool InputRowBatch::Prepare(int nRows, std::string& strError)
{
    if (m_nPrepared == nRows)
        return true;
    int nPlaces = 0;
    std::string strText = nRows == 1 ? m_strSQL : RowsText(m_strSQL, nRows, nPlaces);
    // SQLite's driver prepares a data change again at every run, whatever the statement's
    // handle; a statement it takes for a query (one that begins with WITH) it prepares once
    // and runs again as prepared. On SQLite the INSERT is given behind a table expression
    // nothing reads, so a write of many runs prepares once a size. The INSERT's target is
    // its table whatever the expression's name, and its group holds only places.
    if (m_nMarkerLimit > 0 && !RowsText(m_strSQL, 1, nPlaces).empty())
        strText = "WITH kept_rows_unread AS (SELECT 1) " + strText;
    // A statement prepared again has places of its own.
    ForgetPlaces();
    if (!SQL_SUCCEEDED(SQLPrepare(m_hStatement, reinterpret_cast<SQLCHAR*>(const_cast<char*>(strText.c_str())),
                                  static_cast<SQLINTEGER>(strText.size()))))
    {
        strError = "the rows' statement does not prepare: " + DriverText(SQL_HANDLE_STMT, m_hStatement);
        m_nPrepared = 0;
        return false;
    }
    m_nPrepared = nRows;
    return true;
}

bool InputRowBatch::Run(size_t nFirst, int nRows, std::string& strError)
{
    // A place is given by this run when it holds the run's number: no pass over every
    // place to clear them, nor one to find which to bind.
    ++m_nRun;
    // Those a failed run listed are listed again as this run gives them.
    for (const size_t i : m_vToBind)
        m_places[i].bListed = false;
    m_vToBind.clear();
    size_t nBoundGiven = 0;
    // With several rows a row's places follow the row before's; one row keeps its own.
    const int nStride = nRows == 1 ? 0 : static_cast<int>(RowEnd(nFirst) - m_vRowFirst[nFirst]);
    for (int nRow = 0; nRow < nRows; ++nRow)
    {
        const size_t nKept = nFirst + static_cast<size_t>(nRow);
        // Read once: the places' numbers written below may be taken to alias them.
        const size_t nEnd = RowEnd(nKept);
        const int nBase = nRow * nStride;
        for (size_t nValue = m_vRowFirst[nKept]; nValue < nEnd; ++nValue)
        {
            const Value& value = m_vValues[nValue];
            const int nAt = nBase + value.nPosition;
            if (nAt < 1 || nAt > 0xFFFF)
            {
                strError = "a row's value is not bound: no place " + std::to_string(nAt) + " in the statement";
                return false;
            }
            if (m_places.size() < static_cast<size_t>(nAt))
                m_places.resize(static_cast<size_t>(nAt));
            Place& place = m_places[static_cast<size_t>(nAt) - 1];
            if (place.nGivenRun != m_nRun)
            {
                place.nGivenRun = m_nRun;
                if (place.bBound)
                    ++nBoundGiven;
            }
            if (place.nCType != value.nCType || place.nSqlType != value.nSqlType || place.bIndicator != value.bIndicator)
            {
                place.nCType = value.nCType;
                place.nSqlType = value.nSqlType;
                place.bIndicator = value.bIndicator;
                place.nColumnSize = 0;
                place.nBuffer = 0;
                place.bRebind = true;
            }
            if (value.nCType == SQL_C_SHORT)
                place.nShort = value.nShort;
            else if (value.nCType == SQL_C_CHAR || value.nCType == SQL_C_BINARY)
            {
                // The bytes and the zero after them, as kept.
                if (place.room.size() < value.nBytes + 1)
                {
                    place.room.resize(std::max(value.nBytes + 1, place.room.size() * 2));
                    place.bRebind = true;
                }
                std::memcpy(place.room.data(), &m_strBytes[value.nOffset], value.nBytes + 1);
            }
            else
                place.nLong = value.nLong;
            // A terminated text's column size is its length, and the longest one bound holds
            // every shorter; a value of counted bytes is read as long as its buffer (the
            // driver takes that length), which is bound as its own.
            SQLULEN nColumnSize = value.nColumnSize;
            SQLLEN nBuffer = 0;
            if (value.nCType == SQL_C_CHAR || value.nCType == SQL_C_BINARY)
            {
                if (value.bIndicator)
                    nBuffer = static_cast<SQLLEN>(std::max<size_t>(value.nBytes, 1));
                else
                {
                    nColumnSize = std::max(nColumnSize, place.nColumnSize);
                    nBuffer = static_cast<SQLLEN>(nColumnSize);
                }
            }
            if (nColumnSize != place.nColumnSize || nBuffer != place.nBuffer)
            {
                place.nColumnSize = nColumnSize;
                place.nBuffer = nBuffer;
                place.bRebind = true;
            }
            place.nIndicator = static_cast<SQLLEN>(value.nBytes);
            if ((!place.bBound || place.bRebind) && !place.bListed)
            {
                place.bListed = true;
                m_vToBind.push_back(static_cast<size_t>(nAt) - 1);
            }
        }
    }
    if (!BindPlaces(nBoundGiven, strError))
        return false;
    const SQLRETURN rc = SQLExecute(m_hStatement);
    if (SQL_SUCCEEDED(rc) || rc == SQL_NO_DATA)
        return true;
    strError = DriverText(SQL_HANDLE_STMT, m_hStatement);
    return false;
}

bool InputRowBatch::BindPlaces(size_t nBoundGiven, std::string& strError)
{
    // A place bound before that this run does not give is let go of, as a statement whose
    // places were reset: every binding goes, and this run's are made again.
    if (nBoundGiven < m_nBound)
    {
        SQLFreeStmt(m_hStatement, SQL_RESET_PARAMS);
        m_vToBind.clear();
        for (size_t i = 0; i < m_places.size(); ++i)
        {
            Place& place = m_places[i];
            place.bBound = false;
            place.bListed = place.nGivenRun == m_nRun;
            if (place.bListed)
                m_vToBind.push_back(i);
        }
        m_nBound = 0;
    }
    bool bBound = true;
    for (const size_t i : m_vToBind)
    {
        Place& place = m_places[i];
        place.bListed = false;
        if (!bBound)
            continue;
        SQLPOINTER pData = &place.nLong;
        if (place.nCType == SQL_C_SHORT)
            pData = &place.nShort;
        else if (place.nCType == SQL_C_CHAR || place.nCType == SQL_C_BINARY)
            pData = place.room.data();
        const SQLRETURN rc = SQLBindParameter(m_hStatement, static_cast<SQLUSMALLINT>(i + 1), SQL_PARAM_INPUT,
                                              place.nCType, place.nSqlType, place.nColumnSize, 0, pData, place.nBuffer,
                                              place.bIndicator ? &place.nIndicator : nullptr);
        if (!SQL_SUCCEEDED(rc))
        {
            if (place.bBound)
                --m_nBound;
            place.bBound = false;
            strError = "a row's value is not bound: " + DriverText(SQL_HANDLE_STMT, m_hStatement);
            bBound = false;
            continue;
        }
        if (!place.bBound)
            ++m_nBound;
        place.bBound = true;
        place.bRebind = false;
    }
    m_vToBind.clear();
    return bBound;
}

void InputRowBatch::ForgetPlaces()
{
    if (m_hStatement != SQL_NULL_HSTMT && !m_places.empty())
        SQLFreeStmt(m_hStatement, SQL_RESET_PARAMS);
    m_places.clear();
    m_nBound = 0;
    m_vToBind.clear();
}

bool InputRowBatch::Write(SQLHDBC hConnection, std::string& strError, bool bKeepStatement, unsigned long nGeneration)
{
    // A statement kept on another connection, or on this one before it was closed and
    // opened again, is not this connection's to run nor to free: it is forgotten.
    if (m_hStatement != SQL_NULL_HSTMT &&
        (hConnection != m_hStatementConnection || nGeneration != m_nStatementGeneration))
        FreeStatement(false);
    if (m_vRowFirst.empty())
        return true;
    if (hConnection == SQL_NULL_HDBC)
    {
        strError = "no connection for the rows";
        return false;
    }
    // Several rows a statement only where every row binds each place of the group once.
    int nPlaces = 0;
    bool bGrouped = !RowsText(m_strSQL, 1, nPlaces).empty();
    std::vector<bool> vBound;
    for (size_t nRow = 0; bGrouped && nRow < m_vRowFirst.size(); ++nRow)
    {
        vBound.assign(static_cast<size_t>(nPlaces) + 1, false);
        bGrouped = RowEnd(nRow) - m_vRowFirst[nRow] == static_cast<size_t>(nPlaces);
        for (size_t nValue = m_vRowFirst[nRow]; bGrouped && nValue < RowEnd(nRow); ++nValue)
        {
            const Value& value = m_vValues[nValue];
            bGrouped = bGrouped && value.nPosition >= 1 && value.nPosition <= nPlaces &&
                       !vBound[static_cast<size_t>(value.nPosition)];
            if (bGrouped)
                vBound[static_cast<size_t>(value.nPosition)] = true;
        }
    }
    if (m_hStatement == SQL_NULL_HSTMT)
    {
        if (!SQL_SUCCEEDED(SQLAllocHandle(SQL_HANDLE_STMT, hConnection, &m_hStatement)))
        {
            m_hStatement = SQL_NULL_HSTMT;
            strError = "no statement for the rows: " + DriverText(SQL_HANDLE_DBC, hConnection);
            return false;
        }
        m_hStatementConnection = hConnection;
        m_nStatementGeneration = nGeneration;
    }
    // Asked of every INSERT of one group: the statement's form on SQLite follows it (Prepare).
    const long nLimit = nPlaces > 0 ? MarkerLimit(hConnection) : 0;
    int nPerStatement = bGrouped ? RowsPerStatement(nLimit, nPlaces) : 1;
    if (nLimit > 0)
        nPerStatement = std::min(nPerStatement, kRowsPreparedOnce);
    size_t nFirst = 0;
    bool bWritten = true;
    while (bWritten && nFirst < m_vRowFirst.size())
    {
        int nRows = static_cast<int>(std::min<size_t>(static_cast<size_t>(nPerStatement), m_vRowFirst.size() - nFirst));
        // Rows fewer than a whole statement, where the statement stays prepared, run one
        // at a time: a statement of them is prepared for one run, and its prepare costs as
        // its rows (some 16,000 instructions a row of the state engine's cache on SQLite
        // 3.40), while a run of one row costs about what a row of a statement does (the
        // cache's last 30 rows: 480,000 instructions less).
        if (nLimit > 0 && nRows < nPerStatement)
            nRows = 1;
        bWritten = Prepare(nRows, strError) && Run(nFirst, nRows, strError);
        if (bWritten)
            nFirst += static_cast<size_t>(nRows);
    }
    // A failed run may leave the statement in any state: it goes.
    if (!bWritten || !bKeepStatement)
        FreeStatement(true);
    // On a failure the rows written before stay in the caller's transaction, which rolls
    // them back; the others stay kept.
    Forget(nFirst);
    return bWritten;
}
