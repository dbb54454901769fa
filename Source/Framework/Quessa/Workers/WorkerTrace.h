// The capture call of the utility worker's sources: the level's short name, then a
// printf-style format and its arguments. The source named is the calling file's name
// without its folder, worked out when the file is compiled.
#pragma once

// The part of szPath after its last '/'.
constexpr const char* WorkerSourceName(const char* szPath)
{
    const char* szName = szPath;
    for (const char* p = szPath; *p != '\0'; ++p)
        if (*p == '/')
            szName = p + 1;
    return szName;
}

#define WORKER_TRACE(level, ...)                                                                          \
    Trace(CaptureLevelType::level, [] { constexpr const char* szName = WorkerSourceName(__FILE__); return szName; }(), \
          __LINE__, __VA_ARGS__)
