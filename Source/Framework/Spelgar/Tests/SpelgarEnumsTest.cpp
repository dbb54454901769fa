/*
 * Checks that the enumeration classes turn numbers into names and back, for the cash family and
 * for the item handlers with their lane variants. The value tables state the expected numbers and
 * names for each class, and the family tables add the count of names and the end-of-list number.
 * CheckFamily walks a family table and calls CheckEnumeration for each class, which compares the
 * two sources first and then tests the named numbers along with numbers that must have no name.
 * The later tests cover what tables cannot show: siblings that share a number, objects used
 * through their root class, copies and assignments, and the lists of names. A new value therefore
 * has to be entered in the value table and in the count, and in the list test where the class has
 * a row there.
 */
#include "EnumerationTestTable.h"
#include "SpelgarEnums.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <set>
#include <string>
#include <utility>
#include <vector>

namespace EnumerationTesting
{

// The cash family: nine classes, each numbered 1 to N.

VALUE_TABLE(CashMachineEvents,
    VALUE(1, CMC_START_COLLECT), VALUE(2, CMC_COLLECT_ACK), VALUE(3, CMC_STOP_COLLECT),
    VALUE(4, CMC_STOP_DISPENSING), VALUE(5, CMC_START_DISPENSING), VALUE(6, CMC_DEVICE_STATUS_REQUEST),
    VALUE(7, CMC_CLEAR_TOTALS), VALUE(8, CMC_REPORT_TOTALS), VALUE(9, CMC_RETURN_CASH_COLLECTED),
    VALUE(10, CMC_DISPENSE_CHANGE), VALUE(11, CAD_SYSTEM_VERSION_RECV), VALUE(12, CAD_SYSTEM_CHECKSUM_RECV),
    VALUE(13, CAD_SYSTEM_RESET_RECV), VALUE(14, CAD_SYSTEM_SYNC_COMPLETE_RECV),
    VALUE(15, CAD_BILL_ACCEPTOR_STATUS), VALUE(16, CAD_BILL_DISPENSER_STATUS),
    VALUE(17, CAD_BILL_DISPENSER_CASSETTE_STATUS), VALUE(18, CAD_BILL_DISPENSER_DISPENSE_RESPONSE),
    VALUE(19, CAD_BILL_DISPENSER_UNSOLICITED_STATUS), VALUE(20, CAD_BILL_DISPENSER_RESET),
    VALUE(21, CAD_COIN_ACCEPTOR_STATUS), VALUE(22, CAD_COIN_DISPENSER_STATUS),
    VALUE(23, CAD_BILL_DISPENSER_COMMAND_REJECT), VALUE(24, CAD_BILL_DISPENSER_BUSY),
    VALUE(25, CMC_START_TRANSACTION), VALUE(26, CMC_END_TRANSACTION), VALUE(27, CMC_TRANSACTION_INFO),
    VALUE(28, CMC_FAILED_DISPENSE), VALUE(29, CMC_DISPENSE_COMPLETE), VALUE(30, CMC_RESET_CASH_INPUT_SEQUENCE),
    VALUE(31, CMC_END_CASH_INPUT_SEQUENCE))

VALUE_TABLE(CashMachineErrorEvents,
    VALUE(1, CME_CAD_STARTUP_SYSTEM_ERROR), VALUE(2, CME_CAD_STARTUP_DEVICE_ERROR),
    VALUE(3, CME_CAD_REQUEST_STATUS_FAIL), VALUE(4, CME_CAD_DISPENSER_FAIL_DURING_COLLECT),
    VALUE(5, CME_CAD_ACCEPTOR_FAIL_DURING_COLLECT), VALUE(6, CME_CAD_DISPENSER_FAIL_DURING_DISPENSE),
    VALUE(7, CME_CAD_UNSOLICITED_DISPENSER_FAIL), VALUE(8, CME_CAD_SYNC_ERROR), VALUE(9, CME_ERROR_IDLE),
    VALUE(10, CME_UNSOLICITED_ERROR_EVENT), VALUE(11, CME_NO_ERROR))

VALUE_TABLE(CashMachineStates,
    VALUE(1, CMC_INIT_SYNC_MESSAGES), VALUE(2, CMC_RESET_CAD_SYSTEM), VALUE(3, CMC_INIT_CAD_SYSTEM),
    VALUE(4, CMC_INIT_DEVICES), VALUE(5, CMC_INIT_COMPLETE), VALUE(6, CMC_INIT_FAILED), VALUE(7, CMC_RECOVERY),
    VALUE(8, CMC_IDLE), VALUE(9, CMC_STATUS_RESPONSE), VALUE(10, CMC_START_COLLECTING), VALUE(11, CMC_COLLECTING),
    VALUE(12, CMC_COLLECT_COMPLETE), VALUE(13, CMC_STATE_START_DISPENSING), VALUE(14, CMC_SEND_DISPENSE_COMMAND),
    VALUE(15, CMC_WAIT_FOR_DISPENSE_RESPONSES), VALUE(16, CMC_ERROR), VALUE(17, CMC_SHUTDOWN))

VALUE_TABLE(CashSyncResultEnum,
    VALUE(1, CMC_SEQ_NUMBER_NO_CHECK), VALUE(2, CMC_SEQ_NUMBER_INIT), VALUE(3, CMC_SEQ_NUMBER_OK),
    VALUE(4, CMC_SEQ_NUMBER_DUPLICATE), VALUE(5, CMC_SEQ_NUMBER_FAIL))

VALUE_TABLE(CashMachineDeviceAcceptorStateEnum,
    VALUE(1, CMC_ACCEPTOR_ERROR), VALUE(2, CMC_ACCEPTOR_SHUTDOWN))

VALUE_TABLE(CashMachineDeviceDispenserStateEnum,
    VALUE(1, CMC_DISPENSER_IDLE), VALUE(2, CMC_DISP_STATE_BUSY), VALUE(3, CMC_DISPENSE_CMD_SENT),
    VALUE(4, CMC_DISPENSE_COMPLETE), VALUE(5, CMC_DISPENSER_RESP_RECV), VALUE(6, CMC_DISPENSER_ERROR),
    VALUE(7, CMC_DISPENSER_SHUTDOWN))

VALUE_TABLE(DeviceStateEnum,
    VALUE(1, DEVICE_ERROR), VALUE(2, DEVICE_NORMAL), VALUE(3, DEVICE_INITIALIZE), VALUE(4, DEVICE_RESPONSE),
    VALUE(5, DEVICE_DISABLE))

VALUE_TABLE(CashDeviceRequestEnum,
    VALUE(1, SetDispenserState), VALUE(2, SetAcceptorState), VALUE(3, SetDeviceOnline),
    VALUE(4, SetDeviceInitialization), VALUE(5, EnableAcceptor), VALUE(6, EnableDispenser),
    VALUE(7, DisableAcceptor), VALUE(8, DisableDispenser), VALUE(9, RequestDeviceStatus), VALUE(10, Dispense),
    VALUE(11, RequestDispenseStatus), VALUE(12, ResetDeviceStatusDetail), VALUE(13, ResetCashInputSequence),
    VALUE(14, EndCashInputSequence), VALUE(15, UpdateDispenserStateIdle), VALUE(16, RequestVersionInfo),
    VALUE(17, ResetDevice), VALUE(18, EnableSendUpdatedTotalsOnChange), VALUE(19, DisableSendUpdatedTotalsOnChange))

VALUE_TABLE(CashAccountinglogEntryEnum,
    VALUE(1, CASH_SEQ_TOKEN_OPEN_LANE), VALUE(2, CASH_SEQ_TOKEN_CLOSE_LANE),
    VALUE(3, CASH_SEQ_TOKEN_ACCEPTORS_ENABLED), VALUE(4, CASH_SEQ_TOKEN_ACCEPTORS_DISABLED),
    VALUE(5, CASH_SEQ_TOKEN_START_TRANSACTION), VALUE(6, CASH_SEQ_TOKEN_END_TRANSACTION),
    VALUE(7, CASH_SEQ_TOKEN_TRANSACTION_NUMBER), VALUE(8, CASH_SEQ_TOKEN_ACCEPT), VALUE(9, CASH_SEQ_TOKEN_IN_ESCROW),
    VALUE(10, CASH_SEQ_TOKEN_ACCEPT_AMOUNT_ACKNOWLEDGED), VALUE(11, CASH_SEQ_TOKEN_DISPENSE_COMMAND),
    VALUE(12, CASH_SEQ_TOKEN_DISPENSE_COMMAND_EXPANDED), VALUE(13, CASH_SEQ_TOKEN_DISPENSE_VERIFIED),
    VALUE(14, CASH_SEQ_TOKEN_DISPENSE_VERIFIED_EXPANDED), VALUE(15, CASH_SEQ_TOKEN_DISPENSE_REJECTED),
    VALUE(16, CASH_SEQ_TOKEN_DISPENSE_REJECTED_EXPANDED), VALUE(17, CASH_SEQ_TOKEN_DISPENSE_COMPLETE),
    VALUE(18, CASH_SEQ_TOKEN_DISPENSE_FAILED), VALUE(19, CASH_SEQ_TOKEN_TOTALS_CLEARED),
    VALUE(20, CASH_SEQ_TOKEN_PRINT_VOUCHER), VALUE(21, CASH_SEQ_TOKEN_DISPENSE_MAX_EXCEEDED))

// The item-handler families: each lane class's table is its root's names, then its own.

#define STATE_ROOT_VALUES                                                                                  \
    VALUE(1, LANE_STARTUP), VALUE(2, INACTIVE), VALUE(3, ITEM_IN_PROCESS), VALUE(4, MULTIPLE_ITEMS),         \
    VALUE(5, REJECT_ONE), VALUE(6, REJECTING_ALL), VALUE(7, FORCE_VALIDATE), VALUE(8, SPEED_MODE),           \
    VALUE(9, TENDERING), VALUE(10, SA_MODE), VALUE(11, SA_MODE_ITEM_PROCESS), VALUE(12, PRE_SCAN)

VALUE_TABLE(ItemHandlerBaseStateEnum, STATE_ROOT_VALUES)
VALUE_TABLE(KioskLaneItemHandlerStateEnum, STATE_ROOT_VALUES,
    VALUE(14, NO_ACTIVE_TRANSACTION), VALUE(15, ACTIVE_TRANS_NO_ITEM))
VALUE_TABLE(MiniLaneItemHandlerStateEnum, STATE_ROOT_VALUES,
    VALUE(14, NO_ACTIVE_TRANSACTION), VALUE(15, ACTIVE_TRANS_NO_ITEM), VALUE(16, CLEARING_BAGGING_AREA),
    VALUE(17, SA_MODE_LEARN_ITEM), VALUE(18, LEARN_SECURITY))
VALUE_TABLE(FullLaneItemHandlerStateEnum, STATE_ROOT_VALUES,
    VALUE(14, NO_ACTIVE_ITEMS), VALUE(15, CLEARING_BELTS), VALUE(16, VALIDATE_1_CLEAR_2),
    VALUE(17, THROW_THRU_REJECT), VALUE(18, NO_ITEM_BAF), VALUE(19, MULTI_ITEM_BAF), VALUE(20, RETRIEVE_ITEM),
    VALUE(21, CONFUSED))

#define MOTION_ROOT_VALUES                                                                                 \
    VALUE(0, NO_EVENT), VALUE(1, NEW_ITEM), VALUE(2, TIMEOUT), VALUE(4, SEC_REC_RCV), VALUE(8, POS_REC_RCV), \
    VALUE(16, IN_MOTION), VALUE(32, ABORT_RCV), VALUE(64, ASSISTANT_SCAN), VALUE(128, ITEM_TYPE_CHANGE),     \
    VALUE(256, LOG_RECORD_SENT), VALUE(512, VALID_WEIGHT)

VALUE_TABLE(MotionEventBaseEnum, MOTION_ROOT_VALUES)
VALUE_TABLE(MiniLaneMotionEventEnum, MOTION_ROOT_VALUES,
    VALUE(1024, ZERO_WGT_SECURITY_TIMEOUT), VALUE(2048, NEG_WEIGHT), VALUE(4096, NEW_BASE_WEIGHT),
    VALUE(8192, SCALE_STATUS_REQUEST))
VALUE_TABLE(FullLaneMotionEventEnum, MOTION_ROOT_VALUES,
    VALUE(1024, FRONT_ARCH_VALIDATE), VALUE(2048, FRONT_BREAK), VALUE(4096, FRONT_UNBREAK), VALUE(8192, REAR_BREAK),
    VALUE(16384, REAR_UNBREAK), VALUE(32768, FLAT_ITEM_VALIDATE), VALUE(65536, BAG_SENSOR_BREAK),
    VALUE(131072, BAG_SENSOR_UNBREAK), VALUE(262144, REAR_MULTIBREAK), VALUE(1048576, SAFETY_SENSOR_OPEN),
    VALUE(2097152, SAFETY_SENSOR_CLOSED))

#define ACTION_ROOT_VALUES                                                                                 \
    VALUE(1, NO_LANE_ACTION), VALUE(2, PROCESS_LEAD_ITEM), VALUE(3, STOP_FOR_VALIDATION), VALUE(4, VALIDATION), \
    VALUE(5, EVALUATE_NEW_LEAD), VALUE(6, REJECT), VALUE(7, REJECT_COMPLETE), VALUE(8, REJECT_FAIL),         \
    VALUE(9, NEW_VALIDATE), VALUE(10, WAIT_FOR_DEVICES_READY), VALUE(11, EXIT_LANE_STARTUP),                 \
    VALUE(12, INIT_LANE_STARTUP), VALUE(13, WAIT_FOR_TT_TIMEOUT), VALUE(14, LANE_STARTUP_SCALE),             \
    VALUE(15, ERROR_LANE_STARTUP), VALUE(16, WAIT_FOR_SECURITY_MODULE_READY), VALUE(17, WAIT_FOR_LANE_OPEN), \
    VALUE(18, WAIT_FOR_RECOVERY), VALUE(19, WAIT_FOR_VALIDATION)

VALUE_TABLE(ItemHandlerActionBaseEnum, ACTION_ROOT_VALUES)
VALUE_TABLE(MiniLaneItemHandlerActionEnum, ACTION_ROOT_VALUES,
    VALUE(21, INIT_VAL_CLEAR), VALUE(22, WAIT_FOR_SCALE_ZERO), VALUE(23, EXTRA_ITEM_HANDLING),
    VALUE(24, BAG_REMOVAL_HANDLING), VALUE(25, BAG_REPLACED), VALUE(26, PLATTER_CLEAR),
    VALUE(27, WAIT_FOR_EXTRA_ITEM_CLEAR), VALUE(28, WAIT_TO_SET_NEW_BASE_WEIGHT),
    VALUE(29, WAIT_TO_SET_NEW_BASE_WEIGHT_NO_ACK), VALUE(30, ACCEPT_INVALID_SECURITY),
    VALUE(31, WAIT_FOR_BAG_CLEAR_REQUEST), VALUE(32, WAIT_FOR_PLATTER_CLEAR), VALUE(33, MAX_WEIGHT_LIMIT))
VALUE_TABLE(FullLaneItemHandlerActionEnum, ACTION_ROOT_VALUES,
    VALUE(21, START_REAR_BELT), VALUE(22, WAIT_FOR_ARCH_UNBLOCK), VALUE(23, REJECT_FRONT_WAIT_FOR_TIMEOUT),
    VALUE(24, REJECT_REAR_WAIT_FOR_TIMEOUT), VALUE(25, REJECT_ITEM_FRONT), VALUE(26, REJECT_ITEM_REAR),
    VALUE(27, REJECT_ITEM_REAR_ON_FRONT_BELT), VALUE(28, INIT_THROW_THRU), VALUE(29, INIT_VAL_CLEAR),
    VALUE(30, BEGIN_REJECT_THROW_THRU), VALUE(31, REJECT_THROW_THRU), VALUE(32, BELT_TIMEOUT),
    VALUE(33, RETRIEVE_WAIT_FOR_TIMEOUT), VALUE(34, RETRIEVE_ITEM_FRONT), VALUE(35, RETRIEVE_ITEM_REAR_ON_FRONT),
    VALUE(36, RETRIEVE_ITEM_REAR), VALUE(37, RETRIEVE_FAIL), VALUE(38, INIT_NO_ITEM_BAF),
    VALUE(39, WAIT_FOR_NO_ITEM_BAF_TIMEOUT), VALUE(40, WAIT_FOR_NO_ITEM_BAF_CLEAR), VALUE(41, EXIT_NO_ITEM_BAF),
    VALUE(42, INIT_MULTI_ITEM_BAF), VALUE(43, MULTI_ITEM_BAF_PROCESS), VALUE(44, EXIT_MULTI_ITEM_BAF),
    VALUE(45, LANE_STARTUP_ARCHES), VALUE(46, WAIT_FOR_SHOPPER_ASSIST_SCAN), VALUE(47, EXIT_CONFUSED),
    VALUE(48, INIT_SA_MODE), VALUE(49, WAIT_FOR_SA), VALUE(50, EXIT_SA_MODE), VALUE(51, INIT_TENDERING),
    VALUE(52, SPEED_MODE_START_FRONT), VALUE(53, SPEED_MODE_START_REAR), VALUE(54, SPEED_MODE_START_BOTH),
    VALUE(55, SPEED_MODE_STOP_FRONT), VALUE(56, SPEED_MODE_STOP_REAR))

VALUE_TABLE(MiniLaneCorrectionStateEnum,
    VALUE(1, ICS_NORMAL), VALUE(2, ICS_INVALID), VALUE(3, ICS_NOT_IN_BAG), VALUE(4, ICS_PASS_AROUND),
    VALUE(5, ICS_EARLY_BAG_REMOVAL))

#undef ACTION_ROOT_VALUES
#undef MOTION_ROOT_VALUES
#undef STATE_ROOT_VALUES
#undef VALUE_TABLE
#undef VALUE

} // namespace EnumerationTesting

namespace
{

using namespace EnumerationTesting;

// One row of a family table. The function pointer hides the type of the enumeration class, so
// classes that have nothing in common can stand in one array and be run by one loop.
struct FamilyMember
{
    const char* szClass;
    // Counted by hand and not taken from the value table, so that a line lost from or added to the
    // table by mistake is noticed.
    size_t nNames;
    // One more than the highest number in the class, which need not be the count plus one. The
    // kiosk states have 14 names but end at 16, because 13 is left out.
    int nEndOfList;
    void (*pCheck)(const FamilyMember& member);
};

// The numbers next to each value, the ends of the list and the single bits up to bit 22
// that name nothing: all are kept and print the empty text.
std::vector<int> NamelessProbes(const std::vector<ExpectedValue>& values, int nEndOfList)
{
    // The set drops duplicates, so candidates may overlap freely. For a class numbered 1 to 5 with
    // its end at 6, the nameless results are -2, -1, 0, 6 and 7, then the bits 8, 16 and so on up
    // to 4194304.
    std::set<int> candidates = { -2, -1, 0, nEndOfList, nEndOfList + 1 };
    for (const ExpectedValue& value : values)
    {
        // The neighbours find gaps inside a class as well as its edges. In the lane states, 13
        // lies between the root's last number and the lane's first, and it enters here as 12 + 1
        // and as 14 - 1.
        candidates.insert(value.nNumber - 1);
        candidates.insert(value.nNumber + 1);
    }
    // The last bit tried is one above the highest motion event, 2097152. For the motion classes
    // this also brings in bit 524288, which the full lane skips. The shift stays far below the
    // range of int.
    for (int nBit = 1; nBit <= (1 << 22); nBit <<= 1)
        candidates.insert(nBit);
    std::vector<int> nameless;
    for (int nNumber : candidates)
    {
        // A candidate can be a real value, such as 0 in the motion classes, where it is NO_EVENT,
        // or 14 in the lane states. Those are dropped here, since the check that they print no
        // text would fail.
        if (!IsOwnNumber(values, nNumber))
            nameless.push_back(nNumber);
    }
    return nameless;
}

// The bridge between a table row and a class: each instance has the signature of pCheck, and the
// class is fixed by the template argument. It returns nothing, which the fatal assertion inside it
// requires.
template <typename Enum>
void CheckEnumeration(const FamilyMember& member)
{
    const std::vector<ExpectedValue> values = ExpectedValues<Enum>();
    // A mismatch ends the check of this class alone, since the assertion returns from this
    // function and the loop in CheckFamily goes on. The message blames the test's own tables,
    // because no value of the class has been converted yet.
    ASSERT_EQ(values.size(), member.nNames) << "the test's value table disagrees with its family table";
    CheckValues<Enum>(values, member.nEndOfList, NamelessProbes(values, member.nEndOfList));
}

// The class name is given once and used twice, as the text for the failure trace and as the
// template argument, so the two cannot drift apart.
#define MEMBER(Class, names, endOfList) { #Class, names, endOfList, &CheckEnumeration<Class> }

// Each class with the count of all its names (a lane class's include its root's) and its
// own VALUE_END_OF_LIST.
const FamilyMember s_CashFamily[] = {
    MEMBER(CashMachineEvents, 31, 32),
    MEMBER(CashMachineErrorEvents, 11, 12),
    MEMBER(CashMachineStates, 17, 18),
    MEMBER(CashSyncResultEnum, 5, 6),
    MEMBER(CashMachineDeviceAcceptorStateEnum, 2, 3),
    MEMBER(CashMachineDeviceDispenserStateEnum, 7, 8),
    MEMBER(DeviceStateEnum, 5, 6),
    MEMBER(CashDeviceRequestEnum, 19, 20),
    MEMBER(CashAccountinglogEntryEnum, 21, 22),
};

// The counts add up from root and lane. The mini lane has 12 + 5 = 17 states and 19 + 13 = 32
// actions, and the full lane has 11 + 11 = 22 motion events. Adding a name to a root therefore
// changes the count of each lane class below it, and the end of the root class too.
const FamilyMember s_ItemHandlerFamilies[] = {
    MEMBER(ItemHandlerBaseStateEnum, 12, 13),
    MEMBER(KioskLaneItemHandlerStateEnum, 14, 16),
    MEMBER(MiniLaneItemHandlerStateEnum, 17, 19),
    MEMBER(FullLaneItemHandlerStateEnum, 20, 22),
    MEMBER(MotionEventBaseEnum, 11, 513),
    MEMBER(MiniLaneMotionEventEnum, 15, 8193),
    MEMBER(FullLaneMotionEventEnum, 22, 2097153),
    MEMBER(ItemHandlerActionBaseEnum, 19, 20),
    MEMBER(MiniLaneItemHandlerActionEnum, 32, 34),
    MEMBER(FullLaneItemHandlerActionEnum, 55, 57),
    MEMBER(MiniLaneCorrectionStateEnum, 5, 6),
};

#undef MEMBER

// Takes the array by reference so that its size is deduced, and a new row is picked up without a
// count to maintain. The trace names the class, which the shared check code could not tell from
// its own line.
template <size_t N>
void CheckFamily(const FamilyMember (&family)[N])
{
    for (const FamilyMember& member : family)
    {
        SCOPED_TRACE(member.szClass);
        member.pCheck(member);
    }
}

// A failure is reported under the name of the class it belongs to, and the remaining classes of
// the family are still checked.
TEST(SpelgarEnumsTest, EveryCashClassConvertsEachValueBothWaysAndNothingElse)
{
    CheckFamily(s_CashFamily);
}

// Root and lane classes stand in the same table, so a root is also checked to print nothing for
// the numbers that its lanes add next to its own range.
TEST(SpelgarEnumsTest, EveryItemHandlerClassConvertsItsRootsValuesAndItsOwnAndNothingElse)
{
    CheckFamily(s_ItemHandlerFamilies);
}

// A number or name has a meaning only together with its lane class. State 16 reads differently on
// the mini and the full lane, and INIT_VAL_CLEAR is 21 on one and 29 on the other, so numbers must
// not be carried from one lane type to another.
TEST(SpelgarEnumsTest, SiblingLaneClassesNameTheSameNumberDifferently)
{
    EXPECT_EQ(std::string(MiniLaneItemHandlerStateEnum(16).StringOf()), "CLEARING_BAGGING_AREA");
    EXPECT_EQ(std::string(FullLaneItemHandlerStateEnum(16).StringOf()), "VALIDATE_1_CLEAR_2");
    // For the kiosk lane 16 is the end-of-list number, one past its last state, and it has no
    // name.
    EXPECT_EQ(std::string(KioskLaneItemHandlerStateEnum(16).StringOf()), "");
    EXPECT_EQ(MiniLaneItemHandlerActionEnum("INIT_VAL_CLEAR").Value(), 21);
    EXPECT_EQ(FullLaneItemHandlerActionEnum("INIT_VAL_CLEAR").Value(), 29);

    // A lane class takes no name of a sibling, and a root none of its lanes'.
    KioskLaneItemHandlerStateEnum kiosk(KioskLaneItemHandlerStateEnum::ACTIVE_TRANS_NO_ITEM);
    kiosk = "CLEARING_BELTS";
    // The object held 15 before. A text that fails to convert replaces that number with -1 and
    // does not leave the old state standing.
    EXPECT_EQ(kiosk.Value(), -1);
    EXPECT_EQ(MiniLaneMotionEventEnum("FRONT_BREAK").Value(), -1);
    EXPECT_EQ(ItemHandlerBaseStateEnum("CONFUSED").Value(), -1);
    // Both numbers are the first that the lanes add, 1024 for the motion events and 21 for the
    // actions. The root classes know neither of them, although their lane classes do.
    EXPECT_EQ(std::string(MotionEventBaseEnum(1024).StringOf()), "");
    EXPECT_EQ(std::string(ItemHandlerActionBaseEnum(21).StringOf()), "");
}

TEST(SpelgarEnumsTest, ALaneObjectHeldThroughItsRootConvertsItsOwnNames)
{
    // The pointer has the root's type while the object is a full-lane one. Conversion must follow
    // the object's real class, and deleting through this pointer relies on the root's destructor
    // being virtual.
    std::unique_ptr<ItemHandlerActionBaseEnum> pAction(
        new FullLaneItemHandlerActionEnum(FullLaneItemHandlerActionEnum::START_REAR_BELT));
    EXPECT_EQ(std::string(pAction->StringOf()), "START_REAR_BELT");
    EXPECT_TRUE(*pAction == "START_REAR_BELT");
    *pAction = "EXIT_CONFUSED";
    // The assignment is made through a reference to the root, yet the name is looked up among the
    // full lane's own, where it is 47. A lookup limited to the root would give -1.
    EXPECT_EQ(pAction->Value(), 47);
    *pAction = "NO_LANE_ACTION";
    // A name of the root remains valid for the lane object, so the lane's names are added to the
    // root's and do not replace them.
    EXPECT_TRUE(*pAction == ItemHandlerActionBaseEnum::NO_LANE_ACTION);
    *pAction = "WAIT_FOR_SCALE_ZERO";
    // The name exists on a sibling lane, where it is 22, but this object does not know it. The
    // value 22 would stand for WAIT_FOR_ARCH_UNBLOCK here.
    EXPECT_EQ(pAction->Value(), -1) << "a mini-lane name";
}

// The bits can be joined and the joined number is kept, but names belong to single bits. NEW_ITEM
// | TIMEOUT is 1 | 2 = 3, which prints as empty text and does not compare equal to the name of
// either part.
TEST(SpelgarEnumsTest, MotionEventsAreSingleBitsAndACombinationNamesNothing)
{
    FullLaneMotionEventEnum both(MotionEventBaseEnum::NEW_ITEM | MotionEventBaseEnum::TIMEOUT);
    EXPECT_EQ(both.Value(), 3);
    // Comparing with a text compares the name of the number. To find out whether one event is part
    // of a combination, the bits have to be tested on Value, not on the text.
    EXPECT_TRUE(both == "");
    EXPECT_FALSE(both == "NEW_ITEM");

    // The item handlers replace the current event by deleting the previous one through its root.
    std::unique_ptr<MotionEventBaseEnum> pEvent(new MiniLaneMotionEventEnum("NEG_WEIGHT"));
    // The object is made from its name and holds the mini lane's number. On the full lane, 2048 is
    // FRONT_BREAK, so the class of the event object matters as much as its number.
    EXPECT_EQ(pEvent->Value(), 2048);
    // The reset deletes a mini-lane object and stores a full-lane one behind the same root
    // pointer. The name printed afterwards must come from the new object's class.
    pEvent.reset(new FullLaneMotionEventEnum(FullLaneMotionEventEnum::SAFETY_SENSOR_CLOSED));
    EXPECT_EQ(std::string(pEvent->StringOf()), "SAFETY_SENSOR_CLOSED");
    pEvent.reset(new MotionEventBaseEnum(MotionEventBaseEnum::NO_EVENT));
    EXPECT_EQ(std::string(pEvent->StringOf()), "NO_EVENT");
}

// Covers the sources an object can take its number from: a copy, an enumerator, a plain number,
// another object and a text.
TEST(SpelgarEnumsTest, LaneObjectsCopyAndAssignTheirNumber)
{
    MiniLaneItemHandlerStateEnum state(MiniLaneItemHandlerStateEnum::LEARN_SECURITY);
    // The copy is made while the state is 18 and must keep that number while the original changes
    // below. It is const, so its use as a source further down also shows that assignment leaves
    // the source alone.
    const MiniLaneItemHandlerStateEnum copy(state);
    EXPECT_EQ(copy.Value(), 18);
    state = MiniLaneItemHandlerStateEnum::TENDERING;
    EXPECT_EQ(std::string(state.StringOf()), "TENDERING");
    // A number is stored as it is, even if it has no name, whereas a text without a match becomes
    // -1. Callers that assign numbers from outside get no sign that 99 is not a state, except for
    // the empty name.
    state = 99;
    EXPECT_EQ(state.Value(), 99);
    EXPECT_TRUE(state == "");
    state = copy;
    EXPECT_TRUE(state == MiniLaneItemHandlerStateEnum::LEARN_SECURITY);
    // The cast chooses the assignment from text. A null text is treated like a name that does not
    // exist and gives -1.
    state = static_cast<LPCTSTR>(nullptr);
    EXPECT_EQ(state.Value(), -1);
}

// Each name of a class's list with the number it converts to, in list order.
template <typename Enum>
std::vector<std::pair<std::string, int>> Listed()
{
    std::vector<zelkString> vecNames;
    Enum::GetContainedValueList(vecNames);
    std::vector<std::pair<std::string, int>> listed;
    // Each listed name is converted back by the same class. A name that is in the list but unknown
    // to the conversion would appear with -1, which the list test looks for.
    for (const zelkString& sName : vecNames)
        listed.emplace_back(std::string(sName), Enum(sName.c_str()).Value());
    return listed;
}

// A plain function type for the instances of Listed, so that rows for different classes fit in one
// table, much as pCheck does for the families.
typedef std::vector<std::pair<std::string, int>> (*ListedFunction)();

// The lists of the item-handler and cash accounting classes: a lane class lists its root's
// names first, then its own, and every list ascends by number.
TEST(SpelgarEnumsTest, TheItemHandlerAndAccountingListsHoldTheirRootsNamesThenTheirOwnInAscendingOrder)
{
    struct Row
    {
        const char* szClass;
        ListedFunction pListed;
        // Null for a class that is listed without a root, which skips the comparison of the
        // leading names.
        ListedFunction pRoot;
        size_t nCount;
        const char* szFirst;
        const char* szLast;
        int nLast;
    };
    const Row rows[] = {
        {"MotionEventBaseEnum", &Listed<MotionEventBaseEnum>, nullptr, 11, "NO_EVENT", "VALID_WEIGHT", 512},
        {"MiniLaneMotionEventEnum", &Listed<MiniLaneMotionEventEnum>, &Listed<MotionEventBaseEnum>, 15, "NO_EVENT",
         "SCALE_STATUS_REQUEST", 8192},
        {"FullLaneMotionEventEnum", &Listed<FullLaneMotionEventEnum>, &Listed<MotionEventBaseEnum>, 22, "NO_EVENT",
         "SAFETY_SENSOR_CLOSED", 2097152},
        {"ItemHandlerBaseStateEnum", &Listed<ItemHandlerBaseStateEnum>, nullptr, 12, "LANE_STARTUP", "PRE_SCAN", 12},
        {"KioskLaneItemHandlerStateEnum", &Listed<KioskLaneItemHandlerStateEnum>, &Listed<ItemHandlerBaseStateEnum>,
         14, "LANE_STARTUP", "ACTIVE_TRANS_NO_ITEM", 15},
        {"MiniLaneItemHandlerStateEnum", &Listed<MiniLaneItemHandlerStateEnum>, &Listed<ItemHandlerBaseStateEnum>,
         17, "LANE_STARTUP", "LEARN_SECURITY", 18},
        {"FullLaneItemHandlerStateEnum", &Listed<FullLaneItemHandlerStateEnum>, &Listed<ItemHandlerBaseStateEnum>,
         20, "LANE_STARTUP", "CONFUSED", 21},
        {"CashAccountinglogEntryEnum", &Listed<CashAccountinglogEntryEnum>, nullptr, 21, "CASH_SEQ_TOKEN_OPEN_LANE",
         "CASH_SEQ_TOKEN_DISPENSE_MAX_EXCEEDED", 21},
    };
    for (const Row& row : rows)
    {
        SCOPED_TRACE(row.szClass);
        const auto listed = row.pListed();
        // The fatal form is needed here: an empty list would make the calls to front and back
        // below undefined.
        ASSERT_EQ(listed.size(), row.nCount);
        EXPECT_EQ(listed.front().first, row.szFirst);
        EXPECT_EQ(listed.back().first, row.szLast);
        EXPECT_EQ(listed.back().second, row.nLast);
        if (row.pRoot != nullptr)
        {
            const auto root = row.pRoot();
            // The three-argument form of equal reads as many entries from listed as root holds, so
            // listed must not be shorter. The counts see to that, with 11 against 15 or 22 and 12
            // against 14, 17 or 20. Names and numbers are compared together.
            EXPECT_TRUE(std::equal(root.begin(), root.end(), listed.begin())) << "the root's names come first";
        }
        // The comparison is strict, so two names with the same number fail as well as names out of
        // order. It starts at 1 because each entry is compared with the one before it.
        for (size_t i = 1; i < listed.size(); ++i)
            EXPECT_LT(listed[i - 1].second, listed[i].second) << listed[i].first;
        for (const auto& name : listed)
        {
            // 524288 is the bit between REAR_MULTIBREAK at 262144 and SAFETY_SENSOR_OPEN at
            // 1048576. The numbers there skip one bit, and the lists must not offer a name for it.
            EXPECT_NE(name.second, 524288) << name.first;
            EXPECT_NE(name.second, -1) << name.first << " names no value of its own class";
        }
    }

    const auto fullLane = Listed<FullLaneMotionEventEnum>();
    // The 11 names of the root take the indexes 0 to 10, so index 11 is the first name of the lane
    // itself. Index 21 is the last of the 22.
    EXPECT_EQ(fullLane[11].first, "FRONT_ARCH_VALIDATE");
    EXPECT_EQ(fullLane[21].second, 2097152);
    // The entry right after the skipped bit: index 19 holds 262144 and index 20 already holds
    // 1048576, so position in the list cannot be turned into a number by doubling.
    EXPECT_EQ(fullLane[20], std::make_pair(std::string("SAFETY_SENSOR_OPEN"), 1048576));
    for (ListedFunction pStates : {&Listed<KioskLaneItemHandlerStateEnum>, &Listed<MiniLaneItemHandlerStateEnum>})
    {
        const auto states = pStates();
        // The 12 root states fill the indexes 0 to 11, and the lane goes on at 14. From here on
        // the index and the number are two apart, where they were one apart among the root's
        // states, so an index must not be used as a state number.
        EXPECT_EQ(states[12], std::make_pair(std::string("NO_ACTIVE_TRANSACTION"), 14));
        EXPECT_EQ(states[13], std::make_pair(std::string("ACTIVE_TRANS_NO_ITEM"), 15));
        EXPECT_EQ(states[11].second, 12) << "13 is no state";
    }
}

// The list function adds to the vector and does not clear it first. A caller that reuses a vector
// has to empty it, or the names appear twice.
TEST(SpelgarEnumsTest, ValueListIsAppendedBehindWhatTheCallerHolds)
{
    std::vector<zelkString> vecNames = { "first" };
    KioskLaneItemHandlerStateEnum::GetContainedValueList(vecNames);
    KioskLaneItemHandlerStateEnum::GetContainedValueList(vecNames);
    // One entry from the caller and 14 names from each of the two calls give 1 + 14 + 14 = 29. The
    // first call fills the indexes 1 to 14, and the second starts again with the first name at 15.
    ASSERT_EQ(vecNames.size(), 29u);
    EXPECT_EQ(std::string(vecNames[0]), "first");
    EXPECT_EQ(std::string(vecNames[1]), "LANE_STARTUP");
    EXPECT_EQ(std::string(vecNames[14]), "ACTIVE_TRANS_NO_ITEM");
    EXPECT_EQ(std::string(vecNames[15]), "LANE_STARTUP");
}

} // namespace
