// SupportFunc: paths, files, directories, the environment, processes and USB device nodes.
#include "SupportFunc.h"

#include <cstring>

#include "ThreadCancel.h"
#include "WriteAll.h"

#include <cctype>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include <dirent.h>
#include <fcntl.h>
#include <signal.h>
#include <strings.h>
#include <sys/stat.h>
#include <sys/types.h>
#include <sys/wait.h>
#include <unistd.h>

namespace
{

// The shell's own exit codes for a command it found but could not run, or did not find.
const int SHELL_CANNOT_EXECUTE = 126;
const int SHELL_COMMAND_NOT_FOUND = 127;

bool PathExists(const zelkString& strLocalPath)
{
    struct stat stInfo;
    return ::stat(strLocalPath.c_str(), &stInfo) == 0;
}

// The first entry of the folder whose name equals strName without regard to letter case,
// in the order the folder yields them; strName itself when there is none.
zelkString FindEntryIgnoringCase(const zelkString& strFolder, const zelkString& strName)
{
    DIR* pDir = ::opendir(strFolder.c_str());
    if (pDir == nullptr)
        return strName;
    zelkString strFound = strName;
    while (const dirent* pEntry = ::readdir(pDir))
    {
        if (::strcasecmp(pEntry->d_name, strName.c_str()) == 0)
        {
            strFound = pEntry->d_name;
            break;
        }
    }
    ::closedir(pDir);
    return strFound;
}

// Matches every missing component of an already converted path against its folder,
// level by level from the root of the path downwards.
zelkString MatchMissingComponents(const zelkString& strPath)
{
    if (strPath.empty() || PathExists(strPath))
        return strPath;

    const size_t nSlash = strPath.rfind('/');
    zelkString strPrefix;
    zelkString strName = strPath;
    if (nSlash != zelkString::npos)
    {
        const zelkString strFolder(strPath.substr(0, nSlash));
        strName = strPath.substr(nSlash + 1);
        strPrefix = strFolder.empty() ? zelkString("/") : zelkString(MatchMissingComponents(strFolder) + "/");
    }
    if (!strName.empty())
        strName = FindEntryIgnoringCase(strPrefix.empty() ? zelkString(".") : strPrefix, strName);
    return zelkString(strPrefix + strName);
}

void ReplaceChar(zelkString& str, char chFrom, char chTo)
{
    for (auto& ch : str)
    {
        if (ch == chFrom)
            ch = chTo;
    }
}

// Splits a local pattern path behind its last '/' into the folder (with the '/') and the
// name pattern; "./" when there is no folder.
void SplitPattern(const zelkString& strLocal, zelkString& strFolder, zelkString& strPattern)
{
    const size_t nSlash = strLocal.rfind('/');
    if (nSlash == zelkString::npos)
    {
        strFolder = "./";
        strPattern = strLocal;
        return;
    }
    strFolder = strLocal.substr(0, nSlash + 1);
    strPattern = strLocal.substr(nSlash + 1);
}

// The names in strFolder, "." and ".." left out, that match strPattern.
std::vector<zelkString> MatchingNames(const zelkString& strFolder, const zelkString& strPattern)
{
    std::vector<zelkString> vNames;
    DIR* pDir = ::opendir(strFolder.c_str());
    if (pDir == nullptr)
        return vNames;
    while (const dirent* pEntry = ::readdir(pDir))
    {
        const zelkString strName(pEntry->d_name);
        if (strName == "." || strName == "..")
            continue;
        if (SupportFunc::WildcardCompare(strName, strPattern))
            vNames.push_back(strName);
    }
    ::closedir(pDir);
    return vNames;
}

// Streams every byte of fdIn into fdOut; false at the first read or write error.
bool CopyContents(int fdIn, int fdOut)
{
    char buffer[65536];
    for (;;)
    {
        const ssize_t nRead = ::read(fdIn, buffer, sizeof(buffer));
        if (nRead == 0)
            return true;
        if (nRead < 0)
        {
            if (errno == EINTR)
                continue;
            return false;
        }
        if (!WriteAll(fdOut, buffer, static_cast<size_t>(nRead)))
            return false;
    }
}

zelkString& DeviceFolder()
{
    static zelkString s_strDeviceFolder("/dev");
    return s_strDeviceFolder;
}

zelkString DeviceNode(const char* szName)
{
    return zelkString(DeviceFolder() + "/" + szName);
}

bool FindUsbSerialPort(zelkString& sPortName)
{
    const zelkString strNode = DeviceNode("ttyUSB-0403:6001");
    if (PathExists(strNode))
    {
        sPortName = strNode;
        return true;
    }
    std::printf("Looking for USB Serial port, %s, but didn't find it\n", strNode.c_str());
    return false;
}

bool FindBrannockDispenser(zelkString& sPortName)
{
    const zelkString strUsbNode = DeviceNode("ttyUSB-04c5:1090");
    if (!PathExists(strUsbNode))
    {
        std::printf("Looking for Brannock USB BDU %s, but didn't find it\n", strUsbNode.c_str());
        return false;
    }
    const zelkString strNode = DeviceNode("disp0");
    if (!PathExists(strNode))
    {
        std::printf("Looking for %s, but didn't find it\n", strNode.c_str());
        return false;
    }
    sPortName = strNode;
    return true;
}

// The recycler's node is tried first; the standard handler's, when present, wins.
bool FindCoinHandler(zelkString& sPortName)
{
    bool bFound = false;
    const zelkString strRecyclerNode = DeviceNode("ttyUSB-106f:000a");
    if (PathExists(strRecyclerNode))
    {
        sPortName = strRecyclerNode;
        bFound = true;
    }
    else
    {
        std::printf("Looking for Recycler Coin Handler Port %s, but didn't find it\n", strRecyclerNode.c_str());
    }
    const zelkString strStandardNode = DeviceNode("ttyUSB-106f:0009");
    if (PathExists(strStandardNode))
    {
        sPortName = strStandardNode;
        return true;
    }
    std::printf("Looking for Standard Coin Handler Port %s, but didn't find it\n", strStandardNode.c_str());
    return bFound;
}

} // namespace

zelkString SupportFunc::GetPlatformPath(const char* szPath)
{
    zelkString strLocal(szPath);
    strLocal.Trim(true);
    const size_t nDriveMark = strLocal.find(":\\");
    ReplaceChar(strLocal, '\\', '/');

    if (nDriveMark != zelkString::npos)
    {
        const unsigned char chLetter = static_cast<unsigned char>(strLocal[0]);
        if (nDriveMark == 1 && ((chLetter >= 'A' && chLetter <= 'Z') || (chLetter >= 'a' && chLetter <= 'z')))
        {
            Trace("WARNING: GetLinuxPath() found a drive letter in the path: '%s'", strLocal.c_str());
            const char szDrive[3] = {static_cast<char>(chLetter), ':', 0};
            zelkString strLink;
            strLink.Format("/%c_drive", std::tolower(chLetter));
            strLocal.ReplaceStr(szDrive, strLink.c_str());
            Trace("WARNING: GetLinuxPath() replaced drive letter: '%s'", strLocal.c_str());
        }
        else
        {
            Trace("WARNING: GetLinuxPath() found unexpected characters (':\\') in the path: '%s'", strLocal.c_str());
        }
    }
    return MatchMissingComponents(strLocal);
}

bool SupportFunc::IsNameFormat(const zelkString& strFormat)
{
    int nNames = 0;
    for (size_t i = 0; i < strFormat.size(); ++i)
    {
        if (strFormat[i] != '%')
            continue;
        if (i + 1 >= strFormat.size())
            return false;
        const char chNext = strFormat[++i];
        if (chNext == 's')
            ++nNames;
        else if (chNext != '%')
            return false;
    }
    return nNames == 1;
}

zelkString SupportFunc::StripPathFromFilename(const char* szFileName)
{
    const zelkString strFileName(szFileName);
    zelkString strSearch = strFileName;
    ReplaceChar(strSearch, '/', '\\');
    const size_t nLast = strSearch.rfind('\\');
    if (nLast == zelkString::npos || nLast + 1 == strSearch.length())
        return strFileName;
    return zelkString(strFileName.substr(nLast + 1));
}

bool SupportFunc::FileExists(zelkString strFile)
{
    return PathExists(GetPlatformPath(strFile.c_str()));
}

bool SupportFunc::CreateDirectory(zelkString strPath)
{
    return ::mkdir(GetPlatformPath(strPath.c_str()).c_str(), 0777) == 0;
}

bool SupportFunc::CreateDirectoryTree(zelkString strLocalDirectory, zelkString& stError)
{
    const zelkString strLocal = GetPlatformPath(strLocalDirectory.c_str());
    if (::mkdir(strLocal.c_str(), 0777) == 0)
        return true;
    int nError = errno;
    if (nError == EEXIST)
        return true;

    const size_t nSlash = strLocal.rfind('/');
    if (nError == ENOENT && nSlash != zelkString::npos)
    {
        if (!CreateDirectoryTree(zelkString(strLocal.substr(0, nSlash)), stError))
            return false;
        // One more try only: a dangling link in the path would otherwise recurse for ever.
        if (::mkdir(strLocal.c_str(), 0777) == 0)
            return true;
        nError = errno;
        if (nError == EEXIST)
            return true;
    }

    stError = "CreateDirectory() with \"";
    stError += strLocal;
    stError += "\" failed.  ";
    stError += "mkdir() returned ";
    stError += FormatHexValue(static_cast<DWORD>(nError));
    stError += ".  ";
    // The error number's own text: "Unknown Linux System Error" told nothing.
    stError += std::strerror(nError);
    return false;
}

bool SupportFunc::EnsureDirectoryExists(zelkString strFilePath, zelkString& stError)
{
    try
    {
        zelkString strLocal = GetPlatformPath(strFilePath.c_str());
        ReplaceChar(strLocal, '/', '\\');
        const size_t nLast = strLocal.rfind('\\');
        if (nLast == zelkString::npos)
            return false;
        return CreateDirectoryTree(zelkString(strLocal.substr(0, nLast)), stError);
    }
    catch (...)
    {
        ThreadCancel::PassOn();
        stError = "Unknown Exception!!";
        return false;
    }
}

bool SupportFunc::RenameFile(zelkString strSource, zelkString strTarget, bool bFailIfExists)
{
    const zelkString strLocalSource = GetPlatformPath(strSource.c_str());
    const zelkString strLocalTarget = GetPlatformPath(strTarget.c_str());
    if (bFailIfExists && FileExists(strLocalTarget))
        return false;
    return ::rename(strLocalSource.c_str(), strLocalTarget.c_str()) == 0;
}

bool SupportFunc::CopyFile(zelkString strSource, zelkString strTarget, bool bFailIfExists)
{
    const zelkString strLocalSource = GetPlatformPath(strSource.c_str());
    const zelkString strLocalTarget = GetPlatformPath(strTarget.c_str());
    if (bFailIfExists && FileExists(strLocalTarget))
        return false;

    const int fdIn = ::open(strLocalSource.c_str(), O_RDONLY | O_CLOEXEC);
    if (fdIn < 0)
    {
        Trace("SupportFunc::CopyFile() unable to open input file '%s'", strLocalSource.c_str());
        return false;
    }

    // Emptying the target would destroy a source that is the same file.
    struct stat stSource;
    struct stat stTarget;
    const bool bSameFile = ::fstat(fdIn, &stSource) == 0 && ::stat(strLocalTarget.c_str(), &stTarget) == 0 &&
                           stSource.st_dev == stTarget.st_dev && stSource.st_ino == stTarget.st_ino;
    const int fdOut =
        bSameFile ? -1 : ::open(strLocalTarget.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0666);
    if (fdOut < 0)
    {
        Trace("SupportFunc::CopyFile() unable to open output file '%s'", strLocalTarget.c_str());
        ::close(fdIn);
        return false;
    }

    bool bCopied = CopyContents(fdIn, fdOut);
    ::close(fdIn);
    if (::close(fdOut) != 0)
        bCopied = false;
    return bCopied;
}

std::vector<zelkString> SupportFunc::GetListOfFilesUsingWildcards(zelkString strFileWithWildcards)
{
    zelkString strFolder;
    zelkString strPattern;
    SplitPattern(GetPlatformPath(strFileWithWildcards.c_str()), strFolder, strPattern);

    std::vector<zelkString> vFiles;
    for (const auto& strName : MatchingNames(strFolder, strPattern))
        vFiles.push_back(zelkString(strFolder + "\\" + strName));
    return vFiles;
}

bool SupportFunc::DeleteFilesWithWildcards(zelkString strFileWithWildcards)
{
    zelkString strFolder;
    zelkString strPattern;
    SplitPattern(GetPlatformPath(strFileWithWildcards.c_str()), strFolder, strPattern);

    for (const auto& strName : MatchingNames(strFolder, strPattern))
    {
        const zelkString strPath(strFolder + strName);
        const int nResult = std::remove(strPath.c_str());
        if (nResult != 0)
        {
            std::printf("   ...error deleting '%s': %d", strPath.c_str(), nResult);
            return false;
        }
    }
    return true;
}

bool SupportFunc::SetFileAttributes(zelkString /*strFile*/, DWORD /*mode*/)
{
    return false;
}

bool SupportFunc::RestartService(zelkString /*sServiceName*/, zelkString& /*FailureReason*/, LONG /*nTimeout*/)
{
    return false;
}

zelkString SupportFunc::GetEnvironmentVariable(zelkString strName)
{
    return zelkString(std::getenv(strName.c_str()));
}

bool SupportFunc::SetEnvironmentVariable(zelkString strName, zelkString strValue)
{
    return ::setenv(strName.c_str(), strValue.c_str(), 1) == 0;
}

void SupportFunc::ResetSignalsForExec()
{
    struct sigaction action;
    std::memset(&action, 0, sizeof(action));
    action.sa_handler = SIG_DFL;
    sigemptyset(&action.sa_mask);
    for (int nSignal = 1; nSignal < NSIG; ++nSignal)
        ::sigaction(nSignal, &action, nullptr); // SIGKILL and SIGSTOP refuse, as they may
    sigset_t noSignals;
    sigemptyset(&noSignals);
    ::sigprocmask(SIG_SETMASK, &noSignals, nullptr);
}

bool SupportFunc::StartConsoleProcess(zelkString strProcess, zelkString /*strTitle*/, bool /*bMinimized*/,
                                      bool /*bWaitForProcessTerminated*/, int /*nWaitTimeout*/)
{
    // The configured command line is the job: it goes to the shell as it stands, as
    // system() would give it, but with the signals of a fresh process.
    const std::string strCommand(strProcess.c_str());
    const pid_t pid = ::fork();
    if (pid < 0)
        return false;
    if (pid == 0)
    {
        ResetSignalsForExec();
        ::execl("/bin/sh", "sh", "-c", strCommand.c_str(), static_cast<char*>(nullptr));
        _exit(SHELL_CANNOT_EXECUTE);
    }
    int nStatus = 0;
    while (::waitpid(pid, &nStatus, 0) < 0)
    {
        if (errno != EINTR)
            return false;
    }
    if (WIFEXITED(nStatus) &&
        (WEXITSTATUS(nStatus) == SHELL_CANNOT_EXECUTE || WEXITSTATUS(nStatus) == SHELL_COMMAND_NOT_FOUND))
        return false;
    return true;
}

bool SupportFunc::GetVirtualPortForDevice(zelkString sDeviceDescList, zelkString& sPortName)
{
    size_t nStart = 0;
    while (nStart <= sDeviceDescList.length())
    {
        size_t nEnd = sDeviceDescList.find(';', nStart);
        if (nEnd == zelkString::npos)
            nEnd = sDeviceDescList.length();
        const zelkString strDescription(sDeviceDescList.substr(nStart, nEnd - nStart));
        nStart = nEnd + 1;

        if (strDescription == "USB Serial Port")
            return FindUsbSerialPort(sPortName);
        if (strDescription == "Brannock USB BDU")
            return FindBrannockDispenser(sPortName);
        if (strDescription == "Standard Coin Handler Port")
            return FindCoinHandler(sPortName);
    }
    return false;
}

void SupportFunc::SetDeviceFolder(const zelkString& strFolder)
{
    DeviceFolder() = strFolder;
}
