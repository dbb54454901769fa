// The start-afresh mark the cash port's master leaves: what it wrote, and any other text,
// marks the module started afresh (the safe reading); only an empty one marks nothing.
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

} // namespace
