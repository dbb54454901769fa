// The compiled XPath expressions of one wrapper, by query text, so a query used again is
// not compiled again. Only queries without a namespace prefix are kept: those compile the
// same for every document, while a prefix is resolved at compile time against the
// document's own resolver. The expressions belong to the wrapper's evaluator; the cache
// keeps at most MAX_QUERIES and starts over when full. Not locked: the wrapper's lock.
#pragma once

#include <cstddef>
#include <string>
#include <unordered_map>

#include <xalanc/XPath/XPathEvaluator.hpp>

class XPathQueryCache
{
public:
    static const std::size_t MAX_QUERIES = 64;

    explicit XPathQueryCache(xalanc::XPathEvaluator& evaluator) : m_evaluator(evaluator) {}
    ~XPathQueryCache() { Clear(); }

    // The compiled query, owned by the evaluator; null for a query that names a prefix.
    // The library's exceptions for a query that does not compile pass to the caller.
    const xalanc::XPath* Find(const xalanc::XalanDOMChar* szQuery);
    void Clear();

private:
    XPathQueryCache(const XPathQueryCache&) = delete;
    XPathQueryCache& operator=(const XPathQueryCache&) = delete;

    xalanc::XPathEvaluator& m_evaluator;
    std::unordered_map<std::u16string, xalanc::XPath*> m_compiled;
};
