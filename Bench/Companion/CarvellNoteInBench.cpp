// A collected note through the whole note-recycler server against a bare frame echo over
// loopback, in one run. One note or frame at a time; the median and the 99th percentile
// are reported as counters (microseconds).
// - NoteIn_Server: the server runs as its own process on the recycler simulator with an
//   open cash-in; a note inserted at the simulator goes through the library stand-in, the
//   callback (which syncs the note's journal record), the control thread and the write
//   thread until its "BillCollected" frame reaches the lane's socket;
// - NoteIn_BareEcho: a frame of the same size written to a thread on 127.0.0.1 that reads
//   it whole and writes it back, read whole again: the transport's own share.
// Set-up (the server's start, the cash-in, the connection) stays out of the timed region.
#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <string>
#include <thread>
#include <vector>

#include <benchmark/benchmark.h>

#include "BenchRun.h"

#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include "BnrSimulator.h"
#include "CarvellTestSupport.h"

namespace
{

using namespace CarvellTesting;

const char NOTE_BENCH_PROPERTIES[] = "[Logging]\nDefault=LogWarning\n[USD]\nCurrencyCode=USD\nNote01:Denomination=500\n"
                                     "[Network]\nListenAddress=127.0.0.1\nPort=0\n";
// The size of a "BillCollected" message of a 500 note with a total of six digits and its
// identity.
const size_t NOTE_FRAME_TEXT_SIZE = 260;

void ReportPercentiles(benchmark::State& state, std::vector<double>& vMicros)
{
    if (vMicros.empty())
        return;
    std::sort(vMicros.begin(), vMicros.end());
    state.counters["median_us"] = vMicros[vMicros.size() / 2];
    state.counters["p99_us"] = vMicros[std::min(vMicros.size() - 1, vMicros.size() * 99 / 100)];
}

bool SendText(int nSocket, const std::string& strText)
{
    const std::string strFrame = Frame(strText);
    return ::send(nSocket, strFrame.data(), strFrame.size(), MSG_NOSIGNAL) == static_cast<ssize_t>(strFrame.size());
}

// The next frame holding the text; "" when none comes in time.
std::string AwaitFrame(int nSocket, const std::string& strFind)
{
    for (int n = 0; n < 100; ++n)
    {
        const std::string strText = ReadFrameText(nSocket);
        if (strText.empty() || strText.find(strFind) != std::string::npos)
            return strText;
    }
    return "";
}

void BM_NoteIn_Server(benchmark::State& state)
{
    InstallationTree tree;
    tree.SetLaneCurrency("USD");
    WriteFile(tree.Path("Config/carvellConfig.ini"), NOTE_BENCH_PROPERTIES);
    BnrSimulator simulator(tree.Path("bnr.sock"));
    if (!simulator.Start())
    {
        state.SkipWithError("the simulator cannot listen");
        return;
    }
    ::setenv("BNRSIM_SOCKET", tree.Path("bnr.sock").c_str(), 1);
    ServerProcess server(tree);
    const std::string strLog = tree.Path("Capture/BnrInterface.0");
    // Ready and listening, as a lane finds it: a lane that connects while the server still
    // initialises the recycler is not greeted until it is ready.
    if (!WaitFor([&] {
            const std::string strText = ReadFile(strLog);
            return strText.find("to CSS_IDLE_READY_FOR_COMMAND") != std::string::npos && ListeningPort(strText) != 0;
        },
                 std::chrono::milliseconds(30000)))
    {
        state.SkipWithError("the server did not start");
        return;
    }
    int nClient = -1;
    WaitFor([&] { return (nClient = ConnectTo("127.0.0.1", ListeningPort(ReadFile(strLog)))) != -1; });
    const bool bOpen = nClient != -1 && !AwaitFrame(nClient, "<Status>Initialized</Status>").empty() &&
                       !AwaitFrame(nClient, "QueryHardwareStatusResponse").empty() &&
                       SendText(nClient, LaneCommandText("StartCashInputTransaction")) &&
                       !AwaitFrame(nClient, "BillCollectionStarted").empty() &&
                       SendText(nClient, LaneCommandText("EnableAcceptor")) &&
                       !AwaitFrame(nClient, "CMT_INF_ACCEPTOR_ENABLED").empty();
    if (!bOpen)
        state.SkipWithError("the cash-in did not open");

    std::vector<double> vMicros;
    for (auto _ : state)
    {
        if (!bOpen)
            break;
        const auto start = std::chrono::steady_clock::now();
        simulator.InsertNote(500);
        if (AwaitFrame(nClient, "<EventType>BillCollected</EventType>").empty())
        {
            state.SkipWithError("a note was not reported");
            break;
        }
        vMicros.push_back(std::chrono::duration<double, std::micro>(std::chrono::steady_clock::now() - start).count());
    }
    ReportPercentiles(state, vMicros);
    if (nClient != -1)
    {
        SendText(nClient, LaneCommandText("ShutdownInterface"));
        server.WaitForExit();
        ::close(nClient);
    }
}

void BM_NoteIn_BareEcho(benchmark::State& state)
{
    const int nListener = ::socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    ::bind(nListener, reinterpret_cast<sockaddr*>(&address), sizeof(address));
    socklen_t nLength = sizeof(address);
    ::getsockname(nListener, reinterpret_cast<sockaddr*>(&address), &nLength);
    ::listen(nListener, 1);
    std::thread echo([nListener] {
        const int nPeer = ::accept(nListener, nullptr, nullptr);
        for (;;)
        {
            const std::string strText = ReadFrameText(nPeer, std::chrono::milliseconds(60000));
            if (strText.empty() || !SendText(nPeer, strText))
                break;
        }
        ::close(nPeer);
    });
    const int nClient = ConnectTo("127.0.0.1", ntohs(address.sin_port));
    const std::string strText(NOTE_FRAME_TEXT_SIZE, 'x');
    std::vector<double> vMicros;
    for (auto _ : state)
    {
        const auto start = std::chrono::steady_clock::now();
        SendText(nClient, strText);
        if (ReadFrameText(nClient).size() != strText.size())
        {
            state.SkipWithError("the echo failed");
            break;
        }
        vMicros.push_back(std::chrono::duration<double, std::micro>(std::chrono::steady_clock::now() - start).count());
    }
    ReportPercentiles(state, vMicros);
    ::close(nClient);
    echo.join();
    ::close(nListener);
}

} // namespace

BENCHMARK(BM_NoteIn_Server)->Unit(benchmark::kMicrosecond)->UseRealTime();
BENCHMARK(BM_NoteIn_BareEcho)->Unit(benchmark::kMicrosecond)->UseRealTime();

int main(int argc, char** argv)
{
    return BenchRun::Main(argc, argv,
                          {{"BM_NoteIn_Server/real_time", "BM_NoteIn_BareEcho/real_time", "median_us"},
                           {"BM_NoteIn_Server/real_time", "BM_NoteIn_BareEcho/real_time", "p99_us"}});
}
