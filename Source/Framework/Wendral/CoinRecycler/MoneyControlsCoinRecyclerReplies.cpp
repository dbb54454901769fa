// The coin recycler's reply processing: the exchange split into request and reply, the
// handler chosen by the echoed request's header, the reset and simple-poll
// acknowledgements, the identification replies and the common tail.
#include <algorithm>
#include <cstring>
#include <ctime>

#include "CashDeviceManager.h"
#include "MoneyControlsCoinRecycler.h"
#include "SupportFunc.h"
#include "ThreadCancel.h"

#define MMC_REPLY_LOG(level, ...) RecyclerLog(level, __LINE__, __VA_ARGS__)

namespace
{

const char kModelIdentified[] = "CAD_COIN_DISPENSER_MODEL_IDENTIFIED";
const char kDeviceStatusEvent[] = "EVT_DEVICE_STATUS";

const char* ReplyBoolText(bool bValue)
{
    return bValue ? "true" : "false";
}

// The two characters after the first "-" of a revision; its first two without one.
zelkString RevisionMark(const zelkString& sRevision)
{
    const size_t nDash = sRevision.find('-');
    const size_t nFrom = nDash == std::string::npos ? 0 : nDash + 1;
    return nFrom < sRevision.size() ? zelkString(sRevision.substr(nFrom, 2)) : zelkString();
}

} // namespace

zelkString MoneyControlsCoinRecycler::Exchange::ReplyText() const
{
    if (iReplyLength >= 255)
        return zelkString();
    char szText[256] = {};
    std::memcpy(szText, chResponseData + 4, static_cast<size_t>(iReplyLength));
    return zelkString(szText);
}

int MoneyControlsCoinRecycler::ValueFromIdentifier(const zelkString& sIdentifier)
{
    if (sIdentifier.size() < 5)
        return 0;
    const char c3 = sIdentifier[2];
    const char c4 = sIdentifier[3];
    const char c5 = sIdentifier[4];
    std::string strDigits;
    if (c5 == 'K')
        strDigits = std::string{c3, c4} + "000";
    else if (c4 == 'K')
        strDigits = std::string{c3, c5} + "00";
    else
        strDigits = std::string{c3, c4, c5};
    int nValue = 0;
    for (char c : strDigits)
    {
        if (c < '0' || c > '9')
            break;
        nValue = nValue * 10 + (c - '0');
    }
    return nValue;
}

zelkString MoneyControlsCoinRecycler::ProcessDeviceData(unsigned char* chData, long nLength)
{
    zelkString sEvent;
    try
    {
        if (bFirstTime && m_Parent != nullptr)
        {
            bFirstTime = false;
            m_bCashCountingEnabled = m_Parent->GetCashTrackingEnabled();
            MMC_REPLY_LOG(2, "%s", m_bCashCountingEnabled ? "MMC:Cash Counting Enabled..." : "MMC:Cash Counting Disabled...");
        }
        // The halves are cut by their own counts; what the bytes do not cover reads as 0.
        unsigned char chCallingData[260] = {};
        unsigned char chResponseData[260] = {};
        const long nHave = chData != nullptr ? std::max(0L, nLength) : 0;
        const int iSizeofSendingData = nHave > 1 ? chData[1] : 0;
        const int iSizeofResponseData = nHave > iSizeofSendingData + 6 ? chData[iSizeofSendingData + 6] : 0;
        const long nRequestHalf = iSizeofSendingData + 5;
        const long nReplyHalf = iSizeofResponseData + 5;
        if (nHave > 0)
            std::memcpy(chCallingData, chData, static_cast<size_t>(std::min(nHave, nRequestHalf)));
        if (nHave > nRequestHalf)
            std::memcpy(chResponseData, chData + nRequestHalf,
                        static_cast<size_t>(std::min(nHave - nRequestHalf, nReplyHalf)));

        m_bWaitResponseLastMessage = false;
        m_LastResponseTime = SupportFunc::GetCurrentTimeStamp();

        const Exchange ex{chCallingData, chResponseData, iSizeofSendingData, iSizeofResponseData};
        if (m_bFatalError)
        {
            SetAcceptorDeviceOnline(false);
            SetDispenserDeviceOnline(false);
            AddDeviceErrorDetail("OFFLINE");
        }
        else if (nHave < nRequestHalf + nReplyHalf)
        {
            // Only the framer's whole exchanges carry a reply; a cut one answers nothing.
            MMC_REPLY_LOG(2, "MMC: Exchange of %ld bytes is shorter than its counts (%ld); no handler runs", nHave,
                          nRequestHalf + nReplyHalf);
        }
        else
        {
            SetAcceptorDeviceOnline(true);
            SetDispenserDeviceOnline(true);
            if (!DispatchReply(ex, sEvent))
            {
                m_bFatalError = true;
                AddDeviceErrorDetail("OFFLINE");
                UpdateHardwareStatus(CoinHandler_HARDWARE_ERROR, false);
                MMC_REPLY_LOG(2, "MMC: CAD_2_CMC_COIN_ACCEPTOR invalid message type  -  %d", chCallingData[3]);
            }
        }
        FinishReply(sEvent);
    }
    catch (...)
    {
        ThreadCancel::PassOn();
        MMC_REPLY_LOG(1, "MMC: Exception in ProcessDeviceData");
    }
    return sEvent;
}

bool MoneyControlsCoinRecycler::DispatchReply(const Exchange& ex, zelkString& sEvent)
{
    const int iHeader = ex.chCallingData[3];
    if (ProcessServiceReply(iHeader, ex, sEvent))
        return true;
    switch (iHeader)
    {
    case 1:
        ProcessResetAck();
        return true;
    case 254:
        ProcessSimplePollAck();
        return true;
    case 246:
    case 245:
    case 244:
    case 241:
    case 192:
        ProcessTextIdentity(iHeader, ex);
        return true;
    case 242:
        ProcessSerialNumber(ex);
        return true;
    case 247:
        ProcessVariableSet(ex);
        return true;
    case 4:
        ProcessCommRevision(ex, sEvent);
        return true;
    case 115:
        ProcessRealTimeClock(ex);
        return true;
    case 116:
        MMC_REPLY_LOG(3, "MMC: Modify RealTime Clock Acked");
        return true;
    case 151:
        ProcessLampAck(ex);
        return true;
    case 119:
        ProcessHopperBalance(ex);
        return true;
    case 124:
        ProcessVerifyMoneyOut(ex, sEvent);
        return true;
    case 125:
        ProcessPayMoneyOutAck();
        return true;
    case 120:
        ProcessModifyHopperBalance(ex);
        return true;
    case 84:
        ProcessManifest(ex);
        return true;
    case 86:
        ProcessAuditCounter(ex, sEvent);
        return true;
    case 87:
        ProcessClearAuditCounter(ex);
        return true;
    case 123:
        ProcessActivityRegister(ex, sEvent);
        return true;
    case 128:
        ProcessMoneyIn(ex);
        return true;
    case 126:
        ProcessClearMoneyCounter();
        return true;
    case 230:
        ProcessInhibitStatus(ex, sEvent);
        return true;
    case 231:
        MMC_REPLY_LOG(3, "MMC: Inhibit Response with Simple Ack");
        LogStatusMessage(__FILE__, __LINE__, true, false, "COIN_INHIBIT_CHANGED");
        return true;
    case 184:
        ProcessCoinID(ex);
        return true;
    case 122:
        ProcessErrorStatusReply(ex);
        return true;
    case 232:
        ProcessSelfCheck(ex);
        return true;
    default:
        return false;
    }
}

void MoneyControlsCoinRecycler::ProcessResetAck()
{
    MMC_REPLY_LOG(3, "MMC: Received Reset Device Ack");
    LogStatusMessage(__FILE__, __LINE__, true, true, "RESET_DEVICE");
    EmptyQueue();
    m_bReInitonErrorClear = true;
    SetRecyclerTimer(CashMachineTimers::CMC_MMC_REQ_SIMPLE_STATUS_TIMER, 200);
}

void MoneyControlsCoinRecycler::ProcessSimplePollAck()
{
    MMC_REPLY_LOG(3, "MMC: Received Coin Acceptor Simple Status Ack");
    KillRecyclerTimer(CashMachineTimers::CMC_MMC_REQ_SIMPLE_STATUS_TIMER);
    LogStatusMessage(__FILE__, __LINE__, true, true, "SIMPLE_POLL");
    if (m_bReInitonErrorClear)
        InitializeLocalData();
}

void MoneyControlsCoinRecycler::ProcessTextIdentity(int iHeader, const Exchange& ex)
{
    const zelkString sText = ex.ReplyText();
    switch (iHeader)
    {
    case 246:
        m_sDeviceInfo.sManufactureID = sText;
        MMC_REPLY_LOG(3, "MMC: Request Manufacture ID returned: %s", sText.c_str());
        break;
    case 245:
        m_sDeviceInfo.sEquipmentCategoryID = sText;
        MMC_REPLY_LOG(3, "MMC: Request Equipment Category ID returned: %s", sText.c_str());
        break;
    case 244:
        m_sDeviceInfo.sProductCode = sText;
        MMC_REPLY_LOG(3, "MMC: Request Product Code returned: %s", sText.c_str());
        break;
    case 241:
        m_sDeviceInfo.sSoftwareRevision = sText;
        MMC_REPLY_LOG(3, "MMC: Request Software Revision returned: %s", sText.c_str());
        break;
    default:
        m_sDeviceInfo.sBuildCode = sText;
        MMC_REPLY_LOG(3, "MMC: Request Build Code returned: %s", sText.c_str());
        break;
    }
}

void MoneyControlsCoinRecycler::ProcessSerialNumber(const Exchange& ex)
{
    if (ex.iReplyLength != 3)
    {
        MMC_REPLY_LOG(2, "MMC: Warning size of response for Serial Number Request invalid, expected 3 received %d",
                      ex.iReplyLength);
        return;
    }
    m_sDeviceInfo.nSerialNumber = static_cast<unsigned int>(Convert3byteLSBToMSBChartoInt(ex.chResponseData + 4));
    MMC_REPLY_LOG(3, "MMC: Request Serial Number returned: %d", static_cast<int>(m_sDeviceInfo.nSerialNumber));
}

void MoneyControlsCoinRecycler::ProcessVariableSet(const Exchange& ex)
{
    LogStatusMessage(__FILE__, __LINE__, true, false, "REQUEST_VARIABLE_SET");
    MMC_REPLY_LOG(4, "MMC: Processing Response for Request Variable Set");
    if (ex.iReplyLength != 4)
    {
        MMC_REPLY_LOG(2, "MMC: Request Variable Set returned with wrong size data: %d", ex.iReplyLength);
        return;
    }
    m_sDeviceInfo.iMaxHoppers = ex.Reply(1);
    m_sDeviceInfo.bRecycler = ex.Reply(3) == 1;
    m_IsMultipath = !m_sDeviceInfo.bRecycler;
}

void MoneyControlsCoinRecycler::ProcessCommRevision(const Exchange& ex, zelkString& sEvent)
{
    if (ex.iReplyLength == 3)
    {
        m_sDeviceInfo.stCommRevision.iCCTalkLevel = ex.Reply(0);
        m_sDeviceInfo.stCommRevision.iMajorRevision = ex.Reply(1);
        m_sDeviceInfo.stCommRevision.iMinorRevision = ex.Reply(2);
        MMC_REPLY_LOG(3, "MMC: Request Comm Revision returned: %d.%d.%d", ex.Reply(0), ex.Reply(1), ex.Reply(2));
    }
    else
        MMC_REPLY_LOG(2, "MMC: Warning size of response for Comm Revision Request invalid, expected 3 received %d",
                      ex.iReplyLength);
    if (!bInitilizing)
        return;
    if (RevisionMark(m_sDeviceInfo.sSoftwareRevision) != "B1" &&
        RevisionMark(m_sDeviceInfo.sAcceptorSoftwareRevision) != "B1")
        return;
    sEvent = kModelIdentified;
    MMC_REPLY_LOG(2, "MMC: Return CAD_COIN_DISPENSER_MODEL_IDENTIFIED");
    EmptyQueue();
    SetDeviceInitialized(true);
    bInitilizing = false;
    AddVersionInfo("ControllerFirmware", m_sDeviceInfo.sSoftwareRevision.c_str());
    AddVersionInfo("AcceptorFirmware", m_sDeviceInfo.sAcceptorSoftwareRevision.c_str());
    AddVersionInfo("IsRecycler", "true");
    VersionInfoCollectionComplete();
    AddDeviceErrorDetail("CH_FWE_UNKNOWN");
    SetLastDispenseError("CH_FWE_UNKNOWN");
}

void MoneyControlsCoinRecycler::ProcessRealTimeClock(const Exchange& ex)
{
    if (ex.iReplyLength != 4)
        return;
    const time_t tDevice = static_cast<time_t>(Convert4byteLSBToMSBChartoUnsignedInt(ex.chResponseData + 4));
    struct tm local = {};
    char szText[64] = {};
    if (localtime_r(&tDevice, &local) != nullptr)
        std::strftime(szText, sizeof(szText), "%a %b %d %H:%M:%S %Y\n", &local);
    m_sDeviceTime = szText;
    MMC_REPLY_LOG(3, "MMC: Request Realtime Clock returned: %s", m_sDeviceTime.c_str());
}

void MoneyControlsCoinRecycler::ProcessLampAck(const Exchange& ex)
{
    const int iLamp = ex.Request(0);
    const int iControl = ex.Request(1);
    MMC_REPLY_LOG(3, "MMC: Lamp Control Response with Simple Ack for Lamp #: %d with control %d", iLamp, iControl);
    switch (iLamp)
    {
    case 1:
        m_sLampControl.iLamp1 = iControl - 1;
        break;
    case 2:
        m_sLampControl.iLamp2 = iControl - 1;
        break;
    case 3:
        m_sLampControl.iLamp3 = iControl - 1;
        break;
    default:
        MMC_REPLY_LOG(2, "MMC: Warning Lamp %d not supported received ACK for Control %d", iLamp, iControl - 1);
        break;
    }
}

void MoneyControlsCoinRecycler::FinishReply(zelkString& sEvent)
{
    if (!bInitilizing && (m_bNewError || (m_bReturnExternalStatusRequest && !sEvent.empty())))
    {
        ReportErrorDetail();
        m_bNewError = false;
        if (sEvent == kDeviceStatusEvent)
        {
            m_bReturnExternalStatusRequest = false;
            MMC_REPLY_LOG(4, "MMC: Clear Response to MMC:RequestStatus() - Error Returned");
        }
    }
    if (m_vErrorList.empty())
        LogStatusMessage(__FILE__, __LINE__, true, true, "ONLINE");
    const int nErrors = m_DeviceErrorList.GetStatusDetailLength();
    if (nErrors > 0)
    {
        if (bInitilizing)
            MMC_REPLY_LOG(3, "MMC: CASH: CA error encountered during initialization: %d", nErrors);
        else
        {
            if (m_Parent != nullptr)
            {
                m_Parent->UpdateDevicesResponse(CAD_COIN_ACCEPTOR_ERROR, false);
                m_Parent->UpdateDevicesResponse(CAD_COIN_DISPENSER_ERROR, false);
            }
            SetDispenserState(CashMachineDeviceDispenserStateEnum::CMC_DISPENSER_ERROR);
            SendCashDeviceError("");
        }
        sEvent = kDeviceStatusEvent;
        m_RespondedToStatusRequest = true;
    }
    else if (sEvent == kDeviceStatusEvent)
    {
        if (!bInitilizing && m_Parent != nullptr)
        {
            m_Parent->UpdateDevicesResponse(CAD_COIN_ACCEPTOR_OK, false);
            m_Parent->UpdateDevicesResponse(CAD_COIN_DISPENSER_OK, false);
        }
        if (GetDispenserState() == CashMachineDeviceDispenserStateEnum::CMC_DISPENSER_ERROR)
            SetDispenserState(CashMachineDeviceDispenserStateEnum::CMC_DISPENSER_IDLE);
        m_RespondedToStatusRequest = true;
    }
    ProcessNextQueueCommand();
    if (sEvent == kDeviceStatusEvent)
        MMC_REPLY_LOG(3, "MMC:ProcessDeviceData() Returning '%s':  MMC:RequestStatus() RESS=%s, Forcing:%s",
                      sEvent.c_str(), ReplyBoolText(m_bReturnExternalStatusRequest),
                      ReplyBoolText(m_bForceRefreshOfHardwareDeviceStatus));
    else
        MMC_REPLY_LOG(4, "MMC:ProcessDeviceData() Returning '%s':  MMC:RequestStatus() RESS=%s, Force:%s",
                      sEvent.c_str(), ReplyBoolText(m_bReturnExternalStatusRequest),
                      ReplyBoolText(m_bForceRefreshOfHardwareDeviceStatus));
    if (sEvent == kDeviceStatusEvent && m_bForceRefreshOfHardwareDeviceStatus)
    {
        m_bForceRefreshOfHardwareDeviceStatus = false;
        ForceRefreshOfHardwareDeviceStatus();
    }
}
