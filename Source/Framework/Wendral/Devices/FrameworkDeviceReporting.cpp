// FrameworkDeviceBase, the reporting half: error and status packets, device and
// systems-management events, the last error and the hex dump for log lines.
#include <cstdio>

#include "DeviceControlPacket.h"
#include "FrameworkDeviceBase.h"
#include "SystemsManagementSupport.h"
#include "ThesselFactory.h"
#include "ThreadCancel.h"
#include "XMLDataWrapper.h"

#define REPORT_LOG(level, ...) Log(CaptureLevelType::level, __LINE__, __VA_ARGS__)

namespace
{

// The severity of every system event a device raises.
const int kDeviceEventSeverity = 6;

struct ConditionWords
{
    const char* Condition;
    const char* Action;
};

ConditionWords WordsOf(DeviceCondition cond)
{
    switch (cond)
    {
    case CONDITION_MINOR_ERROR:
        return {"MINOR", "alert"};
    case CONDITION_CRITICAL_ERROR:
        return {"CRITICAL", "alert"};
    case CONDITION_WARNING:
        return {"WARNING", ""};
    default:
        return {"OK", "resolution"};
    }
}

// The event text: szEventMessage formatted with the arguments; the unformatted message,
// after a warning line, when formatting fails.
template <class LogFn>
zelkString FormatEventText(const char* szEventMessage, va_list& pArgList, LogFn logWarning)
{
    zelkString strText;
    if (szEventMessage == nullptr)
        return strText;
    try
    {
        strText.FormatWithArgumentList(szEventMessage, pArgList);
    }
    catch (...)
    {
        ThreadCancel::PassOn();
        strText = szEventMessage;
        logWarning(zelkString("(DEVEICE EVENT FORMATTING NOT VALID): ") + strText);
    }
    return strText;
}

// Makes the packet's data a copy of pAlternate when the packet has no loaded data
// document of its own; the result is the packet's document when it is loaded.
XMLDataWrapper* LoadedData(DeviceControlPacket* pPacket, XMLDataWrapper* pAlternate)
{
    XMLDataWrapper* pData = pPacket->GetContainedDataPtr();
    if ((pData == nullptr || !pData->Loaded()) && pAlternate != nullptr && pAlternate->Loaded())
        pPacket->SetData(pAlternate, true);
    pData = pPacket->GetContainedDataPtr();
    return pData != nullptr && pData->Loaded() ? pData : nullptr;
}

zelkString DocumentError(DeviceControlPacket* pPacket)
{
    XMLDataWrapper* pData = pPacket->GetContainedDataPtr();
    return pData != nullptr ? pData->GetLastError() : pPacket->GetLastError();
}

} // namespace

DeviceControlPacket* FrameworkDeviceBase::NewDeviceErrorPacket(const char* DeviceClass, const char* DeviceName,
                                                               int CommPort, int ErrorNum, const char* ErrorKey,
                                                               const char* ErrorMessage, long LineNum,
                                                               const char* szFile)
{
    DeviceControlPacket* pPacket = ThesselFactory::GetThesselFactory()->GetDeviceControlPacket(
        DeviceClass != nullptr ? DeviceClass : "", DeviceControlPacket::DEVICE_ERROR_PACKET_ID, GetUniqueName().c_str(),
        true);
    if (pPacket == nullptr)
        return nullptr;
    pPacket->SetDeviceName(DeviceName != nullptr ? DeviceName : "");
    const char* szMessage = ErrorMessage != nullptr ? ErrorMessage : "";
    const char* szFileName = szFile != nullptr ? szFile : "";
    if (XMLDataWrapper* pData = LoadedData(pPacket, m_AlternateErrorPacketSource.get()))
    {
        pData->SetDataInt("//DeviceError/CommPort", CommPort, TRUE);
        pData->SetDataLong("//DeviceError/ErrorLine", static_cast<LONG>(LineNum), TRUE);
        pData->SetDataStr("//DeviceError/ErrorFile", szFileName, TRUE);
        pData->SetDataInt("//DeviceError/ErrorNumber", ErrorNum, TRUE);
        pData->SetDataStr("//DeviceError/ErrorMessage", szMessage, TRUE);
        pData->SetDataStr("//DeviceError/ErrorKey", ErrorKey != nullptr ? ErrorKey : "", TRUE);
        REPORT_LOG(CAPTURE_LEVEL_WARNING, "%s:%d", pData->GetDataStr("//DeviceError/ErrorMessage", TRUE).c_str(),
                   pData->GetDataInt("//DeviceError/ErrorNumber", TRUE));
    }
    else
    {
        REPORT_LOG(CAPTURE_LEVEL_ERROR, "%s:%d  Line = %d, File = %s, CommPort=%d ", szMessage, ErrorNum,
                   static_cast<int>(LineNum), szFileName, CommPort);
    }
    return pPacket;
}

void FrameworkDeviceBase::PostDeviceErrorMessageImpl(const char* szTarget, const char* DeviceClass,
                                                     const char* DeviceName, int CommPort, int ErrorNum,
                                                     const char* ErrorKey, const char* ErrorMessage, long LineNum,
                                                     const char* szFile)
{
    try
    {
        DeviceControlPacket* pPacket =
            NewDeviceErrorPacket(DeviceClass, DeviceName, CommPort, ErrorNum, ErrorKey, ErrorMessage, LineNum, szFile);
        if (pPacket == nullptr)
            return;
        if (szTarget != nullptr && szTarget[0] != '\0')
            SendMessageToSource(szTarget, pPacket, false);
        else
            SendMessageToSource(pPacket, false, false);
    }
    catch (...)
    {
        ThreadCancel::PassOn();
    }
}

void FrameworkDeviceBase::SendGenericStatusResponse(const char* szDeviceClass, const char* szDeviceName)
{
    try
    {
        const char* szClass = szDeviceClass != nullptr ? szDeviceClass : "";
        const char* szName = szDeviceName != nullptr ? szDeviceName : "";
        DeviceControlPacket* pPacket = ThesselFactory::GetThesselFactory()->GetDeviceControlPacket(
            szClass, DeviceControlPacket::DEVICE_STATUS_UPDATE_PACKET_ID, GetUniqueName().c_str(), true);
        if (pPacket == nullptr)
            return;
        bool bSound = true;
        if (XMLDataWrapper* pData = LoadedData(pPacket, m_AlternateStatusPacketSource.get()))
        {
            pPacket->SetDeviceName(szName);
            if (!pData->SetDataStr("Initialized", "true", TRUE))
            {
                bSound = false;
                REPORT_LOG(CAPTURE_LEVEL_WARNING, "Error Updating Initialized Status Msg: %s",
                           pData->GetLastError().c_str());
            }
            if (!pData->SetDataStr("Online", GetDeviceOnline(szClass, szName) ? "true" : "false", TRUE))
            {
                bSound = false;
                REPORT_LOG(CAPTURE_LEVEL_WARNING, "Error Updating Online Status Msg: %s",
                           pData->GetLastError().c_str());
            }
            if (!pData->SetDataStr("Enabled", GetDeviceEnabled(szClass, szName) ? "true" : "false", TRUE))
            {
                bSound = false;
                REPORT_LOG(CAPTURE_LEVEL_WARNING, "Error Updating Enabled Status Msg: %s",
                           pData->GetLastError().c_str());
            }
        }
        else
        {
            bSound = false;
            REPORT_LOG(CAPTURE_LEVEL_WARNING, "Error Loading Packet for Status Msg: %s",
                       DocumentError(pPacket).c_str());
        }
        if (!bSound)
            REPORT_LOG(CAPTURE_LEVEL_NORMAL, "Not update properly...Data is most likely invalid");
        SendMessageToSource(pPacket, false, false);
    }
    catch (...)
    {
        ThreadCancel::PassOn();
        REPORT_LOG(CAPTURE_LEVEL_WARNING, "Unknown Exception occured in SendGenericStatusResponse");
    }
}

void FrameworkDeviceBase::LogDeviceEvent(zelkString sDeviceClass, DeviceCondition cond, const char* szEventMessage,
                                         ...)
{
    const ConditionWords words = WordsOf(cond);
    va_list args;
    va_start(args, szEventMessage);
    LogDeviceEvent(sDeviceClass, zelkString(words.Condition), zelkString(words.Action), szEventMessage, args);
    va_end(args);
}

void FrameworkDeviceBase::LogDeviceEvent(zelkString sDeviceClass, zelkString sCond, zelkString sAction,
                                         const char* szEventMessage, va_list& pArgList)
{
    const zelkString strText = FormatEventText(szEventMessage, pArgList, [this](const zelkString& strLine) {
        REPORT_LOG(CAPTURE_LEVEL_WARNING, "%s", strLine.c_str());
    });
    REPORT_LOG(CAPTURE_LEVEL_WARNING, "[%s] %s: %s", sDeviceClass.c_str(), sCond.c_str(), strText.c_str());
    zelkString strAdditional;
    strAdditional.Format("ConditionValue=%s~SystemAction=%s~TextData=%s", sCond.c_str(), sAction.c_str(),
                         strText.c_str());
    // The class text is outside input to this document: escaped, so it stays one element.
    zelkString strEventData;
    strEventData.Format("<LaneEventData>%s</LaneEventData>",
                        XMLDataWrapper::AddXMLStringTags(sDeviceClass).c_str());
    if (SystemsManagementSupport* pSupport = GetSystemsManagementSupport())
        pSupport->SystemEventExt(SystemEventIdEnum(SystemEventIdEnum::DEVICE_STATUS), strEventData.c_str(),
                                 strAdditional.c_str(), kDeviceEventSeverity);
}

void FrameworkDeviceBase::LogSysmgmtEvent(SystemEventIdEnum EventId, const char* szEventMessage, ...)
{
    va_list args;
    va_start(args, szEventMessage);
    LogSysmgmtEvent(EventId, szEventMessage, args);
    va_end(args);
}

void FrameworkDeviceBase::LogSysmgmtEvent(SystemEventIdEnum EventId, const char* szEventMessage, va_list& pArgList)
{
    const zelkString strText = FormatEventText(szEventMessage, pArgList, [this](const zelkString& strLine) {
        REPORT_LOG(CAPTURE_LEVEL_WARNING, "%s", strLine.c_str());
    });
    REPORT_LOG(CAPTURE_LEVEL_WARNING, "%s", strText.c_str());
    if (SystemsManagementSupport* pSupport = GetSystemsManagementSupport())
        pSupport->SystemEventExt(EventId, "", strText.c_str(), kDeviceEventSeverity);
}

void FrameworkDeviceBase::SetLastError(int nErr, const char* szErrorFmt, ...)
{
    m_nLastError = nErr;
    if (szErrorFmt == nullptr)
        return;
    try
    {
        va_list args;
        va_start(args, szErrorFmt);
        m_csLastError.FormatWithArgumentList(szErrorFmt, args);
        va_end(args);
    }
    catch (...)
    {
        ThreadCancel::PassOn();
        m_csLastError.clear();
    }
}

zelkString FrameworkDeviceBase::GetLastError()
{
    return m_csLastError;
}

int FrameworkDeviceBase::GetLastErrorNum()
{
    return m_nLastError;
}

zelkString FrameworkDeviceBase::GetDebugString(char* szData, int nLen)
{
    static const char kHexDigits[] = "0123456789ABCDEF";
    zelkString strResult;
    if (szData == nullptr || nLen <= 0)
        return strResult;
    strResult.reserve(static_cast<size_t>(nLen) * 2);
    for (int i = 0; i < nLen; ++i)
    {
        const unsigned char cByte = static_cast<unsigned char>(szData[i]);
        strResult += kHexDigits[cByte >> 4];
        strResult += kHexDigits[cByte & 0x0F];
    }
    return strResult;
}
