#include "LocalHeapDef.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <cstring>
#include <mutex>
#include <new>
#include <numeric>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

namespace
{

HANDLE const kHeap999 = reinterpret_cast<HANDLE>(static_cast<std::uintptr_t>(999));
HANDLE const kOtherHeap = reinterpret_cast<HANDLE>(static_cast<std::uintptr_t>(0x1234));
HANDLE const kUntouched = reinterpret_cast<HANDLE>(static_cast<std::uintptr_t>(0xBAD));

// ---- Scripted heap calls ----

struct HeapCreateCall
{
    DWORD flag;
    DWORD nSize;
    DWORD nMax;
};

// Heap creation only happens under a class's function lock, so the record needs no lock
// of its own.
std::vector<HeapCreateCall> g_createCalls;
bool g_bCreateFails = false;
std::atomic<int> g_nAllocCalls{0};
std::atomic<int> g_nFailNext{0};  // the next this many allocations fail
std::atomic<int> g_nFailEvery{0}; // when > 0, every n-th allocation fails

void ResetScript()
{
    g_createCalls.clear();
    g_bCreateFails = false;
    g_nAllocCalls = 0;
    g_nFailNext = 0;
    g_nFailEvery = 0;
}

HANDLE RecordingHeapCreate(DWORD flag, DWORD nSize, DWORD nMax)
{
    g_createCalls.push_back(HeapCreateCall{flag, nSize, nMax});
    return g_bCreateFails ? nullptr : HeapCreate(flag, nSize, nMax);
}

void* ScriptedHeapAlloc(HANDLE heap, DWORD flag, DWORD nSize)
{
    const int nCall = ++g_nAllocCalls;
    for (int nLeft = g_nFailNext.load(); nLeft > 0;)
    {
        if (g_nFailNext.compare_exchange_weak(nLeft, nLeft - 1))
            return nullptr;
    }
    const int nEvery = g_nFailEvery.load();
    if (nEvery > 0 && nCall % nEvery == 0)
        return nullptr;
    return HeapAlloc(heap, flag, nSize);
}

std::vector<int> CountsOf(ClassHeapList& heaps)
{
    std::vector<int> vCounts;
    heaps.GetHeapList(vCounts);
    return vCounts;
}

// ---- Heap calls ----

TEST(HeapCallsTest, EveryHeapIsTheGeneralAllocatorUnderHandle999)
{
    const HeapCreateCall calls[] = {{0, 0, 0}, {0, 4096, 44000}, {0xFFFFFFFFu, 0xFFFFFFFFu, 1}};
    for (const HeapCreateCall& call : calls)
        EXPECT_EQ(kHeap999, HeapCreate(call.flag, call.nSize, call.nMax));
    EXPECT_EQ(kHeap999, GetProcessHeap());

    // Flags are ignored, also the Win32 "zero memory" flag; the whole block is usable.
    for (DWORD flag : {0u, 0x8u})
    {
        auto* pBlock = static_cast<unsigned char*>(HeapAlloc(GetProcessHeap(), flag, 1000));
        ASSERT_NE(nullptr, pBlock);
        std::memset(pBlock, 0xA5, 1000);
        HeapCompact(GetProcessHeap(), 0);
        HeapFree(GetProcessHeap(), flag, pBlock);
    }
    HeapDestroy(GetProcessHeap());
    HeapFree(GetProcessHeap(), 0, nullptr);
}

// ---- The heap list on its own ----

class ClassHeapListTest : public ::testing::Test
{
protected:
    ClassHeapListTest() : m_heaps(44000)
    {
        ResetScript();
        m_heaps.SetHeapCallsForTesting(&RecordingHeapCreate, &ScriptedHeapAlloc);
    }

    ~ClassHeapListTest() override
    {
        for (void* pBlock : m_blocks)
            m_heaps.Release(pBlock, kHeap999);
    }

    // An allocation that must succeed; the block is released by Delete or at the end.
    void* New()
    {
        HANDLE hHeap = kUntouched;
        void* pBlock = m_heaps.Allocate(64, hHeap);
        EXPECT_NE(nullptr, pBlock);
        EXPECT_EQ(kHeap999, hHeap);
        if (pBlock != nullptr)
            m_blocks.push_back(pBlock);
        return pBlock;
    }

    void Delete(void* pBlock)
    {
        m_blocks.erase(std::find(m_blocks.begin(), m_blocks.end(), pBlock));
        m_heaps.Release(pBlock, kHeap999);
    }

    std::vector<int> Counts() { return CountsOf(m_heaps); }

    ClassHeapList m_heaps;
    std::vector<void*> m_blocks;
};

TEST_F(ClassHeapListTest, FirstAllocationMakesOneHeapWithTheClassLimitThatOutlivesItsObjects)
{
    EXPECT_TRUE(Counts().empty());

    void* a = New();
    void* b = New();
    New();
    ASSERT_EQ(1u, g_createCalls.size());
    EXPECT_EQ(0u, g_createCalls[0].flag);
    EXPECT_EQ(4096u, g_createCalls[0].nSize);
    EXPECT_EQ(44000u, g_createCalls[0].nMax);
    EXPECT_EQ(std::vector<int>{3}, Counts());
    EXPECT_EQ(3, m_heaps.GetHeapObjCount(kHeap999));

    Delete(a);
    EXPECT_EQ(std::vector<int>{2}, Counts());
    Delete(b);
    Delete(m_blocks.front());

    // The current heap is not complete, so it stays, empty.
    EXPECT_EQ(std::vector<int>{0}, Counts());
    New();
    EXPECT_EQ(1u, g_createCalls.size());
    EXPECT_EQ(std::vector<int>{1}, Counts());
}

TEST_F(ClassHeapListTest, FailedAllocationRetiresTheHeapAndReleasesEmptyTheFirstHeapFirst)
{
    void* a = New();
    void* b = New();
    g_nFailNext = 1;
    void* c = New();
    EXPECT_EQ(2u, g_createCalls.size());
    EXPECT_EQ((std::vector<int>{2, 1}), Counts());

    // The retired heap takes no new objects.
    void* d = New();
    EXPECT_EQ((std::vector<int>{2, 2}), Counts());

    // Every heap has the handle 999, so releases count against the first record; the
    // release that empties the complete heap removes it.
    Delete(c);
    EXPECT_EQ((std::vector<int>{1, 2}), Counts());
    Delete(d);
    EXPECT_EQ(std::vector<int>{2}, Counts());
    Delete(a);
    Delete(b);
    EXPECT_EQ(std::vector<int>{0}, Counts());
}

// A heap made during the call that fails too ends the call with null, and no complete heap
// is left behind empty: such a record would take later releases and count below zero.
TEST_F(ClassHeapListTest, FailureOnAFreshHeapGivesNullAndLeavesNoEmptyCompleteHeap)
{
    struct Case
    {
        const char* name;
        bool bKeepAnObject;
        std::vector<int> countsAfterFailure;
    };
    const Case cases[] = {{"empty current heap", false, {}}, {"current heap in use", true, {1}}};
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        void* pKept = New();
        if (!c.bKeepAnObject)
            Delete(pKept);

        g_nFailNext = 2;
        HANDLE hHeap = kUntouched;
        EXPECT_EQ(nullptr, m_heaps.Allocate(64, hHeap));
        EXPECT_EQ(kUntouched, hHeap);
        EXPECT_EQ(c.countsAfterFailure, Counts());

        void* pNext = New();
        Delete(pNext);
        for (int nCount : Counts())
            EXPECT_GE(nCount, 0);
        if (c.bKeepAnObject)
            Delete(pKept);
        EXPECT_EQ(std::vector<int>{0}, Counts());
        EXPECT_TRUE(m_blocks.empty());
    }
}

TEST_F(ClassHeapListTest, HandleThatNoHeapCarriesChangesNothing)
{
    // On an empty list.
    m_heaps.DecrementObjCount(kHeap999);
    m_heaps.CheckForEmptyHeap(kHeap999);
    m_heaps.CompactHeapList();
    EXPECT_EQ(0, m_heaps.GetHeapObjCount(kHeap999));
    EXPECT_TRUE(Counts().empty());

    New();
    New();
    for (HANDLE hHeap : {kOtherHeap, static_cast<HANDLE>(nullptr)})
    {
        m_heaps.DecrementObjCount(hHeap);
        m_heaps.CheckForEmptyHeap(hHeap);
        EXPECT_EQ(0, m_heaps.GetHeapObjCount(hHeap));
    }
    EXPECT_EQ(std::vector<int>{2}, Counts());
}

TEST_F(ClassHeapListTest, CountNeverGoesBelowZero)
{
    Delete(New());
    m_heaps.DecrementObjCount(kHeap999);
    EXPECT_EQ(0, m_heaps.GetHeapObjCount(kHeap999));
    EXPECT_EQ(std::vector<int>{0}, Counts());
}

TEST_F(ClassHeapListTest, GetHeapListAppendsCountsWithoutClearing)
{
    std::vector<int> vCounts{7, 8};
    m_heaps.GetHeapList(vCounts);
    EXPECT_EQ((std::vector<int>{7, 8}), vCounts);

    New();
    g_nFailNext = 1;
    New();
    New();
    m_heaps.GetHeapList(vCounts);
    EXPECT_EQ((std::vector<int>{7, 8, 1, 2}), vCounts);
}

TEST_F(ClassHeapListTest, GetAvailableHeapMakesAHeapOnlyWhenAllAreComplete)
{
    HeapDef* pFirst = m_heaps.GetAvailableHeap(100);
    ASSERT_NE(nullptr, pFirst);
    EXPECT_EQ(kHeap999, pFirst->Heap);
    EXPECT_EQ(pFirst, m_heaps.GetAvailableHeap(200));
    ASSERT_EQ(1u, g_createCalls.size());
    EXPECT_EQ(100u, g_createCalls[0].nMax);

    m_heaps.MarkHeapComplete(pFirst);
    HeapDef* pSecond = m_heaps.GetAvailableHeap(300);
    ASSERT_NE(nullptr, pSecond);
    EXPECT_NE(pFirst, pSecond);
    ASSERT_EQ(2u, g_createCalls.size());
    EXPECT_EQ(300u, g_createCalls[1].nMax);
    EXPECT_EQ((std::vector<int>{0, 0}), Counts());

    // Only a complete heap is destroyed when empty; the lookup finds the first record.
    m_heaps.CheckForEmptyHeap(kHeap999);
    EXPECT_EQ(std::vector<int>{0}, Counts());
    m_heaps.CheckForEmptyHeap(kHeap999);
    EXPECT_EQ(pSecond, m_heaps.GetAvailableHeap(400));

    m_heaps.IncrementObjCount(pSecond);
    EXPECT_EQ(1, m_heaps.GetHeapObjCount(kHeap999));
    m_heaps.DecrementObjCount(kHeap999);
}

TEST_F(ClassHeapListTest, NoHeapWhenHeapCreateGivesANullHandle)
{
    g_bCreateFails = true;
    EXPECT_EQ(nullptr, m_heaps.GetAvailableHeap(100));
    HANDLE hHeap = kUntouched;
    EXPECT_EQ(nullptr, m_heaps.Allocate(64, hHeap));
    EXPECT_EQ(kUntouched, hHeap);
    EXPECT_EQ(0, g_nAllocCalls.load());
    EXPECT_TRUE(Counts().empty());
}

TEST_F(ClassHeapListTest, SizeBeyond32BitsIsRefusedWithoutRetiringTheHeap)
{
    if (sizeof(std::size_t) <= sizeof(DWORD))
        GTEST_SKIP() << "size_t is 32 bits here";
    New();
    const std::size_t nHuge = (static_cast<std::size_t>(1) << 32) + 64;
    HANDLE hHeap = kUntouched;
    EXPECT_EQ(nullptr, m_heaps.Allocate(nHuge, hHeap));
    EXPECT_EQ(kUntouched, hHeap);
    EXPECT_EQ(1, g_nAllocCalls.load());

    New();
    EXPECT_EQ(std::vector<int>{2}, Counts());
    EXPECT_EQ(1u, g_createCalls.size());
}

TEST_F(ClassHeapListTest, ReleaseOfABlockWithNoHeapTouchesNoRecord)
{
    New();
    void* pBlock = HeapAlloc(GetProcessHeap(), 0, 64);
    ASSERT_NE(nullptr, pBlock);
    m_heaps.Release(pBlock, nullptr);
    EXPECT_EQ(std::vector<int>{1}, Counts());
}

} // namespace

// ---- A class with its own heaps ----

// Outside the unnamed namespace: the forwarding operations it declares are not all used
// here, which the compiler would report for a class with internal linkage.
namespace LocalHeapDefTestTypes
{

class HeapCounted
{
public:
    explicit HeapCounted(HANDLE hHeap, bool bThrow = false) : m_heap(hHeap)
    {
        std::memset(m_payload, 0x5A, sizeof(m_payload));
        if (bThrow)
            throw std::runtime_error("constructor failed");
    }
    virtual ~HeapCounted() { std::memset(m_payload, 0, sizeof(m_payload)); }

    HANDLE GetHeap() const { return m_heap; }

    DECLARE_CLASS_HEAPS(HeapCounted)

private:
    HANDLE m_heap;
    unsigned char m_payload[40];
};

IMPLEMENT_CLASS_HEAPS(HeapCounted, 44000)

// Allocated through its base's heaps, as the derived wrappers and packets are.
class HeapCountedDerived : public HeapCounted
{
public:
    explicit HeapCountedDerived(HANDLE hHeap) : HeapCounted(hHeap), m_text("derived") {}

private:
    std::string m_text;
};

// Not polymorphic: the compiler sees the whole life of an object made and deleted at once.
class PlainHeapCounted
{
public:
    explicit PlainHeapCounted(HANDLE hHeap) : m_heap(hHeap) {}

    HANDLE GetHeap() const { return m_heap; }

    DECLARE_CLASS_HEAPS(PlainHeapCounted)

private:
    HANDLE m_heap;
};

IMPLEMENT_CLASS_HEAPS(PlainHeapCounted, 1000)

// Keeps the list and its operations but allocates nothing, so the list stays empty.
class HeapListOnly
{
    DECLARE_CLASS_HEAP_LIST(HeapListOnly)
};

IMPLEMENT_CLASS_HEAP_LIST(HeapListOnly, 0)

} // namespace LocalHeapDefTestTypes

namespace
{

using LocalHeapDefTestTypes::HeapCounted;
using LocalHeapDefTestTypes::HeapCountedDerived;
using LocalHeapDefTestTypes::HeapListOnly;
using LocalHeapDefTestTypes::PlainHeapCounted;

int SumOfCounts()
{
    std::vector<int> vCounts;
    HeapCounted::GetHeapList(vCounts);
    return std::accumulate(vCounts.begin(), vCounts.end(), 0);
}

TEST(ClassHeapsTest, NewWritesTheHandleThatDeleteCountsBack)
{
    EXPECT_EQ(44000, HeapCounted::GetClassHeapList().GetClassLimit());
    const int nBefore = HeapCounted::GetHeapObjCount(kHeap999);

    HANDLE hHeap = nullptr;
    HeapCounted* p = new (hHeap) HeapCounted(hHeap);
    ASSERT_NE(nullptr, p);
    EXPECT_EQ(kHeap999, hHeap);
    EXPECT_EQ(kHeap999, p->GetHeap());
    HANDLE hSecond = nullptr;
    HeapCounted* q = new (hSecond) HeapCountedDerived(hSecond);
    EXPECT_EQ(kHeap999, hSecond);
    EXPECT_EQ(nBefore + 2, HeapCounted::GetHeapObjCount(kHeap999));

    delete p;
    EXPECT_EQ(nBefore + 1, HeapCounted::GetHeapObjCount(kHeap999));
    delete q;
    EXPECT_EQ(nBefore, HeapCounted::GetHeapObjCount(kHeap999));
}

// The handle stored by the constructor must reach operator delete even when nothing reads
// it while the object lives.
TEST(ClassHeapsTest, ObjectDeletedRightAfterConstructionIsCountedBack)
{
    for (int i = 0; i < 3; ++i)
    {
        HANDLE hHeap = nullptr;
        delete new (hHeap) PlainHeapCounted(hHeap);
        EXPECT_EQ(0, PlainHeapCounted::GetHeapObjCount(kHeap999));
    }

    // A block that held the handle 999 before, reused for an object that holds none.
    void* pBlock = HeapAlloc(GetProcessHeap(), 0, sizeof(PlainHeapCounted));
    ASSERT_NE(nullptr, pBlock);
    std::memcpy(pBlock, &kHeap999, sizeof(kHeap999));
    HANDLE hHeap = nullptr;
    PlainHeapCounted* pCounted = new (hHeap) PlainHeapCounted(hHeap);
    delete ::new (pBlock) PlainHeapCounted(nullptr);
    EXPECT_EQ(1, PlainHeapCounted::GetHeapObjCount(kHeap999));
    delete pCounted;
}

// The placement delete frees the block (leak checkers see it) and takes the object that
// never lived back off the count.
TEST(ClassHeapsTest, ConstructorThatThrowsFreesTheBlockAndUncountsIt)
{
    const int nBefore = HeapCounted::GetHeapObjCount(kHeap999);
    HANDLE hHeap = nullptr;
    EXPECT_THROW(new (hHeap) HeapCounted(hHeap, true), std::runtime_error);
    EXPECT_EQ(kHeap999, hHeap);
    EXPECT_EQ(nBefore, HeapCounted::GetHeapObjCount(kHeap999));
}

TEST(ClassHeapsTest, DeleteOfAnObjectHoldingNoHeapFreesItUncounted)
{
    HANDLE hHeap = nullptr;
    HeapCounted* pCounted = new (hHeap) HeapCounted(hHeap);
    const int nCount = HeapCounted::GetHeapObjCount(kHeap999);

    void* pBlock = HeapAlloc(GetProcessHeap(), 0, sizeof(HeapCounted));
    ASSERT_NE(nullptr, pBlock);
    HeapCounted* pUncounted = ::new (pBlock) HeapCounted(nullptr);
    delete pUncounted;
    EXPECT_EQ(nCount, HeapCounted::GetHeapObjCount(kHeap999));

    delete pCounted;
    HeapCounted* pNone = nullptr;
    delete pNone;
}

// Threads allocate and release at once while every seventh allocation fails, so heaps are
// retired and made all the time; the counts must still match the live objects exactly.
TEST(ClassHeapsTest, ConcurrentAllocationAndReleaseKeepCountsExact)
{
    constexpr int kThreads = 8;
    constexpr int kChurn = 3000;
    constexpr int kHeld = 100;

    ResetScript();
    g_nFailEvery = 7;
    HeapCounted::GetClassHeapList().SetHeapCallsForTesting(&RecordingHeapCreate, &ScriptedHeapAlloc);
    const int nBaseline = SumOfCounts();

    std::mutex mutex;
    std::condition_variable changed;
    int nArrived = 0;
    int nHeldTotal = 0;
    bool bRelease = false;
    std::atomic<int> nFailures{0};

    auto worker = [&](int nSeed) {
        std::vector<HeapCounted*> live;
        auto allocate = [&] {
            HANDLE hHeap = nullptr;
            HeapCounted* p = new (hHeap) HeapCounted(hHeap);
            if (p == nullptr || hHeap != kHeap999)
                ++nFailures;
            if (p != nullptr)
                live.push_back(p);
        };
        unsigned nState = static_cast<unsigned>(nSeed) * 2654435761u + 1u;
        for (int i = 0; i < kChurn; ++i)
        {
            nState = nState * 1103515245u + 12345u;
            if (live.size() < 40 && (live.empty() || (nState >> 16) % 3 != 0))
                allocate();
            else
            {
                const std::size_t nAt = (nState >> 8) % live.size();
                delete live[nAt];
                live.erase(live.begin() + static_cast<std::ptrdiff_t>(nAt));
            }
        }
        while (live.size() < kHeld)
            allocate();

        {
            std::unique_lock<std::mutex> lock(mutex);
            ++nArrived;
            nHeldTotal += static_cast<int>(live.size());
            changed.notify_all();
            changed.wait_for(lock, std::chrono::seconds(60), [&] { return bRelease; });
        }
        for (HeapCounted* p : live)
            delete p;
    };

    std::vector<std::thread> threads;
    for (int n = 0; n < kThreads; ++n)
        threads.emplace_back(worker, n);

    {
        std::unique_lock<std::mutex> lock(mutex);
        EXPECT_TRUE(changed.wait_for(lock, std::chrono::seconds(60), [&] { return nArrived == kThreads; }));
        EXPECT_EQ(kThreads * kHeld, nHeldTotal);
        EXPECT_EQ(nBaseline + nHeldTotal, SumOfCounts());
        bRelease = true;
        changed.notify_all();
    }
    for (std::thread& thread : threads)
        thread.join();

    EXPECT_EQ(0, nFailures.load());
    EXPECT_GT(g_createCalls.size(), 1u);
    std::vector<int> vCounts;
    HeapCounted::GetHeapList(vCounts);
    for (int nCount : vCounts)
        EXPECT_GE(nCount, 0);
    EXPECT_EQ(nBaseline, SumOfCounts());
    // Every complete heap was removed when it emptied; only the current heap remains
    // (unless an earlier case in this process left a count behind).
    if (nBaseline == 0)
    {
        EXPECT_EQ(1u, vCounts.size());
    }

    HeapCounted::GetClassHeapList().SetHeapCallsForTesting(nullptr, nullptr);
}

TEST(ClassHeapsTest, ClassWithoutAllocatorKeepsAnEmptyList)
{
    HeapListOnly::CompactHeapList();
    std::vector<int> vCounts{5};
    HeapListOnly::GetHeapList(vCounts);
    EXPECT_EQ(std::vector<int>{5}, vCounts);
    EXPECT_EQ(0, HeapListOnly::GetHeapObjCount(kHeap999));
}

} // namespace
