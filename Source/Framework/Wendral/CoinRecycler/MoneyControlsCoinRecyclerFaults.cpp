// The coin recycler's faults: the error status reply (a low hopper, or a self-check to be
// asked for) and the self-check reply, whose fault code and byte become the lane's cash
// error keys. A self-check code outside the known table is logged and recorded as the
// critical "CH_UNKNOWN_ERROR": a device that reports itself faulty stops paying out. A
// reply of the wrong size changes nothing (an error status of the wrong size leaves the
// status request unanswered).
#include <algorithm>

#include "CashDeviceManager.h"
#include "MoneyControlsCoinRecycler.h"

#define MMC_FAULT_LOG(level, ...) RecyclerLog(level, __LINE__, __VA_ARGS__)

namespace
{

// One self-check result: the key, whether it is critical, and its parameters ("" for none).
struct SelfCheckFault
{
    const char* szKey = nullptr;
    bool bCritical = true;
    zelkString sParm1;
    zelkString sParm2;
    // A further line logged before the key is added.
    zelkString sNote;
};

zelkString RecyclerFaultNumberText(int n)
{
    zelkString sText;
    sText.Format("%d", n);
    return sText;
}

// The key of a self-check fault code and byte.
SelfCheckFault ClassifyRecyclerSelfCheck(MoneyControlsCoinRecycler& recycler, int iCode, int iFault)
{
    SelfCheckFault fault;
    const zelkString sFault = RecyclerFaultNumberText(iFault);
    // The hopper groups: the hopper digit, then the group.
    const int iHopper = iFault % 10;
    const int iGroup = iFault - iHopper;
    const auto key = [&](const char* szKey, bool bCritical, zelkString sParm1 = zelkString(),
                         zelkString sParm2 = zelkString()) {
        fault.szKey = szKey;
        fault.bCritical = bCritical;
        fault.sParm1 = sParm1;
        fault.sParm2 = sParm2;
    };
    switch (iCode)
    {
    case 1:
        key(iFault == 1   ? "CH_EEPROM_CHKSUM_COIN_ACCEPTOR_ERROR"
            : iFault == 2 ? "CH_EEPROM_CHKSUM_CONTROLLER_ERROR"
                          : "CH_EEPROM_CHKSUM_ERROR",
            true, sFault);
        break;
    case 2:
        if (iFault >= 1 && iFault <= 4)
            key("CH_ACCEPTOR_JAM", true, sFault);
        else if (iFault == 6)
            key("CH_FAULT_SINGULATOR_BELT_SENSOR", true);
        else if (iFault == 8)
            key("CH_SINGULATOR_JAM", true, sFault);
        else if (iFault == 10)
            key("CH_FAULT_COIN_ACCEPTOR_WAKEUP_COIL", true, sFault);
        else
            key("CH_UNKNOWN_FAULT_INDUCT_COIL", true, sFault);
        break;
    case 3:
        key("CH_CREDIT_SENSOR_FAULT", true, sFault);
        break;
    case 4:
        key("CH_PIEZO_SENSOR_FAULT", false, sFault);
        break;
    case 8:
        key(iGroup == 10 ? "CH_CAROUSEL_JAM" : "CH_CAROUSEL_JAM_UNKNOWN", iGroup == 10, RecyclerFaultNumberText(iHopper),
            RecyclerFaultNumberText(iGroup));
        break;
    case 9:
        key("CH_NVRAM_CHKSUM_ERR", true);
        break;
    case 22:
        key("CH_FAULT_THERMISTOR", false);
        break;
    case 23:
        switch (iFault)
        {
        case 1:
        case 6: key("CH_SINGULATOR_JAM", true, sFault); break;
        case 2: key("CH_CONVEYOR_JAM", true, sFault); break;
        case 4: key("CH_PMF_SINGULATOR_NO_TACHS", true); break;
        case 5: key("CH_PMF_CONVEYOR_NO_TACHS", true); break;
        case 8: key("CH_CAROUSEL_JAM", true, "NO_TACHS", sFault); break;
        case 9: key("CH_CAROUSEL_JAM", true, "?", sFault); break;
        case 10: key("CH_COIN_ACCEPTOR_FAULT", true, sFault); break;
        case 11: key("CH_COIN_ACCEPTOR_MISSING_TACH", true, sFault); break;
        case 12: key("CH_COIN_ACCEPTOR_MISSING_DIAMETER_OPTO", true, sFault); break;
        case 13: key("CH_COIN_ACCEPTOR_MISSING_PARK_OPTO", true, sFault); break;
        case 14: key("CH_COIN_ACCEPTOR_COIN_JAM", true, sFault); break;
        case 15: key("CH_COIN_ACCEPTOR_EXCESSIVE_JAM", true, sFault); break;
        default: key("CH_PMF_UNKNOWN", true, sFault); break;
        }
        break;
    case 26:
    {
        const char* szKey = iGroup <= 30  ? "CH_HOPPER_EXIT_JAM"
                            : iGroup == 40 ? "CH_HOPPER_ROTOR_JAM"
                            : iGroup == 50 ? "CH_PSF_BAD_EEPROM_CHECKSUM"
                            : iGroup == 60 ? "CH_POWER_FAIL"
                                           : "CH_PSF_UNKNOWN";
        key(szKey, false, RecyclerFaultNumberText(iHopper), RecyclerFaultNumberText(iGroup));
        break;
    }
    case 27:
        key("CH_LEVEL_SENSOR_ERR", false, sFault);
        break;
    case 32:
        key("CH_VALIDATOR_COMM_ERR", true, sFault);
        break;
    case 33:
        key(iFault == 1   ? "CH_SUPPLY_VOLT_OUTSIDE_25V"
            : iFault == 2 ? "CH_SUPPLY_VOLT_OUTSIDE_5V"
            : iFault == 3 ? "CH_VALIDATOR_SUPPLY_VOLT_OUTSIDE_24V"
            : iFault == 4 ? "CH_VALIDATOR_SUPPLY_VOLT_OUTSIDE_5V"
                          : "CH_SUPPLY_VOLT_OUTSIDE_UNKNOWN",
            true);
        break;
    case 40:
        key("CH_RAM_TEST_FAIL", true);
        break;
    case 48:
        switch (iFault)
        {
        case 1: key("CH_CASH_BOX_REMOVED", false); break;
        case 2: key("CH_HOPPER_TRAY_REMOVED", false, sFault); break;
        case 3: key("CH_NO_HOPPERS", true, sFault); break;
        case 4: key("CH_HOPPER_ID_MISSMATCH", false); break;
        case 5: key("CH_COIN_ACCEPTOR_MISSING", false); break;
        case 6:
        {
            int iDenomination = 0;
            if (recycler.ValidateHoppers(&iDenomination, false))
                key("CH_NO_HOP_LOWEST_COIN", false);
            else
                key("CH_MISSING_HOPPER", false, RecyclerFaultNumberText(iDenomination));
            break;
        }
        case 7: key("CH_MIXED_CURRENCY_CA", false); break;
        case 8: key("CH_MIXED_CURRENCY_HO", false); break;
        case 9: key("CH_I2C_COMM_ERR", true); break;
        default: key("CH_UNKNOWN_DEVICE_NOT_RESPONDING", false); break;
        }
        break;
    case 49:
        switch (iFault)
        {
        case 2: key("CH_CASHBOX_FULL", false); break;
        case 3: key("CH_COIN_ENTRY_BLOCKED", true, sFault); break;
        case 4: key("CH_EXIT_CUP_FULL", true); break;
        case 5: key("CH_ACCEPT_FLAP_JAM", true, sFault); break;
        case 6: key("CH_CASHBOX_FLAP", true); break;
        case 7: key("CH_CAROUSEL_JAM", true, "OPTO", sFault); break;
        case 8: key("CH_CAROUSEL_PUSHER_OPTO", true, sFault); break;
        case 9: key("CH_COIN_ACCEPTOR_DIAMETER_SENSOR_BLOCKED", true, sFault); break;
        case 10: key("CH_COIN_ACCEPTOR_PARK_OPTO_BLOCKED", true, sFault); break;
        default:
        {
            zelkString sOpto;
            sOpto.Format("OPTO:%d", iFault);
            key("CH_RESET_CONTROLLER", true, sOpto);
            fault.sNote = "MMC: *NOTE* Masking CH_FAULT_OPTO_SENSOR_UNKNOWN to CH_RESET_CONTROLLER to work around a "
                          "Money Control Issue.";
            break;
        }
        }
        break;
    case 50:
        key("CH_BATTERY_FAULT", false);
        break;
    case 51:
        key(iFault == 1 ? "CH_SINGULATOR_DOOR_OPEN" : iFault == 3 ? "CH_CAROUSEL_LID_OPEN" : "CH_DOOR_OPEN_UNKNOWN",
            false, sFault);
        break;
    case 53:
        key(iFault == 1 ? "CH_RTC_FAULT" : "CH_RTC_FAULT_UNKNOWN", true);
        break;
    case 54:
        switch (iFault)
        {
        case 1: key("CH_FWE_CA_BAD_FW_ID", false); break;
        case 2: key("CH_FWE_CA_FW_TOO_OLD", false); break;
        case 3: key("CH_FWE_HO_BAD_FW_ID", false); break;
        case 4: key("CH_FWE_HO_FW_TOO_OLD", false); break;
        case 5: key("CH_FWE_HO_BAD_BUILD_ID", false); break;
        case 6: key("CH_FWE_CA_BAD_BUILD_ID", false); break;
        case 7:
        case 10:
        case 11: key("CH_RESET_CONTROLLER", true, sFault); break;
        case 8: key("CH_FWE_CA_PROGRAMMING_ERR", true); break;
        case 9:
        {
            int iDenomination = 0;
            if (recycler.ValidateHoppers(&iDenomination, false))
                key("CH_FWE_HO_BAD_DB_CONFIG", true);
            else
                key("CH_MISSING_HOPPER", false, RecyclerFaultNumberText(iDenomination));
            break;
        }
        case 12: key("CH_FWE_STACK_OVERFLOW", true); break;
        default: key("CH_FWE_UNKNOWN", false); break;
        }
        break;
    case 55:
        key("CH_SINGULATOR_FLUSH_TIMEOUT", true, sFault);
        break;
    case 56:
        key(iFault == 1   ? "CH_OVER_CURRENT_+5V_RAIL"
            : iFault == 2 ? "CH_OVER_CURRENT_HOPPER_RAIL"
            : iFault == 3 ? "CH_OVER_CURRENT_SOLENOID_RAIL"
                          : "CH_OVER_CURRENT_UNKNOWN",
            true);
        break;
    default:
        key("CH_UNKNOWN_ERROR", true);
        fault.sNote.Format("MMC: Unknown error: %d, %d", iCode, iFault);
        break;
    }
    return fault;
}

} // namespace

bool MoneyControlsCoinRecycler::PurgeBusyError()
{
    const bool bBusy = std::any_of(m_vErrorList.begin(), m_vErrorList.end(),
                                   [](const MMCErrorData& error) { return error.sErrorDescriptor == "CH_BUSY"; });
    if (!bBusy)
        return false;
    MMC_FAULT_LOG(3, "MMC: Fault found in Perform Error Check, purging all previous errors.");
    m_vErrorList.clear();
    RemoveDeviceErrorStatus("CH_BUSY");
    return true;
}

void MoneyControlsCoinRecycler::ProcessErrorStatusReply(const Exchange& ex)
{
    if (ex.iReplyLength != 2)
    {
        MMC_FAULT_LOG(2, "MMC: Coin Acceptor Error Status returned with wrong size data: %d", ex.iReplyLength);
        m_RespondedToStatusRequest = false;
        return;
    }
    const int iDevice = ex.Reply(0);
    const int iFault = ex.Reply(1);
    m_iLastDeviceNum = iDevice;
    m_iLastFaultCode = iFault;
    if (iDevice >= 1 && iDevice <= 8 && iFault == 1)
    {
        const MMCHopperData hopper = FindHopperbyNumber(iDevice);
        PurgeBusyError();
        if (hopper.iNumber != -1)
            AddDeviceErrorDetail("CH_LOW_COIN_ERROR", hopper.sDisplay.c_str());
        UpdateHardwareStatus(CoinHandler_HARDWARE_ERROR, false);
        return;
    }
    if (iDevice != 0 || iFault != 0)
    {
        LogStatusMessage(__FILE__, __LINE__, true, true, "DEVICE_ERROR:%d-%d", iDevice, iFault);
        MMC_FAULT_LOG(2, "MMC: Preform Self-Check being called");
        AddQueueCommand(232, nullptr, 0, true, 0, false);
        UpdateHardwareStatus(CoinHandler_HARDWARE_ERROR, false);
        return;
    }
    MMC_FAULT_LOG(2, "MMC: Coin Acceptor Requested Error Status, but no Error Present");
    if (!GetLastDispenseError().empty())
        SetRecyclerTimer(CashMachineTimers::CMC_MMC_REQ_ACTIVITY_REGISTER_TIMER, 1000);
    else
        RequestStatus();
    m_vErrorList.clear();
}

void MoneyControlsCoinRecycler::ProcessSelfCheck(const Exchange& ex)
{
    if (ex.iReplyLength != 2)
    {
        MMC_FAULT_LOG(2, "MMC: Perform Self Check Response returned with wrong size data: %d", ex.iReplyLength);
        return;
    }
    const unsigned char cCode = ex.Reply(0);
    const unsigned char cFault = ex.Reply(1);
    MMC_FAULT_LOG(2, "MMC: Received Perform Self Check Response - %x, %x", cCode, cFault);
    LogStatusMessage(__FILE__, __LINE__, true, true, "SELF_CHECK");
    if (bInitilizing && cCode != 0)
    {
        MMC_FAULT_LOG(2, "MMC: Error detected during startup, skipping process until the device is up.");
        return;
    }
    bool bMajor = false;
    if (cCode == 0)
    {
        MMC_FAULT_LOG(3, "MMC: Perform System Check Reported OK");
        m_vErrorList.clear();
    }
    else
    {
        PurgeBusyError();
        if (cCode == 48)
            m_bRequestVersionOnErrorClear = true;
        const SelfCheckFault fault = ClassifyRecyclerSelfCheck(*this, cCode, cFault);
        if (!fault.sNote.empty())
            MMC_FAULT_LOG(2, "%s", fault.sNote.c_str());
        MMC_FAULT_LOG(2, "MMC: Self check fault %d, %d: %s", cCode, cFault, fault.szKey);
        const char* szParm1 = fault.sParm1.empty() ? nullptr : fault.sParm1.c_str();
        const char* szParm2 = fault.sParm2.empty() ? nullptr : fault.sParm2.c_str();
        if (fault.bCritical)
            AddDeviceErrorDetail(true, fault.szKey, szParm1, szParm2, nullptr, true);
        else
            AddDeviceErrorDetail(fault.szKey, szParm1, szParm2);
        bMajor = fault.bCritical;
    }
    MMC_FAULT_LOG(3, "MMC: STOP ERROR count for MMC is %d", m_DeviceErrorList.GetStatusDetailLength());
    if (bMajor && (cCode != m_cStoredCode || cFault != m_cStoredFault))
    {
        m_cStoredCode = cCode;
        m_cStoredFault = cFault;
        ProcessErrorAutoDumpRequest(true, false);
    }
    MMC_FAULT_LOG(3, "MMC:  CASH: done creating BA error list...");
}

