// The audio back end against plain ALSA and plain file input, on ALSA's null output (a private
// configuration names plug -> file -> null as "default"; the raw file goes to /dev/null):
// - BM_WriterPlaysFile: a loaded 64 KB U8 file handed to the writer thread until it is released,
//   against BM_PlainWriten: the same samples written with snd_pcm_writen on the same device.
// - BM_WavStaging: loading a 1 MB WAV file into a sound file, against BM_RawRead: reading the
//   same file with fread.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <string>
#include <thread>
#include <unistd.h>
#include <vector>

#include "LinuxSoundFile.h"

namespace
{
// Set once by SetUpBenchAlsa before the first benchmark runs and only read afterwards;
// LoadBenchFile and BM_RawRead build their paths from it.
std::string s_strBenchDir;

// Builds the whole file in memory: 40 fixed header bytes, the 4-byte data length, then nBytes
// samples, so the file is nBytes + 44 bytes long.
void WriteWavFile(const std::string& strPath, size_t nBytes)
{
    std::vector<unsigned char> out = {'R', 'I', 'F', 'F', 0, 0, 0, 0, 'W', 'A', 'V', 'E', 'f', 'm', 't', ' ',
                                      16,  0,   0,   0,   1, 0, 1, 0, 0x40, 0x1f, 0, 0, 0x40, 0x1f, 0, 0,
                                      1,   0,   8,   0,   'd', 'a', 't', 'a'};
    // The length goes in low byte first, as WAV requires: 64 KB (0x10000) becomes 0, 0, 1, 0.
    for (int i = 0; i < 4; ++i)
        out.push_back(static_cast<unsigned char>(nBytes >> (8 * i)));
    // The cast keeps the low byte, so the samples run 0, 7, 14 and so on to 252, then 3, and
    // repeat after 256.
    for (size_t i = 0; i < nBytes; ++i)
        out.push_back(static_cast<unsigned char>(i * 7));
    // The temporary stream closes at the end of the statement, so the file is complete when the
    // function returns.
    std::ofstream(strPath, std::ios::binary).write(reinterpret_cast<const char*>(out.data()),
                                                  static_cast<std::streamsize>(out.size()));
}

void SetUpBenchAlsa()
{
    // mkdtemp replaces the X characters in place, so this must be a writable array and not a
    // pointer to a literal.
    char szTemplate[] = "/tmp/audioplaybenchXXXXXX";
    s_strBenchDir = mkdtemp(szTemplate);
    std::string strConf = s_strBenchDir + "/asound.conf";
    // ALSA_CONFIG_PATH replaces the standard configuration, so the system's file is included
    // first; the "!" then overrides its default device instead of merging with it.
    std::ofstream(strConf) << "</usr/share/alsa/alsa.conf>\npcm.!default {\n type plug\n slave.pcm {\n  type file\n"
                              "  slave.pcm \"null\"\n  file \"/dev/null\"\n  format \"raw\"\n }\n}\n";
    // Must be set before the first device is opened, because alsa-lib reads its configuration
    // then.
    setenv("ALSA_CONFIG_PATH", strConf.c_str(), 1);
    WriteWavFile(s_strBenchDir + "/small.wav", 64 * 1024);
    WriteWavFile(s_strBenchDir + "/large.wav", 1024 * 1024);
}

LinuxSoundFile* LoadBenchFile(LinuxSoundBufferServer* pServer, const char* szName)
{
    auto* pEntry = new AudioPlayList::AudioPlayListEntry;
    pEntry->strFileName = (s_strBenchDir + "/" + szName).c_str();
    return LinuxSoundFile::GetNewSoundFile(pServer, pEntry);
}

bool OpenBenchDevice(LinuxSoundBufferServer& server)
{
    // The order matters: the device is opened, then the parameters are set, then committed, and
    // the first failure stops the chain.
    return server.InitializeSoundDevice() && server.SetLocalPlaybackParameters(SND_PCM_FORMAT_U8, 8000, 1) &&
           server.CommitParameterChanges();
}

void BM_WriterPlaysFile(benchmark::State& state)
{
    LinuxSoundBufferServer server;
    if (!OpenBenchDevice(server) || !LinuxSoundFile::InitializeSoundWritingThread(&server))
    {
        state.SkipWithError("no device");
        return;
    }
    LinuxSoundFile* pFile = LoadBenchFile(&server, "small.wav");
    for (auto _ : state)
    {
        pFile->StartPlaying();
        // An iteration ends only when the file is no longer playing and no file is waiting to be
        // played, so the next StartPlaying begins with nothing pending.
        while (pFile->IsPlaying() || LinuxSoundFile::GetNextSoundFileToPlay() != nullptr)
            std::this_thread::yield();
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * pFile->GetPlayBufferSize());
    delete pFile;
    LinuxSoundFile::ShutdownSoundWritingThread();
}
BENCHMARK(BM_WriterPlaysFile)->Unit(benchmark::kMicrosecond);

void BM_PlainWriten(benchmark::State& state)
{
    LinuxSoundBufferServer server;
    if (!OpenBenchDevice(server))
    {
        state.SkipWithError("no device");
        return;
    }
    LinuxSoundFile* pFile = LoadBenchFile(&server, "small.wav");
    snd_pcm_t* pcm = server.getPlayback();
    // Counted in frames, two periods a call; the last call of a pass writes what remains.
    const snd_pcm_uframes_t chunk = server.period_size * 2;
    for (auto _ : state)
    {
        unsigned char* pData = pFile->GetPlayBuffer();
        // The byte count serves as a frame count because one U8 mono frame is one byte.
        snd_pcm_uframes_t remaining = pFile->GetPlayBufferSize();
        while (remaining > 0)
        {
            // snd_pcm_writen takes one pointer per channel, hence an array of one.
            void* apChannels[1] = {pData};
            snd_pcm_sframes_t n = snd_pcm_writen(pcm, apChannels, remaining < chunk ? remaining : chunk);
            // The device has no room at the moment: wait up to a second, then retry the same
            // samples.
            if (n == -EAGAIN)
            {
                snd_pcm_wait(pcm, 1000);
                continue;
            }
            // Any other error, such as an underrun, needs the stream prepared again; pData has not
            // moved, so no sample is skipped.
            if (n < 0)
            {
                snd_pcm_prepare(pcm);
                continue;
            }
            // A write may accept fewer frames than asked, so both advance by what was taken.
            pData += n;
            remaining -= static_cast<snd_pcm_uframes_t>(n);
        }
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * pFile->GetPlayBufferSize());
    delete pFile;
}
BENCHMARK(BM_PlainWriten)->Unit(benchmark::kMicrosecond);

void BM_WavStaging(benchmark::State& state)
{
    for (auto _ : state)
    {
        // Loading is given no server, so no sound device is opened here; the delete below is timed
        // too.
        LinuxSoundFile* pFile = LoadBenchFile(nullptr, "large.wav");
        benchmark::DoNotOptimize(pFile->GetPlayBuffer());
        delete pFile;
    }
}
BENCHMARK(BM_WavStaging)->Unit(benchmark::kMicrosecond);

void BM_RawRead(benchmark::State& state)
{
    const std::string strPath = s_strBenchDir + "/large.wav";
    for (auto _ : state)
    {
        FILE* fp = fopen(strPath.c_str(), "rb");
        // The samples plus the 44 header bytes; allocated inside the loop, so its cost counts in
        // each iteration.
        std::vector<unsigned char> buffer(1024 * 1024 + 44);
        benchmark::DoNotOptimize(fread(buffer.data(), 1, buffer.size(), fp));
        fclose(fp);
    }
}
BENCHMARK(BM_RawRead)->Unit(benchmark::kMicrosecond);
} // namespace

int main(int argc, char** argv)
{
    // Comes before the runs because the benchmarks need the ALSA configuration and both WAV files
    // in place.
    SetUpBenchAlsa();
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
