// The full lane as a whole: the commands of the controlling application, its generic packets
// and its bagging-area sensor's device queries; start-up, the idle lane, belt clearing and
// item retrieval; and the lane modes (idle, force-validate, recovery).
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "FullLaneItemHandler.h"
#include "FullLaneTimers.h"
#include "ItemHandlerLogDataType.h"
#include "Items/ItemHandlerFixture.h"
#include "ItemHandlerLogDataType.h"
#include "ParameterList.h"
#include "TimerEventPacket.h"

namespace
{
using CmdLaneState = FullLaneItemHandlerStateEnum;
using CmdLaneAction = FullLaneItemHandlerActionEnum;

// The overrides come in two kinds. Most note the call and then pass it on to the real handler, so
// the lane behaves as it would without them. The listener name, the security mode and the port
// state are answered from fields that the tests set, and the real handler is not asked.
class CommandLane : public FullLaneItemHandler
{
public:
    using FullLaneItemHandler::FullLaneItemHandler;

    void ItemSecurity(ItemMotionBaseStr* Item) override
    {
        // The event is noted before the handler runs, because the handler may change CurrentEvent
        // while it works.
        m_securityEvents.push_back(static_cast<int>(ItemList.CurrentEvent.Motion));
        FullLaneItemHandler::ItemSecurity(Item);
    }
    void InitForceValidateModeImpl(bool recover, const char* szFile, long lLine) override
    {
        m_forceValidate.push_back(recover);
        FullLaneItemHandler::InitForceValidateModeImpl(recover, szFile, lLine);
    }
    bool SendDeviceDataCommand(const zelkString& DeviceClass, const zelkString& DeviceName, const zelkString& Command) override
    {
        // Written as class/name:command. A command to a whole class has an empty name, as in
        // "ProximitySensor/:StopSensor".
        m_deviceCommands.push_back(std::string(DeviceClass.c_str()) + "/" + DeviceName.c_str() + ":" + Command.c_str());
        return FullLaneItemHandler::SendDeviceDataCommand(DeviceClass, DeviceName, Command);
    }
    // An empty name means that nobody listens yet, which keeps the lane in start-up. The arguments
    // are ignored, so every query gets the same answer.
    zelkString GetSourceProxyName(const char*, const char*) override { return m_strListener.c_str(); }
    void Simulate_SecurityModule_Response(int nResponse) override
    {
        // Notes the lane action pending at the moment of the simulated response, before the
        // handler reacts to it. This lets a test prove the order of two steps and not just that
        // both happened.
        m_simulatedWithAction.push_back(ItemList.NewAction.Value());
        FullLaneItemHandler::Simulate_SecurityModule_Response(nResponse);
    }
    // The number is turned into a mode without a check, so a test can configure a value that no
    // mode has.
    SecurityModeEnum GetSecurityMode() override { return SecurityModeEnum(m_nConfiguredMode); }
    bool GetHardwarePortOffline() override { return m_bPortOffline; }

    using FullLaneItemHandler::RetrieveItemEvent;
    void SendBAFMsg(bool BaggingAreaFull, bool RearBlocked, bool SafTFrontOpen, bool SafTRearOpen,
                    bool CustomerClearable) override
    {
        // Only the first flag is kept. The length of the list tells how many status messages went
        // out, and each entry whether that message reported the area as full.
        m_bafMessages.push_back(BaggingAreaFull);
        FullLaneItemHandler::SendBAFMsg(BaggingAreaFull, RearBlocked, SafTFrontOpen, SafTRearOpen, CustomerClearable);
    }
    void StartThrowThruReject() override
    {
        ++m_nThrowThruRejects;
        FullLaneItemHandler::StartThrowThruReject();
    }
    void SetStopFrontBeltWithRear(bool bStop) { m_StopFrontBeltWithRear = bStop; }
    void SetStartupBeltsRunning(bool bRunning) { m_bStartupBeltsRunning = bRunning; }
    bool StartupBeltsRunning() const { return m_bStartupBeltsRunning; }
    void SetLastReadyNextIgnored(bool bIgnored) { m_LastReadyNextIgnored = bIgnored; }
    ItemMotionStr* Lead() { return LeadItem(); }
    ItemControlStr& Lane() { return ItemList; }
    // Points straight into the lane's record buffer, whether or not the record is in use. The
    // index must be below ITEM_BUFFER_SIZE.
    ItemMotionStr* Bucket(int n) { return &ItemBuffer[n]; }
    // Marks the conveyor as connected and names the thread its belt frames go to, which Belts()
    // relies on. It has to be called for each new lane.
    void ConveyorOnline()
    {
        m_bConveyorOnline = true;
        m_sConveyorSecurityModuleThread = "ConveyorSecurityModuleThread";
    }

    std::vector<int> m_securityEvents;
    // One entry per entry into force-validate mode, holding its recover flag. An empty list means
    // that the mode was not entered.
    std::vector<bool> m_forceValidate;
    std::vector<std::string> m_deviceCommands;
    std::vector<int> m_simulatedWithAction;
    std::vector<bool> m_bafMessages;
    std::string m_strListener;
    int m_nThrowThruRejects = 0;
    int m_nConfiguredMode = SecurityModeEnum::FULL_SECURITY;
    bool m_bPortOffline = false;
};

// One mode answer to the application.
struct ModeAnswer
{
    std::string strResponse;
    std::string strAck;
    std::string strReason;
    std::string strMode;
};

class FullLaneLaneTest : public ItemHandlerTesting::ItemHandlerTest
{
protected:
    void SetUp() override
    {
        // emplace() leaves a value alone that the base SetUp() has already stored and only fills
        // in missing names. A test changes a value by plain assignment, and must do so before
        // MakeLane(), which serves the configuration.
        ItemHandlerTest::SetUp();
        for (const char* szOption : {"TurnOnYellowSecurityLightWhenSkippingSecurityOnItem", "AllowZeroWgtForNewItem",
                                     "TreatNewItemsAsLong"})
            m_options.emplace(szOption, "false");
        for (const char* szOption : {"ToleranceForZeroWeight", "ToleranceForWeightRequiredItems",
                                     "EASDeactivatorTimerLength", "NewItemZeroWgtTolerance",
                                     "EstablishedNonZeroOverrideItemValidationTime"})
            m_options.emplace(szOption, "0");
    }

    // Brings a new lane to a given state without playing the way there: configuration, device,
    // item structure, conveyor and the board's connect notice come first, and the wanted state
    // goes on top.
    void MakeLane(int eState, int eSecurityMode = SecurityModeEnum::FULL_SECURITY)
    {
        ServeConfigs();
        // A fatal failure inside ServeConfigs() only ends that function. This check stops the
        // set-up here instead of building a lane on an incomplete configuration.
        ASSERT_FALSE(HasFatalFailure());
        m_lane.reset(new CommandLane(&m_source, "Tests", "FullIH"));
        m_lane->InitializeDevice("PortDevices");
        m_lane->InitItemStructure(SecurityModeEnum(SecurityModeEnum::FULL_SECURITY));
        m_lane->ConveyorOnline();
        std::unique_ptr<DevicePacket> pNotice(
            ThesselFactory::GetThesselFactory()->GetNewDevicePacket(EventPacket::DEVICE_CONNECTED_PACKET_ID, "SecMod"));
        m_lane->ProcessDeviceData(pNotice.get());
        // State, mode and action are written after the connect notice, so that they replace
        // whatever the lane made of it.
        m_lane->Lane().State = eState;
        m_lane->Lane().SecurityMode = eSecurityMode;
        m_lane->Lane().Action = CmdLaneAction::NO_LANE_ACTION;
        // Packets and traces of the set-up are dropped, so counts in a test start at zero with
        // each MakeLane().
        m_source.Clear();
        CaptureRecord::Get().Clear();
    }

    void TearDown() override
    {
        // The lane goes first because it holds a pointer to m_source and may still send through it
        // while it is destroyed. Clearing afterwards also removes such late packets. Tests that
        // make several lanes repeat the same two steps in this order.
        m_lane.reset();
        m_source.Clear();
        ItemHandlerTest::TearDown();
    }

    // The handler's own answer to one item-handler command.
    bool Command(const char* szCommand, const std::string& strXml = "")
    {
        std::unique_ptr<DeviceControlPacket> pPacket(HostLinkTesting::Control(
            DeviceControlPacket::DEVICE_SEND_DATA_PACKET_ID, "ItemHandler", "ItemHandler", szCommand, "App"));
        if (!strXml.empty())
            pPacket->SetData(strXml.c_str());
        return m_lane->ProcessItemHandlerCommand(pPacket.get());
    }

    bool Packet(const char* szId)
    {
        std::unique_ptr<EventPacket> pPacket(ThesselFactory::GetThesselFactory()->GetNewEventPacket(szId, "App"));
        return m_lane->ProcessGenericPacket(pPacket.get());
    }

    // Wraps the text as a record of the security board. The length is stored in one byte and the
    // text is copied without a check, so strData has to fit into DeviceData.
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

    // Delivers the expiry whether or not the lane has set that timer. A test can therefore reach a
    // step directly, but has to check separately that the timer was set.
    void Expire(unsigned int nId)
    {
        std::unique_ptr<TimerEventPacket> pExpiry(ThesselFactory::GetThesselFactory()->GetNewTimerEventPacket(
            TimerEventPacket::TIMER_TRIGGERED_PACKET_ID, "Timers"));
        pExpiry->SetTimerId(nId);
        m_lane->ProcessTimerData(pExpiry.get());
    }

    // Counts the sent commands whose name begins with szCommand, since the last packets were
    // cleared.
    int Sent(const char* szCommand) const
    {
        int nCount = 0;
        for (const std::string& strLine : m_source.ControlLines())
            if (strLine.find(std::string("cmd=") + szCommand) != std::string::npos)
                ++nCount;
        return nCount;
    }

    // Goes through ProcessControlData(), not through Command(), and needs a lane without items.
    // The scan changes the lane state, so callers that need a certain state write it again
    // afterwards. The packets of the scan are cleared, but not the device commands the lane has
    // noted.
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

    // Collects the sent control packets whose command contains "_RESPONSE", in the order of
    // sending. A caller can thus check both the content and that there was just one answer.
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
        // In a frame 0 leaves a belt as it is, 1 stops it and 2 starts it: "1-2-0" stops the front
        // belt, starts the rear one and does not touch the bag belt.
        return m_source.BeltFrames();
    }

    // Option 0 stops a timer and has no length to compare; for option 1 the length must match
    // exactly. One matching call is enough, even if the same timer was set or stopped again later.
    bool TimerCalled(int nOption, unsigned int nId, unsigned long nLength = 0) const
    {
        for (const ItemHandlerTesting::TimerCall& call : m_source.m_timers)
            if (call.nOption == nOption && call.nId == nId && (nOption == 0 || call.nLength == nLength))
                return true;
        return false;
    }

    bool BoardFrameSent(const std::string& strFrame) const
    {
        for (const std::string& strSent : m_source.BoardFrames())
            if (strSent == strFrame)
                return true;
        return false;
    }

    std::unique_ptr<CommandLane> m_lane;
};

// One row is a request and the complete reaction to it: the answer, the state, the belts and the
// end-of-order timer. A refused request has empty belts and no timer, so the row also proves that
// the lane was left alone.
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
    int eReturnStateAfter; // -1: not checked
    std::vector<std::string> belts;
    bool bEndOrderTimer;
};

TEST_F(FullLaneLaneTest, ModeRequestsAreAnsweredByTheLaneState)
{
    const int kFull = SecurityModeEnum::FULL_SECURITY;
    const int kCustomerSpeed = SecurityModeEnum::CUSTOMER_SPEED_MODE;
    const int kCashierSpeed = SecurityModeEnum::CASHIER_SPEED_MODE;
    // Accepted requests carry reason 0 and the new mode, refused ones reason 3 and the mode the
    // lane is in. Under full security tendering stops the front belt, in speed mode both belts
    // run. Tendering from supervisor mode is allowed only in speed mode, and from pre-scan the
    // lane remembers SPEED_MODE as its return state, not PRE_SCAN.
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
            // The scan has moved the lane on, so the state of the row is written again. The
            // refusal then comes from the active item and not from another state.
            m_lane->Lane().State = c.eState;
        }
        EXPECT_TRUE(Command(c.szCommand));
        const std::vector<ModeAnswer> answers = ModeAnswers();
        ASSERT_EQ(1u, answers.size());
        EXPECT_EQ(c.answer.strResponse, answers[0].strResponse);
        EXPECT_EQ(c.answer.strAck, answers[0].strAck);
        EXPECT_EQ(c.answer.strReason, answers[0].strReason);
        EXPECT_EQ(c.answer.strMode, answers[0].strMode);
        EXPECT_EQ(c.eStateAfter, m_lane->Lane().State.Value());
        if (c.eReturnStateAfter >= 0)
        {
            EXPECT_EQ(c.eReturnStateAfter, m_lane->Lane().ReturnState.Value());
        }
        EXPECT_EQ(c.belts, Belts());
        // Compares in both directions: the eight-second timer must be set where tendering was
        // accepted and must be missing in the other rows.
        EXPECT_EQ(c.bEndOrderTimer, TimerCalled(1, FullLaneTimers::END_ORDER_TIMER, 8000));
        m_lane.reset();
        m_source.Clear();
    }
}

TEST_F(FullLaneLaneTest, TenderingWithTheBaggingSensorBlockedAsksForTheNextItemAndLeavingItSetsTheSensorTimer)
{
    MakeLane(CmdLaneState::NO_ACTIVE_ITEMS);
    // Written directly, as if the sensor had been blocked before the payment began. Tendering then
    // stops the sensor timer, so that it cannot report a full area while the shopper pays.
    m_lane->Lane().BafSensorBlocked = true;
    EXPECT_TRUE(Command("START_TENDER_MODE"));
    EXPECT_TRUE(TimerCalled(0, FullLaneTimers::BAG_AREA_SENSOR_TIMER));
    EXPECT_EQ(1, static_cast<int>(CaptureCount("IH: Ready Next Item Requested")));
    bool bReadySent = false;
    for (const std::string& strLine : m_source.ControlLines())
        bReadySent = bReadySent || strLine.find("cmd=READY_NEXT_ITEM_MSG") != std::string::npos;
    EXPECT_TRUE(bReadySent);

    // From here the lists hold only what leaving tendering sends, which keeps the belt command of
    // the start out of the comparison.
    m_source.Clear();
    EXPECT_FALSE(Command("STOP_TENDER_MODE")); // the base answered; the lane only cleans up
    EXPECT_EQ((std::vector<std::string>{"1-1-0"}), Belts());
    EXPECT_TRUE(TimerCalled(0, FullLaneTimers::END_ORDER_TIMER));
    // The sensor is still marked as blocked, so its timer is set again, this time for one second
    // and not for the three seconds the idle lane uses.
    EXPECT_TRUE(TimerCalled(1, FullLaneTimers::BAG_AREA_SENSOR_TIMER, 1000));
    EXPECT_EQ(CmdLaneState::NO_ACTIVE_ITEMS, m_lane->Lane().State.Value());
}

TEST_F(FullLaneLaneTest, LeavingSupervisorModeAfterAThrowThroughConfusesTheLaneOnlyWithTheFrontArchBlocked)
{
    for (const bool bRearBlocked : {false, true})
    {
        SCOPED_TRACE(bRearBlocked ? "rear arch blocked too" : "front arch only");
        MakeLane(CmdLaneState::SA_MODE);
        // This is the state STOP_SA_MODE would normally go back to. Both cases end elsewhere,
        // because the lane first looks at the arches.
        m_lane->Lane().ReturnState = CmdLaneState::NO_ACTIVE_ITEMS;
        // No item is active here, so a record from the buffer can serve as the throw-through
        // without clashing with one in use. It is dropped in both cases.
        FullLaneItemHandler::ItemMotionStr* pThru = m_lane->Bucket(5);
        pThru->RequestID = "T";
        m_lane->Lane().ThrowThru = pThru;
        m_lane->Lane().FrontArchBlocked = true;
        m_lane->Lane().RearArchBlocked = bRearBlocked;
        EXPECT_TRUE(Command("STOP_SA_MODE"));
        EXPECT_EQ(nullptr, m_lane->Lane().ThrowThru);
        if (bRearBlocked) // the idle lane finds the rear arch blocked
            EXPECT_EQ(CmdLaneState::NO_ITEM_BAF, m_lane->Lane().State.Value());
        else
        {
            EXPECT_EQ(CmdLaneState::CONFUSED, m_lane->Lane().State.Value());
            EXPECT_EQ(CmdLaneAction::WAIT_FOR_SHOPPER_ASSIST_SCAN, m_lane->Lane().Action.Value());
        }
        m_lane.reset();
        m_source.Clear();
    }
}

TEST_F(FullLaneLaneTest, AnAssistantScanRunsItemSecurityOnlyWhereTheLaneWaitsForOne)
{
    // The two answers are separate: in RETRIEVE_ITEM the lane handles the scan itself but does not
    // pass it to item security, while in TENDERING it does not handle it at all.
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
        EXPECT_EQ(c.bSecurity ? std::vector<int>{FullLaneMotionEventEnum::ASSISTANT_SCAN} : std::vector<int>{},
                  m_lane->m_securityEvents);
        m_lane.reset();
        m_source.Clear();
    }
}

TEST_F(FullLaneLaneTest, ATransactionStartWithANegativeTotalReZeroesTheScale)
{
    for (const int nTotal : {-40, 0})
    {
        SCOPED_TRACE(nTotal);
        MakeLane(CmdLaneState::NO_ACTIVE_ITEMS);
        m_lane->Lane().TotalWeight = nTotal;
        Command("TRANSACTION_STARTED_MSG");
        // The braces build a string of two characters, 'S' and the scale command. With parentheses
        // the same arguments would mean a number of repeated characters. The frame is expected for
        // -40 and must be missing for 0.
        EXPECT_EQ(nTotal < 0, BoardFrameSent(std::string{'S', ItemHandlerDeviceBase::SEC_SCALE_REZERO_SCALE}));
        m_lane.reset();
        m_source.Clear();
    }
    // The end of the transaction forgets the validated items, so the next order starts without
    // them.
    MakeLane(CmdLaneState::NO_ACTIVE_ITEMS);
    m_lane->Lane().ValidatedItemsInTheOrder = true;
    Command("TRANSACTION_COMPLETED_MSG");
    EXPECT_FALSE(m_lane->Lane().ValidatedItemsInTheOrder);
}

TEST_F(FullLaneLaneTest, ConfigurationChangesFollowTheSecurityMode)
{
    // Going to a speed mode moves the idle lane to SPEED_MODE without an answer. Going back to
    // full security ends in supervisor mode, and only this change sends the application a mode
    // answer.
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
        // Changed after MakeLane(), so the lane still works in its old mode and learns of the new
        // one through the command alone.
        m_lane->m_nConfiguredMode = c.eNewMode;
        EXPECT_FALSE(Command("CONFIG_CHANGED_MSG"));
        EXPECT_EQ(c.eStateAfter, m_lane->Lane().State.Value());
        EXPECT_EQ(c.eModeAfter, m_lane->Lane().SecurityMode.Value());
        EXPECT_EQ(c.bAnswer ? 1u : 0u, ModeAnswers().size());
        if (c.eNewMode == 99)
        {
            EXPECT_EQ(1, static_cast<int>(CaptureCount("IH: Invalid Security Mode !! Force Default Full Security")));
        }
        m_lane.reset();
        m_source.Clear();
    }
}

TEST_F(FullLaneLaneTest, APowerFailureEntersForceValidateWithRecoveryExceptAtStartUp)
{
    MakeLane(CmdLaneState::NO_ACTIVE_ITEMS);
    EXPECT_TRUE(Packet(ItemHandlerDeviceBase::POWER_STATUS_MSG));
    EXPECT_TRUE(m_lane->Lane().PowerFailedEvent);
    EXPECT_EQ(std::vector<bool>{true}, m_lane->m_forceValidate);
    m_lane.reset();

    // During start-up the packet still counts as handled, but it sets no flag and does not enter
    // force-validate mode, so start-up goes on undisturbed.
    MakeLane(CmdLaneState::LANE_STARTUP);
    EXPECT_TRUE(Packet(ItemHandlerDeviceBase::POWER_STATUS_MSG));
    EXPECT_FALSE(m_lane->Lane().PowerFailedEvent);
    EXPECT_TRUE(m_lane->m_forceValidate.empty());
    EXPECT_EQ(1, static_cast<int>(CaptureCount("Not in proper state to handle power event, ignoring!")));
}

TEST_F(FullLaneLaneTest, AfterTheShutDownPacketEveryCommandAndBoardPacketIsRefused)
{
    MakeLane(CmdLaneState::NO_ACTIVE_ITEMS);
    // Shut-down puts the items into force-validate with recovery, stops both belts and stops the
    // proximity sensor. After that the lane must not react to commands any more.
    EXPECT_TRUE(Packet(EventPacket::PREPARE_FOR_SHUTDOWN_PACKET_ID));
    EXPECT_EQ(std::vector<bool>{true}, m_lane->m_forceValidate);
    EXPECT_FALSE(Belts().empty());
    // The expectation before this one does not end the test, so the list may still be empty here
    // and front() must not be called on it.
    EXPECT_EQ("1-1-0", Belts().empty() ? "" : Belts().front());
    EXPECT_EQ(std::vector<std::string>{"ProximitySensor/:StopSensor"}, m_lane->m_deviceCommands);

    // The shut-down has itself changed the state, so the comparison is with the state after it:
    // the refused commands and the board packet must leave that one as it is.
    const int eStateAfterShutDown = m_lane->Lane().State.Value();
    m_source.Clear();
    for (const char* szCommand : {"START_TENDER_MODE", "START_SA_MODE", "STOP_SA_MODE", "TRANSACTION_STARTED_MSG",
                                  "CONFIG_CHANGED_MSG", "ASSISTANT_CARD_SCANNED_MSG"})
    {
        SCOPED_TRACE(szCommand);
        EXPECT_FALSE(Command(szCommand));
    }
    EXPECT_FALSE(Command(ItemHandlerDeviceBase::ITEM_SCANNED_MSG,
                         "<PurchaseRequest><RequestID>A</RequestID></PurchaseRequest>"));
    EXPECT_EQ(0, m_lane->Lane().NumItems);
    EXPECT_FALSE(Board("aF1000000"));
    EXPECT_EQ(eStateAfterShutDown, m_lane->Lane().State.Value());
    EXPECT_TRUE(ModeAnswers().empty());
    EXPECT_TRUE(Belts().empty());
}

TEST_F(FullLaneLaneTest, TheBaggingAreaSensorIsAnOnlineEnabledSubDevice)
{
    MakeLane(CmdLaneState::NO_ACTIVE_ITEMS);
    // With the port reported as offline, the item handler goes offline but its bagging-area sensor
    // does not. The sensor's online answer does not depend on the port.
    m_lane->m_bPortOffline = true;
    EXPECT_TRUE(m_lane->GetDeviceOnline("BaggingAreaSensor", "BaggingAreaSensor"));
    EXPECT_FALSE(m_lane->GetDeviceOnline("ItemHandler", "ItemHandler"));
    EXPECT_TRUE(m_lane->GetDeviceEnabled("BaggingAreaSensor", "BaggingAreaSensor"));
    EXPECT_FALSE(m_lane->SimpleDevice("BaggingAreaSensor", "BaggingAreaSensor"));
    ParameterList list;
    m_lane->GetDeviceList(list);
    // Ends the test if the list is empty, because the lines below read entry 0. The sensor must be
    // the first entry, with the same text as name and as value.
    ASSERT_GE(list.size(), 1u);
    EXPECT_STREQ("BaggingAreaSensor", list.ItemData(0)->ElementName.c_str());
    EXPECT_STREQ("BaggingAreaSensor", list.ItemData(0)->strValue.c_str());

    m_lane->m_bPortOffline = false;
    EXPECT_TRUE(m_lane->SendStatusRequestCommand("BaggingAreaSensor", "BaggingAreaSensor", ""));
    EXPECT_TRUE(BoardFrameSent("A2"));
    m_source.Clear();
    // The status request also returns true during start-up, but no frame goes to the board. The
    // return value alone therefore does not show whether the sensor was asked.
    m_lane->Lane().State = CmdLaneState::LANE_STARTUP;
    EXPECT_TRUE(m_lane->SendStatusRequestCommand("BaggingAreaSensor", "BaggingAreaSensor", ""));
    EXPECT_FALSE(BoardFrameSent("A2"));
}

TEST_F(FullLaneLaneTest, StartUpWaitsForABaggingAreaListenerEveryHalfSecond)
{
    MakeLane(CmdLaneState::LANE_STARTUP);
    // Two rounds show that the wait repeats. The packets are cleared at the end of each, so the
    // second needs a newly set timer and cannot pass on the call of the first.
    for (int n = 0; n < 2; ++n)
    {
        Expire(FullLaneTimers::WAIT_FOR_CONTROL_LISTENING_TIMER);
        EXPECT_TRUE(TimerCalled(1, FullLaneTimers::WAIT_FOR_CONTROL_LISTENING_TIMER, 500));
        EXPECT_EQ(CmdLaneAction::NO_LANE_ACTION, m_lane->Lane().NewAction.Value());
        EXPECT_EQ(CmdLaneState::LANE_STARTUP, m_lane->Lane().State.Value());
        EXPECT_EQ(0, static_cast<int>(CaptureCount("EXIT_LANE_STARTUP")));
        m_source.Clear();
    }
    // From here a listener is found. The next expiry does not set the timer again, and start-up
    // goes on through the check of the arches to its exit.
    m_lane->m_strListener = "AppIH";
    Expire(FullLaneTimers::WAIT_FOR_CONTROL_LISTENING_TIMER);
    EXPECT_FALSE(TimerCalled(1, FullLaneTimers::WAIT_FOR_CONTROL_LISTENING_TIMER, 500));
    EXPECT_EQ(1, static_cast<int>(CaptureCount("IH: BaggingAreaSensor is listening!! Transition to NO_ACTIVE_ITEMS")));
    // At least one trace is asked for, not exactly one, as the same text may be written more than
    // once on the way out of start-up.
    EXPECT_LE(1, static_cast<int>(CaptureCount("LANE_STARTUP_ARCHES")));
    EXPECT_LE(1, static_cast<int>(CaptureCount("EXIT_LANE_STARTUP")));
}

TEST_F(FullLaneLaneTest, StartUpWithoutTheBoardExitsBeforeTheSimulatedZeroWeight)
{
    for (const char* szAvailable : {"false", "true"})
    {
        SCOPED_TRACE(szAvailable);
        // Must be set before MakeLane(), which serves the configuration to the new lane.
        m_options["SecurityModuleAvailable"] = szAvailable;
        MakeLane(CmdLaneState::LANE_STARTUP);
        Expire(FullLaneTimers::LANE_SM_STARTUP_TIMER);
        if (std::string(szAvailable) == "false")
            EXPECT_EQ(std::vector<int>{CmdLaneAction::EXIT_LANE_STARTUP}, m_lane->m_simulatedWithAction);
        else
        {
            EXPECT_TRUE(m_lane->m_simulatedWithAction.empty());
            EXPECT_LE(1, static_cast<int>(CaptureCount("ERROR_LANE_STARTUP")));
        }
        m_lane.reset();
        m_source.Clear();
    }
}

TEST_F(FullLaneLaneTest, TheIdleLaneStopsLeftoverSpeedModeBeltsOnlyForAnEmptyCustomerSpeedLane)
{
    // The second and third rows differ from the first in one condition each, the mode and the
    // active item. Each condition is thus shown to keep the belts untouched by itself.
    struct
    {
        int eMode;
        bool bItem;
        std::vector<std::string> belts;
    } const cases[] = {{SecurityModeEnum::CUSTOMER_SPEED_MODE, false, {"1-0-0", "0-1-0"}},
                       {SecurityModeEnum::CASHIER_SPEED_MODE, false, {}},
                       {SecurityModeEnum::CUSTOMER_SPEED_MODE, true, {}}};
    for (const auto& c : cases)
    {
        SCOPED_TRACE(testing::Message() << c.eMode << (c.bItem ? " with an item" : ""));
        MakeLane(CmdLaneState::NO_ACTIVE_ITEMS, c.eMode);
        if (c.bItem)
        {
            ActivateOneItem();
            m_lane->Lane().State = CmdLaneState::NO_ACTIVE_ITEMS;
        }
        // The two expiries are independent of each other: the first stops only the front belt and
        // the second only the rear one, hence two frames and not one "1-1-0".
        Expire(FullLaneTimers::SPEED_FRONT_BELT_TIMER);
        Expire(FullLaneTimers::SPEED_REAR_BELT_TIMER);
        EXPECT_EQ(c.belts, Belts());
        m_lane.reset();
        m_source.Clear();
    }
}

TEST_F(FullLaneLaneTest, AnObjectOnTheIdleBaggingAreaBecomesFullOnlyAfterThreeSeconds)
{
    MakeLane(CmdLaneState::NO_ACTIVE_ITEMS);
    Board("b1");
    EXPECT_TRUE(TimerCalled(1, FullLaneTimers::BAG_AREA_SENSOR_TIMER, 3000));
    // The object goes away before the three seconds are over: the timer is stopped, the state
    // stays and no message is sent. An object that only passes the sensor causes no dialog.
    Board("b0");
    EXPECT_TRUE(TimerCalled(0, FullLaneTimers::BAG_AREA_SENSOR_TIMER));
    EXPECT_EQ(CmdLaneState::NO_ACTIVE_ITEMS, m_lane->Lane().State.Value());
    EXPECT_TRUE(m_source.ControlLines().empty());

    m_source.Clear();
    Board("b1");
    // This time the sensor stays blocked until the timer expires. Only now does the lane mark the
    // area as full and leave the idle state.
    Expire(FullLaneTimers::BAG_AREA_SENSOR_TIMER);
    EXPECT_TRUE(m_lane->Lane().BafSensorBaf);
    EXPECT_EQ(CmdLaneState::NO_ITEM_BAF, m_lane->Lane().State.Value());
    EXPECT_EQ(1, static_cast<int>(CaptureCount("Bag Area Blocked!! - Start BAF Dialog")));
}

TEST_F(FullLaneLaneTest, ARearBreakOnTheIdleLaneStartsTheNoItemBaggingAreaFullSequenceUnderFullSecurityOnly)
{
    MakeLane(CmdLaneState::NO_ACTIVE_ITEMS);
    Board("aR1000000");
    EXPECT_EQ(CmdLaneState::NO_ITEM_BAF, m_lane->Lane().State.Value());
    // The two-second timer gives the object time to clear the rear arch before the lane goes on
    // with the sequence.
    EXPECT_TRUE(TimerCalled(1, FullLaneTimers::BAF_TIMER, 2000));
    m_lane.reset();
    m_source.Clear();

    MakeLane(CmdLaneState::NO_ACTIVE_ITEMS, SecurityModeEnum::CUSTOMER_SPEED_MODE);
    Board("aR1000000");
    EXPECT_EQ(CmdLaneState::NO_ACTIVE_ITEMS, m_lane->Lane().State.Value());
    EXPECT_EQ(1, static_cast<int>(CaptureCount("IH: Received Rear Break while in SPEED mode - IGNORE !")));
}

TEST_F(FullLaneLaneTest, ClearingBeltsAsksToRemoveTheItemNineSecondsAfterTheBeltTimeOutThenEveryFive)
{
    MakeLane(CmdLaneState::CLEARING_BELTS);
    // The first expiry sends no message, it only starts the nine seconds. Each expiry of the
    // second timer then sends one message and sets itself again for five, so the requests come 9,
    // 14, 19 seconds after the belts' time-out.
    Expire(FullLaneTimers::CLEARING_BELTS_TIMER);
    EXPECT_TRUE(TimerCalled(1, FullLaneTimers::REMOVE_ITEM_BELT_TIMER, 9000));
    EXPECT_EQ(0, Sent("REMOVE_ITEM_BELT_MSG"));
    for (int n = 1; n <= 2; ++n)
    {
        m_source.Clear();
        Expire(FullLaneTimers::REMOVE_ITEM_BELT_TIMER);
        EXPECT_TRUE(TimerCalled(1, FullLaneTimers::REMOVE_ITEM_BELT_TIMER, 5000));
        EXPECT_EQ(1, Sent("REMOVE_ITEM_BELT_MSG"));
    }
}

TEST_F(FullLaneLaneTest, RetrievalFollowsTheArchesByDirection)
{
    MakeLane(CmdLaneState::RETRIEVE_ITEM);
    ActivateOneItem();
    m_lane->Lane().State = CmdLaneState::RETRIEVE_ITEM;
    // The lane's list holds base-class pointers; the position and handling fields used below need
    // the full lane's own record type. The cast gives null if the record is of another type, and
    // the test ends there.
    auto* pItem = dynamic_cast<FullLaneItemHandler::ItemMotionStr*>(m_lane->Lane().Item[0]);
    ASSERT_NE(nullptr, pItem);
    // Calls the retrieval step directly, without item security and motion control around it. Belt
    // frames and state changes seen below therefore come from that step itself.
    auto event = [&](int nEvent, int nData = 0) {
        m_lane->UpdateCurrentEvent(nEvent, nData, 0);
        m_lane->RetrieveItemEvent(pItem);
    };

    // Running back to the rear: a front break only traces.
    m_lane->Lane().NewAction = CmdLaneAction::RETRIEVE_ITEM_REAR;
    pItem->NewPosition = FullLaneItemHandler::BETWEEN_ARCHES;
    event(FullLaneMotionEventEnum::FRONT_BREAK);
    EXPECT_EQ(FullLaneItemHandler::BETWEEN_ARCHES, pItem->NewPosition);
    EXPECT_EQ(1, static_cast<int>(CaptureCount("IH:  RetriveRear - Mult Break Item entry retrieve mode - FB")));

    // A pass-around item leaving the rear arch while running to the front keeps being retrieved.
    m_lane->Lane().NewAction = CmdLaneAction::RETRIEVE_ITEM_FRONT;
    pItem->ItemHandlingType = FullLaneItemHandler::PASS_AROUND_HANDLING;
    event(FullLaneMotionEventEnum::REAR_UNBREAK);
    EXPECT_EQ(CmdLaneAction::RETRIEVE_ITEM_REAR_ON_FRONT, m_lane->Lane().NewAction.Value());
    EXPECT_EQ(CmdLaneState::RETRIEVE_ITEM, m_lane->Lane().State.Value());
    EXPECT_TRUE(Belts().empty());

    // A normal item back between the arches is stopped and weighed there.
    m_lane->Lane().NewAction = CmdLaneAction::RETRIEVE_ITEM_FRONT;
    pItem->ItemHandlingType = FullLaneItemHandler::NORMAL_HANDLING;
    event(FullLaneMotionEventEnum::REAR_UNBREAK);
    EXPECT_EQ(CmdLaneState::ITEM_IN_PROCESS, m_lane->Lane().State.Value());
    EXPECT_EQ(CmdLaneAction::STOP_FOR_VALIDATION, m_lane->Lane().NewAction.Value());
    EXPECT_EQ((std::vector<std::string>{"1-1-0"}), Belts());
    // Both rear-arch bits are cleared from the item's state. It has come back out of the arch, so
    // the earlier passage must no longer count when the item is run again.
    EXPECT_EQ(0, pItem->CurrentState & (FullLaneMotionEventEnum::REAR_BREAK | FullLaneMotionEventEnum::REAR_UNBREAK));

    // Too long: the retrieval fails and the shopper-entry dialogs close.
    m_lane->Lane().State = CmdLaneState::RETRIEVE_ITEM;
    m_lane->Lane().NewAction = CmdLaneAction::RETRIEVE_ITEM_FRONT;
    event(FullLaneMotionEventEnum::TIMEOUT, FullLaneTimers::RETRIEVE_ITEM_TIMER);
    EXPECT_EQ(CmdLaneAction::RETRIEVE_FAIL, m_lane->Lane().NewAction.Value());
    EXPECT_EQ(1, Sent("CANCEL_SHOPPER_ENTRY_DIALOGS_MSG"));
}

TEST_F(FullLaneLaneTest, TheIdleModeChecksTheSensorsItFinds)
{
    // The last row is the counterpart of the third: with the same two sensors blocked, a front
    // belt that is still to stop with the rear one keeps the idle mode from looking at them, so
    // there is no timer, no message and no full bagging area.
    struct
    {
        const char* szName;
        bool bBagSensor;
        bool bRearArch;
        bool bEarlierFull;
        bool bStopFrontWithRear;
        int eState;
        int eAction;
        std::vector<std::string> timers; // "set <id> <ms>"
        int nStatusMessages;
    } const cases[] = {
        {"nothing blocked", false, false, false, false, CmdLaneState::NO_ACTIVE_ITEMS, CmdLaneAction::NO_LANE_ACTION, {}, 0},
        {"bagging sensor only", true, false, false, false, CmdLaneState::NO_ACTIVE_ITEMS, CmdLaneAction::NO_LANE_ACTION,
         {"set 37 3000"}, 0},
        {"rear arch and bagging sensor", true, true, false, false, CmdLaneState::NO_ITEM_BAF,
         CmdLaneAction::WAIT_FOR_NO_ITEM_BAF_TIMEOUT, {"set 37 3000", "set 36 2000"}, 1},
        {"an earlier full bagging area now clear", false, false, true, false, CmdLaneState::NO_ACTIVE_ITEMS,
         CmdLaneAction::NO_LANE_ACTION, {}, 1},
        {"belts still running", true, true, false, true, CmdLaneState::NO_ACTIVE_ITEMS, CmdLaneAction::NO_LANE_ACTION, {}, 0},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.szName);
        // Started from a different state, so that NO_ACTIVE_ITEMS afterwards proves that
        // InitIdleMode() wrote it.
        MakeLane(CmdLaneState::ITEM_IN_PROCESS);
        m_lane->Lane().BafSensorBlocked = c.bBagSensor;
        m_lane->Lane().RearArchBlocked = c.bRearArch;
        m_lane->Lane().BafSensorBaf = c.bEarlierFull;
        m_lane->SetStopFrontBeltWithRear(c.bStopFrontWithRear);
        m_lane->InitIdleMode(true);
        EXPECT_EQ(c.eState, m_lane->Lane().State.Value());
        EXPECT_EQ(c.eAction, m_lane->Lane().NewAction.Value());
        std::vector<std::string> timers;
        // Stopped timers are left out, so the list holds only those started, in their order. The
        // three-second sensor timer must come before the two-second one of the rear arch.
        for (const ItemHandlerTesting::TimerCall& call : m_source.m_timers)
            if (call.nOption != 0)
                timers.push_back("set " + std::to_string(call.nId) + " " + std::to_string(call.nLength));
        EXPECT_EQ(c.timers, timers);
        EXPECT_EQ(c.nStatusMessages, static_cast<int>(m_lane->m_bafMessages.size()));
        if (c.bEarlierFull)
        {
            // The mark from earlier is removed and one message reports the area as no longer full.
            // Without it the application would go on showing a condition that has ended.
            EXPECT_FALSE(m_lane->Lane().BafSensorBaf);
            EXPECT_EQ(std::vector<bool>{false}, m_lane->m_bafMessages);
        }
        if (std::string(c.szName) == "nothing blocked")
        {
            EXPECT_EQ(0, static_cast<int>(CaptureCount("EnableScanner")));
        }
        m_lane.reset();
        m_source.Clear();
    }
}

TEST_F(FullLaneLaneTest, ForceValidateEndsOnlyWhenEveryItemIsSettled)
{
    // A load of up to about 300 counts as empty here, so the 200 in the cases below does not by
    // itself stop the lane from going on.
    m_options["ToleranceForWeightRequiredItems"] = "300";
    // The first item has no sale record: it stays, and so does the mode.
    MakeLane(CmdLaneState::NO_ACTIVE_ITEMS);
    ActivateOneItem();
    m_lane->Lane().State = CmdLaneState::FORCE_VALIDATE;
    m_lane->ProcessItemsInForceValidateMode();
    EXPECT_EQ(1, m_lane->Lane().NumItems);
    EXPECT_EQ(CmdLaneState::FORCE_VALIDATE, m_lane->Lane().State.Value());
    m_lane.reset();
    m_source.Clear();

    // Both rows have the same weight of 200, below the tolerance. Only the status differs: a
    // stable scale lets the lane return to supervisor mode and ask for the next item, while with
    // an unstable one the weight cannot be relied on and the belts are cleared first.
    struct
    {
        char cWeightStatus;
        int eReturn;
        int eState;
        int nReady;
        std::vector<std::string> belts;
    } const cases[] = {{'0', CmdLaneState::SA_MODE, CmdLaneState::SA_MODE, 1, {}},
                       {'1', CmdLaneState::SA_MODE, CmdLaneState::CLEARING_BELTS, 0, {"3-0-0"}}};
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.cWeightStatus);
        MakeLane(CmdLaneState::FORCE_VALIDATE);
        m_lane->Lane().RecoveryReturnState = c.eReturn;
        m_lane->Lane().WeightStatus = c.cWeightStatus;
        m_lane->Lane().TotalWeight = 200;
        m_lane->ProcessItemsInForceValidateMode();
        EXPECT_EQ(c.eState, m_lane->Lane().State.Value());
        EXPECT_EQ(c.nReady, Sent("READY_NEXT_ITEM_MSG"));
        EXPECT_EQ(c.belts, Belts());
        if (c.eState == CmdLaneState::CLEARING_BELTS)
        {
            EXPECT_EQ(1, Sent("ENTERING_CLEARING_BELTS_MSG"));
            EXPECT_TRUE(TimerCalled(1, FullLaneTimers::CLEARING_BELTS_TIMER, 2500));
        }
        m_lane.reset();
        m_source.Clear();
    }
}

TEST_F(FullLaneLaneTest, TheRecoveryReturnStateKeepsOnlyTenderingAndSupervisorMode)
{
    MakeLane(CmdLaneState::NO_ACTIVE_ITEMS);
    // Supervisor mode with an item in process becomes plain supervisor mode, since the items have
    // been settled when recovery ends. States other than these three fall back to the idle lane.
    const std::vector<std::pair<int, int>> cases = {{CmdLaneState::SA_MODE_ITEM_PROCESS, CmdLaneState::SA_MODE},
                                                    {CmdLaneState::SA_MODE, CmdLaneState::SA_MODE},
                                                    {CmdLaneState::TENDERING, CmdLaneState::TENDERING},
                                                    {CmdLaneState::ITEM_IN_PROCESS, CmdLaneState::NO_ACTIVE_ITEMS},
                                                    {CmdLaneState::CLEARING_BELTS, CmdLaneState::NO_ACTIVE_ITEMS}};
    for (const auto& c : cases)
    {
        // The method takes a pointer to the state, so a named variable is needed; a temporary
        // would not do.
        FullLaneItemHandlerStateEnum eState(c.first);
        EXPECT_EQ(c.second, m_lane->GetRecoveryReturnState(&eState)) << eState.StringOf().c_str();
    }
}

TEST_F(FullLaneLaneTest, SkippedSecurityKeepsTheYellowLightOnFiveSecondsAfterTheLastItem)
{
    m_options["TurnOnYellowSecurityLightWhenSkippingSecurityOnItem"] = "true";
    MakeLane(CmdLaneState::NO_ACTIVE_ITEMS);
    m_lane->SkippingSecurityOnItem(true);
    m_lane->SkippingSecurityOnItem(true);
    EXPECT_EQ((std::vector<std::string>{"SecurityLights/YellowLight:On", "SecurityLights/YellowLight:On"}),
              m_lane->m_deviceCommands);
    // Each call restarts the timer, so the light goes off 5 s after the second.
    std::vector<std::string> calls;
    for (const ItemHandlerTesting::TimerCall& call : m_source.m_timers)
        calls.push_back((call.nOption == 0 ? "kill " : "set ") + std::to_string(call.nId) +
                        (call.nOption == 0 ? "" : " " + std::to_string(call.nLength)));
    EXPECT_EQ((std::vector<std::string>{"kill 74", "set 74 5000", "kill 74", "set 74 5000"}), calls);
    // Calling with false does not switch the light off. It sends nothing, and the light goes off
    // through the timer of the last call.
    m_lane->SkippingSecurityOnItem(false);
    EXPECT_EQ(2u, m_lane->m_deviceCommands.size());
    m_lane.reset();
    m_source.Clear();

    m_options["TurnOnYellowSecurityLightWhenSkippingSecurityOnItem"] = "false";
    MakeLane(CmdLaneState::NO_ACTIVE_ITEMS);
    m_lane->SkippingSecurityOnItem(true);
    EXPECT_TRUE(m_lane->m_deviceCommands.empty());
}

TEST_F(FullLaneLaneTest, ACommandDocumentThatDoesNotParseOrNamesNoItemLeavesTheLaneAsItWas)
{
    // The first document breaks off inside a closing tag, the second is well formed but has no
    // request ID. Neither may create an item record, move the lane out of its state or start a
    // belt.
    for (const char* szXml : {"<PurchaseRequest><RequestID>A</Request", "<PurchaseRequest></PurchaseRequest>"})
    {
        SCOPED_TRACE(szXml);
        MakeLane(CmdLaneState::NO_ACTIVE_ITEMS);
        Command(ItemHandlerDeviceBase::ITEM_SCANNED_MSG, szXml);
        EXPECT_EQ(0, m_lane->Lane().NumItems);
        EXPECT_EQ(CmdLaneState::NO_ACTIVE_ITEMS, m_lane->Lane().State.Value());
        EXPECT_TRUE(Belts().empty());
        m_lane.reset();
        m_source.Clear();
    }
}

TEST_F(FullLaneLaneTest, ClearedPowerResumesTheEmptyLaneAndWaitsWhileItemsRemain)
{
    m_options["ToleranceForWeightRequiredItems"] = "300";
    MakeLane(CmdLaneState::FORCE_VALIDATE);
    m_lane->Lane().PowerFailedEvent = true;
    // A blocked rear arch left from before the power failure would send the idle lane straight
    // into the bagging-area-full state. Clearing the power event must drop the mark, and the "A2"
    // frame asks the board for the sensor's present state.
    m_lane->Lane().RearArchBlocked = true;
    m_lane->Lane().RecoveryReturnState = CmdLaneState::NO_ACTIVE_ITEMS;
    m_lane->Lane().WeightStatus = '0';
    EXPECT_TRUE(Packet(ItemHandlerDeviceBase::POWER_EVENT_CLEARED_MSG));
    EXPECT_FALSE(m_lane->Lane().PowerFailedEvent);
    EXPECT_FALSE(m_lane->Lane().RearArchBlocked);
    EXPECT_TRUE(BoardFrameSent("A2"));
    EXPECT_EQ(std::vector<bool>{false}, m_lane->m_bafMessages);
    EXPECT_EQ(CmdLaneState::NO_ACTIVE_ITEMS, m_lane->Lane().State.Value());
    m_lane.reset();
    m_source.Clear();

    MakeLane(CmdLaneState::NO_ACTIVE_ITEMS);
    ActivateOneItem();
    m_lane->Lane().State = CmdLaneState::FORCE_VALIDATE;
    // With an item still on the lane the packet is handled, but the failure mark stays set and the
    // lane does not resume. The packet can thus be sent again once the items are gone.
    m_lane->Lane().PowerFailedEvent = true;
    EXPECT_TRUE(Packet(ItemHandlerDeviceBase::POWER_EVENT_CLEARED_MSG));
    EXPECT_TRUE(m_lane->Lane().PowerFailedEvent);
    EXPECT_EQ(1, static_cast<int>(CaptureCount("IH: Power Restored but Items still active")));
}

TEST_F(FullLaneLaneTest, RecoveryClearsLoadedBeltsAndReturnsToSupervisorModeAfterwards)
{
    m_options["ToleranceForWeightRequiredItems"] = "300";
    MakeLane(CmdLaneState::FORCE_VALIDATE);
    m_lane->Lane().RecoveryReturnState = CmdLaneState::SA_MODE;
    m_lane->Lane().WeightStatus = '0';
    // The scale is stable but 400 is above the tolerance of 300, so something still lies on the
    // belts and they are cleared before the lane resumes. The 100 of the second part is below it,
    // and the lane goes on at once without a belt command.
    m_lane->Lane().TotalWeight = 400;
    m_lane->InitRecovery();
    EXPECT_EQ(CmdLaneState::CLEARING_BELTS, m_lane->Lane().State.Value());
    EXPECT_EQ((std::vector<std::string>{"3-0-0"}), Belts());
    EXPECT_EQ(1, Sent("ENTERING_CLEARING_BELTS_MSG"));
    m_lane.reset();
    m_source.Clear();

    MakeLane(CmdLaneState::FORCE_VALIDATE);
    m_lane->Lane().RecoveryReturnState = CmdLaneState::NO_ACTIVE_ITEMS;
    m_lane->Lane().WeightStatus = '0';
    m_lane->Lane().TotalWeight = 100;
    m_lane->InitRecovery();
    EXPECT_EQ(CmdLaneState::NO_ACTIVE_ITEMS, m_lane->Lane().State.Value());
    EXPECT_TRUE(Belts().empty());
    EXPECT_EQ(1, static_cast<int>(CaptureCount("IH: Ready Next Item Requested.- EnableScanner()")));
}
} // namespace

TEST_F(FullLaneLaneTest, LeavingPreScanStopsStartUpBeltsAndDropsOrRejectsTheThrowThrough)
{
    // Leaving for a scan or supervisor mode: the belts running since start-up stop once and a
    // throw-through record from the pre-scan is dropped.
    MakeLane(CmdLaneState::PRE_SCAN);
    m_lane->SetStartupBeltsRunning(true);
    m_lane->Bucket(5)->RequestID = "T";
    m_lane->Lane().ThrowThru = m_lane->Bucket(5);
    m_lane->TransitionPreScanState();
    EXPECT_TRUE(TimerCalled(0, FullLaneTimers::END_ORDER_TIMER));
    EXPECT_EQ((std::vector<std::string>{"1-1-0"}), Belts());
    EXPECT_FALSE(m_lane->StartupBeltsRunning());
    EXPECT_EQ(nullptr, m_lane->Lane().ThrowThru);
    m_source.Clear();
    // The second call finds the start-up flag already cleared and sends no belt command. Leaving
    // pre-scan again later cannot stop belts that run for another reason.
    m_lane->TransitionPreScanState();
    EXPECT_TRUE(Belts().empty());
    m_lane.reset();
    m_source.Clear();

    // Cancelled before a scan: back to the remembered state; an object that crossed the arches
    // meanwhile is rejected instead of asking for the ready-next-item request still owed.
    for (const bool bThrowThru : {false, true})
    {
        SCOPED_TRACE(bThrowThru ? "throw-through record" : "no throw-through");
        MakeLane(CmdLaneState::PRE_SCAN);
        m_lane->Lane().PreScanReturnState = CmdLaneState::SA_MODE;
        // Stands for a ready-next-item request that came too early and is still owed. It is
        // answered when pre-scan ends without a throw-through, and held back when an object has to
        // be rejected first.
        m_lane->SetLastReadyNextIgnored(true);
        if (bThrowThru)
        {
            m_lane->Bucket(5)->RequestID = "T";
            m_lane->Lane().ThrowThru = m_lane->Bucket(5);
        }
        Command(ItemHandlerDeviceBase::CANCEL_ITEM_PURCHASE_MSG);
        // Back to the remembered state, or on into the throw-through reject of the object.
        EXPECT_EQ(bThrowThru ? static_cast<int>(CmdLaneState::THROW_THRU_REJECT) : static_cast<int>(CmdLaneState::SA_MODE),
                  m_lane->Lane().State.Value());
        EXPECT_EQ(bThrowThru ? 1 : 0, m_lane->m_nThrowThruRejects);
        EXPECT_EQ(bThrowThru ? 0 : 1, Sent("READY_NEXT_ITEM_MSG"));
        EXPECT_EQ(bThrowThru ? 1u : 0u, CaptureCount("Initiate Throw Through reject after exiting prescan"));
        m_lane.reset();
        m_source.Clear();
    }
}

TEST_F(FullLaneLaneTest, SupervisorModePassagesAreRecordedOnOneRecordMadeOnDemand)
{
    MakeLane(CmdLaneState::SA_MODE);
    ASSERT_EQ(nullptr, m_lane->Lane().ThrowThru);
    // The event is written straight into the lane and SaModeRecordUpdate() called by itself, so
    // the history holds just these entries and none from other handling.
    m_lane->Lane().CurrentEvent.Motion = FullLaneMotionEventEnum::FRONT_BREAK;
    m_lane->Lane().CurrentEvent.EventData = 7;
    m_lane->Lane().CurrentEvent.EventTime = 1234;
    m_lane->SaModeRecordUpdate();
    FullLaneItemHandler::ItemMotionStr* pRecord = m_lane->Lane().ThrowThru;
    ASSERT_NE(nullptr, pRecord);
    ASSERT_EQ(1, pRecord->HistoryCount);
    EXPECT_EQ(FullLaneMotionEventEnum::FRONT_BREAK, pRecord->MotionHistory[0].Motion.Value());
    EXPECT_EQ(7, pRecord->MotionHistory[0].EventData);
    EXPECT_EQ(1234, pRecord->MotionHistory[0].EventTime);

    // The next passage goes on the same record.
    m_lane->Lane().CurrentEvent.Motion = FullLaneMotionEventEnum::REAR_UNBREAK;
    m_lane->SaModeRecordUpdate();
    EXPECT_EQ(pRecord, m_lane->Lane().ThrowThru);
    ASSERT_EQ(2, pRecord->HistoryCount);
    EXPECT_EQ(FullLaneMotionEventEnum::REAR_UNBREAK, pRecord->MotionHistory[1].Motion.Value());
}

TEST_F(FullLaneLaneTest, WithTheItemListFullASupervisorModePassageIsTracedAndRecordedNowhere)
{
    MakeLane(CmdLaneState::SA_MODE);
    // Fills the list to its limit of active items, which leaves no place for the record that
    // supervisor mode wants to make.
    for (int n = 0; n < FullLaneItemHandler::MAX_ACTIVE_ITEMS; ++n)
        ASSERT_NE(nullptr, m_lane->ActivateItemRecord(("R" + std::to_string(n)).c_str(), "App"));
    m_lane->Lane().CurrentEvent.Motion = FullLaneMotionEventEnum::FRONT_BREAK;
    m_lane->Lane().CurrentEvent.EventData = 7;
    m_lane->SaModeRecordUpdate();
    EXPECT_EQ(nullptr, m_lane->Lane().ThrowThru);
    EXPECT_EQ(1u, CaptureCount("Cannot Activate SA_MODE record !!!"));
    // Goes through the whole buffer, not only the active records: a passage that has no record of
    // its own must not end up in the history of some item.
    for (int n = 0; n < FullLaneItemHandler::ITEM_BUFFER_SIZE; ++n)
        EXPECT_EQ(0, m_lane->Bucket(n)->HistoryCount) << n;

    // Once a bucket is free again the next passage gets its record.
    m_lane->RemoveItemRecord("R0");
    m_lane->SaModeRecordUpdate();
    ASSERT_NE(nullptr, m_lane->Lane().ThrowThru);
    EXPECT_EQ(m_lane->Bucket(0), m_lane->Lane().ThrowThru);
    EXPECT_EQ(1, m_lane->Lane().ThrowThru->HistoryCount);
    // The count covers the whole test, so it is still 1 from the refused attempt: the second one
    // succeeded without writing the trace again.
    EXPECT_EQ(1u, CaptureCount("Cannot Activate SA_MODE record !!!"));
}

TEST_F(FullLaneLaneTest, ASecurityOrSaleRecordForAnItemThatSkipsSecurityTurnsOnTheYellowLight)
{
    m_options["TurnOnYellowSecurityLightWhenSkippingSecurityOnItem"] = "true";
    // Every item is checked unless it was marked as skipping.
    m_options["LaneType"] = "LTYPE_FULL_LANE";
    // At 100 percent no item is left out by chance. Without this the "checked" cases could turn on
    // the light now and then.
    m_options["PercentChanceForSecurityCheckPerItemOnFullLanes"] = "100";
    const std::vector<std::pair<const char*, const char*>> records = {
        {ItemHandlerDeviceBase::SECURITY_RECORD_RECEIVED_MSG,
         "<SecurityRecord><RequestID>A</RequestID><ItemID>4011</ItemID><ItemType>NORMAL</ItemType></SecurityRecord>"},
        {ItemHandlerDeviceBase::POS_ITEM_RECEIVED_MSG, "<AddItemResponse><RequestID>A</RequestID></AddItemResponse>"}};
    for (const auto& record : records)
        for (const bool bSkips : {false, true})
        {
            SCOPED_TRACE(std::string(record.first) + (bSkips ? " skipping" : " checked"));
            MakeLane(CmdLaneState::NO_ACTIVE_ITEMS);
            ActivateOneItem();
            ASSERT_NE(nullptr, m_lane->Lead());
            ASSERT_NE(nullptr, m_lane->Lead()->ItemLog);
            // The mark is set by hand after the scan, so both kinds of item take the same way up
            // to here and differ in this one flag.
            m_lane->Lead()->ItemLog->SetSkippedItemSecurityCheck(bSkips);
            // ActivateOneItem() clears the sent packets but not this list, so light commands of
            // the scan have to be removed here. The count below then belongs to the record alone.
            m_lane->m_deviceCommands.clear();
            Command(record.first, record.second);
            // Either record is enough by itself to turn the light on, and it must do so just once.
            EXPECT_EQ(bSkips ? 1 : 0, static_cast<int>(std::count(m_lane->m_deviceCommands.begin(),
                                                                   m_lane->m_deviceCommands.end(),
                                                                   std::string("SecurityLights/YellowLight:On"))));
            EXPECT_EQ(bSkips, TimerCalled(1, FullLaneTimers::YELLOW_LIGHT_TIMER, 5000));
            m_lane.reset();
            m_source.Clear();
        }
}
