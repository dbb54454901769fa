// The capture line of the option store and the other objects of the loader, through the
// object's own capture support; skipped when the object has none.
#pragma once

#include "CaldenEnums.h"
#include "CaptureSupport.h"

#define OBJECT_CAPTURE(pObject, eLevel, ...)                                                               \
    do                                                                                                     \
    {                                                                                                      \
        CaptureSupport* pObjectCapture_ = (pObject)->GetCaptureSupport();                                  \
        if (pObjectCapture_ != nullptr)                                                                    \
            pObjectCapture_->CaptureExt(CaptureLevelType::eLevel, 0, __FILE__, __LINE__, __VA_ARGS__);     \
    } while (false)

// Inside ConfigOptions members.
#define OPTIONS_CAPTURE(eLevel, ...) OBJECT_CAPTURE(this, eLevel, __VA_ARGS__)
