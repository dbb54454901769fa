#include "AudioFunctionHandlerBase.h"

#include "CaptureSupport.h"
#include "ThreadCancel.h"

AudioFunctionHandlerBase::AudioFunctionHandlerBase() : Torvik(false)
{
    GenerateClassName("AudioFunctionHandlerBase");
}

AudioFunctionHandlerBase::AudioFunctionHandlerBase(const char* strInit) : AudioFunctionHandlerBase()
{
    m_InitString = strInit != nullptr ? strInit : "";
}

AudioFunctionHandlerBase::~AudioFunctionHandlerBase() {}

zelkString AudioFunctionHandlerBase::GetLanguageID()
{
    return m_LanguageID;
}

void AudioFunctionHandlerBase::SetLanguageID(zelkString strLanguage)
{
    m_LanguageID = strLanguage;
}

std::vector<zelkString> AudioFunctionHandlerBase::CallAudioFunction(const char* szFunction,
                                                                    std::vector<zelkString> vParms,
                                                                    AudioFunctionType* pFunction,
                                                                    const char* strLanguage)
{
    CaptureSupport* pCapture = GetCaptureSupport();
    const char* szName = szFunction != nullptr ? szFunction : "";
    try
    {
        if (!m_AudioFunctions.MethodExists(szName))
        {
            if (pCapture != nullptr)
                pCapture->CaptureExt(CaptureLevelType::CAPTURE_LEVEL_WARNING, 0, __FILE__, __LINE__,
                                     "AudioFunctionHandlerBase::CallAudioFunction:  Unable to process audio command "
                                     "function: Unknown function '%s'.",
                                     szName);
            return std::vector<zelkString>();
        }
        std::vector<zelkString> vResult;
        if (!m_AudioFunctions.CallMethod(vResult, szName, vParms, pFunction, strLanguage))
        {
            if (pCapture != nullptr)
                pCapture->CaptureExt(CaptureLevelType::CAPTURE_LEVEL_WARNING, 0, __FILE__, __LINE__,
                                     "AudioFunctionHandlerBase::CallAudioFunction:  Unable to process audio command "
                                     "function: function '%s' failed.",
                                     szName);
            return std::vector<zelkString>();
        }
        return vResult;
    }
    catch (...)
    {
        ThreadCancel::PassOn();
        if (pCapture != nullptr)
            pCapture->CaptureExt(CaptureLevelType::CAPTURE_LEVEL_WARNING, 0, __FILE__, __LINE__, "%s", "");
    }
    return std::vector<zelkString>();
}
