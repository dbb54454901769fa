// Whether a path names a regular file that opens for reading, and what it is otherwise, for
// the programs that take a firmware file by name: a directory, a device, a FIFO or a socket is
// refused before it is opened for reading (a FIFO blocks the open, a device such as /dev/zero
// never ends), and a link that leads nowhere is named as such. Header-only, so that the service console, which links none of the framework,
// shares it with the flash program.
#pragma once

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <string>

namespace RegularFile
{

inline const char* KindOf(mode_t uMode)
{
    if (S_ISDIR(uMode))
        return "a directory";
    if (S_ISCHR(uMode) || S_ISBLK(uMode))
        return "a device";
    if (S_ISFIFO(uMode))
        return "a FIFO";
    if (S_ISSOCK(uMode))
        return "a socket";
    return "not a regular file";
}

inline std::string Unreadable(int nError)
{
    return std::string("unreadable (") + std::strerror(nError) + ")";
}

// What a path is whose stat failed with nError: a symbolic link that leads nowhere, one of a
// loop of links, or unreadable.
inline std::string Unstatable(const char* szPath, int nError)
{
    struct stat link;
    if (::lstat(szPath, &link) == 0 && S_ISLNK(link.st_mode))
    {
        if (nError == ENOENT)
            return "a dangling link";
        if (nError == ELOOP)
            return "a loop of symbolic links";
    }
    return Unreadable(nError);
}

// The descriptor (read-only, without blocking) of szPath when it is a regular file, with its
// size in *pllSize; -1 with what the path is in *pstrWhy otherwise ("a directory",
// "unreadable (Permission denied)"). The name is looked at before it is opened, so that
// opening has no effect on a device or a FIFO; the opened file is looked at again, as the
// name may have changed in between. The caller closes the descriptor.
inline int Open(const char* szPath, long long* pllSize, std::string* pstrWhy)
{
    struct stat info;
    if (::stat(szPath, &info) != 0)
    {
        *pstrWhy = Unstatable(szPath, errno);
        return -1;
    }
    if (!S_ISREG(info.st_mode))
    {
        *pstrWhy = KindOf(info.st_mode);
        return -1;
    }
    const int nFile = ::open(szPath, O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    if (nFile < 0)
    {
        *pstrWhy = Unreadable(errno);
        return -1;
    }
    if (::fstat(nFile, &info) != 0 || !S_ISREG(info.st_mode))
    {
        *pstrWhy = S_ISREG(info.st_mode) ? Unreadable(errno) : KindOf(info.st_mode);
        ::close(nFile);
        return -1;
    }
    *pllSize = static_cast<long long>(info.st_size);
    return nFile;
}

} // namespace RegularFile
