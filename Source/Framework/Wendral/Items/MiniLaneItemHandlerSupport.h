// MiniLaneItemHandlerSupport: the validation support of the mini lane, whose bagging area
// is one security scale. It carries the mini lane's own validation verdicts; the late
// item validation and the weight decisions built on them fill its operations later, until
// then it answers as the base support does.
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
};
