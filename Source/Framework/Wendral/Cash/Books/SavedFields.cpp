// The cash books' field codec (SavedFields.h).
#include "SavedFields.h"

#include <cctype>
#include <cstring>

#include "CashNumberText.h"

namespace SavedFields
{

namespace
{

// Turns lists of fields into one line of text and back, for callers that choose the separator.
// Escape keeps separators out of a free text, so Split can cut blindly at each one it finds.
// FieldReader cuts once in its constructor and then checks a field when it is asked for;
// FieldWriter gathers fields and joins them in Text. A failed read returns false and leaves the
// caller's value as it was.
const char kHex[] = "0123456789ABCDEF";

// '%' is escaped too; otherwise a text that already holds "%2C" would come back as a comma.
bool MustEscape(char c)
{
    return static_cast<unsigned char>(c) < 0x20 || std::strchr("%,:;|", c) != nullptr;
}

int HexValue(char c)
{
    const char* p = std::strchr(kHex, std::toupper(static_cast<unsigned char>(c)));
    // strchr also finds the terminating zero, so without the test a zero character would count as
    // digit 16.
    return c != 0 && p != nullptr ? static_cast<int>(p - kHex) : -1;
}

} // namespace

std::vector<std::string> Split(const std::string& strText, char cSeparator)
{
    std::vector<std::string> parts;
    size_t nStart = 0;
    for (size_t nAt = strText.find(cSeparator); nAt != std::string::npos; nAt = strText.find(cSeparator, nStart))
    {
        parts.push_back(strText.substr(nStart, nAt - nStart));
        nStart = nAt + 1;
    }
    // The rest after the last separator is added even when empty, so n separators give n + 1
    // parts: "a,,b" gives "a", "" and "b".
    parts.push_back(strText.substr(nStart));
    return parts;
}

bool OnlyOf(const std::string& strText, const char* szAlso, size_t nMaxLength)
{
    if (strText.empty() || strText.size() > nMaxLength)
        return false;
    for (char c : strText)
        if (!((c >= '0' && c <= '9') || (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') ||
              (c != 0 && std::strchr(szAlso, c) != nullptr)))
            return false;
    return true;
}

std::string Escape(const std::string& strText)
{
    std::string strField;
    for (char c : strText)
    {
        if (!MustEscape(c))
        {
            strField += c;
            continue;
        }
        const unsigned char u = static_cast<unsigned char>(c);
        // A comma (0x2C) becomes "%2C": the high four bits pick '2', the low four 'C'.
        strField += '%';
        strField += kHex[u >> 4];
        strField += kHex[u & 0xF];
    }
    return strField;
}

bool Unescape(const std::string& strField, std::string& strText)
{
    std::string strRead;
    for (size_t n = 0; n < strField.size(); ++n)
    {
        if (strField[n] != '%')
        {
            strRead += strField[n];
            continue;
        }
        // Both digits must lie inside the text: "%2" has size 2, so 0 + 2 >= 2 refuses it.
        if (n + 2 >= strField.size())
            return false;
        const int nH = HexValue(strField[n + 1]);
        const int nL = HexValue(strField[n + 2]);
        if (nH < 0 || nL < 0)
            return false;
        strRead += static_cast<char>(nH * 16 + nL);
        n += 2;
    }
    strText.swap(strRead);
    return true;
}

int VersionOf(const std::string& strText, std::string& strFields)
{
    const size_t nColon = strText.find(':');
    long lVersion = 0;
    // Only one to three digits worth 2 or more make a mark: "2:a" is version 2 with "a", while
    // "1:a" and "1200:a" are version 1 and keep their whole text. A version 1 form must therefore
    // not start like a mark.
    if (nColon != std::string::npos && nColon > 0 && nColon <= 3 &&
        strText.find_first_not_of("0123456789") == nColon && CashNumberText::ReadWhole(strText.substr(0, nColon), lVersion) &&
        lVersion >= 2)
    {
        strFields = strText.substr(nColon + 1);
        return static_cast<int>(lVersion);
    }
    strFields = strText;
    return 1;
}

std::string WithVersion(int nVersion, const std::string& strFields)
{
    return nVersion <= 1 ? strFields : std::to_string(nVersion) + ":" + strFields;
}

FieldReader::FieldReader(const std::string& strText, char cSeparator) : m_vFields(Split(strText, cSeparator)) {}

const std::string& FieldReader::Text(size_t n) const
{
    // Static, because the returned reference has to outlive the call.
    static const std::string kNone;
    return n < m_vFields.size() ? m_vFields[n] : kNone;
}

bool FieldReader::Whole(size_t n, long lMin, long lMax, long& lValue) const
{
    long lRead = 0;
    if (!Has(n) || !CashNumberText::ReadWhole(m_vFields[n], lRead) || lRead < lMin || lRead > lMax)
        return false;
    lValue = lRead;
    return true;
}

bool FieldReader::Free(size_t n, std::string& strText) const
{
    // Absent counts as success, so a text written before the field existed still reads.
    if (!Has(n))
    {
        strText.clear();
        return true;
    }
    return Unescape(m_vFields[n], strText);
}

FieldWriter& FieldWriter::Add(const std::string& strField)
{
    m_vFields.push_back(strField);
    return *this;
}

FieldWriter& FieldWriter::Add(long lValue)
{
    m_vFields.push_back(std::to_string(lValue));
    return *this;
}

FieldWriter& FieldWriter::AddFree(const std::string& strText)
{
    m_vFields.push_back(Escape(strText));
    return *this;
}

std::string FieldWriter::Text(bool bDropEmptyTail) const
{
    // Only the tail is cut: "a", "", "b", "" gives "a,,b", as an empty field in the middle holds
    // the place of those after it.
    size_t nFields = m_vFields.size();
    while (bDropEmptyTail && nFields > 0 && m_vFields[nFields - 1].empty())
        --nFields;
    std::string strText;
    for (size_t n = 0; n < nFields; ++n)
        strText += (n > 0 ? std::string(1, m_cSeparator) : std::string()) + m_vFields[n];
    return strText;
}

} // namespace SavedFields
