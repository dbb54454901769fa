#include "DeviceControlPacket.h"

#include <cstring>
#include <memory>

#include "ThesselFactory.h"
#include "ThreadCancel.h"
#include "XMLDataWrapper.h"

namespace
{

// One row of the data-document table.
struct ParamEntryType
{
    const char* DeviceClass; // "All" matches every device class
    const char* PacketID;
    const char* RootElement;
    const char* XMLType;
};

const ParamEntryType XMLDataList[] = {
    {"Scanner", DeviceControlPacket::DEVICE_DATA_RECEIVED_PACKET_ID, "TarviaItemEntry", "TarviaItemEntryType"},
    {"Scale", DeviceControlPacket::DEVICE_DATA_RECEIVED_PACKET_ID, "WeightEntry", "WeightEntryType"},
    {"CashMachine", DeviceControlPacket::DEVICE_DATA_RECEIVED_PACKET_ID, "CashRecvData", "CashRecvDataType"},
    {"CashMachine", DeviceControlPacket::DEVICE_SEND_DATA_PACKET_ID, "CashSendData", "CashSendDataType"},
    {"All", DeviceControlPacket::DEVICE_STATUS_UPDATE_PACKET_ID, "DeviceStatus", "DeviceStatusType"},
    {"All", DeviceControlPacket::DEVICE_ERROR_PACKET_ID, "DeviceError", "DeviceErrorType"},
    {"All", DeviceControlPacket::DEVICE_PROCESS_HARDWARE_MESSAGE_PACKET_ID, "DeviceHardwareMessage",
     "DeviceHardwareMessageType"},
    {nullptr, nullptr, nullptr, nullptr},
};

const char* const kTemplateName = "DeviceTemplate";

// The elements of the outermost packet: a packet carried in DeviceData keeps its own
// ContainedData to itself.
const char* const kDeviceClassQuery = "ContainedData/DeviceClass";
const char* const kDeviceNameQuery = "ContainedData/DeviceName";
const char* const kDeviceCommandQuery = "ContainedData/DeviceCommand";
const char* const kDeviceDataQuery = "ContainedData/DeviceData/*";
const char* const kDeviceDataElement = "ContainedData/DeviceData";

// The first row for the packet id and the device class (or "All"); null when none.
const ParamEntryType* FindRow(const zelkString& strPacketId, const char* szDeviceClass)
{
    const zelkString strDeviceClass(szDeviceClass);
    for (const ParamEntryType* pRow = XMLDataList; pRow->DeviceClass != nullptr; ++pRow)
    {
        if (strPacketId.compare(pRow->PacketID) != 0)
            continue;
        if (strDeviceClass.compare(pRow->DeviceClass) == 0 || std::strcmp(pRow->DeviceClass, "All") == 0)
            return pRow;
    }
    return nullptr;
}

void DeleteDocument(XMLDataWrapper* pData)
{
    try
    {
        delete pData;
    }
    catch (...)
    {
        ThreadCancel::PassOn();
    }
}

} // namespace

IMPLEMENT_CLASS_HEAPS(DeviceControlPacket, DeviceControlPacket::CLASS_HEAP_LIMIT)

// ---- Construction ----

DeviceControlPacket::DeviceControlPacket(HANDLE heap) : EventPacket(heap), m_Data(nullptr)
{
    m_FrameworkClassType = "DeviceControlPacket";
}

DeviceControlPacket::DeviceControlPacket(HANDLE heap, const char* szPacketId, const char* szSourceName)
    : EventPacket(heap, szPacketId, szSourceName), m_Data(nullptr)
{
    m_FrameworkClassType = "DeviceControlPacket";
}

DeviceControlPacket::DeviceControlPacket(HANDLE heap, const char* szDeviceClass, const char* szPacketId,
                                         const char* szSourceName)
    : DeviceControlPacket(heap, szDeviceClass, szPacketId, szSourceName, false)
{
}

DeviceControlPacket::DeviceControlPacket(HANDLE heap, const char* szDeviceClass, const char* szPacketId,
                                         const char* szSourceName, bool bInit)
    : EventPacket(heap, szPacketId, szSourceName), m_sDeviceClass(szDeviceClass), m_Data(nullptr)
{
    m_FrameworkClassType = "DeviceControlPacket";
    if (bInit)
        InitializeData(szDeviceClass);
}

DeviceControlPacket::~DeviceControlPacket()
{
    DeleteData();
}

void DeviceControlPacket::DeleteData()
{
    DeleteDocument(m_Data);
    m_Data = nullptr;
}

// ---- Base operations ----

EventPacket* DeviceControlPacket::ClonePacket()
{
    ThesselFactory* pFactory = ThesselFactory::GetThesselFactory();
    if (pFactory == nullptr)
        return nullptr;
    DeviceControlPacket* pClone = pFactory->GetDeviceControlPacket(GetPacketID(), GetSourceName());
    if (pClone == nullptr)
        return nullptr;
    pClone->SetDeviceClass(GetDeviceClass());
    pClone->SetDeviceName(GetDeviceName());
    pClone->SetCommand(GetCommand());
    // Straight into the clone: SetData would adopt a read-only document instead of copying.
    if (m_Data != nullptr && m_Data->Loaded())
        pClone->m_Data = m_Data->Clone();
    CopyCustomProperties(pClone);
    return pClone;
}

XMLDataWrapper* DeviceControlPacket::GetContainedDataPtr()
{
    return m_Data;
}

void DeviceControlPacket::GetPropertiesList(ParameterList& lstProperties)
{
    EventPacket::GetPropertiesList(lstProperties);
    const zelkString strClass = GetDeviceClass();
    const zelkString strName = GetDeviceName();
    const zelkString strCommand = GetCommand();
    lstProperties.Add(&strClass, ParameterList::dcString, "DeviceClass");
    lstProperties.Add(&strName, ParameterList::dcString, "DeviceName");
    lstProperties.Add(&strCommand, ParameterList::dcString, "DeviceCommand");
}

bool DeviceControlPacket::LoadEventPacket(XMLDataWrapper* pData)
{
    if (!EventPacket::LoadEventPacket(pData))
        return false;
    try
    {
        const PacketFieldScope fields(pData);
        zelkString strClass;
        zelkString strName;
        zelkString strCommand;
        zelkString strError;
        if (!ReadTextField(pData, kDeviceClassQuery, strClass, strError) ||
            !ReadTextField(pData, kDeviceNameQuery, strName, strError) ||
            !ReadTextField(pData, kDeviceCommandQuery, strCommand, strError))
        {
            SetLastError(-1, "Cannot load the packet: %s", strError.c_str());
            return false;
        }
        SetDeviceClass(strClass);
        SetDeviceName(strName);
        SetCommand(strCommand);
        std::unique_ptr<XMLDataWrapper> pDeviceData(pData->GetDataXML(kDeviceDataQuery, TRUE, false));
        if (pDeviceData && pDeviceData->Loaded())
            SetData(pDeviceData.get(), true);
        return true;
    }
    catch (...)
    {
        ThreadCancel::PassOn();
        ThrowLoadError();
    }
}

XMLDataWrapper* DeviceControlPacket::DumpEventPacket()
{
    try
    {
        // Written as text, as the document would write it; a data document with nodes
        // beside its root goes in as a node.
        std::string strText = DumpTextStart();
        strText += "<ContainedData>";
        AppendTextField(strText, "DeviceClass", GetDeviceClass());
        AppendTextField(strText, "DeviceName", GetDeviceName());
        AppendTextField(strText, "DeviceCommand", GetCommand());
        const bool bAsNode = m_Data != nullptr && m_Data->Loaded() &&
                             AppendDocumentField(strText, "DeviceData", m_Data) == CarriedDocument::NeedsDocument;
        strText += "</ContainedData>";
        std::unique_ptr<XMLDataWrapper> pData(FinishDumpText(std::move(strText)));
        if (bAsNode && pData != nullptr && pData->Loaded() == TRUE)
            pData->SetDataXML(kDeviceDataElement, m_Data, true, TRUE);
        return pData.release();
    }
    catch (...)
    {
        ThreadCancel::PassOn();
        ThrowDumpError();
    }
}

void DeviceControlPacket::SetCustomProperty(const char* szName, const char* szValue)
{
    const zelkString strName(szName);
    if (strName.compare("DeviceClass") == 0)
        SetDeviceClass(szValue);
    else if (strName.compare("DeviceName") == 0)
        SetDeviceName(szValue);
    else if (strName.compare("DeviceCommand") == 0)
        SetCommand(szValue);
    else
        EventPacket::SetCustomProperty(szName, szValue);
}

void DeviceControlPacket::ReleaseContainedData(bool bDelete)
{
    if (bDelete)
        DeleteDocument(m_Data);
    m_Data = nullptr;
}

// ---- The data document ----

void DeviceControlPacket::InitializeData(const char* szDeviceClass)
{
    DeleteData();
    ThesselFactory* pFactory = ThesselFactory::GetThesselFactory();
    if (pFactory != nullptr)
        m_Data = pFactory->GetNewXMLDataWrapper(false, kTemplateName);
    const zelkString strXMLType = GetXMLDataType(szDeviceClass);
    const zelkString strRootElement = GetRootElement(szDeviceClass);
    if (strXMLType.empty() || strRootElement.empty())
    {
        SetLastError(-1, "Cannot Load Data Template - Cannot resolve Complex type or root Element: %s",
                     zelkString(szDeviceClass).c_str());
        return;
    }
    if (m_Data == nullptr || !m_Data->LoadWithTransform("", 2, strRootElement.c_str(), strXMLType.c_str()))
        SetLastError(-1, "Cannot Load Data Template: %s", zelkString(szDeviceClass).c_str());
}

void DeviceControlPacket::SetData(const char* szData)
{
    DeleteData();
    ThesselFactory* pFactory = ThesselFactory::GetThesselFactory();
    if (pFactory != nullptr)
        m_Data = pFactory->GetNewXMLDataWrapper(szData, false);
}

// The old document goes only after the new one is in place, so that handing in the
// document the packet already holds never reads a deleted document.
void DeviceControlPacket::SetData(XMLDataWrapper* dData, bool bDeleteOld)
{
    XMLDataWrapper* pOld = m_Data;
    m_Data = nullptr;
    if (dData == nullptr || !dData->Loaded())
        SetLastError(-1, "SetData Error - Invalid Data packet provided!!!");
    else
    {
        m_Data = dData->GetReadOnly() ? dData : dData->Clone();
        if (m_Data == nullptr)
            SetLastError(-1, "Packet Failed to Clone - %s", dData->GetLastError().c_str());
        else
        {
            const zelkString strError = m_Data->GetLastError();
            if (!strError.empty())
                SetLastError(-1, "%s", strError.c_str());
        }
    }
    if (bDeleteOld && pOld != m_Data)
        DeleteDocument(pOld);
}

zelkString DeviceControlPacket::GetRootElement(const char* szDeviceClass)
{
    const ParamEntryType* pRow = FindRow(GetPacketID(), szDeviceClass);
    return zelkString(pRow != nullptr ? pRow->RootElement : "");
}

zelkString DeviceControlPacket::GetXMLDataType(const char* szDeviceClass)
{
    const ParamEntryType* pRow = FindRow(GetPacketID(), szDeviceClass);
    return zelkString(pRow != nullptr ? pRow->XMLType : "");
}

// ---- Texts ----

void DeviceControlPacket::SetCommand(const char* szCommand)
{
    m_sCommand = szCommand;
}

zelkString DeviceControlPacket::GetCommand()
{
    return m_sCommand;
}

void DeviceControlPacket::SetDeviceName(const char* szDeviceName)
{
    m_sDeviceName = szDeviceName;
}

zelkString DeviceControlPacket::GetDeviceName()
{
    return m_sDeviceName;
}

void DeviceControlPacket::SetDeviceClass(const char* szDeviceClass)
{
    m_sDeviceClass = szDeviceClass;
}

zelkString DeviceControlPacket::GetDeviceClass()
{
    return m_sDeviceClass;
}
