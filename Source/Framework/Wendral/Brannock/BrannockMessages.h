// The messages between the Brannock note dispenser device (cash device thread) and the
// Brannock dispenser thread, which alone calls the vendor library: request and reply
// codes, the two records of our own, and the payload size each code carries. Both ends
// use these declarations; the vendor records come from arcafdll.h.
//
// A request is a serial data packet "QUOR_COMM_SEND_DATA" whose data is the code and then
// the payload; a reply is a serial data packet "SERIAL_DATA_PACKET_ID" with the reply code
// and its payload, stamped with the thread's port id.
#pragma once

#include <cstddef>
#include <cstdint>

#include "arcafdll.h"

namespace BrannockCodes
{
// Requests (device to thread) and the replies of the same code.
constexpr unsigned char kRequestStatus = '0';
constexpr unsigned char kRequestCassetteInfo = '1';
constexpr unsigned char kDispenseAmount = '2';
constexpr unsigned char kDeviceInit = '3';
constexpr unsigned char kSensorTrans = '4';
constexpr unsigned char kFirmwareUpdate = '5';
constexpr unsigned char kSensorHealthEx = '6';
constexpr unsigned char kReadInitLog = '7';
constexpr unsigned char kInitializeAttempt = 'I';
// Reply only: the request named in the payload failed.
constexpr unsigned char kErrorOnLastRequest = 'E';
} // namespace BrannockCodes

// The error reply: 16 bytes.
struct BKDErrorStr
{
    uint8_t cMessageType;
    uint8_t reserved1[3];
    int32_t iErrorCode;
    char chErrCode[5];
    uint8_t bRetry;
    uint8_t reserved2[2];
};
static_assert(sizeof(BKDErrorStr) == 16 && offsetof(BKDErrorStr, iErrorCode) == 4 &&
                  offsetof(BKDErrorStr, chErrCode) == 8 && offsetof(BKDErrorStr, bRetry) == 13,
              "BKDErrorStr layout");

// The firmware request. lpProgress points into the device object, which the library
// writes while the download runs; the record never leaves the process.
struct BKDFirmwareUpdateStr
{
    char cFirmwareName[260];
    uint8_t* lpProgress;
};
// 264 bytes on the 32-bit lane: 260 and the build's pointer at its natural alignment.
static_assert(offsetof(BKDFirmwareUpdateStr, lpProgress) == (sizeof(void*) == 4 ? 260 : 264) &&
                  sizeof(BKDFirmwareUpdateStr) == (sizeof(void*) == 4 ? 264 : 272),
              "BKDFirmwareUpdateStr layout");

namespace BrannockCodes
{
// The payload a request of that code carries; -1 for a code that is no request.
inline int RequestPayloadSize(unsigned char uCode)
{
    switch (uCode)
    {
    case kRequestStatus:
    case kSensorTrans:
    case kSensorHealthEx:
    case kInitializeAttempt:
        return 0;
    case kRequestCassetteInfo:
        return 1;
    case kDispenseAmount:
        return static_cast<int>(sizeof(ARFDispByAmountPrm_t));
    case kDeviceInit:
        return static_cast<int>(sizeof(ARFInitPrm_t));
    case kFirmwareUpdate:
        return static_cast<int>(sizeof(BKDFirmwareUpdateStr));
    case kReadInitLog:
        return static_cast<int>(sizeof(ARFReadInitLogPrm_t));
    default:
        return -1;
    }
}

// The payload a reply of that code carries; -1 for a code that is no reply.
inline int ReplyPayloadSize(unsigned char uCode)
{
    switch (uCode)
    {
    case kRequestStatus:
        return static_cast<int>(sizeof(ARFStatusRepl_t));
    case kRequestCassetteInfo:
        return static_cast<int>(sizeof(ARFCassInfo_t));
    case kDispenseAmount:
        return static_cast<int>(sizeof(ARFDispByAmountRepl_t));
    case kDeviceInit:
        return static_cast<int>(sizeof(ARFDevInitRepl_t));
    case kFirmwareUpdate:
        return static_cast<int>(sizeof(ARFDownloadRepl_t));
    case kSensorHealthEx:
        return static_cast<int>(sizeof(ARFSensorHealth_t));
    case kReadInitLog:
        return static_cast<int>(sizeof(ARFReadInitLogRepl_t));
    case kErrorOnLastRequest:
        return static_cast<int>(sizeof(BKDErrorStr));
    case kSensorTrans:
    case kInitializeAttempt:
        return 0;
    default:
        return -1;
    }
}
} // namespace BrannockCodes

// Renames the numbered copies of a log file: _004 to _005, _003 to _004, _002 to _003 and
// the current ".log" to _002 (no _001 is used). szBase is written as the system writes
// paths ("..\Capture\name"); a rename that fails, for a missing file, is skipped.
void RotateBrannockLogFiles(const char* szBase);
