/*
 * Checks a family of enumeration classes, each of which converts between a number and a name,
 * against value tables written out by hand. Macros build one table for each class, and a family
 * table pairs the class with its value count, its end marker and a check function made for it from
 * a template. The first test walks that family table and runs every row's check, while the
 * remaining tests pin single behaviours on a few chosen classes. Adding a class to the family
 * takes a value table, a row in the family table and a new family count, and the checks compare
 * these with each other.
 */
#include "CaldenEnums.h"
#include "TypedDataEnumeration.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <iterator>
#include <memory>
#include <string>
#include <vector>

namespace
{

// One row of a class's value table: the number, the name, and the number of the
// enumerator declared under that name.
struct ExpectedValue
{
    // Typed by hand and so independent of the class, unlike nEnumerator, which the compiler takes
    // from the class itself. Comparing the two is what exposes a renumbered enumerator.
    int nNumber;
    std::string sName;
    // Stored as a plain int so that rows of different enumeration types fit one struct.
    int nEnumerator;
};

// Only declared here. Each class supplies its own specialization through VALUE_TABLE, so checking
// a class that has no table breaks the build instead of passing with an empty list.
template <typename Enum>
std::vector<ExpectedValue> ExpectedValues();

// VALUE(n, NAME) only compiles when the class declares the enumerator NAME.
#define VALUE(number, name) ExpectedValue{ number, #name, Enum::name }
// The rows arrive as variadic arguments, because the commas between them would otherwise count as
// separate macro parameters. The local alias Enum is what VALUE refers to, so VALUE works only
// inside a table. The name text comes from the enumerator's spelling through the # operator, which
// means an oddly spelled enumerator is expected under exactly that odd spelling.
#define VALUE_TABLE(Class, ...)                        \
    template <>                                        \
    std::vector<ExpectedValue> ExpectedValues<Class>() \
    {                                                  \
        using Enum = Class;                            \
        return { __VA_ARGS__ };                        \
    }

// Rows must stand in declaration order, since CheckEnumeration compares them by position with the
// list the class returns. As an example, VALUE(1, low) becomes { 1, "low", AudioPriorityEnum::low
// }. Most tables count up from 1, but ParityType and SysmgmtLogEventSeverityDefinition start at 0,
// and StopBitsType holds 0 and 2 with a gap at 1.
VALUE_TABLE(AudioPriorityEnum,
    VALUE(1, low), VALUE(2, normal), VALUE(3, high))

VALUE_TABLE(CaptureLevelType,
    VALUE(1, CAPTURE_LEVEL_ERROR), VALUE(2, CAPTURE_LEVEL_WARNING), VALUE(3, CAPTURE_LEVEL_NORMAL),
    VALUE(4, CAPTURE_LEVEL_DEBUG), VALUE(5, CAPTURE_LEVEL_EXTERNAL_INTERFACE),
    VALUE(6, CAPTURE_LEVEL_INTERNAL_INTERFACE), VALUE(7, CAPTURE_LEVEL_HARDWARE_INTERFACE),
    VALUE(8, CAPTURE_LEVEL_FIRMWARE_INTERFACE), VALUE(9, CAPTURE_LEVEL_MARKPOINT),
    VALUE(10, CAPTURE_LEVEL_ERROR_SHUTDOWN))

VALUE_TABLE(CommModeType,
    VALUE(1, CLIENT), VALUE(2, SERVER))

VALUE_TABLE(FlowControlType,
    VALUE(1, NONE), VALUE(2, HARDWARE), VALUE(3, SOFTWARE))

VALUE_TABLE(LinkTypeEnum,
    VALUE(1, LINK_TYPE_GENERAL), VALUE(2, LINK_TYPE_PREVENT), VALUE(3, LINK_TYPE_SUSPEND))

VALUE_TABLE(ParityType,
    VALUE(0, NONE), VALUE(1, ODD), VALUE(2, EVEN))

VALUE_TABLE(PersistenceModelEnum,
    VALUE(1, Selective), VALUE(2, Automatic), VALUE(3, Never))

VALUE_TABLE(StopBitsType,
    VALUE(0, ONE), VALUE(2, TWO))

VALUE_TABLE(ThreadPriorityType,
    VALUE(1, PRIORITY_LOWEST), VALUE(2, PRIORITY_LOW), VALUE(3, PRIORITY_NORMAL),
    VALUE(4, PRIORITY_HIGH), VALUE(5, PRIORITY_HIGHEST))

VALUE_TABLE(AvailabilityStateEnum,
    VALUE(1, __NEW__), VALUE(2, OFFLINE), VALUE(3, OFFLINE_ERROR), VALUE(4, OPENING),
    VALUE(5, IDLE), VALUE(6, IDLE_SA_HALTED), VALUE(7, IDLE_LIMITED), VALUE(8, BUSY),
    VALUE(9, BUSY_SA_HALTED), VALUE(10, BUSY_LIMITED), VALUE(11, CLOSING), VALUE(12, CLOSED),
    VALUE(13, CLOSED_LIMITED), VALUE(14, CLOSED_ERROR), VALUE(15, SOFTWARE_DISTRIBUTION),
    VALUE(16, SUPPORT_APPLICATION), VALUE(17, __REFRESH__), VALUE(18, __CLEAR__),
    VALUE(19, UNAVAILABLE))

VALUE_TABLE(LaneManagerActionsEnums,
    VALUE(1, RESET), VALUE(2, SHUTDOWN), VALUE(3, POWEREVENT_MONITORING_ON),
    VALUE(4, POWEREVENT_MONITORING_OFF), VALUE(5, POWEREVENT_MONITORING_RESUME),
    VALUE(6, POWEREVENT_MONITORING_SHUTDOWN))

VALUE_TABLE(SysmgmtLogEventSeverityDefinition,
    VALUE(0, SYSMGMT_CRITICAL), VALUE(1, SYSMGMT_EMERGENCY), VALUE(2, SYSMGMT_ALERT),
    VALUE(3, SYSMGMT_WARNING), VALUE(4, SYSMGMT_NOTICE), VALUE(5, SYSMGMT_ERROR),
    VALUE(6, SYSMGMT_INFO), VALUE(7, SYSMGMT_CONSUMER), VALUE(8, SYSMGMT_DEBUG),
    VALUE(9, SYSMGMT_TRACEPOINT))

VALUE_TABLE(SystemEventIdEnum,
    VALUE(1, __NEW__), VALUE(2, OPEN_LANE_WARM), VALUE(3, OPEN_LANE_COLD), VALUE(4, CLOSE_LANE),
    VALUE(5, OPEN_DIAGNOSTICS), VALUE(6, CLOSE_DIAGNOSTICS), VALUE(7, OPEN_EMULATOR),
    VALUE(8, CLOSE_EMULATOR), VALUE(9, EXIT_TO_DESKTOP), VALUE(10, POWER_FAIL),
    VALUE(11, POWER_FAIL_RESUME), VALUE(12, POWER_FAIL_SHUTDOWN), VALUE(13, APPLICATION_STATUS),
    VALUE(14, DEVICE_STATUS), VALUE(15, EXTRACT_AUTO), VALUE(16, EXTRACT_MANUAL),
    VALUE(17, EXTRACT_PESK_REQUESTED), VALUE(18, REQUEST_ASSISTANCE_AUTO),
    VALUE(19, REQUEST_ASSISTANCE_MANUAL), VALUE(20, REQUEST_ASSISTANCE_CANCEL_AUTO),
    VALUE(21, REQUEST_ASSISTANCE_CANCEL_MANUAL), VALUE(22, ASSISTANCE_ARRIVE),
    VALUE(23, REAR_ARCH_BLOCKED), VALUE(24, BAGGING_AREA_FULL), VALUE(25, BAGGING_AREA_CLEARED),
    VALUE(26, FRONT_SAFETY_SENSOR_BLOCKED), VALUE(27, REAR_SAFETY_SENSOR_BLOCKED),
    VALUE(28, FRONT_SAFETY_SENSOR_CLEARED), VALUE(29, REAR_SAFETY_SENSOR_CLEARED),
    VALUE(30, CASHIER_CLEAR_ARCHES_OR_SENSORS), VALUE(31, STOP_TO_WEIGH),
    VALUE(32, VALIDATE_1_CLEAR_2), VALUE(33, VERIFY_AGE), VALUE(34, REPRINT_RECEIPT),
    VALUE(35, PRINT_REGZ), VALUE(36, PURGE_REGZ), VALUE(37, SUSPEND_ESCORT),
    VALUE(38, AUDIT_IN_TRANSACTION), VALUE(39, AUDIT_END_TRANSACTION),
    VALUE(40, AUDIT_ITEM_REJECTS), VALUE(41, COUPON_REPORT), VALUE(42, COUPON_PICKUP),
    VALUE(43, SA_SCAN), VALUE(44, VARIABLE_WEIGHT_OVERRIDE_WARNING), VALUE(45, EARLY_BAG_REMOVAL),
    VALUE(46, EARLY_BAG_FORGIVENESS), VALUE(47, BAG_REMOVAL), VALUE(48, ITEM_SECURITY_INFO),
    VALUE(49, ITEM_SECURITY_ERROR), VALUE(50, ITEM_SECURITY_WARNING),
    VALUE(51, WEIGHT_MAX_WARNING), VALUE(52, WEIGHT_MAX_LIMIT), VALUE(53, GREEN_BUTTON),
    VALUE(54, RED_BUTTON), VALUE(55, MEMBERSHIP_BLOCK), VALUE(56, EXTRA_ITEM_DETECTED),
    VALUE(57, EXTRA_ITEM_REMOVED), VALUE(58, EXTRA_ITEM_CORRECTED),
    VALUE(59, LATE_ITEM_VALIDATION), VALUE(60, ITEM_SKIP_BAGGING),
    VALUE(61, SKIPPED_SECURITY_CHECK), VALUE(62, SA_SECURITY_OVERRIDE), VALUE(63, SHUTDOWN),
    VALUE(64, ZERO_SECURITY_SCALE), VALUE(65, SECURITY_MODE_CHANGE), VALUE(66, TOSS_THROUGH),
    VALUE(67, CONFUSED), VALUE(68, VOID_TRANSACTION), VALUE(69, SUSPEND_TRANSACTION),
    VALUE(70, EXTRACT_TAKEN), VALUE(71, GUI_UPDATE_ERROR), VALUE(72, ITEM_HANDLER_BUG),
    VALUE(73, CASH_MAINTENANCE), VALUE(74, POS_CONTROLLER_OFFLINE),
    VALUE(75, POS_CONTROLLER_ONLINE), VALUE(76, CONFIGURATION_STATUS),
    VALUE(77, OPEN_LANE_HEALTH_CHECK), VALUE(78, CASH_VOUCHER_PRINT), VALUE(79, DATABASE_STATUS),
    VALUE(80, ITEM_HANDLER_TRACE))

VALUE_TABLE(SystemsManagementPacketTypeEnum,
    VALUE(1, LANE_EVENT), VALUE(2, LANE_AVAILABILITY), VALUE(3, LANE_ITEM), VALUE(4, LANE_TENDER),
    VALUE(5, LANE_TRANSACTION), VALUE(6, LANE_CASH_ACTIVITY))

VALUE_TABLE(ItemResultEnum,
    VALUE(1, __NEW__), VALUE(2, SECURITY_VALIDATED), VALUE(3, VOIDED), VALUE(4, SECURITY_REJECT),
    VALUE(5, POS_EXCEPTION), VALUE(6, ABORTED))

VALUE_TABLE(LogIdTypeDefintion,
    VALUE(1, LOG_TYPE_UNKNOWN), VALUE(2, LOG_TYPE_TRANSACTION), VALUE(3, LOG_TYPE_CASH),
    VALUE(4, LOG_TYPE_SECURITY_RECORD_ADDED), VALUE(5, LOG_TYPE_SECURITY_RECORD_DELETED),
    VALUE(6, LOG_TYPE_SECURITY_RECORD_MODIFIED), VALUE(7, LOG_TYPE_WEIGHT_REJECT),
    VALUE(8, LOG_TYPE_WEIGHT_CHANGED_REJECT), VALUE(9, LOG_TYPE_WEIGHT_HEIGHT_REJECT),
    VALUE(10, LOG_TYPE_HEIGHT_REJECT), VALUE(11, LOG_TYPE_EXTRA_BREAK_REJECT),
    VALUE(12, LOG_TYPE_NOT_ON_BELT_REJECT), VALUE(13, LOG_TYPE_ABORT_REJECT),
    VALUE(14, LOG_TYPE_OTHER_ITEM_REJECT), VALUE(15, LOG_TYPE_UNKNOWN_REJECT),
    VALUE(16, LOG_TYPE_NOF_REJECT), VALUE(17, LOG_TYPE_POS_RESTRICTED_REJECT),
    VALUE(18, LOG_TYPE_POS_WGT_QTY_REJECT), VALUE(19, LOG_TYPE_POS_LIMIT_REJECT),
    VALUE(20, LOG_TYPE_POS_ITEM_DATA_REJECT), VALUE(21, LOG_TYPE_POS_BAD_COUPON_REJECT),
    VALUE(22, LOG_TYPE_POS_OTHER_REJECT), VALUE(23, LOG_TYPE_POS_TIMEOUT_REJECT),
    VALUE(24, LOG_TYPE_OVERRIDE_SECURITY), VALUE(25, LOG_TYPE_LEARN_NOF),
    VALUE(26, LOG_TYPE_DEPT_KEY_IN), VALUE(27, LOG_TYPE_NEW_ITEM), VALUE(28, LOG_TYPE_ITEM_VOID),
    VALUE(29, LOG_TYPE_PROCESSED_NOF), VALUE(30, LOG_TYPE_PROCESSED_TYPE2_OVRIDE),
    VALUE(31, LOG_TYPE_CLEAR_LEARN_NOF), VALUE(32, LOG_TYPE_ACCEPT_COUPON),
    VALUE(33, LOG_TYPE_TRANSACTION_VOID), VALUE(34, LOG_TYPE_COUPON_CANCEL_NOT_IN_BOX),
    VALUE(35, LOG_TYPE_COUPON_VOID), VALUE(36, LOG_TYPE_ACCEPT_COUPON_CASHIER_ASSISTED),
    VALUE(37, LOG_TYPE_PRICE_OVERRIDE_NORMAL), VALUE(38, LOG_TYPE_PRICE_OVERRIDE_WGT_REQ),
    VALUE(39, LOG_TYPE_LONG_ITEM_REJECT), VALUE(40, LOG_TYPE_VALIDATE_SECURITY_FAILED),
    VALUE(41, LOG_TYPE_VALIDATE_NOT_IN_BAG), VALUE(42, LOG_TYPE_CASHIER_QUANTITY_ENTRY),
    VALUE(43, LOG_TYPE_MINI_LEARN), VALUE(44, LOG_TYPE_HAND_HELD_SCANNER),
    VALUE(45, LOG_TYPE_OVERRIDE_SECURITY_NEEDED),
    VALUE(46, LOG_TYPE_OVERRIDE_SECUIRTY_NOT_REJECTED),
    VALUE(47, LOG_TYPE_OVERRIDE_SECURITY_DB_SEC_OK), VALUE(48, LOG_TYPE_OVERRIDE_NOT_ON_BELT),
    VALUE(49, LOG_TYPE_EVENT_CRITICAL_ERROR), VALUE(50, LOG_TYPE_EVENT_TRAP_ERROR),
    VALUE(51, LOG_TYPE_EVENT_OPEN_LANE_COLD), VALUE(52, LOG_TYPE_EVENT_OPEN_LANE_WARM),
    VALUE(53, LOG_TYPE_EVENT_CLOSE_LANE), VALUE(54, LOG_TYPE_EVENT_CONFIG_INFO_CHANGED),
    VALUE(55, LOG_TYPE_EVENT_LANE_POWER_FAILURE), VALUE(56, LOG_TYPE_EVENT_OSTEL_POWER_FAILURE),
    VALUE(57, LOG_TYPE_EVENT_LAN_FAILURE), VALUE(58, LOG_TYPE_EVENT_PRINTER_ERROR),
    VALUE(59, LOG_TYPE_EVENT_TAKE_EXTRACT), VALUE(60, LOG_TYPE_EVENT_ZERO_SCALE),
    VALUE(61, LOG_TYPE_EVENT_TOUCHED_NEED_ASSISTANT), VALUE(62, LOG_TYPE_EVENT_TOUCHED_HOW_TO_USE),
    VALUE(63, LOG_TYPE_EVENT_AUTOMATIC_HELP), VALUE(64, LOG_TYPE_EVENT_REPRINT_RECEIPT),
    VALUE(65, LOG_TYPE_EVENT_OSTEL_ISP_CONNECT_ERROR),
    VALUE(66, LOG_TYPE_EVENT_OSTEL_FILE_UPDATE_ERROR),
    VALUE(67, LOG_TYPE_EVENT_OSTEL_MGR_RESTARTS),
    VALUE(68, LOG_TYPE_EVENT_ASSISTANCE_CARD_SCANNED),
    VALUE(69, LOG_TYPE_EVENT_LAST_ALTERNATE_RECORD_USED),
    VALUE(70, LOG_TYPE_EVENT_OSTEL_SEC_DB_UPDATE_FAILURE),
    VALUE(71, LOG_TYPE_EVENT_BEGIN_TRANSACTION_UNEXPECTED),
    VALUE(72, LOG_TYPE_EVENT_END_TRANSACTION_UNEXPECTED),
    VALUE(73, LOG_TYPE_EVENT_ITEM_INFORMATION_UNEXPECTED),
    VALUE(74, LOG_TYPE_EVENT_OSTEL_PENDING_FILE_ERROR),
    VALUE(75, LOG_TYPE_EVENT_LANE_PENDING_FILE_ERROR),
    VALUE(76, LOG_TYPE_EVENT_LOG_OBJECT_RECOVERY_FAILURE),
    VALUE(77, LOG_TYPE_EVENT_BAGGING_AREA_FULL), VALUE(78, LOG_TYPE_EVENT_CONFUSED_DIALOG),
    VALUE(79, LOG_TYPE_EVENT_STOPPED_BELT_TO_WEIGH), VALUE(80, LOG_TYPE_EVENT_SEC_MODULE_FAILURE),
    VALUE(81, LOG_TYPE_EVENT_SCANNER_SCALE_FAILURE),
    VALUE(82, LOG_TYPE_EVENT_SIGNATURE_CAP_FAILURE),
    VALUE(83, LOG_TYPE_EVENT_SEC_SCALE_EXCEED_MAX_WEIGHT), VALUE(84, LOG_TYPE_EVENT_COUPON_PICKUP),
    VALUE(85, LOG_TYPE_EVENT_AGE_CHECK), VALUE(86, LOG_TYPE_EVENT_PRINT_REG_Z_DATA),
    VALUE(87, LOG_TYPE_EVENT_PURGE_REG_Z_DATA), VALUE(88, LOG_TYPE_EVENT_CASH_INCOMPLETIONS),
    VALUE(89, LOG_TYPE_EVENT_EFT_TENDER_CANCELED), VALUE(90, LOG_TYPE_EVENT_EFT_TENDER_FAILED),
    VALUE(91, LOG_TYPE_EVENT_EFT_TENDER_INSUFFICIENT_FUNDS),
    VALUE(92, LOG_TYPE_EVENT_EFT_TENDER_USER_PARTIAL), VALUE(93, LOG_TYPE_EVENT_CHECK_COLLECTED),
    VALUE(94, LOG_TYPE_EVENT_CHECK_NOT_COLLECTED), VALUE(95, LOG_TYPE_EVENT_SECURITY_MOD_UPLOAD),
    VALUE(96, LOG_TYPE_EVENT_SUSPEND_ESCORT), VALUE(97, LOG_TYPE_EVENT_END_ORDER_ITEM_AUDIT),
    VALUE(98, LOG_TYPE_EVENT_IN_TRANS_SECURITY_AUDIT),
    VALUE(99, LOG_TYPE_EVENT_END_TRANS_SECURITY_AUDIT),
    VALUE(100, LOG_TYPE_EVENT_COUPON_LIMIT_INTERVENTION),
    VALUE(101, LOG_TYPE_EVENT_SA_SCAN_WITH_NO_ACTION),
    VALUE(102, LOG_TYPE_EVENT_LAST_ITEM_CORRECTED), VALUE(103, LOG_TYPE_EVENT_EARLY_BAG_REMOVAL),
    VALUE(104, LOG_TYPE_EVENT_EARLY_BAG_FORGIVENESS), VALUE(105, LOG_TYPE_EVENT_BAG_REMOVAL),
    VALUE(106, LOG_TYPE_EVENT_MAX_WEIGHT_WARNING), VALUE(107, LOG_TYPE_EVENT_MAX_WEIGHT_LIMIT),
    VALUE(108, LOG_TYPE_EVENT_EXTRA_ITEM), VALUE(109, LOG_TYPE_EVENT_LANGUAGE_SELECT),
    VALUE(110, LOG_TYPE_EVENT_GREEN_BUTTON), VALUE(111, LOG_TYPE_EVENT_RED_BUTTON),
    VALUE(112, LOG_TYPE_EVENT_SA_SCANNED_DURING_TRANSACTION),
    VALUE(113, LOG_TYPE_EVENT_MEMBERSHIP_BLOCK_OVERRIDE),
    VALUE(114, LOG_TYPE_EVENT_EXTRA_ITEM_REMOVED),
    VALUE(115, LOG_TYPE_EVENT_BOTTLE_DEPOSIT_NOT_COLLECTED),
    VALUE(116, LOG_TYPE_EVENT_BOTTLE_DEPOSIT_COLLECTED),
    VALUE(117, LOG_TYPE_EVENT_CASH_VOUCHER_PRINTED))

VALUE_TABLE(LogInformationTypeDefintion,
    VALUE(1, REPORT_APPLICATION_STATUS), VALUE(2, SYSTEM_EVENT), VALUE(3, BEGIN_TRANSACTION),
    VALUE(4, ITEM_INFORMATION), VALUE(5, END_TRANSACTION), VALUE(6, AVAILABILITY_STATUS))

VALUE_TABLE(TenderResultEnum,
    VALUE(1, __NEW__), VALUE(2, TENDER_RESULT_VALIDATED), VALUE(3, TENDER_RESULT_VOIDED))

VALUE_TABLE(TransactionResultEnum,
    VALUE(1, __NEW__), VALUE(2, TRANSACTION_VALIDATED), VALUE(3, TRANSACTION_VOID_SA),
    VALUE(4, TRANSACTION_VOID_COLD), VALUE(5, TRANSACTION_VOID_ABORT),
    VALUE(6, TRANSACTION_SUSPENDED))

VALUE_TABLE(ActionStatusDefinition,
    VALUE(1, ACTION_INIT), VALUE(2, ACTION_START), VALUE(3, ACTION_IDLE), VALUE(4, ACTION_ACTIVE),
    VALUE(5, ACTION_PENDING), VALUE(6, ACTION_COMPLETE), VALUE(7, ACTION_ERROR))

VALUE_TABLE(CouponType,
    VALUE(1, Store), VALUE(2, Manufacturer))

VALUE_TABLE(ItemHandlerCorrectionType,
    VALUE(1, ICS_NORMAL), VALUE(2, ICS_INVALID), VALUE(3, ICS_NOT_IN_BAG),
    VALUE(4, ICS_PASS_AROUND), VALUE(5, ICS_EARLY_BAG_REMOVAL))

VALUE_TABLE(ItemLookupEnum,
    VALUE(1, UNKNOWN_ITEM), VALUE(2, NORMAL_ITEM), VALUE(3, COUPON_ITEM),
    VALUE(4, ASSISTANT_REQUIRED_ITEM), VALUE(5, UNSELLABLE_ITEM), VALUE(6, SHOPPER_ASSISTANT))

VALUE_TABLE(ItemProcessingEnum,
    VALUE(1, NormalItem), VALUE(2, ShopperAssistant), VALUE(3, Coupon), VALUE(4, FrequentShopper),
    VALUE(5, VariableWeightPrice), VALUE(6, RequiresShopperAssistant), VALUE(7, DoNotProcess),
    VALUE(8, GiftCardItem), VALUE(9, PriceDepartmentEntry))

VALUE_TABLE(ItemTypeDefinitionEnum,
    VALUE(1, NOT_FILLED_IN), VALUE(2, NORMAL), VALUE(3, VARIABLE_WEIGHT),
    VALUE(4, QUANTITY_REQUIRED), VALUE(5, WEIGHT_REQUIRED), VALUE(6, PRICE_DEPT), VALUE(7, COUPON),
    VALUE(8, FREQUENT_SHOPPER), VALUE(9, MEMBERSHIP_CARD), VALUE(10, DATA_ENTRY))

VALUE_TABLE(ItemValidationStatusType,
    VALUE(1, NOT_APPLICABLE), VALUE(2, VALIDATED), VALUE(3, VALIDATED_NO_CHECK),
    VALUE(4, VALIDATED_NO_SECURITY), VALUE(5, VALIDATED_AND_CLEAR), VALUE(6, REJECT_WEIGHT),
    VALUE(7, REJECT_HEIGHT), VALUE(8, REJECT_MULTI_BREAK), VALUE(9, REJECT_NOT_ON_BELT),
    VALUE(10, REJECT_LONG_ITEM), VALUE(11, REJECT_OTHER_ITEM), VALUE(12, VALIDATED_WEIGHT_ERROR),
    VALUE(13, VALIDATED_NOT_IN_BAG), VALUE(14, REJECT_POS_ABORT_IH_IGNORE))

VALUE_TABLE(LaneTypeEnum,
    VALUE(1, LTYPE_UNKNOWN), VALUE(2, LTYPE_FULL_LANE), VALUE(3, LTYPE_MINI_LANE),
    VALUE(4, LTYPE_KIOSK))

VALUE_TABLE(MultiBreakDefinition,
    VALUE(1, NONE), VALUE(2, SHORT), VALUE(3, LONG))

VALUE_TABLE(OverrideModeDefinition,
    VALUE(1, OVERRIDE_MODE_NONE), VALUE(2, OVERRIDE_MODE_CUSTOMER_SCREEN),
    VALUE(3, OVERRIDE_MODE_CASHIER_SCREEN), VALUE(4, TRANSPORT_METHOD_HAND_SCANNER_OVERRIDE))

VALUE_TABLE(ScanDataTypeEnum,
    VALUE(1, SCAN_SDT_UPCA), VALUE(2, SCAN_SDT_UPCA_S), VALUE(3, SCAN_SDT_UPCE),
    VALUE(4, SCAN_SDT_UPCE_S), VALUE(5, SCAN_SDT_UPCD1), VALUE(6, SCAN_SDT_UPCD2),
    VALUE(7, SCAN_SDT_UPCD3), VALUE(8, SCAN_SDT_UPCD4), VALUE(9, SCAN_SDT_UPCD5),
    VALUE(10, SCAN_SDT_EAN8), VALUE(11, SCAN_SDT_JAN8), VALUE(12, SCAN_SDT_EAN8_S),
    VALUE(13, SCAN_SDT_EAN13), VALUE(14, SCAN_SDT_EAN128), VALUE(15, SCAN_SDT_TF),
    VALUE(16, SCAN_SDT_ITF), VALUE(17, SCAN_SDT_Codabar), VALUE(18, SCAN_SDT_Code39),
    VALUE(19, SCAN_SDT_Code93), VALUE(20, SCAN_SDT_Code128), VALUE(21, SCAN_SDT_OCRA),
    VALUE(22, SCAN_SDT_OCRB), VALUE(23, SCAN_SDT_PDF417), VALUE(24, SCAN_SDT_MAXICODE),
    VALUE(25, SCAN_SDT_OTHER), VALUE(26, SCAN_SDT_GS1DATABAR), VALUE(27, SCAN_SDT_GS1DATABAR_E),
    VALUE(28, SCAN_SDT_RSS14), VALUE(29, SCAN_SDT_RSS_EXPANDED), VALUE(30, HandKeyed),
    VALUE(31, SCAN_SDT_UNKNOWN))

VALUE_TABLE(SecurityModeEnum,
    VALUE(1, FULL_SECURITY), VALUE(2, CUSTOMER_SPEED_MODE), VALUE(3, CASHIER_SPEED_MODE))

VALUE_TABLE(SpecialHandlingEnum,
    VALUE(1, Default), VALUE(2, HoldCoupon), VALUE(3, CustomerPriceEntry),
    VALUE(4, ItemAtPaystation))

VALUE_TABLE(TenderTypeDefinition,
    VALUE(1, TENDER_UNKNOWN), VALUE(2, TENDER_NO_SALE), VALUE(3, TENDER_VOIDED),
    VALUE(4, TENDER_SUSPENDED), VALUE(5, TENDER_CREDIT), VALUE(6, TENDER_DEBIT),
    VALUE(7, TENDER_CHECK), VALUE(8, TENDER_CASH), VALUE(9, TENDER_EBT_FOOD_STAMP),
    VALUE(10, TENDER_EBT_NO_TYPE), VALUE(11, TENDER_EFT_NO_TYPE), VALUE(12, TENDER_GIFT_CARD),
    VALUE(13, TENDER_POINTS), VALUE(14, TENDER_MULTIPLE_TYPES))

VALUE_TABLE(TransportMethodDefinition,
    VALUE(1, TRANSPORT_METHOD_VALIDATION_REQUIRED), VALUE(2, TRANSPORT_METHOD_OPTIONAL),
    VALUE(3, TRANSPORT_METHOD_PASS_AROUND), VALUE(4, TRANSPORT_METHOD_NO_ITEM_SECURITY),
    VALUE(5, TRANSPORT_METHOD_SKIP_SECURITY_CHECK),
    VALUE(6, TRANSPORT_METHOD_HAND_SCANNER_OVERRIDE))

#undef VALUE_TABLE
#undef VALUE

bool IsOwnName(const std::vector<ExpectedValue>& values, const std::string& sText)
{
    // The comparison is exact, including case and blanks. CheckEnumeration uses it to drop a near
    // miss that happens to be a real name of the same class.
    return std::any_of(values.begin(), values.end(),
                       [&](const ExpectedValue& value) { return value.sName == sText; });
}

// Tells the numbers that carry a name from the gaps and outer numbers. For StopBitsType it is true
// for 0 and 2 and false for 1.
bool IsOwnNumber(const std::vector<ExpectedValue>& values, int nNumber)
{
    return std::any_of(values.begin(), values.end(),
                       [&](const ExpectedValue& value) { return value.nNumber == nNumber; });
}

// Takes the text by value, so the letters are changed in a private copy and the caller's name
// stays as it was.
std::string InCase(std::string sText, bool bUpper)
{
    for (char& ch : sText)
    {
        // The character functions are defined only for values that fit an unsigned char, and for
        // EOF. A plain char may be negative, so it is converted first.
        const unsigned char uch = static_cast<unsigned char>(ch);
        ch = static_cast<char>(bUpper ? std::toupper(uch) : std::tolower(uch));
    }
    return sText;
}

// Texts close to a name that must still name nothing: a name matches only in full, in its
// own case, without blanks, and never by its number written in digits.
std::vector<std::string> NearMisses(const ExpectedValue& value)
{
    const std::string& sName = value.sName;
    // For StopBitsType's TWO the texts are "two", "TWO", " TWO", "TWO ", "TW", "TWO_" and "2". One
    // of the case variants can equal the name itself, here "TWO", so the caller has to filter the
    // list before expecting a mismatch. Cutting off the last character relies on a name that is
    // not empty, which holds because names are spelled from identifiers.
    return {
        InCase(sName, false),
        InCase(sName, true),
        " " + sName,
        sName + " ",
        sName.substr(0, sName.size() - 1),
        sName + "_",
        std::to_string(value.nNumber),
    };
}

// One row of the family table. The classes are different types, so the row hides the type behind a
// function pointer, and a single loop can then run the same check over all of them.
struct FamilyMember
{
    // Used only to label failures. The class actually checked is the one named in pCheck, so the
    // two must be kept in step by hand.
    const char* szClass;
    // Repeats the length of the class's value table on purpose. A row lost from or added to that
    // table alone is then reported.
    size_t nOwnValues;
    // In each row this is one more than the class's highest own number, which is not always the
    // count plus one: ParityType has 3 values numbered 0 to 2 and ends at 3, and StopBitsType has
    // 2 values and also ends at 3.
    int nEndOfList;
    // Receives its own row, so the check can read the count and the end marker. It returns void
    // because the ASSERT macros of GoogleTest leave a function with a plain return.
    void (*pCheck)(const FamilyMember& member);
};

// Runs the whole contract for one class: the two marker values, the list of names, each own value
// converted in both directions, near misses of each name, and finally the numbers that have no
// name. A failed ASSERT leaves only this function, so the caller's loop still goes on to the next
// class.
template <typename Enum>
void CheckEnumeration(const FamilyMember& member)
{
    const std::vector<ExpectedValue> values = ExpectedValues<Enum>();
    // Compares the test's own two sources first, so that a mistake in the test data is not
    // mistaken for a fault in the class.
    ASSERT_EQ(values.size(), member.nOwnValues) << "the test's value table disagrees with its family table";
    EXPECT_EQ(Enum::VALUE_UNKNOWN, -1);
    EXPECT_EQ(Enum::VALUE_END_OF_LIST, member.nEndOfList);

    // Starts empty because GetContainedValueList appends. Any earlier content would shift the
    // positions compared below.
    std::vector<zelkString> vecNames;
    Enum::GetContainedValueList(vecNames);
    // Must be an ASSERT, since the loop below indexes vecNames with positions taken from values,
    // and a shorter list would be read past its end.
    ASSERT_EQ(vecNames.size(), values.size());

    for (size_t i = 0; i < values.size(); ++i)
    {
        const ExpectedValue& expected = values[i];
        // Adds the value's name to any failure reported until this pass of the loop ends.
        SCOPED_TRACE(expected.sName);
        EXPECT_EQ(expected.nEnumerator, expected.nNumber);
        EXPECT_EQ(std::string(vecNames[i]), expected.sName) << "names are listed in declaration order";

        // A full round trip: the name gives a number, and that number gives the name back. For
        // CLIENT this runs "CLIENT" to 1 and then 1 to "CLIENT".
        const Enum byName(expected.sName.c_str());
        EXPECT_EQ(byName.Value(), expected.nNumber);
        const Enum byNumber(byName.Value());
        EXPECT_EQ(std::string(byNumber.StringOf()), expected.sName);
        EXPECT_TRUE(byNumber == expected.sName.c_str());

        // Goes through the assignment operator for text rather than the constructor, starting from
        // a default-constructed object, so both ways of taking a name are covered.
        Enum assigned;
        assigned = expected.sName.c_str();
        EXPECT_EQ(assigned.Value(), expected.nNumber);
        // The cast gives the argument the class's own enumerator type, so this covers construction
        // from an enumerator, whereas byNumber was built from what Value() returned. The typename
        // keyword is required because ContainedValues depends on the template parameter.
        const Enum byEnumerator(static_cast<typename Enum::ContainedValues>(expected.nNumber));
        EXPECT_EQ(std::string(byEnumerator.StringOf()), expected.sName);

        for (const std::string& sMiss : NearMisses(expected))
        {
            // A case variant may be a genuine name. For AudioPriorityEnum's low, the lower-case
            // copy is "low" again and has to be skipped, while "LOW" stays in as a miss.
            if (IsOwnName(values, sMiss))
                continue;
            // Begins with a valid number so that the -1 below can only come from the failed
            // assignment. An object that was already unknown would pass even if the assignment did
            // nothing.
            Enum missed(expected.nNumber);
            missed = sMiss.c_str();
            EXPECT_EQ(missed.Value(), -1) << "\"" << sMiss << "\" replaces the value held before with -1";
            // Comparison with text has to be as strict as conversion from text: it may not ignore
            // case, trim blanks or accept the number in digits.
            EXPECT_FALSE(byNumber == sMiss.c_str()) << "\"" << sMiss << "\"";
        }
    }

    // The two markers exist as enumerators but are not names that can be converted. The text
    // "VALUE_END_OF_LIST" must therefore give -1, not the marker's own number.
    for (const char* szText : { "", "VALUE_UNKNOWN", "VALUE_END_OF_LIST" })
    {
        const Enum fromText(szText);
        EXPECT_EQ(fromText.Value(), -1) << "\"" << szText << "\"";
    }

    // Around and between the own values, every other number is kept and prints empty.
    for (int nNumber = -2; nNumber <= member.nEndOfList + 1; ++nNumber)
    {
        // For StopBitsType the end marker is 3, so the loop runs from -2 to 4. It skips 0 and 2
        // and checks -2, -1, 1, 3 and 4, which takes in the unknown value, the gap and the end
        // marker itself.
        if (IsOwnNumber(values, nNumber))
            continue;
        const Enum nameless(nNumber);
        EXPECT_EQ(nameless.Value(), nNumber);
        EXPECT_EQ(std::string(nameless.StringOf()), "") << nNumber;
        // An object whose number has no name compares equal to the empty text, because its own
        // text is empty. Equality with "" therefore does not prove that the number is -1.
        EXPECT_TRUE(nameless == "") << nNumber;
    }
}

// The 34 classes, each with the count of its own values and its VALUE_END_OF_LIST.
const FamilyMember s_Family[] = {
    { "AudioPriorityEnum", 3, 4, &CheckEnumeration<AudioPriorityEnum> },
    { "CaptureLevelType", 10, 11, &CheckEnumeration<CaptureLevelType> },
    { "CommModeType", 2, 3, &CheckEnumeration<CommModeType> },
    { "FlowControlType", 3, 4, &CheckEnumeration<FlowControlType> },
    { "LinkTypeEnum", 3, 4, &CheckEnumeration<LinkTypeEnum> },
    { "ParityType", 3, 3, &CheckEnumeration<ParityType> },
    { "PersistenceModelEnum", 3, 4, &CheckEnumeration<PersistenceModelEnum> },
    { "StopBitsType", 2, 3, &CheckEnumeration<StopBitsType> },
    { "ThreadPriorityType", 5, 6, &CheckEnumeration<ThreadPriorityType> },
    { "AvailabilityStateEnum", 19, 20, &CheckEnumeration<AvailabilityStateEnum> },
    { "LaneManagerActionsEnums", 6, 7, &CheckEnumeration<LaneManagerActionsEnums> },
    { "SysmgmtLogEventSeverityDefinition", 10, 10, &CheckEnumeration<SysmgmtLogEventSeverityDefinition> },
    { "SystemEventIdEnum", 80, 81, &CheckEnumeration<SystemEventIdEnum> },
    { "SystemsManagementPacketTypeEnum", 6, 7, &CheckEnumeration<SystemsManagementPacketTypeEnum> },
    { "ItemResultEnum", 6, 7, &CheckEnumeration<ItemResultEnum> },
    { "LogIdTypeDefintion", 117, 118, &CheckEnumeration<LogIdTypeDefintion> },
    { "LogInformationTypeDefintion", 6, 7, &CheckEnumeration<LogInformationTypeDefintion> },
    { "TenderResultEnum", 3, 4, &CheckEnumeration<TenderResultEnum> },
    { "TransactionResultEnum", 6, 7, &CheckEnumeration<TransactionResultEnum> },
    { "ActionStatusDefinition", 7, 8, &CheckEnumeration<ActionStatusDefinition> },
    { "CouponType", 2, 3, &CheckEnumeration<CouponType> },
    { "ItemHandlerCorrectionType", 5, 6, &CheckEnumeration<ItemHandlerCorrectionType> },
    { "ItemLookupEnum", 6, 7, &CheckEnumeration<ItemLookupEnum> },
    { "ItemProcessingEnum", 9, 10, &CheckEnumeration<ItemProcessingEnum> },
    { "ItemTypeDefinitionEnum", 10, 11, &CheckEnumeration<ItemTypeDefinitionEnum> },
    { "ItemValidationStatusType", 14, 15, &CheckEnumeration<ItemValidationStatusType> },
    { "LaneTypeEnum", 4, 5, &CheckEnumeration<LaneTypeEnum> },
    { "MultiBreakDefinition", 3, 4, &CheckEnumeration<MultiBreakDefinition> },
    { "OverrideModeDefinition", 4, 5, &CheckEnumeration<OverrideModeDefinition> },
    { "ScanDataTypeEnum", 31, 32, &CheckEnumeration<ScanDataTypeEnum> },
    { "SecurityModeEnum", 3, 4, &CheckEnumeration<SecurityModeEnum> },
    { "SpecialHandlingEnum", 4, 5, &CheckEnumeration<SpecialHandlingEnum> },
    { "TenderTypeDefinition", 14, 15, &CheckEnumeration<TenderTypeDefinition> },
    { "TransportMethodDefinition", 6, 7, &CheckEnumeration<TransportMethodDefinition> },
};

// Passes over the family table row by row, so a class is covered here only if it has a row.
TEST(CaldenEnumsTest, EveryClassConvertsEachOwnValueBothWaysAndNothingElse)
{
    // Guards against a row dropped from the family table, which would otherwise leave its class
    // unchecked without any failure. The number has to change together with the table.
    ASSERT_EQ(std::size(s_Family), 34u);
    for (const FamilyMember& member : s_Family)
    {
        // CheckEnumeration is shared by all the classes, so its failure messages need the class
        // name added to show which row they belong to.
        SCOPED_TRACE(member.szClass);
        member.pCheck(member);
    }
}

// Pins the default state: the number is -1, not 0, which matters because 0 is a real value in some
// of the classes.
TEST(CaldenEnumsTest, AFreshValueIsUnknownAndMatchesOnlyTheEmptyText)
{
    // Declared const with no initializer, which the language accepts only if the class itself sees
    // to initializing its members.
    const CommModeType mode;
    EXPECT_EQ(mode.Value(), -1);
    EXPECT_EQ(std::string(mode.StringOf()), "");
    EXPECT_TRUE(mode == "");
    EXPECT_FALSE(mode == "CLIENT");
}

// Numbers are stored exactly as given, in contrast to texts, where anything that is not a name
// turns into -1. Callers that need a valid value must therefore test for it themselves, for
// example by looking for an empty StringOf().
TEST(CaldenEnumsTest, NumbersAreKeptWithoutRangeTestAndCopiedAsTheyAre)
{
    const CommModeType outOfRange(99);
    EXPECT_EQ(outOfRange.Value(), 99);
    EXPECT_TRUE(outOfRange == 99);
    EXPECT_EQ(std::string(outOfRange.StringOf()), "");

    // The end marker is an ordinary number to the object: CommModeType's own values are 1 and 2,
    // so 3 is kept but has no name.
    const CommModeType endOfList(CommModeType::VALUE_END_OF_LIST);
    EXPECT_EQ(endOfList.Value(), 3);
    EXPECT_EQ(std::string(endOfList.StringOf()), "");

    // Copying must carry the raw number across. If it went through the name instead, 99 would have
    // an empty text and come out as -1.
    const CommModeType copied(outOfRange);
    EXPECT_EQ(copied.Value(), 99);
    // Starts as SERVER, number 2, so that the 99 read afterwards shows the assignment really
    // replaced the value.
    CommModeType assigned("SERVER");
    assigned = outOfRange;
    EXPECT_EQ(assigned.Value(), 99);
    // A negative number other than -1 is also kept and is not folded into the unknown value.
    assigned = -7;
    EXPECT_EQ(assigned.Value(), -7);
}

// The literal 0 could also be read as a null pointer, that is, as a null text. ParityType(0)
// printing "NONE" shows that it is taken as a number, since a null text would give -1 and an empty
// name.
TEST(CaldenEnumsTest, ZeroNamesAValueOnlyInTheClassesNumberedFromZero)
{
    // Data classes build their enumerated members from 0.
    EXPECT_EQ(std::string(ParityType(0).StringOf()), "NONE");
    // The name does not spell the number here: 0 is called ONE and 2 is called TWO, so the number
    // must not be read as a count of stop bits.
    EXPECT_EQ(std::string(StopBitsType(0).StringOf()), "ONE");
    EXPECT_EQ(std::string(SysmgmtLogEventSeverityDefinition(0).StringOf()), "SYSMGMT_CRITICAL");
    // CommModeType and FlowControlType are numbered from 1, which leaves 0 as a number without a
    // name. A zeroed field is therefore not a valid value in these classes.
    EXPECT_EQ(std::string(CommModeType(0).StringOf()), "");
    EXPECT_EQ(std::string(FlowControlType(0).StringOf()), "");

    // 1 lies between the two own numbers 0 and 2. It has to stay nameless and must not match
    // either neighbour.
    const StopBitsType gap(1);
    EXPECT_EQ(std::string(gap.StringOf()), "");
    EXPECT_FALSE(gap == "ONE");
    EXPECT_FALSE(gap == "TWO");
}

// GetContainedValueList neither clears the vector nor looks for duplicates. Two held texts and two
// calls that add two names each give six entries, so a caller who reuses a vector has to clear it
// first.
TEST(CaldenEnumsTest, ValueListIsAppendedBehindWhatTheCallerHolds)
{
    std::vector<zelkString> vecNames = { "first", "second" };
    CommModeType::GetContainedValueList(vecNames);
    CommModeType::GetContainedValueList(vecNames);
    const std::vector<std::string> expected = { "first", "second", "CLIENT", "SERVER", "CLIENT", "SERVER" };
    // The list is converted to standard strings so that the whole sequence, order and repeats
    // included, can be compared in one step.
    EXPECT_EQ(std::vector<std::string>(vecNames.begin(), vecNames.end()), expected);
}

// Null is accepted in construction, comparison and assignment, with the same result in each as the
// empty text.
TEST(CaldenEnumsTest, ANullTextCountsAsTheEmptyText)
{
    // The cast gives the null the type of a text pointer, so the overload for text is the one
    // under test.
    const CommModeType fromNull(static_cast<LPCTSTR>(nullptr));
    EXPECT_EQ(fromNull.Value(), -1);
    // True because an unknown object's text is empty and null counts as empty. The object below
    // holds SERVER, so there the same comparison is false.
    EXPECT_TRUE(fromNull == static_cast<LPCTSTR>(nullptr));

    CommModeType mode("SERVER");
    EXPECT_FALSE(mode == static_cast<LPCTSTR>(nullptr));
    // Assigning null is not ignored: it overwrites the 2 held for SERVER with -1.
    mode = static_cast<LPCTSTR>(nullptr);
    EXPECT_EQ(mode.Value(), -1);
}

TEST(CaldenEnumsTest, NumberMembersWorkWithoutNames)
{
    // As the thread core takes a priority: by its bare enumerator.
    const ThreadPriorityType priority(ThreadPriorityType::PRIORITY_HIGH);
    // This line and the next rely on implicit conversion, so an object can be passed where an
    // enumerator or a plain number is expected. PRIORITY_HIGH arrives as 4.
    const ThreadPriorityType::ContainedValues eLevel = priority;
    const int nLevel = priority;
    EXPECT_EQ(eLevel, ThreadPriorityType::PRIORITY_HIGH);
    EXPECT_EQ(nLevel, 4);
    // The right-hand side may be an enumerator, a number or another object. These lines also prove
    // that such comparisons compile without ambiguity, although the object itself converts to both
    // an enumerator and an int.
    EXPECT_TRUE(priority == ThreadPriorityType::PRIORITY_HIGH);
    EXPECT_TRUE(priority == 4);
    EXPECT_TRUE(priority == ThreadPriorityType("PRIORITY_HIGH"));
    EXPECT_FALSE(priority == ThreadPriorityType(ThreadPriorityType::PRIORITY_LOW));

    ThreadPriorityType changed;
    // Only a number is assigned, yet the name can be read afterwards, because PRIORITY_LOWEST is 1
    // and StringOf finds the name that belongs to 1.
    changed = ThreadPriorityType::PRIORITY_LOWEST;
    EXPECT_EQ(std::string(changed.StringOf()), "PRIORITY_LOWEST");
}

// Covers ownership through the base class. The unique_ptr deletes a CaptureLevelType through a
// TypedDataEnumeration pointer, which is defined behaviour only if the base has a virtual
// destructor.
TEST(CaldenEnumsTest, AValueHeldThroughItsBaseIsDeletedAndRecoveredWhole)
{
    // Data classes keep repeated enumerated elements as base pointers they own.
    std::unique_ptr<TypedDataEnumeration> pLevel(new CaptureLevelType("CAPTURE_LEVEL_DEBUG"));
    // Recovering the derived type at run time needs a polymorphic base. The result is a borrowed
    // pointer, valid only while pLevel holds the object, and must not be deleted.
    const CaptureLevelType* pCapture = dynamic_cast<const CaptureLevelType*>(pLevel.get());
    // Stops the test here if the cast fails, because the next line dereferences the pointer.
    ASSERT_NE(pCapture, nullptr);
    EXPECT_EQ(pCapture->Value(), 4);
}

} // namespace
