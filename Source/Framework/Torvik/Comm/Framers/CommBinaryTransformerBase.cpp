// CommBinaryTransformerBase: the last error and the defaults of the optional operations.
#include "CommBinaryTransformerBase.h"

#include <cstdarg>

#include "CaptureSupport.h"
#include "FactoryBase.h"
#include "ThreadCancel.h"
#include "TorvikFactoryLease.h"

CommBinaryTransformerBase::CommBinaryTransformerBase() : Torvik(false), m_nLastError(0), m_iDebugTransformers(false)
{
    GenerateClassName("CommBinaryTransformerBase");
}

CommBinaryTransformerBase::~CommBinaryTransformerBase()
{
}

void CommBinaryTransformerBase::SetParentThread(CommThread*)
{
}

bool CommBinaryTransformerBase::SetLastBinaryPacket(EventPacket*)
{
    return false;
}

bool CommBinaryTransformerBase::ComparePackets(EventPacket*, EventPacket*)
{
    return false;
}

bool CommBinaryTransformerBase::RefusalLosesStep()
{
    return false;
}

int CommBinaryTransformerBase::TransformKeptFromBinaryToEvent(BYTE* pData, int nBytes, int, EventPacket*& pPacket)
{
    return TransformFromBinaryToEvent(pData, nBytes, pPacket);
}

int CommBinaryTransformerBase::PartialFrameLength(const BYTE*, int)
{
    return 0;
}

zelkString CommBinaryTransformerBase::GetLastError()
{
    return m_csLastError;
}

int CommBinaryTransformerBase::GetLastErrorNum()
{
    return m_nLastError;
}

void CommBinaryTransformerBase::SetLastError(int nError, LPCTSTR szFormat, ...)
{
    m_nLastError = nError;
    if (szFormat == nullptr)
        return;
    try
    {
        va_list args;
        va_start(args, szFormat);
        m_csLastError.FormatWithArgumentList(szFormat, args);
        va_end(args);
    }
    catch (...)
    {
        ThreadCancel::PassOn();
    }
}

std::unique_ptr<CaptureSupport> CommBinaryTransformerBase::NewCallCapture(LPCTSTR szName)
{
    CaptureSupport* pCapture = nullptr;
    {
        TorvikFactoryLease factory("TorvikFactory");
        if (factory.get() != nullptr)
            pCapture = factory->CreateNewCaptureSupport(false);
    }
    if (pCapture == nullptr)
        pCapture = new CaptureSupport(false);
    pCapture->SetSubSystemName(szName);
    pCapture->SetUniqueName(szName);
    pCapture->SetClassName("");
    return std::unique_ptr<CaptureSupport>(pCapture);
}

void CommBinaryTransformerBase::DebugTrace(CaptureSupport* pCapture, LPCTSTR szFormat, ...)
{
    if (!m_iDebugTransformers)
        return;
    if (pCapture == nullptr)
        pCapture = GetCaptureSupport();
    if (pCapture == nullptr || szFormat == nullptr)
        return;
    try
    {
        zelkString strText;
        va_list args;
        va_start(args, szFormat);
        strText.FormatWithArgumentList(szFormat, args);
        va_end(args);
        pCapture->CaptureExt(CaptureLevelType::CAPTURE_LEVEL_DEBUG, 0, __FILE__, __LINE__, "%s", strText.c_str());
    }
    catch (...)
    {
        ThreadCancel::PassOn();
    }
}
