// A private ALSA configuration for a test: the system's configuration with "default"
// redefined, named through ALSA_CONFIG_PATH for as long as the object lives. The real
// alsa-lib code runs; no sound card is needed.
#pragma once

#include <alsa/asoundlib.h>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <unistd.h>
#include <vector>

namespace AlsaTesting
{
class AlsaTestConfig
{
public:
    // "default" = plug -> file (raw samples into RawPath()) -> null.
    // Every open of the device starts the file afresh.
    static std::string FileOutputDefinition(const std::string& strRawPath)
    {
        return "pcm.!default {\n type plug\n slave.pcm {\n  type file\n  slave.pcm \"null\"\n  file \"" +
               strRawPath + "\"\n  format \"raw\"\n }\n}\n";
    }

    // strDefault: the definition of "default"; empty gives the raw file output.
    explicit AlsaTestConfig(const std::string& strDefault = std::string())
    {
        char szTemplate[] = "/tmp/alsatestXXXXXX";
        m_dir = mkdtemp(szTemplate);
        m_raw = m_dir + "/out.raw";
        m_conf = m_dir + "/asound.conf";
        std::ofstream out(m_conf);
        out << "</usr/share/alsa/alsa.conf>\n" << (strDefault.empty() ? FileOutputDefinition(m_raw) : strDefault);
        out.close();
        if (const char* szOld = getenv("ALSA_CONFIG_PATH"))
        {
            m_hadOld = true;
            m_old = szOld;
        }
        setenv("ALSA_CONFIG_PATH", m_conf.c_str(), 1);
        snd_config_update_free_global();
    }

    ~AlsaTestConfig()
    {
        if (m_hadOld)
            setenv("ALSA_CONFIG_PATH", m_old.c_str(), 1);
        else
            unsetenv("ALSA_CONFIG_PATH");
        snd_config_update_free_global();
        std::error_code ec;
        std::filesystem::remove_all(m_dir, ec);
    }

    const std::string& RawPath() const { return m_raw; }

    // The bytes the file plugin has written so far.
    std::vector<unsigned char> RawBytes() const
    {
        std::ifstream in(m_raw, std::ios::binary);
        return std::vector<unsigned char>(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    }

private:
    std::string m_dir;
    std::string m_raw;
    std::string m_conf;
    std::string m_old;
    bool m_hadOld = false;
};
} // namespace AlsaTesting
