// LinuxSoundFile: one mono RIFF/WAVE file read whole into memory, with its format, its
// play-list entry and the flags through which the player thread and the writer thread talk
// about it. Class-wide it owns the process's single writer thread, which sends one file at a
// time to the sound device, the one-file slot and the pipe through which files reach the
// writer, the count of live sound files, the underrun count and the class's private heaps.
//
// Threads: a file's flags and texts are guarded by its m_fileLock (player, writer and
// staging threads); the writer slot by m_FileMutex. While the writer runs it is the only
// thread calling ALSA. The player deletes a file only once the writer marked it stopped.
#pragma once

#include <alsa/asoundlib.h>
#include <atomic>
#include <cstdint>

#include "AudioPlayList.h"
#include "LinuxSoundBufferServer.h"
#include "LocalHeapDef.h"
#include "SyncTools.h"
#include "ZelkString.h"

class PosIXThreadSupport;

// The file's format, as the header gives it.
struct WAVEFORMATEX
{
    uint16_t wFormatTag;
    uint16_t nChannels;
    uint32_t nSamplesPerSec;
    uint16_t wBitsPerSample;
    uint16_t nBlockAlign;
    uint32_t nAvgBytesPerSec;
};

class LinuxSoundFile
{
    DECLARE_CLASS_HEAPS(LinuxSoundFile)

public:
    // The heap-size argument of the class's own heaps.
    static const LONG CLASS_HEAP_LIMIT = 16800;

    // Pipe messages to the writer.
    static const unsigned char WRITER_PLAY = 1;
    static const unsigned char WRITER_END = 255;

    // A new file on the class heaps, loaded from pEntry's file when it exists; null when no
    // memory could be had. pEntry is taken over even then. The caller checks IsInitialized.
    static LinuxSoundFile* GetNewSoundFile(LinuxSoundBufferServer* pServer, AudioPlayList::AudioPlayListEntry* pEntry);

    LinuxSoundFile(HANDLE hHeap, LinuxSoundBufferServer* pServer, AudioPlayList::AudioPlayListEntry* pEntry);
    virtual ~LinuxSoundFile();

    virtual bool IsInitialized();
    virtual bool IsPlaying();
    virtual void PlayingStarted();
    virtual void PlayingStopped();
    virtual zelkString GetLastError();
    virtual zelkString GetFileInfo();
    virtual AudioPlayList::AudioPlayListEntry* GetPlayListEntry();
    virtual bool MarkedForRemoval();
    virtual void RemoveFile();
    // Hands the file to the writer; false when it is not loaded or the slot is taken.
    virtual bool StartPlaying();
    // The writer stops sending this file's data and waits for the device to finish.
    virtual bool StopPlaying();
    // True while the device drains; bUnderrun set when the device is in underrun.
    virtual bool CheckPlayingStatus(bool& bUnderrun);
    // The writer ended the file's playback because the device refused it or failed; the
    // reason is the last error.
    bool EndedWithError();
    virtual unsigned char* GetPlayBuffer();
    virtual uint32_t GetPlayBufferSize();
    virtual LinuxSoundBufferServer* GetServer();
    virtual void LoadSoundFile(LinuxSoundBufferServer* pServer, zelkString strFileName);

    HANDLE GetHeap() const { return m_heap; }
    // The device format of the file's samples; SND_PCM_FORMAT_UNKNOWN for a layout that has
    // none (such a file is refused when loaded).
    snd_pcm_format_t GetFormat();
    const WAVEFORMATEX& GetWaveFormat() const { return m_wavFmt; }

    // ---- Class-wide ----
    static bool InitializeSoundWritingThread(LinuxSoundBufferServer* pServer);
    // Ends the writer and releases the pipe and the thread object; a later start makes new ones.
    static void ShutdownSoundWritingThread();
    static LinuxSoundFile* GetNextSoundFileToPlay();
    static void SetNextSoundFile(LinuxSoundFile* pFile);
    static int GetBufferUnderrunCount();
    static int GetSoundFileCount();
    // Bytes per frame of a device format (one mono sample).
    static int FrameBytes(snd_pcm_format_t eFormat);

protected:
    HANDLE m_heap;
    bool m_Valid;
    bool m_playing;
    ZelkQuor::SyncMutex m_fileLock;
    zelkString m_LastError;
    zelkString m_FileInfo;
    WAVEFORMATEX m_wavFmt;
    LinuxSoundBufferServer* m_pServer;
    AudioPlayList::AudioPlayListEntry* m_plEntry;
    bool m_Removed;
    unsigned char* m_pPlayBuffer;
    uint32_t m_BufferSize;
    bool m_bEndedWithError;

private:
    // Under m_fileLock: the reason in m_LastError and the file marked ended with it.
    void SetPlaybackError(const zelkString& strWhy);
    // The file's format and rate on the device, changed when they differ from the current
    // ones; false (with the playback error set) when the device refuses them.
    static bool ConfigureDeviceFor(LinuxSoundBufferServer* pServer, LinuxSoundFile* pFile);
    static void* write_snd_data(void* pParam);
    // Plays the file in the slot to its end, a stop or a removal; then frees the slot.
    static void WriteOneFile(LinuxSoundBufferServer* pServer, LinuxSoundFile* pFile);
    static void StopDeviceOutput(snd_pcm_t* pcm);
    static void WriteToPipe(unsigned char cMessage);

    static std::atomic<int> s_SoundFileCnt;
    static std::atomic<int> s_iBufferUnderrunCount;
    static LinuxSoundFile* m_pNextSoundFile;
    static ZelkQuor::SyncMutex m_FileMutex;
    static PosIXThreadSupport* m_WriteThread;
    static int m_write_snd_pipe[2];

    LinuxSoundFile(const LinuxSoundFile&) = delete;
    LinuxSoundFile& operator=(const LinuxSoundFile&) = delete;
};
