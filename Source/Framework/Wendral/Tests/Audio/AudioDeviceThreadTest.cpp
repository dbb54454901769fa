// The audio device in a real tree: the timer thread "Clock" and the device thread "Audio"
// made by name from the device library, its device made by "GetNewAudioDevice" through the
// factory map, the audio lookup configuration from the test configuration loader and the
// sound files as empty files of the lane tree.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <fstream>
#include <iterator>

#include "AlsaTestConfig.h"
#include "AudioDevice.h"
#include "AudioFixture.h"
#include "DeviceThread.h"
#include "DirectSoundAudioInterface.h"
#include "LinuxSoundFile.h"
#include "WavTestFiles.h"

namespace AudioTesting
{
namespace
{

typedef std::vector<std::string> Lines;

class AudioDeviceThreadTest : public AudioTest
{
protected:
    DeviceThread* StartAudioTree()
    {
        auto child = [](const char* szName, const char* szLibrary, const char* szCreator, const char* szInit) {
            return std::string("<ChildThread UniqueName=\"") + szName + "\"><LibraryPath>..\\Bin\\" + szLibrary +
                   "</LibraryPath><ComponentClassFactory>" + szCreator + "</ComponentClassFactory><InitializeString>" +
                   szInit + "</InitializeString><SubSystemName>Tests</SubSystemName></ChildThread>";
        };
        WriteFile(m_root / "Config" / "AudioLoad.xml",
                  "<LoadConfig><ThreadChildList UniqueName=\"Top\">" +
                      child("Clock", "torvik.dll", "CreateNewTimerThread", "") +
                      child("Audio", "wendral.dll", "CreateNewDeviceThread", "AudioDevice") +
                      "</ThreadChildList></LoadConfig>");
        WriteFile(m_root / "Config" / "AudioDevices.xml",
                  "<DeviceConfig><DeviceEntry name=\"AudioDevice\"><FactoryName>WendralFactory</FactoryName>"
                  "<FactoryMethod>GetNewAudioDevice</FactoryMethod></DeviceEntry></DeviceConfig>");
        Serve(LaneLookup(), {},
              {{"LoadConfig", {"..\\Config\\AudioLoad.xml"}}, {"DeviceConfig", {"..\\Config\\AudioDevices.xml"}}});
        if (StartTreeAndWait() == nullptr)
            return nullptr;
        return dynamic_cast<DeviceThread*>(m_pRoot->FindDecendentThreadByUniqueName("Audio"));
    }

    static void PostEvent(DeviceThread* pThread, const std::string& strEvent)
    {
        DeviceControlPacket* pPacket =
            NewControl(DeviceControlPacket::DEVICE_SEND_DATA_PACKET_ID, "Audio", "Audio", "Host", "ProcessAudioEvent");
        pPacket->SetData(strEvent.c_str());
        pThread->PostMessage(pPacket, false);
    }

    static bool PlayedAtLeast(size_t nCount)
    {
        return ThreadTestSupport::WaitUntil([&] { return LogEntries("PlayFile").size() >= nCount; });
    }
};

TEST_F(AudioDeviceThreadTest, APhraseEventPlaysItsFilesInOrderThroughTheDeviceThread)
{
    DeviceThread* pThread = StartAudioTree();
    ASSERT_NE(nullptr, pThread);
    AudioDevice* pDevice = dynamic_cast<AudioDevice*>(pThread->GetDeviceImpl());
    ASSERT_NE(nullptr, pDevice);
    // The device's flags are its thread's: that it is enabled shows in what it plays.
    ASSERT_TRUE(DeviceLog::WaitFor("Startup", ThreadTestSupport::kSoon));

    PostEvent(pThread, "<AudioEvent><Phrase><Key>TotalDue</Key><LanguageCode>en_US</LanguageCode></Phrase>"
                       "<ParmList><Parm>12.34</Parm></ParmList></AudioEvent>");
    // Queued behind the event: the event's commands go to the front and play first.
    DeviceControlPacket* pLater = NewControl(DeviceControlPacket::DEVICE_SEND_DATA_PACKET_ID, "Audio", "Audio", "Host",
                                             "PlayAudio");
    for (const char* szName : {"Priority", "Group", "AllowAbort", "FileName", "OnCancel", "AllowQueueing"})
        pLater->AddCustomProperty(szName, std::string(szName) == "FileName" ? "later.wav" : "");
    pThread->PostMessage(pLater, false);
    ASSERT_TRUE(PlayedAtLeast(4));
    EXPECT_EQ((Lines{"PlayFile(..\\Sounds\\en_US\\YourTotalIs.wav,3,2,,0,,1)",
                     "PlayFile(..\\Sounds\\en_US\\N-0012.wav,3,2,,0,,1)",
                     "PlayFile(..\\Sounds\\en_US\\N-0034.wav,3,2,,0,,1)", "PlayFile(later.wav,2,0,,1,,0)"}),
              LogEntries("PlayFile"));

    PostEvent(pThread, "<AudioEvent><Stop/><Priority>high</Priority><Group>G</Group></AudioEvent>");
    EXPECT_TRUE(DeviceLog::WaitFor("StopByPriority(6,0)", ThreadTestSupport::kSoon));
}

TEST_F(AudioDeviceThreadTest, ShuttingTheTreeDownShutsThePlayerDown)
{
    ASSERT_NE(nullptr, StartAudioTree());
    ASSERT_TRUE(DeviceLog::WaitFor("Startup", ThreadTestSupport::kSoon));
    StopTree();
    EXPECT_EQ((Lines{"Shutdown"}), LogEntries("Shutdown"));
}

// The library's queued player behind the device: a phrase becomes samples in the output,
// and after a sound-support error the device restarts the player, which plays again.
TEST_F(AudioDeviceThreadTest, WithTheQueuedPlayerAPhraseBecomesSamplesAndASupportErrorRestartsIt)
{
    AlsaTesting::AlsaTestConfig config;
    std::vector<unsigned char> expected;
    unsigned char seed = 10;
    for (const char* szFile : {"en_US/YourTotalIs.wav", "en_US/N-0012.wav", "en_US/N-0034.wav"})
    {
        WavTesting::WavShape shape;
        shape.data = WavTesting::Ramp(700, seed += 40);
        WavTesting::WriteBytes((m_root / "Sounds" / szFile).string(), WavTesting::WavBytes(shape));
        expected.insert(expected.end(), shape.data.begin(), shape.data.end());
    }
    AudioTestFactory::s_bQueuedPlayer = true;
    struct ResetPlayerChoice
    {
        ~ResetPlayerChoice() { AudioTestFactory::s_bQueuedPlayer = false; }
    } resetChoice;

    DeviceThread* pThread = StartAudioTree();
    ASSERT_NE(nullptr, pThread);
    AudioDevice* pDevice = dynamic_cast<AudioDevice*>(pThread->GetDeviceImpl());
    ASSERT_NE(nullptr, pDevice);
    AudioInterface* pPlayer = pDevice->GetAudioInterface();
    CountingQueuedPlayer::s_nCompleted = 0;
    auto completed = [&](int nCount) {
        return ThreadTestSupport::WaitUntil(
            [&] { return CountingQueuedPlayer::s_nCompleted == nCount && pPlayer->IsPlayerIdle(); },
            std::chrono::seconds(20));
    };
    const std::string strPhrase = "<AudioEvent><Phrase><Key>TotalDue</Key><LanguageCode>en_US</LanguageCode></Phrase>"
                                  "<ParmList><Parm>12.34</Parm></ParmList></AudioEvent>";
    PostEvent(pThread, strPhrase);
    ASSERT_TRUE(completed(3));

    // The device restarts the player; the restarted player plays again.
    pPlayer->ProcessSoundSupportError(__FILE__, __LINE__, "test: the sound thread stopped");
    PostEvent(pThread, strPhrase);
    ASSERT_TRUE(completed(6));
    StopTree();
    // The restart opened the output afresh: it holds the second phrase's samples, in order.
    std::vector<unsigned char> raw = config.RawBytes();
    ASSERT_EQ(expected.size(), raw.size());
    EXPECT_TRUE(expected == raw);
}

// A voiced amount on the lane's own sound path: the library's factory makes the device, its
// queued player and the amount's function handler, and alsa-lib plays through the lane's
// ALSA configuration, which writes what is played to ../Capture/LaneSound.raw. The file
// then holds the phrase's recordings whole, one after the other.
TEST_F(AudioDeviceThreadTest, AVoicedAmountReachesTheLanesSoundFileWholeAndInOrder)
{
    // The lane's own ALSA configuration, named as run.sh names it, for this test only.
    struct LaneSoundConfig
    {
        LaneSoundConfig()
        {
            if (const char* szOld = getenv("ALSA_CONFIG_PATH"))
                strOld = szOld;
            setenv("ALSA_CONFIG_PATH", LANE_SOURCE_DIR "/Config/Lane/LaneSound.conf", 1);
            snd_config_update_free_global();
        }
        ~LaneSoundConfig()
        {
            if (strOld.empty())
                unsetenv("ALSA_CONFIG_PATH");
            else
                setenv("ALSA_CONFIG_PATH", strOld.c_str(), 1);
            snd_config_update_free_global();
        }
        std::string strOld;
    } config;
    // The lane's tones' format: 16-bit mono at 16 kHz; each recording its own samples.
    std::vector<std::vector<unsigned char>> segments;
    unsigned char seed = 10;
    for (const char* szFile : {"en_US/YourTotalIs.wav", "en_US/N-0012.wav", "en_US/N-0034.wav"})
    {
        WavTesting::WavShape shape;
        shape.rate = 16000;
        shape.bits = 16;
        shape.data = WavTesting::Ramp(1600 + 400 * segments.size(), seed += 40);
        WavTesting::WriteBytes((m_root / "Sounds" / szFile).string(), WavTesting::WavBytes(shape));
        segments.push_back(shape.data);
    }
    m_bLibraryFactory = true;

    DeviceThread* pThread = StartAudioTree();
    ASSERT_NE(nullptr, pThread);
    AudioDevice* pDevice = dynamic_cast<AudioDevice*>(pThread->GetDeviceImpl());
    ASSERT_NE(nullptr, pDevice);
    AudioInterface* pPlayer = pDevice->GetAudioInterface();
    ASSERT_NE(nullptr, dynamic_cast<DirectSoundAudioInterface*>(pPlayer)) << "the library's queued player";

    PostEvent(pThread, "<AudioEvent><Phrase><Key>TotalDue</Key><LanguageCode>en_US</LanguageCode></Phrase>"
                       "<ParmList><Parm>12.34</Parm></ParmList></AudioEvent>");
    // The event's commands go to the front of the thread's queue: once the status request
    // behind the event is answered, the player holds every file of the phrase.
    pThread->PostMessage(NewControl(DeviceControlPacket::DEVICE_REQUEST_STATUS_PACKET_ID, "Audio", "Audio", "Top"), false);
    RecordingThread* pTop = dynamic_cast<RecordingThread*>(m_pRoot);
    ASSERT_NE(nullptr, pTop);
    ASSERT_TRUE(ThreadTestSupport::WaitUntil([&] {
        const std::vector<std::string> vIds = pTop->HandledIds();
        return std::find(vIds.begin(), vIds.end(), DeviceControlPacket::DEVICE_STATUS_UPDATE_PACKET_ID) != vIds.end();
    }));
    ASSERT_TRUE(ThreadTestSupport::WaitUntil([&] { return pPlayer->IsPlayerIdle() && pPlayer->GetQueueCount() == 0; },
                                             std::chrono::seconds(20)));
    // Closing the sound device writes the rest of the output.
    StopTree();

    std::ifstream in(m_root / "Capture" / "LaneSound.raw", std::ios::binary);
    const std::vector<unsigned char> raw((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    size_t nAt = 0;
    for (size_t n = 0; n < segments.size(); ++n)
    {
        ASSERT_LE(nAt + segments[n].size(), raw.size()) << "segment " << n << " is cut short";
        EXPECT_TRUE(std::equal(segments[n].begin(), segments[n].end(), raw.begin() + static_cast<long>(nAt)))
            << "segment " << n;
        nAt += segments[n].size();
    }
    EXPECT_EQ(nAt, raw.size()) << "the file holds the three recordings and nothing else";
}

} // namespace
} // namespace AudioTesting
