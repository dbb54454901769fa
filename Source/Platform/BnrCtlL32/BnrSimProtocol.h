// The messages between the recycler control library stand-in and the recycler simulator,
// over a Unix-domain stream socket. Each message is a 32-bit little-endian body length and
// the body: kind, sequence number and code (32 bits each), then the payload. Requests go
// from the library, replies (same sequence number and code) and events from the simulator.
// Both sides read with the bounded reader below: a message that is too long, too short or
// of an unknown kind ends the link.
#pragma once

#include <cstdint>
#include <cstring>
#include <vector>

#include <sys/socket.h>
#include <unistd.h>

#include "BnrCtlL32.h"
#include "ReadAll.h"
#include "WriteAll.h"

namespace BnrSim
{

enum MessageKind : uint32_t
{
    KIND_REQUEST = 1,
    KIND_REPLY = 2,
    KIND_EVENT = 3
};

// Request and reply codes: one per library function.
enum CallCode : uint32_t
{
    CALL_OPEN = 1,
    CALL_CLOSE,
    CALL_SET_DATE_TIME,
    CALL_RESET,
    CALL_CANCEL,
    CALL_CASH_IN_START,
    CALL_CASH_IN,
    CALL_CASH_IN_END,
    CALL_DISPENSE,
    CALL_PRESENT,
    CALL_EMPTY,
    CALL_PARK,
    CALL_GET_SYSTEM_STATUS,
    CALL_GET_STATUS,
    CALL_QUERY_CASH_UNIT,
    CALL_QUERY_DENOMINATIONS,
    CALL_UPDATE_CASH_UNIT,
    CALL_LAST = CALL_UPDATE_CASH_UNIT
};

// Event codes. Payloads: completion: id, operation id, result, extended result, data
// length and data; status: status, result, extended result, details flag and device status;
// intermediate: id, operation id, reason, data length and data.
enum EventCode : uint32_t
{
    EVENT_OPERATION_COMPLETE = 1,
    EVENT_STATUS,
    EVENT_INTERMEDIATE
};

// The longest body either side accepts; the largest record (the cash units) fits.
const uint32_t MAX_BODY_SIZE = 64 * 1024;
const uint32_t HEADER_SIZE = 12;
// The most result data an event may carry.
const uint32_t MAX_EVENT_DATA_SIZE = 4096;

// The function's name as the journal and the logs show it; "bnr_?" for an unknown code.
inline const char* CallName(uint32_t nCode)
{
    static const char* const NAMES[] = {"bnr_?",
                                        "bnr_Open",
                                        "bnr_Close",
                                        "bnr_SetDateTime",
                                        "bnr_Reset",
                                        "bnr_Cancel",
                                        "bnr_CashInStart",
                                        "bnr_CashIn",
                                        "bnr_CashInEnd",
                                        "bnr_Dispense",
                                        "bnr_Present",
                                        "bnr_Empty",
                                        "bnr_Park",
                                        "bnr_GetSystemStatus",
                                        "bnr_GetStatus",
                                        "bnr_QueryCashUnit",
                                        "bnr_QueryDenominations",
                                        "bnr_UpdateCashUnit"};
    return nCode <= CALL_LAST ? NAMES[nCode] : NAMES[0];
}

struct Message
{
    uint32_t nKind = 0;
    uint32_t nSequence = 0;
    uint32_t nCode = 0;
    std::vector<unsigned char> payload;

    void AddU32(uint32_t ulValue)
    {
        const size_t nAt = payload.size();
        payload.resize(nAt + 4);
        BnrPutU32(payload.data(), nAt, ulValue);
    }
    void AddBytes(const void* pData, size_t nSize)
    {
        const unsigned char* p = static_cast<const unsigned char*>(pData);
        payload.insert(payload.end(), p, p + nSize);
    }
};

// Reads a payload front to back; every read fails, leaving the target alone, once the
// payload has not enough bytes left.
class PayloadReader
{
public:
    explicit PayloadReader(const std::vector<unsigned char>& payload) : m_payload(payload) {}

    bool U32(uint32_t& ulValue)
    {
        if (m_payload.size() - m_nAt < 4)
            return false;
        ulValue = BnrGetU32(m_payload.data(), m_nAt);
        m_nAt += 4;
        return true;
    }
    bool I32(int32_t& nValue)
    {
        uint32_t ulValue = 0;
        if (!U32(ulValue))
            return false;
        nValue = static_cast<int32_t>(ulValue);
        return true;
    }
    bool Bytes(void* pTarget, size_t nSize)
    {
        if (m_payload.size() - m_nAt < nSize)
            return false;
        std::memcpy(pTarget, m_payload.data() + m_nAt, nSize);
        m_nAt += nSize;
        return true;
    }
    size_t Left() const { return m_payload.size() - m_nAt; }

private:
    const std::vector<unsigned char>& m_payload;
    size_t m_nAt = 0;
};

// All nSize bytes from the socket; false at the end of the stream or on a read error.
inline bool ReceiveAll(int fd, unsigned char* pData, size_t nSize)
{
    const ssize_t nRead =
        ReadAllWith(pData, nSize, [fd](char* pTo, size_t nLeft, size_t) { return ::recv(fd, pTo, nLeft, 0); });
    return nRead == static_cast<ssize_t>(nSize);
}

// One message in one write, so that writers that share a socket under a lock never mix.
inline bool WriteMessage(int fd, const Message& message)
{
    std::vector<unsigned char> frame(4 + HEADER_SIZE + message.payload.size());
    BnrPutU32(frame.data(), 0, static_cast<uint32_t>(HEADER_SIZE + message.payload.size()));
    BnrPutU32(frame.data(), 4, message.nKind);
    BnrPutU32(frame.data(), 8, message.nSequence);
    BnrPutU32(frame.data(), 12, message.nCode);
    if (!message.payload.empty())
        std::memcpy(frame.data() + 16, message.payload.data(), message.payload.size());
    return SendAll(fd, frame.data(), frame.size());
}

// False at the end of the stream, on a read error and on a body that is out of bounds or
// of an unknown kind; the link is then of no further use.
inline bool ReadMessage(int fd, Message& message)
{
    unsigned char lengthBytes[4];
    if (!ReceiveAll(fd, lengthBytes, sizeof(lengthBytes)))
        return false;
    const uint32_t ulBodySize = BnrGetU32(lengthBytes, 0);
    if (ulBodySize < HEADER_SIZE || ulBodySize > MAX_BODY_SIZE)
        return false;
    std::vector<unsigned char> body(ulBodySize);
    if (!ReceiveAll(fd, body.data(), body.size()))
        return false;
    message.nKind = BnrGetU32(body.data(), 0);
    message.nSequence = BnrGetU32(body.data(), 4);
    message.nCode = BnrGetU32(body.data(), 8);
    if (message.nKind < KIND_REQUEST || message.nKind > KIND_EVENT)
        return false;
    message.payload.assign(body.begin() + HEADER_SIZE, body.end());
    return true;
}

} // namespace BnrSim
