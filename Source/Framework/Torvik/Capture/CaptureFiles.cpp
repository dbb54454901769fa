// CaptureThread's file engine: file set-up, names, the line writer and the flush and
// rollover passes. Lock order everywhere: m_CaptureMutex, then a record's fileMutex.
#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <string>

#include "CaptureFileConfigType.h"
#include "CaptureSupport.h"
#include "CaptureThread.h"
#include "EventPacket.h"
#include "FilesListType.h"
#include "SupportFunc.h"
#include "ThesselFactory.h"
#include "ThreadBase.h"

namespace
{

const char kSourceFile[] = "CaptureFiles.cpp";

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

} // namespace

void CaptureThread::SetUpFiles()
{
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
        m_pCaptureSupport->CaptureExt(CaptureLevelType::CAPTURE_LEVEL_WARNING, 0, kSourceFile, __LINE__,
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
        m_pCaptureSupport->CaptureExt(CaptureLevelType::CAPTURE_LEVEL_WARNING, 0, kSourceFile, __LINE__,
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
        WriteLineToFile(pStats, strLine.c_str());
        pStats->fileMutex.unlock();
    }
    catch (...)
    {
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
            pStats->output << szLine << '\n';
            pStats->output.flush();
            ++pStats->nBufferedLines;
            ++pStats->nCurrentFileLinesWritten;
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
    if (pStats->bXMLOutputFormat)
        pStats->output << ClosingLine(pStats);
    pStats->output.close();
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
            }
        }
    }
    catch (...)
    {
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

void CaptureThread::WriteQueuedLines(std::ostream& out, CaptureFileStats* pStats)
{
    for (const zelkString& strLine : pStats->QueuedMessages)
    {
        out << strLine << '\n';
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
        if (pStats->bXMLOutputFormat)
            pStats->output << "<?xml version='1.0' encoding='UTF-8'?>\n<" << pStats->strXMLRootElement << ">\n";
        WriteQueuedLines(pStats->output, pStats);
        pStats->output.flush();
        pStats->bCurrentFileInitialized = true;
    }
    catch (...)
    {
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
            std::error_code error;
            const std::uintmax_t nSize = std::filesystem::file_size(strPath, error);
            const std::uintmax_t nClosing = ClosingLine(pStats).size();
            if (!error && nSize > nClosing)
                std::filesystem::resize_file(strPath, nSize - nClosing, error);
        }
        OpenForAppend(pStats);
        if (pStats->bXMLOutputFormat && pStats->QueuedMessages.empty())
            pStats->output << std::string(20, ' ') << '\n';
        WriteQueuedLines(pStats->output, pStats);
        pStats->output.flush();
        pStats->bCurrentFileInitialized = true;
        pStats->bForceRollover = false;
    }
    catch (...)
    {
    }
}
