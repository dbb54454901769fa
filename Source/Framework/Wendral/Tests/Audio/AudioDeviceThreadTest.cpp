// The audio device in a real tree: the timer thread "Clock" and the device thread "Audio"
// made by name from the device library, its device made by "GetNewAudioDevice" through the
// factory map, the audio lookup configuration from the test configuration loader and the
// sound files as empty files of the lane tree.
#include <gtest/gtest.h>

#include "AlsaTestConfig.h"
#include "AudioDevice.h"
#include "AudioFixture.h"
#include "DeviceThread.h"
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

} // namespace
} // namespace AudioTesting
