/* The note recycler's control library as the server calls it: unmangled C functions, three
 * callbacks and the records they fill. On these machines the library is our own stand-in
 * (libBnrCtlL32.so, this folder), a thin client of the recycler simulator reached over the
 * Unix-domain socket that BNRSIM_SOCKET names.
 *
 * Records are byte blocks of fixed size. Every field is a 32-bit little-endian value (or a
 * short text) at the offset given here, never a long or a pointer, so that the layout is
 * the same on the 32-bit lane and on these machines. Read and write fields with
 * BnrGetU32/BnrPutU32; a link between records is a number, never an address.
 *
 * Codes that the server and the simulator must agree on and that the callers do not fix
 * themselves are chosen here, once. */
#ifndef BNRCTLL32_H
#define BNRCTLL32_H

#include <stddef.h>
#include <stdint.h>

#ifdef __cplusplus
extern "C" {
#endif

/* ---- Results ---------------------------------------------------------------------------
 * A negative result is a failure; its magnitude names it. A started operation returns its
 * identification id (1 or more) and reports its end through the completion callback. */
#define BXR_NO_ERROR 0
#define BXR_API_NOT_OPENED 1
#define XFS_E_ILLEGAL 1010
#define XFS_E_NOHARDWARE 1011
#define XFS_E_FAILURE 1015
#define XFS_E_BUSY 1017
#define XFS_E_PARAMETER_INVALID 1018
#define XFS_E_CANCELLED 1021
#define XFS_E_NOT_SUPPORTED 1022
#define XFS_E_HARDWAREERROR 1025
#define XFS_E_CDR_CASHIN_ACTIVE 6072
#define XFS_E_CDR_CASH_UNIT_ERROR 6074
#define XFS_E_CDR_INVALID_CASH_UNIT 6080
#define XFS_E_CDR_NOT_DISPENSABLE 6087
#define XFS_E_CDR_NO_CASHIN_STARTED 6089

/* What the stand-in answers for its own link: no simulator to reach is "no hardware"; a
 * simulator that answers garbage, does not answer or goes away is a hardware error. */
#define BNRSIM_RESULT_NO_DEVICE (-XFS_E_NOHARDWARE)
#define BNRSIM_RESULT_LINK_ERROR (-XFS_E_HARDWAREERROR)

/* ---- Operation ids of completions and intermediate events ------------------------------ */
#define XFS_O_CDR_DISPENSE 6108
#define XFS_O_CDR_RESET 6117
#define XFS_O_CDR_CASH_IN_START 6121
#define XFS_O_CDR_CASH_IN 6122
#define XFS_O_CDR_CASH_IN_END 6123
#define XFS_O_CDR_EMPTY 6125
#define XFS_O_CDR_PRESENT 6126
#define BNRXFS_O_CDR_PARK 30043

/* Reason of an intermediate event for a note the recycler refused. */
#define XFS_I_CDR_BILL_REFUSED 6209

/* ---- Status events --------------------------------------------------------------------- */
#define XFS_S_CDR_CASHUNIT_CHANGED 6153
#define XFS_S_CDR_CASHUNIT_CONFIGURATION_CHANGED 6154
#define XFS_S_CDR_CASHUNIT_THRESHOLD 6155
#define XFS_S_CDR_DEVICE_STATUS_CHANGED 6162
#define XFS_S_CDR_TRANSPORT_CHANGED 6167
#define XFS_S_CDR_DS_HARDWARE_ERROR 6174
#define XFS_S_CDR_DS_USER_ERROR 6175
#define XFS_S_CDR_DS_OFF_LINE 6179
#define XFS_S_CDR_DS_ON_LINE 6180
#define XFS_S_CDR_SHT_CLOSED 6198
#define XFS_S_CDR_SHT_OPEN 6199
#define XFS_S_CDR_CASH_TAKEN 6192
#define XFS_S_CDR_CASH_AVAILABLE 6223

/* ---- Constants of the records ---------------------------------------------------------- */
#define XFS_C_CDR_MIX_ALGORITHM 6041
#define XFS_C_CDR_LCU_RECYCLE 6018
#define XFS_C_CDR_LCU_DEPOSIT 6017
#define XFS_C_CDR_LCU_OK 6031
#define XFS_C_CDR_LCU_FULL 6032
#define XFS_C_CDR_LCU_EMPTY 6035

/* Threshold states of a physical unit: one bit each, 0 is "ok". */
#define XFS_S_BIN_OK 0
#define XFS_S_BIN_FULL 1
#define XFS_S_BIN_HIGH 2
#define XFS_S_BIN_LOW 4
#define XFS_S_BIN_EMPTY 8

/* Vendor enumerations, each stored as a 32-bit value. */
typedef int32_t T_BillTransportSection;
typedef int32_t T_XfsThresholdStatus;
typedef int32_t T_BillStorageStatus;
typedef int32_t T_OperationalStatus;

/* ---- Records ----------------------------------------------------------------------------
 * Sizes and offsets in bytes. */

/* System status: five codes, then the list of module status overviews (capacity set by
 * the caller, at most 13), each a module type and seven type-dependent fields. */
#define BNR_SYSTEM_STATUS_SIZE 444
#define BNR_SS_OPERATIONAL_STATUS 0
#define BNR_SS_ERROR_CODE 4
#define BNR_SS_BILL_TRANSPORT_STATUS 8
#define BNR_SS_BILL_STORAGE_STATUS 12
#define BNR_SS_CASH_TYPE_STATUS 16
#define BNR_SS_MODULE_MAX_SIZE 20
#define BNR_SS_MODULE_SIZE 24
#define BNR_SS_MODULES 28
#define BNR_SS_MODULE_ENTRY_SIZE 32
#define BNR_SS_MODULE_CAPACITY 13

/* Base status: fourteen 32-bit words, six of them in use. */
#define BNR_BASE_STATUS_SIZE 56
#define BNR_BS_DEVICE_STATUS 0
#define BNR_BS_DISPENSER_STATUS 4
#define BNR_BS_INTERMEDIATE_STACKER_STATUS 8
#define BNR_BS_SAFE_DOOR_STATUS 12
#define BNR_BS_SHUTTER_STATUS 16
#define BNR_BS_TRANSPORT_STATUS 20

/* Cash units (T_XfsCashUnit): the transport count, the logical unit list (capacity set by
 * the caller in its maxSize, at most 83) and the physical unit list (at most 10). */
#define BNR_CASH_UNIT_SIZE 21297
#define BNR_CU_TRANSPORT_COUNT 0
#define BNR_CU_LOGICAL_LIST 4
#define BNR_CU_PHYSICAL_LIST 20679
/* A unit list: its maximum size, its size, then the entries. */
#define BNR_LIST_MAX_SIZE 0
#define BNR_LIST_SIZE 4
#define BNR_LIST_ENTRIES 8
#define BNR_LOGICAL_CAPACITY 83
#define BNR_LOGICAL_ENTRY_SIZE 249
#define BNR_LOGICAL_LIST_SIZE (BNR_LIST_ENTRIES + BNR_LOGICAL_CAPACITY * BNR_LOGICAL_ENTRY_SIZE)
#define BNR_PHYSICAL_CAPACITY 10
#define BNR_PHYSICAL_ENTRY_SIZE 61
#define BNR_PHYSICAL_LIST_SIZE (BNR_LIST_ENTRIES + BNR_PHYSICAL_CAPACITY * BNR_PHYSICAL_ENTRY_SIZE)
/* A logical unit, offsets within its entry. The two counts come before the status word,
 * the second being the unit's note count; five counters follow it. */
#define BNR_LCU_NUMBER 0
#define BNR_LCU_VALUE 4
#define BNR_LCU_INITIAL_COUNT 8
#define BNR_LCU_COUNT 12
#define BNR_LCU_STATUS 16
#define BNR_LCU_COUNTERS 20        /* five counters: cash-in, dispensed, rejected, retracted, presented */
#define BNR_LCU_COUNTER_COUNT 5
#define BNR_LCU_PHYSICAL_NUMBER 40 /* 1-based position in the physical list; 0 for none */
#define BNR_LCU_CU_KIND 44         /* XFS_C_CDR_LCU_RECYCLE or XFS_C_CDR_LCU_DEPOSIT */
#define BNR_LCU_CURRENCY 48        /* three letters and a NUL */
/* A physical unit, offsets within its entry. Its name is a zero-padded five-byte text. */
#define BNR_PCU_NAME 0
#define BNR_PCU_NAME_SIZE 5
#define BNR_PCU_COUNT 5
#define BNR_PCU_STATUS 9
#define BNR_PCU_THRESHOLD_STATUS 13
#define BNR_PCU_LOW_THRESHOLD 17
#define BNR_PCU_HIGH_THRESHOLD 21
#define BNR_PCU_CAPACITY 25

/* Denominations: the capacity (set by the caller, at most 61), the size, then entries of a
 * three-letter currency code with its NUL and the note value. */
#define BNR_DENOMINATION_LIST_SIZE 1594
#define BNR_DL_MAX_SIZE 0
#define BNR_DL_SIZE 4
#define BNR_DL_ENTRIES 8
#define BNR_DL_ENTRY_SIZE 26
#define BNR_DL_CAPACITY 61
#define BNR_DE_CURRENCY 0
#define BNR_DE_VALUE 4

/* Dispense request: the mix number, the amount, the currency code with its NUL. */
#define BNR_DISPENSE_REQUEST_SIZE 184
#define BNR_DR_MIX_NUMBER 0
#define BNR_DR_AMOUNT 8
#define BNR_DR_CURRENCY 176

/* Cash order, as the cash-in intermediate events and the cash-in-end and dispense
 * completions deliver it: the item count, the amount, then up to 20 items of a 1-based
 * logical unit number and a note count. */
#define BNR_CASH_ORDER_SIZE 180
#define BNR_CO_CURRENCY 0
#define BNR_CO_ITEM_COUNT 8
#define BNR_CO_AMOUNT 12
#define BNR_CO_ITEMS 20
#define BNR_CO_ITEM_SIZE 8
#define BNR_CO_ITEM_CAPACITY 20

typedef struct { unsigned char bytes[BNR_SYSTEM_STATUS_SIZE]; } T_BnrSystemStatus;
typedef struct { unsigned char bytes[BNR_BASE_STATUS_SIZE]; } T_BnrBaseStatus;
typedef struct { unsigned char bytes[BNR_CASH_UNIT_SIZE]; } T_XfsCashUnit;
typedef struct { unsigned char bytes[BNR_DENOMINATION_LIST_SIZE]; } T_BnrDenominationList;
typedef struct { unsigned char bytes[BNR_DISPENSE_REQUEST_SIZE]; } T_XfsDispenseRequest;
typedef struct { unsigned char bytes[BNR_CASH_ORDER_SIZE]; } T_XfsCashOrder;

static inline uint32_t BnrGetU32(const void* pRecord, size_t nOffset)
{
    const unsigned char* p = (const unsigned char*)pRecord + nOffset;
    return (uint32_t)p[0] | ((uint32_t)p[1] << 8) | ((uint32_t)p[2] << 16) | ((uint32_t)p[3] << 24);
}

static inline void BnrPutU32(void* pRecord, size_t nOffset, uint32_t ulValue)
{
    unsigned char* p = (unsigned char*)pRecord + nOffset;
    p[0] = (unsigned char)ulValue;
    p[1] = (unsigned char)(ulValue >> 8);
    p[2] = (unsigned char)(ulValue >> 16);
    p[3] = (unsigned char)(ulValue >> 24);
}

/* Offset of logical unit n (0-based) and physical unit n (0-based) in a T_XfsCashUnit. */
static inline size_t BnrLogicalUnitOffset(uint32_t n)
{
    return BNR_CU_LOGICAL_LIST + BNR_LIST_ENTRIES + (size_t)n * BNR_LOGICAL_ENTRY_SIZE;
}

static inline size_t BnrPhysicalUnitOffset(uint32_t n)
{
    return BNR_CU_PHYSICAL_LIST + BNR_LIST_ENTRIES + (size_t)n * BNR_PHYSICAL_ENTRY_SIZE;
}

/* ---- Callbacks --------------------------------------------------------------------------
 * Called on the library's own callback thread, one at a time, in the order the recycler
 * reported the events. The data and details they point to belong to the library and are
 * valid during the call only. A callback may call the library (queries, bnr_Present). */

/* End of a started operation: its identification id, its operation id, the result (0 or a
 * vendor code), an extended result, and the operation's result data or null (a cash order
 * for the cash-in end and the dispense). */
typedef void (*T_OperationCompleteOccured)(int32_t identificationId, int32_t operationId, int32_t result,
                                           int32_t extendedResult, void* pData);
/* An unsolicited status event; for XFS_S_CDR_DEVICE_STATUS_CHANGED the details point to
 * a 32-bit device status code, otherwise they are null. */
typedef void (*T_StatusOccured)(int32_t status, int32_t result, int32_t extendedResult, void* pDetails);
/* An intermediate event of a running operation; for a collected note the data is a cash
 * order holding that note, otherwise null. */
typedef void (*T_IntermediateOccured)(int32_t identificationId, int32_t operationId, int32_t reason, void* pData);

/* ---- Operations ---------------------------------------------------------------------------
 * Any thread may call, also a callback. Records are the caller's and used during the call
 * only. */

/* Prepares the library; called before every bnr_Open. Always 0. */
int32_t BnrCtlL32_init(void);
/* Opens the recycler and registers the callbacks; 0 on success. Without a reachable
 * simulator: BNRSIM_RESULT_NO_DEVICE. A second open while open: -XFS_E_ILLEGAL. */
int32_t bnr_Open(T_OperationCompleteOccured pOperationComplete, T_StatusOccured pStatus,
                 T_IntermediateOccured pIntermediate);
/* Closes the recycler; no callback runs after it returns (unless it was called from a
 * callback, which then ends the callback thread once it returns). -BXR_API_NOT_OPENED when
 * not open. */
int32_t bnr_Close(void);
/* Sets the recycler's clock, in seconds since the epoch. */
int32_t bnr_SetDateTime(int64_t llSecondsSinceEpoch);

/* Started operations: an identification id, or a negative result when not started. */
int32_t bnr_Reset(void);
/* Stops the running cash-in's acceptor: an identification id, the acceptor's operation then
 * completing with XFS_E_CANCELLED; 0 when no acceptor runs, and no completion comes. */
int32_t bnr_Cancel(void);
int32_t bnr_CashInStart(void);
int32_t bnr_CashIn(const uint32_t* pAmountLimit, const char* szCurrencyCode);
int32_t bnr_CashInEnd(void);
int32_t bnr_Dispense(const T_XfsDispenseRequest* pRequest);
int32_t bnr_Present(void);
int32_t bnr_Empty(const char* szCashUnitName, int bToFloat);
int32_t bnr_Park(void);

/* Queries into the caller's record; the capacity fields are the caller's. 0 or a failure. */
int32_t bnr_GetSystemStatus(T_BnrSystemStatus* pStatus);
int32_t bnr_GetStatus(T_BnrBaseStatus* pStatus);
int32_t bnr_QueryCashUnit(T_XfsCashUnit* pCashUnit);
int32_t bnr_QueryDenominations(T_BnrDenominationList* pDenominations);
/* Writes the counts and thresholds of a queried record back: the transport count and the
 * two unit lists (BNR_LOGICAL_LIST_SIZE and BNR_PHYSICAL_LIST_SIZE bytes). */
int32_t bnr_UpdateCashUnit(uint32_t transportCount, const void* pLogicalList, const void* pPhysicalList);

#ifdef __cplusplus
}
#endif

#endif
