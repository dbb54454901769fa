// One capture (trace) record on its way from the object that wrote it to the capture
// thread: the writer's names, the source file and line, the level, the additional
// parameters, the time stamp, the message and a shut-down request. Head of its own
// allocation family, and left out of EventPacket::s_ObjectCount so that tracing does not
// show up in the live-packet count.
//
// In the XML form the time stamp travels as the 12 bytes the lane computers exchange,
// little-endian: seconds (4), milliseconds (2), time-zone minutes (2), daylight flag (2),
// padding (2), as 24 upper-case hex digits.
//
// Used by one thread at a time: the writer until it posts the packet, then the capture
// thread, which deletes it.
#pragma once

#include <sys/timeb.h>

#include <cstddef>
#include <cstdint>

#include "EventPacket.h"
#include "LocalHeapDef.h"
#include "ParameterList.h"
#include "WinTypes.h"
#include "ZelkString.h"

class XMLDataWrapper;

class CapturePacket : public EventPacket
{
    DECLARE_CLASS_HEAPS(CapturePacket)

public:
    // The maximum size of one heap of the CapturePacket pool.
    static constexpr LONG CLASS_HEAP_LIMIT = 1720000;

    // Size of the time stamp's binary form.
    static constexpr LONG TIME_STAMP_BYTES = 12;

    // Only through the ThesselFactory creators; heap as the pool's operator new reported it.
    // The texts are the caller's and are copied. Without an id the packet id is
    // CAPTURE_PACKET_ID; without a source the source is "Unknown".
    explicit CapturePacket(HANDLE heap);
    CapturePacket(HANDLE heap, const char* szSourceName);
    CapturePacket(HANDLE heap, const char* szPacketId, const char* szSourceName);
    ~CapturePacket() override;

    // A new CapturePacket with the same id, source, level, additional parameters, class and
    // file names, line, message, time stamp and custom properties, owned by the caller;
    // null when none can be made. The holder's thread.
    EventPacket* ClonePacket() override;
    // The base entries, then SystemName, ClassName, FileName, LineNum, CaptureLevel,
    // TimeStamp (as GetFormattedTime) and OutputMessage, all texts.
    void GetPropertiesList(ParameterList& lstProperties) override;
    // pData stays the caller's. A missing or empty TimeStamp leaves the time stamp as it
    // was; a shorter one replaces the leading bytes it covers; one that is longer than 24
    // digits or not hex is refused (time stamp unchanged, last error set) and the load
    // still succeeds. The holder's thread.
    bool LoadEventPacket(XMLDataWrapper* pData) override;
    // A new document owned by the caller. The holder's thread.
    XMLDataWrapper* DumpEventPacket() override;

    // The text setters take a NUL-terminated text of the caller's and copy it.
    virtual void SetSubSystemName(const char* szName);
    virtual void SetClassName(const char* szName);
    virtual void SetFileName(const char* szName);
    virtual void SetUniqueName(const char* szName);
    virtual void SetAdditionalParams(LONG nParams);
    virtual void SetLineNum(LONG nLine);
    virtual void SetCaptureLevel(LONG nLevel);
    virtual void SetTimeStamp(const timeb& tStamp);
    virtual void SetOutputMessage(const char* szMessage);
    virtual void SetShutdownRequested(bool bRequested);

    virtual zelkString GetSubSystemName();
    virtual zelkString GetClassName();
    virtual zelkString GetFileName();
    virtual zelkString GetUniqueName();
    virtual LONG GetAdditionalParams();
    virtual LONG GetLineNum();
    virtual LONG GetCaptureLevel();
    virtual void GetTimeStamp(timeb& tStamp);
    virtual zelkString GetOutputMessage();
    // "YYYY-MM-DD hh:mm:ss.mmm" in the process's local time.
    virtual zelkString GetFormattedTime();
    virtual bool GetShutdownRequested();
    // "<time>:<subsystem>-<class>::<file>(<line>): <message>"; empty when it cannot be
    // built.
    virtual zelkString GetFormattedCaptureMessage();

protected:
    zelkString m_SystemName;
    zelkString m_ClassName;
    zelkString m_FileName;
    zelkString m_UniqueName;
    LONG m_AdditionalParams;
    LONG m_LineNum;
    LONG m_CaptureLevel;
    timeb m_TimeStamp;
    zelkString m_OutputMessage;
    bool m_bShutdownRequested;

private:
    CapturePacket(); // not defined: every packet has a heap
    CapturePacket(const CapturePacket&) = delete;
    CapturePacket& operator=(const CapturePacket&) = delete;

    void InitializeInternals();
    // Reads the TimeStamp element into m_TimeStamp as LoadEventPacket describes.
    void LoadTimeStamp(XMLDataWrapper* pData);
};
