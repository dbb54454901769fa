// Loading wrappers through XSLT templates, and the schema-template cache. The templates come
// from a TransformerConfig.dat in a temporary lane tree (Bin is the working folder), whose
// paths are relative to Bin as on the lane.
#include "XMLDataWrapper.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "LaneTreeTest.h"
#include "ParameterList.h"
#include "ThesselFactory.h"
#include "XMLEngineFixture.h"

namespace
{

// Owning pointer: wrappers a test holds as locals die when its body ends, so before TearDown stops
// the XML engine.
typedef std::unique_ptr<XMLDataWrapper> Wrapper;

const char* const kOtherInput = "..\\Config\\i1_other_input.xml";

class XMLDataWrapperTransformTest : public XMLEngineFixture<LaneTreeTest>
{
protected:
    // The order matters: the base SetUp comes first because the copies go under m_root, and the
    // engine starts last because it is handed the transformer configuration copied just before.
    void SetUp() override
    {
        LaneTreeTest::SetUp();
        const std::filesystem::path data = std::filesystem::path(LANE_TEST_DATA_DIR) / "xml";
        const std::filesystem::path config = m_root / "Config";
        for (const char* szName : {"i1_schema.xsl", "i1_input.xml", "i1_other_input.xml"})
            std::filesystem::copy_file(data / szName, config / szName);
        std::filesystem::copy_file(data / "i1_TransformerConfig.dat", config / "TransformerConfig.dat");
        // A fatal failure inside the helper returns only from the helper; the macro turns it into
        // a fatal failure here, so the test body does not run without an engine.
        ASSERT_NO_FATAL_FAILURE(StartXMLEngine(kLaneTransformerConfig));
    }

    // Undoes SetUp in reverse: the engine ends while the lane tree still exists.
    void TearDown() override
    {
        StopXMLEngine();
        LaneTreeTest::TearDown();
    }

    // EXPECT rather than ASSERT, since a gtest ASSERT can only be used in a function that returns
    // void.
    static Wrapper OnTemplate(const char* szTemplate)
    {
        Wrapper p(ThesselFactory::GetThesselFactory()->GetNewXMLDataWrapper(false, szTemplate));
        EXPECT_NE(nullptr, p);
        return p;
    }

    // A value of the transform's result, which is <TypedData prefix type input>Field...
    static std::string Result(XMLDataWrapper& wrapper, const char* szItem)
    {
        // The item is appended to an absolute query: "@prefix" asks for "//TypedData/@prefix" and
        // "Field" for "//TypedData/Field". With no document loaded the answer is an empty string,
        // which the failure test relies on.
        return std::string(wrapper.GetSingleValue((std::string("//TypedData/") + szItem).c_str(), TRUE).c_str());
    }

    static void ExpectResult(XMLDataWrapper& wrapper, const char* szPrefix, const char* szType, const char* szInput)
    {
        EXPECT_EQ(szPrefix, Result(wrapper, "@prefix"));
        EXPECT_EQ(szType, Result(wrapper, "@type"));
        EXPECT_EQ(szInput, Result(wrapper, "@input"));
    }
};

// The source file name tells the two paths apart, here and in the tests below: "Schema" marks a
// document the transform has just made, "Clone" one copied from the cache.
TEST_F(XMLDataWrapperTransformTest, SecondCachedLoadIsServedFromTheCache)
{
    Wrapper first = OnTemplate("SchemaTransform");
    // The empty first argument leaves the input to the template's configuration, and the number is
    // the count of values that follow it.
    ASSERT_TRUE(first->LoadWithTransform("", 2, "pfx", "Item")) << first->GetLastError();
    EXPECT_STREQ("Schema", first->GetSourceFile().c_str());
    EXPECT_STREQ("//TypedData", first->GetDataAccessQuery().c_str());
    ExpectResult(*first, "pfx", "Item", "configured");
    EXPECT_EQ("one", Result(*first, "Field"));

    Wrapper second = OnTemplate("SchemaTransform");
    ASSERT_TRUE(second->LoadWithTransform("", 2, "pfx", "Item")) << second->GetLastError();
    EXPECT_STREQ("Clone", second->GetSourceFile().c_str());
    EXPECT_STREQ("//TypedData", second->GetDataAccessQuery().c_str());
    EXPECT_EQ(first->GetContainedXML(TRUE, false), second->GetContainedXML(TRUE, false));

    // The copy holds no template any more: nothing is left to transform.
    ParameterList list;
    // A marker: the load below must fail without touching the error or the document's source name.
    second->SetLastError("earlier");
    EXPECT_FALSE(second->LoadWithTransform(true, "", list));
    EXPECT_STREQ("earlier", second->GetLastError().c_str());
    EXPECT_STREQ("Clone", second->GetSourceFile().c_str());
}

TEST_F(XMLDataWrapperTransformTest, EachPartOfTheKeyMakesItsOwnEntry)
{
    struct Load
    {
        const char* szTemplate;
        std::function<BOOL(XMLDataWrapper&)> load;
        const char* szPrefix;
        const char* szType;
        const char* szInput;
    };
    // A template's support keeps the input and the values it was given last: the rows
    // without values read those of the row before them, and the input file goes last.
    const std::vector<Load> loads = {
        {"SchemaTransform", [](XMLDataWrapper& w) { return w.LoadWithTransform("", 2, "pfx", "Item"); }, "pfx", "Item",
         "configured"},
        {"SchemaTransform", [](XMLDataWrapper& w) { return w.LoadWithTransform("", 2, "pfx", "Other"); }, "pfx",
         "Other", "configured"},
        {"SchemaCopy", [](XMLDataWrapper& w) { return w.LoadWithTransform("", 2, "pfx", "Item"); }, "pfx", "Item",
         "configured"},
        {"SchemaTransform", [](XMLDataWrapper& w) { return w.LoadWithTransform("", 0); }, "pfx", "Other",
         "configured"},
        {"SchemaTransform", [](XMLDataWrapper& w) { return w.LoadWithTransform("", 1, ""); }, "", "Other",
         "configured"},
        {"SchemaTransform", [](XMLDataWrapper& w) { return w.LoadWithTransform(kOtherInput, 2, "pfx", "Item"); },
         "pfx", "Item", "other"},
    };
    // First pass: every row must miss, so a row whose key matched an earlier row's would show up
    // as "Clone". The row with a count of 0 still yields "pfx" and "Other", left by the second
    // row, because the SchemaCopy row between them uses another template. The next row passes an
    // explicit empty prefix, which does replace "pfx".
    for (size_t i = 0; i < loads.size(); ++i)
    {
        SCOPED_TRACE(i);
        Wrapper miss = OnTemplate(loads[i].szTemplate);
        ASSERT_TRUE(loads[i].load(*miss)) << miss->GetLastError();
        EXPECT_STREQ("Schema", miss->GetSourceFile().c_str());
        ExpectResult(*miss, loads[i].szPrefix, loads[i].szType, loads[i].szInput);
    }
    // Second pass, only after all the misses, so no entry may have displaced another. It also
    // proves that results are stored: the last miss left "Item" and the other input on the
    // support, yet the row with a count of 0 must still answer "Other" and "configured".
    for (size_t i = 0; i < loads.size(); ++i)
    {
        SCOPED_TRACE(i);
        Wrapper hit = OnTemplate(loads[i].szTemplate);
        ASSERT_TRUE(loads[i].load(*hit)) << hit->GetLastError();
        EXPECT_STREQ("Clone", hit->GetSourceFile().c_str());
        ExpectResult(*hit, loads[i].szPrefix, loads[i].szType, loads[i].szInput);
    }
}

TEST_F(XMLDataWrapperTransformTest, ValuesGoByPositionExtraOnesDroppedMissingOnesKept)
{
    Wrapper wrapper = OnTemplate("SchemaTransform");
    // Three values for a template that shows two: "a" becomes the prefix, "b" the type, and "c"
    // goes nowhere.
    ASSERT_TRUE(wrapper->LoadWithTransform("", 3, "a", "b", "c")) << wrapper->GetLastError();
    ExpectResult(*wrapper, "a", "b", "configured");

    // One value replaces the prefix only, so the type is still "b" from the load before. The
    // different values make this a new cache entry, hence "Schema" again.
    ASSERT_TRUE(wrapper->LoadWithTransform("", 1, "x")) << wrapper->GetLastError();
    EXPECT_STREQ("Schema", wrapper->GetSourceFile().c_str());
    ExpectResult(*wrapper, "x", "b", "configured");
}

TEST_F(XMLDataWrapperTransformTest, CoreFormTakesTheInputFromAFileATextOrTheTemplate)
{
    Wrapper wrapper = OnTemplate("SchemaTransform");
    ParameterList list;
    // The first argument of each Add is what reaches the result, in order: "p" as the prefix, "t"
    // as the type.
    list.Add("p", ParameterList::dcString, "");
    list.Add("t", ParameterList::dcString, "");

    // The flag says how to read the second argument: true for a file path, false for the XML text
    // itself.
    ASSERT_TRUE(wrapper->LoadWithTransform(true, "", list)) << wrapper->GetLastError();
    ExpectResult(*wrapper, "p", "t", "configured");

    ASSERT_TRUE(wrapper->LoadWithTransform(true, kOtherInput, list)) << wrapper->GetLastError();
    ExpectResult(*wrapper, "p", "t", "other");
    EXPECT_EQ("two", Result(*wrapper, "Field"));

    ASSERT_TRUE(wrapper->LoadWithTransform(false, "<Input name=\"text\"><Field>3</Field></Input>", list));
    ExpectResult(*wrapper, "p", "t", "text");

    // An empty source keeps what the support was given last.
    ASSERT_TRUE(wrapper->LoadWithTransform(true, "", list)) << wrapper->GetLastError();
    // The arguments are those of the first load, which gave "configured"; getting "text" now shows
    // that this form is not answered from the cache.
    ExpectResult(*wrapper, "p", "t", "text");
    EXPECT_STREQ("Schema", wrapper->GetSourceFile().c_str());
    EXPECT_STREQ("//TypedData", wrapper->GetDataAccessQuery().c_str());
}

TEST_F(XMLDataWrapperTransformTest, FailedTransformCarriesTheSupportsErrorAndLeavesNoDocument)
{
    Wrapper wrapper = OnTemplate("SchemaTransform");
    ParameterList list;
    ASSERT_TRUE(wrapper->LoadWithTransform(true, "", list)) << wrapper->GetLastError();
    // Selects a node first, so that the failed load has addressing state to clear.
    ASSERT_TRUE(wrapper->SelectNode("//TypedData/Field", TRUE));

    // A text that does not parse leaves the support without an input, and the error says why.
    EXPECT_FALSE(wrapper->LoadWithTransform(false, "<Input", list));
    // Finding the text at position 0 checks it as a prefix; what follows is the parser's own
    // message, of which only the line number is checked.
    EXPECT_EQ(0u, wrapper->GetLastError().find("Cannot Transform Document: Cannot Preload Parsed Input Source: "))
        << wrapper->GetLastError();
    EXPECT_NE(std::string::npos, wrapper->GetLastError().find("(line 1:")) << wrapper->GetLastError();
    EXPECT_FALSE(wrapper->Loaded());
    EXPECT_FALSE(wrapper->SingleNodeActive());
    EXPECT_EQ("", Result(*wrapper, "@input"));

    // Fails at an earlier stage than the bad input above: the style sheet this template names is
    // not among the files SetUp copies.
    Wrapper broken = OnTemplate("BrokenStyle");
    EXPECT_FALSE(broken->LoadWithTransform("", 0));
    EXPECT_EQ(0u, broken->GetLastError().find(
                      "Cannot Transform Document: Cannot load StyleSheet: ..\\Config\\i1_missing.xsl"))
        << broken->GetLastError();
    EXPECT_FALSE(broken->Loaded());
}

TEST_F(XMLDataWrapperTransformTest, ALaterTransformReplacesTheDocumentAndItsAddressingState)
{
    Wrapper wrapper = OnTemplate("SchemaTransform");
    ASSERT_TRUE(wrapper->LoadWithTransform("", 2, "a", "b"));
    // The selected node and the node list belong to the first document, so they must not outlive
    // it when the next load replaces it.
    ASSERT_TRUE(wrapper->SelectNode("//TypedData/Field", TRUE));
    ASSERT_TRUE(wrapper->LoadNodeList("//TypedData/Field", "fields", TRUE));

    ASSERT_TRUE(wrapper->LoadWithTransform(kOtherInput, 2, "c", "d")) << wrapper->GetLastError();
    EXPECT_FALSE(wrapper->SingleNodeActive());
    ExpectResult(*wrapper, "c", "d", "other");
    EXPECT_EQ("two", Result(*wrapper, "Field"));
}

TEST_F(XMLDataWrapperTransformTest, WithoutTemplateEveryFormFailsAndKeepsTheLastError)
{
    Wrapper source = FromText("<Input name=\"wrapped\"/>");
    Wrapper plain(ThesselFactory::GetThesselFactory()->GetNewXMLDataWrapper());
    ParameterList list;
    // Marks the error so that the three refusals below, one for each form of the call, can be seen
    // to leave it alone.
    plain->SetLastError("earlier");
    EXPECT_FALSE(plain->LoadWithTransform("", 2, "a", "b"));
    EXPECT_FALSE(plain->LoadWithTransform(true, "", list));
    EXPECT_FALSE(plain->LoadWithTransform(source.get(), 0));
    EXPECT_STREQ("earlier", plain->GetLastError().c_str());
    EXPECT_FALSE(plain->Loaded());
}

TEST_F(XMLDataWrapperTransformTest, WrapperFormTransformsTheOtherDocumentWithoutCaching)
{
    Wrapper source = FromText("<Input name=\"wrapped\"><Field>w</Field></Input>");
    // The same source and values twice: had the first result been cached, the second round would
    // report "Clone".
    for (int i = 0; i < 2; ++i)
    {
        Wrapper wrapper = OnTemplate("SchemaTransform");
        ASSERT_TRUE(wrapper->LoadWithTransform(source.get(), 2, "p", "t")) << wrapper->GetLastError();
        EXPECT_STREQ("Schema", wrapper->GetSourceFile().c_str());
        ExpectResult(*wrapper, "p", "t", "wrapped");
        EXPECT_EQ("w", Result(*wrapper, "Field"));
    }
    // The source is only lent to the transform: it stays with the test and serialises as before.
    EXPECT_STREQ("<Input name=\"wrapped\"><Field>w</Field></Input>", source->GetContainedXML(TRUE, false).c_str());

    Wrapper unloaded(ThesselFactory::GetThesselFactory()->GetNewXMLDataWrapper());
    Wrapper wrapper = OnTemplate("SchemaTransform");
    wrapper->SetLastError("earlier");
    EXPECT_FALSE(wrapper->LoadWithTransform(unloaded.get(), 0));
    // The cast picks the wrapper overload, as a bare nullptr would also fit the one taking a
    // string. A null source is refused like an unloaded one, with the earlier error kept.
    EXPECT_FALSE(wrapper->LoadWithTransform(static_cast<XMLDataWrapper*>(nullptr), 0));
    EXPECT_STREQ("earlier", wrapper->GetLastError().c_str());
}

TEST_F(XMLDataWrapperTransformTest, AfterUnloadSchemaTemplatesLoadsTransformWithoutCaching)
{
    Wrapper before = OnTemplate("SchemaTransform");
    ASSERT_TRUE(before->LoadWithTransform("", 2, "pfx", "Item"));
    // The cached load above must have left a cache in place, or the null check after the unload
    // would prove nothing.
    ASSERT_NE(nullptr, XMLDataWrapper::m_pLoadedSchemaTemplates);

    XMLDataWrapper::UnloadSchemaTemplates();
    EXPECT_EQ(nullptr, XMLDataWrapper::m_pLoadedSchemaTemplates);
    // Two identical loads, both "Schema": the first stored nothing for the second to find, and the
    // final check shows that neither brought the cache back.
    for (int i = 0; i < 2; ++i)
    {
        Wrapper wrapper = OnTemplate("SchemaTransform");
        ASSERT_TRUE(wrapper->LoadWithTransform("", 2, "pfx", "Item")) << wrapper->GetLastError();
        EXPECT_STREQ("Schema", wrapper->GetSourceFile().c_str());
        ExpectResult(*wrapper, "pfx", "Item", "configured");
    }
    EXPECT_EQ(nullptr, XMLDataWrapper::m_pLoadedSchemaTemplates);
}

} // namespace
