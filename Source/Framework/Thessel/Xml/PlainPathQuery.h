// Queries made of element names only ("/A/B" or "A/B": no axis, predicate, wildcard,
// prefix or function) select what a walk down the Xalan view's child lists finds, in
// document order as an evaluation gives them, without an execution context or a result
// object per query. A walk that meets an element of the right name in a namespace leaves the
// query to an evaluation, which alone judges names without a prefix there.
#pragma once

#include <xalanc/XPath/MutableNodeRefList.hpp>
#include <xalanc/XalanDOM/XalanNode.hpp>

#include "ZelkString.h"

namespace PlainPathQuery
{

// True when sQuery is a plain path that the walk from pContext (not null) decides; pFound
// is then the first selected node in document order, or null when there is none.
bool SelectFirst(xalanc::XalanNode* pContext, const zelkString& sQuery, xalanc::XalanNode*& pFound);

// True when sQuery is a plain path that the walk from pContext (not null) decides; every
// selected node is then appended to list in document order.
bool SelectAll(xalanc::XalanNode* pContext, const zelkString& sQuery, xalanc::MutableNodeRefList& list);

} // namespace PlainPathQuery
