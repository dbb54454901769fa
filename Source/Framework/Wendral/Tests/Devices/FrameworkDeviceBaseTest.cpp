// The device base on a recording controlling source: control processing with proxy
// registration, addressing and broadcast by device list, port status, connection and
// board-port messages, and sending without a controlling source.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "CaptureSupport.h"
#include "CapturedOutput.h"
#include "DeviceControlPacket.h"
#include "DevicePacket.h"
#include "DeviceProbe.h"
#include "Threads/ThreadTreeTestFixture.h"

namespace
{

// Class first, name second. A vector of pairs keeps the listed order and allows a class or a name
// to occur twice, which the look-up and broadcast tests rely on.
typedef std::vector<std::pair<std::string, std::string>> ProbeDeviceList;

// The fixture puts a probe device on a recording source, so nothing is really delivered: each
// packet the device sends lands in m_source.m_sent with a route such as "proxy:PA", "source",
// "child:" or "self". Tests make the device from a device list with MakeDevice, feed it through
// Control or a direct call, and check the packets and their order through Sent. The record
// outlives a change of device, so tests clear it where earlier packets would disturb the count.
class DeviceBaseTest : public ThreadTreeTesting::ThreadTreeTest
{
protected:
    void TearDown() override
    {
        // The device goes first because it points to m_source; the recorded packets go before the
        // base fixture is torn down.
        m_pDevice.reset();
        m_source.m_sent.clear();
        ThreadTreeTest::TearDown();
    }

    ProbeDevice& MakeDevice(const ProbeDeviceList& vDevices, bool bAlternates = true)
    {
        // Replaces an earlier device together with its registered proxies and port state, but
        // leaves the recorded packets alone.
        m_pDevice.reset(new ProbeDevice(&m_source, vDevices, bAlternates));
        return *m_pDevice;
    }

    // Hands the packet to the device's control processing and frees it, as the thread does.
    bool Control(DeviceControlPacket* pPacket)
    {
        std::unique_ptr<DeviceControlPacket> pHeld(pPacket);
        return m_pDevice->ProcessControlData(pHeld.get());
    }

    // A reference to the live record, so Sent().clear() really empties it.
    std::vector<SentPacket>& Sent() { return m_source.m_sent; }

    // Declared before m_pDevice so that the source outlives the device.
    RecordingSource m_source;
    std::unique_ptr<ProbeDevice> m_pDevice;
};

const char* const kBaseStatusRequest = DeviceControlPacket::DEVICE_REQUEST_STATUS_PACKET_ID;

TEST_F(DeviceBaseTest, AStatusRequestRegistersItsSenderAndTheFirstSenderKeepsTheReplies)
{
    MakeDevice({{"Scanner", "Scanner1"}});
    EXPECT_TRUE(Control(NewControl(kBaseStatusRequest, "Scanner", "Scanner1", "PA")));
    EXPECT_TRUE(Control(NewControl(kBaseStatusRequest, "Scanner", "Scanner1", "PB")));
    // The request from "PB" is accepted and answered, but the registration made by "PA" stays.
    // Both replies therefore go to "PA".
    EXPECT_EQ("PA", m_pDevice->GetSourceProxyName("Scanner", "Scanner1"));
    ASSERT_EQ(2u, Sent().size());
    for (const SentPacket& sent : Sent())
    {
        EXPECT_EQ("proxy:PA", sent.Route);
        ASSERT_NE(nullptr, sent.Control());
        EXPECT_EQ(DeviceControlPacket::DEVICE_STATUS_UPDATE_PACKET_ID, sent.Control()->GetPacketID());
        EXPECT_EQ("Scanner1", sent.Control()->GetDeviceName());
        EXPECT_EQ("Dev-DeviceImpl", sent.Control()->GetSourceName());
        // The state of a device just made: initialised and enabled, but not yet online.
        EXPECT_EQ("true", sent.Data("Initialized"));
        EXPECT_EQ("false", sent.Data("Online"));
        EXPECT_EQ("true", sent.Data("Enabled"));
    }
}

TEST_F(DeviceBaseTest, AStatusRequestForADeviceNotListedUnderItsClassIsRefused)
{
    struct Case
    {
        const char* Class;
        const char* Name;
    };
    // "Unit1" is listed twice; the look-up by name finds the "Scanner" entry first.
    for (const Case& c : {Case{"Scale", "Unit1"}, Case{"Scanner", "Nobody"}, Case{"Printer", "Unit1"}})
    {
        // A new device per case, so no registration carries over. Scale/Unit1 is refused although
        // it is listed, because the look-up stops at the first "Unit1", whose class is "Scanner";
        // "Nobody" matches no name, and "Printer" is not the class of the entry found.
        MakeDevice({{"Scanner", "Unit1"}, {"Scale", "Unit1"}});
        Sent().clear();
        EXPECT_FALSE(Control(NewControl(kBaseStatusRequest, c.Class, c.Name, "PA"))) << c.Class << "/" << c.Name;
        EXPECT_EQ("", m_pDevice->GetSourceProxyName(c.Class, c.Name));
        ASSERT_EQ(1u, Sent().size());
        // The refused sender was not registered, so the error goes to the controlling source and
        // not to "PA".
        EXPECT_EQ("source", Sent()[0].Route);
        EXPECT_EQ(DeviceControlPacket::DEVICE_ERROR_PACKET_ID, Sent()[0].Control()->GetPacketID());
        EXPECT_EQ(c.Name, Sent()[0].Control()->GetDeviceName());
        EXPECT_EQ("INVALID_TARGET_DEVICE", Sent()[0].Data("//DeviceError/ErrorKey"));
        EXPECT_EQ("Invalid Device Class or Device Name in Request Status message: Device Class = !!!",
                  Sent()[0].Data("//DeviceError/ErrorMessage"));
        EXPECT_EQ("0", Sent()[0].Data("//DeviceError/ErrorNumber"));
    }
}

TEST_F(DeviceBaseTest, AStatusRequestWithoutNameIsAnsweredWithoutRegistration)
{
    MakeDevice({{"Scanner", "Scanner1"}});
    // An empty name is no error when the class is listed, but there is no device to register "PA"
    // for, so the status goes to the plain source.
    EXPECT_TRUE(Control(NewControl(kBaseStatusRequest, "Scanner", "", "PA")));
    EXPECT_EQ("", m_pDevice->GetSourceProxyName("Scanner", ""));
    ASSERT_EQ(1u, Sent().size());
    EXPECT_EQ("source", Sent()[0].Route);
    EXPECT_EQ(DeviceControlPacket::DEVICE_STATUS_UPDATE_PACKET_ID, Sent()[0].Control()->GetPacketID());
    // A request without class is not handled at all.
    EXPECT_FALSE(Control(NewControl(kBaseStatusRequest, "", "", "PA")));
    // The count stays at one: unlike the request for an unlisted device, this one does not even
    // produce an error packet.
    EXPECT_EQ(1u, Sent().size());
}

TEST_F(DeviceBaseTest, DiscoveryAnnouncesEveryListedDeviceToTheRequester)
{
    MakeDevice({{"Scanner", "Scanner1"}, {"Scale", "Scale1"}});
    EXPECT_TRUE(Control(NewControl(DeviceControlPacket::DEVICE_NOTIFY_PACKET_ID, "", "", "PA")));
    ASSERT_EQ(2u, Sent().size());
    const char* const expected[2][2] = {{"Scanner", "Scanner1"}, {"Scale", "Scale1"}};
    for (size_t i = 0; i < 2; ++i)
    {
        // No status request came before, so the route is taken from the sender of the discovery
        // packet itself.
        EXPECT_EQ("proxy:PA", Sent()[i].Route);
        EXPECT_EQ(DeviceControlPacket::DEVICE_NOTIFY_PACKET_ID, Sent()[i].Control()->GetPacketID());
        EXPECT_EQ(expected[i][0], Sent()[i].Control()->GetDeviceClass());
        EXPECT_EQ(expected[i][1], Sent()[i].Control()->GetDeviceName());
        EXPECT_EQ("Dev-DeviceImpl", Sent()[i].Control()->GetSourceName());
    }

    MakeDevice({});
    Sent().clear();
    // With an empty device list there is nothing to announce, and the packet counts as not
    // handled.
    EXPECT_FALSE(Control(NewControl(DeviceControlPacket::DEVICE_NOTIFY_PACKET_ID, "", "", "PA")));
    EXPECT_TRUE(Sent().empty());
}

TEST_F(DeviceBaseTest, ConnectionCommandsAskEveryChildToOpenOrClose)
{
    struct Case
    {
        const char* Command;
        bool Handled;
        const char* ChildPacket;
    };
    MakeDevice({{"Scanner", "Scanner1"}});
    // The command text is matched with its case: the lower-case spelling is not handled and sends
    // nothing.
    for (const Case& c : {Case{"CLOSE_DEVICE_CONNECTION", true, EventPacket::COMM_DISABLE_PORT_PACKET_ID},
                          Case{"OPEN_DEVICE_CONNECTION", true, EventPacket::COMM_REENABLE_PORT_PACKET_ID},
                          Case{"open_device_connection", false, nullptr}})
    {
        Sent().clear();
        EXPECT_EQ(c.Handled, Control(NewControl(DeviceControlPacket::DEVICE_SEND_DATA_PACKET_ID, "Scanner", "Scanner1",
                                                "PA", c.Command)))
            << c.Command;
        // Stops the test on a wrong count before Sent()[0] is read.
        ASSERT_EQ(c.Handled ? 1u : 0u, Sent().size()) << c.Command;
        if (c.Handled)
        {
            // No name after "child:" means the packet is addressed to no particular child but to
            // them all.
            EXPECT_EQ("child:", Sent()[0].Route);
            EXPECT_EQ(c.ChildPacket, Sent()[0].Packet->GetPacketID());
        }
    }
}

TEST_F(DeviceBaseTest, ControlPacketsAreAddressedByTheDeviceList)
{
    struct Case
    {
        const char* Id;
        const char* Class;
        const char* Name;
        bool Valid;
        bool Broadcast;
    };
    MakeDevice({{"Scanner", "S1"}, {"Scanner", "S2"}, {"Scale", "W1"}});
    const char* const kSend = DeviceControlPacket::DEVICE_SEND_DATA_PACKET_ID;
    const char* const kNotify = DeviceControlPacket::DEVICE_NOTIFY_PACKET_ID;
    // Class and name must match the same entry, so Scale/S1 fails although both words occur in the
    // list. A listed class without a name is a valid broadcast, and "scanner" fails on its case.
    // With neither class nor name the notify packet is valid without being a broadcast, while the
    // send packet is refused.
    for (const Case& c : {Case{kSend, "Scanner", "S2", true, false}, Case{kSend, "Scanner", "", true, true},
                          Case{kSend, "Scale", "S1", false, false}, Case{kSend, "Printer", "", false, false},
                          Case{kSend, "scanner", "S1", false, false}, Case{kNotify, "", "", true, false},
                          Case{kNotify, "Scale", "", true, true}, Case{kSend, "", "", false, false}})
    {
        std::unique_ptr<DeviceControlPacket> pPacket(NewControl(c.Id, c.Class, c.Name));
        // Starts as the opposite of the expected value, so the check fails if the call leaves the
        // flag untouched.
        bool bBroadcast = !c.Broadcast;
        EXPECT_EQ(c.Valid, m_pDevice->IsControlPacketValidForDeviceList(pPacket.get(), bBroadcast))
            << c.Id << " " << c.Class << "/" << c.Name;
        EXPECT_EQ(c.Broadcast, bBroadcast) << c.Id << " " << c.Class << "/" << c.Name;
    }
    // Even for a null packet the flag must be written: it starts true and has to come back false.
    bool bBroadcast = true;
    EXPECT_FALSE(m_pDevice->IsControlPacketValidForDeviceList(nullptr, bBroadcast));
    EXPECT_FALSE(bBroadcast);
}

TEST_F(DeviceBaseTest, ABroadcastPostsOneAddressedCopyPerDeviceOfTheClassAtTheFront)
{
    MakeDevice({{"Scanner", "S1"}, {"Scale", "W1"}, {"Scanner", "S2"}});
    std::unique_ptr<DeviceControlPacket> pPacket(
        NewControl(DeviceControlPacket::DEVICE_SEND_DATA_PACKET_ID, "Scanner", "", "PA", "BEEP"));
    // Of the three devices two are scanners, so two copies are posted, in list order, and "W1" is
    // passed over.
    EXPECT_TRUE(m_pDevice->BroadcastControlPacket(pPacket.get()));
    ASSERT_EQ(2u, Sent().size());
    const char* const names[] = {"S1", "S2"};
    for (size_t i = 0; i < 2; ++i)
    {
        EXPECT_EQ("self-front", Sent()[i].Route);
        EXPECT_EQ(names[i], Sent()[i].Control()->GetDeviceName());
        EXPECT_EQ("Scanner", Sent()[i].Control()->GetDeviceClass());
        EXPECT_EQ("BEEP", Sent()[i].Control()->GetCommand());
        // The copies keep the original sender, so each is handled as if "PA" had addressed that
        // device itself.
        EXPECT_EQ("PA", Sent()[i].Control()->GetSourceName());
    }
    // The device name was filled in on the copies; the packet passed in is unchanged and still
    // belongs to the caller.
    EXPECT_EQ("", pPacket->GetDeviceName());
}

TEST_F(DeviceBaseTest, APortChangePushesAStatusRequestForEachRegisteredProxyOnce)
{
    MakeDevice({{"Scanner", "S1"}, {"Scale", "W1"}, {"Scanner", "S2"}});
    // Two of the three devices get a proxy. "W1" has none, which is why a port change below pushes
    // two requests and not three.
    Control(NewControl(kBaseStatusRequest, "Scanner", "S1", "PA"));
    Control(NewControl(kBaseStatusRequest, "Scanner", "S2", "PB"));
    // Drops the replies to the two registrations.
    Sent().clear();

    // The sender name "SecMod" matters: the device remembers it as the board thread for the sends
    // at the end.
    auto portPacket = [](const char* szId) {
        std::unique_ptr<DevicePacket> pPacket(ThesselFactory::GetThesselFactory()->GetNewDevicePacket(szId, "SecMod"));
        return pPacket;
    };
    struct Step
    {
        const char* Id;
        bool Offline;
        size_t Pushes;
    };
    // Each packet comes twice, and just the first of each pair changes the port state: the pushes
    // are 2, 0, 2, 0. The first connect counts as a change even on a new device.
    for (const Step& step : {Step{EventPacket::DEVICE_CONNECTED_PACKET_ID, false, 2},
                             Step{EventPacket::DEVICE_CONNECTED_PACKET_ID, false, 0},
                             Step{EventPacket::DEVICE_DISCONNECTED_PACKET_ID, true, 2},
                             Step{EventPacket::DEVICE_DISCONNECTED_PACKET_ID, true, 0}})
    {
        Sent().clear();
        // The temporary owner lives until the end of the statement, so the packet is valid during
        // the call and freed after it.
        EXPECT_TRUE(m_pDevice->ProcessDeviceData(portPacket(step.Id).get()));
        EXPECT_EQ(step.Offline, m_pDevice->GetHardwarePortOffline());
        ASSERT_EQ(step.Pushes, Sent().size()) << step.Id;
        for (size_t i = 0; i < step.Pushes; ++i)
        {
            // The request is posted to the device's own thread with the proxy as its sender, so it
            // looks like a status request from that proxy.
            EXPECT_EQ("self", Sent()[i].Route);
            EXPECT_EQ(kBaseStatusRequest, Sent()[i].Control()->GetPacketID());
            EXPECT_EQ(i == 0 ? "S1" : "S2", Sent()[i].Control()->GetDeviceName());
            EXPECT_EQ(i == 0 ? "PA" : "PB", Sent()[i].Control()->GetSourceName());
        }
    }
    // Another packet id is not port status and is left unhandled.
    EXPECT_FALSE(m_pDevice->ProcessDeviceData(portPacket("QUOR_EVENT_DEVICE_DATA").get()));

    // The board thread that reported the connection is the default target of board packets.
    Sent().clear();
    // An empty target falls back to the learnt "SecMod", even though the last step was a
    // disconnect; a given target such as "Other" takes precedence.
    m_pDevice->SendMessageToDevice(ThesselFactory::GetThesselFactory()->GetNewDevicePacket("Dev"), "");
    m_pDevice->SendMessageToDevice(ThesselFactory::GetThesselFactory()->GetNewDevicePacket("Dev"), "Other");
    ASSERT_EQ(2u, Sent().size());
    EXPECT_EQ("child:SecMod", Sent()[0].Route);
    EXPECT_EQ("child:Other", Sent()[1].Route);
}

TEST_F(DeviceBaseTest, APortChangeWithoutProxiesOnlyLogs)
{
    CaptureSupport::SetEnableNormalCapture(true);
    MakeDevice({{"Scanner", "S1"}});
    std::unique_ptr<EventPacket> pConnected(
        ThesselFactory::GetThesselFactory()->GetNewEventPacket(EventPacket::DEVICE_CONNECTED_PACKET_ID, "Comm"));
    // The port change counts as handled even though there is no proxy to tell.
    const std::string strOut = CapturedOutputOf([&] { EXPECT_TRUE(m_pDevice->ManagePortStatus(pConnected.get())); });
    EXPECT_TRUE(ThreadTreeTesting::HasLine(strOut, {"Status changed but message not sent"})) << strOut;
    EXPECT_FALSE(m_pDevice->GetHardwarePortOffline());
    EXPECT_TRUE(Sent().empty());
    // Not a board packet: no board thread learnt, so board packets go to every child.
    m_pDevice->SendMessageToDevice(ThesselFactory::GetThesselFactory()->GetNewDevicePacket("Dev"), "");
    ASSERT_EQ(1u, Sent().size());
    EXPECT_EQ("child:", Sent()[0].Route);
}

TEST_F(DeviceBaseTest, OpeningABoardPortSendsCloseInitOpen)
{
    MakeDevice({});
    // The first argument is the port address; the other four are the data bytes of the init
    // message.
    m_pDevice->OpenSecurityModulePort(4, 0x01, 0x06, 0x08, 0x00);
    ASSERT_EQ(3u, Sent().size());
    struct Expected
    {
        unsigned char Command;
        unsigned char Length;
    };
    // Close is command 3, init is 1 with four data bytes, open is 2. The close comes first
    // although this test opened nothing before.
    const Expected expected[] = {{3, 0}, {1, 4}, {2, 0}};
    for (size_t i = 0; i < 3; ++i)
    {
        EXPECT_EQ("child:", Sent()[i].Route);
        DevicePacket* pBoard = dynamic_cast<DevicePacket*>(Sent()[i].Packet.get());
        // Stops before the record is read if the packet is not a board packet.
        ASSERT_NE(nullptr, pBoard);
        EXPECT_EQ("Dev", pBoard->GetSourceName());
        const DevicePacket::DataMsgStr* pRecord = pBoard->GetContainedData();
        EXPECT_EQ(4, pRecord->DeviceAddress);
        EXPECT_EQ(expected[i].Command, pRecord->DeviceCommand);
        EXPECT_EQ(expected[i].Length, pRecord->DataLength);
        const unsigned char init[4] = {0x01, 0x06, 0x08, 0x00};
        // The whole data buffer is compared, not just DataLength bytes: apart from the first four
        // bytes of the init message everything must be zero, so no stale bytes go out.
        for (int b = 0; b < DevicePacket::MAX_DEVICE_DATA_LEN; ++b)
            ASSERT_EQ(i == 1 && b < 4 ? init[b] : 0, pRecord->DeviceData[b]) << "message " << i << " byte " << b;
    }
    Sent().clear();
    // Closing alone sends the one command that opening starts with.
    m_pDevice->CloseSecurityModulePort(2);
    ASSERT_EQ(1u, Sent().size());
    EXPECT_EQ(3, dynamic_cast<DevicePacket*>(Sent()[0].Packet.get())->GetContainedData()->DeviceCommand);
}

TEST_F(DeviceBaseTest, WithoutAControllingSourceSendsAreLoggedAndFreed)
{
    CaptureSupport::SetEnableNormalCapture(true);
    // A device of its own with a null source; the recorder of the fixture sees nothing here, so
    // the log is the evidence.
    ProbeDevice device(nullptr, {{"Scanner", "S1"}});
    const std::string strOut = CapturedOutputOf([&] {
        DevicePacket* pBoard = ThesselFactory::GetThesselFactory()->GetNewDevicePacket("Dev");
        // Layout: address 5, command 3, data length 2, then the two data bytes 80 and 0A. The log
        // shows them as "Address = 05, Command = 03, Data=800A", without the length.
        const unsigned char record[] = {5, 3, 2, 0x80, 0x0A};
        pBoard->SetData(record, sizeof(record));
        // The packets are handed over as raw pointers and the test frees none of them: the device
        // takes them even when there is nowhere to send them.
        device.SendMessageToDevice(pBoard, "");
        device.SendMessageToSource(NewControl(kBaseStatusRequest, "Scanner", "S1"), false, false);
        device.SendMessageToSource("PA", NewControl(kBaseStatusRequest, "Scanner", "S1"), false);
        // These two calls build their own packets and must also get by without a source.
        device.OpenDeviceConnection();
        device.OpenSecurityModulePort(1, 1, 1, 1, 1);
    });
    EXPECT_TRUE(ThreadTreeTesting::HasLine(
        strOut, {"Device Message Sent to Device: PacketID = QUOR_EVENT_DEVICE_DATA, Address = 05, Command = 03, Data=800A"}))
        << strOut;
    EXPECT_TRUE(ThreadTreeTesting::HasLine(
        strOut, {"Device Message NOT Sent to Source: PacketID = DEVICE_REQUEST_STATUS_PACKET_ID, Device = Scanner"}))
        << strOut;
    EXPECT_TRUE(ThreadTreeTesting::HasLine(strOut, {"Device Message Sent to Source: PacketID = DEVICE_REQUEST_STATUS"}))
        << strOut;
    EXPECT_TRUE(ThreadTreeTesting::HasLine(strOut, {"Cannot Send Message to Device (No Controlling Source)"})) << strOut;
}

} // namespace
