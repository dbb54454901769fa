// The record that carries every message between the server's threads, the names of its
// types, the recognition of lane command texts, and the server's millisecond clock.
#pragma once

#include <cstdint>
#include <memory>

#include "ZelkString.h"

// The names are part of the lane protocol (they appear in rejection messages); 5000 to
// 5058 run without gaps.
enum ControlMessageType : int32_t
{
    CMT_UNKNOWN = 0,
    CMT_INITIALIZE = 5000,
    CMT_REQUEST_SHUTDOWN,
    CMT_REQUEST_AUDIT_REPORT,
    CMT_XML_UNKNOWN,
    CMT_HARDWARE_INITIALIZATION_ERROR,
    CMT_HARDWARE_ERROR_RESET_REQUIRED,
    CMT_HARDWARE_INTERFACE_READY,
    CMT_ENABLE_AUTO_RESET_DEVICE_BY_CLIENT,
    CMT_DISABLE_AUTO_RESET_DEVICE_BY_CLIENT,
    CMT_ENABLE_SEND_DETAILED_STATUS,
    CMT_DISABLE_SEND_DETAILED_STATUS,
    CMT_RESET_DEVICE_BY_CLIENT,
    CMT_PARK_RECYCLERS,
    CMT_PARK_RECYCLERS_FAILED,
    CMT_PARK_RECYCLERS_COMPLETED,
    CMT_FLOAT_RECYCLERS_TO_CASHBOX,
    CMT_EMPTY_RECYCLERS_TO_CASHBOX,
    CMT_EMPTY_RECYCLERS_CLEAR_TOTALS,
    CMT_EMPTY_CASHBOX_CLEAR_TOTAL,
    CMT_CLIENT_COMMAND_COMPLETE,
    CMT_RESET_DEVICE_COMPLETE,
    CMT_CLIENT_CONNECTED,
    CMT_CLIENT_DISCONNECTED,
    CMT_QUERY_HARDWARE_STATUS,
    CMT_QUERY_HARDWARE_STATUS_RESPONSE,
    CMT_UNSOLICITED_STATUS_DATA,
    CMT_START_CASH_TRANSACTION_LOCAL,
    CMT_START_CASH_TRANSACTION_CLIENT,
    CMT_END_CASH_TRANSACTION_LOCAL,
    CMT_END_CASH_TRANSACTION_CLIENT,
    CMT_RESUME_CASH_TRANSACTION,
    CMT_ENABLE_ACCEPTOR_LOCAL,
    CMT_ENABLE_ACCEPTOR_CLIENT,
    CMT_DISABLE_ACCEPTOR_LOCAL,
    CMT_DISABLE_ACCEPTOR_CLIENT,
    CMT_CHECK_INTERFACE_REQUEST,
    CMT_REQUEST_STATUS,
    CMT_REQUEST_UPDATED_TOTALS,
    CMT_DISPENSE,
    CMT_COLLECT_STARTED,
    CMT_PARTIAL_COLLECT_COMPLETE,
    CMT_COLLECT_COMPLETE,
    CMT_COLLECT_ALREADY_STARTED,
    CMT_COLLECT_FAILED,
    CMT_NOTE_COLLECTED,
    CMT_DISPENSE_COMPLETE,
    CMT_DISPENSE_FAILED,
    CMT_PRESENT_COMPLETE,
    CMT_PRESENT_FAILED,
    CMT_INF_REQUEST_UPDATED_TOTALS_COMPLETE,
    CMT_INF_REQUEST_UPDATED_TOTALS_FAILED,
    CMT_INF_ACCEPTOR_ENABLED,
    CMT_INF_ENABLE_FAILED,
    CMT_INF_ACCEPTOR_DISABLED,
    CMT_INF_HARDWARE_BUSY,
    CMT_INF_HARDWARE_STATUS,
    CMT_INF_MAX_BILLS_ACCEPTED,
    CMT_INF_RESET_ON_LOCKED_OR_DOOR_CLOSED,
    CMT_INF_REPORT_GENERAL_STATUS
};

// A message type and its text. Whoever builds a packet owns it and its text; a queue keeps
// a deep copy of its own, so the sender frees its packet after the queue call.
struct ControlMessagePacket
{
    ControlMessageType eMessageType;
    // Never null once the packet is built; owned by the packet.
    zelkString* pMessageText;
    // The note journal's record of a collected note this packet reports; 0 for none. It
    // rides beside the text to the write thread, which marks the record once the frame
    // went out whole; it never goes into the text.
    uint32_t ulNoteJournalNumber = 0;
    // The lane connection a text was read on, or the one a connection notice announces; 0
    // for the server's own packets. The answers to it are sent to that connection only.
    int nLaneConnection = 0;
};

// A new packet with a new text; the caller owns both and frees them with
// FreeControlMessagePacket.
ControlMessagePacket* NewControlMessagePacket(ControlMessageType eType, const zelkString& strText);
// A deep copy of the packet; the caller owns it.
ControlMessagePacket* CopyControlMessagePacket(const ControlMessagePacket& source);
// Copies type, text and what rides beside the text into a packet that already has its text.
void CopyControlMessagePacketInto(const ControlMessagePacket& source, ControlMessagePacket& target);
// Frees the text, then the record; a null packet is ignored.
void FreeControlMessagePacket(ControlMessagePacket* pPacket);

struct ControlMessagePacketDeleter
{
    void operator()(ControlMessagePacket* pPacket) const { FreeControlMessagePacket(pPacket); }
};
typedef std::unique_ptr<ControlMessagePacket, ControlMessagePacketDeleter> ControlMessagePacketPtr;

// The type's name, or "Undefined Control Message Type". Any thread.
const char* ReturnControlMessageTypeString(ControlMessageType eType);

// Gives a lane command text its type by the first command of the recognition table that
// occurs in it; otherwise the type stays and the text is logged and recorded as a failure.
// The text is never changed. Always 0. The packet stays the caller's.
int ParseUnKnownXMLPacketType(ControlMessagePacket* pPacket);
// The type of the first command of the recognition table the text holds, CMT_UNKNOWN when it
// holds none. Any thread.
ControlMessageType RecognizedLaneCommand(const zelkString& strText);
// Whether the type is one a lane command text is recognised as: a lane waits for an answer.
bool IsLaneCommandType(ControlMessageType eType);

// The number between the first openTag and the first closeTag (strtol-style: no digits
// give 0). False, with nValue untouched, when a tag is missing, the closing tag does not
// follow the opening one, or the number does not fit 32 bits.
bool ExtractNumericValueFromXMLString(zelkString strText, zelkString strOpenTag, zelkString strCloseTag,
                                      int& nValue);

// Removes every copy of the first element from openTag to closeTag; false when there is
// no such element and the text is unchanged.
bool StripXMLFieldFromString(zelkString& strText, zelkString strOpenTag, zelkString strCloseTag);

// Milliseconds since the whole second of the first call, on the monotonic clock; wraps
// after 2^32 ms. Any thread.
uint32_t GetSystemTimeValue();
