// A named query through the database interface thread against the same query on a
// DataPacketManager directly, on one SQLite file behind the data source "Lane":
// - ThreadRoundTrip: "DATA_REQUEST_PACKET" posted from the benchmark thread to the thread
//   "DB" of a running tree in the name of the tree's root, whose queue the benchmark thread
//   reads itself: a caller that asks and takes its "DATA_RESPONSE_PACKET" back, two hops;
//   the data object that carries the answer is made for it and handed to the packet
//   (AdoptContainedData), as a caller that keeps none of its own does;
//   ThreadRoundTripNowAndThen the same for a caller that waits 300 µs after each answer
//   (outside the time, inside the process's CPU time), against RawOdbcParseAndHopsNowAndThen;
// - DirectQuery: on the benchmark thread, the same parameter bound, the query run, every
//   row fetched as a document and the first one handed to the caller, as the thread hands
//   its answer's document on (GetNextXMLDATA's documents are the caller's);
// - DirectFirstRowAnswer: the same on the manager as the thread does it for its answer: the
//   first row's document kept as the answer, the other rows fetched as raw text;
// - RawOdbc: the bare side, the same statement prepared once on its own connection; per
//   query the parameter bound, executed, every row fetched and the first row's text kept;
// - RawOdbcAndParse: RawOdbc and the first row's text parsed into a Xerces document, the
//   least an answer carrying a document needs.
// The floors of the two shapes, of bare parts:
// - RawOdbcParseAndHops: RawOdbcAndParse on a thread of its own, reached and answered
//   through the two hops a request takes (the benchmark thread to that thread and back),
//   each a mutex-and-condition queue, the worker looking for its next request before it
//   sleeps as the database thread does (BareQueue), so that no floor pays a wake-up the
//   path avoids; RawOdbcParseAndHopsHandingOver the same with the
//   document handed to the benchmark thread and released there, as a caller lets its
//   answer's document go;
// - RawOdbcTwoParsesAndCopy: RawOdbc with every row's text parsed into a document of its
//   own and the first one copied into a new document;
// - RawOdbcAndWrapperParse, RawOdbcTwoWrapperParsesAndCopy: the same two with the parser set
//   as a document wrapper's is (namespaces, which its XPath view needs for local names, schema
//   support under automatic validation, entity reference nodes, no external DTD), so that
//   what is left over them is the framework's own work;
// - RawOdbcTwoWrapperParsesHandingOver: the two wrapper parses with the first row's document
//   handed over, no copy: DirectQuery's own work in bare parts.
// RawOdbcWrapperParseHandedOverAndHops (and ...NowAndThen, paced): RawOdbcParseAndHopsHandingOver
// with the row parsed as the wrapper parses, the round trip's own work in bare parts.
// Every goal is held against the floor that does its path's work up to the same instant:
// DirectQuery's, 1.1, over RawOdbcTwoWrapperParsesHandingOver (it is printed over the floor
// that copies too); the round trip's, 1.3 in wall and CPU time, over
// RawOdbcWrapperParseHandedOverAndHops; the row document's, 1.5, over RowWrapperParseReused.
// A row's document alone: RowDocument, the first row's text loaded as the manager loads each
// row (a wrapper from the factory, LoadFromXML of the bytes, the wrapper let go), against
// RowParseReused, one parser reused for a parse of the same bytes with Xerces' defaults, and
// RowWrapperParseReused, the same parser set as the wrapper's.
// The round trip taken apart: ThreadPing, a notification the thread answers at once (two
// hops and nothing else), against BarePing, the two hops of the floors (the worker's
// looking before it sleeps) with nothing between them, its caller looking for the answer
// before it sleeps as well: the ping's answer may come before the caller's wait, or after
// it has slept, and a floor that slept where the path found its answer waiting would not
// bound it; StandaloneAnswer, the thread's object run standalone on the
// benchmark thread for the same answer (the query, the first row's document and the answer
// built from it, no packets and no hops), against DirectFirstRowAnswer.
// Where threads hand over, "sleeps" counts the process's threads that slept a request, and
// "preempted" those that lost their core to other work, so that a path and its floor compare
// by their hand-offs where a loaded machine leaves their times apart.
// The goals of the round trip, the direct query and the row's document are printed with
// their ratios, with whether each held and by what margin. The load of a shared machine
// changes within a run: --benchmark_enable_random_interleaving=true interleaves the
// repetitions of the sides of each ratio.
// The thread, the direct path and the raw one with one parse over answers of many rows
// (ThreadRowsFirstParsed, ThreadRowsEveryRowRead, DirectRows, RawRows, for 1,000 and 4,000 rows of "upto", the rows
// whose id is at most the argument; the thread, named no result processor, parses the first
// row into its answer and lets the others go unfetched, which is what ThreadRowsFirstParsed times;
// ThreadRowsEveryRowRead names a result processor, so every row's document is read), and
// StandaloneRows: the thread's object run standalone collecting every row as a document, as
// a database storage list reads a whole list, to show that an answer grows linearly.
// All report queries (rows for the many-row paths) per second (items_per_second) and the
// process's CPU time per query or row (proc_cpu_us, every thread). The database, the tree
// and the manager are set up once, outside the timed loops; normal capture lines are off,
// and a capture configuration without rules is served so capture calls take their normal
// path.
#include <chrono>
#include <atomic>
#include <condition_variable>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <mutex>
#include <string>
#include <string_view>
#include <thread>
#include <vector>

#include <malloc.h>
#include <sql.h>
#include <sqlext.h>
// unixODBC's BOOL macro would break the framework's typedef (as in DBAccessBase.h).
#undef BOOL

#include <benchmark/benchmark.h>

#include "BenchInstructions.h"
#include "ThreadEventQueue.h"
#include <xercesc/dom/DOM.hpp>
#include <xercesc/dom/DOMImplementation.hpp>
#include <xercesc/framework/MemBufInputSource.hpp>
#include <xercesc/parsers/XercesDOMParser.hpp>

#include "BenchRun.h"
#include "BenchSupport.h"
#include "CaptureSupport.h"
#include "ConfigTracker.h"
#include "DBInterfaceListType.h"
#include "DBInterfaceThread.h"
#include "DataPacketManager.h"
#include "DataRequestPacket.h"
#include "DocumentManager.h"
#include "EventPacket.h"
#include "SimpleEventPacket.h"
#include "FactoryBase.h"
#include "LaneDataSource.h"
#include "StructuralConfigLoader.h"
#include "SyncTools.h"
#include "SystemFactoryConfig.h"
#include "TextConfigLoader.h"
#include "ThesselFactory.h"
#include "ThreadBase.h"
#include "XMLDataWrapper.h"

namespace
{

// A packet's id: without a copy where the packet gives it so (GetPacketIDRef), else as a copy,
// so that the bench builds against a tree whose packets have only GetPacketID.
template <class P>
auto PacketIdOf(P* pEvent, int) -> decltype(pEvent->GetPacketIDRef())
{
    return pEvent->GetPacketIDRef();
}
template <class P>
zelkString PacketIdOf(P* pEvent, long)
{
    return pEvent->GetPacketID();
}

const char kQueries[] =
    "<TarviaDBConfig><DBData Name='docs'><SQLQuery>SELECT xml FROM docs WHERE id &gt; ? ORDER BY id</SQLQuery>"
    "<QueryType>OUTPUT</QueryType><OutputDataSize>200</OutputDataSize>"
    "<Parameters Name='minId'><Type>SQLINTEGER</Type><Direction></Direction><DataSize>0</DataSize><Index>1</Index>"
    "</Parameters></DBData>"
    "<DBData Name='upto'><SQLQuery>SELECT xml FROM many WHERE id &lt;= ? ORDER BY id</SQLQuery>"
    "<QueryType>OUTPUT</QueryType><OutputDataSize>200</OutputDataSize>"
    "<Parameters Name='maxId'><Type>SQLINTEGER</Type><Direction></Direction><DataSize>0</DataSize><Index>1</Index>"
    "</Parameters></DBData></TarviaDBConfig>";

// The rows of the table "many".
const int kManyRows = 4000;

// "uptoEveryRow": the rows of "upto" through a result processor that reads the "Id" of every
// row's document into its answer (the test library's "ListRows").
const char kThreadConfig[] =
    "<DBManagerThreadConfig><DataProcessorClassFactoryList><DataProcessorClassFactory><ClassName>Lister</ClassName>"
    "<ClassFactoryName>CreateRowLister</ClassFactoryName><FactoryLoaderName>TestProcessors</FactoryLoaderName>"
    "<InitializationString></InitializationString></DataProcessorClassFactory></DataProcessorClassFactoryList>"
    "<DataProcessorMethodList><DataProcessorMethod Name='listAll'><ClassName>Lister</ClassName>"
    "<Method>ListRows</Method></DataProcessorMethod></DataProcessorMethodList>"
    "<DBInterfaceList><DBInterface Name='docs'><DBConfig>docs</DBConfig></DBInterface>"
    "<DBInterface Name='upto'><DBConfig>upto</DBConfig></DBInterface>"
    "<DBInterface Name='uptoEveryRow'><DBConfig>upto</DBConfig><DataResultProcessor>listAll</DataResultProcessor>"
    "</DBInterface></DBInterfaceList></DBManagerThreadConfig>";

const char kFactoryConfig[] =
    "<FactoryConfig><Factory name='TestProcessors'><LibraryPath>TorvikTestThreads.dll</LibraryPath>"
    "<ComponentClassFactory>CreateNewTestDataResultProcessorFactory</ComponentClassFactory></Factory></FactoryConfig>";

const char kLoadConfig[] =
    "<LoadConfig><ThreadChildList UniqueName='BenchRoot'><ChildThread UniqueName='DB'>"
    "<LibraryPath>torvik.dll</LibraryPath><ComponentClassFactory>CreateNewDBInterfaceThread</ComponentClassFactory>"
    "<InitializeString>DBThread</InitializeString><SubSystemName>Database</SubSystemName></ChildThread>"
    "</ThreadChildList></LoadConfig>";

// The tree's root, "BenchRoot", and the caller of the round trips: the benchmark thread posts
// each request in its name and takes the answer from its queue itself. Its own thread serves
// the queue only once the benchmark let it go, for the shut-down.
class CallerThread : public ThreadBase
{
public:
    // The next packet of the queue, owned by the caller; null once nMilliseconds passed
    // without one. The benchmark thread only, before LetGo.
    EventPacket* Take(long nMilliseconds)
    {
        const auto tEnd = std::chrono::steady_clock::now() + std::chrono::milliseconds(nMilliseconds);
        for (;;)
        {
            if (EventPacket* pEvent = m_Eventque.dequeue(false))
                return pEvent;
            const long nLeft = static_cast<long>(
                std::chrono::duration_cast<std::chrono::milliseconds>(tEnd - std::chrono::steady_clock::now()).count());
            if (nLeft <= 0)
                return nullptr;
            WaitForSingleObject(m_Eventque.GetWaitLockPtr(), nLeft);
        }
    }
    // Hands the queue to the thread's own loop.
    void LetGo() { m_letGo.open(); }

protected:
    void Initialize() override {}
    void ThreadQueueImpl() override
    {
        m_letGo.wait();
        RunStandardQueueLoop();
    }
    void HandleEvent(EventPacket*) override {}

private:
    ZelkQuor::SyncGate m_letGo;
};

// The database and the tree, for the whole run.
class BenchDatabase
{
public:
    BenchDatabase()
    {
        std::string strFolder = (std::filesystem::temp_directory_path() / "DBRequestBench.XXXXXX").string();
        if (mkdtemp(&strFolder[0]) == nullptr || !LaneDataSource::Define(strFolder))
            std::abort();
        m_folder = strFolder;
        for (const char* szSQL : {"CREATE TABLE docs (id INTEGER PRIMARY KEY, xml TEXT)",
                                  "INSERT INTO docs VALUES (1, '<Item><Id>1</Id></Item>'), "
                                  "(2, '<Item><Id>2</Id></Item>'), (3, '<Item><Id>3</Id></Item>')"})
            if (!LaneDataSource::RunSQL(szSQL).empty())
                std::abort();
        if (!LaneDataSource::RunSQL("CREATE TABLE many (id INTEGER PRIMARY KEY, xml TEXT)").empty())
            std::abort();
        std::string strMany = "INSERT INTO many VALUES ";
        for (int i = 1; i <= kManyRows; ++i)
            strMany += (i > 1 ? ", (" : "(") + std::to_string(i) + ", '<Item><Id>" + std::to_string(i) + "</Id></Item>')";
        if (!LaneDataSource::RunSQL(strMany).empty())
            std::abort();
        StructuralConfigLoader::SetConfigLoader(new TextConfigLoader(std::map<std::string, std::string>{
            {"DBConfig", kQueries},
            {"DBThread", kThreadConfig},
            {"LoadConfig", kLoadConfig},
            {"FactoryConfig", kFactoryConfig},
            {"CaptureConfig", "<CaptureConfig><Files/><Rules/></CaptureConfig>"}}));
        SystemFactoryConfig* pFactories = new SystemFactoryConfig();
        if (!pFactories->Initialize("FactoryConfig"))
            std::abort();
        FactoryBase::SetFactoryConfigBase(pFactories);
        m_pRoot = new CallerThread();
        m_pRoot->StartThread(nullptr, "", "BenchRoot", "Bench", "LoadConfig");
        m_pRoot->WaitForAllThreadsCreated();
        m_pDB = m_pRoot->FindDecendentThreadByUniqueName("DB");
        if (m_pDB == nullptr)
            std::abort();
    }

    ~BenchDatabase()
    {
        m_pRoot->LetGo();
        m_pRoot->StartShutdown(3000, true);
        if (m_pRoot->WaitForAllThreadsDestroyed(10000))
        {
            delete m_pRoot;
            FactoryBase::ReleaseFactoryConfigBase();
        }
        std::error_code error;
        std::filesystem::remove_all(m_folder, error);
    }

    // The text at strPath ("Id" of the row by default) of the next answer's document, read
    // outside the timed loop; empty when no answer came.
    std::string AnswerId(int nValue, const char* szQuery = "docs", const char* szParameter = "minId",
                         const std::string& strPath = "/Item/Id")
    {
        std::unique_ptr<EventPacket> pAnswer(Ask(nValue, szQuery, szParameter));
        XMLDataWrapper* pDoc = pAnswer != nullptr ? pAnswer->GetContainedDataPtr() : nullptr;
        return pDoc != nullptr ? pDoc->GetDataStr(strPath.c_str(), TRUE).c_str() : "";
    }

    // Posts one request and takes its answer; false after a generous time.
    bool RoundTrip(int nValue, const char* szQuery = "docs", const char* szParameter = "minId")
    {
        std::unique_ptr<EventPacket> pAnswer(Ask(nValue, szQuery, szParameter));
        return pAnswer != nullptr;
    }

    // Posts a notification and takes the thread's answer to it; false after a generous time.
    bool Ping()
    {
        m_pDB->PostMessage(ThesselFactory::GetThesselFactory()->GetNewSimpleEventPacket(
                               EventPacket::THREAD_NOTIFY_PACKET_ID, "BenchRoot", "BenchRoot"),
                           false);
        while (EventPacket* pEvent = m_pRoot->Take(10000))
        {
            const bool bAnswer = PacketIdOf(pEvent, 0) == EventPacket::THREAD_NOTIFY_PACKET_ID;
            delete pEvent;
            if (bAnswer)
                return true;
        }
        return false;
    }

private:
    // The answer to one request, owned by the caller; null after a generous time. Other
    // packets to the root are let go.
    EventPacket* Ask(int nValue, const char* szQuery, const char* szParameter)
    {
        // The data object is made for the answer alone, so the packet takes it over instead
        // of a copy: a caller that keeps its own hands the packet a copy.
        DataRequestPacket* pRequest = ThesselFactory::GetThesselFactory()->GetNewDataRequestPacket(
            DataRequestPacket::DATA_REQUEST_PACKET, "BenchRoot", nullptr, szQuery);
        pRequest->AdoptContainedData(new DBInterfaceListType(false));
        pRequest->GetRequestParametersPtr()->Add(nValue, szParameter);
        m_pDB->PostMessage(pRequest, false);
        while (EventPacket* pEvent = m_pRoot->Take(10000))
        {
            if (PacketIdOf(pEvent, 0) == DataRequestPacket::DATA_RESPONSE_PACKET)
                return pEvent;
            delete pEvent;
        }
        return nullptr;
    }

    std::filesystem::path m_folder;
    CallerThread* m_pRoot = nullptr;
    ThreadBase* m_pDB = nullptr;
};

BenchDatabase& Database()
{
    static BenchDatabase database;
    return database;
}

// A caller that asks now and then: after each answer it does something else for a while
// (kPause, outside the timed time), while the process's CPU time (proc_cpu_us) runs on.
constexpr std::chrono::microseconds kPause{300};

void PauseOutsideTheTime(benchmark::State& state)
{
    state.PauseTiming();
    std::this_thread::sleep_for(kPause);
    state.ResumeTiming();
}

void TimeThreadRoundTrips(benchmark::State& state, bool bPaced)
{
    BenchDatabase& database = Database();
    // The thread connects when it starts; the first answer shows it is ready and right.
    if (database.AnswerId(1) != "2")
    {
        state.SkipWithError("the database interface thread did not answer with the first row");
        return;
    }
    const BenchTiming::ProcessCpuTime cpu;
    const BenchTiming::ProcessSwitches switches;
    BENCH_COUNTED_LOOP(state);
    for (auto _ : state)
    {
        if (!database.RoundTrip(1))
        {
            state.SkipWithError("an answer did not arrive");
            break;
        }
        if (bPaced)
            PauseOutsideTheTime(state);
    }
    cpu.Report(state, state.iterations());
    switches.Report(state, state.iterations());
    state.SetItemsProcessed(state.iterations());
}

void ThreadRoundTrip(benchmark::State& state)
{
    TimeThreadRoundTrips(state, false);
}
BENCHMARK(ThreadRoundTrip)->UseRealTime();

void ThreadRoundTripNowAndThen(benchmark::State& state)
{
    TimeThreadRoundTrips(state, true);
}
BENCHMARK(ThreadRoundTripNowAndThen)->UseRealTime();

void ThreadPing(benchmark::State& state)
{
    BenchDatabase& database = Database();
    if (!database.Ping())
    {
        state.SkipWithError("the database interface thread did not answer the notification");
        return;
    }
    const BenchTiming::ProcessCpuTime cpu;
    const BenchTiming::ProcessSwitches switches;
    BENCH_COUNTED_LOOP(state);
    for (auto _ : state)
    {
        if (!database.Ping())
        {
            state.SkipWithError("an answer did not arrive");
            break;
        }
    }
    cpu.Report(state, state.iterations());
    switches.Report(state, state.iterations());
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(ThreadPing)->UseRealTime();

// The answer to "docs" for minId 1, made on the manager after the query ran: every row
// fetched as a document and the first one handed to the caller as it came, or (bAsThread)
// as the thread makes it, the first row's document handed on and the rows after it fetched
// as raw text. Null when no first row loaded.
std::unique_ptr<XMLDataWrapper> DirectAnswer(DataPacketManager& manager, bool bAsThread)
{
    if (bAsThread)
    {
        XMLDataWrapper* pRow = nullptr;
        bool bMore = manager.GetNextXMLDATA(pRow, false);
        std::unique_ptr<XMLDataWrapper> pAnswer(pRow);
        if (pAnswer == nullptr || !pAnswer->Loaded())
            return nullptr;
        while (bMore)
        {
            zelkString strRow;
            bMore = manager.GetNextRawDATA(strRow);
            if (strRow.empty())
                break;
        }
        return pAnswer;
    }
    std::unique_ptr<XMLDataWrapper> pFirst;
    for (bool bMore = true; bMore;)
    {
        XMLDataWrapper* pRow = nullptr;
        bMore = manager.GetNextXMLDATA(pRow, false);
        if (pRow == nullptr)
            break;
        if (pFirst == nullptr)
            pFirst.reset(pRow);
        else
            delete pRow;
    }
    return pFirst;
}

void TimeDirect(benchmark::State& state, bool bAsThread)
{
    Database();
    DataPacketManager manager("docs", DBAccessBase::LANE_STORE_DB);
    if (!manager.Valid())
    {
        state.SkipWithError(manager.GetLastError().c_str());
        return;
    }
    const BenchTiming::ProcessCpuTime cpu;
    BENCH_COUNTED_LOOP(state);
    for (auto _ : state)
    {
        manager.SetIntegerParameter("minId", 1);
        bool bRetry = false;
        if (!manager.ExecuteQuery(bRetry))
        {
            state.SkipWithError(manager.GetLastError().c_str());
            break;
        }
        std::unique_ptr<XMLDataWrapper> pAnswer = DirectAnswer(manager, bAsThread);
        if (pAnswer == nullptr)
        {
            state.SkipWithError("the first row did not load");
            break;
        }
        benchmark::DoNotOptimize(pAnswer.get());
    }
    cpu.Report(state, state.iterations());
    state.SetItemsProcessed(state.iterations());
}

void DirectQuery(benchmark::State& state)
{
    TimeDirect(state, false);
}
BENCHMARK(DirectQuery)->UseRealTime();

// The same work as RawOdbcAndParse: one row parsed, the other fetched.
void DirectFirstRowAnswer(benchmark::State& state)
{
    TimeDirect(state, true);
}
BENCHMARK(DirectFirstRowAnswer)->UseRealTime();

// A statement of kQueries on its own ODBC connection to "Lane", prepared once.
class RawStatement
{
public:
    explicit RawStatement(const char* szSQL)
    {
        SQLAllocHandle(SQL_HANDLE_ENV, SQL_NULL_HANDLE, &m_env);
        SQLSetEnvAttr(m_env, SQL_ATTR_ODBC_VERSION, reinterpret_cast<SQLPOINTER>(SQL_OV_ODBC3), 0);
        SQLAllocHandle(SQL_HANDLE_DBC, m_env, &m_dbc);
        const std::string strConnect = std::string("DSN=") + DBAccessBase::LANE_STORE_DB + ";";
        m_bReady = SQL_SUCCEEDED(SQLDriverConnect(m_dbc, nullptr, (SQLCHAR*)strConnect.c_str(), SQL_NTS, nullptr, 0,
                                                  nullptr, SQL_DRIVER_NOPROMPT)) &&
                   SQL_SUCCEEDED(SQLAllocHandle(SQL_HANDLE_STMT, m_dbc, &m_stmt)) &&
                   SQL_SUCCEEDED(SQLPrepare(m_stmt, (SQLCHAR*)szSQL, SQL_NTS)) &&
                   SQL_SUCCEEDED(SQLBindParameter(m_stmt, 1, SQL_PARAM_INPUT, SQL_C_SLONG, SQL_INTEGER, 0, 0, &m_nValue,
                                                  0, nullptr));
    }
    ~RawStatement()
    {
        if (m_stmt != SQL_NULL_HSTMT)
            SQLFreeHandle(SQL_HANDLE_STMT, m_stmt);
        SQLDisconnect(m_dbc);
        SQLFreeHandle(SQL_HANDLE_DBC, m_dbc);
        SQLFreeHandle(SQL_HANDLE_ENV, m_env);
    }
    bool Ready() const { return m_bReady; }

    // Runs the query for the value; the first row's text, empty when none came. nRows
    // receives the number of rows fetched.
    std::string FirstRow(int nValue, int& nRows)
    {
        m_nValue = nValue;
        nRows = 0;
        std::string strFirst;
        if (!SQL_SUCCEEDED(SQLExecute(m_stmt)))
            return strFirst;
        char szText[256];
        SQLLEN nLength = 0;
        for (bool bFirst = true; SQL_SUCCEEDED(SQLFetch(m_stmt)); bFirst = false)
        {
            ++nRows;
            if (SQL_SUCCEEDED(SQLGetData(m_stmt, 1, SQL_C_CHAR, szText, sizeof(szText), &nLength)) && bFirst &&
                nLength > 0)
                strFirst.assign(szText, static_cast<size_t>(nLength));
        }
        SQLCloseCursor(m_stmt);
        return strFirst;
    }

    // Runs the query for the value; every row's text, in order, into rows.
    void AllRows(int nValue, std::vector<std::string>& rows)
    {
        m_nValue = nValue;
        rows.clear();
        if (!SQL_SUCCEEDED(SQLExecute(m_stmt)))
            return;
        char szText[256];
        SQLLEN nLength = 0;
        while (SQL_SUCCEEDED(SQLFetch(m_stmt)))
        {
            if (SQL_SUCCEEDED(SQLGetData(m_stmt, 1, SQL_C_CHAR, szText, sizeof(szText), &nLength)) && nLength > 0)
                rows.emplace_back(szText, static_cast<size_t>(nLength));
        }
        SQLCloseCursor(m_stmt);
    }

private:
    SQLHENV m_env = SQL_NULL_HENV;
    SQLHDBC m_dbc = SQL_NULL_HDBC;
    SQLHSTMT m_stmt = SQL_NULL_HSTMT;
    SQLINTEGER m_nValue = 1;
    bool m_bReady = false;
};

// A parser set as a document wrapper sets its own; the others keep Xerces' defaults.
void SetAsTheWrapperParses(xercesc::XercesDOMParser& parser)
{
    parser.setValidationScheme(xercesc::XercesDOMParser::Val_Auto);
    parser.setDoNamespaces(true);
    parser.setDoSchema(true);
    parser.setCreateEntityReferenceNodes(true);
    parser.setLoadExternalDTD(false);
    parser.setLoadSchema(false);
    parser.setDisableDefaultEntityResolution(true);
}

// nRows 0: the two-row query "docs" for minId 1, counted per query; else "upto" for that
// many rows, counted per row.
void RawOdbcRows(benchmark::State& state, bool bParse, int nRows, bool bAsTheWrapper = false)
{
    Database();
    RawStatement statement(nRows == 0 ? "SELECT xml FROM docs WHERE id > ? ORDER BY id"
                                      : "SELECT xml FROM many WHERE id <= ? ORDER BY id");
    if (!statement.Ready())
    {
        state.SkipWithError("the raw statement could not be prepared");
        return;
    }
    xercesc::XercesDOMParser parser;
    if (bAsTheWrapper)
        SetAsTheWrapperParses(parser);
    const BenchTiming::ProcessCpuTime cpu;
    BENCH_COUNTED_LOOP(state);
    for (auto _ : state)
    {
        int nFetched = 0;
        const std::string strFirst = statement.FirstRow(nRows == 0 ? 1 : nRows, nFetched);
        if (strFirst.empty() || (nRows > 0 && nFetched != nRows))
        {
            state.SkipWithError("not the rows asked for");
            break;
        }
        if (bParse)
        {
            xercesc::MemBufInputSource source(reinterpret_cast<const XMLByte*>(strFirst.data()), strFirst.size(),
                                              "row");
            parser.parse(source);
            benchmark::DoNotOptimize(parser.getDocument());
            parser.resetDocumentPool();
        }
    }
    const int64_t nItems = state.iterations() * (nRows == 0 ? 1 : nRows);
    cpu.Report(state, nItems);
    state.SetItemsProcessed(nItems);
}

void RawOdbc(benchmark::State& state)
{
    RawOdbcRows(state, false, 0);
}
BENCHMARK(RawOdbc)->UseRealTime();

void RawOdbcAndParse(benchmark::State& state)
{
    RawOdbcRows(state, true, 0);
}
BENCHMARK(RawOdbcAndParse)->UseRealTime();

void RawOdbcAndWrapperParse(benchmark::State& state)
{
    RawOdbcRows(state, true, 0, true);
}
BENCHMARK(RawOdbcAndWrapperParse)->UseRealTime();

// ---- Floors ----

const char kDocsSQL[] = "SELECT xml FROM docs WHERE id > ? ORDER BY id";

// One hop of bare parts: a count of posts under a mutex, and a condition. TakeLooking hands
// over as the database thread's own queue does (RequestLook): it looks for the next post
// without the lock and without sleeping for up to 50 µs before it sleeps, while looks pay
// (two empty looks in a row stop the looking; a post taken within twice the look after the
// answer before it starts it again), so the floor's hop never pays a wake-up that the
// thread's avoids.
class BareQueue
{
public:
    void Post()
    {
        {
            std::lock_guard<std::mutex> lock(m_lock);
            ++m_nPosted;
            m_nSeen.store(m_nPosted, std::memory_order_release);
        }
        m_posted.notify_one();
    }
    // Take, after the look.
    bool TakeLooking()
    {
        if (m_bLooking && m_bServed)
        {
            if (LookBriefly())
                m_nEmptyLooks = 0;
            else if (++m_nEmptyLooks >= 2)
                m_bLooking = false;
        }
        const bool bTaken = Take();
        const auto tTaken = std::chrono::steady_clock::now();
        if (!m_bLooking && m_bServed && tTaken - m_tServed <= 2 * kLook)
        {
            m_bLooking = true;
            m_nEmptyLooks = 0;
        }
        return bTaken;
    }
    // The taker answered what it took.
    void Answered()
    {
        m_tServed = std::chrono::steady_clock::now();
        m_bServed = true;
    }
    // False once stopped with nothing left.
    bool Take()
    {
        std::unique_lock<std::mutex> lock(m_lock);
        m_posted.wait(lock, [this] { return m_nPosted > 0 || m_bStopped; });
        return TakeOne();
    }
    // Take(nMilliseconds) after a look of its own, without the adaptive rule: the
    // caller of BarePing, whose answer comes within a look, never pays a wake-up there.
    bool TakeAfterALook(long nMilliseconds)
    {
        LookBriefly();
        return Take(nMilliseconds);
    }
    // False as well when nothing came within nMilliseconds.
    bool Take(long nMilliseconds)
    {
        std::unique_lock<std::mutex> lock(m_lock);
        m_posted.wait_for(lock, std::chrono::milliseconds(nMilliseconds),
                          [this] { return m_nPosted > 0 || m_bStopped; });
        return TakeOne();
    }
    void Stop()
    {
        {
            std::lock_guard<std::mutex> lock(m_lock);
            m_bStopped = true;
        }
        m_posted.notify_all();
    }

private:
    static constexpr std::chrono::microseconds kLook{50};

    bool TakeOne()
    {
        if (m_nPosted == 0)
            return false;
        --m_nPosted;
        m_nSeen.store(m_nPosted, std::memory_order_release);
        return true;
    }
    bool LookBriefly()
    {
        // As the thread's: no look where the process may run on one CPU only.
        const auto seen = [this] { return m_nSeen.load(std::memory_order_acquire) != 0; };
        if (!ThreadEventQueue::SpinningCanPay())
            return seen();
        return BenchTiming::SpinLook(kLook, seen);
    }

    std::mutex m_lock;
    std::condition_variable m_posted;
    long m_nPosted = 0;
    // m_nPosted, for the look without the lock.
    std::atomic<long> m_nSeen{0};
    bool m_bStopped = false;
    // The look's state: the taker's only.
    bool m_bLooking = true;
    bool m_bServed = false;
    int m_nEmptyLooks = 0;
    std::chrono::steady_clock::time_point m_tServed;
};

// Whether strText parses into a document whose root element is "Item".
bool ParsesAsItem(xercesc::XercesDOMParser& parser, const std::string& strText)
{
    xercesc::MemBufInputSource source(reinterpret_cast<const XMLByte*>(strText.data()), strText.size(), "row");
    parser.parse(source);
    xercesc::DOMDocument* pDocument = parser.getDocument();
    const xercesc::DOMElement* pRoot = pDocument != nullptr ? pDocument->getDocumentElement() : nullptr;
    const bool bItem = pRoot != nullptr && std::u16string_view(pRoot->getTagName()) == u"Item";
    parser.resetDocumentPool();
    return bItem;
}

// bHandOver: the parsed document goes to the benchmark thread, which releases it, as an
// answer's document goes to its caller; otherwise the worker keeps it for its next parse.
// bPaced: the caller asks now and then, as ThreadRoundTripNowAndThen does.
// bAsTheWrapper: the parser set as a document wrapper's, as the thread parses its answer's row.
void TimeParseAndHops(benchmark::State& state, bool bHandOver, bool bPaced = false, bool bAsTheWrapper = false)
{
    Database();
    RawStatement statement(kDocsSQL);
    if (!statement.Ready())
    {
        state.SkipWithError("the raw statement could not be prepared");
        return;
    }
    BareQueue toWorker;
    BareQueue toBench;
    // Written by the worker before its post, read after the answer.
    bool bAnswered = true;
    xercesc::DOMDocument* pHandedOver = nullptr;
    std::thread worker([&] {
        xercesc::XercesDOMParser parser;
        if (bAsTheWrapper)
            SetAsTheWrapperParses(parser);
        while (toWorker.TakeLooking())
        {
            int nRows = 0;
            const std::string strFirst = statement.FirstRow(1, nRows);
            if (bHandOver)
            {
                xercesc::MemBufInputSource source(reinterpret_cast<const XMLByte*>(strFirst.data()), strFirst.size(),
                                                  "row");
                parser.parse(source);
                pHandedOver = parser.adoptDocument();
                bAnswered = pHandedOver != nullptr && pHandedOver->getDocumentElement() != nullptr && nRows == 2;
            }
            else
                bAnswered = ParsesAsItem(parser, strFirst) && nRows == 2;
            toWorker.Answered();
            toBench.Post();
        }
    });
    const BenchTiming::ProcessCpuTime cpu;
    const BenchTiming::ProcessSwitches switches;
    BENCH_COUNTED_LOOP(state);
    for (auto _ : state)
    {
        toWorker.Post();
        if (!toBench.Take(10000))
        {
            // The worker is stuck in the query or the parse and cannot be joined.
            std::fprintf(stderr, "FAILED %s: the worker did not answer within 10 s\n",
                         bAsTheWrapper ? "RawOdbcWrapperParseHandedOverAndHops"
                         : bHandOver   ? "RawOdbcParseAndHopsHandingOver"
                                       : "RawOdbcParseAndHops");
            std::_Exit(1);
        }
        if (pHandedOver != nullptr)
        {
            pHandedOver->release();
            pHandedOver = nullptr;
        }
        if (!bAnswered)
        {
            state.SkipWithError("not the rows asked for");
            break;
        }
        if (bPaced)
            PauseOutsideTheTime(state);
    }
    cpu.Report(state, state.iterations());
    switches.Report(state, state.iterations());
    state.SetItemsProcessed(state.iterations());
    toWorker.Stop();
    worker.join();
}

void BarePing(benchmark::State& state)
{
    BareQueue toWorker;
    BareQueue toBench;
    std::thread worker([&] {
        while (toWorker.TakeLooking())
        {
            toWorker.Answered();
            toBench.Post();
        }
    });
    const BenchTiming::ProcessCpuTime cpu;
    const BenchTiming::ProcessSwitches switches;
    BENCH_COUNTED_LOOP(state);
    for (auto _ : state)
    {
        toWorker.Post();
        if (!toBench.TakeAfterALook(10000))
        {
            std::fprintf(stderr, "FAILED BarePing: the worker did not answer within 10 s\n");
            std::_Exit(1);
        }
    }
    cpu.Report(state, state.iterations());
    switches.Report(state, state.iterations());
    state.SetItemsProcessed(state.iterations());
    toWorker.Stop();
    worker.join();
}
BENCHMARK(BarePing)->UseRealTime();

void RawOdbcParseAndHops(benchmark::State& state)
{
    TimeParseAndHops(state, false);
}
BENCHMARK(RawOdbcParseAndHops)->UseRealTime();

void RawOdbcParseAndHopsHandingOver(benchmark::State& state)
{
    TimeParseAndHops(state, true);
}
BENCHMARK(RawOdbcParseAndHopsHandingOver)->UseRealTime();

void RawOdbcParseAndHopsNowAndThen(benchmark::State& state)
{
    TimeParseAndHops(state, false, true);
}
BENCHMARK(RawOdbcParseAndHopsNowAndThen)->UseRealTime();

// The round trip's own work in bare parts: the first row parsed as the thread parses it (the
// wrapper's settings), handed to the caller and released there, back to back and paced.
void RawOdbcWrapperParseHandedOverAndHops(benchmark::State& state)
{
    TimeParseAndHops(state, true, false, true);
}
BENCHMARK(RawOdbcWrapperParseHandedOverAndHops)->UseRealTime();

void RawOdbcWrapperParseHandedOverAndHopsNowAndThen(benchmark::State& state)
{
    TimeParseAndHops(state, true, true, true);
}
BENCHMARK(RawOdbcWrapperParseHandedOverAndHopsNowAndThen)->UseRealTime();

// bCopy: the first row's document copied into a new one, the answer, and both rows' let go;
// otherwise the first row's document is the answer itself, handed over as DirectQuery hands
// its first row, and let go as the caller lets an answer go.
void TimeTwoParses(benchmark::State& state, bool bAsTheWrapper, bool bCopy)
{
    Database();
    RawStatement statement(kDocsSQL);
    if (!statement.Ready())
    {
        state.SkipWithError("the raw statement could not be prepared");
        return;
    }
    xercesc::XercesDOMParser parser;
    if (bAsTheWrapper)
        SetAsTheWrapperParses(parser);
    xercesc::DOMImplementation* pImplementation = xercesc::DOMImplementation::getImplementation();
    std::vector<std::string> rows;
    std::vector<xercesc::DOMDocument*> documents;
    const BenchTiming::ProcessCpuTime cpu;
    BENCH_COUNTED_LOOP(state);
    for (auto _ : state)
    {
        statement.AllRows(1, rows);
        for (const std::string& strRow : rows)
        {
            xercesc::MemBufInputSource source(reinterpret_cast<const XMLByte*>(strRow.data()), strRow.size(), "row");
            parser.parse(source);
            documents.push_back(parser.adoptDocument());
        }
        xercesc::DOMDocument* pAnswer = nullptr;
        if (rows.size() == 2 && documents[0] != nullptr && documents[0]->getDocumentElement() != nullptr)
        {
            if (bCopy)
            {
                pAnswer = pImplementation->createDocument();
                pAnswer->appendChild(pAnswer->importNode(documents[0]->getDocumentElement(), true));
            }
            else
                std::swap(pAnswer, documents[0]);
        }
        benchmark::DoNotOptimize(pAnswer);
        for (xercesc::DOMDocument* pDocument : documents)
            if (pDocument != nullptr)
                pDocument->release();
        documents.clear();
        if (pAnswer == nullptr)
        {
            state.SkipWithError("not the rows asked for");
            break;
        }
        pAnswer->release();
    }
    cpu.Report(state, state.iterations());
    state.SetItemsProcessed(state.iterations());
}

void RawOdbcTwoParsesAndCopy(benchmark::State& state)
{
    TimeTwoParses(state, false, true);
}
BENCHMARK(RawOdbcTwoParsesAndCopy)->UseRealTime();

void RawOdbcTwoWrapperParsesAndCopy(benchmark::State& state)
{
    TimeTwoParses(state, true, true);
}
BENCHMARK(RawOdbcTwoWrapperParsesAndCopy)->UseRealTime();

// DirectQuery's own work in bare parts: both rows parsed as the wrapper parses, the first
// handed over.
void RawOdbcTwoWrapperParsesHandingOver(benchmark::State& state)
{
    TimeTwoParses(state, true, false);
}
BENCHMARK(RawOdbcTwoWrapperParsesHandingOver)->UseRealTime();

// ---- One row's document ----

// The row text "docs" answers first.
const char kRowText[] = "<Item><Id>2</Id></Item>";

// A row's document as the manager makes it (GetNextXMLDATA): a wrapper from the factory
// loaded from the row's bytes, let go once read.
void RowDocument(benchmark::State& state)
{
    std::string strRow = kRowText;
    ThesselFactory* pFactory = ThesselFactory::GetThesselFactory();
    const BenchTiming::ProcessCpuTime cpu;
    BENCH_COUNTED_LOOP(state);
    for (auto _ : state)
    {
        std::unique_ptr<XMLDataWrapper> pRow(pFactory->GetNewXMLDataWrapper(false, ""));
        if (pRow == nullptr ||
            !pRow->LoadFromXML(reinterpret_cast<unsigned char*>(&strRow[0]), static_cast<int>(strRow.size())))
        {
            state.SkipWithError("the row did not load");
            break;
        }
    }
    cpu.Report(state, state.iterations());
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(RowDocument)->UseRealTime();

// Its floor: one parser, reused for every parse of the same bytes, with Xerces' defaults
// (RowParseReused) or set as the wrapper's (RowWrapperParseReused).
void TimeRowParse(benchmark::State& state, bool bAsTheWrapper)
{
    xercesc::XercesDOMParser parser;
    if (bAsTheWrapper)
        SetAsTheWrapperParses(parser);
    const std::string strRow = kRowText;
    const BenchTiming::ProcessCpuTime cpu;
    BENCH_COUNTED_LOOP(state);
    for (auto _ : state)
    {
        if (!ParsesAsItem(parser, strRow))
        {
            state.SkipWithError("the row did not parse");
            break;
        }
    }
    cpu.Report(state, state.iterations());
    state.SetItemsProcessed(state.iterations());
}

void RowParseReused(benchmark::State& state)
{
    TimeRowParse(state, false);
}
BENCHMARK(RowParseReused)->UseRealTime();

void RowWrapperParseReused(benchmark::State& state)
{
    TimeRowParse(state, true);
}
BENCHMARK(RowWrapperParseReused)->UseRealTime();

// ---- Many rows ----

// The round trips of a query of state.range(0) rows through the thread, once bAnswered
// said its first answer is right.
void TimeThreadRows(benchmark::State& state, const char* szQuery, bool bAnswered)
{
    const int nRows = static_cast<int>(state.range(0));
    if (!bAnswered)
    {
        state.SkipWithError("the database interface thread did not answer as it should");
        return;
    }
    BenchDatabase& database = Database();
    const BenchTiming::ProcessCpuTime cpu;
    const BenchTiming::ProcessSwitches switches;
    BENCH_COUNTED_LOOP(state);
    for (auto _ : state)
    {
        if (!database.RoundTrip(nRows, szQuery, "maxId"))
        {
            state.SkipWithError("an answer did not arrive");
            break;
        }
    }
    cpu.Report(state, state.iterations() * nRows);
    switches.Report(state, state.iterations());
    state.SetItemsProcessed(state.iterations() * nRows);
}

void ThreadRowsFirstParsed(benchmark::State& state)
{
    // The answer is the first row.
    TimeThreadRows(state, "upto", Database().AnswerId(static_cast<int>(state.range(0)), "upto", "maxId") == "1");
}
BENCHMARK(ThreadRowsFirstParsed)->Arg(1000)->Arg(4000)->UseRealTime();

// The thread's answer built from every row: a result processor reads each row's document.
void ThreadRowsEveryRowRead(benchmark::State& state)
{
    const int nRows = static_cast<int>(state.range(0));
    // The answer lists every row's id, 1 to nRows.
    const std::string strIds = Database().AnswerId(nRows, "uptoEveryRow", "maxId", "/Rows/Ids");
    const std::string strLast = "," + std::to_string(nRows);
    TimeThreadRows(state, "uptoEveryRow",
                   strIds.rfind("1,", 0) == 0 && strIds.size() >= strLast.size() &&
                       strIds.compare(strIds.size() - strLast.size(), strLast.size(), strLast) == 0);
}
BENCHMARK(ThreadRowsEveryRowRead)->Arg(1000)->Arg(4000)->UseRealTime();

// As DirectQuery: every row fetched as a document, the first one kept.
void DirectRows(benchmark::State& state)
{
    Database();
    const int nRows = static_cast<int>(state.range(0));
    DataPacketManager manager("upto", DBAccessBase::LANE_STORE_DB);
    if (!manager.Valid())
    {
        state.SkipWithError(manager.GetLastError().c_str());
        return;
    }
    const BenchTiming::ProcessCpuTime cpu;
    BENCH_COUNTED_LOOP(state);
    for (auto _ : state)
    {
        manager.SetIntegerParameter("maxId", nRows);
        bool bRetry = false;
        if (!manager.ExecuteQuery(bRetry))
        {
            state.SkipWithError(manager.GetLastError().c_str());
            break;
        }
        std::unique_ptr<XMLDataWrapper> pFirst;
        int nFetched = 0;
        for (bool bMore = true; bMore;)
        {
            XMLDataWrapper* pRow = nullptr;
            bMore = manager.GetNextXMLDATA(pRow, false);
            if (pRow == nullptr)
                break;
            ++nFetched;
            if (pFirst == nullptr)
                pFirst.reset(pRow);
            else
                delete pRow;
        }
        if (nFetched != nRows)
        {
            state.SkipWithError("not the rows asked for");
            break;
        }
    }
    cpu.Report(state, state.iterations() * nRows);
    state.SetItemsProcessed(state.iterations() * nRows);
}
BENCHMARK(DirectRows)->Arg(1000)->Arg(4000)->UseRealTime();

void RawRows(benchmark::State& state)
{
    RawOdbcRows(state, true, static_cast<int>(state.range(0)));
}
BENCHMARK(RawRows)->Arg(1000)->Arg(4000)->UseRealTime();

// The database interface thread's object run standalone on the calling thread, connected.
std::unique_ptr<DBInterfaceThread> StandaloneThreadObject()
{
    Database();
    std::unique_ptr<DBInterfaceThread> pDB(static_cast<DBInterfaceThread*>(CreateNewDBInterfaceThread()));
    pDB->SetUniqueName("Bench-DBInterfaceRef");
    pDB->SetInitializeString("DBThread");
    pDB->SetStandaloneOperation(true);
    pDB->Initialize();
    pDB->InitializeDBConnection(false);
    return pDB;
}

// The thread's object standalone: the answer to "docs" for minId 1 as the thread builds it
// for a request, on the benchmark thread.
void StandaloneAnswer(benchmark::State& state)
{
    const std::unique_ptr<DBInterfaceThread> pDB = StandaloneThreadObject();
    ParameterList parameters;
    parameters.Add(1, "minId");
    const BenchTiming::ProcessCpuTime cpu;
    BENCH_COUNTED_LOOP(state);
    for (auto _ : state)
    {
        XMLDataWrapper* pResult = nullptr;
        ParameterList extra;
        ParameterList outputs;
        const bool bRan = pDB->ExecuteDBQuery("b1", "docs", &parameters, &extra, nullptr, pResult, &outputs, "");
        std::unique_ptr<XMLDataWrapper> pAnswer(pResult);
        if (!bRan || pAnswer == nullptr || !pAnswer->Loaded())
        {
            state.SkipWithError("the answer did not load");
            break;
        }
    }
    cpu.Report(state, state.iterations());
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(StandaloneAnswer)->UseRealTime();

// The heap's bytes in use (small blocks and mapped ones), as glibc's allocator counts them.
size_t HeapInUse()
{
    const struct mallinfo2 info = mallinfo2();
    return info.uordblks + info.hblkhd;
}

// The thread's object standalone, every row collected as a document into the result list.
// "held_kb_per_row": what the list holds on the heap a row, its documents alive, measured
// before the timed runs with no free document support pooled (each row's support is then
// made for it, as for a list longer than any before); "us_per_row", the time a row, which
// should not grow with the rows (4,000 against 10).
void StandaloneRows(benchmark::State& state)
{
    const int nRows = static_cast<int>(state.range(0));
    const std::unique_ptr<DBInterfaceThread> pDB = StandaloneThreadObject();
    ParameterList parameters;
    parameters.Add(nRows, "maxId");
    {
        XMLDataWrapper::GetDocumentManager()->ClearDocumentInterfaces(false, false);
        const size_t nBefore = HeapInUse();
        ParameterList rows;
        ParameterList* pList = &rows;
        ParameterList ran;
        if (!pDB->InternalExecuteQuery("b1", "upto", &parameters, nullptr, pList, &ran, "") ||
            rows.size() != static_cast<unsigned int>(nRows))
        {
            state.SkipWithError("not the rows asked for");
            return;
        }
        const size_t nHeld = HeapInUse();
        state.counters["held_kb_per_row"] =
            nHeld > nBefore ? static_cast<double>(nHeld - nBefore) / 1024.0 / static_cast<double>(nRows) : 0.0;
    }
    const BenchTiming::ProcessCpuTime cpu;
    BENCH_COUNTED_LOOP(state);
    for (auto _ : state)
    {
        std::unique_ptr<ParameterList> pRows(new ParameterList());
        ParameterList* pList = pRows.get();
        ParameterList ran;
        if (!pDB->InternalExecuteQuery("b1", "upto", &parameters, nullptr, pList, &ran, "") ||
            pList->size() != static_cast<unsigned int>(nRows))
        {
            state.SkipWithError("not the rows asked for");
            break;
        }
    }
    cpu.Report(state, state.iterations() * nRows);
    state.SetItemsProcessed(state.iterations() * nRows);
    state.counters["us_per_row"] = benchmark::Counter(static_cast<double>(nRows) * 1e-6,
                                                      benchmark::Counter::kIsIterationInvariantRate |
                                                          benchmark::Counter::kInvert);
}
BENCHMARK(StandaloneRows)->Arg(10)->Arg(1000)->Arg(4000)->UseRealTime();

} // namespace

int main(int argc, char** argv)
{
    BenchRun::Initialize(&argc, argv);
    ZelkQuor::LibraryLoaderPool::Initialize();
    XMLDataWrapper::InitializeXMLEngine();
    CaptureSupport::SetEnableNormalCapture(false);
    CaptureSupport::SetEnableDebugCapture(false);

    // A goal is held against the floor that does the path's own work up to the same instant.
    const int nExit = BenchRun::RunAndReport({{"ThreadRoundTrip/real_time", "RawOdbcAndParse/real_time", ""},
                                              {"ThreadRoundTrip/real_time", "RawOdbc/real_time", ""},
                                              {"DirectQuery/real_time", "RawOdbcAndParse/real_time", ""},
                                              {"DirectFirstRowAnswer/real_time", "RawOdbcAndParse/real_time", ""},
                                              {"ThreadRoundTrip/real_time", "RawOdbcAndParse/real_time", "proc_cpu_us"},
                                              // Each shape against its floor of bare parts, and the floor
                                              // against raw + one parse. The round trip's goals: against
                                              // the two hops with its own parse handed over, in wall time
                                              // and in CPU, which the thread's look before it sleeps
                                              // spends (asked now and then, the look is not made).
                                              {"ThreadRoundTrip/real_time", "RawOdbcWrapperParseHandedOverAndHops/real_time", "", "", 1.3},
                                              {"ThreadRoundTrip/real_time", "RawOdbcWrapperParseHandedOverAndHops/real_time", "proc_cpu_us", "", 1.3},
                                              {"ThreadRoundTripNowAndThen/real_time", "RawOdbcWrapperParseHandedOverAndHopsNowAndThen/real_time", "proc_cpu_us", "", 1.3},
                                              {"ThreadRoundTripNowAndThen/real_time", "RawOdbcWrapperParseHandedOverAndHopsNowAndThen/real_time", ""},
                                              {"ThreadRoundTrip/real_time", "RawOdbcParseAndHops/real_time", ""},
                                              {"ThreadRoundTrip/real_time", "RawOdbcParseAndHops/real_time", "proc_cpu_us"},
                                              {"ThreadRoundTripNowAndThen/real_time", "RawOdbcParseAndHopsNowAndThen/real_time", "proc_cpu_us"},
                                              {"RawOdbcWrapperParseHandedOverAndHops/real_time", "RawOdbcParseAndHops/real_time", ""},
                                              {"RawOdbcParseAndHops/real_time", "RawOdbcAndParse/real_time", ""},
                                              // Its parts: the hops alone, and the answer's work without them.
                                              {"ThreadPing/real_time", "BarePing/real_time", ""},
                                              {"StandaloneAnswer/real_time", "DirectFirstRowAnswer/real_time", ""},
                                              // The answer's document made on one thread and released on the other.
                                              {"ThreadRoundTrip/real_time", "RawOdbcParseAndHopsHandingOver/real_time", ""},
                                              {"RawOdbcParseAndHopsHandingOver/real_time", "RawOdbcParseAndHops/real_time", ""},
                                              {"DirectQuery/real_time", "RawOdbcTwoParsesAndCopy/real_time", ""},
                                              {"RawOdbcTwoParsesAndCopy/real_time", "RawOdbcAndParse/real_time", ""},
                                              // The same with the wrapper's parser settings.
                                              {"DirectQuery/real_time", "RawOdbcTwoWrapperParsesHandingOver/real_time", "", "", 1.1},
                                              {"DirectQuery/real_time", "RawOdbcTwoWrapperParsesAndCopy/real_time", ""},
                                              {"RawOdbcTwoWrapperParsesAndCopy/real_time", "RawOdbcAndParse/real_time", ""},
                                              {"DirectFirstRowAnswer/real_time", "RawOdbcAndWrapperParse/real_time", ""},
                                              {"RawOdbcAndWrapperParse/real_time", "RawOdbcAndParse/real_time", ""},
                                              // A row's document against a reused parser's parse of its bytes.
                                              {"RowDocument/real_time", "RowWrapperParseReused/real_time", "", "", 1.5},
                                              {"RowDocument/real_time", "RowParseReused/real_time", ""},
                                              // Per row: the thread against the direct path and the raw one.
                                              {"ThreadRowsFirstParsed/1000/real_time", "DirectRows/1000/real_time", ""},
                                              {"ThreadRowsFirstParsed/1000/real_time", "RawRows/1000/real_time", ""},
                                              {"ThreadRowsFirstParsed/4000/real_time", "DirectRows/4000/real_time", ""},
                                              {"ThreadRowsEveryRowRead/1000/real_time", "DirectRows/1000/real_time", ""},
                                              {"ThreadRowsEveryRowRead/4000/real_time", "ThreadRowsEveryRowRead/1000/real_time", ""},
                                              // Linear in the rows: four times the rows, four times the time
                                              // (a first-row answer less: only the driver's run of the
                                              // statement grows with its rows).
                                              {"ThreadRowsFirstParsed/4000/real_time", "ThreadRowsFirstParsed/1000/real_time", ""},
                                              {"DirectRows/4000/real_time", "DirectRows/1000/real_time", ""},
                                              {"StandaloneRows/4000/real_time", "StandaloneRows/1000/real_time", ""},
                                              // A row's cost and what a held row keeps, from 10 rows to 4,000.
                                              {"StandaloneRows/4000/real_time", "StandaloneRows/10/real_time", "us_per_row", "", 1.2},
                                              {"StandaloneRows/4000/real_time", "StandaloneRows/10/real_time", "proc_cpu_us"},
                                              {"StandaloneRows/4000/real_time", "StandaloneRows/10/real_time", "held_kb_per_row"}});
    benchmark::Shutdown();
    return nExit;
}
