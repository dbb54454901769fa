// The exchange framer of the coin recycler.
#include "MoneyControlsCoinRecyclerCommTransformer.h"

#include <memory>

#include "CaptureSupport.h"
#include "SerialDataPacket.h"
#include "SupportFunc.h"
#include "ThesselFactory.h"
#include "ThreadCancel.h"

namespace
{

const char kCoinRecyclerFramerName[] = "CashDevices";
const char kCoinRecyclerFramerClass[] = "MoneyControlsCoinRecyclerCommTransformer";

zelkString CoinRecyclerCaptureForm(const BYTE* pBytes, int nBytes)
{
    return SupportFunc::FormatStringForDataCapture(reinterpret_cast<const char*>(pBytes), nBytes);
}

} // namespace

MoneyControlsCoinRecyclerCommTransformer::MoneyControlsCoinRecyclerCommTransformer()
{
    GenerateClassName(kCoinRecyclerFramerClass);
}

MoneyControlsCoinRecyclerCommTransformer::~MoneyControlsCoinRecyclerCommTransformer()
{
}

int MoneyControlsCoinRecyclerCommTransformer::TransformFromBinaryToEvent(BYTE* pBuffer, int nBytes,
                                                                         EventPacket*& pPacket)
{
    try
    {
        std::unique_ptr<CaptureSupport> pCapture = NewCallCapture(kCoinRecyclerFramerName);
        if (pBuffer == nullptr || nBytes <= 1)
        {
            if (m_iDebugTransformers)
                DebugTrace(pCapture.get(), "%s::TransformFromBinaryToEvent() partial: %s, no header",
                       kCoinRecyclerFramerClass, CoinRecyclerCaptureForm(pBuffer, pBuffer ? nBytes : 0).c_str());
            return BINARY_TRANSFORMER_PARTIAL_PACKET;
        }
        const int nSent = pBuffer[1];
        if (nBytes < nSent + 7)
        {
            if (m_iDebugTransformers)
                DebugTrace(pCapture.get(), "%s::TransformFromBinaryToEvent() partial: %s, sendpacksize = %d, min Len = %d",
                       kCoinRecyclerFramerClass, CoinRecyclerCaptureForm(pBuffer, nBytes).c_str(), nSent, nSent + 7);
            return BINARY_TRANSFORMER_PARTIAL_PACKET;
        }
        const int nReply = pBuffer[nSent + 6];
        const int nTotal = nSent + nReply + 10;
        if (nBytes < nTotal)
        {
            if (m_iDebugTransformers)
                DebugTrace(pCapture.get(),
                       "%s::TransformFromBinaryToEvent() partial: %s, recpacksize = %d, expected Len = %d",
                       kCoinRecyclerFramerClass, CoinRecyclerCaptureForm(pBuffer, nBytes).c_str(), nReply, nTotal);
            return BINARY_TRANSFORMER_PARTIAL_PACKET;
        }
        const int nCheck = VerifyCheckSum(pBuffer, 0, nTotal, 1);
        if (nCheck != 0)
        {
            pCapture->CaptureExt(CaptureLevelType::CAPTURE_LEVEL_WARNING, 0, __FILE__, __LINE__,
                                 "%s::TransformFromBinaryToEvent() Failed Checksum: %s", kCoinRecyclerFramerClass,
                                 CoinRecyclerCaptureForm(pBuffer, nTotal).c_str());
            return nCheck;
        }
        ThesselFactory* pFactory = ThesselFactory::GetThesselFactory();
        SerialDataPacket* pSerial =
            pFactory != nullptr ? pFactory->GetNewSerialDataPacket(EventPacket::SERIAL_DATA_PACKET_ID, "") : nullptr;
        pPacket = pSerial;
        if (pSerial == nullptr)
            return BINARY_TRANSFORMER_PARTIAL_PACKET;
        pSerial->SetData(pBuffer, nTotal);
        if (m_iDebugTransformers)
            DebugTrace(pCapture.get(), "%s::TransformFromBinaryToEvent() Final: %s", kCoinRecyclerFramerClass,
                   CoinRecyclerCaptureForm(pSerial->GetData(), pSerial->GetDataSize()).c_str());
        if (m_iDebugTransformers && pSerial->GetDataSize() < nBytes)
            DebugTrace(pCapture.get(), "More bytes available: %d then Transformed: %d", nBytes,
                       pSerial->GetDataSize());
        return pSerial->GetDataSize();
    }
    catch (...)
    {
        ThreadCancel::PassOn();
        return BINARY_TRANSFORMER_PARTIAL_PACKET;
    }
}
