// CommBinaryTransformer_JavaIntHeader_UTF8_Protocol: text frames behind a 4-byte big-endian
// signed length, as a Java DataOutputStream writes an int. A length of 0 is not a message.
// Used from its comm thread only.
#pragma once

#include "CommBinaryTransformerBase.h"

class CommBinaryTransformer_JavaIntHeader_UTF8_Protocol : public CommBinaryTransformerBase
{
public:
    CommBinaryTransformer_JavaIntHeader_UTF8_Protocol();
    ~CommBinaryTransformer_JavaIntHeader_UTF8_Protocol() override;

    // Keeps the debug flag; the text is not used. Always true.
    bool Initialize(zelkString strInitialize, bool bDebug) override;
    bool RefusalLosesStep() override;
    // A frame becomes a SimpleEventPacket (empty id and source) owned by the caller.
    int TransformFromBinaryToEvent(BYTE* pData, int nBytes, EventPacket*& pPacket) override;
    // pPacket must be a SimpleEventPacket with a text; it stays the caller's.
    int TransformFromEventToBinary(BYTE* pData, int& nSize, EventPacket* pPacket) override;

    // Writes nLength big-endian into szBuffer[0..3].
    void JavaIntSocket_insertMsgLength(char* szBuffer, int nLength);
    // szBuffer[0..3] read as a big-endian signed length.
    int JavaIntSocket_sizeFromReceiveBuffer(char* szBuffer);
};
