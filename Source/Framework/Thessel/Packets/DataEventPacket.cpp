#include "DataEventPacket.h"

#include <memory>

#include "ContainerPayload.h"
#include "ThesselFactory.h"
#include "ThreadCancel.h"
#include "TypedDataContainer.h"
#include "XMLDataWrapper.h"

namespace
{

// Below the outermost packet: the carried document may hold a dumped packet of its own.
const char* const kTypedData = "ContainedData/TypedData";

// A copy of pContainer, owned by the caller; null for a null or read-only container. Its
// members are read when the packet's container is first asked for: an answer that attaches
// its document to the copy replaces them unread.
TypedDataContainer* CopyOf(TypedDataContainer* pContainer)
{
    return pContainer != nullptr ? pContainer->CloneDeferred() : nullptr;
}

// pContainer with whatever it had left to read read.
TypedDataContainer* Completed(TypedDataContainer* pContainer)
{
    if (pContainer != nullptr)
        pContainer->Complete();
    return pContainer;
}

} // namespace

DataEventPacket::DataEventPacket(HANDLE heap) : EventPacket(heap), m_ContainedData(nullptr)
{
    m_FrameworkClassType = "DataEventPacket";
}

DataEventPacket::DataEventPacket(HANDLE heap, const char* szPacketId, const char* szSourceName)
    : DataEventPacket(heap, szPacketId, szSourceName, nullptr)
{
}

DataEventPacket::DataEventPacket(HANDLE heap, const char* szPacketId, const char* szSourceName,
                                 TypedDataContainer* pContainer)
    : DataEventPacket(heap, szPacketId, szSourceName, pContainer, "DataEventPacket")
{
}

DataEventPacket::DataEventPacket(HANDLE heap, const char* szPacketId, const char* szSourceName,
                                 TypedDataContainer* pContainer, const char* szClassType)
    : EventPacket(heap, szPacketId, szSourceName, szClassType), m_ContainedData(CopyOf(pContainer))
{
}

DataEventPacket::~DataEventPacket()
{
    ContainerPayload::Delete(m_ContainedData);
    m_ContainedData = nullptr;
}

EventPacket* DataEventPacket::ClonePacket()
{
    ThesselFactory* pFactory = ThesselFactory::GetThesselFactory();
    if (pFactory == nullptr)
        return nullptr;
    EventPacket* pClone = m_ContainedData != nullptr
                              ? pFactory->GetNewDataEventPacket(GetPacketID(), GetSourceName(), m_ContainedData)
                              : pFactory->GetNewDataEventPacket(GetPacketID(), GetSourceName());
    CopyCustomProperties(pClone);
    return pClone;
}

XMLDataWrapper* DataEventPacket::GetContainedDataPtr()
{
    TypedDataContainer* pContainer = Completed(m_ContainedData);
    return pContainer != nullptr ? pContainer->GetContainedDataPtr() : nullptr;
}

void DataEventPacket::GetPropertiesList(ParameterList& lstProperties)
{
    EventPacket::GetPropertiesList(lstProperties);
    if (m_ContainedData == nullptr)
        return;
    const zelkString strName = m_ContainedData->GetContainerName();
    lstProperties.Add(&strName, ParameterList::dcString, "TypedContainerName");
}

bool DataEventPacket::LoadEventPacket(XMLDataWrapper* pData)
{
    if (!EventPacket::LoadEventPacket(pData))
        return false;
    if (m_ContainedData == nullptr)
        return false;
    try
    {
        const PacketFieldScope fields(pData);
        ContainerPayload::Read(pData, kTypedData, Completed(m_ContainedData));
        return true;
    }
    catch (...)
    {
        ThreadCancel::PassOn();
        ThrowLoadError();
    }
}

XMLDataWrapper* DataEventPacket::DumpEventPacket()
{
    XMLDataWrapper* pData = EventPacket::DumpEventPacket();
    if (pData == nullptr || pData->Loaded() != TRUE)
        return pData;
    try
    {
        ContainerPayload::Write(pData, kTypedData, Completed(m_ContainedData));
        return pData;
    }
    catch (...)
    {
        ThreadCancel::PassOn();
        delete pData;
        ThrowDumpError();
    }
}

TypedDataContainer* DataEventPacket::GetContainedData()
{
    return Completed(m_ContainedData);
}

// The copy is made before the old container goes: dNew may be the carried container.
void DataEventPacket::SetContainedData(TypedDataContainer* dNew)
{
    TypedDataContainer* pCopy = CopyOf(dNew);
    ContainerPayload::Delete(m_ContainedData);
    m_ContainedData = pCopy;
}

TypedDataContainer* DataEventPacket::TakeContainedData()
{
    TypedDataContainer* pContainer = Completed(m_ContainedData);
    m_ContainedData = nullptr;
    return pContainer;
}

bool DataEventPacket::SetContainedDocument(XMLDataWrapper* pData)
{
    if (m_ContainedData == nullptr)
    {
        delete pData;
        return false;
    }
    m_ContainedData->AttachDeferred(pData);
    return true;
}

void DataEventPacket::AdoptContainedData(TypedDataContainer* pContainer)
{
    if (pContainer == m_ContainedData)
        return;
    ContainerPayload::Delete(m_ContainedData);
    m_ContainedData = pContainer;
}
