// Validation of the option store: range, length, enumeration, required-value and exclusion
// checks, reporting policies with their capture lines and configuration events, and
// custom validators.
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include <xercesc/dom/DOMNode.hpp>

#include "CapturedOutput.h"
#include "ConfigOptionValidator.h"
#include "OptionsConfigDefType.h"
#include "TrackedConfigFixture.h"

namespace
{

std::string Policy(const std::string& strPolicy)
{
    return "<OnValidationFailed>" + strPolicy + "</OnValidationFailed>";
}

std::string Numeric(const std::string& strMin, const std::string& strMax)
{
    return "<Constraint Type='Numeric'><MinValue>" + strMin + "</MinValue><MaxValue>" + strMax +
           "</MaxValue></Constraint>";
}

std::string Length(const std::string& strMin, const std::string& strMax)
{
    return "<Constraint Type='Length'><MinLength>" + strMin + "</MinLength><MaxLength>" + strMax +
           "</MaxLength></Constraint>";
}

std::string Enumeration(const std::vector<std::string>& choices)
{
    std::string strText = "<Constraint Type='Enumeration'>";
    for (const std::string& strChoice : choices)
        strText += "<Choice><Value>" + strChoice + "</Value></Choice>";
    return strText + "</Constraint>";
}

// An exclusion entry: for the option's value strValue, the action and the tests, each an
// option name and the value that conflicts.
std::string Exclusion(const std::string& strValue, const std::string& strAction, const std::string& strNewDefault,
                      const std::vector<std::pair<std::string, std::string>>& tests)
{
    std::string strText = "<ValidationDef><InValidOptionRefList><InValidOptionRef Value='" + strValue +
                          "'><FailedAction>" + strAction + "</FailedAction><NewDefault>" + strNewDefault +
                          "</NewDefault>";
    for (const auto& test : tests)
        strText += "<TestInValidOption><OptionName>" + test.first + "</OptionName><Value>" + test.second +
                   "</Value></TestInValidOption>";
    return strText + "</InValidOptionRef></InValidOptionRefList></ValidationDef>";
}

std::string EventFields(const std::string& strEvent, const std::string& strCondition, const std::string& strValue)
{
    return "<ValidationErrorEvent>" + strEvent + "</ValidationErrorEvent><ValidationErrorCondition>" + strCondition +
           "</ValidationErrorCondition><ValidationErrorValue>" + strValue + "</ValidationErrorValue>";
}

// Answers every option it is handed as told, and remembers their names.
class RecordingValidator : public ConfigOptionValidator
{
public:
    enum Answer
    {
        Accept,
        Reject,
        Throw
    };

    explicit RecordingValidator(Answer eAnswer) : m_eAnswer(eAnswer) {}

    bool ValidateOption(OptionsConfigDefType* pConfigDef) override
    {
        m_names.push_back(pConfigDef->GetName());
        if (m_eAnswer == Throw)
            throw std::runtime_error("validator failed");
        return m_eAnswer == Accept;
    }

    std::vector<std::string> m_names;

private:
    Answer m_eAnswer;
};

class OptionValidationTest : public TrackedConfigFixture
{
protected:
    void SetUp() override
    {
        TrackedConfigFixture::SetUp();
        m_pEvents.reset(new SystemEventRecorder());
    }

    void TearDown() override
    {
        m_pEvents.reset();
        TrackedConfigFixture::TearDown();
    }

    // Validates the store; the standard output of the run.
    static std::string Validate(ConfigOptions& store, bool& bResult, ConfigOptionValidator* pValidator = nullptr)
    {
        return CapturedOutputOf([&]() { bResult = store.ValidateContent(pValidator); });
    }

    static void Set(ConfigOptions& store, const char* szName, const char* szValue)
    {
        CapturedOutputOf([&]() { ASSERT_TRUE(store.SetStringValue(szName, szValue)) << szName; });
    }

    std::unique_ptr<SystemEventRecorder> m_pEvents;
};

} // namespace

TEST_F(OptionValidationTest, AnIntegerOutsideItsInclusiveRangeIsReportedWithTheBoundsAndTheNumberRead)
{
    ServeConfigs({{"ConfigurationDefinition",
                   DefinitionDocument(Definition("Count", "integer", "5", Policy("Warning") + Numeric("1", "10")))}});
    std::unique_ptr<ProbeStore> pStore = TrackedStore();

    struct Row
    {
        const char* szValue;
        const char* szSpecified; // null: passes
    };
    const Row rows[] = {{"15", "15"}, {"10", nullptr}, {"1", nullptr}, {"0", "0"},
                        {"abc", "0"}, {" -3", "-3"}, {"7xyz", nullptr}};
    for (const Row& row : rows)
    {
        Set(*pStore, "Count", row.szValue);
        bool bResult = false;
        const std::string strOut = Validate(*pStore, bResult);
        EXPECT_EQ(row.szSpecified == nullptr, bResult) << row.szValue;
        if (row.szSpecified == nullptr)
        {
            EXPECT_EQ(0, AllCaptureLines(strOut)) << row.szValue << strOut;
            continue;
        }
        EXPECT_EQ(1, CaptureLines(strOut, "CAPTURE_LEVEL_WARNING",
                                  std::string("Config Error [Count]: Numeric Config Value Out of Range.  Min = 1, "
                                              "Max = 10, Specified Value = ") +
                                      row.szSpecified))
            << row.szValue << strOut;
        EXPECT_EQ(1, AllCaptureLines(strOut)) << strOut;
    }
}

TEST_F(OptionValidationTest, TextLengthAndChoicesAreCheckedExactlyAndTheLastFailureIsReported)
{
    ServeConfigs(
        {{"ConfigurationDefinition",
          DefinitionDocument(Definition("Code", "string", "", Policy("Warning") + Length("", "")) +
                             Definition("Mode", "string", "Fast", Policy("Warning") + Enumeration({"Fast", "Slow"})) +
                             Definition("Both", "string", "ab",
                                        Policy("Warning") + Length("2", "4") + Enumeration({"ab", "abcdef"})) +
                             Definition("Label", "string", "x", Policy("Warning") + Enumeration({"x"})) +
                             // Other types have no range or length checks.
                             Definition("Free", "text", "anything", Policy("Warning") + Length("1", "1")))}});
    std::unique_ptr<ProbeStore> pStore = TrackedStore();

    bool bResult = false;
    std::string strOut = Validate(*pStore, bResult);
    EXPECT_TRUE(bResult);
    EXPECT_EQ(0, AllCaptureLines(strOut)) << strOut;

    Set(*pStore, "Code", "abc");
    Set(*pStore, "Mode", "fast");
    Set(*pStore, "Both", "xyzxyz");
    Set(*pStore, "Label", "50%n%s");
    strOut = Validate(*pStore, bResult);
    EXPECT_FALSE(bResult);
    const char* const expected[] = {
        "Config Error [Code]: String Config Value incorrect length.  Min = , Max = , Specified Value = 3",
        "Config Error [Mode]: String Config Value not valid for enumeration.  Specified Value = fast",
        "Config Error [Both]: String Config Value not valid for enumeration.  Specified Value = xyzxyz",
        // A value is text, never a format.
        "Config Error [Label]: String Config Value not valid for enumeration.  Specified Value = 50%n%s",
    };
    for (const char* szLine : expected)
        EXPECT_EQ(1, CaptureLines(strOut, "CAPTURE_LEVEL_WARNING", szLine)) << szLine << strOut;
    EXPECT_EQ(4, AllCaptureLines(strOut)) << strOut;

    // A value within the bounds that is not a choice fails only on the choice.
    Set(*pStore, "Both", "abcd");
    strOut = Validate(*pStore, bResult);
    EXPECT_EQ(1, CaptureLines(strOut, "CAPTURE_LEVEL_WARNING",
                              "Config Error [Both]: String Config Value not valid for enumeration.  Specified Value = "
                              "abcd"))
        << strOut;
    // The longest choice is too long.
    Set(*pStore, "Both", "abcdef");
    strOut = Validate(*pStore, bResult);
    EXPECT_EQ(1, CaptureLines(strOut, "CAPTURE_LEVEL_WARNING",
                              "Config Error [Both]: String Config Value incorrect length.  Min = 2, Max = 4, Specified "
                              "Value = 6"))
        << strOut;
}

TEST_F(OptionValidationTest, EachPolicyReportsFailuresAndResolutionsItsOwnWay)
{
    ServeConfigs({{"ConfigurationDefinition",
                   DefinitionDocument(Definition("ByError", "string", "", Policy("Error")) +
                                      Definition("ByWarning", "string", "", Policy("Warning")) +
                                      Definition("ByEvent", "string", "",
                                                 Policy("SystemEvent") + EventFields("DEVICE_STATUS", "Cond", "Val")) +
                                      Definition("ByUnknownEvent", "string", "",
                                                 Policy("SystemEvent") + EventFields("NoSuchEvent", "C2", "V2")) +
                                      Definition("ByOther", "string", "", Policy("warning")) +
                                      Definition("ByNone", "string", ""))}});
    std::unique_ptr<ProbeStore> pStore = TrackedStore();

    struct Row
    {
        const char* szName;
        bool bErrorResult;
        const char* szErrorLevel; // null: no line
        const char* szEventId;    // null: no event
        int nEventId;
        const char* szCondition;
        const char* szConditionValue;
    };
    const Row rows[] = {
        {"ByError", false, "CAPTURE_LEVEL_ERROR", nullptr, 0, "", ""},
        {"ByWarning", true, "CAPTURE_LEVEL_WARNING", nullptr, 0, "", ""},
        {"ByEvent", true, "CAPTURE_LEVEL_WARNING", "DEVICE_STATUS", 14, "Cond", "Val"},
        {"ByUnknownEvent", true, "CAPTURE_LEVEL_WARNING", "CONFIGURATION_STATUS", 76, "C2", "V2"},
        {"ByOther", true, nullptr, nullptr, 0, "", ""},
        {"ByNone", true, nullptr, nullptr, 0, "", ""},
    };
    for (const Row& row : rows)
    {
        OptionsConfigDefType* pDef = pStore->Definition(row.szName);
        ASSERT_NE(nullptr, pDef) << row.szName;
        const std::string strName = row.szName;
        const std::string strError = "Config Error [" + strName + "]: Bad %s.  Detail %n";
        const std::string strResolution = "Config resolution [" + strName + "]: Fine.  Detail";
        const std::string strData = "<LaneEventData>" + std::string(row.szCondition) + "." + strName + "</LaneEventData>";

        bool bResult = true;
        std::string strOut = CapturedOutputOf([&]() { bResult = pStore->ProcessConfigError(pDef, "Bad %s", "Detail %n"); });
        EXPECT_EQ(row.bErrorResult, bResult) << row.szName;
        if (row.szErrorLevel != nullptr)
        {
            EXPECT_EQ(1, CaptureLines(strOut, row.szErrorLevel, strError)) << strOut;
        }
        EXPECT_EQ(row.szErrorLevel != nullptr ? 1 : 0, AllCaptureLines(strOut)) << strOut;
        if (row.szEventId != nullptr)
        {
            EXPECT_EQ(1, CountOf(strOut, EventLine(row.szEventId, row.nEventId, 6, strData,
                                                   "ConditionValue=" + std::string(row.szConditionValue) +
                                                       "~SystemAction=alert~TextData=" + strError)))
                << strOut;
        }
        EXPECT_EQ(row.szEventId != nullptr ? 1 : 0, CountOf(strOut, "SystemEvent ")) << strOut;

        strOut = CapturedOutputOf([&]() { bResult = pStore->ProcessConfigResolution(pDef, "Fine", "Detail"); });
        EXPECT_TRUE(bResult);
        if (row.szEventId != nullptr)
        {
            EXPECT_EQ(1, CaptureLines(strOut, "CAPTURE_LEVEL_NORMAL", strResolution)) << strOut;
            EXPECT_EQ(1, CountOf(strOut, EventLine(row.szEventId, row.nEventId, 6, strData,
                                                   "ConditionValue=OK~SystemAction=resolution~TextData=" +
                                                       strResolution)))
                << strOut;
        }
        else
        {
            EXPECT_EQ("", strOut) << row.szName;
        }
    }
    EXPECT_TRUE(pStore->ProcessConfigError(nullptr, "x", "y"));
    EXPECT_TRUE(pStore->ProcessConfigResolution(nullptr, "x", "y"));
}

TEST_F(OptionValidationTest, AnExclusionConflictResetsTheValueAndReportsTheConflict)
{
    ServeConfigs(
        {{"ConfigurationDefinition",
          DefinitionDocument(
              Definition("Reader", "string", "None") +
              Definition("Tender", "string", "Cash",
                         Policy("SystemEvent") + EventFields("NoSuchEvent", "TenderMode", "Bad") +
                             Exclusion("Card", "ResetDefault", "", {{"Reader", "Broken"}, {"Reader", "None"}})) +
              // An undefined option reads as the empty text.
              Definition("Voucher", "string", "Paper",
                         Policy("Warning") + Exclusion("Email", "SetNewDefault", "Print", {{"Ghost", ""}})) +
              Definition("Keep", "string", "k", Policy("Warning") + Exclusion("Odd", "Ignore", "", {{"Reader", "None"}})))}});
    std::unique_ptr<ProbeStore> pStore = TrackedStore();
    Set(*pStore, "Tender", "Card");
    Set(*pStore, "Voucher", "Email");
    Set(*pStore, "Keep", "Odd");

    bool bResult = true;
    std::string strOut = Validate(*pStore, bResult);
    EXPECT_FALSE(bResult);
    ExpectAnswer(*pStore, "Tender", true, "Cash", "Internal");
    ExpectAnswer(*pStore, "Voucher", true, "Print", "Internal");
    ExpectAnswer(*pStore, "Keep", true, "Odd", "Internal");

    EXPECT_EQ(1, CaptureLines(strOut, "CAPTURE_LEVEL_WARNING",
                              "Option Failed Validation, resetting default: Name=Tender, Value=Cash"))
        << strOut;
    const std::string strTenderError = "Config Error [Tender]: Option Failed Exclusion Test.  Conflict is Reader = None. "
                                       "Option Reset: Old Value = Card, New Value = Cash";
    EXPECT_EQ(1, CaptureLines(strOut, "CAPTURE_LEVEL_WARNING", strTenderError)) << strOut;
    EXPECT_EQ(1, CountOf(strOut, EventLine("CONFIGURATION_STATUS", 76, 6, "<LaneEventData>TenderMode.Tender</LaneEventData>",
                                           "ConditionValue=Bad~SystemAction=alert~TextData=" + strTenderError)))
        << strOut;
    EXPECT_EQ(1, CountOf(strOut, "SystemEvent ")) << strOut;

    EXPECT_EQ(1, CaptureLines(strOut, "CAPTURE_LEVEL_WARNING",
                              "Option Failed Validation, setting alternate default: Name=Voucher, Value=Print"))
        << strOut;
    EXPECT_EQ(1, CaptureLines(strOut, "CAPTURE_LEVEL_WARNING",
                              "Config Error [Voucher]: Option Failed Exclusion Test.  Conflict is Ghost = . Option "
                              "Reset: Old Value = Email, New Value = Print"))
        << strOut;
    EXPECT_EQ(1, CaptureLines(strOut, "CAPTURE_LEVEL_WARNING", "Configuration Option Not Found: Ghost")) << strOut;
    EXPECT_EQ(1, CaptureLines(strOut, "CAPTURE_LEVEL_WARNING",
                              "Config Error [Keep]: Option Failed Exclusion Test.  Conflict is Reader = None. Option "
                              "Reset: Old Value = Odd, New Value = Odd"))
        << strOut;

    // The reset values pass the next run; the passing event option raises its resolution.
    strOut = Validate(*pStore, bResult);
    const std::string strResolution = "Config resolution [Tender]: Tender.  Loaded successfully";
    EXPECT_EQ(1, CaptureLines(strOut, "CAPTURE_LEVEL_NORMAL", strResolution)) << strOut;
    EXPECT_EQ(1, CountOf(strOut, EventLine("CONFIGURATION_STATUS", 76, 6, "<LaneEventData>TenderMode.Tender</LaneEventData>",
                                           "ConditionValue=OK~SystemAction=resolution~TextData=" + strResolution)))
        << strOut;
    EXPECT_EQ(0, CountOf(strOut, "Config Error [Tender]")) << strOut;
    EXPECT_EQ(0, CountOf(strOut, "Config Error [Voucher]")) << strOut;
    EXPECT_EQ(1, CountOf(strOut, "Config Error [Keep]")) << strOut;
    EXPECT_FALSE(bResult);
}

TEST_F(OptionValidationTest, ACustomValidatorDecidesAloneForTheOptionsThatNameACommand)
{
    ServeConfigs({{"ConfigurationDefinition",
                   DefinitionDocument(
                       Definition("Guarded", "integer", "15",
                                  Policy("Warning") + Numeric("1", "10") +
                                      "<CustomValidationCommand>check</CustomValidationCommand>") +
                       Definition("Plain", "integer", "5", Policy("Warning") + Numeric("1", "10")))}});
    std::unique_ptr<ProbeStore> pStore = TrackedStore();
    const std::string strBuiltIn =
        "Config Error [Guarded]: Numeric Config Value Out of Range.  Min = 1, Max = 10, Specified Value = 15";

    struct Row
    {
        RecordingValidator::Answer eAnswer;
        bool bResult;
        const char* szLine; // the one capture line expected, or null
    };
    const Row rows[] = {
        {RecordingValidator::Accept, true, nullptr},
        {RecordingValidator::Reject, false, nullptr},
        // A validator that cannot answer has not passed the option.
        {RecordingValidator::Throw, false, "Unhandled Exception Processing Config Validation for Guarded"},
    };
    for (const Row& row : rows)
    {
        RecordingValidator validator(row.eAnswer);
        bool bResult = !row.bResult;
        const std::string strOut = Validate(*pStore, bResult, &validator);
        EXPECT_EQ(row.bResult, bResult) << row.eAnswer;
        EXPECT_EQ(std::vector<std::string>{"Guarded"}, validator.m_names);
        EXPECT_EQ(row.szLine != nullptr ? 1 : 0, AllCaptureLines(strOut)) << strOut;
        if (row.szLine != nullptr)
        {
            EXPECT_EQ(1, CaptureLines(strOut, "CAPTURE_LEVEL_WARNING", row.szLine)) << strOut;
        }
    }

    // Without a validator the built-in checks apply.
    bool bResult = true;
    const std::string strOut = Validate(*pStore, bResult);
    EXPECT_FALSE(bResult);
    EXPECT_EQ(1, CaptureLines(strOut, "CAPTURE_LEVEL_WARNING", strBuiltIn)) << strOut;
}

TEST_F(OptionValidationTest, ARequiredXMLOptionWithoutValueIsReportedAndFailsValidation)
{
    ServeConfigs({{"ConfigurationDefinition",
                   DefinitionDocument(
                       "<ConfigDef Name='Tree'><Type>XMLData</Type><OnValidationFailed>Error</OnValidationFailed>"
                       "<Constraint Type='Required'/></ConfigDef>"
                       "<ConfigDef Name='Source'><Type>XMLData</Type><OnValidationFailed>SystemEvent</OnValidationFailed>"
                       "<XMLDefaultValue><![CDATA[<Tree><Leaf>d</Leaf></Tree>]]></XMLDefaultValue>"
                       "<Constraint Type='Required'/></ConfigDef>")}});
    std::unique_ptr<ProbeStore> pStore = TrackedStore();

    bool bResult = true;
    std::string strOut = Validate(*pStore, bResult);
    EXPECT_FALSE(bResult);
    EXPECT_EQ(1, CaptureLines(strOut, "CAPTURE_LEVEL_ERROR",
                              "Config Error [Tree]: Required XML Config Value Not specified.  "))
        << strOut;
    // A passing XML option is not reported.
    EXPECT_EQ(1, AllCaptureLines(strOut)) << strOut;
    EXPECT_EQ(0, CountOf(strOut, "SystemEvent ")) << strOut;

    xercesc::DOMNode* pNode = nullptr;
    zelkString strSource;
    ASSERT_TRUE(pStore->GetXMLValue("Source", pNode, strSource));
    CapturedOutputOf([&]() { ASSERT_TRUE(pStore->SetXMLValue("Tree", pNode)); });
    strOut = Validate(*pStore, bResult);
    EXPECT_TRUE(bResult);
    EXPECT_EQ("", strOut);
}

TEST_F(OptionValidationTest, AStoreThatIsNotLoadedDoesNotValidate)
{
    ConfigOptions store;
    bool bResult = true;
    RecordingValidator validator(RecordingValidator::Accept);
    EXPECT_EQ("", Validate(store, bResult, &validator));
    EXPECT_FALSE(bResult);
    EXPECT_TRUE(validator.m_names.empty());
}
