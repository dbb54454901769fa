// FrameworkLoader: helper console programs started beside the framework. Only starting
// and restarting do work on this platform.
#include <errno.h>
#include <fcntl.h>
#include <sys/wait.h>
#include <time.h>
#include <unistd.h>

#include <cstring>
#include <memory>
#include <string>
#include <thread>

#include "CaptureSupport.h"
#include "FrameworkLoader.h"
#include "ReadAll.h"
#include "SupportFunc.h"
#include "SyncTools.h"
#include "ThreadCancel.h"
#include "TorvikFactory.h"
#include "WriteAll.h"

namespace
{

const char kProductTitle[] = "Lane Framework Helper";

zelkString ConsoleTitle(const zelkString& strProcess)
{
    zelkString strTitle;
    strTitle.Format("%s - %s", kProductTitle, strProcess.c_str());
    return strTitle;
}

std::unique_ptr<CaptureSupport> ConsoleProcessesNewCaptureSupport()
{
    TorvikFactory* pFactory = TorvikFactory::GetTorvikFactory("TorvikFactory");
    std::unique_ptr<CaptureSupport> pCapture(pFactory != nullptr ? pFactory->CreateNewCaptureSupport(false) : nullptr);
    if (pCapture)
    {
        pCapture->SetClassName("");
        pCapture->SetSubSystemName("FrameworkLoader");
        pCapture->SetUniqueName("FrameworkLoader");
    }
    return pCapture;
}

// Decimal digits of a non-negative number, without the C library (the child of a fork
// may only call async-signal-safe functions).
size_t FormatNumber(int nValue, char* szOut)
{
    char digits[16];
    size_t n = 0;
    unsigned int u = nValue < 0 ? 0u : static_cast<unsigned int>(nValue);
    do
    {
        digits[n++] = static_cast<char>('0' + u % 10);
        u /= 10;
    } while (u != 0 && n < sizeof(digits));
    for (size_t i = 0; i < n; ++i)
        szOut[i] = digits[n - 1 - i];
    return n;
}

// The error number the child sent before it ended, or 0 when exec closed the pipe.
int ReadExecError(int nFile)
{
    int nError = 0;
    return ReadAll(nFile, &nError, sizeof(nError)) == static_cast<ssize_t>(sizeof(nError)) ? nError : 0;
}

} // namespace

void FrameworkLoader::LoadStartupProcesses(std::vector<zelkString> processes, long nProcessSleepTime)
{
    try
    {
        for (const zelkString& strProcess : processes)
            StartNewConsoleProcess(strProcess, ConsoleTitle(strProcess));
        if (nProcessSleepTime >= 1)
            ZelkQuor::LinuxThreadTools::LinuxSleep(nProcessSleepTime);
    }
    catch (...)
    {
        ThreadCancel::PassOn();
    }
}

void FrameworkLoader::StartNewConsoleProcess(zelkString strProcess, zelkString /*strTitle*/)
{
    std::unique_ptr<CaptureSupport> pCapture = ConsoleProcessesNewCaptureSupport();
    const zelkString P = SupportFunc::GetPlatformPath(strProcess.c_str());

    // Everything the child writes is prepared here: after fork it may only call
    // async-signal-safe functions.
    const std::string strExecMessage = std::string("Exec Process (") + P.c_str() + ") ended with code: ";
    int nPipe[2];
    if (::pipe2(nPipe, O_CLOEXEC) != 0)
    {
        nPipe[0] = -1;
        nPipe[1] = -1;
    }

    const pid_t pid = ::fork();
    if (pid == 0)
    {
        SupportFunc::ResetSignalsForExec();
        ::execl(P.c_str(), P.c_str(), static_cast<char*>(nullptr));
        const int nError = errno;
        char szLine[32];
        size_t nLength = FormatNumber(nError, szLine);
        szLine[nLength++] = '\n';
        WriteAll(STDOUT_FILENO, strExecMessage.data(), strExecMessage.size());
        WriteAll(STDOUT_FILENO, szLine, nLength);
        if (nPipe[1] >= 0)
            WriteAll(nPipe[1], reinterpret_cast<const char*>(&nError), sizeof(nError));
        _exit(127);
    }

    const int nForkError = errno;
    if (nPipe[1] >= 0)
        ::close(nPipe[1]);
    if (pid < 0)
    {
        if (pCapture)
            pCapture->CaptureExt(CaptureLevelType::CAPTURE_LEVEL_WARNING, 0, __FILE__, __LINE__,
                                 "Error spawning process for %s: %d\n", P.c_str(), nForkError);
    }
    else
    {
        const int nExecError = nPipe[0] >= 0 ? ReadExecError(nPipe[0]) : 0;
        if (nExecError != 0)
        {
            ::waitpid(pid, nullptr, 0);
            if (pCapture)
                pCapture->CaptureExt(CaptureLevelType::CAPTURE_LEVEL_WARNING, 0, __FILE__, __LINE__,
                                     "Error executing process %s: %d\n", P.c_str(), nExecError);
        }
        else
        {
            m_bConsoleProcessStarted = true;
            // Collected when it ends, so that no defunct entry stays behind.
            std::thread([pid] {
                while (::waitpid(pid, nullptr, 0) < 0 && errno == EINTR)
                {
                }
            }).detach();
            if (pCapture)
                pCapture->CaptureExt(CaptureLevelType::CAPTURE_LEVEL_NORMAL, 0, __FILE__, __LINE__,
                                     "process spawned for %s successful\n", P.c_str());
        }
    }
    if (nPipe[0] >= 0)
        ::close(nPipe[0]);
}

int FrameworkLoader::CheckConsoleProcess(zelkString /*sProcessPath*/)
{
    std::unique_ptr<CaptureSupport> pCapture = ConsoleProcessesNewCaptureSupport();
    return 0;
}

int FrameworkLoader::RestartConsoleProcess(zelkString sProcessPath)
{
    std::unique_ptr<CaptureSupport> pCapture;
    try
    {
        pCapture = ConsoleProcessesNewCaptureSupport();
        for (auto it = m_processes.begin(); it != m_processes.end(); ++it)
        {
            if (it->m_strAppPath != sProcessPath)
                continue;
            if (it->m_info.hProcess != nullptr && CheckConsoleProcess(sProcessPath) == -1)
                StopConsoleProcessByTitle(it->m_strTitle, sProcessPath, 40);
            m_processes.erase(it);
            break;
        }
        const zelkString strTitle = ConsoleTitle(sProcessPath);
        if (pCapture)
            pCapture->CaptureExt(CaptureLevelType::CAPTURE_LEVEL_WARNING, 0, __FILE__, __LINE__,
                                 "Starting process: %s", strTitle.c_str());
        StartNewConsoleProcess(sProcessPath, strTitle);
        return 1;
    }
    catch (...)
    {
        ThreadCancel::PassOn();
        if (pCapture)
            pCapture->CaptureExt(CaptureLevelType::CAPTURE_LEVEL_WARNING, 0, __FILE__, __LINE__,
                                 "Error Restarting Process [%s] ...", sProcessPath.c_str());
    }
    return -1;
}

void FrameworkLoader::StopConsoleProcesses()
{
}

void FrameworkLoader::StopConsoleProcessByTitle(zelkString /*strTitle*/, zelkString /*strProcess*/, long /*timeout*/)
{
}
