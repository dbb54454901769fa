// Drives a framer the way a comm thread does: the input arrives in reads of varying size;
// each read is appended to the buffer, frames are delivered and their bytes dropped, a
// partial frame is kept for the next read, and any other result drops the buffer. Every
// delivered packet is sent back through the framer, growing the buffer on -2 as the comm
// thread does. A framer that claims more bytes than it was given is a fault: abort.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <memory>
#include <vector>

#include "CommBinaryTransformerBase.h"
#include "EventPacket.h"

namespace FramerDrive
{

inline void SendBack(CommBinaryTransformerBase& framer, EventPacket* pPacket)
{
    std::vector<BYTE> out(16);
    int nSize = static_cast<int>(out.size());
    int nResult = framer.TransformFromEventToBinary(out.data(), nSize, pPacket);
    if (nResult == CommBinaryTransformerBase::BINARY_TRANSFORMER_INSUFFICIENT_BUFFER)
    {
        if (nSize <= static_cast<int>(out.size()))
            std::abort();
        out.resize(static_cast<size_t>(nSize));
        nResult = framer.TransformFromEventToBinary(out.data(), nSize, pPacket);
    }
    if (nResult > static_cast<int>(out.size()))
        std::abort();
}

// Reads are cut from the input: each read's length is the next byte (1 to 256), then the
// read itself.
inline void Drive(CommBinaryTransformerBase& framer, const uint8_t* pData, size_t nSize)
{
    std::vector<BYTE> buffer;
    // The bytes at the front of the buffer that the framer was given last and kept, as the
    // comm thread hands them over.
    int nKept = 0;
    size_t nAt = 0;
    while (nAt < nSize)
    {
        const size_t nRead = std::min<size_t>(static_cast<size_t>(pData[nAt]) + 1, nSize - nAt - 1);
        ++nAt;
        buffer.insert(buffer.end(), pData + nAt, pData + nAt + nRead);
        nAt += nRead;
        while (!buffer.empty())
        {
            // A copy of exactly the bytes held, so that a read past them is seen.
            std::vector<BYTE> held(buffer);
            EventPacket* pPacket = nullptr;
            const int nResult =
                framer.TransformKeptFromBinaryToEvent(held.data(), static_cast<int>(held.size()), nKept, pPacket);
            nKept = 0;
            if (nResult > 0)
            {
                if (static_cast<size_t>(nResult) > buffer.size() || pPacket == nullptr)
                    std::abort();
                std::unique_ptr<EventPacket> pOwned(pPacket);
                SendBack(framer, pOwned.get());
                buffer.erase(buffer.begin(), buffer.begin() + nResult);
                continue;
            }
            delete pPacket;
            if (nResult != CommBinaryTransformerBase::BINARY_TRANSFORMER_PARTIAL_PACKET)
                buffer.clear();
            else
                nKept = static_cast<int>(buffer.size());
            break;
        }
    }
}

} // namespace FramerDrive
