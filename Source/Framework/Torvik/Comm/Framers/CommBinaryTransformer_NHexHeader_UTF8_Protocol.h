// CommBinaryTransformer_NHexHeader_UTF8_Protocol: text frames behind an N-byte binary length
// (N = 2, 4 or 8): the length little-endian in header bytes 0..3 (0..1 for N = 2), the rest
// zero; with the byte order switched the header bytes are exchanged in pairs, so the 2-byte
// switched header is big-endian. Used from its comm thread only.
#pragma once

#include "CommBinaryTransformerBase.h"

class CommBinaryTransformer_NHexHeader_UTF8_Protocol : public CommBinaryTransformerBase
{
public:
    // The header is assembled in a zeroed buffer of this size.
    static const int m_maxHexHeader = 10;

    CommBinaryTransformer_NHexHeader_UTF8_Protocol(int nHexHeader, bool bByteOrderSwitched);
    ~CommBinaryTransformer_NHexHeader_UTF8_Protocol() override;

    // Keeps the debug flag; the text is not used. Always true.
    bool Initialize(zelkString strInitialize, bool bDebug) override;
    bool RefusalLosesStep() override;
    // A frame becomes a SimpleEventPacket (empty id and source) owned by the caller.
    int TransformFromBinaryToEvent(BYTE* pData, int nBytes, EventPacket*& pPacket) override;
    // pPacket must be a SimpleEventPacket with a text; it stays the caller's.
    int TransformFromEventToBinary(BYTE* pData, int& nSize, EventPacket* pPacket) override;

protected:
    int m_nHexHeader;
    bool m_bByteOrderSwitched;

private:
    // Header bytes actually used: N, at most the assembly buffer.
    int HeaderSize() const;
    // Exchanges bytes 0 and 1, 2 and 3, ... of the header when the order is switched.
    void SwitchPairs(BYTE* pHeader) const;
};
