// One table over the XML, XML request, device control, device and serial data packets:
// each, filled with texts that need escaping and with a full payload, written to XML, sent
// as text and loaded into a fresh packet of its class, comes back with the same fields; a
// clone keeps them too, in a packet of the same class.
#include "PayloadPacketTestFixture.h"

#include <cstring>
#include <functional>
#include <string>
#include <vector>

#include "DeviceControlPacket.h"
#include "DevicePacket.h"
#include "SerialDataPacket.h"
#include "XMLEventPacket.h"
#include "XMLRequestPacket.h"

using namespace PayloadPacketTesting;

namespace
{

// Runs five packet classes through the same two tests, driven by the rows of kCases. A row makes a
// filled packet, makes an empty one and compares payloads; Filled adds two custom properties and
// ExpectSameBase checks what all the classes share. One test sends the packet through XML into the
// empty one, the other clones it, and the bLoaded flag tells the row which of the two it is
// looking at. The expected values are written out in the rows, so a change to a filled packet
// needs the same change in its comparison.
const char* const kPacketId = "ID <&> \"quoted\"";
const char* const kSource = "Lane & <Source>";
// Has escaped characters in an attribute and in text, plus an empty element, so lost or doubled
// escaping changes the compared text.
const char* const kCarried = "<Item Code=\"A&amp;B\"><Name>x &lt; y &amp; z</Name><Empty/></Item>";

// The comparisons cast with static_cast, so the packets passed in must be of the row's own class.
struct RoundTripCase
{
    const char* szClass;
    // A packet of the class with kPacketId, kSource and a full payload.
    std::function<EventPacket*(ThesselFactory&)> makeFilled;
    // An empty packet of the class, to load into.
    std::function<EventPacket*(ThesselFactory&)> makeEmpty;
    // The payload of `copy` equals that of `original`; bLoaded: `copy` was loaded from XML
    // rather than cloned.
    std::function<void(EventPacket& original, EventPacket& copy, bool bLoaded)> expectSamePayload;
};

// Builds the same record on each call, so the comparison can make it again instead of keeping a
// copy.
std::vector<BYTE> FullBoardRecord()
{
    std::vector<BYTE> record(DevicePacket::DATA_MSG_SIZE);
    // Falls by 7 a byte and wraps: 255, 248, 241 and so on, until index 37 gives -4, which is
    // stored as 252. Neighbours differ, so a shifted or dropped byte shows.
    for (size_t i = 0; i < record.size(); ++i)
        record[i] = static_cast<BYTE>(255 - i * 7);
    // Has to come after the loop, which put 241 here.
    record[2] = 252; // every data byte in use
    return record;
}

// The carried document as a packet loaded from XML holds it: below ContainedData.
std::string AsLoaded(const std::string& strCarried, const std::string& strAfter = "")
{
    // strAfter lands inside the element, behind the carried document, where a request packet's own
    // fields appear.
    return "<ContainedData>" + strCarried + strAfter + "</ContainedData>";
}

// Passes the constant through a wrapper with the same output flags as the packet's document, so
// both sides of the comparison are formatted alike.
std::string CarriedText(ThesselFactory& factory)
{
    std::unique_ptr<XMLDataWrapper> pDocument(factory.GetNewXMLDataWrapper(kCarried, false));
    return std::string(pDocument->GetContainedXML(TRUE, false));
}

const RoundTripCase kCases[] = {
    {"XMLEventPacket",
     [](ThesselFactory& f) -> EventPacket* {
         return f.GetNewXMLEventPacket(kPacketId, kSource, f.GetNewXMLDataWrapper(kCarried, false));
     },
     [](ThesselFactory& f) -> EventPacket* { return f.GetNewXMLEventPacket(); },
     [](EventPacket& original, EventPacket& copy, bool bLoaded) {
         auto& o = static_cast<XMLEventPacket&>(original);
         auto& c = static_cast<XMLEventPacket&>(copy);
         const std::string strCarried(o.GetContentsAsString());
         // A loaded packet holds its document one level deeper than the original; a clone has it
         // at the same level, so its text must match unchanged.
         EXPECT_EQ(bLoaded ? AsLoaded(strCarried) : strCarried, std::string(c.GetContentsAsString()));
         // Equal text is not enough: two packets sharing one document would fail here.
         EXPECT_NE(o.GetContainedDataPtr(), c.GetContainedDataPtr());
     }},
    {"XMLRequestPacket",
     [](ThesselFactory& f) -> EventPacket* {
         XMLRequestPacket* p = f.GetNewXMLRequestPacket(kPacketId, kSource, f.GetNewXMLDataWrapper(kCarried, false),
                                                        "Type <&>");
         p->SetRequestID("Request & 1");
         // Set so that the comparison can tell a clone, which keeps the parameter, from a loaded
         // packet, which has none.
         p->GetRequestParametersPtr()->Add(zelkString("COM<1>"), "Port");
         return p;
     },
     [](ThesselFactory& f) -> EventPacket* { return f.GetNewXMLRequestPacket(); },
     [](EventPacket& original, EventPacket& copy, bool bLoaded) {
         auto& o = static_cast<XMLRequestPacket&>(original);
         auto& c = static_cast<XMLRequestPacket&>(copy);
         EXPECT_EQ("Type <&>", c.GetRequestType());
         EXPECT_EQ("Request & 1", c.GetRequestID());
         const std::string strCarried(o.GetContentsAsString());
         if (bLoaded)
         {
             // The type and id are expected twice: through their getters above, and as escaped
             // elements after the carried document in the contents.
             EXPECT_EQ(AsLoaded(strCarried, "<RequestType>Type &lt;&amp;&gt;</RequestType>"
                                            "<RequestID>Request &amp; 1</RequestID>"),
                       std::string(c.GetContentsAsString()));
             // The parameters do not travel.
             EXPECT_EQ(0u, c.GetRequestParametersPtr()->size());
         }
         else
         {
             EXPECT_EQ(strCarried, std::string(c.GetContentsAsString()));
             // Stops before ItemData(0) is read from an empty list. An ASSERT in a lambda leaves
             // the lambda, not the test.
             ASSERT_EQ(1u, c.GetRequestParametersPtr()->size());
             EXPECT_EQ("COM<1>", c.GetRequestParametersPtr()->ItemData(0)->strValue);
         }
     }},
    {"DeviceControlPacket",
     [](ThesselFactory& f) -> EventPacket* {
         DeviceControlPacket* p = f.GetDeviceControlPacket("CashMachine", kPacketId, kSource);
         p->SetDeviceName("Coin <Hopper> & Co");
         p->SetCommand("Dispense \"all\"");
         p->SetData(kCarried);
         return p;
     },
     [](ThesselFactory& f) -> EventPacket* { return f.GetDeviceControlPacket(); },
     [](EventPacket& original, EventPacket& copy, bool) {
         auto& o = static_cast<DeviceControlPacket&>(original);
         auto& c = static_cast<DeviceControlPacket&>(copy);
         EXPECT_EQ("CashMachine", c.GetDeviceClass());
         EXPECT_EQ("Coin <Hopper> & Co", c.GetDeviceName());
         EXPECT_EQ("Dispense \"all\"", c.GetCommand());
         // The pointer is followed just below, so a missing document has to end the comparison
         // here.
         ASSERT_NE(nullptr, c.GetContainedDataPtr());
         EXPECT_NE(o.GetContainedDataPtr(), c.GetContainedDataPtr());
         // The same text is expected after a load and after a clone, which is why this row ignores
         // the flag.
         EXPECT_EQ(CarriedText(*ThesselFactory::GetThesselFactory()),
                   std::string(c.GetContainedDataPtr()->GetContainedXML(TRUE, false)));
     }},
    {"DevicePacket",
     [](ThesselFactory& f) -> EventPacket* {
         DevicePacket* p = f.GetNewDevicePacket(kPacketId, kSource);
         const std::vector<BYTE> record = FullBoardRecord();
         p->SetData(record.data(), static_cast<LONG>(record.size()));
         return p;
     },
     [](ThesselFactory& f) -> EventPacket* { return f.GetNewDevicePacket(); },
     [](EventPacket&, EventPacket& copy, bool) {
         auto& c = static_cast<DevicePacket&>(copy);
         const std::vector<BYTE> record = FullBoardRecord();
         EXPECT_EQ(0, std::memcmp(record.data(), c.GetData(), record.size()));
     }},
    {"SerialDataPacket",
     [](ThesselFactory& f) -> EventPacket* {
         SerialDataPacket* p = f.GetNewSerialDataPacket(kPacketId, kSource);
         // The leading zero byte would cut the data to nothing if it were handled as a C string,
         // and the values above 0x7F would show a sign or encoding mistake.
         const BYTE bytes[] = {0x00, 0x02, 0x41, 0xAB, 0xFF, 0x03};
         p->SetData(bytes, sizeof(bytes));
         p->SetPortNum("COM<3>");
         // The numbers set from here on all differ, so two settings swapped on the way would be
         // noticed.
         p->setPollingSettings(true, true, false, 500);
         p->setSetRepeatCount(3);
         p->setResponseTimeout(2000);
         p->setPollTimeout(150);
         p->setMaxRetryCount(2);
         p->setDuplicateAllowed(false);
         return p;
     },
     [](ThesselFactory& f) -> EventPacket* { return f.GetNewSerialDataPacket(); },
     [](EventPacket&, EventPacket& copy, bool) {
         auto& c = static_cast<SerialDataPacket&>(copy);
         const BYTE bytes[] = {0x00, 0x02, 0x41, 0xAB, 0xFF, 0x03};
         // Checks the size first, so the memcmp does not compare against data of another length.
         ASSERT_EQ(static_cast<LONG>(sizeof(bytes)), c.GetDataSize());
         EXPECT_EQ(0, std::memcmp(bytes, c.GetData(), sizeof(bytes)));
         EXPECT_EQ("COM<3>", c.GetPortNum());
         EXPECT_TRUE(c.getPollingRequest());
         EXPECT_TRUE(c.getSendchangesOnly());
         EXPECT_FALSE(c.getResendOnError());
         EXPECT_EQ(500, c.getPollingInterval());
         EXPECT_EQ(3, c.getRepeatCount());
         EXPECT_EQ(2000, c.getResponseTimeout());
         EXPECT_EQ(150, c.getPollTimeout());
         EXPECT_EQ(2, c.getMaxRetryCount());
         EXPECT_FALSE(c.getDuplicateAllowed());
     }},
};

class PayloadPacketRoundTripTest : public PayloadPacketTest
{
protected:
    // May return null after a failed EXPECT, as ASSERT cannot be used in a function that returns a
    // value; callers therefore check the result.
    static Packet<EventPacket> Filled(const RoundTripCase& row)
    {
        Packet<EventPacket> pPacket(row.makeFilled(Factory()));
        EXPECT_NE(nullptr, pPacket);
        if (pPacket)
        {
            pPacket->AddCustomProperty("Lane <1>", "7 & 8 < 9");
            pPacket->AddCustomProperty("Quote", "\"'>");
        }
        return pPacket;
    }

    static void ExpectSameBase(EventPacket& copy, const char* szClass)
    {
        EXPECT_EQ(szClass, copy.GetFrameworkClassType());
        EXPECT_EQ(kPacketId, copy.GetPacketID());
        EXPECT_EQ(kSource, copy.GetSourceName());
        // Pins the order of the properties as well as their text. The extra parentheses keep the
        // macro from splitting the list at its comma.
        EXPECT_EQ((std::vector<std::string>{"Lane <1>=7 & 8 < 9", "Quote=\"'>"}), CustomProperties(copy));
    }
};

} // namespace

TEST_F(PayloadPacketRoundTripTest, EveryPacketComesBackFromItsXMLWithTheSameFields)
{
    for (const RoundTripCase& row : kCases)
    {
        SCOPED_TRACE(row.szClass);
        Packet<EventPacket> pOriginal = Filled(row);
        ASSERT_NE(nullptr, pOriginal);
        Document pDocument = Travel(*pOriginal);
        ASSERT_NE(nullptr, pDocument);
        // Checks the class name in the document itself, so a wrong name is caught on the sending
        // side, before the load.
        EXPECT_EQ(row.szClass, Value(*pDocument, "/EventPacket/FrameworkClassType"));

        Packet<EventPacket> pLoaded(row.makeEmpty(Factory()));
        ASSERT_NE(nullptr, pLoaded);
        EXPECT_TRUE(pLoaded->LoadEventPacket(pDocument.get()));
        ExpectSameBase(*pLoaded, row.szClass);
        // Needs the original alive, since some rows take their expected text from it.
        row.expectSamePayload(*pOriginal, *pLoaded, true);
    }
}

TEST_F(PayloadPacketRoundTripTest, EveryCloneKeepsIdSourcePropertiesAndPayloadInItsOwnClass)
{
    for (const RoundTripCase& row : kCases)
    {
        SCOPED_TRACE(row.szClass);
        Packet<EventPacket> pOriginal = Filled(row);
        ASSERT_NE(nullptr, pOriginal);
        // The reference pointer and the error are set on the original so that the checks below can
        // prove the clone did not take them over.
        pOriginal->SetRefPtr(pOriginal.get());
        pOriginal->SetLastError(7, "old error");

        Packet<EventPacket> pClone(pOriginal->ClonePacket());
        ASSERT_NE(nullptr, pClone);
        ExpectSameBase(*pClone, row.szClass);
        EXPECT_EQ(nullptr, pClone->GetRefPtr());
        EXPECT_EQ("", pClone->GetLastError());
        // Has to run before the original is deleted, because the comparison reads both packets.
        row.expectSamePayload(*pOriginal, *pClone, false);
        // The clone's document is its own: deleting the original leaves it whole.
        pOriginal.reset();
        // With the original gone, the dump must still find everything it needs in the clone.
        EXPECT_NE("", DumpText(*pClone));
    }
}
