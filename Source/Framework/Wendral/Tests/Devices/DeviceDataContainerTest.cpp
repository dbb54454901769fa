#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "DeviceDataContainer.h"

namespace
{

TEST(DeviceDataContainerTest, AMessageOfOneTo251BytesIsKeptWholeAndAnyOtherLengthGivesAnEmptyContainer)
{
    struct Case
    {
        int Length;
        int Kept;
    };
    std::vector<char> vMessage(300);
    for (size_t i = 0; i < vMessage.size(); ++i)
        vMessage[i] = static_cast<char>('A' + i % 26);
    for (const Case& c : {Case{1, 1}, Case{251, 251}, Case{252, 0}, Case{300, 0}, Case{0, 0}, Case{-1, 0}})
    {
        DeviceDataContainer container(vMessage.data(), c.Length);
        EXPECT_EQ(c.Kept, container.GetLength()) << c.Length;
        EXPECT_EQ(0, std::memcmp(vMessage.data(), container.GetData(), static_cast<size_t>(c.Kept))) << c.Length;
        // Always terminated after the valid bytes.
        EXPECT_EQ(static_cast<size_t>(c.Kept), std::strlen(container.GetData())) << c.Length;
        EXPECT_EQ(0, container.GetLastErrorNum());
        EXPECT_EQ("", container.GetLastError());
    }
    // A negative length never reads the bytes.
    DeviceDataContainer none(nullptr, -5);
    EXPECT_EQ(0, none.GetLength());
}

TEST(DeviceDataContainerTest, TheLastErrorKeepsItsTextWithoutAFormat)
{
    char data[] = "7";
    DeviceDataContainer container(data, 1);
    container.SetLastError(-1, "Bad field %d", 12);
    EXPECT_EQ(-1, container.GetLastErrorNum());
    EXPECT_EQ("Bad field 12", container.GetLastError());
    container.SetLastError(4, nullptr);
    EXPECT_EQ(4, container.GetLastErrorNum());
    EXPECT_EQ("Bad field 12", container.GetLastError());
}

} // namespace
