/*
 * Hands out document supports (parsers, transforms and parser-free documents) to XMLDataWrapper
 * clients, reusing released ones before building new ones. A request locks one pool, takes an idle
 * support or creates one, and attaches the wrapper before the lock is let go; the parser and
 * parser-free pools keep a list of idle supports, while the transform pool is searched by template
 * name. New transform and parser-free supports get a memory worker, so the worker-list lock is
 * taken inside a pool lock and must not be taken the other way round. ClearDocumentInterfaces
 * collects the pools first and the workers last. Failures are left as a last-error text or written
 * to log files.
 */
#include "DocumentManager.h"

#include <algorithm>
#include <fstream>
#include <iterator>
#include <new>

#include "MemoryTracker.h"
#include "SupportFunc.h"
#include "ThreadCancel.h"
#include "XMLDataWrapper.h"

using ZelkQuor::AutoLock;
using ZelkQuor::SyncMutex;

namespace
{

// Relative names that WriteLog turns into platform paths. The status log is replaced by each
// report, while records are appended to the two error logs.
const char kMemoryErrorLog[] = "..\\Capture\\MemoryManagerError.log";
const char kMemoryStatusLog[] = "..\\Capture\\MemoryManagerStatus.log";
const char kDocumentManagerErrorLog[] = "..\\Capture\\DocumentManagerError.log";
const char kSeparator[] = "-----------------------------------------";

// Template file lines longer than this are cut, and end the reading of their file.
const int kTemplateLineBuffer = 255;

zelkString TimeText()
{
    return SupportFunc::GetStrValue(SupportFunc::GetCurrentTimeStamp());
}

// Writes strRecord (lines ended by line feeds) to the log; a log that cannot be opened is
// left alone.
void WriteLog(const char* szLog, const zelkString& strRecord, bool bAppend)
{
    std::ofstream out(SupportFunc::GetPlatformPath(szLog).c_str(),
                      bAppend ? (std::ios::out | std::ios::app) : (std::ios::out | std::ios::trunc));
    if (out.is_open())
        out << strRecord;
}

zelkString Line(const zelkString& strText)
{
    return strText + "\n";
}

} // namespace

std::vector<zelkString> DocumentManager::m_vTransformerConfigPathList;

// Each locked list stands over its Inner vector, and each free list over a locked list whose lock
// it shares. The Inner vectors are read directly only where the matching lock is already held. The
// transform pool has no free list, because an idle transform support suits only requests for its
// own template.
DocumentManager::DocumentManager()
    : m_MemoryWorkerList(m_MemoryWorkerInner),
      m_ReadOnlyParserList(m_ReadOnlyParserInner),
      m_DocMParserList(m_DocMParserInner),
      m_DomTransformerList(m_DomTransformerInner),
      m_ParserFreeList(m_ParserFreeInner),
      m_ReadOnlyParserFree(m_ReadOnlyParserList),
      m_DocMParserFree(m_DocMParserList),
      m_ParserFreeFree(m_ParserFreeList),
      m_nSupportsExamined(0)
{
    LoadTransformConfigurations();
}

DocumentManager::~DocumentManager()
{
    // The path list is static and would otherwise outlive this manager; a manager built later
    // loads only paths appended after this point.
    m_vTransformerConfigPathList.clear();
    // A full collection: supports still in use are deleted too, so wrappers must not use theirs
    // once the manager is gone.
    ClearDocumentInterfaces(true, false);
}

// The constructor reads the files on this list, so a path has to be appended before the manager is
// built, or LoadTransformConfigurations has to run again.
void DocumentManager::AppendTransformerConfigPath(zelkString strPath)
{
    m_vTransformerConfigPathList.push_back(strPath);
}

// ---- Handing out supports ----

template <class Support>
void DocumentManager::FreeSupports<Support>::GiveBack(DocMInterface* pSupport)
{
    // The pool list's lock guards the free list as well, so marking a support free and listing it
    // are one step for threads that take supports or collect. The in-use state is read before
    // MarkFree, which would otherwise hide a second release.
    AutoLock<SyncMutex> lock(&m_all);
    // A support let go twice is listed once: two wrappers must never get it.
    const bool bWasInUse = pSupport->InUse();
    pSupport->MarkFree();
    // One that a full collection took out of the pool meanwhile is only marked free.
    if (!bWasInUse || pSupport->GetPool() != this)
        return;
    try
    {
        // The pool check above also makes this cast valid: a support's pool is set only to the
        // free list of its own type.
        m_free.push_back(static_cast<Support*>(pSupport));
    }
    catch (...)
    {
        ThreadCancel::PassOn();
        // Not listed, it is not handed out again; the next collection deletes it.
    }
}

// Takes a support out of both lists without deleting it; the pointer is only compared while
// searching, so one that is not listed does no harm. With its pool cleared, a later GiveBack only
// marks it free.
template <class Support>
void DocumentManager::FreeSupports<Support>::Forget(DocMInterface* pSupport)
{
    AutoLock<SyncMutex> lock(&m_all);
    std::vector<Support*>& vAll = m_all;
    vAll.erase(std::remove(vAll.begin(), vAll.end(), pSupport), vAll.end());
    m_free.erase(std::remove(m_free.begin(), m_free.end(), pSupport), m_free.end());
    pSupport->SetPool(nullptr);
}

template <class Support>
Support* DocumentManager::FreeSupports<Support>::Take()
{
    // The caller must hold the pool list's lock. The support released last is handed out first:
    // after A and then B are given back, B is taken next. Null means that none is idle, and the
    // caller then builds a new one.
    if (m_free.empty())
        return nullptr;
    Support* pSupport = m_free.back();
    m_free.pop_back();
    return pSupport;
}

// Counts one examined support for each reuse, however large the pool is, and nothing when the free
// list is empty.
template <class Support>
Support* DocumentManager::TakeFreePooled(FreeSupports<Support>& pool)
{
    Support* pSupport = pool.Take();
    if (pSupport != nullptr)
        ++m_nSupportsExamined;
    return pSupport;
}

// Serves both parser pools, which differ only in support type and free list. The lock is held
// until the client is attached, because a collection takes the same lock and could otherwise find
// a support that is already taken but still looks unused.
template <class Support>
Support* DocumentManager::AttachPooledParser(FreeSupports<Support>& pool, XMLDataWrapper* pParent)
{
    AutoLock<SyncMutex> lock(&pool.m_all);
    Support* pSupport = nullptr;
    try
    {
        pSupport = TakeFreePooled(pool);
        if (pSupport == nullptr)
        {
            HANDLE hHeap = nullptr;
            pSupport = new (hHeap) Support(hHeap);
            // A support that is deleted on release must stay out of the pool, which would
            // otherwise keep a dangling pointer. A pooled one is added to the full list only, as
            // it goes straight to a client; it reaches the free list through GiveBack once its
            // pool is set.
            if (pSupport != nullptr && !pSupport->DeleteWhenReleased())
            {
                pool.m_all->push_back(pSupport);
                pSupport->SetPool(&pool);
            }
        }
        if (pSupport != nullptr)
            pSupport->AttachClient(pParent);
    }
    catch (...)
    {
        ThreadCancel::PassOn();
    }
    return pSupport;
}

DocMParserInterface* DocumentManager::GetReadOnlyDocMParsed(XMLDataWrapper* pParent)
{
    return AttachPooledParser(m_ReadOnlyParserFree, pParent);
}

DocMParserInterface* DocumentManager::GetDocMParsed(XMLDataWrapper* pParent)
{
    return AttachPooledParser(m_DocMParserFree, pParent);
}

// A pooled transform support already has its template's stylesheet and input loaded, so it is
// reused only for exactly the same name. When none is idle another is built, so a template can
// have several supports, one per wrapper using it at the same time. Null is returned, with the
// last error set, when GetNewTransformer cannot deliver one.
DocMTransformInterface* DocumentManager::GetTransFormSupport(XMLDataWrapper* pParent, const char* szTemplateName)
{
    AutoLock<SyncMutex> lock(&m_DomTransformerList);
    const zelkString strName(szTemplateName);
    DocMTransformInterface* pSupport = nullptr;
    try
    {
        std::vector<DocMTransformInterface*>& vPool = m_DomTransformerList;
        for (DocMTransformInterface* pPooled : vPool)
        {
            if (pPooled == nullptr || pPooled->InUse())
                continue;
            if (pPooled->TransformerName() == strName)
            {
                pSupport = pPooled;
                pSupport->AttachClient(pParent);
                return pSupport;
            }
        }
        pSupport = GetNewTransformer(strName.c_str());
        if (pSupport == nullptr)
            return nullptr;
        // As in the parser pools, one that is deleted on release is handed out but not kept.
        if (!pSupport->DeleteWhenReleased())
            vPool.push_back(pSupport);
        pSupport->AttachClient(pParent);
    }
    catch (...)
    {
        ThreadCancel::PassOn();
        zelkString strError;
        strError.Format("Unknown Error Retrieving Transform Template: %s", strName.c_str());
        SetLastError(strError.c_str());
    }
    return pSupport;
}

ParserFreeDocumentInterface* DocumentManager::GetParserFreeDocumentInterface(XMLDataWrapper* pParent)
{
    AutoLock<SyncMutex> lock(&m_ParserFreeList);
    ParserFreeDocumentInterface* pSupport = nullptr;
    try
    {
        pSupport = TakeFreePooled(m_ParserFreeFree);
        if (pSupport == nullptr)
        {
            // A worker is made only together with a new support. It is null when it could not be
            // created, and the support is then built without one.
            zelkMemoryWorker* pWorker = GetNewMemoryWorker();
            HANDLE hHeap = nullptr;
            pSupport = new (hHeap) ParserFreeDocumentInterface(hHeap, pWorker);
            if (pSupport == nullptr)
            {
                // No support will ever detach it: let the next collection take it.
                if (pWorker != nullptr)
                    pWorker->detatch();
                return nullptr;
            }
            if (!pSupport->DeleteWhenReleased())
            {
                m_ParserFreeList->push_back(pSupport);
                pSupport->SetPool(&m_ParserFreeFree);
            }
        }
        pSupport->AttachClient(pParent);
        // Done on each hand-out, not just the first, since a reused support now serves a different
        // wrapper with its own root element.
        if (pParent != nullptr)
            pSupport->UpdateTrackerData(pParent->GetRootElementName());
    }
    catch (...)
    {
        ThreadCancel::PassOn();
        SetLastError("Unknown Error in GetParserFreeDocumentInterface");
    }
    return pSupport;
}

// Creates a worker and lists it; the list is what ClearMemoryWorkers and DeleteWorkerIfEmpty work
// from, so a worker that cannot be listed is deleted again and null is returned.
zelkMemoryWorker* DocumentManager::GetNewMemoryWorker()
{
    AutoLock<SyncMutex> lock(&m_MemoryWorkerList);
    static int NextAvailableId = 0;
    // Numbering starts at 1, and a number is used up even when the worker cannot be created.
    // Allocations are counted and freed by this number, so two live workers must not share one.
    ++NextAvailableId;
    zelkMemoryWorker* pWorker = new (std::nothrow) zelkMemoryWorker(&m_zelkMemoryManager, NextAvailableId);
    if (pWorker == nullptr)
        return nullptr;
    try
    {
        m_MemoryWorkerList->push_back(pWorker);
    }
    catch (...)
    {
        ThreadCancel::PassOn();
        delete pWorker;
        return nullptr;
    }
    return pWorker;
}

// Removes a worker early, without waiting for a collection. One that is still attached or still
// has allocations is left for ClearMemoryWorkers, which logs and frees what remains.
void DocumentManager::DeleteWorkerIfEmpty(zelkMemoryWorker* pWorker)
{
    if (pWorker == nullptr)
        return;
    AutoLock<SyncMutex> lock(&m_MemoryWorkerList);
    std::vector<zelkMemoryWorker*>& vWorkers = m_MemoryWorkerList;
    // The worker of a support let go is mostly among the latest.
    const auto it = std::find(vWorkers.rbegin(), vWorkers.rend(), pWorker);
    // The list check comes first so that a worker no longer listed, perhaps already deleted, is
    // never dereferenced.
    if (it == vWorkers.rend() || pWorker->IsAttached() ||
        m_zelkMemoryManager.GetAllocationCount(pWorker->GetWorkerID()) > 0)
        return;
    // A reverse iterator's base is the element after the one it refers to, so it is moved on by
    // one first. With workers A, B, C and a match on B, it.base() refers to C and
    // std::next(it).base() to B.
    vWorkers.erase(std::next(it).base());
    delete pWorker;
}

// Builds a support from the named template but neither pools nor attaches it; that is left to the
// caller. The nested lock requires a mutex that the same thread can take again.
DocMTransformInterface* DocumentManager::GetNewTransformer(const char* szTemplateName)
{
    // Already held when called from GetTransFormSupport; taken again for direct callers.
    AutoLock<SyncMutex> lock(&m_DomTransformerList);
    const zelkString strName(szTemplateName);
    for (const TransformDataType& data : m_TransformDataList)
    {
        if (data.TemplateName != strName)
            continue;
        zelkMemoryWorker* pWorker = nullptr;
        try
        {
            pWorker = GetNewMemoryWorker();
            HANDLE hHeap = nullptr;
            DocMTransformInterface* pSupport = new (hHeap) DocMTransformInterface(
                hHeap, data.TemplateName.c_str(), data.StyleSheet.c_str(), data.InputSource.c_str(), pWorker);
            if (pSupport != nullptr)
            {
                pSupport->SetParamList(data.stParmList);
                return pSupport;
            }
        }
        catch (...)
        {
            ThreadCancel::PassOn();
        }
        // No support will ever detach it: let the next collection take it.
        if (pWorker != nullptr)
            pWorker->detatch();
    }
    // Reached when no template has this name and also when building the support for a matching one
    // failed, so the text covers both cases.
    zelkString strError;
    strError.Format("Cannot Find Transform Template: %s", strName.c_str());
    SetLastError(strError.c_str());
    return nullptr;
}

// ---- Simple accessors ----

zelkString DocumentManager::GetLastError()
{
    // Returns a copy made under the lock. No method here empties the text after a success, so it
    // may belong to an earlier call.
    AutoLock<SyncMutex> lock(&m_LastErrorSync);
    return m_LastError;
}

void DocumentManager::SetLastError(const char* szError)
{
    AutoLock<SyncMutex> lock(&m_LastErrorSync);
    m_LastError = szError;
}

zelkMemoryManager* DocumentManager::GetMemoryManager()
{
    return &m_zelkMemoryManager;
}

namespace
{

// Collects the wrappers attached to one pool's supports. An entry that throws is skipped and the
// rest are still listed.
template <class Support>
void AppendParents(ZelkQuor::SyncMonitor<std::vector<Support*>>& pool, std::vector<XMLDataWrapper*>& vList)
{
    AutoLock<SyncMutex> lock(&pool);
    const std::vector<Support*>& vPool = pool;
    for (Support* pSupport : vPool)
    {
        try
        {
            if (pSupport != nullptr && pSupport->GetParent() != nullptr)
                vList.push_back(pSupport->GetParent());
        }
        catch (...)
        {
            ThreadCancel::PassOn();
        }
    }
}

} // namespace

// The pools are locked one after another, so the list is not a single snapshot while other threads
// attach or release. The pointers remain the wrappers' own, and after a failure those gathered so
// far are returned.
std::vector<XMLDataWrapper*> DocumentManager::RemainingDocumentList()
{
    std::vector<XMLDataWrapper*> vList;
    try
    {
        AppendParents(m_ReadOnlyParserList, vList);
        AppendParents(m_DocMParserList, vList);
        AppendParents(m_DomTransformerList, vList);
        AppendParents(m_ParserFreeList, vList);
    }
    catch (...)
    {
        ThreadCancel::PassOn();
        SetLastError("Unknown Error in RemainingDocumentList");
    }
    return vList;
}

// ---- Transform templates ----

bool DocumentManager::LoadTransformConfigurations()
{
    // The templates are read under the transform pool's lock.
    AutoLock<SyncMutex> lock(&m_DomTransformerList);
    // Loading replaces the earlier templates and does not add to them. A file that cannot be
    // opened is passed over, and the remaining paths are still read.
    m_TransformDataList.clear();
    try
    {
        for (const zelkString& strPath : m_vTransformerConfigPathList)
        {
            std::ifstream in(SupportFunc::GetPlatformPath(strPath.c_str()).c_str());
            if (!in.is_open())
                continue;
            char szLine[kTemplateLineBuffer];
            // A line that does not fit fails the stream: it is processed cut, and the
            // position can no longer be read, which ends this file.
            while (in.tellg() != std::streampos(-1))
            {
                szLine[0] = 0;
                // Stores at most 254 characters and a terminating null. A file that ends in a line
                // feed gives one last empty line, which ProcessTemplateLine ignores; a last line
                // without a line feed is still processed.
                in.getline(szLine, kTemplateLineBuffer);
                ProcessTemplateLine(zelkString(szLine));
            }
        }
    }
    catch (...)
    {
        ThreadCancel::PassOn();
        SetLastError("Unknown Error Loading Transform Templates from File");
    }
    return false;
}

// Splits a line of the form name:input:stylesheet~param;param; into a template. For
// "Bill:in.xml:bill.xsl~id;lang;" the colons are at 4 and 11 and the tilde at 20, giving Bill,
// in.xml, bill.xsl and the parameters id and lang. Lines with fewer than two colons or with an
// empty name are ignored.
void DocumentManager::ProcessTemplateLine(const zelkString& strLine)
{
    if (strLine.empty())
        return;
    const size_t nFirst = strLine.find(':');
    if (nFirst == zelkString::npos || nFirst == 0)
        return;
    const size_t nSecond = strLine.find(':', nFirst + 1);
    if (nSecond == zelkString::npos)
        return;

    TransformDataType data;
    data.TemplateName = strLine.substr(0, nFirst);
    // Ends at the second colon, so the input path cannot contain one; later colons stay in the
    // stylesheet path. Two colons in a row give an empty input.
    data.InputSource = strLine.substr(nFirst + 1, nSecond - nFirst - 1);
    const size_t nTilde = strLine.find('~', nSecond + 1);
    if (nTilde == zelkString::npos)
    {
        data.StyleSheet = strLine.substr(nSecond + 1);
    }
    else
    {
        data.StyleSheet = strLine.substr(nSecond + 1, nTilde - nSecond - 1);
        size_t nStart = nTilde + 1;
        size_t nEnd;
        // A parameter name counts only when a semicolon ends it: "~id;lang" yields id alone. Their
        // order matters, because SetParameter addresses them by index.
        while ((nEnd = strLine.find(';', nStart)) != zelkString::npos)
        {
            data.stParmList.push_back(strLine.substr(nStart, nEnd - nStart));
            nStart = nEnd + 1;
        }
    }

    // The first template with a name wins, within a file and across files, so the order of the
    // configuration paths decides between duplicates.
    for (const TransformDataType& existing : m_TransformDataList)
    {
        if (existing.TemplateName == data.TemplateName)
            return;
    }
    m_TransformDataList.push_back(data);
}

// ---- Garbage collection ----

template <class Support>
void DocumentManager::ClearPool(ZelkQuor::SyncMonitor<std::vector<Support*>>& pool, FreeSupports<Support>* pFree,
                                bool bClearAll)
{
    // Taken out of the pool under its lock, deleted after it: deleting a support's wrapper
    // takes the wrapper's own locks, which wrapper code holds while it attaches a support.
    std::vector<Support*> vGone;
    {
        AutoLock<SyncMutex> lock(&pool);
        std::vector<Support*>& vPool = pool;
        std::vector<Support*> vKept;
        for (Support* pSupport : vPool)
        {
            if (pSupport == nullptr || (!bClearAll && !pSupport->CanDelete()))
            {
                vKept.push_back(pSupport);
                continue;
            }
            // Out of the pool: a wrapper that lets it go afterwards only marks it free.
            pSupport->SetPool(nullptr);
            vGone.push_back(pSupport);
        }
        // In a full clear only null entries can have been kept, and the next step drops them.
        vPool.swap(vKept);
        if (bClearAll)
            vPool.clear();
        if (pFree != nullptr)
        {
            // Supports taken out above have no pool now, so this test finds exactly those in the
            // free list. It reads the supports themselves and therefore has to run before they are
            // deleted.
            std::vector<Support*>& vFree = pFree->m_free;
            vFree.erase(std::remove_if(vFree.begin(), vFree.end(),
                                       [pFree](Support* pSupport) { return pSupport->GetPool() != pFree; }),
                        vFree.end());
        }
    }
    for (Support* pSupport : vGone)
    {
        try
        {
            // The wrapper goes before its support, and only when there is no memory tracker. Each
            // deletion has its own handler, so one that throws does not keep the remaining
            // supports from being deleted.
            XMLDataWrapper* pParent = pSupport->GetParent();
            if (MemoryTracker::GetMemoryTracker() == nullptr && pParent != nullptr)
                delete pParent;
        }
        catch (...)
        {
            ThreadCancel::PassOn();
        }
        try
        {
            delete pSupport;
        }
        catch (...)
        {
            ThreadCancel::PassOn();
        }
    }
}

// Deletes detached workers, or all of them with bClearAll, after freeing whatever is still
// allocated under their numbers. bDebug writes the status report first, while the workers it
// describes still exist.
void DocumentManager::ClearMemoryWorkers(bool bClearAll, bool bDebug)
{
    AutoLock<SyncMutex> lock(&m_MemoryWorkerList);
    if (bDebug)
        ReportMemoryIssues();
    std::vector<zelkMemoryWorker*>& vWorkers = m_MemoryWorkerList;
    size_t i = 0;
    // The index moves on only past a worker that is kept, because erasing shifts the next one into
    // the same place. With workers 0 to 2 and only 0 attached, index 1 is erased twice and the
    // loop ends at size 1.
    while (i < vWorkers.size())
    {
        zelkMemoryWorker* pWorker = vWorkers[i];
        if (pWorker == nullptr || (!bClearAll && pWorker->IsAttached()))
        {
            ++i;
            continue;
        }
        const int nId = pWorker->GetWorkerID();
        const int nCount = m_zelkMemoryManager.GetAllocationCount(nId);
        if (nCount > 0)
        {
            // Logged before freeing, while the count is still known. If freeing fails, that is
            // logged too and the worker is deleted all the same.
            AppendCollectionRequired(pWorker, nCount);
            if (!m_zelkMemoryManager.deallocateAll(nId))
                AppendCollectionError();
        }
        delete pWorker;
        vWorkers.erase(vWorkers.begin() + static_cast<std::ptrdiff_t>(i));
    }
    if (bClearAll)
        vWorkers.clear();
}

// Supports go before workers, because a support detaches its worker and a full clear deletes
// workers even while attached. An exception that reaches this level ends the collection, and nStep
// tells the log which stage it came from.
void DocumentManager::ClearDocumentInterfaces(bool bClearAll, bool bDebug)
{
    int nStep = 0;
    try
    {
        nStep = 0;
        ClearPool(m_ReadOnlyParserList, &m_ReadOnlyParserFree, bClearAll);
        nStep = 1;
        ClearPool(m_DocMParserList, &m_DocMParserFree, bClearAll);
        nStep = 2;
        // The type is named because it cannot be deduced from a null free list.
        ClearPool<DocMTransformInterface>(m_DomTransformerList, nullptr, bClearAll);
        if (bClearAll)
        {
            AutoLock<SyncMutex> lock(&m_DomTransformerList);
            // After a full clear new transform supports cannot be built until
            // LoadTransformConfigurations has run again.
            m_TransformDataList.clear();
        }
        nStep = 3;
        ClearPool(m_ParserFreeList, &m_ParserFreeFree, bClearAll);
        nStep = 4;
        ClearMemoryWorkers(bClearAll, bDebug);
    }
    catch (...)
    {
        ThreadCancel::PassOn();
        AppendUnhandledException(nStep);
    }
}

// The caller must hold the worker-list lock. When there are no sealed IDs nothing is written, and
// the previous status log stays in place.
void DocumentManager::ReportMemoryIssues()
{
    try
    {
        const std::vector<int> vIds = m_zelkMemoryManager.GetSealedMemoryIds(6);
        if (vIds.empty())
            return;
        zelkString strRecord = Line(kSeparator);
        strRecord += Line(" Memory Manager Sealed ID List: ");
        strRecord += Line("   Time: " + TimeText());
        // Read without the worker-list lock: the collection calls this while holding it.
        const std::vector<zelkMemoryWorker*>& vWorkers = m_MemoryWorkerInner;
        for (int nId : vIds)
        {
            // An ID whose worker is no longer listed gets no line in the report.
            for (zelkMemoryWorker* pWorker : vWorkers)
            {
                if (pWorker == nullptr || pWorker->GetWorkerID() != nId)
                    continue;
                // The worker's own description is preferred, then the root element name of the
                // wrapper it serves, and last a text naming the kind of support.
                zelkString strDesc = pWorker->GetDesc();
                // A detached worker's support is gone: only an attached one may be asked.
                DocMInterface* pSupport = pWorker->IsAttached() ? pWorker->GetInterface() : nullptr;
                if (strDesc.empty() && pSupport != nullptr && pSupport->GetParent() != nullptr)
                    strDesc = pSupport->GetParent()->GetRootElementName();
                if (strDesc.empty())
                {
                    if (pSupport == nullptr)
                        strDesc = "Interface not connected...";
                    else if (dynamic_cast<ParserFreeDocumentInterface*>(pSupport) != nullptr)
                        strDesc = "Unknown ParserFreeDocumentInterface object...";
                    else if (dynamic_cast<DocMTransformInterface*>(pSupport) != nullptr)
                        strDesc = "Unknown DocMTransformInterface object...";
                    else
                        strDesc = "Invalid DocMTransformInterface object...";
                }
                zelkString strLine;
                strLine.Format("   Worker Desc: %s:%d", strDesc.c_str(), nId);
                strRecord += Line(strLine);
                break;
            }
        }
        strRecord += Line(kSeparator);
        WriteLog(kMemoryStatusLog, strRecord, false);
    }
    catch (...)
    {
        ThreadCancel::PassOn();
        // This record is built outside the try block, so a failure here goes up to
        // ClearDocumentInterfaces, which logs it as step 4.
        zelkString strRecord = Line(kSeparator);
        strRecord += Line(" Document Manager Unhandled Excpetion in ReportMemoryIssues: ");
        strRecord += Line("   Time: " + TimeText());
        strRecord += Line(kSeparator);
        WriteLog(kDocumentManagerErrorLog, strRecord, true);
    }
}

void DocumentManager::AppendCollectionRequired(zelkMemoryWorker* pWorker, int nCount)
{
    zelkString strDesc;
    strDesc.Format("   Desc: %s:%d", pWorker->GetDesc().c_str(), pWorker->GetWorkerID());
    zelkString strCount;
    strCount.Format("   Allocations: %d", nCount);
    zelkString strRecord = Line(kSeparator);
    strRecord += Line(" Memory Manager Garbage Collection Required: ");
    strRecord += Line(strDesc);
    strRecord += Line("   Time: " + TimeText());
    strRecord += Line(strCount);
    strRecord += Line(kSeparator);
    WriteLog(kMemoryErrorLog, strRecord, true);
}

// Call it straight after a failed deallocateAll, since the reason is taken from the memory
// manager's last error.
void DocumentManager::AppendCollectionError()
{
    zelkString strRecord = Line(kSeparator);
    strRecord += Line(" Memory Manager Garbage Collection Error: ");
    strRecord += Line("        " + m_zelkMemoryManager.GetLastError());
    strRecord += Line("   Time: " + TimeText());
    strRecord += Line(kSeparator);
    WriteLog(kMemoryErrorLog, strRecord, true);
}

// Called from an exception handler that also runs during destruction, so it has a handler of its
// own for failures while the record is built.
void DocumentManager::AppendUnhandledException(int nStep)
{
    try
    {
        zelkString strStep;
        strStep.Format("   Step: %d", nStep);
        zelkString strRecord = Line(kSeparator);
        strRecord += Line(" Document Manager Unhandled Excpetion: ");
        strRecord += Line("   Time: " + TimeText());
        strRecord += Line(strStep);
        strRecord += Line(kSeparator);
        WriteLog(kDocumentManagerErrorLog, strRecord, true);
    }
    catch (...)
    {
        ThreadCancel::PassOn();
    }
}

// ---- Test seams ----

std::size_t DocumentManager::GetPooledSupportCountForTesting()
{
    // Each pool is counted under its own lock, one after another, so the sum is exact only while
    // no other thread changes the pools. Supports in use are included, but those deleted on
    // release are not, as they are never pooled.
    std::size_t nCount = 0;
    {
        AutoLock<SyncMutex> lock(&m_ReadOnlyParserList);
        nCount += m_ReadOnlyParserInner.size();
    }
    {
        AutoLock<SyncMutex> lock(&m_DocMParserList);
        nCount += m_DocMParserInner.size();
    }
    {
        AutoLock<SyncMutex> lock(&m_DomTransformerList);
        nCount += m_DomTransformerInner.size();
    }
    {
        AutoLock<SyncMutex> lock(&m_ParserFreeList);
        nCount += m_ParserFreeInner.size();
    }
    return nCount;
}

std::size_t DocumentManager::GetMemoryWorkerCountForTesting()
{
    AutoLock<SyncMutex> lock(&m_MemoryWorkerList);
    return m_MemoryWorkerInner.size();
}

std::size_t DocumentManager::GetSupportsExaminedForTesting()
{
    return m_nSupportsExamined;
}

std::vector<DocumentManager::TransformDataType> DocumentManager::GetTransformTemplatesForTesting()
{
    // The templates share the transform pool's lock, and the caller gets a copy that later loading
    // does not change.
    AutoLock<SyncMutex> lock(&m_DomTransformerList);
    return m_TransformDataList;
}

std::vector<zelkString> DocumentManager::GetTransformerConfigPathsForTesting()
{
    return m_vTransformerConfigPathList;
}
