#include "XMLParserGuard.h"

#include <xercesc/internal/XMLScanner.hpp>
#include <xercesc/parsers/SAX2XMLReaderImpl.hpp>
#include <xercesc/sax/SAXParseException.hpp>
#include <xercesc/sax2/DefaultHandler.hpp>
#include <xercesc/util/XMLString.hpp>

XERCES_CPP_NAMESPACE_USE
using namespace XALAN_CPP_NAMESPACE;

namespace
{

[[noreturn]] void ThrowAt(const char* szMessage, const Locator* pLocator)
{
    const zelkStringToWideChar message{zelkString(szMessage)};
    if (pLocator != nullptr)
        throw SAXParseException(message.GetReadOnlyBuffer(), *pLocator);
    throw SAXParseException(message.GetReadOnlyBuffer(), nullptr, nullptr, 0, 0);
}

// Thrown by the prolog check once the root element is reached: the prolog held no
// declaration.
struct RootReached
{
};

class PrologHandler : public DefaultHandler
{
public:
    void setDocumentLocator(const Locator* const locator) override { m_pLocator = locator; }
    void startDTD(const XMLCh* const, const XMLCh* const, const XMLCh* const) override
    {
        zelkParseGuard::RefuseDocType(m_pLocator);
    }
    void startElement(const XMLCh* const, const XMLCh* const, const XMLCh* const, const Attributes&) override
    {
        throw RootReached();
    }

private:
    const Locator* m_pLocator = nullptr;
};

} // namespace

const char* const zelkParseGuard::kDocTypeRefused = "Document type declarations are not allowed";

zelkParseGuard::zelkParseGuard() : m_nDepth(0)
{
}

void zelkParseGuard::Reset()
{
    m_nDepth = 0;
}

void zelkParseGuard::RefuseDocType(const Locator* pLocator)
{
    ThrowAt(kDocTypeRefused, pLocator);
}

void zelkParseGuard::EnterElement(const Locator* pLocator)
{
    if (++m_nDepth > kMaxElementDepth)
    {
        zelkString strMessage;
        strMessage.Format("Elements nested deeper than %d levels are not allowed", kMaxElementDepth);
        ThrowAt(strMessage.c_str(), pLocator);
    }
}

void zelkParseGuard::LeaveElement()
{
    if (m_nDepth > 0)
        --m_nDepth;
}

// ---- zelkGuardedDOMParser ----

zelkGuardedDOMParser::zelkGuardedDOMParser()
{
}

void zelkGuardedDOMParser::startDocument()
{
    m_Guard.Reset();
    XercesDOMParser::startDocument();
}

void zelkGuardedDOMParser::doctypeDecl(const DTDElementDecl&, const XMLCh* const, const XMLCh* const, const bool,
                                       const bool)
{
    zelkParseGuard::RefuseDocType(getScanner()->getLocator());
}

void zelkGuardedDOMParser::startElement(const XMLElementDecl& elemDecl, const unsigned int urlId,
                                        const XMLCh* const elemPrefix, const RefVectorOf<XMLAttr>& attrList,
                                        const XMLSize_t attrCount, const bool isEmpty, const bool isRoot)
{
    m_Guard.EnterElement(getScanner()->getLocator());
    XercesDOMParser::startElement(elemDecl, urlId, elemPrefix, attrList, attrCount, isEmpty, isRoot);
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
    m_Guard.EnterElement(m_pLocator);
    XalanSourceTreeContentHandler::startElement(uri, localname, qname, attrs);
}

void zelkGuardedSourceTreeHandler::endElement(const XMLCh* const uri, const XMLCh* const localname,
                                              const XMLCh* const qname)
{
    m_Guard.LeaveElement();
    XalanSourceTreeContentHandler::endElement(uri, localname, qname);
}

// ---- prolog check ----

bool zelkCheckXMLProlog(const InputSource& source, zelkString& strError)
{
    PrologHandler handler;
    SAX2XMLReaderImpl reader;
    reader.setFeature(XMLUni::fgSAX2CoreValidation, false);
    reader.setFeature(XMLUni::fgXercesLoadExternalDTD, false);
    reader.setContentHandler(&handler);
    reader.setLexicalHandler(&handler);
    reader.setErrorHandler(&handler);
    try
    {
        reader.parse(source);
    }
    catch (const RootReached&)
    {
    }
    catch (const SAXParseException& e)
    {
        if (zelkString(e.getMessage()) != zelkParseGuard::kDocTypeRefused)
            return true;
        strError.Format("%s (line %d:%d)", zelkParseGuard::kDocTypeRefused, static_cast<int>(e.getLineNumber()),
                        static_cast<int>(e.getColumnNumber()));
        return false;
    }
    catch (...)
    {
    }
    return true;
}
