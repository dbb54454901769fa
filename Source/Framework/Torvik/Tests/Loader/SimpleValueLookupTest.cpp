// The option-value lookup: option files read, laid over one another entry by entry, and
// answered by name as text with its source or as XML, references followed to another
// option and cycles cut.
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include <xercesc/dom/DOMNode.hpp>

#include "FullFunctionXMLDataWrapper.h"
#include "OptionTestFixture.h"
#include "SimpleValueLookup.h"
#include "ThesselFactory.h"

namespace
{

// Shows the recorded overlays.
class ProbeLookup : public SimpleValueLookup
{
public:
    using SimpleValueLookup::m_OverlayList;
};


// Spells a node and its direct children as names joined by slashes, without going deeper:
// <Value><Map><Key/></Map></Value> gives "Value/Map". Text shows as #text and CDATA as
// #cdata-section, so white space between elements is visible, and a null node gives "null".
std::string XMLOf(xercesc::DOMNode* pNode)
{
    if (pNode == nullptr)
        return "null";
    std::string strText = zelkString(pNode->getNodeName());
    for (xercesc::DOMNode* pChild = pNode->getFirstChild(); pChild != nullptr; pChild = pChild->getNextSibling())
        strText += "/" + std::string(zelkString(pChild->getNodeName()));
    return strText;
}

// Adds nothing to the base but a suite name of its own. The base ends the XML engine in TearDown,
// so lookups are locals of the test body: they are gone before the engine is.
class SimpleValueLookupTest : public OptionTestFixture
{
};

} // namespace

TEST_F(SimpleValueLookupTest, AMissingFileGivesAnEmptyLookupThatKnowsItsName)
{
    ProbeLookup lookup;
    // Asked before Initialize, when there is no document yet.
    EXPECT_EQ("No valid xml pointer", lookup.GetLastError());
    const std::string strMissing = (m_root / "Config" / "NoSuchOptions.xml").string();
    testing::internal::CaptureStdout();
    // A missing file is not a failure: the lookup starts with an empty document and reports that
    // on standard output. A malformed file is a failure, as the next test shows.
    EXPECT_TRUE(lookup.Initialize(strMissing, nullptr));
    const std::string strOut = testing::internal::GetCapturedStdout();
    EXPECT_NE(std::string::npos,
              strOut.find("Option file [" + strMissing + "] not loaded, loading empty container!!!\n"))
        << strOut;
    // The name is kept although nothing was read from it.
    EXPECT_EQ(strMissing, lookup.GetInitializationStr());
    EXPECT_TRUE(lookup.GetListOfOptionNames().empty());
    // A miss leaves the value as the caller passed it but still sets the source to "Base". The
    // result has to be judged by the return value, not by the source.
    ExpectAnswer(lookup, "Alpha", false, "untouched", "Base");
    xercesc::DOMNode* pNode = nullptr;
    zelkString strSource;
    EXPECT_FALSE(lookup.GetXMLValue("Alpha", pNode, strSource));
}

TEST_F(SimpleValueLookupTest, AMalformedFileKeepsThePreviousDocument)
{
    SimpleValueLookup lookup;
    const std::string strGood =
        WriteConfigFile("Good.xml", OptionDocument("<Config Name='Alpha'><Value>1</Value></Config>"));
    ASSERT_TRUE(lookup.Initialize(strGood, nullptr));
    // Both elements are left open, so the parser refuses the file.
    const std::string strBad = WriteConfigFile("Bad.xml", "<BehavioralConfigValues><Config Name='Alpha'>");
    testing::internal::CaptureStdout();
    EXPECT_FALSE(lookup.Initialize(strBad, nullptr));
    const std::string strOut = testing::internal::GetCapturedStdout();
    EXPECT_NE(std::string::npos, strOut.find("Error loading option file [" + strBad + "]: ")) << strOut;
    // Name and document stay together: after the failed load both are still those of the good
    // file, and Alpha still answers "1".
    EXPECT_EQ(strGood, lookup.GetInitializationStr());
    ExpectAnswer(lookup, "Alpha", true, "1", "Base");
}

TEST_F(SimpleValueLookupTest, TheLastFileThatNamesAnOptionWinsAndReloadReplaysTheOverlays)
{
    ProbeLookup lookup;
    // Only Beta names a Source here, which makes it visible below whether an overlay merges into
    // an entry or replaces it.
    const std::string strBase = WriteConfigFile(
        "Base.xml", OptionDocument("<Config Name='Alpha'><Value>1</Value></Config>"
                                   "<Config Name='Beta'><Value>2</Value><Source>Store</Source></Config>"));
    const std::string strFirst = WriteConfigFile("First.xml", OptionDocument("<Config Name='Beta'><Value>3</Value></Config>"
                                                                              "<Config Name='Gamma'><Value>4</Value></Config>"));
    const std::string strSecond =
        WriteConfigFile("Second.xml", OptionDocument("<Config Name='Alpha'><Value>5</Value></Config>"));
    // The base file has to be loaded first; overlays are laid on its document.
    ASSERT_TRUE(lookup.Initialize(strBase, nullptr));
    ExpectAnswer(lookup, "Beta", true, "2", "Store");

    ASSERT_TRUE(lookup.Overlay(strFirst));
    // The overlay entry replaced the whole entry: its Source is gone.
    ExpectAnswer(lookup, "Beta", true, "3", "Base");
    ExpectAnswer(lookup, "Alpha", true, "1", "Base");
    ExpectAnswer(lookup, "Gamma", true, "4", "Base");
    // The second file names only Alpha, so Beta keeps the 3 that the first overlay gave it.
    ASSERT_TRUE(lookup.Overlay(strSecond));
    ExpectAnswer(lookup, "Alpha", true, "5", "Base");
    ExpectAnswer(lookup, "Beta", true, "3", "Base");
    // Unlike Initialize, an overlay fails on a missing file. The failed file is not recorded, so a
    // reload will not try it.
    EXPECT_FALSE(lookup.Overlay((m_root / "Config" / "Missing.xml").string()));
    EXPECT_EQ((std::vector<zelkString>{strFirst, strSecond}), lookup.m_OverlayList);
    // The names come in document order. A replaced entry keeps its place and a new one goes to the
    // end; had the overlay removed and appended, Alpha would stand last here.
    EXPECT_EQ((std::vector<zelkString>{"Alpha", "Beta", "Gamma"}), lookup.GetListOfOptionNames());

    // Reload reads the files again, in the recorded order.
    WriteConfigFile("Second.xml", OptionDocument("<Config Name='Alpha'><Value>6</Value></Config>"));
    // Beta is 2 in the base file and 3 again only because First.xml is laid over it once more.
    // Alpha goes from 1 to the 6 now in Second.xml.
    ASSERT_TRUE(lookup.Reload(nullptr));
    ExpectAnswer(lookup, "Alpha", true, "6", "Base");
    ExpectAnswer(lookup, "Beta", true, "3", "Base");
    // The replay must not record its overlays anew, or the list would double with each reload.
    EXPECT_EQ((std::vector<zelkString>{strFirst, strSecond}), lookup.m_OverlayList);
}

TEST_F(SimpleValueLookupTest, AWrapperOverlayIsMergedAndDeletedButNotRecorded)
{
    ProbeLookup lookup;
    ThesselFactory* pFactory = ThesselFactory::GetThesselFactory();
    ASSERT_NE(nullptr, pFactory);
    // Refused without a document of its own, and deleted all the same: the caller gave it up.
    const long nBefore = XMLDataWrapper::s_nXMLDataWrapperCnt;
    testing::internal::CaptureStdout();
    // The wrapper is made inside the call and no pointer to it is kept, so its deletion can be
    // seen only in the count of live wrappers.
    EXPECT_FALSE(lookup.Overlay(pFactory->GetNewFullFunctionXMLDataWrapper(OptionDocument("").c_str(), false)));
    const std::string strOut = testing::internal::GetCapturedStdout();
    EXPECT_NE(std::string::npos, strOut.find("SimpleValueLookup::Overlay() Error with pointers pdata = ")) << strOut;
    EXPECT_EQ(nBefore, XMLDataWrapper::s_nXMLDataWrapperCnt);

    // A lookup can start from a wrapper as well as from a file, and this one then has no file
    // name.
    ASSERT_TRUE(lookup.Initialize(
        pFactory->GetNewFullFunctionXMLDataWrapper(
            OptionDocument("<Config Name='Alpha'><Value>1</Value></Config>").c_str(), false),
        nullptr));
    // Counted after Initialize, so whatever the lookup holds is in both counts. Equal counts then
    // mean that the overlay's wrapper is gone once its entries are merged.
    const long nWrappers = XMLDataWrapper::s_nXMLDataWrapperCnt;
    EXPECT_TRUE(lookup.Overlay(pFactory->GetNewFullFunctionXMLDataWrapper(
        OptionDocument("<Config Name='Alpha'><Value>2</Value></Config>").c_str(), false)));
    EXPECT_EQ(nWrappers, XMLDataWrapper::s_nXMLDataWrapperCnt);
    ExpectAnswer(lookup, "Alpha", true, "2", "Base");
    // The list holds file names for Reload to read, and a wrapper has none to give.
    EXPECT_TRUE(lookup.m_OverlayList.empty());

    // Initialised only from a wrapper, a reload reads the empty file name.
    testing::internal::CaptureStdout();
    // Reports success, yet both the first entry and the merged one are lost, since they existed
    // only in memory.
    EXPECT_TRUE(lookup.Reload(nullptr));
    const std::string strReload = testing::internal::GetCapturedStdout();
    EXPECT_NE(std::string::npos, strReload.find("Option file [] not loaded, loading empty container!!!")) << strReload;
    ExpectAnswer(lookup, "Alpha", false, "untouched", "Base");
}

TEST_F(SimpleValueLookupTest, EntriesAnswerWithTheirOwnValueSourceAndReferences)
{
    SimpleValueLookup lookup;
    // "Pointer" takes value and source from Plain, so it answers "p" from "Lane" and not its own
    // value. "Self" and "Dangling" lead nowhere and fall back to "own". "NoValue" is not found but
    // still reports its source, and of two entries named "Twice" the first answers. The apostrophe
    // in O'Brien must not upset the search by name.
    ASSERT_TRUE(lookup.Initialize(
        WriteConfigFile("Options.xml",
                        OptionDocument("<Config Name='Plain'><Value>p</Value><Source>Lane</Source></Config>"
                                       "<Config Name='Twice'><Value>first</Value></Config>"
                                       "<Config Name='Twice'><Value>second</Value></Config>"
                                       "<Config Name='NoValue'><Source>Store</Source></Config>"
                                       "<Config Name='Self'><Value>own</Value><RefLookup>Self</RefLookup></Config>"
                                       "<Config Name='Dangling'><Value>own</Value><RefLookup>Nowhere</RefLookup></Config>"
                                       "<Config Name='Pointer'><Value>own</Value><RefLookup>Plain</RefLookup></Config>"
                                       "<Config Name='PingA'><Value>a</Value><RefLookup>PingB</RefLookup></Config>"
                                       "<Config Name='PingB'><Value>b</Value><RefLookup>PingA</RefLookup></Config>"
                                       "<Config Name=\"O'Brien\"><Value>quoted</Value></Config>")),
        nullptr));
    const ExpectedOption rows[] = {
        {"Plain", true, "p", "Lane"},
        {"plain", false, "untouched", "Base"},
        {"Twice", true, "first", "Base"},
        {"NoValue", false, "untouched", "Store"},
        {"Self", true, "own", "Base"},
        {"Dangling", true, "own", "Base"},
        {"Pointer", true, "p", "Lane"},
        // A cycle: the name met again counts as not found, so the other entry's own value serves.
        {"PingA", true, "b", "Base"},
        {"PingB", true, "a", "Base"},
        {"O'Brien", true, "quoted", "Base"},
    };
    ExpectAnswers(lookup, rows);
    // One name for each entry, so "Twice" is listed two times although only its first entry can be
    // read.
    EXPECT_EQ((std::vector<zelkString>{"Plain", "Twice", "Twice", "NoValue", "Self", "Dangling", "Pointer", "PingA",
                                       "PingB", "O'Brien"}),
              lookup.GetListOfOptionNames());
}

TEST_F(SimpleValueLookupTest, ASeparateReferenceLookupOverridesEveryOptionItKnows)
{
    // Declared before the lookup that is given its address, so it is destroyed after it.
    SimpleValueLookup reference;
    ASSERT_TRUE(reference.Initialize(
        WriteConfigFile("Reference.xml", OptionDocument("<Config Name='Alpha'><Value>ref</Value><Source>Db</Source>"
                                                        "</Config>"
                                                        "<Config Name='Target'><Value>t</Value></Config>")),
        nullptr));
    SimpleValueLookup lookup;
    // Alpha is in both documents, Beta in this one alone, and Ref points to a name that only the
    // reference lookup has.
    ASSERT_TRUE(lookup.Initialize(
        WriteConfigFile("Options.xml", OptionDocument("<Config Name='Alpha'><Value>mine</Value></Config>"
                                                      "<Config Name='Beta'><Value>b</Value></Config>"
                                                      "<Config Name='Ref'><Value>r</Value><RefLookup>Target</RefLookup>"
                                                      "</Config>")),
        &reference));
    // The reference is asked first, and its answer brings its own source, "Db".
    ExpectAnswer(lookup, "Alpha", true, "ref", "Db");
    ExpectAnswer(lookup, "Beta", true, "b", "Base");
    // The reference does not know "Ref", so this document's entry is used; its RefLookup "Target"
    // is then found in the reference and wins over the entry's own "r".
    ExpectAnswer(lookup, "Ref", true, "t", "Base");
    // Target has no entry in this document at all, so the reference adds options as well as
    // overriding them.
    ExpectAnswer(lookup, "Target", true, "t", "Base");
    ExpectAnswer(lookup, "Nowhere", false, "untouched", "Base");
}

TEST_F(SimpleValueLookupTest, XMLValuesTakeTheInnerValueAndTheLastChildDecidesTheKind)
{
    SimpleValueLookup lookup;
    // "Trailing" ends in real text and so is not XML although it holds an element. "Indented" ends
    // in white space, which does not count after the element, so it is XML. "Blank" has nothing
    // but white space and is text. "Inner" has a Value inside its Value, and the inner one is
    // handed out.
    ASSERT_TRUE(lookup.Initialize(
        WriteConfigFile("Options.xml",
                        OptionDocument("<Config Name='Text'><Value>plain</Value></Config>"
                                       "<Config Name='Tree'><Value><Map><Key>1</Key></Map></Value></Config>"
                                       "<Config Name='Inner'><Value><Value><Map/></Value></Value>"
                                       "<Source>Lane</Source></Config>"
                                       "<Config Name='Data'><Value><![CDATA[<a/>]]></Value></Config>"
                                       "<Config Name='Trailing'><Value><Map/>tail</Value></Config>"
                                       "<Config Name='Indented'><Value>\n      <Map/>\n    </Value></Config>"
                                       "<Config Name='Blank'><Value> \n\t</Value></Config>"
                                       "<Config Name='Empty'><Source>Lane</Source></Config>")),
        nullptr));
    struct Row
    {
        // szNode is the node as XMLOf spells it, with "null" for an entry that has no Value.
        const char* szName;
        bool bXML;
        const char* szNode;
    };
    // The XML lookup reads no Source: every source is "Base".
    const Row rows[] = {
        {"Text", false, "Value/#text"},
        {"Tree", true, "Value/Map"},
        {"Inner", true, "Value/Map"},
        {"Data", true, "Value/#cdata-section"},
        {"Trailing", false, "Value/Map/#text"},
        {"Indented", true, "Value/#text/Map/#text"},
        {"Blank", false, "Value/#text"},
        {"Empty", false, "null"},
    };
    for (const Row& row : rows)
    {
        // The kind and the node are asked separately: a value that is not XML still gives its
        // Value node.
        EXPECT_EQ(row.bXML, lookup.IsValueXMLData(row.szName)) << row.szName;
        xercesc::DOMNode* pNode = nullptr;
        zelkString strSource;
        // True means that the entry exists, not that it has a value: "Empty" succeeds with a null
        // node. A caller has to check the pointer as well.
        EXPECT_TRUE(lookup.GetXMLValue(row.szName, pNode, strSource)) << row.szName;
        EXPECT_EQ(row.szNode, XMLOf(pNode)) << row.szName;
        EXPECT_EQ("Base", strSource) << row.szName;
    }
    xercesc::DOMNode* pNode = nullptr;
    zelkString strSource;
    // An unknown name is the case that fails, and the node stays null.
    EXPECT_FALSE(lookup.GetXMLValue("Unknown", pNode, strSource));
    EXPECT_EQ(nullptr, pNode);
    // The text lookup does read the Source, so the same entry gives "Lane" here and "Base" in the
    // loop above.
    ExpectAnswer(lookup, "Empty", false, "untouched", "Lane");
}

TEST_F(SimpleValueLookupTest, TheDocumentIsNeverChangedThroughTheLookupInterface)
{
    SimpleValueLookup lookup;
    ASSERT_TRUE(lookup.Initialize(
        WriteConfigFile("Options.xml", OptionDocument("<Config Name='Alpha'><Value>1</Value></Config>")), nullptr));
    testing::internal::CaptureStdout();
    // Setters are part of the shared lookup interface, so they exist here but refuse with one line
    // each.
    EXPECT_FALSE(lookup.SetStringValue("Alpha", "2"));
    EXPECT_FALSE(lookup.SetXMLValue("Alpha", nullptr));
    const std::string strOut = testing::internal::GetCapturedStdout();
    EXPECT_EQ("SetStringValue Not supported on SimpleValueLookup!!!\nSetXMLValue Not supported on "
              "SimpleValueLookup!!!\n",
              strOut);
    // Releases return false too. They come after the capture has ended, so their output is not
    // compared.
    EXPECT_FALSE(lookup.ReleaseStringValue("Alpha", true));
    EXPECT_FALSE(lookup.ReleaseXMLValue("", true));
    // The value is still the one from the file after all four calls.
    ExpectAnswer(lookup, "Alpha", true, "1", "Base");
}

TEST_F(SimpleValueLookupTest, WithoutDocumentOrReferenceTheTextLookupSaysSoAndEmptiesTheResult)
{
    // Not initialised, so there is neither a document nor a reference to ask.
    SimpleValueLookup lookup;
    testing::internal::CaptureStdout();
    const OptionAnswer answer = AskOption(lookup, "Alpha");
    const std::string strOut = testing::internal::GetCapturedStdout();
    EXPECT_FALSE(answer.bFound);
    // The value is emptied here, while an unknown name in a loaded document leaves it "untouched".
    // A caller that puts a default into the output before asking would lose it in this case.
    EXPECT_EQ("", answer.strValue);
    EXPECT_EQ("SimpleValueLookup cannot lookup option Value [Alpha]: Document not loaded and value ref not provided. \n",
              strOut);
    // Without a document the question for the kind is answered with no, so it can be asked before
    // Initialize.
    EXPECT_FALSE(lookup.IsValueXMLData("Alpha"));
}
