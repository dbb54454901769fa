// The attendant's counts booked last as text: read back as written, in the order of the
// dispensers' names; no text (an earlier lane's books) holds none; text that is not counts is
// refused with its reason, for a count read wrong is corrected wrong.
#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "CountsBooked.h"

namespace
{

TEST(CountsBookedTest, CountsAreReadBackAsWrittenOneADispenser)
{
    std::vector<BookedCount> counts;
    CountsBooked::Put(counts, {"NoteOut", 900, 700, "2.1"});
    CountsBooked::Put(counts, {"CoinOut", 25, 25, ""});
    CountsBooked::Put(counts, {"NoteOut", 900, 200, "2.1"});
    const std::string strText = CountsBooked::Write(counts);
    EXPECT_EQ("CoinOut,25,25,;NoteOut,900,200,2.1", strText);
    std::vector<BookedCount> read;
    std::string strError;
    ASSERT_TRUE(CountsBooked::Read(strText, read, strError)) << strError;
    EXPECT_EQ(strText, CountsBooked::Write(read));
    const BookedCount* pNote = CountsBooked::Of(read, "NoteOut");
    ASSERT_NE(nullptr, pNote);
    EXPECT_EQ(900, pNote->lInDoubt);
    EXPECT_EQ(200, pNote->lPaid);
    EXPECT_EQ("2.1", pNote->strSale);
    EXPECT_EQ(nullptr, CountsBooked::Of(read, "NoteIn"));
    ASSERT_TRUE(CountsBooked::Read("", read, strError));
    EXPECT_TRUE(read.empty());
    // A later form's field after the sale is read past; a count that cannot stand in the text
    // is not written.
    ASSERT_TRUE(CountsBooked::Read("NoteOut,900,200,2.1,X", read, strError)) << strError;
    EXPECT_EQ("NoteOut,900,200,2.1", CountsBooked::Write(read));
    EXPECT_EQ("NoteOut,900,200,2.1", CountsBooked::Write({read[0], {"Note;Out", 5, 5, ""}, {"CoinOut", 5, 5, "a b"}}));
}

TEST(CountsBookedTest, TextThatIsNotCountsIsRefusedWithItsReason)
{
    const char* const rows[] = {"NoteOut,900,200",        "NoteOut,900,1000,2.1",           "NoteOut,9x0,200,2.1",
                                "NoteOut,900,-1,2.1",     ",900,200,2.1",                    "NoteOut,900,200,a b",
                                "NoteOut,900,200,2.1;",   "NoteOut,900,200,2.1;NoteOut,900,100,2.1"};
    for (const char* szText : rows)
    {
        SCOPED_TRACE(szText);
        std::vector<BookedCount> read(1);
        std::string strError;
        EXPECT_FALSE(CountsBooked::Read(szText, read, strError));
        EXPECT_TRUE(read.empty());
        EXPECT_EQ(0u, strError.rfind("the count \"", 0)) << strError;
    }
}

} // namespace
