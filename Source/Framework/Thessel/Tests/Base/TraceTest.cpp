// Trace writes one time-stamped line per call on standard output; lines never interleave.
#include <atomic>
#include <ctime>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include <gtest/gtest.h>
#include <regex.h>

#include "ZelkString.h"

namespace
{

// "hh:mm:ss:(s.mmm) " in front of the message: the local clock, then the wall clock's
// seconds modulo 1000 without leading zeros and its milliseconds in three digits.
const char* const kLinePrefix = "^([0-2][0-9]):([0-5][0-9]):([0-6][0-9]):\\(([0-9]{1,3})\\.([0-9]{3})\\) ";

// The parts of one trace line: hours, minutes, seconds, wall seconds, milliseconds, message.
struct TraceLine
{
    std::string strHours;
    std::string strMinutes;
    std::string strSeconds;
    std::string strWallSeconds;
    std::string strMilliseconds;
    std::string strMessage;
};

std::vector<std::string> SplitLines(const std::string& strText)
{
    std::vector<std::string> lines;
    std::istringstream stream(strText);
    std::string strLine;
    while (std::getline(stream, strLine))
        lines.push_back(strLine);
    return lines;
}

// Matches the line prefix (a POSIX extended regular expression) at the start of strLine.
bool ParseTraceLine(const std::string& strLine, TraceLine& line)
{
    regex_t prefix;
    if (regcomp(&prefix, kLinePrefix, REG_EXTENDED) != 0)
        return false;
    regmatch_t groups[6];
    const bool bMatched = regexec(&prefix, strLine.c_str(), 6, groups, 0) == 0;
    regfree(&prefix);
    if (!bMatched)
        return false;
    auto group = [&](int i) {
        return strLine.substr(static_cast<size_t>(groups[i].rm_so),
                              static_cast<size_t>(groups[i].rm_eo - groups[i].rm_so));
    };
    line.strHours = group(1);
    line.strMinutes = group(2);
    line.strSeconds = group(3);
    line.strWallSeconds = group(4);
    line.strMilliseconds = group(5);
    line.strMessage = strLine.substr(static_cast<size_t>(groups[0].rm_eo));
    return true;
}

std::string CaptureTrace(void (*pfnTrace)())
{
    testing::internal::CaptureStdout();
    pfnTrace();
    return testing::internal::GetCapturedStdout();
}

} // namespace

TEST(TraceTest, WritesClockPrefixAndMessageOnOneLine)
{
    const std::string strOut = CaptureTrace([] { Trace("hello %s %d", "world", 42); });
    ASSERT_FALSE(strOut.empty());
    EXPECT_EQ('\n', strOut.back());
    const std::vector<std::string> lines = SplitLines(strOut);
    ASSERT_EQ(1u, lines.size());
    TraceLine line;
    ASSERT_TRUE(ParseTraceLine(lines[0], line)) << lines[0];
    EXPECT_EQ("hello world 42", line.strMessage);
    EXPECT_LT(std::stoi(line.strHours), 24);
    EXPECT_LT(std::stoi(line.strWallSeconds), 1000);
    // The wall seconds have no leading zeros.
    EXPECT_TRUE(line.strWallSeconds.size() == 1 || line.strWallSeconds[0] != '0') << lines[0];
}

TEST(TraceTest, ClockPartIsTheLocalTime)
{
    const time_t tBefore = time(nullptr);
    const std::string strOut = CaptureTrace([] { Trace("clock"); });
    const time_t tAfter = time(nullptr);
    const std::string strLine = SplitLines(strOut).at(0);
    TraceLine line;
    ASSERT_TRUE(ParseTraceLine(strLine, line)) << strLine;
    EXPECT_EQ("clock", line.strMessage);
    const int nSecondsOfDay =
        std::stoi(line.strHours) * 3600 + std::stoi(line.strMinutes) * 60 + std::stoi(line.strSeconds);
    bool bMatchesOne = false;
    for (time_t t = tBefore; t <= tAfter; ++t)
    {
        struct tm tmLocal;
        localtime_r(&t, &tmLocal);
        if (tmLocal.tm_hour * 3600 + tmLocal.tm_min * 60 + tmLocal.tm_sec == nSecondsOfDay)
            bMatchesOne = true;
    }
    EXPECT_TRUE(bMatchesOne) << strLine;
}

TEST(TraceTest, NullFormatStillWritesALine)
{
    const std::string strOut = CaptureTrace([] {
        const char* volatile pszNull = nullptr;
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wformat-security"
#pragma GCC diagnostic ignored "-Wformat"
        Trace(pszNull);
#pragma GCC diagnostic pop
    });
    const std::vector<std::string> lines = SplitLines(strOut);
    ASSERT_EQ(1u, lines.size());
    TraceLine line;
    line.strMessage = "not empty";
    EXPECT_TRUE(ParseTraceLine(lines[0], line)) << lines[0];
    EXPECT_EQ("", line.strMessage);
}

TEST(TraceTest, LongMessagesAreWrittenWhole)
{
    static const std::string s_strLong(5000, 'x');
    const std::string strOut = CaptureTrace([] { Trace("<%s>", s_strLong.c_str()); });
    const std::vector<std::string> lines = SplitLines(strOut);
    ASSERT_EQ(1u, lines.size());
    TraceLine line;
    ASSERT_TRUE(ParseTraceLine(lines[0], line));
    EXPECT_EQ("<" + s_strLong + ">", line.strMessage);
}

TEST(TraceTest, TwoThreadsTracingAtOnceWriteWholeLines)
{
    const int kLinesPerThread = 300;
    testing::internal::CaptureStdout();
    std::atomic<int> nReady(0);
    auto tracer = [&](char chFill) {
        const std::string strBody(400, chFill);
        ++nReady;
        while (nReady.load() < 2)
            std::this_thread::yield();
        for (int i = 0; i < kLinesPerThread; ++i)
            Trace("%c%04d%s", chFill, i, strBody.c_str());
    };
    std::thread first(tracer, 'A');
    std::thread second(tracer, 'B');
    first.join();
    second.join();
    const std::string strOut = testing::internal::GetCapturedStdout();

    const std::vector<std::string> lines = SplitLines(strOut);
    ASSERT_EQ(static_cast<size_t>(2 * kLinesPerThread), lines.size());
    int nNextA = 0;
    int nNextB = 0;
    for (const std::string& strLine : lines)
    {
        TraceLine line;
        ASSERT_TRUE(ParseTraceLine(strLine, line)) << strLine.substr(0, 80);
        const std::string& strBody = line.strMessage;
        ASSERT_EQ(405u, strBody.size()) << strLine.substr(0, 80);
        const char chFill = strBody[0];
        ASSERT_TRUE(chFill == 'A' || chFill == 'B');
        EXPECT_EQ(std::string(400, chFill), strBody.substr(5)) << strLine.substr(0, 80);
        const int nNumber = std::stoi(strBody.substr(1, 4));
        // Each thread's lines keep their own order.
        int& nNext = (chFill == 'A') ? nNextA : nNextB;
        EXPECT_EQ(nNext, nNumber);
        ++nNext;
    }
    EXPECT_EQ(kLinesPerThread, nNextA);
    EXPECT_EQ(kLinesPerThread, nNextB);
}
