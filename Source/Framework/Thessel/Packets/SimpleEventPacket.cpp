#include "SimpleEventPacket.h"

#include <memory>

#include "ThesselFactory.h"
#include "XMLDataWrapper.h"

IMPLEMENT_CLASS_HEAPS(SimpleEventPacket, SimpleEventPacket::CLASS_HEAP_LIMIT)

SimpleEventPacket::SimpleEventPacket(HANDLE heap) : SimpleEventPacket(heap, nullptr, nullptr, nullptr)
{
}

SimpleEventPacket::SimpleEventPacket(HANDLE heap, const char* szPacketId, const char* szSourceName)
    : SimpleEventPacket(heap, szPacketId, szSourceName, nullptr)
{
}

SimpleEventPacket::SimpleEventPacket(HANDLE heap, const char* szPacketId, const char* szSourceName,
                                     const char* szData)
    : EventPacket(heap, szPacketId, szSourceName), m_SimpleData(szData)
{
    m_FrameworkClassType = "SimpleEventPacket";
}

SimpleEventPacket::~SimpleEventPacket()
{
}

EventPacket* SimpleEventPacket::ClonePacket()
{
    ThesselFactory* pFactory = ThesselFactory::GetThesselFactory();
    if (pFactory == nullptr)
        return nullptr;
    std::unique_ptr<EventPacket> pClone(pFactory->GetNewSimpleEventPacket(GetPacketID(), GetSourceName(), GetData()));
    CopyCustomProperties(pClone.get());
    return pClone.release();
}

void SimpleEventPacket::GetPropertiesList(ParameterList& lstProperties)
{
    EventPacket::GetPropertiesList(lstProperties);
    const zelkString strData = GetData();
    lstProperties.Add(&strData, ParameterList::dcString, "SimpleData");
}

bool SimpleEventPacket::LoadEventPacket(XMLDataWrapper* pData)
{
    if (!EventPacket::LoadEventPacket(pData))
        return false;
    try
    {
        const PacketFieldScope fields(pData);
        SetData(pData->GetDataStr("ContainedData", TRUE));
        return true;
    }
    catch (...)
    {
        ThrowLoadError();
    }
}

XMLDataWrapper* SimpleEventPacket::DumpEventPacket()
{
    XMLDataWrapper* pData = EventPacket::DumpEventPacket();
    if (pData == nullptr || pData->Loaded() != TRUE)
        return pData;
    try
    {
        pData->SetDataStr("ContainedData", GetData(), TRUE);
        return pData;
    }
    catch (...)
    {
        delete pData;
        ThrowDumpError();
    }
}

zelkString SimpleEventPacket::GetData()
{
    return m_SimpleData;
}

void SimpleEventPacket::SetData(const char* szData)
{
    m_SimpleData = szData;
}
