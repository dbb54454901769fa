// Feature merge onto typed data containers: the decision table for lists of child
// containers and of simple values, the merge front ends, the merge attributes, the dump
// of a merged container and the two merge logs.
#include <gtest/gtest.h>

#include <algorithm>
#include <condition_variable>
#include <functional>
#include <map>
#include <mutex>
#include <set>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include <xercesc/dom/DOMNode.hpp>

#include "FeatureMergeTestSupport.h"
#include "ParameterList.h"
#include "TdcTestTypes.h"
#include "XMLModelList.h"

using namespace FeatureMergeTesting;

namespace
{

// The expected orders in the tests below are written against this document: entries A, B, C and
// options 1, 2, 3. It carries no FeatureID, so its members show up as "Base" in the results.
// Adding, renaming or reordering an element here shifts nearly all the expected strings.
const char* const BASE_DOCUMENT = "<TestRoot Name=\"Lane\">"
                                  "<Entry Key=\"A\" Group=\"g\"><Name>alpha</Name></Entry>"
                                  "<Entry Key=\"B\" Group=\"g\"><Name>beta</Name></Entry>"
                                  "<Entry Key=\"C\" Group=\"g\"><Name>gamma</Name></Entry>"
                                  "<OptionSet><Option Index=\"1\">10</Option><Option Index=\"2\">20</Option>"
                                  "<Option Index=\"3\">30</Option></OptionSet>"
                                  "</TestRoot>";

// Names handed to CaptureFile. The issue log receives refused merges without any preparation,
// while the detail log appears when its flag file was there in time.
const char* const ISSUE_LOG = "FeatureLoadIssueList.log";
const char* const DETAIL_LOG = "FeatureLoadList.log";

// Builds a feature document whose id is F1. The entries go directly below the root and the options
// go inside OptionSet, so one call can drive both kinds of list. The OptionSet element is written
// even for empty strOptions, in which case the base options must come out unchanged.
std::string FeatureDocument(const std::string& strEntries, const std::string& strOptions)
{
    return "<TestRoot FeatureID=\"F1\">" + strEntries + "<OptionSet>" + strOptions + "</OptionSet></TestRoot>";
}

// "Key/Feature/Name" of the entry that the key reaches, or "-".
std::string EntryByKey(TestRootType& root, const char* szKey)
{
    // The lookup goes by key and not by walking the list. The two views can differ: after a placed
    // add of an existing key the list holds B twice, yet the key still reaches the older one. That
    // is why the tests check the order and the lookup separately.
    TestEntryType* pEntry = root.GetEntry(zelkString(szKey));
    if (pEntry == nullptr)
        return "-";
    return pEntry->GetKey() + "/" + pEntry->GetFeatureID() + "/" + pEntry->GetName();
}

// "Index=value/Feature" of the option that the key reaches, or "-".
std::string OptionByKey(TestOptionSetType& options, const char* szKey)
{
    // For an option, ElementName holds the Index value and not the tag name, so the second base
    // option reads "2=20/Base".
    TypedDataContainer::SimpleDataContainer* pOption = options.GetOption(zelkString(szKey));
    if (pOption == nullptr)
        return "-";
    return pOption->ElementName + "=" + std::to_string(pOption->lValue) + "/" + pOption->FeatureID;
}

// Empty on purpose: it gives the plain TEST_F cases a suite of their own, because GoogleTest wants
// the tests of one suite to share one fixture class and the table-driven suites below need a
// parameter as well.
class FeatureMergeTest : public FeatureMergeFixture
{
};

// ---- The whole decision table in one feature document ----

class FeatureMergeScenarioTest : public FeatureMergeFixture, public ::testing::WithParamInterface<bool>
{
};

// Runs several merge actions in one document, so that each one works on the list its predecessors
// left behind. The one-element tables further down cannot show that interplay.
TEST_P(FeatureMergeScenarioTest, FeatureDocumentGivesTheDocumentedOrder)
{
    std::unique_ptr<TestRootType> pRoot = LoadRoot(BASE_DOCUMENT, GetParam());
    // Elements are applied in document order. The entries go A B C, then A B C D after the add, A
    // C D after B is removed, A E C D once E is put before C, and A G E C D once G is put after A.
    // A is merged in place, and H is refused and leaves no trace in the list.
    const std::string strFeature = FeatureDocument(
        "<Entry Key=\"A\"><Name>alpha2</Name></Entry>"
        "<Entry Key=\"D\"><Name>delta</Name></Entry>"
        "<Entry Key=\"B\" MergeAction=\"remove\"/>"
        "<Entry Key=\"E\" PlacementIndex=\"C\" PlacementFeature=\"Base\" PlacementOrder=\"before\"/>"
        "<Entry Key=\"G\" PlacementIndex=\"A\" PlacementFeature=\"Base\"/>"
        "<Entry Key=\"H\" MergeAction=\"FROB\"/>",
        "<Option Index=\"1\">11</Option>"
        "<Option Index=\"4\">40</Option>"
        "<Option Index=\"2\" MergeAction=\"remove\"/>"
        "<Option Index=\"5\" PlacementIndex=\"3\" PlacementFeature=\"Base\" PlacementOrder=\"before\">50</Option>"
        "<Option Index=\"6\" PlacementIndex=\"1\" PlacementFeature=\"Base\">60</Option>"
        "<Option Index=\"7\" MergeAction=\"FROB\">70</Option>");

    // The merge returns true although H and option 7 are refused. A refused element does not fail
    // the merge or stop the other elements; it shows up in the last error and the issue log
    // instead.
    ASSERT_TRUE(Merge(*pRoot, strFeature));

    EXPECT_EQ("A/Base G/F1 E/F1 C/Base D/F1", EntryOrder(*pRoot));
    // The name comes from the feature, but the entry is still the base one, so its feature id
    // stays Base. Compare D, which the feature created and which therefore carries F1.
    EXPECT_EQ("A/Base/alpha2", EntryByKey(*pRoot, "A"));
    EXPECT_EQ("D/F1/delta", EntryByKey(*pRoot, "D"));
    EXPECT_EQ("-", EntryByKey(*pRoot, "B"));
    EXPECT_EQ("-", EntryByKey(*pRoot, "H"));
    EXPECT_EQ("Cannot Identify Merge Action, Key = H, Query=//TestRoot, MergeAction=FROB, CurrentFeature = F1",
              pRoot->GetLastError());
    EXPECT_EQ(-1, pRoot->GetLastErrorNum());

    // The option set is a container with its own last error. Its refusal of option 7 is read from
    // there and does not overwrite the root's message about H.
    TestOptionSetType* pOptions = pRoot->GetOptionSet();
    ASSERT_NE(nullptr, pOptions);
    // The same steps on simple values: 1 becomes 11 in place, 4 is appended, 2 goes, 5 lands
    // before 3 and 6 right after 1, which gives 1 6 5 3 4.
    EXPECT_EQ("1=11/Base 6=60/F1 5=50/F1 3=30/Base 4=40/F1", OptionOrder(*pOptions));
    EXPECT_EQ("-", OptionByKey(*pOptions, "2"));
    EXPECT_EQ("Cannot Identify Merge Action, Key = 7, Query=, MergeAction=FROB, CurrentFeature = F1",
              pOptions->GetLastError());

    // Only the child-container list logs its refusal.
    EXPECT_EQ("[Container=TestRoot] Feature = F1; Msg=Cannot Identify Merge Action, Key = H, Query=//TestRoot, "
              "MergeAction=FROB, CurrentFeature = F1\n",
              CaptureFile(ISSUE_LOG));
    // No flag file was created in this test, so the detail log must not even exist.
    EXPECT_FALSE(CaptureFileExists(DETAIL_LOG));
    // The root keeps its own id Base after merging F1. The merge is recorded by the Merged marker
    // alone.
    EXPECT_EQ(" and @FeatureID='Base' and @Merged='Yes'", pRoot->GetMergeAttributes());
}

// Runs the scenario once with false and once with true, the value that LoadRoot takes as its
// second argument. The lambda turns it into a readable test name; both runs expect identical
// results.
INSTANTIATE_TEST_SUITE_P(ReadOnlyAndWritable, FeatureMergeScenarioTest, ::testing::Bool(),
                         [](const ::testing::TestParamInfo<bool>& info) {
                             return std::string(info.param ? "ReadOnlyBase" : "WritableBase");
                         });

// ---- One feature element at a time ----

struct ElementCase
{
    // Becomes the last part of the test name through CaseName, so it must be unique within its
    // table and hold just letters, digits and underscores.
    const char* szName;
    // May hold more than one element: the cases about a placed duplicate first add it and then
    // remove it within the same merge.
    const char* szFeatureElement;
    const char* szOrder;   // the list afterwards
    // An empty string means that no error may be left behind, so the successful cases check for
    // silence too.
    const char* szError;   // the container's last error afterwards
    // Not necessarily the key of the merged element. A placed remove names X but takes out B, so
    // the key looked up there is B.
    const char* szKey;     // a key to look up afterwards
    const char* szByKey;   // what that key reaches ("-": nothing)
};

// GoogleTest finds this function by argument-dependent lookup, so it must stay in the namespace of
// ElementCase. Without it a failing case would be printed as the raw bytes of the struct.
void PrintTo(const ElementCase& c, std::ostream* pStream)
{
    *pStream << c.szName;
}

std::string CaseName(const ::testing::TestParamInfo<ElementCase>& info)
{
    return info.param.szName;
}

class EntryListMergeTest : public FeatureMergeFixture, public ::testing::WithParamInterface<ElementCase>
{
};

// Each case starts from a freshly loaded base, so no case depends on what another one did and they
// can be run singly or in any order.
TEST_P(EntryListMergeTest, MergesOneElementAsTheDecisionTableSays)
{
    const ElementCase& c = GetParam();
    std::unique_ptr<TestRootType> pRoot = LoadRoot(BASE_DOCUMENT, true);

    // The options argument is empty, so the entry list is the one under test.
    ASSERT_TRUE(Merge(*pRoot, FeatureDocument(c.szFeatureElement, "")));

    EXPECT_EQ(c.szOrder, EntryOrder(*pRoot));
    EXPECT_EQ(c.szError, pRoot->GetLastError());
    // Catches a list and key map that have drifted apart. In the placed add of B, the list ends in
    // B/F1 while key B must still reach B/Base/beta. Checking the order alone would miss a map
    // that had been redirected to the new element.
    EXPECT_EQ(c.szByKey, EntryByKey(*pRoot, c.szKey));
}

// Without placement the element's own key selects the target, and an existing entry is overlaid
// (stays Base), replaced (becomes F1 in the same position) or removed. With placement,
// PlacementIndex and PlacementFeature select the target together: index A in feature F9 is not
// found although A/Base exists. For an add that target is the neighbour; for REMOVE and REPLACE it
// is the element acted on. OVERLAY and REMOVE of a missing key are refused, while ADD and
// ADDORREPLACE append it.
const ElementCase ENTRY_CASES[] = {
    {"AddOfANewKeyAppends", "<Entry Key=\"D\"><Name>d</Name></Entry>", "A/Base B/Base C/Base D/F1", "", "D",
     "D/F1/d"},
    {"AddOfAnExistingKeyMergesIntoIt", "<Entry Key=\"B\"><Name>b2</Name></Entry>", "A/Base B/Base C/Base", "",
     "B", "B/Base/b2"},
    {"OverlayOfAnExistingKeyMergesIntoIt", "<Entry Key=\"B\" MergeAction=\"Overlay\"><Name>b2</Name></Entry>",
     "A/Base B/Base C/Base", "", "B", "B/Base/b2"},
    {"RemoveInAnyCaseTakesTheKeyOut", "<Entry Key=\"B\" MergeAction=\"remove\"/>", "A/Base C/Base", "", "B", "-"},
    {"ReplaceTakesThePlaceOfTheExisting", "<Entry Key=\"B\" MergeAction=\"REPLACE\"><Name>b2</Name></Entry>",
     "A/Base B/F1 C/Base", "", "B", "B/F1/b2"},
    {"AddOrReplaceOfAnExistingKeyReplacesIt",
     "<Entry Key=\"B\" MergeAction=\"ADDORREPLACE\"><Name>b2</Name></Entry>", "A/Base B/F1 C/Base", "", "B",
     "B/F1/b2"},
    {"AddOrReplaceOfANewKeyAppends", "<Entry Key=\"D\" MergeAction=\"AddOrReplace\"><Name>d</Name></Entry>",
     "A/Base B/Base C/Base D/F1", "", "D", "D/F1/d"},
    {"PlacementBeforeGoesRightBeforeTheReference",
     "<Entry Key=\"D\" PlacementIndex=\"B\" PlacementFeature=\"Base\" PlacementOrder=\"before\"/>",
     "A/Base D/F1 B/Base C/Base", "", "D", "D/F1/"},
    {"PlacementAfterGoesRightAfterTheReference", "<Entry Key=\"D\" PlacementIndex=\"B\" PlacementFeature=\"Base\"/>",
     "A/Base B/Base D/F1 C/Base", "", "D", "D/F1/"},
    {"PlacementAfterTheLastAppends", "<Entry Key=\"D\" PlacementIndex=\"C\" PlacementFeature=\"Base\"/>",
     "A/Base B/Base C/Base D/F1", "", "D", "D/F1/"},
    {"PlacementInAnotherFeatureIsNotFound", "<Entry Key=\"D\" PlacementIndex=\"A\" PlacementFeature=\"F9\"/>",
     "A/Base B/Base C/Base",
     "Cannot Find Reference Index to Add Merge Entry:  Key = D, PlacementIndex = A, PlacementFeature=F9, "
     "CurrentFeature = F1",
     "D", "-"},
    {"PlacedAddOfAnExistingKeyKeepsTheKeyOnTheOld",
     "<Entry Key=\"B\" PlacementIndex=\"C\" PlacementFeature=\"Base\"><Name>b2</Name></Entry>",
     "A/Base B/Base C/Base B/F1", "", "B", "B/Base/beta"},
    {"PlacedRemoveTakesTheReferenceOut",
     "<Entry Key=\"X\" MergeAction=\"REMOVE\" PlacementIndex=\"B\" PlacementFeature=\"Base\"/>", "A/Base C/Base", "",
     "B", "-"},
    // Removing a placed duplicate leaves its key on the element the map still reaches.
    {"PlacedRemoveOfADuplicateKeepsTheKeyOnTheOld",
     "<Entry Key=\"B\" PlacementIndex=\"C\" PlacementFeature=\"Base\"><Name>b2</Name></Entry>"
     "<Entry Key=\"Y\" MergeAction=\"REMOVE\" PlacementIndex=\"B\" PlacementFeature=\"F1\"/>",
     "A/Base B/Base C/Base", "", "B", "B/Base/beta"},
    {"PlacedRemoveWithoutReferenceChangesNothing",
     "<Entry Key=\"X\" MergeAction=\"REMOVE\" PlacementIndex=\"Q\" PlacementFeature=\"Base\"/>",
     "A/Base B/Base C/Base",
     "Cannot Find Reference Index to remove:  Key = X, PlacementIndex = Q, PlacementFeature=Base, CurrentFeature = F1",
     "B", "B/Base/beta"},
    {"PlacedReplaceTakesThePlaceOfTheReference",
     "<Entry Key=\"X\" MergeAction=\"REPLACE\" PlacementIndex=\"B\" PlacementFeature=\"Base\"><Name>x</Name></Entry>",
     "A/Base X/F1 C/Base", "", "X", "X/F1/x"},
    {"OverlayOfAMissingKeyIsRefused", "<Entry Key=\"X\" MergeAction=\"OVERLAY\"/>", "A/Base B/Base C/Base",
     "Cannot Identify Merge Action, Key = X, Query=//TestRoot, MergeAction=OVERLAY, CurrentFeature = F1", "X",
     "-"},
    {"RemoveOfAMissingKeyIsRefused", "<Entry Key=\"X\" MergeAction=\"REMOVE\"/>", "A/Base B/Base C/Base",
     "Cannot Identify Merge Action, Key = X, Query=//TestRoot, MergeAction=REMOVE, CurrentFeature = F1", "X", "-"},
};

// Produces names such as
// Cases/EntryListMergeTest.MergesOneElementAsTheDecisionTableSays/AddOfANewKeyAppends. The option
// table can reuse the prefix Cases because its suite name differs.
INSTANTIATE_TEST_SUITE_P(Cases, EntryListMergeTest, ::testing::ValuesIn(ENTRY_CASES), CaseName);

class OptionListMergeTest : public FeatureMergeFixture, public ::testing::WithParamInterface<ElementCase>
{
};

// The counterpart for simple values. They go through a different merge overload from child
// containers, so the table is repeated instead of assumed to hold for both.
TEST_P(OptionListMergeTest, MergesOneElementAsTheDecisionTableSays)
{
    const ElementCase& c = GetParam();
    std::unique_ptr<TestRootType> pRoot = LoadRoot(BASE_DOCUMENT, true);

    ASSERT_TRUE(Merge(*pRoot, FeatureDocument("", c.szFeatureElement)));

    TestOptionSetType* pOptions = pRoot->GetOptionSet();
    ASSERT_NE(nullptr, pOptions);
    EXPECT_EQ(c.szOrder, OptionOrder(*pOptions));
    // Read from the option set and not from the root, since the container that owns the list
    // records the refusal.
    EXPECT_EQ(c.szError, pOptions->GetLastError());
    EXPECT_EQ(c.szByKey, OptionByKey(*pOptions, c.szKey));
}

// Follows the entry table with two differences. ADDORREPLACE of a key that does not exist is
// refused here, whereas an entry would be appended; and the refusal text has an empty Query where
// entries show //TestRoot. An add or overlay of an existing key changes the value and leaves the
// feature id, so 2=20/Base becomes 2=21/Base, while a replace gives 2=22/F1.
const ElementCase OPTION_CASES[] = {
    {"AddOfANewKeyAppends", "<Option Index=\"4\">40</Option>", "1=10/Base 2=20/Base 3=30/Base 4=40/F1", "", "4",
     "4=40/F1"},
    {"AddOfAnExistingKeyOverwritesTheValueOnly", "<Option Index=\"2\">21</Option>",
     "1=10/Base 2=21/Base 3=30/Base", "", "2", "2=21/Base"},
    {"OverlayOfAnExistingKeyOverwritesTheValueOnly", "<Option Index=\"2\" MergeAction=\"overlay\">21</Option>",
     "1=10/Base 2=21/Base 3=30/Base", "", "2", "2=21/Base"},
    {"RemoveInAnyCaseTakesTheKeyOut", "<Option Index=\"2\" MergeAction=\"Remove\"/>", "1=10/Base 3=30/Base", "", "2",
     "-"},
    {"ReplaceTakesThePlaceOfTheExisting", "<Option Index=\"2\" MergeAction=\"REPLACE\">22</Option>",
     "1=10/Base 2=22/F1 3=30/Base", "", "2", "2=22/F1"},
    {"AddOrReplaceOfAnExistingKeyReplacesIt", "<Option Index=\"2\" MergeAction=\"ADDORREPLACE\">22</Option>",
     "1=10/Base 2=22/F1 3=30/Base", "", "2", "2=22/F1"},
    {"AddOrReplaceOfANewKeyIsRefused", "<Option Index=\"4\" MergeAction=\"ADDORREPLACE\">40</Option>",
     "1=10/Base 2=20/Base 3=30/Base",
     "Cannot Identify Merge Action, Key = 4, Query=, MergeAction=ADDORREPLACE, CurrentFeature = F1", "4", "-"},
    {"PlacementBeforeGoesRightBeforeTheReference",
     "<Option Index=\"4\" PlacementIndex=\"2\" PlacementFeature=\"Base\" PlacementOrder=\"Before\">40</Option>",
     "1=10/Base 4=40/F1 2=20/Base 3=30/Base", "", "4", "4=40/F1"},
    {"PlacementAfterGoesRightAfterTheReference",
     "<Option Index=\"4\" PlacementIndex=\"2\" PlacementFeature=\"Base\">40</Option>",
     "1=10/Base 2=20/Base 4=40/F1 3=30/Base", "", "4", "4=40/F1"},
    {"PlacementAfterTheLastAppends", "<Option Index=\"4\" PlacementIndex=\"3\" PlacementFeature=\"Base\">40</Option>",
     "1=10/Base 2=20/Base 3=30/Base 4=40/F1", "", "4", "4=40/F1"},
    {"PlacementInAnotherFeatureIsNotFound",
     "<Option Index=\"4\" PlacementIndex=\"1\" PlacementFeature=\"F9\">40</Option>", "1=10/Base 2=20/Base 3=30/Base",
     "Cannot Find Reference Index to Add Merge Entry:  Key = 4, PlacementIndex = 1, PlacementFeature=F9, "
     "CurrentFeature = F1",
     "4", "-"},
    {"PlacedAddOfAnExistingKeyKeepsTheKeyOnTheOld",
     "<Option Index=\"2\" PlacementIndex=\"3\" PlacementFeature=\"Base\">99</Option>",
     "1=10/Base 2=20/Base 3=30/Base 2=99/F1", "", "2", "2=20/Base"},
    {"PlacedRemoveTakesTheReferenceOut",
     "<Option Index=\"9\" MergeAction=\"REMOVE\" PlacementIndex=\"2\" PlacementFeature=\"Base\"/>",
     "1=10/Base 3=30/Base", "", "2", "-"},
    {"PlacedRemoveOfADuplicateKeepsTheKeyOnTheOld",
     "<Option Index=\"2\" PlacementIndex=\"3\" PlacementFeature=\"Base\">99</Option>"
     "<Option Index=\"9\" MergeAction=\"REMOVE\" PlacementIndex=\"2\" PlacementFeature=\"F1\"/>",
     "1=10/Base 2=20/Base 3=30/Base", "", "2", "2=20/Base"},
    {"PlacedRemoveWithoutReferenceChangesNothing",
     "<Option Index=\"9\" MergeAction=\"REMOVE\" PlacementIndex=\"8\" PlacementFeature=\"Base\"/>",
     "1=10/Base 2=20/Base 3=30/Base",
     "Cannot Find Reference Index to remove:  Key = 9, PlacementIndex = 8, PlacementFeature=Base, CurrentFeature = F1",
     "2", "2=20/Base"},
    {"PlacedReplaceTakesThePlaceOfTheReference",
     "<Option Index=\"9\" MergeAction=\"REPLACE\" PlacementIndex=\"2\" PlacementFeature=\"Base\">90</Option>",
     "1=10/Base 9=90/F1 3=30/Base", "", "9", "9=90/F1"},
    {"OverlayOfAMissingKeyIsRefused", "<Option Index=\"9\" MergeAction=\"OVERLAY\">90</Option>",
     "1=10/Base 2=20/Base 3=30/Base",
     "Cannot Identify Merge Action, Key = 9, Query=, MergeAction=OVERLAY, CurrentFeature = F1", "9", "-"},
};

INSTANTIATE_TEST_SUITE_P(Cases, OptionListMergeTest, ::testing::ValuesIn(OPTION_CASES), CaseName);

// ---- Feature ids and merge attributes ----

TEST_F(FeatureMergeTest, FeatureIdComesFromTheArgumentElseTheDocumentElseBase)
{
    // The cases show the precedence: a non-empty argument wins over the document (F7 over F1),
    // then the root attribute counts, and an attribute that is missing or empty falls back to
    // Base.
    struct
    {
        const char* szArgument;
        const char* szRootAttributes;
        const char* szExpected;
    } cases[] = {
        {"", " FeatureID=\"F1\"", "F1"},
        {"", "", "Base"},
        {"", " FeatureID=\"\"", "Base"},
        {"F7", " FeatureID=\"F1\"", "F7"},
    };
    for (const auto& c : cases)
    {
        std::unique_ptr<TestRootType> pRoot = LoadRoot(BASE_DOCUMENT, true);
        // Two new entries, so that the id is seen to reach each element of the list and not just
        // the first.
        Document pFeature =
            Parse(std::string("<TestRoot") + c.szRootAttributes + "><Entry Key=\"D\"/><Entry Key=\"E\"/></TestRoot>");
        ASSERT_TRUE(pRoot->MergeFromDataPacket(nullptr, c.szArgument, pFeature.get(), false));
        // The source is destroyed before the results are read, so the new entries must hold their
        // own data and not refer back to the feature document.
        pFeature.reset();
        const std::string strFeature = c.szExpected;
        EXPECT_EQ("A/Base B/Base C/Base D/" + strFeature + " E/" + strFeature, EntryOrder(*pRoot))
            << c.szArgument << c.szRootAttributes;
    }
}

TEST_F(FeatureMergeTest, MergeAttributeReadersUpperCaseAndFallBackToTheirDefaults)
{
    // Nothing is loaded into this container. The readers take their values from the wrapper they
    // are given and not from the container.
    TestRootType root(true);
    Document pMarked = Parse("<TestRoot FeatureID=\"F1\"><Entry MergeAction=\"remove\" PlacementIndex=\"a\" "
                             "PlacementFeature=\"f0\" PlacementOrder=\"before\"/></TestRoot>");
    // Moves the current node to the Entry. The merge attributes are read from there, but
    // GetFeatureID still answers F1, which stands on the root element.
    ASSERT_TRUE(pMarked->SelectNode("//Entry", TRUE));
    EXPECT_EQ("F1", root.GetFeatureID(pMarked.get()));
    // Action and order are keywords and come back in upper case, which lets the merge accept
    // "remove" or "Before". Index and feature are data and keep their case: "a" and "f0" stay as
    // written.
    EXPECT_EQ("REMOVE", root.GetMergeAction(pMarked.get()));
    EXPECT_EQ("a", root.GetPlacementIndex(pMarked.get()));
    EXPECT_EQ("f0", root.GetPlacementFeature(pMarked.get()));
    EXPECT_EQ("BEFORE", root.GetPlacementOrder(pMarked.get()));

    // Attributes that are present but empty must act like missing ones: ADD for the action, AFTER
    // for the order and Base for the feature id.
    Document pEmpty = Parse("<TestRoot FeatureID=\"\"><Entry MergeAction=\"\" PlacementOrder=\"\"/></TestRoot>");
    ASSERT_TRUE(pEmpty->SelectNode("//Entry", TRUE));
    Document pUnloaded(ThesselFactory::GetThesselFactory()->GetNewXMLDataWrapper());
    // The three sources stand for empty attributes, a wrapper that was never loaded, and no
    // wrapper at all. The cast is needed because a bare nullptr has its own type, and the element
    // type of the braced list could then not be deduced.
    for (XMLDataWrapper* pSource : {pEmpty.get(), pUnloaded.get(), static_cast<XMLDataWrapper*>(nullptr)})
    {
        EXPECT_EQ("Base", root.GetFeatureID(pSource));
        EXPECT_EQ("ADD", root.GetMergeAction(pSource));
        EXPECT_EQ("", root.GetPlacementIndex(pSource));
        EXPECT_EQ("", root.GetPlacementFeature(pSource));
        EXPECT_EQ("AFTER", root.GetPlacementOrder(pSource));
    }
}

TEST_F(FeatureMergeTest, MergeAttributesTellFeatureAndMergedMarker)
{
    std::unique_ptr<TestRootType> pRoot = LoadRoot(BASE_DOCUMENT, true);
    EXPECT_EQ(" and @FeatureID='Base'", pRoot->GetMergeAttributes());
    ParameterList before;
    // The parameter list must carry the same facts as the query string: one item before a merge,
    // two after it.
    pRoot->GetPLMergeAttributes(&before);
    ASSERT_EQ(1u, before.size());
    EXPECT_EQ("FeatureID", before.ItemData(0)->ElementName);
    EXPECT_EQ("Base", before.ItemData(0)->strValue);
    EXPECT_EQ(ParameterList::dcString, before.ItemData(0)->dcType);
    // There is no result to compare; the check is that the call with a null list returns normally.
    pRoot->GetPLMergeAttributes(nullptr);

    ASSERT_TRUE(Merge(*pRoot, FeatureDocument("<Entry Key=\"D\"/>", "")));
    // Changed after the merge to show that the attributes follow the container's current id, F2,
    // and not the feature that was merged, F1. The Merged marker is unaffected by the change.
    pRoot->SetFeatureID("F2");
    EXPECT_EQ(" and @FeatureID='F2' and @Merged='Yes'", pRoot->GetMergeAttributes());
    ParameterList after;
    pRoot->GetPLMergeAttributes(&after);
    ASSERT_EQ(2u, after.size());
    EXPECT_EQ("F2", after.ItemDataByName("FeatureID")->strValue);
    EXPECT_EQ("Yes", after.ItemDataByName("Merged")->strValue);
}

// ---- Front ends ----

TEST_F(FeatureMergeTest, FrontEndsReportWhetherTheMergeHappened)
{
    const std::string strFeature = FeatureDocument("<Entry Key=\"D\"/>", "");
    WriteFile(m_root / "Config" / "feature.xml", strFeature);
    // Cut off in the middle of a tag, so the file exists but cannot be parsed. That separates this
    // case from the missing file.
    WriteFile(m_root / "Config" / "broken.xml", "<TestRoot><Entry");
    Document pNodeSource = Parse(strFeature);
    // The node is taken from pNodeSource, which therefore stays declared outside the loop and
    // outlives the cases that use it.
    xercesc::DOMNode* pNode = pNodeSource->GetRawDOM(TRUE, false);
    ASSERT_NE(nullptr, pNode);

    struct
    {
        const char* szName;
        // Receives a freshly loaded container for each case, so a successful merge cannot make a
        // later failing case look merged.
        std::function<bool(TestRootType&)> fnMerge;
        bool bMerged;
        // Empty for a missing or broken file and for an unknown template as well: there the return
        // value is the sole sign of failure, and callers cannot rely on the error text.
        const char* szError;
    } cases[] = {
        {"file", [](TestRootType& r) { return r.MergeFromFile(nullptr, "..\\Config\\feature.xml"); }, true, ""},
        {"missing file", [](TestRootType& r) { return r.MergeFromFile(nullptr, "..\\Config\\none.xml"); }, false, ""},
        {"unparsable file", [](TestRootType& r) { return r.MergeFromFile(nullptr, "..\\Config\\broken.xml"); }, false,
         ""},
        {"DOM node", [&](TestRootType& r) { return r.MergeFromDOMNode(nullptr, "", pNode); }, true, ""},
        {"null DOM node", [](TestRootType& r) { return r.MergeFromDOMNode(nullptr, "", nullptr); }, false,
         "Source Node is empty!!!"},
        {"model without model list", [](TestRootType& r) { return r.MergeFromModel(nullptr, "Feature", ""); }, false,
         "ModelList Unavailable!!!"},
        {"unknown template", [](TestRootType& r) { return r.MergeFromTemplate(nullptr, "NoSuchTemplate", ""); },
         false, ""},
        {"unknown template with prefix",
         [](TestRootType& r) { return r.MergeFromTemplate(nullptr, "NoSuchTemplate", "Entry", "EntryType"); }, false,
         ""},
    };
    for (const auto& c : cases)
    {
        std::unique_ptr<TestRootType> pRoot = LoadRoot(BASE_DOCUMENT, true);
        // Three signs must agree: the return value, the entry list and the Merged marker. A front
        // end that fails must leave the container just as it was loaded, without D and without the
        // marker.
        EXPECT_EQ(c.bMerged, c.fnMerge(*pRoot)) << c.szName;
        EXPECT_EQ(c.bMerged ? "A/Base B/Base C/Base D/F1" : "A/Base B/Base C/Base", EntryOrder(*pRoot)) << c.szName;
        EXPECT_EQ(c.bMerged, pRoot->GetMergeAttributes().find("Merged") != std::string::npos) << c.szName;
        EXPECT_EQ(c.szError, pRoot->GetLastError()) << c.szName;
    }
}

TEST_F(FeatureMergeTest, ModelFrontEndMergesTheSelectedNode)
{
    // The model list is a static member shared by the containers, so it has to be loaded before a
    // model can be registered in it.
    TypedDataContainer::LoadModelList();
    // The feature root sits below an outer Features element, so the merge depends on the
    // //TestRoot query to pick the right node.
    ASSERT_TRUE(TypedDataContainer::m_XMLModelList->LoadModelFromStream(
        "Features", "<Features><TestRoot FeatureID=\"F1\"><Entry Key=\"D\"/></TestRoot></Features>"));
    std::unique_ptr<TestRootType> pRoot = LoadRoot(BASE_DOCUMENT, true);

    EXPECT_TRUE(pRoot->MergeFromModel(nullptr, "Features", "//TestRoot"));
    // Run after the successful merge: the unknown model must return false and add nothing, so the
    // order below holds D exactly once.
    EXPECT_FALSE(pRoot->MergeFromModel(nullptr, "NoSuchModel", "//TestRoot"));
    EXPECT_EQ("A/Base B/Base C/Base D/F1", EntryOrder(*pRoot));
    // Gives the shared list back. The front end test has a case that expects "ModelList
    // Unavailable!!!", and a list left loaded would stand in its way.
    TypedDataContainer::ReleaseModelList();
}

TEST_F(FeatureMergeTest, InvalidContainerOrUnloadedSourceMergesNothing)
{
    WriteFile(m_root / "Config" / "feature.xml", FeatureDocument("<Entry Key=\"D\"/>", ""));
    Document pFeature = Parse(FeatureDocument("<Entry Key=\"D\"/>", ""));

    // Constructed but never loaded, so the container itself is invalid. The sources offered to it
    // are good ones, which shows that the refusal comes from the target.
    TestRootType unloaded(false);
    EXPECT_FALSE(unloaded.MergeFromFile(nullptr, "..\\Config\\feature.xml"));
    EXPECT_FALSE(unloaded.MergeFromDataPacket(nullptr, "", pFeature.get(), false));
    EXPECT_FALSE(unloaded.MergeFromDOMNode(nullptr, "", pFeature->GetRawDOM(TRUE, false)));
    EXPECT_EQ(0, unloaded.GetEntryLength());
    // The marker must be absent as well, or a container that took nothing in would be reported as
    // merged.
    EXPECT_EQ(" and @FeatureID='Base'", unloaded.GetMergeAttributes());

    std::unique_ptr<TestRootType> pRoot = LoadRoot(BASE_DOCUMENT, true);
    // The reverse situation: a valid target with a wrapper that holds no document, and then with
    // no wrapper. The explicit id F1 does not make up for a missing source.
    Document pEmpty(ThesselFactory::GetThesselFactory()->GetNewXMLDataWrapper());
    EXPECT_FALSE(pRoot->MergeFromDataPacket(nullptr, "F1", pEmpty.get(), false));
    EXPECT_FALSE(pRoot->MergeFromDataPacket(nullptr, "F1", nullptr, false));
    EXPECT_EQ("A/Base B/Base C/Base", EntryOrder(*pRoot));
}

// ---- Lists that cannot be merged ----

TEST_F(FeatureMergeTest, SimpleValuesDirectlyUnderTheRootAreRefusedEachWithAnIssueLine)
{
    // The option set is the top container here. Nested below TestRoot the same options merge
    // normally; standing directly under the merged root they are refused.
    TestOptionSetType options(false);
    Document pBase = Parse("<OptionSet><Option Index=\"1\">10</Option></OptionSet>");
    ASSERT_TRUE(options.LoadFromDataPacket(nullptr, pBase.get(), false));
    Document pFeature =
        Parse("<OptionSet FeatureID=\"F1\"><Option Index=\"2\">20</Option><Option Index=\"3\">30</Option></OptionSet>");

    // Returns true although neither option was taken over, so success here does not mean that the
    // list changed.
    EXPECT_TRUE(options.MergeFromDataPacket(nullptr, "", pFeature.get(), false));

    EXPECT_EQ("1=10/Base", OptionOrder(options));
    // The last error keeps just the latest refusal, key 3. The one for key 2 survives in the issue
    // log alone, which holds both lines in document order.
    EXPECT_EQ("Issue with merge element(!m_bChildContainer), Key = 3, CurrentFeature = F1", options.GetLastError());
    EXPECT_EQ("[Container=OptionSet] Feature = F1; Msg=Issue with merge element(!m_bChildContainer), Key = 2, "
              "CurrentFeature = F1\n"
              "[Container=OptionSet] Feature = F1; Msg=Issue with merge element(!m_bChildContainer), Key = 3, "
              "CurrentFeature = F1\n",
              CaptureFile(ISSUE_LOG));
}

TEST_F(FeatureMergeTest, ElementMergeWithoutSourceReleasesTheNewElement)
{
    TestRootType root(true);
    // MergeElement is called directly with empty collections, so the missing source is met inside
    // it. MergeFromDataPacket refuses a null source and would not lead there.
    TypedDataContainer::ContainerMap map;
    TypedDataContainer::ContainerVector list;
    // The new child is released by the merge; the sanitizer build catches a leak.
    EXPECT_FALSE(root.MergeElement("F1", map, list, nullptr, new TestEntryType(false), "K", "Key", "Entry"));
    EXPECT_EQ("Source XML Invalid", root.GetLastError());
    EXPECT_TRUE(list.empty());

    TypedDataContainer::SimpleMap simpleMap;
    TypedDataContainer::SimpleVector simpleList;
    // This overload is tried with a wrapper that exists but is not loaded, and must give the same
    // error as null. It is passed a value type and not a ready-made element, so the caller has
    // nothing to hand over.
    Document pUnloaded(ThesselFactory::GetThesselFactory()->GetNewXMLDataWrapper());
    EXPECT_FALSE(root.MergeElement("F1", simpleMap, simpleList, pUnloaded.get(), ParameterList::dcLong, "K", "Option"));
    EXPECT_EQ("Source XML Invalid", root.GetLastError());
    EXPECT_TRUE(simpleList.empty());
}

// ---- Entries made from a feature document outlive it ----

TEST_F(FeatureMergeTest, EntriesMadeFromAFeatureKeepNoLinkToIt)
{
    // Loaded with false, the writable variant, because the merged container is saved further down.
    std::unique_ptr<TestRootType> pRoot = LoadRoot(BASE_DOCUMENT, false);
    ASSERT_TRUE(Merge(*pRoot, FeatureDocument("<Entry Key=\"D\"><Name>d</Name></Entry>"
                                              "<Entry Key=\"B\" Group=\"g\" MergeAction=\"REPLACE\"><Name>b2</Name>"
                                              "</Entry>"
                                              "<Entry Key=\"E\" PlacementIndex=\"A\" PlacementFeature=\"Base\"/>",
                                              "")));

    // The keys cover three ways an entry can be created: D is appended, B replaces a base entry
    // and E is placed. A data pointer left in one of them would dangle as soon as the feature
    // document is gone.
    for (const char* szKey : {"D", "B", "E"})
        EXPECT_EQ(nullptr, pRoot->GetEntry(zelkString(szKey))->GetContainedDataPtr()) << szKey;
    // Writing back walks the entries whose elements the base document has (B among them).
    EXPECT_TRUE(pRoot->SaveContents("..\\Capture\\merged.xml"));
    // Clone hands ownership to the caller, hence the unique_ptr. D has no document behind it, so
    // the copy must get its name from the entry's own members.
    std::unique_ptr<TypedDataContainer> pCopy(pRoot->GetEntry(zelkString("D"))->Clone());
    ASSERT_NE(nullptr, pCopy);
    EXPECT_EQ("d", static_cast<TestEntryType*>(pCopy.get())->GetName());
}

// The child object and the unkeyed entries are made by the data class's own merge.
TEST_F(FeatureMergeTest, ChildObjectAndUnkeyedEntriesMadeFromAFeatureKeepNoLinkToIt)
{
    // The base has neither an OptionSet nor an Extra, so the merge has to create both.
    std::unique_ptr<TestRootType> pRoot = LoadRoot("<TestRoot Name=\"Lane\"/>", false);
    ASSERT_TRUE(Merge(*pRoot, FeatureDocument("<Extra Key=\"x\"/>", "<Option Index=\"4\">40</Option>")));

    ASSERT_NE(nullptr, pRoot->GetOptionSet());
    // The option reads Base and not F1: it was created together with its option set and did not go
    // through the keyed element merge that stamps the feature id.
    EXPECT_EQ("4=40/Base", OptionOrder(*pRoot->GetOptionSet()));
    EXPECT_EQ(nullptr, pRoot->GetOptionSet()->GetContainedDataPtr());
    ASSERT_EQ(1, pRoot->GetExtraLength());
    EXPECT_EQ(nullptr, pRoot->GetExtra(0)->GetContainedDataPtr());
    // Saving must cope with children that have no contained data pointer.
    EXPECT_TRUE(pRoot->SaveContents("..\\Capture\\merged.xml"));
}

// ---- Dump of the merged container ----

TEST_F(FeatureMergeTest, DumpMergeResultsWritesMembersWithFeatureMarkers)
{
    std::unique_ptr<TestRootType> pRoot = LoadRoot(BASE_DOCUMENT, true);
    ASSERT_TRUE(Merge(*pRoot, FeatureDocument("<Entry Key=\"D\"><Name>d</Name></Entry>",
                                              "<Option Index=\"4\">40</Option>")));

    ASSERT_TRUE(pRoot->DumpMergeResults("..\\Capture\\dump.xml"));

    // Compared character by character, so attribute order and the absence of whitespace are part
    // of the expectation. Members missing from the source are written with their defaults, as in
    // Enabled false and the empty Group of D. Entries and containers carry a FeatureID, but
    // options do not, so option 4 cannot be recognised here as coming from F1.
    EXPECT_EQ("<?xml version=\"1.0\" encoding=\"UTF-8\"?>"
              "<TestRoot FeatureID=\"Base\" Merged=\"Yes\" Name=\"Lane\">"
              "<Entry FeatureID=\"Base\" Group=\"g\" Key=\"A\"><Name>alpha</Name><Enabled>false</Enabled></Entry>"
              "<Entry FeatureID=\"Base\" Group=\"g\" Key=\"B\"><Name>beta</Name><Enabled>false</Enabled></Entry>"
              "<Entry FeatureID=\"Base\" Group=\"g\" Key=\"C\"><Name>gamma</Name><Enabled>false</Enabled></Entry>"
              "<Entry FeatureID=\"F1\" Group=\"\" Key=\"D\"><Name>d</Name><Enabled>false</Enabled></Entry>"
              "<OptionSet FeatureID=\"Base\" Merged=\"Yes\"><Option Index=\"1\">10</Option>"
              "<Option Index=\"2\">20</Option><Option Index=\"3\">30</Option><Option Index=\"4\">40</Option>"
              "</OptionSet>"
              "</TestRoot>",
              CaptureFile("dump.xml"));
}

TEST_F(FeatureMergeTest, DumpMergeResultsKeepsMarkupCharactersInAttributeValues)
{
    std::unique_ptr<TestRootType> pRoot = LoadRoot(BASE_DOCUMENT, true);
    // Quote, less-than, ampersand and apostrophe would each end or corrupt an attribute value if
    // written unescaped in the wrong place. The feature id gets both kinds of quote because it is
    // written as an attribute too.
    pRoot->SetName("a\"b<c&d'e");
    pRoot->SetFeatureID("F'1\"");

    ASSERT_TRUE(pRoot->DumpMergeResults("..\\Capture\\dump.xml"));

    // The dump is parsed again instead of compared as text, so any correct way of escaping passes.
    // The last lookup shows that the elements after the awkward attributes are still intact.
    Document pDump(ThesselFactory::GetThesselFactory()->GetNewXMLDataWrapper());
    ASSERT_TRUE(pDump->Load("..\\Capture\\dump.xml"));
    EXPECT_EQ("a\"b<c&d'e", pDump->GetDataStr("/TestRoot/@Name", TRUE));
    EXPECT_EQ("F'1\"", pDump->GetDataStr("/TestRoot/@FeatureID", TRUE));
    EXPECT_EQ("alpha", pDump->GetDataStr("/TestRoot/Entry[@Key='A']/Name", TRUE));
}

// ---- Merge logs ----

TEST_F(FeatureMergeTest, DetailLogFollowsTheFlagFilePresentAtTheFirstCall)
{
    // Must come before the first merge, since a flag that turns up after one is ignored, as the
    // next test shows.
    CreateDetailLogFlag();
    std::unique_ptr<TestRootType> pRoot = LoadRoot(BASE_DOCUMENT, true);

    ASSERT_TRUE(Merge(*pRoot, FeatureDocument("<Entry Key=\"D\"/><Entry Key=\"H\" MergeAction=\"FROB\"/>",
                                              "<Option Index=\"4\">40</Option>")));

    // Entries come before options. D leaves four lines; H leaves five, because its refusal is
    // repeated here as an ISSUE line and the closing step is still logged; option 4 leaves two.
    // The four-digit numbers are part of the compared text, so changing the ones passed to the
    // logging calls breaks this test.
    EXPECT_EQ("----- :1262[Container=TestRoot] Feature = F1; Msg=MergeElement: Key:'D', sKeyName:'Key'\n"
              "----- :1298[Container=TestRoot] Feature = F1; Msg=MergeSource: sQuery:'//TestRoot', sStoredQuery:''\n"
              "----- :1311[Container=TestRoot] Feature = F1; Msg=MergeElement: sMA:'ADD', sPI:'',sPF:'', "
              "sPO:'AFTER'\n"
              "----- :1537[Container=TestRoot] Feature = F1; Msg=Ready to SetDataAccessQuery to sStoredQuery:''\n"
              "----- :1262[Container=TestRoot] Feature = F1; Msg=MergeElement: Key:'H', sKeyName:'Key'\n"
              "----- :1298[Container=TestRoot] Feature = F1; Msg=MergeSource: sQuery:'//TestRoot', sStoredQuery:''\n"
              "----- :1311[Container=TestRoot] Feature = F1; Msg=MergeElement: sMA:'FROB', sPI:'',sPF:'', "
              "sPO:'AFTER'\n"
              "ISSUE :1534[Container=TestRoot] Feature = F1; Msg=Cannot Identify Merge Action, Key = H, "
              "Query=//TestRoot, MergeAction=FROB, CurrentFeature = F1\n"
              "----- :1537[Container=TestRoot] Feature = F1; Msg=Ready to SetDataAccessQuery to sStoredQuery:''\n"
              "----- :1567[Container=OptionSet] Feature = F1; Msg=MergeElement(1) Key:'4'\n"
              "----- :1618[Container=OptionSet] Feature = F1; Msg=Merge: sMA:'ADD', sPI:'',sPF:'', sPO:'AFTER'\n",
              CaptureFile(DETAIL_LOG));
}

TEST_F(FeatureMergeTest, DetailLogFlagCreatedLaterIsNotNoticed)
{
    std::unique_ptr<TestRootType> pRoot = LoadRoot(BASE_DOCUMENT, true);
    // This merge settles whether details are logged, at a time when there is no flag file.
    ASSERT_TRUE(Merge(*pRoot, FeatureDocument("<Entry Key=\"D\"/>", "")));
    CreateDetailLogFlag();

    ASSERT_TRUE(Merge(*pRoot, FeatureDocument("<Entry Key=\"E\"/><Entry Key=\"H\" MergeAction=\"FROB\"/>", "")));

    EXPECT_FALSE(CaptureFileExists(DETAIL_LOG));
    // The issue log does not depend on the flag, so the refusal of H is still recorded.
    EXPECT_NE(std::string::npos, CaptureFile(ISSUE_LOG).find("Key = H"));
}

TEST_F(FeatureMergeTest, LogLinesWrittenFromManyThreadsStayWhole)
{
    // Created before the threads start, so that the first logging call, whichever thread makes it,
    // already finds the flag.
    CreateDetailLogFlag();
    const int nThreads = 8;
    const int nLines = 40;
    // Long lines, so that a line written in pieces would show.
    const std::string strPayload(3000, 'x');

    std::mutex mutex;
    std::condition_variable ready;
    int nWaiting = 0;
    std::vector<std::thread> threads;
    for (int t = 0; t < nThreads; ++t)
    {
        // The thread number is captured by value because the loop variable changes while the
        // threads run. The rest is captured by reference and stays alive until the joins below.
        threads.emplace_back([&, t]() {
            {
                std::unique_lock<std::mutex> lock(mutex);
                // A start gate: each thread counts itself in and waits until the count is 8, so
                // that they begin writing together and really compete for the files. The predicate
                // covers spurious wake-ups and the last thread, which finds the count complete and
                // does not wait.
                ++nWaiting;
                ready.notify_all();
                ready.wait(lock, [&]() { return nWaiting == nThreads; });
            }
            for (int i = 0; i < nLines; ++i)
            {
                const zelkString sFeature(("T" + std::to_string(t)).c_str());
                // The leading counter makes each line unique within its thread, and the feature id
                // T0 to T7 makes it unique across threads.
                const zelkString sMessage((std::to_string(i) + strPayload).c_str());
                // Writes to both logs: a plain line in the issue log and, with the flag set, a
                // line headed ISSUE in the detail log. The 7 appears there as 0007.
                TypedDataContainer::LogFeatureOverrideIssue(sFeature, "Entry", sMessage, 7);
                TypedDataContainer::LogFeatureMergeDetail(sFeature, "Entry", sMessage, 8, false);
            }
        });
    }
    // The logs may be read only after the joins; before that, lines could still be missing.
    for (std::thread& thread : threads)
        thread.join();

    // Rebuilds the 8 * 40 = 320 lines that must exist and compares them with those in the log. The
    // lines seen are kept in a multiset, so a line written twice raises the count instead of
    // vanishing.
    auto CheckLines = [&](const std::string& strLog, const std::string& strPrefix, const std::string& strHead) {
        std::set<std::string> expected;
        for (int t = 0; t < nThreads; ++t)
            for (int i = 0; i < nLines; ++i)
                expected.insert(strPrefix + "[Container=Entry] Feature = T" + std::to_string(t) +
                                "; Msg=" + std::to_string(i) + strPayload);
        std::multiset<std::string> seen;
        std::istringstream st(strLog);
        for (std::string strLine; std::getline(st, strLine);)
        {
            // Picks one kind of line out of the mixed detail log; an empty head accepts each line.
            // Fragments without the head are skipped here, and the newline count at the end deals
            // with them.
            if (strLine.compare(0, strHead.size(), strHead) == 0 || strHead.empty())
                seen.insert(strLine);
        }
        EXPECT_EQ(expected.size(), seen.size()) << strPrefix;
        // The message is cut to 60 characters, or a failure would print the payload of 3000.
        for (const std::string& strLine : seen)
            EXPECT_EQ(1u, expected.count(strLine)) << strLine.substr(0, 60);
    };
    CheckLines(CaptureFile(ISSUE_LOG), "", "");
    // The detail log holds the issue lines too, as ISSUE lines.
    CheckLines(CaptureFile(DETAIL_LOG), "ISSUE :0007", "ISSUE :");
    CheckLines(CaptureFile(DETAIL_LOG), "----- :0008", "----- :");
    const std::string strDetail = CaptureFile(DETAIL_LOG);
    // Two kinds of line from 8 threads with 40 rounds each make 640 newlines. This total also
    // exposes stray fragments and extra line breaks that the filtering by head passes over. The
    // cast matches the signed type that std::count returns.
    EXPECT_EQ(static_cast<std::ptrdiff_t>(2 * nThreads * nLines),
              std::count(strDetail.begin(), strDetail.end(), '\n'));
}

} // namespace
