#include "ContainerBlocks.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <limits>
#include <mutex>
#include <new>
#include <vector>

#include <sched.h>

#if defined(__SANITIZE_ADDRESS__)
#define CONTAINER_BLOCKS_EACH_ON_HEAP 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define CONTAINER_BLOCKS_EACH_ON_HEAP 1
#endif
#endif

namespace
{

// Every piece and the room of a block stay aligned as the heap aligns its blocks.
constexpr std::size_t kAlign = alignof(std::max_align_t);
// The first block of a scope holds a few containers, so that a small read keeps little
// room it does not use; later ones double up to a bound below the size the heap maps a
// block of its own for, which would be given back to the system at each table's end.
constexpr std::size_t kFirstRoom = 2048;
constexpr std::size_t kMostRoom = 64 * 1024;

std::size_t Rounded(std::size_t nSize)
{
    return (nSize + kAlign - 1) / kAlign * kAlign;
}

} // namespace

// A block's header, before its room. Its holds are its pieces not yet released and, while it
// is the one a scope takes room from, that scope.
struct alignas(kAlign) ContainerBlocks::Scope::Block
{
    // While its scope takes room from it, the block counts a large credit instead of each
    // piece it hands out (an atomic step a piece, on the read's own thread, cost as much as the
    // piece's room): the pieces let go meanwhile only wear the credit down, and the scope
    // gives back what it did not hand out when it moves on (Retire).
    std::atomic<std::size_t> nHolds{kCredit};
    std::size_t nRoom = 0;
    std::size_t nUsed = 0;
    std::size_t nHanded = 0;
    // The core its scope last wrote it on (-1: not known).
    int nWrittenOn = -1;
    static constexpr std::size_t kCredit = std::size_t(1) << 62;
};

namespace
{

typedef ContainerBlocks::Scope::Block Block;

// The eight bytes right before each piece: the block it lies in, null for a heap block of its
// own. A piece begins aligned and its header sits in the slack before it: in a block the
// headers fall halfway between alignments, and a piece takes its size and its header rounded
// up together, so that a piece whose size is a half alignment over a whole one wastes none
// (a read's pieces are some fifty thousand; a header of a whole alignment each was 0.8 MB).
struct PieceHeader
{
    Block* pBlock;
};

constexpr std::size_t kHeader = sizeof(PieceHeader);
std::atomic<std::size_t> g_nBlocks{0};
static_assert(kHeader * 2 == kAlign && sizeof(Block) % kAlign == 0, "pieces stay aligned");

PieceHeader* HeaderOf(void* p)
{
    return static_cast<PieceHeader*>(p) - 1;
}

#ifndef CONTAINER_BLOCKS_EACH_ON_HEAP
// Only blocks shared by pieces have room after their header.
unsigned char* RoomOf(Block* pBlock)
{
    return reinterpret_cast<unsigned char*>(pBlock) + sizeof(Block);
}
#endif

// Blocks of the largest room whose last piece is gone, for the next read: a table read
// again (or another like it) takes them back instead of heap room the allocator may have
// given back to the system meanwhile, whose pages the read would fault in again.
constexpr std::size_t kMostKept = 256;
std::mutex g_keptLock;
// Never destroyed: a tree may be let go by a thread still running at the process's exit.
std::vector<Block*>& g_kept = *new std::vector<Block*>();

void Free(Block* pBlock) noexcept
{
    g_nBlocks.fetch_sub(1, std::memory_order_relaxed);
    if (pBlock->nRoom == kMostRoom)
    {
        const std::lock_guard<std::mutex> lock(g_keptLock);
        if (g_kept.size() < kMostKept)
        {
            g_kept.push_back(pBlock);
            return;
        }
    }
    pBlock->~Block();
    std::free(pBlock);
}

Block* Kept()
{
    const std::lock_guard<std::mutex> lock(g_keptLock);
    if (g_kept.empty())
        return nullptr;
    Block* pBlock = g_kept.back();
    g_kept.pop_back();
    return pBlock;
}

void Drop(Block* pBlock) noexcept
{
    if (pBlock->nHolds.fetch_sub(1, std::memory_order_acq_rel) == 1)
        Free(pBlock);
}

// The scope's end of its use of the block: it holds what it handed out from now on.
void Retire(Block* pBlock) noexcept
{
    pBlock->nWrittenOn = sched_getcpu();
    const std::size_t nUnused = Block::kCredit - pBlock->nHanded;
    if (pBlock->nHolds.fetch_sub(nUnused, std::memory_order_acq_rel) == nUnused)
        Free(pBlock);
}

// A heap block of a whole alignment more than the piece: the header in its second half.
void* OnHeap(std::size_t nSize)
{
    unsigned char* pRaw = static_cast<unsigned char*>(std::malloc(kAlign + nSize));
    if (pRaw == nullptr)
        throw std::bad_alloc();
    void* pPiece = pRaw + kAlign;
    HeaderOf(pPiece)->pBlock = nullptr;
    return pPiece;
}

} // namespace

thread_local ContainerBlocks::Scope* ContainerBlocks::t_pScope __attribute__((tls_model("initial-exec"))) = nullptr;

ContainerBlocks::Scope::Scope() : m_nNextRoom(kFirstRoom), m_pOuter(t_pScope)
{
    t_pScope = this;
}

ContainerBlocks::Scope::~Scope()
{
    t_pScope = m_pOuter;
    if (m_pBlock != nullptr)
        Retire(m_pBlock);
}

void* ContainerBlocks::Allocate(std::size_t nSize)
{
    // A size no heap could give (a vector's largest reserve, say) is refused as the heap
    // refuses it: with the header added it would wrap round to a small piece.
    if (nSize > std::numeric_limits<std::size_t>::max() / 2)
        throw std::bad_alloc();
    // The piece with its header, from a header's place halfway between alignments to the next.
    const std::size_t nPiece = Rounded(std::max<std::size_t>(nSize, 1) + kHeader);
    Scope* const pScope = t_pScope;
#ifdef CONTAINER_BLOCKS_EACH_ON_HEAP
    (void)pScope;
    return OnHeap(nSize);
#else
    // A piece too large for a quarter of the largest block wastes less on a heap block.
    if (pScope == nullptr || nPiece > kMostRoom / 4)
        return OnHeap(nSize);
    Block* pBlock = pScope->m_pBlock;
    if (pBlock == nullptr || pBlock->nRoom - pBlock->nUsed < nPiece)
    {
        // The room's first half alignment stays unused: the first header goes after it.
        const std::size_t nRoom = std::max(pScope->m_nNextRoom, nPiece + kHeader);
        Block* pNew = nRoom == kMostRoom ? Kept() : nullptr;
        if (pNew != nullptr)
        {
            // A kept block last written on another core has its lines in that core's cache,
            // perhaps another complex's: each first write to one would fetch its old bytes
            // from there (over 100 ns each, for some thousand lines a block). Cleared in one
            // sweep here, its lines are taken without their old contents (a read on a new
            // thread lands on another core than the last one's: 1 ms of a 9 ms load).
            const int nCore = sched_getcpu();
            if (nCore < 0 || nCore != pNew->nWrittenOn)
                std::memset(RoomOf(pNew), 0, pNew->nRoom);
            pNew->nHolds.store(Block::kCredit, std::memory_order_relaxed);
            pNew->nUsed = kHeader;
            pNew->nHanded = 0;
        }
        else
        {
            void* pRaw = std::malloc(sizeof(Block) + nRoom);
            if (pRaw == nullptr)
                throw std::bad_alloc();
            pNew = new (pRaw) Block();
            pNew->nRoom = nRoom;
            pNew->nUsed = kHeader;
        }
        g_nBlocks.fetch_add(1, std::memory_order_relaxed);
        if (pBlock != nullptr)
            Retire(pBlock);
        pScope->m_pBlock = pBlock = pNew;
        pScope->m_nNextRoom = std::min(pScope->m_nNextRoom * 2, kMostRoom);
    }
    PieceHeader* pHeader = reinterpret_cast<PieceHeader*>(RoomOf(pBlock) + pBlock->nUsed);
    pBlock->nUsed += nPiece;
    ++pBlock->nHanded;
    pHeader->pBlock = pBlock;
    return pHeader + 1;
#endif
}

void ContainerBlocks::Release(void* p) noexcept
{
    if (p == nullptr)
        return;
    Block* const pBlock = HeaderOf(p)->pBlock;
    if (pBlock == nullptr)
        std::free(static_cast<unsigned char*>(p) - kAlign);
    else
        Drop(pBlock);
}

bool ContainerBlocks::InBlock(const void* p) noexcept
{
    return p != nullptr && HeaderOf(const_cast<void*>(p))->pBlock != nullptr;
}

std::size_t ContainerBlocks::BlocksHeld() noexcept
{
    return g_nBlocks.load();
}
