// CashNumberText: the one reader of the whole numbers the cash data keeps as text (detail
// entries, saved payouts): decimal digits, an optional '-' before them, nothing else, within
// 32 bits. Text that is not such a number is refused, never read as 0.
#pragma once

#include <string>

namespace CashNumberText
{

// False (lValue unchanged) for text that is not a whole number of 32 bits.
bool ReadWhole(const std::string& strText, long& lValue);

} // namespace CashNumberText
