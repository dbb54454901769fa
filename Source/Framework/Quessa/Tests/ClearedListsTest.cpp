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
    for (int i = 0; i < 3000; ++i)
        ASSERT_TRUE(lists.Insert(("State" + std::to_string(i / 7)).c_str(), ("Trigger" + std::to_string(i % 7)).c_str()))
            << i;
    for (int i = 0; i < 3000; ++i)
        ASSERT_FALSE(lists.Insert(("State" + std::to_string(i / 7)).c_str(), ("Trigger" + std::to_string(i % 7)).c_str()))
            << i;
    EXPECT_TRUE(lists.Insert("State0", "Trigger7"));
}

} // namespace
