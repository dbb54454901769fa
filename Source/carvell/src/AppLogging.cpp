/*
 * Turns a text, a level and a source position into one line appended to one of three files, and
 * echoes some lines on standard output. AppLog and AppLogLockTrace pass their arguments through
 * AppLogWithArgumentList to LogMessageExt, which asks the per-source level cache and then, under
 * the logging lock, picks the file, rotates if that is due and writes. The state is shared by the
 * whole process, so a temporary AppLogging object is enough to log. Initialize must have set the
 * base names before the first line, because the first main-log line already renames and removes
 * files by those names.
 */
#include "AppLogging.h"

#include <cstdarg>
#include <cstdio>
#include <mutex>

#include "SupportFunc.h"
#include "SyncTools.h"

namespace
{

// What the logging keeps. Made on first use and never destroyed: threads of the program
// may log until the process is gone, after the exit handlers have run.
struct LoggingState
{
    // Serialises the rotation, the line counter, the files and the console output.
    // Innermost: callers may hold any other lock of the server.
    std::mutex lock;
    zelkString strBaseLogFileName;
    zelkString strAltLogFileName;
    zelkString strHardwareErrorHistoryFileName;
    bool bConsoleDisplayEnabled = false;
    bool bFirstLogMessage = true;
    // Lines of all three files since the last rotation.
    int32_t nLinesSinceRotation = 0;
    // Guards the level cache; never held together with the logging lock.
    std::mutex levelCacheLock;
    std::deque<std::unique_ptr<AppLoggingLevelDefinition>> sourceLevels;
};

LoggingState& State()
{
    // C++ runs this initialiser once even when several threads get here first, so they all receive
    // the same object.
    static LoggingState* const pState = new LoggingState();
    return *pState;
}

// A rotation of the logs is due after more lines than this.
const int32_t LINES_PER_GENERATION = 10000;
// Generations 0 to 10 of each log are kept.
const int NEWEST_KEPT_GENERATION = 10;

const char BANNER[] =
    "******************************************************************************\n";

// The time of day with milliseconds: the time stamp from its twelfth character on.
zelkString TimeOfDay(const timeb& tbNow)
{
    const zelkString strStamp = SupportFunc::GetStrValue(tbNow);
    // A stamp of 11 characters or fewer has nothing after the cut and is returned whole.
    if (strStamp.size() <= 11)
        return strStamp;
    return zelkString(strStamp.substr(11));
}

void RemoveFile(const zelkString& strPath)
{
    std::remove(strPath.c_str());
}

} // namespace

void AppLogging::Initialize()
{
    LoggingState& state = State();
    std::lock_guard<std::mutex> lock(state.lock);
    state.strBaseLogFileName = "../Capture/BnrInterface";
    state.strAltLogFileName = "../Capture/BnrInterfaceXML";
    state.strHardwareErrorHistoryFileName = "../Version/HardwareErrorHistoryArchive";
}

void AppLogging::EnableConsoleDisplay(bool bEnable)
{
    LoggingState& state = State();
    std::lock_guard<std::mutex> lock(state.lock);
    state.bConsoleDisplayEnabled = bEnable;
}

zelkString AppLogging::GenerationFileName(const zelkString& strBase, int nGeneration)
{
    zelkString strName;
    // Base "../Capture/BnrInterface" with generation 0 gives "../Capture/BnrInterface.0", the file
    // being written; higher numbers are older.
    strName.Format("%s.%0d", strBase.c_str(), nGeneration);
    return strName;
}

bool AppLogging::CheckFileLoggingLevel(zelkString strSourceName, AppLogLevel eLevel)
{
    // Hardware errors, XML traffic, errors, warnings and important lines bypass the cache, so no
    // entry in it can silence them.
    if (eLevel != LogNormal && eLevel != LogFine && eLevel != LogFinest)
        return true;
    LoggingState& state = State();
    std::lock_guard<std::mutex> lock(state.levelCacheLock);
    for (const auto& pEntry : state.sourceLevels)
    {
        // Lower numbers matter more: an entry at LogNormal (6) passes LogNormal and refuses
        // LogFine (7).
        if (*pEntry->pSourceName == strSourceName)
            return eLevel <= pEntry->eLevel;
    }
    // A source seen for the first time logs everything.
    std::unique_ptr<AppLoggingLevelDefinition> pEntry(new AppLoggingLevelDefinition);
    pEntry->eLevel = LogFinest;
    pEntry->pSourceName.reset(new zelkString(strSourceName));
    state.sourceLevels.push_back(std::move(pEntry));
    return true;
}

void AppLogging::RotateLogFiles()
{
    LoggingState& state = State();
    // Runs from old to new so that the target name is already vacated: 9 becomes 10, then 8
    // becomes 9, down to 0 becoming 1. Going upwards would rename one generation over the next. A
    // missing generation makes its rename fail, which is ignored.
    for (int n = NEWEST_KEPT_GENERATION - 1; n >= 0; --n)
    {
        if (n == NEWEST_KEPT_GENERATION - 1)
        {
            RemoveFile(GenerationFileName(state.strBaseLogFileName, NEWEST_KEPT_GENERATION));
            RemoveFile(GenerationFileName(state.strAltLogFileName, NEWEST_KEPT_GENERATION));
        }
        std::rename(GenerationFileName(state.strBaseLogFileName, n).c_str(),
                    GenerationFileName(state.strBaseLogFileName, n + 1).c_str());
        std::rename(GenerationFileName(state.strAltLogFileName, n).c_str(),
                    GenerationFileName(state.strAltLogFileName, n + 1).c_str());
    }
    state.nLinesSinceRotation = 0;
    state.bFirstLogMessage = false;
}

void AppLogging::ApplyRotationRule()
{
    LoggingState& state = State();
    if (state.bFirstLogMessage)
    {
        // Generations an earlier version may have left beyond the kept ones.
        for (int n = NEWEST_KEPT_GENERATION + 1; n <= 100; ++n)
            RemoveFile(GenerationFileName(state.strBaseLogFileName, n));
        for (int n = NEWEST_KEPT_GENERATION; n <= 99; ++n)
            RemoveFile(GenerationFileName(state.strAltLogFileName, n));
        // The first main-log line of a run rotates whatever the count, so a run starts in a new
        // generation 0. RotateLogFiles clears the flag.
        RotateLogFiles();
    }
    else if (state.nLinesSinceRotation > LINES_PER_GENERATION)
    {
        // The count is tested before the new line is added, so the rotation comes with the first
        // main-log line that finds 10001 lines counted.
        RotateLogFiles();
    }
}

void AppLogging::LogMessageExt(zelkString strText, AppLogLevel eLevel, const char* szSourceFile, int nLine)
{
    if (strText.empty() || szSourceFile == nullptr || *szSourceFile == 0)
        return;

    const zelkString strSourceName = SupportFunc::StripPathFromFilename(szSourceFile);
    zelkString strPrefix;
    // The name is padded or cut to 20 characters and the line number set right in 4, which keeps
    // the columns of the main log aligned.
    strPrefix.Format("%-20.20s::%4d::", strSourceName.c_str(), nLine);
    if (!CheckFileLoggingLevel(strSourceName, eLevel))
        return;

    LoggingState& state = State();
    std::lock_guard<std::mutex> lock(state.lock);
    zelkString strFileName;
    if (eLevel == LogHardwareError)
    {
        strFileName.Format("%s.log", state.strHardwareErrorHistoryFileName.c_str());
    }
    else
    {
        // XML lines do not start a rotation themselves, but they are counted, and a rotation set
        // off by the main log moves both logs.
        if (eLevel != LogXmlTrace)
            ApplyRotationRule();
        strFileName = GenerationFileName(eLevel == LogXmlTrace ? state.strAltLogFileName : state.strBaseLogFileName, 0);
    }
    // Has to follow ApplyRotationRule, which may reset the counter: the line then counts as the
    // first of the new generation.
    ++state.nLinesSinceRotation;

    // Read under the lock, so lines are stamped in the order in which they are written.
    const timeb tbNow = SupportFunc::GetCurrentTimeStamp();
    zelkString strLine;
    if (eLevel == LogHardwareError)
    {
        const zelkString strDate =
            SupportFunc::GetXMLFriendlyDataString(SupportFunc::GetDateStrValue(tbNow, false), "");
        strLine.Format("%s:%s", strDate.c_str(), strText.c_str());
    }
    else if (eLevel == LogXmlTrace)
    {
        strLine.Format("%s:%s", TimeOfDay(tbNow).c_str(), strText.c_str());
    }
    else
    {
        strLine.Format("%s(%s)%s", strPrefix.c_str(), TimeOfDay(tbNow).c_str(), strText.c_str());
    }

    // Opened and closed for each line, so no handle is kept on a generation that a later rotation
    // renames.
    FILE* pFile = std::fopen(strFileName.c_str(), "a");
    if (pFile != nullptr)
    {
        std::fputs(strLine.c_str(), pFile);
        std::fputc('\n', pFile);
        std::fflush(pFile);
    }
    // Levels 1 to 6 pass. With the echo on, an error or warning is printed here and again in the
    // banner, which does not depend on the console switch.
    if (state.bConsoleDisplayEnabled && eLevel <= LogNormal)
        std::printf("%s, %s\n", strText.c_str(), strPrefix.c_str());
    if (eLevel == LogError || eLevel == LogWarning)
    {
        std::fputs(BANNER, stdout);
        std::printf("Error:: %s, %s\n", strPrefix.c_str(), strText.c_str());
        std::fputs(BANNER, stdout);
    }
    if (pFile != nullptr)
        std::fclose(pFile);
}

zelkString AppLogWithArgumentList(AppLogLevel eLevel, const char* szSourceFile, int nLine, const char* szFormat,
                                  va_list& argList)
{
    zelkString strText;
    strText.FormatWithArgumentList(szFormat, argList);
    // The text is formatted and returned even when LogMessageExt drops the line for its level.
    AppLogging().LogMessageExt(strText, eLevel, szSourceFile, nLine);
    return strText;
}

void AppLog(AppLogLevel eLevel, const char* szSourceFile, int nLine, const char* szFormat, ...)
{
    va_list args;
    va_start(args, szFormat);
    AppLogWithArgumentList(eLevel, szSourceFile, nLine, szFormat, args);
    va_end(args);
}

std::atomic<bool> gbLogMutexLocks(false);

void AppLogLockTrace(const char* szSourceFile, int nLine, const char* szFormat, ...)
{
    // Tested before any formatting, so a lock trace costs little more than one atomic read while
    // tracing is off.
    if (!gbLogMutexLocks)
        return;
    va_list args;
    va_start(args, szFormat);
    AppLogWithArgumentList(LogFine, szSourceFile, nLine, szFormat, args);
    va_end(args);
}

void Sleep(unsigned long ulMilliseconds)
{
    ZelkQuor::LinuxThreadTools::LinuxSleep(ulMilliseconds);
}
