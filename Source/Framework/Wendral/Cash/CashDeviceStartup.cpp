// CashDeviceManager: the device-response bits, device replies handed to their member, the
// start-up and status workers, and the manager's own cash timers.
#include "CashDeviceManager.h"

#include "CaptureSupport.h"
#include "CashIOImplBase.h"
#include "DeviceControlPacket.h"
#include "ParameterList.h"
#include "SecModCashIOImpl.h"
#include "StateDeviceThread.h"
#include "SupportFunc.h"
#include "ThreadCancel.h"
#include "Torvik.h"
#include "XMLDataWrapper.h"
#include "XMLEventPacket.h"

#define STARTUP_LOG(level, ...) CashLog(level, __FILE__, __LINE__, __VA_ARGS__)

namespace
{

const unsigned int kStartupAllResponded = 0x0249;
const unsigned int kStartupValid = 0x06DB;
const unsigned int kStartupDeviceError = 0x2924;
const unsigned int kStartupAcceptorError = 0x0104;
const unsigned int kStartupDispenserError = 0x0820;

const char* StartupBool(bool bValue)
{
    return bValue ? "true" : "false";
}

} // namespace

void CashDeviceManager::SetTickClock(std::function<long()> clock)
{
    m_TickClock = std::move(clock);
}

void CashDeviceManager::SetTimerLengths(unsigned long ulDeviceStartupRearm, unsigned long ulDeviceRequestTimeout)
{
    m_ulDeviceStartupRearm = ulDeviceStartupRearm;
    m_ulDeviceRequestTimeout = ulDeviceRequestTimeout;
}

// ---- Device-response bits ----

unsigned int CashDeviceManager::UpdateDevicesResponse(unsigned int nNewVal, bool bAnd)
{
    const unsigned int nBefore = m_DevicesResponse;
    struct OkReport
    {
        unsigned int nBit;
        const char* szLog;
        const char* szClass;
        CashDeviceType side;
    };
    static const OkReport aReports[] = {
        {CAD_BILL_ACCEPTOR_OK, "Reporting Note Acceptor OK", "Note", ACCEPTOR_AND_DONT_CARE},
        {CAD_BILL_DISPENSER_OK, "Reporting Note Dispenser OK", "Note", DISPENSER_AND_DONT_CARE},
        {CAD_COIN_ACCEPTOR_OK, "Reporting Coin Acceptor OK", "Coin", ACCEPTOR_AND_DONT_CARE},
        {CAD_COIN_DISPENSER_OK, "Reporting Coin Dispenser OK", "Coin", DISPENSER_AND_DONT_CARE},
    };
    for (const OkReport& report : aReports)
    {
        if (nNewVal == report.nBit && (m_DevicesResponse & report.nBit) == 0)
        {
            STARTUP_LOG(4, "%s", report.szLog);
            SendDeviceOkStatus(report.szClass, report.side, nNewVal);
        }
    }
    // The report may have changed the set.
    m_DevicesResponse = bAnd ? (nNewVal & m_DevicesResponse) : (nNewVal | m_DevicesResponse);
    STARTUP_LOG(4, "UpdateDevicesResponse(%s) : Value = 0x%04x, Before=0x%04x, After=0x%04x", bAnd ? "Clear" : "Set",
                nNewVal, nBefore, m_DevicesResponse);
    return m_DevicesResponse;
}

unsigned int CashDeviceManager::ClearDevicesResponse(unsigned int nNewVal)
{
    const unsigned int nBefore = m_DevicesResponse;
    CashDeviceManager* pTarget = m_Parent != nullptr ? m_Parent : this;
    const unsigned int nAfter = pTarget->UpdateDevicesResponse(0xFFFF - nNewVal, true);
    STARTUP_LOG(4, "ClearDevicesResponse() : Value = 0x%04x, Before=0x%04x, After=0x%04x", nNewVal, nBefore, nAfter);
    return nAfter;
}

void CashDeviceManager::DumpDevicesResponseData(zelkString DumpDescription, zelkString FileName,
                                                unsigned int LineNumber)
{
    const unsigned int v = m_DevicesResponse;
    const char* const szPrefix = "Dump:DumpDevicesResponse: ";
    STARTUP_LOG(4, "%sCall: %s : %u : %s", szPrefix, DumpDescription.c_str(), LineNumber, FileName.c_str());
    const std::pair<const char*, bool> aItems[] = {
        {"CAD_DEVICE_VALID_STARTUP", v == kStartupValid},
        {"CAD_DEVICE_ALL_DEVICES_RESPONDED", (v & kStartupAllResponded) == kStartupAllResponded},
        {"CAD_BILL_ACCEPTOR_RESPONDED", (v & CAD_BILL_ACCEPTOR_RESPONDED) != 0},
        {"CAD_BILL_ACCEPTOR_OK", (v & CAD_BILL_ACCEPTOR_OK) != 0},
        {"CAD_BILL_ACCEPTOR_ERROR", (v & CAD_BILL_ACCEPTOR_ERROR) != 0},
        {"CAD_BILL_DISPENSER_RESPONDED", (v & CAD_BILL_DISPENSER_RESPONDED) != 0},
        {"CAD_BILL_DISPENSER_OK", (v & CAD_BILL_DISPENSER_OK) != 0},
        {"CAD_BILL_DISPENSER_ERROR", (v & CAD_BILL_DISPENSER_ERROR) != 0},
        {"CAD_BILL_DISPENSER_BUSY_STARTUP", (v & CAD_BILL_DISPENSER_BUSY_STARTUP) != 0},
        {"CAD_COIN_ACCEPTOR_RESPONDED", (v & CAD_COIN_ACCEPTOR_RESPONDED) != 0},
        {"CAD_COIN_ACCEPTOR_OK", (v & CAD_COIN_ACCEPTOR_OK) != 0},
        {"CAD_COIN_ACCEPTOR_ERROR", (v & CAD_COIN_ACCEPTOR_ERROR) != 0},
        {"CAD_COIN_DISPENSER_RESPONDED", (v & CAD_COIN_DISPENSER_RESPONDED) != 0},
        {"CAD_COIN_DISPENSER_OK", (v & CAD_COIN_DISPENSER_OK) != 0},
        {"CAD_COIN_DISPENSER_ERROR", (v & CAD_COIN_DISPENSER_ERROR) != 0},
        {"CAD_DEVICE_FAILED_TO_RESPOND", (v & CAD_DEVICE_FAILED_TO_RESPOND) != 0},
        {"CAD_SYSTEM_CHECKSUM_FAILED", (v & CAD_SYSTEM_CHECKSUM_FAILED) != 0},
        {"CAD_SYSTEM_FAILED_TO_RESPOND", (v & CAD_SYSTEM_FAILED_TO_RESPOND) != 0},
    };
    for (const auto& item : aItems)
        STARTUP_LOG(4, "%s%s = %s", szPrefix, item.first, StartupBool(item.second));
    STARTUP_LOG(4, "%s-----------------------------------------", szPrefix);
}

void CashDeviceManager::SendDeviceOkStatus(const char* csDeviceClass, CashDeviceType ClassType, unsigned int newStatus)
{
    CashDevice* pDevice = GetDevicePtr(csDeviceClass, ClassType);
    if (pDevice != nullptr)
        pDevice->SendDeviceOkEvent(newStatus);
    else
        STARTUP_LOG(3, "Unable to locate Device pointer: %s, %d", csDeviceClass != nullptr ? csDeviceClass : "",
                    static_cast<int>(ClassType));
}

void CashDeviceManager::SetOtherDevicesResponded(CashDevice* pDev)
{
    if (pDev == nullptr)
        return;
    const zelkString sName = pDev->GetUniqueName();
    for (CashDevice* pMember : MemberCopy())
    {
        try
        {
            if (pMember->GetUniqueName() != sName)
                UpdateDevicesResponse(pMember->GetDeviceRespondedConst(), false);
        }
        catch (...)
        {
            ThreadCancel::PassOn();
        }
    }
}

// ---- Status requests and replies ----

void CashDeviceManager::RequestStatuses()
{
    for (CashDevice* pMember : MemberCopy())
    {
        try
        {
            pMember->RequestStatus();
        }
        catch (...)
        {
            ThreadCancel::PassOn();
        }
    }
}

void CashDeviceManager::SetRespondedToStatusRequest(const char* csDeviceClass, CashDeviceType ClassType, bool bReady)
{
    try
    {
        for (CashDevice* pMember : MemberCopy())
        {
            try
            {
                if (MatchesClass(pMember, csDeviceClass, true) && IsDeviceSelected(pMember, "", ClassType))
                    pMember->SetRespondedToStatusRequest(bReady);
            }
            catch (...)
            {
                ThreadCancel::PassOn();
            }
        }
    }
    catch (...)
    {
        ThreadCancel::PassOn();
        STARTUP_LOG(1, "Unknown Exception Occured in SetRespondedToStatusRequest. ClassType = %d",
                    static_cast<int>(ClassType));
    }
}

zelkString CashDeviceManager::FilterXMLData(XMLEventPacket* pData)
{
    zelkString sTrigger;
    try
    {
        if (pData == nullptr)
            return sTrigger;
        if (CaptureSupport::GetEnableDebugCapture() && GetCaptureSupport() != nullptr)
            GetCaptureSupport()->DebugCaptureXMLContent(pData->GetContainedDataPtr(), 0, __FILE__, __LINE__, "%s",
                                                        "-->FilterXMLData(): ");
        const zelkString sConnection = pData->GetCustomPropertyValue("ConnectionId");
        for (CashDevice* pMember : MemberCopy())
        {
            try
            {
                if (pMember->GetPortID() != sConnection)
                    continue;
                pMember->GetAcceptorDeviceStatusPtr()->ClearGeneralStatus();
                pMember->GetDispenserDeviceStatusPtr()->ClearGeneralStatus();
                sTrigger = pMember->ProcessEventPacket(pData);
                pData->SetCustomProperty("LogicalName", pMember->GetLogicalName().c_str());
                pData->SetCustomProperty("TargetDeviceClass",
                                         Torvik::GetShortClassName(pMember->GetClassName().c_str()).c_str());
                pData->SetCustomProperty("DeviceMedia", pMember->CashDeviceClass().c_str());
                if (sTrigger == "EVT_DEVICE_STATUS")
                    pMember->SetRespondedToStatusRequest(true);
                break;
            }
            catch (...)
            {
                ThreadCancel::PassOn();
                STARTUP_LOG(2, "   FilterXMLData():: Exception Thrown");
            }
        }
    }
    catch (...)
    {
        ThreadCancel::PassOn();
        STARTUP_LOG(1, "Unknown Exception in FilterXMLData");
        sTrigger.clear();
    }
    STARTUP_LOG(4, "<--FilterXMLData(): Return = %s", sTrigger.c_str());
    return sTrigger;
}

long CashDeviceManager::UpdateStatus(ParameterList* pIn, bool bValidate)
{
    return ForwardDeviceWorker(pIn, bValidate, "UpdateStatus", "Invalid packet provided to UpdateStatus: %s", true,
                               &CashDevice::UpdateStatus);
}

long CashDeviceManager::ConfigResponse(ParameterList* pIn, bool bValidate)
{
    return ForwardDeviceWorker(pIn, bValidate, "ConfigResponse", "Invalid packet provided to Config Response: %s",
                               true, &CashDevice::ConfigResponse);
}

long CashDeviceManager::UnsolicitedStatus(ParameterList* pIn, bool bValidate)
{
    return ForwardDeviceWorker(pIn, bValidate, "UnsolicitedStatus",
                               "Invalid packet provided to UnsolicitedStatus: %s", true, &CashDevice::UnsolicitedStatus);
}

long CashDeviceManager::DispenseResponse(ParameterList* pIn, bool bValidate)
{
    return ForwardDeviceWorker(pIn, bValidate, "DispenseResponse", "Invalid packet provided to DispenseResponse: %s",
                               true, &CashDevice::DispenseResponse);
}

// ---- Start-up and status workers ----

long CashDeviceManager::InitCashMachine(ParameterList*, bool bValidate)
{
    if (bValidate)
        return 1;
    if (m_CashIOImpl != nullptr)
        m_CashIOImpl->OpenPort();
    return 1;
}

long CashDeviceManager::DefaultInitDevices(ParameterList*, bool bValidate)
{
    if (bValidate)
        return 1;
    bool bWaiting = false;
    for (CashDevice* pMember : MemberCopy())
    {
        if (!pMember->GetDeviceInitialized())
        {
            STARTUP_LOG(3, "DefaultInitDevices waiting for device to initialize: %s", pMember->GetLogicalName().c_str());
            bWaiting = true;
        }
    }
    if (bWaiting)
        return 0;
    if (m_DevicesResponse == kStartupValid)
    {
        STARTUP_LOG(2, "DefaultInitDevices() :: m_DevicesResponse = CAD_DEVICE_VALID_STARTUP");
        return 1;
    }
    if ((m_DevicesResponse & CAD_DEVICE_FAILED_TO_RESPOND) != 0 ||
        (m_DevicesResponse & kStartupAllResponded) == kStartupAllResponded)
    {
        STARTUP_LOG(2, "CAD Device(s) Failed  -  %x", m_DevicesResponse);
        struct KindCheck
        {
            unsigned int nResponded;
            unsigned int nError;
            const char* szNotRespondedPre;
            const char* szNotResponded;
            const char* szErrorPre;
            const char* szError;
            const char* szClass;
            CashDeviceType side;
        };
        static const KindCheck aKinds[] = {
            {CAD_BILL_ACCEPTOR_RESPONDED, CAD_BILL_ACCEPTOR_ERROR, nullptr, "BILL ACCEPTOR DID NOT RESPOND", nullptr,
             "BILL ACCEPTOR ERROR RETRIEVING GENERAL STATUS", "Note", ACCEPTOR_AND_DONT_CARE},
            {CAD_COIN_ACCEPTOR_RESPONDED, CAD_COIN_ACCEPTOR_ERROR, "CM-1: CA disabled - !CAD_COIN_ACCEPTOR_RESPONDED",
             "COIN ACCEPTOR DID NOT RESPOND", "CM-1: CA disabled - CAD_COIN_ACCEPTOR_ERROR",
             "COIN ACCEPTOR ERROR RETRIEVING GENERAL STATUS", "Coin", ACCEPTOR_AND_DONT_CARE},
            {CAD_BILL_DISPENSER_RESPONDED, CAD_BILL_DISPENSER_ERROR, nullptr, "BILL DISPENSER DID NOT RESPOND",
             nullptr, "BILL DISPENSER ERROR RETRIEVING GENERAL STATUS", "Note", DISPENSER_AND_DONT_CARE},
            {CAD_COIN_DISPENSER_RESPONDED, CAD_COIN_DISPENSER_ERROR, nullptr, "COIN DISPENSER DID NOT RESPOND",
             nullptr, "COIN DISPENSER ERROR RETRIEVING GENERAL STATUS", "Coin", DISPENSER_AND_DONT_CARE},
        };
        for (const KindCheck& kind : aKinds)
        {
            // Read again for each kind: taking one offline may change the set.
            const unsigned int v = m_DevicesResponse;
            const char* szPre = nullptr;
            const char* szLine = nullptr;
            if ((v & kind.nResponded) == 0)
            {
                szPre = kind.szNotRespondedPre;
                szLine = kind.szNotResponded;
            }
            else if ((v & kind.nError) != 0)
            {
                szPre = kind.szErrorPre;
                szLine = kind.szError;
            }
            if (szLine == nullptr)
                continue;
            if (szPre != nullptr)
                STARTUP_LOG(2, "%s", szPre);
            STARTUP_LOG(2, "%s", szLine);
            SetDeviceOnline(kind.szClass, kind.side, false);
        }
        return 2;
    }
    STARTUP_LOG(2, "Status OK But Some devices are NOT Ready - %x, %x", m_DevicesResponse,
                m_DevicesResponse - kStartupValid);
    return 0;
}

long CashDeviceManager::DefaultStatusResponse(ParameterList*, bool bValidate)
{
    if (bValidate)
        return 1;
    bool bMembersResponded = true;
    for (CashDevice* pMember : MemberCopy())
        if (!pMember->GetRespondedToStatusRequest())
            bMembersResponded = false;
    if ((m_DevicesResponse & kStartupAllResponded) != kStartupAllResponded || !bMembersResponded)
        return 0;
    STARTUP_LOG(2, "ALL Devices Responded");
    if (m_ControllingSource != nullptr)
        m_ControllingSource->TimerControl(KILL_TIMER, CashMachineTimers::CMC_DEVICE_REQUEST_TIMEOUT, 0, 0, 0);
    m_bCCUAwake = true;
    STARTUP_LOG(3, "All devices responded:  m_DevicesResponse:0x%04X", m_DevicesResponse);
    if ((m_DevicesResponse & kStartupDeviceError) != 0)
    {
        STARTUP_LOG(4, "devices responded with CAD_DEVICE_ERROR :  m_DevicesResponse:0x%04X", m_DevicesResponse);
        if ((m_DevicesResponse & kStartupAcceptorError) != 0)
        {
            STARTUP_LOG(2, "devices responded with CAD_DEVICE_ACCEPTOR_ERROR :  m_DevicesResponse:0x%04X",
                        m_DevicesResponse);
            m_bAcceptorFail = true;
            if ((m_DevicesResponse & CAD_BILL_ACCEPTOR_ERROR) != 0)
                SetDeviceOnline("Note", ACCEPTOR_AND_DONT_CARE, false);
            if ((m_DevicesResponse & CAD_COIN_ACCEPTOR_ERROR) != 0)
            {
                SetDeviceOnline("Coin", ACCEPTOR_AND_DONT_CARE, false);
                STARTUP_LOG(2, "CM-1: CA disabled - CMC_STATUS_RESPONSE - CAD_COIN_ACCEPTOR_ERROR");
            }
        }
        if ((m_DevicesResponse & kStartupDispenserError) != 0)
        {
            STARTUP_LOG(2, "devices responded with CAD_DEVICE_DISPENSER_ERROR :  m_DevicesResponse:0x%04X",
                        m_DevicesResponse);
            m_bDispenserFail = true;
            if ((m_DevicesResponse & CAD_BILL_DISPENSER_ERROR) != 0)
                SetDeviceOnline("Note", DISPENSER_AND_DONT_CARE, false);
            if ((m_DevicesResponse & CAD_COIN_DISPENSER_ERROR) != 0)
                SetDeviceOnline("Coin", DISPENSER_AND_DONT_CARE, false);
        }
        return -1;
    }
    if (GetDeviceOnline("ALL", ACCEPTOR_AND_DONT_CARE, false))
        SetAcceptorFail(false);
    if (GetDeviceOnline("ALL", DISPENSER_AND_DONT_CARE, false))
        SetDispenserFail(false);
    STARTUP_LOG(2, "ALL Devices Responded & NO errors!! - Send Status Response to Control and return to CMC_IDLE");
    return 1;
}

long CashDeviceManager::SendStatusResponse(ParameterList* pIn, bool bValidate)
{
    if (bValidate)
        return 1;
    try
    {
        ParameterList::ParameterDataType* pSecMod = pIn != nullptr ? pIn->ItemDataByName("SecurityModuleStatus") : nullptr;
        const bool bSecModStatus = pSecMod == nullptr || pSecMod->dcType != ParameterList::dcBool || pSecMod->bValue;
        ParameterList::ParameterDataType* pDefaultsEntry =
            pIn != nullptr ? pIn->ItemDataByName("DefaultStatusResponses") : nullptr;
        XMLDataWrapper* pDefaults = pDefaultsEntry != nullptr && pDefaultsEntry->dcType == ParameterList::dcXMLDataPtr &&
                                            pDefaultsEntry->pXMLData != nullptr && pDefaultsEntry->pXMLData->Loaded()
                                        ? pDefaultsEntry->pXMLData
                                        : nullptr;
        ParameterList::ParameterDataType* pEvent = pIn != nullptr ? pIn->ItemDataByName("EventPacket") : nullptr;
        if (pEvent != nullptr && pEvent->dcType == ParameterList::dcEventPtr && pEvent->pEvt != nullptr)
        {
            DeviceControlPacket* pControl = dynamic_cast<DeviceControlPacket*>(pEvent->pEvt);
            if (pControl == nullptr)
                return 0;
            STARTUP_LOG(3, "ProcessControlData: %s ...", pControl->GetCommand().c_str());
            ProcessControlData(pControl);
            if (!pControl->GetCommand().empty())
                SendCashMachineDeviceStatus(pControl->GetCommand(), pDefaults);
            else
                SendCashMachStatus(bSecModStatus, pDefaults);
            return 1;
        }
        ParameterList::ParameterDataType* pOverride =
            pIn != nullptr ? pIn->ItemDataByName("OverrideRequestCommand") : nullptr;
        const zelkString sOverride =
            pOverride != nullptr && pOverride->dcType == ParameterList::dcString ? pOverride->strValue : zelkString();
        if (!sOverride.empty())
        {
            STARTUP_LOG(4, "Internal Send Status Response: %s...", sOverride.c_str());
            if (sOverride != "DEFAULT")
            {
                SendCashMachineDeviceStatus(sOverride, pDefaults);
                return 1;
            }
        }
        else
            STARTUP_LOG(4, "Internal Send Status Response: General Status...");
        SendCashMachStatus(true, pDefaults);
        return 1;
    }
    catch (...)
    {
        ThreadCancel::PassOn();
        STARTUP_LOG(2, "Unknown Exception in SendStatusResponse");
    }
    return 0;
}

// ---- The manager's cash timers ----

void CashDeviceManager::CashModuleSilent(bool bFailAndMark)
{
    if (bFailAndMark)
    {
        SetAcceptorFail(true);
        SetDispenserFail(true);
        InternalSetDeviceErrorDetail("", "OFFLINE", "", "", "");
    }
    m_bCCUAwake = false;
    STARTUP_LOG(2, "CM-1: CCU is NOT awake...");
    SetDeviceOnline("ALL", ACCEPTOR_OR_DISPENSER, false);
    // The selection above reaches only devices with both sides. Every member behind the
    // board's cash port is as dead as the module: an acceptor left online there could take
    // cash the lane never hears of. Members on their own link keep their flags.
    for (CashDevice* pMember : MemberCopy())
    {
        try
        {
            if (dynamic_cast<SecModCashIOImpl*>(pMember->GetCashIOImpl()) == nullptr)
                continue;
            if (pMember->CanAcceptCash())
                pMember->SetAcceptorDeviceOnline(false);
            if (pMember->CanDispenseCash())
                pMember->SetDispenserDeviceOnline(false);
        }
        catch (...)
        {
            ThreadCancel::PassOn();
        }
    }
}

void CashDeviceManager::ProcessTimerEvent(CashMachineTimers Timer)
{
    if (static_cast<int>(Timer.Value()) == BooksSaving::kRetryTimer)
    {
        m_saving.Retry();
        return;
    }
    if (static_cast<int>(Timer.Value()) == TenderBook::kStartNotesTimer)
    {
        m_tenders.HoldRanOut();
        return;
    }
    StateDeviceThread* pThread = GetControlingPtr();
    const zelkString sStartupPath = GetWorkingPath("/InitializationStatus/SystemStartupState");
    switch (Timer.Value())
    {
    case CashMachineTimers::CMC_SYNC_REQUEST_TIMER:
    case CashMachineTimers::CMC_SYSTEM_RESET_TIMER:
        if (pThread != nullptr)
            pThread->SetContainerStringValue(m_WorkingData.c_str(), sStartupPath.c_str(),
                                             "CMC_SYSTEM_STARTUP_RESPONSE_FAIL");
        UpdateDevicesResponse(CAD_SYSTEM_FAILED_TO_RESPOND, false);
        SendCashDeviceError("CME_CAD_STARTUP_SYSTEM_ERROR");
        STARTUP_LOG(2, "CAD System Module did NOT Respond to RESET Request... Sending Status Update");
        SendCashMachStatus(true, nullptr);
        CashModuleSilent(true);
        STARTUP_LOG(2, "CM-1: ALL Devices disabled - CAD System Module did NOT repond to RESET request");
        break;
    case CashMachineTimers::CMC_SYSTEM_STARTUP_TIMER:
    {
        STARTUP_LOG(2, "CM-1: CMC_SYSTEM_STARTUP_TIMER triggered!");
        if (CashDevice* pNotes = GetDevicePtr("Note", DISPENSER_AND_NO_ACCEPTOR))
            STARTUP_LOG(2, "CM-1: BD GENERAL STATUS is %x", pNotes->GetDispenserDeviceOnline() ? 1 : 0);
        if (m_sysData.CAD_SystemVersionNumber[0] != '\0')
        {
            STARTUP_LOG(2, "CMC_INIT_CAD_SYSTEM - VALID, received both Version & Checksum!");
            break;
        }
        if (pThread != nullptr)
            pThread->SetContainerStringValue(m_WorkingData.c_str(), sStartupPath.c_str(),
                                             "CMC_SYSTEM_STARTUP_RESPONSE_FAIL");
        UpdateDevicesResponse(CAD_SYSTEM_FAILED_TO_RESPOND, false);
        SendCashDeviceError("CME_CAD_STARTUP_SYSTEM_ERROR");
        STARTUP_LOG(2, "CAD System Module did NOT Respond  ...  Sending Status Update.\n");
        SendCashMachStatus(true, nullptr);
        CashModuleSilent(false);
        STARTUP_LOG(2, "CM-1: ALL devices disabled - CAD system Module did NOT respond");
        break;
    }
    case CashMachineTimers::CMC_DEVICE_STARTUP_TIMER:
    case CashMachineTimers::CMC_DEVICE_REQUEST_TIMEOUT:
        if (Timer.Value() == CashMachineTimers::CMC_DEVICE_STARTUP_TIMER)
        {
            if ((m_DevicesResponse & CAD_BILL_DISPENSER_BUSY_STARTUP) != 0)
            {
                if (m_ControllingSource != nullptr)
                    m_ControllingSource->TimerControl(SET_TIMER, CashMachineTimers::CMC_DEVICE_STARTUP_TIMER,
                                                      m_ulDeviceStartupRearm, 0, 1);
            }
            else
            {
                UpdateDevicesResponse(CAD_DEVICE_FAILED_TO_RESPOND, false);
                STARTUP_LOG(2, "Device Startup Timer Triggered, Current State  - %x", m_DevicesResponse);
            }
        }
        if (m_ControllingSource != nullptr)
            m_ControllingSource->TimerControl(KILL_TIMER, CashMachineTimers::CMC_BILL_DISP_BUSY_STATUS_REQUEST_TIMER,
                                              0, 0, 0);
        if ((m_DevicesResponse & CAD_BILL_DISPENSER_RESPONDED) != 0)
        {
            UpdateDevicesResponse(CAD_DEVICE_FAILED_TO_RESPOND, false);
            STARTUP_LOG(2, "Device Startup Timer Triggered, Current State  - %x", m_DevicesResponse);
            break;
        }
        if ((m_DevicesResponse & CAD_BILL_DISPENSER_BUSY_STARTUP) == 0)
            break;
        // The busy bill dispenser counts as answered and OK.
        UpdateDevicesResponse(CAD_BILL_DISPENSER_RESPONDED, false);
        UpdateDevicesResponse(CAD_BILL_DISPENSER_OK, false);
        UpdateDevicesResponse(0xEFFF, true);
        if ((m_DevicesResponse & kStartupAllResponded) == kStartupAllResponded)
            break;
        UpdateDevicesResponse(CAD_DEVICE_FAILED_TO_RESPOND, false);
        STARTUP_LOG(2, "Device Startup Timer Triggered, Current State  - %x", m_DevicesResponse);
        break;
    case CashMachineTimers::CMC_SPECIFIC_DEVICE_REQUEST_TIMEOUT:
        ProcessSpecificDeviceTimeout();
        break;
    default:
        STARTUP_LOG(2, "Unhandled Timer Received: %s", Timer.StringOf().c_str());
        break;
    }
}

#undef STARTUP_LOG
