/*
 * Checks bytes against XML 1.0 by decoding their UTF-8 one character at a time, and turns text
 * into hexadecimal digits and back. CarriesAsText stops at the first byte or character that does
 * not fit, so an empty text passes. ReadBack goes by the encoding attribute alone and does not
 * guess the form from the text.
 */
#include "XMLTextForm.h"

#include <cstdint>
#include <vector>

#include "SupportFunc.h"

namespace
{

// The character XML 1.0 allows in text.
bool IsXMLChar(uint32_t nChar)
{
    if (nChar < 0x20)
        return nChar == 0x09 || nChar == 0x0A || nChar == 0x0D;
    if (nChar < 0xD800)
        return true;
    if (nChar < 0xE000)
        return false;
    if (nChar < 0x10000)
        return nChar != 0xFFFE && nChar != 0xFFFF;
    return nChar <= 0x10FFFF;
}

} // namespace

const char* const XMLTextForm::kEncodingAttribute = "encoding";
const char* const XMLTextForm::kHexEncoding = "hex";

bool XMLTextForm::CarriesAsText(const char* pText, size_t nLen)
{
    // Unsigned, since bytes from 0x80 up would be negative in a signed char and pass the ASCII
    // test below.
    const unsigned char* p = reinterpret_cast<const unsigned char*>(pText);
    size_t i = 0;
    while (i < nLen)
    {
        const unsigned char lead = p[i];
        if (lead < 0x80)
        {
            if (!IsXMLChar(lead))
                return false;
            ++i;
            continue;
        }
        // The sequence's length and the smallest character of that length: a larger form
        // of a smaller character is not UTF-8.
        size_t nFollow = 0;
        uint32_t nChar = 0;
        uint32_t nSmallest = 0;
        // 0xC0 and 0xC1 could only start overlong forms, and a lead above 0xF4 only characters
        // beyond U+10FFFF.
        if (lead >= 0xC2 && lead <= 0xDF)
        {
            nFollow = 1;
            nChar = lead & 0x1F;
            nSmallest = 0x80;
        }
        else if (lead >= 0xE0 && lead <= 0xEF)
        {
            nFollow = 2;
            nChar = lead & 0x0F;
            nSmallest = 0x800;
        }
        else if (lead >= 0xF0 && lead <= 0xF4)
        {
            nFollow = 3;
            nChar = lead & 0x07;
            nSmallest = 0x10000;
        }
        else
            return false;
        // A sequence cut off by the end is refused before its bytes are read: lead 0xE2 with 2
        // bytes left gives 2 <= 2.
        if (nLen - i <= nFollow)
            return false;
        for (size_t k = 1; k <= nFollow; ++k)
        {
            const unsigned char next = p[i + k];
            if ((next & 0xC0) != 0x80)
                return false;
            nChar = (nChar << 6) | (next & 0x3F);
        }
        // E0 80 AF decodes to 0x2F, below 0x800; ED A0 80 decodes to the surrogate 0xD800, which
        // IsXMLChar refuses.
        if (nChar < nSmallest || !IsXMLChar(nChar))
            return false;
        i += nFollow + 1;
    }
    return true;
}

zelkString XMLTextForm::ToHex(const zelkString& strText)
{
    return SupportFunc::FormatStringAsHexValues(reinterpret_cast<const BYTE*>(strText.data()),
                                                static_cast<int>(strText.size()));
}

bool XMLTextForm::ReadBack(const zelkString& strElementText, const zelkString& strEncoding, zelkString& strText,
                           zelkString& strError)
{
    if (strEncoding.empty())
    {
        strText = strElementText;
        return true;
    }
    // The comparison is case-sensitive, so "HEX" is an unknown encoding.
    if (strEncoding != kHexEncoding)
    {
        strError.Format("unknown %s \"%s\"", kEncodingAttribute, strEncoding.c_str());
        return false;
    }
    // The extra byte keeps the buffer non-empty for an empty text.
    std::vector<BYTE> vBytes(strElementText.size() / 2 + 1);
    int nLen = 0;
    if (SupportFunc::ConvertHexStringToBinary(strElementText, vBytes.data(), nLen, static_cast<int>(vBytes.size())) < 0)
    {
        strError.Format("%s %s text that is not pairs of hexadecimal digits", kEncodingAttribute, kHexEncoding);
        return false;
    }
    // The explicit length keeps zero bytes within the text.
    strText.assign(reinterpret_cast<const char*>(vBytes.data()), static_cast<size_t>(nLen));
    return true;
}
