// The frame of the cash machine tests without a running thread: an unstarted state device
// thread whose worker list the test sets, the cash machine (CashDeviceManager) made on it
// by the devices factory, and test cash devices of each kind as the thread's workers. The
// devices factory and the test cash device factory are found through a factory map of
// their own, as in a lane.
#pragma once

#include <sys/resource.h>

#include <csignal>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "CashDeviceManager.h"
#include "FactoryBase.h"
#include "StateDeviceThread.h"
#include "StructuralConfigLoader.h"
#include "SystemFactoryConfig.h"
#include "TestCashDevice.h"
#include "TestDevice.h"
#include "Threads/ThreadTreeTestFixture.h"
#include "WendralFactory.h"

namespace CashTesting
{

// The factory map of the cash tests, written into Config.
inline std::string CashFactoryConfigText()
{
    return "<FactoryConfig>"
           "<Factory name=\"WendralFactory\"><LibraryPath>..\\Bin\\wendral.dll</LibraryPath>"
           "<ComponentClassFactory>CreateNewWendralFactory</ComponentClassFactory></Factory>"
           "<Factory name=\"TestCashDeviceFactory\"><LibraryPath>..\\Bin\\WendralTestDevices.dll</LibraryPath>"
           "<ComponentClassFactory>CreateNewTestCashDeviceFactory</ComponentClassFactory></Factory>"
           "</FactoryConfig>";
}

// A state device thread that is never started; its worker list is the test's.
class WorkerListThread : public StateDeviceThread
{
public:
    void GetWorkerlist(std::vector<StateWorkerBase*>& vWorkers) override { vWorkers = m_vWorkers; }
    std::vector<StateWorkerBase*> m_vWorkers;
};

class CashMachineTest : public ThreadTreeTesting::ThreadTreeTest
{
protected:
    void SetUp() override
    {
        ThreadTreeTest::SetUp();
        DeviceLog::Clear();
        WriteFile(m_root / "Config" / "CashFactoryConfig.xml", CashFactoryConfigText());
        std::map<std::string, std::vector<std::string>> configs;
        configs["FactoryConfig"] = {"..\\Config\\CashFactoryConfig.xml"};
        StructuralConfigLoader::SetConfigLoader(new ThreadTreeTesting::FileConfigLoader(configs));
        SystemFactoryConfig* pMap = new SystemFactoryConfig();
        ASSERT_TRUE(pMap->Initialize("FactoryConfig"));
        FactoryBase::SetFactoryConfigBase(pMap);
        m_pThread.reset(new WorkerListThread());
    }

    void TearDown() override
    {
        m_vDevices.clear();
        m_pManager.reset();
        m_pThread.reset();
        ThreadTreeTest::TearDown();
        FactoryBase::ReleaseFactoryConfigBase();
    }

    // The manager, made by name, on the test's thread; not yet gathering.
    CashDeviceManager& MakeManager()
    {
        WendralFactory* pFactory = WendralFactory::GetWendralFactory("WendralFactory");
        EXPECT_NE(nullptr, pFactory);
        FrameworkDeviceBase* pDevice = pFactory != nullptr ? pFactory->GetNewDevice("GetNewCashDeviceManager",
                                                                                    m_pThread.get(), "Tests", "Cash")
                                                           : nullptr;
        m_pManager.reset(dynamic_cast<CashDeviceManager*>(pDevice));
        EXPECT_NE(nullptr, m_pManager.get());
        m_pManager->SetLogicalName("CashManager");
        return *m_pManager;
    }

    // A test cash device of the maker's kind ("GetNewTestNoteRecycler", ...) under that
    // logical name, appended to the thread's workers.
    TestCashDevice* AddDevice(const char* szMaker, const char* szLogicalName)
    {
        WendralFactory* pFactory = WendralFactory::GetWendralFactory("TestCashDeviceFactory");
        EXPECT_NE(nullptr, pFactory);
        if (pFactory == nullptr)
            return nullptr;
        TestCashDevice* pDevice =
            dynamic_cast<TestCashDevice*>(pFactory->GetNewDevice(szMaker, m_pThread.get(), "Tests", szLogicalName));
        EXPECT_NE(nullptr, pDevice) << szMaker;
        if (pDevice == nullptr)
            return nullptr;
        pDevice->SetLogicalName(szLogicalName);
        m_vDevices.emplace_back(pDevice);
        m_pThread->m_vWorkers.push_back(pDevice);
        return pDevice;
    }

    // The manager as a worker of the thread, then gathering.
    void Gather()
    {
        m_pThread->m_vWorkers.insert(m_pThread->m_vWorkers.begin(), m_pManager.get());
        m_pManager->CreateDeviceObjects();
    }

    std::unique_ptr<WorkerListThread> m_pThread;
    std::unique_ptr<CashDeviceManager> m_pManager;
    std::vector<std::unique_ptr<TestCashDevice>> m_vDevices;
};

// While it lives, files of this process cannot grow past nBytes (writes past it fail;
// the signal is ignored): a save that must fail.
class FileSizeLimit
{
public:
    explicit FileSizeLimit(rlim_t nBytes)
    {
        getrlimit(RLIMIT_FSIZE, &m_old);
        m_oldHandler = signal(SIGXFSZ, SIG_IGN);
        rlimit limit = m_old;
        limit.rlim_cur = nBytes;
        setrlimit(RLIMIT_FSIZE, &limit);
    }
    ~FileSizeLimit()
    {
        setrlimit(RLIMIT_FSIZE, &m_old);
        signal(SIGXFSZ, m_oldHandler);
    }

private:
    rlimit m_old{};
    sighandler_t m_oldHandler = SIG_DFL;
};

} // namespace CashTesting
