// The cash machine and its cash devices without a running thread: gathering the members,
// selecting them by media class and side, the online flags that tell the parent, the
// transports made by maker name, the comm connect packets, timer registration and the
// storage paths.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "CapturedOutput.h"
#include "CashIOImplBase.h"
#include "CashMachineFixture.h"
#include "DeviceControlPacket.h"
#include "DevicePacket.h"
#include "Devices/DeviceProbe.h"
#include "EventPacket.h"
#include "ParameterList.h"
#include "ThesselFactory.h"
#include "XMLDataWrapper.h"

namespace
{

using CashTesting::CashMachineTest;

// The documents alive in the process, from the document class's own heaps.
int LiveDocuments()
{
    std::vector<int> vCounts;
    XMLDataWrapper::GetHeapList(vCounts);
    int nTotal = 0;
    for (int nCount : vCounts)
        nTotal += nCount;
    return nTotal;
}

XMLDataWrapper* CashTestDocument(const char* szXml)
{
    return ThesselFactory::GetThesselFactory()->GetNewXMLDataWrapper(szXml, false);
}

EventPacket* ConnectionPacket(const char* szId, const char* szPort, const char* szConnection)
{
    EventPacket* pPacket = ThesselFactory::GetThesselFactory()->GetNewEventPacket(szId, "Link");
    pPacket->SetCustomProperty("PortNum", szPort);
    pPacket->SetCustomProperty("ConnectionId", szConnection);
    return pPacket;
}

TEST_F(CashMachineTest, TheManagerGathersEveryCashWorkerByLogicalNameTheLaterOfTwoNamesWinning)
{
    CashDeviceManager& manager = MakeManager();
    TestCashDevice* pCoins = AddDevice("GetNewTestCoinAcceptor", "Coins");
    std::unique_ptr<TestDevice> pNotCash(new TestDevice(m_pThread.get(), "Tests", "Scale"));
    m_pThread->m_vWorkers.push_back(pNotCash.get());
    m_pThread->m_vWorkers.push_back(nullptr);
    TestCashDevice* pFirstNotes = AddDevice("GetNewTestNoteAcceptor", "Notes");
    TestCashDevice* pLaterNotes = AddDevice("GetNewTestNoteRecycler", "Notes");
    Gather();

    const std::vector<CashDevice*> vMembers = manager.GetCashDeviceList();
    ASSERT_EQ(2u, vMembers.size());
    EXPECT_EQ(pCoins, vMembers[0]);
    EXPECT_EQ(pLaterNotes, vMembers[1]);
    EXPECT_EQ(pLaterNotes, manager.GetDevicePtrByName("Notes"));
    EXPECT_EQ(pLaterNotes, manager.GetObjectPtr("Notes"));
    EXPECT_EQ(nullptr, manager.GetDevicePtrByName("Scale"));
    for (TestCashDevice* pDevice : {pCoins, pFirstNotes, pLaterNotes})
        EXPECT_EQ(&manager, pDevice->Parent()) << pDevice->GetLogicalName();

    // The manager answers for its members' names and its own.
    ParameterList list;
    manager.GetDeviceList(list);
    ASSERT_EQ(2u, list.size());
    EXPECT_EQ("CashManager", list.ItemData(0)->ElementName);
    EXPECT_EQ("CashDeviceManager", list.ItemData(1)->ElementName);
    std::unique_ptr<DeviceControlPacket> pForMember(ThesselFactory::GetThesselFactory()->GetDeviceControlPacket(
        "Notes", DeviceControlPacket::DEVICE_SEND_DATA_PACKET_ID, "Test", false));
    bool bBroadcast = true;
    EXPECT_TRUE(manager.IsControlPacketValidForDeviceList(pForMember.get(), bBroadcast));
    EXPECT_FALSE(bBroadcast);
    pNotCash.reset();
}

TEST_F(CashMachineTest, AThreadWithoutWorkersIsLoggedAndLeavesTheManagerWithoutMembers)
{
    CashDeviceManager& manager = MakeManager();
    testing::internal::CaptureStdout();
    manager.CreateDeviceObjects();
    const std::string strOut = testing::internal::GetCapturedStdout();
    EXPECT_TRUE(ThreadTreeTesting::HasLine(strOut, {"No Workers Cash Device Workers loaded"})) << strOut;
    EXPECT_TRUE(manager.GetCashDeviceList().empty());
    for (const char* szClass : {"Note", "Coin", "ALL"})
        EXPECT_EQ(nullptr, manager.GetDevicePtr(szClass, ACCEPTOR_OR_DISPENSER)) << szClass;
}

TEST_F(CashMachineTest, GetDevicePtrSelectsByMediaClassAndSide)
{
    CashDeviceManager& manager = MakeManager();
    AddDevice("GetNewTestCoinAcceptor", "CoinIn");
    AddDevice("GetNewTestCoinDispenser", "CoinOut");
    AddDevice("GetNewTestNoteAcceptor", "NoteIn");
    AddDevice("GetNewTestNoteRecycler", "NoteCycle");
    Gather();

    struct Case
    {
        const char* Class;
        CashDeviceType Type;
        const char* Expected;
    };
    // Members are walked in name order: "CoinIn" before "CoinOut", "NoteCycle" before "NoteIn".
    const Case kCases[] = {
        {"Note", ACCEPTOR_AND_NO_DISPENSER, "NoteIn"},  {"Note", DISPENSER_AND_NO_ACCEPTOR, ""},
        {"Note", ACCEPTOR_AND_DISPENSER, "NoteCycle"},  {"Note", ACCEPTOR_AND_DONT_CARE, "NoteCycle"},
        {"Note", DISPENSER_AND_DONT_CARE, "NoteCycle"}, {"Note", ACCEPTOR_OR_DISPENSER, "NoteCycle"},
        {"Coin", ACCEPTOR_AND_NO_DISPENSER, "CoinIn"},  {"Coin", DISPENSER_AND_NO_ACCEPTOR, "CoinOut"},
        {"Coin", ACCEPTOR_AND_DISPENSER, ""},           {"Coin", ACCEPTOR_AND_DONT_CARE, "CoinIn"},
        {"Coin", DISPENSER_AND_DONT_CARE, "CoinOut"},   {"Coin", ACCEPTOR_OR_DISPENSER, "CoinIn"},
        {"ALL", ACCEPTOR_OR_DISPENSER, ""},             {"ALL", ACCEPTOR_AND_DONT_CARE, ""},
        {"note", ACCEPTOR_OR_DISPENSER, ""},            {"Note", static_cast<CashDeviceType>(6), ""},
    };
    for (const Case& c : kCases)
    {
        CashDevice* pDevice = manager.GetDevicePtr(c.Class, c.Type);
        EXPECT_EQ(std::string(c.Expected), pDevice != nullptr ? std::string(pDevice->GetLogicalName()) : "")
            << c.Class << " " << c.Type;
    }
    const char* const kNames[] = {"ACCEPTOR_AND_NO_DISPENSER", "DISPENSER_AND_NO_ACCEPTOR", "ACCEPTOR_AND_DISPENSER",
                                  "ACCEPTOR_AND_DONT_CARE",    "DISPENSER_AND_DONT_CARE",   "ACCEPTOR_OR_DISPENSER"};
    for (int nIndex = 0; nIndex < 6; ++nIndex)
        EXPECT_EQ(nIndex, manager.GetFuncSpecifier(kNames[nIndex]));
    EXPECT_EQ(-1, manager.GetFuncSpecifier("acceptor_or_dispenser"));
    EXPECT_EQ(-1, manager.GetFuncSpecifier(""));
}

TEST_F(CashMachineTest, ASideLeftOfflineTellsTheParentEveryTimeAndOnlyForTheSidesTheDeviceHas)
{
    CashDeviceManager& manager = MakeManager();
    TestCashDevice* pCoinIn = AddDevice("GetNewTestCoinAcceptor", "CoinIn");
    TestCashDevice* pCycle = AddDevice("GetNewTestNoteRecycler", "NoteCycle");
    Gather();

    for (int nRound = 0; nRound < 2; ++nRound)
    {
        manager.SetAcceptorFail(false);
        manager.SetDispenserFail(false);
        EXPECT_EQ(1, pCycle->SetAcceptorDeviceOnline(false));
        EXPECT_TRUE(manager.GetAcceptorFail()) << "round " << nRound;
        pCycle->SetDispenserDeviceOnline(false);
        EXPECT_TRUE(manager.GetDispenserFail()) << "round " << nRound;
    }
    manager.SetAcceptorFail(false);
    pCycle->SetAcceptorDeviceOnline(true);
    EXPECT_TRUE(pCycle->GetAcceptorDeviceOnline());
    EXPECT_FALSE(manager.GetAcceptorFail());
    // The coin acceptor has no dispenser side: nothing changes and nobody is told.
    manager.SetDispenserFail(false);
    pCoinIn->GetDispenserDeviceStatusPtr()->SetOnline(true);
    pCoinIn->SetDispenserDeviceOnline(false);
    EXPECT_TRUE(pCoinIn->GetDispenserDeviceOnline());
    EXPECT_FALSE(manager.GetDispenserFail());

    // By class and side: only members with both sides go offline for ACCEPTOR_OR_DISPENSER.
    pCoinIn->SetAcceptorDeviceOnline(true);
    pCycle->SetAcceptorDeviceOnline(true);
    pCycle->SetDispenserDeviceOnline(true);
    manager.SetDeviceOnline("ALL", ACCEPTOR_OR_DISPENSER, false);
    EXPECT_TRUE(pCoinIn->GetAcceptorDeviceOnline());
    EXPECT_FALSE(pCycle->GetAcceptorDeviceOnline());
    EXPECT_FALSE(pCycle->GetDispenserDeviceOnline());
}

TEST_F(CashMachineTest, ADeviceIsInitializedWhenEitherOfItsSidesIs)
{
    MakeManager();
    TestCashDevice* pCycle = AddDevice("GetNewTestNoteRecycler", "NoteCycle");
    TestCashDevice* pCoinIn = AddDevice("GetNewTestCoinAcceptor", "CoinIn");
    EXPECT_FALSE(pCycle->GetDeviceInitialized());
    pCycle->GetAcceptorDeviceStatusPtr()->SetInitialized(true);
    EXPECT_TRUE(pCycle->GetDeviceInitialized());
    pCycle->SetDeviceInitialized(false);
    EXPECT_FALSE(pCycle->GetDeviceInitialized());
    pCycle->GetDispenserDeviceStatusPtr()->SetInitialized(true);
    EXPECT_TRUE(pCycle->GetDeviceInitialized());
    pCycle->SetDeviceInitialized(true);
    EXPECT_TRUE(pCycle->GetAcceptorDeviceStatusPtr()->GetInitialized());
    EXPECT_TRUE(pCycle->GetDispenserDeviceStatusPtr()->GetInitialized());
    // Only the sides a device has take the value.
    pCoinIn->SetDeviceInitialized(true);
    EXPECT_TRUE(pCoinIn->GetDeviceInitialized());
    EXPECT_FALSE(pCoinIn->GetDispenserDeviceStatusPtr()->GetInitialized());
}

TEST_F(CashMachineTest, TransportsComeByMakerNameAndReplaceTheOneHeld)
{
    CashDeviceManager& manager = MakeManager();
    TestCashDevice* pDevice = AddDevice("GetNewTestNoteRecycler", "NoteCycle");
    Gather();
    EXPECT_EQ("GetNewNullCashIOImpl", std::string(manager.GetDefaultCashIOModule()));

    // Without a transport every command does nothing and answers 0.
    unsigned char data[] = {1, 2};
    EXPECT_EQ(0, pDevice->SendDeviceCommand('A', data, 4));
    EXPECT_EQ(0, pDevice->SendSimpleDeviceCommand("Reset"));
    EXPECT_EQ(0, pDevice->PollDeviceCommand('A', data, 4, false, false, 100, 1000));
    pDevice->InitializeSupportObjects("GetNewNoSuchCashIO");
    EXPECT_EQ(nullptr, pDevice->GetCashIOImpl());

    pDevice->SetHardwarePortOffline(true);
    pDevice->InitializeSupportObjects("GetNewNullCashIOImpl");
    CashIOImplBase* pFirst = pDevice->GetCashIOImpl();
    ASSERT_NE(nullptr, pFirst);
    EXPECT_FALSE(pDevice->GetHardwarePortOffline());
    EXPECT_EQ(1, pDevice->SendDeviceCommand('A', data, 4));
    EXPECT_EQ(1, pDevice->SendDeviceCommandWithExtraInfo('A', data, 4, nullptr));
    EXPECT_EQ(1, pDevice->PollDeviceCommand('A', data, 4, false, false, 100, 1000));
    EXPECT_EQ(1, pDevice->SendSimpleDeviceCommand("Reset"));

    pFirst->SetTargetThreadID("Marker");
    pDevice->InitializeSupportObjects("GetNewNullCashIOImpl");
    ASSERT_NE(nullptr, pDevice->GetCashIOImpl());
    EXPECT_EQ("", std::string(pDevice->GetCashIOImpl()->GetTargetThread())) << "the first transport was kept";

    pDevice->InitializeSupportObjects("GetNewXMLCommCashIO");
    ASSERT_NE(nullptr, pDevice->GetCashIOImpl());
    EXPECT_EQ(0, pDevice->SendDeviceCommand('A', data, 4));
    EXPECT_EQ(0, pDevice->PollDeviceCommand('A', data, 4, false, false, 100, 1000));

    // A maker that does not exist is refused and changes nothing.
    CashIOImplBase* pHeld = pDevice->GetCashIOImpl();
    testing::internal::CaptureStdout();
    pDevice->InitializeSupportObjects("GetNewNoSuchCashIO");
    const std::string strOut = testing::internal::GetCapturedStdout();
    EXPECT_EQ(pHeld, pDevice->GetCashIOImpl());
    EXPECT_TRUE(ThreadTreeTesting::HasLine(strOut, {"Error creating CashIOImplHandler: 'GetNewNoSuchCashIO' not found"}))
        << strOut;
    WendralFactory* pFactory = WendralFactory::GetWendralFactory("WendralFactory");
    ASSERT_NE(nullptr, pFactory);
    EXPECT_EQ(nullptr, pFactory->GetNewCashIOImplHandler("GetNewNoSuchCashIO", pDevice));
    EXPECT_EQ("Error creating CashIOImplHandler: 'GetNewNoSuchCashIO' not found", std::string(pFactory->GetLastError()));
}

TEST_F(CashMachineTest, ConnectPacketsPointTheTransportAtTheirSourceUnlessThePortIsAutoDetected)
{
    MakeManager();
    TestCashDevice* pDevice = AddDevice("GetNewTestXmlCashDevice", "Bnr");
    pDevice->InitializeSupportObjects("GetNewXMLCommCashIO");
    CashIOImplBase* pTransport = pDevice->GetCashIOImpl();
    ASSERT_NE(nullptr, pTransport);

    struct Case
    {
        const char* Id;
        const char* Port;
        const char* Connection;
        bool Retargeted;
        bool Offline;
        bool Warned;
    };
    const Case kCases[] = {
        {EventPacket::COMM_CONNECTED_PACKET_ID, "Auto-detect", "5", false, false, true},
        {EventPacket::COMM_CONNECTED_PACKET_ID, "", "", false, false, true},
        {EventPacket::COMM_CONNECTED_PACKET_ID, "", "5", true, false, false},
        {EventPacket::COMM_CONNECTED_PACKET_ID, "3", "", true, false, false},
        {EventPacket::COMM_DISCONNECTED_PACKET_ID, "Auto-detect", "", true, true, false},
    };
    for (const Case& c : kCases)
    {
        SCOPED_TRACE(std::string(c.Id) + " port=" + c.Port + " connection=" + c.Connection);
        pTransport->SetTargetThreadID("Before");
        pDevice->SetHardwarePortOffline(!c.Offline);
        std::unique_ptr<EventPacket> pPacket(ConnectionPacket(c.Id, c.Port, c.Connection));
        testing::internal::CaptureStdout();
        EXPECT_TRUE(pDevice->ProcessGenericPacket(pPacket.get()));
        const std::string strOut = testing::internal::GetCapturedStdout();
        EXPECT_EQ(c.Retargeted ? "Link" : "Before", std::string(pTransport->GetTargetThread()));
        EXPECT_EQ(c.Offline, pDevice->GetHardwarePortOffline());
        EXPECT_EQ(c.Warned, ThreadTreeTesting::HasLine(
                                strOut, {"Connected msg received from port [Link], but no cash io impl loaded!!!"}))
            << strOut;
    }
    std::unique_ptr<EventPacket> pOther(ThesselFactory::GetThesselFactory()->GetNewEventPacket("OTHER", "Link"));
    EXPECT_FALSE(pDevice->ProcessGenericPacket(pOther.get()));
    EXPECT_FALSE(pDevice->ProcessGenericPacket(nullptr));
}

TEST_F(CashMachineTest, TheXmlTransportRefusesASendBeforeItsTargetIsSetAndFreesTheDocument)
{
    MakeManager();
    TestCashDevice* pDevice = AddDevice("GetNewTestXmlCashDevice", "Bnr");
    pDevice->InitializeSupportObjects("GetNewXMLCommCashIO");
    CashIOImplBase* pTransport = pDevice->GetCashIOImpl();
    ASSERT_NE(nullptr, pTransport);

    struct Case
    {
        const char* Xml;
        const char* Line;
    };
    const Case kCases[] = {
        {"<BNRCommand><Command>Reset</Command></BNRCommand>", "Not Sending XMLCommand: Target Thread not set..."},
        {"<BNRCommand><Command>", "Not Sending XMLCommand: "},
    };
    for (const Case& c : kCases)
    {
        SCOPED_TRACE(c.Xml);
        const int nBefore = LiveDocuments();
        testing::internal::CaptureStdout();
        EXPECT_EQ(0, pTransport->SendXMLCommand(CashTestDocument(c.Xml)));
        const std::string strOut = testing::internal::GetCapturedStdout();
        EXPECT_EQ(nBefore, LiveDocuments());
        EXPECT_TRUE(ThreadTreeTesting::HasLine(strOut, {c.Line})) << strOut;
    }
    testing::internal::CaptureStdout();
    EXPECT_EQ(0, pTransport->SendXMLCommand(nullptr));
    const std::string strOut = testing::internal::GetCapturedStdout();
    EXPECT_TRUE(ThreadTreeTesting::HasLine(strOut, {"Not Sending XMLCommand: Data pointer is null"})) << strOut;

    // The null transport takes and frees every document and answers 1.
    pDevice->InitializeSupportObjects("GetNewNullCashIOImpl");
    const int nBefore = LiveDocuments();
    EXPECT_EQ(1, pDevice->GetCashIOImpl()->SendXMLCommand(CashTestDocument("<A/>")));
    EXPECT_EQ(nBefore, LiveDocuments());
}

TEST_F(CashMachineTest, OneDeviceOfEachClassIsRegisteredPerTimerAndExpiriesReachThemInOrder)
{
    CashDeviceManager& manager = MakeManager();
    TestCashDevice* pRecyclerA = AddDevice("GetNewTestNoteRecycler", "RecyclerA");
    TestCashDevice* pRecyclerB = AddDevice("GetNewTestNoteRecycler", "RecyclerB");
    TestCashDevice* pCoinIn = AddDevice("GetNewTestCoinAcceptor", "CoinIn");
    Gather();
    for (TestCashDevice* pDevice : {pRecyclerA, pRecyclerB, pCoinIn})
        manager.RegisterForTimerEvent(2030, pDevice);
    testing::internal::CaptureStdout();
    manager.RegisterForTimerEvent(2030, nullptr);
    std::string strOut = testing::internal::GetCapturedStdout();
    EXPECT_TRUE(ThreadTreeTesting::HasLine(strOut, {"Attempt to register for timer event [2030] failed: ptr is null "}))
        << strOut;

    ParameterList byName;
    byName.Add("CMC_BNR_DEVICE_STALE_TOTALS_RETRY_TIMER", "TimerId");
    EXPECT_EQ(1, manager.InvokeMethod("ProcessTimerEvent", &byName, true));
    EXPECT_TRUE(DeviceLog::Entries().empty());
    EXPECT_EQ(1, manager.InvokeMethod("ProcessTimerEvent", &byName, false));
    EXPECT_EQ((std::vector<std::string>{"CashTimer(RecyclerA,CMC_BNR_DEVICE_STALE_TOTALS_RETRY_TIMER)",
                                        "CashTimer(CoinIn,CMC_BNR_DEVICE_STALE_TOTALS_RETRY_TIMER)"}),
              DeviceLog::Entries());

    ParameterList unregistered;
    unregistered.Add("CMC_HARDWARE_OFFLINE_TIMER", "TimerId");
    testing::internal::CaptureStdout();
    EXPECT_EQ(0, manager.InvokeMethod("ProcessTimerEvent", &unregistered, false));
    strOut = testing::internal::GetCapturedStdout();
    EXPECT_TRUE(ThreadTreeTesting::HasLine(
        strOut, {"Timer not registered, Event not handled: State = , TimerId = CMC_HARDWARE_OFFLINE_TIMER"}))
        << strOut;

    EXPECT_EQ(1004, pCoinIn->IdentifyTimer("CMC_SYSTEM_STARTUP_TIMER").Value());
    EXPECT_EQ(0, pCoinIn->IdentifyTimer("CMC_System_Startup_Timer").Value());
    EXPECT_EQ(1018, pCoinIn->IdentifyTimer(1018).Value());
    EXPECT_EQ("Torvik.StateWorkerBase.FrameworkDeviceBase.CashDevice.TestNoteRecycler",
              std::string(pRecyclerA->GetClassName()));
    EXPECT_EQ("Torvik.StateWorkerBase.FrameworkDeviceBase.CashDevice.TestNoteRecycler",
              std::string(manager.BuildSearchClassType("TestNoteRecycler")));
    EXPECT_EQ("Torvik.StateWorkerBase.FrameworkDeviceBase.CashDevice", std::string(manager.BuildSearchClassType("")));
}

TEST_F(CashMachineTest, ADeviceDestroyedWhileItsManagerLivesIsNoLongerAMemberNorRegisteredForATimer)
{
    CashDeviceManager& manager = MakeManager();
    TestCashDevice* pRecyclerA = AddDevice("GetNewTestNoteRecycler", "RecyclerA");
    TestCashDevice* pRecyclerB = AddDevice("GetNewTestNoteRecycler", "RecyclerB");
    TestCashDevice* pCoinIn = AddDevice("GetNewTestCoinAcceptor", "CoinIn");
    Gather();
    manager.RegisterForTimerEvent(2030, pRecyclerA);
    manager.RegisterForTimerEvent(2030, pCoinIn);

    // A restarted lane's recycler: the old one is deleted while the manager lives.
    auto& vWorkers = m_pThread->m_vWorkers;
    vWorkers.erase(std::remove(vWorkers.begin(), vWorkers.end(), pRecyclerA), vWorkers.end());
    m_vDevices.erase(m_vDevices.begin());
    EXPECT_EQ((std::vector<CashDevice*>{pCoinIn, pRecyclerB}), manager.GetCashDeviceList());
    EXPECT_EQ(nullptr, manager.GetDevicePtrByName("RecyclerA"));

    // Its class's place at the timer is free for the other recycler.
    manager.RegisterForTimerEvent(2030, pRecyclerB);
    ParameterList byName;
    byName.Add("CMC_BNR_DEVICE_STALE_TOTALS_RETRY_TIMER", "TimerId");
    EXPECT_EQ(1, manager.InvokeMethod("ProcessTimerEvent", &byName, false));
    EXPECT_EQ((std::vector<std::string>{"CashTimer(CoinIn,CMC_BNR_DEVICE_STALE_TOTALS_RETRY_TIMER)",
                                        "CashTimer(RecyclerB,CMC_BNR_DEVICE_STALE_TOTALS_RETRY_TIMER)"}),
              DeviceLog::Entries());

    // A manager destroyed first leaves its devices without a parent.
    vWorkers.erase(std::remove(vWorkers.begin(), vWorkers.end(), m_pManager.get()), vWorkers.end());
    m_pManager.reset();
    EXPECT_EQ(nullptr, pRecyclerB->Parent());
    EXPECT_EQ(nullptr, pCoinIn->Parent());
}

TEST_F(CashMachineTest, StoragePathsNameTheirContainer)
{
    MakeManager();
    TestCashDevice* pDevice = AddDevice("GetNewTestCoinAcceptor", "CoinIn");
    EXPECT_EQ("//PersistedCashData", std::string(pDevice->GetPersistDataPath("")));
    EXPECT_EQ("//PersistedCashData/CashTotalsReport", std::string(pDevice->GetPersistDataPath("/CashTotalsReport")));
    EXPECT_EQ("//CashDevicesData/DBRequestData/CashAccountingLogEntry",
              std::string(pDevice->GetWorkingPath("/DBRequestData/CashAccountingLogEntry")));
    EXPECT_EQ("//CashMachineTemplates/Entry", std::string(pDevice->GetTemplatesPath("/Entry")));
}

TEST_F(CashMachineTest, StateHooksOnAThreadThatIsNoStateDeviceThreadLogAndDoNothing)
{
    RecordingSource source;
    std::unique_ptr<TestCashDevice> pDevice(
        new TestCashDevice(&source, "Tests", "Loose", "TestLoose", "Coin", true, false));
    testing::internal::CaptureStdout();
    pDevice->SendStateEventMessage("CashCollected");
    pDevice->ForceStateTransition(CashMachineStates(), CashMachineErrorEvents(), CashMachineEvents());
    const std::string strOut = testing::internal::GetCapturedStdout();
    EXPECT_TRUE(source.m_sent.empty());
    EXPECT_EQ(nullptr, pDevice->GetControlingPtr());
    EXPECT_TRUE(ThreadTreeTesting::HasLine(strOut, {"SendStateEventMessage(CashCollected)", "no state device thread"}))
        << strOut;
    EXPECT_TRUE(ThreadTreeTesting::HasLine(strOut, {"ForceStateTransition", "no state device thread"})) << strOut;
    EXPECT_EQ(CashMachineStates::VALUE_UNKNOWN, pDevice->GetCashMachineState().Value());
}

TEST_F(CashMachineTest, GetDeviceEnabledAsksWhetherAllMatchingMembersAreEnabledOrWhetherOneStillIs)
{
    CashDeviceManager& manager = MakeManager();
    TestCashDevice* pCoinA = AddDevice("GetNewTestCoinAcceptor", "CoinA");
    TestCashDevice* pCoinB = AddDevice("GetNewTestCoinAcceptor", "CoinB");
    TestCashDevice* pCycle = AddDevice("GetNewTestNoteRecycler", "NoteCycle");
    Gather();

    struct Case
    {
        bool CoinA, CoinB, CycleAcceptor, CycleDispenser;
        const char* Class;
        CashDeviceType Type;
        bool Disabling;
        bool Expected;
    };
    const Case kCases[] = {
        {true, true, false, false, "Coin", ACCEPTOR_AND_DONT_CARE, false, true},
        {true, false, false, false, "Coin", ACCEPTOR_AND_DONT_CARE, false, false},
        {true, false, false, false, "Coin", ACCEPTOR_AND_DONT_CARE, true, true},
        {false, false, false, false, "Coin", ACCEPTOR_AND_DONT_CARE, true, false},
        // No coin dispenser: no matching member.
        {true, true, true, true, "Coin", DISPENSER_AND_DONT_CARE, false, false},
        {true, true, true, true, "ALL", ACCEPTOR_AND_DONT_CARE, false, true},
        {true, true, false, true, "ALL", ACCEPTOR_AND_DONT_CARE, false, false},
        // Either side for "all enabled", both sides for "one still enabled".
        {false, false, false, true, "Note", ACCEPTOR_OR_DISPENSER, false, true},
        {false, false, false, true, "Note", ACCEPTOR_OR_DISPENSER, true, false},
        {false, false, true, true, "Note", ACCEPTOR_OR_DISPENSER, true, true},
        {true, true, true, true, "Note", ACCEPTOR_AND_DISPENSER, false, false},
    };
    for (const Case& c : kCases)
    {
        pCoinA->SetAcceptorDeviceEnabled(c.CoinA);
        pCoinB->SetAcceptorDeviceEnabled(c.CoinB);
        pCycle->SetAcceptorDeviceEnabled(c.CycleAcceptor);
        pCycle->SetDispenserDeviceEnabled(c.CycleDispenser);
        EXPECT_EQ(c.Expected, manager.GetDeviceEnabled(c.Class, c.Type, c.Disabling))
            << c.Class << " " << c.Type << " disabling=" << c.Disabling << " coins " << c.CoinA << c.CoinB
            << " cycle " << c.CycleAcceptor << c.CycleDispenser;
    }
}

TEST_F(CashMachineTest, TheSideWalksCallEachMemberOnTheSidesItHas)
{
    CashDeviceManager& manager = MakeManager();
    AddDevice("GetNewTestCoinAcceptor", "CoinIn");
    AddDevice("GetNewTestCoinDispenser", "CoinOut");
    AddDevice("GetNewTestNoteRecycler", "NoteCycle");
    Gather();
    manager.EnableDevices(true, false);
    manager.DisableDevices(false, true);
    manager.ResetDevices(true, true, true);
    EXPECT_EQ((std::vector<std::string>{"CashCall(CoinIn,EnableAcceptor)", "CashCall(NoteCycle,EnableAcceptor)",
                                        "CashCall(CoinOut,DisableDispenser)", "CashCall(NoteCycle,DisableDispenser)",
                                        "CashCall(CoinIn,ResetAcceptor)", "CashCall(CoinOut,ResetDispenser)",
                                        "CashCall(NoteCycle,ResetAcceptor)", "CashCall(NoteCycle,ResetDispenser)"}),
              DeviceLog::Entries());

    manager.GetDevicePtrByName("NoteCycle")->SetDispenserState(
        CashMachineDeviceDispenserStateEnum(CashMachineDeviceDispenserStateEnum::CMC_DISP_STATE_BUSY));
    manager.GetDevicePtrByName("CoinIn")->SetAcceptorState(
        CashMachineDeviceAcceptorStateEnum(CashMachineDeviceAcceptorStateEnum::CMC_ACCEPTOR_SHUTDOWN));
    EXPECT_EQ(CashMachineDeviceDispenserStateEnum::CMC_DISP_STATE_BUSY, manager.GetDeviceState("Note", true, true));
    EXPECT_EQ(CashMachineDeviceAcceptorStateEnum::CMC_ACCEPTOR_SHUTDOWN, manager.GetDeviceState("Coin", true, true));
    EXPECT_EQ(0, manager.GetDeviceState("Coin", false, true)) << "the first coin member is no dispenser";
    EXPECT_EQ(0, manager.GetDeviceState("ALL", true, true));
}

TEST_F(CashMachineTest, PortStatesOfTheBoardReachTheMembersWithoutAPortOfTheirOwn)
{
    CashDeviceManager& manager = MakeManager();
    TestCashDevice* pBoard = AddDevice("GetNewTestCoinAcceptor", "CoinIn");
    TestCashDevice* pOwnPort = AddDevice("GetNewTestNoteRecycler", "NoteCycle");
    pOwnPort->InitializeDevice("/dev/ttyS1");
    Gather();
    manager.SetHardwarePortOffline(false);
    pBoard->SetHardwarePortOffline(false);
    pOwnPort->SetHardwarePortOffline(false);
    EXPECT_TRUE(manager.GetAllDevicePortsOnline(false));

    std::unique_ptr<DevicePacket> pLost(
        ThesselFactory::GetThesselFactory()->GetNewDevicePacket(EventPacket::DEVICE_DISCONNECTED_PACKET_ID, "Board"));
    EXPECT_TRUE(manager.ProcessDeviceData(pLost.get()));
    EXPECT_TRUE(manager.GetHardwarePortOffline());
    EXPECT_TRUE(pBoard->GetHardwarePortOffline());
    EXPECT_FALSE(pOwnPort->GetHardwarePortOffline());
    EXPECT_FALSE(manager.GetAllDevicePortsOnline(false));
    EXPECT_TRUE(manager.GetAllDevicePortsOnline(true)) << "one member's port is online";
}

TEST_F(CashMachineTest, InitializationGathersChoosesTheNullTransportRegistersTheManagersTimersAndInitialisesMembers)
{
    CashDeviceManager& manager = MakeManager();
    AddDevice("GetNewTestNoteRecycler", "NoteCycle");
    AddDevice("GetNewTestCoinAcceptor", "CoinIn");
    m_pThread->m_vWorkers.insert(m_pThread->m_vWorkers.begin(), &manager);
    manager.InitializeDevice("CashTable");
    EXPECT_EQ((std::vector<std::string>{"CashInit(CoinIn)", "CashInit(NoteCycle)"}), DeviceLog::Entries());
    EXPECT_EQ(2u, manager.GetCashDeviceList().size());
    EXPECT_NE(nullptr, manager.GetCashIOImpl());
    EXPECT_FALSE(manager.GetDeviceInitialized());
    EXPECT_EQ(0u, manager.GetDevicesResponse());
    EXPECT_EQ(0, manager.GetCollectionTotal());
    EXPECT_EQ("USD", std::string(manager.GetDefaultCurrency()));
    EXPECT_EQ(0, manager.GetSystemVersionNumber());
    for (const char* szTimer : {"CMC_SYNC_REQUEST_TIMER", "CMC_SYSTEM_RESET_TIMER", "CMC_SYSTEM_STARTUP_TIMER",
                                "CMC_DEVICE_STARTUP_TIMER", "CMC_DEVICE_REQUEST_TIMEOUT",
                                "CMC_SPECIFIC_DEVICE_REQUEST_TIMEOUT"})
    {
        ParameterList in;
        in.Add(szTimer, "TimerId");
        EXPECT_EQ(1, manager.InvokeMethod("ProcessTimerEvent", &in, false)) << szTimer;
    }

    EXPECT_FALSE(manager.GetCashTrackingEnabled());
    SetOption("EnableCashTracking", "Yes");
    EXPECT_TRUE(manager.GetCashTrackingEnabled());
    EXPECT_EQ(1, manager.InvokeMethod("EnableDatabaseThreadSupport", nullptr, true));
    EXPECT_FALSE(manager.GetDatabaseThreadEnabled());
    EXPECT_EQ(1, manager.InvokeMethod("EnableDatabaseThreadSupport", nullptr, false));
    EXPECT_TRUE(manager.GetDatabaseThreadEnabled());
}

// The module's version texts as the cash port fills them, up to the whole field.
class VersionedManager : public CashDeviceManager
{
public:
    VersionedManager(DeviceThreadBase* pSource) : CashDeviceManager(pSource, "Tests", "Cash") {}
    void SetVersion(const char* szVersion)
    {
        std::memset(m_sysData.CAD_SystemVersionNumber, 0, sizeof(m_sysData.CAD_SystemVersionNumber));
        std::memcpy(m_sysData.CAD_SystemVersionNumber, szVersion,
                    std::min(std::strlen(szVersion), sizeof(m_sysData.CAD_SystemVersionNumber)));
    }
};

TEST_F(CashMachineTest, TheSystemVersionNumberIsTheFirstRunOfDigitsInsideTheField)
{
    VersionedManager manager(m_pThread.get());
    const std::pair<const char*, long> kCases[] = {{"", 0},     {"A123", 123}, {"1.23", 1},
                                                   {"abc", 0},  {"V7", 7},     {"12345", 12345}};
    for (const auto& c : kCases)
    {
        manager.SetVersion(c.first);
        EXPECT_EQ(c.second, manager.GetSystemVersionNumber()) << c.first;
    }
}

} // namespace
