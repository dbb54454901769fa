// The options of "SystemStateOptions" read from a real option store: state table
// validation at load time, and the scenario trace and state-action log written by the
// capture thread into real capture files.
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "CaptureThread.h"
#include "ConfigOptions.h"
#include "StateClientFixture.h"
#include "StateProcessingEngine.h"
#include "ThesselFactory.h"
#include "XMLDataWrapper.h"

namespace
{

// Each test writes its option values with SwitchOn, may ask for real capture files with
// ServeCapture, and then starts a client. During that start BeforeStart installs the option store
// and, if asked, the capture thread, so both calls must come before StartClient. Events then go
// through the client, and their effect is read from the recorded tags, from the packets the root
// handled or from the capture files. The files are read only after StopTree and StopCapture, in
// that order, when no thread writes to them any more.
typedef std::vector<std::string> TagList;

class StateOptionsTest : public StateClientTest
{
protected:
    // The base fixture is set up first, then the capture thread's process-wide state is reset.
    // BeforeStart waits on the static GetFilesStarted, and a value left by an earlier test would
    // end that wait too soon.
    void SetUp() override
    {
        StateClientTest::SetUp();
        CaptureThread::ResetProcessStateForTests();
        m_extraConfigs["Filters"] = {"..\\Config\\Filters.xml"};
        // SwitchOn writes this document, so a test calls it before the client starts, even when it
        // wants all options off.
        m_extraConfigs["ConfigurationDefinition"] = {"..\\Config\\StateOptions.xml"};
        // One name serves as configuration name and file name: "UnknownActionTable" is found at
        // "..\Config\UnknownActionTable.xml".
        for (const char* szTable : {"UnknownActionTable", "UndeclaredDataTable"})
            m_extraConfigs[szTable] = {std::string("..\\Config\\") + szTable + ".xml"};
    }

    // The order matters: the tree's threads use the options and write to the capture, so they stop
    // first, then the capture thread, and only then is the option store released. A test may have
    // made the first two calls already; StopCapture then finds a null pointer and returns.
    void TearDown() override
    {
        StopTree();
        StopCapture();
        Torvik::ReleaseSystemConfigOptions();
        StateClientTest::TearDown();
        CaptureThread::ResetProcessStateForTests();
    }

    // The option view "SystemStateOptions" with these options true and the others false.
    void SwitchOn(const std::vector<std::string>& vOptions)
    {
        std::string strDefs;
        std::string strView;
        // The loop runs over the known options, not over the argument, so a misspelt name in
        // vOptions switches nothing on and raises no error.
        for (const char* szOption : {"EnableStateTableValidation", "GenerateScenarioTraceEntries",
                                     "GenerateStateActionLogEntries"})
        {
            const bool bOn = std::find(vOptions.begin(), vOptions.end(), szOption) != vOptions.end();
            // Each option takes two entries. EnableStateTableValidation gets a definition
            // StoreEnableStateTableValidation holding the value, and the view's option of the
            // plain name refers to it. A test that changes an option at run time must therefore
            // use the name with "Store" in front.
            strDefs += std::string("<ConfigDef Name='Store") + szOption + "'><Type>string</Type><DefaultValue>" +
                       (bOn ? "true" : "false") + "</DefaultValue></ConfigDef>";
            strView += std::string("<ConfigOption Name='") + szOption + "'><ReferenceLookup>Store" + szOption +
                       "</ReferenceLookup></ConfigOption>";
        }
        // The document is read when BeforeStart initializes the store. Once the client runs, an
        // option is changed through SetStringValue on the store, not by writing this document
        // again.
        WriteFile(m_root / "Config" / "StateOptions.xml",
                  "<ConfigDefRoot><ConfigurationDefinition>" + strDefs +
                      "</ConfigurationDefinition><ConfigurationViews><ConfigView Name='SystemStateOptions'>" + strView +
                      "</ConfigView></ConfigurationViews></ConfigDefRoot>");
    }

    void BeforeStart() override
    {
        // The store becomes the process-wide one and stays in place until TearDown releases it. It
        // is installed before the capture thread and the tree start, so a table loaded at start-up
        // already meets the options of this test.
        ConfigOptions* pStore = new ConfigOptions();
        EXPECT_TRUE(pStore->Initialize("BaseConfigDef", nullptr));
        Torvik::SetSystemConfigOptions(pStore);
        if (m_bCapture)
        {
            m_pCapture = CallGenericClassFactory<ThreadBase>("CreateNewCaptureThread", "..\\Bin\\torvik.dll");
            ASSERT_NE(nullptr, m_pCapture);
            // The capture thread is started without a parent, so it is no part of the tree that
            // StopTree ends; StopCapture has to shut it down.
            m_pCapture->StartThread(nullptr, "CaptureConfig", "Capture", "Capture", "LoadConfig");
            // The client records its first state change while starting. Waiting for the files here
            // keeps that record, which the trace test expects first, from coming before there is a
            // file to take it.
            ASSERT_TRUE(ThreadTestSupport::WaitUntil([] { return CaptureThread::GetFilesStarted(); }));
        }
    }

    // Every capture file gets its closing tag.
    void StopCapture()
    {
        // Null when the test started no capture, and also on the second call, which TearDown makes
        // after a test has stopped the capture itself.
        if (m_pCapture == nullptr)
            return;
        m_pCapture->StartShutdown(3000, true);
        const bool bEnded = m_pCapture->WaitForAllThreadsDestroyed(static_cast<int>(ThreadTestSupport::kSoon.count()));
        EXPECT_TRUE(bEnded) << "the capture thread did not stop";
        // The object is deleted only once its threads have ended, because a thread still running
        // would go on using it. The pointer is cleared in both cases, so TearDown does not try a
        // second time.
        if (bEnded)
            delete m_pCapture;
        m_pCapture = nullptr;
    }

    // The capture thread, started before the tree, writes the trace into
    // "StateScenarioTrace" and the state-action log, by its subsystem, into "Actions".
    void ServeCapture()
    {
        // The trace needs no rule, since its file entry bears the name StateScenarioTrace. The
        // state-action log reaches Actions only through the rule for the subsystem
        // StateTableActions; without that rule nothing here would link the two.
        WriteFile(m_root / "Config" / "CaptureConfig.xml",
                  "<CaptureConfig><WriteBufferSize>100000</WriteBufferSize><Files>"
                  "<File><Name>StateScenarioTrace</Name><Output>..\\Capture\\StateScenarioTrace.xml</Output></File>"
                  "<File><Name>Actions</Name><Output>..\\Capture\\Actions.xml</Output></File></Files><Rules>"
                  "<Rule><SubRule><SubSystem>StateTableActions</SubSystem><Output>Actions</Output></SubRule></Rule>"
                  "</Rules></CaptureConfig>");
        m_extraConfigs["CaptureConfig"] = {"..\\Config\\CaptureConfig.xml"};
        // Only BeforeStart reads the flag, so setting it after StartClient would start no capture.
        m_bCapture = true;
    }

    // Looks through the packet ids the root has handled up to now. False can mean "not yet", so a
    // test expecting the request polls this with WaitUntil, and one expecting none first lets the
    // client finish its work. A null root, or one of another type, also gives false.
    bool RootAskedForShutdown()
    {
        RecordingThread* pRoot = dynamic_cast<RecordingThread*>(m_pRoot);
        if (pRoot == nullptr)
            return false;
        for (const std::string& strId : pRoot->HandledIds())
            if (strId == EventPacket::REQUEST_SHUTDOWN_PACKET_ID)
                return true;
        return false;
    }

    bool m_bCapture = false;
    // Owned by the fixture from BeforeStart to StopCapture; null means that no capture is running.
    ThreadBase* m_pCapture = nullptr;
};

// A table naming an action the action map does not know, and one giving a data entry
// that its handler does not declare.
class StateValidationTest : public StateOptionsTest, public ::testing::WithParamInterface<const char*>
{
protected:
    // The parameter picks the load configuration: "UndeclaredDataTable" starts from
    // "LoadConfigUndeclaredDataTable.xml".
    StateProcessingClient* StartTable() { return StartClient((std::string("LoadConfig") + GetParam() + ".xml").c_str()); }
};

// StartTable still returns a client although its table is refused, so the failure shows only in
// the shut-down request. That request reaches the root on another thread, hence the polling.
TEST_P(StateValidationTest, WithValidationTheTableFailsToLoadAndTheRootIsAskedToShutDown)
{
    SwitchOn({"EnableStateTableValidation"});
    ASSERT_NE(nullptr, StartTable());
    EXPECT_TRUE(ThreadTestSupport::WaitUntil([this] { return RootAskedForShutdown(); }));
}

TEST_P(StateValidationTest, WithoutValidationTheSameTableLoads)
{
    SwitchOn({});
    StateProcessingClient* pClient = StartTable();
    ASSERT_NE(nullptr, pClient);
    // Posting no packets still waits until the client has worked off what it has. Without this
    // wait the check below could pass merely because it ran too early.
    Post(pClient, {});
    EXPECT_FALSE(RootAskedForShutdown());
}

// Two tables and two tests make four runs, so each faulty table is tried with validation and
// without it.
INSTANTIATE_TEST_SUITE_P(FaultyTables, StateValidationTest,
                         ::testing::Values("UnknownActionTable", "UndeclaredDataTable"));

// The counterpart to the faulty tables: validation must not turn away a table that is in order.
// The tag shows that the loaded table really answers, which the absence of a shut-down request
// alone would not.
TEST_F(StateOptionsTest, WithValidationASoundTableLoads)
{
    SwitchOn({"EnableStateTableValidation"});
    StateProcessingClient* pClient = StartClient("LoadConfigFilter.xml");
    ASSERT_NE(nullptr, pClient);
    EXPECT_EQ((TagList{"scanned"}), Post(pClient, {"SCANNER"}));
    EXPECT_FALSE(RootAskedForShutdown());
}

TEST_F(StateOptionsTest, TheScenarioTraceAndTheStateActionLogGoToTheirCaptureFiles)
{
    SwitchOn({"GenerateScenarioTraceEntries", "GenerateStateActionLogEntries"});
    ServeCapture();
    StateProcessingClient* pClient = StartClient("LoadConfigFilter.xml");
    ASSERT_NE(nullptr, pClient);
    // Takes the tags left from the start-up, so that the next Post returns only those of its own
    // event.
    Post(pClient, {});
    EXPECT_EQ((TagList{"scanned"}), Post(pClient, {"SCANNER"}));
    EventPacket* pRequeued = NewPacket("SCANNER");
    // This property is what makes the trace write EventReposted instead of EventReceived for an
    // otherwise equal packet. Post takes only packet ids, so the packet is built and posted by
    // hand.
    pRequeued->AddCustomProperty("EventQueued", "true");
    pClient->PostMessage(pRequeued, false);
    // Text of an event is written as XML text; a percent sign is no format.
    const std::string strOdd = "A<b>&\"%s";
    // The one tag here belongs to the requeued SCANNER packet, whose tag had not been collected
    // yet. The odd packet id adds none; it is posted for its trace record.
    EXPECT_EQ((TagList{"scanned"}), Post(pClient, {strOdd}));
    EXPECT_EQ((TagList{"GotoState(StateName=Busy,BaseState=true,StackState=true,ExitProcessing=true)", "auto-Busy"}),
              Post(pClient, {"MOVE"}));
    // The client is idle: a sent message as the message workers record it, and a type
    // without details.
    pClient->GetStateEnginePtr()->LogScenarioTrace("MessageSent", "Pos", "ITEM", "x<y");
    // A type the trace has no details for still gets an entry, but with empty TraceDetails: "a",
    // "b" and "c" are not written.
    pClient->GetStateEnginePtr()->LogScenarioTrace("Other", "a", "b", "c");
    // The tree stops first so that its last records still find a running capture thread. Stopping
    // the capture then completes the files, without which the trace would not parse as a whole
    // document.
    StopTree();
    StopCapture();

    const std::string strTrace = ReadFile(m_root / "Capture" / "StateScenarioTrace.xml");
    std::unique_ptr<XMLDataWrapper> pTrace(
        ThesselFactory::GetThesselFactory()->GetNewXMLDataWrapper(strTrace.c_str(), false));
    ASSERT_TRUE(pTrace != nullptr && pTrace->Loaded()) << strTrace;
    // The pieces stand in the order of the events and are compared as raw text, so spacing counts,
    // such as the two blanks before Time. State="Busy" comes after the EventSent details on
    // purpose: an entry's attributes precede its details, so this match belongs to the following
    // entry, the one with empty details.
    const std::vector<std::string> vInOrder = {
        "<StateChange><Previous>UNKNOWN_STATE</Previous><Current>Idle</Current></StateChange>",
        "<ScenarioTraceEntry Table=\"FilterTable\" State=\"Idle\" Trigger=\"Scanned\"  Time=\"",
        "<EventReceived><Source>Test</Source><RawPacketID>SCANNER</RawPacketID><FilteredTrigger>Scanned</FilteredTrigger>"
        "</EventReceived>",
        "<EventReposted><Source>Test</Source><RawPacketID>SCANNER</RawPacketID><FilteredTrigger>Scanned</FilteredTrigger>"
        "</EventReposted>",
        "<EventReceived><Source>Test</Source><RawPacketID>A&lt;b&gt;&amp;&quot;%s</RawPacketID>",
        "<StateChange><Previous>Idle</Previous><Current>Busy</Current></StateChange>",
        "<EventSent><Target>Pos</Target><RawPacketID>ITEM</RawPacketID><ExtraInfo>x&lt;y</ExtraInfo></EventSent>",
        "State=\"Busy\"",
        "<TraceDetails>\n\n</TraceDetails>",
    };
    // Each search begins where the previous match ended, which checks the order and lets other
    // text stand between. A piece of 12 characters found at 120 moves the next search to 132, so
    // one passage cannot serve two expectations.
    size_t nFrom = 0;
    for (const std::string& strPart : vInOrder)
    {
        const size_t nAt = strTrace.find(strPart, nFrom);
        ASSERT_NE(std::string::npos, nAt) << strPart << "\n" << strTrace;
        nFrom = nAt + strPart.size();
    }

    const std::string strActions = ReadFile(m_root / "Capture" / "Actions.xml");
    // The state-action record lies in the capture file as escaped text, not as elements of its
    // own, so its tags are looked for in their escaped form.
    EXPECT_NE(std::string::npos, strActions.find("&lt;Trigger&gt;Scanned&lt;/Trigger&gt;")) << strActions;
    EXPECT_NE(std::string::npos, strActions.find("&lt;Table&gt;FilterTable&lt;/Table&gt;")) << strActions;
    EXPECT_NE(std::string::npos, strActions.find("MARKPOINT")) << strActions;
}

// The capture runs and an event is answered, so there was something to record and a place to put
// it; only the options hold the records back.
TEST_F(StateOptionsTest, WithTheTraceOptionsOffNothingIsWritten)
{
    SwitchOn({});
    ServeCapture();
    StateProcessingClient* pClient = StartClient("LoadConfigFilter.xml");
    ASSERT_NE(nullptr, pClient);
    EXPECT_EQ((TagList{"scanned"}), Post(pClient, {"SCANNER"}));
    StopTree();
    StopCapture();
    EXPECT_EQ(std::string::npos, ReadFile(m_root / "Capture" / "StateScenarioTrace.xml").find("ScenarioTraceEntry"));
    EXPECT_EQ(std::string::npos, ReadFile(m_root / "Capture" / "Actions.xml").find("StateActionLogEntry"));
}

// A pass reads each trace option once; a change made between events is seen by the next.
TEST_F(StateOptionsTest, ATraceOptionChangedBetweenEventsIsSeenByTheNextEvent)
{
    SwitchOn({});
    ServeCapture();
    StateProcessingClient* pClient = StartClient("LoadConfigFilter.xml");
    ASSERT_NE(nullptr, pClient);
    // The running client uses this same store, so a value set here reaches it without a restart.
    ValueLookupBase* pStore = Torvik::GetSystemConfigOptions();
    ASSERT_NE(nullptr, pStore);
    EXPECT_EQ((TagList{"scanned"}), Post(pClient, {"SCANNER"}));
    // Post returns after its event is done, so the change falls between two events and not into a
    // pass. SCANNER runs with the options off, PASS with them on and SELF with them off again.
    for (const char* szOption : {"StoreGenerateScenarioTraceEntries", "StoreGenerateStateActionLogEntries"})
        ASSERT_TRUE(pStore->SetStringValue(szOption, "true"));
    EXPECT_EQ((TagList{"table-PASS"}), Post(pClient, {"PASS"}));
    for (const char* szOption : {"StoreGenerateScenarioTraceEntries", "StoreGenerateStateActionLogEntries"})
        ASSERT_TRUE(pStore->SetStringValue(szOption, "false"));
    EXPECT_EQ((TagList{"table-SELF"}), Post(pClient, {"SELF"}));
    StopTree();
    StopCapture();

    const std::string strTrace = ReadFile(m_root / "Capture" / "StateScenarioTrace.xml");
    EXPECT_NE(std::string::npos, strTrace.find("<RawPacketID>PASS</RawPacketID>")) << strTrace;
    EXPECT_EQ(std::string::npos, strTrace.find("<RawPacketID>SCANNER</RawPacketID>")) << strTrace;
    EXPECT_EQ(std::string::npos, strTrace.find("<RawPacketID>SELF</RawPacketID>")) << strTrace;
    const std::string strActions = ReadFile(m_root / "Capture" / "Actions.xml");
    EXPECT_NE(std::string::npos, strActions.find("&lt;Trigger&gt;PASS&lt;/Trigger&gt;")) << strActions;
    // The action log names the trigger after filtering, Scanned, whereas the trace above is
    // searched for the raw packet id, SCANNER. Searching here for the raw id would find nothing
    // whatever the options were.
    EXPECT_EQ(std::string::npos, strActions.find("&lt;Trigger&gt;Scanned&lt;/Trigger&gt;")) << strActions;
    EXPECT_EQ(std::string::npos, strActions.find("&lt;Trigger&gt;SELF&lt;/Trigger&gt;")) << strActions;
}

// A worker of the pass itself switches the traces (the table's UpdateRuntimeOptionString):
// the pass's later records follow the new options at once, on and off.
TEST_F(StateOptionsTest, ATraceOptionSwitchedInsideAnEventPassIsFollowedAtTheNextRecord)
{
    SwitchOn({});
    ServeCapture();
    StateProcessingClient* pClient = StartClient("LoadConfigFilter.xml");
    ASSERT_NE(nullptr, pClient);
    const TagList on = Post(pClient, {"TRACEON"});
    // Only one tag is looked for, as the pass may leave others. It proves that the client reached
    // Busy and ran the automatic action, without which the checks on the Auto record and on the
    // way back to Idle would mean nothing.
    ASSERT_NE(on.end(), std::find(on.begin(), on.end(), "auto-Busy"));
    const TagList off = Post(pClient, {"TRACEOFF"});
    ASSERT_NE(off.end(), std::find(off.begin(), off.end(), "off-after"));
    StopTree();
    StopCapture();

    // One state-action record: the trigger, then its action item.
    const auto Action = [](const char* szTrigger, const char* szItem) {
        // Trigger and item are joined into one piece, line break included, so both must come from
        // the same record. Action("TRACEON", "4") does not match item 4 of some other trigger.
        return std::string("&lt;Trigger&gt;") + szTrigger + "&lt;/Trigger&gt;\n&lt;ActionItem&gt;" + szItem +
               "&lt;/ActionItem&gt;";
    };
    const std::string strActions = ReadFile(m_root / "Capture" / "Actions.xml");
    // Switched on by items 2 and 3: the rest of the pass is written, the state change's
    // automatic action included.
    EXPECT_EQ(std::string::npos, strActions.find(Action("TRACEON", "1"))) << strActions;
    // Items 2 and 3 do the switching and are left unchecked; the tests look at item 1 before them
    // and items 4 and 5 after them.
    EXPECT_NE(std::string::npos, strActions.find(Action("TRACEON", "4"))) << strActions;
    EXPECT_NE(std::string::npos, strActions.find(Action("TRACEON", "5"))) << strActions;
    EXPECT_NE(std::string::npos, strActions.find(Action("Auto", "1"))) << strActions;
    // Switched off by the same items: the rest is not.
    EXPECT_NE(std::string::npos, strActions.find(Action("TRACEOFF", "1"))) << strActions;
    EXPECT_EQ(std::string::npos, strActions.find(Action("TRACEOFF", "4"))) << strActions;
    EXPECT_EQ(std::string::npos, strActions.find(Action("TRACEOFF", "5"))) << strActions;

    // The trace shows the same split within a pass. The receipt of TRACEON came before the switch
    // and is missing, while the later change to Busy is there; for TRACEOFF the receipt is there
    // and the change back to Idle is missing.
    const std::string strTrace = ReadFile(m_root / "Capture" / "StateScenarioTrace.xml");
    EXPECT_EQ(std::string::npos, strTrace.find("<RawPacketID>TRACEON</RawPacketID>")) << strTrace;
    EXPECT_NE(std::string::npos, strTrace.find("<StateChange><Previous>Idle</Previous><Current>Busy</Current>"))
        << strTrace;
    EXPECT_NE(std::string::npos, strTrace.find("<RawPacketID>TRACEOFF</RawPacketID>")) << strTrace;
    EXPECT_EQ(std::string::npos, strTrace.find("<StateChange><Previous>Busy</Previous><Current>Idle</Current>"))
        << strTrace;
}

} // namespace
