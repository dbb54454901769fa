// The player interface's shared services: the play history, the audio system events with
// the owed all-clear, the sound-support error path and the one automatic extract.
#include <gtest/gtest.h>

#include "AudioDevice.h"
#include "AudioFixture.h"
#include "CommonFunctionHandlerBase.h"
#include "DirectSoundAudioInterface.h"

namespace AudioTesting
{
namespace
{

using ThreadTreeTesting::HasLine;

// The recording player with its system events kept.
class ProbePlayer : public RecordingAudioPlayer
{
public:
    // The override puts the base's system events into the member below, where a test reads them
    // back by index and clears them between steps.
    SystemsManagementSupport* GetSystemsManagementSupport() override { return &m_systemsManagement; }
    RecordingSystemsManagement m_systemsManagement;
};

// As a member of the derived fixture, the player is destroyed before the base's m_source, whose
// address one test hands to it.
class AudioInterfaceTest : public AudioTest
{
protected:
    ProbePlayer m_player;
};

TEST_F(AudioInterfaceTest, TheHistoryKeepsTheLastFiveNamesOldestFirst)
{
    // With no name added the text is the bare heading. Each kept name then brings its own leading
    // ", ", which is why the full text has a comma straight after the heading.
    EXPECT_EQ("Audio File Play History: ", std::string(m_player.GetPlayHistory()));
    // Six names go in, one more than is kept, so n1.wav drops out and n2.wav becomes the oldest.
    for (const char* szName : {"n1.wav", "n2.wav", "n3.wav", "n4.wav", "n5.wav", "n6.wav"})
        m_player.AddFileToPlayHistory(szName);
    EXPECT_EQ("Audio File Play History: , n2.wav, n3.wav, n4.wav, n5.wav, n6.wav", std::string(m_player.GetPlayHistory()));
}

TEST_F(AudioInterfaceTest, SystemEventsCarryTheirConditionAndTrackTheOwedAllClear)
{
    struct Case
    {
        DeviceCondition Condition;
        const char* Prefix;
        bool Owed;
    };
    // The rows share one player and their order matters: each starts from the flag the row before
    // it left. The last row expects true only because the CRITICAL row above it set the flag.
    const Case cases[] = {
        {CONDITION_OK, "ConditionValue=OK~SystemAction=Resolution~TextData=", false},
        {CONDITION_MINOR_ERROR, "ConditionValue=MINOR~SystemAction=Alert~TextData=", true},
        {CONDITION_OK, "ConditionValue=OK~SystemAction=Resolution~TextData=", false},
        {CONDITION_OK, "ConditionValue=OK~SystemAction=Resolution~TextData=", false}, // sent again
        {CONDITION_WARNING, "ConditionValue=WARNING~TextData=", true},
        {CONDITION_CRITICAL_ERROR, "ConditionValue=CRITICAL~SystemAction=Alert~TextData=", true},
        {static_cast<DeviceCondition>(5), "", true}, // another value: the flag unchanged
    };
    // A new player already owes an all-clear, so the first OK row shows the flag going from true
    // to false.
    EXPECT_TRUE(m_player.GetSendAudioResolutionEvent());
    for (const Case& c : cases)
    {
        // Without this, index 0 below would still be the event of the first row.
        m_player.m_systemsManagement.m_events.clear();
        // A percent sign in an argument stays as it is.
        const std::string strOut =
            CapturedOutputOf([&] { m_player.LogSystemEvent(c.Condition, "File %s at %d", "100%d.wav", 3); });
        ASSERT_EQ(1u, m_player.m_systemsManagement.m_events.size());
        const auto& event = m_player.m_systemsManagement.m_events[0];
        // The file name holds its own "%d". It survives only if the finished text is never used as
        // a format string again.
        EXPECT_EQ(std::string(c.Prefix) + "File 100%d.wav at 3", event.AdditionalInformation);
        // Id, data and severity are the same for each row; the condition shows only in the text.
        EXPECT_EQ(14, event.Id);
        EXPECT_EQ("<LaneEventData>Audio</LaneEventData>", event.SpecificData);
        EXPECT_EQ(6, event.Severity);
        EXPECT_EQ(c.Owed, m_player.GetSendAudioResolutionEvent()) << c.Prefix;
        EXPECT_TRUE(HasLine(strOut, {"File 100%d.wav at 3"})) << strOut;
    }
}

TEST_F(AudioInterfaceTest, ASoundSupportErrorReachesTheDeviceThreadOnlyOnceItIsKnown)
{
    // The player has no device thread yet, so the error gives a system event and an extract but no
    // packet. The extract is allowed once per process, and SetUp resets that, so this call takes
    // it whichever tests ran before.
    std::string strOut = CapturedOutputOf([&] { m_player.ProcessSoundSupportError("Player.cpp", 12, "lost %s", "pcm"); });
    ASSERT_EQ(1u, m_player.m_systemsManagement.m_events.size());
    EXPECT_EQ("ConditionValue=MINOR~SystemAction=Alert~TextData=lost pcm",
              m_player.m_systemsManagement.m_events[0].AdditionalInformation);
    EXPECT_TRUE(HasLine(strOut, {"CheckForTakeAudioAutoExtract() Called by 12::Player.cpp"})) << strOut;
    EXPECT_EQ(1, CountOf(strOut, "AudioDevice:: Auto Extract by Audio Thread on audio device error"));
    EXPECT_TRUE(HasLine(strOut, {"TakeExtract-Auto"})) << strOut;
    EXPECT_TRUE(m_source.m_sent.empty());

    // From here the same kind of error also posts a packet, so that the device thread learns of
    // it.
    m_player.SetAudioDeviceThreadPtr(&m_source);
    strOut = CapturedOutputOf([&] { m_player.ProcessSoundSupportError("Player.cpp", 13, "lost again"); });
    ASSERT_EQ(1u, m_source.m_sent.size());
    EXPECT_EQ("self", m_source.m_sent[0].Route); // the back of the queue
    EXPECT_EQ("AUDIO_SUPPORT_ERROR", std::string(m_source.m_sent[0].Packet->GetPacketID()));
    EXPECT_EQ("Dev", std::string(m_source.m_sent[0].Packet->GetSourceName()));
    // The second request of the process only logs.
    EXPECT_EQ(0, CountOf(strOut, "TakeExtract-Auto"));
    EXPECT_TRUE(HasLine(strOut, {"AudioDevice:: Skip Auto Extract, Extract already taken"})) << strOut;
}

TEST_F(AudioInterfaceTest, TheEnumerationsHaveTextFormsAndUnknownOtherwise)
{
    EXPECT_EQ("AAO_ABORT_NONE", std::string(m_player.GetAbortOptionStr(AAO_ABORT_NONE)));
    EXPECT_EQ("AAO_ABORT_ALL", std::string(m_player.GetAbortOptionStr(AAO_ABORT_ALL)));
    EXPECT_EQ("AAO_ABORT_NORMAL_PRIORITY", std::string(m_player.GetAbortOptionStr(AAO_ABORT_NORMAL_PRIORITY)));
    EXPECT_EQ("APP_HIGH_PLAY_PRIORITY", std::string(m_player.GetPlayPriorityStr(APP_HIGH_PLAY_PRIORITY)));
    // The casts make values that match no named option and so reach the fallback text.
    for (int nValue : {1, 5})
        EXPECT_EQ("Unknown", std::string(m_player.GetAbortOptionStr(static_cast<AudioAbortOption>(nValue))));
    // A priority left at zero therefore shows up as "Unknown" in a trace.
    EXPECT_EQ("Unknown", std::string(m_player.GetPlayPriorityStr(static_cast<AudioPlayPriority>(0))));
}

} // namespace
} // namespace AudioTesting

namespace AudioTesting
{
namespace
{

// The factory is a local object, so its own methods choose the classes, not the served map, whose
// "WendralFactory" entry names the test library. A dynamic_cast gives null for a null pointer and
// for a wrong type alike, so one check covers both. The unique_ptrs delete the parts when the body
// ends, before TearDown releases the options and the factory map.
TEST_F(AudioInterfaceTest, TheLibrarysFactoryMakesTheAudioPartsAndTheQueuedPlayer)
{
    Serve(LaneLookup());
    WendralFactory factory;
    std::unique_ptr<FrameworkDeviceBase> pDevice(factory.GetNewDevice("GetNewAudioDevice", &m_source, "Tests", "A"));
    EXPECT_NE(nullptr, dynamic_cast<AudioDevice*>(pDevice.get()));
    std::unique_ptr<AudioEventProcessor> pProcessor(factory.GetNewAudioEventProcessor());
    EXPECT_NE(nullptr, dynamic_cast<BaseAudioEventProcessor*>(pProcessor.get()));
    std::unique_ptr<AudioFunctionHandlerBase> pHandler(
        factory.GetNewAudioFunctionHandler("GetNewCommonFunctionHandlerBase", "init"));
    EXPECT_NE(nullptr, dynamic_cast<CommonFunctionHandlerBase*>(pHandler.get()));
    // The player is only constructed here; the test never starts it or plays a file.
    std::unique_ptr<AudioInterface> pPlayer(factory.GetNewDirectSoundAudioInterface());
    EXPECT_NE(nullptr, dynamic_cast<DirectSoundAudioInterface*>(pPlayer.get()));
}

} // namespace
} // namespace AudioTesting
