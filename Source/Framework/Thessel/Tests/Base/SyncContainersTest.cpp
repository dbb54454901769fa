// Behaviour of the lock-guarded containers: monitor, map, queue and stack.
#include <atomic>
#include <chrono>
#include <exception>
#include <functional>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include <pthread.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include "SyncContainers.h"
#include "SyncTools.h"
#include "ZelkString.h"

using namespace ZelkQuor;

namespace
{

// An element that records its destruction in a shared log.
struct Tracked
{
    // The log is borrowed, not owned, so it must outlive each element that writes to it. That is
    // why the tests declare the log before the container or the element.
    Tracked(std::vector<std::string>* pLog, const char* szName) : m_pLog(pLog), m_strName(szName) {}
    // Virtual, so that a container deleting through a Tracked pointer also runs a derived
    // destructor. The noexcept(false) is needed here because an override may not have a looser
    // exception specification than the destructor it overrides.
    virtual ~Tracked() noexcept(false) { m_pLog->push_back(m_strName); }

    std::vector<std::string>* m_pLog;
    std::string m_strName;
};

// An element whose destructor throws once it has logged itself.
struct Throwing : Tracked
{
    // The name is logged by the base destructor, which still runs while the exception thrown below
    // leaves the derived one. The entry therefore reaches the log even though the deletion throws.
    Throwing(std::vector<std::string>* pLog, const char* szName) : Tracked(pLog, szName) {}
    ~Throwing() noexcept(false) override
    {
        // A destructor that throws during the unwinding of another exception ends the process, so
        // this one throws only when no exception is in flight.
        if (!std::uncaught_exceptions())
            throw 7;
    }
};

} // namespace

// ---- Monitor ----

TEST(SyncMonitorTest, GivesAccessToTheGuardedObjectWithoutOwningIt)
{
    std::vector<int> values;
    {
        // The monitor refers to the vector declared outside this block, so what is pushed through
        // it must still be there after the monitor is gone.
        SyncMonitor<std::vector<int>, SyncMutex> monitor(values);
        AutoLock<SyncMutex> guard(&monitor);
        monitor->push_back(1);
        std::vector<int>& ref = monitor;
        ref.push_back(2);
        const SyncMonitor<std::vector<int>, SyncMutex>& constMonitor = monitor;
        const std::vector<int>& constRef = constMonitor;
        EXPECT_EQ(2u, constRef.size());
        // The guard already holds the lock, so these two calls work only because the lock is
        // recursive. The two unlocks undo them, 3 holds down to 1, and the guard gives back the
        // last one at the end of the block.
        monitor.readLock();
        monitor.writeLock();
        monitor.unlock();
        monitor.unlock();
    }
    EXPECT_EQ((std::vector<int>{1, 2}), values);
}

// ---- Map ----

TEST(SyncMapTest, SetValueReportsAndHandsBackTheOldValue)
{
    SyncMap<zelkString, zelkString> map;
    // The result says whether a value was replaced, not whether the store worked: it is false for
    // a new key. The pointer for the old value may be null.
    EXPECT_FALSE(map.setValue("key", "one", nullptr));
    zelkString strPrevious = "untouched";
    EXPECT_TRUE(map.setValue("key", "two", &strPrevious));
    EXPECT_EQ("one", strPrevious);
    EXPECT_TRUE(map.setValue("key", "three"));
    zelkString strValue;
    ASSERT_TRUE(map.getValue("key", strValue, true));
    EXPECT_EQ("three", strValue);
}

// A keyed list keeps its first entry of a key and refuses the next, naming the one it
// holds; a store replaces it.
TEST(SyncMapTest, AddValueKeepsWhatIsHeldWhereSetValueReplacesIt)
{
    SyncMap<zelkString, zelkString> map;
    EXPECT_TRUE(map.addValue("key", "one"));
    zelkString strHeld = "untouched";
    // A refused addition reports the value already held through the last argument, so the caller
    // learns both that it lost and what it lost to.
    EXPECT_FALSE(map.addValue("key", "two", &strHeld));
    EXPECT_EQ("one", strHeld);
    EXPECT_TRUE(map.setValue("key", "three"));
    EXPECT_FALSE(map.addValue("key", "four", &strHeld));
    EXPECT_EQ("three", strHeld);
    // The marker is set again so that the next check can tell an argument left alone from one that
    // was overwritten.
    strHeld = "untouched";
    EXPECT_TRUE(map.addValue("other", "five", &strHeld));
    EXPECT_EQ("untouched", strHeld);
    std::vector<zelkString> names;
    map.getListOfNames(names);
    EXPECT_EQ((std::vector<zelkString>{"key", "other"}), names);
}

// Emptiness must follow the number of keys, not of stores: three stores on two keys leave 2, the
// failed removal of "c" changes nothing, and removing "a" and "b" brings it to 0. Counting the
// second store of "a" would leave the map seeming full at the end.
TEST(SyncMapTest, SeemsEmptyFollowsEveryAdditionAndRemoval)
{
    SyncMap<zelkString, int> map;
    EXPECT_TRUE(map.SeemsEmpty());
    map.setValue("a", 1);
    map.setValue("a", 2);
    map.setValue("b", 3);
    EXPECT_FALSE(map.SeemsEmpty());
    EXPECT_FALSE(map.remove("c"));
    EXPECT_TRUE(map.remove("a"));
    EXPECT_FALSE(map.SeemsEmpty());
    EXPECT_TRUE(map.remove("b"));
    EXPECT_TRUE(map.SeemsEmpty());
    map.setValue("c", 4);
    map.clearMap();
    EXPECT_TRUE(map.SeemsEmpty());
}

// The stored value is itself null, so the previous pointer starts at a real address. A null there
// afterwards would show that the call had written to it although the key held nothing before.
TEST(SyncMapTest, SetValueOnANewKeyLeavesThePreviousValueAlone)
{
    SyncMap<zelkString, int*> map;
    int nValue = 1;
    int* pPrevious = &nValue;
    EXPECT_FALSE(map.setValue("new", nullptr, &pPrevious));
    EXPECT_EQ(&nValue, pPrevious);
}

TEST(SyncMapTest, GetValueOfAnAbsentKeyLeavesTheValueUntouched)
{
    SyncMap<zelkString, bool> map;
    // It starts as true, the opposite of both a default bool and the value stored below, so a
    // write on the failed lookup and a missed write on the successful one each show up.
    bool bValue = true;
    EXPECT_FALSE(map.getValue("absent", bValue, true));
    EXPECT_TRUE(bValue);
    map.setValue("present", false, nullptr);
    EXPECT_TRUE(map.getValue("present", bValue, true));
    EXPECT_FALSE(bValue);
}

TEST(SyncMapTest, KeysAreExactAndCaseSensitive)
{
    SyncMap<zelkString, int> map;
    map.setValue("Name", 1, nullptr);
    int nValue = 0;
    EXPECT_FALSE(map.getValue("name", nValue, true));
    EXPECT_FALSE(map.getValue("Name ", nValue, true));
    EXPECT_TRUE(map.getValue("Name", nValue, true));
}

// The delete flag makes no difference to the result when there is no entry, and it is accepted for
// a value type that is not a pointer.
TEST(SyncMapTest, RemoveOfAnAbsentKeyIsFalse)
{
    SyncMap<zelkString, zelkString> map;
    EXPECT_FALSE(map.remove("absent", false));
    EXPECT_FALSE(map.remove("absent", true));
}

TEST(SyncMapTest, RemoveDeletesAPointerValueOnlyWhenAsked)
{
    std::vector<std::string> log;
    SyncMap<zelkString, Tracked*> map;
    // Removing without deletion takes out only the entry, so the element goes back to the care of
    // the test, which deletes it at the end.
    Tracked* pKept = new Tracked(&log, "kept");
    map.setValue("kept", pKept, nullptr);
    map.setValue("deleted", new Tracked(&log, "deleted"), nullptr);

    EXPECT_TRUE(map.remove("kept", false));
    EXPECT_TRUE(log.empty());
    EXPECT_TRUE(map.remove("deleted", true));
    EXPECT_EQ((std::vector<std::string>{"deleted"}), log);
    Tracked* pValue = nullptr;
    EXPECT_FALSE(map.getValue("deleted", pValue, true));
    delete pKept;
}

// The delete flag must compile and work for values that are not pointers. There is nothing to
// delete then, and the vector goes away with its entry.
TEST(SyncMapTest, RemoveWithDeleteOfAPlainValueOnlyErases)
{
    SyncMap<zelkString, std::vector<zelkString>> map;
    map.setValue("list", std::vector<zelkString>{"a", "b"}, nullptr);
    EXPECT_TRUE(map.remove("list", true));
    std::vector<zelkString> values;
    EXPECT_FALSE(map.getValue("list", values, true));
}

TEST(SyncMapTest, ListsComeInByteWiseKeyOrderAndAppend)
{
    SyncMap<zelkString, zelkString> map;
    map.setValue("a", "lower", nullptr);
    map.setValue("c", "third", nullptr);
    // Stored last but listed first: the byte of "B" (0x42) is below those of "a" (0x61) and "c"
    // (0x63). An order that ignored case would put it between them.
    map.setValue("B", "upper", nullptr);

    std::vector<zelkString> names{"existing"};
    map.getListOfNames(names);
    EXPECT_EQ((std::vector<zelkString>{"existing", "B", "a", "c"}), names);

    // Values follow the order of their keys, not their own: sorted by themselves they would read
    // "lower", "third", "upper". As with the names, what the vector already holds stays in front.
    std::vector<zelkString> values{"existing"};
    map.getListOfValues(values);
    EXPECT_EQ((std::vector<zelkString>{"existing", "upper", "lower", "third"}), values);
}

TEST(SyncMapTest, ClearMapDeletesInKeyOrderAndIgnoresThrowingDestructors)
{
    std::vector<std::string> log;
    SyncMap<zelkString, Tracked*> map;
    // The throwing element is the middle one in key order, so the log shows both that the clearing
    // gets past the exception to "c" and that nothing escapes to the caller.
    map.setValue("b", new Throwing(&log, "b"), nullptr);
    map.setValue("a", new Tracked(&log, "a"), nullptr);
    map.setValue("c", new Tracked(&log, "c"), nullptr);
    map.clearMap(true);
    EXPECT_EQ((std::vector<std::string>{"a", "b", "c"}), log);
    std::vector<zelkString> names;
    map.getListOfNames(names);
    EXPECT_TRUE(names.empty());
}

TEST(SyncMapTest, ClearMapWithoutDeleteKeepsTheValues)
{
    std::vector<std::string> log;
    // This element lives on the stack, so the map must not delete it. It is destroyed after the
    // check of the log and before the log itself.
    Tracked kept(&log, "kept");
    {
        SyncMap<zelkString, Tracked*> map;
        map.setValue("kept", &kept, nullptr);
        map.clearMap(false);
        // The map is filled again because the clear has just emptied it, and the destructor needs
        // an entry to leave undeleted.
        map.setValue("kept", &kept, nullptr);
        // The destructor empties the map without deleting.
    }
    EXPECT_TRUE(log.empty());
}

TEST(SyncMapTest, OwnerMayLockTheMapAndUseItDirectly)
{
    SyncMap<zelkString, int> map;
    map.setValue("one", 1, nullptr);
    std::atomic<bool> bOtherDone(false);
    // Declared outside the locked block because it must be joined after the guard is gone. Joining
    // inside would never end, since the thread waits for the lock that this one holds.
    std::thread other;
    {
        AutoLock<SyncMutex> guard(&map.m_guardedMap);
        int nValue = 0;
        // The last argument tells the map not to take the lock, for a caller that already holds
        // it.
        EXPECT_TRUE(map.getValue("one", nValue, false));
        EXPECT_EQ(1, nValue);
        map.m_guardedMap->insert(std::make_pair(zelkString("two"), 2));
        // Operations that lock may be called as well: the lock is recursive.
        EXPECT_TRUE(map.remove("one", false));

        other = std::thread([&] {
            map.setValue("three", 3, nullptr);
            bOtherDone = true;
        });
        // The pause gives the other thread time to reach the lock. If it is slow to start, the
        // check still passes, so a busy machine cannot make this fail.
        std::this_thread::sleep_for(std::chrono::milliseconds(100));
        EXPECT_FALSE(bOtherDone.load());
        map.m_map.erase("two");
    }
    other.join();
    EXPECT_TRUE(bOtherDone.load());
    // "one" was removed and "two" erased by the owner, so only the key stored by the other thread
    // after the release is left.
    std::vector<zelkString> names;
    map.getListOfNames(names);
    EXPECT_EQ((std::vector<zelkString>{"three"}), names);
}

TEST(SyncMapTest, ConcurrentWritersAndReadersSeeWholeEntries)
{
    SyncMap<zelkString, zelkString> map;
    std::vector<std::thread> threads;
    for (int t = 0; t < 4; ++t)
        threads.emplace_back([&, t] {
            // The index modulo 20 makes all four threads meet on the keys k0 to k19, and each
            // removes a key at every seventh step.
            for (int i = 0; i < 200; ++i)
            {
                zelkString strKey;
                strKey.Format("k%d", i % 20);
                zelkString strValue;
                strValue.Format("v%d", t);
                map.setValue(strKey, strValue, nullptr);
                zelkString strRead;
                // Another thread may have removed the key since the store above, so a miss is
                // allowed. A hit may carry any thread's value, but it must be a whole one,
                // starting with 'v'.
                if (map.getValue(strKey, strRead, true))
                {
                    EXPECT_EQ('v', strRead[0]);
                }
                if (i % 7 == 0)
                    map.remove(strKey, false);
            }
        });
    for (std::thread& t : threads)
        t.join();
    std::vector<zelkString> names;
    map.getListOfNames(names);
    EXPECT_LE(names.size(), 20u);
}

// ---- Map made at its first key ----

TEST(LazySyncMapTest, AMapThatNeverHeldAKeyAnswersEmptyAndIsNotMadeByAsking)
{
    std::vector<std::string> log;
    Tracked kept(&log, "kept");
    LazySyncMap<zelkString, Tracked*> map;
    // A real address rather than null, so that a failed lookup that cleared the output would be
    // noticed.
    Tracked* pValue = &kept;
    EXPECT_FALSE(map.getValue("key", pValue));
    EXPECT_FALSE(map.getValue("key", pValue, false));
    EXPECT_EQ(&kept, pValue);
    EXPECT_FALSE(map.remove("key", true));
    EXPECT_TRUE(map.SeemsEmpty());
    map.clearMap(true);
    std::vector<Tracked*> values{&kept};
    map.getListOfValues(values);
    EXPECT_EQ((std::vector<Tracked*>{&kept}), values);
    std::vector<zelkString> names{"before"};
    map.getListOfNames(names);
    EXPECT_EQ((std::vector<zelkString>{"before"}), names);
    // Checked after the lookups, the removal, the clear and the listings, so it shows that none of
    // them made the map. Only a store or a call of Made does so in these tests.
    EXPECT_EQ(nullptr, map.Existing());
    EXPECT_TRUE(log.empty());
}

// Values are deleted by remove and clearMap when asked, never by the destructor, whether the
// map was made by a locked store or by the unlocked filing of a read.
TEST(LazySyncMapTest, AMadeMapDeletesValuesOnlyWhereASyncMapWould)
{
    for (const bool bLock : {true, false})
    {
        SCOPED_TRACE(bLock);
        std::vector<std::string> log;
        Tracked kept(&log, "kept");
        {
            LazySyncMap<zelkString, Tracked*> map;
            // The last argument chooses between the locked and the unlocked addition, and either
            // one must make the map. Only one thread uses this map, so the unlocked one has no
            // rival here.
            EXPECT_TRUE(map.addValue("a", new Tracked(&log, "a"), nullptr, bLock));
            ASSERT_NE(nullptr, map.Existing());
            EXPECT_FALSE(map.SeemsEmpty());
            EXPECT_FALSE(map.setValue("b", new Tracked(&log, "b")));
            EXPECT_TRUE(map.remove("a", true));
            map.clearMap(true);
            EXPECT_TRUE(map.SeemsEmpty());
            EXPECT_EQ((std::vector<std::string>{"a", "b"}), log);
            // The map is left holding an element that lives on the stack, so a destructor that
            // deleted values would add "kept" to the log checked after the block.
            map.setValue("kept", &kept);
        }
        EXPECT_EQ((std::vector<std::string>{"a", "b"}), log);
    }
}

// Threads that start together on many fresh maps store the first keys of most of them at
// once: every key lands in the one map each ends with, and of a key all of them add, one
// addition holds.
TEST(LazySyncMapTest, FirstKeysStoredFromSeveralThreadsAtOnceAllLandOnce)
{
    constexpr int kThreads = 6;
    constexpr int kMaps = 2000;
    std::vector<std::unique_ptr<LazySyncMap<zelkString, int>>> maps;
    for (int i = 0; i < kMaps; ++i)
        maps.push_back(std::make_unique<LazySyncMap<zelkString, int>>());
    // One counter per map of the threads whose addition of the shared key was accepted. Atomics
    // can be neither copied nor moved, so the vector holds them by pointer.
    std::vector<std::unique_ptr<std::atomic<int>>> adders;
    for (int i = 0; i < kMaps; ++i)
        adders.push_back(std::make_unique<std::atomic<int>>(0));

    std::atomic<int> nReady(0);
    std::atomic<bool> bGo(false);
    std::vector<std::thread> threads;
    for (int t = 0; t < kThreads; ++t)
        threads.emplace_back([&, t] {
            zelkString strOwn;
            strOwn.Format("t%d", t);
            // Each thread reports itself ready and then spins until the flag is raised, so that
            // all of them reach the first maps nearly together instead of one after another as
            // they are created.
            ++nReady;
            while (!bGo.load())
                std::this_thread::yield();
            for (int i = 0; i < kMaps; ++i)
            {
                if (maps[i]->addValue("shared", t))
                    ++*adders[i];
                maps[i]->setValue(strOwn, t);
            }
        });
    while (nReady.load() < kThreads)
        std::this_thread::yield();
    bGo = true;
    for (std::thread& t : threads)
        t.join();

    // The expected names are in the byte-wise order of the listing: "shared" comes before "t0" to
    // "t5". This holds for up to ten threads, as "t10" would sort ahead of "t2".
    std::vector<zelkString> expected{"shared"};
    for (int t = 0; t < kThreads; ++t)
    {
        zelkString strOwn;
        strOwn.Format("t%d", t);
        expected.push_back(strOwn);
    }
    for (int i = 0; i < kMaps; ++i)
    {
        SCOPED_TRACE(i);
        std::vector<zelkString> names;
        maps[i]->getListOfNames(names);
        // Had two threads each made a map of their own for the same index, the keys stored in the
        // one dropped would be missing here.
        ASSERT_EQ(expected, names);
        ASSERT_EQ(1, adders[i]->load());
    }
}

TEST(LazySyncMapTest, AnOwnerMayLockTheMonitorOfAMapThatHeldNothing)
{
    LazySyncMap<zelkString, int> map;
    {
        // Made creates the map when there is none and otherwise returns the one that exists, as
        // the address comparison below confirms. This lets an owner lock it before any key is
        // stored.
        LazySyncMap<zelkString, int>::Held& held = map.Made();
        AutoLock<SyncMutex> guard(&held.m_guardedMap);
        held.m_map.emplace("direct", 1);
        // The operations lock the same recursive lock.
        EXPECT_TRUE(map.addValue("added", 2));
        EXPECT_EQ(&held, &map.Made());
        bool bTakenElsewhere = true;
        // The attempt has to come from another thread, because the recursive lock would let its
        // present owner in again. Made must not wait for this lock either, or the join would never
        // return.
        std::thread([&] {
            bTakenElsewhere = map.Made().m_guardedMap.tryLock();
            // Given back if it was taken after all, so that a failed check does not leave the lock
            // with a thread that has ended.
            if (bTakenElsewhere)
                map.Made().m_guardedMap.unlock();
        }).join();
        EXPECT_FALSE(bTakenElsewhere);
    }
    int nValue = 0;
    EXPECT_TRUE(map.getValue("direct", nValue));
    EXPECT_EQ(1, nValue);
    std::vector<zelkString> names;
    map.getListOfNames(names);
    EXPECT_EQ((std::vector<zelkString>{"added", "direct"}), names);
}

// ---- Queue ----

TEST(SyncQueueTest, ElementsComeOutFirstInFirstOut)
{
    SyncQueue<int> queue;
    int values[3] = {1, 2, 3};
    // The second argument puts the element in front of the others, and the third posts one unit to
    // the semaphore that a waiting dequeue sleeps on.
    for (int& v : values)
        queue.enqueue(new int(v), false, true);
    EXPECT_EQ(3u, queue.getSize());
    for (int v : values)
    {
        // A dequeued element belongs to the caller, who has to delete it.
        int* p = queue.dequeue(true);
        ASSERT_NE(nullptr, p);
        EXPECT_EQ(v, *p);
        delete p;
    }
    EXPECT_EQ(0u, queue.getSize());
}

TEST(SyncQueueTest, TopElementGoesAheadOfEverythingQueuedBefore)
{
    SyncQueue<int> queue;
    queue.enqueue(new int(1), false, true);
    queue.enqueue(new int(2), false, true);
    queue.enqueue(new int(9), true, true);
    queue.enqueue(new int(8), true, true);
    std::vector<int> order;
    // Without waiting, an empty queue gives null, which ends the loop. Each element put on top
    // goes ahead of earlier ones on top as well, so 9 and then 8 come out as 8, 9.
    while (int* p = queue.dequeue(false))
    {
        order.push_back(*p);
        delete p;
    }
    EXPECT_EQ((std::vector<int>{8, 9, 1, 2}), order);
}

TEST(SyncQueueTest, DequeueWithoutWaitOnAnEmptyQueueIsNullAtOnce)
{
    SyncQueue<int> queue;
    const auto start = std::chrono::steady_clock::now();
    EXPECT_EQ(nullptr, queue.dequeue(false));
    EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::milliseconds(200));
}

TEST(SyncQueueTest, ElementEnqueuedWithoutPostIsNotCounted)
{
    SyncQueue<int> queue;
    int* p = new int(5);
    queue.enqueue(p, false, false);
    // No unit was posted, so the semaphore has nothing to take, yet the element is in the queue.
    // The size and a dequeue without waiting go by the elements, not by the units.
    EXPECT_FALSE(queue.m_SyncWait.tryWait());
    EXPECT_EQ(1u, queue.getSize());
    EXPECT_EQ(p, queue.dequeue(false));
    delete p;
}

TEST(SyncQueueTest, WaitingDequeueBlocksUntilAPost)
{
    SyncQueue<int> queue;
    std::atomic<int*> pReceived(nullptr);
    std::thread consumer([&] { pReceived = queue.dequeue(true); });
    // The native semaphore tells how many threads wait in it, so the test can see that the
    // consumer is really blocked. The loop below allows about ten seconds for that before the
    // check fails.
    SyncToolsLinux::LinuxSemaphore* pWait =
        static_cast<SyncToolsLinux::LinuxSemaphore*>(queue.m_SyncWait.getNativeObjectPtr());
    for (int i = 0; i < 10000 && pWait->GetWaitCount() == 0; ++i)
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    EXPECT_EQ(1, pWait->GetWaitCount());
    std::this_thread::sleep_for(std::chrono::milliseconds(100));
    EXPECT_EQ(nullptr, pReceived.load());
    int* p = new int(42);
    queue.enqueue(p, false, true);
    consumer.join();
    EXPECT_EQ(p, pReceived.load());
    delete p;
}

// The null sits between the two elements, so the destructor has to step over it and still reach
// "back".
TEST(SyncQueueTest, DestructorDeletesWhatIsLeftFrontFirstAndSkipsNull)
{
    std::vector<std::string> log;
    {
        SyncQueue<Tracked> queue;
        queue.enqueue(new Tracked(&log, "back"), false, true);
        queue.enqueue(nullptr, false, true);
        queue.enqueue(new Tracked(&log, "front"), true, true);
    }
    EXPECT_EQ((std::vector<std::string>{"front", "back"}), log);
}

TEST(SyncQueueTest, ProducersAndAConsumerHandOverEveryElement)
{
    SyncQueue<int> queue;
    const int kPerProducer = 2000;
    std::vector<std::thread> producers;
    for (int t = 0; t < 3; ++t)
        producers.emplace_back([&, t] {
            // Every tenth element goes to the front, so the order of arrival is not fixed and the
            // check counts the elements of each producer instead.
            for (int i = 0; i < kPerProducer; ++i)
                queue.enqueue(new int(t), (i % 10) == 0, true);
        });
    long nCounts[3] = {0, 0, 0};
    // Exactly as many dequeues as there are posts, 3 * 2000 = 6000. One more would wait for a unit
    // that nobody posts.
    for (int i = 0; i < 3 * kPerProducer; ++i)
    {
        int* p = queue.dequeue(true);
        ASSERT_NE(nullptr, p);
        ++nCounts[*p];
        delete p;
    }
    for (std::thread& t : producers)
        t.join();
    for (long n : nCounts)
        EXPECT_EQ(kPerProducer, n);
    EXPECT_EQ(0u, queue.getSize());
}

// ---- Stack ----

TEST(SyncStackTest, ReplacingTheTopDeletesTheOldTop)
{
    std::vector<std::string> log;
    SyncStack<Tracked> stack;
    stack.stackElem(new Tracked(&log, "bottom"), true);
    stack.stackElem(new Tracked(&log, "top"), true);
    Tracked* pNew = new Tracked(&log, "new");
    // With false the element takes the place of the top instead of going above it. The stack
    // deletes the old top itself and its size stays 2.
    stack.stackElem(pNew, false);
    EXPECT_EQ(2u, stack.getSize());
    EXPECT_EQ(pNew, stack.GetTop());
    EXPECT_EQ((std::vector<std::string>{"top"}), log);
}

TEST(SyncStackTest, ReplacingOnAnEmptyStackSimplyPushes)
{
    std::vector<std::string> log;
    SyncStack<Tracked> stack;
    EXPECT_EQ(nullptr, stack.GetTop());
    Tracked* p = new Tracked(&log, "only");
    stack.stackElem(p, false);
    EXPECT_EQ(1u, stack.getSize());
    EXPECT_EQ(p, stack.GetTop());
    EXPECT_TRUE(log.empty());
}

TEST(SyncStackTest, PopDeletesTheTopAndReturnsTheNewTop)
{
    std::vector<std::string> log;
    SyncStack<Tracked> stack;
    Tracked* pBottom = new Tracked(&log, "bottom");
    stack.stackElem(pBottom, true);
    stack.stackElem(new Tracked(&log, "top"), true);
    // The popped element is deleted by the stack, so only the new top is returned, and the stack
    // still owns that one.
    EXPECT_EQ(pBottom, stack.PopAndGetNewTop());
    EXPECT_EQ((std::vector<std::string>{"top"}), log);
    EXPECT_EQ(nullptr, stack.PopAndGetNewTop());
    // Popping an empty stack is allowed: it returns null again and deletes nothing, as the log
    // with just two names shows.
    EXPECT_EQ(nullptr, stack.PopAndGetNewTop());
    EXPECT_EQ(0u, stack.getSize());
    EXPECT_EQ((std::vector<std::string>{"top", "bottom"}), log);
}

TEST(SyncStackTest, TheChangeCountMovesAtEveryPushAndPopOnly)
{
    std::vector<std::string> log;
    SyncStack<Tracked> stack;
    unsigned long nCount = stack.GetChangeCount();
    // Each call compares with the count seen at the previous call and then remembers the new one,
    // so a check covers only the steps since the last check.
    const auto Moved = [&] {
        const unsigned long nNow = stack.GetChangeCount();
        const bool bMoved = nNow != nCount;
        nCount = nNow;
        return bMoved;
    };
    stack.stackElem(new Tracked(&log, "bottom"), true);
    EXPECT_TRUE(Moved());
    // Replacing the top changes the count too, although the size stays the same. A reader who
    // compared sizes would miss this change.
    stack.stackElem(new Tracked(&log, "replaced"), false);
    EXPECT_TRUE(Moved());
    stack.GetTop();
    stack.getSize();
    EXPECT_FALSE(Moved());
    stack.PopAndGetNewTop();
    EXPECT_TRUE(Moved());
    // The stack held a single element, since the second one replaced the first. This pop therefore
    // finds it empty and must leave the count alone.
    stack.PopAndGetNewTop();
    EXPECT_FALSE(Moved());
}

TEST(SyncStackTest, DestructorDeletesTopFirstAndSkipsNull)
{
    std::vector<std::string> log;
    {
        SyncStack<Tracked> stack;
        stack.stackElem(new Tracked(&log, "bottom"), true);
        stack.stackElem(nullptr, true);
        stack.stackElem(new Tracked(&log, "top"), true);
    }
    EXPECT_EQ((std::vector<std::string>{"top", "bottom"}), log);
}

TEST(SyncStackTest, ConcurrentPushesAndPopsKeepCount)
{
    SyncStack<int> stack;
    std::vector<std::thread> threads;
    for (int t = 0; t < 4; ++t)
        threads.emplace_back([&] {
            for (int i = 0; i < 500; ++i)
            {
                stack.stackElem(new int(i), true);
                stack.stackElem(new int(i), true);
                // Each thread has pushed more than it has popped when it gets here, so no pop can
                // meet an empty stack. Every round leaves one element more, which makes 4 * 500 =
                // 2000 at the end.
                stack.PopAndGetNewTop();
            }
        });
    for (std::thread& t : threads)
        t.join();
    EXPECT_EQ(2000u, stack.getSize());
}

namespace
{

// An element whose deletion first waits in the read of a pipe, as a deletion that logs to a
// held file would; it opens its gate on the way in.
struct HeldElement
{
    HeldElement(int fdHeld, SyncGate* pEntered, std::atomic<int>& nDeleted)
        : m_fdHeld(fdHeld), m_pEntered(pEntered), m_nDeleted(nDeleted)
    {
    }
    ~HeldElement()
    {
        if (m_pEntered != nullptr)
        {
            // The gate opens before the read, so the test knows that the deletion has begun when
            // it sends the cancel. The read is a cancellation point, the place where a cancel
            // would strike if the container let it through.
            m_pEntered->open();
            char c = 0;
            const ssize_t nRead = ::read(m_fdHeld, &c, 1);
            static_cast<void>(nRead);
        }
        // Counted only after the read, so an element whose deletion was cut short is missing from
        // the total.
        ++m_nDeleted;
    }

    const int m_fdHeld;
    SyncGate* const m_pEntered;
    std::atomic<int>& m_nDeleted;
};

} // namespace

// A thread cancelled while a container deletes its elements (its destruction, or a map's
// clear with deletion) finishes the deletions and is cancelled after them: a cancel landing
// in a deletion would unwind out of a destructor and end the process.
TEST(SyncContainersCancelTest, AThreadCancelledWhileAContainerDeletesItsElementsFinishesThemAndEndsAfter)
{
    struct Deletion
    {
        const char* szHow;
        std::function<void(int fdHeld, SyncGate& entered, std::atomic<int>& nDeleted)> run;
    };
    const Deletion deletions[] = {
        {"a queue destroyed",
         [](int fdHeld, SyncGate& entered, std::atomic<int>& nDeleted) {
             SyncQueue<HeldElement> queue;
             // In each of the three cases the element that waits is the one deleted first: the
             // front of the queue, the top of the stack, the lowest key of the map. A second
             // deletion is thus still to come when the cancel arrives.
             queue.enqueue(new HeldElement(fdHeld, &entered, nDeleted));
             queue.enqueue(new HeldElement(fdHeld, nullptr, nDeleted));
         }},
        {"a stack destroyed",
         [](int fdHeld, SyncGate& entered, std::atomic<int>& nDeleted) {
             SyncStack<HeldElement> stack;
             stack.stackElem(new HeldElement(fdHeld, nullptr, nDeleted));
             stack.stackElem(new HeldElement(fdHeld, &entered, nDeleted));
         }},
        {"a map cleared with its values",
         [](int fdHeld, SyncGate& entered, std::atomic<int>& nDeleted) {
             SyncMap<int, HeldElement*> map;
             map.setValue(1, new HeldElement(fdHeld, &entered, nDeleted));
             map.setValue(2, new HeldElement(fdHeld, nullptr, nDeleted));
             map.clearMap(true);
         }},
    };
    for (const Deletion& deletion : deletions)
    {
        SCOPED_TRACE(deletion.szHow);
        int fds[2];
        ASSERT_EQ(0, pipe(fds));
        // Shared by the test and the cancelled thread. It lives in this loop round, which is why
        // the thread is joined before the round ends.
        struct Run
        {
            const Deletion* pDeletion;
            int fdHeld;
            SyncGate entered;
            std::atomic<int> nDeleted{0};
            std::atomic<bool> bReturned{false};
        } run{&deletion, fds[0], {}, {}, {}};
        // Closed before the thread starts, so that the wait below lasts until the destructor opens
        // it.
        run.entered.close();
        auto body = [](void* pArg) -> void* {
            Run* pRun = static_cast<Run*>(pArg);
            pRun->pDeletion->run(pRun->fdHeld, pRun->entered, pRun->nDeleted);
            // The cancel held back during the deletions takes effect here. If it had been lost,
            // the thread would go on to set the flag and return null instead of ending as
            // cancelled.
            pthread_testcancel();
            pRun->bReturned = true;
            return nullptr;
        };
        pthread_t thread;
        ASSERT_EQ(0, pthread_create(&thread, nullptr, body, &run));
        run.entered.wait();
        // The cancel is pending before the held deletion is let through.
        ASSERT_EQ(0, pthread_cancel(thread));
        // A single byte is enough, because only the element that was given the gate reads from the
        // pipe.
        ASSERT_EQ(1, ::write(fds[1], "x", 1));
        void* pResult = nullptr;
        ASSERT_EQ(0, pthread_join(thread, &pResult));
        EXPECT_EQ(PTHREAD_CANCELED, pResult);
        EXPECT_EQ(2, run.nDeleted.load());
        EXPECT_FALSE(run.bReturned);
        ::close(fds[0]);
        ::close(fds[1]);
    }
}
