// The frame of the device-thread tests: a thread tree whose "Dev" is a device thread (or a
// state device thread) made by name from the device library, its entry of "DeviceConfig"
// given by the test. Beside
// it: the timer thread "Clock", and the requesting test threads "A" and "B", each with a
// proxy ("PA", "PB") standing for "Dev"; "Dev" has a test thread "Port" as its child. The
// test device library's factory is found through the factory map "FactoryConfig".
//
// Watch records, for a test thread, every packet it receives as one line of text.
#pragma once

#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "DeviceControlPacket.h"
#include "DeviceThread.h"
#include "StateDeviceThread.h"
#include "FactoryBase.h"
#include "SystemFactoryConfig.h"
#include "TestDevice.h"
#include "Threads/ThreadTreeTestFixture.h"
#include "XMLDataWrapper.h"

class DeviceThreadTest : public ThreadTreeTesting::ThreadTreeTest
{
protected:
    void SetUp() override
    {
        ThreadTreeTest::SetUp();
        DeviceLog::Clear();
    }

    void TearDown() override
    {
        DeviceLog::OpenGate();
        ThreadTreeTest::TearDown();
        FactoryBase::ReleaseFactoryConfigBase();
    }

    // Starts the tree with "Dev" on that entry of "DeviceConfig", served from that file of
    // Tests/data (null: no "DeviceConfig" document at all), and returns the device thread
    // once the tree has started.
    DeviceThread* StartDevice(const std::string& strEntry, const char* szDeviceConfig = "DeviceConfig.xml")
    {
        return dynamic_cast<DeviceThread*>(StartDeviceTree(strEntry, "CreateNewDeviceThread", szDeviceConfig));
    }

    // The same with "Dev" a state device thread; its table "DeviceTable", action map
    // "DeviceActions" and trigger filters "DeviceFilters" come from Tests/data.
    StateDeviceThread* StartStateDevice(const std::string& strEntry)
    {
        return dynamic_cast<StateDeviceThread*>(
            StartDeviceTree(strEntry, "CreateNewStateDeviceThread", "DeviceConfig.xml"));
    }

    ThreadBase* StartDeviceTree(const std::string& strEntry, const char* szCreator, const char* szDeviceConfig)
    {
        WriteFile(m_root / "Config" / "DeviceLoad.xml", LoadConfigText(strEntry, szCreator));
        std::map<std::string, std::vector<std::string>> configs;
        configs["LoadConfig"] = {"..\\Config\\DeviceLoad.xml"};
        for (const char* szName : {"FactoryConfig", "DeviceTable", "DeviceActions", "DeviceFilters"})
            configs[szName] = {std::string("..\\Config\\") + szName + ".xml"};
        if (szDeviceConfig != nullptr)
            configs["DeviceConfig"] = {std::string("..\\Config\\") + szDeviceConfig};
        StructuralConfigLoader::SetConfigLoader(new ThreadTreeTesting::FileConfigLoader(configs));
        SystemFactoryConfig* pMap = new SystemFactoryConfig();
        EXPECT_TRUE(pMap->Initialize("FactoryConfig"));
        FactoryBase::SetFactoryConfigBase(pMap);
        if (StartTreeAndWait() == nullptr)
            return nullptr;
        for (const char* szName : {"Top", "A", "B", "Port"})
            Watch(szName);
        return m_pRoot->FindDecendentThreadByUniqueName("Dev");
    }

    static std::string LoadConfigText(const std::string& strEntry, const char* szCreator)
    {
        auto child = [](const char* szName, const char* szLibrary, const char* szCreator, const std::string& strInit) {
            return std::string("<ChildThread UniqueName=\"") + szName + "\"><LibraryPath>..\\Bin\\" + szLibrary +
                   "</LibraryPath><ComponentClassFactory>" + szCreator +
                   "</ComponentClassFactory><InitializeString>" + strInit +
                   "</InitializeString><SubSystemName>Tests</SubSystemName></ChildThread>";
        };
        return "<LoadConfig><ThreadChildList UniqueName=\"Top\">" +
               child("Clock", "torvik.dll", "CreateNewTimerThread", "") +
               child("Dev", "wendral.dll", szCreator, strEntry) +
               child("A", "TorvikTestThreads.dll", "CreateNewTestThread", "") +
               child("B", "TorvikTestThreads.dll", "CreateNewTestThread", "") +
               "</ThreadChildList><ThreadChildList UniqueName=\"A\">" +
               child("PA", "torvik.dll", "CreateNewProxyThread", "Dev") +
               "</ThreadChildList><ThreadChildList UniqueName=\"B\">" +
               child("PB", "torvik.dll", "CreateNewProxyThread", "Dev") +
               "</ThreadChildList><ThreadChildList UniqueName=\"Dev\">" +
               child("Port", "TorvikTestThreads.dll", "CreateNewTestThread", "") +
               "</ThreadChildList></LoadConfig>";
    }

    // "<id> from <source>", and for control packets " <class>/<name>", the error key and
    // the "Online" flag when their data carries them.
    static std::string Describe(EventPacket& packet)
    {
        std::string strLine = std::string(packet.GetPacketID()) + " from " + std::string(packet.GetSourceName());
        DeviceControlPacket* pControl = dynamic_cast<DeviceControlPacket*>(&packet);
        if (pControl == nullptr)
            return strLine;
        strLine += " " + std::string(pControl->GetDeviceClass()) + "/" + std::string(pControl->GetDeviceName());
        XMLDataWrapper* pData = pControl->GetContainedDataPtr();
        if (pData != nullptr && pData->Loaded())
        {
            const std::string strKey = pData->GetDataStr("//DeviceError/ErrorKey", TRUE);
            const std::string strOnline = pData->GetDataStr("//DeviceStatus/Online", TRUE);
            if (!strKey.empty())
                strLine += " key=" + strKey;
            if (!strOnline.empty())
                strLine += " online=" + strOnline;
        }
        return strLine;
    }

    void Watch(const char* szName)
    {
        RecordingThread* pThread = Find(szName);
        ASSERT_NE(nullptr, pThread) << szName;
        std::shared_ptr<Received> pReceived = m_received[szName] = std::make_shared<Received>();
        pThread->SetOnEvent([pReceived](RecordingThread&, EventPacket& packet) {
            std::lock_guard<std::mutex> lock(pReceived->Lock);
            pReceived->Lines.push_back(Describe(packet));
        });
    }

    std::vector<std::string> Seen(const char* szName)
    {
        std::shared_ptr<Received> pReceived = m_received[szName];
        std::lock_guard<std::mutex> lock(pReceived->Lock);
        return pReceived->Lines;
    }

    // Waits until the thread has received at least nCount packets.
    bool WaitForSeen(const char* szName, size_t nCount)
    {
        return ThreadTestSupport::WaitUntil([&] { return Seen(szName).size() >= nCount; });
    }

    // A control packet to "Dev" through the proxy of A or B, or straight from the test.
    void Post(const char* szVia, const char* szId, const char* szClass, const char* szName, const char* szCommand = "")
    {
        DeviceControlPacket* pPacket =
            ThesselFactory::GetThesselFactory()->GetDeviceControlPacket(szClass, szId, "Test", false);
        pPacket->SetDeviceName(szName);
        pPacket->SetCommand(szCommand);
        ThreadBase* pTarget = m_pRoot->FindDecendentThreadByUniqueName(szVia);
        ASSERT_NE(nullptr, pTarget) << szVia;
        pTarget->PostMessage(pPacket, false);
    }

    // A command for the test device, straight from the test.
    void Command(const char* szCommand, const char* szClass = "Scanner", const char* szName = "Scanner1")
    {
        Post("Dev", DeviceControlPacket::DEVICE_SEND_DATA_PACKET_ID, szClass, szName, szCommand);
    }

    static bool Logged(const std::string& strEntry)
    {
        return DeviceLog::WaitFor(strEntry, ThreadTestSupport::kSoon);
    }

    struct Received
    {
        std::mutex Lock;
        std::vector<std::string> Lines;
    };
    std::map<std::string, std::shared_ptr<Received>> m_received;
};
