#include "DocMParsed.h"

#include <memory>
#include <mutex>
#include <string_view>
#include <vector>

#include <xalanc/PlatformSupport/XalanMemoryManagerDefault.hpp>
#include <xercesc/dom/DOMElement.hpp>
#include <xercesc/framework/MemBufInputSource.hpp>
#include <xercesc/sax/SAXParseException.hpp>

#include "AttributeOrder.h"
#include "CancelPause.h"
#include "EngineText.h"
#include "MemoryTracker.h"
#include "SupportFunc.h"
#include "ThreadCancel.h"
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

// The free parsers of each setting (namespaces, schema, full checking: eight in all). A
// parser is lent for one parse at a time; at most kKeptFree of a setting wait for the next.
class ParserPool
{
public:
    static const size_t kKeptFree = 8;

    static ParserPool& Instance()
    {
        // Never destroyed: the parsers must go before Xerces stops (ReleasePooledParsers),
        // not at the process's end after it.
        static ParserPool* s_pPool = new ParserPool();
        return *s_pPool;
    }

    std::unique_ptr<zelkGuardedDOMParser> Lend(bool bDoNamespaces, bool bDoSchema, bool bFullValidation)
    {
        std::vector<std::unique_ptr<zelkGuardedDOMParser>>& vFree = m_free[Key(bDoNamespaces, bDoSchema, bFullValidation)];
        {
            std::lock_guard<std::mutex> lock(m_lock);
            if (!vFree.empty())
            {
                std::unique_ptr<zelkGuardedDOMParser> pParser = std::move(vFree.back());
                vFree.pop_back();
                return pParser;
            }
        }
        std::unique_ptr<zelkGuardedDOMParser> pParser(new zelkGuardedDOMParser());
        pParser->setValidationScheme(XercesDOMParser::Val_Auto);
        pParser->setDoNamespaces(bDoNamespaces);
        pParser->setDoSchema(bDoSchema);
        pParser->setValidationSchemaFullChecking(bFullValidation);
        pParser->setCreateEntityReferenceNodes(true);
        // Documents come from outside as well: they must not make the parser open files or
        // network addresses, through external entities, DTDs or schema locations.
        pParser->setLoadExternalDTD(false);
        pParser->setLoadSchema(false);
        pParser->setDisableDefaultEntityResolution(true);
        pParser->setXMLEntityResolver(&zelkLocalOnlyEntityResolver::GetInstance());
        return pParser;
    }

    // The parser holds no document and reports to no one once back.
    void GiveBack(std::unique_ptr<zelkGuardedDOMParser> pParser)
    {
        pParser->setErrorHandler(nullptr);
        std::vector<std::unique_ptr<zelkGuardedDOMParser>>& vFree = m_free[Key(
            pParser->getDoNamespaces(), pParser->getDoSchema(), pParser->getValidationSchemaFullChecking())];
        std::lock_guard<std::mutex> lock(m_lock);
        if (vFree.size() < kKeptFree)
            vFree.push_back(std::move(pParser));
    }

    void Clear()
    {
        std::vector<std::unique_ptr<zelkGuardedDOMParser>> vGoing;
        {
            std::lock_guard<std::mutex> lock(m_lock);
            for (std::vector<std::unique_ptr<zelkGuardedDOMParser>>& vFree : m_free)
            {
                for (std::unique_ptr<zelkGuardedDOMParser>& pParser : vFree)
                    vGoing.push_back(std::move(pParser));
                vFree.clear();
            }
        }
    }

private:
    static size_t Key(bool bDoNamespaces, bool bDoSchema, bool bFullValidation)
    {
        return (bDoNamespaces ? 1u : 0u) | (bDoSchema ? 2u : 0u) | (bFullValidation ? 4u : 0u);
    }

    std::mutex m_lock;
    std::vector<std::unique_ptr<zelkGuardedDOMParser>> m_free[8];
};

// A parser lent for one parse, reporting to the support's reporter; given back, with no
// document left in it, when this goes.
class LentParser
{
public:
    LentParser(bool bDoNamespaces, bool bDoSchema, bool bFullValidation, ErrorHandler* pReporter)
        : m_pParser(ParserPool::Instance().Lend(bDoNamespaces, bDoSchema, bFullValidation))
    {
        m_pParser->setErrorHandler(pReporter);
    }
    ~LentParser()
    {
        // A cancel of the thread waits until the destructor is done: none unwinds out of it.
        CancelPause noCancel;
        try
        {
            // A document the parse left (a refused one) goes with the parser's pool.
            m_pParser->resetDocumentPool();
            ParserPool::Instance().GiveBack(std::move(m_pParser));
        }
        catch (...)
        {
        }
    }
    LentParser(const LentParser&) = delete;
    LentParser& operator=(const LentParser&) = delete;

    zelkGuardedDOMParser& operator*() const { return *m_pParser; }
    zelkGuardedDOMParser* operator->() const { return m_pParser.get(); }

private:
    std::unique_ptr<zelkGuardedDOMParser> m_pParser;
};

} // namespace

void DocMParsed::ReleasePooledParsers()
{
    ParserPool::Instance().Clear();
}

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
    m_settings = {bDoNamespaces, bDoSchema, bFullValidation};
    if (MemoryTracker* pTracker = MemoryTracker::GetMemoryTracker())
        m_nInstanceId = static_cast<LONG>(pTracker->OnNewMiscObject("DocMParsed"));
}

DocMParsed::~DocMParsed()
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
        if (m_pDocument != nullptr)
            m_pDocument->release();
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
            // Letting go of the view drops its nodes: nothing builds it any more.
            DropView(stReturn);
            stReturn.pXalanDocument = nullptr;
            stReturn.pDOMDocument = nullptr;
        }
        if (m_pDocument != nullptr)
        {
            DOMDocument* pHeld = m_pDocument;
            m_pDocument = nullptr;
            pHeld->release();
        }
    }
    catch (...)
    {
        ThreadCancel::PassOn();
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
    return ParseAndTake(nullptr, strPath.c_str(), stReturn);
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
    MemBufInputSource source(pData, static_cast<XMLSize_t>(nDataLen), kParsedStreamSystemId, false);
    // The bytes outlive the parse: read in place, not copied into the parser's stream.
    source.setCopyBufToStream(false);
    return ParseAndTake(&source, nullptr, stReturn);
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
        DOMElement* pRoot = m_settings.bDoNamespaces ? pDocument->createElementNS(nullptr, name.Get())
                                                     : pDocument->createElement(name.Get());
        pDocument->appendChild(pRoot);
    }
    catch (...)
    {
        pDocument->release();
        throw;
    }
    m_pDocument = pDocument;
    stReturn.pDOMDocument = pDocument;
    return GetDocumentWrapper(stReturn);
}

bool DocMParsed::ParseAndTake(const InputSource* pSource, const char* szPath, zelkDOMDocumentType& stReturn)
{
    {
        const LentParser parser(m_settings.bDoNamespaces, m_settings.bDoSchema, m_settings.bFullValidation,
                                &m_pErrorReporter);
        try
        {
            if (pSource != nullptr)
                parser->parse(*pSource);
            else
                parser->parse(szPath);
        }
        catch (const SAXParseException& e)
        {
            m_pErrorReporter.fatalError(e);
        }
        // A warning (an encoding declared against the one the bytes show) is traced, not
        // refused, as the read-only support does.
        if (m_pErrorReporter.Refused())
        {
            SetLastError(m_pErrorReporter.GetLastError().c_str());
            return false;
        }
        m_pDocument = parser->adoptDocument();
    }
    stReturn.pDOMDocument = m_pDocument;
    return GetDocumentWrapper(stReturn);
}
