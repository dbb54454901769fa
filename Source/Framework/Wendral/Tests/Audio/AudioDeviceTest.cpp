// The audio device on a recording source, with the recording player of the audio test
// library: start-up, enable and disable, the command vocabulary with its parameter rules,
// the generic packets with their device events, the player restart and the timer.
#include <gtest/gtest.h>

#include "AudioDevice.h"
#include "AudioFixture.h"
#include "TimerEventPacket.h"

namespace AudioTesting
{
namespace
{

using ThreadTreeTesting::HasLine;
// Runs the audio device against a source that keeps its packets and timer calls, and a player that
// writes its calls to DeviceLog. StartDevice must come first in a test, because the other helpers
// use the device it makes; it also empties the log, so later entries come from the test's own
// steps. Send, Play and Generic hand a packet straight to the device and return once it is
// handled, with the output captured. The tests then compare that output, the player's log, the
// device events and the kept packets.
typedef std::vector<std::string> Lines;

const char* const kSendData = DeviceControlPacket::DEVICE_SEND_DATA_PACKET_ID;

// Keeps the timer calls beside the packets.
class TimerRecordingSource : public RecordingSource
{
public:
    // Starts no timer; it only joins the five arguments with commas in their order. Option 1, type
    // 500, length 60000, repeat 0 and maximum 1 become "1,500,60000,0,1".
    void TimerControl(TimerOption eOption, unsigned int nType, unsigned long nLength, unsigned long nRepeat,
                      long nMax) override
    {
        m_timers.push_back(std::to_string(eOption) + "," + std::to_string(nType) + "," + std::to_string(nLength) + "," +
                           std::to_string(nRepeat) + "," + std::to_string(nMax));
    }
    Lines m_timers;
};

// The device with its system events kept and a short pause after failures.
class ProbeAudioDevice : public AudioDevice
{
public:
    explicit ProbeAudioDevice(DeviceThreadBase* pSource) : AudioDevice(pSource, "Tests", "Audio-DeviceImpl", 1) {}
    // Brings the device's events into m_events, where Events() reads them. While the base class is
    // being constructed or destroyed this override is not in force, so events raised then are not
    // kept here.
    SystemsManagementSupport* GetSystemsManagementSupport() override { return &m_systemsManagement; }
    RecordingSystemsManagement m_systemsManagement;
};

class AudioDeviceTest : public AudioTest
{
protected:
    // The device goes first, while its source is still alive; whatever it sends while ending is
    // then cleared with the other kept packets before the base fixture cleans up.
    void TearDown() override
    {
        m_pDevice.reset();
        m_timerSource.m_sent.clear();
        AudioTest::TearDown();
    }

    // The failure count has to be set before InitializeDevice, which starts the player. The
    // start's output is kept in m_strStartOutput, but its player calls are cleared from the log.
    // The reference returned is good until TearDown or the next StartDevice.
    ProbeAudioDevice& StartDevice(int nFailingStartups = 0)
    {
        Serve(LaneLookup());
        RecordingAudioPlayer::s_nFailingStartups = nFailingStartups;
        m_pDevice.reset(new ProbeAudioDevice(&m_timerSource));
        m_strStartOutput = CapturedOutputOf([&] { m_pDevice->InitializeDevice(""); });
        DeviceLog::Clear();
        return *m_pDevice;
    }

    // A command for the device with these custom properties; the answer, and the output.
    bool Send(const char* szId, const char* szCommand, const std::vector<std::pair<const char*, const char*>>& vProps,
              std::string* pOut = nullptr, const char* szName = "Audio")
    {
        std::unique_ptr<DeviceControlPacket> pPacket(NewControl(szId, "Audio", szName, "Host", szCommand));
        for (const auto& prop : vProps)
            pPacket->AddCustomProperty(prop.first, prop.second);
        // Set inside the lambda because CapturedOutputOf returns the text, not the device's
        // answer.
        bool bResult = false;
        const std::string strOut = CapturedOutputOf([&] { bResult = m_pDevice->ProcessControlData(pPacket.get()); });
        if (pOut != nullptr)
            *pOut = strOut;
        return bResult;
    }

    // Sends all six parameters PlayAudio demands and varies only priority and AllowAbort, so the
    // file, group, cancel list and queueing flag are the same in each expected PlayFile line.
    bool Play(const char* szPriority, const char* szAllowAbort = "true", std::string* pOut = nullptr)
    {
        return Send(kSendData, "PlayAudio",
                    {{"Priority", szPriority}, {"Group", "G"}, {"AllowAbort", szAllowAbort}, {"FileName", "a.wav"},
                     {"OnCancel", "b.wav|"}, {"AllowQueueing", "yes"}},
                    pOut);
    }

    // Expects the device to accept the packet whatever its id, an unknown one included, and
    // returns the output.
    std::string Generic(const char* szId)
    {
        std::unique_ptr<EventPacket> pPacket(NewPacket(szId));
        return CapturedOutputOf([&] { EXPECT_TRUE(m_pDevice->ProcessGenericPacket(pPacket.get())); });
    }

    // "<condition words>TextData=<text>" of each device event.
    Lines Events()
    {
        // Holds the events since the device was made; DeviceLog::Clear does not empty them.
        Lines vEvents;
        for (const auto& event : m_pDevice->m_systemsManagement.m_events)
            vEvents.push_back(event.AdditionalInformation);
        return vEvents;
    }

    // Declared before the device so that it is destroyed after it: the device is given a pointer
    // to this source.
    TimerRecordingSource m_timerSource;
    std::unique_ptr<ProbeAudioDevice> m_pDevice;
    std::string m_strStartOutput;
};

TEST_F(AudioDeviceTest, StartUpNamesTheProcessorAndThePlayerAndGoesOnlineAndEnabled)
{
    ProbeAudioDevice& device = StartDevice();
    ASSERT_NE(nullptr, device.GetAudioInterface());
    EXPECT_EQ("Audio-DeviceImpl-AudioInterface", std::string(device.GetAudioInterface()->GetUniqueName()));
    EXPECT_EQ("Audio-DeviceImpl-AudioEventProcessor", std::string(device.GetEventProcessor()->GetUniqueName()));
    EXPECT_EQ(&m_timerSource, device.GetAudioInterface()->GetAudioDeviceThreadPtr());
    EXPECT_TRUE(device.GetDeviceOnline("Audio", "Audio"));
    EXPECT_TRUE(device.GetDeviceEnabled("Audio", "Audio"));
    // Names are compared with case, so "audio" is not this device.
    EXPECT_FALSE(device.GetDeviceEnabled("Audio", "audio"));
    ParameterList list;
    device.GetDeviceList(list);
    ASSERT_EQ(1u, list.size());
    EXPECT_EQ("Audio", std::string(list.ItemData(0)->ElementName));
    EXPECT_EQ("Audio", std::string(list.ItemData(0)->strValue));
    // Debug capture is off: no memory-summary timer.
    EXPECT_TRUE(m_timerSource.m_timers.empty());
}

TEST_F(AudioDeviceTest, APlayerThatDoesNotStartLeavesTheDeviceOfflineAndDisabled)
{
    // One failing start is enough, since the device does not bring the player up by a second try
    // of its own.
    ProbeAudioDevice& device = StartDevice(1);
    EXPECT_TRUE(HasLine(m_strStartOutput, {"Cannot start audio interface: Error = 'no sound card'."})) << m_strStartOutput;
    EXPECT_TRUE(HasLine(m_strStartOutput, {"TakeExtract-Auto"})) << m_strStartOutput;
    EXPECT_FALSE(device.GetDeviceOnline("Audio", "Audio"));
    std::string strOut;
    // True means the packet was dealt with, not that the device is enabled; the refusal shows only
    // in the output and in GetDeviceEnabled.
    EXPECT_TRUE(Send(DeviceControlPacket::DEVICE_ENABLE_PACKET_ID, "", {}, &strOut));
    EXPECT_TRUE(HasLine(strOut, {"Unable to enable audio player: the audio player is not online"})) << strOut;
    EXPECT_FALSE(device.GetDeviceEnabled("Audio", "Audio"));
    // A play command on a disabled device is likewise answered true, though nothing reaches the
    // player.
    EXPECT_TRUE(Play("low", "true", &strOut));
    EXPECT_TRUE(HasLine(strOut, {"(Audio Player Disabled) Ignoring audio command, 'PlayAudio'"})) << strOut;
    EXPECT_TRUE(LogEntries("PlayFile").empty());
}

TEST_F(AudioDeviceTest, PlayAudioMapsPriorityAndFlagsToThePlayer)
{
    StartDevice();
    struct Case
    {
        const char* Priority;
        const char* AllowAbort;
        const char* Played; // "" when refused
        const char* Line;
    };
    // An empty priority plays as low (2,0). "no" and "0" turn AllowAbort off, while "maybe" is no
    // boolean and counts as true with a line in the output. Priorities are matched with case, so
    // "High" is refused where "high" gives 4,3.
    const Case cases[] = {
        {"", "true", "PlayFile(a.wav,2,0,G,1,b.wav|,1)", ""},
        {"low", "no", "PlayFile(a.wav,2,0,G,0,b.wav|,1)", ""},
        {"normal", "0", "PlayFile(a.wav,3,2,G,0,b.wav|,1)", ""},
        {"high", "maybe", "PlayFile(a.wav,4,3,G,1,b.wav|,1)",
         "Audio player assuming \"AllowAbort = true\": Non-boolean parameter specified (\"maybe\")."},
        {"High", "true", "", "Cannot play audio: Bad parameter, priority = 'High'"},
    };
    for (const Case& c : cases)
    {
        // Each case must see only its own PlayFile entry.
        DeviceLog::Clear();
        std::string strOut;
        // Even the refused priority returns true: a bad value is reported in the output, whereas a
        // wrong set of parameters returns false.
        EXPECT_TRUE(Play(c.Priority, c.AllowAbort, &strOut)) << c.Priority;
        EXPECT_EQ(c.Played[0] != '\0' ? Lines{c.Played} : Lines{}, LogEntries("PlayFile")) << c.Priority;
        if (c.Line[0] != '\0')
        {
            EXPECT_TRUE(HasLine(strOut, {c.Line})) << strOut;
        }
    }
}

TEST_F(AudioDeviceTest, ACommandMustCarryExactlyItsParameters)
{
    StartDevice();
    std::string strOut;
    // One missing.
    EXPECT_FALSE(Send(kSendData, "PlayAudio",
                      {{"Priority", ""}, {"Group", ""}, {"AllowAbort", ""}, {"FileName", "a.wav"}, {"OnCancel", ""}},
                      &strOut));
    // The count takes in five entries besides the properties passed: five given make 10, the full
    // six make 11.
    EXPECT_TRUE(HasLine(strOut, {"Invalid Parameters specified for PlayAudio.  Error = Input parameters invalid: number "
                                 "of parameters incorrect (expected=11, actual=10)"}))
        << strOut;
    // A seventh.
    EXPECT_FALSE(Send(kSendData, "PlayAudio",
                      {{"Priority", ""}, {"Group", ""}, {"AllowAbort", ""}, {"FileName", "a.wav"}, {"OnCancel", ""},
                       {"AllowQueueing", ""}, {"Volume", "9"}},
                      &strOut));
    // One misnamed.
    EXPECT_FALSE(Send(kSendData, "StopByGroup", {{"Groop", "G"}}, &strOut));
    // One parameter is the right number, so this gets past the count and fails on the name.
    EXPECT_TRUE(HasLine(strOut, {"Invalid Parameters specified for StopByGroup.  Error = Input parameter missing: Group"}))
        << strOut;
    EXPECT_FALSE(Send(kSendData, "Shout", {}, &strOut));
    EXPECT_TRUE(HasLine(strOut, {"Cannot process audio command: Unknown command, 'Shout'"})) << strOut;
    // Refused commands must leave the player untouched; "Stop" finds the StopByPriority and
    // StopByGroup entries alike.
    EXPECT_TRUE(LogEntries("PlayFile").empty());
    EXPECT_TRUE(LogEntries("Stop").empty());
}

TEST_F(AudioDeviceTest, StopsGoToThePlayerHighStoppingEverything)
{
    StartDevice();
    // High stops with 6, not with the 4 it plays at; disabling the device uses the same 6.
    for (const char* szPriority : {"low", "normal", "high"})
        EXPECT_TRUE(Send(kSendData, "StopByPriority", {{"Priority", szPriority}}));
    std::string strOut;
    EXPECT_TRUE(Send(kSendData, "StopByPriority", {{"Priority", "urgent"}}, &strOut));
    EXPECT_TRUE(HasLine(strOut, {"Cannot stop by priority: Bad parameter, priority = 'urgent'"})) << strOut;
    EXPECT_TRUE(Send(kSendData, "StopByGroup", {{"Group", "Totals"}}));
    // Five commands leave four entries, because "urgent" is answered true but never reaches the
    // player.
    EXPECT_EQ((Lines{"StopByPriority(2,0)", "StopByPriority(3,0)", "StopByPriority(6,0)", "StopByGroup(Totals,0)"}),
              LogEntries("Stop"));
}

TEST_F(AudioDeviceTest, DisableStopsEverythingOnceAndEnableComesBackWhileOnline)
{
    ProbeAudioDevice& device = StartDevice();
    EXPECT_TRUE(Send(DeviceControlPacket::DEVICE_DISABLE_PACKET_ID, "", {}));
    EXPECT_TRUE(Send(DeviceControlPacket::DEVICE_DISABLE_PACKET_ID, "", {}));
    // The second disable finds the device already disabled and adds no further stop.
    EXPECT_EQ((Lines{"StopByPriority(6,1)"}), LogEntries("Stop"));
    // Online and enabled are separate states: disabling leaves the player up, which is what lets
    // the later enable succeed.
    EXPECT_TRUE(device.GetDeviceOnline("Audio", "Audio"));
    EXPECT_FALSE(device.GetDeviceEnabled("Audio", "Audio"));
    // Accepted but not passed on while disabled; the last check of the log would show a
    // StopByGroup entry otherwise.
    EXPECT_TRUE(Send(kSendData, "StopByGroup", {{"Group", "G"}}));
    EXPECT_TRUE(Send(DeviceControlPacket::DEVICE_ENABLE_PACKET_ID, "", {}));
    EXPECT_TRUE(device.GetDeviceEnabled("Audio", "Audio"));
    // A packet for another name of the class changes nothing.
    EXPECT_TRUE(Send(DeviceControlPacket::DEVICE_DISABLE_PACKET_ID, "", {}, nullptr, "Speaker"));
    EXPECT_TRUE(device.GetDeviceEnabled("Audio", "Audio"));
    EXPECT_EQ((Lines{"StopByPriority(6,1)"}), LogEntries("Stop"));
}

TEST_F(AudioDeviceTest, AnAudioEventIsHandedToTheProcessorWhosePacketsComeBackToTheThread)
{
    StartDevice();
    std::unique_ptr<DeviceControlPacket> pPacket(NewControl(kSendData, "Audio", "Audio", "Host", "ProcessAudioEvent"));
    // The key alone shows in the file name expected below: "Thanks" becomes Thanks.wav under
    // Sounds\Common, with no trace of en_US.
    pPacket->SetData("<AudioEvent><File><Key>Thanks</Key><LanguageCode>en_US</LanguageCode></File></AudioEvent>");
    EXPECT_TRUE(m_pDevice->ProcessControlData(pPacket.get()));
    ASSERT_EQ(1u, m_timerSource.m_sent.size());
    // The processor does not play the file itself; its command goes to the front of the thread's
    // own queue, to come back to the device as a packet.
    EXPECT_EQ("self-front", m_timerSource.m_sent[0].Route);
    EXPECT_EQ("..\\Sounds\\Common\\Thanks.wav",
              std::string(m_timerSource.m_sent[0].Control()->GetCustomPropertyValue("FileName")));

    std::unique_ptr<DeviceControlPacket> pEmpty(NewControl(kSendData, "Audio", "Audio", "Host", "ProcessAudioEvent"));
    // The elements are left unclosed, so the XML does not load. The packet still counts as
    // handled, and the number of packets sent stays at 1.
    pEmpty->SetData("<AudioEvent><File>");
    std::string strOut = CapturedOutputOf([&] { EXPECT_TRUE(m_pDevice->ProcessControlData(pEmpty.get())); });
    EXPECT_TRUE(HasLine(strOut, {"Cannot process audio event - XML not loaded!"})) << strOut;
    EXPECT_EQ(1u, m_timerSource.m_sent.size());
}

TEST_F(AudioDeviceTest, CompletedSegmentsReportTheDeviceOkOnceAfterEachTrouble)
{
    StartDevice();
    Generic("ATM_SEGMENT_PLAYBACK_COMPLETE");
    Generic("ATM_SEGMENT_PLAYBACK_COMPLETE");
    // Gives the history a file to name in the event text expected below.
    m_pDevice->GetAudioInterface()->AddFileToPlayHistory("a.wav");
    const std::string strOut = Generic("AUDIO_COMPLETED_ABNORMALLY");
    EXPECT_TRUE(HasLine(strOut, {"ERROR: Received AUDIO_COMPLETED_ABNORMALLY!!!"})) << strOut;
    Generic("ATM_SEGMENT_PLAYBACK_COMPLETE");
    Generic("SOMETHING_ELSE");
    // Two completions in a row report OK once. The abnormal end reports MINOR and so lets the next
    // completion report OK again; the unknown packet adds no event.
    EXPECT_EQ((Lines{"ConditionValue=OK~SystemAction=resolution~TextData=Audio Device is OK.",
                     "ConditionValue=MINOR~SystemAction=alert~TextData=Audio Completed Abnormally - PlayList History: "
                     "Audio File Play History: , a.wav.",
                     "ConditionValue=OK~SystemAction=resolution~TextData=Audio Device is OK."}),
              Events());
    // Three completions and the abnormal end each try the next audio: 3 + 1 = 4.
    EXPECT_EQ(4u, LogEntries("PlayNextAudio").size());
}

TEST_F(AudioDeviceTest, TheNextQueuedAudioIsTriedABoundedNumberOfTimes)
{
    StartDevice();
    // Must not be less than kPlayNextAttempts, or a try would succeed before the bound is reached
    // and the counts below would not match.
    RecordingAudioPlayer::s_nFailingPlayNext = 100;
    const std::string strOut = Generic("ATM_SEGMENT_PLAYBACK_COMPLETE");
    EXPECT_EQ(static_cast<size_t>(AudioDevice::kPlayNextAttempts), LogEntries("PlayNextAudio").size());
    EXPECT_EQ(AudioDevice::kPlayNextAttempts,
              CountOf(strOut, "ERROR: PlayNextAudio() failed - unable to start the next audio in the queue."));
    // The count is static and outlives this test's device, so failures left over could reach a
    // later test. The checks above are EXPECTs, which do not leave the test early, so this line is
    // reached.
    RecordingAudioPlayer::s_nFailingPlayNext = 0;
}

TEST_F(AudioDeviceTest, ASupportErrorRestartsThePlayerAndAFailedRestartTakesTheDeviceOffline)
{
    ProbeAudioDevice& device = StartDevice();
    std::string strOut = Generic("AUDIO_SUPPORT_ERROR");
    // The whole log is compared, so the order counts too: the old player is shut down before it is
    // started again.
    EXPECT_EQ((Lines{"Shutdown", "Startup"}), DeviceLog::Entries());
    EXPECT_TRUE(HasLine(strOut, {"FORCE RE-INITIALIZATION OF AUDIO PLAYER!!!!!!!!!!!!!!"})) << strOut;
    EXPECT_TRUE(HasLine(strOut, {"Audio Interface re-initialization complete !"})) << strOut;
    EXPECT_TRUE(device.GetDeviceEnabled("Audio", "Audio"));

    // The restart fails: nothing can play, and the device says so.
    RecordingAudioPlayer::s_nFailingStartups = 1;
    // The failure count was set after StartDevice, which would have put it back to 0, so it
    // strikes this restart and not the first start.
    strOut = Generic("AUDIO_SUPPORT_ERROR");
    EXPECT_TRUE(HasLine(strOut, {"Audio Interface re-initialization Failed: !"})) << strOut;
    EXPECT_FALSE(device.GetDeviceOnline("Audio", "Audio"));
    EXPECT_FALSE(device.GetDeviceEnabled("Audio", "Audio"));
    ASSERT_FALSE(Events().empty());
    // No file was added to the history in this test, hence the text ending in ": .".
    EXPECT_EQ("ConditionValue=CRITICAL~SystemAction=alert~TextData=Audio Interface re-initialization Failed - audio "
              "device offline - PlayList History: Audio File Play History: .",
              Events().back());
    // The extract was taken once, at the first error.
    EXPECT_TRUE(HasLine(strOut, {"AudioDevice:: Skip Auto Extract, Extract already taken"})) << strOut;
    std::string strEnable;
    // Enabling cannot bring the device back once a failed restart has taken it offline.
    Send(DeviceControlPacket::DEVICE_ENABLE_PACKET_ID, "", {}, &strEnable);
    EXPECT_FALSE(device.GetDeviceEnabled("Audio", "Audio"));
}

TEST_F(AudioDeviceTest, TheMemorySummaryTimerRunsWithDebugCapture)
{
    // Has to come before StartDevice, because the device decides on the timer while it
    // initialises.
    CaptureSupport::SetEnableDebugCapture(true);
    ProbeAudioDevice& device = StartDevice();
    EXPECT_EQ((Lines{"1,500,60000,0,1"}), m_timerSource.m_timers);
    std::unique_ptr<TimerEventPacket> pTimer(ThesselFactory::GetThesselFactory()->GetNewTimerEventPacket(
        TimerEventPacket::TIMER_TRIGGERED_PACKET_ID, "Clock"));
    ASSERT_NE(nullptr, pTimer);
    pTimer->SetTimerId(500);
    // Memory tracking is off: nothing written, the timer set again.
    EXPECT_TRUE(device.ProcessTimerData(pTimer.get()));
    // The timer is set for one run only, so the device sets it again each time it handles it: one
    // entry from the start, one from here.
    EXPECT_EQ(2u, m_timerSource.m_timers.size());
    EXPECT_TRUE(LogEntries("WriteMemoryTraceData").empty());
    // An id that is not the device's own is answered false and so left to others.
    pTimer->SetTimerId(501);
    EXPECT_FALSE(device.ProcessTimerData(pTimer.get()));
}

} // namespace
} // namespace AudioTesting
