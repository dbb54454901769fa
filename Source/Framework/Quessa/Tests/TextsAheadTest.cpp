// The texts written ahead of their rows on a thread of their own: every row's own text in
// order, never more held than the room given, and a writing that fails or a taker that
// stops ending the writer's thread.
#include <atomic>
#include <stdexcept>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "TextsAhead.h"

namespace
{

std::string RowText(size_t nRow)
{
    return "row " + std::to_string(nRow) + std::string(nRow % 50, 'x');
}

TEST(TextsAheadTest, EveryRowsTextComesInOrderAndNoMoreThanTheRoomIsHeld)
{
    const size_t kRows = 5000;
    for (size_t nRoom : {2, 7, 256})
    {
        SCOPED_TRACE(nRoom);
        // The rows the taker has given back, as it tells before each take.
        std::atomic<size_t> nGiven{0};
        std::atomic<size_t> nTooFarAhead{0};
        TextsAhead ahead(kRows, nRoom, [&](size_t nRow, std::string& strText) {
            if (nRow >= nGiven.load() + nRoom)
                ++nTooFarAhead;
            strText = RowText(nRow);
            return true;
        });
        ASSERT_TRUE(ahead.Start());
        size_t nWrong = 0;
        for (size_t nRow = 0; nRow < kRows; ++nRow)
        {
            nGiven.store(nRow);
            const std::string* pText = ahead.Take(nRow);
            ASSERT_NE(nullptr, pText) << nRow;
            nWrong += *pText == RowText(nRow) ? 0 : 1;
        }
        EXPECT_EQ(nullptr, ahead.Take(kRows));
        EXPECT_EQ(0u, nWrong);
        EXPECT_EQ(0u, nTooFarAhead.load());
    }
}

TEST(TextsAheadTest, ARowThatCannotBeWrittenEndsTheWritingThere)
{
    const struct
    {
        const char* szWhat;
        bool bThrows;
        size_t nFailsAt;
    } cases[] = {{"refused", false, 37}, {"thrown", true, 5}, {"the first row refused", false, 0}};
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.szWhat);
        std::atomic<size_t> nCalls{0};
        std::atomic<size_t> nAfter{0};
        TextsAhead ahead(100, 8, [&](size_t nRow, std::string& strText) {
            ++nCalls;
            if (nRow > c.nFailsAt)
                ++nAfter;
            if (nRow == c.nFailsAt)
            {
                if (c.bThrows)
                    throw std::runtime_error("no text");
                return false;
            }
            strText = RowText(nRow);
            return true;
        });
        ASSERT_TRUE(ahead.Start());
        for (size_t nRow = 0; nRow < c.nFailsAt; ++nRow)
        {
            const std::string* pText = ahead.Take(nRow);
            ASSERT_NE(nullptr, pText) << nRow;
            EXPECT_EQ(RowText(nRow), *pText);
        }
        EXPECT_EQ(nullptr, ahead.Take(c.nFailsAt));
        ahead.Stop();
        EXPECT_EQ(c.nFailsAt + 1, nCalls.load());
        EXPECT_EQ(0u, nAfter.load());
    }
}

TEST(TextsAheadTest, ATakerThatStopsEndsTheWriterWithinTheRoom)
{
    std::atomic<size_t> nCalls{0};
    {
        TextsAhead ahead(100000, 4, [&](size_t nRow, std::string& strText) {
            ++nCalls;
            strText = RowText(nRow);
            return true;
        });
        ASSERT_TRUE(ahead.Start());
        for (size_t nRow = 0; nRow < 3; ++nRow)
            ASSERT_NE(nullptr, ahead.Take(nRow));
        // Gone without Stop: its end stops and joins the writer, which waits for room.
    }
    // Rows 0-2 given or held, and at most the room's four written beyond the last given.
    EXPECT_LE(nCalls.load(), 2u + 4u);

    TextsAhead none(0, 4, [](size_t, std::string&) { return true; });
    ASSERT_TRUE(none.Start());
    EXPECT_EQ(nullptr, none.Take(0));
}

} // namespace
