// The configuration tracker: one shared document per configuration name and class name,
// made by the caller's creator on the first request, loaded by name through the installed
// configuration loader and kept, loaded or not, until it is freed.
#include <atomic>
#include <chrono>
#include <functional>
#include <future>
#include <map>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include <gtest/gtest.h>

#include <xalanc/XalanDOM/XalanNode.hpp>

#include "CaptureSupport.h"
#include "ClassCreator.h"
#include "ConfigLoaderBase.h"
#include "ConfigTracker.h"
#include "FactoryBase.h"
#include "ParameterList.h"
#include "StructuralConfigLoader.h"
#include "Torvik.h"
#include "ValueLookupBase.h"
#include "XMLDataWrapper.h"

namespace
{

// Live documents of the probe class, to see what the tracker deletes.
std::atomic<int> g_nLiveProbes(0);

// A document root of the smallest kind: <Probe Name="..."/>, its name read on load. It
// records the option store its load was given.
class ProbeConfigType : public StructuralConfigLoader
{
public:
    explicit ProbeConfigType(bool bBuildFromScratch) : StructuralConfigLoader(bBuildFromScratch), m_pLoadLookup(nullptr)
    {
        ++g_nLiveProbes;
    }
    ~ProbeConfigType() override { --g_nLiveProbes; }

    void InitializeConfig(const char* szConfigName, ValueLookupBase* pLookup) override
    {
        m_pLoadLookup = pLookup;
        if (m_onLoad)
            m_onLoad();
        StructuralConfigLoader::InitializeConfig(szConfigName, pLookup);
    }

    zelkString GetBaseType() override { return "ProbeConfigType"; }
    void GetProperties(ParameterList&) override {}
    bool MergeDataMembers(XMLDataWrapper*, zelkString) override { return true; }
    zelkString GetAttributeList() override { return ""; }
    ParameterList* GetPLAttributeList() override { return nullptr; }
    TypedDataContainer* Clone() override { return nullptr; }
    bool DumpMergeContents(const zelkString&, FullFunctionXMLDataWrapper*, int, bool) override { return false; }
    bool DumpMergeContentsII(xercesc::DOMNode*, FullFunctionXMLDataWrapper*, xercesc::DOMNode*&, bool) override
    {
        return false;
    }
    bool UpdateContainedData() override { return false; }
    bool PopulateDataMembers(xalanc::XalanNode* pNode) override
    {
        if (pNode == nullptr || m_ContainedData == nullptr)
            return false;
        m_strName = m_ContainedData->GetAttribValue(pNode, "Name");
        return true;
    }
    void ResetDataMembers() override { m_strName.clear(); }

    zelkString m_strName;
    ValueLookupBase* m_pLoadLookup;
    // Runs inside the load, before the document is read.
    std::function<void()> m_onLoad;
};

// Counts what the tracker does with a creator: how often it makes a document and whether
// it is deleted.
struct CreatorLog
{
    std::atomic<int> nCreated{0};
    std::atomic<int> nDeleted{0};
};

class CountingCreator : public ClassCreatorBase<StructuralConfigLoader>
{
public:
    CountingCreator(CreatorLog& log, bool bMakesNothing = false) : m_log(log), m_bMakesNothing(bMakesNothing) {}
    ~CountingCreator() override { ++m_log.nDeleted; }

    StructuralConfigLoader* CreateNewClass() override
    {
        ++m_log.nCreated;
        return m_bMakesNothing ? nullptr : new ProbeConfigType(false);
    }

private:
    CreatorLog& m_log;
    bool m_bMakesNothing;
};

// Configuration loader over XML texts: each configuration name has one load source whose
// locations are the texts, in order. It counts the documents asked for.
class CountingTextConfigLoader : public ConfigLoaderBase
{
public:
    explicit CountingTextConfigLoader(std::map<std::string, std::vector<std::string>> configs)
        : m_configs(std::move(configs))
    {
    }

    int GetConfigLoadSourceLength(const zelkString& sConfigName) override
    {
        return m_configs.count(sConfigName) != 0 ? 1 : 0;
    }
    int GetConfigSourceLocationLength(const zelkString& sConfigName, int nSource) override
    {
        auto it = m_configs.find(sConfigName);
        return (it == m_configs.end() || nSource != 0) ? 0 : static_cast<int>(it->second.size());
    }
    bool GetNextConfigPacket(const zelkString& sConfigName, int nSource, int nLocation, XMLDataWrapper* pOutput,
                             zelkString*) override
    {
        ++m_nPacketsAsked;
        auto it = m_configs.find(sConfigName);
        if (it == m_configs.end() || nSource != 0 || pOutput == nullptr)
            return false;
        return pOutput->LoadFromXML(it->second.at(static_cast<size_t>(nLocation)).c_str()) != 0;
    }
    ValueLookupBase* GetLookupRef() override { return nullptr; }

    static std::atomic<int> m_nPacketsAsked;

private:
    std::map<std::string, std::vector<std::string>> m_configs;
};

std::atomic<int> CountingTextConfigLoader::m_nPacketsAsked(0);

// An option store that knows nothing; only its identity matters here.
class EmptyLookup : public ValueLookupBase
{
public:
    zelkString GetLastError() override { return ""; }
    bool Initialize(zelkString, ValueLookupBase*) override { return true; }
    bool Overlay(zelkString) override { return true; }
    bool Reload(ValueLookupBase*) override { return true; }
    std::vector<zelkString> GetListOfOptionNames() override { return {}; }
    bool IsValueXMLData(const zelkString&) override { return false; }
    bool GetStringValue(const zelkString&, zelkString&, zelkString&) override { return false; }
    bool GetXMLValue(const zelkString&, xercesc::DOMNode*&, zelkString&) override { return false; }
    bool ReleaseStringValue(const zelkString&, bool) override { return false; }
    bool ReleaseXMLValue(const zelkString&, bool) override { return false; }
    bool SetStringValue(const zelkString&, zelkString) override { return false; }
    bool SetXMLValue(const zelkString&, xercesc::DOMNode*) override { return false; }
    zelkString GetInitializationStr() override { return ""; }
};

class ConfigTrackerTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ZelkQuor::LibraryLoaderPool::Initialize();
        XMLDataWrapper::InitializeXMLEngine();
        ASSERT_TRUE(XMLDataWrapper::bInitialized);
        CountingTextConfigLoader::m_nPacketsAsked = 0;
        StructuralConfigLoader::SetConfigLoader(new CountingTextConfigLoader({
            {"LaneConfig", {"<Probe Name='Lane'/>"}},
            {"laneconfig", {"<Probe Name='lower'/>"}},
            {"BrokenConfig", {"<Probe Name='Broken'>"}},
        }));
    }

    void TearDown() override
    {
        // Documents go while the XML engine still runs.
        ConfigTracker::ReleaseConfigTracker();
        StructuralConfigLoader::ReleaseStaticPointers();
        Torvik::ReleaseSystemConfigOptions();
        XMLDataWrapper::UnloadSchemaTemplates();
        XMLDataWrapper::UnloadDocumentManager();
        XMLDataWrapper::TerminateXMLEngine();
        ZelkQuor::LibraryLoaderPool::Free();
    }

    static ProbeConfigType* Get(const char* szName, const char* szClass, ClassCreatorBase<StructuralConfigLoader>* p)
    {
        StructuralConfigLoader* pConfig = ConfigTracker::GetConfigTracker()->GetStructuralConfig(szName, szClass, p);
        return dynamic_cast<ProbeConfigType*>(pConfig);
    }
};

} // namespace

TEST_F(ConfigTrackerTest, TheInstanceIsMadeOnceOnFirstUse)
{
    ConfigTracker* pFirst = ConfigTracker::GetConfigTracker();
    ASSERT_NE(nullptr, pFirst);
    EXPECT_EQ(pFirst, ConfigTracker::GetConfigTracker());
}

TEST_F(ConfigTrackerTest, SameNameAndClassShareOneDocumentAndEveryCreatorIsDeleted)
{
    CreatorLog first;
    ProbeConfigType* pConfig = Get("LaneConfig", "ProbeConfigType", new CountingCreator(first));
    ASSERT_NE(nullptr, pConfig);
    EXPECT_TRUE(pConfig->Valid()) << pConfig->GetLastError();
    EXPECT_EQ("Lane", pConfig->m_strName);
    EXPECT_EQ(1, first.nCreated);
    EXPECT_EQ(1, first.nDeleted);

    CreatorLog second;
    EXPECT_EQ(pConfig, Get("LaneConfig", "ProbeConfigType", new CountingCreator(second)));
    EXPECT_EQ(0, second.nCreated);
    EXPECT_EQ(1, second.nDeleted);
    EXPECT_EQ(1, CountingTextConfigLoader::m_nPacketsAsked);
    EXPECT_EQ(1, g_nLiveProbes);
}

TEST_F(ConfigTrackerTest, TheClassNameAndTheLetterCaseOfTheNameMakeSeparateDocuments)
{
    struct Row
    {
        const char* szName;
        const char* szClass;
        const char* szLoadedName;
    };
    const Row rows[] = {
        {"LaneConfig", "ProbeConfigType", "Lane"},
        {"LaneConfig", "OtherConfigType", "Lane"},
        {"laneconfig", "ProbeConfigType", "lower"},
        {"LaneConfig", "probeconfigtype", "Lane"},
    };
    std::vector<ProbeConfigType*> documents;
    for (const Row& row : rows)
    {
        CreatorLog log;
        ProbeConfigType* pConfig = Get(row.szName, row.szClass, new CountingCreator(log));
        ASSERT_NE(nullptr, pConfig) << row.szName << " / " << row.szClass;
        EXPECT_EQ(1, log.nCreated) << row.szName << " / " << row.szClass;
        EXPECT_EQ(row.szLoadedName, pConfig->m_strName);
        for (ProbeConfigType* pEarlier : documents)
            EXPECT_NE(pEarlier, pConfig) << row.szName << " / " << row.szClass;
        documents.push_back(pConfig);
    }
    EXPECT_EQ(4, g_nLiveProbes);
}

TEST_F(ConfigTrackerTest, WithoutADocumentToReturnNothingIsCached)
{
    // No creator for a key that is not cached.
    EXPECT_EQ(nullptr, ConfigTracker::GetConfigTracker()->GetStructuralConfig("LaneConfig", "ProbeConfigType",
                                                                              nullptr));

    // A creator that makes nothing is still deleted.
    CreatorLog empty;
    EXPECT_EQ(nullptr, Get("LaneConfig", "ProbeConfigType", new CountingCreator(empty, true)));
    EXPECT_EQ(1, empty.nCreated);
    EXPECT_EQ(1, empty.nDeleted);
    EXPECT_EQ(0, CountingTextConfigLoader::m_nPacketsAsked);

    CreatorLog log;
    ProbeConfigType* pConfig = Get("LaneConfig", "ProbeConfigType", new CountingCreator(log));
    ASSERT_NE(nullptr, pConfig);
    EXPECT_EQ(1, log.nCreated);
    EXPECT_TRUE(pConfig->Valid());
}

TEST_F(ConfigTrackerTest, ADocumentThatFailsToLoadIsReturnedNotValidAndNeverLoadedAgain)
{
    CreatorLog log;
    ProbeConfigType* pConfig = Get("BrokenConfig", "ProbeConfigType", new CountingCreator(log));
    ASSERT_NE(nullptr, pConfig);
    EXPECT_FALSE(pConfig->Valid());
    const std::string strError = pConfig->GetLastError();
    const std::string strPrefix = "Error Loading Config XML: ";
    EXPECT_EQ(strPrefix, strError.substr(0, strPrefix.size()));
    EXPECT_GT(strError.size(), strPrefix.size()) << "the parser's reason is missing";

    CreatorLog again;
    EXPECT_EQ(pConfig, Get("BrokenConfig", "ProbeConfigType", new CountingCreator(again)));
    EXPECT_EQ(0, again.nCreated);
    EXPECT_EQ(1, again.nDeleted);
    EXPECT_FALSE(pConfig->Valid());
    EXPECT_EQ(strError, std::string(pConfig->GetLastError()));
    EXPECT_EQ(1, CountingTextConfigLoader::m_nPacketsAsked);
}

TEST_F(ConfigTrackerTest, TheLoadIsGivenTheProcessWideOptionStore)
{
    CreatorLog before;
    ProbeConfigType* pWithout = Get("LaneConfig", "ProbeConfigType", new CountingCreator(before));
    ASSERT_NE(nullptr, pWithout);
    EXPECT_EQ(nullptr, pWithout->m_pLoadLookup);

    EmptyLookup* pStore = new EmptyLookup();
    Torvik::SetSystemConfigOptions(pStore);
    CreatorLog after;
    ProbeConfigType* pWith = Get("LaneConfig", "OtherConfigType", new CountingCreator(after));
    ASSERT_NE(nullptr, pWith);
    EXPECT_EQ(pStore, pWith->m_pLoadLookup);
}

// A document whose load asks the tracker for another document, on the same thread, while
// the tracker is still loading the first.
TEST_F(ConfigTrackerTest, ALoadMayAskTheTrackerForAnotherDocument)
{
    ProbeConfigType* pInner = nullptr;
    class NestingCreator : public ClassCreatorBase<StructuralConfigLoader>
    {
    public:
        explicit NestingCreator(ProbeConfigType*& pInner) : m_pInner(pInner) {}
        StructuralConfigLoader* CreateNewClass() override
        {
            ProbeConfigType* pOuter = new ProbeConfigType(false);
            ProbeConfigType*& pInner = m_pInner;
            pOuter->m_onLoad = [&pInner] {
                CreatorLog log;
                pInner = dynamic_cast<ProbeConfigType*>(ConfigTracker::GetConfigTracker()->GetStructuralConfig(
                    "laneconfig", "ProbeConfigType", new CountingCreator(log)));
            };
            return pOuter;
        }

    private:
        ProbeConfigType*& m_pInner;
    };

    ProbeConfigType* pOuter = Get("LaneConfig", "ProbeConfigType", new NestingCreator(pInner));
    ASSERT_NE(nullptr, pOuter);
    ASSERT_NE(nullptr, pInner);
    EXPECT_EQ("Lane", pOuter->m_strName);
    EXPECT_EQ("lower", pInner->m_strName);
    CreatorLog log;
    EXPECT_EQ(pInner, Get("laneconfig", "ProbeConfigType", new CountingCreator(log)));
    EXPECT_EQ(0, log.nCreated);
}

TEST_F(ConfigTrackerTest, ThreadsAskingAtOnceShareTheOneDocument)
{
    const int kThreads = 8;
    CreatorLog log;
    std::vector<ProbeConfigType*> results(kThreads, nullptr);
    std::vector<std::thread> threads;
    for (int i = 0; i < kThreads; ++i)
    {
        threads.emplace_back([&results, &log, i] {
            // Every thread also makes the instance, to race its creation too.
            results[static_cast<size_t>(i)] = dynamic_cast<ProbeConfigType*>(
                ConfigTracker::GetConfigTracker()->GetStructuralConfig("LaneConfig", "ProbeConfigType",
                                                                       new CountingCreator(log)));
        });
    }
    for (std::thread& t : threads)
        t.join();

    ASSERT_NE(nullptr, results[0]);
    for (ProbeConfigType* p : results)
        EXPECT_EQ(results[0], p);
    EXPECT_EQ(1, log.nCreated);
    EXPECT_EQ(kThreads, log.nDeleted);
    EXPECT_EQ(1, g_nLiveProbes);
}

// A creator whose document runs fnOnLoad inside its load.
class HookedCreator : public ClassCreatorBase<StructuralConfigLoader>
{
public:
    explicit HookedCreator(std::function<void()> fnOnLoad) : m_fnOnLoad(std::move(fnOnLoad)) {}
    StructuralConfigLoader* CreateNewClass() override
    {
        ProbeConfigType* pConfig = new ProbeConfigType(false);
        pConfig->m_onLoad = m_fnOnLoad;
        return pConfig;
    }

private:
    std::function<void()> m_fnOnLoad;
};

// True when the future is ready within a generous time.
bool ReadyInTime(std::future<void>& future)
{
    return future.wait_for(std::chrono::seconds(30)) == std::future_status::ready;
}

// Mended: the tracker held its lock across a load, and a load reads the option store, so
// a thread holding the store's lock while it asked the tracker for anything could never
// meet a load on another thread. Another document is now made and loaded while one loads;
// a thread asking for the document under load waits for the end of its load.
TEST_F(ConfigTrackerTest, AnotherDocumentLoadsWhileOneLoadsAndAskersOfTheOneWaitForItsLoad)
{
    std::promise<void> innerLoaded;
    std::future<void> innerLoad = innerLoaded.get_future();
    ProbeConfigType* pInner = nullptr;
    ProbeConfigType* pSeenBySecond = nullptr;
    std::string strNameSeenBySecond;
    std::thread inner;
    std::thread second;
    ProbeConfigType* pOuter = Get("LaneConfig", "ProbeConfigType", new HookedCreator([&] {
        inner = std::thread([&] {
            CreatorLog log;
            pInner = Get("laneconfig", "ProbeConfigType", new CountingCreator(log));
            innerLoaded.set_value();
        });
        second = std::thread([&] {
            CreatorLog log;
            pSeenBySecond = Get("LaneConfig", "ProbeConfigType", new CountingCreator(log));
            if (pSeenBySecond != nullptr)
                strNameSeenBySecond = pSeenBySecond->m_strName;
        });
        EXPECT_TRUE(ReadyInTime(innerLoad)) << "the other document did not load while this one loaded";
    }));
    inner.join();
    second.join();
    ASSERT_NE(nullptr, pOuter);
    EXPECT_EQ("Lane", pOuter->m_strName);
    ASSERT_NE(nullptr, pInner);
    EXPECT_EQ("lower", pInner->m_strName);
    EXPECT_EQ(pOuter, pSeenBySecond);
    EXPECT_EQ("Lane", strNameSeenBySecond) << "given before its load had ended";
    EXPECT_EQ(2, g_nLiveProbes);
}

// Two loads that each ask for the other's document, on two threads: the request that would
// close the circle gets nothing, and both loads end.
TEST_F(ConfigTrackerTest, TwoLoadsAskingForEachOthersDocumentBothEnd)
{
    std::promise<void> secondLoading;
    std::future<void> secondLoad = secondLoading.get_future();
    std::atomic<int> nRefused(0);
    auto Ask = [&](const char* szName) {
        CreatorLog log;
        if (Get(szName, "ProbeConfigType", new CountingCreator(log)) == nullptr)
            ++nRefused;
    };
    std::thread second;
    testing::internal::CaptureStdout();
    ProbeConfigType* pFirst = Get("LaneConfig", "ProbeConfigType", new HookedCreator([&] {
        second = std::thread([&] {
            Get("laneconfig", "ProbeConfigType", new HookedCreator([&] {
                secondLoading.set_value();
                Ask("LaneConfig");
            }));
        });
        ASSERT_TRUE(ReadyInTime(secondLoad));
        Ask("laneconfig");
    }));
    second.join();
    const std::string strOut = testing::internal::GetCapturedStdout();
    ASSERT_NE(nullptr, pFirst);
    EXPECT_EQ("Lane", pFirst->m_strName);
    EXPECT_EQ(1, nRefused.load());
    EXPECT_NE(std::string::npos, strOut.find("is loading on a thread that waits for this one")) << strOut;
    CreatorLog log;
    ProbeConfigType* pOther = Get("laneconfig", "ProbeConfigType", new CountingCreator(log));
    ASSERT_NE(nullptr, pOther);
    EXPECT_EQ("lower", pOther->m_strName);
}

TEST_F(ConfigTrackerTest, FreeingAndReleasingDeleteTheDocuments)
{
    CreatorLog log;
    ASSERT_NE(nullptr, Get("LaneConfig", "ProbeConfigType", new CountingCreator(log)));
    ASSERT_NE(nullptr, Get("laneconfig", "ProbeConfigType", new CountingCreator(log)));
    EXPECT_EQ(2, g_nLiveProbes);

    ConfigTracker::GetConfigTracker()->FreeAllStructuralConfigs();
    EXPECT_EQ(0, g_nLiveProbes);
    EXPECT_EQ(nullptr, ConfigTracker::GetConfigTracker()->GetStructuralConfig("LaneConfig", "ProbeConfigType",
                                                                              nullptr));

    ASSERT_NE(nullptr, Get("LaneConfig", "ProbeConfigType", new CountingCreator(log)));
    EXPECT_EQ(1, g_nLiveProbes);
    // With debug capture on, each removal is reported under its key.
    CaptureSupport::SetEnableDebugCapture(true);
    testing::internal::CaptureStdout();
    ConfigTracker::ReleaseConfigTracker();
    const std::string strOut = testing::internal::GetCapturedStdout();
    CaptureSupport::SetEnableDebugCapture(false);
    EXPECT_EQ(0, g_nLiveProbes);
    EXPECT_NE(std::string::npos, strOut.find("----> Freeing \"ConfigTracker\" singleton class at program shutdown"));
    EXPECT_NE(std::string::npos,
              strOut.find("ConfigTracker Removing: Key = LaneConfig ~!~ MANGLED LOOKUP KEY ~!~ ProbeConfigType\n"))
        << strOut;

    // A new, empty instance afterwards.
    EXPECT_EQ(nullptr, ConfigTracker::GetConfigTracker()->GetStructuralConfig("LaneConfig", "ProbeConfigType",
                                                                              nullptr));
}

TEST_F(ConfigTrackerTest, TheClassCreatorMakesAnEmptyDocumentOfItsClass)
{
    ClassCreator<StructuralConfigLoader, ProbeConfigType> creator;
    std::unique_ptr<StructuralConfigLoader> pEmpty(creator.CreateNewClass());
    ASSERT_NE(nullptr, dynamic_cast<ProbeConfigType*>(pEmpty.get()));
    EXPECT_FALSE(pEmpty->Valid()) << "built from scratch";
    pEmpty.reset();

    ProbeConfigType* pConfig =
        Get("LaneConfig", "ProbeConfigType", new ClassCreator<StructuralConfigLoader, ProbeConfigType>());
    ASSERT_NE(nullptr, pConfig);
    EXPECT_TRUE(pConfig->Valid());
    EXPECT_EQ("Lane", pConfig->m_strName);
}
