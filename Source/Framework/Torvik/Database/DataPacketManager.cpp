/*
 * Runs one configured database query at a time through ODBC: it looks the query up by name in the
 * "DBConfig" document, connects, prepares the SQL and binds every configured parameter or column
 * to memory this object owns. A load must succeed before a run; values are then set by name,
 * ExecuteQuery runs the statement and fetches the first row, and the readers hand out that row and
 * fetch the one after it. XML travels through one shared buffer in both directions, so each reader
 * and writer clears it before the next value. Input queries can instead gather rows with
 * KeepInputRow and send them together with WriteKeptRows. Failures come back as false, with their
 * text in the last error.
 */
#include "DataPacketManager.h"

#include <algorithm>
#include <cctype>
#include <cstdarg>
#include <cstdio>
#include <cstring>

#include "ClassCreator.h"
#include "ConfigTracker.h"
#include "DBConfigParametersType.h"
#include "DBDataType.h"
#include "DBInterfaceThread.h"
#include "FullFunctionXMLDataWrapper.h"
#include "TarviaDBConfigType.h"
#include "ThesselFactory.h"
#include "ThreadCancel.h"
#include "TypedDataContainer.h"
#include "XMLDataWrapper.h"

namespace
{

// Names of the two option lists that RecordFailure searches for the error text: a match in the
// first asks the caller to retry, a match in the second marks the database as damaged.
const char* const kDisconnectList = "DBDisconnectSQLStateList";
const char* const kDamagedList = "DBDamagedSQLStateList";
// Passed to BindFailed, which supplies the bind index for %d and the connection's error text for
// %s, in that order.
const char* const kBindError = "LoadDBConfig:  Error Setting Parameter Input: %d, %s";
// The largest last-error text that SetLastError keeps.
const int kMaxErrorText = 499999999;

// Both ends belong to the range: with 1 and 5, the values 1 and 5 pass while 0 and 6 fail. The
// array index checks below rely on this by passing the array size minus one.
bool InRange(int nValue, int nLow, int nHigh)
{
    return nValue >= nLow && nValue <= nHigh;
}

// Works on its own copy, so the caller's text is unchanged. The step through unsigned char is
// needed because toupper is undefined for negative values, which a plain char above 127 can be.
zelkString UpperCase(zelkString strText)
{
    std::transform(strText.begin(), strText.end(), strText.begin(),
                   [](char ch) { return static_cast<char>(std::toupper(static_cast<unsigned char>(ch))); });
    return strText;
}

// Expects upper-case text. Whatever is not exactly "OUTPUT", an empty direction included, is bound
// as input; the binders deal with "RSCOLUMN" before the result would matter for a text, integer or
// boolean.
SQLSMALLINT Direction(const zelkString& strDirection)
{
    return strDirection == "OUTPUT" ? SQL_PARAM_OUTPUT : SQL_PARAM_INPUT;
}

} // namespace

// ---- Construction ----

DataPacketManager::DataPacketManager(std::unique_ptr<DBAccessBase> pDBAccess)
    : m_sStatusMessage("Not Loaded Yet"), m_bXMLParmBound(false), m_bInputQuery(false), m_DataQuery(false),
      m_DBAccess(std::move(pDBAccess)), m_bValid(false), m_XMLInputLength(0), m_bUseFullFunctionDataWrapper(false),
      m_bCloseConnection(true), m_DatabaseDamaged(false), nListLen(0), m_nLastError(0)
{
    // The parameter slots must start as null because ClearParameterList deletes every slot up to
    // MAX_PARAMETERS, not just the used ones.
    std::memset(szColumnData, 0, sizeof(szColumnData));
    std::memset(m_pReturnedLengthList, 0, sizeof(m_pReturnedLengthList));
    std::fill(std::begin(m_parameterList), std::end(m_parameterList), nullptr);
    std::fill(std::begin(m_ParameterIndexList), std::end(m_ParameterIndexList), 0);
    std::fill(std::begin(m_BooleanValues), std::end(m_BooleanValues), 0);
}

DataPacketManager::DataPacketManager() : DataPacketManager(std::unique_ptr<DBAccessBase>(new DBAccessBase()))
{
}

// A constructor has no result to return, so a caller learns from Valid() whether the load worked,
// and from GetLastError() why it did not.
DataPacketManager::DataPacketManager(LPCTSTR szDBConfigName, LPCTSTR szConnection) : DataPacketManager()
{
    LoadDBConfig(szDBConfigName, szConnection);
}

// Works on a connection the caller opened and goes on owning.
DataPacketManager::DataPacketManager(LPCTSTR szDBConfigName, SQLHANDLE EnvHandle, SQLHANDLE ConHandle)
    : DataPacketManager(std::unique_ptr<DBAccessBase>(new DBAccessBase(EnvHandle, ConHandle)))
{
    // Must be set before the load: LoadDBConfig and Connect both branch on it, and with the
    // default of true the load would open a connection of its own instead of using the given
    // handles.
    m_bCloseConnection = false;
    LoadDBConfig(szDBConfigName, "");
}

DataPacketManager::~DataPacketManager()
{
    // The kept statement goes first, while the connection it was made on is still there. A
    // borrowed connection is then only let go of, since closing it is the caller's business.
    ReleaseKeptStatement();
    ClearParameterList();
    if (m_bCloseConnection)
        m_DBAccess->CloseConnection();
    else
        m_DBAccess->ResetConnection(nullptr, nullptr);
}

// ---- Loading ----

TarviaDBConfigType* DataPacketManager::FetchQueryDocument()
{
    // The cast gives null both when no document comes back and when the one that does is of
    // another type, so LoadQuery and GetParameterReturnLen test the pointer before they use it.
    return dynamic_cast<TarviaDBConfigType*>(ConfigTracker::GetConfigTracker()->GetStructuralConfig(
        "DBConfig", "TarviaDBConfigType", new ClassCreator<StructuralConfigLoader, TarviaDBConfigType>()));
}

// Can be called again on the same object to switch to another query. The result equals Valid()
// afterwards.
bool DataPacketManager::LoadDBConfig(LPCTSTR szDBConfigName, LPCTSTR szConnection)
{
    // With borrowed handles the connection name plays no part and is left as it was.
    if (m_bCloseConnection)
        m_ConnectionName = TextOrEmpty(szConnection);
    // Cleared before any work, so that a load which stops halfway leaves an object that
    // ExecuteQuery, KeepInputRow and WriteKeptRows refuse to use.
    m_bValid = false;
    // A load ended by too many parameters keeps the status text it found.
    const LoadOutcome outcome = LoadQuery(zelkString(TextOrEmpty(szDBConfigName)));
    if (outcome == LoadOutcome::Loaded)
        m_bValid = true;
    else if (outcome == LoadOutcome::Failed)
        m_sStatusMessage = "Loaded With Errors!!!";
    return m_bValid;
}

// Does the load in a fixed order: document, old parameters cleared, query looked up, connection,
// statement prepared, parameters bound, result column bound. Each step needs the one before it,
// and the first failure ends the load with its reason in the last error. The status text is
// gathered locally and published only when everything worked.
DataPacketManager::LoadOutcome DataPacketManager::LoadQuery(const zelkString& strName)
{
    TarviaDBConfigType* pConfig = FetchQueryDocument();
    if (pConfig == nullptr)
    {
        SetLastError(-1, "LoadDBConfig:  Error Loading Config File: Config Object not loaded");
        return LoadOutcome::Failed;
    }
    if (!pConfig->Valid())
    {
        SetLastError(-1, "LoadDBConfig:  Error Loading Config File: %s", pConfig->GetLastError().c_str());
        return LoadOutcome::Failed;
    }

    // Frees the memory that the old statement's bindings point to, so nothing may be executed
    // between here and the next successful prepare.
    ClearParameterList();
    // Preparing again drops every binding of the old statement, the XML buffer's included,
    // so the buffer is bound afresh below.
    m_bXMLParmBound = false;
    m_bOutputColumnBound = false;
    DBDataType* pQuery = pConfig->GetDBData(strName);
    if (pQuery == nullptr)
    {
        SetLastError(-1, "LoadDBConfig:  Config Not Found: %s", pConfig->GetLastError().c_str());
        return LoadOutcome::Failed;
    }

    zelkString strStatus;
    strStatus.Format("Building DB Query (%s): Query = ", strName.c_str());
    // Remembered before the connection is tried, so that ResetDBConnection can repeat this load by
    // name even if connecting fails.
    m_DBConfigName = strName;
    // Connecting again closes the connection a kept statement was made on.
    ReleaseKeptStatement();
    if (!Connect())
    {
        SetLastError(-1, "LoadDBConfig:  Error Openning DB Connection: %s", m_DBAccess->GetLastError().c_str());
        return LoadOutcome::Failed;
    }

    m_DataQuery = false;
    const zelkString strSQL = pQuery->GetSQLQuery();
    // Kept rows are written by a statement of their own on the same connection, so the row batch
    // needs the SQL text as well as the statement prepared below.
    m_KeptRows.SetStatementText(strSQL.c_str());
    const zelkString strQueryType = UpperCase(pQuery->GetQueryType());
    const int nOutputDataSize = pQuery->GetOutputDataSize();
    m_bUseFullFunctionDataWrapper = pQuery->GetUseFullFunctionXMLDataWrapper();
    // The type decides how results arrive: INPUT writes and has none, DATA leaves fetching to the
    // readers, and OUTPUT has its first row fetched by ExecuteQuery. The comparison is made on
    // upper-case text, so "Input" in the configuration works too.
    if (strQueryType == "INPUT")
        m_bInputQuery = true;
    else if (strQueryType == "DATA")
        m_DataQuery = true;

    bool bSuccess = true;
    // A query without SQL skips the prepare but still goes through its parameters.
    if (!strSQL.empty())
    {
        if (m_DBAccess->PrepareStatement(strSQL.c_str()))
        {
            strStatus += strSQL;
        }
        else
        {
            SetLastError(-1, "LoadDBConfig:  Error Preparing SQL Statement: %s", m_DBAccess->GetLastError().c_str());
            bSuccess = false;
        }
    }

    // Stops at the first parameter that is missing or refused, so the last error describes that
    // one and not a later one.
    for (int i = 0; bSuccess && i < pQuery->GetParametersLength(); ++i)
    {
        DBConfigParametersType* pParm = pQuery->GetParameters(i);
        if (pParm == nullptr)
        {
            bSuccess = false;
            break;
        }
        // A skipped parameter, one of an unknown type or a second XML, does not fail the load; it
        // is still listed in the status text. Running out of parameter slots ends the load at once
        // and leaves the earlier status text standing.
        const BindOutcome outcome = BindQueryParameter(pParm);
        if (outcome == BindOutcome::NoRoom)
            return LoadOutcome::Ended;
        bSuccess = outcome != BindOutcome::Refused;
        zelkString strPart;
        strPart.Format("; Param %d: Name=%s, Type=%s, Direction=%s, DataSize=%d", pParm->GetIndex(),
                       pParm->GetName().c_str(), pParm->GetType().c_str(), UpperCase(pParm->GetDirection()).c_str(),
                       pParm->GetDataSize());
        strStatus += strPart;
    }

    // An OUTPUT query whose configuration binds no XML parameter delivers its value as result
    // column 1 instead. With an XML parameter the shared buffer is already taken.
    if (bSuccess && strQueryType == "OUTPUT" && !m_bXMLParmBound)
        bSuccess = BindOutputColumn(nOutputDataSize);
    if (!bSuccess)
        return LoadOutcome::Failed;

    // The remaining counts are read after all binding is done, so they show what is still free for
    // this query.
    zelkString strRemaining;
    strRemaining.Format("; DB Query Initialization remaining Columns = %d, remaining parameters = %d ",
                        m_DBAccess->GetAvailableColumnCount(), m_DBAccess->GetAvailableParameterCount());
    m_sStatusMessage = strStatus + strRemaining;
    return LoadOutcome::Loaded;
}

// An owned connection is opened by name on every load. A borrowed one cannot be opened here, so
// having a handle is all that is asked of it.
bool DataPacketManager::Connect()
{
    if (m_bCloseConnection)
        return m_DBAccess->OpenConnection(m_ConnectionName.c_str(), "", "");
    return m_DBAccess->GetConnection() != nullptr;
}

// Picks the binder by type. The type is compared exactly as written, unlike the direction, which
// is made upper case first: "output" is understood, but "xml" falls through and is skipped. There
// is one XML buffer, so a second XML parameter is skipped as well.
DataPacketManager::BindOutcome DataPacketManager::BindQueryParameter(DBConfigParametersType* pParm)
{
    const int nIndex = pParm->GetIndex();
    const zelkString strName = pParm->GetName();
    const zelkString strType = pParm->GetType();
    const zelkString strDirection = UpperCase(pParm->GetDirection());
    if (strType == "SQLVARCHAR")
        return BindTextParameter(strName, strDirection, nIndex);
    if (strType == "SQLINTEGER")
        return BindIntegerParameter(strName, strDirection, nIndex);
    if (strType == "SQLBOOLEAN")
        return BindBooleanParameter(strName, strDirection, nIndex);
    if (strType == "XML" && !m_bXMLParmBound)
        return BindXMLParameter(strName, strDirection, nIndex, pParm->GetDataSize());
    return BindOutcome::Skipped;
}

// The format must take an integer and then a text, in that order. It returns Refused so that a
// binder can record the error and return in one statement.
DataPacketManager::BindOutcome DataPacketManager::BindFailed(LPCTSTR szFormat, int nIndex)
{
    SetLastError(-1, szFormat, nIndex, m_DBAccess->GetLastError().c_str());
    return BindOutcome::Refused;
}

// Adds a list entry of COLUMN_WIDTH bytes and then binds in one of two ways. A result column is
// read into its row of szColumnData and copied to the entry after each fetch; a parameter is bound
// straight to the entry's own text. An index outside the arrays is refused before anything is
// added to the list.
DataPacketManager::BindOutcome DataPacketManager::BindTextParameter(const zelkString& strName,
                                                                    const zelkString& strDirection, int nIndex)
{
    // The column rows and the returned-length slots are arrays indexed by Index.
    if (strDirection == "RSCOLUMN" && !InRange(nIndex, 1, COLUMN_ROWS - 1))
    {
        SetLastError(-1, "LoadDBConfig:  Column Index outside 1 to %d: %d, %s", COLUMN_ROWS - 1, nIndex,
                     strName.c_str());
        return BindOutcome::Refused;
    }
    if (strDirection == "OUTPUT" && !InRange(nIndex, 0, RETURNED_LENGTH_SLOTS - 1))
    {
        SetLastError(-1, "LoadDBConfig:  Returned Length Index outside 0 to %d: %d, %s", RETURNED_LENGTH_SLOTS - 1,
                     nIndex, strName.c_str());
        return BindOutcome::Refused;
    }
    ParameterList::ParameterDataType* pEntry = addNewParam("", strName, COLUMN_WIDTH, nIndex);
    // COLUMN_WIDTH is the length passed, so a null entry here means that the list is full.
    if (pEntry == nullptr)
        return BindOutcome::NoRoom;

    if (strDirection == "RSCOLUMN")
    {
        // The names listed here are the ones that ClearStringReturnValues and
        // PopulateStringReturnValues visit around each fetch. KeepInputRow also refuses a query
        // that has any.
        m_OutputDataNames.push_back(strName);
        if (m_DBAccess->BindColumn(false, SQL_C_CHAR, SQL_WCHAR, szColumnData[nIndex], COLUMN_WIDTH, nIndex,
                                   &m_pReturnedLengthList[nIndex]) != 0)
            return BindFailed("LoadDBConfig:  Error Binding Output Column: %d, %s", nIndex);
        return BindOutcome::Bound;
    }
    // Stays null for an input: the driver then takes the text up to its terminator and needs no
    // length from us.
    SQLLEN* pReturnedLength = nullptr;
    if (strDirection == "OUTPUT")
    {
        m_OutputDataNames.push_back(strName);
        pReturnedLength = &m_pReturnedLengthList[nIndex];
    }
    if (m_DBAccess->BindParameter(false, SQL_C_CHAR, SQL_WCHAR, Direction(strDirection), pEntry->tcValue,
                                  COLUMN_WIDTH, nIndex, pReturnedLength) != 0)
        return BindFailed(kBindError, nIndex);
    return BindOutcome::Bound;
}

// Binds the address of the entry's own number, for a column as for a parameter. Entries are
// allocated one by one and stay where they are until ClearParameterList, so the address holds for
// as long as the binding is used.
DataPacketManager::BindOutcome DataPacketManager::BindIntegerParameter(const zelkString& strName,
                                                                       const zelkString& strDirection, int nIndex)
{
    // The literal has to be a long: with a plain 0 the compiler could not choose between the long
    // and the bool form of addNewParam.
    ParameterList::ParameterDataType* pEntry = addNewParam(0L, strName, nIndex);
    if (pEntry == nullptr)
        return BindOutcome::NoRoom;
    const int nResult =
        strDirection == "RSCOLUMN"
            ? m_DBAccess->BindColumn(false, SQL_C_LONG, SQL_INTEGER, &pEntry->lValue, sizeof(pEntry->lValue), nIndex,
                                     nullptr)
            : m_DBAccess->BindParameter(false, SQL_C_LONG, SQL_INTEGER, Direction(strDirection), &pEntry->lValue,
                                        sizeof(pEntry->lValue), nIndex, nullptr);
    return nResult == 0 ? BindOutcome::Bound : BindFailed(kBindError, nIndex);
}

// The driver exchanges a 16-bit number, which a C++ bool cannot be relied on to match in size, so
// the binding points at a slot of m_BooleanValues. QueryValue carries that slot back into the
// entry's bValue.
DataPacketManager::BindOutcome DataPacketManager::BindBooleanParameter(const zelkString& strName,
                                                                       const zelkString& strDirection, int nIndex)
{
    ParameterList::ParameterDataType* pEntry = addNewParam(false, strName, nIndex);
    if (pEntry == nullptr)
        return BindOutcome::NoRoom;
    // ListIndex is the entry's place in the list, and the boolean slots run parallel to it. The
    // bind index would be wrong here, since it follows the query's own numbering.
    SQLSMALLINT* pValue = &m_BooleanValues[pEntry->ListIndex];
    const int nResult =
        strDirection == "RSCOLUMN"
            ? m_DBAccess->BindColumn(false, SQL_C_SHORT, SQL_SMALLINT, pValue, sizeof(*pValue), nIndex, nullptr)
            : m_DBAccess->BindParameter(false, SQL_C_SHORT, SQL_SMALLINT, Direction(strDirection), pValue,
                                        sizeof(*pValue), nIndex, nullptr);
    return nResult == 0 ? BindOutcome::Bound : BindFailed(kBindError, nIndex);
}

// Binds the shared buffer as a binary parameter. As output it turns the query into a data query,
// because the value arrives with the run itself and not by a fetch. The index is checked before
// any flag changes, so a refused parameter does not claim the buffer.
DataPacketManager::BindOutcome DataPacketManager::BindXMLParameter(const zelkString& strName,
                                                                   const zelkString& strDirection, int nIndex,
                                                                   int nDataSize)
{
    const bool bOutput = strDirection == "OUTPUT";
    if (bOutput && !InRange(nIndex, 0, RETURNED_LENGTH_SLOTS - 1))
    {
        SetLastError(-1, "LoadDBConfig:  Returned Length Index outside 0 to %d: %d, %s", RETURNED_LENGTH_SLOTS - 1,
                     nIndex, strName.c_str());
        return BindOutcome::Refused;
    }
    m_bXMLParmBound = true;
    if (bOutput)
        m_DataQuery = true;
    m_sXMLParmName = strName;
    // Zero stands for "no XML input": FillXMLBuffer then skips its rebind and KeepInputRow adds no
    // XML value to a row.
    m_nXMLInputIndex = bOutput ? 0 : nIndex;
    // Sized before data() is taken below, because resizing can move the buffer. A negative
    // configured size counts as 0. Bytes left from an earlier query survive a resize, so the whole
    // buffer is marked as written and the next clearing removes them.
    m_XMLOutputBuffer.resize(static_cast<size_t>(std::max(nDataSize, 0)), 0);
    NoteXMLBufferWritten(m_XMLOutputBuffer.size());
    // An output has its length reported in the slot of its index, where GetParameterReturnLen
    // looks it up. An input reads its length from m_XMLInputLength, which each write to the buffer
    // updates.
    if (m_DBAccess->BindParameter(false, SQL_C_BINARY, SQL_BINARY, Direction(strDirection), m_XMLOutputBuffer.data(),
                                  static_cast<SQLINTEGER>(m_XMLOutputBuffer.size()), nIndex,
                                  bOutput ? &m_pReturnedLengthList[nIndex] : &m_XMLInputLength) != 0)
        return BindFailed("Error Binding XML Parameter Input: %d, %s", nIndex);
    return BindOutcome::Bound;
}

// The value is column 1 and its length goes to slot 1, the same slot that NoteXMLBufferFetched and
// ResultCut read. Setting m_bOutputColumnBound is what makes those two take notice of a fetch.
bool DataPacketManager::BindOutputColumn(int nSize)
{
    m_XMLOutputBuffer.resize(static_cast<size_t>(std::max(nSize, 0)), 0);
    NoteXMLBufferWritten(m_XMLOutputBuffer.size());
    m_bXMLParmBound = true;
    m_bOutputColumnBound = true;
    if (m_DBAccess->BindColumn(false, SQL_C_BINARY, SQL_BINARY, m_XMLOutputBuffer.data(),
                               static_cast<SQLINTEGER>(m_XMLOutputBuffer.size()), 1, &m_pReturnedLengthList[1]) == 0)
        return true;
    SetLastError(-1, "LoadDBConfig:  Error Binding Column: %s", m_DBAccess->GetLastError().c_str());
    return false;
}

// Leaves the object not valid, so a later ExecuteQuery fails with bRetry set until the query is
// loaded again. The names stay, which lets ResetDBConnection do that.
void DataPacketManager::ReleaseDBConnection()
{
    m_bValid = false;
    m_bXMLParmBound = false;
    ReleaseKeptStatement();
    if (m_bCloseConnection && m_DBAccess->GetConnection() != nullptr)
        m_DBAccess->CloseConnection();
    else
        m_DBAccess->ResetConnection(nullptr, nullptr);
}

// Reconnects and loads the same query again. The handles count only for a borrowed connection; an
// owned one ignores them and is reopened under its stored name.
bool DataPacketManager::ResetDBConnection(SQLHANDLE EnvHandle, SQLHANDLE ConHandle)
{
    ReleaseKeptStatement();
    if (!m_bCloseConnection)
        m_DBAccess->ResetConnection(EnvHandle, ConHandle);
    // Copies are passed because the load assigns to both members, and a pointer into a string that
    // is being assigned could go stale midway.
    const zelkString strName = m_DBConfigName;
    const zelkString strConnection = m_ConnectionName;
    return LoadDBConfig(strName.c_str(), strConnection.c_str());
}

// ---- Execution ----

bool DataPacketManager::ExecuteQuery(bool& bRetry)
{
    bRetry = false;
    zelkString strError;
    try
    {
        // An object that is not loaded asks for a retry, since a new load may cure it; other
        // failures do so only when the error is in the disconnect list.
        if (!m_bValid)
        {
            SetLastError(-1, "Database Not Initialized ! m_bValid");
            bRetry = true;
            return false;
        }
        // A length left from the last run would otherwise pass for the length of this run's result
        // if the driver writes none.
        if (m_DataQuery)
            std::memset(m_pReturnedLengthList, 0, sizeof(m_pReturnedLengthList));

        // Marking the buffer as written comes before the result is checked, because a run that
        // fails can still have put bytes there.
        const bool bExecuted = m_DBAccess->Execute();
        // An output parameter is written by the run itself.
        if (m_DataQuery && m_bXMLParmBound && !m_bOutputColumnBound)
            NoteXMLBufferWritten(m_XMLOutputBuffer.size());
        if (!bExecuted)
        {
            strError = m_DBAccess->GetLastError();
            RecordFailure(strError, "Execute", bRetry);
            return false;
        }
        // A write ends here in one of three ways: left open for the caller's transaction,
        // committed, or reported as failed. Nothing is fetched for it.
        if (m_bInputQuery)
        {
            // Inside a caller's transaction the caller commits.
            if (InTransaction())
                return true;
            // A write that is not committed is lost: the failed commit is the caller's failure.
            if (m_DBAccess->Commit())
                return true;
            strError = m_DBAccess->GetLastError();
            RecordFailure(strError, "Commit", bRetry);
            return false;
        }
        // A data query's rows, if it has any, are left for FetchNextRow to read, so the first
        // fetch belongs to the caller.
        if (m_DataQuery)
            return true;
        // Old bytes must be gone before the fetch, because ResultLength finds the end of a value
        // by its first zero byte: a 50-byte value read over a 300-byte one would still measure
        // 300.
        ZeroXMLBuffer();
        ClearStringReturnValues();
        // The first row is fetched here, and whether there was one does not change the result. An
        // empty result is still a successful run, and the readers see it as an empty buffer.
        NoteXMLBufferFetched(m_DBAccess->RetrieveNext());
        PopulateStringReturnValues();
        return true;
    }
    catch (...)
    {
        // The text recorded below is empty when the exception came before any database error had
        // been read.
        ThreadCancel::PassOn();
        SetLastError(-1, "Execute Error: %s", strError.c_str());
        return false;
    }
}

// Adds one row to the batch without touching the database. Places named in values take the given
// value, and the others take what the parameter list holds now. Every check must pass before the
// row counts, so a refused row leaves the earlier ones as they were.
bool DataPacketManager::KeepInputRow(const std::vector<RowValue>& values, const std::string* pXMLText)
{
    // The batch has nowhere to return values to, so a query with output names is refused along
    // with one that is not an input query.
    if (!m_bValid || !m_bInputQuery || !m_OutputDataNames.empty())
    {
        SetLastError(-1, "KeepInputRow: not a loaded input query: %s", m_DBConfigName.c_str());
        return false;
    }
    // The values' parameters are found again only when their names or the parameters change.
    bool bKnown = m_nKeptValuesMark == m_nParameterMark && m_KeptValueNames.size() == values.size() &&
                  m_KeptValueOfParameter.size() == static_cast<size_t>(std::max(nListLen, 0));
    for (size_t n = 0; bKnown && n < values.size(); ++n)
        bKnown = m_KeptValueNames[n] == values[n].strName;
    // Builds the map from each parameter to its value, with -1 for none. All names are checked
    // before the old map is touched, so an unknown name leaves the stored names, map and mark
    // still agreeing with each other.
    if (!bKnown)
    {
        for (const RowValue& given : values)
        {
            int nBindIndex = -1;
            if (FindParameter(given.strName.c_str(), nBindIndex) == nullptr || nBindIndex <= 0)
            {
                SetLastError(-1, "Parameter Not Found: %s", given.strName.c_str());
                return false;
            }
        }
        m_KeptValueOfParameter.assign(static_cast<size_t>(std::max(nListLen, 0)), -1);
        // Goes by parameter and not by value, so two parameters with one name both get it. If the
        // values are A, B, A, the parameter A ends with position 2, the later A.
        for (int i = 0; i < nListLen; ++i)
        {
            // The last value of a name, as it was given.
            for (size_t n = 0; m_parameterList[i] != nullptr && n < values.size(); ++n)
            {
                if (values[n].strName == m_parameterList[i]->ElementName)
                    m_KeptValueOfParameter[static_cast<size_t>(i)] = static_cast<int>(n);
            }
        }
        m_KeptValueNames.clear();
        for (const RowValue& given : values)
            m_KeptValueNames.push_back(given.strName);
        m_nKeptValuesMark = m_nParameterMark;
    }
    // Each of the query's places and the XML's, kept as it is made; a value refused takes
    // the row back.
    InputRowBatch::NewRow row(m_KeptRows);
    for (int i = 0; i < nListLen; ++i)
    {
        const ParameterList::ParameterDataType* pEntry = m_parameterList[i];
        // An entry without a positive bind index has no place in the statement.
        if (pEntry == nullptr || m_ParameterIndexList[i] <= 0)
            continue;
        const int nGiven = m_KeptValueOfParameter[static_cast<size_t>(i)];
        const RowValue* pGiven = nGiven >= 0 ? &values[static_cast<size_t>(nGiven)] : nullptr;
        InputRowBatch::Value value;
        value.nPosition = m_ParameterIndexList[i];
        switch (pEntry->dcType)
        {
        case ParameterList::dcFixedChar:
            // A number is not turned into text, nor a text into a number: the given kind must fit
            // the parameter's.
            if (pGiven != nullptr && pGiven->bNumber)
            {
                SetLastError(-1, "KeepInputRow: Parameter Is Not DataPacketManagerText: %s", pEntry->ElementName.c_str());
                return false;
            }
            // As SetStringParameter binds it: a terminated text, at least one byte long.
            value.pBytes = pGiven != nullptr ? pGiven->strText.c_str() : pEntry->tcValue != nullptr ? pEntry->tcValue : "";
            value.nBytes = std::strlen(value.pBytes);
            // The limit leaves room for the terminator: a parameter with a FixedLen of 10 takes at
            // most 9 bytes, the same limit as in SetStringParameter.
            if (static_cast<int>(value.nBytes) > pEntry->FixedLen - 1)
            {
                SetLastError(-1, "KeepInputRow: Value Too Long for Parameter %s: %d Max %d", pEntry->ElementName.c_str(),
                             static_cast<int>(value.nBytes), pEntry->FixedLen - 1);
                return false;
            }
            value.nSqlType = SQL_WCHAR;
            // An empty text still declares a size of 1, because a column size of 0 is refused.
            value.nColumnSize = std::max<size_t>(value.nBytes, 1);
            break;
        case ParameterList::dcLong:
        case ParameterList::dcBool:
            if (pGiven != nullptr && !pGiven->bNumber)
            {
                SetLastError(-1, "KeepInputRow: Parameter Is Not A Number: %s", pEntry->ElementName.c_str());
                return false;
            }
            if (pEntry->dcType == ParameterList::dcLong)
            {
                value.nCType = SQL_C_LONG;
                value.nSqlType = SQL_INTEGER;
                value.nLong = static_cast<SQLINTEGER>(pGiven != nullptr ? pGiven->nNumber : pEntry->lValue);
            }
            else
            {
                value.nCType = SQL_C_SHORT;
                value.nSqlType = SQL_SMALLINT;
                // Any number other than 0 is kept as 1, so a given 7 is stored as true.
                value.nShort = pGiven != nullptr ? (pGiven->nNumber != 0 ? 1 : 0) : m_BooleanValues[i];
            }
            break;
        default:
            SetLastError(-1, "KeepInputRow: parameter %s cannot be kept", pEntry->ElementName.c_str());
            return false;
        }
        m_KeptRows.KeepValue(value);
    }
    // As SetOutputXMLText refuses it: an empty text, or one the buffer would not hold.
    if (pXMLText != nullptr &&
        (m_nXMLInputIndex <= 0 || pXMLText->empty() || m_XMLOutputBuffer.size() < pXMLText->size() + 100))
    {
        SetLastError(-1, "Database Output Buffer to Small: %d Req %d", static_cast<int>(m_XMLOutputBuffer.size()),
                     static_cast<int>(pXMLText->size()));
        return false;
    }
    // A query with an XML input gets a value in every row. When the caller gives no text, it is
    // what the buffer holds now, as put there by the SetOutput methods.
    if (m_nXMLInputIndex > 0)
    {
        InputRowBatch::Value value;
        value.nPosition = m_nXMLInputIndex;
        value.nCType = SQL_C_BINARY;
        value.nSqlType = SQL_BINARY;
        // The declared size is the whole buffer and not the text's length, so it is the same for
        // every row of the query.
        value.nColumnSize = m_XMLOutputBuffer.size();
        value.bIndicator = true;
        if (pXMLText != nullptr)
        {
            value.pBytes = pXMLText->data();
            value.nBytes = pXMLText->size();
        }
        else
        {
            value.pBytes = reinterpret_cast<const char*>(m_XMLOutputBuffer.data());
            // Held between 0 and the buffer's size: a negative length marker gives an empty value,
            // and nothing is read past the end.
            value.nBytes = std::min(static_cast<size_t>(std::max<SQLLEN>(m_XMLInputLength, 0)), m_XMLOutputBuffer.size());
        }
        m_KeptRows.KeepValue(value);
    }
    // Until this call the row is provisional, which is what lets each early return above drop it
    // without any clean-up.
    row.Kept();
    return true;
}

// Sends the kept rows and commits them, unless a transaction is open, in which case the commit is
// left to EndTransaction. With bRetry set the failure was a lost connection or an object that is
// not loaded.
bool DataPacketManager::WriteKeptRows(bool& bRetry)
{
    bRetry = false;
    if (!m_bValid)
    {
        SetLastError(-1, "Database Not Initialized ! m_bValid");
        bRetry = true;
        return false;
    }
    std::string strError;
    // The writes of one transaction on the manager's own connection share one statement,
    // which the transaction's end frees.
    const bool bInTransaction = InTransaction();
    // The connection's generation goes along with its handle, because after a reconnect the handle
    // value alone need not tell the new connection from the old one.
    if (!m_KeptRows.Write(m_DBAccess->GetConnection(), strError, bInTransaction && m_bCloseConnection,
                          m_DBAccess->ConnectionGeneration()))
    {
        RecordFailure(strError.c_str(), "Execute", bRetry);
        return false;
    }
    if (bInTransaction || m_DBAccess->Commit())
        return true;
    RecordFailure(m_DBAccess->GetLastError(), "Commit", bRetry);
    return false;
}

// Must run while the connection is still open, so the loading, closing and transaction-ending code
// calls it before touching the connection.
void DataPacketManager::ReleaseKeptStatement()
{
    m_KeptRows.ReleaseStatement(m_DBAccess->GetConnection(), m_DBAccess->ConnectionGeneration());
}

// Forgets the rows without writing them.
void DataPacketManager::DropKeptRows()
{
    m_KeptRows.Drop();
    ReleaseKeptStatement();
}

size_t DataPacketManager::KeptRowCount() const
{
    return m_KeptRows.Count();
}

// Turning autocommit off is all it takes in ODBC: the driver opens a transaction with the next
// statement. From here on ExecuteQuery and WriteKeptRows leave their commits out, until
// EndTransaction turns autocommit on again.
bool DataPacketManager::BeginTransaction()
{
    SQLHANDLE hConnection = m_DBAccess->GetConnection();
    if (hConnection == nullptr)
    {
        SetLastError(-1, "BeginTransaction: no connection");
        return false;
    }
    // ODBC passes an integer attribute in the pointer argument itself, so the cast carries the
    // number and no memory is read.
    if (SQL_SUCCEEDED(SQLSetConnectAttr(hConnection, SQL_ATTR_AUTOCOMMIT,
                                        reinterpret_cast<SQLPOINTER>(SQL_AUTOCOMMIT_OFF), SQL_IS_UINTEGER)))
        return true;
    SetLastError(-1, "BeginTransaction: autocommit not turned off");
    return false;
}

// Returns whether the requested commit or rollback worked. The connection is put back to
// autocommit in either case, so later single writes commit themselves again.
bool DataPacketManager::EndTransaction(bool bCommit)
{
    // Comes before the end of the transaction, since the shared statement of WriteKeptRows lives
    // no longer than that.
    ReleaseKeptStatement();
    SQLHANDLE hConnection = m_DBAccess->GetConnection();
    if (hConnection == nullptr)
    {
        SetLastError(-1, "EndTransaction: no connection");
        return false;
    }
    const bool bEnded = SQL_SUCCEEDED(SQLEndTran(SQL_HANDLE_DBC, hConnection, bCommit ? SQL_COMMIT : SQL_ROLLBACK));
    if (!bEnded)
        SetLastError(-1, "EndTransaction: %s failed", bCommit ? "commit" : "rollback");
    // After a failed commit nothing of the transaction may be kept by turning autocommit on.
    if (!bEnded && bCommit)
        SQLEndTran(SQL_HANDLE_DBC, hConnection, SQL_ROLLBACK);
    SQLSetConnectAttr(hConnection, SQL_ATTR_AUTOCOMMIT, reinterpret_cast<SQLPOINTER>(SQL_AUTOCOMMIT_ON),
                      SQL_IS_UINTEGER);
    return bEnded;
}

// Asks the driver and keeps no flag of its own, so a transaction that the caller started directly
// on a borrowed connection is noticed too. Without a connection, or when the question fails, the
// answer is false.
bool DataPacketManager::InTransaction()
{
    SQLHANDLE hConnection = m_DBAccess->GetConnection();
    // Drivers write the mode as 32 or as 64 bits; both read right from this start value.
    SQLULEN nMode = SQL_AUTOCOMMIT_ON;
    return hConnection != nullptr &&
           SQL_SUCCEEDED(SQLGetConnectAttr(hConnection, SQL_ATTR_AUTOCOMMIT, &nMode, sizeof(nMode), nullptr)) &&
           nMode == SQL_AUTOCOMMIT_OFF;
}

// Turns a database error into the last error and the two signals that callers act on. It only ever
// raises bRetry, so the caller must have set it to false beforehand. The lists are searched
// independently: an error found in both asks for a retry and marks the damage.
void DataPacketManager::RecordFailure(const zelkString& strError, LPCTSTR szWhat, bool& bRetry)
{
    if (DBInterfaceThread::IsErrorFoundInOptionList(strError, kDisconnectList))
    {
        bRetry = true;
        SetLastError(-1, "Retrying following False %s Result: %s", szWhat, strError.c_str());
    }
    else
    {
        SetLastError(-1, "False %s Result: %s", szWhat, strError.c_str());
    }
    if (DBInterfaceThread::IsErrorFoundInOptionList(strError, kDamagedList))
    {
        // The message recorded a moment ago, with or without its retry note, becomes the front
        // part of the longer one.
        const zelkString strRecorded = m_sLastError;
        SetLastError(-1, "%s -- Database is found to be damaged following query failure: %s", strRecorded.c_str(),
                     strError.c_str());
        // Loading a query again does not take this mark back.
        m_DatabaseDamaged = true;
    }
}

// ---- Results ----

void DataPacketManager::ClearStringReturnValues()
{
    for (const zelkString& strName : m_OutputDataNames)
    {
        int nIndex = -1;
        ParameterList::ParameterDataType* pEntry = FindParameter(strName.c_str(), nIndex);
        // The range is checked again because the name list also holds output parameters, and their
        // index need not have a row here.
        if (pEntry != nullptr && pEntry->dcType == ParameterList::dcFixedChar && InRange(nIndex, 1, COLUMN_ROWS - 1))
            std::memset(szColumnData[nIndex], 0, COLUMN_WIDTH);
    }
}

// Copies the fetched columns into the list entries, where callers read them. It must follow each
// fetch, as the driver fills szColumnData and not the entries.
void DataPacketManager::PopulateStringReturnValues()
{
    for (const zelkString& strName : m_OutputDataNames)
    {
        int nIndex = -1;
        ParameterList::ParameterDataType* pEntry = FindParameter(strName.c_str(), nIndex);
        if (pEntry == nullptr || pEntry->dcType != ParameterList::dcFixedChar || pEntry->tcValue == nullptr ||
            !InRange(nIndex, 1, COLUMN_ROWS - 1))
            continue;
        // Clears the spare byte as well, and the copy stops at FixedLen, so the entry stays
        // terminated even when the column filled its whole row.
        std::memset(pEntry->tcValue, 0, static_cast<size_t>(pEntry->FixedLen) + 1);
        const size_t nLen = strnlen(szColumnData[nIndex], COLUMN_WIDTH);
        std::memcpy(pEntry->tcValue, szColumnData[nIndex], std::min(nLen, static_cast<size_t>(pEntry->FixedLen)));
    }
}

// The one way to step to the next row. The order matters: clear the rows, fetch, note how much of
// the XML buffer was filled, then copy the texts out. After the last row it returns false and the
// column texts are empty.
bool DataPacketManager::FetchNextRow()
{
    ClearStringReturnValues();
    const bool bRow = m_DBAccess->RetrieveNext();
    NoteXMLBufferFetched(bRow);
    PopulateStringReturnValues();
    return bRow;
}

// Closes the result without reading the rest of it. Copying the cleared rows out afterwards
// empties the column entries too, so no text of the last row stays behind.
bool DataPacketManager::DiscardRows()
{
    if (m_bInputQuery)
    {
        SetLastError(-1, "DiscardRows not supported for input queries");
        return false;
    }
    ZeroXMLBuffer();
    ClearStringReturnValues();
    const bool bClosed = m_DBAccess->ReleaseQueryResults();
    PopulateStringReturnValues();
    return bClosed;
}

bool DataPacketManager::GetNextDataRow()
{
    try
    {
        if (m_bInputQuery)
        {
            SetLastError(-1, "GetNextDataRow not supported for input queries");
            return false;
        }
        return FetchNextRow();
    }
    catch (...)
    {
        ThreadCancel::PassOn();
        SetLastError(-1, "Unknown Exception in GetNextDataRow!!!");
        return false;
    }
}

// Clears only the part that may have been written, which spares a large buffer: after a 300-byte
// value just 300 bytes are set to zero. This is right as long as every byte from m_nXMLBufferDirty
// on is zero, so code that writes to the buffer must report it through NoteXMLBufferWritten.
void DataPacketManager::ZeroXMLBuffer()
{
    const size_t nDirty = std::min(m_nXMLBufferDirty, m_XMLOutputBuffer.size());
    std::fill(m_XMLOutputBuffer.begin(), m_XMLOutputBuffer.begin() + static_cast<std::ptrdiff_t>(nDirty), 0);
    m_nXMLBufferDirty = 0;
    m_XMLInputLength = 0;
}

void DataPacketManager::NoteXMLBufferWritten(size_t nBytes)
{
    // The mark only grows here: after 300 bytes and then 120 it stays at 300, because bytes 120 to
    // 299 may still hold the longer value.
    m_nXMLBufferDirty = std::max(m_nXMLBufferDirty, std::min(nBytes, m_XMLOutputBuffer.size()));
}

// Example: a row with a length of 300 marks 300 bytes, while a null value, whose length is
// negative, marks the whole buffer.
void DataPacketManager::NoteXMLBufferFetched(bool bRow)
{
    if (!m_bOutputColumnBound)
        return;
    // After a row the driver says how long its value is (cut to the buffer); a fetch that
    // failed may have left anything in the buffer, and a null or unknown length says nothing.
    const SQLLEN nLength = m_pReturnedLengthList[1];
    NoteXMLBufferWritten(bRow && nLength >= 0 ? static_cast<size_t>(nLength) : m_XMLOutputBuffer.size());
}

// Tells whether the fetched column was longer than the buffer, and records the error if so. A
// 5000-byte value in a buffer of 4096 bytes reports 5000 and counts as cut. Output parameters are
// not judged here.
bool DataPacketManager::ResultCut()
{
    if (!m_bOutputColumnBound || m_DataQuery)
        return false;
    const SQLLEN nWhole = m_pReturnedLengthList[1];
    const SQLLEN nSize = static_cast<SQLLEN>(m_XMLOutputBuffer.size());
    // SQL_NO_TOTAL is negative and would pass as "short enough", so it needs its own test. A null
    // value, also negative, is rightly let through as not cut.
    if (nWhole != SQL_NO_TOTAL && nWhole <= nSize)
        return false;
    if (nWhole == SQL_NO_TOTAL)
        SetLastError(-1, "Value longer than the buffer of %d bytes: not read", static_cast<int>(nSize));
    else
        SetLastError(-1, "Value of %ld bytes longer than the buffer of %d bytes: not read", static_cast<long>(nWhole),
                     static_cast<int>(nSize));
    return true;
}

// Gives the number of usable bytes in the buffer. For a data query that is the length the driver
// reported, which can be negative for a null; callers therefore treat everything up to 0 as no
// value. For a fetched row it is the distance to the first zero byte, or the whole buffer if there
// is none.
int DataPacketManager::ResultLength()
{
    // No result buffer (nothing bound to read into): nothing was read.
    if (m_XMLOutputBuffer.empty())
        return 0;
    const int nSize = static_cast<int>(m_XMLOutputBuffer.size());
    if (m_DataQuery)
        return std::min(GetParameterReturnLen(m_sXMLParmName), nSize);
    return static_cast<int>(strnlen(reinterpret_cast<const char*>(m_XMLOutputBuffer.data()), m_XMLOutputBuffer.size()));
}

// The result says whether another row is waiting, not whether sOut was filled. With two rows, the
// first call gives row one and returns true, and the second gives row two and returns false, so a
// loop must use sOut before it tests the result.
bool DataPacketManager::GetNextRawDATA(zelkString& sOut)
{
    try
    {
        if (m_bInputQuery)
        {
            SetLastError(-1, "GetNextRawDATA not supported for input queries");
            return false;
        }
        const int nLen = ResultLength();
        // Nothing usable in the current row: step on and leave sOut as the caller passed it.
        if (nLen <= 0)
        {
            ZeroXMLBuffer();
            return FetchNextRow();
        }
        // A value that was cut is dropped whole. The false also ends a reading loop, with the
        // reason in the last error.
        if (ResultCut())
        {
            ZeroXMLBuffer();
            return false;
        }
        const char* pText = reinterpret_cast<const char*>(m_XMLOutputBuffer.data());
        // Copied out before the buffer is cleared for the next fetch. A text ends at its first
        // zero byte, even if the reported length goes further.
        sOut = zelkString(std::string(pText, strnlen(pText, static_cast<size_t>(nLen))));
        // A data query keeps its one result for the next call.
        if (sOut.empty() || m_DataQuery)
            return false;
        ZeroXMLBuffer();
        return FetchNextRow();
    }
    catch (...)
    {
        ThreadCancel::PassOn();
        SetLastError(-1, "Unknown Exception in GetNextRawDATA!!!");
        return false;
    }
}

// Returns whether a further row has been fetched, as GetNextRawDATA does, so the last document
// comes together with false.
bool DataPacketManager::GetNextXMLDATA(XMLDataWrapper*& pOut, bool bReadOnly)
{
    return ReadXMLDATA(pOut, bReadOnly, false);
}

// For results expected to hold one row: the rest of the result is closed and not fetched, and the
// return value tells whether that went well.
bool DataPacketManager::GetOnlyXMLDATA(XMLDataWrapper*& pOut, bool bReadOnly)
{
    return ReadXMLDATA(pOut, bReadOnly, true);
}

// Shared by the two readers above; bOnly decides what follows the value and what is returned when
// the value is bad. A reader of one row gets true even for a cut or unparsable value, so it must
// look at pOut and the last error to tell.
bool DataPacketManager::ReadXMLDATA(XMLDataWrapper*& pOut, bool bReadOnly, bool bOnly)
{
    // Set first, so that the caller holds null on each path that ends before a wrapper is made.
    pOut = nullptr;
    // Where the next row would be fetched: the reader of one row closes the result instead.
    const auto next = [this, bOnly]() { return bOnly ? DiscardRows() : FetchNextRow(); };
    try
    {
        if (m_bInputQuery)
        {
            SetLastError(-1, "GetNextXMLDATA not supported for input queries");
            return false;
        }
        const int nLen = ResultLength();
        if (m_XMLOutputBuffer.empty() || nLen <= 0)
        {
            ZeroXMLBuffer();
            return next();
        }
        if (ResultCut())
        {
            ZeroXMLBuffer();
            return bOnly;
        }
        ThesselFactory* pFactory = ThesselFactory::GetThesselFactory();
        // The caller receives the wrapper through pOut. It is also left there when parsing fails,
        // so that its own error text can still be read.
        if (m_bUseFullFunctionDataWrapper)
            pOut = pFactory->GetNewFullFunctionXMLDataWrapper(bReadOnly, "");
        else
            pOut = pFactory->GetNewXMLDataWrapper(bReadOnly, "");
        // A wrapper loaded from bytes is loaded exactly when its load says so.
        const bool bLoaded = pOut->LoadFromXML(m_XMLOutputBuffer.data(), nLen) != FALSE;
        // The document has been parsed by now, and the buffer must be empty before the next row is
        // fetched into it.
        ZeroXMLBuffer();
        if (!bLoaded)
        {
            SetLastError(-1, "Parse Error on Retrieve: %s", pOut->GetLastError().c_str());
            return bOnly;
        }
        // A data query has a single result, so there is nothing to step to.
        if (m_DataQuery)
            return bOnly;
        return next();
    }
    catch (...)
    {
        ThreadCancel::PassOn();
        SetLastError(-1, "Unknown Exception in GetNextXMLDATA!!!");
        return false;
    }
}

// Loads the current value into the caller's container and then moves on. A value that cannot be
// parsed or loaded is only noted in the last error; the return value still tells just whether the
// next result set has a row.
bool DataPacketManager::GetNextContainer(TypedDataContainer* pContainer)
{
    if (m_bInputQuery)
    {
        SetLastError(-1, "GetNextContainer not supported for input queries");
        return false;
    }
    if (pContainer == nullptr)
    {
        SetLastError(-1, "Data Error on Retrieve: Container Pointer = NULL");
        return false;
    }
    ThesselFactory* pFactory = FactoryBase::LoadFactory<ThesselFactory>("ThesselFactory");
    if (pFactory == nullptr)
        return false;
    std::unique_ptr<XMLDataWrapper> pDoc(pFactory->GetNewXMLDataWrapper());
    // An empty value ends the reading at once, without looking for another result set.
    if (m_XMLOutputBuffer.empty() || m_XMLOutputBuffer[0] == 0)
        return false;

    // The length is measured before the buffer is cleared on the next line, and the document is
    // freed once the container has been loaded from it.
    pDoc->LoadFromXML(m_XMLOutputBuffer.data(), ResultLength());
    ZeroXMLBuffer();
    if (!pDoc->Loaded())
        SetLastError(-1, "Parse Error on Retrieve: %s", pDoc->GetLastError().c_str());
    else if (!pContainer->LoadFromDataPacket(nullptr, pDoc.get(), false))
        SetLastError(-1, "Initialize Error on Retrieve: %s", pContainer->GetLastError().c_str());
    pDoc.reset();

    // This reader steps to the next result set, not to the next row.
    if (m_DBAccess->MoreDataAvailable())
    {
        const bool bRow = m_DBAccess->RetrieveNext();
        NoteXMLBufferFetched(bRow);
        return bRow;
    }
    // No more result sets: the statement's results are released so that it can be run again.
    m_DBAccess->ReleaseQueryResults();
    return false;
}

// ---- Writing the XML buffer ----

bool DataPacketManager::FillXMLBuffer(const std::string& strText)
{
    if (m_XMLOutputBuffer.empty())
        return false;
    // The last byte stays zero, so the buffer always holds a terminated text; a text that
    // does not fit is refused, never stored cut.
    if (strText.size() >= m_XMLOutputBuffer.size())
    {
        SetLastError(-1, "Value of %d bytes longer than the buffer of %d bytes: not bound",
                     static_cast<int>(strText.size()), static_cast<int>(m_XMLOutputBuffer.size()));
        return false;
    }
    const size_t nCopy = strText.size();
    std::memcpy(m_XMLOutputBuffer.data(), strText.data(), nCopy);
    NoteXMLBufferWritten(nCopy);
    m_XMLInputLength = static_cast<SQLLEN>(nCopy);
    // Only an XML input needs the new binding; for a query without one the text is just stored.
    if (m_nXMLInputIndex > 0 &&
        m_DBAccess->BindParameter(false, SQL_C_BINARY, SQL_BINARY, SQL_PARAM_INPUT, m_XMLOutputBuffer.data(),
                                  static_cast<SQLINTEGER>(m_XMLOutputBuffer.size()), m_nXMLInputIndex,
                                  &m_XMLInputLength) != 0)
        return false;
    return m_XMLOutputBuffer[0] != 0;
}

// Takes any text that leaves room for the terminator, without the extra margin that
// SetOutputXMLText asks for.
bool DataPacketManager::SetOutputRawDATA(zelkString sText)
{
    ZeroXMLBuffer();
    return FillXMLBuffer(sText);
}

bool DataPacketManager::SetOutputXMLDATA(XMLDataWrapper* pXML)
{
    // Cleared before the check, so that a refused document cannot leave the previous one behind to
    // be written by the next run.
    ZeroXMLBuffer();
    if (pXML == nullptr || !pXML->Loaded())
    {
        SetLastError(-1, "OutputContainer not valid: %s", pXML != nullptr ? pXML->GetLastError().c_str() : "NULL");
        return false;
    }
    return SetOutputXMLText(pXML->GetBinaryXML(TRUE, false));
}

// Stricter than FillXMLBuffer, because it wants 100 bytes to spare: a buffer of 1000 takes up to
// 900 bytes here. KeepInputRow applies the same limit, so a text is accepted or refused alike on
// both ways.
bool DataPacketManager::SetOutputXMLText(const std::string& strText)
{
    ZeroXMLBuffer();
    if (m_XMLOutputBuffer.size() < strText.size() + 100)
    {
        SetLastError(-1, "Database Output Buffer to Small: %d Req %d", static_cast<int>(m_XMLOutputBuffer.size()),
                     static_cast<int>(strText.size()));
        return false;
    }
    return FillXMLBuffer(strText);
}

bool DataPacketManager::SetOutputContainer(TypedDataContainer* pContainer)
{
    ZeroXMLBuffer();
    if (pContainer == nullptr || !pContainer->Valid())
    {
        SetLastError(-1, "OutputContainer not valid: %s",
                     pContainer != nullptr ? pContainer->GetLastError().c_str() : "NULL");
        return false;
    }
    // The container's document is brought up to date before it is turned into bytes; otherwise
    // changes made to the container could be missing from what is written.
    pContainer->UpdateContainedData();
    XMLDataWrapper* pDoc = pContainer->GetContainedDataPtr();
    return pDoc != nullptr && FillXMLBuffer(pDoc->GetBinaryXML(TRUE, false));
}

// ---- Parameters ----

ParameterList::ParameterDataType* DataPacketManager::AppendEntry(ParameterList::ParameterDataType* pEntry, int nIndex)
{
    pEntry->ListIndex = nListLen;
    m_parameterList[nListLen] = pEntry;
    m_ParameterIndexList[nListLen] = nIndex;
    ++nListLen;
    ++m_nParameterMark;
    return pEntry;
}

// The three forms of addNewParam differ in the value's type. Each returns null with an error
// recorded when the list is full, and otherwise an entry that the list owns.
ParameterList::ParameterDataType* DataPacketManager::addNewParam(long nValue, zelkString sName, int nIndex)
{
    if (nListLen >= MAX_PARAMETERS)
    {
        SetLastError(-1, "Maximum number of parameters exceeded.");
        return nullptr;
    }
    ParameterList::ParameterDataType* pEntry = new ParameterList::ParameterDataType();
    pEntry->ElementName = sName;
    pEntry->dcType = ParameterList::dcLong;
    pEntry->lValue = static_cast<LONG>(nValue);
    return AppendEntry(pEntry, nIndex);
}

ParameterList::ParameterDataType* DataPacketManager::addNewParam(bool bValue, zelkString sName, int nIndex)
{
    if (nListLen >= MAX_PARAMETERS)
    {
        SetLastError(-1, "Maximum number of parameters exceeded.");
        return nullptr;
    }
    ParameterList::ParameterDataType* pEntry = new ParameterList::ParameterDataType();
    pEntry->ElementName = sName;
    pEntry->dcType = ParameterList::dcBool;
    pEntry->bValue = bValue;
    // Uses nListLen as the slot before AppendEntry raises it, so the value lands at the new
    // entry's own index.
    m_BooleanValues[nListLen] = bValue ? 1 : 0;
    return AppendEntry(pEntry, nIndex);
}

// Stores at most nLen - 1 bytes and cuts a longer text without an error: with nLen at 10, the
// buffer has 11 bytes and holds up to 9 of text. A length of 0 or less gives null without an error
// text.
ParameterList::ParameterDataType* DataPacketManager::addNewParam(LPCTSTR szValue, zelkString sName, int nLen,
                                                                 int nIndex)
{
    if (nListLen >= MAX_PARAMETERS)
    {
        SetLastError(-1, "Maximum number of parameters exceeded.");
        return nullptr;
    }
    if (nLen <= 0)
        return nullptr;
    ParameterList::ParameterDataType* pEntry = new ParameterList::ParameterDataType();
    pEntry->ElementName = sName;
    pEntry->dcType = ParameterList::dcFixedChar;
    pEntry->FixedLen = nLen;
    // One spare byte beyond the fixed length, as every fixed text of a parameter list has.
    pEntry->tcValue = new char[static_cast<size_t>(nLen) + 1];
    std::memset(pEntry->tcValue, 0, static_cast<size_t>(nLen) + 1);
    if (szValue != nullptr)
        std::strncpy(pEntry->tcValue, szValue, static_cast<size_t>(nLen) - 1);
    return AppendEntry(pEntry, nIndex);
}

// Searches from the end, so of several entries with one name the last added is found. Names must
// match in case and length; a null name is looked up as an empty one. When nothing is found the
// bind index is -1, which callers reject together with 0.
ParameterList::ParameterDataType* DataPacketManager::FindParameter(LPCTSTR szName, int& nBindIndex)
{
    nBindIndex = -1;
    const char* szWanted = TextOrEmpty(szName);
    const size_t nWanted = std::strlen(szWanted);
    for (int i = nListLen - 1; i >= 0; --i)
    {
        const ParameterList::ParameterDataType* pEntry = m_parameterList[i];
        if (pEntry != nullptr && pEntry->ElementName.size() == nWanted &&
            std::memcmp(pEntry->ElementName.data(), szWanted, nWanted) == 0)
        {
            nBindIndex = m_ParameterIndexList[i];
            return m_parameterList[i];
        }
    }
    return nullptr;
}

// Every entry pointer given out before, by FindParameter or QueryValue for example, is dead after
// this call. The output names and returned lengths belong to the same query and are cleared with
// it.
void DataPacketManager::ClearParameterList()
{
    for (int i = 0; i < MAX_PARAMETERS; ++i)
    {
        delete m_parameterList[i];
        m_parameterList[i] = nullptr;
        m_ParameterIndexList[i] = 0;
        m_BooleanValues[i] = 0;
    }
    nListLen = 0;
    ++m_nParameterMark;
    std::memset(m_pReturnedLengthList, 0, sizeof(m_pReturnedLengthList));
    m_DBAccess->ResetColumnList();
    m_OutputDataNames.clear();
}

// Binds an entry as input according to its own type; nTextLen matters for a text alone. A type
// without a case keeps the starting value of -1 and so counts as failed.
bool DataPacketManager::RebindInput(ParameterList::ParameterDataType* pEntry, int nBindIndex, SQLINTEGER nTextLen,
                                    zelkString& strError)
{
    int nResult = -1;
    switch (pEntry->dcType)
    {
    case ParameterList::dcFixedChar:
        nResult = m_DBAccess->BindParameter(false, SQL_C_CHAR, SQL_WCHAR, SQL_PARAM_INPUT, pEntry->tcValue, nTextLen,
                                            nBindIndex, nullptr);
        break;
    case ParameterList::dcLong:
        nResult = m_DBAccess->BindParameter(false, SQL_C_LONG, SQL_INTEGER, SQL_PARAM_INPUT, &pEntry->lValue,
                                            sizeof(pEntry->lValue), nBindIndex, nullptr);
        break;
    case ParameterList::dcBool:
        nResult = m_DBAccess->BindParameter(false, SQL_C_SHORT, SQL_SMALLINT, SQL_PARAM_INPUT,
                                            &m_BooleanValues[pEntry->ListIndex], sizeof(SQLSMALLINT), nBindIndex,
                                            nullptr);
        break;
    default:
        break;
    }
    if (nResult == 0)
        return true;
    strError = m_DBAccess->GetLastError();
    return false;
}

// Sets a text for the next run and binds it again, as the bound size follows the length of the
// text. A value that does not fit is refused and the old one stays.
bool DataPacketManager::SetStringParameter(LPCTSTR szName, LPCTSTR szValue)
{
    int nBindIndex = -1;
    ParameterList::ParameterDataType* pEntry = FindParameter(szName, nBindIndex);
    if (pEntry == nullptr || nBindIndex <= 0)
    {
        SetLastError(-1, "Parameter Not Found: %s", TextOrEmpty(szName));
        return false;
    }
    // Only a text entry has a text buffer, and the buffer keeps its terminator.
    const zelkString strValue = TextOrEmpty(szValue);
    if (pEntry->dcType != ParameterList::dcFixedChar || pEntry->tcValue == nullptr)
    {
        SetLastError(-1, "SetStringParameter:  Parameter Is Not DataPacketManagerText: %s", pEntry->ElementName.c_str());
        return false;
    }
    if (static_cast<int>(strValue.size()) > pEntry->FixedLen - 1)
    {
        SetLastError(-1, "SetStringParameter:  Value Too Long for Parameter %s: %d Max %d", pEntry->ElementName.c_str(),
                     static_cast<int>(strValue.size()), pEntry->FixedLen - 1);
        return false;
    }
    // Clearing first removes the tail of a longer old value: "abc" written over "abcdef" would
    // otherwise read "abcdef" again.
    std::memset(pEntry->tcValue, 0, static_cast<size_t>(pEntry->FixedLen));
    std::memcpy(pEntry->tcValue, strValue.data(), strValue.size());
    zelkString strError;
    // An empty text is bound as its terminator: a bind of length 0 is refused.
    if (RebindInput(pEntry, nBindIndex, static_cast<SQLINTEGER>(std::max<size_t>(strValue.size(), 1)), strError))
        return true;
    // The number reported is the place in the list counted from 1, not the bind index.
    SetLastError(-1, "SetStringParameter:  Error Setting Parameter Input: %d, %s", pEntry->ListIndex + 1,
                 strError.c_str());
    return false;
}

// Stores the number in the entry, whose address is what the driver reads at the run, and binds it
// as an input.
bool DataPacketManager::SetIntegerParameter(LPCTSTR szName, long iValue)
{
    int nBindIndex = -1;
    ParameterList::ParameterDataType* pEntry = FindParameter(szName, nBindIndex);
    if (pEntry == nullptr || nBindIndex <= 0)
    {
        SetLastError(-1, "Parameter not found: %s", TextOrEmpty(szName));
        return false;
    }
    pEntry->lValue = static_cast<LONG>(iValue);
    zelkString strError;
    const bool bBound = m_DBAccess->BindParameter(false, SQL_C_LONG, SQL_INTEGER, SQL_PARAM_INPUT, &pEntry->lValue,
                                                  sizeof(pEntry->lValue), nBindIndex, nullptr) == 0;
    if (bBound)
        return true;
    SetLastError(-1, "SetIntegerParameter:  Error Setting Parameter Input: %d, %s", pEntry->ListIndex + 1,
                 m_DBAccess->GetLastError().c_str());
    return false;
}

// Takes over a value from an entry that may belong to another list: the matching parameter is
// found by name and the value is copied, so pData is not needed after the call. The type of pData
// decides how the value is bound.
bool DataPacketManager::ResetParameter(ParameterList::ParameterDataType* pData)
{
    if (pData == nullptr)
    {
        SetLastError(-1, "pData = NULL");
        return false;
    }
    int nBindIndex = -1;
    ParameterList::ParameterDataType* pEntry = FindParameter(pData->ElementName.c_str(), nBindIndex);
    if (pEntry == nullptr || nBindIndex <= 0)
    {
        SetLastError(-1, "Parameter Not Found: %s", pData->ElementName.c_str());
        return false;
    }
    int nResult = -1;
    switch (pData->dcType)
    {
    case ParameterList::dcBool:
        pEntry->bValue = pData->bValue;
        m_BooleanValues[pEntry->ListIndex] = pData->bValue ? 1 : 0;
        nResult = m_DBAccess->BindParameter(false, SQL_C_SHORT, SQL_SMALLINT, SQL_PARAM_INPUT,
                                            &m_BooleanValues[pEntry->ListIndex], sizeof(SQLSMALLINT), nBindIndex,
                                            nullptr);
        break;
    // An int is widened into lValue, so both kinds of number share one field and one binding.
    case ParameterList::dcInt:
    case ParameterList::dcLong:
        pEntry->lValue = pData->dcType == ParameterList::dcInt ? static_cast<LONG>(pData->iValue) : pData->lValue;
        nResult = m_DBAccess->BindParameter(false, SQL_C_LONG, SQL_INTEGER, SQL_PARAM_INPUT, &pEntry->lValue,
                                            sizeof(pEntry->lValue), nBindIndex, nullptr);
        break;
    default:
        // Texts go through SetStringParameter: a binding without a buffer is refused.
        nResult = m_DBAccess->BindParameter(false, SQL_C_CHAR, SQL_WCHAR, SQL_PARAM_INPUT, nullptr, 0, nBindIndex,
                                            nullptr);
        break;
    }
    if (nResult == 0)
        return true;
    SetLastError(-1, "ResetParameter:  Error Setting Parameter Input: %d, %s", pEntry->ListIndex + 1,
                 m_DBAccess->GetLastError().c_str());
    return false;
}

// Finds the length the driver reported for a named parameter. The lengths are stored by index, so
// the name is first looked up in the query's configuration. The result is the raw value: negative
// for a null, possibly more than the buffer holds, and 0 when the name is not found.
int DataPacketManager::GetParameterReturnLen(const zelkString& sParmName)
{
    TarviaDBConfigType* pConfig = FetchQueryDocument();
    if (pConfig == nullptr || !pConfig->Valid())
    {
        SetLastError(-1, "GetParameterReturnLen: Config not loaded");
        return 0;
    }
    DBDataType* pQuery = pConfig->GetDBData(m_DBConfigName);
    if (pQuery == nullptr)
        return 0;
    for (int i = 0; i < pQuery->GetParametersLength(); ++i)
    {
        DBConfigParametersType* pParm = pQuery->GetParameters(i);
        if (pParm == nullptr || !(pParm->GetName() == sParmName))
            continue;
        const int nIndex = pParm->GetIndex();
        if (InRange(nIndex, 0, RETURNED_LENGTH_SLOTS - 1))
            return static_cast<int>(m_pReturnedLengthList[nIndex]);
    }
    return 0;
}

// The list returned is a member and is filled again by each call, so a caller must not keep it
// across calls or delete it.
ParameterList* DataPacketManager::GetQueryValues()
{
    m_pQueryValues.Clear();
    AppendQueryValues(m_pQueryValues);
    return &m_pQueryValues;
}

void DataPacketManager::AppendQueryValues(ParameterList& target)
{
    for (int i = 0; i < nListLen; ++i)
    {
        if (const ParameterList::ParameterDataType* pEntry = QueryValue(i))
            target.Add(pEntry, false);
    }
}

// Returns the list's own entry, or null for a position outside 0 to GetParameterCount() - 1. A
// boolean is refreshed from its slot first, because a run writes to the slot and not to the entry.
const ParameterList::ParameterDataType* DataPacketManager::QueryValue(int nEntry)
{
    if (nEntry < 0 || nEntry >= nListLen)
        return nullptr;
    ParameterList::ParameterDataType* pEntry = m_parameterList[nEntry];
    // A boolean travels through the driver as a 16-bit 0 or 1.
    if (pEntry != nullptr && pEntry->dcType == ParameterList::dcBool)
        pEntry->bValue = m_BooleanValues[nEntry] != 0;
    return pEntry;
}

int DataPacketManager::GetParameterCount() const
{
    return nListLen;
}

const zelkString& DataPacketManager::GetParameterName(int nEntry) const
{
    // A reference needs something that outlives the call, so one shared empty name is returned for
    // a position without an entry.
    static const zelkString kNoName;
    if (nEntry < 0 || nEntry >= nListLen || m_parameterList[nEntry] == nullptr)
        return kNoName;
    return m_parameterList[nEntry]->ElementName;
}

// ---- Status ----

SQLHANDLE DataPacketManager::GetEnvHandle()
{
    return m_DBAccess->GetEnvHandle();
}

SQLHANDLE DataPacketManager::GetConHandle()
{
    return m_DBAccess->GetConnection();
}

zelkString DataPacketManager::GetConfigName()
{
    return m_DBConfigName;
}

zelkString DataPacketManager::GetStatusMessage()
{
    return m_sStatusMessage;
}

bool DataPacketManager::SupportOfflineDB()
{
    return false;
}

bool DataPacketManager::DatabaseDamaged()
{
    return m_DatabaseDamaged;
}

bool DataPacketManager::Valid()
{
    return m_bValid;
}

bool DataPacketManager::GetDataQuery()
{
    return m_DataQuery;
}

bool DataPacketManager::GetInputQuery()
{
    return m_bInputQuery;
}

bool DataPacketManager::GetXMLParmBound()
{
    return m_bXMLParmBound;
}

// Formats like printf, so the arguments must match the format exactly. A null format changes the
// number and keeps the old text.
void DataPacketManager::SetLastError(int nErr, LPCTSTR szErrorFmt, ...)
{
    try
    {
        m_nLastError = nErr;
        if (szErrorFmt == nullptr)
            return;
        va_list args;
        va_start(args, szErrorFmt);
        // Measuring uses up an argument list, so it works on a copy and the original is left for
        // the real formatting.
        va_list sizing;
        va_copy(sizing, args);
        const int nNeeded = std::vsnprintf(nullptr, 0, szErrorFmt, sizing);
        va_end(sizing);
        // A failed or oversized formatting leaves an empty text, so that the text of an older
        // error is not taken for this one.
        if (nNeeded < 0 || nNeeded > kMaxErrorText)
        {
            m_sLastError.clear();
        }
        else
        {
            // The size measured leaves out the terminator: "abc" measures 3 and needs 4 bytes. The
            // text is complete in this buffer before m_sLastError changes, so an argument may
            // point into the old text.
            std::vector<char> buffer(static_cast<size_t>(nNeeded) + 1);
            std::vsnprintf(buffer.data(), buffer.size(), szErrorFmt, args);
            m_sLastError = zelkString(buffer.data());
        }
        va_end(args);
    }
    catch (...)
    {
        ThreadCancel::PassOn();
    }
}

zelkString DataPacketManager::GetLastError()
{
    return m_sLastError;
}

int DataPacketManager::GetLastErrorNum()
{
    return m_nLastError;
}
