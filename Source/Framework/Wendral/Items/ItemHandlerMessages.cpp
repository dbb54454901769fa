// ItemHandlerDeviceBase: messages to the controlling application and the item-handler
// proxies.
#include <memory>

#include "CaptureSupport.h"
#include "DeviceControlPacket.h"
#include "EventPacket.h"
#include "ItemHandlerDeviceBase.h"
#include "ThesselFactory.h"
#include "XMLDataWrapper.h"

#define IH_LOG(level, ...) Log(CaptureLevelType::level, __LINE__, __VA_ARGS__)

namespace
{

constexpr const char* kItemHandlerName = "ItemHandler";
constexpr const char* kAllProxies = "ALL";

} // namespace

void ItemHandlerDeviceBase::SendMsg2Ctrl(const char* szMsg, const char* szProxyName)
{
    const zelkString strMsg = szMsg != nullptr ? szMsg : "";
    DeviceControlPacket* pPacket = ThesselFactory::GetThesselFactory()->GetDeviceControlPacket(
        kItemHandlerName, DeviceControlPacket::DEVICE_DATA_RECEIVED_PACKET_ID, GetUniqueName().c_str(), false);
    if (pPacket == nullptr)
    {
        IH_LOG(CAPTURE_LEVEL_WARNING, "IH:Error Sending Message type sent to SendMsg2Ctrl - %s", strMsg.c_str());
        return;
    }
    pPacket->SetDeviceName(kItemHandlerName);
    pPacket->SetCommand(strMsg.c_str());
    if (szProxyName != nullptr && *szProxyName != 0 && m_ControllingSource != nullptr)
        m_ControllingSource->SendMessageToSource(szProxyName, pPacket, false);
    else
        SendItemHandlerMessageOnly(pPacket);
    if (m_ItemControlPtr == nullptr)
        return;
    if (strMsg == DISABLE_ITEM_PROCESSING_MSG)
        m_ItemControlPtr->ScannerEnabled = false;
    else if (strMsg == READY_NEXT_ITEM_MSG)
        m_ItemControlPtr->ScannerEnabled = true;
}

void ItemHandlerDeviceBase::SendModeResponseMsg2Ctrl(const char* ResponseType, bool Acknowledge, IhNakReason Reason,
                                                     zelkString sReturnState)
{
    DeviceControlPacket* pPacket = ThesselFactory::GetThesselFactory()->GetDeviceControlPacket(
        kItemHandlerName, DeviceControlPacket::DEVICE_DATA_RECEIVED_PACKET_ID, GetUniqueName().c_str(), false);
    if (pPacket == nullptr)
    {
        IH_LOG(CAPTURE_LEVEL_ERROR, "Cannot Create DeviceControl Packet for Mode Response!!!!");
        return;
    }
    pPacket->SetDeviceName(kItemHandlerName);
    pPacket->SetCommand(ResponseType);
    zelkString strText;
    strText.Format("<ItemHandlerResponse><ValidStartMode>%s</ValidStartMode><NakReason>%d</NakReason>"
                   "<CurrentMode>%s</CurrentMode></ItemHandlerResponse>",
                   Acknowledge ? "true" : "false", static_cast<int>(Reason), sReturnState.c_str());
    pPacket->SetData(strText.c_str());
    XMLDataWrapper* pDoc = pPacket->GetContainedDataPtr();
    if (pDoc == nullptr || !pDoc->Loaded())
    {
        IH_LOG(CAPTURE_LEVEL_WARNING, "Cannot Create new XML Packet: %s", strText.c_str());
        delete pPacket;
        return;
    }
    if (CaptureSupport* pCapture = GetCaptureSupport())
        pCapture->DebugCaptureXMLContent(pDoc, 0, __FILE__, __LINE__, "IH: Mode Response: %s - ", ResponseType);
    SendItemHandlerMessageOnly(pPacket);
}

void ItemHandlerDeviceBase::SendItemHandlerStatusMessage(zelkString SourceID)
{
    DeviceControlPacket* pPacket = ThesselFactory::GetThesselFactory()->GetDeviceControlPacket(
        kItemHandlerName, DeviceControlPacket::DEVICE_STATUS_UPDATE_PACKET_ID, GetUniqueName().c_str(), true);
    if (pPacket == nullptr)
        return;
    XMLDataWrapper* pDoc = pPacket->GetContainedDataPtr();
    if (pDoc == nullptr || !pDoc->Loaded())
    {
        delete pPacket;
        return;
    }
    pPacket->SetDeviceName(kItemHandlerName);
    pDoc->SetDataBool("Initialized", true, TRUE);
    pDoc->SetDataBool("Online",
                      m_Config.GetOptionBool("SecurityModuleAvailable") ? !GetHardwarePortOffline() : true, TRUE);
    pDoc->SetDataBool("Enabled", GetDeviceEnabled(kItemHandlerName, kItemHandlerName), TRUE);
    if (!SourceID.empty())
        SendMessageToSource(SourceID.c_str(), pPacket);
    else
        SendItemHandlerMessageOnly(pPacket);
}

bool ItemHandlerDeviceBase::SendItemHandlerMessageOnly(EventPacket* pEvt)
{
    if (pEvt == nullptr)
        return true;
    if (m_ControllingSource == nullptr)
    {
        delete pEvt;
        return true;
    }
    if (m_ItemHandlerProxies.empty())
    {
        m_ControllingSource->SendMessageToSource(pEvt, false);
        return true;
    }
    std::unique_ptr<EventPacket> pOriginal(pEvt);
    for (const zelkString& strProxy : m_ItemHandlerProxies)
        if (!strProxy.empty())
            if (EventPacket* pCopy = pOriginal->ClonePacket())
                m_ControllingSource->SendMessageToSource(strProxy.c_str(), pCopy, false);
    return true;
}

void ItemHandlerDeviceBase::SendMessageToSource(DeviceControlPacket* pMsg, bool bForceAll)
{
    if (pMsg == nullptr)
        return;
    if (pMsg->GetDeviceClass().empty())
        SendItemHandlerMessageOnly(pMsg);
    else
        SendMessageToSource(pMsg, bForceAll, false);
}

void ItemHandlerDeviceBase::SendMessageToSource(DeviceControlPacket* pMsg, bool bForceAll, bool priority)
{
    if (pMsg == nullptr)
        return;
    // The device thread knows no proxy named "ALL" and would hand the packet to its
    // parent, past the threads that asked for the item handler's messages.
    if (!bForceAll && GetSourceProxyName(pMsg->GetDeviceClass().c_str(), pMsg->GetDeviceName().c_str()) == kAllProxies)
        SendItemHandlerMessageOnly(pMsg);
    else
        FrameworkDeviceBase::SendMessageToSource(pMsg, bForceAll, priority);
}

void ItemHandlerDeviceBase::SendMessageToSource(const char* szProxyName, DeviceControlPacket* pMsg)
{
    FrameworkDeviceBase::SendMessageToSource(szProxyName, pMsg, false);
}

void ItemHandlerDeviceBase::RegisterSourceProxy(const char* szDeviceClass, const char* szDeviceName,
                                                const char* szProxyName)
{
    const zelkString strProxy = szProxyName != nullptr ? szProxyName : "";
    if (strProxy == kAllProxies)
        return;
    if (zelkString(szDeviceClass != nullptr ? szDeviceClass : "") == kItemHandlerName &&
        zelkString(szDeviceName != nullptr ? szDeviceName : "") == kItemHandlerName)
        RegisterItemHandlerProxy(strProxy);
    else
        FrameworkDeviceBase::RegisterSourceProxy(szDeviceClass, szDeviceName, szProxyName);
}

void ItemHandlerDeviceBase::RegisterItemHandlerProxy(zelkString sProxyName)
{
    if (sProxyName == kAllProxies)
        return;
    for (const zelkString& strProxy : m_ItemHandlerProxies)
        if (strProxy == sProxyName)
            return;
    m_ItemHandlerProxies.push_back(sProxyName);
}

zelkString ItemHandlerDeviceBase::GetSourceProxyName(const char* szDeviceClass, const char* szDeviceName)
{
    if (zelkString(szDeviceClass != nullptr ? szDeviceClass : "") == kItemHandlerName &&
        zelkString(szDeviceName != nullptr ? szDeviceName : "") == kItemHandlerName && !m_ItemHandlerProxies.empty())
        return kAllProxies;
    return FrameworkDeviceBase::GetSourceProxyName(szDeviceClass, szDeviceName);
}
