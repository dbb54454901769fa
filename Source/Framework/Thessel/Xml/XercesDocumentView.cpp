#include "XercesDocumentView.h"

#include <algorithm>
#include <atomic>
#include <cstdint>
#include <cstring>
#include <deque>
#include <iterator>
#include <memory>
#include <mutex>
#include <string_view>
#include <unordered_map>
#include <utility>
#include <vector>

#include <xalanc/DOMSupport/XalanDocumentPrefixResolver.hpp>
#include <xalanc/PlatformSupport/DOMStringHelper.hpp>
#include <xalanc/PlatformSupport/XalanMemoryManagerDefault.hpp>
#include <xalanc/XalanDOM/XalanAttr.hpp>
#include <xalanc/XalanDOM/XalanComment.hpp>
#include <xalanc/XalanDOM/XalanElement.hpp>
#include <xalanc/XalanDOM/XalanNamedNodeMap.hpp>
#include <xalanc/XalanDOM/XalanNodeList.hpp>
#include <xalanc/XalanDOM/XalanProcessingInstruction.hpp>
#include <xalanc/XalanDOM/XalanText.hpp>
#include <xercesc/dom/DOMAttr.hpp>
#include <xercesc/dom/DOMCharacterData.hpp>
#include <xercesc/dom/DOMNamedNodeMap.hpp>
#include <xercesc/dom/DOMProcessingInstruction.hpp>
#include <xercesc/util/XMLString.hpp>

#include "AttributeOrder.h"

using xalanc::XalanAttr;
using xalanc::XalanDocument;
using xalanc::XalanDOMString;
using xalanc::XalanElement;
using xalanc::XalanNamedNodeMap;
using xalanc::XalanNode;
using xalanc::XalanNodeList;
using xalanc::XalanSize_t;
using xercesc::DOMNode;

namespace zelkView
{

typedef XalanNode::IndexType IndexType;

// Keeps cache equal to the text of pData, assigning only when it differs: an unchanged value
// keeps its buffer, so what a caller holds of it stays valid.
void ReadInto(XalanDOMString& cache, const XMLCh* pData)
{
    const XMLSize_t nLength = pData != nullptr ? xercesc::XMLString::stringLen(pData) : 0;
    if (cache.size() == nLength && (nLength == 0 || std::memcmp(cache.c_str(), pData, nLength * sizeof(XMLCh)) == 0))
        return;
    cache.assign(pData != nullptr ? pData : u"", nLength);
}

// The same for the joined data of the sibling pieces pFirst to pLast.
void ReadRunInto(XalanDOMString& cache, const DOMNode* pFirst, const DOMNode* pLast)
{
    XalanDOMString::size_type nAt = 0;
    bool bSame = true;
    for (const DOMNode* pPiece = pFirst;; pPiece = pPiece->getNextSibling())
    {
        const xercesc::DOMCharacterData* pText = static_cast<const xercesc::DOMCharacterData*>(pPiece);
        const XMLCh* pData = pText->getData();
        const XMLSize_t nLength = pData != nullptr ? pText->getLength() : 0;
        if (bSame && nLength > 0 &&
            (nAt + nLength > cache.size() || std::memcmp(cache.c_str() + nAt, pData, nLength * sizeof(XMLCh)) != 0))
            bSame = false;
        nAt += nLength;
        if (pPiece == pLast)
            break;
    }
    if (bSame && nAt == cache.size())
        return;
    cache.clear();
    cache.reserve(nAt);
    for (const DOMNode* pPiece = pFirst;; pPiece = pPiece->getNextSibling())
    {
        const xercesc::DOMCharacterData* pText = static_cast<const xercesc::DOMCharacterData*>(pPiece);
        if (pText->getData() != nullptr)
            cache.append(pText->getData(), pText->getLength());
        if (pPiece == pLast)
            break;
    }
}

// A node's children as a list, walked through its links; XPath itself walks the links.
class ChildList final : public XalanNodeList
{
public:
    explicit ChildList(const XalanNode& owner) : m_owner(owner) {}

    XalanNode* item(XalanSize_t index) const override
    {
        XalanNode* pChild = m_owner.getFirstChild();
        for (; pChild != nullptr && index > 0; --index)
            pChild = pChild->getNextSibling();
        return pChild;
    }

    XalanSize_t getLength() const override
    {
        XalanSize_t nCount = 0;
        for (XalanNode* pChild = m_owner.getFirstChild(); pChild != nullptr; pChild = pChild->getNextSibling())
            ++nCount;
        return nCount;
    }

private:
    const XalanNode& m_owner;
};

// The links of a node in the view; m_pLastLinks only while the view is built.
struct Links
{
    XalanNode* m_pParent = nullptr;
    XalanNode* m_pPrevious = nullptr;
    XalanNode* m_pNext = nullptr;
    XalanNode* m_pFirst = nullptr;
    XalanNode* m_pLast = nullptr;
    Links* m_pLastLinks = nullptr;

    // Puts child, whose links are childLinks, after the last child of this node.
    void AppendChild(XalanNode* pSelf, XalanNode* pChild, Links& childLinks)
    {
        childLinks.m_pParent = pSelf;
        childLinks.m_pPrevious = m_pLast;
        if (m_pLastLinks != nullptr)
            m_pLastLinks->m_pNext = pChild;
        else
            m_pFirst = pChild;
        m_pLast = pChild;
        m_pLastLinks = &childLinks;
    }
};

// What every view node answers alike; Base is its Xalan interface.
template <class Base>
class Linked : public Base, public Links
{
public:
    Linked(zelkXercesDocumentView& view, const DOMNode* pDOM, IndexType nIndex)
        : m_view(view), m_pDOM(pDOM), m_nIndex(nIndex), m_children(*this)
    {
    }

    XalanNode* getParentNode() const override { return m_pParent; }
    const XalanNodeList* getChildNodes() const override { return &m_children; }
    XalanNode* getFirstChild() const override { return m_pFirst; }
    XalanNode* getLastChild() const override { return m_pLast; }
    XalanNode* getPreviousSibling() const override { return m_pPrevious; }
    XalanNode* getNextSibling() const override { return m_pNext; }
    const XalanNamedNodeMap* getAttributes() const override { return nullptr; }
    XalanDocument* getOwnerDocument() const override { return &m_view; }
    const XalanDOMString& getNamespaceURI() const override { return m_view.getNodeValue(); }
    const XalanDOMString& getPrefix() const override { return m_view.getNodeValue(); }
    const XalanDOMString& getLocalName() const override { return m_view.getNodeValue(); }
    bool isIndexed() const override { return true; }
    IndexType getIndex() const override { return m_nIndex; }

    zelkXercesDocumentView& m_view;
    const DOMNode* const m_pDOM;

private:
    const IndexType m_nIndex;
    ChildList m_children;
};

// The names of an element or attribute, pooled.
struct Names
{
    const XalanDOMString* pName;
    const XalanDOMString* pURI;
    const XalanDOMString* pPrefix;
    const XalanDOMString* pLocal;
};

class Attribute;

// An element's attributes: a stretch of the view's list of attributes.
class AttributeMap final : public XalanNamedNodeMap
{
public:
    explicit AttributeMap(const std::vector<Attribute*>& all) : m_all(all) {}

    XalanNode* item(XalanSize_t index) const override;
    XalanNode* getNamedItem(const XalanDOMString& name) const override;
    XalanSize_t getLength() const override { return m_nCount; }
    XalanNode* getNamedItemNS(const XalanDOMString& namespaceURI, const XalanDOMString& localName) const override;

    std::size_t m_nFirst = 0;
    XalanSize_t m_nCount = 0;

private:
    const std::vector<Attribute*>& m_all;
};

class Element final : public Linked<XalanElement>
{
public:
    Element(zelkXercesDocumentView& view, const DOMNode* pDOM, IndexType nIndex, const Names& names,
            const std::vector<Attribute*>& attributes, Element* pParentElement)
        : Linked(view, pDOM, nIndex), m_names(names), m_attributes(attributes), m_pParentElement(pParentElement)
    {
    }

    const XalanDOMString& getNodeName() const override { return *m_names.pName; }
    const XalanDOMString& getNodeValue() const override { return m_view.getNodeValue(); }
    NodeType getNodeType() const override { return ELEMENT_NODE; }
    const XalanNamedNodeMap* getAttributes() const override { return &m_attributes; }
    const XalanDOMString& getNamespaceURI() const override { return *m_names.pURI; }
    const XalanDOMString& getPrefix() const override { return *m_names.pPrefix; }
    const XalanDOMString& getLocalName() const override { return *m_names.pLocal; }
    const XalanDOMString& getTagName() const override { return *m_names.pName; }

    const Names m_names;
    AttributeMap m_attributes;
    Element* const m_pParentElement; // null at the top
};

class Attribute final : public Linked<XalanAttr>
{
public:
    Attribute(zelkXercesDocumentView& view, const DOMNode* pDOM, IndexType nIndex, const Names& names, Element* pOwner)
        : Linked(view, pDOM, nIndex), m_names(names), m_pOwner(pOwner), m_value(view.Memory())
    {
    }

    const XalanDOMString& getNodeName() const override { return *m_names.pName; }
    const XalanDOMString& getNodeValue() const override { return getValue(); }
    NodeType getNodeType() const override { return ATTRIBUTE_NODE; }
    const XalanDOMString& getNamespaceURI() const override { return *m_names.pURI; }
    const XalanDOMString& getPrefix() const override { return *m_names.pPrefix; }
    const XalanDOMString& getLocalName() const override { return *m_names.pLocal; }
    const XalanDOMString& getName() const override { return *m_names.pName; }
    const XalanDOMString& getValue() const override
    {
        ReadInto(m_value, static_cast<const xercesc::DOMAttr*>(m_pDOM)->getValue());
        return m_value;
    }
    XalanElement* getOwnerElement() const override { return m_pOwner; }

    const Names m_names;

private:
    Element* const m_pOwner;
    mutable XalanDOMString m_value;
};

XalanNode* AttributeMap::item(XalanSize_t index) const
{
    return index < m_nCount ? m_all[m_nFirst + index] : nullptr;
}

XalanNode* AttributeMap::getNamedItem(const XalanDOMString& name) const
{
    for (XalanSize_t i = 0; i < m_nCount; ++i)
    {
        if (*m_all[m_nFirst + i]->m_names.pName == name)
            return m_all[m_nFirst + i];
    }
    return nullptr;
}

XalanNode* AttributeMap::getNamedItemNS(const XalanDOMString& namespaceURI, const XalanDOMString& localName) const
{
    for (XalanSize_t i = 0; i < m_nCount; ++i)
    {
        const Names& names = m_all[m_nFirst + i]->m_names;
        const XalanDOMString& local = names.pLocal->empty() ? *names.pName : *names.pLocal;
        if (*names.pURI == namespaceURI && local == localName)
            return m_all[m_nFirst + i];
    }
    return nullptr;
}

// One text node for the adjacent text and CDATA sections m_pDOM to m_pLastPiece.
class TextRun final : public Linked<xalanc::XalanText>
{
public:
    TextRun(zelkXercesDocumentView& view, const DOMNode* pFirst, const DOMNode* pLast, IndexType nIndex,
            const XalanDOMString& name)
        : Linked(view, pFirst, nIndex), m_pLastPiece(pLast), m_name(name), m_value(view.Memory())
    {
    }

    const XalanDOMString& getNodeName() const override { return m_name; }
    const XalanDOMString& getNodeValue() const override { return getData(); }
    NodeType getNodeType() const override { return TEXT_NODE; }
    const XalanDOMString& getData() const override
    {
        ReadRunInto(m_value, m_pDOM, m_pLastPiece);
        return m_value;
    }
    bool isWhitespace() const override { return xalanc::isXMLWhitespace(getData()); }
    const DOMNode* LastPiece() const { return m_pLastPiece; }

private:
    const DOMNode* const m_pLastPiece;
    const XalanDOMString& m_name;
    mutable XalanDOMString m_value;
};

class Comment final : public Linked<xalanc::XalanComment>
{
public:
    Comment(zelkXercesDocumentView& view, const DOMNode* pDOM, IndexType nIndex, const XalanDOMString& name)
        : Linked(view, pDOM, nIndex), m_name(name), m_value(view.Memory())
    {
    }

    const XalanDOMString& getNodeName() const override { return m_name; }
    const XalanDOMString& getNodeValue() const override { return getData(); }
    NodeType getNodeType() const override { return COMMENT_NODE; }
    const XalanDOMString& getData() const override
    {
        ReadInto(m_value, static_cast<const xercesc::DOMCharacterData*>(m_pDOM)->getData());
        return m_value;
    }

private:
    const XalanDOMString& m_name;
    mutable XalanDOMString m_value;
};

class Instruction final : public Linked<xalanc::XalanProcessingInstruction>
{
public:
    Instruction(zelkXercesDocumentView& view, const DOMNode* pDOM, IndexType nIndex, const XalanDOMString& target)
        : Linked(view, pDOM, nIndex), m_target(target), m_value(view.Memory())
    {
    }

    const XalanDOMString& getNodeName() const override { return m_target; }
    const XalanDOMString& getNodeValue() const override { return getData(); }
    NodeType getNodeType() const override { return PROCESSING_INSTRUCTION_NODE; }
    const XalanDOMString& getTarget() const override { return m_target; }
    const XalanDOMString& getData() const override
    {
        ReadInto(m_value, static_cast<const xercesc::DOMProcessingInstruction*>(m_pDOM)->getData());
        return m_value;
    }

private:
    const XalanDOMString& m_target;
    mutable XalanDOMString m_value;
};

// A deque made on its first entry: most documents hold no comments or instructions, and an
// empty std::deque still allocates its map and a block.
template <class T>
class LazyDeque
{
public:
    template <class... Args>
    T& emplace_back(Args&&... args)
    {
        if (m_pItems == nullptr)
            m_pItems.reset(new std::deque<T>());
        return m_pItems->emplace_back(std::forward<Args>(args)...);
    }
    void clear()
    {
        if (m_pItems != nullptr)
            m_pItems->clear();
    }
    template <class Each>
    void ForEach(Each each) const
    {
        if (m_pItems != nullptr)
        {
            for (const T& item : *m_pItems)
                each(item);
        }
    }

private:
    std::unique_ptr<std::deque<T>> m_pItems;
};

// DOM node to view node, by open addressing over one array: a build of millions of nodes
// allocates no entry of its own for each, finds each place with one look in most cases, and
// the array goes in one step. A rebuild keeps the array.
class NodeMap
{
public:
    // Keeps the node already there for pKey (not null), as a map's emplace does.
    void emplace(const DOMNode* pKey, XalanNode* pValue)
    {
        if ((m_nCount + 1) * 10 > m_vSlots.size() * 7)
            Grow();
        Slot& slot = SlotOf(pKey);
        if (slot.pKey != nullptr)
            return;
        slot.pKey = pKey;
        slot.pValue = pValue;
        ++m_nCount;
    }
    XalanNode* find(const DOMNode* pKey) const { return m_nCount != 0 ? SlotOf(pKey).pValue : nullptr; }
    void clear()
    {
        std::fill(m_vSlots.begin(), m_vSlots.end(), Slot());
        m_nCount = 0;
    }

private:
    struct Slot
    {
        const DOMNode* pKey = nullptr;
        XalanNode* pValue = nullptr;
    };

    // The slot that holds pKey, or the empty one where it would go.
    Slot& SlotOf(const DOMNode* pKey) const
    {
        const size_t nMask = m_vSlots.size() - 1;
        size_t i = static_cast<size_t>((reinterpret_cast<std::uintptr_t>(pKey) * 0x9E3779B97F4A7C15ull) >> m_nShift);
        while (m_vSlots[i].pKey != nullptr && m_vSlots[i].pKey != pKey)
            i = (i + 1) & nMask;
        return const_cast<Slot&>(m_vSlots[i]);
    }
    void Grow()
    {
        std::vector<Slot> vOld;
        vOld.swap(m_vSlots);
        const size_t nSize = vOld.empty() ? 1024 : vOld.size() * 2;
        m_vSlots.resize(nSize);
        m_nShift = 64;
        for (size_t n = nSize; n > 1; n >>= 1)
            --m_nShift;
        for (const Slot& slot : vOld)
        {
            if (slot.pKey != nullptr)
                SlotOf(slot.pKey) = slot;
        }
    }

    std::vector<Slot> m_vSlots;
    size_t m_nCount = 0;
    unsigned m_nShift = 64;
};

struct Nodes
{
    Nodes(xercesc::MemoryManager& memory, const XalanNode& view) : empty(memory), children(view) {}

    void Clear()
    {
        top = Links();
        pDocumentElement = nullptr;
        map.clear();
        bMapped.store(false, std::memory_order_relaxed);
        attributeList.clear();
        elements.clear();
        attributes.clear();
        texts.clear();
        comments.clear();
        instructions.clear();
        pool.clear();
        std::fill(std::begin(recent), std::end(recent), RecentName());
        pooled.clear();
    }

    // The document pools its names, so most nodes of a name hand the same pointer: the
    // last pointers seen answer without hashing the text. The DOM does not change while
    // the view is walked, and the walk after a change starts with an empty list.
    const XalanDOMString& Pooled(xercesc::MemoryManager& memory, const XMLCh* szText)
    {
        if (szText == nullptr || *szText == 0)
            return empty;
        RecentName& seen = recent[(reinterpret_cast<std::uintptr_t>(szText) >> 3) % kRecentNames];
        if (seen.szText == szText)
            return *seen.pPooled;
        const XalanDOMString* pText = nullptr;
        const auto found = pool.find(std::u16string_view(szText));
        if (found != pool.end())
            pText = found->second;
        else
        {
            pText = &pooled.emplace_back(szText, memory);
            pool.emplace(std::u16string_view(pText->c_str(), pText->size()), pText);
        }
        seen = RecentName{szText, pText};
        return *pText;
    }

    // The map from DOM nodes is made at the first look-up, from the view's own nodes, as a
    // read by XPath needs none: a build neither puts each node in its place (a new part of
    // an array larger than any cache for each node) nor keeps a second record of each node.
    XalanNode* Find(const DOMNode* pDOM) const
    {
        if (!bMapped.load(std::memory_order_acquire))
        {
            std::lock_guard<std::mutex> lock(mapLock);
            if (!bMapped.load(std::memory_order_relaxed))
            {
                MapAll();
                bMapped.store(true, std::memory_order_release);
            }
        }
        return map.find(pDOM);
    }

    const XalanDOMString empty;
    const ChildList children;
    Links top;
    XalanElement* pDocumentElement = nullptr;
    mutable NodeMap map;
    mutable std::atomic<bool> bMapped{false};
    mutable std::mutex mapLock;
    // Each element's attributes, one stretch an element, in document order.
    std::vector<Attribute*> attributeList;
    LazyDeque<Element> elements;
    LazyDeque<Attribute> attributes;
    LazyDeque<TextRun> texts;
    LazyDeque<Comment> comments;
    LazyDeque<Instruction> instructions;
    std::unordered_map<std::u16string_view, const XalanDOMString*> pool;
    struct RecentName
    {
        const XMLCh* szText = nullptr;
        const XalanDOMString* pPooled = nullptr;
    };
    static constexpr std::size_t kRecentNames = 64;
    RecentName recent[kRecentNames];
    LazyDeque<XalanDOMString> pooled;

private:
    // Every DOM node the view stands for: each piece of a text run gives the run's node.
    void MapAll() const
    {
        const auto mapOne = [this](const auto& node) {
            map.emplace(node.m_pDOM, const_cast<XalanNode*>(static_cast<const XalanNode*>(&node)));
        };
        elements.ForEach(mapOne);
        attributes.ForEach(mapOne);
        comments.ForEach(mapOne);
        instructions.ForEach(mapOne);
        texts.ForEach([this](const TextRun& text) {
            XalanNode* pNode = const_cast<TextRun*>(&text);
            for (const DOMNode* pPiece = text.m_pDOM;; pPiece = pPiece->getNextSibling())
            {
                map.emplace(pPiece, pNode);
                if (pPiece == text.LastPiece())
                    break;
            }
        });
    }
};

// One walk of a DOM document into the nodes of its view, in document order and without
// recursion: in-memory documents have no depth bound. The view's indexes are that order, an
// element's attributes right after it.
class Walker
{
public:
    Walker(zelkXercesDocumentView& view, Nodes& nodes, xercesc::MemoryManager& memory)
        : m_view(view), m_nodes(nodes), m_memory(memory)
    {
    }

    void Run(const xercesc::DOMDocument* pDocument)
    {
        m_pPlaces = zelkAttributeOrder::PlacesOf(pDocument);
        const DOMNode* pNode = pDocument != nullptr ? pDocument->getFirstChild() : nullptr;
        while (pNode != nullptr)
        {
            if (pNode->getNodeType() == DOMNode::ELEMENT_NODE)
            {
                Element& element = AddElement(pNode);
                if (pNode->getFirstChild() != nullptr)
                {
                    m_pParent = &element;
                    pNode = pNode->getFirstChild();
                    continue;
                }
            }
            else
                pNode = AddLeaf(pNode);
            pNode = NextAfter(pDocument, pNode);
        }
    }

private:
    Element& AddElement(const DOMNode* pNode)
    {
        Element& element =
            m_nodes.elements.emplace_back(m_view, pNode, m_nIndex++, NamesOf(pNode), m_nodes.attributeList, m_pParent);
        Append(element);
        if (m_pParent == nullptr && m_nodes.pDocumentElement == nullptr)
            m_nodes.pDocumentElement = &element;
        AddAttributes(element, pNode);
        return element;
    }

    // In document order, which is the DOM's unless the document gave attributes places.
    void AddAttributes(Element& element, const DOMNode* pNode)
    {
        element.m_attributes.m_nFirst = m_nodes.attributeList.size();
        const xercesc::DOMNamedNodeMap* pAttributes = pNode->getAttributes();
        const XMLSize_t nCount = pAttributes != nullptr ? pAttributes->getLength() : 0;
        if (m_pPlaces != nullptr && nCount > 1)
        {
            zelkAttributeOrder::InDocumentOrder(m_pPlaces, pAttributes, m_ordered);
            for (const DOMNode* pAttribute : m_ordered)
                AddAttribute(element, pAttribute);
        }
        else
        {
            for (XMLSize_t i = 0; i < nCount; ++i)
                AddAttribute(element, pAttributes->item(i));
        }
        element.m_attributes.m_nCount = static_cast<XalanSize_t>(nCount);
    }

    void AddAttribute(Element& element, const DOMNode* pAttribute)
    {
        Attribute& attribute = m_nodes.attributes.emplace_back(m_view, pAttribute, m_nIndex++, NamesOf(pAttribute), &element);
        m_nodes.attributeList.push_back(&attribute);
    }

    // The view node of a node that is no element; the last DOM node it stands for.
    const DOMNode* AddLeaf(const DOMNode* pNode)
    {
        switch (pNode->getNodeType())
        {
        case DOMNode::TEXT_NODE:
        case DOMNode::CDATA_SECTION_NODE:
            return AddTextRun(pNode);
        case DOMNode::COMMENT_NODE:
            Append(m_nodes.comments.emplace_back(m_view, pNode, m_nIndex++, CommentName()));
            break;
        case DOMNode::PROCESSING_INSTRUCTION_NODE:
            Append(m_nodes.instructions.emplace_back(m_view, pNode, m_nIndex++,
                                                     m_nodes.Pooled(m_memory, pNode->getNodeName())));
            break;
        default:
            // A document type or an entity reference is no node to XPath; the parsers
            // refuse both, so only a DOM built by hand holds one.
            break;
        }
        return pNode;
    }

    // A run shows as one text node when it holds any text: a run of empty pieces (empty
    // CDATA sections, a text a write emptied) is no text to XPath, as it is none in the
    // document's dump. The last piece of the run.
    const DOMNode* AddTextRun(const DOMNode* pFirst)
    {
        const DOMNode* pLast = pFirst;
        bool bShown = false;
        for (const DOMNode* pPiece = pFirst; zelkXercesDocumentView::IsTextPiece(pPiece); pPiece = pPiece->getNextSibling())
        {
            pLast = pPiece;
            bShown = bShown || static_cast<const xercesc::DOMCharacterData*>(pPiece)->getLength() > 0;
        }
        if (!bShown)
            return pLast;
        Append(m_nodes.texts.emplace_back(m_view, pFirst, pLast, m_nIndex++, TextName()));
        return pLast;
    }

    // The next node in document order once pNode and what is below it are walked; null at
    // the end. Climbing out of an element makes its parent the parent again.
    const DOMNode* NextAfter(const xercesc::DOMDocument* pDocument, const DOMNode* pNode)
    {
        while (pNode->getNextSibling() == nullptr)
        {
            pNode = pNode->getParentNode();
            if (pNode == nullptr || pNode == pDocument)
                return nullptr;
            m_pParent = m_pParent->m_pParentElement;
        }
        return pNode->getNextSibling();
    }


    // Puts node after the last child of the current parent.
    template <class Node>
    void Append(Node& node)
    {
        if (m_pParent != nullptr)
            m_pParent->AppendChild(m_pParent, &node, node);
        else
            m_nodes.top.AppendChild(&m_view, &node, node);
    }

    Names NamesOf(const DOMNode* pNode)
    {
        return Names{&m_nodes.Pooled(m_memory, pNode->getNodeName()), &m_nodes.Pooled(m_memory, pNode->getNamespaceURI()),
                     &m_nodes.Pooled(m_memory, pNode->getPrefix()), &m_nodes.Pooled(m_memory, pNode->getLocalName())};
    }

    // Made at the first walk, with the engine running, and kept for the process: their
    // memory must not go back to an engine already ended.
    static const XalanDOMString& TextName()
    {
        static const XalanDOMString* const s_pName =
            new XalanDOMString(u"#text", xalanc::XalanMemMgrs::getDefaultXercesMemMgr());
        return *s_pName;
    }
    static const XalanDOMString& CommentName()
    {
        static const XalanDOMString* const s_pName =
            new XalanDOMString(u"#comment", xalanc::XalanMemMgrs::getDefaultXercesMemMgr());
        return *s_pName;
    }

    zelkXercesDocumentView& m_view;
    Nodes& m_nodes;
    xercesc::MemoryManager& m_memory;
    Element* m_pParent = nullptr; // null at the top
    IndexType m_nIndex = 2;
    // The places of the document's attributes (null when none has one), and an element's
    // attributes in document order, kept from element to element.
    const zelkAttributeOrder::Places* m_pPlaces = nullptr;
    std::vector<const DOMNode*> m_ordered;
};

} // namespace zelkView

zelkXercesDocumentView::zelkXercesDocumentView(xercesc::MemoryManager& theManager,
                                               const xercesc::DOMDocument* pDocument)
    : m_memory(theManager), m_pDocument(pDocument), m_prefixes(this)
{
}

zelkXercesDocumentView::~zelkXercesDocumentView() = default;

bool zelkXercesDocumentView::IsBuilt() const
{
    return m_bCurrent.load(std::memory_order_acquire) && m_pNodes != nullptr;
}

zelkView::Nodes& zelkXercesDocumentView::Current() const
{
    if (!m_bCurrent.load(std::memory_order_acquire))
        Build();
    return *m_pNodes;
}

void zelkXercesDocumentView::Build() const
{
    std::lock_guard<std::mutex> lock(m_buildLock);
    if (m_bCurrent.load(std::memory_order_relaxed))
        return;
    if (m_pNodes == nullptr)
        m_pNodes.reset(new zelkView::Nodes(m_memory, *this));
    else
        m_pNodes->Clear();
    zelkView::Walker(*const_cast<zelkXercesDocumentView*>(this), *m_pNodes, m_memory).Run(m_pDocument);
    m_bCurrent.store(true, std::memory_order_release);
}

void zelkXercesDocumentView::RebuildOnNextUse()
{
    {
        std::lock_guard<std::mutex> lock(m_buildLock);
        m_bCurrent.store(false, std::memory_order_release);
    }
    m_prefixes.Forget();
}

zelkViewPrefixResolver::zelkViewPrefixResolver(const zelkXercesDocumentView* pView) : m_pView(pView)
{
}

zelkViewPrefixResolver::~zelkViewPrefixResolver()
{
    delete m_pResolver.load(std::memory_order_relaxed);
}

const xalanc::XalanDocumentPrefixResolver& zelkViewPrefixResolver::Resolver() const
{
    if (const xalanc::XalanDocumentPrefixResolver* pMade = m_pResolver.load(std::memory_order_acquire))
        return *pMade;
    std::lock_guard<std::mutex> lock(m_makeLock);
    xalanc::XalanDocumentPrefixResolver* pMade = m_pResolver.load(std::memory_order_relaxed);
    if (pMade == nullptr)
    {
        pMade = new xalanc::XalanDocumentPrefixResolver(m_pView, xalanc::XalanDOMString(xalanc::XalanMemMgrs::getDummyMemMgr()),
                                                        xalanc::XalanMemMgrs::getDefaultXercesMemMgr());
        m_pResolver.store(pMade, std::memory_order_release);
    }
    return *pMade;
}

const xalanc::XalanDOMString* zelkViewPrefixResolver::getNamespaceForPrefix(const xalanc::XalanDOMString& prefix) const
{
    return Resolver().getNamespaceForPrefix(prefix);
}

const xalanc::XalanDOMString& zelkViewPrefixResolver::getURI() const
{
    return Resolver().getURI();
}

void zelkViewPrefixResolver::Forget()
{
    std::lock_guard<std::mutex> lock(m_makeLock);
    delete m_pResolver.exchange(nullptr, std::memory_order_acq_rel);
}

bool zelkXercesDocumentView::IsTextPiece(const DOMNode* pNode)
{
    if (pNode == nullptr)
        return false;
    const DOMNode::NodeType type = pNode->getNodeType();
    return type == DOMNode::TEXT_NODE || type == DOMNode::CDATA_SECTION_NODE;
}

bool zelkXercesDocumentView::RunHasText(const DOMNode* pPiece)
{
    const DOMNode* pFirst = RunStart(const_cast<DOMNode*>(pPiece));
    for (const DOMNode* pEach = pFirst; IsTextPiece(pEach); pEach = pEach->getNextSibling())
    {
        if (static_cast<const xercesc::DOMCharacterData*>(pEach)->getLength() > 0)
            return true;
    }
    return false;
}

DOMNode* zelkXercesDocumentView::RunStart(DOMNode* pPiece)
{
    while (IsTextPiece(pPiece) && IsTextPiece(pPiece->getPreviousSibling()))
        pPiece = pPiece->getPreviousSibling();
    return pPiece;
}

DOMNode* zelkXercesDocumentView::RunEnd(DOMNode* pPiece)
{
    while (IsTextPiece(pPiece) && IsTextPiece(pPiece->getNextSibling()))
        pPiece = pPiece->getNextSibling();
    return pPiece;
}

const DOMNode* zelkXercesDocumentView::DOMNodeOf(XalanNode* pNode) const
{
    if (pNode == this)
        return m_pDocument;
    if (pNode == nullptr || pNode->getOwnerDocument() != this)
        return nullptr;
    switch (pNode->getNodeType())
    {
    case ELEMENT_NODE:
        return static_cast<const zelkView::Element*>(pNode)->m_pDOM;
    case ATTRIBUTE_NODE:
        return static_cast<const zelkView::Attribute*>(pNode)->m_pDOM;
    case TEXT_NODE:
        return static_cast<const zelkView::TextRun*>(pNode)->m_pDOM;
    case COMMENT_NODE:
        return static_cast<const zelkView::Comment*>(pNode)->m_pDOM;
    case PROCESSING_INSTRUCTION_NODE:
        return static_cast<const zelkView::Instruction*>(pNode)->m_pDOM;
    default:
        return nullptr;
    }
}

XalanNode* zelkXercesDocumentView::ViewNodeOf(const zelkXercesDocumentView* pView, const DOMNode* pNode)
{
    if (pView == nullptr || pNode == nullptr)
        return nullptr;
    if (pNode == pView->m_pDocument)
        return const_cast<zelkXercesDocumentView*>(pView);
    const zelkView::Nodes& nodes = pView->Current();
    return nodes.Find(pNode);
}

const XalanDOMString& zelkXercesDocumentView::getNodeName() const
{
    // Kept for the process, as the names of the walk are.
    static const XalanDOMString* const s_pName =
        new XalanDOMString(u"#document", xalanc::XalanMemMgrs::getDefaultXercesMemMgr());
    return *s_pName;
}

namespace
{

// What the document node answers for the texts it has none of, without building the view.
const XalanDOMString& NoText()
{
    static const XalanDOMString s_empty(xalanc::XalanMemMgrs::getDefaultXercesMemMgr());
    return s_empty;
}

} // namespace

const XalanDOMString& zelkXercesDocumentView::getNodeValue() const
{
    return NoText();
}

XalanNode::NodeType zelkXercesDocumentView::getNodeType() const
{
    return DOCUMENT_NODE;
}

XalanNode* zelkXercesDocumentView::getParentNode() const
{
    return nullptr;
}

const XalanNodeList* zelkXercesDocumentView::getChildNodes() const
{
    return &Current().children;
}

XalanNode* zelkXercesDocumentView::getFirstChild() const
{
    return Current().top.m_pFirst;
}

XalanNode* zelkXercesDocumentView::getLastChild() const
{
    return Current().top.m_pLast;
}

XalanNode* zelkXercesDocumentView::getPreviousSibling() const
{
    return nullptr;
}

XalanNode* zelkXercesDocumentView::getNextSibling() const
{
    return nullptr;
}

const XalanNamedNodeMap* zelkXercesDocumentView::getAttributes() const
{
    return nullptr;
}

XalanDocument* zelkXercesDocumentView::getOwnerDocument() const
{
    return nullptr;
}

const XalanDOMString& zelkXercesDocumentView::getNamespaceURI() const
{
    return NoText();
}

const XalanDOMString& zelkXercesDocumentView::getPrefix() const
{
    return NoText();
}

const XalanDOMString& zelkXercesDocumentView::getLocalName() const
{
    return NoText();
}

bool zelkXercesDocumentView::isIndexed() const
{
    return true;
}

XalanNode::IndexType zelkXercesDocumentView::getIndex() const
{
    return 1;
}

XalanElement* zelkXercesDocumentView::getDocumentElement() const
{
    return Current().pDocumentElement;
}

XalanElement* zelkXercesDocumentView::getElementById(const XalanDOMString& elementId) const
{
    if (m_pDocument == nullptr)
        return nullptr;
    XalanNode* pNode = ViewNodeOf(this, m_pDocument->getElementById(elementId.c_str()));
    return pNode != nullptr && pNode->getNodeType() == ELEMENT_NODE ? static_cast<XalanElement*>(pNode) : nullptr;
}
