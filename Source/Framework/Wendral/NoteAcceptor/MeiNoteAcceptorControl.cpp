// The MEI note acceptor: enable, disable, reset, status requests, the update-status
// worker, port and comm-error handling, and the timers.
#include <cstring>

#include "CashDeviceManager.h"
#include "DataStorageContainer.h"
#include "DeviceControlPacket.h"
#include "DeviceStatusListType.h"
#include "EventPacket.h"
#include "MeiNoteAcceptor.h"
#include "ParameterList.h"
#include "SimpleEventPacket.h"
#include "StateDeviceThread.h"
#include "StateProcessingClient.h"
#include "SupportFunc.h"
#include "ThesselFactory.h"
#include "ThreadCancel.h"

#define MEI_LOG(level, ...) CashLog(level, __FILE__, __LINE__, __VA_ARGS__)

namespace
{

const unsigned char kMeiControlDisable[3] = {0x00, 0x0C, 0x00};
const unsigned char kMeiControlStack[3] = {0x7F, 0x2C, 0x00};
const unsigned char kMeiControlReset[3] = {0x7F, 0x7F, 0x7F};
const unsigned char kMeiControlDisablePolling[3] = {0x00, 0x0C, 0x00};

} // namespace

long MeiNoteAcceptor::EnableAcceptor()
{
    m_bReturnExternalStatusRequest = true;
    std::memcpy(MeiActiveMessage, m_bUseExpanded ? m_MeiBillEnableExpanded : m_MeiBillEnable, 3);
    SendActiveMessage();
    m_bAccepting = true;
    MEI_LOG(3, "BASTATUS: send enable...");
    return 0;
}

long MeiNoteAcceptor::DisableAcceptor()
{
    m_bReturnExternalStatusRequest = true;
    std::memcpy(MeiActiveMessage, kMeiControlDisable, 3);
    SendActiveMessage();
    m_bAccepting = false;
    MEI_LOG(2, "BASTATUS: send disable...");
    return 0;
}

void MeiNoteAcceptor::ResetAcceptor()
{
    // No reply is awaited for the reset itself.
    SetSerialIOTimeout(0);
    SendSingle(0x60, kMeiControlReset, 3);
    MEI_LOG(2, "BASTATUS: send Soft Reset...");
    RestartTimer(CashMachineTimers::CMC_MEI_FIRMWARE_TIMER, m_times.ulResetProbe);
    m_bReset = true;
    MEI_LOG(2, "Generic Note Acceptor Reset Device ");
}

void MeiNoteAcceptor::ResetDeviceResponse()
{
    if (m_Parent != nullptr)
        m_Parent->ClearDevicesResponse(CAD_BILL_ACCEPTOR_RESPONDED | CAD_BILL_ACCEPTOR_OK | CAD_BILL_ACCEPTOR_ERROR);
    SetRespondedToStatusRequest(false);
}

void MeiNoteAcceptor::InternalRequestStatus()
{
    MEI_LOG(3, "Internal Request Status issued on MEI NoteAcceptor");
    RequestStatus();
    m_bReturnExternalStatusRequest = false;
}

zelkString MeiNoteAcceptor::ReadFirmwareRecord(bool& bOk)
{
    bOk = false;
    DeviceThreadBase* pThread = m_ControllingSource;
    ThreadBase* pBase = dynamic_cast<ThreadBase*>(pThread);
    DataStorageContainer* pContainer = pBase != nullptr ? pBase->GetContainer(m_PersistData.c_str(), false) : nullptr;
    if (pContainer == nullptr)
    {
        MEI_LOG(1, "MMC: Unable to open Container, to get MEINoteacceptorFirmware");
        return zelkString();
    }
    bOk = true;
    return pContainer->GetStrDataContent(GetPersistDataPath("/MEINoteAcceptorFirmware").c_str());
}

bool MeiNoteAcceptor::WriteFirmwareRecord(const zelkString& sPath)
{
    ThreadBase* pBase = dynamic_cast<ThreadBase*>(m_ControllingSource);
    DataStorageContainer* pContainer = pBase != nullptr ? pBase->GetContainer(m_PersistData.c_str(), false) : nullptr;
    if (pContainer == nullptr)
        return false;
    return pContainer->SetStrDataContent(GetPersistDataPath("/MEINoteAcceptorFirmware").c_str(), sPath.c_str());
}

void MeiNoteAcceptor::RequestStatus()
{
    RecordInitializationTick("RequestStatus");
    bool bOk = false;
    const zelkString sRecord = ReadFirmwareRecord(bOk);
    if (m_HardwarePortOffline)
    {
        m_bReInitializeOnNextOnlineStatus = true;
        MEI_LOG(4, "MEI Note Acceptor not online when status called.");
        SetAcceptorDeviceOnline(false);
    }
    else if (!sRecord.empty())
    {
        MEI_LOG(3, "Restarting Firmwareupdate on a Status request");
        if (m_bFirmwareRestart)
        {
            NotifyDeviceToStartFirmwareUpdate();
            m_bFirmwareRestart = false;
        }
    }
    else
    {
        m_bReturnExternalStatusRequest = true;
        MEI_LOG(3, "External Request Status issued on MEI NoteAcceptor");
        SendActiveMessage();
    }
    if (!m_HardwarePortOffline)
        return;
    MEI_LOG(2, "Note Acceptor offline at the time of status request...sending offline error.");
    AddDeviceErrorDetail("OFFLINE");
    SendCashDeviceError("");
    SetRespondedToStatusRequest(true);
    if (m_Parent == nullptr)
        return;
    m_Parent->UpdateDevicesResponse(CAD_BILL_ACCEPTOR_RESPONDED, false);
    m_Parent->UpdateDevicesResponse(CAD_BILL_ACCEPTOR_ERROR, false);
    StateProcessingClient* pClient = m_Parent->StateProcessingClientPtr();
    DeviceThreadBase* pClientDevices = dynamic_cast<DeviceThreadBase*>(pClient);
    if (pClient == nullptr)
        return;
    const zelkString sSource = pClientDevices != nullptr ? pClientDevices->GetThreadUniqueName() : zelkString();
    EventPacket* pPacket = ThesselFactory::GetThesselFactory()->GetNewEventPacket("EVT_DEVICE_STATUS", sSource.c_str());
    if (pPacket == nullptr)
        return;
    pPacket->AddCustomProperty("LogicalName", GetLogicalName().c_str());
    pPacket->AddCustomProperty("TargetDeviceClass", Torvik::GetShortClassName(GetClassName().c_str()).c_str());
    pPacket->AddCustomProperty("DeviceMedia", CashDeviceClass().c_str());
    pClient->PostMessage(pPacket, false);
}

void MeiNoteAcceptor::ResponseErrorOrOk()
{
    if (m_Parent == nullptr)
        return;
    m_Parent->UpdateDevicesResponse(GetDeviceErrorList()->GetStatusDetailLength() > 0 ? CAD_BILL_ACCEPTOR_ERROR
                                                                                       : CAD_BILL_ACCEPTOR_OK,
                                    false);
}

long MeiNoteAcceptor::UpdateStatus(ParameterList* pIn, bool bValidate)
{
    long lResult = 0;
    try
    {
        if (const std::optional<long> answer = ReplyInputsAnswer(pIn, bValidate, "UpdateStatus"))
            return *answer;
        SetRespondedToStatusRequest(true);
        DetermineStateAction(DeviceStateEnum(pIn->ItemDataByName("DeviceState")->strValue.c_str()));
        const uint32_t ulStatus = deviceData.BillAcceptorStatus;
        if (ProcessErrorStatus(static_cast<unsigned char>(ulStatus & 0xFF)))
        {
            MEI_LOG(2, "BASTATUS: Return true from ProcessErrorStatus");
            lResult = -1;
        }
        else if (ulStatus & kStacked)
        {
            // A stacked report in the first reply since start-up may repeat one that a lane
            // killed after booking its tender got already (the acceptor repeats its last
            // reply to a request on the same bit): not tendered twice, only logged.
            if (m_bFirstStatusStacked)
            {
                m_bFirstStatusStacked = false;
                LogCashDeviceEvent(3, "%s - Stacked Bill reported at start-up not tendered: %x",
                                   CurrentStateText().c_str(), ulStatus);
            }
            else if ((ulStatus & 0x38) != 0)
            {
                const unsigned char cCode = TranslateDenominationToken(ulStatus);
                int nValue = 0;
                zelkString sDisplay;
                // Code 0 stands for a currency without a translation, never for a note.
                if (cCode != 0 &&
                    GetTokenValue(cCode, "Note", CashOption("CashDeviceCurrency").c_str(), nValue, sDisplay))
                {
                    LogStatusMessage(__FILE__, __LINE__, true, false, "BILL_STACKED");
                    TenderWithToken(nValue, sDisplay);
                }
                else
                {
                    const zelkString sState = CurrentStateText();
                    MEI_LOG(2, "%s - Stacked Bill of unknown VALUE", sState.c_str());
                    MEI_LOG(2, "Bill Collection Device Error!!!  Status - %x", ulStatus);
                    LogCashDeviceEvent(3, "%s - Stacked Bill of unknown VALUE: %x", sState.c_str(), ulStatus);
                    AddCashAccountingLog(CashAccountinglogEntryEnum::CASH_SEQ_TOKEN_ACCEPT, sState.c_str(), "UNKNOWN",
                                         CashDeviceClass().c_str(), nullptr, nullptr);
                    if (m_Parent != nullptr)
                        m_Parent->SetForceCashMaint(true);
                    SendCashDeviceError("");
                    if (m_Parent != nullptr)
                        m_Parent->ResetDevices(true, false, true);
                }
            }
            else
            {
                MEI_LOG(2, "BASTATUS: 0 Stack Command sent, cassette being reinserted");
                LogStatusMessage(__FILE__, __LINE__, true, false, "CASSETTE_REINSERTED");
                InternalRequestStatus();
            }
            DisableAcceptor();
        }
        if (deviceData.BillAcceptorStatus & kEscrow)
        {
            const zelkString sState = CurrentStateText();
            AddCashAccountingLog(CashAccountinglogEntryEnum::CASH_SEQ_TOKEN_IN_ESCROW, CashDeviceClass().c_str(),
                                 sState.c_str(), nullptr, nullptr, nullptr);
            MEI_LOG(2, "%s - BILL IN ESCROW - TRY TO STACK", sState.c_str());
            LogStatusMessage(__FILE__, __LINE__, true, false, "BILL_IN_ESCROW");
            std::memcpy(MeiActiveMessage, kMeiControlStack, 3);
            SendActiveMessage();
        }
    }
    catch (...)
    {
        ThreadCancel::PassOn();
        MEI_LOG(2, "UnhandledException in UpdateStatus");
        return 0;
    }
    return lResult;
}

void MeiNoteAcceptor::DetermineStateAction(DeviceStateEnum DeviceState)
{
    switch (DeviceState.Value())
    {
    case DeviceStateEnum::DEVICE_ERROR:
        SetAcceptorState(CashMachineDeviceAcceptorStateEnum::CMC_ACCEPTOR_ERROR);
        if (m_Parent != nullptr)
            m_Parent->SetForceCashMaint(true);
        break;
    case DeviceStateEnum::DEVICE_NORMAL:
        if (m_Parent != nullptr)
            m_Parent->UpdateDevicesResponse(CAD_BILL_ACCEPTOR_RESPONDED, false);
        break;
    case DeviceStateEnum::DEVICE_INITIALIZE:
        if (m_Parent != nullptr)
            m_Parent->UpdateDevicesResponse(CAD_BILL_ACCEPTOR_RESPONDED, false);
        if (deviceData.BillAcceptorStatus & kResetMode)
        {
            SetAcceptorDeviceEnabled(true);
            MEI_LOG(2, "Bill Collection Device Status - %x", deviceData.BillAcceptorStatus);
            SendActiveMessage();
            MEI_LOG(2, "Bill Collection Device was enabled at INIT - Send Disable ! ");
            MEI_LOG(2, "BASTATUS: send disable...");
            ResponseErrorOrOk();
        }
        else
        {
            SetAcceptorDeviceEnabled(false);
            ResponseErrorOrOk();
            MEI_LOG(2, "Bill Collection Device Status - %x", deviceData.BillAcceptorStatus);
        }
        break;
    default:
        break;
    }
}

bool MeiNoteAcceptor::ProcessErrorStatus(unsigned char cStatus)
{
    if (cStatus & 0x47)
    {
        MEI_LOG(2, "%s - Bill Collection Device Error!!!  Status - %x", CurrentStateText().c_str(),
                deviceData.BillAcceptorStatus);
        if (m_Parent != nullptr)
        {
            m_Parent->UpdateDevicesResponse(CAD_BILL_ACCEPTOR_RESPONDED, false);
            m_Parent->UpdateDevicesResponse(CAD_BILL_ACCEPTOR_ERROR, false);
        }
        return true;
    }
    if (m_Parent != nullptr)
        m_Parent->UpdateDevicesResponse(CAD_BILL_ACCEPTOR_RESPONDED, false);
    ResponseErrorOrOk();
    if (!m_bReceivedFirstStatus || m_bAccepting)
    {
        SetAcceptorDeviceEnabled(true);
        MEI_LOG(2, "Bill Collection- In Process Status - %x", deviceData.BillAcceptorStatus);
    }
    else
    {
        SetAcceptorDeviceEnabled(false);
        MEI_LOG(2, "Bill Acceptor DISABLED");
    }
    return false;
}

void MeiNoteAcceptor::ReportOfflinePort()
{
    if (m_bFirwareUpdateInProgress)
        KillTimer(CashMachineTimers::CMC_MEI_FIRMWARE_TIMER);
    SetAcceptorDeviceOnline(false);
    MEI_LOG(2, "Note Acceptor port offline = true...sending offline error.");
    const long lNow = Ticks();
    const long lSince = lNow - m_lTickCountAtInitialization;
    if (m_lTickCountAtInitialization != 0 && lSince <= m_times.lStartupGrace)
        MEI_LOG(2, "Suppress OFFLINE for Note Acceptor during initial startup ( %ld : %ld : %ld )", lNow,
                m_lTickCountAtInitialization, lSince);
    else
    {
        MEI_LOG(2, "Log OFFLINE for Note Acceptor ( %ld : %ld : %ld )", lNow, m_lTickCountAtInitialization, lSince);
        AddDeviceErrorDetail("OFFLINE");
    }
    SendCashDeviceError("");
    if (m_Parent != nullptr)
    {
        m_Parent->UpdateDevicesResponse(CAD_BILL_ACCEPTOR_RESPONDED, false);
        m_Parent->UpdateDevicesResponse(CAD_BILL_ACCEPTOR_ERROR, false);
    }
}

bool MeiNoteAcceptor::ProcessGenericPacket(EventPacket* pData)
{
    bool bHandled = false;
    try
    {
        bHandled = CashDevice::ProcessGenericPacket(pData);
        if (!bHandled && pData != nullptr && pData->GetPacketID() == EventPacket::COMM_ERROR_PACKET_ID)
        {
            if (SimpleEventPacket* pSimple = dynamic_cast<SimpleEventPacket*>(pData))
            {
                const zelkString sText = pSimple->GetData();
                MEI_LOG(2, "COMM_ERROR received: %s", sText.c_str());
                if (sText == "ERROR_NO_DEVICE_RESPONSE")
                    m_bReInitializeOnNextOnlineStatus = true;
            }
            else
                MEI_LOG(2, "Unknown COMM_ERROR received");
            bHandled = true;
        }
        if (m_HardwarePortOffline)
            ReportOfflinePort();
    }
    catch (...)
    {
        ThreadCancel::PassOn();
        MEI_LOG(2, "UnhandledException in MeiNoteAcceptor::ProcessGenericPacket");
    }
    return bHandled;
}

bool MeiNoteAcceptor::ManagePortStatus(EventPacket* pData)
{
    const bool bWasOffline = m_HardwarePortOffline;
    const bool bConnected = pData != nullptr && pData->GetPacketID() == EventPacket::DEVICE_CONNECTED_PACKET_ID;
    const bool bResult = CashDevice::ManagePortStatus(pData);
    if (bResult)
        ReconnectIfDue(bWasOffline, bConnected);
    return bResult;
}

void MeiNoteAcceptor::ReconnectIfDue(bool bWasOffline, bool bConnected)
{
    if (!bWasOffline || !bConnected || m_HardwarePortOffline)
        return;
    if (m_bReInitializeOnNextOnlineStatus && (m_bFirwareUpdateInProgress || m_bReceivedFirstStatus))
    {
        m_bReInitializeOnNextOnlineStatus = false;
        if (m_Parent != nullptr)
            m_Parent->ClearDevicesResponse(CAD_BILL_ACCEPTOR_ERROR);
        const bool bDownloading = m_bFirwareUpdateInProgress;
        InitializeLocalData();
        if (!bDownloading)
        {
            SendActiveMessage();
            MEI_LOG(4, "Sending Active Message on a reconnect");
        }
    }
    else if (!m_bReInitializeOnNextOnlineStatus && m_bReceivedFirstStatus)
    {
        SendActiveMessage();
        if (m_Parent != nullptr)
            m_Parent->ClearDevicesResponse(CAD_BILL_ACCEPTOR_ERROR);
    }
}

void MeiNoteAcceptor::ProcessTimerEvent(CashMachineTimers Timer)
{
    try
    {
        const uint32_t ulStatus = deviceData.BillAcceptorStatus;
        switch (Timer.Value())
        {
        case CashMachineTimers::CMC_STOP_COLLECT_TIMER:
        {
            const unsigned int nCount = m_Parent != nullptr ? m_Parent->IncrementStopAcceptTimeoutCntr() : 0;
            bool bRestarted = false;
            if ((ulStatus & kStuck) && nCount <= 7)
            {
                RestartTimer(CashMachineTimers::CMC_STOP_COLLECT_TIMER, m_times.ulStopCollectRearm);
                bRestarted = true;
            }
            if (!bRestarted && (ulStatus & kJammed) && nCount <= 2)
            {
                RestartTimer(CashMachineTimers::CMC_STOP_COLLECT_TIMER, m_times.ulStopCollectRearm);
                bRestarted = true;
            }
            if (!bRestarted)
                PostToOwnQueue(m_ControllingSource, DeviceControlPacket::DEVICE_DISABLE_PACKET_ID, "CashDeviceManager",
                               "CashDeviceManager", "DISABLE_CASH_ACCEPTORS", {});
            break;
        }
        case CashMachineTimers::CMC_BILL_STUCK_AUDIO_TIMEOUT:
            if (ulStatus & kStuck)
            {
                MEI_LOG(2, "CMC_COLLECTING - Bill Stuck timer triggered - Sent msg to Ctrl");
                RestartTimer(CashMachineTimers::CMC_BILL_STUCK_AUDIO_TIMEOUT, m_times.ulStuckAudioRearm);
            }
            else
                MEI_LOG(2, "CMC_COLLECTING - Bill Stuck timer triggered but NO bill Stuck!");
            break;
        case CashMachineTimers::CMC_BILL_JAMMED_ERROR_TIMEOUT:
            if (ulStatus & kJammed)
            {
                MEI_LOG(2, "CMC_COLLECTING - Bill Jammed timer triggered - Convert to ERROR");
                SendCashDeviceError("CME_CAD_MEI_ACCEPTOR_FAIL_DURING_COLLECT");
                SetAcceptorState(CashMachineDeviceAcceptorStateEnum::CMC_ACCEPTOR_ERROR);
                MEI_LOG(2, "Generic Note Acceptor Process Timer Error");
                if (m_Parent != nullptr)
                    m_Parent->ResetDevices(true, false, true);
            }
            else
                MEI_LOG(2, "CMC_COLLECTING - Bill Jammed timer triggered but NO bill Jammed!");
            break;
        case CashMachineTimers::CMC_MEI_FIRMWARE_TIMER:
            if (m_bFirwareUpdateInProgress)
            {
                if (Ticks() - m_WatchDogTimeout > m_times.lWatchdog)
                    SendCashDeviceHardwareMessage("FirmwareUpdateRestart_MeiNoteAcceptor", "");
                else
                    RestartTimer(CashMachineTimers::CMC_MEI_FIRMWARE_TIMER, m_times.ulWatchdogRearm);
            }
            else if (m_bReset)
            {
                SetSerialIOTimeout(m_times.lResponseTimeout);
                SendSingle(0x60, kMeiControlDisablePolling, 3);
                RestartTimer(CashMachineTimers::CMC_MEI_FIRMWARE_TIMER, m_times.ulResetProbe);
            }
            else
                PollActive(kMeiControlDisablePolling, m_times.lDisablePollInterval, m_times.lDisablePollTimeout);
            break;
        default:
            break;
        }
    }
    catch (...)
    {
        ThreadCancel::PassOn();
        MEI_LOG(2, "UnhandledException in MeiNoteAcceptor::ProcessTimerEvent");
    }
}
