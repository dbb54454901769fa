#include "XPathQueryCache.h"

namespace
{

// A colon that is not half of an axis separator ("::") starts or ends a prefix.
bool NamesAPrefix(const std::u16string& strQuery)
{
    for (std::size_t i = 0; i < strQuery.size(); ++i)
    {
        if (strQuery[i] != u':')
            continue;
        if (i + 1 < strQuery.size() && strQuery[i + 1] == u':')
        {
            ++i;
            continue;
        }
        return true;
    }
    return false;
}

} // namespace

const xalanc::XPath* XPathQueryCache::Find(const xalanc::XalanDOMChar* szQuery)
{
    std::u16string strQuery(reinterpret_cast<const char16_t*>(szQuery));
    auto it = m_compiled.find(strQuery);
    if (it != m_compiled.end())
        return it->second;
    if (NamesAPrefix(strQuery))
        return nullptr;
    if (m_compiled.size() >= MAX_QUERIES)
        Clear();
    xalanc::XPath* pCompiled = m_evaluator.createXPath(szQuery);
    m_compiled.emplace(std::move(strQuery), pCompiled);
    return pCompiled;
}

void XPathQueryCache::Clear()
{
    for (auto& entry : m_compiled)
        m_evaluator.destroyXPath(entry.second);
    m_compiled.clear();
}
