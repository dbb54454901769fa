// The namespace declarations an element needs when it is taken out of its document (copied
// into a document of its own, or written as text of its own): those of the prefixes that it
// and what is below it use in their names and that only its ancestors declare. Without them
// the copy names a prefix nothing binds, and a parser refuses its text. The default
// namespace an ancestor declares goes with them when an element's name in the copy is
// unprefixed and nothing in the copy declares the default again: without it the element
// would read back in no namespace.
//
// Put into another document instead, under an element there, the copy needs those of the
// declarations that the place it goes to does not make the same: its own default namespace
// (xmlns="" for none) where another one is in scope there, which would otherwise take its
// unprefixed names.
//
// One template serves the two kinds of tree a wrapper holds: the library's DOM and the
// read-only source tree, each through its traits (a node's kind, parent, children, name and
// attributes). Nothing is looked at below an element whose ancestors declare no prefix and
// no default namespace.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include <xalanc/XalanDOM/XalanDocument.hpp>
#include <xalanc/XalanDOM/XalanElement.hpp>
#include <xalanc/XalanDOM/XalanNamedNodeMap.hpp>
#include <xalanc/XalanDOM/XalanNode.hpp>
#include <xercesc/dom/DOMDocument.hpp>
#include <xercesc/dom/DOMElement.hpp>
#include <xercesc/dom/DOMNamedNodeMap.hpp>
#include <xercesc/dom/DOMNode.hpp>

#include "AttributeOrder.h"

namespace zelkOuterPrefixes
{

// A declaration as an attribute: its name ("xmlns:p") and its value (the namespace).
typedef std::pair<std::u16string, std::u16string> Declaration;

struct DOMTree
{
    typedef xercesc::DOMNode Node;
    static bool IsElement(const Node* p) { return p->getNodeType() == Node::ELEMENT_NODE; }
    // A node finds its parent through a dynamic cast; its document does not.
    static bool IsDocumentElement(const Node* p)
    {
        const xercesc::DOMDocument* pDocument = p->getOwnerDocument();
        return pDocument != nullptr && pDocument->getDocumentElement() == p;
    }
    static const Node* Parent(const Node* p) { return p->getParentNode(); }
    static const Node* FirstChild(const Node* p) { return p->getFirstChild(); }
    static const Node* NextSibling(const Node* p) { return p->getNextSibling(); }
    static const XMLCh* Name(const Node* p) { return p->getNodeName(); }
    // In document order, which the DOM's own order is not.
    static void Attributes(const Node* p, std::vector<const Node*>& vAttributes)
    {
        zelkAttributeOrder::InDocumentOrder(zelkAttributeOrder::PlacesOf(p->getOwnerDocument()), p->getAttributes(),
                                            vAttributes);
    }
    static const XMLCh* Value(const Node* p) { return p->getNodeValue() != nullptr ? p->getNodeValue() : u""; }
};

struct SourceTree
{
    typedef xalanc::XalanNode Node;
    static bool IsElement(const Node* p) { return p->getNodeType() == Node::ELEMENT_NODE; }
    static bool IsDocumentElement(const Node* p)
    {
        const xalanc::XalanDocument* pDocument = p->getOwnerDocument();
        return pDocument != nullptr && pDocument->getDocumentElement() == p;
    }
    static const Node* Parent(const Node* p) { return p->getParentNode(); }
    static const Node* FirstChild(const Node* p) { return p->getFirstChild(); }
    static const Node* NextSibling(const Node* p) { return p->getNextSibling(); }
    static const XMLCh* Name(const Node* p) { return p->getNodeName().c_str(); }
    // The tree holds them in document order.
    static void Attributes(const Node* p, std::vector<const Node*>& vAttributes)
    {
        vAttributes.clear();
        const xalanc::XalanNamedNodeMap* pAttributes = p->getAttributes();
        for (size_t i = 0, n = pAttributes != nullptr ? pAttributes->getLength() : 0; i < n; ++i)
            vAttributes.push_back(pAttributes->item(i));
    }
    static const XMLCh* Value(const Node* p) { return p->getNodeValue().c_str(); }
};

namespace Detail
{

constexpr std::u16string_view kDeclarationHead = u"xmlns:";
constexpr std::u16string_view kDefaultDeclaration = u"xmlns";

inline bool IsDefaultDeclaration(const XMLCh* szName)
{
    return szName != nullptr && std::u16string_view(szName) == kDefaultDeclaration;
}

inline bool IsUnprefixed(const XMLCh* szName)
{
    return szName == nullptr || std::u16string_view(szName).find(u':') == std::u16string_view::npos;
}

// The prefix of a qualified name; empty for none, and for "xml" and "xmlns", which are
// bound without a declaration.
inline std::u16string_view PrefixOf(const XMLCh* szName)
{
    const std::u16string_view strName(szName != nullptr ? szName : u"");
    const size_t nColon = strName.find(u':');
    if (nColon == std::u16string_view::npos)
        return {};
    const std::u16string_view strPrefix = strName.substr(0, nColon);
    return strPrefix == u"xml" || strPrefix == u"xmlns" ? std::u16string_view() : strPrefix;
}

// The prefix an attribute declares; empty when it declares none.
inline std::u16string_view DeclaredBy(const XMLCh* szName)
{
    const std::u16string_view strName(szName != nullptr ? szName : u"");
    return strName.substr(0, kDeclarationHead.size()) == kDeclarationHead ? strName.substr(kDeclarationHead.size())
                                                                          : std::u16string_view();
}

template <class Tree>
bool Declares(const typename Tree::Node* pElement, std::u16string_view strPrefix,
              std::vector<const typename Tree::Node*>& vAttributes)
{
    Tree::Attributes(pElement, vAttributes);
    for (const typename Tree::Node* pAttribute : vAttributes)
        if (DeclaredBy(Tree::Name(pAttribute)) == strPrefix)
            return true;
    return false;
}

// pElement declares the default namespace (or undeclares it with "").
template <class Tree>
bool DeclaresDefault(const typename Tree::Node* pElement, std::vector<const typename Tree::Node*>& vAttributes)
{
    Tree::Attributes(pElement, vAttributes);
    for (const typename Tree::Node* pAttribute : vAttributes)
        if (IsDefaultDeclaration(Tree::Name(pAttribute)))
            return true;
    return false;
}

} // namespace Detail

// The declarations in scope at a place of a tree, as an element put there reads them: the
// default namespace (null when none is declared; empty when it is undeclared) and each
// prefix with its namespace, the nearest declaration first.
struct Scope
{
    const XMLCh* szDefault = nullptr;
    std::vector<std::pair<std::u16string_view, std::u16string_view>> vPrefixes;

    // The namespace strPrefix is bound to; null when none.
    const std::u16string_view* Binding(std::u16string_view strPrefix) const
    {
        for (const auto& prefix : vPrefixes)
            if (prefix.first == strPrefix)
                return &prefix.second;
        return nullptr;
    }
};

// What pParent and its element ancestors declare, for its children; nothing for a node that
// is no element (a document).
template <class Tree>
Scope ScopeAt(const typename Tree::Node* pParent)
{
    Scope scope;
    std::vector<const typename Tree::Node*> vAttributes;
    for (const typename Tree::Node* p = pParent; p != nullptr && Tree::IsElement(p); p = Tree::Parent(p))
    {
        Tree::Attributes(p, vAttributes);
        for (const typename Tree::Node* pAttribute : vAttributes)
        {
            if (scope.szDefault == nullptr && Detail::IsDefaultDeclaration(Tree::Name(pAttribute)))
                scope.szDefault = Tree::Value(pAttribute);
            const std::u16string_view strPrefix = Detail::DeclaredBy(Tree::Name(pAttribute));
            if (!strPrefix.empty() && strPrefix != u"xml" && scope.Binding(strPrefix) == nullptr)
                scope.vPrefixes.emplace_back(strPrefix, Tree::Value(pAttribute));
        }
    }
    return scope;
}

// The declarations pTop (an element) needs from its ancestors to read the same at a place
// whose declarations are place (by default one that declares nothing: a document of its
// own), in the order of first use (the element's name, its attributes in the tree's order,
// then below it in document order): a prefix bound above pTop that the place binds
// otherwise or not at all, and the default namespace ("xmlns", empty for none) when the
// nearest ancestor that declares it and the place do not agree on it.
template <class Tree>
std::vector<Declaration> Needed(const typename Tree::Node* pTop, const Scope& place = Scope())
{
    typedef typename Tree::Node Node;
    std::vector<Declaration> vNeeded;
    if (pTop == nullptr || !Tree::IsElement(pTop))
        return vNeeded;
    const std::u16string_view strPlaceDefault(place.szDefault != nullptr ? place.szDefault : u"");
    // A document's own element, the one written most, has no element above it.
    const bool bAlone = Tree::IsDocumentElement(pTop);
    if (bAlone && strPlaceDefault.empty())
        return vNeeded;
    std::vector<const Node*> vAttributes;
    // What the ancestors declare, the nearest first.
    std::vector<std::pair<std::u16string_view, const XMLCh*>> vOuter;
    // The default namespace in scope at pTop's parent; null when none was declared.
    const XMLCh* szOuterDefault = nullptr;
    for (const Node* p = bAlone ? nullptr : Tree::Parent(pTop); p != nullptr && Tree::IsElement(p); p = Tree::Parent(p))
    {
        Tree::Attributes(p, vAttributes);
        for (const Node* pAttribute : vAttributes)
        {
            if (szOuterDefault == nullptr && Detail::IsDefaultDeclaration(Tree::Name(pAttribute)))
                szOuterDefault = Tree::Value(pAttribute);
            const std::u16string_view strPrefix = Detail::DeclaredBy(Tree::Name(pAttribute));
            if (strPrefix.empty() || strPrefix == u"xml")
                continue;
            bool bShadowed = false;
            for (const auto& outer : vOuter)
                bShadowed = bShadowed || outer.first == strPrefix;
            if (!bShadowed)
                vOuter.emplace_back(strPrefix, Tree::Value(pAttribute));
        }
    }
    // What the place binds the same needs no declaration.
    for (size_t i = vOuter.size(); i-- > 0;)
    {
        const std::u16string_view* pBinding = place.Binding(vOuter[i].first);
        if (pBinding != nullptr && *pBinding == std::u16string_view(vOuter[i].second))
            vOuter.erase(vOuter.begin() + static_cast<std::ptrdiff_t>(i));
    }
    // An undeclared default ("") is no namespace, as an unprefixed name in the copy reads.
    const std::u16string_view strOuterDefault(szOuterDefault != nullptr ? szOuterDefault : u"");
    const bool bDefaultDiffers = strOuterDefault != strPlaceDefault;
    if (vOuter.empty() && !bDefaultDiffers)
        return vNeeded;
    std::vector<bool> vAdded(vOuter.size(), false);
    bool bDefaultAdded = false;
    std::vector<const Node*> vScanned;
    // An unprefixed element name at pElement, in the ancestors' default namespace unless
    // something from pElement up to pTop declares the default again.
    const auto UseDefault = [&](const Node* pElement) {
        if (!bDefaultDiffers || bDefaultAdded)
            return;
        for (const Node* p = pElement;; p = Tree::Parent(p))
        {
            if (Detail::DeclaresDefault<Tree>(p, vScanned))
                return;
            if (p == pTop)
                break;
        }
        bDefaultAdded = true;
        vNeeded.emplace_back(std::u16string(Detail::kDefaultDeclaration), std::u16string(strOuterDefault));
    };
    // A use at pElement of a prefix bound outside, which nothing from pElement up to pTop
    // declares again.
    const auto Use = [&](const Node* pElement, std::u16string_view strPrefix) {
        if (strPrefix.empty())
            return;
        for (size_t i = 0; i < vOuter.size(); ++i)
        {
            if (vOuter[i].first != strPrefix)
                continue;
            if (vAdded[i])
                return;
            for (const Node* p = pElement;; p = Tree::Parent(p))
            {
                if (Detail::Declares<Tree>(p, strPrefix, vScanned))
                    return;
                if (p == pTop)
                    break;
            }
            vAdded[i] = true;
            vNeeded.emplace_back(std::u16string(Detail::kDeclarationHead) + std::u16string(strPrefix),
                                 std::u16string(vOuter[i].second));
            return;
        }
    };
    // Everything the ancestors declare is needed: nothing further can be added.
    const size_t nCanAdd = vOuter.size() + (bDefaultDiffers ? 1 : 0);
    const Node* pNode = pTop;
    while (pNode != nullptr && vNeeded.size() < nCanAdd)
    {
        if (Tree::IsElement(pNode))
        {
            if (Detail::IsUnprefixed(Tree::Name(pNode)))
                UseDefault(pNode);
            else
                Use(pNode, Detail::PrefixOf(Tree::Name(pNode)));
            Tree::Attributes(pNode, vAttributes);
            for (const Node* pAttribute : vAttributes)
                Use(pNode, Detail::PrefixOf(Tree::Name(pAttribute)));
            if (const Node* pChild = Tree::FirstChild(pNode))
            {
                pNode = pChild;
                continue;
            }
        }
        // The next node in document order within pTop.
        while (pNode != pTop && Tree::NextSibling(pNode) == nullptr)
            pNode = Tree::Parent(pNode);
        pNode = pNode == pTop ? nullptr : Tree::NextSibling(pNode);
    }
    return vNeeded;
}

} // namespace zelkOuterPrefixes
