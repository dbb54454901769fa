// The kept tenders' saved text: what every lane wrote reads back, what it writes reads as
// written, and a text that is not one is refused whole, never read as fewer tenders.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "TendersKept.h"

namespace
{

struct KeptCase
{
    const char* szText;
    bool bReads;
    const char* szSale;
    std::vector<long> vCents;
    std::vector<TendersKept::NoSaleTender> vNoSale;
};

TEST(TendersKeptTest, EveryKeptTextReadsAsWrittenAndOneThatIsNotIsRefusedWhole)
{
    const KeptCase cases[] = {
        {"", true, "", {}, {}},                     // none kept
        {"12:", true, "12", {}, {}},                // the sale named, nothing taken yet
        {"7:25,100", true, "7", {25, 100}, {}},     // as every lane so far wrote it
        {"12.1-a_B:1000", true, "12.1-a_B", {1000}, {}},
        {"7:999999999", true, "7", {999999999}, {}},
        {"7:25:", true, "7", {25}, {}},             // no tender booked for no sale
        {"7:25::later", true, "7", {25}, {}},       // a field a later lane added is read past
        // Tenders booked for no sale, kept until their payback is asked, with or without a sale.
        {"7:25:1/25,3/100", true, "7", {25}, {{1, 25}, {3, 100}}},
        {"7::2/1000", true, "7", {}, {{2, 1000}}},
        {"::1/25", true, "", {}, {{1, 25}}},
        {"8", false, "", {}, {}},                   // no tender list
        {"8:2x", false, "", {}, {}},
        {"8:25,", false, "", {}, {}},               // an empty last tender
        {"8:,25", false, "", {}, {}},
        {"8:-25", false, "", {}, {}},
        {"8:+25", false, "", {}, {}},
        {"8:1000000000", false, "", {}, {}},        // more than nine digits
        {"no sale!:25", false, "", {}, {}},
        {":25", false, "", {}, {}},                 // a sale's tender without its sale
        {":25:1/25", false, "", {}, {}},
        {":", false, "", {}, {}},
        {"8::25", false, "", {}, {}},               // a no-sale tender without its number
        {"8::0/25", false, "", {}, {}},
        {"8::1/25,1/100", false, "", {}, {}},       // one number kept twice
        {"8::1/+25", false, "", {}, {}},
        {"8::1/25/3", false, "", {}, {}},
        {"8::1/25,", false, "", {}, {}},
    };
    for (const KeptCase& c : cases)
    {
        SCOPED_TRACE(c.szText);
        TendersKept kept;
        kept.strSale = "before";
        kept.vCents = {5};
        kept.vNoSale = {{9, 5}};
        std::string strWhy;
        EXPECT_EQ(c.bReads, TendersKept::Read(c.szText, kept, strWhy));
        EXPECT_EQ(c.szSale, kept.strSale) << "nothing of a refused text is kept";
        EXPECT_EQ(c.vCents, kept.vCents);
        EXPECT_EQ(c.vNoSale, kept.vNoSale);
        EXPECT_EQ(c.bReads, strWhy.empty()) << strWhy;
        const std::string strText = c.szText;
        if (c.bReads && strText.find("later") == std::string::npos && strText != "7:25:")
        {
            EXPECT_EQ(c.szText, kept.Text()) << "written as it was read";
        }
    }
}

TEST(TendersKeptTest, ANoSaleTenderIsKeptUnderANumberNoneKeptHas)
{
    TendersKept kept;
    EXPECT_EQ(1, kept.NextNoSaleNumber());
    kept.vNoSale = {{3, 25}, {1, 100}};
    EXPECT_EQ(4, kept.NextNoSaleNumber()) << "one more than the highest kept";
}

} // namespace
