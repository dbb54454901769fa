// The systems-management records: the availability record and the lane manager packet
// read their values by name, write them back by name and reproduce themselves.
#include "ConfigTypesTestFixture.h"

#include "AvailabilityType.h"
#include "LaneManagerPacketType.h"
#include "TestText.h"

namespace ConfigTypesTesting
{
namespace
{

class SystemsManagementTypesTest : public ConfigTypesTest
{
};

std::string Describe(AvailabilityType& record)
{
    return Properties(record) + " State=" + std::to_string(record.GetAvailabilityState().Value());
}

std::string Describe(LaneManagerPacketType& packet)
{
    return Properties(packet) + " Action=" + std::to_string(packet.GetAction().Value());
}

} // namespace

TEST_F(SystemsManagementTypesTest, AvailabilityReadsItsStateByNameAndWritesItBack)
{
    std::unique_ptr<AvailabilityType> pRecord = Read<AvailabilityType>(
        "<Availability><AvailabilityState>IDLE</AvailabilityState>"
        "<AdditionalInformation>lane closed</AdditionalInformation></Availability>");
    EXPECT_EQ(5, pRecord->GetAvailabilityState().Value());
    EXPECT_EQ("lane closed", Str(pRecord->GetAdditionalInformation()));
    EXPECT_EQ("Availability", Str(pRecord->GetContainerName()));
    EXPECT_EQ("AvailabilityType", Str(pRecord->GetBaseType()));
    EXPECT_NE(std::string::npos, Dump(*pRecord).find("<AvailabilityState>IDLE</AvailabilityState>")) << Dump(*pRecord);
    ExpectDumpsReadAgain(*pRecord, [](AvailabilityType& record) { return Describe(record); });

    pRecord->SetAdditionalInformation("open");
    ASSERT_TRUE(pRecord->UpdateContainedData()) << Str(pRecord->GetLastError());
    std::unique_ptr<XMLDataWrapper> pWritten(pRecord->BuildAndReturnDataContent());
    AvailabilityType reread(false);
    ASSERT_TRUE(reread.LoadFromDataPacket(nullptr, pWritten.get(), false));
    EXPECT_EQ(Describe(*pRecord), Describe(reread));

    // A name of another case is the unset value; a new record holds 0.
    std::unique_ptr<AvailabilityType> pOther =
        Read<AvailabilityType>("<Availability><AvailabilityState>idle</AvailabilityState></Availability>");
    EXPECT_EQ(-1, pOther->GetAvailabilityState().Value());
    EXPECT_EQ(0, AvailabilityType(false).GetAvailabilityState().Value());
}

TEST_F(SystemsManagementTypesTest, TheLaneManagerPacketRoundTrips)
{
    std::unique_ptr<LaneManagerPacketType> pPacket = Read<LaneManagerPacketType>(
        "<LaneManagerPacket><Action>SHUTDOWN</Action><ExtraData>now</ExtraData></LaneManagerPacket>");
    EXPECT_EQ(2, pPacket->GetAction().Value());
    EXPECT_EQ("ExtraData=now", Properties(*pPacket));
    ExpectDumpsReadAgain(*pPacket, [](LaneManagerPacketType& packet) { return Describe(packet); });
}

} // namespace ConfigTypesTesting
