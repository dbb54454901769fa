// SavedFields: the one codec of the short texts the cash books keep in the persisted cash
// data (the saved payouts, the kept report, the kept tenders, the start-afresh mark). Such a
// text is fields joined by one separator; each type that is kept this way lists its fields
// at the top of its header, one line a field with the version that added it, and reads and
// writes them through a FieldReader and a FieldWriter:
// - a field is read by its place; a field past the end reads as absent, so an older text
//   (fewer fields) reads, and fields a later version added after the known ones are read past;
// - a free text (a reason) is written escaped, so it holds no separator and a field can
//   follow it;
// - a text whose form changed starts with "<version>:" (a version mark no earlier form can
//   start with); a text without a mark is version 1.
// Nothing here is read as 0 or as empty when it does not read: a field that is no whole
// number, or is out of its range, is refused.
//
// Threads: none of its own; a reader or writer is one caller's.
#pragma once

#include <string>
#include <vector>

namespace SavedFields
{

// The text cut at each separator; an empty text is one empty field, and a text ending in
// the separator has an empty last field.
std::vector<std::string> Split(const std::string& strText, char cSeparator);

// Whether the text is 1 to nMaxLength letters, digits or characters of szAlso.
bool OnlyOf(const std::string& strText, const char* szAlso, size_t nMaxLength);

// A free text as it may stand in a field of any separator: '%', ',', ':', ';', '|' and every
// character below a space are written "%XX" (hexadecimal). Unescape is its inverse; false
// for a text with a '%' not followed by two hexadecimal digits.
std::string Escape(const std::string& strText);
bool Unescape(const std::string& strField, std::string& strText);

// The version mark of a text: "<digits>:" before its fields gives that version and the rest;
// a text without one is version 1, all of it fields.
int VersionOf(const std::string& strText, std::string& strFields);
std::string WithVersion(int nVersion, const std::string& strFields);

class FieldReader
{
public:
    FieldReader(const std::string& strText, char cSeparator);

    size_t Count() const { return m_vFields.size(); }
    // Whether the field n is there (it may be empty).
    bool Has(size_t n) const { return n < m_vFields.size(); }
    // The field n as it stands; empty when it is not there.
    const std::string& Text(size_t n) const;
    // The field n as a whole number within [lMin, lMax]; false (lValue unchanged) when it is
    // not there, or is not such a number.
    bool Whole(size_t n, long lMin, long lMax, long& lValue) const;
    // The field n unescaped (Escape); false when it is there and does not unescape. Absent
    // reads as empty.
    bool Free(size_t n, std::string& strText) const;

private:
    std::vector<std::string> m_vFields;
};

class FieldWriter
{
public:
    explicit FieldWriter(char cSeparator) : m_cSeparator(cSeparator) {}

    // The text as it stands (the caller checked that it fits).
    FieldWriter& Add(const std::string& strField);
    FieldWriter& Add(long lValue);
    // A free text, escaped.
    FieldWriter& AddFree(const std::string& strText);
    // The fields joined; with bDropEmptyTail, the empty fields at its end are left off (an
    // older reader then reads none of them).
    std::string Text(bool bDropEmptyTail = false) const;

private:
    char m_cSeparator;
    std::vector<std::string> m_vFields;
};

} // namespace SavedFields
