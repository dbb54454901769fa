// The names of one enumeration class's own values, with the three conversions that every
// enumeration class makes: text to number, number to text, and the list of all names.
// Tables are constants built at compile time; any thread may read them without a lock.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

#include "WinTypes.h"
#include "ZelkString.h"

// One own value of an enumeration class: its number and the text that stands for it in
// documents and packets.
struct EnumerationValue
{
    int32_t nNumber;
    LPCTSTR szName;
};

class EnumerationValueTable
{
public:
    // Refers to the caller's array, which must outlive the table; the values are listed in
    // declaration order, which is the order of comparison and of the name list.
    template <size_t N>
    constexpr explicit EnumerationValueTable(const EnumerationValue (&values)[N])
        : m_pValues(values), m_nCount(N)
    {
    }

    // The number of the first value whose name equals the whole text, byte for byte and in
    // the same case; -1 when no name does. A null text names no value.
    int32_t NumberOf(LPCTSTR szText) const;

    // The name of the value with this number; the empty text for any other number.
    zelkString NameOf(int32_t nNumber) const;

    // Appends every name, in declaration order, behind what the caller's vector holds.
    void AppendNames(std::vector<zelkString>& vecNames) const;

    // Whether a name equals the whole text; a null text counts as the empty text.
    static bool SameText(const zelkString& sName, LPCTSTR szText);

private:
    const EnumerationValue* m_pValues;
    size_t m_nCount;
};
