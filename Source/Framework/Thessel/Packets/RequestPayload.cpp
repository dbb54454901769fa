#include "RequestPayload.h"

#include <xercesc/dom/DOMNode.hpp>

#include "XMLDataWrapper.h"

namespace
{

// The first match in document order is the outermost ContainedData: anything nested lies
// inside it. Creating it needs the plain path.
const char* const kContainedDataPath = "//EventPacket/ContainedData";
// Below the outermost packet: the payload comes before the request elements in
// ContainedData and may itself hold a dumped request packet, whose request elements come
// first in document order.
const char* const kRequestTypeQuery = "ContainedData/RequestType";
const char* const kRequestIdQuery = "ContainedData/RequestID";

} // namespace

namespace RequestPayload
{

// Appended to the node itself: a name query would find a request element inside the
// payload first.
void Write(XMLDataWrapper* pPacketDoc, const zelkString& sRequestType, const zelkString& sRequestID)
{
    xercesc::DOMNode* pContained = pPacketDoc->RetrieveNode(kContainedDataPath, TRUE, true);
    if (pContained == nullptr)
        return;
    pPacketDoc->AppendDataToRawNode(pContained, "RequestType", sRequestType, true);
    pPacketDoc->AppendDataToRawNode(pContained, "RequestID", sRequestID, true);
}

void Read(XMLDataWrapper* pPacketDoc, zelkString& sRequestType, zelkString& sRequestID)
{
    sRequestType = pPacketDoc->GetDataStr(kRequestTypeQuery, TRUE);
    sRequestID = pPacketDoc->GetDataStr(kRequestIdQuery, TRUE);
}

void AppendProperties(ParameterList& lstProperties, const zelkString& sRequestType, const zelkString& sRequestID,
                      ParameterList& lstParameters)
{
    lstProperties.Add(&sRequestType, ParameterList::dcString, "RequestType");
    lstProperties.Add(&sRequestID, ParameterList::dcString, "RequestID");
    CopyParameters(lstParameters, lstProperties);
}

void CopyParameters(ParameterList& lstFrom, ParameterList& lstTo)
{
    for (unsigned int i = 0; i < lstFrom.size(); ++i)
        lstTo.Add(lstFrom.ItemData(i));
}

} // namespace RequestPayload
