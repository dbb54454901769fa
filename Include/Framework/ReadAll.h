// Reading through a call that may read less than it was asked to or be interrupted by a
// signal: the one loop of every such read, as WriteAll.h is of every write. Header only, so
// that the programs that link no framework library (carvell, pellwick, the simulators) use
// it as the libraries do. Allocates nothing: a child between fork and exec may call it.
#pragma once

#include <cerrno>
#include <cstddef>

#include <sys/types.h>
#include <unistd.h>

// Reads nSize bytes into pData with readSome(pTo, nLeft, nDone), which reads some of the
// nLeft bytes to pTo (nDone bytes are read before them) and returns how many, 0 at the end
// of the input, or -1 with errno set. A call a signal interrupted is made again. The bytes
// read, fewer than nSize only where the input ended, or -1 with errno set by the call that
// failed, so that input that cannot be read is never taken for a shorter one.
template <typename ReadSomeBytes>
ssize_t ReadAllWith(void* pData, size_t nSize, ReadSomeBytes readSome)
{
    char* pBytes = static_cast<char*>(pData);
    size_t nDone = 0;
    while (nDone < nSize)
    {
        const ssize_t nRead = readSome(pBytes + nDone, nSize - nDone, nDone);
        if (nRead < 0)
        {
            if (errno == EINTR)
                continue;
            return -1;
        }
        if (nRead == 0)
            break;
        nDone += static_cast<size_t>(nRead);
    }
    return static_cast<ssize_t>(nDone);
}

// Up to nSize bytes from the descriptor with read.
inline ssize_t ReadAll(int fd, void* pData, size_t nSize)
{
    return ReadAllWith(pData, nSize, [fd](char* pTo, size_t nLeft, size_t) { return ::read(fd, pTo, nLeft); });
}

// Up to nSize bytes of the file from nOffset on with pread; the file position stays.
inline ssize_t ReadAllAt(int fd, void* pData, size_t nSize, off_t nOffset)
{
    return ReadAllWith(pData, nSize, [fd, nOffset](char* pTo, size_t nLeft, size_t nDone) {
        return ::pread(fd, pTo, nLeft, nOffset + static_cast<off_t>(nDone));
    });
}

// One read of what is there, at most nSize bytes, made again when a signal interrupted it:
// the bytes read, 0 at the end of the input, or -1 with errno set.
inline ssize_t ReadSome(int fd, void* pData, size_t nSize)
{
    for (;;)
    {
        const ssize_t nRead = ::read(fd, pData, nSize);
        if (nRead >= 0 || errno != EINTR)
            return nRead;
    }
}
