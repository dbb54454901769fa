#include "DocMInterface.h"

#include <new>

#include <xalanc/PlatformSupport/XalanMemoryManagerDefault.hpp>

#include "ThreadCancel.h"
#include "XercesDocumentView.h"

using namespace XALAN_CPP_NAMESPACE;

IMPLEMENT_CLASS_HEAPS(DocMInterface, 113600)

DocMInterface::DocMInterface(HANDLE heap, zelkMemoryWorker* pMemoryManager)
    : m_heap(heap),
      m_bDeleteWhenReleased(false),
      m_bInUse(true),
      m_Parent(nullptr),
      m_pPool(nullptr),
      m_nInstanceId(-1),
      m_MemoryManager(pMemoryManager)
{
    m_pErrorReporter.resetErrors();
    if (m_MemoryManager != nullptr)
        m_MemoryManager->SetInterface(this);
}

DocMInterface::~DocMInterface()
{
    // A pooled support deleted by its holder must not be handed out again.
    if (DocMSupportPool* pPool = m_pPool)
        pPool->Forget(this);
    if (m_MemoryManager != nullptr)
        m_MemoryManager->detatch();
}

void DocMInterface::ClearDOMDocument(zelkDOMDocumentType& stReturn)
{
    DropView(stReturn);
    stReturn.pDOMDocument = nullptr;
    stReturn.pXalanDocument = nullptr;
    stReturn.pXalanMainDoc = nullptr;
    stReturn.pXMLFormatter = nullptr;
    delete stReturn.pPrefixResolver;
    stReturn.pPrefixResolver = nullptr;
}

bool DocMInterface::WrapDOMDocument(zelkDOMDocumentType& stReturn)
{
    if (stReturn.pDOMDocument == nullptr)
        return false;
    try
    {
        // The view is built whole, with a map from DOM nodes, the first time it is used: only
        // a built view knows document order, so a single-node selection gives the first
        // match, and the tree walk can map DOM nodes.
        if (stReturn.pDOMDocument->getDocumentElement() == nullptr)
        {
            SetLastError("Invalid Document");
            return false;
        }
        // A record that still holds a view (of this support's room or not) gets one of its own.
        xercesc::MemoryManager& memory = XalanMemMgrs::getDefaultXercesMemMgr();
        zelkXercesDocumentView* pView = nullptr;
        zelkViewRoom* pRoom = nullptr;
        if (!m_viewRoom.bTaken)
        {
            pRoom = &m_viewRoom;
            pView = new (pRoom->bytes) zelkXercesDocumentView(memory, stReturn.pDOMDocument);
            pRoom->bTaken = true;
        }
        else
            pView = new zelkXercesDocumentView(memory, stReturn.pDOMDocument);
        stReturn.pDocumentWrapper = pView;
        stReturn.pViewRoom = pRoom;
        stReturn.pXalanDocument = nullptr;
        stReturn.pPrefixResolver = pView->Prefixes();
        return true;
    }
    catch (...)
    {
        ThreadCancel::PassOn();
        return false;
    }
}

XalanNode* RootQueryNode(const zelkDOMDocumentType& record)
{
    if (record.pDocumentWrapper != nullptr)
        return record.pDocumentWrapper->getDocumentElement();
    return record.pXalanDocument;
}

void DocMInterface::DropView(zelkDOMDocumentType& stReturn)
{
    zelkXercesDocumentView* pView = stReturn.pDocumentWrapper;
    if (pView == nullptr)
        return;
    if (stReturn.pPrefixResolver == pView->Prefixes())
        stReturn.pPrefixResolver = nullptr;
    stReturn.pDocumentWrapper = nullptr;
    zelkViewRoom* pRoom = stReturn.pViewRoom;
    stReturn.pViewRoom = nullptr;
    if (pRoom == nullptr)
    {
        delete pView;
        return;
    }
    pView->~zelkXercesDocumentView();
    pRoom->bTaken = false;
}

XERCES_CPP_NAMESPACE::DOMDocument* DocMInterface::GetDocument()
{
    return nullptr;
}

void DocMInterface::AttachClient(XMLDataWrapper* pWrapper)
{
    m_pErrorReporter.resetErrors();
    m_Parent = pWrapper;
    m_bInUse = true;
}

void DocMInterface::FreeClient()
{
    DocMSupportPool* pPool = m_pPool;
    if (pPool != nullptr)
        pPool->GiveBack(this);
    else
        MarkFree();
}

void DocMInterface::MarkFree()
{
    // The parent goes first: once the support reads as free, the manager may attach it to
    // another wrapper on another thread, and that parent must not be overwritten here.
    m_Parent = nullptr;
    m_bInUse = false;
}

void DocMInterface::SetPool(DocMSupportPool* pPool)
{
    m_pPool = pPool;
}

DocMSupportPool* DocMInterface::GetPool()
{
    return m_pPool;
}

bool DocMInterface::InUse()
{
    return m_bInUse;
}

zelkString DocMInterface::GetLastError()
{
    return m_LastError;
}

XMLDataWrapper* DocMInterface::GetParent()
{
    return m_Parent;
}

bool DocMInterface::DeleteWhenReleased()
{
    return m_bDeleteWhenReleased;
}

bool DocMInterface::CanDelete()
{
    return !InUse();
}

HANDLE DocMInterface::GetHeap()
{
    return m_heap;
}

void DocMInterface::UpdateTrackerData(const zelkString& /*szData*/)
{
}

void DocMInterface::SetLastError(const char* szError)
{
    m_LastError = szError;
}
