// The systems-management records: the availability record and the lane manager packet
// read their values by name, write them back by name and reproduce themselves.
#include "ConfigTypesTestFixture.h"

#include "AvailabilityType.h"
#include "JMXCallBackDefinitionType.h"
#include "JMXCallBackType.h"
#include "JMXEventConfigurationType.h"
#include "LaneManagerPacketType.h"
#include "LoggingRuleType.h"
#include "LoggingRulesListType.h"
#include "OstelLoggingConfigType.h"
#include "SystemEventPacketType.h"
#include "SystemsManagementPacketType.h"
#include "TestText.h"

namespace ConfigTypesTesting
{
namespace
{

// Takes each record through one cycle: text is read into a typed object, its members are checked
// against literal values, and its dumps are read again and compared through the Describe overload
// for its type. The overloads add to Properties what that listing leaves out, such as enumerated
// members and child objects, so that a value lost in a dump changes the compared text. Two tests
// also change a member, write the object back and load a second object from the result. The
// logging rules test instead loads two documents under one name and checks how they combine.
class SystemsManagementTypesTest : public ConfigTypesTest
{
};

// Enumerations by name: 0 is written as an empty element, which reads back as unset.
std::string Describe(AvailabilityType& record)
{
    return Properties(record) + " State=" + std::string(record.GetAvailabilityState().StringOf());
}

// Properties of this packet lists ExtraData alone, so the action is appended here; without it a
// dump that lost the action would compare equal.
std::string Describe(LaneManagerPacketType& packet)
{
    return Properties(packet) + " Action=" + std::string(packet.GetAction().StringOf());
}

std::string Describe(SystemsManagementPacketType& packet)
{
    // The name is compared, not the number: a packet without PacketType holds 0 but can come back
    // from its dump as unset, and both must give the same text.
    std::string strText = "Type=" + std::string(packet.GetPacketType().StringOf());
    if (AvailabilityType* pAvailability = packet.GetAvailability())
        strText += " Availability " + Describe(*pAvailability);
    // The label is added only when the child exists, so a child that vanishes or appears in a dump
    // alters the text even if all its members are empty. EventId and LaneType are added by hand
    // because Properties gives only the ten texts.
    if (SystemEventPacketType* pEvent = packet.GetSystemEvent())
        strText += " Event " + Properties(*pEvent) + " Id=" + std::string(pEvent->GetEventId().StringOf()) +
                   " Lane=" + std::string(pEvent->GetLaneType().StringOf());
    return strText;
}

std::string Describe(OstelLoggingConfigType& root)
{
    std::string strText = Properties(root);
    // The null check comes first in the condition, so a root without LoggingRules gives its own
    // properties and no rule.
    for (int i = 0; root.GetLoggingRules() != nullptr && i < root.GetLoggingRules()->GetLoggingRuleLength(); ++i)
    {
        LoggingRuleType& rule = *root.GetLoggingRules()->GetLoggingRule(i);
        // An unset value (-1) and 0 both print as nothing here. A rule holding PacketType -1 and
        // SystemLogId 0 gives "Rule //ExcludeOutput=false".
        strText += " Rule " + std::string(rule.GetPacketType().StringOf()) + "/" +
                   std::string(rule.GetSystemLogId().StringOf()) + "/" + Properties(rule);
    }
    return strText;
}

std::string Describe(JMXEventConfigurationType& root)
{
    std::string strText;
    JMXCallBackDefinitionType* pDefinition = root.GetJMXCallBackDefinition();
    // A missing definition and one without callbacks both give an empty text, so this description
    // does not tell them apart. CallBackType needs no separate step because Properties already
    // lists it.
    for (int i = 0; pDefinition != nullptr && i < pDefinition->GetJMXCallBackLength(); ++i)
        strText += " " + Properties(*pDefinition->GetJMXCallBack(i));
    return strText;
}

const char* const kLaneEvent = R"(<SystemsManagementPacket><PacketType>LANE_EVENT</PacketType>
  <SystemEvent><EventId>OPEN_LANE_COLD</EventId><LaneType>LTYPE_FULL_LANE</LaneType>
    <QuorTransactionID>T1</QuorTransactionID><SaActivity>A</SaActivity><SaReferenceID>R</SaReferenceID>
    <SystemHalted>N</SystemHalted><DBItemID>42</DBItemID><Weight>1.5</Weight><AgeEntered>21</AgeEntered>
    <EventSpecificData>x</EventSpecificData><AdditionalInformation>info</AdditionalInformation>
    <DebugContextData>dbg</DebugContextData></SystemEvent>
</SystemsManagementPacket>)";

} // namespace

TEST_F(SystemsManagementTypesTest, ALaneEventPacketRoundTripsItsTenTexts)
{
    // One document for each path through Describe: an event child, an availability child, and
    // neither child.
    const std::vector<std::string> vDocuments = {
        kLaneEvent,
        "<SystemsManagementPacket><PacketType>LANE_EVENT</PacketType><Availability><AvailabilityState>IDLE"
        "</AvailabilityState></Availability></SystemsManagementPacket>",
        "<SystemsManagementPacket/>"};
    for (const std::string& strDocument : vDocuments)
    {
        SCOPED_TRACE(strDocument);
        std::unique_ptr<SystemsManagementPacketType> pPacket = Read<SystemsManagementPacketType>(strDocument);
        ExpectDumpsReadAgain(*pPacket, [](SystemsManagementPacketType& packet) { return Describe(packet); });
    }

    std::unique_ptr<SystemsManagementPacketType> pPacket = Read<SystemsManagementPacketType>(kLaneEvent);
    EXPECT_EQ(1, pPacket->GetPacketType().Value());
    // A child that the document does not name is null, not an empty object, so callers have to
    // test the pointer.
    EXPECT_EQ(nullptr, pPacket->GetAvailability());
    SystemEventPacketType* pEvent = pPacket->GetSystemEvent();
    ASSERT_NE(nullptr, pEvent);
    EXPECT_EQ("SystemEvent", Str(pEvent->GetContainerName()));
    // DBItemID, Weight and AgeEntered are kept as texts too: "1.5" comes back exactly as written.
    // The order is that of the listing and is part of what is checked.
    EXPECT_EQ("QuorTransactionID=T1|SaActivity=A|SaReferenceID=R|SystemHalted=N|DBItemID=42|Weight=1.5|AgeEntered=21|"
              "EventSpecificData=x|AdditionalInformation=info|DebugContextData=dbg",
              Properties(*pEvent));
    EXPECT_EQ("OPEN_LANE_COLD", Str(pEvent->GetEventId().StringOf()));
    // The packet has no plain texts of its own; its type and its children have to be asked for
    // separately.
    EXPECT_EQ("", Properties(*pPacket));
    // A child read from a document bears the name of its element, SystemEvent, while one made on
    // its own is called SystemEventPacket.
    EXPECT_EQ("SystemEventPacket", Str(SystemEventPacketType(false).GetContainerName()));

    // Write-back of a changed text; reset keeps the child, emptied.
    pEvent->SetWeight("2.0");
    ASSERT_TRUE(pPacket->UpdateContainedData()) << Str(pPacket->GetLastError());
    // The caller owns the returned content. It is declared before reread and so outlives it.
    std::unique_ptr<XMLDataWrapper> pWritten(pPacket->BuildAndReturnDataContent());
    SystemsManagementPacketType reread(false);
    ASSERT_TRUE(reread.LoadFromDataPacket(nullptr, pWritten.get(), false));
    EXPECT_EQ(Describe(*pPacket), Describe(reread));
    // Checked on its own because the comparison above would also pass if both objects still held
    // 1.5.
    EXPECT_EQ("2.0", Str(reread.GetSystemEvent()->GetWeight()));
    pPacket->ResetDataMembers();
    // The same object must remain, not a new empty one: pEvent was fetched before the reset and is
    // read again on the next line.
    ASSERT_EQ(pEvent, pPacket->GetSystemEvent());
    EXPECT_EQ("", Str(pEvent->GetQuorTransactionID()));
    EXPECT_EQ(0, pPacket->GetPacketType().Value());
}

TEST_F(SystemsManagementTypesTest, AvailabilityReadsItsStateByNameAndWritesItBack)
{
    std::unique_ptr<AvailabilityType> pRecord = Read<AvailabilityType>(
        "<Availability><AvailabilityState>IDLE</AvailabilityState>"
        "<AdditionalInformation>lane closed</AdditionalInformation></Availability>");
    EXPECT_EQ(5, pRecord->GetAvailabilityState().Value());
    EXPECT_EQ("lane closed", Str(pRecord->GetAdditionalInformation()));
    EXPECT_EQ("Availability", Str(pRecord->GetContainerName()));
    EXPECT_EQ("AvailabilityType", Str(pRecord->GetBaseType()));
    // The dump must hold the name IDLE; the number 5 is only the value in memory.
    EXPECT_NE(std::string::npos, Dump(*pRecord).find("<AvailabilityState>IDLE</AvailabilityState>")) << Dump(*pRecord);
    ExpectDumpsReadAgain(*pRecord, [](AvailabilityType& record) { return Describe(record); });

    pRecord->SetAdditionalInformation("open");
    ASSERT_TRUE(pRecord->UpdateContainedData()) << Str(pRecord->GetLastError());
    std::unique_ptr<XMLDataWrapper> pWritten(pRecord->BuildAndReturnDataContent());
    AvailabilityType reread(false);
    ASSERT_TRUE(reread.LoadFromDataPacket(nullptr, pWritten.get(), false));
    // Compares the whole record, so the changed text must arrive as "open" without the state being
    // lost on the way.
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

TEST_F(SystemsManagementTypesTest, TheLoggingRulesDocumentLoadsByNameAndRoundTrips)
{
    // Both documents are loaded under one name and their rules are appended in order: two from the
    // first and one from the second make three. The second has no DBName, so "Ostel" stays.
    std::unique_ptr<OstelLoggingConfigType> pRoot = LoadByName<OstelLoggingConfigType>(
        "OstelLogging",
        {"<OstelLoggingConfig><DBName>Ostel</DBName><LoggingRules>"
         "<LoggingRule><PacketType>SYSTEM_EVENT</PacketType><SystemLogId>LOG_TYPE_TRANSACTION</SystemLogId>"
         "<ExcludeOutput>yes</ExcludeOutput></LoggingRule>"
         "<LoggingRule><PacketType>system_event</PacketType></LoggingRule></LoggingRules></OstelLoggingConfig>",
         "<OstelLoggingConfig><LoggingRules><LoggingRule><ExcludeOutput>1</ExcludeOutput></LoggingRule>"
         "</LoggingRules></OstelLoggingConfig>"});
    // ExcludeOutput is read as true from both "yes" and "1", and is false where the element is
    // absent, as in the middle rule.
    EXPECT_EQ("DBName=Ostel Rule SYSTEM_EVENT/LOG_TYPE_TRANSACTION/ExcludeOutput=true Rule //ExcludeOutput=false "
              "Rule //ExcludeOutput=true",
              Describe(*pRoot));
    // A name of another case is the unset value; an absent element keeps 0.
    EXPECT_EQ(-1, pRoot->GetLoggingRules()->GetLoggingRule(1)->GetPacketType().Value());
    EXPECT_EQ(0, pRoot->GetLoggingRules()->GetLoggingRule(1)->GetSystemLogId().Value());
    EXPECT_EQ("LoggingRules", Str(pRoot->GetLoggingRules()->GetContainerName()));

    // The single rule leaves out SystemLogId, so this also covers a 0 that is written as an empty
    // element; the round trip holds because Describe compares names.
    std::unique_ptr<OstelLoggingConfigType> pCopy = Read<OstelLoggingConfigType>(
        "<OstelLoggingConfig><DBName>Ostel</DBName><LoggingRules><LoggingRule><PacketType>SYSTEM_EVENT</PacketType>"
        "</LoggingRule></LoggingRules></OstelLoggingConfig>");
    ExpectDumpsReadAgain(*pCopy, [](OstelLoggingConfigType& root) { return Describe(root); });
}

TEST_F(SystemsManagementTypesTest, TheManagementCallbackDocumentRoundTrips)
{
    std::unique_ptr<JMXEventConfigurationType> pRoot = Read<JMXEventConfigurationType>(
        "<JMXEventConfiguration><JMXCallBackDefinition>"
        "<JMXCallBack><OpCode>7</OpCode><CallBackType>JMX_EVENT_CALLBACK_CAPTURE</CallBackType></JMXCallBack>"
        "<JMXCallBack><OpCode>x</OpCode></JMXCallBack></JMXCallBackDefinition></JMXEventConfiguration>");
    // An OpCode that is not a number, "x", reads as 0 and the callback stays in the list. The
    // leading space comes from Describe, which puts one before each callback.
    EXPECT_EQ(" OpCode=7|CallBackType=JMX_EVENT_CALLBACK_CAPTURE OpCode=0|CallBackType=", Describe(*pRoot));
    ExpectDumpsReadAgain(*pRoot, [](JMXEventConfigurationType& root) { return Describe(root); });
}

} // namespace ConfigTypesTesting
