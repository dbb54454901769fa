#include "MEINoteAcceptorCommTransformer.h"

#include <cstring>

#include "CaptureSupport.h"
#include "SerialDataPacket.h"
#include "SupportFunc.h"
#include "ThreadCancel.h"

namespace
{

const char kMeiFramerCapture[] = "CashDevices";

SerialDataPacket* MeiFramerCopy(SerialDataPacket* pPacket)
{
    return dynamic_cast<SerialDataPacket*>(pPacket->ClonePacket());
}

// Equal but for the acknowledgement bit of the first byte.
bool MeiSameReply(SerialDataPacket& last, SerialDataPacket& reply, int& nStep)
{
    nStep = 4;
    const LONG nSize = reply.GetDataSize();
    if (last.GetDataSize() != nSize)
        return false;
    const BYTE* pLast = last.GetData();
    const BYTE* pNew = reply.GetData();
    if (nSize == 0)
        return true;
    if (pLast == nullptr || pNew == nullptr)
        return false;
    nStep = 5;
    if ((pLast[0] & 0xFE) != (pNew[0] & 0xFE))
        return false;
    nStep = 6;
    return std::memcmp(pLast + 1, pNew + 1, static_cast<size_t>(nSize - 1)) == 0;
}

} // namespace

MEINoteAcceptorCommTransformer::MEINoteAcceptorCommTransformer()
    : m_cPrevAckNak(0), m_cAckNaK(0), m_bPollingActive(false), m_cPrevAckNakByte(0)
{
    GenerateClassName("MEINoteAcceptorCommTransformer");
}

MEINoteAcceptorCommTransformer::~MEINoteAcceptorCommTransformer() {}

int MEINoteAcceptorCommTransformer::TransformFromEventToBinary(BYTE* pData, int& nSize, EventPacket* pPacket)
{
    int nResult = BINARY_TRANSFORMER_ERROR;
    try
    {
        SerialDataPacket* pSerial = dynamic_cast<SerialDataPacket*>(pPacket);
        if (pSerial == nullptr)
            return BINARY_TRANSFORMER_ERROR;
        m_bPollingActive = pSerial->getPollingRequest();
        std::unique_ptr<SerialDataPacket> pCopy(MeiFramerCopy(pSerial));
        if (!pCopy)
            return BINARY_TRANSFORMER_ERROR;
        BYTE cFirst = pCopy->GetDataSize() > 0 && pCopy->GetData() != nullptr ? pCopy->GetData()[0] : 0;
        const bool bRetry = SupportFunc::GetBoolValue(pSerial->GetCustomPropertyValue("RetryDueToError"));
        cFirst |= bRetry ? m_cPrevAckNak : m_cAckNaK;
        if (pCopy->GetDataSize() > 0 && pCopy->GetData() != nullptr)
            pCopy->GetData()[0] = cFirst;
        nResult = CommBinaryTransformer_SerialDevice_Protocol::TransformFromEventToBinary(pData, nSize, pCopy.get());
        // The bit advances only with a frame written: a call that only asks for a bigger
        // buffer (-2) is made again with the same packet, which must get the same bit.
        if (nResult <= 0)
            return nResult;
        if (bRetry)
        {
            if (m_iDebugTransformers)
            {
                std::unique_ptr<CaptureSupport> pCapture = NewCallCapture(kMeiFramerCapture);
                pCapture->CaptureExt(CaptureLevelType::CAPTURE_LEVEL_DEBUG, 0, __FILE__, __LINE__,
                                     "Ack Nack Skipped due to retry: byte zero = %02x, ack/nak used = %02x", cFirst,
                                     m_cPrevAckNak);
            }
        }
        else
        {
            m_cPrevAckNak = m_cAckNaK;
            m_cAckNaK ^= 1;
        }
        m_cPrevAckNakByte = cFirst;
        // Only the repetitions of one poll may be suppressed: a new poll or any other
        // request always gets its first reply delivered.
        if (pSerial->getRepeatCount() == 0 || !pSerial->getPollingRequest())
            m_pLastResp.reset();
    }
    catch (...)
    {
        ThreadCancel::PassOn();
    }
    return nResult;
}

int MEINoteAcceptorCommTransformer::TransformFromBinaryToEvent(BYTE* pData, int nBytes, EventPacket*& pPacket)
{
    int nStep = 0;
    int nResult = BINARY_TRANSFORMER_ERROR;
    try
    {
        nResult = CommBinaryTransformer_SerialDevice_Protocol::TransformFromBinaryToEvent(pData, nBytes, pPacket);
        nStep = 1;
        SerialDataPacket* pReply = dynamic_cast<SerialDataPacket*>(pPacket);
        if (nResult == nBytes && nResult > 0 && pReply != nullptr)
        {
            zelkString sPrevious;
            sPrevious.Format("%02X", static_cast<unsigned int>(m_cPrevAckNakByte));
            pReply->SetCustomProperty("PreviousAckNak", sPrevious.c_str());
            if (m_bPollingActive)
            {
                nStep = 3;
                if (m_pLastResp && MeiSameReply(*m_pLastResp, *pReply, nStep))
                {
                    delete pPacket;
                    pPacket = nullptr;
                    nStep = 7;
                    return BINARY_TRANSFORMER_PROCESS_NO_EVENT;
                }
                nStep = 8;
                m_pLastResp.reset(MeiFramerCopy(pReply));
            }
            return nResult;
        }
        if (nResult == BINARY_TRANSFORMER_PROCESS_RESEND_ERROR && nBytes > 0 && pData != nullptr && pData[0] == kEnq)
            return BINARY_TRANSFORMER_PROCESS_RESEND_NORMAL;
    }
    catch (...)
    {
        ThreadCancel::PassOn();
        std::unique_ptr<CaptureSupport> pCapture = NewCallCapture(kMeiFramerCapture);
        pCapture->CaptureExt(CaptureLevelType::CAPTURE_LEVEL_WARNING, 0, __FILE__, __LINE__,
                             "Exception in Transformfrombinary: %d", nStep);
    }
    return nResult;
}

bool MEINoteAcceptorCommTransformer::ComparePackets(EventPacket* pNew, EventPacket* pLast)
{
    SerialDataPacket* pFirst = dynamic_cast<SerialDataPacket*>(pNew);
    SerialDataPacket* pSecond = dynamic_cast<SerialDataPacket*>(pLast);
    if (pFirst == nullptr || pSecond == nullptr)
        return false;
    const LONG nSize = pFirst->GetDataSize();
    if (nSize != pSecond->GetDataSize())
        return false;
    if (nSize == 0)
        return true;
    const BYTE* pA = pFirst->GetData();
    const BYTE* pB = pSecond->GetData();
    if (pA == nullptr || pB == nullptr)
        return pA == pB;
    if ((pA[0] == 0) != (pB[0] == 0))
        return false;
    return std::memcmp(pA + 1, pB + 1, static_cast<size_t>(nSize - 1)) == 0;
}
