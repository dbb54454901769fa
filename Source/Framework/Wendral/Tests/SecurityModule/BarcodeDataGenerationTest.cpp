// Raw scans through the barcode data identifier document into item-identifier
// and extra data documents: the lane's symbologies, how entries and data tests
// are chosen, cutting, ranges, output pieces, the default, and the refusals.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <map>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "../../../Thessel/Tests/LaneTreeTest.h"
#include "../../../Thessel/Tests/XMLEngineFixture.h"
#include "ConfigTracker.h"
#include "Loader/TextConfigLoader.h"
#include "ScanDataValidator.h"
#include "StructuralConfigLoader.h"
#include "XMLDataWrapper.h"

namespace
{

// What one call gave: its result, the two documents as text ("-" for none) and
// the last error.
struct Generated
{
    // The defaults describe a call that made nothing. Generate overwrites a text only when the
    // matching pointer came back set, so "-" differs from an empty document, which still gives
    // text such as <ExtraData/>.
    bool bResult = false;
    std::string strItem = "-";
    std::string strExtra = "-";
    std::string strError;
};

// The expected text must match the serialised document character for character, because the tests
// compare strings and not nodes. No white space may be added between the elements.
std::string ItemWithLabel(const std::string& strLabel, const std::string& strType)
{
    return "<ItemIdentifier><BarCode><ScanDataLabel>" + strLabel + "</ScanDataLabel><ScanDataType>" + strType +
           "</ScanDataType></BarCode></ItemIdentifier>";
}

// The default item carries the whole scan, prefix included: "A036000291453" stays as it is,
// whereas a matched label loses its "A".
std::string KeyedItem(const std::string& strScan)
{
    return "<ItemIdentifier><KeyedItemID>" + strScan + "</KeyedItemID></ItemIdentifier>";
}

const char* const kNoExtraData = "<ExtraData/>";

// A document of one entry: its attributes, then its data tests.
std::string OneEntry(const std::string& strAttributes, const std::string& strTests)
{
    // The attributes go in as raw XML, so callers escape the quotes themselves and can leave an
    // attribute out.
    return "<BarcodeDataIdentifier><BarcodeDataEntry id=\"E\" " + strAttributes + ">" + strTests +
           "</BarcodeDataEntry></BarcodeDataIdentifier>";
}

// The id doubles as the label type, which comes out as ScanDataType. An expected item therefore
// also shows which data test took the scan.
std::string DataTestXml(const std::string& strId, const std::string& strBody)
{
    return "<DataTest id=\"" + strId + "\"><BarcodeLabelType>" + strId + "</BarcodeLabelType>" + strBody +
           "</DataTest>";
}

class BarcodeDataGenerationTest : public XMLEngineFixture<LaneTreeTest>
{
protected:
    // m_bTemplates is read here, so a derived fixture has to set it before calling this method.
    // The files are copied before the engine is started.
    void SetUp() override
    {
        LaneTreeTest::SetUp();
        if (m_bTemplates)
        {
            namespace fs = std::filesystem;
            const fs::path config = m_root / "Config";
            // copy_file does not create missing directories, so Templates has to exist before the
            // loop copies into it.
            fs::create_directory(config / "Templates");
            fs::copy_file(RepositoryConfig() / "TransformerConfig.dat", config / "TransformerConfig.dat");
            for (const char* szTemplate : {"SchemaTransform.xsl", "SchemaTypes.xml"})
                fs::copy_file(RepositoryConfig() / "Templates" / szTemplate, config / "Templates" / szTemplate);
        }
        // A fatal assertion inside a helper only leaves that helper. This wrapper also ends SetUp,
        // so nothing after it could run with an engine that failed to start.
        ASSERT_NO_FATAL_FAILURE(StartXMLEngine(kLaneTransformerConfig));
    }

    void TearDown() override
    {
        // The loaded configuration and its loader are released while the XML engine is still
        // running; the engine stops next, and the lane tree that was set up first goes last.
        ConfigTracker::ReleaseConfigTracker();
        StructuralConfigLoader::ReleaseStaticPointers();
        StopXMLEngine();
        LaneTreeTest::TearDown();
    }

    // Replaces the loader with one that knows this single document. A document already loaded
    // stays in the tracker, so a test that serves a second one first calls
    // ConfigTracker::ReleaseConfigTracker.
    static void Serve(const std::string& strDocument)
    {
        StructuralConfigLoader::SetConfigLoader(
            new TextConfigLoader(std::map<std::string, std::string>{{"BarcodeDataIdentifier", strDocument}}));
    }

    static std::string DataFile(const std::filesystem::path& path)
    {
        // A file that cannot be opened gives an empty string rather than an error, so a wrong path
        // shows up later as failed expectations.
        std::ifstream in(path);
        std::stringstream text;
        text << in.rdbuf();
        return text.str();
    }

    // The sample lane's document.
    static std::string LaneDocument() { return DataFile(RepositoryConfig() / "Lane" / "BarcodeDataIdentifier.xml"); }

    Generated Generate(const std::string& strScan, bool bDefault = true)
    {
        // Both pointers start as null so that a refused call can be told from one that made
        // documents. What comes back belongs to the caller; the unique_ptrs below free it once its
        // text is taken.
        XMLDataWrapper* pItem = nullptr;
        XMLDataWrapper* pExtra = nullptr;
        Generated generated;
        generated.bResult = m_validator.GenerateBarcodeData(zelkString(strScan), pItem, pExtra, bDefault);
        std::unique_ptr<XMLDataWrapper> item(pItem);
        std::unique_ptr<XMLDataWrapper> extra(pExtra);
        if (item)
            generated.strItem = Text(item.get());
        if (extra)
            generated.strExtra = Text(extra.get());
        // The error is read after success too, since a call can skip one data test with a message
        // and still deliver an item.
        generated.strError = std::string(m_validator.GetLastError());
        return generated;
    }

    // Each scan gives its item identifier, or "-" when the call is refused.
    void ExpectItems(const std::vector<std::pair<std::string, std::string>>& cases, bool bDefault = true)
    {
        // The expected result follows from the expected item: "-" demands false, and anything
        // else, a keyed item included, demands true. The scan is printed on failure to identify
        // the row.
        for (const auto& c : cases)
        {
            const Generated generated = Generate(c.first, bDefault);
            EXPECT_EQ(c.second, generated.strItem) << c.first;
            EXPECT_EQ(c.second != "-", generated.bResult) << c.first;
        }
    }

    bool m_bTemplates = true;
    ScanDataValidator m_validator;
};

} // namespace

TEST_F(BarcodeDataGenerationTest, TheLaneDocumentMakesLabelsOfTheLaneSymbologiesAndKeyedItemsOfBadCheckDigits)
{
    // In the UPC-E rows the six middle digits decide the expansion: 0-654321-7 ends in 1 and
    // becomes 0 65100 00432 7, while 0-123455-8 ends in 5 and becomes 0 12345 00005 8. A wrong
    // check digit (E06543218) or a missing one (E0654321) leaves the scan keyed.
    Serve(LaneDocument());
    ExpectItems({
        {"A036000291452", ItemWithLabel("036000291452", "SCAN_SDT_UPCA")},
        {"A036000291453", KeyedItem("A036000291453")},
        {"F4006381333931", ItemWithLabel("4006381333931", "SCAN_SDT_EAN13")},
        {"F4006381333932", KeyedItem("F4006381333932")},
        {"FF96385074", ItemWithLabel("96385074", "SCAN_SDT_EAN8")},
        {"FF96385075", KeyedItem("FF96385075")},
        {"E06543217", ItemWithLabel("065100004327", "SCAN_SDT_UPCA")},
        {"E01234558", ItemWithLabel("012345000058", "SCAN_SDT_UPCA")},
        {"E06543218", KeyedItem("E06543218")},
        {"E0654321", KeyedItem("E0654321")},
    });

    // A weighed item: the first data test's range takes it, with its extra data.
    const Generated weighed = Generate("A212345001233");
    // Of the twelve digits 212345001233 only the first six reach the label; the remaining 001233
    // is left out of it.
    EXPECT_TRUE(weighed.bResult);
    EXPECT_EQ(ItemWithLabel("212345", "SCAN_SDT_UPCA"), weighed.strItem);
    EXPECT_EQ("<ExtraData><PriceEmbedded>true</PriceEmbedded><Department>Deli</"
              "Department></ExtraData>",
              weighed.strExtra);
    EXPECT_EQ(kNoExtraData, Generate("A036000291452").strExtra);
    const Generated keyed = Generate("A036000291453");
    EXPECT_EQ(kNoExtraData, keyed.strExtra);
}

TEST_F(BarcodeDataGenerationTest, EntriesAreTriedByTheirLengthsAndTheirPrefixInItsCase)
{
    // The second entry has an empty prefix and a minimum of 1, so it would suit every scan below
    // if a missing MaxLength meant no limit. The keyed results show that such an entry takes
    // nothing.
    Serve("<BarcodeDataIdentifier>"
          "<BarcodeDataEntry id=\"X\" Prefix=\"X\" MinLength=\"8\" "
          "MaxLength=\"12\">" +
          DataTestXml("X", "") +
          "</BarcodeDataEntry>"
          "<BarcodeDataEntry id=\"NoMax\" Prefix=\"\" MinLength=\"1\">" +
          DataTestXml("NoMax", "") + "</BarcodeDataEntry></BarcodeDataIdentifier>");
    // The lengths count the prefix: X1234567 has 8 characters and X12345678901 has 12, both just
    // inside the bounds, while 7 and 13 characters fall outside. The lower-case x does not match
    // the prefix X.
    ExpectItems({
        {"X1234567", ItemWithLabel("1234567", "X")},
        {"X12345678901", ItemWithLabel("12345678901", "X")},
        {"X123456789012", KeyedItem("X123456789012")},
        {"X123456", KeyedItem("X123456")},
        {"x1234567", KeyedItem("x1234567")},
    });
    // Without the default nothing is made and nothing written.
    ExpectItems({{"x1234567", "-"}, {"X1234567", ItemWithLabel("1234567", "X")}}, false);
    const Generated none = Generate("x1234567", false);
    EXPECT_EQ("-", none.strExtra);
}

TEST_F(BarcodeDataGenerationTest, DataLongerThanItsLengthIsCutOnlyWhenATestAllowsIt)
{
    const std::string strScan = "P"
                                "123456789012345";
    // Fifteen digits follow the prefix, more than the twelve of data and one check digit asked for
    // here. With no switch the test fails, partial copy keeps the first twelve, and validation
    // only lets all fifteen through.
    const std::string strLengths = "<DataLength>12</DataLength><CheckSumDigits>1</CheckSumDigits>";
    struct Case
    {
        const char* szSwitch;
        std::string strItem;
    };
    const std::vector<Case> cases = {
        {"", KeyedItem(strScan)},
        {"<AllowPartialCopy>true</AllowPartialCopy>", ItemWithLabel("123456789012", "T")},
        {"<UseDataForValidationOnly>true</UseDataForValidationOnly>", ItemWithLabel("123456789012345", "T")},
    };
    for (const Case& c : cases)
    {
        // Without this release the next round would still run on the document loaded in the round
        // before.
        ConfigTracker::ReleaseConfigTracker();
        Serve(OneEntry("Prefix=\"P\" MinLength=\"1\" MaxLength=\"20\"", DataTestXml("T", strLengths + c.szSwitch)));
        const Generated generated = Generate(strScan);
        EXPECT_EQ(c.strItem, generated.strItem) << c.szSwitch;
    }

    // Data of one character and one check digit leaves no data.
    ConfigTracker::ReleaseConfigTracker();
    Serve(OneEntry("Prefix=\"P\" MinLength=\"1\" MaxLength=\"20\"",
                   DataTestXml("T", "<CheckSumDigits>1</CheckSumDigits>")));
    // P1 has only its check digit behind the prefix, so the test fails and the scan is keyed. In
    // P12 the 2 is the check digit and the 1 is the data.
    ExpectItems({{"P1", KeyedItem("P1")}, {"P12", ItemWithLabel("1", "T")}});
}

TEST_F(BarcodeDataGenerationTest, ATestPassesWhenItsDataLiesInAnyOfItsRanges)
{
    // The first range is written with leading zeros and still takes 35, so the bounds are not
    // compared as plain text. The ends are inclusive: 250 passes and 251 does not, and 40 lies in
    // the gap between the two ranges.
    Serve(OneEntry("Prefix=\"R\" MinLength=\"1\" MaxLength=\"20\"",
                   DataTestXml("T", "<BarcodeRangeList>"
                                    "<BarcodeRange "
                                    "id=\"1\"><Start>0030</Start><End>0039</End></BarcodeRange>"
                                    "<BarcodeRange "
                                    "id=\"2\"><Start>150</Start><End>250</End></BarcodeRange>"
                                    "</BarcodeRangeList>")));
    ExpectItems({
        {"R35", ItemWithLabel("35", "T")},
        {"R160", ItemWithLabel("160", "T")},
        {"R200", ItemWithLabel("200", "T")},
        {"R250", ItemWithLabel("250", "T")},
        {"R251", KeyedItem("R251")},
        {"R40", KeyedItem("R40")},
    });
}

TEST_F(BarcodeDataGenerationTest, OutputPiecesOutsideTheirSourceAddNothing)
{
    // Offsets count from the prefix, so in O12345 offset 4 gives "45" and offset 0 gives "O1".
    // Piece 2 would need seven characters and is dropped whole instead of being shortened; a
    // negative offset and a zero length add nothing either. The pieces join in the order of the
    // definition, hence "45O1".
    const std::string strPieces = "<OutputDefinition>"
                                  "<OutputSrc "
                                  "id=\"1\"><OffSet>4</OffSet><DataLength>2</DataLength></OutputSrc>"
                                  "<OutputSrc "
                                  "id=\"2\"><OffSet>2</OffSet><DataLength>5</DataLength></OutputSrc>"
                                  "<OutputSrc "
                                  "id=\"3\"><OffSet>-1</OffSet><DataLength>2</DataLength></OutputSrc>"
                                  "<OutputSrc "
                                  "id=\"4\"><OffSet>0</OffSet><DataLength>0</DataLength></OutputSrc>"
                                  "<OutputSrc "
                                  "id=\"5\"><OffSet>0</OffSet><DataLength>2</DataLength></OutputSrc>"
                                  "</OutputDefinition>";
    Serve(OneEntry("Prefix=\"O\" MinLength=\"1\" MaxLength=\"20\"", DataTestXml("T", strPieces)));
    // Pieces 1 and 5 of a six-character source; of a shorter one, piece 5 alone.
    ExpectItems({{"O12345", ItemWithLabel("45O1", "T")}, {"O1", ItemWithLabel("O1", "T")}});

    ConfigTracker::ReleaseConfigTracker();
    Serve(OneEntry("Prefix=\"O\" MinLength=\"1\" MaxLength=\"20\"",
                   DataTestXml("T", "<OutputDefinition><OutputSrc "
                                    "id=\"1\"><OffSet>2</OffSet><DataLength>5</DataLength>"
                                    "</OutputSrc></OutputDefinition>")));
    // The test still counts as passed when no piece fits: the item is a bar code with an empty
    // label, not the keyed default.
    ExpectItems({{"O12345", "<ItemIdentifier><BarCode><ScanDataLabel/"
                            "><ScanDataType>T</ScanDataType></BarCode>"
                            "</ItemIdentifier>"}});
}

TEST_F(BarcodeDataGenerationTest, BytesXmlCannotCarryReachTheItemAsCaretBracket)
{
    Serve(OneEntry("Prefix=\"]C1\" MinLength=\"4\" MaxLength=\"40\"", DataTestXml("T", "")));
    // The literals are split after \x1d because a hex escape takes in every hex digit that
    // follows, and "21AB" would become part of it. Byte 0x1D turns into "^]", in matched labels
    // and keyed items alike.
    ExpectItems({
        {"]C101234\x1d"
         "21AB",
         ItemWithLabel("01234^]21AB", "T")},
        {"]D1\x1d"
         "X",
         KeyedItem("]D1^]X")},
    });
}

TEST_F(BarcodeDataGenerationTest, TheFirstPassingTestEndsTheSearchAndAFailingOneMovesOn)
{
    const std::string strCheck = "<DataLength>11</DataLength><CheckSumDigits>1</CheckSumDigits>"
                                 "<CheckSumValidation>ValidateUPCTypeAChecksum</CheckSumValidation>";
    // The disabled test and the one starting at 2 both stand before "upca" and must let the scan
    // go by. With the wrong check digit "upca" fails as well, and "later" keeps all twelve digits.
    // The second entry has the closer prefix A0 but is not reached, as document order decides.
    Serve("<BarcodeDataIdentifier>"
          "<BarcodeDataEntry id=\"first\" Prefix=\"A\" MinLength=\"13\" "
          "MaxLength=\"13\">" +
          DataTestXml("off", "<Enabled>false</Enabled>") +
          DataTestXml("strict", strCheck + "<TestStart>2</TestStart>") + DataTestXml("upca", strCheck) +
          DataTestXml("later", "") +
          "</BarcodeDataEntry>"
          "<BarcodeDataEntry id=\"second\" Prefix=\"A0\" MinLength=\"13\" "
          "MaxLength=\"13\">" +
          DataTestXml("second", "") + "</BarcodeDataEntry></BarcodeDataIdentifier>");
    ExpectItems({
        {"A036000291452", ItemWithLabel("03600029145", "upca")},
        {"A036000291453", ItemWithLabel("036000291453", "later")},
    });
}

TEST_F(BarcodeDataGenerationTest, WithoutItsDocumentEveryScanIsRefused)
{
    StructuralConfigLoader::SetConfigLoader(
        new TextConfigLoader(std::map<std::string, std::string>{{"SomethingElse", "<SomethingElse/>"}}));
    // Both settings of the default are tried because a missing document must refuse the scan
    // outright, without even a keyed item.
    for (bool bDefault : {true, false})
    {
        const Generated generated = Generate("A036000291452", bDefault);
        EXPECT_FALSE(generated.bResult);
        EXPECT_EQ("-", generated.strItem);
        EXPECT_EQ("-", generated.strExtra);
        EXPECT_EQ("Config File Not Loaded", generated.strError);
        EXPECT_EQ(-1, m_validator.GetLastErrorNum());
    }
}

TEST_F(BarcodeDataGenerationTest, ScansAndDataPastTheWorkAreasAndTooManyCheckDigitsAreRefused)
{
    // The entries allow 400 characters, so the refusals below come from the 259-character limits
    // and not from MaxLength.
    Serve("<BarcodeDataIdentifier>"
          "<BarcodeDataEntry id=\"E\" Prefix=\"E\" MinLength=\"8\" "
          "MaxLength=\"400\">" +
          DataTestXml("upce", "<AllowPartialCopy>true</"
                              "AllowPartialCopy><PreProcessor>"
                              "ExpandTypeEtoTypeAUpc</PreProcessor>") +
          "</BarcodeDataEntry>"
          "<BarcodeDataEntry id=\"K\" Prefix=\"K\" MinLength=\"1\" "
          "MaxLength=\"400\">" +
          DataTestXml("tenDigits", "<CheckSumDigits>10</CheckSumDigits>") +
          DataTestXml("oneDigit", "<CheckSumDigits>1</CheckSumDigits>") +
          "</BarcodeDataEntry></BarcodeDataIdentifier>");

    // 259 characters fit; one more is refused outright, default or not.
    const std::string strLongest = "K" + std::string(258, '7');
    // The scan is K and 258 sevens. "tenDigits" is skipped for its count, then "oneDigit" drops
    // one check digit and leaves 257. The message of the skipped test remains as the last error
    // although the call succeeded.
    EXPECT_EQ(ItemWithLabel(std::string(257, '7'), "oneDigit"), Generate(strLongest).strItem);
    EXPECT_EQ("Barcode Data Entry Skipped due to invalid check digit count: 10, "
              "at most 9",
              std::string(m_validator.GetLastError()));
    const Generated tooLong = Generate(strLongest + "7");
    EXPECT_FALSE(tooLong.bResult);
    EXPECT_EQ("-", tooLong.strItem);
    EXPECT_EQ("Scan Data too long: Length = 260, at most 259", tooLong.strError);

    // The expansion gives twelve digits for seven: the rest of a 259-character
    // scan no longer fits behind them.
    const std::string strRest(251, '1');
    // The scan itself fits with 8 + 251 = 259 characters, but after expansion it would be 12 + 251
    // = 263. Only the data test is given up: the default still makes the keyed item, and the
    // message stays.
    const Generated grown = Generate("E0654321" + strRest);
    EXPECT_EQ(KeyedItem("E0654321" + strRest), grown.strItem);
    EXPECT_EQ("Converted Scan Data too long: 065100004327" + strRest + ", at most 259 characters", grown.strError);
    // The longest rest that fits is 247 characters, as 12 + 247 = 259.
    EXPECT_EQ(ItemWithLabel("065100004327" + std::string(247, '1'), "upce"),
              Generate("E0654321" + std::string(247, '1')).strItem);
}

class BarcodeDataWithoutTemplatesTest : public BarcodeDataGenerationTest
{
protected:
    void SetUp() override
    {
        // The flag has to change before the base set-up, which decides there whether to copy the
        // templates.
        m_bTemplates = false;
        BarcodeDataGenerationTest::SetUp();
    }
};

TEST_F(BarcodeDataWithoutTemplatesTest, AMatchedItemThatCannotBeMadeLeavesOnlyTheDefaultsDocuments)
{
    Serve(LaneDocument());
    // The first call loads the document into the tracker.
    EXPECT_EQ("-", Generate("unknown", false).strItem);
    // The count is taken after the first call, so the wrappers that loading the document may
    // create are already in it and do not blur the comparison below.
    const long nBefore = XMLDataWrapper::s_nXMLDataWrapperCnt;
    XMLDataWrapper* pItem = nullptr;
    XMLDataWrapper* pExtra = nullptr;
    // Called directly, because Generate would free the documents before they could be counted.
    // False does not mean empty pointers here: the default's documents are handed over all the
    // same, and the caller has to free them.
    EXPECT_FALSE(m_validator.GenerateBarcodeData(zelkString("A036000291452"), pItem, pExtra, true));
    // rfind with position 0 can match only at the start, so this tests the beginning of the
    // message and leaves its ending open.
    EXPECT_EQ(0, std::string(m_validator.GetLastError()).rfind("Error Loading Output packet from Schema: ", 0))
        << std::string(m_validator.GetLastError());
    // The matched test's two documents are gone; the caller holds the default's
    // two.
    EXPECT_EQ(nBefore + 2, XMLDataWrapper::s_nXMLDataWrapperCnt);
    // An assertion rather than an expectation, since the next line reads the document through this
    // pointer.
    ASSERT_NE(nullptr, pExtra);
    EXPECT_EQ(kNoExtraData, Text(pExtra));
    // With both documents deleted the count must return to its starting value, which shows that
    // the failed match left no wrapper behind.
    delete pItem;
    delete pExtra;
    EXPECT_EQ(nBefore, XMLDataWrapper::s_nXMLDataWrapperCnt);
}
