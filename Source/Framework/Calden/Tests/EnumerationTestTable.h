// The value tables of enumeration tests and the check that an enumeration class converts
// each of its values between number and name, and nothing else.
#pragma once

#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <string>
#include <vector>

#include "ZelkString.h"

namespace EnumerationTesting
{

// One row of a class's value table: the number, the name, and the number of the
// enumerator declared under that name.
struct ExpectedValue
{
    int nNumber;
    std::string sName;
    int nEnumerator;
};

template <typename Enum>
std::vector<ExpectedValue> ExpectedValues();

// VALUE(n, NAME) only compiles when the class declares the enumerator NAME (its own or, in a
// derived class, its root's). Tables are written inside namespace EnumerationTesting.
#define VALUE(number, name) ExpectedValue{ number, #name, Enum::name }
#define VALUE_TABLE(Class, ...)                        \
    template <>                                        \
    std::vector<ExpectedValue> ExpectedValues<Class>() \
    {                                                  \
        using Enum = Class;                            \
        return { __VA_ARGS__ };                        \
    }

inline bool IsOwnName(const std::vector<ExpectedValue>& values, const std::string& sText)
{
    return std::any_of(values.begin(), values.end(),
                       [&](const ExpectedValue& value) { return value.sName == sText; });
}

inline bool IsOwnNumber(const std::vector<ExpectedValue>& values, int nNumber)
{
    return std::any_of(values.begin(), values.end(),
                       [&](const ExpectedValue& value) { return value.nNumber == nNumber; });
}

inline std::string InCase(std::string sText, bool bUpper)
{
    for (char& ch : sText)
    {
        const unsigned char uch = static_cast<unsigned char>(ch);
        ch = static_cast<char>(bUpper ? std::toupper(uch) : std::tolower(uch));
    }
    return sText;
}

// Texts close to a name that must still name nothing: a name matches only in full, in its
// own case, without blanks, and never by its number written in digits.
inline std::vector<std::string> NearMisses(const ExpectedValue& value)
{
    const std::string& sName = value.sName;
    return {
        InCase(sName, false),
        InCase(sName, true),
        " " + sName,
        sName + " ",
        sName.substr(0, sName.size() - 1),
        sName + "_",
        std::to_string(value.nNumber),
    };
}

// Checks every value of the table (all the class's names, in list order) by name, by number
// and against the near misses of its name, and that each number of nameless is kept and
// prints the empty text.
template <typename Enum>
void CheckValues(const std::vector<ExpectedValue>& values, int nEndOfList, const std::vector<int>& nameless)
{
    EXPECT_EQ(Enum::VALUE_UNKNOWN, -1);
    EXPECT_EQ(Enum::VALUE_END_OF_LIST, nEndOfList);

    std::vector<zelkString> vecNames;
    Enum::GetContainedValueList(vecNames);
    ASSERT_EQ(vecNames.size(), values.size());

    for (size_t i = 0; i < values.size(); ++i)
    {
        const ExpectedValue& expected = values[i];
        SCOPED_TRACE(expected.sName);
        EXPECT_EQ(expected.nEnumerator, expected.nNumber);
        EXPECT_EQ(std::string(vecNames[i]), expected.sName) << "names are listed in declaration order";

        const Enum byName(expected.sName.c_str());
        EXPECT_EQ(byName.Value(), expected.nNumber);
        const Enum byNumber(byName.Value());
        EXPECT_EQ(std::string(byNumber.StringOf()), expected.sName);
        EXPECT_TRUE(byNumber == expected.sName.c_str());

        Enum assigned;
        assigned = expected.sName.c_str();
        EXPECT_EQ(assigned.Value(), expected.nNumber);
        const Enum byEnumerator(static_cast<typename Enum::ContainedValues>(expected.nNumber));
        EXPECT_EQ(std::string(byEnumerator.StringOf()), expected.sName);

        for (const std::string& sMiss : NearMisses(expected))
        {
            if (IsOwnName(values, sMiss))
                continue;
            Enum missed(expected.nNumber);
            missed = sMiss.c_str();
            EXPECT_EQ(missed.Value(), -1) << "\"" << sMiss << "\" replaces the value held before with -1";
            EXPECT_FALSE(byNumber == sMiss.c_str()) << "\"" << sMiss << "\"";
        }
    }

    for (const char* szText : { "", "VALUE_UNKNOWN", "VALUE_END_OF_LIST" })
    {
        const Enum fromText(szText);
        EXPECT_EQ(fromText.Value(), -1) << "\"" << szText << "\"";
    }

    for (int nNumber : nameless)
    {
        const Enum unnamed(nNumber);
        EXPECT_EQ(unnamed.Value(), nNumber);
        EXPECT_EQ(std::string(unnamed.StringOf()), "") << nNumber;
        EXPECT_TRUE(unnamed == "") << nNumber;
    }
}

} // namespace EnumerationTesting
