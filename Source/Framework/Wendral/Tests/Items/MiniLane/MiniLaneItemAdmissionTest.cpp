// A scanned item entering the mini lane: the one item slot, the start of its handling by
// lane state and security mode, its base weight, and its leaving by abort or clearing.
#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "ItemHandlerLogDataType.h"
#include "Items/MiniLane/MiniLaneFixture.h"

namespace
{

using MiniLaneTesting::MiniLaneFixture;
using MiniLaneTesting::TestMiniLane;
using AdmState = MiniLaneItemHandlerStateEnum;
using AdmAction = MiniLaneItemHandlerActionEnum;

// The mini lane whose pending weight request a test can forget.
class AdmissionLane : public TestMiniLane
{
public:
    using TestMiniLane::TestMiniLane;
    // A request left pending by an earlier scan would look like one made by the next, so tests
    // clear the flag before the scan they judge.
    void ForgetWeightRequest() { this->m_bRequestWeightPending = false; }
    void SetItemProcessingDisabled() { this->m_bItemProcessingDisabled = true; }
};

// Puts the lane under full security with a total weight of 1000, the figure from which the
// expected base weights are worked out. Only buffer entry 0 is used, since the lane holds one
// item.
class MiniLaneItemAdmissionTest : public MiniLaneFixture<AdmissionLane>
{
protected:
    void SetUp() override
    {
        MiniLaneFixture::SetUp();
        // The four audio and time options have different values, so a record field filled from the
        // wrong option fails its check.
        m_options["NumNIBforGeneralItems"] = "2";
        m_options["NIBGeneralItemsAudio1"] = "4";
        m_options["NIBGeneralItemsAudio2"] = "9";
        m_options["AddlGeneralItemsTime"] = "6";
        m_options["DisplayDebuggingDetailOnSecurityMonitorDisplay"] = "false";
        MakeMini();
        // The list belongs to the handler, so these values can only be set once MakeMini has built
        // it, and must be set again after a remake.
        m_mini->List().SecurityMode = SecurityModeEnum::FULL_SECURITY;
        m_mini->List().TotalWeight = 1000;
    }

    // Activation then the start of handling, as the base runs them for a scan.
    bool Scan(int nState, const char* szId = "R1")
    {
        // The state is set before activation, because StartNewItemHandling decides by it what
        // happens to the item.
        m_mini->List().State = nState;
        ItemHandlerDeviceBase::ItemMotionBaseStr* pItem = m_mini->ActivateItemRecord(szId, "App");
        // This check does not stop the test, so the null test below is still needed. It also tells
        // two refusals apart: false with this check passing means the start was refused, not the
        // activation.
        EXPECT_EQ(&m_mini->Buffer(0), pItem);
        return pItem != nullptr && m_mini->StartNewItemHandling(pItem);
    }

    int State() { return m_mini->List().State.Value(); }
    MiniLaneItemHandler::ItemMotionStr& Item() { return m_mini->Buffer(0); }
};

TEST_F(MiniLaneItemAdmissionTest, AScanWithoutATransactionStartsOneAndTheItemInTheSameCall)
{
    const struct
    {
        int nUnvalidated;
        int nWarnings;
    } aCases[] = {{3, 1}, {2, 0}};
    // The two cases sit on either side of the warning limit: an unvalidated weight of 3 warns
    // once, one of 2 does not.
    for (const auto& c : aCases)
    {
        SCOPED_TRACE(c.nUnvalidated);
        // The slot, the count and the transaction are all put back, as the previous pass leaves an
        // active item that would block the next activation.
        m_mini->ClearItemBuffer();
        m_mini->List().NumItems = 0;
        m_mini->List().ActiveTransaction = false;
        m_mini->List().UnvalidatedWeight = c.nUnvalidated;
        m_mini->List().NoActiveItemWeight = 990;
        m_mini->m_systemsManagement.m_events.clear();
        CaptureRecord::Get().Clear();
        ASSERT_TRUE(Scan(AdmState::NO_ACTIVE_TRANSACTION));
        EXPECT_EQ(AdmState::ITEM_IN_PROCESS, State());
        EXPECT_TRUE(m_mini->List().ActiveTransaction);
        // The bag removal start comes from NoActiveItemWeight, 990, and not from the total of
        // 1000; the two differ so that a mix-up shows.
        EXPECT_EQ(990, m_mini->List().BagRemovalStartWeight);
        EXPECT_EQ(AdmAction::NO_LANE_ACTION, m_mini->List().NewAction.Value());
        // No extra weight was reported, so the base is the whole total of 1000.
        EXPECT_EQ(1000, Item().ItemBaseWeight);
        EXPECT_TRUE(m_mini->RequestWeightPending());
        // Exactly one event is expected, and the assertion must be fatal because the next line
        // reads element 0.
        ASSERT_EQ(1u, m_mini->m_systemsManagement.m_events.size());
        EXPECT_EQ(static_cast<int>(SystemEventIdEnum::AUDIT_IN_TRANSACTION), m_mini->m_systemsManagement.m_events[0].Id);
        EXPECT_EQ(c.nWarnings, Lines(CaptureLevelType::CAPTURE_LEVEL_WARNING,
                                     "IH: Scale NOT zero @ Start of Transaction - " + std::to_string(c.nUnvalidated)));
    }

    // The record as activation leaves it.
    const MiniLaneItemHandler::ItemMotionStr& item = Item();
    // These checks look at the item of the loop's last pass, which is still in the slot.
    EXPECT_TRUE(item.RecordActive);
    EXPECT_EQ("R1", std::string(item.RequestID.c_str()));
    EXPECT_EQ("App", std::string(item.ProxyName.c_str()));
    EXPECT_EQ(2, item.NumTimesToPlayNIBAudio);
    EXPECT_EQ(4, item.NIBTimeoutAudio1);
    EXPECT_EQ(9, item.NIBTimeoutAudio2);
    EXPECT_EQ(6, item.AddlValidationT);
    EXPECT_EQ(MotionEventBaseEnum::NEW_ITEM, item.CurrentState);
    EXPECT_EQ(1, m_mini->List().NumItems);
    // The list holds a pointer to the buffer entry and not a copy, so both must be filled and
    // freed together.
    EXPECT_EQ(&Item(), m_mini->List().Item[0]);
    ASSERT_NE(nullptr, item.ItemLog);
    EXPECT_EQ("R1", std::string(item.ItemLog->GetRequestID().c_str()));
    EXPECT_EQ(-1, item.ItemLog->GetType2SluUsed());
    EXPECT_EQ(1, item.ItemLog->GetType2ItemCount());
    EXPECT_EQ(ItemValidationStatusType::NOT_APPLICABLE, item.ItemLog->GetValidationStatus().Value());

    // One item at a time: a second scan gets no record.
    CaptureRecord::Get().Clear();
    // The refusal comes from activation itself, before any lane state is judged, and leaves the
    // first item's record untouched.
    EXPECT_EQ(nullptr, m_mini->ActivateItemRecord("R2", "App"));
    EXPECT_EQ(1, Lines(CaptureLevelType::CAPTURE_LEVEL_ERROR, "IH: Not Enough Item Buckets!!!"));
    EXPECT_EQ("R1", std::string(Item().RequestID.c_str()));
}

TEST_F(MiniLaneItemAdmissionTest, TheBaseWeightLeavesOutAReportedExtraWeightAndSpeedModesTakeNone)
{
    const struct
    {
        const char* szCase;
        int nMode;
        int nExtra;
        int nBase;
        int nExtraAfter;
        bool bRequest;
    } aCases[] = {
        {"full", SecurityModeEnum::FULL_SECURITY, 0, 1000, 0, true},
        {"full, extra 40 reported", SecurityModeEnum::FULL_SECURITY, 40, 960, 0, true},
        {"customer speed", SecurityModeEnum::CUSTOMER_SPEED_MODE, 40, 0, 40, false},
        {"cashier speed", SecurityModeEnum::CASHIER_SPEED_MODE, 0, 0, 0, false},
        {"unknown mode", 9, 0, 0, 0, false},
    };
    // Under full security the base is the total less the reported extra: 1000 - 40 = 960, and the
    // extra then falls to 0 so that it is not taken off twice. In customer speed mode the base
    // stays 0, the 40 is kept and no weight is requested.
    for (const auto& c : aCases)
    {
        SCOPED_TRACE(c.szCase);
        m_mini->ClearItemBuffer();
        m_mini->List().NumItems = 0;
        // Zeroed so that a base weight left by the case before cannot be taken for a new one.
        Item().ItemBaseWeight = 0;
        m_mini->List().SecurityMode = c.nMode;
        m_mini->List().LastExtraItemWeightReported = c.nExtra;
        m_mini->ForgetWeightRequest();
        ASSERT_TRUE(Scan(AdmState::ACTIVE_TRANS_NO_ITEM));
        EXPECT_EQ(AdmState::ITEM_IN_PROCESS, State());
        EXPECT_EQ(c.nBase, Item().ItemBaseWeight);
        EXPECT_EQ(c.nExtraAfter, m_mini->List().LastExtraItemWeightReported);
        EXPECT_EQ(c.bRequest, m_mini->RequestWeightPending());
        // Admission leaves an unknown mode as it is; 9 is still 9 afterwards.
        EXPECT_EQ(c.nMode, m_mini->List().SecurityMode.Value());
    }
}

TEST_F(MiniLaneItemAdmissionTest, StatesThatCannotTakeAnItemRemoveItAndFreeTheSlot)
{
    // The slot is not reset between passes, so each state also depends on the one before having
    // really freed it.
    for (int nState : {static_cast<int>(AdmState::LANE_STARTUP), static_cast<int>(AdmState::SPEED_MODE),
                       static_cast<int>(AdmState::SA_MODE_ITEM_PROCESS),
                       static_cast<int>(AdmState::CLEARING_BAGGING_AREA)})
    {
        SCOPED_TRACE(nState);
        m_mini->ForgetWeightRequest();
        // Activation succeeds here, which Scan checks, so the false comes from the start of
        // handling, which takes the new record out again.
        EXPECT_FALSE(Scan(nState));
        EXPECT_EQ(nState, State());
        EXPECT_FALSE(Item().RecordActive);
        EXPECT_EQ(0, m_mini->List().NumItems);
        // The list position must be emptied along with the buffer entry, or the next activation
        // would find no place for its pointer.
        EXPECT_EQ(nullptr, m_mini->List().Item[0]);
        EXPECT_FALSE(m_mini->RequestWeightPending());
    }
}

TEST_F(MiniLaneItemAdmissionTest, AScanDuringAnItemARejectOrAnAssistantModeChangesTheLaneState)
{
    const struct
    {
        const char* szCase;
        int nState;
        bool bOverride;
        int nStateAfter;
        bool bRejected;
        bool bBase;
    } aCases[] = {
        {"item in process", AdmState::ITEM_IN_PROCESS, false, AdmState::MULTIPLE_ITEMS, false, false},
        {"multiple items", AdmState::MULTIPLE_ITEMS, false, AdmState::MULTIPLE_ITEMS, false, false},
        {"force validate", AdmState::FORCE_VALIDATE, false, AdmState::FORCE_VALIDATE, false, false},
        {"reject one", AdmState::REJECT_ONE, false, AdmState::REJECTING_ALL, true, false},
        {"rejecting all", AdmState::REJECTING_ALL, false, AdmState::REJECTING_ALL, true, false},
        {"assistant mode, not an override", AdmState::SA_MODE, false, AdmState::SA_MODE, false, false},
        {"assistant mode, override", AdmState::SA_MODE, true, AdmState::SA_MODE_ITEM_PROCESS, false, true},
    };
    // A second scan turns one item into MULTIPLE_ITEMS and one reject into REJECTING_ALL, while
    // the states that already cover several items stay put. Unlike the refusing states, all of
    // these keep the item's record active.
    for (const auto& c : aCases)
    {
        SCOPED_TRACE(c.szCase);
        m_mini->ClearItemBuffer();
        m_mini->List().NumItems = 0;
        m_mini->ForgetWeightRequest();
        m_mini->List().State = c.nState;
        // Scan is not used here, because Override has to be set on the record between its
        // activation and the start of its handling.
        ItemHandlerDeviceBase::ItemMotionBaseStr* pItem = m_mini->ActivateItemRecord("R1", "App");
        ASSERT_NE(nullptr, pItem);
        Item().ItemBaseWeight = 0;
        pItem->Override = c.bOverride;
        EXPECT_TRUE(m_mini->StartNewItemHandling(pItem));
        EXPECT_EQ(c.nStateAfter, State());
        EXPECT_TRUE(Item().RecordActive);
        EXPECT_EQ(c.bRejected, Item().NewAction == MiniLaneItemHandler::REJECT_ITEM);
        // An item scanned during a reject is rejected on account of the other item, and its log
        // record says so at once.
        EXPECT_EQ(c.bRejected ? ItemValidationStatusType::REJECT_OTHER_ITEM : ItemValidationStatusType::NOT_APPLICABLE,
                  Item().ItemLog->GetValidationStatus().Value());
        // Of these cases only the assistant override is weighed as a normal item: it takes the
        // total of 1000 as its base and asks for a weight.
        EXPECT_EQ(c.bBase ? 1000 : 0, Item().ItemBaseWeight);
        EXPECT_EQ(c.bBase, m_mini->RequestWeightPending());
    }
}

TEST_F(MiniLaneItemAdmissionTest, AFailedActivationGivesItsEntryBack)
{
    // The list's one position is taken though the buffer entry is free: the lists disagree.
    MiniLaneItemHandler::ItemMotionStr stray;
    // The list now points at a local variable. It is taken out again below, before the variable's
    // life ends, so the handler is not left with a dangling pointer.
    m_mini->List().Item[0] = &stray;
    EXPECT_EQ(nullptr, m_mini->ActivateItemRecord("R1", "App"));
    EXPECT_EQ(1, Lines(CaptureLevelType::CAPTURE_LEVEL_ERROR, "IH: Not Enough Item Handler Pointer Buckets!!!"));
    // The buffer entry was taken before the list turned out to be full, so activation has to undo
    // it: the entry is inactive, has no log record and is not counted.
    EXPECT_FALSE(Item().RecordActive);
    EXPECT_EQ(nullptr, Item().ItemLog);
    EXPECT_EQ(0, m_mini->List().NumItems);

    // Once the list is right again the slot takes the next scan.
    m_mini->List().Item[0] = nullptr;
    EXPECT_TRUE(Scan(AdmState::ACTIVE_TRANS_NO_ITEM, "R2"));
    EXPECT_EQ("R2", std::string(Item().RequestID.c_str()));
}

TEST_F(MiniLaneItemAdmissionTest, AnAbortRunsItemSecurityWithTheAbortReasonAndClearingFreesEverything)
{
    ASSERT_TRUE(Scan(AdmState::ACTIVE_TRANS_NO_ITEM));
    // Dropped so that the comparison below sees only what the abort itself called.
    m_mini->m_calls.clear();
    m_mini->AbortItem(&Item());
    EXPECT_EQ(MiniLaneItemHandlerSupport::ABORT_ITEM, Item().ValidItem);
    EXPECT_EQ(ItemValidationStatusType::REJECT_POS_ABORT_IH_IGNORE, Item().AbortReason.Value());
    EXPECT_EQ(MotionEventBaseEnum::ABORT_RCV, m_mini->List().CurrentEvent.Motion.Value());
    EXPECT_EQ(3, m_mini->List().CurrentEvent.EventData);
    // ItemSecurity is recorded and not run in this lane, so the aborted item stays in its slot
    // until ClearItemBuffer removes it.
    EXPECT_EQ(std::vector<std::string>{"ItemSecurity 0"}, m_mini->m_calls);

    m_mini->ClearItemBuffer();
    EXPECT_FALSE(Item().RecordActive);
    EXPECT_EQ(nullptr, Item().ItemLog);
    EXPECT_EQ(nullptr, m_mini->List().Item[0]);

    // Set first, since a flag that was already false would not show that enabling the scanner
    // clears it.
    m_mini->SetItemProcessingDisabled();
    m_mini->EnableScannerImpl();
    EXPECT_FALSE(m_mini->ItemProcessingDisabled());
}

TEST_F(MiniLaneItemAdmissionTest, DebugEventsReachTheMonitorAndSystemsManagementOnlyWhenAskedFor)
{
    m_mini->LogItemHandlerDebugEvents("Weight = %d", 12);
    // With the option at "false", as SetUp leaves it, the debug call produces neither a message
    // nor an event.
    EXPECT_TRUE(MonitorMessages().empty());
    EXPECT_TRUE(m_mini->m_systemsManagement.m_events.empty());

    m_mini.reset();
    // The handler is made anew with the changed option, as MakeMini serves the options before it
    // initialises the handler.
    m_options["DisplayDebuggingDetailOnSecurityMonitorDisplay"] = "true";
    MakeMini();
    // 300 characters show that a long text reaches the event whole and is not cut while it is
    // formatted.
    const std::string strLong(300, 'x');
    m_mini->LogItemHandlerDebugEvents("Weight = %d %s", 12, strLong.c_str());
    ASSERT_EQ(1u, MonitorMessages().size());
    // The trace message raises its own event; the debug event follows it.
    ASSERT_EQ(2u, m_mini->m_systemsManagement.m_events.size());
    EXPECT_EQ(static_cast<int>(SystemEventIdEnum::ITEM_SECURITY_INFO), m_mini->m_systemsManagement.m_events[1].Id);
    EXPECT_NE(std::string::npos,
              m_mini->m_systemsManagement.m_events[1].AdditionalInformation.find("Weight = 12 " + strLong));
}

} // namespace
