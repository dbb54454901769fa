// Texts of the XML layer carried between the local code page and the engine's UTF-16.
// Plain ASCII reads the same in every code page the lane runs under (all extend ASCII), so
// it is widened and narrowed by hand; any other text goes through the engine's transcoder,
// as zelkStringToWideChar and zelkString's XMLCh constructor do. Element names and most
// values are ASCII, and the transcoder costs far more than the copy.
#pragma once

#include <cstring>
#include <string>

#include <xercesc/util/XMLString.hpp>

#include "ZelkString.h"

// The UTF-16 form of a text, held as long as the converter; null when transcoding failed.
class zelkEngineText
{
public:
    explicit zelkEngineText(const zelkString& strText)
    {
        const size_t nLen = std::strlen(strText.c_str());
        XMLCh* pWide = nLen < kShort ? m_Short : nullptr;
        for (size_t i = 0; pWide != nullptr && i < nLen; ++i)
        {
            const unsigned char ch = static_cast<unsigned char>(strText[i]);
            if (ch >= 0x80)
                pWide = nullptr;
            else
                pWide[i] = ch;
        }
        if (pWide != nullptr)
        {
            pWide[nLen] = 0;
            m_pText = pWide;
            return;
        }
        m_pTranscoded = XERCES_CPP_NAMESPACE::XMLString::transcode(strText.c_str());
        m_pText = m_pTranscoded;
    }
    ~zelkEngineText()
    {
        if (m_pTranscoded != nullptr)
            XERCES_CPP_NAMESPACE::XMLString::release(&m_pTranscoded);
    }
    zelkEngineText(const zelkEngineText&) = delete;
    zelkEngineText& operator=(const zelkEngineText&) = delete;

    const XMLCh* Get() const { return m_pText; }

private:
    static const size_t kShort = 128;
    XMLCh m_Short[kShort];
    // Owned; from the transcoder, for a long or non-ASCII text.
    XMLCh* m_pTranscoded = nullptr;
    const XMLCh* m_pText = nullptr;
};

// The local code page form of the nLen characters at pText (the caller's); empty when the
// transcoder fails.
inline zelkString zelkTextFromEngine(const XMLCh* pText, XMLSize_t nLen)
{
    // Most texts are a short name or value: narrowed on the stack and copied once.
    char szShort[64];
    if (nLen <= sizeof szShort)
    {
        XMLSize_t i = 0;
        for (; i < nLen && pText[i] < 0x80; ++i)
            szShort[i] = static_cast<char>(pText[i]);
        if (i == nLen)
            return zelkString(szShort, nLen);
    }
    zelkString strText(nLen, '\0');
    for (XMLSize_t i = 0; i < nLen; ++i)
    {
        if (pText[i] >= 0x80)
        {
            const std::u16string strWide(pText, pText + nLen);
            return zelkString(strWide.c_str());
        }
        strText[i] = static_cast<char>(pText[i]);
    }
    return strText;
}

// The local code page form of pText (the caller's; null gives ""); empty when the
// transcoder fails.
inline zelkString zelkTextFromEngine(const XMLCh* pText)
{
    if (pText == nullptr)
        return zelkString();
    return zelkTextFromEngine(pText, XERCES_CPP_NAMESPACE::XMLString::stringLen(pText));
}
