// DataPacketManager: one named SQL query of the query document "DBConfig". It prepares the
// query's statement once a load, binds the parameters and result columns to buffers of
// its own, runs the statement as often as asked and hands the results out as column
// values, text, XML documents or typed containers. A failed run is sorted by the SQL
// states of the options "DBDisconnectSQLStateList" (ask the caller to reconnect and retry)
// and "DBDamagedSQLStateList" (the database is damaged, for good).
//
// The SQL text always comes from the query document; values are always bound, never put
// into the text.
//
// Connections: a manager made with a connection (data source) name owns its connection;
// one made with another manager's handles shares them and never frees them. The owner of
// the connection releases its managers (ReleaseDBConnection), reopens the owning one and
// then re-targets the sharing ones with its new handles (ResetDBConnection).
//
// Locking: none. One thread at a time uses a manager: its owner, which also owns the
// managers that share its connection. The query document is shared through the
// configuration tracker and only read.
#pragma once

#include <memory>
#include <vector>

#include "DBAccessBase.h"
#include "InputRowBatch.h"
#include "ParameterList.h"
#include "WinTypes.h"
#include "ZelkString.h"

class DBConfigParametersType;
class TarviaDBConfigType;
class TypedDataContainer;
class XMLDataWrapper;

class DataPacketManager
{
public:
    static constexpr int MAX_PARAMETERS = 20;
    // Text result columns: row n receives the column whose Index is n (1 to 19).
    static constexpr int COLUMN_ROWS = 20;
    static constexpr int COLUMN_WIDTH = 255;
    static constexpr int RETURNED_LENGTH_SLOTS = 100;

    // Owns its connection to the data source szConnection; loads the query at once.
    DataPacketManager(LPCTSTR szDBConfigName, LPCTSTR szConnection);
    // Shares handles opened elsewhere (normally another manager's GetEnvHandle and
    // GetConHandle), which the owner keeps open while this manager is used; loads at once.
    DataPacketManager(LPCTSTR szDBConfigName, SQLHANDLE EnvHandle, SQLHANDLE ConHandle);
    // Unloaded; would own its connection.
    DataPacketManager();
    virtual ~DataPacketManager();

    // ---- Loading and connection ----

    // Loads or reloads the definition, opens (owning) the connection, prepares and binds;
    // returns Valid.
    virtual bool LoadDBConfig(LPCTSTR szDBConfigName, LPCTSTR szConnection);
    // Not valid afterwards; the owning manager closes its connection, a sharing one lets go
    // of the handles.
    virtual void ReleaseDBConnection();
    // A sharing manager takes the given handles first; then the query is loaded again.
    virtual bool ResetDBConnection(SQLHANDLE EnvHandle, SQLHANDLE ConHandle);

    // ---- Execution ----

    // Runs the prepared statement once. bRetry is always written: true when the caller
    // should reconnect and run the query again.
    virtual bool ExecuteQuery(bool& bRetry);
    // Holds the writes of every manager on this connection in one transaction: input
    // queries run in it do not commit, EndTransaction commits them all or rolls them back
    // and turns autocommit on again. Both false, with the reason, when the driver refuses.
    bool BeginTransaction();
    bool EndTransaction(bool bCommit);

    // ---- Rows written together (input queries) ----
    // A value a kept row takes instead of the one set: a text, or a number (an integer or,
    // not 0, a true boolean).
    struct RowValue
    {
        zelkString strName;
        zelkString strText;
        long nNumber = 0;
        bool bNumber = false;
    };
    // The values set now, taken as one more row; WriteKeptRows writes it. The values and
    // the XML text given take the place of those set, checked as the setters check them,
    // and nothing is bound: a caller keeping many rows sets nothing per row. False, with
    // the reason, for a query that is not a loaded input query or a value refused.
    bool KeepInputRow(const std::vector<RowValue>& values = {}, const std::string* pXMLText = nullptr);
    // Writes the kept rows in their order, several to a statement where the query's text
    // is an INSERT ending in its one VALUES group of places (see InputRowBatch), each value
    // bound as ExecuteQuery binds it; inside a caller's transaction the caller commits. On
    // a failure the rows not yet written stay kept (DropKeptRows), with the reason and
    // bRetry as for ExecuteQuery.
    bool WriteKeptRows(bool& bRetry);
    void DropKeptRows();
    size_t KeptRowCount() const;

    // ---- Results ----
    // Each reader hands out the current result and steps to the next one; the result says
    // whether another one followed. Input queries are refused.

    // Loads the caller's container (which stays the caller's) from the XML buffer; steps to
    // the next result set.
    virtual bool GetNextContainer(TypedDataContainer* pContainer);
    // The writers fill the XML buffer (the value of an "XML" input parameter) from the
    // container's or document's XML, or from a text; the argument stays the caller's.
    virtual bool SetOutputContainer(TypedDataContainer* pContainer);
    // pOut: a new document owned by the caller (also when the result is false), or null.
    virtual bool GetNextXMLDATA(XMLDataWrapper*& pOut, bool bReadOnly);
    // For a reader of the current row alone: its document as GetNextXMLDATA gives it, with
    // the rows after it let go unfetched (DiscardRows) where GetNextXMLDATA would fetch the
    // next one, so that not even that row is fetched. False only when that close failed.
    bool GetOnlyXMLDATA(XMLDataWrapper*& pOut, bool bReadOnly);
    virtual bool SetOutputXMLDATA(XMLDataWrapper* pXML);
    // As SetOutputXMLDATA, for the text a document's GetBinaryXML(TRUE, false) would give.
    bool SetOutputXMLText(const std::string& strText);
    virtual bool SetOutputRawDATA(zelkString sText);
    virtual bool GetNextRawDATA(zelkString& sOut);
    // Fetches the next row into the bound columns and refreshes the text entries.
    virtual bool GetNextDataRow();
    // Lets the rows not yet read go unfetched: the result is closed (and the database's read
    // lock with it) and the buffers left as after the last row. False for an input query.
    bool DiscardRows();

    // ---- Parameters (always bound again as input) ----

    virtual bool SetStringParameter(LPCTSTR szName, LPCTSTR szValue);
    virtual bool SetIntegerParameter(LPCTSTR szName, long iValue);
    // Copies the boolean or integer value of pData (the caller's) into the entry of its name.
    virtual bool ResetParameter(ParameterList::ParameterDataType* pData);
    virtual int GetParameterReturnLen(const zelkString& sParmName);

    // The access object's handles, for managers that are to share them; not owned.
    virtual SQLHANDLE GetEnvHandle();
    virtual SQLHANDLE GetConHandle();
    virtual zelkString GetConfigName();
    virtual zelkString GetStatusMessage();
    virtual bool SupportOfflineDB();
    virtual bool DatabaseDamaged();

    // Append an entry (owned by the manager) with bind position nIndex; null with
    // "Maximum number of parameters exceeded." once 20 exist. The result stays the manager's.
    virtual ParameterList::ParameterDataType* addNewParam(long nValue, zelkString sName, int nIndex);
    virtual ParameterList::ParameterDataType* addNewParam(bool bValue, zelkString sName, int nIndex);
    virtual ParameterList::ParameterDataType* addNewParam(LPCTSTR szValue, zelkString sName, int nLen, int nIndex);
    // The last entry of that name (owned by the manager) or null; nBindIndex -1 without one.
    virtual ParameterList::ParameterDataType* FindParameter(LPCTSTR szName, int& nBindIndex);
    virtual void ClearParameterList();
    virtual void ClearStringReturnValues();
    virtual void PopulateStringReturnValues();

    virtual void SetLastError(int nErr, LPCTSTR szErrorFmt, ...) __attribute__((format(printf, 3, 4)));
    virtual zelkString GetLastError();
    virtual int GetLastErrorNum();

    // Copies of every entry in definition order; the list stays the manager's and is valid
    // until the next call.
    ParameterList* GetQueryValues();
    // Appends those copies to target, as GetQueryValues lists them, without that list.
    void AppendQueryValues(ParameterList& target);
    // Entry nEntry (0 first) as GetQueryValues copies it, without the copy: the manager's,
    // valid until the next call; null outside 0 to count - 1.
    const ParameterList::ParameterDataType* QueryValue(int nEntry);
    // The number of entries, and the name of entry nEntry (0 first) in definition order, as
    // GetQueryValues lists them, without copying the entries or the name; empty outside 0 to
    // count - 1. The name is the manager's, valid until its parameters are defined again.
    int GetParameterCount() const;
    const zelkString& GetParameterName(int nEntry) const;
    bool Valid();
    bool GetDataQuery();
    bool GetInputQuery();
    bool GetXMLParmBound();

protected:
    // Unloaded, owning its connection, on the access object given (taken over); for
    // managers that bring an access object of their own.
    explicit DataPacketManager(std::unique_ptr<DBAccessBase> pDBAccess);

private:
    DataPacketManager(const DataPacketManager&) = delete;
    DataPacketManager& operator=(const DataPacketManager&) = delete;

    enum class LoadOutcome
    {
        Loaded,
        Failed,
        Ended
    };
    enum class BindOutcome
    {
        Bound,
        Skipped,
        Refused,
        NoRoom
    };

    // Frees the statement the kept rows' writes share (a transaction's) while its connection
    // is still the one it was made on; called before that connection closes or opens again.
    void ReleaseKeptStatement();
    // The query document from the configuration tracker, or null (not owned).
    static TarviaDBConfigType* FetchQueryDocument();
    LoadOutcome LoadQuery(const zelkString& strName);
    bool Connect();
    BindOutcome BindQueryParameter(DBConfigParametersType* pParm);
    BindOutcome BindTextParameter(const zelkString& strName, const zelkString& strDirection, int nIndex);
    BindOutcome BindIntegerParameter(const zelkString& strName, const zelkString& strDirection, int nIndex);
    BindOutcome BindBooleanParameter(const zelkString& strName, const zelkString& strDirection, int nIndex);
    BindOutcome BindXMLParameter(const zelkString& strName, const zelkString& strDirection, int nIndex,
                                 int nDataSize);
    BindOutcome BindFailed(LPCTSTR szFormat, int nIndex);
    bool BindOutputColumn(int nSize);
    // Sorts a failed run by the two SQL-state lists; szWhat names the failed step.
    void RecordFailure(const zelkString& strError, LPCTSTR szWhat, bool& bRetry);

    // True while a caller's transaction is open on the connection.
    bool InTransaction();
    int ResultLength();
    // True, with the reason recorded, when the driver had to cut the value read into the
    // XML buffer.
    bool ResultCut();
    // Clears the bytes of the XML buffer that may have been written since it was last clear.
    void ZeroXMLBuffer();
    // The bytes of the XML buffer from the start that a write may have changed: the whole
    // buffer when the driver does not say how much it wrote.
    void NoteXMLBufferWritten(size_t nBytes);
    // After a fetch (bRow: it gave a row): the value the driver put into the result column.
    void NoteXMLBufferFetched(bool bRow);
    bool FetchNextRow();
    // GetNextXMLDATA's steps; bOnly: DiscardRows in place of the next row's fetch, whose
    // answer is then the result's.
    bool ReadXMLDATA(XMLDataWrapper*& pOut, bool bReadOnly, bool bOnly);
    bool FillXMLBuffer(const std::string& strText);
    // Binds the entry again as an input parameter; false with the access object's text in
    // strError.
    bool RebindInput(ParameterList::ParameterDataType* pEntry, int nBindIndex, SQLINTEGER nTextLen,
                     zelkString& strError);
    ParameterList::ParameterDataType* AppendEntry(ParameterList::ParameterDataType* pEntry, int nIndex);

    char szColumnData[COLUMN_ROWS][COLUMN_WIDTH];
    zelkString m_sStatusMessage;
    bool m_bXMLParmBound;
    bool m_bInputQuery;
    bool m_DataQuery;
    std::unique_ptr<DBAccessBase> m_DBAccess;
    ParameterList m_pQueryValues;
    bool m_bValid;
    std::vector<BYTE> m_XMLOutputBuffer;
    // The rows KeepInputRow took, under the text of the query they were taken for.
    InputRowBatch m_KeptRows;
    // The leading bytes of the XML buffer that may not be zero; the rest of it is. A row's
    // value is read up to its first zero byte, so only these are cleared between rows (the
    // buffer is tens of kilobytes where its rows are short).
    size_t m_nXMLBufferDirty = 0;
    // The length of the text in the XML buffer, which an "XML" input parameter is bound
    // with: without it the driver sends no value.
    SQLLEN m_XMLInputLength;
    // The statement position of an "XML" input parameter (0: none), bound again with each
    // new text: the SQLite driver keeps the length it saw at the first run.
    int m_nXMLInputIndex = 0;
    // An "OUTPUT" query reads its value through column 1 into the XML buffer.
    bool m_bOutputColumnBound = false;
    std::vector<zelkString> m_OutputDataNames;
    SQLLEN m_pReturnedLengthList[RETURNED_LENGTH_SLOTS];
    zelkString m_DBConfigName;
    zelkString m_sXMLParmName;
    bool m_bUseFullFunctionDataWrapper;
    bool m_bCloseConnection;
    zelkString m_ConnectionName;
    bool m_DatabaseDamaged;
    int nListLen;
    // Moves whenever a parameter is added or the list cleared.
    unsigned long m_nParameterMark = 0;
    // The names of the values KeepInputRow was last given, in order, with the parameter
    // list's mark then and which of them each parameter takes (-1: none): a row is kept for
    // every item of a fresh load, all of them with the same names.
    std::vector<zelkString> m_KeptValueNames;
    unsigned long m_nKeptValuesMark = static_cast<unsigned long>(-1);
    std::vector<int> m_KeptValueOfParameter;
    ParameterList::ParameterDataType* m_parameterList[MAX_PARAMETERS];
    int m_ParameterIndexList[MAX_PARAMETERS];
    // The 16-bit form of each boolean entry, which the driver reads and writes.
    SQLSMALLINT m_BooleanValues[MAX_PARAMETERS];
    zelkString m_sLastError;
    int m_nLastError;
};
