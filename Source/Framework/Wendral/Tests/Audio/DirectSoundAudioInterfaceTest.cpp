#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <thread>
#include <vector>

#include "AlsaTestConfig.h"
#include "DirectSoundAudioInterface.h"
#include "LinuxSoundFile.h"
#include "WavTestFiles.h"

using namespace WavTesting;

namespace
{
class DirectSoundAudioInterfaceTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        char szTemplate[] = "/tmp/directsoundXXXXXX";
        m_dir = mkdtemp(szTemplate);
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
