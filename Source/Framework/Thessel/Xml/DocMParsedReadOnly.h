// The read-only parsed document support: parses through a Xalan source-tree liaison into a
// read-only source tree for read-only wrappers. Pooled by the DocumentManager; holds at most
// one document, which it makes and destroys itself.
#pragma once

#include <cstddef>

#include <xalanc/XalanSourceTree/XalanSourceTreeDOMSupport.hpp>
#include <xalanc/XalanSourceTree/XalanSourceTreeParserLiaison.hpp>

#include "DocMParserInterface.h"
#include "WinTypes.h"

class DocMParsedReadOnly : public DocMParserInterface
{
public:
    // heap: as DocMInterface's operator new reported it.
    explicit DocMParsedReadOnly(HANDLE heap);
    virtual ~DocMParsedReadOnly();

    // Destroys the source tree and empties stReturn.
    void ClearDOMDocument(zelkDOMDocumentType& stReturn) override;
    // Owned by the support.
    XALAN_CPP_NAMESPACE::DOMSupport* GetDOMSupport() override;
    bool GetDocumentWrapper(zelkDOMDocumentType& stReturn) override;
    // A rejected document gives false with the parser's message; other exceptions of the
    // engine reach the caller.
    bool ParseFile(LPCTSTR szSrcFile, zelkDOMDocumentType& stReturn) override;
    using DocMParserInterface::ParseStream;
    bool ParseStream(LPBYTE szStream, zelkDOMDocumentType& stReturn, int nLen) override;

private:
    // Parses through the guarded handler into pXalanMainDoc; false, with the last error
    // naming line and column, when the parser rejects the document. nBytes: the source's
    // size as far as known (0 when not), which sizes the tree's pool of values.
    bool ParseSource(const XERCES_CPP_NAMESPACE::InputSource& source, size_t nBytes, zelkDOMDocumentType& stReturn);

    // Owned.
    XALAN_CPP_NAMESPACE::XalanSourceTreeParserLiaison* m_Liaison;
    XALAN_CPP_NAMESPACE::XalanSourceTreeDOMSupport m_DOMSupport;
    // The source tree last parsed, owned until ClearDOMDocument destroys it; the destructor
    // destroys one still held.
    XALAN_CPP_NAMESPACE::XalanDocument* m_pTree = nullptr;
};
