// The device utility worker on a recording controlling source: the control packet it
// builds and where it goes, parameter validation, and "ProcessEventPacket" outside a
// state device thread.
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>

#include "CaptureSupport.h"
#include "CapturedOutput.h"
#include "DeviceProbe.h"
#include "DeviceThread.h"
#include "DeviceUtilityWorker.h"
#include "Threads/ThreadTreeTestFixture.h"

namespace
{

// The fixture gives each test a fresh worker whose controlling source is the recorder m_source.
// SendList builds the arguments, Send calls the worker by method name, and the test then reads
// from m_source.m_sent what went out and by which route. The return value tells acceptance (1)
// from refusal (0).
class DeviceUtilityWorkerTest : public ThreadTreeTesting::ThreadTreeTest
{
protected:
    void SetUp() override
    {
        ThreadTreeTest::SetUp();
        m_pWorker.reset(new DeviceUtilityWorker(&m_source, "Tests", "Dev-UtilWorker"));
        m_pWorker->SetLogicalName("Util");
    }

    void TearDown() override
    {
        // The worker is destroyed while the source it points to still exists, and the recorded
        // packets and the document are dropped before the base fixture is torn down. Left to the
        // member destructors, this would happen after the base tear-down.
        m_pWorker.reset();
        m_source.m_sent.clear();
        m_pData.reset();
        ThreadTreeTest::TearDown();
    }

    // The parameters of "SendDeviceControlPacket"; the document stays the test's.
    ParameterList& SendList(const char* szTarget, bool bWithData = true)
    {
        // This frees the list of the call before, so a reference from an earlier SendList must not
        // be used any more.
        m_list.reset(new ParameterList());
        m_list->Add(zelkString("Scale"), "DeviceClass");
        m_list->Add(zelkString("Scale1"), "DeviceName");
        m_list->Add(zelkString("DEVICE_DATA_RECEIVED_PACKET_ID"), "PacketID");
        m_list->Add(zelkString("Weighed"), "Command");
        // The document is made once per test and lent to later lists as a raw pointer. The first
        // and the third send below both deliver "5" from it, so sending must not use it up.
        if (!m_pData)
            m_pData.reset(ThesselFactory::GetThesselFactory()->GetNewXMLDataWrapper("<Weight>5</Weight>", false));
        // Without a document the entry is still added with a null pointer, so the list keeps its
        // six entries and the call is accepted.
        m_list->Add(bWithData ? m_pData.get() : nullptr, "Data");
        m_list->Add(zelkString(szTarget), "TargetThreadID");
        return *m_list;
    }

    // With bValidate the worker just checks the list; without it the list is checked and the
    // packet is sent.
    long Send(ParameterList& list, bool bValidate = false)
    {
        return m_pWorker->InvokeMethod("SendDeviceControlPacket", &list, bValidate);
    }

    // Declared before the worker, so that it is also destroyed after it.
    RecordingSource m_source;
    std::unique_ptr<DeviceUtilityWorker> m_pWorker;
    std::unique_ptr<ParameterList> m_list;
    std::unique_ptr<XMLDataWrapper> m_pData;
};

TEST_F(DeviceUtilityWorkerTest, SendDeviceControlPacketBuildsThePacketAndSendsItToTheTargetOrTheRegisteredSource)
{
    // The three sends cover the choice of target: a named target wins, an empty one goes to the
    // plain source, and the same empty one goes to "PU" once that proxy is registered under the
    // worker's logical name.
    EXPECT_EQ(1, Send(SendList("Asker")));
    EXPECT_EQ(1, Send(SendList("", false)));
    m_pWorker->RegisterSourceProxy("Util", "Util", "PU");
    EXPECT_EQ(1, Send(SendList("")));
    ASSERT_EQ(3u, m_source.m_sent.size());
    // Expected routes in sending order; index 1 is the send without a document.
    const char* const routes[] = {"proxy:Asker", "source", "proxy:PU"};
    for (size_t i = 0; i < 3; ++i)
    {
        const SentPacket& sent = m_source.m_sent[i];
        EXPECT_EQ(routes[i], sent.Route);
        ASSERT_NE(nullptr, sent.Control());
        EXPECT_EQ(DeviceControlPacket::DEVICE_DATA_RECEIVED_PACKET_ID, sent.Control()->GetPacketID());
        EXPECT_EQ("Dev", sent.Control()->GetSourceName());
        EXPECT_EQ("Scale", sent.Control()->GetDeviceClass());
        EXPECT_EQ("Scale1", sent.Control()->GetDeviceName());
        EXPECT_EQ("Weighed", sent.Control()->GetCommand());
        // Without a document the packet keeps the data the factory gave it: none.
        EXPECT_EQ(i == 1 ? "" : "5", sent.Data("/Weight"));
    }
}

TEST_F(DeviceUtilityWorkerTest, AWrongParameterListFailsValidationAndValidationSendsNothing)
{
    CaptureSupport::SetEnableNormalCapture(true);
    EXPECT_EQ(1, Send(SendList(""), true));
    EXPECT_TRUE(m_source.m_sent.empty());

    struct Case
    {
        const char* What;
        std::function<void(ParameterList&)> Change;
    };
    // "extra" makes a seventh entry with the six good ones intact; "wrong kind" keeps six but
    // marks "Command" as a boolean.
    const Case cases[] = {{"extra", [](ParameterList& list) { list.Add(zelkString("x"), "Extra"); }},
                          {"wrong kind", [](ParameterList& list) { list.ItemDataByName("Command")->dcType = ParameterList::dcBool; }}};
    for (const Case& c : cases)
    {
        // A new list per case keeps the change of one case out of the next.
        ParameterList& list = SendList("");
        c.Change(list);
        // Both modes must refuse with the same message, so a caller that skips the validating call
        // is still checked.
        for (bool bValidate : {true, false})
        {
            const std::string strOut = CapturedOutputOf([&] { EXPECT_EQ(0, Send(list, bValidate)) << c.What; });
            EXPECT_TRUE(ThreadTreeTesting::HasLine(strOut, {"Invalid Parameters specified for SendCashDeviceControlPacket."}))
                << c.What << ": " << strOut;
        }
    }
    // One entry of the six is given: too few is refused like too many.
    ParameterList missing;
    missing.Add(zelkString("Scale"), "DeviceClass");
    EXPECT_EQ(0, Send(missing));
    EXPECT_TRUE(m_source.m_sent.empty());
}

TEST_F(DeviceUtilityWorkerTest, ProcessEventPacketOutsideAStateDeviceThreadDoesNothing)
{
    CaptureSupport::SetEnableNormalCapture(true);
    std::unique_ptr<EventPacket> pEvent(ThesselFactory::GetThesselFactory()->GetNewEventPacket("E", "Test"));
    ParameterList list;
    list.Add(pEvent.get(), "EventPacket");
    // Validation accepts this list, so the 0 of the real call comes from the controlling source
    // not being a state device thread, not from the parameters.
    EXPECT_EQ(1, m_pWorker->InvokeMethod("ProcessEventPacket", &list, true));
    EXPECT_EQ(0, m_pWorker->InvokeMethod("ProcessEventPacket", &list, false));
    EXPECT_TRUE(m_source.m_sent.empty());

    // The same in a plain device thread.
    {
        // Declared before the worker that points to it, so the worker is destroyed first.
        DeviceThread thread;
        DeviceUtilityWorker worker(&thread, "Tests", "Dev-UtilWorker");
        EXPECT_EQ(0, worker.InvokeMethod("ProcessEventPacket", &list, false));
    }

    ParameterList wrong;
    // The name is right but the value is a string instead of a packet. The result is 0 as above,
    // so the logged message is what tells the two apart.
    wrong.Add(zelkString("E"), "EventPacket");
    const std::string strOut =
        CapturedOutputOf([&] { EXPECT_EQ(0, m_pWorker->InvokeMethod("ProcessEventPacket", &wrong, false)); });
    EXPECT_TRUE(ThreadTreeTesting::HasLine(strOut, {"Invalid Parameters specified for ProcessEventPacket."})) << strOut;
}

TEST_F(DeviceUtilityWorkerTest, TheWorkerServesItsLogicalNameAndIsNoSimpleDevice)
{
    ParameterList list;
    m_pWorker->GetDeviceList(list);
    ASSERT_EQ(1u, list.size());
    // The logical name given in SetUp serves as both the element name and the value of the single
    // entry.
    EXPECT_EQ("Util", std::string(list.ItemData(0)->ElementName));
    EXPECT_EQ("Util", std::string(list.ItemData(0)->strValue));
    EXPECT_FALSE(m_pWorker->SimpleDevice("Util", "Util"));
    EXPECT_TRUE(m_pWorker->MethodExists("SendDeviceControlPacket"));
    EXPECT_TRUE(m_pWorker->MethodExists("ProcessEventPacket"));
}

} // namespace
