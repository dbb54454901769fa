// The utility worker's totals on a running tree: sums over the nodes of a container of
// the root thread "Top" and over the entries of the client's lists, read and formatted in
// the locale of the call.
#include <gtest/gtest.h>

#include <atomic>
#include <clocale>
#include <cmath>
#include <limits>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "StorageWorkerFixture.h"
#include "Threads/ThreadTreeTestFixture.h"
#include "WorkerCalls.h"
#include "DataStorageContainer.h"
#include "StorageListBase.h"
#include "UtilityWorkerBase.h"

namespace
{

using ThreadTreeTesting::HasLine;

// Three priced lines and one without a price, which no total counts.
const char kSale[] = "<Sale>"
                     "<Line><Qty>3</Qty><Price>125.50</Price></Line>"
                     "<Line><Qty>2</Qty><Price>1,000.25</Price></Line>"
                     "<Line><Qty>10</Qty><Price>0.99</Price></Line>"
                     "<Line><Qty>5</Qty></Line>"
                     "</Sale>";

// Counts the records it is given and multiplies as the worker would.
class CountingWorker : public UtilityWorkerBase
{
public:
    CountingWorker(StateProcessingClient* pClient) : UtilityWorkerBase(pClient, "Tests", "Counting") {}
    double DoCompOperation(zelkString strOperation, double dFirst, double dSecond) override
    {
        ++m_nCalls;
        return UtilityWorkerBase::DoCompOperation(strOperation, dFirst, dSecond);
    }
    int m_nCalls = 0;
};

class UtilityWorkerTotalTest : public StorageWorkerTest
{
protected:
    void SetUp() override
    {
        StorageWorkerTest::SetUp();
        DataStorageContainer* pSale = m_pTop->GetContainer("Sale", true);
        ASSERT_NE(nullptr, pSale);
        ASSERT_TRUE(pSale->LoadFromXML(kSale));
    }

    // The parameters of GetCompoundTotal over "Sale" of Top, quantity by price.
    static std::vector<WorkerParam> Compound(const char* szOperation, const char* szDataType, const char* szLocale,
                                             const char* szQuery = "/Sale/Line")
    {
        return {{"ContainerName", 's', "Sale"}, {"XPathQuery", 's', szQuery},  {"RootNode", 'b', "true"},
                {"SubQuery1", 's', "Qty"},      {"SubQuery2", 's', "Price"},   {"DataType", 's', szDataType},
                {"Operation", 's', szOperation}, {"ABS", 'b', "false"},        {"LocaleID", 's', szLocale},
                {"UseSystemNumericFormat", 'b', "false"}};
    }

    // The pre-processor's answer; its capture lines in strOut.
    std::string Pre(const char* szName, ParameterList& params, bool bValidate, std::string& strOut,
                    UtilityWorkerBase* pWorker = nullptr)
    {
        return CallCaptured(pWorker != nullptr ? *pWorker : *m_pWorker, szName, true, params, bValidate, strOut);
    }

    std::string Pre(const char* szName, const std::vector<WorkerParam>& params, bool bValidate = false)
    {
        ParameterList list;
        AddWorkerParams(list, params);
        std::string strOut;
        return Pre(szName, list, bValidate, strOut);
    }

    StorageListBase* ClientList(const char* szName) { return m_pClient->GetListContainer(szName, true); }
};

TEST_F(UtilityWorkerTotalTest, CompoundTotalAddsTheProductsOfTheCompleteNodesInTheLocalesForm)
{
    // 3 x 125.50 + 2 x 1,000.25 + 10 x 0.99; the line without a price is left out.
    CountingWorker worker(m_pClient);
    ParameterList params;
    AddWorkerParams(params, Compound("multiply", "double", "0409"));
    std::string strOut;
    EXPECT_EQ("2,386.90", Pre("GetCompoundTotal", params, false, strOut, &worker)) << strOut;
    EXPECT_EQ(3, worker.m_nCalls) << "one operation per complete node, through the virtual";
    // The operation and the data type are upper-cased in the caller's list.
    EXPECT_EQ("MULTIPLY", std::string(params.ItemDataByName("Operation")->strValue));
    EXPECT_EQ("DOUBLE", std::string(params.ItemDataByName("DataType")->strValue));

    // Any other data type reads plain numbers, which end at a grouping comma (1,000.25 is
    // 1), and gives the integer part of the total.
    EXPECT_EQ("388", Pre("GetCompoundTotal", Compound("MULTIPLY", "INT", "0409")));
    EXPECT_EQ("128", Pre("GetCompoundTotal", Compound("ADD", "", "0409", "/Sale/Line[1]")));
}

TEST_F(UtilityWorkerTotalTest, DecimalTotalsFollowTheLocaleOfTheCallWithoutChangingTheProcessLocale)
{
    DataStorageContainer* pSale = m_pTop->GetContainer("Sale", true);
    ASSERT_TRUE(pSale->LoadFromXML("<Sale><Line><Qty>2</Qty><Price>1.000,25</Price></Line>"
                                   "<Line><Qty>1</Qty><Price>(0,50)</Price></Line></Sale>"));
    const std::string strBefore = std::setlocale(LC_ALL, nullptr);
    EXPECT_EQ("2.000,00", Pre("GetCompoundTotal", Compound("MULTIPLY", "DOUBLE", "0407")));
    // Plain numbers are read with the decimal separator of the call's locale too.
    ASSERT_TRUE(pSale->LoadFromXML("<Sale><Line><Qty>2</Qty><Price>2,5</Price></Line></Sale>"));
    EXPECT_EQ("5", Pre("GetCompoundTotal", Compound("MULTIPLY", "INT", "0407")));
    EXPECT_EQ("4", Pre("GetCompoundTotal", Compound("MULTIPLY", "INT", "0409")));
    EXPECT_EQ(strBefore, std::setlocale(LC_ALL, nullptr));
}

TEST_F(UtilityWorkerTotalTest, TwoThreadsTotalInTheirOwnLocalesAtOnce)
{
    // Each thread reads and writes its own list in its own locale; neither may see the
    // other's separators.
    struct Lane
    {
        const char* szLocale;
        const char* szList;
        const char* szPrice;
        const char* szTotal;
    };
    const std::vector<Lane> lanes = {{"0409", "US", "1,000.25", "3,000.75"}, {"0407", "DE", "1.000,25", "3.000,75"}};
    std::vector<std::unique_ptr<UtilityWorkerBase>> workers;
    for (const Lane& lane : lanes)
    {
        StorageListBase* pList = m_pTop->GetListContainer(lane.szList, true);
        ASSERT_TRUE(pList->SetXMLValue(
            "1", Document((std::string("<L><Q>3</Q><P>") + lane.szPrice + "</P></L>").c_str()), ""));
        workers.emplace_back(new UtilityWorkerBase(m_pClient, "Tests", lane.szList));
    }
    std::atomic<int> nReady(0);
    std::vector<int> vWrong(lanes.size(), 0);
    std::vector<std::thread> threads;
    for (size_t n = 0; n < lanes.size(); ++n)
    {
        threads.emplace_back([&, n]
        {
            ++nReady;
            while (nReady.load() < static_cast<int>(lanes.size()))
                std::this_thread::yield();
            for (int i = 0; i < 100; ++i)
            {
                ParameterList params;
                AddWorkerParams(params, {{"ContainerName", 's', lanes[n].szList}, {"XPathQuery", 's', ""},
                                         {"RootNode", 'b', "true"},              {"SubQuery1", 's', "/L/Q"},
                                         {"SubQuery2", 's', "/L/P"},             {"DataType", 's', "DOUBLE"},
                                         {"Operation", 's', "MULTIPLY"},         {"ABS", 'b', "false"},
                                         {"LocaleID", 's', lanes[n].szLocale},   {"UseSystemNumericFormat", 'b', "false"}});
                if (std::string(workers[n]->InvokePreProcessorMethod("GetCompoundTotal", &params, false)) !=
                    lanes[n].szTotal)
                    ++vWrong[n];
            }
        });
    }
    for (std::thread& thread : threads)
        thread.join();
    EXPECT_EQ(0, vWrong[0]);
    EXPECT_EQ(0, vWrong[1]);
}

TEST_F(UtilityWorkerTotalTest, IntegerTotalsTruncateTowardZeroAndAbsTakesTheOperandsOnly)
{
    struct Case
    {
        const char* szLine;
        const char* szOperation;
        bool bAbs;
        const char* szTotal;
    };
    const std::vector<Case> cases = {
        {"<Qty>12.9</Qty><Price>0</Price>", "ADD", false, "12"},
        {"<Qty>-12.9</Qty><Price>0</Price>", "ADD", false, "-12"},
        {"<Qty>2</Qty><Price>-5</Price>", "SUBTRACT", true, "-3"},
        {"<Qty>2</Qty><Price>-5</Price>", "SUBTRACT", false, "7"},
        {"<Qty>-4</Qty><Price>3</Price>", "MULTIPLY", true, "12"},
        {"<Qty>abc</Qty><Price>3</Price>", "ADD", false, "3"},
        // Totals beyond the 32-bit range stop at its ends.
        {"<Qty>1</Qty><Price>0</Price>", "DIVIDE", false, "2147483647"},
        {"<Qty>-1e12</Qty><Price>1</Price>", "MULTIPLY", false, "-2147483648"},
    };
    DataStorageContainer* pSale = m_pTop->GetContainer("Sale", true);
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.szLine);
        ASSERT_TRUE(pSale->LoadFromXML((std::string("<Sale><Line>") + c.szLine + "</Line></Sale>").c_str()));
        std::vector<WorkerParam> params = Compound(c.szOperation, "INTEGER", "0409");
        params[7].szValue = c.bAbs ? "true" : "false";
        EXPECT_EQ(c.szTotal, Pre("GetCompoundTotal", params));
    }
}

TEST_F(UtilityWorkerTotalTest, OperationsOfTheCompoundTotal)
{
    struct Case
    {
        const char* szOperation;
        double dFirst;
        double dSecond;
        double dResult;
    };
    const double dMin = std::numeric_limits<int32_t>::min();
    const std::vector<Case> cases = {
        {"MULTIPLY", 2.5, 4, 10},
        {"ADD", 2.5, 4, 6.5},
        {"SUBTRACT", 2.5, 4, -1.5},
        {"DIVIDE", 7, 2, 3.5},
        {"DIV", 7, 2, 3},
        {"DIV", -7.9, 2, -3},
        {"MOD", -7, 2, -1},
        {"AND", 6, 3, 2},
        {"OR", 6, 3, 7},
        {"XOR", 6, 3, 0},
        {"multiply", 2, 3, 0},
        // Integer division by 0, or by a value truncating to 0, gives 0 instead of a fault.
        {"DIV", 7, 0, 0},
        {"MOD", 7, 0.5, 0},
        // The one quotient beyond the 32-bit range is exact instead of a fault.
        {"DIV", dMin, -1, 2147483648.0},
        {"MOD", dMin, -1, 0},
        // Operands beyond the 32-bit range stop at its ends.
        {"AND", 1e12, 1, 1},
        {"OR", std::nan(""), 2, 2},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(std::string(c.szOperation) + " " + std::to_string(c.dFirst) + " " + std::to_string(c.dSecond));
        EXPECT_EQ(c.dResult, m_pWorker->DoCompOperation(c.szOperation, c.dFirst, c.dSecond));
    }
    EXPECT_TRUE(std::isinf(m_pWorker->DoCompOperation("DIVIDE", 1, 0)));
}

TEST_F(UtilityWorkerTotalTest, CalculatedTotalSumsOneValuePerNodeOrListEntry)
{
    const std::vector<WorkerParam> nodes = {
        {"ContainerName", 's', "Sale"}, {"XPathQuery", 's', "/Sale/Line"},    {"RootNode", 'b', "true"},
        {"SubQuery", 's', "Price"},     {"DataType", 's', "Double"},          {"ABS", 'b', "false"},
        {"LocaleID", 's', "0409"},      {"UseSystemNumericFormat", 'b', "true"}};
    EXPECT_EQ("1,126.74", Pre("GetCalculatedTotal", nodes));

    // An empty query sums the entries of the client's list of that name; texts are skipped.
    StorageListBase* pAmounts = ClientList("Amounts");
    ASSERT_TRUE(pAmounts->SetXMLValue("a", Document("<A><V>-5</V></A>"), ""));
    ASSERT_TRUE(pAmounts->SetXMLValue("b", Document("<A><V>7</V></A>"), ""));
    ASSERT_TRUE(pAmounts->SetXMLValue("c", Document("<A><V>abc</V></A>"), ""));
    ASSERT_TRUE(pAmounts->SetXMLValue("d", Document("<A><W>100</W></A>"), ""));
    ASSERT_TRUE(pAmounts->SetStringValue("e", "1000"));
    const auto listTotal = [this](const char* szAbs, const char* szDataType, const char* szLocale)
    {
        return Pre("GetCalculatedTotal",
                   {{"ContainerName", 's', "Amounts"}, {"XPathQuery", 's', ""},         {"RootNode", 'b', "false"},
                    {"SubQuery", 's', "/A/V"},         {"DataType", 's', szDataType},   {"ABS", 'b', szAbs},
                    {"LocaleID", 's', szLocale},       {"UseSystemNumericFormat", 'b', "false"}});
    };
    EXPECT_EQ("2", listTotal("false", "INT", "0409"));
    EXPECT_EQ("12", listTotal("true", "INT", "0409"));
    EXPECT_EQ("12,00", listTotal("true", "DOUBLE", "0407"));

    // The compound total over a list, on the list of the root thread.
    StorageListBase* pLines = m_pTop->GetListContainer("Lines", true);
    ASSERT_TRUE(pLines->SetXMLValue("1", Document("<L><Q>4</Q><P>2.50</P></L>"), ""));
    ASSERT_TRUE(pLines->SetXMLValue("2", Document("<L><Q>1</Q><P>1,000</P></L>"), ""));
    EXPECT_EQ("1,010.00", Pre("GetCompoundTotal",
                              {{"ContainerName", 's', "Lines"}, {"XPathQuery", 's', ""},     {"RootNode", 'b', "true"},
                               {"SubQuery1", 's', "/L/Q"},      {"SubQuery2", 's', "/L/P"},  {"DataType", 's', "DOUBLE"},
                               {"Operation", 's', "Multiply"},  {"ABS", 'b', "false"},       {"LocaleID", 's', "0409"},
                               {"UseSystemNumericFormat", 'b', "false"}}));
}

TEST_F(UtilityWorkerTotalTest, MissingStorageGivesTheLocalesZeroAndSaysWhy)
{
    struct Case
    {
        const char* szFunction;
        const char* szContainer;
        const char* szQuery;
        const char* szDataType;
        const char* szResult;
        const char* szWarning; // null: nothing traced
    };
    const std::vector<Case> cases = {
        {"GetCompoundTotal", "Nowhere", "/Sale/Line", "DOUBLE", "0.00", "GetCompoundTotal provided with bad XML pointer!!!"},
        {"GetCalculatedTotal", "Nowhere", "/Sale/Line", "INT", "0", "CalculateAccumulatedTotal provided with bad XML pointer!!!"},
        {"GetCompoundTotal", "Sale", "/Sale/Gone", "INT", "0",
         "GetCompoundTotal No Sub Entries foun in node list XPath = /Sale/Gone, SubQuery1=Qty, SbuQuery2=Price!!!"},
        {"GetCalculatedTotal", "Sale", "/Sale/Gone", "DOUBLE", "0.00",
         "GetCalculatedTotal No Sub Entries foun in node list XPath = /Sale/Gone, SubQuery=Qty!!!"},
        {"GetCompoundTotal", "Sale", "/Sale/[", "INT", "0", "GetCompoundTotal cannot find node list XPath = /Sale/[!!!"},
        {"GetCalculatedTotal", "Sale", "/Sale/[", "INT", "0", "GetCalculatedTotal cannot find node list XPath = /Sale/[!!!"},
        // A list that did not exist is made empty.
        {"GetCompoundTotal", "NewList", "", "DOUBLE", "0.00", nullptr},
        {"GetCalculatedTotal", "NewList2", "", "INT", "0", nullptr},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(std::string(c.szFunction) + " " + c.szContainer + " " + c.szQuery);
        std::vector<WorkerParam> params = Compound("MULTIPLY", c.szDataType, "0409", c.szQuery);
        params[0].szValue = c.szContainer;
        params[3].szName = std::string(c.szFunction) == "GetCompoundTotal" ? "SubQuery1" : "SubQuery";
        if (std::string(c.szFunction) == "GetCalculatedTotal")
        {
            params.erase(params.begin() + 6);
            params.erase(params.begin() + 4);
        }
        ParameterList list;
        AddWorkerParams(list, params);
        std::string strOut;
        EXPECT_EQ(c.szResult, Pre(c.szFunction, list, false, strOut));
        if (c.szWarning != nullptr)
            EXPECT_TRUE(HasLine(strOut, {c.szWarning})) << strOut;
        else
            EXPECT_NE(nullptr, m_pTop->GetListContainer(c.szContainer, false));
    }
}

TEST_F(UtilityWorkerTotalTest, ParameterChecksAndValidationAnswerZeroWithoutTouchingStorage)
{
    struct Case
    {
        const char* szFunction;
        std::vector<WorkerParam> params;
        const char* szWarning;
    };
    std::vector<WorkerParam> noOperation = Compound("MULTIPLY", "INT", "0409", "");
    noOperation.erase(noOperation.begin() + 6);
    std::vector<WorkerParam> emptyContainer = Compound("MULTIPLY", "INT", "0409", "");
    emptyContainer[0].szValue = "";
    std::vector<WorkerParam> textAbs = Compound("MULTIPLY", "INT", "0409", "");
    textAbs[7].cKind = 's';
    const std::vector<Case> cases = {
        {"GetCompoundTotal", noOperation, "(GetCompoundTotal) Parameter Missing or incorrect type: Operation "},
        {"GetCompoundTotal", emptyContainer, "(GetCompoundTotal) Parameter Missing or incorrect type: ContainerName "},
        {"GetCompoundTotal", textAbs, "(GetCompoundTotal) Parameter Missing or incorrect type: ABS "},
        {"GetCalculatedTotal", Compound("MULTIPLY", "INT", "0409", ""),
         "(GetCalculatedTotal) Parameter Missing or incorrect type: SubQuery "},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.szWarning);
        for (bool bValidate : {false, true})
        {
            ParameterList list;
            AddWorkerParams(list, c.params);
            std::string strOut;
            EXPECT_EQ("0", Pre(c.szFunction, list, bValidate, strOut));
            EXPECT_TRUE(HasLine(strOut, {"CAPTURE_LEVEL_WARNING", c.szWarning})) << strOut;
        }
    }

    // Validation with good parameters answers "0" and makes no list.
    std::vector<WorkerParam> fresh = Compound("MULTIPLY", "DOUBLE", "0409", "");
    fresh[0].szValue = "Untouched";
    EXPECT_EQ("0", Pre("GetCompoundTotal", fresh, true));
    EXPECT_EQ(nullptr, m_pTop->GetListContainer("Untouched", false));
}

} // namespace
