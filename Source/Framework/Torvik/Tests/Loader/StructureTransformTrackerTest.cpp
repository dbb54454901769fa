// The structure transform document as its users fetch it: through the configuration
// tracker under its configuration name and the class name "StructureTransformDefType",
// the shared definition with the lane's feature laid over it.
#include <filesystem>
#include <string>

#include <gtest/gtest.h>

#include "ClassCreator.h"
#include "ConfigTracker.h"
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
#include "TrackedConfigFixture.h"

namespace
{

class StructureTransformTrackerTest : public TrackedConfigInBinFixture
{
protected:
    static std::string Shared(const char* szFile)
    {
        return ReadFile((std::filesystem::path(LANE_STRUCTURE_DATA_DIR) / szFile).string());
    }

    static StructureTransformDefType* Fetch(const char* szName)
    {
        return dynamic_cast<StructureTransformDefType*>(ConfigTracker::GetConfigTracker()->GetStructuralConfig(
            szName, "StructureTransformDefType",
            new ClassCreator<StructuralConfigLoader, StructureTransformDefType>()));
    }
};

std::string Str(const zelkString& s)
{
    return std::string(s);
}

} // namespace

TEST_F(StructureTransformTrackerTest, TheDefinitionLoadsByNameOnceWithTheFeatureLaidOver)
{
    StructuralConfigLoader::SetConfigLoader(new TextConfigLoader(std::map<std::string, std::vector<std::string>>{
        {"HLIStructures", {Shared("StructureTransform.xml"), Shared("StructureTransformLane.xml")}}}));

    StructureTransformDefType* pRoot = Fetch("HLIStructures");
    ASSERT_NE(nullptr, pRoot);
    ASSERT_TRUE(pRoot->Valid()) << Str(pRoot->GetLastError());
    EXPECT_EQ(pRoot, Fetch("HLIStructures"));
    EXPECT_EQ("T", Str(pRoot->GetCharBooleanTrue()));
    EXPECT_EQ("F", Str(pRoot->GetCharBooleanFalse()));

    // What the converter walks: a record by name and its fields by position.
    ASSERT_NE(nullptr, pRoot->GetStructureDataMap());
    StructurePacketDefType* pHeader = pRoot->GetStructureDataMap()->GetStructurePacketDef(zelkString("PacketHeader"));
    ASSERT_NE(nullptr, pHeader);
    ASSERT_EQ(2, pHeader->GetStructureDataLength());
    EXPECT_TRUE(pHeader->GetStructureData(0)->GetEnum());
    EXPECT_EQ("HLI_Packet_Type", Str(pHeader->GetStructureData(0)->GetType()));

    // What the framer reads: packet type numbers by the packet's identifier.
    StructureEnumType* pTypes = pRoot->GetStructureEnumList()->GetStructureEnum(zelkString("HLI_Packet_Type"));
    ASSERT_NE(nullptr, pTypes);
    EXPECT_EQ(3, pTypes->GetEnumIteration(zelkString("ItemInfo"))->GetValue());
    EXPECT_EQ("StatusReply", Str(pTypes->GetEnumIteration(zelkString("Status"))->GetRefId()));

    // What the transformer and the converter read of the binding, with the feature's changes.
    ASSERT_NE(nullptr, pRoot->GetStructureReferenceMap());
    StructureRefMapType* pBinding = pRoot->GetStructureReferenceMap()->GetReferenceMap(0);
    ASSERT_NE(nullptr, pBinding);
    EXPECT_EQ("ItemInfo", Str(pBinding->GetRootElement()));
    InterfaceSpecificPropertiesType* pProperties = pBinding->GetInterfaceSpecificProperties();
    ASSERT_EQ(2, pProperties->GetISPropertyLength());
    EXPECT_EQ("PacketTypeVersion", Str(pProperties->GetISProperty(1)->GetName()));
    EXPECT_EQ("2", Str(pProperties->GetISProperty(1)->GetValue()));
    StructureDataMappingListType* pMappings = pBinding->GetDataMappingList();
    ASSERT_EQ(3, pMappings->GetDataMapLength());
    EXPECT_EQ("Price", Str(pMappings->GetDataMap(1)->GetStructureElement()));
    EXPECT_EQ("/ItemInfo/LanePrice", Str(pMappings->GetDataMap(1)->GetDataElement()));
    StructConditionListType* pValue = pBinding->GetPresetDefaults()->GetDefaultValue(0)->GetConditionalValue(0);
    ASSERT_EQ(2, pValue->GetConditionLength());
    EXPECT_EQ("/ItemInfo/Scale", Str(pValue->GetCondition(0)->GetQuery()));
    EXPECT_EQ("true", Str(pValue->GetCondition(1)->GetValue()));
    EXPECT_EQ("/ItemInfo/Scale/@Weighed", Str(pValue->GetReturnQuery()));

    // The shared definition holds no repeated key.
    EXPECT_EQ("", ReadFile((m_root / "Capture" / "FeatureLoadIssueList.log").string()));

    // Shared and only read: neither written back nor copied.
    EXPECT_FALSE(pRoot->UpdateContainedData());
    EXPECT_EQ("Update not supported for read only objects", Str(pRoot->GetLastError()));
    EXPECT_EQ(nullptr, pRoot->Clone());
    EXPECT_EQ("Clone not supported for read only objects", Str(pRoot->GetLastError()));
}
