// The cash module's memory across the board's own restart: what one board leaves, another
// takes back whole, so that a board started again meets a lane with the same tubes,
// cassettes and dispense records; a text that does not read changes nothing.
#include <gtest/gtest.h>

#include <chrono>
#include <cstdint>
#include <string>
#include <vector>

#include "UsbBoardSim.h"
#include "UsbBoardSimAcceptors.h"
#include "UsbBoardSimCoinDispenser.h"
#include "UsbBoardSimInternal.h"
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

// The replies a lane did not acknowledge are kept too: a board started again on the memory
// has them to send first to the lane that opens the port (a stacked note's report a killed
// lane never booked); a text whose kept reply does not read changes nothing.
TEST(CashModuleMemoryTest, TheRepliesNotAcknowledgedAreKeptForTheNextBoard)
{
    UsbBoardSim::Reset();
    UsbBoardSim::SetCashRepeat(true);
    const uint8_t uStacked = UsbBoardSim::CashReply('b', '1', {0x10, 0x00, 0x18, 0x10, 0x20});
    UsbBoardSim::CashReply('c', '1', {0x80});
    ASSERT_EQ(2u, UsbBoardSim::CashUnacked());
    const std::string strLeft = UsbBoardSim::CashModuleMemory();
    EXPECT_NE(std::string::npos, strLeft.find("cash-unacked 8062311000181020 81633180\n")) << strLeft;

    UsbBoardSim::Reset();
    UsbBoardSim::SetCashRepeat(true);
    EXPECT_EQ(0u, UsbBoardSim::CashUnacked());
    std::string strError;
    ASSERT_TRUE(UsbBoardSim::RestoreCashModuleMemory(strLeft, strError)) << strError;
    EXPECT_EQ(2u, UsbBoardSim::CashUnacked());
    EXPECT_EQ(strLeft, UsbBoardSim::CashModuleMemory());
    EXPECT_EQ(128, uStacked);
    for (const char* szBad : {"cash-unacked 80623\n", "cash-unacked 7f6231\n", "cash-unacked 80zz31\n"})
    {
        SCOPED_TRACE(szBad);
        EXPECT_FALSE(UsbBoardSim::RestoreCashModuleMemory(szBad, strError));
        EXPECT_EQ(strLeft, UsbBoardSim::CashModuleMemory());
    }
    UsbBoardSim::Reset();
}

// A reply due later (a slow module's, a dispense's being paid) is not undone by the restart:
// the memory keeps it among those not acknowledged, numbered as if it went then, so that the
// next board brings it to the lane (a coin taken whose report was still due); a silent
// module, which would lose it, keeps none.
TEST(CashModuleMemoryTest, AReplyDueLaterIsKeptAsNotAcknowledgedUnlessTheModuleIsSilent)
{
    UsbBoardSim::Reset();
    UsbBoardSim::SetCashRepeat(true);
    UsbBoardSim::SetCashReplyDelay(std::chrono::milliseconds(60000));
    {
        // A peripheral's reply, as the acceptors and dispensers give theirs.
        const auto lock = UsbBoardSimInternal::LockDevices();
        UsbBoardSimInternal::CashReplyLocked('c', '1', {0x80});
    }
    ASSERT_EQ(1u, UsbBoardSim::CashRepliesLater());
    ASSERT_EQ(0u, UsbBoardSim::CashUnacked());
    const std::string strLeft = UsbBoardSim::CashModuleMemory();
    EXPECT_NE(std::string::npos, strLeft.find("cash-unacked 80633180\n")) << strLeft;
    EXPECT_NE(std::string::npos, strLeft.find("cash-next-number 129\n")) << strLeft;

    UsbBoardSim::SetCashMode(UsbBoardSim::CashMode::Silent);
    const std::string strSilent = UsbBoardSim::CashModuleMemory();
    EXPECT_NE(std::string::npos, strSilent.find("cash-unacked\n")) << strSilent;
    EXPECT_NE(std::string::npos, strSilent.find("cash-next-number 128\n")) << strSilent;

    UsbBoardSim::Reset();
    UsbBoardSim::SetCashRepeat(true);
    std::string strError;
    ASSERT_TRUE(UsbBoardSim::RestoreCashModuleMemory(strLeft, strError)) << strError;
    EXPECT_EQ(1u, UsbBoardSim::CashUnacked());
    EXPECT_EQ(129, UsbBoardSim::CashNextNumber());
    UsbBoardSim::Reset();
}

// A note in escrow is held through a power cut: a board started on the memory has it in
// escrow still, for the lane to stack or return, so that it reaches an acceptor's ledger; a
// text whose escrowed note does not read changes nothing.
TEST(CashModuleMemoryTest, ANoteInEscrowIsHeldByTheNextBoard)
{
    UsbBoardSim::Reset();
    EXPECT_EQ(-1, UsbBoardSim::NoteInEscrow());
    std::string strError;
    ASSERT_TRUE(UsbBoardSim::RestoreCashModuleMemory("notes-stacked 8\nnote-escrow 24\n", strError)) << strError;
    EXPECT_EQ(24, UsbBoardSim::NoteInEscrow());
    const std::string strLeft = UsbBoardSim::CashModuleMemory();
    EXPECT_NE(std::string::npos, strLeft.find("note-escrow 24\n")) << strLeft;

    UsbBoardSim::Reset();
    ASSERT_TRUE(UsbBoardSim::RestoreCashModuleMemory(strLeft, strError)) << strError;
    EXPECT_EQ(24, UsbBoardSim::NoteInEscrow());
    for (const char* szBad : {"note-escrow 0\n", "note-escrow 256\n", "note-escrow 24 8\n", "note-escrow x\n"})
    {
        SCOPED_TRACE(szBad);
        EXPECT_FALSE(UsbBoardSim::RestoreCashModuleMemory(szBad, strError));
        EXPECT_EQ(strLeft, UsbBoardSim::CashModuleMemory());
    }
    UsbBoardSim::Reset();
    EXPECT_EQ(-1, UsbBoardSim::NoteInEscrow());
}

} // namespace
