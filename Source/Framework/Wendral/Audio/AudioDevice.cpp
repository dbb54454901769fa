/*
 * Runs the logical device "Audio": it turns control packets into calls on an audio player and
 * reports the player's health as device events. Control packets are filtered by device, packet
 * kind and enabled state before RunCommand carries out a command, while generic packets report
 * playback results and start the next queued audio or restart the player. Two flags steer this:
 * online means that the player started, enabled means that commands are accepted. A third
 * remembers that an error was reported, so that one OK event follows the next good playback.
 * InitializeDevice must run first, since it starts the player and sets the flags.
 */
#include "AudioDevice.h"

#include <chrono>
#include <thread>
#include <vector>

#include "AudioEventProcessor.h"
#include "AudioInterface.h"
#include "CaptureSupport.h"
#include "DeviceControlPacket.h"
#include "EventPacket.h"
#include "MemoryTracker.h"
#include "ParameterList.h"
#include "SupportFunc.h"
#include "ThesselFactory.h"
#include "ThreadCancel.h"
#include "TimerEventPacket.h"
#include "WendralFactory.h"
#include "XMLDataWrapper.h"

// A macro because __LINE__ has to expand at the place that logs; in a function it would give the
// function's own line. The level is written as the bare enumerator name.
#define AUDIO_DEVICE_LOG(level, ...) Log(CaptureLevelType::level, __LINE__, __VA_ARGS__)

namespace
{

const char* const kAudioLogicalDevice = "Audio";

// Null counts as not audio.
bool IsAudio(const char* szText)
{
    return szText != nullptr && zelkString(szText) == kAudioLogicalDevice;
}

// Priority text -> play priority and abort option of a "PlayAudio".
struct PlayPriorityRow
{
    const char* Text;
    AudioPlayPriority Priority;
    // What the new audio may push aside, which is separate from its own priority.
    AudioAbortOption Abort;
};

// New audio aborts what lies below its own level: "high" carries AAO_ABORT_NORMAL_PRIORITY,
// "normal" carries AAO_ABORT_LOW_PRIORITY and "low" aborts nothing. PlayAudio refuses a text
// without a row here.
const PlayPriorityRow kPlayPriorities[] = {
    {"", APP_LOW_PLAY_PRIORITY, AAO_ABORT_NONE},
    {"low", APP_LOW_PLAY_PRIORITY, AAO_ABORT_NONE},
    {"normal", APP_NORMAL_PLAY_PRIORITY, AAO_ABORT_LOW_PRIORITY},
    {"high", APP_HIGH_PLAY_PRIORITY, AAO_ABORT_NORMAL_PRIORITY},
};

// Priority text -> abort option of a "StopByPriority": "high" stops everything.
struct StopPriorityRow
{
    const char* Text;
    AudioAbortOption Abort;
};

// Here the text names the level to stop, not the level of a newcomer: "normal" gives
// AAO_ABORT_NORMAL_PRIORITY, whereas in the play table it gives AAO_ABORT_LOW_PRIORITY.
const StopPriorityRow kStopPriorities[] = {
    {"low", AAO_ABORT_LOW_PRIORITY},
    {"normal", AAO_ABORT_NORMAL_PRIORITY},
    {"high", AAO_ABORT_ALL},
};

// The properties that PlayAudio reads. ValidParameters adds them to its expected list, so a
// property newly read there has to be named here as well.
const char* const kPlayAudioParameters[] = {"Priority", "Group", "AllowAbort", "FileName", "OnCancel", "AllowQueueing"};

// The player's history for an event text; empty without a player.
zelkString AudioDeviceHistory(AudioInterface* pPlayer)
{
    return pPlayer != nullptr ? pPlayer->GetPlayHistory() : zelkString();
}

} // namespace

const char* const AudioDevice::kMemorySummaryFile = "..\\Capture\\Audio_MemoryTracker_Summary.txt";

AudioDevice::AudioDevice(DeviceThreadBase* pSource, const char* szSubSystem, const char* szUniqueName,
                         unsigned long nFailurePauseMs)
    : FrameworkDeviceBase(pSource, szSubSystem), m_bSendAudioResolutionEvent(true), m_bOnline(false),
      m_bEnabled(false), m_nFailurePauseMs(nFailurePauseMs)
{
    // Without a factory the pointer stays empty. The device still works as an object, and each
    // later use of the player or the event processor tests for null first.
    if (WendralFactory* pFactory = WendralFactory::GetWendralFactory("WendralFactory"))
        m_pAudioInterface.reset(pFactory->GetNewDirectSoundAudioInterface());
    if (WendralFactory* pFactory = WendralFactory::GetWendralFactory("WendralFactory"))
        m_pEventProcessor.reset(pFactory->GetNewAudioEventProcessor());
    GenerateClassName("AudioDevice");
    SetUniqueName(szUniqueName != nullptr ? szUniqueName : "");
}

AudioDevice::~AudioDevice()
{
    // Released by hand so that the processor goes before the player, whatever order the members
    // are declared in.
    m_pEventProcessor.reset();
    m_pAudioInterface.reset();
}

// Asks the player for an automatic extract. nLine is the caller's line, so that the request points
// at the failure and not at this helper.
void AudioDevice::RequestExtract(unsigned int nLine)
{
    if (m_pAudioInterface)
        m_pAudioInterface->CheckForTakeAudioAutoExtract(__FILE__, nLine);
}

void AudioDevice::Pause()
{
    // Blocks the calling thread, so no other packet is handled by it during the pause.
    std::this_thread::sleep_for(std::chrono::milliseconds(m_nFailurePauseMs));
}

void AudioDevice::SetMemorySummaryTimer()
{
    // Without a controlling thread there is nobody to run the timer, and no summaries are written.
    if (m_ControllingSource != nullptr)
        m_ControllingSource->TimerControl(SET_TIMER, kMemorySummaryTimer, kMemorySummaryIntervalMs, 0, 1);
}

// ---- Start-up and shut-down ----

void AudioDevice::InitializeDevice(zelkString)
{
    try
    {
        if (m_pEventProcessor)
        {
            // Names and thread pointer are handed over before Initialize is called further down. A
            // device named "A1" gives its processor the name "A1-AudioEventProcessor".
            m_pEventProcessor->SetSubSystemName(GetSubSystemName().c_str());
            m_pEventProcessor->SetUniqueName((GetUniqueName() + "-AudioEventProcessor").c_str());
            m_pEventProcessor->SetAudioDeviceThreadPtr(m_ControllingSource);
        }
        // These defaults cover a missing player: the block below is skipped, the device stays
        // offline and the warning reads "no audio player".
        bool bStarted = false;
        zelkString strError = "no audio player";
        if (m_pAudioInterface)
        {
            m_pAudioInterface->SetSubSystemName(GetSubSystemName().c_str());
            m_pAudioInterface->SetUniqueName((GetUniqueName() + "-AudioInterface").c_str());
            m_pAudioInterface->SetAudioDeviceThreadPtr(m_ControllingSource);
            bStarted = m_pAudioInterface->Startup();
            if (!bStarted)
                strError = m_pAudioInterface->GetStartupErrorMsg();
        }
        // Both flags start out equal and part later: a disable packet clears only the enabled
        // flag, and an enable packet is honoured only while the device is online.
        m_bOnline = bStarted;
        m_bEnabled = bStarted;
        if (!bStarted)
        {
            AUDIO_DEVICE_LOG(CAPTURE_LEVEL_WARNING, "Cannot start audio interface: Error = '%s'.", strError.c_str());
            RequestExtract(__LINE__);
        }
        // Done even when the player failed to start, and only after the attempt to start it.
        if (m_pEventProcessor)
            m_pEventProcessor->Initialize();
        // Debug capture is looked at here and not when the timer fires; once set, the timer is
        // renewed by ProcessTimerData.
        if (CaptureSupport::GetEnableDebugCapture())
            SetMemorySummaryTimer();
    }
    catch (...)
    {
        // First in the handler, so that a thread cancellation goes on before anything is logged.
        // Other exceptions end here with a log entry and do not reach the device thread.
        ThreadCancel::PassOn();
        AUDIO_DEVICE_LOG(CAPTURE_LEVEL_ERROR, "Unhandled exception caught in AudioDevice::Initialize()!");
        RequestExtract(__LINE__);
    }
}

void AudioDevice::ShutdownDevice()
{
    try
    {
        if (m_pAudioInterface)
            m_pAudioInterface->Shutdown();
    }
    catch (...)
    {
        ThreadCancel::PassOn();
        AUDIO_DEVICE_LOG(CAPTURE_LEVEL_ERROR, "Unhandled exception caught in AudioDevice::ShutdownDevice()!");
        RequestExtract(__LINE__);
    }
}

void AudioDevice::CompactData()
{
    try
    {
        if (m_pAudioInterface)
            m_pAudioInterface->CompactData();
    }
    catch (...)
    {
        ThreadCancel::PassOn();
        AUDIO_DEVICE_LOG(CAPTURE_LEVEL_WARNING, "AudioDevice::CompactData() - Thru exception");
        RequestExtract(__LINE__);
    }
}

// ---- The logical device ----

void AudioDevice::GetDeviceList(ParameterList& list)
{
    // Class and name are the same text, which is why the checks in this class compare both with
    // one constant.
    list.Add(kAudioLogicalDevice, kAudioLogicalDevice);
}

bool AudioDevice::SimpleDevice(const char*, const char*)
{
    return true;
}

bool AudioDevice::GetDeviceOnline(const char* szDeviceClass, const char* szDeviceName)
{
    return IsAudio(szDeviceClass) && IsAudio(szDeviceName) && m_bOnline;
}

bool AudioDevice::GetDeviceEnabled(const char* szDeviceClass, const char* szDeviceName)
{
    return IsAudio(szDeviceClass) && IsAudio(szDeviceName) && m_bEnabled;
}

bool AudioDevice::ProcessDeviceData(DevicePacket*)
{
    return false;
}

// ---- Control packets ----

bool AudioDevice::ProcessControlData(DeviceControlPacket* pData)
{
    // False comes only from RunCommand, for an unknown command or refused parameters. A packet for
    // another device, a command to a disabled player and an exception all give true.
    try
    {
        // The base class sees the packet first, and what it handles goes no further.
        if (pData == nullptr || FrameworkDeviceBase::ProcessControlData(pData))
            return true;
        if (pData->GetDeviceClass() != kAudioLogicalDevice || pData->GetDeviceName() != kAudioLogicalDevice)
            return true;
        const zelkString strId = pData->GetPacketID();
        if (strId == DeviceControlPacket::DEVICE_CONFIG_PACKET_ID)
            return true;
        if (strId == DeviceControlPacket::DEVICE_ENABLE_PACKET_ID)
        {
            // Enabling does not try to start the player. After a failed start the request is
            // refused until a restart has brought the player online.
            if (m_bOnline)
            {
                m_bEnabled = true;
            }
            else
            {
                AUDIO_DEVICE_LOG(CAPTURE_LEVEL_WARNING, "Unable to enable audio player: the audio player is not online");
                RequestExtract(__LINE__);
            }
            return true;
        }
        if (strId == DeviceControlPacket::DEVICE_DISABLE_PACKET_ID)
        {
            // Everything stops, also audio that does not allow being aborted.
            if (m_bEnabled && m_pAudioInterface)
                m_pAudioInterface->StopByPriority(AAO_ABORT_ALL, true);
            // The online flag is left alone, so an enable packet is enough to accept commands
            // again.
            m_bEnabled = false;
            return true;
        }
        if (strId != DeviceControlPacket::DEVICE_SEND_DATA_PACKET_ID)
            return true;
        // Commands that arrive while disabled are dropped, not kept for later; this covers stop
        // commands and audio events too.
        if (!m_bEnabled)
        {
            AUDIO_DEVICE_LOG(CAPTURE_LEVEL_NORMAL, "(Audio Player Disabled) Ignoring audio command, '%s'",
                      pData->GetCommand().c_str());
            return true;
        }
        return RunCommand(pData);
    }
    catch (...)
    {
        ThreadCancel::PassOn();
        AUDIO_DEVICE_LOG(CAPTURE_LEVEL_ERROR, "Unhandled exception caught in AudioDevice::ProcessControlData()!");
        RequestExtract(__LINE__);
    }
    return true;
}

// Carries out one command of an enabled device. True means that the command was known and its
// parameters were accepted, not that audio was played or stopped: a bad priority text, for
// example, is only logged.
bool AudioDevice::RunCommand(DeviceControlPacket* pData)
{
    const zelkString strCommand = pData->GetCommand();
    if (strCommand == "ProcessAudioEvent")
    {
        XMLDataWrapper* pEvent = pData->GetContainedDataPtr();
        // A missing or unloaded document is logged, yet the command still counts as handled.
        if (pEvent == nullptr || !pEvent->Loaded())
        {
            AUDIO_DEVICE_LOG(CAPTURE_LEVEL_WARNING, "Cannot process audio event - XML not loaded!");
            RequestExtract(__LINE__);
        }
        else if (m_pEventProcessor)
        {
            m_pEventProcessor->ProcessAudioEvent(pEvent);
        }
        return true;
    }
    if (strCommand == "StopByPriority")
    {
        if (!ValidParameters(pData, {"Priority"}))
            return false;
        StopByPriority(pData);
        return true;
    }
    if (strCommand == "StopByGroup")
    {
        if (!ValidParameters(pData, {"Group"}))
            return false;
        // The false spares audio that does not allow being aborted, in contrast to the true passed
        // for a disable packet.
        if (m_pAudioInterface)
            m_pAudioInterface->StopByGroup(pData->GetCustomPropertyValue("Group"), false);
        return true;
    }
    if (strCommand == "PlayAudio")
    {
        if (!ValidParameters(pData, std::vector<const char*>(std::begin(kPlayAudioParameters),
                                                             std::end(kPlayAudioParameters))))
            return false;
        PlayAudio(pData);
        return true;
    }
    AUDIO_DEVICE_LOG(CAPTURE_LEVEL_WARNING, "Cannot process audio command: Unknown command, '%s'", strCommand.c_str());
    RequestExtract(__LINE__);
    return false;
}

// Compares the packet's properties with the list expected for its command. On a mismatch the
// reason is logged, and the caller must not run the command.
bool AudioDevice::ValidParameters(DeviceControlPacket* pData, const std::vector<const char*>& vParameters)
{
    ParameterList expected;
    // A blank packet supplies the properties that packets carry anyway; without them in the
    // expected list, the command's own names would be all that is allowed for. The temporary
    // packet is freed on return.
    std::unique_ptr<DeviceControlPacket> pEmpty(ThesselFactory::GetThesselFactory()->GetDeviceControlPacket("", ""));
    if (pEmpty)
        pEmpty->GetPropertiesList(expected);
    for (const char* szName : vParameters)
        expected.Add("", szName);
    ParameterList given;
    pData->GetPropertiesList(given);
    zelkString strError;
    if (SupportFunc::ValidateInputs(&expected, &given, strError))
        return true;
    AUDIO_DEVICE_LOG(CAPTURE_LEVEL_WARNING, "Invalid Parameters specified for %s.  Error = %s", pData->GetCommand().c_str(),
              strError.c_str());
    RequestExtract(__LINE__);
    return false;
}

void AudioDevice::StopByPriority(DeviceControlPacket* pData)
{
    const zelkString strPriority = pData->GetCustomPropertyValue("Priority");
    for (const StopPriorityRow& row : kStopPriorities)
    {
        if (strPriority == row.Text)
        {
            if (m_pAudioInterface)
                m_pAudioInterface->StopByPriority(row.Abort, false);
            // Leaving here is what marks a match: only a text without a row reaches the warning
            // below, and then nothing is stopped.
            return;
        }
    }
    AUDIO_DEVICE_LOG(CAPTURE_LEVEL_WARNING, "Cannot stop by priority: Bad parameter, priority = '%s'", strPriority.c_str());
    RequestExtract(__LINE__);
}

void AudioDevice::PlayAudio(DeviceControlPacket* pData)
{
    const zelkString strAllowQueueing = pData->GetCustomPropertyValue("AllowQueueing");
    const zelkString strAllowAbort = pData->GetCustomPropertyValue("AllowAbort");
    const bool bAllowQueueing = SupportFunc::GetBoolValue(strAllowQueueing);
    bool bAllowAbort = true;
    // A text that is not a boolean keeps the default of true and is logged. AllowQueueing has no
    // such check and takes whatever GetBoolValue makes of its text.
    if (SupportFunc::ValueIsBool(strAllowAbort))
        bAllowAbort = SupportFunc::GetBoolValue(strAllowAbort);
    else
        AUDIO_DEVICE_LOG(CAPTURE_LEVEL_WARNING,
                  "Audio player assuming \"AllowAbort = true\": Non-boolean parameter specified (\"%s\").",
                  strAllowAbort.c_str());

    const zelkString strPriority = pData->GetCustomPropertyValue("Priority");
    for (const PlayPriorityRow& row : kPlayPriorities)
    {
        if (strPriority == row.Text)
        {
            if (m_pAudioInterface)
                m_pAudioInterface->PlayFile(pData->GetCustomPropertyValue("FileName"), row.Priority, row.Abort,
                                            pData->GetCustomPropertyValue("Group"), bAllowAbort,
                                            pData->GetCustomPropertyValue("OnCancel"), bAllowQueueing);
            return;
        }
    }
    AUDIO_DEVICE_LOG(CAPTURE_LEVEL_WARNING, "Cannot play audio: Bad parameter, priority = '%s'", strPriority.c_str());
    RequestExtract(__LINE__);
}

// ---- Generic packets ----

bool AudioDevice::ProcessGenericPacket(EventPacket* pData)
{
    try
    {
        // A null packet gets an empty id, which matches none of the branches.
        const zelkString strId = pData != nullptr ? pData->GetPacketID() : zelkString();
        if (strId == "ATM_SEGMENT_PLAYBACK_COMPLETE")
        {
            AUDIO_DEVICE_LOG(CAPTURE_LEVEL_NORMAL, "Audio segment has completed playback.");
            // The flag starts as true, so the first completed segment reports OK and later ones
            // stay silent until an error sets it again. For the sequence complete, complete,
            // abnormal, complete the events are OK, none, minor error, OK.
            if (m_bSendAudioResolutionEvent)
            {
                LogDeviceEvent(kAudioLogicalDevice, CONDITION_OK, "Audio Device is OK.");
                // Cleared before PlayNextAudio runs, because a failed start in there sets it to
                // true again; clearing it afterwards would lose the OK event due after that error.
                m_bSendAudioResolutionEvent = false;
            }
            PlayNextAudio();
        }
        else if (strId == "AUDIO_COMPLETED_ABNORMALLY")
        {
            AUDIO_DEVICE_LOG(CAPTURE_LEVEL_WARNING, "ERROR: Received AUDIO_COMPLETED_ABNORMALLY!!!");
            RequestExtract(__LINE__);
            LogDeviceEvent(kAudioLogicalDevice, CONDITION_MINOR_ERROR, "Audio Completed Abnormally - PlayList History: %s.",
                           AudioDeviceHistory(m_pAudioInterface.get()).c_str());
            m_bSendAudioResolutionEvent = true;
            // Gives the player time after the failure before the next audio is tried.
            Pause();
            PlayNextAudio();
        }
        else if (strId == "AUDIO_SUPPORT_ERROR")
        {
            RestartPlayer();
        }
    }
    catch (...)
    {
        ThreadCancel::PassOn();
        AUDIO_DEVICE_LOG(CAPTURE_LEVEL_ERROR, "Unhandled exception caught in AudioDevice::ProcessGenericPacket()!");
        RequestExtract(__LINE__);
    }
    return true;
}

// Has the player start its next audio and tries again on failure, with a pause between attempts.
// Every failure is reported as a device event and makes an OK event due.
void AudioDevice::PlayNextAudio()
{
    if (!m_pAudioInterface)
        return;
    // Counting starts at 1 and the limit is tested before the pause: a limit of 3 would mean three
    // attempts and two pauses, with no wait after the last one.
    for (int nAttempt = 1; !m_pAudioInterface->PlayNextAudio(); ++nAttempt)
    {
        AUDIO_DEVICE_LOG(CAPTURE_LEVEL_WARNING, "ERROR: PlayNextAudio() failed - unable to start the next audio in the queue.");
        RequestExtract(__LINE__);
        LogDeviceEvent(kAudioLogicalDevice, CONDITION_MINOR_ERROR, "Unable to start audio in queue - PlayList History: %s.",
                       m_pAudioInterface->GetPlayHistory().c_str());
        m_bSendAudioResolutionEvent = true;
        // Bounded: the thread handles nothing else meanwhile; the next completion tries again.
        if (nAttempt >= kPlayNextAttempts)
            return;
        Pause();
    }
}

void AudioDevice::RestartPlayer()
{
    // Sent before the player is shut down, so the event carries the history as it stood at the
    // error.
    LogDeviceEvent(kAudioLogicalDevice, CONDITION_MINOR_ERROR, "Audio Support error - PlayList History: %s.",
                   AudioDeviceHistory(m_pAudioInterface.get()).c_str());
    m_bSendAudioResolutionEvent = true;
    AUDIO_DEVICE_LOG(CAPTURE_LEVEL_WARNING, "FORCE RE-INITIALIZATION OF AUDIO PLAYER!!!!!!!!!!!!!!");
    RequestExtract(__LINE__);
    AUDIO_DEVICE_LOG(CAPTURE_LEVEL_NORMAL, "Start re-initializing Audio Interface!");
    // Stays false without a player, which then takes the same path as a failed start.
    bool bStarted = false;
    if (m_pAudioInterface)
    {
        m_pAudioInterface->Shutdown();
        bStarted = m_pAudioInterface->Startup();
    }
    if (bStarted)
    {
        // The enabled flag keeps its value: a player enabled before the error goes on taking
        // commands, while one that an earlier failed restart disabled needs an enable packet.
        m_bOnline = true;
        AUDIO_DEVICE_LOG(CAPTURE_LEVEL_NORMAL, "Audio Interface re-initialization complete !");
        return;
    }
    AUDIO_DEVICE_LOG(CAPTURE_LEVEL_WARNING, "Audio Interface re-initialization Failed: !");
    RequestExtract(__LINE__);
    // Nothing can play: the device says so instead of accepting commands it cannot carry out.
    m_bOnline = false;
    // With both flags down, ProcessControlData drops commands and refuses to enable the device; a
    // later restart that succeeds sets it online again.
    m_bEnabled = false;
    LogDeviceEvent(kAudioLogicalDevice, CONDITION_CRITICAL_ERROR,
                   "Audio Interface re-initialization Failed - audio device offline - PlayList History: %s.",
                   AudioDeviceHistory(m_pAudioInterface.get()).c_str());
}

// ---- Timers ----

bool AudioDevice::ProcessTimerData(TimerEventPacket* pData)
{
    try
    {
        // Only the triggered packet of the device's own timer is taken; false leaves any other
        // timer packet unhandled.
        if (pData == nullptr || pData->GetTimerId() != kMemorySummaryTimer ||
            pData->GetPacketID() != TimerEventPacket::TIMER_TRIGGERED_PACKET_ID)
            return false;
        if (MemoryTracker::GetMemoryTracker() != nullptr)
        {
            AUDIO_DEVICE_LOG(CAPTURE_LEVEL_NORMAL, "Writing Memory Trace Data to %s", kMemorySummaryFile);
            if (m_pAudioInterface)
                m_pAudioInterface->WriteMemoryTraceData(kMemorySummaryFile);
        }
        // Renewed also when there is no tracker or player to write with. It comes after the write,
        // so the next interval is requested only once this one's work is done.
        SetMemorySummaryTimer();
        return true;
    }
    catch (...)
    {
        ThreadCancel::PassOn();
        return false;
    }
}

#undef AUDIO_DEVICE_LOG
