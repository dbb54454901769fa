// The trigger filter document: loading by name from a base and a feature packet, the
// filters by packet id with their tests in document order, duplicate keys told where the
// client's validation looks, features adding, replacing and overlaying filters down to
// the variable inputs of a test value, and both dumps read again.
#include "ConfigTypesTestFixture.h"

#include <sstream>

#include "EventFilterTestType.h"
#include "EventPacketFilterType.h"
#include "FilterPropertyTestType.h"
#include "StateTriggerFilterDefType.h"
#include "TestFilterType.h"
#include "TestText.h"
#include "TriggerFiltersType.h"
#include "VarInputSourceType.h"
#include "VarInputType.h"

namespace ConfigTypesTesting
{
namespace
{

// Loads a trigger filter document, alone or with a feature document after it, and checks the
// resulting tree: filters hold tests, tests hold property tests and test filters, and a test
// filter may hold an expected value with variable inputs. Describe flattens that tree into lines
// so that a dump can be compared with its source. The base text below plants the cases the tests
// rely on: Index 2 written before Index 1, property tests mixed with test filters, a repeated test
// Index in P2 and a repeated P1. Changing it shifts the expected orders, counts and messages.
const char* const kBaseFilters = R"(<StateTriggerFilterDef>
  <TriggerFilters>
    <EventPacketFilter PacketID="P1" Doc="scanner">
      <EventFilterTest Index="2" Doc="weighed">
        <FilterPropertyTest Name="Source" MatchType="EQUALS-IGNORECASE" SourceType="Packet" Source="//Src"
            PreProcess="no" RootData="Yes"><Value>scale</Value></FilterPropertyTest>
        <TestFilter Index="1"><TestQuery>//Weight</TestQuery><TestExists>true</TestExists>
          <TriggerResponse>Weighed</TriggerResponse></TestFilter>
        <FilterPropertyTest Name="Kind"><Value>item</Value></FilterPropertyTest>
        <TestFilter Index="2"><TestQuery>//Code</TestQuery>
          <TestValue PreProcess="YES"><Value>?</Value>
            <VarInput><InputSource><PreProcessRef>Lookup</PreProcessRef></InputSource></VarInput></TestValue>
          <TriggerResponse>Coded</TriggerResponse></TestFilter>
      </EventFilterTest>
      <EventFilterTest Index="1"><TestFilter Index="1"><TriggerResponse>Any</TriggerResponse></TestFilter>
      </EventFilterTest>
    </EventPacketFilter>
    <EventPacketFilter PacketID="P2">
      <EventFilterTest Index="1" Doc="kept"/>
      <EventFilterTest Index="1" Doc="refused"/>
    </EventPacketFilter>
    <!-- the second P1 is refused -->
    <EventPacketFilter PacketID="P1" Doc="second"/>
    <EventPacketFilter PacketID="P3" Doc="old"><EventFilterTest Index="1"/></EventPacketFilter>
  </TriggerFilters>
</StateTriggerFilterDef>)";

// Three ways to merge: P4 is a new key and is added, P3 asks for REPLACE, and P1 gives no action
// and is overlaid. The P1 entry names only the keys on the way down, test 2 and test filter 2, and
// brings one input; whatever it leaves out must survive from the base.
const char* const kFeatureFilters = R"(<StateTriggerFilterDef FeatureID="Express">
  <TriggerFilters>
    <EventPacketFilter PacketID="P4"><EventFilterTest Index="1"/></EventPacketFilter>
    <EventPacketFilter PacketID="P3" MergeAction="REPLACE" Doc="new"><EventFilterTest Index="9"/></EventPacketFilter>
    <EventPacketFilter PacketID="P1">
      <EventFilterTest Index="2">
        <TestFilter Index="2"><TestValue>
          <VarInput><InputSource><PreProcessRef>Second</PreProcessRef></InputSource></VarInput></TestValue>
        </TestFilter>
      </EventFilterTest>
    </EventPacketFilter>
  </TriggerFilters>
</StateTriggerFilterDef>)";

// Prints nothing for a missing VarInput as well as for one without sources, so a caller's line
// stays the same in both cases.
void DescribeInputs(std::ostream& out, FilterPropertyTestType& test)
{
    VarInputType* pInput = test.GetVarInput();
    for (int i = 0; pInput != nullptr && i < pInput->GetInputSourceLength(); ++i)
        out << " Input=" << pInput->GetInputSource(i)->GetPreProcessRef();
}

// Everything the client reads of a trigger filter document, in the order it tries it.
std::string Describe(StateTriggerFilterDefType& root)
{
    // Each filter, test, property test and test filter ends in exactly one newline, so counting
    // newlines counts these objects. An expected value and its inputs stay on the line of their
    // test filter.
    std::ostringstream out;
    TriggerFiltersType* pFilters = root.GetTriggerFilters();
    for (int f = 0; pFilters != nullptr && f < pFilters->GetEventPacketFilterLength(); ++f)
    {
        EventPacketFilterType& filter = *pFilters->GetEventPacketFilter(f);
        out << "Filter " << Properties(filter) << "\n";
        for (int t = 0; t < filter.GetEventFilterTestLength(); ++t)
        {
            EventFilterTestType& test = *filter.GetEventFilterTest(t);
            out << " Test " << Properties(test) << "\n";
            // Property tests are printed before test filters even where the document mixes them,
            // because a test keeps them in two lists. The order within each list is compared, but
            // not how the two were interleaved.
            for (int p = 0; p < test.GetFilterPropertyTestLength(); ++p)
            {
                out << "  Property " << Properties(*test.GetFilterPropertyTest(p));
                DescribeInputs(out, *test.GetFilterPropertyTest(p));
                out << "\n";
            }
            for (int p = 0; p < test.GetTestFilterLength(); ++p)
            {
                TestFilterType& testFilter = *test.GetTestFilter(p);
                out << "  TestFilter " << Properties(testFilter);
                // The label appears only when a TestValue exists, so an absent one differs from
                // one whose members are all empty.
                if (FilterPropertyTestType* pValue = testFilter.GetTestValue())
                {
                    out << " TestValue " << Properties(*pValue);
                    DescribeInputs(out, *pValue);
                }
                out << "\n";
            }
        }
    }
    return out.str();
}

// Gives the ids in list order, so one comparison checks the number of filters, their order and
// that no refused duplicate slipped in.
std::vector<std::string> PacketIDs(TriggerFiltersType& filters)
{
    std::vector<std::string> vIDs;
    for (int i = 0; i < filters.GetEventPacketFilterLength(); ++i)
        vIDs.push_back(std::string(filters.GetEventPacketFilter(i)->GetPacketID()));
    return vIDs;
}

class TriggerFilterTypesTest : public ConfigTypesTest
{
};

} // namespace

TEST_F(TriggerFilterTypesTest, TheBaseDocumentGivesEachPacketsTestsInDocumentOrder)
{
    // With a single document nothing is merged, so what is seen below comes from reading the base
    // alone.
    std::unique_ptr<StateTriggerFilterDefType> pRoot =
        LoadByName<StateTriggerFilterDefType>("Filters", {kBaseFilters});
    TriggerFiltersType* pFilters = pRoot->GetTriggerFilters();
    ASSERT_NE(nullptr, pFilters);
    // Four filter elements give three filters, since the second P1 is dropped.
    EXPECT_EQ((std::vector<std::string>{"P1", "P2", "P3"}), PacketIDs(*pFilters));
    // Keys are matched with their case, and a key that is not found gives null.
    EXPECT_EQ(nullptr, pFilters->GetEventPacketFilter("p1"));

    // Tests come back as written, whatever their Index; each list keeps its own order.
    EventPacketFilterType* pP1 = pFilters->GetEventPacketFilter("P1");
    ASSERT_NE(nullptr, pP1);
    EXPECT_EQ("PacketID=P1|Doc=scanner", Properties(*pP1));
    ASSERT_EQ(2, pP1->GetEventFilterTestLength());
    EventFilterTestType* pFirst = pP1->GetEventFilterTest(0);
    EXPECT_EQ("2", Str(pFirst->GetIndex()));
    // The text "1" looks up the Index while the number 1 is a place in the list. They meet here
    // because Index 1 was written second; place 0 holds Index 2.
    EXPECT_EQ(pP1->GetEventFilterTest("1"), pP1->GetEventFilterTest(1));
    ASSERT_EQ(2, pFirst->GetFilterPropertyTestLength());
    FilterPropertyTestType* pSource = pFirst->GetFilterPropertyTest(0);
    EXPECT_EQ(pSource, pFirst->GetFilterPropertyTest("Source"));
    // RootData is a flag, so "Yes" comes back as "true", while PreProcess is plain text and keeps
    // its "no".
    EXPECT_EQ("Value=scale|Name=Source|MatchType=EQUALS-IGNORECASE|SourceType=Packet|Source=//Src|PreProcess=no|"
              "RootData=true",
              Properties(*pSource));
    // Value is missing here because it is a child element; the other six members are attributes.
    EXPECT_EQ("Name=Source|MatchType=EQUALS-IGNORECASE|SourceType=Packet|Source=//Src|PreProcess=no|RootData=true",
              Attributes(*pSource));
    EXPECT_EQ("Kind", Str(pFirst->GetFilterPropertyTest(1)->GetName()));
    ASSERT_EQ(2, pFirst->GetTestFilterLength());
    EXPECT_EQ("TestQuery=//Weight|TestExists=true|TriggerResponse=Weighed|Index=1",
              Properties(*pFirst->GetTestFilter(0)));
    EXPECT_EQ(nullptr, pFirst->GetTestFilter(0)->GetTestValue());

    // A test filter's expected value is a property test named after its element.
    TestFilterType* pCoded = pFirst->GetTestFilter("2");
    ASSERT_NE(nullptr, pCoded);
    // The second test filter has no TestExists element, and an absent flag reads as false.
    EXPECT_FALSE(pCoded->GetTestExists());
    // The space after the closing quote belongs to the text.
    EXPECT_EQ("@Index='2' ", Str(pCoded->GetAttributeList()));
    FilterPropertyTestType* pValue = pCoded->GetTestValue();
    ASSERT_NE(nullptr, pValue);
    EXPECT_EQ("TestValue", Str(pValue->GetContainerName()));
    EXPECT_EQ("?", Str(pValue->GetValue()));
    EXPECT_EQ("YES", Str(pValue->GetPreProcess()));
    EXPECT_FALSE(pValue->GetRootData());
    ASSERT_NE(nullptr, pValue->GetVarInput());
    ASSERT_EQ(1, pValue->GetVarInput()->GetInputSourceLength());
    EXPECT_EQ("Lookup", Str(pValue->GetVarInput()->GetInputSource(0)->GetPreProcessRef()));

    // A repeated test Index stays on the filter, where the client's validation looks.
    EventPacketFilterType* pP2 = pFilters->GetEventPacketFilter("P2");
    // The second test with Index 1 is refused and not merged into the first, so the Doc stays
    // "kept".
    ASSERT_EQ(1, pP2->GetEventFilterTestLength());
    EXPECT_EQ("kept", Str(pP2->GetEventFilterTest(0)->GetDoc()));
    EXPECT_EQ(-2, pP2->GetLastErrorNum());
    EXPECT_EQ("Duplicate Index for EventFilterTest, Index = 1", Str(pP2->GetLastError()));

    // A repeated PacketID keeps the first filter, and that filter tells it as well as the list.
    EXPECT_EQ("scanner", Str(pP1->GetDoc()));
    EXPECT_EQ("Duplicate Index for EventPacketFilter, Index = P1", Str(pFilters->GetLastError()));
    // The filter that was kept carries the error although its own content was read without
    // trouble; code that looks only at a filter can still learn of the repeat.
    EXPECT_EQ(-2, pP1->GetLastErrorNum());
    EXPECT_EQ("Duplicate Index for EventPacketFilter, Index = P1", Str(pP1->GetLastError()));
    // A filter whose key was not repeated stays without an error.
    EXPECT_EQ("", Str(pFilters->GetEventPacketFilter("P3")->GetLastError()));
    // The log has the duplicate once, although both the list and the filter report it. The feature
    // is given as Base because the document names no FeatureID.
    EXPECT_EQ(1u, Count(IssueLog(), "[Container=TriggerFilters] Feature = Base; Msg=Duplicate Index for "
                                    "EventPacketFilter, Index = P1\n"))
        << IssueLog();

    // A document loaded by name is read-only throughout.
    for (TypedDataContainer* pObject :
         std::vector<TypedDataContainer*>{pRoot.get(), pFilters, pP1, pFirst, pSource, pCoded, pValue})
    {
        SCOPED_TRACE(Str(pObject->GetBaseType()));
        EXPECT_FALSE(pObject->UpdateContainedData());
        EXPECT_EQ("Update not supported for read only objects", Str(pObject->GetLastError()));
        // A refused clone gives null and its own message, so the text is checked after each call
        // and not once at the end.
        EXPECT_EQ(nullptr, pObject->Clone());
        EXPECT_EQ("Clone not supported for read only objects", Str(pObject->GetLastError()));
    }
}

TEST_F(TriggerFilterTypesTest, FeaturesAddReplaceAndOverlayFiltersByPacketID)
{
    std::unique_ptr<StateTriggerFilterDefType> pRoot =
        LoadByName<StateTriggerFilterDefType>("Filters", {kBaseFilters, kFeatureFilters});
    TriggerFiltersType* pFilters = pRoot->GetTriggerFilters();
    ASSERT_NE(nullptr, pFilters);
    // The replaced P3 keeps its third place, and P4 goes to the end although the feature document
    // names it first.
    EXPECT_EQ((std::vector<std::string>{"P1", "P2", "P3", "P4"}), PacketIDs(*pFilters));

    EventPacketFilterType* pP3 = pFilters->GetEventPacketFilter("P3");
    EXPECT_EQ("new", Str(pP3->GetDoc()));
    // The filter itself has no FeatureID attribute in the document; the value is the one on the
    // feature's root element.
    EXPECT_EQ("Express", Str(pP3->GetFeatureID()));
    ASSERT_EQ(1, pP3->GetEventFilterTestLength());
    // Replacing takes the whole filter: the base test with Index 1 is gone and only the feature's
    // Index 9 is left.
    EXPECT_EQ("9", Str(pP3->GetEventFilterTest(0)->GetIndex()));
    EXPECT_EQ("Express", Str(pFilters->GetEventPacketFilter("P4")->GetFeatureID()));

    // The feature's P1 overlays the filter down to its test value, whose inputs it appends.
    EventPacketFilterType* pP1 = pFilters->GetEventPacketFilter("P1");
    EXPECT_EQ("scanner", Str(pP1->GetDoc()));
    // The feature names only test 2, so test 1 of the base must still be there, and test 2 must be
    // merged and not added as a third.
    ASSERT_EQ(2, pP1->GetEventFilterTestLength());
    FilterPropertyTestType* pValue = pP1->GetEventFilterTest("2")->GetTestFilter("2")->GetTestValue();
    ASSERT_NE(nullptr, pValue);
    // The feature's TestValue has neither a Value nor a PreProcess, and what is absent there does
    // not blank the base's "?" and "YES".
    EXPECT_EQ("?", Str(pValue->GetValue()));
    EXPECT_EQ("YES", Str(pValue->GetPreProcess()));
    VarInputType* pInput = pValue->GetVarInput();
    ASSERT_NE(nullptr, pInput);
    // Inputs have no key to match on in these documents, so they add up: one from the base, then
    // one from the feature.
    ASSERT_EQ(2, pInput->GetInputSourceLength());
    EXPECT_EQ("Lookup", Str(pInput->GetInputSource(0)->GetPreProcessRef()));
    EXPECT_EQ("Second", Str(pInput->GetInputSource(1)->GetPreProcessRef()));
    EXPECT_EQ("Coded", Str(pP1->GetEventFilterTest("2")->GetTestFilter("2")->GetTriggerResponse()));

    // The duplicate read from the base is still told by the filter that kept the key.
    EXPECT_EQ("Duplicate Index for EventPacketFilter, Index = P1", Str(pP1->GetLastError()));
}

TEST_F(TriggerFilterTypesTest, BothDumpsOfTheMergedDocumentReadAgainToTheSameMembers)
{
    std::unique_ptr<StateTriggerFilterDefType> pRoot =
        LoadByName<StateTriggerFilterDefType>("Filters", {kBaseFilters, kFeatureFilters});
    // 4 filters, 5 tests (two in P1, one in each other filter), 2 property tests and 3 test
    // filters make 14 lines. Fixing the number first keeps the comparison below from passing on
    // two descriptions that are both empty or cut short.
    ASSERT_EQ(14u, Count(Describe(*pRoot), "\n")) << Describe(*pRoot);
    ExpectDumpsReadAgain(*pRoot, [](StateTriggerFilterDefType& root) { return Describe(root); });
}

TEST_F(TriggerFilterTypesTest, ADocumentWithoutTriggerFiltersLoadsValidWithNone)
{
    // The element is written with a small t, so it is not taken for TriggerFilters; the document
    // still loads, and the list is null, not empty.
    std::unique_ptr<StateTriggerFilterDefType> pRoot = LoadByName<StateTriggerFilterDefType>(
        "Filters", {"<StateTriggerFilterDef><triggerFilters/></StateTriggerFilterDef>"});
    EXPECT_EQ(nullptr, pRoot->GetTriggerFilters());

    // A written property test carries all six attributes and its value, empty ones too.
    FilterPropertyTestType test(false);
    // Only the name is set, so whatever else the dump shows comes from members still at their
    // initial values.
    test.SetName("N");
    const std::string strDump = Dump(test);
    EXPECT_NE(std::string::npos, strDump.find("Name=\"N\"")) << strDump;
    // A flag that was never set is written out as "false", whereas an unset text such as MatchType
    // is written as an empty attribute.
    EXPECT_NE(std::string::npos, strDump.find("RootData=\"false\"")) << strDump;
    EXPECT_NE(std::string::npos, strDump.find("MatchType=\"\"")) << strDump;
    EXPECT_NE(std::string::npos, strDump.find("<Value/>")) << strDump;
}

} // namespace ConfigTypesTesting
