// The item commands of the controlling application on the item handler base: the lane-open
// gate, scans, security and sale records with their documents, item type changes, aborts,
// the assistant and tender mode tables, suspend and resume, the EAS alarm, and the warning
// when every item would skip its security check.
#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "AddItemResponseType.h"
#include "Items/ItemCommandLane.h"
#include "SecurityRecordType.h"
#include "XMLDataWrapper.h"

namespace
{

using namespace ItemHandlerTesting;
using Base = ItemHandlerDeviceBase;
using State = ItemHandlerBaseStateEnum;
// The state MakeOpenLane puts the lane in by default, so a test that expects IDLE after a command
// expects either no change or a return to the starting point.
const int IDLE = TestItemLane::TEST_LANE_INACTIVE;

// Each test drives one lane through Command, Scan or Packet, then reads what came out: packets and
// timers in m_source, lane calls in ItemLaneLog, trace lines in CaptureRecord. These records pile
// up until cleared, so an exact comparison covers everything since the last Clear. In the tests
// State() is the fixture's function and State:: the enum alias; lookup before :: ignores
// functions, so the two names do not clash.
class ItemCommandsTest : public ItemCommandTest
{
protected:
    // The device errors sent: "key: message".
    std::vector<std::string> Errors() const
    {
        // Built in sending order, which lets a test pin the order of two errors raised by one
        // command.
        std::vector<std::string> errors;
        // An entry may carry no packet, so the pointer is tested before the packet ID is read.
        for (const SentPacket& sent : m_source.m_sent)
            if (sent.Packet && sent.Packet->GetPacketID() == "DEVICE_ERROR_PACKET_ID")
                errors.push_back(sent.Data("//ErrorKey") + ": " + sent.Data("//ErrorMessage"));
        return errors;
    }

    // strMore goes in as raw XML just before the closing tag; the callers use it to fix
    // CheckSecurityRandomValue, and leaving it out makes the handler draw one.
    static std::string SecurityRecord(const std::string& strRequestID, const std::string& strMore = "")
    {
        return "<SecurityRecord><RequestID>" + strRequestID + "</RequestID><ItemID>4011</ItemID><ItemType>NORMAL"
               "</ItemType>" + strMore + "</SecurityRecord>";
    }

    // The command on its own packet, which the test keeps to look at afterwards.
    std::unique_ptr<DeviceControlPacket> Packet(const char* szCommand, const std::string& strXml)
    {
        // Command frees its packet on return, so a test that must see whether the handler took the
        // document out of the packet calls ProcessItemHandlerCommand with this one instead.
        std::unique_ptr<DeviceControlPacket> pPacket(HostLinkTesting::Control(
            DeviceControlPacket::DEVICE_SEND_DATA_PACKET_ID, "ItemHandler", "ItemHandler", szCommand, "App"));
        pPacket->SetData(strXml.c_str());
        return pPacket;
    }
};

// The gate answers true for each of these commands, even those that return false on an open lane,
// such as ITEM_PURCHASE_STARTED_MSG.
TEST_F(ItemCommandsTest, EveryCommandWaitsForTheLaneToOpen)
{
    MakeOpenLane();
    // Set after MakeOpenLane, which itself sets NO_LANE_ACTION and would open the gate again.
    m_lane->Control().Action = ItemHandlerActionBaseEnum::WAIT_FOR_LANE_OPEN;
    for (const char* szCommand :
         {Base::ITEM_PURCHASE_STARTED_MSG, Base::CANCEL_ITEM_PURCHASE_MSG, Base::ITEM_SCANNED_MSG,
          Base::SECURITY_RECORD_RECEIVED_MSG, Base::POS_ITEM_RECEIVED_MSG, Base::ITEM_TYPE_CHANGED_MSG,
          Base::ASSISTANT_CARD_SCANNED_MSG, Base::ABORT_ITEM_MSG, Base::START_SA_MODE, Base::STOP_SA_MODE,
          Base::START_TENDER_MODE, Base::STOP_TENDER_MODE, Base::SUSPEND_OPERATION, Base::RESUME_OPERATION,
          Base::CLEAR_EAS_PROCESS})
        EXPECT_TRUE(Command(szCommand, "<PurchaseRequest><RequestID>A</RequestID></PurchaseRequest>")) << szCommand;
    // One line for each of the 15 commands in the list above; a command added there has to raise
    // this number too.
    EXPECT_EQ(15, Traces(CaptureLevelType::CAPTURE_LEVEL_NORMAL, "Item Handler Command Ignored...Lane is not open yet."));
    // The ignored lines alone would not prove that nothing was carried out, so state, item count,
    // suspension, packets, timers and activations are each checked for traces of a command that
    // slipped through.
    EXPECT_EQ(IDLE, State());
    EXPECT_EQ(0, m_lane->Control().NumItems);
    EXPECT_FALSE(m_pLane->OperationSuspended());
    EXPECT_TRUE(m_source.m_sent.empty());
    EXPECT_TRUE(m_source.m_timers.empty());
    EXPECT_TRUE(ItemLaneLog::Of("IH-Lane", "ActivateItemRecord").empty());
}

TEST_F(ItemCommandsTest, APurchaseEntersPreScanFromTheIdleStateAndItsCancelLeavesIt)
{
    MakeOpenLane();
    EXPECT_FALSE(Command(Base::ITEM_PURCHASE_STARTED_MSG));
    EXPECT_EQ(State::PRE_SCAN, State());
    EXPECT_EQ(IDLE, m_lane->Control().PreScanReturnState.Value());
    // The repeated start must not save PRE_SCAN as its own return state, or the cancel below would
    // come back to PRE_SCAN and never reach idle.
    EXPECT_FALSE(Command(Base::ITEM_PURCHASE_STARTED_MSG));
    EXPECT_EQ(State::PRE_SCAN, State());
    EXPECT_EQ(IDLE, m_lane->Control().PreScanReturnState.Value());
    EXPECT_EQ(1, Traces(CaptureLevelType::CAPTURE_LEVEL_WARNING, "IH: ITEM_PURCHASE_STARTED_MSG received in State = PRE_SCAN"));

    EXPECT_FALSE(Command(Base::CANCEL_ITEM_PURCHASE_MSG));
    EXPECT_EQ(IDLE, State());
    // With no purchase pending the cancel only warns; the first cancel, from PRE_SCAN, gave no
    // warning, hence a count of 1.
    EXPECT_FALSE(Command(Base::CANCEL_ITEM_PURCHASE_MSG));
    EXPECT_EQ(IDLE, State());
    EXPECT_EQ(1, Traces(CaptureLevelType::CAPTURE_LEVEL_WARNING, "IH: CANCEL_ITEM_PURCHASE_MSG received in State = "));
}

TEST_F(ItemCommandsTest, AScanActivatesTheItemWithItsEntryFlags)
{
    // Options go in before MakeOpenLane, which serves the configuration and initialises the lane
    // with it.
    m_options["UsePOSWeightToValidateEmbeddedBarcodeItems"] = "true";
    MakeOpenLane();
    ASSERT_TRUE(Scan("A", "<ExtraData><AlternateDBLookupDescription>VariableWeight</AlternateDBLookupDescription>"
                          "</ExtraData><HandScannerInput>true</HandScannerInput>"));
    Base::ItemMotionBaseStr* pItem = m_lane->GetItemIndex("A");
    ASSERT_NE(nullptr, pItem);
    // The flag needs both the option above and the VariableWeight description; item B below has
    // the option but another description and stays false.
    EXPECT_TRUE(pItem->OverrideWeightSecurityWithPosWeight);
    EXPECT_TRUE(pItem->HandScannerInput);
    EXPECT_FALSE(pItem->MobileTerminalInput);
    EXPECT_FALSE(pItem->Override);
    // The proxy name is the sender of the command packet, here the "App" that Command passes, and
    // the item's answers go back to it.
    EXPECT_EQ("App", std::string(pItem->ProxyName));
    EXPECT_EQ(State::ITEM_IN_PROCESS, State());
    EXPECT_EQ(1, Traces(CaptureLevelType::CAPTURE_LEVEL_MARKPOINT, "Request ID A, Item Handler Received Command: ITEM_SCANNED_MSG"));

    // In assistant mode the item is an override; the base leaves it to the lane, which here
    // does not take it.
    m_lane->Control().State = State::SA_MODE;
    ASSERT_TRUE(Scan("B", "<ExtraData><AlternateDBLookupDescription>Other</AlternateDBLookupDescription></ExtraData>"
                          "<MobileTerminalInput>true</MobileTerminalInput>"));
    pItem = m_lane->GetItemIndex("B");
    // The item keeps its slot although its activation is reported as not allowed, so its flags can
    // still be read.
    ASSERT_NE(nullptr, pItem);
    EXPECT_TRUE(pItem->Override);
    EXPECT_TRUE(pItem->MobileTerminalInput);
    EXPECT_FALSE(pItem->OverrideWeightSecurityWithPosWeight);
    // Nothing was cleared since MakeOpenLane, so this single entry also shows that the scan of A
    // raised no error.
    EXPECT_EQ((std::vector<std::string>{"ITEM_ACTIVATION_NOT_ALLOWED: Cannot Determine New Item Action!!!  Reject Item ??"}),
              Errors());
}

TEST_F(ItemCommandsTest, TheVariableWeightDescriptionNeedsItsOptionAndAFullLaneRefusesTheNextScan)
{
    MakeOpenLane();
    // With a single slot, A fills the lane and B finds no room.
    m_lane->Control().Item.resize(1);
    ASSERT_TRUE(Scan("A", "<ExtraData><AlternateDBLookupDescription>VariableWeight</AlternateDBLookupDescription></ExtraData>"));
    ASSERT_NE(nullptr, m_lane->GetItemIndex("A"));
    EXPECT_FALSE(m_lane->GetItemIndex("A")->OverrideWeightSecurityWithPosWeight);

    EXPECT_TRUE(Scan("B"));
    // Unlike an item whose action cannot be determined, an item without a slot leaves no record
    // behind; the error text differs as well.
    EXPECT_EQ(nullptr, m_lane->GetItemIndex("B"));
    EXPECT_EQ((std::vector<std::string>{"ITEM_ACTIVATION_NOT_ALLOWED: Cannot Activate New Item !!!  Reject Item ??"}),
              Errors());
}

TEST_F(ItemCommandsTest, AScanThatNamesNoItemActivatesNone)
{
    MakeOpenLane();
    // In turn: no document at all, since Command attaches none for an empty string; one that does
    // not parse; an empty RequestID; and a valid RequestID under the wrong root element. All four
    // end in the same error as a full lane.
    for (const char* szXml : {"", "<PurchaseRequest><RequestID>", "<PurchaseRequest><RequestID></RequestID></PurchaseRequest>",
                              "<Other><RequestID>A</RequestID></Other>"})
    {
        SCOPED_TRACE(szXml);
        m_source.Clear();
        EXPECT_TRUE(Command(Base::ITEM_SCANNED_MSG, szXml));
        EXPECT_EQ((std::vector<std::string>{"ITEM_ACTIVATION_NOT_ALLOWED: Cannot Activate New Item !!!  Reject Item ??"}),
                  Errors());
    }
    // Checked after all four rounds: a refused scan must neither use up a slot nor move the lane
    // out of idle.
    EXPECT_EQ(0, m_lane->Control().NumItems);
    EXPECT_EQ(IDLE, State());
    EXPECT_TRUE(ItemLaneLog::Of("IH-Lane", "ActivateItemRecord").empty());
}

TEST_F(ItemCommandsTest, ASecurityRecordTakesThePacketsDocumentAndReachesItsItem)
{
    MakeOpenLane();
    ASSERT_TRUE(Scan("A"));
    // The base leaves a second item to the lane, which here takes none: reported, yet active.
    ASSERT_TRUE(Scan("B"));
    // Drops the error reported for B's scan, so that the empty error list at the end speaks for
    // the security records alone.
    m_source.Clear();
    std::unique_ptr<DeviceControlPacket> pPacket =
        Packet(Base::SECURITY_RECORD_RECEIVED_MSG,
               SecurityRecord("A", "<CheckSecurityRandomValue>42</CheckSecurityRandomValue>"));
    EXPECT_TRUE(m_lane->ProcessItemHandlerCommand(pPacket.get()));
    // The document has left the packet and now hangs on the item as SecPtr, so the packet's
    // destructor cannot free what the item still uses.
    EXPECT_EQ(nullptr, pPacket->GetContainedDataPtr());
    SecurityRecordType* pRecord = m_lane->GetItemIndex("A")->SecPtr;
    ASSERT_NE(nullptr, pRecord);
    // A value that comes with the record is kept and not drawn again, which lets other tests fix
    // the outcome of the percentage check.
    EXPECT_EQ(42, pRecord->GetCheckSecurityRandomValue());
    // The first number tells which event arrived: 4 for a security record here, 8 for a sale
    // response and 128 for a type change in the tests below.
    EXPECT_EQ((std::vector<std::string>{"4 0 0"}), Calls("UpdateCurrentEvent"));
    EXPECT_EQ((std::vector<std::string>{"A"}), Calls("ItemSecurity"));

    // A record without a drawn value gets one from 0 to 100.
    EXPECT_TRUE(Command(Base::SECURITY_RECORD_RECEIVED_MSG, SecurityRecord("B")));
    ASSERT_NE(nullptr, m_lane->GetItemIndex("B")->SecPtr);
    const int nDrawn = m_lane->GetItemIndex("B")->SecPtr->GetCheckSecurityRandomValue();
    // Both ends are allowed values. The draw is random, so only its bounds can be checked.
    EXPECT_GE(nDrawn, 0);
    EXPECT_LE(nDrawn, 100);
    EXPECT_TRUE(Errors().empty());
}

TEST_F(ItemCommandsTest, ABadSecurityRecordIsReportedAndAttachesToNothing)
{
    MakeOpenLane();
    ASSERT_TRUE(Scan("A"));
    struct Row
    {
        std::string strXml;
        const char* szError;
    } rows[] = {
        {"", "INVALID_SECURTY_RECORD: Security Packet is invalid"},
        {"<SecurityRecord><RequestID>A", "INVALID_SECURTY_RECORD: Security Packet is invalid"},
        {SecurityRecord("Q"),
         "INVALID_SECURTY_RECORD: Error Setting Item Security - No Valid item found to match given RequestID: Q !!!"},
    };
    for (const Row& row : rows)
    {
        SCOPED_TRACE(row.strXml);
        m_source.Clear();
        EXPECT_TRUE(Command(Base::SECURITY_RECORD_RECEIVED_MSG, row.strXml));
        EXPECT_EQ((std::vector<std::string>{row.szError}), Errors());
    }
    // A is in the lane all along, so this shows that a bad record is not handed to whichever item
    // happens to be there.
    EXPECT_EQ(nullptr, m_lane->GetItemIndex("A")->SecPtr);
    EXPECT_TRUE(Calls("ItemSecurity").empty());
}

TEST_F(ItemCommandsTest, ASaleResponseReachesItsItemAndABadOneIsReported)
{
    MakeOpenLane();
    ASSERT_TRUE(Scan("A"));
    std::unique_ptr<DeviceControlPacket> pPacket =
        Packet(Base::POS_ITEM_RECEIVED_MSG, "<AddItemResponse><RequestID>A</RequestID></AddItemResponse>");
    EXPECT_TRUE(m_lane->ProcessItemHandlerCommand(pPacket.get()));
    EXPECT_EQ(nullptr, pPacket->GetContainedDataPtr());
    // As with the security record, the document moves from the packet to its item, here as PosPtr.
    ASSERT_NE(nullptr, m_lane->GetItemIndex("A")->PosPtr);
    EXPECT_EQ("A", std::string(m_lane->GetItemIndex("A")->PosPtr->GetRequestID()));
    EXPECT_EQ((std::vector<std::string>{"8 0 0"}), Calls("UpdateCurrentEvent"));
    EXPECT_TRUE(Errors().empty());

    // A response that does not parse stays the packet's; it is reported and matches no item.
    std::unique_ptr<DeviceControlPacket> pBad = Packet(Base::POS_ITEM_RECEIVED_MSG, "<AddItemResponse><Req");
    EXPECT_TRUE(m_lane->ProcessItemHandlerCommand(pBad.get()));
    // Processing goes on after the parse error, so one packet yields two errors in this order. The
    // second quotes an empty RequestID, which is why two spaces stand before the exclamation
    // marks.
    EXPECT_EQ((std::vector<std::string>{"INVALID_POS_RECORD: POS_ITEM_RECEIVED_MSG - Not valid!",
                                        "INVALID_POS_RECORD: No Valid item found for POS Record to match given "
                                        "RequestID:  !!!"}),
              Errors());
    // No security record is sent in this test: the one call comes from the good sale response,
    // which therefore also starts the item's security step, and the bad response adds none.
    EXPECT_EQ((std::vector<std::string>{"A"}), Calls("ItemSecurity"));
}

TEST_F(ItemCommandsTest, OnlyNormalQuantityAndWeightRequiredTypesChangeIntoEachOther)
{
    MakeOpenLane();
    ASSERT_TRUE(Scan("A"));
    Base::ItemMotionBaseStr* pItem = m_lane->GetItemIndex("A");
    struct Row
    {
        ItemTypeDefinitionEnum::ContainedValues eOld;
        const char* szNew;
        ItemTypeDefinitionEnum::ContainedValues eAfter;
        const char* szWarning;
    } rows[] = {
        {ItemTypeDefinitionEnum::NORMAL, "VARIABLE_WEIGHT", ItemTypeDefinitionEnum::NORMAL, "IH: INVALID Change of Item Type"},
        {ItemTypeDefinitionEnum::NORMAL, "WEIGHT_REQUIRED", ItemTypeDefinitionEnum::WEIGHT_REQUIRED, ""},
        {ItemTypeDefinitionEnum::QUANTITY_REQUIRED, "NORMAL", ItemTypeDefinitionEnum::NORMAL, ""},
        {ItemTypeDefinitionEnum::COUPON, "NORMAL", ItemTypeDefinitionEnum::COUPON, "IH: INVALID Change of Item Type"},
        {ItemTypeDefinitionEnum::NORMAL, "NORMAL", ItemTypeDefinitionEnum::NORMAL,
         "No Valid item found for ChangeItemType OR No change to Item Type"},
    };
    for (const Row& row : rows)
    {
        SCOPED_TRACE(row.szNew);
        ItemLaneLog::Clear();
        CaptureRecord::Get().Clear();
        // The old type is written straight into the item, so no row depends on the result of the
        // one before.
        pItem->ItemType = row.eOld;
        EXPECT_TRUE(Command(Base::ITEM_TYPE_CHANGED_MSG, std::string("<ChangeItemType><RequestID>A</RequestID><NewItemType>") +
                                                             row.szNew + "</NewItemType></ChangeItemType>"));
        EXPECT_EQ(row.eAfter, pItem->ItemType.Value());
        const bool bChanged = *row.szWarning == 0;
        // A refused change must raise no event at all, so the expected list is empty and not
        // merely without 128.
        EXPECT_EQ(bChanged ? std::vector<std::string>{"128 0 0"} : std::vector<std::string>{}, Calls("UpdateCurrentEvent"));
        if (!bChanged)
        {
            EXPECT_EQ(1, Traces(CaptureLevelType::CAPTURE_LEVEL_WARNING, row.szWarning));
        }
    }
}

TEST_F(ItemCommandsTest, AnAbortReachesTheLaneOnlyForAKnownItem)
{
    MakeOpenLane();
    ASSERT_TRUE(Scan("A"));
    // The command counts as handled, with true, even when no item matches; only the warning and
    // the missing AbortItem call tell the difference.
    EXPECT_TRUE(Command(Base::ABORT_ITEM_MSG, "<PurchaseRequest><RequestID>Q</RequestID></PurchaseRequest>"));
    EXPECT_TRUE(Command(Base::ABORT_ITEM_MSG, "<PurchaseRequest><RequestID>A</RequestID></PurchaseRequest>"));
    EXPECT_EQ((std::vector<std::string>{"A"}), Calls("AbortItem"));
    EXPECT_EQ(1, Traces(CaptureLevelType::CAPTURE_LEVEL_WARNING, "No Valid item found for AbortItem !!!"));
}

// One line of the mode tables: the lane's condition before the command, then the result, state,
// return state and answer expected after it.
struct ModeRow
{
    const char* szCommand;
    int eState;
    // Written to ReturnState, the state that leaving the current mode leads back to.
    int eReturn;
    // Only the count is set; no item is put into a slot for it.
    int nItems;
    SecurityModeEnum::ContainedValues eMode;
    // What ProcessItemHandlerCommand returns. It is independent of the acknowledgement: a refusal
    // can return true and an acknowledged stop false.
    bool bResult;
    int eStateAfter;
    int eReturnAfter;
    const char* szResponse; // "command ack mode reason"; empty: none
};

TEST_F(ItemCommandsTest, AssistantAndTenderModesFollowTheirTables)
{
    const SecurityModeEnum::ContainedValues FULL = SecurityModeEnum::FULL_SECURITY;
    const SecurityModeEnum::ContainedValues CASHIER = SecurityModeEnum::CASHIER_SPEED_MODE;
    // Refusals in this table carry reason 3, acknowledgements 0. A stop acknowledged in its own
    // mode reports the mode of the return state: STOP_SA_MODE in SA_MODE with return state
    // TENDERING answers TENDER_MODE, and with IDLE answers NORMAL_MODE although State stays
    // SA_MODE. CASHIER_SPEED_MODE matters for the return state left behind: that same stop into
    // TENDERING leaves IDLE under FULL_SECURITY but SA_MODE under CASHIER_SPEED_MODE.
    const ModeRow rows[] = {
        {Base::START_SA_MODE, State::SPEED_MODE, IDLE, 1, FULL, false, State::SPEED_MODE, IDLE, ""},
        {Base::START_SA_MODE, State::SPEED_MODE, IDLE, 0, FULL, true, State::SA_MODE, State::SPEED_MODE,
         "START_SA_RESPONSE true SA_MODE 0"},
        {Base::START_SA_MODE, State::PRE_SCAN, State::TENDERING, 0, FULL, true, State::SA_MODE, IDLE,
         "START_SA_RESPONSE true SA_MODE 0"},
        {Base::START_SA_MODE, IDLE, State::TENDERING, 0, FULL, true, State::SA_MODE, IDLE, "START_SA_RESPONSE true SA_MODE 0"},
        {Base::START_SA_MODE, State::TENDERING, IDLE, 0, FULL, true, State::SA_MODE, State::TENDERING,
         "START_SA_RESPONSE true SA_MODE 0"},
        {Base::START_SA_MODE, State::ITEM_IN_PROCESS, IDLE, 1, FULL, true, State::ITEM_IN_PROCESS, IDLE,
         "START_SA_RESPONSE false NORMAL_MODE 3"},
        {Base::START_SA_MODE, State::SA_MODE, IDLE, 0, FULL, true, State::SA_MODE, IDLE, "START_SA_RESPONSE true SA_MODE 0"},
        {Base::STOP_SA_MODE, State::SA_MODE, IDLE, 0, FULL, false, State::SA_MODE, IDLE,
         "STOP_SA_RESPONSE true NORMAL_MODE 0"},
        {Base::STOP_SA_MODE, State::SA_MODE, State::TENDERING, 0, FULL, true, State::TENDERING, IDLE,
         "STOP_SA_RESPONSE true TENDER_MODE 0"},
        {Base::STOP_SA_MODE, State::SA_MODE, State::TENDERING, 0, CASHIER, true, State::TENDERING, State::SA_MODE,
         "STOP_SA_RESPONSE true TENDER_MODE 0"},
        {Base::STOP_SA_MODE, State::SA_MODE_ITEM_PROCESS, IDLE, 1, FULL, true, State::SA_MODE_ITEM_PROCESS, IDLE,
         "STOP_SA_RESPONSE false SA_MODE 3"},
        {Base::STOP_SA_MODE, IDLE, IDLE, 0, FULL, false, IDLE, IDLE, ""},
        {Base::START_TENDER_MODE, State::TENDERING, IDLE, 0, FULL, true, State::TENDERING, IDLE,
         "START_TENDER_RESPONSE false TENDER_MODE 3"},
        {Base::START_TENDER_MODE, State::REJECT_ONE, IDLE, 1, FULL, true, State::REJECT_ONE, IDLE,
         "START_TENDER_RESPONSE false NORMAL_MODE 3"},
        {Base::START_TENDER_MODE, IDLE, IDLE, 0, FULL, false, IDLE, IDLE, ""},
        {Base::STOP_TENDER_MODE, State::SA_MODE, State::TENDERING, 0, FULL, true, State::SA_MODE, IDLE,
         "STOP_TENDER_RESPONSE true SA_MODE 0"},
        {Base::STOP_TENDER_MODE, State::SA_MODE, IDLE, 0, FULL, false, State::SA_MODE, IDLE, ""},
        {Base::STOP_TENDER_MODE, State::TENDERING, State::SA_MODE, 0, CASHIER, true, State::SA_MODE, State::SA_MODE,
         "STOP_TENDER_RESPONSE true SA_MODE 0"},
        {Base::STOP_TENDER_MODE, State::TENDERING, State::TENDERING, 0, FULL, false, State::TENDERING, IDLE,
         "STOP_TENDER_RESPONSE true TENDER_MODE 0"},
        {Base::STOP_TENDER_MODE, State::TENDERING, IDLE, 0, FULL, false, State::TENDERING, IDLE,
         "STOP_TENDER_RESPONSE true NORMAL_MODE 0"},
    };
    MakeOpenLane();
    for (const ModeRow& row : rows)
    {
        SCOPED_TRACE(std::string(row.szCommand) + " in " + std::to_string(row.eState) + " back to " +
                     std::to_string(row.eReturn));
        // One lane serves all rows, so the sent packets and the four Control fields below are set
        // afresh each time; otherwise a row would start from the state its predecessor ended in.
        m_source.Clear();
        m_lane->Control().State = row.eState;
        m_lane->Control().ReturnState = row.eReturn;
        m_lane->Control().NumItems = row.nItems;
        m_lane->Control().SecurityMode = row.eMode;
        EXPECT_EQ(row.bResult, Command(row.szCommand));
        EXPECT_EQ(row.eStateAfter, State());
        EXPECT_EQ(row.eReturnAfter, m_lane->Control().ReturnState.Value());
        // A row without a response expects an empty list, so an answer sent where none is due
        // fails as well.
        EXPECT_EQ(*row.szResponse != 0 ? std::vector<std::string>{row.szResponse} : std::vector<std::string>{},
                  Responses());
    }
    // Brings the count back in line with the empty slots before the lane is torn down, whichever
    // row comes last.
    m_lane->Control().NumItems = 0;
}

TEST_F(ItemCommandsTest, AStopInAssistantItemProcessWaitsAndATenderThereIsAnError)
{
    MakeOpenLane(State::SA_MODE_ITEM_PROCESS);
    EXPECT_TRUE(Command(Base::STOP_SA_MODE));
    // The stop is refused while the item is in process, but it is remembered here so that the exit
    // can follow later.
    EXPECT_TRUE(m_lane->Control().DelayedSaExit);
    EXPECT_TRUE(Command(Base::START_TENDER_MODE));
    // Errors() picks out error packets only, so the refusal sent for the stop does not show up
    // here.
    EXPECT_EQ((std::vector<std::string>{
                  "START_TENDER_MODE_ERROR: START_TENDER_MODE message received while in INVALID mode - SA_MODE_ITEM_PROCESS"}),
              Errors());

    // In force-validate, an assistant leaving before recovery changes where recovery goes.
    m_lane->Control().State = State::FORCE_VALIDATE;
    m_lane->Control().RecoveryReturnState = State::SA_MODE;
    m_lane->Control().ReturnState = State::TENDERING;
    // Without this the refusal of the first stop would still be among the responses compared
    // below.
    m_source.Clear();
    EXPECT_TRUE(Command(Base::STOP_SA_MODE));
    // The return state moves into RecoveryReturnState: recovery would have gone back to SA_MODE,
    // which the assistant has just left, and now goes to TENDERING. The answer already names that
    // mode.
    EXPECT_EQ(State::TENDERING, m_lane->Control().RecoveryReturnState.Value());
    EXPECT_EQ((std::vector<std::string>{"STOP_SA_RESPONSE true TENDER_MODE 0"}), Responses());
}

TEST_F(ItemCommandsTest, SuspendRunsForceValidateOnceAndResumeRecovers)
{
    MakeOpenLane(State::ITEM_IN_PROCESS);
    ASSERT_TRUE(Scan("A"));
    EXPECT_FALSE(Command(Base::SUSPEND_OPERATION));
    // The operation is already suspended, so force-validate must not be entered a second time.
    // Both calls return false, and only the two traces tell them apart.
    EXPECT_FALSE(Command(Base::SUSPEND_OPERATION));
    EXPECT_EQ(1, Traces(CaptureLevelType::CAPTURE_LEVEL_WARNING, "IH:  Init ForceValidate Mode called from"));
    EXPECT_EQ(1, Traces(CaptureLevelType::CAPTURE_LEVEL_NORMAL, "SUSPEND_OPERATION received but ignored..."));
    EXPECT_EQ(State::FORCE_VALIDATE, State());
    // Entering force-validate leaves the lane without items, although A was scanned just before.
    EXPECT_EQ(0, m_lane->Control().NumItems);
    EXPECT_TRUE(m_pLane->OperationSuspended());

    EXPECT_FALSE(Command(Base::RESUME_OPERATION));
    EXPECT_FALSE(Command(Base::RESUME_OPERATION));
    // The test lane's InitRecovery only counts, so this shows that recovery was asked for once;
    // the second resume finds nothing suspended and asks for none.
    EXPECT_EQ(1, m_pLane->m_nRecoveries);
    EXPECT_FALSE(m_pLane->OperationSuspended());
}

TEST_F(ItemCommandsTest, ClearingTheEasAlarmNeedsVantrelHardware)
{
    m_options["LaneHardwareFamily"] = "tollmar";
    MakeOpenLane();
    EXPECT_FALSE(Command(Base::CLEAR_EAS_PROCESS));
    // On other hardware the command returns false and touches no timer.
    EXPECT_TRUE(m_source.m_timers.empty());

    m_options["LaneHardwareFamily"] = "vantrel";
    // Makes a second lane under the changed option; it also clears the timer calls recorded so
    // far, so the list below holds just what the command did.
    MakeOpenLane();
    EXPECT_TRUE(Command(Base::CLEAR_EAS_PROCESS));
    EXPECT_EQ((std::vector<TimerCall>{{KILL_TIMER, Base::EAS_RED_LIGHT_TIMER, 0}}), m_source.m_timers);
}

TEST_F(ItemCommandsTest, EveryItemSkipsItsCheckWithoutALaneTypeAndTheHandlerSaysSo)
{
    m_options["SecurityMode"] = "FULL_SECURITY";
    m_options["LaneType"] = "";
    // The steps of MakeOpenLane are done by hand here, because it clears the captured traces at
    // its end and would wipe the start-up warning this test counts.
    ServeConfigs();
    m_pLane = new ItemCommandLane(&m_source);
    m_lane.reset(m_pLane);
    m_lane->InitializeDevice("PortDevices");
    const char* szWarning = "IH: Item security check skipped for every item: LaneType = , Percentage = 0";
    EXPECT_EQ(1, Traces(CaptureLevelType::CAPTURE_LEVEL_ERROR, szWarning));
    // Opens the command gate, as MakeOpenLane would have done; the scan below needs it.
    m_lane->Control().Action = ItemHandlerActionBaseEnum::NO_LANE_ACTION;
    m_lane->Control().State = IDLE;

    // Every full-security item skips, the first of the order included.
    ASSERT_TRUE(Scan("A"));
    // A value of 0 is the edge case for a percentage of 0: a plain test for value not above
    // percentage would pick this item for a check, yet it has to skip.
    ASSERT_TRUE(Command(Base::SECURITY_RECORD_RECEIVED_MSG,
                        SecurityRecord("A", "<CheckSecurityRandomValue>0</CheckSecurityRandomValue>")));
    EXPECT_EQ(TransportMethodDefinition::TRANSPORT_METHOD_SKIP_SECURITY_CHECK,
              m_pLane->Support()->GetTransportMethod(m_lane->GetItemIndex("A"), &m_lane->Control()).Value());

    // Again after a configuration change.
    EXPECT_FALSE(Command(Base::CONFIG_CHANGED_MSG));
    // The traces were not cleared in between, so 2 means the start-up warning plus one more for
    // the configuration change.
    EXPECT_EQ(2, Traces(CaptureLevelType::CAPTURE_LEVEL_ERROR, szWarning));
}

TEST_F(ItemCommandsTest, TheSampleLanesValuesCheckEveryItemWithoutAWarning)
{
    m_options["SecurityMode"] = "FULL_SECURITY";
    m_options["LaneType"] = "LTYPE_MINI_LANE";
    m_options["PercentChanceForSecurityCheckPerItemOnMiniLanes"] = "100";
    m_options["PercentChanceForSecurityCheckPerItemOnFullLanes"] = "100";
    MakeOpenLane();
    // Asked directly, since MakeOpenLane has cleared whatever the start-up traced.
    EXPECT_FALSE(m_pLane->WarnSkip());
    // Marks the order as already holding validated items, so that the result below comes from the
    // percentage and not from A being the first item.
    m_lane->Control().ValidatedItemsInTheOrder = true;
    ASSERT_TRUE(Scan("A"));
    // The opposite edge: 100 is the highest value a draw can give, and at 100 percent even that
    // one must be checked.
    ASSERT_TRUE(Command(Base::SECURITY_RECORD_RECEIVED_MSG,
                        SecurityRecord("A", "<CheckSecurityRandomValue>100</CheckSecurityRandomValue>")));
    EXPECT_EQ(TransportMethodDefinition::TRANSPORT_METHOD_VALIDATION_REQUIRED,
              m_pLane->Support()->GetTransportMethod(m_lane->GetItemIndex("A"), &m_lane->Control()).Value());
    EXPECT_EQ(0, Traces(CaptureLevelType::CAPTURE_LEVEL_ERROR, "IH: Item security check skipped for every item"));
}

} // namespace
