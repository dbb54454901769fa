// Workers created from an action map's class factory and called by class and function
// name through the client, on a client that is not started.
#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "FactoryBase.h"
#include "ParameterList.h"
#include "RecordingWorker.h"
#include "StateActionDefType.h"
#include "StateProcessingClient.h"
#include "SystemFactoryConfig.h"
#include "Threads/ThreadTreeTestFixture.h"
#include "ThesselFactory.h"
#include "XMLDataWrapper.h"

namespace
{

// Loads workers into a client from a class factory written as XML in memory, then calls them
// directly and checks results and recorded calls. SetUp installs the factory configuration that
// turns a factory name into a creator, so it has to be in place before LoadWorkers runs. The
// recording worker's calls go to the shared RecordingLog, which SetUp clears so that counts start
// from zero.
class WorkerDispatchTest : public ThreadTreeTesting::ThreadTreeTest
{
protected:
    // The loader comes first because Initialize gets "FactoryConfig" by name through it. The
    // finished map is handed to FactoryBase, which TearDown tells to release it.
    void SetUp() override
    {
        ThreadTreeTest::SetUp();
        std::map<std::string, std::vector<std::string>> configs;
        configs["FactoryConfig"] = {"..\\Config\\FactoryConfig.xml"};
        StructuralConfigLoader::SetConfigLoader(new ThreadTreeTesting::FileConfigLoader(configs));
        SystemFactoryConfig* pMap = new SystemFactoryConfig();
        ASSERT_TRUE(pMap->Initialize("FactoryConfig"));
        FactoryBase::SetFactoryConfigBase(pMap);
        RecordingLog::Clear();
        m_pClient.reset(new StateProcessingClient());
    }

    // The client is destroyed while the factory configuration is still installed; that
    // configuration is released last.
    void TearDown() override
    {
        m_pClient.reset();
        ThreadTreeTest::TearDown();
        FactoryBase::ReleaseFactoryConfigBase();
    }

    // Loads the workers of an action map whose class factory lists these entries
    // (logical name, creator, factory).
    bool LoadWorkers(const std::vector<std::vector<std::string>>& vClasses)
    {
        // Every entry must have all three strings, as they are taken by index. They go into the
        // XML unescaped, so names with markup characters would break the document.
        std::string strXML = "<StateActionDef><ClassFactory>";
        for (const std::vector<std::string>& c : vClasses)
            strXML += "<Class><ClassName>" + c[0] + "</ClassName><ClassFactoryName>" + c[1] +
                      "</ClassFactoryName><FactoryLoaderName>" + c[2] + "</FactoryLoaderName></Class>";
        strXML += "</ClassFactory></StateActionDef>";
        // The action map lives only for this call. The workers have to go on working after it is
        // gone, since the tests call them later.
        StateActionDefType actionMap(false);
        std::unique_ptr<XMLDataWrapper> pDoc(
            ThesselFactory::GetThesselFactory()->GetNewXMLDataWrapper(strXML.c_str(), false));
        EXPECT_TRUE(actionMap.LoadFromDataPacket(nullptr, pDoc.get(), false));
        return m_pClient->LoadWorkerClasses(&actionMap);
    }

    std::unique_ptr<StateProcessingClient> m_pClient;
};

TEST_F(WorkerDispatchTest, EveryWorkerOfAClassIsCalledInLoadOrderAndTheLastResultReturned)
{
    // The second entry names a creator that does not exist. It is left out without failing the
    // load, so four entries give three workers: Recorder, Utility, Recorder.
    ASSERT_TRUE(LoadWorkers({{"Recorder", "CreateRecordingWorker", "RecordingFactory"},
                             {"Recorder", "NoSuchCreator", "RecordingFactory"},
                             {"Utility", "CreateUtilityWorkerBase", "QuessaFactory"},
                             {"Recorder", "CreateRecordingWorker", "RecordingFactory"}}));
    std::vector<StateWorkerBase*> vWorkers;
    m_pClient->GetWorkerlist(vWorkers);
    ASSERT_EQ(3u, vWorkers.size());
    EXPECT_EQ("-CreateRecordingWorker", vWorkers[0]->GetUniqueName());
    EXPECT_EQ("Utility", vWorkers[1]->GetLogicalName());

    ParameterList params;
    params.Add(7L, "Result");
    // Both Recorder workers get the call, hence two log entries, and the 7 handed in as Result
    // comes back.
    EXPECT_EQ(7, m_pClient->Invoke("Recorder", "Record", &params, false));
    EXPECT_EQ(2u, RecordingLog::Entries().size());
    // Unknown class: -1; a function the class lacks, or named in another case: 0.
    EXPECT_EQ(-1, m_pClient->Invoke("Nobody", "Record", &params, false));
    EXPECT_EQ(0, m_pClient->Invoke("Recorder", "record", &params, false));
    // A pre-processor is found by MethodExists, so the worker-function call reports 0.
    EXPECT_EQ(0, m_pClient->Invoke("Recorder", "Echo", &params, false));
    ParameterList text;
    text.Add("hello", "Text");
    EXPECT_EQ("hello", m_pClient->InvokePreProcessor("Recorder", "Echo", &text, false));
    // For an unknown class a pre-processor call gives an empty text, where Invoke gives -1.
    EXPECT_EQ("", m_pClient->InvokePreProcessor("Nobody", "Echo", &text, false));
}

// The map is never loaded from a document, so it has no class list at all; the call reports false
// and leaves the client without workers.
TEST_F(WorkerDispatchTest, AnActionMapWithoutClassFactoryLoadsNothing)
{
    StateActionDefType actionMap(false);
    EXPECT_FALSE(m_pClient->LoadWorkerClasses(&actionMap));
    std::vector<StateWorkerBase*> vWorkers;
    m_pClient->GetWorkerlist(vWorkers);
    EXPECT_TRUE(vWorkers.empty());
}

} // namespace
