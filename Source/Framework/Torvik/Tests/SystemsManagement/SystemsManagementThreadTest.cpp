// The systems-management thread made by name from the library and started as a root in a
// fresh lane tree, with a recording test thread as its comm child
// "JMXCommInterfaceThread": the records it hands to the child, the status file, the
// agent's callbacks and the callbacks kept for listeners. The capture thread runs beside
// it where an extract is asked for.
#include <cstdlib>
#include <ctime>
#include <filesystem>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "../Threads/ThreadTreeTestFixture.h"
#include "AvailabilityType.h"
#include "CallBackEventPacket.h"
#include "CaptureThread.h"
#include "ConfigOptions.h"
#include "SimpleEventPacket.h"
#include "SystemEventPacketType.h"
#include "SystemsManagementPacket.h"
#include "SystemsManagementPacketType.h"
#include "SystemsManagementSupport.h"
#include "SystemsManagementThread.h"
#include "ThreadValidator.h"

using namespace ThreadTreeTesting;

namespace
{

const char kTorvikLibrary[] = "..\\Bin\\torvik.dll";

// What the comm child was given to send.
struct SentRecord
{
    std::string strData;
    std::string strType;
    std::string strSeverity;
    std::string strComponent;
};

std::string Option(const std::string& strName, const std::string& strDefault)
{
    return "<ConfigDef Name='" + strName + "'><Type>string</Type><DefaultValue>" + strDefault +
           "</DefaultValue></ConfigDef>";
}

std::string ViewOption(const std::string& strName)
{
    return "<ConfigOption Name='" + strName + "'><ReferenceLookup>" + strName + "</ReferenceLookup></ConfigOption>";
}

class SystemsManagementThreadTest : public ThreadTreeTest
{
protected:
    void SetUp() override
    {
        ThreadTreeTest::SetUp();
        setenv("TZ", "UTC", 1);
        tzset();
        setenv("LANE_HOME", m_root.string().c_str(), 1);
        CaptureThread::ResetProcessStateForTests();
        WriteFile(m_root / "Config" / "Definitions.xml",
                  "<ConfigDefRoot><ConfigurationDefinition>" + Option("EnableJMXCommInterface", "true") +
                      Option("DisableEventLogging", "false") + Option("DisableAvailabilityLogging", "false") +
                      Option("LaneType", "FullLane") +
                      "</ConfigurationDefinition><ConfigurationViews><ConfigView Name='SystemsManagement'>" +
                      ViewOption("EnableJMXCommInterface") + ViewOption("DisableEventLogging") +
                      ViewOption("DisableAvailabilityLogging") + ViewOption("LaneType") +
                      "</ConfigView></ConfigurationViews></ConfigDefRoot>");
        WriteFile(m_root / "Config" / "LoadConfigSystems.xml",
                  "<LoadConfig><ThreadChildList UniqueName='SystemsManagement'>"
                  "<ChildThread UniqueName='JMXCommInterfaceThread'><LibraryPath>..\\Bin\\TorvikTestThreads.dll"
                  "</LibraryPath><ComponentClassFactory>CreateNewTestThread</ComponentClassFactory></ChildThread>"
                  "</ThreadChildList></LoadConfig>");
        WriteFile(m_root / "Config" / "CaptureConfig.xml",
                  "<CaptureConfig><Files><File><Name>Trace</Name><Output>..\\Capture\\Trace.xml</Output></File>"
                  "</Files></CaptureConfig>");
        StructuralConfigLoader::SetConfigLoader(new FileConfigLoader(
            {{"LoadConfig", {"..\\Config\\LoadConfigSystems.xml"}},
             {"ConfigurationDefinition", {"..\\Config\\Definitions.xml"}},
             {"CaptureConfig", {"..\\Config\\CaptureConfig.xml"}}}));
        ConfigOptions* pStore = new ConfigOptions();
        ASSERT_TRUE(pStore->Initialize("BaseConfigDef", nullptr));
        Torvik::SetSystemConfigOptions(pStore);
        m_pOptions = nullptr;
        const std::filesystem::path script = m_root / "Bin" / "TakeExtract.sh";
        std::filesystem::copy_file(LANE_TAKE_EXTRACT_SCRIPT, script);
    }

    void TearDown() override
    {
        StopTree();
        StopCapture();
        for (TestThread* pListener : m_vListeners)
        {
            while (EventPacket* pPacket = pListener->m_Eventque.dequeue(false))
                delete pPacket;
            delete pListener;
        }
        // The option store is a framework object of this test's own.
        Torvik::ReleaseSystemConfigOptions();
        ThreadTreeTest::TearDown();
        CaptureThread::ResetProcessStateForTests();
    }

    void SetOptionValue(const char* szName, const char* szValue)
    {
        testing::internal::CaptureStdout();
        Torvik::GetSystemConfigOptions()->SetStringValue(szName, szValue);
        testing::internal::GetCapturedStdout();
    }

    // Makes and starts the thread as the root of the tree; its comm child records what it
    // is given to send.
    void StartSystems()
    {
        m_pRoot = CallGenericClassFactory<ThreadBase>("CreateNewSystemsManagementThread", kTorvikLibrary);
        ASSERT_NE(nullptr, m_pRoot);
        ASSERT_EQ(m_pRoot, SystemsManagementSupport::GetSystemsManagementThread());
        m_pRoot->StartThread(nullptr, "", "SystemsManagement", "SystemsManagement", "LoadConfig");
        ASSERT_TRUE(WaitForStartUp(m_pRoot));
        m_pComm = Find("JMXCommInterfaceThread");
        ASSERT_NE(nullptr, m_pComm);
        m_pComm->SetOnEvent([this](RecordingThread&, EventPacket& packet) {
            std::lock_guard<std::mutex> lock(m_sentLock);
            if (packet.GetPacketID() == EventPacket::COMM_SEND_DATA_PACKET_ID)
                m_vSent.push_back({packet.GetCustomPropertyValue("xml_event_data"),
                                   packet.GetCustomPropertyValue("event_type"),
                                   packet.GetCustomPropertyValue("notification_severity"),
                                   packet.GetCustomPropertyValue("component_name")});
        });
    }

    void StartCapture()
    {
        m_pCapture = CallGenericClassFactory<ThreadBase>("CreateNewCaptureThread", kTorvikLibrary);
        ASSERT_NE(nullptr, m_pCapture);
        dynamic_cast<CaptureThread*>(m_pCapture)->SetExtractArchiveWait(10, 100);
        m_pCapture->StartThread(nullptr, "CaptureConfig", "Capture", "Capture", "LoadConfig");
        ASSERT_TRUE(ThreadTestSupport::WaitUntil([] { return CaptureThread::GetFilesStarted(); }));
    }

    void StopCapture()
    {
        if (m_pCapture == nullptr)
            return;
        m_pCapture->StartShutdown(3000, true);
        if (m_pCapture->WaitForAllThreadsDestroyed(static_cast<int>(ThreadTestSupport::kSoon.count())))
            delete m_pCapture;
        m_pCapture = nullptr;
    }

    // Waits until the child has been given n records and returns them.
    std::vector<SentRecord> WaitForSent(size_t n)
    {
        EXPECT_TRUE(ThreadTestSupport::WaitUntil([&] {
            std::lock_guard<std::mutex> lock(m_sentLock);
            return m_vSent.size() >= n;
        }));
        std::lock_guard<std::mutex> lock(m_sentLock);
        return m_vSent;
    }

    // Into the thread's queue, behind what the supports posted before.
    void Post(EventPacket* pPacket) { m_pRoot->PostMessage(pPacket, false); }

    static SimpleEventPacket* Simple(const char* szId, const char* szData)
    {
        return ThesselFactory::GetThesselFactory()->GetNewSimpleEventPacket(szId, "Test", szData);
    }

    // The text of an element of a record, parsed as XML.
    static std::string Value(const std::string& strRecord, const char* szQuery)
    {
        std::unique_ptr<XMLDataWrapper> pDocument(
            ThesselFactory::GetThesselFactory()->GetNewXMLDataWrapper(strRecord.c_str(), true));
        EXPECT_TRUE(pDocument->Loaded()) << strRecord;
        return pDocument->Loaded() ? std::string(pDocument->GetSingleValue(szQuery, TRUE)) : std::string();
    }

    TestThread* NewListener()
    {
        m_vListeners.push_back(NewListedTestThread());
        return m_vListeners.back();
    }

    RecordingThread* m_pComm = nullptr;
    ThreadBase* m_pCapture = nullptr;
    std::vector<TestThread*> m_vListeners;
    std::mutex m_sentLock;
    std::vector<SentRecord> m_vSent;
};

} // namespace

TEST_F(SystemsManagementThreadTest, AvailabilityIsSentOnChangeAndTurnedByTheStatusFlags)
{
    WriteFile(m_root / "Config" / "SystemConfig.Ini", "[SystemConfig]\nSTORE_NUM=1\n");
    StartSystems();
    SystemsManagementSupport support(true);
    support.SystemAvailabilityExt(AvailabilityStateEnum::__REFRESH__, "ignored: nothing to refresh");
    support.SystemAvailabilityExt(AvailabilityStateEnum::IDLE, "ready <&> ]]>");
    support.SystemAvailabilityExt(AvailabilityStateEnum::IDLE, "again");
    Post(Simple("REGISTER_CASH_HARDWARE_STATUS", "true"));
    support.SystemAvailabilityExt(AvailabilityStateEnum::__REFRESH__, "refreshed");
    support.SystemAvailabilityExt(AvailabilityStateEnum::OPENING, "opening");
    const std::vector<SentRecord> vSent = WaitForSent(3);
    ASSERT_EQ(3u, vSent.size());

    EXPECT_EQ("LANE_AVAILABILITY", vSent[0].strType);
    EXPECT_EQ("6", vSent[0].strSeverity);
    EXPECT_EQ("LaneApp", vSent[0].strComponent);
    EXPECT_EQ(0u, vSent[0].strData.find("<LogAvailability><LaneState>IDLE</LaneState><AdditionalInformation><Info>"
                                        "ready &lt;&amp;&gt; ]]&gt;</Info><TimeStamp>"))
        << vSent[0].strData;
    EXPECT_EQ("ready <&> ]]>", Value(vSent[0].strData, "//Info"));
    EXPECT_EQ("IDLE_LIMITED", Value(vSent[1].strData, "//LaneState"));
    EXPECT_EQ("refreshed", Value(vSent[1].strData, "//Info"));
    EXPECT_EQ("OPENING", Value(vSent[2].strData, "//LaneState"));

    // The whole section in one rewrite, in its order, beside what the file held.
    const std::string strIni = ReadFile(m_root / "Config" / "SystemConfig.Ini");
    EXPECT_NE(std::string::npos, strIni.find("[SystemConfig]\nSTORE_NUM=1\n")) << strIni;
    EXPECT_NE(std::string::npos,
              strIni.find("[SystemStatus]\nLimitedCapability=true\nLimitedCapability_CashHardware=true\n"
                          "LimitedCapability_SignatureCapture=false\nLimitedCapability_PinPad=false\n"
                          "LimitedCapability_MagStripeReader=false\nErrorState=false\nErrorStateLaneText=\n"
                          "ErrorStateLaneManagerText=\nErrorPosControllerText=\nHaltedState=false\n"
                          "SAHaltedStateText=\n"))
        << strIni;
    EXPECT_FALSE(std::filesystem::exists(m_root / "Config" / "SystemConfig.Ini.writing"));
}

TEST_F(SystemsManagementThreadTest, StatusFlagsTurnTheStatesAsTheTableSays)
{
    // Read at construction: halted and limited, no error.
    WriteFile(m_root / "Config" / "SystemConfig.Ini",
              "[SystemStatus]\nLimitedCapability_PinPad=False\nSAHaltedStateText=Assistant\nErrorState=true\n");
    StartSystems();
    SystemsManagementThread* pThread = dynamic_cast<SystemsManagementThread*>(m_pRoot);
    ASSERT_NE(nullptr, pThread);
    struct Row
    {
        const char* szIn;
        const char* szHaltedLimited;
        const char* szHaltedError;
    };
    const Row rows[] = {{"IDLE", "IDLE_LIMITED", "IDLE_SA_HALTED"}, {"BUSY", "BUSY_LIMITED", "BUSY_SA_HALTED"},
                        {"CLOSED", "CLOSED_LIMITED", "CLOSED_ERROR"}, {"OFFLINE", "OFFLINE_LIMITED", "OFFLINE_ERROR"},
                        {"OPENING", "OPENING", "OPENING"}};
    for (const Row& row : rows)
        EXPECT_EQ(row.szHaltedLimited, pThread->CheckForUpdateOfAvailabilityBasedOnMemberData(row.szIn)) << row.szIn;
    Post(Simple("REGISTER_LANE_ERROR_STATE", "jam"));
    // Served once the marker state has gone out.
    SystemsManagementSupport(false).SystemAvailabilityExt(AvailabilityStateEnum::UNAVAILABLE, "");
    WaitForSent(1);
    for (const Row& row : rows)
        EXPECT_EQ(row.szHaltedError, pThread->CheckForUpdateOfAvailabilityBasedOnMemberData(row.szIn)) << row.szIn;
    const std::string strIni = ReadFile(m_root / "Config" / "SystemConfig.Ini");
    EXPECT_NE(std::string::npos, strIni.find("LimitedCapability_PinPad=False\n")) << strIni;
    EXPECT_NE(std::string::npos, strIni.find("ErrorState=true\n")) << strIni;
    EXPECT_NE(std::string::npos, strIni.find("ErrorStateLaneText=jam\n")) << strIni;
    EXPECT_NE(std::string::npos, strIni.find("HaltedState=true\n")) << strIni;
}

TEST_F(SystemsManagementThreadTest, ALaneEventRecordEscapesItsTextsAndKeepsTheCDataSectionWhole)
{
    StartSystems();
    Post(Simple("REGISTER_LOCAL_SHOPPER_ASSISTANT", "42"));
    SystemsManagementSupport support(true);
    support.SystemEventExtWithFieldData(SystemEventIdEnum::EXTRACT_TAKEN, "<CaptureData>a&b</CaptureData>",
                                        "x</AdditionalInformation><Injected/>", "TRUE", "", "", "", "", "", 3);
    // A packet built by hand with debug data that would close the CDATA section.
    SystemsManagementPacketType* pBody = new SystemsManagementPacketType(true);
    pBody->SetPacketType(SystemsManagementPacketTypeEnum::LANE_EVENT);
    pBody->SetSystemEvent(new SystemEventPacketType(true));
    pBody->GetSystemEvent()->SetEventId(SystemEventIdEnum::CLOSE_LANE);
    pBody->GetSystemEvent()->SetQuorTransactionID("T9");
    pBody->GetSystemEvent()->SetDebugContextData("a]]>b");
    pBody->GetSystemEvent()->SetWeight("1.5");
    SystemsManagementPacket* pPacket = ThesselFactory::GetThesselFactory()->GetNewSystemsManagementPacket("Test");
    pPacket->SetPacketData(pBody);
    Post(pPacket);
    const std::vector<SentRecord> vSent = WaitForSent(2);
    ASSERT_EQ(2u, vSent.size());

    EXPECT_EQ("LANE_EVENT", vSent[0].strType);
    EXPECT_EQ("3", vSent[0].strSeverity);
    const std::string& strFirst = vSent[0].strData;
    EXPECT_EQ(0u, strFirst.find("<LogLaneEvent><EventID>EXTRACT_TAKEN</EventID><LaneType>FullLane</LaneType>"
                                "<QuorTransactionID>-1</QuorTransactionID><SaActivity>LOCAL</SaActivity>"
                                "<SaReferenceID>42</SaReferenceID><SystemHalted>false</SystemHalted>"
                                "<EventSpecificData>&lt;CaptureData&gt;a&amp;b&lt;/CaptureData&gt;</EventSpecificData>"
                                "<AdditionalInformation>x&lt;/AdditionalInformation&gt;&lt;Injected/&gt;"
                                "</AdditionalInformation><DebugContextData><![CDATA[<TimeStamp>"))
        << strFirst;
    EXPECT_EQ("<CaptureData>a&b</CaptureData>", Value(strFirst, "//EventSpecificData"));
    EXPECT_EQ("x</AdditionalInformation><Injected/>", Value(strFirst, "//AdditionalInformation"));

    const std::string& strSecond = vSent[1].strData;
    EXPECT_EQ("6", vSent[1].strSeverity) << "no LogSeverity property";
    EXPECT_EQ("T9", Value(strSecond, "//QuorTransactionID"));
    EXPECT_EQ("1.5", Value(strSecond, "//Weight"));
    EXPECT_EQ("", Value(strSecond, "//AdditionalInformation"));
    EXPECT_EQ(0u, Value(strSecond, "//DebugContextData").find("a]]>b<TimeStamp>")) << strSecond;
}

TEST_F(SystemsManagementThreadTest, WithTheInterfaceOffNothingIsSent)
{
    SetOptionValue("DisableAvailabilityLogging", "true");
    StartSystems();
    SystemsManagementSupport support(true);
    support.SystemAvailabilityExt(AvailabilityStateEnum::IDLE, "");
    support.SystemEventExt(SystemEventIdEnum::CLOSE_LANE, "", "", 6);
    // The callback travels the same queue: once the listener has it, both were served.
    TestThread* pListener = NewListener();
    Post(ThesselFactory::GetThesselFactory()->GetNewCallBackEventPacket(CallBackEventPacket::REGISTER_CALLBACK, "Test",
                                                                          "Done", pListener));
    support.SystemsMgmtCallback("Done", 0, 0);
    ASSERT_TRUE(ThreadTestSupport::WaitUntil([&] { return pListener->m_Eventque.getSize() == 1; }));
    std::lock_guard<std::mutex> lock(m_sentLock);
    EXPECT_TRUE(m_vSent.empty());
}

TEST_F(SystemsManagementThreadTest, CallbacksWaitForTheirListenerInOrderAndOnlyTheNewestAreKept)
{
    StartSystems();
    SystemsManagementSupport support(true);
    support.SystemsMgmtCallback("Later", 1, 1);
    const int nMax = static_cast<int>(SystemsManagementThread::MAX_FORWARDED_CALLBACKS);
    for (int n = 0; n < nMax; ++n)
        support.SystemsMgmtCallback("Never", 0, n);
    support.SystemsMgmtCallback("Later", 1, 2);
    TestThread* pLater = NewListener();
    Post(ThesselFactory::GetThesselFactory()->GetNewCallBackEventPacket(CallBackEventPacket::REGISTER_CALLBACK, "Test",
                                                                          "Later", pLater));
    TestThread* pNever = NewListener();
    Post(ThesselFactory::GetThesselFactory()->GetNewCallBackEventPacket(CallBackEventPacket::REGISTER_CALLBACK, "Test",
                                                                          "Never", pNever));
    ASSERT_TRUE(ThreadTestSupport::WaitUntil([&] { return pNever->m_Eventque.getSize() >= size_t(nMax - 1); }));

    // The oldest kept callbacks ("Later" 1, then "Never" 0) gave way to the newest.
    std::vector<std::string> vLater;
    while (EventPacket* pPacket = pLater->m_Eventque.dequeue(false))
    {
        EXPECT_EQ("SystemsManagement", pPacket->GetSourceName());
        vLater.push_back(pPacket->GetCustomPropertyValue("SMS_CALLBACK_ID"));
        delete pPacket;
    }
    EXPECT_EQ(std::vector<std::string>{"2"}, vLater);
    std::vector<std::string> vNever;
    while (EventPacket* pPacket = pNever->m_Eventque.dequeue(false))
    {
        vNever.push_back(pPacket->GetCustomPropertyValue("SMS_CALLBACK_ID"));
        delete pPacket;
    }
    ASSERT_EQ(static_cast<size_t>(nMax - 1), vNever.size());
    EXPECT_EQ("1", vNever.front());
    EXPECT_EQ(std::to_string(nMax - 1), vNever.back());
}

// A listener is kept with the generation it registered under: a thread listed again at the
// same address (as a new thread may be) is not the listener, and a registrant that is no
// longer a running thread is not registered at all.
TEST_F(SystemsManagementThreadTest, CallbacksReachOnlyTheListingThatRegistered)
{
    StartSystems();
    SystemsManagementSupport support(true);
    auto registerFor = [&](const char* szName, ThreadBase* pListener) {
        Post(ThesselFactory::GetThesselFactory()->GetNewCallBackEventPacket(CallBackEventPacket::REGISTER_CALLBACK,
                                                                              "Test", szName, pListener));
    };
    ThreadValidator* pValidator = ThreadValidator::GetThreadValidator();

    TestThread* pFirst = NewListener();
    registerFor("Event", pFirst);
    support.SystemsMgmtCallback("Event", 0, 1);
    ASSERT_TRUE(ThreadTestSupport::WaitUntil([&] { return pFirst->m_Eventque.getSize() == 1; }));
    pValidator->RemoveValidThreadPtr(pFirst);
    pValidator->AddValidThreadPtr(pFirst);
    support.SystemsMgmtCallback("Event", 0, 2);

    // Registered while unlisted: refused, so its callback waits for a real listener.
    TestThread* pUnlisted = NewListener();
    pValidator->RemoveValidThreadPtr(pUnlisted);
    registerFor("Other", pUnlisted);
    support.SystemsMgmtCallback("Other", 0, 3);
    TestThread* pLater = NewListener();
    registerFor("Other", pLater);

    // The queue is served in order: once the later listener has its callback, the others
    // were decided.
    ASSERT_TRUE(ThreadTestSupport::WaitUntil([&] { return pLater->m_Eventque.getSize() == 1; }));
    EXPECT_EQ(1u, pFirst->m_Eventque.getSize()) << "a new listing at the listener's address was posted to";
    EXPECT_EQ(0u, pUnlisted->m_Eventque.getSize());
    EventPacket* pPacket = pLater->m_Eventque.dequeue(false);
    ASSERT_NE(nullptr, pPacket);
    EXPECT_EQ("3", pPacket->GetCustomPropertyValue("SMS_CALLBACK_ID"));
    delete pPacket;
}

TEST_F(SystemsManagementThreadTest, ExtractsAreReportedAndTheAgentCanAskForOne)
{
    StartCapture();
    StartSystems();
    // A green-button extract reaches the agent as EXTRACT_TAKEN with its report.
    CaptureSupport marker(true);
    marker.SetUniqueName("Marker");
    marker.CaptureExt(CaptureLevelType::CAPTURE_LEVEL_MARKPOINT, 0, "Lane.cpp", 1, "TakeExtract-GreenButton");
    std::vector<SentRecord> vSent = WaitForSent(1);
    ASSERT_EQ(1u, vSent.size());
    EXPECT_EQ("EXTRACT_TAKEN", Value(vSent[0].strData, "//EventID"));
    const std::string strReport = Value(vSent[0].strData, "//EventSpecificData");
    EXPECT_EQ(0u, strReport.find("<CaptureData>\n\t<CaptureFile>" + (m_root / "Extract").string() + "/QUOR_"))
        << strReport;
    EXPECT_NE(std::string::npos,
              strReport.find("_Extract_GreenButton.jar</CaptureFile>\n\t<CaptureSolicited>false</CaptureSolicited>\n"
                             "\t<CaptureId>0</CaptureId>\n</CaptureData>"))
        << strReport;

    // The agent asks for a capture through the comm child.
    SimpleEventPacket* pCallback =
        ThesselFactory::GetThesselFactory()->GetNewSimpleEventPacket(EventPacket::COMM_DATA_RECEIVED_PACKET_ID,
                                                                     "JMXCommInterfaceThread", "JMX_CALLBACK_EVENT");
    pCallback->AddCustomProperty("CallBackType", "JMX_EVENT_CALLBACK_CAPTURE");
    pCallback->AddCustomProperty("Qualifier", "5");
    pCallback->AddCustomProperty("CommandID", "17");
    Post(pCallback);
    vSent = WaitForSent(3);
    ASSERT_EQ(3u, vSent.size());
    EXPECT_EQ("EXTRACT_PESK_REQUESTED", Value(vSent[1].strData, "//EventID"));
    EXPECT_EQ("SystemsManagementThread::TakeCapture( qual=5, id=17 )", Value(vSent[1].strData, "//AdditionalInformation"));
    EXPECT_EQ("EXTRACT_TAKEN", Value(vSent[2].strData, "//EventID"));
    const std::string strSolicited = Value(vSent[2].strData, "//EventSpecificData");
    EXPECT_NE(std::string::npos, strSolicited.find("_Extract_Solicited.jar</CaptureFile>\n\t<CaptureSolicited>true"
                                                   "</CaptureSolicited>\n\t<CaptureId>17</CaptureId>"))
        << strSolicited;
}
