// Room for the objects a one-pass read makes, in a few large blocks instead of one heap block
// each: a loaded table makes some ten thousand containers, and the allocator's search for each
// (and the page of fresh heap each new one touches) cost the read more than its members' work.
//
// While a Scope lives on a thread, Allocate takes its room from the scope's blocks; anywhere
// else it takes a heap block of its own. Every piece carries a small header naming its block,
// so that Release, on any thread and at any time, gives back what Allocate gave, and a block
// is given back when its last piece and its scope are gone: the largest are kept (up to 16 MB
// of them) for the next read, the others go back to the heap. A piece released early is not
// reused: its room comes back with the block. Under AddressSanitizer every piece is a heap
// block of its own, so that the checker still sees each one's bounds.
#pragma once

#include <atomic>
#include <cstddef>

class ContainerBlocks
{
public:
    // The blocks of one read on the calling thread, from its construction to its destruction;
    // a scope within another has blocks of its own, and the outer one's come back after it.
    class Scope
    {
    public:
        Scope();
        ~Scope();
        Scope(const Scope&) = delete;
        Scope& operator=(const Scope&) = delete;

        struct Block;

    private:
        friend class ContainerBlocks;
        Block* m_pBlock = nullptr;
        // The room of the next block: each is twice the last, up to a bound.
        std::size_t m_nNextRoom;
        Scope* m_pOuter;
    };

    // nSize bytes, aligned as operator new aligns them; throws std::bad_alloc when there is no
    // room. Given back with Release.
    static void* Allocate(std::size_t nSize);
    // Gives back p (from Allocate, or null); any thread.
    static void Release(void* p) noexcept;
    // For tests: whether p (from Allocate) lies in a block of a scope, and how many blocks
    // the process holds (those kept for the next read not counted).
    static bool InBlock(const void* p) noexcept;
    static std::size_t BlocksHeld() noexcept;

private:
    // Asked at every piece (some fifty thousand a read): the initial-exec model reads it at a
    // fixed offset from the thread pointer instead of through __tls_get_addr (2-3 ns each).
    // One pointer fits the room glibc keeps for such variables of libraries opened later.
    static thread_local Scope* t_pScope __attribute__((tls_model("initial-exec")));
};

// A standard allocator over ContainerBlocks, for what a read makes beside its containers (the
// shared predicate texts).
template <class T>
struct ContainerBlockAllocator
{
    typedef T value_type;
    ContainerBlockAllocator() = default;
    template <class U>
    ContainerBlockAllocator(const ContainerBlockAllocator<U>&) noexcept
    {
    }
    T* allocate(std::size_t n) { return static_cast<T*>(ContainerBlocks::Allocate(n * sizeof(T))); }
    void deallocate(T* p, std::size_t) noexcept { ContainerBlocks::Release(p); }
    template <class U>
    bool operator==(const ContainerBlockAllocator<U>&) const noexcept
    {
        return true;
    }
    template <class U>
    bool operator!=(const ContainerBlockAllocator<U>&) const noexcept
    {
        return false;
    }
};
