// CommBinaryTransformer_NCharHeader_UTF8_Protocol: text frames behind N ASCII decimal digits
// that give the body length ("0005hello"). With N = 0 the frames are whole XML documents
// without a header, each cut where its root element ends, the stream read as XML by
// XMLStreamSplitter (the one splitter of every XML stream); white space between documents
// goes with none of them. After a partial frame the framer reads on from where its last
// call stopped: the comm thread keeps them and appends the next read, and says when it let
// them go (StartNewStream). A caller that does not say so is known by bytes that do not
// start as those did, and is read from their start.
// Bytes that are no XML document are refused, and so is a NUL before a document ends;
// where the next document starts is then unknown.
//
// The body passes as its bytes, without code-page conversion; a received body ends at its
// first NUL when it becomes the packet text. Used from its comm thread only.
#pragma once

#include <string>
#include <string_view>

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
    void StartNewStream() override;
    // A frame becomes a SimpleEventPacket (empty id and source) owned by the caller.
    int TransformFromBinaryToEvent(BYTE* pData, int nBytes, EventPacket*& pPacket) override;
    // pPacket must be a SimpleEventPacket with a text; it stays the caller's.
    int TransformFromEventToBinary(BYTE* pData, int& nSize, EventPacket* pPacket) override;

protected:
    int m_nCharHeader;

private:
    int ReceiveHeaderFrame(BYTE* pData, int nBytes, EventPacket*& pPacket);
    int ReceiveXMLDocument(BYTE* pData, int nBytes, EventPacket*& pPacket);
    // The next call starts at a document's start.
    void StartAfresh();
    // The first and the last of the nRead bytes at pText.
    static std::string Mark(const char* pText, size_t nRead);

    // Header-less documents: the reading of the document at the front of the buffer.
    XMLStreamSplitter m_splitter;
    // The bytes at the front known to hold no NUL.
    size_t m_nNoNul = 0;
    // The white space ahead of the document, which is no part of it.
    size_t m_nLead = 0;
    // The first and the last bytes read, by which the next call knows its bytes for the same.
    static const size_t kMarkBytes = 32;
    std::string m_strMark;
};
