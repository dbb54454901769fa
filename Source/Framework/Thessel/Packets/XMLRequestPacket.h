// An XML packet that also carries a request: a request type, a request id and a list of
// request parameters. A requester sends it with the id XML_REQUEST_PACKET; the serving
// thread answers with a clone whose id is XML_RESPONSE_PACKET and whose document is the
// result. Allocated from the XMLEventPacket pool.
//
// The XML form adds RequestType and RequestID inside ContainedData, after the copied
// document; the request parameters do not travel in it. Unlike the other packets, its
// writer and reader raise nothing: they report by their result. The holder's thread only.
#pragma once

#include "ParameterList.h"
#include "WinTypes.h"
#include "XMLEventPacket.h"
#include "ZelkString.h"

class XMLDataWrapper;

class XMLRequestPacket : public XMLEventPacket
{
public:
    static constexpr const char* XML_REQUEST_PACKET = "XML_REQUEST_PACKET";
    static constexpr const char* XML_RESPONSE_PACKET = "XML_RESPONSE_PACKET";

    // Only through the ThesselFactory creators; heap as the XMLEventPacket pool reported it.
    // The texts are the caller's and are copied; pData (may be null) is adopted.
    explicit XMLRequestPacket(HANDLE heap);
    XMLRequestPacket(HANDLE heap, const char* szPacketId, const char* szSourceName);
    XMLRequestPacket(HANDLE heap, const char* szPacketId, const char* szSourceName, XMLDataWrapper* pData);
    XMLRequestPacket(HANDLE heap, const char* szPacketId, const char* szSourceName, XMLDataWrapper* pData,
                     const char* szRequestType);
    ~XMLRequestPacket() override;

    // A new XMLRequestPacket with the same id, source, request type, request id, a copy of
    // every request parameter, the properties and its own copy of the document, owned by
    // the caller; null when no packet can be made. The holder's thread.
    EventPacket* ClonePacket() override;
    // The base entries, then "RequestType", "RequestID" and a copy of every request
    // parameter.
    void GetPropertiesList(ParameterList& lstProperties) override;
    // pData stays the caller's. The XMLEventPacket load, then the request type and id; the
    // request parameters are left as they are. False on any failure; raises nothing.
    bool LoadEventPacket(XMLDataWrapper* pData) override;
    // A new document owned by the caller; null when the XMLEventPacket dump failed, and
    // possibly without the request elements when writing them failed. Raises nothing.
    XMLDataWrapper* DumpEventPacket() override;

    virtual zelkString GetRequestType();
    virtual void SetRequestType(const char* szRequestType);
    virtual zelkString GetRequestID();
    virtual void SetRequestID(const char* szRequestID);
    // The packet's own list, filled or read in place; valid while the packet lives.
    virtual ParameterList* GetRequestParametersPtr();

protected:
    ParameterList m_RequestParameters;
    zelkString m_sRequestType;
    zelkString m_sRequestID;

private:
    XMLRequestPacket(); // not defined: every packet has a heap
    XMLRequestPacket(const XMLRequestPacket&) = delete;
    XMLRequestPacket& operator=(const XMLRequestPacket&) = delete;
};
