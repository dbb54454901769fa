// The dump text of every packet class that writes fields of its own, over a table of random
// packets whose texts XML carries: byte for byte the text the packets wrote when each
// subclass field went through the document (data/packets/dump_table.txt holds those texts,
// one a line, "\\", "\n", "\r" and "\t" escaped).
//
// With PACKET_DUMP_TABLE_WRITE set to a path the test writes the texts there instead.
#include "ContainerPacketTestFixture.h"

#include <sys/timeb.h>

#include <cstdlib>
#include <fstream>
#include <functional>
#include <random>
#include <string>
#include <vector>

#include "BinaryDataEventPacket.h"
#include "CapturePacket.h"
#include "DeviceControlPacket.h"
#include "SerialDataPacket.h"
#include "SimpleEventPacket.h"
#include "SystemsManagementPacket.h"
#include "XMLEventPacket.h"
#include "XMLTextForm.h"
#include "ExceptionDefs.h"

namespace
{

// Builds random packets of seven classes and compares their dump texts with a stored table. Draw
// turns one seeded generator into ids, texts, byte runs and small XML documents; each New function
// spends those draws on one packet of its class, with FillBase doing the shared part, and
// TableTexts runs them in a fixed order and dumps the results. Escape and Unescape keep a dump on
// a single line of the table. The order of draws is part of the stored result, so a draw added,
// dropped or moved changes the later packets of that class. The last two tests use fixed texts
// that XML cannot hold.
const unsigned kPacketsPerClass = 40;

// The draws are std::mt19937's own, which the standard fixes, so the table is the same
// on every library.
class Draw
{
public:
    explicit Draw(unsigned nSeed) : m_rng(nSeed) {}

    // The result lies in 0 to n - 1, and n must not be zero because it is the divisor. A standard
    // distribution class would not do here, since its algorithm is left to each library and the
    // table would differ.
    unsigned Below(unsigned n) { return static_cast<unsigned>(m_rng() % n); }
    // Below(100) gives 0 to 99, so Chance(20) holds for the 20 values 0 to 19.
    bool Chance(unsigned nPercent) { return Below(100) < nPercent; }
    // The step through int32_t turns the upper half of the 32-bit draws negative whatever the
    // width of LONG: 4294967295 becomes -1.
    LONG Long() { return static_cast<LONG>(static_cast<int32_t>(m_rng())); }

    // A text XML carries, with what a writer must escape or keep: markup characters, both
    // quotes, line ends, tabs, blanks at either end, non-ASCII, and empty and long texts.
    std::string Text()
    {
        // Pieces are picked by index, so adding, removing or reordering one changes the stored
        // texts. Each piece is whole, valid UTF-8, so any chain of them stays valid too.
        static const char* const szPieces[] = {
            "a", "Zq", "0", "42", " ", "  ", "&", "<", ">", "\"", "'", "]]>", "\r", "\r\n", "\n", "\t",
            "\xC3\xA9", "\xE2\x82\xAC", "\xF0\x9F\x98\x80", "&amp;", "<x/>", "\x7F", "-", "=", "\xEF\xBF\xBD",
        };
        const unsigned nKind = Below(10);
        // One text in ten is empty, one in ten has 150 to 299 pieces and the rest have 1 to 8.
        // Below is called just in the branch taken, so an empty text costs a single draw.
        const unsigned nPieces = nKind == 0 ? 0 : nKind == 1 ? 150 + Below(150) : 1 + Below(8);
        std::string strText;
        for (unsigned i = 0; i < nPieces; ++i)
            strText += szPieces[Below(sizeof(szPieces) / sizeof(szPieces[0]))];
        return strText;
    }

    // An id or name of ASCII letters and digits, never empty.
    std::string Name()
    {
        // The fixed first letter is what keeps the name from being empty; with the 0 to 11
        // characters added below, the length is 1 to 12.
        std::string strName(1, static_cast<char>('A' + Below(26)));
        for (unsigned n = Below(12); n > 0; --n)
            strName += static_cast<char>(Chance(70) ? 'a' + Below(26) : '0' + Below(10));
        return strName;
    }

    std::vector<BYTE> Bytes(unsigned nMax)
    {
        // The + 1 makes nMax itself a possible size; size 0 is possible too, so callers also get
        // empty data.
        std::vector<BYTE> vBytes(Below(nMax + 1));
        for (BYTE& byte : vBytes)
            byte = static_cast<BYTE>(Below(256));
        return vBytes;
    }

    // An element's text as it would be written in a document.
    std::string Escaped()
    {
        std::string strOut;
        // Both kinds of quote are escaped, so the result fits an attribute written with either
        // one, and an escaped closing bracket keeps the CDATA end mark out of plain text.
        for (char ch : Text())
        {
            switch (ch)
            {
            case '&': strOut += "&amp;"; break;
            case '<': strOut += "&lt;"; break;
            case '>': strOut += "&gt;"; break;
            case '"': strOut += "&quot;"; break;
            case '\'': strOut += "&apos;"; break;
            // A parser turns a raw carriage return into a line feed, so it has to be a character
            // reference to reach the document as itself.
            case '\r': strOut += "&#13;"; break;
            default: strOut += ch;
            }
        }
        return strOut;
    }

    // A small document of elements, attributes, text, CDATA, comments and processing
    // instructions, with entities and character references in its source.
    std::string Document(int nDepth = 0)
    {
        static const char* const szNames[] = {"r", "Item", "x.y", "n-1", "_a", "Total"};
        const std::string strName = szNames[Below(6)];
        std::string strXML = "<" + strName;
        // Counting down gives each attribute its own number, a2 then a1, because an element with
        // two attributes of one name is not well formed. The conditional runs one Escaped call
        // after its Chance, so the order of draws is fixed.
        for (unsigned n = Below(3); n > 0; --n)
            strXML += " a" + std::to_string(n) + (Chance(50) ? "=\"" + Escaped() + "\"" : "='" + Escaped() + "'");
        // One element in five ends here with no content, and no draws are spent on children.
        if (Chance(20))
            return strXML + "/>";
        strXML += ">";
        // Up to three children, each of which may be followed by a run of text.
        for (unsigned n = Below(4); n > 0; --n)
        {
            switch (Below(6))
            {
            case 0: strXML += "<![CDATA[" + std::string(Chance(50) ? "a<b>&c" : "") + "]]>"; break;
            // Name yields letters and digits alone, so the comment cannot contain a double hyphen,
            // nor the instruction below its own end mark.
            case 1: strXML += "<!-- note " + Name() + " -->"; break;
            case 2: strXML += "<?pi " + Name() + "?>"; break;
            case 3: strXML += "&#65;&amp;&lt;"; break;
            // Cases 4 and 5 nest. The root has depth 0 and elements go down to depth 4, where text
            // is written instead; this bounds the recursion.
            default: strXML += nDepth < 4 ? Document(nDepth + 1) : Escaped();
            }
            if (Chance(40))
                strXML += Escaped();
        }
        return strXML + "</" + strName + ">";
    }

    // The single stream behind all the draws. Each call moves it on, so what a packet gets depends
    // on everything drawn before it from the same Draw.
    std::mt19937 m_rng;
};

// Leaves no raw line feed in the result, which lets the reader split the table with getline. Bytes
// other than the four escaped ones pass unchanged, UTF-8 included.
std::string Escape(const std::string& strText)
{
    std::string strOut;
    for (char ch : strText)
    {
        switch (ch)
        {
        // The backslash needs an escape of its own; otherwise a dump holding a backslash followed
        // by the letter n would be read back as a line feed.
        case '\\': strOut += "\\\\"; break;
        case '\n': strOut += "\\n"; break;
        case '\r': strOut += "\\r"; break;
        case '\t': strOut += "\\t"; break;
        default: strOut += ch;
        }
    }
    return strOut;
}

// Undoes Escape: for any text, Unescape(Escape(text)) is the text again.
std::string Unescape(const std::string& strLine)
{
    std::string strOut;
    for (size_t i = 0; i < strLine.size(); ++i)
    {
        // A backslash at the very end has no partner and is kept as it is, which also keeps the
        // read below inside the string.
        if (strLine[i] != '\\' || i + 1 == strLine.size())
        {
            strOut += strLine[i];
            continue;
        }
        const char ch = strLine[++i];
        // The index has moved past the escaped character, so it is not looked at twice: two
        // backslashes and an n give one backslash and an n, not a line feed. An unknown escape
        // yields its own character, which is also how the doubled backslash is handled.
        strOut += ch == 'n' ? '\n' : ch == 'r' ? '\r' : ch == 't' ? '\t' : ch;
    }
    return strOut;
}

class PacketDumpTableTest : public ContainerPacketTestFixture
{
protected:
    // The base fields every packet of the table gets: random id, source and properties.
    static void FillBase(Draw& draw, EventPacket& packet)
    {
        // The temporary string lives until the call ends, so the pointer is valid during the call
        // but not after it.
        packet.SetPacketID(draw.Name().c_str());
        // One source name in five is forced empty, on top of the empty texts that Text draws
        // itself.
        packet.SetSourceName(draw.Chance(80) ? draw.Text().c_str() : "");
        // Between no and three properties; nothing here keeps their names apart.
        for (unsigned n = draw.Below(4); n > 0; --n)
        {
            // One draw a statement: the order of a call's arguments is the compiler's.
            const std::string strName = draw.Name();
            packet.AddCustomProperty(strName.c_str(), draw.Text().c_str());
        }
    }

    static EventPacket* NewSimple(Draw& draw)
    {
        SimpleEventPacket* pPacket = Factory().GetNewSimpleEventPacket();
        FillBase(draw, *pPacket);
        pPacket->SetData(draw.Text().c_str());
        return pPacket;
    }

    static EventPacket* NewCapture(Draw& draw)
    {
        CapturePacket* pPacket = Factory().GetNewCapturePacket();
        FillBase(draw, *pPacket);
        pPacket->SetSubSystemName(draw.Text().c_str());
        pPacket->SetClassName(draw.Text().c_str());
        pPacket->SetFileName(draw.Text().c_str());
        pPacket->SetLineNum(draw.Long());
        pPacket->SetCaptureLevel(draw.Long());
        timeb stamp{};
        // Staying below 2000000000 keeps the seconds within a signed 32-bit time.
        stamp.time = static_cast<time_t>(draw.Below(2000000000));
        stamp.millitm = static_cast<unsigned short>(draw.Below(1000));
        // Gives -720 to 719 minutes, twelve hours to either side. The cast to int comes before the
        // subtraction because an unsigned 0 - 720 would wrap to a huge number.
        stamp.timezone = static_cast<short>(static_cast<int>(draw.Below(1440)) - 720);
        stamp.dstflag = static_cast<short>(draw.Below(2));
        pPacket->SetTimeStamp(stamp);
        pPacket->SetOutputMessage(draw.Text().c_str());
        return pPacket;
    }

    static EventPacket* NewSerial(Draw& draw)
    {
        SerialDataPacket* pPacket = Factory().GetNewSerialDataPacket();
        FillBase(draw, *pPacket);
        const std::vector<BYTE> vBytes = draw.Bytes(40);
        pPacket->SetData(vBytes.data(), static_cast<LONG>(vBytes.size()));
        pPacket->SetPortNum(zelkString(draw.Text()));
        // The three flags are drawn into variables first, since as arguments they could be
        // evaluated in any order. The interval is the one draw left inside the call.
        const bool bPolling = draw.Chance(50);
        const bool bChangesOnly = draw.Chance(50);
        const bool bResend = draw.Chance(50);
        pPacket->setPollingSettings(bPolling, bChangesOnly, bResend, draw.Long());
        pPacket->setSetRepeatCount(draw.Long());
        pPacket->setResponseTimeout(draw.Long());
        pPacket->setPollTimeout(draw.Long());
        pPacket->setMaxRetryCount(draw.Long());
        pPacket->setDuplicateAllowed(draw.Chance(50));
        return pPacket;
    }

    static EventPacket* NewBinary(Draw& draw)
    {
        // The bytes and the identifier are drawn before the base fields because the factory call
        // takes them; moving FillBase up would change the table.
        std::vector<BYTE> vBytes = draw.Bytes(60);
        const zelkString strIdentifier(draw.Text());
        BinaryDataEventPacket* pPacket = Factory().GetNewBinaryDataEventPacket(
            "Id", "Source", vBytes.data(), static_cast<int>(vBytes.size()), strIdentifier);
        // Replaces the fixed id and source given to the factory with drawn ones.
        FillBase(draw, *pPacket);
        return pPacket;
    }

    static EventPacket* NewSystemsManagement(Draw& draw)
    {
        SystemsManagementPacket* pPacket = Factory().GetNewSystemsManagementPacket();
        FillBase(draw, *pPacket);
        pPacket->SetPacketType(draw.Text().c_str());
        // About 15 packets in 100 keep just their type and no record, so the dump of a packet
        // without data is in the table as well.
        if (draw.Chance(85))
        {
            // The record is built over several statements with one draw in each, since the
            // operands of a chain of + may be evaluated in any order.
            std::string strRecord = "<TestRoot Name=\"" + draw.Escaped();
            strRecord += "\"><Entry Key=\"" + draw.Name();
            strRecord += "\" Group=\"g\"><Name>" + draw.Escaped();
            strRecord += std::string("</Name><Enabled>") + (draw.Chance(50) ? "true" : "false");
            strRecord += "</Enabled><Tag>" + draw.Escaped();
            strRecord += "</Tag></Entry><OptionSet><Option Index=\"1\">" + std::to_string(draw.Long());
            strRecord += "</Option></OptionSet></TestRoot>";
            // release() gives up the local hold on the root, so the pointer passed to the packet
            // is not deleted here.
            pPacket->SetPacketData(RootFrom(strRecord).release());
        }
        return pPacket;
    }

    // The carried document as each way of making one gives it: parsed at once, kept as an
    // outside text, with comments and instructions around the root, read-only, or none.
    static EventPacket* NewXML(Draw& draw)
    {
        XMLEventPacket* pPacket = Factory().GetNewXMLEventPacket();
        FillBase(draw, *pPacket);
        // Of the ten kinds, 9 carries nothing, 8 has nodes around the root, 7 is read-only, 0 to 2
        // are given as bytes with a length, and 3 to 6 as a plain string.
        const unsigned nKind = draw.Below(10);
        if (nKind == 9)
            return pPacket;
        std::string strXML = draw.Document();
        // The XML declaration must stand at the very start of a document, so it goes in front of
        // the leading comment.
        if (nKind == 8)
            strXML = "<?xml version=\"1.0\"?><!-- before --><?pi x?>" + strXML + "<!-- after -->";
        XMLDataWrapper* pData = nullptr;
        if (nKind == 7)
            pData = Factory().GetNewXMLDataWrapper(strXML.c_str(), true);
        else if (nKind < 3)
            pData = Factory().GetNewXMLDataWrapper(reinterpret_cast<LPBYTE>(strXML.data()),
                                                   static_cast<int>(strXML.size()));
        else
            pData = Factory().GetNewXMLDataWrapper(strXML.c_str(), false);
        // EXPECT rather than ASSERT, because ASSERT returns without a value and this function has
        // to return a packet.
        EXPECT_TRUE(pData != nullptr && pData->Loaded()) << strXML;
        pPacket->SetContainedDataPtr(pData, true);
        return pPacket;
    }

    // The device texts, and the data document as each way of making one gives it: parsed,
    // written with comments and instructions around the root, read-only (adopted), or none.
    static EventPacket* NewDeviceControl(Draw& draw)
    {
        DeviceControlPacket* pPacket = Factory().GetDeviceControlPacket();
        FillBase(draw, *pPacket);
        pPacket->SetDeviceClass(draw.Text().c_str());
        pPacket->SetDeviceName(draw.Text().c_str());
        pPacket->SetCommand(draw.Text().c_str());
        const unsigned nKind = draw.Below(10);
        // Returns before a document is drawn, so this kind uses fewer draws than the others.
        if (nKind == 9)
            return pPacket;
        std::string strXML = draw.Document();
        if (nKind == 8)
            strXML = "<?xml version=\"1.0\"?><!-- before --><?pi x?>" + strXML + "<!-- after -->";
        // The read-only wrapper is handed over as a raw pointer with no local owner, unlike the
        // one further down.
        if (nKind == 7)
        {
            XMLDataWrapper* pReadOnly = Factory().GetNewXMLDataWrapper(strXML.c_str(), true);
            EXPECT_TRUE(pReadOnly != nullptr && pReadOnly->Loaded()) << strXML;
            pPacket->SetData(pReadOnly, true);
            return pPacket;
        }
        // pData goes on owning this wrapper and deletes it on return, so by then the packet has to
        // hold a document of its own.
        Document pData(Factory().GetNewXMLDataWrapper(strXML.c_str(), false));
        EXPECT_TRUE(pData && pData->Loaded()) << strXML;
        pPacket->SetData(pData.get(), true);
        return pPacket;
    }

    // The texts of the table, in order: kPacketsPerClass packets of each class.
    static std::vector<std::string> TableTexts()
    {
        // The order sets both the seed of a class and its block of lines in the table. A new maker
        // goes at the end; anywhere else it would shift the seeds of those after it.
        const std::function<EventPacket*(Draw&)> makers[] = {NewSimple, NewCapture,           NewSerial,
                                                             NewBinary, NewSystemsManagement, NewXML,
                                                             NewDeviceControl};
        std::vector<std::string> vTexts;
        unsigned nSeed = 152;
        for (const auto& make : makers)
        {
            // A fresh generator for each class, seeded 152, 153 and so on, confines a change in
            // one maker's draws to that class's 40 lines.
            Draw draw(nSeed++);
            for (unsigned i = 0; i < kPacketsPerClass; ++i)
            {
                // Deletes the packet once its text is taken, so one table packet is alive at a
                // time.
                Packet<EventPacket> pPacket(make(draw));
                vTexts.push_back(DumpText(*pPacket));
            }
        }
        return vTexts;
    }

    static std::string TablePath() { return std::string(LANE_TEST_DATA_DIR) + "/packets/dump_table.txt"; }
};

} // namespace

// Run with the variable set, this rewrites the texts and returns without comparing them; otherwise
// it reads the stored table and compares packet by packet.
TEST_F(PacketDumpTableTest, EveryClassDumpsTheTextItAlwaysWrote)
{
    const std::vector<std::string> vTexts = TableTexts();
    if (const char* szWrite = std::getenv("PACKET_DUMP_TABLE_WRITE"))
    {
        // Binary mode, here and for reading, keeps the platform from changing line ends, so the
        // comparison is on exact bytes.
        std::ofstream out(szWrite, std::ios::binary);
        for (const std::string& strText : vTexts)
            out << Escape(strText) << '\n';
        ASSERT_TRUE(out.good()) << szWrite;
        return;
    }
    std::ifstream in(TablePath(), std::ios::binary);
    ASSERT_TRUE(in.is_open()) << TablePath();
    std::vector<std::string> vExpected;
    for (std::string strLine; std::getline(in, strLine);)
        vExpected.push_back(Unescape(strLine));
    // Must stop the test on a mismatch, since the loop below indexes both vectors with the same i.
    ASSERT_EQ(vExpected.size(), vTexts.size());
    for (size_t i = 0; i < vTexts.size(); ++i)
    {
        // Without this an empty dump would match an empty line in the table and pass.
        EXPECT_FALSE(vTexts[i].empty()) << "packet " << i;
        // The division names the maker by its index: packet 95 gives 95 / 40 = 2, which is
        // NewSerial.
        EXPECT_EQ(vExpected[i], vTexts[i]) << "packet " << i << " of class " << i / kPacketsPerClass;
    }
}

// Every text field of a subclass follows the base fields' rule: a text XML cannot carry is
// written in hexadecimal on an element marked encoding="hex", the dump loads, and a load
// gives back the same bytes (and dumps the same text again).
TEST_F(PacketDumpTableTest, SubclassTextsXMLCannotCarryComeBackAsTheSameBytes)
{
    // One text field under test: the element it is dumped in, a maker that sets it on a new
    // packet, and a reader that gets it back through the base class. The maker is also called with
    // an empty text to get a packet to load into.
    struct Field
    {
        const char* szElement;
        std::function<EventPacket*(const std::string&)> make;
        std::function<std::string(EventPacket&)> read;
    };
    // The element name can differ from the setter's: SetSubSystemName is dumped as SystemName and
    // SetCommand as DeviceCommand. The readers cast by reference, so a packet of the wrong class
    // throws instead of giving a null pointer.
    const std::vector<Field> fields = {
        {"ContainedData",
         [](const std::string& s) { return Factory().GetNewSimpleEventPacket("Id", "S", s.c_str()); },
         [](EventPacket& p) { return std::string(dynamic_cast<SimpleEventPacket&>(p).GetData()); }},
        {"SystemName",
         [](const std::string& s) {
             CapturePacket* p = Factory().GetNewCapturePacket("Id", "S");
             p->SetSubSystemName(s.c_str());
             return p;
         },
         [](EventPacket& p) { return std::string(dynamic_cast<CapturePacket&>(p).GetSubSystemName()); }},
        {"ClassName",
         [](const std::string& s) {
             CapturePacket* p = Factory().GetNewCapturePacket("Id", "S");
             p->SetClassName(s.c_str());
             return p;
         },
         [](EventPacket& p) { return std::string(dynamic_cast<CapturePacket&>(p).GetClassName()); }},
        {"FileName",
         [](const std::string& s) {
             CapturePacket* p = Factory().GetNewCapturePacket("Id", "S");
             p->SetFileName(s.c_str());
             return p;
         },
         [](EventPacket& p) { return std::string(dynamic_cast<CapturePacket&>(p).GetFileName()); }},
        {"OutputMessage",
         [](const std::string& s) {
             CapturePacket* p = Factory().GetNewCapturePacket("Id", "S");
             p->SetOutputMessage(s.c_str());
             return p;
         },
         [](EventPacket& p) { return std::string(dynamic_cast<CapturePacket&>(p).GetOutputMessage()); }},
        {"PortNum",
         [](const std::string& s) {
             SerialDataPacket* p = Factory().GetNewSerialDataPacket("Id", "S");
             p->SetPortNum(zelkString(s));
             return p;
         },
         [](EventPacket& p) { return std::string(dynamic_cast<SerialDataPacket&>(p).GetPortNum()); }},
        {"DataIdentifier",
         [](const std::string& s) {
             BYTE aData[] = {1, 2};
             return Factory().GetNewBinaryDataEventPacket("Id", "S", aData, 2, zelkString(s));
         },
         [](EventPacket& p) { return std::string(dynamic_cast<BinaryDataEventPacket&>(p).GetDataIdentifier()); }},
        {"DeviceClass",
         [](const std::string& s) { return Factory().GetDeviceControlPacket(s.c_str(), "Id", "S"); },
         [](EventPacket& p) { return std::string(dynamic_cast<DeviceControlPacket&>(p).GetDeviceClass()); }},
        {"DeviceName",
         [](const std::string& s) {
             DeviceControlPacket* p = Factory().GetDeviceControlPacket("Id", "S");
             p->SetDeviceName(s.c_str());
             return p;
         },
         [](EventPacket& p) { return std::string(dynamic_cast<DeviceControlPacket&>(p).GetDeviceName()); }},
        {"DeviceCommand",
         [](const std::string& s) {
             DeviceControlPacket* p = Factory().GetDeviceControlPacket("Id", "S");
             p->SetCommand(s.c_str());
             return p;
         },
         [](EventPacket& p) { return std::string(dynamic_cast<DeviceControlPacket&>(p).GetCommand()); }},
        {"PacketType",
         [](const std::string& s) {
             SystemsManagementPacket* p = Factory().GetNewSystemsManagementPacket("Id", "S");
             p->SetPacketData(RootFrom(kRecord).release());
             p->SetPacketType(s.c_str());
             return p;
         },
         [](EventPacket& p) { return std::string(dynamic_cast<SystemsManagementPacket&>(p).GetPacketType()); }},
    };
    // Control characters 0x01 and 0x1D are not allowed in XML 1.0, and a lone 0xFF or 0xE9 is not
    // valid UTF-8. The literals are split because a hex escape takes in every hex digit after it:
    // without the break, the b would become part of the number.
    for (const std::string& strText : {std::string("a\x01" "b"), std::string("\x1D"), std::string("\xFF"),
                                      std::string("scan ]C1\x1D" "0123"), std::string("caf\xE9 <&>")})
    {
        for (const Field& field : fields)
        {
            // The trace shows the text in hexadecimal, so a failure message stays readable despite
            // the control bytes.
            SCOPED_TRACE(std::string(field.szElement) + " holding " + std::string(XMLTextForm::ToHex(strText)));
            Packet<EventPacket> pPacket(field.make(strText));
            Document pDump(pPacket->DumpEventPacket());
            ASSERT_TRUE(pDump && pDump->Loaded());
            const std::string strDump = Text(pDump.get());
            EXPECT_NE(std::string::npos, strDump.find("<" + std::string(field.szElement) + " encoding=\"hex\">" +
                                                      std::string(XMLTextForm::ToHex(strText)) + "</"))
                << strDump;

            // Loads the same dump twice: once from the document the packet hands out, once from a
            // document parsed from its text.
            for (bool bKept : {true, false})
            {
                SCOPED_TRACE(bKept ? "from the kept text" : "from a parsed document");
                Document pSource(bKept ? pPacket->DumpEventPacket() : FromText(strDump).release());
                // Starts with the field empty, so the bytes read back can have come from the load
                // alone.
                Packet<EventPacket> pLoaded(field.make(""));
                ASSERT_TRUE(pLoaded->LoadEventPacket(pSource.get())) << pLoaded->GetLastError();
                EXPECT_EQ(strText, field.read(*pLoaded));
                EXPECT_EQ(strDump, DumpText(*pLoaded));
            }
        }
    }
}

// A carried document that cannot be written as text fails the dump, naming the field; its
// packet is not dumped as loaded with nothing in it.
TEST_F(PacketDumpTableTest, ACarriedDocumentThatCannotBeWrittenFailsTheDumpNamingTheField)
{
    Packet<XMLEventPacket> pPacket(Factory().GetNewXMLEventPacket("Id", "S", FromText("<r><v>x</v></r>").release()));
    // The document is well formed when the packet takes it; the forbidden character is put into
    // the value afterwards, so the trouble first shows when the dump is written.
    ASSERT_TRUE(pPacket->GetContainedDataPtr()->SetDataStr("v", "a\x01" "b", TRUE));
    try
    {
        Document pDump(pPacket->DumpEventPacket());
        // Reached when the dump returns instead of throwing, which is itself the failure.
        ADD_FAILURE() << "dumped as " << Text(pDump.get());
    }
    catch (const BaseException& e)
    {
        // Comparing the position with 0 requires the description to begin with this text, field
        // name included; what follows it is left open.
        EXPECT_EQ(0u, std::string(e.m_strDescription).find("BaseException thrown Dumping Event Packet: ContainedData: "))
            << e.m_strDescription;
    }
}
