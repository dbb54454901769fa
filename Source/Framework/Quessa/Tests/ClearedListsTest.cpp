#include "ClearedLists.h"

#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

namespace
{

// A list is new once, whatever came between; names that read the same joined are told apart
// by where the state ends, and empty names are names.
TEST(ClearedListsTest, AListIsNewOnceAndNamesAreToldApartWhereTheStateEnds)
{
    ClearedLists lists;
    const std::vector<std::pair<std::pair<const char*, const char*>, bool>> cases = {
        {{"Idle", "Scan"}, true},   {{"Idle", "Scan"}, false}, {{"Idle", "Pay"}, true},
        {{"Sale", "Scan"}, true},   {{"ab", "c"}, true},       {{"a", "bc"}, true},
        {{"abc", ""}, true},        {{"", "abc"}, true},       {{"", ""}, true},
        {{"", ""}, false},          {{"a", "bc"}, false},      {{"Idle", "Scan"}, false},
        {{"Idle", "Scan "}, true},  {{"Idl", "eScan"}, true},
    };
    for (const auto& given : cases)
        EXPECT_EQ(given.second, lists.Insert(given.first.first, given.first.second))
            << given.first.first << "/" << given.first.second;
    lists.Clear();
    EXPECT_TRUE(lists.Insert("Idle", "Scan")) << "forgotten by Clear";
}

// Past the table's first places every list is still found, once, after the table grows.
TEST(ClearedListsTest, EveryListIsFoundAgainAfterTheTableGrows)
{
    ClearedLists lists;
    const auto Insert = [&lists](int i) {
        return lists.Insert(("State" + std::to_string(i / 7)).c_str(), ("Trigger" + std::to_string(i % 7)).c_str());
    };
    for (int i = 0; i < 3000; ++i)
        ASSERT_TRUE(Insert(i)) << i;
    for (int i = 0; i < 3000; ++i)
        ASSERT_FALSE(Insert(i)) << i;
    EXPECT_TRUE(lists.Insert("State0", "Trigger7"));
}

} // namespace
