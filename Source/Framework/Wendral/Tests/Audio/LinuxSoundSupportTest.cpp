/*
 * Runs a sound support object against an ALSA set-up whose output bytes can be read back, so that
 * what was played, and in what order, is compared exactly. Each test writes small WAV files to a
 * scratch folder, stages them or puts them straight on the queue, then polls a counting player
 * until the work is done. Two tests give ALSA a device that cannot be opened, which leaves no
 * player thread and so a queue that holds still for inspection. The number of live sound files,
 * kept across all supports, shows whether refused or finished files were released.
 */
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <filesystem>
#include <string>
#include <thread>
#include <vector>

#include "AlsaTestConfig.h"
#include "LinuxSoundSupport.h"
#include "ThreadBase.h"
#include "WavTestFiles.h"

using namespace WavTesting;

namespace
{
// A player that only counts the completions the support reports.
class CompletionCountingPlayer : public AudioInterface
{
public:
    void SetAudioDeviceThreadPtr(DeviceThreadBase*) override {}
    DeviceThreadBase* GetAudioDeviceThreadPtr() override { return nullptr; }
    bool IsPlayerIdle() override { return true; }
    int GetQueueCount() override { return 0; }
    void StopByPriority(AudioAbortOption, bool) override {}
    void StopByGroup(zelkString, bool) override {}
    zelkString GetStartupErrorMsg() override { return ""; }
    bool PlayNextAudio() override { return true; }
    void PlayFile(zelkString, AudioPlayPriority, AudioAbortOption, zelkString, bool, zelkString, bool) override {}
    bool Startup() override { return true; }
    void Shutdown() override {}
    // Success and failure are counted apart, so a test can require three good completions and no
    // bad one. The counters are atomic because the test thread polls them while the player thread
    // may be reporting.
    void OnSegmentPlaybackComplete(bool bSuccess) override { (bSuccess ? m_nGood : m_nBad)++; }
    void OnInternalThreadError(zelkString) override {}

    std::atomic<int> m_nGood{0};
    std::atomic<int> m_nBad{0};
};

// Puts files straight on a support's queue, as staging would after loading them. Never made:
// a class derived from the support would be built while its player thread already runs.
class SoundSupportQueue : public LinuxSoundSupport
{
public:
    // The members are named through this derived class, which satisfies protected access, yet the
    // resulting member pointers belong to the base and so apply to a plain LinuxSoundSupport.
    static void Enqueue(LinuxSoundSupport& support, const std::vector<LinuxSoundFile*>& files, bool bMark)
    {
        {
            // Held for the whole batch, so other code that takes this mutex sees either none of
            // the files or all of them.
            ZelkQuor::AutoLock<ZelkQuor::SyncMutex> lock(&(support.*(&SoundSupportQueue::m_FileQueueMutex)));
            for (LinuxSoundFile* pFile : files)
            {
                (support.*(&SoundSupportQueue::m_FileQueue)).enqueue(pFile);
                // Marking under the same lock means no other holder of the mutex can find the file
                // queued but still unmarked.
                if (bMark)
                    pFile->RemoveFile();
            }
        }
        // Signalled after the inner block has released the mutex, so a woken thread does not run
        // straight into a held lock. A null handle means there is nothing to wake.
        if (HANDLE hEvent = support.GetFileProcessingEvent())
            ThreadBase::SetEvent(hEvent);
    }
};

// Polls every 5 ms and gives up after about 10 seconds, so a stuck player fails the test instead
// of hanging it. A condition that already holds returns true without sleeping.
template <class Pred>
bool WaitForSupport(Pred pred)
{
    auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    while (!pred())
    {
        if (std::chrono::steady_clock::now() > deadline)
            return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    return true;
}

class LinuxSoundSupportTest : public ::testing::Test
{
protected:
    AlsaTesting::FactoryPoolScope m_pool; // first made, last gone
    void SetUp() override
    {
        m_dir = MakeScratchFolder("soundsupport");
    }
    void TearDown() override
    {
        // The error_code overload reports a failed removal here rather than throwing out of the
        // tear-down.
        std::error_code ec;
        std::filesystem::remove_all(m_dir, ec);
    }

    // Writes the WAV file first, then returns a heap-allocated entry holding its full path; the
    // caller must hand it on or delete it. Calling it again with the same name rewrites the file
    // and yields an equal path, which the duplicate checks rely on.
    AudioPlayList::AudioPlayListEntry* Entry(const std::string& strName, const WavShape& shape,
                                             AudioPlayPriority ePriority = APP_NORMAL_PLAY_PRIORITY,
                                             const char* szGroup = "", bool bAllowAbort = true,
                                             bool bAllowQueueing = true)
    {
        std::string strPath = m_dir + "/" + strName;
        WriteBytes(strPath, WavBytes(shape));
        auto* pEntry = new AudioPlayList::AudioPlayListEntry;
        pEntry->strFileName = strPath.c_str();
        pEntry->ePlayPriority = ePriority;
        pEntry->strGroup = szGroup;
        pEntry->bAllowAbort = bAllowAbort;
        pEntry->bAllowQueueing = bAllowQueueing;
        return pEntry;
    }

    std::string m_dir;
};

// Shapes default to one channel of 8 bits, so n is both the byte count and the sample count. The
// ramp wraps at 256: seed 200 gives 200, 203, up to 254, then 1.
WavShape MonoU8(size_t n, unsigned char seed, uint32_t rate = 8000)
{
    WavShape shape;
    shape.rate = rate;
    shape.data = Ramp(n, seed);
    return shape;
}
} // namespace

TEST_F(LinuxSoundSupportTest, StagedFilesPlayInOrderAndAMarkedQueuedFileIsDiscardedUnreported)
{
    AlsaTesting::AlsaTestConfig config;
    CompletionCountingPlayer player;
    std::vector<unsigned char> expected;
    {
        // The inner block destroys the support before the recorded bytes are read at the end of
        // the test.
        LinuxSoundSupport support(&player);
        ASSERT_TRUE(support.IsInitialized()) << support.GetLastError();
        EXPECT_TRUE(support.IsPlayerIdle());

        WavShape a = MonoU8(3000, 1);
        // Differs from its neighbours in rate and sample width, so the player must change format
        // between files. Its 400 bytes are 200 samples.
        WavShape b;
        b.rate = 44100;
        b.bits = 16;
        b.data = Ramp(400, 50);
        WavShape c = MonoU8(90, 200);
        // The marked file goes first: it must be dropped without a completion.
        SoundSupportQueue::Enqueue(support, {LinuxSoundFile::GetNewSoundFile(nullptr, Entry("m.wav", MonoU8(20, 9)))},
                                   true);
        for (auto [name, shape] : {std::pair{"a.wav", &a}, std::pair{"b.wav", &b}, std::pair{"c.wav", &c}})
        {
            ASSERT_TRUE(support.StageAudioFile(Entry(name, *shape))) << support.GetLastError();
            expected.insert(expected.end(), shape->data.begin(), shape->data.end());
        }
        // Both conditions are needed: the third completion alone does not say that the player has
        // gone idle.
        ASSERT_TRUE(WaitForSupport([&] { return player.m_nGood == 3 && support.IsPlayerIdle(); }));
        EXPECT_EQ(0, player.m_nBad.load());
        support.StopFileProcessing();
        EXPECT_TRUE(support.GetSoundThreadStopped());
        EXPECT_FALSE(support.StageAudioFile(Entry("late.wav", MonoU8(5, 0))));
        EXPECT_EQ("Sound Thread Stopped", support.GetLastError());
        // Covers the marked file, the three played ones and the late one refused after the stop.
        EXPECT_EQ(0, LinuxSoundFile::GetSoundFileCount());
    }
    // 3000 + 400 + 90 = 3490 bytes in staging order; the 20 bytes of the marked file must not
    // appear.
    EXPECT_EQ(expected, config.RawBytes());
}

// A file the lane does not play (more than one channel, no such file) is refused by a text
// that says it was refused and why, naming the file; nothing of it is played, nothing is
// left in memory, and the next file plays.
TEST_F(LinuxSoundSupportTest, ARefusedFileIsToldAsRefusedWithItsReasonAndTheNextPlays)
{
    AlsaTesting::AlsaTestConfig config;
    CompletionCountingPlayer player;
    WavShape mono = MonoU8(300, 7);
    {
        LinuxSoundSupport support(&player);
        ASSERT_TRUE(support.IsInitialized()) << support.GetLastError();
        WavShape stereo = MonoU8(200, 4);
        // The block alignment is left at 0, so the writer derives 2 * 8 / 8 = 2 and the header
        // stays consistent; only the channel count gives cause for refusal.
        stereo.channels = 2;
        auto* pMissing = Entry("gone.wav", MonoU8(10, 1));
        // Entry has just written this file, so it is removed again to leave an entry whose path
        // leads nowhere.
        std::filesystem::remove(std::string(pMissing->strFileName.c_str()));
        const struct
        {
            AudioPlayList::AudioPlayListEntry* pEntry;
            std::string strWhy;
        } refused[] = {
            {Entry("stereo.wav", stereo),
             m_dir + "/stereo.wav holds 2 channels, and the lane plays mono (1-channel) files only"},
            {pMissing, m_dir + "/gone.wav.  Not Found."},
        };
        for (const auto& file : refused)
        {
            SCOPED_TRACE(file.strWhy);
            EXPECT_FALSE(support.StageAudioFile(file.pEntry));
            const std::string strError = support.GetLastError().c_str();
            // Position 0 means the text must begin with these words, not merely contain them.
            EXPECT_EQ(0u, strError.find("Sound file refused, not played: ")) << strError;
            EXPECT_NE(std::string::npos, strError.find(file.strWhy)) << strError;
            EXPECT_EQ(std::string::npos, strError.find("Allocating")) << strError;
            EXPECT_EQ(0, LinuxSoundFile::GetSoundFileCount());
        }
        ASSERT_TRUE(support.StageAudioFile(Entry("mono.wav", mono))) << support.GetLastError();
        ASSERT_TRUE(WaitForSupport([&] { return player.m_nGood == 1 && support.IsPlayerIdle(); }));
        EXPECT_EQ(0, player.m_nBad.load());
        support.StopFileProcessing();
    }
    EXPECT_EQ(mono.data, config.RawBytes());
}

// The drain waits for the writer to stop a playing file; with none it does not pause (it
// slept half a second on every stop, which the lane's shut-down waited for).
TEST_F(LinuxSoundSupportTest, AStopWithNothingPlayingEndsThePlayerWithoutAPause)
{
    AlsaTesting::AlsaTestConfig config;
    CompletionCountingPlayer player;
    LinuxSoundSupport support(&player);
    ASSERT_TRUE(support.IsInitialized()) << support.GetLastError();
    ASSERT_TRUE(support.StageAudioFile(Entry("a.wav", MonoU8(100, 3)))) << support.GetLastError();
    ASSERT_TRUE(WaitForSupport([&] { return player.m_nGood == 1 && support.IsPlayerIdle(); }));
    // Timing starts once the player is idle, so the 12.5 ms of audio (100 samples at 8000 Hz) is
    // not counted.
    const auto started = std::chrono::steady_clock::now();
    support.StopFileProcessing();
    const auto took = std::chrono::steady_clock::now() - started;
    EXPECT_TRUE(support.GetSoundThreadStopped());
    EXPECT_LT(took, std::chrono::milliseconds(500));
}

TEST_F(LinuxSoundSupportTest, AFailedOpenLeavesNoPlayerAndStagingIsRefused)
{
    // The default device is pointed at card 99, which is expected not to exist, so opening it
    // fails.
    AlsaTesting::AlsaTestConfig config("pcm.!default {\n type hw\n card 99\n}\n");
    CompletionCountingPlayer player;
    LinuxSoundSupport support(&player);
    EXPECT_FALSE(support.IsInitialized());
    EXPECT_EQ(0u, support.GetLastError().find("Sound Device Initialize Error: cannot open audio device: "));
    std::string strPath;
    AudioPlayList::AudioPlayListEntry* pEntry = Entry("x.wav", MonoU8(10, 0));
    // Copied before staging, because the entry is not touched again once handed over.
    strPath = pEntry->strFileName;
    EXPECT_FALSE(support.StageAudioFile(pEntry));
    EXPECT_EQ("Error Staging File " + strPath + ":  Direct Sound Not Initialized!!!", support.GetLastError());
    EXPECT_EQ(0, support.GetFileListCount());
    EXPECT_EQ(0, LinuxSoundFile::GetSoundFileCount());
}

TEST_F(LinuxSoundSupportTest, StopsMarkQueuedFilesByPriorityAndExactGroupAndDuplicatesAreFound)
{
    AlsaTesting::AlsaTestConfig config("pcm.!default {\n type hw\n card 99\n}\n");
    CompletionCountingPlayer player;
    LinuxSoundSupport support(&player); // no player thread: the queue stays as it is put
    // One queued file and the marks expected of it. For example, lownoabort.wav is low priority
    // but forbids aborting, so only the override pass marks it, while lower.wav escapes the group
    // pass by the case of its group name alone.
    struct Row
    {
        const char* name;
        AudioPlayPriority priority;
        const char* group;
        bool allowAbort;
        bool allowQueueing;
        bool byNormal;         // marked by AAO_ABORT_NORMAL_PRIORITY without override
        bool byNormalOverride; // ... with override
        bool byGroup;          // marked by group "Prompts" without override
    } rows[] = {
        {"low.wav", APP_LOW_PLAY_PRIORITY, "", true, true, true, true, false},
        {"normal.wav", APP_NORMAL_PLAY_PRIORITY, "Prompts", true, false, true, true, true},
        {"high.wav", APP_HIGH_PLAY_PRIORITY, "Prompts", true, true, false, false, true},
        {"lownoabort.wav", APP_LOW_PLAY_PRIORITY, "Prompts", false, false, false, true, false},
        {"lower.wav", APP_HIGH_PLAY_PRIORITY, "prompts", true, true, false, false, false},
    };
    struct Pass
    {
        bool usePriority;
        AudioAbortOption option;
        bool useGroup;
        const char* group;
        bool overrideAbort;
        // Selects the Row column that holds this pass's expected marks, so one loop checks all
        // three.
        bool Row::*expect;
    } passes[] = {{true, AAO_ABORT_NORMAL_PRIORITY, false, "", false, &Row::byNormal},
                  {true, AAO_ABORT_NORMAL_PRIORITY, false, "", true, &Row::byNormalOverride},
                  {false, AAO_ABORT_NONE, true, "Prompts", false, &Row::byGroup}};
    for (const Pass& pass : passes)
    {
        // Built afresh for each pass, since marks left by one abort would spoil the next.
        std::vector<LinuxSoundFile*> files;
        for (const Row& row : rows)
            files.push_back(LinuxSoundFile::GetNewSoundFile(
                nullptr, Entry(row.name, MonoU8(4, 0), row.priority, row.group, row.allowAbort, row.allowQueueing)));
        SoundSupportQueue::Enqueue(support, files, false);

        // A request equal to a waiting entry that does not allow queueing is a duplicate;
        // equal to one that does, or differing in group letter case, it is not.
        std::unique_ptr<AudioPlayList::AudioPlayListEntry> pNormal(
            Entry("normal.wav", MonoU8(4, 0), APP_NORMAL_PLAY_PRIORITY, "Prompts"));
        std::unique_ptr<AudioPlayList::AudioPlayListEntry> pNormalCase(
            Entry("normal.wav", MonoU8(4, 0), APP_NORMAL_PLAY_PRIORITY, "prompts"));
        std::unique_ptr<AudioPlayList::AudioPlayListEntry> pLow(Entry("low.wav", MonoU8(4, 0), APP_LOW_PLAY_PRIORITY));
        // This request itself allows queueing, as Entry does by default; it is the waiting
        // normal.wav, which does not, that makes it a duplicate.
        EXPECT_TRUE(support.FindSoundFile(pNormal.get()));
        EXPECT_FALSE(support.FindSoundFile(pNormalCase.get()));
        EXPECT_FALSE(support.FindSoundFile(pLow.get()));

        EXPECT_TRUE(support.AbortAudio(pass.usePriority, pass.option, pass.useGroup, pass.group, pass.overrideAbort));
        // Files were pushed in row order, so index i names the same file in both.
        for (size_t i = 0; i < files.size(); ++i)
        {
            SCOPED_TRACE(rows[i].name);
            EXPECT_EQ(rows[i].*pass.expect, files[i]->MarkedForRemoval());
        }
        if (files[1]->MarkedForRemoval())
        {
            EXPECT_FALSE(support.FindSoundFile(pNormal.get())); // a marked file blocks nothing
        }
        // Empties the queue, marked files included, so the next pass starts with none waiting.
        // With no player thread, the test must delete them itself.
        while (LinuxSoundFile* pFile = support.GetNextSoundFile(true))
        {
            support.SetCurrentFilePlaying(nullptr); // as the player thread does before deleting
            delete pFile;
        }
    }
}
