// LinuxSoundBufferServer: the handle on the sound output, the ALSA playback PCM "default"
// with its hardware parameters and the format, rate and channel count the device last
// took (a request becomes current only when its commit succeeds).
//
// Threads: no lock of its own. The sound support opens, configures and commits on its own
// thread before the writer starts; then only the writer calls ALSA; closing comes after the
// writer has ended.
#pragma once

#include <alsa/asoundlib.h>

#include "ZelkString.h"

class LinuxSoundBufferServer
{
public:
    LinuxSoundBufferServer();
    // Closes the device when it is open.
    virtual ~LinuxSoundBufferServer();

    // Opens "default" non-blocking and asynchronous and allocates the parameter object.
    // A failure after the open leaves the handle open until teardown.
    virtual bool InitializeSoundDevice();
    // Closes the device; without an open device nothing happens.
    virtual void TearDownSoundDevice();
    virtual snd_pcm_hw_params_t* getParams();
    virtual snd_pcm_t* getPlayback();
    virtual zelkString GetLastError();
    // Stores nError and "%s: %s" with szText and the ALSA text of nError.
    virtual void SetLastError(const char* szText, int nError);

    // Fills the parameter object only; nothing reaches the device before the commit. A
    // refusal (false, with the last error) leaves the current values as they were.
    bool SetLocalPlaybackParameters(snd_pcm_format_t eFormat, unsigned int uiRate, unsigned int uiChannels);
    // Installs the parameters last filled, prepares the device and reads back rate, buffer
    // and period; the filled values become the current ones. False without parameters
    // filled since the last commit, or when the device refuses them.
    bool CommitParameterChanges();
    // The last commit succeeded: the device plays the current values.
    bool ParametersInstalled() const { return m_bInstalled; }
    void Release() {}

    snd_pcm_format_t GetCurrentFormat() const { return m_curFormat; }
    unsigned int GetCurrentRate() const { return m_curRate; }
    unsigned int GetCurrentChannels() const { return m_curChannels; }
    int GetLastErrorNumber() const { return m_nLastError; }

    // The period request in frames for a format; the buffer request is twice as large.
    static snd_pcm_uframes_t PeriodRequestFor(snd_pcm_format_t eFormat);

    snd_pcm_uframes_t buffer_size;
    snd_pcm_uframes_t period_size;

protected:
    int m_nLastError;
    zelkString m_sLastError;
    snd_pcm_t* m_hPlayback;
    snd_pcm_hw_params_t* m_hwPparams;
    snd_pcm_format_t m_curFormat;
    unsigned int m_curRate;
    unsigned int m_curChannels;
    // Filled by SetLocalPlaybackParameters, current once committed.
    snd_pcm_format_t m_reqFormat;
    unsigned int m_reqRate;
    unsigned int m_reqChannels;
    bool m_bRequestPending;
    bool m_bInstalled;

private:
    LinuxSoundBufferServer(const LinuxSoundBufferServer&) = delete;
    LinuxSoundBufferServer& operator=(const LinuxSoundBufferServer&) = delete;
};
