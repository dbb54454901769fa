// FullLaneItemHandlerSupport: the validation support of the full (belted) lane. To the
// general weight check it adds the check of the measured height against the security
// record's height ranges, the classification of an item as flat, long or multi-break, and
// the full-lane rules around the weight check (a tiny weight of a new item before its
// front break is ignored; a weight to be taken again waits). It keeps no state: what it
// reads and writes hangs off the item record. The rules themselves are FullLaneValidation.
//
// Threads: made, called and deleted on the item handler's device thread only.
#pragma once

#include "CaldenEnums.h"
#include "FullLaneValidation.h"
#include "ItemHandlerSupport.h"

class FullLaneItemHandlerSupport : public ItemHandlerSupport, public FullLaneValidationStates
{
public:
    FullLaneItemHandlerSupport();
    explicit FullLaneItemHandlerSupport(const char* SubSystem);
    ~FullLaneItemHandlerSupport() override;

    // An int holding a ValidationState: NOT_VALIDATED until every event of the mask has
    // been seen on the item, then the general weight check's answer.
    int ValidateWeight(ItemMotionBaseStr* Item, MotionControlEventStr* Event, int RequiredEventMask) override;
    // The item verdict from its ValidHeight and ValidWeight; SecPtr is not used.
    int ValidateItem(ItemMotionBaseStr* Item, SecurityRecordType* SecPtr) override;

    virtual bool IsItemFlat(ItemMotionBaseStr* Item);
    // NOT_VALIDATED, VALID or INVALID.
    virtual ValidationState ValidateHeight(ItemMotionBaseStr* Item, MotionControlEventStr* Event,
                                           int RequiredEventMask);
    virtual ValidationState ForceValidateHeight(ItemMotionBaseStr* Item);
    virtual bool GetLongItemDetected(SecurityRecordType* SecPtr);
    virtual MultiBreakDefinition GetMultiBreakType(SecurityRecordType* SecPtr);
    virtual bool MatchHeightData(int nCheckHeightMin, int nCheckHeightMax, int nMeasuredHeight,
                                 int& nMatchedHeightMin, int& nMatchedHeightMax, bool& bMatchOnZero);

private:
    FullLaneValidation::ItemFacts FactsOf(ItemMotionBaseStr* Item);
    FullLaneValidation::TraceSink Tracer();
};
