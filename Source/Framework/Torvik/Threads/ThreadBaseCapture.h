// The thread core's logging: one line through the thread's own capture support, with the
// calling source position. A thread without capture support logs nothing, and a line of a
// level the support does not take has its arguments left unevaluated (their texts are copies
// made for the line alone).
#pragma once

#include "CaldenEnums.h"
#include "CaptureSupport.h"

#define THREAD_CAPTURE(pThread, eLevel, ...)                                                                   \
    do                                                                                                         \
    {                                                                                                          \
        CaptureSupport* pThreadCapture_ = (pThread)->GetCaptureSupport();                                      \
        if (pThreadCapture_ != nullptr && pThreadCapture_->TakesLevel(CaptureLevelType::eLevel))               \
            pThreadCapture_->CaptureExt(CaptureLevelType::eLevel, 0, __FILE__, __LINE__, __VA_ARGS__);         \
    } while (0)
