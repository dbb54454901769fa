// The Brannock device's maintenance side: the error keys, the version entries, the firmware
// download, calibration mode, sensor health, and the initialisation log and its report.
#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <cstring>

#include "BrannockMultimediaDispenser.h"
#include "ParameterList.h"
#include "SupportFunc.h"
#include "ThreadCancel.h"

#define BKD_LOG(level, ...) Log(level, __LINE__, __VA_ARGS__)

namespace
{

// Checks pIn against the expected parameters as every by-name handler does; false (logged
// by the caller's text) when one is missing.
bool BrannockWorkerInputsValid(ParameterList& expected, ParameterList* pIn, zelkString& strError)
{
    return SupportFunc::ValidateInputs(&expected, pIn, strError);
}

} // namespace

void BrannockMultimediaDispenser::ReportErrorDetail()
{
    for (const BKDErrorDetailStr& detail : m_vErrors)
    {
        if (detail.sErrorCode == "F809" || detail.sErrorCode == "F8A9")
        {
            AddDeviceErrorDetail("EXIT_SENSOR_BLOCK");
            continue;
        }
        const char* szKey = "UNKNOWN_MESSAGE_ERROR";
        switch (detail.cMessageType)
        {
        case BrannockCodes::kRequestStatus:
            szKey = "REQUEST_STATUS_ERROR";
            break;
        case BrannockCodes::kDispenseAmount:
            szKey = "DISPENSE_FAILED";
            break;
        case BrannockCodes::kDeviceInit:
            szKey = "DEVICE_INIT_ERROR";
            break;
        case BrannockCodes::kFirmwareUpdate:
            szKey = "FIRMWARE_UPDATE_ERROR";
            break;
        case BrannockCodes::kInitializeAttempt:
            szKey = "INITIALIZE_ERROR";
            break;
        default:
            break;
        }
        AddDeviceErrorDetail(szKey, detail.sErrorCode.c_str());
        if (detail.cMessageType == BrannockCodes::kFirmwareUpdate)
        {
            SendCashDeviceHardwareMessage("FirmwareUpdateFailed_BrannockMultimediaDispenser", "");
            m_bProcessingFirmwareUpdate = false;
        }
    }
}

namespace
{

// A fixed-width text field up to its first NUL.
zelkString BrannockFieldText(const char* pField, size_t nWidth)
{
    return zelkString(pField, strnlen(pField, nWidth));
}

} // namespace

void BrannockMultimediaDispenser::RequestVersionInfo()
{
    if (!m_bInitilized)
    {
        BKD_LOG(3, "BKD: RequestVersionInfo called before a status request occurred. No VersionInfo returned");
        return;
    }
    AddVersionInfo("FirmwareVersion",
                   BrannockFieldText(m_strReply.common.version, sizeof(m_strReply.common.version)).c_str());
    AddVersionInfo("FirmwareDate",
                   BrannockFieldText(m_strReply.common.firmwareDate, sizeof(m_strReply.common.firmwareDate)).c_str());
    for (int nPos = 0; nPos < kPositions; ++nPos)
    {
        const BKDCassetteStr cassette = FindCassettebyNumber(nPos);
        const bool bKnown = cassette.iPosition != -1;
        zelkString sName;
        sName.Format("Cassette-%d-Letter", nPos);
        AddVersionInfo(sName.c_str(), bKnown ? cassette.sCassetteConfigDecode.c_str() : "");
        sName.Format("Cassette-%d-Denom", nPos);
        AddVersionInfo(sName.c_str(), bKnown ? std::to_string(cassette.iCassetteDenomination).c_str() : "");
        sName.Format("Cassette-%d-Low", nPos);
        AddVersionInfo(sName.c_str(), bKnown && cassette.bLowSensor ? "LOW" : "");
    }
    VersionInfoCollectionComplete();
}

void BrannockMultimediaDispenser::RequestEnableSensorTrans()
{
    BKD_LOG(3, "BKD: Requesting Sensor Trans Enabled");
}

void BrannockMultimediaDispenser::RequestSensorHealthEX()
{
    BKD_LOG(3, "BKD: Requesting Sensor HealthEX");
    SendDeviceCommand(static_cast<char>(BrannockCodes::kSensorHealthEx), nullptr, 0);
}

void BrannockMultimediaDispenser::ProcessSensorHealthEX(const ARFSensorHealth_t&)
{
    BKD_LOG(3, "BKD: Process Sensor HealthEX");
}

void BrannockMultimediaDispenser::FailFirmwareUpdate()
{
    m_bProcessingFirmwareUpdate = false;
    SendCashDeviceHardwareMessage("FirmwareUpdateFailed_BrannockMultimediaDispenser", "");
}

void BrannockMultimediaDispenser::RequestFirmwareUpdate(zelkString sFirmwareFile)
{
    BKD_LOG(3, "BKD: Firmware Update Start");
    BKDFirmwareUpdateStr request;
    std::memset(&request, 0, sizeof(request));
    if (sFirmwareFile.size() >= sizeof(request.cFirmwareName))
    {
        BKD_LOG(1, "BKD: Firmware file %s refused: its name of %d characters does not fit", sFirmwareFile.c_str(),
                static_cast<int>(sFirmwareFile.size()));
        FailFirmwareUpdate();
        return;
    }
    // The dispenser thread reports nothing when it cannot read the file: check it here.
    struct stat info;
    if (::stat(sFirmwareFile.c_str(), &info) != 0 || !S_ISREG(info.st_mode) || ::access(sFirmwareFile.c_str(), R_OK) != 0)
    {
        BKD_LOG(1, "BKD: Firmware file %s is not a readable file", sFirmwareFile.c_str());
        FailFirmwareUpdate();
        return;
    }
    std::memcpy(request.cFirmwareName, sFirmwareFile.c_str(), sFirmwareFile.size() + 1);
    __atomic_store_n(&m_Progress, static_cast<uint8_t>(0), __ATOMIC_RELEASE);
    request.lpProgress = &m_Progress;
    m_bProcessingFirmwareUpdate = true;
    m_nFirmwarePolls = 0;
    SendDeviceCommand(static_cast<char>(BrannockCodes::kFirmwareUpdate), reinterpret_cast<unsigned char*>(&request),
                      sizeof(request));
    SetDeviceTimer(CashMachineTimers::CMC_BKD_DISPENSE_INFO_TIMER, 500);
}

bool BrannockMultimediaDispenser::ProcessFirmwareUpgrade()
{
    const int nProgress = __atomic_load_n(&m_Progress, __ATOMIC_ACQUIRE);
    BKD_LOG(3, "BKD: FirmwareUpgrade Progress: %d", nProgress);
    LogStatusMessage(__FILE__, __LINE__, false, true, "FIRMWARE_UPDATE_STATUS:%d", nProgress);
    BKD_LOG(3, "BKD: Current Firmware Progress:%d", nProgress);
    if (nProgress == 100)
    {
        m_bProcessingFirmwareUpdate = false;
        return false;
    }
    // A download that never finishes and brings no error must not poll for ever.
    if (++m_nFirmwarePolls >= m_nFirmwarePollBound)
    {
        BKD_LOG(1, "BKD: Firmware download stuck at %d after %d polls, failed", nProgress, m_nFirmwarePolls);
        FailFirmwareUpdate();
        return false;
    }
    return true;
}

void BrannockMultimediaDispenser::RequestReadInitLog(int iCommand)
{
    ARFReadInitLogPrm_t prm;
    std::memset(&prm, 0, sizeof(prm));
    prm.operation = static_cast<ARF_RILog_cmd>(iCommand);
    prm.replaceUserData = 0;
    m_iLastInitLogCommand = iCommand;
    BKD_LOG(3, "BKD: Requesting ReadInitLog with Command %d", iCommand);
    SendDeviceCommand(static_cast<char>(BrannockCodes::kReadInitLog), reinterpret_cast<unsigned char*>(&prm),
                      sizeof(prm));
}

void BrannockMultimediaDispenser::ProcessReadInitLog(const ARFReadInitLogRepl_t& sData)
{
    BKD_LOG(3, "BKD: Process ReadInitLog");
    static const char* const kBase = "..\\Capture\\BillDispenserLog";
    RotateBrannockLogFiles(kBase);
    zelkString sName;
    sName.Format("%s.log", kBase);
    FILE* pFile = std::fopen(SupportFunc::GetPlatformPath(sName).c_str(), "wt");
    if (pFile == nullptr)
        return;
    const ARFCommonRepl_t& common = m_strReply.common;
    const char* const kSeparator =
        "===============================================================================\n";
    std::fprintf(pFile, "Brannock Bill Dispenser Log Information\n%s", kSeparator);
    std::fprintf(pFile, "Firmware Version: %s\n", BrannockFieldText(common.version, sizeof(common.version)).c_str());
    std::fprintf(pFile, "Release Date: %s\n",
                 BrannockFieldText(common.firmwareDate, sizeof(common.firmwareDate)).c_str());
    std::fprintf(pFile, "\n");
    for (int nPos = 0; nPos < kPositions; ++nPos)
    {
        const BKDCassetteStr cassette = FindCassettebyNumber(nPos);
        if (cassette.iPosition == -1)
            continue;
        std::fprintf(pFile, "Cassette %d Status:%02X - %s Cassette", cassette.iPosition, cassette.cassReg,
                     cassette.sCassetteConfigDecode.c_str());
        std::fprintf(pFile, cassette.bLowSensor ? ", Bills Low\n" : "\n");
        std::fprintf(pFile, "\n");
    }
    std::fprintf(pFile, "Status Register  : %02X\n\n", common.sbReg1);
    std::fprintf(pFile, "Error Code       : %c%c-%c%c\n", common.chErrCode[0], common.chErrCode[1],
                 common.chErrCode[2], common.chErrCode[3]);
    std::fprintf(pFile, "Error Register 1 : %02X\nError Register 2 : %02X\nError Register 3 : %02X\n\n", common.errReg1,
                 common.errReg2, common.errReg3);
    std::fprintf(pFile,
                 "Sensor Register 1: %02X\nSensor Register 2: %02X\nSensor Register 3: %02X\nSensor Register 4: "
                 "%02X\nSensor Register 5: %02X\n\n",
                 common.sensReg1, common.sensReg2, common.sensReg3, common.sensReg4, common.sensReg5);
    std::fprintf(pFile, "Thickness Sensor %d --->> 231 is Normal, Valid Range is 223 to 239\n\n", common.pomLevel);
    std::fprintf(pFile, "%s\n", kSeparator);
    std::fprintf(pFile, "Total Number of                 Cassette 1       Cassette 2      Cassette 3\n");
    struct CounterLine
    {
        const char* szLabel;
        int aValues[3];
        bool bBlankAfter;
    };
    auto three = [](const auto& array, int nIndex) { return static_cast<int>(array[nIndex]); };
    auto line = [&](const char* szLabel, const auto& array, bool bBlankAfter) {
        return CounterLine{szLabel, {three(array, 0), three(array, 1), three(array, 2)}, bBlankAfter};
    };
    const CounterLine lines[] = {
        line("Pick Operations                  ", sData.totPickOpers, true),
        line("Length Long Errors               ", sData.totLongErr, false),
        line("Length Short Errors              ", sData.totShortErr, true),
        line("Thickness Errors                 ", sData.totThickErr, false),
        line("Spacing Errors                   ", sData.totSpacingErr, true),
        line("Pick From Wrong Cassette Errors  ", sData.totPickWrongErr, true),
        line("Pick Errors While Bills Not Low  ", sData.totPickErr, true),
        line("Count Unmatch Errors             ", sData.totCountMismErr, true),
        line("Pick Retries                     ", sData.totPickRetr, true),
        line("Count Retries by Count Error     ", sData.totCountRetr, false),
        line("Retries After Auto-Reject        ", sData.totRetrAutoRej, true),
        line("Jam Errors                       ", sData.totJamErr, true),
    };
    for (const CounterLine& counter : lines)
    {
        std::fprintf(pFile, "%s%7d          %7d         %7d\n", counter.szLabel, counter.aValues[0], counter.aValues[1],
                     counter.aValues[2]);
        if (counter.bBlankAfter)
            std::fprintf(pFile, "\n");
    }
    const zelkString sMessage(reinterpret_cast<const char*>(sData.userData),
                              strnlen(reinterpret_cast<const char*>(sData.userData), sizeof(sData.userData)));
    std::fprintf(pFile, "Bill Dispenser Stored Message:   %-40s\n", sMessage.c_str());
    std::fclose(pFile);
}

long BrannockMultimediaDispenser::ProcessDispenseLog(ParameterList* pIn, bool bValidate)
{
    try
    {
        ParameterList expected;
        expected.Add(0L, "CommandNumber");
        zelkString strError;
        if (!BrannockWorkerInputsValid(expected, pIn, strError))
        {
            BKD_LOG(2, "Invalid Parameters specified for %s.  Error = %s", "ProcessDispenseLog", strError.c_str());
            return 0;
        }
        if (bValidate)
            return 1;
        long lCommand = pIn->ItemDataByName("CommandNumber")->lValue;
        if (lCommand >= ARF_RIL_READ_ONLY && lCommand <= ARF_RIL_CLEAR_ALL)
        {
            BKD_LOG(3, "BKD: Logging Command is %ld", lCommand);
        }
        else
        {
            BKD_LOG(3, "BKD: Logging Command %ld out of bounds, setting value to 0", lCommand);
            lCommand = ARF_RIL_READ_ONLY;
        }
        RequestReadInitLog(static_cast<int>(lCommand));
    }
    catch (...)
    {
        ThreadCancel::PassOn();
        BKD_LOG(1, "UnhandledException in ProcessDispenseLog");
    }
    return 0;
}

long BrannockMultimediaDispenser::CalibrationMode(ParameterList* pIn, bool bValidate)
{
    try
    {
        ParameterList expected;
        expected.Add(false, "EnableMode");
        zelkString strError;
        if (!BrannockWorkerInputsValid(expected, pIn, strError))
        {
            BKD_LOG(2, "Invalid Parameters specified for %s.  Error = %s", "CalibrationMode", strError.c_str());
            return 0;
        }
        if (bValidate)
            return 1;
        m_bCalibrationModeEnabled = pIn->ItemDataByName("EnableMode")->bValue;
        if (m_bCalibrationModeEnabled)
        {
            BKD_LOG(3, "BKD: Calibration Mode Enabled");
            RequestStatus();
        }
        else
        {
            BKD_LOG(3, "BKD: Calibration Mode Disabled");
        }
    }
    catch (...)
    {
        ThreadCancel::PassOn();
        BKD_LOG(1, "UnhandledException in CalibrationMode");
    }
    return 0;
}

long BrannockMultimediaDispenser::UpdateFirmware(ParameterList* pIn, bool bValidate)
{
    try
    {
        ParameterList expected;
        expected.Add(zelkString(), "FileName");
        zelkString strError;
        if (!BrannockWorkerInputsValid(expected, pIn, strError))
        {
            BKD_LOG(2, "Invalid Parameters specified for %s.  Error = %s", "UpdateFirmware", strError.c_str());
            return 0;
        }
        if (bValidate)
            return 1;
        const zelkString sFile = pIn->ItemDataByName("FileName")->strValue;
        if (sFile.empty())
        {
            BKD_LOG(2, "BKD:UpdateFirmware called with blank file name.");
            SendCashDeviceHardwareMessage("FirmwareUpdateFailed_BrannockMultimediaDispenser", "");
            return 0;
        }
        RequestFirmwareUpdate(sFile);
        // A refused request sent nothing and reported the failure.
        if (!m_bProcessingFirmwareUpdate)
            return 0;
        BKD_LOG(3, "BKD:UpdateFirmware Returned, update in progress");
        return 1;
    }
    catch (...)
    {
        ThreadCancel::PassOn();
        BKD_LOG(1, "BKD: UnhandledException in UpdateFirmware");
    }
    return 0;
}
