#include "DocMParsed.h"

#include <memory>
#include <string_view>

#include <xalanc/PlatformSupport/XalanMemoryManagerDefault.hpp>
#include <xercesc/dom/DOMElement.hpp>
#include <xercesc/framework/MemBufInputSource.hpp>
#include <xercesc/sax/SAXParseException.hpp>

#include "AttributeOrder.h"
#include "EngineText.h"
#include "MemoryTracker.h"
#include "SupportFunc.h"
#include "XMLMarkup.h"

XERCES_CPP_NAMESPACE_USE
using namespace XALAN_CPP_NAMESPACE;

namespace
{

// The system id of an in-memory document, already in Xerces' characters: a narrow id would
// be transcoded for every parse.
const XMLCh kParsedStreamSystemId[] = u"XML_DATA";

// True when the nLen bytes at pData are exactly "<Name></Name>" or "<Name/>" with a plain
// name (XMLMarkup); strName is then Name. Anything else is parsed.
bool IsEmptyElement(const BYTE* pData, int nLen, zelkString& strName)
{
    if (nLen < 4 || pData[0] != '<')
        return false;
    const std::string_view strText(reinterpret_cast<const char*>(pData), static_cast<size_t>(nLen));
    const size_t nEnd = XMLMarkup::PlainNameEnd(strText, 1);
    if (nEnd == 1 || nEnd >= strText.size())
        return false;
    const std::string_view strElementName = strText.substr(1, nEnd - 1);
    const std::string_view strRest = strText.substr(nEnd);
    const bool bSelfClosed = strRest == "/>";
    const bool bClosed = strRest.size() == strElementName.size() + 4 && strRest.substr(0, 3) == "></" &&
                         strRest.substr(3, strElementName.size()) == strElementName && strRest.back() == '>';
    if (!bSelfClosed && !bClosed)
        return false;
    strName.assign(strElementName.data(), strElementName.size());
    return true;
}

} // namespace

DocMParsed::DocMParsed(HANDLE heap)
    : DocMParserInterface(heap),
      m_ParserLiaison(XalanMemMgrs::getDefaultXercesMemMgr()),
      m_DOMSupport(m_ParserLiaison)
{
    ConfigureParser(true, true, false);
}

DocMParsed::DocMParsed(HANDLE heap, bool bDoNamespaces, bool bDoSchema, bool bFullValidation)
    : DocMParserInterface(heap),
      m_ParserLiaison(XalanMemMgrs::getDefaultXercesMemMgr()),
      m_DOMSupport(m_ParserLiaison)
{
    ConfigureParser(bDoNamespaces, bDoSchema, bFullValidation);
}

void DocMParsed::ConfigureParser(bool bDoNamespaces, bool bDoSchema, bool bFullValidation)
{
    m_DOMParser.setValidationScheme(XercesDOMParser::Val_Auto);
    m_DOMParser.setDoNamespaces(bDoNamespaces);
    m_DOMParser.setDoSchema(bDoSchema);
    m_DOMParser.setValidationSchemaFullChecking(bFullValidation);
    m_DOMParser.setCreateEntityReferenceNodes(true);
    m_DOMParser.setErrorHandler(&m_pErrorReporter);
    // Documents come from outside as well: they must not make the parser open files or
    // network addresses, through external entities, DTDs or schema locations.
    m_DOMParser.setLoadExternalDTD(false);
    m_DOMParser.setLoadSchema(false);
    m_DOMParser.setDisableDefaultEntityResolution(true);
    m_DOMParser.setXMLEntityResolver(&zelkLocalOnlyEntityResolver::GetInstance());

    if (MemoryTracker* pTracker = MemoryTracker::GetMemoryTracker())
        m_nInstanceId = static_cast<LONG>(pTracker->OnNewMiscObject("DocMParsed"));
}

DocMParsed::~DocMParsed()
{
    try
    {
        if (m_nInstanceId != -1)
        {
            if (MemoryTracker* pTracker = MemoryTracker::GetMemoryTracker())
                pTracker->OnDestroyMiscObject(static_cast<uint32_t>(m_nInstanceId));
        }
        m_DOMParser.resetDocumentPool();
        if (m_pMadeDocument != nullptr)
            m_pMadeDocument->release();
        m_DOMSupport.reset();
    }
    catch (...)
    {
    }
}

void DocMParsed::ClearDOMDocument(zelkDOMDocumentType& stReturn)
{
    try
    {
        if (stReturn.pDocumentWrapper != nullptr)
        {
            // Deleting the view drops its nodes: nothing builds it any more.
            delete stReturn.pDocumentWrapper;
            stReturn.pDocumentWrapper = nullptr;
            stReturn.pXalanDocument = nullptr;
            stReturn.pDOMDocument = nullptr;
        }
        m_DOMParser.resetDocumentPool();
        if (m_pMadeDocument != nullptr)
        {
            DOMDocument* pMade = m_pMadeDocument;
            m_pMadeDocument = nullptr;
            pMade->release();
        }
    }
    catch (...)
    {
    }
    DocMInterface::ClearDOMDocument(stReturn);
}

XALAN_CPP_NAMESPACE::DOMSupport* DocMParsed::GetDOMSupport()
{
    return &m_DOMSupport;
}

bool DocMParsed::GetDocumentWrapper(zelkDOMDocumentType& stReturn)
{
    return WrapDOMDocument(stReturn);
}

bool DocMParsed::ParseFile(LPCTSTR szSrcFile, zelkDOMDocumentType& stReturn)
{
    const zelkString strSrcFile(szSrcFile);
    if (m_nInstanceId != -1)
    {
        if (MemoryTracker* pTracker = MemoryTracker::GetMemoryTracker())
            pTracker->UpdateMiscObject(static_cast<uint32_t>(m_nInstanceId), strSrcFile);
    }
    ClearDOMDocument(stReturn);
    const zelkString strPath = SupportFunc::GetPlatformPath(strSrcFile.c_str());
    // The parser never empties its error handler: a problem of an earlier parse must not
    // fail this one.
    m_pErrorReporter.resetErrors();
    m_pErrorReporter.SetDocumentIdentifier(strPath.c_str());
    RunParse(nullptr, strPath.c_str());
    return TakeParsedDocument(stReturn);
}

bool DocMParsed::ParseStream(LPBYTE szStream, zelkDOMDocumentType& stReturn, int nLen)
{
    if (!BeginStreamParse(szStream, nLen))
        return false;
    zelkString strEmptyElement;
    if (IsEmptyElement(szStream, nLen, strEmptyElement))
        return MakeEmptyElementDocument(strEmptyElement, stReturn);

    std::unique_ptr<BYTE[]> pWithHeader;
    int nDataLen = nLen;
    const BYTE* pData = StreamWithHeader(szStream, nDataLen, pWithHeader);
    if (pData == nullptr)
        return false;

    ClearDOMDocument(stReturn);
    {
        MemBufInputSource source(pData, static_cast<XMLSize_t>(nDataLen), kParsedStreamSystemId, false);
        RunParse(&source, nullptr);
    }
    pWithHeader.reset();
    return TakeParsedDocument(stReturn);
}

bool DocMParsed::MakeEmptyElementDocument(const zelkString& strName, zelkDOMDocumentType& stReturn)
{
    ClearDOMDocument(stReturn);
    const zelkEngineText name(strName);
    if (name.Get() == nullptr)
    {
        SetLastError("Cannot make the element's name");
        return false;
    }
    DOMDocument* pDocument = zelkAttributeOrder::NewDocument(XMLPlatformUtils::fgMemoryManager);
    try
    {
        // With namespaces on, the parser makes a namespace-aware element in no namespace.
        DOMElement* pRoot = m_DOMParser.getDoNamespaces() ? pDocument->createElementNS(nullptr, name.Get())
                                                          : pDocument->createElement(name.Get());
        pDocument->appendChild(pRoot);
    }
    catch (...)
    {
        pDocument->release();
        throw;
    }
    m_pMadeDocument = pDocument;
    stReturn.pDOMDocument = pDocument;
    return GetDocumentWrapper(stReturn);
}

void DocMParsed::RunParse(const InputSource* pSource, const char* szPath)
{
    try
    {
        if (pSource != nullptr)
            m_DOMParser.parse(*pSource);
        else
            m_DOMParser.parse(szPath);
    }
    catch (const SAXParseException& e)
    {
        m_pErrorReporter.fatalError(e);
    }
}

bool DocMParsed::TakeParsedDocument(zelkDOMDocumentType& stReturn)
{
    // A warning (an encoding declared against the one the bytes show) is traced, not refused,
    // as the read-only support does.
    if (m_pErrorReporter.Refused())
    {
        SetLastError(m_pErrorReporter.GetLastError().c_str());
        return false;
    }
    stReturn.pDOMDocument = m_DOMParser.getDocument();
    return GetDocumentWrapper(stReturn);
}
