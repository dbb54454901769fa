// CommBinaryTransformer_SerialDevice_Protocol: frames of serial devices built from an
// optional start byte, an optional length byte, the data, an optional end byte and an
// optional checksum byte, as the initialize text configures them
// ("includestx=Y;includeetx=Y;lengthpos=1;checksumtype=XOR").
//
// Device libraries derive their own serial framers from this class and rely on its
// constructor and defaults, the initialize-text syntax, both transforms, VerifyCheckSum
// and the members below. Used from its comm thread only; takes no lock.
#pragma once

#include "CommBinaryTransformerBase.h"

class CaptureSupport;

class CommBinaryTransformer_SerialDevice_Protocol : public CommBinaryTransformerBase
{
public:
    enum CheckSumType
    {
        CSNONE = 0,
        CSXOR = 1,
        CSMOD10 = 2,
        CSMOD255 = 3
    };

    CommBinaryTransformer_SerialDevice_Protocol();
    ~CommBinaryTransformer_SerialDevice_Protocol() override;

    // Keeps the flag and the text and reads the settings it names; always true.
    bool Initialize(zelkString strInitialize, bool bDebug) override;
    // A frame becomes a SerialDataPacket ("SERIAL_DATA_PACKET_ID", empty source) owned by the
    // caller; the result counts the garbage before the frame too. -1: incomplete; -4: no
    // start byte, a bad checksum or a length byte that leaves no room for the frame.
    int TransformFromBinaryToEvent(BYTE* pData, int nBytes, EventPacket*& pPacket) override;
    // pPacket must be a SerialDataPacket; it stays the caller's.
    int TransformFromEventToBinary(BYTE* pData, int& nSize, EventPacket* pPacket) override;
    // The owning thread, kept for derived framers; not owned.
    void SetParentThread(CommThread* pParent) override;
    // Tests the configured checksum over pData[nStart, nExpectedLength - nExcludedLength)
    // against the byte at nExpectedLength - 1. 0 when it matches or no tested checksum is
    // configured; -4 otherwise.
    virtual int VerifyCheckSum(BYTE* pData, int nStart, int nExpectedLength, int nExcludedLength);

protected:
    zelkString m_InitializationString;
    bool m_bSendStx;
    bool m_bSendEtx;
    bool m_IncludeEtxInChecksum;
    CheckSumType m_Checksum;
    int m_LengthPos;
    char m_stxChar;
    char m_etxChar;
    CommThread* m_pParent;

private:
    void ReadSetting(const zelkString& strKey, const zelkString& strValue, CaptureSupport& capture);
    // The checksum over pData[nStart, nEnd).
    BYTE ComputeCheckSum(const BYTE* pData, int nStart, int nEnd) const;
    bool HasLengthByte() const { return m_LengthPos >= 0; }
};
