// The XML event and XML request packets: what their documents hold, who owns the carried
// document, how a load and a clone treat it, and that a packet carried in another packet's
// document lends the outer one nothing.
#include "PayloadPacketTestFixture.h"

#include <string>
#include <vector>

#include "XMLEventPacket.h"
#include "XMLRequestPacket.h"

using namespace PayloadPacketTesting;

namespace
{

class XMLEventPacketTest : public PayloadPacketTest
{
protected:
    // A packet form with the given id and ContainedData children.
    static Document Form(const std::string& strPacketId, const std::string& strContained)
    {
        return FromText("<EventPacket><FrameworkClassType>XMLEventPacket</FrameworkClassType><PacketID>" +
                        strPacketId + "</PacketID><SourceName>S</SourceName>" + strContained + "</EventPacket>");
    }
};

} // namespace

TEST_F(XMLEventPacketTest, BothClassesComeFromTheXMLPacketPoolAndGoBackToIt)
{
    const int nBefore = PoolCount<XMLEventPacket>();
    {
        Packet<XMLEventPacket> pEvent(Factory().GetNewXMLEventPacket("A", "B"));
        Packet<XMLRequestPacket> pRequest(Factory().GetNewXMLRequestPacket("A", "B", nullptr, "Type"));
        EXPECT_EQ(nBefore + 2, PoolCount<XMLEventPacket>());
        EXPECT_EQ("XMLEventPacket", pEvent->GetFrameworkClassType());
        EXPECT_EQ("XMLRequestPacket", pRequest->GetFrameworkClassType());
        EXPECT_EQ("Type", pRequest->GetRequestType());
        EXPECT_EQ("", pRequest->GetRequestID());
    }
    EXPECT_EQ(nBefore, PoolCount<XMLEventPacket>());
}

TEST_F(XMLEventPacketTest, WithoutADocumentOnlyTheRequestWritesContainedData)
{
    Packet<XMLEventPacket> pEvent(Factory().GetNewXMLEventPacket("A", "B"));
    Document pEventForm = Travel(*pEvent);
    EXPECT_FALSE(Exists(*pEventForm, "/EventPacket/ContainedData"));

    Packet<XMLRequestPacket> pRequest(Factory().GetNewXMLRequestPacket("A", "B"));
    Document pRequestForm = Travel(*pRequest);
    EXPECT_EQ("<EventPacket><FrameworkClassType>XMLRequestPacket</FrameworkClassType><PacketID>A</PacketID>"
              "<SourceName>B</SourceName><ContainedData><RequestType/><RequestID/></ContainedData></EventPacket>",
              Text(pRequestForm.get()));

    // An unloaded document is not written either.
    Packet<XMLEventPacket> pUnloaded(Factory().GetNewXMLEventPacket("A", "B"));
    EXPECT_FALSE(pUnloaded->Initialize("<not xml"));
    EXPECT_FALSE(Exists(*Travel(*pUnloaded), "/EventPacket/ContainedData"));
}

TEST_F(XMLEventPacketTest, ALoadedDocumentIsRootedAtContainedDataWithTheWrittenRootInside)
{
    Packet<XMLEventPacket> pPacket(
        Factory().GetNewXMLEventPacket("A", "B", Factory().GetNewXMLDataWrapper("<R a=\"1\"><C>x</C></R>", false)));
    Document pForm = Travel(*pPacket);
    EXPECT_EQ("x", Value(*pForm, "/EventPacket/ContainedData/R[@a='1']/C"));

    Packet<XMLEventPacket> pLoaded(Factory().GetNewXMLEventPacket());
    ASSERT_TRUE(pLoaded->LoadEventPacket(pForm.get()));
    ASSERT_TRUE(pLoaded->Valid());
    EXPECT_EQ("<ContainedData><R a=\"1\"><C>x</C></R></ContainedData>", std::string(pLoaded->GetContentsAsString()));
}

TEST_F(XMLEventPacketTest, ALoadTakesWhatTheFormCarriesAndAFailedOneKeepsTheDocument)
{
    Packet<XMLEventPacket> pPacket(Factory().GetNewXMLEventPacket("A", "B"));
    ASSERT_TRUE(pPacket->Initialize("<Old/>"));

    // The base part fails: an empty packet id, or a document that is not loaded.
    EXPECT_FALSE(pPacket->LoadEventPacket(Form("", "<ContainedData><New/></ContainedData>").get()));
    Document pUnloaded(Factory().GetNewXMLDataWrapper());
    EXPECT_FALSE(pPacket->LoadEventPacket(pUnloaded.get()));
    EXPECT_FALSE(pPacket->LoadEventPacket(nullptr));
    EXPECT_EQ("<Old/>", std::string(pPacket->GetContentsAsString()));

    // A form with a document replaces the old one (freed, not leaked).
    ASSERT_TRUE(pPacket->LoadEventPacket(Form("A", "<ContainedData><New/></ContainedData>").get()));
    EXPECT_EQ("<ContainedData><New/></ContainedData>", std::string(pPacket->GetContentsAsString()));

    // A form without ContainedData succeeds and leaves no document.
    ASSERT_TRUE(pPacket->LoadEventPacket(Form("A", "").get()));
    EXPECT_EQ(nullptr, pPacket->GetContainedDataPtr());
    EXPECT_EQ("Contained Data Pointer Not Set", pPacket->GetXMLError());
    EXPECT_EQ("", pPacket->GetContentsAsString());
    EXPECT_FALSE(pPacket->Valid());
}

TEST_F(XMLEventPacketTest, InitializeKeepsEvenAnUnparsedDocumentAndReloadsACarriedOne)
{
    Packet<XMLEventPacket> pPacket(Factory().GetNewXMLEventPacket("A", "B"));
    EXPECT_FALSE(pPacket->Initialize("<not xml"));
    ASSERT_NE(nullptr, pPacket->GetContainedDataPtr());
    EXPECT_FALSE(pPacket->Valid());
    EXPECT_NE("", pPacket->GetXMLError());
    EXPECT_EQ(pPacket->GetContainedDataPtr()->GetLastError(), pPacket->GetXMLError());

    // The carried document is reloaded in place.
    XMLDataWrapper* pCarried = pPacket->GetContainedDataPtr();
    EXPECT_TRUE(pPacket->Initialize("<Fine/>"));
    EXPECT_EQ(pCarried, pPacket->GetContainedDataPtr());
    EXPECT_TRUE(pPacket->Valid());
    EXPECT_EQ("<Fine/>", std::string(pPacket->GetContentsAsString()));
}

TEST_F(XMLEventPacketTest, TheCarriedDocumentChangesHandsOnlyAsAsked)
{
    Packet<XMLEventPacket> pPacket(Factory().GetNewXMLEventPacket("A", "B", FromText("<First/>").release()));
    XMLDataWrapper* pFirst = pPacket->GetContainedDataPtr();

    // The carried document handed in again with delete-old stays carried and intact.
    pPacket->SetContainedDataPtr(pFirst, true);
    EXPECT_EQ("<First/>", std::string(pPacket->GetContentsAsString()));

    // Without delete-old the old document goes back to the caller.
    Document pKept(pFirst);
    pPacket->SetContainedDataPtr(FromText("<Second/>").release(), false);
    EXPECT_EQ("<First/>", Text(pKept.get()));
    EXPECT_EQ("<Second/>", std::string(pPacket->GetContentsAsString()));

    // Released without delete: the caller takes it.
    Document pSecond(pPacket->GetContainedDataPtr());
    pPacket->ReleaseContainedData(false);
    EXPECT_EQ(nullptr, pPacket->GetContainedDataPtr());
    EXPECT_EQ("<Second/>", Text(pSecond.get()));

    // With delete, the packet frees it (the sanitizer build shows a leak otherwise).
    pPacket->SetContainedDataPtr(FromText("<Third/>").release(), true);
    pPacket->ReleaseContainedData(true);
    EXPECT_EQ(nullptr, pPacket->GetContainedDataPtr());
}

TEST_F(XMLEventPacketTest, ACloneOfAnUnloadedDocumentCarriesNone)
{
    Packet<XMLEventPacket> pPacket(Factory().GetNewXMLEventPacket("A", "B"));
    pPacket->Initialize("<not xml");
    Packet<EventPacket> pClone(pPacket->ClonePacket());
    ASSERT_NE(nullptr, pClone);
    EXPECT_EQ(nullptr, pClone->GetContainedDataPtr());
}

TEST_F(XMLEventPacketTest, RequestPropertiesListTheRequestAndItsParametersAfterTheBase)
{
    Packet<XMLRequestPacket> pRequest(
        Factory().GetNewXMLRequestPacket(XMLRequestPacket::XML_REQUEST_PACKET, "Client", nullptr, "Totals"));
    pRequest->SetRequestID("17");
    pRequest->AddCustomProperty("Lane", "3");
    pRequest->GetRequestParametersPtr()->Add(zelkString("Cash"), "Tender");

    ParameterList list;
    list.Add(zelkString("before"), "Existing");
    pRequest->GetPropertiesList(list);
    EXPECT_EQ((std::vector<std::string>{"Existing=before", "PacketID=XML_REQUEST_PACKET", "SourceName=Client",
                                        "Lane=3", "RequestType=Totals", "RequestID=17", "Tender=Cash"}),
              Entries(list));
}

// An answer is a clone of the request with the response id and the result as document.
TEST_F(XMLEventPacketTest, AResponseIsACloneWithTheResponseIdAndANewDocument)
{
    Packet<XMLRequestPacket> pRequest(Factory().GetNewXMLRequestPacket(
        XMLRequestPacket::XML_REQUEST_PACKET, "Client", FromText("<Query/>").release(), "Totals"));
    pRequest->SetRequestID("17");

    Packet<EventPacket> pAnswer(pRequest->ClonePacket());
    auto* pResponse = dynamic_cast<XMLRequestPacket*>(pAnswer.get());
    ASSERT_NE(nullptr, pResponse);
    pResponse->SetPacketID(XMLRequestPacket::XML_RESPONSE_PACKET);
    pResponse->SetContainedDataPtr(FromText("<Result>12.50</Result>").release(), true);

    EXPECT_EQ("XML_RESPONSE_PACKET", pResponse->GetPacketID());
    EXPECT_EQ("17", pResponse->GetRequestID());
    EXPECT_EQ("Totals", pResponse->GetRequestType());
    EXPECT_EQ("<Result>12.50</Result>", std::string(pResponse->GetContentsAsString()));
    EXPECT_EQ("<Query/>", std::string(pRequest->GetContentsAsString()));
}

TEST_F(XMLEventPacketTest, RequestLoadAndDumpRaiseNothingAndReportByResult)
{
    Packet<XMLRequestPacket> pRequest(Factory().GetNewXMLRequestPacket());
    EXPECT_FALSE(pRequest->LoadEventPacket(nullptr));
    EXPECT_FALSE(pRequest->LoadEventPacket(Form("", "").get()));

    // Missing request elements read as empty; the parameters stay as they were.
    pRequest->SetRequestType("Old");
    pRequest->GetRequestParametersPtr()->Add(zelkString("v"), "p");
    ASSERT_TRUE(pRequest->LoadEventPacket(Form("A", "<ContainedData><X/></ContainedData>").get()));
    EXPECT_EQ("", pRequest->GetRequestType());
    EXPECT_EQ(1u, pRequest->GetRequestParametersPtr()->size());
}

// A request that carries a dumped request (a forwarded one, say) must not take the inner
// request's type, id or properties, and writing it must not overwrite the inner ones.
TEST_F(XMLEventPacketTest, ARequestCarriedInARequestLendsTheOuterOneNothing)
{
    Packet<XMLRequestPacket> pInner(Factory().GetNewXMLRequestPacket("Inner", "In", FromText("<I/>").release(), "InnerType"));
    pInner->SetRequestID("InnerId");
    pInner->AddCustomProperty("InnerOnly", "1");
    Document pInnerForm(pInner->DumpEventPacket());

    Packet<XMLRequestPacket> pOuter(
        Factory().GetNewXMLRequestPacket("Outer", "Out", pInnerForm.release(), "OuterType"));
    pOuter->SetRequestID("OuterId");
    Document pOuterForm = Travel(*pOuter);
    EXPECT_EQ("InnerType", Value(*pOuterForm, "/EventPacket/ContainedData/EventPacket/ContainedData/RequestType"));
    EXPECT_EQ("OuterType", Value(*pOuterForm, "/EventPacket/ContainedData/RequestType"));

    Packet<XMLRequestPacket> pLoaded(Factory().GetNewXMLRequestPacket());
    ASSERT_TRUE(pLoaded->LoadEventPacket(pOuterForm.get()));
    EXPECT_EQ("Outer", pLoaded->GetPacketID());
    EXPECT_EQ("OuterType", pLoaded->GetRequestType());
    EXPECT_EQ("OuterId", pLoaded->GetRequestID());
    EXPECT_EQ(0, pLoaded->GetCustomPropertiesCount());

    // The carried request still reads back whole from the loaded document.
    Document pCarried(pLoaded->GetContainedDataPtr()->GetDataXML("/ContainedData/EventPacket", 2, false));
    ASSERT_NE(nullptr, pCarried);
    Packet<XMLRequestPacket> pInnerAgain(Factory().GetNewXMLRequestPacket());
    ASSERT_TRUE(pInnerAgain->LoadEventPacket(pCarried.get()));
    EXPECT_EQ("InnerType", pInnerAgain->GetRequestType());
    EXPECT_EQ("InnerId", pInnerAgain->GetRequestID());
    EXPECT_EQ((std::vector<std::string>{"InnerOnly=1"}), CustomProperties(*pInnerAgain));
}
