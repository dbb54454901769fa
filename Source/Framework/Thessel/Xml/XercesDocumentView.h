// The Xalan view of a Xerces DOM document as the writable supports build it: whole, in
// document order, in one walk of the DOM, with its own map from DOM nodes to view nodes,
// made at the first look-up that needs it.
//
// The view shows the document as XPath's data model has it, as the read-only source tree
// does: each run of adjacent text and CDATA sections is one text node, whose value is the
// whole run, and a run that holds no text (empty CDATA sections, a text a write emptied) is
// no node. The DOM keeps its pieces as they are, so a dump writes them back unchanged. Names
// are taken when the view is built; values (texts, attributes, comments, instructions) are
// read from the DOM when asked, so a change of data alone leaves the view valid, while a
// change of structure, or of whether a run holds any text, needs RebuildOnNextUse().
//
// The walk is made when the view is first used, not when it is made: a document that is
// only copied, dumped or read through its DOM and then freed never pays for a view.
#pragma once

#include <atomic>
#include <memory>
#include <mutex>

#include <xalanc/PlatformSupport/PrefixResolver.hpp>
#include <xalanc/XalanDOM/XalanDOMString.hpp>
#include <xalanc/XalanDOM/XalanDocument.hpp>
#include <xercesc/dom/DOMDocument.hpp>
#include <xercesc/dom/DOMNode.hpp>

namespace zelkView
{
struct Nodes;
} // namespace zelkView

namespace XALAN_CPP_NAMESPACE
{
class XalanDocumentPrefixResolver;
} // namespace XALAN_CPP_NAMESPACE

class zelkXercesDocumentView;

// The namespace prefixes of a writable document's view, gathered on the first look-up: a
// document that is never queried with a prefix neither walks nor builds its view for them.
// Each view holds its own (zelkXercesDocumentView::Prefixes), so that a view and its
// resolver are made and let go of as one object.
class zelkViewPrefixResolver : public xalanc::PrefixResolver
{
public:
    explicit zelkViewPrefixResolver(const zelkXercesDocumentView* pView);
    ~zelkViewPrefixResolver() override;

    zelkViewPrefixResolver(const zelkViewPrefixResolver&) = delete;
    zelkViewPrefixResolver& operator=(const zelkViewPrefixResolver&) = delete;

    const xalanc::XalanDOMString* getNamespaceForPrefix(const xalanc::XalanDOMString& prefix) const override;
    const xalanc::XalanDOMString& getURI() const override;

    // Lets go of the prefixes gathered, which hold nodes of the view as it was: the next
    // look-up gathers them again. Under the wrapper's lock, while nothing looks one up.
    void Forget();

private:
    const xalanc::XalanDocumentPrefixResolver& Resolver() const;

    const zelkXercesDocumentView* const m_pView;
    mutable std::mutex m_makeLock;
    // Owned; made on the first look-up, under m_makeLock.
    mutable std::atomic<xalanc::XalanDocumentPrefixResolver*> m_pResolver{nullptr};
};

class zelkXercesDocumentView : public xalanc::XalanDocument
{
public:
    // A view serves one wrapper, under that wrapper's lock; the first use builds it once,
    // whichever thread it comes from.
    zelkXercesDocumentView(xercesc::MemoryManager& theManager, const xercesc::DOMDocument* pDocument);
    ~zelkXercesDocumentView() override;

    zelkXercesDocumentView(const zelkXercesDocumentView&) = delete;
    zelkXercesDocumentView& operator=(const zelkXercesDocumentView&) = delete;

    // After a change of structure in the DOM: every view node is made again, on the next use,
    // and the prefixes are gathered again on the next look-up.
    void RebuildOnNextUse();
    // Whether the walk has been made since the view was made or last rebuilt.
    bool IsBuilt() const;

    const xercesc::DOMDocument* getXercesDocument() const { return m_pDocument; }
    // The namespace prefixes of the view for XPath evaluation; the view's own.
    zelkViewPrefixResolver* Prefixes() { return &m_prefixes; }
    xercesc::MemoryManager& Memory() const { return m_memory; }

    // View to DOM: the DOM node behind a view node, for a text node the first piece of its
    // run. Null for null or a node of another document.
    const xercesc::DOMNode* DOMNodeOf(xalanc::XalanNode* pNode) const;
    // DOM to view: the view node of pNode in pView; every piece of a run gives the run's
    // text node. Null for a null view or node, a node added to the DOM after the view was
    // last built, and a piece of a run that holds no text, which shows as no node.
    static xalanc::XalanNode* ViewNodeOf(const zelkXercesDocumentView* pView, const xercesc::DOMNode* pNode);

    // A text or CDATA section and the pieces beside it: the first and the last of its run.
    static bool IsTextPiece(const xercesc::DOMNode* pNode);
    static xercesc::DOMNode* RunStart(xercesc::DOMNode* pPiece);
    static xercesc::DOMNode* RunEnd(xercesc::DOMNode* pPiece);
    // Whether the run of the text piece pPiece holds any text, and so shows as a text node.
    static bool RunHasText(const xercesc::DOMNode* pPiece);

    // XalanNode
    const xalanc::XalanDOMString& getNodeName() const override;
    const xalanc::XalanDOMString& getNodeValue() const override;
    NodeType getNodeType() const override;
    xalanc::XalanNode* getParentNode() const override;
    const xalanc::XalanNodeList* getChildNodes() const override;
    xalanc::XalanNode* getFirstChild() const override;
    xalanc::XalanNode* getLastChild() const override;
    xalanc::XalanNode* getPreviousSibling() const override;
    xalanc::XalanNode* getNextSibling() const override;
    const xalanc::XalanNamedNodeMap* getAttributes() const override;
    xalanc::XalanDocument* getOwnerDocument() const override;
    const xalanc::XalanDOMString& getNamespaceURI() const override;
    const xalanc::XalanDOMString& getPrefix() const override;
    const xalanc::XalanDOMString& getLocalName() const override;
    bool isIndexed() const override;
    IndexType getIndex() const override;
    // XalanDocument
    xalanc::XalanElement* getDocumentElement() const override;
    xalanc::XalanElement* getElementById(const xalanc::XalanDOMString& elementId) const override;

private:
    // The nodes, walked first when the DOM changed since.
    zelkView::Nodes& Current() const;
    void Build() const;

    xercesc::MemoryManager& m_memory;
    const xercesc::DOMDocument* const m_pDocument;
    // The view's nodes, its map from DOM nodes and its pool of names; made on first use.
    mutable std::unique_ptr<zelkView::Nodes> m_pNodes;
    // Whether m_pNodes shows the DOM; set under m_buildLock, read without it.
    mutable std::atomic<bool> m_bCurrent{false};
    mutable std::mutex m_buildLock;
    zelkViewPrefixResolver m_prefixes;
};
