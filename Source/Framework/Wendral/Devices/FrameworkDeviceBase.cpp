// FrameworkDeviceBase: construction, sending, proxies, addressing, port status and the
// default control processing. The reporting half is FrameworkDeviceReporting.cpp.
#include "FrameworkDeviceBase.h"

#include <cstring>

#include "CaptureSupport.h"
#include "DeviceControlPacket.h"
#include "DevicePacket.h"
#include "EventPacket.h"
#include "ParameterList.h"
#include "SerialDataPacket.h"
#include "ThesselFactory.h"
#include "ThreadCancel.h"
#include "XMLDataWrapper.h"
#include "XMLEventPacket.h"

#define DEVICE_LOG(level, ...) Log(CaptureLevelType::level, __LINE__, __VA_ARGS__)

namespace
{

const char* BoolText(bool bValue)
{
    return bValue ? "true" : "false";
}

zelkString TextOf(const char* szText)
{
    return zelkString(szText != nullptr ? szText : "");
}

// The packet's data document as text, for log lines; empty without a loaded one.
zelkString DeviceDataText(EventPacket* pPacket)
{
    XMLDataWrapper* pData = pPacket != nullptr ? pPacket->GetContainedDataPtr() : nullptr;
    return pData != nullptr && pData->Loaded() ? pData->GetContainedXML(TRUE, false) : zelkString();
}

// The text entries of a device list, in order: (name, class).
template <class Visit>
void ForEachListedDevice(ParameterList& list, Visit visit)
{
    for (unsigned int i = 0; i < list.size(); ++i)
    {
        ParameterList::ParameterDataType* pItem = list.ItemData(i);
        if (pItem != nullptr && pItem->dcType == ParameterList::dcString)
        {
            if (!visit(zelkString(pItem->ElementName), zelkString(pItem->strValue)))
                return;
        }
    }
}

} // namespace

const char* const FrameworkDeviceBase::Basic_Status_Template = "<DeviceStatus>\n"
                                                                "   <Initialized>false</Initialized>\n"
                                                                "   <Online>false</Online>\n"
                                                                "   <Enabled>false</Enabled>\n"
                                                                "</DeviceStatus>\n";

const char* const FrameworkDeviceBase::Basic_Error_Template = "<DeviceError>\n"
                                                               "   <CommPort>0</CommPort>\n"
                                                               "   <ErrorLine></ErrorLine>\n"
                                                               "   <ErrorFile>false</ErrorFile>\n"
                                                               "   <ErrorNumber>false</ErrorNumber>\n"
                                                               "   <ErrorMessage>false</ErrorMessage>\n"
                                                               "</DeviceError>\n";

FrameworkDeviceBase::FrameworkDeviceBase(DeviceThreadBase* pSource, const char* SubSystem)
    : m_nLastError(0), m_ControllingSource(pSource), m_HardwarePortOffline(true), m_DeviceEnabled(false),
      m_DeviceInitializing(false), m_EnableSecurityModuleThroughputTesting(false)
{
    GenerateClassName("FrameworkDeviceBase");
    SetSubSystemName(TextOf(SubSystem).c_str());
}

FrameworkDeviceBase::~FrameworkDeviceBase()
{
    m_ControllingSource = nullptr;
    m_ProxyList.clear();
}

void FrameworkDeviceBase::Log(CaptureLevelType::ContainedValues eLevel, unsigned int nLine, const char* szFormat, ...)
{
    va_list args;
    va_start(args, szFormat);
    zelkString strText;
    strText.FormatWithArgumentList(szFormat, args);
    va_end(args);
    if (CaptureSupport* pCapture = GetCaptureSupport())
        pCapture->CaptureExt(eLevel, 0, __FILE__, nLine, "%s", strText.c_str());
}

// ---- Sending ----

void FrameworkDeviceBase::SendMessageToDevice(DevicePacket* pMsg, zelkString DeviceThreadId)
{
    if (pMsg == nullptr)
        return;
    try
    {
        if (m_ControllingSource == nullptr)
        {
            DevicePacket::DataMsgStr* pRecord = pMsg->GetContainedData();
            const zelkString strData = GetDebugString(reinterpret_cast<char*>(pRecord->DeviceData),
                                                      static_cast<int>(pRecord->DataLength));
            DEVICE_LOG(CAPTURE_LEVEL_NORMAL,
                       "Device Message Sent to Device: PacketID = %s, Address = %02X, Command = %02X, Data=%s",
                       pMsg->GetPacketID().c_str(), pRecord->DeviceAddress, pRecord->DeviceCommand, strData.c_str());
            delete pMsg;
            return;
        }
        const zelkString strTarget = DeviceThreadId.empty() ? m_SecModuleThread : DeviceThreadId;
        m_ControllingSource->SendMessageToChild(strTarget.c_str(), pMsg);
    }
    catch (...)
    {
        ThreadCancel::PassOn();
        SetLastError(-1, "Unknown Exception in SendMessageToDevice");
    }
}

void FrameworkDeviceBase::SendMessageToSerialPort(SerialDataPacket* pMsg, zelkString sThreadId)
{
    if (pMsg == nullptr)
        return;
    try
    {
        if (m_ControllingSource == nullptr)
        {
            const int nSize = static_cast<int>(pMsg->GetDataSize());
            const zelkString strData = GetDebugString(reinterpret_cast<char*>(pMsg->GetData()), nSize);
            DEVICE_LOG(CAPTURE_LEVEL_NORMAL, "Serial Data Message Sent to Device: PacketID = %s, Size=%d, Data=%s.",
                       pMsg->GetPacketID().c_str(), nSize, strData.c_str());
            delete pMsg;
            return;
        }
        m_ControllingSource->SendMessageToChild(sThreadId.c_str(), pMsg);
    }
    catch (...)
    {
        ThreadCancel::PassOn();
        SetLastError(-1, "Unknown Exception in SendMessageToDevice");
    }
}

void FrameworkDeviceBase::SendMessageToComm(XMLEventPacket* pMsg, const zelkString& sThreadId)
{
    if (pMsg == nullptr)
        return;
    try
    {
        if (m_ControllingSource == nullptr)
        {
            if (CaptureSupport* pCapture = GetCaptureSupport())
                pCapture->DebugCaptureXMLContent(pMsg->GetContainedDataPtr(), 0, __FILE__, __LINE__,
                                                 "XML Message Not Sent to Comm: PacketID = %s, xml = ",
                                                 pMsg->GetPacketID().c_str());
            delete pMsg;
            return;
        }
        m_ControllingSource->SendMessageToChild(sThreadId.c_str(), pMsg);
    }
    catch (...)
    {
        ThreadCancel::PassOn();
        SetLastError(-1, "Unknown Exception in SendMessageToDevice");
    }
}

void FrameworkDeviceBase::SendMessageToSource(DeviceControlPacket* pMsg, bool bForceAll, bool priority)
{
    if (pMsg == nullptr)
        return;
    try
    {
        if (m_ControllingSource == nullptr)
        {
            DEVICE_LOG(CAPTURE_LEVEL_WARNING, "Device Message NOT Sent to Source: PacketID = %s, Device = %s, Data = %s",
                       pMsg->GetPacketID().c_str(), pMsg->GetDeviceClass().c_str(), DeviceDataText(pMsg).c_str());
            delete pMsg;
            return;
        }
        const zelkString strProxy =
            GetSourceProxyName(pMsg->GetDeviceClass().c_str(), pMsg->GetDeviceName().c_str());
        if (!bForceAll && !strProxy.empty())
            m_ControllingSource->SendMessageToSource(strProxy.c_str(), pMsg, priority);
        else
            m_ControllingSource->SendMessageToSource(pMsg, priority);
    }
    catch (...)
    {
        ThreadCancel::PassOn();
        SetLastError(-1, "Unknown Exception in SendMessageToSource");
    }
}

void FrameworkDeviceBase::SendMessageToSource(const char* szProxyName, DeviceControlPacket* pMsg, bool priority)
{
    if (pMsg == nullptr)
        return;
    try
    {
        if (m_ControllingSource == nullptr)
        {
            DEVICE_LOG(CAPTURE_LEVEL_NORMAL, "Device Message Sent to Source: PacketID = %s, Device = %s, Data = %s",
                       pMsg->GetPacketID().c_str(), pMsg->GetDeviceClass().c_str(), DeviceDataText(pMsg).c_str());
            delete pMsg;
            return;
        }
        m_ControllingSource->SendMessageToSource(TextOf(szProxyName).c_str(), pMsg, priority);
    }
    catch (...)
    {
        ThreadCancel::PassOn();
        SetLastError(-1, "Unknown Exception in SendMessageToSource");
    }
}

void FrameworkDeviceBase::SendDiscoverRequestCommand(const zelkString& DeviceClass, const zelkString& DeviceName,
                                                     const char* szUniqueName)
{
    try
    {
        DeviceControlPacket* pPacket = ThesselFactory::GetThesselFactory()->GetDeviceControlPacket(
            DeviceClass.c_str(), DeviceControlPacket::DEVICE_NOTIFY_PACKET_ID, GetUniqueName().c_str(), false);
        if (pPacket == nullptr)
            return;
        pPacket->SetDeviceName(DeviceName.c_str());
        SendMessageToSource(szUniqueName, pPacket, false);
    }
    catch (...)
    {
        ThreadCancel::PassOn();
        DEVICE_LOG(CAPTURE_LEVEL_WARNING, "Unknown Exception occured in SendDiscoverRequestCommand");
    }
}

// ---- Simple accessors ----

void FrameworkDeviceBase::SetControllingSource(DeviceThreadBase* pSource)
{
    m_ControllingSource = pSource;
}

DeviceThreadBase* FrameworkDeviceBase::GetControllingSource()
{
    return m_ControllingSource;
}

bool FrameworkDeviceBase::ProcessDeviceData(DevicePacket* pData)
{
    return ManagePortStatus(pData);
}

bool FrameworkDeviceBase::ProcessSerialData(SerialDataPacket* pData)
{
    if (pData != nullptr && pData->GetPacketID() != EventPacket::SERIAL_DATA_PACKET_ID)
        DEVICE_LOG(CAPTURE_LEVEL_DEBUG, "FrameworkDeviceBase::ProcessSerialData --> ManagePortStatus: %s",
                   pData->GetPacketID().c_str());
    return ManagePortStatus(pData);
}

bool FrameworkDeviceBase::ProcessTimerData(TimerEventPacket*)
{
    return false;
}

bool FrameworkDeviceBase::ProcessGenericPacket(EventPacket*)
{
    return false;
}

bool FrameworkDeviceBase::ProcessDirectXMLPacket(XMLEventPacket*)
{
    return false;
}

zelkString FrameworkDeviceBase::FilterDeviceData(DevicePacket*)
{
    return zelkString();
}

zelkString FrameworkDeviceBase::FilterSerialData(SerialDataPacket*)
{
    return zelkString();
}

zelkString FrameworkDeviceBase::FilterXMLData(XMLEventPacket*)
{
    return zelkString();
}

DataStorageContainer* FrameworkDeviceBase::HandlingSaveGroup(EventPacket*)
{
    return nullptr;
}

bool FrameworkDeviceBase::HandledWithHoldingSave(EventPacket*)
{
    return false;
}

void FrameworkDeviceBase::HandlingSaveBegun(EventPacket*) {}

void FrameworkDeviceBase::HandlingSaveEnded(EventPacket*, bool) {}

void FrameworkDeviceBase::PacketHandled(EventPacket*) {}

bool FrameworkDeviceBase::SecurityModuleThroughputTesting()
{
    return m_EnableSecurityModuleThroughputTesting;
}

void FrameworkDeviceBase::EnableSecurityModuleThroughputTesting()
{
    m_EnableSecurityModuleThroughputTesting = true;
}

void FrameworkDeviceBase::DisableSecurityModuleThroughputTesting()
{
    m_EnableSecurityModuleThroughputTesting = false;
}

void FrameworkDeviceBase::ShutdownDevice() {}

void FrameworkDeviceBase::CompactData() {}

bool FrameworkDeviceBase::GetDeviceOnline(const char*, const char*)
{
    return !m_HardwarePortOffline;
}

bool FrameworkDeviceBase::GetDeviceEnabled(const char*, const char*)
{
    return true;
}

bool FrameworkDeviceBase::GetHardwarePortOffline()
{
    return m_HardwarePortOffline;
}

void FrameworkDeviceBase::SetHardwarePortOffline(bool bVal)
{
    DEVICE_LOG(CAPTURE_LEVEL_DEBUG, "%s device set hardware port offline m_HardwarePortOffline = %s",
               GetLogicalName().c_str(), BoolText(bVal));
    m_HardwarePortOffline = bVal;
}

// ---- Proxies ----

void FrameworkDeviceBase::RegisterSourceProxy(const char* szDeviceClass, const char* szDeviceName,
                                              const char* szProxyName)
{
    if (!GetSourceProxyName(szDeviceClass, szDeviceName).empty())
        return;
    m_ProxyList.push_back(DeviceProxyList{TextOf(szDeviceClass), TextOf(szDeviceName), TextOf(szProxyName)});
    DEVICE_LOG(CAPTURE_LEVEL_NORMAL, "Register Source Proxy: %s, %s, %s", TextOf(szDeviceClass).c_str(),
               TextOf(szDeviceName).c_str(), TextOf(szProxyName).c_str());
}

zelkString FrameworkDeviceBase::GetSourceProxyName(const char* szDeviceClass, const char* szDeviceName)
{
    const zelkString strClass = TextOf(szDeviceClass);
    const zelkString strName = TextOf(szDeviceName);
    for (const DeviceProxyList& entry : m_ProxyList)
    {
        if (entry.DeviceName == strName && entry.DeviceClass == strClass)
        {
            if (!entry.ProxyName.empty())
                return entry.ProxyName;
            break;
        }
    }
    DEVICE_LOG(CAPTURE_LEVEL_DEBUG, "Cannot find proxy for registered source thread: %s - %s", strClass.c_str(),
               strName.c_str());
    return zelkString();
}

// ---- Connection and board ports ----

void FrameworkDeviceBase::OpenDeviceConnection()
{
    try
    {
        if (m_ControllingSource == nullptr)
        {
            DEVICE_LOG(CAPTURE_LEVEL_NORMAL, "Cannot Send Message to Device (No Controlling Source)");
            return;
        }
        EventPacket* pPacket =
            ThesselFactory::GetThesselFactory()->GetNewEventPacket(EventPacket::COMM_REENABLE_PORT_PACKET_ID, "");
        if (pPacket != nullptr)
            m_ControllingSource->SendMessageToChild("", pPacket);
    }
    catch (...)
    {
        ThreadCancel::PassOn();
        DEVICE_LOG(CAPTURE_LEVEL_ERROR, "Exception occured in OpenDeviceConnection");
    }
}

void FrameworkDeviceBase::CloseDeviceConnection()
{
    try
    {
        if (m_ControllingSource == nullptr)
        {
            DEVICE_LOG(CAPTURE_LEVEL_NORMAL, "Cannot Send Message to Device (No Controlling Source)");
            return;
        }
        EventPacket* pPacket =
            ThesselFactory::GetThesselFactory()->GetNewEventPacket(EventPacket::COMM_DISABLE_PORT_PACKET_ID, "");
        if (pPacket != nullptr)
            m_ControllingSource->SendMessageToChild("", pPacket);
    }
    catch (...)
    {
        ThreadCancel::PassOn();
        DEVICE_LOG(CAPTURE_LEVEL_ERROR, "Exception occured in CloseDeviceConnection");
    }
}

void FrameworkDeviceBase::SendBoardMessage(int cPort, unsigned char Command, const unsigned char* pData,
                                           unsigned char DataLength)
{
    if (m_ControllingSource == nullptr)
        return;
    DevicePacket::DataMsgStr record;
    std::memset(&record, 0, sizeof(record));
    record.DeviceAddress = static_cast<std::uint8_t>(cPort);
    record.DeviceCommand = Command;
    record.DataLength = DataLength;
    if (DataLength > 0)
        std::memcpy(record.DeviceData, pData, DataLength);
    // The sender is the device's thread: the board serves ports per thread.
    DevicePacket* pPacket =
        ThesselFactory::GetThesselFactory()->GetNewDevicePacket(m_ControllingSource->GetThreadUniqueName().c_str());
    if (pPacket == nullptr)
        return;
    pPacket->SetData(reinterpret_cast<const BYTE*>(&record), DevicePacket::DATA_MSG_SIZE);
    m_ControllingSource->SendMessageToChild("", pPacket);
}

void FrameworkDeviceBase::CloseSecurityModulePort(int cPort)
{
    SendBoardMessage(cPort, VRAX_DC_CLOSE_COMM_PORT, nullptr, 0);
}

void FrameworkDeviceBase::OpenSecurityModulePort(int cPort, unsigned char PortMode, unsigned char BaudRate,
                                                 unsigned char DataBits, unsigned char Parity)
{
    const unsigned char init[4] = {PortMode, BaudRate, DataBits, Parity};
    CloseSecurityModulePort(cPort);
    SendBoardMessage(cPort, VRAX_DC_INIT_PORT, init, sizeof(init));
    SendBoardMessage(cPort, VRAX_DC_OPEN_COMM_PORT, nullptr, 0);
}

// ---- Default control processing ----

bool FrameworkDeviceBase::ProcessControlData(DeviceControlPacket* pData)
{
    if (pData == nullptr)
        return false;
    const zelkString strId = pData->GetPacketID();
    if (strId == DeviceControlPacket::DEVICE_NOTIFY_PACKET_ID)
    {
        ParameterList list;
        GetDeviceList(list);
        bool bAnnounced = false;
        const zelkString strRequester = pData->GetSourceName();
        ForEachListedDevice(list, [&](const zelkString& strName, const zelkString& strClass) {
            SendDiscoverRequestCommand(strClass, strName, strRequester.c_str());
            bAnnounced = true;
            return true;
        });
        return bAnnounced;
    }
    if (strId == DeviceControlPacket::DEVICE_REQUEST_STATUS_PACKET_ID)
    {
        const zelkString strClass = pData->GetDeviceClass();
        const zelkString strName = pData->GetDeviceName();
        if (strClass.empty())
            return false;
        if (!strName.empty())
        {
            ParameterList list;
            GetDeviceList(list);
            ParameterList::ParameterDataType* pEntry = list.ItemDataByName(strName.c_str());
            if (pEntry == nullptr || pEntry->dcType != ParameterList::dcString ||
                zelkString(pEntry->strValue) != strClass)
            {
                PostDeviceErrorMessageImpl(
                    "", strClass.c_str(), strName.c_str(), 0, 0, "INVALID_TARGET_DEVICE",
                    "Invalid Device Class or Device Name in Request Status message: Device Class = !!!", __LINE__,
                    __FILE__);
                return false;
            }
            const zelkString strSource = pData->GetSourceName();
            RegisterSourceProxy(strClass.c_str(), strName.c_str(), strSource.c_str());
            DEVICE_LOG(CAPTURE_LEVEL_DEBUG, "Device Proxy Registered: DeviceClass = %s, DeviceName = %s, Proxy = %s",
                       strClass.c_str(), strName.c_str(), strSource.c_str());
        }
        if (!SimpleDevice(strClass.c_str(), strName.c_str()))
            return false;
        SendGenericStatusResponse(strClass.c_str(), strName.c_str());
        return true;
    }
    if (strId == DeviceControlPacket::DEVICE_SEND_DATA_PACKET_ID)
    {
        const zelkString strCommand = pData->GetCommand();
        if (strCommand == "CLOSE_DEVICE_CONNECTION")
        {
            DEVICE_LOG(CAPTURE_LEVEL_NORMAL, "Close Device Connection Requested...");
            CloseDeviceConnection();
            return true;
        }
        if (strCommand == "OPEN_DEVICE_CONNECTION")
        {
            DEVICE_LOG(CAPTURE_LEVEL_NORMAL, "Open Device Connection Requested...");
            OpenDeviceConnection();
            return true;
        }
    }
    return false;
}

// ---- Addressing ----

bool FrameworkDeviceBase::IsControlPacketValidForDeviceList(DeviceControlPacket* p, bool& bBroadcastByClass)
{
    bBroadcastByClass = false;
    if (p == nullptr)
        return false;
    const zelkString strClass = p->GetDeviceClass();
    const zelkString strName = p->GetDeviceName();
    if (p->GetPacketID() == DeviceControlPacket::DEVICE_NOTIFY_PACKET_ID && strName.empty() && strClass.empty())
        return true;
    if (strName.empty())
        bBroadcastByClass = true;
    ParameterList list;
    GetDeviceList(list);
    bool bValid = false;
    ForEachListedDevice(list, [&](const zelkString& strListedName, const zelkString& strListedClass) {
        bValid = strListedClass == strClass && (strListedName == strName || bBroadcastByClass);
        return !bValid;
    });
    if (!bValid)
        bBroadcastByClass = false;
    return bValid;
}

bool FrameworkDeviceBase::BroadcastControlPacket(DeviceControlPacket* p)
{
    if (p == nullptr || p->GetDeviceClass().empty() || !p->GetDeviceName().empty() || m_ControllingSource == nullptr)
        return true;
    const zelkString strClass = p->GetDeviceClass();
    ParameterList list;
    GetDeviceList(list);
    ForEachListedDevice(list, [&](const zelkString& strName, const zelkString& strListedClass) {
        if (strListedClass != strClass)
            return true;
        DeviceControlPacket* pClone = dynamic_cast<DeviceControlPacket*>(p->ClonePacket());
        if (pClone == nullptr)
            return true;
        pClone->SetDeviceName(strName.c_str());
        m_ControllingSource->SendMessageToSelf(pClone, true);
        return true;
    });
    return true;
}

// ---- Port status ----

bool FrameworkDeviceBase::ManagePortStatus(EventPacket* pData)
{
    if (pData == nullptr)
        return false;
    const zelkString strId = pData->GetPacketID();
    bool bResult = false;
    bool bChanged = false;
    if (strId == EventPacket::DEVICE_CONNECTED_PACKET_ID)
    {
        DEVICE_LOG(CAPTURE_LEVEL_DEBUG, "Connected msg Received: m_HardwarePortOffline = %s",
                   BoolText(m_HardwarePortOffline));
        if (m_HardwarePortOffline)
        {
            m_HardwarePortOffline = false;
            bChanged = true;
        }
        if (dynamic_cast<DevicePacket*>(pData) != nullptr)
            m_SecModuleThread = pData->GetSourceName();
        bResult = true;
    }
    else if (strId == EventPacket::DEVICE_DISCONNECTED_PACKET_ID)
    {
        DEVICE_LOG(CAPTURE_LEVEL_DEBUG, "Disconnected msg Received: port offline prior = %s",
                   BoolText(m_HardwarePortOffline));
        bResult = true;
        if (!m_HardwarePortOffline)
        {
            m_HardwarePortOffline = true;
            bChanged = true;
        }
    }
    if (!bChanged || m_ControllingSource == nullptr)
        return bResult;

    ParameterList list;
    GetDeviceList(list);
    bool bPosted = false;
    ForEachListedDevice(list, [&](const zelkString& strName, const zelkString& strClass) {
        const zelkString strProxy = GetSourceProxyName(strClass.c_str(), strName.c_str());
        if (strProxy.empty())
            return true;
        DeviceControlPacket* pRequest = ThesselFactory::GetThesselFactory()->GetDeviceControlPacket(
            strClass.c_str(), DeviceControlPacket::DEVICE_REQUEST_STATUS_PACKET_ID, strProxy.c_str(), false);
        if (pRequest == nullptr)
            return true;
        pRequest->SetDeviceName(strName.c_str());
        m_ControllingSource->SendMessageToSelf(pRequest, false);
        bPosted = true;
        return true;
    });
    if (!bPosted)
        DEVICE_LOG(CAPTURE_LEVEL_NORMAL, "Status changed but message not sent");
    return bResult;
}
