// The steps the three length-header framers share: the refusals with their texts, a frame
// body delivered as the text of a new SimpleEventPacket, and a header and body written with
// the capacity rule of the binary transformer contract.
#pragma once

#include <string_view>

#include "CommBinaryTransformerBase.h"
#include "WinTypes.h"
#include "ZelkString.h"

class EventPacket;

namespace LengthHeaderFraming
{

// The refusal of a receive with no bytes: last error -1 with szClass in front; returns 0.
int RefuseNoBytes(CommBinaryTransformerBase& framer, LPCTSTR szClass);
// The refusal of a header below 1 (or below 0, as the framer says): returns 0.
int RefuseBadLength(CommBinaryTransformerBase& framer, LPCTSTR szClass);
// The refusal of a decimal header with a byte that is not a digit: returns 0.
int RefuseBadHeader(CommBinaryTransformerBase& framer, LPCTSTR szClass);

// The nLength bytes at pBody, up to their first NUL, become the text of a new packet with
// empty id and source, left in pPacket for the caller; returns nConsumed. Returns 0 with
// a last error when no packet can be made.
int DeliverText(CommBinaryTransformerBase& framer, LPCTSTR szClass, const BYTE* pBody, int nLength, int nConsumed,
                EventPacket*& pPacket);

// The text of an outgoing SimpleEventPacket, up to its first NUL, as the packet holds it:
// strText stays valid while pPacket (the caller's) and its text last. False, with the
// refusal's last error, for a packet of another class or an empty text.
bool TakeOutgoingText(CommBinaryTransformerBase& framer, LPCTSTR szClass, EventPacket* pPacket,
                      std::string_view& strText);

// Writes the nHeader bytes at pHeader and then strBody into pData. A frame larger than
// nSize sets nSize to its length and returns -2; otherwise returns the frame length.
int WriteFrame(BYTE* pData, int& nSize, const BYTE* pHeader, int nHeader, std::string_view strBody);

} // namespace LengthHeaderFraming
