// The parser-free document support: one empty DOM document, made without a parser, whose
// memory comes from the support's own memory worker. The wrapper fills it itself. Pooled
// with its worker: a wrapper that lets it go releases its document whole, and the next
// wrapper gets a new empty one.
#pragma once

#include <xalanc/XercesParserLiaison/XercesDOMSupport.hpp>
#include <xalanc/XercesParserLiaison/XercesParserLiaison.hpp>
#include <xercesc/dom/DOMDocument.hpp>

#include "DocMInterface.h"
#include "WinTypes.h"

class ParserFreeDocumentInterface : public DocMInterface
{
public:
    // heap: as DocMInterface's operator new reported it. pMemoryManager: the support's
    // worker (owned by the DocumentManager), used for the document's memory.
    ParserFreeDocumentInterface(HANDLE heap, zelkMemoryWorker* pMemoryManager);
    virtual ~ParserFreeDocumentInterface();

    // Releases the Xalan view and the document in stReturn, the support's own one too (the
    // next GetDocument makes a new one).
    void ClearDOMDocument(zelkDOMDocumentType& stReturn) override;
    // Owned by the support.
    XALAN_CPP_NAMESPACE::DOMSupport* GetDOMSupport() override;
    // The support's document (owned by the support), emptied first.
    XERCES_CPP_NAMESPACE::DOMDocument* GetDocument() override;
    // Releases the document (GetDocument makes a new empty one) and gives the support back.
    void FreeClient() override;
    bool GetDocumentWrapper(zelkDOMDocumentType& stReturn) override;
    bool CanDelete() override;
    // Records szData with the memory tracker and as the worker's description.
    void UpdateTrackerData(const zelkString& szData) override;

    // Removes and releases every child of the document.
    virtual void ClearDocumentContents();

private:
    XERCES_CPP_NAMESPACE::DOMDocument* NewDocument();

    XALAN_CPP_NAMESPACE::XercesParserLiaison m_ParserLiaison;
    XALAN_CPP_NAMESPACE::XercesDOMSupport m_DOMSupport;
    // Owned; released with release().
    XERCES_CPP_NAMESPACE::DOMDocument* m_Document;
};
