#include "PlainPathQuery.h"

#include <cstring>
#include <vector>

#include <xalanc/DOMSupport/DOMServices.hpp>
#include <xalanc/XalanDOM/XalanDOMString.hpp>

using xalanc::XalanDOMChar;
using xalanc::XalanDOMString;
using xalanc::XalanNode;
using xercesc::DOMNode;

namespace
{

struct PlainPathStep
{
    const char* szName;
    size_t nLength;
};

// The steps of a path. Most paths have a few, held in place: a heap block for them was a
// large share of a short query's time. A longer path's steps are all in vMore.
class PlainPathSteps
{
public:
    void push_back(const PlainPathStep& step)
    {
        if (m_nSize < kInPlace)
            m_inPlace[m_nSize] = step;
        else
        {
            if (m_vMore.empty())
                m_vMore.assign(m_inPlace, m_inPlace + kInPlace);
            m_vMore.push_back(step);
        }
        ++m_nSize;
    }
    size_t size() const { return m_nSize; }
    const PlainPathStep* begin() const { return m_nSize <= kInPlace ? m_inPlace : m_vMore.data(); }
    const PlainPathStep* end() const { return begin() + m_nSize; }
    const PlainPathStep& operator[](size_t nAt) const { return begin()[nAt]; }
    const PlainPathStep& back() const { return begin()[m_nSize - 1]; }

private:
    static constexpr size_t kInPlace = 8;
    PlainPathStep m_inPlace[kInPlace];
    size_t m_nSize = 0;
    std::vector<PlainPathStep> m_vMore;
};

struct PlainPath
{
    enum class Start
    {
        Context,  // "A/B": below the context node
        Root,     // "/A/B": below the document node
        Anywhere, // "//A/B": the first step at any depth
    };
    Start start = Start::Context;
    PlainPathSteps vSteps;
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
    // With their lengths: most steps are longer than any of them, and are not compared.
    static const PlainPathStep operators[] = {{"and", 3}, {"or", 2}, {"div", 3}, {"mod", 3}};
    const char* const szQuery = sQuery.c_str();
    const size_t nLength = sQuery.length();
    size_t nPos = 0;
    if (nLength > 1 && szQuery[0] == '/' && szQuery[1] == '/')
    {
        path.start = PlainPath::Start::Anywhere;
        nPos = 2;
    }
    else if (nLength > 0 && szQuery[0] == '/')
    {
        path.start = PlainPath::Start::Root;
        nPos = 1;
    }
    if (nPos >= nLength)
        return false;
    while (nPos <= nLength)
    {
        const size_t nStart = nPos;
        while (nPos < nLength && IsPlainNameChar(szQuery[nPos], nPos == nStart))
            ++nPos;
        if (nPos == nStart || (nPos < nLength && szQuery[nPos] != '/'))
            return false;
        const PlainPathStep step{szQuery + nStart, nPos - nStart};
        for (const PlainPathStep& anOperator : operators)
            if (step.nLength == anOperator.nLength && std::strncmp(step.szName, anOperator.szName, step.nLength) == 0)
                return false;
        path.vSteps.push_back(step);
        ++nPos;
    }
    return true;
}

// The nodes of the Xalan view (or of a read-only source tree), named as XPath names them.
struct ViewTree
{
    typedef XalanNode Node;

    static bool IsElement(const Node* pNode) { return pNode->getNodeType() == XalanNode::ELEMENT_NODE; }
    static bool IsDocument(const Node* pNode) { return pNode->getNodeType() == XalanNode::DOCUMENT_NODE; }
    static Node* DocumentOf(Node* pNode) { return pNode->getOwnerDocument(); }
    static bool InNamespace(const Node* pNode) { return !pNode->getNamespaceURI().empty(); }
    static bool HasName(const Node* pNode, const PlainPathStep& step)
    {
        const XalanDOMString& strName = xalanc::DOMServices::getLocalNameOfNode(*pNode);
        if (strName.length() != step.nLength)
            return false;
        for (size_t i = 0; i < step.nLength; ++i)
            if (strName[i] != static_cast<XalanDOMChar>(step.szName[i]))
                return false;
        return true;
    }
};

// The nodes of a Xerces DOM, named as the view names them: the local name, or the whole
// name of a node made without namespaces.
struct DOMTree
{
    typedef const DOMNode Node;

    static bool IsElement(Node* pNode) { return pNode->getNodeType() == DOMNode::ELEMENT_NODE; }
    static bool IsDocument(Node* pNode) { return pNode->getNodeType() == DOMNode::DOCUMENT_NODE; }
    static Node* DocumentOf(Node* pNode) { return pNode->getOwnerDocument(); }
    static bool InNamespace(Node* pNode)
    {
        const XMLCh* szURI = pNode->getNamespaceURI();
        return szURI != nullptr && szURI[0] != 0;
    }
    static bool HasName(Node* pNode, const PlainPathStep& step)
    {
        const XMLCh* szName = pNode->getLocalName();
        if (szName == nullptr || szName[0] == 0)
            szName = pNode->getNodeName();
        for (size_t i = 0; i < step.nLength; ++i)
            if (szName[i] != static_cast<XMLCh>(step.szName[i]))
                return false;
        return szName[step.nLength] == 0;
    }
};

// Walks below pParent on the steps from nStep on, in document order, handing each selected
// node to take, which returns false to stop the walk. False when the walk stopped or met an
// element of the right name in a namespace (bDecided then false).
template <class Tree, typename Take>
bool WalkPlainPath(typename Tree::Node* pParent, const PlainPath& path, size_t nStep, bool& bDecided, Take& take)
{
    for (typename Tree::Node* pChild = pParent->getFirstChild(); pChild != nullptr; pChild = pChild->getNextSibling())
    {
        if (!Tree::IsElement(pChild) || !Tree::HasName(pChild, path.vSteps[nStep]))
            continue;
        if (Tree::InNamespace(pChild))
        {
            bDecided = false;
            return false;
        }
        if (nStep + 1 == path.vSteps.size())
        {
            if (!take(pChild))
                return false;
        }
        else if (!WalkPlainPath<Tree>(pChild, path, nStep + 1, bDecided, take))
            return false;
    }
    return true;
}

// Whether an element of the last step's name below the elements vAbove (the outermost
// first) ends the steps: the nearest of them have the names of the steps before, the first
// step at any depth.
template <class Tree>
bool EndsSteps(const std::vector<typename Tree::Node*>& vAbove, const PlainPath& path)
{
    const size_t nBefore = path.vSteps.size() - 1;
    if (vAbove.size() < nBefore)
        return false;
    for (size_t k = 1; k <= nBefore; ++k)
    {
        if (!Tree::HasName(vAbove[vAbove.size() - k], path.vSteps[nBefore - k]))
            return false;
    }
    return true;
}

// Every element below pTop in document order, each that ends the steps handed to take. As
// WalkPlainPath; any element of a step's name in a namespace leaves the query undecided.
// The elements above the one visited are kept on a stack of the walk's own, not found by
// climbing: a document built in memory may nest deeper than any bound, and a DOM node finds
// its parent only through a dynamic cast.
template <class Tree, typename Take>
bool WalkAnywhere(typename Tree::Node* pTop, const PlainPath& path, bool& bDecided, Take& take)
{
    const PlainPathStep& last = path.vSteps.back();
    std::vector<typename Tree::Node*> vAbove;
    typename Tree::Node* pNode = pTop->getFirstChild();
    for (;;)
    {
        while (pNode == nullptr)
        {
            if (vAbove.empty())
                return true;
            pNode = vAbove.back()->getNextSibling();
            vAbove.pop_back();
        }
        if (Tree::IsElement(pNode))
        {
            if (Tree::InNamespace(pNode))
            {
                for (const PlainPathStep& step : path.vSteps)
                {
                    if (Tree::HasName(pNode, step))
                    {
                        bDecided = false;
                        return false;
                    }
                }
            }
            else if (Tree::HasName(pNode, last) && EndsSteps<Tree>(vAbove, path) && !take(pNode))
                return false;
            if (pNode->getFirstChild() != nullptr)
            {
                vAbove.push_back(pNode);
                pNode = pNode->getFirstChild();
                continue;
            }
        }
        pNode = pNode->getNextSibling();
    }
}

template <class Tree, typename Take>
bool RunPlainPath(typename Tree::Node* pContext, const zelkString& sQuery, Take& take)
{
    PlainPath path;
    if (pContext == nullptr || !SplitPlainPath(sQuery, path))
        return false;
    typename Tree::Node* pStart = pContext;
    if (path.start != PlainPath::Start::Context && !Tree::IsDocument(pContext))
        pStart = Tree::DocumentOf(pContext);
    if (pStart == nullptr)
        return false;
    bool bDecided = true;
    if (path.start == PlainPath::Start::Anywhere)
        WalkAnywhere<Tree>(pStart, path, bDecided, take);
    else
        WalkPlainPath<Tree>(pStart, path, 0, bDecided, take);
    return bDecided;
}

template <class Tree>
bool RunSelectFirst(typename Tree::Node* pContext, const zelkString& sQuery, typename Tree::Node*& pFound)
{
    pFound = nullptr;
    auto takeFirst = [&pFound](typename Tree::Node* pNode) {
        pFound = pNode;
        return false;
    };
    if (RunPlainPath<Tree>(pContext, sQuery, takeFirst))
        return true;
    pFound = nullptr;
    return false;
}

} // namespace

namespace PlainPathQuery
{

bool SelectFirst(XalanNode* pContext, const zelkString& sQuery, XalanNode*& pFound)
{
    return RunSelectFirst<ViewTree>(pContext, sQuery, pFound);
}

bool SelectAll(XalanNode* pContext, const zelkString& sQuery, xalanc::MutableNodeRefList& list)
{
    auto takeEach = [&list](XalanNode* pNode) {
        list.addNode(pNode);
        return true;
    };
    return RunPlainPath<ViewTree>(pContext, sQuery, takeEach);
}

bool SelectFirst(const DOMNode* pContext, const zelkString& sQuery, const DOMNode*& pFound)
{
    return RunSelectFirst<DOMTree>(pContext, sQuery, pFound);
}

} // namespace PlainPathQuery
