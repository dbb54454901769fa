// The server's error and warning lists: their entries become the device's error and
// warning entries under the keys the application knows, and a changed list is reported.
#include "BNRNoteHandler.h"

#include <memory>

#include "CashDeviceManager.h"
#include "XMLDataWrapper.h"

#define BNR_LOG(level, ...) CashLog(level, __FILE__, __LINE__, __VA_ARGS__)

namespace
{
struct BnrKeyRow
{
    const char* szServerKey;
    const char* szGuiKey;
};

// Server keys with their own application key; the first match applies.
const BnrKeyRow kBnrKeyTable[] = {
    {"deviceStatus-XFS_S_CDR_DS_OFF_LINE", "BNR_COMMUNICATION_ERROR"},
    {"SYSTEM_cashbox-errorCode-CEC_SHUTTER_CLOSED", "BNR_CASH_BOX_UNARMED"},
    {"deviceStatus-XFS_S_CDR_DS_USER_ERROR", "BNR_KEY_TURNED_OR_DOOR_OPEN"},
    {"System_errorCode-SEC_UNLOCKED", "BNR_KEY_TURNED_OR_DOOR_OPEN"},
    {"System_errorCode-SEC_OPENED", "BNR_KEY_TURNED_OR_DOOR_OPEN"},
    {"SYSTEM_mainModule-errorCode-MMEC_OPENED", "BNR_KEY_TURNED_OR_DOOR_OPEN"},
    {"SYSTEM_spine-errorCode-MODEC_OPENED", "BNR_KEY_TURNED_OR_DOOR_OPEN"},
    {"SYSTEM_cashbox-operationalStatus-OS_NOT_OPERATIONAL", "BNR_CASH_BOX_REMOVED"},
    {"SYSTEM_cashbox-errorCode-CEC_MODULE_MISSING", "BNR_CASH_BOX_REMOVED"},
    {"SYSTEM_loader-operationalStatus-OS_NOT_OPERATIONAL", "BNR_LOADER_REMOVED"},
    {"SYSTEM_loader-errorCode-MODEC_MISSING_MODULE", "BNR_LOADER_REMOVED"},
    {"deviceStatus-XFS_S_CDR_DS_HARDWARE_ERROR", "BNR_HARDWARE_ERROR"},
    {"SYSTEM_mainModule-billTransportStatus-BTS_BILL_STOP", "BNR_RECOGNITION_SENSOR_SPINE_JAMMED"},
    {"SYSTEM_mainModule-billTransportStatus-BTS_BILL_JAM", "BNR_RECOGNITION_SENSOR_SPINE_JAMMED"},
    {"SYSTEM_mainModule-billTransportStatus-BTS_BILL_ERROR", "BNR_RECOGNITION_SENSOR_SPINE_JAMMED"},
    {"SYSTEM_mainModule-billTransportStatus-BTS_TRANSPORT_ERROR", "BNR_RECOGNITION_SENSOR_SPINE_JAMMED"},
    {"SYSTEM_billTransportStatus-BTS_BILL_STOP", "BNR_RECOGNITION_SENSOR_JAMMED"},
    {"SYSTEM_billTransportStatus-BTS_BILL_JAM", "BNR_RECOGNITION_SENSOR_JAMMED"},
    {"SYSTEM_billTransportStatus-BTS_BILL_ERROR", "BNR_RECOGNITION_SENSOR_JAMMED"},
    {"SYSTEM_billTransportStatus-BTS_TRANSPORT_ERROR", "BNR_RECOGNITION_SENSOR_JAMMED"},
    {"SYSTEM_spine-billTransportStatus-BTS_BILL_STOP", "BNR_SPINE_JAMMED"},
    {"SYSTEM_spine-billTransportStatus-BTS_BILL_JAM", "BNR_SPINE_JAMMED"},
    {"SYSTEM_spine-billTransportStatus-BTS_BILL_ERROR", "BNR_SPINE_JAMMED"},
    {"SYSTEM_spine-billTransportStatus-BTS_TRANSPORT_ERROR", "BNR_SPINE_JAMMED"},
    {"SYSTEM_loader-billTransportStatus-BTS_BILL_STOP", "BNR_LOADER_JAMMED"},
    {"SYSTEM_loader-billTransportStatus-BTS_BILL_JAM", "BNR_LOADER_JAMMED"},
    {"SYSTEM_loader-billTransportStatus-BTS_BILL_ERROR", "BNR_LOADER_JAMMED"},
    {"SYSTEM_loader-billTransportStatus-BTS_TRANSPORT_ERROR", "BNR_LOADER_JAMMED"},
};
} // namespace

zelkString BNRNoteHandler::EntryParameter(XMLDataWrapper* pList, int nNumber)
{
    zelkString sDenom;
    sDenom.Format("Denom%d", nNumber);
    const zelkString sDenomText = pList->GetDataStr(sDenom.c_str(), FALSE);
    if (!sDenomText.empty())
        return CurrencyText(ReadNumber(sDenomText));
    zelkString sParm;
    sParm.Format("Parm%d", nNumber);
    return pList->GetDataStr(sParm.c_str(), FALSE);
}

bool BNRNoteHandler::BNR_ProcessWarningsAndErrors(const zelkString& strXmlStatusData, bool bProcessErrrors)
{
    std::unique_ptr<XMLDataWrapper> pDoc(ParseText(strXmlStatusData));
    if (!pDoc)
    {
        BNR_LOG(2, "BNR::ProcessWarningsAndErrors(): Error Loading XML Data");
        return true;
    }
    if (bProcessErrrors)
    {
        m_iHardwareErrorThresholdCount = 0;
        m_iHardwareErrorProcessedCount = 0;
    }
    const char* szQuery = bProcessErrrors ? "//HardwareErrors/Error" : "//HardwareWarnings/Warning";
    if (!pDoc->LoadNodeList(szQuery, TRUE) || pDoc->GetNodeListlength() == 0)
    {
        if (bProcessErrrors)
            BNR_LOG(2, "BNR::No Entries in the Error List: %s ", strXmlStatusData.c_str());
        else
            BNR_LOG(2, "BNR::No Entries in the Warning List: %s ", strXmlStatusData.c_str());
        return true;
    }
    for (int i = 0; i < pDoc->GetNodeListlength(); ++i)
    {
        if (bProcessErrrors)
            ++m_iHardwareErrorProcessedCount;
        if (!pDoc->SetActiveNodeFromListItem(i))
            continue;
        const zelkString sMessage = pDoc->GetDataStr("Message", FALSE);
        const zelkString sKey = pDoc->GetDataStr("Key", FALSE);
        if (bProcessErrrors)
        {
            const bool bThreshold = sKey == "BNR_LOW_NOTE_ERROR";
            if (bThreshold)
                ++m_iHardwareErrorThresholdCount;
            UpdateHardwareStatus(NoteHandlerAction_SendOnChange,
                                 bThreshold ? NoteHandler_SOFTWARE_ERROR : NoteHandler_HARDWARE_ERROR,
                                 NoteHandler_Busy_NoChange, __LINE__);
        }
        const zelkString sParm1 = EntryParameter(pDoc.get(), 1);
        const zelkString sParm2 = EntryParameter(pDoc.get(), 2);
        const zelkString sParm3 = EntryParameter(pDoc.get(), 3);
        BNR_LOG(3, "BNR::ProcessWarningsAndErrors():RepErr: '%s', '%s', '%s', '%s', '%s'", sMessage.c_str(),
                sKey.c_str(), sParm1.c_str(), sParm2.c_str(), sParm3.c_str());
        bool bSevere = false;
        zelkString sGuiKey, sGuiParm1, sGuiParm2, sGuiParm3;
        ConvertNoteRecyclerErrorMessagesToGuiErrorMessage(bProcessErrrors ? 'E' : 'W', bSevere, sGuiKey, sGuiParm1,
                                                          sGuiParm2, sGuiParm3, sKey, sParm1, sParm2, sParm3);
        if (bProcessErrrors)
        {
            AddDeviceErrorDetail(bSevere, sGuiKey.c_str(), sGuiParm1.c_str(), sGuiParm2.c_str(), sGuiParm3.c_str(),
                                 m_bNewErrorDetected);
            m_bNewErrorDetected = false;
        }
        else
        {
            AddDeviceWarningDetail(m_bNewWarningDetected, sGuiKey.c_str(), sGuiParm1.c_str(), sGuiParm2.c_str(),
                                   sGuiParm3.c_str());
        }
    }
    if (!bProcessErrrors)
        m_bNewWarningDetected = false;
    return true;
}

void BNRNoteHandler::ConvertNoteRecyclerErrorMessagesToGuiErrorMessage(
    char cErrorOrWarning, bool& bSevere, zelkString& sGuiKey, zelkString& sGuiParm1, zelkString& sGuiParm2,
    zelkString& sGuiParm3, const zelkString& sKey, const zelkString& sParm1, const zelkString& sParm2,
    const zelkString& sParm3)
{
    BNR_LOG(4, "BNR::TranslatedMessage( Source '%s','%s','%s','%s')", sKey.c_str(), sParm1.c_str(), sParm2.c_str(),
            sParm3.c_str());
    const bool bError = cErrorOrWarning == 'E';
    bSevere = bError;
    sGuiKey = bError ? "BNR_HARDWARE_ERROR" : "BNR_HARDWARE_WARNING";
    sGuiParm1 = sKey;
    sGuiParm2.clear();
    for (const zelkString* pParm : {&sParm1, &sParm2, &sParm3})
        if (!pParm->empty())
            sGuiParm2 += ":" + *pParm;
    sGuiParm3.clear();

    if (sKey == "BNR_LOW_NOTE_ERROR" || sKey == "BNR_LOW_NOTE_WARNING")
    {
        sGuiKey = sKey;
        sGuiParm1 = sParm1;
        sGuiParm2 = sParm2;
        sGuiParm3 = sParm3;
    }
    else
    {
        const BnrKeyRow* pRow = nullptr;
        for (const BnrKeyRow& row : kBnrKeyTable)
        {
            if (sKey == row.szServerKey)
            {
                pRow = &row;
                break;
            }
        }
        if (pRow != nullptr)
        {
            sGuiKey = pRow->szGuiKey;
            if (sKey == "deviceStatus-XFS_S_CDR_DS_HARDWARE_ERROR")
                bSevere = true;
        }
        else if (sKey == "SYSTEM_mainModule-operationalStatus-OS_NOT_OPERATIONAL")
        {
            sGuiKey = sParm1 == "CB" && sParm2 == "XFS_C_CDR_LCU_INOP" ? "BNR_CASH_BOX_FULL" : "BNR_NOT_OPERATIONAL";
        }
        else if (sKey == "SYSTEM_cashbox-operationalStatus-BSS_FULL")
        {
            sGuiKey = "BNR_CASH_BOX_FULL";
        }
        else if (sKey.compare(0, 15, "InterfaceError:") == 0 || sKey.compare(0, 13, "deviceStatus-") == 0)
        {
            sGuiKey = "BNR_COMMUNICATION_ERROR";
        }
    }
    BNR_LOG(4, "BNR::TranslatedMessage( Result '%s','%s','%s','%s')", sGuiKey.c_str(), sGuiParm1.c_str(),
            sGuiParm2.c_str(), sGuiParm3.c_str());
}

bool BNRNoteHandler::BNR_SendBufferedStatusData(const zelkString& sCalledBy, bool bRefreshHardwareErrorsAndWarnings)
{
    if (bBNR_SimulateLinuxOnline)
    {
        BNR_SimulateDeviceForTesting("SendOnline", "BNR_SendBufferedStatusData");
        return true;
    }
    BNR_LOG(3, "BNR::BNR_SendBufferedStatusData( %s ), RecyclerStatus=%s/%s", sCalledBy.c_str(),
            GetRecyclerHardwareStateString(m_eNoteHandlerCurrentHardwareStatus, true).c_str(),
            GetRecyclerHardwareStateString(m_eNoteHandlerSentGuiHardwareStatus, true).c_str());
    bool bOnlineDeviceStatusSent = false;
    const bool bForceProcessingOfErrors = m_DeviceErrorList.GetStatusDetailLength() != m_iLastHardwareErrors ||
                                          m_sLastHardwareErrors != m_sLastHardwareErrorsSent;
    bool bGoToWarnings = false;
    bool bGoToOnline = false;
    if (!bForceProcessingOfErrors && !bRefreshHardwareErrorsAndWarnings)
    {
        bOnlineDeviceStatusSent = false;
        bGoToWarnings = true;
    }
    if (!bGoToWarnings)
    {
        if (m_iLastHardwareErrors > 0)
        {
            m_DeviceWarningList.ResetDataMembers();
            m_iLastHardwareWarnings = 0;
            m_sLastHardwareWarnings.clear();
            m_sLastHardwareWarningsSent.clear();
        }
        if (bForceProcessingOfErrors && m_DeviceErrorList.GetStatusDetailLength() > 0)
        {
            if (m_Parent != nullptr && m_Parent->GetDevicesDisabled())
                BNR_LOG(3, "BNR::SendBufferedStatusData() - ResetDeviceErrorList skipped due to disable");
            else
                m_DeviceErrorList.ResetDataMembers();
        }
        if (m_iLastHardwareErrors <= 0)
        {
            m_sLastHardwareErrors.clear();
            m_sLastHardwareErrorsSent.clear();
            bOnlineDeviceStatusSent = false;
        }
        else
        {
            if (m_sLastHardwareErrorsSent != m_sLastHardwareErrors)
            {
                m_bNewErrorDetected = true;
                m_sLastHardwareErrorsSent = m_sLastHardwareErrors;
            }
            BNR_ProcessWarningsAndErrors(m_sLastHardwareErrors, true);
            BNR_LOG(3, "BNR::BNR_SendBufferedStatusData() - Calling SendCashDeviceError() : Count = %d",
                    m_DeviceErrorList.GetStatusDetailLength());
            SendCashDeviceError("");
            bOnlineDeviceStatusSent = true;
        }
        if (bForceProcessingOfErrors)
            bGoToOnline = true;
    }
    bool bWarningsSent = false;
    if (!bGoToOnline)
    {
        const bool bForceProcessingOfWarnings =
            m_DeviceWarningList.GetStatusDetailLength() != m_iLastHardwareWarnings ||
            m_sLastHardwareWarnings != m_sLastHardwareWarningsSent;
        if (bForceProcessingOfWarnings)
            m_bNewWarningDetected = true;
        if (bForceProcessingOfWarnings || bRefreshHardwareErrorsAndWarnings)
        {
            if (m_iLastHardwareWarnings != 0)
            {
                m_DeviceWarningList.ResetDataMembers();
                if (m_sLastHardwareWarningsSent != m_sLastHardwareWarnings)
                {
                    m_sLastHardwareWarningsSent = m_sLastHardwareWarnings;
                    m_bNewWarningDetected = true;
                }
                BNR_ProcessWarningsAndErrors(m_sLastHardwareWarnings, false);
                BNR_LOG(3, "BNR::BNR_SendBufferedStatusData() - Calling SendCashDeviceWarning() : Count = %d",
                        m_DeviceWarningList.GetStatusDetailLength());
                SendCashDeviceWarning();
                bWarningsSent = true;
            }
            else
            {
                m_sLastHardwareWarnings.clear();
                m_sLastHardwareWarningsSent.clear();
                m_DeviceWarningList.ResetDataMembers();
                m_bNewWarningDetected = true;
            }
        }
    }
    if (!bWarningsSent && !bOnlineDeviceStatusSent)
    {
        SetAcceptorDeviceOnline(m_bStatus_BNR_Acceptor_Online);
        BNR_LOG(3, "BNR::BNR_SendBufferedStatusData() - Send Updated Device Status : SetAcceptorDeviceOnline(%s)",
                m_bStatus_BNR_Acceptor_Online ? "true" : "false");
        SetDispenserDeviceOnline(m_bStatus_BNR_Dispenser_Online);
        BNR_LOG(3, "BNR::BNR_SendBufferedStatusData() - Send Updated Device Status : SetDispenserDeviceOnline(%s)",
                m_bStatus_BNR_Dispenser_Online ? "true" : "false");
    }
    const bool bNoErrors = m_DeviceErrorList.GetStatusDetailLength() == 0;
    if (m_bStatus_BNR_Acceptor_OK && bNoErrors)
        AddResponseBits(CAD_BILL_ACCEPTOR_OK);
    if (m_bStatus_BNR_Acceptor_Error)
        AddResponseBits(CAD_BILL_ACCEPTOR_ERROR);
    if (m_bStatus_BNR_Dispenser_OK && bNoErrors)
        AddResponseBits(CAD_BILL_DISPENSER_OK);
    if (m_bStatus_BNR_Dispenser_Error)
        AddResponseBits(CAD_BILL_DISPENSER_ERROR);
    SetRespondedToDiagRequest(true);
    if (m_bHardwareStatusReceived)
    {
        AddResponseBits(CAD_BILL_DISPENSER_RESPONDED);
        AddResponseBits(CAD_BILL_ACCEPTOR_RESPONDED);
    }
    return true;
}
