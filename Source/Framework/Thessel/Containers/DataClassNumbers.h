// Floating-point members of the generated data classes as the texts documents carry: six
// places after a point ("%f") and read back as the decimal number at the start of a text.
// Both work in the C locale whatever locale the process or the calling thread has, so an
// amount written on a lane set to a comma locale reads back the same everywhere.
//
// Any thread may call; nothing is kept between calls but the one C locale, made on first
// use.
#pragma once

#include "ZelkString.h"

class XMLDataWrapper;

class DataClassNumbers
{
public:
    // The "%f" text of the number: 1.5 gives "1.500000".
    static zelkString DoubleText(double dValue);

    // The decimal number at the start of the text (white space, optional sign, digits with
    // an optional point and fraction, an optional exponent); 0.0 when there is none or when
    // it does not fit a double. Hex, "inf" and "nan" are not numbers here.
    static double DoubleValue(const zelkString& sText);

    // Writes the number as the element szName below the document's active node. An element
    // that is missing stays missing when the document does not create unchanged nodes and
    // the number is 0.0, which is what reading the missing element gives.
    static bool WriteDouble(XMLDataWrapper* pData, const char* szName, double dValue);
};
