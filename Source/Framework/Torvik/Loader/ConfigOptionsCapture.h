// The capture line of the option store, through the store's own capture support; skipped
// when the store has none. For use inside ConfigOptions members only.
#pragma once

#include "CaptureSupport.h"

#define OPTIONS_CAPTURE(eLevel, ...)                                                                       \
    do                                                                                                     \
    {                                                                                                      \
        CaptureSupport* pOptionsCapture_ = GetCaptureSupport();                                            \
        if (pOptionsCapture_ != nullptr)                                                                   \
            pOptionsCapture_->CaptureExt(CaptureLevelType::eLevel, 0, __FILE__, __LINE__, __VA_ARGS__);    \
    } while (false)
