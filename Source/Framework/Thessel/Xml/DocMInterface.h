// The document support: the object from which a wrapper borrows its document. The
// DocumentManager hands supports out and pools the kinds that can be reused; every kind
// (parsed, read-only parsed, XSLT transform, parser-free) derives from DocMInterface and is
// allocated on its class heaps.
//
// Client protocol: a support is in use from birth; the manager attaches it to a wrapper
// (AttachClient, under the pool lock); the wrapper releases it with FreeClient, and deletes
// it itself when DeleteWhenReleased is true. A pooled support goes back to its pool, which
// keeps it in the pool's free list under the pool lock; a free pooled support may be
// attached to the next wrapper or deleted by the manager's garbage collection.
#pragma once

#include <atomic>
#include <memory>
#include <mutex>

#include <xalanc/DOMSupport/DOMSupport.hpp>
#include <xalanc/DOMSupport/XalanDocumentPrefixResolver.hpp>
#include <xalanc/XalanDOM/XalanDocument.hpp>
#include <xalanc/XalanDOM/XalanNode.hpp>
#include <xalanc/XercesParserLiaison/FormatterToXercesDOM.hpp>
#include <xercesc/dom/DOMDocument.hpp>

#include "LocalHeapDef.h"
#include "MemoryManager.h"
#include "WinTypes.h"
#include "XMLHelper.h"
#include "XercesDocumentView.h"
#include "ZelkString.h"

class XMLDataWrapper;
class DocMInterface;

// The pool a pooled support goes back to when its wrapper lets it go, so the next wrapper
// gets a free support without a search through the supports in use.
class DocMSupportPool
{
public:
    // Marks pSupport free (MarkFree) and keeps it for the next wrapper, under the pool lock.
    // Any thread.
    virtual void GiveBack(DocMInterface* pSupport) = 0;
    // Takes pSupport, which is being deleted, out of the pool, free or not. Any thread.
    virtual void Forget(DocMInterface* pSupport) = 0;

protected:
    ~DocMSupportPool() = default;
};

// Room for one Xalan view inside a support: the view of the document the support holds is
// made there and destroyed in place, so that loading a document through a pooled support
// makes no block for its view (nor, since a view holds its own, for its prefix resolver).
struct zelkViewRoom
{
    alignas(zelkXercesDocumentView) unsigned char bytes[sizeof(zelkXercesDocumentView)];
    // A view lives in the room; written by the thread of the support's wrapper.
    bool bTaken = false;
};

// The record in which a support hands its document to a wrapper. The support fills it and
// clears it; the wrapper only reads it. All pointers are null when nothing is held.
struct zelkDOMDocumentType
{
    // The DOM document; null for a read-only document.
    XERCES_CPP_NAMESPACE::DOMDocument* pDOMDocument = nullptr;
    // The Xalan view of pDOMDocument.
    zelkXercesDocumentView* pDocumentWrapper = nullptr;
    // The support's room pDocumentWrapper lives in; null for a view that is a block of its own.
    zelkViewRoom* pViewRoom = nullptr;
    // Namespace prefixes for XPath evaluation; owned by the record's support (a writable
    // document's are its view's own).
    XALAN_CPP_NAMESPACE::PrefixResolver* pPrefixResolver = nullptr;
    // The root element of a read-only source tree as a Xalan node; a writable document's is
    // its view's document element (RootQueryNode gives either).
    XALAN_CPP_NAMESPACE::XalanNode* pXalanDocument = nullptr;
    // The Xalan document of a read-only source tree.
    XALAN_CPP_NAMESPACE::XalanDocument* pXalanMainDoc = nullptr;
    // The formatter that wrote a transform's result into pDOMDocument.
    XALAN_CPP_NAMESPACE::FormatterToXercesDOM* pXMLFormatter = nullptr;
};

// The root element as a Xalan node, where queries from the root start; null when the record
// holds none.
XALAN_CPP_NAMESPACE::XalanNode* RootQueryNode(const zelkDOMDocumentType& record);

class DocMInterface
{
public:
    // heap: as the class operator new reported it. pMemoryManager: the support's memory
    // worker (not owned; may be null); its SetInterface is called with this support.
    DocMInterface(HANDLE heap, zelkMemoryWorker* pMemoryManager);
    // Detaches the memory worker (the document manager deletes it later).
    virtual ~DocMInterface();

    DocMInterface(const DocMInterface&) = delete;
    DocMInterface& operator=(const DocMInterface&) = delete;

    // Empties stReturn: lets go of its view (DropView) and deletes its prefix resolver, nulls
    // every field. Kinds release their own objects first. The attached wrapper's thread.
    virtual void ClearDOMDocument(zelkDOMDocumentType& stReturn);
    // The DOM support for XPath evaluation on this support's documents; owned by the support.
    virtual XALAN_CPP_NAMESPACE::DOMSupport* GetDOMSupport() = 0;
    // The support's own document (owned by the support), or null for kinds without one.
    virtual XERCES_CPP_NAMESPACE::DOMDocument* GetDocument();
    // pWrapper: the wrapper that now uses the support (not owned). Called by the document
    // manager under the pool lock.
    virtual void AttachClient(XMLDataWrapper* pWrapper);
    // Marks the support free, giving it back to its pool when it has one; the releasing
    // wrapper's thread.
    virtual void FreeClient();
    // The support as free, nothing else; a pool calls it under its lock.
    void MarkFree();
    // The pool the support goes back to (not owned), or null; set under that pool's lock.
    void SetPool(DocMSupportPool* pPool);
    DocMSupportPool* GetPool();
    virtual bool InUse();
    virtual zelkString GetLastError();
    // The wrapper using the support (not owned), or null when free.
    virtual XMLDataWrapper* GetParent();
    // True for kinds that are never pooled: the wrapper deletes them when it lets them go.
    virtual bool DeleteWhenReleased();
    // The worker given to the constructor (owned by the document manager), or null.
    zelkMemoryWorker* GetMemoryWorker() const { return m_MemoryManager; }
    // Builds the Xalan view and the prefix resolver for the document in stReturn; the
    // objects stay the support's until ClearDOMDocument.
    virtual bool GetDocumentWrapper(zelkDOMDocumentType& stReturn) = 0;
    // True when the support is not in use.
    virtual bool CanDelete();
    virtual HANDLE GetHeap();
    // Describes the support to the memory tracker and its memory worker; nothing in the base.
    virtual void UpdateTrackerData(const zelkString& szData);
    // szError is copied.
    virtual void SetLastError(const char* szError);

    // Operator new takes the heap handle by reference and fills it in; creators call
    // `new (hHeap) Kind(hHeap, ...)`, which yields null when no heap can be had.
    DECLARE_CLASS_HEAPS(DocMInterface)

protected:
    // The Xalan view and prefix resolver of the DOM document in stReturn, for kinds that
    // hold a Xerces DOM document: the view is made in the support's room when it is free.
    bool WrapDOMDocument(zelkDOMDocumentType& stReturn);
    // Destroys the view of stReturn (in its room, or as a block of its own) and nulls it, and
    // its prefix resolver with it; nothing without a view.
    static void DropView(zelkDOMDocumentType& stReturn);

    HANDLE m_heap;
    bool m_bDeleteWhenReleased;
    zelkRulesErrorReporter m_pErrorReporter;
    zelkString m_LastError;
    // Written by the wrapper's thread in FreeClient and read by the manager under its pool
    // lock, hence atomic.
    std::atomic<bool> m_bInUse;
    std::atomic<XMLDataWrapper*> m_Parent;
    // Read by the releasing wrapper's thread, written by the manager under the pool lock.
    std::atomic<DocMSupportPool*> m_pPool;
    LONG m_nInstanceId;
    zelkMemoryWorker* m_MemoryManager;

private:
    zelkViewRoom m_viewRoom;
};
