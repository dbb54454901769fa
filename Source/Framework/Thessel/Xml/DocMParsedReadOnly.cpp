#include "DocMParsedReadOnly.h"

#include <memory>

#include <xalanc/PlatformSupport/XalanMemoryManagerDefault.hpp>
#include <xercesc/framework/LocalFileInputSource.hpp>
#include <xercesc/framework/MemBufInputSource.hpp>
#include <xercesc/sax/SAXParseException.hpp>
#include <xalanc/XalanSourceTree/XalanSourceTreeDocument.hpp>

#include "MemoryTracker.h"
#include "SupportFunc.h"
#include "XMLParserGuard.h"

XERCES_CPP_NAMESPACE_USE
using namespace XALAN_CPP_NAMESPACE;

namespace
{

// The system id of an in-memory document, already in Xerces' characters: a narrow id would
// be transcoded for every parse.
const XMLCh kReadOnlyStreamSystemId[] = u"XML_DATA";

} // namespace

DocMParsedReadOnly::DocMParsedReadOnly(HANDLE heap)
    : DocMParserInterface(heap),
      m_Liaison(new XalanSourceTreeParserLiaison(XalanMemMgrs::getDefaultXercesMemMgr())),
      m_DOMSupport(*m_Liaison)
{
    // Documents come from outside as well: external entities and DTDs resolve to nothing.
    m_Liaison->setEntityResolver(&zelkLocalOnlyEntityResolver::GetInstance());
    if (MemoryTracker* pTracker = MemoryTracker::GetMemoryTracker())
        m_nInstanceId = static_cast<LONG>(pTracker->OnNewMiscObject("DocMParsedReadOnly"));
}

DocMParsedReadOnly::~DocMParsedReadOnly()
{
    try
    {
        if (m_nInstanceId != -1)
        {
            if (MemoryTracker* pTracker = MemoryTracker::GetMemoryTracker())
                pTracker->OnDestroyMiscObject(static_cast<uint32_t>(m_nInstanceId));
        }
        m_DOMSupport.reset();
        m_Liaison->reset();
    }
    catch (...)
    {
    }
    delete m_Liaison;
}

void DocMParsedReadOnly::ClearDOMDocument(zelkDOMDocumentType& stReturn)
{
    stReturn.pXalanDocument = nullptr;
    try
    {
        if (stReturn.pXalanMainDoc != nullptr)
            m_Liaison->destroyDocument(stReturn.pXalanMainDoc);
    }
    catch (...)
    {
    }
    stReturn.pXalanMainDoc = nullptr;
    DocMInterface::ClearDOMDocument(stReturn);
}

XALAN_CPP_NAMESPACE::DOMSupport* DocMParsedReadOnly::GetDOMSupport()
{
    return &m_DOMSupport;
}

bool DocMParsedReadOnly::GetDocumentWrapper(zelkDOMDocumentType& stReturn)
{
    if (stReturn.pXalanMainDoc == nullptr)
        return false;
    try
    {
        stReturn.pPrefixResolver = new XalanDocumentPrefixResolver(
            stReturn.pXalanMainDoc, XalanDOMString(XalanMemMgrs::getDummyMemMgr()),
            XalanMemMgrs::getDefaultXercesMemMgr());
        stReturn.pXalanDocument = stReturn.pXalanMainDoc->getDocumentElement();
        return true;
    }
    catch (...)
    {
        return false;
    }
}

bool DocMParsedReadOnly::ParseFile(LPCTSTR szSrcFile, zelkDOMDocumentType& stReturn)
{
    const zelkString strSrcFile(szSrcFile);
    ClearDOMDocument(stReturn);
    if (m_nInstanceId != -1)
    {
        if (MemoryTracker* pTracker = MemoryTracker::GetMemoryTracker())
            pTracker->UpdateMiscObject(static_cast<uint32_t>(m_nInstanceId), strSrcFile);
    }
    const zelkString strPath = SupportFunc::GetPlatformPath(strSrcFile.c_str());
    // The parser never empties its error handler: a problem of an earlier parse must not
    // fail this one.
    m_pErrorReporter.resetErrors();
    m_pErrorReporter.SetDocumentIdentifier(strPath.c_str());
    zelkStringToWideChar path(strPath);
    LocalFileInputSource source(path.GetReadOnlyBuffer());
    return ParseSource(source, stReturn);
}

bool DocMParsedReadOnly::ParseStream(LPBYTE szStream, zelkDOMDocumentType& stReturn, int nLen)
{
    if (!BeginStreamParse(szStream, nLen))
        return false;
    ClearDOMDocument(stReturn);

    std::unique_ptr<BYTE[]> pWithHeader;
    int nDataLen = nLen;
    const BYTE* pData = StreamWithHeader(szStream, nDataLen, pWithHeader);
    if (pData == nullptr)
        return false;
    MemBufInputSource source(pData, static_cast<XMLSize_t>(nDataLen), kReadOnlyStreamSystemId, false);
    return ParseSource(source, stReturn);
}

bool DocMParsedReadOnly::ParseSource(const InputSource& source, zelkDOMDocumentType& stReturn)
{
    XalanSourceTreeDocument* pDocument = m_Liaison->createXalanSourceTreeDocument();
    try
    {
        zelkGuardedSourceTreeHandler handler(XalanMemMgrs::getDefaultXercesMemMgr(), pDocument);
        m_Liaison->parseXMLStream(source, handler, XalanDOMString(XalanMemMgrs::getDummyMemMgr()), &handler,
                                  &handler);
    }
    catch (const SAXParseException& e)
    {
        m_Liaison->destroyDocument(pDocument);
        m_pErrorReporter.fatalError(e);
        SetLastError(m_pErrorReporter.GetLastError().c_str());
        return false;
    }
    catch (...)
    {
        m_Liaison->destroyDocument(pDocument);
        throw;
    }
    stReturn.pXalanMainDoc = pDocument;
    return GetDocumentWrapper(stReturn);
}
