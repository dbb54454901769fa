#include "SimpleEventPacket.h"

#include <memory>
#include <string>
#include <utility>

#include "ThesselFactory.h"
#include "ThreadCancel.h"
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
        zelkString strData;
        zelkString strError;
        if (!ReadTextField(pData, "ContainedData", strData, strError))
        {
            SetLastError(-1, "Cannot load the packet: %s", strError.c_str());
            return false;
        }
        SetData(strData.c_str());
        return true;
    }
    catch (...)
    {
        ThreadCancel::PassOn();
        ThrowLoadError();
    }
}

XMLDataWrapper* SimpleEventPacket::DumpEventPacket()
{
    try
    {
        std::string strText = DumpTextStart();
        AppendTextField(strText, "ContainedData", GetData());
        return FinishDumpText(std::move(strText));
    }
    catch (...)
    {
        ThreadCancel::PassOn();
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

void SimpleEventPacket::SetDataText(zelkString strData)
{
    const size_t nNul = strData.find('\0');
    if (nNul != zelkString::npos)
        strData.resize(nNul);
    m_SimpleData = std::move(strData);
}

void SimpleEventPacket::SetCheckedDataText(zelkString strData)
{
    m_SimpleData = std::move(strData);
}

zelkString SimpleEventPacket::TakeDataText()
{
    zelkString strData(std::move(m_SimpleData));
    m_SimpleData.clear();
    return strData;
}
