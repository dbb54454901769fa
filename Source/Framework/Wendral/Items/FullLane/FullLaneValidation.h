#pragma once

// The full lane's height, weight and break-pattern rules, on the facts of one item. The
// support object (FullLaneItemHandlerSupport) gathers those facts from an item record and
// the handler's options; the rules themselves keep no state, so they are tested as tables.

#include <functional>
#include <string>

#include "CaldenEnums.h"

class SecurityRecordType;
class ItemHandlerLogDataType;
class SecurityValidationDataType;

// The verdicts stored in an item's ValidItem, ValidHeight and ValidWeight. Values 0 to 3
// are those of the general support's weight check, so its answer is stored unchanged.
struct FullLaneValidationStates
{
    enum ValidationState
    {
        NOT_VALIDATED = 0,
        VALID = 1,
        INVALID = 2,
        ABORT_ITEM = 3,
        VALIDATED_HEIGHT = 4,
        VALIDATED_WEIGHT = 5,
        INVALID_HEIGHT = 6,
        INVALID_WEIGHT = 7,
        INVALID_WT_CHANGE = 8,
        INVALID_BREAK_COMBINATION = 9,
        INVALID_MULTIPLE_BREAK = 10,
        NOT_PLACED_ON_BELT = 11,
        REJECTED_FOLLOW = 12,
        RECHECK_WEIGHT = 13
    };
    // The enumerator's name; "UNDEFINED" for any other value.
    static const char* GetValidationStateString(int eState);
};

namespace FullLaneValidation
{
// Trace levels as the capture support numbers them.
enum TraceLevel
{
    TRACE_ERROR = 1,
    TRACE_WARNING = 2,
    TRACE_NORMAL = 3,
    TRACE_DEBUG = 4
};
using TraceSink = std::function<void(int nLevel, const std::string& sText)>;

// The event bits these rules look at (FullLaneMotionEventEnum values).
constexpr int EVENT_VALID_WEIGHT = 512;
constexpr int EVENT_FRONT_BREAK = 2048;
constexpr int EVENT_FRONT_UNBREAK = 4096;

// What the rules read and write of one item. CurrentState is the item's own field: the
// weight rule may clear a bit in it.
struct ItemFacts
{
    int* pCurrentState = nullptr;
    bool bOverride = false;
    std::string sRequestID;
    int nValidHeight = FullLaneValidationStates::NOT_VALIDATED;
    int nValidWeight = FullLaneValidationStates::NOT_VALIDATED;
    SecurityRecordType* pSec = nullptr;
    ItemHandlerLogDataType* pLog = nullptr;
    SecurityValidationDataType* pValidation = nullptr;
};

struct EventFacts
{
    int nMotion = 0;
    int nData = 0;
};

// True when the measured height fits [min, max]; a zero/zero range matches any height and
// sets bMatchOnZero without touching the matched bounds.
bool MatchHeightData(int nCheckHeightMin, int nCheckHeightMax, int nMeasuredHeight, int& nMatchedHeightMin,
                     int& nMatchedHeightMax, bool& bMatchOnZero);

// NOT_VALIDATED, VALID or INVALID. Keeps the largest front-unbreak height in the log.
int ValidateHeight(ItemFacts& item, const EventFacts& event, int nRequiredEventMask, const TraceSink& trace);

// The full-lane part of the weight check: logs (or ignores) a stable weight and tells whether
// the general weight check may run now. bAllowZeroWgtForNewItem and nNewItemZeroWgtTolerance
// are the options of those names; the tolerance is read only when needed.
bool PrepareWeightCheck(ItemFacts& item, const EventFacts& event, int nRequiredEventMask,
                        bool bAllowZeroWgtForNewItem, const std::function<int()>& newItemZeroWgtTolerance,
                        const TraceSink& trace);

// The item verdict combined from ValidHeight and ValidWeight.
int ValidateItem(const ItemFacts& item);

// Always VALID: marks the height validated and logs a height of 0.
int ForceValidateHeight(ItemFacts& item, const TraceSink& trace);

bool IsItemFlat(SecurityRecordType* pSec);

// bTreatNewItemsAsLong is read only when the forced-long rule could apply.
bool GetLongItemDetected(SecurityRecordType* pSec, const std::function<bool()>& treatNewItemsAsLong,
                         const TraceSink& trace);

MultiBreakDefinition GetMultiBreakType(SecurityRecordType* pSec, const TraceSink& trace);
} // namespace FullLaneValidation
