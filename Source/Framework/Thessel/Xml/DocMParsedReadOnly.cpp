#include "DocMParsedReadOnly.h"

#include <algorithm>
#include <cstdint>
#include <filesystem>
#include <memory>
#include <system_error>

#include <xalanc/PlatformSupport/XalanMemoryManagerDefault.hpp>
#include <xercesc/framework/LocalFileInputSource.hpp>
#include <xercesc/framework/MemBufInputSource.hpp>
#include <xercesc/sax/SAXParseException.hpp>
#include <xalanc/XalanSourceTree/XalanSourceTreeDocument.hpp>

#include "CancelPause.h"
#include "MemoryTracker.h"
#include "SupportFunc.h"
#include "ThreadCancel.h"
#include "XMLParserGuard.h"

XERCES_CPP_NAMESPACE_USE
using namespace XALAN_CPP_NAMESPACE;

namespace
{

// The system id of an in-memory document, already in Xerces' characters: a narrow id would
// be transcoded for every parse.
const XMLCh kReadOnlyStreamSystemId[] = u"XML_DATA";

// A source tree pools its attribute values (and, by default, all its text) in a hash table
// whose number of buckets is fixed when the tree is made, 997 by default, so a load grew
// with the square of a document's distinct values (26 s at 50 MB against 0.7 s at 8 MB).
// The tree is made here with buckets in proportion to the document's size, and only white
// space among its texts is pooled: other texts are kept as they are read.
const XalanSize_t kBytesPerValueBucket = 256;

XalanSourceTreeDocument* NewSourceTree(size_t nBytes)
{
    const size_t nBuckets = std::max<size_t>(XalanSourceTreeDocument::eDefaultValuesStringPoolBucketCount,
                                             (nBytes / kBytesPerValueBucket) | 1);
    return XalanSourceTreeDocument::create(
        XalanMemMgrs::getDefaultXercesMemMgr(), false, XalanSourceTreeDocument::eDefaultNamesStringPoolBlockSize,
        XalanSourceTreeDocument::eDefaultNamesStringPoolBucketCount,
        XalanSourceTreeDocument::eDefaultNamesStringPoolBucketSize,
        XalanSourceTreeDocument::eDefaultValuesStringPoolBlockSize,
        static_cast<XalanSourceTreeDocument::bucket_count_type>(nBuckets), 1);
}

void DestroySourceTree(XalanDocument* pDocument)
{
    XalanDestroy(XalanMemMgrs::getDefaultXercesMemMgr(), static_cast<XalanSourceTreeDocument*>(pDocument));
}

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
    // A cancel of the thread waits until the destructor is done: none unwinds out of it.
    CancelPause noCancel;
    try
    {
        if (m_nInstanceId != -1)
        {
            if (MemoryTracker* pTracker = MemoryTracker::GetMemoryTracker())
                pTracker->OnDestroyMiscObject(static_cast<uint32_t>(m_nInstanceId));
        }
        m_DOMSupport.reset();
        m_Liaison->reset();
        DestroySourceTree(m_pTree);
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
        // Only the tree this support made is destroyed here.
        if (stReturn.pXalanMainDoc != nullptr && stReturn.pXalanMainDoc == m_pTree)
        {
            m_pTree = nullptr;
            DestroySourceTree(stReturn.pXalanMainDoc);
        }
    }
    catch (...)
    {
        ThreadCancel::PassOn();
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
        ThreadCancel::PassOn();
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
    std::error_code error;
    const std::uintmax_t nSize = std::filesystem::file_size(strPath.c_str(), error);
    return ParseSource(source, error ? 0 : static_cast<size_t>(nSize), stReturn);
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
    // The bytes outlive the parse: read in place, not copied into the parser's stream.
    source.setCopyBufToStream(false);
    return ParseSource(source, static_cast<size_t>(nDataLen), stReturn);
}

bool DocMParsedReadOnly::ParseSource(const InputSource& source, size_t nBytes, zelkDOMDocumentType& stReturn)
{
    XalanSourceTreeDocument* pDocument = NewSourceTree(nBytes);
    try
    {
        zelkGuardedSourceTreeHandler handler(XalanMemMgrs::getDefaultXercesMemMgr(), pDocument);
        m_Liaison->parseXMLStream(source, handler, XalanDOMString(XalanMemMgrs::getDummyMemMgr()), &handler,
                                  &handler);
    }
    catch (const SAXParseException& e)
    {
        DestroySourceTree(pDocument);
        m_pErrorReporter.fatalError(e);
        SetLastError(m_pErrorReporter.GetLastError().c_str());
        return false;
    }
    catch (...)
    {
        DestroySourceTree(pDocument);
        throw;
    }
    stReturn.pXalanMainDoc = pDocument;
    m_pTree = pDocument;
    return GetDocumentWrapper(stReturn);
}
