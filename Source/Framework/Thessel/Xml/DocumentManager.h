// The process's one document manager: hands document supports to wrappers and pools the
// reusable kinds, owns the memory workers and the registry behind them, holds the XSLT
// transform templates read from the TransformerConfig.dat files, and collects garbage.
//
// Each parsing pool keeps its free supports in a list of its own, which a support is put
// back on when its wrapper lets it go: handing one out takes no search through the supports
// in use, however many documents are alive.
//
// Locks (all recursive): one per pool and one for the worker list. Lock order: a pool lock,
// then the worker-list lock, then the memory registry's lock. Garbage collection takes the
// pool locks one after the other, never two at once. Any thread may ask for supports and
// run the garbage collection.
//
// Life: made by the wrapper's engine start after the XML libraries, deleted before they
// stop. No wrapper may use or release a support once the manager is gone.
#pragma once

#include <atomic>
#include <cstddef>
#include <vector>

#include "DocMInterface.h"
#include "DocMParsed.h"
#include "DocMParsedReadOnly.h"
#include "DocMParserInterface.h"
#include "DocMTransformInterface.h"
#include "MemoryManager.h"
#include "ParserFreeDocumentInterface.h"
#include "SyncContainers.h"
#include "ZelkString.h"

class XMLDataWrapper;

class DocumentManager
{
public:
    // One transform template.
    struct TransformDataType
    {
        zelkString TemplateName;
        zelkString InputSource;         // may be empty
        zelkString StyleSheet;
        std::vector<zelkString> stParmList; // parameter names, in order
    };

    // Reads the transform templates along the path list.
    DocumentManager();
    // Empties the template path list and deletes every support and worker.
    virtual ~DocumentManager();

    DocumentManager(const DocumentManager&) = delete;
    DocumentManager& operator=(const DocumentManager&) = delete;

    // Each hands out a support attached to pParent (not owned), or null. Pooled supports stay
    // owned by the manager; the wrapper releases them with FreeClient and deletes only those
    // whose DeleteWhenReleased is true (transform supports made for one wrapper). Any thread.
    virtual DocMParserInterface* GetReadOnlyDocMParsed(XMLDataWrapper* pParent);
    virtual DocMParserInterface* GetDocMParsed(XMLDataWrapper* pParent);
    // szTemplateName: the caller's text. Null, with the last error set, when the template
    // cannot be built.
    virtual DocMTransformInterface* GetTransFormSupport(XMLDataWrapper* pParent, const char* szTemplateName);
    // A free pooled support with its memory worker, or a new one pooled with a new worker.
    virtual ParserFreeDocumentInterface* GetParserFreeDocumentInterface(XMLDataWrapper* pParent);
    virtual zelkString GetLastError();
    // The wrappers (not owned) that hold a pooled support.
    virtual std::vector<XMLDataWrapper*> RemainingDocumentList();
    // Deletes free pooled supports (all of them, and their wrappers when memory tracking is
    // off, with bClearAll) and detached workers (all with bClearAll), freeing and logging the
    // blocks the XML libraries left behind. Never throws.
    virtual void ClearDocumentInterfaces(bool bClearAll, bool bDebug);
    // The member registry, owned by the manager.
    virtual zelkMemoryManager* GetMemoryManager();
    // Rereads the templates along the path list; the result carries no meaning.
    virtual bool LoadTransformConfigurations();
    // A new worker with the next id, kept (and owned) in the worker list; null on failure.
    virtual zelkMemoryWorker* GetNewMemoryWorker();
    // Deletes pWorker at once when it is in the worker list, detached and holds no block:
    // the next collection would only delete it, and the worker of each deleted support (a
    // copy's) would pile up until then. One that holds blocks waits for the collection, as
    // every detached worker did. pWorker may be gone already: it is looked for by address
    // before it is used. Any thread.
    void DeleteWorkerIfEmpty(zelkMemoryWorker* pWorker);
    // A new transform support for the first template named szTemplateName (the caller's
    // text), neither pooled nor attached: the caller owns it. Null, with the last error set,
    // when there is none. Any thread.
    virtual DocMTransformInterface* GetNewTransformer(const char* szTemplateName);
    // szError is copied.
    virtual void SetLastError(const char* szError);
    // Writes the status log of sealed worker ids (there never are any).
    virtual void ReportMemoryIssues();

    // Appends a template file to the search chain; the first definition of a name wins.
    // Start-up only, before the manager exists; not locked.
    static void AppendTransformerConfigPath(zelkString strPath);

    // For tests: the supports in the four pools, the workers in the worker list and the
    // templates read.
    std::size_t GetPooledSupportCountForTesting();
    std::size_t GetMemoryWorkerCountForTesting();
    // The supports looked at, over all pools, while free ones were searched for.
    std::size_t GetSupportsExaminedForTesting();
    std::vector<TransformDataType> GetTransformTemplatesForTesting();
    static std::vector<zelkString> GetTransformerConfigPathsForTesting();

private:
    // A pool's free list beside the pool's list of all its supports, guarded by that list's
    // lock. A support on it is free; a support handed out is taken off it.
    template <class Support>
    class FreeSupports : public DocMSupportPool
    {
    public:
        explicit FreeSupports(ZelkQuor::SyncMonitor<std::vector<Support*>>& all) : m_all(all) {}
        void GiveBack(DocMInterface* pSupport) override;
        void Forget(DocMInterface* pSupport) override;
        // The last support given back, taken off the list; null when none is free. Under the
        // pool's lock.
        Support* Take();

        ZelkQuor::SyncMonitor<std::vector<Support*>>& m_all;
        std::vector<Support*> m_free;
    };

    template <class Support>
    Support* TakeFreePooled(FreeSupports<Support>& pool);
    // A free support of a parsing pool, or a new one pooled, attached to pParent; null when
    // none can be had. Takes the pool's lock.
    template <class Support>
    Support* AttachPooledParser(FreeSupports<Support>& pool, XMLDataWrapper* pParent);
    template <class Support>
    void ClearPool(ZelkQuor::SyncMonitor<std::vector<Support*>>& pool, FreeSupports<Support>* pFree, bool bClearAll);
    void ClearMemoryWorkers(bool bClearAll, bool bDebug);
    void ProcessTemplateLine(const zelkString& strLine);
    void AppendCollectionRequired(zelkMemoryWorker* pWorker, int nCount);
    void AppendCollectionError();
    void AppendUnhandledException(int nStep);

    zelkMemoryManager m_zelkMemoryManager;
    std::vector<zelkMemoryWorker*> m_MemoryWorkerInner;
    ZelkQuor::SyncMonitor<std::vector<zelkMemoryWorker*>> m_MemoryWorkerList;
    std::vector<DocMParsedReadOnly*> m_ReadOnlyParserInner;
    ZelkQuor::SyncMonitor<std::vector<DocMParsedReadOnly*>> m_ReadOnlyParserList;
    std::vector<DocMParsed*> m_DocMParserInner;
    ZelkQuor::SyncMonitor<std::vector<DocMParsed*>> m_DocMParserList;
    std::vector<DocMTransformInterface*> m_DomTransformerInner;
    ZelkQuor::SyncMonitor<std::vector<DocMTransformInterface*>> m_DomTransformerList;
    std::vector<ParserFreeDocumentInterface*> m_ParserFreeInner;
    ZelkQuor::SyncMonitor<std::vector<ParserFreeDocumentInterface*>> m_ParserFreeList;
    FreeSupports<DocMParsedReadOnly> m_ReadOnlyParserFree;
    FreeSupports<DocMParsed> m_DocMParserFree;
    FreeSupports<ParserFreeDocumentInterface> m_ParserFreeFree;
    std::atomic<std::size_t> m_nSupportsExamined;
    std::vector<TransformDataType> m_TransformDataList;
    zelkString m_LastError;
    // Several pools' threads may set the last error at once.
    ZelkQuor::SyncMutex m_LastErrorSync;

    static std::vector<zelkString> m_vTransformerConfigPathList;
};
