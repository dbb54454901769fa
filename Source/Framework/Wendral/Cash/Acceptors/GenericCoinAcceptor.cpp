/*
 * Drives a coin acceptor that reports everything in one status byte: enabled, busy, deck open, or
 * the code of a coin. ProcessDeviceData checks a reply, saves its masked byte in deviceData and
 * sets the online and error state from it. UpdateStatus later works on that saved byte: it acts on
 * the device state it is given, tenders a coin, then lets the watch in CashDevice confirm or
 * resend the last ask. Enable and disable requests are recorded with that watch before they are
 * sent, so Initialize has to register the watch's timer first.
 */
#include "GenericCoinAcceptor.h"

#include "CashDeviceManager.h"
#include "DeviceThreadBase.h"
#include "ParameterList.h"
#include "SupportFunc.h"

#define COIN_LOG(level, ...) CashLog(level, __FILE__, __LINE__, __VA_ARGS__)

namespace
{

// These patterns overlap, so the order of tests matters. Deck open (0x0F) contains the enabled bit
// 0x08, and under the code mask 0x27 it would read as 0x07, a rejected coin. Compare it with all
// four bits, not as a simple flag.
const uint8_t kCoinEnabled = 0x08;
const uint8_t kCoinBusy = 0x10;
const uint8_t kCoinDeckOpen = 0x0F;
const uint8_t kCoinCodeBits = 0x27;
const uint8_t kCoinRejected = 0x07;
const unsigned int kCoinResponseMask = 0xFE3F;

} // namespace

// The zeroed status reads as disabled with no coin until the first reply is saved.
GenericCoinAcceptor::GenericCoinAcceptor(DeviceThreadBase* pSource, const char* SubSystem, const char* szUniqueName)
    : CashDevice(pSource, SubSystem), deviceData{0}
{
    SetUniqueName(szUniqueName);
    InitializeLocalData();
}

GenericCoinAcceptor::~GenericCoinAcceptor() {}

void GenericCoinAcceptor::InitializeLocalData()
{
    GenerateClassName("GenericCoinAcceptor");
    m_csCashDeviceClass = "Coin";
    m_IsAcceptor = true;
    m_IsDispenser = false;
    m_IsRecycler = false;
    m_MaintainsCashPosition = false;
    m_DeviceRespondedConst = CAD_COIN_ACCEPTOR_RESPONDED;
}

void GenericCoinAcceptor::InitializeDevice(zelkString) {}

// Sends the disable without recording it as an ask, so the watch still holds whatever was asked
// before.
void GenericCoinAcceptor::ResetAcceptor()
{
    SendSimpleDeviceCommand("Disable");
    COIN_LOG(2, "COIN_STATUS: send disable...");
    SendSimpleDeviceCommand("RequestStatus");
}

long GenericCoinAcceptor::EnableAcceptor()
{
    COIN_LOG(3, "CASTATUS: send enable...");
    // Recorded before the send, so that a status is compared with this ask and a recovery after a
    // loss repeats the enable.
    KeepAcceptorAsked(true);
    SendSimpleDeviceCommand("Enable");
    return 1;
}

// Used by RecoverAfterLoss to repeat the start's disable. It must not call KeepAcceptorAsked: that
// repeat applies only while nothing has been asked.
void GenericCoinAcceptor::SendDisableCommand()
{
    SendSimpleDeviceCommand("Disable");
}

long GenericCoinAcceptor::DisableAcceptor()
{
    COIN_LOG(2, "CASTATUS: send disable...");
    KeepAcceptorAsked(false);
    SendSimpleDeviceCommand("Disable");
    return 0;
}

void GenericCoinAcceptor::RequestStatus()
{
    SendSimpleDeviceCommand("RequestStatus");
}

long GenericCoinAcceptor::Initialize()
{
    // This transport name serves only an acceptor without a parent; otherwise the manager chooses.
    zelkString sTransport = "GetNewSecModCashIOImpl";
    if (m_Parent != nullptr)
        sTransport = m_Parent->GetDefaultCashIOModule();
    InitializeSupportObjects(sTransport.c_str());
    // Until this gives the watch a timer, AcceptorStatusArrived returns at once and silence is not
    // timed.
    WatchAcceptorReplies(kReplyWatchTimer);
    CashDevice::Initialize();
    SetDeviceInitialized(true);
    SetAcceptorDeviceOnline(true);
    m_RespondedToStatusRequest = true;
    // The transport keeps the letter current when a command is added.
    SetDeviceID('C');
    AddSimpleDeviceCommand("Disable", '3');
    AddSimpleDeviceCommand("Enable", '2');
    AddSimpleDeviceCommand("RequestStatus", '1');
    return 0;
}

zelkString GenericCoinAcceptor::ProcessDeviceData(unsigned char* chData, long nLength)
{
    // Three bytes are enough to read the type at index 2; the status at index 3 needs a fourth,
    // checked below. A message refused by any of these checks leaves the saved status and the
    // watch untouched.
    if (chData == nullptr || nLength < 3)
        return zelkString();
    if (chData[2] != '1')
    {
        COIN_LOG(1, "CAD_2_CMC_COIN_ACCEPTOR invalid message type  -  %d", chData[2]);
        return zelkString();
    }
    if (nLength < 4)
    {
        // A status without its status byte says nothing about a coin.
        COIN_LOG(1, "Coin Acceptor status reply without its status byte, length %ld", nLength);
        return zelkString();
    }
    // Keeps the low six bits, so 0x48 is saved as 0x08, enabled.
    deviceData.CAD_CoinAcceptorStatus = chData[3] & 0x3F;
    const uint8_t nStatus = deviceData.CAD_CoinAcceptorStatus;
    COIN_LOG(2, "Received Coin Acceptor status - %x", nStatus);
    m_RespondedToStatusRequest = true;
    // Goes before ReportStatusErrors: after a long silence this withdraws NOT_ANSWERING, and an
    // error still listed there would put the acceptor offline again.
    AcceptorStatusArrived();
    SetStateOfStatus(nStatus);
    if (m_ControllingSource != nullptr)
        m_ControllingSource->TimerControl(KILL_TIMER, CashMachineTimers::CMC_SPECIFIC_DEVICE_REQUEST_TIMEOUT, 0, 0, 0);
    ReportStatusErrors(nStatus);
    return "EVT_DEVICE_STATUS";
}

// Busy wins over the rest and leaves the enabled state as it was. Deck open is tested before
// enabled because 0x0F also has bit 0x08 set.
void GenericCoinAcceptor::SetStateOfStatus(uint8_t nStatus)
{
    if ((nStatus & kCoinBusy) != 0)
        LogStatusMessage(__FILE__, __LINE__, true, false, "Coin Acceptor BUSY");
    else if ((nStatus & kCoinDeckOpen) == kCoinDeckOpen)
    {
        LogStatusMessage(__FILE__, __LINE__, true, false, "Coin Acceptor Reject Coin");
        SetAcceptorDeviceOnline(false);
        COIN_LOG(3, "CM-1: CA NOT READY - DECK OPEN ");
    }
    else if ((nStatus & kCoinEnabled) != 0)
    {
        LogStatusMessage(__FILE__, __LINE__, true, false, "Coin Acceptor State is  ENABLED");
        COIN_LOG(3, "CM-1: CA was ready ");
        SetAcceptorDeviceEnabled(true);
    }
    else
    {
        LogStatusMessage(__FILE__, __LINE__, true, false, "Coin Acceptor State is DISABLED");
        COIN_LOG(3, "CM-1: CA was ready ");
        SetAcceptorDeviceEnabled(false);
    }
}

void GenericCoinAcceptor::ReportStatusErrors(uint8_t nStatus)
{
    COIN_LOG(3, "CM-1: CA status is %x", nStatus);
    COIN_LOG(3, "CM-1: START ERROR count for CA is %d", m_DeviceErrorList.GetStatusDetailLength());
    COIN_LOG(3, "CM-1: CA responded.");
    // Not exclusive, unlike the states above: 0x1F adds both errors.
    if ((nStatus & kCoinDeckOpen) == kCoinDeckOpen)
        AddDeviceErrorDetail("DECK_OPEN");
    if ((nStatus & kCoinBusy) != 0)
        AddDeviceErrorDetail("ACCEPTOR_BUSY");
    COIN_LOG(3, "CM-1: END ERROR count for CA is %d", m_DeviceErrorList.GetStatusDetailLength());
    // The whole list decides, not just this status, so an error added elsewhere also keeps the
    // acceptor offline.
    if (m_DeviceErrorList.GetStatusDetailLength() == 0)
        SetAcceptorDeviceOnline(true);
    else
    {
        SendCashDeviceError("");
        SetAcceptorDeviceOnline(false);
    }
    COIN_LOG(3, "CASH: done creating CA error list...");
}

void GenericCoinAcceptor::ProcessTimerEvent(CashMachineTimers Timer)
{
    // The watch takes only its own timer; every other one goes to the base class.
    if (!TakeAcceptorWatchTimer(Timer))
        CashDevice::ProcessTimerEvent(Timer);
}

void GenericCoinAcceptor::ResetDeviceResponse()
{
    if (m_Parent != nullptr)
        m_Parent->UpdateDevicesResponse(kCoinResponseMask, true);
    SetRespondedToStatusRequest(false);
}

long GenericCoinAcceptor::UpdateStatus(ParameterList* pIn, bool bValidate)
{
    // An answer here ends the call before DeviceState is read or anything is tendered.
    if (const std::optional<long> answer = ReplyInputsAnswer(pIn, bValidate, "UpdateStatus"))
        return *answer;
    const DeviceStateEnum state(pIn->ItemDataByName("DeviceState")->strValue.c_str());
    SetRespondedToStatusRequest(true);
    COIN_LOG(3, "UpdateStatus: %s", pIn->ItemDataByName("DeviceState")->strValue.c_str());
    DetermineStateAction(state);

    const uint8_t nStatus = deviceData.CAD_CoinAcceptorStatus;
    // A coin code counts only with the enabled bit clear. Deck open, 0x0F, is thereby skipped
    // instead of being taken for a rejected coin.
    if ((nStatus & kCoinEnabled) == 0)
        TenderReportedCoin(nStatus);
    // Last, because it may send the kept ask again: an enable then follows any disable sent by
    // DetermineStateAction.
    AcceptorStatusHandled();
    return 0;
}

// Tells the watch whether the saved status proves the ask was carried out. 0x08 proves enabled and
// 0x00 disabled. Busy, deck open or a coin code such as 0x21 proves neither, so after a silence
// the ask is sent again.
bool GenericCoinAcceptor::StatusShowsAcceptor(bool bEnabled) const
{
    const uint8_t nStatus = deviceData.CAD_CoinAcceptorStatus;
    if ((nStatus & kCoinBusy) != 0 || (nStatus & kCoinDeckOpen) == kCoinDeckOpen)
        return false;
    if (bEnabled)
        return (nStatus & kCoinEnabled) != 0;
    return (nStatus & (kCoinEnabled | kCoinCodeBits)) == 0;
}

void GenericCoinAcceptor::TenderReportedCoin(uint8_t nStatus)
{
    // Drops the enabled and busy bits: 0x31 gives code 0x21.
    const uint8_t nCode = nStatus & kCoinCodeBits;
    const zelkString sState = CurrentEngineState();
    if (nCode == kCoinRejected)
        COIN_LOG(2, "%s - Coin Acceptor Rejected coin input", sState.c_str());
    else if (nCode != 0)
    {
        int nValue = 0;
        zelkString sDisplay;
        // A token that is known but not enabled is treated like an unknown one: logged, not
        // tendered, and the acceptor goes offline with cash maintenance forced.
        if (GetTokenValue(nCode, nValue, sDisplay) && IsTokenEnabled(nCode))
        {
            COIN_LOG(2, "%s - %d Token Collected", sState.c_str(), nValue);
            TenderWithToken(nValue, sDisplay);
        }
        else
        {
            COIN_LOG(2, "%s - Coin Acceptor - UNEXPECTED Response - %x", sState.c_str(), nStatus);
            LogCashDeviceEvent(DEVICE_EVENT_ERROR, "%s - Coin Received of unknown VALUE: %x", sState.c_str(), nStatus);
            AddCashAccountingLog(CashAccountinglogEntryEnum::CASH_SEQ_TOKEN_ACCEPT, sState.c_str(), "UNKNOWN",
                                 m_csCashDeviceClass.c_str(), nullptr, nullptr);
            if (m_Parent != nullptr)
                m_Parent->SetForceCashMaint(true);
            SetAcceptorDeviceOnline(false);
            if (m_Parent != nullptr)
                m_Parent->ResetDevices(true, false, true);
        }
    }
    else
    {
        COIN_LOG(2, "%s - Coin Collector DISABLED!!", sState.c_str());
        SetAcceptorDeviceEnabled(false);
    }
}

void GenericCoinAcceptor::ReportOkOrError()
{
    if (m_Parent != nullptr)
        m_Parent->UpdateDevicesResponse(m_DeviceErrorList.GetStatusDetailLength() == 0 ? CAD_COIN_ACCEPTOR_OK
                                                                                       : CAD_COIN_ACCEPTOR_ERROR,
                                        false);
}

void GenericCoinAcceptor::DetermineStateAction(DeviceStateEnum DeviceState)
{
    const uint8_t nStatus = deviceData.CAD_CoinAcceptorStatus;
    switch (DeviceState.Value())
    {
    case DeviceStateEnum::DEVICE_INITIALIZE:
        if (m_Parent != nullptr)
            m_Parent->UpdateDevicesResponse(CAD_COIN_ACCEPTOR_RESPONDED, false);
        if ((nStatus & kCoinEnabled) != 0)
        {
            SetAcceptorDeviceEnabled(true);
            COIN_LOG(2, "Coin Acceptor is ENABLED at Init Send Disable   status = %x", nStatus);
            // Sent directly, so an ask already kept stays in force and can be repeated by
            // AcceptorStatusHandled.
            SendSimpleDeviceCommand("Disable");
        }
        ReportOkOrError();
        break;
    case DeviceStateEnum::DEVICE_RESPONSE:
        if (m_Parent != nullptr)
            m_Parent->UpdateDevicesResponse(CAD_COIN_ACCEPTOR_RESPONDED, false);
        ReportOkOrError();
        if ((nStatus & kCoinEnabled) != 0)
        {
            SetAcceptorDeviceEnabled(true);
            COIN_LOG(2, "Coin Acceptor is ENABLED at Init   status = %x", nStatus);
            SendSimpleDeviceCommand("Disable");
        }
        else
            DisableAcceptor();
        break;
    case DeviceStateEnum::DEVICE_DISABLE:
        DisableAcceptor();
        break;
    case DeviceStateEnum::DEVICE_ERROR:
        SetAcceptorState(CashMachineDeviceAcceptorStateEnum::CMC_ACCEPTOR_ERROR);
        if (m_Parent != nullptr)
        {
            m_Parent->SetAcceptorFail(true);
            m_Parent->SetForceCashMaint(true);
        }
        SetAcceptorDeviceOnline(false);
        SendCashDeviceError("");
        break;
    default:
        break;
    }
}

bool GenericCoinAcceptor::ProcessErrorStatus(unsigned char)
{
    return false;
}

zelkString GenericCoinAcceptor::GetHardwareLookupCode()
{
    return "CA";
}
