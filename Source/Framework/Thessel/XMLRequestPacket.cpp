/*
 * Adds a request type, a request ID and a parameter list to an XML event packet. Cloning, listing,
 * loading and dumping each extend the base packet's work: the base part is done first, or passed
 * through the constructor, and the request fields follow. In the XML form, type and ID sit in the
 * outermost ContainedData element, where DumpEventPacket writes them and LoadEventPacket finds
 * them again.
 */
#include "XMLRequestPacket.h"

#include <memory>

#include <xercesc/dom/DOMNode.hpp>

#include "ThesselFactory.h"
#include "XMLDataWrapper.h"

namespace
{

// The request elements of the outermost packet. The carried document comes before them in
// ContainedData and may itself hold a dumped request packet, whose request elements come
// first in document order.
const char* const kRequestTypeQuery = "//EventPacket[not(ancestor::EventPacket)]/ContainedData/RequestType";
// Suppose the outer packet has ID 7 and carries a dumped packet with ID 3. Without the ancestor
// test the query would meet 3 first; the inner EventPacket has an EventPacket ancestor, so only 7
// matches.
const char* const kRequestIdQuery = "//EventPacket[not(ancestor::EventPacket)]/ContainedData/RequestID";

} // namespace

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

// The shorter forms with a packet ID end here, passing null for what they lack, so m_sRequestType
// may be built from a null pointer.
XMLRequestPacket::XMLRequestPacket(HANDLE heap, const char* szPacketId, const char* szSourceName,
                                   XMLDataWrapper* pData, const char* szRequestType)
    : XMLEventPacket(heap, szPacketId, szSourceName, pData), m_sRequestType(szRequestType)
{
    // Set in the body, after the base constructor has run, so this name is the one that stays.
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
    // Null when the packet has no document or the wrapper has nothing to copy; the clone is then
    // made without one. Until release, this pointer deletes the copy on a null result or an
    // exception.
    std::unique_ptr<XMLDataWrapper> pCopy(m_pData != nullptr ? m_pData->Clone() : nullptr);
    XMLRequestPacket* pClone =
        pFactory->GetNewXMLRequestPacket(GetPacketID(), GetSourceName(), pCopy.get(), GetRequestType());
    if (pClone == nullptr)
        return nullptr;
    pCopy.release(); // adopted by the clone
    // No constructor takes the ID, so it is set afterwards.
    pClone->SetRequestID(GetRequestID());
    ParameterList* pParameters = pClone->GetRequestParametersPtr();
    for (unsigned int i = 0; i < m_RequestParameters.size(); ++i)
        pParameters->Add(m_RequestParameters.ItemData(i));
    CopyCustomProperties(pClone);
    return pClone;
}

void XMLRequestPacket::GetPropertiesList(ParameterList& lstProperties)
{
    XMLEventPacket::GetPropertiesList(lstProperties);
    // The getters return by value; named locals give the list an address to read from.
    const zelkString strType = GetRequestType();
    const zelkString strId = GetRequestID();
    lstProperties.Add(&strType, ParameterList::dcString, "RequestType");
    lstProperties.Add(&strId, ParameterList::dcString, "RequestID");
    for (unsigned int i = 0; i < m_RequestParameters.size(); ++i)
        lstProperties.Add(m_RequestParameters.ItemData(i));
}

// A false result can leave the packet partly changed, because the base fields and the type are
// stored before the ID is read.
bool XMLRequestPacket::LoadEventPacket(XMLDataWrapper* pData)
{
    try
    {
        if (!XMLEventPacket::LoadEventPacket(pData))
            return false;
        SetRequestType(pData->GetDataStr(kRequestTypeQuery, TRUE));
        SetRequestID(pData->GetDataStr(kRequestIdQuery, TRUE));
        return true;
    }
    catch (...)
    {
        return false;
    }
}

// The request elements are appended to the outermost ContainedData node itself: a name
// query would find a request element inside the copied document first.
XMLDataWrapper* XMLRequestPacket::DumpEventPacket()
{
    // Declared outside the try block so that a failure while appending still returns the base
    // document. It stays null if the base call throws.
    XMLDataWrapper* pData = nullptr;
    try
    {
        pData = XMLEventPacket::DumpEventPacket();
        if (pData == nullptr || pData->Loaded() != TRUE)
            return pData;
        // An outer ContainedData precedes everything nested in it in document order, so the first
        // match is the outermost one.
        xercesc::DOMNode* pContained = pData->RetrieveNode("//EventPacket/ContainedData", TRUE, true);
        if (pContained == nullptr)
            return pData;
        pData->AppendDataToRawNode(pContained, "RequestType", GetRequestType(), true);
        pData->AppendDataToRawNode(pContained, "RequestID", GetRequestID(), true);
    }
    catch (...)
    {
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

// Points into the packet: never null, and valid only while the packet lives.
ParameterList* XMLRequestPacket::GetRequestParametersPtr()
{
    return &m_RequestParameters;
}
