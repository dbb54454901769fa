// CommBinaryTransformer_NCharHeader_UTF8_Protocol: text frames behind N ASCII decimal digits
// that give the body length ("0005hello"). With N = 0 the frames are whole XML documents
// without a header, each cut where its root element ends, the stream read as XML by
// XMLStreamSplitter (the one splitter of every XML stream); white space and byte-order
// marks between documents go with none of them. After a partial document the framer reads
// on from where its last call stopped only when the caller hands the bytes over as those
// it kept (TransformKeptFromBinaryToEvent, as the comm thread does); any other call reads
// its bytes from their start.
// Bytes that are no XML document are refused, and so is a NUL before a document ends;
// where the next document starts is then unknown.
//
// The body passes as its bytes, without code-page conversion; a received body ends at its
// first NUL when it becomes the packet text. Used from its comm thread only.
#pragma once

#include <cstddef>

#include "CommBinaryTransformerBase.h"
#include "XMLStreamSplitter.h"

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
    int TransformKeptFromBinaryToEvent(BYTE* pData, int nBytes, int nKept, EventPacket*& pPacket) override;
    // The header and the body it announces, once the header's digits are there.
    int PartialFrameLength(const BYTE* pData, int nBytes) override;
    // pPacket must be a SimpleEventPacket with a text; it stays the caller's.
    int TransformFromEventToBinary(BYTE* pData, int& nSize, EventPacket* pPacket) override;

protected:
    int m_nCharHeader;

private:
    int ReceiveHeaderFrame(BYTE* pData, int nBytes, EventPacket*& pPacket);
    // The body length the nHeader digits at pData say; false when one is not a digit.
    static bool ReadHeader(const BYTE* pData, int nHeader, long long& nLength);
    int ReceiveXMLDocument(BYTE* pData, int nBytes, int nKept, EventPacket*& pPacket);
    // The next call starts at a document's start.
    void StartAfresh();

    // Header-less documents: the reading of the partial document the last call was given
    // (m_nRead bytes, none a NUL), kept for a call that hands them over again.
    XMLStreamSplitter m_splitter;
    size_t m_nRead = 0;
};
