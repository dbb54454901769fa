// How the note dispenser learns and reports its condition: the parsers of the general,
// cassette, diagnostic and unsolicited status replies, the state table's status handlers,
// the status and diagnostic requests, and the dispenser's bits of the cash machine's
// device-response word.
#include "OrrinMultimediaDispenser.h"

#include "CashDeviceManager.h"
#include "DeviceControlPacket.h"
#include "DeviceStatusListType.h"
#include "ParameterList.h"
#include "StatusDetailType.h"
#include "ThreadCancel.h"

#define ORRIN_STATUS_LOG(level, ...) CashLog(level, __FILE__, __LINE__, __VA_ARGS__)

namespace
{

const uint8_t kOrrinOffline = 0x01;
const uint8_t kOrrinCommError = 0x02;
const uint8_t kOrrinBusy = 0x04;
const uint8_t kOrrinLow = 0x10;
const uint8_t kOrrinInvalidCassette = 0x20;
const uint8_t kOrrinFeedFault = 0x40;
const uint8_t kOrrinMissing = 0x80;

bool OrrinIsLower(unsigned char c)
{
    return c >= 'a' && c <= 'z';
}

char OrrinUpperLetter(unsigned char c)
{
    return OrrinIsLower(c) ? static_cast<char>(c - 'a' + 'A') : static_cast<char>(c);
}

} // namespace

// ---- Device-response word ----

void OrrinMultimediaDispenser::SetResponseBits(unsigned int nBits)
{
    if (m_Parent != nullptr)
        m_Parent->UpdateDevicesResponse(nBits, false);
}

void OrrinMultimediaDispenser::ClearResponseBits(unsigned int nMask)
{
    if (m_Parent != nullptr)
        m_Parent->UpdateDevicesResponse(nMask, true);
}

unsigned int OrrinMultimediaDispenser::ResponseBits()
{
    return m_Parent != nullptr ? m_Parent->GetDevicesResponse() : 0;
}

void OrrinMultimediaDispenser::ResetDeviceResponse()
{
    ClearResponseBits(0xFFC7);
    SetRespondedToStatusRequest(false);
}

long OrrinMultimediaDispenser::SetDispenserDeviceOnline(bool bVal)
{
    CashDevice::SetDispenserDeviceOnline(bVal);
    // Offline, the status byte keeps its offline bit alone: what else it told (busy, a
    // communication error) no longer holds, and the status rules read it so.
    if (!bVal)
        deviceData.CAD_BillDispenserGenStatus &= kOrrinOffline;
    return 1;
}

void OrrinMultimediaDispenser::SendErrorToUI(const char* csError)
{
    SetResponseBits(CAD_BILL_ACCEPTOR_RESPONDED | CAD_COIN_ACCEPTOR_RESPONDED | CAD_COIN_DISPENSER_RESPONDED);
    AddDeviceErrorDetail(csError, nullptr, nullptr, nullptr, true);
    SendCashDeviceError("");
}

bool OrrinMultimediaDispenser::OverrideHardwareWarning(bool bEnable)
{
    if (!bEnable)
    {
        m_NoteDispenserHardwareLowWarningEnabled = false;
        ORRIN_STATUS_LOG(3, "Override NoteDispenserHardwareLowWarningEnabled option with new value = %s", "false");
        return true;
    }
    m_NoteDispenserHardwareLowWarningEnabled = m_Config.GetOptionBool("NoteDispenserHardwareLowWarningEnabled");
    ORRIN_STATUS_LOG(3, "Reset NoteDispenserHardwareLowWarningEnabled option to original value = %s",
                     m_NoteDispenserHardwareLowWarningEnabled ? "true" : "false");
    return true;
}

void OrrinMultimediaDispenser::SetDeviceInitialization()
{
    m_ConfigResponseProcessed = false;
}

// ---- Requests ----

void OrrinMultimediaDispenser::RequestStatus()
{
    SendSimpleDeviceCommand("RequestStatus");
}

bool OrrinMultimediaDispenser::SendRequestDispenseStatus()
{
    if (!GetRespondedToDiagRequest())
    {
        ORRIN_STATUS_LOG(2, "Orrin Multimedia dispenser still waiting for response to Dispenser Status, ignoring "
                            "second request");
        return false;
    }
    SetRespondedToDiagRequest(false);
    unsigned char data[] = {'8', '5'};
    SendDeviceCommand('3', data, static_cast<int>(sizeof(data)) + 2);
    return true;
}

// ---- Parsers ----

zelkString OrrinMultimediaDispenser::DeviceProcessGenStatus()
{
    zelkString sResult;
    uint8_t& status = deviceData.CAD_BillDispenserGenStatus;
    if ((status & (kOrrinOffline | kOrrinCommError)) != 0)
    {
        ORRIN_STATUS_LOG(2, "Bill Dispenser ERROR Status - %x", status);
        if ((status & kOrrinOffline) != 0)
        {
            SetDispenserDeviceOnline(false);
            LogStatusMessage(__FILE__, __LINE__, false, true, "CM-1: BD marked as OFFLINE");
        }
        else
            LogStatusMessage(__FILE__, __LINE__, false, true, "   BILL DISPENSER HAS A COMMUNICATION ERROR");
        sResult = "EVT_DEVICE_STATUS";
        SetRespondedToDiagRequest(true);
    }
    else if ((status & kOrrinBusy) != 0)
        sResult = "EVT_DEVICE_BUSY";
    else
    {
        sResult = "EVT_DEVICE_STATUS";
        SetDispenserDeviceOnline(true);
    }
    if ((status & kOrrinLow) != 0)
        LogStatusMessage(__FILE__, __LINE__, false, true, "BILL DISPENSER HAS A CASSETTE LOW ON CASH");
    if ((status & kOrrinBusy) != 0)
        return sResult;
    if ((status & kOrrinOffline) != 0)
    {
        AddDeviceErrorDetail("OFFLINE", nullptr, nullptr, nullptr, true);
        SetDispenserDeviceOnline(false);
    }
    if ((status & kOrrinCommError) != 0)
        AddDeviceErrorDetail("COMMUNICATION_ERROR", nullptr, nullptr, nullptr, true);
    if ((status & kOrrinInvalidCassette) != 0)
        AddDeviceErrorDetail(true, "INVALID_CASSETTE", nullptr, nullptr, nullptr, true);
    if (m_DeviceErrorList.GetStatusDetailLength() != 0)
    {
        SetRespondedToDiagRequest(true);
        SendCashDeviceError("");
    }
    else if (!GetDispenserDeviceOnline())
    {
        AddDeviceErrorDetail("OFFLINE", nullptr, nullptr, nullptr, true);
        SetRespondedToDiagRequest(true);
        SendCashDeviceError("");
    }
    return sResult;
}

void OrrinMultimediaDispenser::DeviceProcessDispenseStatusResponse(BD_DispenseCassetteStatusStr* Status)
{
    const unsigned char* pModules = Status->FeedModuleStatus;
    ORRIN_STATUS_LOG(3, "Bill Dispenser Dispense Status - %02X %02X %02X %02X", pModules[0], pModules[1], pModules[2],
                     pModules[3]);
    ActiveCassetteStr* pSlots = deviceData.CD_BillDispenserActiveCassette;
    for (int nSlot = 0; nSlot < kSlots; ++nSlot)
        pSlots[nSlot].CassetteActive = false;
    for (int nModule = 0; nModule < 4; ++nModule)
    {
        const unsigned char b = pModules[nModule];
        int nFound = -1;
        for (int nSlot = 0; nSlot < kSlots && nFound < 0; ++nSlot)
            if (b != 0 && OrrinUpperLetter(b) == pSlots[nSlot].CassetteName)
                nFound = nSlot;
        if (nFound >= 0)
        {
            pSlots[nFound].CassetteActive = true;
            if (OrrinIsLower(b))
            {
                pSlots[nFound].LowOnCash = true;
                ORRIN_STATUS_LOG(3, "   CASSETTE %c LOW ON CASH", b);
            }
        }
        else if (b == 0)
        {
            ORRIN_STATUS_LOG(3, "Bill Dispenser Dispense Status - Found NULL - EXIT SEARCH @ Position %d", nModule);
            break;
        }
        else if (b == '@')
            ORRIN_STATUS_LOG(3, "   BILL DISPENSER FM#%d REMOVED", nModule + 1);
        else if (b == 'J')
            ORRIN_STATUS_LOG(3, "   BILL DISPENSER FM#%d DENOMINATION UNKNOWN", nModule + 1);
        else
            ORRIN_STATUS_LOG(1, "Bill Dispenser Invalid Status - %x", b);
    }
    uint8_t& status = deviceData.CAD_BillDispenserGenStatus;
    status &= 0x4F;
    for (int nSlot = 0; nSlot < kSlots; ++nSlot)
    {
        const bool bRequired = m_CashConfiguration[nSlot].CassetteRequired;
        if (bRequired != pSlots[nSlot].CassetteActive)
        {
            if (bRequired)
            {
                status |= kOrrinMissing;
                ORRIN_STATUS_LOG(2, "Required Cassette is not active at startup: %c", pSlots[nSlot].CassetteName);
            }
            else
                status |= kOrrinInvalidCassette;
        }
        else if (pSlots[nSlot].LowOnCash)
            status |= kOrrinLow;
    }
}

void OrrinMultimediaDispenser::DeviceProcessDispenserDiagStatusResponse(BD_FeedModuleStatusStr* Status)
{
    const unsigned char cSystem = Status->FeedModuleSystemStatus;
    ORRIN_STATUS_LOG(3, "Bill Dispenser Diagnostic - system %02X, diverter %02X", cSystem,
                     Status->FeedModuleData[4].FeedModuleData[4]);
    uint8_t& status = deviceData.CAD_BillDispenserGenStatus;
    status &= 0x1F;
    if ((cSystem & 0x3F) != 0)
    {
        status |= kOrrinFeedFault;
        static const struct
        {
            unsigned char cBit;
            const char* szKey;
        } kSystemFaults[] = {{0x20, "EXIT_SENSOR_BLOCK"},       {0x10, "EXIT_PICKER_MISMATCH"},
                             {0x08, "DISPENSE_TIMEOUT"},        {0x02, "MOTOR_MULTTIPLEXER_FAIL"},
                             {0x01, "MOTOR_INTERRUPT_FAIL"},    {0x04, "PROX_INTERRUPT_FAIL"}};
        for (const auto& fault : kSystemFaults)
            if ((cSystem & fault.cBit) != 0)
                AddDeviceErrorDetail(fault.szKey, nullptr, nullptr, nullptr, true);
    }
    ActiveCassetteStr* pSlots = deviceData.CD_BillDispenserActiveCassette;
    for (int nSlot = 0; nSlot < kSlots; ++nSlot)
        pSlots[nSlot].CassetteActive = false;
    for (int nModule = 0; nModule < 4; ++nModule)
    {
        const unsigned char* pData = Status->FeedModuleData[nModule].FeedModuleData;
        bool bPresent = false;
        for (int i = 0; i < 5; ++i)
            bPresent = bPresent || pData[i] != '@';
        if (!bPresent)
            continue;
        const int nSlot = GetActiveCassetteIndex(pData[4] & 7);
        if (nSlot < 0)
        {
            status |= kOrrinInvalidCassette;
            AddDeviceErrorDetail(true, "INVALID_CASSETTE", nullptr, nullptr, nullptr, true);
            continue;
        }
        ActiveCassetteStr& cassette = pSlots[nSlot];
        cassette.CassetteActive = true;
        cassette.CassetteValue = m_CashConfiguration[nSlot].CassetteValue;
        cassette.CassetteDisplay = m_CashConfiguration[nSlot].CassetteDisplay;
        cassette.LowOnCash = (pData[0] & 0x20) != 0;
        if (cassette.LowOnCash)
            ORRIN_STATUS_LOG(3, "CASSETTE %c LOW ON CASH", cassette.CassetteName);
        if ((pData[4] & 0x30) != 0)
            status |= kOrrinFeedFault;
        if ((pData[4] & 0x20) != 0)
        {
            ORRIN_STATUS_LOG(2, "CASSETTE %c PICKER FAULT", cassette.CassetteName);
            AddDeviceErrorDetail("CASSETTE_PICKER_FAULT", cassette.CassetteDisplay.c_str(),
                                 GetLastDispenserDispenseError().c_str(), nullptr, true);
        }
        if ((pData[4] & 0x10) != 0)
        {
            ORRIN_STATUS_LOG(2, "   %c CASSETTE FAULT", cassette.CassetteName);
            AddDeviceErrorDetail("CASSETTE_CASSETTE_FAULT", cassette.CassetteDisplay.c_str(),
                                 GetLastDispenserDispenseError().c_str(), nullptr, true);
        }
        ORRIN_STATUS_LOG(3, "Bill Dispenser FM#%d Cass %c - %d is ACTIVE", nModule + 1, cassette.CassetteName,
                         cassette.CassetteValue);
    }
    for (int nSlot = 0; nSlot < kSlots; ++nSlot)
    {
        const CashConfigurationStr& config = m_CashConfiguration[nSlot];
        const ActiveCassetteStr& cassette = pSlots[nSlot];
        if (config.CassetteRequired && !cassette.CassetteActive)
        {
            status |= kOrrinMissing;
            ORRIN_STATUS_LOG(2, "CM-1: %c Cassette is NOT INSERTED!", config.CassetteName);
            AddDeviceErrorDetail("CASSETTE_OUT", config.CassetteDisplay.c_str(), nullptr, nullptr, true);
        }
        else if (!config.CassetteRequired && cassette.CassetteActive)
        {
            status |= kOrrinInvalidCassette;
            AddDeviceErrorDetail(true, "INVALID_CASSETTE", nullptr, nullptr, nullptr, true);
        }
        else if (config.CassetteRequired && cassette.LowOnCash && m_NoteDispenserHardwareLowWarningEnabled)
        {
            AddDeviceWarningDetail(true, "LOW_NOTE_WARNING", config.CassetteDisplay.c_str());
            status |= kOrrinLow;
        }
    }
    if ((Status->FeedModuleData[4].FeedModuleData[4] & 0x28) != 0x08)
    {
        status |= kOrrinMissing;
        ORRIN_STATUS_LOG(2, "   Bill Dispenser Diverter REMOVED");
        AddDeviceErrorDetail("DIVERTER_FAULT", nullptr, nullptr, nullptr, true);
    }
    if (m_ControllingSource != nullptr)
        m_ControllingSource->TimerControl(KILL_TIMER, CashMachineTimers::CMC_SPECIFIC_DEVICE_REQUEST_TIMEOUT, 0, 0, 0);
    // The answer finds it well: an OFFLINE kept from before (a dispense it stopped) is over.
    if (m_DeviceErrorList.GetStatusDetailLength() == 0 || HoldsOnlyDeviceErrors({"OFFLINE"}))
        SetDispenserDeviceOnline(true);
    else
        SendCashDeviceError("");
}

void OrrinMultimediaDispenser::DeviceProcessUnsolicitedStatus()
{
    const BD_Unsolicited_StatusStr& unsolicited = deviceData.CAD_BillDipsenseUnsolicitedStatus;
    const unsigned char* pModules = unsolicited.FeedModuleCassetteStatus;
    ORRIN_STATUS_LOG(3, "Bill Dispenser Unsolicited Status - %02X: %02X %02X %02X %02X", unsolicited.CassettesAvailable,
                     pModules[0], pModules[1], pModules[2], pModules[3]);
    ActiveCassetteStr* pSlots = deviceData.CD_BillDispenserActiveCassette;
    for (int nSlot = 0; nSlot < kSlots; ++nSlot)
    {
        pSlots[nSlot].CassetteActive = false;
        pSlots[nSlot].LowOnCash = false;
    }
    for (int nModule = 0; nModule < 3; ++nModule)
    {
        const unsigned char b = pModules[nModule];
        int nFound = -1;
        for (int nSlot = 0; nSlot < kSlots && nFound < 0; ++nSlot)
            if (b != 0 && OrrinUpperLetter(b) == pSlots[nSlot].CassetteName)
                nFound = nSlot;
        if (nFound >= 0)
        {
            pSlots[nFound].CassetteActive = true;
            pSlots[nFound].LowOnCash = OrrinIsLower(b);
        }
        else if (b == '@')
            ORRIN_STATUS_LOG(3, "  UNSOLICITED - CASSETTE REMOVED");
        else
            ORRIN_STATUS_LOG(3, "   UNSOLICITED - INVALID Cassette ID - %c", b);
    }
    uint8_t& status = deviceData.CAD_BillDispenserGenStatus;
    status &= 0x4F;
    bool bMissing = false;
    for (int nSlot = 0; nSlot < kSlots; ++nSlot)
    {
        const bool bRequired = m_CashConfiguration[nSlot].CassetteRequired;
        const ActiveCassetteStr& cassette = pSlots[nSlot];
        if (cassette.CassetteActive && cassette.LowOnCash)
            status |= kOrrinLow;
        if (bRequired && !cassette.CassetteActive)
        {
            status |= kOrrinMissing;
            ORRIN_STATUS_LOG(2, "MISSING CASSETTE : %c NOT PRESENT", cassette.CassetteName);
            bMissing = true;
        }
        else if (!bRequired && cassette.CassetteActive)
        {
            status |= kOrrinInvalidCassette;
            ORRIN_STATUS_LOG(2, "INVALID CASSETTE : %c NOT CONFIGURED", cassette.CassetteName);
        }
    }
    if (bMissing)
        SendCashDeviceError("");
    else
    {
        SetDispenserDeviceOnline(true);
        if (m_Parent != nullptr)
            m_Parent->SetDispenserFail(false);
    }
    if (CurrentEngineState() == "CMC_ERROR")
    {
        const zelkString sName = GetLogicalName();
        PostToOwnQueue(m_ControllingSource, DeviceControlPacket::DEVICE_ERROR_PACKET_ID, sName, sName,
                       "RePollDeviceStatus", {{"DeviceClassType", m_csCashDeviceClass}});
    }
}

// ---- State-table handlers ----

long OrrinMultimediaDispenser::UpdateStatus(ParameterList* pIn, bool bValidate)
{
    if (const std::optional<long> answer = ReplyInputsAnswer(pIn, bValidate, "UpdateStatus"))
        return *answer;
    try
    {
        const DeviceStateEnum state(pIn->ItemDataByName("DeviceState")->strValue.c_str());
        SetRespondedToStatusRequest(true);
        ORRIN_STATUS_LOG(3, "Note Dispenser Status Received: Device State = %s", state.StringOf().c_str());
        if (state == DeviceStateEnum::DEVICE_RESPONSE)
        {
            ClearResponseBits(~static_cast<unsigned int>(CAD_BILL_DISPENSER_BUSY_STARTUP));
            KillDispenserTimer(CashMachineTimers::CMC_BILL_DISP_BUSY_STATUS_REQUEST_TIMER);
        }
        const uint8_t status = deviceData.CAD_BillDispenserGenStatus;
        if ((status & (kOrrinOffline | kOrrinCommError)) != 0)
        {
            SetResponseBits(CAD_BILL_DISPENSER_ERROR | CAD_BILL_DISPENSER_RESPONDED);
            LogCashDeviceEvent(DEVICE_EVENT_WARNING,
                               "CM-1: BD has en ERROR in GENERAL STATUS - don't request DIAG status!!!");
            SetRespondedToDiagRequest(true);
            SendErrorToUI("COMMUNICATION_ERROR");
            if (state == DeviceStateEnum::DEVICE_NORMAL)
            {
                if (m_Parent != nullptr)
                    m_Parent->SetDispenserFail(true);
                SetResponseBits(CAD_BILL_DISPENSER_ERROR);
                LogCashDeviceEvent(DEVICE_EVENT_ERROR, "CMC_SEND_DISPENSE_COMMAND - Bill Dispenser Failed");
                SetDispenserState(CashMachineDeviceDispenserStateEnum::CMC_DISPENSER_ERROR);
            }
        }
        else if (GetDispenserDeviceOnline())
        {
            if ((status & kOrrinBusy) != 0)
                ORRIN_STATUS_LOG(3, "Bill Dispenser busy in status - %x", status);
            else if (state == DeviceStateEnum::DEVICE_INITIALIZE && m_ConfigResponseProcessed)
            {
                ClearResponseBits(~static_cast<unsigned int>(CAD_BILL_DISPENSER_ERROR));
                ORRIN_STATUS_LOG(3, "CM-1: RECEIVED GENRAL status with Device State = DEVICE_INITIALIZE - Should be "
                                    "ready now...");
                LogStatusMessage(__FILE__, __LINE__, false, true, "BILL DISPENSER OK");
            }
            else
            {
                KillDispenserTimer(CashMachineTimers::CMC_DEVICE_REQUEST_TIMEOUT);
                if (state != DeviceStateEnum::DEVICE_NORMAL)
                {
                    SetDispenserState(CashMachineDeviceDispenserStateEnum::CMC_DISPENSER_RESP_RECV);
                    ORRIN_STATUS_LOG(3, "CM-1: RECEIVED GENRAL status - now requesting DIAG...");
                    if (SendRequestDispenseStatus())
                        SetDispenserTimer(CashMachineTimers::CMC_DEVICE_REQUEST_TIMEOUT, kDeviceRequestTimeoutMs);
                }
            }
        }
        else
        {
            LogCashDeviceEvent(DEVICE_EVENT_ERROR, "CM-1: BD is OFFLINE - don't request DIAG status!!!");
            SetRespondedToDiagRequest(true);
            SetResponseBits(CAD_BILL_DISPENSER_ERROR | CAD_BILL_DISPENSER_RESPONDED);
            SendErrorToUI("OFFLINE");
        }
        ORRIN_STATUS_LOG(3, "Bill Dispenser Device  Status - %x ", deviceData.CAD_BillDispenserGenStatus);
    }
    catch (...)
    {
        ThreadCancel::PassOn();
        ORRIN_STATUS_LOG(1, "Unknown Exception in UpdateStatus");
    }
    return 1;
}

long OrrinMultimediaDispenser::DeviceBusy(ParameterList* pIn, bool bValidate)
{
    if (const std::optional<long> answer = ReplyInputsAnswer(pIn, bValidate, "DeviceBusy"))
        return *answer;
    const DeviceStateEnum state(pIn->ItemDataByName("DeviceState")->strValue.c_str());
    if (state == DeviceStateEnum::DEVICE_INITIALIZE)
        SetResponseBits(CAD_BILL_DISPENSER_BUSY_STARTUP);
    ORRIN_STATUS_LOG(3, "CAD Bill Disp BUSY - request status after 2 second timer: %s", state.StringOf().c_str());
    return 0;
}

long OrrinMultimediaDispenser::ConfigResponse(ParameterList* pIn, bool bValidate)
{
    if (const std::optional<long> answer = ReplyInputsAnswer(pIn, bValidate, "ConfigResponse"))
        return *answer;
    const DeviceStateEnum state(pIn->ItemDataByName("DeviceState")->strValue.c_str());
    KillDispenserTimer(CashMachineTimers::CMC_DEVICE_REQUEST_TIMEOUT);
    if (state != DeviceStateEnum::DEVICE_NORMAL && state != DeviceStateEnum::DEVICE_RESPONSE)
        return 0;
    m_ConfigResponseProcessed = true;
    SetDeviceInitialized(true);
    SetResponseBits(CAD_BILL_DISPENSER_RESPONDED);
    if ((deviceData.CAD_BillDispenserGenStatus & (kOrrinOffline | kOrrinCommError)) != 0)
    {
        SetResponseBits(CAD_BILL_DISPENSER_ERROR);
        ORRIN_STATUS_LOG(2, "   BILL DISPENSER ERROR");
        return -1;
    }
    const unsigned int nVerdict =
        m_DeviceErrorList.GetStatusDetailLength() != 0 ? CAD_BILL_DISPENSER_ERROR : CAD_BILL_DISPENSER_OK;
    if ((ResponseBits() & CAD_BILL_DISPENSER_BUSY_STARTUP) != 0)
    {
        SetResponseBits(CAD_BILL_DISPENSER_RESPONDED);
        SetResponseBits(nVerdict);
        ClearResponseBits(~static_cast<unsigned int>(CAD_BILL_DISPENSER_BUSY_STARTUP));
    }
    else
        SetResponseBits(nVerdict);
    ORRIN_STATUS_LOG(3, "   BILL DISPENSER OK");
    return 0;
}

long OrrinMultimediaDispenser::UnsolicitedStatus(ParameterList* pIn, bool bValidate)
{
    if (const std::optional<long> answer = ReplyInputsAnswer(pIn, bValidate, "UnsolicitedStatus"))
        return *answer;
    const DeviceStateEnum state(pIn->ItemDataByName("DeviceState")->strValue.c_str());
    ORRIN_STATUS_LOG(2, "Received an Unsolicited Dispenser status - CAN'T BE GOOD -  status ");
    const uint8_t status = deviceData.CAD_BillDispenserGenStatus;
    const uint8_t kAllFaults = kOrrinMissing | kOrrinFeedFault | kOrrinInvalidCassette;
    if ((status & kAllFaults) == kAllFaults)
    {
        SetResponseBits(CAD_BILL_DISPENSER_ERROR);
        if (state == DeviceStateEnum::DEVICE_NORMAL)
        {
            ORRIN_STATUS_LOG(2, "Unsolicited Dispenser status - Fail Dispense");
            if (m_Parent != nullptr)
                m_Parent->FailDispense(CashMachineStates::CMC_ERROR, CashMachineErrorEvents::CME_NO_ERROR);
            SetDispenserState(CashMachineDeviceDispenserStateEnum::CMC_DISPENSER_ERROR);
        }
        else if (state == DeviceStateEnum::DEVICE_RESPONSE)
        {
            SendCashDeviceError("CME_CAD_DISPENSER_FAIL_DURING_COLLECT");
            if (m_Parent != nullptr)
                m_Parent->ResetDevices(true, false, true);
        }
        else
            ORRIN_STATUS_LOG(3, "Unsolicited Dispenser status - No Fail Dispense");
        return 0;
    }
    SetResponseBits(CAD_BILL_DISPENSER_RESPONDED);
    if ((status & (kOrrinOffline | kOrrinCommError)) != 0 || m_DeviceErrorList.GetStatusDetailLength() != 0)
    {
        SetResponseBits(CAD_BILL_DISPENSER_ERROR);
        ORRIN_STATUS_LOG(2, "   BILL DISPENSER ERROR");
    }
    else
    {
        SetResponseBits(CAD_BILL_DISPENSER_OK);
        ORRIN_STATUS_LOG(3, "   BILL DISPENSER OK");
    }
    return 0;
}
