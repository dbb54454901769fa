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
#include "SimpleValueLookup.h"
#include "TrackedConfigFixture.h"

namespace
{

// The policy word goes in as given, which lets a test write one the store does not know, such as
// "warning" in lower case.
std::string Policy(const std::string& strPolicy)
{
    return "<OnValidationFailed>" + strPolicy + "</OnValidationFailed>";
}

// Both bounds belong to the range: with 1 and 10, the values 1 and 10 pass while 0 and 15 fail.
// They are text here, so they appear in the XML exactly as the caller writes them.
std::string Numeric(const std::string& strMin, const std::string& strMax)
{
    return "<Constraint Type='Numeric'><MinValue>" + strMin + "</MinValue><MaxValue>" + strMax +
           "</MaxValue></Constraint>";
}

// Both bounds are allowed lengths: with 2 and 4, "ab" and "abcd" pass the length check and
// "abcdef" fails it. The bounds may be empty text, which still produces both elements.
std::string Length(const std::string& strMin, const std::string& strMax)
{
    return "<Constraint Type='Length'><MinLength>" + strMin + "</MinLength><MaxLength>" + strMax +
           "</MaxLength></Constraint>";
}

// The order of the choices matters to callers, because the load message lists them in this order,
// as in "(Fast, Slow)". Each choice is inserted without XML escaping, so it must not hold markup
// characters.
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
    // The option's value sits in a single-quoted attribute, so an apostrophe would end it early.
    // The conflicting values go into element text instead, where an XML parser keeps a line feed;
    // in an attribute it would be turned into a blank. NewDefault is written even when it is
    // empty.
    std::string strText = "<ValidationDef><InValidOptionRefList><InValidOptionRef Value='" + strValue +
                          "'><FailedAction>" + strAction + "</FailedAction><NewDefault>" + strNewDefault +
                          "</NewDefault>";
    for (const auto& test : tests)
        strText += "<TestInValidOption><OptionName>" + test.first + "</OptionName><Value>" + test.second +
                   "</Value></TestInValidOption>";
    return strText + "</InValidOptionRef></InValidOptionRefList></ValidationDef>";
}

// The condition and the value surface in different places of the raised event: with "Cond" and
// "Val" on option ByEvent, the lane data reads "Cond.ByEvent" and the alert carries
// "ConditionValue=Val".
std::string EventFields(const std::string& strEvent, const std::string& strCondition, const std::string& strValue)
{
    return "<ValidationErrorEvent>" + strEvent + "</ValidationErrorEvent><ValidationErrorCondition>" + strCondition +
           "</ValidationErrorCondition><ValidationErrorValue>" + strValue + "</ValidationErrorValue>";
}

// Answers every option it is handed as told, and remembers their names.
class RecordingValidator : public ConfigOptionValidator
{
public:
    // The three ways a custom validator can end: passing the option, failing it, or leaving by an
    // exception without an answer.
    enum Answer
    {
        Accept,
        Reject,
        Throw
    };

    explicit RecordingValidator(Answer eAnswer) : m_eAnswer(eAnswer) {}

    bool ValidateOption(OptionsConfigDefType* pConfigDef) override
    {
        // The name is recorded before the answer is given, so an option whose validation throws is
        // remembered too. Recording it after the throw would leave the list empty in that case.
        m_names.push_back(pConfigDef->GetName());
        if (m_eAnswer == Throw)
            throw std::runtime_error("validator failed");
        return m_eAnswer == Accept;
    }

    // Names stand in the order the store asked, repeats included. Nothing clears the list, so a
    // test that compares it exactly needs a fresh validator for each run.
    std::vector<std::string> m_names;

private:
    Answer m_eAnswer;
};

// The store with its start-up messages in view.
class StartupProbeStore : public ProbeStore
{
public:
    // Counts start-up messages equal to the whole text; a message that merely contains it does not
    // count. Expecting 1 therefore catches both an absent message and one that was added twice.
    int MessageCount(const std::string& strMessage)
    {
        int nCount = 0;
        for (const zelkString& strHeld : m_startupMessageList)
            nCount += strHeld == strMessage ? 1 : 0;
        return nCount;
    }
};

// Shared ground for the tests below. A test serves its definitions first, then builds a store,
// because the store reads the definitions as it is created. After that it changes values with Set
// and runs Validate, whose returned text holds what the run printed.
class OptionValidationTest : public TrackedConfigFixture
{
protected:
    void SetUp() override
    {
        // The base fixture is set up first, and TearDown releases this class's objects before the
        // base is torn down, so they live strictly inside the base fixture's lifetime.
        TrackedConfigFixture::SetUp();
        m_pEvents.reset(new SystemEventRecorder());
    }

    void TearDown() override
    {
        m_pEvents.reset();
        m_pLookup.reset();
        TrackedConfigFixture::TearDown();
    }

    // Validates the store; the standard output of the run.
    static std::string Validate(ConfigOptions& store, bool& bResult, ConfigOptionValidator* pValidator = nullptr)
    {
        // The output is the return value, so the verdict comes back through the reference. The
        // lambda has run to its end before this returns, which makes bResult valid for the caller
        // at once.
        return CapturedOutputOf([&]() { bResult = store.ValidateContent(pValidator); });
    }

    static void Set(ConfigOptions& store, const char* szName, const char* szValue)
    {
        // Whatever setting the value prints is swallowed here, so it cannot be counted among the
        // lines of a later validation. ASSERT_TRUE needs a function returning void, which the
        // lambda is; a failure leaves just the lambda, and the test goes on with the value unset.
        CapturedOutputOf([&]() { ASSERT_TRUE(store.SetStringValue(szName, szValue)) << szName; });
    }

    // A store of the tracker's definitions filled from an option file of these entries
    // (source "Base"); its start-up messages in strMessages.
    std::unique_ptr<StartupProbeStore> FilledStore(const std::string& strEntries, ValueLookupBase* pFrom = nullptr)
    {
        // The entries matter solely when no source is given. With pFrom set, strEntries is ignored
        // and no file is written.
        if (pFrom == nullptr)
        {
            // The lookup belongs to the fixture, so it outlives this call and stays until
            // TearDown. A second call that reads entries replaces it and destroys the earlier one,
            // and it also writes to the same file name.
            m_pLookup.reset(new SimpleValueLookup());
            // EXPECT is used because this function returns a pointer, and the ASSERT macros
            // compile only in functions returning void. A failed load is thus reported while the
            // store is still built and returned.
            EXPECT_TRUE(m_pLookup->Initialize(WriteConfigFile("Values.xml", OptionDocument(strEntries)), nullptr));
            pFrom = m_pLookup.get();
        }
        std::unique_ptr<StartupProbeStore> pStore(new StartupProbeStore());
        EXPECT_TRUE(pStore->Initialize("BaseConfigDef", pFrom));
        return pStore;
    }

    // The value is placed between the tags untouched, so blanks and tabs around it, as in " 15 ",
    // reach the loader and can be checked in its messages.
    static std::string Entry(const std::string& strName, const std::string& strValue)
    {
        return "<Config Name='" + strName + "'><Value>" + strValue + "</Value></Config>";
    }

    // Made anew for each test, so nothing it holds carries over from one test to the next.
    std::unique_ptr<SystemEventRecorder> m_pEvents;
    // Stays null in tests that do not fill a store from entries.
    std::unique_ptr<SimpleValueLookup> m_pLookup;
};

} // namespace

// Values are set at run time here, which accepts text that is no clean number. The check then
// reads a number from that text and reports the number, not the text: "abc" is reported as 0.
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
    // Traced against 1 to 10: "abc" reads as 0 and falls below the minimum, " -3" reads as -3 past
    // its leading blank, and "7xyz" reads as 7 from its leading digits and passes. Both bounds
    // themselves pass.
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
            // A passing option under the Warning policy must be silent; just the SystemEvent
            // policy reports a success.
            EXPECT_EQ(0, AllCaptureLines(strOut)) << row.szValue << strOut;
            continue;
        }
        // The line is built from the option's name in brackets, the message, a period with two
        // blanks, and the detail. The match is on this exact text, so the double blank counts.
        EXPECT_EQ(1, CaptureLines(strOut, "CAPTURE_LEVEL_WARNING",
                                  std::string("Config Error [Count]: Numeric Config Value Out of Range.  Min = 1, "
                                              "Max = 10, Specified Value = ") +
                                      row.szSpecified))
            << row.szValue << strOut;
        // Together with the check above, this shows that the failure gave its one warning and
        // nothing else.
        EXPECT_EQ(1, AllCaptureLines(strOut)) << strOut;
    }
}

TEST_F(OptionValidationTest, TextLengthAndChoicesAreCheckedExactlyAndTheLastFailureIsReported)
{
    // Code has empty length bounds, which act as zero: its empty default passes and any set text
    // such as "abc" fails. Both carries two constraints so that a value can break one, the other,
    // or both. Free exceeds its length limit of 1 and still passes, because its type is "text" and
    // not "string".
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
    // The defaults are valid as defined, so failures seen after the next settings come from those
    // settings alone.
    EXPECT_EQ(0, AllCaptureLines(strOut)) << strOut;

    Set(*pStore, "Code", "abc");
    // Differs from the choice "Fast" by case alone, which is enough to fail.
    Set(*pStore, "Mode", "fast");
    // Breaks both constraints of Both: its length 6 is over the maximum 4 and it is no choice. The
    // report expected below is the one for the enumeration.
    Set(*pStore, "Both", "xyzxyz");
    // Holds printf conversions. If a report were built by using this text as a format string, "%s"
    // and "%n" would read or write through arguments that do not exist.
    Set(*pStore, "Label", "50%n%s");
    strOut = Validate(*pStore, bResult);
    EXPECT_FALSE(bResult);
    const char* const expected[] = {
        "Config Error [Code]: String Config Value incorrect length.  Min = , Max = , Specified Value = abc, Length = 3",
        "Config Error [Mode]: String Config Value not valid for enumeration.  Specified Value = fast",
        "Config Error [Both]: String Config Value not valid for enumeration.  Specified Value = xyzxyz",
        // A value is text, never a format.
        "Config Error [Label]: String Config Value not valid for enumeration.  Specified Value = 50%n%s",
    };
    for (const char* szLine : expected)
        EXPECT_EQ(1, CaptureLines(strOut, "CAPTURE_LEVEL_WARNING", szLine)) << szLine << strOut;

    // A value within the bounds that is not a choice fails only on the choice.
    Set(*pStore, "Both", "abcd");
    // "abcd" has length 4, equal to the maximum, so the length check lets it through.
    strOut = Validate(*pStore, bResult);
    EXPECT_EQ(1, CaptureLines(strOut, "CAPTURE_LEVEL_WARNING",
                              "Config Error [Both]: String Config Value not valid for enumeration.  Specified Value = "
                              "abcd"))
        << strOut;
    // The longest choice is too long.
    Set(*pStore, "Both", "abcdef");
    // "abcdef" is a listed choice, so the enumeration passes it; the length 6 against the maximum
    // 4 is what fails.
    strOut = Validate(*pStore, bResult);
    EXPECT_EQ(1, CaptureLines(strOut, "CAPTURE_LEVEL_WARNING",
                              "Config Error [Both]: String Config Value incorrect length.  Min = 2, Max = 4, Specified "
                              "Value = abcdef, Length = 6"))
        << strOut;
}

// A report names a value with its control characters escaped, so that it stays one line
// whatever the value holds, and a length check names the value along with its length.
TEST_F(OptionValidationTest, AReportShowsTheValueWithItsControlCharactersEscaped)
{
    // Lane conflicts when Mode holds a line feed between a and b. One bad value of Mode is thereby
    // shown in two reports: Mode's own, as the specified value, and Lane's, as the conflict.
    ServeConfigs({{"ConfigurationDefinition",
                   DefinitionDocument(
                       Definition("Code", "string", "", Policy("Warning") + Length("1", "3")) +
                       Definition("Mode", "string", "Fast", Policy("Warning") + Enumeration({"Fast"})) +
                       Definition("Lane", "string", "A",
                                  Policy("Warning") + Exclusion("x", "ResetDefault", "", {{"Mode", "a\nb"}})))}});
    std::unique_ptr<ProbeStore> pStore = TrackedStore();
    // Five characters with the line feed counted as one. The report shows six, since the line feed
    // is written as a backslash and an n, but the length it names is that of the value itself, 5.
    Set(*pStore, "Code", "ab\ncd");
    Set(*pStore, "Mode", "a\nb");
    // Lane must hold "x" for its exclusion entry to apply; its default "A" has no entry. The reset
    // brings it back to "A" within the same run.
    Set(*pStore, "Lane", "x");
    bool bResult = false;
    std::string strOut = Validate(*pStore, bResult);
    // The doubled backslash in these literals is one backslash in the output, followed by the
    // letter n. Without the escape, the line feed would split the report and none of these
    // whole-line matches would succeed.
    for (const char* szLine :
         {"Config Error [Code]: String Config Value incorrect length.  Min = 1, Max = 3, Specified Value = ab\\ncd, "
          "Length = 5",
          "Config Error [Mode]: String Config Value not valid for enumeration.  Specified Value = a\\nb",
          "Config Error [Lane]: Option Failed Exclusion Test.  Conflict is Mode = a\\nb. Option Reset: Old Value = "
          "x, New Value = A"})
        EXPECT_EQ(1, CaptureLines(strOut, "CAPTURE_LEVEL_WARNING", szLine)) << szLine << strOut;

    // Covers the edges of the escaping. A carriage return gets its short form, while 0x01, 0x1F
    // and 0x7F are written in hexadecimal with upper-case digits. The backslash stays single, so
    // the shown text cannot always be turned back into the value. The two bytes of a UTF-8 letter
    // pass through unchanged.
    Set(*pStore, "Mode", "F\r\x01\x1F\x7F\\ \xC3\xA9");
    strOut = Validate(*pStore, bResult);
    EXPECT_EQ(1, CaptureLines(strOut, "CAPTURE_LEVEL_WARNING",
                              "Config Error [Mode]: String Config Value not valid for enumeration.  Specified Value = "
                              "F\\r\\x01\\x1F\\x7F\\ \xC3\xA9"))
        << strOut;
}

// Calls the two reporting functions directly, without a validation run, so that each policy's
// output and return value can be seen apart from any check that would trigger them.
TEST_F(OptionValidationTest, EachPolicyReportsFailuresAndResolutionsItsOwnWay)
{
    // ByOther spells its policy in lower case and ByNone has none. Both must stay silent, which
    // shows that policy words are compared with regard to case.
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
        // What ProcessConfigError returns. It is false for the Error policy and true for the other
        // rows, including those that print nothing.
        bool bErrorResult;
        const char* szErrorLevel; // null: no line
        const char* szEventId;    // null: no event
        int nEventId;
        const char* szCondition;
        const char* szConditionValue;
    };
    // A known event name keeps its own name and number, as DEVICE_STATUS with 14. An unknown one,
    // NoSuchEvent, falls back to CONFIGURATION_STATUS with 76 but keeps its own condition and
    // value, C2 and V2.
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
        // A null definition would not show up by itself: both functions take it and return true,
        // just as they do for ByOther and ByNone. The test stops here instead.
        ASSERT_NE(nullptr, pDef) << row.szName;
        const std::string strName = row.szName;
        // The "%s" and "%n" are expected back letter for letter, so neither the message nor the
        // detail may be treated as a format.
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
            // The event's text is the complete error line again, prefix included, while the
            // condition value is the one from the definition.
            EXPECT_EQ(1, CountOf(strOut, EventLine(row.szEventId, row.nEventId, 6, strData,
                                                   "ConditionValue=" + std::string(row.szConditionValue) +
                                                       "~SystemAction=alert~TextData=" + strError)))
                << strOut;
        }
        // Counts events of any kind, so a row without an event must raise none and a row with one
        // must raise exactly that one.
        EXPECT_EQ(row.szEventId != nullptr ? 1 : 0, CountOf(strOut, "SystemEvent ")) << strOut;

        // For ByError, bResult is still false from the error call above, so the true expected next
        // has to come from this call.
        strOut = CapturedOutputOf([&]() { bResult = pStore->ProcessConfigResolution(pDef, "Fine", "Detail"); });
        EXPECT_TRUE(bResult);
        // A resolution is reported solely under the SystemEvent policy. It then appears twice, as
        // a normal capture line and as an event whose condition value is "OK" in place of the
        // defined one.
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
            // Comparing the whole output with empty text is stricter than counting lines: nothing
            // at all may be printed.
            EXPECT_EQ("", strOut) << row.szName;
        }
    }
    // Without a definition there is no policy to follow, and both calls must return true.
    EXPECT_TRUE(pStore->ProcessConfigError(nullptr, "x", "y"));
    EXPECT_TRUE(pStore->ProcessConfigResolution(nullptr, "x", "y"));
}

// An exclusion does more than report: it can change the option during validation. The run that
// finds the conflict still fails, and the changed value is first judged as valid by the following
// run.
TEST_F(OptionValidationTest, AnExclusionConflictResetsTheValueAndReportsTheConflict)
{
    // Tender lists two conflicts with Reader, and just the second, "None", holds; one match is
    // enough. Voucher's conflict asks for empty text from Ghost, which is not defined. Keep names
    // the action "Ignore", which changes nothing.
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
    // False even though Tender and Voucher have already been put right in this same run.
    EXPECT_FALSE(bResult);
    // ResetDefault restores the defined default, "Cash". The source is then "Internal", the same
    // one a value set at run time gets, and not "Default".
    ExpectAnswer(*pStore, "Tender", true, "Cash", "Internal");
    // SetNewDefault takes the alternate value from the exclusion entry, "Print", and not the
    // option's defined default "Paper".
    ExpectAnswer(*pStore, "Voucher", true, "Print", "Internal");
    ExpectAnswer(*pStore, "Keep", true, "Odd", "Internal");

    EXPECT_EQ(1, CaptureLines(strOut, "CAPTURE_LEVEL_WARNING",
                              "Option Failed Validation, resetting default: Name=Tender, Value=Cash"))
        << strOut;
    // The detail joins its parts with a single blank after "None.", unlike the two blanks between
    // message and detail.
    const std::string strTenderError = "Config Error [Tender]: Option Failed Exclusion Test.  Conflict is Reader = None. "
                                       "Option Reset: Old Value = Card, New Value = Cash";
    EXPECT_EQ(1, CaptureLines(strOut, "CAPTURE_LEVEL_WARNING", strTenderError)) << strOut;
    EXPECT_EQ(1, CountOf(strOut, EventLine("CONFIGURATION_STATUS", 76, 6, "<LaneEventData>TenderMode.Tender</LaneEventData>",
                                           "ConditionValue=Bad~SystemAction=alert~TextData=" + strTenderError)))
        << strOut;
    // Of the three failing options, Tender alone has the SystemEvent policy, so one event is the
    // whole count.
    EXPECT_EQ(1, CountOf(strOut, "SystemEvent ")) << strOut;

    EXPECT_EQ(1, CaptureLines(strOut, "CAPTURE_LEVEL_WARNING",
                              "Option Failed Validation, setting alternate default: Name=Voucher, Value=Print"))
        << strOut;
    // The empty value of Ghost leaves "= " directly followed by the period, which gives "Ghost = .
    // Option".
    EXPECT_EQ(1, CaptureLines(strOut, "CAPTURE_LEVEL_WARNING",
                              "Config Error [Voucher]: Option Failed Exclusion Test.  Conflict is Ghost = . Option "
                              "Reset: Old Value = Email, New Value = Print"))
        << strOut;
    // Comparing against Ghost looks it up, and that lookup prints its own warning, apart from the
    // report of the conflict.
    EXPECT_EQ(1, CaptureLines(strOut, "CAPTURE_LEVEL_WARNING", "Configuration Option Not Found: Ghost")) << strOut;
    // The report has the same form when nothing was reset; old and new value are then equal, here
    // both "Odd".
    EXPECT_EQ(1, CaptureLines(strOut, "CAPTURE_LEVEL_WARNING",
                              "Config Error [Keep]: Option Failed Exclusion Test.  Conflict is Reader = None. Option "
                              "Reset: Old Value = Odd, New Value = Odd"))
        << strOut;

    // The reset values pass the next run; the passing event option raises its resolution.
    strOut = Validate(*pStore, bResult);
    // On success the option's own name serves as the message and "Loaded successfully" as the
    // detail, which is why Tender appears twice.
    const std::string strResolution = "Config resolution [Tender]: Tender.  Loaded successfully";
    EXPECT_EQ(1, CaptureLines(strOut, "CAPTURE_LEVEL_NORMAL", strResolution)) << strOut;
    EXPECT_EQ(1, CountOf(strOut, EventLine("CONFIGURATION_STATUS", 76, 6, "<LaneEventData>TenderMode.Tender</LaneEventData>",
                                           "ConditionValue=OK~SystemAction=resolution~TextData=" + strResolution)))
        << strOut;
    EXPECT_EQ(0, CountOf(strOut, "Config Error [Tender]")) << strOut;
    EXPECT_EQ(0, CountOf(strOut, "Config Error [Voucher]")) << strOut;
    // Keep still holds "Odd" and Reader is still "None", so the same conflict returns on each run
    // and alone keeps the result false.
    EXPECT_EQ(1, CountOf(strOut, "Config Error [Keep]")) << strOut;
    EXPECT_FALSE(bResult);
}

// The validator replaces the built-in checks for an option that names a command and is not asked
// about the others.
TEST_F(OptionValidationTest, ACustomValidatorDecidesAloneForTheOptionsThatNameACommand)
{
    // Guarded's default of 15 is outside its own range of 1 to 10. If the built-in check also ran,
    // the accepting validator could not give a clean pass and an extra line would show.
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
        // Starts as the opposite of what is expected, so a validation that never wrote its result
        // would fail the next check.
        bool bResult = !row.bResult;
        const std::string strOut = Validate(*pStore, bResult, &validator);
        EXPECT_EQ(row.bResult, bResult) << row.eAnswer;
        // Exact equality shows two things: Guarded was asked about once, and Plain, which has no
        // command, was not handed over.
        EXPECT_EQ(std::vector<std::string>{"Guarded"}, validator.m_names);
        // A rejection by the validator gives no line of its own; it shows in the result alone. Of
        // the three answers, just the exception is reported.
        EXPECT_EQ(row.szLine != nullptr ? 1 : 0, AllCaptureLines(strOut)) << strOut;
        if (row.szLine != nullptr)
        {
            EXPECT_EQ(1, CaptureLines(strOut, "CAPTURE_LEVEL_WARNING", row.szLine)) << strOut;
        }
    }

    // Without a validator the built-in checks apply.
    bool bResult = true;
    // With the validator left at its default of null, the command is no obstacle: Guarded gets the
    // numeric check and its 15 is reported.
    const std::string strOut = Validate(*pStore, bResult);
    EXPECT_FALSE(bResult);
    EXPECT_EQ(1, CaptureLines(strOut, "CAPTURE_LEVEL_WARNING", strBuiltIn)) << strOut;
}

TEST_F(OptionValidationTest, ARequiredXMLOptionWithoutValueIsReportedAndFailsValidation)
{
    // Tree has neither a default nor a value, so its Required constraint fails. Source satisfies
    // the same constraint through its default, whose markup is wrapped in CDATA so that it reaches
    // the option as text and not as child elements of the definition.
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
    // This failure has no detail, yet the period and two blanks that come before a detail are
    // still written, so the expected line ends in blanks.
    EXPECT_EQ(1, CaptureLines(strOut, "CAPTURE_LEVEL_ERROR",
                              "Config Error [Tree]: Required XML Config Value Not specified.  "))
        << strOut;
    // A passing XML option is not reported.
    EXPECT_EQ(1, AllCaptureLines(strOut)) << strOut;
    // Source passes under the SystemEvent policy but raises no resolution event, unlike the
    // passing string option Tender in the exclusion test.
    EXPECT_EQ(0, CountOf(strOut, "SystemEvent ")) << strOut;

    xercesc::DOMNode* pNode = nullptr;
    zelkString strSource;
    // The node taken from Source is used to fill Tree in the next step, so the test cannot go on
    // without it.
    ASSERT_TRUE(pStore->GetXMLValue("Source", pNode, strSource));
    CapturedOutputOf([&]() { ASSERT_TRUE(pStore->SetXMLValue("Tree", pNode)); });
    strOut = Validate(*pStore, bResult);
    EXPECT_TRUE(bResult);
    // With a value set, Tree passes as well, and the run prints nothing whatever.
    EXPECT_EQ("", strOut);
}

TEST_F(OptionValidationTest, AStoreThatIsNotLoadedDoesNotValidate)
{
    // Built but not initialized, which is the state under test.
    ConfigOptions store;
    bool bResult = true;
    RecordingValidator validator(RecordingValidator::Accept);
    // The validator would accept anything, so the false result comes from the store itself. Its
    // empty list of names shows the refusal happens before any option is handed over, and nothing
    // is printed.
    EXPECT_EQ("", Validate(store, bResult, &validator));
    EXPECT_FALSE(bResult);
    EXPECT_TRUE(validator.m_names.empty());
}

// What the option file says is refused when the store is filled (the default stands), and
// validation reports that refusal by each option's policy, naming the value as written.
TEST_F(OptionValidationTest, AValueRefusedWhenTheStoreIsFilledIsReportedAsItsSourceGaveIt)
{
    // The defaults are valid, so each one can stand when the file's value is refused. Near and
    // Blank are a pair: both are given blanks around a number, but the 5 of Near is in range and
    // the 15 of Blank is not. Lots has no range, so it can be refused for its kind alone.
    ServeConfigs(
        {{"ConfigurationDefinition",
          DefinitionDocument(
              Definition("Count", "integer", "5", Policy("Warning") + Numeric("1", "10")) +
              Definition("Lots", "integer", "3", Policy("Error")) +
              Definition("Flag", "boolean", "false", Policy("SystemEvent") + EventFields("NoSuchEvent", "Cond", "Bad")) +
              Definition("Mode", "string", "Fast", Policy("Warning") + Enumeration({"Fast", "Slow"})) +
              Definition("Case", "string", "Fast", Policy("Warning") + Enumeration({"Fast", "Slow"})) +
              // A list without choices holds nothing to refuse by.
              Definition("Open", "string", "x", "<Constraint Type='Enumeration'/>") +
              Definition("Fine", "integer", "1", Policy("Warning") + Numeric("1", "10")) +
              Definition("Plus", "integer", "5", Policy("Warning") + Numeric("1", "10")) +
              Definition("Zero", "integer", "5", Policy("Warning") + Numeric("1", "10")) +
              Definition("Huge", "integer", "5", Policy("Warning") + Numeric("1", "10")) +
              Definition("Blank", "integer", "5", Policy("Warning") + Numeric("1", "10")) +
              Definition("Word", "string", "Fast", Policy("Warning") + Enumeration({"Fast", "Slow"})) +
              Definition("Near", "integer", "1", Policy("Warning") + Numeric("1", "10")) +
              Definition("Pick", "string", "Fast", Policy("Warning") + Enumeration({"Fast", "Slow"})))}});
    std::unique_ptr<StartupProbeStore> pStore =
        FilledStore(Entry("Count", "15") + Entry("Lots", "lots") + Entry("Flag", "banana") + Entry("Mode", "Turbo") +
                    Entry("Case", "fast") + Entry("Open", "any") + Entry("Fine", "10") + Entry("Plus", "+15") +
                    Entry("Zero", "015") + Entry("Huge", "4294967311") + Entry("Blank", " 15 ") +
                    Entry("Word", "\tTurbo ") + Entry("Near", " 5 ") + Entry("Pick", " Slow "));

    // One row serves both halves of the test: the first four fields describe the outcome of
    // filling the store, the last two the report that validation makes of it later.
    struct Row
    {
        const char* szName;
        const char* szGiven;
        const char* szStands;   // the value that stands
        const char* szWhy;      // the load's reason, null when the value stands
        const char* szMsg;      // validation's report of the refusal
        const char* szDetail;
    };
    // Huge is 2 to the power 32 plus 15, so cutting it to 32 bits would give 15. Its messages name
    // the 32-bit limits and not 1 to 10, so that check comes before the option's own range.
    // Blank's detail has two blanks after the equals sign: one from the message, one from the
    // value.
    const Row rows[] = {
        {"Count", "15", "5", "lies outside its range 1 to 10", "Numeric Config Value Out of Range",
         "Min = 1, Max = 10, Specified Value = 15"},
        {"Lots", "lots", "3", "is not a whole number", "Numeric Config Value not a whole number",
         "Specified Value = lots"},
        {"Flag", "banana", "false", "is neither a true nor a false word", "Boolean Config Value neither true nor false",
         "Specified Value = banana"},
        {"Mode", "Turbo", "Fast", "is not one of the values it takes (Fast, Slow)",
         "String Config Value not valid for enumeration", "Specified Value = Turbo"},
        // Choices are compared byte for byte.
        {"Case", "fast", "Fast", "is not one of the values it takes (Fast, Slow)",
         "String Config Value not valid for enumeration", "Specified Value = fast"},
        // The value as written, not the number read from it.
        {"Plus", "+15", "5", "lies outside its range 1 to 10", "Numeric Config Value Out of Range",
         "Min = 1, Max = 10, Specified Value = +15"},
        {"Zero", "015", "5", "lies outside its range 1 to 10", "Numeric Config Value Out of Range",
         "Min = 1, Max = 10, Specified Value = 015"},
        {"Huge", "4294967311", "5", "lies outside the range a 32-bit whole number holds",
         "Numeric Config Value Out of Range", "Min = -2147483648, Max = 2147483647, Specified Value = 4294967311"},
        // Blanks around a value are read past, but the reports name it with them.
        {"Blank", " 15 ", "5", "lies outside its range 1 to 10", "Numeric Config Value Out of Range",
         "Min = 1, Max = 10, Specified Value =  15 "},
        // A tab among them is shown escaped.
        {"Word", "\tTurbo ", "Fast", "is not one of the values it takes (Fast, Slow)",
         "String Config Value not valid for enumeration", "Specified Value = \\tTurbo "},
        {"Near", " 5 ", "5", nullptr, nullptr, nullptr},
        {"Pick", " Slow ", "Slow", nullptr, nullptr, nullptr},
        {"Open", "any", "any", nullptr, nullptr, nullptr},
        {"Fine", "10", "10", nullptr, nullptr, nullptr},
    };
    for (const Row& row : rows)
    {
        const std::string strName = row.szName;
        // The source tells the two outcomes apart even where the value could not: a refused entry
        // leaves "Default", an accepted one has "Base". Near and Pick stand without the blanks
        // that surrounded them in the file.
        ExpectAnswer(*pStore, row.szName, true, row.szStands, row.szWhy != nullptr ? "Default" : "Base");
        if (row.szWhy != nullptr)
        {
            // Word is the one row whose value holds a control character. The load message escapes
            // it the same way the validation report does, so the raw text cannot be compared.
            const std::string strShown = strName == "Word" ? "\\tTurbo " : row.szGiven;
            EXPECT_EQ(1, pStore->MessageCount("Option " + strName + ": the value '" + strShown + "' (Base) " +
                                              row.szWhy + "; its default '" + row.szStands + "' stands."))
                << row.szName;
        }
    }

    bool bResult = true;
    const std::string strOut = Validate(*pStore, bResult);
    // The values now standing are all valid defaults, yet validation fails, because a refusal made
    // while filling the store is remembered and counts as a failure.
    EXPECT_FALSE(bResult);
    for (const Row& row : rows)
    {
        const std::string strName = row.szName;
        if (row.szWhy == nullptr)
        {
            EXPECT_EQ(0, CountOf(strOut, "Config Error [" + strName + "]")) << strOut;
            continue;
        }
        // The validation report words the reason differently from the load message, so both texts
        // are kept in the row.
        const std::string strError =
            "Config Error [" + strName + "]: " + row.szMsg + ".  " + row.szDetail;
        EXPECT_EQ(1, CaptureLines(strOut, "", strError)) << strOut;
        if (strName == "Flag")
        {
            // The event name NoSuchEvent is unknown, so the alert falls back to
            // CONFIGURATION_STATUS here too.
            EXPECT_EQ(1, CountOf(strOut, EventLine("CONFIGURATION_STATUS", 76, 6, "<LaneEventData>Cond.Flag</LaneEventData>",
                                                   "ConditionValue=Bad~SystemAction=alert~TextData=" + strError)))
                << strOut;
        }
    }
    // Several defaults are 5. A report that named the standing value in place of the refused one
    // would show up here.
    EXPECT_EQ(0, CountOf(strOut, "Specified Value = 5")) << strOut;

    // A value set since is validated as it stands.
    Set(*pStore, "Count", "7");
    Set(*pStore, "Mode", "Slow");
    const std::string strAgain = Validate(*pStore, bResult);
    EXPECT_EQ(0, CountOf(strAgain, "Config Error [Count]")) << strAgain;
    EXPECT_EQ(0, CountOf(strAgain, "Config Error [Mode]")) << strAgain;
    EXPECT_EQ(1, CountOf(strAgain, "Config Error [Lots]")) << strAgain;
}

// The loader fills its final store from the first one: the refusal, and the value as the
// file gave it, carry over.
TEST_F(OptionValidationTest, AStoreFilledFromAnotherRefusesWhatTheFirstOnesSourceGave)
{
    ServeConfigs({{"ConfigurationDefinition",
                   DefinitionDocument(Definition("Count", "integer", "5", Policy("Warning") + Numeric("1", "10")) +
                                      Definition("Mode", "string", "Fast", Policy("Warning") + Enumeration({"Fast", "Slow"})))}});
    std::unique_ptr<StartupProbeStore> pFirst = FilledStore(Entry("Count", "15") + Entry("Mode", "Turbo"));
    // The first store itself is the source here, so the empty entries are not used. Without the
    // carried refusal, the second store would see just a valid 5 and a valid "Fast" and have
    // nothing to report.
    std::unique_ptr<StartupProbeStore> pFinal = FilledStore("", pFirst.get());
    // The source is "Default" and not "Base": the first store's standing default is not passed on
    // as if the file had given it.
    ExpectAnswer(*pFinal, "Count", true, "5", "Default");
    ExpectAnswer(*pFinal, "Mode", true, "Fast", "Default");
    // The message still names "Base", the source that gave the value, although this store was
    // filled from another store.
    EXPECT_EQ(1, pFinal->MessageCount("Option Count: the value '15' (Base) lies outside its range 1 to 10; its default "
                                      "'5' stands."));
    EXPECT_EQ(1, pFinal->MessageCount("Option Mode: the value 'Turbo' (Base) is not one of the values it takes (Fast, "
                                      "Slow); its default 'Fast' stands."));
    bool bResult = true;
    const std::string strOut = Validate(*pFinal, bResult);
    // The report is that of a refusal while 5 stands, so the value as the file gave it, 15, has
    // come through both stores.
    EXPECT_EQ(1, CountOf(strOut, "Config Error [Count]: Numeric Config Value Out of Range.  Min = 1, Max = 10, "
                                 "Specified Value = 15"))
        << strOut;
    EXPECT_EQ(1, CountOf(strOut, "Config Error [Mode]: String Config Value not valid for enumeration.  Specified "
                                 "Value = Turbo"))
        << strOut;

    // Set in the first store since, the value is what the final one takes.
    Set(*pFirst, "Count", "8");
    // A store takes its values when it is filled, so the change is looked for in a newly filled
    // one. The 8 brings its source "Internal" along, and the earlier refusal of 15 no longer
    // applies.
    std::unique_ptr<StartupProbeStore> pLater = FilledStore("", pFirst.get());
    ExpectAnswer(*pLater, "Count", true, "8", "Internal");
}

// The range and the choices of an option that names a validation command are its
// validator's to judge: the value as written stands until then, and without a validator
// the built-in checks report it. A value of the wrong kind is still refused.
TEST_F(OptionValidationTest, AnOptionWithACustomCommandKeepsItsValueForItsValidator)
{
    const std::string strCommand = "<CustomValidationCommand>check</CustomValidationCommand>";
    // Guarded and Chosen get values of the right kind that break a range or a choice. Word gets
    // "two", which is no number at all, so it is refused while the store is filled in spite of its
    // command.
    ServeConfigs({{"ConfigurationDefinition",
                   DefinitionDocument(
                       Definition("Guarded", "integer", "5", Policy("Warning") + Numeric("1", "10") + strCommand) +
                       Definition("Chosen", "string", "Fast", Policy("Warning") + Enumeration({"Fast"}) + strCommand) +
                       Definition("Word", "integer", "2", Policy("Warning") + Numeric("1", "10") + strCommand))}});
    std::unique_ptr<StartupProbeStore> pStore =
        FilledStore(Entry("Guarded", "15") + Entry("Chosen", "Turbo") + Entry("Word", "two"));
    // Both values break their constraints, 15 against 1 to 10 and "Turbo" against "Fast", yet they
    // stand with the file as their source.
    ExpectAnswer(*pStore, "Guarded", true, "15", "Base");
    ExpectAnswer(*pStore, "Chosen", true, "Turbo", "Base");
    ExpectAnswer(*pStore, "Word", true, "2", "Default");

    // The validator decides alone: nothing reported.
    RecordingValidator validator(RecordingValidator::Accept);
    bool bResult = false;
    std::string strOut = Validate(*pStore, bResult, &validator);
    EXPECT_TRUE(bResult);
    // The options come in the order of their definitions. Word is handed over too although its
    // entry was refused, and the validator's acceptance settles it: the refusal is not reported in
    // this run.
    EXPECT_EQ((std::vector<std::string>{"Guarded", "Chosen", "Word"}), validator.m_names);
    EXPECT_EQ(0, AllCaptureLines(strOut)) << strOut;

    // The acceptance of the run before is not kept. Guarded and Chosen fail on the values they
    // hold, while Word holds a valid 2 and fails on the remembered refusal, with the text "two" in
    // its report.
    strOut = Validate(*pStore, bResult);
    EXPECT_FALSE(bResult);
    EXPECT_EQ(1, CountOf(strOut, "Config Error [Guarded]: Numeric Config Value Out of Range.  Min = 1, Max = 10, "
                                 "Specified Value = 15"))
        << strOut;
    EXPECT_EQ(1, CountOf(strOut, "Config Error [Chosen]: String Config Value not valid for enumeration.  Specified "
                                 "Value = Turbo"))
        << strOut;
    EXPECT_EQ(1, CountOf(strOut, "Config Error [Word]: Numeric Config Value not a whole number.  Specified Value = two"))
        << strOut;
}
