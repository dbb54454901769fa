/*
 * Writes a string to a fresh temporary file, flushes, closes and renames it over the target, and
 * deletes the temporary file when a step fails.
 */
#include "SafeFileWriter.h"

#include <atomic>
#include <cerrno>
#include <cstdio>

#include <fcntl.h>
#include <unistd.h>

bool SafeFileWriter::WriteAll(int fd, const char* pData, size_t nLength)
{
    while (nLength > 0)
    {
        const ssize_t nWritten = ::write(fd, pData, nLength);
        if (nWritten < 0)
        {
            if (errno == EINTR)
                continue;
            return false;
        }
        // write may take only a part: with 4 of 10 bytes written, the next turn starts at byte 4
        // with 6 left.
        pData += nWritten;
        nLength -= static_cast<size_t>(nWritten);
    }
    return true;
}

int SafeFileWriter::CreateTemporaryFile(const zelkString& strLocalPath, zelkString& strTempPath)
{
    // The process id separates processes and the counter separates threads; a leftover file of the
    // same name gives EEXIST, and the next number is tried.
    static std::atomic<unsigned int> s_nSequence{0};
    for (int nTry = 0; nTry < 100; ++nTry)
    {
        strTempPath.Format("%s.tmp.%ld.%u", strLocalPath.c_str(), static_cast<long>(::getpid()),
                           s_nSequence++);
        const int fd = ::open(strTempPath.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
        if (fd >= 0)
            return fd;
        if (errno != EEXIST)
            break;
    }
    strTempPath.clear();
    return -1;
}

bool SafeFileWriter::ReplaceFileContents(const zelkString& strLocalPath, const std::string& strContents)
{
    zelkString strTempPath;
    const int fd = CreateTemporaryFile(strLocalPath, strTempPath);
    if (fd < 0)
        return false;
    bool bWritten = WriteAll(fd, strContents.data(), strContents.length()) && ::fsync(fd) == 0;
    // close can report a delayed write error, so its result decides whether the rename may happen.
    if (::close(fd) != 0)
        bWritten = false;
    if (bWritten && std::rename(strTempPath.c_str(), strLocalPath.c_str()) == 0)
        return true;
    ::unlink(strTempPath.c_str());
    return false;
}
