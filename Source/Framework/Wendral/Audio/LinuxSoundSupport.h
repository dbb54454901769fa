// LinuxSoundSupport: the engine behind the queued player. It owns the sound device, the
// queue of loaded sound files and the player thread, which takes the files one at a time in
// queue order, hands each to the writer thread and waits until it has finished. It decides
// which requests are duplicates and which files a stop removes, and reports back to the
// player only through OnSegmentPlaybackComplete; failures leave their text in GetLastError.
//
// Threads: the caller's thread (staging, search, abort, draining, construction and
// destruction), the player thread and the writer thread. Lock order: the player's lock,
// m_FileQueueMutex, m_CurrentFileMutex, the queue's own lock, a file's own lock.
#pragma once

#include <atomic>

#include "AudioInterface.h"
#include "AudioPlayList.h"
#include "LinuxSoundBufferServer.h"
#include "LinuxSoundFile.h"
#include "SyncContainers.h"
#include "ThreadSupport.h"
#include "WinTypes.h"
#include "ZelkString.h"

class LinuxSoundSupport
{
public:
    // Sets the whole path up; IsInitialized shows the result. pInterface is not owned.
    explicit LinuxSoundSupport(AudioInterface* pInterface);
    // Ends the player thread, waits for the writer to release its file, ends the writer and
    // closes the device; files still queued are deleted.
    virtual ~LinuxSoundSupport();

    virtual bool Initialize();
    virtual zelkString GetLastError();
    virtual bool IsInitialized();
    virtual bool CompactData();
    // Takes pEntry over on every path; false with the reason in GetLastError.
    virtual bool StageAudioFile(AudioPlayList::AudioPlayListEntry* pEntry);
    virtual LinuxSoundFile* GetNextSoundFile(bool bLock);
    virtual void SetCurrentFilePlaying(LinuxSoundFile* pFile);
    virtual LinuxSoundFile* GetCurrentFilePlaying();
    virtual void StopCurrentFile();
    virtual bool ContinueProcessing();
    virtual void StopFileProcessing();
    virtual HANDLE GetFileProcessingEvent();
    virtual bool FindSoundFile(AudioPlayList::AudioPlayListEntry* pEntry);
    virtual bool ComparePlaylistEntries(AudioPlayList::AudioPlayListEntry* pA, AudioPlayList::AudioPlayListEntry* pB);
    // True when nothing plays and nothing waits.
    virtual bool IsPlayerIdle();
    virtual int GetFileListCount();
    virtual bool AbortAudio(bool bUsePriority, AudioAbortOption eAbortOption, bool bUseGroup, zelkString strGroup,
                            bool bOverrideAllowAbort);
    virtual bool CheckForStopFileNeeded(LinuxSoundFile* pFile, bool bUsePriority, AudioAbortOption eAbortOption,
                                        bool bUseGroup, zelkString strGroup, bool bOverrideAllowAbort);
    virtual void SetSoundThreadStopped(bool bStopped);
    virtual bool GetSoundThreadStopped();
    virtual int GetFileQueueSize(bool bLock);
    virtual LinuxSoundFile* GetSoundFile(int nIndex);

    static void* LinuxSoundProcessingThread(void* pParam);

protected:
    AudioInterface* m_pAudioInterface;
    std::atomic<bool> m_bThreadStopped;
    zelkString m_LastError;
    zelkString m_LastDebug;
    bool m_bInitialized;
    std::atomic<bool> m_bContinueProcessing;
    HANDLE m_FileProcessingEvent;
    LinuxSoundBufferServer* m_lpDirectSound;
    ZelkQuor::SyncQueue<LinuxSoundFile> m_FileQueue;
    LinuxSoundFile* m_CurrentFile;
    ZelkQuor::SyncMutex m_CurrentFileMutex;
    ZelkQuor::SyncMutex m_FileQueueMutex;
    ThreadSupport* m_ThreadSupp;

private:
    void PlayOneFile(LinuxSoundFile* pFile, zelkString& strCurrent);

    LinuxSoundSupport(const LinuxSoundSupport&) = delete;
    LinuxSoundSupport& operator=(const LinuxSoundSupport&) = delete;
};
