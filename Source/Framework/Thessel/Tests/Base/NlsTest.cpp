/*
 * Runs CNLS against the C library's real locales: a case builds an object from a locale name or a
 * table id, then checks the locale it leaves behind or the texts and numbers it converts. An
 * object made without ThreadScope changes the locale of the whole process, so a formatted text
 * depends on which object or setlocale call came last. The fixture saves the process locale before
 * a test and restores it afterwards. Cases that need a certain locale probe for it first and skip
 * themselves when it is absent. With ThreadScope the locale belongs to the calling thread, and the
 * process locale has to stay as it was.
 */
#include "nls.h"

#include <gtest/gtest.h>

#include <clocale>
#include <cstdint>
#include <atomic>
#include <cstdlib>
#include <string>
#include <thread>

namespace
{

// CNLS changes the process locale; every test puts the one it found back.
class Nls : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // A null locale only queries. The returned text may be overwritten by the next setlocale
        // call, so it is copied into a string before the test changes anything.
        const char* szCurrent = setlocale(LC_ALL, nullptr);
        m_strSavedLocale = szCurrent != nullptr ? szCurrent : "C";
    }
    void TearDown() override { setlocale(LC_ALL, m_strSavedLocale.c_str()); }

    static std::string CurrentLocale()
    {
        const char* szCurrent = setlocale(LC_ALL, nullptr);
        return szCurrent != nullptr ? szCurrent : "";
    }

    // Skips the test when the platform lacks a locale it relies on.
    static bool Installed(const char* szLocale)
    {
        // Trying a locale also switches to it when it exists, so the earlier name is kept as a
        // copy and put back. A failed try returns null and changes nothing.
        const std::string strBefore = CurrentLocale();
        const bool bInstalled = setlocale(LC_ALL, szLocale) != nullptr;
        setlocale(LC_ALL, strBefore.c_str());
        return bInstalled;
    }

private:
    std::string m_strSavedLocale;
};

// GTEST_SKIP returns from the function it stands in, so this has to be a macro: inside a helper
// function it would leave only the helper and the test would run on.
#define REQUIRE_LOCALE(name)                                                                   \
    do                                                                                         \
    {                                                                                          \
        if (!Installed(name))                                                                  \
            GTEST_SKIP() << name << " is not installed";                                      \
    } while (0)

// Reaches the default digit count, which no operation returns.
class NlsProbe : public CNLS
{
public:
    using CNLS::CNLS;
    int Digits() const { return m_iDigits; }
};

} // namespace

TEST_F(Nls, LocaleNameGetsUtf8AndSetsTheWholeProcess)
{
    REQUIRE_LOCALE("fr_CA.utf8");
    CNLS nls("fr_CA");
    EXPECT_EQ("fr_CA.utf8", CurrentLocale());
    EXPECT_STREQ("fr_CA.utf8", setlocale(LC_NUMERIC, nullptr));
    EXPECT_STREQ("fr_CA.utf8", setlocale(LC_MONETARY, nullptr));
    EXPECT_TRUE(nls.IsDecimalSeperator(','));
}

TEST_F(Nls, NameThatAlreadyHoldsUtf8IsTakenAsItIs)
{
    REQUIRE_LOCALE("de_DE.utf8");
    // A second ".utf8" would name a locale that does not exist and end in the table's default row,
    // en_US, with "$" as the symbol.
    CNLS nls("de_DE.utf8");
    EXPECT_EQ("de_DE.utf8", CurrentLocale());
    EXPECT_EQ("\u20ac", nls.GetCurrencySymbol());
}

TEST_F(Nls, LanguageIdsAndUnknownNamesGoThroughTheTable)
{
    REQUIRE_LOCALE("en_US.utf8");
    REQUIRE_LOCALE("es_ES.utf8");
    REQUIRE_LOCALE("de_DE.utf8");
    const struct
    {
        const char* szGiven;
        const char* szExpected;
    } aCases[] = {
        {"0409", "en_US.utf8"},
        {"0407", "de_DE.utf8"},
        {"0C0A", "es_ES.utf8"},
        {"040A", "es_ES.utf8"},
        {"9999", "en_US.utf8"},       // not in the table: the default row
        {"0c0a", "en_US.utf8"},       // ids compare case-sensitively
        {"de_DE.UTF-8", "en_US.utf8"}, // ".utf8" is appended, and that name does not exist
    };
    for (const auto& c : aCases)
    {
        // Going back to "C" before each row proves that this object set the expected name. Three
        // rows in succession expect en_US.utf8, and a leftover from the row before would hide a
        // failure.
        setlocale(LC_ALL, "C");
        CNLS nls(c.szGiven);
        EXPECT_EQ(c.szExpected, CurrentLocale()) << c.szGiven;
    }
}

TEST_F(Nls, SaudiIdShowsSrForTheDollar)
{
    REQUIRE_LOCALE("en_US.utf8");
    CNLS nls("0401");
    EXPECT_EQ("SR", nls.GetCurrencySymbol());

    // The amount text comes from the process locale; where it puts "$", "SR" stands.
    setlocale(LC_ALL, "en_US.utf8");
    // The "$" of "$1,234.50" is exchanged where it stands, so a minus sign stays in front of "SR".
    // Number texts carry no symbol and are left alone.
    EXPECT_EQ("SR1,234.50", nls.ToCurrencyString(1234.5, 2, true));
    EXPECT_EQ("-SR1234.50", nls.ToCurrencyString(-1234.5, 2, false));
    EXPECT_EQ("1,234.50", nls.ToNumberString(1234.5, 2, true));
}

TEST_F(Nls, DefaultDigitsComeFromTheLocaleWithSpecialIds)
{
    // Init("C") below appends ".utf8" as for other plain names, so the locale to look for is
    // "C.utf8".
    REQUIRE_LOCALE("C.utf8");
    REQUIRE_LOCALE("en_US.utf8");

    setlocale(LC_ALL, "C");
    NlsProbe plain;
    // In the "C" locale localeconv gives CHAR_MAX for the digit count, meaning unspecified, and 4
    // is used in its place. Passing -1 as the digits asks for this default, so 1.5 becomes
    // "1.5000".
    EXPECT_EQ(4, plain.Digits()); // the POSIX locale gives no count
    EXPECT_EQ("1.5000", plain.ToNumberString(1.5, -1, false));

    NlsProbe us("en_US");
    EXPECT_EQ(2, us.Digits());

    // "1009" keeps 2 digits whatever the locale says, also after a later Init with
    // another name: the first name recorded stays.
    NlsProbe canada("1009");
    canada.Init("C");
    EXPECT_EQ("C.utf8", CurrentLocale());
    EXPECT_EQ(2, canada.Digits());
    EXPECT_EQ("1.50", canada.ToNumberString(1.5, -1, false));
}

TEST_F(Nls, NumberFormatCommandOverridesTheSeparators)
{
    REQUIRE_LOCALE("en_US.utf8");
    REQUIRE_LOCALE("de_DE.utf8");

    // The format is paired with a locale that has the opposite separators, so the locale's own
    // would fail here. In "1.234,56" the dot only groups and the comma is the decimal point,
    // giving 1234.56, or 123456 when scaled by 100.
    CNLS comma("en_US", "commadecimal");
    EXPECT_DOUBLE_EQ(1234.56, comma.FromNumberString("1.234,56"));
    EXPECT_EQ(123456, comma.IntegerFromNumberString("1.234,56", 100));
    EXPECT_TRUE(comma.IsDecimalSeperator(','));

    CNLS standard("de_DE", "standard");
    EXPECT_DOUBLE_EQ(1234.56, standard.FromNumberString("1,234.56"));
    EXPECT_TRUE(standard.IsDecimalSeperator('.'));

    CNLS other("de_DE", "Standard"); // not exactly "standard": the locale's own
    EXPECT_DOUBLE_EQ(1234.56, other.FromNumberString("1.234,56"));
}

TEST_F(Nls, FromNumberStringReadsLocaleTexts)
{
    REQUIRE_LOCALE("en_US.utf8");
    CNLS nls("en_US");
    // Parentheses and a minus on either side negate, and blanks are dropped even between digits.
    // Reading stops at the first character that does not belong to a number: "12.5xyz" gives 12.5
    // and "abc" gives 0.
    const struct
    {
        const char* szText;
        double dExpected;
    } aCases[] = {
        {"1,234.5", 1234.5}, {"(12.50)", -12.5}, {"12.50-", -12.5}, {"-12.5", -12.5},
        {" 1 234 ", 1234.0}, {"", 0.0},          {"abc", 0.0},      {"12.5xyz", 12.5},
    };
    for (const auto& c : aCases)
        EXPECT_DOUBLE_EQ(c.dExpected, nls.FromNumberString(c.szText)) << "'" << c.szText << "'";
}

TEST_F(Nls, FromNumberStringReadsThePointWhateverTheProcessLocale)
{
    REQUIRE_LOCALE("de_DE.utf8");
    CNLS nls("de_DE");
    // The process now reads "," as its decimal point; the separators were already turned
    // into ".", which must still be read as the decimal point.
    EXPECT_DOUBLE_EQ(1234.5, nls.FromNumberString("1.234,5"));
    EXPECT_DOUBLE_EQ(-0.25, nls.FromNumberString("(0,25)"));
}

TEST_F(Nls, IntegerReadingScalesOnlyTextsWithADecimalSeparator)
{
    REQUIRE_LOCALE("en_US.utf8");
    CNLS nls("en_US");
    // Text without a decimal separator counts as already scaled: "150" stays 150, while "1.50" is
    // multiplied by 100 to reach the same value. Halves round away from zero: 0.005 x 100 = 0.5
    // gives 1, and -0.5 gives -1.
    const struct
    {
        const char* szText;
        int nMultiplier;
        int nExpected;
    } aCases[] = {
        {"150", 100, 150},    {"1.50", 100, 150},    {"-0.005", 100, -1}, {"0.005", 100, 1},
        {"0", 100, 0},        {"2.675", 1000, 2675}, {"12.34", 0, 0},     {"(1.25)", 100, -125},
        {"1e12", 1, INT32_MAX}, // saturates instead of overflowing
    };
    for (const auto& c : aCases)
        EXPECT_EQ(c.nExpected, nls.IntegerFromNumberString(c.szText, c.nMultiplier))
            << "'" << c.szText << "' x " << c.nMultiplier;
}

TEST_F(Nls, CurrencyReadingDropsTheSymbol)
{
    REQUIRE_LOCALE("en_US.utf8");
    REQUIRE_LOCALE("fr_CA.utf8");
    CNLS us("en_US");
    EXPECT_DOUBLE_EQ(-12.34, us.FromCurrencyString("($12.34)"));
    EXPECT_EQ(1234, us.IntegerFromCurrencyString("$12.34", 100));
    // No decimal separator, so the multiplier is not applied: 12, not 1200.
    EXPECT_EQ(12, us.IntegerFromCurrencyString("$12", 100));

    CNLS ca("fr_CA");
    // The group separator is U+202F, three bytes in UTF-8, and the symbol follows after a space.
    // Both have to go before 1234,56 can be read and scaled to 123456.
    EXPECT_EQ(123456, ca.IntegerFromCurrencyString("1\u202f234,56 $", 100));
}

TEST_F(Nls, FormatsAmountsWithTheProcessLocale)
{
    REQUIRE_LOCALE("en_US.utf8");
    REQUIRE_LOCALE("de_DE.utf8");
    CNLS us("en_US");
    EXPECT_EQ("1234.50", us.ToNumberString(1234.5, 2, false));
    EXPECT_EQ("1,234.50", us.ToNumberString(1234.5, 2, true));
    EXPECT_EQ("1,235", us.ToNumberString(1234.6, 0, true));
    // -1 takes the locale's own digit count, 2 here. An amount given as text is read first, and
    // text that is no number counts as 0.
    EXPECT_EQ("$1,234.50", us.ToCurrencyString(1234.5, -1, true));
    EXPECT_EQ("$1234.50", us.ToCurrencyString("1234.5", -1, false));
    EXPECT_EQ("0.00", us.ToNumberString("not a number", 2, false));

    // This moves the process locale to German, so the en_US expectations have to come before it.
    CNLS de("de_DE");
    EXPECT_EQ("1.234,50", de.ToNumberString(1234.5, 2, true));
    EXPECT_EQ("1234,50 \u20ac", de.ToCurrencyString(1234.5, -1, false));
}

TEST_F(Nls, AmountLongerThanNineteenCharactersGivesEmptyText)
{
    REQUIRE_LOCALE("en_US.utf8");
    CNLS nls("en_US");
    // "1,234,567,890,123.00" has 13 digits, 4 commas, the point and 2 decimals: 20 characters, one
    // too many. The result is then empty, not cut off. Ungrouped it has 16 and fits.
    EXPECT_EQ("", nls.ToNumberString(1234567890123.0, 2, true)); // 20 characters grouped
    EXPECT_EQ("1234567890123.00", nls.ToNumberString(1234567890123.0, 2, false));
}

TEST_F(Nls, TimeFormatsUseTheColon)
{
    CNLS nls;
    // The formats are strftime patterns on the 24-hour clock: five past nine in the evening gives
    // "21:05:00" and "21:05".
    EXPECT_EQ(":", nls.GetTimeSeparator());
    EXPECT_EQ("%H:%M:%S", nls.GetTimeFormat());
    EXPECT_EQ("%H:%M", nls.GetTimeFormatNoSecs());
}

TEST_F(Nls, NoInitLeavesEverythingEmpty)
{
    // The flag true skips the initialization, so no separators, symbol or digit count are loaded
    // from the current locale.
    NlsProbe nls(true);
    EXPECT_EQ("", nls.GetCurrencySymbol());
    EXPECT_EQ("", nls.GetTimeSeparator());
    EXPECT_EQ("", nls.GetTimeFormat());
    EXPECT_EQ(0, nls.Digits());
    EXPECT_FALSE(nls.IsDecimalSeperator('.'));
    // Without separators the text is read as it stands.
    EXPECT_DOUBLE_EQ(1.5, nls.FromNumberString("1.5"));
}

TEST_F(Nls, OnlyTheExactWordMetricSwitchesToMetric)
{
    // The measurement system is shared by all objects: nls sees a switch made after it was built,
    // and so does a new object. The first check needs a process in which nothing has switched to
    // metric yet.
    CNLS nls(true);
    EXPECT_FALSE(nls.UseMetric());
    CNLS::InitializeMeasurementSystem("Metric");
    EXPECT_FALSE(nls.UseMetric());
    CNLS::InitializeMeasurementSystem("metric");
    EXPECT_TRUE(nls.UseMetric());
    CNLS::InitializeMeasurementSystem("standard"); // one way only
    EXPECT_TRUE(CNLS(true).UseMetric());
}

TEST_F(Nls, ThreadScopeAppliesTheLocaleToTheCallingThreadOnlyWhileTheObjectLives)
{
    REQUIRE_LOCALE("de_DE.utf8");
    setlocale(LC_ALL, "C");
    {
        CNLS de("0407", CNLS::ThreadScope);
        // setlocale reports the process locale, which a thread-scoped object leaves alone,
        // although this thread now formats the German way.
        EXPECT_EQ("C", CurrentLocale());
        EXPECT_EQ("1.234,50", de.ToNumberString(1234.5, 2, true));
        // The standard library's own reading on this thread follows the object too.
        EXPECT_DOUBLE_EQ(1.5, std::strtod("1,5", nullptr));

        // A new thread starts in the process locale and does not inherit its creator's. The text
        // is copied inside the thread, and join comes before it is read.
        std::string strOther;
        std::thread other([&strOther] { strOther = localeconv()->decimal_point; });
        other.join();
        EXPECT_EQ(".", strOther);
    }
    EXPECT_EQ("C", CurrentLocale());
    // With "." as the decimal point strtod stops at the comma and returns 1.0, which shows that
    // the thread has its former locale back.
    EXPECT_DOUBLE_EQ(1.0, std::strtod("1,5", nullptr));
    EXPECT_STREQ(".", localeconv()->decimal_point);
}

TEST_F(Nls, ThreadScopeWithANumberFormatAndASecondInitGivesBackTheFirstLocale)
{
    REQUIRE_LOCALE("en_US.utf8");
    REQUIRE_LOCALE("de_DE.utf8");
    setlocale(LC_ALL, "C");
    {
        NlsProbe de("0407", CNLS::ThreadScope);
        EXPECT_EQ(2, de.Digits());
        EXPECT_EQ("\u20ac", de.GetCurrencySymbol());
        EXPECT_TRUE(de.IsDecimalSeperator(','));
    }
    {
        CNLS nls("0409", "commadecimal", CNLS::ThreadScope);
        EXPECT_EQ(123456, nls.IntegerFromNumberString("1.234,56", 100));
        // The second Init replaces en_US by German in the same object. Its destructor still has to
        // return to the "C" the thread had before the first one, not to en_US.
        nls.Init("0407");
        EXPECT_EQ("1.234,50", nls.ToNumberString(1234.5, 2, true));
    }
    EXPECT_STREQ(".", localeconv()->decimal_point);
    EXPECT_EQ("C", CurrentLocale());
}

TEST_F(Nls, ThreadsConvertingInTwoLocalesAtOnceEachKeepTheirOwnSeparators)
{
    REQUIRE_LOCALE("en_US.utf8");
    REQUIRE_LOCALE("de_DE.utf8");
    std::atomic<int> nReady(0);
    // The conventions an object loads and the texts it formats are both its thread's own.
    auto convert = [&nReady](const char* szLocale, const char* szExpected, const char* szSymbol, int* pWrong) {
        // Each thread reports in and waits for the other, so that their rounds overlap. Run one
        // after the other, they would not notice a locale they shared.
        ++nReady;
        while (nReady.load() < 2)
            std::this_thread::yield();
        for (int i = 0; i < 300; ++i)
        {
            // A new object in each round makes loading and giving back the locale overlap with the
            // other thread's conversions too.
            CNLS nls(szLocale, CNLS::ThreadScope);
            if (nls.ToNumberString(1234.5, 2, true) != szExpected || nls.GetCurrencySymbol() != szSymbol ||
                nls.IntegerFromNumberString(szExpected, 100) != 123450)
                ++*pWrong;
        }
    };
    // Each thread counts into its own variable, read only after join, so plain ints are enough.
    int nWrongUs = 0;
    int nWrongDe = 0;
    std::thread us(convert, "0409", "1,234.50", "$", &nWrongUs);
    std::thread de(convert, "0407", "1.234,50", "\u20ac", &nWrongDe);
    us.join();
    de.join();
    EXPECT_EQ(0, nWrongUs);
    EXPECT_EQ(0, nWrongDe);
}
