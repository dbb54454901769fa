#include "XMLDocumentStream.h"

XMLDocumentStream::XMLDocumentStream(size_t nMostBytes) : m_nMostBytes(nMostBytes)
{
}

void XMLDocumentStream::Append(const char* pBytes, size_t nBytes)
{
    m_strPending.append(pBytes, nBytes);
}

XMLDocumentStream::Result XMLDocumentStream::Next(std::string& strDocument)
{
    for (;;)
    {
        size_t nLength = 0;
        size_t nStart = 0;
        const XMLStreamSplitter::Result eSplit = m_splitter.Next(m_strPending, nLength, nStart);
        if (eSplit == XMLStreamSplitter::Result::Whole)
        {
            if (m_bDropping)
            {
                // The dropped document's end: what follows is read as documents again.
                m_bDropping = false;
                m_strPending.erase(0, nLength);
                continue;
            }
            // However the reads cut it, a document past the bound is dropped.
            const bool bTooLong = nLength > m_nMostBytes;
            if (bTooLong)
                m_nDropped = nLength;
            else
                strDocument.assign(m_strPending, nStart, nLength - nStart);
            m_strPending.erase(0, nLength);
            return bTooLong ? Result::Dropped : Result::Document;
        }
        if (eSplit == XMLStreamSplitter::Result::Malformed)
        {
            m_nDropped = m_strPending.size();
            m_strPending.clear();
            m_splitter.Reset();
            m_bDropping = false;
            return Result::Malformed;
        }
        if (!m_bDropping && m_strPending.size() <= m_nMostBytes)
            return Result::Waiting;
        const bool bNewlyDropped = !m_bDropping;
        if (bNewlyDropped)
            m_nDropped = m_strPending.size();
        m_bDropping = true;
        // Only what the splitter has read for good goes: the rest of a piece of markup it
        // waits for the end of stays.
        const size_t nSettled = m_splitter.Settled();
        m_strPending.erase(0, nSettled);
        m_splitter.Forget(nSettled);
        return bNewlyDropped ? Result::Dropped : Result::Waiting;
    }
}
