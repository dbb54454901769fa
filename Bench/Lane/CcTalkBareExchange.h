// The bare side of the coin recycler's benchmarks: a request written straight to the
// simulated recycler's pseudo-terminal and its echo and reply read back, each exchange timed;
// the times in microseconds.
#pragma once

#include <fcntl.h>
#include <poll.h>
#include <termios.h>
#include <unistd.h>

#include <chrono>
#include <string>
#include <vector>

#include <benchmark/benchmark.h>

namespace CcTalkBare
{

// Runs one write-then-read exchange per benchmark iteration on a single open descriptor and hands
// the times back for the caller's percentiles. A failure marks the state skipped and returns the
// times gathered so far, so the result can be empty. nExchangeBytes must cover echo and reply
// together, or leftover bytes would count towards the next exchange.
inline std::vector<double> TimeExchanges(benchmark::State& state, const std::string& strPort,
                                         const std::string& strRequest, size_t nExchangeBytes)
{
    std::vector<double> vMicros;
    const int fd = ::open(strPort.c_str(), O_RDWR | O_NOCTTY);
    if (fd < 0)
    {
        state.SkipWithError("the port did not open");
        return vMicros;
    }
    // Without raw mode the terminal layer could hold bytes back until a line end, or alter them.
    termios raw{};
    ::tcgetattr(fd, &raw);
    ::cfmakeraw(&raw);
    ::tcsetattr(fd, TCSANOW, &raw);
    char buffer[64];
    for (auto _ : state)
    {
        const auto start = std::chrono::steady_clock::now();
        if (::write(fd, strRequest.data(), strRequest.size()) != static_cast<ssize_t>(strRequest.size()))
        {
            state.SkipWithError("write failed");
            break;
        }
        size_t nRead = 0;
        // A read may return part of the exchange: with 12 bytes expected, 5 read leaves 7 to wait
        // for.
        while (nRead < nExchangeBytes)
        {
            pollfd poller{fd, POLLIN, 0};
            // The ten seconds bound each wait, not the whole exchange; a timeout becomes -1 and
            // ends the loop short.
            const ssize_t n = ::poll(&poller, 1, 10000) > 0 ? ::read(fd, buffer, sizeof(buffer)) : -1;
            if (n <= 0)
                break;
            nRead += static_cast<size_t>(n);
        }
        if (nRead < nExchangeBytes)
        {
            state.SkipWithError("no reply");
            break;
        }
        const std::chrono::duration<double> elapsed = std::chrono::steady_clock::now() - start;
        // Manual time is in seconds, the list in microseconds: 0.00025 is stored as 250.
        state.SetIterationTime(elapsed.count());
        vMicros.push_back(elapsed.count() * 1e6);
    }
    ::close(fd);
    return vMicros;
}

} // namespace CcTalkBare
