// The prompt tones: what a tone argument may be, and that a tone is a WAV file of the
// frequency and length asked for that starts and ends at silence.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "LaneTones.h"

namespace
{

// Walks from the highest byte down, so each shift makes room for the next lower one: 80 3E becomes
// 0x3E80, which is 16000. The caller keeps nAt + nBytes within the vector.
std::uint32_t LittleEndianAt(const std::vector<unsigned char>& bytes, size_t nAt, int nBytes)
{
    std::uint32_t nValue = 0;
    for (int i = nBytes - 1; i >= 0; --i)
        nValue = (nValue << 8) | bytes[nAt + i];
    return nValue;
}

// The narrowing cast brings the sign back: bytes FF FF read as 65535 and become -1.
std::int16_t SampleAt(const std::vector<unsigned char>& samples, size_t nFrame)
{
    return static_cast<std::int16_t>(LittleEndianAt(samples, nFrame * 2, 2));
}

TEST(LaneTonesTest, ToneArgumentsAreNameAndFrequencyAndAnythingElseIsRefusedWithAReason)
{
    LaneTones::ToneRequest request;
    std::string strError;
    ASSERT_TRUE(LaneTones::ParseToneArgument("Extra_Item2:880", request, strError)) << strError;
    EXPECT_EQ("Extra_Item2", request.Name);
    EXPECT_EQ(880u, request.Frequency);

    struct Case
    {
        const char* Text;
        const char* Reason;
    };
    // Each row breaks one rule. 49 and 4001 lie just outside the range, and "../ExtraItem" shows
    // that a name cannot lead out of the folder.
    const Case cases[] = {
        {"ExtraItem", "is not <name>:<frequency>"},
        {":880", "is not <name>:<frequency>"},
        {"../ExtraItem:880", "letters, digits and '_' only"},
        {"Extra Item:880", "letters, digits and '_' only"},
        {"ExtraItem:", "is not 50 to 4000 Hz"},
        {"ExtraItem:88x", "is not 50 to 4000 Hz"},
        {"ExtraItem:49", "is not 50 to 4000 Hz"},
        {"ExtraItem:4001", "is not 50 to 4000 Hz"},
    };
    for (const Case& c : cases)
    {
        // Cleared so that a reason left by the row before cannot satisfy this one.
        strError.clear();
        EXPECT_FALSE(LaneTones::ParseToneArgument(c.Text, request, strError)) << c.Text;
        EXPECT_NE(std::string::npos, strError.find(c.Reason)) << c.Text << ": " << strError;
    }
}

TEST(LaneTonesTest, AToneIsAMonoSixteenBitWaveOfItsFrequencyThatStartsAndEndsSilent)
{
    const std::vector<unsigned char> samples = LaneTones::ToneSamples(880);
    const size_t nFrames = LaneTones::kSampleRate * LaneTones::kToneMs / 1000;
    // 16000 * 750 / 1000 is 12000 frames, two bytes each.
    ASSERT_EQ(nFrames * 2, samples.size());

    // Rising zero crossings: one per period.
    size_t nRising = 0;
    // A step from below zero to zero or above counts once, even when a sample falls exactly on
    // zero.
    for (size_t n = 1; n < nFrames; ++n)
        if (SampleAt(samples, n - 1) < 0 && SampleAt(samples, n) >= 0)
            ++nRising;
    // 880 Hz over 0.75 s is 660 periods; the tolerance of 2 allows for the crossings at the two
    // ends.
    EXPECT_NEAR(880.0 * LaneTones::kToneMs / 1000, static_cast<double>(nRising), 2.0);
    EXPECT_EQ(0, SampleAt(samples, 0));
    EXPECT_LE(std::abs(SampleAt(samples, nFrames - 1)), 2);
    int nPeak = 0;
    // Widened to int before abs, so that even -32768 has a positive counterpart.
    for (size_t n = 0; n < nFrames; ++n)
        nPeak = std::max(nPeak, std::abs(static_cast<int>(SampleAt(samples, n))));
    // The full level is about 13107, so this shows that the fade reaches the middle of the tone at
    // full strength, not that the level is exact.
    EXPECT_GT(nPeak, 10000);

    const std::vector<unsigned char> wav = LaneTones::WavFile(samples);
    // 44 is 12 bytes of RIFF header, 24 of the "fmt " chunk and 8 of the "data" chunk's tag and
    // size.
    ASSERT_EQ(44 + samples.size(), wav.size());
    EXPECT_EQ(0, std::memcmp(wav.data(), "RIFF", 4));
    // The size field does not count the tag and itself, the first 8 bytes.
    EXPECT_EQ(wav.size() - 8, LittleEndianAt(wav, 4, 4));
    EXPECT_EQ(0, std::memcmp(wav.data() + 8, "WAVEfmt ", 8));
    EXPECT_EQ(1u, LittleEndianAt(wav, 20, 2));                   // PCM
    EXPECT_EQ(1u, LittleEndianAt(wav, 22, 2));                   // mono
    EXPECT_EQ(LaneTones::kSampleRate, LittleEndianAt(wav, 24, 4));
    EXPECT_EQ(LaneTones::kSampleRate * 2, LittleEndianAt(wav, 28, 4));
    EXPECT_EQ(2u, LittleEndianAt(wav, 32, 2));
    EXPECT_EQ(16u, LittleEndianAt(wav, 34, 2));
    EXPECT_EQ(0, std::memcmp(wav.data() + 36, "data", 4));
    EXPECT_EQ(samples.size(), LittleEndianAt(wav, 40, 4));
    EXPECT_TRUE(std::equal(samples.begin(), samples.end(), wav.begin() + 44));
}

} // namespace
