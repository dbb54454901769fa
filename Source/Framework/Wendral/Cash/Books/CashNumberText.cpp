// The cash data's whole numbers read from their text (CashNumberText.h).
#include "CashNumberText.h"

#include <cerrno>
#include <cstdint>
#include <cstdlib>

namespace CashNumberText
{

bool ReadWhole(const std::string& strText, long& lValue)
{
    // The longest 32-bit number, "-2147483648", has 11 characters, so longer text, leading zeros
    // included, is refused before strtoll could overflow.
    if (strText.empty() || strText.size() > 11)
        return false;
    const size_t nDigits = strText[0] == '-' ? 1 : 0;
    // A lone "-" has no digits.
    if (nDigits == strText.size())
        return false;
    for (size_t i = nDigits; i < strText.size(); ++i)
        if (strText[i] < '0' || strText[i] > '9')
            return false;
    errno = 0;
    const long long llValue = std::strtoll(strText.c_str(), nullptr, 10);
    // Eleven characters can still be too large: "99999999999" gets this far and is refused, lValue
    // untouched.
    if (errno != 0 || llValue < INT32_MIN || llValue > INT32_MAX)
        return false;
    lValue = static_cast<long>(llValue);
    return true;
}

} // namespace CashNumberText
