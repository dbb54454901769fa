#pragma once

// The full lane's timer ids and what an expiry of each means. Item timers come three ids
// to a kind: an item uses base id + (its IHItemIndex mod 3).

namespace FullLaneTimers
{
enum TimerId : unsigned
{
    REAR_BELT_TIMER = 4, // 4 to 7, by rear-belt generation
    WAIT_TIMER = 8,
    RETRIEVE_ITEM_TIMER = 9,
    GROSS_BELT_TIMER = 10,
    CLEARING_BELTS_TIMER = 11,
    REMOVE_ITEM_BELT_TIMER = 12,
    LANE_TIMER_13 = 13,
    ITEM_ON_BELT_TIMER = 14,
    SHOPPER_ENTRY_TIMER = 17,
    END_ORDER_TIMER = 18,
    MULT_BREAK_TIMER = 20,
    MBI_FRONT_TIMER = 22,
    PASS_AROUND_TIMER = 23,
    FRONT_TO_REAR_ARCH_TIMER = 24,
    WAIT_FOR_STABLE_WGT_TIME = 27,
    PAUSE_FOR_VALID_WGT_TIMER = 30,
    REAR_ARCH_BLOCKED_TIMER = 33,
    BAF_TIMER = 36,
    BAG_AREA_SENSOR_TIMER = 37,
    LANE_SM_STARTUP_TIMER = 38,
    LANE_SCALE_STARTUP_TIMER = 39,
    LANE_ARCH_STARTUP_TIMER = 40,
    FLAT_ITEM_VALIDATE_TIMER = 43,
    SPEED_FRONT_BELT_TIMER = 44,
    SPEED_REAR_BELT_TIMER = 45,
    BREADTAIL_FINAL_VALIDATION_TIMER = 46,
    REJECT_TIMER = 49,
    REJECT_MB_TIMER = 50,
    FRONT_MB_TIMER = 51,
    BREADTAIL_HEIGHT_VALIDATION_TIMER = 54,
    REJECT_REAR_BELT_TIMEOUT = 57,
    FLAT_ITEM_VALIDATION_TIMER = 58,
    START_REAR_BELT_TIMER = 61,
    START_IGNORE_WEIGHT_TIMER = 64,
    VALIDATE_PFI_ITEM_TIMER = 67,
    WAIT_FOR_CONTROL_LISTENING_TIMER = 70,
    SECOND_END_ORDER_TIMER = 71,
    EAS_RED_LIGHT_TIMER = 72,
    EAS_DEACTIVATOR_TIMER = 73,
    YELLOW_LIGHT_TIMER = 74
};

// The item record field that holds a running item timer of each kind.
enum ItemTimerField
{
    FIELD_NONE,
    FIELD_ItemTimeoutID,
    FIELD_BetweenArchesTimeoutID,
    FIELD_WaitForStableWgtTimeoutID,
    FIELD_PauseForValidWgtTimeoutID,
    FIELD_RearArchBlockedTimeoutID,
    FIELD_BreadtailFinalValidateTimerID,
    FIELD_FrontMBTimeoutID,
    FIELD_BreadtailHeightValidateTimerID,
    FIELD_FlatItemValidateTimerID,
    FIELD_StartRearBeltTimeoutID,
    FIELD_IgnoreWeightTimeoutID,
    FIELD_ValidatePFITimeoutID
};

enum ExpiryKind
{
    EXPIRY_ITEM,          // an item timer: its event with the base id, on the item holding the id
    EXPIRY_LANE_TIMEOUT,  // a TIMEOUT event with the id, no item
    EXPIRY_REAR_BELT,     // the rear-belt stop
    EXPIRY_END_ORDER,     // END_ORDER_TIMER and SECOND_END_ORDER_TIMER
    EXPIRY_FLAT_VALIDATE, // FLAT_ITEM_VALIDATE with data 43, no item
    EXPIRY_EAS_RED_LIGHT,
    EXPIRY_EAS_DEACTIVATOR,
    EXPIRY_YELLOW_LIGHT,
    EXPIRY_UNKNOWN // not one of the handler's ids
};

struct Expiry
{
    ExpiryKind eKind = EXPIRY_UNKNOWN;
    unsigned nBaseId = 0;               // item timers: the kind's first id
    int nEvent = 0;                     // the motion event an item timer's expiry records
    ItemTimerField eField = FIELD_NONE; // item timers: the field that holds the id
};

Expiry ClassifyExpiry(unsigned nTimerId);

// Lane states (FullLaneItemHandlerStateEnum) in which the end-order timers leave the belts
// alone: items are still in process.
bool EndOrderStopsBeltsIn(int eLaneState);
} // namespace FullLaneTimers
