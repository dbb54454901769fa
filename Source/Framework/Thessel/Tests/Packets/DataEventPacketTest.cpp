// The data event and data request packets: the copy of the container they carry, their XML
// form, reading it back into the container already in place, clones for answers, and the
// property lists.
#include "ContainerPacketTestFixture.h"

#include <string>
#include <vector>

#include "DataEventPacket.h"
#include "DataRequestPacket.h"

namespace
{

// Checks that data event and data request packets own a copy of a typed container and that its
// members survive cloning and a trip through XML. Most tests build a container from record text,
// hand it to a packet and compare the member text of the two. A load fills the container already
// in the packet, so a receiving packet is first given an empty one by ReadyToLoad, which gets the
// packet itself from New. Expected and hand-written documents begin with the text from Head.
class DataEventPacketTest : public ContainerPacketTestFixture
{
protected:
    // Leaves EventPacket open; the caller adds the contents and the closing tag. Whole documents
    // are compared as text, so the order of class, id and source here is part of what is checked.
    static std::string Head(const char* szClass, const char* szId, const char* szSource)
    {
        return std::string("<EventPacket><FrameworkClassType>") + szClass + "</FrameworkClassType><PacketID>" + szId +
               "</PacketID><SourceName>" + szSource + "</SourceName>";
    }

    // A packet of the given class with an empty container of the test root in place, ready
    // to be loaded.
    template <class P>
    static Packet<P> ReadyToLoad()
    {
        // The packet copies the local empty root, which may therefore go out of scope when the
        // helper returns. The copy also settles which container class a later load fills.
        Packet<P> pPacket(New<P>());
        TestRootType empty(false);
        pPacket->SetContainedData(&empty);
        EXPECT_NE(nullptr, pPacket->GetContainedData());
        return pPacket;
    }

    // Only declared here; the two specialisations below supply the bodies, and a packet class
    // without one would not link. They have to stand before the tests that use them.
    template <class P>
    static P* New();
};

template <>
DataEventPacket* DataEventPacketTest::New<DataEventPacket>()
{
    return Factory().GetNewDataEventPacket();
}

template <>
DataRequestPacket* DataEventPacketTest::New<DataRequestPacket>()
{
    return Factory().GetNewDataRequestPacket();
}

} // namespace

TEST_F(DataEventPacketTest, BothClassesComeFromTheEventPacketPoolAndNameTheirClass)
{
    // Counted before the inner scope opens. The packets are destroyed when that scope ends, so the
    // last line can check that all three went back to the pool.
    const int nBefore = PoolCount<EventPacket>();
    Root pRoot = RootFrom(kRecord);
    {
        Packet<DataEventPacket> pEvent(Factory().GetNewDataEventPacket());
        Packet<DataEventPacket> pNamed(Factory().GetNewDataEventPacket(DataEventPacket::ITEM_SCANNED_MSG, "Scanner"));
        Packet<DataRequestPacket> pRequest(
            Factory().GetNewDataRequestPacket(DataRequestPacket::DATA_REQUEST_PACKET, "Worker", pRoot.get(), "Lookup"));
        // The request packet counts here as well, so the three packets raise this one pool's count
        // by 3.
        EXPECT_EQ(nBefore + 3, PoolCount<EventPacket>());

        EXPECT_EQ("DataEventPacket", pEvent->GetFrameworkClassType());
        EXPECT_EQ("", pEvent->GetPacketID());
        EXPECT_EQ(nullptr, pEvent->GetContainedData());
        EXPECT_EQ(nullptr, pEvent->GetContainedDataPtr());
        EXPECT_EQ("ITEM_SCANNED_MSG", pNamed->GetPacketID());
        EXPECT_EQ("DataRequestPacket", pRequest->GetFrameworkClassType());
        EXPECT_EQ("DATA_REQUEST_PACKET", pRequest->GetPacketID());
        EXPECT_EQ("Lookup", pRequest->GetRequestType());
        EXPECT_EQ("", pRequest->GetRequestID());
        // The parameter list can be used straight away, without a null check, even when nothing
        // has been added.
        EXPECT_EQ(0u, pRequest->GetRequestParametersPtr()->size());
    }
    EXPECT_EQ(nBefore, PoolCount<EventPacket>());
}

TEST_F(DataEventPacketTest, ThePacketCarriesItsOwnCopyOfTheContainerItIsGiven)
{
    Root pRoot = RootFrom(kRecord);
    // Taken as text before the container is changed below, because it is the reference for all
    // three copies.
    const std::string strMembers = Members(pRoot.get());
    Packet<DataEventPacket> pPacket(Factory().GetNewDataEventPacket("Id", "Source", pRoot.get()));
    Packet<DataRequestPacket> pRequest(Factory().GetNewDataRequestPacket("Id", "Source", pRoot.get()));
    Packet<DataEventPacket> pSet(Factory().GetNewDataEventPacket("Id", "Source"));
    pSet->SetContainedData(pRoot.get());

    // The cast gives the list a single element type. The copy may come from either creator or from
    // SetContainedData, and the same must hold for all three.
    for (DataEventPacket* p : {pPacket.get(), static_cast<DataEventPacket*>(pRequest.get()), pSet.get()})
    {
        ASSERT_NE(nullptr, p->GetContainedData());
        EXPECT_NE(pRoot.get(), p->GetContainedData());
        // The packet has no document of its own for the payload: its pointer is the one the
        // carried container returns.
        EXPECT_EQ(p->GetContainedData()->GetContainedDataPtr(), p->GetContainedDataPtr());
    }
    // Changing and then freeing the caller's container reaches none of the copies.
    pRoot->SetName("Changed");
    // An entry is changed as well as the root, so a copy that shared its children with the
    // original would be found out.
    pRoot->GetEntry(0)->SetName("Changed");
    pRoot.reset();
    for (DataEventPacket* p : {pPacket.get(), static_cast<DataEventPacket*>(pRequest.get()), pSet.get()})
        EXPECT_EQ(strMembers, Members(p->GetContainedData()));

    // The container data is not released on request: the packet keeps it.
    pPacket->ReleaseContainedData(true);
    EXPECT_EQ(strMembers, Members(pPacket->GetContainedData()));
}

TEST_F(DataEventPacketTest, SetContainedDataReplacesTheCarriedCopyAndFreesIt)
{
    Root pFirst = RootFrom(kRecord);
    Root pSecond = RootFrom("<TestRoot Name=\"Second\"/>");
    Packet<DataEventPacket> pPacket(Factory().GetNewDataEventPacket("Id", "Source", pSecond.get()));
    // The live containers (with their children) while the packet carries a copy of the second.
    const LONG nWithSecond = TypedDataContainer::s_TypeDataContainerCnt;

    // The packet goes from the second container to the first and back again. If either replaced
    // copy were kept alive, the count of live containers would end above nWithSecond.
    pPacket->SetContainedData(pFirst.get());
    EXPECT_EQ(Members(pFirst.get()), Members(pPacket->GetContainedData()));
    pPacket->SetContainedData(pSecond.get());
    EXPECT_EQ(Members(pSecond.get()), Members(pPacket->GetContainedData()));
    EXPECT_EQ(nWithSecond, TypedDataContainer::s_TypeDataContainerCnt);

    // Handing the packet its own container again gives it a fresh copy of the same content.
    pPacket->SetContainedData(pPacket->GetContainedData());
    EXPECT_EQ(Members(pSecond.get()), Members(pPacket->GetContainedData()));
    EXPECT_EQ(nWithSecond, TypedDataContainer::s_TypeDataContainerCnt);
}

TEST_F(DataEventPacketTest, AReadOnlyContainerCannotBeCopiedSoThePacketCarriesNone)
{
    Root pReadOnly = ReadOnlyRoot();
    // The creators still return a packet when the copy fails. A caller has to look at
    // GetContainedData to learn that there is no container.
    Packet<DataEventPacket> pPacket(Factory().GetNewDataEventPacket("Id", "Source", pReadOnly.get()));
    Packet<DataRequestPacket> pRequest(Factory().GetNewDataRequestPacket("Id", "Source", pReadOnly.get(), "T"));
    EXPECT_EQ(nullptr, pPacket->GetContainedData());
    EXPECT_EQ(nullptr, pRequest->GetContainedData());

    Root pRoot = RootFrom(kRecord);
    Packet<DataEventPacket> pSet(Factory().GetNewDataEventPacket("Id", "Source", pRoot.get()));
    // This packet already had a good copy. A failed replacement leaves it with none, not with the
    // old contents.
    pSet->SetContainedData(pReadOnly.get());
    EXPECT_EQ(nullptr, pSet->GetContainedData());

    // Without a container the event writes no ContainedData at all, while the request still writes
    // the element for its type T and its empty id.
    EXPECT_EQ(Head("DataEventPacket", "Id", "Source") + "</EventPacket>", DumpText(*pPacket));
    EXPECT_EQ(Head("DataRequestPacket", "Id", "Source") +
                  "<ContainedData><RequestType>T</RequestType><RequestID/></ContainedData></EventPacket>",
              DumpText(*pRequest));
    // The form is complete and comes from a packet of the same class. It is refused because the
    // receiving packet has no container to read it into.
    Packet<DataEventPacket> pFull(Factory().GetNewDataEventPacket("Id", "Source", pRoot.get()));
    EXPECT_FALSE(pPacket->LoadEventPacket(Travel(*pFull).get()));
}

TEST_F(DataEventPacketTest, TheFormPutsTheContainersRootElementInTypedDataAndTheRequestAfterIt)
{
    Root pRoot = RootFrom(kRecord);
    Packet<DataEventPacket> pNone(Factory().GetNewDataEventPacket("Id", "Source"));
    Packet<DataRequestPacket> pRequestNone(Factory().GetNewDataRequestPacket("Id", "Source"));
    Packet<DataEventPacket> pEvent(Factory().GetNewDataEventPacket("Id", "Source", pRoot.get()));
    Packet<DataRequestPacket> pRequest(
        Factory().GetNewDataRequestPacket(DataRequestPacket::DATA_REQUEST_PACKET, "Worker", pRoot.get(), "Lookup"));
    // Set to values unlike the empty defaults, so the last case shows the type and the id after
    // TypedData, and the custom property before ContainedData.
    pRequest->SetRequestID("42");
    pRequest->AddCustomProperty("Lane", "3");
    // The parameter appears in none of the expected texts: the list stays with the packet and does
    // not travel in its form.
    pRequest->GetRequestParametersPtr()->Add(zelkString("not written"), "Parameter");

    const struct
    {
        EventPacket* pPacket;
        std::string strForm;
    } cases[] = {
        {pNone.get(), Head("DataEventPacket", "Id", "Source") + "</EventPacket>"},
        {pRequestNone.get(), Head("DataRequestPacket", "Id", "Source") +
                                 "<ContainedData><RequestType/><RequestID/></ContainedData></EventPacket>"},
        {pEvent.get(), Head("DataEventPacket", "Id", "Source") + "<ContainedData><TypedData>" + kRecord +
                           "</TypedData></ContainedData></EventPacket>"},
        {pRequest.get(), Head("DataRequestPacket", "DATA_REQUEST_PACKET", "Worker") +
                             "<CustomProperties><CustomProperty><PropertyName>Lane</PropertyName>"
                             "<PropertyValue>3</PropertyValue></CustomProperty></CustomProperties>"
                             "<ContainedData><TypedData>" +
                             kRecord +
                             "</TypedData><RequestType>Lookup</RequestType><RequestID>42</RequestID>"
                             "</ContainedData></EventPacket>"},
    };
    // Comparing the whole text catches a wrong order or an extra element, which a search for
    // single values would miss.
    for (const auto& c : cases)
        EXPECT_EQ(c.strForm, DumpText(*c.pPacket));
}

TEST_F(DataEventPacketTest, AContainerWithoutADocumentIsWrittenAsNone)
{
    Root pRoot = RootFrom(kRecord);
    Packet<DataEventPacket> pEvent(Factory().GetNewDataEventPacket("Id", "Source", pRoot.get()));
    Packet<DataRequestPacket> pRequest(Factory().GetNewDataRequestPacket("Id", "Source", pRoot.get()));
    // Clear takes the document away from the carried container but leaves the container object in
    // place, a state different from having no container at all.
    pEvent->GetContainedData()->Clear();
    pRequest->GetContainedData()->Clear();
    // The comparisons below mean something only in this state, so the test stops here if the
    // document is still there.
    ASSERT_EQ(nullptr, pEvent->GetContainedDataPtr());

    EXPECT_EQ(Head("DataEventPacket", "Id", "Source") + "</EventPacket>", DumpText(*pEvent));
    EXPECT_EQ(Head("DataRequestPacket", "Id", "Source") +
                  "<ContainedData><RequestType/><RequestID/></ContainedData></EventPacket>",
              DumpText(*pRequest));
}

// The form writes the container's own root element inside TypedData; the load must hand
// that element, not TypedData, to the container, or the members come back empty.
TEST_F(DataEventPacketTest, AWrittenPacketLoadsBackIntoAnEmptyContainerOfTheSameClass)
{
    // Reserved characters stand in attributes as well as in element text: the key reads as <k>
    // once parsed. Writing them unescaped would break the document, and escaping them twice would
    // change the members.
    const std::string strRecordWithMarkup =
        "<TestRoot Name=\"Tom &amp; &quot;Jerry&quot;\"><Entry Key=\"&lt;k&gt;\" Group=\"g\">"
        "<Name>a &lt; b &amp;&amp; c &gt; d</Name><Enabled>true</Enabled><Tag>&apos;q&apos;</Tag></Entry></TestRoot>";
    // Both records go through both packet classes, with new packets on each pass so that nothing
    // from the first record can remain.
    for (const std::string& strRecord : {std::string(kRecord), strRecordWithMarkup})
    {
        Root pRoot = RootFrom(strRecord);
        const std::string strMembers = Members(pRoot.get());
        Packet<DataRequestPacket> pSent(
            Factory().GetNewDataRequestPacket(DataRequestPacket::DATA_REQUEST_PACKET, "Worker", pRoot.get(), "Q"));
        pSent->SetRequestID("7");
        pSent->AddCustomProperty("x", "1");

        // The receiving root starts empty, so the members compared next can only have come from
        // the form.
        Packet<DataRequestPacket> pReceived = ReadyToLoad<DataRequestPacket>();
        ASSERT_TRUE(pReceived->LoadEventPacket(Travel(*pSent).get()));
        EXPECT_EQ(strMembers, Members(pReceived->GetContainedData())) << strRecord;
        EXPECT_EQ("DATA_REQUEST_PACKET", pReceived->GetPacketID());
        EXPECT_EQ("Worker", pReceived->GetSourceName());
        EXPECT_EQ("Q", pReceived->GetRequestType());
        EXPECT_EQ("7", pReceived->GetRequestID());
        EXPECT_EQ(std::vector<std::string>{"x=1"}, CustomProperties(*pReceived));

        Packet<DataEventPacket> pEvent(Factory().GetNewDataEventPacket("Id", "Source", pRoot.get()));
        Packet<DataEventPacket> pEventReceived = ReadyToLoad<DataEventPacket>();
        ASSERT_TRUE(pEventReceived->LoadEventPacket(Travel(*pEvent).get()));
        EXPECT_EQ(strMembers, Members(pEventReceived->GetContainedData()));
    }
}

TEST_F(DataEventPacketTest, ALoadLeavesTheRequestParametersAndReadsMissingRequestFieldsAsEmpty)
{
    // Filled with old values first, so that a field the load clears can be told from one it does
    // not touch.
    Packet<DataRequestPacket> pPacket = ReadyToLoad<DataRequestPacket>();
    pPacket->SetRequestType("Old");
    pPacket->SetRequestID("Old");
    pPacket->GetRequestParametersPtr()->Add(zelkString("kept"), "P");

    // There is no ContainedData here. The load still succeeds, and the request fields become empty
    // where they might have kept their old text.
    Document pForm = FromText(Head("DataRequestPacket", "Id", "Source") + "</EventPacket>");
    ASSERT_TRUE(pPacket->LoadEventPacket(pForm.get()));
    EXPECT_EQ("", pPacket->GetRequestType());
    EXPECT_EQ("", pPacket->GetRequestID());
    // The parameters are not part of the form, so a load has nothing to replace them with.
    ASSERT_EQ(1u, pPacket->GetRequestParametersPtr()->size());
    EXPECT_EQ("kept", pPacket->GetRequestParametersPtr()->ItemData(0)->strValue);
}

TEST_F(DataEventPacketTest, AFormWithoutTypedDataLoadsAndLeavesTheContainerAsItWas)
{
    Root pRoot = RootFrom(kRecord);
    Packet<DataEventPacket> pPacket(Factory().GetNewDataEventPacket("Old", "Old", pRoot.get()));
    // The three forms stop one level deeper each time: no ContainedData, an empty one, and an
    // empty TypedData. The same packet takes them in turn, so its container has to survive each
    // load.
    for (const std::string& strContained :
         {std::string(), std::string("<ContainedData/>"), std::string("<ContainedData><TypedData/></ContainedData>")})
    {
        Document pForm = FromText(Head("DataEventPacket", "New", "Sender") + strContained + "</EventPacket>");
        EXPECT_TRUE(pPacket->LoadEventPacket(pForm.get())) << strContained;
        // The base fields do change, which shows that the form was really read and not skipped as
        // a whole.
        EXPECT_EQ("New", pPacket->GetPacketID());
        EXPECT_EQ(Members(pRoot.get()), Members(pPacket->GetContainedData()));
    }
}

TEST_F(DataEventPacketTest, WithoutAContainerALoadFailsButTakesTheBaseFields)
{
    Root pRoot = RootFrom(kRecord);
    // The form sent carries a type, an id, a custom property and a container, so anything missing
    // after the load is missing because of the receiving packet.
    Packet<DataRequestPacket> pSent(Factory().GetNewDataRequestPacket("Id", "Sender", pRoot.get(), "Q"));
    pSent->SetRequestID("7");
    pSent->AddCustomProperty("x", "1");
    Document pForm = Travel(*pSent);

    Packet<DataEventPacket> pEvent(Factory().GetNewDataEventPacket());
    Packet<DataRequestPacket> pRequest(Factory().GetNewDataRequestPacket());
    // One request form serves both classes: the event packet takes the base fields from it
    // although the class named in the form is not its own.
    for (EventPacket* p : {static_cast<EventPacket*>(pEvent.get()), static_cast<EventPacket*>(pRequest.get())})
    {
        // False does not mean an untouched packet. The base part is read before the container is
        // looked for, so the new id, source and properties stay.
        EXPECT_FALSE(p->LoadEventPacket(pForm.get()));
        EXPECT_EQ("Id", p->GetPacketID());
        EXPECT_EQ("Sender", p->GetSourceName());
        EXPECT_EQ(std::vector<std::string>{"x=1"}, CustomProperties(*p));
    }
    EXPECT_EQ(nullptr, pEvent->GetContainedData());
    // The form holds Q and 7, yet both fields stay empty, so a load that fails for want of a
    // container does not get as far as the request fields.
    EXPECT_EQ("", pRequest->GetRequestType());
    EXPECT_EQ("", pRequest->GetRequestID());

    // An unloaded document changes nothing.
    Document pUnloaded(Factory().GetNewXMLDataWrapper());
    // Here not even the base part is read: the id from the failed load before is still in place.
    EXPECT_FALSE(pEvent->LoadEventPacket(pUnloaded.get()));
    EXPECT_EQ("Id", pEvent->GetPacketID());
}

// A container may itself hold a written request packet; its request fields come first in
// document order and must not be taken for the outer packet's.
TEST_F(DataEventPacketTest, APacketInsideTheContainerLendsTheOuterPacketNothing)
{
    Root pInnerRoot = RootFrom("<TestRoot Name=\"Inner\"/>");
    Packet<DataRequestPacket> pInner(Factory().GetNewDataRequestPacket("InnerId", "InnerSource", pInnerRoot.get(), "InnerType"));
    pInner->SetRequestID("InnerRequest");
    // The written inner packet becomes a child of the outer record. The outer form then has a
    // second EventPacket with its own ContainedData, RequestType and RequestID below TypedData.
    const std::string strRecord = "<TestRoot Name=\"Outer\">" + DumpText(*pInner) + "</TestRoot>";

    Root pRoot = RootFrom(strRecord);
    Packet<DataRequestPacket> pOuter(Factory().GetNewDataRequestPacket("OuterId", "OuterSource", pRoot.get(), "OuterType"));
    pOuter->SetRequestID("OuterRequest");
    Document pForm = Travel(*pOuter);

    Packet<DataRequestPacket> pLoaded = ReadyToLoad<DataRequestPacket>();
    ASSERT_TRUE(pLoaded->LoadEventPacket(pForm.get()));
    // Inner and outer texts differ in each field, so a search for the first element of a name
    // anywhere in the document would return InnerType or InnerRequest and fail here.
    EXPECT_EQ("OuterId", pLoaded->GetPacketID());
    EXPECT_EQ("OuterType", pLoaded->GetRequestType());
    EXPECT_EQ("OuterRequest", pLoaded->GetRequestID());
    // "Name=Outer" is ten characters long, hence the cut at 10; only the root's name is compared
    // here.
    EXPECT_EQ("Name=Outer", Members(pLoaded->GetContainedData()).substr(0, 10));
    // The inner packet itself must come through unchanged as plain content of the container.
    EXPECT_EQ(strRecord, std::string(pLoaded->GetContainedDataPtr()->GetContainedXML(TRUE, false)));
}

TEST_F(DataEventPacketTest, AClonedEventCarriesItsOwnCopyAndTheProperties)
{
    Root pRoot = RootFrom(kRecord);
    Packet<DataEventPacket> pPacket(Factory().GetNewDataEventPacket(DataEventPacket::ITEM_VALID_MSG, "Items", pRoot.get()));
    pPacket->AddCustomProperty("Lane", "3");
    // The reference pointer and the error are set only so that the clone can be seen not to have
    // them; left at null and empty, the checks below would prove nothing.
    pPacket->SetRefPtr(pPacket.get());
    pPacket->SetLastError(-1, "%s", "old error");

    // The caller owns the clone. ClonePacket returns it as the base class, so the cast below is
    // what proves its real class.
    Packet<EventPacket> pClone(pPacket->ClonePacket());
    DataEventPacket* pDataClone = dynamic_cast<DataEventPacket*>(pClone.get());
    ASSERT_NE(nullptr, pDataClone);
    EXPECT_EQ("DataEventPacket", pClone->GetFrameworkClassType());
    EXPECT_EQ("ITEM_VALID_MSG", pClone->GetPacketID());
    EXPECT_EQ("Items", pClone->GetSourceName());
    EXPECT_EQ(std::vector<std::string>{"Lane=3"}, CustomProperties(*pClone));
    EXPECT_EQ(nullptr, pClone->GetRefPtr());
    EXPECT_EQ("", pClone->GetLastError());
    ASSERT_NE(nullptr, pDataClone->GetContainedData());
    // Different containers with equal members: the clone has made its own copy and does not share
    // the original's.
    EXPECT_NE(pPacket->GetContainedData(), pDataClone->GetContainedData());
    EXPECT_EQ(Members(pRoot.get()), Members(pDataClone->GetContainedData()));

    // Having no container is no reason for cloning to fail; the clone simply has none either.
    Packet<DataEventPacket> pEmpty(Factory().GetNewDataEventPacket("Id", "Source"));
    Packet<EventPacket> pEmptyClone(pEmpty->ClonePacket());
    ASSERT_NE(nullptr, pEmptyClone);
    EXPECT_EQ(nullptr, static_cast<DataEventPacket*>(pEmptyClone.get())->GetContainedData());
}

TEST_F(DataEventPacketTest, TheAnswerToARequestIsACloneWithTheRequestCopied)
{
    Root pRoot = RootFrom(kRecord);
    Packet<DataRequestPacket> pRequest(
        Factory().GetNewDataRequestPacket(DataRequestPacket::DATA_REQUEST_PACKET, "Worker", pRoot.get(), "Lookup"));
    pRequest->SetRequestID("42");
    pRequest->AddCustomProperty("Lane", "3");
    // One text and one number go in, so the clone must keep each entry's kind as well as its
    // order. The leading zero of 0123 would be lost if the text were turned into a number.
    pRequest->GetRequestParametersPtr()->Add(zelkString("0123"), "Item");
    pRequest->GetRequestParametersPtr()->Add(5L, "Count");

    Packet<EventPacket> pClone(pRequest->ClonePacket());
    DataRequestPacket* pAnswer = dynamic_cast<DataRequestPacket*>(pClone.get());
    ASSERT_NE(nullptr, pAnswer);
    // Only the clone is renamed to a response. The request keeps its own id, which is checked
    // below, so one request can still be recognised after its answer has been made.
    pAnswer->SetPacketID(DataRequestPacket::DATA_RESPONSE_PACKET);

    EXPECT_EQ("DataRequestPacket", pAnswer->GetFrameworkClassType());
    EXPECT_EQ("DATA_RESPONSE_PACKET", pAnswer->GetPacketID());
    EXPECT_EQ("DATA_REQUEST_PACKET", pRequest->GetPacketID());
    EXPECT_EQ("Worker", pAnswer->GetSourceName());
    EXPECT_EQ("Lookup", pAnswer->GetRequestType());
    EXPECT_EQ("42", pAnswer->GetRequestID());
    EXPECT_EQ(std::vector<std::string>{"Lane=3"}, CustomProperties(*pAnswer));
    ParameterList* pParameters = pAnswer->GetRequestParametersPtr();
    ASSERT_EQ(2u, pParameters->size());
    EXPECT_EQ("0123", pParameters->ItemData(0)->strValue);
    EXPECT_EQ(5, pParameters->ItemData(1)->lValue);
    // The entries themselves are copied, not just the list that holds them, so the answer does not
    // depend on the request staying alive.
    EXPECT_NE(pRequest->GetRequestParametersPtr()->ItemData(0), pParameters->ItemData(0));
    ASSERT_NE(nullptr, pAnswer->GetContainedData());
    EXPECT_NE(pRequest->GetContainedData(), pAnswer->GetContainedData());
    EXPECT_EQ(Members(pRoot.get()), Members(pAnswer->GetContainedData()));

    // A request without a container is answered by a clone without one.
    Packet<DataRequestPacket> pBare(Factory().GetNewDataRequestPacket("Id", "Source"));
    Packet<EventPacket> pBareClone(pBare->ClonePacket());
    ASSERT_NE(nullptr, pBareClone);
    EXPECT_EQ(nullptr, static_cast<DataRequestPacket*>(pBareClone.get())->GetContainedData());
}

TEST_F(DataEventPacketTest, ThePropertyListsNameTheContainerAndTheRequest)
{
    Root pRoot = RootFrom(kRecord);
    Packet<DataEventPacket> pNone(Factory().GetNewDataEventPacket("Id", "Source"));
    Packet<DataEventPacket> pEvent(Factory().GetNewDataEventPacket("Id", "Source", pRoot.get()));
    Packet<DataRequestPacket> pRequest(Factory().GetNewDataRequestPacket("Id", "Source", pRoot.get(), "Lookup"));
    // The event gets a custom property and the request does not, so the expected lists show that
    // Lane comes before the container name.
    pEvent->AddCustomProperty("Lane", "3");
    pRequest->SetRequestID("42");
    pRequest->GetRequestParametersPtr()->Add(zelkString("0123"), "Item");

    // The container is listed only by the name of its root element, and a packet without one has
    // no such entry. The request adds its type, its id and then its parameters, which are listed
    // here although the XML form leaves them out.
    const struct
    {
        EventPacket* pPacket;
        std::vector<std::string> vEntries;
    } cases[] = {
        {pNone.get(), {"PacketID=Id", "SourceName=Source"}},
        {pEvent.get(), {"PacketID=Id", "SourceName=Source", "Lane=3", "TypedContainerName=TestRoot"}},
        {pRequest.get(),
         {"PacketID=Id", "SourceName=Source", "TypedContainerName=TestRoot", "RequestType=Lookup", "RequestID=42",
          "Item=0123"}},
    };
    for (const auto& c : cases)
    {
        ParameterList list;
        // An entry already in the list must stay in front: GetPropertiesList appends and does not
        // clear, so a caller who wants only this packet's entries passes an empty list.
        list.Add(zelkString("kept"), "Before");
        c.pPacket->GetPropertiesList(list);
        std::vector<std::string> vExpected{"Before=kept"};
        vExpected.insert(vExpected.end(), c.vEntries.begin(), c.vEntries.end());
        EXPECT_EQ(vExpected, Entries(list));
    }
}
