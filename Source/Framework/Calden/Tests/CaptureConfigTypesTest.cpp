// The capture configuration document: loading by name from a base and a feature packet,
// the defaults of absent elements, the feature's files and rules after the base's, the
// sub-rules and their capture levels in document order, and write-back, both dumps and
// copies reproducing the documents.
#include "ConfigTypesTestFixture.h"

#include <sstream>

#include "CaptureConfigRuleType.h"
#include "CaptureConfigSubRuleType.h"
#include "CaptureConfigType.h"
#include "CaptureDocEntryType.h"
#include "CaptureDocType.h"
#include "CaptureFileConfigType.h"
#include "CaptureHandlerType.h"
#include "FilesListType.h"
#include "RulesListType.h"
#include "TestText.h"

namespace ConfigTypesTesting
{
namespace
{

const char* const kBaseCapture = R"(<CaptureConfig>
  <FlushTimerDelay>500</FlushTimerDelay>
  <CaptureHandler><ClassFactoryMethod>CreateHandler</ClassFactoryMethod><ReleaseDLL>capture.so</ReleaseDLL>
  </CaptureHandler>
  <Files>
    <File><Name>Main</Name><Output>/tmp/%TRANSACTION%-%PARTIAL%.xml</Output><MaxLines>50</MaxLines></File>
    <File/>
  </Files>
  <Rules>
    <Rule>
      <SubRule><IsKindOf>Device</IsKindOf><CaptureLevel>CAPTURE_LEVEL_ERROR</CaptureLevel>
        <CaptureLevel>capture_level_error</CaptureLevel><CaptureLevel>CAPTURE_LEVEL_DEBUG</CaptureLevel>
        <AddTrace>Y</AddTrace><Output>Main</Output></SubRule>
      <SubRule><UniqueName>Scale</UniqueName><ShowErrorMessageBox>true</ShowErrorMessageBox></SubRule>
    </Rule>
  </Rules>
</CaptureConfig>)";

const char* const kFeatureCapture = R"(<CaptureConfig FeatureID="Express">
  <ExtractOnErrorOptional>1</ExtractOnErrorOptional>
  <AlternateCaptureFileName>express</AlternateCaptureFileName>
  <Files><File><Name>Extra</Name><XmlOutputFormat>false</XmlOutputFormat></File></Files>
  <Rules><Rule><SubRule><SubSystem>Pos</SubSystem><AddTrace>7</AddTrace>
    <CaptureLevel>CAPTURE_LEVEL_ERROR</CaptureLevel></SubRule></Rule></Rules>
</CaptureConfig>)";

std::string Levels(CaptureConfigSubRuleType& subRule)
{
    std::string strLevels;
    for (int i = 0; i < subRule.GetCaptureLevelLength(); ++i)
        strLevels += (i > 0 ? "," : "") + std::to_string(subRule.GetCaptureLevel(i)->Value()) + ":" +
                     std::string(subRule.GetCaptureLevel(i)->StringOf());
    return strLevels;
}

// Everything the capture thread reads of the document, in list order.
std::string Describe(CaptureConfigType& root)
{
    std::ostringstream out;
    out << "Root " << Properties(root) << "\n";
    if (CaptureHandlerType* pHandler = root.GetCaptureHandler())
        out << "Handler " << Properties(*pHandler) << "\n";
    for (int i = 0; root.GetFiles() != nullptr && i < root.GetFiles()->GetFileLength(); ++i)
        out << "File " << Properties(*root.GetFiles()->GetFile(i)) << "\n";
    for (int r = 0; root.GetRules() != nullptr && r < root.GetRules()->GetRuleLength(); ++r)
    {
        CaptureConfigRuleType& rule = *root.GetRules()->GetRule(r);
        out << "Rule\n";
        for (int s = 0; s < rule.GetSubRuleLength(); ++s)
            out << " SubRule " << Properties(*rule.GetSubRule(s)) << " Levels=" << Levels(*rule.GetSubRule(s))
                << "\n";
    }
    return out.str();
}

std::string Describe(CaptureDocType& doc)
{
    std::ostringstream out;
    for (int i = 0; i < doc.GetCaptureLength(); ++i)
        out << Properties(*doc.GetCapture(i)) << " Level=" << doc.GetCapture(i)->GetLevel().Value() << "\n";
    return out.str();
}

class CaptureConfigTypesTest : public ConfigTypesTest
{
};

} // namespace

TEST_F(CaptureConfigTypesTest, TheDocumentLoadsByNameWithDefaultsAndTheFeaturesFilesAndRulesAfterTheBases)
{
    std::unique_ptr<CaptureConfigType> pRoot =
        LoadByName<CaptureConfigType>("CaptureConfig", {kBaseCapture, kFeatureCapture});
    EXPECT_EQ(100, pRoot->GetWriteBufferSize());
    EXPECT_EQ(500, pRoot->GetFlushTimerDelay());
    EXPECT_EQ(100, pRoot->GetMaxTransactions());
    EXPECT_EQ(60000, pRoot->GetDuplicateExtractTimeout());
    EXPECT_TRUE(pRoot->GetExtractOnErrorOptional());
    EXPECT_EQ("express", Str(pRoot->GetAlternateCaptureFileName()));
    ASSERT_NE(nullptr, pRoot->GetCaptureHandler());
    EXPECT_EQ("ClassFactoryMethod=CreateHandler|ReleaseDLL=capture.so|DebugDLL=",
              Properties(*pRoot->GetCaptureHandler()));

    FilesListType* pFiles = pRoot->GetFiles();
    ASSERT_NE(nullptr, pFiles);
    ASSERT_EQ(3, pFiles->GetFileLength());
    EXPECT_EQ("Name=Main|Output=/tmp/%TRANSACTION%-%PARTIAL%.xml|MaxLines=50|MaxFilesPerTransaction=100|"
              "TransactionsOnDisk=5|XmlOutputFormat=true|RootElement=CaptureDoc",
              Properties(*pFiles->GetFile(0)));
    EXPECT_EQ("Name=|Output=|MaxLines=10000|MaxFilesPerTransaction=100|TransactionsOnDisk=5|XmlOutputFormat=true|"
              "RootElement=CaptureDoc",
              Properties(*pFiles->GetFile(1)));
    EXPECT_EQ("Extra", Str(pFiles->GetFile(2)->GetName()));
    EXPECT_FALSE(pFiles->GetFile(2)->GetXmlOutputFormat());
    EXPECT_EQ("File", Str(pFiles->GetFile(2)->GetContainerName()));

    RulesListType* pRules = pRoot->GetRules();
    ASSERT_NE(nullptr, pRules);
    EXPECT_EQ("Rules", Str(pRules->GetContainerName()));
    ASSERT_EQ(2, pRules->GetRuleLength());
    EXPECT_EQ("Rule", Str(pRules->GetRule(1)->GetContainerName()));
    CaptureConfigRuleType* pRule = pRules->GetRule(0);
    ASSERT_EQ(2, pRule->GetSubRuleLength());
    CaptureConfigSubRuleType* pFirst = pRule->GetSubRule(0);
    EXPECT_EQ("SubRule", Str(pFirst->GetContainerName()));
    EXPECT_EQ("Device", Str(pFirst->GetIsKindOf()));
    EXPECT_TRUE(pFirst->GetAddTrace());
    EXPECT_FALSE(pFirst->GetShowErrorMessageBox());
    EXPECT_EQ("Main", Str(pFirst->GetOutput()));
    // Levels in document order; a name of another case is the unset value.
    ASSERT_EQ(3, pFirst->GetCaptureLevelLength());
    EXPECT_EQ(CaptureLevelType(CaptureLevelType::CAPTURE_LEVEL_ERROR).Value(), pFirst->GetCaptureLevel(0)->Value());
    EXPECT_EQ(-1, pFirst->GetCaptureLevel(1)->Value());
    EXPECT_EQ("CAPTURE_LEVEL_DEBUG", Str(pFirst->GetCaptureLevel(2)->StringOf()));
    EXPECT_EQ("Scale", Str(pRule->GetSubRule(1)->GetUniqueName()));
    EXPECT_TRUE(pRule->GetSubRule(1)->GetShowErrorMessageBox());
    // The feature's rule is read as an appended entry: its boolean by the first letter (7 is
    // false there, unlike a merged member such as ExtractOnErrorOptional), and it carries
    // the list's feature.
    CaptureConfigSubRuleType* pFeature = pRules->GetRule(1)->GetSubRule(0);
    EXPECT_EQ("Pos", Str(pFeature->GetSubSystem()));
    EXPECT_FALSE(pFeature->GetAddTrace());
    EXPECT_EQ("Base", Str(pFeature->GetFeatureID()));
    ASSERT_EQ(1, pFeature->GetCaptureLevelLength());
}

TEST_F(CaptureConfigTypesTest, AnEmptyDocumentHasTheDefaultsAndNoChildren)
{
    std::unique_ptr<CaptureConfigType> pRoot = LoadByName<CaptureConfigType>("CaptureConfig", {"<CaptureConfig/>"});
    EXPECT_EQ("WriteBufferSize=100|FlushTimerDelay=3000|MaxTransactions=100|DuplicateExtractTimeout=60000|"
              "ExtractOnErrorOptional=false|AlternateCaptureFileName=|BackupsKept=1",
              Properties(*pRoot));
    EXPECT_EQ(nullptr, pRoot->GetCaptureHandler());
    EXPECT_EQ(nullptr, pRoot->GetFiles());
    EXPECT_EQ(nullptr, pRoot->GetRules());

    // A level past the list is made unset at the length and refused further on.
    CaptureConfigSubRuleType subRule(false);
    ASSERT_NE(nullptr, subRule.GetCaptureLevel(0));
    EXPECT_EQ(-1, subRule.GetCaptureLevel(0)->Value());
    EXPECT_EQ(nullptr, subRule.GetCaptureLevel(2));
    EXPECT_EQ(1, subRule.GetCaptureLevelLength());
    subRule.ResetDataMembers();
    EXPECT_EQ(0, subRule.GetCaptureLevelLength());
}

TEST_F(CaptureConfigTypesTest, DocumentsReadAgainFromWriteBackBothDumpsAndCopies)
{
    const std::vector<std::string> vDocuments = {
        kBaseCapture, kFeatureCapture, "<CaptureConfig/>",
        "<CaptureConfig><WriteBufferSize>-3</WriteBufferSize><Rules><Rule/></Rules><Files/></CaptureConfig>"};
    for (const std::string& strDocument : vDocuments)
    {
        SCOPED_TRACE(strDocument);
        std::unique_ptr<CaptureConfigType> pRoot = Read<CaptureConfigType>(strDocument);
        ExpectDumpsReadAgain(*pRoot, [](CaptureConfigType& root) { return Describe(root); });

        pRoot->SetWriteBufferSize(7);
        if (pRoot->GetRules() != nullptr && pRoot->GetRules()->GetRuleLength() > 0 &&
            pRoot->GetRules()->GetRule(0)->GetSubRuleLength() > 0)
        {
            CaptureConfigSubRuleType* pSubRule = pRoot->GetRules()->GetRule(0)->GetSubRule(0);
            if (pSubRule->GetCaptureLevelLength() > 0)
                *pSubRule->GetCaptureLevel(0) = CaptureLevelType::CAPTURE_LEVEL_DEBUG;
        }
        ASSERT_TRUE(pRoot->UpdateContainedData()) << Str(pRoot->GetLastError());
        std::unique_ptr<XMLDataWrapper> pWritten(pRoot->BuildAndReturnDataContent());
        CaptureConfigType reread(false);
        ASSERT_TRUE(reread.LoadFromDataPacket(nullptr, pWritten.get(), false));
        EXPECT_EQ(Describe(*pRoot), Describe(reread));
        EXPECT_EQ(7, reread.GetWriteBufferSize());
    }
}

TEST_F(CaptureConfigTypesTest, ACaptureFileLoadsAsACaptureDocumentWithItsMessagesEntityFree)
{
    CaptureDocType doc(false);
    const std::string strPath = std::string(LANE_TEST_DATA_DIR) + "/capture/CaptureFile.xml";
    ASSERT_TRUE(doc.LoadFromFile(nullptr, strPath.c_str(), true)) << Str(doc.GetLastError());
    ASSERT_EQ(2, doc.GetCaptureLength());
    CaptureDocEntryType* pFirst = doc.GetCapture(0);
    EXPECT_EQ("Capture", Str(pFirst->GetContainerName()));
    EXPECT_EQ("Weight <0> & \"tare\" isn't set", Str(pFirst->GetMsg()));
    EXPECT_EQ("212", Str(pFirst->GetLine()));
    EXPECT_EQ("ScaleThread", Str(pFirst->GetClass()));
    EXPECT_EQ(CaptureLevelType::CAPTURE_LEVEL_ERROR, pFirst->GetLevel().Value());
    EXPECT_EQ("CAPTURE_LEVEL_MARKPOINT", Str(doc.GetCapture(1)->GetLevel().StringOf()));
    EXPECT_EQ("Msg=Lane ready|Time=2026-12-17 04:55:02.004|File=LaneLoader.cpp|SubSystem=Framework|UniqueName=Lane|"
              "Class=LaneLoader|Line=88",
              Properties(*doc.GetCapture(1)));

    std::unique_ptr<XMLDataWrapper> pBuilt(doc.BuildAndReturnDataContent());
    ASSERT_NE(nullptr, pBuilt);
    CaptureDocType reread(false);
    ASSERT_TRUE(reread.LoadFromDataPacket(nullptr, pBuilt.get(), false));
    EXPECT_EQ(Describe(doc), Describe(reread)) << Text(pBuilt.get());
    ExpectDumpsReadAgain(reread, [](CaptureDocType& d) { return Describe(d); });
}

} // namespace ConfigTypesTesting
