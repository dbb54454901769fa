// The named SQL query manager on a real SQLite database behind the data source "Lane":
// loading a query from the query document, binding, running, reading the results, sharing
// a connection and sorting failures by the SQL-state lists. The output-parameter and data
// query paths, which the embedded database lacks, run on an access object whose driver
// answers output parameters.
#include <algorithm>
#include <cstdint>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <map>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "DataPacketManager.h"
#include "FullFunctionXMLDataWrapper.h"
#include "LaneDatabaseFixture.h"
#include "ThesselFactory.h"
#include "XMLDataWrapper.h"

namespace
{

// The source most managers below open. The traced tests open "LaneTraced" instead, a second name
// for the same database file, so rows written through one name are read through the other.
const char* const kLane = DBAccessBase::LANE_STORE_DB;

// An access object on the real database whose output parameters the driver "answers":
// they are kept away from the driver, and after each successful run filled with the bytes
// the test gave for their position. A failing commit can be asked for.
class OutputParameterAccess : public DBAccessBase
{
public:
    // Raw bytes by one-based parameter position, set by the test before the run. A position with
    // no recorded output binding is passed over in Execute, and a bound output without an answer
    // keeps what its buffer held.
    std::map<int, std::string> answers;
    // While set, Commit fails without reaching the database, so a run can succeed in its statement
    // and still fail at its end.
    bool bFailCommit = false;

    // Only a pure output binding is held back; input and in-out bindings go on to the driver as
    // usual. The "result" query has one place in its text but outputs at positions 2 to 4, so the
    // driver would be told of places the statement does not have. Returns 0 without a driver call
    // for a binding it holds back.
    int BindParameter(bool bCopy, SQLSMALLINT cdType, SQLSMALLINT sqlType, SQLSMALLINT InputOutput, SQLPOINTER pData,
                      SQLINTEGER dataLen, int nParameterIndex, SQLLEN* pReturnedLength) override
    {
        if (InputOutput != SQL_PARAM_OUTPUT)
            return DBAccessBase::BindParameter(bCopy, cdType, sqlType, InputOutput, pData, dataLen, nParameterIndex,
                                               pReturnedLength);
        // Binding a position again replaces its record. The pointers are borrowed: the buffers
        // behind them have to live until the last Execute, which writes into them.
        m_outputs[nParameterIndex] = {pData, dataLen, pReturnedLength};
        return 0;
    }

    // Runs the real statement first and fills the outputs only when it succeeded, so after a
    // failed run the bound buffers and lengths stand as they were.
    bool Execute() override
    {
        if (!DBAccessBase::Execute())
            return false;
        for (const auto& answer : answers)
        {
            const auto it = m_outputs.find(answer.first);
            if (it == m_outputs.end())
                continue;
            // An answer longer than the bound length is cut to it. No terminator is added, so a
            // text answer reads back right only where the byte after it is already zero. For "ok"
            // nCopy is 2, the length GetParameterReturnLen("note") is expected to give.
            const size_t nCopy = std::min(answer.second.size(), static_cast<size_t>(it->second.nLen));
            std::memcpy(it->second.pData, answer.second.data(), nCopy);
            // The length pointer is optional in a binding; where given, it gets the bytes copied,
            // not the size of the answer.
            if (it->second.pReturnedLength != nullptr)
                *it->second.pReturnedLength = static_cast<SQLLEN>(nCopy);
        }
        return true;
    }

    // The forced failure leaves its reason through AddError in the form "SQLSTATE: " and five
    // characters, the same form the sorting test cuts its state out of. The base Commit is not
    // called then, so the work of the run is left uncommitted.
    bool Commit() override
    {
        if (!bFailCommit)
            return DBAccessBase::Commit();
        AddError("SQLSTATE: 40001, Native Error Code: 5, database is locked");
        return false;
    }

private:
    // One held-back output binding: where to write, how many bytes fit, and where to report the
    // length. It owns none of the memory it points to.
    struct Output
    {
        SQLPOINTER pData;
        SQLINTEGER nLen;
        SQLLEN* pReturnedLength;
    };
    // Keyed by position, as answers is, so the two are matched by a lookup in Execute. Nothing
    // here removes an entry: a binding stays on record over later runs, which is why one load
    // serves repeated runs.
    std::map<int, Output> m_outputs;
};

// A manager on the access object above, loaded by the test.
class AnsweringManager : public DataPacketManager
{
public:
    // Takes ownership of the raw pointer. A test keeps its own copy to set answers or bFailCommit,
    // and that copy is good only while the manager lives.
    explicit AnsweringManager(OutputParameterAccess* pAccess)
        : DataPacketManager(std::unique_ptr<DBAccessBase>(pAccess))
    {
    }
};

// The value as it lies in memory, in the machine's own byte order, so that copying it into an
// integer buffer gives the number back. The length is passed explicitly because the bytes contain
// zeros: 5 is one byte of 5 and three of 0, which a C string constructor would cut short.
std::string Int32Bytes(std::int32_t nValue)
{
    return std::string(reinterpret_cast<const char*>(&nValue), sizeof(nValue));
}

// Gives the entry in the manager's own list, not a copy. Tests that dereference the result
// directly rely on the name being an entry of the loaded query; TextValue is the one that allows
// for a null.
const ParameterList::ParameterDataType* Value(DataPacketManager& manager, const char* szName)
{
    return manager.GetQueryValues()->ItemDataByName(szName);
}

std::string TextValue(DataPacketManager& manager, const char* szName)
{
    const ParameterList::ParameterDataType* pEntry = Value(manager, szName);
    return pEntry != nullptr && pEntry->tcValue != nullptr ? pEntry->tcValue : "<none>";
}

class DataPacketManagerTest : public LaneDatabaseFixture
{
protected:
    // The base fixture comes first, because RunSQL needs the database it provides. The tables are
    // then new for each test, so a test may insert, change and delete rows without regard to the
    // others.
    void SetUp() override
    {
        LaneDatabaseFixture::SetUp();
        // The primary key on code is what later tests lean on: inserting "apple" a second time is
        // their way to make the database refuse a row.
        RunSQL("CREATE TABLE items (code TEXT PRIMARY KEY, qty INTEGER, flag INTEGER)");
        // The quantities 3, 1 and 2 are picked apart by the "items" query: a minQty of 2 gives
        // apple and milk, 3 gives apple alone, and -1 gives the whole table.
        RunSQL("INSERT INTO items VALUES ('apple', 3, 1), ('bread', 1, 0), ('milk', 2, 1)");
        RunSQL("CREATE TABLE docs (id INTEGER PRIMARY KEY, xml TEXT)");
    }

    // The queries most tests use.
    static std::string Queries()
    {
        // The statements sit inside an XML document, hence "&gt;" for the greater-than sign. Parm
        // takes name, type, direction, index and, for XML, a buffer size. An empty direction means
        // input, and the spelling of directions and query types is mixed on purpose of coverage:
        // "OUTPUT" and "output", "RSCOLUMN" and "rscolumn". RSCOLUMN indexes count result columns,
        // the others count places, so "byCode" can use index 1 twice. "result" can run only on
        // OutputParameterAccess.
        return Query("docs", "OUTPUT", "SELECT xml FROM docs WHERE id &gt; ? ORDER BY id",
                     Parm("minId", "SQLINTEGER", "", 1), "<OutputDataSize>200</OutputDataSize>") +
               Query("fullDocs", "output", "SELECT xml FROM docs ORDER BY id", "",
                     "<OutputDataSize>200</OutputDataSize>"
                     "<UseFullFunctionXMLDataWrapper>true</UseFullFunctionXMLDataWrapper>") +
               Query("items", "SELECT", "SELECT code, qty, flag FROM items WHERE qty &gt;= ? ORDER BY code",
                     Parm("minQty", "SQLINTEGER", "Input", 1) + Parm("code", "SQLVARCHAR", "RSCOLUMN", 1) +
                         Parm("qty", "SQLINTEGER", "rscolumn", 2) + Parm("flag", "SQLBOOLEAN", "RSCOLUMN", 3)) +
               Query("byCode", "SELECT", "SELECT qty FROM items WHERE code = ?",
                     Parm("code", "SQLVARCHAR", "", 1) + Parm("qty", "SQLINTEGER", "RSCOLUMN", 1)) +
               Query("addDoc", "INPUT", "INSERT INTO docs (id, xml) VALUES (?, ?)",
                     Parm("id", "SQLINTEGER", "", 1) + Parm("doc", "XML", "", 2, 400)) +
               Query("addItem", "INPUT", "INSERT INTO items (code, qty, flag) VALUES (?, ?, ?)",
                     Parm("code", "SQLVARCHAR", "", 1) + Parm("qty", "SQLINTEGER", "", 2) +
                         Parm("flag", "SQLBOOLEAN", "", 3)) +
               Query("result", "DATA", "UPDATE items SET qty = qty WHERE code = ?",
                     Parm("code", "SQLVARCHAR", "", 1) + Parm("result", "XML", "OUTPUT", 2, 300) +
                         Parm("total", "SQLINTEGER", "OUTPUT", 3) + Parm("note", "SQLVARCHAR", "OUTPUT", 4));
    }

    // A second data source "LaneTraced" on the same file, whose driver traces its calls
    // into the file returned.
    std::filesystem::path AddTracedSource() const
    {
        // Appends to odbc.ini, so the "Lane" entry stays usable beside the new one. The stream is
        // a temporary that closes at the end of the statement, which puts the entry on disk before
        // a caller opens the source.
        const std::filesystem::path trace = m_root / "driver-trace.log";
        std::ofstream(m_root / "odbc.ini", std::ios::app)
            << "[LaneTraced]\nDriver=LaneSQLite3\nDatabase=" << (m_root / "lane.db").string()
            << "\nTimeout=5000\nTracefile=" << trace.string() << "\n";
        return trace;
    }

    // Row nRow of table counted kept in batch: its code "code" and nRow, and nRow.
    static void KeepCountedRow(InputRowBatch& batch, int nRow)
    {
        // The batch has to take the bytes during Keep, since strCode is gone on return while the
        // row is written later. Place 1 leaves its C and SQL types at the defaults of Value, and
        // place 2 sets both for a number.
        const std::string strCode = "code" + std::to_string(nRow);
        std::vector<InputRowBatch::Value> vRow(2);
        vRow[0].nPosition = 1;
        vRow[0].nColumnSize = 20;
        vRow[0].pBytes = strCode.c_str();
        vRow[0].nBytes = strCode.size();
        vRow[1].nPosition = 2;
        vRow[1].nCType = SQL_C_SLONG;
        vRow[1].nSqlType = SQL_INTEGER;
        vRow[1].nLong = nRow;
        batch.Keep(vRow);
    }

    // Documents get the ids 1, 2, 3 and so on, so a minId of n skips the first n of them. The text
    // goes into a quoted SQL literal unchanged; a document with a single quote in it would break
    // the statement.
    static void AddDocs(const std::vector<std::string>& docs)
    {
        for (size_t i = 0; i < docs.size(); ++i)
            RunSQL("INSERT INTO docs VALUES (" + std::to_string(i + 1) + ", '" + docs[i] + "')");
    }

    // Every document GetNextXMLDATA delivers, as its root element's name and text
    // ("<parse error>" for one that did not load), up to the call that returns false.
    static std::vector<std::string> ReadDocuments(DataPacketManager& manager, bool bFull = false)
    {
        // Ten calls are the ceiling, so a reader that kept reporting more rows would end as a
        // failed comparison and not as a hang. A test with more than ten documents would need a
        // higher bound.
        std::vector<std::string> texts;
        for (int nCalls = 0; nCalls < 10; ++nCalls)
        {
            XMLDataWrapper* pOut = nullptr;
            // The last document can come together with a return of false, so pOut is taken and
            // recorded before bMore is looked at. The caller owns what it is given, hence the
            // unique_ptr, which also covers a document that did not load.
            const bool bMore = manager.GetNextXMLDATA(pOut, true);
            std::unique_ptr<XMLDataWrapper> pOwned(pOut);
            if (pOut != nullptr)
            {
                // The kind of wrapper is checked for each document: the full-function class
                // exactly when the query asked for it.
                EXPECT_EQ(bFull, dynamic_cast<FullFunctionXMLDataWrapper*>(pOut) != nullptr);
                // The text of the root is that of everything below it, so
                // "<Item><Code>apple</Code></Item>" becomes "Item:apple" and "<A/>" becomes "A:".
                // A document that did not load is not asked for values.
                texts.push_back(pOut->Loaded() ? std::string(pOut->GetSingleValue("name(/*)", TRUE)) + ":" +
                                                     std::string(pOut->GetSingleValue("/*", TRUE))
                                               : "<parse error>");
            }
            if (!bMore)
                break;
        }
        return texts;
    }
};

} // namespace

// Takes one output query through its life: load, run, read as documents, read as raw texts, run
// with no match, and load again on the same manager.
TEST_F(DataPacketManagerTest, AnOutputQueryDeliversEachRowAsADocument)
{
    ServeQueries(Queries());
    AddDocs({"<Item><Code>apple</Code></Item>", "<Item>broken", "<Item><Code>milk</Code></Item>"});

    DataPacketManager manager("docs", kLane);
    ASSERT_TRUE(manager.Valid()) << manager.GetLastError();
    // The status text spells out what was loaded. It shows the statement after XML decoding, with
    // ">" in place of "&gt;", and the empty direction as it was written.
    EXPECT_EQ("Building DB Query (docs): Query = SELECT xml FROM docs WHERE id > ? ORDER BY id; Param 1: "
              "Name=minId, Type=SQLINTEGER, Direction=, DataSize=0; DB Query Initialization remaining Columns = 20, "
              "remaining parameters = 20 ",
              std::string(manager.GetStatusMessage()));
    EXPECT_FALSE(manager.GetDataQuery());
    EXPECT_TRUE(manager.GetXMLParmBound());

    ASSERT_TRUE(manager.SetIntegerParameter("minId", 0));
    // Starts as true so that the false expected below has to come from the run itself.
    bool bRetry = true;
    ASSERT_TRUE(manager.ExecuteQuery(bRetry)) << manager.GetLastError();
    EXPECT_FALSE(bRetry);
    // A document that does not parse ends the reading.
    EXPECT_EQ((std::vector<std::string>{"Item:apple", "<parse error>"}), ReadDocuments(manager));

    // Raw texts, from the second row on; no row at all gives nothing.
    ASSERT_TRUE(manager.SetIntegerParameter("minId", 1));
    ASSERT_TRUE(manager.ExecuteQuery(bRetry));
    std::vector<std::string> raw;
    // The text is stored before the loop condition is tested, since the last row arrives with a
    // return of false: minId 1 leaves rows 2 and 3, and two calls give two texts. Raw reading does
    // not parse, so the broken document is delivered and does not stop it.
    for (bool bMore = true; bMore;)
    {
        // A new marker for each call; a call that delivered nothing would show up in the list as
        // "untouched".
        zelkString strOut("untouched");
        bMore = manager.GetNextRawDATA(strOut);
        raw.push_back(strOut);
    }
    EXPECT_EQ((std::vector<std::string>{"<Item>broken", "<Item><Code>milk</Code></Item>"}), raw);

    // No id is above 9, so the run succeeds with an empty result, and reading gives no document
    // instead of an error.
    ASSERT_TRUE(manager.SetIntegerParameter("minId", 9));
    ASSERT_TRUE(manager.ExecuteQuery(bRetry));
    EXPECT_TRUE(ReadDocuments(manager).empty());

    // Loading the same query again binds the result column to the new statement.
    ASSERT_TRUE(manager.LoadDBConfig("docs", kLane));
    // Only id 3 is above 2, so the reloaded statement has one row to deliver.
    ASSERT_TRUE(manager.SetIntegerParameter("minId", 2));
    ASSERT_TRUE(manager.ExecuteQuery(bRetry));
    EXPECT_EQ((std::vector<std::string>{"Item:milk"}), ReadDocuments(manager));
}

// The rows after those read are let go unread: the result reads as ended, its text columns
// as after the last row, the database takes another connection's write at once, and the
// next run starts from its first row. An input query has no rows to let go.
TEST_F(DataPacketManagerTest, RowsLetGoUnreadEndTheResultAsTheLastRowDoes)
{
    ServeQueries(Queries());
    AddDocs({"<Item><Code>apple</Code></Item>", "<Item><Code>bread</Code></Item>", "<Item><Code>milk</Code></Item>"});
    DataPacketManager manager("docs", kLane);
    ASSERT_TRUE(manager.Valid()) << manager.GetLastError();
    bool bRetry = false;
    // The second pass shows that a run after DiscardRows begins at the first row again. The update
    // inside the loop touches id 3, not the id 1 that is read, so "apple" is expected both times.
    for (int nRun = 0; nRun < 2; ++nRun)
    {
        ASSERT_TRUE(manager.SetIntegerParameter("minId", 0));
        ASSERT_TRUE(manager.ExecuteQuery(bRetry)) << manager.GetLastError();
        XMLDataWrapper* pRow = nullptr;
        // True says further rows wait, which is the state the discard is meant for.
        EXPECT_TRUE(manager.GetNextXMLDATA(pRow, false));
        std::unique_ptr<XMLDataWrapper> row(pRow);
        ASSERT_NE(nullptr, row);
        EXPECT_EQ("apple", std::string(row->GetDataStr("/Item/Code", TRUE)));
        EXPECT_TRUE(manager.DiscardRows());
        zelkString strRaw("untouched");
        // After the discard the read ends like one past the last row: it returns false and leaves
        // the caller's string alone.
        EXPECT_FALSE(manager.GetNextRawDATA(strRaw));
        EXPECT_EQ("untouched", std::string(strRaw));
        // No read of this connection holds the database.
        RunSQL("UPDATE docs SET xml = '<Item><Code>pear</Code></Item>' WHERE id = 3");
    }

    DataPacketManager items("items", kLane);
    ASSERT_TRUE(items.Valid()) << items.GetLastError();
    ASSERT_TRUE(items.SetIntegerParameter("minQty", 2));
    ASSERT_TRUE(items.ExecuteQuery(bRetry)) << items.GetLastError();
    // ExecuteQuery has already put the first row into the entries; GetNextDataRow is for the
    // second row on. Milk is still unread when the rows are let go.
    EXPECT_EQ("apple", TextValue(items, "code"));
    EXPECT_TRUE(items.DiscardRows());
    EXPECT_EQ("", TextValue(items, "code"));
    EXPECT_FALSE(items.GetNextDataRow());

    DataPacketManager writer("addDoc", kLane);
    ASSERT_TRUE(writer.Valid()) << writer.GetLastError();
    // The refusal depends on the kind of query, not on a result being open: the writer has not run
    // yet.
    EXPECT_FALSE(writer.DiscardRows());
    EXPECT_EQ("DiscardRows not supported for input queries", std::string(writer.GetLastError()));
}

TEST_F(DataPacketManagerTest, AQueryAskingForFullFunctionDocumentsGetsThem)
{
    ServeQueries(Queries());
    AddDocs({"<A/>", "<B/>"});
    DataPacketManager manager("fullDocs", kLane);
    ASSERT_TRUE(manager.Valid()) << manager.GetLastError();
    bool bRetry = false;
    ASSERT_TRUE(manager.ExecuteQuery(bRetry));
    // The roots hold no text, so just the name and the colon are left. The true asks ReadDocuments
    // to check the class of each wrapper.
    EXPECT_EQ((std::vector<std::string>{"A:", "B:"}), ReadDocuments(manager, true));
}

TEST_F(DataPacketManagerTest, ResultColumnsReadBackRowByRow)
{
    ServeQueries(Queries());
    DataPacketManager manager("items", kLane);
    ASSERT_TRUE(manager.Valid()) << manager.GetLastError();
    ASSERT_TRUE(manager.SetIntegerParameter("minQty", 2));
    bool bRetry = false;
    ASSERT_TRUE(manager.ExecuteQuery(bRetry)) << manager.GetLastError();

    struct Row
    {
        const char* szCode;
        LONG nQty;
        bool bFlag;
    };
    // With minQty 2 bread drops out, and the order by code puts apple before milk.
    const Row rows[] = {{"apple", 3, true}, {"milk", 2, true}};
    for (size_t i = 0; i < 2; ++i)
    {
        // The first row is there after ExecuteQuery; calling GetNextDataRow for it as well would
        // skip apple.
        if (i > 0)
        {
            EXPECT_TRUE(manager.GetNextDataRow());
        }
        EXPECT_EQ(rows[i].szCode, TextValue(manager, "code"));
        EXPECT_EQ(rows[i].nQty, Value(manager, "qty")->lValue);
        EXPECT_EQ(rows[i].bFlag, Value(manager, "flag")->bValue);
    }
    // Moving past the last row returns false and also empties the text column, so a value of the
    // last row cannot be mistaken for a further one.
    EXPECT_FALSE(manager.GetNextDataRow());
    EXPECT_EQ("", TextValue(manager, "code"));

    // A text value that looks like SQL stays a value.
    DataPacketManager byCode("byCode", kLane);
    ASSERT_TRUE(byCode.Valid()) << byCode.GetLastError();
    // Spliced into the statement, this text would make the condition true for every row and give a
    // quantity above 0. Bound as a value it matches no code; the run still succeeds and qty reads
    // 0.
    ASSERT_TRUE(byCode.SetStringParameter("code", "x' OR '1'='1"));
    ASSERT_TRUE(byCode.ExecuteQuery(bRetry));
    EXPECT_EQ(0, Value(byCode, "qty")->lValue);
    ASSERT_TRUE(byCode.SetStringParameter("code", "bread"));
    ASSERT_TRUE(byCode.ExecuteQuery(bRetry));
    EXPECT_EQ(1, Value(byCode, "qty")->lValue);
}

TEST_F(DataPacketManagerTest, AnInputQueryWritesTheDocumentAndCommitsWhileReadersRefuse)
{
    ServeQueries(Queries());
    DataPacketManager writer("addDoc", kLane);
    ASSERT_TRUE(writer.Valid()) << writer.GetLastError();
    EXPECT_TRUE(writer.GetInputQuery());

    // The wrapper stays the test's; the writer is handed a plain pointer for the call.
    std::unique_ptr<XMLDataWrapper> pDoc(
        ThesselFactory::GetThesselFactory()->GetNewXMLDataWrapper("<Sale><Total>12.50</Total></Sale>", false));
    ASSERT_TRUE(writer.SetIntegerParameter("id", 7));
    // The document is set without naming a parameter: it goes to the XML parameter of the query,
    // here place 2, while the id is set by name.
    ASSERT_TRUE(writer.SetOutputXMLDATA(pDoc.get())) << writer.GetLastError();
    bool bRetry = true;
    ASSERT_TRUE(writer.ExecuteQuery(bRetry)) << writer.GetLastError();
    EXPECT_FALSE(bRetry);

    // Every reader refuses with its own text.
    zelkString strRaw("untouched");
    XMLDataWrapper* pOut = nullptr;
    // The calls run here, while the table is filled, from top to bottom. So the error left behind
    // afterwards is the one of GetNextContainer, the last entry. Its null argument does no harm
    // because an input query refuses before there is a container to fill.
    const struct
    {
        bool bResult;
        const char* szError;
    } refusals[] = {
        {writer.GetNextDataRow(), "GetNextDataRow not supported for input queries"},
        {writer.GetNextRawDATA(strRaw), "GetNextRawDATA not supported for input queries"},
        {writer.GetNextXMLDATA(pOut, false), "GetNextXMLDATA not supported for input queries"},
        {writer.GetNextContainer(nullptr), "GetNextContainer not supported for input queries"},
    };
    for (const auto& refusal : refusals)
        EXPECT_FALSE(refusal.bResult) << refusal.szError;
    EXPECT_EQ("GetNextContainer not supported for input queries", std::string(writer.GetLastError()));
    EXPECT_EQ("untouched", std::string(strRaw));
    EXPECT_EQ(nullptr, pOut);

    // Another connection reads the committed document back.
    DataPacketManager reader("docs", kLane);
    // The reader has a connection of its own, so it can see the document only if ExecuteQuery
    // committed it.
    ASSERT_TRUE(reader.Valid());
    ASSERT_TRUE(reader.SetIntegerParameter("minId", 0));
    ASSERT_TRUE(reader.ExecuteQuery(bRetry));
    EXPECT_EQ((std::vector<std::string>{"Sale:12.50"}), ReadDocuments(reader));
}

TEST_F(DataPacketManagerTest, TheWritersKeepTheXMLBufferTerminated)
{
    // The buffer size of 1000 given here is the number the limits below are measured against. The
    // second query reads stored lengths, longest first, so one look shows whether a value was cut.
    ServeQueries(Query("big", "INPUT", "INSERT INTO docs (id, xml) VALUES (1, ?)", Parm("doc", "XML", "", 1, 1000)) +
                 Query("lengths", "SELECT", "SELECT length(xml) FROM docs ORDER BY length(xml) DESC",
                       Parm("len", "SQLINTEGER", "RSCOLUMN", 1)));
    DataPacketManager writer("big", kLane);
    ASSERT_TRUE(writer.Valid()) << writer.GetLastError();

    // A document needs room for its text and 100 bytes more.
    const std::string strBody(950 - std::strlen("<D></D>"), 'x');
    std::unique_ptr<XMLDataWrapper> pDoc(
        ThesselFactory::GetThesselFactory()->GetNewXMLDataWrapper(("<D>" + strBody + "</D>").c_str(), false));
    EXPECT_FALSE(writer.SetOutputXMLDATA(pDoc.get()));
    EXPECT_EQ("Database Output Buffer to Small: 1000 Req 950", std::string(writer.GetLastError()));

    // A text is copied whole while it fits the buffer less one byte, and refused otherwise:
    // a value is never stored cut.
    EXPECT_TRUE(writer.SetOutputRawDATA(std::string(950, 'r')));
    bool bRetry = false;
    ASSERT_TRUE(writer.ExecuteQuery(bRetry)) << writer.GetLastError();
    RunSQL("UPDATE docs SET id = 2 WHERE id = 1");
    DataPacketManager second("big", kLane);
    // 999 bytes and a terminator fill the buffer of 1000 exactly; 1000 bytes leave no room for the
    // terminator. The exact limit is tested from both sides, and then a length well beyond it.
    EXPECT_TRUE(second.SetOutputRawDATA(std::string(999, 'c')));
    EXPECT_FALSE(second.SetOutputRawDATA(std::string(1000, 'c')));
    EXPECT_EQ("Value of 1000 bytes longer than the buffer of 1000 bytes: not bound",
              std::string(second.GetLastError()));
    EXPECT_FALSE(second.SetOutputRawDATA(std::string(1500, 'c')));
    EXPECT_EQ("Value of 1500 bytes longer than the buffer of 1000 bytes: not bound",
              std::string(second.GetLastError()));

    DataPacketManager lengths("lengths", kLane);
    ASSERT_TRUE(lengths.Valid()) << lengths.GetLastError();
    ASSERT_TRUE(lengths.ExecuteQuery(bRetry));
    // The stored text has its full 950 characters, and it is the one row: the second writer was
    // given values but never ran.
    EXPECT_EQ(950, Value(lengths, "len")->lValue);
    EXPECT_FALSE(lengths.GetNextDataRow());

    // A missing document is refused by the return value.
    EXPECT_FALSE(writer.SetOutputXMLDATA(nullptr));
}

TEST_F(DataPacketManagerTest, AStoredValueLongerThanTheBufferIsRefusedNotReadCut)
{
    ServeQueries(Queries());
    // The first 200 bytes would parse: only the trailing comment is cut.
    const std::string strLong = "<Doc>kept</Doc><!--" + std::string(400, 'c') + "-->";
    AddDocs({"<Doc>short</Doc>", strLong});
    // Both readers go through the same rows, since each has to notice the overlong value on its
    // own path.
    for (const bool bRaw : {false, true})
    {
        SCOPED_TRACE(bRaw ? "raw" : "document");
        DataPacketManager reader("docs", kLane);
        ASSERT_TRUE(reader.Valid()) << reader.GetLastError();
        ASSERT_TRUE(reader.SetIntegerParameter("minId", 0));
        bool bRetry = false;
        ASSERT_TRUE(reader.ExecuteQuery(bRetry));
        zelkString strText;
        XMLDataWrapper* pOut = nullptr;
        // The short first row is delivered as usual, with true because the long one is still to
        // come.
        EXPECT_TRUE(bRaw ? reader.GetNextRawDATA(strText) : reader.GetNextXMLDATA(pOut, true));
        std::unique_ptr<XMLDataWrapper> pFirst(pOut);
        // In the raw pass pFirst is null; the condition keeps it from being dereferenced.
        EXPECT_EQ(bRaw ? "<Doc>short</Doc>" : "short",
                  bRaw ? std::string(strText) : std::string(pFirst->GetDataStr("/Doc", TRUE)));
        strText.clear();
        pOut = nullptr;
        // The refused row hands out nothing: no wrapper is created, the string stays empty and the
        // return ends the reading. The reason, with the size found and the size available, is in
        // the last error.
        EXPECT_FALSE(bRaw ? reader.GetNextRawDATA(strText) : reader.GetNextXMLDATA(pOut, true));
        EXPECT_EQ(nullptr, pOut);
        EXPECT_EQ("", std::string(strText));
        EXPECT_EQ("Value of 422 bytes longer than the buffer of 200 bytes: not read",
                  std::string(reader.GetLastError()));
    }
}

// The buffer is cleared between rows only as far as a row wrote into it: whatever came
// before (a longer row, a null, a value cut to the buffer, a query left before its end), each
// row reads as it is stored.
TEST_F(DataPacketManagerTest, EachRowReadsAsStoredWhateverTheRowBeforeLeftInTheBuffer)
{
    ServeQueries(Queries());
    // The lengths are set against the buffer of 200: strLong has 176 bytes and fits, strMiddle
    // 133, and strCut 311, which does not fit. The short rows between them would show leftovers of
    // a longer one at their end.
    const std::string strLong = "<Item><Code>" + std::string(150, 'l') + "</Code></Item>";
    const std::string strCut = "<Doc>" + std::string(300, 'c') + "</Doc>";
    const std::string strMiddle = "<Item>" + std::string(120, 'm') + "</Item>";
    RunSQL("INSERT INTO docs VALUES (1, '" + strLong + "'), (2, '" + strMiddle + "'), (3, '<B/>'), (4, NULL), "
           "(5, '<C>x</C>'), (6, '<E/>'), (7, '" + strCut + "'), (8, '<F/>')");
    DataPacketManager reader("docs", kLane);
    ASSERT_TRUE(reader.Valid()) << reader.GetLastError();
    // Every raw text up to the end of the reading ("-" for a call that gave none).
    auto ReadRaw = [&](int nMinId, int nMostCalls) {
        std::vector<std::string> texts;
        EXPECT_TRUE(reader.SetIntegerParameter("minId", nMinId));
        bool bRetry = false;
        EXPECT_TRUE(reader.ExecuteQuery(bRetry)) << reader.GetLastError();
        // A small nMostCalls leaves the query with rows unread, so the next run begins with
        // whatever the buffer holds at that point.
        for (int nCall = 0; nCall < nMostCalls; ++nCall)
        {
            // The marker stays for a row that gives no text. A null does this while more rows
            // follow; an overlong value does it together with false, which ends the list.
            zelkString strText("-");
            const bool bMore = reader.GetNextRawDATA(strText);
            texts.push_back(strText);
            if (!bMore)
                break;
        }
        return texts;
    };
    // The first case traces the table from id 1: three texts, "-" for the null of id 4, the texts
    // of ids 5 and 6, then "-" for the overlong id 7, where reading ends short of id 8. The later
    // cases share the same reader, so their order matters: each starts on the buffer the one
    // before left.
    const struct
    {
        int nMinId;
        int nMostCalls;
        std::vector<std::string> expected;
    } kCases[] = {
        {0, 20, {strLong, strMiddle, "<B/>", "-", "<C>x</C>", "<E/>", "-"}},
        // Left after its long first row; the next query starts on a shorter one.
        {0, 1, {strLong}},
        {1, 1, {strMiddle}},
        {2, 2, {"<B/>", "-"}},
        {4, 1, {"<C>x</C>"}},
        // After the value cut to the buffer, a short row.
        {5, 3, {"<E/>", "-"}},
        {7, 1, {"<F/>"}},
    };
    for (const auto& test : kCases)
    {
        SCOPED_TRACE("minId " + std::to_string(test.nMinId));
        EXPECT_EQ(test.expected, ReadRaw(test.nMinId, test.nMostCalls));
    }
    // The documents of the rows after a longer one and after a cut one.
    for (const int nMinId : {2, 7})
    {
        ASSERT_TRUE(reader.SetIntegerParameter("minId", 0));
        bool bRetry = false;
        ASSERT_TRUE(reader.ExecuteQuery(bRetry));
        for (bool bMore = true; bMore;)
        {
            zelkString strText;
            bMore = reader.GetNextRawDATA(strText) && !strText.empty();
        }
        ASSERT_TRUE(reader.SetIntegerParameter("minId", nMinId));
        ASSERT_TRUE(reader.ExecuteQuery(bRetry));
        XMLDataWrapper* pOut = nullptr;
        // The return value is not checked because it differs between the two: rows follow id 3,
        // but none follow id 8. What counts is that the document loads.
        reader.GetNextXMLDATA(pOut, true);
        std::unique_ptr<XMLDataWrapper> pDoc(pOut);
        ASSERT_NE(nullptr, pDoc);
        ASSERT_TRUE(pDoc->Loaded()) << pDoc->GetLastError();
        // minId 2 starts at id 3, "<B/>", and minId 7 at id 8, "<F/>". Bytes left behind after
        // such a short document would keep it from parsing or change its root.
        EXPECT_EQ(nMinId == 2 ? "B" : "F", std::string(pDoc->GetSingleValue("name(/*)", TRUE)));
    }
}

TEST_F(DataPacketManagerTest, TheTwentyFirstParameterEndsTheLoad)
{
    std::string strTwenty;
    // Twenty parameters are the most the list takes. Numbers and booleans alternate, so two kinds
    // of entry count toward the same limit.
    for (int i = 1; i <= 20; ++i)
        strTwenty += Parm("p" + std::to_string(i), i % 2 ? "SQLINTEGER" : "SQLBOOLEAN", "", i);
    ServeQueries(Query("many", "INPUT", "SELECT 1", strTwenty + Parm("p21", "SQLVARCHAR", "", 21)) +
                 Query("twenty", "INPUT", "SELECT 1",
                       strTwenty + Parm("x", "XML", "", 21, 10) + Parm("v", "VARCHAR", "", 22)));

    DataPacketManager manager;
    // A manager built without a query and loaded by this call keeps "Not Loaded Yet" after a
    // failure. One that loads in its constructor shows "Loaded With Errors!!!" instead, as other
    // tests here expect.
    EXPECT_FALSE(manager.LoadDBConfig("many", kLane));
    EXPECT_EQ("Maximum number of parameters exceeded.", std::string(manager.GetLastError()));
    EXPECT_EQ(-1, manager.GetLastErrorNum());
    EXPECT_EQ("Not Loaded Yet", std::string(manager.GetStatusMessage()));
    // The entries made before the limit was met stay in the list; the failed load does not empty
    // it.
    EXPECT_EQ(20u, manager.GetQueryValues()->size());

    // Parameters that make no entry do not count.
    EXPECT_TRUE(manager.LoadDBConfig("twenty", kLane)) << manager.GetLastError();
    EXPECT_NE(std::string::npos,
              std::string(manager.GetStatusMessage()).find("; Param 22: Name=v, Type=VARCHAR, Direction=, DataSize=0"));
}

TEST_F(DataPacketManagerTest, TheDocumentDecidesWhatIsBound)
{
    ServeQueries(Queries() + Query("mixed", "input", "SELECT ?, ?, ?, ?",
                       Parm("code", "SQLVARCHAR", "INOUT", 1) + Parm("qty", "sqlinteger", "", 2) +
                           Parm("width", "VARCHAR", "", 3) + Parm("doc", "XML", "", 4, 50) +
                           Parm("doc2", "XML", "OUTPUT", 5, 80)) +
                 Query("outputWithXML", "OUTPUT", "INSERT INTO docs (id, xml) VALUES (5, ?)",
                       Parm("doc", "XML", "", 1, 60), "<OutputDataSize>10</OutputDataSize>"));

    DataPacketManager mixed("mixed", kLane);
    // This query is loaded and inspected but not run, so it does not matter that some of its
    // places have nothing bound.
    ASSERT_TRUE(mixed.Valid()) << mixed.GetLastError();
    EXPECT_TRUE(mixed.GetInputQuery());
    // Its direction would make the query a data query, were it not for the first XML parameter,
    // which has taken the one XML slot.
    EXPECT_FALSE(mixed.GetDataQuery()) << "the second XML parameter is skipped";
    ParameterList* pValues = mixed.GetQueryValues();
    // Type names are matched as written: "sqlinteger" is unknown although "SQLINTEGER" works,
    // whereas directions are accepted in either case.
    ASSERT_EQ(1u, pValues->size()) << "only the text entry: lower-case and unknown types make none";
    EXPECT_EQ("code", std::string(pValues->ItemData(0)->ElementName));
    bool bRetry = false;

    // An OUTPUT query whose document binds an XML parameter binds no result column; the
    // buffer is the parameter's.
    DataPacketManager output("outputWithXML", kLane);
    ASSERT_TRUE(output.Valid()) << output.GetLastError();
    // The parameter asks for 60 bytes and the query's OutputDataSize is 10; the six bytes of
    // "<Doc/>" go into the parameter's buffer.
    EXPECT_TRUE(output.SetOutputRawDATA("<Doc/>"));
    ASSERT_TRUE(output.ExecuteQuery(bRetry)) << output.GetLastError();
    DataPacketManager reader("docs", kLane);
    ASSERT_TRUE(reader.SetIntegerParameter("minId", 0));
    ASSERT_TRUE(reader.ExecuteQuery(bRetry));
    EXPECT_EQ((std::vector<std::string>{"Doc:"}), ReadDocuments(reader));
}

TEST_F(DataPacketManagerTest, AnIndexOutsideTheBuffersFailsTheLoad)
{
    // The indexes lie just outside the ranges: 20 and 0 for result columns, allowed from 1 to 19,
    // and 100 and -1 for returned lengths, allowed from 0 to 99. They are used as positions in
    // fixed buffers, so the load has to fail before anything is bound there. The XML row shows
    // that the length check covers XML outputs too.
    const struct
    {
        const char* szParm;
        const char* szError;
    } cases[] = {
        {"<Parameters Name='c'><Type>SQLVARCHAR</Type><Direction>RSCOLUMN</Direction><Index>20</Index></Parameters>",
         "LoadDBConfig:  Column Index outside 1 to 19: 20, c"},
        {"<Parameters Name='c'><Type>SQLVARCHAR</Type><Direction>RSCOLUMN</Direction><Index>0</Index></Parameters>",
         "LoadDBConfig:  Column Index outside 1 to 19: 0, c"},
        {"<Parameters Name='o'><Type>SQLVARCHAR</Type><Direction>OUTPUT</Direction><Index>100</Index></Parameters>",
         "LoadDBConfig:  Returned Length Index outside 0 to 99: 100, o"},
        {"<Parameters Name='x'><Type>XML</Type><Direction>OUTPUT</Direction><Index>-1</Index></Parameters>",
         "LoadDBConfig:  Returned Length Index outside 0 to 99: -1, x"},
    };
    std::string strQueries;
    // The queries are named q0 to q3 after their position in the table, which is how the second
    // loop finds the matching error.
    for (size_t i = 0; i < sizeof(cases) / sizeof(cases[0]); ++i)
        strQueries += Query("q" + std::to_string(i), "SELECT", "SELECT 1", cases[i].szParm);
    ServeQueries(strQueries);
    for (size_t i = 0; i < sizeof(cases) / sizeof(cases[0]); ++i)
    {
        DataPacketManager manager(("q" + std::to_string(i)).c_str(), kLane);
        EXPECT_FALSE(manager.Valid());
        EXPECT_EQ(cases[i].szError, std::string(manager.GetLastError()));
        EXPECT_EQ("Loaded With Errors!!!", std::string(manager.GetStatusMessage()));
        // Nothing of the refused parameter remains as an entry.
        EXPECT_TRUE(manager.GetQueryValues()->size() == 0);
    }
}

TEST_F(DataPacketManagerTest, LoadFailuresLeaveTheManagerNotValid)
{
    ServeQueries(Query("q", "SELECT", "SELECT 1", ""));
    // One case fails at finding the query, the other at opening the connection; both leave the
    // manager in the same state afterwards.
    const struct
    {
        const char* szQuery;
        const char* szConnection;
        const char* szErrorStart;
    } cases[] = {
        {"missing", kLane, "LoadDBConfig:  Config Not Found: "},
        {"q", "NoSuchSource", "LoadDBConfig:  Error Openning DB Connection: "},
    };
    for (const auto& row : cases)
    {
        DataPacketManager manager(row.szQuery, row.szConnection);
        EXPECT_FALSE(manager.Valid());
        // rfind with position 0 gives 0 exactly when the text starts with the expected words. The
        // rest of the message is left open, as it depends on the driver and the document.
        EXPECT_EQ(0u, std::string(manager.GetLastError()).rfind(row.szErrorStart, 0)) << manager.GetLastError();
        EXPECT_EQ("Loaded With Errors!!!", std::string(manager.GetStatusMessage()));
        bool bRetry = false;
        // Running a manager that is not valid fails with a fixed text that replaces the load
        // error, and asks for a retry: a caller that looks only at bRetry would try again. Read
        // the load error before running if it is needed.
        EXPECT_FALSE(manager.ExecuteQuery(bRetry));
        EXPECT_TRUE(bRetry);
        EXPECT_EQ("Database Not Initialized ! m_bValid", std::string(manager.GetLastError()));
        EXPECT_FALSE(manager.SupportOfflineDB());
    }
}

TEST_F(DataPacketManagerTest, SettersRefuseWhatTheyCannotBind)
{
    ServeQueries(Queries());
    DataPacketManager manager("addItem", kLane);
    ASSERT_TRUE(manager.Valid()) << manager.GetLastError();
    ASSERT_TRUE(manager.SetStringParameter("code", "kiwi"));
    ASSERT_TRUE(manager.SetIntegerParameter("qty", 4));

    // A value that leaves no room for the terminator is refused and nothing is bound: the
    // statement still runs with the previous value.
    EXPECT_FALSE(manager.SetStringParameter("code", std::string(255, 'k').c_str()));
    EXPECT_EQ("SetStringParameter:  Value Too Long for Parameter code: 255 Max 254", std::string(manager.GetLastError()));
    EXPECT_EQ("kiwi", TextValue(manager, "code"));
    // 254 bytes and the terminator just fit. "kiwi" is then set again, so the later insert does
    // not use the long code.
    EXPECT_TRUE(manager.SetStringParameter("code", std::string(254, 'k').c_str()));
    EXPECT_TRUE(manager.SetStringParameter("code", "kiwi"));

    // Evaluated in order as the table is filled, so only the null entry's error is left to
    // compare. A text for the integer "qty" is refused, not converted.
    const struct
    {
        bool bResult;
        const char* szError;
    } refusals[] = {
        {manager.SetStringParameter("nope", "x"), "Parameter Not Found: nope"},
        {manager.SetIntegerParameter("nope", 1), "Parameter not found: nope"},
        {manager.SetStringParameter("qty", "x"), "SetStringParameter:  Parameter Is Not Text: qty"},
        {manager.ResetParameter(nullptr), "pData = NULL"},
    };
    for (const auto& refusal : refusals)
        EXPECT_FALSE(refusal.bResult) << refusal.szError;
    EXPECT_EQ("pData = NULL", std::string(manager.GetLastError()));
    // Asked again because the table's later calls overwrote its message. The text setter writes
    // "Parameter Not Found", the integer setter "Parameter not found"; code that compares these
    // texts has to keep them apart.
    EXPECT_FALSE(manager.SetStringParameter("nope", "x"));
    EXPECT_EQ("Parameter Not Found: nope", std::string(manager.GetLastError()));

    // The empty text is a value like any other: the lookup runs with it, not with the
    // value set before.
    DataPacketManager byCode("byCode", kLane);
    ASSERT_TRUE(byCode.SetStringParameter("code", "bread"));
    EXPECT_TRUE(byCode.SetStringParameter("code", "")) << byCode.GetLastError();
    // The row with the empty code has quantity 42, bread has 1. A lookup that still used the
    // earlier value would therefore give 1.
    RunSQL("INSERT INTO items VALUES ('', 42, 0)");
    bool bLookup = false;
    ASSERT_TRUE(byCode.ExecuteQuery(bLookup)) << byCode.GetLastError();
    EXPECT_EQ(42, Value(byCode, "qty")->lValue);
    RunSQL("DELETE FROM items WHERE code = ''");
    EXPECT_TRUE(manager.SetStringParameter("code", "kiwi"));

    // Values of another list reach the entries of the same name.
    ParameterList request;
    // ResetParameter finds the target by the entry's name and takes the value by its type. The
    // boolean and the integer are taken over, while the text entry is refused, so the code stays
    // "kiwi".
    request.Add(true, "flag");
    request.Add(9, "qty");
    request.Add("ignored", "code");
    EXPECT_TRUE(manager.ResetParameter(request.ItemDataByName("flag")));
    EXPECT_TRUE(manager.ResetParameter(request.ItemDataByName("qty")));
    EXPECT_FALSE(manager.ResetParameter(request.ItemDataByName("code")));
    EXPECT_EQ("ResetParameter:  Error Setting Parameter Input: 1, Invalid Parameters\n",
              std::string(manager.GetLastError()));
    bool bRetry = false;
    ASSERT_TRUE(manager.ExecuteQuery(bRetry)) << manager.GetLastError();

    DataPacketManager items("items", kLane);
    // The row is found at minQty 9, so the quantity stored is the 9 of the request and not the 4
    // set at the start.
    ASSERT_TRUE(items.SetIntegerParameter("minQty", 9));
    ASSERT_TRUE(items.ExecuteQuery(bRetry));
    EXPECT_EQ("kiwi", TextValue(items, "code"));
    EXPECT_TRUE(Value(items, "flag")->bValue);

    // Entries added by hand: the later of two with one name wins.
    EXPECT_NE(nullptr, manager.addNewParam(1L, "twice", 7));
    EXPECT_NE(nullptr, manager.addNewParam(2L, "twice", 8));
    int nBindIndex = 0;
    ParameterList::ParameterDataType* pFound = manager.FindParameter("twice", nBindIndex);
    ASSERT_NE(nullptr, pFound);
    EXPECT_EQ(2, pFound->lValue);
    EXPECT_EQ(8, nBindIndex);
    EXPECT_EQ(nullptr, manager.FindParameter("none", nBindIndex));
    EXPECT_EQ(-1, nBindIndex);
}

TEST_F(DataPacketManagerTest, SharingManagersFollowTheOwnerThroughReleaseAndReset)
{
    ServeQueries(Queries());
    DataPacketManager owner("items", kLane);
    ASSERT_TRUE(owner.Valid()) << owner.GetLastError();
    // Built from handles and not from a source name: the sharer works on the owner's connection
    // and depends on it being open.
    DataPacketManager sharer("byCode", owner.GetEnvHandle(), owner.GetConHandle());
    ASSERT_TRUE(sharer.Valid()) << sharer.GetLastError();
    EXPECT_EQ(owner.GetConHandle(), sharer.GetConHandle());

    // Each manager has a statement of its own, so the two can run in turn on one connection. An
    // ASSERT inside the lambda leaves only the lambda, not the test.
    auto runBoth = [&]() {
        bool bRetry = false;
        ASSERT_TRUE(owner.SetIntegerParameter("minQty", 3));
        ASSERT_TRUE(owner.ExecuteQuery(bRetry)) << owner.GetLastError();
        EXPECT_EQ("apple", TextValue(owner, "code"));
        ASSERT_TRUE(sharer.SetStringParameter("code", "milk"));
        ASSERT_TRUE(sharer.ExecuteQuery(bRetry)) << sharer.GetLastError();
        EXPECT_EQ(2, Value(sharer, "qty")->lValue);
    };
    runBoth();

    // The sharer lets go first, while the connection its statement belongs to is still there.
    // Afterwards both report no connection, and a run fails with a request to retry.
    sharer.ReleaseDBConnection();
    owner.ReleaseDBConnection();
    EXPECT_EQ(nullptr, owner.GetConHandle());
    EXPECT_EQ(nullptr, sharer.GetConHandle());
    bool bRetry = false;
    EXPECT_FALSE(sharer.ExecuteQuery(bRetry));
    EXPECT_TRUE(bRetry);

    // The order is the reverse of the release: with two nulls the owner opens its own connection
    // again, and only then does it have handles to give the sharer. The loaded queries survive, as
    // runBoth works without a new load.
    ASSERT_TRUE(owner.ResetDBConnection(nullptr, nullptr)) << owner.GetLastError();
    ASSERT_TRUE(sharer.ResetDBConnection(owner.GetEnvHandle(), owner.GetConHandle())) << sharer.GetLastError();
    EXPECT_EQ(owner.GetConHandle(), sharer.GetConHandle());
    runBoth();

    // A sharing manager without a connection does not load.
    DataPacketManager orphan("byCode", nullptr, nullptr);
    EXPECT_FALSE(orphan.Valid());
    EXPECT_EQ(0u, std::string(orphan.GetLastError()).rfind("LoadDBConfig:  Error Openning DB Connection: ", 0));
}

TEST_F(DataPacketManagerTest, FailuresAreSortedByTheSQLStateLists)
{
    ServeQueries(Queries());
    DataPacketManager manager("addItem", kLane);
    ASSERT_TRUE(manager.Valid()) << manager.GetLastError();
    // "apple" is already stored, so the primary key refuses the insert.
    ASSERT_TRUE(manager.SetStringParameter("code", "apple"));
    bool bRetry = true;
    ASSERT_FALSE(manager.ExecuteQuery(bRetry)) << "the code exists";
    EXPECT_FALSE(bRetry);
    const std::string strFailure = manager.GetLastError();
    ASSERT_EQ(0u, strFailure.rfind("False Execute Result: ", 0)) << strFailure;
    // The driver's own message is kept for the comparisons below, which expect it after different
    // introductions.
    const std::string strError = strFailure.substr(std::strlen("False Execute Result: "));
    ASSERT_NE(std::string::npos, strError.find("SQLSTATE: ")) << strError;
    // "SQLSTATE: " has ten characters and a state has five. The state is taken from the message,
    // so the test does not depend on which one the driver reports for a duplicate key.
    const std::string strState = strError.substr(strError.find("SQLSTATE: ") + 10, 5);
    EXPECT_FALSE(manager.DatabaseDamaged());

    // The state stands second in the list, after a semicolon and between spaces, so splitting and
    // trimming are covered. The option takes effect on the loaded manager at its next failure: the
    // same error now asks for a retry.
    SetOption("DBDisconnectSQLStateList", "08S01; " + strState + " ");
    ASSERT_FALSE(manager.ExecuteQuery(bRetry));
    EXPECT_TRUE(bRetry);
    EXPECT_EQ("Retrying following False Execute Result: " + strError, std::string(manager.GetLastError()));
    EXPECT_FALSE(manager.DatabaseDamaged());

    // The disconnect list is emptied first, so the state is in the damaged list alone and the run
    // is not taken for one to retry.
    SetOption("DBDisconnectSQLStateList", "");
    SetOption("DBDamagedSQLStateList", strState);
    ASSERT_FALSE(manager.ExecuteQuery(bRetry));
    EXPECT_FALSE(bRetry);
    // The message repeats the driver's error after the finding: once as the failure, once as its
    // cause.
    EXPECT_EQ("False Execute Result: " + strError + " -- Database is found to be damaged following query failure: " +
                  strError,
              std::string(manager.GetLastError()));
    EXPECT_TRUE(manager.DatabaseDamaged());

    // The finding stays after successful runs.
    ASSERT_TRUE(manager.SetStringParameter("code", "plum"));
    ASSERT_TRUE(manager.ExecuteQuery(bRetry)) << manager.GetLastError();
    EXPECT_TRUE(manager.DatabaseDamaged());
}

TEST_F(DataPacketManagerTest, ADataQueryDeliversItsOutputParameters)
{
    ServeQueries(Queries());
    OutputParameterAccess* pAccess = new OutputParameterAccess();
    const std::string strResult = "<Result><Total>5</Total></Result>";
    // The keys are the indexes the query document gives: 2 for the XML result, 3 for the total and
    // 4 for the note.
    pAccess->answers = {{2, strResult}, {3, Int32Bytes(5)}, {4, "ok"}};
    AnsweringManager manager(pAccess);
    // Loaded by a call and not in the constructor, since the manager was built around the given
    // access object.
    ASSERT_TRUE(manager.LoadDBConfig("result", kLane)) << manager.GetLastError();
    EXPECT_TRUE(manager.GetDataQuery());
    ASSERT_TRUE(manager.SetStringParameter("code", "milk"));
    bool bRetry = true;
    ASSERT_TRUE(manager.ExecuteQuery(bRetry)) << manager.GetLastError();
    EXPECT_FALSE(bRetry);

    // The lengths are those Execute reported: 33 bytes for the result and 2 for "ok". An unknown
    // name gives 0, the same as an empty output would.
    EXPECT_EQ(static_cast<int>(strResult.size()), manager.GetParameterReturnLen("result"));
    EXPECT_EQ(2, manager.GetParameterReturnLen("note"));
    EXPECT_EQ(0, manager.GetParameterReturnLen("none"));
    EXPECT_EQ(5, Value(manager, "total")->lValue);
    EXPECT_EQ("ok", TextValue(manager, "note"));

    // The one result comes again as text; as a document once.
    for (int i = 0; i < 2; ++i)
    {
        zelkString strOut;
        // False does not mean that nothing was read: it says no further row follows, and the text
        // is delivered with it.
        EXPECT_FALSE(manager.GetNextRawDATA(strOut));
        EXPECT_EQ(strResult, std::string(strOut));
    }
    EXPECT_EQ((std::vector<std::string>{"Result:5"}), ReadDocuments(manager));
    XMLDataWrapper* pOut = nullptr;
    EXPECT_FALSE(manager.GetNextXMLDATA(pOut, true));
    std::unique_ptr<XMLDataWrapper> pOwned(pOut);
    // The second request fails at parsing but still hands out a wrapper, which the caller has to
    // free; Loaded tells it from a usable one.
    ASSERT_NE(nullptr, pOut);
    EXPECT_FALSE(pOut->Loaded());
    EXPECT_EQ(0u, std::string(manager.GetLastError()).rfind("Parse Error on Retrieve: ", 0));
}

TEST_F(DataPacketManagerTest, AFailedCommitFailsTheInputQuery)
{
    // The state given here is the one the forced commit failure reports, which is why the run ends
    // with bRetry set.
    ServeQueries(Queries(), "40001");
    OutputParameterAccess* pAccess = new OutputParameterAccess();
    pAccess->bFailCommit = true;
    AnsweringManager manager(pAccess);
    ASSERT_TRUE(manager.LoadDBConfig("addItem", kLane)) << manager.GetLastError();
    ASSERT_TRUE(manager.SetStringParameter("code", "fig"));
    bool bRetry = false;
    EXPECT_FALSE(manager.ExecuteQuery(bRetry));
    EXPECT_TRUE(bRetry);
    // The message names the commit and not the execute as the step that failed. The line end after
    // the driver's text is part of it.
    EXPECT_EQ("Retrying following False Commit Result: SQLSTATE: 40001, Native Error Code: 5, database is locked\n",
              std::string(manager.GetLastError()));
}

// Only an INSERT whose text ends in its one VALUES group of places, holding every place of
// the text, is written several rows to a statement; the group is repeated as it stands.
TEST_F(DataPacketManagerTest, OnlyAnInsertEndingInItsGroupOfPlacesIsWrittenSeveralRowsToAStatement)
{
    // The refused forms give an empty text and 0 places. They cover a SELECT in place of VALUES, a
    // fixed value in the group, a question mark inside quotes, a clause after the group, two
    // groups, a place outside the group, a statement that is no INSERT, and an empty group. The
    // accepted second form shows that case and spacing are kept as written and that the closing
    // semicolon is dropped, since further groups have to follow.
    const struct
    {
        const char* szSQL;
        const char* szTwoRows;
        int nPlaces;
    } cases[] = {
        {"INSERT INTO t (a, b) VALUES (?, ?)", "INSERT INTO t (a, b) VALUES (?, ?), (?, ?)", 2},
        {" insert or replace into t values(?,?);", " insert or replace into t values(?,?), (?,?)", 2},
        {"INSERT INTO t SELECT ?, ?", "", 0},
        {"INSERT INTO t (a, b) VALUES (?, 1)", "", 0},
        {"INSERT INTO t (a) VALUES ('?')", "", 0},
        {"INSERT INTO t (a, b) VALUES (?, ?) ON CONFLICT DO NOTHING", "", 0},
        {"INSERT INTO t (a) VALUES (?), (?)", "", 0},
        {"INSERT INTO t (a) SELECT x FROM u WHERE y = ? UNION VALUES (?)", "", 0},
        {"UPDATE t SET a = ? WHERE b IN (VALUES (?))", "", 0},
        {"INSERT INTO t (a) VALUES ()", "", 0},
    };
    for (const auto& c : cases)
    {
        // Starts at -1, so the 0 of a refused text must have been written by RowsText.
        int nPlaces = -1;
        EXPECT_EQ(c.szTwoRows, InputRowBatch::RowsText(c.szSQL, 2, nPlaces)) << c.szSQL;
        EXPECT_EQ(c.nPlaces, nPlaces) << c.szSQL;
    }
}

// A statement holds as many rows as SQLite's limit on places lets it, at most
// kMostRowsPerStatement: the limit is the one its build set, else its version's default,
// and a database that gives no version gets the rows of old. The lane's database answers.
TEST_F(DataPacketManagerTest, AStatementHoldsTheRowsTheDatabasesLimitOnPlacesAllows)
{
    // The option set in the build goes before the version, upward and downward alike. Without it
    // 3.32.0 is the first version with 32766 places, and 3.31.1 still has 999. A text that is no
    // such version gives 0, which stands for an unknown limit.
    const struct
    {
        const char* szVersion;
        std::vector<std::string> vOptions;
        long nLimit;
    } limits[] = {
        {"3.40.1", {"COMPILER=gcc-12.2.0", "MAX_VARIABLE_NUMBER=250000", "THREADSAFE=1"}, 250000},
        {"3.40.1", {"THREADSAFE=1"}, 32766},
        {"3.32.0", {}, 32766},
        {"3.31.1", {}, 999},
        {"3.7.17", {"MAX_VARIABLE_NUMBER=4000"}, 4000},
        {"4.0.0", {}, 32766},
        {"", {}, 0},
        {"PostgreSQL 15", {}, 0},
    };
    for (const auto& c : limits)
        EXPECT_EQ(c.nLimit, InputRowBatch::MarkerLimitOf(c.szVersion, c.vOptions)) << c.szVersion;
    // The rows are the limit divided by the places and rounded down: 999 by 7 gives 142, using 994
    // places, and 999 by 4 gives 249. 250000 by 7 would give 35714 and is held at the maximum. 999
    // by 2000 would give 0 and is raised to 1, as a statement needs a row. A limit of 0 takes the
    // fixed number for databases without one.
    const struct
    {
        long nLimit;
        int nPlaces;
        int nRows;
    } rows[] = {
        {250000, 7, InputRowBatch::kMostRowsPerStatement},
        {999, 7, 142},
        {999, 4, 249},
        {999, 999, 1},
        {999, 2000, 1},
        {0, 7, InputRowBatch::kRowsWithoutLimit},
    };
    for (const auto& c : rows)
        EXPECT_EQ(c.nRows, InputRowBatch::RowsPerStatement(c.nLimit, c.nPlaces)) << c.nLimit << " / " << c.nPlaces;

    ServeQueries(Queries());
    DataPacketManager writer("addItem", kLane);
    ASSERT_TRUE(writer.Valid()) << writer.GetLastError();
    // The real library's answer depends on its build, so just the lower bound is checked.
    EXPECT_GE(InputRowBatch::AskMarkerLimit(writer.GetConHandle()), 999);
}

// Kept rows read back as the same rows written one run each: texts (with quotes, empty,
// not ASCII), numbers, booleans and documents, in order, past a statement's rows, on a
// text that is written a row a run, and with the values given to the row instead of set.
TEST_F(DataPacketManagerTest, KeptRowsReadBackAsTheSameRowsWrittenOneRunEach)
{
    // Four tables of the same form, one for each way of writing: "one" is the measure, run row by
    // row; "kept" uses many rows to a statement; "keptBySelect" has a text without a VALUES group,
    // so its rows run singly; "keptGiven" passes the values with the row.
    for (const char* szTable : {"one", "kept", "keptBySelect", "keptGiven"})
        RunSQL(std::string("CREATE TABLE ") + szTable + " (code TEXT, qty INTEGER, flag INTEGER, xml BLOB)");
    const std::string strParms = Parm("code", "SQLVARCHAR", "", 1) + Parm("qty", "SQLINTEGER", "", 2) +
                                 Parm("flag", "SQLBOOLEAN", "", 3) + Parm("doc", "XML", "", 4, 400);
    ServeQueries(Query("one", "INPUT", "INSERT INTO one (code, qty, flag, xml) VALUES (?, ?, ?, ?)", strParms) +
                 Query("kept", "INPUT", "INSERT INTO kept (code, qty, flag, xml) VALUES (?, ?, ?, ?)", strParms) +
                 Query("keptBySelect", "INPUT", "INSERT INTO keptBySelect (code, qty, flag, xml) SELECT ?, ?, ?, ?",
                       strParms) +
                 Query("keptGiven", "INPUT", "INSERT INTO keptGiven (code, qty, flag, xml) VALUES (?, ?, ?, ?)", strParms) +
                 Query("rows", "SELECT",
                       "SELECT 'one', code || '|' || qty || '|' || flag || '|' || typeof(xml) || '|' || hex(xml) FROM one "
                       "UNION ALL SELECT 'kept', code || '|' || qty || '|' || flag || '|' || typeof(xml) || '|' || "
                       "hex(xml) FROM kept UNION ALL SELECT 'keptBySelect', code || '|' || qty || '|' || flag || '|' || "
                       "typeof(xml) || '|' || hex(xml) FROM keptBySelect UNION ALL SELECT 'keptGiven', code || '|' || "
                       "qty || '|' || flag || '|' || typeof(xml) || '|' || hex(xml) FROM keptGiven",
                       Parm("table", "SQLVARCHAR", "RSCOLUMN", 1) + Parm("row", "SQLVARCHAR", "RSCOLUMN", 2)));
    DataPacketManager one("one", kLane);
    DataPacketManager kept("kept", kLane);
    DataPacketManager keptBySelect("keptBySelect", kLane);
    DataPacketManager keptGiven("keptGiven", kLane);
    ASSERT_TRUE(keptGiven.Valid()) << keptGiven.GetLastError();
    // Two full statements and a remainder of five, so both the full size and the rest are written.
    const int nRows = InputRowBatch::kMostRowsPerStatement * 2 + 5;
    for (int i = 0; i < nRows; ++i)
    {
        // The codes go round through an empty text, one with a quote and one with letters outside
        // ASCII, whose byte count differs from their character count.
        const std::string strCode = i % 3 == 0 ? "" : i % 3 == 1 ? "it's no. " + std::to_string(i) : "grüß " + std::to_string(i);
        // The filling grows from 0 to 96 characters and starts over, so neighbouring rows differ
        // in length and a mix-up of lengths would show.
        const std::string strDoc = "<D i='" + std::to_string(i) + "'>&amp;" + std::string(static_cast<size_t>(i % 97), 'x') + "</D>";
        for (DataPacketManager* pManager : {&one, &kept, &keptBySelect})
        {
            ASSERT_TRUE(pManager->Valid()) << pManager->GetLastError();
            // The flag is set through a hand-made entry and ResetParameter, which matches it by
            // name and reads bValue because of dcBool.
            ParameterList::ParameterDataType flag;
            flag.ElementName = "flag";
            flag.dcType = ParameterList::dcBool;
            flag.bValue = i % 2 == 0;
            ASSERT_TRUE(pManager->SetStringParameter("code", strCode.c_str()) &&
                        pManager->SetIntegerParameter("qty", i * 7 - 30) && pManager->ResetParameter(&flag) &&
                        pManager->SetOutputXMLText(strDoc))
                << pManager->GetLastError();
            bool bRetry = false;
            if (pManager == &one)
                ASSERT_TRUE(one.ExecuteQuery(bRetry)) << one.GetLastError();
            else
                ASSERT_TRUE(pManager->KeepInputRow()) << pManager->GetLastError();
        }
        // bNumber says which member holds the value: nNumber when set, strText otherwise. The
        // boolean goes in as the number 1 or 0.
        std::vector<DataPacketManager::RowValue> values(3);
        values[0].strName = "code";
        values[0].strText = strCode.c_str();
        values[1].strName = "qty";
        values[1].nNumber = i * 7 - 30;
        values[1].bNumber = true;
        values[2].strName = "flag";
        values[2].nNumber = i % 2 == 0 ? 1 : 0;
        values[2].bNumber = true;
        // The document is passed beside the named values. strCode and strDoc end with this pass of
        // the loop while the rows are written after it, so the manager has to hold its own copy of
        // them.
        ASSERT_TRUE(keptGiven.KeepInputRow(values, &strDoc)) << keptGiven.GetLastError();
    }
    for (DataPacketManager* pManager : {&kept, &keptBySelect, &keptGiven})
    {
        // Nothing counts as written before WriteKeptRows; after a success nothing is kept.
        EXPECT_EQ(static_cast<size_t>(nRows), pManager->KeptRowCount());
        bool bRetry = true;
        EXPECT_TRUE(pManager->WriteKeptRows(bRetry)) << pManager->GetLastError();
        EXPECT_FALSE(bRetry);
        EXPECT_EQ(0u, pManager->KeptRowCount());
    }
    std::map<std::string, std::vector<std::string>> rows;
    DataPacketManager reader("rows", kLane);
    bool bRetry = false;
    ASSERT_TRUE(reader.ExecuteQuery(bRetry)) << reader.GetLastError();
    // The first row is already in the entries after ExecuteQuery, so it is stored before
    // GetNextDataRow moves on. The first column sorts the rows by table.
    do
    {
        ParameterList* pValues = reader.GetQueryValues();
        rows[pValues->ItemDataByName("table")->tcValue].push_back(pValues->ItemDataByName("row")->tcValue);
    } while (reader.GetNextDataRow());
    ASSERT_EQ(static_cast<size_t>(nRows), rows["one"].size());
    // Row 0 spelled out: an empty code, 0 * 7 - 30 = -30, flag 1 for an even number, and the hex
    // form of the document "<D i='0'>&amp;</D>". This pins the measure itself, so that four equal
    // but wrong tables would not pass.
    EXPECT_EQ("|-30|1|blob|3C4420693D2730273E26616D703B3C2F443E", rows["one"][0]);
    EXPECT_EQ(rows["one"], rows["kept"]);
    EXPECT_EQ(rows["one"], rows["keptBySelect"]);
    EXPECT_EQ(rows["one"], rows["keptGiven"]);

    // A given value is checked as its setter checks it.
    std::vector<DataPacketManager::RowValue> refused(1);
    // A text for a number, an unknown name and an empty document are refused in turn, and the
    // count of 0 at the end shows that no part of them was kept.
    refused[0].strName = "qty";
    refused[0].strText = "3";
    EXPECT_FALSE(keptGiven.KeepInputRow(refused));
    refused[0].strName = "nothing";
    EXPECT_FALSE(keptGiven.KeepInputRow(refused));
    EXPECT_EQ("Parameter Not Found: nothing", std::string(keptGiven.GetLastError()));
    const std::string strEmpty;
    EXPECT_FALSE(keptGiven.KeepInputRow({}, &strEmpty));
    EXPECT_EQ(0u, keptGiven.KeptRowCount());
}

// A kept row the database refuses fails the write with the driver's reason; the rows of
// the statements before it are the transaction's, and its rollback leaves no row of them.
// The rows not written stay kept with their own values and write once the refusal is gone.
TEST_F(DataPacketManagerTest, AKeptRowRefusedPartWayLeavesNoRowOnceTheTransactionRollsBack)
{
    ServeQueries(Queries());
    DataPacketManager writer("addItem", kLane);
    ASSERT_TRUE(writer.Valid()) << writer.GetLastError();
    // More rows kept after the refusal than written before it.
    const int nRows = InputRowBatch::kMostRowsPerStatement * 2 + 44;
    for (int i = 0; i < nRows; ++i)
    {
        // One row of the second statement repeats a stored code.
        const std::string strCode = i == InputRowBatch::kMostRowsPerStatement + 3 ? "apple" : "code" + std::to_string(i);
        // The setters are used for each row, so a kept row must hold its own values and not refer
        // to the parameters, which the next row overwrites.
        ASSERT_TRUE(writer.SetStringParameter("code", strCode.c_str()) && writer.SetIntegerParameter("qty", i) &&
                    writer.KeepInputRow())
            << writer.GetLastError();
    }
    // The transaction is opened by the caller, so the first statement's rows are not committed
    // when the second fails.
    ASSERT_TRUE(writer.BeginTransaction()) << writer.GetLastError();
    bool bRetry = true;
    EXPECT_FALSE(writer.WriteKeptRows(bRetry));
    EXPECT_FALSE(bRetry);
    EXPECT_NE(std::string::npos, std::string(writer.GetLastError()).find("UNIQUE")) << writer.GetLastError();
    // The rows of the first statement have left the batch, although the rollback below removes
    // them from the table. The batch does not take them back: a caller that wants them has to keep
    // them again.
    EXPECT_EQ(static_cast<size_t>(nRows - InputRowBatch::kMostRowsPerStatement), writer.KeptRowCount());
    // False asks for a rollback.
    EXPECT_TRUE(writer.EndTransaction(false));

    DataPacketManager reader("items", kLane);
    const auto Stored = [&reader] {
        bool bRetry = false;
        std::vector<std::string> vRows;
        // A failure of the reading itself is returned as a list with the error text, so the
        // comparison prints the reason. The minQty of -1 lets the whole table through.
        if (!reader.SetIntegerParameter("minQty", -1) || !reader.ExecuteQuery(bRetry))
            return std::vector<std::string>{reader.GetLastError().c_str()};
        do
        {
            ParameterList* pValues = reader.GetQueryValues();
            vRows.push_back(std::string(pValues->ItemDataByName("code")->tcValue) + "=" +
                            std::to_string(pValues->ItemDataByName("qty")->lValue));
        } while (reader.GetNextDataRow());
        return vRows;
    };
    EXPECT_EQ((std::vector<std::string>{"apple=3", "bread=1", "milk=2"}), Stored());

    // Frees the code the waiting row needs; the same kept rows can then be written without being
    // set again.
    RunSQL("DELETE FROM items WHERE code = 'apple'");
    EXPECT_TRUE(writer.WriteKeptRows(bRetry)) << writer.GetLastError();
    EXPECT_EQ(0u, writer.KeptRowCount());
    std::vector<std::string> vExpected{"bread=1", "milk=2"};
    // The list starts at the second statement's first row, since the earlier ones were written
    // once and rolled back.
    for (int i = InputRowBatch::kMostRowsPerStatement; i < nRows; ++i)
        vExpected.push_back(i == InputRowBatch::kMostRowsPerStatement + 3 ? "apple=" + std::to_string(i)
                                                                          : "code" + std::to_string(i) + "=" + std::to_string(i));
    // The query sorts by code, this sorts by the whole text with "=" and the quantity. The two
    // orders agree because no code here is the beginning of another: the numbers run from the
    // statement size to little more than twice that, so none is ten times another.
    std::sort(vExpected.begin(), vExpected.end());
    EXPECT_EQ(vExpected, Stored());
}

// SQLite's driver prepares a data change again at every run of its statement; kept rows
// of several statements' worth are written with one prepare for each size of statement,
// as the driver's own trace of its calls shows, and read back as kept.
TEST_F(DataPacketManagerTest, KeptRowsOfManyStatementsArePreparedOnceASize)
{
    RunSQL("CREATE TABLE counted (code TEXT, qty INTEGER)");
    const std::filesystem::path trace = AddTracedSource();
    // The batch works on a bare connection here, without a manager, so the trace shows the batch's
    // own calls.
    DBAccessBase traced;
    ASSERT_TRUE(traced.OpenConnection("LaneTraced", "", "")) << traced.GetLastError().c_str();

    InputRowBatch batch;
    batch.SetStatementText("INSERT INTO counted (code, qty) VALUES (?, ?)");
    // Three full statements and five rows over. The five are run singly with a one-row statement,
    // which adds one prepare, not five.
    const int nRows = InputRowBatch::kMostRowsPerStatement * 3 + 5;
    for (int i = 0; i < nRows; ++i)
        KeepCountedRow(batch, i);
    std::string strError;
    EXPECT_TRUE(batch.Write(traced.GetConnection(), strError)) << strError;
    EXPECT_EQ(0u, batch.Count());
    // The connection is closed before the trace is read, so that its calls are behind it.
    ASSERT_TRUE(traced.CloseConnection());

    std::istringstream lines(LaneDataSource::ReadText(trace));
    size_t nPrepares = 0;
    // The comparison adds 0 or 1 for each line; a line counts when it names both the prepare call
    // and this table's insert, which leaves out other statements.
    for (std::string strLine; std::getline(lines, strLine);)
        nPrepares += strLine.find("sqlite3_prepare") != std::string::npos && strLine.find("INSERT INTO counted") != std::string::npos;
    EXPECT_EQ(2u, nPrepares) << "one for the full statements, one of one row for the last five";

    ServeQueries(Query("counted", "SELECT", "SELECT count(*), sum(qty), min(code) || max(code) FROM counted",
                       Parm("rows", "SQLINTEGER", "RSCOLUMN", 1) + Parm("sum", "SQLINTEGER", "RSCOLUMN", 2) +
                           Parm("codes", "SQLVARCHAR", "RSCOLUMN", 3)));
    DataPacketManager reader("counted", kLane);
    bool bRetry = false;
    ASSERT_TRUE(reader.ExecuteQuery(bRetry)) << reader.GetLastError();
    EXPECT_EQ(nRows, reader.GetQueryValues()->ItemDataByName("rows")->lValue);
    // The quantities run from 0 to nRows - 1, so their sum is nRows * (nRows - 1) / 2; a row lost
    // and another doubled would change it although the count agrees.
    EXPECT_EQ(nRows * (nRows - 1) / 2, reader.GetQueryValues()->ItemDataByName("sum")->lValue);
    // The smallest and largest code are compared as texts, where "code99" comes after "code773".
    // That holds while nRows is between 100 and 990; from 991 rows on "code990" would be the
    // largest, so a much bigger statement size needs another expected text here.
    EXPECT_EQ("code0code99", std::string(reader.GetQueryValues()->ItemDataByName("codes")->tcValue));
}

// The writes of one transaction share one statement, prepared once, which the transaction's
// end frees: the connection then closes and opens again, and the next transaction's writes
// prepare their own on it, without asking the database's limit again. Every row reads back
// as kept.
TEST_F(DataPacketManagerTest, KeptWritesOfATransactionShareAStatementThatEndsWithIt)
{
    RunSQL("CREATE TABLE counted (code TEXT, qty INTEGER)");
    const std::filesystem::path trace = AddTracedSource();
    // Reads the whole trace anew at each call and counts the prepares that contain the given text.
    // The counts therefore run over the whole test and are not set back between its parts.
    const auto Traced = [&trace](const char* szWhat) {
        std::istringstream lines(LaneDataSource::ReadText(trace));
        size_t nLines = 0;
        for (std::string strLine; std::getline(lines, strLine);)
            nLines += strLine.find("sqlite3_prepare") != std::string::npos && strLine.find(szWhat) != std::string::npos;
        return nLines;
    };
    const auto Prepares = [&Traced] { return Traced("INSERT INTO counted"); };
    // Goes on counting through both parts, so each row of the test has its own code and quantity
    // for the totals at the end.
    int nKept = 0;
    // The batch alone: two writes on one connection, one statement; released, the
    // connection closes, and a write on the one opened after makes its own.
    {
        DBAccessBase traced;
        ASSERT_TRUE(traced.OpenConnection("LaneTraced", "", "")) << traced.GetLastError().c_str();
        InputRowBatch batch;
        batch.SetStatementText("INSERT INTO counted (code, qty) VALUES (?, ?)");
        std::string strError;
        // Writes 0 and 1 use the first connection and one statement. Before write 2 the connection
        // is replaced, which brings the prepares to 2.
        for (int nWrite = 0; nWrite < 3; ++nWrite)
        {
            if (nWrite == 2)
            {
                // The statement belongs to the connection, so it is released before the connection
                // closes.
                batch.ReleaseStatement(traced.GetConnection(), traced.ConnectionGeneration());
                ASSERT_TRUE(traced.CloseConnection());
                ASSERT_TRUE(traced.OpenConnection("LaneTraced", "", "")) << traced.GetLastError().c_str();
            }
            // Writes of 64 rows: whole statements of the size the driver's kept rows take.
            for (int i = 0; i < 64; ++i, ++nKept)
                KeepCountedRow(batch, nKept);
            // The third argument keeps the statement for the next write, and the connection's
            // generation goes with it; the same generation is given to ReleaseStatement.
            ASSERT_TRUE(batch.Write(traced.GetConnection(), strError, true, traced.ConnectionGeneration())) << strError;
            EXPECT_EQ(0u, batch.Count());
            EXPECT_EQ(nWrite < 2 ? 1u : 2u, Prepares()) << "write " << nWrite;
        }
        batch.ReleaseStatement(traced.GetConnection(), traced.ConnectionGeneration());
        ASSERT_TRUE(traced.CloseConnection());
    }
    // Through the manager: the writes of a transaction on its own connection, committed once.
    ServeQueries(Query("addCounted", "INPUT", "INSERT INTO counted (code, qty) VALUES (?, ?)",
                       Parm("code", "SQLVARCHAR", "", 1) + Parm("qty", "SQLINTEGER", "", 2)) +
                 Query("counted", "SELECT", "SELECT count(*), sum(qty), count(DISTINCT code) FROM counted",
                       Parm("rows", "SQLINTEGER", "RSCOLUMN", 1) + Parm("sum", "SQLINTEGER", "RSCOLUMN", 2) +
                           Parm("codes", "SQLINTEGER", "RSCOLUMN", 3)));
    {
        DataPacketManager writer("addCounted", "LaneTraced");
        ASSERT_TRUE(writer.Valid()) << writer.GetLastError();
        for (unsigned nTransaction = 0; nTransaction < 2; ++nTransaction)
        {
            ASSERT_TRUE(writer.BeginTransaction()) << writer.GetLastError();
            for (int nWrite = 0; nWrite < 3; ++nWrite)
            {
                for (int i = 0; i < 64; ++i, ++nKept)
                    ASSERT_TRUE(writer.SetStringParameter("code", ("code" + std::to_string(nKept)).c_str()) &&
                                writer.SetIntegerParameter("qty", nKept) && writer.KeepInputRow())
                        << writer.GetLastError();
                // Three writes of 64 rows happen before the transaction ends, and they are
                // expected to add a single prepare among them.
                bool bRetry = false;
                ASSERT_TRUE(writer.WriteKeptRows(bRetry)) << writer.GetLastError();
            }
            EXPECT_TRUE(writer.EndTransaction(true)) << writer.GetLastError();
            // Two prepares come from the batch alone; the first transaction makes it 3 and the
            // second 4.
            EXPECT_EQ(3u + nTransaction, Prepares()) << "three writes of one transaction, one statement";
            // Connected again between the transactions.
            ASSERT_TRUE(writer.ResetDBConnection(nullptr, nullptr)) << writer.GetLastError();
        }
    }
    // The database's limit on places, the driver's library's, was asked of the first
    // connection only.
    EXPECT_EQ(1u, Traced("sqlite_version()"));

    DataPacketManager reader("counted", kLane);
    bool bRetry = false;
    ASSERT_TRUE(reader.ExecuteQuery(bRetry)) << reader.GetLastError();
    // Three writes of 64 rows by the batch and two times three by the manager make 576 rows, with
    // a sum of 576 * 575 / 2 = 165600 and as many different codes.
    EXPECT_EQ(nKept, reader.GetQueryValues()->ItemDataByName("rows")->lValue);
    EXPECT_EQ(nKept * (nKept - 1) / 2, reader.GetQueryValues()->ItemDataByName("sum")->lValue);
    EXPECT_EQ(nKept, reader.GetQueryValues()->ItemDataByName("codes")->lValue);
}

// A place bound once for the runs of a statement takes each row's own value whatever its
// form: rows run one a statement whose places change between a text, a number and counted
// bytes, each longer or shorter than the row's before, read back as given.
TEST_F(DataPacketManagerTest, KeptRowsOfChangingFormsReadBackAsGiven)
{
    // Columns a and b have no declared type, so SQLite stores what was bound without converting
    // it, and typeof shows the form that arrived.
    RunSQL("CREATE TABLE mixed (n INTEGER, a, b)");
    DBAccessBase writer;
    ASSERT_TRUE(writer.OpenConnection("Lane", "", "")) << writer.GetLastError().c_str();
    InputRowBatch batch;
    // A SELECT with places is not repeated for several rows, so each row is a run of the same
    // statement.
    batch.SetStatementText("INSERT INTO mixed (n, a, b) SELECT ?, ?, ?");
    // Five texts against two forms: over ten rows each text is met in both forms, and twenty rows
    // go round twice. The lengths 31, 0, 5, 100 and 1 both grow and shrink, so a length or buffer
    // kept from the row before would show.
    const std::vector<std::string> vTexts = {"a much longer text than the next", "", "short", std::string(100, 'y'), "z"};
    std::vector<std::string> vExpected;
    for (int i = 0; i < 20; ++i)
    {
        const std::string& strText = vTexts[static_cast<size_t>(i) % vTexts.size()];
        std::vector<InputRowBatch::Value> vRow(3);
        vRow[0].nPosition = 1;
        vRow[0].nCType = SQL_C_SLONG;
        vRow[0].nSqlType = SQL_INTEGER;
        vRow[0].nLong = i;
        // Place 2: a text, then a number; place 3: counted bytes, then a text.
        InputRowBatch::Value& a = vRow[1];
        InputRowBatch::Value& b = vRow[2];
        a.nPosition = 2;
        b.nPosition = 3;
        if (i % 2 == 0)
        {
            a.pBytes = strText.c_str();
            a.nBytes = strText.size();
            a.nSqlType = SQL_WCHAR;
            // A column size of at least 1 is given even for the empty text; nBytes still says 0.
            a.nColumnSize = std::max<size_t>(strText.size(), 1);
            b.nCType = SQL_C_BINARY;
            b.nSqlType = SQL_BINARY;
            // Marks the value as counted by its length, which the binary form needs because it has
            // no terminator to end it.
            b.bIndicator = true;
            b.nColumnSize = 400;
            b.pBytes = strText.c_str();
            b.nBytes = strText.size();
            vExpected.push_back(std::to_string(i) + "|text|" + strText + "|blob|" + strText);
        }
        else
        {
            a.nCType = SQL_C_SLONG;
            a.nSqlType = SQL_INTEGER;
            // Negative, so the value cannot be confused with the row number in place 1.
            a.nLong = -i;
            b.pBytes = strText.c_str();
            b.nBytes = strText.size();
            b.nSqlType = SQL_WCHAR;
            b.nColumnSize = std::max<size_t>(strText.size(), 1);
            vExpected.push_back(std::to_string(i) + "|integer|" + std::to_string(-i) + "|text|" + strText);
        }
        batch.Keep(vRow);
    }
    std::string strError;
    ASSERT_TRUE(batch.Write(writer.GetConnection(), strError)) << strError;
    ASSERT_TRUE(writer.CloseConnection());

    // The casts turn the stored bytes back into text, so each row can be compared in one string
    // with its number, both storage types and both values.
    ServeQueries(Query("mixed", "SELECT",
                       "SELECT n || '|' || typeof(a) || '|' || CAST(a AS TEXT) || '|' || typeof(b) || '|' || "
                       "CAST(b AS TEXT) FROM mixed ORDER BY n",
                       Parm("row", "SQLVARCHAR", "RSCOLUMN", 1)));
    DataPacketManager reader("mixed", kLane);
    bool bRetry = false;
    ASSERT_TRUE(reader.ExecuteQuery(bRetry)) << reader.GetLastError();
    std::vector<std::string> vRows;
    do
        vRows.push_back(reader.GetQueryValues()->ItemDataByName("row")->tcValue);
    while (reader.GetNextDataRow());
    EXPECT_EQ(vExpected, vRows);
}

// A row run alone that leaves out a place the row before gave binds nothing there: the
// value before is not written again in its place, so the driver refuses the row, which
// stays kept with those after it.
TEST_F(DataPacketManagerTest, AKeptRowLeavingOutAPlaceDoesNotTakeTheValueBefore)
{
    RunSQL("CREATE TABLE sparse (n INTEGER, a)");
    DBAccessBase writer;
    ASSERT_TRUE(writer.OpenConnection("Lane", "", "")) << writer.GetLastError().c_str();
    InputRowBatch batch;
    batch.SetStatementText("INSERT INTO sparse (n, a) SELECT ?, ?");
    const std::string strText = "given";
    for (int i = 0; i < 3; ++i)
    {
        // The middle row has one value for a statement of two places; the rows around it have
        // both.
        std::vector<InputRowBatch::Value> vRow(i == 1 ? 1 : 2);
        vRow[0].nPosition = 1;
        vRow[0].nCType = SQL_C_SLONG;
        vRow[0].nSqlType = SQL_INTEGER;
        vRow[0].nLong = i;
        if (i != 1)
        {
            vRow[1].nPosition = 2;
            vRow[1].pBytes = strText.c_str();
            vRow[1].nBytes = strText.size();
            vRow[1].nSqlType = SQL_WCHAR;
            vRow[1].nColumnSize = strText.size();
        }
        batch.Keep(vRow);
    }
    std::string strError;
    // Row 0 runs, row 1 fails for its unbound place and stops the write, so rows 1 and 2 are left
    // in the batch. SQLite's word "unbound" shows that the refusal came from the missing value.
    EXPECT_FALSE(batch.Write(writer.GetConnection(), strError));
    EXPECT_NE(std::string::npos, strError.find("unbound")) << strError;
    EXPECT_EQ(2u, batch.Count());
    ASSERT_TRUE(writer.CloseConnection());

    ServeQueries(Query("sparse", "SELECT", "SELECT n || '|' || typeof(a) FROM sparse ORDER BY n",
                       Parm("row", "SQLVARCHAR", "RSCOLUMN", 1)));
    DataPacketManager reader("sparse", kLane);
    bool bRetry = false;
    ASSERT_TRUE(reader.ExecuteQuery(bRetry)) << reader.GetLastError();
    std::vector<std::string> vRows;
    do
        vRows.push_back(reader.GetQueryValues()->ItemDataByName("row")->tcValue);
    while (reader.GetNextDataRow());
    // Had the value of row 0 been kept in place 2, "1|text" would stand here as well.
    EXPECT_EQ((std::vector<std::string>{"0|text"}), vRows);
}

// A row refused part way through its values, after some of them were taken, keeps none of
// them: the rows kept before and after it write as given, each with its own values.
TEST_F(DataPacketManagerTest, AKeptRowRefusedAfterItsFirstValueKeepsNoneOfIt)
{
    ServeQueries(Queries());
    DataPacketManager writer("addItem", kLane);
    ASSERT_TRUE(writer.Valid()) << writer.GetLastError();
    // Builds a row for "addItem" whose quantity is a number or a text, as bNumber says. The flag
    // is left out of the row.
    const auto Row = [](const char* szCode, const char* szQty, long nQty, bool bNumber) {
        std::vector<DataPacketManager::RowValue> values(2);
        values[0].strName = "code";
        values[0].strText = szCode;
        values[1].strName = "qty";
        values[1].strText = szQty;
        values[1].nNumber = nQty;
        values[1].bNumber = bNumber;
        return values;
    };
    ASSERT_TRUE(writer.KeepInputRow(Row("kiwi", "", 4, true))) << writer.GetLastError();
    // The code is taken before the quantity, given as a text, is refused.
    EXPECT_FALSE(writer.KeepInputRow(Row("plum", "five", 0, false)));
    // The check of the quantity comes after the code has been taken, so this refusal has something
    // to undo.
    EXPECT_NE(std::string::npos, std::string(writer.GetLastError()).find("Not A Number")) << writer.GetLastError();
    ASSERT_TRUE(writer.KeepInputRow(Row("pear", "", 6, true))) << writer.GetLastError();
    // Kiwi and pear are counted; the refused row between them is not.
    EXPECT_EQ(2u, writer.KeptRowCount());
    bool bRetry = false;
    ASSERT_TRUE(writer.WriteKeptRows(bRetry)) << writer.GetLastError();

    DataPacketManager reader("items", kLane);
    ASSERT_TRUE(reader.SetIntegerParameter("minQty", -1) && reader.ExecuteQuery(bRetry)) << reader.GetLastError();
    std::vector<std::string> vRows;
    do
    {
        ParameterList* pValues = reader.GetQueryValues();
        vRows.push_back(std::string(pValues->ItemDataByName("code")->tcValue) + "=" +
                        std::to_string(pValues->ItemDataByName("qty")->lValue));
    } while (reader.GetNextDataRow());
    // Pear has its own code and its quantity 6. A code left over from the refused row would show
    // as "plum" or shift the values of pear.
    EXPECT_EQ((std::vector<std::string>{"apple=3", "bread=1", "kiwi=4", "milk=2", "pear=6"}), vRows);
}
