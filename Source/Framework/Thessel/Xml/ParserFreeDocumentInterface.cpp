#include "ParserFreeDocumentInterface.h"

#include <xalanc/PlatformSupport/XalanMemoryManagerDefault.hpp>
#include <xercesc/dom/DOMNode.hpp>
#include <xercesc/util/PlatformUtils.hpp>

#include "AttributeOrder.h"
#include "CancelPause.h"
#include "MemoryTracker.h"
#include "ThreadCancel.h"
#include "XMLDataWrapper.h"

XERCES_CPP_NAMESPACE_USE
using namespace XALAN_CPP_NAMESPACE;

ParserFreeDocumentInterface::ParserFreeDocumentInterface(HANDLE heap, zelkMemoryWorker* pMemoryManager)
    : DocMInterface(heap, pMemoryManager),
      m_ParserLiaison(XalanMemMgrs::getDefaultXercesMemMgr()),
      m_DOMSupport(m_ParserLiaison),
      m_Document(nullptr)
{
    if (MemoryTracker* pTracker = MemoryTracker::GetMemoryTracker())
        m_nInstanceId = static_cast<LONG>(pTracker->OnNewMiscObject("ParserFreeDocumentInterface"));
}

ParserFreeDocumentInterface::~ParserFreeDocumentInterface()
{
    // A cancel of the thread waits until the destructor is done: none unwinds out of it.
    CancelPause noCancel;
    try
    {
        if (m_nInstanceId != -1)
        {
            if (MemoryTracker* pTracker = MemoryTracker::GetMemoryTracker())
                pTracker->OnDestroyMiscObject(static_cast<uint32_t>(m_nInstanceId));
        }
        if (m_Document != nullptr)
            m_Document->release();
        m_Document = nullptr;
        m_DOMSupport.reset();
    }
    catch (...)
    {
    }
}

DOMDocument* ParserFreeDocumentInterface::NewDocument()
{
    MemoryManager* pManager = m_MemoryManager;
    if (pManager == nullptr)
        pManager = XMLPlatformUtils::fgMemoryManager;
    return zelkAttributeOrder::NewDocument(pManager);
}

DOMDocument* ParserFreeDocumentInterface::GetDocument()
{
    try
    {
        if (m_Document == nullptr)
            m_Document = NewDocument();
        else if (m_Document->getFirstChild() != nullptr)
            ClearDocumentContents();
    }
    catch (...)
    {
        ThreadCancel::PassOn();
    }
    return m_Document;
}

void ParserFreeDocumentInterface::ClearDocumentContents()
{
    try
    {
        if (m_Document == nullptr)
            return;
        DOMNode* pChild = m_Document->getFirstChild();
        while (pChild != nullptr)
        {
            DOMNode* pNext = pChild->getNextSibling();
            m_Document->removeChild(pChild)->release();
            pChild = pNext;
        }
    }
    catch (...)
    {
        ThreadCancel::PassOn();
        Trace("%s", "************************************************************************");
        Trace("%s", "*** ERROR During ParserFreeDocumentInterface::ClearDocumentContents()***");
        Trace("%s", "************************************************************************");
    }
}

void ParserFreeDocumentInterface::ClearDOMDocument(zelkDOMDocumentType& stReturn)
{
    try
    {
        if (XMLDataWrapper* pParent = GetParent())
        {
            UpdateTrackerData("CLEARED: " + pParent->GetRootElementName());
        }
        if (stReturn.pDocumentWrapper != nullptr)
        {
            // Letting go of the view drops its nodes: nothing builds it any more.
            DropView(stReturn);
        }
        stReturn.pXalanDocument = nullptr;
        if (stReturn.pDOMDocument != nullptr)
        {
            // The support's own document goes whole: releasing it frees its memory at once,
            // where taking its nodes out one by one walks the whole tree. GetDocument makes
            // the next one when a load needs it.
            if (stReturn.pDOMDocument == m_Document)
                m_Document = nullptr;
            stReturn.pDOMDocument->release();
            stReturn.pDOMDocument = nullptr;
        }
    }
    catch (...)
    {
        ThreadCancel::PassOn();
    }
    DocMInterface::ClearDOMDocument(stReturn);
}

XALAN_CPP_NAMESPACE::DOMSupport* ParserFreeDocumentInterface::GetDOMSupport()
{
    return &m_DOMSupport;
}

bool ParserFreeDocumentInterface::GetDocumentWrapper(zelkDOMDocumentType& stReturn)
{
    return WrapDOMDocument(stReturn);
}

void ParserFreeDocumentInterface::FreeClient()
{
    try
    {
        // Released whole: the next client's GetDocument makes a new one, so nothing of this
        // client's document reaches it, and the document's memory is freed at once.
        if (m_Document != nullptr)
        {
            try
            {
                m_Document->release();
            }
            catch (...)
            {
                ThreadCancel::PassOn();
                Trace("%s", "Exception :: ParserFreeDocumentInterface::FreeClient() :: m_Document->release()");
            }
            m_Document = nullptr;
        }
        DocMInterface::FreeClient();
    }
    catch (...)
    {
        ThreadCancel::PassOn();
        Trace("%s", "Exception :: ParserFreeDocumentInterface::FreeClient() :: Function Level");
    }
}

bool ParserFreeDocumentInterface::CanDelete()
{
    return !InUse();
}

void ParserFreeDocumentInterface::UpdateTrackerData(const zelkString& szData)
{
    if (m_nInstanceId != -1)
    {
        if (MemoryTracker* pTracker = MemoryTracker::GetMemoryTracker())
            pTracker->UpdateMiscObject(static_cast<uint32_t>(m_nInstanceId), szData);
    }
    if (m_MemoryManager != nullptr)
        m_MemoryManager->SetDesc(szData);
}
