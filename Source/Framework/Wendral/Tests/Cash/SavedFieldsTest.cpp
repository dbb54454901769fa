// The cash books' field codec: fields read by place (absent past the end), free text that
// holds every separator read back whole, and version marks no older text is mistaken for.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "SavedFields.h"

namespace
{

// An empty field and an absent one both read as "" through Text, so only Has tells them apart:
// here field 1 is there but empty, while 5 is the first place past the end.
TEST(SavedFieldsTest, FieldsAreReadByPlaceAndNumbersOnlyWithinTheirRange)
{
    const SavedFields::FieldReader fields("12.1,,925,-1,x", ',');
    ASSERT_EQ(5u, fields.Count());
    EXPECT_EQ("12.1", fields.Text(0));
    EXPECT_TRUE(fields.Has(1));
    EXPECT_EQ("", fields.Text(1));
    EXPECT_FALSE(fields.Has(5));
    EXPECT_EQ("", fields.Text(9));
    long lValue = 7;
    EXPECT_TRUE(fields.Whole(2, 0, 999, lValue));
    EXPECT_EQ(925, lValue);
    EXPECT_TRUE(fields.Whole(3, -1, 999, lValue));
    EXPECT_EQ(-1, lValue);
    // Empty, below the range, not a number, absent: refused, and the value stays.
    for (size_t n : {1u, 3u, 4u, 5u})
    {
        SCOPED_TRACE(n);
        lValue = 7;
        EXPECT_FALSE(fields.Whole(n, 0, 999, lValue));
        EXPECT_EQ(7, lValue);
    }
    // The same 925 was taken with 999 as its upper limit, so here the range alone refuses it.
    EXPECT_FALSE(fields.Whole(2, 0, 900, lValue));
    // Split gives one field more than there are separators, so an empty text is one empty field,
    // not none.
    EXPECT_EQ((std::vector<std::string>{""}), SavedFields::Split("", ','));
    EXPECT_EQ((std::vector<std::string>{"a", ""}), SavedFields::Split("a,", ','));
}

TEST(SavedFieldsTest, AFreeTextIsReadBackWholeAndAnotherFieldCanFollowIt)
{
    const std::string rows[] = {"", "NoteOut stopped part way, with an error: 50%", "a|b;c\nd", "%%41", "plain"};
    for (const std::string& strFree : rows)
    {
        SCOPED_TRACE(strFree);
        // The 25 after the free text shows a separator that was not escaped: the comma in "part
        // way, with" would make four fields, and the 25 would no longer be at place 2.
        const std::string strText = SavedFields::FieldWriter(',').Add("S1").AddFree(strFree).Add(25).Text();
        const SavedFields::FieldReader fields(strText, ',');
        ASSERT_EQ(3u, fields.Count()) << strText;
        std::string strRead = "x";
        ASSERT_TRUE(fields.Free(1, strRead));
        EXPECT_EQ(strFree, strRead);
        EXPECT_EQ("25", fields.Text(2));
    }
    std::string strRead;
    // An escape needs two hex digits after its percent sign: these have none, one, and a G.
    for (const char* szBad : {"50%", "50%4", "%G1"})
    {
        SCOPED_TRACE(szBad);
        EXPECT_FALSE(SavedFields::Unescape(szBad, strRead));
    }
    // Unlike Whole, Free accepts an absent field and reads it as empty, clearing what strRead
    // held.
    EXPECT_TRUE(SavedFields::FieldReader("a", ',').Free(3, strRead));
    EXPECT_EQ("", strRead);
    // Text(true) drops the empty field at the end but keeps the one in the middle, since fields
    // are found by place.
    EXPECT_EQ("a,,b", SavedFields::FieldWriter(',').Add("a").Add("").Add("b").Add("").Text(true));
    EXPECT_EQ("a,,b,", SavedFields::FieldWriter(',').Add("a").Add("").Add("b").Add("").Text());
}

TEST(SavedFieldsTest, AVersionMarkIsReadOnlyWhereNoOlderFormCanStart)
{
    const struct
    {
        const char* szText;
        int nVersion;
        const char* szFields;
    } rows[] = {
        {"2:12.1,x", 2, "12.1,x"},
        {"12.1,x", 1, "12.1,x"},
        {"1:a", 1, "1:a"},
        {"12:", 12, ""},
        {"x2:a", 1, "x2:a"},
        {":a", 1, ":a"},
        {"1234:a", 1, "1234:a"},
        {"", 1, ""},
    };
    // "1:a" keeps its "1:" in the fields because version 1 is written without a mark, as
    // WithVersion(1, "a,b") shows below.
    for (const auto& row : rows)
    {
        SCOPED_TRACE(row.szText);
        std::string strFields;
        EXPECT_EQ(row.nVersion, SavedFields::VersionOf(row.szText, strFields));
        EXPECT_EQ(row.szFields, strFields);
    }
    EXPECT_EQ("3:a,b", SavedFields::WithVersion(3, "a,b"));
    EXPECT_EQ("a,b", SavedFields::WithVersion(1, "a,b"));
    EXPECT_TRUE(SavedFields::OnlyOf("12.1-a_B", ".-_", 32));
    EXPECT_FALSE(SavedFields::OnlyOf("12.1", "-", 32));
    EXPECT_FALSE(SavedFields::OnlyOf("", ".", 32));
    // Digits pass without being listed, so "123" fails only on its length, three against a limit
    // of 2.
    EXPECT_FALSE(SavedFields::OnlyOf("123", "", 2));
}

} // namespace
