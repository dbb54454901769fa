// libarcafdll: the note dispenser library that the Brannock dispenser thread drives. This
// is our own stand-in, written from what the lane expects of the library: twelve C calls
// and the records they fill. Records that travel between the lane's threads as message
// payloads keep one layout for both ends: fixed-width fields, each at its natural
// alignment, 32-bit integers little-endian, sizes checked below.
//
// Behind the calls sits a simulated dispenser (arcafdll_sim.h): cassettes, notes, a ledger
// file of every note paid, and results scripted by the tests.
//
// Threads: the calls are made one at a time by one thread; the simulator's own settings
// may be changed from any thread.
#pragma once

#include <cstddef>
#include <cstdint>

#define ARCAFDLL_API extern "C" __attribute__((visibility("default")))

// Return codes of every call.
enum ARFResult : int
{
    ARF_OK = 0,
    ARF_ERR_SYSTEM = 1,
    ARF_ERR_CANTOPENPORT = 2,
    ARF_ERR_CMDRUNNING = 3,
    ARF_ERR_DECODING = 4,
    ARF_ERR_BADPARAMETER = 5,
    ARF_ERR_TIMEOUT = 6,
    ARF_ERR_NOT_SUPPORTED = 7,
    ARF_ERR_CANTDISPENSE = 8,
    ARF_ERR_CANTMIX = 9,
    ARF_ERR_MECHERR = 10,
    ARF_ERR_FRMFILE = 11,
    ARF_ERR_ALREADYOPEN = 12,
    ARF_ERR_NOT_INITIALIZED = 13,
    ARF_ERR_TERMINATED = 14,
    ARF_ERR_COMMS = 15,
    ARF_ERR_SEQUENCE = 16,
    ARF_ERR_NOT_REGISTERED = 17,
    ARF_ERR_INVALID_HANDLE = 18
};

// How a dispense by amount mixes the notes.
enum ARF_DISPAM_MIX : int32_t
{
    ARF_MIX_MINBILLS = 0
};

// What a read of the initialisation log clears besides reading it.
enum ARF_RILog_cmd : int32_t
{
    ARF_RIL_READ_ONLY = 0,
    ARF_RIL_CLEAR_ERR_RETR = 1,
    ARF_RIL_CLEAR_PICK = 2,
    ARF_RIL_CLEAR_ALL = 3
};

// Cassette positions the dispenser reports; the lane uses 0 to 3.
constexpr int kARFPositions = 8;
// Note types a dispense can name.
constexpr int kARFDenominations = 14;

// Opening the dispenser. Stays in the process: comPort is the caller's text.
struct ARFCommSet_t
{
    const char* comPort;
    int32_t landMarkCmpt;
    int32_t modelDispenser;
    uint8_t r[10];
};

// The library's own log files.
struct ARFLogControl_t
{
    uint8_t fRS232;
    uint8_t fRecords;
    uint8_t logLevel;
    uint8_t fCompressRS232;
    uint8_t fCompressRecs;
    uint8_t fEncryptRS232;
    uint8_t fEncryptRecs;
    uint8_t tripleDESkey[24];
    char filePath[100];
};

// The part every reply record starts with.
struct ARFCommonRepl_t
{
    int32_t positive;
    char chErrCode[5];
    char version[20];
    char firmwareDate[20];
    uint8_t errReg1;
    uint8_t errReg2;
    uint8_t errReg3;
    uint8_t sensReg1;
    uint8_t sensReg2;
    uint8_t sensReg3;
    uint8_t sensReg4;
    uint8_t sensReg5;
    uint8_t sbReg1;
    uint8_t pomLevel;
    uint8_t cassReg[kARFPositions];
    uint8_t emptyFlags[kARFPositions];
    uint8_t reserved[57];
};

struct ARFStatusRepl_t
{
    ARFCommonRepl_t common;
};

struct ARFCassInfo_t
{
    uint8_t lowSensor;
    uint8_t cassType;
};

struct ARFSensorHealth_t
{
    uint8_t sensor[35];
};

// A dispense. progress points to the caller's progress value, which the library writes
// (atomically) while the dispense runs; the record therefore never leaves the process.
struct ARFDispByAmountPrm_t
{
    uint32_t dispenseAmount;
    uint32_t denominations[kARFDenominations];
    int32_t autoSubstitute;
    int32_t* progress;
    ARF_DISPAM_MIX mixType;
    uint8_t weights[kARFDenominations];
};

struct ARFDispByAmountRepl_t
{
    ARFCommonRepl_t common;
    uint8_t dispensed[kARFPositions];
    uint8_t rejected[kARFPositions];
    uint32_t amountDispensed;
};

struct ARFInitPrm_t
{
    uint8_t billLengthLongThr[kARFPositions];
    uint8_t billLengthShortThr[kARFPositions];
    uint8_t billThickness[kARFPositions];
    int32_t testFrontShutter;
    int32_t testRearShutter;
    uint8_t specialSpecification;
};

struct ARFDevInitRepl_t
{
    ARFCommonRepl_t common;
    ARFSensorHealth_t sensor;
};

// A firmware download; progress (percent) is written atomically while it runs.
struct ARFDownloadPrm_t
{
    const uint8_t* lpProgramData;
    uint32_t progSize;
    uint8_t* progress;
};

struct ARFDownloadRepl_t
{
    ARFCommonRepl_t common;
};

struct ARFCancelRepl_t
{
    ARFCommonRepl_t common;
};

// Sensor transit monitoring: after the call the library bumps *numOfChanges (atomically)
// and refreshes *lpCommon on every change until ARFCancel.
struct ARFSensTransPrm_t
{
    ARFCommonRepl_t* lpCommon;
    uint32_t* numOfChanges;
    uint8_t sensorMask[9];
};

struct ARFReadInitLogPrm_t
{
    ARF_RILog_cmd operation;
    int32_t replaceUserData;
    uint8_t userData[40];
};

struct ARFReadInitLogRepl_t
{
    ARFCommonRepl_t common;
    uint8_t userData[40];
    uint32_t totPickOpers[kARFPositions];
    uint16_t totLongErr[kARFPositions];
    uint16_t totShortErr[kARFPositions];
    uint16_t totThickErr[kARFPositions];
    uint16_t totSpacingErr[kARFPositions];
    uint16_t totPickWrongErr[kARFPositions];
    uint16_t totPickErr[kARFPositions];
    uint16_t totCountMismErr[kARFPositions];
    uint16_t totPickRetr[kARFPositions];
    uint16_t totCountRetr[kARFPositions];
    uint16_t totRetrAutoRej[kARFPositions];
    uint16_t totJamErr[kARFPositions];
    uint16_t totOtherErr[3][kARFPositions];
};

// The payload sizes both ends rely on.
static_assert(sizeof(ARFCommonRepl_t) == 132, "ARFCommonRepl_t");
static_assert(sizeof(ARFStatusRepl_t) == 132, "ARFStatusRepl_t");
static_assert(sizeof(ARFCassInfo_t) == 2, "ARFCassInfo_t");
static_assert(sizeof(ARFSensorHealth_t) == 35, "ARFSensorHealth_t");
static_assert(sizeof(ARFDispByAmountRepl_t) == 152, "ARFDispByAmountRepl_t");
static_assert(sizeof(ARFInitPrm_t) == 36, "ARFInitPrm_t");
static_assert(sizeof(ARFDevInitRepl_t) == 168, "ARFDevInitRepl_t");
static_assert(sizeof(ARFDownloadRepl_t) == 132, "ARFDownloadRepl_t");
static_assert(sizeof(ARFReadInitLogPrm_t) == 48, "ARFReadInitLogPrm_t");
static_assert(sizeof(ARFReadInitLogRepl_t) == 428, "ARFReadInitLogRepl_t");
static_assert(offsetof(ARFCommonRepl_t, version) == 9 && offsetof(ARFCommonRepl_t, cassReg) == 59 &&
                  offsetof(ARFCommonRepl_t, emptyFlags) == 67,
              "ARFCommonRepl_t layout");
static_assert(offsetof(ARFDispByAmountRepl_t, amountDispensed) == 148, "ARFDispByAmountRepl_t layout");
// 88 bytes on the 32-bit lane; here the pointer is the build's: 82 bytes of fields, the
// pointer at its natural alignment.
static_assert(offsetof(ARFDispByAmountPrm_t, progress) == 64 &&
                  sizeof(ARFDispByAmountPrm_t) == (sizeof(void*) == 4 ? 88 : 96),
              "ARFDispByAmountPrm_t layout");

ARCAFDLL_API int ARFSetLogging(ARFLogControl_t* pLog);
ARCAFDLL_API int ARFDeviceOpen(int* pHandle, ARFCommSet_t* pComm);
ARCAFDLL_API int ARFDeviceClose(int* pHandle);
ARCAFDLL_API int ARFDeviceInit(int nHandle, ARFInitPrm_t* pPrm, ARFDevInitRepl_t* pRepl);
ARCAFDLL_API int ARFDeviceStatus(int nHandle, ARFStatusRepl_t* pRepl);
ARCAFDLL_API int ARFGetCassetteInfo(int nHandle, uint8_t uCassette, ARFCassInfo_t* pInfo);
ARCAFDLL_API int ARFGetSensorHealthEx(int nHandle, ARFSensorHealth_t* pHealth);
ARCAFDLL_API int ARFReadInitLog(int nHandle, ARFReadInitLogPrm_t* pPrm, ARFReadInitLogRepl_t* pRepl);
ARCAFDLL_API int ARFDispByAmount(int nHandle, ARFDispByAmountPrm_t* pPrm, ARFDispByAmountRepl_t* pRepl);
ARCAFDLL_API int ARFDownloadProg(int nHandle, ARFDownloadPrm_t* pPrm, ARFDownloadRepl_t* pRepl);
ARCAFDLL_API int ARFSensTransit(int nHandle, ARFSensTransPrm_t* pPrm);
ARCAFDLL_API int ARFCancel(int nHandle, ARFCancelRepl_t* pRepl);
