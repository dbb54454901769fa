#include "TestCoinRecycler.h"

#include <string>

#include "TestDevice.h"

namespace
{

CoinRecyclerResponseWaits ShortRecyclerWaits()
{
    CoinRecyclerResponseWaits waits;
    waits.lResponseTimeoutMs = 150;
    waits.lRetryCount = 2;
    return waits;
}

} // namespace

ShortWaitCoinRecycler::ShortWaitCoinRecycler(DeviceThreadBase* pSource, const char* szSubSystem,
                                             const char* szUniqueName)
    : MoneyControlsCoinRecycler(pSource, szSubSystem, szUniqueName, ShortRecyclerWaits())
{
}

zelkString ShortWaitCoinRecycler::ProcessDeviceData(unsigned char* chData, long nLength)
{
    const bool bWasStarting = IsInitializing();
    const zelkString sEvent = MoneyControlsCoinRecycler::ProcessDeviceData(chData, nLength);
    DeviceLog::Append("CoinRecyclerReply(" + std::to_string(++m_lReplies) + ")");
    if (bWasStarting && !IsInitializing())
    {
        const MMCDeviceInfo& info = DeviceInfo();
        DeviceLog::Append("CoinRecyclerStarted(" + info.sManufactureID + "," + info.sEquipmentCategoryID + "," +
                          info.sProductCode + "," + std::to_string(info.nSerialNumber) + "," +
                          info.sSoftwareRevision + "," + info.sBuildCode + "," +
                          std::to_string(info.stCommRevision.iCCTalkLevel) + "." +
                          std::to_string(info.stCommRevision.iMajorRevision) + "." +
                          std::to_string(info.stCommRevision.iMinorRevision) + "," +
                          std::to_string(info.iMaxHoppers) + "," + (info.bRecycler ? "recycler" : "hopper unit") +
                          "," + std::to_string(LampStates().iLamp1) + ")");
    }
    return sEvent;
}

TestCoinRecyclerFactory::TestCoinRecyclerFactory()
{
    m_devices.AddMethodPointer("GetNewShortWaitCoinRecycler", &TestCoinRecyclerFactory::GetNewShortWaitCoinRecycler,
                               this);
}

FrameworkDeviceBase* TestCoinRecyclerFactory::GetNewShortWaitCoinRecycler(DeviceThreadBase* pSource,
                                                                          const char* szSubSystem,
                                                                          const char* szUniqueName)
{
    return new ShortWaitCoinRecycler(pSource, szSubSystem, szUniqueName);
}

FactoryBase* CreateNewTestCoinRecyclerFactory()
{
    return new TestCoinRecyclerFactory();
}
