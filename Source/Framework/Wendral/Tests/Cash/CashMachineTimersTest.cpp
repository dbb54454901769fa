// The cash timers: every name and number both ways, the unset value 0, the text of a
// number that names no timer, exact names only, and the order of the name list.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "CashMachineTimers.h"

namespace
{

// Checks CashMachineTimers against one table of number and name pairs. The first test takes each
// row through construction, text and assignment, and the last looks up the same rows in the name
// list, so a row added here is checked by both. The middle test uses literals for input outside
// the table. The tests share only this constant table, so they can run in any order.
struct TimerRow
{
    int Number;
    const char* Name;
};

// Rows ascend by number with gaps, 1017 to 2001 and 2010 to 2030; the name list has a different
// order.
const TimerRow kTimers[] = {
    {1001, "CMC_SYNC_REQUEST_TIMER"},
    {1002, "CMC_HARDWARE_OFFLINE_TIMER"},
    {1003, "CMC_SYSTEM_RESET_TIMER"},
    {1004, "CMC_SYSTEM_STARTUP_TIMER"},
    {1005, "CMC_INIT_CHECK_INIT_TIMER"},
    {1006, "CMC_DEVICE_STARTUP_TIMER"},
    {1007, "CMC_BILL_DISP_BUSY_STATUS_REQUEST_TIMER"},
    {1008, "CMC_BILL_DISP_IN_TRANS_STATUS_REQUEST_TIMER"},
    {1009, "CMC_ERROR_PULSE_TIMER"},
    {1010, "CMC_COIN_DISPENSER_TIMEOUT"},
    {1011, "CMC_BILL_DISPENSER_TIMEOUT"},
    {1012, "CMC_STOP_COLLECT_TIMER"},
    {1013, "CMC_BILL_STUCK_AUDIO_TIMEOUT"},
    {1014, "CMC_BILL_JAMMED_ERROR_TIMEOUT"},
    {1015, "CMC_DEVICE_REQUEST_TIMEOUT"},
    {1016, "CMC_SPECIFIC_DEVICE_REQUEST_TIMEOUT"},
    {1017, "CMC_COIN_DISPENSER_DETAIL_TIMER"},
    {2001, "CMC_MMC_REQ_MONEY_IN_TIMER"},
    {2002, "CMC_MMC_REQ_ACTIVITY_REGISTER_TIMER"},
    {2003, "CMC_MMC_REQ_SIMPLE_STATUS_TIMER"},
    {2004, "CMC_MMC_PENDING_DISPENSE_TIMER"},
    {2005, "CMC_MMC_PROCESS_QUEUE_TIMER"},
    {2006, "CMC_BKD_DISPENSE_INFO_TIMER"},
    {2007, "CMC_BKD_POLL_STATUS_TIMER"},
    {2008, "CMC_MEI_FIRMWARE_TIMER"},
    {2009, "CMC_MMC_PURGE_CAROUSEL_TIMER"},
    {2010, "CMC_MMC_DELAY_DISPENSE_DETAIL_TIMER"},
    {2030, "CMC_BNR_DEVICE_STALE_TOTALS_RETRY_TIMER"},
    {2031, "CMC_BNR_DEVICE_WATCHDOG_TIMER"},
    {2032, "CMC_BNR_DEVICE_RESPONSE_TIMER"},
};

TEST(CashMachineTimersTest, EveryTimerConvertsBetweenItsNameAndItsNumber)
{
    // 17 + 10 + 3 rows. The loop alone would still pass if a row were dropped. A new timer changes
    // this count and the 31 in the list test.
    ASSERT_EQ(30u, sizeof(kTimers) / sizeof(kTimers[0]));
    for (const TimerRow& row : kTimers)
    {
        SCOPED_TRACE(row.Name);
        EXPECT_EQ(row.Number, CashMachineTimers(row.Name).Value());
        EXPECT_EQ(row.Name, std::string(CashMachineTimers(row.Number).StringOf()));
        // Starts unset, so the value compared below can only come from the assignment.
        CashMachineTimers assigned;
        assigned = row.Name;
        EXPECT_TRUE(assigned == row.Number);
        EXPECT_TRUE(assigned == row.Name);
    }
}

TEST(CashMachineTimersTest, UnsetIsZeroAndNumbersOrTextsThatNameNoTimerReadAsSuch)
{
    EXPECT_EQ(0, CashMachineTimers::VALUE_UNKNOWN);
    EXPECT_EQ(0, CashMachineTimers().Value());
    EXPECT_EQ("VALUE_UNKNOWN", std::string(CashMachineTimers().StringOf()));
    // A number is kept as it is, without a range test.
    EXPECT_EQ(1018, CashMachineTimers(1018).Value());
    // 1018 lies in the gap just past 1017: a nonzero number without a name reads VALUE_ERROR,
    // while 0 reads VALUE_UNKNOWN.
    EXPECT_EQ("VALUE_ERROR", std::string(CashMachineTimers(1018).StringOf()));
    EXPECT_EQ("VALUE_ERROR", std::string(CashMachineTimers(-1).StringOf()));
    for (const char* szText : {"cmc_system_startup_timer", "CMC_SYSTEM_STARTUP_TIMER ", "", "VALUE_UNKNOWN",
                               "VALUE_ERROR", "1004"})
    {
        SCOPED_TRACE(szText);
        // Starts at a real timer, so an assignment that did nothing would leave 1004 and fail.
        // Even the digits "1004" must reset it to 0.
        CashMachineTimers timer(CashMachineTimers::CMC_SYSTEM_STARTUP_TIMER);
        timer = szText;
        EXPECT_EQ(CashMachineTimers::VALUE_UNKNOWN, timer.Value());
    }
    // The cast makes the null a text argument, which must read as unset.
    CashMachineTimers fromNull(static_cast<LPCTSTR>(nullptr));
    EXPECT_EQ(0, fromNull.Value());
}

TEST(CashMachineTimersTest, TheNameListFollowsTheCashMachinesOwnOrderBehindWhatTheListHeld)
{
    std::vector<zelkString> vNames{"Kept"};
    CashMachineTimers::GetContainedValueList(vNames);
    ASSERT_EQ(31u, vNames.size());
    EXPECT_EQ("Kept", vNames[0]);
    const std::vector<std::string> vStart{"CMC_SYSTEM_STARTUP_TIMER", "CMC_DEVICE_STARTUP_TIMER",
                                          "CMC_ERROR_PULSE_TIMER", "CMC_COIN_DISPENSER_TIMEOUT",
                                          "CMC_SYSTEM_RESET_TIMER", "CMC_BILL_DISPENSER_TIMEOUT"};
    // Index + 1 steps over "Kept": vStart[0] is compared with vNames[1].
    for (size_t nIndex = 0; nIndex < vStart.size(); ++nIndex)
        EXPECT_EQ(vStart[nIndex], std::string(vNames[nIndex + 1]));
    EXPECT_EQ("CMC_BNR_DEVICE_RESPONSE_TIMER", std::string(vNames.back()));
    // With 30 names behind "Kept", finding each of the 30 rows exactly once leaves no room for a
    // duplicate or an unlisted name.
    for (const TimerRow& row : kTimers)
        EXPECT_EQ(1, std::count(vNames.begin(), vNames.end(), zelkString(row.Name))) << row.Name;
}

} // namespace
