// The Brannock device's maintenance side: the initialisation-log request, calibration mode,
// and the hooks the dispatcher calls for errors, versions, sensor health and the log report.
// The error keys, the version entries, the firmware download and the log report are not
// built here: those hooks only log and report the end of the version collection.
#include <cstring>

#include "BrannockMultimediaDispenser.h"
#include "ParameterList.h"
#include "SupportFunc.h"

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
    BKD_LOG(3, "BKD: %d errors held from the dispenser thread", static_cast<int>(m_vErrors.size()));
}

void BrannockMultimediaDispenser::RequestVersionInfo()
{
    if (!m_bInitilized)
    {
        BKD_LOG(3, "BKD: RequestVersionInfo called before a status request occurred. No VersionInfo returned");
        return;
    }
    VersionInfoCollectionComplete();
}

void BrannockMultimediaDispenser::RequestEnableSensorTrans()
{
    BKD_LOG(3, "BKD: Requesting Sensor Trans Enabled");
}

void BrannockMultimediaDispenser::ProcessSensorHealthEX(const ARFSensorHealth_t&)
{
    BKD_LOG(3, "BKD: Sensor health received");
}

void BrannockMultimediaDispenser::RequestReadInitLog(int iCommand)
{
    ARFReadInitLogPrm_t prm;
    std::memset(&prm, 0, sizeof(prm));
    prm.operation = static_cast<ARF_RILog_cmd>(iCommand);
    prm.replaceUserData = 0;
    BKD_LOG(3, "BKD: Requesting ReadInitLog with Command %d", iCommand);
    SendDeviceCommand(static_cast<char>(BrannockCodes::kReadInitLog), reinterpret_cast<unsigned char*>(&prm),
                      sizeof(prm));
}

void BrannockMultimediaDispenser::ProcessReadInitLog(const ARFReadInitLogRepl_t&)
{
    BKD_LOG(3, "BKD: Process ReadInitLog");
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
        BKD_LOG(1, "UnhandledException in CalibrationMode");
    }
    return 0;
}

long BrannockMultimediaDispenser::UpdateFirmware(ParameterList* pIn, bool bValidate)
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
    // The download itself is not available on this device yet: refused, nothing sent.
    BKD_LOG(2, "BKD: UpdateFirmware refused: the firmware download is not available");
    return 0;
}
