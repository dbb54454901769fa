// Lock-guarded containers: the monitor that pairs a mutex with the object it guards, the
// keyed map (also one that takes its room only at its first key), the owning event queue of
// every thread and the owning state stack.
//
// Each container holds its monitor's recursive mutex for the length of one operation, so
// one operation may call another of the same container. The monitors are public: an owner
// may lock one itself and use the guarded object directly for a longer access.
#pragma once

#include <atomic>
#include <deque>
#include <map>
#include <memory>
#include <stack>
#include <type_traits>
#include <utility>
#include <vector>

#include "CancelPause.h"
#include "SyncTools.h"

namespace ZelkQuor
{

// A lock (its base) together with a reference to the object it guards. The monitor does not
// own the object: destroying the monitor destroys only the lock. Users lock the monitor for
// each whole access to the guarded object.
template <class T, class L = SyncMutex>
class SyncMonitor : public L
{
public:
    explicit SyncMonitor(T& var) : m_var(var) {}
    virtual ~SyncMonitor() {}

    void readLock() { L::readLock(); }
    void writeLock() { L::writeLock(); }
    void unlock() { L::unlock(); }

    operator T&() { return m_var; }
    operator const T&() const { return m_var; }
    T* operator->() { return &m_var; }
    const T* operator->() const { return &m_var; }

private:
    SyncMonitor(const SyncMonitor&) = delete;
    SyncMonitor& operator=(const SyncMonitor&) = delete;

    T& m_var;
};

namespace SyncContainersDetail
{

// Deletes a stored value when it is a pointer; other values are left alone.
template <class V>
void DeleteIfPointer(V& value)
{
    if constexpr (std::is_pointer<V>::value)
        delete value;
    else
        (void)value;
}

} // namespace SyncContainersDetail

// An ordered map (keys compared with K's less-than: byte-wise for zelkString) under a lock.
// The map deletes pointer values only when remove or clearMap is asked to. A takes the
// room of its nodes.
template <class K, class V, class A = std::allocator<std::pair<const K, V>>>
class SyncMap
{
public:
    typedef std::map<K, V, std::less<K>, A> Map;

    // The monitor only keeps the map's address; the map is constructed right after it.
    SyncMap() : m_guardedMap(*std::addressof(m_map)) {}

    // Empties the map without deleting any value. A map that holds no key has nothing to
    // empty under the lock.
    virtual ~SyncMap()
    {
        if (SeemsEmpty())
            return;
        AutoLock<SyncMutex> lock(&m_guardedMap);
        m_map.clear();
    }

    // Stores value under key. When key existed, its old value goes to *previousValue (when
    // not null) and the result is true; a new key gives false. The old value is not deleted.
    bool setValue(const K& key, const V& value, V* previousValue = nullptr)
    {
        AutoLock<SyncMutex> lock(&m_guardedMap);
        const std::pair<typename Map::iterator, bool> placed = Place(key, value);
        if (placed.second)
            return false;
        if (previousValue != nullptr)
            *previousValue = placed.first->second;
        placed.first->second = value;
        return true;
    }

    // Stores value under key unless key is there: true when it was added; false when the
    // map held key, its value (kept) then going to *heldValue when not null. One lock and one
    // search, where a look with getValue and then setValue take two of each. Locks only when
    // bLock is true: callers that hold the lock, or whose map no other thread sees yet, pass
    // false.
    bool addValue(const K& key, const V& value, V* heldValue = nullptr, bool bLock = true)
    {
        AutoLock<SyncMutex> lock(bLock ? &m_guardedMap : nullptr);
        const std::pair<typename Map::iterator, bool> placed = Place(key, value);
        if (!placed.second && heldValue != nullptr)
            *heldValue = placed.first->second;
        return placed.second;
    }

    // Copies the value of key into value and returns true; false (value untouched) when key
    // is absent. Locks only when bLock is true: callers that hold the lock pass false.
    bool getValue(const K& key, V& value, bool bLock = true)
    {
        AutoLock<SyncMutex> lock(bLock ? &m_guardedMap : nullptr);
        typename Map::const_iterator it = m_map.find(key);
        if (it == m_map.end())
            return false;
        value = it->second;
        return true;
    }

    // Erases key; with bDelete a pointer value is deleted first. True when a key was erased.
    bool remove(const K& key, bool bDelete = false)
    {
        AutoLock<SyncMutex> lock(&m_guardedMap);
        if (bDelete)
        {
            V value;
            if (getValue(key, value, false))
                SyncContainersDetail::DeleteIfPointer(value);
        }
        const bool bErased = m_map.erase(key) > 0;
        m_nKeys.store(m_map.size(), std::memory_order_release);
        return bErased;
    }

    // Whether the map held no key after the last change made through this class's own
    // functions, without the lock: a reader that finds it empty may skip a lookup, as if it
    // had come just before a key added meanwhile.
    bool SeemsEmpty() const { return m_nKeys.load(std::memory_order_acquire) == 0; }

    // Empties the map; with bDelete every pointer value is deleted first, in key order, and
    // an exception thrown by a deletion is ignored. A map that seems empty is left as it is,
    // as if emptied just before a key added meanwhile.
    void clearMap(bool bDelete = false)
    {
        if (SeemsEmpty())
            return;
        AutoLock<SyncMutex> lock(&m_guardedMap);
        if (bDelete)
        {
            // A deletion that may log or wait runs whole: a cancel of the thread waits.
            CancelPause noCancel;
            for (typename Map::iterator it = m_map.begin(); it != m_map.end(); ++it)
            {
                try
                {
                    SyncContainersDetail::DeleteIfPointer(it->second);
                }
                catch (...)
                {
                }
            }
        }
        m_map.clear();
        m_nKeys.store(0, std::memory_order_release);
    }

    // Appends every value, in key order; v is not cleared first.
    void getListOfValues(std::vector<V>& v)
    {
        AutoLock<SyncMutex> lock(&m_guardedMap);
        for (typename Map::const_iterator it = m_map.begin(); it != m_map.end(); ++it)
            v.push_back(it->second);
    }

    // Appends every key, in key order; v is not cleared first.
    void getListOfNames(std::vector<K>& v)
    {
        AutoLock<SyncMutex> lock(&m_guardedMap);
        for (typename Map::const_iterator it = m_map.begin(); it != m_map.end(); ++it)
            v.push_back(it->first);
    }

    // The lock and the access path to the map, for owners that lock it themselves.
    SyncMonitor<Map, SyncMutex> m_guardedMap;
    Map m_map;

private:
    // The key's entry, made with value when the map lacks it (true then). One search, and the
    // key copied once, into its node: every entry of a list read from a document is kept
    // here. The caller holds the lock.
    std::pair<typename Map::iterator, bool> Place(const K& key, const V& value)
    {
        typename Map::iterator it = m_map.lower_bound(key);
        if (it != m_map.end() && !m_map.key_comp()(key, it->first))
            return {it, false};
        it = m_map.emplace_hint(it, key, value);
        m_nKeys.store(m_map.size(), std::memory_order_release);
        return {it, true};
    }

    // Written under the lock, read without it: the order of a release and an acquire is all
    // a hint needs (a full fence a key, on a read of thousands of entries, is not).
    std::atomic<size_t> m_nKeys{0};

    SyncMap(const SyncMap&) = delete;
    SyncMap& operator=(const SyncMap&) = delete;
};

// A SyncMap that takes the room of one pointer until its first key, for objects that hold
// many keyed lists of which most never get a key. The SyncMap is made, in room from A, by the
// first store or by Made, and stays until the destructor; before that every question answers
// as an empty map would. Each operation runs under the made map's own lock, as SyncMap's do.
// Two threads that store a first key at once make one map: the one that comes second gives
// its own back and uses the other's.
template <class K, class V, class A = std::allocator<std::pair<const K, V>>>
class LazySyncMap
{
public:
    typedef SyncMap<K, V, A> Held;
    typedef typename Held::Map Map;

    LazySyncMap() = default;

    // Ends the made map, which empties it without deleting any value.
    ~LazySyncMap()
    {
        if (Held* pHeld = m_pHeld.load(std::memory_order_acquire))
            Destroy(pHeld);
    }

    bool setValue(const K& key, const V& value, V* previousValue = nullptr)
    {
        return Made().setValue(key, value, previousValue);
    }

    // As SyncMap's; without bLock the map is also made without a compare-and-swap, as no
    // other thread sees it.
    bool addValue(const K& key, const V& value, V* heldValue = nullptr, bool bLock = true)
    {
        return Made(bLock).addValue(key, value, heldValue, bLock);
    }

    bool getValue(const K& key, V& value, bool bLock = true)
    {
        Held* pHeld = Existing();
        return pHeld != nullptr && pHeld->getValue(key, value, bLock);
    }

    bool remove(const K& key, bool bDelete = false)
    {
        Held* pHeld = Existing();
        return pHeld != nullptr && pHeld->remove(key, bDelete);
    }

    bool SeemsEmpty() const
    {
        const Held* pHeld = Existing();
        return pHeld == nullptr || pHeld->SeemsEmpty();
    }

    // Empties the map as SyncMap's does; a made map stays made, as another thread may be in
    // one of its operations.
    void clearMap(bool bDelete = false)
    {
        if (Held* pHeld = Existing())
            pHeld->clearMap(bDelete);
    }

    void getListOfValues(std::vector<V>& v)
    {
        if (Held* pHeld = Existing())
            pHeld->getListOfValues(v);
    }

    void getListOfNames(std::vector<K>& v)
    {
        if (Held* pHeld = Existing())
            pHeld->getListOfNames(v);
    }

    // The map, made now when it was not, for an owner that locks its monitor (m_guardedMap)
    // for a longer access. Any thread; bShared false only where no other thread sees this
    // object. The map stays this object's.
    Held& Made(bool bShared = true)
    {
        Held* pHeld = m_pHeld.load(std::memory_order_acquire);
        return pHeld != nullptr ? *pHeld : Make(bShared);
    }

    // The map when it was made, else null: an owner that finds none has nothing to look at or
    // empty, as if it had come just before a first key stored meanwhile.
    Held* Existing() const { return m_pHeld.load(std::memory_order_acquire); }

private:
    typedef typename std::allocator_traits<A>::template rebind_alloc<Held> HeldAllocator;
    typedef std::allocator_traits<HeldAllocator> HeldTraits;

    Held& Make(bool bShared)
    {
        HeldAllocator allocator;
        Held* pNew = HeldTraits::allocate(allocator, 1);
        try
        {
            HeldTraits::construct(allocator, pNew);
        }
        catch (...)
        {
            HeldTraits::deallocate(allocator, pNew, 1);
            throw;
        }
        if (!bShared)
        {
            m_pHeld.store(pNew, std::memory_order_release);
            return *pNew;
        }
        Held* pOther = nullptr;
        if (m_pHeld.compare_exchange_strong(pOther, pNew, std::memory_order_acq_rel, std::memory_order_acquire))
            return *pNew;
        Destroy(pNew);
        return *pOther;
    }

    static void Destroy(Held* pHeld)
    {
        HeldAllocator allocator;
        HeldTraits::destroy(allocator, pHeld);
        HeldTraits::deallocate(allocator, pHeld, 1);
    }

    std::atomic<Held*> m_pHeld{nullptr};

    LazySyncMap(const LazySyncMap&) = delete;
    LazySyncMap& operator=(const LazySyncMap&) = delete;
};

// A first-in first-out queue of element pointers with a counting semaphore for consumers.
// The queue owns the elements it holds: enqueue hands an element over, dequeue hands it back
// to the caller, who then owns it. Any thread may enqueue or dequeue.
template <class T>
class SyncQueue
{
public:
    SyncQueue() : m_SyncWait(0), m_guardedQueue(*std::addressof(m_queue)) {}

    // Deletes every element still queued, front first; null elements are skipped. A deletion
    // that throws leaves the remaining elements undeleted.
    virtual ~SyncQueue()
    {
        // A cancel of the thread waits until the destructor is done: none unwinds out of it.
        CancelPause noCancel;
        AutoLock<SyncMutex> lock(&m_guardedQueue);
        try
        {
            while (!m_queue.empty())
            {
                T* pElement = m_queue.front();
                m_queue.pop_front();
                delete pElement;
            }
        }
        catch (...)
        {
        }
    }

    // Puts element at the front (bTop) or the back; then, outside the lock, posts one unit
    // for a waiting consumer when bPost. An element enqueued without a post is not counted.
    void enqueue(T* element, bool bTop = false, bool bPost = true)
    {
        {
            AutoLock<SyncMutex> lock(&m_guardedQueue);
            if (bTop)
                m_queue.push_front(element);
            else
                m_queue.push_back(element);
        }
        if (bPost)
            m_SyncWait.post(1);
    }

    // With bWait, first waits (outside the lock) for one posted unit. Then removes and returns
    // the front element, or null when the queue is empty.
    T* dequeue(bool bWait = true)
    {
        if (bWait)
            m_SyncWait.wait();
        AutoLock<SyncMutex> lock(&m_guardedQueue);
        if (m_queue.empty())
            return nullptr;
        T* pElement = m_queue.front();
        m_queue.pop_front();
        return pElement;
    }

    size_t getSize()
    {
        AutoLock<SyncMutex> lock(&m_guardedQueue);
        return m_queue.size();
    }

    SyncSemaphore m_SyncWait;
    SyncMonitor<std::deque<T*>, SyncMutex> m_guardedQueue;
    std::deque<T*> m_queue;

private:
    SyncQueue(const SyncQueue&) = delete;
    SyncQueue& operator=(const SyncQueue&) = delete;
};

// A stack of element pointers under a lock. The stack owns the elements it holds; GetTop and
// PopAndGetNewTop hand out pointers that stay owned by the stack.
template <class T>
class SyncStack
{
public:
    SyncStack() : m_guardedStack(*std::addressof(m_stack)) {}

    // Deletes every element still held, top first; null elements are skipped. A deletion
    // that throws ends the clean-up.
    virtual ~SyncStack()
    {
        // A cancel of the thread waits until the destructor is done: none unwinds out of it.
        CancelPause noCancel;
        AutoLock<SyncMutex> lock(&m_guardedStack);
        try
        {
            while (!m_stack.empty())
            {
                T* pElement = m_stack.top();
                m_stack.pop();
                delete pElement;
            }
        }
        catch (...)
        {
        }
    }

    // With bStack pushes element; without, first deletes the current top (when there is one),
    // so element replaces it. The stack owns element from here on.
    void stackElem(T* element, bool bStack = true)
    {
        AutoLock<SyncMutex> lock(&m_guardedStack);
        if (!bStack && !m_stack.empty())
        {
            T* pTop = m_stack.top();
            m_stack.pop();
            delete pTop;
        }
        m_stack.push(element);
        m_nChanges.fetch_add(1);
    }

    // The top element or null.
    T* GetTop()
    {
        AutoLock<SyncMutex> lock(&m_guardedStack);
        return m_stack.empty() ? nullptr : m_stack.top();
    }

    // Removes and deletes the top element, when there is one; then, after releasing and
    // taking the lock again, returns the new top or null. Another thread may push or pop in
    // between.
    T* PopAndGetNewTop()
    {
        {
            AutoLock<SyncMutex> lock(&m_guardedStack);
            if (!m_stack.empty())
            {
                T* pTop = m_stack.top();
                m_stack.pop();
                delete pTop;
                m_nChanges.fetch_add(1);
            }
        }
        return GetTop();
    }

    // Moves on at every push and pop made through this class, after the change: what a
    // reader took from the top while the count stayed the same is still what the top holds.
    unsigned long GetChangeCount() const { return m_nChanges.load(); }

    size_t getSize()
    {
        AutoLock<SyncMutex> lock(&m_guardedStack);
        return m_stack.size();
    }

    SyncMonitor<std::stack<T*, std::deque<T*>>, SyncMutex> m_guardedStack;
    std::stack<T*, std::deque<T*>> m_stack;

private:
    std::atomic<unsigned long> m_nChanges{0};

    SyncStack(const SyncStack&) = delete;
    SyncStack& operator=(const SyncStack&) = delete;
};

} // namespace ZelkQuor
