#include "TestCoinRecycler.h"

#include "MoneyControlsCoinRecycler.h"

TestCoinRecyclerFactory::TestCoinRecyclerFactory()
{
    m_devices.AddMethodPointer("GetNewShortWaitCoinRecycler", &TestCoinRecyclerFactory::GetNewShortWaitCoinRecycler,
                               this);
}

FrameworkDeviceBase* TestCoinRecyclerFactory::GetNewShortWaitCoinRecycler(DeviceThreadBase* pSource,
                                                                          const char* szSubSystem,
                                                                          const char* szUniqueName)
{
    CoinRecyclerResponseWaits waits;
    waits.lResponseTimeoutMs = 150;
    waits.lRetryCount = 2;
    return new MoneyControlsCoinRecycler(pSource, szSubSystem, szUniqueName, waits);
}

FactoryBase* CreateNewTestCoinRecyclerFactory()
{
    return new TestCoinRecyclerFactory();
}
