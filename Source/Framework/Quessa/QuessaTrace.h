// The trace lines of the state engine and its client: a line at a level the capture
// support does not take (debug or normal capture off) is neither formatted nor are its
// arguments built, as the engine traces every event and action. A written line is the
// unlikely way, so that the compiler keeps the building of its arguments out of the hot
// code of a pass.
#pragma once

#include "CaldenEnums.h"
#include "CaptureSupport.h"

// traceFunction(level, line, format, ...) is the class's own trace function.
#define QUESSA_TRACE(traceFunction, level, ...)                                                                \
    do                                                                                                         \
    {                                                                                                          \
        if (__builtin_expect(CaptureSupport::LevelSwitchedOn(CaptureLevelType::level) &&                       \
                                 GetCaptureSupport()->TakesLevel(CaptureLevelType::level),                     \
                             0))                                                                               \
            traceFunction(CaptureLevelType::level, __LINE__, __VA_ARGS__);                                     \
    } while (0)
