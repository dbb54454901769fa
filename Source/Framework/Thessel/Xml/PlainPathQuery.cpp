#include "PlainPathQuery.h"

#include <cstring>
#include <vector>

#include <xalanc/DOMSupport/DOMServices.hpp>
#include <xalanc/XalanDOM/XalanDOMString.hpp>

using xalanc::XalanDOMChar;
using xalanc::XalanDOMString;
using xalanc::XalanNode;

namespace
{

struct PlainPathStep
{
    const char* szName;
    size_t nLength;
};

struct PlainPath
{
    bool bAbsolute = false;
    std::vector<PlainPathStep> vSteps;
};

bool IsPlainNameChar(char ch, bool bFirst)
{
    return (ch >= 'A' && ch <= 'Z') || (ch >= 'a' && ch <= 'z') || ch == '_' || (!bFirst && ch >= '0' && ch <= '9');
}

// The steps of a plain path, or false: every step a name of ASCII letters, digits and
// underscores ("-" and "." are left to an evaluation), and no step that an evaluation could
// read as an operator.
bool SplitPlainPath(const zelkString& sQuery, PlainPath& path)
{
    static const char* const szOperators[] = {"and", "or", "div", "mod"};
    const char* const szQuery = sQuery.c_str();
    const size_t nLength = sQuery.length();
    path.bAbsolute = nLength > 0 && szQuery[0] == '/';
    size_t nPos = path.bAbsolute ? 1 : 0;
    if (nPos >= nLength)
        return false;
    path.vSteps.reserve(4);
    while (nPos <= nLength)
    {
        const size_t nStart = nPos;
        while (nPos < nLength && IsPlainNameChar(szQuery[nPos], nPos == nStart))
            ++nPos;
        if (nPos == nStart || (nPos < nLength && szQuery[nPos] != '/'))
            return false;
        const PlainPathStep step{szQuery + nStart, nPos - nStart};
        for (const char* szOperator : szOperators)
            if (step.nLength == std::strlen(szOperator) && std::strncmp(step.szName, szOperator, step.nLength) == 0)
                return false;
        path.vSteps.push_back(step);
        ++nPos;
    }
    return true;
}

bool IsStepName(const XalanDOMString& strName, const PlainPathStep& step)
{
    if (strName.length() != step.nLength)
        return false;
    for (size_t i = 0; i < step.nLength; ++i)
        if (strName[i] != static_cast<XalanDOMChar>(step.szName[i]))
            return false;
    return true;
}

// Walks below pParent on the steps from nStep on, in document order, handing each selected
// node to take, which returns false to stop the walk. False when the walk stopped or met an
// element of the right name in a namespace (bDecided then false).
template <typename Take>
bool WalkPlainPath(XalanNode* pParent, const PlainPath& path, size_t nStep, bool& bDecided, Take& take)
{
    for (XalanNode* pChild = pParent->getFirstChild(); pChild != nullptr; pChild = pChild->getNextSibling())
    {
        if (pChild->getNodeType() != XalanNode::ELEMENT_NODE ||
            !IsStepName(xalanc::DOMServices::getLocalNameOfNode(*pChild), path.vSteps[nStep]))
            continue;
        if (!pChild->getNamespaceURI().empty())
        {
            bDecided = false;
            return false;
        }
        if (nStep + 1 == path.vSteps.size())
        {
            if (!take(pChild))
                return false;
        }
        else if (!WalkPlainPath(pChild, path, nStep + 1, bDecided, take))
            return false;
    }
    return true;
}

template <typename Take>
bool RunPlainPath(XalanNode* pContext, const zelkString& sQuery, Take& take)
{
    PlainPath path;
    if (pContext == nullptr || !SplitPlainPath(sQuery, path))
        return false;
    XalanNode* pStart = pContext;
    if (path.bAbsolute && pContext->getNodeType() != XalanNode::DOCUMENT_NODE)
        pStart = pContext->getOwnerDocument();
    if (pStart == nullptr)
        return false;
    bool bDecided = true;
    WalkPlainPath(pStart, path, 0, bDecided, take);
    return bDecided;
}

} // namespace

namespace PlainPathQuery
{

bool SelectFirst(XalanNode* pContext, const zelkString& sQuery, XalanNode*& pFound)
{
    pFound = nullptr;
    auto takeFirst = [&pFound](XalanNode* pNode) {
        pFound = pNode;
        return false;
    };
    if (RunPlainPath(pContext, sQuery, takeFirst))
        return true;
    pFound = nullptr;
    return false;
}

bool SelectAll(XalanNode* pContext, const zelkString& sQuery, xalanc::MutableNodeRefList& list)
{
    auto takeEach = [&list](XalanNode* pNode) {
        list.addNode(pNode);
        return true;
    };
    return RunPlainPath(pContext, sQuery, takeEach);
}

} // namespace PlainPathQuery
