// The item handler's device command tables, device list, enable map and mode names, and
// its messages to the application and the item-handler proxies, on a recording source.
#include <gtest/gtest.h>

#include "Items/ItemHandlerFixture.h"

namespace
{

using namespace ItemHandlerTesting;
using Frames = std::vector<std::string>;
using Texts = std::vector<std::string>;

// Sends device commands, status requests, enable and disable packets and application messages
// through the item handler and compares what reaches the recording source: board frames, control
// lines and error keys. MakeLane alone leaves the security module's port offline, while OpenLane
// also initialises and connects the lane, so a test picks its port state by the helper it calls.
// The recorder m_source is shared by all steps of a test and gathers output until it is cleared,
// so expected lists cover everything since the last clear. The cases are parameterised over the
// lanes, and Kiosk() marks where one lane differs.
class ItemDeviceTablesTest : public ItemHandlerTest
{
protected:
    // The two clears come last so that the frames and log entries of opening and connecting do not
    // show up in a test's expected lists.
    void OpenLane()
    {
        MakeLane();
        ASSERT_TRUE(Generic("OPEN_LANE_INIT"));
        Connect();
        m_source.Clear();
        ItemLaneLog::Clear();
    }
};

using ItemDeviceTablesOnEachLaneTest = OnEachItemLane<ItemDeviceTablesTest>;
ITEM_LANE_CASES_ON_EACH_LANE(ItemDeviceTablesOnEachLaneTest);

// A table entry needs class, name and command to match; a miss in any of them returns false and
// sends nothing. The lights are not matched that way but handled by their sub-device.
TEST_P(ItemDeviceTablesOnEachLaneTest, DeviceCommandsGoByTheTableOrToTheSubDeviceOfTheirClass)
{
    struct Case
    {
        const char* szClass;
        const char* szName;
        const char* szCommand;
        bool bResult;
        Frames frames;
    };
    // With an empty name the Off command goes to all four lights, one frame each; L9 is the frame
    // that RedLight alone gets.
    const Case cases[] = {
        {"SecurityScale", "SecurityScale", "ZeroScale", true, {"S1"}},
        {"Sensormatic", "Sensormatic", "PowerLow", true, {"X0"}},
        {"SecurityScale", "SecurityScale", "Tare", false, {}},
        {"SecurityScale", "Other", "ZeroScale", false, {}},
        {"SecurityLights", "RedLight", "Off", true, {"L9"}},
        {"SecurityLights", "RedLight", "Flash", true, {"LC"}},
        {"SecurityLights", "", "Off", true, {"L0", "L3", "L6", "L9"}},
        {"SecurityLights", "BlueLight", "On", false, {}},
        {"NoSuchClass", "NoSuchClass", "On", false, {}},
    };
    OpenLane();
    for (const Case& c : cases)
    {
        // Clearing per case matters most for the refused commands, whose expected frame list is
        // empty.
        m_source.Clear();
        EXPECT_EQ(c.bResult, Handler()->SendDeviceDataCommand(c.szClass, c.szName, c.szCommand)) << c.szCommand;
        EXPECT_EQ(c.frames, m_source.BoardFrames()) << c.szClass << "/" << c.szName << "/" << c.szCommand;
    }
}

TEST_P(ItemDeviceTablesOnEachLaneTest, WithThePortOfflineDeviceCommandsAreNotSentAndTheScalesIsSimulated)
{
    // No Connect follows here, which is what keeps the port offline for the whole test.
    MakeLane();
    EXPECT_FALSE(Handler()->SendDeviceDataCommand("SecurityScale", "SecurityScale", "ZeroScale"));
    // The simulated answer exists only off the kiosk lane. The scale command triggers it once; the
    // light command after it must not, so the number of calls stays at 1.
    if (!Kiosk())
    {
        EXPECT_EQ((Texts{"1"}), Calls("Simulate_SecurityModule_Response"));
    }
    EXPECT_FALSE(Handler()->SendDeviceDataCommand("SecurityLights", "RedLight", "On"));
    if (!Kiosk())
    {
        EXPECT_EQ(1u, Calls("Simulate_SecurityModule_Response").size());
    }
    EXPECT_TRUE(m_source.BoardFrames().empty());
    // The command ignored for the light leaves a trace with its device name and command.
    EXPECT_EQ(1, CaptureRecord::Get().Count(
                     CaptureLevelType::CAPTURE_LEVEL_NORMAL,
                     "IH: Device Command Message Ignored, Security Module offline: DeviceName= RedLight, Command On"));
}

// Class and name pick the entry and the command text is ignored: an empty one and "Anything" work
// alike, but a wrong name is still refused.
TEST_P(ItemDeviceTablesOnEachLaneTest, StatusRequestsGoByTheTableWhateverTheirCommand)
{
    OpenLane();
    EXPECT_TRUE(Handler()->SendStatusRequestCommand("ItemHandler", "ItemHandler", ""));
    EXPECT_TRUE(Handler()->SendStatusRequestCommand("SecurityScale", "SecurityScale", "Anything"));
    EXPECT_TRUE(Handler()->SendStatusRequestCommand("Sensormatic", "Sensormatic", ""));
    EXPECT_FALSE(Handler()->SendStatusRequestCommand("SecurityScale", "Other", ""));
    // This returns true without adding a frame, so five requests leave only three frames below.
    EXPECT_TRUE(Handler()->SendStatusRequestCommand("SecurityLights", "RedLight", "")); // the lights answer it
    // The frames stand in the order of the requests. The last one is two zero bytes, built with a
    // count because a string literal would end at its first zero byte.
    EXPECT_EQ((Frames{"Z2", "S0", std::string(2, '\0')}), m_source.BoardFrames());

    // Through the dispatch with the port offline the framework's answer comes too.
    MakeLane();
    EXPECT_TRUE(Control(DeviceControlPacket::DEVICE_REQUEST_STATUS_PACKET_ID, "Sensormatic", "Sensormatic"));
    EXPECT_EQ(1u, m_source.ControlLines().size());
}

// Being in the device list does not make a device simple: SecurityScale and ItemHandler are listed
// but refused, while RedLight counts as simple although its class is served by a sub-device.
TEST_P(ItemDeviceTablesOnEachLaneTest, TheDeviceListAndTheSimpleDevicesComeFromTheStatusTable)
{
    MakeLane();
    ParameterList list;
    Handler()->GetDeviceList(list);
    Texts entries;
    for (const char* szName : {"SecurityScale", "ItemHandler", "Sensormatic"})
    {
        ParameterList::ParameterDataType* pEntry = list.ItemDataByName(szName);
        // A fatal check, because the entry is dereferenced on the next line. Each entry carries
        // its own name as its value.
        ASSERT_NE(nullptr, pEntry) << szName;
        entries.push_back(pEntry->strValue);
    }
    EXPECT_EQ((Texts{"SecurityScale", "ItemHandler", "Sensormatic"}), entries);
    EXPECT_TRUE(Handler()->SimpleDevice("Sensormatic", "Sensormatic"));
    EXPECT_FALSE(Handler()->SimpleDevice("SecurityScale", "SecurityScale"));
    EXPECT_FALSE(Handler()->SimpleDevice("ItemHandler", "ItemHandler"));
    EXPECT_FALSE(Handler()->SimpleDevice("SecurityScale", "Other"));
    EXPECT_TRUE(Handler()->SimpleDevice("SecurityLights", "RedLight"));
}

// The enable map is kept per class and name, and it changes even when the packet itself is
// reported as not handled.
TEST_P(ItemDeviceTablesOnEachLaneTest, ADeviceIsEnabledUntilTheApplicationDisablesIt)
{
    OpenLane();
    EXPECT_TRUE(Handler()->GetDeviceEnabled("SecurityScale", "SecurityScale"));
    // Asked twice on purpose: looking up a device that has no entry yet must not change the
    // answer.
    EXPECT_TRUE(Handler()->GetDeviceEnabled("SecurityScale", "SecurityScale"));
    EXPECT_TRUE(Control(DeviceControlPacket::DEVICE_DISABLE_PACKET_ID, "SecurityLights", "RedLight"));
    // Disabling one light switches off all four on the board, yet in the map only RedLight is
    // disabled and GreenLight stays enabled.
    EXPECT_EQ((Frames{"L0", "L3", "L6", "L9"}), m_source.BoardFrames());
    EXPECT_FALSE(Handler()->GetDeviceEnabled("SecurityLights", "RedLight"));
    EXPECT_TRUE(Handler()->GetDeviceEnabled("SecurityLights", "GreenLight"));
    EXPECT_TRUE(Control(DeviceControlPacket::DEVICE_ENABLE_PACKET_ID, "SecurityLights", "RedLight"));
    EXPECT_TRUE(Handler()->GetDeviceEnabled("SecurityLights", "RedLight"));
    // A class without a sub-device: the map changes, the packet is not handled.
    EXPECT_FALSE(Control(DeviceControlPacket::DEVICE_DISABLE_PACKET_ID, "SecurityScale", "SecurityScale"));
    EXPECT_FALSE(Handler()->GetDeviceEnabled("SecurityScale", "SecurityScale"));
    // The scale was disabled just above; sending it data enables it again.
    EXPECT_TRUE(Control(DeviceControlPacket::DEVICE_SEND_DATA_PACKET_ID, "SecurityScale", "SecurityScale", "ZeroScale"));
    EXPECT_TRUE(Handler()->GetDeviceEnabled("SecurityScale", "SecurityScale"));
    // An item-handler command the tables do not know is the command protocol's, and handled.
    EXPECT_TRUE(Control(DeviceControlPacket::DEVICE_SEND_DATA_PACKET_ID, "ItemHandler", "ItemHandler", "NOT_A_COMMAND"));
}

// SetDevicesReady returns true in both situations, so the difference has to be read from the
// frames, the next action and the messages sent.
TEST_P(ItemDeviceTablesOnEachLaneTest, DevicesReadyOutsideTheWaitOnlySendTheStatus)
{
    OpenLane();
    // Takes the lane out of the wait that OpenLane leaves it in; without this the call would
    // behave as in the second half.
    SetAction(ItemHandlerActionBaseEnum::NO_LANE_ACTION);
    EXPECT_TRUE(Handler()->SetDevicesReady());
    EXPECT_TRUE(m_source.BoardFrames().empty());
    EXPECT_EQ((Texts{"source DEVICE_STATUS_UPDATE_PACKET_ID ItemHandler cmd="}), m_source.ControlLines());
    EXPECT_EQ(16, NewAction()); // as the lane open left it

    // In the wait with the application announced: the notice to itself too.
    OpenLane();
    // Set directly in place of an announcement by the application. With it the call sends two
    // frames, moves the action to 10 and puts the notice to itself ahead of any other message.
    BaseControl().ControllingSourceConnected = true;
    EXPECT_TRUE(Handler()->SetDevicesReady());
    EXPECT_EQ((Frames{"S2", "S0"}), m_source.BoardFrames());
    EXPECT_EQ(10, NewAction());
    EXPECT_EQ("self", m_source.m_sent.front().Route);
}

// Only states 9, 10 and 11 have names of their own; 1, 12 and 14 all give NORMAL_MODE, with 12
// marking the upper edge of the SA states.
TEST_P(ItemDeviceTablesOnEachLaneTest, TheModeNameOfALaneState)
{
    MakeLane();
    const std::pair<int, const char*> cases[] = {{9, "TENDER_MODE"}, {10, "SA_MODE"},   {11, "SA_MODE"},
                                                 {14, "NORMAL_MODE"}, {1, "NORMAL_MODE"}, {12, "NORMAL_MODE"}};
    for (const auto& c : cases)
        EXPECT_EQ(c.second, Handler()->GetItemHandlerDeviceStatus(c.first)) << c.first;
}

// The receiver depends on what was registered before: with no proxy the source gets the message,
// with proxies each of them does and the source no longer appears.
TEST_P(ItemDeviceTablesOnEachLaneTest, MessagesGoToTheParentUntilProxiesRegisterThenToEachInOrder)
{
    MakeLane();
    // These two messages also switch the scanner flag on the lane itself: the first clears it, the
    // second sets it again.
    Handler()->SendMsg2Ctrl(ItemHandlerDeviceBase::DISABLE_ITEM_PROCESSING_MSG, "");
    EXPECT_FALSE(BaseControl().ScannerEnabled);
    Handler()->SendMsg2Ctrl(ItemHandlerDeviceBase::READY_NEXT_ITEM_MSG, "");
    EXPECT_TRUE(BaseControl().ScannerEnabled);
    // A name given with the message overrides the default receiver, although no proxy has been
    // registered under it.
    Handler()->SendMsg2Ctrl("POWER_STATUS_MSG", "Named");
    EXPECT_EQ((Texts{"source DEVICE_DATA_RECEIVED_PACKET_ID ItemHandler cmd=DISABLE_ITEM_PROCESSING_MSG",
                     "source DEVICE_DATA_RECEIVED_PACKET_ID ItemHandler cmd=READY_NEXT_ITEM_MSG",
                     "proxy:Named DEVICE_DATA_RECEIVED_PACKET_ID ItemHandler cmd=POWER_STATUS_MSG"}),
              m_source.ControlLines());
    EXPECT_EQ("", Handler()->GetSourceProxyName("ItemHandler", "ItemHandler"));

    m_source.Clear();
    // The repeated A is not entered twice and ALL is not entered at all, so the list stays A, B.
    // The name stored for the device is simply the latest one, here ALL.
    for (const char* szProxy : {"A", "B", "A", "ALL"})
        Handler()->RegisterSourceProxy("ItemHandler", "ItemHandler", szProxy);
    // A proxy for another device is kept under that device only; P must not appear among the
    // receivers of item handler messages.
    Handler()->RegisterSourceProxy("SecurityLights", "RedLight", "P");
    EXPECT_EQ((std::vector<zelkString>{"A", "B"}), Proxies());
    EXPECT_EQ("ALL", Handler()->GetSourceProxyName("ItemHandler", "ItemHandler"));
    EXPECT_EQ("P", Handler()->GetSourceProxyName("SecurityLights", "RedLight"));

    Handler()->SendMsg2Ctrl(ItemHandlerDeviceBase::READY_NEXT_ITEM_MSG, "");
    // A packet without a device class goes to the item-handler proxies even when forced.
    DeviceControlPacket* pPlain =
        ThesselFactory::GetThesselFactory()->GetDeviceControlPacket("", "PLAIN", "IH-Lane", false);
    Handler()->SendMessageToSource(pPlain, true);
    EXPECT_EQ((Texts{"proxy:A DEVICE_DATA_RECEIVED_PACKET_ID ItemHandler cmd=READY_NEXT_ITEM_MSG",
                     "proxy:B DEVICE_DATA_RECEIVED_PACKET_ID ItemHandler cmd=READY_NEXT_ITEM_MSG",
                     "proxy:A PLAIN  cmd=", "proxy:B PLAIN  cmd="}),
              m_source.ControlLines());

    // The item handler's device errors follow its messages to the proxies.
    m_source.Clear();
    // One error gives two packets, one per proxy in registration order, both with the same key.
    Handler()->PostDeviceErrorMessageImpl("", "ItemHandler", "ItemHandler", 6, -1, "COMM_ERROR", "text", __LINE__,
                                       __FILE__);
    ASSERT_EQ(2u, m_source.m_sent.size());
    EXPECT_EQ("proxy:A", m_source.m_sent[0].Route);
    EXPECT_EQ("proxy:B", m_source.m_sent[1].Route);
    EXPECT_EQ((Texts{"COMM_ERROR", "COMM_ERROR"}), m_source.ErrorKeys());
}

TEST_P(ItemDeviceTablesOnEachLaneTest, ARefusedModeRequestCarriesExactlyItsResponseDocument)
{
    MakeLane();
    Handler()->SendModeResponseMsg2Ctrl(ItemHandlerDeviceBase::START_SA_RESPONSE, false,
                                     ItemHandlerDeviceBase::IHNR_ActiveItem, "NORMAL_MODE");
    Handler()->SendModeResponseMsg2Ctrl(ItemHandlerDeviceBase::STOP_TENDER_RESPONSE, true,
                                     ItemHandlerDeviceBase::IHNR_Default, "TENDER_MODE");
    // Fatal, since the entries are accessed by index right after.
    ASSERT_EQ(2u, m_source.m_sent.size());
    EXPECT_EQ("source DEVICE_DATA_RECEIVED_PACKET_ID ItemHandler cmd=START_SA_RESPONSE", m_source.ControlLines()[0]);
    XMLDataWrapper* pDoc = m_source.m_sent[0].Packet->GetContainedDataPtr();
    ASSERT_NE(nullptr, pDoc);
    // The document is compared as one string, so the order of its elements counts as well as their
    // values; IHNR_ActiveItem is written as the number 3 and IHNR_Default, further down, as 0.
    EXPECT_EQ("<ItemHandlerResponse><ValidStartMode>false</ValidStartMode><NakReason>3</NakReason><CurrentMode>"
              "NORMAL_MODE</CurrentMode></ItemHandlerResponse>",
              std::string(pDoc->GetContainedXML(TRUE, false)));
    EXPECT_EQ("true", m_source.m_sent[1].Data("//ValidStartMode"));
    EXPECT_EQ("0", m_source.m_sent[1].Data("//NakReason"));
    EXPECT_EQ("TENDER_MODE", m_source.m_sent[1].Data("//CurrentMode"));

    // A mode text that breaks the document is traced and nothing is sent.
    Handler()->SendModeResponseMsg2Ctrl(ItemHandlerDeviceBase::START_SA_RESPONSE, true,
                                     ItemHandlerDeviceBase::IHNR_Default, "</CurrentMode>");
    EXPECT_EQ(2u, m_source.m_sent.size());
    EXPECT_EQ(1, CaptureRecord::Get().Count(CaptureLevelType::CAPTURE_LEVEL_WARNING, "Cannot Create new XML Packet: "));
}

} // namespace
