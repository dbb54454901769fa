// The cash machine in a running lane tree: a state device thread whose device is made by
// "GetNewCashDeviceManager", test cash devices as its workers, the "CashDevices" document
// and the three cash containers; and a cash device speaking XML through a real comm
// thread to a peer on 127.0.0.1.
#include <gtest/gtest.h>

#include <fstream>
#include <iterator>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "CashDeviceManager.h"
#include "CashMachineFixture.h"
#include "Comm/CommTestFixture.h"
#include "CommThread.h"
#include "DataStorageContainer.h"
#include "DeviceControlPacket.h"
#include "StateDeviceThread.h"
#include "SupportFunc.h"
#include "SystemFactoryConfig.h"
#include "TestCashDevice.h"
#include "TestDevice.h"
#include "ThesselFactory.h"
#include "XMLDataWrapper.h"

namespace
{

// Builds one ChildThread element for the LoadConfig text. The arguments are pasted in as they
// stand, without XML escaping, so they must not hold markup characters. The sub-system is fixed to
// "Cash" for each child built here.
std::string CashChild(const char* szName, const char* szLibrary, const char* szCreator, const char* szInit)
{
    return std::string("<ChildThread UniqueName=\"") + szName + "\"><LibraryPath>..\\Bin\\" + szLibrary +
           "</LibraryPath><ComponentClassFactory>" + szCreator + "</ComponentClassFactory><InitializeString>" +
           szInit + "</InitializeString><SubSystemName>Cash</SubSystemName></ChildThread>";
}

// Builds one DeviceEntry of the DeviceConfig document. Its name is the key others refer to: the
// "Cash" child names "CashMachine" in its InitializeString, while the worker classes name
// "CoinInEntry" or "RecyclerEntry" as their class factory. One entry can serve several workers, as
// "RecyclerEntry" does for NoteA and NoteB.
std::string CashEntry(const char* szName, const char* szFactory, const char* szMethod, const char* szInit)
{
    return std::string("<DeviceEntry name=\"") + szName + "\"><FactoryName>" + szFactory +
           "</FactoryName><FactoryMethod>" + szMethod + "</FactoryMethod><InitializeString>" + szInit +
           "</InitializeString></DeviceEntry>";
}

// Builds one Class element of the action map's ClassFactory. The factory name is either a
// DeviceEntry name or "ROOT_DEVICE", used here for CashManager, which the tests reach through the
// cash thread's own device. The loader name stays empty for each worker.
std::string WorkerClass(const char* szName, const char* szFactoryName)
{
    return std::string("<Class><ClassName>") + szName + "</ClassName><ClassFactoryName>" + szFactoryName +
           "</ClassFactoryName><FactoryLoaderName></FactoryLoaderName></Class>";
}

// Fixture that writes the whole configuration as text files, starts a real thread tree on it and
// observes the result through DeviceLog, which the test devices fill. A test calls StartCashTree
// first, then drives the cash thread with Serve and reads the log, or asks the manager directly
// once the thread has served its packets.
class CashDeviceThreadTest : public ThreadTreeTesting::ThreadTreeTest
{
protected:
    // The log and the connection waits are static state shared by the tests in this process, so
    // each test starts with an empty log and short waits: a 20 ms client pause and a 200 ms
    // connection wait. Without the clearing, a WaitFor could be satisfied by an entry of an
    // earlier test.
    void SetUp() override
    {
        ThreadTreeTest::SetUp();
        DeviceLog::Clear();
        CommThread::SetConnectionWaits(20, 200);
        CommThread::ResetFirstConnectionCycle();
    }

    // Undoes what SetUp and StartCashTree set outside the fixture object: the factory
    // configuration base and the connection waits, which go back to their defaults so that later
    // tests in the process don't run with the short ones.
    void TearDown() override
    {
        ThreadTreeTest::TearDown();
        FactoryBase::ReleaseFactoryConfigBase();
        CommThread::SetConnectionWaits(CommThread::DEFAULT_CLIENT_PAUSE_MS, CommThread::DEFAULT_CONNECTION_WAIT_MS);
    }

    // Starts Top with the timer thread, the cash device thread "Cash" and, with a peer
    // port, the device thread "XmlDev" whose comm child "BnrLink" connects to it.
    void StartCashTree(int nPeerPort = 0)
    {
        std::string strLoad = "<LoadConfig><ThreadChildList UniqueName=\"Top\">" +
                              CashChild("Clock", "torvik.dll", "CreateNewTimerThread", "") +
                              CashChild("Cash", "wendral.dll", "CreateNewStateDeviceThread", "CashMachine");
        // The XmlDev child and its comm child are added as a pair, both only with a peer port;
        // port 0 therefore means a tree without any comm thread.
        if (nPeerPort != 0)
            strLoad += CashChild("XmlDev", "wendral.dll", "CreateNewDeviceThread", "XmlEntry");
        // The three containers belong to the "Cash" thread. Only PersistedCashData has a load path
        // and the Automatic persistence model, which is what lets the persistence test expect its
        // changes in the file.
        strLoad += "</ThreadChildList><ThreadChildList UniqueName=\"Cash\">"
                   "<DataStorageContainer><StorageName>CashDevicesData</StorageName></DataStorageContainer>"
                   "<DataStorageContainer><StorageName>PersistedCashData</StorageName>"
                   "<LoadPath>..\\Config\\PersistedCashData.xml</LoadPath>"
                   "<PersistenceModel>Automatic</PersistenceModel></DataStorageContainer>"
                   "<DataStorageContainer><StorageName>CashMachineTemplates</StorageName><ReadOnly>true</ReadOnly>"
                   "</DataStorageContainer></ThreadChildList>";
        if (nPeerPort != 0)
            strLoad += "<ThreadChildList UniqueName=\"XmlDev\">" +
                       CashChild("BnrLink", "torvik.dll", "CreateNewCommThread", "CommConfig") + "</ThreadChildList>";
        strLoad += "</LoadConfig>";

        // The last argument of each entry is its initialisation text: "CashTable" is the name of
        // the state table document written below, and "Bnr" is the name under which the XML device
        // appears in the log and is addressed by packets.
        const std::string strDevices =
            "<DeviceConfig>" + CashEntry("CashMachine", "WendralFactory", "GetNewCashDeviceManager", "CashTable") +
            CashEntry("CoinInEntry", "TestCashDeviceFactory", "GetNewTestCoinAcceptor", "") +
            CashEntry("RecyclerEntry", "TestCashDeviceFactory", "GetNewTestNoteRecycler", "") +
            CashEntry("XmlEntry", "TestCashDeviceFactory", "GetNewTestXmlCashDevice", "Bnr") + "</DeviceConfig>";
        const std::string strParameter = "<Parameter Name=\"%s\"><DataType>STRING</DataType><DefaultValue>"
                                         "</DefaultValue></Parameter>";
        // Maps each action ID used in the table to a worker's method and its parameters. The
        // workers are listed as CashManager, NoteB, CoinIn, NoteA, deliberately not in name order,
        // so a test that finds CoinIn, NoteA, NoteB sees an order that can't come from this list.
        const std::string strActions =
            "<StateActionDef><ActionMap>"
            "<ActionHandler ActionID=\"Rec\"><ClassName>CoinIn</ClassName><Method>Record</Method><Parameters>"
            "<Parameter Name=\"Tag\"><DataType>STRING</DataType><DefaultValue></DefaultValue></Parameter>"
            "</Parameters></ActionHandler>"
            "<ActionHandler ActionID=\"Tick\"><ClassName>CashManager</ClassName><Method>ProcessTimerEvent</Method>"
            "<Parameters><Parameter Name=\"TimerId\"><DataType>STRING</DataType><DefaultValue></DefaultValue>"
            "</Parameter></Parameters></ActionHandler>"
            "<ActionHandler ActionID=\"Force\"><ClassName>CoinIn</ClassName><Method>Force</Method><Parameters>"
            "<Parameter Name=\"State\"><DataType>STRING</DataType><DefaultValue></DefaultValue></Parameter>"
            "<Parameter Name=\"Event\"><DataType>STRING</DataType><DefaultValue></DefaultValue></Parameter>"
            "</Parameters></ActionHandler>"
            "<ActionHandler ActionID=\"Warn\"><ClassName>CoinIn</ClassName><Method>Warn</Method>"
            "<Parameters></Parameters></ActionHandler>"
            "</ActionMap><ClassFactory>" +
            WorkerClass("CashManager", "ROOT_DEVICE") + WorkerClass("NoteB", "RecyclerEntry") +
            WorkerClass("CoinIn", "CoinInEntry") + WorkerClass("NoteA", "RecyclerEntry") +
            "</ClassFactory></StateActionDef>";
        // One table row: the trigger runs a single action with one named value. Action("TICK",
        // "Tick", "TimerId", X) thus ends in CashManager's ProcessTimerEvent with TimerId X.
        auto Action = [](const char* szTrigger, const char* szRef, const char* szData, const char* szValue) {
            return std::string("<StateAction Trigger=\"") + szTrigger + "\"><ActionItem Index=\"1\"><ActionRef>" +
                   szRef + "</ActionRef><ActionData><Data Name=\"" + szData + "\"><Value>" + szValue +
                   "</Value></Data></ActionData></ActionItem></StateAction>";
        };
        // A row that runs CoinIn's Force with a target state and an event. An empty event asks for
        // the state change alone, as the rows QUIET, FAIL and BACK do.
        auto Force = [](const char* szTrigger, const char* szState, const char* szEvent) {
            return std::string("<StateAction Trigger=\"") + szTrigger +
                   "\"><ActionItem Index=\"1\"><ActionRef>Force</ActionRef><ActionData><Data Name=\"State\"><Value>" +
                   szState + "</Value></Data><Data Name=\"Event\"><Value>" + szEvent +
                   "</Value></Data></ActionData></ActionItem></StateAction>";
        };
        // A row without ActionData, since the Warn method takes no parameters. It's put into both
        // CMC_IDLE and CMC_ERROR, so the trigger reaches the coin acceptor in either state.
        const std::string Warn = "<StateAction Trigger=\"WARN\"><ActionItem Index=\"1\"><ActionRef>Warn</ActionRef>"
                                 "</ActionItem></StateAction>";
        // CMC_IDLE, and CMC_COLLECTING where the start-collect event is recorded.
        const std::string strTable =
            "<StateProcessingRoot><StateTable Name=\"CashTable\" ActionMap=\"CashActions\" "
            "InitialState=\"CMC_IDLE\" TriggerFilterName=\"CashFilters\"><State Name=\"CMC_IDLE\"><StateTriggers>" +
            Action("SYNC", "Rec", "Tag", "sync") +
            Action("TICK", "Tick", "TimerId", "CMC_BNR_DEVICE_STALE_TOTALS_RETRY_TIMER") +
            Action("LOST", "Tick", "TimerId", "CMC_HARDWARE_OFFLINE_TIMER") +
            Force("FORCE", "CMC_COLLECTING", "CMC_START_COLLECT") + Force("QUIET", "CMC_COLLECTING", "") +
            Force("FAIL", "CMC_ERROR", "") + Warn +
            Action("DEVICE_STATUS_UPDATE_PACKET_ID", "Rec", "Tag", "warned") +
            "</StateTriggers></State><State Name=\"CMC_COLLECTING\"><StateTriggers>" +
            Action("SYNC", "Rec", "Tag", "sync") + Action("CMC_START_COLLECT", "Rec", "Tag", "collect") +
            Force("BACK", "CMC_IDLE", "") + "</StateTriggers></State><State Name=\"CMC_ERROR\"><StateTriggers>" +
            Action("SYNC", "Rec", "Tag", "sync") + Warn +
            Action("DEVICE_STATUS_UPDATE_PACKET_ID", "Rec", "Tag", "warned") +
            "</StateTriggers></State></StateTable></StateProcessingRoot>";
        // Without a peer the document is still written, as an empty CommConfig, so the list of
        // documents below is the same in both cases. With one, BnrLink becomes a client of that
        // port, using a transformer with a 5 character header and one for XML event packets.
        const std::string strComm =
            nPeerPort != 0 ? "<CommConfig>" +
                                 CommTesting::CommEntry("BnrLink", CommTesting::ClientParameters(nPeerPort),
                                                        "CommBinaryTransformer_5CharHeader_UTF8_Protocol",
                                                        {"CommEventTransformer_XMLEventPacket"}) +
                                 "</CommConfig>"
                           : "<CommConfig/>";

        // Each key serves twice: as the name the code loads the document by and, with ".xml"
        // added, as its file name under Config. A new document needs only an entry here.
        std::map<std::string, std::string> texts{
            {"LoadConfig", strLoad},
            {"FactoryConfig", CashTesting::CashFactoryConfigText()},
            {"DeviceConfig", strDevices},
            {"CashActions", strActions},
            {"CashTable", strTable},
            {"CashFilters", "<StateTriggerFilterDef><TriggerFilters/></StateTriggerFilterDef>"},
            {"CashDevices", "<CashDevices><CassetteDefinition><CassetteMap id=\"USCoins\" Type=\"Coin\" "
                            "Currency=\"USD\" MaxDispense=\"50\"/></CassetteDefinition></CashDevices>"},
            {"CommConfig", strComm},
        };
        std::map<std::string, std::vector<std::string>> configs;
        // Writes each text to disk and records its path in the "..\\Config\\" form, the same
        // spelling the LoadPath of the persisted container uses.
        for (const auto& text : texts)
        {
            WriteFile(m_root / "Config" / (text.first + ".xml"), text.second);
            configs[text.first] = {"..\\Config\\" + text.first + ".xml"};
        }
        // Not registered with the loader's names, because the container finds this file through
        // its LoadPath. It starts without a CAD-CommSequenceNum element, so a number found there
        // later was put in by a test.
        WriteFile(m_root / "Config" / "PersistedCashData.xml", "<PersistedCashData><CashTotalsReport/></PersistedCashData>");
        // The order matters from here on: the files must exist before they are loaded, the loader
        // must be set before "FactoryConfig" is looked up by name, and the factory map must be in
        // place before the tree starts and creates its devices.
        StructuralConfigLoader::SetConfigLoader(new ThreadTreeTesting::FileConfigLoader(configs));
        SystemFactoryConfig* pMap = new SystemFactoryConfig();
        // ASSERT macros return from the function they stand in, which is why StartCashTree and
        // Serve return void.
        ASSERT_TRUE(pMap->Initialize("FactoryConfig"));
        FactoryBase::SetFactoryConfigBase(pMap);
        ASSERT_NE(nullptr, StartTreeAndWait());
        // The cast gives null both when no thread has that name and when the thread is not a state
        // device thread, so one check covers both cases.
        m_pCash = dynamic_cast<StateDeviceThread*>(m_pRoot->FindDecendentThreadByUniqueName("Cash"));
        ASSERT_NE(nullptr, m_pCash);
        // The manager initialises its members last, in name order.
        ASSERT_TRUE(DeviceLog::WaitFor("CashInit(NoteB)", ThreadTestSupport::kSoon));
    }

    // Posts that trigger and a "SYNC" behind it to the cash thread, both in its inbox before
    // it wakes (whatever the trigger queues itself comes after the "SYNC"), and waits until
    // the coin acceptor recorded the "SYNC"; the thread has then served everything before.
    // The thread must be waiting on its inbox first: still busy with its start or the last
    // "SYNC", it would take the trigger alone and queue its event before the "SYNC".
    void Serve(const char* szTrigger)
    {
        ASSERT_TRUE(ThreadTestSupport::WaitUntil([this] { return ThreadTestSupport::WaitsOnItsInbox(m_pCash); }));
        // Must come after the wait and before the posting. Cleared earlier, the log could still
        // receive entries from the previous step; not cleared, the "sync" record of an earlier
        // Serve would end the wait below at once.
        DeviceLog::Clear();
        ThreadTestSupport::PostTogether(m_pCash, {NewPacket(szTrigger), NewPacket("SYNC")});
        ASSERT_TRUE(DeviceLog::WaitFor("CashRecord(CoinIn,sync)", ThreadTestSupport::kSoon));
    }

    // Returns the log entries that begin with the prefix, in logged order; an entry shorter than
    // the prefix doesn't match. It's static so that lambdas without a captured this can call it.
    static std::vector<std::string> Matching(const std::string& strPrefix)
    {
        std::vector<std::string> vFound;
        for (const std::string& strEntry : DeviceLog::Entries())
            if (strEntry.compare(0, strPrefix.size(), strPrefix) == 0)
                vFound.push_back(strEntry);
        return vFound;
    }

    // Null until StartCashTree has found the thread; Serve and the tests use it only after that.
    StateDeviceThread* m_pCash = nullptr;
};

TEST_F(CashDeviceThreadTest, TheCashThreadsManagerGathersItsWorkersInitialisesThemAndRoutesTimerExpiries)
{
    StartCashTree();
    // Copied before Serve, which clears the log.
    const std::vector<std::string> vInits = Matching("CashInit(");
    Serve("TICK");
    CashDeviceManager* pManager = dynamic_cast<CashDeviceManager*>(m_pCash->GetDeviceImpl());
    ASSERT_NE(nullptr, pManager);

    // Members in name order, each initialised by the manager on a null transport.
    EXPECT_EQ((std::vector<std::string>{"CashInit(CoinIn)", "CashInit(NoteA)", "CashInit(NoteB)"}), vInits);
    // Collected in list order, so the comparison below checks the order of the members as well as
    // their names.
    std::vector<std::string> vNames;
    for (CashDevice* pMember : pManager->GetCashDeviceList())
    {
        vNames.push_back(pMember->GetLogicalName());
        EXPECT_NE(nullptr, pMember->GetCashIOImpl()) << pMember->GetLogicalName();
        EXPECT_FALSE(pMember->GetHardwarePortOffline()) << pMember->GetLogicalName();
        EXPECT_EQ(99, pMember->GetMaximumCoinDispense()) << "no currency is configured";
    }
    EXPECT_EQ((std::vector<std::string>{"CoinIn", "NoteA", "NoteB"}), vNames);
    EXPECT_EQ("CashManager", std::string(pManager->GetLogicalName()));
    EXPECT_NE(nullptr, pManager->GetCashIOImpl()) << "the manager's own transport";
    EXPECT_EQ("NoteA", std::string(pManager->GetDevicePtr("Note", DISPENSER_AND_DONT_CARE)->GetLogicalName()));
    EXPECT_TRUE(pManager->GetDeviceOnline("ALL", ACCEPTOR_AND_DONT_CARE, false));

    // Timer 2030: the coin acceptor, then one recycler; the second of its class is not
    // registered. An unregistered timer reaches nobody.
    EXPECT_EQ((std::vector<std::string>{"CashTimer(CoinIn,CMC_BNR_DEVICE_STALE_TOTALS_RETRY_TIMER)",
                                        "CashTimer(NoteA,CMC_BNR_DEVICE_STALE_TOTALS_RETRY_TIMER)"}),
              Matching("CashTimer("));
    // The expiry travels through the same ProcessTimerEvent action as TICK, only with another
    // timer name. Serve has cleared the log, so TICK's two entries can't appear in this check.
    Serve("LOST");
    EXPECT_TRUE(Matching("CashTimer(").empty());
}

// Another thread's change to the persisted cash file (the cash port master's sequence
// number) lands in the thread's own "PersistedCashData", found by its file in the master's
// spelling of the path: the manager reads it, and its later saves keep it.
TEST_F(CashDeviceThreadTest, AChangeToThePersistedFileFromAnotherThreadLandsInTheCashThreadsContainer)
{
    StartCashTree();
    const char* const szNumber = "//PersistedCashData/CAD-CommSequenceNum";
    bool bChanged = false;
    // The path mixes a backslash and a slash, unlike the container's LoadPath, so the lookup has
    // to treat both spellings as the same file. The function passed in makes the change on the
    // container it is given and returns whether it succeeded; bChanged reports the outcome
    // separately.
    ASSERT_TRUE(DataStorageContainer::UpdatePersisted(
        SupportFunc::GetPlatformPath("..\\Config/PersistedCashData.xml").c_str(),
        [szNumber](DataStorageContainer& kept) { return kept.SetStrDataContent(szNumber, "A1"); }, bChanged));
    EXPECT_TRUE(bChanged);
    EXPECT_EQ("A1", std::string(m_pCash->GetContainerStringValue("PersistedCashData", szNumber)));
    // A second change, this time through the cash thread's own container. If its save worked from
    // content loaded before the first change, A1 would be lost from the file; finding both A1 and
    // 5 shows that neither write displaced the other.
    ASSERT_TRUE(m_pCash->SetContainerStringValue("PersistedCashData", "//PersistedCashData/CashTotalsReport/Coins", "5"));
    std::ifstream in(m_root / "Config" / "PersistedCashData.xml");
    // The extra parentheses around the first iterator keep this from being parsed as a function
    // declaration.
    const std::string strFile((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    EXPECT_NE(std::string::npos, strFile.find("<CAD-CommSequenceNum>A1</CAD-CommSequenceNum>")) << strFile;
    EXPECT_NE(std::string::npos, strFile.find("<Coins>5</Coins>")) << strFile;
}

TEST_F(CashDeviceThreadTest, AForcedTransitionSetsTheStateAndQueuesItsEventBehindThePacketsWaiting)
{
    StartCashTree();
    // FORCE is served before the SYNC behind it; its event comes after that SYNC.
    Serve("FORCE");
    // Serve returns at the "sync" record, and the event is still behind it in the inbox, so this
    // needs a wait of its own before the full log is compared.
    ASSERT_TRUE(DeviceLog::WaitFor("CashRecord(CoinIn,collect)", ThreadTestSupport::kSoon));
    EXPECT_EQ((std::vector<std::string>{"CashState(CoinIn,CMC_COLLECTING)", "CashRecord(CoinIn,sync)",
                                        "CashRecord(CoinIn,collect)"}),
              DeviceLog::Entries());

    // Without an event only the state changes: nothing comes between two SYNCs.
    Serve("BACK");
    // BACK first returns the machine to CMC_IDLE, the only state with a QUIET row. Serve then
    // clears the log, so the state change made by BACK isn't in the list expected below.
    Serve("QUIET");
    // An event queued by QUIET would sit behind the first SYNC and ahead of this one. Waiting for
    // the second "sync" record therefore gives such an event time to show up between the two.
    m_pCash->PostMessage(NewPacket("SYNC"), false);
    ASSERT_TRUE(ThreadTestSupport::WaitUntil([] { return Matching("CashRecord(CoinIn,sync)").size() == 2; }));
    EXPECT_EQ((std::vector<std::string>{"CashState(CoinIn,CMC_COLLECTING)", "CashRecord(CoinIn,sync)",
                                        "CashRecord(CoinIn,sync)"}),
              DeviceLog::Entries());
    // Reads the state from the device itself, in addition to the log entry written when it
    // changed.
    CashDevice* pCoinIn = dynamic_cast<CashDeviceManager*>(m_pCash->GetDeviceImpl())->GetDevicePtrByName("CoinIn");
    ASSERT_NE(nullptr, pCoinIn);
    EXPECT_EQ(CashMachineStates::CMC_COLLECTING, pCoinIn->GetCashMachineState().Value());
}

// A device's warning reaches the state table as a status update, except while the cash
// machine is in its error state.
TEST_F(CashDeviceThreadTest, AWarningIsPostedToTheTableUnlessTheMachineIsInError)
{
    StartCashTree();
    Serve("WARN");
    // The update is posted while WARN is being served, so it lands behind the SYNC already
    // waiting; its record can come after Serve has returned and must be waited for.
    EXPECT_TRUE(DeviceLog::WaitFor("CashRecord(CoinIn,warned)", ThreadTestSupport::kSoon));

    // Moves the machine to CMC_ERROR without an event. That state has rows of its own for WARN and
    // for the status update.
    Serve("FAIL");
    Serve("WARN");
    Serve("SYNC");
    EXPECT_TRUE(Matching("CashRecord(CoinIn,warned)").empty());
}

TEST_F(CashDeviceThreadTest, AnXmlCashDeviceSendsThroughTheCommThreadThatReportedItsConnection)
{
    // The peer has a port from the start but doesn't listen yet, so the port can go into the
    // configuration while the first connection attempt is refused.
    CommTesting::PeerListener peer(false);
    StartCashTree(peer.Port());
    ThreadBase* pXmlDev = m_pRoot->FindDecendentThreadByUniqueName("XmlDev");
    ASSERT_NE(nullptr, pXmlDev);
    // Posts the command to the device thread and not to BnrLink, so the device itself has to pass
    // the XML on to its comm thread. The packet is addressed by the device name "Bnr", not by the
    // thread name "XmlDev".
    auto SendXml = [&](const char* szCommand) {
        DeviceControlPacket* pPacket = ThesselFactory::GetThesselFactory()->GetDeviceControlPacket(
            "Bnr", DeviceControlPacket::DEVICE_SEND_DATA_PACKET_ID, "Test", false);
        pPacket->SetDeviceName("Bnr");
        pPacket->SetCommand("SENDXML");
        pPacket->SetData((std::string("<BNRCommand><Command>") + szCommand + "</Command></BNRCommand>").c_str());
        pXmlDev->PostMessage(pPacket, false);
    };

    // The refused first connection already named the comm thread as the target.
    ASSERT_TRUE(DeviceLog::WaitFor("CashGeneric(Bnr,QUOR_COMM_DISCONNECTED)", ThreadTestSupport::kSoon));
    // Listening starts only after the disconnect was logged; started earlier, the first attempt
    // could succeed and that entry might never appear. The comm thread tries again after its short
    // pause, which is what Accept picks up.
    peer.Listen();
    CommTesting::PeerConnection connection = peer.Accept();
    ASSERT_TRUE(connection.Valid());
    // The peer can accept before the device has heard of the connection, so the command waits for
    // the device's own record of it.
    ASSERT_TRUE(DeviceLog::WaitFor("CashGeneric(Bnr,QUOR_COMM_CONNECTED)", ThreadTestSupport::kSoon));
    SendXml("Reset");
    ASSERT_TRUE(DeviceLog::WaitFor("CashXml(Bnr,1)", ThreadTestSupport::kSoon));
    // Reads what really arrived at the peer's end of the socket. Only the command element is
    // searched for, so the check doesn't depend on the text around it.
    const std::string strFrame = connection.ReceiveFrame();
    EXPECT_NE(std::string::npos, strFrame.find("<Command>Reset</Command>")) << strFrame;
}

} // namespace
