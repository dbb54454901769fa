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
            pCompiled = pCompiler->evaluator.createXPath(strXPath.c_str());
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
    XMLDataWrapper::SetXalanStringFromZelkString(sQuery, strXPath);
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
