// The set-up of the thread-tree tests: a fresh lane tree (Bin the working folder) whose
// Config holds the load-tree documents of Tests/data/threads, the XML engine and the
// factory pools started, a configuration loader that serves "LoadConfig" from the files
// a test names (the first read, every later one merged onto it by feature), and an
// option store for the child conditions. The root thread is made by name from the test
// thread library, as the framework loader makes its roots.
//
// TearDown stops and deletes the tree and checks that every thread object and every
// packet the test made is gone.
#pragma once

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <map>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "../../Thessel/Tests/LaneTreeTest.h"
#include "../../Thessel/Tests/TableValueLookup.h"
#include "CaptureSupport.h"
#include "ConfigLoaderBase.h"
#include "ConfigTracker.h"
#include "EventPacket.h"
#include "FactoryBase.h"
#include "StructuralConfigLoader.h"
#include "SupportFunc.h"
#include "TestThread.h"
#include "ThesselFactory.h"
#include "ThreadBase.h"
#include "ThreadTestSupport.h"
#include "ThreadValidator.h"
#include "Torvik.h"
#include "XMLDataWrapper.h"

// A test thread object that is never started, listed with the thread validator as starting
// it would list it (a thread is listed only once fully constructed).
inline TestThread* NewListedTestThread()
{
    TestThread* pThread = new TestThread();
    ThreadValidator::GetThreadValidator()->AddValidThreadPtr(pThread);
    return pThread;
}

namespace ThreadTreeTesting
{

// True when one line of the output holds every fragment; level fragments are skipped, as
// the fallback capture line carries no level.
inline bool HasLine(const std::string& strOutput, const std::vector<std::string>& vFragments)
{
    size_t nStart = 0;
    while (nStart < strOutput.size())
    {
        size_t nEnd = strOutput.find('\n', nStart);
        if (nEnd == std::string::npos)
            nEnd = strOutput.size();
        const std::string strLine = strOutput.substr(nStart, nEnd - nStart);
        bool bAll = true;
        for (const std::string& strFragment : vFragments)
        {
            if (strFragment.rfind("CAPTURE_LEVEL_", 0) == 0)
                continue;
            bAll = bAll && strLine.find(strFragment) != std::string::npos;
        }
        if (bAll)
            return true;
        nStart = nEnd + 1;
    }
    return false;
}


const char kTestLibrary[] = "..\\Bin\\TorvikTestThreads.dll";

// Serves each configuration name from files: one load source whose locations are the
// files, in order.
class FileConfigLoader : public ConfigLoaderBase
{
public:
    explicit FileConfigLoader(std::map<std::string, std::vector<std::string>> configs) : m_configs(std::move(configs))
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
                             zelkString* pSourceFile) override
    {
        auto it = m_configs.find(sConfigName);
        if (it == m_configs.end() || nSource != 0 || pOutput == nullptr || nLocation < 0 ||
            nLocation >= static_cast<int>(it->second.size()))
            return false;
        const std::string& strPath = it->second[static_cast<size_t>(nLocation)];
        if (pSourceFile != nullptr)
            *pSourceFile = strPath.c_str();
        return pOutput->Load(SupportFunc::GetPlatformPath(strPath.c_str()).c_str()) != FALSE;
    }
    bool GetNextConfigSource(const zelkString& sConfigName, int nSource, int nLocation,
                             ConfigDocumentSource& source) override
    {
        auto it = m_configs.find(sConfigName);
        if (it == m_configs.end() || nSource != 0 || nLocation < 0 || nLocation >= static_cast<int>(it->second.size()))
            return false;
        source.bFile = true;
        source.sFile = SupportFunc::GetPlatformPath(it->second[static_cast<size_t>(nLocation)].c_str());
        return true;
    }
    ValueLookupBase* GetLookupRef() override { return nullptr; }

private:
    std::map<std::string, std::vector<std::string>> m_configs;
};

class ThreadTreeTest : public LaneTreeTest
{
protected:
    void SetUp() override
    {
        LaneTreeTest::SetUp();
        CopyDataToConfig("threads");

        ZelkQuor::LibraryLoaderPool::Initialize();
        XMLDataWrapper::InitializeXMLEngine();
        ASSERT_TRUE(XMLDataWrapper::bInitialized);
        m_pOptions = new TableValueLookup();
        Torvik::SetSystemConfigOptions(m_pOptions);
        m_nThreadObjects = Torvik::s_TorvikCnt;
        m_nPackets = EventPacket::s_ObjectCount;
    }

    void TearDown() override
    {
        StopTree();
        EXPECT_EQ(m_nThreadObjects, Torvik::s_TorvikCnt) << "framework objects left alive";
        EXPECT_EQ(m_nPackets, EventPacket::s_ObjectCount) << "packets left alive";
        CaptureSupport::SetEnableDebugCapture(false);
        ConfigTracker::ReleaseConfigTracker();
        StructuralConfigLoader::ReleaseStaticPointers();
        Torvik::ReleaseSystemConfigOptions();
        XMLDataWrapper::UnloadSchemaTemplates();
        XMLDataWrapper::UnloadDocumentManager();
        XMLDataWrapper::TerminateXMLEngine();
        ZelkQuor::LibraryLoaderPool::Free();
        LaneTreeTest::TearDown();
    }

    // Copies the files of that folder of Tests/data into Config.
    void CopyDataToConfig(const char* szFolder)
    {
        namespace fs = std::filesystem;
        for (const fs::directory_entry& entry : fs::directory_iterator(fs::path(LANE_TEST_DATA_DIR) / szFolder))
            fs::copy_file(entry.path(), m_root / "Config" / entry.path().filename());
    }

    // "LoadConfig" is read from these files of Config, the first read and the others
    // merged onto it.
    static void ServeLoadConfig(const std::vector<std::string>& vFiles)
    {
        std::vector<std::string> vPaths;
        for (const std::string& strFile : vFiles)
            vPaths.push_back("..\\Config\\" + strFile);
        StructuralConfigLoader::SetConfigLoader(new FileConfigLoader({{"LoadConfig", vPaths}}));
    }

    void SetOption(const std::string& strName, const std::string& strValue) { m_pOptions->m_values[strName] = strValue; }

    // Makes the root "Top" by name from the test library and starts it with "LoadConfig",
    // which builds and starts the whole tree; returns without waiting for start-up.
    ThreadBase* StartTree(const char* szCreator = "CreateNewTestThread")
    {
        m_pRoot = CallGenericClassFactory<ThreadBase>(szCreator, kTestLibrary);
        EXPECT_NE(nullptr, m_pRoot);
        if (m_pRoot != nullptr)
            m_pRoot->StartThread(nullptr, "", "Top", "Tests", "LoadConfig");
        return m_pRoot;
    }

    // Starts the tree, lets every held Initialize go and waits until the tree has started.
    ThreadBase* StartTreeAndWait()
    {
        ThreadBase* pRoot = StartTree();
        if (pRoot == nullptr)
            return nullptr;
        ReleaseAll(pRoot);
        EXPECT_TRUE(WaitForStartUp(pRoot));
        return pRoot;
    }

    // WaitForAllThreadsCreated on another thread, so that a start-up that never ends fails
    // the test instead of hanging it; true when it returned in time.
    static bool WaitForStartUp(ThreadBase* pRoot)
    {
        // Shared with the waiter, which outlives this call when start-up hangs.
        std::shared_ptr<ZelkQuor::SyncEvent> pReturned(new ZelkQuor::SyncEvent(TRUE, FALSE));
        std::thread waiter([pRoot, pReturned] {
            pRoot->WaitForAllThreadsCreated();
            pReturned->signal();
        });
        pReturned->wait(static_cast<DWORD>(ThreadTestSupport::kSoon.count()));
        const bool bReturned = pReturned->tryWait();
        if (bReturned)
            waiter.join();
        else
            waiter.detach();
        return bReturned;
    }

    // The test thread of that name in the tree, or null.
    RecordingThread* Find(const char* szName)
    {
        return m_pRoot != nullptr ? dynamic_cast<RecordingThread*>(m_pRoot->FindDecendentThreadByUniqueName(szName))
                                  : nullptr;
    }

    // Every test thread of the subtree, the root first, depth first in name order.
    static std::vector<RecordingThread*> AllThreads(ThreadBase* pThread)
    {
        std::vector<RecordingThread*> vThreads;
        if (RecordingThread* pRecording = dynamic_cast<RecordingThread*>(pThread))
            vThreads.push_back(pRecording);
        for (ThreadBase* pChild : pThread->GetListOfChildThreads(""))
        {
            const std::vector<RecordingThread*> vBelow = AllThreads(pChild);
            vThreads.insert(vThreads.end(), vBelow.begin(), vBelow.end());
        }
        return vThreads;
    }

    static void ReleaseAll(ThreadBase* pRoot)
    {
        for (RecordingThread* pThread : AllThreads(pRoot))
            pThread->ReleaseInitialize();
    }

    static std::vector<std::string> ChildNames(ThreadBase* pThread, const char* szKind = "")
    {
        std::vector<std::string> vNames;
        for (ThreadBase* pChild : pThread->GetListOfChildThreads(szKind))
            vNames.push_back(pChild->GetUniqueName());
        return vNames;
    }

    static EventPacket* NewPacket(const char* szId, const char* szSource = "Test")
    {
        return ThesselFactory::GetThesselFactory()->GetNewEventPacket(szId, szSource);
    }

    // Posts the packet and waits until the thread's loop has handled it.
    static bool ServedPacket(RecordingThread* pThread, const char* szId)
    {
        pThread->PostMessage(NewPacket(szId), false);
        return ThreadTestSupport::WaitUntil([&] {
            const std::vector<std::string> vIds = pThread->HandledIds();
            return std::find(vIds.begin(), vIds.end(), szId) != vIds.end();
        });
    }

    // Starts the tree from that load tree of Config and returns once every thread has
    // loaded its storage: a thread serves packets only after that.
    ThreadBase* StartStorageTree(const char* szConfig)
    {
        ServeLoadConfig({szConfig});
        ThreadBase* pRoot = StartTreeAndWait();
        if (pRoot == nullptr)
            return nullptr;
        for (RecordingThread* pThread : AllThreads(pRoot))
            EXPECT_TRUE(ServedPacket(pThread, "Ping")) << pThread->GetUniqueName();
        return pRoot;
    }

    // Stops the tree as the framework loader does and deletes the root once its OS thread
    // has ended; a root that did not end is left alone rather than deleted under it.
    void StopTree()
    {
        if (m_pRoot == nullptr)
            return;
        ReleaseAll(m_pRoot);
        m_pRoot->StartShutdown(3000, true);
        const bool bEnded = m_pRoot->WaitForAllThreadsDestroyed(static_cast<int>(ThreadTestSupport::kSoon.count()));
        EXPECT_TRUE(bEnded) << "the tree did not stop";
        if (bEnded)
            delete m_pRoot;
        m_pRoot = nullptr;
    }

    // Framework objects alive now that were not before the test.
    LONG NewFrameworkObjects() const { return Torvik::s_TorvikCnt - m_nThreadObjects; }
    // Packets alive now that were not before the test. A capture line is a packet while it
    // is written, so a running tree has some now and then.
    LONG NewPackets() const { return EventPacket::s_ObjectCount - m_nPackets; }
    // The packets made since the count was taken are gone again. At most that many: a
    // packet of the tree's start still in a queue when the count was taken may go meanwhile,
    // and the count then never comes back up to it.
    static testing::AssertionResult PacketsBackTo(LONG nPackets)
    {
        if (ThreadTestSupport::WaitUntil([&] { return EventPacket::s_ObjectCount <= nPackets; }))
            return testing::AssertionSuccess();
        return testing::AssertionFailure() << EventPacket::s_ObjectCount << " packets live, " << nPackets
                                           << " before: the rest were not freed";
    }

    ThreadBase* m_pRoot = nullptr;
    // Owned by Torvik once installed.
    TableValueLookup* m_pOptions = nullptr;

private:
    LONG m_nThreadObjects = 0;
    LONG m_nPackets = 0;
};

} // namespace ThreadTreeTesting
