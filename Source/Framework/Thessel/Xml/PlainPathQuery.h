// Queries made of element names only ("/A/B", "A/B" or "//A/B": no other axis, predicate,
// wildcard, prefix or function) select what a walk finds, in document order as an
// evaluation gives them, without an execution context or a result object per query: a walk
// down the child lists for a path from the context or the root, one walk of the document in
// its order for a path that starts anywhere ("//"). A walk that meets an element of a
// step's name in a namespace leaves the query to an evaluation, which alone judges names
// without a prefix there.
//
// The same walk runs over the Xalan view and over a Xerces DOM: a read of a writable
// document that a walk decides needs no view at all.
#pragma once

#include <xalanc/XPath/MutableNodeRefList.hpp>
#include <xalanc/XalanDOM/XalanNode.hpp>
#include <xercesc/dom/DOMNode.hpp>

#include "ZelkString.h"

namespace PlainPathQuery
{

// True when sQuery is a plain path that the walk from pContext (not null) decides; pFound
// is then the first selected node in document order, or null when there is none.
bool SelectFirst(xalanc::XalanNode* pContext, const zelkString& sQuery, xalanc::XalanNode*& pFound);

// True when sQuery is a plain path that the walk from pContext (not null) decides; every
// selected node is then appended to list in document order.
bool SelectAll(xalanc::XalanNode* pContext, const zelkString& sQuery, xalanc::MutableNodeRefList& list);

// SelectFirst over a DOM as the view shows it: the children of an entity reference are no
// nodes of it.
bool SelectFirst(const xercesc::DOMNode* pContext, const zelkString& sQuery, const xercesc::DOMNode*& pFound);

} // namespace PlainPathQuery
