// The lane's prompt tones: short sine tones written as PCM WAV files (16-bit signed
// little-endian, mono, 16000 Hz), the sound files the lane plays in place of recorded
// prompts. Plain functions; no state. A tone is longer than the lane's ALSA buffer (8192
// frames of 16-bit samples): ALSA's file output holds back up to one buffer until more
// comes, so a shorter tone would not show in the output until the next sound.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace LaneTones
{

constexpr std::uint32_t kSampleRate = 16000;
constexpr std::uint32_t kToneMs = 750;

// One tone to make: the file's base name and the tone's frequency.
struct ToneRequest
{
    std::string Name;
    unsigned Frequency = 0;
};

// "<name>:<frequency in Hz>", the name of letters, digits and '_' only (it becomes a file
// name), the frequency 50 to 4000. False, with the reason in strError, for anything else.
bool ParseToneArgument(const std::string& strText, ToneRequest& request, std::string& strError);

// The samples of a tone of that frequency and kToneMs long, faded in and out over 10 ms so
// that it starts and ends without a click; little-endian bytes.
std::vector<unsigned char> ToneSamples(unsigned nFrequency);

// The whole WAV file (RIFF header, "fmt " and "data" chunks) around those samples.
std::vector<unsigned char> WavFile(const std::vector<unsigned char>& samples);

} // namespace LaneTones
