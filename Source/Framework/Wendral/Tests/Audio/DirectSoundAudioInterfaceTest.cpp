#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <thread>
#include <vector>

#include "AlsaTestConfig.h"
#include "CaptureSupport.h"
#include "CapturedOutput.h"
#include "Devices/DeviceProbe.h"
#include "DirectSoundAudioInterface.h"
#include "LinuxSoundFile.h"
#include "WavTestFiles.h"

using namespace WavTesting;

namespace
{
// The queued player with its system events kept.
class EventKeepingDirectSound : public DirectSoundAudioInterface
{
public:
    SystemsManagementSupport* GetSystemsManagementSupport() override { return &m_systemsManagement; }
    RecordingSystemsManagement m_systemsManagement;
};

class DirectSoundAudioInterfaceTest : public ::testing::Test
{
protected:
    AlsaTesting::FactoryPoolScope m_pool; // first made, last gone
    void SetUp() override
    {
        m_dir = MakeScratchFolder("directsound");
    }
    void TearDown() override
    {
        std::error_code ec;
        std::filesystem::remove_all(m_dir, ec);
    }

    std::string WriteWav(const std::string& strName, const WavShape& shape)
    {
        std::string strPath = m_dir + "/" + strName;
        WriteBytes(strPath, WavBytes(shape));
        return strPath;
    }

    // Waits, with a deadline, until the player has played and released everything.
    static bool WaitIdle(DirectSoundAudioInterface& player)
    {
        auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
        while (!player.IsPlayerIdle() || LinuxSoundFile::GetNextSoundFileToPlay() != nullptr)
        {
            if (std::chrono::steady_clock::now() > deadline)
                return false;
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
        }
        return true;
    }

    std::string m_dir;
};
} // namespace

TEST_F(DirectSoundAudioInterfaceTest, PlayedFilesReachTheOutputInOrderAndARestartPlaysAgain)
{
    AlsaTesting::AlsaTestConfig config;
    WavShape u8;
    u8.data = Ramp(2500, 3);
    WavShape s16;
    s16.rate = 44100;
    s16.bits = 16;
    s16.data = Ramp(600, 90);
    WavShape u8b;
    u8b.data = Ramp(120, 222);

    DirectSoundAudioInterface player;
    EXPECT_EQ(0, player.GetQueueCount());
    ASSERT_TRUE(player.Startup()) << player.GetStartupErrorMsg();
    player.PlayFile(WriteWav("a.wav", u8).c_str(), APP_NORMAL_PLAY_PRIORITY, AAO_ABORT_NONE, "", true, "", true);
    player.PlayFile(WriteWav("b.wav", s16).c_str(), APP_NORMAL_PLAY_PRIORITY, AAO_ABORT_NONE, "", true, "", true);
    player.PlayFile(WriteWav("c.wav", u8b).c_str(), APP_LOW_PLAY_PRIORITY, AAO_ABORT_NONE, "G", true, "", true);
    // Neither an empty name nor a missing file reaches the queue.
    player.PlayFile("", APP_NORMAL_PLAY_PRIORITY, AAO_ABORT_NONE, "", true, "", true);
    player.PlayFile((m_dir + "/missing.wav").c_str(), APP_NORMAL_PLAY_PRIORITY, AAO_ABORT_NONE, "", true, "", true);
    ASSERT_TRUE(WaitIdle(player));
    player.Shutdown();

    std::vector<unsigned char> expected = u8.data;
    expected.insert(expected.end(), s16.data.begin(), s16.data.end());
    expected.insert(expected.end(), u8b.data.begin(), u8b.data.end());
    EXPECT_EQ(expected, config.RawBytes());

    // The pipe and the writer are made anew at the next start.
    ASSERT_TRUE(player.Startup()) << player.GetStartupErrorMsg();
    player.PlayFile(WriteWav("d.wav", u8b).c_str(), APP_HIGH_PLAY_PRIORITY, AAO_ABORT_ALL, "", false, "", false);
    ASSERT_TRUE(WaitIdle(player));
    player.Shutdown();
    EXPECT_EQ(u8b.data, config.RawBytes());
    EXPECT_EQ(0, LinuxSoundFile::GetSoundFileCount());
}

// A large file is held in the writer by a shut output while the test fills the queue behind it.
TEST_F(DirectSoundAudioInterfaceTest, WhileAFileHoldsTheOutputALongQueueIsReportedDuplicatesRefusedAndAStopEndsIt)
{
    AlsaTesting::AlsaTestConfig config;
    AlsaTesting::GatedRawOutput output(config.RawPath());
    const bool bNormalCapture = CaptureSupport::GetEnableNormalCapture();
    CaptureSupport::SetEnableNormalCapture(true);
    struct RestoreCapture
    {
        bool bWas;
        ~RestoreCapture() { CaptureSupport::SetEnableNormalCapture(bWas); }
    } restoreCapture{bNormalCapture};
    auto monoAt44100 = [](size_t nBytes, unsigned char seed) {
        WavShape shape;
        shape.rate = 44100; // the device's first set-up: no change between files
        shape.data = Ramp(nBytes, seed);
        return shape;
    };
    const WavShape held = monoAt44100(128 * 1024, 5);
    const WavShape filler = monoAt44100(10, 1);
    const WavShape kept = monoAt44100(300, 77);
    const WavShape last = monoAt44100(200, 150);
    const std::string strHeld = WriteWav("held.wav", held);
    const std::string strFiller = WriteWav("filler.wav", filler);
    const std::string strKept = WriteWav("kept.wav", kept);
    const std::string strLast = WriteWav("last.wav", last);

    EventKeepingDirectSound player;
    ASSERT_TRUE(player.Startup()) << player.GetStartupErrorMsg();
    player.PlayFile(strHeld.c_str(), APP_NORMAL_PLAY_PRIORITY, AAO_ABORT_NONE, "G", true, "", false);
    auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    while (LinuxSoundFile::GetNextSoundFileToPlay() == nullptr || player.GetQueueCount() != 0)
    {
        ASSERT_LT(std::chrono::steady_clock::now(), deadline);
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }

    // Up to 25 waiting nothing is said; with 26 waiting the request is reported and still queued.
    auto playFiller = [&] {
        return CapturedOutputOf([&] {
            player.PlayFile(strFiller.c_str(), APP_NORMAL_PLAY_PRIORITY, AAO_ABORT_NONE, "", true, "", true);
        });
    };
    std::string strQuiet;
    for (int nWaiting = 0; nWaiting <= 25; ++nWaiting)
        strQuiet += playFiller();
    EXPECT_EQ(std::string::npos, strQuiet.find("AUDIO ERROR DETECTED")) << strQuiet;
    EXPECT_TRUE(player.m_systemsManagement.m_events.empty());
    ASSERT_EQ(26, player.GetQueueCount());
    const std::string strBanner = playFiller();
    EXPECT_EQ(2, CountOf(strBanner, "************  AUDIO ERROR DETECTED ************")) << strBanner;
    // The warning line and the event's own line.
    EXPECT_EQ(2, CountOf(strBanner, "Number of Audios in queue has exceeded 25 Count = 26")) << strBanner;
    ASSERT_EQ(1u, player.m_systemsManagement.m_events.size());
    EXPECT_EQ("ConditionValue=MINOR~SystemAction=Alert~TextData=Number of Audios in queue has exceeded 25 Count = 26",
              player.m_systemsManagement.m_events[0].AdditionalInformation);
    EXPECT_EQ(27, player.GetQueueCount());

    // A request equal to the playing or to a waiting entry that does not allow queueing is refused.
    player.PlayFile(strKept.c_str(), APP_NORMAL_PLAY_PRIORITY, AAO_ABORT_NONE, "G", false, "", false);
    ASSERT_EQ(28, player.GetQueueCount());
    for (const std::string& strAgain : {strHeld, strKept})
    {
        const std::string strOut = CapturedOutputOf([&] {
            player.PlayFile(strAgain.c_str(), APP_NORMAL_PLAY_PRIORITY, AAO_ABORT_NONE, "G", true, "", true);
        });
        EXPECT_EQ(1, CountOf(strOut, "File Request Ignored, already playing: " + strAgain)) << strOut;
    }
    EXPECT_EQ(28, player.GetQueueCount());

    // A request that stops normal priority marks the playing file and the fillers, not the file
    // that does not allow abort; the playing file's output ends within a write chunk.
    player.PlayFile(strLast.c_str(), APP_HIGH_PLAY_PRIORITY, AAO_ABORT_NORMAL_PRIORITY, "", true, "", true);
    output.Open();
    ASSERT_TRUE(WaitIdle(player));
    player.Shutdown(); // the device writes what it kept as it closes
    ASSERT_TRUE(output.WaitForClose());

    std::vector<unsigned char> tail = kept.data;
    tail.insert(tail.end(), last.data.begin(), last.data.end());
    const std::vector<unsigned char> raw = output.Bytes();
    ASSERT_GE(raw.size(), tail.size());
    const size_t nHeldOut = raw.size() - tail.size();
    // The shut output held the pipe's page, the plugin's buffer and the chunk being written.
    EXPECT_LE(nHeldOut, 4 * 4096u);
    EXPECT_TRUE(std::equal(raw.begin(), raw.begin() + static_cast<std::ptrdiff_t>(nHeldOut), held.data.begin()));
    EXPECT_TRUE(std::equal(tail.begin(), tail.end(), raw.begin() + static_cast<std::ptrdiff_t>(nHeldOut)));
    EXPECT_EQ(0, LinuxSoundFile::GetSoundFileCount());
}

TEST_F(DirectSoundAudioInterfaceTest, AStartupThatCannotOpenTheDeviceKeepsItsError)
{
    AlsaTesting::AlsaTestConfig config("pcm.!default {\n type hw\n card 99\n}\n");
    DirectSoundAudioInterface player;
    EXPECT_FALSE(player.Startup());
    EXPECT_EQ(0u, player.GetStartupErrorMsg().find("Sound Device Initialize Error: cannot open audio device: "));
    WavShape shape;
    shape.data = {1, 2, 3};
    player.PlayFile(WriteWav("a.wav", shape).c_str(), APP_NORMAL_PLAY_PRIORITY,
                    AAO_ABORT_NONE, "", true, "", true);
    EXPECT_EQ(0, player.GetQueueCount()); // refused, not kept in memory with nothing to play it
    player.Shutdown();
}

TEST_F(DirectSoundAudioInterfaceTest, TheMemorySummaryListsHeapCountsAndSoundFiles)
{
    EXPECT_EQ("[3][0]\nSound File Count = 3\n\n", DirectSoundAudioInterface::FormatMemorySummary({3, 0}, 3));
    EXPECT_EQ("\nSound File Count = 0\n\n", DirectSoundAudioInterface::FormatMemorySummary({}, 0));

    std::string strFile = m_dir + "/memory.txt";
    {
        std::ofstream(strFile) << "before\n";
    }
    DirectSoundAudioInterface player;
    player.WriteMemoryTraceData(strFile.c_str());
    std::ifstream in(strFile);
    std::string strText((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    EXPECT_EQ(0u, strText.find("before\n"));
    EXPECT_NE(std::string::npos, strText.find("Sound File Count = 0\n\n"));
}
