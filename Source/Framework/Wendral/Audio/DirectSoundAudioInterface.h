// DirectSoundAudioInterface: the system's audio player. It checks and normalises each
// request, builds a play-list entry, refuses duplicates and hands the entry to the sound
// support, which loads and plays it on threads of its own. The player owns no thread.
//
// Threads: every operation runs on the audio device's thread except
// OnSegmentPlaybackComplete (the sound support's player thread). m_csPlayerThreadLock
// (recursive) serialises start, stop, queue queries and queueing, and comes before the sound
// support's own locks.
#pragma once

#include "AudioInterface.h"
#include "AudioPlayList.h"
#include <vector>

#include "CaldenEnums.h"
#include "SyncTools.h"
#include "ZelkString.h"

class LinuxSoundSupport;

class DirectSoundAudioInterface : public AudioInterface
{
public:
    // Above this many waiting files a request is reported (and still queued).
    static const int kQueueWarningCount = 25;

    DirectSoundAudioInterface();
    // Does not stop the sound support: the owner calls Shutdown first.
    ~DirectSoundAudioInterface() override;

    void SetAudioDeviceThreadPtr(DeviceThreadBase* p) override;
    DeviceThreadBase* GetAudioDeviceThreadPtr() override;
    // True when nothing plays and nothing waits; false without a sound support.
    bool IsPlayerIdle() override;
    // Files waiting (not the one playing); 0 without a sound support.
    int GetQueueCount() override;
    void CompactData() override;
    void WriteMemoryTraceData(zelkString sFile) override;
    void StopByPriority(AudioAbortOption eAbortOption, bool bOverrideAllowAbort) override;
    void StopByGroup(zelkString strGroup, bool bOverrideAllowAbort) override;
    zelkString GetStartupErrorMsg() override;
    bool PlayNextAudio() override;
    void PlayFile(zelkString strFileName, AudioPlayPriority ePlayPriority, AudioAbortOption eAbortOption,
                  zelkString strGroup, bool bAllowAbort, zelkString strOnCancel, bool bAllowQueueing) override;
    bool Startup() override;
    void Shutdown() override;
    void OnSegmentPlaybackComplete(bool bSuccess) override;
    void OnInternalThreadError(zelkString strError) override;

    virtual void AbortAudio(bool bUsePriority, AudioAbortOption eAbortOption, bool bUseGroup, zelkString strGroup,
                            bool bOverrideAllowAbort);
    // Takes pEntry over; a null entry is ignored.
    virtual void OnQueueEntry(AudioPlayList::AudioPlayListEntry* pEntry);
    // Plays each name followed by "|"; text after the last "|" is not a name.
    virtual void ProcessOnCancelList(zelkString strOnCancel);

    // The memory summary for heaps with these counts and this many sound files.
    static zelkString FormatMemorySummary(const std::vector<int>& vHeaps, int nSoundFiles);

protected:
    DeviceThreadBase* m_pAudioDeviceThread;
    zelkString m_strStartupError;
    ZelkQuor::SyncMutex m_csPlayerThreadLock;
    LinuxSoundSupport* m_SoundSupport;

private:
    void Log(CaptureLevelType::ContainedValues eLevel, unsigned int uiLine, const char* szFormat, ...)
        __attribute__((format(printf, 4, 5)));
};
