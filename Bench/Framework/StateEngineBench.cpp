// The state engine's event-to-action latency and throughput:
// - EventToAction: a packet posted from the benchmark thread to a client started through
//   the thread load tree; its action calls the recording worker, which signals back. The
//   median and 99th centile of the round trip are reported as counters;
// - DirectCall and InvokeMethodByName: the same worker method called directly, and by name
//   through InvokeMethod, as the baselines of one call;
// - EventsPerSecond: events whose pass runs 1, 10 or 50 action items, one posted after the
//   other's pass; TransitionsPerSecond: events that run one item and change state, and the
//   entered state's "Auto" item (two per iteration, there and back, so the client is in its
//   first state after each); EventBurst:
//   200 events of one item posted at once, until the last pass; BareThreadWithMapLookup and
//   BareThreadBurst: their bare sides, a plain thread that looks the event up in a map and
//   calls the worker's method as many times as the event's pass has items;
//   BareThreadBurstWithPackets: the burst's bare side with an event packet an event;
//   BareThreadBurstWithLookups: that bare side making, for each event, the look-ups by name
//   of an engine pass over the client's own documents and calling the worker by name through
//   the client (the floor of the engine's shape, see NamedLookups); the
//   burst and the bare threads also report "cpu_us", the CPU time of the whole process per
//   iteration (posting and processing), which other work on a shared machine does not stretch as
//   it stretches the wall time: run them pinned to one core (taskset -c N), with repetitions
//   interleaved (--benchmark_enable_random_interleaving=true), so that a change of the
//   machine's load falls on both sides of the ratio, and compare their medians;
// - FilteredEventToAction: EventToAction for a packet whose trigger the trigger filter
//   finds in the third of three tests, after property and XPath tests, against the
//   packet id taken as it is in EventToAction.
// - the database cache of state actions, on the engine alone: FreshLoad reads a table of
//   ten states from configuration and stores every item into the cache, against
//   CachedRebuild, which rebuilds the same table from the cache; FirstUseFetch fills one
//   cached list of five items from the database, as the engine does on its first use;
//   FirstEventFloor is the floor of FirstEventAfterStart's fresh load (its table text parsed,
//   its item rows written by bare ODBC in one transaction), FirstEventFloorSax the same
//   rows made in one SAX pass over the text, and FirstEventFloorSqliteC that pass with the
//   rows written through SQLite's own C interface in one transaction, to the same file, their
//   texts those the engine's cache stores (FirstEventToCommit checks that it stored them); it
//   is printed against all three. The engine writes its rows after the first event, on a
//   thread of its own: FirstEventFloorPlan is the SAX pass alone (the rows planned, not
//   written), the floor of what comes before the first event, and FirstEventToCommit times
//   the start on to the load's rows committed, against FirstEventFloorSqliteC. The client
//   loads on its own new thread, which the scheduler may place on another core than the
//   caller's: FirstEventFloorPlanOnThread and FirstEventFloorSqliteCOnThread run the same
//   floors on a thread started for each iteration, and each goal is printed against both.
//   A large table is parsed ahead of its read on a thread of its own where more than one
//   core may run the read: FirstEventFloorPlanAhead is FirstEventFloorPlan's pass split so,
//   printed beside it.
//   With BENCH_THREAD_SAMPLES naming a file, the first event and its floors write where each
//   iteration's threads ran and for how long (see ThreadSamples).
//   The data source "Lane" (a SQLite file of a temporary folder, with the lane's queries)
//   is defined before anything connects, as the driver manager reads it once, and the
//   cache's schema is created in it before the client starts, so the client runs with a
//   working cache, as on a lane. A capture configuration without rules is served, so that
//   capture calls take their normal path; normal and debug capture are off. An option store
//   with the client's view "SystemStateOptions" (its traces off) is in place. Rates are measured on the wall clock: the work
//   runs on the client's thread, not the benchmark's. A pass whose calls do not all come
//   within 10 s stops its benchmark with an error (and the program ends non-zero). The
//   recording log wakes its waiter once, when the awaited count of calls is reached, on
//   both sides alike, so that a burst is not timed with a wake-up per call.
#include <algorithm>
#include <chrono>
#include <condition_variable>
#include <deque>
#include <functional>
#include <mutex>
#include <thread>
#include <tuple>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <filesystem>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include <sys/resource.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <benchmark/benchmark.h>
#include <sqlite3.h>
#include <xercesc/sax2/Attributes.hpp>
#include <xercesc/sax2/DefaultHandler.hpp>

#include "BenchInstructions.h"
#include "BenchRun.h"
#include "BenchTempFolder.h"
#include "CaptureSupport.h"
#include "ConfigOptions.h"
#include "ConfigTracker.h"
#include "FactoryBase.h"
#include "LaneDataSource.h"
#include "ParameterList.h"
#include "RecordingWorker.h"
#include "ActionItemType.h"
#include "StateActionDataEntryType.h"
#include "StateActionDataType.h"
#include "StateActionHandlerType.h"
#include "StateActionListType.h"
#include "StateActionMapType.h"
#include "StateActionParameterType.h"
#include "StateActionParametersListType.h"
#include "StateDefinitionType.h"
#include "StateProcessingEngine.h"
#include "StateProcessingRootType.h"
#include "StateTableType.h"
#include "StateTriggerFilterDefType.h"
#include "StateTriggersListType.h"
#include "TriggerFiltersType.h"
#include "StateProcessingClient.h"
#include "StructuralConfigLoader.h"
#include "SystemFactoryConfig.h"
#include "TestThread.h"
#include "TextConfigLoader.h"
#include "Torvik.h"
#include "ThesselFactory.h"
#include "ThreadBase.h"
#include "XMLDataWrapper.h"
#include "XMLMarkup.h"
#include "XMLEventPacket.h"

extern "C" ThreadBase* CreateNewTestThread();

// What a program that runs these benchmarks beside its own (Bench/StateDeviceThreadBench)
// adds to their documents before they start: under "LoadConfig" thread lists for the
// load tree, under any other name a document of its own.
std::map<std::string, std::string>& StateEngineBenchExtraConfigs()
{
    static std::map<std::string, std::string> extras;
    return extras;
}

namespace
{

const int kItemCounts[] = {1, 10, 50};

std::string Item(int nIndex, const char* szRef = "Rec", const char* szName = "Tag", const char* szValue = "x")
{
    return "<ActionItem Index=\"" + std::to_string(nIndex) + "\"><ActionRef>" + szRef + "</ActionRef><ActionData>"
           "<Data Name=\"" + szName + "\"><Value>" + szValue + "</Value></Data></ActionData></ActionItem>";
}

std::vector<std::string> ItemList(int nCount)
{
    std::vector<std::string> vItems;
    for (int i = 1; i <= nCount; ++i)
        vItems.push_back(Item(i));
    return vItems;
}

std::string Items(int nCount)
{
    std::string strXML;
    for (const std::string& strItem : ItemList(nCount))
        strXML += strItem;
    return strXML;
}

// One trigger's list of a state of the bench tables, and a state of such lists.
struct BenchList
{
    std::string strTrigger;
    std::vector<std::string> vItems;
};
struct BenchState
{
    std::string strName;
    std::vector<BenchList> vLists;
};

// "FLIP": one recorded item, then a transition to strTarget.
BenchList Flip(const std::string& strTarget)
{
    return {"FLIP", {Item(1), Item(2, "Goto", "StateName", strTarget.c_str())}};
}

// The states of the bench tree's table; for FirstEventAfterStart (bFirst) "Run" has a
// trigger "FIRST" whose item is tagged "first" and a trigger "COMMITTED" whose item waits
// for the cache upload, and nExtra states follow "Run" and "Other", of three triggers of one
// item each.
std::vector<BenchState> TableStates(bool bFirst, int nExtra)
{
    BenchState run{"Run", {{"Filtered", ItemList(1)}}};
    if (bFirst)
    {
        run.vLists.push_back({"FIRST", {Item(1, "Rec", "Tag", "first")}});
        run.vLists.push_back({"COMMITTED", {Item(1, "Upload", "Tag", "committed")}});
    }
    for (int nCount : kItemCounts)
        run.vLists.push_back({"ITEMS" + std::to_string(nCount), ItemList(nCount)});
    // Each state that a transition enters has the "Auto" actions the engine runs on
    // entering it, so no pass looks for a trigger or state the table lacks.
    const BenchList autoList{"Auto", ItemList(1)};
    run.vLists.push_back(Flip("Other"));
    run.vLists.push_back(autoList);
    std::vector<BenchState> vStates{run, {"Other", {Flip("Run"), autoList}}};
    for (int nState = 1; nState <= nExtra; ++nState)
    {
        BenchState extra{"Extra" + std::to_string(nState), {}};
        for (int nTrigger = 1; nTrigger <= 3; ++nTrigger)
            extra.vLists.push_back({"E" + std::to_string(nTrigger), ItemList(1)});
        vStates.push_back(extra);
    }
    return vStates;
}

// The table of those states.
std::string Table(bool bFirst = false, int nExtra = 0, const char* szName = "BenchTable")
{
    std::string strXML = std::string("<StateProcessingRoot><StateTable Name=\"") + szName + "\" ActionMap=\"BenchActions\" "
                         "InitialState=\"Run\" TriggerFilterName=\"BenchFilters\">";
    for (const BenchState& state : TableStates(bFirst, nExtra))
    {
        strXML += "<State Name=\"" + state.strName + "\"><StateTriggers>";
        for (const BenchList& list : state.vLists)
        {
            strXML += "<StateAction Trigger=\"" + list.strTrigger + "\">";
            for (const std::string& strItem : list.vItems)
                strXML += strItem;
            strXML += "</StateAction>";
        }
        strXML += "</StateTriggers></State>";
    }
    return strXML + "</StateTable></StateProcessingRoot>";
}

// Ten states marked CacheActions, each with entry and exit items and four lists of five.
std::string CacheTable()
{
    std::string strXML = "<StateProcessingRoot><StateTable Name=\"CacheTable\" ActionMap=\"BenchActions\" "
                         "InitialState=\"S1\" TriggerFilterName=\"BenchFilters\">";
    const std::string strEntry = "<ActionRef>Rec</ActionRef><ActionData><Data Name=\"Tag\"><Value>x</Value></Data>"
                                 "</ActionData>";
    for (int nState = 1; nState <= 10; ++nState)
    {
        strXML += "<State Name=\"S" + std::to_string(nState) + "\" CacheActions=\"true\"><PreStateTrigger Index=\"1\">" +
                  strEntry + "</PreStateTrigger><StateTriggers>";
        for (int nTrigger = 1; nTrigger <= 4; ++nTrigger)
            strXML += "<StateAction Trigger=\"T" + std::to_string(nTrigger) + "\">" + Items(5) + "</StateAction>";
        strXML += "</StateTriggers><PostStateTrigger Index=\"1\">" + strEntry + "</PostStateTrigger></State>";
    }
    return strXML + "</StateTable></StateProcessingRoot>";
}

std::string LaneConfig(const char* szName)
{
    return LaneDataSource::ReadText(std::string(LANE_CONFIG_DIR) + "/" + szName);
}

const char kActions[] =
    "<StateActionDef><ActionMap><ActionHandler ActionID=\"Rec\"><ClassName>Recorder</ClassName><Method>Record</Method>"
    "<Parameters><Parameter Name=\"Tag\"><DataType>STRING</DataType></Parameter></Parameters></ActionHandler>"
    "<ActionHandler ActionID=\"Goto\"><ClassName>Recorder</ClassName><Method>GotoState</Method><Parameters>"
    "<Parameter Name=\"StateName\"><DataType>STRING</DataType></Parameter><Parameter Name=\"BaseState\">"
    "<DataType>BOOLEAN</DataType><DefaultValue>true</DefaultValue></Parameter><Parameter Name=\"StackState\">"
    "<DataType>BOOLEAN</DataType><DefaultValue>false</DefaultValue></Parameter><Parameter Name=\"ExitProcessing\">"
    "<DataType>BOOLEAN</DataType><DefaultValue>false</DefaultValue></Parameter></Parameters></ActionHandler>"
    "<ActionHandler ActionID=\"Upload\"><ClassName>Recorder</ClassName><Method>WaitForCacheUpload</Method>"
    "<Parameters><Parameter Name=\"Tag\"><DataType>STRING</DataType></Parameter></Parameters></ActionHandler>"
    "</ActionMap><ClassFactory><Class><ClassName>Recorder</ClassName><ClassFactoryName>CreateRecordingWorker"
    "</ClassFactoryName><FactoryLoaderName>RecordingFactory</FactoryLoaderName></Class></ClassFactory></StateActionDef>";

// Three tests of the packet "SCAN": the first fails on a property, the second on its XPath
// test, the third names the trigger.
const char kFilters[] =
    "<StateTriggerFilterDef><TriggerFilters><EventPacketFilter PacketID=\"SCAN\">"
    "<EventFilterTest Index=\"1\"><FilterPropertyTest Name=\"Kind\"><Value>coupon</Value></FilterPropertyTest>"
    "<TestFilter Index=\"1\"><TriggerResponse>Coupon</TriggerResponse></TestFilter></EventFilterTest>"
    "<EventFilterTest Index=\"2\"><FilterPropertyTest Name=\"Kind\" MatchType=\"EQUALS-IGNORECASE\"><Value>ITEM"
    "</Value></FilterPropertyTest><TestFilter Index=\"1\"><TestQuery>//Code</TestQuery><TestValue><Value>123</Value>"
    "</TestValue><TriggerResponse>Coupon</TriggerResponse></TestFilter></EventFilterTest>"
    "<EventFilterTest Index=\"3\"><FilterPropertyTest Name=\"Kind\" MatchType=\"EQUALS-IGNORECASE\"><Value>ITEM"
    "</Value></FilterPropertyTest><FilterPropertyTest Name=\"Count\" MatchType=\"NUMERICGT\"><Value>0</Value>"
    "</FilterPropertyTest><TestFilter Index=\"1\"><TestQuery>//Code</TestQuery><TestValue><Value>777</Value>"
    "</TestValue><TriggerResponse>Filtered</TriggerResponse></TestFilter></EventFilterTest>"
    "</EventPacketFilter></TriggerFilters></StateTriggerFilterDef>";

// The extra state counts of FirstEventAfterStart.
const int kExtraStateCounts[] = {0, 250, 1000};

std::string ClientList(const std::string& strRoot, const std::string& strClient, const std::string& strTable)
{
    return "<ThreadChildList UniqueName=\"" + strRoot + "\"><ChildThread UniqueName=\"" + strClient +
           "\"><LibraryPath>quessa.dll</LibraryPath><ComponentClassFactory>CreateNewStateProcessingClient"
           "</ComponentClassFactory><InitializeString>" + strTable + "</InitializeString></ChildThread></ThreadChildList>";
}

// The bench tree's client, and one client a table of FirstEventAfterStart under a root of
// its own.
std::string LoadConfig()
{
    std::string strXML = "<LoadConfig>" + ClientList("BenchRoot", "Client", "BenchTable");
    for (int nExtra : kExtraStateCounts)
    {
        const std::string strCount = std::to_string(nExtra);
        strXML += ClientList("FirstEventRoot" + strCount, "FirstEventClient" + strCount, "FirstEventTable" + strCount);
    }
    return strXML + "</LoadConfig>";
}

const char kFactoryConfig[] =
    "<FactoryConfig><Factory name=\"RecordingFactory\"><LibraryPath>QuessaTestWorkers.dll</LibraryPath>"
    "<ComponentClassFactory>CreateNewRecordingFactory</ComponentClassFactory></Factory></FactoryConfig>";

const char kCaptureConfig[] = "<CaptureConfig><Files/><Rules/></CaptureConfig>";

// The option store of a lane: the client's view "SystemStateOptions" with its traces and its
// yield between messages off, and the database options, all at their defaults.
std::string OptionDefinitions()
{
    std::string strDefs;
    std::string strView;
    for (const char* szOption : {"EnableStateTableValidation", "GenerateScenarioTraceEntries",
                                 "GenerateStateActionLogEntries", "StateProcessing-DoThreadYieldBetweenMessages"})
    {
        strDefs += std::string("<ConfigDef Name='Store") + szOption +
                   "'><Type>string</Type><DefaultValue>false</DefaultValue></ConfigDef>";
        strView += std::string("<ConfigOption Name='") + szOption + "'><ReferenceLookup>Store" + szOption +
                   "</ReferenceLookup></ConfigOption>";
    }
    for (const char* szOption : {"DBDisconnectSQLStateList", "DBDamagedSQLStateList", "DisableStateCachingFunction",
                                 "HaveOptionsChanged"})
        strDefs += std::string("<ConfigDef Name='") + szOption + "'><Type>string</Type><DefaultValue></DefaultValue>"
                   "</ConfigDef>";
    return "<ConfigDefRoot><ConfigurationDefinition>" + strDefs +
           "</ConfigurationDefinition><ConfigurationViews><ConfigView Name='SystemStateOptions'>" + strView +
           "</ConfigView></ConfigurationViews></ConfigDefRoot>";
}

void UseLaneDatabase();

// The SQLite file of the data source "Lane", once InstallConfigs has run.
std::filesystem::path g_laneDatabase;

// The framework and the documents of every benchmark, set up once.
void InstallConfigs()
{
    static const bool bInstalled = [] {
        // The data source's files, removed at exit.
        static const BenchTempFolder folder("StateEngineBench");
        g_laneDatabase = folder.Path() / "lane.db";
        if (!folder.Made() || !LaneDataSource::Define(folder.Path(), g_laneDatabase.string()))
        {
            std::fprintf(stderr, "No temporary folder or no SQLite ODBC driver for the data source Lane\n");
            std::abort();
        }
        ZelkQuor::LibraryLoaderPool::Initialize();
        XMLDataWrapper::InitializeXMLEngine();
        // As on a lane with normal and debug capture off: without a capture thread every
        // trace line of the pass would be printed and flushed on the client's thread.
        CaptureSupport::SetEnableNormalCapture(false);
        CaptureSupport::SetEnableDebugCapture(false);
        std::map<std::string, std::string> configs = {{"LoadConfig", LoadConfig()},
                                                      {"BenchTable", Table()},
                                                      {"CacheTable", CacheTable()},
                                                      {"DBConfig", LaneConfig("DBConfig.xml")},
                                                      {"BenchActions", kActions},
                                                      {"BenchFilters", kFilters},
                                                      {"FactoryConfig", kFactoryConfig},
                                                      {"CaptureConfig", kCaptureConfig},
                                                      {"ConfigurationDefinition", OptionDefinitions()}};
        for (int nExtra : kExtraStateCounts)
        {
            const std::string strTable = "FirstEventTable" + std::to_string(nExtra);
            configs[strTable] = Table(true, nExtra, strTable.c_str());
        }
        for (const auto& extra : StateEngineBenchExtraConfigs())
        {
            if (extra.first == "LoadConfig")
                configs["LoadConfig"].insert(configs["LoadConfig"].rfind("</LoadConfig>"), extra.second);
            else
                configs[extra.first] = extra.second;
        }
        StructuralConfigLoader::SetConfigLoader(new TextConfigLoader(configs));
        ConfigOptions* pStore = new ConfigOptions();
        if (!pStore->Initialize("BaseConfigDef", nullptr))
        {
            std::fprintf(stderr, "The option store did not load\n");
            std::abort();
        }
        Torvik::SetSystemConfigOptions(pStore);
        UseLaneDatabase();
        return true;
    }();
    (void)bInstalled;
}

// One client tree for the whole run.
class BenchTree
{
public:
    BenchTree()
    {
        InstallConfigs();
        SystemFactoryConfig* pMap = new SystemFactoryConfig();
        pMap->Initialize("FactoryConfig");
        FactoryBase::SetFactoryConfigBase(pMap);
        m_pRoot = CreateNewTestThread();
        m_pRoot->StartThread(nullptr, "", "BenchRoot", "Bench", "LoadConfig");
        m_pRoot->WaitForAllThreadsCreated();
        m_pClient = dynamic_cast<StateProcessingClient*>(m_pRoot->FindDecendentThreadByUniqueName("Client"));
    }

    // Posts one packet and waits until its pass has recorded nItems calls; false when they
    // did not come within 10 s.
    bool RoundTrip(const char* szId, size_t nItems)
    {
        return RoundTrip(ThesselFactory::GetThesselFactory()->GetNewEventPacket(szId, "Bench"), nItems);
    }
    bool RoundTrip(EventPacket* pEvent, size_t nItems)
    {
        const size_t nBefore = RecordingLog::Entries().size();
        m_pClient->PostMessage(pEvent, false);
        return RecordingLog::WaitForEntries(nBefore + nItems, std::chrono::seconds(10));
    }
    // Posts nEvents packets at once and waits until their passes have recorded nItems calls
    // in all.
    bool Burst(const char* szId, int nEvents, size_t nItems)
    {
        const size_t nBefore = RecordingLog::Entries().size();
        ThesselFactory* pFactory = ThesselFactory::GetThesselFactory();
        for (int i = 0; i < nEvents; ++i)
            m_pClient->PostMessage(pFactory->GetNewEventPacket(szId, "Bench"), false);
        return RecordingLog::WaitForEntries(nBefore + nItems, std::chrono::seconds(10));
    }

    // The tree stopped, before the program's statics go.
    ~BenchTree()
    {
        m_pRoot->StartShutdown(3000, true);
        delete m_pRoot;
    }

    StateProcessingClient* m_pClient = nullptr;

private:
    ThreadBase* m_pRoot = nullptr;
};

BenchTree* g_pTree = nullptr;

BenchTree& Tree()
{
    if (g_pTree == nullptr)
        g_pTree = new BenchTree();
    return *g_pTree;
}

// The CPU time of the whole process (the posting thread, the client's or the bare thread, and
// any other), in microseconds. On a machine shared with other work a burst's wall time also
// holds the time its threads waited for a core; the CPU time they spent does not.
double ProcessCpuMicros()
{
    timespec now = {};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &now);
    return static_cast<double>(now.tv_sec) * 1e6 + static_cast<double>(now.tv_nsec) / 1e3;
}

// The minor page faults of the whole process so far: memory the allocator gave back to the
// system and took again, faulted in page by page, costs a load more than its instructions.
double ProcessMinorFaults()
{
    rusage usage = {};
    getrusage(RUSAGE_SELF, &usage);
    return static_cast<double>(usage.ru_minflt);
}

// Where the threads of a first event and of its floors ran: with BENCH_THREAD_SAMPLES naming a
// file, each iteration appends a line with its row, its wall time, the CPU its calling thread
// last ran on, its time in the run and, for each thread that ran in it (a floor's own thread
// alone), the CPU it last ran on (field 39 of its stat), the CPU time it ran (the
// scheduler's sum_exec_runtime), its migrations, its voluntary and involuntary switches, its
// minor page faults and whether it was started in the iteration, read from /proc after the
// timed part. Nothing is read without the variable.
namespace ThreadSamples
{
struct Thread
{
    pid_t nTid = 0;
    int nCpu = -1;
    double fRunMs = 0;
    long nMigrations = 0;
    long nVoluntary = 0;
    long nInvoluntary = 0;
    long nMinorFaults = 0;
    bool bStarted = true; // started in the iteration
};

inline const char* File()
{
    static const char* szFile = std::getenv("BENCH_THREAD_SAMPLES");
    return szFile != nullptr && *szFile != 0 ? szFile : nullptr;
}

inline pid_t Self()
{
    return static_cast<pid_t>(::syscall(SYS_gettid));
}

// The process's threads.
inline std::vector<pid_t> Tasks()
{
    std::vector<pid_t> vTasks;
    std::error_code error;
    for (const auto& entry : std::filesystem::directory_iterator("/proc/self/task", error))
        vTasks.push_back(static_cast<pid_t>(std::atol(entry.path().filename().c_str())));
    std::sort(vTasks.begin(), vTasks.end());
    return vTasks;
}

// False when the thread is gone.
inline bool Read(pid_t nTid, Thread& thread)
{
    const std::string strTask = "/proc/self/task/" + std::to_string(nTid);
    thread = Thread();
    thread.nTid = nTid;
    std::FILE* pStat = std::fopen((strTask + "/stat").c_str(), "r");
    if (pStat == nullptr)
        return false;
    char szLine[1024] = {};
    const size_t nRead = std::fread(szLine, 1, sizeof(szLine) - 1, pStat);
    std::fclose(pStat);
    szLine[nRead] = 0;
    // Fields from the third on follow the name's closing parenthesis; the minor faults are
    // the 10th, the CPU the 39th.
    const char* szField = std::strrchr(szLine, ')');
    for (int nField = 2; szField != nullptr && nField < 39; ++nField)
    {
        szField = std::strchr(szField + 1, ' ');
        if (szField != nullptr && nField + 1 == 10)
            thread.nMinorFaults = std::atol(szField + 1);
    }
    if (szField != nullptr)
        thread.nCpu = std::atoi(szField + 1);
    std::FILE* pSched = std::fopen((strTask + "/sched").c_str(), "r");
    if (pSched == nullptr)
        return false;
    char szEntry[256];
    while (std::fgets(szEntry, sizeof(szEntry), pSched) != nullptr)
    {
        const char* szColon = std::strchr(szEntry, ':');
        if (szColon == nullptr)
            continue;
        const std::string strName(szEntry, static_cast<size_t>(std::strcspn(szEntry, " :")));
        if (strName == "se.sum_exec_runtime")
            thread.fRunMs = std::atof(szColon + 1);
        else if (strName == "se.nr_migrations")
            thread.nMigrations = std::atol(szColon + 1);
        else if (strName == "nr_voluntary_switches")
            thread.nVoluntary = std::atol(szColon + 1);
        else if (strName == "nr_involuntary_switches")
            thread.nInvoluntary = std::atol(szColon + 1);
    }
    std::fclose(pSched);
    // A running thread's figure there lags by up to a tick; its own clock does not.
    timespec now = {};
    if (nTid == Self() && clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now) == 0)
        thread.fRunMs = static_cast<double>(now.tv_sec) * 1e3 + static_cast<double>(now.tv_nsec) / 1e6;
    return true;
}

// after less before: what the thread did between the two readings, on the CPU of after.
inline Thread Since(const Thread& before, const Thread& after)
{
    Thread thread = after;
    thread.fRunMs -= before.fRunMs;
    thread.nMigrations -= before.nMigrations;
    thread.nVoluntary -= before.nVoluntary;
    thread.nInvoluntary -= before.nInvoluntary;
    thread.nMinorFaults -= before.nMinorFaults;
    return thread;
}

// Every thread of the process as it stands.
inline std::vector<Thread> Snapshot()
{
    std::vector<Thread> vThreads;
    for (pid_t nTid : Tasks())
    {
        Thread thread;
        if (Read(nTid, thread))
            vThreads.push_back(thread);
    }
    return vThreads;
}

// What each thread did since vBefore (a thread started since, all it did), the busiest
// first; those that did not run left out.
inline std::vector<Thread> Since(const std::vector<Thread>& vBefore)
{
    std::vector<Thread> vThreads;
    for (const Thread& after : Snapshot())
    {
        const auto before = std::find_if(vBefore.begin(), vBefore.end(),
                                         [&after](const Thread& thread) { return thread.nTid == after.nTid; });
        Thread thread = before != vBefore.end() ? Since(*before, after) : after;
        thread.bStarted = before == vBefore.end();
        if (thread.fRunMs > 0)
            vThreads.push_back(thread);
    }
    std::sort(vThreads.begin(), vThreads.end(), [](const Thread& a, const Thread& b) { return a.fRunMs > b.fRunMs; });
    return vThreads;
}

// The line also holds the CPU the calling thread last ran on, and when it was written (since
// the first line of the run), so that rows can be set against what ran at the same time.
inline void Append(const std::string& strRow, double fWallMs, double fCpuMs, const std::vector<Thread>& vThreads)
{
    Thread caller;
    Read(Self(), caller);
    std::FILE* pFile = std::fopen(File(), "a");
    if (pFile == nullptr)
        return;
    static const auto first = std::chrono::steady_clock::now();
    const double fAtMs = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - first).count();
    std::fprintf(pFile, "%s wall_ms=%.3f cpu_ms=%.3f caller_cpu=%d at_ms=%.0f", strRow.c_str(), fWallMs, fCpuMs,
                 caller.nCpu, fAtMs);
    for (const Thread& thread : vThreads)
        std::fprintf(pFile, " [tid=%d cpu=%d run_ms=%.3f migrations=%ld switches=%ld/%ld faults=%ld started=%d]",
                     thread.nTid, thread.nCpu, thread.fRunMs, thread.nMigrations, thread.nVoluntary,
                     thread.nInvoluntary, thread.nMinorFaults, thread.bStarted ? 1 : 0);
    std::fprintf(pFile, "\n");
    std::fclose(pFile);
}
} // namespace ThreadSamples

// The counter "cpu_us": the process's CPU time per iteration since fStartMicros.
void ReportCpu(benchmark::State& state, double fStartMicros)
{
    state.counters["cpu_us"] = benchmark::Counter(ProcessCpuMicros() - fStartMicros, benchmark::Counter::kAvgIterations);
}

void ReportCentiles(benchmark::State& state, std::vector<double>& vMicros)
{
    if (vMicros.empty())
        return;
    std::sort(vMicros.begin(), vMicros.end());
    state.counters["median_us"] = vMicros[vMicros.size() / 2];
    state.counters["p99_us"] = vMicros[std::min(vMicros.size() - 1, vMicros.size() * 99 / 100)];
}

void EventToAction(benchmark::State& state)
{
    BenchTree& tree = Tree();
    std::vector<double> vMicros;
    for (auto _ : state)
    {
        RecordingLog::Clear();
        const auto start = std::chrono::steady_clock::now();
        if (!tree.RoundTrip("ITEMS1", 1))
        {
            state.SkipWithError("the action did not run within 10 s");
            break;
        }
        vMicros.push_back(std::chrono::duration<double, std::micro>(std::chrono::steady_clock::now() - start).count());
    }
    ReportCentiles(state, vMicros);
}
BENCHMARK(EventToAction)->UseRealTime();

void FilteredEventToAction(benchmark::State& state)
{
    BenchTree& tree = Tree();
    ThesselFactory* pFactory = ThesselFactory::GetThesselFactory();
    std::vector<double> vMicros;
    for (auto _ : state)
    {
        state.PauseTiming();
        RecordingLog::Clear();
        // A wrapper made from a text builds its document when first read; it is built here, in
        // the set-up, so that the timed pass is the filter's tests, as for a document received built.
        XMLDataWrapper* pData = pFactory->GetNewXMLDataWrapper("<P><Code>777</Code></P>", false);
        if (pData == nullptr || pData->Loaded() != TRUE)
        {
            delete pData;
            state.ResumeTiming();
            state.SkipWithError("the event's document did not load");
            break;
        }
        EventPacket* pEvent = pFactory->GetNewXMLEventPacket("SCAN", "Bench", pData);
        pEvent->AddCustomProperty("Kind", "item");
        pEvent->AddCustomProperty("Count", "2");
        state.ResumeTiming();
        const auto start = std::chrono::steady_clock::now();
        if (!tree.RoundTrip(pEvent, 1))
        {
            state.SkipWithError("the filtered action did not run within 10 s");
            break;
        }
        vMicros.push_back(std::chrono::duration<double, std::micro>(std::chrono::steady_clock::now() - start).count());
    }
    ReportCentiles(state, vMicros);
}
BENCHMARK(FilteredEventToAction)->UseRealTime();

// Times each call of the worker's "Record" made by call(worker, params).
template <class Call>
void TimeWorkerCalls(benchmark::State& state, Call call)
{
    RecordingWorker worker;
    ParameterList params;
    params.Add("x", "Tag");
    std::vector<double> vMicros;
    for (auto _ : state)
    {
        RecordingLog::Clear();
        const auto start = std::chrono::steady_clock::now();
        benchmark::DoNotOptimize(call(worker, params));
        vMicros.push_back(std::chrono::duration<double, std::micro>(std::chrono::steady_clock::now() - start).count());
    }
    ReportCentiles(state, vMicros);
}

void DirectCall(benchmark::State& state)
{
    TimeWorkerCalls(state, [](RecordingWorker& worker, ParameterList& params) { return worker.Record(&params, false); });
}
BENCHMARK(DirectCall);

void InvokeMethodByName(benchmark::State& state)
{
    TimeWorkerCalls(state, [](RecordingWorker& worker, ParameterList& params) {
        return worker.InvokeMethod("Record", &params, false);
    });
}
BENCHMARK(InvokeMethodByName);

void EventsPerSecond(benchmark::State& state)
{
    BenchTree& tree = Tree();
    const std::string strId = "ITEMS" + std::to_string(state.range(0));
    for (auto _ : state)
    {
        RecordingLog::Clear();
        if (!tree.RoundTrip(strId.c_str(), static_cast<size_t>(state.range(0))))
        {
            state.SkipWithError("the pass did not run within 10 s");
            break;
        }
    }
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(EventsPerSecond)->Arg(1)->Arg(10)->Arg(50)->UseRealTime();

const int kBurstEvents = 200;

void EventBurst(benchmark::State& state)
{
    BenchTree& tree = Tree();
    const double fCpuStart = ProcessCpuMicros();
    for (auto _ : state)
    {
        RecordingLog::Clear();
        if (!tree.Burst("ITEMS1", kBurstEvents, kBurstEvents))
        {
            state.SkipWithError("the burst's passes did not all run within 10 s");
            break;
        }
    }
    ReportCpu(state, fCpuStart);
    state.SetItemsProcessed(state.iterations() * kBurstEvents);
}
BENCHMARK(EventBurst)->UseRealTime();

// Events that each run one item and change state: "Run" to "Other" and back, so that every
// other benchmark finds the client in "Run". A transition's pass ends with the entered
// state's one "Auto" item, which the wait takes in.
void TransitionsPerSecond(benchmark::State& state)
{
    BenchTree& tree = Tree();
    for (auto _ : state)
    {
        RecordingLog::Clear();
        if (!tree.RoundTrip("FLIP", 2) || !tree.RoundTrip("FLIP", 2))
        {
            state.SkipWithError("a transition did not run within 10 s");
            break;
        }
    }
    state.SetItemsProcessed(state.iterations() * 2);
}
BENCHMARK(TransitionsPerSecond)->UseRealTime();

// The look-ups by name that a pass of the client's engine makes for an event of one item,
// done by hand over the client's own documents, as the floor of the engine's shape: the
// packet id in the trigger filters, the entry state, the current state for its pre-state
// item, its list and its post-state item, the exit state, the list's trigger, the item's
// handler in the action map, each data entry's parameter and each parameter's data entry, a
// parameter list of its own for the call, and the worker called by class and method name
// through the client. Nothing of the engine's pass besides: no trace-level tests, flags,
// cache probes, records, breakpoints or option reads.
class NamedLookups
{
public:
    explicit NamedLookups(StateProcessingClient* pClient)
        : m_pClient(pClient), m_Filters(false)
    {
        StateProcessingEngine* pEngine = pClient->GetStateEnginePtr();
        m_pTable = pEngine->GetStateTable()->GetStateTable();
        m_pMap = pEngine->GetActionTable()->GetActionMap();
        m_Filters.InitializeConfig("BenchFilters", nullptr);
    }

    bool Ready() { return m_pTable != nullptr && m_pMap != nullptr && m_Filters.GetTriggerFilters() != nullptr; }

    void Pass(const zelkString& strTrigger)
    {
        benchmark::DoNotOptimize(m_Filters.GetTriggerFilters()->GetEventPacketFilter(strTrigger));
        benchmark::DoNotOptimize(m_pTable->GetState(m_strEntry));
        benchmark::DoNotOptimize(m_pTable->GetState(m_strCurrent));
        StateDefinitionType* pState = m_pTable->GetState(m_strCurrent);
        StateTriggersListType* pTriggers = pState != nullptr ? pState->GetStateTriggers() : nullptr;
        StateActionListType* pList = pTriggers != nullptr ? pTriggers->GetStateAction(strTrigger) : nullptr;
        for (int i = 0; pList != nullptr && i < pList->GetActionItemLength(); ++i)
        {
            ActionItemType* pItem = pList->GetActionItem(i);
            if (pItem != nullptr)
                Call(pItem->GetActionRef(), pItem->GetActionData());
        }
        benchmark::DoNotOptimize(m_pTable->GetState(m_strCurrent));
        benchmark::DoNotOptimize(m_pTable->GetState(m_strExit));
    }

private:
    void Call(const zelkString& strAction, StateActionDataType* pData)
    {
        StateActionHandlerType* pHandler = m_pMap->GetActionHandler(strAction);
        if (pHandler == nullptr)
            return;
        const zelkString strClass = pHandler->GetClassName();
        const zelkString strMethod = pHandler->GetMethod();
        StateActionParametersListType* pParams = pHandler->GetParameters();
        for (int i = 0; pData != nullptr && pParams != nullptr && i < pData->GetDataLength(); ++i)
        {
            StateActionDataEntryType* pEntry = pData->GetData(i);
            if (pEntry != nullptr && pParams->GetParameter(pEntry->GetName()) == nullptr)
                return;
        }
        ParameterList params;
        for (int i = 0; pParams != nullptr && i < pParams->GetParameterLength(); ++i)
        {
            StateActionParameterType* pParam = pParams->GetParameter(i);
            if (pParam == nullptr)
                continue;
            const zelkString strName = pParam->GetName();
            StateActionDataEntryType* pEntry = pData != nullptr ? pData->GetData(strName) : nullptr;
            params.Add(pEntry != nullptr ? pEntry->GetValue() : pParam->GetDefaultValue(), strName.c_str());
        }
        m_pClient->Invoke(strClass, strMethod, &params, false);
    }

    StateProcessingClient* m_pClient;
    StateTriggerFilterDefType m_Filters;
    StateTableType* m_pTable = nullptr;
    StateActionMapType* m_pMap = nullptr;
    const zelkString m_strEntry = "EntryTrigger";
    const zelkString m_strExit = "ExitTrigger";
    const zelkString m_strCurrent = "Run";
};

// The first event after a client starts, whose first pass loads its table: a client of
// the bench table with a trigger "FIRST" and state.range(0) extra states is started under a
// root of its own, and the time runs from its start until the item of its first "FIRST"
// event ran. The tree is stopped outside the time. A later event is EventToAction.
// "cpu_ms" is the CPU time of the whole process in that time, which waits for a core or
// for the disk do not stretch, and "faults" its minor page faults. With bToCommit (FirstEventToCommit) the time runs on until
// the load's rows are committed: after "FIRST" the event "COMMITTED" waits for the upload,
// which goes on after the first event on a thread of its own; "first_ms" is then the first
// event's part of it. Under callgrind the timed part of each iteration is counted alone.
std::string StoredRowsDifference(const std::string& strApp, int nExtra);

void TimeFirstEvent(benchmark::State& state, bool bToCommit)
{
    Tree();
    const std::string strCount = std::to_string(state.range(0));
    const std::string strRoot = "FirstEventRoot" + strCount;
    const std::string strClient = "FirstEventClient" + strCount;
    const auto ran = [](const char* szWhat) {
        const std::vector<std::string> vEntries = RecordingLog::Entries();
        return std::any_of(vEntries.begin(), vEntries.end(),
                           [szWhat](const std::string& strEntry) { return strEntry.find(szWhat) != std::string::npos; });
    };
    // The entries of the log reached, true once one holds szWhat; false after 10 s without.
    const auto waitFor = [&ran](const char* szWhat, size_t& nCount) {
        for (; RecordingLog::WaitForEntries(nCount, std::chrono::seconds(10)); ++nCount)
            if (ran(szWhat))
                return true;
        return false;
    };
    typedef std::chrono::steady_clock Clock;
    double fCpuMicros = 0;
    double fFirstSeconds = 0;
    double fFaults = 0;
    for (auto _ : state)
    {
        RecordingLog::Clear();
        const std::vector<ThreadSamples::Thread> vThreadsBefore =
            ThreadSamples::File() != nullptr ? ThreadSamples::Snapshot() : std::vector<ThreadSamples::Thread>();
        BenchInstructions::Span::Begin();
        const double fFaultsStart = ProcessMinorFaults();
        const double fCpuStart = ProcessCpuMicros();
        const auto start = Clock::now();
        ThreadBase* pRoot = CreateNewTestThread();
        pRoot->StartThread(nullptr, "", strRoot.c_str(), "Bench", "LoadConfig");
        pRoot->WaitForAllThreadsCreated();
        ThreadBase* pClient = pRoot->FindDecendentThreadByUniqueName(strClient.c_str());
        const char* szError = "the first event's item did not run within 10 s";
        bool bRan = false;
        size_t nCount = 1;
        if (pClient != nullptr)
        {
            pClient->PostMessage(ThesselFactory::GetThesselFactory()->GetNewEventPacket("FIRST", "Bench"), false);
            // The initial state's "Auto" item may come before or after it.
            bRan = waitFor("first", nCount);
        }
        const auto first = Clock::now();
        if (bRan && bToCommit)
        {
            pClient->PostMessage(ThesselFactory::GetThesselFactory()->GetNewEventPacket("COMMITTED", "Bench"), false);
            bRan = waitFor("CacheUpload(", nCount) && ran("CacheUpload(stored=true)");
            szError = "the load's rows were not committed within 10 s";
        }
        const auto end = Clock::now();
        const double fCpuIteration = ProcessCpuMicros() - fCpuStart;
        fCpuMicros += fCpuIteration;
        fFaults += ProcessMinorFaults() - fFaultsStart;
        BenchInstructions::Span::End();
        state.SetIterationTime(std::chrono::duration<double>(end - start).count());
        fFirstSeconds += std::chrono::duration<double>(first - start).count();
        if (ThreadSamples::File() != nullptr)
            ThreadSamples::Append((bToCommit ? "FirstEventToCommit/" : "FirstEventAfterStart/") + strCount,
                                  std::chrono::duration<double, std::milli>(end - start).count(), fCpuIteration / 1e3,
                                  ThreadSamples::Since(vThreadsBefore));
        pRoot->StartShutdown(3000, true);
        delete pRoot;
        if (!bRan)
        {
            state.SkipWithError(szError);
            break;
        }
    }
    const double fIterations = static_cast<double>(std::max<benchmark::IterationCount>(state.iterations(), 1));
    state.counters["cpu_ms"] = fCpuMicros / 1e3 / fIterations;
    state.counters["faults"] = fFaults / fIterations;
    if (bToCommit)
        state.counters["first_ms"] = fFirstSeconds * 1e3 / fIterations;
    // The floor this is read against writes what the engine stored, or the ratio is not one.
    if (bToCommit && !state.error_occurred())
    {
        const std::string strDifference = StoredRowsDifference(strClient, static_cast<int>(state.range(0)));
        if (!strDifference.empty())
            state.SkipWithError(("FirstEventFloorSqliteC does not write the rows the engine stored: " + strDifference).c_str());
    }
}

void FirstEventAfterStart(benchmark::State& state)
{
    TimeFirstEvent(state, false);
}
BENCHMARK(FirstEventAfterStart)->Arg(0)->Arg(250)->Arg(1000)->Unit(benchmark::kMillisecond)->UseManualTime();

void FirstEventToCommit(benchmark::State& state)
{
    TimeFirstEvent(state, true);
}
BENCHMARK(FirstEventToCommit)->Arg(1000)->Unit(benchmark::kMillisecond)->UseManualTime();

// The floor of FirstEventAfterStart's fresh load: the same table text loaded by the parser
// the engine's configuration load uses (a new wrapper, loaded and freed), and one row an
// item of it in the engine's cache's columns (the item's text as the table gives it),
// written by bare ODBC on a connection of its own to "Lane": in one transaction, the rows
// of an earlier pass deleted by one statement (as removing the table's definition does)
// and inserted by one statement prepared once, then committed. Nothing of the engine
// besides: no objects read from the document, no item written as text, no client, thread
// or first event. The counters "parse_ms" and "rows_ms" are its two parts, "cpu_ms" the
// process's CPU time and "faults" its minor page faults.
class FloorRows
{
public:
    struct Row
    {
        std::string strState;
        std::string strTrigger;
        SQLINTEGER nIndex;
        std::string strXML;
    };

    FloorRows()
    {
        SQLAllocHandle(SQL_HANDLE_ENV, SQL_NULL_HANDLE, &m_env);
        SQLSetEnvAttr(m_env, SQL_ATTR_ODBC_VERSION, reinterpret_cast<SQLPOINTER>(SQL_OV_ODBC3), 0);
        SQLAllocHandle(SQL_HANDLE_DBC, m_env, &m_dbc);
        const std::string strConnect = std::string("DSN=") + DBAccessBase::LANE_STORE_DB + ";";
        m_bReady = SQL_SUCCEEDED(SQLDriverConnect(m_dbc, nullptr, Text(strConnect.c_str()), SQL_NTS, nullptr, 0,
                                                  nullptr, SQL_DRIVER_NOPROMPT)) &&
                   SQL_SUCCEEDED(SQLAllocHandle(SQL_HANDLE_STMT, m_dbc, &m_insert)) &&
                   SQL_SUCCEEDED(SQLAllocHandle(SQL_HANDLE_STMT, m_dbc, &m_delete)) &&
                   SQL_SUCCEEDED(SQLPrepare(m_insert,
                                            Text("INSERT OR REPLACE INTO StateActionCache (AppName, CacheState, "
                                                 "StateName, TriggerName, Transient, ItemIndex, ActionXML) VALUES "
                                                 "(?, 0, ?, ?, 0, ?, ?)"),
                                            SQL_NTS)) &&
                   SQL_SUCCEEDED(SQLPrepare(m_delete, Text("DELETE FROM StateActionCache WHERE AppName = ?"), SQL_NTS)) &&
                   BindText(m_delete, 1, m_szApp) && BindText(m_insert, 1, m_szApp) &&
                   BindText(m_insert, 2, m_szState) && BindText(m_insert, 3, m_szTrigger) &&
                   SQL_SUCCEEDED(SQLBindParameter(m_insert, 4, SQL_PARAM_INPUT, SQL_C_SLONG, SQL_INTEGER, 0, 0,
                                                  &m_nIndex, 0, nullptr)) &&
                   BindText(m_insert, 5, m_szXML);
        std::snprintf(m_szApp, sizeof(m_szApp), "FirstEventFloor");
    }
    ~FloorRows()
    {
        for (SQLHSTMT hStatement : {m_insert, m_delete})
        {
            if (hStatement != SQL_NULL_HSTMT)
                SQLFreeHandle(SQL_HANDLE_STMT, hStatement);
        }
        SQLDisconnect(m_dbc);
        SQLFreeHandle(SQL_HANDLE_DBC, m_dbc);
        SQLFreeHandle(SQL_HANDLE_ENV, m_env);
    }
    bool Ready() const { return m_bReady; }

    // False when a statement or the commit failed (the transaction is then rolled back).
    bool Write(const std::vector<Row>& vRows)
    {
        bool bWritten =
            SQL_SUCCEEDED(SQLSetConnectAttr(m_dbc, SQL_ATTR_AUTOCOMMIT, reinterpret_cast<SQLPOINTER>(SQL_AUTOCOMMIT_OFF),
                                            SQL_IS_UINTEGER)) &&
            Run(m_delete);
        for (size_t i = 0; bWritten && i < vRows.size(); ++i)
        {
            const Row& row = vRows[i];
            bWritten = Copy(m_szState, row.strState) && Copy(m_szTrigger, row.strTrigger) && Copy(m_szXML, row.strXML);
            m_nIndex = row.nIndex;
            bWritten = bWritten && Run(m_insert);
        }
        bWritten = SQL_SUCCEEDED(SQLEndTran(SQL_HANDLE_DBC, m_dbc, bWritten ? SQL_COMMIT : SQL_ROLLBACK)) && bWritten;
        SQLSetConnectAttr(m_dbc, SQL_ATTR_AUTOCOMMIT, reinterpret_cast<SQLPOINTER>(SQL_AUTOCOMMIT_ON), SQL_IS_UINTEGER);
        return bWritten;
    }

private:
    static SQLCHAR* Text(const char* szText) { return reinterpret_cast<SQLCHAR*>(const_cast<char*>(szText)); }
    template <size_t N>
    static bool Copy(char (&szBuffer)[N], const std::string& strText)
    {
        if (strText.size() >= N)
            return false;
        std::memcpy(szBuffer, strText.c_str(), strText.size() + 1);
        return true;
    }
    template <size_t N>
    bool BindText(SQLHSTMT hStatement, SQLUSMALLINT nParameter, char (&szBuffer)[N])
    {
        return SQL_SUCCEEDED(SQLBindParameter(hStatement, nParameter, SQL_PARAM_INPUT, SQL_C_CHAR, SQL_VARCHAR, N - 1, 0,
                                              szBuffer, N, &m_nNullTerminated));
    }
    static bool Run(SQLHSTMT hStatement)
    {
        const SQLRETURN rc = SQLExecute(hStatement);
        return SQL_SUCCEEDED(rc) || rc == SQL_NO_DATA;
    }

    SQLHENV m_env = SQL_NULL_HENV;
    SQLHDBC m_dbc = SQL_NULL_HDBC;
    SQLHSTMT m_insert = SQL_NULL_HSTMT;
    SQLHSTMT m_delete = SQL_NULL_HSTMT;
    SQLLEN m_nNullTerminated = SQL_NTS;
    char m_szApp[64] = {};
    char m_szState[128] = {};
    char m_szTrigger[128] = {};
    SQLINTEGER m_nIndex = 0;
    char m_szXML[4096] = {};
    bool m_bReady = false;
};

// FloorRows through SQLite's C interface on the data source's own file: the same two
// statements, prepared once, in one transaction. The cache's schema is made first, as the
// engine's start makes it.
class FloorRowsSqliteC
{
public:
    FloorRowsSqliteC()
    {
        UseLaneDatabase();
        m_bReady = sqlite3_open_v2(g_laneDatabase.c_str(), &m_pDatabase, SQLITE_OPEN_READWRITE, nullptr) == SQLITE_OK &&
                   sqlite3_busy_timeout(m_pDatabase, 5000) == SQLITE_OK &&
                   Prepare("INSERT OR REPLACE INTO StateActionCache (AppName, CacheState, StateName, TriggerName, "
                           "Transient, ItemIndex, ActionXML) VALUES (?, 0, ?, ?, 0, ?, ?)",
                           m_pInsert) &&
                   Prepare("DELETE FROM StateActionCache WHERE AppName = ?", m_pDelete) &&
                   Prepare("BEGIN", m_pBegin) && Prepare("COMMIT", m_pCommit) && Prepare("ROLLBACK", m_pRollback) &&
                   sqlite3_bind_text(m_pDelete, 1, kApp, -1, SQLITE_STATIC) == SQLITE_OK &&
                   sqlite3_bind_text(m_pInsert, 1, kApp, -1, SQLITE_STATIC) == SQLITE_OK;
    }
    ~FloorRowsSqliteC()
    {
        for (sqlite3_stmt* pStatement : {m_pInsert, m_pDelete, m_pBegin, m_pCommit, m_pRollback})
            sqlite3_finalize(pStatement);
        sqlite3_close(m_pDatabase);
    }
    FloorRowsSqliteC(const FloorRowsSqliteC&) = delete;
    FloorRowsSqliteC& operator=(const FloorRowsSqliteC&) = delete;
    bool Ready() const { return m_bReady; }
    const char* Error() const { return m_pDatabase != nullptr ? sqlite3_errmsg(m_pDatabase) : "no database"; }

    // False when a statement or the commit failed (the transaction is then rolled back).
    bool Write(const std::vector<FloorRows::Row>& vRows)
    {
        bool bWritten = Run(m_pBegin) && Run(m_pDelete);
        for (size_t i = 0; bWritten && i < vRows.size(); ++i)
        {
            const FloorRows::Row& row = vRows[i];
            bWritten = sqlite3_bind_text(m_pInsert, 2, row.strState.data(), static_cast<int>(row.strState.size()),
                                         SQLITE_STATIC) == SQLITE_OK &&
                       sqlite3_bind_text(m_pInsert, 3, row.strTrigger.data(), static_cast<int>(row.strTrigger.size()),
                                         SQLITE_STATIC) == SQLITE_OK &&
                       sqlite3_bind_int(m_pInsert, 4, row.nIndex) == SQLITE_OK &&
                       sqlite3_bind_text(m_pInsert, 5, row.strXML.data(), static_cast<int>(row.strXML.size()),
                                         SQLITE_STATIC) == SQLITE_OK &&
                       Run(m_pInsert);
        }
        if (bWritten && Run(m_pCommit))
            return true;
        Run(m_pRollback);
        return false;
    }

private:
    static constexpr char kApp[] = "FirstEventFloorSqliteC";

    bool Prepare(const char* szSQL, sqlite3_stmt*& pStatement)
    {
        return sqlite3_prepare_v2(m_pDatabase, szSQL, -1, &pStatement, nullptr) == SQLITE_OK;
    }
    static bool Run(sqlite3_stmt* pStatement)
    {
        const int nResult = sqlite3_step(pStatement);
        sqlite3_reset(pStatement);
        return nResult == SQLITE_DONE || nResult == SQLITE_ROW;
    }

    sqlite3* m_pDatabase = nullptr;
    sqlite3_stmt* m_pInsert = nullptr;
    sqlite3_stmt* m_pDelete = nullptr;
    sqlite3_stmt* m_pBegin = nullptr;
    sqlite3_stmt* m_pCommit = nullptr;
    sqlite3_stmt* m_pRollback = nullptr;
    bool m_bReady = false;
};

// Times a floor of the first event: fnRead(strTable, vScratch) reads the table text of
// state.range(0) extra states ("parse_ms") and gives the item rows that Rows (FloorRows
// or FloorRowsSqliteC) then writes in one transaction ("rows_ms"), made in vScratch or
// before; null when the text did not read. With bOnThread the work runs on a thread started
// for it in each iteration, as the client's load runs on the client's own new thread: the
// time runs from before the thread's start to the end of its work (its exit and join are
// outside, so the floor pays the path's hop there and not the hop back), and "cpu_ms" is
// the process's CPU time to the join.
template <class Rows = FloorRows, class Read>
void TimeFloor(benchmark::State& state, const char* szRow, bool bOnThread, Read fnRead)
{
    InstallConfigs();
    const std::string strTable = Table(true, static_cast<int>(state.range(0)));
    const std::string strRow = std::string(szRow) + "/" + std::to_string(state.range(0));
    Rows rows;
    if (!rows.Ready())
    {
        state.SkipWithError("no connection to the data source Lane's database");
        return;
    }
    // Every iteration in the same state: its rows replace those of a pass before it, as
    // the engine's upload replaces those of its last load. A first pass into a table
    // without them deletes nothing and cost a tenth less than every pass after it, so a
    // run of one iteration (a slow one under valgrind) read lower than a run of many. Two
    // passes before the loop, neither timed nor counted.
    for (int nPass = 0; nPass < 2; ++nPass)
    {
        std::vector<FloorRows::Row> vScratch;
        const std::vector<FloorRows::Row>* pRows = fnRead(strTable, vScratch);
        if (pRows == nullptr || !rows.Write(*pRows))
        {
            state.SkipWithError(pRows == nullptr ? "the table text did not read" : "the rows were not written");
            return;
        }
    }
    typedef std::chrono::steady_clock Clock;
    double fParseSeconds = 0;
    double fRowSeconds = 0;
    double fCpuMicros = 0;
    double fFaults = 0;
    size_t nRows = 0;
    BENCH_COUNTED_LOOP(state);
    for (auto _ : state)
    {
        Clock::time_point parsed;
        Clock::time_point end;
        bool bRead = false;
        bool bWritten = false;
        ThreadSamples::Thread sampleBefore;
        ThreadSamples::Thread sample;
        const bool bSample = ThreadSamples::File() != nullptr;
        if (bSample && !bOnThread)
            ThreadSamples::Read(ThreadSamples::Self(), sampleBefore);
        const auto work = [&]() {
            std::vector<FloorRows::Row> vScratch;
            const std::vector<FloorRows::Row>* pRows = fnRead(strTable, vScratch);
            bRead = pRows != nullptr;
            parsed = Clock::now();
            bWritten = bRead && rows.Write(*pRows);
            end = Clock::now();
            nRows = bRead ? pRows->size() : 0;
            if (bSample)
            {
                ThreadSamples::Read(ThreadSamples::Self(), sample);
                sample = ThreadSamples::Since(sampleBefore, sample);
                sample.bStarted = bOnThread;
            }
        };
        const double fFaultsStart = ProcessMinorFaults();
        const double fCpuStart = ProcessCpuMicros();
        const auto start = Clock::now();
        if (bOnThread)
            std::thread(work).join();
        else
            work();
        const double fCpuIteration = ProcessCpuMicros() - fCpuStart;
        fCpuMicros += fCpuIteration;
        fFaults += ProcessMinorFaults() - fFaultsStart;
        state.SetIterationTime(std::chrono::duration<double>(end - start).count());
        fParseSeconds += std::chrono::duration<double>(parsed - start).count();
        fRowSeconds += std::chrono::duration<double>(end - parsed).count();
        if (bSample)
            ThreadSamples::Append(strRow, std::chrono::duration<double, std::milli>(end - start).count(),
                                  fCpuIteration / 1e3, {sample});
        if (!bRead || !bWritten)
        {
            state.SkipWithError(bRead ? "the rows were not written" : "the table text did not read");
            break;
        }
    }
    const double fIterations = static_cast<double>(std::max<benchmark::IterationCount>(state.iterations(), 1));
    state.counters["parse_ms"] = fParseSeconds * 1e3 / fIterations;
    state.counters["rows_ms"] = fRowSeconds * 1e3 / fIterations;
    state.counters["rows"] = static_cast<double>(nRows);
    state.counters["cpu_ms"] = fCpuMicros / 1e3 / fIterations;
    state.counters["faults"] = fFaults / fIterations;
}

void FirstEventFloor(benchmark::State& state)
{
    // The rows are made before, from the table's own description.
    std::vector<FloorRows::Row> vTableRows;
    for (const BenchState& tableState : TableStates(true, static_cast<int>(state.range(0))))
    {
        for (const BenchList& list : tableState.vLists)
        {
            for (size_t i = 0; i < list.vItems.size(); ++i)
                vTableRows.push_back({tableState.strName, list.strTrigger, static_cast<SQLINTEGER>(i + 1), list.vItems[i]});
        }
    }
    TimeFloor(state, "FirstEventFloor", false, [&vTableRows](const std::string& strTable, std::vector<FloorRows::Row>&) {
        XMLDataWrapper* pDocument = ThesselFactory::GetThesselFactory()->GetNewXMLDataWrapper();
        const bool bLoaded = pDocument != nullptr && pDocument->LoadFromXML(strTable.c_str()) && pDocument->Loaded();
        delete pDocument;
        return bLoaded ? &vTableRows : nullptr;
    });
}
BENCHMARK(FirstEventFloor)->Arg(0)->Arg(250)->Arg(1000)->Unit(benchmark::kMillisecond)->UseManualTime();

// The floor of a fresh load made from one pass over the table text: the framework's pooled
// SAX reader (the wrapper's ReadPendingText, with the parser's guards) reads the same text
// once, and its handler makes each item's row as it goes (the state and trigger it is in, its
// position and its XML written again from the events); the rows are then written by
// FloorRows, as in FirstEventFloor. Nothing else: no objects, no client. "parse_ms" is the
// pass with the rows' texts, "rows_ms" the transaction.
class FloorSaxRows : public xercesc::DefaultHandler
{
public:
    explicit FloorSaxRows(std::vector<FloorRows::Row>& vRows) : m_vRows(vRows) {}

    void startElement(const XMLCh* const, const XMLCh* const szLocal, const XMLCh* const,
                      const xercesc::Attributes& attributes) override
    {
        const std::string strName = Text(szLocal);
        if (m_nItemDepth > 0 || strName == "ActionItem")
        {
            if (m_nItemDepth++ == 0)
                m_strItem.clear();
            m_strItem += '<' + strName;
            for (XMLSize_t i = 0; i < attributes.getLength(); ++i)
                m_strItem += ' ' + Text(attributes.getLocalName(i)) + "=\"" + Escaped(Text(attributes.getValue(i))) + '"';
            m_strItem += '>';
            return;
        }
        if (strName == "State")
            m_strState = Attribute(attributes, "Name");
        else if (strName == "StateAction")
        {
            m_strTrigger = Attribute(attributes, "Trigger");
            m_nIndex = 0;
        }
    }

    void endElement(const XMLCh* const, const XMLCh* const szLocal, const XMLCh* const) override
    {
        if (m_nItemDepth == 0)
            return;
        m_strItem += "</" + Text(szLocal) + '>';
        if (--m_nItemDepth == 0)
            m_vRows.push_back({m_strState, m_strTrigger, ++m_nIndex, m_strItem});
    }

    void characters(const XMLCh* const szChars, const XMLSize_t nLength) override
    {
        if (m_nItemDepth > 0)
            m_strItem += Escaped(Text(szChars, nLength));
    }

protected:
    // Both always inlined, as the compiler chose when this file was smaller: its budget for
    // inlining is the file's, and out of line they made the plan floor's pass 2.5 % dearer.
    __attribute__((always_inline)) static std::string Text(const XMLCh* szText, XMLSize_t nLength = XMLSize_t(-1))
    {
        std::string strText;
        for (XMLSize_t i = 0; szText != nullptr && i < nLength && szText[i] != 0; ++i)
            strText += static_cast<char>(szText[i]); // the bench tables are ASCII
        return strText;
    }
    __attribute__((always_inline)) static std::string Escaped(const std::string& strText)
    {
        std::string strOut;
        for (char c : strText)
            strOut += c == '<' ? "&lt;" : c == '&' ? "&amp;" : c == '"' ? "&quot;" : std::string(1, c);
        return strOut;
    }
    static std::string Attribute(const xercesc::Attributes& attributes, const char* szName)
    {
        for (XMLSize_t i = 0; i < attributes.getLength(); ++i)
            if (Text(attributes.getLocalName(i)) == szName)
                return Text(attributes.getValue(i));
        return std::string();
    }

    std::vector<FloorRows::Row>& m_vRows;
    std::string m_strState;
    std::string m_strTrigger;
    std::string m_strItem;
    SQLINTEGER m_nIndex = 0;
    int m_nItemDepth = 0;
};

// One pass of the framework's pooled SAX reader over strTable, given to handler; false when
// the text did not read.
bool ReadTablePass(const std::string& strTable, xercesc::DefaultHandler& handler)
{
    std::unique_ptr<XMLDataWrapper> pDocument(
        ThesselFactory::GetThesselFactory()->GetNewXMLDataWrapper(strTable.c_str(), false));
    return pDocument != nullptr && pDocument->ReadPendingText(handler) == XMLDataWrapper::TextRead::Read;
}

// The rows of strTable in vRows from one SAX pass; null when the text did not read.
const std::vector<FloorRows::Row>* SaxRows(const std::string& strTable, std::vector<FloorRows::Row>& vRows)
{
    FloorSaxRows handler(vRows);
    return ReadTablePass(strTable, handler) ? &vRows : nullptr;
}

// FloorSaxRows with each item's XML the text the engine's cache stores for it: every element
// with the attributes its class writes, those the table leaves out with the values the class
// then has, in name order (as the item's content document writes them), about twice the
// bytes of the item's text in the table. The bench's items hold only the elements that
// Unset lists. FirstEventToCommit checks that the engine stored these texts.
class FloorStoredRows : public FloorSaxRows
{
public:
    using FloorSaxRows::FloorSaxRows;

    void startElement(const XMLCh* const uri, const XMLCh* const szLocal, const XMLCh* const szQName,
                      const xercesc::Attributes& attributes) override
    {
        const std::string strName = Narrow(szLocal);
        if (m_nItemDepth == 0 && strName != "ActionItem")
        {
            FloorSaxRows::startElement(uri, szLocal, szQName, attributes);
            return;
        }
        if (m_nItemDepth++ == 0)
            m_strItem.clear();
        m_strItem += '<' + strName;
        AppendStoredAttributes(strName, attributes);
        m_strItem += '>';
    }
    // False when a value could not be written.
    bool AllWritten() const { return m_bAllWritten; }

private:
    // The base's helpers make a string of each part; names are made once here and values
    // written in place, as the engine's writer escapes them, so that an element's seven more
    // attributes cost the pass little.
    static std::string Narrow(const XMLCh* szText)
    {
        const size_t nLength = szText != nullptr ? std::char_traits<char16_t>::length(szText) : 0;
        std::string strText(nLength, '\0');
        std::transform(szText, szText + nLength, strText.begin(), [](XMLCh c) { return static_cast<char>(c); });
        return strText; // the bench tables' names are ASCII
    }
    // An attribute an element's class writes when the table gives none, with the value it
    // then has (none needs escaping).
    struct Unset
    {
        const char* szName;
        const char* szValue;
    };
    // The element's unset attributes in name order; null for an element with none.
    static const std::vector<Unset>* UnsetOf(const std::string& strElement)
    {
        static const std::vector<Unset> item = {{"FeatureID", "Base"}};
        static const std::vector<Unset> data = {{"ExtraData", ""},      {"FeatureID", "Base"},    {"PreProcess", ""},
                                                {"ReadOnly", "false"},  {"RootData", "false"},    {"Source", ""},
                                                {"SourceType", ""}};
        if (strElement == "ActionItem" || strElement == "ActionData")
            return &item;
        return strElement == "Data" ? &data : nullptr;
    }
    // The given attributes (sorted as they are added: an element of the bench has one or
    // two) and the unset ones, merged in name order.
    void AppendStoredAttributes(const std::string& strElement, const xercesc::Attributes& attributes)
    {
        const XMLSize_t nGiven = attributes.getLength();
        if (m_given.size() < nGiven)
            m_given.resize(nGiven);
        for (XMLSize_t i = 0; i < nGiven; ++i)
        {
            m_given[i].first = Narrow(attributes.getLocalName(i));
            m_given[i].second = attributes.getValue(i);
            for (XMLSize_t j = i; j > 0 && m_given[j].first < m_given[j - 1].first; --j)
                std::swap(m_given[j], m_given[j - 1]);
        }
        const std::vector<Unset>* pUnset = UnsetOf(strElement);
        size_t nUnset = 0;
        const size_t nUnsets = pUnset != nullptr ? pUnset->size() : 0;
        for (XMLSize_t i = 0; i < nGiven; ++i)
        {
            for (; nUnset < nUnsets && m_given[i].first.compare((*pUnset)[nUnset].szName) >= 0; ++nUnset)
            {
                if (m_given[i].first != (*pUnset)[nUnset].szName)
                    AppendUnset((*pUnset)[nUnset]);
            }
            m_strItem += ' ';
            m_strItem += m_given[i].first;
            m_strItem += "=\"";
            // A value XML cannot carry fails the pass, as the engine refuses to store its item.
            m_bAllWritten = XMLMarkup::AppendEscaped(m_strItem, m_given[i].second, XMLMarkup::Context::Attribute) &&
                            m_bAllWritten;
            m_strItem += '"';
        }
        for (; nUnset < nUnsets; ++nUnset)
            AppendUnset((*pUnset)[nUnset]);
    }
    void AppendUnset(const Unset& unset)
    {
        m_strItem += ' ';
        m_strItem += unset.szName;
        m_strItem += "=\"";
        m_strItem += unset.szValue;
        m_strItem += '"';
    }

    std::vector<std::pair<std::string, const XMLCh*>> m_given;
    bool m_bAllWritten = true;
};

// The rows of strTable in vRows from one pass of FloorStoredRows; null when the text did
// not read or held a value the stored form cannot carry.
const std::vector<FloorRows::Row>* SaxStoredRows(const std::string& strTable, std::vector<FloorRows::Row>& vRows)
{
    FloorStoredRows handler(vRows);
    return ReadTablePass(strTable, handler) && handler.AllWritten() ? &vRows : nullptr;
}

// Empty when the rows the engine's cache holds for strApp are the rows SaxStoredRows makes of
// the first event's table of nExtra extra states (those FirstEventFloorSqliteC writes);
// otherwise what differs.
std::string StoredRowsDifference(const std::string& strApp, int nExtra)
{
    typedef std::tuple<std::string, std::string, int, std::string> StoredRow;
    const std::string strTable = "FirstEventTable" + std::to_string(nExtra);
    std::vector<FloorRows::Row> vScratch;
    const std::vector<FloorRows::Row>* pRows = SaxStoredRows(Table(true, nExtra, strTable.c_str()), vScratch);
    if (pRows == nullptr)
        return "the table text did not read";
    std::vector<StoredRow> vFloor;
    for (const FloorRows::Row& row : *pRows)
        vFloor.emplace_back(row.strState, row.strTrigger, row.nIndex, row.strXML);
    std::vector<StoredRow> vStored;
    sqlite3* pDatabase = nullptr;
    sqlite3_stmt* pSelect = nullptr;
    const auto column = [&pSelect](int nColumn) {
        const char* pBytes = static_cast<const char*>(sqlite3_column_blob(pSelect, nColumn));
        return pBytes != nullptr ? std::string(pBytes, static_cast<size_t>(sqlite3_column_bytes(pSelect, nColumn)))
                                 : std::string();
    };
    int nStep = SQLITE_ERROR;
    if (sqlite3_open_v2(g_laneDatabase.c_str(), &pDatabase, SQLITE_OPEN_READONLY, nullptr) == SQLITE_OK &&
        sqlite3_prepare_v2(pDatabase,
                           "SELECT StateName, TriggerName, ItemIndex, ActionXML FROM StateActionCache WHERE AppName = ?",
                           -1, &pSelect, nullptr) == SQLITE_OK &&
        sqlite3_bind_text(pSelect, 1, strApp.c_str(), -1, SQLITE_TRANSIENT) == SQLITE_OK)
    {
        while ((nStep = sqlite3_step(pSelect)) == SQLITE_ROW)
            vStored.emplace_back(column(0), column(1), sqlite3_column_int(pSelect, 2), column(3));
    }
    const std::string strError = pDatabase != nullptr ? sqlite3_errmsg(pDatabase) : "no database";
    sqlite3_finalize(pSelect);
    sqlite3_close(pDatabase);
    if (nStep != SQLITE_DONE)
        return "the engine's rows did not read: " + strError;
    std::sort(vFloor.begin(), vFloor.end());
    std::sort(vStored.begin(), vStored.end());
    if (vFloor.size() != vStored.size())
        return "the engine stored " + std::to_string(vStored.size()) + " rows, the floor writes " +
               std::to_string(vFloor.size());
    const auto differs = std::mismatch(vFloor.begin(), vFloor.end(), vStored.begin());
    if (differs.first == vFloor.end())
        return "";
    return "state " + std::get<0>(*differs.second) + ", trigger " + std::get<1>(*differs.second) + ", item " +
           std::to_string(std::get<2>(*differs.second)) + ": the engine stored " + std::get<3>(*differs.second) +
           ", the floor writes " + std::get<3>(*differs.first) + " (state " + std::get<0>(*differs.first) +
           ", trigger " + std::get<1>(*differs.first) + ", item " + std::to_string(std::get<2>(*differs.first)) + ")";
}

void FirstEventFloorSax(benchmark::State& state)
{
    TimeFloor(state, "FirstEventFloorSax", false, SaxRows);
}
BENCHMARK(FirstEventFloorSax)->Arg(0)->Arg(250)->Arg(1000)->Unit(benchmark::kMillisecond)->UseManualTime();

// FirstEventFloorSax's pass with its rows written through SQLite's C interface.
void FirstEventFloorSqliteC(benchmark::State& state)
{
    TimeFloor<FloorRowsSqliteC>(state, "FirstEventFloorSqliteC", false, SaxStoredRows);
}
BENCHMARK(FirstEventFloorSqliteC)->Arg(1000)->Unit(benchmark::kMillisecond)->UseManualTime();

// FirstEventFloorSqliteC on a thread started for it, as the client's load makes that hop.
void FirstEventFloorSqliteCOnThread(benchmark::State& state)
{
    TimeFloor<FloorRowsSqliteC>(state, "FirstEventFloorSqliteCOnThread", true, SaxStoredRows);
}
BENCHMARK(FirstEventFloorSqliteCOnThread)->Arg(1000)->Unit(benchmark::kMillisecond)->UseManualTime();

// What the framework does before the first event, in bare parts: FirstEventFloorSax's pass,
// which plans the upload (each item's row: its state, trigger, position and text), without
// writing the rows, as the engine writes them after the event.
class NoRows
{
public:
    bool Ready() const { return true; }
    bool Write(const std::vector<FloorRows::Row>&) { return true; }
};

void FirstEventFloorPlan(benchmark::State& state)
{
    TimeFloor<NoRows>(state, "FirstEventFloorPlan", false, SaxRows);
}
BENCHMARK(FirstEventFloorPlan)->Arg(1000)->Unit(benchmark::kMillisecond)->UseManualTime();

// FirstEventFloorPlan on a thread started for it, as the client's load makes that hop.
void FirstEventFloorPlanOnThread(benchmark::State& state)
{
    TimeFloor<NoRows>(state, "FirstEventFloorPlanOnThread", true, SaxRows);
}
BENCHMARK(FirstEventFloorPlanOnThread)->Arg(1000)->Unit(benchmark::kMillisecond)->UseManualTime();

#if __has_include("EventsAhead.h")
// A large table is parsed on a thread of its own, ahead of the read that makes its objects,
// where more than one core may run the read: FirstEventFloorPlan's pass split the same way,
// its rows made on the caller's thread from the events parsed ahead (on one core it is
// FirstEventFloorPlan).
const std::vector<FloorRows::Row>* SaxRowsAhead(const std::string& strTable, std::vector<FloorRows::Row>& vRows)
{
    FloorSaxRows handler(vRows);
    const bool bRead = XMLDataWrapper::ReadTextEvents(strTable, handler, 0) == XMLDataWrapper::TextRead::Read;
    return bRead ? &vRows : nullptr;
}

void FirstEventFloorPlanAhead(benchmark::State& state)
{
    TimeFloor<NoRows>(state, "FirstEventFloorPlanAhead", false, SaxRowsAhead);
}
BENCHMARK(FirstEventFloorPlanAhead)->Arg(1000)->Unit(benchmark::kMillisecond)->UseManualTime();
#endif

// The bare side of the three above: a plain thread that takes event ids from a mutex and
// condition queue, looks each handler up in a map and calls the worker's method as many
// times as the event's pass has items, with the same wait for the calls as the client's
// rows. nEvents ids are posted at once per iteration. With bPackets each event is an event
// packet made by the factory, as the client's are, whose id the thread reads and which it
// deletes after the call.
void BareThread(benchmark::State& state, int nItems, int nEvents, bool bPackets = false,
                NamedLookups* pLookups = nullptr)
{
    RecordingWorker worker;
    std::map<std::string, std::function<void()>> handlers;
    ParameterList params;
    params.Add("x", "Tag");
    const std::string strId = "ITEMS" + std::to_string(nItems);
    handlers[strId] = [&] {
        for (int i = 0; i < nItems; ++i)
            worker.Record(&params, false);
    };
    std::mutex lock;
    std::condition_variable wake;
    struct Event
    {
        std::string strId;
        EventPacket* pPacket;
    };
    std::deque<Event> queue;
    bool bStop = false;
    std::thread consumer([&] {
        for (;;)
        {
            std::unique_lock<std::mutex> guard(lock);
            wake.wait(guard, [&] { return bStop || !queue.empty(); });
            if (queue.empty())
                return;
            Event event = queue.front();
            queue.pop_front();
            guard.unlock();
            if (pLookups != nullptr)
                pLookups->Pass(event.pPacket->GetPacketID());
            else
            {
                auto it = handlers.find(event.pPacket != nullptr ? event.pPacket->GetPacketID() : event.strId);
                if (it != handlers.end())
                    it->second();
            }
            delete event.pPacket;
        }
    });
    ThesselFactory* pFactory = ThesselFactory::GetThesselFactory();
    const double fCpuStart = ProcessCpuMicros();
    for (auto _ : state)
    {
        RecordingLog::Clear();
        const size_t nBefore = RecordingLog::Entries().size();
        for (int i = 0; i < nEvents; ++i)
        {
            {
                EventPacket* pPacket = bPackets ? pFactory->GetNewEventPacket(strId.c_str(), "Bench") : nullptr;
                std::lock_guard<std::mutex> guard(lock);
                queue.push_back(bPackets ? Event{std::string(), pPacket} : Event{strId, nullptr});
            }
            wake.notify_one();
        }
        if (!RecordingLog::WaitForEntries(nBefore + static_cast<size_t>(nItems * nEvents), std::chrono::seconds(10)))
        {
            state.SkipWithError("the bare thread's calls did not run within 10 s");
            break;
        }
    }
    ReportCpu(state, fCpuStart);
    {
        std::lock_guard<std::mutex> guard(lock);
        bStop = true;
    }
    wake.notify_one();
    consumer.join();
    state.SetItemsProcessed(state.iterations() * nEvents);
}

void BareThreadWithMapLookup(benchmark::State& state)
{
    BareThread(state, static_cast<int>(state.range(0)), 1);
}
BENCHMARK(BareThreadWithMapLookup)->Arg(1)->Arg(10)->Arg(50)->UseRealTime();

void BareThreadBurst(benchmark::State& state)
{
    BareThread(state, 1, kBurstEvents);
}
BENCHMARK(BareThreadBurst)->UseRealTime();

// The burst's bare side with one event packet an event, made and deleted as the client's are.
void BareThreadBurstWithPackets(benchmark::State& state)
{
    BareThread(state, 1, kBurstEvents, true);
}
BENCHMARK(BareThreadBurstWithPackets)->UseRealTime();

// The same with the engine's look-ups by name for each event (NamedLookups), on the client's
// own documents: the floor of a pass of the engine's shape.
void BareThreadBurstWithLookups(benchmark::State& state)
{
    // One event through the client first: its thread has then loaded its documents.
    RecordingLog::Clear();
    if (!Tree().RoundTrip("ITEMS1", 1))
    {
        state.SkipWithError("the client's first event did not run within 10 s");
        return;
    }
    NamedLookups lookups(Tree().m_pClient);
    if (!lookups.Ready())
    {
        state.SkipWithError("the client's documents are not loaded");
        return;
    }
    BareThread(state, 1, kBurstEvents, true, &lookups);
}
BENCHMARK(BareThreadBurstWithLookups)->UseRealTime();

// The cache's schema in the data source "Lane", created at first use.
void UseLaneDatabase()
{
    static const std::string strError = LaneDataSource::RunScript(LaneConfig("StateActionCache.sql"));
    if (!strError.empty())
    {
        std::fprintf(stderr, "The cache's schema cannot be created: %s\n", strError.c_str());
        std::abort();
    }
}

const char kCacheId[] = "BenchCache";

// The time of LoadTables alone, on a new engine each time.
void TimeLoads(benchmark::State& state, bool bFreshStart)
{
    InstallConfigs();
    UseLaneDatabase();
    {
        // A cached start needs a stored table.
        StateProcessingEngine seed(nullptr, "Lane", "BenchEngine");
        if (!seed.LoadTables("CacheTable", kCacheId, true))
            state.SkipWithError("the table did not load");
    }
    // The process's CPU time in the timed parts: a fresh load's upload runs on a thread of
    // its own, whose time the benchmark's CPU column does not hold.
    double fCpuMicros = 0;
    for (auto _ : state)
    {
        state.PauseTiming();
        std::unique_ptr<StateProcessingEngine> pEngine(new StateProcessingEngine(nullptr, "Lane", "BenchEngine"));
        state.ResumeTiming();
        const double fCpuStart = ProcessCpuMicros();
        // A fresh load's upload runs on after the load: its end is timed too.
        if (!pEngine->LoadTables("CacheTable", kCacheId, bFreshStart) || !pEngine->WaitForCacheUpload())
        {
            state.SkipWithError("the table did not load");
            break;
        }
        fCpuMicros += ProcessCpuMicros() - fCpuStart;
        state.PauseTiming();
        pEngine.reset();
        state.ResumeTiming();
    }
    state.counters["proc_cpu_ms"] =
        fCpuMicros / 1e3 / static_cast<double>(std::max<benchmark::IterationCount>(state.iterations(), 1));
    state.SetItemsProcessed(state.iterations());
}

void FreshLoad(benchmark::State& state)
{
    TimeLoads(state, true);
}

void CachedRebuild(benchmark::State& state)
{
    TimeLoads(state, false);
}

void FirstUseFetch(benchmark::State& state)
{
    InstallConfigs();
    UseLaneDatabase();
    StateProcessingEngine engine(nullptr, "Lane", "BenchEngine");
    if (!engine.LoadTables("CacheTable", kCacheId, true) || !engine.WaitForCacheUpload())
    {
        state.SkipWithError("the table did not load");
        return;
    }
    StateDefinitionType* pState = engine.GetStateTable()->GetStateTable()->GetState(zelkString("S5"));
    StateActionListType* pList = pState->GetStateTriggers()->GetStateAction(zelkString("T3"));
    for (auto _ : state)
    {
        engine.LoadCachedActionItems(pState, pList, "");
        state.PauseTiming();
        if (pList->GetActionItemLength() != 5)
            state.SkipWithError("the list was not filled");
        engine.DeleteCachedActions(pList, false);
        state.ResumeTiming();
    }
    state.SetItemsProcessed(state.iterations());
}

// After the client tree's benchmarks: see the top of the file.
BENCHMARK(FreshLoad)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(CachedRebuild)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(FirstUseFetch)->Unit(benchmark::kMicrosecond)->UseRealTime();

} // namespace

// Sets up the framework with these benchmarks' documents (and the extras), once.
void StateEngineBenchInstallConfigs()
{
    InstallConfigs();
}

// Stops the client tree, when one runs.
void StateEngineBenchStop()
{
    delete g_pTree;
    g_pTree = nullptr;
}

// The ratios of these benchmarks, for a program that runs them.
std::vector<BenchRun::Ratio> StateEngineBenchRatios()
{
    std::vector<BenchRun::Ratio> vRatios;
    for (const char* szItems : {"1", "10", "50"})
        vRatios.push_back({std::string("EventsPerSecond/") + szItems + "/real_time",
                           std::string("BareThreadWithMapLookup/") + szItems + "/real_time", ""});
    vRatios.push_back({"EventBurst/real_time", "BareThreadBurstWithPackets/real_time", ""});
    vRatios.push_back({"EventBurst/real_time", "BareThreadBurstWithPackets/real_time", "cpu_us"});
    vRatios.push_back({"EventBurst/real_time", "BareThreadBurst/real_time", ""});
    vRatios.push_back({"EventBurst/real_time", "BareThreadBurstWithLookups/real_time", "cpu_us"});
    vRatios.push_back({"BareThreadBurstWithLookups/real_time", "BareThreadBurstWithPackets/real_time", "cpu_us"});
    // Two transitions per iteration against one bare event.
    vRatios.push_back({"TransitionsPerSecond/real_time", "BareThreadWithMapLookup/1/real_time", ""});
    vRatios.push_back({"EventToAction/real_time", "BareThreadWithMapLookup/1/real_time", ""});
    vRatios.push_back({"FilteredEventToAction/real_time", "EventToAction/real_time", ""});
    vRatios.push_back({"InvokeMethodByName", "DirectCall", ""});
    vRatios.push_back({"CachedRebuild/real_time", "FreshLoad/real_time", ""});
    for (const char* szStates : {"0", "250", "1000"})
    {
        for (const char* szCounter : {"", "cpu_ms"})
        {
            vRatios.push_back({std::string("FirstEventAfterStart/") + szStates + "/manual_time",
                               std::string("FirstEventFloor/") + szStates + "/manual_time", szCounter});
            vRatios.push_back({std::string("FirstEventAfterStart/") + szStates + "/manual_time",
                               std::string("FirstEventFloorSax/") + szStates + "/manual_time", szCounter});
        }
    }
    for (const char* szCounter : {"", "cpu_ms"})
        vRatios.push_back({"FirstEventAfterStart/1000/manual_time", "FirstEventFloorSqliteC/1000/manual_time", szCounter});
    // The first event against what must come before it, and the load to its committed rows
    // against the whole floor with its rows.
    // Each beside the same floor run on a thread started for it, as the client's load is.
    for (const char* szHop : {"", "OnThread"})
    {
        const std::string strPlan = std::string("FirstEventFloorPlan") + szHop + "/1000/manual_time";
        const std::string strSqliteC = std::string("FirstEventFloorSqliteC") + szHop + "/1000/manual_time";
        vRatios.push_back({"FirstEventAfterStart/1000/manual_time", strPlan, "", "", 1.5});
        vRatios.push_back({"FirstEventAfterStart/1000/manual_time", strPlan, "cpu_ms"});
        vRatios.push_back({"FirstEventToCommit/1000/manual_time", strSqliteC, "", "", 1.5});
        vRatios.push_back({"FirstEventToCommit/1000/manual_time", strSqliteC, "cpu_ms"});
    }
#if __has_include("EventsAhead.h")
    vRatios.push_back({"FirstEventAfterStart/1000/manual_time", "FirstEventFloorPlanAhead/1000/manual_time", ""});
#endif
    return vRatios;
}

#ifndef LANE_STATE_ENGINE_BENCH_NO_MAIN
int main(int argc, char** argv)
{
    BenchRun::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;
    const int nExit = BenchRun::RunAndReport(StateEngineBenchRatios());
    benchmark::Shutdown();
    StateEngineBenchStop();
    return nExit;
}
#endif
