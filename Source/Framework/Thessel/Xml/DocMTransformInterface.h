// The XSLT transform support: a compiled stylesheet, a parsed input and the stylesheet's
// parameters; each transform writes its result into a new DOM document (on the support's
// memory worker) and builds the Xalan view over it. The DocumentManager makes one per use of
// a transform template and pools it for that template; it serves one wrapper at a time.
#pragma once

#include <vector>

#include <xalanc/XalanTransformer/XalanCompiledStylesheet.hpp>
#include <xalanc/XalanTransformer/XalanParsedSource.hpp>
#include <xalanc/XalanTransformer/XalanTransformer.hpp>
#include <xalanc/XercesParserLiaison/XercesDOMSupport.hpp>
#include <xalanc/XercesParserLiaison/XercesParserLiaison.hpp>

#include "DocMInterface.h"
#include "XMLParserGuard.h"
#include "WinTypes.h"
#include "ZelkString.h"

class DocMTransformInterface : public DocMInterface
{
public:
    // One stylesheet parameter.
    struct XSLTParamDef
    {
        zelkString Name;
        zelkString Value; // without quotes; empty until set
    };

    // A support with a transformer and nothing loaded; deleted when released.
    // pMemoryManager: the support's worker (owned by the DocumentManager), may be null.
    DocMTransformInterface(HANDLE heap, zelkMemoryWorker* pMemoryManager);
    // A template support with its input and stylesheet loaded from the files named (the
    // caller's texts, copied); kept in the pool when released.
    DocMTransformInterface(HANDLE heap, const char* szTransformName, const char* szStyleSheet,
                           const char* szInputSource, zelkMemoryWorker* pMemoryManager);
    virtual ~DocMTransformInterface();

    // Releases the result document, its view and its formatter and empties strReturn.
    void ClearDOMDocument(zelkDOMDocumentType& strReturn) override;
    // Owned by the support.
    XALAN_CPP_NAMESPACE::DOMSupport* GetDOMSupport() override;
    bool GetDocumentWrapper(zelkDOMDocumentType& strReturn) override;

    // A fresh transformer in place of the current one.
    virtual void LoadTransformObjects();
    // Compiles the stylesheet file szStyleSheet (a path, the caller's text).
    virtual void LoadStyleSheet(const char* szStyleSheet);
    // Parses the file szInputSource (a path) as the input; an empty name keeps the input.
    virtual void LoadInputSource(const char* szInputSource);
    // Parses the XML text stInputSource (the caller's, copied) as the input.
    virtual void SetInputSource(const char* stInputSource);
    // Compiles the stylesheet text stStyleSheet (the caller's, copied).
    virtual void SetStyleSheet(const char* stStyleSheet);
    // Runs the transform into a new document in stReturn (released by ClearDOMDocument).
    // The attached wrapper's thread.
    virtual bool TransforDOM(zelkDOMDocumentType& stReturn);
    virtual zelkString TransformerName();
    // Appends one parameter per name, with an empty value.
    virtual void SetParamList(std::vector<zelkString> strParamList);
    // Sets the value of parameter nIndex (szValue copied); other indexes are ignored.
    virtual void SetParameter(int nIndex, const char* szValue);
    virtual zelkString GetTemplateName();

private:
    void Construct();
    // Before a new stylesheet or input source: false, with the last error set, when there is
    // no transformer; else the current one is given back and forgotten.
    bool DropStyleSheet();
    bool DropParsedSource();

    // Given back through the transformer.
    const XALAN_CPP_NAMESPACE::XalanCompiledStylesheet* m_StyleSheet;
    const XALAN_CPP_NAMESPACE::XalanParsedSource* m_ParsedSource;
    // Owned.
    XALAN_CPP_NAMESPACE::XalanTransformer* m_Transformer;
    zelkString m_TemplateName;
    // Why the last stylesheet or input was refused; empty when it loaded or none was given.
    zelkString m_strStyleSheetRefused;
    zelkString m_strSourceRefused;
    std::vector<XSLTParamDef> m_ParamList;
    // The transformer's entity resolver: every document a stylesheet brings in is read
    // and checked.
    zelkCheckedSourceResolver m_SourceResolver;
    XALAN_CPP_NAMESPACE::XercesParserLiaison m_ParserLiaison;
    XALAN_CPP_NAMESPACE::XercesDOMSupport m_DOMSupport;
};
