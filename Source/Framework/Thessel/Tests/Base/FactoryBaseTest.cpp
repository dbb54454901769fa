// Creation by name: factories come from the pool, else from the library the installed
// configuration names, else as the statically linked fallback "Static-<name>". The plug-in
// library is a real shared library, loaded by name through LD_LIBRARY_PATH.
#include <algorithm>
#include <cstdint>
#include <map>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include <dlfcn.h>

#include <gtest/gtest.h>

#include "FactoryBase.h"
#include "LibraryLoader.h"
#include "ParameterList.h"
#include "SyncTools.h"
#include "TestFactoryPlugin.h"
#include "ThesselFactory.h"

using ZelkQuor::LibraryLoaderPool;

namespace
{

// Drives factory creation through FactoryBase's static calls and checks which object comes back,
// who owns it and what stays in the pool. Pool and configuration are process-wide state, so the
// fixture releases both after each of its tests. A test that wants pooling initialises the pools
// first, then installs a configuration, then loads; leaving out a step is itself a tested case.
// The last part is independent of the pool: it binds methods of small worker classes into
// name-to-function tables and calls them by name.
const char kPluginLibrary[] = "..\\Lib\\TestFactoryPlugin.dll";

// A factory-to-library map held in memory; counts its lookups.
class TestFactoryConfig : public FactoryConfigBase
{
public:
    // The flag behind pDeleted is written by the destructor, so it must outlive the configuration.
    explicit TestFactoryConfig(bool* pDeleted = nullptr) : m_nLookups(0), m_pDeleted(pDeleted)
    {
        // Each entry after the first breaks one step: the second creator makes an object of
        // another class, the third creator is not exported by the real library, and the fourth
        // names a library that cannot be opened. A name outside the map, such as UnmappedFactory,
        // makes the lookup return false.
        Map("PluginFactory", "CreateNewTestPluginFactory", kPluginLibrary);
        Map("WrongClassFactory", "CreateNewOtherTestFactory", kPluginLibrary);
        Map("MissingCreatorFactory", "CreateNewNothing", kPluginLibrary);
        Map("MissingLibraryFactory", "CreateNewTestPluginFactory", "..\\Lib\\NoSuchPlugin.dll");
    }
    ~TestFactoryConfig() override
    {
        if (m_pDeleted != nullptr)
            *m_pDeleted = true;
    }

    bool GetFactoryConfigData(const zelkString& strName, zelkString& strClassFactoryMethod,
                              zelkString& strDLLName) override
    {
        // Counted before the search, so misses count too.
        ++m_nLookups;
        auto it = m_entries.find(strName);
        if (it == m_entries.end())
            return false;
        // Both outputs are written on a hit; on a miss the caller's strings keep what they held.
        strClassFactoryMethod = it->second.first;
        strDLLName = it->second.second;
        return true;
    }

    int m_nLookups;

private:
    void Map(const char* szName, const char* szCreator, const char* szLibrary)
    {
        m_entries[szName] = std::make_pair(zelkString(szCreator), zelkString(szLibrary));
    }

    std::map<std::string, std::pair<zelkString, zelkString>> m_entries;
    bool* m_pDeleted;
};

// Runs fn on the calling thread and returns what it printed. Captures of standard output cannot be
// nested, so fn must not start one of its own. Captured text no longer reaches the console, which
// is why several checks stream it into their failure message.
template <class Fn>
std::string CapturedOutput(Fn fn)
{
    testing::internal::CaptureStdout();
    fn();
    return testing::internal::GetCapturedStdout();
}

// True while the plug-in is mapped; does not load it. A library loaded while there is no
// pool stays loaded for the rest of the process.
bool FactoryBasePluginIsMapped()
{
    // RTLD_NOLOAD gives a handle only for a library already in the process, but that handle still
    // counts as a reference. Without the dlclose below, the probe itself would keep the plug-in
    // mapped and spoil later checks.
    void* pHandle = dlopen("libTestFactoryPlugin.so", RTLD_LAZY | RTLD_NOLOAD);
    if (pHandle == nullptr)
        return false;
    dlclose(pHandle);
    return true;
}

// Objects made by the plug-in's creators that are still alive.
int PluginLiveObjects()
{
    // The local loader keeps the library open during the call and drops its reference on return.
    // The result -1 means the library or the symbol was not found, so a broken setup cannot pass
    // for a count of 0.
    ZelkQuor::LibraryLoader loader;
    if (!loader.loadLibrary("TestFactoryPlugin.dll"))
        return -1;
    auto pCount = reinterpret_cast<TestPluginLiveObjectsFunction>(loader.getExportSymbol("TestPluginLiveObjects"));
    return pCount != nullptr ? pCount() : -1;
}

// True when a thread other than the caller can take the pool mutex.
bool PoolMutexIsFreeForOtherThreads()
{
    // A plain bool is enough, because join orders the write in the thread before the read here. A
    // second thread is needed since a recursive mutex would let its own holder lock it again and
    // hide a lock left behind.
    bool bTaken = false;
    std::thread other([&] {
        bTaken = LibraryLoaderPool::m_pMutex->tryLock();
        // Released by the thread that took it, so the probe leaves the mutex as it found it.
        if (bTaken)
            LibraryLoaderPool::m_pMutex->unlock();
    });
    other.join();
    return bTaken;
}

class FactoryBaseTest : public testing::Test
{
protected:
    // Runs also when an ASSERT has ended the test early. Some tests create no pool, install no
    // configuration or have already freed them, so both calls must accept having nothing to
    // release.
    void TearDown() override
    {
        FactoryBase::ReleaseFactoryConfigBase();
        LibraryLoaderPool::Free();
    }

    // Installs a new configuration, owned by FactoryBase; valid until it is replaced.
    TestFactoryConfig* InstallConfig()
    {
        // The returned pointer is for reading m_nLookups; a caller that deleted it would make
        // FactoryBase delete it a second time.
        TestFactoryConfig* pConfig = new TestFactoryConfig();
        FactoryBase::SetFactoryConfigBase(pConfig);
        return pConfig;
    }
};

} // namespace

TEST_F(FactoryBaseTest, WithoutPoolsLoadsOfANameShareTheFallbackMadeFirst)
{
    // Callers never delete factories: a new fallback on every load would be lost memory on
    // every call of a process that has no pool.
    TestPluginFactory* pFirst = FactoryBase::LoadFactory<TestPluginFactory>("PluginFactory");
    // With neither pools nor a configuration, the name can only end at the linked fallback, and
    // the second call must find the object made by the first.
    TestPluginFactory* pSecond = FactoryBase::LoadFactory<TestPluginFactory>("PluginFactory");
    ASSERT_NE(nullptr, pFirst);
    EXPECT_EQ(pFirst, pSecond);
    EXPECT_EQ("Static-PluginFactory", pFirst->m_FactoryName);
    EXPECT_EQ("static", pFirst->Origin());
    std::vector<std::thread> threads;
    // The vector gets its four slots before the threads start and is not resized while they run.
    // Each thread writes its own slot, so no lock is needed; i is captured by value because the
    // loop goes on changing it.
    std::vector<TestPluginFactory*> vLoaded(4, nullptr);
    for (size_t i = 0; i < vLoaded.size(); ++i)
        threads.emplace_back([&vLoaded, i] { vLoaded[i] = FactoryBase::LoadFactory<TestPluginFactory>("PluginFactory"); });
    for (std::thread& t : threads)
        t.join();
    for (TestPluginFactory* pLoaded : vLoaded)
        EXPECT_EQ(pFirst, pLoaded);
}

// The packet factory is looked up once per change of the pool or the configuration: the
// same object until then, and after a change the one the pool holds now, never a deleted one.
TEST_F(FactoryBaseTest, ThePacketFactoryIsKeptUntilThePoolOrTheConfigurationChanges)
{
    LibraryLoaderPool::Initialize();
    // No configuration is installed yet, so this call ends at the fallback and pools it under its
    // prefixed name.
    ThesselFactory* pFirst = ThesselFactory::GetThesselFactory();
    ASSERT_NE(nullptr, pFirst);
    EXPECT_EQ(pFirst, FactoryBase::GetFactoryFromManagedPool("Static-ThesselFactory"));
    // Read after the first call, which did the pooling, so that the comparison below covers a
    // repeated call alone.
    const std::uint64_t nGeneration = FactoryBase::PoolGeneration();
    EXPECT_EQ(pFirst, ThesselFactory::GetThesselFactory());
    EXPECT_EQ(nGeneration, FactoryBase::PoolGeneration());

    InstallConfig();
    // Installing a configuration changes the generation although the pooled object is the same.
    // The test map has no entry for ThesselFactory, so the renewed lookup arrives at pFirst again.
    EXPECT_NE(nGeneration, FactoryBase::PoolGeneration());
    EXPECT_EQ(pFirst, ThesselFactory::GetThesselFactory());

    // Freeing the pools deletes the factory: the next call pools and gives a new one.
    LibraryLoaderPool::Free();
    LibraryLoaderPool::Initialize();
    // From the Free above on, pFirst points to a deleted object. The new pointer is compared with
    // the pool and not with pFirst, because the allocator may hand out the same address again.
    ThesselFactory* pAfter = ThesselFactory::GetThesselFactory();
    ASSERT_NE(nullptr, pAfter);
    EXPECT_EQ(pAfter, FactoryBase::GetFactoryFromManagedPool("Static-ThesselFactory"));
    EXPECT_EQ(pAfter, ThesselFactory::GetThesselFactory());
}

TEST_F(FactoryBaseTest, LibraryFactoryReplacesAndDeletesThePooledFallback)
{
    // Must be read before this test loads anything: a test that ran without pools in the same
    // process may have left the plug-in mapped for good.
    const bool bPluginHeldElsewhere = FactoryBasePluginIsMapped();
    LibraryLoaderPool::Initialize();

    // Before a configuration is installed: the statically linked fallback, pooled.
    TestPluginFactory* pFallback = FactoryBase::LoadFactory<TestPluginFactory>("PluginFactory");
    ASSERT_NE(nullptr, pFallback);
    EXPECT_EQ("Static-PluginFactory", pFallback->m_FactoryName);
    EXPECT_EQ("static", pFallback->Origin());
    EXPECT_EQ(pFallback, FactoryBase::LoadFactory<TestPluginFactory>("PluginFactory"));
    // The factory reports its own deletion through this flag, the one way to see it without
    // touching a deleted object. The flag has to live until the replacement below has happened.
    bool bFallbackDeleted = false;
    pFallback->m_pDeleted = &bFallbackDeleted;

    // After: the library's factory, which replaces and deletes the fallback.
    TestFactoryConfig* pConfig = InstallConfig();
    // A pooled fallback does not satisfy the name once a configuration exists: the library is
    // still tried, and pFallback must not be used after this call.
    TestPluginFactory* pLoaded = FactoryBase::LoadFactory<TestPluginFactory>("PluginFactory");
    ASSERT_NE(nullptr, pLoaded);
    EXPECT_EQ("library", pLoaded->Origin());
    EXPECT_EQ("PluginFactory", pLoaded->m_FactoryName);
    EXPECT_TRUE(bFallbackDeleted);
    EXPECT_EQ(nullptr, FactoryBase::GetFactoryFromManagedPool("Static-PluginFactory"));
    EXPECT_EQ(1, PluginLiveObjects());

    // Later loads come from the pool without asking the configuration again.
    EXPECT_EQ(pLoaded, FactoryBase::LoadFactory<TestPluginFactory>("PluginFactory"));
    // The count goes from 0 at installation to 1 with the first load, and stays at 1 because the
    // second load was answered by the pool.
    EXPECT_EQ(1, pConfig->m_nLookups);

    // Freeing the pools deletes the library's factory before the library is unloaded.
    LibraryLoaderPool::Free();
    // Freeing the pools can unmap the plug-in only if the pool held the last reference to it. The
    // order matters since the destructor of a library factory is code inside that library; pLoaded
    // is invalid from here on.
    if (!bPluginHeldElsewhere)
    {
        EXPECT_FALSE(FactoryBasePluginIsMapped());
    }
}

TEST_F(FactoryBaseTest, ConcurrentLoadsAllGetTheLibraryFactoryFromThePool)
{
    LibraryLoaderPool::Initialize();
    InstallConfig();
    const int kThreads = 8;
    const int kLoadsPerThread = 50;
    // One result list for each thread, created up front, so the threads append without sharing a
    // vector. In total 8 threads make 50 loads each, 400 loads.
    std::vector<std::vector<TestPluginFactory*>> loaded(kThreads);
    std::vector<std::thread> threads;
    for (int t = 0; t < kThreads; ++t)
    {
        threads.emplace_back([&, t] {
            for (int i = 0; i < kLoadsPerThread; ++i)
                loaded[t].push_back(FactoryBase::LoadFactory<TestPluginFactory>("PluginFactory"));
        });
    }
    for (std::thread& thread : threads)
        thread.join();

    // Threads that missed the pool together may each pool a factory of their own; every
    // one returned is pooled, and later loads return the first.
    TestPluginFactory* pFirst = FactoryBase::LoadFactory<TestPluginFactory>("PluginFactory");
    ASSERT_NE(nullptr, pFirst);
    for (const auto& results : loaded)
    {
        for (TestPluginFactory* pFactory : results)
        {
            ASSERT_NE(nullptr, pFactory);
            EXPECT_EQ("library", pFactory->Origin());
            // The pool's list is read without taking its mutex, which is fine because the threads
            // have been joined. Finding the pointer there shows that no thread was handed a
            // factory that had been deleted or left out of the pool.
            EXPECT_NE(LibraryLoaderPool::m_pFactories->end(),
                      std::find(LibraryLoaderPool::m_pFactories->begin(), LibraryLoaderPool::m_pFactories->end(),
                                pFactory));
        }
        // Just the last of a thread's 50 results is compared. Its first load may have returned a
        // factory of its own, while by the last load the pool already has an entry for the name.
        EXPECT_EQ(pFirst, results.back());
    }
    // Eight threads asking at once must still share one library entry, even if several factories
    // were made from it.
    EXPECT_EQ(1u, LibraryLoaderPool::m_pPool->size());
}

TEST_F(FactoryBaseTest, LibraryFactoryOfTheWrongClassIsRefusedAndDeleted)
{
    LibraryLoaderPool::Initialize();
    InstallConfig();

    // The second round shows that the refusal left nothing behind that would change the answer,
    // such as a pooled object or a mutex still held.
    for (int nCall = 0; nCall < 2; ++nCall)
    {
        // A non-null start value that is never dereferenced: null afterwards proves that the call
        // assigned its result.
        TestPluginFactory* pFactory = reinterpret_cast<TestPluginFactory*>(1);
        const std::string strOutput =
            CapturedOutput([&] { pFactory = FactoryBase::LoadFactory<TestPluginFactory>("WrongClassFactory"); });
        EXPECT_EQ(nullptr, pFactory);
        EXPECT_NE(std::string::npos,
                  strOutput.find("Factory constructed from dll cannot be cast to the requested Object type:  "
                                 "WrongClassFactory !!!!!\n"))
            << strOutput;
        // The creator did run and made an object of the other class, so a count of 0 means that
        // object was deleted again.
        EXPECT_EQ(0, PluginLiveObjects());
        EXPECT_EQ(nullptr, FactoryBase::GetFactoryFromManagedPool("WrongClassFactory"));
        // A wrong class ends in null and does not fall back, unlike a missing library or creator,
        // where the static factory takes over.
        EXPECT_EQ(nullptr, FactoryBase::GetFactoryFromManagedPool("Static-WrongClassFactory"));
        EXPECT_TRUE(PoolMutexIsFreeForOtherThreads());
    }
}

TEST_F(FactoryBaseTest, PooledFactoryOfAnotherClassIsRefusedOnEveryCall)
{
    LibraryLoaderPool::Initialize();
    InstallConfig();
    // Puts a TestPluginFactory in the pool under the name that the loop then asks for as another
    // class.
    ASSERT_NE(nullptr, FactoryBase::LoadFactory<TestPluginFactory>("PluginFactory"));

    for (int nCall = 0; nCall < 2; ++nCall)
    {
        OtherTestFactory* pFactory = reinterpret_cast<OtherTestFactory*>(1);
        const std::string strOutput =
            CapturedOutput([&] { pFactory = FactoryBase::LoadFactory<OtherTestFactory>("PluginFactory"); });
        EXPECT_EQ(nullptr, pFactory);
        // The whole output is compared, so the call must print this line and nothing else; a
        // message from a new library load would fail the check.
        EXPECT_EQ("Factory extracted from managed pool cannot be cast to the requested Object type:  "
                  "PluginFactory !!!!!\n",
                  strOutput);
    }
    // The refused requests must not have removed or deleted the pooled factory, which still serves
    // its own class.
    EXPECT_NE(nullptr, FactoryBase::LoadFactory<TestPluginFactory>("PluginFactory"));
}

TEST_F(FactoryBaseTest, UnusableConfigurationEntriesFallBackToTheStaticFactory)
{
    // szTrace is text that the output must contain. A configured name is mapped before it is
    // opened, so the entry with NoSuchPlugin.dll is reported as libNoSuchPlugin.so.
    struct Case
    {
        const char* szName;
        const char* szTrace;
    };
    const Case cases[] = {
        {"UnmappedFactory", ""},
        {"MissingCreatorFactory", "Error in LibraryLoader::getExportSymbol() with 'CreateNewNothing': "},
        {"MissingLibraryFactory", "Error in LibraryLoader::loadLibrary() with 'libNoSuchPlugin.so': "},
    };
    LibraryLoaderPool::Initialize();
    InstallConfig();
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.szName);
        TestPluginFactory* pFactory = nullptr;
        const std::string strOutput =
            CapturedOutput([&] { pFactory = FactoryBase::LoadFactory<TestPluginFactory>(c.szName); });
        ASSERT_NE(nullptr, pFactory);
        // For the second case the expected name is "Static-MissingCreatorFactory": the fallback is
        // named after the requested factory, not after the creator or the library.
        EXPECT_EQ(std::string("Static-") + c.szName, pFactory->m_FactoryName);
        EXPECT_EQ("static", pFactory->Origin());
        EXPECT_NE(std::string::npos, strOutput.find(c.szTrace)) << strOutput;
        // The same pointer again shows that the fallback was pooled and is not made anew on each
        // load.
        EXPECT_EQ(pFactory, FactoryBase::LoadFactory<TestPluginFactory>(c.szName));
    }
}

TEST_F(FactoryBaseTest, LibraryThatFailedToLoadStaysPooledAndIsNotTriedAgain)
{
    LibraryLoaderPool::Initialize();
    const std::string strFirst =
        CapturedOutput([] { EXPECT_EQ(nullptr, GetFactorySymbol("CreateNewX", "..\\Lib\\NoSuchPlugin.dll")); });
    EXPECT_NE(std::string::npos, strFirst.find("Loading shared library: 'libNoSuchPlugin.so'")) << strFirst;

    const std::string strSecond =
        CapturedOutput([] { EXPECT_EQ(nullptr, GetFactorySymbol("CreateNewX", "..\\Lib\\NoSuchPlugin.dll")); });
    EXPECT_EQ("", strSecond);
    // Two requests leave one entry. The loader is kept although it holds no library, and finding
    // it under that name is what spares the second attempt.
    ASSERT_EQ(1u, LibraryLoaderPool::m_pPool->size());
    EXPECT_FALSE(LibraryLoaderPool::m_pPool->front()->IsLoaded());
}

TEST_F(FactoryBaseTest, LoadFactoryBaseNeedsANameAndAConfiguration)
{
    LibraryLoaderPool::Initialize();
    // Pools alone are not enough: LoadFactoryBase gives null here, where LoadFactory would have
    // made a fallback.
    EXPECT_EQ(nullptr, FactoryBase::LoadFactoryBase("PluginFactory"));

    TestFactoryConfig* pConfig = InstallConfig();
    EXPECT_EQ(nullptr, FactoryBase::LoadFactoryBase(""));
    // The count of 0 shows that the name is rejected before the configuration is asked.
    EXPECT_EQ(0, pConfig->m_nLookups);

    FactoryBase* pFactory = FactoryBase::LoadFactoryBase("PluginFactory");
    ASSERT_NE(nullptr, pFactory);
    EXPECT_EQ("PluginFactory", pFactory->m_FactoryName);
    // LoadFactoryBase does not pool its result, so the object belongs to the caller and is deleted
    // here. Doing the same to a factory from LoadFactory would leave a dangling pointer in the
    // pool.
    EXPECT_EQ(nullptr, FactoryBase::GetFactoryFromManagedPool("PluginFactory"));
    delete pFactory;
    EXPECT_EQ(0, PluginLiveObjects());
}

TEST_F(FactoryBaseTest, CallGenericClassFactoryLoadsEachLibraryOnce)
{
    LibraryLoaderPool::Initialize();
    FactoryBase* pFirst = CallGenericClassFactory<FactoryBase>("CreateNewOtherTestFactory", "TestFactoryPlugin.dll");
    FactoryBase* pSecond = CallGenericClassFactory<FactoryBase>("CreateNewOtherTestFactory", "TestFactoryPlugin.dll");
    ASSERT_NE(nullptr, pFirst);
    ASSERT_NE(nullptr, pSecond);
    // Each call runs the creator again and gives the caller a new object; only the library behind
    // them is shared, hence two live objects and one pool entry.
    EXPECT_NE(pFirst, pSecond);
    EXPECT_NE(nullptr, dynamic_cast<OtherTestFactory*>(pFirst));
    EXPECT_EQ(1u, LibraryLoaderPool::m_pPool->size());
    EXPECT_EQ(2, PluginLiveObjects());

    EXPECT_EQ(nullptr, CallGenericClassFactory<FactoryBase>("CreateNewNothing", "TestFactoryPlugin.dll"));
    // Both objects must go before TearDown frees the pools, since their destructors are code in
    // the library that may then be unloaded.
    delete pFirst;
    delete pSecond;
}

TEST_F(FactoryBaseTest, WithoutPoolsTheLibraryStaysLoadedForTheObjectsItMade)
{
    FactoryBase* pFactory = CallGenericClassFactory<FactoryBase>("CreateNewTestPluginFactory", "TestFactoryPlugin.dll");
    ASSERT_NE(nullptr, pFactory);
    // The call has returned and no pool holds a loader, yet the library must stay mapped: the
    // object's virtual functions, among them the destructor used below, live in it.
    EXPECT_TRUE(FactoryBasePluginIsMapped());
    TestPluginFactory* pTyped = dynamic_cast<TestPluginFactory*>(pFactory);
    ASSERT_NE(nullptr, pTyped);
    EXPECT_EQ("library", pTyped->Origin());
    delete pFactory;
}

TEST_F(FactoryBaseTest, InstalledConfigurationIsOwnedAndReplaced)
{
    bool bFirstDeleted = false;
    bool bSecondDeleted = false;
    // Kept in a variable because the same object is installed twice below. Both flags are declared
    // first, so they exist for as long as the configurations that write to them.
    TestFactoryConfig* pSecond = new TestFactoryConfig(&bSecondDeleted);
    FactoryBase::SetFactoryConfigBase(new TestFactoryConfig(&bFirstDeleted));
    FactoryBase::SetFactoryConfigBase(pSecond);
    EXPECT_TRUE(bFirstDeleted);
    EXPECT_FALSE(bSecondDeleted);

    // Installing the installed object again keeps it.
    FactoryBase::SetFactoryConfigBase(pSecond);
    // Deleting the old configuration without comparing it with the new one would destroy the very
    // object being installed.
    EXPECT_FALSE(bSecondDeleted);

    FactoryBase::ReleaseFactoryConfigBase();
    EXPECT_TRUE(bSecondDeleted);
    EXPECT_EQ(nullptr, FactoryBase::LoadFactoryBase("PluginFactory"));
    // Releasing with nothing installed must do no harm; TearDown makes the same call once more.
    FactoryBase::ReleaseFactoryConfigBase();
}

TEST_F(FactoryBaseTest, SetLastErrorFormatsAndKeepsTheTextWithoutAFormat)
{
    // A factory can be used on the stack, outside the pool, when just its error state is of
    // interest.
    TestPluginFactory factory;
    EXPECT_EQ(0, factory.GetLastErrorNum());
    EXPECT_EQ("", factory.GetLastError());

    factory.SetLastError(-1, "Error instantiating class: '%s' not found", "Torvik");
    EXPECT_EQ(-1, factory.GetLastErrorNum());
    EXPECT_EQ("Error instantiating class: 'Torvik' not found", factory.GetLastError());

    // A null format replaces the number and leaves the earlier text, so number and text may then
    // come from different calls.
    factory.SetLastError(5, nullptr);
    EXPECT_EQ(5, factory.GetLastErrorNum());
    EXPECT_EQ("Error instantiating class: 'Torvik' not found", factory.GetLastError());

    // The formatted result is 1000 characters plus "!", 1001 in all, and must come back uncut.
    const std::string strLong(1000, 'x');
    factory.SetLastError(7, "%s!", strLong.c_str());
    EXPECT_EQ(strLong + "!", factory.GetLastError());
}

// ---- Name-to-function tables ----

namespace
{

// Supplies targets for the tables: methods with zero to three arguments, one of them virtual, and
// an id that tells which object was called.
class Worker
{
public:
    explicit Worker(int nId) : m_nId(nId) {}
    virtual ~Worker() {}

    int Id() { return m_nId; }
    virtual zelkString Describe() { return "worker"; }
    bool Count(ParameterList& params)
    {
        // The stored value is the size before the addition: an empty list gets an element named
        // "count" with the value 0.
        params.Add(static_cast<int>(params.size()), "count", false);
        return true;
    }
    int Sum(int a, int b) { return a + b; }
    zelkString Join(zelkString a, const zelkString& b, char c) { return a + b + c; }

private:
    int m_nId;
};

class SpecialWorker : public Worker
{
public:
    SpecialWorker() : Worker(9) {}
    zelkString Describe() override { return "special"; }
};

class Counter
{
public:
    // Starts at 41 so that one call of Next gives 42, a value no Worker id in these tests has.
    Counter() : m_nCount(41) {}
    int Next() { return ++m_nCount; }

private:
    int m_nCount;
};

// Its Counter part does not start at the object's address.
class WorkerWithCounter : public Worker, public Counter
{
public:
    WorkerWithCounter() : Worker(3) {}
};

} // namespace

TEST(DynamicMethodManager, FirstEntryOfANameWinsAndNamesAreCaseSensitive)
{
    Worker first(1);
    Worker second(2);
    DynamicMethodManager0<int, Worker> table;
    table.AddMethodPointer("Id", &Worker::Id, &first);
    // Adding a name again is accepted, but the entry bound to the object with id 1 keeps
    // answering.
    table.AddMethodPointer("Id", &Worker::Id, &second);

    int nResult = 0;
    EXPECT_TRUE(table.CallMethod(nResult, "Id"));
    EXPECT_EQ(1, nResult);

    // A start value that no object returns: finding it unchanged shows that a failed call does not
    // write the result.
    nResult = -5;
    EXPECT_FALSE(table.MethodExists("id"));
    EXPECT_FALSE(table.CallMethod(nResult, "id"));
    EXPECT_FALSE(table.CallMethod(nResult, "Id "));
    EXPECT_EQ(-5, nResult);
    EXPECT_TRUE(table.MethodExists("Id"));
    EXPECT_EQ("", table.GetLastError());
    // A miss is told by the return value alone and does not set the error number.
    EXPECT_EQ(0, table.GetLastErrorNum());
}

// A name asked after another, after a miss, after the table grew and in a copy still finds
// the first entry of that name.
TEST(DynamicMethodManager, EachNameFindsItsFirstEntryWhateverWasAskedBefore)
{
    Worker first(1);
    Worker second(2);
    Worker third(3);
    DynamicMethodManager0<int, Worker> table;
    table.AddMethodPointer("Id", &Worker::Id, &first);
    table.AddMethodPointer("Other", &Worker::Id, &second);
    // Turns a miss into -1, which cannot be mistaken for an answer because the ids in use are 1, 2
    // and 3.
    const auto Call = [](DynamicMethodManager0<int, Worker>& calls, const char* szName) {
        int nResult = 0;
        return calls.CallMethod(nResult, szName) ? nResult : -1;
    };
    EXPECT_EQ(2, Call(table, "Other"));
    EXPECT_EQ(1, Call(table, "Id"));
    EXPECT_EQ(-1, Call(table, "Missing"));
    // Adds 20 entries under each name, all bound to the object with id 3. The table grows from 2
    // to 42 entries, and a 3 in the checks below would mean that a later entry was picked.
    for (int i = 0; i < 40; ++i)
        table.AddMethodPointer(i % 2 == 0 ? "Id" : "Other", &Worker::Id, &third);
    EXPECT_EQ(1, Call(table, "Id"));
    EXPECT_EQ(2, Call(table, "Other"));
    DynamicMethodManager0<int, Worker> copy(table);
    EXPECT_EQ(1, Call(copy, "Id"));
    EXPECT_EQ(2, Call(copy, "Other"));
    EXPECT_FALSE(copy.MethodExists("id"));
    // A null name counts as a miss and must not be read as a string.
    EXPECT_FALSE(copy.MethodExists(nullptr));
}

TEST(DynamicMethodManager, CallsWithUpToThreeArgumentsAndVirtually)
{
    SpecialWorker worker;

    DynamicMethodManager0<zelkString, Worker> describe;
    // Naming Worker explicitly lets the address of the SpecialWorker convert to its base. The call
    // through the member pointer is still virtual, so the override answers.
    describe.AddMethodPointer<Worker>("Describe", &Worker::Describe, &worker);
    zelkString strDescription;
    ASSERT_TRUE(describe.CallMethod(strDescription, "Describe"));
    EXPECT_EQ("special", strDescription);

    // The argument type is a reference, so what Count adds arrives in params here; with a copy the
    // size would stay 0.
    DynamicMethodManager1<bool, ParameterList&, Worker> workers;
    workers.AddMethodPointer<Worker>("Count", &Worker::Count, &worker);
    ParameterList params;
    bool bDone = false;
    ASSERT_TRUE(workers.CallMethod(bDone, "Count", params));
    EXPECT_TRUE(bDone);
    ASSERT_EQ(1u, params.size());
    EXPECT_EQ("count", params.ItemData(0)->ElementName);

    DynamicMethodManager2<int, int, int, Worker> sums;
    sums.AddMethodPointer<Worker>("Sum", &Worker::Sum, &worker);
    int nSum = 0;
    ASSERT_TRUE(sums.CallMethod(nSum, "Sum", 2, 3));
    EXPECT_EQ(5, nSum);

    // The template arguments give the result, then the three parameters exactly as Join declares
    // them (by value, by const reference, char), then the class.
    DynamicMethodManager3<zelkString, zelkString, const zelkString&, char, Worker> joins;
    joins.AddMethodPointer<Worker>("Join", &Worker::Join, &worker);
    zelkString strJoined;
    ASSERT_TRUE(joins.CallMethod(strJoined, "Join", zelkString("a"), zelkString("b"), 'c'));
    EXPECT_EQ("abc", strJoined);
}

TEST(DynamicMethodManager, CallsMembersOfALaterBaseClassOnTheRightObject)
{
    WorkerWithCounter object;
    DynamicMethodManager0<int, WorkerWithCounter> table;
    // Next belongs to Counter, which lies behind the Worker part. The converted member pointer
    // carries that offset; calling with the plain object address would count up the wrong memory
    // instead of turning 41 into 42.
    table.AddMethodPointer<WorkerWithCounter>("Next", &WorkerWithCounter::Next, &object);
    table.AddMethodPointer<WorkerWithCounter>("Id", &WorkerWithCounter::Id, &object);

    int nResult = 0;
    ASSERT_TRUE(table.CallMethod(nResult, "Next"));
    EXPECT_EQ(42, nResult);
    ASSERT_TRUE(table.CallMethod(nResult, "Id"));
    EXPECT_EQ(3, nResult);
}

TEST(DynamicMethodManager, SetLastErrorStoresNumberAndText)
{
    DynamicMethodManager0<int> table;
    table.SetLastError(-1, "Error instantiating class: 'X' not found");
    EXPECT_EQ(-1, table.GetLastErrorNum());
    EXPECT_EQ("Error instantiating class: 'X' not found", table.GetLastError());
}
