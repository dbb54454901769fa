// The test program keeps the installation tree, with the server's logs, of every failed test.
#include <gtest/gtest.h>

#include "CarvellTestSupport.h"

namespace
{

struct KeepFailedTrees
{
    KeepFailedTrees()
    {
        CarvellTesting::KeepTreesOfFailedTests([] { return ::testing::Test::HasFailure(); });
    }
} g_keepFailedTrees;

} // namespace
