// CaptureSupport: the logging front end that every framework object owns. It carries the
// owner's subsystem, class and unique names into every line it captures, matches the line
// against the rules of the shared "CaptureConfig" document and writes one capture record
// per matching rule through the capture thread's line writer, on the calling thread. Error
// and mark-point packets then go on to the capture thread.
//
// Without a capture thread or a capture configuration a line is printed on standard
// output as the fallback line instead.
//
// Locking: a support built thread-safe guards its names, its initialised flag and
// Initialize with its own recursive mutex; one built without it must not be renamed while
// other threads capture through it. Capture calls run on the caller's thread, any thread,
// and never throw. The capture thread pointer and the two switches are process-wide and
// set during start-up and shut-down.
#pragma once

#include <atomic>
#include <cstdarg>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <vector>

#include "CaldenEnums.h"
#include "WinTypes.h"
#include "ZelkString.h"

namespace ZelkQuor
{
class SyncMutex;
} // namespace ZelkQuor

class CaptureConfigSubRuleType;
class ValidatedThreadRef;
class EventPacket;
class CaptureConfigType;
class CapturePacket;
class ThreadBase;
class XMLDataWrapper;

class CaptureSupport
{
public:
    explicit CaptureSupport(bool bMakeThreadSafe);

    // True once a valid "CaptureConfig" document has been obtained.
    virtual bool GetInitialized();
    // Fetches the shared "CaptureConfig" document from the configuration tracker, which
    // keeps owning it; prints a banner on standard output when none can be had.
    virtual void Initialize();
    virtual ~CaptureSupport();

    // Writes the formatted text unchanged as one line to the capture file named szFileName
    // (a file Name of the capture configuration): no packet, rules or switches.
    virtual void CaptureRaw(LPCTSTR szFileName, LPCTSTR szFormatString, ...) __attribute__((format(printf, 3, 4)));

    // The logging call of the whole system. A debug line is dropped while debug capture
    // is off, a normal line while normal capture is off; other levels always pass.
    // nAdditionalParams is carried with the line.
    virtual void CaptureExt(CaptureLevelType::ContainedValues eCaptureLevel, int nAdditionalParams,
                            LPCTSTR szCaptureSourceFileName, unsigned int uiCaptureSourceFileLine,
                            LPCTSTR szFormatString, ...) __attribute__((format(printf, 6, 7)));
    // Whether CaptureExt passes lines of eCaptureLevel on (readying this object as it
    // does): a caller that would build a line with some cost asks first.
    bool TakesLevel(CaptureLevelType::ContainedValues eCaptureLevel);
    // False when the process-wide switches alone drop lines of eCaptureLevel (TakesLevel
    // then says false too), without a call: code that traces on every event asks this
    // first, with the level a constant.
    static bool LevelSwitchedOn(CaptureLevelType::ContainedValues eCaptureLevel)
    {
        if (eCaptureLevel == CaptureLevelType::CAPTURE_LEVEL_DEBUG)
            return m_bEnableDebugCapture.load(std::memory_order_relaxed);
        if (eCaptureLevel == CaptureLevelType::CAPTURE_LEVEL_NORMAL)
            return m_bEnableNormalCapture.load(std::memory_order_relaxed);
        return true;
    }

    // A debug line from the format and its arguments with the wrapper's XML after the text;
    // dropped while debug capture is off. pXML (may be null) stays the caller's.
    virtual void DebugCaptureXMLContent(XMLDataWrapper* pXML, int nAdditionalParams, LPCTSTR szCaptureSourceFileName,
                                        unsigned int uiCaptureSourceFileLine, LPCTSTR szFormatString, ...)
        __attribute__((format(printf, 6, 7)));

    // A new packet filled with the names, the source position without its directory, the
    // level, the current time and the text; owned by the caller. Null when no packet can
    // be made.
    virtual CapturePacket* CreateNewCapturePacket(CaptureLevelType::ContainedValues eCaptureLevel,
                                                  int nAdditionalParams, LPCTSTR szCaptureSourceFileName,
                                                  unsigned int uiCaptureSourceFileLine,
                                                  const zelkString& strCaptureString);
    // Takes the packet over: writes a record for every matching rule, then posts error and
    // mark-point packets to the capture thread (which owns them then) and deletes the rest.
    virtual void PostCaptureMessage(CapturePacket* pPacket);
    // True when the sub-rule matches the packet, after writing the record to its Output.
    // Both stay the caller's.
    virtual bool ProcessPacketIfMatchFound(CaptureConfigSubRuleType* pSubRule, CapturePacket* pPacket);

    void SetSubSystemName(LPCTSTR szSubSystemName);
    void SetClassName(LPCTSTR szClassName);
    void SetUniqueName(LPCTSTR szUniqueName);
    zelkString GetSubSystemName();
    zelkString GetClassName();
    zelkString GetUniqueName();

    // The process's capture thread (not owned), set by that thread while it exists; its
    // validator generation is taken with it (0 until it is started, so the thread sets
    // itself again once it runs).
    static void SetCaptureThread(ThreadBase* pThread);
    static ThreadBase* GetCaptureThread();
    // Posts to the capture thread through the thread validator, with the generation it was
    // set with: a thread that has ended (or another one at its address) never gets it. The
    // packet is given up: delivered (true) or deleted (false). Any thread.
    static bool PostToCaptureThread(EventPacket* pPacket, bool bPriority);
    // fnCall on the capture thread while it keeps that listing; false without the call
    // when there is none (ThreadValidator::SafeCall). Any thread.
    static bool CallCaptureThread(const std::function<void(ThreadBase&)>& fnCall);

    // Process-wide switches, set at start-up from the options.
    static void SetEnableDebugCapture(bool bEnable);
    static bool GetEnableDebugCapture();
    static void SetEnableNormalCapture(bool bEnable);
    static bool GetEnableNormalCapture();

    // Every error line captured in the process is counted and the first few are kept, so
    // that a host can say what went wrong while the framework started. Any thread.
    struct ErrorNote
    {
        zelkString strFile;
        long nLine = 0;
        zelkString strUniqueName;
        zelkString strText;
    };
    static const std::size_t KEPT_ERROR_NOTES = 5;
    static std::uint64_t GetErrorCount();
    // The first KEPT_ERROR_NOTES error lines, oldest first.
    static std::vector<ErrorNote> GetFirstErrors();
    // Waits up to nTimeoutMs for the count to pass nSeen; returns the count.
    static std::uint64_t WaitForMoreErrors(std::uint64_t nSeen, int nTimeoutMs);

    // The capture record of the packet: one line of XML without a line end.
    static zelkString BuildCaptureRecord(CapturePacket* pPacket);
    // A text as the capture records hold it: bytes XML cannot carry become "?", markup
    // characters entities.
    static zelkString RecordText(const zelkString& strText);

private:
    CaptureSupport(const CaptureSupport&) = delete;
    CaptureSupport& operator=(const CaptureSupport&) = delete;

    // Formats the text (with the XML of pXML after it when bAppendXML) and posts the
    // packet; a format that throws posts the unformatted format string instead, with the
    // bad-call block first when bReportBadCall.
    void CaptureFormatted(CaptureLevelType::ContainedValues eCaptureLevel, int nAdditionalParams,
                          LPCTSTR szCaptureSourceFileName, unsigned int uiCaptureSourceFileLine, bool bAppendXML,
                          XMLDataWrapper* pXML, bool bReportBadCall, LPCTSTR szFormatString, va_list& args);
    void InitializeIfNeeded();
    void PrintInitializeBanner();
    static void PrintFallbackLine(CapturePacket* pPacket);
    static void NoteError(CapturePacket* pPacket);

    // Atomic, as is m_pconfig: a support built without its guard still captures from any
    // thread, and each capture may initialise it.
    std::atomic<bool> m_Initialized;
    zelkString m_strSubSystemName;
    zelkString m_strClassName;
    zelkString m_strUniqueName;
    // Owned; null unless built thread-safe.
    ZelkQuor::SyncMutex* m_pThreadGuard;
    // The shared document, owned by the configuration tracker; null until obtained.
    std::atomic<CaptureConfigType*> m_pconfig;

    static ValidatedThreadRef m_captureThread;
    static std::atomic<bool> m_bEnableDebugCapture;
    static std::atomic<bool> m_bEnableNormalCapture;
    // Set once the missing "CaptureConfig" has been reported; cleared when one is found.
    static std::atomic<bool> m_bMissingConfigReported;
};

// A console message box: prints the title and the text between two rules of asterisks on
// standard output and returns 130. pOwner and ulStyle are ignored.
int MessageBox(void* pOwner, LPCTSTR szStr, LPCTSTR szTitle, unsigned long ulStyle);
