// CommBinaryTransformer_HighLevel_Protocol: frames of the high-level interface, a 24-byte
// header and a body. The header's packet type number is turned into a name, and back, by
// the enumeration "HLI_Packet_Type" of the structure transform definition named by the
// initialize string. A received frame becomes a BinaryDataEventPacket whose data identifier
// is the type name and whose data is the body; the lead-in text and the type version travel
// as its custom properties "PacketLeadInString" and "PacketTypeVersion".
//
// Header (32-bit signed little-endian numbers): the lead-in text padded with zero bytes (8),
// PacketSize (the whole frame), PacketType, PacketTypeVersion, PacketSpecificDataSize.
//
// Keeps only the definition's name; the definition belongs to the configuration tracker and
// is fetched on every call. Used from its comm thread only.
#pragma once

#include "CommBinaryTransformerBase.h"

class StructureEnumType;

class CommBinaryTransformer_HighLevel_Protocol : public CommBinaryTransformerBase
{
public:
    static const int HLI_HEADER_SIZE = 24;

    CommBinaryTransformer_HighLevel_Protocol();
    ~CommBinaryTransformer_HighLevel_Protocol() override;

    // Keeps the definition's name and the flag; the definition is not fetched yet. Always true.
    bool Initialize(zelkString strInitialize, bool bDebug) override;
    // One frame per call, as a BinaryDataEventPacket owned by the caller; -1 while the frame
    // is incomplete; 0 for an unknown packet type or a missing definition.
    int TransformFromBinaryToEvent(BYTE* pData, int nBytes, EventPacket*& pPacket) override;
    // pPacket (stays the caller's) must be a BinaryDataEventPacket whose data identifier is
    // an Id of the enumeration.
    int TransformFromEventToBinary(BYTE* pData, int& nSize, EventPacket* pPacket) override;

protected:
    zelkString m_sConfig;

private:
    // The enumeration "HLI_Packet_Type" of the definition, owned by the tracker; null with
    // the last error set.
    StructureEnumType* FetchPacketTypes();
};
