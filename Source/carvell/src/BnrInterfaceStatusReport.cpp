// BnrInterface's hardware status report: every status field of the machine, its modules and
// the base status as a "<Status>" element, the most severe error among them as the error key,
// and the cash unit at fault. The code tables are one table of data; the lookups derive
// from it.
#include "BnrInterface.h"

#include <algorithm>

#include "AppLogging.h"
#include "carvell.h"

namespace
{

const char STATUS_REPORT_SOURCE[] = "src/BnrInterface";

// The field tables of the report.
enum StatusTable
{
    TABLE_SYSTEM_OPERATIONAL,
    TABLE_SYSTEM_ERROR,
    TABLE_BILL_TRANSPORT,      // system, spine, recycler, loader
    TABLE_BILL_TRANSPORT_MAIN, // main module
    TABLE_SYSTEM_BILL_STORAGE,
    TABLE_SYSTEM_CASH_TYPE,
    TABLE_MODULE_ERROR, // spine, recycler
    TABLE_LOADER_ERROR,
    TABLE_MAIN_ERROR,
    TABLE_CASHBOX_ERROR,
    TABLE_BUNDLER_ERROR,
    TABLE_RECYCLER_CASH_TYPE,
    TABLE_LOADER_CASH_TYPE,
    TABLE_RECYCLER_FUNCTIONAL,
    TABLE_LOADER_FUNCTIONAL,
    TABLE_BUNDLER_FUNCTIONAL,
    TABLE_DEVICE,
    TABLE_DISPENSER,
    TABLE_STACKER,
    TABLE_SAFE_DOOR,
    TABLE_SHUTTER,
    TABLE_TRANSPORT
};

const int64_t OTHER_CODE = INT64_MIN; // the row of every code not listed

// One row: the code, its description, its error key and its severity. A key of null raises
// no error; a key that starts with '-' follows the element key; any other key stands as
// written. A gated row raises its error only while the fourth recycler row has a recycler.
struct StatusCodeRow
{
    StatusTable eTable;
    int64_t llCode;
    const char* szDescription;
    const char* szKey;
    int nSeverity;
    bool bGated;
};

const StatusCodeRow STATUS_CODES[] = {
    {TABLE_SYSTEM_OPERATIONAL, 0, "SOS_OPERATIONAL", nullptr, 0, false},
    {TABLE_SYSTEM_OPERATIONAL, 1, "SOS_IDLE", nullptr, 0, false},
    {TABLE_SYSTEM_OPERATIONAL, 2, "SOS_NOT_OPERATIONAL", "System_operationalStatus-SOS_NOT_OPERATIONAL", 500, false},
    {TABLE_SYSTEM_OPERATIONAL, 3, "SOS_RESETED", "System_operationalStatus-SOS_RESETED", 500, false},
    {TABLE_SYSTEM_OPERATIONAL, OTHER_CODE, "Error", "SYSTEM_operationalStatus-Error", 500, false},

    {TABLE_SYSTEM_ERROR, 0, "SEC_NO_ERROR", nullptr, 0, false},
    {TABLE_SYSTEM_ERROR, 1, "SEC_OPENED", "System_errorCode-SEC_OPENED", 911, false},
    {TABLE_SYSTEM_ERROR, 2, "SEC_UNLOCKED", "System_errorCode-SEC_UNLOCKED", 911, false},
    {TABLE_SYSTEM_ERROR, OTHER_CODE, "Error", "System_errorCode-Error", 499, false},

    {TABLE_BILL_TRANSPORT, 0, "BTS_OK", nullptr, 0, false},
    {TABLE_BILL_TRANSPORT, 1, "BTS_BILL_STOP", "-BTS_BILL_STOP", 851, false},
    {TABLE_BILL_TRANSPORT, 2, "BTS_BILL_JAM", "-BTS_BILL_JAM", 852, false},
    {TABLE_BILL_TRANSPORT, 3, "BTS_BILL_ERROR", "-BTS_BILL_ERROR", 853, false},
    {TABLE_BILL_TRANSPORT, 4, "BTS_TRANSPORT_ERROR", "-BTS_TRANSPORT_ERROR", 854, false},
    {TABLE_BILL_TRANSPORT, OTHER_CODE, "Error", "-Error", 499, false},

    {TABLE_BILL_TRANSPORT_MAIN, 0, "BTS_OK", nullptr, 0, false},
    {TABLE_BILL_TRANSPORT_MAIN, 1, "BTS_BILL_STOP", "-BTS_BILL_STOP", 841, false},
    {TABLE_BILL_TRANSPORT_MAIN, 2, "BTS_BILL_JAM", "-BTS_BILL_JAM", 842, false},
    {TABLE_BILL_TRANSPORT_MAIN, 3, "BTS_BILL_ERROR", "-BTS_BILL_ERROR", 843, false},
    {TABLE_BILL_TRANSPORT_MAIN, 4, "BTS_TRANSPORT_ERROR", "-BTS_TRANSPORT_ERROR", 844, false},
    {TABLE_BILL_TRANSPORT_MAIN, OTHER_CODE, "Error", "-Error", 499, false},

    {TABLE_SYSTEM_BILL_STORAGE, 0, "SBSS_UNKNOWN", "-SBSS_UNKNOWN", 500, false},
    {TABLE_SYSTEM_BILL_STORAGE, 1, "SBSS_ERROR", "-SBSS_ERROR", 500, false},
    {TABLE_SYSTEM_BILL_STORAGE, 2, "SBSS_NO_CHANGE", nullptr, 0, false},
    {TABLE_SYSTEM_BILL_STORAGE, 3, "SBSS_OK", nullptr, 0, false},
    {TABLE_SYSTEM_BILL_STORAGE, 4, "SBSS_WARNING", nullptr, 0, false},
    {TABLE_SYSTEM_BILL_STORAGE, OTHER_CODE, "Error", "-Error", 500, false},

    {TABLE_SYSTEM_CASH_TYPE, 0, "SCTS_UNKNOWN", "-SCTS_UNKNOWN", 500, true},
    {TABLE_SYSTEM_CASH_TYPE, 1, "SCTS_OK", nullptr, 0, false},
    {TABLE_SYSTEM_CASH_TYPE, 2, "SCTS_WARNING", "-SCTS_WARNING", 500, false},
    {TABLE_SYSTEM_CASH_TYPE, 3, "SCTS_ERROR", "-SCTS_ERROR", 500, false},
    {TABLE_SYSTEM_CASH_TYPE, OTHER_CODE, "Error", "-Error", 499, false},

    {TABLE_MODULE_ERROR, 0, "MODEC_NO_ERROR", nullptr, 0, false},
    {TABLE_MODULE_ERROR, 1, "MODEC_COM_BREAKDOWN", "-MODEC_COM_BREAKDOWN", 500, false},
    {TABLE_MODULE_ERROR, 2, "MODEC_INCOMPATIBLE_MODULE", "-MODEC_INCOMPATIBLE_MODULE", 500, false},
    {TABLE_MODULE_ERROR, 3, "MODEC_MISSING_MODULE", "-MODEC_MISSING_MODULE", 500, false},
    {TABLE_MODULE_ERROR, 4, "MODEC_OPENED", "-MODEC_OPENED", 911, false},
    {TABLE_MODULE_ERROR, 5, "MODEC_WRONG_MODULE_TYPE", "-MODEC_WRONG_MODULE_TYPE", 500, false},
    {TABLE_MODULE_ERROR, 6, "MODEC_BOOT_RUNNING", "-MODEC_BOOT_RUNNING", 500, false},
    {TABLE_MODULE_ERROR, 7, "MODEC_CANNOT_EXTRACT_BILL", "-MODEC_CANNOT_EXTRACT_BILL", 500, false},
    {TABLE_MODULE_ERROR, 8, "MODEC_INCOMPATIBLE_SOFTWARE", "-MODEC_INCOMPATIBLE_SOFTWARE", 500, false},
    {TABLE_MODULE_ERROR, 9, "MODEC_MODULE_NOT_DETECTED", "-MODEC_MODULE_NOT_DETECTED", 500, false},
    {TABLE_MODULE_ERROR, 10, "MODEC_SHUTTER_CLOSED", "-MODEC_SHUTTER_CLOSED", 500, false},
    {TABLE_MODULE_ERROR, OTHER_CODE, "Error", "-Error", 499, false},

    {TABLE_LOADER_ERROR, 0, "MODEC_NO_ERROR", nullptr, 0, false},
    {TABLE_LOADER_ERROR, 1, "MODEC_COM_BREAKDOWN", "-MODEC_COM_BREAKDOWN", 610, false},
    {TABLE_LOADER_ERROR, 2, "MODEC_INCOMPATIBLE_MODULE", "-MODEC_INCOMPATIBLE_MODULE", 610, false},
    {TABLE_LOADER_ERROR, 3, "MODEC_MISSING_MODULE", "-MODEC_MISSING_MODULE", 610, false},
    {TABLE_LOADER_ERROR, 4, "MODEC_OPENED", "-MODEC_OPENED", 911, false},
    {TABLE_LOADER_ERROR, 5, "MODEC_WRONG_MODULE_TYPE", "-MODEC_WRONG_MODULE_TYPE", 500, false},
    {TABLE_LOADER_ERROR, 6, "MODEC_BOOT_RUNNING", "-MODEC_BOOT_RUNNING", 500, false},
    {TABLE_LOADER_ERROR, 7, "MODEC_CANNOT_EXTRACT_BILL", "-MODEC_CANNOT_EXTRACT_BILL", 500, false},
    {TABLE_LOADER_ERROR, 8, "MODEC_INCOMPATIBLE_SOFTWARE", "-MODEC_INCOMPATIBLE_SOFTWARE", 500, false},
    {TABLE_LOADER_ERROR, 9, "MODEC_MODULE_NOT_DETECTED", "-MODEC_MODULE_NOT_DETECTED", 500, false},
    {TABLE_LOADER_ERROR, 10, "MODEC_SHUTTER_CLOSED", "-MODEC_SHUTTER_CLOSED", 500, false},
    {TABLE_LOADER_ERROR, OTHER_CODE, "Error", "-Error", 499, false},

    {TABLE_MAIN_ERROR, 0, "MMEC_NO_ERROR", nullptr, 0, false},
    {TABLE_MAIN_ERROR, 1, "MMEC_INCOMPATIBLE_SW", "-MMEC_INCOMPATIBLE_SW", 500, false},
    {TABLE_MAIN_ERROR, 2, "MMEC_OPENED", "-MMEC_OPENED", 911, false},
    {TABLE_MAIN_ERROR, 3, "MMEC_BOOT_RUNNING", "-MMEC_BOOT_RUNNING", 500, false},
    {TABLE_MAIN_ERROR, OTHER_CODE, "Error", "-Error", 499, false},

    {TABLE_CASHBOX_ERROR, 0, "CEC_NO_ERROR", nullptr, 0, false},
    {TABLE_CASHBOX_ERROR, 1, "CEC_COM_BREAKDOWN", "-CEC_COM_BREAKDOWN", 601, false},
    {TABLE_CASHBOX_ERROR, 2, "CEC_INCOMPATIBLE_MODULE", "-CEC_INCOMPATIBLE_MODULE", 602, false},
    {TABLE_CASHBOX_ERROR, 3, "CEC_MODULE_MISSING", "-CEC_MODULE_MISSING", 699, false},
    {TABLE_CASHBOX_ERROR, 5, "CEC_WRONG_MODULE_TYPE", "-CEC_WRONG_MODULE_TYPE", 602, false},
    {TABLE_CASHBOX_ERROR, 6, "CEC_BOOT_RUNNING", "-CEC_BOOT_RUNNING", 601, false},
    {TABLE_CASHBOX_ERROR, 9, "CEC_MODULE_NOT_DETECTED", "-CEC_MODULE_NOT_DETECTED", 601, false},
    {TABLE_CASHBOX_ERROR, 10, "CEC_SHUTTER_CLOSED", "-CEC_SHUTTER_CLOSED", 601, false},
    {TABLE_CASHBOX_ERROR, 11, "CEC_NO_COM", "-CEC_NO_COM", 601, false},
    {TABLE_CASHBOX_ERROR, OTHER_CODE, "Error", "-Error", 499, false},

    {TABLE_BUNDLER_ERROR, 0, "BUEC_NO_ERROR", nullptr, 0, false},
    {TABLE_BUNDLER_ERROR, 1, "BUEC_CANNOT_FIND_MARK", "-BUEC_CANNOT_FIND_MARK", 500, false},
    {TABLE_BUNDLER_ERROR, 2, "BUEC_CANNOT_INIT_WITH_BILLS", "-BUEC_CANNOT_INIT_WITH_BILLS", 500, false},
    {TABLE_BUNDLER_ERROR, 3, "BUEC_INIT_REQUIRED", "-BUEC_INIT_REQUIRED", 500, false},
    {TABLE_BUNDLER_ERROR, OTHER_CODE, "Error", "-Error", 499, false},

    {TABLE_RECYCLER_CASH_TYPE, 0, "CTS_UNKNOWN", "-CTS_UNKNOWN", 500, true},
    {TABLE_RECYCLER_CASH_TYPE, 1, "CTS_OK", nullptr, 0, false},
    {TABLE_RECYCLER_CASH_TYPE, 2, "CTS_WRONG_SETTING", "-CTS_WRONG_SETTING", 500, false},
    {TABLE_RECYCLER_CASH_TYPE, 3, "CTS_WRONG_BILLS", "-CTS_WRONG_BILLS", 500, false},
    {TABLE_RECYCLER_CASH_TYPE, 4, "CTS_BILLS_NOT_VALID", "-CTS_BILLS_NOT_VALID", 500, false},
    {TABLE_RECYCLER_CASH_TYPE, OTHER_CODE, "Error", "-Error", 499, false},

    {TABLE_LOADER_CASH_TYPE, 0, "CTS_UNKNOWN", "-CTS_UNKNOWN", 500, false},
    {TABLE_LOADER_CASH_TYPE, 1, "CTS_OK", nullptr, 0, false},
    {TABLE_LOADER_CASH_TYPE, 2, "CTS_WRONG_SETTING", "-CTS_WRONG_SETTING", 500, false},
    {TABLE_LOADER_CASH_TYPE, 3, "CTS_WRONG_BILLS", "-CTS_WRONG_BILLS", 500, false},
    {TABLE_LOADER_CASH_TYPE, 4, "CTS_BILLS_NOT_VALID", "-CTS_BILLS_NOT_VALID", 500, false},
    {TABLE_LOADER_CASH_TYPE, OTHER_CODE, "Error", "-Error", 499, false},

    {TABLE_RECYCLER_FUNCTIONAL, 0, "RFS_UNKNOWN", nullptr, 0, false},
    {TABLE_RECYCLER_FUNCTIONAL, 1, "RFS_POSITIONNED", nullptr, 0, false},
    {TABLE_RECYCLER_FUNCTIONAL, 2, "RFS_PARKING", nullptr, 0, false},
    {TABLE_RECYCLER_FUNCTIONAL, 3, "RFS_PARKED", nullptr, 0, false},
    {TABLE_RECYCLER_FUNCTIONAL, OTHER_CODE, "Error", "-Error", 499, false},

    {TABLE_LOADER_FUNCTIONAL, 0, "PFS_UNKNOWN", nullptr, 0, false},
    {TABLE_LOADER_FUNCTIONAL, 1, "PFS_POSITIONNED", nullptr, 0, false},
    {TABLE_LOADER_FUNCTIONAL, 2, "PFS_PREFEEDED", nullptr, 0, false},
    {TABLE_LOADER_FUNCTIONAL, OTHER_CODE, "Error", "-Error", 499, false},

    {TABLE_BUNDLER_FUNCTIONAL, 0, "BUFS_UNKNOWN", nullptr, 0, false},
    {TABLE_BUNDLER_FUNCTIONAL, 1, "BUFS_POSITIONNED", nullptr, 0, false},
    {TABLE_BUNDLER_FUNCTIONAL, OTHER_CODE, "Error", "-Error", 500, false},

    {TABLE_DEVICE, 6174, "XFS_S_CDR_DS_HARDWARE_ERROR", "-XFS_S_CDR_DS_HARDWARE_ERROR", 400, false},
    {TABLE_DEVICE, 6175, "XFS_S_CDR_DS_USER_ERROR", "-XFS_S_CDR_DS_USER_ERROR", 600, false},
    {TABLE_DEVICE, 6179, "XFS_S_CDR_DS_OFF_LINE", "-XFS_S_CDR_DS_OFF_LINE", 200, false},
    {TABLE_DEVICE, 6180, "XFS_S_CDR_DS_ON_LINE", nullptr, 0, false},
    {TABLE_DEVICE, OTHER_CODE, "Error", "-Error", 499, false},

    {TABLE_DISPENSER, 6181, "XFS_S_CDR_DIS_OK", nullptr, 0, false},
    {TABLE_DISPENSER, 6182, "XFS_S_CDR_DIS_CU_STATE", nullptr, 0, false},
    {TABLE_DISPENSER, 6183, "XFS_S_CDR_DIS_CU_STOP", "-XFS_S_CDR_DIS_CU_STOP", 500, false},
    {TABLE_DISPENSER, 6184, "XFS_S_CDR_DIS_CU_UNKNOWN", "-XFS_S_CDR_DIS_CU_UNKNOWN", 500, false},
    {TABLE_DISPENSER, OTHER_CODE, "Error", "-Error", 499, false},

    {TABLE_STACKER, 6185, "XFS_S_CDR_IS_EMPTY", nullptr, 0, false},
    {TABLE_STACKER, 6186, "XFS_S_CDR_IS_NOT_EMPTY", nullptr, 0, false},
    {TABLE_STACKER, OTHER_CODE, "UnknownError", "-Error", 500, false},

    {TABLE_SAFE_DOOR, 6194, "XFS_S_CDR_SD_OPEN", nullptr, 0, false},
    {TABLE_SAFE_DOOR, 6196, "XFS_S_CDR_SD_LOCKED", nullptr, 0, false},
    {TABLE_SAFE_DOOR, 6197, "XFS_S_CDR_SD_UNKNOWN", nullptr, 0, false},
    {TABLE_SAFE_DOOR, OTHER_CODE, "Error", "-Error", 499, false},

    {TABLE_SHUTTER, 6198, "XFS_S_CDR_SHT_CLOSED", nullptr, 0, false},
    {TABLE_SHUTTER, 6199, "XFS_S_CDR_SHT_OPEN", nullptr, 0, false},
    {TABLE_SHUTTER, OTHER_CODE, "Error", "-Error", 499, false},

    {TABLE_TRANSPORT, 6203, "XFS_S_CDR_TP_OK", nullptr, 0, false},
    {TABLE_TRANSPORT, 6204, "XFS_S_CDR_TP_INOP", "-XFS_S_CDR_TP_INOP", 500, false},
    {TABLE_TRANSPORT, OTHER_CODE, "Error", "-Error", 499, false},
};

// The row of the code in its table; the table's "other" row for a code it does not list.
const StatusCodeRow& FindStatusCode(StatusTable eTable, uint32_t ulCode)
{
    const StatusCodeRow* pOther = nullptr;
    for (const StatusCodeRow& row : STATUS_CODES)
    {
        if (row.eTable != eTable)
            continue;
        if (row.llCode == static_cast<int64_t>(static_cast<int32_t>(ulCode)))
            return row;
        if (row.llCode == OTHER_CODE)
            pOther = &row;
    }
    return *pOther;
}

// How a field of a module or of the system is looked up.
enum FieldKind
{
    FIELD_TABLE,       // a code table
    FIELD_OPERATIONAL, // ConvertOperationalStatusToString
    FIELD_STORAGE,     // ConvertBillStorageStatusToString
    FIELD_SECTION      // ConvertTransportSystemToString, never an error
};

struct ModuleField
{
    const char* szName;
    int nPosition; // word of the overview entry
    FieldKind eKind;
    StatusTable eTable;
};

struct ModuleDescription
{
    uint32_t ulFirstType;
    uint32_t ulLastType;
    const char* szStem; // "%1d" takes the recycler number
    int nOperationalSeverity;
    bool bCashBox;
    bool bStorageKeyOnOperational; // bill storage keys built on "-operationalStatus"
    ModuleField fields[7];
};

const ModuleDescription MODULES[] = {
    {0xE0000, 0xE0000, "SYSTEM_mainModule-", 501, false, false,
     {{"errorCode", 2, FIELD_TABLE, TABLE_MAIN_ERROR},
      {"operationalStatus", 1, FIELD_OPERATIONAL, TABLE_MAIN_ERROR},
      {"billTransportStatus", 3, FIELD_TABLE, TABLE_BILL_TRANSPORT_MAIN},
      {"billTransportSection", 4, FIELD_SECTION, TABLE_MAIN_ERROR}}},
    {0xE0100, 0xE0100, "SYSTEM_spine-", 500, false, false,
     {{"operationalStatus", 1, FIELD_OPERATIONAL, TABLE_MODULE_ERROR},
      {"errorCode", 2, FIELD_TABLE, TABLE_MODULE_ERROR},
      {"billTransportStatus", 3, FIELD_TABLE, TABLE_BILL_TRANSPORT},
      {"billTransportSection", 4, FIELD_SECTION, TABLE_MODULE_ERROR}}},
    {0xE0200, 0xE0200, "SYSTEM_cashbox-", 600, true, true,
     {{"operationalStatus", 1, FIELD_OPERATIONAL, TABLE_CASHBOX_ERROR},
      {"errorCode", 2, FIELD_TABLE, TABLE_CASHBOX_ERROR},
      {"billStorageStatus", 3, FIELD_STORAGE, TABLE_CASHBOX_ERROR}}},
    {0xE0301, 0xE0307, "SYSTEM_recycler-%1d-", 500, false, false,
     {{"operationalStatus", 1, FIELD_OPERATIONAL, TABLE_MODULE_ERROR},
      {"errorCode", 2, FIELD_TABLE, TABLE_MODULE_ERROR},
      {"billTransportStatus", 3, FIELD_TABLE, TABLE_BILL_TRANSPORT},
      {"billTransportSection", 4, FIELD_SECTION, TABLE_MODULE_ERROR},
      {"billStorageStatus", 5, FIELD_STORAGE, TABLE_MODULE_ERROR},
      {"cashTypeStatus", 6, FIELD_TABLE, TABLE_RECYCLER_CASH_TYPE},
      {"functionalStatus", 7, FIELD_TABLE, TABLE_RECYCLER_FUNCTIONAL}}},
    {0xE0401, 0xE0401, "SYSTEM_loader-", 500, false, true,
     {{"operationalStatus", 1, FIELD_OPERATIONAL, TABLE_LOADER_ERROR},
      {"errorCode", 2, FIELD_TABLE, TABLE_LOADER_ERROR},
      {"billStorageStatus", 3, FIELD_STORAGE, TABLE_LOADER_ERROR},
      {"billTransportStatus", 4, FIELD_TABLE, TABLE_BILL_TRANSPORT},
      {"billTransportSection", 5, FIELD_SECTION, TABLE_LOADER_ERROR},
      {"cashTypeStatus", 6, FIELD_TABLE, TABLE_LOADER_CASH_TYPE},
      {"functionalStatus", 7, FIELD_TABLE, TABLE_LOADER_FUNCTIONAL}}},
    {0xE0500, 0xE0500, "SYSTEM_bundler-", 500, false, true,
     {{"operationalStatus", 1, FIELD_OPERATIONAL, TABLE_BUNDLER_ERROR},
      {"errorCode", 2, FIELD_TABLE, TABLE_BUNDLER_ERROR},
      {"billStorageStatus", 3, FIELD_STORAGE, TABLE_BUNDLER_ERROR},
      {"functionalStatus", 4, FIELD_TABLE, TABLE_BUNDLER_FUNCTIONAL}}},
};
const int BILL_STORAGE_SEVERITY = 600;

const struct
{
    const char* szElement;
    size_t nOffset;
    StatusTable eTable;
} SYSTEM_FIELDS[] = {
    {"SYSTEM_operationalStatus", BNR_SS_OPERATIONAL_STATUS, TABLE_SYSTEM_OPERATIONAL},
    {"SYSTEM_errorCode", BNR_SS_ERROR_CODE, TABLE_SYSTEM_ERROR},
    {"SYSTEM_billTransportStatus", BNR_SS_BILL_TRANSPORT_STATUS, TABLE_BILL_TRANSPORT},
    {"SYSTEM_billStorageStatus", BNR_SS_BILL_STORAGE_STATUS, TABLE_SYSTEM_BILL_STORAGE},
    {"SYSTEM_cashTypeStatus", BNR_SS_CASH_TYPE_STATUS, TABLE_SYSTEM_CASH_TYPE},
}, BASE_FIELDS[] = {
    {"deviceStatus", BNR_BS_DEVICE_STATUS, TABLE_DEVICE},
    {"dispenserStatus", BNR_BS_DISPENSER_STATUS, TABLE_DISPENSER},
    {"intermediateStackerStatus", BNR_BS_INTERMEDIATE_STACKER_STATUS, TABLE_STACKER},
    {"safeDoorStatus", BNR_BS_SAFE_DOOR_STATUS, TABLE_SAFE_DOOR},
    {"shutterStatus", BNR_BS_SHUTTER_STATUS, TABLE_SHUTTER},
    {"transportStatus", BNR_BS_TRANSPORT_STATUS, TABLE_TRANSPORT},
};

const char BANNER_64[] = "****************************************************************";

} // namespace

namespace
{

// Appends the field's element and raises its error: the shared step of the three walks.
void ReportTableField(BnrInterface& bnr, zelkString& strReport, zelkString& strErrorKey, int& nSeverity,
                      const zelkString& strElement, uint32_t ulCode, StatusTable eTable)
{
    const StatusCodeRow& row = FindStatusCode(eTable, ulCode);
    zelkString strPart;
    bnr.FormatDeviceStatusAsXML(strPart, strElement, ulCode, row.szDescription);
    strReport += strPart;
    if (row.szKey == nullptr || (row.bGated && bnr.m_RecyclerConfig[3].Recycler == 0))
        return;
    if (row.szKey[0] == '-')
        bnr.UpdateErrorKeyIfMoreSevere(row.nSeverity, strErrorKey, nSeverity, strElement, row.szKey, "");
    else
        bnr.UpdateErrorKeyIfMoreSevere(row.nSeverity, strErrorKey, nSeverity, row.szKey, "", "");
}

} // namespace

void BnrInterface::FormatDeviceStatusAsXML(zelkString& strOut, zelkString strKey, unsigned long ulValue,
                                           zelkString strDescription)
{
    strOut.Format("<Status><Key>%s</Key><Value>%u</Value><Description>%s</Description></Status>", strKey.c_str(),
                  static_cast<unsigned>(ulValue), strDescription.c_str());
}

bool BnrInterface::UpdateErrorKeyIfMoreSevere(int nSeverity, zelkString& strErrorKey, int& nErrorSeverity,
                                              zelkString strPart1, zelkString strPart2, zelkString strPart3)
{
    AppLog(LogNormal, STATUS_REPORT_SOURCE, __LINE__, "*******> BnrInterface::UpdateErrorKeyIfMoreSevere:: %d : '%s', '%s','%s' ********",
           nSeverity, strPart1.c_str(), strPart2.c_str(), strPart3.c_str());
    if (nSeverity < nErrorSeverity)
        return false;
    nErrorSeverity = nSeverity;
    strErrorKey = strPart1 + strPart2 + strPart3;
    return true;
}

int BnrInterface::CheckAndReportHardwareStatusInformation()
{
    AppLog(LogNormal, STATUS_REPORT_SOURCE, __LINE__, "BnrInterface::CheckAndReportHardwareStatusInformation()...");
    pthread_mutex_lock(&m_BnrInterfaceDataStructs_lock);
    ++m_CS_DataStructures_locked;
    m_bHardwareError = false;
    zelkString strErrorKey;
    int nSeverity = 0;
    ClearErrorCondition();

    zelkString strReport = "<HardwareStatus>";
    const BNRInfStatus eStatus = m_eInterfaceStatus;
    const bool bInterfaceDown = (eStatus == BNR_NOT_INITIALIZED || eStatus == BNR_CRITICAL_ERROR);
    if (bInterfaceDown || !m_GetSystemStatus_valid || !m_GetStatus_valid)
    {
        zelkString strElement;
        strElement.Format("<InterfaceError><Status>%s</Status><Desc>%s</Desc><ErrorState>%s:%s:%s</ErrorState></InterfaceError>",
                          bInterfaceDown ? "Error" : "Busy", m_sHardwareErrorKey.c_str(), m_sHardwareErrorParm1.c_str(),
                          m_sHardwareErrorParm2.c_str(), m_sHardwareErrorParm3.c_str());
        strReport += strElement;
    }
    else
    {
        ReportSystemFields(strReport, strErrorKey, nSeverity);
        ReportModules(strReport, strErrorKey, nSeverity);
        ReportBaseStatusFields(strReport, strErrorKey, nSeverity);
    }
    strReport += "</HardwareStatus>";
    SendDetailedStatusWhenAsked(strReport);

    if (nSeverity > 0)
    {
        m_bHardwareError = true;
        if (strErrorKey == "deviceStatus-XFS_S_CDR_DS_OFF_LINE" || strErrorKey == "deviceStatus-XFS_S_CDR_DS_USER_ERROR")
            AppLog(LogImportant, STATUS_REPORT_SOURCE, __LINE__, "Do not Report %s as the first hardware Error", strErrorKey.c_str());
        m_sHardwareErrorKey = strErrorKey;
        if (!LocateHardwareErrorStatus(m_sHardwareErrorParm1, m_sHardwareErrorParm2, m_sHardwareErrorParm3))
            AppLog(LogImportant, STATUS_REPORT_SOURCE, __LINE__, "Unable to Locate Device Error Detected: %s", strErrorKey.c_str());
        AppLog(LogImportant, STATUS_REPORT_SOURCE, __LINE__, "%s", BANNER_64);
        AppLog(LogImportant, STATUS_REPORT_SOURCE, __LINE__, "*** CheckAndReportHardwareStatusInformation( )");
        AppLog(LogImportant, STATUS_REPORT_SOURCE, __LINE__, "*** Returning Error(%d):'%s' *****", nSeverity, strErrorKey.c_str());
        AppLog(LogImportant, STATUS_REPORT_SOURCE, __LINE__, "%s", BANNER_64);
    }
    --m_CS_DataStructures_locked;
    pthread_mutex_unlock(&m_BnrInterfaceDataStructs_lock);
    return nSeverity;
}

void BnrInterface::ReportSystemFields(zelkString& strReport, zelkString& strErrorKey, int& nSeverity)
{
    for (const auto& field : SYSTEM_FIELDS)
        ReportTableField(*this, strReport, strErrorKey, nSeverity, field.szElement, BnrGetU32(m_GetSystemStatus.bytes, field.nOffset), field.eTable);
}

void BnrInterface::ReportBaseStatusFields(zelkString& strReport, zelkString& strErrorKey, int& nSeverity)
{
    for (const auto& field : BASE_FIELDS)
    {
        const uint32_t ulCode = BnrGetU32(m_GetStatus.bytes, field.nOffset);
        if (field.eTable == TABLE_STACKER && ulCode == 6186)
            AppLog(LogWarning, STATUS_REPORT_SOURCE, __LINE__, "Work Aroung BNR MEI BUG, intermediateStackerStatus-XFS_S_CDR_IS_NOT_EMPTY");
        ReportTableField(*this, strReport, strErrorKey, nSeverity, field.szElement, ulCode, field.eTable);
    }
}

void BnrInterface::ReportModules(zelkString& strReport, zelkString& strErrorKey, int& nSeverity)
{
    const uint32_t ulModules = std::min<uint32_t>(BnrGetU32(m_GetSystemStatus.bytes, BNR_SS_MODULE_SIZE), BNR_SS_MODULE_CAPACITY);
    for (uint32_t n = 0; n < ulModules; ++n)
    {
        const unsigned char* pEntry = m_GetSystemStatus.bytes + BNR_SS_MODULES + n * BNR_SS_MODULE_ENTRY_SIZE;
        const uint32_t ulType = BnrGetU32(pEntry, 0);
        const ModuleDescription* pModule = nullptr;
        for (const ModuleDescription& module : MODULES)
        {
            if (ulType >= module.ulFirstType && ulType <= module.ulLastType)
                pModule = &module;
        }
        if (pModule == nullptr)
        {
            LogAndRecordFailure(STATUS_REPORT_SOURCE, __LINE__, "Unknow Module Type in the m_GetSystemStatus.moduleStatusOverviews[] : %u, 0x%04X",
                                ulType, ulType);
            continue;
        }
        zelkString strStem;
        strStem.Format(pModule->szStem, static_cast<int>(ulType - 0xE0300));
        for (const ModuleField& field : pModule->fields)
        {
            if (field.szName == nullptr)
                break;
            const uint32_t ulCode = BnrGetU32(pEntry, 4 * static_cast<size_t>(field.nPosition));
            const zelkString strElement = strStem + field.szName;
            if (field.eKind == FIELD_TABLE)
            {
                ReportTableField(*this, strReport, strErrorKey, nSeverity, strElement, ulCode, field.eTable);
                continue;
            }
            zelkString strFault;
            const char* szDescription = nullptr;
            int nFieldSeverity = pModule->nOperationalSeverity;
            zelkString strKeyBase = strElement;
            if (field.eKind == FIELD_OPERATIONAL)
                szDescription = ConvertOperationalStatusToString(static_cast<T_OperationalStatus>(ulCode), strFault);
            else if (field.eKind == FIELD_STORAGE)
            {
                szDescription = ConvertBillStorageStatusToString(static_cast<T_BillStorageStatus>(ulCode), strFault, pModule->bCashBox);
                nFieldSeverity = BILL_STORAGE_SEVERITY;
                if (pModule->bStorageKeyOnOperational)
                    strKeyBase = strStem + "operationalStatus";
            }
            else
                szDescription = ConvertTransportSystemToString(static_cast<T_BillTransportSection>(ulCode));
            zelkString strPart;
            FormatDeviceStatusAsXML(strPart, strElement, ulCode, szDescription);
            strReport += strPart;
            if (!strFault.empty())
                UpdateErrorKeyIfMoreSevere(nFieldSeverity, strErrorKey, nSeverity, strKeyBase, "-", strFault);
        }
    }
}

void BnrInterface::SendDetailedStatusWhenAsked(const zelkString& strReport)
{
    if (!m_bSendDetailedStatus || !m_bClientConnected)
    {
        m_sLastHardwareStatusReport.clear();
        return;
    }
    if (strReport == m_sLastHardwareStatusReport && !m_bSendHardwareUpdateToClient)
        return;
    m_sLastHardwareStatusReport = strReport;
    zelkString strText;
    strText.Format("%s%s", "", strReport.c_str());
    ControlMessagePacketPtr pPacket(NewControlMessagePacket(CMT_UNSOLICITED_STATUS_DATA, strText));
    if (m_pControlCallback != nullptr)
        m_pControlCallback(pPacket.get());
    m_bSendHardwareUpdateToClient = false;
}

bool BnrInterface::LocateHardwareErrorStatus(zelkString& strUnitName, zelkString& strUnitStatus, zelkString& strUnitThreshold)
{
    strUnitName.clear();
    strUnitStatus.clear();
    strUnitThreshold.clear();
    bool bFound = false;
    for (uint32_t n = 0; n < LogicalUnitCount(m_QueryCashUnit); ++n)
    {
        const uint32_t ulStatus = BnrGetU32(m_QueryCashUnit.bytes, BnrLogicalUnitOffset(n) + BNR_LCU_STATUS);
        if (ulStatus == XFS_C_CDR_LCU_OK)
            continue;
        bFound = true;
        const unsigned char* pPhysical = LinkedPhysicalUnit(m_QueryCashUnit, n);
        strUnitName = pPhysical == nullptr ? zelkString() : UnitNameText(pPhysical);
        strUnitStatus = ConvertBnrDefineToString(static_cast<int32_t>(ulStatus), false);
        strUnitThreshold.clear();
        AppLog(LogImportant, STATUS_REPORT_SOURCE, __LINE__, "Entry %d in Logical Cash Unit List status = %u", static_cast<int>(n),
               ulStatus);
    }
    for (uint32_t n = 0; n < PhysicalUnitCount(m_QueryCashUnit); ++n)
    {
        const unsigned char* pPhysical = m_QueryCashUnit.bytes + BnrPhysicalUnitOffset(n);
        const uint32_t ulStatus = BnrGetU32(pPhysical, BNR_PCU_STATUS);
        if (ulStatus == XFS_C_CDR_LCU_OK)
            continue;
        bFound = true;
        AppLog(LogImportant, STATUS_REPORT_SOURCE, __LINE__, "Entry %d in Logical Cash Unit List status = %u", static_cast<int>(n),
               ulStatus);
        strUnitName = UnitNameText(pPhysical);
        strUnitStatus = ConvertBnrDefineToString(static_cast<int32_t>(ulStatus), false);
        strUnitThreshold = ConvertBnrThresholdToString(static_cast<T_XfsThresholdStatus>(BnrGetU32(pPhysical, BNR_PCU_THRESHOLD_STATUS)));
    }
    return bFound;
}
