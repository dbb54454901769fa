// The cash module's memory across the board's own restart: what one board leaves, another
// takes back whole, so that a board started again meets a lane with the same tubes,
// cassettes and dispense records; a text that does not read changes nothing.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "UsbBoardSim.h"
#include "UsbBoardSimCoinDispenser.h"
#include "UsbBoardSimNoteDispenser.h"

namespace
{

TEST(CashModuleMemoryTest, WhatOneBoardLeavesAnotherTakesBackWholeAndABadTextChangesNothing)
{
    UsbBoardSim::Reset();
    UsbBoardSim::SetCoinTubes({3, 50, 7, 50});
    UsbBoardSim::SetNoteCassettes({{'A', 46}, {'B', 50}});
    const std::string strLeft = UsbBoardSim::CashModuleMemory();
    EXPECT_NE(std::string::npos, strLeft.find("coin-tubes 3 50 7 50\n")) << strLeft;
    EXPECT_NE(std::string::npos, strLeft.find("note-cassettes A:46 B:50\n")) << strLeft;
    EXPECT_NE(std::string::npos, strLeft.find("cash-next-number 128\n")) << strLeft;

    // A new board: full, at 0, until it takes the memory back.
    UsbBoardSim::Reset();
    ASSERT_NE(strLeft, UsbBoardSim::CashModuleMemory());
    std::string strError;
    const std::string strTaken = strLeft + "note-dispenses-taken A004B001 -\ncash-next-number 139\n";
    ASSERT_TRUE(UsbBoardSim::RestoreCashModuleMemory(strTaken, strError)) << strError;
    EXPECT_EQ((std::vector<int>{3, 50, 7, 50}), UsbBoardSim::CoinTubes());
    EXPECT_EQ(46, UsbBoardSim::NoteCassettes()[0].nNotes);
    EXPECT_EQ((std::vector<std::string>{"A004B001", ""}), UsbBoardSim::NoteDispensesAsked());
    EXPECT_EQ(139, UsbBoardSim::CashNextNumber());

    const std::string strKept = UsbBoardSim::CashModuleMemory();
    for (const char* szBad : {"coin-tubes 3 x 7\n", "note-cassettes A:46 Z:2\n", "cash-next-number 12\n",
                              "note-last-body 0G\n"})
    {
        SCOPED_TRACE(szBad);
        EXPECT_FALSE(UsbBoardSim::RestoreCashModuleMemory(std::string("coin-tubes 1 1 1\n") + szBad, strError));
        EXPECT_FALSE(strError.empty());
        EXPECT_EQ(strKept, UsbBoardSim::CashModuleMemory());
    }
    UsbBoardSim::Reset();
}

} // namespace
