// The MEI note acceptor's path: a note stacked at the simulated acceptor until its tender
// ("CashCollected", booked by the cash thread's table) reaches the requesting thread, against
// a bare write and read of a frame of the same size on a pseudo-terminal of the same kind, in
// the same run. One note at a time; the median and the 99th percentile are reported as
// counters (microseconds). One tree serves the whole run: the timer thread and the cash
// device thread with the machine and the acceptor, its comm thread on the simulator's
// pseudo-terminal, on a temporary lane tree (Bin the working folder).
#include <poll.h>
#include <pty.h>
#include <termios.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <condition_variable>
#include <filesystem>
#include <fstream>
#include <map>
#include <mutex>
#include <string>
#include <vector>

#include <benchmark/benchmark.h>

#include "Lane/CashLaneFolder.h"
#include "../../LatencyReport.h"
#include "CaptureSupport.h"
#include "EventPacket.h"
#include "FactoryBase.h"
#include "MeiAcceptorSim.h"
#include "MeiTestDevice.h"
#include "NoteAcceptor/MeiSerialLane.h"
#include "StructuralConfigLoader.h"
#include "SystemFactoryConfig.h"
#include "TableValueLookup.h"
#include "TestThread.h"
#include "TextConfigLoader.h"
#include "ThesselFactory.h"
#include "ThreadBase.h"
#include "Torvik.h"
#include "XMLDataWrapper.h"

extern "C" ThreadBase* CreateNewTestThread();

namespace
{

using namespace std::chrono_literals;
typedef std::chrono::steady_clock MeiBenchClock;

class MeiLaneTree
{
public:
    MeiLaneTree()
    {
        // Keeps the test device library linked, so the factory map's name finds it loaded.
        delete CreateNewMeiTestDeviceFactory();
        ZelkQuor::LibraryLoaderPool::Initialize();
        XMLDataWrapper::InitializeXMLEngine();
        CaptureSupport::SetEnableNormalCapture(false);
        m_root = BenchCashLane::MakeFolder("cash-in-mei-bench", {{"CashDeviceCurrency", "EUR"}});
        const std::string strFactories =
            "<FactoryConfig><Factory name=\"WendralFactory\"><LibraryPath>wendral.dll</LibraryPath>"
            "<ComponentClassFactory>CreateNewWendralFactory</ComponentClassFactory></Factory></FactoryConfig>";
        std::map<std::string, std::string> texts = MeiSerialLane::Texts(m_acceptor.SlavePath(), strFactories, "", "Bench");
        texts["CaptureConfig"] = "<CaptureConfig><Files/><Rules/></CaptureConfig>";
        StructuralConfigLoader::SetConfigLoader(new TextConfigLoader(texts));
        SystemFactoryConfig* pMap = new SystemFactoryConfig();
        pMap->Initialize("FactoryConfig");
        FactoryBase::SetFactoryConfigBase(pMap);
        m_pRoot = CreateNewTestThread();
        if (RecordingThread* pRecording = dynamic_cast<RecordingThread*>(m_pRoot))
            pRecording->SetOnEvent([this](RecordingThread&, EventPacket& packet) {
                const std::string strId(packet.GetPacketID().c_str());
                std::lock_guard<std::mutex> lock(m_lock);
                if (strId == MeiSerialLane::kConnected)
                    m_bConnected = true;
                else if (strId == std::string("BOOKED-") + MeiSerialLane::kTender)
                {
                    ++m_nTenders;
                    m_lastTender = MeiBenchClock::now();
                }
                else
                    return;
                m_booked.notify_all();
            });
        m_pRoot->StartThread(nullptr, "", "Bench", "Bench", "LoadConfig");
        m_pRoot->WaitForAllThreadsCreated();
        m_pCash = m_pRoot->FindDecendentThreadByUniqueName("Cash");
        if (m_pCash == nullptr)
        {
            m_strNotReady = "no cash thread";
            return;
        }
        // A status asked before the port's connect reached the acceptor is answered offline.
        {
            std::unique_lock<std::mutex> lock(m_lock);
            if (!m_booked.wait_for(lock, 20s, [&] { return m_bConnected; }))
            {
                m_strNotReady = "the acceptor's port did not open";
                return;
            }
        }
        Post("STATUS");
        if (!m_acceptor.WaitForRequests(1, 20s))
            m_strNotReady = "the acceptor did not hear the status request";
    }

    // Empty when the acceptor is online; else why it is not.
    const std::string& NotReady() const { return m_strNotReady; }
    MeiAcceptorSim::Acceptor& Acceptor() { return m_acceptor; }

    void Post(const char* szTrigger)
    {
        m_pCash->PostMessage(ThesselFactory::GetThesselFactory()->GetNewEventPacket(szTrigger, "Bench"), false);
    }

    int Tenders()
    {
        std::lock_guard<std::mutex> lock(m_lock);
        return m_nTenders;
    }
    // The time the tender reached the root; false when it did not come in time.
    bool WaitForTender(int nCount, MeiBenchClock::time_point& reached)
    {
        std::unique_lock<std::mutex> lock(m_lock);
        if (!m_booked.wait_for(lock, 20s, [&] { return m_nTenders >= nCount; }))
            return false;
        reached = m_lastTender;
        return true;
    }

private:
    MeiAcceptorSim::Acceptor m_acceptor;
    std::filesystem::path m_root;
    ThreadBase* m_pRoot = nullptr;
    ThreadBase* m_pCash = nullptr;
    std::string m_strNotReady;
    std::mutex m_lock;
    std::condition_variable m_booked; // a tender booked or the port connected
    bool m_bConnected = false;
    int m_nTenders = 0;
    MeiBenchClock::time_point m_lastTender;
};

MeiLaneTree& Tree()
{
    static MeiLaneTree* pTree = new MeiLaneTree(); // lives to the process end
    return *pTree;
}

void MeiNoteStackedToCashCollected(benchmark::State& state)
{
    MeiLaneTree& tree = Tree();
    if (!tree.NotReady().empty())
    {
        state.SkipWithError(tree.NotReady().c_str());
        return;
    }
    std::vector<double> vMicros;
    for (auto _ : state)
    {
        // Set-up, not timed: the acceptor enabled (the lane disables it after each note).
        tree.Post("ENABLE");
        if (!tree.Acceptor().WaitUntil([](MeiAcceptorSim::Acceptor& sim) { return sim.EnabledLocked(); }, 20s))
        {
            state.SkipWithError("the acceptor was not enabled");
            return;
        }
        const int nTenders = tree.Tenders();
        tree.Acceptor().InsertNote(5);
        MeiBenchClock::time_point reached;
        if (!tree.WaitForTender(nTenders + 1, reached))
        {
            state.SkipWithError("no tender");
            return;
        }
        const std::chrono::duration<double> elapsed = reached - tree.Acceptor().LastStackTime();
        state.SetIterationTime(elapsed.count());
        vMicros.push_back(elapsed.count() * 1e6);
    }
    BenchLatency::ReportMedianAndP99(state, vMicros);
}
BENCHMARK(MeiNoteStackedToCashCollected)->Name("Mei_NoteStackedToCashCollected")->UseManualTime()->Unit(benchmark::kMicrosecond)->Iterations(40);

// A status reply's frame (11 bytes) written on the slave side and read on the master side
// of a raw pseudo-terminal.
void MeiBarePtyWriteAndRead(benchmark::State& state)
{
    int nMaster = -1;
    int nSlave = -1;
    if (::openpty(&nMaster, &nSlave, nullptr, nullptr, nullptr) != 0)
    {
        state.SkipWithError("no pseudo-terminal");
        return;
    }
    termios raw;
    ::tcgetattr(nSlave, &raw);
    ::cfmakeraw(&raw);
    ::tcsetattr(nSlave, TCSANOW, &raw);
    const std::string strFrame = MeiAcceptorSim::Frame(std::string("\x20\x01\x10\x00\x00\x00\x12", 7));
    std::vector<double> vMicros;
    for (auto _ : state)
    {
        const auto start = MeiBenchClock::now();
        if (::write(nSlave, strFrame.data(), strFrame.size()) != static_cast<ssize_t>(strFrame.size()))
        {
            state.SkipWithError("write failed");
            break;
        }
        size_t nRead = 0;
        char buffer[64];
        while (nRead < strFrame.size())
        {
            pollfd poller{nMaster, POLLIN, 0};
            if (::poll(&poller, 1, 1000) <= 0)
                break;
            const ssize_t n = ::read(nMaster, buffer, sizeof(buffer));
            if (n <= 0)
                break;
            nRead += static_cast<size_t>(n);
        }
        const std::chrono::duration<double> elapsed = MeiBenchClock::now() - start;
        if (nRead < strFrame.size())
        {
            state.SkipWithError("read failed");
            break;
        }
        state.SetIterationTime(elapsed.count());
        vMicros.push_back(elapsed.count() * 1e6);
    }
    ::close(nMaster);
    ::close(nSlave);
    BenchLatency::ReportMedianAndP99(state, vMicros);
}
BENCHMARK(MeiBarePtyWriteAndRead)->Name("Mei_BarePtyWriteAndRead")->UseManualTime()->Unit(benchmark::kMicrosecond)->Iterations(300);

} // namespace
