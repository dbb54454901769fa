// The root object: its names and class path, the kind tests on the path, the supports it
// owns, its record in the memory tracker, the object count and the process-wide option
// store.
#include <stdlib.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include <gtest/gtest.h>

#include "CaptureSupport.h"
#include "FactoryBase.h"
#include "MemoryTracker.h"
#include "SystemsManagementSupport.h"
#include "../../Thessel/Tests/ScratchFolder.h"
#include "ThesselFactory.h"
#include "Torvik.h"
#include "TorvikFactory.h"
#include "ValueLookupBase.h"

namespace
{

// A class chain shaped like the thread classes': Torvik, ThreadBase, ProxyThread.
class ChainBase : public Torvik
{
public:
    explicit ChainBase(bool bMakeThreadSafe) : Torvik(bMakeThreadSafe) { GenerateClassName("ThreadBase"); }
};

class ChainLeaf : public ChainBase
{
public:
    ChainLeaf() : ChainBase(true) { GenerateClassName("ProxyThread"); }
};

// An option store that reports its own deletion.
class FlaggedLookup : public ValueLookupBase
{
public:
    explicit FlaggedLookup(bool& bDeleted) : m_bDeleted(bDeleted) { m_bDeleted = false; }
    ~FlaggedLookup() override { m_bDeleted = true; }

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

private:
    bool& m_bDeleted;
};

class TorvikTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ZelkQuor::LibraryLoaderPool::Initialize();
        MemoryTracker::ResetForTesting();
    }

    void TearDown() override
    {
        Torvik::ReleaseSystemConfigOptions();
        MemoryTracker::ResetForTesting();
        ZelkQuor::LibraryLoaderPool::Free();
        if (!m_folder.empty())
            std::filesystem::remove_all(m_folder);
    }

    // The Torvik lines of a full memory-tracker report ("class ; unique ; subsystem").
    std::vector<std::string> TrackedObjects()
    {
        if (m_folder.empty())
            m_folder = MakeScratchFolder("TorvikTest.");
        const std::string strReport = (m_folder / "report.txt").string();
        MemoryTracker* pTracker = MemoryTracker::GetMemoryTracker();
        if (pTracker == nullptr)
            return {};
        pTracker->DumpToFile(strReport.c_str(), false);

        std::vector<std::string> lines;
        std::ifstream in(strReport);
        std::string strLine;
        bool bInSection = false;
        while (std::getline(in, strLine))
        {
            if (strLine == "Torvik:")
                bInSection = true;
            else if (strLine.rfind("TOTAL Torvik:", 0) == 0)
                break;
            else if (bInSection && strLine.find(" ; ") != std::string::npos)
                lines.push_back(strLine);
        }
        return lines;
    }

    std::filesystem::path m_folder;
};

} // namespace

TEST_F(TorvikTest, AFreshObjectHasTheRootPathEmptyNamesAndBothSupports)
{
    for (bool bThreadSafe : {false, true})
    {
        Torvik object(bThreadSafe);
        EXPECT_EQ("Torvik", object.GetClassName());
        EXPECT_EQ("", object.GetUniqueName());
        EXPECT_EQ("", object.GetSubSystemName());
        ASSERT_NE(nullptr, object.GetCaptureSupport());
        ASSERT_NE(nullptr, object.GetSystemsManagementSupport());
        EXPECT_EQ("Torvik", object.GetCaptureSupport()->GetClassName());
    }
}

TEST_F(TorvikTest, EachClassOfTheChainAppendsItsComponent)
{
    ChainLeaf leaf;
    EXPECT_EQ("Torvik.ThreadBase.ProxyThread", leaf.GetClassName());
    EXPECT_EQ("Torvik.ThreadBase.ProxyThread", leaf.GetCaptureSupport()->GetClassName());
    EXPECT_EQ("ProxyThread", Torvik::GetShortClassName(leaf.GetClassName().c_str()));

    EXPECT_TRUE(leaf.IsKindOf("torvik.threadbase"));
    EXPECT_TRUE(leaf.IsExactKindOf("TORVIK.THREADBASE.PROXYTHREAD"));
    EXPECT_FALSE(leaf.IsExactKindOf("Torvik.ThreadBase"));
    EXPECT_FALSE(leaf.IsKindOf("ThreadBase"));
}

TEST_F(TorvikTest, KindTestsMatchWholeLeadingComponentsIgnoringCase)
{
    struct Row
    {
        const char* szPath;
        const char* szKind;
        bool bKindOf;
        bool bExactKindOf;
    };
    const Row rows[] = {
        {"Torvik.ThreadBase.ProxyThread", "Torvik", true, false},
        {"Torvik.ThreadBase.ProxyThread", "Torvik.ThreadBase", true, false},
        {"Torvik.ThreadBase.ProxyThread", "Torvik.ThreadBase.ProxyThread", true, true},
        {"Torvik.ThreadBase.ProxyThread", "tORVIK.tHREADbASE.pROXYtHREAD", true, true},
        {"TORVIK.THREADBASE", "torvik.threadbase", true, true},
        // The prefix must end on a component boundary and lead the path.
        {"Torvik.ThreadBase.ProxyThread", "Torvik.Thread", false, false},
        {"Torvik.ThreadBase.ProxyThread", "ThreadBase", false, false},
        {"Torvik.ThreadBase.ProxyThread", "Torvik.ThreadBase.ProxyThread.Extra", false, false},
        {"Torvik.ThreadBase", "Torvik.ThreadBase.", false, false},
        // Nothing is trimmed.
        {"Torvik.ThreadBase", " Torvik", false, false},
        {"Torvik", "", false, false},
        {"", "", true, true},
    };
    for (const Row& row : rows)
    {
        EXPECT_EQ(row.bKindOf, Torvik::IsKindOf(row.szPath, row.szKind)) << row.szPath << " / " << row.szKind;
        EXPECT_EQ(row.bExactKindOf, Torvik::IsExactKindOf(row.szPath, row.szKind))
            << row.szPath << " / " << row.szKind;
    }
}

TEST_F(TorvikTest, TheShortClassNameIsTheLastComponent)
{
    struct Row
    {
        const char* szPath;
        const char* szShort;
    };
    const Row rows[] = {
        {"Torvik.ThreadBase.ProxyThread", "ProxyThread"},
        {"Torvik", "Torvik"},
        {"Torvik.ThreadBase.", ""},
        {"", ""},
    };
    for (const Row& row : rows)
        EXPECT_EQ(row.szShort, Torvik::GetShortClassName(row.szPath)) << row.szPath;
}

TEST_F(TorvikTest, NewNamesReachTheCaptureSupportAtOnce)
{
    for (bool bThreadSafe : {false, true})
    {
        Torvik object(bThreadSafe);
        object.SetUniqueName("Lane1");
        object.SetSubSystemName("Core");
        EXPECT_EQ("Lane1", object.GetUniqueName());
        EXPECT_EQ("Core", object.GetSubSystemName());
        EXPECT_EQ("Lane1", object.GetCaptureSupport()->GetUniqueName());
        EXPECT_EQ("Core", object.GetCaptureSupport()->GetSubSystemName());

        object.SetUniqueName("Lane2");
        testing::internal::CaptureStdout();
        object.GetCaptureSupport()->CaptureExt(CaptureLevelType::CAPTURE_LEVEL_ERROR, 0, __FILE__, 7, "renamed");
        const std::string strOut = testing::internal::GetCapturedStdout();
        EXPECT_NE(std::string::npos, strOut.find("Lane2")) << strOut;
        EXPECT_EQ(std::string::npos, strOut.find("Lane1")) << strOut;
    }
}

TEST_F(TorvikTest, TheObjectCountFollowsConstructionAndDestructionOnEveryThread)
{
    const LONG nBefore = Torvik::s_TorvikCnt;
    {
        Torvik first(false);
        ChainLeaf second;
        EXPECT_EQ(nBefore + 2, Torvik::s_TorvikCnt);
    }
    EXPECT_EQ(nBefore, Torvik::s_TorvikCnt);

    const int kThreads = 8;
    const int kObjectsPerThread = 200;
    std::vector<std::thread> threads;
    for (int i = 0; i < kThreads; ++i)
    {
        threads.emplace_back([] {
            for (int n = 0; n < kObjectsPerThread; ++n)
                std::unique_ptr<Torvik> p(new ChainLeaf());
        });
    }
    for (std::thread& t : threads)
        t.join();
    EXPECT_EQ(nBefore, Torvik::s_TorvikCnt);
}

TEST_F(TorvikTest, ATrackedObjectKeepsItsRecordCurrentUntilItIsDestroyed)
{
    MemoryTracker::SetEnableMemoryTracker(true);
    {
        ChainLeaf leaf;
        EXPECT_EQ(std::vector<std::string>{"Torvik.ThreadBase.ProxyThread ;  ; "}, TrackedObjects());
        leaf.SetUniqueName("Proxy1");
        leaf.SetSubSystemName("Core");
        EXPECT_EQ(std::vector<std::string>{"Torvik.ThreadBase.ProxyThread ; Proxy1 ; Core"}, TrackedObjects());
    }
    EXPECT_TRUE(TrackedObjects().empty());
}

TEST_F(TorvikTest, AnObjectMadeWhileTrackingWasOffIsNeverTracked)
{
    Torvik object(true);
    MemoryTracker::SetEnableMemoryTracker(true);
    object.SetUniqueName("Untracked");
    Torvik tracked(true);
    tracked.SetUniqueName("Tracked");
    EXPECT_EQ(std::vector<std::string>{"Torvik ; Tracked ; "}, TrackedObjects());
}

TEST_F(TorvikTest, InstallingAnOptionStoreReplacesAndDeletesTheOldOne)
{
    EXPECT_EQ(nullptr, Torvik::GetSystemConfigOptions());

    bool bFirstDeleted = false;
    bool bSecondDeleted = false;
    FlaggedLookup* pFirst = new FlaggedLookup(bFirstDeleted);
    FlaggedLookup* pSecond = new FlaggedLookup(bSecondDeleted);
    Torvik::SetSystemConfigOptions(pFirst);
    EXPECT_EQ(pFirst, Torvik::GetSystemConfigOptions());

    // The installed store again: kept, not deleted.
    Torvik::SetSystemConfigOptions(pFirst);
    EXPECT_FALSE(bFirstDeleted);
    EXPECT_EQ(pFirst, Torvik::GetSystemConfigOptions());

    Torvik::SetSystemConfigOptions(pSecond);
    EXPECT_TRUE(bFirstDeleted);
    EXPECT_EQ(pSecond, Torvik::GetSystemConfigOptions());

    Torvik::ReleaseSystemConfigOptions();
    EXPECT_TRUE(bSecondDeleted);
    EXPECT_EQ(nullptr, Torvik::GetSystemConfigOptions());
    Torvik::ReleaseSystemConfigOptions();
    EXPECT_EQ(nullptr, Torvik::GetSystemConfigOptions());
}

TEST_F(TorvikTest, TheDataLoadFailureFlagHoldsWhatWasSet)
{
    EXPECT_FALSE(Torvik::GetDataLoadFailure());
    Torvik::SetDataLoadFailure(true);
    EXPECT_TRUE(Torvik::GetDataLoadFailure());
    Torvik::SetDataLoadFailure(false);
    EXPECT_FALSE(Torvik::GetDataLoadFailure());
}

TEST_F(TorvikTest, TheSupportsComeFromTheCoreFactoryPool)
{
    Torvik object(false);
    TorvikFactory* pFactory = TorvikFactory::GetTorvikFactory("TorvikFactory");
    ASSERT_NE(nullptr, pFactory);
    EXPECT_EQ("Static-TorvikFactory", pFactory->m_FactoryName);
    EXPECT_EQ(pFactory, FactoryBase::GetFactoryFromManagedPool("Static-TorvikFactory"));
}

// A factory of another class under the core factory's name cannot serve; objects still
// get both supports.
TEST_F(TorvikTest, AWronglyMappedCoreFactoryLeavesNoObjectWithoutSupports)
{
    ThesselFactory* pImpostor = new ThesselFactory();
    pImpostor->m_FactoryName = "TorvikFactory";
    FactoryBase::AddFactoryToManagedPool(pImpostor);

    testing::internal::CaptureStdout();
    Torvik object(true);
    const std::string strOut = testing::internal::GetCapturedStdout();
    EXPECT_NE(std::string::npos, strOut.find("cannot be cast to the requested Object type:  TorvikFactory")) << strOut;
    EXPECT_NE(nullptr, object.GetCaptureSupport());
    EXPECT_NE(nullptr, object.GetSystemsManagementSupport());
    object.SetUniqueName("Still");
    EXPECT_EQ("Still", object.GetCaptureSupport()->GetUniqueName());
}

// Without factory pools every lookup makes a new factory; the object must not keep or
// leak it (the leak checker of the sanitizer build sees a leak here).
TEST_F(TorvikTest, WithoutFactoryPoolsObjectsStillGetTheirSupports)
{
    ZelkQuor::LibraryLoaderPool::Free();
    {
        Torvik object(true);
        EXPECT_NE(nullptr, object.GetCaptureSupport());
        EXPECT_NE(nullptr, object.GetSystemsManagementSupport());
    }
    ZelkQuor::LibraryLoaderPool::Initialize();
}
