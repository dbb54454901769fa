// The utility worker's functions called by name on a client that is not started: its
// registries, its own queue (read back by the test), event packets, logging and files.
#include <gtest/gtest.h>

#include <fstream>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "DeviceControlPacket.h"
#include "EventPacket.h"
#include "SimpleEventPacket.h"
#include "StateProcessingClient.h"
#include "SystemFactoryConfig.h"
#include "Threads/ThreadTreeTestFixture.h"
#include "ThesselFactory.h"
#include "UtilityWorkerBase.h"
#include "XMLDataWrapper.h"
#include "XMLEventPacket.h"
#include "WorkerCalls.h"

namespace
{

using ThreadTreeTesting::HasLine;

// A test fills a ParameterList, passes it to the worker by function name through Call or CallText,
// and checks the answer, the captured output and the state left in the client. SetUp builds a new
// client and worker for each test, so registrations and queued packets do not carry over. Packets
// the worker puts into the client's queue belong to whoever takes them out: Next hands them over
// in a unique_ptr, and TearDown deletes what a test left behind.
class UtilityWorkerCallsTest : public ThreadTreeTesting::ThreadTreeTest
{
protected:
    // The worker is constructed with a raw pointer to the client, so the client has to exist
    // first. The name "Client" shows up again in the expectations, as the source name of sent
    // packets and as a prefix in the output.
    void SetUp() override
    {
        ThreadTreeTest::SetUp();
        m_pClient.reset(new StateProcessingClient());
        m_pClient->SetUniqueName("Client");
        m_pWorker.reset(new UtilityWorkerBase(m_pClient.get(), "Tests", "Utility"));
    }

    void TearDown() override
    {
        // The loop ends when dequeue returns null for an empty queue. It has to run before the
        // client is reset, because the queue is a member of the client.
        while (EventPacket* pLeft = m_pClient->m_Eventque.dequeue(false))
            delete pLeft;
        // The worker goes before the client, whose raw pointer it was given.
        m_pWorker.reset();
        m_pClient.reset();
        ThreadTreeTest::TearDown();
    }

    // For functions that answer a number. Pass pOut when the test also has to search the captured
    // output with HasLine.
    long Call(const char* szName, ParameterList& params, std::string* pOut = nullptr)
    {
        return CallWorker(*m_pWorker, szName, params, pOut);
    }

    // For functions that answer a text, so a yes or no arrives here as "true" or "false" and not
    // as 1 or 0.
    std::string CallText(const char* szName, ParameterList& params, std::string* pOut = nullptr)
    {
        return CallPreProcessor(*m_pWorker, szName, params, pOut);
    }

    // The next packet of the client's own queue, owned by the caller.
    std::unique_ptr<EventPacket> Next() { return std::unique_ptr<EventPacket>(m_pClient->m_Eventque.dequeue(false)); }

    // Returns a raw pointer that the caller must own. A document passed to the worker by pointer
    // stays with the test, which is why callers hold it in a unique_ptr.
    static XMLDataWrapper* NewXML(const char* szText, bool bReadOnly = false)
    {
        return ThesselFactory::GetThesselFactory()->GetNewXMLDataWrapper(szText, bReadOnly);
    }

    // Declared before the worker, so that member destruction, which runs in reverse order, would
    // also destroy the worker first.
    std::unique_ptr<StateProcessingClient> m_pClient;
    std::unique_ptr<UtilityWorkerBase> m_pWorker;
};

ParameterList Names(const char* szLogical, const char* szReal)
{
    // Add takes the value first and the parameter's name second; swapping them would still
    // compile, since both are texts.
    ParameterList params;
    params.Add(szLogical, "LogicalName");
    params.Add(szReal, "RealName");
    return params;
}

TEST_F(UtilityWorkerCallsTest, ThreadsRegisterOnceUnderANonEmptyLogicalName)
{
    std::string strOut;
    ParameterList pos = Names("Pos", "Sibling");
    EXPECT_EQ(1, Call("RegisterThread", pos));
    // Same logical name, different real name. The refusal together with the unchanged entry
    // "Sibling" shows that a second registration does not overwrite the first.
    ParameterList again = Names("Pos", "Other");
    EXPECT_EQ(0, Call("RegisterThread", again, &strOut));
    EXPECT_TRUE(HasLine(strOut, {"Thread already added to registration list"})) << strOut;
    EXPECT_EQ("Sibling", m_pClient->GetThreadEntry("Pos"));
    // An empty logical name gives the same message as a duplicate, so that line in the output does
    // not prove that an entry exists.
    ParameterList noLogical = Names("", "Sibling");
    EXPECT_EQ(0, Call("RegisterThread", noLogical, &strOut));
    EXPECT_TRUE(HasLine(strOut, {"Thread already added to registration list"})) << strOut;
    ParameterList noReal = Names("Scale", "");
    EXPECT_EQ(0, Call("RegisterThread", noReal, &strOut));
    EXPECT_TRUE(HasLine(strOut, {"Invalid Thread id specified for registration"})) << strOut;

    ParameterList known;
    known.Add("Pos", "ThreadID");
    EXPECT_EQ("true", CallText("CheckIfThreadRegistered", known));
    ParameterList unknown;
    // "Scale" was refused above for its empty real name, so "false" here also shows that the
    // refused call left no entry behind.
    unknown.Add("Scale", "ThreadID");
    EXPECT_EQ("false", CallText("CheckIfThreadRegistered", unknown));
    ParameterList empty;
    // An empty id answers "false" just like an unknown one; the output line alone tells the two
    // apart.
    empty.Add("", "ThreadID");
    EXPECT_EQ("false", CallText("CheckIfThreadRegistered", empty, &strOut));
    EXPECT_TRUE(HasLine(strOut, {"(CheckIfThreadRegistered) Parameter Missing or incorrect type: ThreadID "})) << strOut;
}

TEST_F(UtilityWorkerCallsTest, ADeviceNotificationRegistersItsSourceOnceAndTheResultStaysZero)
{
    ThesselFactory* pFactory = ThesselFactory::GetThesselFactory();
    // Both passes announce the same device, Scanner and Hand, from different source threads. As
    // the call answers 0 for the accepted and the ignored notification alike, the test has to read
    // the registry to see which one counted.
    for (const char* szSource : {"ScannerThread", "OtherThread"})
    {
        std::unique_ptr<DeviceControlPacket> pNotify(
            pFactory->GetDeviceControlPacket("Scanner", DeviceControlPacket::DEVICE_NOTIFY_PACKET_ID, szSource));
        pNotify->SetDeviceName("Hand");
        ParameterList params;
        // The list gets a plain pointer while pNotify keeps ownership, and the packet is gone at
        // the end of the pass. The registry is read after that, so its entries must not depend on
        // the packet.
        params.Add(pNotify.get(), "EventPacket");
        EXPECT_EQ(0, Call("RegisterDevice", params));
    }
    // This packet has the notification id but is not created as a device control packet. The name
    // list checked below still holds just "Hand", so the id alone does not register anything.
    std::unique_ptr<EventPacket> pPlain(NewPacket(DeviceControlPacket::DEVICE_NOTIFY_PACKET_ID, "Plain"));
    ParameterList plain;
    plain.Add(pPlain.get(), "EventPacket");
    EXPECT_EQ(0, Call("RegisterDevice", plain));
    EXPECT_EQ("ScannerThread", m_pClient->GetDeviceThreadEntry("Scanner", "Hand"));
    EXPECT_EQ(std::vector<zelkString>{"Hand"}, m_pClient->GetDeviceNameList("Scanner"));

    ParameterList registered;
    registered.Add("Scanner", "DeviceClass");
    registered.Add("Hand", "DeviceName");
    EXPECT_EQ(1, Call("ValidateDeviceRegistration", registered));
    // The class is registered but the name is not, which shows that validation looks at both.
    ParameterList other;
    other.Add("Scanner", "DeviceClass");
    other.Add("Flatbed", "DeviceName");
    EXPECT_EQ(0, Call("ValidateDeviceRegistration", other));

    // A device nobody registered is not controlled.
    std::string strOut;
    ParameterList control;
    control.Add("Scanner", "DeviceClass");
    control.Add("Flatbed", "DeviceName");
    control.Add(DeviceControlPacket::DEVICE_ENABLE_PACKET_ID, "MsgType");
    control.Add("", "DeviceCommand");
    EXPECT_EQ(0, Call("ControlDevice", control, &strOut));
    EXPECT_TRUE(HasLine(strOut, {"DeviceControl Called before Device Registered: Scanner::Flatbed"})) << strOut;
    // With an unknown message type and an empty class the call fails on these values, before any
    // question of registration, and the message ends right after "DeviceClass=" because the class
    // is empty.
    ParameterList noClass;
    noClass.Add("", "DeviceClass");
    noClass.Add("", "DeviceName");
    noClass.Add("SOMETHING", "MsgType");
    noClass.Add("", "DeviceCommand");
    EXPECT_EQ(0, Call("ControlDevice", noClass, &strOut));
    EXPECT_TRUE(HasLine(strOut, {"Invalid PacketID and Device Type: PacketID=SOMETHING, DeviceClass="})) << strOut;
}

TEST_F(UtilityWorkerCallsTest, ADeviceNotificationWithReadOnlyDataLeavesTheCallersDocumentAlone)
{
    // The counter is static and shared by all packets, so the test compares it with its value
    // before the call and not with zero. An equal count afterwards means that the packet made for
    // the broadcast was deleted.
    const LONG nPackets = EventPacket::s_ObjectCount;
    std::unique_ptr<XMLDataWrapper> pData(NewXML("<ScannerData><Mode>fast</Mode></ScannerData>", true));
    ASSERT_TRUE(pData->Loaded());
    ParameterList params;
    params.Add("", "DeviceClass");
    params.Add("Hand", "DeviceName");
    params.Add(DeviceControlPacket::DEVICE_NOTIFY_PACKET_ID, "MsgType");
    params.Add("Start", "DeviceCommand");
    // pData still owns the document. If the packet took it over, deleting the packet would destroy
    // it, and the checks below would read freed memory before pData deleted it a second time.
    params.Add(pData.get(), "DeviceData");
    // The client has no children: the broadcast copies to none and deletes the packet.
    EXPECT_EQ(1, Call("ControlDeviceWithData", params));
    EXPECT_EQ(nPackets, EventPacket::s_ObjectCount);
    EXPECT_TRUE(pData->Loaded());
    EXPECT_EQ("fast", std::string(pData->GetDataStr("//Mode", TRUE)));
}

TEST_F(UtilityWorkerCallsTest, HeldEventsGoBackToTheClientsQueueInOrderMarkedAsQueued)
{
    // pEvent is destroyed at the end of each pass, yet the three events are read back later, so
    // the worker has to keep copies and not the pointers it was given.
    for (const char* szId : {"FIRST", "SECOND", "THIRD"})
    {
        std::unique_ptr<EventPacket> pEvent(NewPacket(szId));
        ParameterList params;
        params.Add(pEvent.get(), "EventPacket");
        EXPECT_EQ(1, Call("QueueStateEvent", params));
    }
    ParameterList none;
    // A bare nullptr would fit several pointer overloads of Add; the cast selects the one for
    // packets, so the call sees a packet parameter that is null.
    none.Add(static_cast<EventPacket*>(nullptr), "EventPacket");
    std::string strOut;
    EXPECT_EQ(0, Call("QueueStateEvent", none, &strOut));
    EXPECT_TRUE(HasLine(strOut, {"QueueStateEvent:  No Event Provided to Queue"})) << strOut;

    ParameterList one;
    // With DequeueAll false one call moves a single event, the oldest. Two events stay with the
    // worker for the second half of the test.
    one.Add(false, "DequeueAll");
    EXPECT_EQ(1, Call("DeQueueStateEvent", one));
    ASSERT_EQ(1u, m_pClient->m_Eventque.getSize());
    std::unique_ptr<EventPacket> pFirst = Next();
    EXPECT_EQ("FIRST", pFirst->GetPacketID());
    // The mark is a custom property with the text "true", which lets a handler tell a requeued
    // event from a new one.
    EXPECT_EQ("true", pFirst->GetCustomPropertyValue("EventQueued"));

    ParameterList all;
    all.Add(true, "DequeueAll");
    EXPECT_EQ(1, Call("DeQueueStateEvent", all));
    // The temporary unique_ptr lives until the end of the statement, so the id is compared before
    // the packet is deleted.
    EXPECT_EQ("SECOND", Next()->GetPacketID());
    EXPECT_EQ("THIRD", Next()->GetPacketID());
    // The same list is used again with nothing left to move, and the answer changes from 1 to 0.
    EXPECT_EQ(0, Call("DeQueueStateEvent", all, &strOut));
    EXPECT_EQ(0u, m_pClient->m_Eventque.getSize());
}

TEST_F(UtilityWorkerCallsTest, AMessageToTheLocalThreadCarriesItsDataAndTextProperties)
{
    ParameterList first;
    // "LOCAL-THREAD" addresses the worker's own client, so the packet lands in the queue that Next
    // reads.
    first.Add("LOCAL-THREAD", "ThreadId");
    first.Add("PLAIN", "MsgPacketID");
    // Empty data decides the packet's class: no SimpleEventPacket is made, as the failed cast
    // further down shows, whereas "4711" produces one.
    first.Add("", "SimpleData");
    first.Add(false, "ForceMessageToFrontOfQueue");
    EXPECT_EQ(1, Call("SendThreadMessage", first));

    std::string strOut;
    ParameterList urgent;
    urgent.Add("LOCAL-THREAD", "ThreadId");
    urgent.Add("URGENT", "MsgPacketID");
    urgent.Add("4711", "SimpleData");
    // URGENT is sent after PLAIN but has to be read before it, which is what the flag changes.
    urgent.Add(true, "ForceMessageToFrontOfQueue");
    // Parameters beyond the four fixed ones become custom properties if they are texts. "Lane" is
    // carried over, while the bool "Flag" is skipped with a line in the output; the call still
    // answers 1 and the packet ends up with one property.
    urgent.Add("3", "Lane");
    urgent.Add(true, "Flag");
    EXPECT_EQ(1, Call("SendThreadMessage", urgent, &strOut));
    EXPECT_TRUE(HasLine(strOut, {"Send Thread Message - Parameter Flag skipped due to incorrect type."})) << strOut;

    std::unique_ptr<EventPacket> pUrgent = Next();
    EXPECT_EQ("URGENT", pUrgent->GetPacketID());
    EXPECT_EQ("Client", pUrgent->GetSourceName());
    SimpleEventPacket* pSimple = dynamic_cast<SimpleEventPacket*>(pUrgent.get());
    // This stops the test on a wrong packet class, since the next line dereferences the cast's
    // result.
    ASSERT_NE(nullptr, pSimple);
    EXPECT_EQ("4711", pSimple->GetData());
    EXPECT_EQ("3", pUrgent->GetCustomPropertyValue("Lane"));
    EXPECT_EQ(1, pUrgent->GetCustomPropertiesCount());
    std::unique_ptr<EventPacket> pPlain = Next();
    EXPECT_EQ("PLAIN", pPlain->GetPacketID());
    EXPECT_EQ(nullptr, dynamic_cast<SimpleEventPacket*>(pPlain.get()));

    // An XML message needs a loaded document; the packet carries a copy.
    std::unique_ptr<XMLDataWrapper> pXML(NewXML("<Item><Code>1</Code></Item>"));
    ParameterList withData;
    withData.Add("LOCAL-THREAD", "ThreadId");
    withData.Add("ITEM", "MsgPacketID");
    withData.Add(pXML.get(), "XMLData");
    withData.Add(false, "ForceMessageToFrontOfQueue");
    EXPECT_EQ(1, Call("SendThreadMessageWithData", withData));
    std::unique_ptr<EventPacket> pItem = Next();
    ASSERT_NE(nullptr, pItem->GetContainedDataPtr());
    EXPECT_NE(pXML.get(), pItem->GetContainedDataPtr());
    EXPECT_EQ("Item", pItem->GetContainedDataPtr()->GetRootElementName());
    // A wrapper created without text holds no document. The call must refuse it, and the empty
    // queue at the end of the test shows that nothing was sent.
    std::unique_ptr<XMLDataWrapper> pEmpty(ThesselFactory::GetThesselFactory()->GetNewXMLDataWrapper());
    ParameterList unloaded;
    unloaded.Add("LOCAL-THREAD", "ThreadId");
    unloaded.Add("ITEM", "MsgPacketID");
    unloaded.Add(pEmpty.get(), "XMLData");
    unloaded.Add(false, "ForceMessageToFrontOfQueue");
    EXPECT_EQ(0, Call("SendThreadMessageWithData", unloaded, &strOut));
    EXPECT_TRUE(HasLine(strOut, {"(Client)Invalid Message Packet provided to SendThreadMessageWithData:"})) << strOut;

    // A forwarded packet is a copy; without assuming the source it keeps the original's.
    std::unique_ptr<EventPacket> pGiven(NewPacket("GIVEN", "Scale"));
    for (bool bAssume : {false, true})
    {
        ParameterList forward;
        forward.Add("LOCAL-THREAD", "ThreadId");
        forward.Add(pGiven.get(), "EventPacket");
        forward.Add(bAssume, "AssumeSourceName");
        EXPECT_EQ(1, Call("ForwardThreadMessage", forward));
        std::unique_ptr<EventPacket> pCopy = Next();
        EXPECT_NE(pGiven.get(), pCopy.get());
        EXPECT_EQ(bAssume ? "Client" : "Scale", pCopy->GetSourceName());
    }
    // Checked after the pass that assumed the source name: "Client" was written into the copy, and
    // the given packet still says "Scale".
    EXPECT_EQ("Scale", pGiven->GetSourceName());
    EXPECT_EQ(0u, m_pClient->m_Eventque.getSize());
}

TEST_F(UtilityWorkerCallsTest, EventPacketsTakeNodesTextsAndProperties)
{
    // release() hands the document over to the new packet, so pBody is null from then on and the
    // body is read through GetContainedDataPtr.
    std::unique_ptr<XMLDataWrapper> pBody(NewXML("<Sale><Total>5</Total></Sale>"));
    std::unique_ptr<EventPacket> pEvent(
        ThesselFactory::GetThesselFactory()->GetNewXMLEventPacket("SALE", "Pos", pBody.release()));
    std::unique_ptr<XMLDataWrapper> pInput(NewXML("<Tender><Cash>2</Cash></Tender>"));

    ParameterList node;
    node.Add(pEvent.get(), "EventPacket");
    // The body has no Payment element yet, so the call has to create it before it can place the
    // input there. The check uses //Cash, which finds the value at any depth below Payment.
    node.Add("//Sale/Payment", "XPathQuery");
    node.Add(pInput.get(), "Input");
    std::string strOut;
    EXPECT_EQ(1, Call("SetEventPacketNode", node, &strOut)) << strOut;
    EXPECT_EQ("2", std::string(pEvent->GetContainedDataPtr()->GetDataStr("/Sale/Payment//Cash", TRUE)));

    // The path names an existing element here: Total starts as 5 and must read 7 afterwards.
    ParameterList data;
    data.Add(pEvent.get(), "EventPacket");
    data.Add("/Sale/Total", "XPathQuery");
    data.Add("7", "Input");
    EXPECT_EQ(1, Call("SetEventPacketData", data));
    EXPECT_EQ("7", std::string(pEvent->GetContainedDataPtr()->GetDataStr("/Sale/Total", TRUE)));

    // This packet contains no XML. Setting a node fails on it, but the properties set further down
    // work, because they do not need a document.
    std::unique_ptr<EventPacket> pPlain(NewPacket("PLAIN"));
    ParameterList noXML;
    noXML.Add(pPlain.get(), "EventPacket");
    noXML.Add("/Sale", "XPathQuery");
    noXML.Add(pInput.get(), "Input");
    EXPECT_EQ(0, Call("SetEventPacketNode", noXML, &strOut));
    EXPECT_TRUE(HasLine(strOut, {"SetEventPacketNode: Cannot set data in XML.  Either invalid packet or no xml contained"}))
        << strOut;

    // Setting the same property twice is allowed, and the later value "two" replaces "one".
    for (const char* szValue : {"one", "two"})
    {
        ParameterList property;
        property.Add(pPlain.get(), "EventPacket");
        property.Add("Lane", "PropertyName");
        property.Add(szValue, "Input");
        EXPECT_EQ(1, Call("SetEventPacketProperty", property));
    }
    EXPECT_EQ("two", pPlain->GetCustomPropertyValue("Lane"));
    ParameterList unnamed;
    unnamed.Add(pPlain.get(), "EventPacket");
    unnamed.Add("", "PropertyName");
    unnamed.Add("x", "Input");
    EXPECT_EQ(0, Call("SetEventPacketProperty", unnamed, &strOut));
    EXPECT_TRUE(HasLine(strOut, {"SetEventPacketProperty: Invalid packet or property name!!!"})) << strOut;

    // Outside event processing there is no event to read.
    ParameterList name;
    // Without a current event the answer is an empty text, the same as for an empty property, so
    // the output line is what shows the reason.
    name.Add("Lane", "PropertyName");
    EXPECT_EQ("", CallText("GetEventProperty", name, &strOut));
    EXPECT_TRUE(HasLine(strOut, {"(GetEventProperty) No Active Event Packet "})) << strOut;
    ParameterList none;
    EXPECT_EQ("", CallText("GetEventPacketRootElement", none));
}

struct LogCase
{
    // Compared with regard to case: "CAPTURE_WARNING" is known, while "capture_warning" counts as
    // an unknown type and is appended to the line.
    const char* szType;
    // The line expected, or null when nothing is written.
    const char* szLine;
};

TEST_F(UtilityWorkerCallsTest, LogMessageWritesAtTheLevelOfItsTypeAndAlwaysAnswersOne)
{
    // The line is built from a prefix chosen by the type, then the description and the number:
    // "Drawer open" and 12 give "Drawer open - 12". The result is 1 even when the type is unknown
    // or nothing is written, so callers cannot detect either from it.
    const std::vector<LogCase> cases = {
        {"CAPTURE_WARNING", "State Processing Warning: Drawer open - 12"},
        {"CAPTURE_ERROR", "State Processing Error: Drawer open - 12"},
        {"LOG_ERROR", nullptr},
        {"capture_warning", "State Processing Message of unknown Type: Drawer open - 12 - capture_warning"},
    };
    for (const LogCase& c : cases)
    {
        SCOPED_TRACE(c.szType);
        ParameterList params;
        params.Add("Drawer open", "MsgDescription");
        params.Add(12L, "MsgNumber");
        params.Add(c.szType, "MsgType");
        std::string strOut;
        EXPECT_EQ(1, Call("LogMessage", params, &strOut));
        // For a null line the test looks for the description and not for empty output, so
        // unrelated captured lines do not matter.
        if (c.szLine != nullptr)
            EXPECT_TRUE(HasLine(strOut, {c.szLine})) << strOut;
        else
            EXPECT_EQ(std::string::npos, strOut.find("Drawer open")) << strOut;
    }
}

TEST_F(UtilityWorkerCallsTest, ResultsThatTablesBranchOnStayAsTheyAre)
{
    std::string strOut;
    ParameterList capture;
    capture.Add("A", "MatchString");
    capture.Add("B", "CaptureString");
    // The answer is 0 although the trace line is written; a table that branches on this result
    // relies on the 0.
    EXPECT_EQ(0, Call("StateTableAddDebugCaptureTraceMessage", capture, &strOut));
    EXPECT_TRUE(HasLine(strOut, {"CAPTURE_LEVEL_WARNING", "StateTableCapture:'A':'B'"})) << strOut;

    ParameterList logging;
    logging.Add("TENDER", "LogType");
    EXPECT_EQ(0, Call("SendSystemsManagementLoggingPacket", logging, &strOut));
    EXPECT_TRUE(HasLine(strOut, {"XML for logging request: NULL!"})) << strOut;
    // With the last argument true the same parameters answer 1, so the XML missing above does not
    // count in that mode.
    EXPECT_EQ(1, m_pWorker->InvokeMethod("SendSystemsManagementLoggingPacket", &logging, true));

    ParameterList error;
    error.Add("Jam", "ErrorDescription");
    error.Add(5L, "ErrorNumber");
    error.Add("", "RecoveryState");
    error.Add("CAPTURE_ERROR", "ErrorType");
    EXPECT_EQ(1, Call("LogErrorState", error, &strOut));
    EXPECT_TRUE(HasLine(strOut, {"State Processing Error: Jam - 5"})) << strOut;

    ParameterList timer;
    timer.Add("TIMER_THREAD", "ThreadID");
    timer.Add("PRIORITY_HIGH", "Priority");
    EXPECT_EQ(0, Call("SetThreadPriority", timer));

    ParameterList mark;
    // The %s has to come out unchanged. If the name were used as a format string, it would ask for
    // an argument that does not exist.
    mark.Add("Sale 100%s done", "MarkPointName");
    EXPECT_EQ(1, Call("SetCaptureMarkPoint", mark, &strOut));
    EXPECT_TRUE(HasLine(strOut, {"Sale 100%s done"})) << strOut;
}

TEST_F(UtilityWorkerCallsTest, MessagesAppendWholeLinesAndAFileThatCannotBeOpenedFails)
{
    const std::string strFile = (m_root / "Capture" / "Messages.txt").string();
    for (const char* szMessage : {"first", "second"})
    {
        ParameterList params;
        params.Add(strFile.c_str(), "FileName");
        params.Add(szMessage, "Message");
        EXPECT_EQ(1, Call("WriteMessageToFile", params));
    }
    // Neither message contains a line break, so the worker adds it, and the second call appends
    // instead of overwriting.
    EXPECT_EQ("first\nsecond\n", ReadFile(strFile));

    ParameterList missing;
    // The test does not create "NoFolder", and the answer 0 shows that the worker does not create
    // it either.
    missing.Add((m_root / "NoFolder" / "Messages.txt").string().c_str(), "FileName");
    missing.Add("lost", "Message");
    EXPECT_EQ(0, Call("WriteMessageToFile", missing));

    // Two workers on two threads: every line arrives whole.
    const std::string strShared = (m_root / "Capture" / "Shared.txt").string();
    // One letter per thread makes mixing visible: a line that contains both letters equals neither
    // strA nor strB.
    const std::string strA(3000, 'a');
    const std::string strB(3000, 'b');
    auto writer = [&strShared](const std::string& strLine) {
        // Each thread has its own worker without a client, so a lock held in a single worker
        // object would not be enough to keep the lines apart.
        UtilityWorkerBase worker;
        for (int i = 0; i < 200; ++i)
        {
            ParameterList params;
            params.Add(strShared.c_str(), "FileName");
            params.Add(strLine.c_str(), "Message");
            // The result is not checked inside the thread; a failed write shows up later as a
            // missing line.
            worker.InvokeMethod("WriteMessageToFile", &params, false);
        }
    };
    std::thread first(writer, strA);
    std::thread second(writer, strB);
    // Both threads must have ended before the file is read, and before strShared, which the lambda
    // captures by reference, goes out of scope.
    first.join();
    second.join();
    std::ifstream in(strShared);
    std::string strLine;
    int nLines = 0;
    while (std::getline(in, strLine))
    {
        EXPECT_TRUE(strLine == strA || strLine == strB) << "line " << nLines << " is mixed";
        ++nLines;
    }
    // Two threads with 200 lines each make 400. The count catches lost lines, which the comparison
    // in the loop would not notice.
    EXPECT_EQ(400, nLines);
}

} // namespace
