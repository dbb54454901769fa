/*
 * Turns a "<name>:<frequency>" argument into a checked request, a frequency into faded 16-bit sine
 * samples, and samples into a complete WAV file in memory. The three public functions share only
 * the constants, so a caller chains them: parse, make the samples, wrap them. The header that
 * WavFile writes is fixed to the format ToneSamples produces, so a change to one needs the same
 * change in the other.
 */
#include "LaneTones.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstdlib>

namespace LaneTones
{
namespace
{

constexpr double kAmplitude = 0.4 * 32767;
// A hundredth of a second: 160 frames at 16000 Hz.
constexpr std::uint32_t kFadeFrames = kSampleRate / 100;

// Shifts the low byte out first: 16000 is 0x3E80, so four bytes come out as 80 3E 00 00. nBytes
// may be at most 4, as a shift by 32 or more is undefined.
void PutLittleEndian(std::vector<unsigned char>& out, std::uint32_t nValue, int nBytes)
{
    for (int i = 0; i < nBytes; ++i)
        out.push_back(static_cast<unsigned char>(nValue >> (8 * i)));
}

// Copies exactly four characters, without the terminator, so szTag must hold at least four.
void PutTag(std::vector<unsigned char>& out, const char* szTag)
{
    out.insert(out.end(), szTag, szTag + 4);
}

} // namespace

bool ParseToneArgument(const std::string& strText, ToneRequest& request, std::string& strError)
{
    const std::string::size_type nColon = strText.find(':');
    // The first colon splits the text, so a second one lands in the frequency and is refused
    // there.
    if (nColon == std::string::npos || nColon == 0)
    {
        strError = "\"" + strText + "\" is not <name>:<frequency>";
        return false;
    }
    const std::string strName = strText.substr(0, nColon);
    for (char c : strName)
    {
        // The cast matters: isalnum is undefined for a negative char.
        if (!std::isalnum(static_cast<unsigned char>(c)) && c != '_')
        {
            strError = "the tone name \"" + strName + "\" may hold letters, digits and '_' only";
            return false;
        }
    }
    const std::string strFrequency = strText.substr(nColon + 1);
    char* pEnd = nullptr;
    const long nFrequency = std::strtol(strFrequency.c_str(), &pEnd, 10);
    // pEnd must have reached the terminator, so "88x" fails although strtol reads 88 from it. A
    // number too big for a long comes back clamped and fails the range.
    if (strFrequency.empty() || *pEnd != '\0' || nFrequency < 50 || nFrequency > 4000)
    {
        strError = "the frequency \"" + strFrequency + "\" of " + strName + " is not 50 to 4000 Hz";
        return false;
    }
    // Written only after every check has passed, so a refused argument leaves the caller's request
    // as it was.
    request.Name = strName;
    request.Frequency = static_cast<unsigned>(nFrequency);
    return true;
}

std::vector<unsigned char> ToneSamples(unsigned nFrequency)
{
    const std::uint32_t nFrames = kSampleRate * kToneMs / 1000;
    std::vector<unsigned char> samples;
    samples.reserve(nFrames * 2);
    for (std::uint32_t n = 0; n < nFrames; ++n)
    {
        // The distance to the nearer end drives both fades: of 12000 frames, 0 and 11999 get gain
        // 0, frame 80 gets 0.5, and from frame 160 the gain is 1.
        const std::uint32_t nEdge = std::min(n, nFrames - 1 - n);
        const double dGain = nEdge < kFadeFrames ? static_cast<double>(nEdge) / kFadeFrames : 1.0;
        const double dValue = kAmplitude * dGain * std::sin(2 * M_PI * nFrequency * n / kSampleRate);
        const auto nSample = static_cast<std::int16_t>(std::lround(dValue));
        PutLittleEndian(samples, static_cast<std::uint16_t>(nSample), 2);
    }
    return samples;
}

std::vector<unsigned char> WavFile(const std::vector<unsigned char>& samples)
{
    const std::uint32_t nDataBytes = static_cast<std::uint32_t>(samples.size());
    std::vector<unsigned char> out;
    PutTag(out, "RIFF");
    // The RIFF size leaves out its own tag and size field: 44 header bytes less 8 is 36, so 24000
    // bytes of samples give 24036.
    PutLittleEndian(out, 36 + nDataBytes, 4);
    PutTag(out, "WAVE");
    PutTag(out, "fmt ");
    PutLittleEndian(out, 16, 4);
    PutLittleEndian(out, 1, 2);               // PCM
    PutLittleEndian(out, 1, 2);               // mono
    PutLittleEndian(out, kSampleRate, 4);
    PutLittleEndian(out, kSampleRate * 2, 4); // bytes per second
    PutLittleEndian(out, 2, 2);               // bytes per frame
    PutLittleEndian(out, 16, 2);              // bits per sample
    PutTag(out, "data");
    PutLittleEndian(out, nDataBytes, 4);
    out.insert(out.end(), samples.begin(), samples.end());
    return out;
}

} // namespace LaneTones
