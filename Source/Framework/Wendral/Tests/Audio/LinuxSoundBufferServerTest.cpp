/*
 * Takes the ALSA device wrapper through its life: open the default device, fill in format, rate
 * and channels, commit them, write samples, tear down. Each test makes the pool scope, and where
 * it opens a device the ALSA configuration too, before the server, so both outlive it. Filled-in
 * settings become current only with the commit, and failures are read back as a text plus an ALSA
 * error number.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "AlsaTestConfig.h"
#include "LinuxSoundBufferServer.h"

using AlsaTesting::AlsaTestConfig;

namespace
{
// Joins the text and ALSA's wording with a colon; an error of 0 still gets snd_strerror's text
// appended.
std::string AlsaErrorText(const char* szText, int nError)
{
    return std::string(szText) + ": " + snd_strerror(nError);
}
} // namespace

TEST(LinuxSoundBufferServerTest, ADefaultThatCannotOpenGivesTheAlsaText)
{
    AlsaTesting::FactoryPoolScope pool;
    // The open has to fail for this test, so the default is pointed at a hardware card number that
    // a test machine is not expected to have.
    AlsaTestConfig config("pcm.!default {\n type hw\n card 99\n}\n");
    LinuxSoundBufferServer server;
    EXPECT_FALSE(server.InitializeSoundDevice());
    EXPECT_EQ(nullptr, server.getPlayback());
    EXPECT_LT(server.GetLastErrorNumber(), 0);
    EXPECT_EQ(AlsaErrorText("cannot open audio device", server.GetLastErrorNumber()), server.GetLastError());
}

TEST(LinuxSoundBufferServerTest, WithoutAnOpenDeviceCommitAndConfigureFailAndTeardownDoesNothing)
{
    AlsaTesting::FactoryPoolScope pool;
    LinuxSoundBufferServer server;
    EXPECT_FALSE(server.CommitParameterChanges());
    EXPECT_EQ(AlsaErrorText("Sound Device not initialzied", 0), server.GetLastError());
    // No ALSA call has failed here, so the number stays 0 although the text reports an error.
    EXPECT_EQ(0, server.GetLastErrorNumber());
    EXPECT_FALSE(server.SetLocalPlaybackParameters(SND_PCM_FORMAT_U8, 8000, 1));
    server.TearDownSoundDevice();
    EXPECT_EQ(nullptr, server.getPlayback());
}

TEST(LinuxSoundBufferServerTest, EachFormatRequestsItsPeriodAndTwiceThatAsBuffer)
{
    AlsaTesting::FactoryPoolScope pool;
    AlsaTestConfig config;
    struct Row
    {
        snd_pcm_format_t eFormat;
        snd_pcm_uframes_t period;
    };
    for (Row row : {Row{SND_PCM_FORMAT_U8, 2048}, Row{SND_PCM_FORMAT_S16_LE, 4096}, Row{SND_PCM_FORMAT_S24_3LE, 8184}})
    {
        SCOPED_TRACE(snd_pcm_format_name(row.eFormat));
        // A new server for each row starts again at U8, which the check before the commit relies
        // on.
        LinuxSoundBufferServer server;
        ASSERT_TRUE(server.InitializeSoundDevice()) << server.GetLastError();
        ASSERT_TRUE(server.SetLocalPlaybackParameters(row.eFormat, 44100, 1)) << server.GetLastError();
        EXPECT_EQ(row.period, LinuxSoundBufferServer::PeriodRequestFor(row.eFormat));
        snd_pcm_uframes_t period = 0;
        snd_pcm_uframes_t buffer = 0;
        int dir = 0;
        // The null output grants what is asked, so the granted sizes show the requests.
        ASSERT_EQ(0, snd_pcm_hw_params_get_period_size_min(server.getParams(), &period, &dir));
        ASSERT_EQ(0, snd_pcm_hw_params_get_buffer_size_min(server.getParams(), &buffer));
        EXPECT_EQ(row.period, period);
        EXPECT_EQ(row.period * 2, buffer);
        // Current only once the device has it.
        EXPECT_EQ(SND_PCM_FORMAT_U8, server.GetCurrentFormat());
        ASSERT_TRUE(server.CommitParameterChanges()) << server.GetLastError();
        EXPECT_EQ(row.eFormat, server.GetCurrentFormat());
        EXPECT_TRUE(server.ParametersInstalled());
    }
}

TEST(LinuxSoundBufferServerTest, ACommittedDeviceReportsItsSizesAndWritesSamplesInOrder)
{
    AlsaTesting::FactoryPoolScope pool;
    AlsaTestConfig config;
    {
        LinuxSoundBufferServer server;
        EXPECT_EQ(SND_PCM_FORMAT_U8, server.GetCurrentFormat());
        EXPECT_EQ(44100u, server.GetCurrentRate());
        EXPECT_EQ(1u, server.GetCurrentChannels());
        ASSERT_TRUE(server.InitializeSoundDevice()) << server.GetLastError();
        ASSERT_TRUE(server.SetLocalPlaybackParameters(SND_PCM_FORMAT_S16_LE, 8000, 1)) << server.GetLastError();
        ASSERT_TRUE(server.CommitParameterChanges()) << server.GetLastError();
        EXPECT_EQ(8000u, server.GetCurrentRate());
        EXPECT_EQ(4096u, server.period_size);
        EXPECT_EQ(8192u, server.buffer_size);

        // One whole period: 4096 samples running from -9000 to 4095 * 7 - 9000 = 19665, which fits
        // in 16 bits.
        std::vector<int16_t> samples(server.period_size);
        for (size_t i = 0; i < samples.size(); ++i)
            samples[i] = static_cast<int16_t>(i * 7 - 9000);
        // snd_pcm_writen takes one pointer per channel, so mono needs an array of one.
        void* apChannels[1] = {samples.data()};
        ASSERT_EQ(static_cast<snd_pcm_sframes_t>(samples.size()),
                  snd_pcm_writen(server.getPlayback(), apChannels, samples.size()));
        // Draining waits until the queued samples are played, so the teardown cuts nothing off.
        snd_pcm_drain(server.getPlayback());

        server.TearDownSoundDevice();
        EXPECT_EQ(nullptr, server.getPlayback());
        EXPECT_EQ(nullptr, server.getParams());
        server.TearDownSoundDevice(); // the second closes nothing (a double close would abort)

        std::vector<unsigned char> raw = config.RawBytes();
        // 4096 samples of two bytes make 8192 bytes.
        ASSERT_EQ(samples.size() * 2, raw.size());
        EXPECT_EQ(0, memcmp(samples.data(), raw.data(), raw.size()));
    }
}
