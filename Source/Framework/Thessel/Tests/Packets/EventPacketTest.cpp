// The event packet base: identity, custom properties, the XML form that every packet class
// shares, cloning, the last error and the memory tracker's records.
#include "PacketTestFixture.h"

#include <atomic>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <mutex>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

#include <stdlib.h>

#include "BinaryDataEventPacket.h"
#include "CallBackEventPacket.h"
#include "EventPacket.h"
#include "ExceptionDefs.h"
#include "MemoryTracker.h"
#include "ScratchFolder.h"
#include "SimpleEventPacket.h"
#include "TimerEventPacket.h"
#include "XMLTextForm.h"

namespace
{

// Gives a thread pointer that serves only as an identity to store and compare. It really points at
// an int, so nothing may use it as a thread.
ThreadBase* FakeThread(int& anchor)
{
    return reinterpret_cast<ThreadBase*>(&anchor);
}

// Names and values that need escaping in XML, and a plain pair around them.
void AddTestProperties(EventPacket& packet)
{
    // Stored in this order, which the tests check as well: the plain pairs on either side show
    // that the escaped one neither swallows nor moves its neighbours.
    packet.AddCustomProperty("x", "1");
    packet.AddCustomProperty("a<&>b", "\"<&>'");
    packet.AddCustomProperty("y", "2");
}

// The same three properties in the name=value form that CustomProperties returns, in the order
// added. It has to change together with AddTestProperties.
const std::vector<std::string> kTestProperties = {"x=1", "a<&>b=\"<&>'", "y=2"};

// Has static storage, so the address handed out as a thread stays valid and the same for each
// packet made from the table.
int g_nThreadAnchor = 0;
// The leading 0x00 would end the data at once if it were handled as text, and 0x00 and 0x02 need
// their leading zero digit in hexadecimal.
const BYTE kBytes[] = {0x00, 0x02, 0xA0, 0x1F, 0xFF};

// One row per packet class: how to make a filled packet and an empty one, and how to
// compare what the class carries beyond the base fields.
struct PacketClassCase
{
    // The text expected from GetFrameworkClassType and in the dumped document. It is also the key
    // into the payload map of the dump test, so a new row needs an entry there too.
    const char* szClassType;
    // Both makers return a raw pointer that the caller must take into a Packet at once, as nothing
    // else deletes it.
    std::function<EventPacket*(ThesselFactory&)> makeFilled;
    std::function<EventPacket*(ThesselFactory&)> makeEmpty;
    // bCloned: the copy is a clone, which also names the same thread.
    std::function<void(EventPacket& original, EventPacket& copy, bool bCloned)> expectSamePayload;
};

// Adding a class here puts it through the round trip, the exact dump and the clone test. The
// payload checks cast by reference, so a copy of the wrong class throws bad_cast instead of
// passing unnoticed.
std::vector<PacketClassCase> PacketClassCases()
{
    // Markup characters and both kinds of quote, so the id and the source need escaping in each
    // class. The lambdas capture only the pointers, which is enough because string literals live
    // as long as the program.
    const char* const szId = "Id<&>\"1\"";
    const char* const szSource = "Source 'A' & B";
    return {
        {"EventPacket", [=](ThesselFactory& f) { return f.GetNewEventPacket(szId, szSource); },
         [](ThesselFactory& f) { return f.GetNewEventPacket(); }, [](EventPacket&, EventPacket&, bool) {}},
        {"SimpleEventPacket",
         [=](ThesselFactory& f) { return f.GetNewSimpleEventPacket(szId, szSource, "text <&> \"q\""); },
         [](ThesselFactory& f) { return f.GetNewSimpleEventPacket(); },
         [](EventPacket& original, EventPacket& copy, bool) {
             EXPECT_EQ(dynamic_cast<SimpleEventPacket&>(original).GetData(),
                       dynamic_cast<SimpleEventPacket&>(copy).GetData());
         }},
        {"CallBackEventPacket",
         [=](ThesselFactory& f) {
             return f.GetNewCallBackEventPacket(szId, szSource, "listener", FakeThread(g_nThreadAnchor));
         },
         [](ThesselFactory& f) { return f.GetNewCallBackEventPacket(); },
         [](EventPacket& original, EventPacket& copy, bool bCloned) {
             auto& from = dynamic_cast<CallBackEventPacket&>(original);
             auto& to = dynamic_cast<CallBackEventPacket&>(copy);
             EXPECT_EQ(from.GetData(), to.GetData());
             // The thread pointer means something only inside this process and is not in the
             // dumped text. A clone carries it over, while a packet loaded from XML has null.
             EXPECT_EQ(bCloned ? from.GetThreadId() : nullptr, to.GetThreadId());
         }},
        {"TimerEventPacket",
         [=](ThesselFactory& f) {
             TimerEventPacket* p = f.GetNewTimerEventPacket(szId, szSource);
             // 4294967295 and 2147483648 do not fit a signed 32-bit number. They are dumped as -1
             // and -2147483648 and have to come back as the same unsigned values.
             p->Initialize(FakeThread(g_nThreadAnchor), 4294967295u, 60000u, -1, 2147483648u);
             return p;
         },
         [](ThesselFactory& f) { return f.GetNewTimerEventPacket(); },
         [](EventPacket& original, EventPacket& copy, bool bCloned) {
             auto& from = dynamic_cast<TimerEventPacket&>(original);
             auto& to = dynamic_cast<TimerEventPacket&>(copy);
             // Compared with the literal and not with the original, so a value already lost while
             // the original was being filled would show as well.
             EXPECT_EQ(4294967295u, to.GetFirstTimerLength());
             EXPECT_EQ(from.GetRepeatingInterval(), to.GetRepeatingInterval());
             EXPECT_EQ(from.GetMaxMessages(), to.GetMaxMessages());
             EXPECT_EQ(2147483648u, to.GetTimerId());
             EXPECT_EQ(bCloned ? from.GetThreadId() : nullptr, to.GetThreadId());
         }},
        {"BinaryDataEventPacket",
         [=](ThesselFactory& f) {
             // The call takes a non-const pointer, hence the cast. kBytes is a const array, so the
             // bytes may only be read through it; writing to them would be undefined.
             return f.GetNewBinaryDataEventPacket(szId, szSource, const_cast<BYTE*>(kBytes), sizeof(kBytes), "Frame1");
         },
         [](ThesselFactory& f) { return f.GetNewBinaryDataEventPacket(); },
         [](EventPacket& original, EventPacket& copy, bool) {
             auto& from = dynamic_cast<BinaryDataEventPacket&>(original);
             auto& to = dynamic_cast<BinaryDataEventPacket&>(copy);
             EXPECT_EQ(from.GetDataIdentifier(), to.GetDataIdentifier());
             BYTE* pFrom = nullptr;
             BYTE* pTo = nullptr;
             // GetData returns the size and sets the pointer it is given. The sizes must agree
             // before the bytes are compared; a failed ASSERT here leaves only this lambda, and
             // the calling test goes on.
             ASSERT_EQ(from.GetData(pFrom), to.GetData(pTo));
             // Different addresses show that the copy owns a buffer of its own, so deleting or
             // changing one packet cannot touch the other's bytes.
             EXPECT_NE(pFrom, pTo);
             EXPECT_EQ(std::vector<BYTE>(pFrom, pFrom + from.GetDataSize()),
                       std::vector<BYTE>(pTo, pTo + to.GetDataSize()));
         }},
    };
}

// A packet whose identity operations fail as a fault deeper down would.
class FailingPacket : public EventPacket
{
public:
    // The flag chooses which kind of exception the two overrides throw: a BaseException with a
    // code, or a standard exception. Virtual calls made while the base constructor runs would
    // still reach the base versions, so making the packet cannot throw from here.
    FailingPacket(HANDLE heap, bool bBaseException) : EventPacket(heap, "Id", "Source"), m_bBase(bBaseException) {}

    // Reached when the packet is dumped, because the source name is written into the document.
    zelkString GetSourceName() override
    {
        if (m_bBase)
            throw BaseException("source gone", 7);
        throw std::runtime_error("source gone");
    }
    // Reached when the packet is loaded. In the standard exception case the name is stored before
    // the throw, so the failure comes after a change and not before it.
    void SetSourceName(const char* szSource) override
    {
        if (m_bBase)
            throw BaseException("source refused", 8);
        EventPacket::SetSourceName(szSource);
        throw std::runtime_error("source refused");
    }

private:
    bool m_bBase;
};

// A plain packet that shows its tracker record.
class ProbePacket : public EventPacket
{
public:
    ProbePacket(HANDLE heap, const char* szId, const char* szSource) : EventPacket(heap, szId, szSource) {}
    // Opens the base's instance id to the tracker test, which tells a tracked packet from an
    // untracked one by it.
    uint32_t InstanceId() const { return m_nInstanceId; }
};

// Makes packet classes for which the factory has no method. The same handle variable goes to the
// allocation and then to the constructor; allocation comes first, so a handle written there is the
// one the packet receives. Args are passed by value, which turns string literals into plain
// pointers.
template <class T, class... Args>
Packet<T> MakeInPool(Args... args)
{
    HANDLE hHeap = nullptr;
    return Packet<T>(new (hHeap) T(hHeap, args...));
}

class EventPacketTest : public PacketTestFixture
{
};

} // namespace

// ---- Identity and constants ----

TEST_F(EventPacketTest, PacketIdConstantsCarryTheTextsReceiversCompare)
{
    // Pairs each constant with its literal text, so editing a constant fails here instead of
    // silently parting senders from receivers. The texts follow no single pattern: some begin with
    // QUOR, others repeat the constant's own name or shorten it, and none can be derived from the
    // name.
    const std::pair<const char*, const char*> ids[] = {
        {EventPacket::SHUTDOWN_PACKET_ID, "QUOR_EVENT_SHUTDOWN"},
        {EventPacket::REQUEST_SHUTDOWN_PACKET_ID, "QUOR_REQUEST_SHUTDOWN"},
        {EventPacket::PREPARE_FOR_SHUTDOWN_PACKET_ID, "QUOR_PREPARE_FOR_SHUTDOWN"},
        {EventPacket::CAPTURE_PACKET_ID, "QUOR_EVENT_CAPTURE_DATA"},
        {EventPacket::SERIAL_DATA_PACKET_ID, "SERIAL_DATA_PACKET_ID"},
        {EventPacket::DEVICE_DATA_PACKET_ID, "QUOR_EVENT_DEVICE_DATA"},
        {EventPacket::DEVICE_CONNECTED_PACKET_ID, "QUOR_EVENT_DEVICE_CONNECTED"},
        {EventPacket::DEVICE_DISCONNECTED_PACKET_ID, "QUOR_EVENT_DEVICE_DISCONNECTED"},
        {EventPacket::OSTEL_LOGGING_PACKET_ID, "QUOR_EVENT_OSTEL_LOGGING"},
        {EventPacket::SYSTEMS_MANAGEMENT_PACKET_ID, "QUOR_SYSTEMS_MANAGEMENT_PACKET"},
        {EventPacket::TRANSACTION_STARTED_MSG, "TRANSACTION_STARTED_MSG"},
        {EventPacket::TRANSACTION_COMPLETED_MSG, "TRANSACTION_COMPLETED_MSG"},
        {EventPacket::LANE_IS_READY_MSG, "LANE_IS_READY_MSG"},
        {EventPacket::COMM_CONNECTED_PACKET_ID, "QUOR_COMM_CONNECTED"},
        {EventPacket::COMM_DISCONNECTED_PACKET_ID, "QUOR_COMM_DISCONNECTED"},
        {EventPacket::COMM_DATA_RECEIVED_PACKET_ID, "QUOR_COMM_DATA_RECEIVED"},
        {EventPacket::COMM_SEND_DATA_PACKET_ID, "QUOR_COMM_SEND_DATA"},
        {EventPacket::COMM_ERROR_PACKET_ID, "QUOR_COMM_ERROR"},
        {EventPacket::COMM_DISABLE_PORT_PACKET_ID, "QUOR_COMM_DISABLE_PORT"},
        {EventPacket::COMM_REENABLE_PORT_PACKET_ID, "QUOR_COMM_REENABLE_PORT"},
        {EventPacket::THREAD_NOTIFY_PACKET_ID, "THREAD_NOTIFY"},
        {EventPacket::INTERFACE_READY_PACKET_ID, "INTERFACE_READY"},
        {EventPacket::SYSTEM_THREAD_CHILD_RETURNED_PACKET_ID, "CHILD_RETURNED"},
        {CallBackEventPacket::REGISTER_CALLBACK, "REGISTER_CALLBACK"},
        {CallBackEventPacket::UNREGISTER_CALLBACK, "UNREGISTER_CALLBACK"},
        {CallBackEventPacket::CALLBACK_EVENT, "CALLBACK_EVENT"},
        {TimerEventPacket::SET_TIMER_PACKET_ID, "QUOR_EVENT_SET_TIMER"},
        {TimerEventPacket::KILL_TIMER_PACKET_ID, "QUOR_EVENT_KILL_TIMER"},
        {TimerEventPacket::TIMER_TRIGGERED_PACKET_ID, "QUOR_EVENT_TIMER_TRIGGERED"},
        {BinaryDataEventPacket::BINARY_DATA_PACKET_ID, "BINARY_DATA_PACKET_ID"},
    };
    // Compares characters. EXPECT_EQ on two char pointers would compare addresses, which says
    // nothing about the text.
    for (const auto& id : ids)
        EXPECT_STREQ(id.second, id.first);
}

TEST_F(EventPacketTest, FreshPacketIsEmptyAndItsDocumentHasOnlyTheBaseElements)
{
    Packet<EventPacket> pPacket(Factory().GetNewEventPacket());
    ASSERT_TRUE(pPacket);
    EXPECT_EQ("", pPacket->GetPacketID());
    EXPECT_EQ("", pPacket->GetSourceName());
    EXPECT_EQ("EventPacket", pPacket->GetFrameworkClassType());
    EXPECT_EQ(0, pPacket->GetCustomPropertiesCount());
    EXPECT_EQ(nullptr, pPacket->GetRefPtr());
    EXPECT_EQ("", pPacket->GetLastError());

    // A packet without an id is not dumped: no load would take its text.
    EXPECT_THROW(Document(pPacket->DumpEventPacket()), BaseException);
    // The id is all a dump needs. The source is still empty here, and its element is written all
    // the same.
    pPacket->SetPacketID("Id");
    Document pDocument(pPacket->DumpEventPacket());
    ASSERT_TRUE(pDocument && pDocument->Loaded());
    // The document keeps the data access query, so names resolve below the root.
    EXPECT_EQ("//EventPacket", pDocument->GetDataAccessQuery());
    // The name is given without a path and resolves against the query checked above, so it finds
    // the element below EventPacket.
    EXPECT_EQ("EventPacket", pDocument->GetDataStr("FrameworkClassType", TRUE));
    EXPECT_TRUE(pDocument->NodeExists("PacketID", TRUE));
    EXPECT_TRUE(pDocument->NodeExists("SourceName", TRUE));
    // A packet without properties has no CustomProperties element at all, rather than an empty
    // one.
    EXPECT_FALSE(pDocument->NodeExists("CustomProperties", TRUE));

    Packet<EventPacket> pLoaded(Factory().GetNewEventPacket());
    EXPECT_TRUE(pLoaded->LoadEventPacket(pDocument.get()));
    EXPECT_EQ("Id", pLoaded->GetPacketID());
}

// An id is kept whole whatever its length, as made and as given again: none, one the string
// holds itself, one that takes a block with room to spare, and ones longer than that room.
TEST_F(EventPacketTest, AnIdOfAnyLengthIsKeptWholeAsMadeAndAsGivenAgain)
{
    // The lengths sit on both sides of the edges: 15 and 16, 31 and 32. Each serves as the first
    // id and as the new one, 36 pairs in all, so an id grows, shrinks, keeps its length and
    // becomes empty.
    const std::string lengths[] = {"", std::string(15, 'a'), std::string(16, 'b'), std::string(31, 'c'),
                                   std::string(32, 'd'), std::string(200, 'e')};
    for (const std::string& made : lengths)
    {
        for (const std::string& renamed : lengths)
        {
            SCOPED_TRACE(std::to_string(made.size()) + " then " + std::to_string(renamed.size()));
            Packet<EventPacket> pPacket(Factory().GetNewEventPacket(made.c_str(), "Source"));
            ASSERT_TRUE(pPacket);
            EXPECT_EQ(made, pPacket->GetPacketID());
            pPacket->SetPacketID(renamed.c_str());
            EXPECT_EQ(renamed, pPacket->GetPacketID());
            // The source must be untouched, which a new id written past its own room could break.
            EXPECT_EQ("Source", pPacket->GetSourceName());
        }
    }
    // Null pointers are accepted for both texts and read back as empty strings.
    Packet<EventPacket> pNone(Factory().GetNewEventPacket(nullptr, nullptr));
    ASSERT_TRUE(pNone);
    EXPECT_EQ("", pNone->GetPacketID());
    EXPECT_EQ("", pNone->GetSourceName());
}

TEST_F(EventPacketTest, DocumentListsTheBaseElementsInOrderBeforeThePayload)
{
    Packet<SimpleEventPacket> pPacket(Factory().GetNewSimpleEventPacket("A", "B", "abc"));
    pPacket->AddCustomProperty("x", "1");
    pPacket->AddCustomProperty("y", "2");
    const std::string strXML = DumpText(*pPacket);

    const char* const elements[] = {"<FrameworkClassType>SimpleEventPacket</FrameworkClassType>",
                                    "<PacketID>A</PacketID>",
                                    "<SourceName>B</SourceName>",
                                    "<CustomProperties><CustomProperty><PropertyName>x</PropertyName>"
                                    "<PropertyValue>1</PropertyValue></CustomProperty><CustomProperty>"
                                    "<PropertyName>y</PropertyName><PropertyValue>2</PropertyValue>"
                                    "</CustomProperty></CustomProperties>",
                                    "<ContainedData>abc</ContainedData>"};
    // Each search starts where the element before it ended, so an element that is present but too
    // early is not found. Finding SourceName before PacketID, for example, would fail at
    // SourceName.
    size_t nPos = 0;
    for (const char* szElement : elements)
    {
        const size_t nFound = strXML.find(szElement, nPos);
        // Has to stop the test: adding a length to npos would wrap round and start the next search
        // at a meaningless place.
        ASSERT_NE(std::string::npos, nFound) << szElement << " after " << nPos << " in " << strXML;
        nPos = nFound + std::strlen(szElement);
    }
}

// Plain texts are written straight into the document, others through a parsed fragment;
// either way the document and the loaded packet read the same as a parsed fragment gives.
TEST_F(EventPacketTest, PropertiesReadTheSameWhicheverWayTheyAreWritten)
{
    Packet<EventPacket> pPacket(Factory().GetNewEventPacket("A", "B"));
    // Tab, line feed and markup characters still count as plain. The carriage return in the second
    // property and the non-ASCII letters in the third are what send those two the other way.
    pPacket->AddCustomProperty("plain", "a\tb\nc <&> \"'");
    pPacket->AddCustomProperty("cr", "a\r\nb");
    pPacket->AddCustomProperty("caf\xc3\xa9", "\xc3\xa9t\xc3\xa9");
    const std::string strXML = DumpText(*pPacket);
    EXPECT_NE(std::string::npos,
              strXML.find("<CustomProperty><PropertyName>plain</PropertyName><PropertyValue>a\tb\nc &lt;&amp;&gt; "))
        << strXML;

    Document pDocument(FromText(strXML.c_str()));
    Packet<EventPacket> pLoaded(Factory().GetNewEventPacket());
    ASSERT_TRUE(pLoaded->LoadEventPacket(pDocument.get()));
    EXPECT_EQ("a\tb\nc <&> \"'", pLoaded->GetCustomPropertyValue("plain"));
    // The parser turns CR LF into a single LF, as XML line-end handling requires, so this value
    // comes back one character shorter than it was given.
    EXPECT_EQ("a\nb", pLoaded->GetCustomPropertyValue("cr"));
    EXPECT_EQ("\xc3\xa9t\xc3\xa9", pLoaded->GetCustomPropertyValue("caf\xc3\xa9"));
}

// Texts XML 1.0 cannot carry (control characters other than tab, LF and CR, bytes that are
// not UTF-8, U+FFFE and U+FFFF) go out as their bytes in hexadecimal on an element marked
// encoding="hex", in a property's name or value, the id and the source alike, and come back
// as the same bytes whichever wrapper reads them; a dump of what was loaded is the same
// text. Texts XML carries stay as they are. Nothing is left out.
TEST_F(EventPacketTest, TextsXMLCannotCarryComeBackAsTheSameBytes)
{
    // bHex tells whether the text is expected in the marked hexadecimal form or as ordinary
    // escaped text.
    struct Row
    {
        const char* szWhat;
        std::string strText;
        bool bHex;
    };
    // The refused rows lie just past a limit, the accepted ones just inside it: ED A0 80 would be
    // U+D800 while ED 9F BF is U+D7FF, and F4 90 80 80 would be U+110000 while F4 8F BF BF is
    // U+10FFFF. The group separator row is split into two literals because 10AB would otherwise be
    // read as part of the hex escape.
    const Row rows[] = {
        {"SOH", "a\x01z", true},
        {"form feed", "\x0C", true},
        {"escape", "\x1B[0m", true},
        {"GS1 group separator", "]C1010123\x1D" "10AB<&>", true},
        {"FF byte", "\xFF", true},
        {"overlong NUL", "a\xC0\x80z", true},
        {"overlong slash", "\xE0\x80\xAF", true},
        {"surrogate", "\xED\xA0\x80", true},
        {"beyond U+10FFFF", "\xF4\x90\x80\x80", true},
        {"U+FFFE", "\xEF\xBF\xBE", true},
        {"U+FFFF", "x\xEF\xBF\xBF", true},
        {"cut sequence", "caf\xC3", true},
        {"Latin-1 byte", "caf\xE9", true},
        {"tab and line feed", "a\tb\nc", false},
        {"delete and NEL", "\x7F\xC2\x85", false},
        {"U+D7FF, U+E000 and U+FFFD", "\xED\x9F\xBF\xEE\x80\x80\xEF\xBF\xBD", false},
        {"U+10FFFF and an emoji", "\xF4\x8F\xBF\xBF\xF0\x9F\x98\x80", false},
    };
    enum Place
    {
        Name,
        Value,
        Id,
        Source
    };
    // Indexed by Place, so the order here has to match the enumerators.
    const char* const szPlaces[] = {"name", "value", "id", "source"};
    for (const Row& row : rows)
    {
        for (Place place : {Name, Value, Id, Source})
        {
            SCOPED_TRACE(std::string(row.szWhat) + " in the " + szPlaces[place]);
            // One text goes into one place at a time, and the other places keep plain values. The
            // id and the source are given at construction, the name and the value through
            // AddCustomProperty.
            Packet<SimpleEventPacket> pPacket(Factory().GetNewSimpleEventPacket(
                place == Id ? row.strText.c_str() : "Id", place == Source ? row.strText.c_str() : "Source", "data"));
            // Plain properties before and after the tested one show that a marked element does not
            // disturb its neighbours or their order.
            pPacket->AddCustomProperty("before", "1");
            pPacket->AddCustomProperty(place == Name ? row.strText.c_str() : "p", place == Value ? row.strText.c_str() : "v");
            pPacket->AddCustomProperty("after", "2");
            // A name that goes through a parsed fragment beside a value that may not.
            pPacket->AddCustomProperty("caf\xC3\xA9 <&>", row.strText.c_str());

            const std::string strDump = DumpText(*pPacket);
            // The marker, the digits and the next opening bracket are sought as one piece, so
            // digits without the marker or with something after them do not count. For the first
            // row the digits are those of the bytes 61, 01 and 7A.
            const size_t nHex = strDump.find(" encoding=\"hex\">" + std::string(XMLTextForm::ToHex(row.strText)) + "<");
            EXPECT_EQ(row.bHex, nHex != std::string::npos) << strDump;
            EXPECT_NE(std::string::npos, strDump.find("<ContainedData>data</ContainedData>")) << strDump;

            // The same dump is read through both kinds of wrapper, since each has to give back
            // identical bytes.
            for (bool bReadOnly : {false, true})
            {
                SCOPED_TRACE(bReadOnly ? "read-only" : "writable");
                Document pDocument(Factory().GetNewXMLDataWrapper(strDump.c_str(), bReadOnly));
                ASSERT_TRUE(pDocument && pDocument->Loaded()) << strDump;
                Packet<SimpleEventPacket> pLoaded(Factory().GetNewSimpleEventPacket());
                ASSERT_TRUE(pLoaded->LoadEventPacket(pDocument.get())) << pLoaded->GetLastError();
                EXPECT_EQ(std::string(pPacket->GetPacketID()), std::string(pLoaded->GetPacketID()));
                EXPECT_EQ(std::string(pPacket->GetSourceName()), std::string(pLoaded->GetSourceName()));
                EXPECT_EQ(CustomProperties(*pPacket), CustomProperties(*pLoaded));
                EXPECT_EQ("data", std::string(pLoaded->GetData()));
                // Dumping the loaded packet gives the same text again, so a packet passed on
                // several times does not drift and is not encoded twice.
                EXPECT_EQ(strDump, DumpText(*pLoaded));
            }
        }
    }
}

// A marked element whose text cannot be read back fails the load with a text naming it,
// and the packet keeps what it had.
TEST_F(EventPacketTest, ReadingRefusesAnUnreadableFormAndChangesNothing)
{
    struct Row
    {
        const char* szDocument;
        const char* szError;
    };
    // A digit that is not hexadecimal, an odd number of digits, an unknown encoding, and a known
    // one in the wrong case: the encoding name is matched exactly. A property is named by its name
    // once that has been read, and by its position, counted from 1, when the name itself is what
    // cannot be read.
    const Row rows[] = {
        {"<EventPacket><PacketID encoding=\"hex\">4G</PacketID></EventPacket>",
         "Cannot load the packet: PacketID: encoding hex text that is not pairs of hexadecimal digits"},
        {"<EventPacket><PacketID>B</PacketID><SourceName encoding=\"hex\">414</SourceName></EventPacket>",
         "Cannot load the packet: SourceName: encoding hex text that is not pairs of hexadecimal digits"},
        {"<EventPacket><PacketID>B</PacketID><CustomProperties><CustomProperty><PropertyName>x</PropertyName>"
         "<PropertyValue encoding=\"base64\">AQ==</PropertyValue></CustomProperty></CustomProperties></EventPacket>",
         "Cannot load the packet: custom property x: PropertyValue: unknown encoding \"base64\""},
        {"<EventPacket><PacketID>B</PacketID><CustomProperties><CustomProperty><PropertyName>y</PropertyName>"
         "</CustomProperty><CustomProperty><PropertyName encoding=\"HEX\">41</PropertyName></CustomProperty>"
         "</CustomProperties></EventPacket>",
         "Cannot load the packet: custom property 2: PropertyName: unknown encoding \"HEX\""},
    };
    for (const Row& row : rows)
    {
        SCOPED_TRACE(row.szDocument);
        Document pDocument = FromText(row.szDocument);
        ASSERT_TRUE(pDocument && pDocument->Loaded());
        // Starts with an id, a source and a property of its own. Three of the documents hold a
        // readable id B, so finding A afterwards shows that nothing is set until all the base
        // fields have been read.
        Packet<EventPacket> pPacket(Factory().GetNewEventPacket("A", "S"));
        pPacket->AddCustomProperty("k", "1");
        // An unreadable document is a refusal: false and a last error, not an exception.
        EXPECT_FALSE(pPacket->LoadEventPacket(pDocument.get()));
        EXPECT_EQ(row.szError, std::string(pPacket->GetLastError()));
        EXPECT_EQ("A", std::string(pPacket->GetPacketID()));
        EXPECT_EQ("S", std::string(pPacket->GetSourceName()));
        EXPECT_EQ((std::vector<std::string>{"k=1"}), CustomProperties(*pPacket));
    }
}

// ---- Every class: XML round trip and clone ----

TEST_F(EventPacketTest, EveryPacketClassComesBackFromItsDocumentUnchanged)
{
    for (const PacketClassCase& row : PacketClassCases())
    {
        SCOPED_TRACE(row.szClassType);
        Packet<EventPacket> pOriginal(row.makeFilled(Factory()));
        ASSERT_TRUE(pOriginal);
        AddTestProperties(*pOriginal);
        EXPECT_EQ(row.szClassType, pOriginal->GetFrameworkClassType());

        Document pDocument = Travel(*pOriginal);
        ASSERT_TRUE(pDocument);
        EXPECT_EQ(row.szClassType, pDocument->GetDataStr("/EventPacket/FrameworkClassType", TRUE));

        // The loading packet is an empty one of the same class, so whatever matches below can only
        // have come from the document.
        Packet<EventPacket> pLoaded(row.makeEmpty(Factory()));
        ASSERT_TRUE(pLoaded->LoadEventPacket(pDocument.get()));
        EXPECT_EQ(pOriginal->GetPacketID(), pLoaded->GetPacketID());
        EXPECT_EQ(pOriginal->GetSourceName(), pLoaded->GetSourceName());
        EXPECT_EQ(kTestProperties, CustomProperties(*pLoaded));
        EXPECT_EQ(row.szClassType, pLoaded->GetFrameworkClassType());
        // False: the copy came through XML, so its thread pointer is expected to be null.
        row.expectSamePayload(*pOriginal, *pLoaded, false);
    }
}

// The dumped text is what stored files and peers read: every class, byte for byte, with
// properties written on the DOM (plain texts) and through parsed fragments (the others).
TEST_F(EventPacketTest, EveryPacketClassDumpsExactlyTheTextPeersRead)
{
    // The part that is the same for all classes, between the class type and the payload. In
    // element text the quotes stay as they are, while the less-than, greater-than and ampersand
    // characters are escaped; the CR LF of the cr property is already a single LF.
    const std::string strFields =
        "<PacketID>Id&lt;&amp;&gt;\"1\"</PacketID><SourceName>Source 'A' &amp; B</SourceName><CustomProperties>"
        "<CustomProperty><PropertyName>x</PropertyName><PropertyValue>1</PropertyValue></CustomProperty>"
        "<CustomProperty><PropertyName>a&lt;&amp;&gt;b</PropertyName><PropertyValue>\"&lt;&amp;&gt;'</PropertyValue>"
        "</CustomProperty>"
        "<CustomProperty><PropertyName>y</PropertyName><PropertyValue>2</PropertyValue></CustomProperty>"
        "<CustomProperty><PropertyName>text</PropertyName><PropertyValue>a\tb\nc</PropertyValue></CustomProperty>"
        "<CustomProperty><PropertyName>cr</PropertyName><PropertyValue>a\nb</PropertyValue></CustomProperty>"
        "<CustomProperty><PropertyName>caf\xc3\xa9</PropertyName><PropertyValue>\xc3\xa9t\xc3\xa9 &lt;&amp;&gt;"
        "</PropertyValue></CustomProperty></CustomProperties>";
    // What follows the base fields. The timer's unsigned values appear as signed 32-bit numbers,
    // 4294967295 as -1 and 2147483648 as -2147483648, and readers of stored text depend on that.
    // Binary data is upper-case hexadecimal, two digits a byte, behind its identifier.
    const std::map<std::string, std::string> payloads = {
        {"EventPacket", ""},
        {"SimpleEventPacket", "<ContainedData>text &lt;&amp;&gt; \"q\"</ContainedData>"},
        {"CallBackEventPacket", "<ContainedData>listener</ContainedData>"},
        {"TimerEventPacket", "<ContainedData><FirstTimerLength>-1</FirstTimerLength><MaxMessages>-1</MaxMessages>"
                             "<RepeatingInterval>60000</RepeatingInterval><TimerId>-2147483648</TimerId>"
                             "</ContainedData>"},
        {"BinaryDataEventPacket", "<DataIdentifier>Frame1</DataIdentifier><ContainedData>0002A01FFF</ContainedData>"},
    };
    for (const PacketClassCase& row : PacketClassCases())
    {
        SCOPED_TRACE(row.szClassType);
        Packet<EventPacket> pPacket(row.makeFilled(Factory()));
        ASSERT_TRUE(pPacket);
        AddTestProperties(*pPacket);
        pPacket->AddCustomProperty("text", "a\tb\nc");
        pPacket->AddCustomProperty("cr", "a\r\nb");
        pPacket->AddCustomProperty("caf\xc3\xa9", "\xc3\xa9t\xc3\xa9 <&>");
        // Stops with a clear failure when a class has no payload entry; the at() call below would
        // throw instead.
        ASSERT_EQ(1u, payloads.count(row.szClassType));
        const std::string strExpected = std::string("<EventPacket><FrameworkClassType>") + row.szClassType +
                                        "</FrameworkClassType>" + strFields + payloads.at(row.szClassType) +
                                        "</EventPacket>";

        Document pDocument(pPacket->DumpEventPacket());
        ASSERT_TRUE(pDocument && pDocument->Loaded());
        // The first text is the bare element, the second the same with the XML declaration in
        // front. The last argument makes that difference, and nothing else in the text may change
        // with it.
        EXPECT_EQ(strExpected, std::string(pDocument->GetContainedXML(TRUE, false)));
        EXPECT_EQ("<?xml version=\"1.0\" encoding=\"UTF-8\"?>" + strExpected,
                  std::string(pDocument->GetContainedXML(TRUE, true)));
        EXPECT_EQ("Inline", pDocument->GetSourceFile());
    }
}

TEST_F(EventPacketTest, EveryPacketClassClonesIntoItsOwnClassWithoutRefPointerOrError)
{
    for (const PacketClassCase& row : PacketClassCases())
    {
        SCOPED_TRACE(row.szClassType);
        Packet<EventPacket> pOriginal(row.makeFilled(Factory()));
        AddTestProperties(*pOriginal);
        int nHolderData = 0;
        // The reference pointer and the error belong to this one object. Both are set to something
        // recognisable, so a clone that copied them would be caught below.
        pOriginal->SetRefPtr(&nHolderData);
        pOriginal->SetLastError(5, "old trouble");

        Packet<EventPacket> pClone(pOriginal->ClonePacket());
        ASSERT_TRUE(pClone);
        EXPECT_NE(pOriginal.get(), pClone.get());
        EXPECT_EQ(row.szClassType, pClone->GetFrameworkClassType());
        EXPECT_EQ(pOriginal->GetPacketID(), pClone->GetPacketID());
        EXPECT_EQ(pOriginal->GetSourceName(), pClone->GetSourceName());
        EXPECT_EQ(kTestProperties, CustomProperties(*pClone));
        EXPECT_EQ(nullptr, pClone->GetRefPtr());
        EXPECT_EQ("", pClone->GetLastError());
        // True: a clone stays in the process, so it is expected to name the same thread as the
        // original.
        row.expectSamePayload(*pOriginal, *pClone, true);

        // The clone's properties are its own.
        pClone->AddCustomProperty("x", "changed");
        // The clone now has x=changed. The original still reads 1, so the two do not share their
        // property list.
        EXPECT_EQ("1", pOriginal->GetCustomPropertyValue("x"));
    }
}

// ---- Reading ----

TEST_F(EventPacketTest, ReadingMergesPropertiesIntoThoseThePacketHas)
{
    // Besides an ordinary property the list holds one with an empty name, which is dropped
    // together with its value, one without a value, which is kept as empty, and a second x.
    Document pDocument = FromText("<EventPacket><PacketID>A</PacketID><SourceName>B</SourceName><CustomProperties>"
                                  "<CustomProperty><PropertyName>x</PropertyName>"
                                  "<PropertyValue>1</PropertyValue></CustomProperty>"
                                  "<CustomProperty><PropertyName></PropertyName>"
                                  "<PropertyValue>lost</PropertyValue></CustomProperty>"
                                  "<CustomProperty><PropertyName>novalue</PropertyName></CustomProperty>"
                                  "<CustomProperty><PropertyName>x</PropertyName>"
                                  "<PropertyValue>3</PropertyValue></CustomProperty>"
                                  "</CustomProperties></EventPacket>");
    Packet<EventPacket> pPacket(Factory().GetNewEventPacket("old", "old"));
    // The packet already has keep and x. While loading, x goes from 0 to 1 to 3 and stays in
    // second place, novalue is added at the end, and keep survives because the document does not
    // mention it.
    pPacket->AddCustomProperty("keep", "k");
    pPacket->AddCustomProperty("x", "0");

    ASSERT_TRUE(pPacket->LoadEventPacket(pDocument.get()));
    EXPECT_EQ("A", pPacket->GetPacketID());
    EXPECT_EQ("B", pPacket->GetSourceName());
    // The later duplicate wins, in the place the name first had.
    EXPECT_EQ((std::vector<std::string>{"keep=k", "x=3", "novalue="}), CustomProperties(*pPacket));
}

TEST_F(EventPacketTest, ReadingWithoutPacketIdFailsAndLeavesThePacketAsItWas)
{
    // All the other fields are readable, so the missing PacketID alone causes the refusal. The
    // class type named is not that of the loading packet either.
    Document pDocument = FromText("<EventPacket><FrameworkClassType>TimerEventPacket</FrameworkClassType>"
                                  "<SourceName>B</SourceName><CustomProperties><CustomProperty>"
                                  "<PropertyName>x</PropertyName><PropertyValue>1</PropertyValue>"
                                  "</CustomProperty></CustomProperties></EventPacket>");
    Packet<EventPacket> pPacket(Factory().GetNewEventPacket("old", "old"));

    EXPECT_FALSE(pPacket->LoadEventPacket(pDocument.get()));
    EXPECT_EQ("Cannot load the packet: the document holds no EventPacket with a PacketID", pPacket->GetLastError());
    EXPECT_EQ("old", pPacket->GetPacketID());
    EXPECT_EQ("old", pPacket->GetSourceName());
    // The document's property x was not taken over: a refused load leaves no part of itself
    // behind.
    EXPECT_EQ(0, pPacket->GetCustomPropertiesCount());
    // The class type always comes from the object that loads.
    EXPECT_EQ("EventPacket", pPacket->GetFrameworkClassType());
}

TEST_F(EventPacketTest, ReadingRefusesAMissingOrUnloadedDocumentAndChangesNothing)
{
    Packet<EventPacket> pPacket(Factory().GetNewEventPacket("A", "B"));
    // A null document is answered with false, not with an exception or a crash, so a caller may
    // pass on a wrapper it failed to get.
    EXPECT_FALSE(pPacket->LoadEventPacket(nullptr));
    // Made without any text, so it exists but has nothing loaded. The ASSERT makes sure of that
    // before the refusal is tested.
    Document pEmpty(Factory().GetNewXMLDataWrapper());
    ASSERT_FALSE(pEmpty->Loaded());
    EXPECT_FALSE(pPacket->LoadEventPacket(pEmpty.get()));
    EXPECT_EQ("A", pPacket->GetPacketID());
    EXPECT_EQ("B", pPacket->GetSourceName());
}

// Supports with their parsers are pooled and pass from thread to thread: packets dumped and
// loaded on many threads at once, with the pool's collection running alongside, each read
// back what their own thread wrote.
TEST_F(EventPacketTest, PacketsDumpAndLoadOnManyThreadsAtOnce)
{
    const int nThreads = 6;
    const int nRounds = 200;
    // Counts the workers still busy. The collector runs until it reaches 0, so each worker has to
    // count itself down however it ends its rounds.
    std::atomic<int> nRunning{nThreads};
    std::atomic<int> nFailed{0};
    std::mutex firstLock;
    std::string strFirstFailure;
    // The increment picks exactly one thread, the first to fail, to store its text; later ones
    // only add to the count. The text is read after all joins, when no thread can still be writing
    // it.
    auto fail = [&](const std::string& strWhat) {
        if (nFailed++ == 0)
        {
            std::lock_guard<std::mutex> lock(firstLock);
            strFirstFailure = strWhat;
        }
    };
    auto work = [&](int nThread) {
        ThesselFactory* pFactory = ThesselFactory::GetThesselFactory();
        // The id and the value carry the thread's number, so content that crossed over from
        // another thread shows. Thread 3 uses Id3 and v<3>&, and the latter also needs escaping.
        const std::string strId = "Id" + std::to_string(nThread);
        const std::string strValue = "v<" + std::to_string(nThread) + ">&";
        const std::string strExpected =
            "<EventPacket><FrameworkClassType>EventPacket</FrameworkClassType><PacketID>" + strId +
            "</PacketID><SourceName>Source</SourceName><CustomProperties><CustomProperty><PropertyName>p</PropertyName>"
            "<PropertyValue>v&lt;" + std::to_string(nThread) + "&gt;&amp;</PropertyValue></CustomProperty>"
            "</CustomProperties></EventPacket>";
        // The failure count is checked in each round, so one failure soon ends the work of all the
        // threads.
        for (int i = 0; i < nRounds && nFailed == 0; ++i)
        {
            Packet<EventPacket> pPacket(pFactory->GetNewEventPacket(strId.c_str(), "Source"));
            pPacket->AddCustomProperty("p", strValue.c_str());
            Document pOut(pPacket->DumpEventPacket());
            // A null document becomes an empty text, which cannot equal the expected one and is
            // reported as a failure instead of being dereferenced.
            const std::string strText = pOut ? std::string(pOut->GetContainedXML(TRUE, false)) : std::string();
            if (strText != strExpected)
            {
                fail("thread " + std::to_string(nThread) + " dumped " + strText);
                // Leaves only the loop. Returning here would skip the countdown below, and the
                // collector would then never stop.
                break;
            }
            // Reads back the text that this thread has just written, through a wrapper of its own,
            // so parser use for reading and for writing overlaps between threads.
            Document pIn(pFactory->GetNewXMLDataWrapper(strText.c_str(), false));
            Packet<EventPacket> pLoaded(pFactory->GetNewEventPacket());
            if (!pLoaded->LoadEventPacket(pIn.get()) || pLoaded->GetPacketID() != strId ||
                pLoaded->GetCustomPropertyValue("p") != strValue)
            {
                fail("thread " + std::to_string(nThread) + " loaded " + std::string(pLoaded->GetPacketID()));
                break;
            }
        }
        // Runs after a failure as well as after the last round, which is what lets the collector
        // end.
        --nRunning;
    };
    std::vector<std::thread> vThreads;
    for (int nThread = 0; nThread < nThreads; ++nThread)
        vThreads.emplace_back(work, nThread);
    // Free supports are deleted while the others work.
    std::thread collector([&]() {
        // Collects without pause, so that supports are being deleted at almost any moment of
        // another thread's dump or load.
        while (nRunning.load() > 0)
            XMLDataWrapper::ReleaseUnusedParsers(false);
    });
    // The workers are joined first. Once the last has counted itself down the collector's
    // condition is false, so its own join returns.
    for (std::thread& thread : vThreads)
        thread.join();
    collector.join();
    EXPECT_EQ(0, nFailed.load()) << strFirstFailure;
}

TEST_F(EventPacketTest, PacketCarriedInThePayloadKeepsItsPropertiesToItself)
{
    // The inner packet has the same element names as the outer one, its own property list
    // included, and it is put into ContainedData as markup.
    Packet<EventPacket> pInner(Factory().GetNewEventPacket("Inner", "InnerSource"));
    pInner->AddCustomProperty("inner", "i");
    const std::string strInner = DumpText(*pInner);

    // The pass without outer properties matters most: a search at any depth would then find only
    // the inner list and give the outer packet inner=i.
    for (const bool bOuterHasProperties : {false, true})
    {
        SCOPED_TRACE(bOuterHasProperties);
        const std::string strOuterProperties =
            bOuterHasProperties ? "<CustomProperties><CustomProperty><PropertyName>outer</PropertyName>"
                                  "<PropertyValue>o</PropertyValue></CustomProperty></CustomProperties>"
                                : "";
        Document pDocument = FromText("<EventPacket><PacketID>Outer</PacketID><SourceName>OuterSource</SourceName>" +
                                      strOuterProperties + "<ContainedData>" + strInner +
                                      "</ContainedData></EventPacket>");

        Packet<EventPacket> pOuter(Factory().GetNewEventPacket());
        ASSERT_TRUE(pOuter->LoadEventPacket(pDocument.get()));
        EXPECT_EQ("Outer", pOuter->GetPacketID());
        EXPECT_EQ("OuterSource", pOuter->GetSourceName());
        // Either the outer property alone or nothing at all; the inner one must not appear in
        // either case.
        EXPECT_EQ(bOuterHasProperties ? std::vector<std::string>{"outer=o"} : std::vector<std::string>{},
                  CustomProperties(*pOuter));
    }
}

// A peer may write the packet by hand: blanks around fields, CDATA, comments and elements
// inside a field, a field twice, entities, a property list twice. Each reads as the
// document's queries read it, whether the packet is read from the tree or by the queries.
TEST_F(EventPacketTest, PacketsWrittenByHandReadAsTheDocumentReadsThem)
{
    struct Row
    {
        const char* szText;
        const char* szPacketId;
        const char* szSource;
        std::vector<std::string> properties;
    };
    // Blanks at both ends of a field are trimmed, even one written as a character reference. CDATA
    // and the text of inner elements join the text around them, and comments and processing
    // instructions vanish. Of a repeated field the first counts, but a second property list is
    // read too: 5D43 in it is the text ]C. A property without a name is dropped.
    const Row rows[] = {
        {"<EventPacket>\n  <PacketID>\n A \n</PacketID>\n  <SourceName> S </SourceName>\n</EventPacket>", "A", "S",
         {}},
        {"<EventPacket><PacketID><![CDATA[A&B]]></PacketID><SourceName>x<![CDATA[y]]>z</SourceName></EventPacket>",
         "A&B", "xyz", {}},
        {"<EventPacket><PacketID>A<!-- c -->B</PacketID><SourceName>S<?pi x?>T</SourceName></EventPacket>", "AB",
         "ST", {}},
        {"<EventPacket><PacketID>A<b>inner</b>C</PacketID></EventPacket>", "AinnerC", "", {}},
        {"<EventPacket><PacketID>First</PacketID><PacketID>Second</PacketID></EventPacket>", "First", "", {}},
        {"<EventPacket><PacketID encoding=\" hex \">41</PacketID></EventPacket>", "A", "", {}},
        {"<EventPacket><PacketID>A</PacketID><CustomProperties><CustomProperty><PropertyName>n</PropertyName>"
         "</CustomProperty><CustomProperty><PropertyValue>v</PropertyValue></CustomProperty><Other/>"
         "<CustomProperty><PropertyName>m</PropertyName><PropertyValue>1</PropertyValue><PropertyValue>2"
         "</PropertyValue></CustomProperty></CustomProperties><CustomProperties><CustomProperty><PropertyName>k"
         "</PropertyName><PropertyValue encoding=\"hex\">5D43</PropertyValue></CustomProperty></CustomProperties>"
         "</EventPacket>",
         "A", "", {"n=", "m=1", "k=]C"}},
        {"<EventPacket><PacketID>A</PacketID><CustomProperties><CustomProperty><PropertyName>&#13;n&#x20AC;"
         "</PropertyName><PropertyValue>&lt;&amp;&gt;&quot;&apos;\r\n</PropertyValue></CustomProperty>"
         "</CustomProperties></EventPacket>",
         "A", "", {"n\xe2\x82\xac=<&>\"'"}},
        {"<Envelope><EventPacket><PacketID>Deep</PacketID><SourceName>D</SourceName></EventPacket></Envelope>",
         "Deep", "D", {}},
    };
    for (const Row& row : rows)
    {
        SCOPED_TRACE(row.szText);
        Document pDocument(FromText(row.szText));
        ASSERT_TRUE(pDocument && pDocument->Loaded());
        Packet<EventPacket> pPacket(Factory().GetNewEventPacket());
        // Each row has to load, so none of these unusual shapes may be refused outright.
        ASSERT_TRUE(pPacket->LoadEventPacket(pDocument.get())) << pPacket->GetLastError();
        EXPECT_EQ(row.szPacketId, pPacket->GetPacketID());
        EXPECT_EQ(row.szSource, pPacket->GetSourceName());
        EXPECT_EQ(row.properties, CustomProperties(*pPacket));
        // Loading leaves the data access query set on the document, also when the packet sits
        // below another root element.
        EXPECT_EQ("//EventPacket", pDocument->GetDataAccessQuery());
    }
}

// A packet's kept text is read as the document built from it is read, shape by shape: the
// same fields, the same refusals and texts, the same query left set; a plain packet builds
// no document, any other shape is read through the document as before.
TEST_F(EventPacketTest, AKeptTextReadsAsItsBuiltDocumentAndAPlainOneBuildsNone)
{
    struct Row
    {
        // Read twice, once from the kept text and once from a document built from that text.
        const char* szText;
        bool bPlain; // read from the text alone
    };
    // Plain covers repeated fields, unknown elements beside them, comments between them, an
    // encoding attribute and an attribute on CustomProperties. CDATA, comments or elements inside
    // a field, namespace declarations, other attributes on the root, a field or a CustomProperty,
    // an outer element and an unclosed root need the document. Some plain rows fail to load, so a
    // refusal too has to be reached from the text alone.
    const Row rows[] = {
        {"<EventPacket><PacketID>A</PacketID><SourceName>S</SourceName></EventPacket>", true},
        {"<EventPacket>\n  <PacketID>\n A \n</PacketID>\n  <SourceName> S </SourceName>\n</EventPacket>", true},
        {"<EventPacket><PacketID>First</PacketID><PacketID>Second</PacketID><Other><x/>y</Other></EventPacket>",
         true},
        {"<EventPacket><PacketID encoding=\" hex \">41</PacketID><!-- c --><?pi?></EventPacket>", true},
        {"<EventPacket><PacketID encoding=\"hex\">4G</PacketID><CustomProperties a=\"1\"/></EventPacket>", true},
        {"<EventPacket><PacketID>B</PacketID><CustomProperties><CustomProperty><PropertyName>y</PropertyName>"
         "</CustomProperty><CustomProperty><PropertyName encoding=\"HEX\">41</PropertyName></CustomProperty>"
         "</CustomProperties></EventPacket>",
         true},
        {"<EventPacket><PacketID>A</PacketID><CustomProperties><CustomProperty><PropertyName>n</PropertyName>"
         "</CustomProperty><CustomProperty><PropertyValue>v</PropertyValue></CustomProperty><Other/>"
         "<CustomProperty><PropertyName>m</PropertyName><PropertyValue>1</PropertyValue><PropertyValue>2"
         "</PropertyValue></CustomProperty></CustomProperties><CustomProperties><CustomProperty><PropertyName>k"
         "</PropertyName><PropertyValue encoding=\"hex\">5D43</PropertyValue></CustomProperty></CustomProperties>"
         "</EventPacket>",
         true},
        {"<EventPacket><PacketID>A</PacketID><CustomProperties><CustomProperty><PropertyName>&#13;n&#x20AC;"
         "</PropertyName><PropertyValue>&lt;&amp;&gt;&quot;&apos;\r\n</PropertyValue></CustomProperty>"
         "</CustomProperties></EventPacket>",
         true},
        {"<EventPacket><SourceName>no id</SourceName></EventPacket>", true},
        {"<EventPacket/>", true},
        {"<EventPacket><PacketID><![CDATA[A&B]]></PacketID></EventPacket>", false},
        {"<EventPacket><PacketID>A<!-- c -->B</PacketID></EventPacket>", false},
        {"<EventPacket><PacketID>A</PacketID><SourceName>S<?pi x?>T</SourceName></EventPacket>", false},
        {"<EventPacket><PacketID>A<b>inner</b>C</PacketID></EventPacket>", false},
        {"<EventPacket xmlns=\"urn:x\"><PacketID>A</PacketID></EventPacket>", false},
        {"<EventPacket><PacketID xmlns:p=\"urn:x\">A</PacketID></EventPacket>", false},
        {"<EventPacket><PacketID other=\"1\">A</PacketID></EventPacket>", false},
        {"<EventPacket><PacketID>A</PacketID><CustomProperties><CustomProperty a=\"1\"><PropertyName>n"
         "</PropertyName></CustomProperty></CustomProperties></EventPacket>",
         false},
        {"<EventPacket id=\"1\"><PacketID>A</PacketID></EventPacket>", false},
        {"<Envelope><EventPacket><PacketID>Deep</PacketID></EventPacket></Envelope>", false},
        {"<EventPacket><PacketID>A</PacketID>", false},
    };
    for (const Row& row : rows)
    {
        SCOPED_TRACE(row.szText);
        // Both wrappers start with the same text and nothing parsed, which the ASSERT on
        // TextPending confirms for the first.
        Document pKept(Factory().GetNewXMLDataWrapper(row.szText, false));
        Document pBuilt(Factory().GetNewXMLDataWrapper(row.szText, false));
        ASSERT_TRUE(pKept && pBuilt);
        ASSERT_TRUE(pKept->TextPending());
        // Called only for its effect: asking for the contained document builds it, and from then
        // on the text is no longer pending.
        pBuilt->GetContainedDocument();
        ASSERT_FALSE(pBuilt->TextPending());
        // Both packets start with the same id and source, so where a load is refused the
        // comparisons below also check that both kept the same old values.
        Packet<EventPacket> pFromText(Factory().GetNewEventPacket("Before", "Was"));
        Packet<EventPacket> pFromDocument(Factory().GetNewEventPacket("Before", "Was"));
        const bool bFromText = pFromText->LoadEventPacket(pKept.get());
        EXPECT_EQ(pFromDocument->LoadEventPacket(pBuilt.get()), bFromText);
        EXPECT_EQ(std::string(pFromDocument->GetLastError()), std::string(pFromText->GetLastError()));
        EXPECT_EQ(pFromDocument->GetPacketID(), pFromText->GetPacketID());
        EXPECT_EQ(pFromDocument->GetSourceName(), pFromText->GetSourceName());
        EXPECT_EQ(CustomProperties(*pFromDocument), CustomProperties(*pFromText));
        EXPECT_EQ(std::string(pBuilt->GetDataAccessQuery()), std::string(pKept->GetDataAccessQuery()));
        // Checked after the load. Text still pending means the load did not build a document; for
        // the rows that are not plain it must have built one.
        EXPECT_EQ(row.bPlain, pKept->TextPending());
        EXPECT_EQ(pBuilt->Loaded(), pKept->Loaded());
    }

    // A dump keeps its text, which the packet it is loaded into reads as it stands.
    Packet<EventPacket> pPacket(Factory().GetNewEventPacket("Id", "Source"));
    pPacket->AddCustomProperty("a", "1 & <2>");
    Document pDump(pPacket->DumpEventPacket());
    // Asking whether a dump is loaded must not build its document either, or the check for pending
    // text below would fail.
    ASSERT_TRUE(pDump && pDump->Loaded());
    Packet<EventPacket> pLoaded(Factory().GetNewEventPacket());
    ASSERT_TRUE(pLoaded->LoadEventPacket(pDump.get()));
    EXPECT_EQ((std::vector<std::string>{"a=1 & <2>"}), CustomProperties(*pLoaded));
    EXPECT_TRUE(pDump->TextPending());
    EXPECT_EQ("//EventPacket", std::string(pDump->GetDataAccessQuery()));
}

// Carriage returns: in the id and the source they go out as character references and come
// back; in a property, which has always reached the text through a parser, as the parser
// leaves them. Empty texts are empty elements.
TEST_F(EventPacketTest, CarriageReturnsAndEmptyTextsAreWrittenAsPeersReadThem)
{
    // A bare carriage return in the text would be turned into a line feed by the parser that reads
    // it. Written as character reference 13 it survives, and only the CR needs that: the LF after
    // it stays as it is.
    Packet<EventPacket> pPacket(Factory().GetNewEventPacket("A\rB", "S\r\nT"));
    pPacket->AddCustomProperty("empty", "");
    // CR LF becomes one LF and a lone CR becomes LF, so a, CR LF, b, CR, c, LF CR, d ends up with
    // one, one and two line feeds between the letters. The name is changed in the same way, and
    // after a load only the changed name finds the property.
    pPacket->AddCustomProperty("line\rends", "a\r\nb\rc\n\rd");
    EXPECT_EQ("<EventPacket><FrameworkClassType>EventPacket</FrameworkClassType><PacketID>A&#13;B</PacketID>"
              "<SourceName>S&#13;\nT</SourceName><CustomProperties><CustomProperty><PropertyName>empty"
              "</PropertyName><PropertyValue/></CustomProperty><CustomProperty><PropertyName>line\nends"
              "</PropertyName><PropertyValue>a\nb\nc\n\nd</PropertyValue></CustomProperty></CustomProperties>"
              "</EventPacket>",
              DumpText(*pPacket));

    Document pDocument(FromText(DumpText(*pPacket)));
    Packet<EventPacket> pLoaded(Factory().GetNewEventPacket());
    ASSERT_TRUE(pLoaded->LoadEventPacket(pDocument.get()));
    EXPECT_EQ("A\rB", pLoaded->GetPacketID());
    EXPECT_EQ("S\r\nT", pLoaded->GetSourceName());
    EXPECT_EQ((std::vector<std::string>{"empty=", "line\nends=a\nb\nc\n\nd"}), CustomProperties(*pLoaded));
}

// ---- Custom properties ----

TEST_F(EventPacketTest, PropertyNamesAreExactAndFirstAddedStaysFirst)
{
    // Add and Set behave alike here: a new name goes to the end and a known one gets the new value
    // in its old place. Four calls with two names leave two properties, Lane=2 and Mode=n.
    Packet<EventPacket> pPacket(Factory().GetNewEventPacket("A", "B"));
    pPacket->AddCustomProperty("Lane", "1");
    pPacket->SetCustomProperty("Mode", "m");
    pPacket->AddCustomProperty("Lane", "2");
    pPacket->SetCustomProperty("Mode", "n");

    EXPECT_EQ("2", pPacket->GetCustomPropertyValue("Lane"));
    // The name differs only in case and is not found. A missing property reads as an empty text,
    // so the value alone does not tell it from one that is set to empty.
    EXPECT_EQ("", pPacket->GetCustomPropertyValue("lane"));
    EXPECT_EQ("", pPacket->GetCustomPropertyValue("Missing"));
    EXPECT_EQ(2, pPacket->GetCustomPropertiesCount());
    EXPECT_EQ((std::vector<std::string>{"Lane=2", "Mode=n"}), CustomProperties(*pPacket));
}

TEST_F(EventPacketTest, PropertiesListIsAppendedAfterWhatTheListHolds)
{
    Packet<EventPacket> pPacket(Factory().GetNewEventPacket("A", "B"));
    pPacket->AddCustomProperty("x", "1");
    ParameterList list;
    // The value comes first and the name second, which is why the entry reads Earlier=before.
    list.Add("before", "Earlier");

    pPacket->GetPropertiesList(list);
    EXPECT_EQ((std::vector<std::string>{"Earlier=before", "PacketID=A", "SourceName=B", "x=1"}), Entries(list));
    // Starts at 1 to pass over the entry that was there before. The id, the source and the custom
    // property are all added as strings.
    for (unsigned int i = 1; i < list.size(); ++i)
        EXPECT_EQ(ParameterList::dcString, list.ItemData(i)->dcType);
}

TEST_F(EventPacketTest, CopyingPropertiesGoesThroughTheTargetAndIgnoresNoTarget)
{
    Packet<EventPacket> pSource(Factory().GetNewEventPacket("A", "B"));
    pSource->AddCustomProperty("x", "1");
    pSource->AddCustomProperty("y", "2");
    Packet<EventPacket> pTarget(Factory().GetNewEventPacket("C", "D"));
    // The target already has y, so copying x and y gives y its new value in first place and adds x
    // behind it; the source's order does not carry over.
    pTarget->AddCustomProperty("y", "old");

    pSource->CopyCustomProperties(pTarget.get());
    pSource->CopyCustomProperties(nullptr);
    EXPECT_EQ((std::vector<std::string>{"y=2", "x=1"}), CustomProperties(*pTarget));
}

// ---- Errors ----

TEST_F(EventPacketTest, BaseHasNoContainedDocument)
{
    Packet<EventPacket> pPacket(Factory().GetNewEventPacket("A", "B"));
    // Returns null and records the reason with code -1. A caller that holds only a base pointer
    // therefore has to check the result before using it.
    EXPECT_EQ(nullptr, pPacket->GetContainedDataPtr());
    EXPECT_EQ(-1, pPacket->GetLastErrorNum());
    EXPECT_EQ("Get Contained Data Ptr Not Supported in Base Class", pPacket->GetLastError());
}

TEST_F(EventPacketTest, LastErrorTextIsFormattedAndANullFormatChangesOnlyTheCode)
{
    Packet<EventPacket> pPacket(Factory().GetNewEventPacket("A", "B"));
    // Long enough that formatting into a buffer of 256 characters would cut it. The whole text has
    // to come back, with the prefix before it.
    const std::string strLong(300, 'z');
    pPacket->SetLastError(12, "Port %d: %s", 3, strLong.c_str());
    EXPECT_EQ(12, pPacket->GetLastErrorNum());
    EXPECT_EQ("Port 3: " + strLong, pPacket->GetLastError());

    const char* const szNoFormat = nullptr;
    // After such a call the code and the text belong to different errors: 13 stands beside the
    // text set with 12.
    pPacket->SetLastError(13, szNoFormat);
    EXPECT_EQ(13, pPacket->GetLastErrorNum());
    EXPECT_EQ("Port 3: " + strLong, pPacket->GetLastError());
}

TEST_F(EventPacketTest, FaultsWhileWritingOrReadingLeaveAsBaseException)
{
    struct Row
    {
        bool bBaseException;
        const char* szDumpText;
        LONG nDumpCode;
        const char* szLoadText;
        LONG nLoadCode;
    };
    // A BaseException keeps its code, and its description is put behind a prefix and followed by a
    // blank. Any other exception loses its text and becomes a fixed message with code -1, so
    // callers need to catch only BaseException.
    const Row rows[] = {
        {true, "BaseException thrown Dumping Event Packet: source gone ", 7,
         "BaseException thrown Loading Event Packet: source refused ", 8},
        {false, "Unknown Error Dumping Event Packet", -1, "Unknown Error Loading Event Packet", -1},
    };
    // The document has to come from a working packet, because the failing one cannot be dumped. It
    // is complete, so the load gets as far as setting the source.
    Packet<EventPacket> pGood(Factory().GetNewEventPacket("A", "B"));
    Document pDocument = Travel(*pGood);
    for (const Row& row : rows)
    {
        SCOPED_TRACE(row.szDumpText);
        Packet<FailingPacket> pPacket = MakeInPool<FailingPacket>(row.bBaseException);
        try
        {
            Document pLost(pPacket->DumpEventPacket());
            // Reached only when nothing was thrown. It records the failure without ending the
            // test, so the loading half still runs.
            ADD_FAILURE() << "no exception";
        }
        catch (const BaseException& e)
        {
            EXPECT_EQ(row.szDumpText, e.m_strDescription);
            EXPECT_EQ(row.nDumpCode, e.m_error_code);
        }
        try
        {
            // Contrast with a document that cannot be read, which returns false: an exception
            // raised while the packet is being filled leaves as an exception.
            pPacket->LoadEventPacket(pDocument.get());
            ADD_FAILURE() << "no exception";
        }
        catch (const BaseException& e)
        {
            EXPECT_EQ(row.szLoadText, e.m_strDescription);
            EXPECT_EQ(row.nLoadCode, e.m_error_code);
        }
    }
}

// ---- Counting and tracking ----

TEST_F(EventPacketTest, LivePacketCountFollowsCreationAndDeletion)
{
    // Counted from the present value, as the counter is static and shared by all packets in the
    // process. The timer packet adds to the same count as the plain one.
    const LONG nBefore = EventPacket::s_ObjectCount;
    Packet<EventPacket> pFirst(Factory().GetNewEventPacket());
    Packet<EventPacket> pSecond(Factory().GetNewTimerEventPacket());
    EXPECT_EQ(nBefore + 2, EventPacket::s_ObjectCount);
    pFirst.reset();
    EXPECT_EQ(nBefore + 1, EventPacket::s_ObjectCount);
}

TEST_F(EventPacketTest, TrackerRecordFollowsThePacketWhileTrackingIsOn)
{
    // The tracker's state is shared by the whole process, so it is cleared before the first check
    // and again at the end for the tests that follow.
    MemoryTracker::ResetForTesting();
    {
        Packet<ProbePacket> pUntracked = MakeInPool<ProbePacket>("A", "B");
        // UINT32_MAX is the id of a packet without a tracker record, here because it was made
        // while tracking was off.
        EXPECT_EQ(UINT32_MAX, pUntracked->InstanceId());
    }

    const std::string strFolder = MakeScratchFolder("EventPacketTest.");
    const std::string strReport = strFolder + "/report.txt";
    // Writes a new report on each call and then reads it line by line, so it always sees the
    // tracker's present state. The whole line has to match: a total of 1 is not found in a line
    // that says 10.
    auto reportHas = [&](const std::string& strLine) {
        MemoryTracker::GetMemoryTracker()->DumpToFile(strReport.c_str(), false);
        std::ifstream in(strReport);
        for (std::string strRead; std::getline(in, strRead);)
            if (strRead == strLine)
                return true;
        return false;
    };

    // Turned on before the packet is made, so that construction already finds tracking on and
    // gives the packet a record.
    MemoryTracker::SetEnableMemoryTracker(true);
    Packet<ProbePacket> pPacket = MakeInPool<ProbePacket>("Made", "Maker");
    EXPECT_NE(UINT32_MAX, pPacket->InstanceId());
    EXPECT_TRUE(reportHas("Made ; Maker"));
    // Both setters have to pass the new text on to the tracker, since the report shows the id and
    // the source joined by a semicolon.
    pPacket->SetPacketID("Renamed");
    pPacket->SetSourceName("Resourced");
    EXPECT_TRUE(reportHas("Renamed ; Resourced"));
    // The record is counted under EventPacket, although the object is of a derived class.
    EXPECT_TRUE(reportHas("TOTAL EventPacket: 1"));
    pPacket.reset();
    // The line for the class stays in the report after its last packet is gone, with a total of 0.
    EXPECT_TRUE(reportHas("TOTAL EventPacket: 0"));

    MemoryTracker::ResetForTesting();
    std::filesystem::remove_all(strFolder);
}

// Names and ids a load would drop: the dump refuses a packet with an empty or blank id and a
// property with an empty or blank name, naming what it refuses, rather than writing a text
// whose load fails or leaves the property out. The load refuses hexadecimal holding a 00
// byte, which would cut the text, naming the element, and sets nothing it has not read.
TEST_F(EventPacketTest, NamesAndIdsALoadWouldDropAreRefused)
{
    struct DumpRow
    {
        const char* szWhat;
        const char* szId;
        const char* szName;
        const char* szError; // null: the dump succeeds and loads back
    };
    // The property named first is number 1, so the refused one is number 2. Blank covers space,
    // tab, CR and LF. A control character alone is not blank: it goes out as hexadecimal, and
    // those two rows have to dump and load back.
    const DumpRow dumps[] = {
        {"empty id", "", "p", "Cannot dump the packet: its PacketID is empty, blank or holds a 00 byte"},
        {"blank id", " \t\r\n", "p", "Cannot dump the packet: its PacketID is empty, blank or holds a 00 byte"},
        {"empty name", "Id", "", "Cannot dump the packet: custom property 2 (\"\") has a name that is empty or blank"},
        {"blank name", "Id", " \n ", "Cannot dump the packet: custom property 2 (\" \n \") has a name that is empty"},
        {"name XML cannot carry", "Id", "\x01", nullptr},
        {"id XML cannot carry", "\x01", "p", nullptr},
    };
    for (const DumpRow& row : dumps)
    {
        SCOPED_TRACE(row.szWhat);
        Packet<SimpleEventPacket> pPacket(Factory().GetNewSimpleEventPacket(row.szId, "S", "d"));
        // A valid property in front makes the reported number tell which property was refused.
        pPacket->AddCustomProperty("first", "1");
        pPacket->AddCustomProperty(row.szName, "v");
        std::string strError;
        std::string strDump;
        try
        {
            strDump = DumpText(*pPacket);
        }
        catch (const BaseException& e)
        {
            strError = e.m_strDescription;
        }
        if (row.szError != nullptr)
        {
            // Looked for as a part of the message, because the blank name row gives only its
            // beginning.
            EXPECT_NE(std::string::npos, strError.find(row.szError)) << strError;
            // A refused dump left no text, so there is nothing to load back.
            continue;
        }
        ASSERT_EQ("", strError);
        Document pDocument = FromText(strDump);
        Packet<SimpleEventPacket> pLoaded(Factory().GetNewSimpleEventPacket());
        ASSERT_TRUE(pLoaded->LoadEventPacket(pDocument.get())) << pLoaded->GetLastError();
        EXPECT_EQ(CustomProperties(*pPacket), CustomProperties(*pLoaded));
        EXPECT_EQ(std::string(row.szId), std::string(pLoaded->GetPacketID()));
    }

    const std::string strHead = "<EventPacket><PacketID>B</PacketID>";
    struct LoadRow
    {
        std::string strXML;
        const char* szError;
    };
    // 610062 would be a, a zero byte and b, which a C string would cut to a. In the second row the
    // name itself is refused, so the property is reported by its position, 1. The last row has a
    // valid base and fails only in the simple packet's own field.
    const LoadRow loads[] = {
        {strHead + "<CustomProperties><CustomProperty><PropertyName>p</PropertyName>"
                   "<PropertyValue encoding=\"hex\">610062</PropertyValue></CustomProperty></CustomProperties></EventPacket>",
         "Cannot load the packet: custom property p: PropertyValue: encoding hex text holding a 00 byte"},
        {strHead + "<CustomProperties><CustomProperty><PropertyName encoding=\"hex\">00</PropertyName>"
                   "<PropertyValue>v</PropertyValue></CustomProperty></CustomProperties></EventPacket>",
         "Cannot load the packet: custom property 1: PropertyName: encoding hex text holding a 00 byte"},
        {"<EventPacket><PacketID encoding=\"hex\">4100</PacketID></EventPacket>",
         "Cannot load the packet: PacketID: encoding hex text holding a 00 byte"},
        {strHead + "<SourceName encoding=\"hex\">00</SourceName></EventPacket>",
         "Cannot load the packet: SourceName: encoding hex text holding a 00 byte"},
        {strHead + "<ContainedData encoding=\"hex\">6100</ContainedData></EventPacket>",
         "Cannot load the packet: ContainedData: encoding hex text holding a 00 byte"},
    };
    for (const LoadRow& row : loads)
    {
        SCOPED_TRACE(row.strXML);
        // Each text is loaded through both ways of making a document, and the refusal has to read
        // the same in both.
        for (bool bKept : {false, true})
        {
            // Both branches must yield a raw pointer for pDocument to own, so the owner returned
            // by FromText is made to release its document first.
            Document pDocument(bKept ? Factory().GetNewXMLDataWrapper(row.strXML.c_str(), false)
                                     : FromText(row.strXML).release());
            Packet<SimpleEventPacket> pPacket(Factory().GetNewSimpleEventPacket("old", "old", "old"));
            EXPECT_FALSE(pPacket->LoadEventPacket(pDocument.get()));
            EXPECT_EQ(row.szError, std::string(pPacket->GetLastError()));
            // A field of the base fails the load before anything is set; the simple
            // packet's own field after the base fields are set.
            if (row.strXML.find("<ContainedData") == std::string::npos)
            {
                EXPECT_EQ("old", std::string(pPacket->GetSourceName()));
            }
            // The payload keeps its old value in all the rows: in the last because its own text is
            // refused, in the others because the base has already failed.
            EXPECT_EQ("old", std::string(pPacket->GetData()));
        }
    }
}
