// The checks of a text option's value against its definition that the option store shares
// between filling (a value its source gave that cannot stand is refused, and the default
// stands) and validation (which reports that refusal, naming the value the source gave).
#pragma once

#include "ZelkString.h"

class ConstraintType;
class OptionsConfigDefType;

namespace OptionValueChecks
{

// Validation's failure messages of a value outside its range and of one that is no choice.
const char* const kOutOfRange = "Numeric Config Value Out of Range";
const char* const kNotAChoice = "String Config Value not valid for enumeration";

// Why a value cannot stand, in the two forms its reports take.
struct Refusal
{
    // For the load's message: "lies outside its range 1 to 10".
    zelkString sWhy;
    // For validation's report: "Numeric Config Value Out of Range" and its detail.
    zelkString sMsg;
    zelkString sDetail;
};

// True, with why, when the value its source gave cannot stand for the option: a boolean
// option's value that is no true or false word, an integer option's that is no whole number
// or lies outside 32 bits, and, unless the definition names a custom validation command (whose validator
// decides alone), an integer outside a "Numeric" range or a "string" option's value that is
// none of the choices of its "Enumeration". strValue is checked; the reports name strWritten,
// the same value as its source wrote it (" 15 " where the document read gave 15).
bool Refuse(OptionsConfigDefType* pDef, const zelkString& strValue, const zelkString& strWritten, Refusal& refusal);

// A value as the reports name it: each control character escaped ("\t", "\n", "\r", the
// others as "\x1B"), so that a report stays one line whatever the value holds.
zelkString Shown(const zelkString& strValue);

// The detail of a failed range: "Min = %s, Max = %s, Specified Value = %s", the value as
// its source wrote it ("+15", "015", " 15 "), shown.
zelkString RangeDetail(const zelkString& sMin, const zelkString& sMax, const zelkString& sSpecified);
// The detail of a failed length: "Min = %s, Max = %s, Specified Value = %s, Length = %d",
// the value shown and its length in bytes.
zelkString LengthDetail(const zelkString& sMin, const zelkString& sMax, const zelkString& strValue);
// The detail that names a value: "Specified Value = %s", the value shown.
zelkString SpecifiedDetail(const zelkString& strValue);
// Whether the value equals, byte for byte, one of the constraint's choices.
bool IsChoice(ConstraintType* pConstraint, const zelkString& strValue);

} // namespace OptionValueChecks
