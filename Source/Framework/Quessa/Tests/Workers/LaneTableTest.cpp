// A lane's state table run end to end by the utility worker, through real threads: the
// object manager over the capture and timer threads, the client started by name and a
// sibling test thread the table addresses by a logical name.
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "CaptureThread.h"
#include "ConfigOptions.h"
#include "FrameworkLoader.h"
#include "ObjectManagerThread.h"
#include "SimpleEventPacket.h"
#include "../StateClientFixture.h"
#include "ThesselFactory.h"
#include "XMLDataWrapper.h"

namespace
{

using ThreadTestSupport::WaitUntil;

// Runs one lane from scan to shut-down and checks it from three sides: the tags its table records,
// the packets its sibling receives and the scenario trace. ServeLane puts the documents, options
// and factories in place, and StartLane builds the tree on them and hooks the sibling before the
// first scan is posted. The sibling's packets are collected on its own thread under a lock, while
// the test thread polls for them. The trace is read only after the whole tree has been destroyed.
size_t CountOf(const std::string& strText, const std::string& strPart)
{
    size_t nCount = 0;
    // The search goes on one character after each match, so overlapping matches count too: "aa" is
    // found twice in "aaa".
    for (size_t nAt = strText.find(strPart); nAt != std::string::npos; nAt = strText.find(strPart, nAt + 1))
        ++nCount;
    return nCount;
}

// The tree's threads use the event and the packet list held here, so the tree must be gone before
// the fixture's members are destroyed.
class LaneTableTest : public StateClientTest
{
protected:
    void SetUp() override
    {
        StateClientTest::SetUp();
        CaptureThread::ResetProcessStateForTests();
    }

    // The tree stops before the option store it uses is released. The exit code is process-wide
    // and the lane sets it to 3, so it goes back to 0 for the tests that follow.
    void TearDown() override
    {
        StopTree();
        Torvik::ReleaseSystemConfigOptions();
        StateClientTest::TearDown();
        CaptureThread::ResetProcessStateForTests();
        FrameworkLoader::SetExitCode(0);
    }

    // The option store with the scenario trace on, the capture configuration writing it to
    // Capture/StateScenarioTrace.xml, and the lane's documents.
    void ServeLane()
    {
        // The view's option refers to the definition StoreTrace, whose default "true" switches the
        // trace on for the whole run.
        WriteFile(m_root / "Config" / "LaneOptions.xml",
                  "<ConfigDefRoot><ConfigurationDefinition><ConfigDef Name='StoreTrace'><Type>string</Type>"
                  "<DefaultValue>true</DefaultValue></ConfigDef></ConfigurationDefinition><ConfigurationViews>"
                  "<ConfigView Name='SystemStateOptions'><ConfigOption Name='GenerateScenarioTraceEntries'>"
                  "<ReferenceLookup>StoreTrace</ReferenceLookup></ConfigOption></ConfigView></ConfigurationViews>"
                  "</ConfigDefRoot>");
        // The rules stay empty, because the trace finds its output by the file entry's name.
        WriteFile(m_root / "Config" / "CaptureConfig.xml",
                  "<CaptureConfig><WriteBufferSize>100000</WriteBufferSize><Files><File><Name>StateScenarioTrace</Name>"
                  "<Output>..\\Capture\\StateScenarioTrace.xml</Output></File></Files><Rules></Rules></CaptureConfig>");
        std::map<std::string, std::vector<std::string>> configs;
        configs["LoadConfig"] = {"..\\Config\\LoadConfigLane.xml"};
        for (const char* szName : {"LaneTable", "LaneActions", "LaneFilters", "FactoryConfig", "CaptureConfig"})
            configs[szName] = {std::string("..\\Config\\") + szName + ".xml"};
        configs["ConfigurationDefinition"] = {"..\\Config\\LaneOptions.xml"};
        // The loader must be installed before the store and the factory map are initialized, as
        // both ask for their documents by configuration name.
        StructuralConfigLoader::SetConfigLoader(new ThreadTreeTesting::FileConfigLoader(configs));
        ConfigOptions* pStore = new ConfigOptions();
        EXPECT_TRUE(pStore->Initialize("BaseConfigDef", nullptr));
        Torvik::SetSystemConfigOptions(pStore);
        SystemFactoryConfig* pMap = new SystemFactoryConfig();
        EXPECT_TRUE(pMap->Initialize("FactoryConfig"));
        FactoryBase::SetFactoryConfigBase(pMap);
    }

    // Starts the object manager "Top" with a short shut-down delay over the lane's tree;
    // the sibling's packets go to m_sibling from then on.
    StateProcessingClient* StartLane()
    {
        ServeLane();
        ObjectManagerThread* pManager = new ObjectManagerThread(200, 60000);
        // The fixture takes the root before it is started, so TearDown can stop the tree even when
        // StartLane gives up halfway and returns null.
        m_pRoot = pManager;
        pManager->SetShutdownEvent(&m_shutdownEvent);
        pManager->SetEnableDebugPulseTimer(false);
        pManager->StartThread(nullptr, "", "Top", "Tests", "LoadConfig");
        ReleaseAll(pManager);
        // The tree must be up and the capture files begun before any event is posted; otherwise
        // the trace checked at the end could lack its first records.
        if (!WaitForStartUp(pManager) || !WaitUntil([] { return CaptureThread::GetFilesStarted(); }))
            return nullptr;
        RecordingThread* pSibling = Find("Sibling");
        if (pSibling == nullptr)
            return nullptr;
        // The callback runs on the sibling's thread and uses this fixture, which is why
        // RecordSibling takes a lock.
        pSibling->SetOnEvent([this](RecordingThread&, EventPacket& evt) { RecordSibling(evt); });
        // A thread that is missing or of another type gives null here, which is returned for the
        // test to assert on.
        StateProcessingClient* pClient =
            dynamic_cast<StateProcessingClient*>(m_pRoot->FindDecendentThreadByUniqueName("Client"));
        if (pClient != nullptr)
            pClient->SetFinalizationPause(20);
        return pClient;
    }

    // "id", then ":data" for a packet with text and "|name=value" for each custom property.
    void RecordSibling(EventPacket& evt)
    {
        // A simple packet with text gives "ITEM_SCANNED:4711", one with properties
        // "PASS|Count=3|Fruit=apple". Properties are added in the order the packet lists them, and
        // the expected entries rely on that order.
        std::string strEntry = evt.GetPacketID();
        if (SimpleEventPacket* pSimple = dynamic_cast<SimpleEventPacket*>(&evt))
            strEntry += ":" + std::string(pSimple->GetData());
        ParameterList properties;
        evt.GetCustomProperties(properties);
        for (unsigned int i = 0; i < properties.size(); ++i)
            strEntry += "|" + std::string(properties.ItemData(i)->ElementName) + "=" +
                        std::string(properties.ItemData(i)->strValue);
        // The entry is complete before the lock is taken, so the lock covers only the append.
        std::lock_guard<std::mutex> lock(m_siblingLock);
        m_siblingPackets.push_back(strEntry);
    }

    // Returns a copy, so a caller can search or shorten it while the sibling's thread goes on
    // adding.
    std::vector<std::string> SiblingPackets()
    {
        std::lock_guard<std::mutex> lock(m_siblingLock);
        return m_siblingPackets;
    }

    // Compares whole entries: "PASS" alone does not match "PASS|Count=1|Fruit=apple".
    bool SiblingHas(const std::string& strEntry)
    {
        const std::vector<std::string> vPackets = SiblingPackets();
        return std::find(vPackets.begin(), vPackets.end(), strEntry) != vPackets.end();
    }

    EventPacket* NewScan()
    {
        EventPacket* pScan = NewPacket("SCAN", "Scanner");
        pScan->AddCustomProperty("Kind", "scan");
        return pScan;
    }

    ZelkQuor::SyncEvent m_shutdownEvent{TRUE, FALSE};
    // Guards m_siblingPackets, which the sibling's thread fills and the test's thread reads.
    std::mutex m_siblingLock;
    std::vector<std::string> m_siblingPackets;
};

TEST_F(LaneTableTest, AScanRunsThroughTimerBaggingListsAndMessagesToTheClosingShutdown)
{
    StateProcessingClient* pClient = StartLane();
    ASSERT_NE(nullptr, pClient);
    // The first tag is the "idle" left on entering Idle at start-up. Waiting for it makes sure the
    // scan meets the lane in that state.
    ASSERT_TRUE(RecordingLog::WaitForEntries(1, ThreadTestSupport::kSoon));

    // Unbagged, the state timer runs out: Timeout broadcasts to the tree and returns to Idle.
    pClient->PostMessage(NewScan(), false);
    ASSERT_TRUE(WaitUntil([&] { return SiblingHas("LANE_TIMEOUT"); })) << ::testing::PrintToString(SiblingPackets());
    // A second "idle" tag means the lane is back in Idle. The sibling's packet alone does not show
    // this, and a scan posted too early could still meet the Timeout state.
    ASSERT_TRUE(WaitUntil([] { return Tags().size() == 2; }));

    // Bagged in time, the timer is killed and the bagging is held back and posted again,
    // which runs the list three times and returns to Idle.
    pClient->PostMessage(NewScan(), false);
    // Posted right behind the scan with no wait between, so that it is handled before the state
    // timer runs out.
    pClient->PostMessage(NewPacket("BAGGED", "Scale"), false);
    ASSERT_TRUE(WaitUntil([&] { return SiblingHas("PASS|Count=3|Fruit=apple"); }));
    // The third "idle" closes the bagging round; from here the wait below can show whether the
    // killed timer still fires.
    ASSERT_TRUE(WaitUntil([] { return Tags().size() == 3; }));
    // A killed timer never fires: three of its lengths later there is still no second timeout.
    std::this_thread::sleep_for(std::chrono::milliseconds(900));

    // The table asks for the shut-down; the object manager warns the tree and signals it.
    pClient->PostMessage(NewPacket("CLOSE"), false);
    ASSERT_TRUE(WaitUntil([this] { return m_shutdownEvent.tryWait(); }));
    // The 3 has come with the shut-down the lane asked for; TearDown sets it back.
    EXPECT_EQ(3, FrameworkLoader::GetExitCode());

    // The table's wait flag holds the client until its closing packet.
    m_pRoot->StartShutdown(3000, false);
    // A delay count above zero shows that the client has really held up the shut-down. Only then
    // does it mean something that the tags still lack "done".
    ASSERT_TRUE(WaitUntil([&] { return pClient->GetShutdownDelayCount() > 0; }));
    EXPECT_EQ((std::vector<std::string>{"idle", "idle", "idle"}), Tags());
    pClient->PostMessage(NewPacket("DONE"), false);
    // DONE lifts the hold, after which all threads can end. The root is deleted only after that,
    // and the pointer is cleared so that TearDown does not stop the tree again.
    ASSERT_TRUE(m_pRoot->WaitForAllThreadsDestroyed(static_cast<int>(ThreadTestSupport::kSoon.count())));
    delete m_pRoot;
    m_pRoot = nullptr;
    EXPECT_EQ((std::vector<std::string>{"idle", "idle", "idle", "done"}), Tags());

    const std::vector<std::string> vSibling = {
        "ITEM_SCANNED:4711",
        "LANE_TIMEOUT",
        "ITEM_SCANNED:4711",
        "PASS|Count=1|Fruit=apple",
        "PASS|Count=2|Fruit=apple",
        "PASS|Count=3|Fruit=apple",
        "QUOR_PREPARE_FOR_SHUTDOWN:TERMINATE",
    };
    std::vector<std::string> vSeen = SiblingPackets();
    // Only the expected seven entries are compared, as more packets may follow during the
    // shut-down. Nine seen entries are cut to seven; five stay five and fail the comparison,
    // rather than being padded with empty ones.
    vSeen.resize(std::min(vSeen.size(), vSibling.size()));
    EXPECT_EQ(vSibling, vSeen);

    const std::string strTrace = ReadFile(m_root / "Capture" / "StateScenarioTrace.xml");
    std::unique_ptr<XMLDataWrapper> pTrace(
        ThesselFactory::GetThesselFactory()->GetNewXMLDataWrapper(strTrace.c_str(), false));
    ASSERT_TRUE(pTrace != nullptr && pTrace->Loaded()) << strTrace;
    // Some pieces occur twice because the lane is scanned twice. The second change from Idle to
    // ItemScan must lie after LANE_TIMEOUT, so the first scan's record cannot stand in for it.
    const std::vector<std::string> vInOrder = {
        "<StateChange><Previous>Start</Previous><Current>Idle</Current></StateChange>",
        "<FilteredTrigger>ItemScanned</FilteredTrigger>",
        "<StateChange><Previous>Idle</Previous><Current>ItemScan</Current></StateChange>",
        "<EventSent><Target>Sibling</Target><RawPacketID>ITEM_SCANNED</RawPacketID><ExtraInfo>SimpleData=4711</ExtraInfo>",
        "<RawPacketID>QUOR_EVENT_TIMER_TRIGGERED</RawPacketID>",
        "<StateChange><Previous>ItemScan</Previous><Current>Timeout</Current></StateChange>",
        "<StateChange><Previous>Timeout</Previous><Current>Idle</Current></StateChange>",
        "<RawPacketID>LANE_TIMEOUT</RawPacketID>",
        "<StateChange><Previous>Idle</Previous><Current>ItemScan</Current></StateChange>",
        "<EventSent><Target>Sibling</Target><RawPacketID>ITEM_SCANNED</RawPacketID>",
        "<EventReceived><Source>Scale</Source><RawPacketID>BAGGED</RawPacketID>",
        "<StateChange><Previous>ItemScan</Previous><Current>Bagging</Current></StateChange>",
        "<EventReposted><Source>Scale</Source><RawPacketID>BAGGED</RawPacketID>",
        "<EventSent><Target>Sibling</Target><RawPacketID>PASS</RawPacketID><ExtraInfo>Count=1~Fruit=apple</ExtraInfo>",
        "<ExtraInfo>Count=2~Fruit=apple</ExtraInfo>",
        "<ExtraInfo>Count=3~Fruit=apple</ExtraInfo>",
        "<StateChange><Previous>Bagging</Previous><Current>Idle</Current></StateChange>",
        "<RawPacketID>CLOSE</RawPacketID>",
    };
    size_t nFrom = 0;
    for (const std::string& strPart : vInOrder)
    {
        // The search starts behind the previous match, so a piece that is present but too early
        // fails as a missing one does.
        const size_t nAt = strTrace.find(strPart, nFrom);
        ASSERT_NE(std::string::npos, nAt) << strPart << "\n" << strTrace;
        nFrom = nAt + strPart.size();
    }
    // The first scan enters Timeout once. The piece names only the state entered, so leaving
    // Timeout does not count, and a second match would mean that the bagged scan had timed out
    // too.
    EXPECT_EQ(1u, CountOf(strTrace, "<Current>Timeout</Current>")) << "the killed timer fired";
}

} // namespace
