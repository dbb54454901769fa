// The saved payouts' text: read back as written, and text that is not payouts refused with
// its reason (a payout read wrong is settled wrong: paid twice, or never told).
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "SavedPayouts.h"

namespace
{

TEST(SavedPayoutsTest, PayoutsAreReadBackAsWritten)
{
    std::vector<SavedPayout> payouts(2);
    payouts[0].lAmount = 925;
    payouts[0].bReported = true;
    payouts[0].shares = {{"NoteOut", 900, 0, 7, 900}};
    payouts[1].lAmount = 963;
    payouts[1].shares = {{"CoinOut", 13, 50, -1, 0}, {"NoteOut", 900, 0, 8, 0}};
    const std::string strText = SavedPayouts::Write(payouts);
    EXPECT_EQ("925:R|NoteOut,900,0,7,900;963:P|CoinOut,13,50,-1,0|NoteOut,900,0,8,0", strText);
    std::vector<SavedPayout> read;
    std::string strError;
    ASSERT_TRUE(SavedPayouts::Read(strText, read, strError)) << strError;
    EXPECT_EQ(strText, SavedPayouts::Write(read));
    ASSERT_NE(nullptr, read[1].ShareOf("CoinOut"));
    EXPECT_EQ(-1, read[1].ShareOf("CoinOut")->nCountBefore);
    EXPECT_EQ(nullptr, read[0].ShareOf("CoinOut"));
    // A payout saved before its first share.
    ASSERT_TRUE(SavedPayouts::Read("100:P", read, strError));
    ASSERT_EQ(1u, read.size());
    EXPECT_TRUE(read[0].shares.empty());
    ASSERT_TRUE(SavedPayouts::Read("", read, strError));
    EXPECT_TRUE(read.empty());
    // The field after the stage is the payout's sale; a later version's one more field after
    // a share's first tag is read past, as is a seventh that is no tag.
    ASSERT_TRUE(SavedPayouts::Read("925:R:S42|NoteOut,900,0,7,900,1.B.500.1,5,X1", read, strError)) << strError;
    EXPECT_EQ("925:R:S42|NoteOut,900,0,7,900,1.B.500.1,5", SavedPayouts::Write(read));
    ASSERT_TRUE(SavedPayouts::Read("925:R:S42|NoteOut,900,0,7,900,1.B.500.1,X1", read, strError)) << strError;
    EXPECT_EQ("925:R:S42|NoteOut,900,0,7,900,1.B.500.1", SavedPayouts::Write(read));
}

// The tag the first ask of the record after a share's command took is its seventh field (the
// command's field empty for a dispenser that keeps none): read back as written, none in an
// older record, and gone once the share is left to a count.
TEST(SavedPayoutsTest, AShareKeepsTheFirstTagAfterItsCommand)
{
    std::vector<SavedPayout> read;
    std::string strError;
    const std::string strText = "925:P:7.1|CoinOut,25,0,3,0,,5|NoteOut,900,0,7,0,0.A.100.4+1.B.500.1,Z";
    ASSERT_TRUE(SavedPayouts::Read(strText, read, strError)) << strError;
    EXPECT_EQ('5', read[0].ShareOf("CoinOut")->cFirstTagAfter);
    EXPECT_EQ("", read[0].ShareOf("CoinOut")->strCommand);
    EXPECT_EQ('Z', read[0].ShareOf("NoteOut")->cFirstTagAfter);
    EXPECT_EQ("0.A.100.4+1.B.500.1", read[0].ShareOf("NoteOut")->strCommand);
    EXPECT_EQ(strText, SavedPayouts::Write(read));
    read[0].ShareOf("CoinOut")->LeaveToCount();
    EXPECT_EQ("925:P:7.1|CoinOut,25,0,C,0|NoteOut,900,0,7,0,0.A.100.4+1.B.500.1,Z", SavedPayouts::Write(read));
    ASSERT_TRUE(SavedPayouts::Read("925:P|CoinOut,25,0,3,0|NoteOut,900,0,7,0,0.A.100.4", read, strError));
    EXPECT_EQ(0, read[0].ShareOf("CoinOut")->cFirstTagAfter);
    EXPECT_EQ(0, read[0].ShareOf("NoteOut")->cFirstTagAfter);
}

// A dispenser's note of its command not answered is its share's sixth field: kept with it,
// read back as written, absent once cleared and in a record written before it was kept there.
TEST(SavedPayoutsTest, AShareKeepsItsDispensersCommandUntilItIsCleared)
{
    std::vector<SavedPayout> read;
    std::string strError;
    const std::string strText = "925:P:7.1|CoinOut,25,0,3,0|NoteOut,900,0,7,0,0.A.100.4+1.B.500.1";
    ASSERT_TRUE(SavedPayouts::Read(strText, read, strError)) << strError;
    ASSERT_NE(nullptr, read[0].ShareOf("NoteOut"));
    EXPECT_EQ("0.A.100.4+1.B.500.1", read[0].ShareOf("NoteOut")->strCommand);
    EXPECT_EQ("", read[0].ShareOf("CoinOut")->strCommand);
    EXPECT_EQ(strText, SavedPayouts::Write(read));
    // Left to a count, the share keeps no command.
    read[0].ShareOf("NoteOut")->LeaveToCount();
    EXPECT_EQ("925:P:7.1|CoinOut,25,0,3,0|NoteOut,900,0,C,0", SavedPayouts::Write(read));
    // An empty sixth field is none.
    ASSERT_TRUE(SavedPayouts::Read("925:P|NoteOut,900,0,7,0,", read, strError)) << strError;
    EXPECT_EQ("", read[0].ShareOf("NoteOut")->strCommand);
    // A command with a separator or a space in it is not one: the share is not read.
    for (const char* szText : {"925:P|NoteOut,900,0,7,0,1 B", "925:P|NoteOut,900,0,7,0,1:B"})
    {
        SCOPED_TRACE(szText);
        EXPECT_FALSE(SavedPayouts::Read(szText, read, strError));
    }
    EXPECT_TRUE(SavedPayouts::CommandFits("0.A.100.4+1.B.500.1"));
    EXPECT_FALSE(SavedPayouts::CommandFits(""));
    EXPECT_FALSE(SavedPayouts::CommandFits(std::string(81, '1')));
}

// The application's sale of a payout is a trailing field of its own: a record written before
// it was kept reads with none, and one with it reads back as written.
TEST(SavedPayoutsTest, APayoutsSaleIsReadBackAndAnOlderRecordHasNone)
{
    std::vector<SavedPayout> read;
    std::string strError;
    const std::string strText = "925:P:12.1|CoinOut,25,0,3,0|NoteOut,900,0,7,0;100:R|NoteOut,100,0,2,100";
    ASSERT_TRUE(SavedPayouts::Read(strText, read, strError)) << strError;
    ASSERT_EQ(2u, read.size());
    EXPECT_EQ("12.1", read[0].strSale);
    EXPECT_FALSE(read[0].bReported);
    EXPECT_EQ(2u, read[0].shares.size());
    EXPECT_EQ("", read[1].strSale);
    EXPECT_EQ(strText, SavedPayouts::Write(read));
    for (const char* szText : {"925:P:", "925:P:1,2", "925:P:a b", "925:P:123456789012345678901234567890123"})
    {
        SCOPED_TRACE(szText);
        EXPECT_FALSE(SavedPayouts::Read(szText, read, strError));
    }
    EXPECT_TRUE(SavedPayouts::SaleFits("7.2"));
    EXPECT_FALSE(SavedPayouts::SaleFits("7;2"));
}

// A count not known and a share left to the attendant's count are two states: each reads
// back as itself, and an older form's "-1" reads as the one it meant there (left to the
// count only where a reported payout keeps the share in doubt).
TEST(SavedPayoutsTest, ACountNotKnownAndAShareLeftToTheCountAreToldApart)
{
    const struct
    {
        const char* szText;
        bool bKnown;
        bool bLeftToCount;
        const char* szWritten;
    } rows[] = {
        {"925:P|NoteOut,900,0,7,0", true, false, "925:P|NoteOut,900,0,7,0"},
        {"925:P|NoteOut,900,0,-1,0", false, false, "925:P|NoteOut,900,0,-1,0"},
        {"925:P|NoteOut,900,0,C,0", false, true, "925:P|NoteOut,900,0,C,0"},
        {"925:R|NoteOut,900,0,C,900", false, true, "925:R|NoteOut,900,0,C,900"},
        // Older forms: "-1" in doubt in a reported payout was only ever written left to the count.
        {"925:R:2.1|NoteOut,900,0,-1,900", false, true, "925:R:2.1|NoteOut,900,0,C,900"},
        {"925:P|NoteOut,900,0,-1,900", false, false, "925:P|NoteOut,900,0,-1,900"},
        {"925:R|NoteOut,900,0,7,900", true, false, "925:R|NoteOut,900,0,7,900"},
    };
    for (const auto& row : rows)
    {
        SCOPED_TRACE(row.szText);
        std::vector<SavedPayout> read;
        std::string strError;
        ASSERT_TRUE(SavedPayouts::Read(row.szText, read, strError)) << strError;
        const SavedShare& share = read[0].shares[0];
        EXPECT_EQ(row.bKnown, share.CountKnown());
        EXPECT_EQ(row.bLeftToCount, share.bLeftToCount);
        EXPECT_EQ(row.szWritten, SavedPayouts::Write(read));
    }
    std::vector<SavedPayout> read;
    std::string strError;
    for (const char* szText : {"925:P|NoteOut,900,0,c,0", "925:P|NoteOut,900,0,C1,0", "925:P|NoteOut,900,0,,0"})
    {
        SCOPED_TRACE(szText);
        EXPECT_FALSE(SavedPayouts::Read(szText, read, strError));
    }
}

TEST(SavedPayoutsTest, TextThatIsNotPayoutsIsRefusedWithItsReason)
{
    const std::pair<const char*, const char*> rows[] = {
        {"925", "the payout \"925\" is not <amount>:<P|R>"},
        {"925:X", "the payout \"925:X\" is not"},
        {"-925:P", "the payout \"-925:P\" is not"},
        {"925:P|CoinOut,25,0,3", "the share \"CoinOut,25,0,3\" of the payout of 925 is not"},
        {"925:P|CoinOut,2x,0,3,0", "the share \"CoinOut,2x,0,3,0\""},
        {"925:P|CoinOut,25,0,-2,0", "the share \"CoinOut,25,0,-2,0\""},
        {"925:P|CoinOut,25,0,1000,0", "the share \"CoinOut,25,0,1000,0\""},
        {"925:P|,25,0,3,0", "the share \",25,0,3,0\""},
        {"925:P|CoinOut,25,0,3,0;", "the payout \"\" is not"},
        {"99999999999:P", "the payout \"99999999999:P\" is not"},
    };
    for (const auto& row : rows)
    {
        SCOPED_TRACE(row.first);
        std::vector<SavedPayout> read(1);
        std::string strError;
        EXPECT_FALSE(SavedPayouts::Read(row.first, read, strError));
        EXPECT_TRUE(read.empty());
        EXPECT_EQ(0u, strError.rfind(row.second, 0)) << strError;
    }
    EXPECT_FALSE(SavedPayouts::NameFits("Coin|Out"));
    EXPECT_TRUE(SavedPayouts::NameFits("CoinOut"));
}

} // namespace
