// The late-item record: the weight ranges of the last accepted item, kept after the item
// is finished so that a weight change arriving late can still be matched to it. The mini
// lane owns one in its control record and hands it out through GetLateItemSecurityPtr;
// the validation support mirrors every range it tests into it.
//
// Threads: written and read on the owning handler's device thread only; no locks.
#pragma once

#include "CaldenEnums.h"

// One weight range of the late item.
struct LastItemSecurityWeightsStr
{
    bool RecordActive = false;
    int ItemMinWeight = 0;
    int ItemMaxWeight = 0;
};
using LastItemSecurityWeights = LastItemSecurityWeightsStr;

struct LastItemSecurity
{
    static constexpr int kItemRanges = 10;

    // The record holds the data of a finished item.
    bool RecordActive = false;
    // Several units of the item may still arrive.
    bool AllowMultiple = false;
    // Every weight is accepted.
    bool AllValid = false;
    ItemTypeDefinitionEnum ItemType = ItemTypeDefinitionEnum::NOT_FILLED_IN;
    LastItemSecurityWeights ItemRange[kItemRanges];
};
using LastItemSecurityStr = LastItemSecurity;
