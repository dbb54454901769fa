#include "DeviceManagerDevice.h"

#include <memory>

#include "CaptureSupport.h"
#include "DeviceControlPacket.h"
#include "EventPacket.h"
#include "ParameterList.h"
#include "ThesselFactory.h"
#include "ThreadCancel.h"
#include "Torvik.h"
#include "WendralFactory.h"
#include "XMLDataWrapper.h"
#include "XMLEventPacket.h"

#define DEVICE_MANAGER_LOG(level, ...) Log(CaptureLevelType::level, __LINE__, __VA_ARGS__)

namespace
{

const char* const kManagerClass = "DeviceManager";

} // namespace

DeviceManagerDevice::DeviceManagerDevice(DeviceThreadBase* pSource, const char* szSubSystem, const char* szUniqueName)
    : ExternalDeviceBase(pSource, szSubSystem, szUniqueName)
{
    GenerateClassName("DeviceManagerDevice");
}

DeviceManagerDevice::DeviceManagerDevice() : DeviceManagerDevice(nullptr, "", nullptr) {}

DeviceManagerDevice::~DeviceManagerDevice() {}

bool DeviceManagerDevice::AutoInitializeDevices()
{
    return m_Config.GetOptionBool("AutoInitializeDevices");
}

bool DeviceManagerDevice::SimpleDevice(const char*, const char*)
{
    return false;
}

void DeviceManagerDevice::CommDeviceConnected(EventPacket*) {}

void DeviceManagerDevice::NotifySelf(bool bPriority)
{
    if (m_ControllingSource == nullptr)
        return;
    DeviceControlPacket* pSelf = ThesselFactory::GetThesselFactory()->GetDeviceControlPacket(
        kManagerClass, DeviceControlPacket::DEVICE_NOTIFY_PACKET_ID, ThreadName().c_str(), false);
    if (pSelf == nullptr)
        return;
    pSelf->SetDeviceName(kManagerClass);
    m_ControllingSource->SendMessageToSelf(pSelf, bPriority);
}

void DeviceManagerDevice::InitializeDevice(zelkString strInitializeString)
{
    try
    {
        m_Config.Initialize("DeviceManagerOptions", Torvik::GetSystemConfigOptions());
        ExternalDeviceBase::InitializeDevice(strInitializeString);
        // Known to itself at once: a host request for the manager queued before its own
        // notification would otherwise find no device and be lost.
        CheckNewDevice(kManagerClass, kManagerClass, ThreadName().c_str());
        if (AutoInitializeDevices() && m_ControllingSource != nullptr)
        {
            DeviceControlPacket* pDiscover = ThesselFactory::GetThesselFactory()->GetDeviceControlPacket(
                DeviceControlPacket::DEVICE_NOTIFY_PACKET_ID, ThreadName().c_str());
            if (pDiscover != nullptr)
                m_ControllingSource->SendMessageToChild("", pDiscover);
        }
        NotifySelf(false);
    }
    catch (...)
    {
        ThreadCancel::PassOn();
        DEVICE_MANAGER_LOG(CAPTURE_LEVEL_WARNING, "Unhandled Exception in DeviceManagerDevice::InitializeDevice");
    }
}

// ---- The device list ----

void DeviceManagerDevice::CheckNewDevice(const char* szDeviceClass, const char* szDeviceName, const char* szSourceName)
{
    try
    {
        const zelkString strClass(szDeviceClass != nullptr ? szDeviceClass : "");
        const zelkString strName(szDeviceName != nullptr ? szDeviceName : "");
        for (const DeviceListStruct& entry : m_vDeviceList)
            if (entry.DeviceClass == strClass && (strName.empty() || entry.DeviceName == strName))
                return;
        m_vDeviceList.push_back(DeviceListStruct{strClass, strName, zelkString(szSourceName != nullptr ? szSourceName : "")});
        if (!AutoInitializeDevices() || strClass == kManagerClass)
            return;
        DeviceControlPacket* pDisable = ThesselFactory::GetThesselFactory()->GetDeviceControlPacket();
        if (pDisable == nullptr)
            return;
        pDisable->SetDeviceClass(strClass.c_str());
        pDisable->SetDeviceName(strName.c_str());
        pDisable->SetPacketID(DeviceControlPacket::DEVICE_DISABLE_PACKET_ID);
        SendEventToDevice(pDisable);
    }
    catch (...)
    {
        ThreadCancel::PassOn();
    }
}

void DeviceManagerDevice::GetDeviceList(ParameterList& list)
{
    bool bHasManager = false;
    for (const DeviceListStruct& entry : m_vDeviceList)
    {
        list.Add(entry.DeviceClass.c_str(), ParameterList::dcString, entry.DeviceName.c_str(), false);
        bHasManager = bHasManager || entry.DeviceClass == kManagerClass;
    }
    if (!bHasManager)
        list.Add(kManagerClass, ParameterList::dcString, kManagerClass, false);
}

// ---- Routing to the devices ----

std::vector<zelkString> DeviceManagerDevice::TargetThreads(const zelkString& strClass, const zelkString& strName) const
{
    std::vector<zelkString> vTargets;
    for (const DeviceListStruct& entry : m_vDeviceList)
    {
        if (entry.DeviceClass != strClass)
            continue;
        if (strName.empty())
            vTargets.push_back(entry.ThreadId);
        else if (entry.DeviceName == strName)
        {
            vTargets.push_back(entry.ThreadId);
            break;
        }
    }
    return vTargets;
}

void DeviceManagerDevice::SendEventToDevice(DeviceControlPacket* pEvt)
{
    if (pEvt == nullptr)
        return;
    std::unique_ptr<DeviceControlPacket> pOwned(pEvt);
    const zelkString strClass = pEvt->GetDeviceClass();
    const zelkString strName = pEvt->GetDeviceName();
    const std::vector<zelkString> vTargets = TargetThreads(strClass, strName);
    const zelkString strOwnThread = ThreadName();
    for (const zelkString& strTarget : vTargets)
    {
        if (strTarget.empty())
        {
            DEVICE_MANAGER_LOG(CAPTURE_LEVEL_WARNING,
                        "Cannot Locate Target Thread to Send Device message DeviceClass: %s, DeviceName: %s.",
                        strClass.c_str(), strName.c_str());
            continue;
        }
        EventPacket* pClone = pEvt->ClonePacket();
        if (pClone == nullptr || m_ControllingSource == nullptr)
        {
            delete pClone;
            continue;
        }
        if (strTarget == strOwnThread)
            m_ControllingSource->SendMessageToSelf(pClone, false);
        else
            m_ControllingSource->SendMessageToChild(strTarget.c_str(), pClone);
    }
}

void DeviceManagerDevice::NotifyDevices(DeviceControlPacket* pEvt)
{
    if (pEvt == nullptr)
        return;
    if (!pEvt->GetDeviceClass().empty())
    {
        SendEventToDevice(pEvt);
        return;
    }
    if (m_ControllingSource != nullptr)
        m_ControllingSource->SendMessageToChild("", pEvt);
    else
        delete pEvt;
    NotifySelf(false);
}

// ---- Control packets of the lane ----

bool DeviceManagerDevice::ProcessControlData(DeviceControlPacket* pData)
{
    if (pData == nullptr)
        return false;
    const zelkString strId = pData->GetPacketID();
    if (strId == DeviceControlPacket::DEVICE_NOTIFY_PACKET_ID)
        CheckNewDevice(pData->GetDeviceClass().c_str(), pData->GetDeviceName().c_str(),
                       pData->GetSourceName().c_str());
    if (m_bConnected)
    {
        std::unique_ptr<XMLDataWrapper> x;
        if (pData->GetDeviceClass() == kManagerClass && strId == DeviceControlPacket::DEVICE_REQUEST_STATUS_PACKET_ID)
        {
            std::unique_ptr<DeviceControlPacket> pStatus(ThesselFactory::GetThesselFactory()->GetDeviceControlPacket(
                kManagerClass, DeviceControlPacket::DEVICE_STATUS_UPDATE_PACKET_ID, GetUniqueName().c_str(), true));
            if (pStatus != nullptr)
            {
                XMLDataWrapper* pData2 = pStatus->GetContainedDataPtr();
                if (pData2 != nullptr && pData2->Loaded())
                {
                    pStatus->SetDeviceName(kManagerClass);
                    pData2->SetDataBool("Initialized", true, TRUE);
                    pData2->SetDataBool("Online", m_bConnected, TRUE);
                    pData2->SetDataBool("Enabled", false, TRUE);
                }
                x.reset(XmlFormOf(pStatus.get()));
            }
        }
        else
            x.reset(XmlFormOf(pData));
        if (x != nullptr && x->Loaded())
        {
            DebugPrint("Packet sent: ", x.get());
            PostDocumentToComm(x.release());
            return true;
        }
    }
    return FrameworkDeviceBase::ProcessControlData(pData);
}

// ---- Everything else: the host's packets and the lane's ----

bool DeviceManagerDevice::DispatchHostControlPacket(XMLEventPacket* pXml)
{
    XMLDataWrapper* pDocument = pXml->GetContainedDataPtr();
    if (pDocument == nullptr || !pDocument->Loaded() ||
        pDocument->GetDataStr("//EventPacket/FrameworkClassType", TRUE) != "DeviceControlPacket")
        return false;
    std::unique_ptr<DeviceControlPacket> pControl(ThesselFactory::GetThesselFactory()->GetDeviceControlPacket());
    bool bLoaded = false;
    try
    {
        bLoaded = pControl != nullptr && pControl->LoadEventPacket(pDocument);
    }
    catch (...)
    {
        ThreadCancel::PassOn();
    }
    if (!bLoaded)
        return false;
    if (CaptureSupport* pCapture = GetCaptureSupport())
        pCapture->DebugCaptureXMLContent(pDocument, 0, __FILE__, __LINE__, "Device Manager External Packet Received: ");
    DebugPrint("Packet received: ", pDocument);
    if (!pControl->GetDeviceClass().empty() &&
        TargetThreads(pControl->GetDeviceClass(), pControl->GetDeviceName()).empty())
    {
        RefuseForUnknownDevice(*pControl);
        return true;
    }
    if (pControl->GetPacketID() == DeviceControlPacket::DEVICE_NOTIFY_PACKET_ID)
    {
        NotifyDevices(pControl.release());
        return true;
    }
    DEVICE_MANAGER_LOG(CAPTURE_LEVEL_DEBUG, "Sending Packet to Device: PacketID = %s", pControl->GetPacketID().c_str());
    SendEventToDevice(pControl.release());
    return true;
}

void DeviceManagerDevice::RefuseForUnknownDevice(DeviceControlPacket& control)
{
    const zelkString strClass = control.GetDeviceClass();
    const zelkString strName = control.GetDeviceName();
    zelkString strMessage;
    strMessage.Format("No device of class \"%s\" named \"%s\" is known to the device manager: the packet %s "
                      "(command \"%s\") was not delivered",
                      strClass.c_str(), strName.c_str(), control.GetPacketID().c_str(), control.GetCommand().c_str());
    try
    {
        std::unique_ptr<DeviceControlPacket> pError(NewDeviceErrorPacket(
            strClass.c_str(), strName.c_str(), 0, 0, "INVALID_TARGET_DEVICE", strMessage.c_str(), __LINE__, __FILE__));
        std::unique_ptr<XMLDataWrapper> x(pError != nullptr ? XmlFormOf(pError.get()) : nullptr);
        if (x != nullptr && x->Loaded())
        {
            PostDocumentToComm(x.release());
            return;
        }
    }
    catch (...)
    {
        ThreadCancel::PassOn();
    }
    DEVICE_MANAGER_LOG(CAPTURE_LEVEL_ERROR, "%s; the host could not be told", strMessage.c_str());
}

bool DeviceManagerDevice::DispatchHostEvent(EventPacket* pData)
{
    XMLEventPacket* pXml = dynamic_cast<XMLEventPacket*>(pData);
    if (pXml == nullptr)
    {
        DEVICE_MANAGER_LOG(CAPTURE_LEVEL_WARNING, "DeviceManagerDevice:: Unknown Packet Received: %s",
                    pData->GetPacketID().c_str());
        return false;
    }
    XMLDataWrapper* pDocument = pXml->GetContainedDataPtr();
    if (CaptureSupport* pCapture = GetCaptureSupport())
        pCapture->DebugCaptureXMLContent(pDocument, 0, __FILE__, __LINE__, "Incoming Event Packet: ");
    if (pDocument == nullptr || !pDocument->Loaded())
    {
        DEVICE_MANAGER_LOG(CAPTURE_LEVEL_WARNING, "Incoming Event Packet invalid!!!  PacketID=%s",
                    pData->GetPacketID().c_str());
        return false;
    }
    WendralFactory* pFactory = WendralFactory::GetWendralFactory("WendralFactory");
    EventPacket* pRebuilt = nullptr;
    if (pFactory == nullptr || !pFactory->LoadEventPacketFromXML(pRebuilt, pDocument))
    {
        // A document of no known packet class, or one that does not load into its class.
        DEVICE_MANAGER_LOG(CAPTURE_LEVEL_WARNING, "Incoming Event Packet not rebuilt: ClassName=%s",
                    pDocument->GetDataStr("//EventPacket/FrameworkClassType", TRUE).c_str());
        delete pRebuilt;
        return false;
    }
    const zelkString strId = pRebuilt->GetPacketID();
    if (strId == EventPacket::SHUTDOWN_PACKET_ID || strId == EventPacket::PREPARE_FOR_SHUTDOWN_PACKET_ID)
        pRebuilt->SetPacketID(EventPacket::REQUEST_SHUTDOWN_PACKET_ID);
    if (pRebuilt->GetPacketID() == EventPacket::REQUEST_SHUTDOWN_PACKET_ID)
    {
        if (m_ControllingSource != nullptr)
            m_ControllingSource->SendMessageToSource(pRebuilt, false);
        else
            delete pRebuilt;
    }
    else if (m_ControllingSource != nullptr)
        m_ControllingSource->SendMessageToChild("", pRebuilt);
    else
        delete pRebuilt;
    return true;
}

bool DeviceManagerDevice::ProcessGenericPacket(EventPacket* pData)
{
    if (pData == nullptr)
        return false;
    if (ExternalDeviceBase::ProcessGenericPacket(pData))
        return true;
    const bool bFromHost = !m_sCommDeviceThread.empty() && pData->GetSourceName() == m_sCommDeviceThread;
    XMLEventPacket* pXml = dynamic_cast<XMLEventPacket*>(pData);
    if (bFromHost && pXml != nullptr && pXml->Valid() && DispatchHostControlPacket(pXml))
        return true;
    if (!m_bConnected)
        return false;
    if (bFromHost)
        return DispatchHostEvent(pData);
    if (ForwardToHost(pData, "Outgoing Event Packet: "))
        return true;
    DEVICE_MANAGER_LOG(CAPTURE_LEVEL_WARNING, "Outgoing Event Packet invalid!!!  PacketID=%s", pData->GetPacketID().c_str());
    return false;
}
