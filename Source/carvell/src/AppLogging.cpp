#include "AppLogging.h"

#include <cstdarg>
#include <cstdio>
#include <mutex>

#include "SupportFunc.h"
#include "SyncTools.h"

zelkString AppLogging::strBaseLogFileName;
zelkString AppLogging::strAltLogFileName;
zelkString AppLogging::strHardwareErrorHistoryFileName;
bool AppLogging::m_bConsoleDisplayEnabled = false;
bool AppLogging::m_bFirstLogMessage = true;
std::deque<std::unique_ptr<AppLoggingLevelDefinition>> AppLogging::qSoureLoggingLevel;

namespace
{

// Serialises the rotation, the line counter, the files and the console output. Innermost:
// callers may hold any other lock of the server.
std::mutex gAppLogging_lock;
// Guards the level cache; never held together with the logging lock.
std::mutex gLevelCache_lock;
// Lines of all three files since the last rotation; under the logging lock.
int32_t g_nLinesSinceRotation = 0;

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
    std::lock_guard<std::mutex> lock(gAppLogging_lock);
    strBaseLogFileName = "../Capture/BnrInterface";
    strAltLogFileName = "../Capture/BnrInterfaceXML";
    strHardwareErrorHistoryFileName = "../Version/HardwareErrorHistoryArchive";
}

void AppLogging::EnableConsoleDisplay(bool bEnable)
{
    std::lock_guard<std::mutex> lock(gAppLogging_lock);
    m_bConsoleDisplayEnabled = bEnable;
}

zelkString AppLogging::GenerationFileName(const zelkString& strBase, int nGeneration)
{
    zelkString strName;
    strName.Format("%s.%0d", strBase.c_str(), nGeneration);
    return strName;
}

bool AppLogging::CheckFileLoggingLevel(zelkString strSourceName, AppLogLevel eLevel)
{
    if (eLevel != LogNormal && eLevel != LogFine && eLevel != LogFinest)
        return true;
    std::lock_guard<std::mutex> lock(gLevelCache_lock);
    for (const auto& pEntry : qSoureLoggingLevel)
    {
        if (*pEntry->pSourceName == strSourceName)
            return eLevel <= pEntry->eLevel;
    }
    // A source seen for the first time logs everything.
    std::unique_ptr<AppLoggingLevelDefinition> pEntry(new AppLoggingLevelDefinition);
    pEntry->eLevel = LogFinest;
    pEntry->pSourceName.reset(new zelkString(strSourceName));
    qSoureLoggingLevel.push_back(std::move(pEntry));
    return true;
}

void AppLogging::RotateLogFiles()
{
    for (int n = NEWEST_KEPT_GENERATION - 1; n >= 0; --n)
    {
        if (n == NEWEST_KEPT_GENERATION - 1)
        {
            RemoveFile(GenerationFileName(strBaseLogFileName, NEWEST_KEPT_GENERATION));
            RemoveFile(GenerationFileName(strAltLogFileName, NEWEST_KEPT_GENERATION));
        }
        std::rename(GenerationFileName(strBaseLogFileName, n).c_str(),
                    GenerationFileName(strBaseLogFileName, n + 1).c_str());
        std::rename(GenerationFileName(strAltLogFileName, n).c_str(),
                    GenerationFileName(strAltLogFileName, n + 1).c_str());
    }
    g_nLinesSinceRotation = 0;
    m_bFirstLogMessage = false;
}

void AppLogging::ApplyRotationRule()
{
    if (m_bFirstLogMessage)
    {
        // Generations an earlier version may have left beyond the kept ones.
        for (int n = NEWEST_KEPT_GENERATION + 1; n <= 100; ++n)
            RemoveFile(GenerationFileName(strBaseLogFileName, n));
        for (int n = NEWEST_KEPT_GENERATION; n <= 99; ++n)
            RemoveFile(GenerationFileName(strAltLogFileName, n));
        RotateLogFiles();
    }
    else if (g_nLinesSinceRotation > LINES_PER_GENERATION)
    {
        RotateLogFiles();
    }
}

void AppLogging::LogMessageExt(zelkString strText, AppLogLevel eLevel, const char* szSourceFile, int nLine)
{
    if (strText.empty() || szSourceFile == nullptr || *szSourceFile == 0)
        return;

    const zelkString strSourceName = SupportFunc::StripPathFromFilename(szSourceFile);
    zelkString strPrefix;
    strPrefix.Format("%-20.20s::%4d::", strSourceName.c_str(), nLine);
    if (!CheckFileLoggingLevel(strSourceName, eLevel))
        return;

    std::lock_guard<std::mutex> lock(gAppLogging_lock);
    zelkString strFileName;
    if (eLevel == LogHardwareError)
    {
        strFileName.Format("%s.log", strHardwareErrorHistoryFileName.c_str());
    }
    else
    {
        if (eLevel != LogXmlTrace)
            ApplyRotationRule();
        strFileName = GenerationFileName(eLevel == LogXmlTrace ? strAltLogFileName : strBaseLogFileName, 0);
    }
    ++g_nLinesSinceRotation;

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

    FILE* pFile = std::fopen(strFileName.c_str(), "a");
    if (pFile != nullptr)
    {
        std::fputs(strLine.c_str(), pFile);
        std::fputc('\n', pFile);
        std::fflush(pFile);
    }
    if (m_bConsoleDisplayEnabled && eLevel <= LogNormal)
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
