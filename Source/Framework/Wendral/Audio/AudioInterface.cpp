#include "AudioInterface.h"

#include "CaptureSupport.h"
#include "DeviceThreadBase.h"
#include "EventPacket.h"
#include "SyncTools.h"
#include "SystemsManagementSupport.h"
#include "ThesselFactory.h"
#include "ThreadCancel.h"

namespace
{

// The history keeps this many names.
const size_t kPlayHistoryLength = 5;
// The severity of every audio system event.
const int kAudioEventSeverity = 6;
const char* const kAudioEventData = "<LaneEventData>Audio</LaneEventData>";

// The words in front of an event text, and whether the condition owes an all-clear
// afterwards (-1: unchanged).
struct ConditionPrefix
{
    const char* Prefix;
    int OwesResolution;
};

ConditionPrefix PrefixOf(DeviceCondition cond)
{
    switch (cond)
    {
    case CONDITION_OK:
        return {"ConditionValue=OK~SystemAction=Resolution~TextData=", 0};
    case CONDITION_WARNING:
        return {"ConditionValue=WARNING~TextData=", 1};
    case CONDITION_MINOR_ERROR:
        return {"ConditionValue=MINOR~SystemAction=Alert~TextData=", 1};
    case CONDITION_CRITICAL_ERROR:
        return {"ConditionValue=CRITICAL~SystemAction=Alert~TextData=", 1};
    default:
        return {"", -1};
    }
}

} // namespace

std::atomic<bool> AudioInterface::m_bAlreadyTookAutoExtractSinceLastRestart(false);

// Thread-safe supports: system events are logged from the device thread and from a player's
// own thread (the end of each file).
AudioInterface::AudioInterface() : Torvik(true), m_bSendAudioResolutionEvent(true)
{
    GenerateClassName("AudioInterface");
}

// The queue deletes the names it still holds.
AudioInterface::~AudioInterface() {}

void AudioInterface::CompactData() {}

void AudioInterface::WriteMemoryTraceData(zelkString) {}

void AudioInterface::ResetAutoExtractForTesting()
{
    m_bAlreadyTookAutoExtractSinceLastRestart = false;
}

void AudioInterface::CheckForTakeAudioAutoExtract(const char* cFileName, unsigned int uiLineNumber)
{
    CaptureSupport* pCapture = GetCaptureSupport();
    const char* szFile = cFileName != nullptr ? cFileName : "";
    if (pCapture != nullptr)
        pCapture->CaptureExt(CaptureLevelType::CAPTURE_LEVEL_WARNING, 0, __FILE__, __LINE__,
                             "CheckForTakeAudioAutoExtract() Called by %u::%s", uiLineNumber, szFile);
    const bool bTakenBefore = m_bAlreadyTookAutoExtractSinceLastRestart.exchange(true);
    if (pCapture == nullptr)
        return;
    if (bTakenBefore)
    {
        pCapture->CaptureExt(CaptureLevelType::CAPTURE_LEVEL_WARNING, 0, __FILE__, __LINE__, "%s",
                             "AudioDevice:: Skip Auto Extract, Extract already taken");
        return;
    }
    pCapture->CaptureExt(CaptureLevelType::CAPTURE_LEVEL_WARNING, 0, __FILE__, __LINE__, "%s",
                         "AudioDevice:: Auto Extract by Audio Thread on audio device error");
    pCapture->CaptureExt(CaptureLevelType::CAPTURE_LEVEL_MARKPOINT, 0, __FILE__, __LINE__, "%s", "TakeExtract-Auto");
}

void AudioInterface::LogSystemEvent(DeviceCondition cond, const char* szEventMessage, ...)
{
    va_list args;
    va_start(args, szEventMessage);
    LogSystemEvent(cond, szEventMessage, args);
    va_end(args);
}

void AudioInterface::LogSystemEvent(DeviceCondition cond, const char* szEventMessage, va_list& pArgList)
{
    CaptureSupport* pCapture = GetCaptureSupport();
    zelkString strText;
    if (szEventMessage != nullptr)
    {
        try
        {
            strText.FormatWithArgumentList(szEventMessage, pArgList);
        }
        catch (...)
        {
            ThreadCancel::PassOn();
            strText = szEventMessage;
            if (pCapture != nullptr)
                pCapture->CaptureExt(CaptureLevelType::CAPTURE_LEVEL_WARNING, 0, __FILE__, __LINE__,
                                     "(Audio System EVENT FORMATTING NOT VALID): %s", szEventMessage);
        }
    }
    // Logged as plain text: a "%" in an argument stays as it is.
    if (pCapture != nullptr)
        pCapture->CaptureExt(CaptureLevelType::CAPTURE_LEVEL_WARNING, 0, __FILE__, __LINE__, "%s", strText.c_str());

    const ConditionPrefix prefix = PrefixOf(cond);
    if (prefix.OwesResolution >= 0)
        m_bSendAudioResolutionEvent = prefix.OwesResolution != 0;
    const zelkString strEvent = zelkString(prefix.Prefix) + strText;
    if (SystemsManagementSupport* pSystems = GetSystemsManagementSupport())
        pSystems->SystemEventExt(SystemEventIdEnum::DEVICE_STATUS, kAudioEventData, strEvent.c_str(),
                                 kAudioEventSeverity);
}

void AudioInterface::ProcessSoundSupportError(const char* cFileName, unsigned int uiLineNumber,
                                              const char* szEventMessage, ...)
{
    va_list args;
    va_start(args, szEventMessage);
    LogSystemEvent(CONDITION_MINOR_ERROR, szEventMessage, args);
    va_end(args);
    CheckForTakeAudioAutoExtract(cFileName, uiLineNumber);

    DeviceThreadBase* pThread = GetAudioDeviceThreadPtr();
    if (pThread == nullptr)
        return;
    ThesselFactory* pFactory = ThesselFactory::GetThesselFactory();
    EventPacket* pPacket =
        pFactory != nullptr ? pFactory->GetNewEventPacket("AUDIO_SUPPORT_ERROR", pThread->GetThreadUniqueName().c_str())
                            : nullptr;
    if (pPacket != nullptr)
        pThread->SendMessageToSelf(pPacket, false);
}

zelkString AudioInterface::GetAbortOptionStr(AudioAbortOption eAbortOption)
{
    switch (eAbortOption)
    {
    case AAO_ABORT_NONE:
        return "AAO_ABORT_NONE";
    case AAO_ABORT_LOW_PRIORITY:
        return "AAO_ABORT_LOW_PRIORITY";
    case AAO_ABORT_NORMAL_PRIORITY:
        return "AAO_ABORT_NORMAL_PRIORITY";
    case AAO_ABORT_HIGH_PRIORITY:
        return "AAO_ABORT_HIGH_PRIORITY";
    case AAO_ABORT_ALL:
        return "AAO_ABORT_ALL";
    }
    return "Unknown";
}

zelkString AudioInterface::GetPlayPriorityStr(AudioPlayPriority ePlayPriority)
{
    switch (ePlayPriority)
    {
    case APP_LOW_PLAY_PRIORITY:
        return "APP_LOW_PLAY_PRIORITY";
    case APP_NORMAL_PLAY_PRIORITY:
        return "APP_NORMAL_PLAY_PRIORITY";
    case APP_HIGH_PLAY_PRIORITY:
        return "APP_HIGH_PLAY_PRIORITY";
    }
    return "Unknown";
}

void AudioInterface::AddFileToPlayHistory(zelkString sFileName)
{
    try
    {
        ZelkQuor::AutoLock<ZelkQuor::SyncMutex> lock(&m_AudioFilePlayHistory.m_guardedQueue);
        while (m_AudioFilePlayHistory.m_queue.size() >= kPlayHistoryLength)
            delete m_AudioFilePlayHistory.dequeue(false);
        m_AudioFilePlayHistory.enqueue(new zelkString(sFileName), false, false);
    }
    catch (...)
    {
        ThreadCancel::PassOn();
    }
}

zelkString AudioInterface::GetPlayHistory()
{
    zelkString strHistory = "Audio File Play History: ";
    try
    {
        ZelkQuor::AutoLock<ZelkQuor::SyncMutex> lock(&m_AudioFilePlayHistory.m_guardedQueue);
        for (const zelkString* pName : m_AudioFilePlayHistory.m_queue)
        {
            if (pName != nullptr)
                strHistory += ", " + *pName;
        }
    }
    catch (...)
    {
        ThreadCancel::PassOn();
    }
    return strHistory;
}
