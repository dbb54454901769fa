// The audio test library: a devices factory "AudioTestFactory" (exported
// CreateNewAudioTestFactory) whose player is a RecordingAudioPlayer, and which adds the
// function handler maker "GetNewTaggedFunctionHandler". Tests map the name
// "WendralFactory" to it in "FactoryConfig", so the audio device and the event processor
// find it as they find the library's own factory.
//
// The player writes every call to the device log (DeviceLog of the test device library)
// as one line: "Startup", "Shutdown", "PlayNextAudio", "CompactData",
// "WriteMemoryTraceData(<file>)", "StopByPriority(<option>,<override>)",
// "StopByGroup(<group>,<override>)" and
// "PlayFile(<file>,<priority>,<abort option>,<group>,<allow abort>,<on cancel>,<queueing>)"
// with the enumerations as numbers and the flags as 0 or 1.
#pragma once

#include <atomic>
#include <vector>

#include "AudioFunctionHandlerBase.h"
#include "AudioInterface.h"
#include "DirectSoundAudioInterface.h"
#include "WendralFactory.h"

class RecordingAudioPlayer : public AudioInterface
{
public:
    // How many of the next Startup and PlayNextAudio calls fail; process-wide, set by tests.
    static std::atomic<int> s_nFailingStartups;
    static std::atomic<int> s_nFailingPlayNext;

    RecordingAudioPlayer();

    void SetAudioDeviceThreadPtr(DeviceThreadBase* p) override { m_pThread = p; }
    DeviceThreadBase* GetAudioDeviceThreadPtr() override { return m_pThread; }
    bool IsPlayerIdle() override { return true; }
    int GetQueueCount() override { return 0; }
    void CompactData() override;
    void WriteMemoryTraceData(zelkString sFile) override;
    void StopByPriority(AudioAbortOption eAbortOption, bool bOverrideAllowAbort) override;
    void StopByGroup(zelkString strGroup, bool bOverrideAllowAbort) override;
    zelkString GetStartupErrorMsg() override { return "no sound card"; }
    bool PlayNextAudio() override;
    void PlayFile(zelkString strFileName, AudioPlayPriority ePlayPriority, AudioAbortOption eAbortOption,
                  zelkString strGroup, bool bAllowAbort, zelkString strOnCancel, bool bAllowQueueing) override;
    bool Startup() override;
    void Shutdown() override;
    void OnSegmentPlaybackComplete(bool) override {}
    void OnInternalThreadError(zelkString) override {}

private:
    DeviceThreadBase* m_pThread = nullptr;
};

// Serves the language named by the text before the first ";" of its initialize string;
// its function "Tag" answers the whole initialize string as one key.
class TaggedFunctionHandler : public AudioFunctionHandlerBase
{
public:
    explicit TaggedFunctionHandler(const char* szInit);
    std::vector<zelkString> Tag(std::vector<zelkString> vParms, AudioFunctionType* pFunction, const char* szLanguage);
};

// The library's queued player, counting the files it finished.
class CountingQueuedPlayer : public DirectSoundAudioInterface
{
public:
    void OnSegmentPlaybackComplete(bool bSuccess) override
    {
        DirectSoundAudioInterface::OnSegmentPlaybackComplete(bSuccess);
        ++s_nCompleted;
    }
    static std::atomic<int> s_nCompleted;
};

class AudioTestFactory : public WendralFactory
{
public:
    AudioTestFactory();
    // The recording player, or the library's queued player (counting) while s_bQueuedPlayer is set.
    AudioInterface* GetNewDirectSoundAudioInterface() override;
    static std::atomic<bool> s_bQueuedPlayer;
    virtual AudioFunctionHandlerBase* GetNewTaggedFunctionHandler(const char* szInit);
};

extern "C" __attribute__((visibility("default"))) FactoryBase* CreateNewAudioTestFactory();
