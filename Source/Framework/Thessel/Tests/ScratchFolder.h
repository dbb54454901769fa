// Where the tests make their scratch files and folders: under TMPDIR, as the shell's
// mktemp does, so that a run given a folder of its own leaves nothing in /tmp; under /tmp
// where TMPDIR is unset or empty. Header-only, so that the tests of every library and program
// include it (by its path from theirs), whatever they link.
#pragma once

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <stdexcept>
#include <string>

// TMPDIR, or /tmp where it is unset or empty; a relative TMPDIR is taken from the working
// folder now, so that the paths made under it still hold after a test changes folder.
inline std::string ScratchRoot()
{
    const char* szTemp = std::getenv("TMPDIR");
    if (szTemp == nullptr || *szTemp == 0)
        return "/tmp";
    return std::filesystem::absolute(szTemp).string();
}

// A new folder of the caller's own under ScratchRoot(), named strPrefix and six characters
// that no other folder there has; the caller removes it. Throws std::runtime_error, naming
// the folder and the reason, when it cannot be made.
inline std::string MakeScratchFolder(const std::string& strPrefix)
{
    const std::string strTemplate = ScratchRoot() + "/" + strPrefix + "XXXXXX";
    std::string strFolder = strTemplate; // mkdtemp fills in the X's even where it fails
    if (::mkdtemp(&strFolder[0]) == nullptr)
    {
        const int nError = errno;
        throw std::runtime_error("cannot make the scratch folder " + strTemplate + ": " + std::strerror(nError));
    }
    return strFolder;
}
