// The utility worker's functions that reach other threads, on a running tree: the test
// thread "Top" with the timer thread "Clock" and the client as its children. Top stands in
// for the threads the worker addresses (a database interface thread among them).
#include <gtest/gtest.h>

#include <mutex>
#include <string>
#include <vector>

#include "../StateClientFixture.h"
#include "LoaderTreeFixture.h"
#include "EventPacket.h"
#include "FrameworkLoader.h"
#include "SystemsManagementSupport.h"
#include "ThreadValidator.h"
#include "TimerSupport.h"
#include "UtilityWorkerBase.h"
#include "XMLDataWrapper.h"
#include "XMLRequestPacket.h"

namespace
{

using ThreadTestSupport::WaitUntil;

class UtilityWorkerTreeTest : public StateClientTest
{
protected:
    void SetUp() override
    {
        StateClientTest::SetUp();
        m_pClient = StartClient("LoadConfigTimer.xml");
        ASSERT_NE(nullptr, m_pClient);
        // The client loads its table on its own thread; the calls below come from this one.
        Post(m_pClient, {});
        // The client deletes the post's last packet on its own thread after the pass the post
        // waited for: the cases that count packets start once it is gone.
        ASSERT_TRUE(WaitUntil([] { return EventPacket::s_ObjectCount == 0; })) << EventPacket::s_ObjectCount;
        m_pTop = Find("Top");
        ASSERT_NE(nullptr, m_pTop);
        m_pTop->SetOnEvent([this](RecordingThread&, EventPacket& evt) { Record(evt); });
        m_pWorker.reset(new UtilityWorkerBase(m_pClient, "Tests", "Utility"));
    }

    void TearDown() override
    {
        m_pWorker.reset();
        StateClientTest::TearDown();
    }

    // "id" with "|name=value" for each custom property, and for a request its id and its
    // query parameters as "?name=value".
    void Record(EventPacket& evt)
    {
        std::string strEntry = evt.GetPacketID();
        ParameterList properties;
        evt.GetCustomProperties(properties);
        for (unsigned int i = 0; i < properties.size(); ++i)
            strEntry += "|" + std::string(properties.ItemData(i)->ElementName) + "=" +
                        std::string(properties.ItemData(i)->strValue);
        if (XMLRequestPacket* pRequest = dynamic_cast<XMLRequestPacket*>(&evt))
        {
            strEntry += "#" + std::string(pRequest->GetRequestID());
            ParameterList* pParams = pRequest->GetRequestParametersPtr();
            for (unsigned int i = 0; pParams != nullptr && i < pParams->size(); ++i)
                strEntry += "?" + std::string(pParams->ItemData(i)->ElementName) + "=" +
                            std::string(pParams->ItemData(i)->strValue);
            XMLDataWrapper* pXML = pRequest->GetContainedDataPtr();
            strEntry += pXML != nullptr && pXML->Loaded() ? " with document" : " without document";
        }
        std::lock_guard<std::mutex> lock(m_lock);
        m_topPackets.push_back(strEntry);
    }

    std::vector<std::string> TopPackets()
    {
        std::lock_guard<std::mutex> lock(m_lock);
        return m_topPackets;
    }

    long Call(const char* szName, ParameterList& params) { return m_pWorker->InvokeMethod(szName, &params, false); }

    long Register(const char* szLogical, const char* szReal)
    {
        ParameterList params;
        params.Add(szLogical, "LogicalName");
        params.Add(szReal, "RealName");
        return Call("RegisterThread", params);
    }

    StateProcessingClient* m_pClient = nullptr;
    RecordingThread* m_pTop = nullptr;
    std::unique_ptr<UtilityWorkerBase> m_pWorker;
    std::mutex m_lock;
    std::vector<std::string> m_topPackets;
};

TEST_F(UtilityWorkerTreeTest, MessagesReachAThreadByItsLogicalOrItsOwnName)
{
    ASSERT_EQ(1, Register("Pos", "Top"));
    for (const char* szTarget : {"Pos", "Top", "Nobody"})
    {
        ParameterList params;
        params.Add(szTarget, "ThreadId");
        params.Add((std::string("TO_") + szTarget).c_str(), "MsgPacketID");
        params.Add("", "SimpleData");
        params.Add(false, "ForceMessageToFrontOfQueue");
        EXPECT_EQ(szTarget == std::string("Nobody") ? 0 : 1, Call("SendThreadMessage", params)) << szTarget;
    }
    EXPECT_TRUE(WaitUntil([this] { return TopPackets().size() == 2; }));
    EXPECT_EQ((std::vector<std::string>{"TO_Pos", "TO_Top"}), TopPackets());
}

TEST_F(UtilityWorkerTreeTest, ADatabaseRequestCarriesItsParametersAndCustomProperties)
{
    ASSERT_EQ(1, Register("Database", "Top"));
    ParameterList request;
    request.Add("Database", "ThreadId");
    request.Add("Query", "RequestType");
    request.Add("GetItem", "RequestID");
    request.Add(static_cast<TypedDataContainer*>(nullptr), "ResponseContainer");
    request.Add("4", "Custom-Lane", true);
    request.Add("12", "Store", true);
    EXPECT_EQ(1, Call("IssueDBRequest", request));
    EXPECT_TRUE(WaitUntil([this] { return TopPackets().size() == 1; }));
    EXPECT_EQ((std::vector<std::string>{"XML_REQUEST_PACKET|Lane=4#GetItem?Store=12 without document"}),
              TopPackets());

    // A data-list entry that is neither text nor integer stops the request before anything goes.
    ParameterList refused;
    refused.Add("Database", "ThreadId");
    refused.Add("Query", "RequestType");
    refused.Add("GetItem", "RequestID");
    refused.Add(static_cast<TypedDataContainer*>(nullptr), "ResponseContainer");
    refused.Add(true, "Open", true);
    EXPECT_EQ(0, Call("IssueDBRequest", refused));
    EXPECT_EQ(0, m_pWorker->InvokeMethod("IssueDBRequest", &refused, true));
    ParameterList unknown;
    unknown.Add("Nobody", "ThreadId");
    unknown.Add("Query", "RequestType");
    unknown.Add("GetItem", "RequestID");
    unknown.Add(static_cast<TypedDataContainer*>(nullptr), "ResponseContainer");
    EXPECT_EQ(0, Call("IssueDBRequest", unknown));
    m_pTop->PostMessage(NewPacket("MARK"), false);
    EXPECT_TRUE(WaitUntil([this] { return TopPackets().size() == 2; }));
    EXPECT_EQ("MARK", TopPackets().back());
}

struct PriorityCase
{
    const char* szThread;
    long nResult;
};

TEST_F(UtilityWorkerTreeTest, PrioritiesAnswerOneOnlyForASiblingFoundByName)
{
    ASSERT_EQ(1, Register("Ticker", "Clock"));
    const std::vector<PriorityCase> cases = {
        {"TIMER_THREAD", 0}, {"Top", 0}, {"Clock", 1}, {"Ticker", 1}, {"Nobody", 0},
    };
    for (const PriorityCase& c : cases)
    {
        ParameterList params;
        params.Add(c.szThread, "ThreadID");
        params.Add("PRIORITY_HIGH", "Priority");
        EXPECT_EQ(c.nResult, Call("SetThreadPriority", params)) << c.szThread;
    }
}

TEST_F(UtilityWorkerTreeTest, ACallbackRegistrationGoesToTheTimerThreadOrByName)
{
    for (const PriorityCase& c : std::vector<PriorityCase>{{"TIMER_THREAD", 1}, {"Top", 1}, {"Nobody", 0}})
    {
        ParameterList params;
        params.Add(c.szThread, "ThreadID");
        params.Add("TenderDone", "CallBackEvent");
        EXPECT_EQ(c.nResult, Call("RegisterCallbackEvent", params)) << c.szThread;
    }
    EXPECT_TRUE(WaitUntil([this] { return TopPackets().size() == 1; }));
    EXPECT_EQ("REGISTER_CALLBACK", TopPackets().front());
}

// Mended: the registration was posted to the systems-management thread through its bare
// pointer, so one racing the shut-down could reach a thread already gone. It goes through
// the validator with the generation of the listing; without the listing it is refused.
TEST_F(UtilityWorkerTreeTest, ACallbackRegistrationReachesTheSystemsManagementThreadOnlyWhileItsListingLasts)
{
    std::unique_ptr<TestThread> pSystems(NewListedTestThread());
    SystemsManagementSupport::SetSystemsManagementThread(pSystems.get());
    struct Unset
    {
        ~Unset() { SystemsManagementSupport::SetSystemsManagementThread(nullptr); }
    } unset;
    ParameterList params;
    params.Add("SYSTEMS_MANAGEMENT", "ThreadID");
    params.Add("TenderDone", "CallBackEvent");
    EXPECT_EQ(1, Call("RegisterCallbackEvent", params));
    ASSERT_EQ(1u, pSystems->m_Eventque.getSize());
    std::unique_ptr<EventPacket> pRegistration(pSystems->m_Eventque.dequeue(false));
    EXPECT_EQ("REGISTER_CALLBACK", pRegistration->GetPacketID());

    // The listing ends, as when the thread goes: refused, nothing queued, nothing kept.
    const LONG nPackets = EventPacket::s_ObjectCount;
    ThreadValidator::GetThreadValidator()->RemoveValidThreadPtr(pSystems.get());
    EXPECT_EQ(0, Call("RegisterCallbackEvent", params));
    // Another listing at the same address is another thread.
    ThreadValidator::GetThreadValidator()->AddValidThreadPtr(pSystems.get());
    EXPECT_EQ(0, Call("RegisterCallbackEvent", params));
    EXPECT_EQ(0u, pSystems->m_Eventque.getSize());
    EXPECT_EQ(nPackets, EventPacket::s_ObjectCount);
}

// Mended: the registration was posted to the timer thread through its bare process-wide
// pointer, which outlives the thread. It goes through the validator: a timer thread that
// is not listed (gone, or not yet started) is refused and nothing is queued or kept.
TEST_F(UtilityWorkerTreeTest, ACallbackRegistrationReachesTheTimerThreadOnlyWhileItIsListed)
{
    ThreadBase* pRunning = TimerSupport::GetTimerThread();
    ASSERT_NE(nullptr, pRunning);
    std::unique_ptr<TestThread> pUnlisted(new TestThread());
    TimerSupport::SetTimerThread(pUnlisted.get());
    struct Restore
    {
        ThreadBase* pThread;
        ~Restore() { TimerSupport::SetTimerThread(pThread); }
    } restore{pRunning};
    ParameterList params;
    params.Add("TIMER_THREAD", "ThreadID");
    params.Add("TenderDone", "CallBackEvent");
    const LONG nPackets = EventPacket::s_ObjectCount;
    EXPECT_EQ(0, Call("RegisterCallbackEvent", params));
    EXPECT_EQ(0u, pUnlisted->m_Eventque.getSize());
    EXPECT_EQ(nPackets, EventPacket::s_ObjectCount);

    ThreadValidator::GetThreadValidator()->AddValidThreadPtr(pUnlisted.get());
    EXPECT_EQ(1, Call("RegisterCallbackEvent", params));
    ASSERT_EQ(1u, pUnlisted->m_Eventque.getSize());
    std::unique_ptr<EventPacket> pRegistration(pUnlisted->m_Eventque.dequeue(false));
    EXPECT_EQ("REGISTER_CALLBACK", pRegistration->GetPacketID());
    ThreadValidator::GetThreadValidator()->RemoveValidThreadPtr(pUnlisted.get());
}

TEST_F(UtilityWorkerTreeTest, ABroadcastReachesTheTreeAndShutdownGoesToTheRoot)
{
    ParameterList broadcast;
    broadcast.Add("LANE_CLOSED", "MsgPacketID");
    broadcast.Add("", "SimpleData");
    EXPECT_EQ(1, Call("BroadcastMessage", broadcast));
    ParameterList shutdown;
    shutdown.Add("TERMINATE", "ExtraData");
    shutdown.Add(3, "ExitCode");
    EXPECT_EQ(1, Call("SendShutdown", shutdown));
    EXPECT_TRUE(WaitUntil([this] { return TopPackets().size() == 2; }));
    EXPECT_EQ((std::vector<std::string>{"LANE_CLOSED", EventPacket::REQUEST_SHUTDOWN_PACKET_ID}), TopPackets());
    EXPECT_EQ(3, FrameworkLoader::GetExitCode());
    FrameworkLoader::SetExitCode(0);
}

TEST_F(UtilityWorkerTreeTest, TheMergedTablesAreWrittenWhereTheTableSays)
{
    ParameterList params;
    params.Add("..\\Capture\\MergedTable.xml", "StateTablePath");
    params.Add("", "TriggerFilterPath");
    params.Add("..\\Capture\\MergedActions.xml", "ActionMapPath");
    EXPECT_EQ(1, Call("DumpStateTablesMergeResult", params));
    EXPECT_NE(std::string::npos, ReadFile(m_root / "Capture" / "MergedTable.xml").find("<StateProcessingRoot"));
    EXPECT_NE(std::string::npos, ReadFile(m_root / "Capture" / "MergedActions.xml").find("<StateActionDef"))
        << ReadFile(m_root / "Capture" / "MergedActions.xml");
    EXPECT_TRUE(std::filesystem::is_directory(m_root / "MergedStateTables"));
}

// The console-process worker goes through the framework loader, which forks and executes
// the program without a shell.
class ConsoleProcessTest : public LoaderTreeFixture
{
};

TEST_F(ConsoleProcessTest, AProgramStartsThroughTheLoaderWhenNameAndTitleAreGiven)
{
    std::unique_ptr<FrameworkLoader> pLoader(new FrameworkLoader(ConfigDir(), false, nullptr, false));
    FrameworkLoader::SetFrameworkLoader(pLoader.get());
    {
        UtilityWorkerBase worker;
        ParameterList untitled;
        untitled.Add(CONSOLE_MARKER_PROGRAM, "ProcessName");
        untitled.Add("", "ProcessConsoleTitle");
        EXPECT_EQ(0, worker.InvokeMethod("StartConsoleProcess", &untitled, false));
        ParameterList params;
        params.Add(CONSOLE_MARKER_PROGRAM, "ProcessName");
        params.Add("Marker", "ProcessConsoleTitle");
        EXPECT_EQ(1, worker.InvokeMethod("StartConsoleProcess", &params, false));
    }
    EXPECT_TRUE(WaitUntil([this] { return Read((m_root / "Bin" / "ConsoleMarker.txt").string()) == "started\n"; }));
    FrameworkLoader::SetFrameworkLoader(nullptr);
}

} // namespace
