// The security-module model number and the display information files.
#include <algorithm>
#include <fstream>
#include <map>
#include <regex>

#include <gtest/gtest.h>
#include <xercesc/dom/DOM.hpp>
#include <xercesc/parsers/XercesDOMParser.hpp>
#include <xercesc/util/PlatformUtils.hpp>

#include "LaneTree.h"
#include "OstrandState.h"
#include "SecModInfo.h"

namespace
{

class SecModInfoTest : public testing::Test
{
protected:
    void SetUp() override { m_tree.Enter(); }

    // Reads the model number from a versions file holding strEntries, writes the display
    // files and gives what was printed.
    std::string Report(const std::string& strEntries, int& nModelNumber)
    {
        m_tree.Write("Version/HardwareVersions.Ini", "[HardwareVersions]\n" + strEntries);
        testing::internal::CaptureStdout();
        nModelNumber = getSecurityModuleInfo();
        putGuiInfo(nModelNumber);
        return testing::internal::GetCapturedStdout();
    }

    // SecModInfo.xml with its time stamp replaced by "TIME".
    std::string Document() const
    {
        const std::string strText = LaneTree::Read(m_tree.SecModInfoFile());
        return std::regex_replace(strText, std::regex("\\d{4}-\\d\\d-\\d\\d \\d\\d:\\d\\d:\\d\\d\\.\\d{3}"), "TIME");
    }

    LaneTree m_tree;
};

std::string BoardDocument(const std::string& strManufacturer, const std::string& strDescription,
                          const std::string& strVersion)
{
    return "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<SecModInfo>\n\t<Manufacturer>" + strManufacturer +
           "</Manufacturer>\n\t<Description>" + strDescription + "</Description>\n\t<Type>USB</Type>\n\t<Version>" +
           strVersion + "</Version>\n\t<Configuration></Configuration>\n\t<LastReported>TIME</LastReported>\n</SecModInfo>\n";
}

const char* const NO_BOARD_DOCUMENT = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<SecModInfo>\n\t<Type>?\?\?</Type>\n"
                                      "\t<Version>N/A</Version>\n\t<LastReported>TIME</LastReported>\n</SecModInfo>\n";

} // namespace

TEST_F(SecModInfoTest, ModelNumberSelectsTheBoardOfTheDocument)
{
    const struct
    {
        const char* szEntries;
        int nModel;
        const char* szShown; // the version as printed and written; null: the board-less document
        const char* szManufacturer;
        const char* szDescription;
    } cases[] = {
        {"SecurityModule_Version=B2.99 01/02/2015 AB12\n", 299, "B2.99 01/02/2015 AB12", "PSI", "PSI Security Module"},
        {"SecurityModule_Version=B3.00\n", 300, "B3.00", "Harlund", "Harlund Fennock Security Module"},
        {"SecurityModule_Version=B3.99\n", 399, "B3.99", "Harlund", "Harlund Fennock Security Module"},
        {"SecurityModule_Version=B4.00\n", 400, "B4.00", "Harlund", "Harlund Drumlow Security Module"},
        {"SecurityModule_Version=B4.99\n", 499, "B4.99", "Harlund", "Harlund Drumlow Security Module"},
        {"SecurityModule_Version=B5.00\n", 500, "B5.00", "Harlund", "Harlund Vantrel Scanning Unit Controller"},
        {"SecurityModule_Version=X-.12\n", -12, "X-.12", "PSI", "PSI Security Module"},
        {"SecurityModule_Version=0\nScanningController_Version=B5.01\n", 501, "B5.01", "Harlund",
         "Harlund Vantrel Scanning Unit Controller"},
        {"SecurityModule_Version=  B4.02  \n", 402, "B4.02", "Harlund", "Harlund Drumlow Security Module"},
        {"SecurityModule_Version=B31\n", 3, "B31", "PSI", "PSI Security Module"},
        {"SecurityModule_Version=ABCDE\n", 0, nullptr, nullptr, nullptr},
        {"SecurityModule_Version=B3\n", 0, nullptr, nullptr, nullptr},
        {"SecurityModule_Version=0\n", 0, nullptr, nullptr, nullptr},
        {"", 0, nullptr, nullptr, nullptr},
    };
    for (const auto& c : cases)
    {
        int nModel = -1;
        const std::string strOutput = Report(c.szEntries, nModel);
        EXPECT_EQ(c.nModel, nModel) << c.szEntries;
        if (c.szManufacturer != nullptr)
        {
            EXPECT_EQ(BoardDocument(c.szManufacturer, c.szDescription, c.szShown), Document()) << c.szEntries;
            EXPECT_NE(std::string::npos,
                      strOutput.find("Security/Scanning model version=" + std::string(c.szShown) + " " +
                                     std::to_string(c.nModel) + "\n"))
                << strOutput;
        }
        else
            EXPECT_EQ(NO_BOARD_DOCUMENT, Document()) << c.szEntries;
    }
}

TEST_F(SecModInfoTest, AVersionWithoutDigitsIsNoModelYetNotAMissingBoard)
{
    int nModel = -1;
    const std::string strOutput = Report("SecurityModule_Version=ABCDE\nScanningController_Version=B5.01\n", nModel);
    EXPECT_EQ(0, nModel);
    EXPECT_NE(std::string::npos, strOutput.find("Security/Scanning model version=ABCDE 0\n"));
    EXPECT_EQ(std::string::npos, strOutput.find("No security module or scanning controller"));

    Report("ScanningController_Version=\n", nModel);
    EXPECT_EQ("", sSecurityModuleVersionFormatted);
}

TEST_F(SecModInfoTest, MarkupInTheVersionStaysTextOfAWellFormedDocument)
{
    int nModel = 0;
    Report("SecurityModule_Version=B3.10 <a&b> \"q\"\n", nModel);
    ASSERT_EQ(310, nModel);
    EXPECT_EQ(BoardDocument("Harlund", "Harlund Fennock Security Module", "B3.10 &lt;a&amp;b&gt; \"q\""), Document());

    XERCES_CPP_NAMESPACE::XMLPlatformUtils::Initialize();
    {
        XERCES_CPP_NAMESPACE::XercesDOMParser parser;
        parser.parse(m_tree.SecModInfoFile().c_str());
        ASSERT_EQ(0u, parser.getErrorCount());
        auto* pVersion = parser.getDocument()->getElementsByTagName(u"Version")->item(0);
        char* szText = XERCES_CPP_NAMESPACE::XMLString::transcode(pVersion->getTextContent());
        EXPECT_STREQ("B3.10 <a&b> \"q\"", szText);
        XERCES_CPP_NAMESPACE::XMLString::release(&szText);
    }
    XERCES_CPP_NAMESPACE::XMLPlatformUtils::Terminate();
}

TEST_F(SecModInfoTest, MissingSharedFolderIsReportedAndTheRunGoesOn)
{
    ASSERT_TRUE(m_tree.Remove("Config/Shared"));
    int nModel = 0;
    const std::string strOutput = Report("SecurityModule_Version=B4.10\n", nModel);
    EXPECT_NE(std::string::npos, strOutput.find("Unable to write")) << strOutput;
    EXPECT_NE("", LaneTree::Read(m_tree.PropertiesFile()));
}

TEST(CashHardwareSelectionTest, RulesOfTheCashDecision)
{
    const struct
    {
        int nModel;
        std::map<std::string, std::string> keys;
        const char* szExpected; // note type/model, coin type/model
    } cases[] = {
        {100, {}, "cassette/brannock cassette/tf"},
        {520, {}, "cassette/brannock recycler/mc"},
        {300, {{"CoinDispenser_Type", "TF"}}, "cassette/brannock cassette/tf"},
        {520, {{"CoinDispenser_Type", "TF"}}, "cassette/brannock cassette/tf"},
        {300, {{"CoinDispenser_Type", "T-Flex"}}, "cassette/brannock cassette/tf"},
        {520, {{"CoinDispenser_Type", "T-Flex"}}, "cassette/brannock hopper/mc"},
        {520, {{"CoinDispenser_Type", "TFLEX2"}}, "cassette/brannock hopper/mc"},
        {300, {{"CoinDispenser_Type", "Xpress"}}, "cassette/brannock hopper/cx"},
        {300, {{"CoinDispenser_Type", "HOPPER"}}, "cassette/brannock hopper/cx"},
        {520, {{"CoinDispenser_Type", "hopper"}}, "cassette/brannock hopper/mc"},
        {300, {{"CoinDispenser_Type", "CX25"}}, "cassette/brannock hopper/cx"},
        {520, {{"CoinDispenser_Type", "XYZ"}}, "cassette/brannock hopper/mc"},
        {520, {{"CoinDispenser_Type", "CX25"}, {"CoinHandler_Version", "2.1 IsRecycler:true"}},
         "cassette/brannock recycler/mc"},
        {520, {{"CoinHandler_Version", "2.1"}}, "cassette/brannock hopper/mc"},
        {300, {{"CoinHandler_Version", ""}, {"CoinDispenser_Type", "NONE"}}, "cassette/brannock cassette/tf"},
        {350, {{"BillAcceptor_Version", "1.0"}, {"BillAcceptor_Type", "AE2800"}}, "cassette/LE3900 cassette/tf"},
        {350, {{"BillAcceptor_Version", "1.0"}, {"BillAcceptor_Type", "LE3900"}}, "cassette/LE3900 cassette/tf"},
        {350, {{"BillAcceptor_Version", "1.0"}, {"BillAcceptor_Type", "SC83"}}, "cassette/mei cassette/tf"},
        {350, {{"BillAcceptor_Version", "1.0"}}, "cassette/mei cassette/tf"},
        {450, {{"BillAcceptor_Version", "1.0"}, {"BillAcceptor_Type", "AE2800"}}, "cassette/brannock cassette/tf"},
        {350, {{"BillAcceptor_Version", "1.0"}, {"BillAcceptor_Type", "AE2800"}, {"BillHandler_Version_File", "x.log"}},
         "recycler/mei cassette/tf"},
        {350, {{"BillAcceptor_Type", "AE2800"}}, "cassette/brannock cassette/tf"},
    };
    for (const auto& c : cases)
    {
        std::vector<std::string> read;
        testing::internal::CaptureStdout();
        const CashHardwareSelection selection = SelectCashHardware(c.nModel, [&](const char* szKey) {
            read.push_back(szKey);
            const auto it = c.keys.find(szKey);
            return zelkString(it != c.keys.end() ? it->second.c_str() : "NONE");
        });
        testing::internal::GetCapturedStdout();
        const std::string strResult = selection.noteHardwareType + "/" + selection.noteHardwareModel + " " +
                                      selection.coinHardwareType + "/" + selection.coinHardwareModel;
        EXPECT_EQ(c.szExpected, strResult) << c.nModel << " " << (c.keys.empty() ? "" : c.keys.begin()->second);
        // The acceptor's type is read only for an acceptor on a board below 400.
        const bool bTypeRead = std::find(read.begin(), read.end(), "BillAcceptor_Type") != read.end();
        EXPECT_EQ(c.keys.count("BillAcceptor_Version") == 1 && c.nModel < 400, bTypeRead) << c.nModel;
    }
}

TEST_F(SecModInfoTest, TwoRunsKeepEachHardwareKeyOnceAndOtherLinesInPlace)
{
    std::ofstream(m_tree.PropertiesFile()) << "# lane settings\n[other]\na=b\nthis line does not parse\n"
                                              "[hardware]\nnoteHardwareType=old\nkeep=1\n";
    int nModel = 0;
    Report("CoinHandler_Version=3.0\n", nModel);
    Report("CoinHandler_Version=3.0\n", nModel);
    EXPECT_EQ("# lane settings\n[other]\na=b\nthis line does not parse\n[hardware]\nnoteHardwareType=cassette\n"
              "keep=1\nnoteHardwareModel=brannock\ncoinHardwareType=hopper\ncoinHardwareModel=mc\n",
              LaneTree::Read(m_tree.PropertiesFile()));
}

TEST_F(SecModInfoTest, WithoutAnyFilesTheDefaultsAreWritten)
{
    std::remove(m_tree.VersionsFile().c_str());
    testing::internal::CaptureStdout();
    const int nModel = getSecurityModuleInfo();
    putGuiInfo(nModel);
    const std::string strOutput = testing::internal::GetCapturedStdout();
    EXPECT_EQ(0, nModel);
    EXPECT_EQ("[hardware]\nnoteHardwareType=cassette\nnoteHardwareModel=brannock\ncoinHardwareType=cassette\n"
              "coinHardwareModel=tf\n",
              LaneTree::Read(m_tree.PropertiesFile()));
    EXPECT_EQ(NO_BOARD_DOCUMENT, Document());
    for (const char* szLine : {"No security module or scanning controller\n", "No coin dispenser\n",
                               "No bill acceptor \n", "No coin handler \n", "No bill handler \n"})
        EXPECT_NE(std::string::npos, strOutput.find(szLine)) << szLine;
}
