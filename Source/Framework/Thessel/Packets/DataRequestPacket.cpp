#include "DataRequestPacket.h"

#include "RequestPayload.h"
#include "ThesselFactory.h"
#include "ThreadCancel.h"
#include "XMLDataWrapper.h"

DataRequestPacket::DataRequestPacket(HANDLE heap) : DataRequestPacket(heap, nullptr, nullptr, nullptr, nullptr)
{
}

DataRequestPacket::DataRequestPacket(HANDLE heap, const char* szPacketId, const char* szSourceName)
    : DataRequestPacket(heap, szPacketId, szSourceName, nullptr, nullptr)
{
}

DataRequestPacket::DataRequestPacket(HANDLE heap, const char* szPacketId, const char* szSourceName,
                                     TypedDataContainer* pContainer)
    : DataRequestPacket(heap, szPacketId, szSourceName, pContainer, nullptr)
{
}

DataRequestPacket::DataRequestPacket(HANDLE heap, const char* szPacketId, const char* szSourceName,
                                     TypedDataContainer* pContainer, const char* szRequestType)
    : DataEventPacket(heap, szPacketId, szSourceName, pContainer, "DataRequestPacket"), m_sRequestType(szRequestType)
{
    m_RequestParameters.UseRoom(m_RequestRoom);
    m_CustomProp_Container.UseRoom(m_PropertyRoom);
}

DataRequestPacket::~DataRequestPacket()
{
    // The properties held in this packet's room go while the room is there.
    m_CustomProp_Container.Clear();
}

EventPacket* DataRequestPacket::ClonePacket()
{
    ThesselFactory* pFactory = ThesselFactory::GetThesselFactory();
    if (pFactory == nullptr)
        return nullptr;
    DataRequestPacket* pClone =
        pFactory->GetNewDataRequestPacket(GetPacketID(), GetSourceName(), m_ContainedData, GetRequestType());
    if (pClone == nullptr)
        return nullptr;
    pClone->SetRequestID(GetRequestID());
    RequestPayload::CopyParameters(m_RequestParameters, *pClone->GetRequestParametersPtr());
    CopyCustomProperties(pClone);
    return pClone;
}

void DataRequestPacket::GetPropertiesList(ParameterList& lstProperties)
{
    DataEventPacket::GetPropertiesList(lstProperties);
    RequestPayload::AppendProperties(lstProperties, GetRequestType(), GetRequestID(), m_RequestParameters);
}

bool DataRequestPacket::LoadEventPacket(XMLDataWrapper* pData)
{
    if (!DataEventPacket::LoadEventPacket(pData))
        return false;
    try
    {
        const PacketFieldScope fields(pData);
        zelkString strType;
        zelkString strId;
        RequestPayload::Read(pData, strType, strId);
        SetRequestType(strType);
        SetRequestID(strId);
        return true;
    }
    catch (...)
    {
        ThreadCancel::PassOn();
        ThrowLoadError();
    }
}

XMLDataWrapper* DataRequestPacket::DumpEventPacket()
{
    XMLDataWrapper* pData = DataEventPacket::DumpEventPacket();
    if (pData == nullptr || pData->Loaded() != TRUE)
        return pData;
    try
    {
        RequestPayload::Write(pData, GetRequestType(), GetRequestID());
        return pData;
    }
    catch (...)
    {
        ThreadCancel::PassOn();
        delete pData;
        ThrowDumpError();
    }
}

zelkString DataRequestPacket::GetRequestType()
{
    return m_sRequestType;
}

void DataRequestPacket::SetRequestType(const char* szRequestType)
{
    m_sRequestType = szRequestType;
}

zelkString DataRequestPacket::GetRequestID()
{
    return m_sRequestID;
}

void DataRequestPacket::SetRequestID(const char* szRequestID)
{
    m_sRequestID = szRequestID;
}

ParameterList* DataRequestPacket::GetRequestParametersPtr()
{
    return &m_RequestParameters;
}
