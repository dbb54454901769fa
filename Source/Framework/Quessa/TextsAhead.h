// TextsAhead: the texts of a run of rows, written in order on a thread of their own while
// another thread takes them in the same order.
//
// An upload writes its items' texts and then its rows; with a core to spare the texts are
// written ahead, so that the rows' thread only copies them. At most nRoom texts are held:
// the writer waits while that many are written and not yet taken (until half of them are
// taken, so that the two threads do not wake each other at every row). Each side keeps the
// other's count as it last read it and reads it again only when that runs out: the counts
// live on lines of their own, and a row costs neither thread a read of the other's line.
#pragma once

#include <atomic>
#include <cstddef>
#include <functional>
#include <string>
#include <thread>
#include <vector>

#include "PairedWaits.h"

class TextsAhead
{
public:
    // Writes row nRow's text into strText (left as the row before left it); false when it
    // cannot be written, which ends the writing there.
    typedef std::function<bool(size_t nRow, std::string& strText)> Writer;

    // nRows rows, at most nRoom of them held at once (at least 2).
    TextsAhead(size_t nRows, size_t nRoom, Writer writer);
    // Stops the writer and waits for its thread.
    ~TextsAhead();
    TextsAhead(const TextsAhead&) = delete;
    TextsAhead& operator=(const TextsAhead&) = delete;

    // Starts the writing thread; false when no thread can be had (nothing is written then).
    bool Start();
    // Row nRow's text, rows taken in order from 0; valid until the next Take. Null when its
    // writing failed (or threw), or when it was not written because the writer stopped.
    // The text taken before is given back by this call.
    const std::string* Take(size_t nRow);
    // No more rows are taken: the writer ends at its next row, and its thread is joined.
    void Stop();

private:
    void Run();

    const size_t m_nRows;
    const size_t m_nRoom;
    Writer m_writer;
    std::vector<std::string> m_texts;
    std::thread m_thread;
    PairedWaits m_waits;
    // Written by the writer: the rows written, and whether it has ended (all written, or
    // failed or stopped at row m_nWritten).
    alignas(64) std::atomic<size_t> m_nWritten{0};
    std::atomic<bool> m_bEnded{false};
    // Written by the taker: the rows given back, and whether it has stopped.
    alignas(64) std::atomic<size_t> m_nTaken{0};
    std::atomic<bool> m_bStop{false};
    // Each side's, set only while it waits; read by the other at every row.
    alignas(64) std::atomic<bool> m_bWriterSleeping{false};
    std::atomic<bool> m_bTakerSleeping{false};
    // The taker's copy of m_nWritten; the writer's copy of m_nTaken is its own.
    alignas(64) size_t m_nWrittenSeen = 0;
};
