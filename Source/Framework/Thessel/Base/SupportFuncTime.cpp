// SupportFunc: time stamps, tick counts, and byte data as hex, base64 and log text.
#include "SupportFunc.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <ctime>

#include <glib.h>

#include "nls.h"
#include "ThreadCancel.h"

std::atomic<uint32_t> SupportFunc::suliFirstValueRequested(0);

namespace
{
const char szUpperHexDigits[] = "0123456789ABCDEF";

// The value of one hex digit of either case, or -1.
int HexDigitValue(char ch)
{
    if (ch >= '0' && ch <= '9')
        return ch - '0';
    if (ch >= 'A' && ch <= 'F')
        return ch - 'A' + 10;
    if (ch >= 'a' && ch <= 'f')
        return ch - 'a' + 10;
    return -1;
}

// The byte of two hex digits, or -1 when either is not one.
int HexPairValue(char chHigh, char chLow)
{
    const int nHigh = HexDigitValue(chHigh);
    const int nLow = HexDigitValue(chLow);
    if (nHigh < 0 || nLow < 0)
        return -1;
    return nHigh * 16 + nLow;
}

// Bytes that an XML text and a log line carry as they are.
bool IsPlainTextByte(unsigned char ch)
{
    return ch == 10 || ch == 13 || (ch >= 32 && ch <= 128);
}
} // namespace

timeb SupportFunc::GetCurrentTimeStamp()
{
    // ftime is deprecated in glibc; the same record is filled from clock_gettime.
    timeb tbNow;
    std::memset(&tbNow, 0, sizeof(tbNow));
    timespec tsNow;
    if (clock_gettime(CLOCK_REALTIME, &tsNow) != 0)
    {
        Trace("Error in SupportFunc::GetCurrentTimeStamp()!");
        return tbNow;
    }
    tbNow.time = tsNow.tv_sec;
    tbNow.millitm = static_cast<unsigned short>(tsNow.tv_nsec / 1000000L);
    return tbNow;
}

int SupportFunc::GetTimeDifference(timeb time_start, timeb time_end)
{
    // Modulo 2^32, as the lane computer's 32-bit time_t and int compute it.
    const uint32_t nSeconds =
        static_cast<uint32_t>(time_end.time) - static_cast<uint32_t>(time_start.time);
    const uint32_t nMilliseconds = nSeconds * 1000u + static_cast<uint32_t>(time_end.millitm) -
                                   static_cast<uint32_t>(time_start.millitm);
    return static_cast<int32_t>(nMilliseconds);
}

void SupportFunc::AddTime(timeb& time_start, LONG tAdd)
{
    int32_t nSum = tAdd % 1000 + static_cast<int32_t>(time_start.millitm);
    int32_t nCarry = nSum / 1000;
    nSum %= 1000;
    if (nSum < 0)
    {
        // Only a negative amount gets here; borrow a second.
        nSum += 1000;
        --nCarry;
    }
    time_start.time += tAdd / 1000 + nCarry;
    time_start.millitm = static_cast<unsigned short>(nSum);
}

LONG SupportFunc::getTickCount()
{
    timespec tsNow;
    clock_gettime(CLOCK_REALTIME, &tsNow);
    const uint32_t nSecond = static_cast<uint32_t>(tsNow.tv_sec);

    uint32_t nFirst = suliFirstValueRequested.load();
    if (nFirst == 0)
    {
        // The first caller sets the origin; a racing one takes the value that won.
        if (suliFirstValueRequested.compare_exchange_strong(nFirst, nSecond))
            nFirst = nSecond;
    }

    const uint32_t nCount =
        (nSecond - nFirst) * 1000u + static_cast<uint32_t>(tsNow.tv_nsec / 1000000L);
    return static_cast<LONG>(nCount);
}

zelkString SupportFunc::GetStrValue(const timeb& tVal)
{
    return GetDateStrValue(tVal, true);
}

zelkString SupportFunc::GetDateStrValue(const timeb& tVal, bool bIncludeMilliseconds)
{
    const time_t tSeconds = tVal.time;
    struct tm tmLocal;
    char szDate[255] = "";
    if (localtime_r(&tSeconds, &tmLocal) != nullptr)
        strftime(szDate, sizeof(szDate), "%Y-%m-%d %H:%M:%S", &tmLocal);

    zelkString strResult;
    if (bIncludeMilliseconds)
        strResult.Format("%s.%03d", szDate, static_cast<int>(tVal.millitm));
    else
        strResult.Format("%s", szDate);
    return strResult;
}

zelkString SupportFunc::GetTimeStrValue(LONG milliseconds, bool bIncludeMilliseconds,
                                        zelkString sLocale)
{
    CNLS nls(sLocale.c_str(), CNLS::ThreadScope);
    const zelkString strSeparator = nls.GetTimeSeparator();

    const int nHours = milliseconds / 3600000;
    const int nMinutes = (milliseconds % 3600000) / 60000;
    const int nSeconds = (milliseconds % 60000) / 1000;
    const int nMilliseconds = milliseconds % 1000;

    zelkString strTime;
    if (nHours <= 0)
        strTime.Format("%02d%s%02d", nMinutes, strSeparator.c_str(), nSeconds);
    else
        strTime.Format("%02d%s%02d%s%02d", nHours, strSeparator.c_str(), nMinutes,
                       strSeparator.c_str(), nSeconds);

    if (!bIncludeMilliseconds)
        return strTime;
    zelkString strResult;
    strResult.Format("%s.%03d", strTime.c_str(), nMilliseconds);
    return strResult;
}

bool SupportFunc::DecodeBinaryData(zelkString& csData, const BYTE* pbData, LONG nLen,
                                   bool Encode64)
{
    try
    {
        csData.clear();
        if (pbData == nullptr || nLen < 1)
            return false;

        if (Encode64)
        {
            gchar* pszBase64 = g_base64_encode(pbData, static_cast<gsize>(nLen));
            csData = pszBase64;
            g_free(pszBase64);
            return true;
        }

        csData.reserve(static_cast<size_t>(nLen) * 2);
        for (LONG i = 0; i < nLen; ++i)
        {
            csData += szUpperHexDigits[pbData[i] >> 4];
            csData += szUpperHexDigits[pbData[i] & 0x0F];
        }
        return true;
    }
    catch (...)
    {
        ThreadCancel::PassOn();
        return false;
    }
}

LONG SupportFunc::EncodeBinaryData(const zelkString& csData, BYTE* pbData, LONG bufferSize,
                                   bool Encode64)
{
    // The buffer size is the bound of every write: the text never decides how much of
    // the caller's memory is used.
    if (pbData == nullptr || bufferSize < 1)
        return 0;

    LONG nWritten = 0;
    try
    {
        if (Encode64)
        {
            gsize nDecoded = 0;
            guchar* pDecoded = g_base64_decode(csData.c_str(), &nDecoded);
            if (pDecoded != nullptr)
            {
                nWritten = static_cast<LONG>(
                    std::min<gsize>(nDecoded, static_cast<gsize>(bufferSize)));
                std::memcpy(pbData, pDecoded, static_cast<size_t>(nWritten));
            }
            g_free(pDecoded);
            return nWritten;
        }

        const size_t nPairs =
            std::min<size_t>(csData.length() / 2, static_cast<size_t>(bufferSize));
        std::memset(pbData, 0, nPairs);

        // Every pair is checked before the first byte is written, so a bad text leaves
        // the buffer cleared rather than half converted.
        for (size_t i = 0; i < nPairs; ++i)
        {
            if (HexPairValue(csData[2 * i], csData[2 * i + 1]) < 0)
                return 0;
        }
        for (size_t i = 0; i < nPairs; ++i)
        {
            m_bWorkData = static_cast<BYTE>(HexPairValue(csData[2 * i], csData[2 * i + 1]));
            pbData[i] = m_bWorkData;
            nWritten = static_cast<LONG>(i + 1);
        }
        return nWritten;
    }
    catch (...)
    {
        ThreadCancel::PassOn();
        return nWritten;
    }
}

int SupportFunc::ConvertHexStringToBinary(zelkString sInputString, BYTE* pData, int& nLen,
                                          int nBufferSize)
{
    nLen = 0;
    if (pData == nullptr || nBufferSize < 1)
        return -1;
    pData[0] = 0;

    const size_t nDigits = sInputString.length();
    const size_t nBytes = nDigits / 2;
    if (nDigits % 2 != 0 || nBytes + 1 > static_cast<size_t>(nBufferSize))
        return -1;
    for (size_t i = 0; i < nBytes; ++i)
    {
        if (HexPairValue(sInputString[2 * i], sInputString[2 * i + 1]) < 0)
            return -1;
    }

    for (size_t i = 0; i < nBytes; ++i)
    {
        pData[nLen] = static_cast<BYTE>(HexPairValue(sInputString[2 * i], sInputString[2 * i + 1]));
        ++nLen;
        pData[nLen] = 0;
    }
    return nLen;
}

zelkString SupportFunc::FormatStringAsHexValues(const BYTE* pData, int nLen)
{
    zelkString strHex;
    if (pData == nullptr || nLen < 1)
        return strHex;
    strHex.reserve(static_cast<size_t>(nLen) * 2);
    for (int i = 0; i < nLen; ++i)
    {
        strHex += szUpperHexDigits[pData[i] >> 4];
        strHex += szUpperHexDigits[pData[i] & 0x0F];
    }
    return strHex;
}

zelkString SupportFunc::FormatStringForDataCapture(const char* pData, int nLen)
{
    zelkString strLine;
    if (pData == nullptr)
        return strLine;

    zelkString strHex;
    zelkString strChars;
    for (int i = 0; i < nLen; ++i)
    {
        const unsigned char ch = static_cast<unsigned char>(pData[i]);
        char szHex[4];
        std::snprintf(szHex, sizeof(szHex), "%02x ", static_cast<unsigned int>(ch));
        strHex += szHex;
        strChars += IsPlainTextByte(ch) ? static_cast<char>(ch) : '.';
    }
    strLine.Format("Length = %d, Data = 0x( %s), '%s'", nLen, strHex.c_str(), strChars.c_str());
    return strLine;
}

zelkString SupportFunc::GetXMLFriendlyDataString(zelkString sSrc, zelkString sAltSeq)
{
    zelkString strResult;
    strResult.reserve(sSrc.length());
    for (const char chByte : sSrc)
    {
        const unsigned char ch = static_cast<unsigned char>(chByte);
        if (IsPlainTextByte(ch))
            strResult += chByte;
        else
            strResult += sAltSeq;
    }
    return strResult;
}
