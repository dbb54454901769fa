// The document wrapper's life: construction and destruction, the choice of its document
// support, loading, the simple accessors, and the start and stop of the XML engine.
#include "XMLDataWrapper.h"
#include "CancelPause.h"
#include "ThreadCancel.h"
#include "XPathQueryCache.h"

#include <cstring>

#include <xalanc/PlatformSupport/XSLException.hpp>
#include <xalanc/XPath/NodeRefList.hpp>
#include <xalanc/XalanTransformer/XalanTransformer.hpp>
#include <xercesc/dom/DOMDocument.hpp>
#include <xercesc/dom/DOMElement.hpp>
#include <xercesc/dom/DOMException.hpp>
#include <xercesc/dom/DOMImplementation.hpp>
#include <xercesc/dom/DOMNode.hpp>
#include <xercesc/util/PlatformUtils.hpp>
#include <xercesc/util/XMLException.hpp>

#include "DOMTreeCopy.h"
#include "DocMInterface.h"
#include "DocMParsed.h"
#include "DocMParserInterface.h"
#include "DocMTransformInterface.h"
#include "DocumentManager.h"
#include "MemoryTracker.h"
#include "ParserFreeDocumentInterface.h"

using xalanc::XalanMemMgrs;
using xalanc::XalanTransformer;
using xalanc::XPathEvaluator;
using xalanc::XSLException;
using xercesc::DOMDocument;
using xercesc::DOMException;
using xercesc::DOMImplementation;
using xercesc::DOMNode;
using xercesc::XMLException;
using xercesc::XMLPlatformUtils;

IMPLEMENT_CLASS_HEAPS(XMLDataWrapper, XMLDataWrapper::CLASS_HEAP_LIMIT)

bool XMLDataWrapper::bInitialized = false;
DocumentManager* XMLDataWrapper::m_DocumentManager = nullptr;
std::atomic<LONG> XMLDataWrapper::s_nXMLDataWrapperCnt{0};

namespace
{

const uint32_t kNotTracked = UINT32_MAX;

const char* const kDestructorPrefix = "XMLDataWrapper::~XMLDataWrapper(void) :: ";

// What a load of nothing says, from the text and from the byte form alike.
const char* const kEmptyTextRefused = "Empty Byte stream supplied to Load From XML";

// True while the record still refers to a document or its Xalan view.
bool RecordHoldsDocument(const zelkDOMDocumentType& record)
{
    return record.pDOMDocument != nullptr || record.pDocumentWrapper != nullptr ||
           record.pPrefixResolver != nullptr || record.pXalanDocument != nullptr ||
           record.pXalanMainDoc != nullptr || record.pXMLFormatter != nullptr;
}

// Runs a parse and turns the XML engine's exceptions into the load texts. True when the
// parse ran without an exception; strError then stays as it was.
template <class Parse>
bool RunParse(Parse parse, zelkString& strError)
{
    try
    {
        parse();
        return true;
    }
    catch (const XSLException& e)
    {
        strError.Format("XSL exception: %s", zelkString(e.getMessage().c_str()).c_str());
    }
    catch (const XMLException& e)
    {
        strError.Format("Parser XML Exception: %s", zelkString(e.getMessage()).c_str());
    }
    catch (const DOMException& e)
    {
        XMLCh szMessage[1024] = {0};
        DOMImplementation::loadDOMExceptionMsg(e.code, szMessage, 1023);
        strError.Format("Parser DOM Exception: %d: %s", static_cast<int>(e.code), zelkString(szMessage).c_str());
    }
    catch (...)
    {
        ThreadCancel::PassOn();
        strError = "Parser General Exception thrown";
    }
    return false;
}

} // namespace

// ---- Construction and destruction ----

// Each constructor marks the wrapper held by its thread once, so the steps it calls take no
// lock of their own; no other thread sees the wrapper yet, so the mutex is not taken.

XMLDataWrapper::XMLDataWrapper(HANDLE heap) : m_heap(heap)
{
    WrapperLock lock(this, WrapperLock::Unshared());
    ConstructCommon();
    InitializeSupportObjects(false, "", false);
}

XMLDataWrapper::XMLDataWrapper(HANDLE heap, bool bReadOnly, const char* szTemplateName) : m_heap(heap)
{
    WrapperLock lock(this, WrapperLock::Unshared());
    ConstructCommon();
    InitializeSupportObjects(bReadOnly, szTemplateName, false);
}

XMLDataWrapper::XMLDataWrapper(HANDLE heap, unsigned char* pData, int nLen) : m_heap(heap)
{
    WrapperLock lock(this, WrapperLock::Unshared());
    ConstructCommon();
    InitializeSupportObjects(false, "", false);
    LoadFromXML(pData, nLen);
}

XMLDataWrapper::XMLDataWrapper(HANDLE heap, const char* szXMLString, bool bReadOnly) : m_heap(heap)
{
    WrapperLock lock(this, WrapperLock::Unshared());
    ConstructCommon();
    InitializeSupportObjects(bReadOnly, "", false);
    LoadFromXML(szXMLString);
}

XMLDataWrapper::XMLDataWrapper(HANDLE heap, DOMNode* newClone) : m_heap(heap)
{
    WrapperLock lock(this, WrapperLock::Unshared());
    ConstructCommon();
    if (newClone == nullptr)
        return; // no support until a LoadFromDOM
    LoadCopyOf(newClone);
}

void XMLDataWrapper::LoadCopyOf(DOMNode* pNode)
{
    InitializeSupportObjects(false, "", true);
    try
    {
        if (m_DocumentSupport != nullptr)
            m_DocumentSupport->UpdateTrackerData("NEW_CLONE");
    }
    catch (...)
    {
        ThreadCancel::PassOn();
    }
    LoadFromDOM(pNode);
}

void XMLDataWrapper::ConstructCommon()
{
    ++s_nXMLDataWrapperCnt;
    MemoryTracker* pTracker = MemoryTracker::GetMemoryTracker();
    m_nInstanceId = pTracker != nullptr ? pTracker->OnNewXMLDataWrapper() : kNotTracked;
    InitializeMemberVars();
}

XMLDataWrapper::~XMLDataWrapper()
{
    // A cancel of the thread waits until the destructor is done: none unwinds out of it.
    CancelPause noCancel;
    --s_nXMLDataWrapperCnt;
    // A kept text has no document to let go of, and must not build one now.
    m_bTextPending = false;
    try
    {
        {
            // Marked held once, so the steps up to the support's release take no lock of
            // their own; no other thread may use a wrapper that is being destroyed, so the
            // mutex is not taken. The support goes back to its pool after, as it always has.
            WrapperLock lock(this, WrapperLock::Unshared());
            try
            {
                // An untracked wrapper has nothing to tell the tracker.
                MemoryTracker* pTracker = m_nInstanceId != kNotTracked ? MemoryTracker::GetMemoryTracker() : nullptr;
                if (pTracker != nullptr)
                    pTracker->OnDestroyXMLDataWrapperObject(m_nInstanceId);
            }
            catch (...)
            {
                Trace("%sGroup 1 - Memory Tracker", kDestructorPrefix);
            }

            // InitializeDocument lets go of the lists, the active nodes and the walker itself
            // when a document is held: they are let go of here only when none is.
            if (m_DocumentSupport == nullptr || !RecordHoldsDocument(m_ActiveDocument))
            {
                try
                {
                    ReleaseAllLists();
                }
                catch (...)
                {
                    Trace("%sGroup 2 - Release Lists", kDestructorPrefix);
                }
                try
                {
                    InitializeSingleNode(nullptr, "");
                    InitializeNodeList();
                    InitializeTreeWalker();
                }
                catch (...)
                {
                    Trace("%sGroup 3 - Initialize Objects", kDestructorPrefix);
                }
            }

            try
            {
                InitializeDocument();
            }
            catch (...)
            {
                Trace("%sGroup 3 - Initialize Objects", kDestructorPrefix);
            }
        }

        ReleaseDocumentSupport();
        m_TransformSupport = nullptr;
        m_ParserSupport = nullptr;
    }
    catch (...)
    {
        Trace("%sError Thrown Deleting Document", kDestructorPrefix);
    }
}

void XMLDataWrapper::ReleaseDocumentSupport()
{
    if (m_DocumentSupport == nullptr)
        return;
    try
    {
        bool bDelete = false;
        try
        {
            bDelete = m_DocumentSupport->DeleteWhenReleased();
        }
        catch (...)
        {
            ThreadCancel::PassOn();
            Trace("%sGroup 4-1 - Document Support", kDestructorPrefix);
            bDelete = false;
        }
        try
        {
            m_DocumentSupport->FreeClient();
        }
        catch (...)
        {
            ThreadCancel::PassOn();
            Trace("%sGroup 4-2 - Document Support", kDestructorPrefix);
        }
        if (bDelete)
        {
            zelkMemoryWorker* pWorker = m_DocumentSupport->GetMemoryWorker();
            try
            {
                delete m_DocumentSupport;
            }
            catch (...)
            {
                ThreadCancel::PassOn();
                Trace("%sGroup 4-3 - Document Support", kDestructorPrefix);
            }
            // The deleted support left its worker detached, mostly without a block.
            if (m_DocumentManager != nullptr)
                m_DocumentManager->DeleteWorkerIfEmpty(pWorker);
        }
        m_DocumentSupport = nullptr;
    }
    catch (...)
    {
        ThreadCancel::PassOn();
        Trace("%sGroup 4 - Document Support", kDestructorPrefix);
    }
}

// ---- Initialising ----

void XMLDataWrapper::InitializeMemberVars()
{
    DocumentLock lock(this);
    m_ParserSupport = nullptr;
    m_DocumentSupport = nullptr;
    m_TransformSupport = nullptr;
    m_LookupRef = nullptr;
    m_bTrimWhiteSpace = true;
    m_NotCreateUnchangedNode = false;
    m_ptrNodeList = nullptr;
    m_ptrSingleNode = nullptr;
    m_TreeWalker = nullptr;
    m_ActiveSelectQuery.clear();
    m_ActiveListQuery.clear();
    m_sLastError.clear();
    m_SrcFile.clear();
    m_bFileLoaded = FALSE;
    m_bNodeListActive = FALSE;
}

void XMLDataWrapper::InitializeSupportObjects(bool bReadOnly, const char* TemplateName, bool bDontUseParser)
{
    DocumentLock lock(this);
    try
    {
        m_ActiveDocument = zelkDOMDocumentType();
        m_bViewOutOfDate = false;
        m_bReadOnly = bReadOnly;

        // Without a running engine there is no manager: the wrapper stays without support.
        DocumentManager* pManager = m_DocumentManager;
        if (bReadOnly)
        {
            m_ParserSupport = pManager != nullptr ? pManager->GetReadOnlyDocMParsed(this) : nullptr;
            m_DocumentSupport = m_ParserSupport;
            m_TransformSupport = nullptr;
        }
        else if (bDontUseParser)
        {
            m_DocumentSupport = pManager != nullptr ? pManager->GetParserFreeDocumentInterface(this) : nullptr;
            m_ParserSupport = nullptr;
            m_TransformSupport = nullptr;
            if (m_DocumentSupport != nullptr)
                m_DocumentSupport->UpdateTrackerData("NOT YET INITIALIZED");
        }
        else if (TemplateName != nullptr && *TemplateName != 0)
        {
            m_TransformSupport = pManager != nullptr ? pManager->GetTransFormSupport(this, TemplateName) : nullptr;
            m_DocumentSupport = m_TransformSupport;
            m_ParserSupport = nullptr;
        }
        else
        {
            m_ParserSupport = pManager != nullptr ? pManager->GetDocMParsed(this) : nullptr;
            m_DocumentSupport = m_ParserSupport;
            m_TransformSupport = nullptr;
        }

        m_bFileLoaded = FALSE;
        m_SrcFile.clear();
        // A wrapper being made holds no list, node or walk yet: only one taking a support
        // again may have some to let go of.
        const bool bAddressing = HoldsAddressing();
        if (bAddressing)
        {
            InitializeNodeList();
            InitializeSingleNode(nullptr, "");
        }
        InitializeDocument();
        if (m_DocumentSupport != nullptr)
            m_DocumentSupport->UpdateTrackerData("INITIALIZED");
        if (bAddressing)
            InitializeTreeWalker();
    }
    catch (...)
    {
        ThreadCancel::PassOn();
        m_sLastError = "Unknown Exception in InitializeSupportObjects";
    }
}

void XMLDataWrapper::InitializeDocument()
{
    DocumentLock lock(this);
    try
    {
        m_SrcFile.clear();
        m_bFileLoaded = FALSE;
        m_bViewOutOfDate = false;
        if (m_DocumentSupport != nullptr && RecordHoldsDocument(m_ActiveDocument))
        {
            // The nodes that the addressing state holds die with the document: let go of
            // them first (the tree walker belongs to the document and is released before it).
            const bool bAddressing = HoldsAddressing();
            if (bAddressing)
            {
                InitializeSingleNode(nullptr, "");
                InitializeNodeList();
            }
            ReleaseAllLists();
            if (bAddressing)
                InitializeTreeWalker();
        }
        if (m_DocumentSupport != nullptr)
            m_DocumentSupport->ClearDOMDocument(m_ActiveDocument);
    }
    catch (...)
    {
        ThreadCancel::PassOn();
        m_sLastError = "Unknown Exception in Initialize Document";
    }
}

bool XMLDataWrapper::HoldsAddressing() const
{
    return m_ptrNodeList != nullptr || m_ptrSingleNode != nullptr || m_TreeWalker != nullptr || m_bNodeListActive ||
           m_bSingleNodeActive || m_bTreeWalkerActive || !m_ActiveListQuery.empty() || !m_ActiveSelectQuery.empty();
}

void XMLDataWrapper::InitializeNodeList()
{
    DocumentLock lock(this);
    if (m_ptrNodeList != nullptr)
    {
        delete m_ptrNodeList;
        m_ptrNodeList = nullptr;
    }
    m_ActiveListQuery.clear();
    m_bNodeListActive = FALSE;
}

void XMLDataWrapper::InitializeSingleNode(xalanc::XalanNode* spNode, const char* szQuery)
{
    DocumentLock lock(this);
    m_ptrSingleNode = spNode;
    // Most calls let the node go with an empty query: emptying needs no copy.
    if (szQuery != nullptr && *szQuery != '\0')
        m_ActiveSelectQuery = szQuery;
    else
        m_ActiveSelectQuery.clear();
    m_bSingleNodeActive = spNode != nullptr ? TRUE : FALSE;
}

xalanc::XPathEvaluator& XMLDataWrapper::Evaluator()
{
    DocumentLock lock(this);
    if (m_Evaluator == nullptr)
        m_Evaluator.reset(new XPathEvaluator(XalanMemMgrs::getDefaultXercesMemMgr()));
    return *m_Evaluator;
}

// ---- Loading ----

BOOL XMLDataWrapper::Load(const char* szSrcFile)
{
    DocumentLock lock(this);
    m_bFileLoaded = FALSE;
    const char* szFile = szSrcFile != nullptr ? szSrcFile : "";
    RunParse(
        [&]() {
            MemoryTracker* pTracker = MemoryTracker::GetMemoryTracker();
            if (m_nInstanceId != kNotTracked && pTracker != nullptr)
                pTracker->UpdateXMLDataWrapperObject(m_nInstanceId, szFile);
            InitializeDocument();
            if (m_ParserSupport == nullptr)
            {
                m_sLastError = "Document Support not loaded.";
                return;
            }
            if (m_ParserSupport->ParseFile(szFile, m_ActiveDocument))
            {
                m_bFileLoaded = TRUE;
                m_SrcFile = szFile;
            }
            else
            {
                m_sLastError = m_ParserSupport->GetLastError();
            }
        },
        m_sLastError);
    return m_bFileLoaded;
}

BOOL XMLDataWrapper::LoadFromXML(const char* szXMLString)
{
    DocumentLock lock(this);
    m_bFileLoaded = FALSE;
    const char* szText = szXMLString != nullptr ? szXMLString : "";
    RunParse(
        [&]() {
            MemoryTracker* pTracker = MemoryTracker::GetMemoryTracker();
            if (m_nInstanceId != kNotTracked && pTracker != nullptr)
                pTracker->UpdateXMLDataWrapperObject(m_nInstanceId, szText);
            InitializeDocument();
            if (*szText == '\0')
            {
                m_sLastError = kEmptyTextRefused;
                return;
            }
            if (m_ParserSupport == nullptr)
            {
                m_sLastError = "Document Support not loaded.";
                return;
            }
            if (m_ParserSupport->ParseStream(szText, m_ActiveDocument))
            {
                m_bFileLoaded = TRUE;
                m_SrcFile = "Inline";
            }
            else
            {
                m_sLastError = m_ParserSupport->GetLastError();
            }
        },
        m_sLastError);
    return m_bFileLoaded;
}

BOOL XMLDataWrapper::LoadFromXML(unsigned char* szXMLString, int nLen)
{
    DocumentLock lock(this);
    m_bFileLoaded = FALSE;
    RunParse(
        [&]() {
            MemoryTracker* pTracker = MemoryTracker::GetMemoryTracker();
            if (m_nInstanceId != kNotTracked && pTracker != nullptr)
            {
                const char* szBytes = reinterpret_cast<const char*>(szXMLString);
                const size_t nText = (szBytes != nullptr && nLen > 0) ? strnlen(szBytes, static_cast<size_t>(nLen)) : 0;
                pTracker->UpdateXMLDataWrapperObject(m_nInstanceId, zelkString(szBytes, nText));
            }
            InitializeDocument();
            // A null buffer has nothing to parse, whatever length comes with it.
            if (nLen < 1 || szXMLString == nullptr)
            {
                m_sLastError = kEmptyTextRefused;
                return;
            }
            if (m_ParserSupport == nullptr)
            {
                m_sLastError = "Document Support not loaded.";
                return;
            }
            if (m_ParserSupport->ParseStream(szXMLString, m_ActiveDocument, nLen))
            {
                m_bFileLoaded = TRUE;
                m_SrcFile = "Inline";
            }
            else
            {
                m_sLastError = m_ParserSupport->GetLastError();
            }
        },
        m_sLastError);
    return m_bFileLoaded;
}

BOOL XMLDataWrapper::LoadFromDOM(DOMNode* newClone)
{
    if (newClone == nullptr)
        return FALSE;
    return LoadRootElement(newClone->getNodeName(), [newClone](DOMDocument* pDocument) {
        DOMNode* pCopy = zelkCopyTree(pDocument, newClone);
        // A document of its own: what the element's ancestors declared for it goes with it.
        zelkDeclareOuterPrefixes(newClone, pCopy);
        return pCopy;
    });
}

bool XMLDataWrapper::LoadNewElement(const zelkString& sName)
{
    bool bNameRefused = false;
    const zelkStringToWideChar name(sName);
    LoadRootElement(name.GetReadOnlyBuffer(), [&](DOMDocument* pDocument) -> DOMNode* {
        try
        {
            // Namespace-aware, as the parser makes a document element.
            return pDocument->createElementNS(nullptr, name.GetReadOnlyBuffer());
        }
        catch (const xercesc::DOMException&)
        {
            bNameRefused = true;
            return nullptr;
        }
    });
    return !bNameRefused;
}

BOOL XMLDataWrapper::LoadRootElement(const XMLCh* szName, const std::function<DOMNode*(DOMDocument*)>& makeRoot)
{
    DocumentLock lock(this);
    try
    {
        MemoryTracker* pTracker = MemoryTracker::GetMemoryTracker();
        if (m_nInstanceId != kNotTracked && pTracker != nullptr)
            pTracker->UpdateXMLDataWrapperObject(m_nInstanceId, zelkString(szName));

        // A document already held goes first, through the support that holds it: the
        // support about to be used may empty or drop it, and nodes taken from it would dangle.
        if (RecordHoldsDocument(m_ActiveDocument))
            InitializeDocument();

        if (dynamic_cast<ParserFreeDocumentInterface*>(m_DocumentSupport) == nullptr)
        {
            DocMInterface* pNewSupport =
                m_DocumentManager != nullptr ? m_DocumentManager->GetParserFreeDocumentInterface(this) : nullptr;
            ReleaseDocumentSupport();
            m_ParserSupport = nullptr;
            m_TransformSupport = nullptr;
            m_DocumentSupport = pNewSupport;
        }
        if (m_DocumentSupport == nullptr)
        {
            m_sLastError = "Document Support not loaded.";
            return TRUE;
        }

        DOMDocument* pDocument = m_DocumentSupport->GetDocument();
        m_ActiveDocument.pDOMDocument = pDocument;
        if (pDocument == nullptr)
        {
            m_DocumentSupport->UpdateTrackerData("ErrorLoading");
            m_sLastError = "Error Creating New Document Object";
            return TRUE;
        }

        if (DOMNode* pRoot = makeRoot(pDocument))
            pDocument->appendChild(pRoot);
        if (pDocument->getDocumentElement() != nullptr)
        {
            if (m_DocumentSupport->GetDocumentWrapper(m_ActiveDocument))
            {
                m_bFileLoaded = TRUE;
                m_SrcFile = "Clone";
            }
            else
            {
                m_sLastError = "Document Support not loaded.";
            }
        }
        m_DocumentSupport->UpdateTrackerData(GetRootElementName());
        return TRUE;
    }
    catch (...)
    {
        ThreadCancel::PassOn();
        try
        {
            if (m_DocumentSupport != nullptr)
                m_DocumentSupport->UpdateTrackerData("ExceptionLoading");
        }
        catch (...)
        {
            ThreadCancel::PassOn();
        }
        m_sLastError = "Unhandled exception in LoadFromDOM!!!";
        return TRUE;
    }
}

// ---- Accessors ----

BOOL XMLDataWrapper::Loaded()
{
    WrapperLock lock(this);
    // Without a document manager the load fails for want of a support, whatever the text.
    if (m_bTextPending && m_DocumentManager == nullptr)
        BuildPendingDocument();
    // Whether a text loads is known without its document only once a reader has read it
    // whole (or when the framework wrote it); otherwise the document is built now, as a
    // caller that asks mostly goes on to use it.
    if (m_bTextPending && !m_bPendingTextLoads)
        BuildPendingDocument();
    if (PendingTextLoads())
        return TRUE;
    return m_bFileLoaded;
}

zelkString XMLDataWrapper::GetSourceFile()
{
    WrapperLock lock(this);
    if (m_bTextPending)
        Loaded();
    if (PendingTextLoads())
        return m_bPendingTextCopied ? zelkString("Clone") : zelkString("Inline");
    return m_SrcFile;
}

BOOL XMLDataWrapper::NodeListActive()
{
    DocumentLock lock(this);
    EnsureCurrentView();
    return m_bNodeListActive;
}

zelkString XMLDataWrapper::GetActiveListQuery()
{
    DocumentLock lock(this);
    EnsureCurrentView();
    return m_ActiveListQuery;
}

// A text that loads leaves the last error as it was: these need no document.
zelkString XMLDataWrapper::GetLastError()
{
    WrapperLock lock(this);
    if (m_bTextPending)
        Loaded();
    return m_sLastError;
}

void XMLDataWrapper::SetLastError(const zelkString& strError)
{
    WrapperLock lock(this);
    if (m_bTextPending)
        Loaded();
    m_sLastError = strError;
}

BOOL XMLDataWrapper::SingleNodeActive()
{
    DocumentLock lock(this);
    return m_bSingleNodeActive;
}

zelkString XMLDataWrapper::GetActiveSelectQuery()
{
    DocumentLock lock(this);
    return m_ActiveSelectQuery;
}

DOMDocument* XMLDataWrapper::GetContainedDocument()
{
    DocumentLock lock(this);
    return m_ActiveDocument.pDOMDocument;
}

zelkString XMLDataWrapper::GetDataAccessQuery()
{
    WrapperLock lock(this);
    return m_csDataQuery;
}

void XMLDataWrapper::SetTrimWhiteSpace(bool bSet)
{
    WrapperLock lock(this);
    m_bTrimWhiteSpace = bSet;
}

bool XMLDataWrapper::GetTrimWhiteSpace()
{
    WrapperLock lock(this);
    return m_bTrimWhiteSpace;
}

void XMLDataWrapper::SetNoCreateUnchangedNodes(bool bSet)
{
    WrapperLock lock(this);
    m_NotCreateUnchangedNode = bSet;
}

bool XMLDataWrapper::GetNoCreateUnchangedNodes()
{
    WrapperLock lock(this);
    return m_NotCreateUnchangedNode;
}

void XMLDataWrapper::SetLookupReference(ValueLookupBase* pLookup)
{
    WrapperLock lock(this);
    m_LookupRef = pLookup;
}

bool XMLDataWrapper::GetReadOnly()
{
    WrapperLock lock(this);
    return m_bReadOnly;
}

// ---- The XML engine ----

namespace
{
// A document's heap starts at twice the first size and doubles up to the largest block, as
// Xerces' own sizes do (16 KiB, 512 KiB, 256 bytes); a row or packet document of a few
// hundred bytes held by the thousand then costs its first 2 KiB block, not 32 KiB.
const XMLSize_t kFirstDocumentHeapSize = 0x400;
const XMLSize_t kLargestDocumentHeapBlock = 0x80000;
const XMLSize_t kLargestDocumentHeapPiece = 0x100;
} // namespace

void XMLDataWrapper::InitializeXMLEngine()
{
    try
    {
        // The sizes take where this is the process's first start of Xerces.
        XMLPlatformUtils::Initialize(kFirstDocumentHeapSize, kLargestDocumentHeapBlock, kLargestDocumentHeapPiece);
        XalanTransformer::initialize(XalanMemMgrs::getDefaultXercesMemMgr());
        XPathEvaluator::initialize(XalanMemMgrs::getDefaultXercesMemMgr());
        m_DocumentManager = new DocumentManager();
        m_pLoadedSchemaTemplates = new LoadedSchemaTemplates();
        bInitialized = true;
    }
    catch (...)
    {
        ThreadCancel::PassOn();
    }
}

void XMLDataWrapper::TerminateXMLEngine()
{
    try
    {
        // The shared compiled queries must go before the engine they were compiled by.
        XPathQueryCache::Clear();
        XPathEvaluator::terminate();
        XalanTransformer::terminate();
        DeleteTextReaders();
        DocMParsed::ReleasePooledParsers();
        XMLPlatformUtils::Terminate();
    }
    catch (...)
    {
        ThreadCancel::PassOn();
    }
}

DocumentManager* XMLDataWrapper::GetDocumentManager()
{
    return m_DocumentManager;
}

void XMLDataWrapper::ReleaseUnusedParsers(bool bDebug)
{
    if (m_DocumentManager != nullptr)
        m_DocumentManager->ClearDocumentInterfaces(false, bDebug);
    DocMParsed::ReleasePooledParsers();
}

void XMLDataWrapper::UnloadDocumentManager()
{
    try
    {
        delete m_DocumentManager;
    }
    catch (...)
    {
        ThreadCancel::PassOn();
    }
    m_DocumentManager = nullptr;
}
