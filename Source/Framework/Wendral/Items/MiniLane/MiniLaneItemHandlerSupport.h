// MiniLaneItemHandlerSupport: the validation support of the mini lane, whose bagging area
// is one security scale. It carries the mini lane's own validation verdicts; the late
// item validation and the normal item's weight decisions are built on its verdicts.
//
// Made by the devices factory ("GetNewMiniLaneItemHandlerSupport"); the handler owns it.
// Threads: made, called and deleted on the handler's device thread only.
#pragma once

#include "ItemHandlerSupport.h"

class MiniLaneItemHandlerSupport : public ItemHandlerSupport
{
public:
    // The verdict of one item on the mini lane.
    enum ValidationState
    {
        NOT_VALIDATED = 0,
        VALID = 1,
        INVALID = 2,
        ABORT_ITEM = 3,
        VALIDATED_WEIGHT = 4,
        INVALID_WEIGHT = 5,
        NOT_PLACED_IN_BAG = 6,
        RECHECK_WEIGHT = 7,
        BAG_REMOVAL = 8,
        MAX_WEIGHT = 9,
        INVALID_ZERO_WEIGHT = 10
    };

    explicit MiniLaneItemHandlerSupport(const char* SubSystem);
    ~MiniLaneItemHandlerSupport() override;

    // A ValidationState. A weight taken out (below -4) of an item not overridden is a bag
    // removal at once; otherwise the base check runs once every required event is in and
    // no re-check is pending, or at once for an overridden item.
    int ValidateWeight(ItemMotionBaseStr* Item, MotionControlEventStr* Event, int RequiredEventMask) override;
    // The item's overall verdict from its weight verdict.
    int ValidateItem(ItemMotionBaseStr* Item, SecurityRecordType* SecPtr) override;
    // 18. The record has at least one variable-weight entry.
    virtual bool GetVariableWeightRecordsActive(SecurityRecordType* SecPtr);
};
