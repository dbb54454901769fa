#include "XMLTextForm.h"

#include <cstdint>

namespace
{

const char kHexDigits[] = "0123456789ABCDEF";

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

int HexValue(char ch)
{
    if (ch >= '0' && ch <= '9')
        return ch - '0';
    if (ch >= 'A' && ch <= 'F')
        return ch - 'A' + 10;
    if (ch >= 'a' && ch <= 'f')
        return ch - 'a' + 10;
    return -1;
}

} // namespace

const char* const XMLTextForm::kEncodingAttribute = "encoding";
const char* const XMLTextForm::kHexEncoding = "hex";

bool XMLTextForm::CarriesAsText(const char* pText, size_t nLen)
{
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
        if (nLen - i <= nFollow)
            return false;
        for (size_t k = 1; k <= nFollow; ++k)
        {
            const unsigned char next = p[i + k];
            if ((next & 0xC0) != 0x80)
                return false;
            nChar = (nChar << 6) | (next & 0x3F);
        }
        if (nChar < nSmallest || !IsXMLChar(nChar))
            return false;
        i += nFollow + 1;
    }
    return true;
}

zelkString XMLTextForm::ToHex(const zelkString& strText)
{
    zelkString strHex;
    strHex.reserve(strText.size() * 2);
    for (char ch : strText)
    {
        const unsigned char byte = static_cast<unsigned char>(ch);
        strHex += kHexDigits[byte >> 4];
        strHex += kHexDigits[byte & 0x0F];
    }
    return strHex;
}

bool XMLTextForm::ReadBack(const zelkString& strElementText, const zelkString& strEncoding, zelkString& strText,
                           zelkString& strError)
{
    if (strEncoding.empty())
    {
        strText = strElementText;
        return true;
    }
    if (strEncoding != kHexEncoding)
    {
        strError.Format("unknown %s \"%s\"", kEncodingAttribute, strEncoding.c_str());
        return false;
    }
    if (strElementText.size() % 2 != 0)
    {
        strError.Format("%s %s text of odd length %u", kEncodingAttribute, kHexEncoding,
                        static_cast<unsigned>(strElementText.size()));
        return false;
    }
    zelkString strBytes;
    strBytes.reserve(strElementText.size() / 2);
    for (size_t i = 0; i < strElementText.size(); i += 2)
    {
        const int nHigh = HexValue(strElementText[i]);
        const int nLow = HexValue(strElementText[i + 1]);
        if (nHigh < 0 || nLow < 0)
        {
            strError.Format("%s %s text with a character that is not a hexadecimal digit at %u", kEncodingAttribute,
                            kHexEncoding, static_cast<unsigned>(nHigh < 0 ? i : i + 1));
            return false;
        }
        strBytes += static_cast<char>((nHigh << 4) | nLow);
    }
    strText = strBytes;
    return true;
}
