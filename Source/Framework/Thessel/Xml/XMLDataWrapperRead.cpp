// Reading by XPath: how a name and bRoot become a query and a starting node, single values,
// nodes and attributes, the active single node, the string value of a node with its
// trimming and CDATA sections, and "RefLookup=" values resolved through the value lookup.
// Every query is evaluated by the wrapper's own XPathEvaluator over the Xalan view, except
// paths of plain element names, which a walk answers (PlainPathQuery): of the DOM for a
// value read from a writable document's root, so that read builds no view, else of the view.
#include "XMLDataWrapper.h"
#include "ThreadCancel.h"
#include "XPathQueryCache.h"

#include <algorithm>
#include <cstring>
#include <functional>
#include <vector>

#include <xalanc/DOMSupport/DOMSupport.hpp>
#include <xalanc/PlatformSupport/XSLException.hpp>
#include <xalanc/XPath/NodeRefListBase.hpp>
#include <xalanc/XPath/XObject.hpp>
#include <xalanc/XalanDOM/XalanDOMString.hpp>
#include <xalanc/XalanDOM/XalanNamedNodeMap.hpp>
#include <xalanc/XalanDOM/XalanNode.hpp>
#include <xercesc/dom/DOMCharacterData.hpp>
#include <xercesc/dom/DOMDocument.hpp>
#include <xercesc/dom/DOMElement.hpp>
#include <xercesc/dom/DOMException.hpp>
#include <xercesc/dom/DOMImplementation.hpp>
#include <xercesc/dom/DOMNode.hpp>
#include <xercesc/dom/DOMXPathException.hpp>
#include <xercesc/util/XMLException.hpp>
#include <xercesc/util/XMLString.hpp>

#include "EngineText.h"
#include "PlainPathQuery.h"
#include "ValueLookupBase.h"
#include "XercesDocumentView.h"

using xalanc::DOMSupport;
using xalanc::NodeRefListBase;
using xalanc::XalanDOMChar;
using xalanc::XalanSize_t;
using xalanc::XalanDOMString;
using xalanc::XalanNamedNodeMap;
using xalanc::XalanNode;
using xalanc::XObject;
using xalanc::XObjectPtr;
using xalanc::XSLException;
using xercesc::DOMDocument;
using xercesc::DOMException;
using xercesc::DOMImplementation;
using xercesc::DOMNode;
using xercesc::DOMXPathException;
using xercesc::XMLException;

namespace
{

const char REF_LOOKUP_PREFIX[] = "RefLookup=";
const size_t REF_LOOKUP_PREFIX_LEN = sizeof(REF_LOOKUP_PREFIX) - 1;

// A query that ends in "/" names no node; the readers refuse it before evaluating.
bool IsIncompleteQuery(const zelkString& sQuery)
{
    return !sQuery.empty() && sQuery[sQuery.length() - 1] == '/';
}

zelkString InvalidQueryText(const char* szQuery)
{
    zelkString sText;
    sText.Format("Invalid Xpath Provided to query: %s", szQuery != nullptr ? szQuery : "");
    return sText;
}

// The library's own text for a DOM exception code.
zelkString DOMExceptionText(short nCode)
{
    XMLCh szMsg[1024];
    szMsg[0] = 0;
    DOMImplementation::loadDOMExceptionMsg(nCode, szMsg, 1023);
    return XMLDataWrapper::zelkStringFromXMLCh(szMsg);
}

// How a reader reports the exception it caught while evaluating a query.
enum class QueryExceptionTexts
{
    Evaluation,        // XPath, XSL and other exceptions only
    EvaluationOrParser // also the parser texts for Xerces XML and DOM exceptions
};

// The last-error text for the exception being handled; call only inside a catch block.
// bParserFault tells that a Xerces XML or DOM exception was given a parser text.
zelkString QueryExceptionText(const zelkString& sQuery, QueryExceptionTexts texts, bool& bParserFault)
{
    const zelkString sShown = XPathQueryCache::ShownInError(sQuery);
    zelkString sText;
    bParserFault = false;
    try
    {
        throw;
    }
    catch (const DOMXPathException& e)
    {
        sText.Format("Error loading %s: Err = %d, Desc = %s", sShown.c_str(), static_cast<int>(e.code),
                     XMLDataWrapper::zelkStringFromXMLCh(e.getMessage()).c_str());
    }
    catch (const XSLException& e)
    {
        sText.Format("Error loading %s: Err = %s", sShown.c_str(),
                     XMLDataWrapper::zelkStringFromXalanDOMChar(e.getMessage().c_str()).c_str());
    }
    catch (const XMLException& e)
    {
        if (texts == QueryExceptionTexts::EvaluationOrParser)
        {
            sText.Format("Parser XML Exception: %s", XMLDataWrapper::zelkStringFromXMLCh(e.getMessage()).c_str());
            bParserFault = true;
        }
        else
            sText.Format("Unknown Error loading %s", sShown.c_str());
    }
    catch (const DOMException& e)
    {
        if (texts == QueryExceptionTexts::EvaluationOrParser)
        {
            sText.Format("Parser DOM Exception: %d: %s", static_cast<int>(e.code), DOMExceptionText(e.code).c_str());
            bParserFault = true;
        }
        else
            sText.Format("Unknown Error loading %s", sShown.c_str());
    }
    catch (...)
    {
        ThreadCancel::PassOn();
        sText.Format("Unknown Error loading %s", sShown.c_str());
    }
    return sText;
}

// The pieces every evaluation needs, taken from the wrapper's support and document record.
struct XPathScope
{
    // The wrapper's evaluator, made on the first call: a read that a walk answers needs none.
    std::function<xalanc::XPathEvaluator&()> evaluator;
    DocMInterface* pSupport;
    const zelkDOMDocumentType& document;
};

// Runs one evaluation of the query from pContext: run(domSupport, query[, resolver]) with
// the process's compiled query, or one compiled for the document when it names a prefix;
// the document's prefix resolver goes along when it has one. Result() without a context or
// a DOM support. Library exceptions pass to the caller.
template <typename Result, typename Run>
Result RunQuery(const XPathScope& scope, XalanNode* pContext, const zelkString& sQuery, Run run)
{
    DOMSupport* pDOMSupport = scope.pSupport != nullptr ? scope.pSupport->GetDOMSupport() : nullptr;
    if (pContext == nullptr || pDOMSupport == nullptr)
        return Result();
    const xalanc::PrefixResolver* pResolver = scope.document.pPrefixResolver;
    XPathQueryCache::CompiledQuery pCompiled = XPathQueryCache::Find(sQuery);
    if (pCompiled == nullptr)
        pCompiled = XPathQueryCache::CompileOnce(sQuery, pResolver);
    return pResolver != nullptr ? run(*pDOMSupport, *pCompiled, *pResolver) : run(*pDOMSupport, *pCompiled);
}

// True when the query is a plain path that a walk decides (PlainPathQuery); pFound is then
// the node an evaluation selects first, or null. False leaves the query to an evaluation.
bool SelectOnPlainPath(const XPathScope& scope, XalanNode* pContext, const zelkString& sQuery, XalanNode*& pFound)
{
    pFound = nullptr;
    if (pContext == nullptr || scope.pSupport == nullptr || scope.pSupport->GetDOMSupport() == nullptr)
        return false;
    return PlainPathQuery::SelectFirst(pContext, sQuery, pFound);
}

// The string value of a DOM node as the view shows it: its text and CDATA sections below
// it in document order, without those of comments, instructions and entity references.
// The elements it goes down into are kept on a stack of its own, not found by climbing: a
// document built in memory may nest deeper than any bound, and a DOM node finds its parent
// only through a dynamic cast. A field's element holds only text, and needs no stack.
zelkString DOMStringValue(const DOMNode* pNode)
{
    XalanDOMString strValue;
    std::vector<const DOMNode*> vAbove;
    const DOMNode* pPiece = pNode->getFirstChild();
    for (;;)
    {
        while (pPiece == nullptr)
        {
            if (vAbove.empty())
                return XMLDataWrapper::zelkStringFromXalanDOMChar(strValue.c_str());
            pPiece = vAbove.back()->getNextSibling();
            vAbove.pop_back();
        }
        const DOMNode::NodeType type = pPiece->getNodeType();
        if (type == DOMNode::TEXT_NODE || type == DOMNode::CDATA_SECTION_NODE)
        {
            const xercesc::DOMCharacterData* pText = static_cast<const xercesc::DOMCharacterData*>(pPiece);
            if (pText->getData() != nullptr)
                strValue.append(pText->getData(), pText->getLength());
        }
        else if (type == DOMNode::ELEMENT_NODE && pPiece->getFirstChild() != nullptr)
        {
            vAbove.push_back(pPiece);
            pPiece = pPiece->getFirstChild();
            continue;
        }
        pPiece = pPiece->getNextSibling();
    }
}

// The first node the query selects from pContext in document order, or null.
XalanNode* SelectSingleNode(const XPathScope& scope, XalanNode* pContext, const zelkString& sQuery)
{
    XalanNode* pPlain = nullptr;
    if (SelectOnPlainPath(scope, pContext, sQuery, pPlain))
        return pPlain;
    auto run = [&](DOMSupport& support, const auto& query, const auto&... resolver) {
        return scope.evaluator().selectSingleNode(support, pContext, query, resolver...);
    };
    return RunQuery<XalanNode*>(scope, pContext, sQuery, run);
}

// The result object of the query evaluated from pContext; null when there is none. The
// object lives until the next evaluation on the same evaluator.
XObjectPtr EvaluateQuery(const XPathScope& scope, XalanNode* pContext, const zelkString& sQuery)
{
    auto run = [&](DOMSupport& support, const auto& query, const auto&... resolver) {
        return scope.evaluator().evaluate(support, pContext, query, resolver...);
    };
    return RunQuery<XObjectPtr>(scope, pContext, sQuery, run);
}

// The CDATA sections among the children of the DOM node pNode, joined; trimmed on request.
zelkString CDATAOf(const DOMNode* pNode, bool bTrim)
{
    zelkString sValue;
    for (const DOMNode* pChild = pNode != nullptr ? pNode->getFirstChild() : nullptr; pChild != nullptr;
         pChild = pChild->getNextSibling())
    {
        if (pChild->getNodeType() == DOMNode::CDATA_SECTION_NODE)
            sValue += XMLDataWrapper::zelkStringFromXMLCh(pChild->getNodeValue());
    }
    if (bTrim)
        sValue.Trim(true);
    return sValue;
}

// The DOM side of IsSingleNodeCDATA: whether the element's first piece is a CDATA section.
bool FirstChildIsCDATA(const DOMNode* pElement)
{
    const DOMNode* pFirstPiece = pElement != nullptr ? pElement->getFirstChild() : nullptr;
    return pFirstPiece != nullptr && pFirstPiece->getNodeType() == DOMNode::CDATA_SECTION_NODE;
}

bool HasPrefix(const zelkString& sText, const char* szPrefix)
{
    return sText.compare(0, std::strlen(szPrefix), szPrefix) == 0;
}

} // namespace

// ---- Transcoding ----

zelkString XMLDataWrapper::zelkStringFromXalanDOMChar(const XalanDOMChar* pText)
{
    return zelkTextFromEngine(static_cast<const XMLCh*>(pText));
}

zelkString XMLDataWrapper::zelkStringFromXMLCh(const XMLCh* pText)
{
    return zelkTextFromEngine(pText);
}

void XMLDataWrapper::SetXalanStringFromZelkString(const zelkString& sValue, XalanDOMString& strXalan)
{
    // Attribute names and most texts asked for are ASCII, carried over by hand: every
    // attribute an object reads made its name this way.
    const zelkEngineText wide(sValue);
    if (wide.Get() != nullptr)
        strXalan.assign(wide.Get());
    else
        strXalan.clear();
}

XalanNode* XMLDataWrapper::FindAttribute(const XalanNamedNodeMap* pAttributes, const char* szName)
{
    if (pAttributes == nullptr)
        return nullptr;
    const char* szText = szName != nullptr ? szName : "";
    const size_t nLength = std::strlen(szText);
    if (std::any_of(szText, szText + nLength, [](char c) { return static_cast<unsigned char>(c) >= 0x80; }))
    {
        XalanDOMString strName;
        SetXalanStringFromZelkString(zelkString(szText), strName);
        return pAttributes->getNamedItem(strName);
    }
    const XalanSize_t nCount = pAttributes->getLength();
    for (XalanSize_t i = 0; i < nCount; ++i)
    {
        XalanNode* pAttribute = pAttributes->item(i);
        if (pAttribute == nullptr)
            continue;
        const XalanDOMString& name = pAttribute->getNodeName();
        if (name.length() != nLength)
            continue;
        const XalanDOMChar* pName = name.c_str();
        size_t nSame = 0;
        while (nSame < nLength && pName[nSame] == static_cast<XalanDOMChar>(szText[nSame]))
            ++nSame;
        if (nSame == nLength)
            return pAttribute;
    }
    return nullptr;
}

void XMLDataWrapper::SetXalanCharFromZelkString(const zelkString& sValue, XalanDOMChar* pText, int nMaxLen)
{
    SetXMLCharFromZelkString(sValue, pText, nMaxLen);
}

void XMLDataWrapper::SetXMLCharFromZelkString(const zelkString& sValue, XMLCh* pText, int nMaxLen)
{
    if (pText == nullptr || nMaxLen <= 0)
        return;
    zelkStringToWideChar wide(sValue);
    static const XMLCh szEmpty[] = {0};
    const XMLCh* pWide = wide.GetReadOnlyBuffer() != nullptr ? wide.GetReadOnlyBuffer() : szEmpty;
    const XMLSize_t nLen = xercesc::XMLString::stringLen(pWide);
    const XMLSize_t nCopy = nLen < static_cast<XMLSize_t>(nMaxLen) ? nLen + 1 : static_cast<XMLSize_t>(nMaxLen);
    std::memcpy(pText, pWide, nCopy * sizeof(XMLCh));
}

// ---- Queries ----

zelkString XMLDataWrapper::GetFormattedDataQuery(const char* szName, BOOL bRoot)
{
    DocumentLock lock(this);
    const zelkString sName(szName);
    zelkString sQuery;
    if (sName.empty())
    {
        if (bRoot == 1)
            sQuery = m_csDataQuery;
        return sQuery;
    }
    // Only the exact value 1 puts the data access query in front.
    if (bRoot == 1 && !HasPrefix(sName, "//") && !HasPrefix(sName, ".//") && !m_csDataQuery.empty())
        sQuery.Format("%s/%s", m_csDataQuery.c_str(), sName.c_str());
    else
        sQuery = sName;
    return sQuery;
}

XalanNode* XMLDataWrapper::GetQueryContextNode(BOOL bRoot)
{
    DocumentLock lock(this);
    EnsureCurrentView();
    if (bRoot)
        return RootQueryNode(m_ActiveDocument);
    return m_bSingleNodeActive ? m_ptrSingleNode : nullptr;
}

zelkString XMLDataWrapper::GetSingleValue(const char* szXPathQuery, BOOL bRoot)
{
    DocumentLock lock(this);
    m_sLastError = "";
    zelkString sValue;
    if (!m_bFileLoaded)
        return sValue;
    const zelkString sQuery(szXPathQuery);
    if (IsIncompleteQuery(sQuery))
    {
        m_sLastError = InvalidQueryText(szXPathQuery);
        return sValue;
    }
    try
    {
        // A plain path from a writable document's root is walked in its DOM, so a read that
        // needs no evaluation builds no view: the view of a large document costs most of
        // what its DOM does.
        if (bRoot && m_ActiveDocument.pDocumentWrapper != nullptr && m_ActiveDocument.pDOMDocument != nullptr &&
            m_DocumentSupport != nullptr && m_DocumentSupport->GetDOMSupport() != nullptr)
        {
            EnsureCurrentView();
            const DOMNode* pTop = m_ActiveDocument.pDOMDocument->getDocumentElement();
            const DOMNode* pPlain = nullptr;
            if (pTop != nullptr && PlainPathQuery::SelectFirst(pTop, sQuery, pPlain))
            {
                if (pPlain != nullptr)
                {
                    sValue = DOMStringValue(pPlain);
                    if (FirstChildIsCDATA(pPlain))
                        sValue = GetLookupReferenceValue(sValue);
                }
                if (m_bTrimWhiteSpace)
                    sValue.Trim(true);
                return sValue;
            }
        }
        XalanNode* pContext = GetQueryContextNode(bRoot);
        if (bRoot || (pContext != nullptr && !sQuery.empty()))
        {
            const XPathScope scope{[this]() -> xalanc::XPathEvaluator& { return Evaluator(); }, m_DocumentSupport,
                                  m_ActiveDocument};
            XalanNode* pPlain = nullptr;
            if (SelectOnPlainPath(scope, pContext, sQuery, pPlain))
            {
                // As the node set's text: the first node's string value, or empty.
                if (pPlain != nullptr)
                {
                    XalanDOMString strValue;
                    XObject::string(*pPlain, strValue);
                    sValue = zelkStringFromXalanDOMChar(strValue.c_str());
                    if (IsSingleNodeCDATA(pPlain))
                        sValue = GetLookupReferenceValue(sValue);
                }
                if (m_bTrimWhiteSpace)
                    sValue.Trim(true);
                return sValue;
            }
            XObjectPtr result = EvaluateQuery(scope, pContext, sQuery);
            if (result.null())
                m_sLastError.Format("Query Result Not Found: %s", sQuery.c_str());
            else
            {
                sValue = zelkStringFromXalanDOMChar(result->str().c_str());
                if (IsXpathResultCDATA(result.get()))
                    sValue = GetLookupReferenceValue(sValue);
            }
        }
        else if (pContext != nullptr)
        {
            // An empty query reads the active node itself.
            if (IsSingleNodeCDATA(pContext))
                sValue = GetLookupReferenceValue(GetCDATAValue(pContext));
            else
                sValue = GetStringValue(pContext);
        }
    }
    catch (...)
    {
        ThreadCancel::PassOn();
        bool bParserFault = false;
        m_sLastError = QueryExceptionText(sQuery, QueryExceptionTexts::Evaluation, bParserFault);
        sValue.clear();
    }
    if (m_bTrimWhiteSpace)
        sValue.Trim(true);
    return sValue;
}

zelkString XMLDataWrapper::GetDataStr(const char* szName, BOOL bRoot)
{
    DocumentLock lock(this);
    try
    {
        const zelkString sQuery = GetFormattedDataQuery(szName, bRoot);
        return GetSingleValue(sQuery.c_str(), bRoot);
    }
    catch (...)
    {
        ThreadCancel::PassOn();
        m_sLastError = "Unknown exception in GetDataStr";
    }
    return zelkString();
}

BOOL XMLDataWrapper::SelectNode(const char* szXPathQuery, BOOL bRoot)
{
    DocumentLock lock(this);
    if (!m_bFileLoaded)
        return FALSE;
    m_sLastError = "";
    const zelkString sQuery(szXPathQuery);
    if (IsIncompleteQuery(sQuery))
    {
        m_sLastError = InvalidQueryText(szXPathQuery);
        return FALSE;
    }
    try
    {
        XalanNode* pContext = GetQueryContextNode(bRoot);
        if (pContext == nullptr)
        {
            m_bSingleNodeActive = FALSE;
            return FALSE;
        }
        const XPathScope scope{[this]() -> xalanc::XPathEvaluator& { return Evaluator(); }, m_DocumentSupport,
                                  m_ActiveDocument};
        XalanNode* pFound = SelectSingleNode(scope, pContext, sQuery);
        if (pFound != nullptr)
            InitializeSingleNode(pFound, sQuery.c_str());
        else
            m_bSingleNodeActive = FALSE;
    }
    catch (...)
    {
        ThreadCancel::PassOn();
        bool bParserFault = false;
        m_sLastError = QueryExceptionText(sQuery, QueryExceptionTexts::Evaluation, bParserFault);
        // A failed selection selected nothing, whatever node was active before.
        return FALSE;
    }
    return m_bSingleNodeActive;
}

XalanNode* XMLDataWrapper::GetActiveQueryNode(const char* szXPathQuery, BOOL bRoot)
{
    DocumentLock lock(this);
    if (!m_bFileLoaded)
        return nullptr;
    m_sLastError = "";
    const zelkString sQuery = GetFormattedDataQuery(szXPathQuery, bRoot);
    if (IsIncompleteQuery(sQuery))
    {
        m_sLastError = InvalidQueryText(szXPathQuery);
        return nullptr;
    }
    try
    {
        XalanNode* pContext = GetQueryContextNode(bRoot);
        if (pContext == nullptr || sQuery.empty())
            return pContext;
        const XPathScope scope{[this]() -> xalanc::XPathEvaluator& { return Evaluator(); }, m_DocumentSupport,
                                  m_ActiveDocument};
        return SelectSingleNode(scope, pContext, sQuery);
    }
    catch (...)
    {
        ThreadCancel::PassOn();
        bool bParserFault = false;
        m_sLastError = QueryExceptionText(sQuery, QueryExceptionTexts::EvaluationOrParser, bParserFault);
        if (bParserFault)
            m_bFileLoaded = FALSE;
    }
    return nullptr;
}

DOMNode* XMLDataWrapper::RetrieveNode(const char* szXPathQuery, BOOL bRoot, bool bCreate)
{
    DocumentLock lock(this);
    if (!m_bFileLoaded)
        return nullptr;
    m_sLastError = "";
    const zelkString sQuery(szXPathQuery);
    if (IsIncompleteQuery(sQuery))
    {
        m_sLastError = InvalidQueryText(szXPathQuery);
        return nullptr;
    }
    try
    {
        XalanNode* pContext = GetQueryContextNode(bRoot);
        XalanNode* pFound = nullptr;
        if (pContext != nullptr)
        {
            if (!bRoot && sQuery.empty())
                pFound = pContext;
            else
            {
                const XPathScope scope{[this]() -> xalanc::XPathEvaluator& { return Evaluator(); },
                                       m_DocumentSupport, m_ActiveDocument};
                pFound = SelectSingleNode(scope, pContext, sQuery);
            }
        }
        if (pFound != nullptr)
        {
            // A read-only document has no DOM to map to.
            if (m_ActiveDocument.pDocumentWrapper == nullptr)
                return nullptr;
            return const_cast<DOMNode*>(m_ActiveDocument.pDocumentWrapper->DOMNodeOf(pFound));
        }
        if (bCreate)
            return CreateNewNode(szXPathQuery, bRoot);
    }
    catch (...)
    {
        ThreadCancel::PassOn();
        bool bParserFault = false;
        m_sLastError = QueryExceptionText(sQuery, QueryExceptionTexts::EvaluationOrParser, bParserFault);
        if (bParserFault)
            m_bFileLoaded = FALSE;
    }
    return nullptr;
}

bool XMLDataWrapper::NodeExists(const char* sQuery, BOOL bRoot)
{
    DocumentLock lock(this);
    m_sLastError = "";
    if (!m_bFileLoaded)
        return false;
    const zelkString sXPath(sQuery);
    if (IsIncompleteQuery(sXPath))
    {
        m_sLastError = InvalidQueryText(sQuery);
        return false;
    }
    try
    {
        XalanNode* pContext = GetQueryContextNode(bRoot);
        if (pContext == nullptr)
            return false;
        if (!bRoot && sXPath.empty())
            return true;
        const XPathScope scope{[this]() -> xalanc::XPathEvaluator& { return Evaluator(); }, m_DocumentSupport,
                                  m_ActiveDocument};
        return SelectSingleNode(scope, pContext, sXPath) != nullptr;
    }
    catch (...)
    {
        ThreadCancel::PassOn();
        bool bParserFault = false;
        m_sLastError = QueryExceptionText(sXPath, QueryExceptionTexts::Evaluation, bParserFault);
    }
    return false;
}

bool XMLDataWrapper::CheckIfNodeExists(const char* sQuery, BOOL bRoot)
{
    DocumentLock lock(this);
    const zelkString sXPath = GetFormattedDataQuery(sQuery, bRoot);
    return NodeExists(sXPath.c_str(), bRoot);
}

// ---- The active single node from a node in hand ----

BOOL XMLDataWrapper::SetActiveNodeFromQueryNode(XalanNode* spNode)
{
    DocumentLock lock(this);
    m_bSingleNodeActive = FALSE;
    m_sLastError = "";
    try
    {
        InitializeSingleNode(nullptr, "");
        if (spNode != nullptr)
            InitializeSingleNode(spNode, "Selected DOMNode");
    }
    catch (const DOMXPathException& e)
    {
        m_sLastError.Format("Error Selecting Query Node from DOMNode: Err = %d, Desc = %s", static_cast<int>(e.code),
                            zelkStringFromXMLCh(e.getMessage()).c_str());
    }
    catch (...)
    {
        ThreadCancel::PassOn();
    }
    return m_bSingleNodeActive;
}

BOOL XMLDataWrapper::SetActiveNodeFromDOM(DOMNode* spNode)
{
    DocumentLock lock(this);
    m_bSingleNodeActive = FALSE;
    m_sLastError = "";
    try
    {
        InitializeSingleNode(nullptr, "");
        EnsureCurrentView();
        // A read-only document has no DOM, so there is nothing to map from.
        if (spNode != nullptr && m_ActiveDocument.pDocumentWrapper != nullptr)
        {
            XalanNode* pXalanNode = zelkXercesDocumentView::ViewNodeOf(m_ActiveDocument.pDocumentWrapper, spNode);
            if (pXalanNode != nullptr)
                InitializeSingleNode(pXalanNode, "Selected DOMNode");
        }
    }
    catch (const DOMXPathException& e)
    {
        m_sLastError.Format("Error Selecting Query Node from DOMNode: Err = %d, Desc = %s", static_cast<int>(e.code),
                            zelkStringFromXMLCh(e.getMessage()).c_str());
    }
    catch (const XSLException& e)
    {
        m_sLastError.Format("Error loading Select Node from DOMNode: Err = %s",
                            zelkStringFromXalanDOMChar(e.getMessage().c_str()).c_str());
    }
    catch (...)
    {
        ThreadCancel::PassOn();
        m_sLastError = "Unknown Error loading Select Node from DOMNode";
    }
    return m_bSingleNodeActive;
}

// ---- Names, attributes and string values ----

zelkString XMLDataWrapper::GetRootElementName()
{
    DocumentLock lock(this);
    try
    {
        DOMDocument* pDocument = m_ActiveDocument.pDOMDocument;
        if (m_bFileLoaded && pDocument != nullptr && pDocument->getDocumentElement() != nullptr)
            return zelkStringFromXMLCh(pDocument->getDocumentElement()->getNodeName());
    }
    catch (...)
    {
        ThreadCancel::PassOn();
    }
    return zelkString();
}

zelkString XMLDataWrapper::GetAttribValue(const char* szQuery)
{
    DocumentLock lock(this);
    m_sLastError = "";
    if (!m_bSingleNodeActive || m_ptrSingleNode == nullptr)
        return zelkString();
    return GetAttribValue(m_ptrSingleNode, szQuery);
}

zelkString XMLDataWrapper::GetAttribValue(XalanNode* pNode, const char* szQuery)
{
    DocumentLock lock(this);
    m_sLastError = "";
    zelkString sValue;
    try
    {
        XalanNode* pAttribute = FindAttribute(pNode != nullptr ? pNode->getAttributes() : nullptr, szQuery);
        if (pAttribute != nullptr)
            sValue = GetStringValue(pAttribute);
    }
    catch (...)
    {
        ThreadCancel::PassOn();
        m_sLastError.Format("Unknown Error Retrieving Attrib Value %s", szQuery != nullptr ? szQuery : "");
    }
    return sValue;
}

zelkString XMLDataWrapper::GetStringValue(XalanNode* spNode)
{
    DocumentLock lock(this);
    zelkString sValue;
    if (spNode == nullptr)
        return sValue;
    try
    {
        XalanNode* pChild = spNode->getFirstChild();
        if (pChild == nullptr)
            sValue = zelkStringFromXalanDOMChar(spNode->getNodeValue().c_str());
        else if (m_ActiveDocument.pDocumentWrapper != nullptr)
        {
            // The view shows text and CDATA as one; the CDATA rules need the DOM's pieces.
            return GetStringValue(const_cast<DOMNode*>(m_ActiveDocument.pDocumentWrapper->DOMNodeOf(spNode)));
        }
        else
        {
            // Direct text children only; a CDATA child makes the CDATA sections the value.
            XalanDOMString strJoined;
            bool bHasCDATA = false;
            for (; pChild != nullptr; pChild = pChild->getNextSibling())
            {
                if (pChild->getNodeType() == XalanNode::TEXT_NODE)
                    strJoined.append(pChild->getNodeValue());
                else if (pChild->getNodeType() == XalanNode::CDATA_SECTION_NODE)
                    bHasCDATA = true;
            }
            if (bHasCDATA)
                sValue = GetLookupReferenceValue(GetCDATAValue(spNode));
            else
                sValue = zelkStringFromXalanDOMChar(strJoined.c_str());
        }
        if (m_bTrimWhiteSpace)
            sValue.Trim(true);
    }
    catch (...)
    {
        ThreadCancel::PassOn();
        m_sLastError = "Error Retrieving Getting String Value";
    }
    return sValue;
}

zelkString XMLDataWrapper::GetStringValue(DOMNode* spNode)
{
    DocumentLock lock(this);
    zelkString sValue;
    if (spNode == nullptr)
        return sValue;
    try
    {
        // A text or CDATA section reads as the text node it is part of: its whole run.
        if (zelkXercesDocumentView::IsTextPiece(spNode))
        {
            DOMNode* pLast = zelkXercesDocumentView::RunEnd(spNode);
            for (DOMNode* pPiece = zelkXercesDocumentView::RunStart(spNode);; pPiece = pPiece->getNextSibling())
            {
                sValue += zelkStringFromXMLCh(pPiece->getNodeValue());
                if (pPiece == pLast)
                    break;
            }
            if (m_bTrimWhiteSpace)
                sValue.Trim(true);
            return sValue;
        }
        // A Xerces attribute keeps its value in text children, so attributes read here too.
        zelkString sJoined;
        bool bHasCDATA = false;
        for (DOMNode* pChild = spNode->getFirstChild(); pChild != nullptr; pChild = pChild->getNextSibling())
        {
            if (pChild->getNodeType() == DOMNode::TEXT_NODE)
                sJoined += zelkStringFromXMLCh(pChild->getNodeValue());
            else if (pChild->getNodeType() == DOMNode::CDATA_SECTION_NODE)
                bHasCDATA = true;
        }
        if (bHasCDATA)
            sValue = GetLookupReferenceValue(CDATAOf(spNode, m_bTrimWhiteSpace));
        else
            sValue = sJoined;
        if (m_bTrimWhiteSpace)
            sValue.Trim(true);
    }
    catch (...)
    {
        ThreadCancel::PassOn();
        m_sLastError = "Error Retrieving Getting String Value";
    }
    return sValue;
}

zelkString XMLDataWrapper::GetCDATAValue(XalanNode* spNode)
{
    DocumentLock lock(this);
    zelkString sValue;
    if (spNode == nullptr)
        return sValue;
    try
    {
        if (m_ActiveDocument.pDocumentWrapper != nullptr)
            return CDATAOf(m_ActiveDocument.pDocumentWrapper->DOMNodeOf(spNode), m_bTrimWhiteSpace);
        XalanDOMString strJoined;
        for (XalanNode* pChild = spNode->getFirstChild(); pChild != nullptr; pChild = pChild->getNextSibling())
        {
            if (pChild->getNodeType() == XalanNode::CDATA_SECTION_NODE)
                strJoined.append(pChild->getNodeValue());
        }
        sValue = zelkStringFromXalanDOMChar(strJoined.c_str());
        if (m_bTrimWhiteSpace)
            sValue.Trim(true);
    }
    catch (...)
    {
        ThreadCancel::PassOn();
        m_sLastError = "Error Retrieving Getting String Value";
    }
    return sValue;
}

bool XMLDataWrapper::IsSingleNodeCDATA(XalanNode* spNode)
{
    if (spNode == nullptr || spNode->getNodeType() != XalanNode::ELEMENT_NODE)
        return false;
    if (m_ActiveDocument.pDocumentWrapper != nullptr)
        return FirstChildIsCDATA(m_ActiveDocument.pDocumentWrapper->DOMNodeOf(spNode));
    XalanNode* pFirst = spNode->getFirstChild();
    return pFirst != nullptr && pFirst->getNodeType() == XalanNode::CDATA_SECTION_NODE;
}

bool XMLDataWrapper::IsXpathResultCDATA(XObject* pObj)
{
    if (pObj == nullptr || pObj->getType() != XObject::eTypeNodeSet)
        return false;
    const NodeRefListBase& nodes = pObj->nodeset();
    return nodes.getLength() > 0 && IsSingleNodeCDATA(nodes.item(0));
}

zelkString XMLDataWrapper::GetLookupReferenceValue(zelkString strCDATA)
{
    // Runs under the caller's lock.
    return LookupReferenceValue(m_LookupRef, strCDATA);
}

zelkString XMLDataWrapper::LookupReferenceValue(ValueLookupBase* pLookup, const zelkString& strCDATA)
{
    zelkString sValue(strCDATA);
    sValue.Trim(false);
    if (sValue.compare(0, REF_LOOKUP_PREFIX_LEN, REF_LOOKUP_PREFIX) != 0)
        return sValue;
    zelkString sKey(sValue.substr(REF_LOOKUP_PREFIX_LEN));
    sKey.Trim(false);
    zelkString sResult;
    zelkString sSource;
    if (pLookup == nullptr || !pLookup->GetStringValue(sKey, sResult, sSource))
        return zelkString();
    return sResult;
}
