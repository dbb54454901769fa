// InputRowBatch: rows of one input query, kept and then written several to a statement.
//
// The SQLite driver prepares a statement with parameters again at every execution, so a
// row a run pays a whole prepare per row. An INSERT whose text ends in its one VALUES group
// of "?" places ("INSERT ... VALUES (?, ?, ?)") is written with that group repeated, up to
// kRowsPerStatement rows a statement; any other text is run once a row, as it stands. The
// text stays the query document's: only the group of places is repeated, and every value
// is bound, never put into the text.
//
// Each write has a statement of its own on the query's connection, freed before it returns,
// so no statement outlives a connection that is closed or opened again. One thread at a
// time, as its manager.
#pragma once

#include <sql.h>
#include <sqlext.h>

#include <string>
#include <vector>

class InputRowBatch
{
public:
    static constexpr int kRowsPerStatement = 32;

    // One bound value of a row, bound as the manager binds its own parameters: nColumnSize
    // is the bind's column and buffer length, and a value with bIndicator is bound with its
    // byte count (binary), else as a terminated text or a fixed-size number.
    struct Value
    {
        int nPosition = 0;
        SQLSMALLINT nCType = SQL_C_CHAR;
        SQLSMALLINT nSqlType = SQL_VARCHAR;
        SQLULEN nColumnSize = 0;
        bool bIndicator = false;
        std::string strBytes;
        SQLINTEGER nLong = 0;
        SQLSMALLINT nShort = 0;
        SQLLEN nIndicator = 0;
    };

    InputRowBatch() = default;
    InputRowBatch(const InputRowBatch&) = delete;
    InputRowBatch& operator=(const InputRowBatch&) = delete;

    // The query's text; rows kept under another text are dropped.
    void SetStatementText(const std::string& strSQL);
    void Keep(std::vector<Value> vRow) { m_vRows.push_back(std::move(vRow)); }
    size_t Count() const { return m_vRows.size(); }
    void Drop() { m_vRows.clear(); }
    // Writes the kept rows in order on hConnection and drops them; false with the driver's
    // reason in strError, the rows not yet written then kept (those written before are the
    // caller's transaction's to roll back).
    bool Write(SQLHDBC hConnection, std::string& strError);
    // The text of nRows rows of strSQL and the places of one row, or an empty text when
    // strSQL is not an INSERT that ends in its one VALUES group holding all its places.
    static std::string RowsText(const std::string& strSQL, int nRows, int& nPlaces);

private:
    bool Prepare(int nRows, std::string& strError);
    bool Run(size_t nFirst, int nRows, std::string& strError);
    void FreeStatement();

    std::string m_strSQL;
    std::vector<std::vector<Value>> m_vRows;
    // The statement of the write under way, and the rows it is prepared for.
    SQLHSTMT m_hStatement = SQL_NULL_HSTMT;
    int m_nPrepared = 0;
};
