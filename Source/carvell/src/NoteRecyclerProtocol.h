// The texts of the note-recycler protocol between the lane's handler and this server: the
// command texts the server builds for itself and the event messages it sends. Every text
// of the protocol is built here, so the control and interface sides send the same bytes.
// Values are inserted as they stand (the protocol escapes nothing). Any thread may call.
#pragma once

#include <string>
#include <vector>

#include "ControlMessagePacket.h"
#include "NoteJournal.h"
#include "ZelkString.h"

namespace NoteRecyclerProtocol
{

// Event types of the server's messages.
extern const char EVENT_STATUS[];                      // "Status"
extern const char EVENT_ERROR_STATUS[];                // "ErrorStatus"
extern const char EVENT_QUERY_HARDWARE_STATUS_RESPONSE[];
extern const char EVENT_INTERFACE_CHECK[];
extern const char EVENT_TOTALS_RESPONSE[];
extern const char EVENT_HARDWARE_STATUS[];
extern const char EVENT_RESET_COMPLETE[];
extern const char EVENT_BILL_COLLECTED[];
extern const char EVENT_NOTES_TO_RECONCILE[]; // "NotesToReconcile"
// The reconciles heard that are taken off for good: the lane need not know them any more.
extern const char EVENT_NOTES_TO_RECONCILE_TAKEN_OFF[]; // "NotesToReconcileTakenOff"
extern const char EVENT_BILL_DISPENSE_COMPLETE[];
extern const char EVENT_BILL_DISPENSE_FAILED[];
extern const char EVENT_BILL_PRESENT_COMPLETE[];
extern const char EVENT_BILL_PRESENT_FAILED[];
extern const char EVENT_HARDWARE_GENERAL_STATUS[];
extern const char EVENT_FLOAT_RECYCLERS_RESPONSE[];
extern const char EVENT_EMPTY_RECYCLERS_RESPONSE[];
extern const char EVENT_ZERO_CASHBOX_RESPONSE[];
extern const char EVENT_UNKNOWN[];
extern const char EVENT_HARDWARE_INTERFACE_READY[];
extern const char EVENT_HARDWARE_INTERFACE_ERROR[];

// The words that, joined by "!" to a message type name, make the event type of a refusal.
extern const char REFUSAL_REJECTED[];           // "CommandRejected"
extern const char REFUSAL_REJECTED_DUPLICATE[]; // "CommandRejected:Duplicate"
extern const char REFUSAL_IGNORED[];            // "CommandIgnored"

// Acceptor and dispenser statuses of the device-status body.
extern const char DEVICE_ERROR[];        // "Error"
extern const char DEVICE_INITIALIZING[]; // "Initializing"
extern const char DEVICE_BUSY[];         // "Busy"
extern const char DEVICE_ENABLED[];      // "Enabled"
extern const char DEVICE_DISABLED[];     // "Disabled"

// Statuses of the notice body.
extern const char NOTICE_INITIALIZED[];                      // "Initialized"
extern const char NOTICE_BILL_COLLECTION_STARTED[];          // "BillCollectionStarted"
extern const char NOTICE_BILL_COLLECTION_FAILED[];           // "BillCollectionFailed"
extern const char NOTICE_BILL_COLLECTION_ALREADY_STARTED[];  // "BillCollectionAlreadyStarted"

// Sources of command texts.
extern const char SOURCE_LANE[];        // "Lane"
extern const char SOURCE_APPLICATION[]; // "carvellApplication"

// "<BNRCommand><Command>name</Command><MsgSource>source</MsgSource></BNRCommand>"; a null
// source leaves the source element out (the server's own shutdown command).
zelkString CommandText(const char* szCommand, const char* szSource);
// The lane's dispense command with the amount.
zelkString DispenseCommandText(int nAmount);
// The connection notice the endpoint hands to the control thread for each new client.
zelkString ClientConnectedCommandText();

// A whole message: start tag, header, event element with the event type, the body, end tag.
zelkString EventMessage(const char* szEventType, const zelkString& strBody);
// "word!name" for the event type of a refusal of a message of that type.
zelkString RefusalEventType(const char* szWord, ControlMessageType eType);

// Bodies. Texts handed in are inserted unchanged.
zelkString DeviceStatusBody(const char* szAcceptorStatus, const char* szDispenserStatus, const zelkString& strPacketText,
                            const zelkString& strWarningsAndErrors);
zelkString NoticeBody(const char* szStatus);
zelkString CollectionCompletedBody(const zelkString& strTotals, const zelkString& strWarningsAndErrors);
zelkString ResetCompleteBody();
// With the note's identity in the journal ("<cash-in number>-<place>") as "NoteId" after
// the totals; an empty identity leaves the element out.
zelkString NoteCollectedBody(unsigned long ulNoteValue, unsigned long ulTotalCollected, const zelkString& strNoteId);
// The "BillCollected" message of a note's journal record, its identity with it.
zelkString NoteCollectedMessage(const JournalRecord& record);
// Notes the recycler took that the journal cannot account for, for the cash office: their
// count, their amount in cents (left out when it is unknown), why, the notes of them the
// lane credits by their identities, and the reconcile's identity, which the lane names
// with "NoteBooked" once it has it.
// With strServerName the server that made it ("ServerName", left out when empty), which the
// lane keeps with it to name it to that server alone. Every text in it is escaped.
zelkString NotesToReconcileBody(const NotesToReconcile& reconcile, const std::string& strServerName = "");
// The text as the content of an XML element ('&', '<', '>', '"' and '\'' as references), and
// back (a reference it does not know stays as it is, as a lane of an earlier version sent it).
std::string XmlEscaped(const std::string& strText);
std::string XmlUnescaped(const std::string& strText);
// The "NotesToReconcileTakenOff" messages of those identities,
// "<BNRReconcilesTakenOff><ReconcileIds>id id ...</ReconcileIds></BNRReconcilesTakenOff>",
// as many as it takes to keep each within nMostBytes.
std::vector<zelkString> ReconcilesTakenOffMessages(const std::vector<std::string>& ids, size_t nMostBytes);
zelkString DispenseCompleteBody(int nRequested, const zelkString& strCashTracking, const zelkString& strWarningsAndErrors);
// The dispense's amount, the error name, and the warnings-and-errors element (or, in the
// dispatch's refusal, the description element).
zelkString DispenseFailedBody(int nDispensed, const char* szErrorName, const zelkString& strDetail);
zelkString NotValidInStateDescription(ControlMessageType eType, const char* szStateName);
zelkString IgnoredInStateDescription(ControlMessageType eType, const char* szStateName);
zelkString AlreadyPendingDescription(ControlMessageType eType);
// The refusal of a dispense of an amount that is not above 0.
zelkString DispenseAmountRefusedDescription(int nAmount);
// The refusal of a command that cannot run while a cash-in is open.
zelkString CashInOpenDescription(ControlMessageType eType, const char* szStateName);
// The refusal of a cash-in command while the recycler holds open a cash-in that the
// recovery left open, what it found there being kept nowhere.
zelkString CashInLeftOpenDescription(ControlMessageType eType);
// "<HardwareGeneralStatus>name</HardwareGeneralStatus>": the general status report text.
zelkString GeneralStatusText(const char* szName);
// Whether the text is a whole message (it starts with the message's start tag).
bool IsWholeMessage(const zelkString& strText);

// How the server's write queue treats a message on its way to the lane.
enum class OutgoingKind
{
    // A note taken ("BillCollected") or a dispense's or present's outcome: never dropped or
    // merged; when its lane has gone it waits for the next one.
    Money,
    // A device-status reply or a refusal, made from the state of the moment: where the lane
    // does not read, a newer one of the same event type stands for an older one.
    StatusReply,
    // Anything else: for the lane it was sent to only.
    Reply
};
// The kind of the text, and its event type in strEventType ("" when it has none).
OutgoingKind KindOfOutgoingMessage(const zelkString& strText, zelkString& strEventType);
// The text of the message's "NoteId" element, "" when it has none (unescaped).
zelkString NoteIdOf(const zelkString& strText);
// The text of the message's "ReconcileId" element, "" when it has none (unescaped).
zelkString ReconcileIdOf(const zelkString& strText);

// The lane's word on the notes it was sent. A lane that acknowledges sends "AcknowledgeNotes"
// as its first command on each connection, and "NoteBooked" with the note's identity,
// "<BNRCommand><Command>NoteBooked</Command><NoteId>...</NoteId>...</BNRCommand>", once
// the note's credit is saved (also for a note sent again that it had booked already).
extern const char COMMAND_ACKNOWLEDGE_NOTES[]; // "AcknowledgeNotes"
extern const char COMMAND_NOTE_BOOKED[];       // "NoteBooked"
enum class LaneNoteWord
{
    None, // any other text
    AcknowledgesNotes,
    NoteBooked // strNoteId names the note
};
LaneNoteWord LaneNoteWordOf(const zelkString& strText, zelkString& strNoteId);
// The reconcile identities an "AcknowledgeNotes" names as kept by the lane, heard and not yet
// said to be off; none when it names none. A lane of this version names those of one server
// a frame, "<HeardReconcilesOf><ServerName>name</ServerName><ReconcileIds>id id ...</ReconcileIds>
// </HeardReconcilesOf>" (strServerName its name), an element a server of an earlier version
// passes by; a lane of an earlier version names them as "<HeardReconcileIds>id id
// ...</HeardReconcileIds>", without a server (strServerName empty).
std::vector<std::string> HeardReconcileIdsOf(const zelkString& strText, std::string* pServerName = nullptr);

} // namespace NoteRecyclerProtocol
