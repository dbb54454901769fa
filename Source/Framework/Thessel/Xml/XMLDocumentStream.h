// XMLDocumentStream: the documents of a stream of XML documents as its bytes arrive, split by
// XMLStreamSplitter, with a bound on the bytes one document may hold. A document past the
// bound is dropped whole: what came of it is freed, and the splitter reads its rest with
// the depth it had, dropping it as it comes, to its end; the next document is read as
// usual. Bytes that are no XML document are dropped, and the stream starts again at the
// next bytes that arrive: where the next document starts is then unknown, so the reader
// ends its link. The object belongs to one reader (one thread at a time).
#pragma once

#include <cstddef>
#include <string>

#include "XMLStreamSplitter.h"

class XMLDocumentStream
{
public:
    enum class Result
    {
        // strDocument holds the next whole document.
        Document,
        // No whole document yet: more bytes may bring one.
        Waiting,
        // The document being read passed the bound and is dropped (DroppedBytes says how
        // much of it had come); told once a document.
        Dropped,
        // The bytes held are no XML document; they are dropped.
        Malformed
    };

    // nMostBytes: the most bytes one document may hold.
    explicit XMLDocumentStream(size_t nMostBytes);

    // The next nBytes at pBytes (the caller's) of the stream.
    void Append(const char* pBytes, size_t nBytes);
    // The next document of what has arrived, from its first markup (the white space and
    // byte-order marks ahead of it are dropped); call until it is Waiting.
    Result Next(std::string& strDocument);
    // The bytes held that are no whole document yet.
    size_t PendingBytes() const { return m_strPending.size(); }
    // The bytes held of the last document dropped, or of the last bytes that were no
    // document, when they were dropped.
    size_t DroppedBytes() const { return m_nDropped; }

private:
    size_t m_nMostBytes;
    XMLStreamSplitter m_splitter;
    std::string m_strPending;
    // The rest of a dropped document is being read.
    bool m_bDropping = false;
    size_t m_nDropped = 0;
};
