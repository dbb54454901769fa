#include "XPathQueryCache.h"

#include <mutex>
#include <shared_mutex>
#include <string>
#include <unordered_map>
#include <utility>

#include <xalanc/XPath/XPathEvaluator.hpp>
#include <xalanc/XPath/XalanXPathException.hpp>

#include "XMLDataWrapper.h"

namespace
{

// A colon that is not half of an axis separator ("::") starts or ends a prefix.
bool NamesAPrefix(const std::string& strQuery)
{
    for (std::size_t i = 0; i < strQuery.size(); ++i)
    {
        if (strQuery[i] != ':')
            continue;
        if (i + 1 < strQuery.size() && strQuery[i + 1] == ':')
        {
            ++i;
            continue;
        }
        return true;
    }
    return false;
}

// The node test that selects text and CDATA sections: on an axis of the tree's nodes, those
// that are neither an element, a comment, a processing instruction nor the root. An empty
// CDATA section is no text to XPath (the parser makes no node of it in the read-only tree).
const char kTextOrCDATA[] =
    "node()[not(self::*|self::comment()|self::processing-instruction()) and parent::node() and "
    "(self::text() or string(.)!='')]";
// The same on the axes that may hold the context node itself, which may be an attribute.
const char kTextOrCDATANotAttribute[] =
    "node()[not(self::*|self::comment()|self::processing-instruction()) and parent::node() and "
    "(self::text() or string(.)!='') and count(.|../@*)!=count(../@*)]";

bool IsQueryNameChar(char ch)
{
    const unsigned char byte = static_cast<unsigned char>(ch);
    return (ch >= 'A' && ch <= 'Z') || (ch >= 'a' && ch <= 'z') || (ch >= '0' && ch <= '9') || ch == '_' ||
           ch == '-' || ch == '.' || byte >= 0x80;
}

bool IsQuerySpace(char ch)
{
    return ch == ' ' || ch == '\t' || ch == '\r' || ch == '\n';
}

// The test that the text() node test starting at nStart becomes, or null where it stays:
// on the attribute and namespace axes, behind a single colon (a prefixed function) or a "$"
// (a variable). The axes that hold the context node get the test that passes attributes by.
const char* TextTestFor(const std::string& strQuery, std::size_t nStart)
{
    std::size_t nPos = nStart;
    while (nPos > 0 && IsQuerySpace(strQuery[nPos - 1]))
        --nPos;
    if (nPos == 0 || strQuery[nPos - 1] != ':')
        return nPos == 0 || (strQuery[nPos - 1] != '@' && strQuery[nPos - 1] != '$') ? kTextOrCDATA : nullptr;
    if (nPos < 2 || strQuery[nPos - 2] != ':')
        return nullptr;
    nPos -= 2;
    while (nPos > 0 && IsQuerySpace(strQuery[nPos - 1]))
        --nPos;
    const std::size_t nEnd = nPos;
    while (nPos > 0 && IsQueryNameChar(strQuery[nPos - 1]))
        --nPos;
    const std::string strAxis = strQuery.substr(nPos, nEnd - nPos);
    if (strAxis == "attribute" || strAxis == "namespace")
        return nullptr;
    if (strAxis == "self" || strAxis == "ancestor-or-self" || strAxis == "descendant-or-self")
        return kTextOrCDATANotAttribute;
    return kTextOrCDATA;
}

// The query with every text() node test on an axis that can hold text replaced by
// kTextOrCDATA; literals are copied as they are.
std::string WithCDATAAsText(const std::string& strQuery)
{
    if (strQuery.find("text") == std::string::npos)
        return strQuery;
    std::string strResult;
    strResult.reserve(strQuery.size() + 64);
    std::size_t nPos = 0;
    while (nPos < strQuery.size())
    {
        const char ch = strQuery[nPos];
        if (ch == '\'' || ch == '"')
        {
            const std::size_t nClose = strQuery.find(ch, nPos + 1);
            const std::size_t nEnd = nClose == std::string::npos ? strQuery.size() : nClose + 1;
            strResult.append(strQuery, nPos, nEnd - nPos);
            nPos = nEnd;
            continue;
        }
        if (!IsQueryNameChar(ch) || (ch >= '0' && ch <= '9') || ch == '-' || ch == '.')
        {
            strResult += ch;
            ++nPos;
            continue;
        }
        std::size_t nEnd = nPos;
        while (nEnd < strQuery.size() && IsQueryNameChar(strQuery[nEnd]))
            ++nEnd;
        std::size_t nOpen = nEnd;
        while (nOpen < strQuery.size() && IsQuerySpace(strQuery[nOpen]))
            ++nOpen;
        std::size_t nClose = nOpen + 1;
        while (nClose < strQuery.size() && IsQuerySpace(strQuery[nClose]))
            ++nClose;
        const char* szTest = nullptr;
        if (strQuery.compare(nPos, nEnd - nPos, "text") == 0 && nOpen < strQuery.size() && strQuery[nOpen] == '(' &&
            nClose < strQuery.size() && strQuery[nClose] == ')' && (szTest = TextTestFor(strQuery, nPos)) != nullptr)
        {
            strResult += szTest;
            nPos = nClose + 1;
            continue;
        }
        strResult.append(strQuery, nPos, nEnd - nPos);
        nPos = nEnd;
    }
    return strResult;
}

// Xalan's expression parser recurses once per nested parenthesis or bracket and has no
// bound of its own: some tens of thousands end the process. Queries come from outside too
// (host-link packets name paths), so the nesting and the length are bounded first.
void CheckQueryBounds(const std::string& strQuery)
{
    zelkString strRefused;
    if (strQuery.size() > XPathQueryCache::MAX_QUERY_LENGTH)
        strRefused.Format("XPath queries longer than %u characters are not allowed",
                          static_cast<unsigned>(XPathQueryCache::MAX_QUERY_LENGTH));
    std::size_t nDepth = 0;
    char chOpenQuote = 0;
    for (std::size_t i = 0; strRefused.empty() && i < strQuery.size(); ++i)
    {
        const char ch = strQuery[i];
        if (chOpenQuote != 0)
        {
            if (ch == chOpenQuote)
                chOpenQuote = 0;
        }
        else if (ch == '\'' || ch == '"')
            chOpenQuote = ch;
        else if (ch == '(' || ch == '[')
        {
            if (++nDepth > XPathQueryCache::MAX_QUERY_DEPTH)
                strRefused.Format("XPath queries nested deeper than %u levels are not allowed",
                                  static_cast<unsigned>(XPathQueryCache::MAX_QUERY_DEPTH));
        }
        else if ((ch == ')' || ch == ']') && nDepth > 0)
            --nDepth;
    }
    if (strRefused.empty())
        return;
    xalanc::MemoryManager& manager = xalanc::XalanMemMgrs::getDefaultXercesMemMgr();
    throw xalanc::XalanXPathException(xalanc::XalanDOMString(strRefused.c_str(), manager), manager);
}

// The evaluator that compiles and destroys the kept queries; its own lock, since a query
// may be destroyed by its last user on any thread. Lives while any query it made does.
struct Compiler
{
    std::mutex lock;
    xalanc::XPathEvaluator evaluator{xalanc::XalanMemMgrs::getDefaultXercesMemMgr()};
};

typedef std::unordered_map<std::string, XPathQueryCache::CompiledQuery> QueryMap;

// Lock order: the store's lock, then the compiler's.
struct Store
{
    std::shared_mutex lock;
    std::shared_ptr<Compiler> pCompiler;
    QueryMap queries;
};

// Made on first use and never destroyed, so wrappers released late find it.
Store& TheStore()
{
    static Store* const s_pStore = new Store();
    return *s_pStore;
}

} // namespace

XPathQueryCache::CompiledQuery XPathQueryCache::Find(const zelkString& sQuery)
{
    Store& store = TheStore();
    {
        std::shared_lock<std::shared_mutex> reader(store.lock);
        auto it = store.queries.find(sQuery);
        if (it != store.queries.end())
            return it->second;
    }
    if (NamesAPrefix(sQuery))
        return CompiledQuery();
    xalanc::XalanDOMString strXPath;
    RunText(sQuery, strXPath);
    QueryMap dropped;
    CompiledQuery pResult;
    {
        std::unique_lock<std::shared_mutex> writer(store.lock);
        auto it = store.queries.find(sQuery);
        if (it != store.queries.end())
            return it->second;
        if (store.queries.size() >= MAX_QUERIES)
            dropped.swap(store.queries);
        if (store.pCompiler == nullptr)
            store.pCompiler = std::make_shared<Compiler>();
        std::shared_ptr<Compiler> pCompiler = store.pCompiler;
        xalanc::XPath* pCompiled = nullptr;
        {
            std::lock_guard<std::mutex> compiling(pCompiler->lock);
            try
            {
                pCompiled = pCompiler->evaluator.createXPath(strXPath.c_str());
            }
            catch (...)
            {
                // The error names the query as written, not its rewritten text() tests.
                xalanc::XalanDOMString strWritten;
                XMLDataWrapper::SetXalanStringFromZelkString(sQuery, strWritten);
                if (strWritten == strXPath)
                    throw;
                pCompiler->evaluator.destroyXPath(pCompiler->evaluator.createXPath(strWritten.c_str()));
                throw;
            }
        }
        pResult = CompiledQuery(pCompiled, [pCompiler](const xalanc::XPath* p) {
            std::lock_guard<std::mutex> destroying(pCompiler->lock);
            pCompiler->evaluator.destroyXPath(const_cast<xalanc::XPath*>(p));
        });
        store.queries.emplace(sQuery, pResult);
    }
    // The dropped queries end here, outside the store's lock, unless still in use.
    return pResult;
}

void XPathQueryCache::RunText(const zelkString& sQuery, xalanc::XalanDOMString& strXPath)
{
    CheckQueryBounds(sQuery);
    XMLDataWrapper::SetXalanStringFromZelkString(zelkString(WithCDATAAsText(sQuery)), strXPath);
}

void XPathQueryCache::Clear()
{
    Store& store = TheStore();
    QueryMap dropped;
    std::shared_ptr<Compiler> pCompiler;
    {
        std::unique_lock<std::shared_mutex> writer(store.lock);
        dropped.swap(store.queries);
        pCompiler.swap(store.pCompiler);
    }
}

std::size_t XPathQueryCache::Size()
{
    Store& store = TheStore();
    std::shared_lock<std::shared_mutex> reader(store.lock);
    return store.queries.size();
}

zelkString XPathQueryCache::ShownInError(const zelkString& sQuery)
{
    if (sQuery.length() <= MAX_QUERY_SHOWN)
        return sQuery;
    return zelkString(sQuery.substr(0, MAX_QUERY_SHOWN) + "...");
}
