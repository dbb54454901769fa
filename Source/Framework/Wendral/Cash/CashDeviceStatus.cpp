// CashDevice: its error and warning entries, general status texts, the packets it posts to
// its own thread about its condition, device events, and version items.
#include "CashDevice.h"

#include <algorithm>
#include <cstdarg>
#include <cstdio>
#include <memory>
#include <string>
#include <vector>

#include "ActionItemType.h"
#include "CaptureSupport.h"
#include "CashDeviceManager.h"
#include "DeviceControlPacket.h"
#include "ParameterList.h"
#include "ParmListType.h"
#include "StateDeviceThread.h"
#include "StateProcessingEngine.h"
#include "StatusDetailType.h"
#include "ThesselFactory.h"
#include "ThreadCancel.h"
#include "XMLDataWrapper.h"
#include "Torvik.h"

#define STATUS_LOG(level, ...) CashLog(level, __FILE__, __LINE__, __VA_ARGS__)

namespace
{

bool StatusGiven(const char* szText)
{
    return szText != nullptr && *szText != '\0';
}

zelkString JoinGeneralStatus(BasicStatusType& status)
{
    zelkString sResult;
    for (int nIndex = 0; nIndex < status.GetGeneralStatusLength(); ++nIndex)
    {
        const zelkString sText = status.GetGeneralStatus(nIndex);
        if (sText.empty())
            continue;
        if (!sResult.empty())
            sResult += ",";
        sResult += sText;
    }
    return sResult;
}

} // namespace

// ---- Error and warning entries ----

StatusDetailType* CashDevice::CreateNewStatusDetail(zelkString& sParameters, const char* sSeverity,
                                                    const char* sErrorKey, const char* sErrorMessage,
                                                    const char* szParm1, const char* szParm2, const char* szParm3)
{
    StatusDetailType* pDetail = new StatusDetailType(true);
    pDetail->AddNewStatusMessage(TextOrEmpty(sErrorMessage));
    pDetail->SetStatus(TextOrEmpty(sErrorKey));
    pDetail->SetSeverity(TextOrEmpty(sSeverity));
    if (pDetail->GetParmList() == nullptr)
        pDetail->SetParmList(new ParmListType(true));
    ParmListType* pParms = pDetail->GetParmList();
    // The separator precedes the second and third parameter even after an absent first.
    const char* const aParms[] = {szParm1, szParm2, szParm3};
    for (int nIndex = 0; nIndex < 3; ++nIndex)
    {
        if (!StatusGiven(aParms[nIndex]))
            continue;
        pParms->AddNewParm(aParms[nIndex]);
        if (nIndex > 0)
            sParameters += ", ";
        sParameters += aParms[nIndex];
    }
    return pDetail;
}

bool CashDevice::CheckForDuplicateEntry(DeviceStatusListType& StatusList, StatusDetailType* pDetail)
{
    if (pDetail == nullptr)
        return false;
    bool bFound = false;
    for (int nIndex = 0; nIndex < StatusList.GetStatusDetailLength(); ++nIndex)
    {
        StatusDetailType* pListed = StatusList.GetStatusDetail(nIndex);
        if (pListed == nullptr || pListed->GetStatus() != pDetail->GetStatus() ||
            pListed->GetSeverity() != pDetail->GetSeverity() ||
            pListed->GetStatusMessageLength() != pDetail->GetStatusMessageLength())
            continue;
        ParmListType* pListedParms = pListed->GetParmList();
        ParmListType* pNewParms = pDetail->GetParmList();
        bool bMatch = true;
        if (pListedParms != nullptr)
        {
            if (pNewParms == nullptr)
                bMatch = false;
            // GetParm one past the end reads (and appends) an empty parameter.
            for (int nParm = 0; bMatch && nParm < pListedParms->GetParmLength(); ++nParm)
                bMatch = pListedParms->GetParm(nParm) == pNewParms->GetParm(nParm);
        }
        if (bMatch)
            bFound = true;
    }
    return bFound;
}

void CashDevice::FullAddDeviceErrorDetail(const char* sSeverity, const char* sErrorKey, const char* sErrorMessage,
                                          const char* szParm1, const char* szParm2, const char* szParm3,
                                          bool bSendMsg, bool bCritical)
{
    STATUS_LOG(4, "FullAddDeviceErrorDetail(Send:%s): Sev:'%s',Err:'%s', Msg:'%s', P:'%s','%s','%s'",
               bSendMsg ? "true" : "false", TextOrEmpty(sSeverity), TextOrEmpty(sErrorKey), TextOrEmpty(sErrorMessage),
               TextOrEmpty(szParm1), TextOrEmpty(szParm2), TextOrEmpty(szParm3));
    zelkString sParameters;
    try
    {
        StatusDetailType* pDetail =
            CreateNewStatusDetail(sParameters, sSeverity, sErrorKey, sErrorMessage, szParm1, szParm2, szParm3);
        const zelkString sSev = pDetail->GetSeverity();
        const bool bError = sSev == "Severe";
        if (!bError && sSev != "Warning")
        {
            STATUS_LOG(2, "(%s) Detail Ignored (Unknown type): %s -- %s ", GetLogicalName().c_str(),
                       TextOrEmpty(sErrorMessage), sParameters.c_str());
            delete pDetail;
            return;
        }
        DeviceStatusListType& list = bError ? m_DeviceErrorList : m_DeviceWarningList;
        if (CheckForDuplicateEntry(list, pDetail))
        {
            STATUS_LOG(4,
                       bError ? "(%s) Error Detail Ignored (duplicate entry): %s -- %s "
                              : "(%s) Warning Detail Ignored (duplicate entry): %s -- %s ",
                       GetLogicalName().c_str(), TextOrEmpty(sErrorMessage), sParameters.c_str());
            delete pDetail;
            return;
        }
        STATUS_LOG(4, bError ? "(%s) Error Detail Added: %s -- %s " : "(%s) Warning Detail Added: %s -- %s ",
                   GetLogicalName().c_str(), TextOrEmpty(sErrorMessage), sParameters.c_str());
        list.AddNewStatusDetail(pDetail);
        zelkString sLogType;
        sLogType.Format("cm.status.%s", TextOrEmpty(sErrorKey));
        if (bSendMsg && m_Parent != nullptr &&
            m_Parent->AddErrorEntryToList(sLogType, GetLogicalName(), TextOrEmpty(szParm1), TextOrEmpty(szParm2),
                                          TextOrEmpty(szParm3)))
        {
            if (bError)
            {
                STATUS_LOG(4, "FullAddDeviceErrorDetail( Severe ) AddError() returned true");
                LogCashDeviceEvent(bCritical ? DEVICE_EVENT_SEVERE : DEVICE_EVENT_ERROR, "%s -- %s ",
                                   TextOrEmpty(sErrorMessage), sParameters.c_str());
            }
            else
            {
                STATUS_LOG(4, "FullAddDeviceErrorDetail( Warning ) AddError() returned true");
                LogCashDeviceEvent(DEVICE_EVENT_WARNING, "(%s) Warning Detail Logged: %s -- %s ",
                                   GetLogicalName().c_str(), TextOrEmpty(sErrorMessage), sParameters.c_str());
            }
            AddCashAccountingLogWithString(sLogType, szParm1, szParm2, szParm3, nullptr, nullptr);
        }
    }
    catch (...)
    {
        ThreadCancel::PassOn();
        STATUS_LOG(2, "Unknown Exception in AddDeviceErrorDetail (%s); Check variable input parameters!!!",
                   TextOrEmpty(sErrorMessage));
    }
}

void CashDevice::AddDeviceErrorDetail(const char* sErrorMessage, const char* szParm1, const char* szParm2,
                                      const char* szParm3, bool bSendMsg)
{
    FullAddDeviceErrorDetail("Severe", sErrorMessage, sErrorMessage, szParm1, szParm2, szParm3, bSendMsg, false);
}

void CashDevice::AddDeviceErrorDetail(bool bCritical, const char* sErrorMessage, const char* szParm1,
                                      const char* szParm2, const char* szParm3, bool bSendMsg)
{
    FullAddDeviceErrorDetail("Severe", sErrorMessage, sErrorMessage, szParm1, szParm2, szParm3, bSendMsg, bCritical);
}

void CashDevice::AddDeviceWarningDetail(bool bSendMsg, const char* sErrorMessage, const char* szParm1,
                                        const char* szParm2, const char* szParm3)
{
    FullAddDeviceErrorDetail("Warning", sErrorMessage, sErrorMessage, szParm1, szParm2, szParm3, bSendMsg, false);
}

void CashDevice::RemoveDeviceErrorStatus(zelkString sErrorKey)
{
    std::vector<StatusDetailType*> vKept;
    for (int nIndex = 0; nIndex < m_DeviceErrorList.GetStatusDetailLength(); ++nIndex)
    {
        StatusDetailType* pDetail = m_DeviceErrorList.GetStatusDetail(nIndex);
        if (pDetail != nullptr && pDetail->GetStatus() != sErrorKey)
            vKept.push_back(dynamic_cast<StatusDetailType*>(pDetail->Clone()));
    }
    m_DeviceErrorList.ClearStatusDetail();
    for (StatusDetailType* pCopy : vKept)
        if (pCopy != nullptr)
            m_DeviceErrorList.AddNewStatusDetail(pCopy);
}

// ---- Hardware error codes ----

zelkString CashDevice::GetHardwareLookupCode()
{
    return "Generic";
}

bool CashDevice::ProcessErrorStatus(unsigned char)
{
    return false;
}

zelkString CashDevice::LookupCashMachineErrorCode(int ErrorCode1, int ErrorCode2, int ErrorCode3)
{
    zelkString sResult;
    sResult.Format("Unknown Error Code ( %02x, %02x, %02x )", ErrorCode1, ErrorCode2, ErrorCode3);
    std::vector<zelkString> vKeys;
    zelkString sKey;
    if (ErrorCode3 != -1)
    {
        sKey.Format("Error_%02X-%02X-%02X", ErrorCode1, ErrorCode2, ErrorCode3);
        vKeys.push_back(sKey);
    }
    if (ErrorCode2 != -1)
    {
        sKey.Format("Error_%02X-%02X", ErrorCode1, ErrorCode2);
        vKeys.push_back(sKey);
    }
    if (ErrorCode1 != -1)
    {
        sKey.Format("Error_%02X", ErrorCode1);
        vKeys.push_back(sKey);
    }
    vKeys.push_back("Error");
    const zelkString sSection = GetHardwareLookupCode();
    for (const zelkString& sTry : vKeys)
    {
        const zelkString sValue =
            SupportFunc::GetConfigDataValue("..\\Config\\CashhardwareErrorCodes.ini", sSection, sTry, "");
        if (!sValue.empty())
        {
            sResult.Format("%s ( %02x, %02x, %02x )", sValue.c_str(), ErrorCode1, ErrorCode2, ErrorCode3);
            break;
        }
    }
    return sResult;
}

// ---- General status texts ----

void CashDevice::LogStatusMessage(const char* sFile, long nLine, bool bAcceptor, bool bDispenser, const char* szMsg,
                                  ...)
{
    CaptureSupport* pCapture = GetCaptureSupport();
    zelkString sText;
    try
    {
        if (szMsg != nullptr)
        {
            va_list args;
            va_start(args, szMsg);
            sText.FormatWithArgumentList(szMsg, args);
            va_end(args);
        }
    }
    catch (...)
    {
        ThreadCancel::PassOn();
        sText = zelkString("(LogStatusMessageExt FORMATTING NOT VALID): ") + TextOrEmpty(szMsg);
        if (pCapture != nullptr)
            pCapture->CaptureExt(CaptureLevelType::CAPTURE_LEVEL_WARNING, 0, TextOrEmpty(sFile),
                                 static_cast<unsigned int>(nLine), "%s", sText.c_str());
        return;
    }
    if (bAcceptor)
        SetGeneralAcceptorStatus(sText);
    if (bDispenser)
        SetGeneralDispenserStatus(sText);
    if (pCapture != nullptr)
        pCapture->CaptureExt(CaptureLevelType::CAPTURE_LEVEL_NORMAL, 0, TextOrEmpty(sFile),
                             static_cast<unsigned int>(nLine), "%s", sText.c_str());
}

void CashDevice::SetGeneralAcceptorStatus(zelkString sStatus)
{
    m_AcceptorDeviceStatus.AddNewGeneralStatus(sStatus.c_str());
}

void CashDevice::SetGeneralDispenserStatus(zelkString sStatus)
{
    m_DispenserDeviceStatus.AddNewGeneralStatus(sStatus.c_str());
}

zelkString CashDevice::GetGeneralAcceptorStatus()
{
    return JoinGeneralStatus(m_AcceptorDeviceStatus);
}

zelkString CashDevice::GetGeneralDispenserStatus()
{
    return JoinGeneralStatus(m_DispenserDeviceStatus);
}

void CashDevice::ClearStatusMessages()
{
    m_AcceptorDeviceStatus.ClearGeneralStatus();
    m_DispenserDeviceStatus.ClearGeneralStatus();
}

// ---- Packets to the device's own thread ----

void CashDevice::PostToOwnQueue(DeviceThreadBase* pThread, const char* szPacketId, const zelkString& sClass,
                                const zelkString& sName, const zelkString& sCommand,
                                const std::vector<std::pair<const char*, zelkString>>& vProperties, bool bAhead)
{
    if (pThread == nullptr)
        return;
    DeviceControlPacket* pPacket =
        ThesselFactory::GetThesselFactory()->GetDeviceControlPacket(szPacketId, pThread->GetThreadUniqueName().c_str());
    if (pPacket == nullptr)
        return;
    pPacket->SetDeviceClass(sClass.c_str());
    pPacket->SetDeviceName(sName.c_str());
    pPacket->SetCommand(sCommand.c_str());
    for (const auto& property : vProperties)
        pPacket->AddCustomProperty(property.first, property.second.c_str());
    pThread->SendMessageToSelf(pPacket, bAhead);
}

void CashDevice::SendCashDeviceError(const char* szErrorStr)
{
    SendCashDeviceErrorNaming(szErrorStr, {});
}

void CashDevice::SendCashDeviceErrorNaming(const char* szErrorStr,
                                           const std::vector<std::pair<const char*, zelkString>>& vNamed, bool bAhead)
{
    const zelkString sName = GetLogicalName();
    std::vector<std::pair<const char*, zelkString>> vProperties = {{"DeviceClassType", CashDeviceClass()},
                                                                   {"ERROR_EVENT", TextOrEmpty(szErrorStr)}};
    vProperties.insert(vProperties.end(), vNamed.begin(), vNamed.end());
    // An error that names nothing of its own is named by the device's errors ("ErrorKeys":
    // the device's state, not an event of its own).
    const bool bKeyed = std::any_of(vNamed.begin(), vNamed.end(),
                                    [](const std::pair<const char*, zelkString>& named) {
                                        return std::string(named.first) == "ErrorKey";
                                    });
    if (!bKeyed)
    {
        zelkString sKeys;
        for (int n = 0; n < m_DeviceErrorList.GetStatusDetailLength(); ++n)
        {
            StatusDetailType* pDetail = m_DeviceErrorList.GetStatusDetail(n);
            if (pDetail == nullptr || pDetail->GetStatus().empty())
                continue;
            sKeys += (sKeys.empty() ? "" : ",") + pDetail->GetStatus();
        }
        if (!sKeys.empty())
            vProperties.emplace_back("ErrorKeys", sKeys);
    }
    PostToOwnQueue(m_ControllingSource, DeviceControlPacket::DEVICE_ERROR_PACKET_ID, sName, sName,
                   "CashDeviceContainsErrors", vProperties, bAhead);
}

void CashDevice::SendCashDeviceWarning()
{
    StateProcessingEngine* pEngine =
        StateProcessingClientPtr() != nullptr ? StateProcessingClientPtr()->GetStateEnginePtr() : nullptr;
    if (pEngine != nullptr && pEngine->GetCurrentState() == "CMC_ERROR")
    {
        STATUS_LOG(3, "Cash Device Warning ignored due to error: Device = %s, Warning count = %d",
                   GetLogicalName().c_str(), m_DeviceWarningList.GetStatusDetailLength());
        return;
    }
    const zelkString sName = GetLogicalName();
    PostToOwnQueue(m_ControllingSource, DeviceControlPacket::DEVICE_STATUS_UPDATE_PACKET_ID, sName, sName,
                         "CashDeviceContainsWarnings", {{"DeviceClassType", CashDeviceClass()}});
}

void CashDevice::SendCashDeviceHardwareMessage(const zelkString& sCashHardwareMessage,
                                               const zelkString& sCashHardwareState)
{
    STATUS_LOG(2, "%s SendCashDeviceHardwareMessage(), sCashHardwareMessage = %s, sCashHardwareState = %s",
               CashDeviceClass().c_str(), sCashHardwareMessage.c_str(), sCashHardwareState.c_str());
    PostToOwnQueue(m_ControllingSource, DeviceControlPacket::DEVICE_PROCESS_HARDWARE_MESSAGE_PACKET_ID,
                         "CashDeviceManager", GetLogicalName(), sCashHardwareMessage,
                         {{"DeviceClassType", CashDeviceClass()}, {"HardwareState", sCashHardwareState}});
}

void CashDevice::SendDeviceOkEvent(unsigned int)
{
    LogDeviceEvent(GetLogicalName(), CONDITION_OK, "%s", "Device is Ok.");
}

void CashDevice::LogCashDeviceEvent(int Severity, const char* FormatString, ...)
{
    zelkString sText;
    try
    {
        if (FormatString != nullptr)
        {
            va_list args;
            va_start(args, FormatString);
            sText.FormatWithArgumentList(FormatString, args);
            va_end(args);
        }
    }
    catch (...)
    {
        ThreadCancel::PassOn();
        sText = "Invalid Format String Sent to CashDevice::LogCashDeviceEvent";
        printf("\n*** ERROR *** Invalid Format string(%s) Sent to CashDevice::LogCashDeviceEvent\n\n",
               TextOrEmpty(FormatString));
    }
    DeviceCondition condition = CONDITION_OK;
    switch (Severity)
    {
    case DEVICE_EVENT_WARNING:
        condition = CONDITION_WARNING;
        break;
    case DEVICE_EVENT_ERROR:
        condition = CONDITION_MINOR_ERROR;
        break;
    case DEVICE_EVENT_SEVERE:
        condition = CONDITION_CRITICAL_ERROR;
        break;
    default:
        break;
    }
    // The text is finished: it is not formatted a second time.
    LogDeviceEvent(GetLogicalName(), condition, "%s", sText.c_str());
}

void CashDevice::ReportStatus()
{
    const zelkString sName = GetUniqueName();
    STATUS_LOG(3, "CM-1: %37.37s, AcceptorDeviceOnline -  %d", sName.c_str(), GetAcceptorDeviceOnline() ? 1 : 0);
    STATUS_LOG(3, "CM-1: %37.37s, DispenserDeviceOnline -  %d", sName.c_str(), GetDispenserDeviceOnline() ? 1 : 0);
    STATUS_LOG(3, "CM-1: %37.37s, RespondedToStatusRequest -  %d", sName.c_str(), m_RespondedToStatusRequest ? 1 : 0);
    STATUS_LOG(3, "CM-1: %37.37s, RespondedToDiagRequest -  %d", sName.c_str(), m_RespondedToDiagRequest ? 1 : 0);
    STATUS_LOG(3, "CM-1: %37.37s, ErrorCount -  %d", sName.c_str(), m_DeviceErrorList.GetStatusDetailLength());
    STATUS_LOG(3, "CM-1: %37.37s, Warning Count -  %d", sName.c_str(), m_DeviceWarningList.GetStatusDetailLength());
}

// ---- Version items ----

void CashDevice::AddVersionInfo(const char* sVersionId, const char* sVersionData)
{
    const zelkString sId = TextOrEmpty(sVersionId);
    zelkString sOld;
    // Look-up and replacement under one hold of the map's lock.
    const bool bReplaced = m_VersionMsgList.setValue(sId, TextOrEmpty(sVersionData), &sOld);
    if (bReplaced)
        STATUS_LOG(4, "%s Version replaced %s with %s", sId.c_str(), sOld.c_str(), TextOrEmpty(sVersionData));
}

void CashDevice::RequestVersionInfo()
{
    VersionInfoCollectionComplete();
}

void CashDevice::VersionInfoCollectionComplete()
{
    const zelkString sName = GetLogicalName();
    PostToOwnQueue(m_ControllingSource, DeviceControlPacket::DEVICE_DATA_RECEIVED_PACKET_ID, sName, sName,
                         "VersionInfoCollectionComplete",
                         {{"DeviceClassType", CashDeviceClass()},
                          {"VersionInfo", GetFormattedVersionString()},
                          {"LogicalName", sName}});
}

zelkString CashDevice::GetFormattedVersionString()
{
    // Names and texts read under one hold of the map's lock, so they belong together.
    ZelkQuor::AutoLock<ZelkQuor::SyncMutex> lock(&m_VersionMsgList.m_guardedMap);
    zelkString sResult;
    for (const auto& item : m_VersionMsgList.m_map)
    {
        if (!sResult.empty())
            sResult += ",";
        sResult += item.first + ":" + item.second;
    }
    return sResult;
}

// ---- Cash accounting ----

void CashDevice::AddCashAccountingLog(CashAccountinglogEntryEnum LogType, const char* Param1, const char* Param2,
                                      const char* Param3, const char* Param4, const char*)
{
    AddCashAccountingLogWithString(LogType.StringOf(), Param1, Param2, Param3, Param4, nullptr);
}

void CashDevice::AddCashAccountingLogWithString(zelkString sLogType, const char* Param1, const char* Param2,
                                                const char* Param3, const char* Param4, const char* Param5)
{
    try
    {
        if (m_Parent != nullptr && !m_Parent->GetDatabaseThreadEnabled())
        {
            STATUS_LOG(2, "AddCashAccountingLogWithString Skipped (Database thread is not present): %s, %s, %s, %s, %s",
                       sLogType.c_str(), TextOrEmpty(Param1), TextOrEmpty(Param2), TextOrEmpty(Param3),
                       TextOrEmpty(Param4));
            return;
        }
        zelkString sSummary = TextOrEmpty(Param1);
        for (const char* szParm : {Param2, Param3, Param4, Param5})
            if (szParm != nullptr)
                sSummary += zelkString(", ") + szParm;
        if (m_Parent == nullptr)
            return;
        // The record: where the entry goes, its type, the given parameters numbered from 1.
        ParameterList record;
        record.Add(m_WorkingData, "ContainerName");
        record.Add(GetWorkingPath("/DBRequestData/CashAccountingLogEntry"), "XPathQuery");
        record.Add(sLogType, "Key");
        int nParm = 0;
        for (const char* szParm : {Param1, Param2, Param3, Param4, Param5})
        {
            if (szParm == nullptr || *szParm == '\0')
                continue;
            zelkString sName;
            sName.Format("Parm%d", ++nParm);
            record.Add(zelkString(szParm), sName.c_str());
        }
        if (m_Parent->BuildCashAccountingLogEntry(&record, false) == 0)
        {
            STATUS_LOG(3, "Error Sending Cash Acounting Log Info: %s", sSummary.c_str());
            return;
        }
        // The configured action passes the entry on (to the database, as a lane sets it up).
        StateDeviceThread* pThread = GetControlingPtr();
        if (pThread == nullptr)
            return;
        std::unique_ptr<XMLDataWrapper> pAction(pThread->GetContainerXMLValue(
            m_Templates.c_str(),
            GetTemplatesPath("/CashDeviceDataTemplates/ActionItemTemplate[@Name='AddCashAccountingInfo']/ActionItem")
                .c_str(),
            false));
        if (pAction == nullptr || !pAction->Loaded())
            return;
        ActionItemType action(false);
        if (!action.LoadFromDataPacket(nullptr, pAction.get(), false) || action.GetActionRef().empty())
            return;
        zelkString sDocs;
        for (int i = 0; i < action.GetDocLength(); ++i)
            sDocs += " : " + action.GetDoc(i);
        STATUS_LOG(3, "CashMachine - CALLING ACTION: %s:%s - %s", action.GetIndex().c_str(),
                   action.GetActionRef().c_str(), sDocs.c_str());
        StateProcessingEngine* pEngine = pThread->GetStateEnginePtr();
        if (pEngine == nullptr || !pEngine->DoTriggerAction(&action, nullptr))
            STATUS_LOG(3, "Error Sending Cash Acounting Log Info: %s", sSummary.c_str());
    }
    catch (...)
    {
        ThreadCancel::PassOn();
        STATUS_LOG(2, "Unknown Error in AddCashAccountingLog");
    }
}

#undef STATUS_LOG
