/*
 * Builds the XML texts the server sends to the lane and reads back the few parts of such texts
 * that it must understand. The body builders give pieces; EventMessage sets a body behind the
 * fixed head and an event type, and KindOfOutgoingMessage later sorts the finished text by that
 * event type and by how its body starts. The readers find elements by plain text search and undo
 * XmlEscaped with XmlUnescaped, so the tags written here and those searched for must change
 * together. No changeable state is shared: the functions work on their arguments and local texts.
 */
#include "NoteRecyclerProtocol.h"

#include <cstring>

namespace NoteRecyclerProtocol
{

const char EVENT_STATUS[] = "Status";
const char EVENT_ERROR_STATUS[] = "ErrorStatus";
const char EVENT_QUERY_HARDWARE_STATUS_RESPONSE[] = "QueryHardwareStatusResponse";
const char EVENT_INTERFACE_CHECK[] = "InterfaceCheck";
const char EVENT_TOTALS_RESPONSE[] = "TotalsResponse";
const char EVENT_HARDWARE_STATUS[] = "HardwareStatus";
const char EVENT_RESET_COMPLETE[] = "ResetComplete";
const char EVENT_BILL_COLLECTED[] = "BillCollected";
const char EVENT_NOTES_TO_RECONCILE[] = "NotesToReconcile";
const char EVENT_NOTES_TO_RECONCILE_TAKEN_OFF[] = "NotesToReconcileTakenOff";
const char EVENT_BILL_DISPENSE_COMPLETE[] = "BillDispenseComplete";
const char EVENT_BILL_DISPENSE_FAILED[] = "BillDispenseFailed";
const char EVENT_BILL_PRESENT_COMPLETE[] = "BillPresentComplete";
const char EVENT_BILL_PRESENT_FAILED[] = "BillPresentFailed";
const char EVENT_HARDWARE_GENERAL_STATUS[] = "HardwareGeneralStatus";
const char EVENT_FLOAT_RECYCLERS_RESPONSE[] = "FloatRecyclersResponse";
const char EVENT_EMPTY_RECYCLERS_RESPONSE[] = "EmptyRecyclersResponse";
const char EVENT_ZERO_CASHBOX_RESPONSE[] = "ZeroCashBoxResponse";
const char EVENT_UNKNOWN[] = "Unknown";
const char EVENT_HARDWARE_INTERFACE_READY[] = "HardwareInterfaceReady";
const char EVENT_HARDWARE_INTERFACE_ERROR[] = "HardwareInterfaceError";

const char REFUSAL_REJECTED[] = "CommandRejected";
// Keeps REFUSAL_REJECTED as its beginning: KindOfOutgoingMessage looks for that prefix and so
// needs no entry for duplicates.
const char REFUSAL_REJECTED_DUPLICATE[] = "CommandRejected:Duplicate";
const char REFUSAL_IGNORED[] = "CommandIgnored";

const char DEVICE_ERROR[] = "Error";
const char DEVICE_INITIALIZING[] = "Initializing";
const char DEVICE_BUSY[] = "Busy";
const char DEVICE_ENABLED[] = "Enabled";
const char DEVICE_DISABLED[] = "Disabled";

const char NOTICE_INITIALIZED[] = "Initialized";
const char NOTICE_BILL_COLLECTION_STARTED[] = "BillCollectionStarted";
const char NOTICE_BILL_COLLECTION_FAILED[] = "BillCollectionFailed";
const char NOTICE_BILL_COLLECTION_ALREADY_STARTED[] = "BillCollectionAlreadyStarted";

const char SOURCE_LANE[] = "Lane";
const char COMMAND_ACKNOWLEDGE_NOTES[] = "AcknowledgeNotes";
const char COMMAND_NOTE_BOOKED[] = "NoteBooked";
const char SOURCE_APPLICATION[] = "carvellApplication";

namespace
{

// The start tag and the fixed header. The lane's handler finds its elements by fixed paths,
// so the connection id stays the protocol's port whatever port the server listens on.
const char MESSAGE_HEAD[] =
    "<KWVMessage name=\"EVT_DEVICE_STATUS\"><Device>carvell</Device><ConnectionId>7787</ConnectionId><ID>BNR</ID>";
// Must stay the beginning of MESSAGE_HEAD. IsWholeMessage tests for it, and if the two parted,
// KindOfOutgoingMessage would take money messages for plain replies and give them no event type.
const char MESSAGE_HEAD_START[] = "<KWVMessage";

} // namespace

zelkString CommandText(const char* szCommand, const char* szSource)
{
    // A null source needs a format of its own, since a null pointer must not reach %s; szCommand
    // has no such branch and must not be null.
    zelkString strText;
    if (szSource == nullptr)
        strText.Format("<BNRCommand><Command>%s</Command></BNRCommand>", szCommand);
    else
        strText.Format("<BNRCommand><Command>%s</Command><MsgSource>%s</MsgSource></BNRCommand>", szCommand, szSource);
    return strText;
}

zelkString DispenseCommandText(int nAmount)
{
    zelkString strText;
    strText.Format("<BNRCommand><Command>Dispense</Command><DispenseCommand><Amount>%d</Amount></DispenseCommand></BNRCommand>",
                   nAmount);
    return strText;
}

zelkString ClientConnectedCommandText()
{
    return CommandText("ClientConnected", SOURCE_APPLICATION);
}

zelkString EventMessage(const char* szEventType, const zelkString& strBody)
{
    // The body follows the closed BNREvent element and is not nested in it. KindOfOutgoingMessage
    // relies on that order when it looks for the device-status body behind the event type.
    zelkString strText;
    strText.Format("%s<BNREvent><EventType>%s</EventType></BNREvent>%s</KWVMessage>", MESSAGE_HEAD, szEventType,
                   strBody.c_str());
    return strText;
}

zelkString RefusalEventType(const char* szWord, ControlMessageType eType)
{
    // The word comes first so that KindOfOutgoingMessage can know a refusal by its prefix,
    // whatever command name follows the "!".
    zelkString strText;
    strText.Format("%s!%s", szWord, ReturnControlMessageTypeString(eType));
    return strText;
}

// AcceptorStatus has to remain the first element, directly behind the opening of BNRDeviceStatus:
// KindOfOutgoingMessage knows a status reply by the two tags side by side. With anything put
// between them these messages would count as Reply, and a newer one would no longer stand for an
// older one.
zelkString DeviceStatusBody(const char* szAcceptorStatus, const char* szDispenserStatus, const zelkString& strPacketText,
                            const zelkString& strWarningsAndErrors)
{
    zelkString strText;
    strText.Format("<BNRDeviceStatus><AcceptorStatus>%s</AcceptorStatus><DispenserStatus>%s</DispenserStatus>%s%s</BNRDeviceStatus>",
                   szAcceptorStatus, szDispenserStatus, strPacketText.c_str(), strWarningsAndErrors.c_str());
    return strText;
}

std::string XmlEscaped(const std::string& strText)
{
    std::string strEscaped;
    strEscaped.reserve(strText.size());
    // One pass over the plain characters, so the '&' that a reference brings in is not escaped
    // again: "a<b&c" becomes "a&lt;b&amp;c". Text already escaped would be escaped a second time,
    // so a value goes through here once.
    for (const char ch : strText)
    {
        switch (ch)
        {
        case '&':
            strEscaped += "&amp;";
            break;
        case '<':
            strEscaped += "&lt;";
            break;
        case '>':
            strEscaped += "&gt;";
            break;
        case '"':
            strEscaped += "&quot;";
            break;
        case '\'':
            strEscaped += "&apos;";
            break;
        default:
            strEscaped += ch;
        }
    }
    return strEscaped;
}

std::string XmlUnescaped(const std::string& strText)
{
    static const char* const REFERENCES[][2] = {{"&amp;", "&"}, {"&lt;", "<"}, {"&gt;", ">"}, {"&quot;", "\""}, {"&apos;", "'"}};
    std::string strPlain;
    strPlain.reserve(strText.size());
    // What has been decoded is not read again, so "&amp;lt;" gives "&lt;" and not "<". Replacing
    // one reference after another over the whole text would decode such a value twice.
    for (size_t nAt = 0; nAt < strText.size();)
    {
        bool bReference = false;
        for (const auto& reference : REFERENCES)
        {
            const size_t nLength = std::strlen(reference[0]);
            // compare stops at the end of the text, so a reference cut short there, such as "&am",
            // fails to match and is copied character by character.
            if (strText.compare(nAt, nLength, reference[0]) == 0)
            {
                strPlain += reference[1];
                nAt += nLength;
                bReference = true;
                break;
            }
        }
        if (!bReference)
            strPlain += strText[nAt++];
    }
    return strPlain;
}

// Starts with Severity where DeviceStatusBody has AcceptorStatus, which keeps
// KindOfOutgoingMessage from taking a notice for the device status.
zelkString NoticeBody(const char* szStatus)
{
    zelkString strText;
    strText.Format("<BNRDeviceStatus><Severity>Info</Severity><Status>%s</Status><StatusCode></StatusCode>"
                   "<StatusMessage></StatusMessage></BNRDeviceStatus>",
                   szStatus);
    return strText;
}

zelkString CollectionCompletedBody(const zelkString& strTotals, const zelkString& strWarningsAndErrors)
{
    zelkString strText;
    strText.Format("<BNRDeviceStatus><Severity>Info</Severity><Status>BillCollectionCompleted</Status>%s%s</BNRDeviceStatus>",
                   strTotals.c_str(), strWarningsAndErrors.c_str());
    return strText;
}

zelkString ResetCompleteBody()
{
    return "<BNRDeviceStatus><Severity></Severity><Status></Status><StatusCode></StatusCode>"
           "<StatusMessage></StatusMessage></BNRDeviceStatus>";
}

zelkString NoteCollectedBody(unsigned long ulNoteValue, unsigned long ulTotalCollected, const zelkString& strNoteId)
{
    zelkString strText;
    strText.Format("<BNRCollected><Collected>%lu</Collected><TotalCollected>%lu</TotalCollected>", ulNoteValue,
                   ulTotalCollected);
    if (!strNoteId.empty())
        strText += "<NoteId>" + strNoteId + "</NoteId>";
    strText += "</BNRCollected>";
    return strText;
}

zelkString NoteCollectedMessage(const JournalRecord& record)
{
    return EventMessage(EVENT_BILL_COLLECTED, NoteCollectedBody(record.ulValue, record.ulTotal, NoteJournal::NoteIdentity(record)));
}

zelkString NotesToReconcileBody(const NotesToReconcile& reconcile, const std::string& strServerName)
{
    zelkString strBody;
    strBody.Format("<BNRReconcile><Notes>%u</Notes>", reconcile.ulNotes);
    zelkString strPart;
    // An unknown amount has no element at all, while a known amount of 0 is written as 0, so the
    // reader can tell the two apart.
    if (reconcile.bAmountKnown)
    {
        strPart.Format("<Amount>%u</Amount>", reconcile.ulAmount);
        strBody += strPart;
    }
    // What the lane booked of it unknown, no booked notes are named, not even none: the
    // office counts the cash-in against the lane's credits.
    // What a file line held is the file's text: escaped, never taken for markup.
    if (!reconcile.bBookedKnown)
        strPart.Format("<Reason>%s</Reason>", XmlEscaped(reconcile.strReason + NoteJournal::BOOKED_UNKNOWN_REASON).c_str());
    else
        strPart.Format(
            "<Reason>%s</Reason><BookedNotes>%u</BookedNotes><BookedAmount>%u</BookedAmount><BookedNoteIds>%s</BookedNoteIds>",
            XmlEscaped(reconcile.strReason).c_str(), reconcile.ulBookedNotes, reconcile.ulBookedAmount,
            XmlEscaped(NoteJournal::BookedIdsAsTold(reconcile.strBookedIds)).c_str());
    strBody += strPart;
    // Escaped here and unescaped by ReconcileIdOf, so an id such as "A&B" travels as "A&amp;B" and
    // comes back as it was.
    if (!reconcile.strId.empty())
        strBody += "<ReconcileId>" + zelkString(XmlEscaped(reconcile.strId)) + "</ReconcileId>";
    if (!strServerName.empty())
        strBody += "<ServerName>" + zelkString(XmlEscaped(strServerName)) + "</ServerName>";
    strBody += "</BNRReconcile>";
    return strBody;
}

std::vector<zelkString> ReconcilesTakenOffMessages(const std::vector<std::string>& ids, size_t nMostBytes)
{
    std::vector<zelkString> messages;
    const auto messageOf = [](const std::string& strIds) {
        return EventMessage(EVENT_NOTES_TO_RECONCILE_TAKEN_OFF,
                            zelkString("<BNRReconcilesTakenOff><ReconcileIds>" + strIds + "</ReconcileIds></BNRReconcilesTakenOff>"));
    };
    // The size of a message with no ids, head and tags included, so that the limit below counts
    // the bytes of the whole message.
    const size_t nFrame = messageOf("").size();
    std::string strIds;
    for (const std::string& strPlainId : ids)
    {
        // Escaped before it is measured, since a reference is longer than its character: one '&'
        // takes five bytes.
        const std::string strId = XmlEscaped(strPlainId);
        // With a frame of 250, a limit of 262 and ids of 5 bytes, the second id fits (250 + 5 + 1
        // + 5 = 261) and the third (250 + 11 + 1 + 5 = 267) sends off the first two. The 1 is the
        // blank between ids. While strIds is empty there is nothing to send, so the first id of a
        // message goes in without the size test.
        if (!strIds.empty() && nFrame + strIds.size() + 1 + strId.size() > nMostBytes)
        {
            messages.push_back(messageOf(strIds));
            strIds.clear();
        }
        strIds += (strIds.empty() ? "" : " ") + strId;
    }
    // The loop sends a message only when the next id does not fit, so the last group is still
    // waiting here. An empty list gives no message.
    if (!strIds.empty())
        messages.push_back(messageOf(strIds));
    return messages;
}

zelkString DispenseCompleteBody(int nRequested, const zelkString& strCashTracking, const zelkString& strWarningsAndErrors)
{
    // The warnings stand behind the closed BNRDispensed element, whereas DispenseFailedBody puts
    // its detail inside it.
    zelkString strText;
    strText.Format("<BNRDispensed><Requested>%d</Requested>%s</BNRDispensed>%s", nRequested, strCashTracking.c_str(),
                   strWarningsAndErrors.c_str());
    return strText;
}

zelkString DispenseFailedBody(int nDispensed, const char* szErrorName, const zelkString& strDetail)
{
    zelkString strText;
    strText.Format("<BNRDispensed><Dispensed>%d</Dispensed><ErrorString>%s</ErrorString>%s</BNRDispensed>", nDispensed,
                   szErrorName, strDetail.c_str());
    return strText;
}

zelkString NotValidInStateDescription(ControlMessageType eType, const char* szStateName)
{
    zelkString strText;
    strText.Format("<Desc>Command %s not valid in state %s</Desc>", ReturnControlMessageTypeString(eType), szStateName);
    return strText;
}

zelkString IgnoredInStateDescription(ControlMessageType eType, const char* szStateName)
{
    zelkString strText;
    strText.Format("<Desc>Command %s Ignored when in state %s</Desc>", ReturnControlMessageTypeString(eType), szStateName);
    return strText;
}

zelkString AlreadyPendingDescription(ControlMessageType eType)
{
    zelkString strText;
    strText.Format("<Desc>Command %s is already in the Pending Commands Buffer</Desc>", ReturnControlMessageTypeString(eType));
    return strText;
}

zelkString DispenseAmountRefusedDescription(int nAmount)
{
    zelkString strText;
    strText.Format("<Desc>Dispense Amount %d Refused, the Amount must be above 0</Desc>", nAmount);
    return strText;
}

zelkString CashInOpenDescription(ControlMessageType eType, const char* szStateName)
{
    zelkString strText;
    strText.Format("<Desc>Command %s not valid in state %s, a Cash-In is Open: End it First</Desc>",
                   ReturnControlMessageTypeString(eType), szStateName);
    return strText;
}

zelkString CashInLeftOpenDescription(ControlMessageType eType)
{
    zelkString strText;
    strText.Format("<Desc>Command %s Refused : the Recycler's Cash-In is Left Open, what the Recovery found cannot be Kept on File "
                   "( the Server cannot Keep its Records ); a Reset or the next Start that can Write them Reconciles it</Desc>",
                   ReturnControlMessageTypeString(eType));
    return strText;
}

zelkString GeneralStatusText(const char* szName)
{
    // On its own this lacks the message head, so KindOfOutgoingMessage counts it as Reply with an
    // empty event type.
    zelkString strText;
    strText.Format("<HardwareGeneralStatus>%s</HardwareGeneralStatus>", szName);
    return strText;
}

bool IsWholeMessage(const zelkString& strText)
{
    return strText.compare(0, std::strlen(MESSAGE_HEAD_START), MESSAGE_HEAD_START) == 0;
}

OutgoingKind KindOfOutgoingMessage(const zelkString& strText, zelkString& strEventType)
{
    static const char OPEN_TAG[] = "<EventType>";
    static const char CLOSE_TAG[] = "</EventType>";
    strEventType.clear();
    const size_t nOpen = strText.find(OPEN_TAG);
    // npos is handed on from step to step, because adding the tag length to it would wrap round to
    // a small position that looks valid. With the open tag at 100 and the type "Status", nStart is
    // 111, nClose is 117 and the 6 characters between are the event type.
    const size_t nStart = nOpen == zelkString::npos ? nOpen : nOpen + sizeof(OPEN_TAG) - 1;
    const size_t nClose = nStart == zelkString::npos ? nStart : strText.find(CLOSE_TAG, nStart);
    if (!IsWholeMessage(strText) || nClose == zelkString::npos)
        return OutgoingKind::Reply;
    strEventType = strText.substr(nStart, nClose - nStart);
    // Money is looked for first and by the full event type, so nothing in the body can turn such a
    // message into a kind that may be merged. The full comparison also keeps the two
    // NotesToReconcile types apart, one being the beginning of the other.
    for (const char* szMoney : {EVENT_BILL_COLLECTED, EVENT_NOTES_TO_RECONCILE, EVENT_NOTES_TO_RECONCILE_TAKEN_OFF,
                                EVENT_BILL_DISPENSE_COMPLETE, EVENT_BILL_DISPENSE_FAILED, EVENT_BILL_PRESENT_COMPLETE,
                                EVENT_BILL_PRESENT_FAILED})
    {
        if (strEventType == szMoney)
            return OutgoingKind::Money;
    }
    for (const char* szRefusal : {REFUSAL_REJECTED, REFUSAL_IGNORED})
    {
        // A prefix test, as the event type goes on with "!" and a command name, or with
        // ":Duplicate" before them.
        if (strEventType.compare(0, std::strlen(szRefusal), szRefusal) == 0)
            return OutgoingKind::StatusReply;
    }
    // The device-status body: acceptor and dispenser as they stand.
    if (strText.find("<BNRDeviceStatus><AcceptorStatus>", nClose) != zelkString::npos)
        return OutgoingKind::StatusReply;
    return OutgoingKind::Reply;
}

namespace
{

// The text between the element's tags, "" without both.
zelkString ElementText(const zelkString& strText, const char* szOpen, const char* szClose)
{
    const size_t nOpen = strText.find(szOpen);
    const size_t nStart = nOpen == zelkString::npos ? nOpen : nOpen + std::strlen(szOpen);
    // The first close tag after the first open tag ends the text; a later element of the same name
    // is passed over.
    const size_t nClose = nStart == zelkString::npos ? nStart : strText.find(szClose, nStart);
    return nClose == zelkString::npos ? zelkString() : zelkString(strText.substr(nStart, nClose - nStart));
}

} // namespace

zelkString NoteIdOf(const zelkString& strText)
{
    return XmlUnescaped(ElementText(strText, "<NoteId>", "</NoteId>"));
}

zelkString ReconcileIdOf(const zelkString& strText)
{
    return XmlUnescaped(ElementText(strText, "<ReconcileId>", "</ReconcileId>"));
}

LaneNoteWord LaneNoteWordOf(const zelkString& strText, zelkString& strNoteId)
{
    strNoteId.clear();
    if (strText.find("<BNRCommand>") == zelkString::npos)
        return LaneNoteWord::None;
    const zelkString strCommand = ElementText(strText, "<Command>", "</Command>");
    if (strCommand == COMMAND_ACKNOWLEDGE_NOTES)
        return LaneNoteWord::AcknowledgesNotes;
    if (strCommand != COMMAND_NOTE_BOOKED)
        return LaneNoteWord::None;
    // Empty when the command has no NoteId, so a caller must look at strNoteId even when the
    // answer is NoteBooked.
    strNoteId = NoteIdOf(strText);
    return LaneNoteWord::NoteBooked;
}

std::vector<std::string> HeardReconcileIdsOf(const zelkString& strText, std::string* pServerName)
{
    std::vector<std::string> ids;
    const zelkString strOf = ElementText(strText, "<HeardReconcilesOf>", "</HeardReconcilesOf>");
    // The name is searched inside the block only, so a ServerName elsewhere in the text is not
    // taken; without the block the caller's string is emptied.
    if (pServerName != nullptr)
        *pServerName = XmlUnescaped(ElementText(strOf, "<ServerName>", "</ServerName>"));
    // The blank added at the end closes the last id like the others. The older element is read
    // only when the block is missing or empty.
    const std::string strIds =
        (strOf.empty() ? ElementText(strText, "<HeardReconcileIds>", "</HeardReconcileIds>") : ElementText(strOf, "<ReconcileIds>", "</ReconcileIds>")) +
        " ";
    // "12-1 12-4 " gives nEnd 4 and then 9, so the ids are characters 0 to 3 and 5 to 8; the
    // search from 10 finds no blank and ends the loop.
    for (size_t nAt = 0, nEnd; (nEnd = strIds.find(' ', nAt)) != std::string::npos; nAt = nEnd + 1)
    {
        // Blanks in a row, or no ids at all, give an empty piece, which is passed over. XmlEscaped
        // leaves blanks alone, so an id must not hold one.
        if (nEnd > nAt)
            ids.push_back(XmlUnescaped(strIds.substr(nAt, nEnd - nAt)));
    }
    return ids;
}

} // namespace NoteRecyclerProtocol
