// Node lists (the active list and lists kept under an id), the active node taken from a
// list item or from a DOM tree walk, the Xerces nodes behind the wrapper, and the static
// node tests used when merging and scanning documents.
//
// The lists hold nodes of the Xalan view, which every structural change rebuilds; the lists
// are evaluated again once the new view exists (ReloadNodeListsAfterRebuild).
#include "XMLDataWrapper.h"
#include "DOMTreeCopy.h"
#include "PlainPathQuery.h"
#include "ThreadCancel.h"
#include "XPathQueryCache.h"
#include "XercesDocumentView.h"

#include <functional>
#include <memory>

#include <xalanc/DOMSupport/DOMSupport.hpp>
#include <xalanc/PlatformSupport/XSLException.hpp>
#include <xalanc/XPath/MutableNodeRefList.hpp>
#include <xalanc/XPath/NodeRefList.hpp>
#include <xalanc/XalanDOM/XalanDOMString.hpp>
#include <xalanc/XalanDOM/XalanNode.hpp>
#include <xercesc/dom/DOMAttr.hpp>
#include <xercesc/dom/DOMDocument.hpp>
#include <xercesc/dom/DOMElement.hpp>
#include <xercesc/dom/DOMException.hpp>
#include <xercesc/dom/DOMNamedNodeMap.hpp>
#include <xercesc/dom/DOMNode.hpp>
#include <xercesc/dom/DOMNodeFilter.hpp>
#include <xercesc/dom/DOMTreeWalker.hpp>
#include <xercesc/dom/DOMXPathException.hpp>

using xalanc::DOMSupport;
using xalanc::NodeRefList;
using xalanc::XalanDOMString;
using xalanc::XalanNode;
using xalanc::XSLException;
using xercesc::DOMAttr;
using xercesc::DOMDocument;
using xercesc::DOMElement;
using xercesc::DOMException;
using xercesc::DOMNamedNodeMap;
using xercesc::DOMNode;
using xercesc::DOMNodeFilter;
using xercesc::DOMTreeWalker;
using xercesc::DOMXPathException;
using ZelkQuor::AutoLock;
using ZelkQuor::SyncMutex;

namespace
{

// Goes into the last-error text unchanged from the members below that need a live DOM.
const char READ_ONLY_REFUSAL[] = "Function not supported with Read Only Data ";

// A list together with what it takes to evaluate it again over a rebuilt view: its query,
// and where it started, either the root element or a context node, kept as its DOM node
// (DOM nodes outlive a rebuild; Xalan nodes do not). Deleted through NodeRefList*.
class QueryNodeList : public NodeRefList
{
public:
    // Makes an empty list that only records its source; SelectNodeList fills in the nodes
    // afterwards. The fields are const, so a list keeps one query and one start for life, and a
    // reload builds a new list instead of refilling this one.
    QueryNodeList(const zelkString& sQuery, bool bFromRoot, const DOMNode* pContextDOM, const DOMDocument* pDocument)
        : m_sQuery(sQuery), m_bFromRoot(bFromRoot), m_pContextDOM(pContextDOM), m_pDocument(pDocument)
    {
    }

    // A copy of the text, since the list outlives the call that passed the query in.
    const zelkString m_sQuery;
    const bool m_bFromRoot;
    const DOMNode* const m_pContextDOM;  // null without a DOM (read-only) or from the root
    // Compared with the active document before m_pContextDOM is followed, because a context node
    // lives in the memory of its own document.
    const DOMDocument* const m_pDocument; // the document the context node belongs to
};

// The wrapper's evaluator, made on the first call: a list that a walk selects needs none.
typedef std::function<xalanc::XPathEvaluator&()> ListEvaluator;

// Fills a new list with the nodes the query selects from pContext. The caller owns the
// result. Library exceptions pass to the caller.
NodeRefList* SelectNodeList(const ListEvaluator& evaluator, DocMInterface* pSupport,
                            const zelkDOMDocumentType& document, XalanNode* pContext, const zelkString& sQuery,
                            bool bFromRoot)
{
    // Stays null for a list from the root, which needs no context node: a reload starts such a
    // list at the new view's root element.
    const DOMNode* pContextDOM = nullptr;
    if (!bFromRoot && document.pDocumentWrapper != nullptr)
        pContextDOM = document.pDocumentWrapper->DOMNodeOf(pContext);
    // Held by unique_ptr until release(), so an exception from compiling or evaluating the query
    // frees the half-made list on its way to the caller.
    std::unique_ptr<QueryNodeList> pList(new QueryNodeList(sQuery, bFromRoot, pContextDOM, document.pDOMDocument));

    // With no DOM support the result is an empty list, not null. The caller then sees a loaded
    // list of length 0 rather than a failure.
    DOMSupport* pDOMSupport = pSupport != nullptr ? pSupport->GetDOMSupport() : nullptr;
    if (pDOMSupport == nullptr)
        return pList.release();
    // Queries that PlainPathQuery can answer by itself skip the XPath compiler and evaluator. It
    // fills a separate list, so when it declines, whatever it may have gathered is dropped and
    // pList is still empty for the evaluator.
    xalanc::MutableNodeRefList plainNodes(xalanc::XalanMemMgrs::getDefaultXercesMemMgr());
    if (PlainPathQuery::SelectAll(pContext, sQuery, plainNodes))
    {
        // Assigning through the base class copies the nodes alone. QueryNodeList has const members
        // and so no assignment of its own, and its query and context have to stay as constructed
        // for a later reload.
        static_cast<NodeRefList&>(*pList) = plainNodes;
        return pList.release();
    }
    // The cache is asked by query text first; a miss compiles the query with the document's prefix
    // resolver.
    XPathQueryCache::CompiledQuery pCompiled = XPathQueryCache::Find(sQuery);
    if (pCompiled == nullptr)
        pCompiled = XPathQueryCache::CompileOnce(sQuery, document.pPrefixResolver);
    // The evaluator takes the resolver by reference, so a null one has to go to the overload
    // without it.
    if (document.pPrefixResolver != nullptr)
        evaluator().selectNodeList(*pList, *pDOMSupport, pContext, *pCompiled, *document.pPrefixResolver);
    else
        evaluator().selectNodeList(*pList, *pDOMSupport, pContext, *pCompiled);
    return pList.release();
}

// Whether the node still hangs in the document's tree. A removed node, released or not,
// has no parent chain up to the document. Reads only pointers the DOM keeps for it.
bool IsInDocument(const DOMNode* pNode, const DOMDocument* pDocument)
{
    // Climbs until it meets the document or runs out of parents. For an attribute on element b
    // inside root a, the steps are attribute, b, a, document, and the answer is true. If b was
    // removed, its parent is null and the loop ends with false. A null document gives false at
    // once.
    while (pNode != nullptr && pDocument != nullptr)
    {
        if (pNode == pDocument)
            return true;
        // In the DOM an attribute has no parent node, so the climb has to go through its owner
        // element; getParentNode would make each attribute look removed.
        if (pNode->getNodeType() == DOMNode::ATTRIBUTE_NODE)
            pNode = static_cast<const DOMAttr*>(pNode)->getOwnerElement();
        else
            pNode = pNode->getParentNode();
    }
    return false;
}

// The same list evaluated over the rebuilt view, or null when it cannot be: it was not made
// here, its context node is no longer in the document, or the evaluation failed.
NodeRefList* ReloadNodeList(const ListEvaluator& evaluator, DocMInterface* pSupport,
                            const zelkDOMDocumentType& document, const NodeRefList* pOld)
{
    // The cast also gives null for a null pOld, so both cases leave by the same return.
    const QueryNodeList* pSource = dynamic_cast<const QueryNodeList*>(pOld);
    if (pSource == nullptr || document.pDocumentWrapper == nullptr)
        return nullptr;
    try
    {
        XalanNode* pContext = nullptr;
        // Finds the start in the new view: its root element, or the view node for the remembered
        // DOM node. The document comparison has to come before IsInDocument, which reads the
        // context node; a node of an earlier document may be gone along with that document's
        // memory.
        if (pSource->m_bFromRoot)
            pContext = document.pDocumentWrapper->getDocumentElement();
        else if (pSource->m_pDocument == document.pDOMDocument && IsInDocument(pSource->m_pContextDOM, document.pDOMDocument))
            pContext = zelkXercesDocumentView::ViewNodeOf(document.pDocumentWrapper, pSource->m_pContextDOM);
        if (pContext == nullptr)
            return nullptr;
        // The new list carries the same query and start as the old one, so it can be reloaded
        // again after the next rebuild.
        return SelectNodeList(evaluator, pSupport, document, pContext, pSource->m_sQuery, pSource->m_bFromRoot);
    }
    catch (...)
    {
        // PassOn is the first call in each catch-all handler here, ahead of any error text or
        // fallback, because a catch-all would otherwise also take in a thread cancel. Keep that
        // order in new handlers.
        ThreadCancel::PassOn();
    }
    return nullptr;
}

// Tests for a trailing slash only. "/a/b/" counts as incomplete and so does "/" alone, while
// "/a/b" does not. An empty query gives false and goes on to the evaluation.
bool XMLDataWrapperListsIsIncompleteQuery(const zelkString& sQuery)
{
    return !sQuery.empty() && sQuery[sQuery.length() - 1] == '/';
}

// Indexes count from 0: a list of 3 accepts 0 to 2, an empty list accepts none. The sign is tested
// before the cast, as a negative int would turn into a huge unsigned value.
bool IsInList(const NodeRefList& list, int nListIndex)
{
    return nListIndex >= 0 && static_cast<NodeRefList::size_type>(nListIndex) < list.getLength();
}

// The last-error text of a failed LoadNodeList; call only inside a catch block.
zelkString LoadListExceptionText(const zelkString& sQuery)
{
    // The messages show the query in the form ShownInError gives it, not the raw text.
    const zelkString sShown = XPathQueryCache::ShownInError(sQuery);
    zelkString sText;
    try
    {
        // Throws the exception being handled once more so that the handlers below can sort it by
        // type, which lets several callers share one set of messages. With no exception in flight
        // this statement would end the process through std::terminate.
        throw;
    }
    catch (const DOMException& e) // DOMXPathException too
    {
        sText.Format("Error loading %s: Err = %d, Desc = %s", sShown.c_str(), static_cast<int>(e.code),
                     XMLDataWrapper::zelkStringFromXMLCh(e.getMessage()).c_str());
    }
    catch (const XSLException& e)
    {
        sText.Format("Error loading %s: Err = %s", sShown.c_str(),
                     XMLDataWrapper::zelkStringFromXalanDOMChar(e.getMessage().c_str()).c_str());
    }
    catch (...)
    {
        ThreadCancel::PassOn();
        sText.Format("Unknown Error loading %s", sShown.c_str());
    }
    return sText;
}

} // namespace

// ---- Loading lists ----

BOOL XMLDataWrapper::LoadNodeList(const char* szXPathQuery, BOOL bRoot)
{
    // Held for the whole call, so no other user of this lock can swap the document or its view
    // between choosing the context and storing the list.
    DocumentLock lock(this);
    EnsureCurrentView();
    if (!m_bFileLoaded)
        return FALSE;
    m_sLastError = "";
    const zelkString sQuery(szXPathQuery);
    try
    {
        // The old list and any walk end before the query is even checked, so a refused or failing
        // query leaves no active list. The active list and a walk exclude each other;
        // ActivateTreeWalker resets both in the same way.
        InitializeNodeList();
        InitializeTreeWalker();
        if (XMLDataWrapperListsIsIncompleteQuery(sQuery))
        {
            m_sLastError.Format("Invalid Xpath Provided to query: %s", sQuery.c_str());
            return FALSE;
        }
        XalanNode* pContext = GetQueryContextNode(bRoot);
        // Without a context node the load fails, and no error text is set at this point.
        if (pContext == nullptr)
            return FALSE;
        const ListEvaluator evaluator = [this]() -> xalanc::XPathEvaluator& { return Evaluator(); };
        // SelectNodeList may throw, so the query text and the active flag are set only after it
        // has returned. The flag therefore does not claim a list that was not stored.
        m_ptrNodeList = SelectNodeList(evaluator, m_DocumentSupport, m_ActiveDocument, pContext, sQuery, bRoot != 0);
        m_ActiveListQuery = sQuery;
        m_bNodeListActive = TRUE;
    }
    catch (...)
    {
        ThreadCancel::PassOn();
        m_sLastError = LoadListExceptionText(sQuery);
    }
    // After a caught exception the flag still has the value InitializeNodeList left, so the same
    // return serves success and failure.
    return m_bNodeListActive;
}

// Loads a list under an id. It leaves the active list and the tree walk alone, so several id lists
// can stand beside either of them.
BOOL XMLDataWrapper::LoadNodeList(const char* szXPathQuery, const char* szListId, BOOL bRoot)
{
    DocumentLock lock(this);
    EnsureCurrentView();
    if (!m_bFileLoaded)
        return FALSE;
    m_sLastError = "";
    const zelkString sQuery(szXPathQuery);
    const zelkString sListId(szListId);
    try
    {
        // The old list goes first, so a failed load leaves the id without a list.
        m_NodeListMap.remove(sListId, true);
        if (XMLDataWrapperListsIsIncompleteQuery(sQuery))
        {
            m_sLastError.Format("Invalid Xpath Provided to query: %s", sQuery.c_str());
            return FALSE;
        }
        XalanNode* pContext = GetQueryContextNode(bRoot);
        if (pContext == nullptr)
            return FALSE;
        const ListEvaluator evaluator = [this]() -> xalanc::XPathEvaluator& { return Evaluator(); };
        NodeRefList* pList =
            SelectNodeList(evaluator, m_DocumentSupport, m_ActiveDocument, pContext, sQuery, bRoot != 0);
        // The id was emptied above, so usually nothing comes back here. If setValue does report a
        // replaced list, it has left the map and has to be deleted by this code.
        NodeRefList* pPrevious = nullptr;
        if (m_NodeListMap.setValue(sListId, pList, &pPrevious))
            delete pPrevious;
        return TRUE;
    }
    catch (...)
    {
        ThreadCancel::PassOn();
        m_sLastError = LoadListExceptionText(sQuery);
    }
    return FALSE;
}

// ---- Reading lists ----

int XMLDataWrapper::GetNodeListlength()
{
    DocumentLock lock(this);
    EnsureCurrentView();
    m_sLastError = "";
    try
    {
        if (m_bNodeListActive && m_ptrNodeList != nullptr)
            return static_cast<int>(m_ptrNodeList->getLength());
    }
    catch (const DOMException& e)
    {
        m_sLastError.Format("Error Retrieving ListLength Err = %d, Desc = %s", static_cast<int>(e.code),
                            zelkStringFromXMLCh(e.getMessage()).c_str());
    }
    catch (...)
    {
        ThreadCancel::PassOn();
        m_sLastError = "Unknown Error Retrieving ListLength ";
    }
    // -1 means no active list or a failure, while 0 is a loaded list that selected nothing. With
    // no active list the error text stays empty, so the return value is the only sign.
    return -1;
}

int XMLDataWrapper::GetNodeListlength(const char* szListId)
{
    DocumentLock lock(this);
    EnsureCurrentView();
    m_sLastError = "";
    const zelkString sListId(szListId);
    try
    {
        NodeRefList* pList = nullptr;
        // Two different misses: the id is not in the map, or it is there with a null list. The
        // second arises when a reload after a rebuild failed, since ReloadNodeListsAfterRebuild
        // keeps the id and stores null.
        if (!m_NodeListMap.getValue(sListId, pList))
            m_sLastError.Format("Node List Selection not found: %s", sListId.c_str());
        else if (pList == nullptr)
            m_sLastError.Format("Error in Node List Selection : %s", sListId.c_str());
        else
            return static_cast<int>(pList->getLength());
    }
    catch (const DOMException& e)
    {
        m_sLastError.Format("Error Retrieving ListLength Err = %d, Desc = %s", static_cast<int>(e.code),
                            zelkStringFromXMLCh(e.getMessage()).c_str());
    }
    catch (...)
    {
        ThreadCancel::PassOn();
        m_sLastError = "Unknown Error Retrieving ListLength ";
    }
    return -1;
}

zelkString XMLDataWrapper::GetListItemValue(int nListIndex)
{
    DocumentLock lock(this);
    EnsureCurrentView();
    m_sLastError = "";
    // No active list gives an empty string and no error text, the same result as an item whose
    // value is empty. Callers who need to tell them apart can ask GetNodeListlength first, which
    // gives -1 here.
    if (!m_bNodeListActive || m_ptrNodeList == nullptr)
        return zelkString();
    try
    {
        // A bad index is reported in the returned value itself and not in the last-error text, so
        // a caller has to compare the result with this string.
        if (!IsInList(*m_ptrNodeList, nListIndex))
            return zelkString("<ERROR::Array Index out of Bounds>");
        XalanNode* pItem = m_ptrNodeList->item(static_cast<NodeRefList::size_type>(nListIndex));
        if (pItem != nullptr)
            return GetStringValue(pItem);
    }
    catch (const DOMXPathException& e)
    {
        m_sLastError.Format("Error Retrieving ListItem Value %s(%d): Err = %d, Desc = %s", m_ActiveListQuery.c_str(),
                            nListIndex, static_cast<int>(e.code), zelkStringFromXMLCh(e.getMessage()).c_str());
    }
    catch (const XSLException& e)
    {
        m_sLastError.Format("Error Retrieving ListItem Value %s(%d): Err = %s", m_ActiveListQuery.c_str(), nListIndex,
                            zelkStringFromXalanDOMChar(e.getMessage().c_str()).c_str());
    }
    catch (...)
    {
        ThreadCancel::PassOn();
        m_sLastError.Format("Unknown Error Retrieving ListItem Value %d", nListIndex);
    }
    return zelkString();
}

// Reports through the last-error text and a null result, unlike GetListItemValue, which puts its
// index error into the value.
DOMNode* XMLDataWrapper::GetListItemNode(int nListIndex)
{
    DocumentLock lock(this);
    EnsureCurrentView();
    m_sLastError = "";
    if (!m_bNodeListActive)
    {
        m_sLastError = "<ERROR::Node list not active.>";
        return nullptr;
    }
    return GetListItemNodeOf(m_ptrNodeList, nListIndex);
}

DOMNode* XMLDataWrapper::GetListItemNode(int nListIndex, const char* szListId)
{
    DocumentLock lock(this);
    EnsureCurrentView();
    m_sLastError = "";
    NodeRefList* pList = nullptr;
    // The result of the lookup is not tested: pList starts as null, and GetListItemNodeOf turns a
    // null list into its "not found" error.
    m_NodeListMap.getValue(zelkString(szListId), pList);
    return GetListItemNodeOf(pList, nListIndex);
}

DOMNode* XMLDataWrapper::GetListItemNodeOf(NodeRefList* pList, int nListIndex)
{
    // The callers already hold this lock and take it again here, so DocumentLock has to allow
    // nested use by one thread.
    DocumentLock lock(this);
    EnsureCurrentView();
    try
    {
        if (pList == nullptr)
        {
            m_sLastError = "<ERROR::Node list not found.>";
            return nullptr;
        }
        if (!IsInList(*pList, nListIndex))
        {
            m_sLastError = "<ERROR::List Index out of Bounds.>";
            return nullptr;
        }
        XalanNode* pItem = pList->item(static_cast<NodeRefList::size_type>(nListIndex));
        if (pItem == nullptr)
        {
            m_sLastError = "<ERROR::Node not found in list.>";
            return nullptr;
        }
        // Without a view over a DOM (a read-only document) there is no node to give.
        if (m_ActiveDocument.pDocumentWrapper == nullptr)
            return nullptr;
        // The view hands out const nodes and the cast lifts that for the caller. The result is the
        // live node: it belongs to its document, and a change to it changes the document.
        return const_cast<DOMNode*>(m_ActiveDocument.pDocumentWrapper->DOMNodeOf(pItem));
    }
    catch (const DOMXPathException& e)
    {
        m_sLastError.Format("XPath Error Retrieving ListItemNode %s[%d]: Err = %d, Desc = %s",
                            m_ActiveListQuery.c_str(), nListIndex, static_cast<int>(e.code),
                            zelkStringFromXMLCh(e.getMessage()).c_str());
    }
    catch (const XSLException& e)
    {
        m_sLastError.Format("XSL Error Retrieving ListItemNode %s[%d]: Err = %s", m_ActiveListQuery.c_str(),
                            nListIndex, zelkStringFromXalanDOMChar(e.getMessage().c_str()).c_str());
    }
    catch (...)
    {
        ThreadCancel::PassOn();
        m_sLastError.Format("Unknown Error Retrieving ListItemNode[%d]", nListIndex);
    }
    return nullptr;
}

// ---- The active node from a list item ----

BOOL XMLDataWrapper::SetActiveNodeFromListItem(int nListIndex)
{
    DocumentLock lock(this);
    EnsureCurrentView();
    // Cleared before anything can fail, so a missing list or a bad index leaves no active node
    // rather than the previous one.
    m_bSingleNodeActive = FALSE;
    m_sLastError = "";
    if (!m_bNodeListActive || m_ptrNodeList == nullptr)
        return FALSE;
    zelkString sSelectQuery;
    // A label for the selection, not an XPath: with the query "/a/b" and index 2 it reads
    // "/a/b(2)". The index counts from 0, so this is the third item, which XPath would write as
    // position 3.
    sSelectQuery.Format("%s(%d)", m_ActiveListQuery.c_str(), nListIndex);
    return SetActiveNodeFromListItemOf(m_ptrNodeList, nListIndex, sSelectQuery);
}

BOOL XMLDataWrapper::SetActiveNodeFromListItem(int nListIndex, const char* szListId)
{
    DocumentLock lock(this);
    EnsureCurrentView();
    m_bSingleNodeActive = FALSE;
    m_sLastError = "";
    const zelkString sListId(szListId);
    NodeRefList* pList = nullptr;
    // Here the lookup result is tested, so that an unknown id and an id whose list is null get
    // separate messages.
    if (!m_NodeListMap.getValue(sListId, pList))
    {
        m_sLastError.Format("Node List Selection not found: %s", sListId.c_str());
        return FALSE;
    }
    if (pList == nullptr)
    {
        m_sLastError.Format("Error in Node List Selection: %s", sListId.c_str());
        return FALSE;
    }
    zelkString sSelectQuery;
    sSelectQuery.Format("Node List - %s(%d)", sListId.c_str(), nListIndex);
    return SetActiveNodeFromListItemOf(pList, nListIndex, sSelectQuery);
}

// Expects its callers to have cleared m_bSingleNodeActive and the last-error text, because it
// resets neither itself.
BOOL XMLDataWrapper::SetActiveNodeFromListItemOf(NodeRefList* pList, int nListIndex, const zelkString& sSelectQuery)
{
    DocumentLock lock(this);
    EnsureCurrentView();
    try
    {
        if (pList != nullptr && IsInList(*pList, nListIndex))
        {
            XalanNode* pItem = pList->item(static_cast<NodeRefList::size_type>(nListIndex));
            if (pItem != nullptr)
                InitializeSingleNode(pItem, sSelectQuery.c_str());
        }
    }
    catch (const DOMXPathException& e)
    {
        m_sLastError.Format("Error Retrieving ListItem Node %s(%d): Err = %d, Desc = %s", m_ActiveListQuery.c_str(),
                            nListIndex, static_cast<int>(e.code), zelkStringFromXMLCh(e.getMessage()).c_str());
        return FALSE;
    }
    catch (const XSLException& e)
    {
        m_sLastError.Format("Error loading %s(%d): Err = %s", m_ActiveListQuery.c_str(), nListIndex,
                            zelkStringFromXalanDOMChar(e.getMessage().c_str()).c_str());
        return FALSE;
    }
    catch (...)
    {
        ThreadCancel::PassOn();
        m_sLastError.Format("Unknown Error Retrieving ListItem Node %d", nListIndex);
        return FALSE;
    }
    // An index outside the list or a null item skips InitializeSingleNode, so the flag is still
    // the FALSE set by the caller and no error text explains it.
    return m_bSingleNodeActive;
}

// ---- Releasing lists ----

void XMLDataWrapper::ReleaseNodeList(const char* szListId)
{
    // The view is not brought up to date first, as it is in the readers: dropping a list only
    // discards node pointers and follows none of them.
    DocumentLock lock(this);
    m_sLastError = "";
    const zelkString sListId(szListId);
    try
    {
        if (!m_NodeListMap.remove(sListId, true))
            m_sLastError.Format("Node List Selection not found: %s", sListId.c_str());
    }
    catch (...)
    {
        ThreadCancel::PassOn();
        m_sLastError = "Unknown Error in ReleaseNodeList";
    }
}

void XMLDataWrapper::ReleaseAllLists()
{
    DocumentLock lock(this);
    m_sLastError.clear();
    try
    {
        // Covers the lists kept under ids only; the active list and its flag stay as they are.
        m_NodeListMap.clearMap(true);
    }
    catch (...)
    {
        ThreadCancel::PassOn();
        m_sLastError = "Unknown Error in ReleaseAllLists";
    }
}

// ---- After the Xalan view was rebuilt ----

void XMLDataWrapper::ReloadNodeListsAfterRebuild()
{
    // Expects m_ActiveDocument to hold the new view already, since context nodes are looked up in
    // it and the queries run over it. Up to this call the lists still point at nodes of the old
    // view.
    DocumentLock lock(this);
    // The active single node was a node of the old view.
    InitializeSingleNode(nullptr, "");
    const ListEvaluator evaluator = [this]() -> xalanc::XPathEvaluator& { return Evaluator(); };

    if (m_ptrNodeList != nullptr)
    {
        // The reload has to run before the delete, because the old list holds the query and
        // context it works from. It reads those fields only, not the old list's nodes.
        NodeRefList* pReloaded = ReloadNodeList(evaluator, m_DocumentSupport, m_ActiveDocument, m_ptrNodeList);
        delete m_ptrNodeList;
        m_ptrNodeList = pReloaded;
        // Resets the rest of the list state, so that the active flag does not stand without a
        // list. The member is already null by then, which keeps the deleted list from being
        // reached again.
        if (pReloaded == nullptr)
            InitializeNodeList();
    }

    {
        // The loop walks the inner map directly and not through the map's own methods, so it has
        // to take the map's lock itself.
        AutoLock<SyncMutex> mapLock(&m_NodeListMap.m_guardedMap);
        for (auto& entry : m_NodeListMap.m_map)
        {
            // A null entry comes from an earlier failed reload. Its query went with the deleted
            // list, so it stays null until the id is loaded again or released.
            if (entry.second == nullptr)
                continue;
            NodeRefList* pReloaded = ReloadNodeList(evaluator, m_DocumentSupport, m_ActiveDocument, entry.second);
            delete entry.second;
            // The id keeps its place even when the reload gave null, so later calls report an
            // error in the list and not an unknown id.
            entry.second = pReloaded;
        }
    }

    // The walker works on the DOM, which the rebuild keeps; only a walk whose position was
    // removed from the document cannot go on.
    if (m_TreeWalker != nullptr)
    {
        // False until proven otherwise: a missing document, a missing root or an exception all end
        // the walk.
        bool bKeepWalk = false;
        try
        {
            DOMDocument* pDocument = m_ActiveDocument.pDOMDocument;
            DOMElement* pRoot = pDocument != nullptr ? pDocument->getDocumentElement() : nullptr;
            // The walk goes on only if it started at the element that is still the root and its
            // current node still hangs below the document. Replacing the root element ends it,
            // even if the old position exists elsewhere.
            bKeepWalk = pRoot != nullptr && m_TreeWalker->getRoot() == pRoot &&
                        IsInDocument(m_TreeWalker->getCurrentNode(), pDocument);
        }
        catch (...)
        {
            ThreadCancel::PassOn();
        }
        if (!bKeepWalk)
            InitializeTreeWalker();
    }
}

// ---- Tree walk ----

bool XMLDataWrapper::SetActiveFilter(DOMNodeFilter* Filter)
{
    DocumentLock lock(this);
    // Only the pointer is kept, so the filter has to outlive the walks that use it. A running walk
    // keeps the filter it was created with; the new one counts from the next ActivateTreeWalker.
    // Null clears the stored filter and returns false.
    m_Filter = Filter;
    return Filter != nullptr;
}

// Starts a new walk over the whole document. A filter passed in replaces the stored one, and null
// falls back on the one from SetActiveFilter or an earlier call. The second parameter has no
// effect.
BOOL XMLDataWrapper::ActivateTreeWalker(DOMNodeFilter* Filter, bool /*bDeepSearch*/)
{
    DocumentLock lock(this);
    EnsureCurrentView();
    if (m_bReadOnly)
    {
        m_sLastError = READ_ONLY_REFUSAL;
        return FALSE;
    }
    try
    {
        // Settled before the resets below, so a call with no filter at all returns FALSE and
        // leaves the current walk and active list untouched.
        if (Filter != nullptr)
            m_Filter = Filter;
        else if (m_Filter == nullptr)
            return FALSE;
        // From here on the old walk and list are gone, even if the document turns out to have no
        // root and the call returns FALSE.
        InitializeTreeWalker();
        InitializeNodeList();
        DOMDocument* pDocument = m_ActiveDocument.pDOMDocument;
        DOMElement* pRoot = pDocument != nullptr ? pDocument->getDocumentElement() : nullptr;
        if (pRoot == nullptr)
            return FALSE;
        // The new walker stands on the root element, so the first nextNode gives the node after it
        // and the root itself does not become active. SHOW_ALL leaves the choice of nodes to the
        // filter, and the last argument keeps entity references unexpanded.
        m_TreeWalker = pDocument->createTreeWalker(pRoot, DOMNodeFilter::SHOW_ALL, m_Filter, false);
        if (m_TreeWalker != nullptr)
            m_bTreeWalkerActive = true;
    }
    catch (...)
    {
        ThreadCancel::PassOn();
        m_sLastError = "Unknown exception in Activate Tree Walker";
        return FALSE;
    }
    return m_bTreeWalkerActive ? TRUE : FALSE;
}

BOOL XMLDataWrapper::ActivateNextTreeWalkerNode()
{
    DocumentLock lock(this);
    EnsureCurrentView();
    if (m_bReadOnly)
    {
        m_sLastError = READ_ONLY_REFUSAL;
        return FALSE;
    }
    if (!m_bTreeWalkerActive || m_TreeWalker == nullptr)
        return FALSE;
    try
    {
        // Moves before it reads, which is why ActivateTreeWalker alone makes no node active.
        DOMNode* pNext = m_TreeWalker->nextNode();
        XalanNode* pXalanNode = nullptr;
        // An empty CDATA section is no node in the view: the walk goes on past it.
        while (pNext != nullptr && m_ActiveDocument.pDocumentWrapper != nullptr &&
               (pXalanNode = zelkXercesDocumentView::ViewNodeOf(m_ActiveDocument.pDocumentWrapper, pNext)) == nullptr &&
               zelkXercesDocumentView::IsTextPiece(pNext))
            pNext = m_TreeWalker->nextNode();
        // The loop ends on a node the view knows, at the end of the walk, or on a node without a
        // view node that is no text piece. Only the first leaves pXalanNode set. If an empty CDATA
        // section is the last node, the next step gives null and pXalanNode is still null from the
        // section's own lookup.
        if (pXalanNode == nullptr)
        {
            // The end of the walk; the walker stays at its end.
            InitializeSingleNode(nullptr, "");
            return FALSE;
        }
        // The fixed text takes the place of the select query, as no query led to this node.
        InitializeSingleNode(pXalanNode, "TreeWalker");
        return TRUE;
    }
    catch (...)
    {
        ThreadCancel::PassOn();
        m_sLastError = "Unknown exception in Activate Tree Walker Node";
    }
    return FALSE;
}

void XMLDataWrapper::InitializeTreeWalker()
{
    DocumentLock lock(this);
    // The flag drops before the release, so a failing release cannot leave a walk marked as
    // active.
    m_bTreeWalkerActive = false;
    // The walker lives in its document's memory: the document's owners end the walk before
    // they let the document go.
    if (m_TreeWalker != nullptr)
    {
        try
        {
            m_TreeWalker->release();
        }
        catch (...)
        {
            ThreadCancel::PassOn();
        }
        m_TreeWalker = nullptr;
    }
}

// ---- The Xerces nodes behind the wrapper ----

DOMNode* XMLDataWrapper::GetRawDOM(BOOL bRoot, bool bClone)
{
    DocumentLock lock(this);
    if (m_bReadOnly)
    {
        m_sLastError = READ_ONLY_REFUSAL;
        return nullptr;
    }
    try
    {
        DOMNode* pNode = nullptr;
        // The root needs only a loaded file, while the other branch needs an active single node
        // and a view to map it back to its DOM node. If neither gives a node, the result is null
        // with no error text.
        if (bRoot && m_bFileLoaded)
        {
            if (m_ActiveDocument.pDOMDocument != nullptr)
                pNode = m_ActiveDocument.pDOMDocument->getDocumentElement();
        }
        else if (m_bSingleNodeActive && m_ptrSingleNode != nullptr && m_ActiveDocument.pDocumentWrapper != nullptr)
            pNode = const_cast<DOMNode*>(m_ActiveDocument.pDocumentWrapper->DOMNodeOf(m_ptrSingleNode));
        // Without bClone the caller gets the live node, and edits to it change the document. The
        // copy is made with the node's own document, since DOM nodes belong to the document that
        // created them.
        if (pNode != nullptr && bClone)
            pNode = zelkCopyTree(pNode->getOwnerDocument(), pNode);
        return pNode;
    }
    catch (...)
    {
        ThreadCancel::PassOn();
        m_sLastError = "Unknown Exception in GetRawDOM!!!";
    }
    return nullptr;
}

DOMNode* XMLDataWrapper::GetRawDOM(const char* szQuery, BOOL bRoot)
{
    DocumentLock lock(this);
    try
    {
        // Shapes the query first and leaves the search to RetrieveNode. Unlike the overload above,
        // this one has no read-only test of its own and offers no copy.
        const zelkString sQuery = GetFormattedDataQuery(szQuery, bRoot);
        return RetrieveNode(sQuery.c_str(), bRoot, false);
    }
    catch (...)
    {
        ThreadCancel::PassOn();
        m_sLastError = "Unknown exception in GetRawDOM";
    }
    return nullptr;
}

// ---- Node tests ----

DOMNode* XMLDataWrapper::GetFirstChildElement(DOMNode* pNode)
{
    if (pNode == nullptr)
        return nullptr;
    // Looks at direct children only and passes over text, comments and processing instructions.
    // For an element holding some text and then a child b, the result is b.
    for (DOMNode* pChild = pNode->getFirstChild(); pChild != nullptr; pChild = pChild->getNextSibling())
    {
        if (pChild->getNodeType() == DOMNode::ELEMENT_NODE)
            return pChild;
    }
    return nullptr;
}

// Counts child elements only: an element that holds nothing but text gives false here, although
// the DOM's own hasChildNodes would give true. Null gives false.
bool XMLDataWrapper::NodeHasChildNodes(DOMNode* pNode)
{
    return GetFirstChildElement(pNode) != nullptr;
}

// True if the node or an element anywhere below it has an attribute. It tests the node itself,
// then goes depth first and stops at the first hit, with the recursion as deep as the elements are
// nested.
bool XMLDataWrapper::NodeContainsAttributes(DOMNode* pNode)
{
    if (pNode == nullptr)
        return false;
    try
    {
        // Null for nodes that are not elements, hence the test before getLength. Namespace
        // declarations are attributes in the Xerces DOM and count as well.
        DOMNamedNodeMap* pAttributes = pNode->getAttributes();
        if (pAttributes != nullptr && pAttributes->getLength() > 0)
            return true;
        for (DOMNode* pChild = pNode->getFirstChild(); pChild != nullptr; pChild = pChild->getNextSibling())
        {
            if (pChild->getNodeType() == DOMNode::ELEMENT_NODE && NodeContainsAttributes(pChild))
                return true;
        }
    }
    catch (...)
    {
        ThreadCancel::PassOn();
    }
    return false;
}

// Leaves out the node's own attributes and asks only about the elements below it. For an element a
// with an id attribute and one bare child b, NodeContainsAttributes gives true and this gives
// false.
bool XMLDataWrapper::NodeHasChileNodesWithAttributes(DOMNode* pNode)
{
    if (pNode == nullptr)
        return false;
    for (DOMNode* pChild = pNode->getFirstChild(); pChild != nullptr; pChild = pChild->getNextSibling())
    {
        if (pChild->getNodeType() == DOMNode::ELEMENT_NODE && NodeContainsAttributes(pChild))
            return true;
    }
    return false;
}

// Runs a query through the same path as the lists but hands out DOM nodes, and leaves the active
// list, the id lists and the walk as they were. The vector is emptied first, so no old content
// survives a failure.
bool XMLDataWrapper::SelectDOMNodes(const zelkString& sQuery, BOOL bRoot, std::vector<DOMNode*>& vNodes)
{
    DocumentLock lock(this);
    EnsureCurrentView();
    vNodes.clear();
    m_sLastError = "";
    if (!m_bFileLoaded || m_ActiveDocument.pDocumentWrapper == nullptr)
        return false;
    if (XMLDataWrapperListsIsIncompleteQuery(sQuery))
    {
        m_sLastError.Format("Invalid Xpath Provided to query: %s", sQuery.c_str());
        return false;
    }
    try
    {
        XalanNode* pContext = GetQueryContextNode(bRoot);
        // No context node counts as a query that selected nothing: true with an empty vector.
        // False is kept for no document or view, an incomplete query or an exception.
        if (pContext == nullptr)
            return true;
        const ListEvaluator evaluator = [this]() -> xalanc::XPathEvaluator& { return Evaluator(); };
        // The list is only a means here and is freed at the end of the block. The DOM nodes copied
        // out of it do not depend on the Xalan view and so outlast a rebuild.
        std::unique_ptr<NodeRefList> pList(
            SelectNodeList(evaluator, m_DocumentSupport, m_ActiveDocument, pContext, sQuery, bRoot != 0));
        for (NodeRefList::size_type i = 0; i < pList->getLength(); ++i)
        {
            const DOMNode* pNode = m_ActiveDocument.pDocumentWrapper->DOMNodeOf(pList->item(i));
            // Keeps the order of the list. Items without a DOM node are left out, so the vector
            // can be shorter than the list.
            if (pNode != nullptr)
                vNodes.push_back(const_cast<DOMNode*>(pNode));
        }
        return true;
    }
    catch (...)
    {
        ThreadCancel::PassOn();
        // Has to be called inside this handler, because it throws the current exception again to
        // find its type.
        m_sLastError = LoadListExceptionText(sQuery);
    }
    return false;
}
