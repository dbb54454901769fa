// Writing a whole buffer through a call that may write less than it was asked to or be
// interrupted by a signal: the one loop of every such write. Header only, so that the
// programs that link no framework library (carvell, the recycler stand-in and its
// simulator) use it as the libraries do. Allocates nothing: a signal handler or a child
// between fork and exec may call it.
#pragma once

#include <cerrno>
#include <cstddef>

#include <sys/socket.h>
#include <sys/types.h>
#include <unistd.h>

// Writes the nSize bytes at pData with writeSome(pFrom, nLeft, nDone), which writes some of
// the nLeft bytes at pFrom (nDone bytes are written before them) and returns how many, or
// -1 with errno set. A call a signal interrupted is made again. True once every byte is
// written; on false errno says why: the call's own error, or EIO for a call that wrote
// nothing.
template <typename WriteSome>
bool WriteAllWith(const void* pData, size_t nSize, WriteSome writeSome)
{
    const char* pBytes = static_cast<const char*>(pData);
    size_t nDone = 0;
    while (nDone < nSize)
    {
        const ssize_t nWritten = writeSome(pBytes + nDone, nSize - nDone, nDone);
        if (nWritten < 0)
        {
            if (errno == EINTR)
                continue;
            return false;
        }
        if (nWritten == 0)
        {
            errno = EIO;
            return false;
        }
        nDone += static_cast<size_t>(nWritten);
    }
    return true;
}

// Every byte to the descriptor with write.
inline bool WriteAll(int fd, const void* pData, size_t nSize)
{
    return WriteAllWith(pData, nSize, [fd](const char* pFrom, size_t nLeft, size_t) { return ::write(fd, pFrom, nLeft); });
}

// Every byte to the file from nOffset on with pwrite; the file position stays.
inline bool WriteAllAt(int fd, const void* pData, size_t nSize, off_t nOffset)
{
    return WriteAllWith(pData, nSize, [fd, nOffset](const char* pFrom, size_t nLeft, size_t nDone) {
        return ::pwrite(fd, pFrom, nLeft, nOffset + static_cast<off_t>(nDone));
    });
}

// Every byte to the socket with send, without SIGPIPE when the peer has gone (EPIPE then).
inline bool SendAll(int fd, const void* pData, size_t nSize)
{
    return WriteAllWith(pData, nSize,
                        [fd](const char* pFrom, size_t nLeft, size_t) { return ::send(fd, pFrom, nLeft, MSG_NOSIGNAL); });
}
