#pragma once

// The full-lane handler's own item enumerations. FullLaneItemHandler takes them over, so
// they read FullLaneItemHandler::SHORT_BREAK and so on; the rules that work without a
// handler use them from here.
struct FullLaneItemEnums
{
    enum ItemMultiBreakType
    {
        NO_MULTI_BREAK = 0,
        SHORT_BREAK = 1,
        LONG_BREAK = 2,
        MULTIPLE_ITEM = 3
    };

    enum ItemPosition
    {
        NO_POSITION = 0,
        SCANNED = 1,
        FRONT_BELT = 2,
        IN_FRONT_ARCH = 3,
        BETWEEN_ARCHES = 4,
        IN_REAR_ARCH = 5,
        REAR_BELT = 6,
        BAGGING_AREA = 7,
        REMOVED = 8,
        GIVE_UP = 9
    };

    enum ItemAction
    {
        NO_ITEM_ACTION = 0,
        PROCESS_ITEM = 1,
        OVERRIDE_ITEM = 2,
        VALIDATE_ITEM = 3,
        HOLD_FOR_VALIDATION = 4,
        FINAL_VALIDATION = 5,
        REAR_ARCH_BLOCKED = 6,
        SAFETY_SENSOR_ERROR = 7,
        REJECT_ITEM = 8,
        BAG_ITEM = 9,
        RE_VALIDATE = 10,
        PASS_AROUND_COMPLETE = 11,
        CONFUSE_ITEM = 12
    };

    enum ItemHandlingTypeEnum
    {
        NORMAL_HANDLING = 0,
        OPTIONAL_PASS_AROUND_HANDING = 1,
        SHOPPER_ENTRY_HANDLING = 2,
        PASS_AROUND_HANDLING = 3,
        FLAT_NO_WT_HANDLING = 4,
        FLAT_HANDLING = 5,
        NO_WT_HANDLING = 6
    };

    enum Enum_ConfusedState
    {
        ECS_Default = 0,
        ECS_ThrowThru = 1,
        ECS_ItemSpecificRejected = 2,
        ECS_ItemSpecificValidated = 3
    };
};
