// The compiled XPath expressions of the process, by query text, shared by every wrapper
// and thread, so a query is compiled once however many documents and wrappers use it, and
// a query found again is not transcoded again. Only queries without a namespace prefix are
// kept: those compile the same for every document, while a prefix is resolved at compile
// time against the document's own resolver.
//
// Every query runs as written: both wrappers' views show text as XPath has it (a run of
// text and CDATA sections side by side is one text node), so text() needs no help.
//
// A compiled query is immutable and may run on several threads at once. The cache keeps at
// most MAX_QUERIES and starts over when full, with what the dropped queries were compiled in;
// a query handed out stays alive until its last user lets it go. Lookups share a reader
// lock; compiling takes the writer lock. Queries are compiled with room for the message of a
// refusal, so a malformed query is refused in time linear in its length.
#pragma once

#include <cstddef>
#include <memory>

#include <xalanc/PlatformSupport/PrefixResolver.hpp>
#include <xalanc/XPath/XPath.hpp>
#include <xalanc/XalanDOM/XalanDOMString.hpp>

#include "ZelkString.h"

class XPathQueryCache
{
public:
    static constexpr std::size_t MAX_QUERIES = 1024;
    // Longer or more deeply nested queries are refused before they are compiled; the
    // system's own stay far below both.
    static constexpr std::size_t MAX_QUERY_LENGTH = 65536;
    static constexpr std::size_t MAX_QUERY_DEPTH = 256;

    typedef std::shared_ptr<const xalanc::XPath> CompiledQuery;

    // The compiled query; null for a query that names a prefix. The library's exceptions
    // for a query that does not compile pass to the caller. Any thread, while the XML
    // engine is initialised.
    static CompiledQuery Find(const zelkString& sQuery);
    // sQuery compiled for one document's prefixes (pResolver, which need only last the
    // call; null for a document without one), not kept: a query that names a prefix. As Find
    // otherwise.
    static CompiledQuery CompileOnce(const zelkString& sQuery, const xalanc::PrefixResolver* pResolver);
    // The query as an error text quotes it: a long one by its first MAX_QUERY_SHOWN characters
    // and "...", so the text stays readable and within what a formatted text can hold.
    static constexpr std::size_t MAX_QUERY_SHOWN = 256;
    static zelkString ShownInError(const zelkString& sQuery);
    // Drops every kept query; queries still in use end with their last user. Called when the
    // XML engine terminates.
    static void Clear();
    // The number of kept queries.
    static std::size_t Size();
};
