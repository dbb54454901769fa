// The timers that the cash devices of one cash device thread share. The number of a value
// is the timer id given to the thread's TimerControl; its name is the text by which state
// tables name the timer.
//
// - VALUE_UNKNOWN is 0 here: a text that names no timer, in any other case or spelling,
//   sets it, and it reads back as "VALUE_UNKNOWN".
// - Construction and assignment from a number store it as it is; a number that names no
//   timer reads back as "VALUE_ERROR".
// - GetContainedValueList appends the 30 timer names in the cash machine's own order,
//   without "VALUE_UNKNOWN".
//
// An object holds its number only; the names are constants.
//
// Generated from Descriptions/CashMachineTimers.txt by Tools/Generator/generate.py: change the
// description and run the generator again rather than editing this file.
#pragma once

#include <cstdint>
#include <vector>

#include "TypedDataEnumeration.h"
#include "WinTypes.h"
#include "ZelkString.h"

// A timer of the cash device thread.
class CashMachineTimers : public TypedDataEnumeration
{
public:
    enum ContainedValues : int32_t
    {
        VALUE_UNKNOWN = 0,
        CMC_SYNC_REQUEST_TIMER = 1001,
        CMC_HARDWARE_OFFLINE_TIMER = 1002,
        CMC_SYSTEM_RESET_TIMER = 1003,
        CMC_SYSTEM_STARTUP_TIMER = 1004,
        CMC_INIT_CHECK_INIT_TIMER = 1005,
        CMC_DEVICE_STARTUP_TIMER = 1006,
        CMC_BILL_DISP_BUSY_STATUS_REQUEST_TIMER = 1007,
        CMC_BILL_DISP_IN_TRANS_STATUS_REQUEST_TIMER = 1008,
        CMC_ERROR_PULSE_TIMER = 1009,
        CMC_COIN_DISPENSER_TIMEOUT = 1010,
        CMC_BILL_DISPENSER_TIMEOUT = 1011,
        CMC_STOP_COLLECT_TIMER = 1012,
        CMC_BILL_STUCK_AUDIO_TIMEOUT = 1013,
        CMC_BILL_JAMMED_ERROR_TIMEOUT = 1014,
        CMC_DEVICE_REQUEST_TIMEOUT = 1015,
        CMC_SPECIFIC_DEVICE_REQUEST_TIMEOUT = 1016,
        CMC_COIN_DISPENSER_DETAIL_TIMER = 1017,
        CMC_MMC_REQ_MONEY_IN_TIMER = 2001,
        CMC_MMC_REQ_ACTIVITY_REGISTER_TIMER = 2002,
        CMC_MMC_REQ_SIMPLE_STATUS_TIMER = 2003,
        CMC_MMC_PENDING_DISPENSE_TIMER = 2004,
        CMC_MMC_PROCESS_QUEUE_TIMER = 2005,
        CMC_BKD_DISPENSE_INFO_TIMER = 2006,
        CMC_BKD_POLL_STATUS_TIMER = 2007,
        CMC_MEI_FIRMWARE_TIMER = 2008,
        CMC_MMC_PURGE_CAROUSEL_TIMER = 2009,
        CMC_MMC_DELAY_DISPENSE_DETAIL_TIMER = 2010,
        CMC_BNR_DEVICE_STALE_TOTALS_RETRY_TIMER = 2030,
        CMC_BNR_DEVICE_WATCHDOG_TIMER = 2031,
        CMC_BNR_DEVICE_RESPONSE_TIMER = 2032,
        VALUE_END_OF_LIST = 2033
    };

    CashMachineTimers();
    CashMachineTimers(const int& nValue);
    CashMachineTimers(const ContainedValues& eValue);
    CashMachineTimers(LPCTSTR szValue);
    CashMachineTimers(const CashMachineTimers& src) : TypedDataEnumeration(src), m_Value(src.m_Value) {}
    ~CashMachineTimers() override;

    CashMachineTimers& operator=(const CashMachineTimers& src)
    {
        m_Value = src.m_Value;
        return *this;
    }
    CashMachineTimers& operator=(const int& nValue)
    {
        m_Value = nValue;
        return *this;
    }

    int Value() const { return m_Value; }
    operator int() const { return m_Value; }
    operator ContainedValues() const { return static_cast<ContainedValues>(m_Value); }

    bool operator==(const CashMachineTimers& other) const { return m_Value == other.m_Value; }
    bool operator==(const int& nValue) const { return m_Value == nValue; }
    bool operator==(const ContainedValues& eValue) const { return m_Value == eValue; }
    virtual bool operator==(LPCTSTR szValue) const;

    virtual CashMachineTimers& operator=(LPCTSTR szValue);
    virtual zelkString StringOf() const;

    static void GetContainedValueList(std::vector<zelkString>& vecValues);

    CashMachineTimers& operator=(const ContainedValues& eValue)
    {
        m_Value = eValue;
        return *this;
    }

protected:
    virtual void AssignValue(LPCTSTR szValue);

    int32_t m_Value;
};
