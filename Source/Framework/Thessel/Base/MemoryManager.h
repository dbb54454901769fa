// The per-document memory manager handed to the XML libraries.
//
// A zelkMemoryWorker is the Xerces MemoryManager of one document support: it forwards every
// block to the one zelkMemoryManager of the process (a member of the DocumentManager), which
// records the block under the worker's id. Blocks a library leaves behind after its support
// is gone stay recorded until the document manager's garbage collection frees them all at
// once with deallocateAll.
//
// Locking: one process-wide recursive mutex guards the registry of every manager; every
// registry operation takes it. It is the innermost lock of the XML layer (after the
// document manager's pool and worker-list locks).
#pragma once

#include <atomic>
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include <xercesc/framework/MemoryManager.hpp>

#include "LocalHeapDef.h"
#include "WinTypes.h"
#include "ZelkString.h"

class DocMInterface;

// The registry of live document blocks, keyed by worker id. Held by value inside the
// DocumentManager; no virtual destructor on purpose (never deleted through a pointer).
class zelkMemoryManager
{
public:
    // One live block.
    struct MemoryData
    {
        HANDLE heap;    // always null: every block comes from the general allocator
        void* p;        // the block
        uint32_t t;     // size requested, in bytes
        int32_t Owner;  // id of the worker that asked for it
    };

    zelkMemoryManager();
    // Frees no block: the document manager collects every worker before it goes.
    ~zelkMemoryManager();

    zelkMemoryManager(const zelkMemoryManager&) = delete;
    zelkMemoryManager& operator=(const zelkMemoryManager&) = delete;

    // A block of size bytes from the general allocator, recorded for nOwner; null when the
    // allocator runs out. The XML library that asked owns the block until it gives it back
    // through deallocate or deallocateAll frees it. Any thread.
    virtual void* allocate(std::size_t size, int nOwner);
    // Forgets the record of p (a live block has one) and frees p (owned by the caller until
    // now), recorded or not. nOwner is not consulted. Any thread.
    virtual void deallocate(void* p, int nOwner);
    // Frees every block of m_nOwner; true also when it had none, false after a failure
    // (GetLastError says how far it came). Any thread.
    virtual bool deallocateAll(int m_nOwner);
    // Live blocks of m_nOwner.
    virtual int GetAllocationCount(int m_nOwner);
    virtual zelkString GetLastError();
    // Appends the size of every live block, in registry order; vList is not cleared.
    virtual void GetCurrentMemoryAlloc(std::vector<unsigned int>& vList);
    // Creates or empties sFile and dumps the blocks that lie on complete, nearly empty class
    // heaps; no block ever lies on one, so the file stays empty. True unless the dump fails.
    virtual bool DumpSealedHeapContents(int nSizeThreshold, int nDumpMax, std::string sFile);
    // Ids of workers whose blocks lie on complete heaps: always empty.
    virtual std::vector<int> GetSealedMemoryIds(int nSizeThreshold);

    // The class heap list; nothing is ever allocated on it, so it stays empty.
    DECLARE_CLASS_HEAP_LIST(zelkMemoryManager)

private:
    std::vector<MemoryData> m_memList;
    zelkString m_Error;
};

// The Xerces memory manager of one document support. The DocumentManager creates and deletes
// it; the support and the XML library only point to it. Blocks go to the registry under this
// worker's id, so they outlive the worker until the next garbage collection.
class zelkMemoryWorker : public XERCES_CPP_NAMESPACE::MemoryManager
{
public:
    // pMemoryManager: the registry (not owned; may be null: blocks then go straight to the
    // general allocator and nothing is recorded). Starts attached, without a support.
    zelkMemoryWorker(zelkMemoryManager* pMemoryManager, int nId);
    // Frees no block.
    virtual ~zelkMemoryWorker();

    zelkMemoryWorker(const zelkMemoryWorker&) = delete;
    zelkMemoryWorker& operator=(const zelkMemoryWorker&) = delete;

    // The Xerces interface. allocate: a block owned by the caller, null when none can be had
    // (never throws). deallocate: takes p back; swallows every exception. Any thread.
    void* allocate(XMLSize_t size) override;
    void deallocate(void* p) override;
    // Exceptions are built with the engine's own manager.
    XERCES_CPP_NAMESPACE::MemoryManager* getExceptionMemoryManager() override;

    // Written by the owning support, read by the document manager under its worker-list
    // lock. The support's last use of the worker happens before it detaches it.
    virtual bool IsAttached();
    // Marks the worker as no longer used by its support (spelled so).
    virtual void detatch();
    virtual int GetWorkerID();
    // The support the worker serves (not owned), or null.
    virtual DocMInterface* GetInterface();
    // pInt: the support (not owned); called by the support's constructor.
    virtual void SetInterface(DocMInterface* pInt);
    virtual zelkString GetDesc();
    virtual void SetDesc(const zelkString& sDesc);

private:
    zelkMemoryManager* m_MemoryManager;
    DocMInterface* m_pInt;
    std::atomic<bool> m_bAttached;
    int m_nId;
    zelkString m_Desc;
};
