// The full lane of the scenario tests on a recording device thread: a scripted validation
// support (the weight that fits the item, the height range, the transport method and the
// break class), the handler with counters on its reject, confused and motion-control steps,
// and script lines turned into the packets the lane receives. Shared by the scenario tests
// and the lane's event benchmark.
#pragma once

#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "CaldenEnums.h"
#include "FullLaneItemHandler.h"
#include "Items/ItemHandlerFixture.h"
#include "ItemHandlerLogDataType.h"
#include "nls.h"
#include "SecurityValidationDataType.h"
#include "TimerEventPacket.h"

namespace FullLaneScenario
{
using Ev = FullLaneMotionEventEnum;
using LaneState = FullLaneItemHandlerStateEnum;
using LaneAction = FullLaneItemHandlerActionEnum;

// The item the script is about: its fitting weight, its height range and how it is carried.
class ScriptedSupport : public FullLaneItemHandlerSupport
{
public:
    // The event's weight goes into the item log before anything is judged, so the comparison below
    // already sees it. With the default fitting weight of 250, a logged 250 gives VALID and a
    // logged 400 gives INVALID.
    int ValidateWeight(ItemMotionBaseStr* Item, MotionControlEventStr* Event, int RequiredEventMask) override
    {
        if (Event->Motion == Ev::VALID_WEIGHT && Item->ItemLog != nullptr)
            Item->ItemLog->SetMeasuredWeight(Event->EventData);
        // A nonzero mask asks for proof that a stable weight has arrived: until the item's state
        // holds the VALID_WEIGHT bit the answer is NOT_VALIDATED and the validation data stays
        // untouched. A zero mask skips this test and judges whatever weight the log holds.
        if (RequiredEventMask != 0 && (Item->CurrentState & Ev::VALID_WEIGHT) == 0)
            return NOT_VALIDATED;
        // An item without a log counts as weighing 0, which is INVALID unless the test sets the
        // fitting weight to 0.
        const int nWeight = Item->ItemLog != nullptr ? Item->ItemLog->GetMeasuredWeight() : 0;
        if (Item->ValidationDataPtr != nullptr)
            Item->ValidationDataPtr->SetWeightValidated(nWeight == m_nFittingWeight);
        return nWeight == m_nFittingWeight ? VALID : INVALID;
    }
    // Height is judged at the front unbreak alone, from the event's own data. Any other motion, or
    // an item without a log, returns NOT_VALIDATED and leaves an earlier height result as it was.
    ValidationState ValidateHeight(ItemMotionBaseStr* Item, MotionControlEventStr* Event, int) override
    {
        if (static_cast<int>(Event->Motion) != Ev::FRONT_UNBREAK || Item->ItemLog == nullptr)
            return NOT_VALIDATED;
        Item->ItemLog->SetMeasuredHeight(Event->EventData);
        // Both ends belong to the range: with the defaults 20 and 400 fit, while 19 and 401 do
        // not.
        const bool bFits = Event->EventData >= m_nMinHeight && Event->EventData <= m_nMaxHeight;
        if (Item->ValidationDataPtr != nullptr)
            Item->ValidationDataPtr->SetHeightValidated(bFits);
        return bFits ? VALID : INVALID;
    }
    TransportMethodDefinition GetTransportMethod(ItemMotionBaseStr*, ItemControlBaseStr*) override
    {
        // Built from the member on each call, so a test can change m_eTransport between script
        // lines and the next query sees it.
        return TransportMethodDefinition(m_eTransport);
    }
    bool GetLongItemDetected(SecurityRecordType*) override { return m_bLong; }
    MultiBreakDefinition GetMultiBreakType(SecurityRecordType*) override { return MultiBreakDefinition(m_eBreak); }
    bool IsItemFlat(ItemMotionBaseStr*) override { return false; }
    bool IsItemWeightLess(ItemMotionBaseStr*) override { return false; }

    // The script's knobs are public and are set after MakeLane, which creates a fresh support and
    // so brings these defaults back for each lane.
    int m_nFittingWeight = 250;
    int m_nMinHeight = 20;
    int m_nMaxHeight = 400;
    int m_eTransport = TransportMethodDefinition::TRANSPORT_METHOD_VALIDATION_REQUIRED;
    bool m_bLong = false;
    int m_eBreak = MultiBreakDefinition::NONE;
};

// Each override notes its call first and then runs the real handler step, so the recording shows
// the arguments as they came in, before the handler changes the item or the lane.
class ScenarioLane : public FullLaneItemHandler
{
public:
    using FullLaneItemHandler::FullLaneItemHandler;

    // Adds one entry each to m_logs and m_checkCart, so equal indexes describe the same result. An
    // entry reads "A VALIDATED", or "A VALIDATED PassAround" when the item's log has the
    // pass-around flag. A null item or log counts as both flags off; szRequestId must not be null.
    bool SendLogMsg2Ctrl(ItemMotionBaseStr* Item, const char* szRequestId, ItemValidationStatusType eStatus) override
    {
        const bool bPassAround = Item != nullptr && Item->ItemLog != nullptr && Item->ItemLog->GetPassAround();
        m_checkCart.push_back(Item != nullptr && Item->ItemLog != nullptr && Item->ItemLog->GetFlagWithCheckCart());
        m_logs.push_back(std::string(szRequestId) + " " + std::string(eStatus.StringOf().c_str()) +
                         (bPassAround ? " PassAround" : ""));
        return FullLaneItemHandler::SendLogMsg2Ctrl(Item, szRequestId, eStatus);
    }
    void InitReject(ItemMotionStr* Item) override
    {
        ++m_nRejects;
        FullLaneItemHandler::InitReject(Item);
    }
    // Keeps a running count, the latest state and the request ID of each call. A request without
    // an item is entered as "-", so m_confusedWith stays as long as the count.
    void InitConfusedMode(Enum_ConfusedState eState, ItemMotionStr* Item) override
    {
        ++m_nConfused;
        m_eLastConfused = eState;
        m_confusedWith.push_back(Item != nullptr ? std::string(Item->RequestID.c_str()) : "-");
        FullLaneItemHandler::InitConfusedMode(eState, Item);
    }
    void MotionControlImpl(const char* szFile, long lLine) override
    {
        ++m_nMotionControl;
        FullLaneItemHandler::MotionControlImpl(szFile, lLine);
    }

    // A reference to the live list, not a copy: tests write State, Action or PowerFailedEvent
    // through it to put the lane straight into a situation without playing the events that lead
    // there.
    ItemControlStr& Lane() { return ItemList; }
    // Null when the slot is empty or holds another item type, so tests check the result before
    // using it. The index is not checked here and must lie within the list's array.
    ItemMotionStr* Active(int n) { return dynamic_cast<ItemMotionStr*>(ItemList.Item[n]); }
    void ConveyorOnline()
    {
        m_bConveyorOnline = true;
        m_sConveyorSecurityModuleThread = "ConveyorSecurityModuleThread";
    }
    // pSupport: taken over.
    void UseSupport(FullLaneItemHandlerSupport* pSupport)
    {
        // The base's pointer owns the support, while m_FullLaneIHSupport is a plain second pointer
        // to the same object. Both must change together, since reset destroys the previous support
        // and the plain pointer would otherwise still refer to it.
        m_IH_Support.reset(pSupport);
        pSupport->SetControllingItemHandler(this);
        m_FullLaneIHSupport = pSupport;
    }

    // Returned by reference, like the flag below, so that a test can both preset it and read what
    // the handler made of it.
    bool& ReturnToSaModeAfterClearingBelts() { return m_bReturnToSAModeAfterClearingBelts; }
    bool& GotoBafAfterConfused() { return m_GotoBAFAfterConfused; }
    // pUnits: taken over; the lane's locale (metric or not).
    void UseUnits(CNLS* pUnits) { m_nls.reset(pUnits); }
    bool StopFrontBeltWithRear() const { return m_StopFrontBeltWithRear; }

    std::vector<std::string> m_logs;
    std::vector<bool> m_checkCart; // the log's check-cart flag at each sent result
    int m_nRejects = 0;
    int m_nConfused = 0;
    // Stays -1 until the first confused-mode request.
    int m_eLastConfused = -1;
    // The item each confused-mode request named.
    std::vector<std::string> m_confusedWith;
    // Counts direct calls by a test as well as those the handler makes while it processes a
    // packet.
    int m_nMotionControl = 0;
};

// A test calls MakeLane first, then feeds script lines through Run and reads the results from the
// recording thread m_source, the trace capture and the lane's own counters. The lane holds a
// pointer to m_source, so it must be destroyed before the base fixture is torn down.
class ScenarioFrame : public ItemHandlerTesting::ItemHandlerTest
{
protected:
    void SetUp() override
    {
        ItemHandlerTest::SetUp();
        // emplace keeps a value that the base set-up has already stored for an option; these are
        // defaults for the ones still unset.
        for (const char* szOption : {"TurnOnYellowSecurityLightWhenSkippingSecurityOnItem", "AllowZeroWgtForNewItem",
                                     "TreatNewItemsAsLong"})
            m_options.emplace(szOption, "false");
        for (const char* szOption : {"ToleranceForZeroWeight", "ToleranceForWeightRequiredItems",
                                     "EASDeactivatorTimerLength", "NewItemZeroWgtTolerance",
                                     "EstablishedNonZeroOverrideItemValidationTime"})
            m_options.emplace(szOption, "0");
        // Assigned rather than emplaced, so they replace any earlier value. Three different
        // lengths let a test tell the warnings apart: timer 14 is set to 5000, then 6000, then
        // 7000.
        m_options["NotOnBeltWarningTimer1"] = "5000";
        m_options["NotOnBeltWarningTimer2"] = "6000";
        m_options["NotOnBeltWarningTimer3"] = "7000";
    }

    // The order matters: the configuration is served before the lane is constructed and
    // initialized, and the support is in place before the item structure is set up. Each call
    // replaces the lane of an earlier call.
    void MakeLane(int eState = LaneState::NO_ACTIVE_ITEMS)
    {
        ServeConfigs();
        // A fatal failure inside ServeConfigs leaves that function alone, so it is checked here to
        // avoid building a lane on a half-served configuration. This assertion in turn leaves just
        // MakeLane; the calling test goes on.
        ASSERT_FALSE(HasFatalFailure());
        m_lane.reset(NewScenarioLane());
        m_lane->InitializeDevice("PortDevices");
        m_support = new ScriptedSupport;
        m_lane->UseSupport(m_support);
        m_lane->InitItemStructure(SecurityModeEnum(SecurityModeEnum::FULL_SECURITY));
        m_lane->ConveyorOnline();
        std::unique_ptr<DevicePacket> pNotice(
            ThesselFactory::GetThesselFactory()->GetNewDevicePacket(EventPacket::DEVICE_CONNECTED_PACKET_ID, "SecMod"));
        m_lane->ProcessDeviceData(pNotice.get());
        // State and action are forced after the connect notice, so the test starts from eState
        // whatever the notice did to them.
        m_lane->Lane().State = eState;
        m_lane->Lane().Action = LaneAction::NO_LANE_ACTION;
        // Drops the frames, timers and traces of the start-up, so that expectations count what the
        // script itself causes.
        m_source.Clear();
        CaptureRecord::Get().Clear();
    }

    // The lane the scenario runs on; a test may bring its own kind.
    virtual ScenarioLane* NewScenarioLane() { return new ScenarioLane(&m_source, "Tests", "FullIH"); }

    // Tests with several cases call TearDown and SetUp themselves between cases, so this must also
    // work when no lane was made since the last SetUp. The recording is cleared after the lane is
    // gone, which also removes anything its destruction recorded.
    void TearDown() override
    {
        m_lane.reset();
        m_source.Clear();
        ItemHandlerTest::TearDown();
    }

    static std::unique_ptr<EventPacket> CommandPacket(const char* szCommand, const std::string& strXml)
    {
        std::unique_ptr<DeviceControlPacket> pPacket(HostLinkTesting::Control(
            DeviceControlPacket::DEVICE_SEND_DATA_PACKET_ID, "ItemHandler", "ItemHandler", szCommand, "App"));
        pPacket->SetData(strXml.c_str());
        return std::unique_ptr<EventPacket>(pPacket.release());
    }

    // A port-6 message of the board's arches and scale.
    static std::unique_ptr<EventPacket> BoardPacket(const std::string& strData)
    {
        std::unique_ptr<DevicePacket> pPacket(ThesselFactory::GetThesselFactory()->GetNewDevicePacket("SecMod"));
        DevicePacket::DataMsgStr* pRecord = pPacket->GetContainedData();
        pRecord->DeviceAddress = 6;
        pRecord->DeviceCommand = 6;
        // The length field is one byte and the text is copied without a terminator, so a message
        // must be at most 255 characters and fit DeviceData. A weight message such as
        // "s0000025000" gives a length of 11.
        pRecord->DataLength = static_cast<uint8_t>(strData.size());
        std::memcpy(pRecord->DeviceData, strData.data(), strData.size());
        return std::unique_ptr<EventPacket>(pPacket.release());
    }

    // One script line: "scan A", "sec A [TYPE]", "pos A", "board <message>", "expire <id>";
    // null for a line it does not know.
    static std::unique_ptr<EventPacket> ScriptPacket(const std::string& strLine)
    {
        // The line is split at its first space, and the rest is kept whole. For a line with no
        // space the verb is the entire line and so is the argument, because npos + 1 wraps to 0.
        const std::string strVerb = strLine.substr(0, strLine.find(' '));
        const std::string strArg = strLine.substr(strLine.find(' ') + 1);
        if (strVerb == "scan")
            return CommandPacket(ItemHandlerDeviceBase::ITEM_SCANNED_MSG,
                                 "<PurchaseRequest><RequestID>" + strArg + "</RequestID></PurchaseRequest>");
        if (strVerb == "sec")
        {
            // The argument is split once more: "A QUANTITY_REQUIRED" gives the ID A and that type,
            // while plain "A" gives the type NORMAL.
            const std::string strId = strArg.substr(0, strArg.find(' '));
            const std::string strType =
                strArg.find(' ') == std::string::npos ? "NORMAL" : strArg.substr(strArg.find(' ') + 1);
            return CommandPacket(ItemHandlerDeviceBase::SECURITY_RECORD_RECEIVED_MSG,
                                 "<SecurityRecord><RequestID>" + strId + "</RequestID><ItemID>4011</ItemID><ItemType>" +
                                     strType + "</ItemType></SecurityRecord>");
        }
        if (strVerb == "pos")
            return CommandPacket(ItemHandlerDeviceBase::POS_ITEM_RECEIVED_MSG,
                                 "<AddItemResponse><RequestID>" + strArg + "</RequestID></AddItemResponse>");
        if (strVerb == "board")
            return BoardPacket(strArg);
        if (strVerb == "expire")
        {
            std::unique_ptr<TimerEventPacket> pExpiry(ThesselFactory::GetThesselFactory()->GetNewTimerEventPacket(
                TimerEventPacket::TIMER_TRIGGERED_PACKET_ID, "Timers"));
            // The expiry is made directly, without waiting or checking that the timer was set, so
            // scripts run independently of the clock. An argument that is not a number makes stoul
            // throw.
            pExpiry->SetTimerId(static_cast<unsigned>(std::stoul(strArg)));
            return std::unique_ptr<EventPacket>(pExpiry.release());
        }
        return nullptr;
    }

    // The packet to the device's entry for its kind, as its device thread hands it over.
    static bool Deliver(FrameworkDeviceBase& device, EventPacket* pPacket)
    {
        // The first cast that matches decides the entry, so a packet is handled once. The packet
        // stays the caller's; null or another packet kind returns false.
        if (auto* pControl = dynamic_cast<DeviceControlPacket*>(pPacket))
            return device.ProcessControlData(pControl);
        if (auto* pExpiry = dynamic_cast<TimerEventPacket*>(pPacket))
            return device.ProcessTimerData(pExpiry);
        if (auto* pData = dynamic_cast<DevicePacket*>(pPacket))
            return device.ProcessDeviceData(pData);
        return false;
    }

    bool Command(const char* szCommand, const std::string& strXml)
    {
        // The temporary packet lives until the end of this statement, so it is still valid
        // throughout the delivery.
        return Deliver(*m_lane, CommandPacket(szCommand, strXml).get());
    }

    void Run(const std::vector<std::string>& script)
    {
        // Each packet is fully processed before the next line is built. An unknown line is
        // reported as a non-fatal failure and the remaining lines still run; the trace names the
        // line for failures raised during its delivery.
        for (const std::string& strLine : script)
        {
            SCOPED_TRACE(strLine);
            std::unique_ptr<EventPacket> pPacket = ScriptPacket(strLine);
            if (pPacket == nullptr)
                ADD_FAILURE() << "unknown script line";
            else
                Deliver(*m_lane, pPacket.get());
        }
    }

    void Board(const std::string& strData) { Deliver(*m_lane, BoardPacket(strData).get()); }

    // The belt frames sent to the conveyor: "front-rear-bag".
    std::vector<std::string> Belts() const
    {
        // Covers everything since the recording was last cleared, so tests clear m_source before a
        // step whose frames they want alone.
        return m_source.BeltFrames();
    }

    // Timer calls: "set <id> <ms>" and "kill <id>".
    std::vector<std::string> Timers() const
    {
        std::vector<std::string> calls;
        // Option 0 is a kill and any other value a set, in call order: timer 24 for 1900 ms
        // becomes "set 24 1900", and its removal "kill 24".
        for (const ItemHandlerTesting::TimerCall& call : m_source.m_timers)
            calls.push_back(call.nOption == 0 ? "kill " + std::to_string(call.nId)
                                              : "set " + std::to_string(call.nId) + " " + std::to_string(call.nLength));
        return calls;
    }
    // Matches the whole text, including the length, and tells neither how often nor in what order
    // the call came.
    bool TimerCalled(const std::string& strCall) const
    {
        for (const std::string& strTimer : Timers())
            if (strTimer == strCall)
                return true;
        return false;
    }

    // The item-handler commands sent to the application, by name.
    int Sent(const char* szCommand) const
    {
        return m_source.CommandsSent(szCommand);
    }

    // Counts since the capture was last cleared, which MakeLane does; the cast allows comparison
    // with plain int expectations.
    int Traces(const char* szText) { return static_cast<int>(CaptureCount(szText)); }


    std::unique_ptr<ScenarioLane> m_lane;
    // Owned by the lane, not by the fixture: valid from MakeLane until that lane is destroyed or
    // given another support.
    ScriptedSupport* m_support = nullptr;
};

} // namespace FullLaneScenario
