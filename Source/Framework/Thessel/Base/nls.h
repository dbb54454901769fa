// Amounts, plain numbers and times in the conventions of the lane's locale.
//
// Initialising a CNLS with a locale name sets the locale of the whole process, for all
// categories: every later locale-dependent conversion in every thread follows it, also
// after the object is gone. The class holds no lock; objects initialised in different
// threads at the same time race on the process locale and the last one wins.
//
// A CNLS made with ThreadScope applies its locale to the calling thread only, for as long
// as it lives (the standard library's own conversions on that thread, strtod among them,
// follow it too); other threads and the process locale are untouched. Deleting it gives
// the thread back the locale it had before. It must be deleted on the thread that made
// it, and thread-scoped objects on one thread are deleted in the reverse order of their
// making.
//
// An object serves one thread at a time. Texts passed in are only read during the call
// and stay the caller's.
#pragma once

#include <locale.h>

#include "WinTypes.h"
#include "ZelkString.h"

class CNLS
{
public:
    // Unit factors.
    static constexpr double dCmsPerInch = 2.54;
    static constexpr double dInchesPerCm = 0.3937;
    static constexpr double dKgsPerPound = 0.453592;
    static constexpr double dPoundsPerKg = 2.20462;

    // Where a locale name takes effect.
    enum LocaleScope
    {
        ProcessScope,
        ThreadScope
    };

    // Date-format selectors; no operation of the class reads them.
    static constexpr int NLS_DATE_FORMAT_TIME = 1;
    static constexpr int NLS_DATE_FORMAT_DATE = 2;
    static constexpr int NLS_DATE_FORMAT_TIME_NO_SECS = 4;
    static constexpr int NLS_STRING_DATE_AND_TIME_FORMAT_DATE = 8;

    // Conventions of the process's current locale; no locale name is recorded.
    CNLS();
    // With bNoInit true every text is empty and the default digit count is 0.
    explicit CNLS(bool bNoInit);
    // A POSIX locale name ("fr_CA", "de_DE.utf8") or a Windows language id ("0409").
    // The text is copied; the caller keeps it.
    explicit CNLS(LPCTSTR szLocale);
    // szNumberFormat "standard" or "commadecimal" overrides the locale's separators.
    CNLS(LPCTSTR szLocale, LPCTSTR szNumberFormat);
    // The same, with the locale in force where eScope says.
    CNLS(LPCTSTR szLocale, LocaleScope eScope);
    CNLS(LPCTSTR szLocale, LPCTSTR szNumberFormat, LocaleScope eScope);
    // A thread-scoped object gives its thread the previous locale back.
    virtual ~CNLS();

    // Sets the process locale (the thread's, for a thread-scoped object) from a locale name
    // or language id and loads its conventions.
    virtual void Init(LPCTSTR szLocale);
    virtual void Init(LPCTSTR szLocale, LPCTSTR szNumberFormat);
    // Loads the conventions of the process's current locale; lcid is not used (pass -1).
    virtual void Init(DWORD lcid);

    // iDigits -1 uses the locale's default count; bIncludeTsndSep groups thousands.
    // A result that does not fit in 19 characters gives the empty text.
    virtual zelkString ToCurrencyString(LPCTSTR szNumber, int iDigits, bool bIncludeTsndSep);
    virtual zelkString ToCurrencyString(double fNumber, int iDigits, bool bIncludeTsndSep);
    virtual zelkString ToNumberString(LPCTSTR szNumber, int iDigits, bool bIncludeTsndSep);
    virtual zelkString ToNumberString(double fNumber, int iDigits, bool bIncludeTsndSep);

    virtual zelkString GetCurrencySymbol();

    // Locale texts to numbers; a text that is no number gives 0.
    virtual double FromCurrencyString(LPCTSTR szNumber);
    virtual double FromNumberString(LPCTSTR szNumber);
    // Multiplier applies only when the text holds the decimal separator; rounds half
    // away from zero.
    virtual int IntegerFromCurrencyString(LPCTSTR szNumber, int Multiplier);
    virtual int IntegerFromNumberString(LPCTSTR szNumber, int Multiplier);
    // The same read in 64 bits without clamping: false, nValue untouched, when the value
    // lies beyond them.
    bool Integer64FromCurrencyString(LPCTSTR szNumber, int Multiplier, long long& nValue);
    bool Integer64FromNumberString(LPCTSTR szNumber, int Multiplier, long long& nValue);

    virtual bool IsDecimalSeperator(char c);
    virtual bool UseMetric();

    virtual zelkString GetTimeSeparator();
    virtual zelkString GetTimeFormat();
    virtual zelkString GetTimeFormatNoSecs();

    // Process-wide and one-way: only the exact text "metric" switches to metric.
    // Called once at start-up, before the threads that read it exist.
    static void InitializeMeasurementSystem(LPCTSTR szSystem);

protected:
    void RecordLocale(LPCTSTR szLocale);
    // dValue times Multiplier when szNumber holds the decimal separator, else dValue.
    double Scaled(LPCTSTR szNumber, double dValue, int Multiplier) const;
    bool LocaleIs(const char* szName) const;
    // strfmon into 20 bytes; the empty text when the result does not fit.
    zelkString FormatMoney(double fNumber, const char* szFormat);
    // Puts the locale of that name in force for the scope; false when the platform lacks it.
    bool ApplyLocale(const char* szName);

    char m_szDecimal[5];
    char m_szDateFormat[20];
    char m_szTimeFormat[20];
    char m_szTimeFormatNoSecs[20];
    char m_szShortDate[20];
    char m_szTimeSeparator[5];
    zelkString m_szLocale;      // the first locale name given; see m_bLocaleRecorded
    bool m_bLocaleRecorded;
    char m_szCurrency[7];
    char m_szThousand[5];
    char m_szBlank[5];
    int32_t m_iDigits;

    LocaleScope m_eScope;
    // The thread-scoped object's locale (shared, never freed) and the one its thread had
    // before; null until the first Init with a name.
    locale_t m_ThreadLocale;
    locale_t m_PreviousLocale;

    // 1 standard (non-metric), 0 metric.
    static int m_iMeasure;
};
