// The barcode data identifier document, asked of the configuration tracker by name as the
// scanner asks for it: a base packet and a feature packet that adds, places, replaces and
// removes entries; what each level holds; duplicate keys; packets the loader refuses;
// write-back, dumps and copies of a writable document; and the keyed lists' ownership.
#include "ConfigTypesTestFixture.h"

#include <functional>
#include <sstream>

#include "BarcodeDataEntryType.h"
#include "BarcodeDataIdentifierType.h"
#include "BarcodeRangeListType.h"
#include "BarcodeRangeType.h"
#include "ClassCreator.h"
#include "ConfigTracker.h"
#include "DataConfigType.h"
#include "DataTestType.h"
#include "ExtraDataConfigType.h"
#include "OutputDefinitionType.h"
#include "OutputSrcType.h"
#include "TestText.h"

namespace ConfigTypesTesting
{
namespace
{

// A data test's members, then its output sources, ranges and extra data in list order.
std::string Describe(DataTestType& test)
{
    // The text shows values and order at once, so one string comparison covers both. The three
    // child lists are optional and appear just when the test has them.
    std::ostringstream out;
    out << "  " << Properties(test) << "\n";
    if (OutputDefinitionType* pOutput = test.GetOutputDefinition())
    {
        for (int i = 0; i < pOutput->GetOutputSrcLength(); ++i)
            out << "    out " << Properties(*pOutput->GetOutputSrc(i)) << "\n";
    }
    if (BarcodeRangeListType* pRanges = test.GetBarcodeRangeList())
    {
        for (int i = 0; i < pRanges->GetBarcodeRangeLength(); ++i)
            out << "    range " << Properties(*pRanges->GetBarcodeRange(i)) << "\n";
    }
    if (ExtraDataConfigType* pExtra = test.GetExtraDataConfig())
    {
        for (int i = 0; i < pExtra->GetDataConfigLength(); ++i)
            out << "    extra " << Properties(*pExtra->GetDataConfig(i)) << "\n";
    }
    return out.str();
}

// The entries by position, as the scanner reads them, each with its feature.
std::string Describe(BarcodeDataIdentifierType& root)
{
    // Overload resolution picks the DataTestType version for each test below. Entries are fetched
    // by index, so entries standing in the wrong order change the text.
    std::ostringstream out;
    for (int i = 0; i < root.GetBarcodeDataEntryLength(); ++i)
    {
        BarcodeDataEntryType& entry = *root.GetBarcodeDataEntry(i);
        out << Properties(entry) << " (" << std::string(entry.GetFeatureID()) << ")\n";
        for (int j = 0; j < entry.GetDataTestLength(); ++j)
            out << Describe(*entry.GetDataTest(j));
    }
    return out.str();
}

// The ids run against alphabetical order at several levels: Z, M, A for entries, t1, t0 for tests,
// 3, 1 for sources and z, a for ranges. A list that sorted by key would therefore not match
// kBaseRead. The Comment element stands among the entries and must be passed over.
const char* const kBase =
    "<BarcodeDataIdentifier>"
    "<BarcodeDataEntry id=\"Z\" Prefix=\"02\" MinLength=\"12\" MaxLength=\"13\">"
    "<DataTest id=\"t1\"><TestStart>2</TestStart><AllowPartialCopy>true</AllowPartialCopy><DataLength>5</DataLength>"
    "<CheckSumDigits>1</CheckSumDigits><CheckSumValidation>Modulo10</CheckSumValidation>"
    "<BarcodeLabelType>EAN13</BarcodeLabelType>"
    "<OutputDefinition><OutputSrc id=\"3\"><OffSet>2</OffSet><DataLength>3</DataLength></OutputSrc>"
    "<OutputSrc id=\"1\"><OffSet>8</OffSet><DataLength>2</DataLength></OutputSrc></OutputDefinition>"
    "<PreProcessor>StripPrefix</PreProcessor>"
    "<BarcodeRangeList><BarcodeRange id=\"z\"><Start>100</Start><End>199</End></BarcodeRange>"
    "<BarcodeRange id=\"a\"><Start>50</Start></BarcodeRange></BarcodeRangeList>"
    "<ExtraDataConfig><DataConfig id=\"b\"><Type>Department</Type><Value>12</Value></DataConfig>"
    "<DataConfig id=\"a\"><Type>Flag</Type><Value>Y</Value></DataConfig></ExtraDataConfig>"
    "</DataTest>"
    "<DataTest id=\"t0\"><Enabled>false</Enabled></DataTest>"
    "</BarcodeDataEntry>"
    "<Comment>not an entry</Comment>"
    "<BarcodeDataEntry id=\"M\" Prefix=\"2\" MinLength=\"8\" MaxLength=\"8\"><DataTest id=\"m\"/></BarcodeDataEntry>"
    "<BarcodeDataEntry id=\"A\"/>"
    "</BarcodeDataIdentifier>";

// This also fixes the defaults. Test m has no children and is enabled with zeros and empty texts,
// test t0 is disabled because the packet says so, and range a, which lacks an End, shows an empty
// one.
const char* const kBaseRead =
    "id=Z|Prefix=02|MinLength=12|MaxLength=13 (Base)\n"
    "  Enabled=true|TestStart=2|AllowPartialCopy=true|UseDataForValidationOnly=false|DataLength=5|CheckSumDigits=1|"
    "CheckSumValidation=Modulo10|BarcodeLabelType=EAN13|PreProcessor=StripPrefix|id=t1\n"
    "    out OffSet=2|DataLength=3|id=3\n"
    "    out OffSet=8|DataLength=2|id=1\n"
    "    range Start=100|End=199|id=z\n"
    "    range Start=50|End=|id=a\n"
    "    extra Type=Department|Value=12|id=b\n"
    "    extra Type=Flag|Value=Y|id=a\n"
    "  Enabled=false|TestStart=0|AllowPartialCopy=false|UseDataForValidationOnly=false|DataLength=0|"
    "CheckSumDigits=0|CheckSumValidation=|BarcodeLabelType=|PreProcessor=|id=t0\n"
    "id=M|Prefix=2|MinLength=8|MaxLength=8 (Base)\n"
    "  Enabled=true|TestStart=0|AllowPartialCopy=false|UseDataForValidationOnly=false|DataLength=0|"
    "CheckSumDigits=0|CheckSumValidation=|BarcodeLabelType=|PreProcessor=|id=m\n"
    "id=A|Prefix=|MinLength=0|MaxLength=0 (Base)\n";

class BarcodeDataIdentifierTypesTest : public ConfigTypesTest
{
protected:
    void TearDown() override
    {
        // The tracker owns the documents it has handed out, so it goes before the fixture's own
        // TearDown, which fails a test that leaves a data object alive.
        ConfigTracker::ReleaseConfigTracker();
        ConfigTypesTest::TearDown();
    }

    // The document as the scanner asks for it, served from the packets given (base first,
    // then features); the tracker owns it.
    static BarcodeDataIdentifierType* Track(std::vector<std::string> vPackets)
    {
        // The tracker returns a document it already holds, so it must be released for the new
        // packets to be read. Pointers from an earlier Track or Ask are dead after this.
        ConfigTracker::ReleaseConfigTracker();
        StructuralConfigLoader::SetConfigLoader(new PacketLoader({{"BarcodeDataIdentifier", std::move(vPackets)}}));
        return Ask();
    }

    static BarcodeDataIdentifierType* Ask()
    {
        StructuralConfigLoader* pConfig = ConfigTracker::GetConfigTracker()->GetStructuralConfig(
            "BarcodeDataIdentifier", "BarcodeDataIdentifierType",
            new ClassCreator<StructuralConfigLoader, BarcodeDataIdentifierType>());
        // The cast gives null for a null result and for an object of another class, which is why
        // tests check for null before they use the root.
        return dynamic_cast<BarcodeDataIdentifierType*>(pConfig);
    }

    static std::string Held(TypedDataContainer& object, const char* szQuery)
    {
        // Reads the object's document, not its members, and so shows what a write-back really
        // stored. It needs a writable object, since read-only ones hold no document.
        return std::string(object.GetContainedDataPtr()->GetSingleValue(szQuery, TRUE));
    }
};

} // namespace

TEST_F(BarcodeDataIdentifierTypesTest, TheDocumentLoadsByNameWithItsFeatureAndReadsInDocumentOrder)
{
    BarcodeDataIdentifierType* pRoot = Track({kBase});
    ASSERT_NE(nullptr, pRoot);
    ASSERT_TRUE(pRoot->Valid()) << Str(pRoot->GetLastError());
    // A second request returns the same object; the packets are not read again.
    EXPECT_EQ(pRoot, Ask());
    EXPECT_EQ(kBaseRead, Describe(*pRoot));
    EXPECT_EQ("Z", Str(pRoot->GetBarcodeDataEntry(0)->Getid()));
    EXPECT_EQ("StripPrefix", Str(pRoot->GetBarcodeDataEntry(zelkString("Z"))->GetDataTest(zelkString("t1"))->GetPreProcessor()));
    // Here the length is out of range and gives null, unlike GetWeightRecord in WeightsListType,
    // which appends. The length is checked again below and is still 3.
    EXPECT_EQ(nullptr, pRoot->GetBarcodeDataEntry(3));
    EXPECT_EQ(nullptr, pRoot->GetBarcodeDataEntry(-1));
    // Keys are case-sensitive: the entry is A, and a does not find it.
    EXPECT_EQ(nullptr, pRoot->GetBarcodeDataEntry(zelkString("a")));
    EXPECT_EQ(pRoot->GetBarcodeDataEntry(2), pRoot->GetBarcodeDataEntry(zelkString("A")));
    EXPECT_EQ(3, pRoot->GetBarcodeDataEntryLength());
    DataTestType& test = *pRoot->GetBarcodeDataEntry(0)->GetDataTest(0);
    EXPECT_EQ("OutputDefinition", Str(test.GetOutputDefinition()->GetContainerName()));
    // The key 1 belongs to the second source, whose offset is 8. Taking the key for an index would
    // give null, and position 0 holds id 3 with offset 2.
    EXPECT_EQ(8, test.GetOutputDefinition()->GetOutputSrc(zelkString("1"))->GetOffSet());
    EXPECT_EQ(nullptr, test.GetBarcodeRangeList()->GetBarcodeRange(zelkString("Z")));
    EXPECT_EQ(nullptr, test.GetExtraDataConfig()->GetDataConfig(2));
    EXPECT_EQ(2, test.GetExtraDataConfig()->GetDataConfigLength());

    // Read-only from the root down, without a document.
    for (TypedDataContainer* pObject :
         std::initializer_list<TypedDataContainer*>{pRoot, pRoot->GetBarcodeDataEntry(0), &test, test.GetBarcodeRangeList()})
    {
        // A read-only object has dropped its document by the time loading is over, so copying and
        // writing back must fail at each of these levels with an error of their own.
        EXPECT_EQ(nullptr, pObject->GetContainedDataPtr());
        EXPECT_EQ(nullptr, pObject->Clone());
        EXPECT_EQ("Clone not supported for read only objects", Str(pObject->GetLastError()));
        EXPECT_FALSE(pObject->UpdateContainedData());
        EXPECT_EQ(-1, pObject->GetLastErrorNum());
        EXPECT_EQ("Update not supported for read only objects", Str(pObject->GetLastError()));
    }

    // A feature places an entry after Z, replaces M, removes A, adds to Z and appends B.
    pRoot = Track({kBase,
                   "<BarcodeDataIdentifier FeatureID=\"Store\">"
                   "<BarcodeDataEntry id=\"N\" PlacementIndex=\"Z\" PlacementFeature=\"Base\" PlacementOrder=\"AFTER\""
                   " Prefix=\"9\" MinLength=\"5\" MaxLength=\"6\"/>"
                   "<BarcodeDataEntry id=\"M\" MergeAction=\"REPLACE\" Prefix=\"21\" MinLength=\"10\" MaxLength=\"10\">"
                   "<DataTest id=\"w\"><TestStart>1</TestStart></DataTest></BarcodeDataEntry>"
                   "<BarcodeDataEntry id=\"A\" MergeAction=\"REMOVE\"/>"
                   "<BarcodeDataEntry id=\"Z\" MaxLength=\"14\"><DataTest id=\"t0\"><Enabled>true</Enabled></DataTest>"
                   "<DataTest id=\"t9\"><ExtraDataConfig><DataConfig id=\"c\"><Type>Origin</Type></DataConfig>"
                   "</ExtraDataConfig></DataTest></BarcodeDataEntry>"
                   "<BarcodeDataEntry id=\"B\"/>"
                   "</BarcodeDataIdentifier>"});
    ASSERT_TRUE(pRoot->Valid()) << Str(pRoot->GetLastError());
    // The first line of kBaseRead is cut off because the feature raises the MaxLength of Z from 13
    // to 14. What follows, up to the first disabled test, is t1 with its children, which the
    // feature leaves alone.
    const std::string strTests = std::string(kBaseRead).substr(std::string(kBaseRead).find('\n') + 1);
    // An entry keeps the feature that created it: Z was merged into and still says Base, while N,
    // M and B say Store. The replaced M has lost its old test m and holds w alone.
    EXPECT_EQ("id=Z|Prefix=02|MinLength=12|MaxLength=14 (Base)\n" +
                  strTests.substr(0, strTests.find("  Enabled=false")) +
                  "  Enabled=true|TestStart=0|AllowPartialCopy=false|UseDataForValidationOnly=false|DataLength=0|"
                  "CheckSumDigits=0|CheckSumValidation=|BarcodeLabelType=|PreProcessor=|id=t0\n"
                  "  Enabled=true|TestStart=0|AllowPartialCopy=false|UseDataForValidationOnly=false|DataLength=0|"
                  "CheckSumDigits=0|CheckSumValidation=|BarcodeLabelType=|PreProcessor=|id=t9\n"
                  "    extra Type=Origin|Value=|id=c\n"
                  "id=N|Prefix=9|MinLength=5|MaxLength=6 (Store)\n"
                  "id=M|Prefix=21|MinLength=10|MaxLength=10 (Store)\n"
                  "  Enabled=true|TestStart=1|AllowPartialCopy=false|UseDataForValidationOnly=false|DataLength=0|"
                  "CheckSumDigits=0|CheckSumValidation=|BarcodeLabelType=|PreProcessor=|id=w\n"
                  "id=B|Prefix=|MinLength=0|MaxLength=0 (Store)\n",
              Describe(*pRoot));
    EXPECT_EQ(nullptr, pRoot->GetBarcodeDataEntry(zelkString("A")));
    // Placing N after Z moved M from position 1 to 2, and the key has to find it at the new place.
    EXPECT_EQ(pRoot->GetBarcodeDataEntry(2), pRoot->GetBarcodeDataEntry(zelkString("M")));
    // Nothing read from the feature keeps the freed feature document.
    EXPECT_EQ(nullptr, pRoot->GetBarcodeDataEntry(1)->GetContainedDataPtr());
    // The three checks cover an entry that was placed, a test inside a replaced entry, and a child
    // of test t9 that the merge added to a base entry.
    EXPECT_EQ(nullptr, pRoot->GetBarcodeDataEntry(2)->GetDataTest(0)->GetContainedDataPtr());
    EXPECT_EQ(nullptr, pRoot->GetBarcodeDataEntry(0)->GetDataTest(2)->GetExtraDataConfig()->GetContainedDataPtr());
    EXPECT_EQ("", IssueLog());
}

// Each row of the table repeats an id in one kind of list. The first entry must win, and the error
// must sit on the list that holds the repeat, which is why each row says how to reach that list.
TEST_F(BarcodeDataIdentifierTypesTest, ARepeatedIdKeepsTheFirstEntryAndLogsOneIssue)
{
    typedef std::function<TypedDataContainer*(BarcodeDataIdentifierType&)> Pick;
    typedef std::function<std::string(BarcodeDataIdentifierType&)> Kept;
    // Shortcut to the first test of the first entry, where the nested lists of the later rows
    // hang.
    auto Test = [](BarcodeDataIdentifierType& root) { return root.GetBarcodeDataEntry(0)->GetDataTest(0); };
    struct Row
    {
        // The content of the root element; the loop below adds the root's own tags.
        std::string strEntries;
        Pick list;
        const char* szError;
        Kept kept;
        // The list's length, then the kept entry's telling member.
        const char* szKept;
    };
    const Row rows[] = {
        {"<BarcodeDataEntry id=\"K\" Prefix=\"1\"/><BarcodeDataEntry id=\"L\"/><BarcodeDataEntry id=\"K\" Prefix=\"2\"/>",
         [](BarcodeDataIdentifierType& root) { return &root; }, "Duplicate Index for BarcodeDataEntry, Index = K",
         [](BarcodeDataIdentifierType& root) {
             // Three entries K, L, K leave two, and the first still has prefix 1, which gives 2|1.
             // If the later K had won, the second number would be 2.
             return std::to_string(root.GetBarcodeDataEntryLength()) + "|" + Str(root.GetBarcodeDataEntry(0)->GetPrefix());
         },
         "2|1"},
        // Entries without an id share the empty key.
        {"<BarcodeDataEntry Prefix=\"1\"/><BarcodeDataEntry Prefix=\"2\"/>",
         [](BarcodeDataIdentifierType& root) { return &root; }, "Duplicate Index for BarcodeDataEntry, Index = ",
         [](BarcodeDataIdentifierType& root) {
             return std::to_string(root.GetBarcodeDataEntryLength()) + "|" + Str(root.GetBarcodeDataEntry(0)->GetPrefix());
         },
         "1|1"},
        {"<BarcodeDataEntry id=\"K\"><DataTest id=\"d\"><TestStart>1</TestStart></DataTest>"
         "<DataTest id=\"d\"><TestStart>2</TestStart></DataTest></BarcodeDataEntry>",
         [](BarcodeDataIdentifierType& root) { return root.GetBarcodeDataEntry(0); },
         "Duplicate Index for DataTest, Index = d",
         [&](BarcodeDataIdentifierType& root) {
             // Here the repeat is one level down, so both length and value come from the tests of
             // entry K.
             return std::to_string(root.GetBarcodeDataEntry(0)->GetDataTestLength()) + "|" +
                    std::to_string(Test(root)->GetTestStart());
         },
         "1|1"},
        {"<BarcodeDataEntry id=\"K\"><DataTest id=\"d\"><OutputDefinition><OutputSrc id=\"o\"><OffSet>1</OffSet>"
         "</OutputSrc><OutputSrc id=\"o\"><OffSet>2</OffSet></OutputSrc></OutputDefinition></DataTest></BarcodeDataEntry>",
         [&](BarcodeDataIdentifierType& root) { return Test(root)->GetOutputDefinition(); },
         "Duplicate Index for OutputSrc, Index = o",
         [&](BarcodeDataIdentifierType& root) {
             // The sources differ just in their offsets, 1 and 2, so the offset tells which of the
             // two was kept.
             OutputDefinitionType* pList = Test(root)->GetOutputDefinition();
             return std::to_string(pList->GetOutputSrcLength()) + "|" + std::to_string(pList->GetOutputSrc(0)->GetOffSet());
         },
         "1|1"},
        {"<BarcodeDataEntry id=\"K\"><DataTest id=\"d\"><BarcodeRangeList><BarcodeRange id=\"r\"><Start>1</Start>"
         "</BarcodeRange><BarcodeRange id=\"r\"><Start>2</Start></BarcodeRange></BarcodeRangeList></DataTest>"
         "</BarcodeDataEntry>",
         [&](BarcodeDataIdentifierType& root) { return Test(root)->GetBarcodeRangeList(); },
         "Duplicate Index for BarcodeRange, Index = r",
         [&](BarcodeDataIdentifierType& root) {
             BarcodeRangeListType* pList = Test(root)->GetBarcodeRangeList();
             // GetStart returns text and needs Str, where the offsets above are numbers.
             return std::to_string(pList->GetBarcodeRangeLength()) + "|" + Str(pList->GetBarcodeRange(0)->GetStart());
         },
         "1|1"},
        {"<BarcodeDataEntry id=\"K\"><DataTest id=\"d\"><ExtraDataConfig><DataConfig id=\"x\"><Value>1</Value>"
         "</DataConfig><DataConfig id=\"x\"><Value>2</Value></DataConfig></ExtraDataConfig></DataTest></BarcodeDataEntry>",
         [&](BarcodeDataIdentifierType& root) { return Test(root)->GetExtraDataConfig(); },
         "Duplicate Index for DataConfig, Index = x",
         [&](BarcodeDataIdentifierType& root) {
             ExtraDataConfigType* pList = Test(root)->GetExtraDataConfig();
             return std::to_string(pList->GetDataConfigLength()) + "|" + Str(pList->GetDataConfig(0)->GetValue());
         },
         "1|1"},
    };
    for (const Row& row : rows)
    {
        SCOPED_TRACE(row.strEntries);
        BarcodeDataIdentifierType* pRoot = Track({"<BarcodeDataIdentifier>" + row.strEntries + "</BarcodeDataIdentifier>"});
        ASSERT_TRUE(pRoot != nullptr && pRoot->Valid());
        // Picked after loading, since the list object comes into being with the document.
        TypedDataContainer* pList = row.list(*pRoot);
        ASSERT_NE(nullptr, pList);
        // A repeat has the number -2, different from the -1 of a refused copy or update, and the
        // root stays valid in spite of it.
        EXPECT_EQ(-2, pList->GetLastErrorNum());
        EXPECT_EQ(row.szError, Str(pList->GetLastError()));
        // The closing line break ties the match to the whole message. Without it, the row with the
        // empty key would also match a message that goes on with some other key.
        EXPECT_EQ(1u, Count(IssueLog(), std::string("Msg=") + row.szError + "\n")) << IssueLog();
        // One line break in the whole log means one issue, so the repeat is not reported a second
        // time on another level.
        EXPECT_EQ(1u, Count(IssueLog(), "\n")) << IssueLog();
        EXPECT_EQ(row.szKept, row.kept(*pRoot));
        // The log is a file that outlives the document, so it is removed to let the next row count
        // from nothing.
        std::filesystem::remove(m_root / "Capture" / "FeatureLoadIssueList.log");
    }
}

TEST_F(BarcodeDataIdentifierTypesTest, APacketTheLoaderRefusesEndsTheLoadAndSaysWhereItFailed)
{
    std::string strDeep = "<BarcodeDataIdentifier>";
    // The nesting is 1001 entries inside the root, just past the limit of 1000. Every element is
    // closed, so depth is the one thing that can have this packet refused.
    for (int i = 0; i < 1001; ++i)
        strDeep += "<BarcodeDataEntry>";
    for (int i = 0; i < 1001; ++i)
        strDeep += "</BarcodeDataEntry>";
    strDeep += "</BarcodeDataIdentifier>";
    struct Row
    {
        std::string strPacket;
        const char* szError;
    };
    // The rows are an element that is never closed, a document type declaration with an entity,
    // and the deep packet. The first expects no particular wording beyond the line position.
    const Row rows[] = {
        {"<BarcodeDataIdentifier><BarcodeDataEntry id=\"Z\">", "(line "},
        {"<!DOCTYPE BarcodeDataIdentifier [<!ENTITY z \"Z\">]><BarcodeDataIdentifier>"
         "<BarcodeDataEntry id=\"&z;\"/></BarcodeDataIdentifier>",
         "Document type declarations are not allowed"},
        {strDeep, "nested deeper than 1000 levels"},
    };
    for (const Row& row : rows)
    {
        // The expected text serves as the trace because the deep packet would flood the output.
        SCOPED_TRACE(row.szError);
        // As the base packet: the root stays empty and not valid.
        BarcodeDataIdentifierType* pRoot = Track({row.strPacket});
        ASSERT_NE(nullptr, pRoot);
        EXPECT_FALSE(pRoot->Valid());
        EXPECT_EQ(0, pRoot->GetBarcodeDataEntryLength());
        std::string strError = Str(pRoot->GetLastError());
        // Position 0 means that the message begins with this text, not just that it contains it.
        EXPECT_EQ(0u, strError.find("Error Loading Config XML: ")) << strError;
        EXPECT_NE(std::string::npos, strError.find(row.szError)) << strError;
        EXPECT_NE(std::string::npos, strError.find("(line ")) << strError;

        // As a feature packet: what loaded before stays.
        pRoot = Track({"<BarcodeDataIdentifier><BarcodeDataEntry id=\"Z\"/></BarcodeDataIdentifier>", row.strPacket});
        // The root stays valid although the feature was refused, so a caller learns of the refusal
        // from the last error and not from Valid.
        EXPECT_TRUE(pRoot->Valid());
        EXPECT_EQ(1, pRoot->GetBarcodeDataEntryLength());
        strError = Str(pRoot->GetLastError());
        EXPECT_NE(std::string::npos, strError.find(row.szError)) << strError;
    }

    // Without a loader, or without packets of the name, the root stays empty and not valid.
    ConfigTracker::ReleaseConfigTracker();
    // The tracker was released first; otherwise Ask would return the document already held and
    // never come to miss the loader.
    StructuralConfigLoader::ReleaseStaticPointers();
    BarcodeDataIdentifierType* pRoot = Ask();
    ASSERT_NE(nullptr, pRoot);
    EXPECT_FALSE(pRoot->Valid());
    EXPECT_EQ("Config Loader Interface Class not loaded!!!", Str(pRoot->GetLastError()));
    ConfigTracker::ReleaseConfigTracker();
    // The packet itself would make a proper root, but it is filed under Other, so the request for
    // BarcodeDataIdentifier finds nothing.
    StructuralConfigLoader::SetConfigLoader(new PacketLoader({{"Other", std::vector<std::string>{"<BarcodeDataIdentifier/>"}}}));
    pRoot = Ask();
    EXPECT_FALSE(pRoot->Valid());
    EXPECT_EQ(0, pRoot->GetBarcodeDataEntryLength());
}

TEST_F(BarcodeDataIdentifierTypesTest, AnEntryAndADataTestReadTheirMembersAsTheDocumentGivesThem)
{
    std::unique_ptr<BarcodeDataEntryType> pEntry = Read<BarcodeDataEntryType>(
        "<BarcodeDataEntry id=\"A\" Prefix=\"20\" MinLength=\" 8\" MaxLength=\"13x\"><DataTest id=\"d\"/></BarcodeDataEntry>",
        true);
    // Numbers are read leniently: the blank before 8 is skipped, and 13x is read up to the first
    // character that is no digit, which gives 13.
    EXPECT_EQ("id=A|Prefix=20|MinLength=8|MaxLength=13", Properties(*pEntry));
    EXPECT_EQ("id=A|Prefix=20|MinLength=8|MaxLength=13", Attributes(*pEntry));
    // The predicate is built from the values as read, so it says 13 where the element's text is
    // 13x.
    EXPECT_EQ("@id='A'  and @Prefix='20'  and @MinLength='8'  and @MaxLength='13' ", Str(pEntry->GetAttributeList()));
    EXPECT_EQ("DataTest", Str(pEntry->GetDataTest(0)->GetContainerName()));
    EXPECT_EQ(nullptr, pEntry->GetDataTest(1));
    EXPECT_EQ(1, pEntry->GetDataTestLength());
    // Missing attributes read as empty text and 0, and the entry is still accepted.
    EXPECT_EQ("id=|Prefix=|MinLength=0|MaxLength=0",
              Properties(*Read<BarcodeDataEntryType>("<BarcodeDataEntry/>", true)));

    // A data test without children is enabled; "false" disables it until a reset.
    const char* const szEmptyTest = "Enabled=true|TestStart=0|AllowPartialCopy=false|UseDataForValidationOnly=false|"
                                    "DataLength=0|CheckSumDigits=0|CheckSumValidation=|BarcodeLabelType=|PreProcessor=|id=";
    std::unique_ptr<DataTestType> pTest = Read<DataTestType>("<DataTest/>", true);
    EXPECT_EQ(szEmptyTest, Properties(*pTest));
    EXPECT_EQ(nullptr, pTest->GetOutputDefinition());
    pTest = Read<DataTestType>(
        "<DataTest id=\"d\"><Enabled>false</Enabled><UseDataForValidationOnly>yes</UseDataForValidationOnly>"
        "<OutputDefinition><OutputSrc id=\"1\"/></OutputDefinition><OutputDefinition><OutputSrc id=\"2\"/>"
        "</OutputDefinition><BarcodeRangeList/></DataTest>");
    // The word false switches the default off, while yes counts as true for the other flag.
    EXPECT_FALSE(pTest->GetEnabled());
    EXPECT_TRUE(pTest->GetUseDataForValidationOnly());
    // Two elements fill one child.
    EXPECT_EQ(2, pTest->GetOutputDefinition()->GetOutputSrcLength());
    // The id is the one attribute of a data test; its other values are child elements and so do
    // not appear in the predicate.
    EXPECT_EQ("@id='d' ", Str(pTest->GetAttributeList()));
    EXPECT_EQ("id=d", Attributes(*pTest));

    // A merge without a range list keeps the one held.
    BarcodeRangeListType* pRanges = pTest->GetBarcodeRangeList();
    Document pFeature = FromText("<DataTest id=\"d\"><TestStart>4</TestStart></DataTest>");
    // The feature packet holds nothing but TestStart, so this value changes and everything else
    // has to stay.
    ASSERT_TRUE(pTest->MergeFromDataPacket(nullptr, "Lane", pFeature.get(), false));
    EXPECT_EQ(4, pTest->GetTestStart());
    // Comparing pointers shows that the same list object was kept and not rebuilt with equal
    // content.
    EXPECT_EQ(pRanges, pTest->GetBarcodeRangeList());

    pTest->ResetDataMembers();
    // The reset brings Enabled back to true and empties the id as well.
    EXPECT_EQ(std::string(szEmptyTest), Properties(*pTest));
    // A reset empties the child list but keeps the object, whereas setting null below removes the
    // object itself.
    EXPECT_EQ(0, pTest->GetOutputDefinition()->GetOutputSrcLength());
    pTest->SetOutputDefinition(nullptr);
    EXPECT_EQ(nullptr, pTest->GetOutputDefinition());

    // A test without children dumps its nine text elements in order.
    DataTestType fresh(true);
    // Just the id is set, so the dump shows the starting values: Base as the feature, the numbers
    // as 0, and empty texts as elements without content. The missing child lists leave no elements
    // behind.
    fresh.Setid("f");
    EXPECT_EQ("<DataTest FeatureID=\"Base\" id=\"f\"><Enabled>true</Enabled><TestStart>0</TestStart>"
              "<AllowPartialCopy>false</AllowPartialCopy><UseDataForValidationOnly>false</UseDataForValidationOnly>"
              "<DataLength>0</DataLength><CheckSumDigits>0</CheckSumDigits><CheckSumValidation/>"
              "<BarcodeLabelType/><PreProcessor/></DataTest>",
              Dump(fresh));
}

TEST_F(BarcodeDataIdentifierTypesTest, AWritableDocumentWritesBackDumpsAndCopiesAsItReads)
{
    std::unique_ptr<BarcodeDataIdentifierType> pRoot = Read<BarcodeDataIdentifierType>(kBase);
    EXPECT_EQ(kBaseRead, Describe(*pRoot));
    // The dump is checked before any change, while object and document still agree.
    ExpectDumpsReadAgain(*pRoot, [](BarcodeDataIdentifierType& root) { return Describe(root); });

    BarcodeDataEntryType& entry = *pRoot->GetBarcodeDataEntry(zelkString("Z"));
    // The edits touch each kind of storage: attributes of an entry, a child element of a test, and
    // values two lists further down. A write-back that stopped at some level would leave one of
    // the checks below with the old value.
    entry.SetPrefix("03");
    entry.SetMaxLength(14);
    DataTestType& test = *entry.GetDataTest(zelkString("t0"));
    test.SetEnabled(true);
    // Range a has no End element in kBase, so the write-back has to create one and not merely
    // replace its text.
    entry.GetDataTest(zelkString("t1"))->GetBarcodeRangeList()->GetBarcodeRange(zelkString("a"))->SetEnd("59");
    entry.GetDataTest(zelkString("t1"))->GetOutputDefinition()->GetOutputSrc(zelkString("1"))->SetDataLength(4);
    // One call on the root has to carry the changes through all levels; the entries are not
    // updated one by one.
    ASSERT_TRUE(pRoot->UpdateContainedData()) << Str(pRoot->GetLastError());
    EXPECT_EQ("03", Held(*pRoot, "//BarcodeDataEntry[@id='Z']/@Prefix"));
    EXPECT_EQ("14", Held(*pRoot, "//BarcodeDataEntry[@id='Z']/@MaxLength"));
    EXPECT_EQ("true", Held(*pRoot, "//BarcodeDataEntry[@id='Z']/DataTest[@id='t0']/Enabled"));
    EXPECT_EQ("59", Held(*pRoot, "//DataTest[@id='t1']/BarcodeRangeList/BarcodeRange[@id='a']/End"));
    EXPECT_EQ("4", Held(*pRoot, "//DataTest[@id='t1']/OutputDefinition/OutputSrc[@id='1']/DataLength"));
    // Entry M was not edited and must keep its 8, which shows that the values of Z went to Z
    // alone.
    EXPECT_EQ("8", Held(*pRoot, "//BarcodeDataEntry[@id='M']/@MaxLength"));

    BarcodeDataIdentifierType reread(false);
    // Reading the written document into a second object checks all values together, including
    // those the single queries above do not ask for.
    ASSERT_TRUE(reread.LoadFromDataPacket(nullptr, pRoot->GetContainedDataPtr(), false));
    EXPECT_EQ(Describe(*pRoot), Describe(reread));

    // A copy of one entry holds its tests and their children.
    std::unique_ptr<TypedDataContainer> pCopy(entry.Clone());
    ASSERT_NE(nullptr, pCopy);
    BarcodeDataEntryType& copy = static_cast<BarcodeDataEntryType&>(*pCopy);
    EXPECT_EQ(Properties(entry), Properties(copy));
    // An assertion, because the loop below fetches both tests without checking for null.
    ASSERT_EQ(2, copy.GetDataTestLength());
    for (int i = 0; i < 2; ++i)
        EXPECT_EQ(Describe(*entry.GetDataTest(i)), Describe(*copy.GetDataTest(i)));
}

// The fixture fails a test that leaves a data object alive, and AddressSanitizer one that
// deletes an object twice.
TEST_F(BarcodeDataIdentifierTypesTest, AClearDeletesEveryEntryWhateverAddNewAndRemoveLeft)
{
    std::unique_ptr<BarcodeRangeListType> pRanges = Read<BarcodeRangeListType>(
        "<BarcodeRangeList><BarcodeRange id=\"a\"/><BarcodeRange id=\"b\"/></BarcodeRangeList>");
    // Fetched before the second a is added, since afterwards the key leads to the new entry.
    BarcodeRangeType* pHeld = pRanges->GetBarcodeRange(zelkString("a"));

    // A new entry over a held key: the key finds the new one, the list holds both.
    BarcodeRangeType* pNew = new BarcodeRangeType(true);
    pNew->Setid("a");
    // The list owns pNew from here on. The key is passed separately from the id set above, so a
    // caller has to keep the two equal.
    pRanges->AddNewBarcodeRange(pNew, zelkString("a"));
    EXPECT_EQ(pNew, pRanges->GetBarcodeRange(zelkString("a")));
    EXPECT_EQ(pHeld, pRanges->GetBarcodeRange(0));
    // Two entries read plus one added: the old a was hidden from its key, not deleted.
    EXPECT_EQ(3, pRanges->GetBarcodeRangeLength());

    // Removal for another feature destroys nothing but forgets the key.
    EXPECT_FALSE(pRanges->RemoveBarcodeRange(zelkString("b"), zelkString("Lane")));
    EXPECT_EQ(nullptr, pRanges->GetBarcodeRange(zelkString("b")));
    EXPECT_EQ(3, pRanges->GetBarcodeRangeLength());

    // Removal for the entry's own feature destroys the first entry of the key.
    EXPECT_TRUE(pRanges->RemoveBarcodeRange(zelkString("a"), zelkString("Base")));
    EXPECT_EQ(2, pRanges->GetBarcodeRangeLength());
    // pNew is still in the list but can no longer be found by key, because the removal dropped the
    // key and not just one entry.
    EXPECT_EQ(nullptr, pRanges->GetBarcodeRange(zelkString("a")));

    // Neither of the two entries left, b and pNew, has a key any more, so the clear must go
    // through the list itself. Going by keys would leave both alive and fail the test.
    pRanges->ClearBarcodeRange();
    EXPECT_EQ(0, pRanges->GetBarcodeRangeLength());

    // The same holds at every level, and a data test's setters delete what they replace.
    BarcodeDataIdentifierType root(true);
    BarcodeDataEntryType* pEntry = new BarcodeDataEntryType(true);
    root.AddNewBarcodeDataEntry(pEntry, zelkString("E"));
    // The key E now leads to this second entry. The first is still owned by the root, and pEntry
    // stays usable.
    root.AddNewBarcodeDataEntry(new BarcodeDataEntryType(true), zelkString("E"));
    pEntry->AddNewDataTest(new DataTestType(true), zelkString("d"));
    DataTestType* pTest = new DataTestType(true);
    pEntry->AddNewDataTest(pTest, zelkString("d"));
    pTest->SetOutputDefinition(new OutputDefinitionType(true));
    pTest->GetOutputDefinition()->AddNewOutputSrc(new OutputSrcType(true), zelkString("o"));
    // The first output definition, together with the source just added to it, must be deleted by
    // the setter, since nothing else refers to it afterwards.
    pTest->SetOutputDefinition(new OutputDefinitionType(true));
    pTest->SetExtraDataConfig(new ExtraDataConfigType(true));
    pTest->GetExtraDataConfig()->AddNewDataConfig(new DataConfigType(true), zelkString("x"));
    // Again two entries under one key, this time in the deepest list, where just the chain of
    // destructors from the root reaches them.
    pTest->GetExtraDataConfig()->AddNewDataConfig(new DataConfigType(true), zelkString("x"));
    pTest->SetBarcodeRangeList(new BarcodeRangeListType(true));
    // Setting the list already held must leave it alone. A setter that deleted the old value first
    // would keep a dangling pointer, which the destructor would then delete a second time.
    pTest->SetBarcodeRangeList(pTest->GetBarcodeRangeList());
    // As with the ranges, a removal for another feature is refused and both tests stay in the
    // list, so the destructor still has two to delete.
    EXPECT_FALSE(pEntry->RemoveDataTest(zelkString("d"), zelkString("Lane")));
    EXPECT_EQ(2, pEntry->GetDataTestLength());
}

} // namespace ConfigTypesTesting
