// What XML 1.0 element text can carry, and the form in which a packet carries a text it
// cannot: control characters other than tab, line feed and carriage return, bytes that are
// not UTF-8 (or not in its shortest form, surrogates, beyond U+10FFFF), U+FFFE and U+FFFF.
// Such a text is written as the element's text of its bytes in upper-case hexadecimal, two
// digits a byte, and the element gets the attribute encoding="hex"; reading gives back the
// same bytes. Every writer and reader of packet texts decides here, so a text is carried
// the same way whichever of them handles it. No state; any thread.
#pragma once

#include <cstddef>

#include "ZelkString.h"

class XMLTextForm
{
public:
    // The attribute that marks an element holding a text in another form, and its value for
    // the hexadecimal form.
    static const char* const kEncodingAttribute;
    static const char* const kHexEncoding;

    // Whether XML 1.0 element text carries the text as it is: UTF-8 of tab, line feed,
    // carriage return and U+0020 to U+D7FF, U+E000 to U+FFFD, U+10000 to U+10FFFF, each
    // character in its shortest form. pText (nLen bytes) stays the caller's.
    static bool CarriesAsText(const char* pText, size_t nLen);
    static bool CarriesAsText(const zelkString& strText) { return CarriesAsText(strText.data(), strText.size()); }

    // The text's bytes as upper-case hexadecimal, two digits a byte, in byte order.
    static zelkString ToHex(const zelkString& strText);

    // The text an element stands for: strElementText as it is when strEncoding (the
    // element's encoding attribute) is empty, the bytes that the hexadecimal digits give
    // when it is "hex". False, with strError saying why and strText unchanged, for another
    // encoding or for digits that are not pairs of hexadecimal digits (either case).
    static bool ReadBack(const zelkString& strElementText, const zelkString& strEncoding, zelkString& strText,
                         zelkString& strError);
};
