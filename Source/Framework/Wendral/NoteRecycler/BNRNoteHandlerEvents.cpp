// The server's events: the mirror of the recycler, tenders, dispense results, and the
// start of the totals and error handling. Every element is read by a query over the whole
// document; missing elements read as empty, counts and amounts that are not numbers as 0.
#include "BNRNoteHandler.h"

#include <algorithm>
#include <memory>
#include <vector>

#include "CashDeviceManager.h"
#include "DataStorageContainer.h"
#include "DeviceControlPacket.h"
#include "EventPacket.h"
#include "StateDeviceThread.h"
#include "SupportFunc.h"
#include "XMLDataWrapper.h"
#include "XMLEventPacket.h"

#define BNR_LOG(level, ...) CashLog(level, __FILE__, __LINE__, __VA_ARGS__)
#define BNR_STATUS_TEXT(...) LogStatusMessage(__FILE__, __LINE__, true, false, __VA_ARGS__)

namespace
{
// The note identities credited, blank-separated, in the persisted cash data, each with the
// value it was credited with, "<identity>:<value>" (one written before the values were kept
// is the identity alone).
const char kBnrCreditedNotesPath[] = "/BNRCreditedNotes";
// The server's cash-ins whose notes' identities are kept: a note is sent again only soon
// after a restart of the server, before any later cash-in's notes but the recovered ones.
const size_t kBnrCreditedCashIns = 4;
// The reconciles the application has heard, blank-separated, in the persisted cash data,
// each with what it told and the server that made it
// ("<identity>:<notes>/<amount>/<booked notes>/<booked amount>:<server>"; one kept by an
// earlier version lacks the server, or is the identity alone): the server tells one again
// when a stop kept it from learning that the lane had it, and the application hears it once.
// Each stays until the server says it is taken off for good ("NotesToReconcileTakenOff"),
// however many are outstanding. The identity and the server are kept in a form that cannot
// part an entry: a blank, '%', ':' and what does not print as "%<two hex digits>".
const char kBnrHeardReconcilesPath[] = "/BNRHeardReconciles";

// The text in the form of a kept entry's part, and back (a text of an earlier version, which
// holds no '%', reads as it stands).
zelkString BnrEntryPart(const zelkString& sText)
{
    static const char kDigits[] = "0123456789ABCDEF";
    zelkString sPart;
    for (const char ch : sText)
    {
        const unsigned char uch = static_cast<unsigned char>(ch);
        if (uch <= ' ' || uch > '~' || ch == '%' || ch == ':')
        {
            sPart += '%';
            sPart += kDigits[uch >> 4];
            sPart += kDigits[uch & 15];
        }
        else
            sPart += ch;
    }
    return sPart;
}

zelkString BnrEntryPartText(const zelkString& sPart)
{
    const auto digit = [](char ch) {
        return ch >= '0' && ch <= '9' ? ch - '0' : ch >= 'A' && ch <= 'F' ? ch - 'A' + 10 : ch >= 'a' && ch <= 'f' ? ch - 'a' + 10 : -1;
    };
    zelkString sText;
    for (size_t n = 0; n < sPart.size(); ++n)
    {
        if (sPart[n] == '%' && n + 2 < sPart.size() && digit(sPart[n + 1]) >= 0 && digit(sPart[n + 2]) >= 0)
        {
            sText += static_cast<char>(digit(sPart[n + 1]) * 16 + digit(sPart[n + 2]));
            n += 2;
        }
        else
            sText += sPart[n];
    }
    return sText;
}

// The text as the content of an XML element.
zelkString BnrXmlText(const zelkString& sText)
{
    zelkString sXml;
    for (const char ch : sText)
    {
        switch (ch)
        {
        case '&':
            sXml += "&amp;";
            break;
        case '<':
            sXml += "&lt;";
            break;
        case '>':
            sXml += "&gt;";
            break;
        default:
            sXml += ch;
        }
    }
    return sXml;
}

// Whether the text has the server's form of a note identity, "<cash-in>-<place>", each one
// to ten digits.
bool BnrIsNoteIdentity(const zelkString& sText)
{
    const size_t nDash = sText.find('-');
    const auto digits = [&](size_t nFrom, size_t nTo) {
        return nTo > nFrom && nTo - nFrom <= 10 &&
               sText.find_first_not_of("0123456789", nFrom) >= nTo;
    };
    return nDash != std::string::npos && digits(0, nDash) && digits(nDash + 1, sText.size());
}

// The identities split at blanks.
std::vector<zelkString> BnrSplitIdentities(const zelkString& sText)
{
    std::vector<zelkString> vIds;
    size_t nAt = 0;
    while (nAt < sText.size())
    {
        const size_t nEnd = std::min(sText.find(' ', nAt), sText.size());
        if (nEnd > nAt)
            vIds.emplace_back(sText.substr(nAt, nEnd - nAt));
        nAt = nEnd + 1;
    }
    return vIds;
}

// The identity of an entry, the value it was credited with (a note's) or what it told (a
// reconcile's; "" when it was not kept), and the server that made a reconcile ("" when it
// was not kept).
zelkString BnrEntryIdentity(const zelkString& sEntry)
{
    return BnrEntryPartText(sEntry.substr(0, sEntry.find(':')));
}

zelkString BnrEntryValue(const zelkString& sEntry)
{
    const size_t nColon = sEntry.find(':');
    if (nColon == std::string::npos)
        return zelkString();
    const size_t nNext = sEntry.find(':', nColon + 1);
    return sEntry.substr(nColon + 1, nNext == std::string::npos ? std::string::npos : nNext - nColon - 1);
}

zelkString BnrEntryServer(const zelkString& sEntry)
{
    const size_t nColon = sEntry.find(':');
    const size_t nNext = nColon == std::string::npos ? nColon : sEntry.find(':', nColon + 1);
    return nNext == std::string::npos ? zelkString() : BnrEntryPartText(sEntry.substr(nNext + 1));
}

// A reconcile's entry: its identity, what it told and the server that made it.
zelkString BnrReconcileEntry(const zelkString& sId, const zelkString& sTold, const zelkString& sServer)
{
    return BnrEntryPart(sId) + ":" + sTold + (sServer.empty() ? zelkString() : ":" + BnrEntryPart(sServer));
}

std::vector<zelkString>::iterator BnrFindIdentity(std::vector<zelkString>& vEntries, const zelkString& sNoteId)
{
    return std::find_if(vEntries.begin(), vEntries.end(),
                        [&](const zelkString& sEntry) { return BnrEntryIdentity(sEntry) == sNoteId; });
}

zelkString BnrJoinIdentities(const std::vector<zelkString>& vIds)
{
    zelkString sText;
    for (const zelkString& sId : vIds)
        sText += (sText.empty() ? "" : " ") + sId;
    return sText;
}

// Drops the identities of all but the last kBnrCreditedCashIns cash-ins ("<cash-in>-<place>").
void BnrKeepRecentCashIns(std::vector<zelkString>& vIds)
{
    std::vector<zelkString> vCashIns;
    for (const zelkString& sId : vIds)
    {
        const zelkString sCashIn(sId.substr(0, sId.find('-')));
        vCashIns.erase(std::remove(vCashIns.begin(), vCashIns.end(), sCashIn), vCashIns.end());
        vCashIns.push_back(sCashIn);
    }
    if (vCashIns.size() <= kBnrCreditedCashIns)
        return;
    vCashIns.erase(vCashIns.end() - kBnrCreditedCashIns, vCashIns.end());
    vIds.erase(std::remove_if(vIds.begin(), vIds.end(),
                              [&](const zelkString& sId) {
                                  return std::find(vCashIns.begin(), vCashIns.end(), sId.substr(0, sId.find('-'))) !=
                                         vCashIns.end();
                              }),
               vIds.end());
}

// Keys of a door-open, key or user error that, alone, do not replace the errors known.
const char* const kBnrSuppressedErrorKeys[] = {
    "<Key>SYSTEM_mainModule-errorCode-MMEC_OPENED</Key>", "<Key>deviceStatus-XFS_S_CDR_DS_USER_ERROR</Key>",
    "<Key>System_errorCode-SEC_UNLOCKED</Key>",           "<Key>System_errorCode-SEC_OPENED</Key>",
    "<Key>SYSTEM_spine-errorCode-MODEC_OPENED</Key>",
};

bool BnrIsStatusEvent(const zelkString& sType)
{
    return sType == "InterfaceCheck" || sType == "Status" || sType == "ErrorStatus" || sType == "TotalsResponse" ||
           sType == "HardwareStatus" || sType == "QueryHardwareStatusResponse";
}
} // namespace

bool BNRNoteHandler::SavesXmlEventWhole(XMLEventPacket* pEvent)
{
    XMLDataWrapper* pDoc = pEvent != nullptr ? pEvent->GetContainedDataPtr() : nullptr;
    return pDoc != nullptr && pDoc->Loaded() && QueryText(pDoc, "//BNREvent/EventType") == "NotesToReconcile";
}

zelkString BNRNoteHandler::ProcessEventPacket(EventPacket* pEvt)
{
    zelkString sReturn;
    bool bCallUpdateHardwareStatusToCashDeviceManager = false;
    bool SendHardwareErrorCountToDiags = false;
    bool SendHardwareWarningCountToDiags = false;

    if (!m_bResponseTimerEnabled)
    {
        HandlerTimer(true, CashMachineTimers::CMC_BNR_DEVICE_RESPONSE_TIMER, m_Timers.ulResponse, 0, -1);
        m_bResponseTimerEnabled = true;
    }

    XMLEventPacket* pXml = dynamic_cast<XMLEventPacket*>(pEvt);
    XMLDataWrapper* pDoc = pXml != nullptr ? pXml->GetContainedDataPtr() : nullptr;
    // Only the server's messages are read; anything else is logged and dropped.
    if (pDoc != nullptr && pDoc->Loaded() && pDoc->GetRootElementName() != "KWVMessage")
    {
        BNR_LOG(2, "BNR::ProcessEventPacket() - Dropped, root element is not KWVMessage: '%s'",
                pDoc->GetRootElementName().c_str());
        pDoc = nullptr;
    }
    if (pDoc == nullptr || !pDoc->Loaded())
    {
        BNR_STATUS_TEXT("%s", "Received:UnknownProcessEventPacket");
    }
    else
    {
        m_bStatus_BNR_Dispenser_Online = true;
        m_bStatus_BNR_Acceptor_Online = true;
        const zelkString sEventType = QueryText(pDoc, "//BNREvent/EventType");

        if (QueryText(pDoc, "//ReportedTotalError") == "DataSuppressTotalsReportedAsStale")
            BNR_StaleTotalsProcessing(__LINE__, "ProcessEventPacket", false);

        const zelkString sTotals = QueryXML(pDoc, "//ReportedTotals");
        if (!sTotals.empty())
        {
            m_bStatus_BNR_HasTheDeviceResponded = true;
            m_sLastReportedHardwareTotals = sTotals;
            if (!BNR_ProcessReportedXMLTotals(true, false))
                BNR_LOG(2, "BNR::ProcessEventPacket() - Error BNR_ProcessReportedXMLTotals()");
        }

        const zelkString sHardwareStatus = QueryXML(pDoc, "//HardwareStatus");
        if (!sHardwareStatus.empty())
            BNR_ProcessHardwareStatus(sHardwareStatus);

        if (!QueryText(pDoc, "//NonRecoverableHardwareError").empty())
        {
            m_bNonRecoverableHardwareError = true;
            BNR_LOG(2, "BNR::ProcessEventPacket() - Non Recoverable Hardware Error Detected");
        }
        if (!QueryText(pDoc, "//HardwareBusy").empty() || !QueryText(pDoc, "//StaleHardwareTotals").empty())
            BNR_StaleTotalsProcessing(__LINE__, "ProcessEventPacket", false);

        // Error and warning counts.
        bool bSuppressHardwareErrorProcessing = false;
        if (m_iLastHardwareErrors > 0 || m_DeviceErrorList.GetStatusDetailLength() > 0)
        {
            const zelkString sWhole = pDoc->GetContainedXML(TRUE, false);
            if (sWhole.find("<CountHardwareErrors>1</CountHardwareErrors>") != std::string::npos)
            {
                for (const char* szKey : kBnrSuppressedErrorKeys)
                {
                    if (sWhole.find(szKey) != std::string::npos)
                    {
                        bSuppressHardwareErrorProcessing = true;
                        BNR_LOG(3, "BNR::ProcessEventPacket() - Suppressed Hardware Error = %s", sWhole.c_str());
                        break;
                    }
                }
            }
        }
        if (!bSuppressHardwareErrorProcessing)
        {
            const zelkString sErrorCount = QueryText(pDoc, "//CountHardwareErrors");
            if (!sErrorCount.empty())
            {
                m_bSendUpdatedHardwareStatusToGui = true;
                m_bStatus_BNR_HasTheDeviceResponded = true;
                m_bHardwareStatusReceived = true;
                m_iLastHardwareErrors = static_cast<int>(ReadNumber(sErrorCount));
                if (m_iLastHardwareErrors != 0)
                {
                    m_sLastHardwareErrors = QueryXML(pDoc, "//HardwareErrors");
                    BNR_ProcessWarningsAndErrors(m_sLastHardwareErrors, true);
                }
                else
                {
                    m_iHardwareErrorThresholdCount = 0;
                    m_iHardwareErrorProcessedCount = 0;
                    m_sLastHardwareErrors.clear();
                    if (m_Parent != nullptr && m_Parent->GetDevicesDisabled())
                        BNR_LOG(3, "BNR::ProcessEventPacket() - Clearing m_iLastHardwareErrors, ResetDeviceErrorList "
                                   "skipped due to disable");
                    else
                        m_DeviceErrorList.ResetDataMembers();
                }
                SendHardwareErrorCountToDiags = true;
                bCallUpdateHardwareStatusToCashDeviceManager = true;
            }
            if (m_iLastHardwareErrors <= 0)
            {
                const zelkString sWarningCount = QueryText(pDoc, "//CountHardwareWarnings");
                if (!sWarningCount.empty())
                {
                    m_bSendUpdatedHardwareStatusToGui = true;
                    m_bHardwareStatusReceived = true;
                    m_iLastHardwareWarnings = static_cast<int>(ReadNumber(sWarningCount));
                    if (m_iLastHardwareWarnings != 0)
                    {
                        m_sLastHardwareWarnings = QueryXML(pDoc, "//HardwareWarnings");
                        BNR_ProcessWarningsAndErrors(m_sLastHardwareWarnings, false);
                    }
                    else
                    {
                        m_sLastHardwareWarnings.clear();
                        m_DeviceWarningList.ResetDataMembers();
                    }
                    SendHardwareWarningCountToDiags = true;
                    bCallUpdateHardwareStatusToCashDeviceManager = true;
                }
            }
            else
            {
                // Errors hide warnings.
                m_iLastHardwareWarnings = 0;
                m_sLastHardwareWarnings.clear();
                m_sLastHardwareWarningsSent.clear();
                m_DeviceWarningList.ResetDataMembers();
            }
            if (SendHardwareErrorCountToDiags || SendHardwareWarningCountToDiags)
            {
                zelkString sCounts;
                zelkString sPart;
                if (SendHardwareErrorCountToDiags)
                {
                    sPart.Format("CountHardwareErrors:%d,", m_iLastHardwareErrors);
                    sCounts += sPart;
                }
                if (SendHardwareWarningCountToDiags)
                {
                    sPart.Format("CountHardwareWarnings:%d,", m_iLastHardwareWarnings);
                    sCounts += sPart;
                }
                BNR_STATUS_TEXT("%s", sCounts.c_str());
            }
        }

        // Dispatch on the event type.
        if (sEventType.compare(0, 15, "CommandRejected") == 0)
        {
            sReturn = ProcessCommandRefusal(pDoc, sEventType);
        }
        else if (sEventType.compare(0, 14, "CommandIgnored") == 0)
        {
            BNR_LOG(2, "**** BNR::ProcessEventPacket() -- Last Command Ignored ****");
        }
        else if (BnrIsStatusEvent(sEventType))
        {
            ProcessStatusEvent(pDoc);
            bCallUpdateHardwareStatusToCashDeviceManager = true;
            sReturn = "EVT_DEVICE_STATUS";
        }
        else if (sEventType == "BillCollected")
        {
            ProcessCollectedNote(pDoc);
        }
        else if (sEventType == "NotesToReconcile")
        {
            ProcessNotesToReconcile(pDoc);
        }
        else if (sEventType == "NotesToReconcileTakenOff")
        {
            ProcessReconcilesTakenOff(pDoc);
        }
        else if (sEventType == "BillDispenseComplete")
        {
            SetDispenseDetailPending(false);
            m_DispensedValue = ReadNumber(QueryText(pDoc, "//BNRDispensed/Dispensed/Total"));
            BNR_ProcessDispenseXMLData(QueryXML(pDoc, "//BNRDispensed"));
            SetDispenserState(
                CashMachineDeviceDispenserStateEnum(CashMachineDeviceDispenserStateEnum::CMC_DISPENSE_COMPLETE));
            if (m_bNonLaneClientUsingCarvell)
                BNR_SendXMLCommandToCarvell(LaneCommand("RequestUpdatedHardwareTotals"),
                                            "XML_COMMAND_REQUEST_UPDATED_TOTALS", true);
            if (m_Parent != nullptr)
                m_Parent->SendDispenseComplete(-1, -1, "", GetDispensedDetail(), GetRejectDetail(), "", "",
                                               "InterimNoteDispenseComplete");
            sReturn = "EVT_DISPENSE_RESPONSE";
        }
        else if (sEventType == "BillDispenseFailed")
        {
            EndDispenseFailed(ReadNumber(QueryText(pDoc, "//BNRDispensed/Dispensed")),
                              QueryText(pDoc, "//BNRDispensed/ErrorString"));
            sReturn = "EVT_DISPENSE_RESPONSE";
        }
        else if (sEventType == "ResetComplete")
        {
            m_bCashInputTransactionStarted_ForceOnReset = true;
            BNR_LOG(3, "BNR::ResetCashInputSequence(), Sending Update Totals Request");
            BNR_SendXMLCommandToCarvell(LaneCommand("RequestUpdatedHardwareTotals"), "XML_COMMAND_REQUEST_UPDATED_TOTALS",
                                        true);
            ForceBusyStatus(__LINE__);
        }
        else if (sEventType == "FloatRecyclersResponse" || sEventType == "EmptyRecyclersResponse" ||
                 sEventType == "ZeroCashBoxResponse")
        {
            UpdateHardwareStatus(NoteHandlerAction_ForceSend, NoteHandler_UseStatusInformation, NoteHandler_Busy_True,
                                 __LINE__);
            SendCashDeviceHardwareMessage(zelkString("NoteHandler_") + sEventType,
                                          GetRecyclerHardwareStateString(m_eNoteHandlerCurrentHardwareStatus, false));
            m_bClearBusyFlagOnTotalsReceived = true;
            BNR_StaleTotalsProcessing(__LINE__, "ProcessEventPacket", true);
        }
        else if (sEventType == "HardwareGeneralStatus")
        {
            ProcessGeneralStatusCode(pDoc);
        }
        else
        {
            BNR_LOG(3, "BNR::ProcessEventPacket() - unhandled EventType = %s", sEventType.c_str());
        }
        if (sEventType != "HardwareGeneralStatus")
            BNR_STATUS_TEXT("Received:%s", sEventType.c_str());
    }

    if (m_bSendUpdatedHardwareStatusToGui)
    {
        if (UpdateHardwareStatus(NoteHandlerAction_ForceSend, NoteHandler_UseStatusInformation,
                                 NoteHandler_Busy_NoChange, __LINE__))
            m_bSendUpdatedHardwareStatusToGui = false;
    }
    if (bCallUpdateHardwareStatusToCashDeviceManager)
        BNR_SendBufferedStatusData("ProcessEventPacket()", false);
    if (m_bSendUpdatedHardwareTotalsToGui && !BNR_ProcessReportedXMLTotals(false, true))
        BNR_LOG(2, "BNR::ProcessEventPacket():  Error BNR_ProcessReportedXMLTotals()");
    return sReturn;
}

std::vector<zelkString>& BNRNoteHandler::CreditedNoteIds()
{
    if (!m_bCreditedNoteIdsRead)
    {
        DataStorageContainer* pStore = PersistedContainer();
        if (pStore != nullptr)
            m_vCreditedNoteIds = BnrSplitIdentities(pStore->GetStrDataContent(GetPersistDataPath(kBnrCreditedNotesPath).c_str()));
        m_bCreditedNoteIdsRead = true;
    }
    return m_vCreditedNoteIds;
}

void BNRNoteHandler::ProcessCollectedNote(XMLDataWrapper* pDoc)
{
    const long nCashAmount = ReadNumber(QueryText(pDoc, "//BNRCollected/Collected"));
    const zelkString csDisplayAmount = FindTenderDisplaybyAmount(nCashAmount);
    if (m_bLoadingRecyclersViaAcceptorActive)
    {
        BNR_LOG(3, "BNR::ProcessEventPacket() - Manual Load, note of %ld not tendered", nCashAmount);
        return;
    }
    // The server sends a note again after its restart when it cannot know whether the lane
    // had it: the identity tells.
    zelkString sNoteId = QueryText(pDoc, "//BNRCollected/NoteId");
    if (!sNoteId.empty() && !BnrIsNoteIdentity(sNoteId))
    {
        BNR_LOG(2, "BNR::ProcessEventPacket() - Note of %ld with an identity of no known form, tendered as one without",
                nCashAmount);
        sNoteId.clear();
    }
    if (!sNoteId.empty())
    {
        std::vector<zelkString>& vCredited = CreditedNoteIds();
        const auto found = BnrFindIdentity(vCredited, sNoteId);
        if (found != vCredited.end())
        {
            const zelkString sCredited = BnrEntryValue(*found);
            if (!sCredited.empty() && sCredited != SupportFunc::GetStrValue(static_cast<LONG>(nCashAmount)))
            {
                // Another note under a known identity: neither credited nor dropped unheard.
                zelkString sText;
                sText.Format("Note %s of %ld was credited with %s: not tendered", sNoteId.c_str(), nCashAmount,
                             sCredited.c_str());
                ReportMoneyNotCredited(sText, "BNR_NOTE_CREDITED_WITH_ANOTHER_VALUE", sNoteId.c_str(),
                                       SupportFunc::GetStrValue(static_cast<LONG>(nCashAmount)).c_str(), sCredited.c_str());
                return;
            }
            BNR_LOG(2, "BNR::ProcessEventPacket() - Note %s of %ld credited already, not tendered again", sNoteId.c_str(),
                    nCashAmount);
            // Booked already: the server hears so; a booking still under way says it itself.
            if (BookedOnFile(sNoteId))
                SendNoteBooked(sNoteId);
            return;
        }
        vCredited.push_back(sNoteId + ":" + SupportFunc::GetStrValue(static_cast<LONG>(nCashAmount)));
        BnrKeepRecentCashIns(vCredited);
    }
    TenderIdentifiedNote(nCashAmount, csDisplayAmount, sNoteId);
}

void BNRNoteHandler::ProcessNotesToReconcile(XMLDataWrapper* pDoc)
{
    const zelkString sReconcileId = QueryText(pDoc, "//BNRReconcile/ReconcileId");
    const zelkString sServer = QueryText(pDoc, "//BNRReconcile/ServerName");
    DataStorageContainer* pStore = PersistedContainer();
    const zelkString sHeardPath = GetPersistDataPath(kBnrHeardReconcilesPath);
    std::vector<zelkString> vHeard =
        pStore != nullptr ? BnrSplitIdentities(pStore->GetStrDataContent(sHeardPath.c_str())) : std::vector<zelkString>();
    const zelkString sNotes = SupportFunc::GetStrValue(static_cast<LONG>(ReadNumber(QueryText(pDoc, "//BNRReconcile/Notes"))));
    // The server leaves the amount out when damaged records of unknown value are among them.
    const zelkString sAmountText = QueryText(pDoc, "//BNRReconcile/Amount");
    const zelkString sAmount =
        sAmountText.empty() ? zelkString("an unknown amount") : SupportFunc::GetStrValue(static_cast<LONG>(ReadNumber(sAmountText)));
    const long nBooked = ReadNumber(QueryText(pDoc, "//BNRReconcile/BookedNotes"));
    const long nBookedAmount = ReadNumber(QueryText(pDoc, "//BNRReconcile/BookedAmount"));
    // What it tells beside its identity: the same reconcile told again tells the same.
    zelkString sTold;
    sTold.Format("%s/%s/%ld/%ld", sNotes.c_str(), sAmountText.empty() ? "?" : sAmount.c_str(), nBooked, nBookedAmount);
    if (!sReconcileId.empty())
    {
        bool bHeard = false;
        bool bHeardOther = false;
        for (const zelkString& sEntry : vHeard)
        {
            if (BnrEntryIdentity(sEntry) != sReconcileId)
                continue;
            const zelkString sHeardTold = BnrEntryValue(sEntry);
            if (sHeardTold.empty() || sHeardTold == sTold)
                bHeard = true;
            else
                bHeardOther = true;
        }
        if (bHeard)
        {
            BNR_LOG(2, "BNR::ProcessEventPacket() - Notes to Reconcile %s heard already, not passed on again", sReconcileId.c_str());
            SendNoteBooked(sReconcileId);
            return;
        }
        // An identity given again must not hide a reconcile no one heard.
        if (bHeardOther)
            BNR_LOG(1, "BNR::ProcessEventPacket() - Notes to Reconcile %s heard already with other notes ( %s ): passed on",
                    sReconcileId.c_str(), sTold.c_str());
    }
    zelkString sReason = QueryText(pDoc, "//BNRReconcile/Reason");
    // The notes of it the lane credits by their identities, so the office counts them once.
    if (nBooked > 0)
    {
        zelkString sBooked;
        sBooked.Format("; of them credited by their identities: %ld Notes of %ld ( %s )", nBooked, nBookedAmount,
                       QueryText(pDoc, "//BNRReconcile/BookedNoteIds").c_str());
        sReason += sBooked;
    }
    zelkString sText;
    sText.Format("Notes to Reconcile at the Cash Office : %s Notes of %s, %s: not tendered", sNotes.c_str(), sAmount.c_str(),
                 sReason.c_str());
    // Its identity tells the office one told again after a stop of the lane from another.
    if (!sReconcileId.empty())
        sText += " ( " + sReconcileId + " )";
    // The server's events are handled as one save of the persisted cash data (the cash
    // thread's grouped handling): this report, the identity kept as heard below and the
    // word to the server are held until that save is done and dropped when it fails, so the
    // application never hears it without the identity on file, nor the server that the lane
    // has it before both are. The report is handled by the cash table inside that save (as
    // a tender is booked in it): kept as heard is told, a stop right after the save loses
    // neither.
    ReportMoneyNotCredited(sText, "BNR_NOTES_TO_RECONCILE", sNotes.c_str(), sAmount.c_str(), sReason.c_str());
    if (sReconcileId.empty())
        return;
    // The application has it: kept as heard, then the server keeps it no longer. One that
    // cannot be kept is still said heard: the application has it.
    vHeard.push_back(BnrReconcileEntry(sReconcileId, sTold, sServer));
    if (pStore == nullptr || !pStore->SetStrDataContent(sHeardPath.c_str(), BnrJoinIdentities(vHeard).c_str()))
        BNR_LOG(1, "BNR: Notes to Reconcile %s could not be kept as heard", sReconcileId.c_str());
    SendNoteBooked(sReconcileId);
}

void BNRNoteHandler::ProcessReconcilesTakenOff(XMLDataWrapper* pDoc)
{
    const std::vector<zelkString> vTakenOff = BnrSplitIdentities(QueryText(pDoc, "//BNRReconcilesTakenOff/ReconcileIds"));
    DataStorageContainer* pStore = PersistedContainer();
    if (vTakenOff.empty() || pStore == nullptr)
        return;
    const zelkString sHeardPath = GetPersistDataPath(kBnrHeardReconcilesPath);
    std::vector<zelkString> vHeard = BnrSplitIdentities(pStore->GetStrDataContent(sHeardPath.c_str()));
    const size_t nBefore = vHeard.size();
    // The server tells these no more: they need not be known.
    vHeard.erase(std::remove_if(vHeard.begin(), vHeard.end(),
                                [&](const zelkString& sEntry) {
                                    return std::find(vTakenOff.begin(), vTakenOff.end(), BnrEntryIdentity(sEntry)) != vTakenOff.end();
                                }),
                 vHeard.end());
    if (vHeard.size() == nBefore)
        return;
    if (!pStore->SetStrDataContent(sHeardPath.c_str(), BnrJoinIdentities(vHeard).c_str()))
        BNR_LOG(1, "BNR: Notes to Reconcile taken off could not be let go of; they stay known as heard");
    else
        BNR_LOG(3, "BNR::ProcessEventPacket() - %zu Notes to Reconcile taken off by the server", nBefore - vHeard.size());
}

void BNRNoteHandler::ReportMoneyNotCredited(const zelkString& sText, const char* szErrorKey, const char* szParm1,
                                            const char* szParm2, const char* szParm3)
{
    AddDeviceErrorDetail(szErrorKey, szParm1, szParm2, szParm3);
    ReportErrorToApplication(sText, szErrorKey, true);
}

void BNRNoteHandler::ReportErrorToApplication(const zelkString& sText, const char* szErrorKey, bool bMoney)
{
    BNR_LOG(1, "BNR::ProcessEventPacket() - %s", sText.c_str());
    LogCashDeviceEvent(DEVICE_EVENT_ERROR, "%s", sText.c_str());
    std::vector<std::pair<const char*, zelkString>> vNamed = {{"ErrorKey", szErrorKey}, {"ErrorMessage", sText}};
    // Money's word: handled in the save of what caused it (CashDeviceManager::HandlingSaveGroup).
    if (bMoney)
        vNamed.emplace_back(CashDevice::kMoneyNotCreditedProperty, "1");
    SendCashDeviceErrorNaming("", vNamed);
}

void BNRNoteHandler::EndDispenseFailed(long lDispensed, const zelkString& sError)
{
    SetDispenseDetailPending(false);
    m_DispensedValue = lDispensed;
    m_bSendUpdatedHardwareTotalsToGui = true;
    if (!sError.empty())
        LogStatusMessage(__FILE__, __LINE__, false, true, "DispenseError:%s", sError.c_str());
    SetDispenserState(CashMachineDeviceDispenserStateEnum(CashMachineDeviceDispenserStateEnum::CMC_DISPENSER_ERROR));
    if (m_bNonLaneClientUsingCarvell)
        BNR_SendXMLCommandToCarvell(LaneCommand("RequestUpdatedHardwareTotals"), "XML_COMMAND_REQUEST_UPDATED_TOTALS",
                                    true);
}

namespace
{
// What a refused command had started on the lane's side, and so what its refusal takes back.
enum class BnrRefused
{
    Dispense,
    StartCashIn,
    EndCashIn,
    Enable,
    Disable,
    Maintenance
};

struct BnrRefusedRow
{
    const char* szType; // the server's name of the command, behind the "!" of the event type
    const char* szWhat;
    BnrRefused eKind;
};

const BnrRefusedRow kBnrRefusedCommands[] = {
    {"CMT_DISPENSE", "the dispense", BnrRefused::Dispense},
    {"CMT_START_CASH_TRANSACTION_CLIENT", "the start of the cash-in", BnrRefused::StartCashIn},
    {"CMT_END_CASH_TRANSACTION_CLIENT", "the end of the cash-in", BnrRefused::EndCashIn},
    {"CMT_ENABLE_ACCEPTOR_CLIENT", "the acceptor's enable", BnrRefused::Enable},
    {"CMT_DISABLE_ACCEPTOR_CLIENT", "the acceptor's disable", BnrRefused::Disable},
    {"CMT_RESET_DEVICE_BY_CLIENT", "the reset", BnrRefused::Maintenance},
    {"CMT_PARK_RECYCLERS", "the park of the recyclers", BnrRefused::Maintenance},
    {"CMT_FLOAT_RECYCLERS_TO_CASHBOX", "the float of the recyclers to the cash box", BnrRefused::Maintenance},
    {"CMT_EMPTY_RECYCLERS_TO_CASHBOX", "the empty of the recyclers to the cash box", BnrRefused::Maintenance},
    {"CMT_EMPTY_RECYCLERS_CLEAR_TOTALS", "the empty of the recyclers with their totals", BnrRefused::Maintenance},
    {"CMT_EMPTY_CASHBOX_CLEAR_TOTAL", "the cash box's totals reset", BnrRefused::Maintenance},
};
} // namespace

zelkString BNRNoteHandler::ProcessCommandRefusal(XMLDataWrapper* pDoc, const zelkString& sEventType)
{
    const size_t nBang = sEventType.find('!');
    const zelkString sWord = sEventType.substr(0, nBang);
    const zelkString sType = nBang == std::string::npos ? zelkString() : zelkString(sEventType.substr(nBang + 1));
    const zelkString sReason = QueryText(pDoc, "//Desc");
    BNR_LOG(2, "**** BNR::ProcessEventPacket() -- Command %s Refused (%s): %s ****", sType.c_str(), sWord.c_str(),
            sReason.c_str());
    // The same command waits in the server's buffer and is answered there.
    if (sWord == "CommandRejected:Duplicate")
        return zelkString();
    // Asked again, the refused command goes again.
    ForgetLastCommandSent();
    const BnrRefusedRow* pRow = nullptr;
    for (const BnrRefusedRow& row : kBnrRefusedCommands)
        if (sType == row.szType)
            pRow = &row;
    // A status or totals request of the handler's own: its timers ask again.
    if (pRow == nullptr)
        return zelkString();

    zelkString sText;
    sText.Format("The note recycler server refused %s: %s", pRow->szWhat,
                 sReason.empty() ? "it gave no reason" : sReason.c_str());
    zelkString sReturn;
    switch (pRow->eKind)
    {
    case BnrRefused::Dispense:
        // Nothing was paid: the cash machine hears a failed dispense.
        EndDispenseFailed(0, sReason);
        sReturn = "EVT_DISPENSE_RESPONSE";
        break;
    case BnrRefused::StartCashIn:
        m_bCashInputTransactionStarted = false;
        break;
    case BnrRefused::EndCashIn:
        m_bCashInputTransactionStarted = true;
        break;
    case BnrRefused::Enable:
        m_bTrackHardwareState_AcceptorEnabled = false;
        m_bSuppressTotalRequests_CollectionActive = false;
        // A manual load that the acceptor never started ends.
        EndManualLoading();
        break;
    case BnrRefused::Disable:
        // The server's acceptor still takes notes: the next disable goes.
        m_bTrackHardwareState_AcceptorEnabled = true;
        m_bSuppressTotalRequests_CollectionActive = true;
        break;
    case BnrRefused::Maintenance:
        ClearBlockTotalUpdates();
        m_bClearBusyFlagOnTotalsReceived = true;
        UpdateHardwareStatus(NoteHandlerAction_ForceSend, NoteHandler_UseStatusInformation, NoteHandler_Busy_False,
                             __LINE__);
        break;
    }
    ReportErrorToApplication(sText, "BNR_COMMAND_REFUSED");
    return sReturn;
}

namespace
{
// The identity a tender of the handler carries; empty for any other report.
zelkString BnrTenderNoteId(EventPacket* pReport)
{
    DeviceControlPacket* pTender = dynamic_cast<DeviceControlPacket*>(pReport);
    if (pTender == nullptr || pTender->GetCommand() != "CashCollected")
        return zelkString();
    return pTender->GetCustomPropertyValue(CashDevice::kTenderNoteIdProperty);
}
} // namespace

void BNRNoteHandler::OwnMoneyReportBooking(EventPacket* pReport)
{
    const zelkString sNoteId = BnrTenderNoteId(pReport);
    DataStorageContainer* pStore = PersistedContainer();
    if (sNoteId.empty() || pStore == nullptr)
        return;
    // What is on file and this note: a note tendered after it and not yet booked is not.
    const zelkString sPath = GetPersistDataPath(kBnrCreditedNotesPath);
    std::vector<zelkString> vBooked = BnrSplitIdentities(pStore->GetStrDataContent(sPath.c_str()));
    if (BnrFindIdentity(vBooked, sNoteId) == vBooked.end())
    {
        DeviceControlPacket* pTender = dynamic_cast<DeviceControlPacket*>(pReport);
        vBooked.push_back(sNoteId + ":" + pTender->GetCustomPropertyValue("Amount"));
    }
    BnrKeepRecentCashIns(vBooked);
    if (!pStore->SetStrDataContent(sPath.c_str(), BnrJoinIdentities(vBooked).c_str()))
        BNR_LOG(1, "BNR: The note %s could not be written with its tender", sNoteId.c_str());
}

void BNRNoteHandler::OwnMoneyReportBooked(EventPacket* pReport, bool bSaved)
{
    const zelkString sNoteId = BnrTenderNoteId(pReport);
    if (sNoteId.empty())
        return;
    if (bSaved)
    {
        // Only now may the server forget the note.
        SendNoteBooked(sNoteId);
        return;
    }
    // Nothing of the booking is kept: the note counts as not credited.
    BNR_LOG(1, "BNR: The tender of note %s was not booked; it is credited when it comes again", sNoteId.c_str());
    std::vector<zelkString>& vCredited = CreditedNoteIds();
    const auto found = BnrFindIdentity(vCredited, sNoteId);
    if (found != vCredited.end())
        vCredited.erase(found);
}

bool BNRNoteHandler::BookedOnFile(const zelkString& sNoteId)
{
    DataStorageContainer* pStore = PersistedContainer();
    if (pStore == nullptr)
        return false;
    std::vector<zelkString> vBooked =
        BnrSplitIdentities(pStore->GetStrDataContent(GetPersistDataPath(kBnrCreditedNotesPath).c_str()));
    return BnrFindIdentity(vBooked, sNoteId) != vBooked.end();
}

void BNRNoteHandler::SendNoteBooked(const zelkString& sNoteId)
{
    zelkString sCommand;
    sCommand.Format("<BNRCommand><Command>NoteBooked</Command><NoteId>%s</NoteId><MsgSource>Lane</MsgSource></BNRCommand>",
                    BnrXmlText(sNoteId).c_str());
    BNR_SendXMLCommandToCarvell(sCommand, "XML_COMMAND_NOTE_BOOKED", true);
}

void BNRNoteHandler::SendAcknowledgeNotes()
{
    // Those kept before their server was kept with them first, as an earlier version named
    // them; then each server's, named to it alone: another server did not make them and can
    // say nothing of them.
    if (!NameKeptReconciles(""))
        BNR_SendXMLCommandToCarvell(LaneCommand("AcknowledgeNotes"), "XML_COMMAND_ACKNOWLEDGE_NOTES", true);
    DataStorageContainer* pStore = PersistedContainer();
    const std::vector<zelkString> vHeard =
        pStore != nullptr ? BnrSplitIdentities(pStore->GetStrDataContent(GetPersistDataPath(kBnrHeardReconcilesPath).c_str()))
                          : std::vector<zelkString>();
    std::vector<zelkString> vServers;
    for (const zelkString& sEntry : vHeard)
    {
        const zelkString sServer = BnrEntryServer(sEntry);
        if (!sServer.empty() && std::find(vServers.begin(), vServers.end(), sServer) == vServers.end())
            vServers.push_back(sServer);
    }
    for (const zelkString& sServer : vServers)
        NameKeptReconciles(sServer);
}

bool BNRNoteHandler::NameKeptReconciles(const zelkString& sServer)
{
    // At most this many bytes of identities a frame, well inside the link's frame.
    static const size_t kMostIdBytes = 16384;
    DataStorageContainer* pStore = PersistedContainer();
    const std::vector<zelkString> vHeard =
        pStore != nullptr ? BnrSplitIdentities(pStore->GetStrDataContent(GetPersistDataPath(kBnrHeardReconcilesPath).c_str()))
                          : std::vector<zelkString>();
    std::vector<zelkString> vFrames(1);
    for (const zelkString& sEntry : vHeard)
    {
        const zelkString sId = BnrXmlText(BnrEntryIdentity(sEntry));
        if (sId.empty() || BnrEntryServer(sEntry) != sServer)
            continue;
        if (!vFrames.back().empty() && vFrames.back().size() + sId.size() + 1 > kMostIdBytes)
            vFrames.emplace_back();
        vFrames.back() += (vFrames.back().empty() ? "" : " ") + sId;
    }
    bool bSent = false;
    for (const zelkString& sIds : vFrames)
    {
        if (sIds.empty())
            continue;
        bSent = true;
        // Those of no known server are named as an earlier version named them; a server of
        // this version is named with its own.
        zelkString sCommand = "<BNRCommand><Command>AcknowledgeNotes</Command><MsgSource>Lane</MsgSource>";
        if (sServer.empty())
            sCommand += "<HeardReconcileIds>" + sIds + "</HeardReconcileIds>";
        else
            sCommand += "<HeardReconcilesOf><ServerName>" + BnrXmlText(sServer) + "</ServerName><ReconcileIds>" + sIds +
                        "</ReconcileIds></HeardReconcilesOf>";
        sCommand += "</BNRCommand>";
        BNR_SendXMLCommandToCarvell(sCommand, "XML_COMMAND_ACKNOWLEDGE_NOTES", true);
    }
    return bSent;
}

void BNRNoteHandler::ProcessStatusEvent(XMLDataWrapper* pDoc)
{
    m_bHardwareStatusReceived = true;
    m_RespondedToStatusRequest = true;
    if (!m_bStatus_BNR_Initialized)
    {
        SetDeviceInitialized(true);
        m_bStatus_BNR_Initialized = true;
    }
    const bool bNoErrors = m_DeviceErrorList.GetStatusDetailLength() == 0;

    const zelkString sAcceptor = QueryText(pDoc, "//BNRDeviceStatus/AcceptorStatus");
    if (!sAcceptor.empty())
    {
        m_bStatus_BNR_Acceptor_OK = false;
        m_bStatus_BNR_Acceptor_Error = false;
        if ((sAcceptor == "Enabled" || sAcceptor == "Disabled") && bNoErrors)
        {
            const bool bEnabled = sAcceptor == "Enabled";
            if (m_bAcceptorCheckDue)
                CheckAcceptorAfterReconnect(bEnabled);
            AddResponseBits(CAD_BILL_ACCEPTOR_OK);
            m_bStatus_BNR_Acceptor_OK = true;
            SetAcceptorDeviceEnabled(bEnabled);
            m_bStatus_BNR_Acceptor_Enabled = bEnabled;
        }
        else if (sAcceptor != "Busy")
        {
            AddResponseBits(CAD_BILL_ACCEPTOR_ERROR);
            m_bStatus_BNR_Acceptor_Error = true;
        }
    }

    const zelkString sDispenser = QueryText(pDoc, "//BNRDeviceStatus/DispenserStatus");
    if (!sDispenser.empty())
    {
        ClearResponseBits(CAD_BILL_DISPENSER_OK);
        ClearResponseBits(CAD_BILL_DISPENSER_ERROR);
        m_bStatus_BNR_Dispenser_OK = false;
        m_bStatus_BNR_Dispenser_Error = false;
        if ((sDispenser == "Enabled" || sDispenser == "Disabled") && bNoErrors)
        {
            const bool bEnabled = sDispenser == "Enabled";
            AddResponseBits(CAD_BILL_DISPENSER_OK);
            m_bStatus_BNR_Dispenser_OK = true;
            SetDispenserDeviceEnabled(bEnabled);
            m_bStatus_BNR_Dispenser_Enabled = bEnabled;
        }
        else if (sDispenser != "Busy")
        {
            AddResponseBits(CAD_BILL_DISPENSER_ERROR);
            m_bStatus_BNR_Dispenser_Error = true;
            if (sDispenser == "Error")
            {
                SetDispenserDeviceEnabled(false);
                m_bStatus_BNR_Dispenser_Enabled = false;
            }
        }
    }

    const zelkString sStatus = QueryText(pDoc, "//BNRDeviceStatus/Status");
    if (sStatus == "BillCollectionStarted")
    {
        SetAcceptorDeviceEnabled(true);
        m_bStatus_BNR_Acceptor_Enabled = true;
    }
    else if (sStatus == "BillCollectionCompleted" || sStatus == "BillCollectionFailed")
    {
        if (sStatus == "BillCollectionFailed")
        {
            SetAcceptorDeviceOnline(false);
            m_bStatus_BNR_Acceptor_Online = false;
        }
        SetAcceptorDeviceEnabled(false);
        m_bStatus_BNR_Acceptor_Enabled = false;
        if (sStatus == "BillCollectionFailed")
        {
            AddResponseBits(CAD_BILL_ACCEPTOR_ERROR);
            m_bStatus_BNR_Acceptor_Error = true;
        }
        EndManualLoading();
        m_bClearBusyFlagOnTotalsReceived = true;
        BNR_StaleTotalsProcessing(__LINE__, "ProcessEventPacket", true);
    }
}

void BNRNoteHandler::EndManualLoading()
{
    if (!m_bLoadingRecyclersViaAcceptorActive)
        return;
    m_bLoadingRecyclersViaAcceptorActive = false;
    ClearBlockTotalUpdates();
    UpdateHardwareStatus(NoteHandlerAction_ForceSend, NoteHandler_UseStatusInformation, NoteHandler_Busy_True,
                         __LINE__);
    SendCashDeviceHardwareMessage("NoteHandler_ManualLoadStopResponse",
                                  GetRecyclerHardwareStateString(m_eNoteHandlerCurrentHardwareStatus, false));
}

void BNRNoteHandler::ProcessGeneralStatusCode(XMLDataWrapper* pDoc)
{
    m_bHardwareStatusReceived = true;
    const zelkString sCode = QueryText(pDoc, "//HardwareGeneralStatus");
    BNR_STATUS_TEXT("Status:%s", sCode.c_str());
    if (sCode == "XFS_S_CDR_CASH_AVAILABLE" || sCode == "XFS_S_CDR_CASH_TAKEN")
    {
        SendCashDeviceHardwareMessage(sCode == "XFS_S_CDR_CASH_AVAILABLE" ? "NotifyGui_BillsAvailableForCustomer"
                                                                          : "NotifyGui_BillsTakenByCustomer",
                                      GetRecyclerHardwareStateString(m_eNoteHandlerCurrentHardwareStatus, false));
    }
    else if (sCode == "XFS_S_CDR_DS_USER_ERROR" || sCode == "XFS_S_CDR_DS_OFF_LINE" || sCode == "XFS_S_CDR_DS_ON_LINE")
    {
        UpdateHardwareStatus(NoteHandlerAction_ForceSend, NoteHandler_HARDWARE_ERROR, NoteHandler_Busy_NoChange,
                             __LINE__);
        SendQueryStatus();
        m_bClearBusyFlagOnTotalsReceived = true;
        BNR_StaleTotalsProcessing(__LINE__, "ProcessEventPacket", false);
    }
}

bool BNRNoteHandler::BNR_ProcessHardwareStatus(const zelkString& strXmlStatusData)
{
    std::unique_ptr<XMLDataWrapper> pDoc(ParseText(strXmlStatusData));
    if (!pDoc)
    {
        BNR_LOG(2, "BNR::ProcessHardwareStatus(): Error Loading XML Data");
        return true;
    }
    if (!pDoc->LoadNodeList("//Status", TRUE) || pDoc->GetNodeListlength() == 0)
    {
        BNR_LOG(3, "BNR::ProcessHardwareStatus(): No Status Entries");
        return true;
    }
    m_bHardwareStatusReceived = true;
    zelkString sText;
    for (int i = 0; i < pDoc->GetNodeListlength(); ++i)
    {
        if (!pDoc->SetActiveNodeFromListItem(i))
            continue;
        m_bDetailedHardwareStatusReceived = true;
        sText += pDoc->GetDataStr("Key", FALSE) + ":" + pDoc->GetDataStr("Description", FALSE) + ",";
    }
    BNR_STATUS_TEXT("%s", sText.c_str());
    return true;
}
