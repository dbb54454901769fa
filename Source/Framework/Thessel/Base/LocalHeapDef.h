// Win32-style heap calls over the general allocator, and the per-class heap bookkeeping
// that classes with their own allocation operator share.
//
// Every heap is malloc/free under the one handle 999: HeapCreate and GetProcessHeap both
// return it, HeapDestroy and HeapCompact do nothing. A class's own heaps are therefore only
// a count of its live objects per heap record; no memory is pooled.
//
// A class takes part by putting DECLARE_CLASS_HEAPS(ClassName) in its body and
// IMPLEMENT_CLASS_HEAPS(ClassName, limit) in its source. It (or a base) keeps the handle its
// constructor was given in a member `HANDLE m_heap`, which `GetHeap()` returns and the
// destructor leaves in place. A class that only keeps the list (no allocator) uses
// DECLARE_CLASS_HEAP_LIST / IMPLEMENT_CLASS_HEAP_LIST.
//
// Locking: each class has a list lock, held by each list operation for its own scan or
// update, by operator new while a listed heap with room serves a block, and by operator
// delete for the count update (the block itself goes back to the allocator before, outside
// the lock); and a function lock, held by operator new while it retires heaps whose
// allocation failed and makes new ones, during which every other allocation waits for it.
// The function lock is always taken before the list lock, never the other way round.
#pragma once

#include <atomic>
#include <cstddef>
#include <cstdint>
#include <utility>
#include <vector>

#include "SyncTools.h"
#include "WinTypes.h"

// ---- Heap calls ----
// Any thread may call them; they take no lock.

// The heap handle, 999, whatever the arguments. Never fails.
HANDLE HeapCreate(DWORD flag, DWORD nSize, DWORD nMax);
// Does nothing.
void HeapDestroy(HANDLE heap);
// Does nothing.
void HeapCompact(HANDLE heap, DWORD flag);
// The heap handle, 999.
HANDLE GetProcessHeap();
// A block of nSize bytes from malloc; heap and flags are ignored and the block is never
// cleared. Null when malloc fails. The caller owns the block and gives it back with HeapFree.
void* HeapAlloc(HANDLE heap, DWORD flag, DWORD nSize);
// Gives pObj (from HeapAlloc, or null) back to the general allocator; the caller's
// ownership ends here. Heap and flags are ignored.
void HeapFree(HANDLE heap, DWORD flag, void* pObj);

// One heap of a class's list. The list owns the record.
struct HeapDef
{
    HANDLE Heap;      // as HeapCreate returned it
    int32_t ObjCount; // live objects counted against this heap
    bool bMaxedOut;   // an allocation from it failed: complete, takes no new objects
};

// The heap list of one class, with its two locks and its limit for new heaps. A class keeps
// one instance for the life of the process (see the macros below); all operations may be
// called from any thread.
class ClassHeapList
{
public:
    // nClassLimit: the maximum size given to HeapCreate for each new heap (0: none).
    explicit ClassHeapList(LONG nClassLimit);
    // Frees the records; no object allocated through the list may be released afterwards.
    ~ClassHeapList();

    ClassHeapList(const ClassHeapList&) = delete;
    ClassHeapList& operator=(const ClassHeapList&) = delete;

    LONG GetClassLimit() const { return m_nClassLimit; }

    // The first heap that is not complete, else a new heap made with nSize as its maximum
    // size; null when none can be made. The record stays owned by the list and lives until
    // a release empties it after it is complete: callers hold the function lock.
    HeapDef* GetAvailableHeap(LONG nSize);
    // Marks heap (a record of this list, not owned by the caller) complete.
    void MarkHeapComplete(HeapDef* heap);
    // Counts one more object on heap (a record of this list, not owned by the caller).
    void IncrementObjCount(HeapDef* heap);
    // Counts one object less on the first record with that handle; nothing when there is
    // none. A count never goes below 0.
    void DecrementObjCount(HANDLE heap);
    // The count of the first record with that handle; 0 when there is none.
    int32_t GetHeapObjCount(HANDLE heap);
    // Destroys and removes the first record with that handle when it is complete and empty.
    void CheckForEmptyHeap(HANDLE heap);
    // HeapCompact on every heap of the list, in list order.
    void CompactHeapList();
    // Appends the object count of every heap, in list order; never clears vHeapList.
    void GetHeapList(std::vector<int>& vHeapList);

    // The class's operator new: nSize bytes from the first heap that has room, retiring
    // heaps whose allocation fails. Writes the handle of the heap used to nReturnHandle.
    // Null when no heap can be had or nSize does not fit in 32 bits; nReturnHandle is then
    // untouched. The caller owns the block and constructs the object in it.
    void* Allocate(std::size_t nSize, HANDLE& nReturnHandle) noexcept;
    // The class's operator delete, after the destructor, and its placement delete, when a
    // constructor throws (the object never lived, so it comes off the count too): pObj
    // (taken over from the caller) goes back to the general allocator; heap is the handle
    // the object held or was allocated on. A null heap touches no record.
    void Release(void* pObj, HANDLE heap) noexcept;

    // Test seams: the heap calls the list makes; null restores the real ones. Set them
    // before any other thread uses the list.
    typedef HANDLE (*PFN_HEAPCREATE)(DWORD flag, DWORD nSize, DWORD nMax);
    typedef void* (*PFN_HEAPALLOC)(HANDLE heap, DWORD flag, DWORD nSize);
    void SetHeapCallsForTesting(PFN_HEAPCREATE pfnHeapCreate, PFN_HEAPALLOC pfnHeapAlloc);

private:
    // For the scope of the function-locked part of an allocation, m_bHeapWork is set.
    class HeapWork
    {
    public:
        explicit HeapWork(ClassHeapList& heaps);
        ~HeapWork();
        HeapWork(const HeapWork&) = delete;
        HeapWork& operator=(const HeapWork&) = delete;

    private:
        ClassHeapList& m_heaps;
    };

    void* AllocateFromFirstWithRoom(std::size_t nSize, HANDLE& nReturnHandle, bool& bTried);
    HeapDef* TakeAvailableHeap(LONG nSize, bool& bCreated, bool& bListed);
    void RetireHeap(HeapDef* pHeap, bool bListed);
    void UncountAndCheckEmpty(HANDLE heap);

    std::vector<HeapDef*> m_heapList;
    ZelkQuor::SyncMutex m_HeapListSync;
    ZelkQuor::SyncMutex m_HeapFuncSync;
    // Under the list lock: the function-locked part of an allocation runs.
    bool m_bHeapWork = false;
    const LONG m_nClassLimit;
    std::atomic<PFN_HEAPCREATE> m_pfnHeapCreate;
    std::atomic<PFN_HEAPALLOC> m_pfnHeapAlloc;
};

// A member of every class with its own allocator. operator delete reads the heap handle
// from the destroyed object; a compiler that sees an object's whole life in one function may
// otherwise drop the constructor's store of the handle as dead, since nothing reads it while
// the object lives. The barrier at the end of the object's destruction keeps it in memory.
struct ClassHeapLifetimeGuard
{
    ClassHeapLifetimeGuard() = default;
    ClassHeapLifetimeGuard(const ClassHeapLifetimeGuard&) = default;
    ClassHeapLifetimeGuard& operator=(const ClassHeapLifetimeGuard&) = default;
    ~ClassHeapLifetimeGuard() { __asm__ __volatile__("" ::: "memory"); }
};

// ---- Per-class forwarding ----
// The static operations of a class with its own heaps, each forwarding to the class's one
// ClassHeapList. The DECLARE macros go in the class body and leave the access at public.

#define DECLARE_CLASS_HEAP_LIST(ClassName)                                                   \
public:                                                                                      \
    static ClassHeapList& GetClassHeapList();                                                \
    static HeapDef* GetAvailableHeap(LONG nSize);                                            \
    static void MarkHeapComplete(HeapDef* heap);                                             \
    static void IncrementObjCount(HeapDef* heap);                                            \
    static void DecrementObjCount(HANDLE heap);                                              \
    static int32_t GetHeapObjCount(HANDLE heap);                                             \
    static void CheckForEmptyHeap(HANDLE heap);                                              \
    static void CompactHeapList();                                                           \
    static void GetHeapList(std::vector<int>& vHeapList);

// Adds the allocation operators. A creator calls `new (hHeap) ClassName(hHeap, ...)`; the
// result is null when no heap can be had. The class must be the first base of every class
// deleted through it, so that the block operator delete receives starts with this class.
#define DECLARE_CLASS_HEAPS(ClassName)                                                       \
private:                                                                                     \
    ClassHeapLifetimeGuard m_classHeapGuard;                                                 \
    DECLARE_CLASS_HEAP_LIST(ClassName)                                                       \
    static void* operator new(std::size_t nSize, HANDLE& nReturnHandle) noexcept;            \
    static void operator delete(void* pObj) noexcept;                                        \
    static void operator delete(void* pObj, HANDLE& nID) noexcept;

// Makes a T on its class's heaps and hands the heap's handle to the constructor, as every
// creator does; null when no heap can be had. The caller owns the result.
template <typename T, typename... Args>
T* NewOnClassHeap(Args&&... args)
{
    HANDLE hHeap = nullptr;
    return new (hHeap) T(hHeap, std::forward<Args>(args)...);
}

// The list is made on first use and never destroyed, so objects released while the
// process exits (from other static destructors or threads still running) find it intact.
#define IMPLEMENT_CLASS_HEAP_LIST(ClassName, nClassLimit)                                    \
    ClassHeapList& ClassName::GetClassHeapList()                                             \
    {                                                                                        \
        static ClassHeapList* const s_pHeapList = new ClassHeapList(nClassLimit);            \
        return *s_pHeapList;                                                                 \
    }                                                                                        \
    HeapDef* ClassName::GetAvailableHeap(LONG nSize)                                         \
    {                                                                                        \
        return GetClassHeapList().GetAvailableHeap(nSize);                                   \
    }                                                                                        \
    void ClassName::MarkHeapComplete(HeapDef* heap)                                          \
    {                                                                                        \
        GetClassHeapList().MarkHeapComplete(heap);                                           \
    }                                                                                        \
    void ClassName::IncrementObjCount(HeapDef* heap)                                         \
    {                                                                                        \
        GetClassHeapList().IncrementObjCount(heap);                                          \
    }                                                                                        \
    void ClassName::DecrementObjCount(HANDLE heap)                                           \
    {                                                                                        \
        GetClassHeapList().DecrementObjCount(heap);                                          \
    }                                                                                        \
    int32_t ClassName::GetHeapObjCount(HANDLE heap)                                          \
    {                                                                                        \
        return GetClassHeapList().GetHeapObjCount(heap);                                     \
    }                                                                                        \
    void ClassName::CheckForEmptyHeap(HANDLE heap)                                           \
    {                                                                                        \
        GetClassHeapList().CheckForEmptyHeap(heap);                                          \
    }                                                                                        \
    void ClassName::CompactHeapList()                                                        \
    {                                                                                        \
        GetClassHeapList().CompactHeapList();                                                \
    }                                                                                        \
    void ClassName::GetHeapList(std::vector<int>& vHeapList)                                 \
    {                                                                                        \
        GetClassHeapList().GetHeapList(vHeapList);                                           \
    }

// operator delete reads the handle the destroyed object still holds, from its member
// m_heap, through a member pointer: a typed member access or a GetHeap() call on an object
// after its destructor is rejected by the sanitizers' type check. It is kept out of line so
// that the read is not folded into a caller that knows the object's life has ended.
#define IMPLEMENT_CLASS_HEAPS(ClassName, nClassLimit)                                        \
    IMPLEMENT_CLASS_HEAP_LIST(ClassName, nClassLimit)                                        \
    void* ClassName::operator new(std::size_t nSize, HANDLE& nReturnHandle) noexcept         \
    {                                                                                        \
        return GetClassHeapList().Allocate(nSize, nReturnHandle);                            \
    }                                                                                        \
    __attribute__((noinline)) void ClassName::operator delete(void* pObj) noexcept           \
    {                                                                                        \
        if (pObj == nullptr)                                                                 \
            return;                                                                          \
        HANDLE ClassName::*const pHeapMember = &ClassName::m_heap;                           \
        GetClassHeapList().Release(pObj, static_cast<ClassName*>(pObj)->*pHeapMember);       \
    }                                                                                        \
    void ClassName::operator delete(void* pObj, HANDLE& nID) noexcept                        \
    {                                                                                        \
        GetClassHeapList().Release(pObj, nID);                                               \
    }
