// The shared steps of the length-header framers.
#include "LengthHeaderFraming.h"

#include <climits>
#include <cstring>
#include <string>

#include "SimpleEventPacket.h"
#include "ThesselFactory.h"

namespace LengthHeaderFraming
{

int RefuseNoBytes(CommBinaryTransformerBase& framer, LPCTSTR szClass)
{
    framer.SetLastError(-1, "%s: Number of bytes received is less than or equal to 0 - cannot process message.",
                        szClass);
    return CommBinaryTransformerBase::BINARY_TRANSFORMER_ERROR;
}

int RefuseBadLength(CommBinaryTransformerBase& framer, LPCTSTR szClass)
{
    framer.SetLastError(-1, "%s: Invalid packet received - the header indicates a size less than or equal to 0.",
                        szClass);
    return CommBinaryTransformerBase::BINARY_TRANSFORMER_ERROR;
}

int RefuseBadHeader(CommBinaryTransformerBase& framer, LPCTSTR szClass)
{
    framer.SetLastError(-1, "%s: Invalid packet received - the header holds a byte that is not a digit.", szClass);
    return CommBinaryTransformerBase::BINARY_TRANSFORMER_ERROR;
}

int DeliverText(CommBinaryTransformerBase& framer, LPCTSTR szClass, const BYTE* pBody, int nLength, int nConsumed,
                EventPacket*& pPacket)
{
    ThesselFactory* pFactory = ThesselFactory::GetThesselFactory();
    SimpleEventPacket* pSimple = pFactory ? pFactory->GetNewSimpleEventPacket("", "", nullptr) : nullptr;
    pPacket = pSimple;
    if (pSimple == nullptr)
    {
        framer.SetLastError(-1, "%s: Unable to create the event packet for a received frame.", szClass);
        return CommBinaryTransformerBase::BINARY_TRANSFORMER_ERROR;
    }
    // The text ends at the first NUL of the body, where the packet cuts it.
    pSimple->SetDataText(zelkString(reinterpret_cast<const char*>(pBody), static_cast<size_t>(nLength)));
    return nConsumed;
}

bool TakeOutgoingText(CommBinaryTransformerBase& framer, LPCTSTR szClass, EventPacket* pPacket,
                      std::string_view& strText)
{
    SimpleEventPacket* pSimple = dynamic_cast<SimpleEventPacket*>(pPacket);
    if (pSimple == nullptr)
    {
        framer.SetLastError(-1, "%s: Invalid event packet pointer - must be of type \"SimpleEventPacket\".", szClass);
        return false;
    }
    // The packet's text holds no NUL: it is cut at its first one as it is set.
    const zelkString& strData = pSimple->DataText();
    strText = std::string_view(strData.data(), strData.size());
    if (strText.empty())
    {
        framer.SetLastError(-1, "%s: Invalid event packet - simple type must contain non-empty string value.",
                            szClass);
        return false;
    }
    return true;
}

int WriteFrame(BYTE* pData, int& nSize, const BYTE* pHeader, int nHeader, std::string_view strBody)
{
    const long long nFrame = static_cast<long long>(nHeader) + static_cast<long long>(strBody.size());
    if (nFrame > INT_MAX)
        return CommBinaryTransformerBase::BINARY_TRANSFORMER_ERROR;
    if (pData == nullptr || nFrame > nSize)
    {
        nSize = static_cast<int>(nFrame);
        return CommBinaryTransformerBase::BINARY_TRANSFORMER_INSUFFICIENT_BUFFER;
    }
    if (nHeader > 0)
        std::memcpy(pData, pHeader, static_cast<size_t>(nHeader));
    std::memcpy(pData + nHeader, strBody.data(), strBody.size());
    return static_cast<int>(nFrame);
}

} // namespace LengthHeaderFraming
