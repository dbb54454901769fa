// A private ALSA configuration for a test: the system's configuration with "default"
// redefined, named through ALSA_CONFIG_PATH for as long as the object lives. The real
// alsa-lib code runs; no sound card is needed.
#pragma once

#include <alsa/asoundlib.h>
#include <chrono>
#include <condition_variable>
#include <cstdlib>
#include <fcntl.h>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <mutex>
#include <poll.h>
#include <string>
#include <sys/stat.h>
#include <thread>
#include <unistd.h>
#include <vector>

#include "FactoryBase.h"
#include "../../../Thessel/Tests/ScratchFolder.h"

namespace AlsaTesting
{
// The factory pool a running lane has, for as long as the object lives: the back end's
// temporary capture supports then share one pooled factory instead of each making its own.
struct FactoryPoolScope
{
    FactoryPoolScope() { ZelkQuor::LibraryLoaderPool::Initialize(); }
    ~FactoryPoolScope() { ZelkQuor::LibraryLoaderPool::Free(); }
};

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
        m_dir = MakeScratchFolder("alsatest");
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

// The raw output made a FIFO that a thread of its own reads while the gate is open. With the
// gate shut the pipe (one page) fills and the file plugin's write blocks, so the writer thread
// stops inside snd_pcm_writen, holding its file, until the gate opens again. Make it before
// the device opens; keep the gate open while the device closes (the plugin writes its rest).
class GatedRawOutput
{
public:
    explicit GatedRawOutput(const std::string& strPath)
    {
        mkfifo(strPath.c_str(), 0600);
        m_fd = open(strPath.c_str(), O_RDONLY | O_NONBLOCK);
        fcntl(m_fd, F_SETPIPE_SZ, 4096);
        m_reader = std::thread([this] { Read(); });
    }

    ~GatedRawOutput()
    {
        {
            std::lock_guard<std::mutex> lock(m_mutex);
            m_bEnd = true;
        }
        m_changed.notify_all();
        m_reader.join();
        close(m_fd);
    }

    void Open() { SetOpen(true); }
    void Shut() { SetOpen(false); }

    std::vector<unsigned char> Bytes()
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        return m_bytes;
    }

    // Waits, with a deadline, until at least nCount bytes have been read.
    bool WaitForBytes(size_t nCount)
    {
        std::unique_lock<std::mutex> lock(m_mutex);
        return m_changed.wait_for(lock, std::chrono::seconds(10), [&] { return m_bytes.size() >= nCount; });
    }

    // Waits, with a deadline, until the device that wrote has closed the pipe.
    bool WaitForClose()
    {
        std::unique_lock<std::mutex> lock(m_mutex);
        return m_changed.wait_for(lock, std::chrono::seconds(10), [&] { return m_bClosed; });
    }

private:
    void SetOpen(bool bOpen)
    {
        {
            std::lock_guard<std::mutex> lock(m_mutex);
            m_bOpen = bOpen;
        }
        m_changed.notify_all();
    }

    void Read()
    {
        unsigned char buffer[4096];
        for (;;)
        {
            {
                std::unique_lock<std::mutex> lock(m_mutex);
                m_changed.wait(lock, [&] { return m_bOpen || m_bEnd; });
                if (m_bEnd)
                    break;
            }
            pollfd pfd = {m_fd, POLLIN, 0};
            poll(&pfd, 1, 10);
            ssize_t n = read(m_fd, buffer, sizeof(buffer));
            std::unique_lock<std::mutex> lock(m_mutex);
            if (n > 0)
            {
                m_bytes.insert(m_bytes.end(), buffer, buffer + n);
                m_changed.notify_all();
                continue;
            }
            // End of file: no writer (yet, or any more once bytes came); otherwise nothing waits.
            if (n == 0 && !m_bytes.empty() && !m_bClosed)
            {
                m_bClosed = true;
                m_changed.notify_all();
            }
            m_changed.wait_for(lock, std::chrono::milliseconds(5), [&] { return m_bEnd; });
        }
    }

    int m_fd = -1;
    std::mutex m_mutex;
    std::condition_variable m_changed;
    std::vector<unsigned char> m_bytes;
    bool m_bOpen = false;
    bool m_bEnd = false;
    bool m_bClosed = false;
    std::thread m_reader;
};
} // namespace AlsaTesting
