// CaptureThread: the one capture thread of the process. It reads its capture configuration
// (named by its initialize string), keeps the capture files (open, flush, roll over, close),
// replays the lines captured before it was ready and serves error and mark-point packets,
// flush and rollover requests, its timers and call-back registrations.
//
// The lines themselves are written by the capturing threads through the static
// WriteCaptureLineToFile; until the files are open they collect in m_StartupList.
//
// Locking: m_CaptureMutex (recursive, process-wide) guards m_files and m_StartupList and
// is always taken before a file's own fileMutex, never after it. The writer holds
// m_CaptureMutex only to find its file; the flush, rollover and start-up passes hold it for
// the whole pass.
#pragma once

#include <sys/timeb.h>

#include <atomic>
#include <map>
#include <string>
#include <vector>

#include "CaptureConfigType.h"
#include "CaptureFileStats.h"
#include "SyncTools.h"
#include "SystemRootThread.h"
#include "ZelkString.h"

class CaptureFileConfigType;
class CaptureHandlerBase;
class EventPacket;

class CaptureThread : public SystemRootThread
{
public:
    enum ExtractType
    {
        EXTRACT_TYPE_AUTOMATIC_ON_ERROR = 0,
        EXTRACT_TYPE_SA_SCREEN = 1,
        EXTRACT_TYPE_PESK_SOLICITED = 2,
        EXTRACT_TYPE_GREEN_BUTTON = 3,
        EXTRACT_TYPE_AUTOMATIC_MISC = 4,
        EXTRACT_TYPE_GUI_ERROR = 5,
        EXTRACT_TYPE_FORCE_ALL = 6,
        EXTRACT_TYPE_PESK_SOLICITED_FORCE_ALL = 7
    };

    static constexpr const char* FILE_FLUSH_REQUIRED = "FILE_FLUSH_REQUIRED";
    static constexpr const char* FILE_ROLLOVER_REQUIRED = "FILE_ROLLOVER_REQUIRED";
    static constexpr const char* REGISTER_CALLBACK = "REGISTER_CALLBACK";
    static constexpr const char* UNREGISTER_CALLBACK = "UNREGISTER_CALLBACK";
    static int CAPTURE_TIMER_ID;
    static const int IGNORE_PARAM = -555;
    static const int INITIALIZING_FIRST_TRANSACTION = -1;
    static const int MEMORY_SUMMARY_TIMER_ID = 500;
    // Lines written to a file since its last flush before the writer asks for a flush.
    static std::atomic<int> WriteBufferSize;

    // Registers itself as the process's capture thread.
    CaptureThread();
    // Discards queued lines, closes and deletes every file record and clears the capture
    // thread pointer. Called by the owner after the thread ended.
    ~CaptureThread() override;

    // Writes one line to the capture file of that Name, from any thread; before the files
    // are open the line is kept for the start-up replay. Both texts stay the caller's.
    static void WriteCaptureLineToFile(LPCTSTR szFileName, LPCTSTR szLine);
    // Finds the file record by exact Name and returns it with its fileMutex held; the caller
    // unlocks it. False when there is none.
    static bool GetCapFileStats(LPCTSTR szFileName, CaptureFileStats*& pStats);
    // Writes (or queues) the line into the record, held locked by the caller, and asks the
    // capture thread for a flush or rollover when one is due.
    static void WriteLineToFile(CaptureFileStats* pStats, LPCTSTR szLine);
    // Compacts the packet and document pools; returns 1.
    static long CompactMemory();

    // True once the capture files are open and the start-up lines replayed.
    static bool GetFilesStarted();
    // Forgets the process-wide start-up lines and flags, for tests that run several capture
    // threads in one process. Only while no capture thread exists.
    static void ResetProcessStateForTests();

    // Stores the identifier that the next solicited extract reports. Any thread.
    virtual void SetTakeExtractID(int nExtractId);
    // The flush pass over all files: flushes, and closes those over their limit or all
    // when bCloseFile.
    virtual void FlushWritesPendingToFile(bool bCloseFile, bool bExtract);
    // Act on a capture packet of level 9 or 1; the caller keeps the packet. Capture thread.
    virtual void HandleCaptureMarkPoint(EventPacket* pEvent);
    virtual void HandleCaptureError(EventPacket* pEvent);

    virtual zelkString ResolveFileName(zelkString strMask, int nTransaction, int nPartialFile);
    virtual bool FileMaskSupportsTransactionRollover(zelkString strMask);
    virtual bool FileMaskSupportsPartialRollover(zelkString strMask);
    // Creates the record's current file afresh with its queued lines; always true.
    virtual bool InitializeNewCaptureFile(CaptureFileStats* pStats);
    virtual void ProcessFilesWithRollover(CaptureFileStats* pStats, bool bResetTransaction);
    // The rollover pass over all files.
    virtual void ResetFilePointers(bool bResetTransaction);
    // The pass of ResetFilePointers over the files; the caller holds the capture lock.
    void ResetFilesLocked(bool bResetTransaction);

    // Copies the capture files of the current and/or previous transaction (and always the
    // cumulative ones) into a new folder of ..\Extract, runs the packaging script and
    // reports the result as the system event EXTRACT_TAKEN. Capture thread.
    virtual void TakeExtract(bool bCurrentTransaction, bool bPriorTransaction, ExtractType type);
    // The list of capture files in use, kept in the container
    // "CaptureFileList-CurrentTransaction" so that the next start can back them up.
    virtual void AddFileToPersistedList(zelkString strFileName);
    virtual void ClearPersistedList();
    // Appends the listed files in order; vFiles is not cleared.
    virtual void GetPersistedList(std::vector<zelkString>& vFiles);
    // Copies the previous run's capture files (those of the persisted list and every file
    // the start-up removes) into ..\Capture\Backup<AppName>; the backups of the starts
    // before move to Backup<AppName>.1, .2, ... up to "BackupsKept" folders in all.
    virtual void BackupCapture();
    virtual void ResetThreadPriority();

    // How long an extract looks for the script's archive after the script ended: nWaits
    // waits of nIntervalMs (10 of 500 ms unless changed). Before the thread starts.
    void SetExtractArchiveWait(int nWaits, int nIntervalMs);

protected:
    void Initialize() override;
    void ThreadQueueImpl() override;
    void HandleEvent(EventPacket* pEvent) override;

    static std::atomic<bool> m_bInitialized;
    // File Name to its record; the records are owned by the map.
    static std::map<zelkString, CaptureFileStats*> m_files;
    static std::vector<StartupStr> m_StartupList;
    static ZelkQuor::SyncMutex m_CaptureMutex;

    CaptureConfigType m_config;
    int m_number_writes_pending;
    zelkString m_strLastCaptureLine;
    int m_nTransactionNumber;
    std::vector<zelkString> m_filesInCurrentTransaction;
    std::vector<zelkString> m_filesInPreviousTransaction;
    std::vector<zelkString> m_filesCumulativeTransactions;
    // Files opened under the capture lock, for the persisted list once it is released.
    std::vector<zelkString> m_filesToPersist;
    bool m_bTakeExtractAtEndTransaction;
    ZelkQuor::SyncMutex m_lock;
    int m_extract_id;
    int FlushTimerDelay;
    int TransactionNumberMax;
    int PartialFileNumberMax;
    int DuplicateExtractTimeout;
    // How many starts' backups are kept (the newest in Backup<AppName>); at least 1.
    int m_nBackupsKept;
    zelkString strQuorLaneNumber;
    zelkString strTerminalNumber;
    zelkString strAlternateCaptureFileName;
    bool m_bExtractOnErrorOptional;
    // Owned; null when no handler is configured or it could not be made.
    CaptureHandlerBase* m_pCaptureHandler;
    timeb time_last_extract_taken;
    int m_nArchiveWaits;
    int m_nArchiveWaitInterval;
    // Cleared by the first extract that passes the duplicate test; process-wide.
    static std::atomic<bool> bFirstTime;

private:
    CaptureThread(const CaptureThread&) = delete;
    CaptureThread& operator=(const CaptureThread&) = delete;

    void ReadLaneNumbers();
    void ReadConfiguration();
    void SetUpFiles();
    void SetUpFile(CaptureFileConfigType* pFile);
    void StartUp();
    // The patterns of the capture files a start removes: each file's mask for every
    // transaction and for the first one's "-Initializing" name.
    std::vector<zelkString> OldCaptureFilePatterns();
    void RemoveOldCaptureFiles();
    // Backup<AppName> becomes Backup<AppName>.1, and so on; the oldest beyond the bound goes.
    void RotateBackups(const zelkString& strBackup);
    void ReplayStartupList();
    void SetMemorySummaryTimer();
    void HandleTimer(EventPacket* pEvent);
    // Closes the record's stream, with the closing root line in XML format.
    static void CloseCaptureFile(CaptureFileStats* pStats);
    // Opens the record's current file for appending; says once on standard output when it
    // cannot be opened.
    static void OpenForAppend(CaptureFileStats* pStats);
    void ReopenCaptureFile(CaptureFileStats* pStats);
    // Writes the queued lines, each a record of its own, and clears the queue.
    static void WriteQueuedLines(CaptureFileStats* pStats);
    // Writes strText, which ends with a line end after nRecords whole records (or holds
    // none), to the record's open file and flushes it; the XML header goes first while the
    // file has none. A failed write is cut back to the last whole record, so the file stays
    // loadable; the first failure is reported (standard error and a systems-management
    // event, with the path and the error) and the records are counted lost until a write
    // succeeds again, which reports how many were lost. Each kind of failure (its error) is
    // reported for one file once a run: every other file, and every later failure of it,
    // is only counted. False when it failed.
    static bool WriteToFile(CaptureFileStats* pStats, const std::string& strText, unsigned long nRecords);
    static void ReportWriteFailure(CaptureFileStats* pStats, const char* szError);
    static void ReportWriteResumed(CaptureFileStats* pStats);
    static void PostRequest(LPCTSTR szId);
    zelkString PaddedNumber(const zelkString& strFormat, int nNumber);
    void StartNewTransaction();
    void DumpSealedHeap();
    void RequestShutdown();
    zelkString ExtractName(const char* szNamePart);
    std::vector<zelkString> ExtractFileList(bool bCurrentTransaction, bool bPriorTransaction);
    // Copies the files into the extract's folder, runs the script and returns the file
    // to report (the archive, a log or "TakeExtractFailed.txt").
    zelkString PackageExtract(const zelkString& strFolderName, const zelkString& strJarFile, bool bBackupFiles,
                              bool bForceAll, const std::vector<zelkString>& vFiles);
    void ReportExtract(const zelkString& strReported, bool bCaptureSolicited, int nExtractId,
                       const zelkString& strJarFile);

    // The zero-padding formats of the two numbers, fixed before any name is resolved.
    zelkString m_strTransactionFormat;
    zelkString m_strPartialFormat;
};
