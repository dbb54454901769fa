// The coin recycler as a test lane makes it: a factory "TestCoinRecyclerFactory" (exported
// CreateNewTestCoinRecyclerFactory, derived from the devices factory) whose maker
// "GetNewShortWaitCoinRecycler" gives the real recycler with short reply waits (150 ms,
// two resends), so that a silent device is given up on within a second.
#pragma once

#include "WendralFactory.h"

class TestCoinRecyclerFactory : public WendralFactory
{
public:
    TestCoinRecyclerFactory();
    // pSource not owned; the new device is the caller's.
    virtual FrameworkDeviceBase* GetNewShortWaitCoinRecycler(DeviceThreadBase* pSource, const char* szSubSystem,
                                                             const char* szUniqueName);
};

extern "C" __attribute__((visibility("default"))) FactoryBase* CreateNewTestCoinRecyclerFactory();
