// CaptureThread's file engine: file set-up, names, the line writer and the flush and
// rollover passes. Lock order everywhere: m_CaptureMutex, then a record's fileMutex.
#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <mutex>
#include <set>
#include <string>

#include "CaptureFileConfigType.h"
#include "CaptureSupport.h"
#include "CaptureThread.h"
#include "EventPacket.h"
#include "FilesListType.h"
#include "SupportFunc.h"
#include "SystemsManagementSupport.h"
#include "ThesselFactory.h"
#include "ThreadBase.h"
#include "ThreadCancel.h"

namespace
{

const char kCaptureFilesSourceFile[] = "CaptureFiles.cpp";

// The digits the largest number below nMax needs, at least 1.
int WidthBelow(int nMax)
{
    return std::max(1, static_cast<int>(std::to_string(std::max(0, nMax - 1)).size()));
}

zelkString PaddingFormat(int nMax)
{
    zelkString strFormat;
    strFormat.Format("%%0%dd", WidthBelow(nMax));
    return strFormat;
}

zelkString ClosingLine(const CaptureFileStats* pStats)
{
    return zelkString("</" + pStats->strXMLRootElement + ">\n");
}

zelkString HeaderLines(const CaptureFileStats* pStats)
{
    return zelkString("<?xml version='1.0' encoding='UTF-8'?>\n<" + pStats->strXMLRootElement + ">\n");
}

// Reports of failing capture writes go to standard error and to systems management, never
// through capture: the line would come back to the failing file.
void ReportWriteState(const std::string& strText)
{
    std::fprintf(stderr, "%s\n", strText.c_str());
    std::fflush(stderr);
    static SystemsManagementSupport support(true);
    support.SetSourceName("CaptureThread");
    support.SystemEventExt(SystemEventIdEnum::APPLICATION_STATUS, strText.c_str(), "", 2);
}

// The kinds of capture write failure (their errno) told since the capture's files were set
// up: a full disk fails every file at every line, and one line says it.
struct ToldFailures
{
    std::mutex lock;
    std::set<int> kinds;
};

ToldFailures& Told()
{
    static ToldFailures* s_pTold = new ToldFailures(); // lives to the process end
    return *s_pTold;
}

bool FirstFailureOfKind(int nError)
{
    std::lock_guard<std::mutex> guard(Told().lock);
    return Told().kinds.insert(nError).second;
}

} // namespace

void CaptureThread::SetUpFiles()
{
    {
        std::lock_guard<std::mutex> guard(Told().lock);
        Told().kinds.clear();
    }
    FilesListType* pFiles = m_config.GetFiles();
    if (pFiles == nullptr)
        return;
    // Both widths are fixed before the first name is resolved, from the largest value of
    // all files, so that every file's "?" pattern matches the numbers it writes.
    const int nFiles = pFiles->GetFileLength();
    for (int i = 0; i < nFiles; ++i)
    {
        CaptureFileConfigType* pFile = pFiles->GetFile(i);
        if (pFile != nullptr && !pFile->GetName().empty() && !pFile->GetOutput().empty())
            PartialFileNumberMax = std::max(PartialFileNumberMax, std::max(1, pFile->GetMaxFilesPerTransaction()));
    }
    m_strTransactionFormat = PaddingFormat(TransactionNumberMax);
    m_strPartialFormat = PaddingFormat(PartialFileNumberMax);
    for (int i = 0; i < nFiles; ++i)
    {
        if (CaptureFileConfigType* pFile = pFiles->GetFile(i))
            SetUpFile(pFile);
    }
}

void CaptureThread::SetUpFile(CaptureFileConfigType* pFile)
{
    const zelkString strName = pFile->GetName();
    const zelkString strOutput = pFile->GetOutput();
    if (strName.empty() || strOutput.empty())
    {
        m_pCaptureSupport->CaptureExt(CaptureLevelType::CAPTURE_LEVEL_WARNING, 0, kCaptureFilesSourceFile, __LINE__,
                                      "Invalid File Specified: %s:%s", strName.c_str(), strOutput.c_str());
        return;
    }
    ZelkQuor::AutoLock<ZelkQuor::SyncMutex> lock(&m_CaptureMutex);
    if (m_files.count(strName) != 0)
        return;
    CaptureFileStats* pStats = new CaptureFileStats();
    pStats->FileMask = strOutput;
    pStats->nLinesAllowedPerFile = static_cast<unsigned int>(std::max(0, pFile->GetMaxLines()));
    pStats->nMaxFilesPerTrans = pFile->GetMaxFilesPerTransaction();
    // Partial numbers run modulo this value: below 1 it would divide by zero.
    if (pStats->nMaxFilesPerTrans < 1)
    {
        m_pCaptureSupport->CaptureExt(CaptureLevelType::CAPTURE_LEVEL_WARNING, 0, kCaptureFilesSourceFile, __LINE__,
                                      "MaxFilesPerTransaction %d of %s is below 1; 1 is used.",
                                      pStats->nMaxFilesPerTrans, strName.c_str());
        pStats->nMaxFilesPerTrans = 1;
    }
    pStats->nKeepFileNum = pFile->GetTransactionsOnDisk();
    pStats->bXMLOutputFormat = pFile->GetXmlOutputFormat();
    pStats->strXMLRootElement = pFile->GetRootElement();
    PartialFileNumberMax = std::max(PartialFileNumberMax, pStats->nMaxFilesPerTrans);
    pStats->strResolvedFileName = ResolveFileName(strOutput, m_nTransactionNumber, 0);
    pStats->bDoTransactionRollover = FileMaskSupportsTransactionRollover(strOutput);
    pStats->bDoPartialRollover = FileMaskSupportsPartialRollover(strOutput);
    pStats->bInitializing = true;
    pStats->bForceRollover = true;
    m_files[strName] = pStats;
}

zelkString CaptureThread::PaddedNumber(const zelkString& strFormat, int nNumber)
{
    zelkString strText;
    strText.Format(strFormat.c_str(), nNumber);
    if (nNumber == IGNORE_PARAM)
    {
        zelkString strSample;
        strSample.Format(strFormat.c_str(), 0);
        strText = zelkString(std::string(strSample.size(), '?'));
    }
    return strText;
}

zelkString CaptureThread::ResolveFileName(zelkString strMask, int nTransaction, int nPartialFile)
{
    zelkString strResult = strMask;
    try
    {
        if (m_strTransactionFormat.empty())
            m_strTransactionFormat = PaddingFormat(TransactionNumberMax);
        if (m_strPartialFormat.empty())
            m_strPartialFormat = PaddingFormat(PartialFileNumberMax);
        const zelkString strTransaction = nTransaction == INITIALIZING_FIRST_TRANSACTION
                                              ? zelkString("-Initializing")
                                              : PaddedNumber(m_strTransactionFormat, nTransaction);
        strResult.ReplaceStr("%TRANSACTION%", strTransaction.c_str());
        strResult.ReplaceStr("%PARTIAL%", PaddedNumber(m_strPartialFormat, nPartialFile).c_str());
    }
    catch (...)
    {
        ThreadCancel::PassOn();
    }
    return strResult;
}

bool CaptureThread::FileMaskSupportsTransactionRollover(zelkString strMask)
{
    return strMask.find("%TRANSACTION%") != zelkString::npos;
}

bool CaptureThread::FileMaskSupportsPartialRollover(zelkString strMask)
{
    return strMask.find("%PARTIAL%") != zelkString::npos;
}

void CaptureThread::WriteCaptureLineToFile(LPCTSTR szFileName, LPCTSTR szLine)
{
    try
    {
        const zelkString strName(szFileName);
        const zelkString strLine(szLine);
        CaptureFileStats* pStats = nullptr;
        {
            // The start-up test is made under the lock that the replay holds, so that no
            // line is kept after the replay has passed it.
            ZelkQuor::AutoLock<ZelkQuor::SyncMutex> lock(&m_CaptureMutex);
            if (!m_bInitialized)
            {
                m_StartupList.push_back(StartupStr{strName, strLine});
                return;
            }
            if (!GetCapFileStats(strName.c_str(), pStats))
            {
                std::printf("Problem with Cap File: %s; %s \n", strName.c_str(), strLine.c_str());
                std::fflush(stdout);
                return;
            }
        }
        // Let go of on every way out: a writer cancelled in the write unwinds through here.
        std::unique_lock<ZelkQuor::SyncMutex> fileLock(pStats->fileMutex, std::adopt_lock);
        WriteLineToFile(pStats, strLine.c_str());
    }
    catch (...)
    {
        ThreadCancel::PassOn();
    }
}

bool CaptureThread::GetCapFileStats(LPCTSTR szFileName, CaptureFileStats*& pStats)
{
    ZelkQuor::AutoLock<ZelkQuor::SyncMutex> lock(&m_CaptureMutex);
    auto found = m_files.find(zelkString(szFileName));
    if (found == m_files.end())
        return false;
    pStats = found->second;
    pStats->fileMutex.lock();
    return true;
}

void CaptureThread::WriteLineToFile(CaptureFileStats* pStats, LPCTSTR szLine)
{
    try
    {
        if (pStats->bCurrentFileInitialized)
        {
            // A lost line still counts towards the flush and the rollover: a new file may
            // take lines again.
            WriteToFile(pStats, std::string(szLine) + '\n', 1);
            ++pStats->nBufferedLines;
            ++pStats->nCurrentFileLinesWritten;
        }
        else if (CaptureSupport::GetCaptureThread() == nullptr)
        {
            // The capture thread has ended and closed its files: a caller that found it still
            // running just before gets the fallback line rather than a queue nobody writes.
            const std::string strFallback = "Capture Thread not running :: " + std::string(szLine) + " \n\n ";
            std::fwrite(strFallback.data(), 1, strFallback.size(), stdout);
            std::fflush(stdout);
        }
        else
        {
            pStats->QueuedMessages.emplace_back(szLine);
        }
        if (CaptureSupport::GetCaptureThread() == nullptr)
            return;
        // One rollover request per file at a time: a mask without %PARTIAL% stays over its
        // limit, and a request per line would each be a full pass under the global lock.
        if (pStats->nCurrentFileLinesWritten > pStats->nLinesAllowedPerFile && !pStats->bRolloverRequested)
        {
            pStats->bRolloverRequested = true;
            PostRequest(FILE_ROLLOVER_REQUIRED);
        }
        if (pStats->nBufferedLines > WriteBufferSize)
            PostRequest(FILE_FLUSH_REQUIRED);
    }
    catch (...)
    {
        ThreadCancel::PassOn();
    }
}

void CaptureThread::PostRequest(LPCTSTR szId)
{
    ThesselFactory* pFactory = ThesselFactory::GetThesselFactory();
    if (CaptureSupport::GetCaptureThread() == nullptr || pFactory == nullptr)
        return;
    if (EventPacket* pRequest = pFactory->GetNewEventPacket(szId, "CaptureThread"))
        CaptureSupport::PostToCaptureThread(pRequest, false);
}

void CaptureThread::CloseCaptureFile(CaptureFileStats* pStats)
{
    pStats->bClosingWritten = pStats->bXMLOutputFormat && WriteToFile(pStats, ClosingLine(pStats), 0);
    pStats->output.close();
}

bool CaptureThread::WriteToFile(CaptureFileStats* pStats, const std::string& strText, unsigned long nRecords)
{
    // A file that cannot be opened was reported when it was opened.
    if (!pStats->output.is_open())
        return false;
    const bool bHeader = pStats->bXMLOutputFormat && !pStats->bHeaderWritten;
    const std::string strOut = bHeader ? HeaderLines(pStats) + strText : strText;
    pStats->output.write(strOut.data(), static_cast<std::streamsize>(strOut.size()));
    pStats->output.flush();
    if (pStats->output.good())
    {
        pStats->nGoodSize += strOut.size();
        pStats->bHeaderWritten = pStats->bHeaderWritten || bHeader;
        if (pStats->bWriteFailing)
            ReportWriteResumed(pStats);
        return true;
    }
    const int nError = errno;
    // Closing drops what the stream still holds; whatever of it reached the disk is cut
    // off with the part of this write, and the file is opened again at its last record.
    pStats->output.close();
    std::error_code error;
    std::filesystem::resize_file(SupportFunc::GetPlatformPath(pStats->strResolvedFileName.c_str()),
                                 pStats->nGoodSize, error);
    OpenForAppend(pStats);
    pStats->nLostRecords += nRecords;
    if (!pStats->bWriteFailing)
    {
        pStats->bWriteFailing = true;
        pStats->bFailureTold = FirstFailureOfKind(nError);
        if (pStats->bFailureTold)
            ReportWriteFailure(pStats, nError != 0 ? std::strerror(nError) : "unknown error");
    }
    return false;
}

void CaptureThread::ReportWriteFailure(CaptureFileStats* pStats, const char* szError)
{
    ReportWriteState("Capture file " + SupportFunc::GetPlatformPath(pStats->strResolvedFileName.c_str()) +
                     " cannot be written: " + szError +
                     "; its records are lost until writes succeed again (told once for all capture files).");
}

void CaptureThread::ReportWriteResumed(CaptureFileStats* pStats)
{
    // A failure not told is not told over either; its lost records are counted on.
    pStats->bWriteFailing = false;
    if (!pStats->bFailureTold)
        return;
    pStats->bFailureTold = false;
    ReportWriteState("Capture file " + SupportFunc::GetPlatformPath(pStats->strResolvedFileName.c_str()) +
                     " is written again; " + std::to_string(pStats->nLostRecords) + " records were lost.");
    pStats->bWriteFailing = false;
    pStats->nLostRecords = 0;
}

void CaptureThread::FlushWritesPendingToFile(bool bCloseFile, bool bExtract)
{
    try
    {
        ZelkQuor::AutoLock<ZelkQuor::SyncMutex> lock(&m_CaptureMutex);
        for (auto& entry : m_files)
        {
            CaptureFileStats* pStats = entry.second;
            ZelkQuor::AutoLock<ZelkQuor::SyncMutex> fileLock(&pStats->fileMutex);
            try
            {
                if (!pStats->bCurrentFileInitialized)
                    continue;
                const bool bOverLimit = pStats->nCurrentFileLinesWritten > pStats->nLinesAllowedPerFile &&
                                        pStats->bDoPartialRollover;
                if (!bOverLimit && !bCloseFile)
                {
                    pStats->nBufferedLines = 0;
                    pStats->output.flush();
                    continue;
                }
                CloseCaptureFile(pStats);
                pStats->bForceRollover = bOverLimit || (bCloseFile && !bExtract);
                pStats->bCurrentFileInitialized = false;
            }
            catch (...)
            {
                ThreadCancel::PassOn();
            }
        }
    }
    catch (...)
    {
        ThreadCancel::PassOn();
        MessageBox(nullptr, "Unhandled exception caught in CaptureThread::FlushWritesPendingToFile()!",
                   "Critical Error", 0);
    }
}

void CaptureThread::ResetFilePointers(bool bResetTransaction)
{
    std::vector<zelkString> vNewFiles;
    {
        ZelkQuor::AutoLock<ZelkQuor::SyncMutex> lock(&m_CaptureMutex);
        ResetFilesLocked(bResetTransaction);
        vNewFiles.swap(m_filesToPersist);
    }
    // The persisted list is thread storage, whose lock is held while the thread logs; it is
    // written only after the capture lock is released, so the two are never taken the
    // other way round.
    for (const zelkString& strFile : vNewFiles)
        AddFileToPersistedList(strFile);
}

void CaptureThread::ResetFilesLocked(bool bResetTransaction)
{
    for (auto& entry : m_files)
    {
        CaptureFileStats* pStats = entry.second;
        ZelkQuor::AutoLock<ZelkQuor::SyncMutex> fileLock(&pStats->fileMutex);
        try
        {
            if (bResetTransaction && pStats->bDoTransactionRollover)
            {
                pStats->strPreviousResolvedFileName = pStats->strResolvedFileName;
                pStats->nCurrentFileLinesWritten = 0;
                pStats->nPartialFileNumber = 0;
                pStats->bCurrentFileInitialized = false;
                pStats->bForceRollover = true;
                pStats->strResolvedFileName = ResolveFileName(pStats->FileMask, m_nTransactionNumber, 0);
                const int nDropped = (TransactionNumberMax + m_nTransactionNumber - pStats->nKeepFileNum) %
                                     TransactionNumberMax;
                SupportFunc::DeleteFilesWithWildcards(ResolveFileName(pStats->FileMask, nDropped, IGNORE_PARAM));
            }
            ProcessFilesWithRollover(pStats, bResetTransaction);
        }
        catch (...)
        {
            ThreadCancel::PassOn();
        }
    }
}

void CaptureThread::ProcessFilesWithRollover(CaptureFileStats* pStats, bool bResetTransaction)
{
    pStats->bRolloverRequested = false;
    const bool bOverLimit =
        pStats->nCurrentFileLinesWritten > pStats->nLinesAllowedPerFile && pStats->bDoPartialRollover;
    if (!bOverLimit && !pStats->bForceRollover)
    {
        if (!pStats->bCurrentFileInitialized)
            ReopenCaptureFile(pStats);
        return;
    }
    if (pStats->output.is_open())
        CloseCaptureFile(pStats);
    pStats->strPreviousResolvedFileName = pStats->strResolvedFileName;
    pStats->bCurrentFileInitialized = false;
    pStats->nCurrentFileLinesWritten = 0;
    pStats->nBufferedLines = 0;
    if (pStats->bInitializing && !pStats->strResolvedFileName.empty())
    {
        pStats->bInitializing = false;
    }
    else if (!bResetTransaction)
    {
        pStats->nPartialFileNumber = (pStats->nPartialFileNumber + 1) % pStats->nMaxFilesPerTrans;
        pStats->strResolvedFileName =
            ResolveFileName(pStats->FileMask, m_nTransactionNumber, pStats->nPartialFileNumber);
    }
    InitializeNewCaptureFile(pStats);
    pStats->bCurrentFileInitialized = true;
    pStats->bForceRollover = false;
    if (pStats->bDoTransactionRollover && m_nTransactionNumber != INITIALIZING_FIRST_TRANSACTION)
    {
        m_filesInCurrentTransaction.push_back(pStats->strResolvedFileName);
    }
    else
    {
        // A cumulative file is reopened under the same name at every transaction: list it
        // once, or the list grows for ever and extracts copy the file again and again.
        if (std::find(m_filesCumulativeTransactions.begin(), m_filesCumulativeTransactions.end(),
                      pStats->strResolvedFileName) != m_filesCumulativeTransactions.end())
            return;
        m_filesCumulativeTransactions.push_back(pStats->strResolvedFileName);
    }
    m_filesToPersist.push_back(pStats->strResolvedFileName);
}

void CaptureThread::OpenForAppend(CaptureFileStats* pStats)
{
    pStats->output.clear();
    pStats->output.open(SupportFunc::GetPlatformPath(pStats->strResolvedFileName.c_str()).c_str(),
                        std::ios::out | std::ios::app | std::ios::binary);
    if (pStats->output.is_open())
    {
        pStats->bOpenFailureReported = false;
        return;
    }
    // Never through capture: the line would come back here.
    if (!pStats->bOpenFailureReported)
    {
        std::printf("Capture file %s cannot be opened; its lines are lost.\n", pStats->strResolvedFileName.c_str());
        std::fflush(stdout);
        pStats->bOpenFailureReported = true;
    }
}

void CaptureThread::WriteQueuedLines(CaptureFileStats* pStats)
{
    for (const zelkString& strLine : pStats->QueuedMessages)
    {
        WriteToFile(pStats, std::string(strLine.c_str()) + '\n', 1);
        ++pStats->nCurrentFileLinesWritten;
    }
    pStats->QueuedMessages.clear();
}

bool CaptureThread::InitializeNewCaptureFile(CaptureFileStats* pStats)
{
    try
    {
        SupportFunc::DeleteFilesWithWildcards(pStats->strResolvedFileName);
        OpenForAppend(pStats);
        pStats->nGoodSize = 0;
        pStats->bHeaderWritten = false;
        if (pStats->bXMLOutputFormat)
            WriteToFile(pStats, "", 0);
        WriteQueuedLines(pStats);
        pStats->bCurrentFileInitialized = true;
    }
    catch (...)
    {
        ThreadCancel::PassOn();
    }
    return true;
}

void CaptureThread::ReopenCaptureFile(CaptureFileStats* pStats)
{
    try
    {
        const std::string strPath = SupportFunc::GetPlatformPath(pStats->strResolvedFileName.c_str());
        if (pStats->bXMLOutputFormat)
        {
            // The old closing line is cut off rather than overwritten in place, so that a
            // short line or a long root element leaves nothing of it behind.
            // A closing line that could not be written is not there to cut.
            std::error_code error;
            const std::uintmax_t nSize = std::filesystem::file_size(strPath, error);
            const std::uintmax_t nClosing = ClosingLine(pStats).size();
            if (!error && nSize > nClosing && pStats->bClosingWritten)
                std::filesystem::resize_file(strPath, nSize - nClosing, error);
        }
        std::error_code error;
        const std::uintmax_t nSize = std::filesystem::file_size(strPath, error);
        pStats->nGoodSize = error ? 0 : nSize;
        pStats->bHeaderWritten = pStats->nGoodSize > 0;
        OpenForAppend(pStats);
        if (pStats->bXMLOutputFormat && pStats->QueuedMessages.empty())
            WriteToFile(pStats, std::string(20, ' ') + '\n', 0);
        WriteQueuedLines(pStats);
        pStats->bCurrentFileInitialized = true;
        pStats->bForceRollover = false;
    }
    catch (...)
    {
        ThreadCancel::PassOn();
    }
}
