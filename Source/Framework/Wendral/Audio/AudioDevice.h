// AudioDevice: the device of an audio device thread (maker "GetNewAudioDevice"). It owns
// the player (an AudioInterface from the devices factory's
// "GetNewDirectSoundAudioInterface") and the audio event processor
// ("GetNewAudioEventProcessor"), serves the one logical device "Audio"/"Audio" and turns
// its control packets into player calls:
// - enable / disable ("DEVICE_ENABLE_PACKET_ID", "DEVICE_DISABLE_PACKET_ID");
// - "DEVICE_SEND_DATA_PACKET_ID" commands, only while enabled: "ProcessAudioEvent" (the
//   packet's XML is the audio event), "StopByPriority" (Priority), "StopByGroup" (Group),
//   "PlayAudio" (exactly Priority, Group, AllowAbort, FileName, OnCancel, AllowQueueing).
// The event processor answers an event by posting those commands back into this thread.
// Generic packets: "ATM_SEGMENT_PLAYBACK_COMPLETE" and "AUDIO_COMPLETED_ABNORMALLY" start
// the next queued audio; the player's "AUDIO_SUPPORT_ERROR" restarts the player. A player
// that does not come back leaves the device offline and disabled with a critical event.
//
// It reports only through device condition events and capture; it sends no replies.
// Threads: made, called and deleted by its device thread only; the flags need no lock.
#pragma once

#include <memory>

#include "FrameworkDeviceBase.h"

class AudioEventProcessor;
class AudioInterface;

class AudioDevice : public FrameworkDeviceBase
{
public:
    // The design's pause after a failed or abnormal playback, and how often the next
    // queued audio is tried before the device gives up until the next completion.
    static constexpr unsigned long kDefaultFailurePauseMs = 1000;
    static constexpr int kPlayNextAttempts = 3;
    // The memory-summary timer.
    static constexpr unsigned int kMemorySummaryTimer = 500;
    static constexpr unsigned long kMemorySummaryIntervalMs = 60000;
    static const char* const kMemorySummaryFile;

    // pSource: the device thread, not owned. nFailurePauseMs: tests shorten it.
    AudioDevice(DeviceThreadBase* pSource, const char* szSubSystem, const char* szUniqueName,
                unsigned long nFailurePauseMs = kDefaultFailurePauseMs);
    // Deletes the event processor, then the player; does not shut the player down.
    ~AudioDevice() override;

    void InitializeDevice(zelkString strInitializeString) override;
    bool ProcessDeviceData(DevicePacket* pData) override;
    bool ProcessControlData(DeviceControlPacket* pData) override;
    bool ProcessTimerData(TimerEventPacket* pData) override;
    // Always true.
    bool ProcessGenericPacket(EventPacket* pData) override;
    void ShutdownDevice() override;
    void GetDeviceList(ParameterList& list) override;
    bool SimpleDevice(const char* szDeviceClass, const char* szDeviceName) override;
    bool GetDeviceOnline(const char* szDeviceClass, const char* szDeviceName) override;
    bool GetDeviceEnabled(const char* szDeviceClass, const char* szDeviceName) override;
    void CompactData() override;

    // Still the device's; null when the factory made none.
    AudioInterface* GetAudioInterface() { return m_pAudioInterface.get(); }
    AudioEventProcessor* GetEventProcessor() { return m_pEventProcessor.get(); }

protected:
    // The "DEVICE_SEND_DATA_PACKET_ID" commands while enabled; false for a refused one.
    bool RunCommand(DeviceControlPacket* pData);
    // True when the packet's properties are exactly the standard ones and vParameters.
    bool ValidParameters(DeviceControlPacket* pData, const std::vector<const char*>& vParameters);
    void PlayAudio(DeviceControlPacket* pData);
    void StopByPriority(DeviceControlPacket* pData);
    // Starts the next queued audio, trying again a few times after a pause.
    void PlayNextAudio();
    void RestartPlayer();
    // The player's one automatic extract, with this source position.
    void RequestExtract(unsigned int nLine);
    void SetMemorySummaryTimer();
    void Pause();

    std::unique_ptr<AudioInterface> m_pAudioInterface;
    std::unique_ptr<AudioEventProcessor> m_pEventProcessor;
    bool m_bSendAudioResolutionEvent;
    bool m_bOnline;
    bool m_bEnabled;
    const unsigned long m_nFailurePauseMs;
};
