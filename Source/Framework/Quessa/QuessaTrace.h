// The trace lines of the state engine and its client: a line at a level the capture
// support does not take (debug or normal capture off) is neither formatted nor are its
// arguments built, as the engine traces every event and action.
#pragma once

#include "CaptureSupport.h"

// traceFunction(level, line, format, ...) is the class's own trace function.
#define QUESSA_TRACE(traceFunction, level, ...)                                                                \
    do                                                                                                         \
    {                                                                                                          \
        if (CaptureSupport::LevelSwitchedOn(CaptureLevelType::level) &&                                        \
            GetCaptureSupport()->TakesLevel(CaptureLevelType::level))                                          \
            traceFunction(CaptureLevelType::level, __LINE__, __VA_ARGS__);                                     \
    } while (0)
