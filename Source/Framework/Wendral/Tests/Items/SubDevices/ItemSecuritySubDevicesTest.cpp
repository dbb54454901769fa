// The item-security sub-devices (lights, proximity sensors, coupon box) driven through the
// test lane on a recording source, and once in a lane tree on the simulated board.
#include <gtest/gtest.h>

#include "Items/ItemHandlerFixture.h"
#include "ItemSecuritySurrogateDevice.h"
#include "UsbBoardSimSubDevices.h"

namespace
{

using namespace ItemHandlerTesting;
using Frames = std::vector<std::string>;
using Texts = std::vector<std::string>;

const char* const kVantrelDevices =
    "<ItemHandlerDeviceConfig><IHDevices hardwarefamily='vantrel'><SecurityLights>LegacyLightsInterface"
    "</SecurityLights><ProximitySensor>VantrelProximitySensorDevice</ProximitySensor>"
    "<CouponReader>VantrelCouponDevice</CouponReader></IHDevices></ItemHandlerDeviceConfig>";

class ItemSecuritySubDevicesTest : public ItemHandlerTest
{
protected:
    void OpenLane()
    {
        MakeLane();
        ASSERT_TRUE(Generic("OPEN_LANE_INIT"));
        Connect();
        m_source.Clear();
        CaptureRecord::Get().Clear();
    }

    // The status packets of that device class the lane sent, each as its flags at those
    // paths ("t"/"f" per path, "-" when absent).
    Texts Statuses(const char* szClass, const std::vector<const char*>& paths)
    {
        Texts statuses;
        for (const SentPacket& sent : m_source.m_sent)
        {
            DeviceControlPacket* pControl = sent.Control();
            if (pControl == nullptr || std::string(pControl->GetDeviceClass()) != szClass ||
                std::string(pControl->GetPacketID()) != DeviceControlPacket::DEVICE_STATUS_UPDATE_PACKET_ID)
                continue;
            std::string strFlags;
            for (const char* szPath : paths)
            {
                const std::string strValue = sent.Data(szPath);
                strFlags += strValue == "true" ? "t" : strValue == "false" ? "f" : "-";
            }
            statuses.push_back(strFlags);
        }
        return statuses;
    }

    Texts ProximityStatuses()
    {
        return Statuses("ProximitySensor", {"//ProximitySensorStatus/Sensor_1", "//ProximitySensorStatus/Sensor_2",
                                            "//ProximitySensorStatus/Sensor_3"});
    }
    // Door, detected, full, half full.
    Texts CouponStatuses()
    {
        return Statuses("CouponReader", {"//CouponBoxStatus/CouponDoorOpen", "//CouponBoxStatus/CouponDetected",
                                         "//CouponBoxStatus/CouponBoxFull", "//CouponBoxStatus/CouponBoxHalfFull"});
    }

    std::string Entry(ParameterList& list, const char* szName)
    {
        ParameterList::ParameterDataType* pEntry = list.ItemDataByName(szName);
        return pEntry != nullptr ? std::string(pEntry->strValue) : std::string("(none)");
    }
};

TEST_F(ItemSecuritySubDevicesTest, LightCommandsSendTheirTableRowsInOrder)
{
    struct Case
    {
        const char* szName;
        const char* szCommand;
        bool bResult;
        Frames frames;
    };
    const Case cases[] = {
        {"RedLight", "Flash", true, {"LC"}},
        {"RedLight", "On", true, {"LA"}},
        {"WhiteLight", "Flash", true, {"L2"}},
        {"YellowLight", "On", true, {"L4"}},
        {"RedLight", "Off", true, {"L9"}},
        {"", "Flash", true, {"L2", "L5", "L8", "LC"}},
        {"", "On", true, {"L1", "L4", "L7", "LA"}},
        {"BlueLight", "On", false, {}},
        {"RedLight", "Blink", false, {}},
    };
    OpenLane();
    for (const Case& c : cases)
    {
        m_source.Clear();
        EXPECT_EQ(c.bResult, m_lane->SendDeviceDataCommand("SecurityLights", c.szName, c.szCommand)) << c.szName;
        EXPECT_EQ(c.frames, m_source.BoardFrames()) << c.szName << "/" << c.szCommand;
    }

    // Enabling a light turns it on; disabling the class turns every light off.
    m_source.Clear();
    EXPECT_TRUE(Control(DeviceControlPacket::DEVICE_ENABLE_PACKET_ID, "SecurityLights", "GreenLight"));
    EXPECT_TRUE(Control(DeviceControlPacket::DEVICE_DISABLE_PACKET_ID, "SecurityLights", "GreenLight"));
    EXPECT_EQ((Frames{"L7", "L0", "L3", "L6", "L9"}), m_source.BoardFrames());

    // A status request is answered without the board; lights are simple devices and listed.
    m_source.Clear();
    EXPECT_TRUE(m_lane->SendStatusRequestCommand("SecurityLights", "RedLight", ""));
    EXPECT_TRUE(m_source.BoardFrames().empty());
    EXPECT_TRUE(m_lane->SimpleDevice("SecurityLights", "RedLight"));
    ParameterList list;
    m_lane->GetDeviceList(list);
    for (const char* szLight : {"WhiteLight", "YellowLight", "GreenLight", "RedLight"})
        EXPECT_EQ("SecurityLights", Entry(list, szLight)) << szLight;
    EXPECT_EQ("ProximitySensor", Entry(list, "ProximitySensor"));
    EXPECT_EQ("CouponReader", Entry(list, "CouponReader"));
    // A lights message reports nothing.
    EXPECT_TRUE(BoardMessage("l1"));
    EXPECT_TRUE(m_source.ControlLines().empty());
}

TEST_F(ItemSecuritySubDevicesTest, LegacyProximityBitsBecomeTheThreeSensorsAndItsCommandsFollowTheTable)
{
    OpenLane();
    EXPECT_TRUE(BoardMessage(std::string("m\x05", 2)));
    EXPECT_TRUE(BoardMessage(std::string("m\x02", 2)));
    EXPECT_EQ((Texts{"tft", "ftf"}), ProximityStatuses());
    for (const SentPacket& sent : m_source.m_sent)
    {
        if (sent.Control() != nullptr)
        {
            EXPECT_EQ("ProximitySensor", std::string(sent.Control()->GetDeviceName()));
            EXPECT_EQ("true", sent.Data("//Initialized"));
            EXPECT_EQ("true", sent.Data("//Online"));
            EXPECT_EQ("true", sent.Data("//Enabled"));
            EXPECT_EQ("IH", std::string(sent.Packet->GetSourceName()));
        }
    }

    // The status request always asks '1'; enabling works only by the sensor's own name;
    // disabling stops it.
    m_source.Clear();
    EXPECT_TRUE(m_lane->SendStatusRequestCommand("ProximitySensor", "Whatever", "Anything"));
    EXPECT_FALSE(Control(DeviceControlPacket::DEVICE_ENABLE_PACKET_ID, "ProximitySensor", "Other"));
    EXPECT_TRUE(Control(DeviceControlPacket::DEVICE_ENABLE_PACKET_ID, "ProximitySensor", "ProximitySensor"));
    EXPECT_TRUE(Control(DeviceControlPacket::DEVICE_DISABLE_PACKET_ID, "ProximitySensor", "ProximitySensor"));
    EXPECT_TRUE(m_lane->SendDeviceDataCommand("ProximitySensor", "ProximitySensor", "ReportStatus"));
    EXPECT_FALSE(m_lane->SendDeviceDataCommand("ProximitySensor", "ProximitySensor", "Start"));
    EXPECT_EQ((Frames{"M1", "M2", "M3", "M2"}), m_source.BoardFrames());

    // The enable state the application set is what the status reports.
    m_source.Clear();
    EXPECT_TRUE(BoardMessage(std::string("m\x01", 2)));
    for (const SentPacket& sent : m_source.m_sent)
    {
        if (sent.Control() != nullptr)
        {
            EXPECT_EQ("false", sent.Data("//Enabled"));
        }
    }
}

TEST_F(ItemSecuritySubDevicesTest, VantrelSensorsReportOnlyTheirSensorMessage)
{
    m_strDeviceConfig = kVantrelDevices;
    OpenLane();
    EXPECT_TRUE(BoardMessage(std::string("m1\x07", 3)));
    EXPECT_TRUE(BoardMessage(std::string("m1\x06", 3)));
    EXPECT_TRUE(BoardMessage(std::string("m2\x01", 3)));
    EXPECT_TRUE(BoardMessage("m1")); // too short to carry the sensor: ignored
    EXPECT_EQ((Texts{"tff", "fff"}), ProximityStatuses());
    EXPECT_EQ(1u, CaptureCount("Proximity sensor report too short, ignored: 2 bytes",
                               CaptureLevelType::CAPTURE_LEVEL_WARNING));
}

TEST_F(ItemSecuritySubDevicesTest, TheCouponDoorRefusesASecondOpeningUntilClosed)
{
    OpenLane();
    struct Step
    {
        const char* szCommand;
        Frames frames;
    };
    const Step steps[] = {
        {"OpenDoor", {"P1"}},     {"OpenDoor", {}},        {"OpenDoorNoLight", {"P3"}}, {"OpenDoorNoLight", {}},
        {"OpenDoor", {"P1"}},     {"CloseDoor", {"P2"}},   {"CloseDoor", {"P2"}},       {"OpenDoorNoLight", {"P3"}},
    };
    for (const Step& step : steps)
    {
        m_source.Clear();
        EXPECT_TRUE(m_lane->SendDeviceDataCommand("CouponReader", "CouponReader", step.szCommand)) << step.szCommand;
        EXPECT_EQ(step.frames, m_source.BoardFrames()) << step.szCommand;
    }
    // Each refusal is logged once (the second count includes the first's).
    EXPECT_EQ(2u, CaptureCount("CouponReader::Coupon Command ignored due to disallowed duplicate: OpenDoor",
                               CaptureLevelType::CAPTURE_LEVEL_WARNING));
    EXPECT_EQ(1u, CaptureCount("CouponReader::Coupon Command ignored due to disallowed duplicate: OpenDoorNoLight",
                               CaptureLevelType::CAPTURE_LEVEL_WARNING));
    m_source.Clear();
    EXPECT_FALSE(m_lane->SendDeviceDataCommand("CouponReader", "CouponReader", "Jam"));
    // The status request is sent but answers false: the status comes as a message.
    EXPECT_FALSE(m_lane->SendStatusRequestCommand("CouponReader", "CouponReader", ""));
    EXPECT_EQ((Frames{"P0"}), m_source.BoardFrames());
}

TEST_F(ItemSecuritySubDevicesTest, AFullBoxCountsOnlyOnceTheDoorWasOpenedAndWhileItsSignalLasts)
{
    OpenLane();
    auto status = [this](uint8_t uStatus) {
        m_source.Clear();
        EXPECT_TRUE(BoardMessage(std::string("p") + static_cast<char>(uStatus)));
        const Texts seen = CouponStatuses();
        return seen.size() == 1 ? seen[0] : std::string("count ") + std::to_string(seen.size());
    };
    EXPECT_EQ("ffff", status(0x0C));
    EXPECT_EQ("tfff", status(0x01));
    ASSERT_TRUE(m_lane->SendDeviceDataCommand("CouponReader", "CouponReader", "OpenDoor"));
    EXPECT_EQ("fttt", status(0x0E));
    ASSERT_TRUE(m_lane->SendDeviceDataCommand("CouponReader", "CouponReader", "CloseDoor"));
    // Reported once, they stay while the signals last, each on its own.
    EXPECT_EQ("fftt", status(0x0C));
    CouponDeviceBase* pCoupon = nullptr;
    for (const auto& device : m_lane->SubDevices())
        if (device.devId == 'p')
            pCoupon = dynamic_cast<CouponDeviceBase*>(device.devPtr);
    ASSERT_NE(nullptr, pCoupon);
    EXPECT_TRUE(pCoupon->IsCouponBoxFull());
    EXPECT_TRUE(pCoupon->IsCouponBoxHalfFull());
    EXPECT_EQ("ffft", status(0x08));
    EXPECT_EQ("ffft", status(0x0C));
    EXPECT_EQ("ffff", status(0x00));
    EXPECT_FALSE(pCoupon->IsCouponBoxFull());
    EXPECT_FALSE(pCoupon->IsCouponBoxHalfFull());
}

TEST_F(ItemSecuritySubDevicesTest, ASimulatedBoxSendsNoStatusAndVantrelCodesOtherThanStatusReportNothing)
{
    m_options["SimulateCouponBox"] = "true";
    OpenLane();
    EXPECT_TRUE(BoardMessage(std::string("p\x0F", 2)));
    EXPECT_TRUE(CouponStatuses().empty());

    m_options["SimulateCouponBox"] = "false";
    m_strDeviceConfig = kVantrelDevices;
    OpenLane();
    EXPECT_TRUE(BoardMessage(std::string("p0\x03", 3)));
    EXPECT_TRUE(BoardMessage(std::string("p1\x0F", 3)));
    EXPECT_TRUE(BoardMessage("p0")); // a status code without its status byte: no flag
    EXPECT_EQ((Texts{"ttff", "ffff", "ffff"}), CouponStatuses());
}

TEST_F(ItemSecuritySubDevicesTest, AClassNamedNoneHasNoSubDeviceAndItsMessagesAreDropped)
{
    m_strDeviceConfig = "<ItemHandlerDeviceConfig><IHDevices hardwarefamily='vantrel'><SecurityLights>None"
                        "</SecurityLights><ProximitySensor>None</ProximitySensor><CouponReader>None</CouponReader>"
                        "</IHDevices></ItemHandlerDeviceConfig>";
    OpenLane();
    EXPECT_FALSE(BoardMessage(std::string("m\x07", 2)));
    EXPECT_FALSE(BoardMessage(std::string("p\x0F", 2)));
    EXPECT_FALSE(m_lane->SendDeviceDataCommand("SecurityLights", "RedLight", "On"));
    EXPECT_TRUE(m_source.BoardFrames().empty());
    EXPECT_TRUE(m_source.ControlLines().empty());
}

class ItemSecuritySubDevicesBoardTest : public ItemSecuritySubDevicesTest
{
};

TEST_F(ItemSecuritySubDevicesBoardTest, TheBoardGetsTheCommandsAndTheApplicationTheStatuses)
{
    StartItemLane();
    ASSERT_FALSE(HasFatalFailure());
    const UsbBoardSim::PortState before = UsbBoardSim::Port(6);
    PostInto("AppIH", ThesselFactory::GetThesselFactory()->GetNewEventPacket("OPEN_LANE_INIT", "App"));
    ASSERT_TRUE(WaitUntil([&] { return UsbBoardSim::Port(6).nOpens > before.nOpens; }, std::chrono::seconds(10)));
    ASSERT_TRUE(WaitForLaneOnline());
    const size_t nBefore = UsbBoardSim::SubDeviceCommands().size();

    PostInto("AppIH", HostLinkTesting::Control(DeviceControlPacket::DEVICE_SEND_DATA_PACKET_ID, "SecurityLights",
                                               "RedLight", "Flash", "App"));
    Request("AppIH", DeviceControlPacket::DEVICE_SEND_DATA_PACKET_ID, "CouponReader", "OpenDoor");
    Request("AppIH", DeviceControlPacket::DEVICE_REQUEST_STATUS_PACKET_ID, "ProximitySensor");
    ASSERT_TRUE(UsbBoardSim::WaitForSubDeviceCommands(nBefore + 3, std::chrono::seconds(10)));
    const Texts all = UsbBoardSim::SubDeviceCommands();
    EXPECT_EQ((Texts{"LC", "P1", "M1"}), Texts(all.begin() + static_cast<long>(nBefore), all.end()));

    ASSERT_TRUE(UsbBoardSim::ProximitySends(0x05));
    ASSERT_TRUE(UsbBoardSim::CouponStatusSends(0x03));
    EXPECT_TRUE(WaitForEvents("ProximitySensor/ProximitySensor online=true", 1));
    EXPECT_TRUE(WaitForEvents("CouponReader/CouponReader online=true", 1));
}

} // namespace
