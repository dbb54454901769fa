// CommBinaryTransformer_BizerbaScale_Protocol: the serial protocol of a Bizerba scale. The
// lane's requests pass unchanged; each reply (a control byte, or a frame from STX to ETX)
// becomes a SerialDataPacket holding a fixed-width 43-character record beginning "BS:",
// which the scale device reads by character position.
//
// Keeps no state between calls besides its settings; used from its comm thread only.
#pragma once

#include "CommBinaryTransformerBase.h"

class CommBinaryTransformer_BizerbaScale_Protocol : public CommBinaryTransformerBase
{
public:
    CommBinaryTransformer_BizerbaScale_Protocol();
    ~CommBinaryTransformer_BizerbaScale_Protocol() override;

    // Keeps both; the text has no effect on framing. Always true.
    bool Initialize(zelkString strInitialize, bool bDebug) override;
    // One reply per call, as a SerialDataPacket owned by the caller; -1 while a frame is
    // incomplete, -4 when nothing usable was received.
    int TransformFromBinaryToEvent(BYTE* pData, int nBytes, EventPacket*& pPacket) override;
    // pPacket must be a SerialDataPacket; its bytes are sent unchanged. It stays the caller's.
    int TransformFromEventToBinary(BYTE* pData, int& nSize, EventPacket* pPacket) override;
    // Kept, not used by the framer; not owned.
    void SetParentThread(CommThread* pParent) override;

protected:
    zelkString m_InitializationString;
    CommThread* m_pParent;

private:
    // A new packet holding strRecord, left in pPacket; returns nConsumed (0 without a packet).
    static int Deliver(const zelkString& strRecord, int nConsumed, EventPacket*& pPacket);
};
