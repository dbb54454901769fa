#include "ControlMessagePacket.h"

#include <cerrno>
#include <climits>
#include <cstdlib>
#include <ctime>

#include "AppLogging.h"
#include "carvell.h"

namespace
{

const char CONTROL_MESSAGE_PACKET_SOURCE_NAME[] = "src/ControlMessagePacket";

// Names of CMT_INITIALIZE (5000) to CMT_INF_REPORT_GENERAL_STATUS (5058), in order.
const char* const MESSAGE_TYPE_NAMES[] = {
    "CMT_INITIALIZE",
    "CMT_REQUEST_SHUTDOWN",
    "CMT_REQUEST_AUDIT_REPORT",
    "CMT_XML_UNKNOWN",
    "CMT_HARDWARE_INITIALIZATION_ERROR",
    "CMT_HARDWARE_ERROR_RESET_REQUIRED",
    "CMT_HARDWARE_INTERFACE_READY",
    "CMT_ENABLE_AUTO_RESET_DEVICE_BY_CLIENT",
    "CMT_DISABLE_AUTO_RESET_DEVICE_BY_CLIENT",
    "CMT_ENABLE_SEND_DETAILED_STATUS",
    "CMT_DISABLE_SEND_DETAILED_STATUS",
    "CMT_RESET_DEVICE_BY_CLIENT",
    "CMT_PARK_RECYCLERS",
    "CMT_PARK_RECYCLERS_FAILED",
    "CMT_PARK_RECYCLERS_COMPLETED",
    "CMT_FLOAT_RECYCLERS_TO_CASHBOX",
    "CMT_EMPTY_RECYCLERS_TO_CASHBOX",
    "CMT_EMPTY_RECYCLERS_CLEAR_TOTALS",
    "CMT_EMPTY_CASHBOX_CLEAR_TOTAL",
    "CMT_CLIENT_COMMAND_COMPLETE",
    "CMT_RESET_DEVICE_COMPLETE",
    "CMT_CLIENT_CONNECTED",
    "CMT_CLIENT_DISCONNECTED",
    "CMT_QUERY_HARDWARE_STATUS",
    "CMT_QUERY_HARDWARE_STATUS_RESPONSE",
    "CMT_UNSOLICITED_STATUS_DATA",
    "CMT_START_CASH_TRANSACTION_LOCAL",
    "CMT_START_CASH_TRANSACTION_CLIENT",
    "CMT_END_CASH_TRANSACTION_LOCAL",
    "CMT_END_CASH_TRANSACTION_CLIENT",
    "CMT_RESUME_CASH_TRANSACTION",
    "CMT_ENABLE_ACCEPTOR_LOCAL",
    "CMT_ENABLE_ACCEPTOR_CLIENT",
    "CMT_DISABLE_ACCEPTOR_LOCAL",
    "CMT_DISABLE_ACCEPTOR_CLIENT",
    "CMT_CHECK_INTERFACE_REQUEST",
    "CMT_REQUEST_STATUS",
    "CMT_REQUEST_UPDATED_TOTALS",
    "CMT_DISPENSE",
    "CMT_COLLECT_STARTED",
    "CMT_PARTIAL_COLLECT_COMPLETE",
    "CMT_COLLECT_COMPLETE",
    "CMT_COLLECT_ALREADY_STARTED",
    "CMT_COLLECT_FAILED",
    "CMT_NOTE_COLLECTED",
    "CMT_DISPENSE_COMPLETE",
    "CMT_DISPENSE_FAILED",
    "CMT_PRESENT_COMPLETE",
    "CMT_PRESENT_FAILED",
    "CMT_INF_REQUEST_UPDATED_TOTALS_COMPLETE",
    "CMT_INF_REQUEST_UPDATED_TOTALS_FAILED",
    "CMT_INF_ACCEPTOR_ENABLED",
    "CMT_INF_ENABLE_FAILED",
    "CMT_INF_ACCEPTOR_DISABLED",
    "CMT_INF_HARDWARE_BUSY",
    "CMT_INF_HARDWARE_STATUS",
    "CMT_INF_MAX_BILLS_ACCEPTED",
    "CMT_INF_RESET_ON_LOCKED_OR_DOOR_CLOSED",
    "CMT_INF_REPORT_GENERAL_STATUS",
};
static_assert(sizeof(MESSAGE_TYPE_NAMES) / sizeof(MESSAGE_TYPE_NAMES[0]) ==
                  CMT_INF_REPORT_GENERAL_STATUS - CMT_INITIALIZE + 1,
              "one name for every type from 5000 on");

struct CommandRecognition
{
    const char* szSearched;
    ControlMessageType eType;
};

// Searched in this order; the first one found anywhere in the text decides. Each name is
// searched with its tags, so that no name matches inside another.
const CommandRecognition COMMAND_TABLE[] = {
    {"<Command>QueryHardwareStatus</Command>", CMT_QUERY_HARDWARE_STATUS},
    {"<Command>Dispense</Command>", CMT_DISPENSE},
    {"<Command>StartCashInputTransaction</Command>", CMT_START_CASH_TRANSACTION_CLIENT},
    {"<Command>ResumeCashInputTransaction</Command>", CMT_RESUME_CASH_TRANSACTION},
    {"<Command>EndCashInputTransaction</Command>", CMT_END_CASH_TRANSACTION_CLIENT},
    {"<Command>EnableAcceptor</Command>", CMT_ENABLE_ACCEPTOR_CLIENT},
    {"<Command>ResetDeviceByClient</Command>", CMT_RESET_DEVICE_BY_CLIENT},
    {"<Command>ParkRecyclers</Command>", CMT_PARK_RECYCLERS},
    {"<Command>RequestAuditReport</Command>", CMT_REQUEST_AUDIT_REPORT},
    {"<Command>EnableAutoReset</Command>", CMT_ENABLE_AUTO_RESET_DEVICE_BY_CLIENT},
    {"<Command>DisableAutoReset</Command>", CMT_DISABLE_AUTO_RESET_DEVICE_BY_CLIENT},
    {"<Command>EnableSendDetailedStatusData</Command>", CMT_ENABLE_SEND_DETAILED_STATUS},
    {"<Command>DisableSendDetailedStatusData</Command>", CMT_DISABLE_SEND_DETAILED_STATUS},
    {"<Command>FloatRecyclersToCashBox</Command>", CMT_FLOAT_RECYCLERS_TO_CASHBOX},
    {"<Command>EmptyRecyclersToCashBox</Command>", CMT_EMPTY_RECYCLERS_TO_CASHBOX},
    {"<Command>EmptyRecyclersAndClearTotals</Command>", CMT_EMPTY_RECYCLERS_CLEAR_TOTALS},
    {"<Command>ResetTotalsAfterEmptingCashBox</Command>", CMT_EMPTY_CASHBOX_CLEAR_TOTAL},
    {"<Command>DisableAcceptor</Command>", CMT_DISABLE_ACCEPTOR_CLIENT},
    {"<Command>RequestUpdatedHardwareTotals</Command>", CMT_REQUEST_UPDATED_TOTALS},
    {"<Command>CheckInterface</Command>", CMT_CHECK_INTERFACE_REQUEST},
    {"<Command>RequestStatus</Command>", CMT_REQUEST_STATUS},
    {"<Command>ShutdownInterface</Command>", CMT_REQUEST_SHUTDOWN},
};

// The connection notices must be the whole text.
const CommandRecognition CONNECTION_TABLE[] = {
    {"<BNRCommand><Command>ClientConnected</Command><MsgSource>carvellApplication</MsgSource></BNRCommand>",
     CMT_CLIENT_CONNECTED},
    {"<BNRCommand><Command>ClientDisConnected</Command><MsgSource>carvellApplication</MsgSource></BNRCommand>",
     CMT_CLIENT_DISCONNECTED},
};

} // namespace

ControlMessagePacket* NewControlMessagePacket(ControlMessageType eType, const zelkString& strText)
{
    ControlMessagePacket* pPacket = new ControlMessagePacket;
    pPacket->eMessageType = eType;
    pPacket->pMessageText = new zelkString(strText);
    return pPacket;
}

ControlMessagePacket* CopyControlMessagePacket(const ControlMessagePacket& source)
{
    ControlMessagePacket* pCopy = NewControlMessagePacket(source.eMessageType, *source.pMessageText);
    pCopy->ulNoteJournalNumber = source.ulNoteJournalNumber;
    pCopy->nLaneConnection = source.nLaneConnection;
    return pCopy;
}

void CopyControlMessagePacketInto(const ControlMessagePacket& source, ControlMessagePacket& target)
{
    target.eMessageType = source.eMessageType;
    *target.pMessageText = *source.pMessageText;
    target.ulNoteJournalNumber = source.ulNoteJournalNumber;
    target.nLaneConnection = source.nLaneConnection;
}

void FreeControlMessagePacket(ControlMessagePacket* pPacket)
{
    if (pPacket == nullptr)
        return;
    delete pPacket->pMessageText;
    delete pPacket;
}

const char* ReturnControlMessageTypeString(ControlMessageType eType)
{
    if (eType == CMT_UNKNOWN)
        return "CMT_UNKNOWN";
    if (eType >= CMT_INITIALIZE && eType <= CMT_INF_REPORT_GENERAL_STATUS)
        return MESSAGE_TYPE_NAMES[eType - CMT_INITIALIZE];
    return "Undefined Control Message Type";
}

bool IsLaneCommandType(ControlMessageType eType)
{
    for (const CommandRecognition& command : COMMAND_TABLE)
    {
        if (command.eType == eType)
            return true;
    }
    return false;
}

ControlMessageType RecognizedLaneCommand(const zelkString& strText)
{
    for (const CommandRecognition& command : COMMAND_TABLE)
    {
        if (strText.find(command.szSearched) != zelkString::npos)
            return command.eType;
    }
    return CMT_UNKNOWN;
}

int ParseUnKnownXMLPacketType(ControlMessagePacket* pPacket)
{
    const zelkString& strText = *pPacket->pMessageText;
    const ControlMessageType eCommand = RecognizedLaneCommand(strText);
    if (eCommand != CMT_UNKNOWN)
    {
        pPacket->eMessageType = eCommand;
        return 0;
    }
    for (const CommandRecognition& notice : CONNECTION_TABLE)
    {
        if (strText == notice.szSearched)
        {
            pPacket->eMessageType = notice.eType;
            return 0;
        }
    }
    LogAndRecordFailure(CONTROL_MESSAGE_PACKET_SOURCE_NAME, __LINE__, "Unable to Parse the Input Command Data: '%s'", strText.c_str());
    return 0;
}

bool ExtractNumericValueFromXMLString(zelkString strText, zelkString strOpenTag, zelkString strCloseTag,
                                      int& nValue)
{
    const size_t nOpen = strText.find(strOpenTag);
    const size_t nClose = strText.find(strCloseTag);
    if (nOpen == zelkString::npos || nClose == zelkString::npos || nClose <= nOpen)
        return false;
    const size_t nStart = nOpen + strOpenTag.size();
    // A closing tag that overlaps the opening one leaves no text between them.
    if (nClose < nStart)
        return false;
    const zelkString strNumber(strText.substr(nStart, nClose - nStart));
    errno = 0;
    const long lNumber = std::strtol(strNumber.c_str(), nullptr, 10);
    // A number that does not fit is refused rather than cut into another amount.
    if (errno == ERANGE || lNumber < INT_MIN || lNumber > INT_MAX)
        return false;
    nValue = static_cast<int>(lNumber);
    return true;
}

bool StripXMLFieldFromString(zelkString& strText, zelkString strOpenTag, zelkString strCloseTag)
{
    const size_t nOpen = strText.find(strOpenTag);
    const size_t nClose = strText.find(strCloseTag);
    if (nOpen == zelkString::npos || nClose == zelkString::npos || nClose <= nOpen)
        return false;
    const zelkString strElement(strText.substr(nOpen, nClose + strCloseTag.size() - nOpen));
    strText.ReplaceStr(strElement.c_str(), "");
    return true;
}

uint32_t GetSystemTimeValue()
{
    // The monotonic clock: a step of the wall clock must not stretch or cut a time-out.
    timespec tsNow;
    clock_gettime(CLOCK_MONOTONIC, &tsNow);
    static const uint32_t suliFirstValueRequested = static_cast<uint32_t>(tsNow.tv_sec);
    return (static_cast<uint32_t>(tsNow.tv_sec) - suliFirstValueRequested) * 1000u +
           static_cast<uint32_t>(tsNow.tv_nsec / 1000000L);
}
