// The kept payout report's text: read into its fields and written back, its reason a field
// another can follow, and a report kept by an older lane (its reason the rest of the text,
// or none) still read.
#include <gtest/gtest.h>

#include <string>

#include "KeptPayoutReport.h"

namespace
{

std::string Fields(const KeptPayoutReport& kept)
{
    return kept.strSale + "|" + kept.strCommand + "|" + kept.strAsked + "|" + kept.strPaid + "|" + kept.strInDoubt +
           "|" + kept.strOwed + "|" + kept.strOwedBecause;
}

TEST(KeptPayoutReportTest, TextsReadIntoTheirFieldsAndAreWrittenBackInTheNewForm)
{
    const struct
    {
        const char* szText;
        const char* szFields;
        const char* szWritten;
    } rows[] = {
        {"2:12.1,DispenseChangeFailed,925,225,,700,NoteOut stopped part way%2C with an error",
         "12.1|DispenseChangeFailed|925|225||700|NoteOut stopped part way, with an error",
         "2:12.1,DispenseChangeFailed,925,225,,700,NoteOut stopped part way%2C with an error"},
        {"2:12.1,DispenseChangeComplete,925,925,,", "12.1|DispenseChangeComplete|925|925|||",
         "2:12.1,DispenseChangeComplete,925,925,,"},
        // A later form's field after the reason is read past.
        {"2:7,DispenseChangeFailed,900,0,900,,CoinOut is offline,X", "7|DispenseChangeFailed|900|0|900||CoinOut is offline",
         "2:7,DispenseChangeFailed,900,0,900,,CoinOut is offline"},
        // Form 1: the reason is the rest of the text, commas and all; or there is none.
        {"12.1,DispenseChangeFailed,925,225,,700,NoteOut stopped part way, with an error",
         "12.1|DispenseChangeFailed|925|225||700|NoteOut stopped part way, with an error",
         "2:12.1,DispenseChangeFailed,925,225,,700,NoteOut stopped part way%2C with an error"},
        {"4.1,DispenseChangeFailed,925,225,,700", "4.1|DispenseChangeFailed|925|225||700|",
         "2:4.1,DispenseChangeFailed,925,225,,700"},
        {"4.1,DispenseChangeFailed,700,0,,700,CoinOut is offline; NoteOut: 50%",
         "4.1|DispenseChangeFailed|700|0||700|CoinOut is offline; NoteOut: 50%",
         "2:4.1,DispenseChangeFailed,700,0,,700,CoinOut is offline%3B NoteOut%3A 50%25"},
    };
    for (const auto& row : rows)
    {
        SCOPED_TRACE(row.szText);
        KeptPayoutReport kept;
        ASSERT_TRUE(KeptPayoutReport::Read(row.szText, kept));
        EXPECT_EQ(row.szFields, Fields(kept));
        EXPECT_EQ("", kept.Unfit());
        EXPECT_EQ(row.szWritten, kept.Write());
        KeptPayoutReport again;
        ASSERT_TRUE(KeptPayoutReport::Read(kept.Write(), again));
        EXPECT_EQ(Fields(kept), Fields(again));
    }
}

TEST(KeptPayoutReportTest, TextThatIsNoReportIsRefusedAndAReportThatCannotStandIsNamed)
{
    for (const char* szText : {"", "12.1,DispenseChangeFailed,925,225,", "a b,DispenseChangeFailed,925,225,,700",
                               "12.1,DispenseChangeFailed,9x5,225,,700", "12.1,,925,225,,700",
                               "2:12.1,DispenseChangeFailed,925,225,,700,50%", "3:12.1,DispenseChangeFailed,925,225,,700"})
    {
        SCOPED_TRACE(szText);
        KeptPayoutReport kept;
        kept.strSale = "kept";
        EXPECT_FALSE(KeptPayoutReport::Read(szText, kept));
        EXPECT_EQ("kept", kept.strSale);
    }
    KeptPayoutReport kept;
    kept.strSale = "12.1";
    kept.strCommand = "DispenseChangeFailed";
    kept.strAsked = "925";
    EXPECT_EQ("", kept.Unfit());
    kept.strOwed = "-700";
    EXPECT_EQ("AmountOwed", kept.Unfit());
    kept.strSale = "12;1";
    EXPECT_EQ("SaleId", kept.Unfit());
    // The reason is kept to its length.
    kept.strSale = "12.1";
    kept.strOwed = "700";
    kept.strOwedBecause = std::string(KeptPayoutReport::kBecauseKept + 40, 'x');
    KeptPayoutReport read;
    ASSERT_TRUE(KeptPayoutReport::Read(kept.Write(), read));
    EXPECT_EQ(KeptPayoutReport::kBecauseKept, read.strOwedBecause.size());
}

} // namespace
