// The utility worker's value-list copy on a running tree: one call copies literals,
// container values and active-list values into the client's container "Box" and its list
// "Basket", with the trim, boolean and remove-if-empty rules of each instruction.
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "StorageWorkerFixture.h"
#include "CaptureSupport.h"
#include "DataStorageContainer.h"
#include "StorageListBase.h"
#include "Threads/ThreadTreeTestFixture.h"
#include "UtilityWorkerBase.h"
#include "XMLDataWrapper.h"
#include "WorkerCalls.h"

namespace
{

using ThreadTreeTesting::HasLine;

const char kStartBox[] = "<Box><Name>Cola</Name><Padded>  Tea&#13;&#10;</Padded><Yes>yes</Yes><Word>maybe</Word>"
                         "<Empty/><Old>x</Old><Sub><A>1</A></Sub></Box>";
const char kStartEntry[] = "<Sale><Total>5</Total><Item>Tea</Item></Sale>";

struct CopyCase
{
    const char* szShows;
    const char* szCopies; // the Copy elements inside CopyValues
    long nResult;
    const char* szBox;   // "Box" afterwards; null: as it started
    const char* szText;  // the text entry "s" of "Basket" afterwards; "<none>" when removed
    const char* szEntry; // the XML entry "k" of "Basket" afterwards; null: as it started
    const char* szTrace; // a trace the call writes; null: none looked for
};

const CopyCase kCases[] = {
    {"a literal is copied as it stands",
     "<Copy><DataSource>Tea</DataSource><DataTarget Container='Box'>/Box/Old</DataTarget></Copy>", 1,
     "<Box><Name>Cola</Name><Padded>  Tea&#13;&#10;</Padded><Yes>yes</Yes><Word>maybe</Word><Empty/><Old>Tea</Old>"
     "<Sub><A>1</A></Sub></Box>",
     "text", nullptr, nullptr},
    {"a trimmed literal loses blanks, CR and LF at both ends",
     "<Copy TrimString='Y'><DataSource>  Tea&#13;&#10;</DataSource><DataTarget Container='Box'>/Box/Old</DataTarget>"
     "</Copy>",
     1,
     "<Box><Name>Cola</Name><Padded>  Tea&#13;&#10;</Padded><Yes>yes</Yes><Word>maybe</Word><Empty/><Old>Tea</Old>"
     "<Sub><A>1</A></Sub></Box>",
     "text", nullptr, "Trimming string: 'Tea')"},
    {"a list's text entry is trimmed after it is read",
     "<Copy TrimString='true'><DataSource Container='Basket' ActiveList='true' Key='p'/>"
     "<DataTarget Container='Box'>/Box/Old</DataTarget></Copy>",
     1,
     "<Box><Name>Cola</Name><Padded>  Tea&#13;&#10;</Padded><Yes>yes</Yes><Word>maybe</Word><Empty/><Old>Tea</Old>"
     "<Sub><A>1</A></Sub></Box>",
     "text", nullptr, "Trimming string: '  Tea"},
    {"a list's text entry and a node of its XML entry are read by key",
     "<Copy><DataSource Container='Basket' ActiveList='true' Key='s'/><DataTarget Container='Box'>/Box/Old</DataTarget>"
     "</Copy><Copy><DataSource Container='Basket' ActiveList='Y' Key='k'>/Sale/Total</DataSource>"
     "<DataTarget Container='Box'>/Box/Name</DataTarget></Copy>",
     1,
     "<Box><Name>5</Name><Padded>  Tea&#13;&#10;</Padded><Yes>yes</Yes><Word>maybe</Word><Empty/><Old>text</Old>"
     "<Sub><A>1</A></Sub></Box>",
     "text", nullptr, "Retrieving XPath Content: Key = k, XPath = /Sale/Total"},
    {"a list target takes a text entry without an XPath and a node's text with one",
     "<Copy><DataSource Container='Box'>/Box/Name</DataSource><DataTarget Container='Basket' ActiveList='true' Key='s'/>"
     "</Copy><Copy><DataSource>7</DataSource><DataTarget Container='Basket' ActiveList='true' Key='k'>/Sale/Total"
     "</DataTarget></Copy>",
     1, nullptr, "Cola", "<Sale><Total>7</Total><Item>Tea</Item></Sale>", nullptr},
    {"a text the list refuses (no such XML entry) is not reported as copied",
     "<Copy><DataSource>7</DataSource><DataTarget Container='Basket' ActiveList='true' Key='nothing'>/Sale/Total"
     "</DataTarget></Copy>",
     0, nullptr, "text", nullptr,
     "Copy Storage Data failed: Container = Basket, Key = nothing, XPath = /Sale/Total, Value = 7"},
    {"BOOLEAN turns the accepted words into true and false",
     "<Copy DataType='BOOLEAN'><DataSource Container='Box'>/Box/Yes</DataSource>"
     "<DataTarget Container='Box'>/Box/Yes</DataTarget></Copy>"
     "<Copy DataType='BOOLEAN'><DataSource>n</DataSource><DataTarget Container='Box'>/Box/Name</DataTarget></Copy>",
     1,
     "<Box><Name>false</Name><Padded>  Tea&#13;&#10;</Padded><Yes>true</Yes><Word>maybe</Word><Empty/><Old>x</Old>"
     "<Sub><A>1</A></Sub></Box>",
     "text", nullptr, nullptr},
    {"BOOLEAN writes false for a word it does not accept",
     "<Copy DataType='BOOLEAN'><DataSource Container='Box'>/Box/Word</DataSource>"
     "<DataTarget Container='Box'>/Box/Word</DataTarget></Copy>",
     1,
     "<Box><Name>Cola</Name><Padded>  Tea&#13;&#10;</Padded><Yes>yes</Yes><Word>false</Word><Empty/><Old>x</Old>"
     "<Sub><A>1</A></Sub></Box>",
     "text", nullptr, "Empty Value for boolean; assuming 'false'. Index = 0"},
    {"a lower-case boolean type is a plain text copy",
     "<Copy DataType='boolean'><DataSource Container='Box'>/Box/Yes</DataSource>"
     "<DataTarget Container='Box'>/Box/Old</DataTarget></Copy>",
     1,
     "<Box><Name>Cola</Name><Padded>  Tea&#13;&#10;</Padded><Yes>yes</Yes><Word>maybe</Word><Empty/><Old>yes</Old>"
     "<Sub><A>1</A></Sub></Box>",
     "text", nullptr, nullptr},
    {"an empty source is written as empty without the remove flag",
     "<Copy><DataSource Container='Box'>/Box/Missing</DataSource><DataTarget Container='Box'>/Box/Old</DataTarget>"
     "</Copy>",
     1,
     "<Box><Name>Cola</Name><Padded>  Tea&#13;&#10;</Padded><Yes>yes</Yes><Word>maybe</Word><Empty/><Old/>"
     "<Sub><A>1</A></Sub></Box>",
     "text", nullptr, "Copying Empty Value, Is this expected??? May be. Index = 0"},
    {"an empty source removes a container node, a list node and a text entry with the remove flag",
     "<Copy RemoveTargetIfSourceIsEmpty='true'><DataSource Container='Box'>/Box/Empty</DataSource>"
     "<DataTarget Container='Box'>/Box/Old</DataTarget></Copy>"
     "<Copy RemoveTargetIfSourceIsEmpty='Y'><DataSource Container='Basket' ActiveList='true' Key='k'>/Sale/None"
     "</DataSource><DataTarget Container='Basket' ActiveList='true' Key='k'>/Sale/Item</DataTarget></Copy>"
     "<Copy RemoveTargetIfSourceIsEmpty='1' TrimString='Y'><DataSource> </DataSource>"
     "<DataTarget Container='Basket' ActiveList='true' Key='s'/></Copy>",
     0,
     "<Box><Name>Cola</Name><Padded>  Tea&#13;&#10;</Padded><Yes>yes</Yes><Word>maybe</Word><Empty/>"
     "<Sub><A>1</A></Sub></Box>",
     "<none>", "<Sale><Total>5</Total></Sale>",
     "Removing target because source is empty. Source: Container = Box, Key = ; Target: Container = Box, Key = , "
     "XPath = /Box/Old."},
    {"a word BOOLEAN does not accept counts as empty for the remove flag",
     "<Copy DataType='BOOLEAN' RemoveTargetIfSourceIsEmpty='true'><DataSource>maybe</DataSource>"
     "<DataTarget Container='Box'>/Box/Old</DataTarget></Copy>",
     0,
     "<Box><Name>Cola</Name><Padded>  Tea&#13;&#10;</Padded><Yes>yes</Yes><Word>maybe</Word><Empty/>"
     "<Sub><A>1</A></Sub></Box>",
     "text", nullptr, nullptr},
    {"a target that cannot be removed is reported and nothing is written",
     "<Copy RemoveTargetIfSourceIsEmpty='true'><DataSource/><DataTarget Container='Box'>/Box/Missing</DataTarget>"
     "</Copy>",
     0, nullptr, "text", nullptr, "Unable to remove the target: Container = Box, Key = , XPath = /Box/Missing."},
    {"XMLDATA puts a container node's content into a container node",
     "<Copy DataType='XMLDATA'><DataSource Container='Box'>/Box/Sub</DataSource>"
     "<DataTarget Container='Box'>/Box/Old</DataTarget></Copy>",
     1,
     "<Box><Name>Cola</Name><Padded>  Tea&#13;&#10;</Padded><Yes>yes</Yes><Word>maybe</Word><Empty/>"
     "<Old><A>1</A></Old><Sub><A>1</A></Sub></Box>",
     "text", nullptr, nullptr},
    {"XMLDATA from a whole list entry counts as empty (no DataSource text) and is still written",
     "<Copy DataType='XMLDATA'><DataSource Container='Basket' ActiveList='true' Key='k'/>"
     "<DataTarget Container='Box'>/Box/Old</DataTarget></Copy>",
     1,
     "<Box><Name>Cola</Name><Padded>  Tea&#13;&#10;</Padded><Yes>yes</Yes><Word>maybe</Word><Empty/>"
     "<Old><Total>5</Total><Item>Tea</Item></Old><Sub><A>1</A></Sub></Box>",
     "text", nullptr, "Copying Empty Value, Is this expected??? May be. Index = 0"},
    {"XMLDATA from a whole list entry removes the target with the remove flag",
     "<Copy DataType='XMLDATA' RemoveTargetIfSourceIsEmpty='true'><DataSource Container='Basket' ActiveList='true' "
     "Key='k'/><DataTarget Container='Box'>/Box/Old</DataTarget></Copy>",
     0,
     "<Box><Name>Cola</Name><Padded>  Tea&#13;&#10;</Padded><Yes>yes</Yes><Word>maybe</Word><Empty/>"
     "<Sub><A>1</A></Sub></Box>",
     "text", nullptr, nullptr},
    {"XMLDATA whose source node is missing is not empty (its XPath is not) and writes nothing",
     "<Copy DataType='XMLDATA' RemoveTargetIfSourceIsEmpty='true'><DataSource Container='Box'>/Box/Missing"
     "</DataSource><DataTarget Container='Box'>/Box/Old</DataTarget></Copy>",
     0, nullptr, "text", nullptr, nullptr},
    {"XMLDATA into a list is written but does not count",
     "<Copy DataType='XMLDATA'><DataSource Container='Box'>/Box/Sub</DataSource>"
     "<DataTarget Container='Basket' ActiveList='true' Key='k'/></Copy>",
     0, nullptr, "text", "<Sub><A>1</A></Sub>", nullptr},
    {"XMLDATA without a source document into a list is reported",
     "<Copy DataType='XMLDATA'><DataSource Container='Box'>/Box/Missing</DataSource>"
     "<DataTarget Container='Basket' ActiveList='true' Key='k'>/Sale/Item</DataTarget></Copy>",
     0, nullptr, "text", nullptr, "XMLDATA Specified in copy, but null pointer returned."},
    {"an incomplete instruction in the middle is skipped and the others run",
     "<Copy><DataSource>1</DataSource><DataTarget Container='Box'>/Box/Name</DataTarget></Copy>"
     "<Copy><DataSource>2</DataSource><DataTarget>/Box/Yes</DataTarget></Copy>"
     "<Copy><DataSource>3</DataSource><DataTarget Container='Box'>/Box/Old</DataTarget></Copy>",
     1,
     "<Box><Name>1</Name><Padded>  Tea&#13;&#10;</Padded><Yes>yes</Yes><Word>maybe</Word><Empty/><Old>3</Old>"
     "<Sub><A>1</A></Sub></Box>",
     "text", nullptr, "CopyValueList - Incomplete target, copy skipped: Container = , Key = , XPath = /Box/Yes, Index = 1"},
    {"a list target without a key and a container target without an XPath are incomplete",
     "<Copy><DataSource>1</DataSource><DataTarget Container='Basket' ActiveList='true'/></Copy>"
     "<Copy><DataSource>2</DataSource><DataTarget Container='Box'/></Copy>",
     0, nullptr, "text", nullptr, nullptr},
};

class UtilityWorkerCopyTest : public StorageWorkerTest
{
protected:
    // The debug traces name the rule an instruction took.
    void SetUp() override
    {
        StorageWorkerTest::SetUp();
        CaptureSupport::SetEnableDebugCapture(true);
    }

    void TearDown() override
    {
        CaptureSupport::SetEnableDebugCapture(false);
        StorageWorkerTest::TearDown();
    }

    StorageListBase* Basket() { return m_pClient->GetListContainer("Basket", true); }

    void Reset()
    {
        m_pClient->RemoveContainer("Box");
        DataStorageContainer* pBox = m_pClient->GetContainer("Box", true);
        ASSERT_NE(nullptr, pBox);
        ASSERT_TRUE(pBox->LoadFromXML(kStartBox));
        m_pClient->RemoveListContainer("Basket");
        ASSERT_TRUE(Basket()->SetStringValue("s", "text"));
        ASSERT_TRUE(Basket()->SetStringValue("p", "  Tea\r\n"));
        ASSERT_TRUE(Basket()->SetXMLValue("k", Document(kStartEntry), ""));
    }

    // The call on a ValueList document of the text; the output of the call in strOut.
    long Copy(const std::string& strList, std::string& strOut, bool bValidate = false)
    {
        ParameterList params;
        params.Add(Document(strList.c_str()), "ValueList");
        return CallWorker(*m_pWorker, "CopyValueList", params, &strOut, bValidate);
    }

    std::string Box()
    {
        DataStorageContainer* pBox = m_pClient->GetContainer("Box", false);
        return pBox != nullptr ? std::string(pBox->GetContainedXML(TRUE, false)) : std::string("<none>");
    }

    std::string TextEntry()
    {
        std::vector<zelkString> vKeys;
        Basket()->GetKeyNameList(vKeys, false);
        if (std::find(vKeys.begin(), vKeys.end(), zelkString("s")) == vKeys.end())
            return "<none>";
        return Basket()->GetStringValue("s");
    }

    std::string XMLEntry()
    {
        std::unique_ptr<XMLDataWrapper> pCopy(Basket()->GetXMLValue("k", "", false));
        return XmlText(pCopy.get());
    }
};

TEST_F(UtilityWorkerCopyTest, EachInstructionCopiesByItsTypeTrimAndRemoveRules)
{
    for (const CopyCase& c : kCases)
    {
        SCOPED_TRACE(c.szShows);
        Reset();
        std::string strOut;
        EXPECT_EQ(c.nResult, Copy(std::string("<CopyValues>") + c.szCopies + "</CopyValues>", strOut)) << strOut;
        EXPECT_EQ(Expected(c.szBox != nullptr ? c.szBox : kStartBox), Box());
        EXPECT_EQ(c.szText, TextEntry());
        EXPECT_EQ(Expected(c.szEntry != nullptr ? c.szEntry : kStartEntry), XMLEntry());
        if (c.szTrace != nullptr)
        {
            EXPECT_TRUE(HasLine(strOut, {c.szTrace})) << strOut;
        }
    }
}

TEST_F(UtilityWorkerCopyTest, InstructionsAreFoundUnderCopyValuesAnywhereInTheDocument)
{
    Reset();
    std::string strOut;
    EXPECT_EQ(1, Copy("<Actions><CopyValues><Copy><DataSource>deep</DataSource>"
                      "<DataTarget Container='Box'>/Box/Old</DataTarget></Copy></CopyValues>"
                      "<Copy><DataSource>stray</DataSource><DataTarget Container='Box'>/Box/Name</DataTarget></Copy>"
                      "</Actions>",
                      strOut));
    EXPECT_EQ("deep", std::string(m_pClient->GetContainerStringValue("Box", "/Box/Old")));
    EXPECT_EQ("Cola", std::string(m_pClient->GetContainerStringValue("Box", "/Box/Name")));
}

TEST_F(UtilityWorkerCopyTest, ValidationChecksOnlyTheParameterAndABadDocumentCopiesNothing)
{
    Reset();
    std::string strOut;
    const std::string strCopy = "<CopyValues><Copy><DataSource>new</DataSource>"
                                "<DataTarget Container='Box'>/Box/Old</DataTarget></Copy></CopyValues>";
    EXPECT_EQ(1, Copy(strCopy, strOut, true));
    EXPECT_EQ(1, Copy("", strOut, true)); // validation does not look at the document
    EXPECT_EQ(Expected(kStartBox), Box());

    EXPECT_EQ(0, Copy("", strOut));
    EXPECT_TRUE(HasLine(strOut, {"Invalid XML Provided to CopyValueList!!!"})) << strOut;
    EXPECT_EQ(0, Copy("<CopyValues/>", strOut));
    EXPECT_EQ(Expected(kStartBox), Box());

    ParameterList extra;
    extra.Add(Document(strCopy.c_str()), "ValueList");
    extra.Add("x", "Other");
    EXPECT_EQ(0, CallWorker(*m_pWorker, "CopyValueList", extra, &strOut, true));
    EXPECT_TRUE(HasLine(strOut, {"Invalid Parameters specified for CopyValueList.  Error = Input parameters invalid: "
                                 "number of parameters incorrect (expected=1, actual=2)"}))
        << strOut;
}

TEST_F(UtilityWorkerCopyTest, DebugCaptureReadsTheWrittenNodeBack)
{
    Reset();
    std::string strOut;
    const long nResult = Copy("<CopyValues><Copy><DataSource>new</DataSource>"
                              "<DataTarget Container='Box'>/Box/Old</DataTarget></Copy>"
                              "<Copy DataType='XMLDATA'><DataSource Container='Box'>/Box/Sub</DataSource>"
                              "<DataTarget Container='Box'>/Box/Name</DataTarget></Copy></CopyValues>",
                              strOut);
    EXPECT_EQ(1, nResult);
    EXPECT_TRUE(HasLine(strOut, {"Container Value after Update: new"})) << strOut;
    EXPECT_TRUE(HasLine(strOut, {"Container Value after Update: <Name><A>1</A></Name>"})) << strOut;
}

} // namespace
