#include "ServerSupport.h"

#include <cstdarg>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <exception>
#include <memory>

#include <sys/times.h>

#include "SupportFunc.h"

namespace
{

// Longest line the value reader takes, line end excluded.
const size_t INI_LINE_LIMIT = 1023;

bool IsIniCommentLine(const char* szLine)
{
    return szLine[0] == '!' || szLine[0] == ';' || szLine[0] == '#';
}

// Reads one line of at most INI_LINE_LIMIT characters into strLine, without its line end;
// the rest of a longer line is passed over. False at the end of the file.
bool ReadIniLine(FILE* pFile, zelkString& strLine)
{
    char szBuffer[INI_LINE_LIMIT + 2];
    if (std::fgets(szBuffer, sizeof(szBuffer), pFile) == nullptr)
        return false;
    size_t nLength = std::strlen(szBuffer);
    if (nLength > 0 && szBuffer[nLength - 1] == '\n')
        szBuffer[--nLength] = 0;
    else if (nLength > INI_LINE_LIMIT)
    {
        szBuffer[INI_LINE_LIMIT] = 0;
        for (int ch = std::fgetc(pFile); ch != EOF && ch != '\n'; ch = std::fgetc(pFile))
        {
        }
    }
    strLine = szBuffer;
    return true;
}

// The value of strKey in the section strHeader, read from the current place of the file.
bool FindIniValue(FILE* pFile, const zelkString& strHeader, const zelkString& strKey, zelkString& strValue)
{
    bool bInSection = false;
    zelkString strLine;
    while (ReadIniLine(pFile, strLine))
    {
        if (IsIniCommentLine(strLine.c_str()))
            continue;
        strLine.ReplaceStr("\r", "");
        strLine.Trim(false);
        if (!bInSection)
        {
            bInSection = (strLine == strHeader);
            continue;
        }
        if (!strLine.empty() && strLine[0] == '[')
            return false;
        const size_t nEqual = strLine.find('=');
        if (nEqual != zelkString::npos && nEqual > 0 && strLine.compare(0, nEqual, strKey) == 0 &&
            nEqual == strKey.size())
        {
            strValue = strLine.substr(nEqual + 1);
            return true;
        }
    }
    return false;
}

unsigned long ReadTimeScale()
{
    const char* szScale = std::getenv("CARVELL_TEST_TIME_SCALE");
    if (szScale == nullptr || *szScale == 0)
        return 1;
    char* pEnd = nullptr;
    const long nScale = std::strtol(szScale, &pEnd, 10);
    if (*pEnd != 0 || nScale < 1 || nScale > 1000)
        return 1;
    return static_cast<unsigned long>(nScale);
}

} // namespace

unsigned long ServerTickCount()
{
    struct tms tmsBuffer;
    return static_cast<unsigned long>(times(&tmsBuffer));
}

unsigned long DesignWait(unsigned long ulMilliseconds)
{
    static const unsigned long s_ulScale = ReadTimeScale();
    return ulMilliseconds / s_ulScale;
}

void PrintProgressLine(const char* szWho, unsigned int nLine, const char* szFormat, ...)
{
    zelkString strText;
    va_list args;
    va_start(args, szFormat);
    strText.FormatWithArgumentList(szFormat, args);
    va_end(args);
    std::printf("%s(%u): %s (T:%1lu)\n", szWho, nLine, strText.c_str(), ServerTickCount() % 100000ul);
}

zelkString GetServerConfigDataValue(zelkString strFilePath, zelkString strSection, zelkString strKey,
                                    zelkString strDefault)
{
    zelkString strValue = strDefault;
    try
    {
        const zelkString strLocalPath = SupportFunc::GetPlatformPath(strFilePath.c_str());
        std::unique_ptr<FILE, int (*)(FILE*)> pFile(std::fopen(strLocalPath.c_str(), "r"), std::fclose);
        if (!pFile)
        {
            std::printf("GetConfigDataValue() cannot load file: %s \n", strLocalPath.c_str());
            return strDefault;
        }
        zelkString strHeader;
        strHeader.Format("[%s]", strSection.c_str());
        FindIniValue(pFile.get(), strHeader, strKey, strValue);
    }
    catch (const std::exception&)
    {
        std::printf("GetConfigDataValue() Exception Reading data from file");
    }
    return strValue;
}

void CreateMonotonicCondition(pthread_mutex_t* pMutex, pthread_cond_t* pCondition)
{
    pthread_mutex_init(pMutex, nullptr);
    pthread_condattr_t attributes;
    pthread_condattr_init(&attributes);
    pthread_condattr_setclock(&attributes, CLOCK_MONOTONIC);
    pthread_cond_init(pCondition, &attributes);
    pthread_condattr_destroy(&attributes);
}

timespec MonotonicDeadlineAfter(unsigned long ulMilliseconds)
{
    timespec tsDeadline;
    clock_gettime(CLOCK_MONOTONIC, &tsDeadline);
    tsDeadline.tv_sec += static_cast<time_t>(ulMilliseconds / 1000ul);
    tsDeadline.tv_nsec += static_cast<long>((ulMilliseconds % 1000ul) * 1000000ul);
    if (tsDeadline.tv_nsec >= 1000000000L)
    {
        tsDeadline.tv_nsec -= 1000000000L;
        ++tsDeadline.tv_sec;
    }
    return tsDeadline;
}

const char* BoolText(bool bValue)
{
    return bValue ? "true" : "false";
}
