// The blocks a one-pass read takes its objects' room from: pieces in them while a scope
// lives, on the heap otherwise, and every block given back once its scope and its last piece
// are gone, whichever thread lets the last one go.
#include "ContainerBlocks.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <limits>
#include <memory>
#include <thread>
#include <vector>

#include "TypedDataContainer.h"

namespace
{

#if defined(__SANITIZE_ADDRESS__)
constexpr bool kBlocks = false;
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
constexpr bool kBlocks = false;
#else
constexpr bool kBlocks = true;
#endif
#else
constexpr bool kBlocks = true;
#endif

bool Aligned(const void* p)
{
    return reinterpret_cast<std::uintptr_t>(p) % alignof(std::max_align_t) == 0;
}

// Pieces of every size a read makes, inside a scope and out, each filled so that one that
// overlapped another would spoil its neighbour's bytes.
TEST(ContainerBlocksTest, PiecesLieInTheScopesBlocksAndComeBackWithTheirLast)
{
    const size_t nHeldBefore = ContainerBlocks::BlocksHeld();
    void* pOutside = ContainerBlocks::Allocate(40);
    EXPECT_FALSE(ContainerBlocks::InBlock(pOutside));
    std::vector<std::pair<unsigned char*, size_t>> vPieces;
    void* pLarge = nullptr;
    {
        const ContainerBlocks::Scope scope;
        // Enough for several blocks, the sizes of containers and of their texts.
        for (size_t i = 0; i < 4000; ++i)
        {
            const size_t nSize = 1 + (i * 37) % 700;
            unsigned char* p = static_cast<unsigned char*>(ContainerBlocks::Allocate(nSize));
            std::memset(p, static_cast<int>(i & 0xFF), nSize);
            vPieces.emplace_back(p, nSize);
        }
        pLarge = ContainerBlocks::Allocate(200 * 1024);
        EXPECT_FALSE(ContainerBlocks::InBlock(pLarge));
        if (kBlocks)
        {
            EXPECT_GT(ContainerBlocks::BlocksHeld(), nHeldBefore + 3);
        }
    }
    ContainerBlocks::Release(pLarge);
    for (size_t i = 0; i < vPieces.size(); ++i)
    {
        SCOPED_TRACE(i);
        EXPECT_TRUE(Aligned(vPieces[i].first));
        EXPECT_EQ(kBlocks, ContainerBlocks::InBlock(vPieces[i].first));
        for (size_t n = 0; n < vPieces[i].second; ++n)
            ASSERT_EQ(static_cast<unsigned char>(i & 0xFF), vPieces[i].first[n]);
    }
    // Released in another order than made, the last block only with the last piece.
    for (size_t i = 1; i < vPieces.size(); i += 2)
        ContainerBlocks::Release(vPieces[i].first);
    for (size_t i = 0; i + 2 < vPieces.size(); i += 2)
        ContainerBlocks::Release(vPieces[i].first);
    if (kBlocks)
    {
        EXPECT_EQ(nHeldBefore + 1, ContainerBlocks::BlocksHeld());
    }
    ContainerBlocks::Release(vPieces[vPieces.size() - 2].first);
    EXPECT_EQ(nHeldBefore, ContainerBlocks::BlocksHeld());
    ContainerBlocks::Release(pOutside);
    ContainerBlocks::Release(nullptr);
}

// A read within a read has blocks of its own, and the outer one goes on in its own after it;
// a scope that made nothing holds nothing; the last piece may go on another thread.
TEST(ContainerBlocksTest, ScopesNestAndTheirBlocksGoBackOnAnyThread)
{
    const size_t nHeldBefore = ContainerBlocks::BlocksHeld();
    {
        const ContainerBlocks::Scope empty;
    }
    EXPECT_EQ(nHeldBefore, ContainerBlocks::BlocksHeld());

    std::vector<void*> vOuter;
    std::vector<void*> vInner;
    {
        const ContainerBlocks::Scope outer;
        vOuter.push_back(ContainerBlocks::Allocate(100));
        {
            const ContainerBlocks::Scope inner;
            vInner.push_back(ContainerBlocks::Allocate(100));
            if (kBlocks)
            {
                EXPECT_EQ(nHeldBefore + 2, ContainerBlocks::BlocksHeld());
            }
        }
        vOuter.push_back(ContainerBlocks::Allocate(100));
        // The outer's second piece is made in the outer's block, not in a new one.
        if (kBlocks)
        {
            EXPECT_EQ(nHeldBefore + 2, ContainerBlocks::BlocksHeld());
        }
    }
    for (void* p : vInner)
        ContainerBlocks::Release(p);
    if (kBlocks)
    {
        EXPECT_EQ(nHeldBefore + 1, ContainerBlocks::BlocksHeld());
    }
    std::thread other([&vOuter] {
        for (void* p : vOuter)
            ContainerBlocks::Release(p);
    });
    other.join();
    EXPECT_EQ(nHeldBefore, ContainerBlocks::BlocksHeld());

    // Pieces of one scope let go by many threads at once: the block goes back once.
    std::vector<void*> vShared;
    {
        const ContainerBlocks::Scope scope;
        for (int i = 0; i < 4000; ++i)
            vShared.push_back(ContainerBlocks::Allocate(48));
    }
    std::vector<std::thread> vThreads;
    for (size_t t = 0; t < 4; ++t)
    {
        vThreads.emplace_back([&vShared, t] {
            for (size_t i = t; i < vShared.size(); i += 4)
                ContainerBlocks::Release(vShared[i]);
        });
    }
    for (std::thread& thread : vThreads)
        thread.join();
    EXPECT_EQ(nHeldBefore, ContainerBlocks::BlocksHeld());
}

// Pieces let go on another thread while their scope still takes room from their block: the
// block stays for the pieces after them, and goes back with the last piece once the scope
// has moved on.
TEST(ContainerBlocksTest, PiecesLetGoDuringTheReadLeaveTheBlockToItsScope)
{
    const size_t nHeldBefore = ContainerBlocks::BlocksHeld();
    std::vector<unsigned char*> vKept;
    {
        const ContainerBlocks::Scope scope;
        for (int nRound = 0; nRound < 200; ++nRound)
        {
            std::vector<void*> vLetGo;
            for (int i = 0; i < 20; ++i)
                vLetGo.push_back(ContainerBlocks::Allocate(64));
            std::thread other([&vLetGo] {
                for (void* p : vLetGo)
                    ContainerBlocks::Release(p);
            });
            other.join();
            unsigned char* p = static_cast<unsigned char*>(ContainerBlocks::Allocate(64));
            std::memset(p, nRound & 0xFF, 64);
            vKept.push_back(p);
        }
    }
    for (size_t i = 0; i < vKept.size(); ++i)
        for (size_t n = 0; n < 64; ++n)
            ASSERT_EQ(static_cast<unsigned char>(i & 0xFF), vKept[i][n]) << i;
    if (kBlocks)
    {
        EXPECT_GT(ContainerBlocks::BlocksHeld(), nHeldBefore);
    }
    for (unsigned char* p : vKept)
        ContainerBlocks::Release(p);
    EXPECT_EQ(nHeldBefore, ContainerBlocks::BlocksHeld());
}

// A table read again takes the largest blocks the last read gave back, not fresh heap room:
// a read on a thread of its own (whose heap is not the first read's) finds its pieces where
// the first read's were.
TEST(ContainerBlocksTest, AReadTakesTheBlocksAnEarlierReadGaveBack)
{
    if (!kBlocks)
        GTEST_SKIP() << "every piece is a heap block of its own under AddressSanitizer";
    const auto read = [] {
        std::vector<void*> vPieces;
        const ContainerBlocks::Scope scope;
        for (int i = 0; i < 8000; ++i)
            vPieces.push_back(ContainerBlocks::Allocate(112));
        return vPieces;
    };
    std::vector<void*> vFirst = read();
    for (void* p : vFirst)
        ContainerBlocks::Release(p);
    std::vector<void*> vSecond;
    std::thread other([&] { vSecond = read(); });
    other.join();
    std::sort(vFirst.begin(), vFirst.end());
    size_t nAgain = 0;
    for (void* p : vSecond)
        nAgain += std::binary_search(vFirst.begin(), vFirst.end(), p) ? 1 : 0;
    for (void* p : vSecond)
        ContainerBlocks::Release(p);
    // The first blocks of a read are smaller and come from the heap; the rest came back.
    EXPECT_GT(nAgain, vSecond.size() / 2);
}

// Most keyed lists of a loaded table never get a key: their maps cost a pointer each, and one
// that gets its first key in a read takes its room from the read's blocks.
TEST(ContainerBlocksTest, AKeyMapOfAContainerIsAPointerUntilItsFirstKeyThenLiesInTheReadsBlocks)
{
    EXPECT_EQ(sizeof(void*), sizeof(TypedDataContainer::ContainerMap));
    EXPECT_EQ(sizeof(void*), sizeof(TypedDataContainer::SimpleMap));
    TypedDataContainer::SimpleMap map;
    {
        const ContainerBlocks::Scope scope;
        EXPECT_TRUE(map.addValue("key", nullptr, nullptr, false));
    }
    ASSERT_NE(nullptr, map.Existing());
    EXPECT_EQ(kBlocks, ContainerBlocks::InBlock(map.Existing()));
}

} // namespace

// A size no heap could give is refused, inside a read's scope and out, not wrapped round to a
// small piece once the piece's header is added to it.
TEST(ContainerBlocksTest, ASizeNoHeapCouldGiveIsRefused)
{
    const size_t nHuge = std::numeric_limits<size_t>::max() - 4;
    EXPECT_THROW(ContainerBlocks::Allocate(nHuge), std::bad_alloc);
    const ContainerBlocks::Scope scope;
    EXPECT_THROW(ContainerBlocks::Allocate(nHuge), std::bad_alloc);
    EXPECT_THROW(ContainerBlockAllocator<size_t>().allocate(std::allocator_traits<ContainerBlockAllocator<size_t>>::max_size(
                     ContainerBlockAllocator<size_t>())),
                 std::bad_alloc);
}
