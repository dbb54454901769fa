// MoneyControlsCoinRecyclerCommTransformer: the framer of the coin recycler's comm thread.
// The recycler's line returns the lane's own request ahead of the reply, so one exchange
// is the request echo followed by the reply, each [destination][data count][source]
// [header][data][checksum]; the transformer delivers both halves together, unchanged, as
// one serial data packet. The checksum of the configured type is tested over the whole
// exchange against its last byte (the reply's checksum).
//
// Made by DeviceCommTransformersFactory under "MoneyControlsCoinRecyclerCommTransformer".
// Keeps no state between calls; used by its comm thread only.
#pragma once

#include "CommBinaryTransformer_SerialDevice_Protocol.h"

class MoneyControlsCoinRecyclerCommTransformer : public CommBinaryTransformer_SerialDevice_Protocol
{
public:
    MoneyControlsCoinRecyclerCommTransformer();
    ~MoneyControlsCoinRecyclerCommTransformer() override;

    // The exchange's byte count with a new packet (the caller's) in pPacket; -1 while it
    // is incomplete (or after an exception); -4 for a bad checksum (no packet). Reads only
    // within nBytes.
    int TransformFromBinaryToEvent(BYTE* pBuffer, int nBytes, EventPacket*& pPacket) override;
};
