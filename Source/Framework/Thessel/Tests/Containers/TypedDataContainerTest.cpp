// The container base, exercised through the hand-written data classes of TdcTestTypes on
// real documents in a temporary lane tree (Bin is the working folder).
#include "TypedDataContainer.h"

#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include <xalanc/XalanDOM/XalanNode.hpp>
#include <xercesc/dom/DOMDocument.hpp>
#include <xercesc/dom/DOMNode.hpp>

#include "DataClassSupport.h"
#include "DocumentManager.h"
#include "FactoryBase.h"
#include "FullFunctionXMLDataWrapper.h"
#include "LaneTreeTest.h"
#include "MemoryTracker.h"
#include "TableValueLookup.h"
#include "TdcTestTypes.h"
#include "ThesselFactory.h"
#include "XMLDataWrapper.h"
#include "XMLModelList.h"

namespace
{

// Drives TypedDataContainer through TestRootType, TestEntryType and TestOptionSetType: documents
// are loaded, members read or changed, and the result is written back, saved, cloned or dumped.
// Many tests start from kDocument, bring it in as a file or a wrapper and check it with
// ExpectDocumentMembers. The fixture starts the XML engine in a temporary lane tree and notes the
// live counts of containers and wrappers. TearDown compares those counts, so whatever a test
// creates must be gone when its body ends. That makes each test a check of ownership as well.
typedef std::unique_ptr<XMLDataWrapper> Wrapper;
typedef std::unique_ptr<FullFunctionXMLDataWrapper> FullWrapper;

// Holds each kind of member the root reads: an attribute, keyed entries, a plain list of extras
// and a child object. The XML comment and the Unknown element must be skipped, and "Yes" and
// "false" show two spellings of a flag. ExpectDocumentMembers repeats these values, so change both
// together.
const char* const kDocument = R"(<TestRoot Name="root">
  <Entry Key="a" Group="g1"><Name>Alpha</Name><Enabled>Yes</Enabled><Tag>t1</Tag><Tag>t2</Tag></Entry>
  <!-- a comment between entries -->
  <Entry Key="b" Group="g2"><Name>Beta</Name><Enabled>false</Enabled><Unknown>ignored</Unknown></Entry>
  <Extra Key="x1"><Name>Ex1</Name></Extra>
  <Extra Key="x2"><Name>Ex2</Name></Extra>
  <OptionSet><Option Index="1">10</Option><Option Index="2">20</Option></OptionSet>
</TestRoot>)";

// A transform that makes an element named by its first parameter (Entry without one),
// keyed by its second, whose Name is the name attribute of the transform's input.
const char* const kSchemaTemplate = R"(<?xml version="1.0" encoding="utf-8"?>
<xsl:stylesheet version="1.0" xmlns:xsl="http://www.w3.org/1999/XSL/Transform">
  <xsl:output method="xml" encoding="utf-8"/>
  <xsl:param name="Prefix"/>
  <xsl:param name="Type"/>
  <xsl:template match="/">
    <xsl:variable name="element">
      <xsl:choose>
        <xsl:when test="$Prefix != ''"><xsl:value-of select="$Prefix"/></xsl:when>
        <xsl:otherwise>Entry</xsl:otherwise>
      </xsl:choose>
    </xsl:variable>
    <xsl:element name="{$element}">
      <xsl:attribute name="Key"><xsl:value-of select="$Type"/></xsl:attribute>
      <Name><xsl:value-of select="/Input/@name"/></Name>
      <Enabled>true</Enabled>
    </xsl:element>
  </xsl:template>
</xsl:stylesheet>
)";

// A root whose reading always fails.
class RefusingRootType : public TestRootType
{
public:
    RefusingRootType() : TestRootType(false) {}
    // Fails after the document itself was accepted, so a test can tell a refused reading from a
    // document that did not load.
    bool PopulateDataMembers(xalanc::XalanNode*) override { return false; }
};

// Opens the protected quoting helper to the tests.
class QuoteProbe : public TestEntryType
{
public:
    QuoteProbe() : TestEntryType(false) {}
    using TypedDataContainer::QuoteXPathValue;
};

// Gives each test its own folder tree, a running XML engine and the counts to compare against. The
// counters are process-wide statics, so tests check differences from the starting values instead
// of absolute numbers.
class TypedDataContainerTest : public LaneTreeTest
{
protected:
    void SetUp() override
    {
        // Must run first, since the files below are written under the m_root of the base fixture.
        LaneTreeTest::SetUp();
        WriteFile(m_root / "Config" / "tdc_schema.xsl", kSchemaTemplate);
        WriteFile(m_root / "Config" / "tdc_input.xml", "<Input name=\"from-template\"/>");
        WriteFile(m_root / "Config" / "tdc_other.xml", "<Input name=\"from-source\"/>");
        // Ties the template name to its input document, its stylesheet and the parameter names
        // Prefix and Type, which are the two parameters the stylesheet declares. The paths are
        // relative to Bin, the working folder.
        WriteFile(m_root / "Config" / "TransformerConfig.dat",
                  "SchemaTransform:..\\Config\\tdc_input.xml:..\\Config\\tdc_schema.xsl~Prefix;Type;\n");

        ZelkQuor::LibraryLoaderPool::Initialize();
        DocumentManager::AppendTransformerConfigPath("..\\Config\\TransformerConfig.dat");
        XMLDataWrapper::InitializeXMLEngine();
        // An assertion, because no test can say anything useful without a running engine.
        ASSERT_TRUE(XMLDataWrapper::bInitialized);
        // Taken after the engine has started, so that wrappers made during the start are part of
        // the baseline and do not count as leaks.
        m_nContainersBefore = TypedDataContainer::s_TypeDataContainerCnt;
        m_nWrappersBefore = XMLDataWrapper::s_nXMLDataWrapperCnt;
    }

    void TearDown() override
    {
        // Every container and wrapper of the test is gone by now: nothing leaked (the
        // template cache and the model list hold wrappers of their own until released).
        TypedDataContainer::ReleaseModelList();
        // Has to precede the count checks below; cached templates would otherwise show up as
        // leaked wrappers.
        XMLDataWrapper::UnloadSchemaTemplates();
        EXPECT_EQ(m_nContainersBefore, TypedDataContainer::s_TypeDataContainerCnt);
        EXPECT_EQ(m_nWrappersBefore, XMLDataWrapper::s_nXMLDataWrapperCnt);
        XMLDataWrapper::UnloadDocumentManager();
        XMLDataWrapper::TerminateXMLEngine();
        ZelkQuor::LibraryLoaderPool::Free();
        LaneTreeTest::TearDown();
    }

    static ThesselFactory& Factory() { return *ThesselFactory::GetThesselFactory(); }

    // Uses EXPECT because a gtest ASSERT cannot stand in a function that returns a value. On a bad
    // text the test goes on with an unloaded wrapper, or a null one.
    static Wrapper FromText(const char* szXML)
    {
        Wrapper p(Factory().GetNewXMLDataWrapper(szXML, false));
        EXPECT_TRUE(p && p->Loaded()) << szXML;
        return p;
    }

    // Writes the text into Config and returns the file's path.
    std::string ConfigFile(const char* szName, const char* szText)
    {
        const std::filesystem::path path = m_root / "Config" / szName;
        WriteFile(path, szText);
        return path.string();
    }

    // Gives gtest a type it can compare and print. The copy ends at the first null character of
    // the text.
    static std::string Str(const zelkString& s) { return std::string(s.c_str()); }

    // A root built in code: root "r", entry "a" (Alpha, enabled, tag t1), one extra entry
    // and one option.
    static std::unique_ptr<TestRootType> BuiltRoot(bool bWithExtra = true)
    {
        // Constructed valid and filled by hand, so this root has members but no document behind
        // it. That is the starting point for the clone and dump tests.
        std::unique_ptr<TestRootType> root(new TestRootType(true));
        root->SetName("r");
        TestEntryType* pEntry = new TestEntryType(true);
        pEntry->SetKey("a");
        pEntry->SetGroup("g1");
        pEntry->SetName("Alpha");
        pEntry->SetEnabled(true);
        pEntry->AddNewTag("t1");
        // The root takes over the entry. The key is passed separately from the entry's own Key, so
        // the two have to be kept the same by hand.
        root->AddNewEntry(pEntry, "a");
        // Left out for DumpMergeContents, whose queries cannot create an element without a key.
        if (bWithExtra)
        {
            TestEntryType* pExtra = new TestEntryType(true);
            // A TestEntryType calls its element "Entry" by default; the new name makes the dump
            // write it as an Extra element.
            pExtra->SetContainerName("Extra");
            pExtra->SetKey("x1");
            pExtra->SetName("Ex1");
            root->AddNewExtra(pExtra);
        }
        TestOptionSetType* pOptions = new TestOptionSetType(true);
        pOptions->AddOption("1", "10");
        root->SetOptionSet(pOptions);
        return root;
    }

    // A failed ASSERT in here leaves this helper and not the calling test, so the caller goes on
    // with its own checks.
    static void ExpectDocumentMembers(TestRootType& root)
    {
        EXPECT_EQ("root", Str(root.GetName()));
        ASSERT_EQ(2, root.GetEntryLength());
        TestEntryType* pAlpha = root.GetEntry("a");
        ASSERT_NE(nullptr, pAlpha);
        // The key map and the list must lead to the same object, not to two copies.
        EXPECT_EQ(pAlpha, root.GetEntry(0));
        EXPECT_EQ("Alpha", Str(pAlpha->GetName()));
        EXPECT_TRUE(pAlpha->GetEnabled());
        EXPECT_EQ("g1", Str(pAlpha->GetGroup()));
        ASSERT_EQ(2, pAlpha->GetTagLength());
        EXPECT_EQ("t2", Str(pAlpha->GetTag(1)));
        ASSERT_NE(nullptr, root.GetEntry("b"));
        EXPECT_EQ("Beta", Str(root.GetEntry("b")->GetName()));
        EXPECT_FALSE(root.GetEntry("b")->GetEnabled());
        ASSERT_EQ(2, root.GetExtraLength());
        EXPECT_EQ("Ex2", Str(root.GetExtra(1)->GetName()));
        EXPECT_EQ("Extra", Str(root.GetExtra(1)->GetContainerName()));
        ASSERT_NE(nullptr, root.GetOptionSet());
        ASSERT_EQ(2, root.GetOptionSet()->GetOptionLength());
        ASSERT_NE(nullptr, root.GetOptionSet()->GetOption("2"));
        // The text of the option has been converted to a number by the load.
        EXPECT_EQ(20, root.GetOptionSet()->GetOption("2")->lValue);
    }

    // Live containers before the test body, compared again in TearDown.
    std::int32_t m_nContainersBefore = 0;
    // Live wrappers before the test body. The tests add to it the number they expect to be alive
    // at a given moment.
    long m_nWrappersBefore = 0;
};

// ---- Construction and the container count ----

TEST_F(TypedDataContainerTest, ConstructionStateAndLiveCount)
{
    {
        TestEntryType fromScratch(true);
        // With false the object waits for a load and is invalid until then; with true it counts as
        // valid at once.
        TestEntryType toBeLoaded(false);
        EXPECT_EQ(m_nContainersBefore + 2, TypedDataContainer::s_TypeDataContainerCnt);
        EXPECT_TRUE(fromScratch.Valid());
        EXPECT_FALSE(toBeLoaded.Valid());
        EXPECT_EQ("Base", Str(toBeLoaded.GetFeatureID()));
        EXPECT_EQ("Entry", Str(toBeLoaded.GetContainerName()));
        EXPECT_EQ(nullptr, toBeLoaded.GetContainedDataPtr());
        EXPECT_EQ(0, toBeLoaded.GetLastErrorNum());
        EXPECT_EQ("", Str(toBeLoaded.GetLastError()));
        EXPECT_EQ("SchemaTransform", std::string(TypedDataContainer::TDC_BASE_DATA_TEMPLATE));
    }
    // Both objects left scope with the block, so the count must be back where it began.
    EXPECT_EQ(m_nContainersBefore, TypedDataContainer::s_TypeDataContainerCnt);
}

TEST_F(TypedDataContainerTest, TrackerShowsEachContainerUnderItsElementName)
{
    MemoryTracker::ResetForTesting();
    MemoryTracker::SetEnableMemoryTracker(true);
    const std::filesystem::path report = m_root / "Capture" / "tracker.txt";
    {
        // Created after the tracker was enabled, in a block of its own, so that the second dump
        // runs when it is already destroyed.
        TestOptionSetType options(true);
        MemoryTracker::GetMemoryTracker()->DumpToFile(report.string().c_str(), false);
        EXPECT_NE(std::string::npos, ReadFile(report).find("OptionSet"));
    }
    // Written to the same path as before. The check below holds because this report replaces the
    // earlier one.
    MemoryTracker::GetMemoryTracker()->DumpToFile(report.string().c_str(), false);
    EXPECT_EQ(std::string::npos, ReadFile(report).find("OptionSet"));
    // The tracker is process-wide, so the state enabled here must not carry over into later tests.
    MemoryTracker::ResetForTesting();
}

// ---- Load family ----

TEST_F(TypedDataContainerTest, LoadFromFileReadsEveryKindOfMember)
{
    const std::string strPath = ConfigFile("doc.xml", kDocument);
    TestRootType root(false);
    ASSERT_TRUE(root.LoadFromFile(nullptr, strPath.c_str(), false));
    ExpectDocumentMembers(root);
    // Entries and the child object read from the root's own wrapper.
    ASSERT_NE(nullptr, root.GetContainedDataPtr());
    // The children share the root's wrapper instead of owning one, so the wrapper has to live as
    // long as they use it.
    EXPECT_EQ(root.GetContainedDataPtr(), root.GetEntry(0)->GetContainedDataPtr());
    EXPECT_EQ(root.GetContainedDataPtr(), root.GetOptionSet()->GetContainedDataPtr());
}

TEST_F(TypedDataContainerTest, ReadOnlyLoadKeepsTheMembersButNoDocument)
{
    const std::string strPath = ConfigFile("doc.xml", kDocument);
    TestRootType root(false);
    // The last argument asks for read-only: the members are filled and the wrapper is dropped
    // before the call returns.
    ASSERT_TRUE(root.LoadFromFile(nullptr, strPath.c_str(), true));
    ExpectDocumentMembers(root);
    EXPECT_EQ(nullptr, root.GetContainedDataPtr());
}

// A class that registered no members' writer (one written by hand) is not written from its
// members: DataContentWriter writes it through its dump, as before.
TEST_F(TypedDataContainerTest, AnObjectOfAClassWithoutAMembersWriterIsWrittenThroughItsDump)
{
    const std::string strPath = ConfigFile("doc.xml", kDocument);
    TestRootType root(false);
    ASSERT_TRUE(root.LoadFromFile(nullptr, strPath.c_str(), true));
    DataTextWriter text;
    // A value set beforehand shows that the refused write leaves the output alone.
    std::string strText = "kept";
    EXPECT_FALSE(text.Write(root, true, strText));
    EXPECT_EQ("kept", strText);
    DataContentWriter writer;
    ASSERT_TRUE(writer.Write(root, strText));
    TestRootType reread(false);
    std::unique_ptr<XMLDataWrapper> pDocument(ThesselFactory::GetThesselFactory()->GetNewXMLDataWrapper());
    ASSERT_TRUE(pDocument->LoadFromXML(strText.c_str())) << strText;
    // Loaded as writable, which copies the packet. A read-only load would delete it while
    // pDocument still owns it.
    ASSERT_TRUE(reread.LoadFromDataPacket(nullptr, pDocument.get(), false)) << strText;
    ExpectDocumentMembers(reread);
}

// An entry whose members' writer gives the attributes the entry holds, in the order held.
class GivenAttributesType : public TestEntryType
{
public:
    GivenAttributesType() : TestEntryType(false) { SetContainerName("E"); }
    // Holds plain pointers without owning the texts; the tests pass string literals, which live
    // for the whole run.
    std::vector<std::pair<const char*, const char*>> m_given;

    // Called by the writer for its different steps. Steps other than Attributes add nothing and
    // still report success, because false would mean that the object could not be written. The
    // cast relies on the registration naming exactly this class.
    static bool WriteMembers(TypedDataContainer& object, DataTextWriter& writer)
    {
        if (writer.GetStep() == DataTextWriter::Attributes)
            for (const auto& given : static_cast<GivenAttributesType&>(object).m_given)
                writer.Attribute(given.first, given.second);
        return true;
    }
};
// Constructed at namespace scope, so the writer is registered before any test runs.
const DataTextRegistration kGivenAttributesText(typeid(GivenAttributesType), &GivenAttributesType::WriteMembers);

// A writer follows the order in which the last element of a class gave its attributes: an
// element that gives them otherwise (more, fewer, others, one twice, none) is written as a
// writer that met no element before writes it.
TEST_F(TypedDataContainerTest, AWriterThatMetAnElementOfTheClassWritesTheNextAsAFreshWriterWould)
{
    // Each row differs from the one before in one way: the same names, one more, fewer, another
    // name in the middle, a repeated name, none at all, or its own FeatureID. The last row equals
    // the first, so the second round also meets the same row twice in a row.
    const std::vector<std::vector<std::pair<const char*, const char*>>> given = {
        {{"b", "1"}, {"a", "2"}, {"c", "3"}},
        {{"b", "4"}, {"a", "5"}, {"c", "6"}},
        {{"b", "4"}, {"a", "5"}, {"c", "6"}, {"Z", "7"}},
        {{"b", "8"}, {"a", "9"}},
        {{"b", "8"}, {"d", "9"}, {"c", ""}},
        {{"b", "1"}, {"d", "2"}, {"b", "3"}},
        {{"b", "1"}, {"d", "2"}, {"b", "4"}, {"a", "5"}},
        {},
        {{"FeatureID", "mine"}, {"b", "1"}},
        {{"b", "1"}, {"a", "2"}, {"c", "3"}},
    };
    // Lives across all elements, since what it remembers from one to the next is under test. The
    // writer it is compared with is made anew for each element.
    DataTextWriter kept;
    // Twice round, so that each element also follows the order of the one before it.
    for (int nRound = 0; nRound < 2; ++nRound)
    {
        for (const auto& attributes : given)
        {
            GivenAttributesType element;
            element.m_given = attributes;
            DataTextWriter fresh;
            std::string strFresh;
            std::string strKept;
            ASSERT_TRUE(fresh.Write(element, true, strFresh));
            ASSERT_TRUE(kept.Write(element, true, strKept));
            EXPECT_EQ(strFresh, strKept);
        }
    }
    GivenAttributesType element;
    element.m_given = given[4];
    std::string strText;
    ASSERT_TRUE(kept.Write(element, true, strText));
    // Given as b, d, c but written in the order of the names, with the default FeatureID added and
    // the empty c kept.
    EXPECT_EQ("<E FeatureID=\"Base\" b=\"8\" c=\"\" d=\"9\"/>", strText);
}

TEST_F(TypedDataContainerTest, MissingFileLeavesTheReasonInTheWrapper)
{
    // Constructed valid, so the test also shows that a failed load takes the validity away.
    TestRootType root(true);
    EXPECT_FALSE(root.LoadFromFile(nullptr, (m_root / "Config" / "missing.xml").string().c_str(), false));
    EXPECT_FALSE(root.Valid());
    // The container reports no error of its own, so a caller has to ask the wrapper for the cause.
    // That is why a writable load keeps the wrapper even when it fails.
    EXPECT_EQ(0, root.GetLastErrorNum());
    EXPECT_EQ("", Str(root.GetLastError()));
    ASSERT_NE(nullptr, root.GetContainedDataPtr());
    EXPECT_FALSE(root.GetContainedDataPtr()->Loaded());
    EXPECT_NE("", Str(root.GetContainedDataPtr()->GetLastError()));
}

TEST_F(TypedDataContainerTest, ReadOnlyDataPacketIsAdoptedAndDeletedWhateverTheResult)
{
    for (bool bRefused : {false, true})
    {
        SCOPED_TRACE(bRefused ? "reading refused" : "reading accepted");
        std::unique_ptr<TestRootType> root(bRefused ? new RefusingRootType() : new TestRootType(false));
        // A raw pointer on purpose: the read-only load deletes it, and a smart pointer would
        // delete it a second time.
        XMLDataWrapper* pData = Factory().GetNewXMLDataWrapper(kDocument, false);
        ASSERT_EQ(m_nWrappersBefore + 1, XMLDataWrapper::s_nXMLDataWrapperCnt);
        EXPECT_EQ(!bRefused, root->LoadFromDataPacket(nullptr, pData, true));
        // The caller's wrapper is gone before the call returns.
        EXPECT_EQ(m_nWrappersBefore, XMLDataWrapper::s_nXMLDataWrapperCnt);
        // Neither outcome may leave a pointer to the deleted wrapper behind.
        EXPECT_EQ(nullptr, root->GetContainedDataPtr());
        if (!bRefused)
            ExpectDocumentMembers(*root);
    }
}

TEST_F(TypedDataContainerTest, UnloadedDataPacketStaysTheCallers)
{
    Wrapper empty(Factory().GetNewXMLDataWrapper());
    ASSERT_FALSE(empty->Loaded());
    // Ownership passes only with a loaded packet. Even the read-only load must leave this one
    // alone, as the unique_ptr deletes it at the end.
    for (bool bReadOnly : {true, false})
    {
        TestRootType root(false);
        EXPECT_FALSE(root.LoadFromDataPacket(nullptr, empty.get(), bReadOnly));
        EXPECT_EQ(nullptr, root.GetContainedDataPtr());
        EXPECT_EQ(m_nWrappersBefore + 1, XMLDataWrapper::s_nXMLDataWrapperCnt);
    }
}

TEST_F(TypedDataContainerTest, WritableDataPacketIsCopiedAndStaysTheCallers)
{
    Wrapper data = FromText(kDocument);
    TestRootType root(false);
    ASSERT_TRUE(root.LoadFromDataPacket(nullptr, data.get(), false));
    ExpectDocumentMembers(root);
    ASSERT_NE(nullptr, root.GetContainedDataPtr());
    EXPECT_NE(data.get(), root.GetContainedDataPtr());

    // Changes the caller's wrapper after the load. The root's document still says Alpha, so it is
    // a copy in content and not just another pointer.
    ASSERT_TRUE(data->SetDataStr("//Entry[@Key='a']/Name", "Changed", TRUE));
    EXPECT_EQ("Alpha", Str(root.GetContainedDataPtr()->GetSingleValue("//Entry[@Key='a']/Name", TRUE)));
}

TEST_F(TypedDataContainerTest, LoadFromDOMNodeCopiesTheNode)
{
    Wrapper other = FromText("<Outer><TestRoot Name=\"inner\"><Entry Key=\"k\"><Name>N</Name></Entry></TestRoot></Outer>");
    // The node belongs to the document of the outer wrapper, which therefore has to stay alive
    // during both loads below.
    xercesc::DOMNode* pNode = other->GetRawDOM("//TestRoot", TRUE);
    ASSERT_NE(nullptr, pNode);

    TestRootType root(false);
    ASSERT_TRUE(root.LoadFromDOMNode(nullptr, pNode, false));
    EXPECT_EQ("inner", Str(root.GetName()));
    ASSERT_NE(nullptr, root.GetEntry("k"));
    EXPECT_EQ("N", Str(root.GetEntry("k")->GetName()));
    // The copied node becomes the root of a new document; the Outer element around it is not taken
    // along.
    EXPECT_EQ("TestRoot", Str(root.GetContainedDataPtr()->GetRootElementName()));

    TestRootType readOnly(false);
    // Loads the same node a second time, which works because the first load copied it and did not
    // move it.
    ASSERT_TRUE(readOnly.LoadFromDOMNode(nullptr, pNode, true));
    EXPECT_EQ("inner", Str(readOnly.GetName()));
    EXPECT_EQ(nullptr, readOnly.GetContainedDataPtr());
}

TEST_F(TypedDataContainerTest, LoadFromNullDOMNodeReadsAnEmptyElementOfItsName)
{
    TestRootType root(false);
    // A null node is not an error here. The container gets an empty document named after its own
    // element and reports success.
    ASSERT_TRUE(root.LoadFromDOMNode(nullptr, nullptr, false));
    EXPECT_EQ(0, root.GetEntryLength());
    EXPECT_EQ("", Str(root.GetName()));
    ASSERT_NE(nullptr, root.GetContainedDataPtr());
    EXPECT_EQ("TestRoot", Str(root.GetContainedDataPtr()->GetRootElementName()));
}

TEST_F(TypedDataContainerTest, LoadFromTemplateReadsTheTransformResult)
{
    TestEntryType made(false);
    // "Entry" arrives in the stylesheet as Prefix and "TypeKey" as Type, giving an Entry element
    // with that Key. Its Name is the name attribute of tdc_input.xml, the input configured for the
    // template.
    ASSERT_TRUE(made.LoadFromTemplate(nullptr, TypedDataContainer::TDC_BASE_DATA_TEMPLATE, "Entry", "TypeKey", false))
        << made.GetContainedDataPtr()->GetLastError();
    EXPECT_EQ("from-template", Str(made.GetName()));
    EXPECT_EQ("TypeKey", Str(made.GetKey()));
    EXPECT_TRUE(made.GetEnabled());
    EXPECT_NE(nullptr, made.GetContainedDataPtr());

    TestEntryType fromSource(false);
    // This form takes an input document in place of the parameters. With an empty Prefix the
    // stylesheet falls back to the element name Entry.
    ASSERT_TRUE(fromSource.LoadFromTemplate(nullptr, TypedDataContainer::TDC_BASE_DATA_TEMPLATE,
                                            (m_root / "Config" / "tdc_other.xml").string().c_str(), true));
    EXPECT_EQ("from-source", Str(fromSource.GetName()));
    EXPECT_EQ(nullptr, fromSource.GetContainedDataPtr());

    // A read-only load drops the wrapper also when the template does not exist.
    TestEntryType unknown(false);
    EXPECT_FALSE(unknown.LoadFromTemplate(nullptr, "NoSuchTemplate", "Entry", "T", true));
    EXPECT_EQ(nullptr, unknown.GetContainedDataPtr());
}

TEST_F(TypedDataContainerTest, ExtraAtTheLengthIsMadeFromTheBaseTemplate)
{
    TestRootType root(true);
    // Asking for the index equal to the length creates a new extra. With an empty list that is
    // index 0, and the type name becomes the Key through the Type parameter.
    TestEntryType* pExtra = root.GetExtra(0);
    ASSERT_NE(nullptr, pExtra);
    EXPECT_EQ("from-template", Str(pExtra->GetName()));
    EXPECT_EQ("TestEntryType", Str(pExtra->GetKey()));
    EXPECT_EQ(1, root.GetExtraLength());
    // With one extra in the list, 2 is past the length and -1 is before the start, so both give
    // null and add nothing. Index 1 would add another one.
    EXPECT_EQ(nullptr, root.GetExtra(2));
    EXPECT_EQ(nullptr, root.GetExtra(-1));
    EXPECT_EQ(1, root.GetExtraLength());
}

TEST_F(TypedDataContainerTest, LoadFromModelNeedsTheModelList)
{
    TestEntryType entry(false);
    // Without the shared model list there is nothing to read from, so the load fails and leaves no
    // wrapper.
    EXPECT_FALSE(entry.LoadFromModel(nullptr, "Doc", "//Entry[@Key='b']", false));
    EXPECT_EQ(nullptr, entry.GetContainedDataPtr());

    TypedDataContainer::LoadModelList();
    ASSERT_NE(nullptr, TypedDataContainer::m_XMLModelList);
    ASSERT_TRUE(TypedDataContainer::m_XMLModelList->LoadModelFromStream("Doc", kDocument));
    // The query picks one element of the model, so the entry reads b and not the first Entry of
    // the document.
    ASSERT_TRUE(entry.LoadFromModel(nullptr, "Doc", "//Entry[@Key='b']", false));
    EXPECT_EQ("Beta", Str(entry.GetName()));
    EXPECT_FALSE(entry.LoadFromModel(nullptr, "NoSuchModel", "", true));
    // The entry was valid from the load before, and a failed reload must not leave it so.
    EXPECT_FALSE(entry.Valid());
    EXPECT_EQ(nullptr, entry.GetContainedDataPtr());
    // TearDown releases the list again, so a release must also work when the list is already gone.
    TypedDataContainer::ReleaseModelList();
    EXPECT_EQ(nullptr, TypedDataContainer::m_XMLModelList);
}

TEST_F(TypedDataContainerTest, NullLookupKeepsTheOneOfAnEarlierLoad)
{
    // Declared before the container that remembers it, and so destroyed after it. The container
    // uses it again in the load that passes null.
    TableValueLookup lookup;
    lookup.m_values["EntryName"] = "Resolved";
    const char* const szDocument = "<Entry Key=\"k\"><Name><![CDATA[RefLookup=EntryName]]></Name></Entry>";

    TestEntryType entry(false);
    Wrapper first = FromText(szDocument);
    // The lookup passed here is remembered by the entry and resolves the reference during the
    // load.
    ASSERT_TRUE(entry.LoadFromDataPacket(&lookup, first.get(), false));
    EXPECT_EQ("Resolved", Str(entry.GetName()));

    ASSERT_TRUE(entry.LoadFromFile(nullptr, ConfigFile("ref.xml", szDocument).c_str(), false));
    EXPECT_EQ("Resolved", Str(entry.GetName()));

    // Without any lookup the reference resolves to nothing.
    TestEntryType fresh(false);
    ASSERT_TRUE(fresh.LoadFromDataPacket(nullptr, first.get(), false));
    EXPECT_EQ("", Str(fresh.GetName()));
}

TEST_F(TypedDataContainerTest, ReloadOfAWritableContainerReadsTheNewDocumentOnly)
{
    TestRootType root(false);
    ASSERT_TRUE(root.LoadFromFile(nullptr, ConfigFile("doc.xml", kDocument).c_str(), false));
    const char* const szSecond =
        "<TestRoot Name=\"second\"><Entry Key=\"c\" Group=\"g\"><Name>Gamma</Name></Entry></TestRoot>";
    // Writable again: the load replaces the earlier content and does not add to it, unlike the
    // read-only reload further down.
    ASSERT_TRUE(root.LoadFromFile(nullptr, ConfigFile("second.xml", szSecond).c_str(), false));
    // The entries of the first document read from the wrapper that the load released.
    ASSERT_EQ(1, root.GetEntryLength());
    EXPECT_EQ("Gamma", Str(root.GetEntry(0)->GetName()));
    EXPECT_EQ(0, root.GetExtraLength());
    // One wrapper is alive, so the one of the first document was released with its entries.
    EXPECT_EQ(m_nWrappersBefore + 1, XMLDataWrapper::s_nXMLDataWrapperCnt);
    // A change written back after the reload shows that the new entry is tied to the new document.
    root.GetEntry(0)->SetName("Gamma2");
    EXPECT_TRUE(root.UpdateContainedData());
    EXPECT_EQ("Gamma2", Str(root.GetContainedDataPtr()->GetSingleValue("//Entry/Name", TRUE)));

    // Its own wrapper handed back is read again.
    ASSERT_TRUE(root.LoadFromDataPacket(nullptr, root.GetContainedDataPtr(), false));
    ASSERT_EQ(1, root.GetEntryLength());
    EXPECT_EQ("Gamma2", Str(root.GetEntry(0)->GetName()));
    EXPECT_EQ(m_nWrappersBefore + 1, XMLDataWrapper::s_nXMLDataWrapperCnt);
}

TEST_F(TypedDataContainerTest, ReloadOfAReadOnlyContainerAddsToItsLists)
{
    TestRootType root(false);
    ASSERT_TRUE(root.LoadFromFile(nullptr, ConfigFile("doc.xml", kDocument).c_str(), true));
    const char* const szSecond = "<TestRoot><Entry Key=\"a\"/><Entry Key=\"c\"><Name>Gamma</Name></Entry></TestRoot>";
    ASSERT_TRUE(root.LoadFromFile(nullptr, ConfigFile("second.xml", szSecond).c_str(), true));
    // The first document gives a and b; of the second, a is refused as a duplicate and c is
    // appended, which makes three with c at index 2.
    ASSERT_EQ(3, root.GetEntryLength());
    EXPECT_EQ("Alpha", Str(root.GetEntry("a")->GetName()));
    EXPECT_EQ("Gamma", Str(root.GetEntry(2)->GetName()));
    EXPECT_EQ("Duplicate Index for Entry, Index = a", Str(root.GetLastError()));
}

TEST_F(TypedDataContainerTest, ClearForgetsTheMembersAndTheWrapper)
{
    TestRootType root(false);
    ASSERT_TRUE(root.LoadFromFile(nullptr, ConfigFile("doc.xml", kDocument).c_str(), false));
    // Six containers: the root, two entries, two extras and the option set. The options inside the
    // set are not containers and do not count.
    EXPECT_EQ(m_nContainersBefore + 6, TypedDataContainer::s_TypeDataContainerCnt);
    root.Clear();
    EXPECT_FALSE(root.Valid());
    EXPECT_EQ(nullptr, root.GetContainedDataPtr());
    EXPECT_EQ(0, root.GetEntryLength());
    EXPECT_EQ(0, root.GetExtraLength());
    EXPECT_EQ("", Str(root.GetName()));
    ASSERT_NE(nullptr, root.GetOptionSet()); // a child object is kept and reset
    EXPECT_EQ(0, root.GetOptionSet()->GetOptionLength());
    // The root and its option set remain; the entries and extras were deleted.
    EXPECT_EQ(m_nContainersBefore + 2, TypedDataContainer::s_TypeDataContainerCnt);
    EXPECT_EQ(m_nWrappersBefore, XMLDataWrapper::s_nXMLDataWrapperCnt);
}

// ---- Child containers ----

TEST_F(TypedDataContainerTest, DeletingAChildLeavesTheParentsWrapperUsable)
{
    TestRootType root(false);
    ASSERT_TRUE(root.LoadFromFile(nullptr, ConfigFile("doc.xml", kDocument).c_str(), false));
    // Fetched before the removal, so that the checks below look at the same wrapper the deleted
    // entry was sharing.
    XMLDataWrapper* pData = root.GetContainedDataPtr();
    root.RemoveEntry("a", "Base");
    ASSERT_EQ(1, root.GetEntryLength());
    EXPECT_EQ(nullptr, root.GetEntry("a"));
    ASSERT_TRUE(pData->Loaded());
    // Removing the entry deletes the object; its element stays in the document.
    EXPECT_EQ("Alpha", Str(pData->GetSingleValue("//Entry[@Key='a']/Name", TRUE)));

    root.GetEntry("b")->SetName("Beta2");
    // The write-back runs over the remaining entry and must still find its element, though an
    // element without an object now stands before it.
    EXPECT_TRUE(root.UpdateContainedData());
    EXPECT_EQ("Beta2", Str(pData->GetSingleValue("//Entry[@Key='b']/Name", TRUE)));
}

TEST_F(TypedDataContainerTest, SetContainedDataPtrReadsTheActiveNodeOfASharedWrapper)
{
    Wrapper data = FromText(kDocument);
    // Moves the active node of the wrapper to entry b. The child reads from there and needs no
    // query of its own.
    ASSERT_TRUE(data->SelectNode("//Entry[@Key='b']", TRUE));
    {
        TestEntryType child(false);
        ASSERT_TRUE(child.SetContainedDataPtr(data.get(), nullptr, true, true));
        EXPECT_EQ("Beta", Str(child.GetName()));
        // A read-only child never releases the wrapper it shares.
        EXPECT_EQ(data.get(), child.GetContainedDataPtr());
    }
    // The child has been destroyed by now, and the wrapper it shared must have survived that.
    EXPECT_TRUE(data->Loaded());

    // Attached as its own document, the container reads the root element.
    TestRootType* pOwner = new TestRootType(false);
    XMLDataWrapper* pOwned = Factory().GetNewXMLDataWrapper(kDocument, false);
    ASSERT_TRUE(pOwner->SetContainedDataPtr(pOwned, nullptr, false, false));
    EXPECT_EQ("root", Str(pOwner->GetName()));
    // Attaching the wrapper it already owns again keeps it.
    ASSERT_TRUE(pOwner->SetContainedDataPtr(pOwned, nullptr, false, false));
    EXPECT_TRUE(pOwned->Loaded());
    delete pOwner; // deletes pOwned
}

// ---- Keyed list rules of the generated pattern ----

TEST_F(TypedDataContainerTest, DuplicateKeyKeepsTheFirstEntry)
{
    const char* const szDocument = R"(<TestRoot>
      <Entry Key="k"><Name>First</Name></Entry>
      <Entry Key="k"><Name>Second</Name></Entry>
    </TestRoot>)";
    TestRootType root(false);
    // The load succeeds although a duplicate was refused, so success alone does not tell that
    // every element was taken. The last error does.
    ASSERT_TRUE(root.LoadFromFile(nullptr, ConfigFile("dup.xml", szDocument).c_str(), false));
    ASSERT_EQ(1, root.GetEntryLength());
    EXPECT_EQ("First", Str(root.GetEntry("k")->GetName()));
    EXPECT_EQ(-2, root.GetLastErrorNum());
    EXPECT_EQ("Duplicate Index for Entry, Index = k", Str(root.GetLastError()));
    // The same message also goes to a log file in the Capture folder, where it outlasts the
    // container.
    EXPECT_NE(std::string::npos,
              ReadFile(m_root / "Capture" / "FeatureLoadIssueList.log").find("Duplicate Index for Entry, Index = k"));
}

TEST_F(TypedDataContainerTest, KeysAreCaseSensitiveAndRemoveNeedsTheFeature)
{
    TestRootType root(false);
    ASSERT_TRUE(root.LoadFromFile(nullptr, ConfigFile("doc.xml", kDocument).c_str(), false));
    EXPECT_EQ(nullptr, root.GetEntry("A"));
    // Index 2 equals the length. Entries are not created on demand as extras are, so the answer is
    // null.
    EXPECT_EQ(nullptr, root.GetEntry(2));
    EXPECT_EQ(nullptr, root.GetEntry(-1));

    // The key matches but the feature does not, so nothing is removed and the key still leads to
    // the entry at index 0.
    root.RemoveEntry("a", "OtherFeature");
    EXPECT_EQ(2, root.GetEntryLength());
    ASSERT_NE(nullptr, root.GetEntry("a"));
    EXPECT_EQ(root.GetEntry("a"), root.GetEntry(0));

    root.RemoveEntry("a", "Base");
    EXPECT_EQ(1, root.GetEntryLength());
    EXPECT_EQ(nullptr, root.GetEntry("a"));
    // The list closes the gap, so b moves from index 1 to index 0.
    EXPECT_EQ("b", Str(root.GetEntry(0)->GetKey()));
}

TEST_F(TypedDataContainerTest, ClearEntryDeletesEveryEntryExactlyOnce)
{
    TestRootType root(true);
    TestEntryType* pReplaced = new TestEntryType(true);
    TestEntryType* pTwice = new TestEntryType(true);
    root.AddNewEntry(pReplaced, "k");
    root.AddNewEntry(new TestEntryType(true), "k"); // the map forgets pReplaced; the list keeps it
    root.AddNewEntry(pTwice, "m");
    root.AddNewEntry(pTwice, "n"); // one entry under two keys and twice in the list
    // The list holds pReplaced, the second k and pTwice two times. The live count below is also 4,
    // but for the root and three entries.
    EXPECT_EQ(4, root.GetEntryLength());
    EXPECT_EQ(m_nContainersBefore + 4, TypedDataContainer::s_TypeDataContainerCnt);

    // Neither the map nor the list alone is enough to delete from: the map has lost pReplaced, and
    // the list would delete pTwice twice.
    root.ClearEntry();
    EXPECT_EQ(0, root.GetEntryLength());
    EXPECT_EQ(nullptr, root.GetEntry("k"));
    EXPECT_EQ(nullptr, root.GetEntry("n"));
    EXPECT_EQ(m_nContainersBefore + 1, TypedDataContainer::s_TypeDataContainerCnt);
}

TEST_F(TypedDataContainerTest, ListOfTextGrowsByOneAtItsLength)
{
    TestEntryType entry(true);
    entry.AddNewTag("t");
    // The list has one tag, so asking for index 1 appends an empty one and the length becomes 2.
    // Indexes 5 and -1 give an empty text and add nothing.
    EXPECT_EQ("", Str(entry.GetTag(1)));
    EXPECT_EQ(2, entry.GetTagLength());
    EXPECT_EQ("", Str(entry.GetTag(5)));
    EXPECT_EQ("", Str(entry.GetTag(-1)));
    EXPECT_EQ(2, entry.GetTagLength());
}

// ---- Clone ----

TEST_F(TypedDataContainerTest, CloneOfALoadedRootIsAnIndependentCopy)
{
    TestRootType root(false);
    ASSERT_TRUE(root.LoadFromFile(nullptr, ConfigFile("doc.xml", kDocument).c_str(), false));
    // Set in code and absent from the document, so the copy can have it only if Clone carries it
    // over separately.
    root.SetFeatureID("F1");
    std::unique_ptr<TypedDataContainer> copy(root.Clone());
    ASSERT_NE(nullptr, copy);
    // Clone returns the base type. The cast is valid because a copy has the class of the object it
    // was made from.
    TestRootType& rCopy = static_cast<TestRootType&>(*copy);
    ExpectDocumentMembers(rCopy);
    EXPECT_EQ("F1", Str(rCopy.GetFeatureID()));
    EXPECT_NE(root.GetContainedDataPtr(), rCopy.GetContainedDataPtr());
    // The copy has entries of its own, so either root can be changed or deleted without touching
    // the other.
    EXPECT_NE(root.GetEntry(0), rCopy.GetEntry(0));
}

TEST_F(TypedDataContainerTest, CloneWithoutDocumentCopiesTheMembers)
{
    std::unique_ptr<TestRootType> root = BuiltRoot();
    // There is no document to copy here, so the content of the clone has to come from the members.
    std::unique_ptr<TypedDataContainer> copy(root->Clone());
    ASSERT_NE(nullptr, copy);
    TestRootType& rCopy = static_cast<TestRootType&>(*copy);
    EXPECT_TRUE(rCopy.Valid());
    EXPECT_EQ("r", Str(rCopy.GetName()));
    ASSERT_NE(nullptr, rCopy.GetEntry("a"));
    EXPECT_EQ("Alpha", Str(rCopy.GetEntry("a")->GetName()));
    ASSERT_EQ(1, rCopy.GetExtraLength());
    EXPECT_EQ("Ex1", Str(rCopy.GetExtra(0)->GetName()));
    EXPECT_EQ(10, rCopy.GetOptionSet()->GetOption("1")->lValue);
}

// A copy of an object without a document whose name no element can have is left as a
// document that did not load leaves it; a name an element can have is copied whole.
TEST_F(TypedDataContainerTest, CloneWithoutDocumentUnderANameNoElementCanHaveLoadsNothing)
{
    // A leading digit, a space, a prefix nobody declared, an empty name and markup. For each of
    // them Clone still returns an object, so a caller has to check Valid and not just for null.
    for (const char* szName : {"1r", "a b", "p:q", "", "<r>"})
    {
        SCOPED_TRACE(szName);
        std::unique_ptr<TestRootType> root = BuiltRoot();
        root->SetContainerName(szName);
        std::unique_ptr<TypedDataContainer> copy(root->Clone());
        ASSERT_NE(nullptr, copy);
        EXPECT_FALSE(copy->Valid());
        EXPECT_EQ(nullptr, copy->GetContainedDataPtr());
    }
    std::unique_ptr<TestRootType> root = BuiltRoot();
    // An underscore, a hyphen and a digit after the first character are all allowed in an element
    // name.
    root->SetContainerName("Other_Name-2");
    std::unique_ptr<TypedDataContainer> copy(root->Clone());
    ASSERT_NE(nullptr, copy);
    EXPECT_TRUE(copy->Valid());
    // The copy has a document although its source has none.
    ASSERT_NE(nullptr, copy->GetContainedDataPtr());
    EXPECT_EQ("Other_Name-2", Str(copy->GetContainedDataPtr()->GetRootElementName()));
    EXPECT_EQ("Alpha", Str(static_cast<TestRootType&>(*copy).GetEntry("a")->GetName()));
}

TEST_F(TypedDataContainerTest, CloneOfAnEntryCopiesItsOwnElement)
{
    TestRootType root(false);
    ASSERT_TRUE(root.LoadFromFile(nullptr, ConfigFile("doc.xml", kDocument).c_str(), false));
    // The entry shares the root's wrapper, yet the copy must hold b and not the first entry of the
    // document.
    std::unique_ptr<TypedDataContainer> copy(root.GetEntry("b")->Clone());
    ASSERT_NE(nullptr, copy);
    TestEntryType& rCopy = static_cast<TestEntryType&>(*copy);
    EXPECT_EQ("Beta", Str(rCopy.GetName()));
    EXPECT_EQ("b", Str(rCopy.GetKey()));
    EXPECT_EQ("g2", Str(rCopy.GetGroup()));
}

TEST_F(TypedDataContainerTest, ReadOnlyRefusesCloneAndUpdate)
{
    TestRootType root(false);
    ASSERT_TRUE(root.LoadFromFile(nullptr, ConfigFile("doc.xml", kDocument).c_str(), true));
    EXPECT_EQ(nullptr, root.Clone());
    EXPECT_EQ(-1, root.GetLastErrorNum());
    EXPECT_EQ("Clone not supported for read only objects", Str(root.GetLastError()));

    // A save writes the members back first, so it fails with the message about the update, and no
    // file is created.
    EXPECT_FALSE(root.SaveContents((m_root / "Capture" / "out.xml").string().c_str()));
    EXPECT_EQ("Update not supported for read only objects", Str(root.GetLastError()));
    EXPECT_FALSE(std::filesystem::exists(m_root / "Capture" / "out.xml"));
}

// ---- Write-back and save ----

TEST_F(TypedDataContainerTest, UpdatedMembersSurviveSaveAndReload)
{
    // The keys and groups contain apostrophes, double quotes and, in the second entry, both. The
    // write-back finds an element by these attributes, so a wrongly quoted value would miss it and
    // lose the new name.
    const char* const szDocument = R"(<TestRoot Name="root">
      <Entry Key="O'Brien" Group='say "hi"'><Name>Quoted</Name></Entry>
      <Entry Key="it's" Group='both " and &apos;'><Name>Both</Name></Entry>
      <Entry Key="plain" Group="g"><Name>Plain</Name><Tag>t1</Tag></Entry>
      <OptionSet><Option Index="1">10</Option></OptionSet>
    </TestRoot>)";
    TestRootType root(false);
    ASSERT_TRUE(root.LoadFromFile(nullptr, ConfigFile("quoted.xml", szDocument).c_str(), false));
    ASSERT_EQ(3, root.GetEntryLength());
    root.SetName("renamed");
    root.GetEntry("O'Brien")->SetName("Quoted2");
    root.GetEntry("it's")->SetName("Both2");
    root.GetEntry("plain")->SetEnabled(true);
    root.GetEntry("plain")->GetTag(0); // the value stays; only written back
    // The child object's value is changed directly, without a setter, and the write-back must
    // still pick it up.
    root.GetOptionSet()->GetOption("1")->lValue = 99;

    const std::string strSaved = (m_root / "Capture" / "saved.xml").string();
    // No separate update is called before; the save itself brings the members into the document.
    ASSERT_TRUE(root.SaveContents(strSaved.c_str())) << root.GetLastError();

    TestRootType reloaded(false);
    // Read from the file into a new object, so the checks see what was saved and not what the
    // first root still has in memory.
    ASSERT_TRUE(reloaded.LoadFromFile(nullptr, strSaved.c_str(), true));
    EXPECT_EQ("renamed", Str(reloaded.GetName()));
    EXPECT_EQ("Quoted2", Str(reloaded.GetEntry("O'Brien")->GetName()));
    EXPECT_EQ("Both2", Str(reloaded.GetEntry("it's")->GetName()));
    EXPECT_TRUE(reloaded.GetEntry("plain")->GetEnabled());
    EXPECT_EQ("t1", Str(reloaded.GetEntry("plain")->GetTag(0)));
    EXPECT_EQ(99, reloaded.GetOptionSet()->GetOption("1")->lValue);
}

TEST_F(TypedDataContainerTest, AbsentEmptyElementIsNotCreatedByWriteBack)
{
    TestEntryType entry(false);
    // Has neither a Name element nor a Group attribute, so both members are empty after the load.
    Wrapper data = FromText("<Entry Key=\"k\"><Enabled>true</Enabled></Entry>");
    ASSERT_TRUE(entry.LoadFromDataPacket(nullptr, data.get(), false));
    // Writing an empty member creates neither its element nor its attribute, so an unchanged
    // document does not grow by being updated.
    EXPECT_TRUE(entry.UpdateContainedData());
    EXPECT_FALSE(entry.GetContainedDataPtr()->NodeExists("//Entry/Name", TRUE));
    EXPECT_FALSE(entry.GetContainedDataPtr()->NodeExists("//Entry/@Group", TRUE));
    EXPECT_EQ("k", Str(entry.GetContainedDataPtr()->GetSingleValue("//Entry/@Key", TRUE)));
}

TEST_F(TypedDataContainerTest, FailedSaveReportsTheWrappersReason)
{
    TestRootType root(false);
    ASSERT_TRUE(root.LoadFromFile(nullptr, ConfigFile("doc.xml", kDocument).c_str(), false));
    // A folder cannot be written as a file.
    EXPECT_FALSE(root.SaveContents((m_root / "Capture").string().c_str()));
    EXPECT_EQ(-1, root.GetLastErrorNum());
    // Position 0 means that the message starts with this text; what follows is the wrapper's
    // reason and is not compared.
    EXPECT_EQ(0u, Str(root.GetLastError()).find("SaveContents Failed: Cannot Save Contents to File"));

    // Built in code and never loaded, so it has no document to save. The failure carries the same
    // prefix as one caused by the file.
    TestRootType never(true);
    EXPECT_FALSE(never.SaveContents((m_root / "Capture" / "never.xml").string().c_str()));
    EXPECT_EQ(0u, Str(never.GetLastError()).find("SaveContents Failed: "));
}

// ---- Dumps ----

TEST_F(TypedDataContainerTest, BuildAndReturnDataContentDumpsWithFeatureMarkers)
{
    std::unique_ptr<TestRootType> root = BuiltRoot();
    // The caller owns the returned wrapper, so it goes straight into a smart pointer.
    Wrapper content(root->BuildAndReturnDataContent());
    ASSERT_NE(nullptr, content);
    ASSERT_TRUE(content->Loaded());
    EXPECT_EQ("//TestRoot", Str(content->GetDataAccessQuery()));
    // Each container element carries its FeatureID, here the default "Base", and the option does
    // not. Empty and false values are written as well, such as the empty Group and the false
    // Enabled of the extra.
    EXPECT_EQ("<TestRoot FeatureID=\"Base\" Name=\"r\">"
              "<Entry FeatureID=\"Base\" Group=\"g1\" Key=\"a\"><Name>Alpha</Name><Enabled>true</Enabled>"
              "<Tag>t1</Tag></Entry>"
              "<Extra FeatureID=\"Base\" Group=\"\" Key=\"x1\"><Name>Ex1</Name><Enabled>false</Enabled></Extra>"
              "<OptionSet FeatureID=\"Base\"><Option Index=\"1\">10</Option></OptionSet>"
              "</TestRoot>",
              Str(content->GetContainedXML(TRUE, false)));
}

TEST_F(TypedDataContainerTest, DumpMergeContentsAddressesElementsByQuery)
{
    // No unkeyed entry: the wrapper cannot create an element from a query that has a
    // position and then attributes ("Extra[1][@Key=...]").
    std::unique_ptr<TestRootType> root = BuiltRoot(false);
    // The dump needs a loaded document to write into; the root element with its Name is already
    // there.
    FullWrapper output(Factory().GetNewFullFunctionXMLDataWrapper("<TestRoot Name=\"r\"/>", false));
    ASSERT_TRUE(output && output->Loaded());
    ASSERT_TRUE(root->DumpMergeContents("", output.get(), -1, false));
    output->RebuildDocumentWrapper();
    // Unlike the full dump above, neither the root nor the option set gets a FeatureID here, and
    // the entry's attributes stand in another order.
    EXPECT_EQ("<TestRoot Name=\"r\">"
              "<Entry Key=\"a\" Group=\"g1\" FeatureID=\"Base\"><Name>Alpha</Name><Enabled>true</Enabled>"
              "<Tag>t1</Tag></Entry>"
              "<OptionSet><Option Index=\"1\">10</Option></OptionSet>"
              "</TestRoot>",
              Str(output->GetContainedXML(TRUE, false)));
}

TEST_F(TypedDataContainerTest, BuildUpdateQueryCarriesTheAttributesQuotedSafely)
{
    TestOptionSetType options(true);
    TestEntryType entry(true);
    // An option set has no attributes to be found by, so the query is the bare element name.
    EXPECT_EQ("OptionSet", Str(entry.BuildUpdateQuery("OptionSet", &options)));
    entry.SetKey("k");
    entry.SetGroup("it's");
    // The key takes single quotes, while the group contains an apostrophe and so takes double
    // ones. The spaces around "and" and before the bracket are part of the compared text.
    EXPECT_EQ("Entry[@Key='k'  and @Group=\"it's\" ]", Str(entry.BuildUpdateQuery("Entry", &entry)));
}

TEST_F(TypedDataContainerTest, QuotedValuesSelectExactlyTheirElement)
{
    // XPath 1.0 has no escape for a quote inside a literal. A value with one kind of quote is put
    // in the other kind, and a value with both is joined from pieces: it's "x" becomes 'it', then
    // "'", then 's "x"', inside concat.
    struct Case
    {
        const char* szValue;
        const char* szLiteral;
    } const cases[] = {
        {"plain", "'plain'"},
        {"", "''"},
        {"O'Brien", "\"O'Brien\""},
        {"say \"hi\"", "'say \"hi\"'"},
        {"it's \"x\"", "concat('it',\"'\",'s \"x\"')"},
        {"'\"'", "concat(\"'\",'\"',\"'\")"},
        {"a' or '1'='1", "\"a' or '1'='1\""},
    };
    // One element for each case, with the same values written by the rules of XML. A value added
    // to the table needs its element here.
    Wrapper data = FromText("<List><E v=\"plain\"/><E v=\"\"/><E v=\"O'Brien\"/><E v='say \"hi\"'/>"
                            "<E v=\"it's &quot;x&quot;\"/><E v=\"'&quot;'\"/><E v=\"a' or '1'='1\"/></List>");
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.szValue);
        const zelkString sLiteral = QuoteProbe::QuoteXPathValue(c.szValue);
        EXPECT_EQ(c.szLiteral, Str(sLiteral));
        // Exactly one element must match. Put in plain single quotes, the last value would read
        // @v='a' or '1'='1', which is true for all seven elements.
        const std::string strCount = "count(//E[@v=" + Str(sLiteral) + "])";
        EXPECT_EQ("1", Str(data->GetSingleValue(strCount.c_str(), TRUE)));
    }
}

// ---- DOM node operations ----

TEST_F(TypedDataContainerTest, DOMNodeOperationsBuildElements)
{
    FullWrapper data(Factory().GetNewFullFunctionXMLDataWrapper("<Root/>", false));
    ASSERT_TRUE(data && data->Loaded());
    // The document and the root node belong to the wrapper; the test must not release them.
    xercesc::DOMDocument* pDoc = data->GetContainedDocument();
    xercesc::DOMNode* pRoot = data->GetRawDOM(TRUE, false);
    TestEntryType entry(true);

    // A missing parent, document or wrapper is answered with false.
    EXPECT_FALSE(entry.CreateTextNode(nullptr, pDoc, "A", "1"));
    EXPECT_FALSE(entry.CreateTextNode(pRoot, nullptr, "A", "1"));
    EXPECT_FALSE(entry.CreateCDataNode(nullptr, pDoc, "A", "1"));
    EXPECT_FALSE(entry.CreateTextNodeWithAttr(pRoot, nullptr, "A", "1", "n", "v"));
    EXPECT_FALSE(entry.AppendCDataValue(data.get(), nullptr, "A", "1"));
    EXPECT_FALSE(entry.AppendCDataValue(nullptr, pRoot, "A", "1"));
    EXPECT_FALSE(entry.CreateTextNode(pRoot, pDoc, "bad name", "1")); // the DOM refuses the name

    EXPECT_TRUE(entry.CreateTextNode(pRoot, pDoc, "Text", "a<b"));
    EXPECT_TRUE(entry.CreateCDataNode(pRoot, pDoc, "Data", "x]y"));
    EXPECT_TRUE(entry.CreateTextNodeWithAttr(pRoot, pDoc, "Attr", "v", "n", "it's"));
    // CDATA text is written as it stands: "&lt;" in it is four characters of the value.
    EXPECT_TRUE(entry.AppendCDataValue(data.get(), pRoot, "Appended", "<tag>&lt;"));
    // None of the refused calls above has left a trace in the document. In the Text element the
    // serializer escapes the "<", while the CDATA sections keep their characters as given.
    EXPECT_EQ("<Root><Text>a&lt;b</Text><Data><![CDATA[x]y]]></Data><Attr n=\"it's\">v</Attr>"
              "<Appended><![CDATA[<tag>&lt;]]></Appended></Root>",
              Str(data->GetContainedXML(TRUE, false)));
    // The query is relative to the active node.
    EXPECT_EQ("", Str(entry.GetCDataValue(data.get(), "Appended")));
    // Until here the active node was not Root, so the relative query found nothing. Selecting Root
    // is what makes the same call return the value.
    ASSERT_TRUE(data->SelectNode("//Root", TRUE));
    EXPECT_EQ("<tag>&lt;", Str(entry.GetCDataValue(data.get(), "Appended")));
    EXPECT_EQ("", Str(entry.GetCDataValue(data.get(), "Missing")));
    EXPECT_EQ("", Str(entry.GetCDataValue(nullptr, "Appended")));
}

// ---- Simple-typed values and the last error ----

TEST_F(TypedDataContainerTest, SimpleTypeDataConvertsByKind)
{
    // A value is set from one text and read back as another. Numbers and strings return unchanged,
    // spaces included, while flags are normalized, so "Yes" comes back as "true".
    struct Case
    {
        ParameterList::ParameterDataEnum eType;
        const char* szIn;
        const char* szOut;
    } const cases[] = {
        {ParameterList::dcLong, "-42", "-42"},  {ParameterList::dcBool, "Yes", "true"},
        {ParameterList::dcBool, "no", "false"}, {ParameterList::dcInt, "7", "7"},
        {ParameterList::dcDouble, "2.5", "2.5"}, {ParameterList::dcChar, "41", "41"},
        {ParameterList::dcString, " as is ", " as is "}, {ParameterList::dcUnknown, "text", "text"},
        {ParameterList::dcFixedChar, "fixed", "fixed"},
    };
    TestEntryType entry(true);
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.szIn);
        TypedDataContainer::SimpleDataContainer element;
        EXPECT_EQ("Base", Str(element.FeatureID));
        // Must be set before the value, because the kind decides which conversion is applied.
        element.dcType = c.eType;
        EXPECT_TRUE(entry.SetSimpleTypeData(&element, c.szIn));
        EXPECT_EQ(c.szOut, Str(entry.GetSimpleTypeData(&element)));
    }
    TypedDataContainer::SimpleDataContainer flag;
    flag.dcType = ParameterList::dcBool;
    entry.SetSimpleTypeData(&flag, "Y");
    EXPECT_TRUE(flag.bValue);
    TypedDataContainer::SimpleDataContainer character;
    character.dcType = ParameterList::dcChar;
    entry.SetSimpleTypeData(&character, "41");
    // The text is the character code in hexadecimal: 41 is 65 in decimal, which is "A". Reading
    // the text back, as the table does, would not show this.
    EXPECT_EQ('A', character.cValue);
}

TEST_F(TypedDataContainerTest, LastErrorKeepsLongTextsWhole)
{
    TestEntryType entry(true);
    // Makes a message of 262 characters: 6 before the long text, 250 in it and 6 after it.
    const std::string strLong(250, 'x');
    entry.SetLastError(-7, "start %s end %d", strLong.c_str(), 5);
    EXPECT_EQ(-7, entry.GetLastErrorNum());
    EXPECT_EQ("start " + strLong + " end 5", Str(entry.GetLastError()));

    // A null format changes the number and keeps the earlier text, so after such a call the two
    // may belong to different errors.
    entry.SetLastError(3, nullptr);
    EXPECT_EQ(3, entry.GetLastErrorNum());
    EXPECT_EQ("start " + strLong + " end 5", Str(entry.GetLastError()));
}

} // namespace
