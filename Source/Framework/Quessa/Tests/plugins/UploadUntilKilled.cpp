// A lane that is killed while its fresh load's upload has not committed, for the cache
// tests: with the data source "Lane" the test defined (its ini files named by ODBCINI and
// ODBCSYSINI), it serves the query document argv[1] and the state table argv[2] (as
// "CacheTable"), holds a read of the database on a connection of its own, so that the
// upload cannot commit, loads the table fresh under the cache identifier "LaneClient", says
// "loaded" on its standard output (after any trace lines) and waits to be killed. Exits 1, saying why, when the
// load does not come so far.
#include <unistd.h>

#include <cstdio>
#include <map>
#include <string>

#include "CaptureSupport.h"
#include "DataPacketManager.h"
#include "FrameworkLoader.h"
#include "LaneDataSource.h"
#include "StateProcessingEngine.h"
#include "StructuralConfigLoader.h"
#include "TextConfigLoader.h"
#include "XMLDataWrapper.h"
#include "FactoryBase.h"

int main(int argc, char** argv)
{
    if (argc != 3)
    {
        std::fprintf(stderr, "usage: UploadUntilKilled <query document> <state table>\n");
        return 1;
    }
    ZelkQuor::LibraryLoaderPool::Initialize();
    XMLDataWrapper::InitializeXMLEngine();
    CaptureSupport::SetEnableNormalCapture(false);
    CaptureSupport::SetEnableDebugCapture(false);
    FrameworkLoader::EnableDBSupport(true);
    StructuralConfigLoader::SetConfigLoader(new TextConfigLoader(std::map<std::string, std::string>{
        {"DBConfig", LaneDataSource::ReadText(argv[1])},
        {"CacheTable", LaneDataSource::ReadText(argv[2])},
        {"CaptureConfig", "<CaptureConfig><Files/><Rules/></CaptureConfig>"}}));
    // A reader keeps the commit back: it needs the database to itself.
    DataPacketManager reading("TestTableReloadRequired", DBAccessBase::LANE_STORE_DB);
    bool bRetry = false;
    if (!reading.BeginTransaction() || !reading.ExecuteQuery(bRetry))
    {
        std::fprintf(stderr, "UploadUntilKilled: no read of the database: %s\n", reading.GetLastError().c_str());
        return 1;
    }
    // Never deleted: the process ends killed.
    StateProcessingEngine* pEngine = new StateProcessingEngine(nullptr, "Lane", "CacheEngine");
    if (!pEngine->LoadTables("CacheTable", "LaneClient", true))
    {
        std::fprintf(stderr, "UploadUntilKilled: the table did not load\n");
        return 1;
    }
    std::printf("loaded\n");
    std::fflush(stdout);
    for (;;)
        pause();
}
