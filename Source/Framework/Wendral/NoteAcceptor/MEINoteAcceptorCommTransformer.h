// MEINoteAcceptorCommTransformer: the framer of the MEI note acceptor's serial port. The
// configurable serial framer puts the frame around [control byte][payload]; this class adds
// the acceptor's link rules: bit 0 of the control byte alternates from one new request to
// the next (a retry repeats the bit of the request it repeats), repeated poll replies that
// differ only in that bit are not delivered, a stray ENQ (0x05) asks for a resend that is
// not counted as an error, and every delivered reply carries the first byte of the frame
// last written as "PreviousAckNak", so the device can tell whether the acceptor took it.
//
// Made by name ("MEINoteAcceptorCommTransformer") by DeviceCommTransformersFactory. Used
// from its comm thread only; takes no lock.
#pragma once

#include <memory>

#include "CommBinaryTransformer_SerialDevice_Protocol.h"

class SerialDataPacket;

class MEINoteAcceptorCommTransformer : public CommBinaryTransformer_SerialDevice_Protocol
{
public:
    MEINoteAcceptorCommTransformer();
    ~MEINoteAcceptorCommTransformer() override;

    // -3: an unchanged poll reply (the request counts as answered, nothing is delivered);
    // -5: no frame and the bytes begin with ENQ (resend as a new request).
    int TransformFromBinaryToEvent(BYTE* pData, int nBytes, EventPacket*& pPacket) override;
    // Frames a copy of the packet with the acknowledgement bit set in its first byte; the
    // queued packet keeps its byte for later resends and comparisons.
    int TransformFromEventToBinary(BYTE* pData, int& nSize, EventPacket* pPacket) override;
    // Same size, first bytes both zero or both not, every later byte equal.
    bool ComparePackets(EventPacket* pNew, EventPacket* pLast) override;

    static const BYTE kEnq = 0x05;

protected:
    BYTE m_cPrevAckNak;
    BYTE m_cAckNaK;
    bool m_bPollingActive;
    std::unique_ptr<SerialDataPacket> m_pLastResp;
    BYTE m_cPrevAckNakByte;
};
