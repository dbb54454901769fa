#include "LocalHeapDef.h"

#include <algorithm>
#include <cstdlib>
#include <limits>
#include <memory>
#include "ThreadCancel.h"

namespace
{

typedef ZelkQuor::AutoLock<ZelkQuor::SyncMutex> Lock;

// The handle of every heap.
HANDLE const kHeapHandle = reinterpret_cast<HANDLE>(static_cast<std::uintptr_t>(999));

// The initial size asked for each new class heap.
constexpr DWORD kInitialHeapSize = 4096;

} // namespace

// ---- Heap calls ----

HANDLE HeapCreate(DWORD, DWORD, DWORD)
{
    return kHeapHandle;
}

void HeapDestroy(HANDLE)
{
}

void HeapCompact(HANDLE, DWORD)
{
}

HANDLE GetProcessHeap()
{
    return kHeapHandle;
}

void* HeapAlloc(HANDLE, DWORD, DWORD nSize)
{
    return std::malloc(nSize);
}

void HeapFree(HANDLE, DWORD, void* pObj)
{
    std::free(pObj);
}

// ---- ClassHeapList ----

ClassHeapList::ClassHeapList(LONG nClassLimit)
    : m_nClassLimit(nClassLimit), m_pfnHeapCreate(&HeapCreate), m_pfnHeapAlloc(&HeapAlloc)
{
}

ClassHeapList::~ClassHeapList()
{
    for (HeapDef* pHeap : m_heapList)
        delete pHeap;
}

void ClassHeapList::SetHeapCallsForTesting(PFN_HEAPCREATE pfnHeapCreate, PFN_HEAPALLOC pfnHeapAlloc)
{
    m_pfnHeapCreate = pfnHeapCreate != nullptr ? pfnHeapCreate : &HeapCreate;
    m_pfnHeapAlloc = pfnHeapAlloc != nullptr ? pfnHeapAlloc : &HeapAlloc;
}

HeapDef* ClassHeapList::GetAvailableHeap(LONG nSize)
{
    bool bCreated = false;
    bool bListed = false;
    return TakeAvailableHeap(nSize, bCreated, bListed);
}

// bCreated: the heap was made by this call; bListed: the heap is in the list (a new heap
// is not when the list could not grow).
HeapDef* ClassHeapList::TakeAvailableHeap(LONG nSize, bool& bCreated, bool& bListed)
{
    bCreated = false;
    bListed = false;
    try
    {
        {
            Lock listLock(&m_HeapListSync);
            for (HeapDef* pHeap : m_heapList)
            {
                if (!pHeap->bMaxedOut)
                {
                    bListed = true;
                    return pHeap;
                }
            }
        }

        // The list lock is not held while the heap is made; the function lock held by the
        // only allocating caller keeps heap creation serial.
        std::unique_ptr<HeapDef> pNewHeap(new HeapDef{nullptr, 0, false});
        pNewHeap->Heap = m_pfnHeapCreate.load()(0, kInitialHeapSize, static_cast<DWORD>(nSize));
        if (pNewHeap->Heap == nullptr)
            return nullptr;
        bCreated = true;
        try
        {
            Lock listLock(&m_HeapListSync);
            m_heapList.push_back(pNewHeap.get());
            bListed = true;
        }
        catch (...)
        {
            ThreadCancel::PassOn();
            // The heap still serves the allocation under way, outside the list.
        }
        return pNewHeap.release();
    }
    catch (...)
    {
        ThreadCancel::PassOn();
        return nullptr;
    }
}

void ClassHeapList::MarkHeapComplete(HeapDef* heap)
{
    if (heap == nullptr)
        return;
    try
    {
        Lock listLock(&m_HeapListSync);
        heap->bMaxedOut = true;
    }
    catch (...)
    {
        ThreadCancel::PassOn();
    }
}

void ClassHeapList::IncrementObjCount(HeapDef* heap)
{
    if (heap == nullptr)
        return;
    try
    {
        Lock listLock(&m_HeapListSync);
        ++heap->ObjCount;
    }
    catch (...)
    {
        ThreadCancel::PassOn();
    }
}

void ClassHeapList::DecrementObjCount(HANDLE heap)
{
    try
    {
        Lock listLock(&m_HeapListSync);
        for (HeapDef* pHeap : m_heapList)
        {
            if (pHeap->Heap == heap)
            {
                // A release that was never counted (an object not made by this class's
                // operator new) must not drive the count negative.
                if (pHeap->ObjCount > 0)
                    --pHeap->ObjCount;
                return;
            }
        }
    }
    catch (...)
    {
        ThreadCancel::PassOn();
    }
}

int32_t ClassHeapList::GetHeapObjCount(HANDLE heap)
{
    try
    {
        Lock listLock(&m_HeapListSync);
        for (const HeapDef* pHeap : m_heapList)
        {
            if (pHeap->Heap == heap)
                return pHeap->ObjCount;
        }
    }
    catch (...)
    {
        ThreadCancel::PassOn();
    }
    return 0;
}

void ClassHeapList::CheckForEmptyHeap(HANDLE heap)
{
    try
    {
        Lock listLock(&m_HeapListSync);
        auto it = std::find_if(m_heapList.begin(), m_heapList.end(),
                               [heap](const HeapDef* pHeap) { return pHeap->Heap == heap; });
        if (it == m_heapList.end())
            return;
        HeapDef* pHeap = *it;
        if (!pHeap->bMaxedOut || pHeap->ObjCount != 0)
            return;
        HeapDestroy(pHeap->Heap);
        delete pHeap;
        m_heapList.erase(it);
    }
    catch (...)
    {
        ThreadCancel::PassOn();
    }
}

// DecrementObjCount then CheckForEmptyHeap, with one search of the list: the caller holds
// the list lock, so the first record with the handle is the same for both.
void ClassHeapList::UncountAndCheckEmpty(HANDLE heap)
{
    auto it = std::find_if(m_heapList.begin(), m_heapList.end(),
                           [heap](const HeapDef* pHeap) { return pHeap->Heap == heap; });
    if (it == m_heapList.end())
        return;
    HeapDef* pHeap = *it;
    if (pHeap->ObjCount > 0)
        --pHeap->ObjCount;
    if (!pHeap->bMaxedOut || pHeap->ObjCount != 0)
        return;
    HeapDestroy(pHeap->Heap);
    delete pHeap;
    m_heapList.erase(it);
}

void ClassHeapList::CompactHeapList()
{
    try
    {
        Lock listLock(&m_HeapListSync);
        for (const HeapDef* pHeap : m_heapList)
            HeapCompact(pHeap->Heap, 0);
    }
    catch (...)
    {
        ThreadCancel::PassOn();
    }
}

void ClassHeapList::GetHeapList(std::vector<int>& vHeapList)
{
    try
    {
        Lock listLock(&m_HeapListSync);
        for (const HeapDef* pHeap : m_heapList)
            vHeapList.push_back(pHeap->ObjCount);
    }
    catch (...)
    {
        ThreadCancel::PassOn();
    }
}

// Marks a heap complete after a failed allocation. A complete heap that counts no object is
// destroyed at once: releases are counted against the first record with the handle, and
// every heap has the same handle, so an empty complete heap at the front would take the
// next release of a heap behind it and count below zero, while that heap never emptied.
void ClassHeapList::RetireHeap(HeapDef* pHeap, bool bListed)
{
    Lock listLock(&m_HeapListSync);
    auto it = std::find(m_heapList.begin(), m_heapList.end(), pHeap);
    if (bListed && it == m_heapList.end())
        return; // already removed by another caller
    MarkHeapComplete(pHeap);
    if (pHeap->ObjCount != 0)
        return;
    if (bListed)
        m_heapList.erase(it);
    HeapDestroy(pHeap->Heap);
    delete pHeap;
}

// Marks, under the list lock, that the function-locked part of an allocation runs: until it
// ends, every allocation waits for the function lock, so heaps are retired and made in the
// order of one caller's steps, as when every allocation held the function lock throughout.
ClassHeapList::HeapWork::HeapWork(ClassHeapList& heaps) : m_heaps(heaps)
{
    Lock listLock(&m_heaps.m_HeapListSync);
    m_heaps.m_bHeapWork = true;
}

ClassHeapList::HeapWork::~HeapWork()
{
    Lock listLock(&m_heaps.m_HeapListSync);
    m_heaps.m_bHeapWork = false;
}

// Under the list lock: the first listed heap with room serves the block and counts it. A
// listed heap whose allocation fails is retired in the same hold; bTried says whether there
// was a heap with room to try.
void* ClassHeapList::AllocateFromFirstWithRoom(std::size_t nSize, HANDLE& nReturnHandle, bool& bTried)
{
    auto it = std::find_if(m_heapList.begin(), m_heapList.end(),
                           [](const HeapDef* pListed) { return !pListed->bMaxedOut; });
    bTried = it != m_heapList.end();
    if (!bTried)
        return nullptr;
    HeapDef* pHeap = *it;
    void* pBlock = m_pfnHeapAlloc.load()(pHeap->Heap, 0, static_cast<DWORD>(nSize));
    if (pBlock == nullptr)
    {
        RetireHeap(pHeap, true);
        return nullptr;
    }
    ++pHeap->ObjCount;
    nReturnHandle = pHeap->Heap;
    return pBlock;
}

void* ClassHeapList::Allocate(std::size_t nSize, HANDLE& nReturnHandle) noexcept
{
    // HeapAlloc takes a 32-bit size; a larger request is refused, never cut short.
    if (nSize > std::numeric_limits<DWORD>::max())
        return nullptr;
    try
    {
        // The usual case, in one hold of the list lock and without the function lock; not
        // while the function-locked part of another allocation runs.
        {
            Lock listLock(&m_HeapListSync);
            bool bTried = false;
            if (!m_bHeapWork)
            {
                if (void* pBlock = AllocateFromFirstWithRoom(nSize, nReturnHandle, bTried))
                    return pBlock;
            }
        }
        Lock funcLock(&m_HeapFuncSync);
        const HeapWork work(*this);
        for (;;)
        {
            bool bTried = false;
            {
                Lock listLock(&m_HeapListSync);
                if (void* pBlock = AllocateFromFirstWithRoom(nSize, nReturnHandle, bTried))
                    return pBlock;
            }
            // A heap with room failed and was retired: the next one is tried.
            if (bTried)
                continue;

            // Every listed heap is complete: a new one, made without the list lock.
            bool bCreated = false;
            bool bListed = false;
            HeapDef* pHeap = TakeAvailableHeap(m_nClassLimit, bCreated, bListed);
            if (pHeap == nullptr)
                return nullptr;

            void* pBlock = m_pfnHeapAlloc.load()(pHeap->Heap, 0, static_cast<DWORD>(nSize));
            if (pBlock != nullptr)
            {
                IncrementObjCount(pHeap);
                nReturnHandle = pHeap->Heap;
                return pBlock;
            }

            RetireHeap(pHeap, bListed);
            // Every heap is the same allocator: when a heap made just now fails as well,
            // further heaps would too.
            if (bCreated)
                return nullptr;
        }
    }
    catch (...)
    {
        return nullptr;
    }
}

void ClassHeapList::Release(void* pObj, HANDLE heap) noexcept
{
    if (pObj == nullptr)
        return;
    try
    {
        if (heap != nullptr)
        {
            // The block goes back to the allocator outside the lock; the count and the
            // removal of a complete heap that empties take one hold of the list lock, under
            // which every record and the list itself change, also in operator new.
            HeapFree(heap, 0, pObj);
            Lock listLock(&m_HeapListSync);
            UncountAndCheckEmpty(heap);
        }
        else
        {
            try
            {
                HeapFree(GetProcessHeap(), 0, pObj);
            }
            catch (...)
            {
            }
        }
    }
    catch (...)
    {
    }
}
