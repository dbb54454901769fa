#include "SystemsManagementPacket.h"

#include <memory>
#include <string>
#include <utility>

#include "ContainerPayload.h"
#include "ExceptionDefs.h"
#include "ThesselFactory.h"
#include "ThreadCancel.h"
#include "TypedDataContainer.h"
#include "XMLDataWrapper.h"

namespace
{

// Read below the outermost packet: the container's document may hold a dumped packet of its
// own.
const char* const kPacketType = "ContainedData/PacketType";
const char* const kPacketgingData = "ContainedData/PacketgingData";

} // namespace

SystemsManagementPacket::SystemsManagementPacket(HANDLE heap)
    : SystemsManagementPacket(heap, EventPacket::SYSTEMS_MANAGEMENT_PACKET_ID, "Unknown")
{
}

SystemsManagementPacket::SystemsManagementPacket(HANDLE heap, const char* szSourceName)
    : SystemsManagementPacket(heap, EventPacket::SYSTEMS_MANAGEMENT_PACKET_ID, szSourceName)
{
}

SystemsManagementPacket::SystemsManagementPacket(HANDLE heap, const char* szPacketId, const char* szSourceName)
    : EventPacket(heap, szPacketId, szSourceName), m_PacketData(nullptr)
{
    m_FrameworkClassType = "SystemsManagementPacket";
}

SystemsManagementPacket::~SystemsManagementPacket()
{
    ContainerPayload::Delete(m_PacketData);
    m_PacketData = nullptr;
}

XMLDataWrapper* SystemsManagementPacket::GetContainedDataPtr()
{
    return m_PacketData != nullptr ? m_PacketData->GetContainedDataPtr() : nullptr;
}

void SystemsManagementPacket::GetPropertiesList(ParameterList& lstProperties)
{
    EventPacket::GetPropertiesList(lstProperties);
    const zelkString strType = GetPacketType();
    lstProperties.Add(&strType, ParameterList::dcString, "PacketType");
    if (m_PacketData == nullptr)
        return;
    const zelkString strName = m_PacketData->GetContainerName();
    lstProperties.Add(&strName, ParameterList::dcString, "GetContainerName");
}

bool SystemsManagementPacket::LoadEventPacket(XMLDataWrapper* pData)
{
    if (!EventPacket::LoadEventPacket(pData))
        return false;
    if (m_PacketData == nullptr)
        return false;
    try
    {
        const PacketFieldScope fields(pData);
        zelkString strType;
        zelkString strError;
        if (!ReadTextField(pData, kPacketType, strType, strError))
        {
            SetLastError(-1, "Cannot load the packet: %s", strError.c_str());
            return false;
        }
        SetPacketType(strType.c_str());
        ContainerPayload::Read(pData, kPacketgingData, m_PacketData);
        return true;
    }
    catch (...)
    {
        ThreadCancel::PassOn();
        ThrowLoadError();
    }
}

XMLDataWrapper* SystemsManagementPacket::DumpEventPacket()
{
    try
    {
        std::string strText = DumpTextStart();
        if (m_PacketData == nullptr)
            return FinishDumpText(std::move(strText));
        strText += "<ContainedData>";
        AppendTextField(strText, "PacketType", GetPacketType());
        XMLDataWrapper* pContainerDoc = m_PacketData->GetContainedDataPtr();
        const bool bCopyAsNode = pContainerDoc != nullptr && pContainerDoc->Loaded() &&
                                 AppendDocumentField(strText, "PacketgingData", pContainerDoc) ==
                                     CarriedDocument::NeedsDocument;
        strText += "</ContainedData>";
        if (!bCopyAsNode)
            return FinishDumpText(std::move(strText));
        std::unique_ptr<XMLDataWrapper> pData(FinishDumpText(std::move(strText)));
        if (pData != nullptr && pData->Loaded() == TRUE)
            ContainerPayload::Write(pData.get(), kPacketgingData, m_PacketData);
        return pData.release();
    }
    catch (...)
    {
        ThreadCancel::PassOn();
        ThrowDumpError();
    }
}

void SystemsManagementPacket::SetPacketData(TypedDataContainer* pData)
{
    m_PacketData = pData;
}

TypedDataContainer* SystemsManagementPacket::GetPacketDataPtr()
{
    return m_PacketData;
}

SystemsManagementPacket* SystemsManagementPacket::CloneSystemsManagementPacket()
{
    try
    {
        ThesselFactory* pFactory = ThesselFactory::GetThesselFactory();
        if (pFactory == nullptr)
            return nullptr;
        std::unique_ptr<SystemsManagementPacket> pClone(
            pFactory->GetNewSystemsManagementPacket(GetPacketID(), GetSourceName()));
        if (pClone && m_PacketData != nullptr)
            pClone->SetPacketData(m_PacketData->Clone());
        return pClone.release();
    }
    catch (const BaseException& e)
    {
        zelkString strError;
        strError.Format("BaseException thrown Cloning Event Packet: %s ", e.m_strDescription.c_str());
        throw BaseException(strError, e.m_error_code);
    }
    catch (...)
    {
        ThreadCancel::PassOn();
        throw BaseException("Unknown Error Cloning Event Packet", -1);
    }
}

void SystemsManagementPacket::SetPacketType(const char* szPacketType)
{
    m_PacketType = szPacketType;
}

zelkString SystemsManagementPacket::GetPacketType()
{
    return m_PacketType;
}
