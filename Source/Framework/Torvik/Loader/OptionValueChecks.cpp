// The value checks shared by filling and validating the option store.
#include "OptionValueChecks.h"

#include <strings.h>

#include <cctype>
#include <cerrno>
#include <cstdint>
#include <cstdlib>
#include <string>

#include "ChoiceConstraintType.h"
#include "ConstraintType.h"
#include "OptionsConfigDefType.h"
#include "SupportFunc.h"

namespace OptionValueChecks
{

namespace
{

const char* const kBooleanType = "boolean";
const char* const kIntegerType = "integer";
const char* const kStringType = "string";

void Refused(Refusal& refusal, const zelkString& sWhy, const char* szMsg, const zelkString& sDetail)
{
    refusal.sWhy = sWhy;
    refusal.sMsg = szMsg;
    refusal.sDetail = sDetail;
}

enum class WholeNumber
{
    Read,
    NotANumber,
    OutOfRange
};

// The whole number that the text holds, blanks around it allowed: NotANumber when it holds
// anything else, OutOfRange when it lies outside the 32-bit range the options are read in.
WholeNumber ReadWholeNumber(const zelkString& strValue, long long& nValue)
{
    const char* szBegin = strValue.c_str();
    while (std::isspace(static_cast<unsigned char>(*szBegin)))
        ++szBegin;
    if (*szBegin == '\0')
        return WholeNumber::NotANumber;
    char* szEnd = nullptr;
    errno = 0;
    nValue = std::strtoll(szBegin, &szEnd, 10);
    if (szEnd == szBegin)
        return WholeNumber::NotANumber;
    const bool bTooLarge = errno == ERANGE;
    while (std::isspace(static_cast<unsigned char>(*szEnd)))
        ++szEnd;
    if (*szEnd != '\0')
        return WholeNumber::NotANumber;
    return bTooLarge || nValue < INT32_MIN || nValue > INT32_MAX ? WholeNumber::OutOfRange : WholeNumber::Read;
}

// Read unchecked, "abc" would be 0 and "99999" a port number cut to 16 bits. A bound that
// is no number bounds nothing.
bool RefuseInteger(OptionsConfigDefType* pDef, const zelkString& strValue, const zelkString& strWritten,
                   bool bConstraints, Refusal& refusal)
{
    long long nValue = 0;
    const WholeNumber read = ReadWholeNumber(strValue, nValue);
    if (read == WholeNumber::NotANumber)
    {
        Refused(refusal, "is not a whole number", "Numeric Config Value not a whole number", SpecifiedDetail(strWritten));
        return true;
    }
    if (read == WholeNumber::OutOfRange)
    {
        Refused(refusal, "lies outside the range a 32-bit whole number holds", kOutOfRange,
                RangeDetail(std::to_string(INT32_MIN), std::to_string(INT32_MAX), strWritten));
        return true;
    }
    if (!bConstraints)
        return false;
    const int nConstraints = pDef->GetConstraintLength();
    for (int i = 0; i < nConstraints; ++i)
    {
        ConstraintType* pConstraint = pDef->GetConstraint(i);
        if (pConstraint == nullptr || pConstraint->GetType() != "Numeric")
            continue;
        const zelkString sMin = pConstraint->GetMinValue();
        const zelkString sMax = pConstraint->GetMaxValue();
        long long nMin = 0;
        long long nMax = 0;
        const bool bMin = ReadWholeNumber(sMin, nMin) == WholeNumber::Read;
        const bool bMax = ReadWholeNumber(sMax, nMax) == WholeNumber::Read;
        if ((bMin && nValue < nMin) || (bMax && nValue > nMax))
        {
            zelkString sWhy;
            sWhy.Format("lies outside its range %s to %s", bMin ? sMin.c_str() : "any", bMax ? sMax.c_str() : "any");
            Refused(refusal, sWhy, kOutOfRange, RangeDetail(sMin, sMax, strWritten));
            return true;
        }
    }
    return false;
}

// A word its definition does not list would be taken as none of them: a security mode
// that is no mode leaves the scanner off.
bool RefuseChoice(OptionsConfigDefType* pDef, const zelkString& strValue, const zelkString& strWritten,
                  Refusal& refusal)
{
    const int nConstraints = pDef->GetConstraintLength();
    for (int i = 0; i < nConstraints; ++i)
    {
        ConstraintType* pConstraint = pDef->GetConstraint(i);
        if (pConstraint == nullptr || pConstraint->GetType() != "Enumeration" || IsChoice(pConstraint, strValue))
            continue;
        zelkString sChoices;
        const int nChoices = pConstraint->GetChoiceLength();
        for (int j = 0; j < nChoices; ++j)
        {
            ChoiceConstraintType* pChoice = pConstraint->GetChoice(j);
            if (pChoice == nullptr)
                continue;
            if (!sChoices.empty())
                sChoices += ", ";
            sChoices += pChoice->GetValue();
        }
        // A list without choices lists nothing to hold the value to.
        if (sChoices.empty())
            continue;
        zelkString sWhy;
        sWhy.Format("is not one of the values it takes (%s)", sChoices.c_str());
        Refused(refusal, sWhy, kNotAChoice, SpecifiedDetail(strWritten));
        return true;
    }
    return false;
}

} // namespace

bool Refuse(OptionsConfigDefType* pDef, const zelkString& strValue, const zelkString& strWritten, Refusal& refusal)
{
    if (pDef == nullptr)
        return false;
    const zelkString sType = pDef->GetType();
    const bool bConstraints = pDef->GetCustomValidationCommand().empty();
    if (strcasecmp(sType.c_str(), kBooleanType) == 0)
    {
        // Read as a boolean, "banana" would quietly be false.
        if (SupportFunc::ValueIsBool(strValue))
            return false;
        Refused(refusal, "is neither a true nor a false word", "Boolean Config Value neither true nor false",
                SpecifiedDetail(strWritten));
        return true;
    }
    if (sType == kIntegerType)
        return RefuseInteger(pDef, strValue, strWritten, bConstraints, refusal);
    if (sType == kStringType && bConstraints)
        return RefuseChoice(pDef, strValue, strWritten, refusal);
    return false;
}

zelkString Shown(const zelkString& strValue)
{
    static const char szDigits[] = "0123456789ABCDEF";
    zelkString strShown;
    strShown.reserve(strValue.size());
    for (const char ch : strValue)
    {
        const unsigned char byte = static_cast<unsigned char>(ch);
        if (byte >= 0x20 && byte != 0x7F)
            strShown += ch;
        else if (ch == '\t')
            strShown += "\\t";
        else if (ch == '\n')
            strShown += "\\n";
        else if (ch == '\r')
            strShown += "\\r";
        else
        {
            strShown += "\\x";
            strShown += szDigits[byte >> 4];
            strShown += szDigits[byte & 0x0F];
        }
    }
    return strShown;
}

zelkString RangeDetail(const zelkString& sMin, const zelkString& sMax, const zelkString& sSpecified)
{
    zelkString sDetail;
    sDetail.Format("Min = %s, Max = %s, Specified Value = %s", sMin.c_str(), sMax.c_str(), Shown(sSpecified).c_str());
    return sDetail;
}

zelkString LengthDetail(const zelkString& sMin, const zelkString& sMax, const zelkString& strValue)
{
    zelkString sDetail;
    sDetail.Format("Min = %s, Max = %s, Specified Value = %s, Length = %zu", sMin.c_str(), sMax.c_str(),
                   Shown(strValue).c_str(), strValue.size());
    return sDetail;
}

zelkString SpecifiedDetail(const zelkString& strValue)
{
    zelkString sDetail;
    sDetail.Format("Specified Value = %s", Shown(strValue).c_str());
    return sDetail;
}

bool IsChoice(ConstraintType* pConstraint, const zelkString& strValue)
{
    const int nChoices = pConstraint->GetChoiceLength();
    for (int i = 0; i < nChoices; ++i)
    {
        ChoiceConstraintType* pChoice = pConstraint->GetChoice(i);
        if (pChoice != nullptr && pChoice->GetValue() == strValue)
            return true;
    }
    return false;
}

} // namespace OptionValueChecks
