// The start-afresh mark the cash port's master leaves: what it wrote, and any other text,
// marks the module started afresh (the safe reading); only an empty one marks nothing. A
// start the master could not tell is its second field, which a mark of the first form lacks.
#include <gtest/gtest.h>

#include "StartedAfreshMark.h"

namespace
{

TEST(StartedAfreshMarkTest, AnyTextButAnEmptyOneMarksTheModuleStartedAfresh)
{
    const std::pair<const char*, bool> rows[] = {{"1", true}, {"1,later", true}, {"x", true}, {"", false}};
    for (const auto& row : rows)
    {
        SCOPED_TRACE(row.first);
        EXPECT_EQ(row.second, StartedAfreshMark::Read(row.first).bSeen);
    }
    EXPECT_EQ("1", StartedAfreshMark{true}.Write());
    EXPECT_EQ("", StartedAfreshMark{false}.Write());
    EXPECT_TRUE(StartedAfreshMark::Read(StartedAfreshMark{true}.Write()).bSeen);
}

TEST(StartedAfreshMarkTest, AnUntoldStartIsItsSecondFieldAndAMarkOfTheFirstFormHasNone)
{
    struct Row
    {
        const char* szText;
        bool bSeen;
        bool bStartUntold;
    };
    const Row rows[] = {{"0,1", false, true}, {"1,1", true, true}, {"1", true, false}, {"0,0", false, false},
                        {"0,x", false, true},  {"0", false, false}};
    for (const Row& row : rows)
    {
        SCOPED_TRACE(row.szText);
        const StartedAfreshMark mark = StartedAfreshMark::Read(row.szText);
        EXPECT_EQ(row.bSeen, mark.bSeen);
        EXPECT_EQ(row.bStartUntold, mark.bStartUntold);
    }
    EXPECT_EQ("0,1", (StartedAfreshMark{false, true}.Write()));
    EXPECT_EQ("1,1", (StartedAfreshMark{true, true}.Write()));
}

} // namespace
