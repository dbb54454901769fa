// High-level interface frames: packet type numbers to names and back.
#include "CommBinaryTransformer_HighLevel_Protocol.h"

#include <algorithm>
#include <cstdint>
#include <cstring>

#include "BinaryDataEventPacket.h"
#include "EnumIterationType.h"
#include "StructureEnumListType.h"
#include "StructureEnumType.h"
#include "StructureToXMLConverter.h"
#include "StructureTransformDefType.h"
#include "SupportFunc.h"
#include "ThesselFactory.h"
#include "ThreadCancel.h"

namespace
{

const int kLeadInSize = 8;
const int kPacketSizeAt = 8;
const int kPacketTypeAt = 12;
const int kVersionAt = 16;
const int kDataSizeAt = 20;

int32_t ReadInt32(const BYTE* pData)
{
    uint32_t nValue = 0;
    for (int i = 0; i < 4; ++i)
        nValue |= static_cast<uint32_t>(pData[i]) << (8 * i);
    return static_cast<int32_t>(nValue);
}

void WriteInt32(BYTE* pData, int32_t nValue)
{
    for (int i = 0; i < 4; ++i)
        pData[i] = static_cast<BYTE>(static_cast<uint32_t>(nValue) >> (8 * i));
}

} // namespace

CommBinaryTransformer_HighLevel_Protocol::CommBinaryTransformer_HighLevel_Protocol()
{
    GenerateClassName("CommBinaryTransformer_HighLevel_Protocol");
}

CommBinaryTransformer_HighLevel_Protocol::~CommBinaryTransformer_HighLevel_Protocol()
{
}

bool CommBinaryTransformer_HighLevel_Protocol::Initialize(zelkString strInitialize, bool bDebug)
{
    m_sConfig = strInitialize;
    m_iDebugTransformers = bDebug;
    return true;
}

StructureEnumType* CommBinaryTransformer_HighLevel_Protocol::FetchPacketTypes()
{
    StructureTransformDefType* pDef = StructureToXMLConverter::FetchDefinition(m_sConfig);
    StructureEnumListType* pList = pDef != nullptr ? pDef->GetStructureEnumList() : nullptr;
    if (pList == nullptr)
    {
        SetLastError(-1, "%s",
                     "CommBinaryTransformer_HighLevel_Protocol->TransformFromEventToBinary(): Invalid Config Loaded");
        return nullptr;
    }
    StructureEnumType* pTypes = pList->GetStructureEnum(zelkString("HLI_Packet_Type"));
    if (pTypes == nullptr)
        SetLastError(-1, "%s",
                     "CommBinaryTransformer_HighLevel_Protocol->TransformFromEventToBinary(): Cannot find "
                     "HLI_Packet_Type Enum");
    return pTypes;
}

int CommBinaryTransformer_HighLevel_Protocol::TransformFromBinaryToEvent(BYTE* pData, int nBytes,
                                                                          EventPacket*& pPacket)
{
    try
    {
        StructureEnumType* pTypes = FetchPacketTypes();
        if (pTypes == nullptr)
            return BINARY_TRANSFORMER_ERROR;
        if (pData == nullptr || nBytes < HLI_HEADER_SIZE)
            return BINARY_TRANSFORMER_PARTIAL_PACKET;
        // Sizes from the header are compared with what is held in 64 bits, so no value of
        // theirs can lead a read past the bytes given.
        const int64_t nHeld = nBytes;
        const int64_t nPacketSize = ReadInt32(pData + kPacketSizeAt);
        const int32_t nPacketType = ReadInt32(pData + kPacketTypeAt);
        const int32_t nVersion = ReadInt32(pData + kVersionAt);
        const int64_t nDataSize = ReadInt32(pData + kDataSizeAt);
        if (nHeld < nPacketSize)
            return BINARY_TRANSFORMER_PARTIAL_PACKET;
        if (m_iDebugTransformers)
            DebugTrace(nullptr, "HighLevel binary tranformer: Id = Incoming, Data = %s",
                       SupportFunc::FormatStringAsHexValues(pData, nBytes).c_str());

        zelkString sName;
        bool bKnown = false;
        for (int i = 0; !bKnown && i < pTypes->GetEnumIterationLength(); ++i)
        {
            EnumIterationType* pType = pTypes->GetEnumIteration(i);
            if (pType == nullptr || pType->GetValue() != nPacketType)
                continue;
            bKnown = true;
            sName = pType->GetRefId().empty() ? pType->GetId() : pType->GetRefId();
        }
        if (!bKnown)
        {
            SetLastError(-1, "%s",
                         "CommBinaryTransformer_HighLevel_Protocol->TransformFromBinaryToEvent(): Unknown Packet "
                         "Received");
            return BINARY_TRANSFORMER_ERROR;
        }

        ThesselFactory* pFactory = ThesselFactory::GetThesselFactory();
        BinaryDataEventPacket* pBinary = pFactory != nullptr ? pFactory->GetNewBinaryDataEventPacket("", "") : nullptr;
        if (pBinary == nullptr)
            return BINARY_TRANSFORMER_ERROR;
        pBinary->SetDataIdentifier(sName);
        const char* szLeadIn = reinterpret_cast<const char*>(pData);
        pBinary->AddCustomProperty("PacketLeadInString",
                                   zelkString(szLeadIn, strnlen(szLeadIn, kLeadInSize)).c_str());
        pBinary->AddCustomProperty("PacketTypeVersion", SupportFunc::GetStrValue(static_cast<LONG>(nVersion)).c_str());

        int64_t nConsumed = HLI_HEADER_SIZE;
        if (nDataSize > 0 && HLI_HEADER_SIZE + nDataSize <= nHeld)
        {
            pBinary->SetData(pData + HLI_HEADER_SIZE, static_cast<LONG>(nDataSize));
            nConsumed += nDataSize;
        }
        // Padding behind the body belongs to the frame; a frame is never shorter than its
        // header. The header's own sizes are compared, not what was taken: a body that is
        // not there makes no padding of the bytes after the header.
        if (nPacketSize > HLI_HEADER_SIZE + nDataSize && nPacketSize > nConsumed)
        {
            nConsumed = nPacketSize;
            DebugTrace(nullptr, "Adjusting byte transformed to match header specified packet size... %d",
                       static_cast<int>(nConsumed));
        }
        pPacket = pBinary;
        return static_cast<int>(nConsumed);
    }
    catch (...)
    {
        ThreadCancel::PassOn();
        SetLastError(-1, "%s",
                     "CommBinaryTransformer_HighLevel_Protocol->TransformFromBinaryToEvent(): Unknown Exception");
    }
    return BINARY_TRANSFORMER_ERROR;
}

int CommBinaryTransformer_HighLevel_Protocol::TransformFromEventToBinary(BYTE* pData, int& nSize,
                                                                          EventPacket* pPacket)
{
    try
    {
        StructureEnumType* pTypes = FetchPacketTypes();
        if (pTypes == nullptr)
            return BINARY_TRANSFORMER_ERROR;
        BinaryDataEventPacket* pBinary = dynamic_cast<BinaryDataEventPacket*>(pPacket);
        if (pBinary == nullptr)
        {
            SetLastError(-1, "%s",
                         "CommBinaryTransformer_HighLevel_Protocol->TransformFromEventToBinary(): Invalid Packet "
                         "Provided");
            return BINARY_TRANSFORMER_ERROR;
        }
        const zelkString sIdentifier = pBinary->GetDataIdentifier();
        DebugTrace(nullptr, "HighLevel Protocol transformer transform event to Binary: %s", sIdentifier.c_str());
        EnumIterationType* pType = pTypes->GetEnumIteration(sIdentifier);
        if (pType == nullptr)
        {
            SetLastError(-1,
                         "CommBinaryTransformer_HighLevel_Protocol->TransformFromEventToBinary(): Cannot Identify "
                         "Packet Type - %s",
                         sIdentifier.c_str());
            return BINARY_TRANSFORMER_ERROR;
        }

        BYTE header[HLI_HEADER_SIZE] = {};
        const zelkString sLeadIn = pBinary->GetCustomPropertyValue("PacketLeadInString");
        if (!sLeadIn.empty() && sLeadIn.size() < static_cast<size_t>(kLeadInSize))
            std::memcpy(header, sLeadIn.data(), sLeadIn.size());
        BYTE* pBody = nullptr;
        const LONG nDataSize = pBinary->GetData(pBody);
        const int64_t nPacketSize = HLI_HEADER_SIZE + (pBody != nullptr ? nDataSize : 0);
        WriteInt32(header + kPacketSizeAt, static_cast<int32_t>(nPacketSize));
        WriteInt32(header + kPacketTypeAt, pType->GetValue());
        WriteInt32(header + kVersionAt,
                   SupportFunc::GetLongValue(pBinary->GetCustomPropertyValue("PacketTypeVersion")));
        WriteInt32(header + kDataSizeAt, nDataSize);
        if (pData == nullptr || nPacketSize > nSize)
        {
            nSize = static_cast<int>(nPacketSize);
            return BINARY_TRANSFORMER_INSUFFICIENT_BUFFER;
        }
        std::memcpy(pData, header, HLI_HEADER_SIZE);
        if (pBody != nullptr)
            std::memcpy(pData + HLI_HEADER_SIZE, pBody, static_cast<size_t>(nDataSize));
        if (m_iDebugTransformers)
            DebugTrace(nullptr, "HighLevel binary tranformer: Id = %s, Data = %s", sIdentifier.c_str(),
                       SupportFunc::FormatStringAsHexValues(pData, static_cast<int>(nPacketSize)).c_str());
        return static_cast<int>(nPacketSize);
    }
    catch (...)
    {
        ThreadCancel::PassOn();
        SetLastError(-1, "%s",
                     "CommBinaryTransformer_HighLevel_Protocol->TransformFromEventToBinary(): Unknown Exception");
    }
    return BINARY_TRANSFORMER_ERROR;
}
