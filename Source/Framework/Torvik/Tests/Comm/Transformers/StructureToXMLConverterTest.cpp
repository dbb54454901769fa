// The structure converter: XML documents to the 32-bit lane's byte records and back, as a
// structure transform definition lays them out.
#include <algorithm>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "StructureTestFixture.h"
#include "StructureDataMapType.h"
#include "StructureToXMLConverter.h"
#include "StructureTransformDefType.h"

namespace
{

// The converter with its layout operations in view.
class ConverterProbe : public StructureToXMLConverter
{
public:
    explicit ConverterProbe(const char* szConfig) : StructureToXMLConverter(szConfig, "") {}
    using StructureToXMLConverter::GetLargestElementDataSize;
    using StructureToXMLConverter::GetStructureLen;

    int Length(const char* szRecord)
    {
        StructureTransformDefType* pDef = FetchDefinition(m_STConfig);
        return GetStructureLen(pDef->GetStructureDataMap()->GetStructurePacketDef(zelkString(szRecord)));
    }
};

// A converter result: the value returned and the bytes before it.
struct Converted
{
    int nResult;
    std::string strBytes;
};

class StructureToXMLConverterTest : public StructureTestFixture
{
protected:
    static std::unique_ptr<StructureToXMLConverter> Converter(const char* szConfig, const char* szAlternate = nullptr)
    {
        return std::unique_ptr<StructureToXMLConverter>(
            szAlternate != nullptr ? Factory()->GetNewStructureToXMLConverter(szConfig, szAlternate)
                                   : Factory()->GetNewStructureToXMLConverter(szConfig));
    }

    static Converted ToBytes(StructureToXMLConverter& converter, const std::string& strXml, int nBuffer = 65536)
    {
        std::unique_ptr<XMLDataWrapper> pDocument(Document(strXml));
        std::vector<unsigned char> buffer(static_cast<size_t>(nBuffer) + 1, 0xEE);
        const int nResult = converter.ConvertXMLToBinary(pDocument.get(), buffer.data(), nBuffer, 0);
        Converted converted{nResult, std::string(buffer.begin(), buffer.begin() + std::max(nResult, 0))};
        // The byte after the buffer is never touched.
        EXPECT_EQ(0xEE, buffer[static_cast<size_t>(nBuffer)]);
        return converted;
    }

    static std::string ToXml(StructureToXMLConverter& converter, const char* szIdentifier, const std::string& strBytes)
    {
        std::vector<unsigned char> bytes(strBytes.begin(), strBytes.end());
        std::unique_ptr<XMLDataWrapper> pDocument(converter.ConvertBinaryToXML(
            szIdentifier, bytes.empty() ? nullptr : bytes.data(), static_cast<int>(bytes.size()), 0));
        return Text(pDocument.get());
    }

    static int Warnings(const std::string& strPart) { return Count(CaptureLevelType::CAPTURE_LEVEL_WARNING, strPart); }
};

const char kItemStatus[] = "<ItemStatus><Active>true</Active><Count>300</Count><Label>ABC</Label></ItemStatus>";

} // namespace

TEST_F(StructureToXMLConverterTest, TheItemStatusRecordConvertsToItsSixteenBytesAndBack)
{
    auto pConverter = Converter("StructureConvert");
    const Converted converted = ToBytes(*pConverter, kItemStatus);
    EXPECT_EQ(16, converted.nResult);
    EXPECT_EQ("59 00 00 00 2C 01 00 00 41 42 43 00 00 00 00 00", Hex(converted.strBytes));
    EXPECT_EQ(kItemStatus, ToXml(*pConverter, "ItemStatusPacket", converted.strBytes));

    // A missing value takes the field's default (none: 0); a text filling the field loses
    // its last byte to the terminator.
    const Converted shortened = ToBytes(*pConverter, "<ItemStatus><Active>no</Active><Label>ABCDEF</Label></ItemStatus>");
    EXPECT_EQ("4E 00 00 00 00 00 00 00 41 42 43 44 45 00 00 00", Hex(shortened.strBytes));
    EXPECT_EQ("<ItemStatus><Active>false</Active><Count>0</Count><Label>ABCDE</Label></ItemStatus>",
              ToXml(*pConverter, "ItemStatusPacket", shortened.strBytes));
}

TEST_F(StructureToXMLConverterTest, LayoutsAlignEachElementToItsOwnSize)
{
    struct Row
    {
        int nLength;
        int nLargest;
    };
    auto Field = [](const char* szName, const char* szType, const char* szMore = "") {
        return std::string("<StructureData Name=\"") + szName + "\"><Type>" + szType + "</Type>" + szMore +
               "</StructureData>";
    };
    const std::string strString6 = "<Size>6</Size><DataType>String</DataType>";
    const std::vector<std::pair<std::string, Row>> rows = {
        // char, 3 gap bytes, long to 8, 6-byte text to 14; nothing added after it.
        {Field("a", "char") + Field("b", "long") + Field("c", "char", strString6.c_str()), {14, 4}},
        // A short after a char starts at 2; a long after three chars at 4.
        {Field("a", "char") + Field("b", "short"), {4, 2}},
        {Field("a", "char") + Field("b", "char") + Field("c", "char") + Field("d", "long"), {8, 4}},
        // Six 1-byte integers take 6 bytes like a 6-byte text; Size 0 or negative counts as 1.
        {Field("a", "char", "<Size>6</Size><DataType>integer</DataType>"), {6, 1}},
        {Field("a", "long", "<Size>0</Size>") + Field("b", "short", "<Size>-3</Size>"), {6, 4}},
        // Enumerations are 4-byte integers whatever their Type; chars and booleans alone align to 1.
        {Field("a", "char") + "<StructureData Name=\"e\" Enum=\"true\"><Type>Any</Type></StructureData>", {8, 4}},
        {Field("a", "char") + Field("b", "boolean", "<Size>3</Size>"), {4, 1}},
        // A nested record that does not exist counts 1 byte per element.
        {Field("a", "char") + "<StructureData Name=\"n\" Complex=\"true\"><Type>Missing</Type><Size>2</Size></StructureData>",
         {3, 1}},
    };
    std::map<std::string, std::string> definitions;
    for (size_t i = 0; i < rows.size(); ++i)
        definitions["Layout" + std::to_string(i)] =
            Definition("<StructurePacketDef Name=\"R\">" + rows[i].first + "</StructurePacketDef>", "");
    Serve(definitions);
    for (size_t i = 0; i < rows.size(); ++i)
    {
        ConverterProbe probe(("Layout" + std::to_string(i)).c_str());
        EXPECT_EQ(rows[i].second.nLength, probe.Length("R")) << i;
        EXPECT_EQ(rows[i].second.nLargest, probe.GetLargestElementDataSize("R")) << i;
    }
    ConverterProbe probe("Layout0");
    EXPECT_EQ(1, probe.GetLargestElementDataSize("NoSuchRecord"));
}

TEST_F(StructureToXMLConverterTest, ArraysEnumerationsNestedRecordsAndPresetsConvertBothWays)
{
    auto pConverter = Converter("StructureConvert");
    const std::string strOrder = "<Order><Kind>Return</Kind><Code>-2</Code><Flag>200</Flag><Lane>-3</Lane>"
                                 "<Quantity>1</Quantity><Quantity>2</Quantity><Quantity>3</Quantity>"
                                 "<Tag>WXYZ</Tag><Line><Price>250</Price><Weighed>yes</Weighed></Line>"
                                 "<Line><Price>99</Price></Line><Scanner Id=\"SC1\"/></Order>";
    const Converted converted = ToBytes(*pConverter, strOrder);
    EXPECT_EQ(52, converted.nResult);
    // Kind by Id (2), Code as a number, Flag's low 8 bits, Lane at 10, three quantities and two
    // defaults, the native tag filling its field, two lines each aligned to 4, and the source
    // from the first preset whose conditions hold.
    EXPECT_EQ("02 00 00 00 FE FF FF FF C8 00 FD FF 01 00 00 00 02 00 00 00 03 00 00 00 07 00 00 00 07 00 00 00 "
              "57 58 59 5A FA 00 00 00 59 00 00 00 63 00 00 00 4E 53 43 00",
              Hex(converted.strBytes));
    // Back: the value 2 names the later of its two iterations by its RefId; array values
    // after the first are appended as siblings; the preset field is not read back.
    EXPECT_EQ("<Order><Kind>Returned</Kind><Code>-2</Code><Flag>-56</Flag><Lane>-3</Lane>"
              "<Quantity>1</Quantity><Quantity>2</Quantity><Quantity>3</Quantity><Quantity>7</Quantity>"
              "<Quantity>7</Quantity><Tag>WXYZ</Tag><Line><Price>250</Price><Weighed>true</Weighed></Line>"
              "<Line><Price>99</Price><Weighed>false</Weighed></Line></Order>",
              ToXml(*pConverter, "OrderPacket", converted.strBytes));

    // The presets in order: a value condition, then the one without conditions; a field with
    // both a data map and a preset (Lane) takes the data map; a missing Id gives 0 and a warning.
    struct Row
    {
        const char* szExtra;
        const char* szSource;
    };
    const Row rows[] = {{"<Entry>Keyed</Entry>", "4B 45 00"}, {"<Entry>Scanned</Entry>", "4E 41 00"}, {"", "4E 41 00"}};
    for (const Row& row : rows)
    {
        const Converted preset = ToBytes(*pConverter, std::string("<Order><Kind>Nothing</Kind>") + row.szExtra + "</Order>");
        ASSERT_EQ(52, preset.nResult) << row.szExtra;
        EXPECT_EQ(row.szSource, Hex(preset.strBytes.substr(49, 3))) << row.szExtra;
        EXPECT_EQ("00 00 00 00", Hex(preset.strBytes.substr(0, 4)));
        EXPECT_EQ("00 00", Hex(preset.strBytes.substr(10, 2)));
    }
    EXPECT_EQ(3, Warnings("GetEnumerationValue: Enumeration Value not found. Name=OrderKind, Value=Nothing"));
}

TEST_F(StructureToXMLConverterTest, BytesShorterThanTheirRecordAreRefusedNamingTheField)
{
    auto pConverter = Converter("StructureConvert");
    const struct
    {
        const char* szRecord;
        std::string strBytes;
        int nOffset;
        const char* szRefusal;
    } rows[] = {
        // The long would start at 4 and end past the data.
        {"ItemStatusPacket", std::string("Y\0\0\0\x2C", 5), 0, "Structure=ItemStatusPacket, Field=Count, Needed=8, Length=5"},
        {"ItemStatusPacket", std::string("NBCDEF\0", 7), 0, "Structure=ItemStatusPacket, Field=Count, Needed=8, Length=7"},
        {"ItemStatusPacket", std::string(13, '\0'), 0, "Structure=ItemStatusPacket, Field=Label, Needed=14, Length=13"},
        // One byte of a record that starts with an enumeration.
        {"OrderPacket", std::string("\x02", 1), 0, "Structure=OrderPacket, Field=Kind, Needed=4, Length=1"},
        // An offset past the data.
        {"ItemStatusPacket", std::string(16, '\0'), 20, "Structure=ItemStatusPacket, Field=Active, Needed=21, Length=16"},
    };
    for (const auto& row : rows)
    {
        std::vector<unsigned char> bytes(row.strBytes.begin(), row.strBytes.end());
        std::unique_ptr<XMLDataWrapper> pDocument(
            pConverter->ConvertBinaryToXML(row.szRecord, bytes.data(), static_cast<int>(bytes.size()), row.nOffset));
        EXPECT_EQ(nullptr, pDocument) << row.szRefusal << ": " << Text(pDocument.get());
        EXPECT_EQ("Record shorter than its definition. " + std::string(row.szRefusal),
                  std::string(pConverter->GetLastRefusal()));
        EXPECT_EQ(1, Warnings(row.szRefusal)) << row.szRefusal;
    }
    // The record without its trailing padding is whole; a refusal is not carried over.
    EXPECT_EQ("<ItemStatus><Active>true</Active><Count>300</Count><Label>ABC</Label></ItemStatus>",
              ToXml(*pConverter, "ItemStatusPacket", std::string("Y\0\0\0\x2C\x01\0\0ABC\0\0\0", 14)));
    EXPECT_EQ("", std::string(pConverter->GetLastRefusal()));
}

TEST_F(StructureToXMLConverterTest, IdentificationFailuresGiveTheStartOffsetOrNothing)
{
    Serve({{"Broken", Definition("", Map("Loose", "NoRecord"))}});
    auto pConverter = Converter("StructureConvert");
    EXPECT_EQ(0, ToBytes(*pConverter, "<Unknown/>").nResult);
    EXPECT_EQ(1, Warnings("ConvertXMLToBinary: Cannot find Reference map for Conversion. ID=Unknown"));
    EXPECT_EQ("<null>", ToXml(*pConverter, "NoSuchPacket", "abc"));
    EXPECT_EQ(1, Warnings("ConvertBinaryToXML: Cannot find Reference map for Conversion. ID=NoSuchPacket"));
    EXPECT_EQ("<null>", ToXml(*pConverter, "", "abc"));
    EXPECT_EQ(1, Warnings("ConvertBinaryToXML: Invalid Identifier Provided"));
    EXPECT_EQ("<null>", ToXml(*pConverter, "ItemStatusPacket", ""));
    unsigned char buffer[4];
    EXPECT_EQ(0, pConverter->ConvertXMLToBinary(nullptr, buffer, sizeof(buffer), 0));
    EXPECT_EQ(1, Warnings("ConvertXMLToBinary: Invalid XML Provided."));

    auto pBroken = Converter("Broken");
    EXPECT_EQ(-1, ToBytes(*pBroken, "<Loose/>").nResult);
    EXPECT_EQ(1, Warnings("ConvertXMLToBinary: Cannot find PacketDef for Conversion. ID=Loose, PacketDef=NoRecord"));
    EXPECT_EQ("<Loose/>", ToXml(*pBroken, "NoRecord", "abc"));

    auto pMissing = Converter("NotConfigured");
    EXPECT_EQ(0, ToBytes(*pMissing, kItemStatus).nResult);
    EXPECT_EQ(1, Warnings("ConvertXMLToBinary: Invalid Config!!!"));
    EXPECT_EQ("<null>", ToXml(*pMissing, "ItemStatusPacket", "abc"));
}

TEST_F(StructureToXMLConverterTest, AnAlternateIdentifierAndTheDefinitionsBooleanCharacters)
{
    const std::string strRecord = "<StructurePacketDef Name=\"P\"><StructureData Name=\"b\"><Type>char</Type>"
                                  "<DataType>boolean</DataType><Size>3</Size></StructureData></StructurePacketDef>";
    Serve({{"Digits", Definition(strRecord, Map("Flags", "P", {{"b", "/Envelope/Flag"}}),
                                 "<CharBooleanTrue>1</CharBooleanTrue><CharBooleanFalse>0</CharBooleanFalse>")},
           {"Words", Definition(strRecord, Map("Envelope", "P", {{"b", "/Envelope/Flag"}}),
                                "<CharBooleanTrue>Yes</CharBooleanTrue><CharBooleanFalse></CharBooleanFalse>")}});
    const std::string strEnvelope = "<Envelope><Kind>Flags</Kind><Flag>T</Flag><Flag>F</Flag></Envelope>";
    auto pDigits = Converter("Digits", "/Envelope/Kind");
    EXPECT_EQ("31 30 30", Hex(ToBytes(*pDigits, strEnvelope).strBytes));
    // A query that selects nothing identifies nothing, silently.
    EXPECT_EQ(0, ToBytes(*pDigits, "<Envelope/>").nResult);
    auto pWords = Converter("Words");
    EXPECT_EQ("59 4E 4E", Hex(ToBytes(*pWords, strEnvelope).strBytes));
    EXPECT_EQ(0, Warnings("Cannot find Reference map"));
}

TEST_F(StructureToXMLConverterTest, NoByteIsWrittenAtOrPastTheBufferSize)
{
    auto pConverter = Converter("StructureConvert");
    // 16 bytes of record in buffers of 12 (the text does not fit) and 14 (its padding does not).
    for (int nBuffer : {0, 3, 12, 14, 15})
    {
        CaptureRecord::Get().Clear();
        EXPECT_EQ(-1, ToBytes(*pConverter, kItemStatus, nBuffer).nResult) << nBuffer;
        EXPECT_EQ(1, Warnings("Structure does not fit the buffer")) << nBuffer;
    }
    EXPECT_EQ(16, ToBytes(*pConverter, kItemStatus, 16).nResult);
    // Nested records too: 52 bytes of order in 40.
    EXPECT_EQ(-1, ToBytes(*pConverter, "<Order><Line/><Line/></Order>", 40).nResult);
    std::unique_ptr<XMLDataWrapper> pDocument(Document(kItemStatus));
    EXPECT_EQ(-1, pConverter->ConvertXMLToBinary(pDocument.get(), nullptr, 16, 0));
}

TEST_F(StructureToXMLConverterTest, ANestedRecordAtOffsetZeroIsNeitherClearedNorPaddedAgain)
{
    // The inner record (short, char) ends at 3; the outer tail follows at 3 in both directions.
    Serve({{"Nested", Definition("<StructurePacketDef Name=\"Outer\"><StructureData Name=\"in\" Complex=\"true\">"
                                 "<Type>Inner</Type></StructureData><StructureData Name=\"tail\"><Type>char</Type>"
                                 "<DataType>integer</DataType></StructureData></StructurePacketDef>"
                                 "<StructurePacketDef Name=\"Inner\"><StructureData Name=\"s\"><Type>short</Type>"
                                 "</StructureData><StructureData Name=\"c\"><Type>char</Type><DataType>integer"
                                 "</DataType></StructureData></StructurePacketDef>",
                                 Map("Out", "Outer", {{"in", "/Out/In"}, {"tail", "/Out/Tail"}}) +
                                     Map("In", "Inner", {{"s", "/In/S"}, {"c", "/In/C"}}))}});
    auto pConverter = Converter("Nested");
    const std::string strOut = "<Out><In><S>258</S><C>3</C></In><Tail>4</Tail></Out>";
    const Converted converted = ToBytes(*pConverter, strOut);
    EXPECT_EQ(4, converted.nResult);
    EXPECT_EQ("02 01 03 04", Hex(converted.strBytes));
    EXPECT_EQ(strOut, ToXml(*pConverter, "Outer", converted.strBytes));
}

TEST_F(StructureToXMLConverterTest, ANestedFailureOrASelfNestingRecordFailsTheWholeConversion)
{
    const std::string strLong = "<StructureData Name=\"n\"><Type>long</Type></StructureData>";
    Serve({{"Gap", Definition("<StructurePacketDef Name=\"A\"><StructureData Name=\"b\" Complex=\"true\"><Type>B</Type>"
                              "</StructureData>" + strLong + "</StructurePacketDef>",
                              Map("A", "A", {{"b", "/A/B"}, {"n", "/A/N"}}) + Map("B", "B"))},
           {"Loop", Definition("<StructurePacketDef Name=\"Self\"><StructureData Name=\"me\" Complex=\"true\">"
                               "<Type>Self</Type></StructureData><StructureData Name=\"again\" Complex=\"true\">"
                               "<Type>Self</Type></StructureData>" + strLong + "</StructurePacketDef>",
                               Map("Self", "Self", {{"me", "/Self/Self"}, {"again", "/Self/Self"}, {"n", "/Self/N"}}))}});
    // The nested map names a record that does not exist.
    auto pGap = Converter("Gap");
    EXPECT_EQ(-1, ToBytes(*pGap, "<A><B/><N>5</N></A>").nResult);
    EXPECT_EQ(1, Warnings("Cannot find PacketDef for Conversion. ID=B, PacketDef=B"));

    auto pLoop = Converter("Loop");
    EXPECT_EQ(-1, ToBytes(*pLoop, "<Self><N>1</N></Self>").nResult);
    EXPECT_EQ("<null>", ToXml(*pLoop, "Self", std::string(64, '\x01')));
    EXPECT_LE(1, Warnings("Structure nesting deeper than 32 levels. Type=Self"));
}

TEST_F(StructureToXMLConverterTest, EnumerationLookupsWarnAndTheLastMatchingIterationNamesAValue)
{
    auto pConverter = Converter("StructureConvert");
    EXPECT_EQ(1, pConverter->GetEnumerationValue("OrderKind", "Sale"));
    EXPECT_EQ(2, pConverter->GetEnumerationValue("OrderKind", "Return"));
    EXPECT_EQ(0, pConverter->GetEnumerationValue("OrderKind", "Gift"));
    EXPECT_EQ(1, Warnings("GetEnumerationValue: Enumeration Value not found. Name=OrderKind, Value=Gift"));
    EXPECT_EQ(0, pConverter->GetEnumerationValue("NoKind", "Sale"));
    EXPECT_EQ(1, Warnings("GetEnumerationValue: Enumeration List not found. Name=NoKind"));

    EXPECT_EQ("Sale", std::string(pConverter->GetEnumerationStringValue("OrderKind", 1)));
    EXPECT_EQ("Returned", std::string(pConverter->GetEnumerationStringValue("OrderKind", 2)));
    EXPECT_EQ("", std::string(pConverter->GetEnumerationStringValue("OrderKind", 3)));
    EXPECT_EQ("", std::string(pConverter->GetEnumerationStringValue("NoKind", 1)));
    EXPECT_EQ(1, Warnings("GetEnumerationStringValue: Enumeration List not found. Name=NoKind"));
}
