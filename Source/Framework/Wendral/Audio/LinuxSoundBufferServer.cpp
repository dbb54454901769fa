#include "LinuxSoundBufferServer.h"

#include <cstdio>

#include "AudioBackEndLog.h"
#include "ThreadCancel.h"

LinuxSoundBufferServer::LinuxSoundBufferServer()
    : buffer_size(0),
      period_size(0),
      m_nLastError(0),
      m_hPlayback(nullptr),
      m_hwPparams(nullptr),
      m_curFormat(SND_PCM_FORMAT_U8),
      m_curRate(44100),
      m_curChannels(1),
      m_reqFormat(SND_PCM_FORMAT_U8),
      m_reqRate(44100),
      m_reqChannels(1),
      m_bRequestPending(false),
      m_bInstalled(false)
{
}

LinuxSoundBufferServer::~LinuxSoundBufferServer()
{
    TearDownSoundDevice();
}

bool LinuxSoundBufferServer::InitializeSoundDevice()
{
    try
    {
        int nErr = snd_pcm_open(&m_hPlayback, "default", SND_PCM_STREAM_PLAYBACK, SND_PCM_NONBLOCK | SND_PCM_ASYNC);
        if (nErr < 0)
        {
            m_hPlayback = nullptr;
            SetLastError("cannot open audio device", nErr);
            return false;
        }
        printf("Sound Device initialized: %08x \n", static_cast<unsigned int>(reinterpret_cast<uintptr_t>(m_hPlayback)));
        // A second open after a failed configuration keeps the one parameter object.
        if (m_hwPparams == nullptr && (nErr = snd_pcm_hw_params_malloc(&m_hwPparams)) < 0)
        {
            m_hwPparams = nullptr;
            SetLastError("cannot allocate hardware parameter structure", nErr);
            return false;
        }
        printf("hw parameter struct initialized: %08x \n",
               static_cast<unsigned int>(reinterpret_cast<uintptr_t>(&m_hwPparams)));
        if ((nErr = snd_pcm_hw_params_any(m_hPlayback, m_hwPparams)) < 0)
        {
            SetLastError("cannot initialize hardware parameter structure", nErr);
            return false;
        }
        if ((nErr = snd_pcm_hw_params_set_access(m_hPlayback, m_hwPparams, SND_PCM_ACCESS_RW_INTERLEAVED)) < 0)
        {
            SetLastError("cannot set access type", nErr);
            return false;
        }
        if (m_hPlayback == nullptr)
        {
            SetLastError("Unknown Error: playback handle is null", 0);
            return false;
        }
        return true;
    }
    catch (...)
    {
        ThreadCancel::PassOn();
        printf("Unhandled exception in InitializeSoundDevice!!!\n");
        return false;
    }
}

snd_pcm_uframes_t LinuxSoundBufferServer::PeriodRequestFor(snd_pcm_format_t eFormat)
{
    if (eFormat == SND_PCM_FORMAT_U8)
        return 2048;
    if (eFormat == SND_PCM_FORMAT_S16_LE)
        return 4096;
    return 8184;
}

bool LinuxSoundBufferServer::SetLocalPlaybackParameters(snd_pcm_format_t eFormat, unsigned int uiRate,
                                                        unsigned int uiChannels)
{
    try
    {
        // Without an open device ALSA would be handed null pointers.
        if (m_hPlayback == nullptr || m_hwPparams == nullptr)
        {
            SetLastError("Sound Device not initialzied", 0);
            return false;
        }
        int nErr = snd_pcm_hw_params_any(m_hPlayback, m_hwPparams);
        if (nErr < 0)
        {
            SetLastError("Broken configuration for this PCM: no configurations available", nErr);
            return false;
        }
        if ((nErr = snd_pcm_hw_params_set_access(m_hPlayback, m_hwPparams, SND_PCM_ACCESS_RW_NONINTERLEAVED)) < 0)
        {
            SetLastError("cannot set access mode", nErr);
            return false;
        }
        // The values become the current ones only once the device has them (the commit):
        // the writer sizes its frames by the current format.
        m_bRequestPending = false;
        unsigned int uiGrantedRate = uiRate;
        if ((nErr = snd_pcm_hw_params_set_format(m_hPlayback, m_hwPparams, eFormat)) < 0)
        {
            SetLastError("cannot set sample format", nErr);
            return false;
        }
        if ((nErr = snd_pcm_hw_params_set_rate_near(m_hPlayback, m_hwPparams, &uiGrantedRate, nullptr)) < 0)
        {
            SetLastError("cannot set sample rate", nErr);
            return false;
        }
        if ((nErr = snd_pcm_hw_params_set_channels(m_hPlayback, m_hwPparams, uiChannels)) < 0)
        {
            SetLastError("cannot set channel count", nErr);
            return false;
        }
        snd_pcm_uframes_t period = PeriodRequestFor(eFormat);
        snd_pcm_uframes_t buffer = period * 2;
        if ((nErr = snd_pcm_hw_params_set_period_size_near(m_hPlayback, m_hwPparams, &period, nullptr)) < 0)
        {
            SetLastError("cannot set period size", nErr);
            return false;
        }
        if ((nErr = snd_pcm_hw_params_set_buffer_size_near(m_hPlayback, m_hwPparams, &buffer)) < 0)
        {
            SetLastError("cannot set buffer size", nErr);
            return false;
        }
        m_reqFormat = eFormat;
        m_reqRate = uiGrantedRate;
        m_reqChannels = uiChannels;
        m_bRequestPending = true;
        return true;
    }
    catch (...)
    {
        ThreadCancel::PassOn();
        printf("Unhandled exception in SetLocalPlaybackParameters!!!\n");
        return false;
    }
}

bool LinuxSoundBufferServer::CommitParameterChanges()
{
    try
    {
        if (m_hPlayback == nullptr)
        {
            SetLastError("Sound Device not initialzied", 0);
            return false;
        }
        if (m_hwPparams == nullptr)
        {
            SetLastError("Hardware parameters not initialized", 0);
            return false;
        }
        if (!m_bRequestPending)
        {
            SetLastError("No playback parameters set to commit", 0);
            return false;
        }
        m_bRequestPending = false;
        // Whatever the device holds after a failed installation, it is not known.
        m_bInstalled = false;
        int nErr = snd_pcm_hw_params(m_hPlayback, m_hwPparams);
        if (nErr < 0)
        {
            SetLastError("cannot set parameters", nErr);
            return false;
        }
        m_curFormat = m_reqFormat;
        m_curRate = m_reqRate;
        m_curChannels = m_reqChannels;
        if ((nErr = snd_pcm_prepare(m_hPlayback)) < 0)
        {
            SetLastError("cannot prepare audio interface for use", nErr);
            return false;
        }
        m_bInstalled = true;
        nErr = snd_spcm_init_get_params(m_hPlayback, &m_curRate, &buffer_size, &period_size);
        if (nErr != 0)
        {
            printf("Error Checking init parameters: %s\n", snd_strerror(nErr));
            return true;
        }
        AudioBackEndLog("DirectSound")
            .Line(CaptureLevelType::CAPTURE_LEVEL_WARNING, __LINE__,
                  "================================================\n"
                  "Sound Configuration Summary:  rate = %d\n"
                  "                              buffer size = %d\n"
                  "                              period size = %d\n"
                  "================================================\n",
                  static_cast<int>(m_curRate), static_cast<int>(buffer_size), static_cast<int>(period_size));
        return true;
    }
    catch (...)
    {
        ThreadCancel::PassOn();
        printf("Unhandled exception in CommitParameterChanges!!!\n");
        return false;
    }
}

void LinuxSoundBufferServer::TearDownSoundDevice()
{
    try
    {
        if (m_hPlayback == nullptr)
            return;
        if (m_hwPparams != nullptr)
            snd_pcm_hw_params_free(m_hwPparams);
        m_hwPparams = nullptr;
        snd_pcm_close(m_hPlayback);
        m_hPlayback = nullptr;
        m_bRequestPending = false;
        m_bInstalled = false;
    }
    catch (...)
    {
        ThreadCancel::PassOn();
        printf("Unhandled exception in TearDownSoundDevice!!!\n");
    }
}

snd_pcm_hw_params_t* LinuxSoundBufferServer::getParams()
{
    return m_hwPparams;
}

snd_pcm_t* LinuxSoundBufferServer::getPlayback()
{
    return m_hPlayback;
}

zelkString LinuxSoundBufferServer::GetLastError()
{
    return m_sLastError;
}

void LinuxSoundBufferServer::SetLastError(const char* szText, int nError)
{
    m_nLastError = nError;
    char szBuf[512];
    snprintf(szBuf, sizeof(szBuf), "%s: %s", szText ? szText : "", snd_strerror(nError));
    m_sLastError = szBuf;
}
