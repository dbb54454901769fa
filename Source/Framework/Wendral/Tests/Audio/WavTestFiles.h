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
    int64_t claimedDataSize = -1;            // -1: the data's real size; else its low 32 bits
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
    PutU32(out, static_cast<uint32_t>(shape.claimedDataSize >= 0 ? shape.claimedDataSize
                                                                 : static_cast<int64_t>(shape.data.size())));
    out.insert(out.end(), shape.data.begin(), shape.data.end());
    return out;
}

inline void WriteBytes(const std::string& strPath, const std::vector<unsigned char>& bytes)
{
    std::ofstream out(strPath, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
}

// One RIFF chunk: id, size and body, and the pad byte an odd body takes.
inline std::vector<unsigned char> RiffChunk(const char* szId, const std::vector<unsigned char>& body)
{
    std::vector<unsigned char> out(szId, szId + 4);
    PutU32(out, static_cast<uint32_t>(body.size()));
    out.insert(out.end(), body.begin(), body.end());
    if (body.size() % 2 != 0)
        out.push_back(0);
    return out;
}

// A fmt chunk's body: the 16 bytes every format has, then extra (a size and its bytes).
inline std::vector<unsigned char> FmtBody(uint16_t tag, uint16_t channels, uint32_t rate, uint16_t bits,
                                          uint16_t blockAlign, const std::vector<unsigned char>& extra = {})
{
    std::vector<unsigned char> out;
    PutU16(out, tag);
    PutU16(out, channels);
    PutU32(out, rate);
    PutU32(out, rate * blockAlign);
    PutU16(out, blockAlign);
    PutU16(out, bits);
    out.insert(out.end(), extra.begin(), extra.end());
    return out;
}

// The extensible header's 24 extra bytes: valid bits, channel mask and the sub-format
// identifier of the format tag given (the standard identifier unless bStandard is false).
inline std::vector<unsigned char> ExtensibleExtra(uint16_t validBits, uint16_t subFormat, bool bStandard = true)
{
    std::vector<unsigned char> out;
    PutU16(out, 22);
    PutU16(out, validBits);
    PutU32(out, 0x4); // front centre
    PutU16(out, subFormat);
    const unsigned char tail[14] = {0x00, 0x00, 0x00, 0x00, 0x10, 0x00, 0x80, 0x00, 0x00, 0xAA, 0x00, 0x38, 0x9B, 0x71};
    out.insert(out.end(), tail, tail + 14);
    if (!bStandard)
        out.back() ^= 0xFF;
    return out;
}

// A RIFF/WAVE file of the chunks given, in their order.
inline std::vector<unsigned char> RiffFile(const std::vector<std::vector<unsigned char>>& chunks)
{
    std::vector<unsigned char> body{'W', 'A', 'V', 'E'};
    for (const auto& chunk : chunks)
        body.insert(body.end(), chunk.begin(), chunk.end());
    std::vector<unsigned char> out{'R', 'I', 'F', 'F'};
    PutU32(out, static_cast<uint32_t>(body.size()));
    out.insert(out.end(), body.begin(), body.end());
    return out;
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
