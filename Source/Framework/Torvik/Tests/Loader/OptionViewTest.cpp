// Option views: binding to a configuration view of the tracker's definitions, typed
// values, reading only the options the view lists, XML values, definitions, and readers
// on several threads beside a writer.
#include <atomic>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include <gtest/gtest.h>

#include <xercesc/dom/DOMNode.hpp>

#include "CaptureSupport.h"
#include "CapturedOutput.h"
#include "ConfigDefRootType.h"
#include "OptionView.h"
#include "OptionsConfigDefType.h"
#include "SimpleValueLookup.h"
#include "TorvikFactory.h"
#include "TrackedConfigFixture.h"

namespace
{

// One entry of a configuration view: the name used inside the view, then the store option it
// stands for. ViewOption("Speed", "StoreSpeed") makes "Speed" read StoreSpeed. The attributes are
// in single quotes, so a name must not hold an apostrophe.
std::string ViewOption(const std::string& strName, const std::string& strReference)
{
    return "<ConfigOption Name='" + strName + "'><ReferenceLookup>" + strReference + "</ReferenceLookup></ConfigOption>";
}

// Each test takes a store from TrackedStore() and binds views to it by the names "Lane" and
// "Other". The view definitions come from the tracker, so a test can take them away by serving
// something else.
class OptionViewTest : public TrackedConfigFixture
{
protected:
    // The base part runs first, as the definitions are handed to the tracker it prepares. They
    // must be served before a test binds a view.
    void SetUp() override
    {
        TrackedConfigFixture::SetUp();
        ServeConfigs({{"ConfigurationDefinition", Definitions()}});
    }

    // Two configuration views over the same store: each knows its options by names of its own.
    static std::string Definitions()
    {
        // "Speed" is in both views but leads to StoreSpeed in Lane and to StoreSecret in Other.
        // "Ghost" refers to an option that is not defined and "Empty" to no name at all, which
        // gives two listed options without a value. StoreTree allows release because one test
        // releases its XML value.
        return DefinitionDocument(
            Definition("StoreSpeed", "string", "fast") + Definition("StoreValue", "string", "") +
                Definition("StoreSecret", "string", "hidden") +
                "<ConfigDef Name='StoreTree'><Type>XMLData</Type><AllowRelease>true</AllowRelease>"
                "<XMLDefaultValue><![CDATA[<Tree><Leaf>d</Leaf></Tree>]]></XMLDefaultValue></ConfigDef>",
            "<ConfigView Name='Lane'>" + ViewOption("Speed", "StoreSpeed") + ViewOption("Value", "StoreValue") +
                ViewOption("Tree", "StoreTree") + ViewOption("Ghost", "NoSuchOption") + ViewOption("Empty", "") +
                "</ConfigView>"
                "<ConfigView Name='Other'>" +
                ViewOption("Secret", "StoreSecret") + ViewOption("Speed", "StoreSecret") + "</ConfigView>");
    }

    static void Set(ConfigOptions& store, const char* szName, const char* szValue)
    {
        // The output of the set is swallowed here so that it does not mix with what a test
        // captures afterwards. The assertion sits in a lambda: a failed set is reported and ends
        // the lambda, not the test.
        CapturedOutputOf([&]() { ASSERT_TRUE(store.SetStringValue(szName, szValue)) << szName; });
    }
};

// The first-character reading of a boolean after the two warnings, or silence for the
// four exact words.
struct TypedRow
{
    const char* szText;
    // Numbers are read from the front of the text: "42abc" gives 42 and text without leading
    // digits gives 0.
    int nInt;
    double dDouble;
    bool bBool;
    bool bBoolWarning;
};

} // namespace

TEST_F(OptionViewTest, BindingNeedsTheStoreAndAKnownViewName)
{
    // The store has to outlive the views bound to it, so it is declared before them here and in
    // the tests below.
    std::unique_ptr<ProbeStore> pStore = TrackedStore();
    TorvikFactory* pFactory = TorvikFactory::GetTorvikFactory("TorvikFactory");
    ASSERT_NE(nullptr, pFactory);
    std::unique_ptr<OptionView> pView(pFactory->GetNewOptionView());
    ASSERT_NE(nullptr, pView);
    EXPECT_TRUE(pView->IsKindOf("Torvik.OptionView"));

    // This lookup even holds a StoreSpeed value, yet a view refuses it: being a value lookup is
    // not enough, it has to be the option store.
    SimpleValueLookup lookup;
    ASSERT_TRUE(lookup.Initialize(
        WriteConfigFile("Values.xml", OptionDocument("<Config Name='StoreSpeed'><Value>x</Value></Config>")), nullptr));
    // All three refusals leave the view unbound, and an unbound view answers with an empty text or
    // null. None of this writes a line, unlike a bound view asked for a listed option without a
    // value.
    std::string strOut = CapturedOutputOf([&]() {
        EXPECT_FALSE(pView->Initialize("Lane", &lookup));
        EXPECT_FALSE(pView->Initialize("Lane", nullptr));
        EXPECT_FALSE(pView->Initialize("NoSuchView", pStore.get()));
        EXPECT_EQ("", pView->GetOptionStr("Speed"));
        EXPECT_EQ(nullptr, pView->GetOptionXML("Tree"));
        EXPECT_EQ(nullptr, pView->GetOptionProperties("Speed"));
    });
    EXPECT_EQ("", strOut);

    // Earlier refusals do not spoil the object; the same view binds once store and name are right.
    ASSERT_TRUE(pView->Initialize("Lane", pStore.get()));
    EXPECT_EQ("Lane", pView->GetViewName());
    EXPECT_EQ("fast", pView->GetOptionStr("Speed"));

    // Rebinding starts unbound.
    strOut = CapturedOutputOf([&]() {
        // View names are case-sensitive, so "lane" is unknown. The failed call has also dropped
        // the earlier binding: "Speed" was "fast" a moment ago and is now empty.
        EXPECT_FALSE(pView->Initialize("lane", pStore.get()));
        EXPECT_EQ("", pView->GetOptionStr("Speed"));
    });
    EXPECT_EQ("", strOut);
}

TEST_F(OptionViewTest, BindingFailsWhenTheTrackerHasNoValidDefinitions)
{
    // The store has definitions of its own; the tracker serves none.
    ServeConfigs({});
    ConfigDefRootType* pRoot = new ConfigDefRootType(false);
    ASSERT_TRUE(pRoot->LoadFromFile(nullptr, WriteConfigFile("Definitions.xml", Definitions()).c_str(), false));
    ConfigOptions store;
    ASSERT_TRUE(store.Initialize("BaseConfigDef", nullptr, pRoot));
    // Shows that the store does have views, so the refusal below can come only from the tracker,
    // where binding looks for the definitions.
    ASSERT_NE(nullptr, store.GetConfigViews());
    OptionView view;
    EXPECT_FALSE(view.Initialize("Lane", &store));
    EXPECT_EQ("", view.GetOptionStr("Speed"));
}

TEST_F(OptionViewTest, TypedGettersReadTheTextOfTheOption)
{
    std::unique_ptr<ProbeStore> pStore = TrackedStore();
    OptionView view;
    ASSERT_TRUE(view.Initialize("Lane", pStore.get()));

    // A leading space is skipped, as " -7" shows, and "2.5" is cut to 2 as an int. 99999999999
    // does not fit an int and stops at 2147483647, while the double holds it exactly. For booleans
    // "yes", "TRUE" and "1" count as true but warn, and "no", "abc" and "2.5" count as false and
    // warn.
    const TypedRow rows[] = {
        {"42abc", 42, 42.0, false, true}, {" -7", -7, -7.0, false, true}, {"2.5", 2, 2.5, false, true},
        {"abc", 0, 0.0, false, true},     {"yes", 0, 0.0, true, true},    {"TRUE", 0, 0.0, true, true},
        {"1", 1, 1.0, true, true},        {"no", 0, 0.0, false, true},    {"true", 0, 0.0, true, false},
        {"True", 0, 0.0, true, false},    {"false", 0, 0.0, false, false}, {"False", 0, 0.0, false, false},
        {"99999999999", 2147483647, 99999999999.0, false, true},
    };
    for (const TypedRow& row : rows)
    {
        Set(*pStore, "StoreValue", row.szText);
        // The results start at values the rows do not expect, the boolean at the opposite of its
        // row, so a getter that wrote nothing would fail the comparison.
        int nInt = -1;
        double dDouble = -1.0;
        bool bBool = !row.bBool;
        zelkString strText;
        const std::string strOut = CapturedOutputOf([&]() {
            strText = view.GetOptionStr("Value");
            nInt = view.GetOptionInt("Value");
            dDouble = view.GetOptionDouble("Value");
            bBool = view.GetOptionBool("Value");
        });
        EXPECT_EQ(row.szText, strText);
        EXPECT_EQ(row.nInt, nInt) << row.szText;
        EXPECT_DOUBLE_EQ(row.dDouble, dDouble) << row.szText;
        EXPECT_EQ(row.bBool, bBool) << row.szText;
        // Both the output and the warning get a newline in front before they are counted, so the
        // match covers a whole line even when it is the first one.
        const std::string strWarning =
            std::string("**** Invalid Bool Value for Config Option 'Value' value is '") + row.szText + "'";
        // Once on standard output as a line of its own, once as a capture line.
        EXPECT_EQ(row.bBoolWarning ? 1 : 0, CountOf("\n" + strOut, "\n" + strWarning + "\n")) << strOut;
        EXPECT_EQ(row.bBoolWarning ? 1 : 0, CaptureLines(strOut, "CAPTURE_LEVEL_WARNING", strWarning)) << strOut;
        // The total equals the count of this one warning, so the text, int and double getters
        // captured nothing, not even for "abc".
        EXPECT_EQ(row.bBoolWarning ? 1 : 0, AllCaptureLines(strOut)) << strOut;
    }
}

TEST_F(OptionViewTest, AViewReadsOnlyTheOptionsItsConfigurationViewLists)
{
    std::unique_ptr<ProbeStore> pStore = TrackedStore();
    OptionView lane;
    OptionView other;
    ASSERT_TRUE(lane.Initialize("Lane", pStore.get()));
    ASSERT_TRUE(other.Initialize("Other", pStore.get()));

    std::string strOut = CapturedOutputOf([&]() {
        EXPECT_EQ("fast", lane.GetOptionStr("Speed"));
        // The same view name stands for another option in the other view.
        EXPECT_EQ("hidden", other.GetOptionStr("Speed"));
        // "Secret" and "Speed" are two names for the same store option in this view.
        EXPECT_EQ("hidden", other.GetOptionStr("Secret"));
        // Neither an option of another view nor a store name is readable.
        EXPECT_EQ("", lane.GetOptionStr("Secret"));
        // StoreSpeed is what "Speed" reads, but the view knows it by its view name alone. An
        // unlisted name gives an empty text, 0 or null without a warning.
        EXPECT_EQ("", lane.GetOptionStr("StoreSpeed"));
        EXPECT_EQ(0, lane.GetOptionInt("Secret"));
        EXPECT_EQ(nullptr, lane.GetOptionXML("Secret"));
        EXPECT_EQ(nullptr, lane.GetOptionProperties("Secret"));
    });
    EXPECT_EQ("", strOut);

    // A value the store changes is seen at once, and moves the mark of every view on it;
    // reading leaves the mark as it was.
    const OptionView::ChangeMark laneMark = lane.GetChangeMark();
    // Both marks are taken before the set. StoreSpeed is not listed in the other view, yet its
    // mark moves too: the mark tells that something in the store changed, not that a listed option
    // did.
    const OptionView::ChangeMark otherMark = other.GetChangeMark();
    Set(*pStore, "StoreSpeed", "slow");
    EXPECT_EQ("slow", lane.GetOptionStr("Speed"));
    EXPECT_NE(laneMark, lane.GetChangeMark());
    EXPECT_NE(otherMark, other.GetChangeMark());
    // A fresh mark is needed, because the one taken before the set is out of date by now.
    const OptionView::ChangeMark readMark = lane.GetChangeMark();
    EXPECT_EQ("slow", lane.GetOptionStr("Speed"));
    EXPECT_EQ(readMark, lane.GetChangeMark());
    // So does binding again, even to the same view of an unchanged store.
    ASSERT_TRUE(lane.Initialize("Lane", pStore.get()));
    // Whoever keeps values together with a mark therefore reads them again after a rebind, even
    // when the values are the same.
    EXPECT_NE(readMark, lane.GetChangeMark());

    // The definition is the store's own, so it carries the name StoreSpeed and not the view's
    // "Speed". "Ghost" is listed but has no definition behind it, hence null.
    OptionsConfigDefType* pDef = lane.GetOptionProperties("Speed");
    ASSERT_NE(nullptr, pDef);
    EXPECT_EQ("StoreSpeed", pDef->GetName());
    EXPECT_EQ(nullptr, lane.GetOptionProperties("Ghost"));
}

TEST_F(OptionViewTest, AListedOptionWithoutValueGivesEmptyResultsWithWarnings)
{
    std::unique_ptr<ProbeStore> pStore = TrackedStore();
    OptionView view;
    ASSERT_TRUE(view.Initialize("Lane", pStore.get()));

    // Each of the three getters looks the option up and warns once, which makes three lines. The
    // boolean getter then also judges the empty text it got and adds one line about an invalid
    // boolean.
    for (const char* szName : {"Ghost", "Empty"})
    {
        const std::string strName = szName;
        const std::string strOut = CapturedOutputOf([&]() {
            EXPECT_EQ("", view.GetOptionStr(szName));
            EXPECT_EQ(0, view.GetOptionInt(szName));
            EXPECT_FALSE(view.GetOptionBool(szName));
        });
        EXPECT_EQ(3, CaptureLines(strOut, "CAPTURE_LEVEL_WARNING", "Option Value Not Found: " + strName + "!!!"))
            << strOut;
        EXPECT_EQ(1, CaptureLines(strOut, "CAPTURE_LEVEL_WARNING",
                                  "**** Invalid Bool Value for Config Option '" + strName + "' value is ''"))
            << strOut;
    }
}

TEST_F(OptionViewTest, XMLValuesComeOnlyFromXMLOptions)
{
    std::unique_ptr<ProbeStore> pStore = TrackedStore();
    OptionView view;
    ASSERT_TRUE(view.Initialize("Lane", pStore.get()));

    // The view hands out the node the store holds, not a copy, as the equal pointers show. A
    // caller must not release it, nor use it after the store has let the value go.
    xercesc::DOMNode* pNode = view.GetOptionXML("Tree");
    ASSERT_NE(nullptr, pNode);
    xercesc::DOMNode* pStoreNode = nullptr;
    zelkString strSource;
    ASSERT_TRUE(pStore->GetXMLValue("StoreTree", pStoreNode, strSource));
    EXPECT_EQ(pStoreNode, pNode);

    // A text option is refused by its type, although it has a value. That warning differs from the
    // one for a missing value and is the only line captured.
    std::string strOut = CapturedOutputOf([&]() { EXPECT_EQ(nullptr, view.GetOptionXML("Speed")); });
    EXPECT_EQ(1, CaptureLines(strOut, "CAPTURE_LEVEL_WARNING", "Option Value Not Valid Type (XMLData): Speed!!!"))
        << strOut;
    EXPECT_EQ(1, AllCaptureLines(strOut)) << strOut;

    // The release works because the definition of StoreTree allows it. The option keeps its type
    // but has no value left, not even its default, so the view now reports it as not found.
    ASSERT_TRUE(pStore->ReleaseXMLValue("StoreTree", false));
    strOut = CapturedOutputOf([&]() { EXPECT_EQ(nullptr, view.GetOptionXML("Tree")); });
    EXPECT_EQ(1, CaptureLines(strOut, "CAPTURE_LEVEL_WARNING", "Option Value Not Found: Tree")) << strOut;
}

TEST_F(OptionViewTest, ViewsOnSeveralThreadsReadBesideAWriter)
{
    std::unique_ptr<ProbeStore> pStore = TrackedStore();
    // Set before the threads start, so the first read finds a number and counting begins at 0.
    Set(*pStore, "StoreValue", "0");
    // Only mismatches are of interest: the store captures each set.
    CaptureSupport::SetEnableNormalCapture(false);

    // These three are shared by all threads and are therefore atomic. The lambdas hold references
    // to them and to the store, which is sound because the threads are joined before the test
    // ends.
    std::atomic<bool> bDone(false);
    std::atomic<int> nMismatches(0);
    std::atomic<int> nReads(0);
    std::vector<std::thread> readers;
    for (int r = 0; r < 4; ++r)
    {
        readers.emplace_back([&]() {
            // Each reader binds a view of its own; what the threads share is the store behind the
            // views.
            OptionView view;
            if (!view.Initialize("Lane", pStore.get()))
            {
                // A failed assertion would not end the test from this thread, so a refused binding
                // is counted and checked at the end.
                ++nMismatches;
                return;
            }
            int nLast = 0;
            while (!bDone)
            {
                // Reading the same value twice is fine, a smaller one is not: 57 followed by 56
                // counts as a mismatch. "Speed" is not written meanwhile, so any other text than
                // "fast" counts too.
                const int nValue = view.GetOptionInt("Value");
                // The writer only counts up.
                if (nValue < nLast || view.GetOptionStr("Speed") != "fast")
                    ++nMismatches;
                nLast = nValue;
                ++nReads;
            }
        });
    }
    // Writes "1" to "300" in order; the readers' check rests on this rising order and on there
    // being one writer.
    std::thread writer([&]() {
        for (int i = 1; i <= 300; ++i)
            pStore->SetStringValue("StoreValue", std::to_string(i).c_str());
    });
    // The readers go on until the last value is written, so they overlap the whole run of the
    // writer.
    writer.join();
    // A fast writer could finish before a reader has begun, and the test would pass without having
    // read anything. The count is the sum over all readers, not one read for each.
    while (nReads < 4)
        std::this_thread::yield();
    // Must come before the joins, since it is what ends the readers' loops.
    bDone = true;
    for (std::thread& reader : readers)
        reader.join();
    // The switch is process-wide, so it goes back on before the assertion below that could leave
    // the test early.
    CaptureSupport::SetEnableNormalCapture(true);
    EXPECT_EQ(0, nMismatches);
    // A view bound after the threads are gone reads the writer's last value.
    OptionView view;
    ASSERT_TRUE(view.Initialize("Lane", pStore.get()));
    EXPECT_EQ(300, view.GetOptionInt("Value"));
}
