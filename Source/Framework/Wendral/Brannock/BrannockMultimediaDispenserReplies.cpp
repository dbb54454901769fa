// The Brannock device's side of the thread messages: the reply dispatcher, the status
// requests and their poll, the cassette collection and check, and the error replies.
#include <cstring>

#include "BrannockMultimediaDispenser.h"
#include "CashDeviceManager.h"
#include "CassetteMapType.h"
#include "CassetteType.h"
#include "DataStorageContainer.h"
#include "DeviceThreadBase.h"
#include "StateDeviceThread.h"
#include "XMLDataWrapper.h"

#define BKD_LOG(level, ...) Log(level, __LINE__, __VA_ARGS__)

zelkString BrannockMultimediaDispenser::DisplayStrforCommandType(unsigned char* iCommand)
{
    if (iCommand == nullptr)
        return "UNKNOWN_TYPE";
    switch (iCommand[0])
    {
    case BrannockCodes::kRequestStatus:
        return "CAD_FBD_FDT_TO_FMD_REQUEST_STATUS";
    case BrannockCodes::kRequestCassetteInfo:
        return "CAD_FBD_FDT_TO_FMD_REQUEST_CASSETTE_INFO";
    case BrannockCodes::kDispenseAmount:
        return "CAD_FBD_FDT_TO_FMD_DISPENSE_AMOUNT";
    case BrannockCodes::kDeviceInit:
        return "CAD_FBD_FDT_TO_FMD_DEVICE_INIT";
    case BrannockCodes::kSensorTrans:
        return "CAD_FBD_FDT_TO_FMD_SENSOR_TRANS";
    case BrannockCodes::kFirmwareUpdate:
        return "CAD_FBD_FDT_TO_FMD_REQUEST_FIRMWARE_UPDATE";
    case BrannockCodes::kSensorHealthEx:
        return "CAD_FBD_FDT_TO_FMD_REQUEST_SENSORHEALTEX";
    case BrannockCodes::kReadInitLog:
        return "CAD_FBD_FDT_TO_FMD_REQUEST_READINITLOG";
    case BrannockCodes::kErrorOnLastRequest:
        return "CAD_FBD_FDT_TO_FMD_ERROR_ON_LAST_REQUEST";
    case BrannockCodes::kInitializeAttempt:
        return "CAD_FBD_INITIALIZE_DEVICE_ATTEMPT";
    default:
        return "UNKNOWN_TYPE";
    }
}

const unsigned char* BrannockMultimediaDispenser::Payload(unsigned char* chData, long nLength, int nNeeded)
{
    if (nLength - 1 < nNeeded)
    {
        BKD_LOG(2, "BKD: Reply %s refused: payload of %ld bytes, %d expected",
                DisplayStrforCommandType(chData).c_str(), nLength - 1, nNeeded);
        return nullptr;
    }
    return chData + 1;
}

zelkString BrannockMultimediaDispenser::ProcessDeviceData(unsigned char* chData, long nLength)
{
    zelkString strResult;
    if (chData == nullptr || nLength < 1)
        return strResult;
    BKD_LOG(4, "BKD: Process Device Data of Command: %s", DisplayStrforCommandType(chData).c_str());
    BKD_LOG(3, "CM-1: START GENERAL ERROR count for BD is %d", m_DeviceErrorList.GetStatusDetailLength());
    const unsigned char uCode = chData[0];
    // Every payload is read within the packet: a reply shorter than its record is refused.
    const int nNeeded = BrannockCodes::ReplyPayloadSize(uCode);
    const unsigned char* pPayload = nNeeded >= 0 ? Payload(chData, nLength, nNeeded) : nullptr;
    if (nNeeded >= 0 && pPayload == nullptr)
        return strResult;
    switch (uCode)
    {
    case BrannockCodes::kRequestStatus:
        if (std::memcmp(&m_strReply, pPayload, sizeof(m_strReply)) == 0)
        {
            m_bChanged = false;
        }
        else
        {
            std::memcpy(&m_strReply, pPayload, sizeof(m_strReply));
            m_bChanged = true;
        }
        strResult = ProcessStatus();
        SetPollTimer(m_bCalibrationModeEnabled ? s_pollLengths.ulCalibrationPollMs : s_pollLengths.ulPollMs);
        break;
    case BrannockCodes::kRequestCassetteInfo:
    {
        LogStatusMessage(__FILE__, __LINE__, false, true, "NOTE_CASSETTE_INFO_RESPONSE%d", m_iCassettePositon);
        ARFCassInfo_t info;
        std::memcpy(&info, pPayload, sizeof(info));
        ProcessCassetteReply(info);
        break;
    }
    case BrannockCodes::kDispenseAmount:
    {
        ARFDispByAmountRepl_t reply;
        std::memcpy(&reply, pPayload, sizeof(reply));
        return ProcessDispenseReply(reply);
    }
    case BrannockCodes::kDeviceInit:
    {
        ARFDevInitRepl_t reply;
        std::memcpy(&reply, pPayload, sizeof(reply));
        ProcessDeviceInitReply(reply);
        break;
    }
    case BrannockCodes::kSensorTrans:
        BKD_LOG(4, "BKD: Received a Sensor Trans reply (though not supposed to be sent)");
        break;
    case BrannockCodes::kFirmwareUpdate:
    {
        ARFDownloadRepl_t reply;
        std::memcpy(&reply, pPayload, sizeof(reply));
        SendCashDeviceHardwareMessage(reply.common.positive != 0
                                          ? "FirmwareUpdateSuccessful_BrannockMultimediaDispenser"
                                          : "FirmwareUpdateFailed_BrannockMultimediaDispenser",
                                      "");
        break;
    }
    case BrannockCodes::kSensorHealthEx:
    {
        ARFSensorHealth_t health;
        std::memcpy(&health, pPayload, sizeof(health));
        ProcessSensorHealthEX(health);
        break;
    }
    case BrannockCodes::kReadInitLog:
    {
        ARFReadInitLogRepl_t reply;
        std::memcpy(&reply, pPayload, sizeof(reply));
        ProcessReadInitLog(reply);
        strResult = BookDispenseOnRecord(reply);
        break;
    }
    case BrannockCodes::kErrorOnLastRequest:
    {
        BKDErrorStr error;
        std::memcpy(&error, pPayload, sizeof(error));
        ProcessErrorResponse(error);
        break;
    }
    case BrannockCodes::kInitializeAttempt:
        m_bCommInitialized = true;
        BKD_LOG(4, "BKD: Comm Device Initialized");
        if (m_bInitilized)
        {
            // The link was opened again after the dispenser was in use: start over.
            InitializeLocalData();
            RequestStatus();
        }
        break;
    default:
        BKD_LOG(1, "Invalid ProcessDeviceData message for BrannockMultimediaDispenser - %x", uCode);
        break;
    }
    if (!m_vErrors.empty())
        ReportErrorDetail();
    if (m_bReturnExternalStatusRequest || m_bChanged)
    {
        const int nErrors = m_DeviceErrorList.GetStatusDetailLength();
        if (nErrors > 0)
        {
            SetDispenserDeviceOnline(false);
            SetRespondedToDiagRequest(true);
            BKD_LOG(3, "CM-1: END GENERAL ERROR count for BD is %d", nErrors);
            strResult = "EVT_DEVICE_STATUS";
            SetRespondedToStatusRequest(true);
            BKD_LOG(3, "CASH: done creating BD error list...");
            SendCashDeviceError("");
        }
        else if (m_DeviceWarningList.GetStatusDetailLength() > 0)
        {
            BKD_LOG(3, "CM-1: BD reports %d warnings", m_DeviceWarningList.GetStatusDetailLength());
        }
    }
    return strResult;
}

zelkString BrannockMultimediaDispenser::ProcessDispenseReply(const ARFDispByAmountRepl_t& reply)
{
    KillTimer(CashMachineTimers::CMC_BKD_DISPENSE_INFO_TIMER);
    LogStatusMessage(__FILE__, __LINE__, false, true, "NOTE_DISPENSE_AMOUNT_RESPONSE");
    m_DispensedValue = static_cast<long>(reply.amountDispensed) * 100;
    int k = 0;
    for (const BKDCassetteStr& cassette : m_vCassetteInfo)
    {
        if (cassette.iPosition < 0 || cassette.iPosition >= kARFPositions)
        {
            ++k;
            continue;
        }
        const int n = reply.dispensed[cassette.iPosition];
        const int r = reply.rejected[cassette.iPosition];
        // The dispenser counted each note it picked, paid or rejected, and each rejected one.
        m_aPickCounters[cassette.iPosition] += static_cast<uint32_t>(n + r);
        m_aRejectCounters[cassette.iPosition] = static_cast<uint16_t>(m_aRejectCounters[cassette.iPosition] + r);
        if (n != 0)
        {
            AddDispenseDetail(cassette.iCassetteDenomination, n, 0, false);
            LogStatusMessage(__FILE__, __LINE__, false, true,
                             "Dispense-%d-Count:%d,Dispense-%d-Denom:%d,Dispense-%d-Letter:%s", k, n, k,
                             cassette.iCassetteDenomination, k, cassette.sCassetteConfigDecode.c_str());
            BKD_LOG(3, "BKD: Added DispenseDetail CassetteName: %d Amount: %d", cassette.iCassetteDenomination, n);
        }
        if (r != 0)
        {
            AddRejectDetail(cassette.iCassetteDenomination, r, 0, false);
            LogStatusMessage(__FILE__, __LINE__, false, true, "Reject-%d-Count:%d,Reject-%d-Denom:%d,Reject-%d-Letter:%s",
                             k, r, k, cassette.iCassetteDenomination, k, cassette.sCassetteConfigDecode.c_str());
            BKD_LOG(3, "BKD: Added RejectDetail CassetteName: %d Amount: %d", cassette.iCassetteDenomination, r);
        }
        ++k;
    }
    // The reply's books and its error in one save, before anything is reported; nothing is
    // reported that the file does not hold, and the time-out then fails the dispense.
    bool bSaved = true;
    DataStorageContainer* pStore = PersistedContainer();
    if (pStore != nullptr)
    {
        const zelkString sError =
            reply.common.positive != 0
                ? zelkString()
                : XMLDataWrapper::EnsureValidXMLString(
                      zelkString(reply.common.chErrCode, strnlen(reply.common.chErrCode, sizeof(reply.common.chErrCode))));
        pStore->BeginGroup();
        bSaved = pStore->SetStrDataContent(GetPersistDataPath("/LastNoteDispenseDetail").c_str(),
                                           GetDispensedDetail().c_str()) &&
                 pStore->SetStrDataContent(GetPersistDataPath("/LastNoteRejectDetail").c_str(),
                                           GetRejectDetail().c_str()) &&
                 pStore->SetStrDataContent(GetPersistDataPath("/LastDispenseErrorText").c_str(), sError.c_str()) &&
                 pStore->SetStrDataContent(GetPersistDataPath(kBrannockOnRecordPath).c_str(), "");
        bSaved = pStore->EndGroup() && bSaved;
    }
    m_bDispensing = false;
    if (!bSaved)
    {
        BKD_LOG(1, "BKD: Dispense reply could not be saved; nothing reported");
        SetDispenserState(CashMachineDeviceDispenserStateEnum::CMC_DISPENSER_ERROR);
        return zelkString();
    }
    KillTimer(CashMachineTimers::CMC_BILL_DISPENSER_TIMEOUT);
    // The completion carries this reply's notes: it goes out once they are booked.
    if (m_Parent != nullptr)
        m_Parent->SendDispenseComplete(-1, -1, "", GetDispensedDetail(), GetRejectDetail(), "", "",
                                       "InterimNoteDispenseComplete");
    SetDispenserState(CashMachineDeviceDispenserStateEnum::CMC_DISPENSE_COMPLETE);
    SetDispenseDetailPending(false);
    BKD_LOG(4, "BKD: Dispense Details Received");
    return "EVT_DISPENSE_RESPONSE";
}

void BrannockMultimediaDispenser::ProcessDeviceInitReply(const ARFDevInitRepl_t& reply)
{
    m_bRequestCassetteInfo = false;
    if (m_bErrorDetected && reply.common.positive == 1)
    {
        m_bErrorDetected = false;
        BKD_LOG(3, "BKD: Errors Cleared for Bill Dispenser");
    }
    if (m_bInitilized)
    {
        BKD_LOG(4, "BKD: RequestVersionInfo called to refresh diags version info");
        RequestVersionInfo();
        return;
    }
    m_bInitilized = true;
    BKD_LOG(4, "BKD:  Device Initialized");
    SetDeviceInitialized(true);
    RequestReadInitLog(ARF_RIL_READ_ONLY);
    RequestEnableSensorTrans();
    RequestStatus();
}

// ---- Status requests and the poll ----

void BrannockMultimediaDispenser::RequestStatus()
{
    KillTimer(CashMachineTimers::CMC_BKD_POLL_STATUS_TIMER);
    if (!m_bCommInitialized)
    {
        BKD_LOG(3, "BKD: Comm not Initialized, resetting timer to 5 second for retry");
        SetPollTimer(s_pollLengths.ulOpenRetryMs);
        SendDeviceCommand(static_cast<char>(BrannockCodes::kInitializeAttempt), nullptr, 0);
        return;
    }
    if (m_bRequestCassetteInfo)
    {
        BKD_LOG(3, "BKD: Processing CassetteInfo on Status Request, repoll in 1 second");
        SetPollTimer(s_pollLengths.ulCollectionPollMs);
        return;
    }
    if (!m_bInitilized)
    {
        BKD_LOG(3, "BKD: Updating Request CassetteInfo to true on Init");
        m_bRequestCassetteInfo = true;
    }
    KillTimer(CashMachineTimers::CMC_BKD_POLL_STATUS_TIMER);
    m_bReturnExternalStatusRequest = true;
    BKD_LOG(3, "BKD: RequestStatus");
    SendDeviceCommand(static_cast<char>(BrannockCodes::kRequestStatus), nullptr, 0);
}

void BrannockMultimediaDispenser::InternalRequestStatus()
{
    RequestStatus();
    BKD_LOG(3, "BKD: InternalRequestStatus");
    m_bReturnExternalStatusRequest = false;
}

// ---- Cassettes ----

BKDCassetteStr BrannockMultimediaDispenser::InitializeBlankCassetteData()
{
    return BKDCassetteStr{false, 0, "", "", 0, -1, 0, 0, 0, 0, false};
}

BKDCassetteStr BrannockMultimediaDispenser::FindCassettebyNumber(int iPosition)
{
    for (const BKDCassetteStr& cassette : m_vCassetteInfo)
    {
        if (cassette.iPosition == iPosition)
            return cassette;
    }
    BKD_LOG(2, "BKD: Unable to find CassetteInformation in Vector, by Position: %d", iPosition);
    return InitializeBlankCassetteData();
}

void BrannockMultimediaDispenser::SetCassettebyData(BKDCassetteStr sData)
{
    for (BKDCassetteStr& cassette : m_vCassetteInfo)
    {
        if (cassette.iPosition == sData.iPosition)
        {
            cassette = sData;
            return;
        }
    }
    BKD_LOG(2, "BKD: Unable to set CassetteInformation in Vector, by CassetteNumber: %d", sData.iPosition);
}

bool BrannockMultimediaDispenser::RequestCassetteInfo()
{
    if (m_iCassettePositon > kPositions - 1)
    {
        m_iCassettePositon = 0;
        BKD_LOG(3, "BKD: Called RequestCassetteInfo with no more Cassettes to process");
        return false;
    }
    unsigned char uCassette = m_strReply.common.cassReg[m_iCassettePositon];
    SendDeviceCommand(static_cast<char>(BrannockCodes::kRequestCassetteInfo), &uCassette, 1);
    LogStatusMessage(__FILE__, __LINE__, false, true, "NOTE_REQUEST_CASSETTE_INFO%d", m_iCassettePositon);
    ++m_iCassettePositon;
    return true;
}

void BrannockMultimediaDispenser::ProcessCassetteReply(const ARFCassInfo_t& info)
{
    const int nPosition = m_iCassettePositon - 1;
    if (nPosition >= 0 && nPosition < kPositions && info.cassType != 0)
    {
        BKDCassetteStr cassette = FindCassettebyNumber(nPosition);
        const bool bNew = cassette.iPosition == -1;
        cassette.iPosition = nPosition;
        cassette.iCassetteType = info.cassType;
        cassette.cassReg = m_strReply.common.cassReg[nPosition];
        DecodeBrannockCassetteData(cassette);
        cassette.bLowSensor = info.lowSensor != 0;
        if (bNew)
        {
            m_vCassetteInfo.push_back(cassette);
            BKD_LOG(4, "BKD: Added new Cassette in Position: %d Type %d LowSensor %d", nPosition, info.cassType,
                    info.lowSensor);
        }
        else
        {
            SetCassettebyData(cassette);
            BKD_LOG(4, "BKD: Updated Cassette in Position: %d Type %d LowSensor %d", nPosition, info.cassType,
                    info.lowSensor);
        }
    }
    if (!RequestCassetteInfo())
        RequestDeviceInit();
}

void BrannockMultimediaDispenser::DecodeBrannockCassetteData(BKDCassetteStr& sData)
{
    CassetteMapType* pMap = GetCassetteConfig("");
    if (pMap == nullptr)
    {
        BKD_LOG(2, "BKD: Unable to load CassetteConfig Map");
        return;
    }
    if (sData.iPosition == -1)
    {
        BKD_LOG(2, "BKD: Decode Cassette called with an uninitialized Cassette Object");
        return;
    }
    if (sData.iCassetteType < 1 || sData.iCassetteType > 8)
    {
        BKD_LOG(2, "BKD: Unknown CassetteConfigDecode: %d", sData.iCassetteType);
        return;
    }
    sData.sCassetteConfigDecode = zelkString(1, static_cast<char>('A' + sData.iCassetteType - 1));
    CassetteType* pCassette = pMap->GetCassette(sData.sCassetteConfigDecode);
    if (pCassette == nullptr)
    {
        BKD_LOG(2, "BKD: Cassette not found in CassetteMap, %s", sData.sCassetteConfigDecode.c_str());
        return;
    }
    sData.sDisplay = pCassette->GetDisplay();
    sData.iCassetteDenomination = static_cast<int>(pCassette->GetValue());
    sData.iBillThickness = static_cast<int>(pCassette->GetBillThickness());
    sData.iLongThreshold = static_cast<int>(pCassette->GetLongThreshold());
    sData.iShortThreshold = static_cast<int>(pCassette->GetShortThreshold());
}

bool BrannockMultimediaDispenser::ValidateCassettes()
{
    bool bResult = true;
    BKD_LOG(4, "BKD: ValidateCassettes Phase 1 - Process current cassettes vs Previous Status");
    int nPresent = 0;
    for (int nPos = 0; nPos < kPositions; ++nPos)
    {
        const uint8_t uReg = m_strReply.common.cassReg[nPos];
        const bool bPresent = uReg != 0 && uReg != '0';
        if (bPresent)
            ++nPresent;
        const BKDCassetteStr cassette = FindCassettebyNumber(nPos);
        if (cassette.iPosition == -1 && bPresent)
        {
            m_bRequestCassetteInfo = true;
            BKD_LOG(3, "BKD: Cassette config has been added from last status.");
        }
        else if (cassette.iPosition != -1 && cassette.cassReg != uReg)
        {
            BKD_LOG(3, "BKD: Cassette config has changed from last status.");
            m_bRequestCassetteInfo = true;
        }
    }
    if (nPresent != static_cast<int>(m_vCassetteInfo.size()))
    {
        BKD_LOG(3, "BKD: Cassette count has changed from last status old: %d, new: %d",
                static_cast<int>(m_vCassetteInfo.size()), nPresent);
        m_bRequestCassetteInfo = true;
    }
    CassetteMapType* pMap = GetCassetteConfig("");
    if (pMap != nullptr)
    {
        BKD_LOG(4, "BKD: ValidateCassettes Phase 2 - Check Current Cassettes against Config - for Invalid Config");
        for (const BKDCassetteStr& cassette : m_vCassetteInfo)
        {
            if (cassette.iPosition == -1)
            {
                BKD_LOG(2, "BKD: Invalid Cassette found in Vector");
                break;
            }
            bool bValid = false;
            for (char cLetter = 'A'; cLetter <= 'H' && !bValid; ++cLetter)
            {
                CassetteType* pConfigured = pMap->GetCassette(zelkString(1, cLetter));
                bValid = pConfigured != nullptr && pConfigured->GetEnabled() &&
                         pConfigured->GetValue() == cassette.iCassetteDenomination;
            }
            if (!bValid)
            {
                BKD_LOG(2, "BKD: Cassette %s of value %d is invalid", cassette.sCassetteConfigDecode.c_str(),
                        cassette.iCassetteDenomination);
                AddDeviceErrorDetail(true, "INVALID_CASSETTE", nullptr, nullptr, nullptr, true);
            }
        }
        BKD_LOG(4, "BKD: ValidateCassettes Phase 3 - Check Current Cassettes against Config - for Missing Cassettes");
        for (char cLetter = 'A'; cLetter <= 'H'; ++cLetter)
        {
            CassetteType* pConfigured = pMap->GetCassette(zelkString(1, cLetter));
            if (pConfigured == nullptr || !pConfigured->GetEnabled())
                continue;
            bool bMatched = false;
            for (const BKDCassetteStr& cassette : m_vCassetteInfo)
            {
                if (cassette.iPosition == -1)
                {
                    BKD_LOG(2, "BKD: Invalid Cassette found in Vector");
                    break;
                }
                if (cassette.iCassetteDenomination == pConfigured->GetValue())
                {
                    bMatched = true;
                    break;
                }
            }
            if (!bMatched)
            {
                BKD_LOG(2, "BKD: Warning Cassette %c is not present.", cLetter);
                AddDeviceErrorDetail("CASSETTE_OUT", pConfigured->GetDisplay().c_str());
                bResult = false;
            }
        }
    }
    BKD_LOG(4, "BKD: ValidateCassettes Phase 4 - Check Current Cassettes for empty condition");
    for (const BKDCassetteStr& cassette : m_vCassetteInfo)
    {
        if (!cassette.bEmpty)
            continue;
        zelkString strCode;
        strCode.Format("%d100", cassette.iPosition + 1);
        BKD_LOG(2, "BKD: Warning Cassette %s is empty.", cassette.sCassetteConfigDecode.c_str());
        AddDeviceErrorDetail("CASSETTE_PICKER_FAULT", cassette.sDisplay.c_str(), strCode.c_str());
        bResult = false;
    }
    if (m_bRequestCassetteInfo)
    {
        BKD_LOG(3, "BKD: Repolling for the new Cassette information");
        m_vCassetteInfo.clear();
        RequestCassetteInfo();
        bResult = false;
    }
    return bResult;
}

// ---- Errors ----

zelkString BrannockMultimediaDispenser::TranslateErrorMessage(int iErrorMessage, zelkString& sDetails)
{
    static const char* const kNames[][2] = {
        {"ARF_ERR_SYSTEM", "Send, Receive, etc. error"},
        {"ARF_ERR_CANTOPENPORT", "Cannot open COM port"},
        {"ARF_ERR_CMDRUNNING", "Another call is running, synchronization error"},
        {"ARF_ERR_DECODING", "Bad response"},
        {"ARF_ERR_BADPARAMETER", "Invalid parameter"},
        {"ARF_ERR_TIMEOUT", "No connection"},
        {"ARF_ERR_NOT_SUPPORTED", "The function is not supported"},
        {"ARF_ERR_CANTDISPENSE", "Cannot dispense (probably cassette is empty)"},
        {"ARF_ERR_CANTMIX", "Impossible to mix the amount specified from denomincation specified"},
        {"ARF_ERR_MECHERR", "Mechanical error on dispense operation"},
        {"ARF_ERR_FRMFILE", "Firmware file not found during the firmware update operation."},
        {"ARF_ERR_ALREADYOPEN", "DLL is already initialized"},
        {"ARF_ERR_NOT_INITIALIZED", "DLL is not initialized"},
        {"ARF_ERR_TERMINATED", "DLL closed and call terminated"},
        {"ARF_ERR_COMMS", "line error"},
        {"ARF_ERR_SEQUENCE", "DLL error"},
        {"ARF_ERR_NOT_REGISTERED", "Unknown"},
        {"ARF_ERR_INVALID_HANDLE", "Unknown"},
    };
    const int nCount = static_cast<int>(sizeof(kNames) / sizeof(kNames[0]));
    if (iErrorMessage < 1 || iErrorMessage > nCount)
    {
        sDetails = "NOT_DEFINED";
        return "NOT_DEFINED";
    }
    sDetails = kNames[iErrorMessage - 1][1];
    return kNames[iErrorMessage - 1][0];
}

bool BrannockMultimediaDispenser::AddErrorDetail(const BKDErrorDetailStr& sDetail)
{
    for (const BKDErrorDetailStr& held : m_vErrors)
    {
        if (held.sErrorCode == sDetail.sErrorCode)
            return false;
    }
    BKD_LOG(3, "BKD: ErrorCode %s added to Error List", sDetail.sErrorCode.c_str());
    m_vErrors.push_back(sDetail);
    m_bErrorDetected = true;
    return true;
}

void BrannockMultimediaDispenser::ClearErrorDetail()
{
    m_vErrors.clear();
    BKD_LOG(3, "BKD: Emptied the ErrorDetail List");
}

void BrannockMultimediaDispenser::ProcessErrorResponse(BKDErrorStr sData)
{
    zelkString sDescription;
    const zelkString sName = TranslateErrorMessage(sData.iErrorCode, sDescription);
    BKDErrorDetailStr detail;
    detail.cMessageType = sData.cMessageType;
    detail.iFunctionReturnCode = sData.iErrorCode;
    detail.sErrorCode =
        XMLDataWrapper::EnsureValidXMLString(zelkString(sData.chErrCode, strnlen(sData.chErrCode, sizeof(sData.chErrCode))));
    detail.sFunctionReturnCode = sName;
    detail.sFunctionReturnDetail = sDescription;
    if (detail.sErrorCode != "FC00")
    {
        if (AddErrorDetail(detail))
        {
            BKD_LOG(3, "BKD: Added error to list");
            m_bChanged = true;
        }
    }
    else
    {
        BKD_LOG(2, "BKD: Skipping adding error to list, Sending Dispense 0, and Re-Init due to FC00 Error.  Following "
                   "Vendor Notes to clear");
        ARFDispByAmountPrm_t prm;
        std::memset(&prm, 0, sizeof(prm));
        prm.autoSubstitute = 1;
        prm.mixType = ARF_MIX_MINBILLS;
        for (int nWeight = 0; nWeight < 6; ++nWeight)
            prm.weights[nWeight] = 1;
        prm.progress = &m_iActiveDispenseProgress;
        SendDeviceCommand(static_cast<char>(BrannockCodes::kDispenseAmount), reinterpret_cast<unsigned char*>(&prm),
                          sizeof(prm));
        m_bCommInitialized = false;
        RequestStatus();
    }
    if (sData.bRetry == 0)
        return;
    BKD_LOG(2, "BKD: Error Message %s: Detail: %s for message: %X", sName.c_str(), sDescription.c_str(),
            sData.cMessageType);
    if (sData.cMessageType == BrannockCodes::kRequestStatus)
    {
        BKD_LOG(2, "BKD: RequestStatus failed with Err: %d , but issued a retry command", sData.iErrorCode);
        if (sData.iErrorCode == ARF_ERR_SYSTEM || sData.iErrorCode == ARF_ERR_TIMEOUT)
            m_bCommInitialized = false;
        InternalRequestStatus();
    }
    else if (sData.cMessageType == BrannockCodes::kInitializeAttempt)
    {
        m_bCommInitialized = false;
        BKD_LOG(2, "BKD: Comm will not initialize, Device in Error");
        SetDispenserState(CashMachineDeviceDispenserStateEnum::CMC_DISPENSER_ERROR);
        SetDispenserDeviceOnline(false);
        SendErrorToUI("OFFLINE");
        BKD_LOG(2, "BKD: Device Connection Failed to Initialize %d %s", sData.iErrorCode, sName.c_str());
    }
    else
    {
        BKD_LOG(2, "BKD: Unknown Messsage %X", sData.cMessageType);
    }
}
