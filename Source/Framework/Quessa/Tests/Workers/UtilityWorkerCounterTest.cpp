// The utility worker's counters, number pictures and texts on a running tree: counters in
// the containers and lists of the root thread "Top" and of the client, pictures in the
// locale of the call.
#include <gtest/gtest.h>

#include <clocale>
#include <memory>
#include <regex>
#include <string>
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

class UtilityWorkerCounterTest : public StorageWorkerTest
{
protected:
    // The answer of a worker function or pre-processor; the capture lines in strOut.
    std::string Call(const char* szName, bool bPreProcessor, ParameterList& params, bool bValidate,
                     std::string& strOut)
    {
        return CallCaptured(*m_pWorker, szName, bPreProcessor, params, bValidate, strOut);
    }

    std::string Pre(const char* szName, const std::vector<WorkerParam>& params, bool bValidate = false)
    {
        ParameterList list;
        AddWorkerParams(list, params);
        std::string strOut;
        return Call(szName, true, list, bValidate, strOut);
    }

    static std::vector<WorkerParam> Increment(const char* szContainer, const char* szQuery, const char* szKey,
                                              const char* szValue, const char* szFactor, const char* szRoot = "true")
    {
        return {{"ContainerName", 's', szContainer}, {"XPathQuery", 's', szQuery}, {"Key", 's', szKey},
                {"Value", 'l', szValue},             {"Factor", 'l', szFactor},   {"RootNode", 'b', szRoot}};
    }

    long IncrementCall(const std::vector<WorkerParam>& params, std::string& strOut, bool bValidate = false)
    {
        ParameterList list;
        AddWorkerParams(list, params);
        return std::stol(Call("IncrementNumericValue", false, list, bValidate, strOut));
    }

    std::string Counter(ThreadBase* pThread, const char* szQuery = "/Counts/N")
    {
        return std::string(pThread->GetContainerStringValue("Counts", szQuery));
    }

    void SetCounts(const char* szXML)
    {
        DataStorageContainer* pCounts = m_pTop->GetContainer("Counts", true);
        ASSERT_NE(nullptr, pCounts);
        ASSERT_TRUE(pCounts->LoadFromXML(szXML));
    }
};

TEST_F(UtilityWorkerCounterTest, IncrementNumericValueMovesAContainerCounterByValueTimesFactor)
{
    struct Case
    {
        const char* szStored;
        const char* szValue;
        const char* szFactor;
        const char* szNew;
    };
    const std::vector<Case> cases = {
        {"3", "5", "-1", "-2"},
        {"none", "5", "-1", "-5"},
        {"40", "1", "2", "42"},
        // Counters stay in the 32-bit range, also when the step alone leaves it.
        {"2147483647", "1", "1", "2147483647"},
        {"0", "100000", "-100000", "-2147483648"},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.szStored);
        SetCounts((std::string("<Counts><N>") + c.szStored + "</N></Counts>").c_str());
        std::string strOut;
        EXPECT_EQ(1, IncrementCall(Increment("Counts", "/Counts/N", "", c.szValue, c.szFactor), strOut)) << strOut;
        EXPECT_EQ(c.szNew, Counter(m_pTop));
    }

    // The client's own container, made when missing.
    std::string strOut;
    EXPECT_EQ(1, IncrementCall(Increment("Counts", "/Counts/N", "", "3", "1", "false"), strOut)) << strOut;
    EXPECT_EQ("3", Counter(m_pClient));
}

TEST_F(UtilityWorkerCounterTest, IncrementNumericValueMovesListTextsAndListDocumentNodes)
{
    std::string strOut;
    // The key's whole text, in a list made for the call.
    ASSERT_EQ(nullptr, m_pTop->GetListContainer("Tally", false));
    EXPECT_EQ(1, IncrementCall(Increment("Tally", "", "k", "2", "3"), strOut)) << strOut;
    StorageListBase* pTally = m_pTop->GetListContainer("Tally", false);
    ASSERT_NE(nullptr, pTally);
    EXPECT_EQ("6", std::string(pTally->GetStringValue("k")));
    EXPECT_EQ(1, IncrementCall(Increment("Tally", "", "k", "-4", "2"), strOut)) << strOut;
    EXPECT_EQ("-2", std::string(pTally->GetStringValue("k")));

    // A node of the key's document.
    ASSERT_TRUE(pTally->SetXMLValue("doc", Document("<C><N>4</N></C>"), ""));
    EXPECT_EQ(1, IncrementCall(Increment("Tally", "/C/N", "doc", "2", "1"), strOut)) << strOut;
    EXPECT_EQ("6", std::string(pTally->GetXMLContentStr("doc", "/C/N")));

    // A list that cannot be had.
    EXPECT_EQ(0, IncrementCall(Increment("", "/C/N", "doc", "2", "1"), strOut));
    EXPECT_TRUE(HasLine(strOut, {"CAPTURE_LEVEL_WARNING", "Cannot update Incremented Value: Container=, XPath=/C/N, "
                                                          "Key=doc, Value=.  Container Not Found"}))
        << strOut;
}

TEST_F(UtilityWorkerCounterTest, IncrementNumericValueChecksItsDeclaredParametersAndOnlyChecksInValidation)
{
    SetCounts("<Counts><N>3</N></Counts>");
    std::string strOut;
    EXPECT_EQ(1, IncrementCall(Increment("Counts", "/Counts/N", "", "5", "1"), strOut, true));
    EXPECT_EQ("3", Counter(m_pTop)) << "validation changes nothing";

    std::vector<WorkerParam> textValue = Increment("Counts", "/Counts/N", "", "5", "1");
    textValue[3].cKind = 's';
    EXPECT_EQ(0, IncrementCall(textValue, strOut));
    EXPECT_TRUE(HasLine(strOut, {"CAPTURE_LEVEL_WARNING", "Invalid Parameters specified for IncrementNumericValue.  "
                                                          "Error = Input parameter type mismatch: Value"}))
        << strOut;
    std::vector<WorkerParam> extra = Increment("Counts", "/Counts/N", "", "5", "1");
    extra.push_back({"Extra", 's', "x"});
    EXPECT_EQ(0, IncrementCall(extra, strOut, true));
    EXPECT_TRUE(HasLine(strOut, {"number of parameters incorrect (expected=6, actual=7)"})) << strOut;
    EXPECT_EQ("3", Counter(m_pTop));
}

TEST_F(UtilityWorkerCounterTest, ReturnAndIncrementValueAnswersTheOldValueAndStoresTheNewOne)
{
    SetCounts("<Counts><N>41</N></Counts>");
    const auto next = [this](const char* szQuery, const char* szQty, bool bValidate = false)
    {
        return Pre("ReturnAndIncrementValue",
                   {{"ContainerName", 's', "Counts"}, {"XPathQuery", 's', szQuery}, {"IncrementQty", 'l', szQty},
                    {"RootNode", 'b', "true"}},
                   bValidate);
    };
    EXPECT_EQ("41", next("/Counts/N", "1"));
    EXPECT_EQ("42", Counter(m_pTop));
    EXPECT_EQ("42", next("/Counts/N", "-50"));
    EXPECT_EQ("-8", Counter(m_pTop));
    EXPECT_EQ("0", next("/Counts/M", "1"));
    EXPECT_EQ("1", Counter(m_pTop, "/Counts/M"));
    EXPECT_EQ("0", next("/Counts/N", "1", true));
    EXPECT_EQ("-8", Counter(m_pTop)) << "validation changes nothing";

    ParameterList noQuery;
    AddWorkerParams(noQuery, {{"ContainerName", 's', "Counts"},
                              {"XPathQuery", 's', ""},
                              {"IncrementQty", 'l', "1"},
                              {"RootNode", 'b', "true"}});
    std::string strOut;
    EXPECT_EQ("0", Call("ReturnAndIncrementValue", true, noQuery, false, strOut));
    EXPECT_TRUE(HasLine(strOut, {"(ReturnAndIncrementValue) Parameter Missing or incorrect type: XPathQuery "}))
        << strOut;
}

TEST_F(UtilityWorkerCounterTest, TemplatesShowTheLocalesPictureOfAnAmount)
{
    struct Case
    {
        const char* szFunction;
        const char* szLocale;
        const char* szSymbol;
        const char* szTemplate;
    };
    const std::vector<Case> cases = {
        {"GetFormattedCurrencyTemplate", "0409", "true", "$##,##0.00"},
        {"GetFormattedCurrencyTemplate", "0409", "false", "##,##0.00"},
        {"GetFormattedIntegerTemplate", "0409", "true", "$##,##0"},
        {"GetFormattedIntegerTemplate", "0409", "false", "##,##0"},
        {"GetFormattedCurrencyTemplate", "0407", "false", "##.##0,00"},
        {"GetFormattedIntegerTemplate", "0407", "false", "##.##0"},
    };
    const std::string strBefore = std::setlocale(LC_ALL, nullptr);
    for (const Case& c : cases)
    {
        SCOPED_TRACE(std::string(c.szFunction) + " " + c.szLocale + " " + c.szSymbol);
        const std::vector<WorkerParam> params = {
            {"LocaleID", 's', c.szLocale}, {"IncludeCurrencySymbol", 'b', c.szSymbol}, {"UseSystemNumericFormat", 'b', "false"}};
        EXPECT_EQ(c.szTemplate, Pre(c.szFunction, params));
    }
    // The German currency sign follows the amount.
    const std::string strGerman = Pre("GetFormattedCurrencyTemplate", {{"LocaleID", 's', "0407"},
                                                                        {"IncludeCurrencySymbol", 'b', "true"},
                                                                        {"UseSystemNumericFormat", 'b', "true"}});
    EXPECT_EQ(0u, strGerman.find("##.##0,00")) << strGerman;
    EXPECT_NE(std::string::npos, strGerman.find("\xE2\x82\xAC")) << strGerman;
    EXPECT_EQ(strBefore, std::setlocale(LC_ALL, nullptr));

    // Validation answers the lane's usual picture; a missing parameter the empty text.
    const std::vector<WorkerParam> good = {
        {"LocaleID", 's', "0407"}, {"IncludeCurrencySymbol", 'b', "false"}, {"UseSystemNumericFormat", 'b', "false"}};
    EXPECT_EQ("$##,##0.00", Pre("GetFormattedCurrencyTemplate", good, true));
    EXPECT_EQ("$##,##0", Pre("GetFormattedIntegerTemplate", good, true));
    ParameterList noSymbol;
    AddWorkerParams(noSymbol, {{"LocaleID", 's', "0409"}, {"UseSystemNumericFormat", 'b', "false"}});
    std::string strOut;
    EXPECT_EQ("", Call("GetFormattedIntegerTemplate", true, noSymbol, true, strOut));
    EXPECT_TRUE(HasLine(strOut, {"(GetFormattedIntegerTemplate) Parameter Missing or incorrect type: IncludeCurrencySymbol "}))
        << strOut;
}

TEST_F(UtilityWorkerCounterTest, TruncationKeepsOrDropsCharactersFromEitherEnd)
{
    struct Case
    {
        const char* szOrientation;
        const char* szFixed;
        const char* szReduced;
        const char* szResult;
    };
    const std::vector<Case> cases = {
        {"RIGHT", "4", "0", "6789"},   {"right", "4", "3", "6789"},     {"LEFT", "4", "0", "0123"},
        {"", "4", "0", "0123"},        {"RIGHTS", "4", "0", "0123"},    {"LEFT", "0", "3", "0123456"},
        {"RIGHT", "-1", "3", "3456789"}, {"LEFT", "20", "0", "0123456789"}, {"RIGHT", "0", "11", "0123456789"},
        {"LEFT", "0", "10", ""},       {"LEFT", "10", "0", "0123456789"},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(std::string(c.szOrientation) + " " + c.szFixed + " " + c.szReduced);
        ParameterList params;
        AddWorkerParams(params, {{"Input", 's', "0123456789"},
                                 {"Orientation", 's', c.szOrientation},
                                 {"FixedLength", 'i', c.szFixed},
                                 {"ReducedLength", 'i', c.szReduced}});
        std::string strOut;
        EXPECT_EQ(c.szResult, Call("GetTruncatedString", true, params, false, strOut)) << strOut;
    }

    // The orientation is upper-cased in the caller's list.
    ParameterList params;
    AddWorkerParams(params, {{"Input", 's', "0123456789"},
                             {"Orientation", 's', "right"},
                             {"FixedLength", 'i', "0"},
                             {"ReducedLength", 'i', "0"}});
    std::string strOut;
    EXPECT_EQ("0123456789", Call("GetTruncatedString", true, params, false, strOut));
    EXPECT_EQ("RIGHT", std::string(params.ItemDataByName("Orientation")->strValue));
    EXPECT_TRUE(HasLine(strOut, {"CAPTURE_LEVEL_WARNING", "(GetTruncatedString) Cannot Process Truncated String!!! invalid input."}))
        << strOut;
    EXPECT_EQ("0123456789", Call("GetTruncatedString", true, params, true, strOut)) << "validation";

    // Its own warning text: the input is kept once it was found.
    ParameterList noInput;
    AddWorkerParams(noInput, {{"Orientation", 's', "LEFT"}, {"FixedLength", 'i', "2"}, {"ReducedLength", 'i', "0"}});
    EXPECT_EQ("", Call("GetTruncatedString", true, noInput, false, strOut));
    EXPECT_TRUE(HasLine(strOut, {"(GetTruncatedString) Parameter Missing or invalid: Input "})) << strOut;
    ParameterList longLength;
    AddWorkerParams(longLength, {{"Input", 's', "abc"}, {"Orientation", 's', "LEFT"}, {"FixedLength", 'l', "2"},
                                 {"ReducedLength", 'i', "0"}});
    EXPECT_EQ("abc", Call("GetTruncatedString", true, longLength, false, strOut));
    EXPECT_TRUE(HasLine(strOut, {"(GetTruncatedString) Parameter Missing or invalid: FixedLength "})) << strOut;
}

// Mended: a cut inside a UTF-8 character left a stray byte. The lengths still count bytes;
// the kept part ends on a character boundary and may be shorter.
TEST_F(UtilityWorkerCounterTest, TruncationNeverCutsAUtf8CharacterInHalf)
{
    struct Case
    {
        const char* szInput;
        const char* szOrientation;
        const char* szFixed;
        const char* szReduced;
        const char* szResult;
    };
    const std::vector<Case> cases = {
        {"\xC3\xA9\xC3\xA9\xC3\xA9", "LEFT", "3", "0", "\xC3\xA9"},
        {"\xC3\xA9\xC3\xA9\xC3\xA9", "RIGHT", "3", "0", "\xC3\xA9"},
        {"\xC3\xA9\xC3\xA9\xC3\xA9", "LEFT", "0", "3", "\xC3\xA9"},
        {"\xC3\xA9\xC3\xA9\xC3\xA9", "RIGHT", "0", "3", "\xC3\xA9"},
        {"\xC3\xA9\xC3\xA9\xC3\xA9", "LEFT", "4", "0", "\xC3\xA9\xC3\xA9"},
        {"a\xC3\xA9\xE2\x82\xAC", "LEFT", "5", "0", "a\xC3\xA9"},
        {"a\xC3\xA9\xE2\x82\xAC", "RIGHT", "4", "0", "\xE2\x82\xAC"},
        {"a\xC3\xA9\xE2\x82\xAC", "RIGHT", "5", "0", "\xC3\xA9\xE2\x82\xAC"},
        {"a\xC3\xA9\xE2\x82\xAC", "LEFT", "1", "0", "a"},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(std::string(c.szInput) + " " + c.szOrientation + " " + c.szFixed + " " + c.szReduced);
        ParameterList params;
        AddWorkerParams(params, {{"Input", 's', c.szInput},
                                 {"Orientation", 's', c.szOrientation},
                                 {"FixedLength", 'i', c.szFixed},
                                 {"ReducedLength", 'i', c.szReduced}});
        std::string strOut;
        EXPECT_EQ(c.szResult, Call("GetTruncatedString", true, params, false, strOut)) << strOut;
    }
}

TEST_F(UtilityWorkerCounterTest, TimersTimestampsAndPlainTexts)
{
    const auto timer = [this](const char* szValue, const char* szMilliseconds)
    {
        return Pre("GetFormattedTimer",
                   {{"Value", 's', szValue}, {"ShowMilliseconds", 'b', szMilliseconds}, {"Locale", 's', "0409"}});
    };
    EXPECT_EQ("01:02:03.004", timer("3723004", "true"));
    EXPECT_EQ("01:02:03", timer("3723004", "false"));
    EXPECT_EQ("00:59", timer("59000", "false"));
    EXPECT_EQ("00:00", timer("soon", "false"));
    EXPECT_EQ("", Pre("GetFormattedTimer",
                      {{"Value", 's', "59000"}, {"ShowMilliseconds", 'b', "false"}, {"Locale", 's', "0409"}}, true));

    const std::regex stamp("\\d{4}-\\d{2}-\\d{2} \\d{2}:\\d{2}:\\d{2}\\.\\d{3}");
    for (const char* szWord : {"DEFAULT", "SYSTEM"})
    {
        const std::string strStamp = Pre("GetCurrentTimestamp", {{"USE_DATE_FORMAT", 's', szWord}});
        EXPECT_TRUE(std::regex_match(strStamp, stamp)) << szWord << ": " << strStamp;
    }
    EXPECT_EQ("", Pre("GetCurrentTimestamp", {{"USE_DATE_FORMAT", 's', "default"}}));
    EXPECT_EQ("", Pre("GetCurrentTimestamp", {{"USE_DATE_FORMAT", 's', "DEFAULT"}}, true));

    EXPECT_EQ("as it is ", Pre("ReturnStringValue", {{"Value", 's', "as it is "}}));
    EXPECT_EQ("", Pre("ReturnStringValue", {{"Value", 's', "as it is"}}, true));
    ParameterList wrongKind;
    AddWorkerParams(wrongKind, {{"Value", 'l', "5"}});
    std::string strOut;
    EXPECT_EQ("", Call("ReturnStringValue", true, wrongKind, false, strOut));
    EXPECT_TRUE(HasLine(strOut, {"(ReturnStringValue) Parameter Missing or incorrect type: Value "})) << strOut;
}

} // namespace
