// The reporting half of the device base: error and status packets, device and
// systems-management events, the last error and the hex dump.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "CaptureSupport.h"
#include "CapturedOutput.h"
#include "DeviceControlPacket.h"
#include "DeviceProbe.h"
#include "Threads/ThreadTreeTestFixture.h"

namespace
{

class DeviceReportingTest : public ThreadTreeTesting::ThreadTreeTest
{
protected:
    void SetUp() override
    {
        ThreadTreeTest::SetUp();
        CaptureSupport::SetEnableNormalCapture(true);
    }

    void TearDown() override
    {
        m_pDevice.reset();
        m_source.m_sent.clear();
        ThreadTreeTest::TearDown();
    }

    ProbeDevice& MakeDevice(bool bAlternates = true)
    {
        m_pDevice.reset(new ProbeDevice(&m_source, {{"Scanner", "S1"}}, bAlternates));
        return *m_pDevice;
    }

    std::vector<SentPacket>& Sent() { return m_source.m_sent; }

    RecordingSource m_source;
    std::unique_ptr<ProbeDevice> m_pDevice;
};

TEST_F(DeviceReportingTest, AnErrorReportFillsTheErrorDocumentAndGoesToTheDevicesSources)
{
    ProbeDevice& device = MakeDevice();
    device.PostDeviceErrorMessageImpl("", "Scanner", "S1", 2, 7, "JAMMED", "Feed jammed", 42, "Feeder.cpp");
    ASSERT_EQ(1u, Sent().size());
    const SentPacket& sent = Sent()[0];
    EXPECT_EQ("source", sent.Route);
    EXPECT_EQ(DeviceControlPacket::DEVICE_ERROR_PACKET_ID, sent.Control()->GetPacketID());
    EXPECT_EQ("Scanner", sent.Control()->GetDeviceClass());
    EXPECT_EQ("S1", sent.Control()->GetDeviceName());
    EXPECT_EQ("Dev-DeviceImpl", sent.Control()->GetSourceName());
    const std::pair<const char*, const char*> fields[] = {
        {"CommPort", "2"},           {"ErrorLine", "42"},           {"ErrorFile", "Feeder.cpp"},
        {"ErrorNumber", "7"},        {"ErrorMessage", "Feed jammed"}, {"ErrorKey", "JAMMED"}};
    for (const auto& field : fields)
        EXPECT_EQ(field.second, sent.Data((std::string("//DeviceError/") + field.first).c_str())) << field.first;

    // With a proxy registered for the device the report goes to it; a named target wins.
    device.RegisterSourceProxy("Scanner", "S1", "PA");
    device.PostDeviceErrorMessageImpl("", "Scanner", "S1", 0, 1, "K", "m", 1, "f");
    device.PostDeviceErrorMessageImpl("Asker", "Scanner", "S1", 0, 1, "K", "m", 1, "f");
    ASSERT_EQ(3u, Sent().size());
    EXPECT_EQ("proxy:PA", Sent()[1].Route);
    EXPECT_EQ("proxy:Asker", Sent()[2].Route);
}

TEST_F(DeviceReportingTest, AnErrorReportWithoutADocumentIsStillSentAndLoggedWhole)
{
    ProbeDevice& device = MakeDevice(false);
    const std::string strOut = CapturedOutputOf(
        [&] { device.PostDeviceErrorMessageImpl("", "Scanner", "S1", 3, 9, "KEY", "No paper", 77, "Printer.cpp"); });
    EXPECT_TRUE(ThreadTreeTesting::HasLine(strOut, {"No paper:9  Line = 77, File = Printer.cpp, CommPort=3 "})) << strOut;
    ASSERT_EQ(1u, Sent().size());
    EXPECT_EQ(DeviceControlPacket::DEVICE_ERROR_PACKET_ID, Sent()[0].Control()->GetPacketID());
    EXPECT_EQ("", Sent()[0].Data("//DeviceError/ErrorKey"));
}

TEST_F(DeviceReportingTest, AStatusResponseCarriesTheDevicesFlags)
{
    ProbeDevice& device = MakeDevice();
    device.SendGenericStatusResponse("Scanner", "S1");
    device.SetHardwarePortOffline(false);
    device.SendGenericStatusResponse("Scanner", "S1");
    ASSERT_EQ(2u, Sent().size());
    const char* const online[] = {"false", "true"};
    for (size_t i = 0; i < 2; ++i)
    {
        EXPECT_EQ(DeviceControlPacket::DEVICE_STATUS_UPDATE_PACKET_ID, Sent()[i].Control()->GetPacketID());
        EXPECT_EQ("S1", Sent()[i].Control()->GetDeviceName());
        EXPECT_EQ("true", Sent()[i].Data("Initialized"));
        EXPECT_EQ(online[i], Sent()[i].Data("Online"));
        EXPECT_EQ("true", Sent()[i].Data("Enabled"));
    }

    // Without any document the packet still goes, with a line that says why.
    MakeDevice(false);
    Sent().clear();
    const std::string strOut = CapturedOutputOf([&] { m_pDevice->SendGenericStatusResponse("Scanner", "S1"); });
    EXPECT_TRUE(ThreadTreeTesting::HasLine(strOut, {"Not update properly...Data is most likely invalid"})) << strOut;
    ASSERT_EQ(1u, Sent().size());
    EXPECT_EQ(DeviceControlPacket::DEVICE_STATUS_UPDATE_PACKET_ID, Sent()[0].Control()->GetPacketID());
}

TEST_F(DeviceReportingTest, DeviceEventsCarryTheirConditionAndActionWords)
{
    struct Case
    {
        DeviceCondition Condition;
        const char* Words;
    };
    ProbeDevice& device = MakeDevice();
    const Case cases[] = {{CONDITION_OK, "ConditionValue=OK~SystemAction=resolution~"},
                          {CONDITION_WARNING, "ConditionValue=WARNING~SystemAction=~"},
                          {CONDITION_MINOR_ERROR, "ConditionValue=MINOR~SystemAction=alert~"},
                          {CONDITION_CRITICAL_ERROR, "ConditionValue=CRITICAL~SystemAction=alert~"},
                          {static_cast<DeviceCondition>(9), "ConditionValue=OK~SystemAction=resolution~"}};
    for (const Case& c : cases)
    {
        device.m_systemsManagement.m_events.clear();
        const std::string strOut = CapturedOutputOf([&] { device.LogDeviceEvent("Scanner", c.Condition, "Lamp %d", 3); });
        ASSERT_EQ(1u, device.m_systemsManagement.m_events.size());
        const RecordingSystemsManagement::Event& event = device.m_systemsManagement.m_events[0];
        EXPECT_EQ(std::string(c.Words) + "TextData=Lamp 3", event.AdditionalInformation);
        EXPECT_EQ("<LaneEventData>Scanner</LaneEventData>", event.SpecificData);
        EXPECT_EQ(14, event.Id);
        EXPECT_EQ(6, event.Severity);
        EXPECT_NE(std::string::npos, strOut.find("[Scanner] ")) << strOut;
    }
}

// Mended: the device class went into the event document unescaped, so a class with "<" or
// "&" broke the document the management agent receives.
TEST_F(DeviceReportingTest, TheDeviceClassIsEscapedInTheEventDocument)
{
    ProbeDevice& device = MakeDevice();
    device.LogDeviceEvent("Cash<&>Box", CONDITION_WARNING, "Door open");
    ASSERT_EQ(1u, device.m_systemsManagement.m_events.size());
    EXPECT_EQ("<LaneEventData>Cash&lt;&amp;&gt;Box</LaneEventData>", device.m_systemsManagement.m_events[0].SpecificData);
}

TEST_F(DeviceReportingTest, EventTextsAreFormattedOnceAndLoggedAsTheyStand)
{
    ProbeDevice& device = MakeDevice();
    std::string strOut = CapturedOutputOf([&] {
        device.LogDeviceEvent("Scale", CONDITION_OK, "%s", "100% sure %d");
        device.LogSysmgmtEvent(SystemEventIdEnum(SystemEventIdEnum::APPLICATION_STATUS), "%d%% off %s", 50, "%n");
    });
    EXPECT_TRUE(ThreadTreeTesting::HasLine(strOut, {"[Scale] OK: 100% sure %d"})) << strOut;
    EXPECT_TRUE(ThreadTreeTesting::HasLine(strOut, {"50% off %n"})) << strOut;
    ASSERT_EQ(2u, device.m_systemsManagement.m_events.size());
    EXPECT_EQ("ConditionValue=OK~SystemAction=resolution~TextData=100% sure %d",
              device.m_systemsManagement.m_events[0].AdditionalInformation);
    EXPECT_EQ(13, device.m_systemsManagement.m_events[1].Id);
    EXPECT_EQ("", device.m_systemsManagement.m_events[1].SpecificData);
    EXPECT_EQ("50% off %n", device.m_systemsManagement.m_events[1].AdditionalInformation);
}

TEST_F(DeviceReportingTest, TheLastErrorKeepsItsTextWithoutAFormat)
{
    ProbeDevice& device = MakeDevice();
    EXPECT_EQ(0, device.GetLastErrorNum());
    EXPECT_EQ("", device.GetLastError());
    device.SetLastError(-1, "Port %d busy", 3);
    EXPECT_EQ(-1, device.GetLastErrorNum());
    EXPECT_EQ("Port 3 busy", device.GetLastError());
    device.SetLastError(5, nullptr);
    EXPECT_EQ(5, device.GetLastErrorNum());
    EXPECT_EQ("Port 3 busy", device.GetLastError());
}

TEST_F(DeviceReportingTest, TheDebugStringIsTwoUpperCaseHexDigitsPerByte)
{
    struct Case
    {
        std::vector<char> Bytes;
        int Length;
        const char* Expected;
    };
    ProbeDevice& device = MakeDevice();
    const Case cases[] = {{{'\x80', '\x0A'}, 2, "800A"},
                          {{'\x00', '\xFF', '\x1f', 'a'}, 4, "00FF1F61"},
                          {{'\x12'}, 0, ""},
                          {{'\x12'}, -3, ""}};
    for (const Case& c : cases)
    {
        std::vector<char> vBytes = c.Bytes;
        EXPECT_EQ(c.Expected, device.GetDebugString(vBytes.data(), c.Length)) << c.Expected;
    }
    EXPECT_EQ("", device.GetDebugString(nullptr, 4));
}

} // namespace
