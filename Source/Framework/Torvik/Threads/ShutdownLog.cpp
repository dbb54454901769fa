#include "ShutdownLog.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstdarg>
#include <cstdio>
#include <mutex>
#include <string>
#include <vector>

#include "SupportFunc.h"

namespace
{

const char SHUTDOWN_LOG_PATH[] = "..\\Capture\\AppShutdown.log";

std::mutex& ShutdownLogLock()
{
    static std::mutex lock;
    return lock;
}

// The whole message, however long.
std::string FormatMessage(const char* szFormat, va_list args)
{
    va_list sizing;
    va_copy(sizing, args);
    const int nLength = std::vsnprintf(nullptr, 0, szFormat, sizing);
    va_end(sizing);
    if (nLength <= 0)
        return std::string();
    std::vector<char> buffer(static_cast<size_t>(nLength) + 1);
    std::vsnprintf(buffer.data(), buffer.size(), szFormat, args);
    return std::string(buffer.data(), static_cast<size_t>(nLength));
}

// One write call, resumed after a short write or a signal, so the line lands whole.
void AppendLine(const std::string& strPath, const std::string& strLine)
{
    const int nFile = ::open(strPath.c_str(), O_WRONLY | O_APPEND | O_CREAT | O_CLOEXEC, 0644);
    if (nFile < 0)
        return;
    size_t nDone = 0;
    while (nDone < strLine.size())
    {
        const ssize_t nWritten = ::write(nFile, strLine.data() + nDone, strLine.size() - nDone);
        if (nWritten < 0 && errno == EINTR)
            continue;
        if (nWritten <= 0)
            break;
        nDone += static_cast<size_t>(nWritten);
    }
    ::close(nFile);
}

} // namespace

std::mutex& ShutdownLog::FileLock()
{
    return ShutdownLogLock();
}

void ShutdownLog::Write(const char* szFormat, ...)
{
    if (szFormat == nullptr)
        return;
    va_list args;
    va_start(args, szFormat);
    const std::string strMessage = FormatMessage(szFormat, args);
    va_end(args);

    std::lock_guard<std::mutex> lock(ShutdownLogLock());
    const zelkString strStamp = SupportFunc::GetStrValue(SupportFunc::GetCurrentTimeStamp());
    const std::string strLine = "[" + std::string(strStamp.c_str()) + "] " + strMessage + " \n";
    AppendLine(SupportFunc::GetPlatformPath(SHUTDOWN_LOG_PATH).c_str(), strLine);
}
