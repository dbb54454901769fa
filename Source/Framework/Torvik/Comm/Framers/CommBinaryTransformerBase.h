// CommBinaryTransformerBase: the framer of a comm thread. On the way in it cuts the received
// bytes into frames and turns one frame into one event packet; on the way out it turns one
// packet into the bytes of one frame.
//
// Result codes: a positive result is a byte count (consumed on receive, written on send);
// the constants below are the other outcomes. A refusal stores a code and a text that the
// comm thread reads with GetLastError for its own report.
//
// A framer belongs to its comm thread and is called only from it: it takes no lock.
// Received bytes are outside input: every framer reads only within the count it is given.
#pragma once

#include <memory>

#include "Torvik.h"
#include "WinTypes.h"
#include "ZelkString.h"

class CaptureSupport;
class CommThread;
class EventPacket;

class CommBinaryTransformerBase : public Torvik
{
public:
    static const int BINARY_TRANSFORMER_ERROR = 0;
    static const int BINARY_TRANSFORMER_PARTIAL_PACKET = -1;
    static const int BINARY_TRANSFORMER_INSUFFICIENT_BUFFER = -2;
    static const int BINARY_TRANSFORMER_PROCESS_NO_EVENT = -3;
    static const int BINARY_TRANSFORMER_PROCESS_RESEND_ERROR = -4;
    static const int BINARY_TRANSFORMER_PROCESS_RESEND_NORMAL = -5;

    CommBinaryTransformerBase();
    ~CommBinaryTransformerBase() override;

    // Called once by the comm thread after creation, with the InitializeString of its
    // configuration and its transformer debug switch.
    virtual bool Initialize(zelkString strInitialize, bool bDebug) = 0;
    // Examines the nBytes bytes at pData (the caller's). On a positive result pPacket holds
    // a new packet that the caller owns; on any other result the caller discards whatever
    // pPacket holds.
    virtual int TransformFromBinaryToEvent(BYTE* pData, int nBytes, EventPacket*& pPacket) = 0;
    // As TransformFromBinaryToEvent, for bytes whose first nKept were given to the last
    // call, which answered BINARY_TRANSFORMER_PARTIAL_PACKET for them (0: all are new). A
    // framer that keeps what it read of a partial frame reads on from there; it keeps it
    // over no call that does not say so. The base reads them all again.
    virtual int TransformKeptFromBinaryToEvent(BYTE* pData, int nBytes, int nKept, EventPacket*& pPacket);
    // The length of the whole frame that the nBytes at pData (the start of a partial frame,
    // the caller's) begin, when they already hold a header that says it; 0 when that is not
    // known. Only read. The base says 0.
    virtual int PartialFrameLength(const BYTE* pData, int nBytes);
    // Writes the frame of pPacket (stays the caller's) into pData, whose capacity nSize
    // holds. Returns the bytes written; -2 with nSize set to the bytes needed; 0 when the
    // packet is refused.
    virtual int TransformFromEventToBinary(BYTE* pData, int& nSize, EventPacket* pPacket) = 0;
    // The owning comm thread, not owned; the base keeps nothing.
    virtual void SetParentThread(CommThread* pParent);
    // The base keeps nothing and returns false.
    virtual bool SetLastBinaryPacket(EventPacket* pPacket);
    // True when pNew duplicates pLast (both stay the caller's); the base says false.
    virtual bool ComparePackets(EventPacket* pNew, EventPacket* pLast);
    virtual zelkString GetLastError();
    virtual int GetLastErrorNum();
    // True when a refused frame leaves the stream out of step (a length header that cannot
    // be read tells nothing of where the next frame starts): the comm thread then drops
    // its buffered bytes and closes the connection. The base says false.
    virtual bool RefusalLosesStep();

    // Stores the code; with a format, the text becomes the formatted values. Never throws.
    void SetLastError(int nError, LPCTSTR szFormat, ...) __attribute__((format(printf, 3, 4)));

    // A capture support of its own for one call, with subsystem and unique name szName and
    // no class name, as the device framers and the USB link's callbacks log. Never null;
    // the caller owns it. Any thread.
    static std::unique_ptr<CaptureSupport> NewCallCapture(LPCTSTR szName);

protected:
    // A debug line through pCapture (the object's own support when null), only while the
    // debug flag is on. Received bytes go in as arguments, never as the format.
    void DebugTrace(CaptureSupport* pCapture, LPCTSTR szFormat, ...) __attribute__((format(printf, 3, 4)));

    zelkString m_csLastError;
    int m_nLastError;
    bool m_iDebugTransformers;
};
