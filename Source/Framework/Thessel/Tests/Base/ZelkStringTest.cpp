/*
 * Pins down the edge cases of the string class: formatting, trimming, cutting, replacing, ordering
 * and converting to and from wide and multi-byte text. Most cases start from a string that already
 * holds text, so that a result which was appended, or left alone, can be told from one that was
 * replaced. The last test does the same for the exception class, whose copy must keep both text
 * and code.
 */
#include "ExceptionDefs.h"
#include "ZelkString.h"

#include <gtest/gtest.h>

#include <xercesc/util/PlatformUtils.hpp>

#include <climits>
#include <map>

namespace
{

zelkString Formatted(const char* pszFormat, ...)
{
    // The old text would show up in the result if the call appended.
    zelkString str("old");
    va_list args;
    va_start(args, pszFormat);
    str.FormatWithArgumentList(pszFormat, args);
    va_end(args);
    return str;
}

} // namespace

TEST(ZelkString, FormatReplacesAndNeverAppends)
{
    zelkString str("previous contents");
    str.Format("%d-%s", 42, "x");
    EXPECT_EQ("42-x", str);
    str.Format("%s", "");
    EXPECT_TRUE(str.empty());
}

TEST(ZelkString, FormatWithNullFormatKeepsTheText)
{
    // A null format is no request to clear: the text stays, whereas an empty result, as in the
    // test before, does empty the string.
    zelkString str("kept");
    const char* pszNull = nullptr;
    str.Format(pszNull);
    EXPECT_EQ("kept", str);
}

TEST(ZelkString, FormatAroundTheFirstBufferSize)
{
    // A buffer of 100 bytes holds 99 characters and the terminator, so 99 and 100 lie on the two
    // sides of that edge.
    for (size_t n : {0u, 1u, 98u, 99u, 100u, 101u, 5000u})
    {
        zelkString str;
        const std::string text(n, 'x');
        str.Format("%s", text.c_str());
        EXPECT_EQ(text, str) << "length " << n;
    }
}

TEST(ZelkString, FormatCutsAtAnEmbeddedNul)
{
    zelkString str;
    // The %c puts a NUL at index 2, so five characters are produced but only the two before it are
    // kept.
    str.Format("ab%cde", 0);
    EXPECT_EQ("ab", str);
}

TEST(ZelkString, FormatWithArgumentListLeavesTheListUsable)
{
    // The result has 251 characters. A va_list that vsnprintf has read cannot be read again, so a
    // second pass over the arguments needs a va_copy made beforehand.
    EXPECT_EQ(std::string(250, 'y') + "7", Formatted("%s%d", std::string(250, 'y').c_str(), 7));
}

TEST(ZelkString, FormatBeyondTheSizeLimitGivesTheEmptyString)
{
    // A field width past the limit makes vsnprintf report a result that cannot be held.
    zelkString str("not empty");
    str.Format("%*d", zelkString::SIZE_LIMIT, 1);
    EXPECT_TRUE(str.empty());
}

TEST(ZelkString, TrimTable)
{
    struct Case
    {
        const char* input;
        bool bIncludeCRLF;
        const char* expected;
    };
    // Without the flag only blanks go: the first row keeps even its inner blank, because the line
    // end shields it. Whitespace between other characters stays in either mode.
    const Case cases[] = {
        {"\tvalue \r\n", false, "\tvalue \r\n"},
        {"\tvalue \r\n", true, "value"},
        {"  value  ", false, "value"},
        {" \t\r\n ", true, ""},
        {"   ", false, ""},
        {"", true, ""},
        {" a \t b ", true, "a \t b"},
    };
    for (const Case& c : cases)
    {
        zelkString str(c.input);
        str.Trim(c.bIncludeCRLF);
        EXPECT_EQ(c.expected, str) << "input '" << c.input << "' crlf " << c.bIncludeCRLF;
    }
}

TEST(ZelkString, LeftTakesAPrefixOrTheWhole)
{
    const zelkString str("abcdef");
    EXPECT_EQ("", str.Left(0));
    EXPECT_EQ("abc", str.Left(3));
    EXPECT_EQ("abcdef", str.Left(6));
    EXPECT_EQ("abcdef", str.Left(100));
    // A negative count gives the whole text, like one past the end.
    EXPECT_EQ("abcdef", str.Left(-1));
}

TEST(ZelkString, ReplaceStrDoesNotRescanTheReplacement)
{
    struct Case
    {
        const char* input;
        const char* find;
        const char* replace;
        const char* expected;
    };
    // The search goes on behind what was inserted: "aaa" becomes "a" plus the untouched last "a",
    // where a rescan would shrink it to "a". An empty search text changes nothing.
    const Case cases[] = {
        {"aba", "a", "aa", "aabaa"},
        {"aaa", "aa", "a", "aa"},
        {"x.y.z", ".", "", "xyz"},
        {"\\a\\b", "\\", "/", "/a/b"},
        {"none", "q", "r", "none"},
        {"unchanged", "", "r", "unchanged"},
    };
    for (const Case& c : cases)
    {
        zelkString str(c.input);
        str.ReplaceStr(c.find, c.replace);
        EXPECT_EQ(c.expected, str) << c.input << " '" << c.find << "' -> '" << c.replace << "'";
    }
}

TEST(ZelkString, CaseChangeInPlace)
{
    zelkString str("Mixed Case 12");
    str.MakeUpper();
    EXPECT_EQ("MIXED CASE 12", str);
    str.MakeLower();
    EXPECT_EQ("mixed case 12", str);
}

TEST(ZelkString, KeysOrderByteWise)
{
    // 'B' is 0x42 and 'a' is 0x61, so capitals sort first, and "B" and "b" remain separate keys.
    std::map<zelkString, int> m{{"a", 1}, {"B", 2}, {"b", 3}};
    auto it = m.begin();
    EXPECT_EQ("B", it->first);
    EXPECT_EQ("a", (++it)->first);
}

TEST(ZelkString, ConvertersRoundTripThroughTheXmlEngine)
{
    // Xerces must be initialised before its transcoding is used; the inner block destroys the
    // converters before Terminate.
    XERCES_CPP_NAMESPACE::XMLPlatformUtils::Initialize();
    {
        const zelkString original("Lane 7 <ok>");
        zelkStringToWideChar wide(original);
        ASSERT_NE(nullptr, wide.GetReadOnlyBuffer());
        zelkString back(wide.GetReadOnlyBuffer());
        EXPECT_EQ(original, back);

        zelkString assigned("previous");
        // The pointer's type selects the wide-character assignment, which leaves the text alone on
        // null.
        const XMLCh* pszNull = nullptr;
        assigned = pszNull;
        EXPECT_EQ("previous", assigned);
        assigned = wide.GetReadOnlyBuffer();
        EXPECT_EQ(original, assigned);
    }
    XERCES_CPP_NAMESPACE::XMLPlatformUtils::Terminate();
}

TEST(ZelkString, MultiByteConvertersCopyBytesAsTheyAre)
{
    zelkStringToMultiByte out(zelkString("caf\xc3\xa9"));
    // The text is five bytes long, so the length of 6 includes the terminator.
    EXPECT_EQ(6, out.getDataLen());
    EXPECT_STREQ("caf\xc3\xa9", out.GetReadOnlyBuffer());

    zelkStringFromMultiByte in("plain");
    EXPECT_EQ("plain", in.GetResult());
}

TEST(BaseException, CarriesTextAndCodeByCopy)
{
    try
    {
        throw BaseException("Cannot open file", -7);
    }
    catch (const BaseException& e)
    {
        BaseException copy(e);
        EXPECT_EQ("Cannot open file", copy.m_strDescription);
        EXPECT_EQ(-7, copy.m_error_code);
    }
}
