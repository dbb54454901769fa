// The external-devices bridge in a real tree with a scripted host on 127.0.0.1: notify
// packets held while the link is down, the host's packets routed to proxies, listeners and
// notify threads, raw scan data made into item entries or refused, and the board ports it
// stands in for.
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "ExternalDevicesDevice.h"
#include "Host/HostLinkFixture.h"

namespace
{

using HostLinkTesting::Board;
using HostLinkTesting::Control;
using HostLinkTesting::ScriptedHost;
typedef std::vector<std::string> BridgeLines;

const char* const kNotify = DeviceControlPacket::DEVICE_NOTIFY_PACKET_ID;
const char* const kStatus = DeviceControlPacket::DEVICE_REQUEST_STATUS_PACKET_ID;
const char* const kUpdate = DeviceControlPacket::DEVICE_STATUS_UPDATE_PACKET_ID;
const char* const kData = DeviceControlPacket::DEVICE_DATA_RECEIVED_PACKET_ID;

class ExternalDevicesTest : public HostLinkTesting::HostLinkTest
{
protected:
    // Waits until the bridge forwards its own packets, that is until it has seen the link
    // come up: a packet of no known class is forwarded only then.
    bool WaitLinkUp(ScriptedHost& host)
    {
        for (int nTry = 0; nTry < 20; ++nTry)
        {
            PostInto("Bridge", NewPacket("LINK_CHECK", "Test"));
            if (!host.Next(500).empty())
                return true;
        }
        return false;
    }

    // The thread's lines after the first one equal to strLine, once that has come; the
    // comm thread reports each refused connection attempt as a disconnection, so an owner
    // may hear of several before the link comes up.
    BridgeLines SeenAfter(const char* szThread, const std::string& strLine, size_t nAfter = 0)
    {
        BridgeLines vAfter;
        ThreadTestSupport::WaitUntil([&] {
            const BridgeLines vAll = Seen(szThread);
            auto it = std::find(vAll.begin(), vAll.end(), strLine);
            if (it == vAll.end() || static_cast<size_t>(vAll.end() - it - 1) < nAfter)
                return false;
            vAfter.assign(it + 1, vAll.end());
            return true;
        });
        return vAfter;
    }

    // The lines of the thread that start with strPrefix.
    BridgeLines SeenStarting(const char* szThread, const std::string& strPrefix)
    {
        BridgeLines vLines;
        for (const std::string& strLine : Seen(szThread))
            if (strLine.compare(0, strPrefix.size(), strPrefix) == 0)
                vLines.push_back(strLine);
        return vLines;
    }
};

TEST_F(ExternalDevicesTest, NotifyPacketsWhileTheLinkIsDownRegisterTheAskerAndAreHeldUntilTheLinkComesUp)
{
    ScriptedHost host(false);
    ASSERT_NE(nullptr, StartBridge(host));
    // A asks twice before the host takes the link.
    PostInto("PA", Control(kNotify, "", "", "", "A"));
    PostInto("PA", Control(kNotify, "", "", "", "A"));
    host.Listen();
    ASSERT_TRUE(host.Accept());
    EXPECT_EQ("DeviceControlPacket DEVICE_NOTIFY_PACKET_ID from PA /", host.NextLine());
    EXPECT_EQ("DeviceControlPacket DEVICE_NOTIFY_PACKET_ID from PA /", host.NextLine());

    // A stands twice among the notify threads: each host notification reaches it twice.
    ASSERT_TRUE(HostSends(host, Control(kNotify, "Printer", "Printer1")));
    ASSERT_TRUE(WaitForSeen("A", 2));
    EXPECT_EQ((BridgeLines{"DEVICE_NOTIFY_PACKET_ID from PA Printer/Printer1",
                           "DEVICE_NOTIFY_PACKET_ID from PA Printer/Printer1"}),
              Seen("A"));
    // A later asker gets the kept notifications at once; its ask goes straight to the host.
    PostInto("PB", Control(kNotify, "", "", "", "B"));
    ASSERT_TRUE(WaitForSeen("B", 1));
    EXPECT_EQ((BridgeLines{"DEVICE_NOTIFY_PACKET_ID from PB Printer/Printer1"}), Seen("B"));
    EXPECT_EQ("DeviceControlPacket DEVICE_NOTIFY_PACKET_ID from PB /", host.NextLine());
    // A notification without a class is not kept: it goes to the sources.
    ASSERT_TRUE(HostSends(host, Control(kNotify, "", "")));
    ASSERT_TRUE(WaitForSeen("B", 2));
    EXPECT_EQ("DEVICE_NOTIFY_PACKET_ID from PB /", Seen("B")[1]);
}

TEST_F(ExternalDevicesTest, AHostPacketReachesTheProxyRegisteredForItsDeviceElseEverySource)
{
    ScriptedHost host;
    ASSERT_NE(nullptr, StartBridge(host));
    ASSERT_TRUE(host.Accept());
    PostInto("PA", Control(kStatus, "Scanner", "Scanner1", "", "A"));
    EXPECT_EQ("DeviceControlPacket DEVICE_REQUEST_STATUS_PACKET_ID from PA Scanner/Scanner1", host.NextLine());
    PostInto("PB", Control(kStatus, "Scale", "Scale1", "", "B"));
    EXPECT_EQ("DeviceControlPacket DEVICE_REQUEST_STATUS_PACKET_ID from PB Scale/Scale1", host.NextLine());

    ASSERT_TRUE(HostSends(host, Control(kUpdate, "Scanner", "Scanner1")));
    ASSERT_TRUE(HostSends(host, Control(kUpdate, "Scale", "Scale1")));
    // No status request named this device: every proxy's parent gets a copy.
    ASSERT_TRUE(HostSends(host, Control(kUpdate, "Printer", "Printer1")));
    ASSERT_TRUE(WaitForSeen("A", 2));
    ASSERT_TRUE(WaitForSeen("B", 2));
    EXPECT_EQ((BridgeLines{"DEVICE_STATUS_UPDATE_PACKET_ID from PA Scanner/Scanner1",
                           "DEVICE_STATUS_UPDATE_PACKET_ID from PA Printer/Printer1"}),
              Seen("A"));
    EXPECT_EQ((BridgeLines{"DEVICE_STATUS_UPDATE_PACKET_ID from PB Scale/Scale1",
                           "DEVICE_STATUS_UPDATE_PACKET_ID from PB Printer/Printer1"}),
              Seen("B"));
}

TEST_F(ExternalDevicesTest, AnUnsolicitedClassGoesToItsListenersOrWithoutThemToEveryNotifyThread)
{
    ScriptedHost host;
    ASSERT_NE(nullptr, StartBridge(host));
    ASSERT_TRUE(host.Accept());
    ASSERT_TRUE(WaitLinkUp(host));
    PostInto("PB", Control(kNotify, "", "", "", "B"));
    EXPECT_EQ("DeviceControlPacket DEVICE_NOTIFY_PACKET_ID from PB /", host.NextLine());
    ASSERT_TRUE(HostSends(host, Control(kNotify, "Scale", "Scale1", "UnsolicitedDevice")));
    ASSERT_TRUE(WaitForSeen("B", 1));
    // No listener yet: the notify thread B gets the class's packets.
    ASSERT_TRUE(HostSends(host, Control(kData, "Scale", "Scale1")));
    ASSERT_TRUE(WaitForSeen("B", 2));

    // A's status requests make it a listener of the class (once), not the device's proxy.
    PostInto("PA", Control(kStatus, "Scale", "Scale1", "", "A"));
    PostInto("PA", Control(kStatus, "Scale", "Scale1", "", "A"));
    EXPECT_EQ("DeviceControlPacket DEVICE_REQUEST_STATUS_PACKET_ID from PA Scale/Scale1", host.NextLine());
    EXPECT_EQ("DeviceControlPacket DEVICE_REQUEST_STATUS_PACKET_ID from PA Scale/Scale1", host.NextLine());
    ASSERT_TRUE(HostSends(host, Control(kData, "Scale", "Scale1")));
    // A notification behind it marks when the data packet was handled.
    ASSERT_TRUE(HostSends(host, Control(kNotify, "Lights", "Lights1")));
    ASSERT_TRUE(WaitForSeen("B", 3));
    ASSERT_TRUE(WaitForSeen("A", 1));
    EXPECT_EQ((BridgeLines{"DEVICE_DATA_RECEIVED_PACKET_ID from PA Scale/Scale1"}), Seen("A"));
    EXPECT_EQ((BridgeLines{"DEVICE_NOTIFY_PACKET_ID from PB Scale/Scale1",
                           "DEVICE_DATA_RECEIVED_PACKET_ID from PB Scale/Scale1",
                           "DEVICE_NOTIFY_PACKET_ID from PB Lights/Lights1"}),
              Seen("B"));
}

TEST_F(ExternalDevicesTest, RefusedRawScanDataIsAnsweredWithARejectAndStartsNoPurchase)
{
    ScriptedHost host;
    ASSERT_NE(nullptr, StartBridge(host));
    WatchCommands("A");
    ASSERT_TRUE(host.Accept());
    PostInto("PA", Control(kStatus, "Scanner", "Scanner1", "", "A"));
    EXPECT_EQ("DeviceControlPacket DEVICE_REQUEST_STATUS_PACKET_ID from PA Scanner/Scanner1", host.NextLine());

    DeviceControlPacket* pScan = Control(kData, "Scanner", "Scanner1", "RAW_SCAN_DATA");
    pScan->AddCustomProperty("RawScannerData", "0012345678905");
    pScan->AddCustomProperty("HandScannerInput", "true");
    ASSERT_TRUE(HostSends(host, pScan));
    ASSERT_TRUE(WaitForSeen("A", 1));
    EXPECT_EQ("DEVICE_DATA_RECEIVED_PACKET_ID from PA Scanner/Scanner1 cmd=BARCODE_IGNORED_DUE_TO_ERROR", Seen("A")[0]);

    // Scanner data of another command starts a purchase and goes on unchanged.
    ASSERT_TRUE(HostSends(host, Control(kData, "Scanner", "Scanner1", "SCANNED")));
    ASSERT_TRUE(WaitForSeen("A", 2));
    ASSERT_TRUE(WaitForSeen("ItemHandlerThread", 1));
    EXPECT_EQ("DEVICE_DATA_RECEIVED_PACKET_ID from PA Scanner/Scanner1 cmd=SCANNED", Seen("A")[1]);
    EXPECT_EQ((BridgeLines{"DEVICE_SEND_DATA_PACKET_ID from ScannerScaleDevice ItemHandler/ItemHandler "
                           "cmd=ITEM_PURCHASE_STARTED_MSG"}),
              Seen("ItemHandlerThread"));
}

TEST_F(ExternalDevicesTest, AcceptedRawScanDataReachesTheSourcesAsAnItemEntryAndStartsAPurchase)
{
    m_extraConfigs["BarcodeDataIdentifier"] =
        "<BarcodeDataIdentifier><BarcodeDataEntry id=\"UPCA\" Prefix=\"A\" MinLength=\"13\" MaxLength=\"13\">"
        "<DataTest id=\"upca\"><DataLength>11</DataLength><CheckSumDigits>1</CheckSumDigits>"
        "<CheckSumValidation>ValidateUPCTypeAChecksum</CheckSumValidation><BarcodeLabelType>SCAN_SDT_UPCA"
        "</BarcodeLabelType><OutputDefinition><OutputSrc id=\"1\"><OffSet>1</OffSet><DataLength>12</DataLength>"
        "</OutputSrc></OutputDefinition><ExtraDataConfig><DataConfig id=\"1\"><Type>Aisle</Type><Value>7</Value>"
        "</DataConfig></ExtraDataConfig></DataTest></BarcodeDataEntry></BarcodeDataIdentifier>";
    ScriptedHost host;
    ASSERT_NE(nullptr, StartBridge(host));
    // A records the item entries it is sent.
    std::shared_ptr<Received> pEntries = std::make_shared<Received>();
    Find("A")->SetOnEvent([pEntries](RecordingThread&, EventPacket& packet) {
        DeviceControlPacket* pControl = dynamic_cast<DeviceControlPacket*>(&packet);
        XMLDataWrapper* pData = pControl != nullptr ? pControl->GetContainedDataPtr() : nullptr;
        std::lock_guard<std::mutex> lock(pEntries->Lock);
        pEntries->Lines.push_back(
            Describe(packet) + " cmd=" + (pControl ? std::string(pControl->GetCommand()) : "") + " " +
            (pData != nullptr && pData->Loaded() ? std::string(pData->GetContainedXML(TRUE, false)) : ""));
    });
    ASSERT_TRUE(host.Accept());
    PostInto("PA", Control(kStatus, "Scanner", "Scanner1", "", "A"));
    EXPECT_EQ("DeviceControlPacket DEVICE_REQUEST_STATUS_PACKET_ID from PA Scanner/Scanner1", host.NextLine());

    DeviceControlPacket* pScan = Control(kData, "Scanner", "Scanner1", "RAW_SCAN_DATA");
    pScan->AddCustomProperty("RawScannerData", "A036000291452");
    pScan->AddCustomProperty("HandScannerInput", "true");
    ASSERT_TRUE(HostSends(host, pScan));
    ASSERT_TRUE(ThreadTestSupport::WaitUntil([&] {
        std::lock_guard<std::mutex> lock(pEntries->Lock);
        return !pEntries->Lines.empty();
    }));
    ASSERT_TRUE(WaitForSeen("ItemHandlerThread", 1));
    {
        std::lock_guard<std::mutex> lock(pEntries->Lock);
        EXPECT_EQ((BridgeLines{"DEVICE_DATA_RECEIVED_PACKET_ID from PA Scanner/Scanner1 cmd= <TarviaItemEntry>"
                               "<ItemIdentifier><BarCode><ScanDataLabel>036000291452</ScanDataLabel>"
                               "<ScanDataType>SCAN_SDT_UPCA</ScanDataType></BarCode></ItemIdentifier>"
                               "<HandScannerInput>true</HandScannerInput><ExtraData><Aisle>7</Aisle></ExtraData>"
                               "</TarviaItemEntry>"}),
                  pEntries->Lines);
    }
    EXPECT_EQ((BridgeLines{"DEVICE_SEND_DATA_PACKET_ID from ScannerScaleDevice ItemHandler/ItemHandler "
                           "cmd=ITEM_PURCHASE_STARTED_MSG"}),
              Seen("ItemHandlerThread"));
}

TEST_F(ExternalDevicesTest, APortOwnerHearsOfTheLinkAndTradesBoardPacketsWithTheHost)
{
    ScriptedHost host(false);
    ASSERT_NE(nullptr, StartBridge(host));
    // A initialises port 2 while the link is down; B's packets name no port of the board or
    // carry more data than a record holds, and make it no owner.
    PostInto("PA", Board(2, FrameworkDeviceBase::VRAX_DC_INIT_PORT, 4, EventPacket::DEVICE_DATA_PACKET_ID, "A"));
    PostInto("PB", Board(7, FrameworkDeviceBase::VRAX_DC_INIT_PORT, 4, EventPacket::DEVICE_DATA_PACKET_ID, "B"));
    PostInto("PB", Board(3, FrameworkDeviceBase::VRAX_DC_INIT_PORT, 253, EventPacket::DEVICE_DATA_PACKET_ID, "B"));
    host.Listen();
    ASSERT_TRUE(host.Accept());
    const std::string kUp = "QUOR_EVENT_DEVICE_CONNECTED from PA";
    ASSERT_EQ(BridgeLines(), SeenAfter("A", kUp));

    // The owner's board packets go to the host; the host's go to the port's owner, else to
    // the bridge's parent, and nowhere for a port the board does not have.
    PostInto("PA", Board(2, 0x10, 3, EventPacket::DEVICE_DATA_PACKET_ID, "A"));
    EXPECT_EQ("DevicePacket QUOR_EVENT_DEVICE_DATA from PA port=2 cmd=16", host.NextLine());
    ASSERT_TRUE(HostSends(host, Board(2, 0x20, 1)));
    ASSERT_TRUE(HostSends(host, Board(9, 0x20, 1)));
    ASSERT_TRUE(HostSends(host, Board(5, 0x20, 253)));
    ASSERT_TRUE(HostSends(host, Board(4, 0x20, 1)));
    ASSERT_TRUE(ThreadTestSupport::WaitUntil([&] { return !SeenStarting("Top", "QUOR_EVENT_DEVICE_DATA").empty(); }));
    EXPECT_EQ((BridgeLines{"QUOR_EVENT_DEVICE_DATA from Host"}), SeenStarting("Top", "QUOR_EVENT_DEVICE_DATA"));
    EXPECT_EQ((BridgeLines{"QUOR_EVENT_DEVICE_DATA from PA"}), SeenAfter("A", kUp, 1));

    // Closing the port keeps its owner.
    PostInto("PA", Board(2, FrameworkDeviceBase::VRAX_DC_CLOSE_COMM_PORT, 0, EventPacket::DEVICE_DATA_PACKET_ID, "A"));
    EXPECT_EQ("DevicePacket QUOR_EVENT_DEVICE_DATA from PA port=2 cmd=3", host.NextLine());
    ASSERT_TRUE(HostSends(host, Board(2, 0x21, 1)));
    EXPECT_EQ((BridgeLines{"QUOR_EVENT_DEVICE_DATA from PA", "QUOR_EVENT_DEVICE_DATA from PA"}),
              SeenAfter("A", kUp, 2));

    // The host goes: the owner hears of it. Nobody else ever heard of the ports.
    host.Drop();
    const BridgeLines vAfterDrop = SeenAfter("A", kUp, 3);
    ASSERT_LE(3u, vAfterDrop.size());
    EXPECT_EQ("QUOR_EVENT_DEVICE_DISCONNECTED from PA", vAfterDrop[2]);
    EXPECT_EQ(BridgeLines(), SeenStarting("B", "QUOR_EVENT_DEVICE"));
}

TEST_F(ExternalDevicesTest, LaneBoardPacketsReachTheHostOnlyOnceAPortHasAnOwner)
{
    ScriptedHost host;
    ASSERT_NE(nullptr, StartBridge(host));
    ASSERT_TRUE(host.Accept());
    ASSERT_TRUE(WaitLinkUp(host));
    // Opening a port makes no owner: nothing goes to the host.
    PostInto("PB", Board(1, FrameworkDeviceBase::VRAX_DC_OPEN_COMM_PORT, 0, EventPacket::DEVICE_DATA_PACKET_ID, "B"));
    // An init-port packet while the link is up: the owner hears of the link at once, and
    // the packet goes to the host.
    PostInto("PA", Board(5, FrameworkDeviceBase::VRAX_DC_INIT_PORT, 4, EventPacket::DEVICE_DATA_PACKET_ID, "A"));
    EXPECT_EQ("DevicePacket QUOR_EVENT_DEVICE_DATA from PA port=5 cmd=1", host.NextLine());
    ASSERT_TRUE(WaitForSeen("A", 1));
    EXPECT_EQ((BridgeLines{"QUOR_EVENT_DEVICE_CONNECTED from PA"}), Seen("A"));
    // Now any lane board packet goes to the host.
    PostInto("PB", Board(1, 0x30, 0, EventPacket::DEVICE_DATA_PACKET_ID, "B"));
    EXPECT_EQ("DevicePacket QUOR_EVENT_DEVICE_DATA from PB port=1 cmd=48", host.NextLine());
}

TEST_F(ExternalDevicesTest, HostDocumentsOfNoKnownClassGoBackAndThreadNotifyIsConsumed)
{
    ScriptedHost host;
    ASSERT_NE(nullptr, StartBridge(host));
    ASSERT_TRUE(host.Accept());
    ASSERT_TRUE(WaitLinkUp(host));
    PostInto("Bridge", NewPacket(EventPacket::THREAD_NOTIFY_PACKET_ID, "Test"));
    // A document naming a class the bridge does not dispatch is sent back as it came.
    ASSERT_TRUE(host.SendText("<?xml version=\"1.0\"?><EventPacket><FrameworkClassType>Mystery</FrameworkClassType>"
                              "<PacketID>ODD</PacketID><SourceName>Host</SourceName></EventPacket>"));
    const std::string strBack = host.Next();
    EXPECT_NE(std::string::npos, strBack.find("Mystery")) << strBack;
    // The link is still served.
    PostInto("PA", Control(kStatus, "Scanner", "Scanner1", "", "A"));
    EXPECT_EQ("DeviceControlPacket DEVICE_REQUEST_STATUS_PACKET_ID from PA Scanner/Scanner1", host.NextLine());
}

// The bridge keeps its notify threads by name and validator listing: a thread destroyed
// since is neither posted to nor read, and cannot register again.
TEST_F(ExternalDevicesTest, ANotifyThreadGoneSinceIsNeverTouched)
{
    ScriptedHost host(false);
    ASSERT_NE(nullptr, StartBridge(host));
    ExternalDevicesDevice device(nullptr, "Tests", "Solo");
    device.InitializeDevice("");
    RecordingThread* pA = Find("A");
    device.NotifyNewThread(pA);
    device.NotifyNewDevice(Control(kNotify, "Printer", "Printer1"));
    ASSERT_TRUE(WaitForSeen("A", 1));
    EXPECT_EQ((BridgeLines{"DEVICE_NOTIFY_PACKET_ID from  Printer/Printer1"}), Seen("A"));

    // Counted once the tree is gone: until then A may still hold the packet it recorded,
    // and the link's refused attempts come and go.
    StopTree();
    const LONG nPackets = EventPacket::s_ObjectCount;
    device.NotifyNewDevice(Control(kNotify, "Lights", "Lights1"));
    device.NotifyNewThread(pA);
    // The clone for A was dropped: only the new kept notification is added.
    EXPECT_EQ(nPackets + 1, EventPacket::s_ObjectCount);
    EXPECT_EQ(1u, Seen("A").size());
}

// Whatever the bridge holds (notify packets for the link, the last init-port and open-port
// packets of each port) goes with it; a board packet for a port the board does not have,
// or with more data than a record holds, changes no port.
TEST_F(ExternalDevicesTest, HeldAndStoredPacketsAreFreedWithTheBridgeAndBadPortsChangeNothing)
{
    const LONG nPackets = EventPacket::s_ObjectCount;
    {
        ExternalDevicesDevice device(nullptr, "Tests", "Solo");
        device.InitializeDevice("");
        std::unique_ptr<DeviceControlPacket> pNotify(Control(kNotify, "", "", "", "A"));
        EXPECT_TRUE(device.ProcessControlData(pNotify.get()));
        EXPECT_EQ(1u, device.GetForwardCount());
        struct PortRow
        {
            int nPort;
            int nCommand;
            int nLength;
            const char* szSource;
        } rows[] = {
            {1, FrameworkDeviceBase::VRAX_DC_INIT_PORT, 4, "A"},   {1, FrameworkDeviceBase::VRAX_DC_OPEN_COMM_PORT, 0, "A"},
            {6, FrameworkDeviceBase::VRAX_DC_INIT_PORT, 4, "B"},   {7, FrameworkDeviceBase::VRAX_DC_INIT_PORT, 4, "C"},
            {255, FrameworkDeviceBase::VRAX_DC_INIT_PORT, 4, "C"}, {2, FrameworkDeviceBase::VRAX_DC_INIT_PORT, 253, "C"},
            {6, FrameworkDeviceBase::VRAX_DC_INIT_PORT, 255, "C"},
        };
        for (const PortRow& row : rows)
        {
            std::unique_ptr<DevicePacket> pBoard(
                Board(row.nPort, row.nCommand, row.nLength, EventPacket::DEVICE_DATA_PACKET_ID, row.szSource));
            EXPECT_TRUE(device.ProcessDeviceData(pBoard.get()));
        }
        const BridgeLines vOwners{device.GetPortOwner(0), device.GetPortOwner(1), device.GetPortOwner(2),
                                  device.GetPortOwner(6), device.GetPortOwner(7)};
        EXPECT_EQ((BridgeLines{"", "A", "", "B", ""}), vOwners);
        EXPECT_LT(nPackets, EventPacket::s_ObjectCount);
    }
    EXPECT_EQ(nPackets, EventPacket::s_ObjectCount);
}

} // namespace
