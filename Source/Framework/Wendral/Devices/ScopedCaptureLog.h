// A capture support of its own from the "TorvikFactory" for the length of one operation,
// for code that is no framework object (the audio back end, the scanner data parsers, the
// UPC-E expansion). Its subsystem and unique names are the name given, its class name "".
// Lines are skipped when no capture support can be made.
#pragma once

#include "CaldenEnums.h"
#include "CaptureSupport.h"

class ScopedCaptureLog
{
public:
    // szName: the subsystem and unique name of the lines.
    explicit ScopedCaptureLog(const char* szName);
    ~ScopedCaptureLog();
    ScopedCaptureLog(const ScopedCaptureLog&) = delete;
    ScopedCaptureLog& operator=(const ScopedCaptureLog&) = delete;

    void Line(CaptureLevelType::ContainedValues eLevel, unsigned int uiLine, const char* szFormat, ...)
        __attribute__((format(printf, 4, 5)));

private:
    CaptureSupport* m_pCapture;
};
