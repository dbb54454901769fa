// Change in coins through the board's cash port: the cash device thread with the cash
// machine, the board's coin and note acceptors and coin dispenser (the real device
// classes) and a test note dispenser, the security-module thread, its USB link and the
// simulated board whose coin dispenser keeps a ledger of every coin it paid. The cash
// table identifies the dispenser at start-up, then runs each dispense: it records the
// amount, prepares both dispensers, asks them, starts the coin dispense time-out (1010),
// judges statuses, books the dispense detail, lets the machine decide and retries the rest
// it names. What the board paid must be what the lane booked, once.
#include <gtest/gtest.h>

#include <chrono>
#include <fstream>
#include <map>
#include <mutex>
#include <sstream>
#include <string>
#include <vector>

#include "Cash/CashMachineFixture.h"
#include "CashBoardTree.h"
#include "CashDeviceManager.h"
#include "DeviceControlPacket.h"
#include "GenericCoinDispenser.h"
#include "LinuxUsbThread.h"
#include "StateDeviceThread.h"
#include "SimpleEventPacket.h"
#include "SystemFactoryConfig.h"
#include "TestCashDevice.h"
#include "TestDevice.h"
#include "ThesselFactory.h"
#include "UsbBoardSim.h"
#include "UsbBoardSimCoinDispenser.h"
#include "UsbDeviceIds.h"

namespace
{

using namespace std::chrono_literals;

// Coin cassettes 25, 10, 5 and 1 (the board's layout leaves 5 out); the acceptors' tokens.
// The test's options carry no currency, so neither do the maps.
const char* const kDispenserDevices =
    "<CashDevices><TokenDefinition>"
    "<TokenMap id='Coins' Type='Coin'>"
    "<Token id='0x21'><Enabled>true</Enabled><Value>25</Value><Display>25c</Display>"
    "<EnableCommand>01</EnableCommand></Token></TokenMap>"
    "<TokenMap id='Notes' Type='Note'>"
    "<Token id='0x08'><Enabled>true</Enabled><Value>100</Value><Display>$1</Display>"
    "<EnableCommand>01</EnableCommand></Token></TokenMap>"
    "</TokenDefinition><CassetteDefinition>"
    "<CassetteMap id='Coins' Type='Coin' Factor='1' DirectFactor='1' MaxDispense='99'>"
    "<Cassette id='Q'><Enabled>true</Enabled><Value>25</Value></Cassette>"
    "<Cassette id='D'><Enabled>true</Enabled><Value>10</Value></Cassette>"
    "<Cassette id='N'><Enabled>true</Enabled><Value>5</Value></Cassette>"
    "<Cassette id='P'><Enabled>true</Enabled><Value>1</Value></Cassette>"
    "</CassetteMap></CassetteDefinition></CashDevices>";

std::string Item(int nIndex, const std::string& strAction, const std::string& strData)
{
    return "<ActionItem Index=\"" + std::to_string(nIndex) + "\"><ActionRef>" + strAction + "</ActionRef><ActionData>" +
           strData + "</ActionData></ActionItem>";
}

std::string Value(const std::string& strName, const std::string& strValue)
{
    return "<Data Name=\"" + strName + "\"><Value>" + strValue + "</Value></Data>";
}

std::string Property(const std::string& strName, const std::string& strProperty)
{
    return "<Data Name=\"" + strName + "\" SourceType=\"EVENTPACKETPROPERTY\"><Value>" + strProperty +
           "</Value></Data>";
}

std::string Packet(const std::string& strName)
{
    return "<Data Name=\"" + strName + "\" SourceType=\"STATEEVENTPACKET\"></Data>";
}

std::string Goto(int nIndex, const std::string& strState)
{
    return Item(nIndex, "Goto",
                Value("StateName", strState) + Value("StackState", "false") + Value("BaseState", "true") +
                    Value("ClearStack", "false") + Value("ExitProcessing", "false"));
}

std::string Request(int nIndex, const std::string& strMedia, const std::string& strRequest,
                    const std::string& strExtra)
{
    return Item(nIndex, "Request",
                Value("Media", strMedia) + Value("DeviceClass", "") + Value("FunctionSpecifier", "DISPENSER_AND_DONT_CARE") +
                    Value("Request", strRequest) + strExtra);
}

std::string Action(const std::string& strTrigger, const std::string& strItems)
{
    return "<StateAction Trigger=\"" + strTrigger + "\">" + strItems + "</StateAction>";
}

// The machine decides; a retry it starts (2) is told to the thread.
std::string Decide(int nIndex)
{
    return "<ActionItem Index=\"" + std::to_string(nIndex) +
           "\"><ActionRef>Wait</ActionRef><ActionData/><ActionResp><PostActionResp Result=\"2\"><ActionRef>Tell"
           "</ActionRef><ActionData>" +
           Value("ThreadId", "Cash") + Value("MsgPacketID", "DISPENSE_RETRY") +
           "</ActionData></PostActionResp></ActionResp></ActionItem>";
}

std::string Timer1010(int nIndex, const std::string& strMs)
{
    return Item(nIndex, "SetTimer",
                Value("TimerID", "1010") + Value("Duration", strMs) + Value("RepeatDuration", "0") +
                    Value("RepeatCount", "1"));
}

std::string Book(const std::string& strTrigger)
{
    return Action(strTrigger, Item(1, "Book",
                                   Property("DispenseAmt", "DispensedActual") + Value("CollectAmt", "0") +
                                       Property("CoinDispenseDetail", "CoinDispenseDetail") +
                                       Property("NoteDispenseDetail", "NoteDispenseDetail") +
                                       Property("NoteRejectDetail", "NoteRejectDetail") + Value("CoinPositionDetail", "") +
                                       Value("NotePositionDetail", "")) +
                                  Item(2, "Forward", Value("ThreadId", "Top") + Packet("EventPacket") +
                                                         Value("AssumeSourceName", "false")) +
                                  Goto(3, "CMC_IDLE"));
}

// The triggers every state has: port notices, timers, statuses and late details.
std::string CommonTriggers(const std::string& strStatusState, bool bDecide)
{
    const std::string strDecide = bDecide ? Decide(2) : "";
    return CashBoardTree::PassOn("QUOR_EVENT_DEVICE_CONNECTED") + CashBoardTree::PassOn("QUOR_EVENT_DEVICE_DISCONNECTED") +
           Action("QUOR_EVENT_TIMER_TRIGGERED", Item(1, "Timer", Value("TimerId", "") + Packet("EventPacket")) + strDecide) +
           Action("EVT_DEVICE_STATUS",
                  Item(1, "Update", Packet("EventPacket") + Value("DeviceState", strStatusState)) + strDecide) +
           Action("EVT_DISPENSE_DETAIL_RECEIVED", Item(1, "Detail", "") + strDecide) + Book("DispenseChangeComplete") +
           Book("DispenseChangeFailed");
}

std::string DispenseTable(const std::string& strTimeoutMs)
{
    const std::string strInit =
        CommonTriggers("DEVICE_INITIALIZE", false) +
        Action("CAD_SYSTEM_VERSION_RECV", Request(1, "Coin", "RequestDeviceStatus", Value("ExtraData", ""))) +
        Action("CAD_COIN_DISPENSER_MODEL_IDENTIFIED", Goto(1, "CMC_IDLE"));
    const std::string strIdle =
        CommonTriggers("DEVICE_NORMAL", false) +
        Action("DISPENSE",
               Item(1, "Store",
                    Value("ContainerName", "PersistedCashData") +
                        Value("XPathQuery", "//PersistedCashData/CashTotalsReport/CashDispensedData/RequestedDispenseAmount") +
                        Property("Input", "Amount") + Value("RootNode", "false")) +
                   Item(2, "Store",
                        Value("ContainerName", "PersistedCashData") +
                            Value("XPathQuery", "//PersistedCashData/DispenseRetryCount") + Value("Input", "0") +
                            Value("RootNode", "false")) +
                   Item(3, "Prepare", "") + Request(4, "Coin", "Dispense", Property("ExtraData", "CoinAmount")) +
                   Request(5, "Note", "Dispense", Property("ExtraData", "NoteAmount")) + Timer1010(6, strTimeoutMs) +
                   Goto(7, "CMC_WAIT_FOR_DISPENSE_RESPONSES")) +
        Action("STATUS", Request(1, "Coin", "RequestDeviceStatus", Value("ExtraData", "")));
    const std::string strWait =
        CommonTriggers("DEVICE_NORMAL", true) + Action("PAY-NoteOut", Item(1, "PayNote", "") + Decide(2)) +
        Action("DISPENSE_RETRY",
               Request(1, "Coin", "Dispense",
                       "<Data Name=\"ExtraData\" SourceType=\"DATASTORAGE\" Source=\"PersistedCashData\"><Value>"
                       "//PersistedCashData/DispenseRetryAmount</Value></Data>") +
                   Request(2, "Note", "Dispense", Value("ExtraData", "0")) + Timer1010(3, strTimeoutMs));
    return "<StateProcessingRoot><StateTable Name=\"CashTable\" ActionMap=\"CashActions\" InitialState=\"CMC_INIT\" "
           "TriggerFilterName=\"CashFilters\">"
           "<State Name=\"CMC_INIT\"><StateTriggers>" +
           strInit + "</StateTriggers></State><State Name=\"CMC_IDLE\"><StateTriggers>" + strIdle +
           "</StateTriggers></State><State Name=\"CMC_WAIT_FOR_DISPENSE_RESPONSES\"><StateTriggers>" + strWait +
           "</StateTriggers></State></StateTable></StateProcessingRoot>";
}

// The machine's reports reach the table by their command.
std::string DispenseFilters()
{
    std::string strTests;
    int nIndex = 1;
    for (const char* szCommand : {"DispenseChangeComplete", "DispenseChangeFailed"})
    {
        strTests += "<EventFilterTest Index=\"" + std::to_string(nIndex++) +
                    "\"><FilterPropertyTest Name=\"DeviceCommand\"><Value>" + szCommand +
                    "</Value></FilterPropertyTest><TestFilter Index=\"1\"><TriggerResponse>" + szCommand +
                    "</TriggerResponse></TestFilter></EventFilterTest>";
    }
    return "<StateTriggerFilterDef><TriggerFilters><EventPacketFilter PacketID=\"DEVICE_DATA_RECEIVED_PACKET_ID\">" +
           strTests + "</EventPacketFilter></TriggerFilters></StateTriggerFilterDef>";
}

std::string DispenseHandlers()
{
    using CashBoardTree::Handler;
    return CashBoardTree::AcceptorHandlers() +
           Handler("Timer", "CashManager", "ProcessTimerEvent", {{"TimerId", "STRING"}, {"EventPacket", "EVENTPACKET"}}) +
           Handler("Forward", "Utility", "ForwardThreadMessage",
                   {{"ThreadId", "STRING"}, {"EventPacket", "EVENTPACKET"}, {"AssumeSourceName", "BOOLEAN"}}) +
           Handler("Detail", "CoinOut", "UpdateDispenseDetail", {}) + Handler("PayNote", "NoteOut", "Pay", {}) +
           Handler("Wait", "CashManager", "DefaultWaitForDispenseResponse", {}) +
           Handler("Prepare", "CashManager", "PrepareForDispense", {}) +
           Handler("Store", "Utility", "CopyStorageData",
                   {{"ContainerName", "STRING"}, {"XPathQuery", "STRING"}, {"Input", "STRING"}, {"RootNode", "BOOLEAN"}}) +
           Handler("SetTimer", "Utility", "SetStateTimer",
                   {{"TimerID", "LONG"}, {"Duration", "LONG"}, {"RepeatDuration", "LONG"}, {"RepeatCount", "LONG"}}) +
           Handler("Goto", "Utility", "GotoState",
                   {{"StateName", "STRING"}, {"StackState", "BOOLEAN"}, {"BaseState", "BOOLEAN"},
                    {"ClearStack", "BOOLEAN"}, {"ExitProcessing", "BOOLEAN"}}) +
           Handler("Book", "CashManager", "UpdateDispenseTotal",
                   {{"DispenseAmt", "LONG"}, {"CollectAmt", "LONG"}, {"CoinDispenseDetail", "STRING"},
                    {"NoteDispenseDetail", "STRING"}, {"NoteRejectDetail", "STRING"}, {"CoinPositionDetail", "STRING"},
                    {"NotePositionDetail", "STRING"}});
}

CashBoardTree::Members DispenserMembers()
{
    CashBoardTree::Members members = CashBoardTree::AcceptorMembers();
    members.strEntries += CashBoardTree::Entry("CoinOutEntry", "WendralFactory", "GetNewGenericCoinDispenser") +
                          CashBoardTree::Entry("NoteOutEntry", "TestCashDeviceFactory", "GetNewTestNoteDispenser");
    members.strClasses += "<Class><ClassName>CoinOut</ClassName><ClassFactoryName>CoinOutEntry</ClassFactoryName>"
                          "<FactoryLoaderName></FactoryLoaderName></Class>"
                          "<Class><ClassName>NoteOut</ClassName><ClassFactoryName>NoteOutEntry</ClassFactoryName>"
                          "<FactoryLoaderName></FactoryLoaderName></Class>";
    return members;
}

class CashCoinDispenserBoardTest : public ThreadTreeTesting::ThreadTreeTest
{
protected:
    void SetUp() override
    {
        ThreadTreeTest::SetUp();
        DeviceLog::Clear();
        UsbBoardSim::Reset();
        UsbBoardSim::SetCashAcceptors(true);
        UsbBoardSim::SetCoinDispenser(true);
        // 25, 10 and 1 in the tubes: seven cents are seven coins.
        UsbBoardSim::SetCoinDispenserSetup(false, "25-10-1", "Ver 3.52");
        LinuxUsbThread::Waits& waits = LinuxUsbThread::s_Waits;
        waits.searchRetry = 100;
        waits.eventWait = 50;
        waits.idlePoll = 50;
        waits.workerWake = 50;
        waits.cleanupPause = 50;
        waits.controllerWrite = 20;
    }

    void TearDown() override
    {
        ThreadTreeTest::TearDown();
        FactoryBase::ReleaseFactoryConfigBase();
    }

    // The lane, identified: the module's version (3.52: detail on a cassette) reaches the
    // machine, the dispenser's status and configuration follow.
    void StartDispenserLane(const std::string& strTimeoutMs = "5000")
    {
        SetOption("SecurityModuleAvailable", "Yes");
        UsbBoardSim::Attach(UsbDeviceIds::kBoardVendorId, UsbDeviceIds::kBoardProductId);
        std::map<std::string, std::string> texts =
            CashBoardTree::CashTexts({}, DispenserMembers(), "", DispenseHandlers(), "", {});
        texts["CashTable"] = DispenseTable(strTimeoutMs);
        texts["CashFilters"] = DispenseFilters();
        texts["CashDevices"] = kDispenserDevices;
        texts["LoadConfig"] = "<LoadConfig><ThreadChildList UniqueName=\"Top\">" +
                              CashBoardTree::CashThreads("..\\Bin\\") + "</ThreadChildList>" +
                              CashBoardTree::CashLists("..\\Bin\\") + "</LoadConfig>";
        std::string strFactories = CashTesting::CashFactoryConfigText();
        strFactories.insert(strFactories.rfind("</FactoryConfig>"),
                            "<Factory name=\"QuessaFactory\"><LibraryPath>..\\Bin\\quessa.dll</LibraryPath>"
                            "<ComponentClassFactory>CreateNewQuessaFactory</ComponentClassFactory></Factory>");
        texts["FactoryConfig"] = strFactories;
        std::map<std::string, std::vector<std::string>> configs;
        for (const auto& text : texts)
        {
            WriteFile(m_root / "Config" / (text.first + ".xml"), text.second);
            configs[text.first] = {"..\\Config\\" + text.first + ".xml"};
        }
        WriteFile(m_root / "Config" / "PersistedCashData.xml", "<PersistedCashData/>");
        StructuralConfigLoader::SetConfigLoader(new ThreadTreeTesting::FileConfigLoader(configs));
        SystemFactoryConfig* pMap = new SystemFactoryConfig();
        ASSERT_TRUE(pMap->Initialize("FactoryConfig"));
        FactoryBase::SetFactoryConfigBase(pMap);
        ASSERT_NE(nullptr, StartTreeAndWait());
        RecordingThread* pTop = dynamic_cast<RecordingThread*>(m_pRoot);
        ASSERT_NE(nullptr, pTop);
        pTop->SetOnEvent([this](RecordingThread&, EventPacket& packet) {
            DeviceControlPacket* pControl = dynamic_cast<DeviceControlPacket*>(&packet);
            const std::string strCommand(pControl != nullptr ? pControl->GetCommand() : zelkString());
            if (strCommand.compare(0, 14, "DispenseChange") != 0)
                return;
            std::lock_guard<std::mutex> lock(m_reportLock);
            m_vReports.push_back(strCommand + " " + std::string(packet.GetCustomPropertyValue("DispensedActual")) +
                                 " " + std::string(packet.GetCustomPropertyValue("CoinDispenseDetail")));
        });
        m_pCash = dynamic_cast<StateDeviceThread*>(m_pRoot->FindDecendentThreadByUniqueName("Cash"));
        ASSERT_NE(nullptr, m_pCash);
        ASSERT_TRUE(UsbBoardSim::WaitForCashPortOpen(10s));
        m_pManager = dynamic_cast<CashDeviceManager*>(m_pCash->GetDeviceImpl());
        ASSERT_NE(nullptr, m_pManager);
        ASSERT_TRUE(ThreadTestSupport::WaitUntil(
            [&] {
                CashDevice* pCoin = m_pManager->GetDevicePtrByName("CoinOut");
                return pCoin != nullptr && !pCoin->GetHardwarePortOffline();
            },
            10s));
        m_pCoin = dynamic_cast<GenericCoinDispenser*>(m_pManager->GetDevicePtrByName("CoinOut"));
        m_pNote = dynamic_cast<TestCashDevice*>(m_pManager->GetDevicePtrByName("NoteOut"));
        ASSERT_NE(nullptr, m_pCoin);
        ASSERT_NE(nullptr, m_pNote);
        m_pNote->SetPayScript({});
        std::vector<uint8_t> vVersion{'0', '3', '5', '2', '0', '1', '0', '1', '2', '0', '1', '1'};
        UsbBoardSim::CashReply('s', '2', vVersion);
        ASSERT_TRUE(ThreadTestSupport::WaitUntil([&] { return m_pCoin->IsModelIdentified(); }, 10s));
        EXPECT_TRUE(m_pCoin->IsDetailCapable());
        EXPECT_EQ((std::vector<int>{25, 10, 1, 0, 0, 0, 0, 0}), m_pCoin->GetPositionDenominations());
    }

    void Post(const char* szTrigger, const std::map<std::string, std::string>& properties = {})
    {
        EventPacket* pPacket = ThesselFactory::GetThesselFactory()->GetNewSimpleEventPacket();
        pPacket->SetPacketID(szTrigger);
        pPacket->SetSourceName("Test");
        for (const auto& property : properties)
            pPacket->SetCustomProperty(property.first.c_str(), property.second.c_str());
        m_pCash->PostMessage(pPacket, false);
    }
    void Dispense(int nCoins)
    {
        Post("DISPENSE", {{"Amount", std::to_string(nCoins)}, {"CoinAmount", std::to_string(nCoins)}, {"NoteAmount", "0"}});
    }

    std::vector<std::string> Reports()
    {
        std::lock_guard<std::mutex> lock(m_reportLock);
        return m_vReports;
    }
    bool WaitForReports(size_t nCount)
    {
        const bool bDone = ThreadTestSupport::WaitUntil([&] { return Reports().size() >= nCount; }, 15s);
        if (!bDone)
            ADD_FAILURE() << Where();
        return bDone;
    }
    // Where a dispense stands, for a failure's message.
    std::string Where()
    {
        std::string strAsked;
        for (int nAsked : UsbBoardSim::CoinDispensesAsked())
            strAsked += std::to_string(nAsked) + " ";
        std::string strCommands;
        for (const std::vector<uint8_t>& command : UsbBoardSim::CashCommands())
            strCommands += std::string(command.begin(), command.end()) + " ";
        return "asked " + strAsked + "; coin " + std::string(m_pCoin->GetDispenserState().StringOf()) + " paid " +
               std::to_string(m_pCoin->DispensedAmount()) + (m_pCoin->IsDispenseDetailPending() ? " pending" : "") +
               "; note " + std::string(m_pNote->GetDispenserState().StringOf()) + "; state " +
               std::string(m_pManager->GetCashMachineState().StringOf()) +
               "; commands " + strCommands;
    }

    std::string Persisted(const char* szElement)
    {
        std::ifstream file((m_root / "Config" / "PersistedCashData.xml").string());
        std::stringstream text;
        text << file.rdbuf();
        const std::string strFile = text.str();
        const std::string strTag = std::string("<") + szElement + ">";
        const size_t nAt = strFile.find(strTag);
        if (nAt == std::string::npos)
            return "";
        const size_t nFrom = nAt + strTag.size();
        return strFile.substr(nFrom, strFile.find('<', nFrom) - nFrom);
    }

    StateDeviceThread* m_pCash = nullptr;
    CashDeviceManager* m_pManager = nullptr;
    GenericCoinDispenser* m_pCoin = nullptr;
    TestCashDevice* m_pNote = nullptr;
    std::mutex m_reportLock;
    std::vector<std::string> m_vReports;
};

TEST_F(CashCoinDispenserBoardTest, ADispenseIsPaidOnceAndBookedAsTheLedgerShows)
{
    StartDispenserLane();
    Dispense(37);
    ASSERT_TRUE(WaitForReports(1));
    EXPECT_EQ(std::vector<std::string>{"DispenseChangeComplete 37 25:1:0;10:1:0;1:2:0;"}, Reports());
    EXPECT_EQ(std::vector<int>{37}, UsbBoardSim::CoinDispensesAsked());
    EXPECT_EQ(37, UsbBoardSim::CoinsPaidValue());
    EXPECT_EQ(4u, UsbBoardSim::CoinLedger().size());
    EXPECT_TRUE(ThreadTestSupport::WaitUntil([&] { return Persisted("AmountDispensed") == "37"; }, 5s))
        << Persisted("AmountDispensed");
}

// The board pays 3 of 7 coins and stops: the lane books those three from the detail, the
// machine retries exactly the four the ledger did not pay, and the dispense is booked as
// the seven coins the ledger shows, once. The failed status stays on record and comes back
// with every status request until it is reset.
TEST_F(CashCoinDispenserBoardTest, AStoppedDispenseIsRetriedForExactlyTheRestAndBookedOnce)
{
    StartDispenserLane();
    UsbBoardSim::CutNextCoinDispense(UsbBoardSim::CoinDispenseCut::Stop, 3);
    Dispense(7);
    ASSERT_TRUE(WaitForReports(1));
    EXPECT_EQ(std::vector<std::string>{"DispenseChangeComplete 7 1:7:0;"}, Reports());
    EXPECT_EQ((std::vector<int>{7, 4}), UsbBoardSim::CoinDispensesAsked());
    EXPECT_EQ(7, UsbBoardSim::CoinsPaidValue());
    EXPECT_TRUE(ThreadTestSupport::WaitUntil([&] { return Persisted("AmountDispensed") == "7"; }, 5s))
        << Persisted("AmountDispensed");
    // The stop's OFFLINE entry is still listed when the retry's status comes, so that
    // status is what stays on record.
    EXPECT_EQ("0xA0", Persisted("LastCoinDispenseError"));

    // Every status request lists the failed dispense again until the error is reset.
    m_pCoin->GetDeviceErrorList()->ClearStatusDetail();
    Post("STATUS");
    ASSERT_TRUE(ThreadTestSupport::WaitUntil(
        [&] { return m_pCoin->GetDeviceErrorList()->GetStatusDetailLength() == 1; }, 10s));
    EXPECT_EQ((std::vector<int>{7, 4}), UsbBoardSim::CoinDispensesAsked());
}

// The module falls silent in the middle of a dispense: the time-out set by the table (1010)
// fails it, the detail requests find no answer and end at their limit, and the lane books
// nothing it cannot show was paid: the dispense fails without a retry.
TEST_F(CashCoinDispenserBoardTest, ASilentModuleFailsTheDispenseAtItsTimeOutAndNothingIsPaidTwice)
{
    StartDispenserLane("300");
    m_pCoin->SetDetailRetryLength(10);
    UsbBoardSim::CutNextCoinDispense(UsbBoardSim::CoinDispenseCut::Silent, 2);
    Dispense(7);
    ASSERT_TRUE(WaitForReports(1));
    const std::vector<std::string> vReports = Reports();
    ASSERT_EQ(1u, vReports.size());
    EXPECT_EQ(0u, vReports[0].find("DispenseChangeFailed ")) << vReports[0];
    EXPECT_EQ(std::vector<int>{7}, UsbBoardSim::CoinDispensesAsked());
    EXPECT_EQ(2, UsbBoardSim::CoinsPaidValue());
    EXPECT_GE(2, m_pCoin->DispensedAmount());
}

} // namespace
