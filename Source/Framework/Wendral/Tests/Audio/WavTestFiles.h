// Builds small WAV files for the audio back-end tests.
#pragma once

#include <cstdint>
#include <cstring>
#include <fstream>
#include <string>
#include <vector>

namespace WavTesting
{
struct WavShape
{
    uint16_t channels = 1;
    uint32_t rate = 8000;
    uint16_t bits = 8;
    uint16_t blockAlign = 0; // 0: channels * bits / 8
    std::vector<unsigned char> data;
    int32_t claimedDataSize = -1;            // -1: the data's real size
    std::vector<unsigned char> chunkBeforeData; // a whole chunk (header and body) put before "data"
    const char* riffId = "RIFF";
};

inline void PutU16(std::vector<unsigned char>& out, uint16_t v)
{
    out.push_back(static_cast<unsigned char>(v));
    out.push_back(static_cast<unsigned char>(v >> 8));
}

inline void PutU32(std::vector<unsigned char>& out, uint32_t v)
{
    for (int i = 0; i < 4; ++i)
        out.push_back(static_cast<unsigned char>(v >> (8 * i)));
}

inline std::vector<unsigned char> WavBytes(const WavShape& shape)
{
    std::vector<unsigned char> out(shape.riffId, shape.riffId + 4);
    PutU32(out, 36 + static_cast<uint32_t>(shape.data.size()));
    out.insert(out.end(), {'W', 'A', 'V', 'E', 'f', 'm', 't', ' '});
    PutU32(out, 16);
    PutU16(out, 1);
    PutU16(out, shape.channels);
    PutU32(out, shape.rate);
    uint16_t align = shape.blockAlign ? shape.blockAlign : static_cast<uint16_t>(shape.channels * shape.bits / 8);
    PutU32(out, shape.rate * align);
    PutU16(out, align);
    PutU16(out, shape.bits);
    out.insert(out.end(), shape.chunkBeforeData.begin(), shape.chunkBeforeData.end());
    out.insert(out.end(), {'d', 'a', 't', 'a'});
    PutU32(out, static_cast<uint32_t>(shape.claimedDataSize >= 0 ? shape.claimedDataSize : static_cast<int32_t>(shape.data.size())));
    out.insert(out.end(), shape.data.begin(), shape.data.end());
    return out;
}

inline void WriteBytes(const std::string& strPath, const std::vector<unsigned char>& bytes)
{
    std::ofstream out(strPath, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
}

// count bytes of a recognisable ramp starting at seed.
inline std::vector<unsigned char> Ramp(size_t count, unsigned char seed)
{
    std::vector<unsigned char> v(count);
    for (size_t i = 0; i < count; ++i)
        v[i] = static_cast<unsigned char>(seed + i * 3);
    return v;
}
} // namespace WavTesting
