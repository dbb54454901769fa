// The audio back end's log: a capture support of its own from the "TorvikFactory" for the
// length of one operation (the back-end classes are no framework objects). Lines are skipped
// when no capture support can be made.
#pragma once

#include "CaldenEnums.h"
#include "CaptureSupport.h"

class AudioBackEndLog
{
public:
    // szName: the subsystem and unique name of the lines.
    explicit AudioBackEndLog(const char* szName);
    ~AudioBackEndLog();
    AudioBackEndLog(const AudioBackEndLog&) = delete;
    AudioBackEndLog& operator=(const AudioBackEndLog&) = delete;

    void Line(CaptureLevelType::ContainedValues eLevel, unsigned int uiLine, const char* szFormat, ...)
        __attribute__((format(printf, 4, 5)));

private:
    CaptureSupport* m_pCapture;
};
