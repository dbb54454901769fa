#include "BNRNoteHandler.h"

#include <cerrno>
#include <climits>
#include <cstdlib>
#include <cstring>
#include <memory>

#include "CashDeviceManager.h"
#include "CashIOImplBase.h"
#include "ParameterList.h"
#include "StateDeviceThread.h"
#include "ThesselFactory.h"
#include "XMLDataWrapper.h"
#include "nls.h"

#define BNR_LOG(level, ...) CashLog(level, __FILE__, __LINE__, __VA_ARGS__)

namespace
{
const char* BnrBoolText(bool bValue)
{
    return bValue ? "true" : "false";
}
} // namespace

BNRNoteHandler::BNRNoteHandler(DeviceThreadBase* pSource, const char* SubSystem, const char* szUniqueName)
    : CashDevice(pSource, SubSystem)
{
    BNR_LOG(4, "BNR::BNRNoteHandler()");
    GenerateClassName("BNRNoteHandler");
    SetUniqueName(szUniqueName != nullptr ? szUniqueName : "");
    m_IsAcceptor = true;
    m_IsDispenser = true;
    m_IsRecycler = true;
    m_MaintainsCashPosition = true;
    m_bDispenseDetailPending = false;
    m_csCashDeviceClass = "Note";
    BNRNoteHandler::InitializeLocalData();
    ClearCashPositionDetail();
}

BNRNoteHandler::~BNRNoteHandler() {}

void BNRNoteHandler::InitializeDevice(zelkString strInitializeString)
{
    m_PortID = strInitializeString;
    BNR_LOG(3, "BNRNoteHandler():InitializeDevice() : m_PortID = %s", m_PortID.c_str());
    m_bNonRecoverableHardwareError = false;
    m_bStatus_BNR_HasTheDeviceResponded = false;
    m_iLastHardwareErrors = 0;
    m_iLastHardwareWarnings = 0;
    m_bSuppressTotalRequests_CollectionActive = false;
    m_bTrackHardwareState_AcceptorEnabled = false;
    SetDeviceInitialized(false);
    SetAcceptorDeviceOnline(false);
    SetAcceptorDeviceEnabled(false);
    SetDispenserDeviceOnline(false);
    SetDispenserDeviceEnabled(false);
    m_bStatus_BNR_Initialized = false;
    m_bStatus_BNR_Dispenser_Online = false;
    m_bStatus_BNR_Dispenser_Enabled = false;
    m_bStatus_BNR_Dispenser_OK = false;
    m_bStatus_BNR_Dispenser_Error = false;
    m_bStatus_BNR_Acceptor_Online = false;
    m_bStatus_BNR_Acceptor_Enabled = false;
    m_bStatus_BNR_Acceptor_OK = false;
    m_bStatus_BNR_Acceptor_Error = false;
}

void BNRNoteHandler::InitializeLocalData()
{
    m_bSuppressTotalRequests_CollectionActive = false;
    m_bNonLaneClientUsingCarvell = false;
    m_bDetailedHardwareStatusReceived = true;
    m_bLoadingRecyclersViaAcceptorActive = false;
    m_bCashInputTransactionStarted = false;
    m_bCashInputTransactionStarted_ForceOnReset = false;
    m_bCashTrackingDataReceived = false;
    m_bSendUpdatedHardwareStatusToGui = false;
    m_bSendUpdatedHardwareTotalsToGui = false;
    m_bFirstHardwareStatus = true;
    m_bHardwareStatusReceived = false;
    m_bResponseTimerEnabled = false;

    SetAcceptorDeviceOnline(false);
    SetDispenserDeviceOnline(false);
    SetAcceptorDeviceEnabled(false);
    SetDispenserDeviceEnabled(false);
    SetDeviceInitialized(false);
    m_bStatus_BNR_Acceptor_Online = false;
    m_bStatus_BNR_Dispenser_Online = false;
    m_bStatus_BNR_Acceptor_Enabled = false;
    m_bStatus_BNR_Dispenser_Enabled = false;
    m_bStatus_BNR_Initialized = false;

    m_eNoteHandlerBusyStatus = NoteHandler_Busy_False;
    m_eNoteHandlerCurrentHardwareStatus = NoteHandler_UNKNOWN;
    m_eNoteHandlerSentGuiHardwareStatus = NoteHandler_UNKNOWN;

    ClearBlockTotalUpdates();

    ResetRecyclerTables();

    m_bTotalsReportedAsBeingStaleRequestNewTotals = false;
    m_bWaitingOnUpdatedTotalsFromHardware = true;
    m_bClearBusyFlagOnTotalsReceived = true;

    m_iLastHardwareErrors = 0;
    m_iLastHardwareWarnings = 0;
    m_sLastHardwareErrors.clear();
    m_sLastHardwareWarnings.clear();
    m_sLastReportedHardwareTotals.clear();
    m_sLastReportedHardwareTotalsSent.clear();
    // So that a first empty report counts as a change.
    m_sLastHardwareErrorsSent = "Initialized";
    m_sLastHardwareWarningsSent = "Initialized";
    m_iHardwareErrorThresholdCount = 0;
    m_iHardwareErrorProcessedCount = 0;
    m_bNewErrorDetected = false;
    m_bNewWarningDetected = false;
}

long BNRNoteHandler::Initialize()
{
    BNR_LOG(3, "BNR::Initialize()");
    if (bBNR_SimulateLinuxOnline)
        BNR_LOG(2, "BNR::Initialize(): !!!!!! bBNR_SimulateLinuxOnline == true !!!!!");
    InitializeSupportObjects("GetNewXMLCommCashIO");
    CashDevice::Initialize();
    if (m_Parent != nullptr)
    {
        m_Parent->RegisterForTimerEvent(CashMachineTimers::CMC_BNR_DEVICE_STALE_TOTALS_RETRY_TIMER, this);
        m_Parent->RegisterForTimerEvent(CashMachineTimers::CMC_BNR_DEVICE_WATCHDOG_TIMER, this);
        m_Parent->RegisterForTimerEvent(CashMachineTimers::CMC_BNR_DEVICE_RESPONSE_TIMER, this);
    }
    HandlerTimer(true, CashMachineTimers::CMC_BNR_DEVICE_WATCHDOG_TIMER, m_Timers.ulWatchdog, m_Timers.ulWatchdog,
                 99999);
    BNR_HardwareRequestStatus("BNR::Initialize()");
    return 1;
}

void BNRNoteHandler::BNR_HardwareRequestStatus(const zelkString& sCalledBy)
{
    BNR_LOG(3, "BNR::HardwareRequestStatus( %s )", sCalledBy.c_str());
    BNR_ReportCurrentStatus(__LINE__, "BNR_HardwareRequestStatus", true);
    if (bBNR_SimulateLinuxOnline)
    {
        BNR_SimulateDeviceForTesting("SendOnline", "BNR_HardwareRequestStatus");
        return;
    }
    if (m_bFirstHardwareStatus)
    {
        m_bFirstHardwareStatus = false;
        UpdateHardwareStatus(NoteHandlerAction_SendOnChange, NoteHandler_DISABLED, NoteHandler_Busy_False, __LINE__);
        m_bCashTrackingDataReceived = false;
        ResetDeviceResponse();
    }
    if (m_eNoteHandlerCurrentHardwareStatus == NoteHandler_HARDWARE_ERROR)
    {
        BNR_LOG(2, "BNR::HardwareRequestStatus() - Hardware in Error Condition Suppress Request for Updated Totals");
        BNR_SendXMLCommandToCarvell(LaneCommand("RequestStatus"), "XML_COMMAND_REQUEST_STATUS", false);
        return;
    }
    const bool bMarkBusy = m_eNoteHandlerCurrentHardwareStatus == NoteHandler_DISABLED ||
                           m_eNoteHandlerCurrentHardwareStatus == NoteHandler_UNKNOWN;
    auto markBusy = [&](unsigned int nLine) {
        if (bMarkBusy)
            UpdateHardwareStatus(NoteHandlerAction_SendOnChange, NoteHandler_NO_CHANGE, NoteHandler_Busy_True, nLine);
    };
    markBusy(__LINE__);
    if (m_CashIOImpl != nullptr && m_CashIOImpl->GetTargetThread().empty())
    {
        // Nothing reaches the server before its comm thread reports the link: the totals and
        // the status are asked on the connection instead of waiting for the watchdog.
        BNR_LOG(3, "BNR::HardwareRequestStatus() - the server's link is not up yet; asking when it connects");
        m_bStartUpRequestsDue = true;
        return;
    }
    if (!m_bCashTrackingDataReceived)
    {
        BNR_SendXMLCommandToCarvell(LaneCommand("RequestUpdatedHardwareTotals"), "XML_COMMAND_REQUEST_UPDATED_TOTALS",
                                    true);
        markBusy(__LINE__);
    }
    SendQueryStatus();
    markBusy(__LINE__);
}

bool BNRNoteHandler::UpdateHardwareStatus(NoteHandlerUpdateAction eUpdateAction,
                                          NoteHandlerHardwareStatusEnum eNoteHandlerHardwareStatus,
                                          NoteHandlerBusyStatusEnum NH_BusyStatus, unsigned int CaptureSourceFileLine)
{
    BNR_LOG(4, "BNR::UpdateHardwareStatus( Req=%s, Cur=%s, Sent=%s ), Line:%u",
            GetRecyclerHardwareStateString(eNoteHandlerHardwareStatus, true).c_str(),
            GetRecyclerHardwareStateString(m_eNoteHandlerCurrentHardwareStatus, true).c_str(),
            GetRecyclerHardwareStateString(m_eNoteHandlerSentGuiHardwareStatus, true).c_str(), CaptureSourceFileLine);
    if (m_bTotalsReportedAsBeingStaleRequestNewTotals && m_eNoteHandlerBusyStatus != NoteHandler_Busy_True)
    {
        m_eNoteHandlerBusyStatus = NoteHandler_Busy_True;
        BNR_LOG(3, "BNR::UpdateHardwareStatus():- - - - - - - - Converted BUSY Status to TRUE, Line:%u",
                CaptureSourceFileLine);
    }
    else if (NH_BusyStatus != NoteHandler_Busy_NoChange && NH_BusyStatus != m_eNoteHandlerBusyStatus)
    {
        m_eNoteHandlerBusyStatus = NH_BusyStatus;
        BNR_LOG(3, "BNR::UpdateHardwareStatus():- - - - - - - - Changing m_eNoteHandlerBusyStatus to %s, Line:%u",
                GetRecyclerHardwareBusyStatusString(NH_BusyStatus).c_str(), CaptureSourceFileLine);
    }

    NoteHandlerHardwareStatusEnum eState = eNoteHandlerHardwareStatus;
    if (eState == NoteHandler_UseStatusInformation)
    {
        if (!m_bStatus_BNR_HasTheDeviceResponded && (m_eNoteHandlerCurrentHardwareStatus == NoteHandler_UNKNOWN ||
                                                     m_eNoteHandlerCurrentHardwareStatus == NoteHandler_TIMEOUT ||
                                                     m_eNoteHandlerCurrentHardwareStatus == NoteHandler_OK))
        {
            eState = NoteHandler_UNKNOWN;
        }
        else
        {
            BNR_LOG(4, "BNR::UpdateHardwareStatus():- - - -Checking Error Levels:%d,%d,%d,%d, Line:%u",
                    m_iLastHardwareErrors, m_iHardwareErrorProcessedCount, m_iHardwareErrorThresholdCount,
                    m_iLastHardwareWarnings, CaptureSourceFileLine);
            if (m_iLastHardwareErrors > 0)
                eState = m_iHardwareErrorProcessedCount > 0 &&
                                 m_iHardwareErrorProcessedCount == m_iHardwareErrorThresholdCount
                             ? NoteHandler_SOFTWARE_ERROR
                             : NoteHandler_HARDWARE_ERROR;
            else if (m_iLastHardwareWarnings > 0)
                eState = NoteHandler_SOFTWARE_WARNING;
            else
                eState = NoteHandler_OK;
        }
    }
    else if (eState == NoteHandler_NO_CHANGE)
    {
        eState = m_eNoteHandlerCurrentHardwareStatus;
    }

    if (eState == NoteHandler_HARDWARE_ERROR && m_eNoteHandlerCurrentHardwareStatus != NoteHandler_HARDWARE_ERROR)
    {
        BNR_LOG(3, "BNR::UpdateHardwareStatus(): Clearing Status Variables on Hardware Error");
        m_bSuppressTotalRequests_CollectionActive = false;
        ClearBlockTotalUpdates();
    }

    bool bSend = false;
    m_eNoteHandlerCurrentHardwareStatus = eState;
    switch (eUpdateAction)
    {
    case NoteHandlerAction_SendOnChange:
        if (eState != m_eNoteHandlerSentGuiHardwareStatus)
        {
            m_eNoteHandlerSentGuiHardwareStatus = eState;
            bSend = true;
        }
        break;
    case NoteHandlerAction_ForceSend:
        m_eNoteHandlerSentGuiHardwareStatus = eState;
        bSend = true;
        break;
    default:
        break;
    }
    if (bSend)
        SendCashDeviceHardwareMessage("NoteHandler_HardwareStateUpdate",
                                      GetRecyclerHardwareStateString(m_eNoteHandlerCurrentHardwareStatus, false));
    return true;
}

zelkString BNRNoteHandler::GetRecyclerHardwareStateString(NoteHandlerHardwareStatusEnum eState,
                                                          bool bReportNonTranslatedValue)
{
    if (eState == NoteHandler_HARDWARE_ERROR)
        return bReportNonTranslatedValue ? "NoteHandler_HARDWARE_ERROR" : "HARDWARE_ERROR";
    if (m_eNoteHandlerBusyStatus == NoteHandler_Busy_True)
        return bReportNonTranslatedValue ? "NoteHandlerBusyStatus_BUSY" : "BUSY";
    switch (eState)
    {
    case NoteHandler_DISABLED:
        return bReportNonTranslatedValue ? "NoteHandler_DISABLED" : "DISABLED";
    case NoteHandler_UNKNOWN:
        return bReportNonTranslatedValue ? "NoteHandler_UNKNOWN" : "UNKNOWN";
    case NoteHandler_TIMEOUT:
        return bReportNonTranslatedValue ? "NoteHandler_TIMEOUT" : "BUSY";
    case NoteHandler_OK:
        return bReportNonTranslatedValue ? "NoteHandler_OK" : "OK";
    case NoteHandler_SOFTWARE_WARNING:
        return bReportNonTranslatedValue ? "NoteHandler_SOFTWARE_WARNING" : "OK";
    case NoteHandler_SOFTWARE_ERROR:
        return bReportNonTranslatedValue ? "NoteHandler_SOFTWARE_ERROR" : "OK";
    case NoteHandler_NO_CHANGE:
        return bReportNonTranslatedValue ? "NoteHandler_NO_CHANGE" : "??ERROR??";
    case NoteHandler_UseStatusInformation:
        return bReportNonTranslatedValue ? "NoteHandler_UseStatusInformation" : "??ERROR??";
    default:
        return "??ERROR??";
    }
}

zelkString BNRNoteHandler::GetRecyclerHardwareBusyStatusString(NoteHandlerBusyStatusEnum eBusy)
{
    const int nBusy = static_cast<int>(eBusy);
    if (nBusy == 0)
        return "NoteHandler_Busy_False";
    if (nBusy > 0)
        return "NoteHandler_Busy_True";
    if (nBusy == -1)
        return "NoteHandler_Busy_NoChange";
    return "*** ERRROR ***";
}

long BNRNoteHandler::UpdateStatus(ParameterList*, bool bValidate)
{
    BNR_LOG(4, "BNR::UpdateStatus()");
    if (bValidate)
        return 1;
    if (bBNR_SimulateLinuxOnline)
    {
        BNR_ReportCurrentStatus(__LINE__, "UpdateStatus", true);
        m_bStatus_BNR_HasTheDeviceResponded = true;
    }
    if (m_bStatus_BNR_HasTheDeviceResponded)
        SetRespondedToStatusRequest(true);
    return 1;
}

void BNRNoteHandler::SendDeviceOkEvent(unsigned int newVal)
{
    const unsigned int nKnown = newVal | (m_Parent != nullptr ? m_Parent->GetDevicesResponse() : 0u);
    const unsigned int nBoth = CAD_BILL_ACCEPTOR_OK | CAD_BILL_DISPENSER_OK;
    if ((nKnown & nBoth) == nBoth)
        CashDevice::SendDeviceOkEvent(newVal);
}

void BNRNoteHandler::ResetDeviceResponse()
{
    BNR_LOG(3, "BNR::ResetDeviceResponse()");
    ClearResponseBits(CAD_BILL_ACCEPTOR_RESPONDED | CAD_BILL_ACCEPTOR_OK | CAD_BILL_ACCEPTOR_ERROR |
                      CAD_BILL_DISPENSER_RESPONDED | CAD_BILL_DISPENSER_OK | CAD_BILL_DISPENSER_ERROR);
    SetRespondedToStatusRequest(false);
}

zelkString BNRNoteHandler::ProcessDeviceData(unsigned char*, long)
{
    return zelkString();
}

void BNRNoteHandler::SetSendUpdatedTotalsOnChange(bool bSendUpdate)
{
    if (bSendUpdate == m_bSendUpdatedTotalsOnChange)
    {
        BNR_LOG(4, "BNR::SetSendUpdatedTotalsOnChange( Current=%s ) *** NO CHANGE **",
                BnrBoolText(m_bSendUpdatedTotalsOnChange));
        return;
    }
    BNR_LOG(3, "BNR::SetSendUpdatedTotalsOnChange( Current=%s, NewValue= %s )",
            BnrBoolText(m_bSendUpdatedTotalsOnChange), BnrBoolText(bSendUpdate));
    m_bSendUpdatedTotalsOnChange = bSendUpdate;
}

void BNRNoteHandler::UpdateNoteDeviceSoftwareThresholds(XMLDataWrapper* pXML)
{
    m_iRecyclerThresholdEntries = 0;
    std::memset(m_RecyclerThresholdArray, 0, sizeof(m_RecyclerThresholdArray));
    if (pXML == nullptr)
        return;
    for (int i = 0; i < pXML->GetNodeListlength(); ++i)
    {
        if (!pXML->SetActiveNodeFromListItem(i))
            continue;
        RecyclerThresholdArray row{};
        row.lDenomination = static_cast<int32_t>(ReadNumber(pXML->GetDataStr("Denomination", FALSE)));
        row.lFullLevel = static_cast<int32_t>(ReadNumber(pXML->GetDataStr("FullLevel", FALSE)));
        row.lLowLevel = static_cast<int32_t>(ReadNumber(pXML->GetDataStr("LowLevel", FALSE)));
        row.lFloatLevel = static_cast<int32_t>(ReadNumber(pXML->GetDataStr("FloatLevel", FALSE)));
        row.lErrorLevel = static_cast<int32_t>(ReadNumber(pXML->GetDataStr("ErrorLevel", FALSE)));
        BNR_LOG(3, "BNR::UpdateNoteDeviceSoftwareThresholds() %d:%d:%d:%d:%d", row.lDenomination, row.lFullLevel,
                row.lLowLevel, row.lFloatLevel, row.lErrorLevel);
        if (m_iRecyclerThresholdEntries < kThresholdRows)
            m_RecyclerThresholdArray[m_iRecyclerThresholdEntries++] = row;
    }
}

bool BNRNoteHandler::CheckSoftwareLowThreshold(long, long)
{
    return false;
}

bool BNRNoteHandler::IsDenominationLow(zelkString, long)
{
    return false;
}

bool BNRNoteHandler::CheckForDispenserLow(zelkString)
{
    return false;
}

zelkString BNRNoteHandler::GetLowWarningLabel()
{
    return "BNR_LOW_NOTE_WARNING";
}

zelkString BNRNoteHandler::GetContainerTypeLabel()
{
    return "RECYCLER";
}

void BNRNoteHandler::BNR_ReportCurrentStatus(unsigned int CalledFromLineNum, const zelkString& CalledBy,
                                             bool ForceDisplay)
{
    if (!ForceDisplay)
        return;
    BNR_LOG(4, "BNR::ReportCurrentStatus( L:%u, %s ) Called...", CalledFromLineNum, CalledBy.c_str());
    const std::pair<const char*, bool> flags[] = {
        {"m_bDetailedHardwareStatusReceived", m_bDetailedHardwareStatusReceived},
        {"m_bLoadingRecyclersViaAcceptorActive", m_bLoadingRecyclersViaAcceptorActive},
        {"m_bCashInputTransactionStarted", m_bCashInputTransactionStarted},
        {"m_bCashInputTransactionStarted_ForceOnReset", m_bCashInputTransactionStarted_ForceOnReset},
        {"m_bCashTrackingDataReceived", m_bCashTrackingDataReceived},
        {"m_bSendUpdatedHardwareStatusToGui", m_bSendUpdatedHardwareStatusToGui},
        {"m_bSendUpdatedHardwareTotalsToGui", m_bSendUpdatedHardwareTotalsToGui},
        {"m_bFirstHardwareStatus", m_bFirstHardwareStatus},
        {"m_bHardwareStatusReceived", m_bHardwareStatusReceived},
        {"m_bResponseTimerEnabled", m_bResponseTimerEnabled},
        {"m_bStatus_BNR_Initialized", m_bStatus_BNR_Initialized},
        {"m_bStatus_BNR_Dispenser_Online", m_bStatus_BNR_Dispenser_Online},
        {"m_bStatus_BNR_Dispenser_Enabled", m_bStatus_BNR_Dispenser_Enabled},
        {"m_bStatus_BNR_Dispenser_OK", m_bStatus_BNR_Dispenser_OK},
        {"m_bStatus_BNR_Dispenser_Error", m_bStatus_BNR_Dispenser_Error},
        {"m_bStatus_BNR_Acceptor_Online", m_bStatus_BNR_Acceptor_Online},
        {"m_bStatus_BNR_Acceptor_Enabled", m_bStatus_BNR_Acceptor_Enabled},
        {"m_bStatus_BNR_Acceptor_OK", m_bStatus_BNR_Acceptor_OK},
        {"m_bStatus_BNR_Acceptor_Error", m_bStatus_BNR_Acceptor_Error},
    };
    for (const auto& flag : flags)
        BNR_LOG(4, "BNR::ReportCurrentStatus() %s = %s", flag.first, BnrBoolText(flag.second));
    BNR_LOG(4, "BNR::ReportCurrentStatus() Errors = %d '%s' / '%s', list = %d", m_iLastHardwareErrors,
            m_sLastHardwareErrors.c_str(), m_sLastHardwareErrorsSent.c_str(),
            m_DeviceErrorList.GetStatusDetailLength());
    BNR_LOG(4, "BNR::ReportCurrentStatus() Warnings = %d '%s' / '%s', list = %d", m_iLastHardwareWarnings,
            m_sLastHardwareWarnings.c_str(), m_sLastHardwareWarningsSent.c_str(),
            m_DeviceWarningList.GetStatusDetailLength());
    BNR_LOG(4, "BNR::ReportCurrentStatus() Done..");
}

// ---- Helpers ----

long BNRNoteHandler::ReadNumber(const zelkString& sText)
{
    const char* szText = sText.c_str();
    while (*szText == ' ' || *szText == '\t' || *szText == '\r' || *szText == '\n')
        ++szText;
    if (*szText == '\0')
        return 0;
    errno = 0;
    char* pEnd = nullptr;
    const long long llValue = std::strtoll(szText, &pEnd, 10);
    if (pEnd == szText || errno != 0 || llValue > INT_MAX || llValue < INT_MIN)
        return 0;
    while (*pEnd == ' ' || *pEnd == '\t' || *pEnd == '\r' || *pEnd == '\n')
        ++pEnd;
    return *pEnd == '\0' ? static_cast<long>(llValue) : 0;
}

zelkString BNRNoteHandler::QueryText(XMLDataWrapper* pDoc, const char* szQuery)
{
    if (pDoc == nullptr || !pDoc->CheckIfNodeExists(szQuery, TRUE))
        return zelkString();
    return pDoc->GetDataStr(szQuery, TRUE);
}

zelkString BNRNoteHandler::QueryXML(XMLDataWrapper* pDoc, const char* szQuery)
{
    if (pDoc == nullptr || !pDoc->CheckIfNodeExists(szQuery, TRUE))
        return zelkString();
    return pDoc->GetContainedXML(szQuery, TRUE, false);
}

XMLDataWrapper* BNRNoteHandler::ParseText(const zelkString& sText)
{
    ThesselFactory* pFactory = ThesselFactory::GetThesselFactory();
    std::unique_ptr<XMLDataWrapper> pDoc(pFactory != nullptr ? pFactory->GetNewXMLDataWrapper() : nullptr);
    if (!pDoc || sText.empty() || !pDoc->LoadFromXML(sText.c_str()) || !pDoc->Loaded())
        return nullptr;
    return pDoc.release();
}

void BNRNoteHandler::HandlerTimer(bool bSet, unsigned int nTimer, unsigned long ulFirst, unsigned long ulRepeat,
                                  long lMax)
{
    if (m_ControllingSource == nullptr)
        return;
    if (bSet)
        m_ControllingSource->TimerControl(SET_TIMER, nTimer, ulFirst, ulRepeat, lMax);
    else
        m_ControllingSource->TimerControl(KILL_TIMER, nTimer, 0, 0, 0);
}

void BNRNoteHandler::ClearBlockTotalUpdates()
{
    if (m_bBlockTotalUpdatesToGui)
        BNR_LOG(3, "Setting m_bBlockTotalUpdatesToGui = false");
    m_bBlockTotalUpdatesToGui = false;
}

void BNRNoteHandler::SetBlockTotalUpdates()
{
    if (!m_bBlockTotalUpdatesToGui)
        BNR_LOG(3, "Setting m_bBlockTotalUpdatesToGui = true");
    m_bBlockTotalUpdatesToGui = true;
}

void BNRNoteHandler::ForceBusyStatus(unsigned int nLine)
{
    UpdateHardwareStatus(NoteHandlerAction_ForceSend, NoteHandler_NO_CHANGE, NoteHandler_Busy_True, nLine);
}

void BNRNoteHandler::ResetRecyclerTables()
{
    m_iRecyclerTotalEntries = 0;
    std::memset(m_RecyclerTotalArray, 0, sizeof(m_RecyclerTotalArray));
    m_iRecyclerThresholdEntries = 0;
    std::memset(m_RecyclerThresholdArray, 0, sizeof(m_RecyclerThresholdArray));
    m_bCalledUpdateRecyclerInformation = false;
}

zelkString BNRNoteHandler::CurrencyText(long lMinorUnits)
{
    CNLS nls(m_sLocale.c_str(), m_SystemNumericFormat.c_str(), CNLS::ThreadScope);
    return nls.ToCurrencyString(static_cast<double>(lMinorUnits) / 100.0, -1, true);
}

void BNRNoteHandler::AddResponseBits(unsigned int nBits)
{
    if (m_Parent != nullptr)
        m_Parent->UpdateDevicesResponse(nBits, false);
}

void BNRNoteHandler::ClearResponseBits(unsigned int nBits)
{
    if (m_Parent != nullptr)
        m_Parent->ClearDevicesResponse(nBits);
}
