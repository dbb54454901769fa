// The one splitter of every XML stream on bytes from a peer, along both of its paths: the
// input (after a first byte that picks the read size, 1 to 256) arrives in reads; a splitter
// that reads on across them must find what the splitter without state finds in the same
// bytes, document by document, and a document stream with a small bound must hold no more
// than the bound and a read. Then the same input drives the header-less XML framer the way a
// comm thread does (FramerDrive.h).
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <memory>
#include <string>
#include <string_view>

#include "FramerDrive.h"
#include "FuzzInput.h"
#include "TorvikFactory.h"
#include "XMLDocumentStream.h"
#include "XMLStreamSplitter.h"

namespace
{

void SplitInReads(std::string_view strInput, size_t nRead)
{
    XMLStreamSplitter splitter;
    std::string strPending;
    for (size_t nAt = 0; nAt < strInput.size(); nAt += nRead)
    {
        strPending.append(strInput.substr(nAt, nRead));
        for (;;)
        {
            size_t nLength = 0;
            size_t nStart = 0;
            size_t nAlone = 0;
            size_t nAloneStart = 0;
            const XMLStreamSplitter::Result eResult = splitter.Next(strPending, nLength, nStart);
            const XMLStreamSplitter::Result eAlone = XMLStreamSplitter::FirstDocument(strPending, nAlone, nAloneStart);
            if (eResult != eAlone ||
                (eResult == XMLStreamSplitter::Result::Whole && (nLength != nAlone || nStart != nAloneStart)))
                std::abort();
            if (eResult == XMLStreamSplitter::Result::Malformed)
                return;
            if (eResult == XMLStreamSplitter::Result::Partial)
                break;
            if (nLength == 0 || nLength > strPending.size() || nStart >= nLength)
                std::abort();
            strPending.erase(0, nLength);
        }
    }
}

void StreamInReads(std::string_view strInput, size_t nRead)
{
    const size_t kBound = 64;
    XMLDocumentStream stream(kBound);
    std::string strDocument;
    for (size_t nAt = 0; nAt < strInput.size(); nAt += nRead)
    {
        const std::string_view strChunk = strInput.substr(nAt, nRead);
        stream.Append(strChunk.data(), strChunk.size());
        for (XMLDocumentStream::Result e; (e = stream.Next(strDocument)) != XMLDocumentStream::Result::Waiting;)
            if (e == XMLDocumentStream::Result::Document && strDocument.size() > kBound)
                std::abort();
        // A "<!DOCTYP" waiting for its last byte is the most a splitter holds unread.
        if (stream.PendingBytes() > kBound + nRead + 9)
            std::abort();
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* pData, size_t nSize)
{
    FuzzInput::Engine();
    if (nSize < 1)
        return 0;
    const size_t nRead = static_cast<size_t>(pData[0]) + 1;
    const std::string_view strInput(reinterpret_cast<const char*>(pData + 1), nSize - 1);
    SplitInReads(strInput, nRead);
    StreamInReads(strInput, nRead);
    std::unique_ptr<CommBinaryTransformerBase> pFramer(
        TorvikFactory::GetTorvikFactory("TorvikFactory")
            ->GetNewCommBinaryTransformer("CommBinaryTransformer_0CharHeader_UTF8_Protocol"));
    pFramer->Initialize("", false);
    FramerDrive::Drive(*pFramer, pData, nSize);
    return 0;
}
