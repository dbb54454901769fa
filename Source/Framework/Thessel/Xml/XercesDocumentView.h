// The Xalan view of a Xerces DOM document as the writable supports build it: whole, so that
// it knows document order, with its own map from DOM nodes to view nodes. Xalan's own node
// map hashes a pointer into about fifteen bits, so filling it grows with the square of the
// document; this map is filled in one walk of the built view and looked up in constant time.
#pragma once

#include <unordered_map>

#include <xalanc/XercesParserLiaison/XercesDocumentWrapper.hpp>
#include <xercesc/dom/DOMNode.hpp>

class zelkXercesDocumentView : public xalanc::XercesDocumentWrapper
{
public:
    // Not thread-safe: a view serves one wrapper, under that wrapper's lock.
    zelkXercesDocumentView(xercesc::MemoryManager& theManager, const xercesc::DOMDocument* pDocument);

    // The view node of pNode: through this class's map when pView is one, else (and for a
    // node the map does not hold, such as the document itself) as XercesDocumentWrapper
    // maps it. Null for a node added to the DOM after the view was last built.
    static xalanc::XalanNode* MapNode(xalanc::XercesDocumentWrapper* pView, const xercesc::DOMNode* pNode);

    // After rebuildWrapper() on pView: the view's nodes are new, so the map is made again.
    static void AfterRebuild(xalanc::XercesDocumentWrapper* pView);

private:
    void FillMap();

    std::unordered_map<const xercesc::DOMNode*, xalanc::XalanNode*> m_nodes;
};
