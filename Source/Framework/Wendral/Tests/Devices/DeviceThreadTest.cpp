// Device threads in real trees: device creation from the configuration (and the null
// device on every failure), dispatch by packet class, proxies and replies, broadcast by
// class, timers and the shut-down with its re-posts.
#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <ostream>
#include <string>
#include <vector>

#include "CaptureSupport.h"
#include "DeviceThreadFixture.h"
#include "NullDevice.h"
#include "TimerEventPacket.h"

namespace
{

typedef std::vector<std::string> Lines;

const char* const kStatusRequest = DeviceControlPacket::DEVICE_REQUEST_STATUS_PACKET_ID;
const char* const kSendData = DeviceControlPacket::DEVICE_SEND_DATA_PACKET_ID;

// The entries of the device log from the first one equal to strFrom on, without it.
Lines LogAfter(const std::string& strFrom)
{
    const Lines vAll = DeviceLog::Entries();
    auto it = std::find(vAll.begin(), vAll.end(), strFrom);
    return it == vAll.end() ? Lines() : Lines(it + 1, vAll.end());
}

std::string ControlEntry(const char* szId, const char* szClass, const char* szName, const char* szCommand)
{
    return std::string("Control(") + szId + "," + szClass + "," + szName + "," + szCommand + ")";
}

// The device packets among what a thread received.
Lines DevicePackets(const Lines& vLines)
{
    Lines vDevice;
    for (const std::string& strLine : vLines)
        if (strLine.compare(0, 7, "DEVICE_") == 0)
            vDevice.push_back(strLine);
    return vDevice;
}

TEST_F(DeviceThreadTest, TheDeviceIsMadeFromItsConfigurationEntryAndServesTheThread)
{
    DeviceThread* pDev = StartDevice("TestDevice");
    ASSERT_NE(nullptr, pDev);
    TestDevice* pDevice = dynamic_cast<TestDevice*>(pDev->GetDeviceImpl());
    ASSERT_NE(nullptr, pDevice);
    EXPECT_EQ("Dev-DeviceImpl", pDevice->GetUniqueName());
    EXPECT_EQ("Tests", pDevice->GetSubSystemName());
    EXPECT_EQ(pDev, pDevice->GetControllingSource());
    EXPECT_TRUE(Logged("Initialize(Scanner=Scanner1;Scale=Scale1;Scanner=Scanner2)"));

    pDev->PostMessage(NewPacket(ThreadBase::REFRESH_CONTAINERS_EVENT), false);
    EXPECT_TRUE(Logged("Compact"));
    // Every child thread (the device's comm threads) is asked to open its port.
    Command("OPEN_DEVICE_CONNECTION");
    ASSERT_TRUE(WaitForSeen("Port", 1));
    EXPECT_EQ((Lines{"QUOR_COMM_REENABLE_PORT from "}), Seen("Port"));
}

// With the option "RealTimeLaneThreads": the device's start at the head of the thread's loop
// (its configuration, its ports) runs at the normal policy, its packets at the real-time
// policy.
TEST_F(DeviceThreadTest, WithTheRealTimeOptionTheDevicesStartRunsAtTheNormalPolicyAndItsPacketsOnTime)
{
    if (!ThreadTestSupport::SystemGrantsRealTime())
        GTEST_SKIP() << "this system grants no real-time priority";
    SetOption("RealTimeLaneThreads", "true");
    DeviceLog::LogInitializePolicy(true);
    DeviceThread* pDev = StartDevice("TestDevice");
    ASSERT_NE(nullptr, pDev);
    Command("POLICY");
    ASSERT_TRUE(DeviceLog::WaitUntil([](const Lines& vLog) { return vLog.size() >= 4; }, ThreadTestSupport::kSoon));
    EXPECT_EQ((Lines{"Policy(other)", "Initialize(Scanner=Scanner1;Scale=Scale1;Scanner=Scanner2)",
                     "Control(DEVICE_SEND_DATA_PACKET_ID,Scanner,Scanner1,POLICY)", "Policy(round-robin)"}),
              DeviceLog::Entries());
}

struct FailedCreation
{
    const char* Entry;
    // Null: no "DeviceConfig" document.
    const char* DeviceConfig;
    const char* Line;
};

// Names the case in the test's name, the same in every build.
void PrintTo(const FailedCreation& c, std::ostream* pOut)
{
    *pOut << c.Entry << " with " << (c.DeviceConfig != nullptr ? c.DeviceConfig : "no DeviceConfig");
}

class DeviceCreationFailureTest : public DeviceThreadTest, public ::testing::WithParamInterface<FailedCreation>
{
};

TEST_P(DeviceCreationFailureTest, InstallsANullDeviceThatRefusesStatusRequests)
{
    const FailedCreation& c = GetParam();
    testing::internal::CaptureStdout();
    DeviceThread* pDev = StartDevice(c.Entry, c.DeviceConfig);
    const std::string strOut = testing::internal::GetCapturedStdout();
    ASSERT_NE(nullptr, pDev);
    EXPECT_TRUE(ThreadTreeTesting::HasLine(strOut, {c.Line})) << strOut;
    NullDevice* pNull = dynamic_cast<NullDevice*>(pDev->GetDeviceImpl());
    ASSERT_NE(nullptr, pNull);
    EXPECT_EQ("Dev-DeviceImpl", pNull->GetUniqueName());

    // A discovery for everybody is consumed without an answer; a status request names no
    // device of the null device's empty list.
    Post("PA", DeviceControlPacket::DEVICE_NOTIFY_PACKET_ID, "", "");
    Post("PA", kStatusRequest, "Scanner", "Scanner1");
    ASSERT_TRUE(WaitForSeen("A", 1));
    EXPECT_EQ((Lines{"DEVICE_ERROR_PACKET_ID from PA Scanner/Scanner1"}), Seen("A"));
}

INSTANTIATE_TEST_SUITE_P(
    EveryFailure, DeviceCreationFailureTest,
    ::testing::Values(
        FailedCreation{"TestDevice", nullptr,
                       "Error initializing device configuration: InitializeConfig( 'DeviceConfig' ) failed"},
        FailedCreation{"TestDevice", "BrokenDeviceConfig.xml",
                       "Error initializing device configuration: InitializeConfig( 'DeviceConfig' ) failed"},
        FailedCreation{"Missing", "DeviceConfig.xml",
                       "Error initializing device configuration: Cannot find an entry for 'Missing'."},
        FailedCreation{"NotADevicesFactory", "DeviceConfig.xml",
                       "Error getting device factory, factory name = 'CoreFactory'."},
        FailedCreation{"NoMethod", "DeviceConfig.xml",
                       "Error calling device factory method, factory name = 'TestDeviceFactory', method = "
                       "'GetNewNoSuchDevice', last error = 'Error creating device: 'GetNewNoSuchDevice' not found'."}),
    [](const ::testing::TestParamInfo<FailedCreation>& info) {
        const std::string strConfig = info.param.DeviceConfig != nullptr ? info.param.DeviceConfig : "NoConfig";
        return std::string(info.param.Entry) + "_" + strConfig.substr(0, strConfig.find('.'));
    });

TEST_F(DeviceThreadTest, TheFirstStatusRequesterBecomesTheProxyAndKeepsTheReplies)
{
    ASSERT_NE(nullptr, StartDevice("TestDevice"));
    Post("PA", kStatusRequest, "Scanner", "Scanner1");
    ASSERT_TRUE(WaitForSeen("A", 1));
    Post("PB", kStatusRequest, "Scanner", "Scanner1");
    ASSERT_TRUE(WaitForSeen("A", 2));
    Command("EMIT Scanner Scanner1");
    ASSERT_TRUE(WaitForSeen("A", 3));
    EXPECT_EQ((Lines{"DEVICE_STATUS_UPDATE_PACKET_ID from PA Scanner/Scanner1 online=false",
                     "DEVICE_STATUS_UPDATE_PACKET_ID from PA Scanner/Scanner1 online=false",
                     "DEVICE_DATA_RECEIVED_PACKET_ID from PA Scanner/Scanner1"}),
              Seen("A"));
    EXPECT_EQ(Lines(), Seen("B"));
}

TEST_F(DeviceThreadTest, EventsWithoutAProxyGoToTheParentOrToEveryProxysParent)
{
    ASSERT_NE(nullptr, StartDevice("TestDevice"));
    // No proxy of "Dev" has carried a packet yet: the parent gets the event.
    Command("EMIT Scale Scale1");
    ASSERT_TRUE(ThreadTestSupport::WaitUntil([&] { return !DevicePackets(Seen("Top")).empty(); }));
    EXPECT_EQ((Lines{"DEVICE_DATA_RECEIVED_PACKET_ID from Dev Scale/Scale1"}), DevicePackets(Seen("Top")));

    // Both proxies carry a request for other devices; an event for "Scale1" now goes to
    // each proxy's parent, as if the proxy had sent it, and not to the parent.
    Post("PA", kStatusRequest, "Scanner", "Scanner1");
    Post("PB", kStatusRequest, "Scanner", "Scanner2");
    ASSERT_TRUE(WaitForSeen("A", 1));
    ASSERT_TRUE(WaitForSeen("B", 1));
    Command("EMIT Scale Scale1");
    ASSERT_TRUE(WaitForSeen("A", 2));
    ASSERT_TRUE(WaitForSeen("B", 2));
    EXPECT_EQ("DEVICE_DATA_RECEIVED_PACKET_ID from PA Scale/Scale1", Seen("A")[1]);
    EXPECT_EQ("DEVICE_DATA_RECEIVED_PACKET_ID from PB Scale/Scale1", Seen("B")[1]);
    EXPECT_EQ(1u, DevicePackets(Seen("Top")).size());
}

// The tree stops while "Dev" is busy sending an event to the parents of both proxies: it is
// held in its post to A, the first, while the stop unloads the branches of A and B, whose
// proxies go. The device must not go on to PB once B has deleted it (a ThreadSanitizer build
// sees such a use of freed memory): either B's unloading waits for the send, or the send no
// longer finds PB. The hold ends once both proxies are gone, or after a short while in which
// they could not go.
TEST_F(DeviceThreadTest, ATreeStoppedWhileItsDeviceSendsThroughProxiesNeverUsesADeletedProxy)
{
    ASSERT_NE(nullptr, StartDevice("TestDevice"));
    Post("PA", kStatusRequest, "Scanner", "Scanner1");
    Post("PB", kStatusRequest, "Scanner", "Scanner2");
    ASSERT_TRUE(WaitForSeen("A", 1));
    ASSERT_TRUE(WaitForSeen("B", 1));
    const LONG nObjects = Torvik::s_TorvikCnt;
    std::atomic<bool> bHeld{false};
    std::atomic<bool> bStopping{false};
    std::atomic<bool> bHeldOnce{false};
    Find("A")->SetOnPost([&](EventPacket& packet) {
        if (std::string(packet.GetPacketID()) != DeviceControlPacket::DEVICE_DATA_RECEIVED_PACKET_ID ||
            bHeldOnce.exchange(true))
            return;
        bHeld = true;
        ThreadTestSupport::WaitUntil([&] { return bStopping.load(); });
        // Both proxies deleted, where nothing holds their unloading back.
        ThreadTestSupport::WaitUntil([&] { return Torvik::s_TorvikCnt <= nObjects - 2; }, std::chrono::milliseconds(500));
    });
    Command("EMIT Scale Scale1");
    ASSERT_TRUE(ThreadTestSupport::WaitUntil([&] { return bHeld.load(); }));
    bStopping = true;
    StopTree();
}

TEST_F(DeviceThreadTest, PacketsForNoListedDeviceAreRefusedAndUnhandledOnesGoToTheGenericHandler)
{
    DeviceThread* pDev = StartDevice("TestDevice");
    ASSERT_NE(nullptr, pDev);
    Post("PA", kStatusRequest, "Scanner", "Nobody");
    Post("PA", kSendData, "Printer", "", "NOTE");
    ASSERT_TRUE(WaitForSeen("A", 2));
    EXPECT_EQ((Lines{"DEVICE_ERROR_PACKET_ID from PA Scanner/Nobody key=INVALID_PACKET",
                     "DEVICE_ERROR_PACKET_ID from PA Printer/ key=INVALID_PACKET"}),
              Seen("A"));

    // A packet of no device class, and a control packet the device leaves unhandled.
    pDev->PostMessage(NewPacket("MYSTERY"), false);
    Command("UNHANDLED");
    ASSERT_TRUE(Logged("Generic(DEVICE_SEND_DATA_PACKET_ID)"));
    EXPECT_EQ((Lines{"Generic(MYSTERY)", ControlEntry(kSendData, "Scanner", "Scanner1", "UNHANDLED"),
                     "Generic(DEVICE_SEND_DATA_PACKET_ID)"}),
              LogAfter("Initialize(Scanner=Scanner1;Scale=Scale1;Scanner=Scanner2)"));
}

TEST_F(DeviceThreadTest, APacketWithoutDeviceNameIsCopiedToEachDeviceOfItsClassAheadOfTheQueue)
{
    DeviceThread* pDev = StartDevice("TestDevice");
    ASSERT_NE(nullptr, pDev);
    Command("BLOCK");
    ASSERT_TRUE(Logged(ControlEntry(kSendData, "Scanner", "Scanner1", "BLOCK")));
    Post("Dev", kSendData, "Scanner", "", "NOTE");
    pDev->PostMessage(NewPacket("NEXT"), false);
    DeviceLog::OpenGate();
    ASSERT_TRUE(Logged("Generic(NEXT)"));
    // Each copy goes to the front of the queue, so the last one posted comes first.
    EXPECT_EQ((Lines{ControlEntry(kSendData, "Scanner", "Scanner2", "NOTE"),
                     ControlEntry(kSendData, "Scanner", "Scanner1", "NOTE"), "Generic(NEXT)"}),
              LogAfter(ControlEntry(kSendData, "Scanner", "Scanner1", "BLOCK")));
}

TEST_F(DeviceThreadTest, TimerPacketsReachTheDeviceOnlyWhileTheTimerIsActive)
{
    DeviceThread* pDev = StartDevice("TestDevice");
    ASSERT_NE(nullptr, pDev);
    auto expiry = [pDev] {
        TimerEventPacket* pTimer = ThesselFactory::GetThesselFactory()->GetNewTimerEventPacket("Clock");
        pTimer->Initialize(pDev, 7);
        pDev->PostMessage(pTimer, false);
    };
    Command("SET_TIMER 7 10");
    ASSERT_TRUE(Logged("Timer(7)"));
    expiry();
    Command("KILL_TIMER 7");
    expiry();
    expiry();
    Command("NOTE");
    ASSERT_TRUE(Logged(ControlEntry(kSendData, "Scanner", "Scanner1", "NOTE")));
    const Lines vLog = DeviceLog::Entries();
    EXPECT_EQ(2, std::count(vLog.begin(), vLog.end(), "Timer(7)"));
    EXPECT_EQ(0, std::count(vLog.begin(), vLog.end(), "Generic(QUOR_EVENT_TIMER_TRIGGERED)"));
}

// The device is held while the test queues the packets, so the queue's order is known.
class DeviceShutdownTest : public DeviceThreadTest
{
protected:
    DeviceThread* StartHeld()
    {
        DeviceThread* pDev = StartDevice("TestDevice");
        if (pDev == nullptr)
            return nullptr;
        pDev->SetShutdownRepostPause(1);
        Command("BLOCK");
        EXPECT_TRUE(Logged(ControlEntry(kSendData, "Scanner", "Scanner1", "BLOCK")));
        return pDev;
    }

    static Lines LogAfterBlock() { return LogAfter(ControlEntry(kSendData, "Scanner", "Scanner1", "BLOCK")); }

    // Lets the device go and waits until its thread has ended.
    static bool ReleaseAndWaitForEnd(DeviceThread* pDev)
    {
        DeviceLog::OpenGate();
        return pDev->WaitForAllThreadsDestroyed(static_cast<int>(ThreadTestSupport::kSoon.count()));
    }

    void Shutdown(DeviceThread* pDev) { pDev->PostMessage(NewPacket(EventPacket::SHUTDOWN_PACKET_ID), false); }
};

// Mended: the loop deleted the shut-down packet it had just queued again.
TEST_F(DeviceShutdownTest, AWaitingThreadRepostsTheShutdownAndServesThePacketsQueuedMeanwhileFirst)
{
    DeviceThread* pDev = StartHeld();
    ASSERT_NE(nullptr, pDev);
    Command("WAIT");
    Shutdown(pDev);
    pDev->PostMessage(NewPacket("LATE"), false);
    Command("RELEASE");
    pDev->PostMessage(NewPacket("LATER"), false);
    ASSERT_TRUE(ReleaseAndWaitForEnd(pDev));
    EXPECT_EQ((Lines{ControlEntry(kSendData, "Scanner", "Scanner1", "WAIT"), "Generic(LATE)",
                     ControlEntry(kSendData, "Scanner", "Scanner1", "RELEASE"), "Generic(LATER)", "Shutdown"}),
              LogAfterBlock());
}

TEST_F(DeviceShutdownTest, AWaitingThreadGivesUpAtTheLimitWithoutShuttingTheDeviceDown)
{
    DeviceThread* pDev = StartHeld();
    ASSERT_NE(nullptr, pDev);
    pDev->SetShutdownRepostLimit(3);
    Command("WAIT");
    Shutdown(pDev);
    pDev->PostMessage(NewPacket("LATE"), false);
    testing::internal::CaptureStdout();
    const bool bEnded = ReleaseAndWaitForEnd(pDev);
    const std::string strOut = testing::internal::GetCapturedStdout();
    ASSERT_TRUE(bEnded);
    EXPECT_EQ((Lines{ControlEntry(kSendData, "Scanner", "Scanner1", "WAIT"), "Generic(LATE)"}), LogAfterBlock());
    EXPECT_EQ(4, static_cast<int>(pDev->GetShutdownDelayCount()));
    EXPECT_TRUE(ThreadTreeTesting::HasLine(strOut, {"Wating on Dev Device Finalization... Delay 3 of 4"})) << strOut;
    EXPECT_TRUE(ThreadTreeTesting::HasLine(strOut, {"Give Up Waiting on Dev State Finalization... Delay 4 of 4"}))
        << strOut;
}

TEST_F(DeviceShutdownTest, PacketsBehindTheShutdownPacketAreStillServed)
{
    DeviceThread* pDev = StartHeld();
    ASSERT_NE(nullptr, pDev);
    Shutdown(pDev);
    pDev->PostMessage(NewPacket("AFTER1"), false);
    Command("NOTE");
    ASSERT_TRUE(ReleaseAndWaitForEnd(pDev));
    EXPECT_EQ((Lines{"Shutdown", "Generic(AFTER1)", ControlEntry(kSendData, "Scanner", "Scanner1", "NOTE")}),
              LogAfterBlock());
    EXPECT_EQ(DeviceThread::kDefaultShutdownRepostLimit, 99);
}

} // namespace
