// ExternalDevicesDevice: forwarding, holding and the host's device registry. The board
// ports and the raw scan data are in ExternalDevicesBoard.cpp.
#include "ExternalDevicesDevice.h"

#include <memory>

#include "CaptureSupport.h"
#include "DeviceControlPacket.h"
#include "DevicePacket.h"
#include "DeviceThread.h"
#include "EventPacket.h"
#include "ThesselFactory.h"
#include "ThreadBase.h"
#include "ThreadCancel.h"
#include "ThreadValidator.h"
#include "XMLDataWrapper.h"
#include "XMLEventPacket.h"

#define BRIDGE_LOG(level, ...) Log(CaptureLevelType::level, __LINE__, __VA_ARGS__)

ExternalDevicesDevice::ExternalDevicesDevice(DeviceThreadBase* pSource, const char* szSubSystem,
                                             const char* szUniqueName)
    : ExternalDeviceBase(pSource, szSubSystem, szUniqueName)
{
    GenerateClassName("ExternalDevicesDevice");
}

ExternalDevicesDevice::ExternalDevicesDevice() : ExternalDevicesDevice(nullptr, "", nullptr) {}

ExternalDevicesDevice::~ExternalDevicesDevice()
{
    ClearNotifyPackets();
    m_notifyThreads.clear();
    // Packets still held for the link go with the device.
    for (EventPacket* pHeld : m_ForwardList)
        delete pHeld;
    m_ForwardList.clear();
    ReleasePortPackets();
}

void ExternalDevicesDevice::InitializeDevice(zelkString)
{
    m_ScanValidator.SetSubSystemName(GetSubSystemName().c_str());
    InitializePortConfiguration(&PortConfig[0]);
}

bool ExternalDevicesDevice::IsControlPacketValidForDeviceList(DeviceControlPacket*, bool& bBroadcastByClass)
{
    bBroadcastByClass = false;
    return true;
}

bool ExternalDevicesDevice::SimpleDevice(const char*, const char*)
{
    return true;
}

// ---- Framework control packets ----

bool ExternalDevicesDevice::ProcessControlData(DeviceControlPacket* pData)
{
    if (pData == nullptr)
        return true;
    try
    {
        const zelkString strId = pData->GetPacketID();
        const zelkString strSource = pData->GetSourceName();
        if (strId == DeviceControlPacket::DEVICE_NOTIFY_PACKET_ID)
        {
            // The asker is reached through its proxy of this thread, else through the parent.
            if (ThreadBase* pThread = dynamic_cast<ThreadBase*>(m_ControllingSource))
            {
                ThreadBase* pProxy = pThread->GetRootThread()->GetProxyThreadPtr(strSource, ThreadName());
                ThreadBase* pAsker = pProxy != nullptr ? pProxy : pThread->GetParent();
                if (pAsker != nullptr)
                {
                    BRIDGE_LOG(CAPTURE_LEVEL_NORMAL, "New Thread Notified: %s",
                               ThreadValidator::GetThreadValidator()->GetSafeUniqueName(pAsker).c_str());
                    NotifyNewThread(pAsker);
                }
            }
            if (!m_bConnected)
            {
                BRIDGE_LOG(CAPTURE_LEVEL_NORMAL,
                           "Device Control Packet received prior to connected status: Packet = %s, Source = %s",
                           strId.c_str(), strSource.c_str());
                std::unique_ptr<XMLDataWrapper> x(XmlFormOf(pData));
                if (CaptureSupport* pCapture = GetCaptureSupport())
                    pCapture->DebugCaptureXMLContent(x.get(), 0, __FILE__, __LINE__, "Cached Event Packet: ");
                if (x != nullptr && x->Loaded())
                {
                    XMLEventPacket* pHeld = ThesselFactory::GetThesselFactory()->GetNewXMLEventPacket(
                        EventPacket::COMM_SEND_DATA_PACKET_ID, ThreadName().c_str(), x.release());
                    if (pHeld != nullptr)
                        m_ForwardList.push_back(pHeld);
                }
                return true;
            }
        }
        if (strId == DeviceControlPacket::DEVICE_REQUEST_STATUS_PACKET_ID && !strSource.empty())
        {
            const zelkString strClass = pData->GetDeviceClass();
            if (UnsolicitedDevice(strClass))
                RegisterListener(strClass, strSource);
            else
                RegisterSourceProxy(strClass.c_str(), pData->GetDeviceName().c_str(), strSource.c_str());
        }
        if (!ForwardToHost(pData, "Outgoing Event Packet: "))
            BRIDGE_LOG(CAPTURE_LEVEL_WARNING,
                       "Outgoing Event Packet invalid!!!  PacketID=%s, ClassName=%s, DeviceName=%s, CommandStr=%s",
                       strId.c_str(), pData->GetDeviceClass().c_str(), pData->GetDeviceName().c_str(),
                       pData->GetCommand().c_str());
    }
    catch (...)
    {
        ThreadCancel::PassOn();
        BRIDGE_LOG(CAPTURE_LEVEL_WARNING, "Unknown Exception in ExternalDevicesDevice::ProcessControlData");
    }
    return true;
}

// ---- Link up ----

void ExternalDevicesDevice::CommDeviceConnected(EventPacket*)
{
    BRIDGE_LOG(CAPTURE_LEVEL_NORMAL, "Connected Received, Processing Cached notify packets");
    try
    {
        while (!m_ForwardList.empty())
        {
            EventPacket* pHeld = m_ForwardList.front();
            if (CaptureSupport* pCapture = GetCaptureSupport())
                pCapture->DebugCaptureXMLContent(pHeld->GetContainedDataPtr(), 0, __FILE__, __LINE__,
                                                 "Forwarding Event Packet: ");
            m_ForwardList.erase(m_ForwardList.begin());
            if (m_ControllingSource != nullptr)
                m_ControllingSource->SendMessageToChild("", pHeld);
            else
                delete pHeld;
        }
    }
    catch (...)
    {
        ThreadCancel::PassOn();
        BRIDGE_LOG(CAPTURE_LEVEL_WARNING, "Unknown Exception in CommDeviceConnected");
    }
}

// ---- Notify threads and the host's device notifications ----

void ExternalDevicesDevice::PostToNotifyThread(const NotifyThreadEntry& entry, EventPacket* pPacket)
{
    if (pPacket != nullptr)
        ThreadValidator::GetThreadValidator()->SafePost(entry.Thread, entry.Generation, pPacket, false);
}

void ExternalDevicesDevice::NotifyNewThread(ThreadBase* pThread)
{
    if (pThread == nullptr)
        return;
    ThreadValidator* pValidator = ThreadValidator::GetThreadValidator();
    NotifyThreadEntry entry{zelkString(), pThread, 0};
    if (!pValidator->GetListedGeneration(pThread, entry.Generation))
        return;
    entry.Name = pValidator->GetSafeUniqueName(pThread, entry.Generation);
    m_notifyThreads.push_back(entry);
    for (DeviceControlPacket* pKept : m_notifyPackets)
        PostToNotifyThread(entry, pKept->ClonePacket());
}

void ExternalDevicesDevice::NotifyNewDevice(DeviceControlPacket* packet)
{
    if (packet == nullptr || packet->GetDeviceClass().empty())
    {
        SendMessageToSource(packet, false, false);
        return;
    }
    packet->SetSourceName(ThreadName().c_str());
    if (packet->GetCommand() == "UnsolicitedDevice")
        AddUnsolicitedDevice(packet->GetDeviceClass());
    m_notifyPackets.push_back(packet);
    for (const NotifyThreadEntry& entry : m_notifyThreads)
        PostToNotifyThread(entry, packet->ClonePacket());
}

void ExternalDevicesDevice::ClearNotifyPackets()
{
    for (DeviceControlPacket* pKept : m_notifyPackets)
        delete pKept;
    m_notifyPackets.clear();
}

// ---- Unsolicited devices and listeners ----

void ExternalDevicesDevice::AddUnsolicitedDevice(zelkString sDeviceClass)
{
    if (UnsolicitedDevice(sDeviceClass))
        return;
    BRIDGE_LOG(CAPTURE_LEVEL_DEBUG, "Added Unsolicited Device:  %s", sDeviceClass.c_str());
    m_UnsolicitedDevices.push_back(sDeviceClass);
}

bool ExternalDevicesDevice::UnsolicitedDevice(zelkString sDeviceClass)
{
    for (const zelkString& strClass : m_UnsolicitedDevices)
        if (strClass == sDeviceClass)
            return true;
    return false;
}

void ExternalDevicesDevice::RegisterListener(zelkString sDeviceClass, zelkString sThreadID)
{
    std::vector<zelkString> vListeners;
    m_RegisteredListeners.getValue(sDeviceClass, vListeners);
    for (const zelkString& strListener : vListeners)
        if (strListener == sThreadID)
            return;
    vListeners.push_back(sThreadID);
    m_RegisteredListeners.setValue(sDeviceClass, vListeners);
}

void ExternalDevicesDevice::SendUnsolicitedMessage(zelkString sDeviceClass, DeviceControlPacket* packet)
{
    if (packet == nullptr)
        return;
    std::vector<zelkString> vTargets;
    if (!m_RegisteredListeners.getValue(sDeviceClass, vTargets))
    {
        for (const NotifyThreadEntry& entry : m_notifyThreads)
            vTargets.push_back(entry.Name);
    }
    // Each target is reached by name: the root's proxy of that name for this thread, else
    // the parent.
    for (const zelkString& strTarget : vTargets)
    {
        DeviceControlPacket* pClone = dynamic_cast<DeviceControlPacket*>(packet->ClonePacket());
        if (pClone == nullptr)
            continue;
        BRIDGE_LOG(CAPTURE_LEVEL_DEBUG, "Unsolicited Packet Sent to listener: PacketID = %s, Listener = %s",
                   pClone->GetPacketID().c_str(), strTarget.c_str());
        SendMessageToSource(strTarget.c_str(), pClone, false);
    }
    delete packet;
}

void ExternalDevicesDevice::LogDeviceError(DeviceControlPacket* packet)
{
    if (packet == nullptr)
        return;
    LogDeviceEvent(packet->GetDeviceClass(), CONDITION_MINOR_ERROR, "DeviceClass = %s, DeviceName = %s, Details = %s",
                   packet->GetDeviceClass().c_str(), packet->GetDeviceName().c_str(), packet->GetCommand().c_str());
}

// ---- Host packets ----

bool ExternalDevicesDevice::ProcessGenericPacket(EventPacket* pData)
{
    if (pData == nullptr)
        return false;
    if (ExternalDeviceBase::ProcessGenericPacket(pData))
    {
        if (dynamic_cast<DeviceThread*>(m_ControllingSource) != nullptr)
        {
            const zelkString strId = pData->GetPacketID();
            if (strId == EventPacket::COMM_CONNECTED_PACKET_ID)
                TellPortOwners(EventPacket::DEVICE_CONNECTED_PACKET_ID);
            else if (strId == EventPacket::COMM_DISCONNECTED_PACKET_ID)
                TellPortOwners(EventPacket::DEVICE_DISCONNECTED_PACKET_ID);
        }
        return true;
    }
    XMLEventPacket* pXml = dynamic_cast<XMLEventPacket*>(pData);
    if (pXml != nullptr && pXml->Valid() && DispatchHostDocument(pXml))
        return false;
    if (m_bConnected && !ForwardToHost(pData, "Outgoing Event Packet: "))
        BRIDGE_LOG(CAPTURE_LEVEL_WARNING, "Outgoing Event Packet invalid!!!  PacketID=%s",
                   pData->GetPacketID().c_str());
    return false;
}

bool ExternalDevicesDevice::DispatchHostDocument(XMLEventPacket* pXml)
{
    XMLDataWrapper* pDocument = pXml->GetContainedDataPtr();
    if (CaptureSupport* pCapture = GetCaptureSupport())
        pCapture->DebugCaptureXMLContent(pDocument, 0, __FILE__, __LINE__, "External Device Packet Received: ");
    const zelkString strClass = pDocument->GetDataStr("//EventPacket/FrameworkClassType", TRUE);
    ThesselFactory* pFactory = ThesselFactory::GetThesselFactory();
    if (strClass == "DevicePacket" && dynamic_cast<DeviceThread*>(m_ControllingSource) != nullptr)
    {
        std::unique_ptr<DevicePacket> pBoard(pFactory->GetNewDevicePacket());
        bool bLoaded = false;
        try
        {
            bLoaded = pBoard != nullptr && pBoard->LoadEventPacket(pDocument);
        }
        catch (...)
        {
            ThreadCancel::PassOn();
        }
        if (!bLoaded)
            return false;
        RouteHostBoardPacket(pBoard.release());
        return true;
    }
    if (strClass != "DeviceControlPacket")
        return false;
    std::unique_ptr<DeviceControlPacket> pControl(pFactory->GetDeviceControlPacket());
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
    const zelkString strId = pControl->GetPacketID();
    if (strId == DeviceControlPacket::DEVICE_NOTIFY_PACKET_ID)
    {
        NotifyNewDevice(pControl.release());
        return true;
    }
    if (strId == DeviceControlPacket::DEVICE_ERROR_PACKET_ID)
        LogDeviceError(pControl.get());
    const zelkString strDeviceClass = pControl->GetDeviceClass();
    if (strDeviceClass == "Scanner" && strId == DeviceControlPacket::DEVICE_DATA_RECEIVED_PACKET_ID &&
        !ProcessHostScanData(pControl.get()))
        return true;
    if (UnsolicitedDevice(strDeviceClass))
    {
        SendUnsolicitedMessage(strDeviceClass, pControl.release());
        return true;
    }
    BRIDGE_LOG(CAPTURE_LEVEL_DEBUG, "Sending Packet to Source: PacketID = %s", strId.c_str());
    SendMessageToSource(pControl.release(), false, false);
    return true;
}
