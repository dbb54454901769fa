/*
 * Remembers the order in which attributes were written, because the DOM keeps them sorted by name.
 * ParserImplementation registers an implementation whose documents each carry a table of places;
 * NoteParsed fills it during parsing, and the functions for adding, replacing and moving
 * attributes keep it current. CopyPlaces carries places to a copied element, and InDocumentOrder
 * turns them back into a sequence. Place 0 means none, and a document without a table simply keeps
 * the DOM's order.
 */
#include "AttributeOrder.h"

#include <algorithm>
#include <cstdint>
#include <limits>
#include <memory>
#include <memory_resource>
#include <mutex>
#include <new>
#include <unordered_map>

#include <xercesc/dom/DOMImplementation.hpp>
#include <xercesc/dom/DOMImplementationList.hpp>
#include <xercesc/dom/DOMImplementationRegistry.hpp>
#include <xercesc/dom/DOMImplementationSource.hpp>
#include <xercesc/util/XMLString.hpp>

#include "XercesInternals.h"

using xercesc::DOMAttr;
using xercesc::DOMElement;
using xercesc::DOMNamedNodeMap;
using xercesc::DOMNode;

// An attribute's place, counting from 1; an attribute without an entry has none. The entries
// live in a pool, which the document frees whole; most documents keep no place at all, so
// the table is made with the first entry. The library hands the memory of a node released one
// by one to the next node of its kind, so a released attribute's place is dropped there: it
// must not pass to a new attribute.
class zelkAttributeOrder::Places final : public zelkXercesInternals::DocumentCompanion
{
public:
    // Without this, a new attribute given the same address would inherit the old one's place.
    void AttributeReleased(const DOMNode* pAttribute) override { Forget(pAttribute); }

    std::uint32_t Of(const DOMNode* pAttribute) const
    {
        if (m_pTable == nullptr)
            return 0;
        const auto it = m_pTable->places.find(pAttribute);
        return it != m_pTable->places.end() ? it->second : 0;
    }
    // Adds a place or overwrites the earlier one. Places are not checked for duplicates; the
    // callers number them per element.
    void Set(const DOMNode* pAttribute, std::uint32_t nPlace)
    {
        if (m_pTable == nullptr)
            m_pTable.reset(new Table());
        m_pTable->places[pAttribute] = nPlace;
    }
    void Forget(const DOMNode* pAttribute)
    {
        if (m_pTable != nullptr && !m_pTable->places.empty())
            m_pTable->places.erase(pAttribute);
    }
    // Also true when a table exists but each entry has been dropped again.
    bool Empty() const { return m_pTable == nullptr || m_pTable->places.empty(); }

private:
    // The map holds the pool's address, so the pool must be declared first: it is then built
    // before the map and destroyed after it. Holding the table by pointer keeps that address
    // fixed. The pool does no locking, so changes to one document's places must not run on several
    // threads at once.
    struct Table
    {
        Table() : places(&pool) {}
        std::pmr::unsynchronized_pool_resource pool;
        std::pmr::unordered_map<const DOMNode*, std::uint32_t> places;
    };
    std::unique_ptr<Table> m_pTable;
};

namespace
{

// A table of places is the one companion a document is made with (NewDocument).
zelkAttributeOrder::Places* WritablePlacesOf(const xercesc::DOMDocument* pDocument)
{
    // The cast has no runtime check and holds only while every companion is a Places. A null
    // result means the document keeps no places, and each caller tests for it.
    return static_cast<zelkAttributeOrder::Places*>(zelkXercesInternals::CompanionOf(pDocument));
}

// The parsers' documents come from the implementation they ask for by this feature: the
// library's own, whose documents keep places.
constexpr XMLCh kOrderedFeature[] = u"LaneAttributePlaces";

// Forwards to the library's implementation except for the createDocument overload that takes just
// a memory manager. That one makes a document with a table of places.
class OrderedImplementation final : public xercesc::DOMImplementation
{
public:
    bool hasFeature(const XMLCh* szFeature, const XMLCh* szVersion) const override
    {
        return Library().hasFeature(szFeature, szVersion);
    }
    xercesc::DOMDocumentType* createDocumentType(const XMLCh* szName, const XMLCh* szPublicId,
                                                 const XMLCh* szSystemId) override
    {
        return Library().createDocumentType(szName, szPublicId, szSystemId);
    }
    // Documents made with a root name come straight from the library and do not pass through
    // NewDocument.
    xercesc::DOMDocument* createDocument(const XMLCh* szNamespace, const XMLCh* szName,
                                         xercesc::DOMDocumentType* pType, xercesc::MemoryManager* const pManager) override
    {
        return Library().createDocument(szNamespace, szName, pType, pManager);
    }
    void* getFeature(const XMLCh* szFeature, const XMLCh* szVersion) const override
    {
        return Library().getFeature(szFeature, szVersion);
    }
    xercesc::DOMDocument* createDocument(xercesc::MemoryManager* const pManager) override
    {
        return zelkAttributeOrder::NewDocument(pManager);
    }
    xercesc::DOMLSParser* createLSParser(const DOMImplementationLSMode eMode, const XMLCh* const szSchemaType,
                                         xercesc::MemoryManager* const pManager,
                                         xercesc::XMLGrammarPool* const pGrammars) override
    {
        return Library().createLSParser(eMode, szSchemaType, pManager, pGrammars);
    }
    xercesc::DOMLSSerializer* createLSSerializer(xercesc::MemoryManager* const pManager) override
    {
        return Library().createLSSerializer(pManager);
    }
    xercesc::DOMLSInput* createLSInput(xercesc::MemoryManager* const pManager) override
    {
        return Library().createLSInput(pManager);
    }
    xercesc::DOMLSOutput* createLSOutput(xercesc::MemoryManager* const pManager) override
    {
        return Library().createLSOutput(pManager);
    }

private:
    // Looked up on every call, so the long-lived static object holds no pointer that a restart of
    // the library could leave stale.
    static xercesc::DOMImplementation& Library() { return *xercesc::DOMImplementation::getImplementation(); }
};

// A list of one implementation or none: a null pointer gives length 0. It does not own the
// implementation, but it deletes itself on release, so it must be created with new.
class OrderedImplementationList final : public xercesc::DOMImplementationList
{
public:
    explicit OrderedImplementationList(xercesc::DOMImplementation* pImplementation) : m_pImplementation(pImplementation) {}
    xercesc::DOMImplementation* item(XMLSize_t nIndex) const override
    {
        return nIndex == 0 ? m_pImplementation : nullptr;
    }
    XMLSize_t getLength() const override { return m_pImplementation != nullptr ? 1 : 0; }
    void release() override { delete this; }

private:
    xercesc::DOMImplementation* const m_pImplementation;
};

class OrderedImplementationSource final : public xercesc::DOMImplementationSource
{
public:
    xercesc::DOMImplementation* getDOMImplementation(const XMLCh* szFeatures) const override
    {
        static OrderedImplementation s_implementation;
        // The whole string must match. Any other request gets null, which lets the registry ask
        // its other sources.
        return xercesc::XMLString::equals(szFeatures, kOrderedFeature) ? &s_implementation : nullptr;
    }
    xercesc::DOMImplementationList* getDOMImplementationList(const XMLCh* szFeatures) const override
    {
        return new OrderedImplementationList(getDOMImplementation(szFeatures));
    }
};

// Attributes without a place come after those with one.
std::uint32_t Rank(const zelkAttributeOrder::Places& places, const DOMNode* pAttribute)
{
    const std::uint32_t nPlace = places.Of(pAttribute);
    // The largest value sorts behind every real place; attributes that share it are equal, and the
    // stable sort leaves them in the DOM's order.
    return nPlace != 0 ? nPlace : std::numeric_limits<std::uint32_t>::max();
}

} // namespace

// Builds the table inside room reserved by the document, so no separate allocation is made for it.
// The assertion stops the build if Places outgrows that room.
xercesc::DOMDocument* zelkAttributeOrder::NewDocument(xercesc::MemoryManager* pManager)
{
    static_assert(sizeof(Places) <= zelkXercesInternals::kCompanionRoom && alignof(Places) <= alignof(void*),
                  "the table of places fits the room its document keeps for it");
    return zelkXercesInternals::NewDocument(pManager, [](void* pRoom) -> zelkXercesInternals::DocumentCompanion* {
        return new (pRoom) Places();
    });
}

// The library must be initialised before this is called. The returned name is a static array and
// stays valid.
const XMLCh* zelkAttributeOrder::ParserImplementation()
{
    // The registry forgets its sources when the library is terminated: registered again
    // after every start.
    static std::mutex s_lock;
    // Static because the registry keeps only the pointer.
    static OrderedImplementationSource s_source;
    // Covers the test and the registration together, so two threads cannot both find the feature
    // missing and add the source twice.
    const std::lock_guard<std::mutex> lock(s_lock);
    if (xercesc::DOMImplementationRegistry::getDOMImplementation(kOrderedFeature) == nullptr)
        xercesc::DOMImplementationRegistry::addSource(&s_source);
    return kOrderedFeature;
}

// Gives null both for a document without a table and for an empty table, so readers have one test
// for "nothing to reorder".
const zelkAttributeOrder::Places* zelkAttributeOrder::PlacesOf(const xercesc::DOMDocument* pDocument)
{
    const Places* pPlaces = WritablePlacesOf(pDocument);
    return pPlaces != nullptr && !pPlaces->Empty() ? pPlaces : nullptr;
}

// Call it once the element holds its attributes, since they are looked up there by name. For a
// text with c before b, the comparison stops at once and c gets place 1 and b place 2; for b
// before c nothing is stored.
void zelkAttributeOrder::NoteParsed(xercesc::DOMDocument* pDocument, DOMElement* pElement,
                                    const xercesc::RefVectorOf<xercesc::XMLAttr>& attributes, XMLSize_t nCount)
{
    if (nCount < 2 || pElement == nullptr || pDocument == nullptr)
        return;
    // The DOM keeps them sorted by name: a text that holds them so needs nothing noted.
    XMLSize_t nSorted = 1;
    while (nSorted < nCount && xercesc::XMLString::compareString(attributes.elementAt(nSorted - 1)->getQName(),
                                                                attributes.elementAt(nSorted)->getQName()) < 0)
        ++nSorted;
    if (nSorted == nCount)
        return;
    Places* pPlaces = WritablePlacesOf(pDocument);
    if (pPlaces == nullptr)
        return;
    Places& places = *pPlaces;
    for (XMLSize_t i = 0; i < nCount; ++i)
    {
        // Counting from i + 1 keeps 0 free for "no place". An attribute not found on the element
        // leaves a gap, which does no harm because only the relative order counts.
        if (DOMAttr* pAttribute = pElement->getAttributeNode(attributes.elementAt(i)->getQName()))
            places.Set(pAttribute, static_cast<std::uint32_t>(i + 1));
    }
}

// The attribute must already be on its element; without an owner nothing is noted. Example: a and
// c have no places and b is added. The DOM gives a, b, c, so a becomes 1, c becomes 2 and b, the
// newcomer, 3.
void zelkAttributeOrder::NoteAdded(DOMAttr* pAdded)
{
    const DOMElement* pOwner = pAdded != nullptr ? pAdded->getOwnerElement() : nullptr;
    Places* pPlaces = pOwner != nullptr ? WritablePlacesOf(pOwner->getOwnerDocument()) : nullptr;
    if (pPlaces == nullptr)
        return;
    std::vector<const DOMNode*> ordered;
    InDocumentOrder(pPlaces->Empty() ? nullptr : pPlaces, pOwner->getAttributes(), ordered);
    // Last in the DOM's order, where no attribute has a place: that order is the document's.
    if (ordered.empty() || (ordered.back() == pAdded && pPlaces->Of(ordered.front()) == 0))
        return;
    std::uint32_t nPlace = 0;
    for (const DOMNode* pAttribute : ordered)
    {
        if (pAttribute != pAdded)
            pPlaces->Set(pAttribute, ++nPlace);
    }
    pPlaces->Set(pAdded, ++nPlace);
}

// The first entry decides the element, and the others are taken to belong to it. With x, y, z in
// order and z put first, the places become z 1, x 2, y 3.
void zelkAttributeOrder::PutFirst(const std::vector<DOMAttr*>& vFirst)
{
    const DOMElement* pOwner = !vFirst.empty() && vFirst.front() != nullptr ? vFirst.front()->getOwnerElement() : nullptr;
    Places* pPlaces = pOwner != nullptr ? WritablePlacesOf(pOwner->getOwnerDocument()) : nullptr;
    if (pPlaces == nullptr)
        return;
    std::vector<const DOMNode*> ordered;
    // The old order must be read before any place is set, because the new numbers would change the
    // sort.
    InDocumentOrder(pPlaces->Empty() ? nullptr : pPlaces, pOwner->getAttributes(), ordered);
    std::uint32_t nPlace = 0;
    for (const DOMAttr* pAttribute : vFirst)
        pPlaces->Set(pAttribute, ++nPlace);
    for (const DOMNode* pAttribute : ordered)
    {
        // Skips what was just numbered; a second Set would move it back behind the others.
        if (std::find(vFirst.begin(), vFirst.end(), pAttribute) == vFirst.end())
            pPlaces->Set(pAttribute, ++nPlace);
    }
}

// Call this before the old attribute is released, since the release drops its place. Both
// attributes must belong to the same document, as one table serves for both.
void zelkAttributeOrder::NoteReplaced(const DOMNode* pOld, DOMAttr* pNew)
{
    if (pOld == nullptr)
    {
        NoteAdded(pNew);
        return;
    }
    Places* pPlaces = pNew != nullptr ? WritablePlacesOf(pNew->getOwnerDocument()) : nullptr;
    // Without a place the old one stood where the DOM keeps the new one, by its name.
    if (pPlaces != nullptr && pPlaces->Of(pOld) != 0)
        pPlaces->Set(pNew, pPlaces->Of(pOld));
}

// Handles one element, not its children. The copy must already have its attributes, which are
// matched by name, and the numbers are carried over unchanged.
void zelkAttributeOrder::CopyPlaces(const Places* pPlaces, const DOMElement* pSource, DOMElement* pCopy)
{
    const DOMNamedNodeMap* pAttributes = pSource->getAttributes();
    const XMLSize_t nCount = pAttributes != nullptr ? pAttributes->getLength() : 0;
    if (nCount < 2 || pPlaces == nullptr)
        return;
    Places* pCopyPlaces = nullptr;
    for (XMLSize_t i = 0; i < nCount; ++i)
    {
        const DOMNode* pAttribute = pAttributes->item(i);
        const std::uint32_t nPlace = pPlaces->Of(pAttribute);
        if (nPlace == 0)
            continue;
        // The copy's table is looked up at the first placed attribute, so an element without
        // places costs no lookup.
        if (pCopyPlaces == nullptr)
        {
            pCopyPlaces = WritablePlacesOf(pCopy->getOwnerDocument());
            if (pCopyPlaces == nullptr)
                return;
        }
        if (DOMAttr* pCopied = pCopy->getAttributeNode(pAttribute->getNodeName()))
            pCopyPlaces->Set(pCopied, nPlace);
    }
}

// Replaces the contents of the output vector; a null map gives an empty one. With a, b, c in the
// DOM, c at place 1 and a at 2, the result is c, a, b.
void zelkAttributeOrder::InDocumentOrder(const Places* pPlaces, const DOMNamedNodeMap* pAttributes,
                                         std::vector<const DOMNode*>& ordered)
{
    ordered.clear();
    const XMLSize_t nCount = pAttributes != nullptr ? pAttributes->getLength() : 0;
    bool bPlaced = false;
    for (XMLSize_t i = 0; i < nCount; ++i)
    {
        const DOMNode* pAttribute = pAttributes->item(i);
        ordered.push_back(pAttribute);
        bPlaced = bPlaced || (pPlaces != nullptr && pPlaces->Of(pAttribute) != 0);
    }
    // bPlaced can be true only with a table, so the comparison never dereferences null. Without
    // any place the DOM's order stands and the sort is skipped.
    if (bPlaced)
        std::stable_sort(ordered.begin(), ordered.end(), [pPlaces](const DOMNode* pLeft, const DOMNode* pRight) {
            return Rank(*pPlaces, pLeft) < Rank(*pPlaces, pRight);
        });
}
