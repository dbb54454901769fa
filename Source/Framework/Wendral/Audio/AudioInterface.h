// AudioInterface: the contract between the audio device and the player that turns play
// requests into sound. The device holds its player only through this interface; players
// report back only through the system events below and through an "AUDIO_SUPPORT_ERROR"
// packet posted to the audio device's thread, after which the device restarts the player.
//
// Shared services: the play history (the five names last played, quoted in error
// reports), the audio system events with the tracking of an owed all-clear, the
// sound-support error path, the one automatic capture extract per process and the text
// forms of the two audio enumerations.
//
// Threads: the history has its own lock, so any thread may add to it and read it.
// LogSystemEvent may run on the device thread and on a player's own threads; the
// resolution flag is a plain flag. The extract flag is process-wide and atomic.
#pragma once

#include <atomic>
#include <cstdarg>

#include "FrameworkDeviceBase.h" // DeviceCondition
#include "SyncContainers.h"
#include "Torvik.h"
#include "ZelkString.h"

class DeviceThreadBase;

// The play priority of a request; a lower priority is a smaller number.
enum AudioPlayPriority
{
    APP_LOW_PLAY_PRIORITY = 2,
    APP_NORMAL_PLAY_PRIORITY = 3,
    APP_HIGH_PLAY_PRIORITY = 4
};

// What a request or command stops: audio whose priority value is not above the option's.
enum AudioAbortOption
{
    AAO_ABORT_NONE = 0,
    AAO_ABORT_LOW_PRIORITY = 2,
    AAO_ABORT_NORMAL_PRIORITY = 3,
    AAO_ABORT_HIGH_PRIORITY = 4,
    AAO_ABORT_ALL = 6
};

class AudioInterface : public Torvik
{
public:
    AudioInterface();
    // Deletes the names left in the history.
    ~AudioInterface() override;

    // ---- What a player provides ----
    // p: the audio device's thread, not owned; error packets are posted to it.
    virtual void SetAudioDeviceThreadPtr(DeviceThreadBase* p) = 0;
    // Null before it is set.
    virtual DeviceThreadBase* GetAudioDeviceThreadPtr() = 0;
    virtual bool IsPlayerIdle() = 0;
    virtual int GetQueueCount() = 0;
    // Does nothing in the base.
    virtual void CompactData();
    // Asks for the automatic capture extract, at most once in the life of the process;
    // cFileName and uiLineNumber name the caller's source position for the log line.
    virtual void CheckForTakeAudioAutoExtract(const char* cFileName, unsigned int uiLineNumber);
    // Does nothing in the base.
    virtual void WriteMemoryTraceData(zelkString sFile);
    virtual void StopByPriority(AudioAbortOption eAbortOption, bool bOverrideAllowAbort) = 0;
    virtual void StopByGroup(zelkString strGroup, bool bOverrideAllowAbort) = 0;
    virtual zelkString GetStartupErrorMsg() = 0;
    virtual bool PlayNextAudio() = 0;
    virtual void PlayFile(zelkString strFileName, AudioPlayPriority ePlayPriority, AudioAbortOption eAbortOption,
                          zelkString strGroup, bool bAllowAbort, zelkString strOnCancel, bool bAllowQueueing) = 0;
    virtual bool Startup() = 0;
    virtual void Shutdown() = 0;
    virtual void OnSegmentPlaybackComplete(bool bSuccess) = 0;
    virtual void OnInternalThreadError(zelkString strError) = 0;

    // ---- Shared services ----
    // A warning line and, with a systems-management support, a DEVICE_STATUS system event
    // whose text starts with the condition's words; szEventMessage is a printf format.
    virtual void LogSystemEvent(DeviceCondition cond, const char* szEventMessage, ...);
    // The one report of a failure that the audio device must handle: a minor-error system
    // event, the extract request and, once the device thread is known, an
    // "AUDIO_SUPPORT_ERROR" packet to the back of its queue (the thread owns it then).
    virtual void ProcessSoundSupportError(const char* cFileName, unsigned int uiLineNumber,
                                          const char* szEventMessage, ...);
    virtual zelkString GetAbortOptionStr(AudioAbortOption eAbortOption);
    virtual zelkString GetPlayPriorityStr(AudioPlayPriority ePlayPriority);
    // Keeps the five most recent names.
    virtual void AddFileToPlayHistory(zelkString sFileName);
    // "Audio File Play History: " followed by ", <name>" per entry, oldest first.
    virtual zelkString GetPlayHistory();
    virtual void LogSystemEvent(DeviceCondition cond, const char* szEventMessage, va_list& pArgList);

    // Whether an all-clear is owed at the next good playback.
    bool GetSendAudioResolutionEvent() const { return m_bSendAudioResolutionEvent; }

    // Gives the process its one automatic extract back. Only for tests that run several
    // players in one process.
    static void ResetAutoExtractForTesting();

protected:
    // Owns its entries; at most 5.
    ZelkQuor::SyncQueue<zelkString> m_AudioFilePlayHistory;
    // Written from the device thread and a player's own thread.
    std::atomic<bool> m_bSendAudioResolutionEvent;
    // One per process, shared by all players; set once and never cleared.
    static std::atomic<bool> m_bAlreadyTookAutoExtractSinceLastRestart;
};
