// CaptureFileStats: one configured capture file, its current name, counters, stream and the
// lines waiting while the file is closed. Owned by CaptureThread::m_files under the file's
// Name. Every field is guarded by fileMutex, which is taken after m_CaptureMutex, never
// before it.
#pragma once

#include <cstdint>
#include <fstream>
#include <vector>

#include "SyncTools.h"
#include "ZelkString.h"

struct CaptureFileStats
{
    std::vector<zelkString> QueuedMessages;
    ZelkQuor::SyncMutex fileMutex;
    zelkString FileMask;
    bool bCurrentFileInitialized = false;
    bool bForceRollover = false;
    unsigned int nCurrentFileLinesWritten = 0;
    unsigned int nLinesAllowedPerFile = 10000;
    int nPartialFileNumber = 0;
    int nBufferedLines = 0;
    zelkString strResolvedFileName;
    std::ofstream output;
    bool bDoTransactionRollover = false;
    bool bDoPartialRollover = false;
    zelkString strPreviousResolvedFileName;
    int nMaxFilesPerTrans = 100;
    int nKeepFileNum = 5;
    bool bInitializing = true;
    bool bXMLOutputFormat = true;
    zelkString strXMLRootElement = "CaptureDoc";
    // A rollover request is queued and not yet served: no second one is posted.
    bool bRolloverRequested = false;
    // The current file could not be opened and that was said once.
    bool bOpenFailureReported = false;
    // Bytes of the current file known to end after a whole record: a failed write is cut
    // back to here, so the file never holds part of a record.
    std::uintmax_t nGoodSize = 0;
    // The XML declaration and root element are in the current file.
    bool bHeaderWritten = false;
    // The closing root line ended the file when it was last closed.
    bool bClosingWritten = false;
    // Writes to the current file fail (a full disk): said once; the records lost since.
    bool bWriteFailing = false;
    // The failure being lived through was told (each kind of failure is told once a run).
    bool bFailureTold = false;
    unsigned long nLostRecords = 0;
};

// A line captured before the capture files were open, with the Name of its file.
struct StartupStr
{
    zelkString FileName;
    zelkString Message;
};
