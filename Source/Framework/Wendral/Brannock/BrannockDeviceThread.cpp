#include "BrannockDeviceThread.h"

#include <cstdarg>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <iterator>
#include <memory>
#include <vector>

#include "CaptureSupport.h"
#include "EventPacket.h"
#include "SerialCashIOImpl.h"
#include "SerialDataPacket.h"
#include "SupportFunc.h"
#include "ThesselFactory.h"
#include "ThreadCancel.h"
#include "TimerEventPacket.h"
#include "TimerSupport.h"

#define BKD_THREAD_LOG(level, ...) Log(level, __LINE__, __VA_ARGS__)

namespace
{

// The model number the library expects for this dispenser.
const int32_t kBrannockDispenserModel = 53;
// The vendor library's own log files, rotated at each partner notice.
const char* const kBrannockLibraryLogBases[] = {"..\\Capture\\rs232_disp0", "..\\Capture\\arcafdll_disp0"};

} // namespace

int BrannockDeviceThread::iRetryCount = 0;

void RotateBrannockLogFiles(const char* szBase)
{
    char szFrom[512];
    char szTo[512];
    for (int nIndex = 4; nIndex >= 2; --nIndex)
    {
        std::snprintf(szFrom, sizeof(szFrom), "%s_00%d.log", szBase, nIndex);
        std::snprintf(szTo, sizeof(szTo), "%s_00%d.log", szBase, nIndex + 1);
        std::rename(SupportFunc::GetPlatformPath(szFrom).c_str(), SupportFunc::GetPlatformPath(szTo).c_str());
    }
    std::snprintf(szFrom, sizeof(szFrom), "%s.log", szBase);
    std::snprintf(szTo, sizeof(szTo), "%s_00%d.log", szBase, 2);
    std::rename(SupportFunc::GetPlatformPath(szFrom).c_str(), SupportFunc::GetPlatformPath(szTo).c_str());
}

BrannockDeviceThread::BrannockDeviceThread()
    : m_iArcaFDLLHandle(0), m_bInitialized(false), m_PortID("0"), m_bSensorTransActive(false),
      m_dLastSensorUpdateCount(0), m_dSensorUpdateCount(0), m_strReply(), m_sCommonResp(), m_strInitPrm()
{
    GenerateClassName("BrannockDeviceThread");
}

BrannockDeviceThread::~BrannockDeviceThread()
{
    BKD_THREAD_LOG(4, "BrannockDeviceThread invoking ARFDeviceClose");
    ARFDeviceClose(&m_iArcaFDLLHandle);
}

void BrannockDeviceThread::Log(int nLevel, unsigned int nLine, const char* szFormat, ...)
{
    CaptureSupport* pCapture = GetCaptureSupport();
    if (pCapture == nullptr)
        return;
    char szText[1024];
    va_list args;
    va_start(args, szFormat);
    vsnprintf(szText, sizeof(szText), szFormat, args);
    va_end(args);
    pCapture->CaptureExt(static_cast<CaptureLevelType::ContainedValues>(nLevel), 0, "./BrannockDeviceThread", nLine,
                         "%s", szText);
}

void BrannockDeviceThread::Initialize()
{
    m_sSourceName.clear();
    m_bInitialized = false;
    m_iArcaFDLLHandle = 0;
    m_bSensorTransActive = false;
    m_dLastSensorUpdateCount = 0;
    LoadPortID();
}

void BrannockDeviceThread::LoadPortID()
{
    sPortID = GetInitializeString();
    if (sPortID == "Auto-detect")
    {
        sPortID = "0";
        ZelkQuor::AutoLock<ZelkQuor::SyncMutex> lock(&ThreadBase::m_LockStrTok);
        zelkString strFound;
        if (SupportFunc::GetVirtualPortForDevice("Brannock USB BDU", strFound))
            sPortID = strFound;
    }
    if (sPortID.compare(0, 3, "COM") == 0)
        m_PortID = zelkString(sPortID.substr(3));
    else
        m_PortID = sPortID;
    BKD_THREAD_LOG(3, "BrannockDeviceThread port: %s", m_PortID.c_str());
}

void BrannockDeviceThread::ThreadQueueImpl()
{
    for (;;)
    {
        EventPacket* pEvent = m_Eventque.dequeue(true);
        if (pEvent == nullptr)
            continue;
        std::unique_ptr<EventPacket> pHeld(pEvent);
        if (zelkString(pEvent->GetPacketID()) == EventPacket::SHUTDOWN_PACKET_ID)
            break;
        try
        {
            HandleEvent(pEvent);
        }
        catch (...)
        {
            ThreadCancel::PassOn();
            BKD_THREAD_LOG(1, "Unhandled exception in BrannockDeviceThread::HandleEvent");
        }
    }
}

void BrannockDeviceThread::ArmPortPoll()
{
    BKD_THREAD_LOG(3, "Port ID not set for Brannock Device...Waiting for 500ms...");
    if (TimerSupport* pTimers = GetTimerSupport())
        pTimers->SetTimerImpl(kPortPollTimerId, kPortPollMs, 0, 1);
}

void BrannockDeviceThread::AnnouncePort(bool bLogDetected)
{
    SerialDataPacket* pConnected = ThesselFactory::GetThesselFactory()->GetNewSerialDataPacket(
        EventPacket::DEVICE_CONNECTED_PACKET_ID, GetUniqueName().c_str());
    pConnected->SetPortNum(m_PortID);
    if (bLogDetected)
        BKD_THREAD_LOG(3, "Port ID for Brannock Device detected: PortID=%s", m_PortID.c_str());
    LocateTargeAndPostThreadMessage(m_sSourceName.c_str(), pConnected, false);
}

void BrannockDeviceThread::HandleEvent(EventPacket* evt)
{
    const zelkString strId = evt->GetPacketID();
    if (strId == TimerEventPacket::TIMER_TRIGGERED_PACKET_ID)
    {
        TimerEventPacket* pTimer = dynamic_cast<TimerEventPacket*>(evt);
        if (pTimer == nullptr || pTimer->GetTimerId() != kPortPollTimerId)
            return;
        LoadPortID();
        if (m_PortID == "0")
        {
            ArmPortPoll();
            return;
        }
        BKD_THREAD_LOG(3, "Port ID for Brannock Device detected: %s", m_PortID.c_str());
        AnnouncePort(false);
        return;
    }
    if (strId == EventPacket::THREAD_NOTIFY_PACKET_ID)
    {
        m_sSourceName = evt->GetSourceName();
        LoadPortID();
        if (m_PortID != "0")
            AnnouncePort(true);
        else
            ArmPortPoll();
        for (const char* szBase : kBrannockLibraryLogBases)
            RotateBrannockLogFiles(szBase);
        return;
    }
    if (strId == EventPacket::COMM_SEND_DATA_PACKET_ID)
    {
        SerialDataPacket* pRequest = dynamic_cast<SerialDataPacket*>(evt);
        if (pRequest == nullptr)
        {
            BKD_THREAD_LOG(2, "Invalid Packet sent to BrannockDeviceThread: %s - %s", strId.c_str(),
                           zelkString(evt->GetSourceName()).c_str());
            return;
        }
        DispatchRequest(pRequest);
        return;
    }
    BKD_THREAD_LOG(4, "BrannockDeviceThread Unhandled Event Packet ID - %s", strId.c_str());
}

void BrannockDeviceThread::DispatchRequest(SerialDataPacket* pRequest)
{
    const long nSize = pRequest->GetDataSize();
    char* pData = nSize > 0 ? reinterpret_cast<char*>(pRequest->GetData()) : nullptr;
    BKD_THREAD_LOG(4, "BrannockDeviceThread: Process Serial PacketID Device Data of Command: %s",
                   DisplayStrforCommandType(pData).c_str());
    if (pData == nullptr)
        return;
    const unsigned char uCode = static_cast<unsigned char>(pData[0]);
    const int nNeeded = BrannockCodes::RequestPayloadSize(uCode);
    if (nNeeded < 0)
        return;
    // The payload is read only within the packet: a short one is refused unanswered.
    if (nSize - 1 < nNeeded)
    {
        BKD_THREAD_LOG(2, "BrannockDeviceThread request %s refused: payload of %ld bytes, %d expected",
                       DisplayStrforCommandType(pData).c_str(), nSize - 1, nNeeded);
        return;
    }
    const unsigned char* pPayload = reinterpret_cast<const unsigned char*>(pData + 1);
    switch (uCode)
    {
    case BrannockCodes::kRequestStatus:
        RequestStatus();
        break;
    case BrannockCodes::kRequestCassetteInfo:
        RequestCassetteInfo(pPayload[0]);
        break;
    case BrannockCodes::kDispenseAmount:
    {
        BKD_THREAD_LOG(4, "BrannockDeviceThread invoking ARFDispByAmount");
        ARFDispByAmountPrm_t prm;
        std::memcpy(&prm, pPayload, sizeof(prm));
        Dispense(prm);
        break;
    }
    case BrannockCodes::kDeviceInit:
        std::memcpy(&m_strInitPrm, pPayload, sizeof(m_strInitPrm));
        CallDeviceInit(true);
        break;
    case BrannockCodes::kSensorTrans:
        if (!m_bSensorTransActive)
            EnableSensorTrans();
        break;
    case BrannockCodes::kFirmwareUpdate:
    {
        BKDFirmwareUpdateStr update;
        std::memcpy(&update, pPayload, sizeof(update));
        UpdateFirmware(update);
        break;
    }
    case BrannockCodes::kSensorHealthEx:
        RequestSensorHealtEX();
        break;
    case BrannockCodes::kReadInitLog:
    {
        ARFReadInitLogPrm_t prm;
        std::memcpy(&prm, pPayload, sizeof(prm));
        RequestReadInitLog(prm);
        break;
    }
    case BrannockCodes::kInitializeAttempt:
        if (m_bInitialized)
            SendReply(BrannockCodes::kInitializeAttempt, nullptr, 0);
        else
            InitNoteHandlerComm();
        break;
    default:
        break;
    }
}

int BrannockDeviceThread::InitNoteHandlerComm()
{
    BKD_THREAD_LOG(4, "BrannockDeviceThread In InitNoteHandlerComm Port: %s", m_PortID.c_str());
    if (m_PortID == "0")
    {
        BKD_THREAD_LOG(4, "BrannockDeviceThread port is 0 on init, rechecking for new port.");
        LoadPortID();
    }
    ARFLogControl_t logControl;
    std::memset(&logControl, 0, sizeof(logControl));
    const bool bDebug = CaptureSupport::GetEnableDebugCapture();
    logControl.fRS232 = bDebug ? 1 : 0;
    logControl.logLevel = bDebug ? 0 : 1;
    logControl.fRecords = 1;
    std::snprintf(logControl.filePath, sizeof(logControl.filePath), "%s", "../Capture");
    BKD_THREAD_LOG(4, "BrannockDeviceThread invoking ARFSetLogging");
    ARFSetLogging(&logControl);

    std::vector<char> port(m_PortID.begin(), m_PortID.end());
    port.push_back('\0');
    ARFCommSet_t commSet;
    std::memset(&commSet, 0, sizeof(commSet));
    commSet.comPort = port.data();
    commSet.landMarkCmpt = 0;
    commSet.modelDispenser = kBrannockDispenserModel;
    BKD_THREAD_LOG(4, "BrannockDeviceThread comPort for Init: %s", port.data());
    if (m_iArcaFDLLHandle != 0)
    {
        BKD_THREAD_LOG(4, "BrannockDeviceThread invoking ARFDeviceClose");
        ARFDeviceClose(&m_iArcaFDLLHandle);
        m_iArcaFDLLHandle = 0;
    }
    int nResult = ARF_ERR_CANTOPENPORT;
    if (m_PortID != "0")
    {
        nResult = ARFDeviceOpen(&m_iArcaFDLLHandle, &commSet);
        BKD_THREAD_LOG(4, "BrannockDeviceThread Port for Init: %s", port.data());
    }
    if (nResult == ARF_OK)
    {
        m_bInitialized = true;
        SendReply(BrannockCodes::kInitializeAttempt, nullptr, 0);
        return nResult;
    }
    BKD_THREAD_LOG(2, "BrannockDeviceThread Device DLL Init failed: %d", nResult);
    if (nResult == ARF_ERR_ALREADYOPEN && !m_bInitialized)
    {
        BKD_THREAD_LOG(4, "BrannockDeviceThread invoking ARFDeviceClose");
        ARFDeviceClose(&m_iArcaFDLLHandle);
    }
    char szNoCode[5] = {};
    SendErrorToDevice(BrannockCodes::kInitializeAttempt, true, nResult, szNoCode);
    return nResult;
}

int BrannockDeviceThread::CallDeviceInit(bool bClientCall)
{
    if (m_bSensorTransActive)
    {
        BKD_THREAD_LOG(3, "BrannockDeviceThread SensorTransition Active, disabling to call DeviceInit");
        DisableSensorTrans();
    }
    BKD_THREAD_LOG(4, "BrannockDeviceThread invoking ARFDeviceinit");
    ARFDevInitRepl_t reply;
    std::memset(&reply, 0, sizeof(reply));
    int nResult = ARFDeviceInit(m_iArcaFDLLHandle, &m_strInitPrm, &reply);
    if (nResult != ARF_OK)
    {
        BKD_THREAD_LOG(2, "BrannockDeviceThread Dispense failed, DeviceInit Failed with error: %d", nResult);
    }
    else if (reply.common.positive == 0)
    {
        char szCode[6] = {};
        std::memcpy(szCode, reply.common.chErrCode, 5);
        BKD_THREAD_LOG(2, "BrannockDeviceThread Device Reporting Error: %s", szCode);
        nResult = -1;
    }
    if (bClientCall)
    {
        if (nResult != ARF_OK)
            SendErrorToDevice(BrannockCodes::kDeviceInit, false, nResult, reply.common.chErrCode);
        SendReply(BrannockCodes::kDeviceInit, &reply, sizeof(reply));
    }
    return nResult;
}

bool BrannockDeviceThread::CancelSensorTrans(const char* szWhy)
{
    if (!m_bSensorTransActive)
        return false;
    BKD_THREAD_LOG(3, "%s", szWhy);
    DisableSensorTrans();
    return true;
}

void BrannockDeviceThread::RequestStatus()
{
    if (m_bSensorTransActive)
    {
        BKD_THREAD_LOG(3, "BrannockDeviceThread SensorTransition Active, Checking SensorTrans for Status");
        CheckSensorTrans();
        SendReply(BrannockCodes::kRequestStatus, &m_strReply, sizeof(m_strReply));
        return;
    }
    BKD_THREAD_LOG(4, "BrannockDeviceThread invoking ARFDeviceStatus");
    ARFStatusRepl_t reply;
    std::memset(&reply, 0, sizeof(reply));
    const int nResult = ARFDeviceStatus(m_iArcaFDLLHandle, &reply);
    if (nResult == ARF_OK)
    {
        m_strReply = reply;
        SendReply(BrannockCodes::kRequestStatus, &m_strReply, sizeof(m_strReply));
        return;
    }
    BKD_THREAD_LOG(2, "BrannockDeviceThread Device Status Error returned: %d", nResult);
    if (nResult == ARF_ERR_SYSTEM)
        m_bInitialized = false;
    SendErrorToDevice(BrannockCodes::kRequestStatus, nResult == ARF_ERR_SYSTEM || nResult == ARF_ERR_TIMEOUT, nResult,
                      reply.common.chErrCode);
}

void BrannockDeviceThread::RequestCassetteInfo(int iPos)
{
    CancelSensorTrans("BrannockDeviceThread SensorTransition Active, disabling to Request CassetteInfo");
    BKD_THREAD_LOG(4, "BrannockDeviceThread invoking ARFGetCassetteInfo");
    ARFCassInfo_t info = {};
    const int nResult = ARFGetCassetteInfo(m_iArcaFDLLHandle, static_cast<uint8_t>(iPos & 0xFF), &info);
    if (nResult != ARF_OK)
    {
        BKD_THREAD_LOG(2, "BrannockDeviceThread Device CassetteeInfo Error returned: %d", nResult);
        return;
    }
    SendReply(BrannockCodes::kRequestCassetteInfo, &info, sizeof(info));
}

void BrannockDeviceThread::RequestSensorHealtEX()
{
    CancelSensorTrans("BrannockDeviceThread SensorTransition Active, disabling to Request RequestSensorHealtEX");
    ARFSensorHealth_t health;
    std::memset(&health, 0, sizeof(health));
    const int nResult = ARFGetSensorHealthEx(m_iArcaFDLLHandle, &health);
    if (nResult != ARF_OK)
    {
        BKD_THREAD_LOG(2, "BrannockDeviceThread Device RequestSensorHealtEX Error returned: %d", nResult);
        return;
    }
    SendReply(BrannockCodes::kSensorHealthEx, &health, sizeof(health));
}

void BrannockDeviceThread::RequestReadInitLog(ARFReadInitLogPrm_t strPrm)
{
    CancelSensorTrans("BrannockDeviceThread SensorTransition Active, disabling to Request RequestReadInitLog");
    ARFReadInitLogRepl_t reply;
    std::memset(&reply, 0, sizeof(reply));
    const int nResult = ARFReadInitLog(m_iArcaFDLLHandle, &strPrm, &reply);
    if (nResult != ARF_OK)
    {
        BKD_THREAD_LOG(2, "BrannockDeviceThread Device RequestReadInitLog Error returned: %d", nResult);
        return;
    }
    SendReply(BrannockCodes::kReadInitLog, &reply, sizeof(reply));
}

void BrannockDeviceThread::Dispense(ARFDispByAmountPrm_t strAmount)
{
    ARFDispByAmountRepl_t reply;
    std::memset(&reply, 0, sizeof(reply));
    const bool bRenableSensorTrans =
        CancelSensorTrans("BrannockDeviceThread SensorTransition Active, disabling to dispense");
    BKD_THREAD_LOG(4, "BrannockDeviceThread invoking ARFDispByAmount");
    const int nResult = ARFDispByAmount(m_iArcaFDLLHandle, &strAmount, &reply);
    if (nResult != ARF_OK)
    {
        BKD_THREAD_LOG(2, "BrannockDeviceThread Device Dispense Error returned: %d", nResult);
        if (nResult == ARF_ERR_MECHERR)
        {
            if (reply.amountDispensed != 0)
            {
                BKD_THREAD_LOG(2, "BrannockDeviceThread Mechanical Error on Dispense, already dispensed: %d Skipping rety",
                               static_cast<int>(reply.amountDispensed));
            }
            else if (CallDeviceInit(false) == ARF_OK && iRetryCount < kMaxDispenseRetries)
            {
                // Nothing has left the dispenser: the same dispense again, which answers.
                ++iRetryCount;
                Dispense(strAmount);
                return;
            }
            else
            {
                iRetryCount = 0;
                BKD_THREAD_LOG(4, "BrannockDeviceThread failed to auto retry dispense.");
            }
        }
        SendErrorToDevice(BrannockCodes::kDispenseAmount, false, nResult, reply.common.chErrCode);
    }
    iRetryCount = 0;
    SendReply(BrannockCodes::kDispenseAmount, &reply, sizeof(reply));
    if (bRenableSensorTrans)
        EnableSensorTrans();
}

void BrannockDeviceThread::UpdateFirmware(BKDFirmwareUpdateStr strUpdate)
{
    // The name must end inside its field; one that does not is never read past it.
    if (strnlen(strUpdate.cFirmwareName, sizeof(strUpdate.cFirmwareName)) == sizeof(strUpdate.cFirmwareName))
    {
        BKD_THREAD_LOG(2, "BKD: Firmware File name is not terminated, request refused");
        return;
    }
    std::ifstream file(strUpdate.cFirmwareName, std::ios::binary);
    if (!file.is_open())
    {
        BKD_THREAD_LOG(2, "BKD: Firmware File %s was not opened", strUpdate.cFirmwareName);
        return;
    }
    std::vector<uint8_t> program((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
    file.close();
    ARFDownloadPrm_t download;
    std::memset(&download, 0, sizeof(download));
    download.lpProgramData = program.data();
    download.progSize = static_cast<uint32_t>(program.size());
    download.progress = strUpdate.lpProgress;
    ARFDownloadRepl_t reply;
    std::memset(&reply, 0, sizeof(reply));
    BKD_THREAD_LOG(4, "BrannockDeviceThread invoking ARFDownloadProg");
    const int nResult = ARFDownloadProg(m_iArcaFDLLHandle, &download, &reply);
    program.clear();
    if (nResult != ARF_OK)
    {
        BKD_THREAD_LOG(2, "BrannockDeviceThread Device Update Firmware Error returned: %d", nResult);
        SendErrorToDevice(BrannockCodes::kFirmwareUpdate, false, nResult, reply.common.chErrCode);
    }
    SendReply(BrannockCodes::kFirmwareUpdate, &reply, sizeof(reply));
}

bool BrannockDeviceThread::EnableSensorTrans()
{
    ARFSensTransPrm_t prm;
    std::memset(&prm, 0, sizeof(prm));
    prm.lpCommon = &m_sCommonResp;
    prm.numOfChanges = &m_dSensorUpdateCount;
    prm.sensorMask[0] = 0xFF;
    prm.sensorMask[1] = 0xFF;
    BKD_THREAD_LOG(4, "BrannockDeviceThread invoking ARFSensTransit");
    const int nResult = ARFSensTransit(m_iArcaFDLLHandle, &prm);
    if (nResult == ARF_OK)
    {
        m_bSensorTransActive = true;
        return true;
    }
    if (nResult == ARF_ERR_TERMINATED)
    {
        m_bSensorTransActive = false;
        BKD_THREAD_LOG(3, "BrannockDeviceThread SensTransit terminated");
        return false;
    }
    BKD_THREAD_LOG(2, "BrannockDeviceThread SensTransit failed: %d", nResult);
    return false;
}

bool BrannockDeviceThread::DisableSensorTrans()
{
    BKD_THREAD_LOG(4, "BrannockDeviceThread invoking ARFCancel");
    ARFCancelRepl_t reply;
    std::memset(&reply, 0, sizeof(reply));
    const int nResult = ARFCancel(m_iArcaFDLLHandle, &reply);
    if (nResult != ARF_OK)
    {
        BKD_THREAD_LOG(2, "BrannockDeviceThread Cancel failed: %d", nResult);
        return false;
    }
    m_bSensorTransActive = false;
    m_dLastSensorUpdateCount = 0;
    return true;
}

void BrannockDeviceThread::CheckSensorTrans()
{
    const uint32_t uCount = __atomic_load_n(&m_dSensorUpdateCount, __ATOMIC_ACQUIRE);
    if (uCount == m_dLastSensorUpdateCount)
    {
        BKD_THREAD_LOG(4, "BrannockDeviceThread Check SensorTrans reported no change");
        return;
    }
    m_dLastSensorUpdateCount = uCount;
    std::memcpy(&m_strReply, &m_sCommonResp, sizeof(m_strReply));
    BKD_THREAD_LOG(4, "BrannockDeviceThread Check SensorTrans reported change");
    SendReply(BrannockCodes::kRequestStatus, &m_strReply, sizeof(m_strReply));
}

void BrannockDeviceThread::SendErrorToDevice(unsigned char cCommand, bool bRetry, int iError, char* chErrCode)
{
    BKDErrorStr error;
    std::memset(&error, 0, sizeof(error));
    error.cMessageType = cCommand;
    error.iErrorCode = iError;
    if (chErrCode != nullptr)
        std::memcpy(error.chErrCode, chErrCode, sizeof(error.chErrCode));
    error.bRetry = bRetry ? 1 : 0;
    SendReply(BrannockCodes::kErrorOnLastRequest, &error, sizeof(error));
}

SerialDataPacket* BrannockDeviceThread::BuildSerialDataPacket(char Command, void* pObject, int length)
{
    SerialDataPacket* pPacket =
        SerialCashIOImpl::CreateSerialDataPacket(Command, static_cast<unsigned char*>(pObject), length, 0);
    if (pPacket == nullptr)
    {
        BKD_THREAD_LOG(2, "BrannockDeviceThread Device Failed to build Serial Data Packet");
        return nullptr;
    }
    pPacket->SetSourceName(m_sSourceName.c_str());
    pPacket->SetPortNum(m_PortID);
    pPacket->SetPacketID(EventPacket::SERIAL_DATA_PACKET_ID);
    return pPacket;
}

bool BrannockDeviceThread::SendReply(unsigned char uCode, void* pObject, int nLength)
{
    SerialDataPacket* pReply = BuildSerialDataPacket(static_cast<char>(uCode), pObject, nLength);
    if (pReply == nullptr)
        return false;
    LocateTargeAndPostThreadMessage(m_sSourceName.c_str(), pReply, false);
    return true;
}

zelkString BrannockDeviceThread::DisplayStrforCommandType(char* iCommand)
{
    if (iCommand == nullptr)
        return "UNKNOWN_TYPE";
    switch (static_cast<unsigned char>(iCommand[0]))
    {
    case BrannockCodes::kRequestStatus:
        return "CAD_FBD_FMD_TO_FDT_REQUEST_STATUS";
    case BrannockCodes::kRequestCassetteInfo:
        return "CAD_FBD_FMD_TO_FDT_REQUEST_CASSETTE_INFO";
    case BrannockCodes::kDispenseAmount:
        return "CAD_FBD_FMD_TO_FDT_DISPENSE_AMOUNT";
    case BrannockCodes::kDeviceInit:
        return "CAD_FBD_FMD_TO_FDT_DEVICE_INIT";
    case BrannockCodes::kSensorTrans:
        return "CAD_FBD_FMD_TO_FDT_SENSOR_TRANS";
    case BrannockCodes::kFirmwareUpdate:
        return "CAD_FBD_FMD_TO_FDT_REQUEST_FIRMWARE_UPDATE";
    case BrannockCodes::kSensorHealthEx:
        return "CAD_FBD_FMD_TO_FDT_REQUEST_SENSORHEALTEX";
    case BrannockCodes::kReadInitLog:
        return "CAD_FBD_FMD_TO_FDT_REQUEST_READINITLOG";
    case BrannockCodes::kInitializeAttempt:
        return "CAD_FBD_INITIALIZE_DEVICE_ATTEMPT";
    default:
        return "UNKNOWN_TYPE";
    }
}

extern "C" __attribute__((visibility("default"))) ThreadBase* CreateNewBrannockDeviceThread()
{
    return new BrannockDeviceThread();
}
