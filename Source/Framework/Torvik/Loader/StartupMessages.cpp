#include "StartupMessages.h"

#include "CaptureSupport.h"
#include "ThreadBase.h"
#include "ThreadCancel.h"

namespace StartupMessages
{

void Append(std::vector<zelkString>& messages, const char* szFormatString, va_list& args)
{
    try
    {
        zelkString strMessage;
        strMessage.FormatWithArgumentList(szFormatString, args);
        messages.push_back(strMessage);
    }
    catch (...)
    {
        ThreadCancel::PassOn();
        try
        {
            messages.push_back(zelkString("(CAPTURE FORMATTING NOT VALID): ") +
                               zelkString(szFormatString != nullptr ? szFormatString : ""));
        }
        catch (...)
        {
            ThreadCancel::PassOn();
        }
    }
}

void WriteAndClear(std::vector<zelkString>& messages, ThreadBase* pThread, CaptureSupport* pOwnCapture,
                   const char* szFile, unsigned int nLine)
{
    CaptureSupport* pThreadCapture = pThread != nullptr ? pThread->GetCaptureSupport() : nullptr;
    CaptureSupport* pCapture = pThreadCapture != nullptr ? pThreadCapture : pOwnCapture;
    // The message is text, never a format: a "%" in it is written as it stands.
    if (pCapture != nullptr)
    {
        for (const zelkString& strMessage : messages)
            pCapture->CaptureExt(CaptureLevelType::CAPTURE_LEVEL_NORMAL, 0, szFile, nLine, "%s", strMessage.c_str());
    }
    messages.clear();
}

} // namespace StartupMessages
