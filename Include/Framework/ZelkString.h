// The string type of every interface of the framework, and the converters that carry
// texts out to plain character buffers and into the XML engine's 16-bit characters.
#pragma once

#include <cctype>
#include <cstdarg>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include <xercesc/util/XMLString.hpp>

// A standard 8-bit string with a virtual destructor and the framework's extra helpers.
// Plain value: not shared between threads without outside locking.
template <typename CharT>
class zelkStringDef : public std::basic_string<CharT>
{
public:
    typedef std::basic_string<CharT> BaseString;

    // Formatting buffers never grow to this size; a longer result leaves the string empty.
    static const int SIZE_LIMIT = 500000000;

    zelkStringDef(const zelkStringDef&) = default;
    zelkStringDef& operator=(const zelkStringDef&) = default;
    zelkStringDef(zelkStringDef&&) = default;
    zelkStringDef& operator=(zelkStringDef&&) = default;
    virtual ~zelkStringDef() {}

    zelkStringDef() {}
    zelkStringDef(const CharT* psz) : BaseString(psz ? psz : "") {}
    zelkStringDef(const CharT* psz, size_t nLen) : BaseString(psz, nLen) {}
    zelkStringDef(const BaseString& s) : BaseString(s) {}
    zelkStringDef(size_t nCount, CharT ch) : BaseString(nCount, ch) {}

    // Transcodes from UTF-16 to the local code page; empty when the transcoder fails.
    // The XML engine must be started first.
    zelkStringDef(const XMLCh* pszXML)
    {
        AssignTranscoded(pszXML);
    }

    operator const CharT*() const { return this->c_str(); }

    // Keeps the previous contents when the transcoder fails.
    BaseString& operator=(const XMLCh* pszXML)
    {
        AssignTranscoded(pszXML);
        return *this;
    }

    zelkStringDef& operator=(const CharT* psz)
    {
        BaseString::operator=(psz ? psz : "");
        return *this;
    }

    zelkStringDef& operator=(const BaseString& s)
    {
        BaseString::operator=(s);
        return *this;
    }

    // printf-style formatting that replaces the contents; never appends.
    void Format(const CharT* szFormatString, ...)
    {
        if (szFormatString == nullptr)
            return;
        va_list args;
        va_start(args, szFormatString);
        FormatWithArgumentList(szFormatString, args);
        va_end(args);
    }

    // As Format, on the caller's argument list, which is left as it was.
    void FormatWithArgumentList(const CharT* szFormatString, va_list& argList)
    {
        if (szFormatString == nullptr)
            return;
        size_t nSize = 100;
        for (;;)
        {
            CharT* pBuffer = static_cast<CharT*>(std::malloc(nSize));
            if (pBuffer == nullptr)
            {
                this->clear();
                return;
            }
            va_list args;
            va_copy(args, argList);
            int n = std::vsnprintf(pBuffer, nSize, szFormatString, args);
            va_end(args);
            pBuffer[nSize - 1] = 0;
            if (n >= 0 && static_cast<size_t>(n) < nSize)
            {
                BaseString::assign(pBuffer);
                std::free(pBuffer);
                return;
            }
            std::free(pBuffer);
            nSize = (n < 0) ? nSize * 2 : static_cast<size_t>(n) + 1;
            if (nSize > static_cast<size_t>(SIZE_LIMIT - 1))
            {
                this->clear();
                return;
            }
        }
    }

    void MakeUpper()
    {
        for (auto& ch : *this)
            ch = static_cast<CharT>(std::toupper(static_cast<unsigned char>(ch)));
    }

    void MakeLower()
    {
        for (auto& ch : *this)
            ch = static_cast<CharT>(std::tolower(static_cast<unsigned char>(ch)));
    }

    // Removes leading and trailing spaces; with bIncludeCRLF also tabs, CR and LF.
    void Trim(bool bIncludeCRLF)
    {
        const CharT* pszSet = bIncludeCRLF ? "\t\r\n " : " ";
        size_t nFirst = this->find_first_not_of(pszSet);
        if (nFirst == BaseString::npos)
        {
            this->clear();
            return;
        }
        size_t nLast = this->find_last_not_of(pszSet);
        BaseString::assign(this->substr(nFirst, nLast - nFirst + 1));
    }

    // The first nLen characters; a negative count counts as very large.
    zelkStringDef Left(int nLen) const
    {
        return zelkStringDef(this->substr(0, static_cast<size_t>(static_cast<unsigned int>(nLen))));
    }

    // Replaces every occurrence, left to right; the inserted text is never searched again.
    void ReplaceStr(const CharT* pszFind, const CharT* pszReplace)
    {
        if (pszFind == nullptr || *pszFind == 0 || pszReplace == nullptr)
            return;
        const size_t nFindLen = std::strlen(pszFind);
        const size_t nReplaceLen = std::strlen(pszReplace);
        size_t nPos = 0;
        while ((nPos = this->find(pszFind, nPos)) != BaseString::npos)
        {
            BaseString::replace(nPos, nFindLen, pszReplace);
            nPos += nReplaceLen;
        }
    }

private:
    void AssignTranscoded(const XMLCh* pszXML)
    {
        if (pszXML == nullptr)
            return;
        char* pszLocal = XERCES_CPP_NAMESPACE::XMLString::transcode(pszXML);
        if (pszLocal == nullptr)
            return;
        BaseString::assign(pszLocal);
        XERCES_CPP_NAMESPACE::XMLString::release(&pszLocal);
    }
};

typedef zelkStringDef<char> zelkString;

// A caller's text, or "" where it passed none: interfaces of the framework take null for an
// empty text.
inline const char* TextOrEmpty(const char* szText)
{
    return szText != nullptr ? szText : "";
}

// Copies a string into a NUL-terminated buffer that lives as long as the converter.
class zelkStringToMultiByte
{
public:
    explicit zelkStringToMultiByte(zelkString str)
        : buffer(new char[str.length() + 1]), nCpy(static_cast<int>(str.length() + 1))
    {
        std::memcpy(buffer, str.c_str(), str.length() + 1);
    }
    virtual ~zelkStringToMultiByte() { delete[] buffer; }

    // Owned by the converter.
    const char* GetReadOnlyBuffer() const { return buffer; }
    // Text length plus the terminating NUL.
    int getDataLen() const { return nCpy; }

private:
    zelkStringToMultiByte();
    zelkStringToMultiByte(const zelkStringToMultiByte&);
    zelkStringToMultiByte& operator=(const zelkStringToMultiByte&);

    char* buffer;
    int nCpy;
};

// Copies plain 8-bit text into a zelkString, without conversion.
class zelkStringFromMultiByte
{
public:
    explicit zelkStringFromMultiByte(const char* psz) : m_strConverted(psz) {}
    virtual ~zelkStringFromMultiByte() {}

    zelkString& GetResult() { return m_strConverted; }

private:
    zelkStringFromMultiByte();
    zelkStringFromMultiByte(const zelkStringFromMultiByte&);
    zelkStringFromMultiByte& operator=(const zelkStringFromMultiByte&);

    zelkString m_strConverted;
};

// Transcodes from the local code page into the XML engine's UTF-16; the buffer lives
// as long as the converter and is null when transcoding failed.
class zelkStringToWideChar
{
public:
    explicit zelkStringToWideChar(zelkString str)
        : chResult(XERCES_CPP_NAMESPACE::XMLString::transcode(str.c_str()))
    {
    }
    virtual ~zelkStringToWideChar()
    {
        if (chResult != nullptr)
            XERCES_CPP_NAMESPACE::XMLString::release(&chResult);
    }

    const XMLCh* GetReadOnlyBuffer() const { return chResult; }

private:
    zelkStringToWideChar();
    zelkStringToWideChar(const zelkStringToWideChar&);
    zelkStringToWideChar& operator=(const zelkStringToWideChar&);

    XMLCh* chResult;
};

// Writes one time-stamped line to standard output; lines of different threads never interleave.
void Trace(const char* szFormatString, ...) __attribute__((format(printf, 1, 2)));
