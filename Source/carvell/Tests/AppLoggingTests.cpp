// The application log: where each level goes, the line formats, the rotation of the two
// logs, the console banner, the logging of threads that outlive the program's end, and
// Sleep.
#include <atomic>
#include <chrono>
#include <csignal>
#include <cstdlib>
#include <string>
#include <thread>

#include <pthread.h>
#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include "AppLogging.h"
#include "CarvellTestSupport.h"

using namespace CarvellTesting;

namespace
{

// The paths are relative to the installation tree, and Generation adds the number: the file being
// written is Capture/BnrInterface.0, and the ones before it have higher numbers, up to 10.
const char MAIN_LOG[] = "Capture/BnrInterface";
const char XML_LOG[] = "Capture/BnrInterfaceXML";

std::string Generation(const InstallationTree& tree, const char* szBase, int nGeneration)
{
    return tree.Path(szBase) + "." + std::to_string(nGeneration);
}

// Whether the text has the shape: '#' stands for any digit, every other character for itself.
bool HasShape(const std::string& strText, const std::string& strShape)
{
    // Equal lengths are required first, so strShape[n] below stays in range and a line with extra
    // text at its end does not pass as a match.
    if (strText.size() != strShape.size())
        return false;
    for (size_t n = 0; n < strText.size(); ++n)
    {
        // A digit in the shape matches just that digit, so "::   7::" pins the line number while
        // "##:##" leaves the time open.
        const bool bDigit = strText[n] >= '0' && strText[n] <= '9';
        if (strShape[n] == '#' ? !bDigit : strShape[n] != strText[n])
            return false;
    }
    return true;
}

// Makes a new AppLogging for each line. The line count and the first-line rotation that the tests
// below rely on must therefore outlive a single object. The fixed source and the number 42 are
// what the banner test expects to find.
void Log(AppLogLevel eLevel, const char* szText)
{
    AppLogging().LogMessageExt(szText, eLevel, "src/ControlMessagePacket", 42);
}

} // namespace

TEST(AppLogging, EachLevelGoesToItsFileInItsFormat)
{
    InstallationTree tree;
    WorkingFolder folder(tree);
    // The levels of the properties file do not filter what is written.
    WriteFile(tree.Path("Config/carvellConfig.ini"), "[Logging]\nDefault=LogWarning\ncarvell=LogWarning\n");

    // Seven calls follow, but the three files hold five lines in all: three main, one XML, one
    // history. The last two calls, with an empty text and an empty source, write nothing.
    AppLogging logging;
    logging.LogMessageExt("main line", LogFinest, "src/carvell", 7);
    // The source name starts after the last separator, be it a slash or a backslash, so this mixed
    // path is logged as "carvell".
    logging.LogMessageExt("fine line", LogFine, "/a/b\\carvell", 8);
    logging.LogMessageExt("xml line", LogXmlTrace, "src/SocketClass", 9);
    logging.LogMessageExt("history line", LogHardwareError, "src/BnrInterface", 10);
    // The name column is 20 characters wide, so the name is cut after "AVeryLongSourceNameO". The
    // number column is 4 wide but is not cut: 12345 takes five places where 7 is padded with three
    // blanks.
    logging.LogMessageExt("cut name", LogNormal, "src/AVeryLongSourceNameOfTheServer", 12345);
    logging.LogMessageExt("", LogError, "src/carvell", 1);
    logging.LogMessageExt("no source", LogError, "", 1);

    const std::string strTime = "##:##:##.###";
    const std::vector<std::string> mainLines = SplitLines(ReadFile(Generation(tree, MAIN_LOG, 0)));
    ASSERT_EQ(3u, mainLines.size());
    EXPECT_TRUE(HasShape(mainLines[0], "carvell             ::   7::(" + strTime + ")main line"));
    EXPECT_TRUE(HasShape(mainLines[1], "carvell             ::   8::(" + strTime + ")fine line"));
    EXPECT_TRUE(HasShape(mainLines[2], "AVeryLongSourceNameO::12345::(" + strTime + ")cut name"));

    const std::vector<std::string> xmlLines = SplitLines(ReadFile(Generation(tree, XML_LOG, 0)));
    ASSERT_EQ(1u, xmlLines.size());
    EXPECT_TRUE(HasShape(xmlLines[0], strTime + ":xml line"));

    // The history file has a fixed name without a generation number, and its lines carry a date
    // but neither milliseconds nor a source.
    const std::vector<std::string> historyLines = SplitLines(ReadFile(tree.Path("Version/HardwareErrorHistoryArchive.log")));
    ASSERT_EQ(1u, historyLines.size());
    EXPECT_TRUE(HasShape(historyLines[0], "####-##-## ##:##:##:history line"));
}

TEST(AppLogging, ErrorsAndWarningsPrintTheBannerAndOtherLevelsPrintNothing)
{
    InstallationTree tree;
    WorkingFolder folder(tree);
    const std::string strStars(78, '*');
    for (AppLogLevel eLevel : {LogError, LogWarning})
    {
        // The capture is opened and read once per pass, because the test framework allows one
        // capture of stdout at a time and reading it ends it.
        testing::internal::CaptureStdout();
        Log(eLevel, "refused");
        // A warning prints the same "Error::" text as an error. The source name is exactly 20
        // characters long, so no padding shows in this expectation.
        EXPECT_EQ(strStars + "\nError:: ControlMessagePacket::  42::, refused\n" + strStars + "\n",
                  testing::internal::GetCapturedStdout());
    }
    for (AppLogLevel eLevel : {LogHardwareError, LogXmlTrace, LogImportant, LogNormal, LogFine, LogFinest})
    {
        testing::internal::CaptureStdout();
        Log(eLevel, "quiet");
        EXPECT_EQ("", testing::internal::GetCapturedStdout()) << eLevel;
    }
}

TEST(AppLogging, FirstMainLineClearsOldGenerationsAndShiftsBothLogs)
{
    InstallationTree tree;
    WorkingFolder folder(tree);
    // Generations 0 and 9 must survive the shift, as 1 and 10, although those between them are
    // missing. 11 and 12 lie past the last generation kept and must go.
    for (int n : {0, 9, 11, 12})
        WriteFile(Generation(tree, MAIN_LOG, n), "main " + std::to_string(n) + "\n");
    // Here generation 10 exists but 9 does not, so after the shift nothing may be left under
    // number 10.
    for (int n : {0, 10, 11})
        WriteFile(Generation(tree, XML_LOG, n), "xml " + std::to_string(n) + "\n");

    // An XML line first rotates nothing: it goes to the existing generation 0.
    Log(LogXmlTrace, "early xml");
    // Position 0 means the old content still opens the file, with the new line appended behind it.
    EXPECT_EQ(0u, ReadFile(Generation(tree, XML_LOG, 0)).find("xml 0\n"));
    EXPECT_FALSE(FileExists(Generation(tree, XML_LOG, 1)));

    Log(LogNormal, "first");
    EXPECT_FALSE(FileExists(Generation(tree, MAIN_LOG, 11)));
    EXPECT_FALSE(FileExists(Generation(tree, MAIN_LOG, 12)));
    EXPECT_FALSE(FileExists(Generation(tree, XML_LOG, 11)));
    EXPECT_EQ("main 0\n", ReadFile(Generation(tree, MAIN_LOG, 1)));
    EXPECT_EQ("main 9\n", ReadFile(Generation(tree, MAIN_LOG, 10)));
    EXPECT_EQ(0u, ReadFile(Generation(tree, XML_LOG, 1)).find("xml 0\n"));
    // The old generation 10 was deleted and nothing took its place.
    EXPECT_FALSE(FileExists(Generation(tree, XML_LOG, 10)));
    // The line that triggers the rotation goes to the main log, so the XML log has no generation 0
    // until the next XML line creates it.
    EXPECT_FALSE(FileExists(Generation(tree, XML_LOG, 0)));
    const std::vector<std::string> mainLines = SplitLines(ReadFile(Generation(tree, MAIN_LOG, 0)));
    ASSERT_EQ(1u, mainLines.size());
    EXPECT_NE(std::string::npos, mainLines[0].find("first"));
}

TEST(AppLogging, TheMainLineAfter10001LinesRotatesBothLogs)
{
    InstallationTree tree;
    WorkingFolder folder(tree);
    // This first main line does the start-up rotation, and the count begins with it. The loop then
    // adds 3333 lines to each file: n % 3 == 0 to XML, 1 to history, 2 to main. Main lines alone
    // would stay far below the limit, so the later rotation shows that lines of all three files
    // count.
    Log(LogNormal, "line 1");
    // 9999 more lines of all three files: 10000 since the rotation of the first line.
    for (int n = 2; n <= 10000; ++n)
        Log(n % 3 == 0 ? LogXmlTrace : (n % 3 == 1 ? LogHardwareError : LogFine), "filler");
    // 10000 lines precede this one, which is not yet enough to rotate. When "rotating line"
    // arrives, 10003 do.
    Log(LogNormal, "line 10001");
    EXPECT_FALSE(FileExists(Generation(tree, MAIN_LOG, 1)));
    // Past the limit, lines of levels 1 and 2 still rotate nothing.
    Log(LogXmlTrace, "xml after the limit");
    Log(LogHardwareError, "history after the limit");
    EXPECT_FALSE(FileExists(Generation(tree, MAIN_LOG, 1)));

    Log(LogNormal, "rotating line");
    const std::string strPrevious = ReadFile(Generation(tree, MAIN_LOG, 1));
    EXPECT_NE(std::string::npos, strPrevious.find("line 10001"));
    EXPECT_NE(std::string::npos, ReadFile(Generation(tree, XML_LOG, 1)).find("xml after the limit"));
    EXPECT_FALSE(FileExists(Generation(tree, XML_LOG, 0)));
    const std::vector<std::string> mainLines = SplitLines(ReadFile(Generation(tree, MAIN_LOG, 0)));
    ASSERT_EQ(1u, mainLines.size());
    EXPECT_NE(std::string::npos, mainLines[0].find("rotating line"));
    Log(LogXmlTrace, "fresh xml");
    EXPECT_EQ(1u, SplitLines(ReadFile(Generation(tree, XML_LOG, 0))).size());
    // The history file is never rotated.
    EXPECT_EQ(3334u, SplitLines(ReadFile(tree.Path("Version/HardwareErrorHistoryArchive.log"))).size());
}

TEST(AppLogging, LinesOfManyThreadsNeverInterleave)
{
    InstallationTree tree;
    WorkingFolder folder(tree);
    // 4 times 300 is 1200 lines, well under the rotation limit, so all of them are found in
    // generation 0.
    const int THREADS = 4;
    const int LINES = 300;
    std::vector<std::thread> threads;
    for (int t = 0; t < THREADS; ++t)
    {
        // t is captured by value because the loop changes it while the threads start. Each thread
        // repeats its own letter 200 times, so a foreign piece inside a line would show.
        threads.emplace_back([t] {
            const std::string strText = "thread " + std::to_string(t) + " " + std::string(200, static_cast<char>('a' + t));
            for (int n = 0; n < LINES; ++n)
                AppLogging().LogMessageExt(strText.c_str(), LogNormal, "src/BnrControl", n);
        });
    }
    for (std::thread& thread : threads)
        thread.join();
    const std::vector<std::string> lines = SplitLines(ReadFile(Generation(tree, MAIN_LOG, 0)));
    ASSERT_EQ(static_cast<size_t>(THREADS * LINES), lines.size());
    for (const std::string& strLine : lines)
    {
        // Each line ends in its own thread's text, whole.
        const size_t nText = strLine.rfind(")thread ");
        // The digit stands 8 characters after the match, the length of ")thread ", which works
        // while THREADS is at most 10.
        ASSERT_NE(std::string::npos, nText) << strLine;
        const int nThread = strLine[nText + 8] - '0';
        ASSERT_TRUE(nThread >= 0 && nThread < THREADS) << strLine;
        EXPECT_EQ(")thread " + std::to_string(nThread) + " " + std::string(200, static_cast<char>('a' + nThread)),
                  strLine.substr(nText)) << strLine;
    }
}

// A process whose threads still log while it ends: the exit handlers run, and the logging
// stays usable to the last line (a sanitizer build reports any use of it once destroyed).
TEST(AppLogging, ThreadsThatStillLogWhileTheProcessEndsFindTheLoggingWhole)
{
    InstallationTree tree;
    WorkingFolder folder(tree);
    // The fork copies the logging's state as this line leaves it, so the child goes on with a log
    // already begun.
    Log(LogNormal, "before the end");
    const pid_t child = ::fork();
    ASSERT_NE(-1, child);
    if (child == 0)
    {
        // Static, because the detached threads go on counting while the process ends and must not
        // refer to a local of this block.
        static std::atomic<int> nLogged[3] = {};
        for (int t = 0; t < 3; ++t)
        {
            // The threads have no end, so they are detached: a joinable std::thread that is
            // destroyed would terminate the process.
            std::thread([t] {
                const std::string strSource = "src/LoggingThread" + std::to_string(t);
                for (int n = 0;; ++n)
                {
                    AppLog(n % 2 == 0 ? LogNormal : LogFine, strSource.c_str(), n, "line %d", n);
                    AppLog(LogXmlTrace, "src/SocketClass", n, "xml %d", n);
                    ++nLogged[t];
                }
            }).detach();
        }
        while (nLogged[0] < 100 || nLogged[1] < 100 || nLogged[2] < 100)
            std::this_thread::yield();
        // The exit handlers run while the threads log on.
        std::exit(0);
    }
    int nStatus = 0;
    ASSERT_EQ(child, ::waitpid(child, &nStatus, 0));
    EXPECT_TRUE(WIFEXITED(nStatus) && WEXITSTATUS(nStatus) == 0)
        << (WIFSIGNALED(nStatus) ? "signal " + std::to_string(WTERMSIG(nStatus)) : "exit " + std::to_string(WEXITSTATUS(nStatus)));
    // The lines written to the end may have rotated the log.
    std::string strLogs;
    // The line looked for is among the first written, so each rotation moves it to a higher
    // number. All generations are therefore read, and missing ones add nothing.
    for (int n = 0; n <= 10; ++n)
        strLogs += FileExists(Generation(tree, MAIN_LOG, n)) ? ReadFile(Generation(tree, MAIN_LOG, n)) : "";
    EXPECT_NE(std::string::npos, strLogs.find("LoggingThread0      ::   2::"));
}

namespace
{
// An empty handler is enough: a caught signal interrupts a blocking call, whereas an ignored one
// would not, and the default action of SIGUSR1 would end the process.
void IgnoreSignal(int) {}
} // namespace

TEST(AppLogging, SleepGoesOnAfterAnInterruption)
{
    struct sigaction action = {};
    action.sa_handler = IgnoreSignal;
    sigemptyset(&action.sa_mask);
    ASSERT_EQ(0, sigaction(SIGUSR1, &action, nullptr));

    // Sleep(0) is judged against a real sleep on the same machine, not a fixed bound: a
    // loaded machine stretches both.
    const auto started = std::chrono::steady_clock::now();
    Sleep(0);
    const auto zero = std::chrono::steady_clock::now() - started;

    // Taken here, since inside the lambda pthread_self() would name the interrupting thread.
    // pthread_kill then aims at the sleeping thread itself, where a signal to the process could
    // land on another.
    const pthread_t sleeper = pthread_self();
    std::thread interrupter([sleeper] {
        std::this_thread::sleep_for(std::chrono::milliseconds(100));
        pthread_kill(sleeper, SIGUSR1);
    });
    const auto before = std::chrono::steady_clock::now();
    Sleep(300);
    const auto slept = std::chrono::steady_clock::now() - before;
    interrupter.join();
    // The signal comes after about 100 ms. A Sleep that returned at the interruption would measure
    // about that and miss the 300.
    EXPECT_GE(slept, std::chrono::milliseconds(300));
    EXPECT_LT(zero, slept) << "Sleep(0) waited as long as a sleep of 300 ms";
}
