// The item handler base's start-up, packet dispatch, sub-device list and item timers, on a
// recording controlling source.
#include <gtest/gtest.h>

#include "ItemSecuritySurrogateDevice.h"
#include "Items/ItemHandlerFixture.h"

namespace
{

using namespace ItemHandlerTesting;
using Base = ItemHandlerDeviceBase;
using Frames = std::vector<std::string>;

class ItemHandlerLifecycleTest : public ItemHandlerTest
{
protected:
    // Initialised, lane opened and the board connected; what was sent so far forgotten.
    void OpenLane()
    {
        MakeLane();
        ASSERT_TRUE(Generic("OPEN_LANE_INIT"));
        Connect();
        m_source.Clear();
        ItemLaneLog::Clear();
    }
};

using ItemHandlerLifecycleOnEachLaneTest = OnEachItemLane<ItemHandlerLifecycleTest>;
ITEM_LANE_CASES_ON_EACH_LANE(ItemHandlerLifecycleOnEachLaneTest);

TEST_P(ItemHandlerLifecycleOnEachLaneTest, InitialisingLeavesTheLaneWaitingForTheLaneOpenInItsSecurityMode)
{
    struct Case
    {
        const char* szMode;
        const char* szLane;
        int nExpected;
    };
    const Case cases[] = {{"FULL_SECURITY", "LTYPE_MINI_LANE", 1},
                          {"CASHIER_SPEED_MODE", "", 3},
                          {"full_security", "", -1},
                          {"", "", -1},
                          {"FULL_SECURITY", "LTYPE_KIOSK", 2}};
    for (const Case& c : cases)
    {
        m_options["SecurityMode"] = c.szMode;
        m_options["LaneType"] = c.szLane;
        MakeLane();
        EXPECT_EQ(c.nExpected, Handler()->GetSecurityMode().Value()) << c.szMode << "/" << c.szLane;
        EXPECT_EQ(c.nExpected, BaseControl().SecurityMode.Value());
        EXPECT_EQ(1, State());
        EXPECT_EQ(17, Action());
        EXPECT_EQ(17, NewAction());
        EXPECT_FALSE(BaseControl().ControllingSourceConnected);
        EXPECT_TRUE(Initializing());
        EXPECT_TRUE(m_source.m_sent.empty());
    }
}

TEST_P(ItemHandlerLifecycleOnEachLaneTest, TheLaneOpenOpensPortSixOnceAndASecondIsLeftToTheGenericHandling)
{
    MakeLane();
    EXPECT_TRUE(Generic("OPEN_LANE_INIT"));
    EXPECT_EQ((Frames{"6/3", "6/1:1621", "6/2"}), m_source.BoardFrames());
    EXPECT_EQ(16, Action());
    EXPECT_EQ(16, NewAction());
    if (!Kiosk())
    {
        EXPECT_EQ(1u, Calls("MotionControlImpl").size());
    }
    EXPECT_EQ(1, State());
    m_source.Clear();
    // The base leaves a second lane open to the lane's own generic handling: the test lane
    // answers false, the kiosk's takes every generic packet it is given (true).
    EXPECT_EQ(Kiosk(), Generic("OPEN_LANE_INIT"));
    EXPECT_TRUE(m_source.BoardFrames().empty());
    EXPECT_EQ(2, CaptureRecord::Get().Count(CaptureLevelType::CAPTURE_LEVEL_NORMAL, "Lane Open Requested..."));
    EXPECT_EQ(Kiosk(), Generic("SOMETHING_ELSE"));
    EXPECT_TRUE(Generic("TRANSACTION_STARTED_MSG"));
    EXPECT_TRUE(Generic("TRANSACTION_COMPLETED_MSG"));
}

TEST_P(ItemHandlerLifecycleOnEachLaneTest, AConveyorThreadOpensItsPortTooAndFollowsItsOwnNotices)
{
    m_strDeviceConfig = "<ItemHandlerDeviceConfig><IHDevices hardwarefamily='vantrel'><SecurityLights>None"
                        "</SecurityLights><ConveyorSecurityModuleThread>Belt</ConveyorSecurityModuleThread>"
                        "</IHDevices><IHDevices hardwarefamily='other'><ConveyorSecurityModuleThread>Belt"
                        "</ConveyorSecurityModuleThread><ConveyorPortNumber>4</ConveyorPortNumber></IHDevices>"
                        "</ItemHandlerDeviceConfig>";
    MakeLane();
    ASSERT_EQ("Belt", ConveyorThread());
    EXPECT_EQ(6, ConveyorAddress());
    ASSERT_TRUE(Generic("OPEN_LANE_INIT"));
    EXPECT_EQ((Frames{"6/3", "6/1:1621", "6/2", "6/3", "6/1:1621", "6/2"}), m_source.BoardFrames());

    std::unique_ptr<DevicePacket> pBelt(
        ThesselFactory::GetThesselFactory()->GetNewDevicePacket(EventPacket::DEVICE_CONNECTED_PACKET_ID, "Belt"));
    EXPECT_TRUE(Handler()->ManagePortStatus(pBelt.get()));
    EXPECT_TRUE(ConveyorOnline());
    EXPECT_TRUE(Handler()->GetHardwarePortOffline());

    m_options["LaneHardwareFamily"] = "other";
    MakeLane();
    EXPECT_EQ(4, ConveyorAddress());
}

TEST_P(ItemHandlerLifecycleOnEachLaneTest, ADeviceNotifyStartsTheStartUpTimerOnceAfterTheLaneOpen)
{
    MakeLane();
    Control(DeviceControlPacket::DEVICE_NOTIFY_PACKET_ID, "", "");
    EXPECT_TRUE(m_source.m_timers.empty());
    ASSERT_TRUE(Generic("OPEN_LANE_INIT"));
    Control(DeviceControlPacket::DEVICE_NOTIFY_PACKET_ID, "", "");
    Control(DeviceControlPacket::DEVICE_NOTIFY_PACKET_ID, "", "");
    EXPECT_EQ((std::vector<TimerCall>{{SET_TIMER, 38, 30000}}), m_source.m_timers);
}

TEST_P(ItemHandlerLifecycleOnEachLaneTest, AStatusRequestWhileThePortIsOfflineAsksTheBoardAtEveryConnection)
{
    MakeLane();
    ASSERT_TRUE(Generic("OPEN_LANE_INIT"));
    m_source.Clear();
    EXPECT_FALSE(Control(DeviceControlPacket::DEVICE_REQUEST_STATUS_PACKET_ID, "ItemHandler", "ItemHandler"));
    EXPECT_TRUE(m_source.BoardFrames().empty());
    EXPECT_EQ(1, CaptureRecord::Get().Count(CaptureLevelType::CAPTURE_LEVEL_NORMAL,
                                            "Port offline during initial request for status"));
    // The request made while offline is the 'Z' held for the connection, sent once.
    Connect();
    EXPECT_EQ((Frames{"Z2"}), m_source.BoardFrames());
    m_source.Clear();
    std::unique_ptr<DevicePacket> pOff(
        ThesselFactory::GetThesselFactory()->GetNewDevicePacket(EventPacket::DEVICE_DISCONNECTED_PACKET_ID, "SecMod"));
    Handler()->ProcessDeviceData(pOff.get());
    EXPECT_TRUE(Handler()->GetHardwarePortOffline());
    Connect();
    EXPECT_EQ((Frames{"Z2"}), m_source.BoardFrames());
    // The requester became the item handler's proxy.
    EXPECT_EQ((std::vector<zelkString>{"App"}), Proxies());
}

TEST_P(ItemHandlerLifecycleOnEachLaneTest, AStatusRequestFollowsTheStartUpAction)
{
    OpenLane();
    // Waiting for the board: the version request.
    EXPECT_FALSE(Control(DeviceControlPacket::DEVICE_REQUEST_STATUS_PACKET_ID, "ItemHandler", "ItemHandler"));
    EXPECT_EQ((Frames{"Z2"}), m_source.BoardFrames());
    if (!Kiosk())
    {
        EXPECT_TRUE(Calls("MotionControlImpl").empty());
    }
    EXPECT_EQ(16, Action());

    // After a failed start-up: a retry with a fresh start-up timer.
    m_source.Clear();
    SetAction(ItemHandlerActionBaseEnum::ERROR_LANE_STARTUP);
    Control(DeviceControlPacket::DEVICE_REQUEST_STATUS_PACKET_ID, "ItemHandler", "ItemHandler");
    EXPECT_EQ((Frames{"Z2"}), m_source.BoardFrames());
    EXPECT_EQ(16, Action());
    EXPECT_EQ(16, NewAction());
    EXPECT_EQ((std::vector<TimerCall>{{SET_TIMER, 38, 30000}}), m_source.m_timers);

    // Any other action: the status message to the requester.
    m_source.Clear();
    SetAction(ItemHandlerActionBaseEnum::NO_LANE_ACTION);
    Control(DeviceControlPacket::DEVICE_REQUEST_STATUS_PACKET_ID, "ItemHandler", "ItemHandler");
    EXPECT_TRUE(m_source.BoardFrames().empty());
    ASSERT_EQ(1u, m_source.m_sent.size());
    EXPECT_EQ("proxy:App", m_source.m_sent[0].Route);
    EXPECT_EQ("true", m_source.m_sent[0].Data("//Online"));
}

TEST_P(ItemHandlerLifecycleOnEachLaneTest, WithoutTheBoardAStatusRequestIsAnsweredOnlineAtOnce)
{
    m_options["SecurityModuleAvailable"] = "false";
    MakeLane();
    EXPECT_FALSE(Control(DeviceControlPacket::DEVICE_REQUEST_STATUS_PACKET_ID, "ItemHandler", "ItemHandler"));
    ASSERT_EQ(1u, m_source.m_sent.size());
    EXPECT_EQ("proxy:App", m_source.m_sent[0].Route);
    EXPECT_EQ("DEVICE_STATUS_UPDATE_PACKET_ID", std::string(m_source.m_sent[0].Packet->GetPacketID()));
    EXPECT_EQ("true", m_source.m_sent[0].Data("//Online"));
    EXPECT_EQ("true", m_source.m_sent[0].Data("//Enabled"));
}

TEST_P(ItemHandlerLifecycleOnEachLaneTest, TheApplicationsReadyEndsTheStartUpOrAfterACommErrorForceValidates)
{
    OpenLane();
    SetAction(ItemHandlerActionBaseEnum::WAIT_FOR_DEVICES_READY);
    EXPECT_TRUE(Generic("INTERFACE_READY"));
    EXPECT_TRUE(BaseControl().ControllingSourceConnected);
    if (Kiosk())
    {
        // The kiosk's motion control carries EXIT_LANE_STARTUP out: idle, no transaction.
        EXPECT_EQ(KioskLaneItemHandlerStateEnum::NO_ACTIVE_TRANSACTION, State());
        EXPECT_EQ(ItemHandlerActionBaseEnum::NO_LANE_ACTION, Action());
    }
    else
    {
        EXPECT_EQ(11, NewAction());
        EXPECT_EQ(11, Action()); // the test lane's motion control adopted it
    }
    EXPECT_TRUE(m_source.ErrorKeys().empty());

    OpenLane();
    SetAction(ItemHandlerActionBaseEnum::WAIT_FOR_DEVICES_READY);
    BaseControl().CommError = true;
    EXPECT_TRUE(Generic("INTERFACE_READY"));
    EXPECT_EQ((std::vector<std::string>{"COMM_ERROR"}), m_source.ErrorKeys());
    EXPECT_TRUE(ForceValidated());
    if (!Kiosk())
    {
        EXPECT_FALSE(BaseControl().ScannerEnabled);
    }

    // After a failed start-up the notice changes nothing.
    OpenLane();
    SetAction(ItemHandlerActionBaseEnum::ERROR_LANE_STARTUP, true);
    EXPECT_TRUE(Generic("INTERFACE_READY"));
    EXPECT_FALSE(BaseControl().ControllingSourceConnected);
    EXPECT_EQ(15, Action());
}

TEST_P(ItemHandlerLifecycleOnEachLaneTest, AnItemTimerIsSetOncePerLengthAndForgottenWhenKilledOrExpired)
{
    MakeLane();
    EXPECT_EQ(15u, Handler()->SetItemActionTimer(14, 4, 6000));
    EXPECT_EQ(15u, Handler()->SetItemActionTimer(14, 4, 6000));
    EXPECT_EQ((std::vector<TimerCall>{{SET_TIMER, 15, 6000}}), m_source.m_timers);
    EXPECT_EQ(1, CaptureRecord::Get().Count(CaptureLevelType::CAPTURE_LEVEL_NORMAL,
                                            "IH:SET Timer Requested, but Timer already active: ID = 15, len = 6000"));
    EXPECT_EQ(15u, Handler()->SetItemActionTimer(14, 7, 7000));
    EXPECT_EQ((std::vector<TimerCall>{{SET_TIMER, 15, 6000}, {SET_TIMER, 15, 7000}}), m_source.m_timers);
    ASSERT_EQ(1u, ItemTimers().size());
    EXPECT_EQ(7000u, ItemTimers()[0].TimerLen);
    EXPECT_EQ(16u, Handler()->SetItemActionTimer(14, 5, 6000));

    // An expiry forgets its entry and is left to the lane.
    std::unique_ptr<TimerEventPacket> pExpiry(ThesselFactory::GetThesselFactory()->GetNewTimerEventPacket("IH"));
    pExpiry->SetTimerId(15);
    // The test lane leaves it unhandled; the kiosk traces an unknown timer and takes it.
    EXPECT_EQ(Kiosk(), Handler()->ProcessTimerData(pExpiry.get()));
    ASSERT_EQ(1u, ItemTimers().size());
    EXPECT_EQ(16u, ItemTimers()[0].TimerId);

    m_source.Clear();
    EXPECT_EQ(0u, Handler()->KillItemActionTimer(16));
    EXPECT_EQ((std::vector<TimerCall>{{KILL_TIMER, 16, 0}}), m_source.m_timers);
    EXPECT_TRUE(ItemTimers().empty());
    EXPECT_EQ(0u, Handler()->KillItemActionTimer(0));
    EXPECT_EQ(1u, m_source.m_timers.size());
    EXPECT_EQ(1, CaptureRecord::Get().Count(CaptureLevelType::CAPTURE_LEVEL_NORMAL,
                                            "IH: KILL Timer ID - 0, Timer already INACTIVE"));
}

TEST_P(ItemHandlerLifecycleOnEachLaneTest, TheSubDevicesComeFromTheHardwareFamilysEntry)
{
    const std::string strConfig =
        "<ItemHandlerDeviceConfig>"
        "<IHDevices hardwarefamily='vantrel'><SecurityLights>None</SecurityLights><ProximitySensor>"
        "VantrelProximitySensorDevice</ProximitySensor><CouponReader>VantrelCouponDevice</CouponReader></IHDevices>"
        "<IHDevices hardwarefamily='bogus'><SecurityLights>NoSuchLights</SecurityLights></IHDevices>"
        "<IHDevices hardwarefamily=\"o'hare\"><CouponReader>CouponDeviceBase</CouponReader></IHDevices>"
        "</ItemHandlerDeviceConfig>";
    struct Case
    {
        const char* szFamily;
        const char* szCouponOff;
        const char* szSimulate;
        std::string strExpected; // letter and 1 (object) or 0 (none) per entry
    };
    const Case cases[] = {
        {"vantrel", "false", "false", "m1p1"},
        {"vantrel", "true", "false", "m1"},
        {"tollmar", "false", "false", "l1m1p1"}, // no entry: the default classes
        {"bogus", "false", "false", "l0"},
        {"o'hare", "false", "false", "p1"},
        {"x' or '1'='1", "false", "false", "l1m1p1"},
        {"vantrel", "false", "true", ""},
    };
    for (const Case& c : cases)
    {
        m_strDeviceConfig = strConfig;
        m_options["LaneHardwareFamily"] = c.szFamily;
        m_options["CouponBoxNotInstalled"] = c.szCouponOff;
        m_options["SimulateItemHandlerDevices"] = c.szSimulate;
        MakeLane();
        std::string strSeen;
        for (const Base::IHDeviceStr& device : SubDevices())
            strSeen += std::string(1, device.devId) + (device.devPtr != nullptr ? "1" : "0");
        EXPECT_EQ(c.strExpected, strSeen) << c.szFamily;
    }
    DropLane();
    EXPECT_EQ(0, ItemSecuritySurrogateDevice::s_nLiveSubDevices.load());
}

TEST_F(ItemHandlerLifecycleTest, ThePurchaseStartsOnlyInTheLanesInactiveState)
{
    MakeLane();
    m_lane->Control().State = TestItemLane::TEST_LANE_INACTIVE;
    EXPECT_TRUE(m_lane->CheckForPurchaseStartedValid());
    m_lane->Control().State = ItemHandlerBaseStateEnum::PRE_SCAN;
    EXPECT_FALSE(m_lane->CheckForPurchaseStartedValid());
    m_lane->Control().PreScanReturnState = ItemHandlerBaseStateEnum::SA_MODE;
    m_lane->ExitPrescanState();
    EXPECT_EQ(10, State());
    m_lane->Control().RecoveryReturnState = TestItemLane::TEST_LANE_INACTIVE;
    m_lane->Control().Action = ItemHandlerActionBaseEnum::REJECT;
    m_lane->InitRecovery();
    EXPECT_EQ(14, State());
    EXPECT_EQ(1, Action());
    EXPECT_EQ(1, NewAction());
}

} // namespace
