/*
 * Tests the loading of WAV files and the writer thread that plays them through ALSA. A test writes
 * a WAV file into a scratch folder, loads it, hands it to the writer with StartPlaying and waits
 * until the writer has let go of it before deleting it. The slot for the next file and the writer
 * are static, so tests share them and have to leave the slot empty and the writer stopped. What
 * was played is compared with the recorded output after the writer has been shut down and the
 * device closed, in that order.
 */
#include <gtest/gtest.h>

#include <chrono>
#include <dlfcn.h>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <thread>
#include <vector>

#include "AlsaTestConfig.h"
#include "LinuxSoundFile.h"
#include "WavTestFiles.h"

using namespace WavTesting;

namespace
{
// Gives each test its own scratch folder and the steps the tests share. The pool scope is a
// member, so it is made before the locals of a test body, such as the server, and destroyed after
// them.
class LinuxSoundFileTest : public ::testing::Test
{
protected:
    AlsaTesting::FactoryPoolScope m_pool; // first made, last gone
    void SetUp() override
    {
        m_dir = MakeScratchFolder("soundfile");
    }
    void TearDown() override
    {
        std::error_code ec;
        // The overload with an error code does not throw, so a folder that cannot be removed does
        // not fail the test.
        std::filesystem::remove_all(m_dir, ec);
    }

    // Returns the full path, because the refusal texts quote it and the tests build their expected
    // text from it.
    std::string Write(const std::string& strName, const std::vector<unsigned char>& bytes)
    {
        std::string strPath = m_dir + "/" + strName;
        WriteBytes(strPath, bytes);
        return strPath;
    }

    // A failed load still gives back an object: the tests read IsInitialized and GetLastError to
    // learn the outcome and delete the file in either case. pServer may be null when a test loads
    // a file without playing it.
    static LinuxSoundFile* Load(LinuxSoundBufferServer* pServer, const std::string& strPath)
    {
        auto* pEntry = new AudioPlayList::AudioPlayListEntry;
        pEntry->strFileName = strPath.c_str();
        return LinuxSoundFile::GetNewSoundFile(pServer, pEntry);
    }

    // Waits, with a deadline, for the writer to let go of pFile.
    static bool WaitUntilStopped(LinuxSoundFile* pFile)
    {
        auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
        // Both conditions are needed: a started file may still stand in the slot, or the writer
        // may already be playing it. Deleting it in either state would leave the writer with a
        // dangling pointer. Another file in the slot does not prolong the wait.
        while (pFile->IsPlaying() || LinuxSoundFile::GetNextSoundFileToPlay() == pFile)
        {
            if (std::chrono::steady_clock::now() > deadline)
                return false;
            std::this_thread::sleep_for(std::chrono::milliseconds(2));
        }
        return true;
    }

    // The device opened in U8 at 44100 Hz, as the sound support sets it up, and the writer
    // started on it.
    static bool StartWriterInU8(LinuxSoundBufferServer& server)
    {
        // The order matters and && keeps it: the device is opened, its settings are filled in and
        // committed, and the writer thread starts only if all of that succeeded. On failure the
        // callers print the server's last error.
        return server.InitializeSoundDevice() && server.SetLocalPlaybackParameters(SND_PCM_FORMAT_U8, 44100, 1) &&
               server.CommitParameterChanges() && LinuxSoundFile::InitializeSoundWritingThread(&server);
    }

    // What reached the sound file, byte for byte.
    static void ExpectSameBytes(const std::vector<unsigned char>& expected, const std::vector<unsigned char>& raw)
    {
        // The sizes are compared first so that the loop cannot index past the shorter vector. A
        // fatal assertion in this helper returns from the helper, not from the test that called
        // it, which is why the tests call it as their last step.
        ASSERT_EQ(expected.size(), raw.size());
        for (size_t i = 0; i < raw.size(); ++i)
            ASSERT_EQ(expected[i], raw[i]) << "at byte " << i;
    }

    // "default" as the tests' own output plugin, recording into strRecord, with the
    // plugin's further parameters strExtra.
    static std::string UnderrunTestOutput(const std::string& strRecord, const std::string& strExtra = std::string())
    {
        // The pcm_type block tells alsa-lib which library implements the type, and the pcm block
        // makes that type the default output. strExtra lands just before the closing brace, so it
        // brings its own line end, as in ' format "S16_LE"' followed by a newline.
        return std::string("pcm_type.underruntest {\n lib \"") + LANE_UNDERRUN_TEST_PCM +
               "\"\n}\npcm.!default {\n type underruntest\n file \"" + strRecord + "\"\n" + strExtra + "}\n";
    }

    std::string m_dir;
};

// Builds a chunk as id, size and body. The size counts the body alone, without the eight header
// bytes, so a five-byte body gives a size of 5 and 13 bytes in all.
std::vector<unsigned char> ChunkBytes(const char* szId, std::vector<unsigned char> body)
{
    // Copies exactly four characters and leaves out the terminator, so szId has to hold at least
    // four.
    std::vector<unsigned char> out(szId, szId + 4);
    PutU32(out, static_cast<uint32_t>(body.size()));
    out.insert(out.end(), body.begin(), body.end());
    return out;
}
} // namespace

TEST_F(LinuxSoundFileTest, LoadsMonoFilesAndRefusesWhatItCannotPlayWithItsText)
{
    WavShape mono;
    mono.data = Ramp(100, 1);
    WavShape stereo = mono;
    stereo.channels = 2;
    WavShape sixChannels = mono;
    sixChannels.channels = 6;
    WavShape empty = mono;
    empty.data.clear();
    WavShape listChunk = mono;
    // Loading has to step over this chunk to reach the samples; the row expects the same 100 bytes
    // as the plain file.
    listChunk.chunkBeforeData = ChunkBytes("LIST", {'a', 'b', 'c', 'd', 'e'});
    WavShape badRiff = mono;
    badRiff.riffId = "RIFX";
    std::vector<unsigned char> cutInChunk = WavBytes(mono);
    cutInChunk.resize(36 + 5); // ends five bytes into the chunk header after fmt
    std::vector<unsigned char> cutInFmt = WavBytes(mono);
    // Twenty bytes are the 12-byte RIFF header and the 8-byte header of the fmt chunk, so nothing
    // of the fmt body is left to read.
    cutInFmt.resize(20);
    WavShape overclaim = mono;
    // A data chunk may claim more than the file holds: the claim of 1000000 is cut down to the 100
    // bytes that are there, and the file still loads.
    overclaim.claimedDataSize = 1000000;
    // Sizes of 2 GiB and more are unsigned claims too; 0xFFFFFFFF is what a streaming
    // writer leaves.
    WavShape streamed = mono;
    streamed.claimedDataSize = 0xFFFFFFFF;
    WavShape claims2GiB = mono;
    claims2GiB.claimedDataSize = 0x80000000;
    WavShape claimsBelow2GiB = mono;
    // The largest size that is still positive as a signed 32-bit number. With 0x80000000 above, it
    // covers both sides of the sign change.
    claimsBelow2GiB.claimedDataSize = 0x7FFFFFFF;
    std::vector<unsigned char> noData = WavBytes(mono);
    noData.resize(36); // the RIFF header and fmt only

    struct Row
    {
        const char* name;
        std::vector<unsigned char> bytes;
        bool loaded;
        std::string error; // "%s" stands for the path
        // The expected play buffer size; a refused file has to report 0.
        uint32_t size;
    } rows[] = {
        {"mono.wav", WavBytes(mono), true, "", 100},
        {"chunk.wav", WavBytes(listChunk), true, "", 100},
        {"overclaim.wav", WavBytes(overclaim), true, "", 100},
        {"streamed.wav", WavBytes(streamed), true, "", 100},
        {"claims2GiB.wav", WavBytes(claims2GiB), true, "", 100},
        {"claimsBelow2GiB.wav", WavBytes(claimsBelow2GiB), true, "", 100},
        {"nodata.wav", noData, false,
         "WAV File Format is invalid: headerid = RIFF, fmtid = fmt  dataid=none: %s has no data chunk", 0},
        {"stereo.wav", WavBytes(stereo), false,
         "Error With file format: %s holds 2 channels, and the lane plays mono (1-channel) files only", 0},
        {"sixchannels.wav", WavBytes(sixChannels), false,
         "Error With file format: %s holds 6 channels, and the lane plays mono (1-channel) files only", 0},
        {"empty.wav", WavBytes(empty), false, "Error Initializing Buffer for file (%s) size = 0, channels = 1 \n", 0},
        {"cut.wav", cutInChunk, false, "Error With file header: %s", 0},
        {"cutfmt.wav", cutInFmt, false, "Error With file header: %s", 0},
        {"riffx.wav", WavBytes(badRiff), false, "WAV File Format is invalid: headerid = RIFX, fmtid = fmt  dataid=data",
         0},
    };
    for (Row& row : rows)
    {
        SCOPED_TRACE(row.name);
        std::string strPath = Write(row.name, row.bytes);
        // Reading and checking a file needs no device, so the server is null here.
        LinuxSoundFile* pFile = Load(nullptr, strPath);
        ASSERT_NE(nullptr, pFile);
        EXPECT_EQ(row.loaded, pFile->IsInitialized());
        std::string strError = row.error;
        size_t pos = strError.find("%s");
        if (pos != std::string::npos)
            strError.replace(pos, 2, strPath);
        EXPECT_EQ(strError, pFile->GetLastError());
        EXPECT_EQ(row.size, pFile->GetPlayBufferSize());
        // The expectation above does not stop the test on failure, so the buffer is looked at only
        // if the file really loaded.
        if (row.loaded && pFile->IsInitialized())
        {
            EXPECT_EQ(0, memcmp(mono.data.data(), pFile->GetPlayBuffer(), 100));
        }
        delete pFile;
    }

    LinuxSoundFile* pMissing = Load(nullptr, m_dir + "/none.wav");
    EXPECT_FALSE(pMissing->IsInitialized());
    EXPECT_EQ("Error loading file: " + m_dir + "/none.wav.  Not Found.", pMissing->GetLastError());
    delete pMissing;
}

// Samples of fewer bits than their container play in the container's format, as sox reads
// them (the bits stand high, the rest zero); a layout with no device format, and a rate of
// 0 Hz, refuse the file: nothing falls back to 8-bit frames.
TEST_F(LinuxSoundFileTest, BitsAndBlockAlignChooseTheDeviceFormatOrRefuseTheFile)
{
    // SND_PCM_FORMAT_UNKNOWN is not a format a file can be played in, so it can mark the rows that
    // must be refused.
    const snd_pcm_format_t kRefused = SND_PCM_FORMAT_UNKNOWN;
    struct Row
    {
        // The block size decides the container and the bits have to fit it. For example, 12 bits
        // in 2 bytes play as S16_LE, 12 bits in 1 byte do not fit and are refused, and so are 12
        // bits in 3 bytes, where a whole byte would be unused. 24 bits in 4 bytes are accepted as
        // S24_LE, while 20 bits in 4 bytes are refused.
        uint16_t bits, align;
        snd_pcm_format_t format;
        uint32_t rate;
    } rows[] = {
        {8, 1, SND_PCM_FORMAT_U8, 8000},       {16, 2, SND_PCM_FORMAT_S16_LE, 8000}, {24, 3, SND_PCM_FORMAT_S24_3LE, 8000},
        {24, 4, SND_PCM_FORMAT_S24_LE, 8000},  {32, 4, SND_PCM_FORMAT_S32_LE, 8000}, {9, 2, SND_PCM_FORMAT_S16_LE, 8000},
        {12, 2, SND_PCM_FORMAT_S16_LE, 8000},  {15, 2, SND_PCM_FORMAT_S16_LE, 8000}, {17, 3, SND_PCM_FORMAT_S24_3LE, 8000},
        {20, 3, SND_PCM_FORMAT_S24_3LE, 8000}, {25, 4, SND_PCM_FORMAT_S32_LE, 8000}, {31, 4, SND_PCM_FORMAT_S32_LE, 8000},
        {0, 1, kRefused, 8000},                {4, 1, kRefused, 8000},               {12, 1, kRefused, 8000},
        {12, 3, kRefused, 8000},               {20, 4, kRefused, 8000},              {24, 6, kRefused, 8000},
        {33, 5, kRefused, 8000},               {16, 2, kRefused, 0},
    };
    for (const Row& row : rows)
    {
        SCOPED_TRACE(testing::Message() << row.bits << "/" << row.align << " at " << row.rate << " Hz");
        WavShape shape;
        shape.bits = row.bits;
        shape.blockAlign = row.align;
        shape.rate = row.rate;
        // Twelve bytes are whole blocks of 1, 2, 3, 4 and 6 bytes, so a leftover part of a block
        // cannot influence those rows. The 5-byte row would leave two bytes over, but its layout
        // is refused anyway.
        shape.data = Ramp(12, 0);
        const std::string strPath = Write("f.wav", WavBytes(shape));
        LinuxSoundFile* pFile = Load(nullptr, strPath);
        if (row.format == kRefused)
        {
            EXPECT_FALSE(pFile->IsInitialized());
            // The row with a rate of 0 Hz has a layout that is accepted at 8000 Hz, so the rate
            // alone causes its refusal and the text has to name the rate, not the layout.
            const std::string strError =
                row.rate == 0 ? "Error With file format: " + strPath + " has a sample rate of 0 Hz"
                              : "Error With file format: " + strPath + " holds " + std::to_string(row.bits) +
                                    "-bit samples in " + std::to_string(row.align) +
                                    "-byte blocks, a layout the sound device has no format for";
            EXPECT_EQ(strError, pFile->GetLastError());
            // A refused file must not get into the writer's slot either.
            EXPECT_FALSE(pFile->StartPlaying());
        }
        else
        {
            ASSERT_TRUE(pFile->IsInitialized()) << pFile->GetLastError();
            EXPECT_EQ(row.format, pFile->GetFormat());
        }
        delete pFile;
    }
}

TEST_F(LinuxSoundFileTest, TheWriterPlaysFilesOneAtATimeTheirSamplesInOrder)
{
    AlsaTesting::AlsaTestConfig config;
    LinuxSoundBufferServer server;
    // The device starts at 44100 Hz, but a shape whose rate is not set is at 8000 Hz. The writer
    // therefore has to set the device up anew for the first file, and again when the format or
    // rate changes.
    ASSERT_TRUE(StartWriterInU8(server)) << server.GetLastError();

    WavShape first;
    first.data = Ramp(5000, 7); // more than one write chunk
    WavShape second;
    second.rate = 44100;
    second.bits = 16;
    second.data = Ramp(301, 100); // the odd last byte is not a whole frame
    WavShape third;
    third.data = Ramp(77, 200);
    WavShape removed;
    removed.data = Ramp(50, 9);
    WavShape twelve; // 12 bits in 16-bit containers: played as 16-bit frames
    twelve.bits = 12;
    twelve.blockAlign = 2;
    twelve.data = Ramp(31, 60);

    std::vector<unsigned char> expected;
    // The count of live sound files is shared by the whole process, so the test compares it with
    // its starting value instead of 0.
    const int countBefore = LinuxSoundFile::GetSoundFileCount();
    std::vector<std::pair<WavShape*, bool>> plays = {
        {&first, false}, {&second, false}, {&removed, true}, {&third, false}, {&twelve, false}};
    int n = 0;
    for (auto& play : plays)
    {
        LinuxSoundFile* pFile = Load(&server, Write("p" + std::to_string(n++) + ".wav", WavBytes(*play.first)));
        ASSERT_TRUE(pFile->IsInitialized()) << pFile->GetLastError();
        // The writer sends whole frames, so the expected bytes lose the remainder: 301 bytes at 2
        // per frame give 300, and 31 give 30. With 5000 and 77 bytes from the 8-bit files and none
        // from the removed one, 5407 bytes should arrive.
        const size_t frameBytes = static_cast<size_t>(LinuxSoundFile::FrameBytes(pFile->GetFormat()));
        if (play.second)
            pFile->RemoveFile(); // marked before the writer takes it: not one chunk goes out
        else
            expected.insert(expected.end(), play.first->data.begin(),
                            play.first->data.end() - (play.first->data.size() % frameBytes));
        // The capture ends before the result of the wait is asserted; otherwise a timeout would
        // return from the test with stdout still redirected, and googletest allows one capture at
        // a time.
        testing::internal::CaptureStdout();
        ASSERT_TRUE(pFile->StartPlaying());
        bool bStopped = WaitUntilStopped(pFile);
        std::string strPrinted = testing::internal::GetCapturedStdout();
        ASSERT_TRUE(bStopped);
        if (play.first == &second)
        {
            EXPECT_EQ(SND_PCM_FORMAT_S16_LE, server.GetCurrentFormat());
            EXPECT_EQ(44100u, server.GetCurrentRate());
        }
        if (play.first == &twelve)
        {
            EXPECT_EQ(std::string::npos, strPrinted.find("Invalid wave file format")) << strPrinted;
            EXPECT_EQ(SND_PCM_FORMAT_S16_LE, server.GetCurrentFormat());
        }
        // Deleting is allowed here because the wait has shown that neither the slot nor the writer
        // holds the file any more.
        delete pFile;
    }
    EXPECT_EQ(SND_PCM_FORMAT_S16_LE, server.GetCurrentFormat()); // the twelve-bit file's
    // The twelve-bit file sets no rate of its own, so the device ends at the default of 8000 Hz,
    // not at the 44100 Hz of the second file.
    EXPECT_EQ(8000u, server.GetCurrentRate());
    EXPECT_EQ(countBefore, LinuxSoundFile::GetSoundFileCount());

    // The writer uses the device, so it is stopped before the device is closed. The recording is
    // read after the close, when the output has written everything it held.
    LinuxSoundFile::ShutdownSoundWritingThread();
    EXPECT_EQ(nullptr, LinuxSoundFile::GetNextSoundFileToPlay());
    server.TearDownSoundDevice();
    ExpectSameBytes(expected, config.RawBytes());
}

// A file is read chunk by chunk in the order it has them: "fmt " and "data" anywhere, other
// chunks skipped with the pad byte of an odd size, the extensible header taken for PCM when
// its sub-format is PCM. Every file that holds PCM plays sample for sample as it stands in
// the data chunk; one that holds another coding is refused with its name and coding, and
// nothing of it is played.
TEST_F(LinuxSoundFileTest, EveryRiffLayoutOfPcmPlaysItsSamplesAndOtherCodingsAreRefused)
{
    AlsaTesting::AlsaTestConfig config;
    LinuxSoundBufferServer server;
    ASSERT_TRUE(StartWriterInU8(server)) << server.GetLastError();

    // The sizes are whole frames in each format the rows play them in: 2400 bytes are 1200 frames
    // of 2, 1600 are 400 frames of 4, and 1500 are 500 frames of 3. The samples therefore reach
    // the output uncut.
    const std::vector<unsigned char> pcm16 = Ramp(2400, 11);
    const std::vector<unsigned char> pcm8 = Ramp(1201, 50); // odd: the data chunk takes a pad byte
    const std::vector<unsigned char> pcm32 = Ramp(1600, 90);
    const std::vector<unsigned char> pcm24 = Ramp(1500, 130);
    const auto fmt16 = RiffChunk("fmt ", FmtBody(1, 1, 22050, 16, 2));
    const auto fmt8 = RiffChunk("fmt ", FmtBody(1, 1, 8000, 8, 1));
    const auto data16 = RiffChunk("data", pcm16);
    const auto list5 = RiffChunk("LIST", {'I', 'N', 'F', 'O', 'x'}); // odd: padded
    const auto fact = RiffChunk("fact", {0x60, 0x09, 0, 0});
    const auto junk3 = RiffChunk("junk", {1, 2, 3});
    struct Row
    {
        const char* name;
        std::vector<unsigned char> bytes;
        // Also decides the branch in the loop: a null pointer means the file must be refused, and
        // its format column is then not checked.
        const std::vector<unsigned char>* played; // null: refused
        snd_pcm_format_t format;
        std::string error; // a refusal's text; "%s" stands for the path
    } rows[] = {
        {"plain.wav", RiffFile({fmt16, data16}), &pcm16, SND_PCM_FORMAT_S16_LE, ""},
        {"fmt18.wav", RiffFile({RiffChunk("fmt ", FmtBody(1, 1, 22050, 16, 2, {0, 0})), data16}), &pcm16,
         SND_PCM_FORMAT_S16_LE, ""},
        {"oddlist.wav", RiffFile({fmt16, list5, data16}), &pcm16, SND_PCM_FORMAT_S16_LE, ""},
        {"listfirst.wav", RiffFile({list5, fmt16, data16}), &pcm16, SND_PCM_FORMAT_S16_LE, ""},
        {"datafirst.wav", RiffFile({data16, junk3, fmt16}), &pcm16, SND_PCM_FORMAT_S16_LE, ""},
        {"manychunks.wav", RiffFile({junk3, fmt8, fact, list5, RiffChunk("data", pcm8), junk3}), &pcm8,
         SND_PCM_FORMAT_U8, ""},
        {"extensible16.wav",
         RiffFile({RiffChunk("fmt ", FmtBody(0xFFFE, 1, 22050, 16, 2, ExtensibleExtra(16, 1))), fact, data16}), &pcm16,
         SND_PCM_FORMAT_S16_LE, ""},
        {"extensible24in32.wav",
         RiffFile({RiffChunk("fmt ", FmtBody(0xFFFE, 1, 8000, 32, 4, ExtensibleExtra(24, 1))), RiffChunk("data", pcm32)}),
         &pcm32, SND_PCM_FORMAT_S32_LE, ""},
        {"pcm12.wav", RiffFile({RiffChunk("fmt ", FmtBody(1, 1, 22050, 12, 2)), data16}), &pcm16, SND_PCM_FORMAT_S16_LE,
         ""},
        {"extensible24.wav", // as sox writes 24-bit files
         RiffFile({RiffChunk("fmt ", FmtBody(0xFFFE, 1, 8000, 24, 3, ExtensibleExtra(24, 1))), fact,
                   RiffChunk("data", pcm24)}),
         &pcm24, SND_PCM_FORMAT_S24_3LE, ""},
        {"gsm.wav", RiffFile({RiffChunk("fmt ", FmtBody(0x31, 1, 8000, 0, 65, {2, 0, 0x40, 0x01})), fact,
                              RiffChunk("data", pcm16)}),
         nullptr, SND_PCM_FORMAT_U8, "Error With file format: %s holds GSM 6.10 samples (format tag 49), not PCM samples"},
        {"alaw.wav", RiffFile({RiffChunk("fmt ", FmtBody(6, 1, 8000, 8, 1, {0, 0})), fact, RiffChunk("data", pcm8)}),
         nullptr, SND_PCM_FORMAT_U8, "Error With file format: %s holds A-law samples (format tag 6), not PCM samples"},
        {"mulaw.wav", RiffFile({RiffChunk("fmt ", FmtBody(7, 1, 8000, 8, 1, {0, 0})), RiffChunk("data", pcm8)}), nullptr,
         SND_PCM_FORMAT_U8, "Error With file format: %s holds mu-law samples (format tag 7), not PCM samples"},
        {"float.wav", RiffFile({RiffChunk("fmt ", FmtBody(3, 1, 8000, 32, 4, {0, 0})), RiffChunk("data", pcm32)}),
         nullptr, SND_PCM_FORMAT_U8, "Error With file format: %s holds IEEE float samples (format tag 3), not PCM samples"},
        {"msadpcm.wav",
         RiffFile({RiffChunk("fmt ", FmtBody(2, 1, 8000, 4, 256, std::vector<unsigned char>(34, 0))), fact,
                   RiffChunk("data", pcm16)}),
         nullptr, SND_PCM_FORMAT_U8, "Error With file format: %s holds MS ADPCM samples (format tag 2), not PCM samples"},
        {"imaadpcm.wav", RiffFile({RiffChunk("fmt ", FmtBody(0x11, 1, 8000, 4, 256, {2, 0, 0xF9, 0x01})), fact,
                                   RiffChunk("data", pcm16)}),
         nullptr, SND_PCM_FORMAT_U8, "Error With file format: %s holds IMA ADPCM samples (format tag 17), not PCM samples"},
        {"extensiblefloat.wav",
         RiffFile({RiffChunk("fmt ", FmtBody(0xFFFE, 1, 8000, 32, 4, ExtensibleExtra(32, 3))), RiffChunk("data", pcm32)}),
         nullptr, SND_PCM_FORMAT_U8,
         "Error With file format: %s holds IEEE float samples (extensible format, sub-format 3), not PCM samples"},
        {"extensibleother.wav",
         RiffFile({RiffChunk("fmt ", FmtBody(0xFFFE, 1, 8000, 16, 2, ExtensibleExtra(16, 1, false))), data16}),
         nullptr, SND_PCM_FORMAT_U8,
         "Error With file format: %s holds samples of an unknown sub-format (extensible format), not PCM samples"},
        {"nofmt.wav", RiffFile({list5, data16}), nullptr, SND_PCM_FORMAT_U8,
         "WAV File Format is invalid: headerid = RIFF, fmtid = LIST dataid=data"},
        {"shortfmt.wav", RiffFile({RiffChunk("fmt ", {1, 0, 1, 0, 0x40, 0x1F, 0, 0}), data16}), nullptr,
         SND_PCM_FORMAT_U8, "Error With file header: %s"},
        {"listpastend.wav", RiffFile({RiffChunk("LIST", {'I', 'N', 'F', 'O'})}), nullptr, SND_PCM_FORMAT_U8, ""},
    };
    // A chunk claiming more than the file holds, before the data: the file was cut.
    Row& cut = rows[std::size(rows) - 1];
    // Byte 16 is the low byte of the LIST size, after the 12-byte RIFF header and the 4-byte id.
    // The size goes from 4 to 64 while four body bytes follow. The row is found by its place, so
    // it has to stay the last one in the table.
    cut.bytes[16] = 0x40;
    cut.error = "Error With file header: %s";

    std::vector<unsigned char> expected;
    int n = 0;
    for (Row& row : rows)
    {
        SCOPED_TRACE(row.name);
        const std::string strPath = Write(row.name, row.bytes);
        LinuxSoundFile* pFile = Load(&server, strPath);
        ASSERT_NE(nullptr, pFile);
        if (row.played == nullptr)
        {
            std::string strError = row.error;
            const size_t nAt = strError.find("%s");
            // Some refusal texts, such as the one for a missing fmt chunk, do not name the path
            // and are compared as they stand.
            if (nAt != std::string::npos)
                strError.replace(nAt, 2, strPath);
            EXPECT_FALSE(pFile->IsInitialized());
            EXPECT_EQ(strError, pFile->GetLastError());
            // The refusal has to hold at this step too, since a started file would add bytes to
            // the recording that the final comparison does not expect.
            EXPECT_FALSE(pFile->StartPlaying());
            delete pFile;
            continue;
        }
        ASSERT_TRUE(pFile->IsInitialized()) << pFile->GetLastError();
        EXPECT_EQ(row.format, pFile->GetFormat());
        ASSERT_EQ(row.played->size(), pFile->GetPlayBufferSize());
        // The buffer must equal the body of the data chunk alone; a pad byte or a neighbouring
        // chunk in it would show here or in the size.
        EXPECT_EQ(0, memcmp(row.played->data(), pFile->GetPlayBuffer(), row.played->size()));
        const size_t nFrame = static_cast<size_t>(LinuxSoundFile::FrameBytes(row.format));
        // The remainder is worked out before the subtraction, so this drops the bytes of an
        // unfinished frame. It is 0 for each row here.
        expected.insert(expected.end(), row.played->begin(), row.played->end() - row.played->size() % nFrame);
        ASSERT_TRUE(pFile->StartPlaying());
        ASSERT_TRUE(WaitUntilStopped(pFile));
        // The wait tells only that the file has stopped, so this check separates a file played to
        // its end from one the device failed on.
        EXPECT_FALSE(pFile->EndedWithError()) << pFile->GetLastError();
        delete pFile;
        ++n;
    }
    // Seven rows play the 16-bit samples and one row each plays the 8-bit, 24-bit and 32-bit ones.
    // A row added to or taken from the playable ones has to change this number.
    EXPECT_EQ(10, n);
    LinuxSoundFile::ShutdownSoundWritingThread();
    server.TearDownSoundDevice();
    ExpectSameBytes(expected, config.RawBytes());
}

// The output reports underruns while the test owes them (an ALSA plugin of the tests): a write
// that meets one is prepared and tried again four times; the fifth ends the file, and the
// next file plays.
TEST_F(LinuxSoundFileTest, AFileSurvivesFourUnderrunsAndTheFifthEndsIt)
{
    const std::string strRecord = m_dir + "/record.raw";
    // This configuration replaces the default one, so the output is recorded in strRecord and is
    // read from there at the end, not through config.RawBytes().
    AlsaTesting::AlsaTestConfig config(UnderrunTestOutput(strRecord));
    LinuxSoundBufferServer server;
    ASSERT_TRUE(server.InitializeSoundDevice()) << server.GetLastError();
    ASSERT_TRUE(server.SetLocalPlaybackParameters(SND_PCM_FORMAT_U8, 44100, 1)) << server.GetLastError();
    ASSERT_TRUE(server.CommitParameterChanges()) << server.GetLastError();
    // RTLD_NOLOAD gives a handle only if the library is already loaded, so this has to come after
    // the device was opened. It reaches the same instance that alsa-lib uses; a count set in
    // another copy would not affect the output.
    void* pPlugin = dlopen(LANE_UNDERRUN_TEST_PCM, RTLD_NOW | RTLD_NOLOAD); // the one alsa-lib loaded
    ASSERT_NE(nullptr, pPlugin);
    auto owe = reinterpret_cast<void (*)(int)>(dlsym(pPlugin, "UnderrunTestPcmOwe"));
    ASSERT_NE(nullptr, owe);
    // The writer starts after the plugin lookups, so a failed lookup leaves the test without a
    // running thread.
    ASSERT_TRUE(LinuxSoundFile::InitializeSoundWritingThread(&server));

    struct Row
    {
        // The rows meet the limit from both sides: four underruns are survived and the fifth ends
        // the file. The last row owes none and shows that the writer goes on after a failed file.
        int underruns;
        bool played;
    } rows[] = {{4, true}, {5, false}, {0, true}};
    std::vector<unsigned char> expected;
    for (size_t i = 0; i < std::size(rows); ++i)
    {
        SCOPED_TRACE(rows[i].underruns);
        WavShape shape;
        shape.rate = 44100;
        // The seeds are 1, 41 and 81, so the three files start with different bytes and a mix-up
        // would show in the recording.
        shape.data = Ramp(6000, static_cast<unsigned char>(40 * i + 1)); // more than one write chunk
        LinuxSoundFile* pFile = Load(&server, Write("u" + std::to_string(i) + ".wav", WavBytes(shape)));
        ASSERT_TRUE(pFile->IsInitialized()) << pFile->GetLastError();
        // The debt is set before the file starts, so the writer's first write already meets it.
        owe(rows[i].underruns);
        testing::internal::CaptureStdout();
        ASSERT_TRUE(pFile->StartPlaying());
        bool bStopped = WaitUntilStopped(pFile);
        std::string strPrinted = testing::internal::GetCapturedStdout();
        ASSERT_TRUE(bStopped);
        // The writer prints this line when it gives a file up, so it must be missing for the file
        // that survives four underruns. "Broken pipe" is the system's text for EPIPE, the error
        // ALSA reports for an underrun.
        EXPECT_EQ(rows[i].played, strPrinted.find("writev error: Broken pipe \n") == std::string::npos) << strPrinted;
        // A file the device failed on ends with that error, not as played.
        EXPECT_EQ(!rows[i].played, pFile->EndedWithError());
        // A file that is given up adds nothing, so the recording has to hold just the first and
        // third files, 12000 bytes.
        if (rows[i].played)
            expected.insert(expected.end(), shape.data.begin(), shape.data.end());
        delete pFile;
    }
    LinuxSoundFile::ShutdownSoundWritingThread();
    server.TearDownSoundDevice();
    // Gives back the reference taken by dlopen, after the writer has stopped and the device is
    // closed, when the owe pointer is no longer used.
    dlclose(pPlugin);
    std::ifstream in(strRecord, std::ios::binary);
    std::vector<unsigned char> recorded((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    // Comparing inside EXPECT_TRUE makes a failure report the two sizes instead of the contents of
    // the vectors.
    EXPECT_TRUE(expected == recorded) << "recorded " << recorded.size() << " of " << expected.size() << " bytes";
}

// Mended: the writer recorded a file's format before the device took it and ignored the
// refusal, so the frames were counted in the file's width and written in the device's: an
// 8-bit file on a device held at 16 bits was read twice past its buffer (AddressSanitizer
// reports it). A format the device refuses ends that file with an error, nothing of it
// written; the next file, in a format the device takes, plays whole.
TEST_F(LinuxSoundFileTest, AFormatTheDeviceRefusesEndsThatFileWithAnErrorAndTheNextPlays)
{
    const std::string strRecord = m_dir + "/record.raw";
    // The added format line holds the output at 16 bits, so a request for U8 is refused.
    AlsaTesting::AlsaTestConfig config(UnderrunTestOutput(strRecord, " format \"S16_LE\"\n"));
    LinuxSoundBufferServer server;
    ASSERT_TRUE(server.InitializeSoundDevice()) << server.GetLastError();
    EXPECT_FALSE(server.SetLocalPlaybackParameters(SND_PCM_FORMAT_U8, 44100, 1));
    EXPECT_FALSE(server.CommitParameterChanges()); // nothing filled to commit
    // A refused request does not block the device: the next one fills in the settings afresh and
    // can be committed.
    ASSERT_TRUE(server.SetLocalPlaybackParameters(SND_PCM_FORMAT_S16_LE, 44100, 1)) << server.GetLastError();
    ASSERT_TRUE(server.CommitParameterChanges()) << server.GetLastError();
    ASSERT_TRUE(LinuxSoundFile::InitializeSoundWritingThread(&server));

    WavShape eight;
    eight.rate = 44100;
    eight.data = Ramp(6000, 1);
    WavShape sixteen;
    sixteen.rate = 44100;
    sixteen.bits = 16;
    sixteen.data = Ramp(6000, 101);
    struct Row
    {
        // A reference, so the shapes have to outlive the table; both are locals declared before
        // it.
        const WavShape& shape;
        bool bPlays;
    } rows[] = {{eight, false}, {sixteen, true}};
    for (const Row& row : rows)
    {
        SCOPED_TRACE(row.shape.bits);
        LinuxSoundFile* pFile = Load(&server, Write("f" + std::to_string(row.shape.bits) + ".wav", WavBytes(row.shape)));
        ASSERT_TRUE(pFile->IsInitialized()) << pFile->GetLastError();
        testing::internal::CaptureStdout();
        ASSERT_TRUE(pFile->StartPlaying());
        const bool bStopped = WaitUntilStopped(pFile);
        const std::string strPrinted = testing::internal::GetCapturedStdout();
        ASSERT_TRUE(bStopped);
        EXPECT_EQ(!row.bPlays, pFile->EndedWithError());
        if (!row.bPlays)
        {
            const std::string strError = pFile->GetLastError().c_str();
            // Looks for the part of the text up to ALSA's first words, because the wording that
            // follows comes from the library.
            EXPECT_NE(std::string::npos, strError.find("The sound device refused the file's format (U8, 44100 Hz): "
                                                       "cannot set sample format"))
                << strError;
            // The error kept in the file has to be printed as well, word for word.
            EXPECT_NE(std::string::npos, strPrinted.find(strError)) << strPrinted;
        }
        delete pFile;
    }
    EXPECT_EQ(SND_PCM_FORMAT_S16_LE, server.GetCurrentFormat());
    LinuxSoundFile::ShutdownSoundWritingThread();
    server.TearDownSoundDevice();
    std::ifstream in(strRecord, std::ios::binary);
    std::vector<unsigned char> recorded((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    // The 6000 bytes of the 16-bit file have to be the whole recording; one byte of the refused
    // file in front of them would fail this.
    EXPECT_TRUE(sixteen.data == recorded) << "recorded " << recorded.size() << " of " << sixteen.data.size() << " bytes";
}

TEST_F(LinuxSoundFileTest, OnlyALoadedFileStartsAndOnlyIntoAnEmptySlot)
{
    WavShape shape;
    shape.data = Ramp(10, 0);
    LinuxSoundFile* pA = Load(nullptr, Write("a.wav", WavBytes(shape)));
    LinuxSoundFile* pB = Load(nullptr, Write("b.wav", WavBytes(shape)));
    LinuxSoundFile* pBad = Load(nullptr, m_dir + "/missing.wav");
    // Checked while the slot is still empty, so the refusal comes from the failed load and not
    // from a taken slot.
    EXPECT_FALSE(pBad->StartPlaying());
    // Puts pA into the slot directly, without StartPlaying, so that pB finds it taken.
    LinuxSoundFile::SetNextSoundFile(pA); // no writer: the slot stays taken
    EXPECT_FALSE(pB->StartPlaying());
    EXPECT_FALSE(pB->IsPlaying());
    // The slot is static and has to be emptied before pA is deleted. Otherwise it would keep a
    // dangling pointer, and a later test in the same process would find it taken.
    LinuxSoundFile::SetNextSoundFile(nullptr);
    delete pA;
    delete pB;
    delete pBad;
}
