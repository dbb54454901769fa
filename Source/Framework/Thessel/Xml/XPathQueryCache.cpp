#include "XPathQueryCache.h"

#include <mutex>
#include <shared_mutex>
#include <string>
#include <unordered_map>
#include <utility>
#include <vector>

#include <xalanc/XPath/ElementPrefixResolverProxy.hpp>
#include <xalanc/XPath/XPathConstructionContextDefault.hpp>
#include <xalanc/XPath/XPathProcessorImpl.hpp>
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

// Xalan's parser writes the message of a query it refuses (the expression, then every token
// from the fault on) into strings it takes from its construction context, and grows them by
// exactly each piece: the square of the query's length, 30 s for 60,000 minus signs. This
// context hands out its strings with room for the whole message of the query being
// compiled, so that a refusal costs what its message does, and takes the room back after.
class QueryContext final : public xalanc::XPathConstructionContextDefault
{
public:
    explicit QueryContext(xalanc::MemoryManager& manager) : XPathConstructionContextDefault(manager), m_manager(manager)
    {
    }

    // Compiles strText with resolver into a new query; the caller owns it, and this context
    // must outlive it (its tokens are pooled here). One thread at a time. The library's
    // exceptions pass to the caller.
    xalanc::XPath* Compile(const xalanc::XalanDOMString& strText, const xalanc::PrefixResolver& resolver)
    {
        std::unique_ptr<xalanc::XPath> pQuery(new xalanc::XPath(m_manager));
        xalanc::XPathProcessorImpl processor(m_manager);
        // A message holds the expression and each token quoted: a few times the length.
        m_nRoom = 6 * strText.size() + 256;
        const struct RoomTakenBack
        {
            QueryContext& context;
            ~RoomTakenBack() { context.TakeRoomBack(); }
        } taken{*this};
        processor.initXPath(*pQuery, *this, strText, resolver);
        return pQuery.release();
    }

    xalanc::XalanDOMString& getCachedString() override
    {
        if (m_idle.empty())
        {
            m_strings.emplace_back(new xalanc::XalanDOMString(m_manager));
            m_idle.push_back(m_strings.back().get());
        }
        xalanc::XalanDOMString& strCached = *m_idle.back();
        m_idle.pop_back();
        if (strCached.capacity() < m_nRoom)
            strCached.reserve(m_nRoom);
        return strCached;
    }

    bool releaseCachedString(xalanc::XalanDOMString& strCached) override
    {
        strCached.clear();
        m_idle.push_back(&strCached);
        return true;
    }

private:
    // Strings that grew past this give their room back after a compile.
    static constexpr xalanc::XalanDOMString::size_type kKeptRoom = 4096;

    void TakeRoomBack()
    {
        m_nRoom = 0;
        for (const std::unique_ptr<xalanc::XalanDOMString>& pString : m_strings)
        {
            if (pString->capacity() > kKeptRoom)
                xalanc::XalanDOMString(m_manager).swap(*pString);
        }
    }

    xalanc::MemoryManager& m_manager;
    xalanc::XalanDOMString::size_type m_nRoom = 0;
    std::vector<std::unique_ptr<xalanc::XalanDOMString>> m_strings;
    std::vector<xalanc::XalanDOMString*> m_idle;
};

xalanc::MemoryManager& Memory()
{
    return xalanc::XalanMemMgrs::getDefaultXercesMemMgr();
}

// The query as Xalan takes it, once it is within the bounds.
xalanc::XalanDOMString QueryText(const zelkString& sQuery)
{
    CheckQueryBounds(sQuery);
    xalanc::XalanDOMString strText(Memory());
    XMLDataWrapper::SetXalanStringFromZelkString(sQuery, strText);
    return strText;
}

// The contexts of queries compiled for one use, kept for the next such query: making a
// context is most of what compiling a short query costs. A context comes back afresh, keeping
// the texts of no query that has ended; the idle ones end with the engine (Clear).
class OnceContexts
{
public:
    static std::unique_ptr<QueryContext> Take()
    {
        {
            std::lock_guard<std::mutex> guard(Idle().lock);
            if (!Idle().contexts.empty())
            {
                std::unique_ptr<QueryContext> pContext = std::move(Idle().contexts.back());
                Idle().contexts.pop_back();
                return pContext;
            }
        }
        return std::unique_ptr<QueryContext>(new QueryContext(Memory()));
    }

    static void GiveBack(std::unique_ptr<QueryContext> pContext)
    {
        pContext->reset();
        std::lock_guard<std::mutex> guard(Idle().lock);
        if (Idle().contexts.size() < kMaxIdle)
            Idle().contexts.push_back(std::move(pContext));
    }

    static void DeleteIdle()
    {
        std::vector<std::unique_ptr<QueryContext>> ended;
        std::lock_guard<std::mutex> guard(Idle().lock);
        ended.swap(Idle().contexts);
    }

private:
    // As many as threads evaluate such queries at once, in any likely lane.
    static constexpr std::size_t kMaxIdle = 8;

    struct Contexts
    {
        std::mutex lock;
        std::vector<std::unique_ptr<QueryContext>> contexts;
    };

    // Never destroyed, as the store below, so queries released late find it.
    static Contexts& Idle()
    {
        static Contexts* const s_pIdle = new Contexts();
        return *s_pIdle;
    }
};

// The context of the kept queries, with its own lock; it lives while any query compiled in it
// does, also after the cache has started over with a new one.
struct Compiler
{
    std::mutex lock;
    QueryContext context{Memory()};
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
    const xalanc::XalanDOMString strText = QueryText(sQuery);
    QueryMap dropped;
    CompiledQuery pResult;
    {
        std::unique_lock<std::shared_mutex> writer(store.lock);
        auto it = store.queries.find(sQuery);
        if (it != store.queries.end())
            return it->second;
        // Starting over starts a new context too: a context keeps the token texts of every
        // query compiled in it, and ends with the last of them.
        if (store.queries.size() >= MAX_QUERIES)
        {
            dropped.swap(store.queries);
            store.pCompiler.reset();
        }
        if (store.pCompiler == nullptr)
            store.pCompiler = std::make_shared<Compiler>();
        std::shared_ptr<Compiler> pCompiler = store.pCompiler;
        xalanc::XPath* pCompiled = nullptr;
        {
            // A kept query names no prefix: no document's prefixes take part.
            const xalanc::ElementPrefixResolverProxy noPrefixes(nullptr, Memory());
            std::lock_guard<std::mutex> compiling(pCompiler->lock);
            pCompiled = pCompiler->context.Compile(strText, noPrefixes);
        }
        pResult = CompiledQuery(pCompiled, [pCompiler](const xalanc::XPath* p) { delete p; });
        store.queries.emplace(sQuery, pResult);
    }
    // The dropped queries end here, outside the store's lock, unless still in use.
    return pResult;
}

XPathQueryCache::CompiledQuery XPathQueryCache::CompileOnce(const zelkString& sQuery,
                                                            const xalanc::PrefixResolver* pResolver)
{
    const xalanc::XalanDOMString strText = QueryText(sQuery);
    std::unique_ptr<QueryContext> pContext = OnceContexts::Take();
    xalanc::XPath* pCompiled = nullptr;
    try
    {
        if (pResolver != nullptr)
            pCompiled = pContext->Compile(strText, *pResolver);
        else
            pCompiled = pContext->Compile(strText, xalanc::ElementPrefixResolverProxy(nullptr, Memory()));
    }
    catch (...)
    {
        OnceContexts::GiveBack(std::move(pContext));
        throw;
    }
    QueryContext* const pUsed = pContext.release();
    return CompiledQuery(pCompiled, [pUsed](const xalanc::XPath* p) {
        delete p;
        OnceContexts::GiveBack(std::unique_ptr<QueryContext>(pUsed));
    });
}

void XPathQueryCache::Clear()
{
    OnceContexts::DeleteIdle();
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
