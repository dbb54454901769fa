// CommBinaryTransformer_NCharHeader_UTF8_Protocol: text frames behind N ASCII decimal digits
// that give the body length ("0005hello"). With N = 0 the frames are whole XML documents
// without a header, each cut where its outer element ends.
//
// The body passes as its bytes, without code-page conversion; a received body ends at its
// first NUL when it becomes the packet text. Used from its comm thread only.
#pragma once

#include <string_view>

#include "CommBinaryTransformerBase.h"

class CommBinaryTransformer_NCharHeader_UTF8_Protocol : public CommBinaryTransformerBase
{
public:
    // The most header digits read.
    static const int m_maxCharHeader = 10;

    // nCharHeader: the number of header digits, 0 for XML documents without a header.
    explicit CommBinaryTransformer_NCharHeader_UTF8_Protocol(int nCharHeader);
    ~CommBinaryTransformer_NCharHeader_UTF8_Protocol() override;

    // Keeps the debug flag; the text is not used. Always true.
    bool Initialize(zelkString strInitialize, bool bDebug) override;
    bool RefusalLosesStep() override;
    // A frame becomes a SimpleEventPacket (empty id and source) owned by the caller.
    int TransformFromBinaryToEvent(BYTE* pData, int nBytes, EventPacket*& pPacket) override;
    // pPacket must be a SimpleEventPacket with a text; it stays the caller's.
    int TransformFromEventToBinary(BYTE* pData, int& nSize, EventPacket* pPacket) override;

protected:
    int m_nCharHeader;

private:
    int ReceiveHeaderFrame(BYTE* pData, int nBytes, EventPacket*& pPacket);
    int ReceiveXMLDocument(BYTE* pData, int nBytes, EventPacket*& pPacket);
    // The length of the first whole document of strText, or a result code.
    int FindDocumentLength(std::string_view strText, int nBytes);
};
