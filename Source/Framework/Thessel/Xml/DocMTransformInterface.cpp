#include "DocMTransformInterface.h"

#include <cstdio>
#include <sstream>
#include <string>

#include <xalanc/PlatformSupport/XalanMemoryManagerDefault.hpp>
#include <xalanc/XSLT/XSLTInputSource.hpp>
#include <xalanc/XSLT/XSLTResultTarget.hpp>
#include <xercesc/dom/DOMImplementation.hpp>
#include <xercesc/framework/LocalFileInputSource.hpp>
#include <xercesc/framework/MemBufInputSource.hpp>
#include <xercesc/util/PlatformUtils.hpp>

#include "MemoryTracker.h"
#include "SupportFunc.h"
#include "XMLDataWrapper.h"
#include "XMLParserGuard.h"

XERCES_CPP_NAMESPACE_USE
using namespace XALAN_CPP_NAMESPACE;

namespace
{

const char kNoTransformerStylesheet[] = "Cannot Preload Stylesheet: Transformer not loaded";
const char kNoTransformerInput[] = "Cannot Preload Parsed Input Source: Transformer not loaded";
const char kLoaderException[] = "Cannot Preload Parsed Input Source";

// The XSLT engine's parsers cannot be guarded from inside: its sources are checked for a
// document type declaration before they reach it. True when the source may be used.
bool CheckFileProlog(const zelkString& strPath, zelkString& strError)
{
    const zelkStringToWideChar path(strPath);
    return zelkCheckXMLProlog(LocalFileInputSource(path.GetReadOnlyBuffer()), strError);
}

bool CheckTextProlog(const std::string& strText, zelkString& strError)
{
    return zelkCheckXMLProlog(MemBufInputSource(reinterpret_cast<const XMLByte*>(strText.data()), strText.size(),
                                                "XML_DATA", false),
                              strError);
}

void PrintFramed(const zelkString& strText)
{
    std::printf("************* %s **************** \n", strText.c_str());
    std::fflush(stdout);
}

// An in-memory copy of szText whose length counts the terminating zero byte.
std::string StreamCopy(const char* szText)
{
    std::string strCopy(szText != nullptr ? szText : "");
    strCopy.push_back('\0');
    return strCopy;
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
        m_Transformer = nullptr;
        m_Transformer = new XalanTransformer(XalanMemMgrs::getDefaultXercesMemMgr());
    }
    catch (...)
    {
    }
}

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
    return true;
}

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

        const zelkString strPath = SupportFunc::GetPlatformPath(strStyleSheet.c_str());
        const XalanCompiledStylesheet* pCompiled = nullptr;
        zelkString strRefused;
        const int nResult = CheckFileProlog(strPath, strRefused)
                                ? m_Transformer->compileStylesheet(
                                      XSLTInputSource(strPath.c_str(), XalanMemMgrs::getDefaultXercesMemMgr()),
                                      pCompiled)
                                : -1;
        if (nResult != 0 || pCompiled == nullptr)
        {
            zelkString strError;
            strError.Format("Cannot load StyleSheet: %s %d, %s, 0x%08x", strStyleSheet.c_str(), nResult,
                            strRefused.empty() ? m_Transformer->getLastError() : strRefused.c_str(),
                            static_cast<unsigned int>(reinterpret_cast<uintptr_t>(pCompiled)));
            PrintFramed(strError);
            SetLastError(strError.c_str());
            if (pCompiled != nullptr)
                m_Transformer->destroyStylesheet(pCompiled);
            return;
        }
        m_StyleSheet = pCompiled;
    }
    catch (...)
    {
        SetLastError(kLoaderException);
    }
}

void DocMTransformInterface::SetStyleSheet(const char* stStyleSheet)
{
    try
    {
        if (!DropStyleSheet())
            return;

        const std::string strText = StreamCopy(stStyleSheet);
        zelkString strRefused;
        if (!CheckTextProlog(strText, strRefused))
        {
            SetLastError(("Cannot load StyleSheet: " + strRefused).c_str());
            return;
        }
        std::istringstream stream(strText);
        const XalanCompiledStylesheet* pCompiled = nullptr;
        const int nResult = m_Transformer->compileStylesheet(
            XSLTInputSource(stream, XalanMemMgrs::getDefaultXercesMemMgr()), pCompiled);
        if (nResult != 0)
        {
            zelkString strError;
            strError.Format("Cannot load StyleSheet: %s", m_Transformer->getLastError());
            SetLastError(strError.c_str());
            if (pCompiled != nullptr)
                m_Transformer->destroyStylesheet(pCompiled);
            return;
        }
        m_StyleSheet = pCompiled;
    }
    catch (...)
    {
        SetLastError(kLoaderException);
    }
}

void DocMTransformInterface::LoadInputSource(const char* szInputSource)
{
    const zelkString strInputSource(szInputSource);
    if (strInputSource.empty())
        return;
    try
    {
        if (!DropParsedSource())
            return;

        const zelkString strPath = SupportFunc::GetPlatformPath(strInputSource.c_str());
        const XalanParsedSource* pParsed = nullptr;
        zelkString strRefused;
        const int nResult =
            CheckFileProlog(strPath, strRefused)
                ? m_Transformer->parseSource(XSLTInputSource(strPath.c_str(), XalanMemMgrs::getDefaultXercesMemMgr()),
                                             pParsed, false)
                : -1;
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
        if (pParsed != nullptr)
            m_Transformer->destroyParsedSource(pParsed);
    }
    catch (...)
    {
        SetLastError(kLoaderException);
    }
}

void DocMTransformInterface::SetInputSource(const char* stInputSource)
{
    try
    {
        if (!DropParsedSource())
            return;

        const std::string strText = StreamCopy(stInputSource);
        zelkString strRefused;
        if (!CheckTextProlog(strText, strRefused))
        {
            SetLastError((zelkString(kLoaderException) + ": " + strRefused).c_str());
            return;
        }
        std::istringstream stream(strText);
        const XalanParsedSource* pParsed = nullptr;
        // The text may come from outside: its external entities and DTD resolve to nothing.
        // Template files and stylesheets keep the transformer's default resolution.
        m_Transformer->setEntityResolver(&zelkLocalOnlyEntityResolver::GetInstance());
        int nResult = -1;
        try
        {
            nResult = m_Transformer->parseSource(XSLTInputSource(stream, XalanMemMgrs::getDefaultXercesMemMgr()),
                                                 pParsed, false);
        }
        catch (...)
        {
            m_Transformer->setEntityResolver(nullptr);
            throw;
        }
        m_Transformer->setEntityResolver(nullptr);
        if (nResult != 0)
        {
            SetLastError(kLoaderException);
            if (pParsed != nullptr)
                m_Transformer->destroyParsedSource(pParsed);
            return;
        }
        m_ParsedSource = pParsed;
    }
    catch (...)
    {
        SetLastError(kLoaderException);
    }
}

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
        }
    }
}

void DocMTransformInterface::SetParameter(int nIndex, const char* szValue)
{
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

bool DocMTransformInterface::TransforDOM(zelkDOMDocumentType& stReturn)
{
    try
    {
        ClearDOMDocument(stReturn);
        if (m_ParsedSource == nullptr)
        {
            SetLastError("Cannot Transform Document: Source not provided!");
            return false;
        }
        if (m_StyleSheet == nullptr)
        {
            SetLastError("Cannot Transform Document: Stylesheet not provided!");
            return false;
        }
        MemoryManager* pManager = m_MemoryManager;
        if (pManager == nullptr)
            pManager = XMLPlatformUtils::fgMemoryManager;
        stReturn.pDOMDocument = DOMImplementation::getImplementation()->createDocument(pManager);
        stReturn.pXMLFormatter = new FormatterToXercesDOM(stReturn.pDOMDocument, nullptr,
                                                          XalanMemMgrs::getDefaultXercesMemMgr());
        for (const XSLTParamDef& param : m_ParamList)
        {
            try
            {
                const zelkString strExpression = XMLDataWrapper::XPathStringLiteral(param.Value);
                m_Transformer->setStylesheetParam(param.Name.c_str(), strExpression.c_str());
            }
            catch (...)
            {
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
        SetLastError("Cannot Transform Document");
        return false;
    }
}

bool DocMTransformInterface::GetDocumentWrapper(zelkDOMDocumentType& strReturn)
{
    return WrapDOMDocument(strReturn);
}

void DocMTransformInterface::ClearDOMDocument(zelkDOMDocumentType& strReturn)
{
    try
    {
        if (strReturn.pDocumentWrapper != nullptr)
        {
            strReturn.pDocumentWrapper->destroyWrapper();
            delete strReturn.pDocumentWrapper;
            strReturn.pDocumentWrapper = nullptr;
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
    }
    DocMInterface::ClearDOMDocument(strReturn);
}

XALAN_CPP_NAMESPACE::DOMSupport* DocMTransformInterface::GetDOMSupport()
{
    return &m_DOMSupport;
}
