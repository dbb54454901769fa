// Deep copies of DOM nodes without recursion. The library's own deep copy (importNode and
// cloneNode with deep set) recurses once a level, and writes may nest a document far deeper
// than the parsers allow, which ended the process; this copy keeps its own stack.
#pragma once

#include <xercesc/dom/DOMDocument.hpp>
#include <xercesc/dom/DOMNode.hpp>

// A copy of pSource and everything below it, made in pDocument (pSource's own document or
// another) as importNode(pSource, true) makes it. The copy has no parent; it belongs to
// pDocument and to whoever the caller hands it to. The library's DOM exceptions pass to the
// caller. Any thread that may use both documents.
xercesc::DOMNode* zelkCopyTree(xercesc::DOMDocument* pDocument, const xercesc::DOMNode* pSource);

// After pCopy was made of pSource (an element, of its own document or another) to stand on
// its own (a document element, pPlace null) or to go under pPlace (a node of another tree):
// pCopy declares, ahead of its attributes, what it needs to read with pSource's names there
// (OuterPrefixes.h): the prefixes that pSource and what is below it use and that only
// pSource's ancestors declare, unless pPlace binds them the same, and its own default
// namespace (xmlns="" for none) where its unprefixed names would take another one there.
// Nothing for another node.
void zelkDeclareOuterPrefixes(const xercesc::DOMNode* pSource, xercesc::DOMNode* pCopy,
                              const xercesc::DOMNode* pPlace = nullptr);

// zelkCopyTree(pDocument, pSource) made to go under pPlace (a node of pDocument): it reads
// there with pSource's names (zelkDeclareOuterPrefixes), an element in no namespace where a
// default namespace is in scope, say, declaring xmlns="".
xercesc::DOMNode* zelkCopyTreeUnder(xercesc::DOMDocument* pDocument, const xercesc::DOMNode* pSource,
                                    const xercesc::DOMNode* pPlace);
