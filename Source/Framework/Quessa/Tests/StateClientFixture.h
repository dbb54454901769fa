// The frame of the state-client tests: a thread tree from a "LoadConfig" of Tests/data
// whose child "Client" is a state-processing client started by name, its state table and
// action map loaded by name from Config, and the recording worker's factory found through
// the factory map "FactoryConfig".
#pragma once

#include <algorithm>
#include <map>
#include <string>
#include <vector>

#include "FactoryBase.h"
#include "RecordingWorker.h"
#include "StateProcessingClient.h"
#include "SystemFactoryConfig.h"
#include "Threads/ThreadTreeTestFixture.h"

class StateClientTest : public ThreadTreeTesting::ThreadTreeTest
{
protected:
    void SetUp() override
    {
        ThreadTreeTest::SetUp();
        RecordingLog::Clear();
    }

    void TearDown() override
    {
        ThreadTreeTest::TearDown();
        FactoryBase::ReleaseFactoryConfigBase();
    }

    // Serves the load tree, the tables of the tests and the factory map from Config, and
    // starts the tree; the client is then running its loop.
    StateProcessingClient* StartClient(const char* szLoadConfig)
    {
        std::map<std::string, std::vector<std::string>> configs;
        configs["LoadConfig"] = {std::string("..\\Config\\") + szLoadConfig};
        for (const char* szName : {"FlowTable", "LoopTable", "TimerTable", "FinalizeTable", "NoMapTable", "ParamsTable",
                                   "FilterTable", "RecordingActions", "FactoryConfig"})
            configs[szName] = {std::string("..\\Config\\") + szName + ".xml"};
        for (const auto& extra : m_extraConfigs)
            configs[extra.first] = extra.second;
        StructuralConfigLoader::SetConfigLoader(new ThreadTreeTesting::FileConfigLoader(configs));
        BeforeStart();
        SystemFactoryConfig* pMap = new SystemFactoryConfig();
        EXPECT_TRUE(pMap->Initialize("FactoryConfig"));
        FactoryBase::SetFactoryConfigBase(pMap);
        if (StartTreeAndWait() == nullptr)
            return nullptr;
        return dynamic_cast<StateProcessingClient*>(m_pRoot->FindDecendentThreadByUniqueName("Client"));
    }

    // Posts packets of these ids to the client, then "SYNC", and waits until the pass of
    // "SYNC" ended ("sync" last, or followed by the stop of its pass); returns the tags
    // recorded since the last call, without those of "SYNC".
    std::vector<std::string> Post(StateProcessingClient* pClient, const std::vector<std::string>& vIds)
    {
        for (const std::string& strId : vIds)
            pClient->PostMessage(NewPacket(strId.c_str()), false);
        pClient->PostMessage(NewPacket("SYNC"), false);
        EXPECT_TRUE(ThreadTestSupport::WaitUntil([this] {
            const std::vector<std::string> vAll = Tags();
            const size_t nFrom = FirstUnseen(vAll);
            const size_t nSize = vAll.size();
            return (nSize > nFrom && vAll.back() == "sync") ||
                   (nSize > nFrom + 1 && vAll.back() == "StopAll()" && vAll[nSize - 2] == "sync");
        }));
        return Recent();
    }

    // The position of the first tag not yet returned. A "StopAll()" that ends the "SYNC"
    // pass of a table may be recorded after the post that saw its "sync" returned; it
    // belongs to that post.
    size_t FirstUnseen(const std::vector<std::string>& vAll) const
    {
        size_t nFrom = std::min(m_nSeen, vAll.size());
        if (nFrom > 0 && nFrom < vAll.size() && vAll[nFrom - 1] == "sync" && vAll[nFrom] == "StopAll()")
            ++nFrom;
        return nFrom;
    }

    // The tags recorded since the last call ("Record(Tag=x)" as "x", other calls whole).
    std::vector<std::string> Recent()
    {
        const std::vector<std::string> vAll = Tags();
        std::vector<std::string> vRecent(vAll.begin() + static_cast<long>(FirstUnseen(vAll)), vAll.end());
        m_nSeen = vAll.size();
        const auto itSync = std::find(vRecent.begin(), vRecent.end(), "sync");
        vRecent.erase(itSync, vRecent.end());
        return vRecent;
    }

    static std::vector<std::string> Tags()
    {
        std::vector<std::string> vTags;
        for (const std::string& strEntry : RecordingLog::Entries())
        {
            const std::string strPrefix = "Record(Tag=";
            if (strEntry.compare(0, strPrefix.size(), strPrefix) == 0 && strEntry.find(',') == std::string::npos)
                vTags.push_back(strEntry.substr(strPrefix.size(), strEntry.size() - strPrefix.size() - 1));
            else
                vTags.push_back(strEntry);
        }
        return vTags;
    }

    // Runs once the configuration loader is in place, before the tree starts.
    virtual void BeforeStart() {}

    // Further documents by name: the first file is the document, the others its features.
    std::map<std::string, std::vector<std::string>> m_extraConfigs;
    size_t m_nSeen = 0;
};
