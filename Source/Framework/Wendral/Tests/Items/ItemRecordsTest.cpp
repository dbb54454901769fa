// The item records and the lane control record of the item handler base.
#include <gtest/gtest.h>

#include "Items/ItemHandlerFixture.h"

namespace
{

using namespace ItemHandlerTesting;
using Base = ItemHandlerDeviceBase;

// Adds nothing to its base. The tests that use m_lane call MakeLane first.
class ItemRecordsTest : public ItemHandlerTest
{
};

// Fills the history to its limit and one beyond. Two NEW_ITEM events and 38 timeouts, for n from 2
// to 39, make 40 entries; the 41st event finds no room, but its bit must still reach the state.
TEST_F(ItemRecordsTest, TheHistoryKeepsFortyEventsInOrderAndEveryBitReachesTheItemsState)
{
    MakeLane();
    Base::ItemMotionBaseStr& item = m_lane->PoolRecord(0);
    m_lane->AddEvent(&item, MotionEventBaseEnum::NEW_ITEM, 0, 0);
    // A bit already present still takes an entry but leaves the state as it was.
    m_lane->AddEvent(&item, MotionEventBaseEnum::NEW_ITEM, 7, 8);
    EXPECT_EQ(1, item.CurrentState);
    for (int n = 2; n < Base::MAX_MOTION_HISTORY; ++n)
        m_lane->AddEvent(&item, MotionEventBaseEnum::TIMEOUT, n, n * 10);
    ASSERT_EQ(40, item.HistoryCount);
    // Filling the last entry is not an overflow; the message comes only with the event after it.
    EXPECT_EQ(0, CaptureRecord::Get().Count(CaptureLevelType::CAPTURE_LEVEL_NORMAL, "Out of Item History Buffers !!!"));

    m_lane->AddEvent(&item, MotionEventBaseEnum::VALID_WEIGHT, 41, 410);
    EXPECT_EQ(40, item.HistoryCount);
    // The bits of NEW_ITEM (1), TIMEOUT (2) and VALID_WEIGHT (512), the last from the event that
    // got no entry. The state can therefore hold more than the history shows.
    EXPECT_EQ(1 | 2 | 512, item.CurrentState);
    EXPECT_EQ(1, CaptureRecord::Get().Count(CaptureLevelType::CAPTURE_LEVEL_NORMAL, "Out of Item History Buffers !!!"));
    EXPECT_EQ(&item, m_lane->Control().LinkedItem);

    // The repeated NEW_ITEM has its own entry with its own data and time, right behind the first.
    const Base::MotionControlEventStr& second = item.MotionHistory[1];
    EXPECT_TRUE(second.Active);
    EXPECT_EQ(1, second.Motion.Value());
    EXPECT_EQ(7, second.EventData);
    EXPECT_EQ(8, second.EventTime);
    // The last entry still belongs to the timeout with n = 39, so the overflowing event with data
    // 41 replaced nothing.
    EXPECT_EQ(2, item.MotionHistory[39].Motion.Value());
    EXPECT_EQ(39, item.MotionHistory[39].EventData);
}

TEST_F(ItemRecordsTest, AnEntryStillMarkedActiveIsNotOverwritten)
{
    MakeLane();
    Base::ItemMotionBaseStr& item = m_lane->PoolRecord(0);
    // With a HistoryCount of 0, entry 0 is the next to be written. Marking it active by hand makes
    // the count and the flag disagree, and the flag wins: data 99 stays and the count does not
    // move.
    item.MotionHistory[0].Active = true;
    item.MotionHistory[0].EventData = 99;
    m_lane->AddEvent(&item, MotionEventBaseEnum::SEC_REC_RCV, 1, 1);
    EXPECT_EQ(0, item.HistoryCount);
    EXPECT_EQ(99, item.MotionHistory[0].EventData);
    // SEC_REC_RCV is bit 4; the state takes it although no entry was written.
    EXPECT_EQ(4, item.CurrentState);
}

TEST_F(ItemRecordsTest, AnEventWithoutAnItemUnlinksTheLinkedItem)
{
    MakeLane();
    // Links record 1 first, so that the null pointer checked later is the work of the event
    // without an item and not just the starting value.
    m_lane->AddEvent(&m_lane->PoolRecord(1), MotionEventBaseEnum::NEW_ITEM, 0, 0);
    ASSERT_EQ(&m_lane->PoolRecord(1), m_lane->Control().LinkedItem);
    m_lane->AddEvent(nullptr, MotionEventBaseEnum::TIMEOUT, 0, 0);
    EXPECT_EQ(nullptr, m_lane->Control().LinkedItem);
    EXPECT_EQ(1, CaptureRecord::Get().Count(CaptureLevelType::CAPTURE_LEVEL_WARNING, "Item No longer in List!!!"));
}

// The record is built directly, without a lane, so these values come from its constructor alone.
// An unset enumeration reads -1, whereas Motion in a history entry starts at 0, which is no event
// bit.
TEST_F(ItemRecordsTest, ANewRecordHasNoEventsNoOwnedObjectsAndUnsetEnumerations)
{
    Base::ItemMotionBaseStr record;
    EXPECT_TRUE(record.RequestID.empty());
    EXPECT_TRUE(record.ProxyName.empty());
    EXPECT_EQ(-1, record.ItemType.Value());
    EXPECT_EQ(-1, record.AbortReason.Value());
    for (const Base::MotionControlEventStr& entry : record.MotionHistory)
        EXPECT_EQ(0, entry.Motion.Value());
    // The four pointers must start as null because code that deletes them, such as the destructor
    // of TestItem, does so without asking whether they were filled.
    EXPECT_EQ(nullptr, record.ItemLog);
    EXPECT_EQ(nullptr, record.SecPtr);
    EXPECT_EQ(nullptr, record.PosPtr);
    EXPECT_EQ(nullptr, record.ValidationDataPtr);
}

TEST_F(ItemRecordsTest, InitItemStructureResetsTheControlRecordAndSizesTheItemList)
{
    MakeLane();
    Base::ItemMotionBaseStr* pFirst = &m_lane->PoolRecord(0);
    struct Case
    {
        std::vector<Base::ItemMotionBaseStr*> before;
        std::vector<Base::ItemMotionBaseStr*> after;
    };
    // Whatever the list held, one entry remains: three records shrink to the first, an empty list
    // gains a null entry, and a list of one stays as it is.
    const Case cases[] = {
        {{pFirst, &m_lane->PoolRecord(1), &m_lane->PoolRecord(2)}, {pFirst}},
        {{}, {nullptr}},
        {{pFirst}, {pFirst}},
    };
    for (const Case& c : cases)
    {
        // A reference to the lane's own control record, which all cases share, so each case has to
        // dirty it again before the reset.
        TestItemLane::ItemControlStr& control = m_lane->Control();
        control.Item = c.before;
        // Every field is given a value other than the one expected after the reset; a field that
        // already held its reset value would prove nothing.
        control.DelayedSaExit = control.CommError = control.PowerFailedEvent = true;
        control.ScannerEnabled = false;
        control.ControllingSourceConnected = true;
        control.WeightStatus = '0';
        control.TotalWeight = 500;
        control.NumItems = 2;
        control.IHItemCount = 9;
        control.LinkedItem = pFirst;
        control.ValidatedItemsInTheOrder = true;
        control.State = ItemHandlerBaseStateEnum::SA_MODE;
        control.ReturnState = ItemHandlerBaseStateEnum::TENDERING;
        // This field and the two actions are set to known values (2, 6 and 4) to show afterwards
        // that the reset did not touch them.
        control.PreScanReturnState = ItemHandlerBaseStateEnum::INACTIVE;
        control.Action = ItemHandlerActionBaseEnum::REJECT;
        control.NewAction = ItemHandlerActionBaseEnum::VALIDATION;

        m_lane->InitItemStructure(SecurityModeEnum::CASHIER_SPEED_MODE);

        EXPECT_EQ(c.after, control.Item);
        EXPECT_FALSE(control.DelayedSaExit);
        EXPECT_FALSE(control.CommError);
        EXPECT_FALSE(control.PowerFailedEvent);
        EXPECT_TRUE(control.ScannerEnabled);
        // The mode comes from the argument, CASHIER_SPEED_MODE being 3, while both states go back
        // to 1 whatever they were.
        EXPECT_EQ(3, control.SecurityMode.Value());
        EXPECT_EQ(1, control.State.Value());
        EXPECT_EQ(1, control.ReturnState.Value());
        EXPECT_EQ('1', control.WeightStatus);
        EXPECT_EQ(0, control.TotalWeight);
        EXPECT_EQ(0, control.NumItems);
        EXPECT_EQ(0u, control.IHItemCount);
        EXPECT_EQ(nullptr, control.LinkedItem);
        EXPECT_FALSE(control.ValidatedItemsInTheOrder);
        // What the reset leaves alone.
        EXPECT_TRUE(control.ControllingSourceConnected);
        EXPECT_EQ(2, control.PreScanReturnState.Value());
        EXPECT_EQ(6, control.Action.Value());
        EXPECT_EQ(4, control.NewAction.Value());
    }
}

TEST_F(ItemRecordsTest, TheLanesInactiveStateIsTheBasesInactiveState)
{
    MakeLane();
    // The lane's own inactive value is translated to the base's INACTIVE, 2. Values of the base
    // pass through unchanged, as PRE_SCAN (12) and INACTIVE itself show.
    EXPECT_EQ(2, m_lane->GetBaseViewOfItemHandlerState(TestItemLane::TEST_LANE_INACTIVE));
    EXPECT_EQ(12, m_lane->GetBaseViewOfItemHandlerState(ItemHandlerBaseStateEnum::PRE_SCAN));
    EXPECT_EQ(2, m_lane->GetBaseViewOfItemHandlerState(ItemHandlerBaseStateEnum::INACTIVE));
}

// Compares the text, not the pointers, so changing the string of one of these constants without
// its name fails here.
TEST_F(ItemRecordsTest, TheNameConstantsAreTheirOwnNames)
{
    EXPECT_STREQ("READY_NEXT_ITEM_MSG", Base::READY_NEXT_ITEM_MSG);
    EXPECT_STREQ("CLEAR_EAS_PROCESS", Base::CLEAR_EAS_PROCESS);
    EXPECT_STREQ("STOP_TENDER_RESPONSE", Base::STOP_TENDER_RESPONSE);
    EXPECT_STREQ("FORCE_VALIDATE_AND_PREPARE_TO_EXIT_MSG", Base::FORCE_VALIDATE_AND_PREPARE_TO_EXIT_MSG);
}

} // namespace
