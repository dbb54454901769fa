// The device manager device in a real tree with a scripted host on 127.0.0.1: devices
// learnt from notify packets (with and without the automatic discovery), host packets
// routed by class, the manager's own status, lane packets forwarded, and the host's
// shut-down packets.
#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <memory>
#include <string>
#include <vector>

#include "DeviceManagerDevice.h"
#include "Devices/DeviceProbe.h"
#include "Host/HostLinkFixture.h"
#include "ParameterList.h"
#include "ShutdownReadiness.h"
#include "XMLEventPacket.h"

namespace
{

using HostLinkTesting::Control;
using HostLinkTesting::ScriptedHost;
typedef std::vector<std::string> ManagerLines;

const char* const kManagerSendData = DeviceControlPacket::DEVICE_SEND_DATA_PACKET_ID;

std::string DeviceEntry(const char* szId, const char* szClass, const char* szName, const char* szCommand)
{
    return std::string("Control(") + szId + "," + szClass + "," + szName + "," + szCommand + ")";
}

// The entries of the process-wide device log that start with strPrefix, sorted: two device
// threads write into it side by side.
ManagerLines LogStarting(const std::string& strPrefix)
{
    ManagerLines vLines;
    for (const std::string& strEntry : DeviceLog::Entries())
        if (strEntry.compare(0, strPrefix.size(), strPrefix) == 0)
            vLines.push_back(strEntry);
    std::sort(vLines.begin(), vLines.end());
    return vLines;
}

class DeviceManagerTest : public HostLinkTesting::HostLinkTest
{
protected:
    // Reads the host's documents until one whose description starts with strPrefix; the
    // descriptions read before it go to pSkipped.
    static std::string HostWaitsFor(ScriptedHost& host, const std::string& strPrefix,
                                    ManagerLines* pSkipped = nullptr)
    {
        for (;;)
        {
            const std::string strLine = host.NextLine();
            if (strLine == "<nothing>" || strLine.compare(0, strPrefix.size(), strPrefix) == 0)
                return strLine;
            if (pSkipped != nullptr)
                pSkipped->push_back(strLine);
        }
    }

    // The status answer for the manager itself, once the host has asked for it.
    static std::string ManagerStatus(ScriptedHost& host, ManagerLines* pSkipped = nullptr)
    {
        EXPECT_TRUE(HostSends(host, Control(DeviceControlPacket::DEVICE_REQUEST_STATUS_PACKET_ID, "DeviceManager",
                                            "DeviceManager")));
        return HostWaitsFor(host, "DeviceControlPacket DEVICE_STATUS_UPDATE_PACKET_ID", pSkipped);
    }
};

const char* const kManagerStatus = "DeviceControlPacket DEVICE_STATUS_UPDATE_PACKET_ID from Manager-DeviceImpl "
                                   "DeviceManager/DeviceManager Initialized=true Online=true Enabled=false";

TEST_F(DeviceManagerTest, DiscoveryLearnsEachDeviceOnceStartsItDisabledAndRoutesHostPacketsByClass)
{
    ScriptedHost host;
    ASSERT_NE(nullptr, StartManager(host, true));
    ASSERT_TRUE(host.Accept());
    const ManagerLines vDisabled{
        DeviceEntry(DeviceControlPacket::DEVICE_DISABLE_PACKET_ID, "Scale", "Scale1", ""),
        DeviceEntry(DeviceControlPacket::DEVICE_DISABLE_PACKET_ID, "Scale", "Scale9", ""),
        DeviceEntry(DeviceControlPacket::DEVICE_DISABLE_PACKET_ID, "Scanner", "Scanner1", ""),
        DeviceEntry(DeviceControlPacket::DEVICE_DISABLE_PACKET_ID, "Scanner", "Scanner2", "")};
    ASSERT_TRUE(ThreadTestSupport::WaitUntil(
        [&] { return LogStarting(std::string("Control(") + DeviceControlPacket::DEVICE_DISABLE_PACKET_ID) == vDisabled; }));

    // Without a name: every known device of the class, each in its own thread; with one:
    // the device of that name only.
    ASSERT_TRUE(HostSends(host, Control(kManagerSendData, "Scale", "", "NOTE")));
    ASSERT_TRUE(HostSends(host, Control(kManagerSendData, "Scanner", "Scanner2", "NOTE")));
    const ManagerLines vNotes{DeviceEntry(kManagerSendData, "Scale", "Scale1", "NOTE"),
                              DeviceEntry(kManagerSendData, "Scale", "Scale9", "NOTE"),
                              DeviceEntry(kManagerSendData, "Scanner", "Scanner2", "NOTE")};
    ASSERT_TRUE(ThreadTestSupport::WaitUntil([&] { return LogStarting(std::string("Control(") + kManagerSendData) == vNotes; }));

    // The manager answers for itself while linked.
    ManagerLines vSkipped;
    EXPECT_EQ(kManagerStatus, ManagerStatus(host, &vSkipped));
    // The request itself went nowhere near the host; nor did the discovery's answers come
    // twice.
    for (const std::string& strLine : vSkipped)
        EXPECT_EQ(std::string::npos, strLine.find("DEVICE_REQUEST_STATUS_PACKET_ID")) << strLine;
    EXPECT_EQ(ManagerLines(), LogStarting(DeviceEntry(DeviceControlPacket::DEVICE_DISABLE_PACKET_ID, "DeviceManager",
                                                      "DeviceManager", "")));
}

TEST_F(DeviceManagerTest, WithoutAutomaticDiscoveryDevicesAreLearntFromTheirOwnNotificationsAndStayEnabled)
{
    ScriptedHost host;
    ThreadBase* pManager = StartManager(host, false);
    ASSERT_NE(nullptr, pManager);
    ASSERT_TRUE(host.Accept());
    // The manager still knows itself.
    EXPECT_EQ(kManagerStatus, ManagerStatus(host));
    EXPECT_EQ(ManagerLines(), LogStarting(std::string("Control(") + DeviceControlPacket::DEVICE_NOTIFY_PACKET_ID));

    // A device thread announces a device; the announcement goes on to the host.
    pManager->PostMessage(Control(DeviceControlPacket::DEVICE_NOTIFY_PACKET_ID, "Scale", "Scale1", "", "Dev"), false);
    EXPECT_EQ("DeviceControlPacket DEVICE_NOTIFY_PACKET_ID from Dev Scale/Scale1",
              HostWaitsFor(host, "DeviceControlPacket DEVICE_NOTIFY_PACKET_ID from Dev"));
    // The host's command reaches it, and its event comes back to the host.
    ASSERT_TRUE(HostSends(host, Control(kManagerSendData, "Scale", "", "EMIT Scale Scale1")));
    EXPECT_EQ("DeviceControlPacket DEVICE_DATA_RECEIVED_PACKET_ID from Dev Scale/Scale1",
              HostWaitsFor(host, "DeviceControlPacket DEVICE_DATA_RECEIVED_PACKET_ID"));
    // A device nobody announced gets nothing; nothing was disabled.
    ASSERT_TRUE(HostSends(host, Control(kManagerSendData, "Scanner", "Scanner1", "NOTE")));
    ASSERT_TRUE(HostSends(host, Control(kManagerSendData, "Scale", "Scale1", "NOTE")));
    ASSERT_TRUE(DeviceLog::WaitFor(DeviceEntry(kManagerSendData, "Scale", "Scale1", "NOTE"), ThreadTestSupport::kSoon));
    EXPECT_EQ(ManagerLines(), LogStarting(DeviceEntry(kManagerSendData, "Scanner", "Scanner1", "NOTE")));
    EXPECT_EQ(ManagerLines(), LogStarting(std::string("Control(") + DeviceControlPacket::DEVICE_DISABLE_PACKET_ID));
}

// A host packet for a device the manager does not know (yet: its thread may still be
// starting) is not dropped without a word: the host gets an "INVALID_TARGET_DEVICE" error
// naming the device, the packet and its command, and the device nothing. Once the device
// has announced itself, the same packet reaches it.
TEST_F(DeviceManagerTest, AHostPacketForADeviceNotYetKnownIsRefusedToTheHostAndReachesTheDeviceOnceAnnounced)
{
    ScriptedHost host;
    ThreadBase* pManager = StartManager(host, false);
    ASSERT_NE(nullptr, pManager);
    ASSERT_TRUE(host.Accept());
    EXPECT_EQ(kManagerStatus, ManagerStatus(host));

    ASSERT_TRUE(HostSends(host, Control(kManagerSendData, "Scale", "Scale1", "EnableScale")));
    const std::string kRefused = "DeviceControlPacket DEVICE_ERROR_PACKET_ID";
    std::string strRefusal;
    for (std::string strDocument; (strDocument = host.Next()) != "";)
        if (ScriptedHost::DescribeDocument(strDocument).compare(0, kRefused.size(), kRefused) == 0)
        {
            strRefusal = strDocument;
            break;
        }
    ASSERT_NE("", strRefusal);
    EXPECT_EQ("DeviceControlPacket DEVICE_ERROR_PACKET_ID from Manager-DeviceImpl Scale/Scale1",
              ScriptedHost::DescribeDocument(strRefusal));
    std::unique_ptr<XMLDataWrapper> pRefusal(
        ThesselFactory::GetThesselFactory()->GetNewXMLDataWrapper(strRefusal.c_str(), false));
    ASSERT_TRUE(pRefusal->Loaded());
    EXPECT_EQ("INVALID_TARGET_DEVICE", std::string(pRefusal->GetDataStr("//DeviceError/ErrorKey", TRUE)));
    EXPECT_EQ("No device of class \"Scale\" named \"Scale1\" is known to the device manager: the packet "
              "DEVICE_SEND_DATA_PACKET_ID (command \"EnableScale\") was not delivered",
              std::string(pRefusal->GetDataStr("//DeviceError/ErrorMessage", TRUE)));
    EXPECT_EQ(ManagerLines(), LogStarting(DeviceEntry(kManagerSendData, "Scale", "Scale1", "EnableScale")));

    pManager->PostMessage(Control(DeviceControlPacket::DEVICE_NOTIFY_PACKET_ID, "Scale", "Scale1", "", "Dev"), false);
    EXPECT_EQ("DeviceControlPacket DEVICE_NOTIFY_PACKET_ID from Dev Scale/Scale1",
              HostWaitsFor(host, "DeviceControlPacket DEVICE_NOTIFY_PACKET_ID from Dev"));
    ASSERT_TRUE(HostSends(host, Control(kManagerSendData, "Scale", "Scale1", "EnableScale")));
    EXPECT_TRUE(DeviceLog::WaitFor(DeviceEntry(kManagerSendData, "Scale", "Scale1", "EnableScale"), ThreadTestSupport::kSoon));
    // Nothing more was refused.
    ManagerLines vSkipped;
    EXPECT_EQ(kManagerStatus, ManagerStatus(host, &vSkipped));
    for (const std::string& strLine : vSkipped)
        EXPECT_EQ(std::string::npos, strLine.find("DEVICE_ERROR_PACKET_ID")) << strLine;
}

// The host may ask for the manager's status as soon as the link is up, while the manager's
// notification of itself still waits in its queue: the request is routed to the manager all
// the same, never dropped for want of a known device.
TEST_F(DeviceManagerTest, AHostRequestForTheManagerBeforeItsOwnNotificationIsHandledStillReachesIt)
{
    RecordingSource source;
    DeviceManagerDevice manager(&source, "Tests", "Manager-DeviceImpl");
    manager.InitializeDevice("");
    ASSERT_EQ(1u, source.m_sent.size());
    ASSERT_NE(nullptr, source.m_sent[0].Control());
    EXPECT_EQ(std::string(DeviceControlPacket::DEVICE_NOTIFY_PACKET_ID), source.m_sent[0].Control()->GetPacketID());

    std::unique_ptr<EventPacket> pConnected(
        ThesselFactory::GetThesselFactory()->GetNewEventPacket(EventPacket::COMM_CONNECTED_PACKET_ID, "HostLink"));
    EXPECT_TRUE(manager.ProcessGenericPacket(pConnected.get()));
    std::unique_ptr<DeviceControlPacket> pRequest(
        Control(DeviceControlPacket::DEVICE_REQUEST_STATUS_PACKET_ID, "DeviceManager", "DeviceManager"));
    std::unique_ptr<EventPacket> pFromHost(ThesselFactory::GetThesselFactory()->GetNewXMLEventPacket(
        "HostDocument", "HostLink", pRequest->DumpEventPacket()));
    EXPECT_TRUE(manager.ProcessGenericPacket(pFromHost.get()));

    ASSERT_EQ(2u, source.m_sent.size());
    EXPECT_EQ("self", source.m_sent[1].Route);
    ASSERT_NE(nullptr, source.m_sent[1].Control());
    EXPECT_EQ(std::string(DeviceControlPacket::DEVICE_REQUEST_STATUS_PACKET_ID),
              source.m_sent[1].Control()->GetPacketID());
    EXPECT_EQ(std::string("DeviceManager"), source.m_sent[1].Control()->GetDeviceClass());
}

TEST_F(DeviceManagerTest, HostShutdownAndPrepareBecomeOneShutdownRequestEachAndOtherEventsReachEveryChild)
{
    ScriptedHost host;
    ASSERT_NE(nullptr, StartManager(host, false));
    ASSERT_TRUE(host.Accept());
    EXPECT_EQ(kManagerStatus, ManagerStatus(host));
    for (const char* szId : {EventPacket::SHUTDOWN_PACKET_ID, EventPacket::PREPARE_FOR_SHUTDOWN_PACKET_ID,
                             EventPacket::REQUEST_SHUTDOWN_PACKET_ID, "LANE_STATE_CHANGED"})
        ASSERT_TRUE(HostSends(host, NewPacket(szId, "Host")));
    // A document that does not parse is dropped; the link is still served.
    ASSERT_TRUE(host.SendText("<?xml version=\"1.0\"?><EventPacket><PacketID>broken</Event></EventPacket>"));
    EXPECT_EQ(kManagerStatus, ManagerStatus(host));

    ASSERT_TRUE(ThreadTestSupport::WaitUntil([&] { return LogStarting("Generic(LANE_STATE_CHANGED)").size() == 2; }));
    auto Requests = [&] {
        ManagerLines vRequests;
        for (const std::string& strLine : Seen("Top"))
            if (strLine.compare(0, 21, "QUOR_REQUEST_SHUTDOWN") == 0)
                vRequests.push_back(strLine);
        return vRequests;
    };
    ASSERT_TRUE(ThreadTestSupport::WaitUntil([&] { return Requests().size() >= 3; }));
    EXPECT_EQ((ManagerLines{"QUOR_REQUEST_SHUTDOWN from Manager", "QUOR_REQUEST_SHUTDOWN from Manager",
                            "QUOR_REQUEST_SHUTDOWN from Manager"}),
              Requests());
}

// A host's ask that reaches the manager's queue behind the shut-down warning (the link read
// it just as the stop began: here the manager is held across the warning) keeps the lane
// from being done until it has reached its device, whose thread may start work the stop
// waits for; the lane was done as soon as the manager had handled its warning, the ask
// still in its queue.
TEST_F(DeviceManagerTest, AHostAskQueuedBehindTheShutdownWarningIsCarriedToItsDeviceBeforeTheLaneIsDone)
{
    ScriptedHost host;
    ThreadBase* pManager =
        StartManager(host, false, "HeldManager", Child("Dev3", "wendral.dll", "CreateNewDeviceThread", "StopWaitingWorker"));
    ASSERT_NE(nullptr, pManager);
    ASSERT_TRUE(host.Accept());
    EXPECT_EQ(kManagerStatus, ManagerStatus(host));
    pManager->PostMessage(Control(DeviceControlPacket::DEVICE_NOTIFY_PACKET_ID, "Scanner", "Scanner7", "", "Dev3"),
                          false);
    EXPECT_EQ("DeviceControlPacket DEVICE_NOTIFY_PACKET_ID from Dev3 Scanner/Scanner7",
              HostWaitsFor(host, "DeviceControlPacket DEVICE_NOTIFY_PACKET_ID from Dev3"));
    ASSERT_TRUE(HostSends(host, Control(kManagerSendData, "Scanner", "Scanner7", "HOLD")));
    ASSERT_TRUE(DeviceLog::WaitFor("Manager(HOLD)", ThreadTestSupport::kSoon));

    const std::string strAsk = DeviceEntry(kManagerSendData, "Scanner", "Scanner7", "NOTE");
    std::atomic<bool> bDone(false);
    std::atomic<bool> bAskHandledWhenDone(false);
    ShutdownReadiness::Arm([&] {
        const std::vector<std::string> vLog = DeviceLog::Entries();
        bAskHandledWhenDone = std::find(vLog.begin(), vLog.end(), strAsk) != vLog.end();
        bDone = true;
    });
    struct Disarm
    {
        ~Disarm() { ShutdownReadiness::Disarm(); }
    } disarm;
    m_pRoot->PostMessageToAllThreadsInTree(NewPacket(EventPacket::PREPARE_FOR_SHUTDOWN_PACKET_ID, "Objects"), false,
                                           "");
    std::unique_ptr<DeviceControlPacket> pAsk(Control(kManagerSendData, "Scanner", "Scanner7", "NOTE"));
    pManager->PostMessage(
        ThesselFactory::GetThesselFactory()->GetNewXMLEventPacket("HostDocument", "HostLink", pAsk->DumpEventPacket()),
        false);
    ShutdownReadiness::EndBroadcast();
    // Every other thread has handled its warning; the manager's waits behind the hold.
    ASSERT_TRUE(ThreadTestSupport::WaitUntil(
        [] { return ShutdownReadiness::Pending() == "Manager (its prepare packet not handled)"; }))
        << ShutdownReadiness::Pending();
    DeviceLog::OpenGate();
    ASSERT_TRUE(ThreadTestSupport::WaitUntil([&] { return bDone.load(); })) << ShutdownReadiness::Pending();
    EXPECT_TRUE(bAskHandledWhenDone);
    EXPECT_TRUE(DeviceLog::WaitFor(strAsk, ThreadTestSupport::kSoon));
}

} // namespace

namespace
{

// The device list on its own: one entry per class and name, a notification without a name
// adds nothing once its class is known, and the manager is always listed.
TEST_F(DeviceManagerTest, TheDeviceListKeepsOneEntryPerDeviceAndAlwaysListsTheManager)
{
    DeviceManagerDevice manager(nullptr, "Tests", "Solo");
    auto Listed = [&] {
        ParameterList list;
        manager.GetDeviceList(list);
        ManagerLines vEntries;
        for (unsigned int i = 0; i < list.size(); ++i)
            vEntries.push_back(std::string(list.ItemData(i)->ElementName) + "=" + list.ItemData(i)->strValue);
        return vEntries;
    };
    EXPECT_EQ((ManagerLines{"DeviceManager=DeviceManager"}), Listed());
    const struct
    {
        const char* szClass;
        const char* szName;
        const char* szThread;
    } notices[] = {
        {"Printer", "", "T0"},     {"Scale", "Scale1", "T1"}, {"Scale", "Scale2", "T2"}, {"Scale", "", "T3"},
        {"Scale", "Scale1", "T4"}, {"Printer", "P1", "T5"},   {"scale", "", "T6"},
    };
    for (const auto& notice : notices)
        manager.CheckNewDevice(notice.szClass, notice.szName, notice.szThread);
    EXPECT_EQ((ManagerLines{"=Printer", "Scale1=Scale", "Scale2=Scale", "P1=Printer", "=scale",
                            "DeviceManager=DeviceManager"}),
              Listed());
    ManagerLines vThreads;
    for (const DeviceManagerDevice::DeviceListStruct& entry : manager.GetKnownDevices())
        vThreads.push_back(std::string(entry.ThreadId));
    EXPECT_EQ((ManagerLines{"T0", "T1", "T2", "T5", "T6"}), vThreads);
}

} // namespace
