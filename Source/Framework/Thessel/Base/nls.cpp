/*
 * Converts amounts and numbers to and from text in a locale's conventions. An Init with a name
 * puts a locale in force through ApplyLocale, then the DWORD Init copies its symbols, separators
 * and digit count into the object's fixed-size fields. Reading text works from those copied
 * fields, while writing goes through strfmon, which follows the locale in force at the time of the
 * call and takes no more than the digit count from the object. The order is therefore fixed: scope
 * first, then the locale, then the fields, then the overrides for single ids or number formats.
 */
#include "nls.h"

#include <climits>
#include <clocale>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <limits>
#include <map>
#include <mutex>
#include <string>
#include <langinfo.h>
#include <locale.h>
#include <monetary.h>

namespace
{
struct LCIDToLocale
{
    const char* szLCID; // upper-case hexadecimal; null in the closing default row
    const char* szLocale;
};

// Windows language ids to POSIX locale names; the first match wins and the closing row
// without an id is the default.
const LCIDToLocale aLCIDToLocaleMap[] = {
    {"0436", "af_ZA.utf8"},      {"0401", "ar_SA.utf8"},      {"3801", "ar_AE.utf8"},
    {"042D", "eu_ES.utf8"},      {"0402", "bg_BG.utf8"},      {"0403", "ca_ES.utf8"},
    {"041A", "hr_HR.utf8"},      {"0405", "cs_CZ.utf8"},      {"0406", "da_DK.utf8"},
    {"0813", "nl_BE.utf8"},      {"0413", "nl_NL.utf8"},      {"0C09", "en_AU.utf8"},
    {"1009", "en_CA.utf8"},      {"0809", "en_GB.utf8"},      {"4009", "en_IN.utf8"},
    {"1809", "en_IE.utf8"},      {"1C09", "en_ZA.utf8"},      {"0409", "en_US.utf8"},
    {"0425", "et_EE.utf8"},      {"040B", "fi_FI.utf8"},      {"080C", "fr_BE.utf8"},
    {"0C0C", "fr_CA.utf8"},      {"040C", "fr_FR.utf8"},      {"140C", "fr_LU.utf8"},
    {"100C", "fr_CH.utf8"},      {"0C07", "de_AT.utf8"},      {"0407", "de_DE.utf8"},
    {"1007", "de_LU.utf8"},      {"0807", "de_CH.utf8"},      {"0408", "el_GR.utf8"},
    {"040D", "he_IL.utf8"},      {"040E", "hu_HU.utf8"},      {"040F", "is_IS.utf8"},
    {"083C", "ga_IE.utf8"},      {"0410", "it_IT.utf8"},      {"0810", "it_CH.utf8"},
    {"0426", "lv_LV.utf8"},      {"0427", "lt_LT.utf8"},      {"0414", "nb_NO.utf8"},
    {"0814", "nn_NO.utf8"},      {"0415", "pl_PL.utf8"},      {"0416", "pt_BR.utf8"},
    {"0816", "pt_PT.utf8"},      {"0418", "ro_RO.utf8"},      {"0419", "ru_RU.utf8"},
    {"043C", "gd_GB.utf8"},      {"0C1A", "sr_Cyrl_RS.utf8"}, {"081A", "sr_Latn_RS.utf8"},
    {"0424", "sl_SI.utf8"},      {"2C0A", "es_AR.utf8"},      {"400A", "es_BO.utf8"},
    {"340A", "es_CL.utf8"},      {"240A", "es_CO.utf8"},      {"300A", "es_EC.utf8"},
    {"080A", "es_MX.utf8"},      {"280A", "es_PE.utf8"},      {"0C0A", "es_ES.utf8"},
    {"040A", "es_ES.utf8"},      {"380A", "es_UY.utf8"},      {"200A", "es_VE.utf8"},
    {"081D", "sv_FI.utf8"},      {"041D", "sv_SE.utf8"},      {"041F", "tr_TR.utf8"},
    {"0422", "uk_UA.utf8"},      {nullptr, "en_US.utf8"},
};

// The comparison is exact and minds case: "040C" gives fr_FR.utf8, while "040c" runs through to
// the closing row and gives en_US.utf8. The result is never null.
const char* LocaleForLCID(const char* szLCID)
{
    const LCIDToLocale* pRow = aLCIDToLocaleMap;
    for (; pRow->szLCID != nullptr; ++pRow)
    {
        if (std::strcmp(pRow->szLCID, szLCID) == 0)
            break;
    }
    return pRow->szLocale;
}

// Locale conventions longer than a field are cut to fit rather than overrun it.
template <size_t N>
void CopyField(char (&szField)[N], const char* szValue)
{
    std::snprintf(szField, N, "%s", szValue != nullptr ? szValue : "");
}

// Numbers written with "." as decimal point, whatever the process locale says.
locale_t PointDecimalLocale()
{
    // Built once, at the first call, and kept for the life of the process, so callers must not
    // free it. It is null when newlocale failed, which callers check.
    static const locale_t cLocale = newlocale(LC_ALL_MASK, "C", static_cast<locale_t>(0));
    return cLocale;
}

// Half away from zero, in 64 bits; false beyond them. NaN reads as 0.
bool RoundHalfAwayFromZero64(double dValue, long long& nValue)
{
    if (std::isnan(dValue))
    {
        nValue = 0;
        return true;
    }
    // The cast below cuts towards zero, so half is added on the side of the sign first: 2.5
    // becomes 3.0 and gives 3, -2.5 becomes -3.0 and gives -3.
    dValue = dValue > 0 ? dValue + 0.5 : dValue - 0.5;
    // 2^63 is exact as a double; every double below it and not below -2^63 fits.
    const double dLimit = 9223372036854775808.0;
    // The limits differ because -2^63 fits in 64 bits and 2^63 does not. The test has to precede
    // the cast, which is undefined for a value out of range; infinities fail here too.
    if (!(dValue < dLimit && dValue >= -dLimit))
        return false;
    nValue = static_cast<long long>(dValue);
    return true;
}

int RoundHalfAwayFromZero(double dValue)
{
    // NaN would fail both range tests below and reach the cast, which is undefined for it.
    if (std::isnan(dValue))
        return 0;
    dValue = dValue > 0 ? dValue + 0.5 : dValue - 0.5;
    // Out-of-range values saturate instead of being undefined.
    if (dValue >= static_cast<double>(std::numeric_limits<int32_t>::max()))
        return std::numeric_limits<int32_t>::max();
    if (dValue <= static_cast<double>(std::numeric_limits<int32_t>::min()))
        return std::numeric_limits<int32_t>::min();
    return static_cast<int>(dValue);
}

void RemoveAll(zelkString& str, const char* szFind)
{
    str.ReplaceStr(szFind, "");
}

// Thread-scoped objects share one locale object per name for the life of the process:
// building one reads the platform's locale files, which costs a millisecond or more, and
// a locale object may be in use on several threads at once. Only names the platform
// knows are kept, so the map stays as small as the installed locales.
locale_t SharedLocale(const char* szName)
{
    // Lock and map are allocated and never deleted, so they remain usable by objects that are
    // still at work while the process's statics are being destroyed.
    static std::mutex* pLock = new std::mutex;
    static std::map<std::string, locale_t>* pLocales = new std::map<std::string, locale_t>;
    // Held while the locale is built as well, so two threads asking for the same new name do not
    // both build it and leave one locale without an owner.
    std::lock_guard<std::mutex> guard(*pLock);
    const auto found = pLocales->find(szName);
    if (found != pLocales->end())
        return found->second;
    const locale_t cLocale = newlocale(LC_ALL_MASK, szName, static_cast<locale_t>(0));
    // A failure is not remembered: an unknown name is tried afresh at each call.
    if (cLocale != static_cast<locale_t>(0))
        pLocales->emplace(szName, cLocale);
    return cLocale;
}
} // namespace

int CNLS::m_iMeasure = 1;

CNLS::CNLS() : CNLS(true)
{
    Init(static_cast<DWORD>(-1));
}

// The other constructors delegate here with true, so every field is empty or null before they do
// anything else. Once this one has finished the object counts as constructed: if a delegating
// constructor then throws, the destructor still runs and gives the thread its locale back.
CNLS::CNLS(bool bNoInit)
    : m_szDecimal(), m_szDateFormat(), m_szTimeFormat(), m_szTimeFormatNoSecs(), m_szShortDate(),
      m_szTimeSeparator(), m_bLocaleRecorded(false), m_szCurrency(), m_szThousand(), m_szBlank(),
      m_iDigits(0), m_eScope(ProcessScope), m_ThreadLocale(static_cast<locale_t>(0)),
      m_PreviousLocale(static_cast<locale_t>(0))
{
    if (!bNoInit)
        Init(static_cast<DWORD>(-1));
}

// Init is virtual, but called from a constructor it runs this class's own version, not an override
// in a derived class.
CNLS::CNLS(LPCTSTR szLocale) : CNLS(true)
{
    RecordLocale(szLocale);
    Init(szLocale);
}

CNLS::CNLS(LPCTSTR szLocale, LPCTSTR szNumberFormat) : CNLS(true)
{
    RecordLocale(szLocale);
    Init(szLocale, szNumberFormat);
}

CNLS::CNLS(LPCTSTR szLocale, LocaleScope eScope) : CNLS(true)
{
    // The scope must be set before Init, because ApplyLocale reads it. With the default still in
    // place, Init would change the locale of the whole process.
    m_eScope = eScope;
    RecordLocale(szLocale);
    Init(szLocale);
}

CNLS::CNLS(LPCTSTR szLocale, LPCTSTR szNumberFormat, LocaleScope eScope) : CNLS(true)
{
    m_eScope = eScope;
    RecordLocale(szLocale);
    Init(szLocale, szNumberFormat);
}

CNLS::~CNLS()
{
    // Null means no locale was ever applied to the thread, so there is nothing to undo. The locale
    // object itself is not freed, as SharedLocale may have handed it to other objects.
    if (m_ThreadLocale != static_cast<locale_t>(0))
        uselocale(m_PreviousLocale);
}

bool CNLS::ApplyLocale(const char* szName)
{
    if (m_eScope == ProcessScope)
        return setlocale(LC_ALL, szName) != nullptr;
    const locale_t cLocale = SharedLocale(szName);
    if (cLocale == static_cast<locale_t>(0))
        return false;
    const locale_t cBefore = uselocale(cLocale);
    // With a second Init, cBefore is this object's own first locale. Saving that would make the
    // destructor leave the thread in it instead of the one it had before the object.
    if (m_ThreadLocale == static_cast<locale_t>(0))
        m_PreviousLocale = cBefore; // a second Init keeps the first one's predecessor
    m_ThreadLocale = cLocale;
    return true;
}

void CNLS::RecordLocale(LPCTSTR szLocale)
{
    // The first name stays for the life of the object. LocaleIs goes on comparing with it even
    // after an Init with another name.
    if (m_bLocaleRecorded)
        return;
    m_szLocale = szLocale;
    m_bLocaleRecorded = true;
}

bool CNLS::LocaleIs(const char* szName) const
{
    return m_bLocaleRecorded && m_szLocale == szName;
}

void CNLS::Init(LPCTSTR szLocale)
{
    if (szLocale == nullptr)
        szLocale = "";
    RecordLocale(szLocale);

    zelkString strName(szLocale);
    // "fr_CA" is tried as "fr_CA.utf8". An id such as "0409" is tried as "0409.utf8" and, when
    // that is refused, looked up in the table by its unchanged text.
    if (strName.find(".utf8") == zelkString::npos)
        strName += ".utf8";
    if (!ApplyLocale(strName.c_str()))
    {
        // A language id, or a name this platform does not know; the table's default
        // row applies when the id is not listed. If even that fails, whatever locale
        // is current stays.
        ApplyLocale(LocaleForLCID(szLocale));
    }

    // Has to follow ApplyLocale, since it reads the conventions of the locale now in force.
    Init(static_cast<DWORD>(-1));

    // Set after the load, which would overwrite it. It matches the "SR" that FormatMoney writes,
    // so FromCurrencyString can strip it again.
    if (std::strcmp(szLocale, "0401") == 0)
        CopyField(m_szCurrency, "SR");
}

void CNLS::Init(LPCTSTR szLocale, LPCTSTR szNumberFormat)
{
    // Runs first because it fills both separators from the locale. The overrides below then affect
    // how text is read and what IsDecimalSeperator answers; strfmon keeps to the locale's own
    // separators.
    Init(szLocale);
    if (szNumberFormat == nullptr)
        return;
    if (std::strcmp(szNumberFormat, "standard") == 0)
    {
        CopyField(m_szDecimal, ".");
        CopyField(m_szThousand, ",");
    }
    else if (std::strcmp(szNumberFormat, "commadecimal") == 0)
    {
        CopyField(m_szDecimal, ",");
        CopyField(m_szThousand, ".");
    }
}

void CNLS::Init(DWORD /*lcid*/)
{
    m_szBlank[0] = 0;

    CopyField(m_szTimeSeparator, ":");
    // The doubled percent signs survive as single ones, so the field holds "%H:%M:%S", a pattern
    // for strftime and not a time.
    std::snprintf(m_szTimeFormat, sizeof(m_szTimeFormat), "%%H%s%%M%s%%S", m_szTimeSeparator,
                  m_szTimeSeparator);
    std::snprintf(m_szTimeFormatNoSecs, sizeof(m_szTimeFormatNoSecs), "%%H%s%%M",
                  m_szTimeSeparator);
    std::snprintf(m_szDateFormat, sizeof(m_szDateFormat), "%%Y/%%m/%%d");

    if (m_ThreadLocale != static_cast<locale_t>(0))
    {
        // localeconv fills one static result for every thread; the thread-scoped object
        // reads its own locale's data instead.
        CopyField(m_szCurrency, nl_langinfo_l(__CURRENCY_SYMBOL, m_ThreadLocale));
        CopyField(m_szDecimal, nl_langinfo_l(__DECIMAL_POINT, m_ThreadLocale));
        CopyField(m_szThousand, nl_langinfo_l(__THOUSANDS_SEP, m_ThreadLocale));
        // The item is a single byte, not a text. The unsigned cast makes the 0xFF test work
        // whether char is signed or not.
        const int nDigits = static_cast<unsigned char>(*nl_langinfo_l(__INT_FRAC_DIGITS, m_ThreadLocale));
        m_iDigits = nDigits == 0xFF ? CHAR_MAX : nDigits; // 0xFF: the locale gives no count
    }
    else
    {
        const struct lconv* pConv = localeconv();
        CopyField(m_szCurrency, pConv->currency_symbol);
        CopyField(m_szDecimal, pConv->decimal_point);
        CopyField(m_szThousand, pConv->thousands_sep);
        m_iDigits = pConv->int_frac_digits;
    }
    // Goes by the recorded name, so "1009" gets 2 digits by this rule and "en_CA" keeps the count
    // its locale gives.
    if (LocaleIs("0401") || LocaleIs("1009"))
        m_iDigits = 2;
    else if (m_iDigits > 4)
        m_iDigits = 4; // the POSIX locale gives no count (CHAR_MAX)
}

zelkString CNLS::FormatMoney(double fNumber, const char* szFormat)
{
    char szResult[20];
    if (strfmon(szResult, sizeof(szResult), szFormat, fNumber) < 0)
        return zelkString();

    zelkString strResult(szResult);
    if (LocaleIs("0401"))
        strResult.ReplaceStr("$", "SR");
    return strResult;
}

// strtod follows the locale in force and stops at the first character that does not belong to the
// number; grouping separators are not removed here as they are in FromNumberString.
zelkString CNLS::ToCurrencyString(LPCTSTR szNumber, int iDigits, bool bIncludeTsndSep)
{
    return ToCurrencyString(szNumber != nullptr ? std::strtod(szNumber, nullptr) : 0.0, iDigits,
                            bIncludeTsndSep);
}

zelkString CNLS::ToCurrencyString(double fNumber, int iDigits, bool bIncludeTsndSep)
{
    if (iDigits == -1)
        iDigits = m_iDigits;
    // For two digits this builds "%.2n", or "%^.2n", where the ^ turns grouping off.
    char szFormat[32];
    if (bIncludeTsndSep)
        std::snprintf(szFormat, sizeof(szFormat), "%%.%dn", iDigits);
    else
        std::snprintf(szFormat, sizeof(szFormat), "%%^.%dn", iDigits);
    return FormatMoney(fNumber, szFormat);
}

zelkString CNLS::ToNumberString(LPCTSTR szNumber, int iDigits, bool bIncludeTsndSep)
{
    return ToNumberString(szNumber != nullptr ? std::strtod(szNumber, nullptr) : 0.0, iDigits,
                          bIncludeTsndSep);
}

zelkString CNLS::ToNumberString(double fNumber, int iDigits, bool bIncludeTsndSep)
{
    if (iDigits == -1)
        iDigits = m_iDigits;
    // As in ToCurrencyString, with a "!" that makes strfmon leave out the currency symbol: "%!.2n"
    // or "%^!.2n".
    char szFormat[32];
    if (bIncludeTsndSep)
        std::snprintf(szFormat, sizeof(szFormat), "%%!.%dn", iDigits);
    else
        std::snprintf(szFormat, sizeof(szFormat), "%%^!.%dn", iDigits);
    return FormatMoney(fNumber, szFormat);
}

zelkString CNLS::GetCurrencySymbol()
{
    return zelkString(m_szCurrency);
}

double CNLS::FromCurrencyString(LPCTSTR szNumber)
{
    zelkString strNumber(szNumber);
    // The symbol goes before the separators: one that contains a period would no longer match
    // after FromNumberString had removed or replaced periods.
    if (m_szCurrency[0] != 0)
        RemoveAll(strNumber, m_szCurrency);
    return FromNumberString(strNumber.c_str());
}

double CNLS::FromNumberString(LPCTSTR szNumber)
{
    zelkString strNumber(szNumber);
    // Thousands separators must go before the decimal one is replaced. With "." and ",",
    // "1.234,50" becomes "1234,50" and then "1234.50"; the other way round the new decimal point
    // would be removed as well.
    if (m_szThousand[0] != 0)
        RemoveAll(strNumber, m_szThousand);
    if (m_szDecimal[0] != 0)
        strNumber.ReplaceStr(m_szDecimal, ".");
    RemoveAll(strNumber, " ");
    // A bracket or minus anywhere makes the number negative: "(12)", "12-" and "(-12)" all become
    // "-12", with one sign.
    if (strNumber.find_first_of("(-") != zelkString::npos)
    {
        RemoveAll(strNumber, "(");
        RemoveAll(strNumber, ")");
        RemoveAll(strNumber, "-");
        strNumber.insert(0, "-");
    }
    if (strNumber.empty())
        return 0.0;
    // The text now has "." as its decimal point, so plain strtod would stop there under a locale
    // with a decimal comma. It serves only when the "C" locale could not be made.
    const locale_t cLocale = PointDecimalLocale();
    if (cLocale == static_cast<locale_t>(0))
        return std::strtod(strNumber.c_str(), nullptr);
    return strtod_l(strNumber.c_str(), nullptr, cLocale);
}

// With Multiplier 100 and "." as separator, "12.34" gives 1234 and so does "1234", taken as
// already in the small unit. Rounding matters: 19.99 * 100 comes out just below 1999 in a double,
// and cutting it would give 1998.
int CNLS::IntegerFromCurrencyString(LPCTSTR szNumber, int Multiplier)
{
    return RoundHalfAwayFromZero(Scaled(szNumber, FromCurrencyString(szNumber), Multiplier));
}

int CNLS::IntegerFromNumberString(LPCTSTR szNumber, int Multiplier)
{
    return RoundHalfAwayFromZero(Scaled(szNumber, FromNumberString(szNumber), Multiplier));
}

bool CNLS::Integer64FromCurrencyString(LPCTSTR szNumber, int Multiplier, long long& nValue)
{
    return RoundHalfAwayFromZero64(Scaled(szNumber, FromCurrencyString(szNumber), Multiplier), nValue);
}

bool CNLS::Integer64FromNumberString(LPCTSTR szNumber, int Multiplier, long long& nValue)
{
    return RoundHalfAwayFromZero64(Scaled(szNumber, FromNumberString(szNumber), Multiplier), nValue);
}

double CNLS::Scaled(LPCTSTR szNumber, double dValue, int Multiplier) const
{
    // Looks at the text as passed in, because FromNumberString changes the separator only in its
    // own copy.
    const bool bHasDecimal =
        szNumber != nullptr && m_szDecimal[0] != 0 && std::strstr(szNumber, m_szDecimal) != nullptr;
    return bHasDecimal ? dValue * Multiplier : dValue;
}

bool CNLS::IsDecimalSeperator(char c)
{
    return c == m_szDecimal[0];
}

// Answers from the process-wide setting, not from the object's locale.
bool CNLS::UseMetric()
{
    return m_iMeasure == 0;
}

zelkString CNLS::GetTimeSeparator()
{
    return zelkString(m_szTimeSeparator);
}

zelkString CNLS::GetTimeFormat()
{
    return zelkString(m_szTimeFormat);
}

zelkString CNLS::GetTimeFormatNoSecs()
{
    return zelkString(m_szTimeFormatNoSecs);
}

void CNLS::InitializeMeasurementSystem(LPCTSTR szSystem)
{
    if (szSystem != nullptr && std::strcmp(szSystem, "metric") == 0)
        m_iMeasure = 0;
}
