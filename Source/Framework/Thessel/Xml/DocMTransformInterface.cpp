/*
 * Runs XSLT transforms through Xalan and hands back the result as a Xerces DOM document with a
 * Xalan view over it. A stylesheet and an input are each loaded from a path or from text, checked
 * first, then compiled or parsed by the one transformer the object owns. TransforDOM needs both
 * and applies the parameter list before it runs them, and the compiled pair stays for further
 * transforms. Loads return nothing: a failure goes into the last error and, where a source is
 * refused, also into a member that TransforDOM quotes later. The transformer made the stylesheet
 * and the input, so both must be destroyed through it before it is deleted.
 */
#include "DocMTransformInterface.h"

#include <cstdio>
#include <sstream>
#include <string>

#include <xalanc/PlatformSupport/XalanMemoryManagerDefault.hpp>
#include <xalanc/XSLT/XSLTInputSource.hpp>
#include <xalanc/XSLT/XSLTResultTarget.hpp>
#include <xercesc/util/PlatformUtils.hpp>

#include "AttributeOrder.h"
#include "CancelPause.h"
#include "MemoryTracker.h"
#include "SupportFunc.h"
#include "ThreadCancel.h"
#include "XMLDataWrapper.h"
#include "XMLParserGuard.h"

XERCES_CPP_NAMESPACE_USE
using namespace XALAN_CPP_NAMESPACE;

namespace
{

const char kNoTransformerStylesheet[] = "Cannot Preload Stylesheet: Transformer not loaded";
const char kNoTransformerInput[] = "Cannot Preload Parsed Input Source: Transformer not loaded";
const char kLoaderException[] = "Cannot Preload Parsed Input Source";

// The engine reads what it is given as a stream of these checked bytes; strURL, when
// given, is the base against which the document's own references resolve.
class CheckedStream
{
public:
    // m_stream must be declared before m_input, which is built on it. The stream takes its own
    // copy of strBytes, and copying an object would leave its input pointing at the other's
    // stream.
    CheckedStream(const std::string& strBytes, const zelkString& strURL)
        : m_stream(strBytes), m_input(m_stream, XalanMemMgrs::getDefaultXercesMemMgr())
    {
        // Data given as text has no URL: the input then gets no system id, so a relative reference
        // in it has no base from here.
        if (!strURL.empty())
        {
            const zelkStringToWideChar url(strURL);
            m_input.setSystemId(url.GetReadOnlyBuffer());
        }
    }
    // The reference lives only as long as this object. The callers build the CheckedStream inside
    // the call to the engine, so it lasts until that call returns and no longer.
    const XSLTInputSource& Input() const { return m_input; }

private:
    std::istringstream m_stream;
    XSLTInputSource m_input;
};

// Used by the two loads that take a path; the two that take text report through the last error
// alone. The flush makes the line appear at once where stdout is a pipe or a file.
void PrintFramed(const zelkString& strText)
{
    std::printf("************* %s **************** \n", strText.c_str());
    std::fflush(stdout);
}

} // namespace

DocMTransformInterface::DocMTransformInterface(HANDLE heap, zelkMemoryWorker* pMemoryManager)
    : DocMInterface(heap, pMemoryManager),
      m_StyleSheet(nullptr),
      m_ParsedSource(nullptr),
      m_Transformer(nullptr),
      m_ParserLiaison(XalanMemMgrs::getDefaultXercesMemMgr()),
      m_DOMSupport(m_ParserLiaison)
{
    // Only this constructor sets m_bDeleteWhenReleased; the one that also loads sources leaves the
    // flag as the base set it.
    Construct();
    m_bDeleteWhenReleased = true;
}

DocMTransformInterface::DocMTransformInterface(HANDLE heap, const char* szTransformName, const char* szStyleSheet,
                                               const char* szInputSource, zelkMemoryWorker* pMemoryManager)
    : DocMInterface(heap, pMemoryManager),
      m_StyleSheet(nullptr),
      m_ParsedSource(nullptr),
      m_Transformer(nullptr),
      m_ParserLiaison(XalanMemMgrs::getDefaultXercesMemMgr()),
      m_DOMSupport(m_ParserLiaison)
{
    // The transformer must exist before the loads below, which give up without one. A refused
    // source does not make the constructor fail: the object is complete, and TransforDOM later
    // returns false with the reason.
    Construct();
    m_TemplateName = szTransformName;
    LoadInputSource(szInputSource);
    LoadStyleSheet(szStyleSheet);
}

void DocMTransformInterface::Construct()
{
    if (MemoryTracker* pTracker = MemoryTracker::GetMemoryTracker())
        m_nInstanceId = static_cast<LONG>(pTracker->OnNewMiscObject("DocMTransformInterface"));
    LoadTransformObjects();
}

DocMTransformInterface::~DocMTransformInterface()
{
    // A cancel of the thread waits until the destructor is done: none unwinds out of it.
    CancelPause noCancel;
    // The tracker has a try block of its own, so that an exception from it does not skip the
    // release of the engine's objects below.
    try
    {
        if (m_nInstanceId != -1)
        {
            if (MemoryTracker* pTracker = MemoryTracker::GetMemoryTracker())
                pTracker->OnDestroyMiscObject(static_cast<uint32_t>(m_nInstanceId));
        }
    }
    catch (...)
    {
    }
    try
    {
        // Without a transformer there is nothing to release, as a stylesheet or input can only
        // have come from one.
        if (m_Transformer != nullptr)
        {
            if (m_StyleSheet != nullptr)
                m_Transformer->destroyStylesheet(m_StyleSheet);
            m_StyleSheet = nullptr;
            if (m_ParsedSource != nullptr)
                m_Transformer->destroyParsedSource(m_ParsedSource);
            m_ParsedSource = nullptr;
            m_DOMSupport.reset();
            delete m_Transformer;
            m_Transformer = nullptr;
        }
    }
    catch (...)
    {
    }
}

void DocMTransformInterface::LoadTransformObjects()
{
    try
    {
        // The stylesheet and the input belong to the transformer that made them.
        if (m_Transformer != nullptr)
        {
            if (m_StyleSheet != nullptr)
                m_Transformer->destroyStylesheet(m_StyleSheet);
            if (m_ParsedSource != nullptr)
                m_Transformer->destroyParsedSource(m_ParsedSource);
            m_StyleSheet = nullptr;
            m_ParsedSource = nullptr;
            delete m_Transformer;
        }
        // Set to null before the new one is made: if that throws, the member stays null instead of
        // pointing at the deleted transformer, and later loads find the null and report it.
        m_Transformer = nullptr;
        m_Transformer = new XalanTransformer(XalanMemMgrs::getDefaultXercesMemMgr());
        // Every document a stylesheet brings in is read and checked as the others are.
        m_Transformer->setEntityResolver(&m_SourceResolver);
    }
    catch (...)
    {
        // Called first in the catch-all blocks here, so that a cancel of the thread is not
        // swallowed along with ordinary exceptions.
        ThreadCancel::PassOn();
    }
}

// Each stylesheet load starts here, so a load that fails leaves no stylesheet rather than the
// previous one. The old refusal is cleared too, or TransforDOM would quote it after a later load.
// False means there is no transformer, and the load must stop, as it would call through a null
// pointer.
bool DocMTransformInterface::DropStyleSheet()
{
    if (m_Transformer == nullptr)
    {
        SetLastError(kNoTransformerStylesheet);
        return false;
    }
    if (m_StyleSheet != nullptr)
        m_Transformer->destroyStylesheet(m_StyleSheet);
    m_StyleSheet = nullptr;
    m_strStyleSheetRefused.clear();
    return true;
}

// The counterpart of DropStyleSheet for the input, with the same meaning of false.
bool DocMTransformInterface::DropParsedSource()
{
    if (m_Transformer == nullptr)
    {
        SetLastError(kNoTransformerInput);
        return false;
    }
    if (m_ParsedSource != nullptr)
        m_Transformer->destroyParsedSource(m_ParsedSource);
    m_ParsedSource = nullptr;
    m_strSourceRefused.clear();
    return true;
}

void DocMTransformInterface::LoadStyleSheet(const char* szStyleSheet)
{
    const zelkString strStyleSheet(szStyleSheet);
    try
    {
        if (m_nInstanceId != -1)
        {
            if (MemoryTracker* pTracker = MemoryTracker::GetMemoryTracker())
                pTracker->UpdateMiscObject(static_cast<uint32_t>(m_nInstanceId), strStyleSheet);
        }
        if (m_MemoryManager != nullptr)
            m_MemoryManager->SetDesc(strStyleSheet);
        if (!DropStyleSheet())
            return;

        const zelkString strURL = zelkCheckedSource::ToURL(SupportFunc::GetPlatformPath(strStyleSheet.c_str()));
        const XalanCompiledStylesheet* pCompiled = nullptr;
        std::string strBytes;
        zelkString strRefused;
        // Starts as a failure, so a file that Read refuses takes the same path as one that does
        // not compile. A refused file x.xsl gives "Cannot load StyleSheet: x.xsl -1, <reason>,
        // 0x00000000".
        int nResult = -1;
        // The resolver serves the documents the stylesheet brings in while it compiles, so its
        // base must be set before compileStylesheet runs.
        m_SourceResolver.SetBase(strURL);
        if (zelkCheckedSource::Read(strURL, strBytes, strRefused))
            nResult = m_Transformer->compileStylesheet(CheckedStream(strBytes, strURL).Input(), pCompiled);
        if (nResult != 0 || pCompiled == nullptr)
        {
            zelkString strError;
            strError.Format("Cannot load StyleSheet: %s %d, %s, 0x%08x", strStyleSheet.c_str(), nResult,
                            strRefused.empty() ? m_Transformer->getLastError() : strRefused.c_str(),
                            static_cast<unsigned int>(reinterpret_cast<uintptr_t>(pCompiled)));
            PrintFramed(strError);
            SetLastError(strError.c_str());
            // Kept apart from the last error, which other calls may overwrite before TransforDOM
            // has to explain the absent stylesheet.
            m_strStyleSheetRefused = strError;
            if (pCompiled != nullptr)
                m_Transformer->destroyStylesheet(pCompiled);
            return;
        }
        m_StyleSheet = pCompiled;
    }
    catch (...)
    {
        ThreadCancel::PassOn();
        SetLastError(kLoaderException);
    }
}

void DocMTransformInterface::SetStyleSheet(const char* stStyleSheet)
{
    try
    {
        if (!DropStyleSheet())
            return;

        // A null text is treated as an empty one, and the check below decides on it.
        const std::string strText(stStyleSheet != nullptr ? stStyleSheet : "");
        zelkString strRefused;
        if (!zelkCheckedSource::Check(strText, strRefused))
        {
            SetLastError(("Cannot load StyleSheet: " + strRefused).c_str());
            m_strStyleSheetRefused = GetLastError();
            return;
        }
        const XalanCompiledStylesheet* pCompiled = nullptr;
        // Clears the base a former LoadStyleSheet may have left; otherwise references in this text
        // would resolve against that file's place.
        m_SourceResolver.SetBase("");
        const int nResult = m_Transformer->compileStylesheet(CheckedStream(strText, "").Input(), pCompiled);
        if (nResult != 0)
        {
            zelkString strError;
            strError.Format("Cannot load StyleSheet: %s", m_Transformer->getLastError());
            SetLastError(strError.c_str());
            m_strStyleSheetRefused = strError;
            if (pCompiled != nullptr)
                m_Transformer->destroyStylesheet(pCompiled);
            return;
        }
        m_StyleSheet = pCompiled;
    }
    catch (...)
    {
        ThreadCancel::PassOn();
        SetLastError(kLoaderException);
    }
}

void DocMTransformInterface::LoadInputSource(const char* szInputSource)
{
    const zelkString strInputSource(szInputSource);
    // An empty name is no request: the input already held stays, with any refusal. SetInputSource
    // differs, as it drops the old input even for an empty text.
    if (strInputSource.empty())
        return;
    try
    {
        if (!DropParsedSource())
            return;

        const zelkString strURL = zelkCheckedSource::ToURL(SupportFunc::GetPlatformPath(strInputSource.c_str()));
        const XalanParsedSource* pParsed = nullptr;
        std::string strBytes;
        zelkString strRefused;
        int nResult = -1;
        // The last argument, false, asks Xalan for its own source tree instead of a Xerces DOM.
        if (zelkCheckedSource::Read(strURL, strBytes, strRefused))
            nResult = m_Transformer->parseSource(CheckedStream(strBytes, strURL).Input(), pParsed, false);
        if (nResult == 0 && pParsed != nullptr)
        {
            m_ParsedSource = pParsed;
            return;
        }
        zelkString strError;
        strError.Format("Cannot load parsed input: %s %d, %s, 0x%08x", strInputSource.c_str(), nResult,
                        strRefused.empty() ? m_Transformer->getLastError() : strRefused.c_str(),
                        static_cast<unsigned int>(reinterpret_cast<uintptr_t>(pParsed)));
        PrintFramed(strError);
        SetLastError(strError.c_str());
        m_strSourceRefused = strError;
        // A failed parse may still have set the pointer; that object is the transformer's to
        // destroy and never reaches m_ParsedSource.
        if (pParsed != nullptr)
            m_Transformer->destroyParsedSource(pParsed);
    }
    catch (...)
    {
        ThreadCancel::PassOn();
        SetLastError(kLoaderException);
    }
}

void DocMTransformInterface::SetInputSource(const char* stInputSource)
{
    try
    {
        if (!DropParsedSource())
            return;

        const std::string strText(stInputSource != nullptr ? stInputSource : "");
        zelkString strRefused;
        if (!zelkCheckedSource::Check(strText, strRefused))
        {
            SetLastError((zelkString(kLoaderException) + ": " + strRefused).c_str());
            m_strSourceRefused = GetLastError();
            return;
        }
        const XalanParsedSource* pParsed = nullptr;
        // The text is parsed without a URL, so nothing in it can be resolved relative to a file.
        const int nResult = m_Transformer->parseSource(CheckedStream(strText, "").Input(), pParsed, false);
        if (nResult != 0)
        {
            zelkString strError;
            strError.Format("%s: %s", kLoaderException, m_Transformer->getLastError());
            SetLastError(strError.c_str());
            m_strSourceRefused = strError;
            if (pParsed != nullptr)
                m_Transformer->destroyParsedSource(pParsed);
            return;
        }
        m_ParsedSource = pParsed;
    }
    catch (...)
    {
        ThreadCancel::PassOn();
        SetLastError(kLoaderException);
    }
}

// Appends to the list and never empties it, so the indexes SetParameter takes run on over several
// calls: after a call with two names, the first name of the next call has index 2.
void DocMTransformInterface::SetParamList(std::vector<zelkString> strParamList)
{
    for (const zelkString& strName : strParamList)
    {
        try
        {
            XSLTParamDef param;
            param.Name = strName;
            m_ParamList.push_back(param);
        }
        catch (...)
        {
            ThreadCancel::PassOn();
        }
    }
}

void DocMTransformInterface::SetParameter(int nIndex, const char* szValue)
{
    // An index outside the list is ignored without an error: with two parameters, 0 and 1 are
    // accepted, and -1 and 2 do nothing.
    if (nIndex < 0 || static_cast<size_t>(nIndex) >= m_ParamList.size())
        return;
    m_ParamList[static_cast<size_t>(nIndex)].Value = szValue;
}

zelkString DocMTransformInterface::TransformerName()
{
    return m_TemplateName;
}

zelkString DocMTransformInterface::GetTemplateName()
{
    return m_TemplateName;
}

// The input is tested before the stylesheet, so when both are absent the message is about the
// input. If the transform itself fails, stReturn keeps its new document and formatter until the
// next ClearDOMDocument.
bool DocMTransformInterface::TransforDOM(zelkDOMDocumentType& stReturn)
{
    try
    {
        ClearDOMDocument(stReturn);
        // A refused source says why, not only that there is none.
        if (m_ParsedSource == nullptr)
        {
            SetLastError(m_strSourceRefused.empty() ? "Cannot Transform Document: Source not provided!"
                                                     : ("Cannot Transform Document: " + m_strSourceRefused).c_str());
            return false;
        }
        if (m_StyleSheet == nullptr)
        {
            SetLastError(m_strStyleSheetRefused.empty()
                             ? "Cannot Transform Document: Stylesheet not provided!"
                             : ("Cannot Transform Document: " + m_strStyleSheetRefused).c_str());
            return false;
        }
        // The result's nodes come from the memory worker when there is one, which must then
        // outlive the document. Otherwise Xerces' global manager is used, which exists only while
        // Xerces is initialized.
        MemoryManager* pManager = m_MemoryManager;
        if (pManager == nullptr)
            pManager = XMLPlatformUtils::fgMemoryManager;
        stReturn.pDOMDocument = zelkAttributeOrder::NewDocument(pManager);
        stReturn.pXMLFormatter = new FormatterToXercesDOM(stReturn.pDOMDocument, nullptr,
                                                          XalanMemMgrs::getDefaultXercesMemMgr());
        for (const XSLTParamDef& param : m_ParamList)
        {
            try
            {
                // Xalan evaluates a parameter's text as an XPath expression. Unquoted, the value
                // abc would select child elements named abc; as a literal it arrives as the
                // string. Every listed parameter is sent, even one SetParameter never touched, and
                // so replaces the stylesheet's own default.
                const zelkString strExpression = XMLDataWrapper::XPathStringLiteral(param.Value);
                m_Transformer->setStylesheetParam(param.Name.c_str(), strExpression.c_str());
            }
            catch (...)
            {
                ThreadCancel::PassOn();
            }
        }
        const int nResult = m_Transformer->transform(
            *m_ParsedSource, m_StyleSheet,
            XSLTResultTarget(*stReturn.pXMLFormatter, XalanMemMgrs::getDefaultXercesMemMgr()));
        if (nResult == 0)
            return GetDocumentWrapper(stReturn);
        zelkString strError;
        strError.Format("Cannot Transform Document: %d, %s", nResult, m_Transformer->getLastError());
        SetLastError(strError.c_str());
        return false;
    }
    catch (...)
    {
        ThreadCancel::PassOn();
        SetLastError("Cannot Transform Document");
        return false;
    }
}

// TransforDOM calls this only after a transform that succeeded, when the DOM the view is built
// over is finished.
bool DocMTransformInterface::GetDocumentWrapper(zelkDOMDocumentType& strReturn)
{
    return WrapDOMDocument(strReturn);
}

void DocMTransformInterface::ClearDOMDocument(zelkDOMDocumentType& strReturn)
{
    // The view goes before the DOM document because it refers to that document's nodes. Each
    // pointer is tested and then set to null, so a record that is empty, partly filled or already
    // cleared can be passed again.
    try
    {
        if (strReturn.pDocumentWrapper != nullptr)
        {
            // Letting go of the view drops its nodes: nothing builds it any more.
            DropView(strReturn);
            strReturn.pXalanDocument = nullptr;
        }
        if (strReturn.pDOMDocument != nullptr)
        {
            strReturn.pDOMDocument->release();
            strReturn.pDOMDocument = nullptr;
        }
        if (strReturn.pXMLFormatter != nullptr)
        {
            strReturn.pXMLFormatter->resetDocument();
            delete strReturn.pXMLFormatter;
            strReturn.pXMLFormatter = nullptr;
        }
    }
    catch (...)
    {
        ThreadCancel::PassOn();
    }
    // Stands after the catch block, so the base's part is also done when an ordinary exception cut
    // the steps above short.
    DocMInterface::ClearDOMDocument(strReturn);
}

XALAN_CPP_NAMESPACE::DOMSupport* DocMTransformInterface::GetDOMSupport()
{
    // A member of this object: the caller must not delete it or use it after the object is gone.
    return &m_DOMSupport;
}
