// The request that the request packets (DataRequestPacket, XMLRequestPacket) carry beside
// their payload: a request type, a request id and a list of request parameters. These are
// the steps both classes take with it, so that its elements and queries live in one place.
// The packet's thread only; no lock is taken here.
#pragma once

#include "ParameterList.h"
#include "ZelkString.h"

class XMLDataWrapper;

namespace RequestPayload
{

// Appends RequestType and RequestID, with the texts (empty ones too), as the last children
// of the outermost ContainedData element of pPacketDoc (the caller's), which is created
// when the payload wrote none. DOM exceptions pass to the caller.
void Write(XMLDataWrapper* pPacketDoc, const zelkString& sRequestType, const zelkString& sRequestID);

// The texts of the outermost packet's RequestType and RequestID; empty when absent. A
// dumped request packet inside the payload lends the outer one nothing. The caller holds a
// PacketFieldScope over pPacketDoc.
void Read(XMLDataWrapper* pPacketDoc, zelkString& sRequestType, zelkString& sRequestID);

// Appends "RequestType" and "RequestID" as text entries, then a copy of every entry of
// lstParameters, in order, to lstProperties; neither list is cleared.
void AppendProperties(ParameterList& lstProperties, const zelkString& sRequestType, const zelkString& sRequestID,
                      ParameterList& lstParameters);

// Appends a copy of every entry of lstFrom, in order, to lstTo.
void CopyParameters(ParameterList& lstFrom, ParameterList& lstTo);

} // namespace RequestPayload
