// The capture packet: its defaults, its XML form with the 12-byte time stamp as hex text,
// the bounds the time stamp decode keeps, its one-line form and what a clone keeps.
#include "PacketTestFixture.h"

#include <sys/timeb.h>

#include <cstdlib>
#include <cstring>
#include <ctime>
#include <string>
#include <vector>

#include "CapturePacket.h"

namespace
{

// Checks the capture packet's record in memory, in its XML form, in a clone and as a formatted
// line, with the time stamp mostly compared as its 24-digit text. Filled gives a packet with
// telling values and Form a hand-written document, while HexOf and StampOf read the stamp back as
// text and as a structure. SetUp fixes the time zone, because formatted times are compared
// literally. It also notes the capture pool's own count, which TearDown expects to find again once
// the test's packets are gone.
const char* const kReferenceHex = "00F153657B00000000000000"; // 1,700,000,000 s and 123 ms

// The whole structure is cleared first, so the bytes between and after its fields are zero as
// well. The zone counts minutes west of UTC, so -60 means one hour east.
timeb CaptureStamp(time_t nSeconds, unsigned short nMillis, short nZone = 0, short nDst = 0)
{
    timeb tStamp;
    std::memset(&tStamp, 0, sizeof(tStamp));
    tStamp.time = nSeconds;
    tStamp.millitm = nMillis;
    tStamp.timezone = nZone;
    tStamp.dstflag = nDst;
    return tStamp;
}

class CapturePacketTest : public PacketTestFixture
{
protected:
    // The base comes first because it starts the engine and the factory. tzset makes the C library
    // take up the changed TZ; without UTC the expected 22:13:20 would depend on the machine.
    void SetUp() override
    {
        PacketTestFixture::SetUp();
        m_nCapturePoolBefore = PoolCount<CapturePacket>();
        setenv("TZ", "UTC", 1);
        tzset();
    }

    // The pool is compared before the base stops the engine, the reverse of the order in SetUp.
    void TearDown() override
    {
        EXPECT_EQ(m_nCapturePoolBefore, PoolCount<CapturePacket>());
        PacketTestFixture::TearDown();
    }

    // Always carries a packet id, since a load without one is refused before the record is read.
    // The contained text is spliced in as it is, so a case can leave out ContainedData or put any
    // time stamp text into it.
    static Document Form(const std::string& strContained)
    {
        return FromText("<EventPacket><PacketID>P</PacketID><SourceName>S</SourceName>" + strContained +
                        "</EventPacket>");
    }

    // Hides the Text that DumpText calls, so inside these tests the name means this query for a
    // single value. DumpText still uses the other one, as its call is bound in the base class.
    static std::string Text(XMLDataWrapper& document, const char* szQuery)
    {
        return std::string(document.GetSingleValue(szQuery, TRUE));
    }

    // Writes the packet out and parses it again before reading the stamp, so a comparison covers
    // the writer as well as the stored record.
    static std::string HexOf(CapturePacket& packet)
    {
        Document pForm = Travel(packet);
        return pForm ? Text(*pForm, "/EventPacket/ContainedData/TimeStamp") : std::string();
    }

    static timeb StampOf(CapturePacket& packet)
    {
        timeb tStamp;
        packet.GetTimeStamp(tStamp);
        return tStamp;
    }

    // The values differ from a fresh packet's -1, level 2 and false, so a field that is not copied
    // or read shows up. The message contains markup characters and comes back whole only if it is
    // escaped on the way. The packet id keeps its default.
    static Packet<CapturePacket> Filled()
    {
        Packet<CapturePacket> pPacket(Factory().GetNewCapturePacket("Devices"));
        pPacket->SetSubSystemName("Devices");
        pPacket->SetClassName("Scanner");
        pPacket->SetFileName("ScannerDevice");
        pPacket->SetUniqueName("Scanner#1");
        pPacket->SetAdditionalParams(0x40);
        pPacket->SetLineNum(120);
        pPacket->SetCaptureLevel(4);
        pPacket->SetTimeStamp(CaptureStamp(1700000000, 123, -60, 1));
        pPacket->SetOutputMessage("Ready <a & b>");
        pPacket->SetShutdownRequested(true);
        pPacket->AddCustomProperty("Lane", "7");
        return pPacket;
    }

    int m_nCapturePoolBefore = 0;
};

} // namespace

TEST_F(CapturePacketTest, AFreshPacketHasItsDefaultsAndTravelsThem)
{
    Packet<CapturePacket> pPacket(Factory().GetNewCapturePacket());
    ASSERT_TRUE(pPacket);
    // The difference from the count taken in SetUp is used, because the pool may already hold
    // objects from outside this test.
    EXPECT_EQ(1, PoolCount<CapturePacket>() - m_nCapturePoolBefore);
    EXPECT_EQ(m_nLivePacketsBefore, EventPacket::s_ObjectCount); // capture packets are not counted
    EXPECT_EQ("QUOR_EVENT_CAPTURE_DATA", pPacket->GetPacketID());
    EXPECT_EQ("Unknown", pPacket->GetSourceName());
    EXPECT_EQ("CapturePacket", pPacket->GetFrameworkClassType());
    EXPECT_EQ(-1, pPacket->GetLineNum());
    EXPECT_EQ(2, pPacket->GetCaptureLevel());
    EXPECT_FALSE(pPacket->GetShutdownRequested());
    // The joined text is empty only if each of the five texts is.
    EXPECT_EQ("", pPacket->GetSubSystemName() + pPacket->GetClassName() + pPacket->GetFileName() +
                      pPacket->GetUniqueName() + pPacket->GetOutputMessage());
    EXPECT_EQ(nullptr, pPacket->GetContainedDataPtr());

    Document pForm = Travel(*pPacket);
    ASSERT_TRUE(pForm);
    EXPECT_EQ("CapturePacket", Text(*pForm, "/EventPacket/FrameworkClassType"));
    // A fresh packet's stamp is all zero: twelve bytes, hence 24 zero digits.
    const std::vector<std::pair<const char*, std::string>> expected = {
        {"SystemName", ""}, {"ClassName", ""},   {"FileName", ""},                     {"LineNum", "-1"},
        {"CaptureLevel", "2"}, {"TimeStamp", std::string(24, '0')}, {"OutputMessage", ""}};
    // For i = 0 the query ends in *[1][self::SystemName], which matches only if the first child
    // has that name, so place and name are checked together. The query for an eighth child after
    // the loop rules out extra elements.
    for (size_t i = 0; i < expected.size(); ++i)
    {
        // In this order, as the only children.
        const std::string strInPlace = "/EventPacket/ContainedData/*[" + std::to_string(i + 1) + "][self::" +
                                       expected[i].first + "]";
        EXPECT_TRUE(pForm->NodeExists(strInPlace.c_str(), TRUE)) << strInPlace;
        EXPECT_EQ(expected[i].second, Text(*pForm, strInPlace.c_str())) << strInPlace;
    }
    EXPECT_FALSE(pForm->NodeExists("/EventPacket/ContainedData/*[8]", TRUE));

    // With two arguments the first is the packet id, while the single argument used in Filled is
    // the source name.
    Packet<CapturePacket> pOther(Factory().GetNewCapturePacket("Id", "Src"));
    EXPECT_EQ("Id", pOther->GetPacketID());
    EXPECT_EQ("Src", pOther->GetSourceName());
}

TEST_F(CapturePacketTest, TheTimeStampTravelsAsTwelveLittleEndianBytesAndComesBack)
{
    // The bytes 00 F1 53 65 read from the low end are 0x6553F100, or 1,700,000,000 seconds. 7B 00
    // is 0x007B, or 123 ms, and C4 FF is 0xFFC4, which is -60 as a signed 16-bit number.
    Packet<CapturePacket> pPacket = Filled();
    // Seconds, milliseconds, zone -60 minutes (C4 FF), daylight flag 1, zero padding.
    EXPECT_EQ("00F153657B00C4FF01000000", HexOf(*pPacket));

    Document pForm = Travel(*pPacket);
    ASSERT_TRUE(pForm);
    Packet<CapturePacket> pLoaded(Factory().GetNewCapturePacket());
    ASSERT_TRUE(pLoaded->LoadEventPacket(pForm.get()));
    EXPECT_EQ("Devices", pLoaded->GetSourceName());
    EXPECT_EQ("Devices", pLoaded->GetSubSystemName());
    EXPECT_EQ("Scanner", pLoaded->GetClassName());
    EXPECT_EQ("ScannerDevice", pLoaded->GetFileName());
    EXPECT_EQ(120, pLoaded->GetLineNum());
    EXPECT_EQ(4, pLoaded->GetCaptureLevel());
    EXPECT_EQ("Ready <a & b>", pLoaded->GetOutputMessage());
    EXPECT_EQ("7", pLoaded->GetCustomPropertyValue("Lane"));
    const timeb tStamp = StampOf(*pLoaded);
    EXPECT_EQ(1700000000, tStamp.time);
    EXPECT_EQ(123, tStamp.millitm);
    EXPECT_EQ(-60, tStamp.timezone);
    EXPECT_EQ(1, tStamp.dstflag);
    // Not part of the form: these keep what the loading packet had.
    EXPECT_EQ("", pLoaded->GetUniqueName());
    EXPECT_FALSE(pLoaded->GetShutdownRequested());

    // The padding bytes carry nothing: read past, written as zero.
    Packet<CapturePacket> pPadded(Factory().GetNewCapturePacket());
    // This text is one byte longer than the record. The load as a whole still succeeds, and only
    // the last error tells that the stamp was not taken.
    ASSERT_TRUE(pPadded->LoadEventPacket(Form("<ContainedData><TimeStamp>00F153657B000000000000ABCD</TimeStamp>"
                                              "</ContainedData>").get()));
    EXPECT_EQ("Invalid Capture Time Stamp", pPadded->GetLastError()); // 26 digits
    ASSERT_TRUE(pPadded->LoadEventPacket(
        Form("<ContainedData><TimeStamp>00F153657B0000000000ABCD</TimeStamp></ContainedData>").get()));
    EXPECT_EQ("00F153657B00000000000000", HexOf(*pPadded));
    // Passing the stamp on through GetTimeStamp and SetTimeStamp must not bring the padding ABCD
    // back either.
    Packet<CapturePacket> pCopy(Factory().GetNewCapturePacket());
    timeb tPadded;
    pPadded->GetTimeStamp(tPadded);
    pCopy->SetTimeStamp(tPadded);
    EXPECT_EQ("00F153657B00000000000000", HexOf(*pCopy));
}

TEST_F(CapturePacketTest, TimeStampTextsAreDecodedWithinTheRecordOrRefused)
{
    struct Case
    {
        const char* szElement; // the ContainedData children; the packet starts at 2,000,000,000 s, 999 ms
        const char* szExpectedHex;
        bool bRefused;
    };
    // The starting stamp is 0x77359400 seconds and 0x03E7 ms, written 00943577E703. The nine
    // digits 00F15365F replace only the four bytes of the seconds, so E703 stays. In the row with
    // Z the bad digit comes late, yet the leading bytes keep their old values, so nothing may be
    // stored before the whole text has been checked.
    const Case cases[] = {
        {"<TimeStamp>00F153657B00000000000000</TimeStamp>", kReferenceHex, false},
        {"<TimeStamp>00f153657b00000000000000</TimeStamp>", kReferenceHex, false},
        {"<TimeStamp>00000080000000000000FFFF</TimeStamp>", "000000800000000000000000", false},
        // A shorter text replaces the leading bytes it covers; an odd last digit is ignored.
        {"<TimeStamp>00F15365F</TimeStamp>", "00F15365E703000000000000", false},
        {"<TimeStamp></TimeStamp>", "00943577E703000000000000", false},
        {"", "00943577E703000000000000", false},
        // Longer than the record, or not hex: the record is left as it was.
        {"<TimeStamp>00F153657B0000000000000000</TimeStamp>", "00943577E703000000000000", true},
        {"<TimeStamp>00F153657B000000000000000000000000000000</TimeStamp>", "00943577E703000000000000", true},
        {"<TimeStamp>00F153657B00000000000Z00</TimeStamp>", "00943577E703000000000000", true},
        {"<TimeStamp>00F1 53657B00000000000000</TimeStamp>", "00943577E703000000000000", true},
    };
    for (const Case& c : cases)
    {
        Packet<CapturePacket> pPacket(Factory().GetNewCapturePacket());
        pPacket->SetTimeStamp(CaptureStamp(2000000000, 999));
        Document pForm = Form(std::string("<ContainedData>") + c.szElement + "</ContainedData>");
        // The load must return true for refused stamps as well; the refusal shows in the last
        // error and in the unchanged record.
        ASSERT_TRUE(pPacket->LoadEventPacket(pForm.get())) << c.szElement;
        EXPECT_EQ(c.szExpectedHex, HexOf(*pPacket)) << c.szElement;
        EXPECT_EQ(c.bRefused ? "Invalid Capture Time Stamp" : "", pPacket->GetLastError()) << c.szElement;
    }
    Packet<CapturePacket> pPacket(Factory().GetNewCapturePacket());
    // Eight digits cover just the seconds. 0x80000000 must come out as -2147483648, not as
    // 2147483648, even where time_t is wider than 32 bits.
    ASSERT_TRUE(pPacket->LoadEventPacket(Form("<ContainedData><TimeStamp>00000080</TimeStamp></ContainedData>").get()));
    EXPECT_EQ(-2147483648LL, static_cast<long long>(StampOf(*pPacket).time)); // seconds are signed 32-bit
}

TEST_F(CapturePacketTest, ADocumentWithoutPayloadOrIdLoadsAsTheBaseSays)
{
    // The load starts from a filled packet, so it shows what a missing payload resets. Texts
    // become empty and both numbers 0, not the fresh packet's -1 and 2, while the time stamp
    // stays.
    Packet<CapturePacket> pPacket = Filled();
    ASSERT_TRUE(pPacket->LoadEventPacket(Form("").get()));
    EXPECT_EQ("", pPacket->GetSubSystemName() + pPacket->GetClassName() + pPacket->GetFileName() +
                      pPacket->GetOutputMessage());
    EXPECT_EQ(0, pPacket->GetLineNum());
    EXPECT_EQ(0, pPacket->GetCaptureLevel());
    EXPECT_EQ("00F153657B00C4FF01000000", HexOf(*pPacket));

    // Without a packet id nothing of the capture record is read.
    Packet<CapturePacket> pUntouched = Filled();
    EXPECT_FALSE(pUntouched->LoadEventPacket(
        FromText("<EventPacket><ContainedData><LineNum>5</LineNum></ContainedData></EventPacket>").get()));
    EXPECT_EQ(120, pUntouched->GetLineNum());
    EXPECT_FALSE(pUntouched->LoadEventPacket(nullptr));
}

TEST_F(CapturePacketTest, FormatsItsLineTimeAndProperties)
{
    Packet<CapturePacket> pPacket = Filled();
    pPacket->SetOutputMessage("Ready");
    // The stamp carries zone -60 and the daylight flag, yet the time printed is that of its
    // seconds in UTC.
    EXPECT_EQ("2023-11-14 22:13:20.123", pPacket->GetFormattedTime());
    EXPECT_EQ("2023-11-14 22:13:20.123:Devices-Scanner::ScannerDevice(120): Ready",
              pPacket->GetFormattedCaptureMessage());
    // Seven milliseconds must be padded to .007, or the line would read as 700 ms.
    pPacket->SetTimeStamp(CaptureStamp(1700000000, 7));
    EXPECT_EQ("2023-11-14 22:13:20.007", pPacket->GetFormattedTime());

    ParameterList list;
    pPacket->GetPropertiesList(list);
    // Custom properties stand between the base entries and the record. The time stamp appears here
    // in readable form, not as the hexadecimal text of the document.
    const std::vector<std::string> expected = {
        "PacketID=QUOR_EVENT_CAPTURE_DATA", "SourceName=Devices", "Lane=7", "SystemName=Devices",
        "ClassName=Scanner", "FileName=ScannerDevice", "LineNum=120", "CaptureLevel=4",
        "TimeStamp=2023-11-14 22:13:20.007", "OutputMessage=Ready"};
    EXPECT_EQ(expected, Entries(list));
    // Even the line number and the capture level are listed as text entries.
    for (unsigned int i = 0; i < list.size(); ++i)
        EXPECT_EQ(ParameterList::dcString, list.ItemData(i)->dcType) << i;
}

TEST_F(CapturePacketTest, ACloneIsAnIndependentCopyOfTheRecord)
{
    Packet<CapturePacket> pPacket = Filled();
    // An id other than the default shows that the clone takes the id from its source and not from
    // its own construction.
    pPacket->SetPacketID("CUSTOM_ID");
    std::unique_ptr<EventPacket> pBase(pPacket->ClonePacket());
    CapturePacket* pClone = dynamic_cast<CapturePacket*>(pBase.get());
    ASSERT_NE(nullptr, pClone);
    EXPECT_EQ(2, PoolCount<CapturePacket>() - m_nCapturePoolBefore);
    // Changed only after cloning, so the old message found in the clone proves that the text is
    // not shared.
    pPacket->SetOutputMessage("changed afterwards");

    EXPECT_EQ("CUSTOM_ID", pClone->GetPacketID());
    EXPECT_EQ("Devices", pClone->GetSourceName());
    EXPECT_EQ("CapturePacket", pClone->GetFrameworkClassType());
    EXPECT_EQ(4, pClone->GetCaptureLevel());
    EXPECT_EQ(0x40, pClone->GetAdditionalParams());
    EXPECT_EQ("Ready <a & b>", pClone->GetOutputMessage());
    EXPECT_EQ("00F153657B00C4FF01000000", HexOf(*pClone));
    EXPECT_EQ(std::vector<std::string>{"Lane=7"}, CustomProperties(*pClone));
    // The unique name and the shutdown flag are not part of the XML form, so a clone made by
    // writing and loading a document would lose them.
    EXPECT_EQ("Scanner#1", pClone->GetUniqueName());
    EXPECT_TRUE(pClone->GetShutdownRequested());
    EXPECT_EQ("2023-11-14 22:13:20.123:Devices-Scanner::ScannerDevice(120): Ready <a & b>",
              pClone->GetFormattedCaptureMessage());
}
