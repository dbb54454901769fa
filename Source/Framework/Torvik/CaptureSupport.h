// CaptureSupport: the logging front end that every framework object owns. It carries the
// owner's subsystem, class and unique names into every line it captures.
//
// Until the capture thread and its rules exist, a captured line is written through Trace
// with its level, the owner's names, the source position and the text.
//
// Locking: a support built thread-safe guards its names with its own recursive mutex;
// one built without it must not be renamed while other threads capture through it.
// Capture calls run on the caller's thread, any thread, and never throw.
#pragma once

#include <atomic>
#include <cstdarg>

#include "CaldenEnums.h"
#include "WinTypes.h"
#include "ZelkString.h"

namespace ZelkQuor
{
class SyncMutex;
} // namespace ZelkQuor

class XMLDataWrapper;

class CaptureSupport
{
public:
    explicit CaptureSupport(bool bMakeThreadSafe);
    virtual ~CaptureSupport();

    // The logging call of the whole system. A debug line is dropped while debug capture
    // is off, a normal line while normal capture is off; other levels always pass.
    // nAdditionalParams is carried with the line.
    virtual void CaptureExt(CaptureLevelType::ContainedValues eCaptureLevel, int nAdditionalParams,
                            LPCTSTR szCaptureSourceFileName, unsigned int uiCaptureSourceFileLine,
                            LPCTSTR szFormatString, ...) __attribute__((format(printf, 6, 7)));

    // A debug line from the format and its arguments with the wrapper's XML after the text;
    // dropped while debug capture is off. pXML (may be null) stays the caller's.
    virtual void DebugCaptureXMLContent(XMLDataWrapper* pXML, int nAdditionalParams, LPCTSTR szCaptureSourceFileName,
                                        unsigned int uiCaptureSourceFileLine, LPCTSTR szFormatString, ...)
        __attribute__((format(printf, 6, 7)));

    void SetSubSystemName(LPCTSTR szSubSystemName);
    void SetClassName(LPCTSTR szClassName);
    void SetUniqueName(LPCTSTR szUniqueName);
    zelkString GetSubSystemName();
    zelkString GetClassName();
    zelkString GetUniqueName();

    // Process-wide switches, set at start-up from the options.
    static void SetEnableDebugCapture(bool bEnable);
    static bool GetEnableDebugCapture();
    static void SetEnableNormalCapture(bool bEnable);
    static bool GetEnableNormalCapture();

private:
    CaptureSupport(const CaptureSupport&) = delete;
    CaptureSupport& operator=(const CaptureSupport&) = delete;

    // Formats the text (with the XML of pXML, when not null, after it) and writes the line;
    // a format that throws writes the unformatted format string instead.
    void WriteFormatted(CaptureLevelType::ContainedValues eCaptureLevel, LPCTSTR szCaptureSourceFileName,
                        unsigned int uiCaptureSourceFileLine, XMLDataWrapper* pXML, LPCTSTR szFormatString,
                        va_list& args);
    void WriteLine(CaptureLevelType::ContainedValues eCaptureLevel, LPCTSTR szCaptureSourceFileName,
                   unsigned int uiCaptureSourceFileLine, const zelkString& strText);

    zelkString m_strSubSystemName;
    zelkString m_strClassName;
    zelkString m_strUniqueName;
    // Owned; null unless built thread-safe.
    ZelkQuor::SyncMutex* m_pThreadGuard;

    static std::atomic<bool> m_bEnableDebugCapture;
    static std::atomic<bool> m_bEnableNormalCapture;
};
