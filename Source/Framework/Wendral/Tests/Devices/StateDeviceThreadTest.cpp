// State device threads in real trees: the device from its entry (or a null device and no
// state processing), the workers of the action definition in order, the device's filters
// before the configured ones, packets handed to the device by the utility worker, and a
// state table that does not load.
#include <gtest/gtest.h>

#include <pthread.h>
#include <sched.h>

#include <algorithm>
#include <iterator>
#include <thread>
#include <memory>
#include <string>
#include <vector>

#include "CaptureSupport.h"
#include "CapturedOutput.h"
#include "DevicePacket.h"
#include "DeviceProbe.h"
#include "DeviceThreadFixture.h"
#include "FrameworkLoader.h"
#include "NullDevice.h"
#include "StateDeviceThread.h"
#include "TimerSupport.h"
#include "StateProcessingEngine.h"
#include "TimerEventPacket.h"
#include "XMLRequestPacket.h"

namespace
{

typedef std::vector<std::string> LogLines;

class StateDeviceThreadTest : public DeviceThreadTest
{
protected:
    // Starts "Dev" on the "StateDevice" entry and waits until its device was initialised.
    StateDeviceThread* StartLoaded()
    {
        StateDeviceThread* pDev = StartStateDevice("StateDevice");
        EXPECT_TRUE(pDev != nullptr && Logged("Logical(Root)"));
        return pDev;
    }

    // Posts a packet of that id and "SYNC" behind it; returns the device log entries that
    // follow "Logical(Root)" once "SYNC" was served.
    static LogLines Served(StateDeviceThread* pDev, const std::vector<EventPacket*>& vPackets)
    {
        for (EventPacket* pPacket : vPackets)
            pDev->PostMessage(pPacket, false);
        pDev->PostMessage(NewPacket("SYNC"), false);
        EXPECT_TRUE(Logged("Record(sync)"));
        const LogLines vAll = DeviceLog::Entries();
        auto it = std::find(vAll.begin(), vAll.end(), "Logical(Root)");
        return it == vAll.end() ? LogLines() : LogLines(it + 1, vAll.end());
    }

    static DevicePacket* BoardPacket(const char* szId, unsigned char cCommand)
    {
        DevicePacket* pPacket = ThesselFactory::GetThesselFactory()->GetNewDevicePacket(szId, "Board");
        const unsigned char record[] = {1, cCommand, 0};
        pPacket->SetData(record, sizeof(record));
        return pPacket;
    }
};

// Mended: a state table that does not load left a thread whose queue only grew and whose
// shut-down had to be waited out; the failure is reported as a system event too, and the
// thread drops every packet until the shut-down packet ends it.
TEST_F(StateDeviceThreadTest, WithoutAnEntryTheThreadRunsANullDeviceWithoutStateProcessing)
{
    CaptureSupport::SetEnableNormalCapture(true);
    SystemEventRecorder recorder;
    testing::internal::CaptureStdout();
    StateDeviceThread* pDev = StartStateDevice("Missing");
    std::string strEvents;
    const bool bReported = ThreadTestSupport::WaitUntil([&] {
        strEvents += recorder.Drain();
        return strEvents.find("Error Loading State Table: !!!") != std::string::npos;
    });
    const std::string strOut = testing::internal::GetCapturedStdout();
    ASSERT_NE(nullptr, pDev);
    EXPECT_TRUE(bReported) << strEvents;
    EXPECT_TRUE(ThreadTreeTesting::HasLine(
        strOut, {"Error initializing device configuration: Cannot find an entry for 'Missing'."}))
        << strOut;
    EXPECT_TRUE(ThreadTreeTesting::HasLine(strOut, {"Error Loading State Table: !!!"})) << strOut;
    EXPECT_FALSE(ThreadTreeTesting::HasLine(strOut, {"---Dev--- Loaded."})) << strOut;
    NullDevice* pNull = dynamic_cast<NullDevice*>(pDev->GetDeviceImpl());
    ASSERT_NE(nullptr, pNull);
    EXPECT_EQ("Dev-DeviceImpl", pNull->GetUniqueName());

    // The queue does not grow: packets are dropped as they come.
    for (int i = 0; i < 3; ++i)
        pDev->PostMessage(NewPacket("DROPPED"), false);
    EXPECT_TRUE(ThreadTestSupport::WaitUntil([pDev] { return pDev->m_Eventque.getSize() == 0; }));
    pDev->PostMessage(NewPacket(EventPacket::SHUTDOWN_PACKET_ID), false);
    EXPECT_TRUE(pDev->WaitForAllThreadsDestroyed(static_cast<int>(ThreadTestSupport::kSoon.count())));
}

TEST_F(StateDeviceThreadTest, ASignatureCaptureEntryGivesACreatedNullDeviceAndRunsTheTable)
{
    CaptureSupport::SetEnableNormalCapture(true);
    testing::internal::CaptureStdout();
    StateDeviceThread* pDev = StartStateDevice("StateSig");
    const std::string strOut = testing::internal::GetCapturedStdout();
    ASSERT_NE(nullptr, pDev);
    EXPECT_TRUE(ThreadTreeTesting::HasLine(
        strOut, {"Created device class, lookup key = 'StateSig', unique name = 'Dev-DeviceImpl'"}))
        << strOut;
    EXPECT_TRUE(ThreadTreeTesting::HasLine(strOut, {"---Dev--- Loaded."})) << strOut;
    EXPECT_NE(nullptr, dynamic_cast<NullDevice*>(pDev->GetDeviceImpl()));
    // The table runs: a device worker is called by name.
    pDev->PostMessage(NewPacket("WORKER"), false);
    EXPECT_TRUE(Logged("Record(scale-worker)"));
}

// Mended: without database support the thread asked for its table from the cache, which
// is not there, and ran without it; it reads the table from its file.
TEST_F(StateDeviceThreadTest, WithoutDatabaseSupportTheTableLoadsFromItsFile)
{
    FrameworkLoader::EnableDBSupport(false);
    StateDeviceThread* pDev = StartLoaded();
    FrameworkLoader::EnableDBSupport(true);
    ASSERT_NE(nullptr, pDev);
    EXPECT_TRUE(pDev->GetStateEnginePtr()->TablesLoaded());
    pDev->PostMessage(NewPacket("WORKER"), false);
    EXPECT_TRUE(Logged("Record(scale-worker)"));
}

TEST_F(StateDeviceThreadTest, WorkersLoadInTheirOrderAndTheThreadsDeviceIsInitialisedLast)
{
    StateDeviceThread* pDev = StartLoaded();
    ASSERT_NE(nullptr, pDev);
    std::vector<StateWorkerBase*> vWorkers;
    pDev->GetWorkerlist(vWorkers);
    std::vector<std::string> vNames;
    for (StateWorkerBase* pWorker : vWorkers)
        vNames.push_back(pWorker->GetLogicalName());
    EXPECT_EQ((std::vector<std::string>{"Root", "Scale", "Utility", "Util"}), vNames);
    ASSERT_FALSE(vWorkers.empty());
    EXPECT_EQ(static_cast<StateWorkerBase*>(pDev->GetDeviceImpl()), vWorkers[0]);
    // The device worker is initialised as it is made, the thread's device after them all.
    EXPECT_EQ((LogLines{"Initialize(Scale=Scale9)", "Workers(1)", "Logical(Scale)", "Initialize(DeviceTable)",
                        "Workers(4)", "Logical(Root)"}),
              DeviceLog::Entries());
    EXPECT_EQ((LogLines{"Record(scale-worker)", "Record(sync)"}), Served(pDev, {NewPacket("WORKER")}));
}

TEST_F(StateDeviceThreadTest, TheDevicesFiltersNameTheTriggerBeforeTheConfiguredFilters)
{
    StateDeviceThread* pDev = StartLoaded();
    ASSERT_NE(nullptr, pDev);
    const LogLines vServed = Served(
        pDev, {BoardPacket(EventPacket::DEVICE_DATA_PACKET_ID, 0x42), BoardPacket(EventPacket::DEVICE_DATA_PACKET_ID, 0),
               BoardPacket("OTHER_BOARD_DATA", 0x42),
               ThesselFactory::GetThesselFactory()->GetNewXMLRequestPacket(EventPacket::COMM_DATA_RECEIVED_PACKET_ID,
                                                                           "Comm")});
    EXPECT_EQ((LogLines{"Record(board)", "Record(filtered)", "FilterXML(QUOR_COMM_DATA_RECEIVED)", "Record(xml)",
                        "Record(sync)"}),
              vServed);
}

TEST_F(StateDeviceThreadTest, TheUtilityWorkerHandsTimerAndControlPacketsToTheDevice)
{
    StateDeviceThread* pDev = StartLoaded();
    ASSERT_NE(nullptr, pDev);
    // Timer 9 was never set: the packet still reaches the device.
    TimerEventPacket* pTimer = ThesselFactory::GetThesselFactory()->GetNewTimerEventPacket("TICK", "Test");
    pTimer->Initialize(pDev, 9);
    // A control packet for a device the thread's device does not serve counts as handled.
    DeviceControlPacket* pControl = ThesselFactory::GetThesselFactory()->GetDeviceControlPacket(
        "Printer", "CTRL", "Test", false);
    pControl->SetDeviceName("P1");
    EXPECT_EQ((LogLines{"Timer(9)", "Record(sync)"}), Served(pDev, {pTimer, pControl}));
}

// A device's kill of a timer its thread has not set, or has killed since, is not sent to the
// timer thread (it would change nothing there, and only wake it); a kill of a timer set is.
TEST_F(StateDeviceThreadTest, ADevicesKillOfATimerItsThreadHasNotSetIsNotSent)
{
    StateDeviceThread* pDev = StartLoaded();
    ASSERT_NE(nullptr, pDev);
    ASSERT_NO_FATAL_FAILURE(Watch("A"));
    ThreadBase* pTimerThread = TimerSupport::GetTimerThread();
    // A stands in for the timer thread: it records the requests.
    TimerSupport::SetTimerThread(Find("A"));
    const std::string strSet = std::string(TimerEventPacket::SET_TIMER_PACKET_ID) + " from Dev";
    const std::string strKill = std::string(TimerEventPacket::KILL_TIMER_PACKET_ID) + " from Dev";
    // As the thread's device asks (any thread may).
    pDev->TimerControl(KILL_TIMER, 5, 0, 0, 0);
    pDev->TimerControl(SET_TIMER, 6, 60000, 0, 1);
    pDev->TimerControl(KILL_TIMER, 6, 0, 0, 0);
    pDev->TimerControl(KILL_TIMER, 6, 0, 0, 0);
    pDev->TimerControl(SET_TIMER, 7, 60000, 0, 1);
    const bool bSeen = WaitForSeen("A", 3);
    TimerSupport::SetTimerThread(pTimerThread);
    ASSERT_TRUE(bSeen);
    // The requests are posted in order: the last one shows that none other went.
    EXPECT_EQ((std::vector<std::string>{strSet, strKill, strSet}), Seen("A"));
}

// Mended: with the option "RealTimeLaneThreads" a state device thread (the cash machine's,
// which saves the books on a tender's way) stayed at the normal policy while the device
// threads around it were raised, and lost its core to busy work beside the lane. Mended too:
// its table's load (the parse, each device worker's configuration) ran at the real-time
// policy, long enough beside load for the guard to take the lane's threads back.
TEST_F(StateDeviceThreadTest, WithTheRealTimeOptionTheThreadServesItsDeviceAtTheRealTimePolicy)
{
    if (!ThreadTestSupport::SystemGrantsRealTime())
        GTEST_SKIP() << "this system grants no real-time priority";
    SetOption("RealTimeLaneThreads", "true");
    DeviceLog::LogInitializePolicy(true);
    StateDeviceThread* pDev = StartLoaded();
    ASSERT_NE(nullptr, pDev);
    EXPECT_EQ((LogLines{"Policy(round-robin)", "Record(sync)"}), Served(pDev, {NewPacket("POLICY")}));
    // The scale worker's start and the thread's own device's, in the table's load.
    const LogLines vAll = DeviceLog::Entries();
    LogLines vLoad;
    std::copy_if(vAll.begin(), std::find(vAll.begin(), vAll.end(), "Logical(Root)"), std::back_inserter(vLoad),
                 [](const std::string& strEntry) { return strEntry.rfind("Policy(", 0) == 0; });
    EXPECT_EQ((LogLines{"Policy(other)", "Policy(other)"}), vLoad);
}

TEST_F(StateDeviceThreadTest, TheTableSendsAControlPacketToTheThreadsSources)
{
    StateDeviceThread* pDev = StartLoaded();
    ASSERT_NE(nullptr, pDev);
    pDev->PostMessage(NewPacket("SEND"), false);
    ASSERT_TRUE(ThreadTestSupport::WaitUntil([&] {
        for (const std::string& strLine : Seen("Top"))
            if (strLine.compare(0, 7, "DEVICE_") == 0)
                return true;
        return false;
    }));
    EXPECT_EQ("DEVICE_DATA_RECEIVED_PACKET_ID from Dev Scale/Scale1", Seen("Top").back());
}

} // namespace

namespace
{

// ProcessEventPacket on a thread that is not started, with a probe device.
class ProcessEventPacketTest : public ThreadTreeTesting::ThreadTreeTest
{
protected:
    void SetUp() override
    {
        ThreadTreeTest::SetUp();
        m_pThread.reset(new StateDeviceThread());
    }

    void TearDown() override
    {
        m_pThread.reset();
        ThreadTreeTest::TearDown();
    }

    std::unique_ptr<StateDeviceThread> m_pThread;
};

TEST_F(ProcessEventPacketTest, PacketsGoToTheDeviceByClassAndOtherDevicesPacketsCountAsHandled)
{
    ThesselFactory* pFactory = ThesselFactory::GetThesselFactory();
    std::unique_ptr<EventPacket> pPlain(pFactory->GetNewEventPacket("E", "Test"));
    // Without a device nothing is handed over.
    EXPECT_FALSE(m_pThread->ProcessEventPacket(pPlain.get()));

    ProbeDevice* pDevice = new ProbeDevice(m_pThread.get(), {{"Scanner", "S1"}});
    m_pThread->SetDeviceImpl(pDevice);
    std::unique_ptr<DeviceControlPacket> pOther(NewControl(DeviceControlPacket::DEVICE_REQUEST_STATUS_PACKET_ID, "Printer", "P1"));
    std::unique_ptr<DeviceControlPacket> pOwn(NewControl(DeviceControlPacket::DEVICE_REQUEST_STATUS_PACKET_ID, "Scanner", "S1", "PA"));
    std::unique_ptr<TimerEventPacket> pTimer(pFactory->GetNewTimerEventPacket("TICK", "Test"));
    pTimer->Initialize(m_pThread.get(), 9);
    EXPECT_TRUE(m_pThread->ProcessEventPacket(pOther.get()));
    EXPECT_EQ("", pDevice->GetSourceProxyName("Printer", "P1"));
    EXPECT_TRUE(m_pThread->ProcessEventPacket(pOwn.get()));
    EXPECT_EQ("PA", pDevice->GetSourceProxyName("Scanner", "S1"));
    // The base device leaves timer and plain packets unhandled.
    EXPECT_FALSE(m_pThread->ProcessEventPacket(pTimer.get()));
    EXPECT_FALSE(m_pThread->ProcessEventPacket(pPlain.get()));
    EXPECT_FALSE(m_pThread->ProcessEventPacket(nullptr));
}

} // namespace
