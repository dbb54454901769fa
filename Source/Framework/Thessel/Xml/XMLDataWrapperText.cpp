// A wrapper that keeps its text: the document is built the first time an operation needs
// it, and what the text alone can answer (does it load, the text of a written one) is
// answered without a document, by a SAX reader that is reused from text to text.
#include "XMLDataWrapper.h"

#include <memory>
#include <sys/stat.h>
#include <mutex>
#include <utility>
#include <vector>

#include <xercesc/framework/LocalFileInputSource.hpp>
#include <xercesc/framework/MemBufInputSource.hpp>
#include <xercesc/util/BinInputStream.hpp>
#include <xercesc/parsers/SAX2XMLReaderImpl.hpp>
#include <xercesc/sax/SAXParseException.hpp>
#include <xercesc/sax2/DefaultHandler.hpp>
#include <xercesc/util/XMLUni.hpp>

#include "DocMParserInterface.h"
#include "EventsAhead.h"
#include "ThreadCancel.h"
#include "XMLHelper.h"
#include "XMLMarkup.h"
#include "XMLParserGuard.h"

using xercesc::Attributes;
using xercesc::DefaultHandler;
using xercesc::Locator;
using xercesc::SAX2XMLReaderImpl;
using xercesc::SAXParseException;
using xercesc::XMLUni;

namespace
{

// The system id of a kept text, as the parsed support names in-memory data.
const XMLCh kTextSystemId[] = u"XML_DATA";

// Readers kept for reuse; more than this many idle ones are deleted.
const size_t kMaxIdleReaders = 16;

// The readers kept for reuse. Made on first use and never destroyed: the engine may be ended
// from a static destructor that runs after the statics made later have ended, and the readers
// must still be freed then, before the engine they belong to (TerminateXMLEngine).
struct ReaderPool
{
    std::mutex lock;
    std::vector<SAX2XMLReaderImpl*> idle;
};

ReaderPool& Readers()
{
    static ReaderPool* const s_pPool = new ReaderPool();
    return *s_pPool;
}

// A reader set up as the parsed support's DOM parser is: the same scanner with the same
// settings meets the same problems in the same text.
std::unique_ptr<SAX2XMLReaderImpl> TakeReader()
{
    {
        ReaderPool& pool = Readers();
        std::lock_guard<std::mutex> guard(pool.lock);
        std::vector<SAX2XMLReaderImpl*>& readers = pool.idle;
        if (!readers.empty())
        {
            std::unique_ptr<SAX2XMLReaderImpl> pReader(readers.back());
            readers.pop_back();
            return pReader;
        }
    }
    std::unique_ptr<SAX2XMLReaderImpl> pReader(new SAX2XMLReaderImpl());
    pReader->setFeature(XMLUni::fgSAX2CoreNameSpaces, true);
    pReader->setFeature(XMLUni::fgSAX2CoreNameSpacePrefixes, false);
    pReader->setFeature(XMLUni::fgSAX2CoreValidation, true);
    pReader->setFeature(XMLUni::fgXercesDynamic, true);
    pReader->setFeature(XMLUni::fgXercesSchema, true);
    pReader->setFeature(XMLUni::fgXercesSchemaFullChecking, false);
    pReader->setFeature(XMLUni::fgXercesLoadExternalDTD, false);
    pReader->setFeature(XMLUni::fgXercesLoadSchema, false);
    pReader->setFeature(XMLUni::fgXercesDisableDefaultEntityResolution, true);
    pReader->setXMLEntityResolver(&zelkLocalOnlyEntityResolver::GetInstance());
    return pReader;
}

void GiveBackReader(std::unique_ptr<SAX2XMLReaderImpl> pReader)
{
    pReader->setContentHandler(nullptr);
    pReader->setLexicalHandler(nullptr);
    pReader->setErrorHandler(nullptr);
    ReaderPool& pool = Readers();
    std::lock_guard<std::mutex> guard(pool.lock);
    std::vector<SAX2XMLReaderImpl*>& readers = pool.idle;
    if (readers.size() < kMaxIdleReaders)
        readers.push_back(pReader.release());
}

// Passes the events on to the caller's handler, with the limits of every parser of the
// system; any problem the reader reports is thrown, ending the read.
class GuardedEvents : public DefaultHandler
{
public:
    explicit GuardedEvents(DefaultHandler& target) : m_target(target) {}

    void setDocumentLocator(const Locator* const locator) override
    {
        m_pLocator = locator;
        m_target.setDocumentLocator(locator);
    }
    void startDocument() override { m_target.startDocument(); }
    void endDocument() override { m_target.endDocument(); }
    void startElement(const XMLCh* const uri, const XMLCh* const localname, const XMLCh* const qname,
                      const Attributes& attrs) override
    {
        m_Guard.EnterElement(m_pLocator, attrs.getLength());
        m_target.startElement(uri, localname, qname, attrs);
    }
    void endElement(const XMLCh* const uri, const XMLCh* const localname, const XMLCh* const qname) override
    {
        m_Guard.LeaveElement();
        m_target.endElement(uri, localname, qname);
    }
    void characters(const XMLCh* const chars, const XMLSize_t length) override { m_target.characters(chars, length); }
    void ignorableWhitespace(const XMLCh* const chars, const XMLSize_t length) override
    {
        m_target.ignorableWhitespace(chars, length);
    }
    void processingInstruction(const XMLCh* const target, const XMLCh* const data) override
    {
        m_target.processingInstruction(target, data);
    }
    void startPrefixMapping(const XMLCh* const prefix, const XMLCh* const uri) override
    {
        m_target.startPrefixMapping(prefix, uri);
    }
    void endPrefixMapping(const XMLCh* const prefix) override { m_target.endPrefixMapping(prefix); }
    void skippedEntity(const XMLCh* const name) override { m_target.skippedEntity(name); }
    void comment(const XMLCh* const chars, const XMLSize_t length) override { m_target.comment(chars, length); }
    void startCDATA() override { m_target.startCDATA(); }
    void endCDATA() override { m_target.endCDATA(); }
    void startEntity(const XMLCh* const name) override { m_target.startEntity(name); }
    void endEntity(const XMLCh* const name) override { m_target.endEntity(name); }
    void startDTD(const XMLCh* const, const XMLCh* const, const XMLCh* const) override
    {
        zelkParseGuard::RefuseDocType(m_pLocator);
    }
    // A warning is no refusal, as for the document parser.
    void warning(const SAXParseException&) override {}
    void error(const SAXParseException& e) override { throw e; }
    void fatalError(const SAXParseException& e) override { throw e; }

private:
    DefaultHandler& m_target;
    const Locator* m_pLocator = nullptr;
    zelkParseGuard m_Guard;
};

// Reads strBytes, the bytes a parser of the parsed support would read, into handler.
// Whether the bytes may hold a document type declaration. One stands only in the prolog,
// before the root element, among the declaration, comments, instructions and white space: the
// search ends at the first other markup (out of place, a declaration after it does not parse),
// so a large document is not searched whole. A comment or instruction left open searches the
// rest.
bool MayDeclareDocumentType(const std::string& strBytes)
{
    static const char kDocType[] = "<!DOCTYPE";
    size_t nAt = 0;
    while ((nAt = strBytes.find('<', nAt)) != std::string::npos)
    {
        const bool bComment = strBytes.compare(nAt, 4, "<!--") == 0;
        if (!bComment && strBytes.compare(nAt, 2, "<?") != 0)
            return strBytes.compare(nAt, sizeof(kDocType) - 1, kDocType) == 0;
        // The end after the opening whole: "<!-->" opens a comment, "<?>" an instruction.
        const size_t nEnd = bComment ? strBytes.find("-->", nAt + 4) : strBytes.find("?>", nAt + 2);
        if (nEnd == std::string::npos)
            return strBytes.find(kDocType, nAt) != std::string::npos;
        nAt = nEnd + (bComment ? 3 : 2);
    }
    return false;
}

XMLDataWrapper::TextRead ReadBytes(const std::string& strBytes, DefaultHandler& handler);

// ReadBytes with the parse on a thread of its own, ahead of handler (see EventsAhead); false,
// nothing read, when no thread could be had.
bool ReadBytesAhead(const std::string& strBytes, DefaultHandler& handler, XMLDataWrapper::TextRead& result)
{
    typedef XMLDataWrapper::TextRead TextRead;
    result = TextRead::Refused;
    try
    {
        TextRead parsed = TextRead::Refused;
        if (!EventsAhead::Read([&](DefaultHandler& recorder) { parsed = ReadBytes(strBytes, recorder); }, handler))
            return false;
        result = parsed;
    }
    catch (const XMLDataWrapper::ReadStopped&)
    {
        result = TextRead::Stopped;
    }
    catch (...)
    {
        ThreadCancel::PassOn();
        result = TextRead::Refused;
    }
    return true;
}

XMLDataWrapper::TextRead ReadBytes(const std::string& strBytes, DefaultHandler& handler, size_t nAheadFrom)
{
    XMLDataWrapper::TextRead result;
    if (strBytes.size() >= nAheadFrom && EventsAhead::Worthwhile() && ReadBytesAhead(strBytes, handler, result))
        return result;
    return ReadBytes(strBytes, handler);
}

XMLDataWrapper::TextRead ReadBytes(const std::string& strBytes, DefaultHandler& handler)
{
    typedef XMLDataWrapper::TextRead TextRead;
    // The reader does not report every document type declaration as the document parser
    // does, and the parser refuses each: any text that may hold one is left to the parser.
    if (MayDeclareDocumentType(strBytes))
        return TextRead::Refused;
    std::unique_ptr<SAX2XMLReaderImpl> pReader = TakeReader();
    GuardedEvents events(handler);
    pReader->setContentHandler(&events);
    pReader->setLexicalHandler(&events);
    pReader->setErrorHandler(&events);
    TextRead result = TextRead::Read;
    try
    {
        xercesc::MemBufInputSource source(reinterpret_cast<const XMLByte*>(strBytes.data()), strBytes.size(),
                                          kTextSystemId, false);
        // The bytes outlive the parse: read in place, not copied into the parser's stream (a
        // large table's copy was fresh heap a read faulted in page by page).
        source.setCopyBufToStream(false);
        pReader->parse(source);
    }
    catch (const XMLDataWrapper::ReadStopped&)
    {
        result = TextRead::Stopped;
    }
    catch (...)
    {
        ThreadCancel::PassOn();
        result = TextRead::Refused;
    }
    // A read that ended early is not trusted to have left the reader reusable.
    if (result == TextRead::Read)
        GiveBackReader(std::move(pReader));
    return result;
}

// Reads strText, the bytes the parsed support would parse for it, into handler.
XMLDataWrapper::TextRead ReadText(const std::string& strText, DefaultHandler& handler, size_t nAheadFrom)
{
    // Read in place, as the stream parse reads such text: a large table is not copied.
    if (DocMParserInterface::BeginsWithRootElement(reinterpret_cast<const BYTE*>(strText.data()),
                                                   static_cast<int>(strText.size())))
        return ReadBytes(strText, handler, nAheadFrom);
    std::string strBytes;
    if (!DocMParserInterface::BytesToParse(reinterpret_cast<const BYTE*>(strText.data()),
                                           static_cast<int>(strText.size()), strBytes))
        return XMLDataWrapper::TextRead::Refused;
    return ReadBytes(strBytes, handler, nAheadFrom);
}

// The bytes of the local file at strPath as the parser's file source reads them; false
// when it cannot be opened or read. Only a regular file is read whole here: a device such
// as /dev/zero never ends and a FIFO may never open, so anything else is left to the
// document's own load and what it says of it.
bool ReadFileBytes(const zelkString& strPath, std::string& strBytes)
{
    struct stat info;
    if (::stat(strPath.c_str(), &info) != 0 || !S_ISREG(info.st_mode))
        return false;
    try
    {
        const zelkStringToWideChar path(strPath);
        std::unique_ptr<xercesc::BinInputStream> pStream(
            xercesc::LocalFileInputSource(path.GetReadOnlyBuffer()).makeStream());
        if (!pStream)
            return false;
        XMLByte buffer[16384];
        for (XMLSize_t nRead; (nRead = pStream->readBytes(buffer, sizeof(buffer))) != 0;)
            strBytes.append(reinterpret_cast<const char*>(buffer), nRead);
        return true;
    }
    catch (...)
    {
        ThreadCancel::PassOn();
        return false;
    }
}

// Whether bytes read as ASCII does: markup or white space first (after a UTF-8 byte-order
// mark) and no NUL, which UTF-16 and UCS-4 text has and an ASCII-based encoding never
// carries. In every encoding such a document may declare, "<!DOCTYPE" is written in ASCII.
bool ReadsAsAscii(const std::string& strBytes)
{
    const size_t nStart = strBytes.compare(0, 3, "\xEF\xBB\xBF") == 0 ? 3 : 0;
    if (strBytes.size() <= nStart || strBytes.find('\0') != std::string::npos)
        return false;
    const char chFirst = strBytes[nStart];
    return chFirst == '<' || chFirst == ' ' || chFirst == '\t' || chFirst == '\r' || chFirst == '\n';
}

} // namespace

XMLDataWrapper::XMLDataWrapper(HANDLE heap, std::string strText, TextOrigin origin) : m_heap(heap)
{
    WrapperLock lock(this, WrapperLock::Unshared());
    ConstructCommon();
    m_strPendingText = std::move(strText);
    m_bPendingTextWritten = origin != TextOrigin::Outside;
    m_bPendingTextLoads = m_bPendingTextWritten;
    m_bPendingTextCopied = origin == TextOrigin::WrittenCopy;
    m_bTextPending = true;
}

bool XMLDataWrapper::TextPending()
{
    WrapperLock lock(this);
    return m_bTextPending;
}

bool XMLDataWrapper::TakeWrittenText(std::string& strText)
{
    WrapperLock lock(this);
    // Without a document manager the load fails for want of a support, whatever the text.
    if (!m_bTextPending || m_DocumentManager == nullptr)
        return false;
    if (!m_bPendingTextWritten && !XMLMarkup::IsWrittenForm(m_strPendingText))
        return false;
    strText = std::move(m_strPendingText);
    m_strPendingText.clear();
    m_bPendingTextWritten = false;
    m_bPendingTextLoads = false;
    m_bPendingTextCopied = false;
    return true;
}

XMLDataWrapper::TextRead XMLDataWrapper::ReadTextEvents(const std::string& strText, DefaultHandler& handler,
                                                         size_t nAheadFrom)
{
    if (m_DocumentManager == nullptr)
        return TextRead::Refused;
    return ReadText(strText, handler, nAheadFrom);
}

XMLDataWrapper::TextRead XMLDataWrapper::ReadFileEvents(const char* szPath, DefaultHandler& handler,
                                                         size_t nAheadFrom)
{
    if (m_DocumentManager == nullptr)
        return TextRead::Refused;
    // The path as Load hands it to the parser, which takes one with a colon for a URL.
    const zelkString strPath = SupportFunc::GetPlatformPath(szPath != nullptr ? szPath : "");
    if (strPath.empty() || strPath.find(':') != zelkString::npos)
        return TextRead::Refused;
    std::string strBytes;
    if (!ReadFileBytes(strPath, strBytes) || !ReadsAsAscii(strBytes))
        return TextRead::Refused;
    return ReadBytes(strBytes, handler, nAheadFrom);
}

XMLDataWrapper::TextRead XMLDataWrapper::ReadPendingText(DefaultHandler& handler)
{
    WrapperLock lock(this);
    if (!m_bTextPending)
        return TextRead::NoText;
    const TextRead result = ReadText(m_strPendingText, handler, kNeverAhead);
    if (result == TextRead::Read)
        m_bPendingTextLoads = true;
    return result;
}

void XMLDataWrapper::BuildPendingDocument()
{
    WrapperLock lock(this);
    if (!m_bTextPending)
        return;
    // The flag goes first: building runs operations of this wrapper, which must not build.
    m_bTextPending = false;
    const std::string strText = std::move(m_strPendingText);
    m_strPendingText.clear();
    m_strPendingText.shrink_to_fit();
    if (!m_bPendingTextCopied)
    {
        InitializeSupportObjects(false, "", false);
        LoadFromXML(strText.c_str());
        return;
    }
    // A copy is what Clone makes of a built document: a parser-free deep copy.
    std::unique_ptr<XMLDataWrapper> pSource(NewOnClassHeap<XMLDataWrapper>(strText.c_str(), false));
    xercesc::DOMNode* pRoot = pSource != nullptr ? pSource->GetRawDOM(TRUE, false) : nullptr;
    if (pRoot == nullptr)
    {
        // Not loaded, and saying why as the text's own wrapper does.
        m_bFileLoaded = FALSE;
        m_sLastError = pSource != nullptr ? pSource->GetLastError() : zelkString("Unable to allocate the document copy");
        return;
    }
    LoadCopyOf(pRoot);
}

XMLDataWrapper* XMLDataWrapper::ClonePendingText()
{
    XMLDataWrapper* pCopy = NewOnClassHeap<XMLDataWrapper>(m_strPendingText, TextOrigin::Written);
    if (pCopy == nullptr)
        return nullptr;
    pCopy->m_bPendingTextWritten = m_bPendingTextWritten;
    pCopy->m_bPendingTextLoads = true;
    pCopy->m_bPendingTextCopied = true;
    pCopy->SetDataAccessQuery(m_csDataQuery.c_str());
    return pCopy;
}

void XMLDataWrapper::DeleteTextReaders()
{
    ReaderPool& pool = Readers();
    std::lock_guard<std::mutex> guard(pool.lock);
    for (SAX2XMLReaderImpl* pReader : pool.idle)
        delete pReader;
    pool.idle.clear();
}
