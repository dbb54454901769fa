// The full lane's commands from the controlling application, its generic packets and its
// bagging-area sensor's device queries: mode requests answered by lane state, the belts and
// timers of tendering, the transaction filters, power and shut-down handling.
#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "FullLaneItemHandler.h"
#include "FullLaneTimers.h"
#include "Items/ItemHandlerFixture.h"
#include "ParameterList.h"

namespace
{
using CmdLaneState = FullLaneItemHandlerStateEnum;
using CmdLaneAction = FullLaneItemHandlerActionEnum;

// The real handler with probes added. ItemSecurity, InitForceValidateModeImpl and
// SendDeviceDataCommand note their arguments and then forward to the base, so the lane still
// behaves as it does without them. GetSecurityMode and GetHardwarePortOffline are different: they
// answer from fields the test sets, which replaces the base's answer altogether.
class CommandLane : public FullLaneItemHandler
{
public:
    using FullLaneItemHandler::FullLaneItemHandler;

    void ItemSecurity(ItemMotionBaseStr* Item) override
    {
        // Taken before forwarding, so the list holds the event as it stood on entry, whatever the
        // base does to CurrentEvent afterwards.
        m_securityEvents.push_back(static_cast<int>(ItemList.CurrentEvent.Motion));
        FullLaneItemHandler::ItemSecurity(Item);
    }
    void InitForceValidateModeImpl(bool recover, const char* szFile, long lLine) override
    {
        // One entry per call, so comparing the whole vector with {true} checks both the recover
        // flag and that the mode was entered exactly once.
        m_forceValidate.push_back(recover);
        FullLaneItemHandler::InitForceValidateModeImpl(recover, szFile, lLine);
    }
    bool SendDeviceDataCommand(const zelkString& DeviceClass, const zelkString& DeviceName, const zelkString& Command) override
    {
        // Joined as class/name:command. An empty device name leaves nothing between the slash and
        // the colon, as in "ProximitySensor/:StopSensor".
        m_deviceCommands.push_back(std::string(DeviceClass.c_str()) + "/" + DeviceName.c_str() + ":" + Command.c_str());
        return FullLaneItemHandler::SendDeviceDataCommand(DeviceClass, DeviceName, Command);
    }
    // Converts from a plain int so that a test can configure a value outside the known modes, such
    // as 99.
    SecurityModeEnum GetSecurityMode() override { return SecurityModeEnum(m_nConfiguredMode); }
    bool GetHardwarePortOffline() override { return m_bPortOffline; }

    // Hands out the live state by reference. Tests write through it to put the lane in a situation
    // directly instead of driving it there with messages.
    ItemControlStr& Lane() { return ItemList; }
    // Points into the handler's own buffer without a range check, so the pointer must not be used
    // after the lane is reset.
    ItemMotionStr* Bucket(int n) { return &ItemBuffer[n]; }
    void ConveyorOnline()
    {
        // Both fields are needed together by these tests: the flag marks the conveyor as present,
        // and the thread name is the one Belts() looks for in the route of a sent packet.
        m_bConveyorOnline = true;
        m_sConveyorSecurityModuleThread = "ConveyorSecurityModuleThread";
    }

    std::vector<int> m_securityEvents;
    std::vector<bool> m_forceValidate;
    std::vector<std::string> m_deviceCommands;
    int m_nConfiguredMode = SecurityModeEnum::FULL_SECURITY;
    bool m_bPortOffline = false;
};

// One mode answer to the application.
struct ModeAnswer
{
    // The fields hold the texts as sent, so the acknowledgement is compared as "true" or "false"
    // and the reason as "0" or "3", not as a bool and a number.
    std::string strResponse;
    std::string strAck;
    std::string strReason;
    std::string strMode;
};

class FullLaneCommandTest : public ItemHandlerTesting::ItemHandlerTest
{
protected:
    // Adds the options these tests need on top of the base fixture's set. A map's emplace keeps an
    // entry that already exists, so a value set by the base SetUp wins over the "false" and "0"
    // given here.
    void SetUp() override
    {
        ItemHandlerTest::SetUp();
        for (const char* szOption : {"TurnOnYellowSecurityLightWhenSkippingSecurityOnItem", "AllowZeroWgtForNewItem",
                                     "TreatNewItemsAsLong"})
            m_options.emplace(szOption, "false");
        for (const char* szOption : {"ToleranceForZeroWeight", "ToleranceForWeightRequiredItems",
                                     "EASDeactivatorTimerLength", "NewItemZeroWgtTolerance",
                                     "EstablishedNonZeroOverrideItemValidationTime"})
            m_options.emplace(szOption, "0");
    }

    // Builds a fresh lane and forces it into the given state and security mode. It initialises
    // first, overwrites the state next and clears the recordings last; a test therefore starts
    // from exactly the requested state and sees nothing that start-up sent.
    void MakeLane(int eState, int eSecurityMode = SecurityModeEnum::FULL_SECURITY)
    {
        ServeConfigs();
        ASSERT_FALSE(HasFatalFailure());
        // unique_ptr::reset takes an already built object, so a previous lane would still be alive
        // while the new one is constructed on the same m_source. Tests that make several lanes
        // therefore drop the old one first.
        m_lane.reset(new CommandLane(&m_source, "Tests", "FullIH"));
        m_lane->InitializeDevice("PortDevices");
        m_lane->InitItemStructure(SecurityModeEnum(SecurityModeEnum::FULL_SECURITY));
        m_lane->ConveyorOnline();
        std::unique_ptr<DevicePacket> pNotice(
            ThesselFactory::GetThesselFactory()->GetNewDevicePacket(EventPacket::DEVICE_CONNECTED_PACKET_ID, "SecMod"));
        // The connection notice is delivered before the state is forced below; in the other order,
        // whatever the handler does on connection could replace the state the test asked for.
        m_lane->ProcessDeviceData(pNotice.get());
        m_lane->Lane().State = eState;
        m_lane->Lane().SecurityMode = eSecurityMode;
        m_lane->Lane().Action = CmdLaneAction::NO_LANE_ACTION;
        // From here on the sent packets, timer calls and captured traces belong to the test's own
        // actions, which is what lets the tests compare whole lists and exact counts.
        m_source.Clear();
        CaptureRecord::Get().Clear();
    }

    // The lane goes first because it was built with a pointer to m_source. Clearing the source
    // afterwards also drops anything sent during the lane's destruction.
    void TearDown() override
    {
        m_lane.reset();
        m_source.Clear();
        ItemHandlerTest::TearDown();
    }

    // The handler's own answer to one item-handler command.
    bool Command(const char* szCommand, const std::string& strXml = "")
    {
        // Calls ProcessItemHandlerCommand directly, so the returned bool is that method's own
        // verdict. ActivateOneItem, by contrast, enters through ProcessControlData.
        std::unique_ptr<DeviceControlPacket> pPacket(HostLinkTesting::Control(
            DeviceControlPacket::DEVICE_SEND_DATA_PACKET_ID, "ItemHandler", "ItemHandler", szCommand, "App"));
        if (!strXml.empty())
            pPacket->SetData(strXml.c_str());
        return m_lane->ProcessItemHandlerCommand(pPacket.get());
    }

    // Delivers a packet that has an id and a sender but no data, which is how the power and
    // shut-down tests reach the handler.
    bool Packet(const char* szId)
    {
        std::unique_ptr<EventPacket> pPacket(ThesselFactory::GetThesselFactory()->GetNewEventPacket(szId, "App"));
        return m_lane->ProcessGenericPacket(pPacket.get());
    }

    // Plays a message from the security board into the handler, with the text copied without a
    // terminator and its size in DataLength. "aF1000000" gives a length of 9. The length is a
    // single byte, so strData must stay short.
    bool Board(const std::string& strData)
    {
        std::unique_ptr<DevicePacket> pPacket(ThesselFactory::GetThesselFactory()->GetNewDevicePacket("SecMod"));
        DevicePacket::DataMsgStr* pRecord = pPacket->GetContainedData();
        pRecord->DeviceAddress = 6;
        pRecord->DeviceCommand = 6;
        pRecord->DataLength = static_cast<uint8_t>(strData.size());
        std::memcpy(pRecord->DeviceData, strData.data(), strData.size());
        return m_lane->ProcessDeviceData(pPacket.get());
    }

    // Scans item A so that the lane counts one active item. What the scan itself sent is cleared,
    // because its frames would otherwise appear in the belt and answer lists compared later. The
    // scan may also change the lane's state, so a caller that needs a particular one must set it
    // again.
    void ActivateOneItem()
    {
        std::unique_ptr<DeviceControlPacket> pPacket(HostLinkTesting::Control(
            DeviceControlPacket::DEVICE_SEND_DATA_PACKET_ID, "ItemHandler", "ItemHandler",
            ItemHandlerDeviceBase::ITEM_SCANNED_MSG, "App"));
        pPacket->SetData("<PurchaseRequest><RequestID>A</RequestID></PurchaseRequest>");
        m_lane->ProcessControlData(pPacket.get());
        ASSERT_EQ(1, m_lane->Lane().NumItems);
        m_source.Clear();
    }

    // Collects the sent control packets whose command contains "_RESPONSE", in sending order.
    // Other messages to the application, such as READY_NEXT_ITEM_MSG, are passed over and do not
    // disturb the count.
    std::vector<ModeAnswer> ModeAnswers() const
    {
        std::vector<ModeAnswer> answers;
        for (const SentPacket& sent : m_source.m_sent)
            if (DeviceControlPacket* pControl = sent.Control())
            {
                const std::string strCommand = pControl->GetCommand().c_str();
                if (strCommand.find("_RESPONSE") != std::string::npos)
                    answers.push_back(ModeAnswer{strCommand, sent.Data("//ValidStartMode"), sent.Data("//NakReason"),
                                                 sent.Data("//CurrentMode")});
            }
        return answers;
    }

    // The belt frames to the conveyor's thread: "front-rear-bag".
    std::vector<std::string> Belts() const
    {
        std::vector<std::string> frames;
        for (const SentPacket& sent : m_source.m_sent)
        {
            auto* pPacket = dynamic_cast<DevicePacket*>(sent.Packet.get());
            if (pPacket == nullptr || sent.Route != "child:ConveyorSecurityModuleThread")
                continue;
            // The length is checked before the bytes are read. A frame is 'C' followed by three
            // characters, one per belt: "C120" becomes "1-2-0". Shorter frames and other commands
            // are skipped.
            const DevicePacket::DataMsgStr* p = pPacket->GetContainedData();
            if (p->DataLength >= 4 && p->DeviceData[0] == 'C')
                frames.push_back(std::string{static_cast<char>(p->DeviceData[1]), '-', static_cast<char>(p->DeviceData[2]),
                                             '-', static_cast<char>(p->DeviceData[3])});
        }
        return frames;
    }

    // With option 0 the length is ignored and the id alone decides; with another option the length
    // must match too. TimerCalled(1, id, 8000) therefore fails if the timer was set for 1000.
    bool TimerCalled(int nOption, unsigned int nId, unsigned long nLength = 0) const
    {
        for (const ItemHandlerTesting::TimerCall& call : m_source.m_timers)
            if (call.nOption == nOption && call.nId == nId && (nOption == 0 || call.nLength == nLength))
                return true;
        return false;
    }

    // Compares whole frames, so a longer frame that merely starts with the same characters does
    // not count.
    bool BoardFrameSent(const std::string& strFrame) const
    {
        for (const std::string& strSent : m_source.BoardFrames())
            if (strSent == strFrame)
                return true;
        return false;
    }

    std::unique_ptr<CommandLane> m_lane;
};

// One row of the mode table: the lane before the request, the command, and what must be seen
// afterwards. An empty belts list is a real expectation, meaning no belt frame may be sent.
struct ModeCase
{
    const char* szName;
    int eState;
    int eSecurityMode;
    bool bItemActive;
    const char* szCommand;
    // The answer: response, "true"/"false", reason, mode text.
    ModeAnswer answer;
    int eStateAfter;
    // The refused rows use -1, since a refusal enters no mode and there is no saved state to look
    // at.
    int eReturnStateAfter; // -1: not checked
    std::vector<std::string> belts;
    bool bEndOrderTimer;
};

// Runs the table on a new lane per row. A granted request changes the state and saves where to
// return. A refused one answers "false" with reason "3" and the mode the lane is in, and leaves
// state, belts and timer alone.
TEST_F(FullLaneCommandTest, ModeRequestsAreAnsweredByTheLaneState)
{
    const int kFull = SecurityModeEnum::FULL_SECURITY;
    const int kCustomerSpeed = SecurityModeEnum::CUSTOMER_SPEED_MODE;
    const int kCashierSpeed = SecurityModeEnum::CASHIER_SPEED_MODE;
    // The rows differ in ways that are easy to miss. Tendering from PRE_SCAN in a speed mode saves
    // SPEED_MODE as the return state, not PRE_SCAN. From SA_MODE it is granted in cashier speed
    // mode but refused in full security. The belt frame is "1-2-0" in full security and "2-2-0" in
    // the speed modes.
    const std::vector<ModeCase> cases = {
        {"tender at rest", CmdLaneState::NO_ACTIVE_ITEMS, kFull, false, "START_TENDER_MODE",
         {"START_TENDER_RESPONSE", "true", "0", "TENDER_MODE"}, CmdLaneState::TENDERING, CmdLaneState::NO_ACTIVE_ITEMS,
         {"1-2-0"}, true},
        {"tender in speed mode", CmdLaneState::SPEED_MODE, kCustomerSpeed, false, "START_TENDER_MODE",
         {"START_TENDER_RESPONSE", "true", "0", "TENDER_MODE"}, CmdLaneState::TENDERING, CmdLaneState::SPEED_MODE,
         {"2-2-0"}, true},
        {"tender from pre-scan in speed mode", CmdLaneState::PRE_SCAN, kCustomerSpeed, false, "START_TENDER_MODE",
         {"START_TENDER_RESPONSE", "true", "0", "TENDER_MODE"}, CmdLaneState::TENDERING, CmdLaneState::SPEED_MODE,
         {"2-2-0"}, true},
        {"tender with an item", CmdLaneState::NO_ACTIVE_ITEMS, kFull, true, "START_TENDER_MODE",
         {"START_TENDER_RESPONSE", "false", "3", "NORMAL_MODE"}, CmdLaneState::NO_ACTIVE_ITEMS, -1, {}, false},
        {"tender from supervisor mode in speed mode", CmdLaneState::SA_MODE, kCashierSpeed, false, "START_TENDER_MODE",
         {"START_TENDER_RESPONSE", "true", "0", "TENDER_MODE"}, CmdLaneState::TENDERING, CmdLaneState::SA_MODE,
         {"2-2-0"}, true},
        {"tender from supervisor mode in full security", CmdLaneState::SA_MODE, kFull, false, "START_TENDER_MODE",
         {"START_TENDER_RESPONSE", "false", "3", "SA_MODE"}, CmdLaneState::SA_MODE, -1, {}, false},
        {"tender while clearing belts", CmdLaneState::CLEARING_BELTS, kFull, false, "START_TENDER_MODE",
         {"START_TENDER_RESPONSE", "false", "3", "SECURITY_BLOCKED"}, CmdLaneState::CLEARING_BELTS, -1, {}, false},
        {"supervisor while confused", CmdLaneState::CONFUSED, kFull, false, "START_SA_MODE",
         {"START_SA_RESPONSE", "false", "3", "SECURITY_BLOCKED"}, CmdLaneState::CONFUSED, -1, {}, false},
        {"supervisor at rest", CmdLaneState::NO_ACTIVE_ITEMS, kFull, false, "START_SA_MODE",
         {"START_SA_RESPONSE", "true", "0", "SA_MODE"}, CmdLaneState::SA_MODE, CmdLaneState::NO_ACTIVE_ITEMS, {}, false},
        {"supervisor with an item", CmdLaneState::NO_ACTIVE_ITEMS, kFull, true, "START_SA_MODE",
         {"START_SA_RESPONSE", "false", "3", "NORMAL_MODE"}, CmdLaneState::NO_ACTIVE_ITEMS, -1, {}, false},
    };
    for (const ModeCase& c : cases)
    {
        SCOPED_TRACE(c.szName);
        MakeLane(c.eState, c.eSecurityMode);
        if (c.bItemActive)
        {
            ActivateOneItem();
            // Set again because the scan may have moved the lane on, and the row is about an
            // active item in this particular state.
            m_lane->Lane().State = c.eState;
        }
        // True for the refused rows as well: the return value says the command was dealt with,
        // while the answer packet says whether the mode was granted.
        EXPECT_TRUE(Command(c.szCommand));
        const std::vector<ModeAnswer> answers = ModeAnswers();
        ASSERT_EQ(1u, answers.size());
        EXPECT_EQ(c.answer.strResponse, answers[0].strResponse);
        EXPECT_EQ(c.answer.strAck, answers[0].strAck);
        EXPECT_EQ(c.answer.strReason, answers[0].strReason);
        EXPECT_EQ(c.answer.strMode, answers[0].strMode);
        EXPECT_EQ(c.eStateAfter, m_lane->Lane().State.Value());
        if (c.eReturnStateAfter >= 0)
            EXPECT_EQ(c.eReturnStateAfter, m_lane->Lane().ReturnState.Value());
        EXPECT_EQ(c.belts, Belts());
        // Compared in both directions, so a refused tender or a supervisor request that started
        // the 8000 timer would fail the row.
        EXPECT_EQ(c.bEndOrderTimer, TimerCalled(1, FullLaneTimers::END_ORDER_TIMER, 8000));
        m_lane.reset();
        m_source.Clear();
    }
}

// Follows tendering in and out on one lane with the bagging sensor blocked throughout. Entering
// cancels the wait on the sensor timer and asks for the next item; leaving sets that timer again
// for 1000.
TEST_F(FullLaneCommandTest, TenderingWithTheBaggingSensorBlockedAsksForTheNextItemAndLeavingItSetsTheSensorTimer)
{
    MakeLane(CmdLaneState::NO_ACTIVE_ITEMS);
    m_lane->Lane().BafSensorBlocked = true;
    EXPECT_TRUE(Command("START_TENDER_MODE"));
    EXPECT_TRUE(TimerCalled(0, FullLaneTimers::BAG_AREA_SENSOR_TIMER));
    EXPECT_EQ(1, static_cast<int>(CaptureCount("IH: Ready Next Item Requested")));
    // The trace checked above shows that the request was made; this loop shows that the message
    // really went out to the application.
    bool bReadySent = false;
    for (const std::string& strLine : m_source.ControlLines())
        bReadySent = bReadySent || strLine.find("cmd=READY_NEXT_ITEM_MSG") != std::string::npos;
    EXPECT_TRUE(bReadySent);

    // Without this, the belt frame and timer calls from entering would still be recorded and would
    // mix with those expected from leaving.
    m_source.Clear();
    EXPECT_FALSE(Command("STOP_TENDER_MODE")); // the base answered; the lane only cleans up
    EXPECT_EQ((std::vector<std::string>{"1-1-0"}), Belts());
    EXPECT_TRUE(TimerCalled(0, FullLaneTimers::END_ORDER_TIMER));
    EXPECT_TRUE(TimerCalled(1, FullLaneTimers::BAG_AREA_SENSOR_TIMER, 1000));
    EXPECT_EQ(CmdLaneState::NO_ACTIVE_ITEMS, m_lane->Lane().State.Value());
}

// Runs the same exit from supervisor mode twice, with the front arch blocked both times and the
// rear arch as the one difference. The thrown-through item is forgotten either way, but the lane
// becomes CONFUSED just when the rear arch is free.
TEST_F(FullLaneCommandTest, LeavingSupervisorModeAfterAThrowThroughConfusesTheLaneOnlyWithTheFrontArchBlocked)
{
    for (const bool bRearBlocked : {false, true})
    {
        SCOPED_TRACE(bRearBlocked ? "rear arch blocked too" : "front arch only");
        MakeLane(CmdLaneState::SA_MODE);
        // Set by hand, since MakeLane places the lane in SA_MODE without the START_SA_MODE command
        // that would have saved a return state.
        m_lane->Lane().ReturnState = CmdLaneState::NO_ACTIVE_ITEMS;
        // ThrowThru is a pointer to one of the lane's own item slots, so the test borrows a slot
        // and gives it an id instead of creating a separate item.
        FullLaneItemHandler::ItemMotionStr* pThru = m_lane->Bucket(5);
        pThru->RequestID = "T";
        m_lane->Lane().ThrowThru = pThru;
        m_lane->Lane().FrontArchBlocked = true;
        m_lane->Lane().RearArchBlocked = bRearBlocked;
        EXPECT_TRUE(Command("STOP_SA_MODE"));
        EXPECT_EQ(nullptr, m_lane->Lane().ThrowThru);
        if (bRearBlocked)
            EXPECT_EQ(CmdLaneState::NO_ACTIVE_ITEMS, m_lane->Lane().State.Value());
        else
        {
            EXPECT_EQ(CmdLaneState::CONFUSED, m_lane->Lane().State.Value());
            EXPECT_EQ(CmdLaneAction::WAIT_FOR_SHOPPER_ASSIST_SCAN, m_lane->Lane().Action.Value());
        }
        m_lane.reset();
        m_source.Clear();
    }
}

// Separates two results that could be confused: whether the command was handled, and whether it
// ran ItemSecurity. RETRIEVE_ITEM handles the scan without running it, NO_ITEM_BAF does both, and
// TENDERING does neither.
TEST_F(FullLaneCommandTest, AnAssistantScanRunsItemSecurityOnlyWhereTheLaneWaitsForOne)
{
    struct
    {
        int eState;
        bool bHandled;
        bool bSecurity;
    } const cases[] = {{CmdLaneState::NO_ITEM_BAF, true, true},
                       {CmdLaneState::RETRIEVE_ITEM, true, false},
                       {CmdLaneState::TENDERING, false, false}};
    for (const auto& c : cases)
    {
        SCOPED_TRACE(CmdLaneState(c.eState).StringOf().c_str());
        MakeLane(c.eState);
        EXPECT_EQ(c.bHandled, Command("ASSISTANT_CARD_SCANNED_MSG"));
        // The expected list is either one ASSISTANT_SCAN event or empty, so a second run of
        // ItemSecurity, or one with a different event, fails too.
        EXPECT_EQ(c.bSecurity ? std::vector<int>{FullLaneMotionEventEnum::ASSISTANT_SCAN} : std::vector<int>{},
                  m_lane->m_securityEvents);
        m_lane.reset();
        m_source.Clear();
    }
}

// Zero is tried beside -40 because it is the boundary: a total of exactly 0 must not re-zero the
// scale. The last part checks that completing a transaction clears the flag for validated items.
TEST_F(FullLaneCommandTest, ATransactionStartWithANegativeTotalReZeroesTheScale)
{
    for (const int nTotal : {-40, 0})
    {
        SCOPED_TRACE(nTotal);
        MakeLane(CmdLaneState::NO_ACTIVE_ITEMS);
        m_lane->Lane().TotalWeight = nTotal;
        Command("TRANSACTION_STARTED_MSG");
        // The braces build a two-character string, 'S' followed by the re-zero code, and the ==
        // makes the frame's absence at 0 part of the check.
        EXPECT_EQ(nTotal < 0, BoardFrameSent(std::string{'S', ItemHandlerDeviceBase::SEC_SCALE_REZERO_SCALE}));
        m_lane.reset();
        m_source.Clear();
    }
    MakeLane(CmdLaneState::NO_ACTIVE_ITEMS);
    m_lane->Lane().ValidatedItemsInTheOrder = true;
    Command("TRANSACTION_COMPLETED_MSG");
    EXPECT_FALSE(m_lane->Lane().ValidatedItemsInTheOrder);
}

// The state follows the new mode: full security to customer speed goes to SPEED_MODE, while
// cashier speed to full security goes to SA_MODE and also sends the application a mode answer it
// had not asked for.
TEST_F(FullLaneCommandTest, ConfigurationChangesFollowTheSecurityMode)
{
    struct
    {
        int eOldMode;
        int eNewMode;
        int eState;
        int eStateAfter;
        int eModeAfter;
        bool bAnswer;
    } const cases[] = {
        {SecurityModeEnum::FULL_SECURITY, SecurityModeEnum::CUSTOMER_SPEED_MODE, CmdLaneState::NO_ACTIVE_ITEMS,
         CmdLaneState::SPEED_MODE, SecurityModeEnum::CUSTOMER_SPEED_MODE, false},
        {SecurityModeEnum::CASHIER_SPEED_MODE, SecurityModeEnum::FULL_SECURITY, CmdLaneState::SPEED_MODE,
         CmdLaneState::SA_MODE, SecurityModeEnum::FULL_SECURITY, true},
        // Unknown: full security and the lane's state kept.
        {SecurityModeEnum::FULL_SECURITY, 99, CmdLaneState::NO_ACTIVE_ITEMS, CmdLaneState::NO_ACTIVE_ITEMS,
         SecurityModeEnum::FULL_SECURITY, false},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.eNewMode);
        MakeLane(c.eState, c.eOldMode);
        // Changed after the lane is built, so Lane().SecurityMode still holds the old mode when
        // the command makes the handler look at the configured one.
        m_lane->m_nConfiguredMode = c.eNewMode;
        // False for the three rows, even though the lane has acted on the change; the effect has
        // to be read from the state and mode.
        EXPECT_FALSE(Command("CONFIG_CHANGED_MSG"));
        EXPECT_EQ(c.eStateAfter, m_lane->Lane().State.Value());
        EXPECT_EQ(c.eModeAfter, m_lane->Lane().SecurityMode.Value());
        EXPECT_EQ(c.bAnswer ? 1u : 0u, ModeAnswers().size());
        if (c.eNewMode == 99)
            EXPECT_EQ(1, static_cast<int>(CaptureCount("IH: Invalid Security Mode !! Force Default Full Security")));
        m_lane.reset();
        m_source.Clear();
    }
}

// The packet is reported as handled in both halves, so the difference shows in the flag, the
// force-validate calls and the trace. At LANE_STARTUP the event is ignored and leaves
// PowerFailedEvent unset.
TEST_F(FullLaneCommandTest, APowerFailureEntersForceValidateWithRecoveryExceptAtStartUp)
{
    MakeLane(CmdLaneState::NO_ACTIVE_ITEMS);
    EXPECT_TRUE(Packet(ItemHandlerDeviceBase::POWER_STATUS_MSG));
    EXPECT_TRUE(m_lane->Lane().PowerFailedEvent);
    EXPECT_EQ(std::vector<bool>{true}, m_lane->m_forceValidate);
    m_lane.reset();

    MakeLane(CmdLaneState::LANE_STARTUP);
    EXPECT_TRUE(Packet(ItemHandlerDeviceBase::POWER_STATUS_MSG));
    EXPECT_FALSE(m_lane->Lane().PowerFailedEvent);
    EXPECT_TRUE(m_lane->m_forceValidate.empty());
    EXPECT_EQ(1, static_cast<int>(CaptureCount("Not in proper state to handle power event, ignoring!")));
}

// First checks what shutting down does, then that the lane no longer reacts. Both parts need the
// same lane, because the refusal depends on the shut-down packet it has already received.
TEST_F(FullLaneCommandTest, AfterTheShutDownPacketEveryCommandAndBoardPacketIsRefused)
{
    MakeLane(CmdLaneState::NO_ACTIVE_ITEMS);
    EXPECT_TRUE(Packet(EventPacket::PREPARE_FOR_SHUTDOWN_PACKET_ID));
    EXPECT_EQ(std::vector<bool>{true}, m_lane->m_forceValidate);
    // back() on an empty vector is undefined, so an empty list is turned into "" and fails as an
    // ordinary mismatch.
    EXPECT_EQ("1-1-0", Belts().empty() ? "" : Belts().back());
    EXPECT_EQ(std::vector<std::string>{"ProximitySensor/:StopSensor"}, m_lane->m_deviceCommands);

    // Recorded, not compared with a named state: the point is that the refused commands leave it
    // as it was.
    const int eStateAfterShutDown = m_lane->Lane().State.Value();
    m_source.Clear();
    for (const char* szCommand : {"START_TENDER_MODE", "START_SA_MODE", "STOP_SA_MODE", "TRANSACTION_STARTED_MSG",
                                  "CONFIG_CHANGED_MSG", "ASSISTANT_CARD_SCANNED_MSG"})
    {
        SCOPED_TRACE(szCommand);
        EXPECT_FALSE(Command(szCommand));
    }
    // A scan needs its own check, since it carries data and could add an item; the count must stay
    // at 0.
    EXPECT_FALSE(Command(ItemHandlerDeviceBase::ITEM_SCANNED_MSG,
                         "<PurchaseRequest><RequestID>A</RequestID></PurchaseRequest>"));
    EXPECT_EQ(0, m_lane->Lane().NumItems);
    EXPECT_FALSE(Board("aF1000000"));
    EXPECT_EQ(eStateAfterShutDown, m_lane->Lane().State.Value());
    // Refusal after shut-down is silent. A mode request turned down by lane state gets a "false"
    // answer, whereas here nothing is sent at all.
    EXPECT_TRUE(ModeAnswers().empty());
    EXPECT_TRUE(Belts().empty());
}

TEST_F(FullLaneCommandTest, TheBaggingAreaSensorIsAnOnlineEnabledSubDevice)
{
    MakeLane(CmdLaneState::NO_ACTIVE_ITEMS);
    // With the port offline, the handler itself reports offline while the sensor still reports
    // online, which shows that the sensor's answer does not follow the port.
    m_lane->m_bPortOffline = true;
    EXPECT_TRUE(m_lane->GetDeviceOnline("BaggingAreaSensor", "BaggingAreaSensor"));
    EXPECT_FALSE(m_lane->GetDeviceOnline("ItemHandler", "ItemHandler"));
    EXPECT_TRUE(m_lane->GetDeviceEnabled("BaggingAreaSensor", "BaggingAreaSensor"));
    EXPECT_FALSE(m_lane->SimpleDevice("BaggingAreaSensor", "BaggingAreaSensor"));
    ParameterList list;
    m_lane->GetDeviceList(list);
    // Must be fatal, because the lines below read element 0.
    ASSERT_GE(list.size(), 1u);
    EXPECT_STREQ("BaggingAreaSensor", list.ItemData(0)->ElementName.c_str());
    EXPECT_STREQ("BaggingAreaSensor", list.ItemData(0)->strValue.c_str());

    // The port is put back online before the status requests, so the missing frame in the second
    // one can be put down to the start-up state and not to the port.
    m_lane->m_bPortOffline = false;
    EXPECT_TRUE(m_lane->SendStatusRequestCommand("BaggingAreaSensor", "BaggingAreaSensor", ""));
    EXPECT_TRUE(BoardFrameSent("A2"));
    m_source.Clear();
    m_lane->Lane().State = CmdLaneState::LANE_STARTUP;
    // Still returns true at start-up although no "A2" frame goes to the board, so a caller cannot
    // tell from the result whether the board was asked.
    EXPECT_TRUE(m_lane->SendStatusRequestCommand("BaggingAreaSensor", "BaggingAreaSensor", ""));
    EXPECT_FALSE(BoardFrameSent("A2"));
}
} // namespace
