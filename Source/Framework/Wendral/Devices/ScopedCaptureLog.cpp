#include "ScopedCaptureLog.h"

#include <cstdarg>

#include "FactoryBase.h"
#include "TorvikFactory.h"
#include "ZelkString.h"

ScopedCaptureLog::ScopedCaptureLog(const char* szName) : m_pCapture(nullptr)
{
    if (TorvikFactory* pFactory = FactoryBase::LoadFactory<TorvikFactory>("TorvikFactory"))
        m_pCapture = pFactory->CreateNewCaptureSupport(false);
    if (m_pCapture != nullptr)
    {
        m_pCapture->SetClassName("");
        m_pCapture->SetSubSystemName(szName);
        m_pCapture->SetUniqueName(szName);
    }
}

ScopedCaptureLog::~ScopedCaptureLog()
{
    delete m_pCapture;
}

void ScopedCaptureLog::Line(CaptureLevelType::ContainedValues eLevel, unsigned int uiLine, const char* szFormat, ...)
{
    if (m_pCapture == nullptr)
        return;
    va_list args;
    va_start(args, szFormat);
    char szText[2048];
    vsnprintf(szText, sizeof(szText), szFormat, args);
    va_end(args);
    m_pCapture->CaptureExt(eLevel, 0, __FILE__, uiLine, "%s", szText);
}
