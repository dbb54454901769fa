// The coin recycler as a test lane makes it: a factory "TestCoinRecyclerFactory" (exported
// CreateNewTestCoinRecyclerFactory, derived from the devices factory) whose maker
// "GetNewShortWaitCoinRecycler" gives the real recycler with short reply waits (150 ms,
// two resends), so that a silent device is given up on within a second.
//
// It tells the process-wide DeviceLog of every exchange it processed,
// "CoinRecyclerReply(<count so far>)", and when a reply ends its start-up, with what the
// start-up read: "CoinRecyclerStarted(<manufacturer>,<category>,<product>,<serial>,
// <revision>,<build>,<level>.<major>.<minor>,<hoppers>,<recycler|hopper unit>,<lamp 1>)"
// and the tables it read: "CoinRecyclerTables(<position>:<value>,...|<hopper>:<identifier>:
// <value>:<count>,...)". Every tender it makes is "CoinRecyclerTender(<amount>)", every
// cash hardware message "CoinRecyclerMessage(<message>)", every dispense asked
// "CoinRecyclerDispense(<amount>)" and every dispense result whose booking was saved
// "CoinRecyclerDispenseBooked(<dispensed actual>,<coin dispense detail>)", and every
// acceptance session's coin-in detail booked "CoinRecyclerCoinInBooked(<detail text>)". A dump whose device stops
// answering is given up after 1.5 s.
//
// With AcceptCoins(true) it asks for the money-in total once the requests that end its
// start-up are answered, and again each time the money-in timer fires, as a lane that
// accepts coins does. In a lane process the environment variable TEST_COIN_RECYCLER_ACCEPT
// sets it.
#pragma once

#include "MoneyControlsCoinRecycler.h"
#include "WendralFactory.h"

class ShortWaitCoinRecycler : public MoneyControlsCoinRecycler
{
public:
    ShortWaitCoinRecycler(DeviceThreadBase* pSource, const char* szSubSystem, const char* szUniqueName);
    zelkString ProcessDeviceData(unsigned char* chData, long nLength) override;
    using MoneyControlsCoinRecycler::ProcessDeviceData;
    void ProcessTimerEvent(CashMachineTimers Timer) override;
    // Tells DeviceLog "CoinRecyclerMessage(<message>)" too, and for a hardware state update
    // "CoinRecyclerHardwareState(<state>)".
    void SendCashDeviceHardwareMessage(const zelkString& sMessage, const zelkString& sState) override;
    void MultipleTenderWithAmount(long Amount) override;
    // Tell DeviceLog "CoinRecyclerDispense(<amount>)" for every dispense asked of it and
    // "CoinRecyclerDispenseBooked(<paid>,<coin detail>)" for every dispense result booked.
    long Dispense(int Value) override;
    void OwnMoneyReportBooked(EventPacket* pReport, bool bSaved) override;
    static void AcceptCoins(bool bAccept);

private:
    void AskForMoneyIn();

    long m_lReplies = 0;
};

class TestCoinRecyclerFactory : public WendralFactory
{
public:
    TestCoinRecyclerFactory();
    // pSource not owned; the new device is the caller's.
    virtual FrameworkDeviceBase* GetNewShortWaitCoinRecycler(DeviceThreadBase* pSource, const char* szSubSystem,
                                                             const char* szUniqueName);
};

extern "C" __attribute__((visibility("default"))) FactoryBase* CreateNewTestCoinRecyclerFactory();
