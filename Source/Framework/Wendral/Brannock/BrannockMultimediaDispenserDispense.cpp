// The Brannock device's dispense flow and the cash machine's handlers: the dispense by
// amount (the dispenser chooses the notes), its progress poll, the handlers the state
// table calls, and the cash machine timers.
#include <cstdio>
#include <cstring>
#include <sstream>

#include "BrannockMultimediaDispenser.h"
#include "CashDeviceManager.h"
#include "DataStorageContainer.h"
#include "DeviceThreadBase.h"
#include "ParameterList.h"
#include "StateDeviceThread.h"
#include "SupportFunc.h"

#define BKD_LOG(level, ...) Log(level, __LINE__, __VA_ARGS__)

namespace
{

const unsigned long kBrannockProgressPollMs = 250;
const unsigned long kBrannockInTransitStatusMs = 5000;

// One dispense progress value: its status text, log line and whether the poll goes on.
struct BrannockProgressStep
{
    const char* szStatus;
    const char* szLog;
    bool bGoesOn;
};

const BrannockProgressStep kBrannockProgressSteps[] = {
    {"DISPENSE_NOT_STARTED", "BKD: Dispense not started %d", true},
    {"DISPENSE_STACKING", "BKD: Dispenser stacking %d", true},
    {"DISPENSE_STACKED", "BKD: Dispenser stacked %d", true},
    {"DISPENSE_PRESENTED", "BKD: Dispenser presented %d", false},
};

} // namespace

const char* const kBrannockOnRecordPath = "/BrannockDispenseOnRecord";

zelkString BrannockMultimediaDispenser::DispenseOnRecord()
{
    DataStorageContainer* pStore = PersistedContainer();
    return pStore != nullptr ? zelkString(pStore->GetStrDataContent(GetPersistDataPath(kBrannockOnRecordPath).c_str()))
                             : zelkString();
}

zelkString BrannockMultimediaDispenser::BookDispenseOnRecord(const ARFReadInitLogRepl_t& sData)
{
    zelkString strResult;
    const zelkString sRecord = DispenseOnRecord();
    // Only a dispense whose reply this run will never see: none is in flight here.
    if (!sRecord.empty() && !m_bDispensing)
    {
        unsigned int uAmount = 0;
        uint32_t aPicksBefore[kARFPositions] = {};
        uint32_t aRejectsBefore[kARFPositions] = {};
        ARFDispByAmountRepl_t reply;
        std::memset(&reply, 0, sizeof(reply));
        // "amount:picks;rejects", each a counter per position separated by commas; a record
        // written before the reject counters were kept ends after the picks.
        std::istringstream record(sRecord.c_str());
        char chSeparator = 0;
        const auto readCounters = [&](uint32_t (&aCounters)[kARFPositions]) {
            bool bRead = true;
            for (int nPos = 0; bRead && nPos < kARFPositions; ++nPos)
            {
                bRead = static_cast<bool>(record >> aCounters[nPos]);
                if (bRead && nPos + 1 < kARFPositions)
                    bRead = static_cast<bool>(record >> chSeparator) && chSeparator == ',';
            }
            return bRead;
        };
        bool bValid = static_cast<bool>(record >> uAmount >> chSeparator) && chSeparator == ':' &&
                      readCounters(aPicksBefore);
        const bool bRejectsKept = bValid && record.peek() == ';';
        if (bRejectsKept)
            bValid = static_cast<bool>(record >> chSeparator) && readCounters(aRejectsBefore);
        bValid = bValid && (record >> std::ws).eof();
        if (bValid && !bRejectsKept)
            BKD_LOG(2, "BKD: Dispense on record %s keeps no reject counters: every note picked is booked as paid",
                    sRecord.c_str());
        for (int nPos = 0; bValid && nPos < kARFPositions; ++nPos)
        {
            // Counters that went back (cleared) or moved more than one reply can hold cannot
            // be told apart from another dispenser: nothing is booked on a guess. The picks
            // count the notes rejected into the reject bin too; the auto-reject counter
            // (16 bits, so its rise is taken modulo 2^16) says how many.
            const uint32_t uPicked = sData.totPickOpers[nPos] - aPicksBefore[nPos];
            const uint32_t uRejected =
                bRejectsKept ? static_cast<uint16_t>(sData.totRetrAutoRej[nPos] - aRejectsBefore[nPos]) : 0u;
            bValid = sData.totPickOpers[nPos] >= aPicksBefore[nPos] && uPicked <= 255 &&
                     aRejectsBefore[nPos] <= 0xFFFF && uRejected <= uPicked;
            const uint32_t uPaid = bValid ? uPicked - uRejected : 0;
            reply.dispensed[nPos] = static_cast<uint8_t>(uPaid);
            reply.rejected[nPos] = static_cast<uint8_t>(bValid ? uRejected : 0);
            const BKDCassetteStr cassette = FindCassettebyNumber(nPos);
            if (bValid && uPicked != 0 && cassette.iCassetteDenomination <= 0)
                bValid = false;
            if (bValid)
                reply.amountDispensed += uPaid * static_cast<uint32_t>(cassette.iCassetteDenomination / 100);
        }
        if (!bValid)
        {
            BKD_LOG(1, "BKD: Dispense on record %s does not match the dispenser's counters; not booked", sRecord.c_str());
            SetDispenserState(CashMachineDeviceDispenserStateEnum::CMC_DISPENSER_ERROR);
        }
        else
        {
            BKD_LOG(2, "BKD: Dispense on record %s booked from the dispenser's counters: %u of %u", sRecord.c_str(),
                    reply.amountDispensed, uAmount);
            reply.common.positive = 1;
            m_bDispensing = true;
            strResult = ProcessDispenseReply(reply);
        }
    }
    for (int nPos = 0; nPos < kARFPositions; ++nPos)
    {
        m_aPickCounters[nPos] = m_iLastInitLogCommand == ARF_RIL_CLEAR_PICK || m_iLastInitLogCommand == ARF_RIL_CLEAR_ALL
                                    ? 0
                                    : sData.totPickOpers[nPos];
        m_aRejectCounters[nPos] =
            m_iLastInitLogCommand == ARF_RIL_CLEAR_ERR_RETR || m_iLastInitLogCommand == ARF_RIL_CLEAR_ALL
                ? 0
                : sData.totRetrAutoRej[nPos];
    }
    m_bPickCountersKnown = true;
    return strResult;
}

void BrannockMultimediaDispenser::SetDeviceTimer(CashMachineTimers Timer, unsigned long ulMs)
{
    if (m_ControllingSource != nullptr)
        m_ControllingSource->TimerControl(SET_TIMER, Timer.Value(), ulMs, 0, 1);
}

long BrannockMultimediaDispenser::Dispense(int Value)
{
    m_DispensedValue = 0;
    m_bDispensing = true;
    // A negative amount is no dispense: it must not become a huge unsigned one.
    const int nNotes = static_cast<int>(ValueOfBillsToDispense(Value > 0 ? static_cast<unsigned int>(Value) : 0u));
    BKD_LOG(3, "BrannockMultimediaDispenser::Dispense( v=%d: r=%d: s=%d:%.25s )", Value, nNotes,
            static_cast<int>(GetDispenserState().Value()), GetDispenserState().StringOf().c_str());
    ARFDispByAmountPrm_t prm;
    std::memset(&prm, 0, sizeof(prm));
    prm.dispenseAmount = static_cast<uint32_t>(nNotes > 0 ? nNotes / 100 : 0);
    for (const BKDCassetteStr& cassette : m_vCassetteInfo)
    {
        // The request holds one value per cassette type 1 to 14.
        if (cassette.iCassetteType < 1 || cassette.iCassetteType > kARFDenominations)
        {
            BKD_LOG(2, "BKD: Cassette of type %d at position %d left out of the dispense", cassette.iCassetteType,
                    cassette.iPosition);
            continue;
        }
        prm.denominations[cassette.iCassetteType - 1] =
            static_cast<uint32_t>(cassette.iCassetteDenomination > 0 ? cassette.iCassetteDenomination / 100 : 0);
    }
    prm.autoSubstitute = 1;
    prm.mixType = ARF_MIX_MINBILLS;
    for (int nWeight = 0; nWeight < 6; ++nWeight)
        prm.weights[nWeight] = 1;
    prm.progress = &m_iActiveDispenseProgress;
    if (nNotes <= 0)
    {
        BKD_LOG(3, "Dispense Bills amt - %d", nNotes);
        SetDispenseDetailPending(false);
        SetDispenserState(CashMachineDeviceDispenserStateEnum::CMC_DISPENSE_COMPLETE);
        m_bDispensing = false;
        return -1;
    }
    // On record before it is sent: a lane killed before the reply learns what was paid
    // from the dispenser's counters at its next start-up.
    if (PersistedContainer() != nullptr)
    {
        zelkString sRecord;
        if (m_bPickCountersKnown)
        {
            sRecord.Format("%u:", prm.dispenseAmount);
            for (int nPos = 0; nPos < kARFPositions; ++nPos)
            {
                zelkString sCounter;
                sCounter.Format(nPos == 0 ? "%u" : ",%u", m_aPickCounters[nPos]);
                sRecord += sCounter;
            }
            for (int nPos = 0; nPos < kARFPositions; ++nPos)
            {
                zelkString sCounter;
                sCounter.Format(nPos == 0 ? ";%u" : ",%u", static_cast<unsigned int>(m_aRejectCounters[nPos]));
                sRecord += sCounter;
            }
        }
        if (sRecord.empty() ||
            !PersistedContainer()->SetStrDataContent(GetPersistDataPath(kBrannockOnRecordPath).c_str(), sRecord.c_str()))
        {
            // Unknown counters: not yet read, or a dispense on record whose reply never came
            // may have moved them; the initialisation log asked for at its time-out books it.
            BKD_LOG(1, "BKD: Dispense of %d refused: it could not be put on record (counters %s)", nNotes,
                    m_bPickCountersKnown        ? "known, the file refused it"
                    : DispenseOnRecord().empty() ? "not yet read"
                                                 : "not read since the dispense on record timed out");
            SetDispenserState(CashMachineDeviceDispenserStateEnum::CMC_DISPENSER_ERROR);
            m_bDispensing = false;
            // The log asked for at the time-out may have been lost: ask again.
            if (!m_bPickCountersKnown && m_bInitilized && !DispenseOnRecord().empty())
                RequestReadInitLog(ARF_RIL_READ_ONLY);
            return -1;
        }
    }
    BKD_LOG(3, "Send Dispense Bills Msg for amt - %d", nNotes);
    SetDeviceTimer(CashMachineTimers::CMC_BKD_DISPENSE_INFO_TIMER, kBrannockProgressPollMs);
    SendDeviceCommand(static_cast<char>(BrannockCodes::kDispenseAmount), reinterpret_cast<unsigned char*>(&prm),
                      sizeof(prm));
    SetDispenserState(CashMachineDeviceDispenserStateEnum::CMC_DISPENSE_CMD_SENT);
    // A reply that never comes must not leave the dispense sent for ever.
    SetDeviceTimer(CashMachineTimers::CMC_BILL_DISPENSER_TIMEOUT, m_ulDispenseTimeoutMs);
    return Value - nNotes;
}

long BrannockMultimediaDispenser::DispenseResponse(ParameterList* pIn, bool bValidate)
{
    if (const std::optional<long> answer = ReplyInputsAnswer(pIn, bValidate, "DispenseResponse"))
        return *answer;
    if (GetDispenserState() != CashMachineDeviceDispenserStateEnum::CMC_DISPENSER_ERROR)
    {
        SetDispenserState(CashMachineDeviceDispenserStateEnum::CMC_DISPENSE_COMPLETE);
        BKD_LOG(3, "Bill Dispense Completed OK!!");
        KillTimer(CashMachineTimers::CMC_BILL_DISPENSER_TIMEOUT);
    }
    return 0;
}

long BrannockMultimediaDispenser::CommandReject(ParameterList*, bool bValidate)
{
    if (bValidate)
        return 1;
    if (m_Parent != nullptr)
        m_Parent->SetDispenserFail(true);
    SetDispenserDeviceOnline(false);
    if (m_Parent != nullptr)
        m_Parent->UpdateDevicesResponse(CAD_BILL_DISPENSER_ERROR, false);
    BKD_LOG(2, "Command Reject Generated Failed Dispense");
    SetDispenserState(CashMachineDeviceDispenserStateEnum::CMC_DISPENSER_ERROR);
    return 0;
}

long BrannockMultimediaDispenser::ConfigResponse(ParameterList* pIn, bool bValidate)
{
    if (const std::optional<long> answer = ReplyInputsAnswer(pIn, bValidate, "ConfigResponse"))
        return *answer;
    const DeviceStateEnum state(pIn->ItemDataByName("DeviceState")->strValue.c_str());
    KillTimer(CashMachineTimers::CMC_DEVICE_REQUEST_TIMEOUT);
    if (state != DeviceStateEnum::DEVICE_NORMAL && state != DeviceStateEnum::DEVICE_RESPONSE)
        return 0;
    m_ConfigResponseProcessed = true;
    if (m_Parent != nullptr)
    {
        m_Parent->UpdateDevicesResponse(CAD_BILL_DISPENSER_RESPONDED, false);
        if ((m_Parent->GetDevicesResponse() & CAD_BILL_DISPENSER_BUSY_STARTUP) != 0)
        {
            m_Parent->UpdateDevicesResponse(CAD_BILL_DISPENSER_RESPONDED, false);
            m_Parent->UpdateDevicesResponse(CAD_BILL_DISPENSER_ERROR, false);
            m_Parent->UpdateDevicesResponse(0xEFFF, true);
        }
        else if (m_DeviceErrorList.GetStatusDetailLength() == 0)
        {
            m_Parent->UpdateDevicesResponse(CAD_BILL_DISPENSER_OK, false);
        }
    }
    BKD_LOG(3, "   BILL DISPENSER OK");
    return 0;
}

long BrannockMultimediaDispenser::UpdateStatus(ParameterList* pIn, bool bValidate)
{
    if (const std::optional<long> answer = ReplyInputsAnswer(pIn, bValidate, "UpdateStatus"))
        return *answer;
    const DeviceStateEnum state(pIn->ItemDataByName("DeviceState")->strValue.c_str());
    SetRespondedToStatusRequest(true);
    BKD_LOG(3, "Note Dispenser Status Received: Device State = %s", state.StringOf().c_str());
    return 1;
}

long BrannockMultimediaDispenser::DeviceBusy(ParameterList* pIn, bool bValidate)
{
    if (const std::optional<long> answer = ReplyInputsAnswer(pIn, bValidate, "DeviceBusy"))
        return *answer;
    const DeviceStateEnum state(pIn->ItemDataByName("DeviceState")->strValue.c_str());
    if (state == DeviceStateEnum::DEVICE_INITIALIZE && m_Parent != nullptr)
        m_Parent->UpdateDevicesResponse(CAD_BILL_DISPENSER_BUSY_STARTUP, false);
    BKD_LOG(3, "CAD Bill Disp BUSY - request status after 2 second timer: %s", state.StringOf().c_str());
    return 0;
}

long BrannockMultimediaDispenser::UnsolicitedStatus(ParameterList* pIn, bool bValidate)
{
    if (const std::optional<long> answer = ReplyInputsAnswer(pIn, bValidate, "UnsolicitedStatus"))
        return *answer;
    BKD_LOG(2, "Received an Unsolicited Dispenser status - CAN'T BE GOOD -  status ");
    // The general status byte stays 0 on this device: the error list alone decides.
    if (m_Parent != nullptr)
    {
        m_Parent->UpdateDevicesResponse(CAD_BILL_DISPENSER_RESPONDED, false);
        m_Parent->UpdateDevicesResponse(
            m_DeviceErrorList.GetStatusDetailLength() != 0 ? CAD_BILL_DISPENSER_ERROR : CAD_BILL_DISPENSER_OK, false);
    }
    return 0;
}

bool BrannockMultimediaDispenser::PrepareForDispense()
{
    if (GetDispenserState() == CashMachineDeviceDispenserStateEnum::CMC_DISPENSER_ERROR)
        return false;
    SetDispenserState(CashMachineDeviceDispenserStateEnum::CMC_DISPENSER_IDLE);
    // A new dispense: the notes of the last one do not count as this one's.
    m_DispensedValue = 0;
    ClearDispenseDetail();
    ClearRejectDetail();
    return true;
}

long BrannockMultimediaDispenser::EnableDispenser()
{
    ResetDispensedAmount();
    SetDispenserDeviceEnabled(true);
    return 0;
}

long BrannockMultimediaDispenser::DisableDispenser()
{
    SetDispenserDeviceEnabled(false);
    return 0;
}

void BrannockMultimediaDispenser::ResetDeviceResponse()
{
    if (m_Parent != nullptr)
        m_Parent->ClearDevicesResponse(0x0038);
    SetRespondedToStatusRequest(false);
}

bool BrannockMultimediaDispenser::OverrideHardwareWarning(bool bEnable)
{
    m_NoteDispenserHardwareLowWarningEnabled =
        bEnable && m_Config.GetOptionBool("NoteDispenserHardwareLowWarningEnabled");
    BKD_LOG(3, "NoteDispenserHardwareLowWarningEnabled now %s", m_NoteDispenserHardwareLowWarningEnabled ? "true" : "false");
    return true;
}

void BrannockMultimediaDispenser::SetDeviceInitialization()
{
    m_ConfigResponseProcessed = false;
}

long BrannockMultimediaDispenser::SetDispenserDeviceOnline(bool bVal)
{
    CashDevice::SetDispenserDeviceOnline(bVal);
    if (!bVal)
        deviceData.CAD_BillDispenserGenStatus &= 0x01;
    return 1;
}

void BrannockMultimediaDispenser::SendErrorToUI(const char* csError)
{
    if (m_Parent != nullptr)
        m_Parent->UpdateDevicesResponse(CAD_BILL_ACCEPTOR_RESPONDED | CAD_COIN_ACCEPTOR_RESPONDED |
                                            CAD_COIN_DISPENSER_RESPONDED,
                                        false);
    AddDeviceErrorDetail(csError, nullptr, nullptr, nullptr, true);
    SendCashDeviceError("");
}

bool BrannockMultimediaDispenser::SendRequestDispenseStatus()
{
    m_bDispenseStatusRequested = true;
    RequestStatus();
    return true;
}

bool BrannockMultimediaDispenser::PollDispenseProgress()
{
    // Shared by every Brannock dispenser of the process.
    static int iLastStatus = -1;
    const int nProgress = __atomic_load_n(&m_iActiveDispenseProgress, __ATOMIC_ACQUIRE);
    if (nProgress == iLastStatus)
        return true;
    iLastStatus = nProgress;
    if (nProgress < 0 || nProgress > 3)
    {
        LogStatusMessage(__FILE__, __LINE__, false, true, "DISPENSE_UNKNOWN_STATE");
        BKD_LOG(2, "BKD: Dispenser Uknown State %d", nProgress);
        return false;
    }
    const BrannockProgressStep& step = kBrannockProgressSteps[nProgress];
    LogStatusMessage(__FILE__, __LINE__, false, true, "%s", step.szStatus);
    BKD_LOG(3, step.szLog, nProgress);
    return step.bGoesOn;
}

void BrannockMultimediaDispenser::ProcessTimerEvent(CashMachineTimers Timer)
{
    const unsigned int nBits = m_Parent != nullptr ? m_Parent->GetDevicesResponse() : 0;
    const bool bBusyStartup = (nBits & CAD_BILL_DISPENSER_BUSY_STARTUP) != 0;
    if (Timer == CashMachineTimers::CMC_BKD_POLL_STATUS_TIMER)
    {
        InternalRequestStatus();
        return;
    }
    if (Timer == CashMachineTimers::CMC_BKD_DISPENSE_INFO_TIMER)
    {
        if (m_bProcessingFirmwareUpdate)
        {
            if (ProcessFirmwareUpgrade())
                SetDeviceTimer(CashMachineTimers::CMC_BKD_DISPENSE_INFO_TIMER, kBrannockProgressPollMs);
            return;
        }
        if (PollDispenseProgress())
            SetDeviceTimer(CashMachineTimers::CMC_BKD_DISPENSE_INFO_TIMER, kBrannockProgressPollMs);
        return;
    }
    if (Timer == CashMachineTimers::CMC_DEVICE_STARTUP_TIMER)
    {
        if (!bBusyStartup || m_Parent == nullptr)
            return;
        KillTimer(CashMachineTimers::CMC_BILL_DISP_BUSY_STATUS_REQUEST_TIMER);
        m_Parent->UpdateDevicesResponse(0xEFDF, true);
        m_Parent->UpdateDevicesResponse(CAD_BILL_DISPENSER_RESPONDED, false);
        m_Parent->UpdateDevicesResponse(CAD_BILL_DISPENSER_ERROR, false);
        SetDispenserState(CashMachineDeviceDispenserStateEnum::CMC_DISP_STATE_BUSY);
        SetDeviceTimer(CashMachineTimers::CMC_BILL_DISP_IN_TRANS_STATUS_REQUEST_TIMER, kBrannockInTransitStatusMs);
        return;
    }
    if (Timer == CashMachineTimers::CMC_BILL_DISP_BUSY_STATUS_REQUEST_TIMER ||
        Timer == CashMachineTimers::CMC_BILL_DISP_IN_TRANS_STATUS_REQUEST_TIMER)
    {
        if (!bBusyStartup)
        {
            SetDispenserState(CashMachineDeviceDispenserStateEnum::CMC_DISPENSER_ERROR);
            return;
        }
        if (GetDispenserState() != CashMachineDeviceDispenserStateEnum::CMC_DISPENSER_RESP_RECV &&
            !GetDeviceInitialized())
        {
            InternalRequestStatus();
            BKD_LOG(3, "CAD Bill Disp BUSY TIMEOUT - request status NOW");
        }
        else
        {
            SendRequestDispenseStatus();
            BKD_LOG(3, "CAD Bill Disp BUSY TIMEOUT - Got general status request Dispense status NOW");
        }
        return;
    }
    if (Timer == CashMachineTimers::CMC_BILL_DISPENSER_TIMEOUT)
    {
        if (GetDispenserState() == CashMachineDeviceDispenserStateEnum::CMC_DISPENSE_COMPLETE)
            return;
        SetDispenserState(CashMachineDeviceDispenserStateEnum::CMC_DISPENSER_ERROR);
        // No reply is coming: the machine must not wait for one to decide.
        SetDispenseDetailPending(false);
        m_bDispensing = false;
        KillTimer(CashMachineTimers::CMC_BKD_DISPENSE_INFO_TIMER);
        SetDispenserDeviceOnline(false);
        SendErrorToUI("OFFLINE");
        BKD_LOG(2, "CMC_WAIT_FOR_DISPENSE_RESPONSES - Timeout Waiting for Bill Dispenser Response!!");
        if (!DispenseOnRecord().empty())
        {
            // What the dispense paid is known only from the counters now: no dispense goes on
            // record before they are read, and the log asked for here books the one on record
            // (the dispenser thread answers it after a late reply, which books it instead).
            m_bPickCountersKnown = false;
            BKD_LOG(2, "BKD: Dispense on record timed out; reading the dispenser's counters to book it");
            RequestReadInitLog(ARF_RIL_READ_ONLY);
        }
        return;
    }
    BKD_LOG(2, "Unhandled Timer passed to BrannockMultimediaDispenser: %s", Timer.StringOf().c_str());
}
