/*
 * Puts the real coin recycler under observation: overrides write entries to DeviceLog around calls
 * to the base class, which still does the work. Replies arrive through ProcessDeviceData, which
 * also notices the end of start-up and, when accepting is switched on, sends the first money-in
 * request. From then on ProcessTimerEvent repeats that request. The accept switch is shared by all
 * recyclers of the process, while the reply count belongs to one recycler.
 */
#include "TestCoinRecycler.h"

#include <atomic>
#include <cstdlib>
#include <string>

#include "DeviceControlPacket.h"
#include "TestDevice.h"

namespace
{

// A lane process (lanehost) sets it through its environment.
std::atomic<bool> s_bAcceptCoins{std::getenv("TEST_COIN_RECYCLER_ACCEPT") != nullptr};

// With 150 ms for the first send and for each of two resends, a silent device costs about 3 x 150
// = 450 ms.
CoinRecyclerResponseWaits ShortRecyclerWaits()
{
    CoinRecyclerResponseWaits waits;
    waits.lResponseTimeoutMs = 150;
    waits.lRetryCount = 2;
    waits.lDumpStallTimeoutMs = 1500;
    return waits;
}

} // namespace

// The waits are built before the base class exists, so they come from a free function and not from
// a member.
ShortWaitCoinRecycler::ShortWaitCoinRecycler(DeviceThreadBase* pSource, const char* szSubSystem,
                                             const char* szUniqueName)
    : MoneyControlsCoinRecycler(pSource, szSubSystem, szUniqueName, ShortRecyclerWaits())
{
}

zelkString ShortWaitCoinRecycler::ProcessDeviceData(unsigned char* chData, long nLength)
{
    // Must be read before the base class runs, because that call may end the start-up. Comparing
    // before and after logs the start-up once, on the reply that completes it.
    const bool bWasStarting = IsInitializing();
    const zelkString sEvent = MoneyControlsCoinRecycler::ProcessDeviceData(chData, nLength);
    // Counted after the base class has processed the data, so the first entry is
    // "CoinRecyclerReply(1)". The start-up entries come after it, so wait for those when the
    // tables matter.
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
        // Each item ends with a comma, the last one too. Coins 1 and 2 worth 5 and 10 with no
        // hoppers give "1:5,2:10,|", and two empty tables give "|".
        std::string strTables;
        for (const MMCCoinData& coin : CoinTable())
            strTables += std::to_string(coin.iNumber) + ":" + std::to_string(coin.iDenomination) + ",";
        strTables += "|";
        for (const MMCHopperData& hopper : HopperTable())
            strTables += std::to_string(hopper.iNumber) + ":" + hopper.sHopperDenomination + ":" +
                         std::to_string(hopper.iDenomination) + ":" + std::to_string(hopper.iInventory) + ",";
        DeviceLog::Append("CoinRecyclerTables(" + strTables + ")");
    }
    // Accepting starts once the requests that end the start-up are answered.
    if (s_bAcceptCoins.load() && !IsInitializing() && !m_bExternalAccepting && QueuedCommands().empty() &&
        !IsWaitingForReply())
    {
        // Keeps this block from running on later replies and makes ProcessTimerEvent take over the
        // money-in timer. This class does not clear it, so AcceptCoins(false) holds back a
        // recycler that has not begun but does not end polling here.
        m_bExternalAccepting = true;
        AskForMoneyIn();
    }
    return sEvent;
}

void ShortWaitCoinRecycler::SendCashDeviceHardwareMessage(const zelkString& sMessage, const zelkString& sState)
{
    DeviceLog::Append("CoinRecyclerMessage(" + std::string(sMessage.c_str()) + ")");
    if (sMessage == "CoinHandler_HardwareStateUpdate")
        DeviceLog::Append("CoinRecyclerHardwareState(" + std::string(sState.c_str()) + ")");
    MoneyControlsCoinRecycler::SendCashDeviceHardwareMessage(sMessage, sState);
}

void ShortWaitCoinRecycler::AskForMoneyIn()
{
    // Read before the command is added. If others were queued, this one waits its turn behind them
    // and sending is not started a second time.
    const bool bWasEmpty = QueuedCommands().empty();
    AddQueueCommand(128, nullptr, 0, false, 0, false);
    if (bWasEmpty)
        ProcessNextQueueCommand();
}

void ShortWaitCoinRecycler::ProcessTimerEvent(CashMachineTimers Timer)
{
    // While accepting, the money-in timer is answered here and the base class does not see it.
    if (Timer.Value() == CashMachineTimers::CMC_MMC_REQ_MONEY_IN_TIMER && m_bExternalAccepting)
        AskForMoneyIn();
    else
        MoneyControlsCoinRecycler::ProcessTimerEvent(Timer);
}

void ShortWaitCoinRecycler::MultipleTenderWithAmount(long Amount)
{
    DeviceLog::Append("CoinRecyclerTender(" + std::to_string(Amount) + ")");
    MoneyControlsCoinRecycler::MultipleTenderWithAmount(Amount);
}

// Logs the amount asked, before the base class acts. What was really paid shows up later in
// "CoinRecyclerDispenseBooked".
long ShortWaitCoinRecycler::Dispense(int Value)
{
    DeviceLog::Append("CoinRecyclerDispense(" + std::to_string(Value) + ")");
    return MoneyControlsCoinRecycler::Dispense(Value);
}

void ShortWaitCoinRecycler::OwnMoneyReportBooked(EventPacket* pReport, bool bSaved)
{
    // Null for any other kind of packet, which then passes to the base class unlogged. Complete
    // and failed dispenses share one entry form, so a test tells them apart by the amount and
    // detail.
    DeviceControlPacket* pResult = dynamic_cast<DeviceControlPacket*>(pReport);
    if (bSaved && pResult != nullptr &&
        (pResult->GetCommand() == "DispenseChangeComplete" || pResult->GetCommand() == "DispenseChangeFailed"))
        DeviceLog::Append("CoinRecyclerDispenseBooked(" +
                          std::string(pResult->GetCustomPropertyValue("DispensedActual").c_str()) + "," +
                          std::string(pResult->GetCustomPropertyValue("CoinDispenseDetail").c_str()) + ")");
    if (bSaved && pResult != nullptr && pResult->GetCommand() == "CashInDetailCollected")
        DeviceLog::Append("CoinRecyclerCoinInBooked(" +
                          std::string(pResult->GetCustomPropertyValue("CollectedDetailStr").c_str()) + ")");
    MoneyControlsCoinRecycler::OwnMoneyReportBooked(pReport, bSaved);
}

// Only sets the switch. Polling begins inside a later ProcessDeviceData call, once the queue is
// empty and no reply is awaited.
void ShortWaitCoinRecycler::AcceptCoins(bool bAccept)
{
    s_bAcceptCoins.store(bAccept);
}

TestCoinRecyclerFactory::TestCoinRecyclerFactory()
{
    // The maker is found by this string. The pointer is to a virtual method, so a derived
    // factory's override would be called through it.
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
