// The kiosk lane item handler and the kiosk security device on a recording source: the
// start-up, one item from scan to sale record, the speed and assistant modes, tendering,
// power events and timers.
#include <gtest/gtest.h>

#include "Items/ItemHandlerFixture.h"
#include "ItemHandlerLogDataType.h"
#include "ItemHandlerSupport.h"
#include "KioskLaneItemHandler.h"
#include "UsbBoardSimSubDevices.h"

namespace
{

using namespace ItemHandlerTesting;
using Base = ItemHandlerDeviceBase;
using Kiosk = KioskLaneItemHandler;
using KState = KioskLaneItemHandlerStateEnum;
using Texts = std::vector<std::string>;

// A support whose log records can be made to fail.
class KioskFailingSupport : public ItemHandlerSupport
{
public:
    // Null stands for a log record that could not be made; with the flag off the call goes on to
    // the real support, so one object can serve a failing item and then a good one.
    ItemHandlerLogDataType* GetNewItemLogRecord(XERCES_CPP_NAMESPACE::DOMNode* pSrc) override
    {
        return m_bFail ? nullptr : ItemHandlerSupport::GetNewItemLogRecord(pSrc);
    }
    bool m_bFail = false;
};

class TestKiosk : public KioskLaneItemHandler
{
public:
    explicit TestKiosk(DeviceThreadBase* pSource) : KioskLaneItemHandler(pSource, "Tests", "Kiosk") {}
    // Swaps the support of a running kiosk. The new one is told its controlling handler before it
    // is installed, and the reset destroys the one used so far. The kiosk owns the result, so the
    // returned pointer is good only as long as the kiosk keeps this support.
    KioskFailingSupport* UseFailingSupport()
    {
        KioskFailingSupport* pSupport = new KioskFailingSupport();
        pSupport->SetControllingItemHandler(this);
        m_IH_Support.reset(pSupport);
        return pSupport;
    }
};

class KioskLaneItemHandlerTest : public ItemHandlerTest
{
protected:
    void SetUp() override
    {
        ItemHandlerTest::SetUp();
        // Options are only stored here and take effect when ServeConfigs hands them out, so a test
        // that wants another value must change it before starting its kiosk.
        m_options["SecurityMode"] = "FULL_SECURITY";
    }
    void TearDown() override
    {
        // The kiosk was given the address of the fixture's source, so it has to go before the base
        // class tears its part down.
        m_kiosk.reset();
        ItemHandlerTest::TearDown();
    }

    // The kiosk made, initialised, and taken through its start-up on the board.
    void StartKiosk()
    {
        // The steps must come in this order, as each moves the start-up on: initialised, lane
        // opened, security module connected, board answered, devices ready. A failed ASSERT only
        // leaves this function, which is why callers look at HasFatalFailure before going on.
        // Calling it again in the same test replaces the kiosk with a new one.
        ServeConfigs();
        ASSERT_FALSE(HasFatalFailure());
        m_kiosk.reset(new TestKiosk(&m_source));
        m_kiosk->InitializeDevice("PortDevices");
        ASSERT_EQ(KState::LANE_STARTUP, State());
        ASSERT_TRUE(Generic("OPEN_LANE_INIT"));
        std::unique_ptr<DevicePacket> pNotice(
            ThesselFactory::GetThesselFactory()->GetNewDevicePacket(EventPacket::DEVICE_CONNECTED_PACKET_ID, "SecMod"));
        m_kiosk->ProcessDeviceData(pNotice.get());
        ASSERT_TRUE(Board("z20102"));
        // The board's answer alone does not make the lane idle. The kiosk waits here until the
        // interface-ready packet arrives, which the next line delivers by hand.
        ASSERT_EQ(ItemHandlerActionBaseEnum::WAIT_FOR_DEVICES_READY, m_kiosk->Control().Action.Value());
        ASSERT_TRUE(Generic(EventPacket::INTERFACE_READY_PACKET_ID));
        ASSERT_EQ(KState::NO_ACTIVE_TRANSACTION, State());
        // Start-up sends packets and writes traces of its own. Clearing both lets tests compare
        // complete lists and exact counts.
        m_source.Clear();
        CaptureRecord::Get().Clear();
    }
    // Started, with a transaction open.
    void StartTransaction()
    {
        StartKiosk();
        ASSERT_FALSE(HasFatalFailure());
        // The handler returns false although it carried the command out, so the state on the next
        // line is what proves that it worked.
        ASSERT_FALSE(Command(Kiosk::TRANSACTION_STARTED_MSG));
        ASSERT_EQ(KState::ACTIVE_TRANS_NO_ITEM, State());
        m_source.Clear();
    }

    // Plays the board's side by wrapping the text in a packet as if it had come from SecMod. The
    // length is stored in eight bits and the bytes are copied without a terminating zero, so the
    // text must be short and the length must be right.
    bool Board(const std::string& strData)
    {
        std::unique_ptr<DevicePacket> pPacket(ThesselFactory::GetThesselFactory()->GetNewDevicePacket("SecMod"));
        DevicePacket::DataMsgStr* pRecord = pPacket->GetContainedData();
        pRecord->DeviceAddress = 6;
        pRecord->DeviceCommand = 6;
        pRecord->DataLength = static_cast<uint8_t>(strData.size());
        std::memcpy(pRecord->DeviceData, strData.data(), strData.size());
        return m_kiosk->ProcessDeviceData(pPacket.get());
    }
    bool Generic(const char* szId)
    {
        std::unique_ptr<EventPacket> pPacket(ThesselFactory::GetThesselFactory()->GetNewEventPacket(szId, "App"));
        return m_kiosk->ProcessGenericPacket(pPacket.get());
    }
    bool Timer(unsigned int nId)
    {
        std::unique_ptr<TimerEventPacket> pPacket(ThesselFactory::GetThesselFactory()->GetNewTimerEventPacket("Kiosk"));
        pPacket->SetTimerId(static_cast<int>(nId));
        return m_kiosk->ProcessTimerData(pPacket.get());
    }
    // The item-handler command's own result.
    bool Command(const char* szCommand, const std::string& strXml = "")
    {
        // Goes straight to the item-handler step, so the caller gets its return value but none of
        // what ProcessControlData does around it. Send is the counterpart for tests that need the
        // whole course of an item.
        std::unique_ptr<DeviceControlPacket> pPacket(Packet(szCommand, strXml));
        return m_kiosk->ProcessItemHandlerCommand(pPacket.get());
    }
    // The command as the application sends it: the dispatch, then motion control.
    void Send(const char* szCommand, const std::string& strXml = "")
    {
        std::unique_ptr<DeviceControlPacket> pPacket(Packet(szCommand, strXml));
        m_kiosk->ProcessControlData(pPacket.get());
    }
    // The caller takes over the returned packet. Without XML the data is left unset rather than
    // set to an empty text.
    static DeviceControlPacket* Packet(const char* szCommand, const std::string& strXml)
    {
        DeviceControlPacket* pPacket = HostLinkTesting::Control(DeviceControlPacket::DEVICE_SEND_DATA_PACKET_ID,
                                                                "ItemHandler", "ItemHandler", szCommand, "App");
        if (!strXml.empty())
            pPacket->SetData(strXml.c_str());
        return pPacket;
    }
    // The request ID is what ties later records to the item: the security record, sale, type
    // change and abort of an item are sent with the ID used here.
    void Scan(const char* szId)
    {
        Send(Base::ITEM_SCANNED_MSG, std::string("<PurchaseRequest><RequestID>") + szId +
                                         "</RequestID><TarviaItemEntry></TarviaItemEntry></PurchaseRequest>");
    }
    // Carries no Weights list. A normal item without weight data is accepted at any weight, so
    // these tests need no scale reading to get a valid item.
    void SecurityRecord(const char* szId)
    {
        Send(Base::SECURITY_RECORD_RECEIVED_MSG, std::string("<SecurityRecord><RequestID>") + szId +
                                                     "</RequestID><ItemID>4011</ItemID><ItemType>NORMAL</ItemType>"
                                                     "</SecurityRecord>");
    }
    void Sale(const char* szId)
    {
        Send(Base::POS_ITEM_RECEIVED_MSG,
             std::string("<AddItemResponse><RequestID>") + szId + "</RequestID></AddItemResponse>");
    }
    void TypeChange(const char* szId, const char* szType)
    {
        Send(Base::ITEM_TYPE_CHANGED_MSG, std::string("<ChangeItemType><RequestID>") + szId +
                                              "</RequestID><NewItemType>" + szType + "</NewItemType></ChangeItemType>");
    }
    void Abort(const char* szId)
    {
        Send(Base::ABORT_ITEM_MSG, std::string("<PurchaseRequest><RequestID>") + szId + "</RequestID></PurchaseRequest>");
    }

    // What went to the application: log records as "log <message> <status>", other
    // item-handler commands as their name, device errors as "error <key>", mode responses as
    // "<response> <ack> <mode> <reason>".
    Texts Sent() const
    {
        // The order of the branches matters. A device error is recognised by its packet ID before
        // packets without a control part are skipped, and a log record by its validation status
        // before the command name is looked at. Packets that fit no branch, such as other device
        // commands, leave no line, so a list compared with Sent() says nothing about them.
        Texts lines;
        for (const SentPacket& sent : m_source.m_sent)
        {
            DeviceControlPacket* pControl = sent.Control();
            if (sent.Packet && sent.Packet->GetPacketID() == "DEVICE_ERROR_PACKET_ID")
                lines.push_back("error " + sent.Data("//ErrorKey"));
            else if (pControl == nullptr)
                continue;
            else if (std::string(pControl->GetPacketID()) == DeviceControlPacket::DEVICE_DATA_RECEIVED_PACKET_ID &&
                     !sent.Data("//ValidationStatus").empty())
                lines.push_back("log " + std::string(pControl->GetCommand()) + " " + sent.Data("//ValidationStatus"));
            else if (std::string(pControl->GetCommand()).find("_RESPONSE") != std::string::npos)
                lines.push_back(std::string(pControl->GetCommand()) + " " + sent.Data("//ValidStartMode") + " " +
                                sent.Data("//CurrentMode") + " " + sent.Data("//NakReason"));
            else if (std::string(pControl->GetCommand()).find("_MSG") != std::string::npos)
                lines.push_back(pControl->GetCommand());
        }
        return lines;
    }

    // Returned as a plain int so that it compares directly with the enum's values in the
    // expectations.
    int State() { return m_kiosk->Control().State.Value(); }

    std::unique_ptr<TestKiosk> m_kiosk;
};

// A start command is taken only from the idle state without a transaction: repeated, or given in
// speed mode, it leaves the state alone. Completing the transaction returns to idle from speed
// mode too.
TEST_F(KioskLaneItemHandlerTest, TheStartUpEndsIdleAndTransactionsMoveBetweenTheTwoIdleStates)
{
    StartKiosk();
    ASSERT_FALSE(HasFatalFailure());
    EXPECT_EQ(ItemHandlerActionBaseEnum::NO_LANE_ACTION, m_kiosk->Control().Action.Value());

    EXPECT_FALSE(Command(Kiosk::TRANSACTION_STARTED_MSG));
    EXPECT_EQ(KState::ACTIVE_TRANS_NO_ITEM, State());
    EXPECT_FALSE(Command(Kiosk::TRANSACTION_STARTED_MSG));
    EXPECT_EQ(KState::ACTIVE_TRANS_NO_ITEM, State());
    m_kiosk->Control().State = KState::SPEED_MODE;
    EXPECT_FALSE(Command(Kiosk::TRANSACTION_STARTED_MSG));
    EXPECT_EQ(KState::SPEED_MODE, State());
    EXPECT_FALSE(Command(Kiosk::TRANSACTION_COMPLETED_MSG));
    EXPECT_EQ(KState::NO_ACTIVE_TRANSACTION, State());
    // False is also what the known transaction commands return, so for an unknown one this shows
    // only that it is not claimed as handled.
    EXPECT_FALSE(Command("NO_SUCH_COMMAND"));
}

TEST_F(KioskLaneItemHandlerTest, AnItemGoesFromScanToSaleAndItsLogRecordGoesOutOnce)
{
    StartTransaction();
    ASSERT_FALSE(HasFatalFailure());
    Scan("A");
    EXPECT_EQ(KState::ITEM_IN_PROCESS, State());
    // A second item while A is in process is refused with an error, and A goes on undisturbed, as
    // its records further down show.
    Scan("B");
    EXPECT_EQ((Texts{"error ITEM_ACTIVATION_NOT_ALLOWED"}), Sent());
    m_source.Clear();
    SecurityRecord("A");
    // The verdict is there as soon as the security record arrives, but the state does not move.
    // Finishing waits for the sale record.
    EXPECT_EQ(ItemHandlerSupport::BVS_VALID, m_kiosk->Buffer().ValidItem);
    EXPECT_EQ(KState::ITEM_IN_PROCESS, State());
    Sale("A");
    // The list is compared whole, so a second log record or a second ready message would fail
    // here. The log record has to go out before the lane announces that it is ready.
    EXPECT_EQ((Texts{"log ITEM_VALID_MSG VALIDATED_NO_CHECK", "READY_NEXT_ITEM_MSG"}), Sent());
    EXPECT_EQ(KState::ACTIVE_TRANS_NO_ITEM, State());
    // With the count back at 0 and the buffer inactive nothing of A remains, which is what lets B
    // be scanned below.
    EXPECT_EQ(0, m_kiosk->Control().NumItems);
    EXPECT_FALSE(m_kiosk->Buffer().RecordActive);
    // A new item is taken again.
    m_source.Clear();
    Scan("B");
    EXPECT_EQ(KState::ITEM_IN_PROCESS, State());
    EXPECT_TRUE(Sent().empty());
}

// Three courses that end in the same two messages. Each begins with StartTransaction, which builds
// a new kiosk and clears the traces, so nothing carries over from the course before.
TEST_F(KioskLaneItemHandlerTest, ASaleRecordFinishesTheItemWhateverCameBefore)
{
    const Texts finished{"log ITEM_VALID_MSG VALIDATED_NO_CHECK", "READY_NEXT_ITEM_MSG"};
    // The sale record before the security record.
    StartTransaction();
    ASSERT_FALSE(HasFatalFailure());
    Scan("A");
    m_source.Clear();
    // The item has no security record yet and so no validated weight, but the sale record finishes
    // it all the same. The trace counted below shows that this branch was taken.
    Sale("A");
    EXPECT_EQ(finished, Sent());
    EXPECT_EQ(KState::ACTIVE_TRANS_NO_ITEM, State());
    EXPECT_EQ(1, CaptureRecord::Get().Count(
                     CaptureLevelType::CAPTURE_LEVEL_NORMAL,
                     "IH:  POS recv'd Weight Not validated BUT it's a QTY OR WT REQ'd - Process item"));

    // A quantity-required item waits for its sale record; back to normal keeps it waiting.
    StartTransaction();
    Scan("A");
    SecurityRecord("A");
    TypeChange("A", "QUANTITY_REQUIRED");
    EXPECT_EQ(KState::ITEM_IN_PROCESS, State());
    // The type change switches the buffer to shopper entry, and changing the type back to NORMAL
    // does not finish the item although its security record is there. Only the sale record ends
    // this wait.
    EXPECT_EQ(Kiosk::SHOPPER_ENTRY_HANDLING, m_kiosk->Buffer().ItemHandlingType);
    EXPECT_EQ(ItemHandlerActionBaseEnum::NO_LANE_ACTION, m_kiosk->Control().NewAction.Value());
    TypeChange("A", "NORMAL");
    EXPECT_EQ(KState::ITEM_IN_PROCESS, State());
    EXPECT_TRUE(Sent().empty());
    Sale("A");
    EXPECT_EQ(finished, Sent());
    EXPECT_EQ(KState::ACTIVE_TRANS_NO_ITEM, State());

    // A change to NORMAL in the normal handling, with the security record there, finishes
    // the item at once.
    StartTransaction();
    Scan("A");
    SecurityRecord("A");
    TypeChange("A", "WEIGHT_REQUIRED");
    // Set by hand to reach the other branch. The messages are the same kind as in the course
    // above, but with normal handling in the buffer the change to NORMAL finishes the item without
    // any sale record.
    m_kiosk->Buffer().ItemHandlingType = Kiosk::NORMAL_HANDLING;
    m_source.Clear();
    TypeChange("A", "NORMAL");
    EXPECT_EQ(finished, Sent());
}

TEST_F(KioskLaneItemHandlerTest, AnAbortedItemIsRejectedWithoutALogRecord)
{
    StartTransaction();
    ASSERT_FALSE(HasFatalFailure());
    Scan("A");
    SecurityRecord("A");
    m_source.Clear();
    Abort("A");
    const Texts sent = Sent();
    // Comparing the complete list is what proves that no log line was sent. The ready message
    // still comes last, so the lane takes the next item just as after a sale.
    EXPECT_EQ((Texts{"DISABLE_ITEM_PROCESSING_MSG", "DISABLE_ITEM_PROCESSING_MSG", "READY_NEXT_ITEM_MSG"}), sent);
    EXPECT_EQ(KState::ACTIVE_TRANS_NO_ITEM, State());
    EXPECT_EQ(0, m_kiosk->Control().NumItems);
}

// No security record is sent for any of the three items. In both modes the sale record is enough,
// and an abort ends an item too.
TEST_F(KioskLaneItemHandlerTest, InSpeedAndAssistantModesTheSaleRecordAloneFinishesTheItem)
{
    StartTransaction();
    ASSERT_FALSE(HasFatalFailure());
    // Mode and state are separate fields and are both set directly here; scanning then finds the
    // kiosk already in speed mode.
    m_kiosk->Control().SecurityMode = SecurityModeEnum::CUSTOMER_SPEED_MODE;
    m_kiosk->Control().State = KState::SPEED_MODE;
    Scan("A");
    // In speed mode the state does not show that an item is running, as it stays SPEED_MODE from
    // scan to sale. The item count is what goes back to 0.
    EXPECT_EQ(KState::SPEED_MODE, State());
    m_source.Clear();
    Sale("A");
    EXPECT_EQ((Texts{"log ITEM_VALID_MSG VALIDATED_NO_CHECK", "READY_NEXT_ITEM_MSG"}), Sent());
    EXPECT_EQ(KState::SPEED_MODE, State());
    EXPECT_EQ(0, m_kiosk->Control().NumItems);

    // Assistant mode: the item runs in SA_MODE_ITEM_PROCESS and returns to SA_MODE.
    m_kiosk->Control().State = KState::SA_MODE;
    Scan("B");
    EXPECT_EQ(KState::SA_MODE_ITEM_PROCESS, State());
    m_source.Clear();
    Sale("B");
    EXPECT_EQ((Texts{"log ITEM_VALID_MSG VALIDATED_NO_CHECK", "READY_NEXT_ITEM_MSG"}), Sent());
    EXPECT_EQ(KState::SA_MODE, State());

    // An exit asked for while the assistant item runs is carried out when it finishes.
    Scan("C");
    ASSERT_EQ(KState::SA_MODE_ITEM_PROCESS, State());
    // The request arrives in the middle of an item, so it is only noted in DelayedSaExit. When C
    // ends, the ready message goes out first and then the response to the stop, and the kiosk goes
    // to ACTIVE_TRANS_NO_ITEM instead of back to SA_MODE.
    Send(Base::STOP_SA_MODE);
    EXPECT_TRUE(m_kiosk->Control().DelayedSaExit);
    m_source.Clear();
    Abort("C");
    EXPECT_EQ((Texts{"READY_NEXT_ITEM_MSG", "STOP_SA_RESPONSE true NORMAL_MODE 0"}), Sent());
    EXPECT_EQ(KState::ACTIVE_TRANS_NO_ITEM, State());
    EXPECT_FALSE(m_kiosk->Control().DelayedSaExit);
}

// The return state is not simply the state before tendering: PRE_SCAN comes back as
// ACTIVE_TRANS_NO_ITEM, while SA_MODE is kept. A refused start leaves the state alone and gives
// reason 3 in its response.
TEST_F(KioskLaneItemHandlerTest, TenderingStartsOnlyWithoutAnItemAndRemembersWhereToReturn)
{
    struct Case
    {
        int eState;
        bool bItem;
        int eStateAfter;
        int eReturn; // -1: not checked
        std::string strResponse;
    };
    const Case cases[] = {
        {KState::PRE_SCAN, false, KState::TENDERING, KState::ACTIVE_TRANS_NO_ITEM, "START_TENDER_RESPONSE true TENDER_MODE 0"},
        {KState::ACTIVE_TRANS_NO_ITEM, false, KState::TENDERING, KState::ACTIVE_TRANS_NO_ITEM,
         "START_TENDER_RESPONSE true TENDER_MODE 0"},
        {KState::SA_MODE, false, KState::TENDERING, KState::SA_MODE, "START_TENDER_RESPONSE true TENDER_MODE 0"},
        {KState::SPEED_MODE, true, KState::SPEED_MODE, -1, "START_TENDER_RESPONSE false NORMAL_MODE 3"},
    };
    for (const Case& c : cases)
    {
        StartTransaction();
        ASSERT_FALSE(HasFatalFailure());
        // The item is scanned in speed mode because the state there is the same with and without
        // an item. The refusal can then be put down to the item and not to the state.
        if (c.bItem)
        {
            m_kiosk->Control().SecurityMode = SecurityModeEnum::CUSTOMER_SPEED_MODE;
            m_kiosk->Control().State = KState::SPEED_MODE;
            Scan("A");
            m_source.Clear();
        }
        m_kiosk->Control().State = c.eState;
        // True means that the command was handled, not that tendering began. The accepted and the
        // refused rows both return it, so the response and the state have to be compared.
        EXPECT_TRUE(Command(Base::START_TENDER_MODE)) << c.eState;
        EXPECT_EQ(c.eStateAfter, State()) << c.eState;
        if (c.eReturn >= 0)
        {
            EXPECT_EQ(c.eReturn, m_kiosk->Control().ReturnState.Value()) << c.eState;
        }
        EXPECT_EQ(Texts{c.strResponse}, Sent()) << c.eState;
    }
    EXPECT_TRUE(Command(Base::STOP_TENDER_MODE));
    EXPECT_EQ(KState::ACTIVE_TRANS_NO_ITEM, State());
}

TEST_F(KioskLaneItemHandlerTest, PowerEventsForceValidateAndReturnOnlyOnceTheItemsAreSettled)
{
    StartTransaction();
    ASSERT_FALSE(HasFatalFailure());
    // Already in FORCE_VALIDATE, the kiosk cannot enter it again. The event still counts as
    // handled, but the flag stays false and only a trace is left.
    m_kiosk->Control().State = KState::FORCE_VALIDATE;
    EXPECT_TRUE(Generic(Base::POWER_STATUS_MSG));
    EXPECT_FALSE(m_kiosk->Control().PowerFailedEvent);
    EXPECT_EQ(1, CaptureRecord::Get().Count(CaptureLevelType::CAPTURE_LEVEL_NORMAL,
                                            "Not in proper state to handle power event, ignoring!"));

    StartTransaction();
    Scan("A");
    // With an item in process the same event is accepted: the flag is set and the state becomes
    // FORCE_VALIDATE.
    EXPECT_TRUE(Generic(Base::POWER_STATUS_MSG));
    EXPECT_TRUE(m_kiosk->Control().PowerFailedEvent);
    EXPECT_EQ(KState::FORCE_VALIDATE, State());
    // Drops what the power event itself sent, so the ready message compared below belongs to the
    // clearing of the event.
    m_source.Clear();
    // Cleared while nothing is active: back to the saved state.
    EXPECT_TRUE(Generic(Base::POWER_EVENT_CLEARED_MSG));
    EXPECT_FALSE(m_kiosk->Control().PowerFailedEvent);
    EXPECT_EQ(KState::ACTIVE_TRANS_NO_ITEM, State());
    EXPECT_EQ((Texts{"READY_NEXT_ITEM_MSG"}), Sent());

    // Without recovery the item stays until its sale record.
    Scan("B");
    // Enters the same state as a power failure, but here the item is still counted. The sale
    // record is what sends the log record, empties the lane and brings back ACTIVE_TRANS_NO_ITEM.
    EXPECT_TRUE(Generic(Base::FORCE_VALIDATE_AND_PREPARE_TO_EXIT_MSG));
    EXPECT_EQ(KState::FORCE_VALIDATE, State());
    EXPECT_EQ(1, m_kiosk->Control().NumItems);
    m_source.Clear();
    Sale("B");
    EXPECT_EQ((Texts{"log ITEM_VALID_MSG VALIDATED_NO_CHECK", "READY_NEXT_ITEM_MSG"}), Sent());
    EXPECT_EQ(KState::ACTIVE_TRANS_NO_ITEM, State());
}

TEST_F(KioskLaneItemHandlerTest, TimersTurnTheRedLightOffAndEndAStartUpThatNeverCompletes)
{
    StartKiosk();
    ASSERT_FALSE(HasFatalFailure());
    EXPECT_TRUE(Timer(Base::EAS_RED_LIGHT_TIMER));
    EXPECT_EQ((Texts{"L9"}), m_source.BoardFrames());
    // An unknown timer counts as handled too; the warning with its ID is the only sign of it.
    EXPECT_TRUE(Timer(999));
    EXPECT_EQ(1, CaptureRecord::Get().Count(CaptureLevelType::CAPTURE_LEVEL_WARNING,
                                            "IH: Unknown Timer ID received  ID - 999"));

    struct Case
    {
        const char* szModule;
        int eAction;
        int eState;
    };
    const Case cases[] = {
        {"true", ItemHandlerActionBaseEnum::ERROR_LANE_STARTUP, KState::LANE_STARTUP},
        {"false", ItemHandlerActionBaseEnum::NO_LANE_ACTION, KState::NO_ACTIVE_TRANSACTION},
    };
    for (const Case& c : cases)
    {
        // Has to be set before ServeConfigs, and the kiosk made after it, or the new kiosk would
        // start with the previous value.
        m_options["SecurityModuleAvailable"] = c.szModule;
        ServeConfigs();
        m_kiosk.reset(new TestKiosk(&m_source));
        m_kiosk->InitializeDevice("PortDevices");
        ASSERT_TRUE(Generic("OPEN_LANE_INIT"));
        // StartKiosk is not used here because it would complete the start-up. The lane was opened,
        // but no module has connected and no board has answered when the timer runs out. If a
        // security module is expected this is a start-up error and the lane stays in LANE_STARTUP;
        // if none is, the lane goes idle.
        EXPECT_TRUE(Timer(Base::LANE_SM_STARTUP_TIMER));
        EXPECT_EQ(c.eAction, m_kiosk->Control().Action.Value()) << c.szModule;
        EXPECT_EQ(c.eState, State()) << c.szModule;
    }
}

TEST_F(KioskLaneItemHandlerTest, ALogRecordThatCannotBeMadeRefusesOnlyThatItem)
{
    StartTransaction();
    ASSERT_FALSE(HasFatalFailure());
    // Installed only after the start-up, so the failure hits nothing but the scan that follows.
    KioskFailingSupport* pSupport = m_kiosk->UseFailingSupport();
    pSupport->m_bFail = true;
    Scan("A");
    EXPECT_EQ((Texts{"error ITEM_ACTIVATION_NOT_ALLOWED"}), Sent());
    EXPECT_EQ(1, CaptureRecord::Get().Count(CaptureLevelType::CAPTURE_LEVEL_ERROR,
                                            "Error Creating New Item Log Record for RequestID = A!!!!"));
    // The refused item must not leave the kiosk half way into ITEM_IN_PROCESS. Since the state has
    // not moved, the same kiosk accepts B once records can be made again.
    EXPECT_EQ(KState::ACTIVE_TRANS_NO_ITEM, State());
    pSupport->m_bFail = false;
    m_source.Clear();
    Scan("B");
    EXPECT_TRUE(Sent().empty());
    EXPECT_EQ(KState::ITEM_IN_PROCESS, State());
}

// Uses the options and helpers of the kiosk fixture but drives its own device. The inherited
// Generic, Send and State work on m_kiosk, which stays null in these tests, so DeviceGeneric and
// m_device have to be used instead.
class KioskSecurityDeviceTest : public KioskLaneItemHandlerTest
{
protected:
    // Stops after the initialisation, with the lane still closed, so that a test can watch what
    // opening it sends.
    void MakeDevice()
    {
        ServeConfigs();
        ASSERT_FALSE(HasFatalFailure());
        m_device.reset(new TollmarKioskLaneSecurityDevice(&m_source, "Tests", "KioskSec"));
        m_device->InitializeDevice("PortDevices");
    }
    bool DeviceGeneric(const char* szId)
    {
        std::unique_ptr<EventPacket> pPacket(ThesselFactory::GetThesselFactory()->GetNewEventPacket(szId, "App"));
        return m_device->ProcessGenericPacket(pPacket.get());
    }
    void TearDown() override
    {
        // Released before the inherited TearDown for the same reason as the kiosk: it was given
        // the address of the source.
        m_device.reset();
        KioskLaneItemHandlerTest::TearDown();
    }
    std::unique_ptr<TollmarKioskLaneSecurityDevice> m_device;
};

TEST_F(KioskSecurityDeviceTest, TheLaneOpensWithoutABoardPortInFullSecurity)
{
    // Replaces the value from SetUp before the configuration is served. The device reports
    // FULL_SECURITY regardless, so the configured mode does not get through.
    m_options["SecurityMode"] = "CUSTOMER_SPEED_MODE";
    MakeDevice();
    ASSERT_FALSE(HasFatalFailure());
    EXPECT_EQ(SecurityModeEnum::FULL_SECURITY, m_device->GetSecurityMode().Value());
    ParameterList list;
    m_device->GetDeviceList(list);
    // An entry at 0 and none at 1 means that the list holds one device, the item handler itself,
    // and no board devices.
    EXPECT_NE(nullptr, list.ItemData(0));
    EXPECT_EQ(nullptr, list.ItemData(1));
    ASSERT_NE(nullptr, list.ItemDataByName("ItemHandler"));
    EXPECT_EQ("ItemHandler", std::string(list.ItemDataByName("ItemHandler")->strValue));

    m_source.Clear();
    EXPECT_TRUE(DeviceGeneric("OPEN_LANE_INIT"));
    // Collects only what the device posted to itself. With no board to wait for, it announces the
    // ready interface on its own, where the kiosk handler needed a connected module and its
    // answer.
    Texts routes;
    for (const SentPacket& sent : m_source.m_sent)
        if (sent.Route == "self")
            routes.push_back(std::string(sent.Packet->GetPacketID()));
    EXPECT_EQ((Texts{EventPacket::INTERFACE_READY_PACKET_ID}), routes);
    // rfind with start position 0 gives 0 only if the route begins with the prefix, so this is a
    // test that no packet went to a child.
    for (const SentPacket& sent : m_source.m_sent)
        EXPECT_NE(0u, sent.Route.rfind("child:", 0)) << "a board packet: " << sent.Route;
    EXPECT_EQ(ItemHandlerActionBaseEnum::WAIT_FOR_DEVICES_READY, m_device->Control().Action.Value());
    EXPECT_EQ(1, CaptureRecord::Get().Count(CaptureLevelType::CAPTURE_LEVEL_WARNING, "IH: Kiosk Security Device Initialized"));

    // The posted packet comes back and the lane goes idle.
    EXPECT_TRUE(DeviceGeneric(EventPacket::INTERFACE_READY_PACKET_ID));
    EXPECT_EQ(KState::NO_ACTIVE_TRANSACTION, m_device->Control().State.Value());

    // A second open only traces; a power failure is not the kiosk's here.
    CaptureRecord::Get().Clear();
    m_source.Clear();
    EXPECT_TRUE(DeviceGeneric("OPEN_LANE_INIT"));
    EXPECT_EQ(1, CaptureRecord::Get().Count(CaptureLevelType::CAPTURE_LEVEL_NORMAL, "Lane Open Requested..."));
    EXPECT_TRUE(m_source.m_sent.empty());
    // The kiosk handler sets PowerFailedEvent on this message when an item is in process; this
    // device, idle here, leaves both flag and state as they were. The return value is not part of
    // the expectation.
    DeviceGeneric(Base::POWER_STATUS_MSG);
    EXPECT_FALSE(m_device->Control().PowerFailedEvent);
    EXPECT_EQ(KState::NO_ACTIVE_TRANSACTION, m_device->Control().State.Value());
}

class KioskLaneBoardTest : public KioskLaneItemHandlerTest
{
protected:
    // Only queues the packet for the device thread and returns at once. Results have to be waited
    // for, and m_kiosk is not involved.
    void Post(const char* szCommand, const std::string& strXml = "") { PostInto("AppIH", Packet(szCommand, strXml)); }
};

TEST_F(KioskLaneBoardTest, OnItsDeviceThreadTheKioskTakesAnItemFromScanToSale)
{
    UsbBoardSim::SetBoardVersion("0102");
    StartItemLane("KioskDev");
    ASSERT_FALSE(HasFatalFailure());
    // A copy taken before the lane is opened. The wait then looks for one open more than this, so
    // opens counted earlier do not end it too soon.
    const UsbBoardSim::PortState before = UsbBoardSim::Port(6);
    PostInto("AppIH", ThesselFactory::GetThesselFactory()->GetNewEventPacket("OPEN_LANE_INIT", "App"));
    ASSERT_TRUE(WaitUntil([&] { return UsbBoardSim::Port(6).nOpens > before.nOpens; }, std::chrono::seconds(10)));
    ASSERT_TRUE(WaitForLaneOnline());
    Request("AppIH", DeviceControlPacket::DEVICE_REQUEST_STATUS_PACKET_ID, "ItemHandler");
    ASSERT_TRUE(WaitForEvents("ItemHandler/ItemHandler online=true", 1));

    // The messages are posted without waiting in between and are taken in the order they were
    // queued. B must therefore come before the records that finish A, or it would be accepted
    // instead of refused.
    Post(Kiosk::TRANSACTION_STARTED_MSG);
    Post(Base::ITEM_SCANNED_MSG, "<PurchaseRequest><RequestID>A</RequestID><TarviaItemEntry></TarviaItemEntry>"
                                 "</PurchaseRequest>");
    Post(Base::ITEM_SCANNED_MSG, "<PurchaseRequest><RequestID>B</RequestID><TarviaItemEntry></TarviaItemEntry>"
                                 "</PurchaseRequest>");
    Post(Base::SECURITY_RECORD_RECEIVED_MSG,
         "<SecurityRecord><RequestID>A</RequestID><ItemID>4011</ItemID><ItemType>NORMAL</ItemType></SecurityRecord>");
    Post(Base::POS_ITEM_RECEIVED_MSG, "<AddItemResponse><RequestID>A</RequestID></AddItemResponse>");
    // The ready message is the last one an item sends. Once it has been seen, the refusal of B and
    // the log record of A are already there and can be counted without another wait.
    ASSERT_TRUE(WaitForEvents("cmd=READY_NEXT_ITEM_MSG", 1));
    EXPECT_EQ(1u, EventsWith("key=ITEM_ACTIVATION_NOT_ALLOWED").size());
    EXPECT_EQ(1u, EventsWith("cmd=ITEM_VALID_MSG").size());

    // The kiosk's lights answer the application's command on the board.
    const size_t nBefore = UsbBoardSim::SubDeviceCommands().size();
    PostInto("AppIH", HostLinkTesting::Control(DeviceControlPacket::DEVICE_SEND_DATA_PACKET_ID, "SecurityLights",
                                               "RedLight", "Flash", "App"));
    ASSERT_TRUE(UsbBoardSim::WaitForSubDeviceCommands(nBefore + 1, std::chrono::seconds(10)));
    EXPECT_EQ("LC", UsbBoardSim::SubDeviceCommands().back());
}

} // namespace
