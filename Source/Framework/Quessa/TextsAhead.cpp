/*
 * Fills a ring of reused strings on one thread while another reads them in row order. Run writes
 * row nRow into slot nRow % m_nRoom and only then publishes the count; Take gives back the earlier
 * rows, waits for its own and returns that slot. Start must come before the first Take, and Stop
 * wakes a sleeping writer before joining it.
 */
#include "TextsAhead.h"

#include <algorithm>
#include <system_error>

#include "ThreadCancel.h"

TextsAhead::TextsAhead(size_t nRows, size_t nRoom, Writer writer)
    : m_nRows(nRows), m_nRoom(std::max<size_t>(nRoom, 2)), m_writer(std::move(writer)), m_texts(m_nRoom)
{
}

TextsAhead::~TextsAhead()
{
    Stop();
}

bool TextsAhead::Start()
{
    try
    {
        m_thread = std::thread(&TextsAhead::Run, this);
        return true;
    }
    catch (const std::system_error&)
    {
        return false;
    }
}

void TextsAhead::Run()
{
    size_t nTakenSeen = 0;
    for (size_t nRow = 0; nRow < m_nRows && !m_bStop.load(); ++nRow)
    {
        if (nRow >= nTakenSeen + m_nRoom)
        {
            nTakenSeen = m_nTaken.load();
            // With 8 slots, row 8 finds none free while m_nTaken is 0. The sleep ends once 8 + 4 <
            // m_nTaken + 8, at Take(5), and rows 8 to 12 then fit.
            if (nRow >= nTakenSeen + m_nRoom)
            {
                // Full: on once half the room is free.
                m_waits.Sleep(m_bWriterSleeping,
                      [&] { return m_bStop.load() || nRow + m_nRoom / 2 < m_nTaken.load() + m_nRoom; });
                nTakenSeen = m_nTaken.load();
                if (m_bStop.load())
                    break;
            }
        }
        bool bWritten = false;
        try
        {
            bWritten = m_writer(nRow, m_texts[nRow % m_nRoom]);
        }
        catch (...)
        {
            ThreadCancel::PassOn();
            bWritten = false;
        }
        if (!bWritten)
            break;
        m_nWritten.store(nRow + 1);
        m_waits.Wake(m_bTakerSleeping);
    }
    // After the last count: a taker that sees the end sees every row written.
    m_bEnded.store(true);
    m_waits.Wake(m_bTakerSleeping);
}

const std::string* TextsAhead::Take(size_t nRow)
{
    m_nTaken.store(nRow);
    if (m_bWriterSleeping.load() && m_nWritten.load() + m_nRoom / 2 < nRow + m_nRoom)
        m_waits.Wake(m_bWriterSleeping);
    if (nRow >= m_nWrittenSeen)
    {
        m_nWrittenSeen = m_nWritten.load();
        if (nRow >= m_nWrittenSeen)
        {
            // After a failed Start or a Stop there is no thread left to end the sleep below.
            if (!m_thread.joinable())
                return nullptr;
            m_waits.Sleep(m_bTakerSleeping, [&] { return m_nWritten.load() > nRow || m_bEnded.load(); });
            m_nWrittenSeen = m_nWritten.load();
            if (nRow >= m_nWrittenSeen)
                return nullptr;
        }
    }
    return &m_texts[nRow % m_nRoom];
}

void TextsAhead::Stop()
{
    m_bStop.store(true);
    m_waits.Wake(m_bWriterSleeping);
    if (m_thread.joinable())
        m_thread.join();
}
