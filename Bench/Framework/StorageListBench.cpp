// Storage lists: an XPath search against a text search over the 1000 XML entries of an
// in-memory list (the match is the last entry in key order, so every entry is tested), and
// one entry edit (read, change, write back) on a database list against the same edit on an
// in-memory list. The database list runs on SQLite through ODBC, in a temporary data source
// "Lane", with the queries, interface configuration and table shipped in Config/Lane.
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <memory>
#include <sstream>
#include <string>

#include <benchmark/benchmark.h>

#include "BenchInstructions.h"

#include "BenchRun.h"

#include "ActiveStorageList.h"
#include "ConfigTracker.h"
#include "DBAccessBase.h"
#include "DBStorageList.h"
#include "FactoryBase.h"
#include "SqliteOdbcDriver.h"
#include "StructuralConfigLoader.h"
#include "TextConfigLoader.h"
#include "ThesselFactory.h"
#include "XMLDataWrapper.h"

namespace
{

namespace fs = std::filesystem;

constexpr int kSearchEntries = 1000;
constexpr int kDatabaseEntries = 100;

std::string ReadFile(const fs::path& path)
{
    std::ifstream in(path);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

void WriteFile(const fs::path& path, const std::string& strText)
{
    std::ofstream out(path);
    out << strText;
}

std::string Key(int i)
{
    char szKey[16];
    std::snprintf(szKey, sizeof(szKey), "k%04d", i);
    return szKey;
}

std::unique_ptr<XMLDataWrapper> Item(int i)
{
    const std::string strXML = "<Item><Id>" + std::to_string(i) + "</Id><Name>item " + Key(i) + "</Name></Item>";
    return std::unique_ptr<XMLDataWrapper>(
        ThesselFactory::GetThesselFactory()->GetNewXMLDataWrapper(strXML.c_str(), false));
}

void Fill(StorageListBase* pList, int nEntries)
{
    for (int i = 0; i < nEntries; ++i)
    {
        std::unique_ptr<XMLDataWrapper> pItem = Item(i);
        pList->SetXMLValue(Key(i).c_str(), pItem.get(), "");
    }
}

// The XML engine, the configuration, the data source and the lists, for the whole program.
struct Environment
{
    Environment()
    {
        ZelkQuor::LibraryLoaderPool::Initialize();
        XMLDataWrapper::InitializeXMLEngine();
        char szFolder[] = "/tmp/storage-list-bench-XXXXXX";
        if (mkdtemp(szFolder) != nullptr)
            folder = szFolder;
        const fs::path config(LANE_CONFIG_DIR);
        StructuralConfigLoader::SetConfigLoader(new TextConfigLoader(std::map<std::string, std::string>{
            {"DBConfig", ReadFile(config / "DBConfig.xml")},
            {"DBStorageListConfig", ReadFile(config / "DBStorageListConfig.xml")}}));
        WriteFile(folder / "odbcinst.ini", "[LaneSQLite3]\nDriver=" + FindSqliteOdbcDriver() + "\n");
        WriteFile(folder / "odbc.ini", "[" + std::string(DBAccessBase::LANE_STORE_DB) +
                                           "]\nDriver=LaneSQLite3\nDatabase=" + (folder / "lane.db").string() +
                                           "\nTimeout=5000\n");
        setenv("ODBCSYSINI", folder.c_str(), 1);
        setenv("ODBCINI", (folder / "odbc.ini").c_str(), 1);
        {
            // The script holds one statement after its comment lines.
            std::istringstream lines(ReadFile(config / "StorageList.sql"));
            std::string strStatement;
            for (std::string strLine; std::getline(lines, strLine);)
                if (strLine.rfind("--", 0) != 0)
                    strStatement += strLine + "\n";
            DBAccessBase db;
            db.OpenConnection(DBAccessBase::LANE_STORE_DB, "", "");
            db.PrepareStatement(strStatement.c_str());
            db.Execute();
        }

        pSearched.reset(new ActiveStorageList("Searched"));
        Fill(pSearched.get(), kSearchEntries);
        pActive.reset(new ActiveStorageList("Edited"));
        Fill(pActive.get(), kDatabaseEntries);
        pDatabase.reset(new DBStorageList("Edited"));
        pDatabase->SetUniqueName("Edited");
        if (pDatabase->Initialize("Bench"))
            Fill(pDatabase.get(), kDatabaseEntries);
    }

    ~Environment()
    {
        pDatabase.reset();
        pActive.reset();
        pSearched.reset();
        ConfigTracker::ReleaseConfigTracker();
        StructuralConfigLoader::ReleaseStaticPointers();
        XMLDataWrapper::UnloadSchemaTemplates();
        XMLDataWrapper::UnloadDocumentManager();
        XMLDataWrapper::TerminateXMLEngine();
        ZelkQuor::LibraryLoaderPool::Free();
        std::error_code error;
        fs::remove_all(folder, error);
    }

    fs::path folder;
    std::unique_ptr<StorageListBase> pSearched;
    std::unique_ptr<StorageListBase> pActive;
    std::unique_ptr<StorageListBase> pDatabase;
};

Environment* g_pEnvironment = nullptr;

void Search(benchmark::State& state, const char* szKey, const std::string& strQuery)
{
    StorageListBase* pList = g_pEnvironment->pSearched.get();
    BENCH_COUNTED_LOOP(state);
    for (auto _ : state)
    {
        std::unique_ptr<XMLDataWrapper> pFound(pList->GetXMLValue(szKey, strQuery.c_str(), true));
        if (pFound == nullptr)
            state.SkipWithError("nothing found");
        benchmark::DoNotOptimize(pFound.get());
    }
}

void BM_ActiveListXPathSearch(benchmark::State& state)
{
    Search(state, "~XPATH_SEARCH", "/Item[Id='" + std::to_string(kSearchEntries - 1) + "']");
}

void BM_ActiveListTextSearch(benchmark::State& state)
{
    Search(state, "~TEXT_SEARCH", "item " + Key(kSearchEntries - 1));
}

void Edit(benchmark::State& state, StorageListBase* pList)
{
    int nValue = 0;
    const std::string strKey = Key(kDatabaseEntries / 2);
    BENCH_COUNTED_LOOP(state);
    for (auto _ : state)
    {
        if (!pList->SetXMLContentStr(strKey.c_str(), "//Item/Name", std::to_string(++nValue).c_str()))
            state.SkipWithError("edit failed");
    }
}

void BM_ActiveListEntryEdit(benchmark::State& state)
{
    Edit(state, g_pEnvironment->pActive.get());
}

void BM_DBListEntryEdit(benchmark::State& state)
{
    Edit(state, g_pEnvironment->pDatabase.get());
}

} // namespace

BENCHMARK(BM_ActiveListXPathSearch)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_ActiveListTextSearch)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_ActiveListEntryEdit)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_DBListEntryEdit)->Unit(benchmark::kMicrosecond);

int main(int argc, char** argv)
{
    Environment environment;
    g_pEnvironment = &environment;
    BenchRun::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;
    const int nExit = BenchRun::RunAndReport({{"BM_ActiveListXPathSearch", "BM_ActiveListTextSearch", ""}, {"BM_DBListEntryEdit", "BM_ActiveListEntryEdit", ""}});
    benchmark::Shutdown();
    return nExit;
}
