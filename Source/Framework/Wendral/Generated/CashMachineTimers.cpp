// Generated from Descriptions/CashMachineTimers.txt by Tools/Generator/generate.py: change the
// description and run the generator again rather than editing this file.
#include "CashMachineTimers.h"

#include "EnumerationValueTable.h"

// CashMachineTimers

namespace
{
constexpr EnumerationValue s_CashMachineTimersValues[] = {
    { CashMachineTimers::CMC_SYNC_REQUEST_TIMER, "CMC_SYNC_REQUEST_TIMER" },
    { CashMachineTimers::CMC_HARDWARE_OFFLINE_TIMER, "CMC_HARDWARE_OFFLINE_TIMER" },
    { CashMachineTimers::CMC_SYSTEM_RESET_TIMER, "CMC_SYSTEM_RESET_TIMER" },
    { CashMachineTimers::CMC_SYSTEM_STARTUP_TIMER, "CMC_SYSTEM_STARTUP_TIMER" },
    { CashMachineTimers::CMC_INIT_CHECK_INIT_TIMER, "CMC_INIT_CHECK_INIT_TIMER" },
    { CashMachineTimers::CMC_DEVICE_STARTUP_TIMER, "CMC_DEVICE_STARTUP_TIMER" },
    { CashMachineTimers::CMC_BILL_DISP_BUSY_STATUS_REQUEST_TIMER, "CMC_BILL_DISP_BUSY_STATUS_REQUEST_TIMER" },
    { CashMachineTimers::CMC_BILL_DISP_IN_TRANS_STATUS_REQUEST_TIMER, "CMC_BILL_DISP_IN_TRANS_STATUS_REQUEST_TIMER" },
    { CashMachineTimers::CMC_ERROR_PULSE_TIMER, "CMC_ERROR_PULSE_TIMER" },
    { CashMachineTimers::CMC_COIN_DISPENSER_TIMEOUT, "CMC_COIN_DISPENSER_TIMEOUT" },
    { CashMachineTimers::CMC_BILL_DISPENSER_TIMEOUT, "CMC_BILL_DISPENSER_TIMEOUT" },
    { CashMachineTimers::CMC_STOP_COLLECT_TIMER, "CMC_STOP_COLLECT_TIMER" },
    { CashMachineTimers::CMC_BILL_STUCK_AUDIO_TIMEOUT, "CMC_BILL_STUCK_AUDIO_TIMEOUT" },
    { CashMachineTimers::CMC_BILL_JAMMED_ERROR_TIMEOUT, "CMC_BILL_JAMMED_ERROR_TIMEOUT" },
    { CashMachineTimers::CMC_DEVICE_REQUEST_TIMEOUT, "CMC_DEVICE_REQUEST_TIMEOUT" },
    { CashMachineTimers::CMC_SPECIFIC_DEVICE_REQUEST_TIMEOUT, "CMC_SPECIFIC_DEVICE_REQUEST_TIMEOUT" },
    { CashMachineTimers::CMC_COIN_DISPENSER_DETAIL_TIMER, "CMC_COIN_DISPENSER_DETAIL_TIMER" },
    { CashMachineTimers::CMC_MMC_REQ_MONEY_IN_TIMER, "CMC_MMC_REQ_MONEY_IN_TIMER" },
    { CashMachineTimers::CMC_MMC_REQ_ACTIVITY_REGISTER_TIMER, "CMC_MMC_REQ_ACTIVITY_REGISTER_TIMER" },
    { CashMachineTimers::CMC_MMC_REQ_SIMPLE_STATUS_TIMER, "CMC_MMC_REQ_SIMPLE_STATUS_TIMER" },
    { CashMachineTimers::CMC_MMC_PENDING_DISPENSE_TIMER, "CMC_MMC_PENDING_DISPENSE_TIMER" },
    { CashMachineTimers::CMC_MMC_PROCESS_QUEUE_TIMER, "CMC_MMC_PROCESS_QUEUE_TIMER" },
    { CashMachineTimers::CMC_BKD_DISPENSE_INFO_TIMER, "CMC_BKD_DISPENSE_INFO_TIMER" },
    { CashMachineTimers::CMC_BKD_POLL_STATUS_TIMER, "CMC_BKD_POLL_STATUS_TIMER" },
    { CashMachineTimers::CMC_MEI_FIRMWARE_TIMER, "CMC_MEI_FIRMWARE_TIMER" },
    { CashMachineTimers::CMC_MMC_PURGE_CAROUSEL_TIMER, "CMC_MMC_PURGE_CAROUSEL_TIMER" },
    { CashMachineTimers::CMC_MMC_DELAY_DISPENSE_DETAIL_TIMER, "CMC_MMC_DELAY_DISPENSE_DETAIL_TIMER" },
    { CashMachineTimers::CMC_BNR_DEVICE_STALE_TOTALS_RETRY_TIMER, "CMC_BNR_DEVICE_STALE_TOTALS_RETRY_TIMER" },
    { CashMachineTimers::CMC_BNR_DEVICE_WATCHDOG_TIMER, "CMC_BNR_DEVICE_WATCHDOG_TIMER" },
    { CashMachineTimers::CMC_BNR_DEVICE_RESPONSE_TIMER, "CMC_BNR_DEVICE_RESPONSE_TIMER" },
};
constexpr EnumerationValueTable s_CashMachineTimersNames(s_CashMachineTimersValues);
// The order of GetContainedValueList.
constexpr LPCTSTR s_CashMachineTimersListOrder[] = {
    "CMC_SYSTEM_STARTUP_TIMER",
    "CMC_DEVICE_STARTUP_TIMER",
    "CMC_ERROR_PULSE_TIMER",
    "CMC_COIN_DISPENSER_TIMEOUT",
    "CMC_SYSTEM_RESET_TIMER",
    "CMC_BILL_DISPENSER_TIMEOUT",
    "CMC_STOP_COLLECT_TIMER",
    "CMC_MEI_FIRMWARE_TIMER",
    "CMC_SYNC_REQUEST_TIMER",
    "CMC_BILL_STUCK_AUDIO_TIMEOUT",
    "CMC_BILL_JAMMED_ERROR_TIMEOUT",
    "CMC_DEVICE_REQUEST_TIMEOUT",
    "CMC_SPECIFIC_DEVICE_REQUEST_TIMEOUT",
    "CMC_COIN_DISPENSER_DETAIL_TIMER",
    "CMC_BILL_DISP_BUSY_STATUS_REQUEST_TIMER",
    "CMC_BILL_DISP_IN_TRANS_STATUS_REQUEST_TIMER",
    "CMC_HARDWARE_OFFLINE_TIMER",
    "CMC_INIT_CHECK_INIT_TIMER",
    "CMC_MMC_REQ_MONEY_IN_TIMER",
    "CMC_MMC_REQ_SIMPLE_STATUS_TIMER",
    "CMC_MMC_PENDING_DISPENSE_TIMER",
    "CMC_MMC_PROCESS_QUEUE_TIMER",
    "CMC_MMC_REQ_ACTIVITY_REGISTER_TIMER",
    "CMC_MMC_PURGE_CAROUSEL_TIMER",
    "CMC_MMC_DELAY_DISPENSE_DETAIL_TIMER",
    "CMC_BKD_DISPENSE_INFO_TIMER",
    "CMC_BKD_POLL_STATUS_TIMER",
    "CMC_BNR_DEVICE_STALE_TOTALS_RETRY_TIMER",
    "CMC_BNR_DEVICE_WATCHDOG_TIMER",
    "CMC_BNR_DEVICE_RESPONSE_TIMER",
};
} // namespace

CashMachineTimers::CashMachineTimers() : m_Value(VALUE_UNKNOWN) {}

CashMachineTimers::CashMachineTimers(const int& nValue) : m_Value(nValue) {}

CashMachineTimers::CashMachineTimers(const ContainedValues& eValue) : m_Value(eValue) {}

CashMachineTimers::CashMachineTimers(LPCTSTR szValue) : m_Value(VALUE_UNKNOWN)
{
    AssignValue(szValue);
}

CashMachineTimers::~CashMachineTimers() {}

bool CashMachineTimers::operator==(LPCTSTR szValue) const
{
    return EnumerationValueTable::SameText(StringOf(), szValue);
}

CashMachineTimers& CashMachineTimers::operator=(LPCTSTR szValue)
{
    AssignValue(szValue);
    return *this;
}

zelkString CashMachineTimers::StringOf() const
{
    if (m_Value == VALUE_UNKNOWN)
        return "VALUE_UNKNOWN";
    zelkString sName = s_CashMachineTimersNames.NameOf(m_Value);
    if (sName.empty())
        sName = "VALUE_ERROR";
    return sName;
}

void CashMachineTimers::GetContainedValueList(std::vector<zelkString>& vecValues)
{
    for (LPCTSTR szName : s_CashMachineTimersListOrder)
        vecValues.push_back(szName);
}

void CashMachineTimers::AssignValue(LPCTSTR szValue)
{
    m_Value = s_CashMachineTimersNames.NumberOf(szValue);
    if (m_Value == -1)
        m_Value = VALUE_UNKNOWN;
}
