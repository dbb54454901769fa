// SupportFunc: construction, and values, comparisons and texts.
#include "SupportFunc.h"

#include <algorithm>
#include <cctype>
#include <charconv>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <locale>
#include <sstream>
#include <vector>

#include "ParameterList.h"
#include "ThreadCancel.h"

namespace
{

// The environment's locale (LC_ALL, LC_NUMERIC, LANG), made once for the process. When
// the environment names a locale that is not installed, numbers are read in the classic
// locale rather than not at all.
std::locale MakeEnvironmentLocale()
{
    try
    {
        return std::locale("");
    }
    catch (...)
    {
        ThreadCancel::PassOn();
        return std::locale::classic();
    }
}

const std::locale& EnvironmentLocale()
{
    static const std::locale s_locale = MakeEnvironmentLocale();
    return s_locale;
}

// strtol in base 10, clamped to the 32-bit range that long has on the lane computer.
int32_t ReadDecimal32(const zelkString& csVal)
{
    const long long nValue = std::strtoll(csVal.c_str(), nullptr, 10);
    if (nValue > INT32_MAX)
        return INT32_MAX;
    if (nValue < INT32_MIN)
        return INT32_MIN;
    return static_cast<int32_t>(nValue);
}

bool BeginsWith(const zelkString& strText, const char* szPrefix)
{
    return strText.compare(0, std::strlen(szPrefix), szPrefix) == 0;
}

bool Contains(const zelkString& strText, const char* szPart)
{
    return strText.find(szPart) != zelkString::npos;
}

// Truncated toward zero to a 32-bit integer, then made positive. Values beyond the 32-bit
// range saturate instead of wrapping, so a large magnitude stays large.
double Abs32(double dValue)
{
    int32_t nValue = 0;
    if (std::isnan(dValue))
        nValue = 0;
    else if (dValue >= 2147483648.0)
        nValue = INT32_MAX;
    else if (dValue <= -2147483649.0)
        nValue = INT32_MIN;
    else
        nValue = static_cast<int32_t>(dValue);
    return std::fabs(static_cast<double>(nValue));
}

bool NumericCompare(const zelkString& strType, double d1, double d2)
{
    if (BeginsWith(strType, "NUMERICEQUAL"))
        return d1 == d2;
    if (BeginsWith(strType, "NUMERICGTEQ"))
        return d1 >= d2;
    if (BeginsWith(strType, "NUMERICLTEQ"))
        return d1 <= d2;
    if (BeginsWith(strType, "NUMERICGT"))
        return d1 > d2;
    if (BeginsWith(strType, "NUMERICLT"))
        return d1 < d2;
    return false;
}

// The pieces of a wildcard pattern: each '*' alone, the text between them as one piece.
std::vector<zelkString> SplitWildcardPattern(const zelkString& strPattern)
{
    std::vector<zelkString> vSubStrings(1);
    for (size_t i = 0; i < strPattern.size(); ++i)
    {
        const char ch = strPattern[i];
        if (ch != '*')
        {
            vSubStrings.back() += ch;
            continue;
        }
        if (vSubStrings.back().empty())
            vSubStrings.back() = "*";
        else
            vSubStrings.push_back("*");
        if (i + 1 < strPattern.size())
            vSubStrings.push_back(zelkString());
    }
    return vSubStrings;
}

zelkString RepeatText(const zelkString& sPad, int nCount)
{
    zelkString strResult;
    for (int i = 0; i < nCount; ++i)
        strResult += sPad;
    return strResult;
}

} // namespace

SupportFunc::SupportFunc()
{
}

SupportFunc::~SupportFunc()
{
}

// ---- Texts to values ----

int SupportFunc::GetIntValue(const zelkString& csVal)
{
    return ReadDecimal32(csVal);
}

LONG SupportFunc::GetLongValue(const zelkString& csVal)
{
    return ReadDecimal32(csVal);
}

double SupportFunc::GetDoubleValue(const zelkString& csVal)
{
    try
    {
        std::stringstream stream;
        stream.imbue(EnvironmentLocale());
        stream << csVal.c_str();
        double dValue = 0.0;
        stream >> dValue;
        if (stream.fail())
            return 0.0;
        return dValue;
    }
    catch (...)
    {
        ThreadCancel::PassOn();
        return 0.0;
    }
}

char SupportFunc::GetCharValue(const zelkString& csVal)
{
    if (csVal.empty())
        return 0;
    unsigned int nValue = 0;
    // "%2X" reads as "%02X" does: at most two hex digits after optional white space.
    if (std::sscanf(csVal.c_str(), "%2X", &nValue) != 1)
        return 0;
    return static_cast<char>(nValue & 0xFFu);
}

bool SupportFunc::GetBoolValue(const zelkString& csVal)
{
    // The first character after leading blanks, upper-cased: no copy of the text.
    const size_t nFirst = csVal.find_first_not_of(' ');
    if (nFirst == zelkString::npos)
        return false;
    const char ch = static_cast<char>(std::toupper(static_cast<unsigned char>(csVal[nFirst])));
    return ch == 'T' || ch == 'Y' || ch == '1';
}

bool SupportFunc::ValueIsBool(const zelkString& csVal)
{
    static const char* const s_szBoolTexts[] = {"TRUE", "FALSE", "T", "F", "YES", "NO", "Y", "N", "0", "1"};
    zelkString strValue(csVal);
    strValue.Trim(false);
    strValue.MakeUpper();
    for (const char* szText : s_szBoolTexts)
    {
        if (strValue == szText)
            return true;
    }
    return false;
}

// ---- Values to texts ----

zelkString SupportFunc::GetStrValue(LONG lVal)
{
    // The "%d" text of the value, without a formatted print.
    char szText[16];
    const std::to_chars_result written = std::to_chars(szText, szText + sizeof(szText), static_cast<int>(lVal));
    return zelkString(szText, static_cast<size_t>(written.ptr - szText));
}

// The shortest of 15 to 17 significant digits that reads back exactly, written with the
// decimal point of the locale that GetDoubleValue reads with.
zelkString SupportFunc::GetStrValue(double dVal)
{
    std::string strText;
    for (int nPrecision = 15; nPrecision <= 17; ++nPrecision)
    {
        std::ostringstream out;
        out.imbue(std::locale::classic());
        out.precision(nPrecision);
        out << dVal;
        strText = out.str();
        std::istringstream in(strText);
        in.imbue(std::locale::classic());
        double dBack = 0.0;
        in >> dBack;
        if (!in.fail() && dBack == dVal)
            break;
    }
    const char chPoint = std::use_facet<std::numpunct<char>>(EnvironmentLocale()).decimal_point();
    if (chPoint != '.')
    {
        const size_t nPos = strText.find('.');
        if (nPos != std::string::npos)
            strText[nPos] = chPoint;
    }
    return zelkString(strText);
}

zelkString SupportFunc::GetStrValue(bool bVal)
{
    return zelkString(bVal ? "true" : "false");
}

zelkString SupportFunc::GetStrValue(char chVal)
{
    // Widened with its sign whatever the platform's char is: 0x80 gives "FFFFFF80".
    const int nWidened = static_cast<signed char>(chVal);
    zelkString strResult;
    strResult.Format("%02X", static_cast<unsigned int>(nWidened));
    return strResult;
}

zelkString SupportFunc::FormatHexValue(DWORD error)
{
    zelkString strResult;
    strResult.Format("0x%x", static_cast<unsigned int>(error));
    return strResult;
}

zelkString SupportFunc::GetSystemErrorMsg(DWORD /*error*/)
{
    return zelkString("Unknown Linux System Error");
}

// ---- Comparison and patterns ----

bool SupportFunc::CompareValues(zelkString ComparisonType, zelkString Value1, zelkString Value2)
{
    if (Contains(ComparisonType, "-IGNORECASE"))
    {
        Value1.MakeUpper();
        Value2.MakeUpper();
    }

    if (BeginsWith(ComparisonType, "EQUALS"))
        return Value1 == Value2;
    if (BeginsWith(ComparisonType, "NOTEQUAL"))
        return Value1 != Value2;
    if (BeginsWith(ComparisonType, "INCLUDES"))
        return !Value1.empty() && Value1.find(Value2) != zelkString::npos;
    if (BeginsWith(ComparisonType, "STARTWITH"))
        return Value1.compare(0, Value2.size(), Value2) == 0;
    if (BeginsWith(ComparisonType, "ENDWITH"))
    {
        if (Value2.size() > Value1.size())
            return false;
        return Value1.compare(Value1.size() - Value2.size(), Value2.size(), Value2) == 0;
    }
    if (ComparisonType == "BOOL")
        return GetBoolValue(Value1) == GetBoolValue(Value2);
    if (BeginsWith(ComparisonType, "NUMERIC"))
    {
        double d1 = Contains(ComparisonType, "-STRINGLEN") ? static_cast<double>(Value1.size())
                                                          : GetDoubleValue(Value1);
        double d2 = GetDoubleValue(Value2);
        if (Contains(ComparisonType, "-ABS"))
        {
            d1 = Abs32(d1);
            d2 = Abs32(d2);
        }
        return NumericCompare(ComparisonType, d1, d2);
    }
    return false;
}

bool SupportFunc::WildcardCompare(zelkString strFile, zelkString strFileWithWildcards)
{
    if (strFileWithWildcards.empty() || strFile.empty())
        return false;
    strFile.MakeLower();
    strFileWithWildcards.MakeLower();

    const std::vector<zelkString> vSubStrings = SplitWildcardPattern(strFileWithWildcards);
    zelkString strRemaining(strFile);
    for (size_t j = 0; j < vSubStrings.size(); ++j)
    {
        const int nPos = WildcardCompareHelper(strRemaining, vSubStrings[j], j == 0, j + 1 == vSubStrings.size());
        if (nPos < 0)
            return false;
        if (nPos > 0)
            strRemaining = zelkString(strRemaining.substr(static_cast<size_t>(nPos)));
    }
    return true;
}

int SupportFunc::WildcardCompareHelper(zelkString strCompareTo, zelkString strSubStringWithWildcards,
                                       bool bMustLeftAlign, bool bMustRightAlign)
{
    if (strSubStringWithWildcards == "*")
        return 0;
    const int a = static_cast<int>(strCompareTo.size());
    const int b = static_cast<int>(strSubStringWithWildcards.size());
    if (a < b)
        return -1;
    const int nLast = bMustLeftAlign ? 1 : a - b + 1;
    const int nFirst = bMustRightAlign ? a - b : 0;
    if (nFirst >= nLast)
        return -1;
    for (int nStart = nFirst; nStart < nLast; ++nStart)
    {
        bool bMatch = true;
        for (int k = 0; k < b && bMatch; ++k)
        {
            const char chPattern = strSubStringWithWildcards[static_cast<size_t>(k)];
            bMatch = chPattern == '?' || chPattern == strCompareTo[static_cast<size_t>(nStart + k)];
        }
        if (bMatch)
            return nStart + b;
    }
    return -1;
}

// ---- Padding and masks ----

zelkString SupportFunc::padl(zelkString sInput, int nLen, zelkString sPad)
{
    if (nLen <= 0 || sInput.size() >= static_cast<size_t>(nLen))
        return sInput;
    return RepeatText(sPad, nLen - static_cast<int>(sInput.size())) + sInput;
}

zelkString SupportFunc::padr(zelkString sInput, int nLen, zelkString sPad)
{
    if (nLen <= 0 || sInput.size() >= static_cast<size_t>(nLen))
        return sInput;
    return sInput + RepeatText(sPad, nLen - static_cast<int>(sInput.size()));
}

zelkString SupportFunc::ConvertItemDataWithInputMask(zelkString sItemID, zelkString sInputMask)
{
    const int n = static_cast<int>(std::max(sItemID.size(), sInputMask.size()));
    const zelkString strItem = padr(sItemID, n, "0");
    const zelkString strMask = padr(sInputMask, n, "0");
    zelkString strResult;
    for (size_t i = 0; i < static_cast<size_t>(n); ++i)
        strResult += strMask[i] == '?' ? strItem[i] : strMask[i];
    return strResult;
}

// ---- Input validation ----

bool SupportFunc::ValidateInputs(ParameterList* pTest, ParameterList* pIn, zelkString& strError)
{
    try
    {
        const unsigned int nExpected = pTest != nullptr ? pTest->size() : 0;
        const unsigned int nActual = pIn != nullptr ? pIn->size() : 0;
        if (nExpected != nActual)
        {
            strError.Format("Input parameters invalid: number of parameters incorrect (expected=%d, actual=%d)",
                            static_cast<int>(nExpected), static_cast<int>(nActual));
            return false;
        }
        for (unsigned int i = 0; i < nExpected; ++i)
        {
            const ParameterList::ParameterDataType* pExpected = pTest->ItemData(i);
            if (pExpected->ElementName.empty())
                continue;
            const ParameterList::ParameterDataType* pActual = pIn->ItemDataByName(pExpected->ElementName.c_str());
            if (pActual == nullptr)
            {
                strError.Format("Input parameter missing: %s", pExpected->ElementName.c_str());
                return false;
            }
            if (pActual->dcType != pExpected->dcType)
            {
                strError.Format("Input parameter type mismatch: %s", pExpected->ElementName.c_str());
                return false;
            }
        }
        return true;
    }
    catch (...)
    {
        ThreadCancel::PassOn();
        return false;
    }
}
