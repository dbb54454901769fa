// The utility worker's value conversions on a running tree: amounts, weights and booleans
// for a locale, each call with a formatter of its own whose locale holds on the calling
// thread only, and ConvertDataList converting the client's stored values through the
// handlers of its action map.
#include <gtest/gtest.h>

#include <filesystem>
#include <atomic>
#include <clocale>
#include <cstdio>
#include <cstdlib>
#include <locale.h>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "StorageWorkerFixture.h"
#include "CaptureSupport.h"
#include "DataStorageContainer.h"
#include "StorageListBase.h"
#include "UtilityWorkerBase.h"
#include "XMLDataWrapper.h"
#include "nls.h"
#include "WorkerCalls.h"

namespace
{

using ThreadTreeTesting::HasLine;

// The conversion handlers a state table would name; "NoMethod" names no pre-processor.
// "Rec" answers the fixture's "SYNC".
const char kConvertActions[] =
    "<StateActionDef><ActionMap>"
    "<ActionHandler ActionID=\"Rec\"><ClassName>Recorder</ClassName><Method>Record</Method><Parameters>"
    "<Parameter Name=\"Tag\"><DataType>STRING</DataType><DefaultValue></DefaultValue></Parameter>"
    "</Parameters></ActionHandler>"
    "<ActionHandler ActionID=\"IntToCurrency\"><ClassName>Utility</ClassName><Method>ConvertDataIntToCurrency</Method>"
    "<Parameters><Parameter Name=\"Input\"><DataType>STRING</DataType><DefaultValue></DefaultValue></Parameter>"
    "<Parameter Name=\"LocaleID\"><DataType>STRING</DataType><DefaultValue></DefaultValue></Parameter>"
    "<Parameter Name=\"UseSystemNumericFormat\"><DataType>BOOLEAN</DataType><DefaultValue>false</DefaultValue></Parameter>"
    "<Parameter Name=\"DisplayThousandSeparator\"><DataType>BOOLEAN</DataType><DefaultValue>true</DefaultValue></Parameter>"
    "</Parameters></ActionHandler>"
    "<ActionHandler ActionID=\"ToBoolean\"><ClassName>Utility</ClassName><Method>ConvertDataNumberToBoolean</Method>"
    "<Parameters><Parameter Name=\"Input\"><DataType>STRING</DataType><DefaultValue></DefaultValue></Parameter>"
    "</Parameters></ActionHandler>"
    "<ActionHandler ActionID=\"NoMethod\"><ClassName>Utility</ClassName><Parameters></Parameters></ActionHandler>"
    "</ActionMap><ClassFactory><Class><ClassName>Recorder</ClassName><ClassFactoryName>CreateRecordingWorker"
    "</ClassFactoryName><FactoryLoaderName>RecordingFactory</FactoryLoaderName></Class>"
    "<Class><ClassName>Utility</ClassName><ClassFactoryName>CreateUtilityWorkerBase"
    "</ClassFactoryName><FactoryLoaderName>QuessaFactory</FactoryLoaderName></Class></ClassFactory></StateActionDef>";

// The first of the locales that the platform lacks, asked without touching any thread's
// locale; empty when it has them all.
std::string MissingLocale(std::initializer_list<const char*> locales)
{
    // The names are tried in the order given and the first failure ends the search, so a skip
    // message names one locale even when several are absent.
    for (const char* szLocale : locales)
    {
        // newlocale builds a separate locale object and, unlike setlocale, changes nothing for the
        // process or the thread. LC_ALL_MASK asks for all categories, so a locale that cannot be
        // loaded in full counts as missing.
        const locale_t cLocale = newlocale(LC_ALL_MASK, szLocale, static_cast<locale_t>(0));
        if (cLocale == static_cast<locale_t>(0))
            return szLocale;
        // A locale object that was created must be released here. On the failing path above
        // nothing was created, so there is nothing to free.
        freelocale(cLocale);
    }
    // The empty text is the "nothing missing" answer that SKIP_WITHOUT_LOCALES tests for.
    return std::string();
}

// GTEST_SKIP returns from the function it stands in, so this has to be used directly in a test
// body; inside a helper it would leave the helper and the test would go on. The if with an
// initializer keeps strMissing out of the test's scope. The caller's semicolon ends the statement,
// and an else written after it would bind to this if.
#define SKIP_WITHOUT_LOCALES(...)                                                                                      \
    if (const std::string strMissing = MissingLocale({__VA_ARGS__}); !strMissing.empty())                             \
    GTEST_SKIP() << strMissing << " is not installed"

// Gives the name of the process-wide locale. It does not see a locale that was set for a single
// thread.
std::string ProcessLocale()
{
    // A null second argument makes setlocale a pure query. The text it points to may be
    // overwritten by a later setlocale call, so the caller gets a copy to compare afterwards.
    const char* szLocale = setlocale(LC_ALL, nullptr);
    return szLocale != nullptr ? szLocale : "";
}

// The parameters of the amount conversions with a locale and the separator switch.
std::vector<WorkerParam> Amount(const char* szInput, const char* szLocale, const char* szGrouping = "true")
{
    // A parameter is a name, a type letter ('s' for a string, 'b' for a boolean) and a value
    // written as text, booleans included. Input has to stay first, because the amounts test prints
    // params[0] as the converted text when a case fails.
    return {{"Input", 's', szInput},
            {"LocaleID", 's', szLocale},
            {"UseSystemNumericFormat", 'b', "false"},
            {"DisplayThousandSeparator", 'b', szGrouping}};
}

// Also serves ConvertDataCurrencyToInt, which takes the same three parameters and no separator
// switch. The comma-decimal test overwrites entries 0, 1 and 2 by position, so the order here must
// not change.
std::vector<WorkerParam> Weight(const char* szInput, const char* szLocale)
{
    return {{"Input", 's', szInput}, {"LocaleID", 's', szLocale}, {"UseSystemNumericFormat", 'b', "false"}};
}

// For ConvertDataDoubleToCurrency, the conversion in these tests that can add the currency symbol.
// szSymbol is the text "true" or "false": 1234.5 in locale 0409 gives "$1,234.50" with the first
// and "1,234.50" with the second.
std::vector<WorkerParam> Double(const char* szInput, const char* szLocale, const char* szSymbol)
{
    return {{"Input", 's', szInput},
            {"LocaleID", 's', szLocale},
            {"IncludeCurrencySymbol", 'b', szSymbol},
            {"UseSystemNumericFormat", 'b', "false"},
            {"DisplayThousandSeparator", 'b', "true"}};
}

// Adds to the storage fixture an action map with conversion handlers and short helpers for calling
// the worker. The tests share the container "Sale" and the list "Basket", both held by the client,
// so what a conversion writes back can be read through the same client.
class UtilityWorkerConversionTest : public StorageWorkerTest
{
protected:
    void SetUp() override
    {
        // The base set-up has to come first, because m_pClient is looked at right after it. A
        // fatal assertion in there would leave that function but not this one, so the null check
        // keeps Post from being given a null client.
        StorageWorkerTest::SetUp();
        // The client loads its table, whose handlers the list conversions use, on its own
        // thread; the calls come from this one.
        if (m_pClient != nullptr)
            Post(m_pClient, {});
    }

    // The client's table is served with the conversion handlers as its action map.
    void PrepareConfig() override
    {
        // The ActionMap attribute must name the same key under which the handlers are registered
        // below. The idle state has no triggers; SYNC sits among the stateless triggers and runs
        // Rec with the tag "sync".
        WriteFile(m_root / "Config" / "ConvertTable.xml",
                  "<StateProcessingRoot><StateTable Name=\"TimerTable\" ActionMap=\"ConvertActions\" "
                  "InitialState=\"Idle\"><State Name=\"StatelessEventTriggers\"><StateTriggers>"
                  "<StateAction Trigger=\"SYNC\"><ActionItem Index=\"1\"><ActionRef>Rec</ActionRef><ActionData>"
                  "<Data Name=\"Tag\"><Value>sync</Value></Data></ActionData></ActionItem></StateAction>"
                  "</StateTriggers></State><State Name=\"Idle\"><StateTriggers></StateTriggers></State></StateTable>"
                  "</StateProcessingRoot>");
        WriteFile(m_root / "Config" / "ConvertActions.xml", kConvertActions);
        // The keys must equal the names inside the documents: "TimerTable" is the table's Name and
        // "ConvertActions" its ActionMap. With a key that differs, the conversion handlers would
        // not be found under the name the table uses.
        m_extraConfigs["TimerTable"] = {"..\\Config\\ConvertTable.xml"};
        m_extraConfigs["ConvertActions"] = {"..\\Config\\ConvertActions.xml"};
    }

    // Returns the address of the caller's own list, so nothing is allocated and the list must
    // outlive the pointer. Being static, it can be called from the two-thread test's lambda, which
    // does not capture the fixture.
    static ParameterList* Fill(ParameterList& list, const std::vector<WorkerParam>& params)
    {
        AddWorkerParams(list, params);
        return &list;
    }

    // The pre-processor's text; its output (traces and the standard output) in pOut.
    std::string Text(const char* szName, const std::vector<WorkerParam>& params, bool bValidate = false,
                     std::string* pOut = nullptr, UtilityWorkerBase* pWorker = nullptr)
    {
        // A new list for each call keeps parameters of an earlier conversion from being found by a
        // later one. Without a pWorker the fixture's worker is used.
        ParameterList list;
        Fill(list, params);
        return CallPreProcessor(pWorker != nullptr ? *pWorker : *m_pWorker, szName, list, pOut, bValidate);
    }

    // Returns the worker's answer, which is a yes or no and not a number of conversions: the
    // in-place test converts four entries in one call and gets 1. When nothing is written back the
    // answer is 0.
    long ConvertList(XMLDataWrapper* pEntries, const char* szLocale, bool bValidate = false, std::string* pOut = nullptr)
    {
        // ConvertDataList checks the number of parameters, and these are the three it expects. The
        // tests hand the same entries document to several lists in turn, so the document has to
        // outlive the list made here.
        ParameterList list;
        list.Add(pEntries, "ConvertDataList");
        list.Add(szLocale, "LocaleID");
        list.Add(false, "UseSystemNumericFormat");
        return CallWorker(*m_pWorker, "ConvertDataList", list, pOut, bValidate);
    }

    // The client's own container "Sale", and its list "Basket".
    void SetSale(const char* szXML)
    {
        // These assertions leave SetSale but not the calling test. After a failure here the test
        // goes on with a container that was not filled, and its later expectations fail as well.
        DataStorageContainer* pSale = m_pClient->GetContainer("Sale", true);
        ASSERT_NE(nullptr, pSale);
        ASSERT_TRUE(pSale->LoadFromXML(szXML));
    }
    std::string Sale(const char* szQuery) { return m_pClient->GetContainerStringValue("Sale", szQuery); }

    // Switches the process to metric and counts the weights converted wrongly, each told
    // on the standard error.
    int WrongMetricWeights()
    {
        // There is no way back from this switch within the process, so this helper must run only
        // in the child process of the death test. In the parent it would spoil the tests that
        // expect hundredths.
        CNLS::InitializeMeasurementSystem("metric");
        // Metric weights carry three decimals: 1.25 becomes 1250 and 1234 becomes 1.234. A text
        // without a decimal separator is taken as already whole, so "2" stays 2 and does not
        // become 2000. In the last row 1234567 splits into 1234 and 567, and the German locale
        // writes that as 1.234,567.
        const struct
        {
            const char* szName;
            const char* szInput;
            const char* szLocale;
            const char* szExpected;
        } aCases[] = {
            {"ConvertDataWeightToInt", "1.25", "0409", "1250"},
            {"ConvertDataWeightToInt", "2", "0409", "2"},
            {"ConvertDataWeightToInt", "1,25", "0407", "1250"},
            {"ConvertDataIntToWeight", "1234", "0409", "1.234"},
            {"ConvertDataIntToWeight", "1234567", "0407", "1.234,567"},
        };
        int nWrong = 0;
        for (const auto& c : aCases)
        {
            const std::string strResult = Text(c.szName, Weight(c.szInput, c.szLocale));
            if (strResult != c.szExpected)
            {
                // An expectation that fails in the child would not reach the parent's results.
                // What the child writes to standard error is shown by gtest when the death test
                // fails, so the wrong text is told there.
                std::fprintf(stderr, "%s of %s gave '%s'\n", c.szName, c.szInput, strResult.c_str());
                ++nWrong;
            }
        }
        // The count becomes the child's exit code, where 0 means success. With five cases it stays
        // well inside the range an exit code can carry.
        return nWrong;
    }
    StorageListBase* Basket() { return m_pClient->GetListContainer("Basket", true); }
};

TEST_F(UtilityWorkerConversionTest, AmountsTakeTheSeparatorsOfEachCallsLocaleAndLeaveTheProcessLocaleAlone)
{
    SKIP_WITHOUT_LOCALES("en_US.utf8", "de_DE.utf8");
    const std::string strBefore = ProcessLocale();
    // Whole amounts are hundredths, so 123456 is 1,234.56. Reading stops at the first character
    // that is no digit: "12abc" is 12 hundredths, or 0.12. In the other direction a text with a
    // decimal separator is scaled, so "-0.5" gives -50, while "7" without one stays 7. Brackets
    // mean a negative amount, as in (1.50) giving -150.
    const struct
    {
        const char* szName;
        std::vector<WorkerParam> params;
        const char* szExpected;
    } aCases[] = {
        {"ConvertDataIntToCurrency", Amount("123456", "0409"), "1,234.56"},
        {"ConvertDataIntToCurrency", Amount("123456", "0407"), "1.234,56"},
        {"ConvertDataIntToCurrency", Amount("123456", "0409", "false"), "1234.56"},
        {"ConvertDataIntToCurrency", Amount("12abc", "0409"), "0.12"},
        {"ConvertDataIntToCurrency", Amount("-5", "0409"), "-0.05"},
        {"ConvertDataCurrencyToInt", Weight("$1,234.56", "0409"), "123456"},
        {"ConvertDataCurrencyToInt", Weight("7", "0409"), "7"},
        {"ConvertDataCurrencyToInt", Weight("-0.5", "0409"), "-50"},
        {"ConvertDataCurrencyToInt", Weight("(1.50)", "0409"), "-150"},
        {"ConvertDataCurrencyToInt", Weight("1.234,56 \u20ac", "0407"), "123456"},
        {"ConvertDataCurrencyToInt", Weight("", "0409"), "0"},
        // strtod reads with the call's locale: the German comma is the decimal point there.
        {"ConvertDataDoubleToCurrency", Double("1234.5", "0409", "true"), "$1,234.50"},
        {"ConvertDataDoubleToCurrency", Double("1234.5", "0409", "false"), "1,234.50"},
        {"ConvertDataDoubleToCurrency", Double("1234,5", "0407", "false"), "1.234,50"},
        {"ConvertDataDoubleToCurrency", Double("1234.5", "0407", "false"), "1.234,00"},
        {"ConvertDataDoubleToCurrency", Double("many", "0409", "true"), "$0.00"},
        {"GetCurrencySymbol", {{"LocaleID", 's', "0409"}}, "$"},
        {"GetCurrencySymbol", {{"LocaleID", 's', "0407"}}, "\u20ac"},
        {"GetCurrencySymbol", {{"LocaleID", 's', "0401"}}, "SR"},
        {"GetCurrencySymbol", {{"LocaleID", 's', "9999"}}, "$"}, // not in the table: en_US
        {"GetCurrencySymbol", {{"LocaleID", 's', ""}}, "$"},
    };
    for (const auto& c : aCases)
        EXPECT_EQ(c.szExpected, Text(c.szName, c.params)) << c.szName << " of '" << c.params[0].szValue << "'";
    // Two different checks: this one compares the process-wide locale, while localeconv below
    // reports the locale in effect on the calling thread. A conversion that left its own locale
    // set on this thread would pass here and, after a German call, fail there.
    EXPECT_EQ(strBefore, ProcessLocale());
    EXPECT_STREQ(".", localeconv()->decimal_point);
}

// Mended: amounts and weights were read as 32-bit integers and clamped silently, so
// 99999999999999999999 hundredths showed as 21,474,836.47. They are read in 64 bits; a value
// beyond them answers the empty text with an error.
TEST_F(UtilityWorkerConversionTest, AmountsAndWeightsAreReadIn64BitsAndRefusedBeyond)
{
    SKIP_WITHOUT_LOCALES("en_US.utf8");
    // The weight rows below expect two decimals, and a switch to metric lasts for the rest of the
    // process. Stopping here tells the cause instead of letting the weight rows fail with numbers
    // ten times too large.
    ASSERT_FALSE(CNLS(true).UseMetric()) << "an earlier test of this process switched to metric";
    // The accepted values lie beyond 32 bits: 30000000.5 is 3000000050 hundredths, above the
    // signed limit of 2147483647, and 4294967296 is 2 to the power of 32, whose lower 32 bits are
    // all zero. The refused ones have twenty digits, while the largest signed 64-bit value,
    // 9223372036854775807, has nineteen.
    const struct
    {
        const char* szName;
        const char* szInput;
        const char* szExpected;
    } aCases[] = {
        {"ConvertDataIntToCurrency", "99999999999", "999,999,999.99"},
        {"ConvertDataIntToCurrency", "-4294967296", "-42,949,672.96"},
        {"ConvertDataIntToCurrency", "99999999999999999999", ""},
        {"ConvertDataIntToCurrency", "-99999999999999999999", ""},
        {"ConvertDataCurrencyToInt", "$99,999,999,999.99", "9999999999999"},
        {"ConvertDataCurrencyToInt", "4294967296", "4294967296"},
        {"ConvertDataCurrencyToInt", "$99999999999999999999.00", ""},
        {"ConvertDataWeightToInt", "30000000.5", "3000000050"},
        {"ConvertDataWeightToInt", "99999999999999999999", ""},
        {"ConvertDataIntToWeight", "300000000000", "3,000,000,000.00"},
        {"ConvertDataIntToWeight", "-99999999999999999999", ""},
    };
    for (const auto& c : aCases)
    {
        SCOPED_TRACE(std::string(c.szName) + " of " + c.szInput);
        std::string strOut;
        // ConvertDataIntToCurrency is the one conversion in this table that takes the separator
        // switch. The name is wrapped in a std::string so that the texts are compared and not the
        // pointers.
        const std::vector<WorkerParam> params =
            std::string(c.szName) == "ConvertDataIntToCurrency" ? Amount(c.szInput, "0409") : Weight(c.szInput, "0409");
        EXPECT_EQ(c.szExpected, Text(c.szName, params, false, &strOut));
        // An empty expected text marks a refused value. Comparing this flag with the search result
        // checks both directions: a refused value must log the error, and an accepted one must
        // not.
        const bool bRefused = *c.szExpected == 0;
        EXPECT_EQ(bRefused, HasLine(strOut, {"CAPTURE_LEVEL_ERROR", std::string(c.szName) + " (" + c.szInput +
                                                                        ") refused: the value lies beyond the 64-bit range"}))
            << strOut;
    }
}

TEST_F(UtilityWorkerConversionTest, TheCommaDecimalFormatReadsGermanTextsInAnyLocale)
{
    SKIP_WITHOUT_LOCALES("en_US.utf8");
    // Both options are set before commaWorker is built. The fixture's own worker already exists at
    // this point and still reads the point as decimal separator further down, so the order has to
    // stay as it is.
    SetOption("EnableNLSSupport", "true");
    SetOption("CurrencyFormatCommand", "commadecimal");
    UtilityWorkerBase commaWorker(m_pClient, "Tests", "Comma");
    std::vector<WorkerParam> params = Weight("1.234,56", "0409");
    // Entry 2 is UseSystemNumericFormat. Turned on, it makes the worker's own format decide
    // instead of the locale: under 0409 the text "1.234,56" still reads as 123456 hundredths.
    params[2].szValue = "true";
    EXPECT_EQ("123456", Text("ConvertDataCurrencyToInt", params, false, nullptr, &commaWorker));
    // The standard worker's format reads the point, whatever the locale.
    params[0].szValue = "1,234.56";
    // The mirrored case: the locale is now German, but the switch is still on and the fixture's
    // worker takes the comma as grouping and the point as decimal separator.
    params[1].szValue = "0407";
    EXPECT_EQ("123456", Text("ConvertDataCurrencyToInt", params));
    // Without the switch the locale's own separators hold.
    params[0].szValue = "1.234,56";
    // LocaleID is still 0407 from the step before, so the comma is now the decimal separator
    // because of the locale and no longer because of the worker's format.
    params[2].szValue = "false";
    EXPECT_EQ("123456", Text("ConvertDataCurrencyToInt", params, false, nullptr, &commaWorker));
}

TEST_F(UtilityWorkerConversionTest, WeightsAreHundredthsWhileTheLaneIsNotMetric)
{
    SKIP_WITHOUT_LOCALES("en_US.utf8");
    ASSERT_FALSE(CNLS(true).UseMetric()) << "an earlier test of this process switched to metric";
    std::string strOut;
    // The two debug lines checked below are written by this one conversion, so the capture is on
    // just around it. The setting is static, not part of the fixture, and has to be turned off
    // again or it would stay on for later tests.
    CaptureSupport::SetEnableDebugCapture(true);
    EXPECT_EQ("125", Text("ConvertDataWeightToInt", Weight("1.25", "0409"), false, &strOut));
    CaptureSupport::SetEnableDebugCapture(false);
    EXPECT_NE(std::string::npos, strOut.find("NLS class initialized calling IntegerFromNumberString: 1.25 \n")) << strOut;
    EXPECT_TRUE(HasLine(strOut, {"CAPTURE_LEVEL_DEBUG", "ConvertDataWeightToInt (1.25) returning --125--"})) << strOut;
    // Without a decimal separator the text counts as hundredths already, so "2" gives 2 and not
    // 200. "1.25" above has one and is scaled to 125.
    EXPECT_EQ("2", Text("ConvertDataWeightToInt", Weight("2", "0409")));
    EXPECT_EQ("12.34", Text("ConvertDataIntToWeight", Weight("1234", "0409")));
    EXPECT_EQ("1,234.56", Text("ConvertDataIntToWeight", Weight("123456", "0409")));
    // A text with a decimal separator is no whole weight.
    EXPECT_EQ("0.00", Text("ConvertDataIntToWeight", Weight("12.5", "0409")));
}

// The "threadsafe" style starts the test program anew and runs this test up to the death test, so
// the child has its own set-up and its own running threads. A plain fork would copy just the
// calling thread and leave the worker tree without the others.
TEST_F(UtilityWorkerConversionTest, WeightsAreThousandthsOnceTheLaneIsMetric)
{
    // The child runs the test body from its start as well, so this check is made in both
    // processes. It must stay ahead of the death test, since the metric cases use both locales.
    SKIP_WITHOUT_LOCALES("en_US.utf8", "de_DE.utf8");
    // The measurement system is process-wide and one-way: the switch happens in a child
    // process of its own, so no other test of this process sees it.
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    // No clean-up of the running tree in the child: it ends at once with the count, and takes
    // away only the folder of the lane tree that its own set-up made.
    EXPECT_EXIT(
        {
            const int nWrong = WrongMetricWeights();
            std::error_code error;
            std::filesystem::remove_all(m_root, error);
            std::_Exit(nWrong);
        },
        testing::ExitedWithCode(0), "");
}

TEST_F(UtilityWorkerConversionTest, BooleansReadTheFirstLetterOfTheTrimmedText)
{
    // After trimming, the first character alone decides: "1", "Yes" and " true" count as true. "5"
    // is false, so a number other than zero is not enough, and an empty text is false too.
    const struct
    {
        const char* szInput;
        const char* szExpected;
    } aCases[] = {{"1", "true"}, {"Yes", "true"}, {" true", "true"}, {"0", "false"}, {"5", "false"}, {"", "false"}};
    for (const auto& c : aCases)
    {
        EXPECT_EQ(c.szExpected, Text("ConvertDataNumberToBoolean", {{"Input", 's', c.szInput}})) << c.szInput;
        // GetInverseBoolean takes its text as "Value", not "Input". An empty text reads as false
        // here as well, so its inverse is "true".
        EXPECT_EQ(std::string(c.szExpected) == "true" ? "false" : "true",
                  Text("GetInverseBoolean", {{"Value", 's', c.szInput}}))
            << c.szInput;
    }
}

TEST_F(UtilityWorkerConversionTest, MissingParametersAndValidationAnswerTheFixedTexts)
{
    // Validation still checks the parameters: ConvertDataCurrencyToInt without
    // UseSystemNumericFormat warns even with bValidate set. The fixed answer is mostly the empty
    // text, but ConvertDataDoubleToCurrency gives "$0.00" on validation or without Input, and
    // GetCurrencySymbol gives "$" on validation. With just DisplayThousandSeparator missing, the
    // double conversion answers the empty text. A parameter of the wrong type is treated like a
    // missing one.
    const struct
    {
        const char* szName;
        std::vector<WorkerParam> params;
        bool bValidate;
        const char* szExpected;
        const char* szWarning; // the parameter named in the warning; null: none expected
    } aCases[] = {
        {"ConvertDataIntToCurrency", Amount("1", "0409"), true, "", nullptr},
        {"ConvertDataIntToCurrency", {{"Input", 's', "1"}, {"LocaleID", 'b', "true"}}, false, "", "LocaleID"},
        {"ConvertDataCurrencyToInt", Weight("1", "0409"), true, "", nullptr},
        {"ConvertDataCurrencyToInt", {{"Input", 's', "1"}, {"LocaleID", 's', "0409"}}, true, "",
         "UseSystemNumericFormat"},
        {"ConvertDataCurrencyToInt", {{"LocaleID", 's', "0409"}}, false, "", "Input"},
        {"ConvertDataIntToWeight", Weight("1", "0409"), true, "", nullptr},
        {"ConvertDataIntToWeight", {{"Input", 'b', "true"}}, false, "", "Input"},
        {"ConvertDataWeightToInt", Weight("1", "0409"), true, "", nullptr},
        {"ConvertDataWeightToInt", {{"Input", 's', "1"}}, false, "", "LocaleID"},
        {"ConvertDataDoubleToCurrency", Double("1", "0409", "true"), true, "$0.00", nullptr},
        {"ConvertDataDoubleToCurrency", {{"LocaleID", 's', "0409"}}, false, "$0.00", "Input"},
        {"ConvertDataDoubleToCurrency",
         {{"Input", 's', "1"}, {"LocaleID", 's', "0409"}, {"IncludeCurrencySymbol", 'b', "true"},
          {"UseSystemNumericFormat", 'b', "false"}},
         false, "", "DisplayThousandSeparator"},
        {"ConvertDataNumberToBoolean", {{"Input", 's', "1"}}, true, "", nullptr},
        {"ConvertDataNumberToBoolean", {}, false, "", "Input"},
        {"GetInverseBoolean", {{"Value", 's', "1"}}, true, "", nullptr},
        {"GetInverseBoolean", {{"Input", 's', "1"}}, false, "", "Value"},
        {"GetCurrencySymbol", {{"LocaleID", 's', "0407"}}, true, "$", nullptr},
        {"GetCurrencySymbol", {{"LocaleID", 'b', "true"}}, false, "", "LocaleID"},
    };
    for (const auto& c : aCases)
    {
        // Declared inside the loop so that a warning from an earlier case cannot satisfy, or
        // spoil, the search of a later one.
        std::string strOut;
        EXPECT_EQ(c.szExpected, Text(c.szName, c.params, c.bValidate, &strOut)) << c.szName;
        if (c.szWarning != nullptr)
            EXPECT_TRUE(HasLine(strOut, {"CAPTURE_LEVEL_WARNING", std::string("(") + c.szName +
                                                                      ") Parameter Missing or incorrect type: " +
                                                                      c.szWarning + " "}))
                << c.szName << ": " << strOut;
        else // nothing from the worker; the client's own threads may still write
            EXPECT_EQ(std::string::npos, strOut.find("UtilityWorkerBase [")) << c.szName << ": " << strOut;
    }
}

TEST_F(UtilityWorkerConversionTest, TwoThreadsConvertingInTwoLocalesAtOnceEachKeepTheirOwnSeparators)
{
    SKIP_WITHOUT_LOCALES("en_US.utf8", "de_DE.utf8");
    // The second thread gets a worker of its own on the same client. What the two threads share is
    // the process and the client, which is where a locale set for the whole process would show.
    UtilityWorkerBase otherWorker(m_pClient, "Tests", "Other");
    std::atomic<int> nReady(0);
    // Each thread, once both are there, converts both ways many times and counts the texts
    // that are not its own locale's.
    const auto convert = [&nReady](UtilityWorkerBase* pWorker, const char* szLocale, const char* szAmount,
                                   int* pWrong) {
        // A simple barrier: a thread counts itself in and then yields until the other has done so
        // too. Without it the first thread might finish its loop before the second starts, and the
        // two locales would never be in use together.
        ++nReady;
        while (nReady.load() < 2)
            std::this_thread::yield();
        // A round makes two conversions, so a thread can count at most 300 wrong texts. The amount
        // goes to text and back, 123456 to 1,234.56 or 1.234,56 and again to 123456, and
        // separators taken from the other thread's locale would break either step.
        for (int i = 0; i < 150; ++i)
        {
            ParameterList toText;
            Fill(toText, Amount("123456", szLocale));
            if (std::string(pWorker->InvokePreProcessorMethod("ConvertDataIntToCurrency", &toText, false)) != szAmount)
                ++*pWrong;
            ParameterList toInt;
            Fill(toInt, Weight(szAmount, szLocale));
            if (std::string(pWorker->InvokePreProcessorMethod("ConvertDataCurrencyToInt", &toInt, false)) != "123456")
                ++*pWrong;
        }
    };
    // Plain integers are enough because each thread writes to its own counter and this thread
    // reads them after both joins.
    int nWrongUs = 0;
    int nWrongDe = 0;
    std::thread us(convert, m_pWorker.get(), "0409", "1,234.56", &nWrongUs);
    std::thread de(convert, &otherWorker, "0407", "1.234,56", &nWrongDe);
    us.join();
    de.join();
    EXPECT_EQ(0, nWrongUs);
    EXPECT_EQ(0, nWrongDe);
    // This thread converted nothing itself, so a changed decimal point here would mean that one of
    // the others had altered the locale for the whole process.
    EXPECT_STREQ(".", localeconv()->decimal_point);
}

TEST_F(UtilityWorkerConversionTest, ConvertDataListConvertsStoredValuesInPlaceAndSkipsBadEntries)
{
    SKIP_WITHOUT_LOCALES("en_US.utf8");
    SetSale("<Sale><Total>123456</Total><Paid>Yes</Paid><Note>9</Note></Sale>");
    // The list holds two kinds of entry: "k" is a plain text, converted as a whole and therefore
    // named without an XPath, while "x" is a document in which the XPath picks the price.
    ASSERT_TRUE(Basket()->SetStringValue("k", "250"));
    ASSERT_TRUE(Basket()->SetXMLValue("x", Document("<Item><Price>99</Price></Item>"), ""));
    // Entries are counted from 0, and the skip messages below use that index. Entries 0 to 3 are
    // good. Entry 4 has no ConvertFunction, entry 5 points to a node that does not exist, and
    // entry 6 is marked as a list entry but has no Key. The ActiveList flag is written as "true",
    // "Y" and "1", and all three mean a list.
    XMLDataWrapper* pEntries = Document(
        "<ConvertData>"
        "<Convert><Source Container='Sale'>/Sale/Total</Source><ConvertFunction>IntToCurrency</ConvertFunction></Convert>"
        "<Convert><Source Container='Sale'>/Sale/Paid</Source><ConvertFunction>ToBoolean</ConvertFunction></Convert>"
        "<Convert><Source Container='Basket' ActiveList='true' Key='k'/><ConvertFunction>IntToCurrency</ConvertFunction>"
        "</Convert>"
        "<Convert><Source Container='Basket' ActiveList='Y' Key='x'>/Item/Price</Source>"
        "<ConvertFunction>IntToCurrency</ConvertFunction></Convert>"
        "<Convert><Source Container='Sale'>/Sale/Note</Source></Convert>"
        "<Convert><Source Container='Sale'>/Sale/Missing</Source><ConvertFunction>IntToCurrency</ConvertFunction>"
        "</Convert>"
        "<Convert><Source Container='Basket' ActiveList='1'>/Item/Price</Source>"
        "<ConvertFunction>IntToCurrency</ConvertFunction></Convert>"
        "</ConvertData>");

    // Validation runs first, on the same entries, so the real call below starts from values not
    // yet converted. It answers 1 although three entries are bad, since it does not look into
    // them.
    EXPECT_EQ(1, ConvertList(pEntries, "0409", true));
    EXPECT_EQ("123456", Sale("/Sale/Total")) << "validation converts nothing";

    std::string strOut;
    // The three bad entries are skipped one by one and do not stop the others. One value written
    // back is enough for the answer 1.
    EXPECT_EQ(1, ConvertList(pEntries, "0409", false, &strOut));
    EXPECT_EQ("1,234.56", Sale("/Sale/Total"));
    EXPECT_EQ("true", Sale("/Sale/Paid"));
    EXPECT_EQ("2.50", std::string(Basket()->GetStringValue("k")));
    EXPECT_EQ("0.99", std::string(Basket()->GetXMLContentStr("x", "/Item/Price")));
    EXPECT_EQ("9", Sale("/Sale/Note"));
    EXPECT_TRUE(HasLine(strOut, {"Convert Skipped due to invalid convert Data: Index = 4, Container = Sale"})) << strOut;
    EXPECT_TRUE(HasLine(strOut, {"Convert Skipped due to invalid convert Data: Index = 6, Container = Basket, Key="}))
        << strOut;
    // An empty source has to be skipped because a conversion can turn it into a real value:
    // ConvertDataNumberToBoolean, for one, answers "false" for an empty text.
    EXPECT_TRUE(HasLine(strOut, {"Convert Skipped due to Empty Node (Don't want to convert \"\" to something valid): "
                                 "Index = 5, Container = Sale, XPath = /Sale/Missing"}))
        << strOut;
    // Compares the whole container, which also shows that the skipped entry for /Sale/Missing left
    // no new node behind and that Note is unchanged.
    EXPECT_EQ(Expected("<Sale><Total>1,234.56</Total><Paid>true</Paid><Note>9</Note></Sale>"),
              XmlText(m_pClient->GetContainer("Sale", false)));
}

TEST_F(UtilityWorkerConversionTest, ConvertDataListKeepsTheStoredValueWhenTheFunctionNamesNoPreProcessor)
{
    SetSale("<Sale><Total>123456</Total></Sale>");
    // Two ways to have no pre-processor: "NoSuchHandler" is not in the action map at all, while
    // "NoMethod" is there without a Method element. Both must end in the same warning.
    for (const char* szFunction : {"NoSuchHandler", "NoMethod"})
    {
        std::string strEntries = "<ConvertData><Convert><Source Container='Sale'>/Sale/Total</Source><ConvertFunction>";
        strEntries += szFunction;
        strEntries += "</ConvertFunction></Convert></ConvertData>";
        std::string strOut;
        // The single entry is skipped, so nothing is written back and the answer is 0. The stored
        // total must stay as it was and must not be replaced by an empty result.
        EXPECT_EQ(0, ConvertList(Document(strEntries.c_str()), "0409", false, &strOut)) << szFunction;
        EXPECT_EQ("123456", Sale("/Sale/Total")) << szFunction;
        EXPECT_TRUE(HasLine(strOut, {"CAPTURE_LEVEL_WARNING", "Convert Skipped due to unknown ConvertFunction: Index = 0",
                                     std::string("ConvertFunction = ") + szFunction}))
            << strOut;
    }
}

TEST_F(UtilityWorkerConversionTest, ConvertDataListPassesMarkupInStoredValuesAsText)
{
    // After parsing, A holds the text "Yes <b> & more" and B holds "0&1". The conversion therefore
    // gets bare markup characters, not the escaped forms written here.
    SetSale("<Sale><A>Yes &lt;b&gt; &amp; more</A><B>0&amp;1</B></Sale>");
    // A list value is stored as given and not parsed. Pasted unescaped into a parameter document,
    // it would close the Value element early and open a second one holding 0. Passed on as text,
    // its first letter is T and the result is "true".
    ASSERT_TRUE(Basket()->SetStringValue("k", "T</Value><Value>0"));
    XMLDataWrapper* pEntries = Document(
        "<ConvertData>"
        "<Convert><Source Container='Sale'>/Sale/A</Source><ConvertFunction>ToBoolean</ConvertFunction></Convert>"
        "<Convert><Source Container='Sale'>/Sale/B</Source><ConvertFunction>ToBoolean</ConvertFunction></Convert>"
        "<Convert><Source Container='Basket' ActiveList='true' Key='k'/><ConvertFunction>ToBoolean</ConvertFunction>"
        "</Convert></ConvertData>");
    std::string strOut;
    EXPECT_EQ(1, ConvertList(pEntries, "0409", false, &strOut)) << strOut;
    EXPECT_EQ("true", Sale("/Sale/A"));
    EXPECT_EQ("false", Sale("/Sale/B"));
    EXPECT_EQ("true", std::string(Basket()->GetStringValue("k")));
    // The results alone would not show a parameter document that failed to load along the way, so
    // the output is searched for that message too.
    EXPECT_EQ(std::string::npos, strOut.find("Cannot Load Type Data")) << strOut;
}

TEST_F(UtilityWorkerConversionTest, ConvertDataListRefusesBadDocumentsAndCountsOnlyValuesWrittenBack)
{
    std::string strOut;
    EXPECT_EQ(0, ConvertList(Document(""), "0409", false, &strOut));
    EXPECT_TRUE(HasLine(strOut, {"CAPTURE_LEVEL_WARNING", "Invalid XML Provided to ConvertData!!!"})) << strOut;
    EXPECT_EQ(1, ConvertList(Document(""), "0409", true)) << "validation looks at the parameters only";

    // A well-formed document with another root element is refused with 0 as well, here without a
    // check of the message.
    EXPECT_EQ(0, ConvertList(Document("<Other/>"), "0409", false, &strOut));

    // The list has no entry of that key, so nothing can be written back.
    XMLDataWrapper* pEntries = Document(
        "<ConvertData><Convert><Source Container='Basket' ActiveList='true' Key='nobody'>/Item/Price</Source>"
        "<ConvertFunction>IntToCurrency</ConvertFunction></Convert></ConvertData>");
    // The entry itself is complete, with container, key, path and function, so it is not skipped
    // as invalid. It fails when the value is to be copied, and the answer stays 0 because nothing
    // was written.
    EXPECT_EQ(0, ConvertList(pEntries, "0409", false, &strOut));
    EXPECT_TRUE(HasLine(strOut, {"CAPTURE_LEVEL_WARNING", "Copy Storage Data failed: Container = Basket, sKey = nobody, "
                                                          "XPath = /Item/Price"}))
        << strOut;

    // UseSystemNumericFormat is left out on purpose. The list is built by hand because ConvertList
    // adds all three parameters.
    ParameterList missing;
    missing.Add(pEntries, "ConvertDataList");
    missing.Add("0409", "LocaleID");
    // Called with validation on, which answers 0 here: the parameter count is part of what
    // validation checks, unlike the content of the entries document.
    EXPECT_EQ(0, CallWorker(*m_pWorker, "ConvertDataList", missing, &strOut, true));
    EXPECT_TRUE(HasLine(strOut, {"CAPTURE_LEVEL_WARNING", "Invalid Parameters specified for ConvertDataList.  Error = "
                                                          "Input parameters invalid: number of parameters incorrect "
                                                          "(expected=3, actual=2)"}))
        << strOut;
}

} // namespace
