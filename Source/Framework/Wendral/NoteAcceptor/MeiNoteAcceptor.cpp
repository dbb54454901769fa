// The MEI note acceptor: construction, the active message and the reply processing.
#include "MeiNoteAcceptor.h"

#include <cctype>
#include <cstring>
#include <limits>

#include "CashDeviceManager.h"
#include "DeviceStatusListType.h"
#include "EventPacket.h"
#include "StateProcessingClient.h"
#include "StateProcessingEngine.h"
#include "StatusDetailType.h"
#include "SupportFunc.h"
#include "ThreadCancel.h"
#include "TokenEntryType.h"
#include "TokenMapType.h"

#define MEI_LOG(level, ...) CashLog(level, __FILE__, __LINE__, __VA_ARGS__)

namespace
{

const unsigned char kMeiBillDisable[3] = {0x00, 0x0C, 0x00};
const unsigned char kMeiBillEnable[3] = {0x00, 0x0C, 0x00};
const unsigned char kMeiBillEnableExpanded[3] = {0x00, 0x0C, 0x10};
const unsigned char kMeiUpdateBezel[3] = {0x01, 0x00, 0x11};

// Lengths with the control byte of the replies the device reads.
const long kMeiStatusLength = 7;
const long kMeiExpandedLength = 18;
const long kMeiAnswerLength = 1;

// Ten to the seventh currency units is past any note issued, and the amount in hundredths
// must fit a token's value: a larger value is line noise that the XOR check let through.
const long kMeiMaxExponent = 7;

} // namespace

MeiNoteAcceptor::MeiNoteAcceptor(DeviceThreadBase* pSource, const char* szSubSystem, const char* szUniqueName)
    : CashDevice(pSource, szSubSystem), m_cLastAckNak(0), deviceData{}, m_bAccepting(false),
      m_bReceivedFirstStatus(false), m_bReInitializeOnNextOnlineStatus(false), m_bUpdateBezel(false),
      m_bRequestCurrency(false), m_bRequestVariantPartNumber(false), m_bRequestApplicationPartNumber(false),
      m_bProcessingVersionInfo(false), m_bRequestModel(false), m_bReturnExternalStatusRequest(false),
      m_bWaitingforResponse(false), m_bRequestFirmwareUpgrade(false), m_bFirwareUpdateInProgress(false),
      m_bResendLastAckNak(false), m_bReset(false), m_bUseExpanded(false), m_WatchDogTimeout(0),
      m_lTickCountAtInitialization(0), MeiActiveMessage{}, m_LastStatus{}, m_bFirmwareFileToOpen(true),
      m_pFirmwareFile(nullptr), m_lFirmwareFileLength(0), m_lProgressStep(0), m_lProgressCount(0),
      m_bFirmwareStart(true), m_bFirmwareRestart(true), m_bFirstStatusStacked(false)
{
    std::memcpy(m_MeiBillEnable, kMeiBillEnable, sizeof(m_MeiBillEnable));
    std::memcpy(m_MeiBillEnableExpanded, kMeiBillEnableExpanded, sizeof(m_MeiBillEnableExpanded));
    SetUniqueName(szUniqueName);
    InitializeLocalData();
    m_lTickCountAtInitialization = 0;
}

MeiNoteAcceptor::~MeiNoteAcceptor()
{
    CloseFirmwareFile();
}

void MeiNoteAcceptor::SetTickClock(std::function<long()> clock)
{
    m_tickClock = std::move(clock);
}

long MeiNoteAcceptor::Ticks()
{
    return m_tickClock ? m_tickClock() : static_cast<long>(SupportFunc::getTickCount());
}

zelkString MeiNoteAcceptor::CurrentStateText()
{
    StateProcessingEngine* pEngine =
        StateProcessingClientPtr() != nullptr ? StateProcessingClientPtr()->GetStateEnginePtr() : nullptr;
    return pEngine != nullptr ? pEngine->GetCurrentState() : zelkString();
}

void MeiNoteAcceptor::RecordInitializationTick(const char* szWhere)
{
    if (m_lTickCountAtInitialization != 0)
        return;
    m_lTickCountAtInitialization = Ticks();
    MEI_LOG(4, "Set MeiNoteAcceptor.m_lTickCountAtInitialization.%s() to %ld", szWhere, m_lTickCountAtInitialization);
}

void MeiNoteAcceptor::InitializeLocalData()
{
    GenerateClassName("MeiNoteAcceptor");
    m_csCashDeviceClass = "Note";
    m_IsAcceptor = true;
    m_IsDispenser = false;
    m_IsRecycler = false;
    m_MaintainsCashPosition = false;
    m_DeviceRespondedConst = CAD_BILL_ACCEPTOR_RESPONDED;
    m_cLastAckNak = 0;
    m_bAccepting = false;
    m_bUpdateBezel = false;
    m_bRequestModel = false;
    m_bProcessingVersionInfo = false;
    m_bRequestCurrency = false;
    m_bReturnExternalStatusRequest = false;
    m_bRequestFirmwareUpgrade = false;
    m_bFirwareUpdateInProgress = false;
    m_bRequestApplicationPartNumber = false;
    m_bRequestVariantPartNumber = false;
    m_bResendLastAckNak = false;
    m_bReset = false;
    m_bWaitingforResponse = false;
    deviceData.BillAcceptorStatus = 0;
    m_strVersionInfo = MeiVersionInfoDataStruct();
    TokenMapType* pMap = FindTokenMap("Note", CashOption("CashDeviceCurrency").c_str(), false);
    m_bUseExpanded = pMap != nullptr && pMap->GetExpandedData();
    std::memcpy(MeiActiveMessage, kMeiBillDisable, sizeof(MeiActiveMessage));
    if (!m_WorkerFunctions.MethodExists("UpdateFirmware"))
        m_WorkerFunctions.AddMethodPointer("UpdateFirmware", &MeiNoteAcceptor::UpdateFirmware, this);
}

void MeiNoteAcceptor::InitializeDevice(zelkString strInitializeString)
{
    m_PortID = strInitializeString;
    if (strInitializeString != "Auto-detect")
        return;
    zelkString sPort;
    if (SupportFunc::GetVirtualPortForDevice("USB Serial Port", sPort) && !sPort.empty())
        m_PortID = sPort;
}

zelkString MeiNoteAcceptor::GetPortID()
{
    if (m_PortID == "Auto-detect")
        InitializeDevice(m_PortID);
    return m_PortID;
}

long MeiNoteAcceptor::GetDeviceInitializationTime()
{
    return m_lTickCountAtInitialization;
}

long MeiNoteAcceptor::Initialize()
{
    InitializeSupportObjects("GetNewSerialCashIOImpl");
    SetSerialIOTimeout(m_times.lResponseTimeout);
    RecordInitializationTick("Initialize");
    if (m_Parent != nullptr)
    {
        m_Parent->RegisterForTimerEvent(CashMachineTimers::CMC_BILL_STUCK_AUDIO_TIMEOUT, this);
        m_Parent->RegisterForTimerEvent(CashMachineTimers::CMC_BILL_DISP_IN_TRANS_STATUS_REQUEST_TIMER, this);
        m_Parent->RegisterForTimerEvent(CashMachineTimers::CMC_STOP_COLLECT_TIMER, this);
        m_Parent->RegisterForTimerEvent(CashMachineTimers::CMC_MEI_FIRMWARE_TIMER, this);
    }
    CashDevice::Initialize();
    const unsigned char cEnable = GetDeviceEnableCommand("Note") & 0x7F;
    m_MeiBillEnable[0] = cEnable;
    m_MeiBillEnableExpanded[0] = cEnable;
    MEI_LOG(3, "Note Acceptor Enable Command: %x.", cEnable);
    SetDeviceID('B');
    return 0;
}

void MeiNoteAcceptor::SetCustomProperties(EventPacket* evt)
{
    if (evt == nullptr)
        return;
    const zelkString sPrevious = evt->GetCustomPropertyValue("PreviousAckNak");
    if (sPrevious.empty())
    {
        m_cLastAckNak = 0;
        return;
    }
    m_cLastAckNak = static_cast<unsigned char>(SupportFunc::GetCharValue(sPrevious)) & 1;
    MEI_LOG(4, "PreviousAckNak is %s", sPrevious.c_str());
}

void MeiNoteAcceptor::SendSingle(unsigned char cType, const unsigned char* pPayload, int nLength)
{
    unsigned char payload[68];
    if (nLength < 0 || nLength > static_cast<int>(sizeof(payload)))
        return;
    std::memcpy(payload, pPayload, static_cast<size_t>(nLength));
    SendDeviceCommand(static_cast<char>(cType), payload, nLength);
}

void MeiNoteAcceptor::PollActive(const unsigned char* pPayload, long lInterval, long lTimeout)
{
    unsigned char payload[3];
    std::memcpy(payload, pPayload, sizeof(payload));
    PollDeviceCommand(0x10, payload, 3, true, true, lInterval, lTimeout);
}

void MeiNoteAcceptor::RestartTimer(CashMachineTimers::ContainedValues eTimer, unsigned long ulMs)
{
    if (m_ControllingSource != nullptr)
        m_ControllingSource->TimerControl(SET_TIMER, eTimer, ulMs, 0, 1);
}

void MeiNoteAcceptor::KillTimer(CashMachineTimers::ContainedValues eTimer)
{
    if (m_ControllingSource != nullptr)
        m_ControllingSource->TimerControl(KILL_TIMER, eTimer, 0, 0, 0);
}

long MeiNoteAcceptor::SendActiveMessage()
{
    if (m_bReturnExternalStatusRequest)
        MEI_LOG(3, "SendActiveMessage: %02x, %02x, %02x", MeiActiveMessage[0], MeiActiveMessage[1],
                MeiActiveMessage[2]);
    if (m_bFirwareUpdateInProgress)
    {
        MEI_LOG(4, "MMC: Ignoring other messages while Processing Firmware Request");
        return 0;
    }
    if (m_bWaitingforResponse)
    {
        MEI_LOG(4, "MMC: Ignoring other messages while waiting for response of first");
        return 0;
    }
    long lInterval = m_times.lPollInterval;
    long lTimeout = m_times.lPollTimeout;
    if (!m_bReceivedFirstStatus)
    {
        lInterval = m_times.lFirstPollInterval;
        lTimeout = m_times.lFirstPollTimeout;
        m_bWaitingforResponse = true;
    }
    else if (GetDeviceErrorList()->GetStatusDetailLength() > 0)
    {
        lInterval = m_times.lErrorPollInterval;
        lTimeout = m_times.lErrorPollTimeout;
    }
    PollActive(MeiActiveMessage, lInterval, lTimeout);
    return 0;
}

void MeiNoteAcceptor::UpdateBezel()
{
    SendSingle(0x60, kMeiUpdateBezel, 3);
    m_bUpdateBezel = true;
    MEI_LOG(2, "BASTATUS: send Update Bezel command...");
}

zelkString MeiNoteAcceptor::ProcessDeviceData(unsigned char* pData, long nLength)
{
    zelkString sResult;
    try
    {
        if (pData == nullptr || nLength < 1)
        {
            MEI_LOG(2, "MEI reply without bytes ignored");
            return sResult;
        }
        SetAcceptorDeviceOnline(true);
        ClearOfflineOnAnswer();
        m_bWaitingforResponse = false;
        const int nType = pData[0] & 0xFE;
        switch (nType)
        {
        case 0x20:
            ProcessStatusReply(pData, nLength, sResult);
            break;
        case 0x50:
            ProcessFirmwareReply(pData, nLength, sResult);
            break;
        case 0x60:
            ProcessAnswer(pData, nLength);
            break;
        case 0x70:
            ProcessExpandedNote(pData, nLength);
            break;
        default:
            MEI_LOG(2, "CAD_MEI_2_CMC_BILL_ACCEPTOR invalid message type  -  %d", nType);
            break;
        }
    }
    catch (...)
    {
        ThreadCancel::PassOn();
        MEI_LOG(1, "Unknown Exception in MeiNoteAcceptor::ProcessDeviceData");
    }
    return sResult;
}

void MeiNoteAcceptor::ClearOfflineOnAnswer()
{
    // An acceptor that answers is online: an "OFFLINE" listed for a lost or unopened port, or
    // for an unanswered status request, would otherwise stay and make every later status
    // change a device error. Its own offline bit in the last status keeps it listed.
    if (deviceData.BillAcceptorStatus & kOffline)
        return;
    DeviceStatusListType* pErrors = GetDeviceErrorList();
    const int nBefore = pErrors->GetStatusDetailLength();
    bool bListed = false;
    for (int nIndex = 0; nIndex < nBefore && !bListed; ++nIndex)
    {
        StatusDetailType* pDetail = pErrors->GetStatusDetail(nIndex);
        bListed = pDetail != nullptr && pDetail->GetStatus() == "OFFLINE";
    }
    if (!bListed)
        return;
    RemoveDeviceErrorStatus("OFFLINE");
    MEI_LOG(2, "Note Acceptor answers again: online, OFFLINE cleared (%d detail(s) still listed)",
            pErrors->GetStatusDetailLength());
    if (m_Parent != nullptr && pErrors->GetStatusDetailLength() == 0)
        m_Parent->ClearDevicesResponse(CAD_BILL_ACCEPTOR_ERROR);
    // The lane hears of it with the next status reply, changed or not.
    m_bReturnExternalStatusRequest = true;
}

void MeiNoteAcceptor::ProcessStatusReply(const unsigned char* pData, long nLength, zelkString& sResult)
{
    if (nLength < kMeiStatusLength)
    {
        MEI_LOG(2, "MEI status reply of %ld bytes is too short; ignored", nLength);
        return;
    }
    if (m_bReset)
    {
        KillTimer(CashMachineTimers::CMC_MEI_FIRMWARE_TIMER);
        m_bReset = false;
        SendActiveMessage();
    }
    if (m_bRequestFirmwareUpgrade)
    {
        NotifyDeviceToStartFirmwareUpdate();
        m_bRequestFirmwareUpgrade = false;
        return;
    }
    if (!m_bReceivedFirstStatus)
    {
        m_bReceivedFirstStatus = true;
        m_strVersionInfo.sRevision.Format("%X", pData[6]);
        if (pData[1] & 0x10)
        {
            m_bFirstStatusStacked = true;
            MEI_LOG(1, "Stacked report in the first status reply since start-up: %x %x %x; not tendered", pData[1],
                    pData[2], pData[3]);
        }
        UpdateBezel();
    }
    std::memcpy(deviceData.CAD_BillAcceptorStatus, pData + 1, 5);
    MEI_LOG(2, "Received Bill Acceptor status - %x %x %x", pData[1], pData[2], pData[3]);
    const bool bChanged = std::memcmp(m_LastStatus, pData + 1, 5) != 0;
    if (bChanged)
        std::memcpy(m_LastStatus, pData + 1, 5);
    if (m_bReturnExternalStatusRequest || bChanged)
    {
        sResult = "EVT_DEVICE_STATUS";
        SetRespondedToStatusRequest(true);
        m_bReturnExternalStatusRequest = false;
    }
    const uint32_t ulStatus = (static_cast<uint32_t>(pData[1] & 0x7F) << 16) |
                              (static_cast<uint32_t>(pData[2] & 0x7F) << 8) | pData[3];
    deviceData.BillAcceptorStatus = ulStatus;
    MEI_LOG(2, "Bill Collection Device Status - %x", ulStatus);

    if ((ulStatus & kCassettePresent) == 0)
        LogStatusMessage(__FILE__, __LINE__, true, false, "CASSETTE_REMOVED");
    if (ulStatus & kCassetteFull)
        LogStatusMessage(__FILE__, __LINE__, true, false, "CASSETTE_FULL");
    if (ulStatus & kRejected)
        LogStatusMessage(__FILE__, __LINE__, true, false, "REJECTED");
    if (ulStatus & kCheat)
        LogStatusMessage(__FILE__, __LINE__, true, false, "CHEAT");

    if (ulStatus & kResetMode)
    {
        MEI_LOG(2, "Bill Acceptor in RESET MODE !!!");
        LogStatusMessage(__FILE__, __LINE__, true, false, "RESET_MODE");
    }
    else if (ulStatus & (kInvalidCommand | kHardwareError | kOffline))
    {
        MEI_LOG(2, "   BILL ACCEPTOR CRITICAL ERROR");
        LogStatusMessage(__FILE__, __LINE__, true, false, "CRITICAL_ERROR");
    }
    else if (ulStatus & kCassetteFull)
        MEI_LOG(2, "   BILL ACCEPTOR CASSETTE FULL");
    else if ((ulStatus & kCassettePresent) == 0)
    {
        MEI_LOG(2, "   BILL ACCEPTOR CASSETTE REMOVED");
        MEI_LOG(3, "CONTROL: sent BA unsolicited...");
    }
    else if (ulStatus & kStacked)
        MEI_LOG(2, "Bill Acceptor Bill Stacked");
    else if (ulStatus & kRejected)
        MEI_LOG(2, "Bill Acceptor Bill Rejected");
    else if (ulStatus & kCheat)
        MEI_LOG(2, "   BILL ACCEPTOR CHEAT DETECTED");
    else if (ulStatus & kJammed)
    {
        MEI_LOG(2, "   BILL ACCEPTOR JAMMED");
        LogStatusMessage(__FILE__, __LINE__, true, false, "JAMMED");
    }
    else if (ulStatus & kStuck)
    {
        MEI_LOG(2, "   BILL ACCEPTOR BILL STUCK");
        LogStatusMessage(__FILE__, __LINE__, true, false, "BILL_STUCK");
    }
    else if (ulStatus & kEscrow)
        MEI_LOG(2, "   BILL IN ESCROW");
    else
    {
        MEI_LOG(2, "   BILL ACCEPTOR READY");
        MEI_LOG(3, "--- BA unsolicited FIX...");
        LogStatusMessage(__FILE__, __LINE__, true, false, m_bAccepting ? "ENABLED" : "DISABLED");
        if (m_Parent != nullptr)
            m_Parent->SetAcceptorFail(false);
    }
    MEI_LOG(3, "CM-1: BA responded");

    if (!m_bUseExpanded && GetDeviceEnableCommand("Note") == 0x80)
    {
        MEI_LOG(2, "Invalid Config -- All Denominations are disabled.");
        AddDeviceErrorDetail("INVALID_COMMAND",
                             "Device Enable Command Invalid -- At least one denomination must be enabled...");
    }
    KillTimer(CashMachineTimers::CMC_SPECIFIC_DEVICE_REQUEST_TIMEOUT);
    MEI_LOG(3, "CM-1: BA status is %x", ulStatus);
    MEI_LOG(3, "CM-1: START ERROR count for BA is %d", GetDeviceErrorList()->GetStatusDetailLength());

    if (ulStatus & kResetMode)
        AddDeviceErrorDetail("RESET_MODE");
    if (ulStatus & kCassetteFull)
        AddDeviceErrorDetail("CASSETTE_FULL");
    if ((ulStatus & kCassettePresent) == 0)
        AddDeviceErrorDetail("CASSETTE_REMOVED");
    if (ulStatus & kJammed)
        AddDeviceErrorDetail("JAMMED");
    if (ulStatus & kStuck)
        AddDeviceErrorDetail("BILL_STUCK");
    if (ulStatus & kInvalidCommand)
        AddDeviceErrorDetail("INVALID_COMMAND");
    if (ulStatus & kHardwareError)
        AddDeviceErrorDetail(true, "HARDWARE_ERROR", nullptr, nullptr, nullptr, true);
    if (ulStatus & kOffline)
    {
        MEI_LOG(2, "ProcessDeviceData() : BillAcceptorStatus = OFFLINE, sending offline error.");
        AddDeviceErrorDetail("OFFLINE");
    }
    if (ulStatus & kCalibration)
        AddDeviceErrorDetail("CALIBRATION_MODE");

    const int nErrors = GetDeviceErrorList()->GetStatusDetailLength();
    MEI_LOG(3, "CM-1: STOP ERROR count for BA is %d", nErrors);
    if (bChanged && nErrors > 0)
        SendCashDeviceError("");
    MEI_LOG(3, "CASH: done creating BA error list...");
}

void MeiNoteAcceptor::ProcessAnswer(const unsigned char* pData, long nLength)
{
    if (nLength < kMeiAnswerLength)
        return;
    if (m_bUpdateBezel)
    {
        m_bUpdateBezel = false;
        MEI_LOG(3, "BASTATUS: Process Bezel Change Request...");
        SetDeviceInitialized(true);
        SendActiveMessage();
        return;
    }
    ProcessVersionAnswer(pData, nLength);
}

void MeiNoteAcceptor::ProcessExpandedNote(const unsigned char* pData, long nLength)
{
    MEI_LOG(3, "BASTATUS: Received Expanded Data Response");
    if (nLength < kMeiExpandedLength)
    {
        MEI_LOG(2, "MEI expanded note reply of %ld bytes is too short; ignored", nLength);
        return;
    }
    auto digits = [&](int nFirst, int nCount) {
        long lValue = 0;
        for (int n = nFirst; n < nFirst + nCount; ++n)
            lValue = lValue * 10 + (std::isdigit(pData[n]) ? pData[n] - '0' : 0);
        return lValue;
    };
    const long lBase = digits(12, 3);
    const char szSign[2] = {static_cast<char>(pData[15]), '\0'};
    const long lExponent = digits(16, 2);
    long long llScaled = lBase;
    if (lExponent <= kMeiMaxExponent)
    {
        long long llPower = 1;
        for (long n = 0; n < lExponent; ++n)
            llPower *= 10;
        if (lExponent >= 1)
            llScaled = szSign[0] == '+' ? lBase * llPower : lBase / llPower;
    }
    if (lExponent > kMeiMaxExponent || llScaled * 100 > std::numeric_limits<LONG>::max())
    {
        zelkString sBytes;
        SupportFunc().DecodeBinaryData(sBytes, pData, nLength, false);
        MEI_LOG(2, "MEI expanded note reply refused: BaseValue %ld Sign %s Exponent %ld is no note value; bytes %s",
                lBase, szSign, lExponent, sBytes.c_str());
        return;
    }
    const long lAmount = static_cast<long>(llScaled * 100);
    MEI_LOG(3, "BASTATUS: Received Expanded data of: BaseValue: %ld Exponent: %ld Sign: %s Resulting Value: %ld", lBase,
            lExponent, szSign, lAmount);
    const zelkString sType = CashDeviceClass();
    const zelkString sCurrency = CashOption("CashDeviceCurrency");
    try
    {
        TokenMapType* pMap = FindTokenMap(sType.c_str(), sCurrency.c_str(), false);
        if (pMap == nullptr)
        {
            MEI_LOG(2, "TokenMap Not Found: Type = %s, Currency = %s", sType.c_str(), sCurrency.c_str());
            return;
        }
        TokenEntryType* pFound = nullptr;
        for (int n = 0; n < pMap->GetTokenLength() && pFound == nullptr; ++n)
        {
            TokenEntryType* pToken = pMap->GetToken(n);
            if (pToken != nullptr && pToken->GetValue() == lAmount)
                pFound = pToken;
        }
        if (pFound == nullptr)
        {
            MEI_LOG(2, "Token Entry Not Found: Type = %s, Currency = %s, Amount = %ld", sType.c_str(), sCurrency.c_str(),
                    lAmount);
            return;
        }
        if (!pFound->GetEnabled())
            LogCashDeviceEvent(2, "%s - Disabled Token Received at lane: Currency=%s, Type = %s, Amount = %ld",
                               CurrentStateText().c_str(), sCurrency.c_str(), sType.c_str(), lAmount);
        LogStatusMessage(__FILE__, __LINE__, true, false, "BILL_STACKED");
        TenderWithToken(pFound->GetValue(), pFound->GetDisplay());
    }
    catch (...)
    {
        ThreadCancel::PassOn();
        MEI_LOG(2, "Unknown Error retrieving token value: Type = %s, Currency = %s, Amount = %ld", sType.c_str(),
                sCurrency.c_str(), lAmount);
    }
}

unsigned char MeiNoteAcceptor::TranslateDenominationToken(uint32_t ulStatus)
{
    const unsigned int v = ulStatus & 0xB8;
    const zelkString sCurrency = CashOption("CashDeviceCurrency");
    unsigned int nCode = 0;
    bool bFinal = false;
    if (sCurrency == "USD" || sCurrency == "AUD")
        nCode = v;
    else if (sCurrency == "GBP" || sCurrency == "CAD" || sCurrency == "BGN")
        nCode = v + 0x08;
    else if (sCurrency == "EUR" || sCurrency == "HRK" || sCurrency == "HUF")
        nCode = v + 0x10;
    else if (sCurrency == "RSD" || sCurrency == "PLN")
        nCode = v + 0x18;
    else if (sCurrency == "SEK")
    {
        if (v <= 0x1F)
            nCode = v + 0x20;
        else
        {
            nCode = v + 0x68;
            bFinal = true;
        }
    }
    else
    {
        bFinal = true;
        MEI_LOG(1, "MEI Translate missing for currency: %s", sCurrency.c_str());
    }
    if (!bFinal && nCode > 0x38)
        nCode += 0x40;
    MEI_LOG(4, "MEI Original denomination value %x Translated denomiation value of %x", v, nCode);
    return static_cast<unsigned char>(nCode & 0xFF);
}
