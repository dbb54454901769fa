// CaptureThread: capture extracts, the persisted list of capture files and the backup of
// the previous run's files.
#include <errno.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <set>
#include <string>
#include <thread>
#include <vector>

#include "CaptureSupport.h"
#include "CaptureThread.h"
#include "DataStorageContainer.h"
#include "FrameworkLoader.h"
#include "SupportFunc.h"
#include "SystemsManagementSupport.h"
#include "ThreadCancel.h"
#include "XMLDataWrapper.h"

// Packages capture files into an extract, reports the result, and saves the previous run's capture
// files at a start. An extract goes from its type, through a settings record and a time-stamped
// name, to a work folder that an outside script turns into a jar; the files found afterwards
// decide what is reported. The backup takes its files from the persisted list and from the old
// capture file patterns, moves the older backup folders along and then copies. Both use the
// loader's application name for the backup folder. Failures are caught within the extract and
// backup steps.
extern char** environ;

// Starts true so that the first automatic extract is not measured against a time that no extract
// has set yet.
std::atomic<bool> CaptureThread::bFirstTime(true);

namespace
{

const char kCaptureExtractSourceFile[] = "CaptureExtract.cpp";
const char kPersistedContainer[] = "CaptureFileList-CurrentTransaction";
const char kPersistedList[] = "//CaptureFileList-CurrentTransaction/FileList";
// Relative to the working directory, like the script's path. Backslash paths go to SupportFunc as
// they are, but pass through GetPlatformPath before a standard library call; the script's path
// goes straight to the shell and so has forward slashes.
const char kExtractFolder[] = "..\\Extract";
const char kExtractScript[] = "../Bin/TakeExtract.sh";

// What each kind of extract sets.
struct ExtractKind
{
    const char* szNamePart;
    // The extract is dropped when it follows the last one taken within DuplicateExtractTimeout.
    bool bDuplicateTest;
    bool bBackupAlways; // otherwise only before the first transaction
    // PackageExtract copies no files itself and leaves the choice to the script, through
    // EXTRACT_FORCE_ALL.
    bool bForceAll;
    // The report carries the current extract id; for the other kinds the id is 0.
    bool bSolicited;
};

// The two force-all types share their name part with the plain type beside them, so the name of an
// extract does not tell them apart; bForceAll does.
ExtractKind KindOf(CaptureThread::ExtractType type)
{
    switch (type)
    {
    case CaptureThread::EXTRACT_TYPE_AUTOMATIC_ON_ERROR:
        return {"Extract_CaptureError", true, true, false, false};
    case CaptureThread::EXTRACT_TYPE_SA_SCREEN:
        return {"Extract_Assistant", false, false, false, false};
    case CaptureThread::EXTRACT_TYPE_PESK_SOLICITED:
        return {"Extract_Solicited", false, true, false, true};
    case CaptureThread::EXTRACT_TYPE_GREEN_BUTTON:
        return {"Extract_GreenButton", false, true, false, false};
    case CaptureThread::EXTRACT_TYPE_AUTOMATIC_MISC:
        return {"Extract_MiscAutomatic", true, false, false, false};
    case CaptureThread::EXTRACT_TYPE_GUI_ERROR:
        return {"Extract_GuiError", true, false, false, false};
    case CaptureThread::EXTRACT_TYPE_FORCE_ALL:
        return {"Extract_GreenButton", false, true, true, false};
    case CaptureThread::EXTRACT_TYPE_PESK_SOLICITED_FORCE_ALL:
        return {"Extract_Solicited", false, true, true, true};
    }
    // Reached by a value outside the cases above. It is handled like an automatic extract, with
    // the duplicate test on.
    return {"Extract_Unknown", true, false, false, false};
}

const char* CaptureExtractTrueFalse(bool b)
{
    return b ? "TRUE" : "FALSE";
}

// "Backup" and the loader's application name; bEmptyNameAllowed keeps an empty name, as
// the script's variable always has.
zelkString BackupFolderName(bool bEmptyNameAllowed)
{
    FrameworkLoader* pLoader = FrameworkLoader::GetFrameworkLoader();
    if (pLoader == nullptr)
        return "BackupUnknown";
    const zelkString strAppName = pLoader->GetAppName();
    if (strAppName.empty() && !bEmptyNameAllowed)
        return "BackupUnknown";
    return zelkString("Backup") + strAppName;
}

// The process's environment with the given variables replaced or added. The variables go
// to the script's process only: changing the process's own environment would race with
// every other thread that reads it.
std::vector<std::string> ScriptEnvironment(const std::vector<std::pair<std::string, std::string>>& vVariables)
{
    std::vector<std::string> vEnvironment;
    for (char** pEntry = environ; pEntry != nullptr && *pEntry != nullptr; ++pEntry)
    {
        const std::string strEntry(*pEntry);
        // The "=" is part of the comparison, so a variable whose name merely starts the same is
        // kept: for EXTRACT_JAR_FILE, 17 characters are compared, and EXTRACT_JAR_FILE_OLD=x
        // stays. Dropping the old entry matters because a name present twice leaves it open which
        // value the script sees.
        bool bReplaced = false;
        for (const auto& variable : vVariables)
            bReplaced = bReplaced || strEntry.compare(0, variable.first.size() + 1, variable.first + "=") == 0;
        if (!bReplaced)
            vEnvironment.push_back(strEntry);
    }
    for (const auto& variable : vVariables)
        vEnvironment.push_back(variable.first + "=" + variable.second);
    return vEnvironment;
}

// Runs the script through the shell with that environment and waits for it to end.
bool RunScript(const char* szScript, const std::vector<std::string>& vEnvironment)
{
    // These pointers refer to the strings in vEnvironment, which must stay unchanged until the
    // spawn. posix_spawn finds the end of the list by the null entry.
    std::vector<char*> vEnv;
    for (const std::string& strEntry : vEnvironment)
        vEnv.push_back(const_cast<char*>(strEntry.c_str()));
    vEnv.push_back(nullptr);
    char szShell[] = "/bin/sh";
    char szOption[] = "-c";
    std::string strCommand(szScript);
    char* argv[] = {szShell, szOption, &strCommand[0], nullptr};
    // The script starts with no signal blocked or ignored, whatever this process does.
    posix_spawnattr_t attributes;
    posix_spawnattr_init(&attributes);
    sigset_t noSignals;
    sigemptyset(&noSignals);
    // Blocked and ignored signals are inherited by a new program, unlike handlers. The mask and
    // the default set take effect only through the two flags given to posix_spawnattr_setflags.
    posix_spawnattr_setsigmask(&attributes, &noSignals);
    sigset_t allSignals;
    sigfillset(&allSignals);
    posix_spawnattr_setsigdefault(&attributes, &allSignals);
    posix_spawnattr_setflags(&attributes, POSIX_SPAWN_SETSIGMASK | POSIX_SPAWN_SETSIGDEF);
    pid_t pid = 0;
    // posix_spawn returns the error number itself, not -1 with errno. A missing script is no spawn
    // failure: the shell starts and then ends with an error status.
    const int nSpawned = posix_spawn(&pid, szShell, nullptr, &attributes, argv, vEnv.data());
    posix_spawnattr_destroy(&attributes);
    if (nSpawned != 0)
        return false;
    int nStatus = 0;
    // A signal can interrupt the wait while the script still runs, so EINTR waits again. The true
    // result means that the shell has ended, not that the script succeeded; PackageExtract
    // therefore looks at the files.
    while (waitpid(pid, &nStatus, 0) < 0)
    {
        if (errno != EINTR)
            return false;
    }
    return true;
}

// The name is relative to the extract folder and may hold a subfolder, as in the look for an
// extract's own log.
bool ExtractFileExists(const zelkString& strName)
{
    return SupportFunc::FileExists(zelkString(kExtractFolder) + "\\" + strName);
}

// A capture file that a killed run left open has no closing line: the backup copy is cut
// after its last whole line and closed, so that every kept file reads as XML (an empty
// copy is dropped).
void CloseCopyLeftOpen(const std::string& strPath)
{
    std::FILE* pFile = std::fopen(strPath.c_str(), "rb");
    if (pFile == nullptr)
        return;
    std::string strText;
    char buffer[65536];
    for (size_t n; (n = std::fread(buffer, 1, sizeof(buffer), pFile)) > 0;)
        strText.append(buffer, n);
    std::fclose(pFile);
    // Killed before its first record: it holds nothing, and an empty file is no document.
    if (strText.empty())
    {
        std::remove(strPath.c_str());
        return;
    }
    static const std::string kDeclaration = "<?xml";
    // A capture file written without XML output has no root element to close, so its copy stays as
    // it is.
    if (strText.compare(0, kDeclaration.size(), kDeclaration) != 0)
        return;
    // The root element is the first line after the declaration that starts with "<". In
    // "...?>\n<CaptureDoc>\n" the line break is at 38 and the ">" at 50, so the name is the 50 -
    // 38 - 2 = 10 characters from 40 on.
    const size_t nRootStart = strText.find("\n<");
    const size_t nRootEnd = nRootStart == std::string::npos ? std::string::npos : strText.find('>', nRootStart);
    if (nRootEnd == std::string::npos)
        return;
    const std::string strRoot = strText.substr(nRootStart + 2, nRootEnd - nRootStart - 2);
    const std::string strClosing = "</" + strRoot + ">";
    // White space after the closing tag does not count. The length test comes first, since nLast +
    // 1 less the tag's size would wrap round in a text shorter than the tag.
    const size_t nLast = strText.find_last_not_of(" \r\n\t");
    if (nLast != std::string::npos && nLast + 1 >= strClosing.size() &&
        strText.compare(nLast + 1 - strClosing.size(), strClosing.size(), strClosing) == 0)
        return;
    // Keeps the text up to and including its last line break: "<a/>\n<b" becomes "<a/>\n", and a
    // text that ends with a line break loses nothing. A line break is sure to exist, as the root
    // element was found behind one.
    strText.erase(strText.find_last_of('\n') + 1);
    strText += "<!-- the run that wrote this file ended without closing it; closed at the next start -->\n" +
               strClosing + "\n";
    pFile = std::fopen(strPath.c_str(), "wb");
    if (pFile == nullptr)
        return;
    std::fwrite(strText.data(), 1, strText.size(), pFile);
    std::fclose(pFile);
}

} // namespace

// The longest wait for a jar is the product of the two: 10 waits of 500 ms give 5 seconds. With 0
// waits the jar is looked for once, right after the script.
void CaptureThread::SetExtractArchiveWait(int nWaits, int nIntervalMs)
{
    m_nArchiveWaits = nWaits;
    m_nArchiveWaitInterval = nIntervalMs;
}

// Cuts the digits out of the stamp by position, so it relies on that exact layout: the time
// 14:07:09.123 gives 140709, and the milliseconds are dropped. The result names both the work
// folder and the jar.
zelkString CaptureThread::ExtractName(const char* szNamePart)
{
    // "YYYY-mm-dd HH:MM:SS.mmm" in local time.
    const std::string strStamp = SupportFunc::GetDateStrValue(SupportFunc::GetCurrentTimeStamp(), true);
    std::string strName = "QUOR_";
    strName += strStamp.substr(0, 4) + strStamp.substr(5, 2) + strStamp.substr(8, 2);
    strName += "_" + strStamp.substr(11, 2) + strStamp.substr(14, 2) + strStamp.substr(17, 2);
    strName += "_L" + std::string(strQuorLaneNumber) + "_T" + std::string(strTerminalNumber) + "_";
    if (!strAlternateCaptureFileName.empty())
        strName += std::string(strAlternateCaptureFileName) + "_";
    strName += szNamePart;
    return strName.c_str();
}

// Files that go on across transactions are in every list, whichever of the two flags are set.
std::vector<zelkString> CaptureThread::ExtractFileList(bool bCurrentTransaction, bool bPriorTransaction)
{
    std::vector<zelkString> vFiles;
    if (bCurrentTransaction)
        vFiles.insert(vFiles.end(), m_filesInCurrentTransaction.begin(), m_filesInCurrentTransaction.end());
    if (bPriorTransaction)
        vFiles.insert(vFiles.end(), m_filesInPreviousTransaction.begin(), m_filesInPreviousTransaction.end());
    vFiles.insert(vFiles.end(), m_filesCumulativeTransactions.begin(), m_filesCumulativeTransactions.end());
    return vFiles;
}

// Runs one extract from start to end, the script included, on the calling thread. An extract
// dropped as a duplicate returns at once, with neither a report nor an EXTRACT_TAKEN event.
void CaptureThread::TakeExtract(bool bCurrentTransaction, bool bPriorTransaction, ExtractType type)
{
    bool bGetBackupFiles = m_nTransactionNumber == INITIALIZING_FIRST_TRANSACTION;
    bool bCaptureSolicited = false;
    int nExtractId = 0;
    zelkString strJarFile;
    zelkString strReported;
    try
    {
        const ExtractKind kind = KindOf(type);
        const zelkString strFolderName = ExtractName(kind.szNamePart);
        // A kind that does not always take the backup still does so before the first transaction,
        // when the present run has little of its own to show.
        bGetBackupFiles = kind.bBackupAlways || bGetBackupFiles;
        bCaptureSolicited = kind.bSolicited;
        if (bCaptureSolicited)
        {
            // The id is copied under the lock at the start, so the report names the request that
            // was current then, even if m_extract_id changes while the script runs.
            ZelkQuor::AutoLock<ZelkQuor::SyncMutex> lock(&m_lock);
            nExtractId = m_extract_id;
        }
        if (kind.bDuplicateTest)
        {
            // The time compared is that of the last extract of whatever kind, but bFirstTime is
            // cleared only here. So the first automatic extract is taken even right after a green
            // button one, while the next is dropped if it comes within the timeout. A dropped
            // extract does not move the time on.
            if (!bFirstTime &&
                SupportFunc::GetTimeDifference(time_last_extract_taken, SupportFunc::GetCurrentTimeStamp()) <
                    DuplicateExtractTimeout)
                return;
            bFirstTime = false;
        }
        // Set before packaging, so an attempt that fails also holds back the automatic extracts
        // that follow it.
        time_last_extract_taken = SupportFunc::GetCurrentTimeStamp();
        strJarFile = strFolderName + ".jar";
        strReported = PackageExtract(strFolderName, strJarFile, bGetBackupFiles, kind.bForceAll,
                                     ExtractFileList(bCurrentTransaction, bPriorTransaction));
    }
    catch (...)
    {
        ThreadCancel::PassOn();
        m_pCaptureSupport->CaptureExt(CaptureLevelType::CAPTURE_LEVEL_WARNING, 0, kCaptureExtractSourceFile, __LINE__,
                                      "Error occured processing Extractfile : %s", strJarFile.c_str());
    }
    ReportExtract(strReported, bCaptureSolicited, nExtractId, strJarFile);
    ResetThreadPriority();
    FireCallBackEvent("EXTRACT_TAKEN");
}

// Returns the name, relative to the extract folder, of the best result there is: the jar, else
// this extract's own log, else the shared log, else a note that it failed.
zelkString CaptureThread::PackageExtract(const zelkString& strFolderName, const zelkString& strJarFile,
                                         bool bBackupFiles, bool bForceAll, const std::vector<zelkString>& vFiles)
{
    const zelkString strWorkFolder = zelkString(kExtractFolder) + "\\" + strFolderName;
    SupportFunc::CreateDirectory(kExtractFolder);
    SupportFunc::CreateDirectory(strWorkFolder);
    if (!bForceAll)
    {
        for (const zelkString& strFile : vFiles)
            SupportFunc::CopyFile(strFile, strWorkFolder + "\\" + SupportFunc::StripPathFromFilename(strFile.c_str()),
                                  false);
    }
    RunScript(kExtractScript, ScriptEnvironment({{"INCLUDE_BACKUP_FILES", CaptureExtractTrueFalse(bBackupFiles)},
                                                 {"EXTRACT_FOLDER_NAME", strFolderName},
                                                 {"EXTRACT_JAR_FILE", strJarFile},
                                                 {"EXTRACT_FORCE_ALL", CaptureExtractTrueFalse(bForceAll)},
                                                 {"EXTRACT_BACKUP_FOLDER", BackupFolderName(true)}}));
    // The jar is looked for before each sleep, so one that is already there costs no wait.
    for (int nWait = 0; nWait < m_nArchiveWaits && !ExtractFileExists(strJarFile); ++nWait)
        std::this_thread::sleep_for(std::chrono::milliseconds(m_nArchiveWaitInterval));

    const zelkString strSharedLog = zelkString(kExtractFolder) + "\\Extract.log";
    if (ExtractFileExists(strJarFile))
    {
        // The shared log has the same name for every extract. It is removed once this extract has
        // a result of its own, so that a later one without a result does not report an old log as
        // its own.
        SupportFunc::DeleteFilesWithWildcards(strSharedLog);
        return strJarFile;
    }
    if (ExtractFileExists(strFolderName + "\\Extract.log"))
    {
        SupportFunc::DeleteFilesWithWildcards(strSharedLog);
        return strFolderName + "\\Extract.log";
    }
    if (ExtractFileExists("Extract.log"))
        return "Extract.log";
    const zelkString strFailed = "TakeExtractFailed.txt";
    const zelkString strFailedPath = zelkString(kExtractFolder) + "\\" + strFailed;
    if (FILE* pFile = std::fopen(SupportFunc::GetPlatformPath(strFailedPath.c_str()).c_str(), "wb"))
    {
        std::fputs("ERROR: Unable to create extract!", pFile);
        std::fclose(pFile);
    }
    return strFailed;
}

void CaptureThread::ReportExtract(const zelkString& strReported, bool bCaptureSolicited, int nExtractId,
                                  const zelkString& strJarFile)
{
    // Has its own try block so that a report that fails does not keep TakeExtract from firing its
    // event.
    try
    {
        const zelkString strHome = SupportFunc::GetEnvironmentVariable("LANE_HOME");
        zelkString strPath;
        // Without LANE_HOME the path is given from the program's folder.
        strPath.Format("%s\\Extract\\%s", strHome.empty() ? ".." : strHome.c_str(), strReported.c_str());
        strPath = SupportFunc::GetPlatformPath(strPath.c_str());
        zelkString strReport;
        strReport.Format("<CaptureData>\n\t<CaptureFile>%s</CaptureFile>\n\t<CaptureSolicited>%s</CaptureSolicited>\n"
                         "\t<CaptureId>%d</CaptureId>\n</CaptureData>\n",
                         CaptureSupport::RecordText(strPath).c_str(), SupportFunc::GetStrValue(bCaptureSolicited).c_str(),
                         nExtractId);
        m_pCaptureSupport->CaptureExt(CaptureLevelType::CAPTURE_LEVEL_DEBUG, 0, kCaptureExtractSourceFile, __LINE__,
                                      "Sending Extract Taken to PESK: %s", strReport.c_str());
        if (m_pSystemsManagementSupport != nullptr)
            m_pSystemsManagementSupport->SystemEventExt(SystemEventIdEnum::EXTRACT_TAKEN, strReport.c_str(), "", 6);
    }
    catch (...)
    {
        ThreadCancel::PassOn();
        m_pCaptureSupport->CaptureExt(CaptureLevelType::CAPTURE_LEVEL_WARNING, 0, kCaptureExtractSourceFile, __LINE__,
                                      "Error occured during generation of Extract Taken event for PESK: %s",
                                      strJarFile.c_str());
    }
}

void CaptureThread::AddFileToPersistedList(zelkString strFileName)
{
    AppendContainerStringValue(kPersistedContainer, kPersistedList, "Path", strFileName.c_str());
}

// The cumulative files are put back after the clearing because ProcessFilesWithRollover persists
// such a file only when it first enters the list. Without this they would be missing from the next
// start's backup.
void CaptureThread::ClearPersistedList()
{
    try
    {
        ClearContainerValue(kPersistedContainer, kPersistedList);
        for (const zelkString& strFile : m_filesCumulativeTransactions)
            AddFileToPersistedList(strFile);
    }
    catch (...)
    {
        ThreadCancel::PassOn();
    }
}

// Adds to vFiles without clearing it; when reading fails part way, the paths read so far stay in
// it.
void CaptureThread::GetPersistedList(std::vector<zelkString>& vFiles)
{
    try
    {
        DataStorageContainer* pContainer = GetContainer(kPersistedContainer, true);
        if (pContainer == nullptr || !pContainer->Loaded())
            return;
        if (!pContainer->LoadNodeList((std::string(kPersistedList) + "/Path").c_str(), TRUE))
            return;
        const int nPaths = pContainer->GetNodeListlength();
        for (int i = 0; i < nPaths; ++i)
            vFiles.push_back(pContainer->GetListItemValue(i));
    }
    catch (...)
    {
        ThreadCancel::PassOn();
    }
}

// Frees the plain name for a new backup by moving each older one up a number. With 3 kept, .2 and
// above are removed, .1 becomes .2 and the plain folder becomes .1; the new backup makes the
// third.
void CaptureThread::RotateBackups(const zelkString& strBackup)
{
    namespace fs = std::filesystem;
    const std::string strBase = SupportFunc::GetPlatformPath(strBackup.c_str()).c_str();
    auto Older = [&](int n) { return fs::path(strBase + "." + std::to_string(n)); };
    std::error_code error;
    // Every older backup past the count goes, also those a larger count kept before.
    const fs::path base(strBase);
    const std::string strPrefix = base.filename().string() + ".";
    // Collected first and removed after the loop, since removing entries during a directory walk
    // leaves it open what the walk still returns.
    std::vector<fs::path> vPast;
    for (fs::directory_iterator it(base.parent_path(), error), end; !error && it != end; it.increment(error))
    {
        const std::string strName = it->path().filename().string();
        // Accepts the base name, a dot and one to nine digits, nothing else. The digit limit keeps
        // std::stol within its range, where a longer number could throw and end the whole backup.
        if (strName.size() > strPrefix.size() && strName.compare(0, strPrefix.size(), strPrefix) == 0 &&
            strName.size() - strPrefix.size() <= 9 &&
            strName.find_first_not_of("0123456789", strPrefix.size()) == std::string::npos &&
            std::stol(strName.substr(strPrefix.size())) >= m_nBackupsKept - 1)
            vPast.push_back(it->path());
    }
    for (const fs::path& past : vPast)
        fs::remove_all(past, error);
    // With one backup kept, the plain folder stays where it is, and BackupCapture empties and
    // refills it.
    if (m_nBackupsKept < 2)
        return;
    // Goes from the highest number down, so that each target name is already free when its turn
    // comes.
    for (int n = m_nBackupsKept - 2; n >= 1; --n)
        if (fs::exists(Older(n), error))
            fs::rename(Older(n), Older(n + 1), error);
    if (fs::exists(strBase, error))
        fs::rename(strBase, Older(1), error);
}

void CaptureThread::BackupCapture()
{
    try
    {
        const zelkString strBackup = zelkString("..\\Capture\\") + BackupFolderName(false);
        // The files in use at the end, then every capture file the start-up is about to
        // remove: the last run's earlier transactions are kept too.
        std::vector<zelkString> vFiles;
        GetPersistedList(vFiles);
        for (const zelkString& strPattern : OldCaptureFilePatterns())
            for (const zelkString& strFile : SupportFunc::GetListOfFilesUsingWildcards(strPattern))
                vFiles.push_back(strFile);
        // A start with no run before it (or one that left nothing) keeps the backups as
        // they are: an empty backup would push a kept one out.
        if (vFiles.empty() && !SupportFunc::FileExists("..\\Capture\\MemoryManagerError.log"))
            return;
        SupportFunc::CreateDirectory("..\\Capture");
        RotateBackups(strBackup);
        SupportFunc::CreateDirectory(strBackup);
        // Needed where the rotation left the folder in place; otherwise files of the older run
        // would mix with the new ones.
        SupportFunc::DeleteFilesWithWildcards(strBackup + "\\*.*");
        std::set<std::string> copied;
        for (const zelkString& strFile : vFiles)
        {
            const zelkString strName = SupportFunc::StripPathFromFilename(strFile.c_str());
            // A file can come both from the persisted list and from a pattern; the first of a name
            // wins and later ones are skipped. Only the copy is closed, and the original stays as
            // the last run left it.
            if (copied.insert(strName.c_str()).second &&
                SupportFunc::CopyFile(strFile, strBackup + "\\" + strName, false))
                CloseCopyLeftOpen(SupportFunc::GetPlatformPath((strBackup + "\\" + strName).c_str()).c_str());
        }
        SupportFunc::CopyFile("..\\Capture\\MemoryManagerError.log", strBackup + "\\MemoryManagerError.log", false);
    }
    catch (...)
    {
        ThreadCancel::PassOn();
    }
}
