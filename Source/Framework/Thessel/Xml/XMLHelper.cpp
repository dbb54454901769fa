/*
 * Supplies the callback objects Xerces calls while it parses, walks or edits a document. The two
 * tree filters answer accept, skip or reject for one node at a time, and the walk follows from
 * those answers. The error handlers turn what the parser or DOM reports into one stored text,
 * which the next report overwrites, so callers read it before reusing the object. The SAX handler
 * only adds up counts, and the resolver answers entity requests with zero bytes. Apart from the
 * resolver, the handlers and filters hold state in their members, set up before a run or read
 * after it.
 */
#include "XMLHelper.h"

#include <xercesc/dom/DOMAttr.hpp>
#include <xercesc/dom/DOMNamedNodeMap.hpp>
#include <xercesc/framework/MemBufInputSource.hpp>
#include <xercesc/util/XMLString.hpp>
#include "ThreadCancel.h"

XERCES_CPP_NAMESPACE_USE

namespace
{

// The name set, the parent names and the node's name all pass through here, so element names match
// whatever their letter case.
zelkString UpperCase(const zelkString& str)
{
    zelkString strUpper(str);
    strUpper.MakeUpper();
    return strUpper;
}

// The three reporter texts share their arguments; nFirstLineShift is taken off the columns
// of line 1.
zelkString FormatParseProblem(const char* szFormat, const zelkString& strDocument, const SAXParseException& e,
                              int nFirstLineShift)
{
    // transcode returns new buffers in the local code page; they must go back through
    // XMLString::release, and only after Format has read them.
    char* szSystemId = XMLString::transcode(e.getSystemId());
    char* szMessage = XMLString::transcode(e.getMessage());
    const int nLine = static_cast<int>(e.getLineNumber());
    int nColumn = static_cast<int>(e.getColumnNumber());
    if (nLine == 1 && nColumn > 0)
        nColumn = nColumn - nFirstLineShift > 1 ? nColumn - nFirstLineShift : 1;
    zelkString strText;
    strText.Format(szFormat, strDocument.c_str(), szSystemId != nullptr ? szSystemId : "", nLine, nColumn,
                   szMessage != nullptr ? szMessage : "");
    XMLString::release(&szSystemId);
    XMLString::release(&szMessage);
    return strText;
}

} // namespace

zelkString GetXMLStringValue(const DOMNode* node)
{
    zelkString strValue;
    if (node == nullptr)
        return strValue;
    for (const DOMNode* pChild = node->getFirstChild(); pChild != nullptr; pChild = pChild->getNextSibling())
    {
        if (pChild->getNodeType() == DOMNode::TEXT_NODE)
            strValue += zelkString(pChild->getNodeValue());
    }
    // Trimming comes after joining, so white space where two pieces meet is kept: "a " and " c"
    // around a child element give "a  c".
    strValue.Trim(true);
    return strValue;
}

// ---- basicDOMFilter ----

basicDOMFilter::basicDOMFilter()
{
}

basicDOMFilter::~basicDOMFilter()
{
}

// In <a> <b>x</b></a> the white space of a trims to nothing, so a is skipped and b accepted. An
// element with text and child elements is accepted for its text.
DOMNodeFilter::FilterAction basicDOMFilter::acceptNode(const DOMNode* node) const
{
    if (!GetXMLStringValue(node).empty())
        return FILTER_ACCEPT;
    if (node != nullptr && node->getFirstChild() != nullptr)
        return FILTER_SKIP;
    // Null ends here, and so does a text node, which has no children to take text from.
    return FILTER_REJECT;
}

// ---- zelkDOMFilter ----

zelkDOMFilter::zelkDOMFilter()
{
}

zelkDOMFilter::zelkDOMFilter(LPCTSTR szNodeName) : m_csNodeName(UpperCase(zelkString(szNodeName)))
{
}

zelkDOMFilter::~zelkDOMFilter()
{
    m_AttributeList.clearMap();
}

void zelkDOMFilter::SetNodeName(LPCTSTR szNodeName)
{
    m_csNodeName = UpperCase(zelkString(szNodeName));
}

void zelkDOMFilter::AddAttributeFilter(const zelkString& csName, const zelkString& csValue)
{
    try
    {
        // Unlike element names, the attribute name is stored as given, not upper-cased.
        m_AttributeList.setValue(csName, csValue);
    }
    catch (...)
    {
        ThreadCancel::PassOn();
    }
}

void zelkDOMFilter::AddToParentList(const zelkString& csName)
{
    m_ParentList.push_back(UpperCase(csName));
}

DOMNodeFilter::FilterAction zelkDOMFilter::acceptNode(const DOMNode* node) const
{
    if (node == nullptr)
        return FILTER_REJECT;
    const zelkString strName = UpperCase(zelkString(node->getNodeName()));
    // Reject is the starting answer. In a tree walker it drops the whole subtree, so a wrapper
    // element must be in the parent list for matches beneath it to be reached.
    FilterAction nAnswer = FILTER_REJECT;
    bool bParent = false;
    for (const zelkString& strParent : m_ParentList)
    {
        if (strParent == strName)
            bParent = true;
    }
    // A name that is both listed as a parent and set as the accepted name is skipped, never
    // accepted.
    if (bParent)
        nAnswer = FILTER_SKIP;

    // Null for nodes that are not elements, which therefore can't be accepted below.
    const DOMNamedNodeMap* pAttributes = node->getAttributes();
    if (strName == m_csNodeName && !bParent && pAttributes != nullptr)
    {
        nAnswer = FILTER_ACCEPT;
        bool bHasFilters = false;
        {
            // The lock covers just the emptiness test; the inner block releases it before the
            // getValue calls.
            ZelkQuor::AutoLock<ZelkQuor::SyncMutex> lock(&m_AttributeList.m_guardedMap);
            bHasFilters = !m_AttributeList.m_map.empty();
        }
        if (bHasFilters)
        {
            for (XMLSize_t i = 0; i < pAttributes->getLength(); ++i)
            {
                const DOMNode* pAttribute = pAttributes->item(i);
                zelkString strRequired;
                // Attributes the filter doesn't name have no say in the answer.
                if (!m_AttributeList.getValue(zelkString(pAttribute->getNodeName()), strRequired))
                    continue;
                zelkStringToWideChar required(strRequired);
                const XMLCh* pszRequired = required.GetReadOnlyBuffer();
                const XMLCh* pszValue = pAttribute->getNodeValue();
                // A null text counts as empty on both sides. One differing value settles the
                // rejection, since nothing later in the loop sets the answer back.
                if (!XMLString::equals(pszRequired != nullptr ? pszRequired : XMLUni::fgZeroLenString,
                                       pszValue != nullptr ? pszValue : XMLUni::fgZeroLenString))
                    nAnswer = FILTER_REJECT;
            }
        }
    }
    return nAnswer;
}

// ---- zelkRulesErrorReporter ----

zelkRulesErrorReporter::zelkRulesErrorReporter()
{
}

zelkRulesErrorReporter::~zelkRulesErrorReporter()
{
}

void zelkRulesErrorReporter::warning(const SAXParseException& e)
{
    m_csLastError = FormatParseProblem("XML Rules Warning: Document - %s -- %s(line %d:%d) -- %s",
                                       m_csDocumentIdentifier, e, m_nFirstLineShift);
    // The text can quote percent signs from the document, so it is passed as an argument and not
    // as the format.
    Trace("%s", m_csLastError.c_str());
}

void zelkRulesErrorReporter::error(const SAXParseException& e)
{
    m_csLastError = FormatParseProblem("XML Rules Error: Document - %s -- %s(line %d:%d) -- %s",
                                       m_csDocumentIdentifier, e, m_nFirstLineShift);
    // Stays set until resetErrors: a later warning replaces the text but doesn't lift the refusal.
    m_bRefused = true;
    Trace("%s", m_csLastError.c_str());
}

void zelkRulesErrorReporter::fatalError(const SAXParseException& e)
{
    m_csLastError = FormatParseProblem("XML Rules Fatal Error: Document - %s -- %s(line %d:%d): %s",
                                       m_csDocumentIdentifier, e, m_nFirstLineShift);
    m_bRefused = true;
    Trace("%s", m_csLastError.c_str());
}

// Clears the identifier and the shift too, so set both after this call, not before it.
void zelkRulesErrorReporter::resetErrors()
{
    m_csLastError.clear();
    m_csDocumentIdentifier.clear();
    m_nFirstLineShift = 0;
    m_bRefused = false;
}

zelkString zelkRulesErrorReporter::GetLastError()
{
    return m_csLastError;
}

zelkString zelkRulesErrorReporter::GetDocumentIdentifier()
{
    return m_csDocumentIdentifier;
}

void zelkRulesErrorReporter::SetDocumentIdentifier(LPCTSTR szIdentifier)
{
    m_csDocumentIdentifier = szIdentifier;
}

void zelkRulesErrorReporter::SetDocumentIdentifier(const char* szText, size_t nLen)
{
    // The length is explicit, so szText needs no terminating zero.
    m_csDocumentIdentifier.assign(szText, nLen);
}

void zelkRulesErrorReporter::SetFirstLineShift(int nShift)
{
    m_nFirstLineShift = nShift;
}

// ---- zelkDOMErrorHandler ----

zelkDOMErrorHandler::zelkDOMErrorHandler()
{
}

zelkDOMErrorHandler::~zelkDOMErrorHandler()
{
}

bool zelkDOMErrorHandler::handleError(const DOMError& domError)
{
    char* szMessage = XMLString::transcode(domError.getMessage());
    m_csLastError.Format("ContextError: %s", szMessage != nullptr ? szMessage : "");
    Trace("%s", m_csLastError.c_str());
    XMLString::release(&szMessage);
    // True lets the DOM operation continue, so the caller learns of the problem only through
    // GetLastError.
    return true;
}

void zelkDOMErrorHandler::resetErrors()
{
    m_csLastError.clear();
}

zelkString zelkDOMErrorHandler::GetLastError()
{
    return m_csLastError;
}

// ---- zelkDocumentHandler ----

zelkDocumentHandler::zelkDocumentHandler() : fAttrCount(0), fCharacterCount(0), fElementCount(0), fSpaceCount(0)
{
}

zelkDocumentHandler::~zelkDocumentHandler()
{
}

void zelkDocumentHandler::characters(const XMLCh* const /*chars*/, const XMLSize_t length)
{
    // Text may arrive in several calls, hence the sum. The length is in UTF-16 units: a character
    // outside the basic plane adds 2.
    fCharacterCount += static_cast<uint32_t>(length);
}

void zelkDocumentHandler::ignorableWhitespace(const XMLCh* const /*chars*/, const XMLSize_t length)
{
    fSpaceCount += static_cast<uint32_t>(length);
}

// The counts are cleared here and not in endDocument, so they can still be read once a parse is
// over.
void zelkDocumentHandler::resetDocument()
{
    fAttrCount = 0;
    fCharacterCount = 0;
    fElementCount = 0;
    fSpaceCount = 0;
}

void zelkDocumentHandler::startElement(const XMLCh* const /*name*/, XERCES_CPP_NAMESPACE::AttributeList& attrs)
{
    ++fElementCount;
    // For example, <a x="1"><b/></a> ends with two elements and one attribute.
    fAttrCount += static_cast<uint32_t>(attrs.getLength());
}

void zelkDocumentHandler::endDocument()
{
}

void zelkDocumentHandler::endElement(const XMLCh* const /*name*/)
{
}

void zelkDocumentHandler::processingInstruction(const XMLCh* const /*target*/, const XMLCh* const /*data*/)
{
}

void zelkDocumentHandler::setDocumentLocator(const Locator* const /*locator*/)
{
}

void zelkDocumentHandler::startDocument()
{
}

// ---- zelkLocalOnlyEntityResolver ----

zelkLocalOnlyEntityResolver::zelkLocalOnlyEntityResolver()
{
}

zelkLocalOnlyEntityResolver::~zelkLocalOnlyEntityResolver()
{
}

namespace
{

// Returning null instead would let the parser open the system id itself. The buffer is static
// because the source, told false, doesn't own it and only points to it; the length of 0 keeps its
// one byte from being read.
InputSource* EmptySource(const XMLCh* systemId)
{
    static const XMLByte kNothing[1] = {0};
    return new MemBufInputSource(kNothing, 0, systemId != nullptr ? systemId : XMLUni::fgZeroLenString, false);
}

} // namespace

InputSource* zelkLocalOnlyEntityResolver::resolveEntity(const XMLCh* const /*publicId*/, const XMLCh* const systemId)
{
    return EmptySource(systemId);
}

InputSource* zelkLocalOnlyEntityResolver::resolveEntity(XMLResourceIdentifier* resourceIdentifier)
{
    return EmptySource(resourceIdentifier != nullptr ? resourceIdentifier->getSystemId() : nullptr);
}

zelkLocalOnlyEntityResolver& zelkLocalOnlyEntityResolver::GetInstance()
{
    // Initialised once even when threads race here, and never deleted, so parsers still running at
    // exit can use it.
    static zelkLocalOnlyEntityResolver* const s_pResolver = new zelkLocalOnlyEntityResolver();
    return *s_pResolver;
}
