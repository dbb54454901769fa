// The packet pools: each packet class takes its memory from its family's pool, gives it back
// to the heap it came from, and a construction that fails leaves the pool as it was.
#include "PacketTestFixture.h"

#include <cstdint>
#include <cstdlib>
#include <functional>
#include <set>
#include <stdexcept>
#include <thread>
#include <vector>

#include "BinaryDataEventPacket.h"
#include "CallBackEventPacket.h"
#include "EventPacket.h"
#include "SimpleEventPacket.h"
#include "TimerEventPacket.h"

namespace
{

class PacketHeapTest : public PacketTestFixture
{
};

// ---- Heap calls with a handle of their own for every heap ----
// Heaps are created and allocated from under the pool's function lock only.

std::uintptr_t g_nNextHandle = 0x5000;
std::set<HANDLE> g_fullHeaps;

HANDLE DistinctHeapCreate(DWORD, DWORD, DWORD)
{
    return reinterpret_cast<HANDLE>(g_nNextHandle++);
}

void* FillableHeapAlloc(HANDLE heap, DWORD, DWORD nSize)
{
    return g_fullHeaps.count(heap) != 0 ? nullptr : std::malloc(nSize);
}

// A simple packet whose construction fails after its memory was taken.
class RefusedPacket : public SimpleEventPacket
{
public:
    explicit RefusedPacket(HANDLE heap) : SimpleEventPacket(heap, "Refused", "Test")
    {
        throw std::runtime_error("refused");
    }
};

} // namespace

TEST_F(PacketHeapTest, EveryClassCountsInItsFamilyPoolUntilDeleted)
{
    struct Row
    {
        const char* szClass;
        std::function<EventPacket*(ThesselFactory&)> make;
        bool bSimpleFamily;
    };
    const Row rows[] = {
        {"EventPacket", [](ThesselFactory& f) { return f.GetNewEventPacket(); }, false},
        {"BinaryDataEventPacket", [](ThesselFactory& f) { return f.GetNewBinaryDataEventPacket(); }, false},
        {"SimpleEventPacket", [](ThesselFactory& f) { return f.GetNewSimpleEventPacket(); }, true},
        {"CallBackEventPacket", [](ThesselFactory& f) { return f.GetNewCallBackEventPacket(); }, true},
        {"TimerEventPacket", [](ThesselFactory& f) { return f.GetNewTimerEventPacket(); }, true},
    };
    for (const Row& row : rows)
    {
        SCOPED_TRACE(row.szClass);
        const int nEvent = PoolCount<EventPacket>();
        const int nSimple = PoolCount<SimpleEventPacket>();

        EventPacket* pPacket = row.make(Factory());
        ASSERT_NE(nullptr, pPacket);
        EXPECT_EQ(row.szClass, pPacket->GetFrameworkClassType());
        EXPECT_NE(nullptr, pPacket->GetHeap());
        EXPECT_EQ(nEvent + (row.bSimpleFamily ? 0 : 1), PoolCount<EventPacket>());
        EXPECT_EQ(nSimple + (row.bSimpleFamily ? 1 : 0), PoolCount<SimpleEventPacket>());

        delete pPacket; // through the base pointer, as every receiver deletes
        EXPECT_EQ(nEvent, PoolCount<EventPacket>());
        EXPECT_EQ(nSimple, PoolCount<SimpleEventPacket>());
    }
}

TEST_F(PacketHeapTest, FamiliesHaveTheirOwnHeapLimitsAndKeepAnOpenHeapWhenEmpty)
{
    EXPECT_EQ(6160000, EventPacket::GetClassHeapList().GetClassLimit());
    EXPECT_EQ(3670000, SimpleEventPacket::GetClassHeapList().GetClassLimit());
    EXPECT_NE(&EventPacket::GetClassHeapList(), &SimpleEventPacket::GetClassHeapList());

    Packet<SimpleEventPacket> pPacket(Factory().GetNewSimpleEventPacket());
    std::vector<int> vHeaps;
    SimpleEventPacket::GetHeapList(vHeaps);
    ASSERT_FALSE(vHeaps.empty());
    EXPECT_GE(SimpleEventPacket::GetHeapObjCount(pPacket->GetHeap()), 1);

    pPacket.reset();
    std::vector<int> vAfter;
    SimpleEventPacket::GetHeapList(vAfter);
    EXPECT_EQ(vHeaps.size(), vAfter.size());
}

TEST_F(PacketHeapTest, EachPacketGoesBackToTheHeapItCameFromAndAFullHeapGoesWithItsLast)
{
    ClassHeapList& pool = SimpleEventPacket::GetClassHeapList();
    // The heaps the pool holds now take nothing more: the test starts on a heap of its own.
    g_fullHeaps.insert(GetProcessHeap());
    pool.SetHeapCallsForTesting(&DistinctHeapCreate, &FillableHeapAlloc);

    Packet<EventPacket> pFirst(Factory().GetNewTimerEventPacket());
    ASSERT_TRUE(pFirst);
    const HANDLE hFirstHeap = pFirst->GetHeap();
    EXPECT_NE(GetProcessHeap(), hFirstHeap);

    g_fullHeaps.insert(hFirstHeap);
    Packet<EventPacket> pSecond(Factory().GetNewCallBackEventPacket());
    ASSERT_TRUE(pSecond);
    const HANDLE hSecondHeap = pSecond->GetHeap();
    EXPECT_NE(hFirstHeap, hSecondHeap);
    EXPECT_EQ(1, SimpleEventPacket::GetHeapObjCount(hFirstHeap));
    EXPECT_EQ(1, SimpleEventPacket::GetHeapObjCount(hSecondHeap));

    std::vector<int> vWithBoth;
    pool.GetHeapList(vWithBoth);
    pFirst.reset();
    std::vector<int> vAfterFirst;
    pool.GetHeapList(vAfterFirst);
    EXPECT_EQ(vWithBoth.size() - 1, vAfterFirst.size()); // the full heap is gone
    EXPECT_EQ(1, SimpleEventPacket::GetHeapObjCount(hSecondHeap));

    pSecond.reset();
    EXPECT_EQ(0, SimpleEventPacket::GetHeapObjCount(hSecondHeap));
    std::vector<int> vAfterSecond;
    pool.GetHeapList(vAfterSecond);
    EXPECT_EQ(vAfterFirst.size(), vAfterSecond.size()); // an open heap stays

    pool.SetHeapCallsForTesting(nullptr, nullptr);
    g_fullHeaps.clear();
}

TEST_F(PacketHeapTest, ConstructionThatFailsGivesTheBlockBackAndLeavesTheCountAsItWas)
{
    const int nBefore = PoolCount<SimpleEventPacket>();
    const LONG nLiveBefore = EventPacket::s_ObjectCount;
    HANDLE hHeap = nullptr;
    EXPECT_THROW((void)new (hHeap) RefusedPacket(hHeap), std::runtime_error);
    EXPECT_EQ(nBefore, PoolCount<SimpleEventPacket>());
    EXPECT_EQ(nLiveBefore, EventPacket::s_ObjectCount);
}

TEST_F(PacketHeapTest, ThreadsMakingAndDeletingPacketsLeaveThePoolsAsTheyFoundThem)
{
    const int nThreads = 4;
    const int nRounds = 500;
    std::vector<std::thread> vThreads;
    for (int t = 0; t < nThreads; ++t)
    {
        vThreads.emplace_back([] {
            ThesselFactory* pFactory = ThesselFactory::GetThesselFactory();
            for (int i = 0; i < nRounds; ++i)
            {
                Packet<EventPacket> pPlain(pFactory->GetNewEventPacket("Id", "Source"));
                Packet<EventPacket> pTimer(pFactory->GetNewTimerEventPacket("Source"));
                pPlain->AddCustomProperty("round", "r");
                Packet<EventPacket> pClone(pTimer->ClonePacket());
            }
        });
    }
    for (std::thread& thread : vThreads)
        thread.join();
    // The fixture checks the pool counts and the live-packet count on the way out.
}
