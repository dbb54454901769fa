// CommFrameBuffer: the bytes of a comm thread's read or write buffer. Growing leaves the new
// bytes as they are, unfilled: the read buffer is read only as far as bytes were received
// into it and the write buffer only as far as the framer wrote it, so zero-filling what a
// large frame grows a buffer by would be work for nothing. Growing past the capacity keeps
// the bytes held; shrinking keeps the memory until shrink_to_fit.
#pragma once

#include <cstddef>
#include <cstring>
#include <memory>

#include "WinTypes.h"

class CommFrameBuffer
{
public:
    BYTE* data() { return m_pBytes.get(); }
    const BYTE* data() const { return m_pBytes.get(); }
    size_t size() const { return m_nSize; }
    size_t capacity() const { return m_nCapacity; }

    void resize(size_t nSize)
    {
        if (nSize > m_nCapacity)
            Reallocate(nSize, m_nSize);
        m_nSize = nSize;
    }
    // nSize bytes of chByte, as a new connection starts with.
    void assign(size_t nSize, BYTE chByte)
    {
        resize(nSize);
        if (nSize > 0)
            std::memset(m_pBytes.get(), chByte, nSize);
    }
    void shrink_to_fit()
    {
        if (m_nCapacity > m_nSize)
            Reallocate(m_nSize, m_nSize);
    }

private:
    // nCapacity bytes, the first nKeep of them (at most all) those held so far.
    void Reallocate(size_t nCapacity, size_t nKeep)
    {
        std::unique_ptr<BYTE[]> pBytes(nCapacity > 0 ? new BYTE[nCapacity] : nullptr);
        const size_t nCopy = nKeep < nCapacity ? nKeep : nCapacity;
        if (nCopy > 0)
            std::memcpy(pBytes.get(), m_pBytes.get(), nCopy);
        m_pBytes = std::move(pBytes);
        m_nCapacity = nCapacity;
    }

    std::unique_ptr<BYTE[]> m_pBytes;
    size_t m_nSize = 0;
    size_t m_nCapacity = 0;
};
