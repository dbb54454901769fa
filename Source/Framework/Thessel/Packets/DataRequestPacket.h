// A data packet that also carries a request: a request type, a request id and a list of
// request parameters. A state worker sends it with the id DATA_REQUEST_PACKET to the
// database interface thread, which answers with a clone whose id is DATA_RESPONSE_PACKET
// and whose container holds the result. Allocated from the EventPacket pool.
//
// The XML form adds RequestType and RequestID inside ContainedData, after TypedData, both
// written even when empty and also when no container is carried; the request parameters
// do not travel in it. A packet is used by the one thread that holds it.
#pragma once

#include "DataEventPacket.h"
#include "ParameterList.h"
#include "WinTypes.h"
#include "ZelkString.h"

class TypedDataContainer;
class XMLDataWrapper;

class DataRequestPacket : public DataEventPacket
{
public:
    static constexpr const char* DATA_REQUEST_PACKET = "DATA_REQUEST_PACKET";
    static constexpr const char* DATA_RESPONSE_PACKET = "DATA_RESPONSE_PACKET";

    // Only through the ThesselFactory creators; heap as the EventPacket pool reported it.
    // The texts are the caller's and are copied; pContainer stays the caller's and the
    // packet carries a copy of it (none when it is null or cannot be copied).
    explicit DataRequestPacket(HANDLE heap);
    DataRequestPacket(HANDLE heap, const char* szPacketId, const char* szSourceName);
    DataRequestPacket(HANDLE heap, const char* szPacketId, const char* szSourceName, TypedDataContainer* pContainer);
    DataRequestPacket(HANDLE heap, const char* szPacketId, const char* szSourceName, TypedDataContainer* pContainer,
                      const char* szRequestType);
    ~DataRequestPacket() override;

    // A new DataRequestPacket with the same id, source, request type, request id, a copy
    // of every request parameter, the properties and its own copy of the container (none
    // when none is carried), owned by the caller; null when no packet can be made. The
    // holder's thread.
    EventPacket* ClonePacket() override;
    // The DataEventPacket entries, then "RequestType", "RequestID" and a copy of every
    // request parameter.
    void GetPropertiesList(ParameterList& lstProperties) override;
    // pData stays the caller's. The DataEventPacket load, then the request type and id
    // (empty when absent); the request parameters are left as they are. Throws
    // BaseException on failure inside.
    bool LoadEventPacket(XMLDataWrapper* pData) override;
    // A new document owned by the caller. Throws BaseException on failure inside.
    XMLDataWrapper* DumpEventPacket() override;

    virtual zelkString GetRequestType();
    // The request type itself, for a look that needs no copy: it changes with SetRequestType
    // and goes with the packet. The holder's thread.
    const zelkString& GetRequestTypeRef() const { return m_sRequestType; }
    virtual void SetRequestType(const char* szRequestType);
    virtual zelkString GetRequestID();
    // The request id itself, as GetRequestTypeRef gives the type.
    const zelkString& GetRequestIDRef() const { return m_sRequestID; }
    virtual void SetRequestID(const char* szRequestID);
    // The packet's own list, filled or read in place; valid while the packet lives.
    virtual ParameterList* GetRequestParametersPtr();

protected:
    // Room for the first request value and the first property (an answer's echo of the
    // value): the request is made on one thread and answered, then let go of, on another,
    // and each of the two lists would otherwise make a block on the way.
    ParameterList::Room<1> m_RequestRoom;
    ParameterList::Room<1> m_PropertyRoom;
    ParameterList m_RequestParameters;
    zelkString m_sRequestType;
    zelkString m_sRequestID;

private:
    DataRequestPacket(); // not defined: every packet has a heap
    DataRequestPacket(const DataRequestPacket&) = delete;
    DataRequestPacket& operator=(const DataRequestPacket&) = delete;
};
