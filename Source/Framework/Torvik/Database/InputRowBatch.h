// InputRowBatch: rows of one input query, kept and then written several to a statement.
//
// The SQLite driver prepares a statement with parameters again at every execution, so a
// row a run pays a whole prepare per row. An INSERT whose text ends in its one VALUES group
// of "?" places ("INSERT ... VALUES (?, ?, ?)") is written with that group repeated, as many
// rows a statement as the database's limit on places allows, at most kMostRowsPerStatement;
// any other text is run once a row, as it stands. The text stays the query document's: only
// the group of places is repeated, and every value is bound, never put into the text. On
// SQLite such an INSERT is given behind a table expression nothing reads, the one form of a
// data change the driver keeps prepared from one run to the next (see Prepare), and as its
// prepare is then paid once a write, its statements hold fewer rows.
//
// The limit is asked of the database once per connection (SQLite's version and compile
// options); a database that does not answer as SQLite does gets kRowsWithoutLimit rows a
// statement.
//
// Each write has a statement of its own on the query's connection, freed before it returns,
// unless the caller keeps it for the next write (the writes of one transaction): a kept
// statement is used again only on the same connection of the same generation, which its
// holder changes at every close and open, and is freed at a failed write and by
// ReleaseStatement, which its holder calls before the connection closes (SQLite's driver
// refuses to disconnect while a statement is open). One met on another connection or
// generation is never run nor freed again, only forgotten: its connection may be gone. One
// thread at a time, as its manager.
#pragma once

#include <sql.h>
#include <sqlext.h>

// unixODBC spells BOOL as a macro for int, which breaks the framework's typedef (WinTypes.h)
// in any source compiled after this header, as in a unity batch.
#undef BOOL

#include <deque>
#include <string>
#include <vector>

class InputRowBatch
{
public:
    // Past about a hundred rows a statement SQLite's prepare costs the same a row, and a
    // statement of some thousand rows costs more a row again (3,069 rows of the state
    // engine's cache's shape through the driver, SQLite 3.40: 22-27 ms at 32, 21-22 ms at 64
    // to 512, 23-27 ms at 1,024, 24-38 ms all in one).
    static constexpr int kMostRowsPerStatement = 256;
    static constexpr int kRowsWithoutLimit = 32;

    // One bound value of a row, bound as the manager binds its own parameters: nColumnSize
    // is the bind's column and buffer length, and a value with bIndicator is bound with its
    // byte count (binary), else as a terminated text or a fixed-size number. The nBytes
    // bytes at pBytes (a text or binary value) are copied when the row is kept.
    struct Value
    {
        int nPosition = 0;
        SQLSMALLINT nCType = SQL_C_CHAR;
        SQLSMALLINT nSqlType = SQL_VARCHAR;
        SQLULEN nColumnSize = 0;
        bool bIndicator = false;
        const char* pBytes = nullptr;
        size_t nBytes = 0;
        SQLINTEGER nLong = 0;
        SQLSMALLINT nShort = 0;
        // Kept: where the bytes are in the batch's store, and the length bound.
        size_t nOffset = 0;
        SQLLEN nIndicator = 0;
    };

    InputRowBatch() = default;
    InputRowBatch(const InputRowBatch&) = delete;
    InputRowBatch& operator=(const InputRowBatch&) = delete;

    // The query's text; rows kept under another text are dropped.
    void SetStatementText(const std::string& strSQL);
    // The row's values, their bytes copied into one store for every kept row: a row costs
    // no allocation of its own.
    void Keep(const std::vector<Value>& vRow);
    // The same value by value: BeginRow, then KeepValue for each value of the row.
    // DropLastRow takes back the last row kept, or begun, with its values.
    void BeginRow();
    void KeepValue(const Value& value);
    void DropLastRow();
    // A row begun for its scope: taken back when the scope ends (a refusal, a throw) unless
    // Kept() was called.
    class NewRow
    {
    public:
        explicit NewRow(InputRowBatch& batch) : m_batch(batch) { m_batch.BeginRow(); }
        ~NewRow()
        {
            if (!m_bKept)
                m_batch.DropLastRow();
        }
        NewRow(const NewRow&) = delete;
        NewRow& operator=(const NewRow&) = delete;
        void Kept() { m_bKept = true; }

    private:
        InputRowBatch& m_batch;
        bool m_bKept = false;
    };
    size_t Count() const { return m_vRowFirst.size(); }
    // Drops the kept rows and frees their store.
    void Drop();
    // Writes the kept rows in order on hConnection and drops them; false with the driver's
    // reason in strError, the rows not yet written then kept (those written before are the
    // caller's transaction's to roll back).
    // With bKeepStatement a write that succeeds keeps its statement, prepared and bound, for
    // the next write on hConnection while nGeneration (the connection's) stays the same.
    bool Write(SQLHDBC hConnection, std::string& strError, bool bKeepStatement = false, unsigned long nGeneration = 0);
    // Frees the statement a write kept when hConnection of nGeneration is the connection it
    // was made on, and forgets it otherwise. The batch's end does neither: the connection
    // may be gone by then.
    void ReleaseStatement(SQLHDBC hConnection, unsigned long nGeneration);
    // The text of nRows rows of strSQL and the places of one row, or an empty text when
    // strSQL is not an INSERT that ends in its one VALUES group holding all its places.
    static std::string RowsText(const std::string& strSQL, int nRows, int& nPlaces);
    // SQLite's limit on the places of one statement, from its version ("3.40.1") and its
    // compile options (one "MAX_VARIABLE_NUMBER=N" among them when set at its build); 0
    // without a version.
    static long MarkerLimitOf(const std::string& strVersion, const std::vector<std::string>& vOptions);
    // The rows of one statement of nPlaces places a row under nLimit places (0: unknown).
    static int RowsPerStatement(long nLimit, int nPlaces);
    // The limit on places of the database behind hConnection; 0 when it does not answer as
    // SQLite does.
    static long AskMarkerLimit(SQLHDBC hConnection);

private:
    // AskMarkerLimit, once per connection.
    long MarkerLimit(SQLHDBC hConnection);
    bool Prepare(int nRows, std::string& strError);
    bool Run(size_t nFirst, int nRows, std::string& strError);
    // Binds the places this run listed in m_vToBind; nBoundGiven of the bound places were given.
    bool BindPlaces(size_t nBoundGiven, std::string& strError);
    void ForgetPlaces();
    // Frees the statement, or with bConnectionOpen false only forgets it (its connection may be gone).
    void FreeStatement(bool bConnectionOpen);
    // The values of kept row nRow: [first, end) of m_vValues.
    size_t RowEnd(size_t nRow) const { return nRow + 1 < m_vRowFirst.size() ? m_vRowFirst[nRow + 1] : m_vValues.size(); }
    // Forgets the first nRows kept rows.
    void Forget(size_t nRows);

    std::string m_strSQL;
    // The kept rows: each row's first value in m_vValues, and the bytes of every value in
    // m_strBytes, each followed by a terminating zero.
    std::vector<size_t> m_vRowFirst;
    std::vector<Value> m_vValues;
    std::string m_strBytes;
    // The statement of the write under way, or kept from the last, and the rows it is
    // prepared for; the connection and generation it was made on.
    SQLHSTMT m_hStatement = SQL_NULL_HSTMT;
    int m_nPrepared = 0;
    SQLHDBC m_hStatementConnection = SQL_NULL_HDBC;
    unsigned long m_nStatementGeneration = 0;
    // A place of the prepared statement, bound once to its own room: each run copies its
    // row's value there, and the place is bound again only when its form or length bound
    // changes, its room must grow or it was not bound. Through the driver manager a bind
    // costs some five hundred instructions, ten times the copy.
    struct Place
    {
        SQLSMALLINT nCType = SQL_C_CHAR;
        SQLSMALLINT nSqlType = SQL_VARCHAR;
        bool bIndicator = false;
        // The column size and buffer length bound.
        SQLULEN nColumnSize = 0;
        SQLLEN nBuffer = 0;
        bool bBound = false;
        // Set by the run under way: the run that gave the place last, whether it must be
        // bound again and whether it is listed to be.
        unsigned long nGivenRun = 0;
        bool bRebind = false;
        bool bListed = false;
        std::vector<char> room;
        SQLLEN nIndicator = 0;
        SQLINTEGER nLong = 0;
        SQLSMALLINT nShort = 0;
    };
    // By position - 1; a deque, so that a place's room and numbers stay where they are bound
    // as more places are added.
    std::deque<Place> m_places;
    // The places bound now, the number of the run under way and the places it binds.
    size_t m_nBound = 0;
    unsigned long m_nRun = 0;
    std::vector<size_t> m_vToBind;
    // The connection the limit was asked of, and its answer.
    SQLHDBC m_hLimitConnection = SQL_NULL_HDBC;
    long m_nMarkerLimit = 0;
};
