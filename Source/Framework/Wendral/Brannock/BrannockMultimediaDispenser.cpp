#include "BrannockMultimediaDispenser.h"

#include <cstdarg>
#include <cstring>

#include "CaptureSupport.h"
#include "CashDeviceManager.h"
#include "CassetteDefinitionType.h"
#include "CassetteMapType.h"
#include "CassetteType.h"
#include "DeviceThreadBase.h"
#include "SupportFunc.h"
#include "ThreadBase.h"

#define BKD_LOG(level, ...) Log(level, __LINE__, __VA_ARGS__)

BrannockMultimediaDispenser::PollLengths BrannockMultimediaDispenser::s_pollLengths;

BrannockMultimediaDispenser::BrannockMultimediaDispenser(DeviceThreadBase* pSource, const char* SubSystem,
                                                         const char* szUniqueName)
    : CashDevice(pSource, SubSystem), deviceData(), m_NoteDispenserHardwareLowWarningEnabled(false),
      m_ConfigResponseProcessed(false), m_bInitilized(false), m_bPolymerEnabled(false),
      m_bDispenseStatusRequested(false), m_strReply(), m_iCassettePositon(0), m_iActiveDispenseProgress(0),
      m_Progress(0), m_bRequestCassetteInfo(false), m_bCalibrationModeEnabled(false), m_bAlertedBillPresent(false),
      m_bCommInitialized(false), m_bErrorDetected(false), m_bDispensing(false),
      m_bReturnExternalStatusRequest(false), m_bChanged(false), m_bProcessingFirmwareUpdate(false)
{
    SetUniqueName(szUniqueName);
    m_bPolymerEnabled = PolymerForCurrency(m_Config.GetOptionStr("CashDeviceCurrency"));
    InitializeLocalData();
}

BrannockMultimediaDispenser::~BrannockMultimediaDispenser() {}

bool BrannockMultimediaDispenser::PolymerForCurrency(const zelkString& strCurrency)
{
    CassetteDefinitionType* pDefinition = m_CashDevices.GetCassetteDefinition();
    if (pDefinition == nullptr)
        return false;
    // The first note map of the currency decides.
    for (int nMap = 0; nMap < pDefinition->GetCassetteMapLength(); ++nMap)
    {
        CassetteMapType* pMap = pDefinition->GetCassetteMap(nMap);
        if (pMap != nullptr && pMap->GetType() == "Note" && pMap->GetCurrency() == strCurrency)
            return pMap->GetPolymerFlagRequired();
    }
    return false;
}

void BrannockMultimediaDispenser::Log(int nLevel, unsigned int nLine, const char* szFormat, ...)
{
    CaptureSupport* pCapture = GetCaptureSupport();
    if (pCapture == nullptr)
        return;
    va_list args;
    va_start(args, szFormat);
    zelkString strText;
    strText.FormatWithArgumentList(szFormat, args);
    va_end(args);
    pCapture->CaptureExt(static_cast<CaptureLevelType::ContainedValues>(nLevel), 0, "./BrannockMultimediaDispenser",
                         nLine, "%s", strText.c_str());
}

void BrannockMultimediaDispenser::InitializeLocalData()
{
    GenerateClassName("BrannockMultimediaDispenser");
    m_DeviceRespondedConst = CAD_BILL_DISPENSER_RESPONDED;
    m_csCashDeviceClass = "Note";
    m_IsAcceptor = false;
    m_IsDispenser = true;
    m_IsRecycler = false;
    m_MaintainsCashPosition = false;
    m_bInitilized = false;
    m_bDispenseStatusRequested = false;
    m_iCassettePositon = 0;
    m_bRequestCassetteInfo = false;
    m_bCalibrationModeEnabled = false;
    m_bAlertedBillPresent = false;
    m_bCommInitialized = false;
    m_bErrorDetected = false;
    m_bDispensing = false;
    m_bReturnExternalStatusRequest = false;
    m_bChanged = false;
    m_bProcessingFirmwareUpdate = false;
    m_vErrors.clear();
    // Registered once: the reset runs again whenever the link is reopened, and a second
    // entry of a name would only lengthen the table.
    if (!m_WorkerFunctions.MethodExists("ProcessDispenseLog"))
        m_WorkerFunctions.AddMethodPointer("ProcessDispenseLog", &BrannockMultimediaDispenser::ProcessDispenseLog, this);
    if (!m_WorkerFunctions.MethodExists("CalibrationMode"))
        m_WorkerFunctions.AddMethodPointer("CalibrationMode", &BrannockMultimediaDispenser::CalibrationMode, this);
    if (!m_WorkerFunctions.MethodExists("UpdateFirmware"))
        m_WorkerFunctions.AddMethodPointer("UpdateFirmware", &BrannockMultimediaDispenser::UpdateFirmware, this);
    for (FJ_ActiveCassetteStr& cassette : deviceData.CD_BillDispenserActiveCassette)
    {
        cassette.CassetteActive = false;
        cassette.CassetteName = 'X';
        cassette.CassetteValue = 0;
        std::memcpy(cassette.NumOfBills, "000", sizeof(cassette.NumOfBills));
        cassette.LowOnCash = false;
    }
    SetDispenseDetailPending(false);
}

void BrannockMultimediaDispenser::InitializeDevice(zelkString strInitializeString)
{
    m_PortID = strInitializeString;
    if (m_PortID == "Auto-detect")
    {
        // The port search splits texts with the process-wide tokeniser.
        ZelkQuor::AutoLock<ZelkQuor::SyncMutex> lock(&ThreadBase::m_LockStrTok);
        zelkString strFound;
        if (!SupportFunc::GetVirtualPortForDevice("Brannock USB BDU", strFound))
        {
            BKD_LOG(2, "Auto detect port cannot be found...");
            return;
        }
        m_PortID = strFound;
    }
    // The dispenser thread drops a leading "COM" from the same text; replies are routed by
    // port id, so the device takes the port the same way.
    if (m_PortID.compare(0, 3, "COM") == 0)
        m_PortID = zelkString(m_PortID.substr(3));
}

long BrannockMultimediaDispenser::Initialize()
{
    InitializeSupportObjects("GetNewSerialCashIOImpl");
    SetSerialIOTimeout(10000);
    if (m_Parent != nullptr)
    {
        for (CashMachineTimers timer :
             {CashMachineTimers::CMC_BKD_POLL_STATUS_TIMER, CashMachineTimers::CMC_BKD_DISPENSE_INFO_TIMER,
              CashMachineTimers::CMC_BILL_DISP_BUSY_STATUS_REQUEST_TIMER,
              CashMachineTimers::CMC_BILL_DISP_IN_TRANS_STATUS_REQUEST_TIMER,
              CashMachineTimers::CMC_BILL_DISPENSER_TIMEOUT, CashMachineTimers::CMC_DEVICE_STARTUP_TIMER})
            m_Parent->RegisterForTimerEvent(timer.Value(), this);
    }
    CashDevice::Initialize();
    deviceData.CAD_BillDispenserGenStatus = 0;
    SetRespondedToStatusRequest(true);
    SetRespondedToDiagRequest(true);
    SetDispenserDeviceOnline(true);
    SetDeviceID('D');
    return 0;
}

void BrannockMultimediaDispenser::RequestDeviceInit()
{
    ARFInitPrm_t prm;
    std::memset(&prm, 0, sizeof(prm));
    for (int nPos = 0; nPos < kPositions; ++nPos)
    {
        const BKDCassetteStr cassette = FindCassettebyNumber(nPos);
        if (cassette.iPosition == -1 || cassette.cassReg == 0 || cassette.cassReg == '0')
            continue;
        // The record's fields are 8-bit: a larger configured value goes as its low byte.
        const struct
        {
            uint8_t* pField;
            int nValue;
            const char* szName;
        } thresholds[] = {{&prm.billLengthLongThr[nPos], cassette.iLongThreshold, "long threshold"},
                          {&prm.billLengthShortThr[nPos], cassette.iShortThreshold, "short threshold"},
                          {&prm.billThickness[nPos], cassette.iBillThickness, "bill thickness"}};
        for (const auto& threshold : thresholds)
        {
            *threshold.pField = static_cast<uint8_t>(threshold.nValue & 0xFF);
            if (threshold.nValue < 0 || threshold.nValue > 0xFF)
                BKD_LOG(2, "BKD: Cassette %s %s %d does not fit its byte, %d is sent",
                        cassette.sCassetteConfigDecode.c_str(), threshold.szName, threshold.nValue, *threshold.pField);
        }
    }
    prm.testFrontShutter = 0;
    prm.testRearShutter = 0;
    prm.specialSpecification = m_bPolymerEnabled ? 1 : 0;
    BKD_LOG(3, m_bPolymerEnabled ? "BKD: Polyner Enabled on DevInit" : "BKD: Polyner Disabled on DevInit");
    BKD_LOG(3, "BKD: Sending Device Init request with %d Denomiations", static_cast<int>(m_vCassetteInfo.size()));
    ClearErrorDetail();
    SendDeviceCommand(static_cast<char>(BrannockCodes::kDeviceInit), reinterpret_cast<unsigned char*>(&prm),
                      sizeof(prm));
}

void BrannockMultimediaDispenser::ResetDispenser()
{
    RequestDeviceInit();
    BKD_LOG(3, "BKD: Sent Request Device Int, in Reset Dispenser");
}

zelkString BrannockMultimediaDispenser::ProcessStatus()
{
    zelkString strResult;
    LogStatusMessage(__FILE__, __LINE__, false, true, "NOTE_STATUS_RESPONSE");
    if (m_bRequestCassetteInfo)
    {
        RequestCassetteInfo();
        return strResult;
    }
    m_bDispenseStatusRequested = false;
    if (m_bCalibrationModeEnabled)
    {
        BKD_LOG(3, "BKD: Processing CalibrationMode Status Request");
        LogStatusMessage(__FILE__, __LINE__, false, true, "CALIBRATION_DATA:%d", m_strReply.common.pomLevel);
        return "EVT_CALIBRATION_STATUS";
    }
    if (m_Parent != nullptr)
        m_Parent->UpdateDevicesResponse(CAD_BILL_DISPENSER_RESPONDED, false);
    for (BKDCassetteStr& cassette : m_vCassetteInfo)
    {
        if (cassette.iPosition >= 0 && cassette.iPosition < kARFPositions)
            cassette.bEmpty = m_strReply.common.emptyFlags[cassette.iPosition] == 1;
    }
    if (!ValidateCassettes())
    {
        BKD_LOG(3, "BKD: ValidateCassettes returned false");
        return strResult;
    }
    if (m_bChanged || m_bReturnExternalStatusRequest)
    {
        strResult = "EVT_DEVICE_STATUS";
        SetRespondedToStatusRequest(true);
    }
    if (m_bErrorDetected)
        return strResult;
    LogStatusMessage(__FILE__, __LINE__, false, true, "NOTE_STATUS_READY");
    if (m_strReply.common.positive != 0 && m_DeviceErrorList.GetStatusDetailLength() == 0)
    {
        if (m_Parent != nullptr)
            m_Parent->UpdateDevicesResponse(CAD_BILL_DISPENSER_OK, false);
        SetDispenserDeviceOnline(true);
    }
    else
    {
        if (m_Parent != nullptr)
            m_Parent->UpdateDevicesResponse(CAD_BILL_DISPENSER_OK | CAD_BILL_DISPENSER_ERROR, false);
        SetDispenserDeviceOnline(false);
    }
    const bool bNotesWaiting = (m_strReply.common.sensReg3 & 0x10) != 0;
    if (m_bAlertedBillPresent && !bNotesWaiting)
    {
        SendCashDeviceHardwareMessage("NotifyGui_BillsTakenByCustomer", "");
        m_bAlertedBillPresent = false;
    }
    else if (!m_bAlertedBillPresent && bNotesWaiting)
    {
        SendCashDeviceHardwareMessage("NotifyGui_BillsAvailableForCustomer", "");
        m_bAlertedBillPresent = true;
    }
    if (GetDispenserState() == CashMachineDeviceDispenserStateEnum::CMC_DISPENSER_IDLE)
        SetDispenserState(CashMachineDeviceDispenserStateEnum::CMC_DISPENSER_RESP_RECV);
    return strResult;
}

zelkString BrannockMultimediaDispenser::GetPortID()
{
    if (m_PortID == "Auto-detect")
        InitializeDevice(m_PortID);
    return m_PortID;
}

void BrannockMultimediaDispenser::SetPollTimer(unsigned long ulMs)
{
    if (m_ControllingSource != nullptr)
        m_ControllingSource->TimerControl(SET_TIMER, CashMachineTimers::CMC_BKD_POLL_STATUS_TIMER, ulMs, 0, 1);
}

void BrannockMultimediaDispenser::KillTimer(CashMachineTimers Timer)
{
    if (m_ControllingSource != nullptr)
        m_ControllingSource->TimerControl(KILL_TIMER, Timer.Value(), 0, 0, 0);
}
