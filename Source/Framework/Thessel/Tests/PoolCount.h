// The objects counted on all heaps of a pooled class, for the fixtures that check that a
// test leaves every pool it used as it found it.
#pragma once

#include <numeric>
#include <vector>

template <class PooledClass>
int PoolCount()
{
    std::vector<int> vCounts;
    PooledClass::GetHeapList(vCounts);
    return std::accumulate(vCounts.begin(), vCounts.end(), 0);
}
