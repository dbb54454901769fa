// The audio back end against plain ALSA and plain file input, on ALSA's null output (a private
// configuration names plug -> file -> null as "default"):
// - BM_PlayAudioThroughDeviceThread: a "PlayAudio" packet posted to the audio device thread of a
//   running tree (its device made by "GetNewAudioDevice" of the library's factory, with the
//   queued player) until the file plugin's output has grown by the file's 64 KB of samples,
//   against BM_WritenUntilOutputGrows: the same samples written with snd_pcm_writen on the same
//   device until the output has grown as much. The output is a FIFO that a thread counts. Each
//   request starts with the player idle (waited for outside the timed region): the player thread
//   looks for the end of a file every 50 ms, so requests back to back would time that poll.
// - BM_WriterPlaysFile: a loaded 64 KB U8 file handed to the writer thread until it is released
//   (the benchmark thread looks, yielding, so the time is the wall clock's, not the looking
//   thread's CPU), against BM_PlainWriten: the same samples written with snd_pcm_writen on the
//   same device (raw output to /dev/null).
// - BM_WavStaging: loading a 1 MB WAV file into a sound file, against BM_RawRead: reading the
//   same file with fread.
// Run a pair together, e.g. --benchmark_filter='ThroughDeviceThread|UntilOutputGrows'. A wait
// that lasts 10 s stops the benchmark with an error.
#include <benchmark/benchmark.h>

#include "BenchRun.h"
#include "BenchTempFolder.h"
#include "FrameworkBenchMain.h"

#include <atomic>
#include <condition_variable>
#include <cstdio>
#include <cstdlib>
#include <fcntl.h>
#include <fstream>
#include <mutex>
#include <poll.h>
#include <string>
#include <sys/stat.h>
#include <thread>
#include <unistd.h>
#include <vector>

#include "AudioDevice.h"
#include "CaptureSupport.h"
#include "ConfigLoaderBase.h"
#include "ConfigTracker.h"
#include "DeviceControlPacket.h"
#include "DeviceThread.h"
#include "FactoryBase.h"
#include "LinuxSoundFile.h"
#include "StructuralConfigLoader.h"
#include "SystemFactoryConfig.h"
#include "ThesselFactory.h"
#include "XMLDataWrapper.h"

extern "C" ThreadBase* CreateNewTestThread();

namespace
{
std::string s_strBenchDir;

void WriteWavFile(const std::string& strPath, size_t nBytes, uint32_t nRate = 8000)
{
    std::vector<unsigned char> out = {'R', 'I', 'F', 'F', 0, 0, 0, 0, 'W', 'A', 'V', 'E', 'f', 'm', 't', ' ',
                                      16,  0,   0,   0,   1, 0, 1, 0};
    for (int nField = 0; nField < 2; ++nField) // rate, and bytes per second of 8-bit mono
        for (int i = 0; i < 4; ++i)
            out.push_back(static_cast<unsigned char>(nRate >> (8 * i)));
    out.insert(out.end(), {1, 0, 8, 0, 'd', 'a', 't', 'a'});
    for (int i = 0; i < 4; ++i)
        out.push_back(static_cast<unsigned char>(nBytes >> (8 * i)));
    for (size_t i = 0; i < nBytes; ++i)
        out.push_back(static_cast<unsigned char>(i * 7));
    std::ofstream(strPath, std::ios::binary).write(reinterpret_cast<const char*>(out.data()),
                                                  static_cast<std::streamsize>(out.size()));
}

// "default" = plug -> file (raw samples into strRawPath) -> null, from the next open on.
void UseBenchOutput(const std::string& strRawPath)
{
    std::string strConf = s_strBenchDir + "/asound.conf";
    std::ofstream(strConf) << "</usr/share/alsa/alsa.conf>\npcm.!default {\n type plug\n slave.pcm {\n  type file\n"
                              "  slave.pcm \"null\"\n  file \"" << strRawPath << "\"\n  format \"raw\"\n }\n}\n";
    setenv("ALSA_CONFIG_PATH", strConf.c_str(), 1);
    snd_config_update_free_global();
}

void SetUpBenchAlsa()
{
    // The tones and the output's configuration, removed at exit.
    static const BenchTempFolder folder("audioplaybench");
    if (!folder.Made())
    {
        std::fprintf(stderr, "No temporary folder for the tones\n");
        std::exit(1);
    }
    s_strBenchDir = folder.Path().string();
    UseBenchOutput("/dev/null");
    WriteWavFile(s_strBenchDir + "/small.wav", 64 * 1024);
    WriteWavFile(s_strBenchDir + "/large.wav", 1024 * 1024);
    WriteWavFile(s_strBenchDir + "/played.wav", 64 * 1024, 44100);
}

// The raw output as a FIFO whose bytes a thread of its own counts; "default" writes into it
// while the object lives.
class CountedBenchOutput
{
public:
    CountedBenchOutput() : m_strPath(s_strBenchDir + "/out.fifo")
    {
        mkfifo(m_strPath.c_str(), 0600);
        m_fd = open(m_strPath.c_str(), O_RDONLY | O_NONBLOCK);
        m_reader = std::thread([this] {
            unsigned char buffer[65536];
            while (!m_bEnd)
            {
                pollfd pfd = {m_fd, POLLIN, 0};
                if (poll(&pfd, 1, 20) <= 0)
                    continue;
                ssize_t n = read(m_fd, buffer, sizeof(buffer));
                if (n > 0)
                {
                    {
                        std::lock_guard<std::mutex> lock(m_mutex);
                        m_nBytes += static_cast<size_t>(n);
                    }
                    m_grown.notify_all();
                }
                else if (n == 0) // no writer yet or any more
                    std::this_thread::sleep_for(std::chrono::milliseconds(1));
            }
        });
        UseBenchOutput(m_strPath);
    }
    ~CountedBenchOutput()
    {
        UseBenchOutput("/dev/null");
        m_bEnd = true;
        m_reader.join();
        close(m_fd);
        unlink(m_strPath.c_str());
    }

    size_t Bytes() const { return m_nBytes.load(); }

    // Waits, asleep, until the output holds nTarget bytes; the plugin keeps back at most one
    // buffer (4096 frames of U8) until more comes, so the target allows for it. False after 10 s.
    bool WaitFor(size_t nTarget)
    {
        std::unique_lock<std::mutex> lock(m_mutex);
        return m_grown.wait_for(lock, std::chrono::seconds(10), [&] { return m_nBytes.load() + 4096 >= nTarget; });
    }

private:
    std::string m_strPath;
    int m_fd = -1;
    std::atomic<size_t> m_nBytes{0};
    std::atomic<bool> m_bEnd{false};
    std::mutex m_mutex;
    std::condition_variable m_grown;
    std::thread m_reader;
};

LinuxSoundFile* LoadBenchFile(LinuxSoundBufferServer* pServer, const char* szName)
{
    auto* pEntry = new AudioPlayList::AudioPlayListEntry;
    pEntry->strFileName = (s_strBenchDir + "/" + szName).c_str();
    return LinuxSoundFile::GetNewSoundFile(pServer, pEntry);
}

bool OpenBenchDevice(LinuxSoundBufferServer& server)
{
    return server.InitializeSoundDevice() && server.SetLocalPlaybackParameters(SND_PCM_FORMAT_U8, 8000, 1) &&
           server.CommitParameterChanges();
}

const char kAudioTree[] =
    "<LoadConfig><ThreadChildList UniqueName=\"AudioTop\">"
    "<ChildThread UniqueName=\"Audio\"><LibraryPath>wendral.dll</LibraryPath>"
    "<ComponentClassFactory>CreateNewDeviceThread</ComponentClassFactory>"
    "<InitializeString>AudioDevice</InitializeString><SubSystemName>Bench</SubSystemName></ChildThread>"
    "</ThreadChildList></LoadConfig>";

const char kAudioDeviceConfig[] = "<DeviceConfig><DeviceEntry name=\"AudioDevice\"><FactoryName>WendralFactory"
                                  "</FactoryName><FactoryMethod>GetNewAudioDevice</FactoryMethod></DeviceEntry>"
                                  "</DeviceConfig>";

const char kAudioFactoryConfig[] =
    "<FactoryConfig><Factory name=\"WendralFactory\"><LibraryPath>wendral.dll</LibraryPath>"
    "<ComponentClassFactory>CreateNewWendralFactory</ComponentClassFactory></Factory>"
    "<Factory name=\"TorvikFactory\"><LibraryPath>torvik.dll</LibraryPath>"
    "<ComponentClassFactory>CreateNewTorvikFactory</ComponentClassFactory></Factory></FactoryConfig>";

// Serves the tree, the device entry, the factory map and a capture configuration without rules;
// the audio lookup configuration is missing (a "PlayAudio" names its file itself).
class AudioBenchConfigLoader : public ConfigLoaderBase
{
public:
    int GetConfigLoadSourceLength(const zelkString& sConfigName) override { return Text(sConfigName) != nullptr; }
    int GetConfigSourceLocationLength(const zelkString& sConfigName, int) override
    {
        return Text(sConfigName) != nullptr;
    }
    bool GetNextConfigPacket(const zelkString& sConfigName, int, int, XMLDataWrapper* pOutput, zelkString*) override
    {
        const char* szText = Text(sConfigName);
        return pOutput != nullptr && szText != nullptr && pOutput->LoadFromXML(szText) != 0;
    }
    ValueLookupBase* GetLookupRef() override { return nullptr; }

private:
    static const char* Text(const zelkString& sConfigName)
    {
        if (sConfigName == "LoadConfig")
            return kAudioTree;
        if (sConfigName == "DeviceConfig")
            return kAudioDeviceConfig;
        if (sConfigName == "FactoryConfig")
            return kAudioFactoryConfig;
        if (sConfigName == "CaptureConfig")
            return "<CaptureConfig><Files/><Rules/></CaptureConfig>";
        return nullptr;
    }
};

DeviceControlPacket* NewPlayAudio(const std::string& strFile)
{
    DeviceControlPacket* pPacket = ThesselFactory::GetThesselFactory()->GetDeviceControlPacket(
        "Audio", DeviceControlPacket::DEVICE_SEND_DATA_PACKET_ID, "Bench", false);
    pPacket->SetDeviceName("Audio");
    pPacket->SetCommand("PlayAudio");
    for (const char* szName : {"Priority", "Group", "AllowAbort", "OnCancel", "AllowQueueing"})
        pPacket->AddCustomProperty(szName, std::string(szName) == "Priority" ? "low" : "");
    pPacket->AddCustomProperty("FileName", strFile.c_str());
    return pPacket;
}

void BM_PlayAudioThroughDeviceThread(benchmark::State& state)
{
    CountedBenchOutput output;
    ThreadBase* pRoot = CreateNewTestThread();
    pRoot->StartThread(nullptr, "", "AudioTop", "Bench", "LoadConfig");
    pRoot->WaitForAllThreadsCreated();
    DeviceThread* pThread = dynamic_cast<DeviceThread*>(pRoot->FindDecendentThreadByUniqueName("Audio"));
    AudioDevice* pDevice = pThread != nullptr ? dynamic_cast<AudioDevice*>(pThread->GetDeviceImpl()) : nullptr;
    AudioInterface* pPlayer = pDevice != nullptr ? pDevice->GetAudioInterface() : nullptr;
    const std::string strFile = s_strBenchDir + "/played.wav";
    if (pPlayer == nullptr)
        state.SkipWithError("no audio device");
    else
    {
        const size_t nFileBytes = 64 * 1024;
        size_t nTarget = output.Bytes();
        for (auto _ : state)
        {
            nTarget += nFileBytes;
            pThread->PostMessage(NewPlayAudio(strFile), false);
            if (!output.WaitFor(nTarget))
            {
                state.SkipWithError("the file's samples did not reach the output within 10 s");
                break;
            }
            state.PauseTiming();
            const auto limit = std::chrono::steady_clock::now() + std::chrono::seconds(10);
            while (!pPlayer->IsPlayerIdle() && std::chrono::steady_clock::now() < limit)
                std::this_thread::sleep_for(std::chrono::microseconds(200));
            const bool bIdle = pPlayer->IsPlayerIdle();
            state.ResumeTiming();
            if (!bIdle)
            {
                state.SkipWithError("the player did not go idle within 10 s");
                break;
            }
        }
        state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * nFileBytes));
    }
    pRoot->StartShutdown(3000, true);
    delete pRoot;
}
BENCHMARK(BM_PlayAudioThroughDeviceThread)->Unit(benchmark::kMicrosecond)->UseRealTime();

void BM_WritenUntilOutputGrows(benchmark::State& state)
{
    CountedBenchOutput output;
    LinuxSoundBufferServer server;
    if (!server.InitializeSoundDevice() || !server.SetLocalPlaybackParameters(SND_PCM_FORMAT_U8, 44100, 1) ||
        !server.CommitParameterChanges())
    {
        state.SkipWithError("no device");
        return;
    }
    LinuxSoundFile* pFile = LoadBenchFile(&server, "played.wav");
    snd_pcm_t* pcm = server.getPlayback();
    const snd_pcm_uframes_t chunk = server.period_size * 2;
    size_t nTarget = output.Bytes();
    for (auto _ : state)
    {
        nTarget += pFile->GetPlayBufferSize();
        unsigned char* pData = pFile->GetPlayBuffer();
        snd_pcm_uframes_t remaining = pFile->GetPlayBufferSize();
        while (remaining > 0)
        {
            void* apChannels[1] = {pData};
            snd_pcm_sframes_t n = snd_pcm_writen(pcm, apChannels, remaining < chunk ? remaining : chunk);
            if (n == -EAGAIN)
            {
                snd_pcm_wait(pcm, 1000);
                continue;
            }
            if (n < 0)
            {
                snd_pcm_prepare(pcm);
                continue;
            }
            pData += n;
            remaining -= static_cast<snd_pcm_uframes_t>(n);
        }
        if (!output.WaitFor(nTarget))
        {
            state.SkipWithError("the samples did not reach the output within 10 s");
            break;
        }
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * pFile->GetPlayBufferSize());
    delete pFile;
    server.TearDownSoundDevice();
}
BENCHMARK(BM_WritenUntilOutputGrows)->Unit(benchmark::kMicrosecond)->UseRealTime();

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
        const auto limit = std::chrono::steady_clock::now() + std::chrono::seconds(10);
        bool bReleased = true;
        while (pFile->IsPlaying() || LinuxSoundFile::GetNextSoundFileToPlay() != nullptr)
        {
            if (std::chrono::steady_clock::now() > limit)
            {
                bReleased = false;
                break;
            }
            std::this_thread::yield();
        }
        if (!bReleased)
        {
            state.SkipWithError("the writer thread did not release the file within 10 s");
            break;
        }
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * pFile->GetPlayBufferSize());
    delete pFile;
    LinuxSoundFile::ShutdownSoundWritingThread();
}
BENCHMARK(BM_WriterPlaysFile)->Unit(benchmark::kMicrosecond)->UseRealTime();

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
    const snd_pcm_uframes_t chunk = server.period_size * 2;
    for (auto _ : state)
    {
        unsigned char* pData = pFile->GetPlayBuffer();
        snd_pcm_uframes_t remaining = pFile->GetPlayBufferSize();
        while (remaining > 0)
        {
            void* apChannels[1] = {pData};
            snd_pcm_sframes_t n = snd_pcm_writen(pcm, apChannels, remaining < chunk ? remaining : chunk);
            if (n == -EAGAIN)
            {
                snd_pcm_wait(pcm, 1000);
                continue;
            }
            if (n < 0)
            {
                snd_pcm_prepare(pcm);
                continue;
            }
            pData += n;
            remaining -= static_cast<snd_pcm_uframes_t>(n);
        }
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * pFile->GetPlayBufferSize());
    delete pFile;
}
BENCHMARK(BM_PlainWriten)->Unit(benchmark::kMicrosecond)->UseRealTime();

void BM_WavStaging(benchmark::State& state)
{
    for (auto _ : state)
    {
        LinuxSoundFile* pFile = LoadBenchFile(nullptr, "large.wav");
        benchmark::DoNotOptimize(pFile->GetPlayBuffer());
        delete pFile;
    }
}
BENCHMARK(BM_WavStaging)->Unit(benchmark::kMicrosecond)->UseRealTime();

void BM_RawRead(benchmark::State& state)
{
    const std::string strPath = s_strBenchDir + "/large.wav";
    for (auto _ : state)
    {
        FILE* fp = fopen(strPath.c_str(), "rb");
        std::vector<unsigned char> buffer(1024 * 1024 + 44);
        benchmark::DoNotOptimize(fread(buffer.data(), 1, buffer.size(), fp));
        fclose(fp);
    }
}
BENCHMARK(BM_RawRead)->Unit(benchmark::kMicrosecond)->UseRealTime();
} // namespace

// The framework as the loader sets it up for the device thread: factory pools, the XML engine,
// the configuration loader and the factory map; normal capture lines are off.
int main(int argc, char** argv)
{
    BenchRun::Initialize(&argc, argv);
    SetUpBenchAlsa();
    BenchFramework::Start(new AudioBenchConfigLoader());

    const int nExit = BenchRun::RunAndReport(
        {{"BM_PlayAudioThroughDeviceThread/real_time", "BM_WritenUntilOutputGrows/real_time", ""},
         {"BM_WriterPlaysFile/real_time", "BM_PlainWriten/real_time", ""},
         {"BM_WavStaging/real_time", "BM_RawRead/real_time", ""}});
    benchmark::Shutdown();

    BenchFramework::Stop();
    return nExit;
}
