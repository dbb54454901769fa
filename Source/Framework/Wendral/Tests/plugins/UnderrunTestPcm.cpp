// An ALSA playback plugin for the audio tests (PCM type "underruntest"): it takes every frame
// at once, appends the bytes to the file named by its "file" parameter, and reports an
// underrun at each write while underruns are owed. A test owes them with
// UnderrunTestPcmOwe(n); each prepare pays one back, so n failed writes each followed by the
// writer's prepare leave the device writing again. Mono U8 or S16_LE only, so interleaved and
// non-interleaved are one layout; a "format" parameter ("U8" or "S16_LE") narrows it to that
// one, as a card without a converter in front of it refuses every other format.
#include <alsa/asoundlib.h>
#include <alsa/pcm_external.h>

#include <atomic>
#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <poll.h>
#include <string>
#include <unistd.h>
#include <vector>

namespace
{
std::atomic<int> s_nUnderrunsOwed{0};

struct UnderrunTestPcm
{
    snd_pcm_ioplug_t io;
    int fdOut = -1;
    int pipeReady[2] = {-1, -1}; // the write end is always writable: the device never makes one wait
};

snd_pcm_sframes_t UnderrunPcmPointer(snd_pcm_ioplug_t* io)
{
    if (s_nUnderrunsOwed.load() > 0)
        return -EPIPE;
    return static_cast<snd_pcm_sframes_t>(io->appl_ptr); // everything written is played
}

snd_pcm_sframes_t UnderrunPcmTransfer(snd_pcm_ioplug_t* io, const snd_pcm_channel_area_t* areas,
                                      snd_pcm_uframes_t offset, snd_pcm_uframes_t size)
{
    auto* pPcm = static_cast<UnderrunTestPcm*>(io->private_data);
    const size_t nFrameBytes = static_cast<size_t>(snd_pcm_format_physical_width(io->format) / 8);
    const char* pAt = static_cast<const char*>(areas[0].addr) + (areas[0].first + areas[0].step * offset) / 8;
    // Copied first, so that a sanitizer build sees the read of the caller's frames.
    const std::vector<char> frames(pAt, pAt + size * nFrameBytes);
    const char* pFrom = frames.data();
    size_t nLeft = frames.size();
    while (nLeft > 0)
    {
        ssize_t n = write(pPcm->fdOut, pFrom, nLeft);
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            return -EIO;
        pFrom += n;
        nLeft -= static_cast<size_t>(n);
    }
    return static_cast<snd_pcm_sframes_t>(size);
}

int UnderrunPcmPrepare(snd_pcm_ioplug_t*)
{
    int nOwed = s_nUnderrunsOwed.load();
    while (nOwed > 0 && !s_nUnderrunsOwed.compare_exchange_weak(nOwed, nOwed - 1))
    {
    }
    return 0;
}

int UnderrunPcmStartStop(snd_pcm_ioplug_t*)
{
    return 0;
}

int UnderrunPcmClose(snd_pcm_ioplug_t* io)
{
    auto* pPcm = static_cast<UnderrunTestPcm*>(io->private_data);
    close(pPcm->fdOut);
    close(pPcm->pipeReady[0]);
    close(pPcm->pipeReady[1]);
    delete pPcm;
    return 0;
}

const snd_pcm_ioplug_callback_t kUnderrunPcmCallbacks = {
    UnderrunPcmStartStop, // start
    UnderrunPcmStartStop, // stop
    UnderrunPcmPointer,
    UnderrunPcmTransfer,
    UnderrunPcmClose,
    nullptr, // hw_params
    nullptr, // hw_free
    nullptr, // sw_params
    UnderrunPcmPrepare,
    nullptr, // drain
    nullptr, // pause
    nullptr, // resume
    nullptr, // poll_descriptors_count
    nullptr, // poll_descriptors
    nullptr, // poll_revents
    nullptr, // dump
    nullptr, // delay
    nullptr, // query_chmaps
    nullptr, // get_chmap
    nullptr, // set_chmap
};

// strFormat: empty for both formats, else the one format's name.
int SetUnderrunPcmConstraints(snd_pcm_ioplug_t* io, const std::string& strFormat)
{
    static const unsigned int kAccess[] = {SND_PCM_ACCESS_RW_INTERLEAVED, SND_PCM_ACCESS_RW_NONINTERLEAVED};
    static const unsigned int kFormats[] = {SND_PCM_FORMAT_U8, SND_PCM_FORMAT_S16_LE};
    if (!strFormat.empty() && strFormat != "U8" && strFormat != "S16_LE")
        return -EINVAL;
    const unsigned int* pFormats = strFormat == "S16_LE" ? kFormats + 1 : kFormats;
    const unsigned int nFormats = strFormat.empty() ? 2 : 1;
    int nErr = snd_pcm_ioplug_set_param_list(io, SND_PCM_IOPLUG_HW_ACCESS, 2, kAccess);
    if (nErr >= 0)
        nErr = snd_pcm_ioplug_set_param_list(io, SND_PCM_IOPLUG_HW_FORMAT, nFormats, pFormats);
    if (nErr >= 0)
        nErr = snd_pcm_ioplug_set_param_minmax(io, SND_PCM_IOPLUG_HW_CHANNELS, 1, 1);
    if (nErr >= 0)
        nErr = snd_pcm_ioplug_set_param_minmax(io, SND_PCM_IOPLUG_HW_RATE, 8000, 48000);
    if (nErr >= 0)
        nErr = snd_pcm_ioplug_set_param_minmax(io, SND_PCM_IOPLUG_HW_PERIOD_BYTES, 64, 65536);
    if (nErr >= 0)
        nErr = snd_pcm_ioplug_set_param_minmax(io, SND_PCM_IOPLUG_HW_PERIODS, 2, 64);
    return nErr;
}
} // namespace

extern "C" __attribute__((visibility("default"))) void UnderrunTestPcmOwe(int nUnderruns)
{
    s_nUnderrunsOwed = nUnderruns;
}

extern "C" __attribute__((visibility("default"))) int _snd_pcm_underruntest_open(snd_pcm_t** pcmp, const char* name,
                                                                                  snd_config_t*, snd_config_t* conf,
                                                                                  snd_pcm_stream_t stream, int mode)
{
    std::string strFile;
    std::string strFormat;
    snd_config_iterator_t it;
    snd_config_iterator_t next;
    snd_config_for_each(it, next, conf)
    {
        snd_config_t* pItem = snd_config_iterator_entry(it);
        const char* szId = nullptr;
        const char* szValue = nullptr;
        if (snd_config_get_id(pItem, &szId) < 0)
            continue;
        if (strcmp(szId, "file") == 0 && snd_config_get_string(pItem, &szValue) >= 0)
            strFile = szValue;
        else if (strcmp(szId, "format") == 0 && snd_config_get_string(pItem, &szValue) >= 0)
            strFormat = szValue;
    }
    if (strFile.empty() || stream != SND_PCM_STREAM_PLAYBACK)
        return -EINVAL;
    auto* pPcm = new UnderrunTestPcm();
    pPcm->fdOut = open(strFile.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    if (pPcm->fdOut < 0 || pipe(pPcm->pipeReady) != 0)
    {
        close(pPcm->fdOut);
        delete pPcm;
        return -errno;
    }
    pPcm->io.version = SND_PCM_IOPLUG_VERSION;
    pPcm->io.name = "underrun test output";
    pPcm->io.flags = SND_PCM_IOPLUG_FLAG_BOUNDARY_WA;
    pPcm->io.poll_fd = pPcm->pipeReady[1];
    pPcm->io.poll_events = POLLOUT;
    pPcm->io.mmap_rw = 0;
    pPcm->io.callback = &kUnderrunPcmCallbacks;
    pPcm->io.private_data = pPcm;
    int nErr = snd_pcm_ioplug_create(&pPcm->io, name, stream, mode);
    if (nErr < 0)
    {
        close(pPcm->fdOut);
        close(pPcm->pipeReady[0]);
        close(pPcm->pipeReady[1]);
        delete pPcm;
        return nErr;
    }
    nErr = SetUnderrunPcmConstraints(&pPcm->io, strFormat);
    if (nErr < 0)
    {
        snd_pcm_ioplug_delete(&pPcm->io); // closes through the close callback
        return nErr;
    }
    *pcmp = pPcm->io.pcm;
    return 0;
}

// The version mark alsa-lib looks for beside the open function.
extern "C" __attribute__((visibility("default"))) char __snd_pcm_underruntest_open_dlsym_pcm_001;
char __snd_pcm_underruntest_open_dlsym_pcm_001 = 0;
