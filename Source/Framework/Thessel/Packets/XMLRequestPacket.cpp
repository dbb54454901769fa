/*
 * Extends the XML packet with a request type, a request id and a parameter list, doing each job in
 * two steps: the base class handles the document and the common fields, then RequestPayload
 * handles the request part. The parameter list takes part in cloning and in the property list, but
 * a load or a dump does not touch it.
 */
#include "XMLRequestPacket.h"

#include <memory>

#include "RequestPayload.h"
#include "ThesselFactory.h"
#include "ThreadCancel.h"
#include "XMLDataWrapper.h"

XMLRequestPacket::XMLRequestPacket(HANDLE heap) : XMLEventPacket(heap)
{
    m_FrameworkClassType = "XMLRequestPacket";
}

XMLRequestPacket::XMLRequestPacket(HANDLE heap, const char* szPacketId, const char* szSourceName)
    : XMLRequestPacket(heap, szPacketId, szSourceName, nullptr, nullptr)
{
}

XMLRequestPacket::XMLRequestPacket(HANDLE heap, const char* szPacketId, const char* szSourceName,
                                   XMLDataWrapper* pData)
    : XMLRequestPacket(heap, szPacketId, szSourceName, pData, nullptr)
{
}

// The two shorter forms that take an id pass null for what they lack, so both pData and
// szRequestType may be null here.
XMLRequestPacket::XMLRequestPacket(HANDLE heap, const char* szPacketId, const char* szSourceName,
                                   XMLDataWrapper* pData, const char* szRequestType)
    : XMLEventPacket(heap, szPacketId, szSourceName, pData), m_sRequestType(szRequestType)
{
    m_FrameworkClassType = "XMLRequestPacket";
}

XMLRequestPacket::~XMLRequestPacket()
{
}

EventPacket* XMLRequestPacket::ClonePacket()
{
    ThesselFactory* pFactory = ThesselFactory::GetThesselFactory();
    if (pFactory == nullptr)
        return nullptr;
    std::unique_ptr<XMLDataWrapper> pCopy(m_pData != nullptr ? m_pData->Clone() : nullptr);
    XMLRequestPacket* pClone =
        pFactory->GetNewXMLRequestPacket(GetPacketID(), GetSourceName(), pCopy.get(), GetRequestType());
    if (pClone == nullptr)
        return nullptr;
    pCopy.release(); // adopted by the clone
    pClone->SetRequestID(GetRequestID());
    // The parameters are copied into the clone's own list, so a later change to one packet's list
    // does not reach the other.
    RequestPayload::CopyParameters(m_RequestParameters, *pClone->GetRequestParametersPtr());
    CopyCustomProperties(pClone);
    return pClone;
}

void XMLRequestPacket::GetPropertiesList(ParameterList& lstProperties)
{
    XMLEventPacket::GetPropertiesList(lstProperties);
    RequestPayload::AppendProperties(lstProperties, GetRequestType(), GetRequestID(), m_RequestParameters);
}

bool XMLRequestPacket::LoadEventPacket(XMLDataWrapper* pData)
{
    try
    {
        // The base load can throw, so it sits inside the try and its failure becomes false. It may
        // already have replaced the document when reading the request fields fails, so false does
        // not mean that the packet is unchanged.
        if (!XMLEventPacket::LoadEventPacket(pData))
            return false;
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
        return false;
    }
}

XMLDataWrapper* XMLRequestPacket::DumpEventPacket()
{
    // Declared outside the try so that a failure in Write still returns the document made so far;
    // when the base dump throws, it is still null.
    XMLDataWrapper* pData = nullptr;
    try
    {
        pData = XMLEventPacket::DumpEventPacket();
        if (pData == nullptr || pData->Loaded() != TRUE)
            return pData;
        RequestPayload::Write(pData, GetRequestType(), GetRequestID());
    }
    catch (...)
    {
        ThreadCancel::PassOn();
    }
    return pData;
}

zelkString XMLRequestPacket::GetRequestType()
{
    return m_sRequestType;
}

void XMLRequestPacket::SetRequestType(const char* szRequestType)
{
    m_sRequestType = szRequestType;
}

zelkString XMLRequestPacket::GetRequestID()
{
    return m_sRequestID;
}

void XMLRequestPacket::SetRequestID(const char* szRequestID)
{
    m_sRequestID = szRequestID;
}

ParameterList* XMLRequestPacket::GetRequestParametersPtr()
{
    return &m_RequestParameters;
}
