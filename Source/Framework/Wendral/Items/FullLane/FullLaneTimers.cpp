/*
 * Translates a bare timer id into what its expiry means and tells in which lane states the
 * end-order timers may stop the belts. ProcessTimerData calls ClassifyExpiry first and branches on
 * the kind it returns; for an item timer it also uses the base id, event and field tag to find the
 * owning item. EndOrderStopsBeltsIn is asked only after an end-order expiry. Both functions depend
 * on their argument alone and keep no changing state.
 */
#include "FullLaneTimers.h"

#include "SpelgarEnums.h"

namespace FullLaneTimers
{
// Checks the ranges first, then the single ids. Members that do not apply to a kind keep the
// defaults of Expiry.
Expiry ClassifyExpiry(unsigned nTimerId)
{
    struct ItemKind
    {
        unsigned nBase;
        int nEvent;
        ItemTimerField eField;
    };
    // One row per item timer kind. A new kind needs three consecutive free ids, a row here and a
    // case in FullLaneTimerField; without that case its expiry would find no owner.
    static const ItemKind kItemKinds[] = {
        {ITEM_ON_BELT_TIMER, FullLaneMotionEventEnum::TIMEOUT, FIELD_ItemTimeoutID},
        {FRONT_TO_REAR_ARCH_TIMER, FullLaneMotionEventEnum::TIMEOUT, FIELD_BetweenArchesTimeoutID},
        {WAIT_FOR_STABLE_WGT_TIME, FullLaneMotionEventEnum::TIMEOUT, FIELD_WaitForStableWgtTimeoutID},
        {PAUSE_FOR_VALID_WGT_TIMER, FullLaneMotionEventEnum::TIMEOUT, FIELD_PauseForValidWgtTimeoutID},
        {REAR_ARCH_BLOCKED_TIMER, FullLaneMotionEventEnum::TIMEOUT, FIELD_RearArchBlockedTimeoutID},
        {BREADTAIL_FINAL_VALIDATION_TIMER, FullLaneMotionEventEnum::TIMEOUT, FIELD_BreadtailFinalValidateTimerID},
        {FRONT_MB_TIMER, FullLaneMotionEventEnum::FRONT_ARCH_VALIDATE, FIELD_FrontMBTimeoutID},
        {BREADTAIL_HEIGHT_VALIDATION_TIMER, FullLaneMotionEventEnum::FRONT_ARCH_VALIDATE,
         FIELD_BreadtailHeightValidateTimerID},
        {FLAT_ITEM_VALIDATION_TIMER, FullLaneMotionEventEnum::TIMEOUT, FIELD_FlatItemValidateTimerID},
        {START_REAR_BELT_TIMER, FullLaneMotionEventEnum::TIMEOUT, FIELD_StartRearBeltTimeoutID},
        {START_IGNORE_WEIGHT_TIMER, FullLaneMotionEventEnum::TIMEOUT, FIELD_IgnoreWeightTimeoutID},
        {VALIDATE_PFI_ITEM_TIMER, FullLaneMotionEventEnum::TIMEOUT, FIELD_ValidatePFITimeoutID},
    };
    Expiry out;
    for (const ItemKind& kind : kItemKinds)
    {
        // The upper bound is exclusive. Id 52 lies in 51 to 53 and gives FRONT_MB_TIMER with
        // FRONT_ARCH_VALIDATE, while 54 already belongs to the next kind.
        if (nTimerId >= kind.nBase && nTimerId < kind.nBase + 3)
        {
            out.eKind = EXPIRY_ITEM;
            out.nBaseId = kind.nBase;
            out.nEvent = kind.nEvent;
            out.eField = kind.eField;
            return out;
        }
    }
    // Ids 4 to 7, one for each rear belt generation; 8 is WAIT_TIMER. The caller compares the id
    // with the current generation.
    if (nTimerId >= REAR_BELT_TIMER && nTimerId < REAR_BELT_TIMER + 4)
    {
        out.eKind = EXPIRY_REAR_BELT;
        return out;
    }
    switch (nTimerId)
    {
    case END_ORDER_TIMER:
    case SECOND_END_ORDER_TIMER:
        out.eKind = EXPIRY_END_ORDER;
        break;
    case FLAT_ITEM_VALIDATE_TIMER:
        out.eKind = EXPIRY_FLAT_VALIDATE;
        out.nEvent = FullLaneMotionEventEnum::FLAT_ITEM_VALIDATE;
        break;
    case EAS_RED_LIGHT_TIMER:
        out.eKind = EXPIRY_EAS_RED_LIGHT;
        break;
    case EAS_DEACTIVATOR_TIMER:
        out.eKind = EXPIRY_EAS_DEACTIVATOR;
        break;
    case YELLOW_LIGHT_TIMER:
        out.eKind = EXPIRY_YELLOW_LIGHT;
        break;
    case WAIT_TIMER:
    case RETRIEVE_ITEM_TIMER:
    case GROSS_BELT_TIMER:
    case CLEARING_BELTS_TIMER:
    case REMOVE_ITEM_BELT_TIMER:
    case LANE_TIMER_13:
    case SHOPPER_ENTRY_TIMER:
    case MULT_BREAK_TIMER:
    case MBI_FRONT_TIMER:
    case PASS_AROUND_TIMER:
    case BAF_TIMER:
    case BAG_AREA_SENSOR_TIMER:
    case LANE_SM_STARTUP_TIMER:
    case LANE_SCALE_STARTUP_TIMER:
    case LANE_ARCH_STARTUP_TIMER:
    case SPEED_FRONT_BELT_TIMER:
    case SPEED_REAR_BELT_TIMER:
    case REJECT_TIMER:
    case REJECT_MB_TIMER:
    case REJECT_REAR_BELT_TIMEOUT:
    case WAIT_FOR_CONTROL_LISTENING_TIMER:
        // A new lane timer has to be added to this list, or its expiry is only traced as unknown
        // and raises no TIMEOUT.
        out.eKind = EXPIRY_LANE_TIMEOUT;
        out.nEvent = FullLaneMotionEventEnum::TIMEOUT;
        break;
    default:
        // Reached by the gaps in the numbering, such as 19, 21, 41 and 42.
        out.eKind = EXPIRY_UNKNOWN;
        break;
    }
    return out;
}

// Lists the states that refuse the stop, so a newly added lane state lets the end-order timers
// stop the belts unless it is entered here.
bool EndOrderStopsBeltsIn(int eLaneState)
{
    switch (eLaneState)
    {
    case FullLaneItemHandlerStateEnum::ITEM_IN_PROCESS:
    case FullLaneItemHandlerStateEnum::MULTIPLE_ITEMS:
    case FullLaneItemHandlerStateEnum::REJECTING_ALL:
    case FullLaneItemHandlerStateEnum::FORCE_VALIDATE:
    case FullLaneItemHandlerStateEnum::CLEARING_BELTS:
    case FullLaneItemHandlerStateEnum::VALIDATE_1_CLEAR_2:
    case FullLaneItemHandlerStateEnum::THROW_THRU_REJECT:
    case FullLaneItemHandlerStateEnum::RETRIEVE_ITEM:
        return false;
    default:
        return true;
    }
}
} // namespace FullLaneTimers
