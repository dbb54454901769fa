// Writing files so that a failure never leaves a reader with a half-written file: the
// new contents go to a temporary file of the writer's own beside the target, are flushed
// to the disk and only then renamed over the target.
#pragma once

#include <cstddef>
#include <string>

#include "ZelkString.h"

class SafeFileWriter
{
public:
    // Writes every byte, retrying after interruptions; false at the first write error.
    static bool WriteAll(int fd, const char* pData, size_t nLength);

    // Replaces the file at strLocalPath (a local path) with strContents. On any failure the
    // temporary file is removed, the old file stays as it was and false is returned.
    // Any thread may call; two writers of one file never share a temporary file.
    static bool ReplaceFileContents(const zelkString& strLocalPath, const std::string& strContents);

private:
    // A new temporary file beside strLocalPath, open for writing, or -1. The ordinary
    // creation mode (0666 less the umask) is kept, as the replaced file had when it was
    // first written.
    static int CreateTemporaryFile(const zelkString& strLocalPath, zelkString& strTempPath);
};
