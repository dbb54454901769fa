// Thin access to a SQL data source over the ODBC call-level interface: one connection,
// one prepared statement, up to 20 bound parameters and 20 bound result columns, and
// the driver's diagnostics as lines of text.
//
// Statements carry values only through bound parameters ("?"), never spliced into the
// statement text. The data source, user and password always come from the caller; the
// password is never written into error texts or traces.
//
// An object is used by one thread at a time and holds no lock. Objects that share an
// attached connection are used from the same thread.
#pragma once

#include <sql.h>
#include <sqlext.h>

// unixODBC spells BOOL as a macro for int; the framework's BOOL is a typedef of the
// same type (WinTypes.h), which the macro would break.
#undef BOOL

#include <chrono>
#include <string>

#include "ParameterList.h"
#include "WinTypes.h"
#include "ZelkString.h"

class DBAccessBase
{
public:
    // The number of parameter slots and of column slots.
    static constexpr int MAX_BOUND_SLOTS = 20;
    // The data source of the lane store database.
    static constexpr const char* LANE_STORE_DB = "Lane";

    // One binding slot; its own buffer is released with the slot.
    class BindColumnDataType
    {
    public:
        BindColumnDataType();
        virtual ~BindColumnDataType();

        // Frees the own buffer and marks the slot free.
        void Release();

        SQLSMALLINT cdType;      // buffer value type (SQL_C_...); -1 when free
        SQLSMALLINT sqlType;     // SQL data type, for parameters; -1 when free
        SQLINTEGER dataLen;      // buffer length in bytes; 0 when free
        SQLSMALLINT InputOutput; // parameter direction; 4 for a column; -1 when free
        SQLLEN pReturnedLength;  // length/indicator that the fetch writes (columns)
        BYTE* pData;             // own buffer of dataLen bytes (and a spare zero byte)
        void* pPtr;              // a caller buffer handed out by GetParameterData; never set here

    private:
        BindColumnDataType(const BindColumnDataType&);
        BindColumnDataType& operator=(const BindColumnDataType&);
    };

    // Unconnected.
    DBAccessBase();
    // Works on a connection that the caller owns and keeps open while this object uses
    // it; the object never disconnects or frees the two handles.
    DBAccessBase(SQLHANDLE EnvHandle, SQLHANDLE ConHandle);
    virtual ~DBAccessBase();

    // Connects to the data source szDSN, closing the object's own connection first (and
    // refusing, as CloseConnection does, when the driver will not close it). The three
    // texts are only read during the call.
    // An SQLite database file that an earlier connection of this object found is not
    // opened again once it is gone (the driver would make a new empty file in its place),
    // and a connection that finds none of the tables it found before is refused.
    bool OpenConnection(const char* szDSN, const char* szUID, const char* szPWD);
    // Releases the statement, then the connection and environment unless attached. False
    // when the driver refuses to close the connection (a statement of another object still
    // prepared on it, a transaction not ended), with the driver's reasons in the error list
    // and a trace line: the connection then stays open and held by this object, and a close
    // once the other statements are freed or the transaction ended closes it.
    bool CloseConnection();
    // Moves the object to other handles, owned as the attached ones are; two zeros
    // release the statement.
    void ResetConnection(SQLHANDLE EnvHandle, SQLHANDLE ConHandle);
    // The handles stay owned by this object (or by the creator when attached).
    SQLHANDLE GetEnvHandle();
    SQLHANDLE GetConnection();
    // Changes at every open, close and reset of the connection: a statement made on the
    // connection of one generation is not the driver's to run in another.
    unsigned long ConnectionGeneration() const { return m_nConnectionGeneration; }

    // Prepares the caller's statement, with "?" for every value; the text is copied. A
    // statement prepared before, and its bindings, are released first.
    bool PrepareStatement(const char* szSQLStatement);
    // Execute, Commit and BindParameter are virtual so that a test can stand in for a
    // driver feature that the embedded database lacks (output parameters).
    virtual bool Execute();
    virtual bool Commit();
    // Fetches the next row into the bound buffers; false at the end (the cursor is then
    // closed) and on a failing fetch (with the diagnostics in the error list).
    bool RetrieveNext();
    bool MoreDataAvailable();
    // Closes the statement's cursor; true once it is closed (at once when it was closed
    // already since the last run).
    bool ReleaseQueryResults();

    // With bCopy, the value is copied into the next free slot, bound as parameter slot + 1,
    // and the slot index is returned; without, the caller's pData and pReturnedLength are
    // bound as parameter nParameterIndex and must stay valid until the statement is reset
    // or closed (0 is returned). -1 on failure, with the reason in the error list.
    virtual int BindParameter(bool bCopy, SQLSMALLINT cdType, SQLSMALLINT sqlType, SQLSMALLINT InputOutput,
                              SQLPOINTER pData, SQLINTEGER dataLen, int nParameterIndex, SQLLEN* pReturnedLength);
    // As BindParameter, for result columns. With bCopy the slot starts from the value
    // *pReturnedLength and keeps its own indicator; the fetched row is read with
    // GetColumnData.
    int BindColumn(bool bCopy, SQLSMALLINT cdType, SQLSMALLINT sqlType, SQLPOINTER pData, SQLINTEGER dataLen,
                   int nColumnIndex, SQLLEN* pReturnedLength);

    // Copy the slot's dataLen bytes into the caller's buffer pData (which the caller
    // owns); GetParameterData instead hands out the slot's pPtr when it is set. An index
    // outside 0 to 19 does nothing.
    void GetParameterData(int nIndex, void*& pData);
    void GetColumnData(int nIndex, void*& pData);
    // Frees every slot; binding starts again at slot 0.
    void ResetColumnList();
    // The free slots.
    int GetAvailableColumnCount();
    int GetAvailableParameterCount();

    // Replaces the error list with the driver's diagnostics for the handle; hndl stays
    // the caller's and file is only read during the call.
    void Format_Error(SQLSMALLINT htype, SQLHANDLE hndl, SQLRETURN frc, int line, const char* file);
    // Every error line followed by "\n"; the list is then cleared.
    zelkString GetLastError();

protected:
    ParameterList pErrorList;
    bool m_bAttached;
    SQLHANDLE m_EnvHandle;
    SQLHANDLE m_ConHandle;
    SQLHANDLE m_StmtHandle;
    zelkString m_SQLStmt;
    BindColumnDataType m_SQLParamterList[MAX_BOUND_SLOTS];
    int m_SQLParamters;
    BindColumnDataType m_SQLFetchColumnList[MAX_BOUND_SLOTS];
    int m_SQLFetchColumns;
    // The statement's cursor was closed after its last run (ReleaseQueryResults), so a run
    // needs no close before it. False whenever that is not known.
    bool m_bCursorClosed = false;

    // Queues one error text.
    void AddError(const char* szText);

private:
    DBAccessBase(const DBAccessBase&);
    DBAccessBase& operator=(const DBAccessBase&);

    void FreeStatement();
    // Disconnects the own connection; false, with the reasons in the error list and traced,
    // when the driver refuses.
    bool Disconnect();
    // Every error line followed by "\n"; the list is kept.
    zelkString ErrorText();
    // A binding of the caller's own buffer of a fixed-size type without a length
    // indicator: the driver reads the buffer at each execute, so the same binding made
    // again for a new value changes nothing and is not passed on.
    struct BoundBuffer
    {
        SQLSMALLINT cdType = 0;
        SQLSMALLINT sqlType = 0;
        SQLSMALLINT InputOutput = 0;
        SQLPOINTER pData = nullptr;
        SQLINTEGER dataLen = 0;
    };
    static bool FixedSizeBuffer(SQLSMALLINT cdType, SQLLEN* pReturnedLength);
    // Whether the statement's parameter nIndex is bound as given; the record of it.
    bool BoundAsGiven(int nIndex, const BoundBuffer& given) const;
    void NoteBinding(int nIndex, const BoundBuffer* pBound);
    // The SQLite driver waits out a lock twice inside one execute; for SQLite the
    // connection's own wait is set to a token one, and Execute and Commit retry a locked
    // statement until nWaitMs (the data source's "Timeout") has passed once. False, with
    // the reason in the error list and the connection closed, when the wait is not set.
    bool BoundLockWait(unsigned nWaitMs);
    // Whether a failed call on hndl met a lock and the wait begun at start goes on.
    bool WaitOutLock(SQLSMALLINT htype, SQLHANDLE hndl, std::chrono::steady_clock::time_point start);
    // The database file of an SQLite connection; false for other drivers.
    bool SqliteDatabaseFile(std::string& strFile);
    // The tables of an SQLite database; -1 when they cannot be counted.
    int CountSqliteTables();
    // False, with the reason in the error list, when the new connection reaches the file
    // that an earlier one found without any of the tables that were there.
    bool KnownDatabaseIntact();

    // The SQLite database file of the last connection (empty for other drivers), and
    // whether it held tables then.
    std::string m_sDatabaseFile;
    bool m_bDatabaseHadTables = false;
    // How long a locked statement is retried (milliseconds); 0 leaves it to the driver.
    unsigned m_nLockWaitMs = 0;
    unsigned long m_nConnectionGeneration = 0;
    // The fixed-size buffers bound to the statement's parameters 1 to MAX_BOUND_SLOTS, as
    // BoundBuffer says; emptied when the statement goes.
    BoundBuffer m_boundBuffers[MAX_BOUND_SLOTS + 1];
};
