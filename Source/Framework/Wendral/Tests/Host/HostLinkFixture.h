// The frame of the host-link tests: a lane tree whose host link is a comm thread
// ("HostLink", a TCP client of 127.0.0.1) under a device thread of the device library, and
// a scripted host: a listener on 127.0.0.1 with a port the system picks, which accepts the
// link and exchanges whole EventPacket XML documents with it.
//
// Bridge trees (StartBridge): "Top" holds the timer thread, "Bridge" (an
// ExternalDevicesDevice, its child "HostLink"), the test threads "A" and "B" with the
// proxies "PA" and "PB" for "Bridge", and the recording "ItemHandlerThread".
// Manager trees (StartManager): "Top" holds the timer thread and "Manager" (a
// DeviceManagerDevice) whose children are "HostLink" and the device threads "Dev" (test
// devices Scanner1, Scale1, Scanner2) and "Dev2" (Scale9).
#pragma once

#include <poll.h>
#include <sys/socket.h>

#include <filesystem>
#include <map>
#include <memory>
#include <string>

#include "Comm/CommTestFixture.h"
#include "DeviceControlPacket.h"
#include "DevicePacket.h"
#include "DocumentManager.h"
#include "Devices/DeviceThreadFixture.h"
#include "ConfigOptions.h"
#include "Loader/TextConfigLoader.h"
#include "ThesselFactory.h"
#include "WendralFactory.h"
#include "XMLDocumentStream.h"
#include "XMLDataWrapper.h"

namespace HostLinkTesting
{

// The scripted host: listens, accepts the lane's link and trades whole documents.
class ScriptedHost
{
public:
    // bListen false: the lane's link is refused until Listen.
    explicit ScriptedHost(bool bListen = true) : m_listener(bListen) {}

    int Port() const { return m_listener.Port(); }
    void Listen() { m_listener.Listen(); }
    bool Accept()
    {
        m_connection = m_listener.Accept();
        m_stream = XMLDocumentStream(kMostDocumentBytes);
        return m_connection.Valid();
    }
    void Drop() { m_connection.Close(); }

    bool SendText(const std::string& strDocument) { return m_connection.Send(strDocument); }
    // The packet's XML form as one document; the packet stays the caller's.
    bool Send(EventPacket& packet) { return SendText(Document(packet)); }

    static std::string Document(EventPacket& packet)
    {
        std::unique_ptr<XMLDataWrapper> pDocument(packet.DumpEventPacket());
        return std::string(pDocument->GetContainedXML(TRUE, true));
    }

    // The next whole document from the lane; empty when none came in time.
    std::string Next(int nTimeoutMs = 10000)
    {
        const auto deadline = ThreadTestSupport::Clock::now() + std::chrono::milliseconds(nTimeoutMs);
        for (;;)
        {
            std::string strDocument;
            const XMLDocumentStream::Result eNext = m_stream.Next(strDocument);
            if (eNext == XMLDocumentStream::Result::Document)
                return strDocument;
            // A stream that no document starts is a failure of the link.
            EXPECT_EQ(XMLDocumentStream::Result::Waiting, eNext) << "the lane's documents";
            const int nLeft = static_cast<int>(std::chrono::duration_cast<std::chrono::milliseconds>(
                                                   deadline - ThreadTestSupport::Clock::now())
                                                   .count());
            pollfd poller{m_connection.Fd(), POLLIN, 0};
            if (nLeft <= 0 || ::poll(&poller, 1, nLeft) <= 0)
                return std::string();
            char buffer[8192];
            const ssize_t n = ::recv(m_connection.Fd(), buffer, sizeof(buffer), 0);
            if (n <= 0)
                return std::string();
            m_stream.Append(buffer, static_cast<size_t>(n));
        }
    }

    // The next document, described as DescribeDocument does.
    std::string NextLine(int nTimeoutMs = 10000) { return DescribeDocument(Next(nTimeoutMs)); }

    // "<class> <id> from <source>", for control packets " <class>/<name>" and " cmd=<command>"
    // when there is one, and the status flags a status document carries.
    static std::string DescribeDocument(const std::string& strDocument)
    {
        if (strDocument.empty())
            return "<nothing>";
        std::unique_ptr<XMLDataWrapper> pDocument(
            ThesselFactory::GetThesselFactory()->GetNewXMLDataWrapper(strDocument.c_str(), false));
        WendralFactory factory;
        EventPacket* pRaw = nullptr;
        const bool bLoaded = factory.LoadEventPacketFromXML(pRaw, pDocument.get());
        std::unique_ptr<EventPacket> pPacket(pRaw);
        if (!bLoaded)
            return "<unreadable>";
        std::string strLine = std::string(pDocument->GetDataStr("//EventPacket/FrameworkClassType", TRUE)) + " " +
                              std::string(pPacket->GetPacketID()) + " from " + std::string(pPacket->GetSourceName());
        if (DeviceControlPacket* pControl = dynamic_cast<DeviceControlPacket*>(pPacket.get()))
        {
            strLine += " " + std::string(pControl->GetDeviceClass()) + "/" + std::string(pControl->GetDeviceName());
            if (!pControl->GetCommand().empty())
                strLine += " cmd=" + std::string(pControl->GetCommand());
            XMLDataWrapper* pData = pControl->GetContainedDataPtr();
            if (pData != nullptr && pData->Loaded())
                for (const char* szFlag : {"Initialized", "Online", "Enabled"})
                {
                    const std::string strValue = pData->GetDataStr((std::string("//DeviceStatus/") + szFlag).c_str(), TRUE);
                    if (!strValue.empty())
                        strLine += std::string(" ") + szFlag + "=" + strValue;
                }
        }
        if (DevicePacket* pBoard = dynamic_cast<DevicePacket*>(pPacket.get()))
        {
            const DevicePacket::DataMsgStr* pRecord = pBoard->GetContainedData();
            strLine += " port=" + std::to_string(pRecord->DeviceAddress) + " cmd=" + std::to_string(pRecord->DeviceCommand);
        }
        return strLine;
    }

private:
    CommTesting::PeerListener m_listener;
    CommTesting::PeerConnection m_connection;
    static const size_t kMostDocumentBytes = 1 << 24;
    XMLDocumentStream m_stream{kMostDocumentBytes};
};

// A device control packet as the host or a lane thread makes it; the caller owns it.
inline DeviceControlPacket* Control(const char* szId, const char* szClass, const char* szName,
                                    const char* szCommand = "", const char* szSource = "Host")
{
    DeviceControlPacket* pPacket = ThesselFactory::GetThesselFactory()->GetDeviceControlPacket(szClass, szId, szSource, false);
    pPacket->SetDeviceName(szName);
    pPacket->SetCommand(szCommand);
    return pPacket;
}

// A board packet for that port and command with nLength data bytes; the caller owns it.
inline DevicePacket* Board(int nPort, int nCommand, int nLength = 0, const char* szId = EventPacket::DEVICE_DATA_PACKET_ID,
                           const char* szSource = "Host")
{
    DevicePacket::DataMsgStr record{};
    record.DeviceAddress = static_cast<uint8_t>(nPort);
    record.DeviceCommand = static_cast<uint8_t>(nCommand);
    record.DataLength = static_cast<uint8_t>(nLength);
    DevicePacket* pPacket = ThesselFactory::GetThesselFactory()->GetNewDevicePacket(szId, szSource);
    pPacket->SetData(reinterpret_cast<const BYTE*>(&record), DevicePacket::DATA_MSG_SIZE);
    return pPacket;
}

class HostLinkTest : public DeviceThreadTest
{
protected:
    void SetUp() override
    {
        DeviceThreadTest::SetUp();
        CommThread::SetConnectionWaits(20, 200);
        CommThread::ResetFirstConnectionCycle();
        // The device template, for the data documents of status answers, and the base data
        // template, for the item identifiers of raw scan data.
        namespace fs = std::filesystem;
        const fs::path source = (fs::path(LANE_TEST_DATA_DIR) / ".." / ".." / ".." / ".." / ".." / "Config").lexically_normal();
        fs::create_directory(m_root / "Config" / "Templates");
        fs::copy_file(source / "TransformerConfig.dat", m_root / "Config" / "TransformerConfig.dat");
        for (const char* szTemplate : {"DeviceTemplate.xsl", "SchemaTransform.xsl", "SchemaTypes.xml"})
            fs::copy_file(source / "Templates" / szTemplate, m_root / "Config" / "Templates" / szTemplate);
        DocumentManager::AppendTransformerConfigPath("..\\Config\\TransformerConfig.dat");
        XMLDataWrapper::GetDocumentManager()->LoadTransformConfigurations();
    }

    void TearDown() override
    {
        StopTree();
        Torvik::ReleaseSystemConfigOptions();
        DeviceThreadTest::TearDown();
        CommThread::SetConnectionWaits(CommThread::DEFAULT_CLIENT_PAUSE_MS,
                                                    CommThread::DEFAULT_CONNECTION_WAIT_MS);
    }

    static std::string Child(const char* szName, const char* szLibrary, const char* szCreator, const std::string& strInit)
    {
        return std::string("<ChildThread UniqueName=\"") + szName + "\"><LibraryPath>..\\Bin\\" + szLibrary +
               "</LibraryPath><ComponentClassFactory>" + szCreator + "</ComponentClassFactory><InitializeString>" +
               strInit + "</InitializeString><SubSystemName>Tests</SubSystemName></ChildThread>";
    }

    static std::string HostLinkChild()
    {
        return Child("HostLink", "torvik.dll", "CreateNewCommThread", "CommConfig");
    }

    // Starts the tree of that load configuration with the host link aimed at host.
    ThreadBase* StartHostTree(const std::string& strLoad, ScriptedHost& host, bool bAutoInitialize = false)
    {
        std::map<std::string, std::string> configs = m_extraConfigs;
        configs["LoadConfig"] = strLoad;
        configs["CommConfig"] =
            "<CommConfig>" +
            CommTesting::CommEntry("HostLink", CommTesting::ClientParameters(host.Port(), "127.0.0.1"),
                                   "CommBinaryTransformer_0CharHeader_UTF8_Protocol",
                                   {"CommEventTransformer_XMLEventPacket"}) +
            "</CommConfig>";
        configs["DeviceConfig"] =
            "<DeviceConfig>"
            "<DeviceEntry name=\"Bridge\"><FactoryName>WendralFactory</FactoryName>"
            "<FactoryMethod>GetNewExternalDevicesDevice</FactoryMethod></DeviceEntry>"
            "<DeviceEntry name=\"Manager\"><FactoryName>WendralFactory</FactoryName>"
            "<FactoryMethod>GetNewDeviceManagerDevice</FactoryMethod></DeviceEntry>"
            "<DeviceEntry name=\"TestDevice\"><FactoryName>TestDeviceFactory</FactoryName>"
            "<FactoryMethod>GetNewTestDevice</FactoryMethod>"
            "<InitializeString>Scanner=Scanner1;Scale=Scale1;Scanner=Scanner2</InitializeString></DeviceEntry>"
            "<DeviceEntry name=\"ScaleWorker\"><FactoryName>TestDeviceFactory</FactoryName>"
            "<FactoryMethod>GetNewTestDevice</FactoryMethod><InitializeString>Scale=Scale9</InitializeString>"
            "</DeviceEntry>"
            "<DeviceEntry name=\"HeldManager\"><FactoryName>TestDeviceFactory</FactoryName>"
            "<FactoryMethod>GetNewHeldDeviceManager</FactoryMethod></DeviceEntry>"
            "<DeviceEntry name=\"StopWaitingWorker\"><FactoryName>TestDeviceFactory</FactoryName>"
            "<FactoryMethod>GetNewStopWaitingTestDevice</FactoryMethod>"
            "<InitializeString>Scanner=Scanner7</InitializeString></DeviceEntry></DeviceConfig>";
        configs["FactoryConfig"] =
            "<FactoryConfig>"
            "<Factory name=\"WendralFactory\"><LibraryPath>..\\Bin\\wendral.dll</LibraryPath>"
            "<ComponentClassFactory>CreateNewWendralFactory</ComponentClassFactory></Factory>"
            "<Factory name=\"TestDeviceFactory\"><LibraryPath>..\\Bin\\WendralTestDevices.dll</LibraryPath>"
            "<ComponentClassFactory>CreateNewTestDeviceFactory</ComponentClassFactory></Factory>"
            "<Factory name=\"TorvikFactory\"><LibraryPath>..\\Bin\\torvik.dll</LibraryPath>"
            "<ComponentClassFactory>CreateNewTorvikFactory</ComponentClassFactory></Factory>"
            "</FactoryConfig>";
        configs["ConfigurationDefinition"] =
            std::string("<ConfigDefRoot><ConfigurationDefinition><ConfigDef Name='DeviceManagerAutoInitialize'>"
                        "<Type>boolean</Type><DefaultValue>") +
            (bAutoInitialize ? "true" : "false") +
            "</DefaultValue></ConfigDef></ConfigurationDefinition><ConfigurationViews>"
            "<ConfigView Name='DeviceManagerOptions'><ConfigOption Name='AutoInitializeDevices'>"
            "<ReferenceLookup>DeviceManagerAutoInitialize</ReferenceLookup></ConfigOption></ConfigView>"
            "</ConfigurationViews></ConfigDefRoot>";
        StructuralConfigLoader::SetConfigLoader(new TextConfigLoader(configs));
        SystemFactoryConfig* pMap = new SystemFactoryConfig();
        EXPECT_TRUE(pMap->Initialize("FactoryConfig"));
        FactoryBase::SetFactoryConfigBase(pMap);
        std::unique_ptr<ConfigOptions> pStore(new ConfigOptions());
        EXPECT_TRUE(pStore->Initialize("BaseConfigDef", nullptr));
        Torvik::SetSystemConfigOptions(pStore.release());
        return StartTreeAndWait();
    }

    ThreadBase* StartBridge(ScriptedHost& host)
    {
        const std::string strLoad =
            "<LoadConfig><ThreadChildList UniqueName=\"Top\">" +
            Child("Clock", "torvik.dll", "CreateNewTimerThread", "") +
            Child("Bridge", "wendral.dll", "CreateNewDeviceThread", "Bridge") +
            Child("A", "TorvikTestThreads.dll", "CreateNewTestThread", "") +
            Child("B", "TorvikTestThreads.dll", "CreateNewTestThread", "") +
            Child("ItemHandlerThread", "TorvikTestThreads.dll", "CreateNewTestThread", "") +
            "</ThreadChildList><ThreadChildList UniqueName=\"A\">" +
            Child("PA", "torvik.dll", "CreateNewProxyThread", "Bridge") +
            "</ThreadChildList><ThreadChildList UniqueName=\"B\">" +
            Child("PB", "torvik.dll", "CreateNewProxyThread", "Bridge") +
            "</ThreadChildList><ThreadChildList UniqueName=\"Bridge\">" + HostLinkChild() +
            "</ThreadChildList></LoadConfig>";
        ThreadBase* pRoot = StartHostTree(strLoad, host);
        if (pRoot == nullptr)
            return nullptr;
        for (const char* szName : {"Top", "A", "B"})
            Watch(szName);
        WatchCommands("ItemHandlerThread");
        return pRoot->FindDecendentThreadByUniqueName("Bridge");
    }

    // szDevice: the manager's device entry ("HeldManager": one that holds on "HOLD");
    // strMoreChildren: further children of the manager.
    ThreadBase* StartManager(ScriptedHost& host, bool bAutoInitialize, const char* szDevice = "Manager",
                             const std::string& strMoreChildren = std::string())
    {
        const std::string strLoad =
            "<LoadConfig><ThreadChildList UniqueName=\"Top\">" +
            Child("Clock", "torvik.dll", "CreateNewTimerThread", "") +
            Child("Manager", "wendral.dll", "CreateNewDeviceThread", szDevice) +
            "</ThreadChildList><ThreadChildList UniqueName=\"Manager\">" + HostLinkChild() +
            Child("Dev", "wendral.dll", "CreateNewDeviceThread", "TestDevice") +
            Child("Dev2", "wendral.dll", "CreateNewDeviceThread", "ScaleWorker") + strMoreChildren +
            "</ThreadChildList></LoadConfig>";
        ThreadBase* pRoot = StartHostTree(strLoad, host, bAutoInitialize);
        if (pRoot == nullptr)
            return nullptr;
        Watch("Top");
        return pRoot->FindDecendentThreadByUniqueName("Manager");
    }

    // Records, as Watch does, with the command of control packets added.
    void WatchCommands(const char* szName)
    {
        RecordingThread* pThread = Find(szName);
        ASSERT_NE(nullptr, pThread) << szName;
        std::shared_ptr<Received> pReceived = m_received[szName] = std::make_shared<Received>();
        pThread->SetOnEvent([pReceived](RecordingThread&, EventPacket& packet) {
            std::string strLine = Describe(packet);
            if (DeviceControlPacket* pControl = dynamic_cast<DeviceControlPacket*>(&packet))
                strLine += " cmd=" + std::string(pControl->GetCommand());
            std::lock_guard<std::mutex> lock(pReceived->Lock);
            pReceived->Lines.push_back(strLine);
        });
    }

    // Posts the packet into the named thread of the tree (a proxy passes it on).
    void PostInto(const char* szThread, EventPacket* pPacket)
    {
        ThreadBase* pTarget = m_pRoot->FindDecendentThreadByUniqueName(szThread);
        ASSERT_NE(nullptr, pTarget) << szThread;
        pTarget->PostMessage(pPacket, false);
    }

    // Further configurations the next tree's loader serves, by name.
    std::map<std::string, std::string> m_extraConfigs;

    // Sends the host's packet and frees it.
    static bool HostSends(ScriptedHost& host, EventPacket* pPacket)
    {
        std::unique_ptr<EventPacket> pOwned(pPacket);
        return host.Send(*pOwned);
    }
};

} // namespace HostLinkTesting
