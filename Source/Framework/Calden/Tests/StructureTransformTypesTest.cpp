// The structure transform document: the shared definition of Tests/data/structure read
// whole, repeated keys of every list, notes keyed by position, the value forms, a
// feature laid over the definition, write-back, both dumps, copies and reset.
#include "ConfigTypesTestFixture.h"

#include <sstream>

#include "EnumIterationType.h"
#include "ISPropertyType.h"
#include "InterfaceSpecificPropertiesType.h"
#include "PresetDefaultListType.h"
#include "StructConditionListType.h"
#include "StructConditionType.h"
#include "StructDefaultType.h"
#include "StructureDataMapType.h"
#include "StructureDataMappingListType.h"
#include "StructureDataMappingType.h"
#include "StructureDataType.h"
#include "StructureEnumListType.h"
#include "StructureEnumType.h"
#include "StructurePacketDefType.h"
#include "StructureRefMapType.h"
#include "StructureReferenceMapType.h"
#include "StructureTransformDefType.h"
#include "TestText.h"

namespace ConfigTypesTesting
{
namespace
{

template <class T>
std::string Docs(T& owner)
{
    std::string strDocs;
    for (int i = 0; i < owner.GetDocLength(); ++i)
        strDocs += " doc=" + std::string(owner.GetDoc(i));
    return strDocs;
}

void DescribeRecords(std::ostream& out, StructureDataMapType& map)
{
    out << "records" << Docs(map) << "\n";
    for (int i = 0; i < map.GetStructurePacketDefLength(); ++i)
    {
        StructurePacketDefType& packet = *map.GetStructurePacketDef(i);
        out << "  " << Properties(packet) << Docs(packet) << "\n";
        for (int j = 0; j < packet.GetStructureDataLength(); ++j)
            out << "    " << Properties(*packet.GetStructureData(j)) << Docs(*packet.GetStructureData(j)) << "\n";
    }
}

void DescribeEnumerations(std::ostream& out, StructureEnumListType& list)
{
    out << "enumerations" << Docs(list) << "\n";
    for (int i = 0; i < list.GetStructureEnumLength(); ++i)
    {
        StructureEnumType& enumeration = *list.GetStructureEnum(i);
        out << "  " << Properties(enumeration) << Docs(enumeration) << "\n";
        for (int j = 0; j < enumeration.GetEnumIterationLength(); ++j)
            out << "    " << Properties(*enumeration.GetEnumIteration(j)) << "\n";
    }
}

void DescribeBinding(std::ostream& out, StructureRefMapType& binding)
{
    out << "  " << Properties(binding) << Docs(binding) << "\n";
    if (InterfaceSpecificPropertiesType* pProperties = binding.GetInterfaceSpecificProperties())
    {
        out << "    properties";
        for (int i = 0; i < pProperties->GetISPropertyLength(); ++i)
            out << " " << Properties(*pProperties->GetISProperty(i));
        out << "\n";
    }
    if (PresetDefaultListType* pDefaults = binding.GetPresetDefaults())
    {
        out << "    defaults\n";
        for (int i = 0; i < pDefaults->GetDefaultValueLength(); ++i)
        {
            StructDefaultType& preset = *pDefaults->GetDefaultValue(i);
            out << "      " << Properties(preset) << "\n";
            for (int j = 0; j < preset.GetConditionalValueLength(); ++j)
            {
                StructConditionListType& value = *preset.GetConditionalValue(j);
                out << "        " << Properties(value);
                for (int k = 0; k < value.GetConditionLength(); ++k)
                    out << " [" << Properties(*value.GetCondition(k)) << "]";
                out << "\n";
            }
        }
    }
    if (StructureDataMappingListType* pMappings = binding.GetDataMappingList())
    {
        out << "    mappings";
        for (int i = 0; i < pMappings->GetDataMapLength(); ++i)
            out << " " << Properties(*pMappings->GetDataMap(i));
        out << "\n";
    }
}

// The whole tree, one line per object, children indented under their owner.
std::string Describe(StructureTransformDefType& root)
{
    std::ostringstream out;
    out << Properties(root) << "\n";
    if (StructureDataMapType* pMap = root.GetStructureDataMap())
        DescribeRecords(out, *pMap);
    if (StructureEnumListType* pList = root.GetStructureEnumList())
        DescribeEnumerations(out, *pList);
    if (StructureReferenceMapType* pBindings = root.GetStructureReferenceMap())
    {
        out << "bindings\n";
        for (int i = 0; i < pBindings->GetReferenceMapLength(); ++i)
            DescribeBinding(out, *pBindings->GetReferenceMap(i));
    }
    return out.str();
}

const char* const kDefinition =
    "CharBooleanTrue=T|CharBooleanFalse=F\n"
    "records doc=Records of the high-level interface\n"
    "  Name=ItemInfo doc=An item's code, price and whether it was weighed doc=Price in the smallest unit of the "
    "currency\n"
    "    Type=PacketHeader|Size=1|DataType=|Default=|CodePage=|Name=Header|Complex=true|Enum=false\n"
    "    Type=char|Size=14|DataType=String|Default=|CodePage=Native|Name=ItemCode|Complex=false|Enum=false\n"
    "    Type=long|Size=0|DataType=long|Default=0|CodePage=|Name=Price|Complex=false|Enum=false\n"
    "    Type=char|Size=0|DataType=boolean|Default=false|CodePage=|Name=Weighed|Complex=false|Enum=false\n"
    "  Name=PacketHeader\n"
    "    Type=HLI_Packet_Type|Size=0|DataType=String|Default=|CodePage=|Name=PacketType|Complex=false|Enum=true"
    " doc=The packet type by name\n"
    "    Type=short|Size=0|DataType=short|Default=1|CodePage=|Name=Sequence|Complex=false|Enum=false\n"
    "enumerations doc=Enumerations of the high-level interface\n"
    "  Name=HLI_Packet_Type doc=The packet type numbers of the frame header\n"
    "    Value=3|RefId=|Id=ItemInfo\n"
    "    Value=7|RefId=StatusReply|Id=Status\n"
    "bindings\n"
    "  RefType=HLI|RootElement=ItemInfo|StructurePacket=ItemInfo|Index=1 doc=An item's information to the host "
    "and back\n"
    "    properties Value=HLI|Name=PacketLeadInString\n"
    "    defaults\n"
    "      StructureElement=Weighed|index=1\n"
    "        ReturnValue=|ReturnQuery=/ItemInfo/Scale/@Weighed|index=1 [Query=/ItemInfo/Scale|Exists=true|Value=]\n"
    "        ReturnValue=false|ReturnQuery=|index=2\n"
    "    mappings StructureElement=ItemCode|DataElement=/ItemInfo/Code|Index=1 "
    "StructureElement=Price|DataElement=/ItemInfo/Price|Index=2 "
    "StructureElement=PacketType|DataElement=/ItemInfo/@Type|Index=3\n";

class StructureTransformTypesTest : public ConfigTypesTest
{
protected:
    static std::string Shared(const char* szFile)
    {
        return ReadFile(std::filesystem::path(LANE_TEST_DATA_DIR) / "structure" / szFile);
    }

    static std::unique_ptr<StructureTransformDefType> ReadDefinition()
    {
        return Read<StructureTransformDefType>(Shared("StructureTransform.xml"));
    }

    static StructureRefMapType& Binding(StructureTransformDefType& root, const char* szIndex = "1")
    {
        StructureRefMapType* pBinding = root.GetStructureReferenceMap()->GetReferenceMap(zelkString(szIndex));
        EXPECT_NE(nullptr, pBinding);
        return *pBinding;
    }
};

} // namespace

TEST_F(StructureTransformTypesTest, TheSharedDefinitionReadsEveryElementOfTheTree)
{
    std::unique_ptr<StructureTransformDefType> pRoot = ReadDefinition();
    EXPECT_EQ(kDefinition, Describe(*pRoot));
    EXPECT_EQ(0, pRoot->GetStructureDataMap()->GetLastErrorNum());

    // Records and fields by their exact name, fields in record order.
    StructureDataMapType& map = *pRoot->GetStructureDataMap();
    StructurePacketDefType* pItem = map.GetStructurePacketDef(zelkString("ItemInfo"));
    ASSERT_NE(nullptr, pItem);
    EXPECT_EQ(nullptr, map.GetStructurePacketDef(zelkString("iteminfo")));
    EXPECT_EQ(nullptr, map.GetStructurePacketDef(2));
    EXPECT_EQ(nullptr, map.GetStructurePacketDef(-1));
    EXPECT_EQ(pItem->GetStructureData(2), pItem->GetStructureData(zelkString("Price")));
    EXPECT_EQ(nullptr, pItem->GetStructureData(zelkString("price")));

    // A field's element is found by all three attributes; its record keys it by Name.
    StructureDataType& header = *pItem->GetStructureData(0);
    EXPECT_EQ("@Name='Header'  and @Complex='true'  and @Enum='false' ", Str(header.GetAttributeList()));
    EXPECT_EQ("Name=Header|Complex=true|Enum=false", Attributes(header));
    EXPECT_EQ("@Name=''  and @Complex='false'  and @Enum='false' ", Str(StructureDataType(false).GetAttributeList()));

    // Notes are keyed by their position whatever their Index.
    EXPECT_EQ("Price in the smallest unit of the currency", Str(pItem->GetDoc(zelkString("2"))));
    EXPECT_EQ("An item's code, price and whether it was weighed", Str(pItem->GetDoc(zelkString("1"))));
    EXPECT_EQ("", Str(pItem->GetDoc(zelkString("5"))));
    EXPECT_EQ("", Str(pItem->GetDoc(2)));
    EXPECT_EQ("", Str(pItem->GetDoc(-1)));

    // The enumeration the high-level framer reads.
    StructureEnumType* pTypes = pRoot->GetStructureEnumList()->GetStructureEnum(zelkString("HLI_Packet_Type"));
    ASSERT_NE(nullptr, pTypes);
    ASSERT_NE(nullptr, pTypes->GetEnumIteration(zelkString("Status")));
    EXPECT_EQ(7, pTypes->GetEnumIteration(zelkString("Status"))->GetValue());
    EXPECT_EQ(nullptr, pTypes->GetEnumIteration(zelkString("StatusReply")));
    EXPECT_EQ("@Id='Status' ", Str(pTypes->GetEnumIteration(1)->GetAttributeList()));

    // Objects bear the element names their parents read them under.
    StructureRefMapType& binding = Binding(*pRoot);
    EXPECT_EQ("ReferenceMap", Str(binding.GetContainerName()));
    EXPECT_EQ("DataMappingList", Str(binding.GetDataMappingList()->GetContainerName()));
    EXPECT_EQ("DataMap", Str(binding.GetDataMappingList()->GetDataMap(0)->GetContainerName()));
    EXPECT_EQ("PresetDefaults", Str(binding.GetPresetDefaults()->GetContainerName()));
    EXPECT_EQ("StructureRefMap", Str(StructureRefMapType(false).GetContainerName()));
    EXPECT_EQ("StructureDataMapping", Str(StructureDataMappingType(false).GetContainerName()));
    EXPECT_EQ("StructureDataMappingList", Str(StructureDataMappingListType(false).GetContainerName()));
    EXPECT_EQ("@Index='1' ", Str(binding.GetAttributeList()));
    StructDefaultType& preset = *binding.GetPresetDefaults()->GetDefaultValue(zelkString("1"));
    EXPECT_EQ("1", Str(preset.Getindex()));
    EXPECT_EQ("@index='1' ", Str(preset.GetAttributeList()));
    EXPECT_EQ("@index='2' ", Str(preset.GetConditionalValue(zelkString("2"))->GetAttributeList()));
    EXPECT_EQ("StructureTransformDefType", Str(pRoot->GetBaseType()));
    EXPECT_EQ("", Str(pRoot->GetAttributeList()));
    EXPECT_EQ("", Attributes(*pRoot));
}

TEST_F(StructureTransformTypesTest, ARepeatedKeyKeepsTheFirstEntryAndIsReportedOnceByItsOwner)
{
    std::unique_ptr<StructureTransformDefType> pRoot = Read<StructureTransformDefType>(
        "<StructureTransformDef><StructureDataMap>"
        "<StructurePacketDef Name=\"P\"><StructureData Name=\"f\"><Type>first</Type></StructureData>"
        "<StructureData Name=\"f\" Complex=\"true\"><Type>second</Type></StructureData></StructurePacketDef>"
        "<StructurePacketDef Name=\"P\"><Doc>second</Doc></StructurePacketDef></StructureDataMap>"
        "<StructureEnumList><StructureEnum Name=\"E\"><EnumIteration Id=\"i\"><Value>1</Value></EnumIteration>"
        "<EnumIteration Id=\"i\"><Value>2</Value></EnumIteration></StructureEnum><StructureEnum Name=\"E\"/>"
        "</StructureEnumList>"
        "<StructureReferenceMap><ReferenceMap Index=\"1\"><RootElement>first</RootElement>"
        "<InterfaceSpecificProperties><ISProperty Name=\"p\"><Value>first</Value></ISProperty>"
        "<ISProperty Name=\"p\"><Value>second</Value></ISProperty></InterfaceSpecificProperties>"
        "<PresetDefaults><DefaultValue index=\"d\"><StructureElement>first</StructureElement>"
        "<ConditionalValue index=\"c\"><ReturnValue>first</ReturnValue></ConditionalValue>"
        "<ConditionalValue index=\"c\"><ReturnValue>second</ReturnValue></ConditionalValue></DefaultValue>"
        "<DefaultValue index=\"d\"><StructureElement>second</StructureElement></DefaultValue></PresetDefaults>"
        "<DataMappingList><DataMap Index=\"m\"><DataElement>first</DataElement></DataMap>"
        "<DataMap Index=\"m\"><DataElement>second</DataElement></DataMap></DataMappingList></ReferenceMap>"
        "<ReferenceMap Index=\"1\"><RootElement>second</RootElement></ReferenceMap></StructureReferenceMap>"
        "</StructureTransformDef>");
    EXPECT_EQ("CharBooleanTrue=Y|CharBooleanFalse=N\n"
              "records\n"
              "  Name=P\n"
              "    Type=first|Size=0|DataType=|Default=|CodePage=|Name=f|Complex=false|Enum=false\n"
              "enumerations\n"
              "  Name=E\n"
              "    Value=1|RefId=|Id=i\n"
              "bindings\n"
              "  RefType=|RootElement=first|StructurePacket=|Index=1\n"
              "    properties Value=first|Name=p\n"
              "    defaults\n"
              "      StructureElement=first|index=d\n"
              "        ReturnValue=first|ReturnQuery=|index=c\n"
              "    mappings StructureElement=|DataElement=first|Index=m\n",
              Describe(*pRoot));

    StructureRefMapType& binding = Binding(*pRoot);
    EXPECT_TRUE(binding.AddDoc("first", "1"));
    EXPECT_FALSE(binding.AddDoc("second", "1"));
    EXPECT_EQ(1, binding.GetDocLength());
    EXPECT_EQ("first", Str(binding.GetDoc(0)));

    StructureEnumListType& enumerations = *pRoot->GetStructureEnumList();
    PresetDefaultListType& defaults = *binding.GetPresetDefaults();
    struct Row
    {
        TypedDataContainer* pOwner;
        const char* szContainer;
        const char* szMessage;
    };
    const Row rows[] = {
        {pRoot->GetStructureDataMap(), "StructureDataMap", "Duplicate Index for StructurePacketDef, Index = P"},
        {pRoot->GetStructureDataMap()->GetStructurePacketDef(0), "StructurePacketDef",
         "Duplicate Index for StructureData, Index = f"},
        {&enumerations, "StructureEnumList", "Duplicate Index for StructureEnum, Index = E"},
        {enumerations.GetStructureEnum(0), "StructureEnum", "Duplicate Index for EnumIteration, Index = i"},
        {pRoot->GetStructureReferenceMap(), "StructureReferenceMap", "Duplicate Index for ReferenceMap, Index = 1"},
        {binding.GetInterfaceSpecificProperties(), "InterfaceSpecificProperties",
         "Duplicate Index for ISProperty, Index = p"},
        {&defaults, "PresetDefaults", "Duplicate Index for DefaultValue, Index = d"},
        {defaults.GetDefaultValue(0), "DefaultValue", "Duplicate Index for ConditionalValue, Index = c"},
        {binding.GetDataMappingList(), "DataMappingList", "Duplicate Index for DataMap, Index = m"},
        {&binding, "ReferenceMap", "Duplicate Index for Doc, Index = 1"},
    };
    const std::string strLog = IssueLog();
    for (const Row& row : rows)
    {
        SCOPED_TRACE(row.szMessage);
        EXPECT_EQ(-2, row.pOwner->GetLastErrorNum());
        EXPECT_EQ(row.szMessage, Str(row.pOwner->GetLastError()));
        const std::string strLine =
            std::string("[Container=") + row.szContainer + "] Feature = Base; Msg=" + row.szMessage + "\n";
        EXPECT_EQ(1u, Count(strLog, strLine)) << strLog;
    }
    EXPECT_EQ(sizeof(rows) / sizeof(rows[0]), Count(strLog, "\n")) << strLog;
}

TEST_F(StructureTransformTypesTest, ValueFormsOfFlagsAndNumbers)
{
    struct Row
    {
        const char* szAttributes;
        const char* szSize;
        // Size, then Complex and Enum, as read.
        const char* szSizeRead;
        const char* szFlagsRead;
    };
    const Row rows[] = {
        {"Complex=\"yes\" Enum=\"True\"", "12abc", "12", "Complex=true|Enum=true"},
        {"Complex=\" 1\" Enum=\"N\"", "abc", "0", "Complex=true|Enum=false"},
        {"Complex=\"false\"", " -3", "-3", "Complex=false|Enum=false"},
        {"complex=\"true\" enum=\"true\"", "0x10", "0", "Complex=false|Enum=false"},
    };
    for (const Row& row : rows)
    {
        const std::string strField = std::string("<StructureData Name=\"f\" ") + row.szAttributes + "><Size>" +
                                     row.szSize + "</Size></StructureData>";
        SCOPED_TRACE(strField);
        std::unique_ptr<StructureDataType> pField = Read<StructureDataType>(strField);
        EXPECT_EQ(std::string("Type=|Size=") + row.szSizeRead + "|DataType=|Default=|CodePage=|Name=f|" +
                      row.szFlagsRead,
                  Properties(*pField));
        // A tree dump writes the flags as "true" or "false", and reads back the same.
        std::unique_ptr<StructureDataType> pAgain = Read<StructureDataType>(Dump(*pField));
        EXPECT_EQ(Properties(*pField), Properties(*pAgain));
    }

    std::unique_ptr<EnumIterationType> pValue =
        Read<EnumIterationType>("<EnumIteration Id=\"x\"><Value>4</Value><Value> -6 </Value><RefId/></EnumIteration>");
    EXPECT_EQ("Value=-6|RefId=|Id=x", Properties(*pValue));
}

TEST_F(StructureTransformTypesTest, NotesAreKeyedByPositionAndWrittenWithTheirKey)
{
    std::unique_ptr<StructureDataMapType> pMap = Read<StructureDataMapType>(
        "<StructureDataMap><StructurePacketDef Name=\"Money\" Index=\"4\"><Doc Index=\"9\">first</Doc>"
        "<StructureData Name=\"Amount\"><Type>long</Type></StructureData><Doc>second</Doc></StructurePacketDef>"
        "</StructureDataMap>");
    StructurePacketDefType& money = *pMap->GetStructurePacketDef(zelkString("Money"));
    EXPECT_EQ("Name=Money", Attributes(money));
    // The notes come after the attributes and before the fields.
    const std::string strDump = Dump(money);
    EXPECT_EQ(0u, strDump.find("<StructurePacketDef FeatureID=\"Base\" Name=\"Money\"><Doc Index=\"1\">first</Doc>"
                               "<Doc Index=\"2\">second</Doc><StructureData "))
        << strDump;
    EXPECT_NE(std::string::npos,
              strDump.find("><Type>long</Type><Size>0</Size><DataType/><Default/><CodePage/></StructureData>"
                           "</StructurePacketDef>"))
        << strDump;

    // A feature addresses the notes by their Index: 2 is the second, 3 is new.
    Document pFeature = FromText("<StructureDataMap><StructurePacketDef Name=\"Money\"><Doc Index=\"2\">changed</Doc>"
                                 "<Doc Index=\"3\">added</Doc></StructurePacketDef></StructureDataMap>");
    ASSERT_TRUE(pMap->MergeFromDataPacket(nullptr, "Lane", pFeature.get(), false));
    EXPECT_EQ(" doc=first doc=changed doc=added", Docs(money));
    EXPECT_EQ("added", Str(money.GetDoc(zelkString("3"))));

    // Written back to the notes read, by position.
    ASSERT_TRUE(pMap->UpdateContainedData());
    std::unique_ptr<StructureDataMapType> pAgain = Read<StructureDataMapType>(Text(pMap->GetContainedDataPtr()));
    EXPECT_EQ(" doc=first doc=changed", Docs(*pAgain->GetStructurePacketDef(0)));
}

TEST_F(StructureTransformTypesTest, AFeatureReplacesAMappingAddsAPropertyAndAppendsACondition)
{
    std::unique_ptr<StructureTransformDefType> pRoot = LoadByName<StructureTransformDefType>(
        "StructureTransform", {Shared("StructureTransform.xml"), Shared("StructureTransformLane.xml")});
    std::string strExpected = kDefinition;
    const auto replace = [&strExpected](const std::string& strOld, const std::string& strNew) {
        ASSERT_NE(std::string::npos, strExpected.find(strOld)) << strOld;
        strExpected.replace(strExpected.find(strOld), strOld.size(), strNew);
    };
    replace("Value=HLI|Name=PacketLeadInString\n", "Value=HLI|Name=PacketLeadInString Value=2|Name=PacketTypeVersion\n");
    replace("Exists=true|Value=]\n", "Exists=true|Value=] [Query=/ItemInfo/Scale/@Weighed|Exists=false|Value=true]\n");
    replace("DataElement=/ItemInfo/Price|", "DataElement=/ItemInfo/LanePrice|");
    EXPECT_EQ(strExpected, Describe(*pRoot));

    StructureDataMappingListType& mappings = *Binding(*pRoot).GetDataMappingList();
    EXPECT_EQ(mappings.GetDataMap(1), mappings.GetDataMap(zelkString("2")));
    EXPECT_EQ("Lane", Str(mappings.GetDataMap(1)->GetFeatureID()));
    EXPECT_EQ("Base", Str(mappings.GetDataMap(0)->GetFeatureID()));

    // Loaded read-only: nothing is written back or copied, at the root or below.
    EXPECT_FALSE(pRoot->UpdateContainedData());
    EXPECT_EQ("Update not supported for read only objects", Str(pRoot->GetLastError()));
    EXPECT_EQ(nullptr, pRoot->Clone());
    EXPECT_EQ(-1, pRoot->GetLastErrorNum());
    EXPECT_EQ("Clone not supported for read only objects", Str(pRoot->GetLastError()));
    EXPECT_EQ(nullptr, mappings.Clone());
    EXPECT_FALSE(mappings.GetDataMap(0)->UpdateContainedData());
}

TEST_F(StructureTransformTypesTest, ChildrenAFeatureBringsKeepNothingOfItsDocument)
{
    std::unique_ptr<StructureTransformDefType> pRoot = Read<StructureTransformDefType>(
        "<StructureTransformDef><StructureDataMap><StructurePacketDef Name=\"A\"/></StructureDataMap>"
        "<StructureReferenceMap><ReferenceMap Index=\"1\"><StructurePacket>A</StructurePacket></ReferenceMap>"
        "</StructureReferenceMap><StructureDataMap><StructurePacketDef Name=\"B\"/><StructurePacketDef Name=\"A\"/>"
        "</StructureDataMap></StructureTransformDef>");
    // Both data maps read into one object; the repeated record is dropped.
    ASSERT_EQ(2, pRoot->GetStructureDataMap()->GetStructurePacketDefLength());
    EXPECT_EQ("Name=B", Properties(*pRoot->GetStructureDataMap()->GetStructurePacketDef(1)));
    {
        Document pFeature = FromText(
            "<StructureTransformDef><CharBooleanFalse>0</CharBooleanFalse><StructureReferenceMap>"
            "<ReferenceMap Index=\"1\"><StructurePacket>B</StructurePacket><DataMappingList>"
            "<DataMap Index=\"1\"><StructureElement>x</StructureElement></DataMap></DataMappingList>"
            "<PresetDefaults><DefaultValue index=\"1\"><ConditionalValue><Condition><Query>/a</Query></Condition>"
            "</ConditionalValue></DefaultValue></PresetDefaults></ReferenceMap>"
            "<ReferenceMap Index=\"2\"><RootElement>B</RootElement></ReferenceMap></StructureReferenceMap>"
            "<StructureEnumList><StructureEnum Name=\"E\"/></StructureEnumList></StructureTransformDef>");
        ASSERT_TRUE(pRoot->MergeFromDataPacket(nullptr, "Lane", pFeature.get(), false));
    }
    const std::string strMerged = Describe(*pRoot);
    EXPECT_EQ("CharBooleanTrue=Y|CharBooleanFalse=0\n"
              "records\n"
              "  Name=A\n"
              "  Name=B\n"
              "enumerations\n"
              "  Name=E\n"
              "bindings\n"
              "  RefType=|RootElement=|StructurePacket=B|Index=1\n"
              "    defaults\n"
              "      StructureElement=|index=1\n"
              "        ReturnValue=|ReturnQuery=|index= [Query=/a|Exists=|Value=]\n"
              "    mappings StructureElement=x|DataElement=|Index=1\n"
              "  RefType=|RootElement=B|StructurePacket=|Index=2\n",
              strMerged);
    StructureRefMapType& binding = Binding(*pRoot);
    EXPECT_EQ(nullptr, binding.GetDataMappingList()->GetContainedDataPtr());
    EXPECT_EQ(nullptr, binding.GetPresetDefaults()->GetContainedDataPtr());
    EXPECT_EQ(nullptr, pRoot->GetStructureEnumList()->GetContainedDataPtr());
    EXPECT_EQ(nullptr, Binding(*pRoot, "2").GetContainedDataPtr());
    ExpectDumpsReadAgain(*pRoot, [](StructureTransformDefType& root) { return Describe(root); });
}

TEST_F(StructureTransformTypesTest, WriteBackAndBothDumpsReadAgainIntoTheSameTree)
{
    std::unique_ptr<StructureTransformDefType> pRoot = ReadDefinition();
    ExpectDumpsReadAgain(*pRoot, [](StructureTransformDefType& root) { return Describe(root); });

    StructurePacketDefType& item = *pRoot->GetStructureDataMap()->GetStructurePacketDef(zelkString("ItemInfo"));
    item.SetName("Item");
    item.GetStructureData(zelkString("Weighed"))->SetEnum(true);
    item.GetStructureData(zelkString("Price"))->SetSize(2);
    pRoot->GetStructureEnumList()->GetStructureEnum(0)->GetEnumIteration(zelkString("Status"))->SetValue(8);
    StructureRefMapType& binding = Binding(*pRoot);
    binding.SetRootElement("Item");
    binding.GetDataMappingList()->GetDataMap(zelkString("3"))->SetDataElement("/Item/@Type");
    binding.GetPresetDefaults()->GetDefaultValue(0)->GetConditionalValue(0)->GetCondition(0)->SetExists("false");
    binding.GetInterfaceSpecificProperties()->GetISProperty(0)->SetValue("HL2");
    pRoot->SetCharBooleanTrue("1");
    ASSERT_TRUE(pRoot->UpdateContainedData()) << Str(pRoot->GetLastError());

    std::unique_ptr<StructureTransformDefType> pAgain =
        Read<StructureTransformDefType>(Text(pRoot->GetContainedDataPtr()));
    EXPECT_EQ(Describe(*pRoot), Describe(*pAgain));
    // The record's element takes the new name as its attribute, not as a child.
    XMLDataWrapper* pDocument = pRoot->GetContainedDataPtr();
    EXPECT_TRUE(pDocument->NodeExists("//StructurePacketDef[@Name='Item']", TRUE));
    EXPECT_FALSE(pDocument->NodeExists("//StructurePacketDef/Name", TRUE));

    // A copy of the root reads its own document; a copy of an entry is made of its members.
    std::unique_ptr<TypedDataContainer> pCopy(pRoot->Clone());
    ASSERT_NE(nullptr, pCopy);
    EXPECT_EQ(Describe(*pRoot), Describe(static_cast<StructureTransformDefType&>(*pCopy)));
    std::unique_ptr<TypedDataContainer> pBindingCopy(binding.Clone());
    ASSERT_NE(nullptr, pBindingCopy);
    std::ostringstream original, copied;
    DescribeBinding(original, binding);
    DescribeBinding(copied, static_cast<StructureRefMapType&>(*pBindingCopy));
    EXPECT_EQ(original.str(), copied.str());
}

TEST_F(StructureTransformTypesTest, ResetGivesTheDefaultTextsAndKeepsTheChildrenEmptied)
{
    std::unique_ptr<StructureTransformDefType> pRoot = ReadDefinition();
    StructureDataMapType* pMap = pRoot->GetStructureDataMap();
    StructureEnumListType* pEnumerations = pRoot->GetStructureEnumList();
    StructureReferenceMapType* pBindings = pRoot->GetStructureReferenceMap();
    StructureDataMappingListType* pMappings = Binding(*pRoot).GetDataMappingList();
    pRoot->ResetDataMembers();
    EXPECT_EQ("CharBooleanTrue=Y|CharBooleanFalse=N\nrecords\nenumerations\nbindings\n", Describe(*pRoot));
    EXPECT_EQ(pMap, pRoot->GetStructureDataMap());
    EXPECT_EQ(pEnumerations, pRoot->GetStructureEnumList());
    EXPECT_EQ(pBindings, pRoot->GetStructureReferenceMap());

    // A binding keeps its child objects, emptied; a setter given the held object keeps it.
    std::unique_ptr<StructureRefMapType> pBinding = Read<StructureRefMapType>(
        "<ReferenceMap Index=\"4\"><Doc>d</Doc><RefType>t</RefType><DataMappingList><DataMap Index=\"1\"/>"
        "</DataMappingList></ReferenceMap>");
    pMappings = pBinding->GetDataMappingList();
    pBinding->SetDataMappingList(pMappings);
    pBinding->ResetDataMembers();
    ASSERT_EQ(pMappings, pBinding->GetDataMappingList());
    EXPECT_EQ(0, pMappings->GetDataMapLength());
    EXPECT_EQ("RefType=|RootElement=|StructurePacket=|Index=", Properties(*pBinding));
    EXPECT_EQ(0, pBinding->GetDocLength());
    EXPECT_EQ(nullptr, pBinding->GetPresetDefaults());
}

TEST_F(StructureTransformTypesTest, ConditionsHaveNoKeyAndOneIsAppendedAtTheLength)
{
    std::unique_ptr<StructConditionListType> pValue = Read<StructConditionListType>(
        "<ConditionalValue><Condition><Query>/a</Query></Condition><Condition><Query>/a</Query></Condition>"
        "</ConditionalValue>");
    EXPECT_EQ(2, pValue->GetConditionLength());
    EXPECT_EQ("@index='' ", Str(pValue->GetAttributeList()));
    EXPECT_EQ(nullptr, pValue->GetCondition(3));
    EXPECT_EQ(nullptr, pValue->GetCondition(-1));
    StructConditionType* pAdded = pValue->GetCondition(2);
    ASSERT_NE(nullptr, pAdded);
    EXPECT_EQ(3, pValue->GetConditionLength());
    EXPECT_EQ("Condition", Str(pAdded->GetContainerName()));
    EXPECT_EQ("Query=|Exists=|Value=", Properties(*pAdded));

    // A query dump into an output without the value writes the conditions at positions 1 to 3.
    pAdded->SetQuery("/b");
    std::unique_ptr<FullFunctionXMLDataWrapper> pOutput(
        Factory().GetNewFullFunctionXMLDataWrapper("<DefaultValue></DefaultValue>", false));
    ASSERT_TRUE(pValue->DumpMergeContents("//DefaultValue", pOutput.get(), -1, false));
    pOutput->RebuildDocumentWrapper();
    EXPECT_EQ("<DefaultValue><ConditionalValue index=\"\"><ReturnValue/><ReturnQuery/>"
              "<Condition><Query>/a</Query><Exists/><Value/></Condition>"
              "<Condition><Query>/a</Query><Exists/><Value/></Condition>"
              "<Condition><Query>/b</Query><Exists/><Value/></Condition></ConditionalValue></DefaultValue>",
              Text(pOutput.get()));

    // Removal by another feature only forgets the key of a keyed list.
    std::unique_ptr<StructDefaultType> pDefault = Read<StructDefaultType>(
        "<DefaultValue index=\"1\"><ConditionalValue index=\"a\"/></DefaultValue>");
    EXPECT_FALSE(pDefault->RemoveConditionalValue(zelkString("a"), zelkString("Lane")));
    EXPECT_EQ(1, pDefault->GetConditionalValueLength());
    EXPECT_EQ(nullptr, pDefault->GetConditionalValue(zelkString("a")));
    EXPECT_TRUE(pDefault->RemoveConditionalValue(zelkString("a"), zelkString("Base")));
    EXPECT_EQ(0, pDefault->GetConditionalValueLength());
}

} // namespace ConfigTypesTesting
