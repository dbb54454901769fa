#include "DataClassNumbers.h"

#include <clocale>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <locale.h>
#include <string>

#include "XMLDataWrapper.h"

namespace
{

locale_t CLocale()
{
    static const locale_t cLocale = newlocale(LC_ALL_MASK, "C", static_cast<locale_t>(nullptr));
    return cLocale;
}

// The C locale on the calling thread for the life of the object, as CNLS's ThreadScope
// applies its own; the thread's locale before it comes back afterwards.
class CLocaleScope
{
public:
    CLocaleScope() : m_previous(CLocale() != static_cast<locale_t>(nullptr) ? uselocale(CLocale()) : nullptr) {}
    ~CLocaleScope()
    {
        if (m_previous != static_cast<locale_t>(nullptr))
            uselocale(m_previous);
    }
    CLocaleScope(const CLocaleScope&) = delete;
    CLocaleScope& operator=(const CLocaleScope&) = delete;

private:
    locale_t m_previous;
};

bool IsDigit(char ch)
{
    return ch >= '0' && ch <= '9';
}

bool IsSpace(char ch)
{
    return ch == ' ' || ch == '\t' || ch == '\n' || ch == '\r' || ch == '\f' || ch == '\v';
}

// The decimal number at the start of szText, as its own text; empty when there is none.
std::string LeadingDecimal(const char* szText)
{
    const char* p = szText;
    while (IsSpace(*p))
        ++p;
    const char* pStart = p;
    if (*p == '+' || *p == '-')
        ++p;
    bool bDigits = false;
    while (IsDigit(*p))
    {
        ++p;
        bDigits = true;
    }
    if (*p == '.')
    {
        ++p;
        while (IsDigit(*p))
        {
            ++p;
            bDigits = true;
        }
    }
    if (!bDigits)
        return std::string();
    if (*p == 'e' || *p == 'E')
    {
        const char* pExponent = p + 1;
        if (*pExponent == '+' || *pExponent == '-')
            ++pExponent;
        if (IsDigit(*pExponent))
        {
            p = pExponent;
            while (IsDigit(*p))
                ++p;
        }
    }
    return std::string(pStart, p);
}

} // namespace

zelkString DataClassNumbers::DoubleText(double dValue)
{
    CLocaleScope scope;
    char szShort[64];
    const int nLength = std::snprintf(szShort, sizeof(szShort), "%f", dValue);
    if (nLength < 0)
        return zelkString();
    if (static_cast<size_t>(nLength) < sizeof(szShort))
        return zelkString(szShort);
    // Numbers beyond about 1e56 need more room.
    std::string strLong(static_cast<size_t>(nLength) + 1, '\0');
    std::snprintf(&strLong[0], strLong.size(), "%f", dValue);
    strLong.resize(static_cast<size_t>(nLength));
    return zelkString(strLong);
}

double DataClassNumbers::DoubleValue(const zelkString& sText)
{
    const std::string strNumber = LeadingDecimal(sText.c_str());
    if (strNumber.empty())
        return 0.0;
    CLocaleScope scope;
    // Too large a number gives HUGE_VAL; too small a one its nearest double, as it stands.
    const double dValue = std::strtod(strNumber.c_str(), nullptr);
    return std::isfinite(dValue) ? dValue : 0.0;
}

bool DataClassNumbers::WriteDouble(XMLDataWrapper* pData, const char* szName, double dValue)
{
    if (dValue == 0.0 && pData->GetNoCreateUnchangedNodes() && !pData->NodeExists(szName, 0))
        return true;
    return pData->SetDataStr(szName, DoubleText(dValue).c_str(), 0);
}
