// The names of the recycler library's numbers (BnrInterface's conversion members): each
// conversion is a table of data and one lookup. Every text is a constant of the run.
#include "BnrInterface.h"

#include <cstdlib>

namespace
{

// One row of a lookup for numbers with gaps. The row carries its own number because a position
// could not stand for it: in the results table 6044 is followed by 6046.
struct CodeName
{
    // The number as the lookup compares it. In BNR_DEFINE_NAMES this is a magnitude, so a negative
    // number entered there would never match.
    long lCode;
    const char* szName;
};

// A row of a status table: the name and whether the status report treats it as a fault.
struct StatusName
{
    const char* szName;
    // The verdict for the value by itself. The bill storage conversion can still turn a false into
    // a fault for the full state; nothing turns a true back.
    bool bFault;
};

// Scans the rows in order and returns the first match, so with a duplicate number the later row
// would never be reached. N is deduced from the array, so a row can be added without changing a
// count. The returned pointer is a string constant or the caller's own szDefault; nobody frees it.
template <size_t N> const char* FindCodeName(const CodeName (&table)[N], long lCode, const char* szDefault)
{
    for (const CodeName& row : table)
    {
        if (row.lCode == lCode)
            return row.szName;
    }
    return szDefault;
}

// Results and constants, by magnitude.
const CodeName BNR_DEFINE_NAMES[] = {
    {0, " 0 : No Error ( BXR_NO_ERROR: XFS_RC_SUCCESSFUL )"},
    {1, "BXR_API_NOT_OPENED"},
    {2, "BXR_API_FILE_NOT_FOUND"},
    {3, "BXR_API_NO_MEMORY"},
    {4, "BXR_API_INVALID_PARAMETER"},
    {5, "BXR_API_INVALID_HANDLE"},
    {6, "BXR_API_MISSING_DEPENDENCY"},
    {1010, "XFS_E_ILLEGAL"},
    {1011, "XFS_E_NOHARDWARE"},
    {1013, "XFS_E_NOEXIST"},
    {1015, "XFS_E_FAILURE"},
    {1017, "XFS_E_BUSY"},
    {1018, "XFS_E_PARAMETER_INVALID"},
    {1021, "XFS_E_CANCELLED"},
    {1022, "XFS_E_NOT_SUPPORTED"},
    {1023, "XFS_E_FIRMWARE"},
    {1025, "XFS_E_HARDWAREERROR"},
    {2001, "BNRXFS_E_CDR_USER_ERROR"},
    {6010, "XFS_C_CDR_TYPE_NONE"},
    {6011, "XFS_C_CDR_TYPE_DISPENSER"},
    {6012, "XFS_C_CDR_TYPE_RECYCLER"},
    {6013, "XFS_C_CDR_TYPE_ATM"},
    {6014, "XFS_C_CDR_CURR_BILL"},
    {6015, "XFS_C_CDR_CURR_COIN"},
    {6016, "XFS_C_CDR_LCU_DISPENSE"},
    {6017, "XFS_C_CDR_LCU_DEPOSIT"},
    {6018, "XFS_C_CDR_LCU_RECYCLE"},
    {6019, "XFS_C_CDR_LCU_NA"},
    {6020, "XFS_C_CDR_LCU_BAIT_TRAP"},
    {6021, "XFS_C_CDR_LCU_REJECT_CASSETTE"},
    {6022, "XFS_C_CDR_LCU_OVERFLOW_CASSETTE"},
    {6023, "XFS_C_CDR_LCU_BILL_CASSETTE"},
    {6024, "XFS_C_CDR_LCU_COIN_CYLINDER"},
    {6025, "XFS_C_CDR_LCU_COIN_DISPENSER"},
    {6026, "XFS_C_CDR_LCU_RETRACT_CASSETTE"},
    {6027, "XFS_C_CDR_LCU_COUPON"},
    {6028, "XFS_C_CDR_LCU_DOCUMENT"},
    {6029, "XFS_C_CDR_LCU_ESCROW"},
    {6030, "XFS_C_CDR_LCU_UNKNOWN"},
    {6031, "XFS_C_CDR_LCU_OK"},
    {6032, "XFS_C_CDR_LCU_FULL"},
    {6033, "XFS_C_CDR_LCU_HIGH"},
    {6034, "XFS_C_CDR_LCU_LOW"},
    {6035, "XFS_C_CDR_LCU_EMPTY"},
    {6036, "XFS_C_CDR_LCU_INOP"},
    {6037, "XFS_C_CDR_LCU_MISSING"},
    {6038, "XFS_C_CDR_LCU_NO_VALUE"},
    {6039, "XFS_C_CDR_LCU_NO_REF"},
    {6040, "XFS_C_CDR_LCU_NOT_DISPENSEABLE"},
    {6041, "XFS_C_CDR_MIX_ALGORITHM"},
    {6042, "XFS_C_CDR_MIX_TABLE"},
    {6043, "XFS_C_CDR_MIX_DENOM"},
    {6044, "XFS_C_CDR_MXA_MIN_BILLS"},
    {6046, "XFS_C_CDR_DO_DISPENSABLE"},
    {6047, "XFS_C_CDR_DO_DELAYED"},
    {6048, "XFS_C_CDR_DO_LAQ"},
    {6049, "XFS_C_CDR_DO_ALL"},
    {6050, "XFS_C_CDR_NO_VARIANT"},
    {6059, "XFS_C_CDR_LCU_CURRENCY_CASSETTE"},
    {6063, "XFS_C_CDR_MXA_ALGORITHM_BASE"},
    {6064, "XFS_C_CDR_RA_REJECT"},
    {6065, "XFS_C_CDR_RA_RETRACT"},
    {6066, "XFS_C_CDR_RA_STACKER"},
    {6067, "XFS_C_CDR_RA_TRANSPORT"},
    {6068, "XFS_C_CDR_DO_NONE"},
    {6071, "XFS_E_CDR_OFFSET"},
    {6072, "XFS_E_CDR_CASHIN_ACTIVE"},
    {6073, "XFS_E_CDR_CASH_DEVICE_ERROR"},
    {6074, "XFS_E_CDR_CASH_UNIT_ERROR"},
    {6080, "XFS_E_CDR_INVALID_CASH_UNIT"},
    {6081, "XFS_E_CDR_INVALID_CURRENCY"},
    {6085, "XFS_E_CDR_INVALID_MIXNUMBER"},
    {6087, "XFS_E_CDR_NOT_DISPENSABLE"},
    {6088, "XFS_E_CDR_NO_BILLS"},
    {6089, "XFS_E_CDR_NO_CASHIN_STARTED"},
    {6092, "XFS_E_CDR_TOO_MANY_BILLS"},
    {10001, "BXR_USB_CRC"},
    {10002, "BXR_USB_BTSTUFF"},
    {10003, "BXR_USB_DATA_TOGGLE_MISMATCH"},
    {10004, "BXR_USB_STALL_PID"},
    {10005, "BXR_USB_DEV_NOT_RESPONDING"},
    {10006, "BXR_USB_PID_CHECK_FAILURE"},
    {10007, "BXR_USB_UNEXPECTED_PID"},
    {10008, "BXR_USB_DATA_OVERRUN"},
    {10009, "BXR_USB_DATA_UNDERRUN"},
    {10012, "BXR_USB_BUFFER_OVERRUN"},
    {10013, "BXR_USB_BUFFER_UNDERRUN"},
    {10015, "BXR_USB_NOT_ACCESSED"},
    {10016, "BXR_USB_FIFO"},
    {10048, "BXR_USB_ENDPOINT_HALTED"},
    {10256, "BXR_USB_NO_MEMORY"},
    {10257, "BXR_USB_INVALID_URB_FUNCTION"},
    {10258, "BXR_USB_INVALID_PARAMETER"},
    {10259, "BXR_USB_ERROR_BUSY"},
    {10260, "BXR_USB_REQUEST_FAILED"},
    {10261, "BXR_USB_INVALID_PIPE_HANDLE"},
    {10262, "BXR_USB_NO_BANDWIDTH"},
    {10263, "BXR_USB_INTERNAL_HC_ERROR"},
    {10264, "BXR_USB_ERROR_SHORT_TRANSFER"},
    {10265, "BXR_USB_BAD_START_FRAME"},
    {10266, "BXR_USB_ISOCH_REQUEST_FAILED"},
    {10267, "BXR_USB_FRAME_CONTROL_OWNED"},
    {10268, "BXR_USB_FRAME_CONTROL_NOT_OWNED"},
    {10512, "BXR_USB_CANCELED"},
    {10513, "BXR_USB_CANCELING"},
    {10514, "BXR_USB_ALREADY_CONFIGURED"},
    {10515, "BXR_USB_UNCONFIGURED"},
    {10516, "BXR_USB_NO_SUCH_DEVICE"},
    {10517, "BXR_USB_DEVICE_NOT_FOUND"},
    {10518, "BXR_USB_NOT_SUPPORTED"},
    {10519, "BXR_USB_IO_PENDING"},
    {10520, "BXR_USB_IO_TIMEOUT"},
    {10521, "BXR_USB_DEVICE_REMOVED"},
    {10522, "BXR_USB_PIPE_NOT_LINKED"},
    {10523, "BXR_USB_CONNECTED_PIPES"},
    {10524, "BXR_USB_DEVICE_LOCKED"},
};

// The position is the value, from 0 to 22: value 9 gives "BTSE_SPINE_FW". A name inserted or
// removed in the middle would shift all those after it.
const char* const TRANSPORT_SECTION_NAMES[] = {
    "BTSE_UNKNOWN",
    "BTSE_INLET_FW",
    "BTSE_INLET_BW",
    "BTSE_POSITIONER_FW",
    "BTSE_POSITIONER_BW",
    "BTSE_RECOGNITION_SENSOR_FW",
    "BTSE_RECOGNITION_SENSOR_BW",
    "BTSE_RS_SP_INTERFACE_FW",
    "BTSE_RS_SP_INTERFACE_BW",
    "BTSE_SPINE_FW",
    "BTSE_SPINE_BW",
    "BTSE_MODULE_INTERFACE_FW",
    "BTSE_MODULE_INTERFACE_BW",
    "BTSE_MODULE_FW",
    "BTSE_MODULE_BW",
    "BTSE_BT_SP_INTERFACE_FW",
    "BTSE_BT_SP_INTERFACE_BW",
    "BTSE_BOTTOM_TRANSPORT_FW",
    "BTSE_BOTTOM_TRANSPORT_BW",
    "BTSE_BUNDLER_FW",
    "BTSE_BUNDLER_BW",
    "BTSE_OUTLET_FW",
    "BTSE_OUTLET_BW",
};

// The numbers after 0 are single bits, but the lookup compares whole values. A combination such as
// 3 (1 and 2 together) has no row and gets the undefined text.
const CodeName THRESHOLD_NAMES[] = {
    {0, "XFS_S_BIN_OK"},    {1, "XFS_S_BIN_FULL"},    {2, "XFS_S_BIN_HIGH"},         {4, "XFS_S_BIN_LOW"},
    {8, "XFS_S_BIN_EMPTY"}, {16, "XFS_S_BIN_UNKNOWN"}, {32, "XFS_S_BIN_NOTSUPPORTED"},
};

// Kept apart from BNR_DEFINE_NAMES, which has none of these numbers except 0, and there with a
// different text. The rows are matched as they stand, without dropping a sign.
const CodeName CASH_MODULE_STATUS_NAMES[] = {
    {0, "BXR_NO_ERROR"},
    {6152, "XFS_S_CDR_OFFSET"},
    {6153, "XFS_S_CDR_CASHUNIT_CHANGED"},
    {6154, "XFS_S_CDR_CASHUNIT_CONFIGURATION_CHANGED"},
    {6155, "XFS_S_CDR_CASHUNIT_THRESHOLD"},
    {6162, "XFS_S_CDR_DEVICE_STATUS_CHANGED"},
    {6167, "XFS_S_CDR_TRANSPORT_CHANGED"},
    {6174, "XFS_S_CDR_DS_HARDWARE_ERROR"},
    {6175, "XFS_S_CDR_DS_USER_ERROR"},
    {6179, "XFS_S_CDR_DS_OFF_LINE"},
    {6180, "XFS_S_CDR_DS_ON_LINE"},
    {6181, "XFS_S_CDR_DIS_OK"},
    {6182, "XFS_S_CDR_DIS_CU_STATE"},
    {6183, "XFS_S_CDR_DIS_CU_STOP"},
    {6184, "XFS_S_CDR_DIS_CU_UNKNOWN"},
    {6185, "XFS_S_CDR_IS_EMPTY"},
    {6186, "XFS_S_CDR_IS_NOT_EMPTY"},
    {6187, "XFS_S_CDR_IS_UNKNOWN"},
    {6192, "XFS_S_CDR_CASH_TAKEN"},
    {6194, "XFS_S_CDR_SD_OPEN"},
    {6196, "XFS_S_CDR_SD_LOCKED"},
    {6197, "XFS_S_CDR_SD_UNKNOWN"},
    {6198, "XFS_S_CDR_SHT_CLOSED"},
    {6199, "XFS_S_CDR_SHT_OPEN"},
    {6201, "XFS_S_CDR_SHT_NOT_SUPPORTED"},
    {6202, "XFS_S_CDR_SHT_UNKNOWN"},
    {6203, "XFS_S_CDR_TP_OK"},
    {6204, "XFS_S_CDR_TP_INOP"},
    {6206, "XFS_S_CDR_TP_UNKNOWN"},
    {6223, "XFS_S_CDR_CASH_AVAILABLE"},
};

// By value, BNR_INITIALIZING (-6) first.
const char* const INTERFACE_STATUS_NAMES[] = {
    "BNR_INITIALIZING",      "BNR_INITIALIZATION_ERROR", "BNR_NOT_INITIALIZED",
    "BNR_CRITICAL_ERROR",    "BNR_RECOVERABLE_ERROR",    "BNR_HARDWARE_ERROR_RESET_REQUIRED",
    "BNR_READY_TO_INITIALIZE", "BNR_READY_FOR_COMMAND",  "BNR_SHUTDOWN_INITIATED",
};

// By value 0 to 7, then the default row. "BSS_FULL" is a fault only when the caller says so.
const StatusName BILL_STORAGE_NAMES[] = {
    {"BSS_NO_ERROR", false},   {"BSS_ALMOST_EMPTY", false}, {"BSS_EMPTY", false},
    {"BSS_ALMOST_FULL", false}, {"BSS_FULL", false},        {"BSS_NOT_TESTED", false},
    {"BSS_WRONG_DENO", true},  {"BSS_BILLS_NOT_VALID", true}, {"BSS_UNDEFINED_VALUE", true},
};
// The position of "BSS_FULL" in BILL_STORAGE_NAMES. The two must change together, or bFullIsFault
// would act on another state.
const unsigned long BILL_STORAGE_FULL = 4;

// By value 0 to 4, then the default row.
const StatusName OPERATIONAL_NAMES[] = {
    {"OS_OPERATIONAL", false},         {"OS_CHECKING_ERROR", false}, {"OS_NOT_OPERATIONAL", true},
    {"OS_OPERATIONAL_DEGRADED", true}, {"OS_SW_LOCKED", false},      {"OS_UNDEFINED_VALUE", true},
};
// By value like OPERATIONAL_NAMES, but two verdicts are the other way round: for a module, value 1
// (checking error) is a fault and value 3 (degraded) is not. The tables therefore cannot be
// merged.
const StatusName MODULE_OPERATIONAL_NAMES[] = {
    {"OS_OPERATIONAL", false},          {"MOS_CHECKING_ERROR", true}, {"MOS_NOT_OPERATIONAL", true},
    {"OS_OPERATIONAL_DEGRADED", false}, {"OS_SW_LOCKED", false},      {"MOS_UNDEFINED_VALUE", true},
};

// The row of a status table for the value taken as unsigned; the last row for any value
// beyond the others.
template <size_t N> const StatusName& StatusRow(const StatusName (&table)[N], int32_t nValue)
{
    // As unsigned, a negative value becomes a very large one: -1 turns into 4294967295. The one
    // comparison below then catches both ends of the range.
    const uint32_t ulValue = static_cast<uint32_t>(nValue);
    // N - 1 is the index of the default row. The nine bill storage rows give values 0 to 7 their
    // own row, and 8 or more gets row 8, "BSS_UNDEFINED_VALUE". A new state has to go before that
    // last row.
    return table[ulValue < N - 1 ? ulValue : N - 1];
}

// Returns the name in both cases; only strFault tells a fault from a normal state. An empty
// strFault means no fault.
const char* NameWithFault(const StatusName& row, bool bFault, zelkString& strFault)
{
    // Cleared before the test, so a string the caller reuses for several states does not keep the
    // fault of the one before.
    strFault.clear();
    if (bFault)
        strFault = row.szName;
    return row.szName;
}

} // namespace

// The sign is dropped, so -6073 and 6073 both give "XFS_E_CDR_CASH_DEVICE_ERROR". The code is
// first narrowed to 32 bits: where long is 64 bits, 4294961223 also becomes -6073 and finds its
// name.
const char* BnrInterface::ConvertBnrDefineToString(long lCode, bool /*bUnused*/)
{
    // Results are 32-bit: the most negative one has no magnitude and so no name.
    const int32_t nCode = static_cast<int32_t>(lCode);
    // Must come before std::labs: where long is 32 bits, the magnitude of this value does not fit
    // and the call would be undefined behaviour.
    if (nCode == INT32_MIN)
        return "XFS_C_UNDEFINED_VALUE";
    return FindCodeName(BNR_DEFINE_NAMES, std::labs(nCode), "XFS_C_UNDEFINED_VALUE");
}

const char* BnrInterface::ConvertTransportSystemToString(T_BillTransportSection eSection)
{
    const uint32_t ulValue = static_cast<uint32_t>(eSection);
    // Counted from the array itself, so the bound below follows when names are added at the end.
    const size_t nNames = sizeof(TRANSPORT_SECTION_NAMES) / sizeof(TRANSPORT_SECTION_NAMES[0]);
    // The last name is at 22, so 23 and above get the undefined text, as does a negative value,
    // which is very large after the cast.
    return ulValue < nNames ? TRANSPORT_SECTION_NAMES[ulValue] : "BTSE_UNDEFINED_VALUE";
}

const char* BnrInterface::ConvertBnrThresholdToString(T_XfsThresholdStatus eThreshold)
{
    return FindCodeName(THRESHOLD_NAMES, eThreshold, "XFS_S_UNDEFINED_VALUE");
}

// Unlike ConvertBnrDefineToString, a negative status is not matched to its positive counterpart:
// 6174 gives "XFS_S_CDR_DS_HARDWARE_ERROR", while -6174 gets the undefined text.
const char* BnrInterface::ReturnBnrCashModuleStatusString(unsigned long ulStatus)
{
    // Compared as unsigned 32-bit values: no magnitude is taken.
    const uint32_t ulCode = static_cast<uint32_t>(ulStatus);
    for (const CodeName& row : CASH_MODULE_STATUS_NAMES)
    {
        // Both sides are brought to the same 32-bit unsigned type, so the width of long on the
        // platform does not affect the match.
        if (static_cast<uint32_t>(row.lCode) == ulCode)
            return row.szName;
    }
    return "Undefined Cash Module status";
}

const char* BnrInterface::ConvertBnrInterfaceStatusToString(BNRInfStatus eStatus)
{
    const int32_t nStatus = static_cast<int32_t>(eStatus);
    // Both ends are checked before the subtraction below, as the table has no default row to fall
    // back on. A status added outside these two bounds would get the undefined text.
    if (nStatus < BNR_INITIALIZING || nStatus > BNR_SHUTDOWN_INITIATED)
        return "Undefined BNR Interface Status";
    // Subtracting the lowest status moves the range to start at 0: -6 reads index 0, and 1 reads
    // index 7, "BNR_READY_FOR_COMMAND".
    return INTERFACE_STATUS_NAMES[nStatus - BNR_INITIALIZING];
}

// The name is returned and strFault is overwritten on each call. Value 4 returns "BSS_FULL" in
// both cases, but strFault holds it only when bFullIsFault is true and is empty otherwise.
const char* BnrInterface::ConvertBillStorageStatusToString(T_BillStorageStatus eStatus, zelkString& strFault,
                                                           bool bFullIsFault)
{
    const StatusName& row = StatusRow(BILL_STORAGE_NAMES, eStatus);
    const bool bFull = static_cast<uint32_t>(eStatus) == BILL_STORAGE_FULL;
    // The caller's flag can only add a fault. "BSS_WRONG_DENO" is one whatever bFullIsFault says,
    // and the flag has no effect on "BSS_ALMOST_FULL".
    return NameWithFault(row, row.bFault || (bFull && bFullIsFault), strFault);
}

// Value 3 returns "OS_OPERATIONAL_DEGRADED" and puts it in strFault too; value 1 returns
// "OS_CHECKING_ERROR" and leaves strFault empty. Values from 5 up, and negative ones, count as a
// fault.
const char* BnrInterface::ConvertOperationalStatusToString(T_OperationalStatus eStatus, zelkString& strFault)
{
    const StatusName& row = StatusRow(OPERATIONAL_NAMES, eStatus);
    return NameWithFault(row, row.bFault, strFault);
}

// Takes the same status type as ConvertOperationalStatusToString but judges it by the module
// table, so the caller must choose by what the status belongs to. Value 3 leaves strFault empty
// here, and value 1 fills it with "MOS_CHECKING_ERROR".
const char* BnrInterface::ConvertModuleOperationalStatusToString(T_OperationalStatus eStatus, zelkString& strFault)
{
    const StatusName& row = StatusRow(MODULE_OPERATIONAL_NAMES, eStatus);
    return NameWithFault(row, row.bFault, strFault);
}

int BnrInterface::ValidateResultFromQueryCashUnit(T_XfsCashUnit& /*cashUnit*/)
{
    return 0;
}
