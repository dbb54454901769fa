// The Brannock note dispenser in a running lane tree: the timer thread and the cash state
// device thread with the cash machine and the device "NoteOut", and below the cash thread
// the dispenser thread "Bkd" started from "LoadConfig" on the same port text. The table sends the partner
// notice at "START" ("SendThreadMessage" with "THREAD_NOTIFY"), passes the port
// announcement to the machine, hands timer expiries to it, asks the dispenser for status
// at "REQ" and tells "Top" "STATUS" on every "EVT_DEVICE_STATUS". Polls are shortened.
#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <string>
#include <vector>

#include "Brannock/BrannockDeviceFixture.h"
#include "BrannockMultimediaDispenser.h"
#include "SecurityModule/CashBoardTree.h"
#include "StructuralConfigLoader.h"
#include "SystemFactoryConfig.h"
#include "arcafdll_sim.h"

namespace
{

class BrannockLaneTest : public ThreadTreeTesting::ThreadTreeTest
{
protected:
    void SetUp() override
    {
        // The base class comes first because the ledger path below is built from m_root.
        ThreadTreeTest::SetUp();
        ArcaFSim::SetLedgerPath((m_root / "Extract" / "dispenser.ledger").string());
        ArcaFSim::Reset();
        // The lengths are set through a static call, so they outlast the fixture object. Fields
        // not assigned here keep their defaults.
        BrannockMultimediaDispenser::PollLengths lengths;
        lengths.ulOpenRetryMs = 50;
        lengths.ulCollectionPollMs = 50;
        BrannockMultimediaDispenser::SetPollLengths(lengths);
    }

    void TearDown() override
    {
        // The base teardown runs before the factory map is released, because the tree was started
        // on that map. The default-constructed PollLengths then puts the normal polls back for
        // later tests.
        ThreadTreeTest::TearDown();
        FactoryBase::ReleaseFactoryConfigBase();
        BrannockMultimediaDispenser::SetPollLengths(BrannockMultimediaDispenser::PollLengths());
    }

    // Writes the texts, installs the loader and the factory map, then starts the tree. strPort
    // goes both to the "NoteOut" entry and to the "Bkd" thread, and the two must stay the same
    // text. Its assertions return from this method alone, so callers wrap it in
    // ASSERT_NO_FATAL_FAILURE.
    void StartLane(const std::string& strPort)
    {
        using namespace CashBoardTree;
        Members members;
        members.strEntries = Entry("NoteOutEntry", "WendralFactory", "GetNewBrannockMultimediaDispenser", strPort);
        members.strClasses = "<Class><ClassName>NoteOut</ClassName><ClassFactoryName>NoteOutEntry</ClassFactoryName>"
                             "<FactoryLoaderName></FactoryLoaderName></Class>";
        const std::string strHandlers =
            Handler("Tick", "CashManager", "ProcessTimerEvent", {{"EventPacket", "EVENTPACKET"}}) +
            Handler("Request", "CashManager", "SendCashDeviceRequest",
                    {{"Media", "STRING"}, {"DeviceClass", "STRING"}, {"FunctionSpecifier", "STRING"},
                     {"Request", "STRING"}, {"ExtraData", "STRING"}});
        // The argument names in these actions have to match the parameter names declared in
        // strHandlers. "REQ" leaves Media empty and picks the device by its class, "NoteOut".
        const std::string strTriggers =
            Act("QUOR_EVENT_TIMER_TRIGGERED", "Tick", {{"EventPacket", "*"}}) +
            Act("START", "Tell", {{"ThreadId", "Bkd"}, {"MsgPacketID", "THREAD_NOTIFY"}}) +
            Act("REQ", "Request",
                {{"Media", ""}, {"DeviceClass", "NoteOut"}, {"FunctionSpecifier", "DISPENSER_AND_DONT_CARE"},
                 {"Request", "RequestDeviceStatus"}, {"ExtraData", ""}}) +
            Act("EVT_DEVICE_STATUS", "Tell", {{"ThreadId", "Top"}, {"MsgPacketID", "STATUS"}});
        std::map<std::string, std::string> texts = CashTexts({}, members, "", strHandlers, strTriggers);
        // Assigning by key replaces an entry of the same name that CashTexts may have supplied.
        texts["CashDevices"] = BrannockTesting::BrannockCashDevices();
        texts["FactoryConfig"] =
            "<FactoryConfig><Factory name=\"WendralFactory\"><LibraryPath>..\\Bin\\wendral.dll</LibraryPath>"
            "<ComponentClassFactory>CreateNewWendralFactory</ComponentClassFactory></Factory>"
            "<Factory name=\"QuessaFactory\"><LibraryPath>..\\Bin\\quessa.dll</LibraryPath>"
            "<ComponentClassFactory>CreateNewQuessaFactory</ComponentClassFactory></Factory></FactoryConfig>";
        texts["LoadConfig"] = "<LoadConfig><ThreadChildList UniqueName=\"Top\">" +
                              Child("Clock", "..\\Bin\\torvik.dll", "CreateNewTimerThread", "") +
                              Child("Cash", "..\\Bin\\wendral.dll", "CreateNewStateDeviceThread", "CashMachine") +
                              "</ThreadChildList>" +
                              CashList(Child("Bkd", "..\\Bin\\wendral.dll", "CreateNewBrannockDeviceThread", strPort)) +
                              "</LoadConfig>";
        // Maps each configuration name to its file, so the loader finds exactly the texts written
        // here. "CashTable", for example, would map to "..\Config\CashTable.xml".
        std::map<std::string, std::vector<std::string>> configs;
        for (const auto& text : texts)
        {
            WriteFile(m_root / "Config" / (text.first + ".xml"), text.second);
            configs[text.first] = {"..\\Config\\" + text.first + ".xml"};
        }
        WriteFile(m_root / "Config" / "PersistedCashData.xml", "<PersistedCashData/>");
        // The order matters: Initialize looks up "FactoryConfig" by name, so the loader must be in
        // place first, and the map must be registered before the tree starts creating threads and
        // devices from it.
        StructuralConfigLoader::SetConfigLoader(new ThreadTreeTesting::FileConfigLoader(configs));
        SystemFactoryConfig* pMap = new SystemFactoryConfig();
        ASSERT_TRUE(pMap->Initialize("FactoryConfig"));
        FactoryBase::SetFactoryConfigBase(pMap);
        ASSERT_NE(nullptr, StartTreeAndWait());
    }

    void Post(const char* szThread, const char* szId)
    {
        ThreadBase* pThread = m_pRoot->FindDecendentThreadByUniqueName(szThread);
        ASSERT_NE(nullptr, pThread) << szThread;
        pThread->PostMessage(NewPacket(szId), false);
    }

    // Tells whether "Top" has handled this id at least once, not when or how often. A missing
    // "Top" counts as not yet seen, so a wait can go on polling.
    bool TopSaw(const char* szId)
    {
        RecordingThread* pTop = Find("Top");
        if (pTop == nullptr)
            return false;
        const std::vector<std::string> vIds = pTop->HandledIds();
        return std::find(vIds.begin(), vIds.end(), szId) != vIds.end();
    }
};

} // namespace

TEST_F(BrannockLaneTest, TheTableIntroducesTheCashThreadAndTheDispenserStartsUpThroughTheThread)
{
    ASSERT_NO_FATAL_FAILURE(StartLane("COM3"));
    Post("Cash", "START");
    Post("Cash", "REQ");
    ASSERT_TRUE(ThreadTestSupport::WaitUntil([&] { return TopSaw("STATUS"); }));
    // The second status call is the tenth entry expected below. "STATUS" at "Top" alone does not
    // show that the start-up got that far.
    ASSERT_TRUE(ThreadTestSupport::WaitUntil([&] { return ArcaFSim::CountCalls("ARFDeviceStatus") >= 2; }));
    // The library saw the start-up in order: opened on port 3, one status, the four
    // cassettes, the device initialisation, the initialisation log, the next status.
    std::vector<std::string> vCalls = ArcaFSim::Calls();
    // Later polls may lengthen the log, so just its first ten calls are compared: 14 recorded
    // calls are cut to 11, then to 10. The min keeps the end iterator inside a shorter log, which
    // then fails the comparison.
    vCalls.resize(std::min<size_t>(vCalls.size(), 11));
    EXPECT_EQ((std::vector<std::string>{"ARFSetLogging", "ARFDeviceOpen", "ARFDeviceStatus", "ARFGetCassetteInfo",
                                        "ARFGetCassetteInfo", "ARFGetCassetteInfo", "ARFGetCassetteInfo",
                                        "ARFDeviceInit", "ARFReadInitLog", "ARFDeviceStatus"}),
              std::vector<std::string>(vCalls.begin(), vCalls.begin() + std::min<size_t>(vCalls.size(), 10)));
    EXPECT_EQ("3", ArcaFSim::LastPort());
    // Counts over the whole log, so a repeated open after the first ten calls would fail here too.
    EXPECT_EQ(1, ArcaFSim::CountCalls("ARFDeviceOpen"));
}
