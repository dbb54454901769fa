/*
 * Makes DOM documents that carry a companion object inside their own memory block, and gives
 * direct access to a few library internals used when building or parsing. NewDocument constructs
 * the document, whose constructor runs the maker on its spare room. CompanionOf later recovers
 * that companion by the document's dynamic type. The remaining functions keep no state and work
 * straight on the nodes, document or scanner passed in.
 */
#include "XercesInternals.h"

#include <xercesc/dom/DOMImplementation.hpp>
#include <xercesc/dom/impl/DOMCasts.hpp>
#include <xercesc/dom/impl/DOMDocumentImpl.hpp>
#include <xercesc/dom/impl/DOMParentNode.hpp>
#include <xercesc/internal/XMLScanner.hpp>
#include <xercesc/util/XercesVersion.hpp>

// The configure step checks the version too; this stops a build set up by hand.
#if _XERCES_VERSION != 30204
#error "XercesInternals.cpp is written against Xerces-C++ 3.2.4: see XercesInternalsVersion.cmake"
#endif

namespace
{

class CompanionDocument final : public xercesc::DOMDocumentImpl
{
public:
    CompanionDocument(xercesc::MemoryManager* pManager, zelkXercesInternals::CompanionMaker make)
        : DOMDocumentImpl(xercesc::DOMImplementation::getImplementation(), pManager), m_pCompanion(make(m_room))
    {
    }
    // The companion sits in m_room, so its destructor is called directly and nothing is deleted.
    // This body runs before the base destructor, so the companion goes while the base document
    // still exists.
    ~CompanionDocument() override { m_pCompanion->~DocumentCompanion(); }

    using DOMDocumentImpl::release;
    // Overriding this overload would hide the base's other release functions; the using
    // declaration above keeps them callable.
    void release(xercesc::DOMNode* pNode, xercesc::DOMMemoryManager::NodeObjectType type) override
    {
        if (type == ATTR_OBJECT || type == ATTR_NS_OBJECT)
            m_pCompanion->AttributeReleased(pNode);
        DOMDocumentImpl::release(pNode, type);
    }

    zelkXercesInternals::DocumentCompanion* Companion() const { return m_pCompanion; }

private:
    // Aligned as a pointer only: the library's operator new gives a document no more.
    alignas(void*) unsigned char m_room[zelkXercesInternals::kCompanionRoom];
    zelkXercesInternals::DocumentCompanion* const m_pCompanion;
};

} // namespace

xercesc::DOMDocument* zelkXercesInternals::NewDocument(xercesc::MemoryManager* pManager, CompanionMaker make)
{
    return new (pManager) CompanionDocument(pManager, make);
}

zelkXercesInternals::DocumentCompanion* zelkXercesInternals::CompanionOf(const xercesc::DOMDocument* pDocument)
{
    // The cast yields null both for a null pointer and for a document of another class, so one
    // test covers both.
    const auto* pMade = dynamic_cast<const CompanionDocument*>(pDocument);
    return pMade != nullptr ? pMade->Companion() : nullptr;
}

void zelkXercesInternals::AppendNewChild(xercesc::DOMNode* pParent, xercesc::DOMNode* pChild)
{
    xercesc::castToParentImpl(pParent)->appendChildFast(pChild);
}

xercesc::DOMDocumentImpl* zelkXercesInternals::StartParsedDocument(xercesc::DOMDocument* pDocument,
                                                                    const xercesc::XMLScanner* pScanner)
{
    // Unchecked, unlike the cast in CompanionOf: a document of another implementation would give
    // undefined behaviour here.
    auto* pMade = static_cast<xercesc::DOMDocumentImpl*>(pDocument);
    // Nothing here turns checking back on, so it is still off when the caller gets the document.
    pMade->setErrorChecking(false);
    pMade->setDocumentURI(pScanner->getLocator()->getSystemId());
    pMade->setInputEncoding(pScanner->getReaderMgr()->getCurrentEncodingStr());
    return pMade;
}

const xercesc::Locator* zelkXercesInternals::LocatorOf(const xercesc::XMLScanner* pScanner)
{
    // Null is accepted here, whereas StartParsedDocument dereferences its scanner without a test.
    return pScanner != nullptr ? pScanner->getLocator() : nullptr;
}
