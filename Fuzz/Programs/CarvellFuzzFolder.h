// The working folder of the note-recycler server's fuzz targets: a fresh "Bin" without
// "Capture" or "Config" beside it, so log lines and failure records are dropped instead of
// written.
#pragma once

#include <cstdlib>
#include <string>

#include <sys/stat.h>
#include <unistd.h>

namespace CarvellFuzz
{

// Makes /tmp/<szName>-<pid>/Bin and goes there; aborts when it cannot.
inline void EnterFreshBinFolder(const char* szName)
{
    std::string strRoot = std::string("/tmp/") + szName + "-" + std::to_string(::getpid());
    ::mkdir(strRoot.c_str(), 0777);
    strRoot += "/Bin";
    ::mkdir(strRoot.c_str(), 0777);
    if (::chdir(strRoot.c_str()) != 0)
        std::abort();
}

} // namespace CarvellFuzz
