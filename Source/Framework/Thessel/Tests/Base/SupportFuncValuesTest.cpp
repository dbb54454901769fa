// Each case runs in a process of its own, so the cases that set the environment's locale
// do so before the first number is read in that process.
#include "ParameterList.h"
#include "SupportFunc.h"

#include <gtest/gtest.h>

#include <cfloat>
#include <clocale>
#include <cstdint>
#include <cstdlib>

namespace
{

// Numbers are read in the environment's locale; most cases want the classic one.
class SupportFuncValues : public ::testing::Test
{
protected:
    // The final 1 overwrites an LC_ALL inherited from the shell. LC_ALL outranks LANG and the
    // other LC_ variables, so setting it alone is enough to make "2.5" read with a point.
    void SetUp() override { setenv("LC_ALL", "C", 1); }
};

// Tests for a locale by switching to it and back, since setlocale answers null for a name it
// cannot honour and then leaves the current locale as it was.
bool LocaleInstalled(const char* szLocale)
{
    // Passing null only queries. The result is copied because later setlocale calls may overwrite
    // the string it points to, and the old name is needed to switch back.
    const std::string strBefore = setlocale(LC_ALL, nullptr);
    const bool bInstalled = setlocale(LC_ALL, szLocale) != nullptr;
    setlocale(LC_ALL, strBefore.c_str());
    return bInstalled;
}

} // namespace

// ---- Texts to values ----

TEST_F(SupportFuncValues, IntegerTextsReadAsStrtolClampedToThirtyTwoBits)
{
    // Reading is in base ten and stops at the first character that does not fit, so "0x1F" gives 0
    // and "3.9" gives 3. "2147483648" is one above INT32_MAX and still fits a 64-bit long, so
    // clamping has to happen after strtol as well; the twenty-digit text overflows even 64 bits
    // and must end at INT32_MIN, not at some wrapped value.
    const struct
    {
        const char* szText;
        int32_t nExpected;
    } cases[] = {
        {" 42abc", 42},        {"abc", 0},           {"-7", -7},     {"+15", 15},         {"", 0},
        {"\t-0012x", -12},     {"2147483647", INT32_MAX},             {"2147483648", INT32_MAX},
        {"-2147483648", INT32_MIN},                  {"-99999999999999999999", INT32_MIN},
        {"0x1F", 0},           {"3.9", 3},
    };
    for (const auto& c : cases)
    {
        EXPECT_EQ(c.nExpected, SupportFunc::GetIntValue(c.szText)) << "'" << c.szText << "'";
        EXPECT_EQ(c.nExpected, SupportFunc::GetLongValue(c.szText)) << "'" << c.szText << "'";
    }
}

TEST_F(SupportFuncValues, DoubleTextsReadTheLeadingNumber)
{
    // The expected values have exact binary forms, so plain equality is fair here. "  -1.25e2xyz"
    // skips the spaces, reads -1.25 times 100 and stops at the x; a lone "-" has no digits and
    // counts as 0.
    const struct
    {
        const char* szText;
        double dExpected;
    } cases[] = {
        {"2.5", 2.5}, {"  -1.25e2xyz", -125.0}, {"abc", 0.0}, {"", 0.0}, {"-", 0.0}, {"7", 7.0}, {".5", 0.5},
    };
    for (const auto& c : cases)
        EXPECT_EQ(c.dExpected, SupportFunc::GetDoubleValue(c.szText)) << "'" << c.szText << "'";
}

// A plain TEST without the fixture, because SetUp would force the "C" locale. It has a suite name
// of its own since GoogleTest does not let TEST and TEST_F share one.
TEST(SupportFuncValuesLocale, DoublesFollowTheEnvironmentsDecimalComma)
{
    if (!LocaleInstalled("de_DE.utf8"))
        GTEST_SKIP() << "de_DE.utf8 is not installed";
    setenv("LC_ALL", "de_DE.utf8", 1);
    EXPECT_EQ(2.5, SupportFunc::GetDoubleValue("2,5"));
    EXPECT_EQ("2,5", SupportFunc::GetStrValue(2.5));
    // Writing and reading must agree on the decimal sign: if one used a comma and the other a
    // point, -0.1 would come back as 0.
    EXPECT_EQ(-0.1, SupportFunc::GetDoubleValue(SupportFunc::GetStrValue(-0.1)));
}

TEST(SupportFuncValuesLocale, AnUnknownEnvironmentLocaleStillReadsNumbers)
{
    // A setlocale call for an unknown name fails and changes nothing, and a program starts in the
    // "C" locale, so the decimal point is what is expected here.
    setenv("LC_ALL", "xx_NOWHERE.bogus", 1);
    EXPECT_EQ(2.5, SupportFunc::GetDoubleValue("2.5"));
    EXPECT_EQ(2.5, SupportFunc::GetDoubleValue(SupportFunc::GetStrValue(2.5)));
}

TEST_F(SupportFuncValues, CharTextsReadUpToTwoHexDigits)
{
    // At most two digits count: " 7a9" skips the space, takes 7 and a, and drops the 9, giving
    // 0x7A. "4G" ends at the G and leaves 0x04.
    const struct
    {
        const char* szText;
        unsigned char chExpected;
    } cases[] = {
        {"41", 0x41}, {"4", 0x04}, {"", 0}, {"zz", 0}, {"ff", 0xFF}, {" 7a9", 0x7A}, {"4G", 0x04}, {"0", 0},
    };
    // The cast matters where plain char is signed: 0xFF would otherwise compare as -1 against 255
    // and fail.
    for (const auto& c : cases)
        EXPECT_EQ(c.chExpected, static_cast<unsigned char>(SupportFunc::GetCharValue(c.szText)))
            << "'" << c.szText << "'";
}

TEST_F(SupportFuncValues, BoolTextsAndTheirRecognition)
{
    // The two answers are independent. The value goes by how the text begins, so "yesterday" and
    // "1x" are true, while recognition wants the complete word and rejects both. Spaces around the
    // word are ignored but a tab is not, which makes "\ttrue" false on both counts, and "on" is
    // not a known word.
    const struct
    {
        const char* szText;
        bool bValue;
        bool bIsBool;
    } cases[] = {
        {" yes ", true, true}, {"t", true, true},    {"1x", true, false},  {"True", true, true},
        {"0", false, true},    {"no", false, true},  {"", false, false},   {"\ttrue", false, false},
        {" n ", false, true},  {"on", false, false}, {"Y", true, true},    {"FALSE", false, true},
        {"yesterday", true, false},                  {"f", false, true},   {"1", true, true},
    };
    for (const auto& c : cases)
    {
        EXPECT_EQ(c.bValue, SupportFunc::GetBoolValue(c.szText)) << "'" << c.szText << "'";
        EXPECT_EQ(c.bIsBool, SupportFunc::ValueIsBool(c.szText)) << "'" << c.szText << "'";
    }
}

// ---- Values to texts ----

TEST_F(SupportFuncValues, ScalarsAsTexts)
{
    EXPECT_EQ("true", SupportFunc::GetStrValue(true));
    EXPECT_EQ("false", SupportFunc::GetStrValue(false));
    // The casts in these lines choose the overload: a LONG is written in decimal, a char in
    // hexadecimal.
    EXPECT_EQ("-5", SupportFunc::GetStrValue(static_cast<LONG>(-5)));
    EXPECT_EQ("-2147483648", SupportFunc::GetStrValue(static_cast<LONG>(INT32_MIN)));
    EXPECT_EQ("06", SupportFunc::GetStrValue(static_cast<char>(0x06)));
    EXPECT_EQ("7F", SupportFunc::GetStrValue(static_cast<char>(0x7F)));
    // A char of 0x80 is negative where char is signed. Widened to int it keeps its sign, so eight
    // digits come out instead of two; callers that expect two digits get them only up to 0x7F.
    EXPECT_EQ("FFFFFF80", SupportFunc::GetStrValue(static_cast<char>(0x80)));
    EXPECT_EQ("FFFFFFFF", SupportFunc::GetStrValue(static_cast<char>(0xFF)));

    SupportFunc support;
    EXPECT_EQ("0xff", support.FormatHexValue(255));
    EXPECT_EQ("0x2", support.FormatHexValue(2));
    EXPECT_EQ("0xffffffff", support.FormatHexValue(0xFFFFFFFFu));
    EXPECT_EQ("Unknown Linux System Error", support.GetSystemErrorMsg(2));
    EXPECT_EQ("Unknown Linux System Error", support.GetSystemErrorMsg(0));
}

TEST_F(SupportFuncValues, DoubleTextsReadBackToTheSameValue)
{
    // The list covers the largest double, the smallest normal one with a minus sign, and values
    // such as 0.1 and 1.0 / 3.0 that have no exact binary form and so show up any lost digit.
    const double values[] = {2.5, 0.1, -1e-300, 1e20, 123456789.123, DBL_MAX, -DBL_MIN, 0.0, 1.0 / 3.0};
    for (double dValue : values)
    {
        const zelkString strText = SupportFunc::GetStrValue(dValue);
        EXPECT_EQ(dValue, SupportFunc::GetDoubleValue(strText)) << strText;
    }
    // Reading back to the same value would also allow "0.10000000000000001"; these two lines
    // demand the short form.
    EXPECT_EQ("2.5", SupportFunc::GetStrValue(2.5));
    EXPECT_EQ("0.1", SupportFunc::GetStrValue(0.1));
}

// ---- Comparisons ----

TEST_F(SupportFuncValues, CompareValuesByOperatorWord)
{
    // An operator is a base word with optional suffixes. -STRINGLEN replaces the first value by
    // its length, so "abcd" against "-3" with -ABS compares 4 with 3. -ABS drops signs and
    // fractions: "2.7" and "-2.2" both become 2 and are equal. -3000000000 does not fit 32 bits,
    // yet its magnitude must still come out above 5.
    const struct
    {
        const char* szType;
        const char* szValue1;
        const char* szValue2;
        // False also stands for an operator that is not understood: the words are case-sensitive,
        // so "equals" fails even for equal values, and -IGNORECASE does not combine with BOOL. An
        // empty second value is included in "abc" but not in an empty text.
        bool bExpected;
    } cases[] = {
        {"EQUALS", "abc", "abc", true},
        {"EQUALS", "abc", "ABC", false},
        {"EQUALS", "abc", "abc ", false},
        {"EQUALS-IGNORECASE", "abc", "ABC", true},
        {"NOTEQUAL", "a", "b", true},
        {"NOTEQUAL", "a", "a", false},
        {"NOTEQUAL-IGNORECASE", "a", "A", false},
        {"INCLUDES", "abcdef", "cde", true},
        {"INCLUDES", "abcdef", "CDE", false},
        {"INCLUDES-IGNORECASE", "abcdef", "CDE", true},
        {"INCLUDES", "abc", "", true},
        {"INCLUDES", "", "", false},
        {"STARTWITH", "abc", "ab", true},
        {"STARTWITH", "abc", "", true},
        {"STARTWITH", "ab", "abc", false},
        {"STARTWITH", "abc", "bc", false},
        {"ENDWITH", "abc", "bc", true},
        {"ENDWITH", "abc", "", true},
        {"ENDWITH", "ab", "abc", false},
        {"ENDWITH", "abc", "ab", false},
        {"BOOL", "yes", "T", true},
        {"BOOL", "no", "1", false},
        {"BOOL-IGNORECASE", "yes", "T", false},
        {"NUMERICGT", "10", "9", true},
        {"NUMERICGT", "9", "9", false},
        {"NUMERICGTEQ", "9", "9", true},
        {"NUMERICLTEQ", "9", "9", true},
        {"NUMERICLTEQ", "10", "9", false},
        {"NUMERICLT", "9", "10", true},
        {"NUMERICEQUAL", "2.50", "2.5", true},
        {"NUMERICLT-STRINGLEN", "abc", "4", true},
        {"NUMERICEQUAL-STRINGLEN", "abc", "3", true},
        {"NUMERICEQUAL-ABS", "-3.9", "3", true},
        {"NUMERICEQUAL-ABS", "2.7", "-2.2", true},
        {"NUMERICGT-ABS-STRINGLEN", "abcd", "-3", true},
        {"NUMERICGT-ABS", "-3000000000", "5", true},
        {"NUMERICLT-ABS", "5", "-3000000000", true},
        {"NUMERIC", "1", "1", false},
        {"numericgt", "2", "1", false},
        {"equals", "a", "a", false},
        {"XEQUALS", "a", "a", false},
        {"", "", "", false},
    };
    for (const auto& c : cases)
        EXPECT_EQ(c.bExpected, SupportFunc::CompareValues(c.szType, c.szValue1, c.szValue2))
            << "(" << c.szType << ", '" << c.szValue1 << "', '" << c.szValue2 << "')";
}

TEST_F(SupportFuncValues, WildcardCompareMatchesWholeNames)
{
    // Case is ignored and the pattern must cover the full name. In "ab*c?d*e" against "abXcYdZe"
    // the stars take X and Z and the question mark takes Y; "abcde" fails because nothing stands
    // between c and d. For "*ab" on "abab" the last piece has to be matched at the end, not at its
    // first occurrence. An empty name matches nothing, not even "*".
    const struct
    {
        const char* szName;
        const char* szPattern;
        bool bExpected;
    } cases[] = {
        {"Capture.LOG", "*.log", true},
        {"capture.log", "c*", true},
        {"capture.log", "apt*", false},
        {"a.log.bak", "*.log", false},
        {"abc", "a?c", true},
        {"abc", "abc", true},
        {"abcd", "abc", false},
        {"abc", "abcd", false},
        {"", "", false},
        {"abc", "", false},
        {"", "*", false},
        {"anything", "*", true},
        {"anything", "**", true},
        {"abXcYdZe", "ab*c?d*e", true},
        {"abcde", "ab*c?d*e", false},
        {"abab", "*ab", true},
        {"ab", "ab*", true},
        {"ab", "ab*c", false},
        {"Capture_01.log", "capture_??.LOG", true},
        {"Capture_1.log", "capture_??.log", false},
        {"x.log.log", "*.log", true},
        {"abc", "*b*", true},
        {"abc", "*d*", false},
    };
    for (const auto& c : cases)
        EXPECT_EQ(c.bExpected, SupportFunc::WildcardCompare(c.szName, c.szPattern))
            << "('" << c.szName << "', '" << c.szPattern << "')";
}

TEST_F(SupportFuncValues, WildcardHelperFindsOnePiece)
{
    // The result is the position just behind the match, or -1. bLeft ties the piece to the start
    // of the text and bRight to its end: "bc" in "abcabc" gives 3 when free, 6 when tied right and
    // -1 when tied left. An empty piece matches without using a character, so it gives 0, or the
    // text's length when tied right.
    const struct
    {
        const char* szText;
        const char* szPiece;
        bool bLeft;
        bool bRight;
        int nExpected;
    } cases[] = {
        {"abcabc", "bc", false, false, 3}, // leftmost match, position behind it
        {"abcabc", "bc", false, true, 6},
        {"abcabc", "bc", true, false, -1},
        {"abcabc", "ab", true, false, 2},
        {"abc", "abc", true, true, 3},
        {"abc", "a?c", true, true, 3},
        {"ab", "abc", false, false, -1},
        {"abc", "*", true, true, 0},
        {"", "*", false, false, 0},
        {"abc", "", false, false, 0},
        {"abc", "", false, true, 3},
        {"abc", "ABC", true, true, -1}, // case counts here; WildcardCompare lowers both first
    };
    for (const auto& c : cases)
        EXPECT_EQ(c.nExpected, SupportFunc::WildcardCompareHelper(c.szText, c.szPiece, c.bLeft, c.bRight))
            << "('" << c.szText << "', '" << c.szPiece << "', " << c.bLeft << ", " << c.bRight << ")";
}

// ---- Padding and masks ----

TEST_F(SupportFuncValues, PaddingRepeatsThePadAndNeverCuts)
{
    EXPECT_EQ("007", SupportFunc::padl("7", 3, "0"));
    // The width counts copies of the pad, not characters: 3 minus the length 1 makes two copies of
    // "ab", so the result is five long. A width at or below the text's length, negative ones
    // included, adds nothing.
    EXPECT_EQ("7abab", SupportFunc::padr("7", 3, "ab"));
    EXPECT_EQ("abab7", SupportFunc::padl("7", 3, "ab"));
    EXPECT_EQ("1234", SupportFunc::padl("1234", 3, "0"));
    EXPECT_EQ("1234", SupportFunc::padr("1234", 4, "0"));
    EXPECT_EQ("7", SupportFunc::padl("7", 5, ""));
    EXPECT_EQ("7", SupportFunc::padr("7", -2, "0"));
    EXPECT_EQ("   ", SupportFunc::padr("", 3, " "));
}

TEST_F(SupportFuncValues, InputMaskOverlaysTheItemCode)
{
    const struct
    {
        const char* szItem;
        const char* szMask;
        const char* szExpected;
    } cases[] = {
        {"ABCDE", "12??5", "12CD5"}, {"123", "?????", "12300"}, {"12345", "9?", "92000"},
        {"", "", ""},                {"", "??", "00"},          {"AB", "", "00"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(c.szExpected, SupportFunc::ConvertItemDataWithInputMask(c.szItem, c.szMask))
            << "('" << c.szItem << "', '" << c.szMask << "')";
}

// ---- Input validation ----

TEST_F(SupportFuncValues, ValidateInputsComparesNamesAndKinds)
{
    ParameterList expected;
    // The cast gives the null pointer the type that decides the parameter's kind; a bare nullptr
    // would not say which pointer is meant.
    expected.Add(static_cast<EventPacket*>(nullptr), "Packet");
    expected.Add(0L, "Amount");
    expected.Add("", "Name");

    // The same names in reverse order and with other values: parameters are found by name, and
    // only their kinds are compared.
    ParameterList actual;
    actual.Add("Bob", "Name");
    actual.Add(12L, "Amount");
    actual.Add(static_cast<EventPacket*>(nullptr), "Packet");

    // The text set beforehand shows that a successful check leaves the error string alone, so
    // callers have to go by the return value.
    zelkString strError("untouched");
    EXPECT_TRUE(SupportFunc::ValidateInputs(&expected, &actual, strError));
    EXPECT_EQ("untouched", strError);
}

TEST_F(SupportFuncValues, ValidateInputsReportsTheFirstFault)
{
    ParameterList expected;
    expected.Add(0L, "Amount");
    expected.Add("", "Name");

    ParameterList wrongKind;
    wrongKind.Add("x", "Name");
    // An int where a long is expected is already a mismatch, although both are whole numbers.
    wrongKind.Add(3, "Amount");
    zelkString strError;
    EXPECT_FALSE(SupportFunc::ValidateInputs(&expected, &wrongKind, strError));
    EXPECT_EQ("Input parameter type mismatch: Amount", strError);

    // "Name" is missing here too, but the count is checked before the names, so the count is what
    // gets reported. The string still holds the previous message, which must be replaced, not
    // extended.
    ParameterList tooFew;
    tooFew.Add(1L, "Amount");
    EXPECT_FALSE(SupportFunc::ValidateInputs(&expected, &tooFew, strError));
    EXPECT_EQ("Input parameters invalid: number of parameters incorrect (expected=2, actual=1)", strError);

    ParameterList misnamed;
    misnamed.Add(1L, "Amount");
    // Names are case-sensitive, so "name" does not satisfy "Name".
    misnamed.Add("x", "name");
    EXPECT_FALSE(SupportFunc::ValidateInputs(&expected, &misnamed, strError));
    EXPECT_EQ("Input parameter missing: Name", strError);
}

TEST_F(SupportFuncValues, ValidateInputsSkipsUnnamedExpectations)
{
    ParameterList expected;
    // An expectation without a name still counts towards the number of parameters, two against two
    // here, but is not looked up. That is why "Other" passes although no expectation names it.
    expected.Add("", "");
    expected.Add(1, "Count");
    ParameterList actual;
    actual.Add(5L, "Other");
    actual.Add(2, "Count");
    zelkString strError;
    EXPECT_TRUE(SupportFunc::ValidateInputs(&expected, &actual, strError));
    EXPECT_TRUE(strError.empty());
}

TEST_F(SupportFuncValues, ValidateInputsTakesAMissingListAsEmpty)
{
    ParameterList empty;
    ParameterList one;
    one.Add(1, "Count");
    zelkString strError;
    // A null list counts as one with no parameters, so it agrees with an empty list or another
    // null and fails against a list of one.
    EXPECT_TRUE(SupportFunc::ValidateInputs(nullptr, &empty, strError));
    EXPECT_TRUE(SupportFunc::ValidateInputs(nullptr, nullptr, strError));
    EXPECT_FALSE(SupportFunc::ValidateInputs(&one, nullptr, strError));
    EXPECT_EQ("Input parameters invalid: number of parameters incorrect (expected=1, actual=0)", strError);
}
