#include "AudioTestPlayer.h"

#include <string>

#include "TestDevice.h"

std::atomic<int> RecordingAudioPlayer::s_nFailingStartups(0);
std::atomic<int> RecordingAudioPlayer::s_nFailingPlayNext(0);

namespace
{

// True while a failure is still due; counts it down.
bool TakeFailure(std::atomic<int>& nFailures)
{
    int nLeft = nFailures.load();
    while (nLeft > 0)
    {
        if (nFailures.compare_exchange_weak(nLeft, nLeft - 1))
            return true;
    }
    return false;
}

std::string Flag(bool bValue)
{
    return bValue ? "1" : "0";
}

} // namespace

RecordingAudioPlayer::RecordingAudioPlayer()
{
    GenerateClassName("RecordingAudioPlayer");
}

void RecordingAudioPlayer::CompactData()
{
    DeviceLog::Append("CompactData");
}

void RecordingAudioPlayer::WriteMemoryTraceData(zelkString sFile)
{
    DeviceLog::Append("WriteMemoryTraceData(" + std::string(sFile) + ")");
}

void RecordingAudioPlayer::StopByPriority(AudioAbortOption eAbortOption, bool bOverrideAllowAbort)
{
    DeviceLog::Append("StopByPriority(" + std::to_string(eAbortOption) + "," + Flag(bOverrideAllowAbort) + ")");
}

void RecordingAudioPlayer::StopByGroup(zelkString strGroup, bool bOverrideAllowAbort)
{
    DeviceLog::Append("StopByGroup(" + std::string(strGroup) + "," + Flag(bOverrideAllowAbort) + ")");
}

bool RecordingAudioPlayer::PlayNextAudio()
{
    DeviceLog::Append("PlayNextAudio");
    return !TakeFailure(s_nFailingPlayNext);
}

void RecordingAudioPlayer::PlayFile(zelkString strFileName, AudioPlayPriority ePlayPriority,
                                    AudioAbortOption eAbortOption, zelkString strGroup, bool bAllowAbort,
                                    zelkString strOnCancel, bool bAllowQueueing)
{
    DeviceLog::Append("PlayFile(" + std::string(strFileName) + "," + std::to_string(ePlayPriority) + "," +
                      std::to_string(eAbortOption) + "," + std::string(strGroup) + "," + Flag(bAllowAbort) + "," +
                      std::string(strOnCancel) + "," + Flag(bAllowQueueing) + ")");
}

bool RecordingAudioPlayer::Startup()
{
    DeviceLog::Append("Startup");
    return !TakeFailure(s_nFailingStartups);
}

void RecordingAudioPlayer::Shutdown()
{
    DeviceLog::Append("Shutdown");
}

TaggedFunctionHandler::TaggedFunctionHandler(const char* szInit) : AudioFunctionHandlerBase(szInit)
{
    GenerateClassName("TaggedFunctionHandler");
    const std::string strInit = szInit != nullptr ? szInit : "";
    SetLanguageID(strInit.substr(0, strInit.find(';')).c_str());
    m_AudioFunctions.AddMethodPointer("Tag", &TaggedFunctionHandler::Tag, this);
}

std::vector<zelkString> TaggedFunctionHandler::Tag(std::vector<zelkString>, AudioFunctionType*, const char*)
{
    return {m_InitString};
}

AudioTestFactory::AudioTestFactory()
{
    m_AudioFunctionHandlers.AddMethodPointer("GetNewTaggedFunctionHandler",
                                             &AudioTestFactory::GetNewTaggedFunctionHandler, this);
}

std::atomic<bool> AudioTestFactory::s_bQueuedPlayer(false);
std::atomic<int> CountingQueuedPlayer::s_nCompleted(0);

AudioInterface* AudioTestFactory::GetNewDirectSoundAudioInterface()
{
    if (s_bQueuedPlayer)
        return new CountingQueuedPlayer();
    return new RecordingAudioPlayer();
}

AudioFunctionHandlerBase* AudioTestFactory::GetNewTaggedFunctionHandler(const char* szInit)
{
    return new TaggedFunctionHandler(szInit);
}

FactoryBase* CreateNewAudioTestFactory()
{
    return new AudioTestFactory();
}
