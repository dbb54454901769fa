#include "SupportFunc.h"

#include <gtest/gtest.h>

#include <chrono>
#include <clocale>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <string>
#include <thread>
#include <vector>

namespace
{

typedef std::vector<BYTE> Bytes;

timeb Stamp(int64_t nSeconds, unsigned short nMilliseconds)
{
    timeb tb;
    std::memset(&tb, 0, sizeof(tb));
    tb.time = static_cast<time_t>(nSeconds);
    tb.millitm = nMilliseconds;
    return tb;
}

// Moves the origin of getTickCount, so that a test can reach the wrap in seconds.
class TickCountProbe : public SupportFunc
{
public:
    static void SetFirstSecond(uint32_t nSecond) { suliFirstValueRequested = nSecond; }
};

uint32_t RealTimeSecond()
{
    timespec ts;
    clock_gettime(CLOCK_REALTIME, &ts);
    return static_cast<uint32_t>(ts.tv_sec);
}

// Polls the tick count until the condition holds; false after a generous time-out.
template <typename Condition>
bool WaitForTick(Condition bDone, LONG& nTick)
{
    const auto tDeadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    while (std::chrono::steady_clock::now() < tDeadline)
    {
        nTick = SupportFunc::getTickCount();
        if (bDone(nTick))
            return true;
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    return false;
}

// Sets the process time zone for one test and puts the old one back.
class ScopedTimeZone
{
public:
    explicit ScopedTimeZone(const char* szZone)
    {
        const char* szOld = std::getenv("TZ");
        m_bHadZone = szOld != nullptr;
        if (m_bHadZone)
            m_strOldZone = szOld;
        setenv("TZ", szZone, 1);
        tzset();
    }
    ~ScopedTimeZone()
    {
        if (m_bHadZone)
            setenv("TZ", m_strOldZone.c_str(), 1);
        else
            unsetenv("TZ");
        tzset();
    }

private:
    bool m_bHadZone;
    std::string m_strOldZone;
};

} // namespace

// ---- Time stamps ----

TEST(SupportFuncTime, CurrentTimeStampFollowsTheRealTimeClock)
{
    // The same clock as bounds: time() reads the coarse clock, which lags a tick behind and
    // can still show the old second when the stamp already has the new one.
    timespec tsBefore{};
    timespec tsAfter{};
    clock_gettime(CLOCK_REALTIME, &tsBefore);
    const timeb tbNow = SupportFunc::GetCurrentTimeStamp();
    clock_gettime(CLOCK_REALTIME, &tsAfter);
    const time_t tBefore = tsBefore.tv_sec;
    const time_t tAfter = tsAfter.tv_sec;
    EXPECT_GE(tbNow.time, tBefore);
    EXPECT_LE(tbNow.time, tAfter);
    EXPECT_LT(tbNow.millitm, 1000);
    EXPECT_EQ(0, tbNow.timezone);
    EXPECT_EQ(0, tbNow.dstflag);
}

TEST(SupportFuncTime, TimeStampDifferenceMatchesTheMonotonicClock)
{
    const auto tStart = std::chrono::steady_clock::now();
    const timeb tbStart = SupportFunc::GetCurrentTimeStamp();
    std::this_thread::sleep_for(std::chrono::milliseconds(150));
    const timeb tbEnd = SupportFunc::GetCurrentTimeStamp();
    const auto nElapsed = std::chrono::duration_cast<std::chrono::milliseconds>(
                              std::chrono::steady_clock::now() - tStart)
                              .count();

    const int nDifference = SupportFunc::GetTimeDifference(tbStart, tbEnd);
    EXPECT_GE(nDifference, 140);
    EXPECT_LE(nDifference, nElapsed + 20);
}

TEST(SupportFuncTime, TimeDifferenceAcrossSecondsAndThe32BitSecondWrap)
{
    const struct
    {
        timeb tbStart;
        timeb tbEnd;
        int nExpected;
    } aCases[] = {
        {Stamp(10, 900), Stamp(12, 100), 1200},
        {Stamp(12, 100), Stamp(10, 900), -1200},
        {Stamp(10, 0), Stamp(10, 999), 999},
        {Stamp(10, 500), Stamp(10, 500), 0},
        // Past the last second a signed 32-bit time_t holds: still one second apart.
        {Stamp(2147483647LL, 500), Stamp(2147483648LL, 500), 1000},
        {Stamp(4294967295LL, 0), Stamp(4294967296LL, 1), 1001},
        // More than 2^31 ms apart wraps as the lane computer's int does.
        {Stamp(0, 0), Stamp(2147484, 0), -2147483296},
    };
    for (const auto& c : aCases)
        EXPECT_EQ(c.nExpected, SupportFunc::GetTimeDifference(c.tbStart, c.tbEnd))
            << c.tbStart.time << "." << c.tbStart.millitm << " -> " << c.tbEnd.time << "."
            << c.tbEnd.millitm;
}

TEST(SupportFuncTime, AddTimeCarriesWholeSeconds)
{
    const struct
    {
        timeb tbStart;
        LONG nAdd;
        int64_t nSeconds;
        unsigned short nMilliseconds;
    } aCases[] = {
        {Stamp(10, 700), 1500, 12, 200},  {Stamp(10, 0), 999, 10, 999},
        {Stamp(10, 1), 999, 11, 0},       {Stamp(10, 999), 1, 11, 0},
        {Stamp(10, 500), 0, 10, 500},     {Stamp(10, 0), 86400000, 86410, 0},
        {Stamp(2147483647LL, 999), 1, 2147483648LL, 0},
        {Stamp(10, 200), -1500, 8, 700}, // no caller goes back, but it stays a valid stamp
    };
    for (const auto& c : aCases)
    {
        timeb tb = c.tbStart;
        SupportFunc::AddTime(tb, c.nAdd);
        EXPECT_EQ(c.nSeconds, static_cast<int64_t>(tb.time)) << c.nAdd;
        EXPECT_EQ(c.nMilliseconds, tb.millitm) << c.nAdd;
        EXPECT_EQ(c.nAdd, SupportFunc::GetTimeDifference(c.tbStart, tb));
    }
}

TEST(SupportFuncTime, TimeStampTextsInLocalTime)
{
    ScopedTimeZone zone("UTC0");
    timeb tb = Stamp(1700000000, 123);
    EXPECT_EQ("2023-11-14 22:13:20.123", SupportFunc::GetStrValue(tb));
    EXPECT_EQ("2023-11-14 22:13:20.123", SupportFunc::GetDateStrValue(tb, true));
    EXPECT_EQ("2023-11-14 22:13:20", SupportFunc::GetDateStrValue(tb, false));
    tb.millitm = 45;
    EXPECT_EQ("2023-11-14 22:13:20.045", SupportFunc::GetStrValue(tb));

    ScopedTimeZone plusOne("CET-1");
    EXPECT_EQ("2023-11-14 23:13:20", SupportFunc::GetDateStrValue(tb, false));
}

TEST(SupportFuncTime, DurationTexts)
{
    const std::string strLocale = setlocale(LC_ALL, nullptr);
    const struct
    {
        LONG nMilliseconds;
        bool bWithMilliseconds;
        const char* szExpected;
    } aCases[] = {
        {3725042, true, "01:02:05.042"}, {3725042, false, "01:02:05"},
        {65000, false, "01:05"},         {59999, true, "00:59.999"},
        {3600000, false, "01:00:00"},    {0, true, "00:00.000"},
        {90000000, false, "25:00:00"}, // hours do not wrap at a day
    };
    for (const auto& c : aCases)
        EXPECT_EQ(c.szExpected,
                  SupportFunc::GetTimeStrValue(c.nMilliseconds, c.bWithMilliseconds, "en_US"))
            << c.nMilliseconds;
    setlocale(LC_ALL, strLocale.c_str());
}

// ---- Tick count ----

TEST(SupportFuncTime, FirstTickCountIsWithinTheFirstSecond)
{
    TickCountProbe::SetFirstSecond(0);
    const LONG nFirst = SupportFunc::getTickCount();
    EXPECT_GE(nFirst, 0);
    EXPECT_LE(nFirst, 999);
}

TEST(SupportFuncTime, TickCountFollowsTheMonotonicClock)
{
    const LONG nStart = SupportFunc::getTickCount();
    const auto tStart = std::chrono::steady_clock::now();
    std::this_thread::sleep_for(std::chrono::milliseconds(200));
    const LONG nEnd = SupportFunc::getTickCount();
    const auto nElapsed = std::chrono::duration_cast<std::chrono::milliseconds>(
                              std::chrono::steady_clock::now() - tStart)
                              .count();

    const DWORD nInterval = static_cast<DWORD>(nEnd) - static_cast<DWORD>(nStart);
    EXPECT_GE(nInterval, 190u);
    EXPECT_LE(nInterval, static_cast<DWORD>(nElapsed) + 20u);
}

// After about 24.8 days the count turns negative; the interval across that point, taken
// modulo 2^32, is still the elapsed time and never a negative wait.
TEST(SupportFuncTime, TickIntervalStaysPositiveWhenTheCountTurnsNegative)
{
    TickCountProbe::SetFirstSecond(RealTimeSecond() - 2147481u); // 1.6 to 2.7 s before
    const LONG nBefore = SupportFunc::getTickCount();
    const auto tBefore = std::chrono::steady_clock::now();
    ASSERT_GT(nBefore, 2147480000);

    LONG nAfter = 0;
    ASSERT_TRUE(WaitForTick([](LONG n) { return n < 0; }, nAfter));
    const auto nElapsed = std::chrono::duration_cast<std::chrono::milliseconds>(
                              std::chrono::steady_clock::now() - tBefore)
                              .count();

    const DWORD nInterval = static_cast<DWORD>(nAfter) - static_cast<DWORD>(nBefore);
    EXPECT_LT(nInterval, 0x80000000u); // a forward step, not a huge or negative one
    EXPECT_NEAR(static_cast<double>(nElapsed), static_cast<double>(nInterval), 30.0);
}

TEST(SupportFuncTime, TickCountWrapsModulo2To32)
{
    TickCountProbe::SetFirstSecond(RealTimeSecond() - 4294965u); // 1.3 to 2.3 s before
    const LONG nBefore = SupportFunc::getTickCount();
    const auto tBefore = std::chrono::steady_clock::now();
    ASSERT_LT(nBefore, 0);

    LONG nAfter = 0;
    ASSERT_TRUE(WaitForTick([](LONG n) { return n >= 0; }, nAfter)); // wrapped through zero
    const auto nElapsed = std::chrono::duration_cast<std::chrono::milliseconds>(
                              std::chrono::steady_clock::now() - tBefore)
                              .count();

    EXPECT_LT(nAfter, 2000);
    const DWORD nInterval = static_cast<DWORD>(nAfter) - static_cast<DWORD>(nBefore);
    EXPECT_NEAR(static_cast<double>(nElapsed), static_cast<double>(nInterval), 30.0);
}

// ---- Bytes as text ----

TEST(SupportFuncBinary, HexAndBase64RoundTrips)
{
    Bytes allBytes;
    for (int i = 0; i < 256; ++i)
        allBytes.push_back(static_cast<BYTE>(i));
    std::string strAllHex;
    for (int i = 0; i < 256; ++i)
    {
        char sz[3];
        std::snprintf(sz, sizeof(sz), "%02X", i);
        strAllHex += sz;
    }

    const struct
    {
        Bytes bytes;
        bool bBase64;
        std::string strText;
    } aCases[] = {
        {{0x00, 0xAB}, false, "00AB"},
        {{0x02, 0xA0, 0x1F}, false, "02A01F"},
        {allBytes, false, strAllHex},
        {{'a', 'b', 'c'}, true, "YWJj"},
        {{'a'}, true, "YQ=="},
        {{'a', 'b'}, true, "YWI="},
        {{0x00, 0xFF, 0x80, 0x7F}, true, "AP+Afw=="},
    };
    SupportFunc support;
    for (const auto& c : aCases)
    {
        zelkString strText("old");
        EXPECT_TRUE(support.DecodeBinaryData(strText, c.bytes.data(),
                                             static_cast<LONG>(c.bytes.size()), c.bBase64));
        EXPECT_EQ(c.strText, strText);

        Bytes decoded(c.bytes.size() + 4, 0xEE);
        const LONG nDecoded = support.EncodeBinaryData(
            strText, decoded.data(), static_cast<LONG>(decoded.size()), c.bBase64);
        ASSERT_EQ(static_cast<LONG>(c.bytes.size()), nDecoded) << c.strText;
        EXPECT_EQ(c.bytes, Bytes(decoded.begin(), decoded.begin() + nDecoded)) << c.strText;
    }
}

TEST(SupportFuncBinary, NoBytesGiveFalseAndEmptyText)
{
    SupportFunc support;
    const BYTE abData[] = {1};
    for (bool bBase64 : {false, true})
    {
        zelkString strText("old");
        EXPECT_FALSE(support.DecodeBinaryData(strText, nullptr, 4, bBase64));
        EXPECT_TRUE(strText.empty());
        strText = "old";
        EXPECT_FALSE(support.DecodeBinaryData(strText, abData, 0, bBase64));
        EXPECT_TRUE(strText.empty());
    }
}

// The buffer size bounds every write; bad or partial texts give no bytes.
TEST(SupportFuncBinary, HexTextToBytesStaysInsideTheBuffer)
{
    const struct
    {
        const char* szText;
        LONG nBufferSize;
        LONG nExpected;
        Bytes expectedBuffer; // the whole buffer of nBufferSize bytes afterwards
    } aCases[] = {
        {"00AB", 2, 2, {0x00, 0xAB}},
        {"00ab", 2, 2, {0x00, 0xAB}},
        {"00AB1", 3, 2, {0x00, 0xAB, 0xEE}},       // an odd last digit is ignored
        {"00AB1", 1, 1, {0x00}},                   // reading stops at the buffer size
        {"FF0102", 2, 2, {0xFF, 0x01}},
        {"A", 2, 0, {0xEE, 0xEE}},                 // shorter than a pair
        {"", 2, 0, {0xEE, 0xEE}},
        {"0G12", 3, 0, {0x00, 0x00, 0xEE}},        // not a hex pair: cleared, no bytes
        {"12 3", 3, 0, {0x00, 0x00, 0xEE}},
        {"-1", 2, 0, {0x00, 0xEE}},
        {"00AB", 0, 0, {}},                        // no size: nothing may be written
        {"00AB", -5, 0, {}},
    };
    SupportFunc support;
    for (const auto& c : aCases)
    {
        Bytes buffer(static_cast<size_t>(c.nBufferSize > 0 ? c.nBufferSize : 0) + 8, 0xEE);
        EXPECT_EQ(c.nExpected, support.EncodeBinaryData(c.szText, buffer.data(), c.nBufferSize,
                                                        false))
            << "'" << c.szText << "' in " << c.nBufferSize;
        Bytes expected = c.expectedBuffer;
        expected.resize(buffer.size(), 0xEE); // nothing written behind the buffer
        EXPECT_EQ(expected, buffer) << "'" << c.szText << "' in " << c.nBufferSize;
    }
    EXPECT_EQ(0, support.EncodeBinaryData("00AB", nullptr, 2, false));
}

TEST(SupportFuncBinary, Base64TextToBytesStaysInsideTheBuffer)
{
    SupportFunc support;
    Bytes buffer(6, 0xEE);
    EXPECT_EQ(2, support.EncodeBinaryData("YWJj", buffer.data(), 2, true));
    EXPECT_EQ((Bytes{'a', 'b', 0xEE, 0xEE, 0xEE, 0xEE}), buffer);
    EXPECT_EQ(0, support.EncodeBinaryData("YWJj", buffer.data(), 0, true));
    EXPECT_EQ(0, support.EncodeBinaryData("", buffer.data(), 6, true));
}

TEST(SupportFuncBinary, HexStringToBinaryEndsWithAZeroByte)
{
    const struct
    {
        const char* szText;
        int nBufferSize;
        int nExpected;
        Bytes expectedBuffer;
    } aCases[] = {
        {"1B4A", 3, 2, {0x1B, 0x4A, 0x00}},
        {"1b4a", 8, 2, {0x1B, 0x4A, 0x00, 0xEE, 0xEE, 0xEE, 0xEE, 0xEE}},
        {"", 1, 0, {0x00}},
        // Faults give -1 and an empty result instead of a throw or a partial command.
        {"ABC", 4, -1, {0x00, 0xEE, 0xEE, 0xEE}},  // odd count of digits
        {"1BZ4", 4, -1, {0x00, 0xEE, 0xEE, 0xEE}}, // not a hex digit
        {"1G", 4, -1, {0x00, 0xEE, 0xEE, 0xEE}},
        {"1B4A", 2, -1, {0x00, 0xEE}},             // no room for the closing 0
        {"1B4A", 0, -1, {}},
    };
    for (const auto& c : aCases)
    {
        Bytes buffer(static_cast<size_t>(c.nBufferSize) + 8, 0xEE);
        int nLen = 99;
        EXPECT_EQ(c.nExpected, SupportFunc::ConvertHexStringToBinary(c.szText, buffer.data(), nLen,
                                                                     c.nBufferSize))
            << "'" << c.szText << "' in " << c.nBufferSize;
        EXPECT_EQ(c.nExpected < 0 ? 0 : c.nExpected, nLen) << "'" << c.szText << "'";
        Bytes expected = c.expectedBuffer;
        expected.resize(buffer.size(), 0xEE);
        EXPECT_EQ(expected, buffer) << "'" << c.szText << "' in " << c.nBufferSize;
    }
    int nLen = 99;
    EXPECT_EQ(-1, SupportFunc::ConvertHexStringToBinary("1B", nullptr, nLen, 3));
    EXPECT_EQ(0, nLen);
}

TEST(SupportFuncBinary, HexValuesText)
{
    const BYTE abData[] = {0x0A, 0xFF, 0x00};
    EXPECT_EQ("0AFF", SupportFunc::FormatStringAsHexValues(abData, 2));
    EXPECT_EQ("0AFF00", SupportFunc::FormatStringAsHexValues(abData, 3));
    EXPECT_EQ("", SupportFunc::FormatStringAsHexValues(abData, 0));
    EXPECT_EQ("", SupportFunc::FormatStringAsHexValues(abData, -1));
    EXPECT_EQ("", SupportFunc::FormatStringAsHexValues(nullptr, 2));
}

TEST(SupportFuncBinary, DataCaptureLine)
{
    const struct
    {
        std::string strData;
        int nLen;
        const char* szExpected;
    } aCases[] = {
        {"AB\x07", 3, "Length = 3, Data = 0x( 41 42 07 ), 'AB.'"},
        {"", 0, "Length = 0, Data = 0x( ), ''"},
        {"AB", -1, "Length = -1, Data = 0x( ), ''"},
        {std::string("\r\n\x80\x81\x00\x7F ~", 8), 8,
         "Length = 8, Data = 0x( 0d 0a 80 81 00 7f 20 7e ), '\r\n\x80..\x7F ~'"},
    };
    for (const auto& c : aCases)
        EXPECT_EQ(c.szExpected, SupportFunc::FormatStringForDataCapture(c.strData.data(), c.nLen));
    EXPECT_EQ("", SupportFunc::FormatStringForDataCapture(nullptr, 3));
}

TEST(SupportFuncBinary, XmlFriendlyText)
{
    const struct
    {
        std::string strSource;
        const char* szAlternative;
        std::string strExpected;
    } aCases[] = {
        {"A\x01" "B", "[?]", "A[?]B"},
        {"A\x01" "B", "", "AB"},
        {"line\r\nnext\ttab", "_", "line\r\nnext_tab"},
        {std::string("\x80\x81\xFF" "a\x00z", 6), "?", std::string("\x80??a?z")},
    };
    for (const auto& c : aCases)
        EXPECT_EQ(c.strExpected,
                  SupportFunc::GetXMLFriendlyDataString(c.strSource, c.szAlternative));
}
