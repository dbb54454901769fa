/*
 * Applies one set of limits, on document type declarations, element depth and attribute count, to
 * three ways of reading XML: a DOM parser, a handler that builds a Xalan source tree, and a SAX
 * pass that builds nothing. Each of them holds its own zelkParseGuard, calls it at an element's
 * start and end, and is stopped by the SAXParseException it throws. The engine's documents come
 * through zelkCheckedSourceResolver, which turns a system id into a URL, has zelkCheckedSource
 * read the bytes and run the SAX pass over them, and then hands those same bytes to the parser.
 */
#include "XMLParserGuard.h"

#include <memory>
#include <utility>

#include <xalanc/PlatformSupport/URISupport.hpp>
#include <xalanc/PlatformSupport/XalanMemoryManagerDefault.hpp>
#include <xalanc/XalanDOM/XalanDOMString.hpp>
#include <xercesc/framework/LocalFileInputSource.hpp>
#include <xercesc/framework/MemBufInputSource.hpp>
#include <xercesc/framework/URLInputSource.hpp>
#include <xercesc/util/BinInputStream.hpp>
#include <xercesc/util/XMLURL.hpp>
#include <xercesc/parsers/SAX2XMLReaderImpl.hpp>
#include <xercesc/sax/SAXParseException.hpp>
#include <xercesc/sax2/DefaultHandler.hpp>
#include <xercesc/util/XMLString.hpp>

#include "AttributeOrder.h"
#include "ThreadCancel.h"
#include "XercesInternals.h"

XERCES_CPP_NAMESPACE_USE
using namespace XALAN_CPP_NAMESPACE;

namespace
{

[[noreturn]] void ThrowAt(const char* szMessage, const Locator* pLocator)
{
    // A named local, because the buffer it lends has to stay alive until the exception has copied
    // the text.
    const zelkStringToWideChar message{zelkString(szMessage)};
    if (pLocator != nullptr)
        throw SAXParseException(message.GetReadOnlyBuffer(), *pLocator);
    throw SAXParseException(message.GetReadOnlyBuffer(), nullptr, nullptr, 0, 0);
}

// The whole-document check: the guard's limits, and every parse error thrown.
class DocumentCheckHandler : public DefaultHandler
{
public:
    // The locator belongs to the reader and is only borrowed. Until it is set the pointer is null,
    // which ThrowAt accepts.
    void setDocumentLocator(const Locator* const locator) override { m_pLocator = locator; }
    void startDTD(const XMLCh* const, const XMLCh* const, const XMLCh* const) override
    {
        zelkParseGuard::RefuseDocType(m_pLocator);
    }
    void startElement(const XMLCh* const, const XMLCh* const, const XMLCh* const, const Attributes& attrs) override
    {
        m_Guard.EnterElement(m_pLocator, attrs.getLength());
    }
    void endElement(const XMLCh* const, const XMLCh* const, const XMLCh* const) override { m_Guard.LeaveElement(); }
    // DefaultHandler ignores recoverable errors, so without this override a document with such an
    // error would pass the check.
    void error(const SAXParseException& e) override { throw e; }
    void fatalError(const SAXParseException& e) override { throw e; }

private:
    const Locator* m_pLocator = nullptr;
    zelkParseGuard m_Guard;
};

// An in-memory source that owns its bytes (held in a base, so they exist before the
// source that points at them).
struct BytesHolder
{
    std::string m_bytes;
};

class OwnedBytesSource : private BytesHolder, public MemBufInputSource
{
public:
    // The bytes are moved into the base first, and only then are their address and size taken. The
    // last argument, false, tells MemBufInputSource not to adopt the buffer, so the string alone
    // frees it.
    OwnedBytesSource(std::string&& strBytes, const XMLCh* const szSystemId)
        : BytesHolder{std::move(strBytes)},
          MemBufInputSource(reinterpret_cast<const XMLByte*>(m_bytes.data()), m_bytes.size(), szSystemId, false)
    {
    }
};

// Documents larger than this are not read into memory for the engine.
const size_t kMaxSourceBytes = 256u * 1024u * 1024u;

} // namespace

const char* const zelkParseGuard::kDocTypeRefused = "Document type declarations are not allowed";

zelkParseGuard::zelkParseGuard() : m_nDepth(0)
{
}

// Needed before a guard serves another document: a parse ended by an exception skips the remaining
// LeaveElement calls and leaves the depth above zero.
void zelkParseGuard::Reset()
{
    m_nDepth = 0;
}

void zelkParseGuard::RefuseDocType(const Locator* pLocator)
{
    ThrowAt(kDocTypeRefused, pLocator);
}

void zelkParseGuard::EnterElement(const Locator* pLocator, XMLSize_t nAttributes)
{
    // Counts the element before testing, so the root is level 1 and an element exactly at the
    // limit passes. With a limit of 1000, the element that makes the count 1001 throws, and the
    // count stays at 1001.
    if (++m_nDepth > kMaxElementDepth)
    {
        zelkString strMessage;
        strMessage.Format("Elements nested deeper than %d levels are not allowed", kMaxElementDepth);
        ThrowAt(strMessage.c_str(), pLocator);
    }
    // An element with exactly the maximum number of attributes passes; one more throws. The cast
    // makes both sides unsigned.
    if (nAttributes > static_cast<XMLSize_t>(kMaxAttributes))
    {
        zelkString strMessage;
        strMessage.Format("Elements with more than %d attributes are not allowed", kMaxAttributes);
        ThrowAt(strMessage.c_str(), pLocator);
    }
}

void zelkParseGuard::LeaveElement()
{
    // Stops at zero, so a surplus call cannot make the depth negative and let later elements nest
    // beyond the limit.
    if (m_nDepth > 0)
        --m_nDepth;
}

// ---- zelkGuardedDOMParser ----

zelkGuardedDOMParser::zelkGuardedDOMParser()
{
    // Its documents keep their attributes' document order.
    useImplementation(zelkAttributeOrder::ParserImplementation());
}

// The document comes from the parser's own implementation directly (see StartParsedDocument).
void zelkGuardedDOMParser::startDocument()
{
    // The same parser may have stopped in the middle of an earlier document, so the depth has to
    // start again from zero here.
    m_Guard.Reset();
    XERCES_CPP_NAMESPACE::DOMDocument* pDocument = zelkAttributeOrder::NewDocument(fMemoryManager);
    fDocument = zelkXercesInternals::StartParsedDocument(pDocument, fScanner);
    // The base class's startDocument is not called, so the current parent and node are set here;
    // the root element is attached through them.
    fCurrentParent = pDocument;
    fCurrentNode = pDocument;
}

void zelkGuardedDOMParser::doctypeDecl(const DTDElementDecl&, const XMLCh* const, const XMLCh* const, const bool,
                                       const bool)
{
    zelkParseGuard::RefuseDocType(zelkXercesInternals::LocatorOf(getScanner()));
}

void zelkGuardedDOMParser::startElement(const XMLElementDecl& elemDecl, const unsigned int urlId,
                                        const XMLCh* const elemPrefix, const RefVectorOf<XMLAttr>& attrList,
                                        const XMLSize_t attrCount, const bool isEmpty, const bool isRoot)
{
    // Runs before the base class makes the node, so a refused element never enters the DOM tree.
    m_Guard.EnterElement(zelkXercesInternals::LocatorOf(getScanner()), attrCount);
    XercesDOMParser::startElement(elemDecl, urlId, elemPrefix, attrList, attrCount, isEmpty, isRoot);
    // The element just made, empty or not, is the current node; one attribute has its place.
    if (attrCount > 1)
        zelkAttributeOrder::NoteParsed(getDocument(), static_cast<XERCES_CPP_NAMESPACE::DOMElement*>(getCurrentNode()),
                                       attrList, attrCount);
    // An empty element gets no end call.
    if (isEmpty)
        m_Guard.LeaveElement();
}

void zelkGuardedDOMParser::endElement(const XMLElementDecl& elemDecl, const unsigned int urlId, const bool isRoot,
                                      const XMLCh* const elemPrefix)
{
    m_Guard.LeaveElement();
    XercesDOMParser::endElement(elemDecl, urlId, isRoot, elemPrefix);
}

// ---- zelkGuardedSourceTreeHandler ----

zelkGuardedSourceTreeHandler::zelkGuardedSourceTreeHandler(MemoryManager& theManager,
                                                           XalanSourceTreeDocument* theDocument)
    : XalanSourceTreeContentHandler(theManager, theDocument), m_pLocator(nullptr)
{
}

void zelkGuardedSourceTreeHandler::setDocumentLocator(const Locator* const locator)
{
    m_pLocator = locator;
    XalanSourceTreeContentHandler::setDocumentLocator(locator);
}

void zelkGuardedSourceTreeHandler::startDTD(const XMLCh* const, const XMLCh* const, const XMLCh* const)
{
    zelkParseGuard::RefuseDocType(m_pLocator);
}

void zelkGuardedSourceTreeHandler::startElement(const XMLCh* const uri, const XMLCh* const localname,
                                                const XMLCh* const qname, const Attributes& attrs)
{
    m_Guard.EnterElement(m_pLocator, attrs.getLength());
    // Text gathered so far belongs before this element. Handed on after the base call, it would
    // end up inside the new element.
    HandOnText();
    XalanSourceTreeContentHandler::startElement(uri, localname, qname, attrs);
}

void zelkGuardedSourceTreeHandler::endElement(const XMLCh* const uri, const XMLCh* const localname,
                                              const XMLCh* const qname)
{
    m_Guard.LeaveElement();
    // The element is still open in the base class at this point; flushed later, its last text
    // would go to its parent.
    HandOnText();
    XalanSourceTreeContentHandler::endElement(uri, localname, qname);
}

// A parser may report one stretch of text in several calls, so the pieces are only collected here.
// If "a&amp;b" arrives as "a", "&" and "b", the base class gets a single call with "a&b". The copy
// is needed because chars is valid only during this call.
void zelkGuardedSourceTreeHandler::characters(const XMLCh* const chars, const XMLSize_t length)
{
    m_strText.append(chars, length);
}

void zelkGuardedSourceTreeHandler::ignorableWhitespace(const XMLCh* const chars, const XMLSize_t length)
{
    HandOnText();
    XalanSourceTreeContentHandler::ignorableWhitespace(chars, length);
}

void zelkGuardedSourceTreeHandler::processingInstruction(const XMLCh* const target, const XMLCh* const data)
{
    HandOnText();
    XalanSourceTreeContentHandler::processingInstruction(target, data);
}

void zelkGuardedSourceTreeHandler::comment(const XMLCh* const chars, const XMLSize_t length)
{
    HandOnText();
    XalanSourceTreeContentHandler::comment(chars, length);
}

void zelkGuardedSourceTreeHandler::startCDATA()
{
    // Keeps the text before the section and the text inside it in separate calls to the base
    // class; endCDATA does the same at the other end.
    HandOnText();
    XalanSourceTreeContentHandler::startCDATA();
}

void zelkGuardedSourceTreeHandler::endCDATA()
{
    HandOnText();
    XalanSourceTreeContentHandler::endCDATA();
}

void zelkGuardedSourceTreeHandler::endDocument()
{
    HandOnText();
    XalanSourceTreeContentHandler::endDocument();
}

// Every override that passes on an event other than text or the locator has to call this first, or
// text and events would reach the base class out of order. An empty buffer makes no call, so no
// empty text is reported.
void zelkGuardedSourceTreeHandler::HandOnText()
{
    if (m_strText.empty())
        return;
    // The class name in the call matters: a plain characters() would reach the override above and
    // append the buffer to itself instead of handing it on.
    XalanSourceTreeContentHandler::characters(m_strText.data(), m_strText.size());
    m_strText.clear();
}

// ---- whole-document check and the engine's sources ----

bool zelkCheckXMLDocument(const InputSource& source, zelkString& strError)
{
    // Declared before the reader, so it is destroyed after it; the reader keeps plain pointers to
    // the handler.
    DocumentCheckHandler handler;
    SAX2XMLReaderImpl reader;
    reader.setFeature(XMLUni::fgSAX2CoreValidation, false);
    reader.setFeature(XMLUni::fgXercesLoadExternalDTD, false);
    // With this set, the reader does not open an external entity by its system id on its own.
    reader.setFeature(XMLUni::fgXercesDisableDefaultEntityResolution, true);
    reader.setContentHandler(&handler);
    // startDTD belongs to the lexical interface, so without this registration the refusal of a
    // document type declaration would never run.
    reader.setLexicalHandler(&handler);
    reader.setErrorHandler(&handler);
    try
    {
        reader.parse(source);
        return true;
    }
    catch (const SAXParseException& e)
    {
        strError.Format("%s (line %d:%d)", zelkString(e.getMessage()).c_str(), static_cast<int>(e.getLineNumber()),
                        static_cast<int>(e.getColumnNumber()));
    }
    catch (const XMLException& e)
    {
        strError = zelkString(e.getMessage());
    }
    catch (...)
    {
        ThreadCancel::PassOn();
        // Reached for exceptions of neither type above, such as Xerces's OutOfMemoryException,
        // which does not derive from XMLException.
        strError = "The document could not be read";
    }
    return false;
}

zelkString zelkCheckedSource::ToURL(const zelkString& strPathOrURL)
{
    XALAN_CPP_NAMESPACE::MemoryManager& manager = XalanMemMgrs::getDefaultXercesMemMgr();
    try
    {
        const XalanDOMString strIn(strPathOrURL.c_str(), manager);
        XalanDOMString strURL(manager);
        URISupport::getURLStringFromString(strIn, strURL);
        return zelkString(strURL.c_str());
    }
    catch (...)
    {
        ThreadCancel::PassOn();
        // The engine's resolution wants the file to exist; a missing one is named as it
        // stands, and reading it says it cannot be opened.
        return strPathOrURL;
    }
}

// Use strBytes only when this returns true: a failure during reading or in the check can leave
// some or all of the document in it.
bool zelkCheckedSource::Read(const zelkString& strURL, std::string& strBytes, zelkString& strError)
{
    strBytes.clear();
    try
    {
        const zelkStringToWideChar wide(strURL);
        std::unique_ptr<BinInputStream> pStream;
        XMLURL url;
        if (XMLURL::parse(wide.GetReadOnlyBuffer(), url) && url.getProtocol() != XMLURL::Unknown)
            pStream.reset(URLInputSource(url).makeStream());
        else
            pStream.reset(LocalFileInputSource(wide.GetReadOnlyBuffer()).makeStream());
        if (!pStream)
        {
            strError.Format("%s cannot be opened", strURL.c_str());
            return false;
        }
        XMLByte buffer[16384];
        for (;;)
        {
            // A read may return fewer bytes than the buffer holds; only zero means the end.
            const XMLSize_t nRead = pStream->readBytes(buffer, sizeof(buffer));
            if (nRead == 0)
                break;
            // Tested before appending, so strBytes never grows past the limit. A document of
            // exactly 268435456 bytes passes, and one byte more is refused.
            if (strBytes.size() + nRead > kMaxSourceBytes)
            {
                strError.Format("%s is larger than %u bytes", strURL.c_str(), static_cast<unsigned>(kMaxSourceBytes));
                return false;
            }
            strBytes.append(reinterpret_cast<const char*>(buffer), nRead);
        }
    }
    catch (const XMLException& e)
    {
        strError.Format("%s cannot be read: %s", strURL.c_str(), zelkString(e.getMessage()).c_str());
        return false;
    }
    zelkString strRefused;
    // Checks the bytes already in memory rather than opening the URL again, since a second read
    // could return a different document from the one handed on.
    if (!Check(strBytes, strRefused))
    {
        strError.Format("%s: %s", strURL.c_str(), strRefused.c_str());
        return false;
    }
    return true;
}

bool zelkCheckedSource::Check(const std::string& strBytes, zelkString& strError)
{
    // The source only points into strBytes, which outlives it here. "XML_DATA" serves as its
    // system id and is not opened.
    const MemBufInputSource source(reinterpret_cast<const XMLByte*>(strBytes.data()), strBytes.size(), "XML_DATA",
                                   false);
    return zelkCheckXMLDocument(source, strError);
}

void zelkCheckedSourceResolver::SetBase(const zelkString& strBaseURL)
{
    m_strBase = strBaseURL;
}

InputSource* zelkCheckedSourceResolver::resolveEntity(const XMLCh* const, const XMLCh* const systemId)
{
    zelkString strURL(systemId);
    XMLURL url;
    const bool bAbsolute = (XMLURL::parse(systemId, url) && url.getProtocol() != XMLURL::Unknown) ||
                           (systemId != nullptr && systemId[0] == chForwardSlash);
    if (!bAbsolute && !m_strBase.empty())
    {
        try
        {
            const zelkStringToWideChar base(m_strBase);
            // When the two cannot be joined, XMLURL throws before the assignment, so strURL keeps
            // the id as given and Read tries that.
            strURL = zelkString(XMLURL(base.GetReadOnlyBuffer(), systemId).getURLText());
        }
        catch (const XMLException&)
        {
        }
    }
    std::string strBytes;
    zelkString strError;
    if (!zelkCheckedSource::Read(strURL, strBytes, strError))
    {
        const zelkStringToWideChar message(strError);
        // Throws instead of returning null, because a null result tells the parser to fall back on
        // its own resolution, which would go around Read and its check.
        throw SAXException(message.GetReadOnlyBuffer());
    }
    // The parser takes ownership of the returned source and deletes it, and the bytes go with it.
    return new OwnedBytesSource(std::move(strBytes), systemId);
}
