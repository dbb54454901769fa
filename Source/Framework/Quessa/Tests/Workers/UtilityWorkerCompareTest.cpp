// The utility worker's comparisons on a running tree: two values given directly, and lists
// of comparisons whose values are literal or fetched from the client's and the root's
// containers and lists, combined with AND and OR and stopped at the deciding comparison.
#include <gtest/gtest.h>

#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

#include "StorageWorkerFixture.h"
#include "CaptureSupport.h"
#include "DataStorageContainer.h"
#include "LocalHeapDef.h"
#include "StorageListBase.h"
#include "Threads/ThreadTreeTestFixture.h"
#include "UtilityWorkerBase.h"
#include "XMLDataWrapper.h"
#include "WorkerCalls.h"

namespace
{

using ThreadTreeTesting::HasLine;

// A comparison document that fails while it is read: any text "boom" it would hand out
// throws instead. It lives outside the wrapper heaps: plain new and delete.
class ThrowingDocument : public XMLDataWrapper
{
public:
    explicit ThrowingDocument(const char* szXML) : XMLDataWrapper(GetProcessHeap(), szXML, false) {}

    static void* operator new(std::size_t nSize) { return ::operator new(nSize); }
    static void operator delete(void* pObj) noexcept { ::operator delete(pObj); }

    zelkString GetDataStr(const char* szName, BOOL bRoot) override
    {
        const zelkString strValue = XMLDataWrapper::GetDataStr(szName, bRoot);
        if (strValue == "boom")
            throw std::runtime_error("unreadable comparison");
        return strValue;
    }
};

// One comparison entry: its type and the inner XML of Value1 and Value2.
std::string Compare(const std::string& strType, const std::string& strValue1, const std::string& strValue2,
                    const std::string& strDoc = "")
{
    return "<Compare><Doc>" + strDoc + "</Doc><ComparisonType>" + strType + "</ComparisonType><Value1>" + strValue1 +
           "</Value1><Value2>" + strValue2 + "</Value2></Compare>";
}

std::string Literal(const std::string& strValue)
{
    return "<Value>" + strValue + "</Value>";
}

// An entry whose first value is read from the client's list "Never", which no test makes:
// the list exists afterwards exactly when the entry's values were fetched.
const std::string kFetchesNever =
    Compare("EQUALS", "<Source Container='Never' ActiveList='true' Key='x'/>", Literal(""), "third");

class UtilityWorkerCompareTest : public StorageWorkerTest
{
protected:
    // The debug traces show which comparisons were read.
    void SetUp() override
    {
        StorageWorkerTest::SetUp();
        CaptureSupport::SetEnableDebugCapture(true);
        Load(m_pClient, "<Box><Count>3</Count><Name>Tea</Name></Box>");
        Load(m_pTop, "<Box><Count>7</Count></Box>");
        StorageListBase* pBasket = m_pClient->GetListContainer("Basket", true);
        ASSERT_NE(nullptr, pBasket);
        ASSERT_TRUE(pBasket->SetStringValue("s", "Tea"));
        ASSERT_TRUE(pBasket->SetXMLValue("k", Document("<Sale><Total>5</Total></Sale>"), ""));
    }

    void TearDown() override
    {
        CaptureSupport::SetEnableDebugCapture(false);
        StorageWorkerTest::TearDown();
    }

    static void Load(ThreadBase* pThread, const char* szXML)
    {
        DataStorageContainer* pBox = pThread->GetContainer("Box", true);
        ASSERT_NE(nullptr, pBox);
        ASSERT_TRUE(pBox->LoadFromXML(szXML));
    }

    long CompareValues(const char* szType, const char* szValue1, const char* szValue2, std::string& strOut)
    {
        ParameterList params;
        params.Add(szType, "ComparisonType");
        params.Add(szValue1, "Value1");
        params.Add(szValue2, "Value2");
        params.Add("label", "DebugString");
        return Call("CompareValues", params, strOut);
    }

    // CompareValueList on the entries (inside CompareValues) with the logic word.
    long CompareList(const std::string& strEntries, const char* szLogic, std::string& strOut,
                     const char* szSourceContainer = "", bool bSourceRoot = false)
    {
        return CompareListOn(Document(("<CompareValues>" + strEntries + "</CompareValues>").c_str()), szLogic, strOut,
                             szSourceContainer, bSourceRoot);
    }

    long CompareListOn(XMLDataWrapper* pList, const char* szLogic, std::string& strOut,
                       const char* szSourceContainer = "", bool bSourceRoot = false, bool bValidate = false)
    {
        ParameterList params;
        params.Add(szSourceContainer, "SourceContainer");
        params.Add(bSourceRoot, "SourceRoot");
        params.Add("label", "DebugString");
        params.Add(szLogic, "ComparisonLogic");
        params.Add(pList, "ValueList");
        return Call("CompareValueList", params, strOut, bValidate);
    }

    long Call(const char* szName, ParameterList& params, std::string& strOut, bool bValidate = false)
    {
        return CallWorker(*m_pWorker, szName, params, &strOut, bValidate);
    }

    bool NeverFetched() { return m_pClient->GetListContainer("Never", false) == nullptr; }
};

TEST_F(UtilityWorkerCompareTest, CompareValuesAnswersWhatTheSharedComparisonDecides)
{
    struct Case
    {
        const char* szType;
        const char* szValue1;
        const char* szValue2;
        long nResult;
    };
    const Case cases[] = {
        {"NUMERICGT", "10", "9", 1}, // numbers, not text order
        {"NUMERICLT", "10", "9", 0},
        {"EQUALS", "Tea", "TEA", 0},
        {"EQUALS-IGNORECASE", "Tea", "TEA", 1},
        {"INCLUDES", "Green Tea", "Tea", 1},
        {"BOOL", "yes", "True", 1},
        {"NUMERICEQUAL-STRINGLEN", "abc", "3", 1},
        {"equals", "Tea", "Tea", 0}, // types are matched as written
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.szType);
        std::string strOut;
        EXPECT_EQ(c.nResult, CompareValues(c.szType, c.szValue1, c.szValue2, strOut));
    }

    std::string strOut;
    EXPECT_EQ(1, CompareValues("NUMERICGT", "10", "9", strOut));
    EXPECT_TRUE(HasLine(strOut, {"Comparison (label) returned true: NUMERICGT, 10=9"})) << strOut;
    EXPECT_EQ(0, CompareValues("EQUALS", "a", "b", strOut));
    EXPECT_TRUE(HasLine(strOut, {"Comparison (label) returned false: EQUALS, a=b"})) << strOut;
}

TEST_F(UtilityWorkerCompareTest, CompareValuesTakesExactlyItsFourTexts)
{
    ParameterList params;
    params.Add("EQUALS", "ComparisonType");
    params.Add("a", "Value1");
    params.Add("a", "Value2");
    params.Add("label", "DebugString");
    std::string strOut;
    EXPECT_EQ(1, Call("CompareValues", params, strOut, true));
    params.Add("x", "Extra");
    EXPECT_EQ(0, Call("CompareValues", params, strOut));
    EXPECT_TRUE(HasLine(strOut, {"Invalid Parameters specified for CompareValues.  Error = Input parameters invalid: "
                                 "number of parameters incorrect (expected=4, actual=5)"}))
        << strOut;
}

TEST_F(UtilityWorkerCompareTest, EachValueIsTheLiteralOrWhatItsSourceFetches)
{
    struct Case
    {
        const char* szShows;
        std::string strEntry;
        const char* szSourceContainer;
        bool bSourceRoot;
        long nResult;
    };
    const std::vector<Case> cases = {
        {"literals", Compare("EQUALS", Literal("5"), Literal("5")), "", false, 1},
        {"a container source", Compare("EQUALS", "<Source Container='Box'>/Box/Count</Source>", Literal("3")), "",
         false, 1},
        {"a source replaces the literal even when it fetches nothing",
         Compare("EQUALS", Literal("3") + "<Source Container='Box'>/Box/Missing</Source>", Literal("")), "", false, 1},
        {"the default container", Compare("EQUALS", "<Source>/Box/Name</Source>", Literal("Tea")), "Box", false, 1},
        {"the root thread for SourceRoot", Compare("EQUALS", "<Source>/Box/Count</Source>", Literal("7")), "Box", true,
         1},
        {"the root thread for RootContainer alone",
         Compare("EQUALS", "<Source Container='Box' RootContainer='true'>/Box/Count</Source>",
                 "<Source Container='Box'>/Box/Count</Source>"),
         "", false, 0},
        {"the root's value against the client's",
         Compare("NUMERICGT", "<Source Container='Box' RootContainer='Y'>/Box/Count</Source>",
                 "<Source Container='Box'>/Box/Count</Source>"),
         "", false, 1},
        {"a list's text entry", Compare("EQUALS", "<Source Container='Basket' ActiveList='true' Key='s'/>", Literal("Tea")),
         "", false, 1},
        {"a node of a list's XML entry",
         Compare("NUMERICEQUAL", "<Source Container='Basket' ActiveList='1' Key='k'>/Sale/Total</Source>", Literal("5")),
         "", false, 1},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.szShows);
        std::string strOut;
        EXPECT_EQ(c.nResult, CompareList(c.strEntry, "AND", strOut, c.szSourceContainer, c.bSourceRoot)) << strOut;
    }

    std::string strOut;
    EXPECT_EQ(1, CompareList(Compare("EQUALS", Literal("lit") + "<Source>/Box/Name</Source>", Literal("lit")), "AND",
                             strOut));
    EXPECT_TRUE(HasLine(strOut, {"Invalid Source Container Specified for CompareValueList: label, /Box/Name"})) << strOut;
}

TEST_F(UtilityWorkerCompareTest, OrStopsAtTheFirstTrueComparisonWithoutFetchingTheRest)
{
    const std::string strEntries = Compare("EQUALS", Literal("a"), Literal("b"), "first") +
                                   Compare("EQUALS", Literal("a"), Literal("a"), "second") + kFetchesNever;
    std::string strOut;
    EXPECT_EQ(1, CompareList(strEntries, "OR", strOut));
    EXPECT_TRUE(HasLine(strOut, {"OR - Comparison (label) returned true: EQUALS, a=a, Index = 1"})) << strOut;
    EXPECT_TRUE(HasLine(strOut, {"Processing comparison at index 1: second"})) << strOut;
    EXPECT_FALSE(HasLine(strOut, {"Processing comparison at index 2"})) << strOut;
    EXPECT_TRUE(NeverFetched());

    // Without a true comparison every entry is read, and OR answers 0.
    EXPECT_EQ(0, CompareList(Compare("EQUALS", Literal("a"), Literal("b")) +
                                 Compare("EQUALS", "<Source Container='Never' ActiveList='true' Key='x'/>", Literal("y")),
                             "OR", strOut));
    EXPECT_FALSE(NeverFetched());
}

TEST_F(UtilityWorkerCompareTest, AndStopsAtTheFirstFalseComparisonWithoutFetchingTheRest)
{
    std::string strOut;
    EXPECT_EQ(0, CompareList(Compare("EQUALS", Literal("a"), Literal("b"), "first") + kFetchesNever, "AND", strOut));
    EXPECT_TRUE(HasLine(strOut, {"AND - Comparison (label) returned false: EQUALS, a=b, Index = 0"})) << strOut;
    EXPECT_FALSE(HasLine(strOut, {"Processing comparison at index 1"})) << strOut;
    EXPECT_TRUE(NeverFetched());

    EXPECT_EQ(1, CompareList(Compare("EQUALS", Literal("a"), Literal("a")) + kFetchesNever, "AND", strOut));
    EXPECT_FALSE(NeverFetched());
}

TEST_F(UtilityWorkerCompareTest, AnyOtherLogicWordEvaluatesEveryComparisonAndAnswersZero)
{
    const std::string strTrue = Compare("EQUALS", Literal("a"), Literal("a"));
    for (const char* szLogic : {"and", "or", "XOR", ""})
    {
        SCOPED_TRACE(szLogic);
        m_pClient->RemoveListContainer("Never");
        std::string strOut;
        EXPECT_EQ(0, CompareList(strTrue + strTrue + kFetchesNever, szLogic, strOut));
        EXPECT_TRUE(HasLine(strOut, {"Processing comparison at index 2: third"})) << strOut;
        EXPECT_FALSE(NeverFetched());
    }
}

TEST_F(UtilityWorkerCompareTest, AListWithoutComparisonsAnswersTheLogicsStartingValue)
{
    std::string strOut;
    EXPECT_EQ(1, CompareList("", "AND", strOut));
    EXPECT_EQ(0, CompareList("", "OR", strOut));

    EXPECT_EQ(0, CompareListOn(Document(""), "AND", strOut));
    EXPECT_TRUE(HasLine(strOut, {"Invalid XML Provided to CompareValueList: label"})) << strOut;
    EXPECT_EQ(0, CompareListOn(nullptr, "AND", strOut));
    EXPECT_EQ(1, CompareListOn(nullptr, "AND", strOut, "", false, true)); // validation checks the kinds only
}

TEST_F(UtilityWorkerCompareTest, AComparisonThatCannotBeReadFailsAnAndList)
{
    // The first comparison holds; reading the second throws. An undecided AND is no success.
    std::unique_ptr<ThrowingDocument> pList(new ThrowingDocument(
        ("<CompareValues>" + Compare("EQUALS", Literal("a"), Literal("a")) +
         Compare("EQUALS", Literal("boom"), Literal("a")) + "</CompareValues>")
            .c_str()));
    ASSERT_TRUE(pList->Loaded());
    std::string strOut;
    EXPECT_EQ(0, CompareListOn(pList.get(), "AND", strOut));
    EXPECT_TRUE(HasLine(strOut, {"UnhandledException in CompareValueList"})) << strOut;
}

} // namespace
