// The host link against the bare comm-thread echo: a scripted host on 127.0.0.1 sends a
// "DeviceControlPacket" document (a status request for the test device "Scanner1") to the
// lane's host link; the device manager routes it to the device thread "Dev", whose status
// answer comes back through the manager as a document to the host. One round trip at a
// time; the median and the 99th percentile are reported as counters (microseconds).
// - RoundTrip_HostLink: the host's socket, the comm thread "HostLink" (whole XML documents),
//   the manager's device thread, the device thread and back;
// - the benchmarks of Bench/CommPathBench.cpp are built into this program and run with it;
//   BM_RoundTrip_CommThreads is the bare comm-thread echo over loopback TCP, the other
//   side of the ratio.
// Run both sides together: --benchmark_filter='RoundTrip_HostLink|RoundTrip_CommThreads'.
// A link that does not connect, or an answer that does not come, within 10 s stops the
// benchmark with an error.
#include <arpa/inet.h>
#include <poll.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include <benchmark/benchmark.h>

#include "BenchRun.h"
#include "FrameworkBenchMain.h"

#include "CaptureSupport.h"
#include "CommThread.h"
#include "ConfigTracker.h"
#include "DeviceControlPacket.h"
#include "FactoryBase.h"
#include "StructuralConfigLoader.h"
#include "SystemFactoryConfig.h"
#include "TestThread.h"
#include "TextConfigLoader.h"
#include "ThesselFactory.h"
#include "ThreadBase.h"
#include "XMLDataWrapper.h"
#include "XMLDocumentStream.h"

extern "C" ThreadBase* CreateNewTestThread();

namespace
{

// The lane's host link connects to this listener; the host side reads and writes whole
// documents with blocking calls.
class BenchHost
{
public:
    BenchHost()
    {
        m_listener = ::socket(AF_INET, SOCK_STREAM, 0);
        sockaddr_in address{};
        address.sin_family = AF_INET;
        address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        ::bind(m_listener, reinterpret_cast<sockaddr*>(&address), sizeof(address));
        socklen_t nLength = sizeof(address);
        ::getsockname(m_listener, reinterpret_cast<sockaddr*>(&address), &nLength);
        m_nPort = ntohs(address.sin_port);
        ::listen(m_listener, 1);
    }
    ~BenchHost()
    {
        if (m_fd >= 0)
            ::close(m_fd);
        ::close(m_listener);
    }

    int Port() const { return m_nPort; }
    // False when the lane's link did not connect within 10 s. Reads wait 10 s at most.
    bool Accept()
    {
        pollfd wait{m_listener, POLLIN, 0};
        if (::poll(&wait, 1, 10000) != 1)
            return false;
        m_fd = ::accept(m_listener, nullptr, nullptr);
        if (m_fd < 0)
            return false;
        const int nOn = 1;
        ::setsockopt(m_fd, IPPROTO_TCP, TCP_NODELAY, &nOn, sizeof(nOn));
        timeval limit{10, 0};
        ::setsockopt(m_fd, SOL_SOCKET, SO_RCVTIMEO, &limit, sizeof(limit));
        return true;
    }

    bool Send(const std::string& strDocument)
    {
        size_t nSent = 0;
        while (nSent < strDocument.size())
        {
            const ssize_t n = ::send(m_fd, strDocument.data() + nSent, strDocument.size() - nSent, MSG_NOSIGNAL);
            if (n <= 0)
                return false;
            nSent += static_cast<size_t>(n);
        }
        return true;
    }

    // The next whole document; empty when the link closed or nothing came for 10 s.
    std::string Next()
    {
        for (;;)
        {
            std::string strDocument;
            const XMLDocumentStream::Result eNext = m_stream.Next(strDocument);
            if (eNext == XMLDocumentStream::Result::Document)
                return strDocument;
            if (eNext != XMLDocumentStream::Result::Waiting)
                return std::string();
            char buffer[8192];
            const ssize_t n = ::recv(m_fd, buffer, sizeof(buffer), 0);
            if (n <= 0)
                return std::string();
            m_stream.Append(buffer, static_cast<size_t>(n));
        }
    }

    // Reads documents until one holding strText; false when the link closed first.
    bool WaitFor(const std::string& strText)
    {
        for (;;)
        {
            const std::string strDocument = Next();
            if (strDocument.empty())
                return false;
            if (strDocument.find(strText) != std::string::npos)
                return true;
        }
    }

private:
    int m_listener = -1;
    int m_fd = -1;
    int m_nPort = 0;
    XMLDocumentStream m_stream{1 << 24};
};

std::string HostLinkChild(const char* szName, const char* szLibrary, const char* szCreator, const char* szInit)
{
    return std::string("<ChildThread UniqueName=\"") + szName + "\"><LibraryPath>" + szLibrary +
           "</LibraryPath><ComponentClassFactory>" + szCreator + "</ComponentClassFactory><InitializeString>" +
           szInit + "</InitializeString><SubSystemName>Bench</SubSystemName></ChildThread>";
}

std::map<std::string, std::string> HostLinkConfigs(int nPort)
{
    std::map<std::string, std::string> configs;
    configs["LoadConfig"] = "<LoadConfig><ThreadChildList UniqueName=\"Bench\">" +
                            HostLinkChild("TimerThread", "torvik.dll", "CreateNewTimerThread", "") +
                            HostLinkChild("Manager", "wendral.dll", "CreateNewDeviceThread", "Manager") +
                            "</ThreadChildList><ThreadChildList UniqueName=\"Manager\">" +
                            HostLinkChild("HostLink", "torvik.dll", "CreateNewCommThread", "CommConfig") +
                            HostLinkChild("Dev", "wendral.dll", "CreateNewDeviceThread", "BenchDevice") +
                            "</ThreadChildList></LoadConfig>";
    configs["CommConfig"] =
        "<CommConfig><CommEntry name=\"HostLink\"><CommHandlerFactoryMethod>GetNewCommSocket</CommHandlerFactoryMethod>"
        "<Parameters><Mode>CLIENT</Mode><HostName>127.0.0.1</HostName><Port>" +
        std::to_string(nPort) +
        "</Port></Parameters><BinaryTransformer><FactoryName>TorvikFactory</FactoryName><TransformerName>"
        "CommBinaryTransformer_0CharHeader_UTF8_Protocol</TransformerName></BinaryTransformer>"
        "<EventTransformerList><EventTransformer><FactoryName>TorvikFactory</FactoryName>"
        "<TransformerName>CommEventTransformer_XMLEventPacket</TransformerName></EventTransformer>"
        "</EventTransformerList></CommEntry></CommConfig>";
    configs["DeviceConfig"] = "<DeviceConfig><DeviceEntry name=\"Manager\"><FactoryName>WendralFactory</FactoryName>"
                              "<FactoryMethod>GetNewDeviceManagerDevice</FactoryMethod></DeviceEntry>"
                              "<DeviceEntry name=\"BenchDevice\"><FactoryName>TestDeviceFactory</FactoryName>"
                              "<FactoryMethod>GetNewTestDevice</FactoryMethod>"
                              "<InitializeString>Scanner=Scanner1</InitializeString></DeviceEntry></DeviceConfig>";
    configs["FactoryConfig"] = "<FactoryConfig><Factory name=\"WendralFactory\"><LibraryPath>wendral.dll</LibraryPath>"
                               "<ComponentClassFactory>CreateNewWendralFactory</ComponentClassFactory></Factory>"
                               "<Factory name=\"TestDeviceFactory\"><LibraryPath>WendralTestDevices.dll</LibraryPath>"
                               "<ComponentClassFactory>CreateNewTestDeviceFactory</ComponentClassFactory></Factory>"
                               "</FactoryConfig>";
    // No capture rules: log lines are dropped, as on a quiet lane.
    configs["CaptureConfig"] = "<CaptureConfig><Files/><Rules/></CaptureConfig>";
    return configs;
}

// A host document: the packet's XML form with a declaration.
std::string HostDocument(EventPacket& packet)
{
    std::unique_ptr<XMLDataWrapper> pDocument(packet.DumpEventPacket());
    return std::string(pDocument->GetContainedXML(TRUE, true));
}

std::string HostControl(const char* szId, const char* szSource)
{
    std::unique_ptr<DeviceControlPacket> pPacket(
        ThesselFactory::GetThesselFactory()->GetDeviceControlPacket("Scanner", szId, szSource, false));
    pPacket->SetDeviceName("Scanner1");
    return HostDocument(*pPacket);
}

void BM_RoundTrip_HostLink(benchmark::State& state)
{
    BenchHost host;
    StructuralConfigLoader::SetConfigLoader(new TextConfigLoader(HostLinkConfigs(host.Port())));
    SystemFactoryConfig* pMap = new SystemFactoryConfig();
    pMap->Initialize("FactoryConfig");
    FactoryBase::SetFactoryConfigBase(pMap);
    CommThread::SetConnectionWaits(10, 50);
    ThreadBase* pRoot = CreateNewTestThread();
    pRoot->StartThread(nullptr, "", "Bench", "Bench", "LoadConfig");
    pRoot->WaitForAllThreadsCreated();
    const bool bConnected = host.Accept();

    // The manager learns the device as its thread would announce it; the announcement goes
    // on to the host once the link is up.
    const std::string strRequest = HostControl(DeviceControlPacket::DEVICE_REQUEST_STATUS_PACKET_ID, "Host");
    std::unique_ptr<DeviceControlPacket> pNotify(ThesselFactory::GetThesselFactory()->GetDeviceControlPacket(
        "Scanner", DeviceControlPacket::DEVICE_NOTIFY_PACKET_ID, "Dev", false));
    pNotify->SetDeviceName("Scanner1");
    bool bReady = false;
    for (int nTry = 0; bConnected && nTry < 100 && !bReady; ++nTry)
    {
        pRoot->FindDecendentThreadByUniqueName("Manager")->PostMessage(pNotify->ClonePacket(), false);
        bReady = host.Send(strRequest) && host.WaitFor("DEVICE_STATUS_UPDATE_PACKET_ID");
    }
    if (!bConnected)
        state.SkipWithError("the host link did not connect within 10 s");
    else if (!bReady)
        state.SkipWithError("the host link did not come up");

    std::vector<double> vMicros;
    for (auto _ : state)
    {
        if (!bReady)
            break;
        const auto start = std::chrono::steady_clock::now();
        if (!host.Send(strRequest) || !host.WaitFor("DEVICE_STATUS_UPDATE_PACKET_ID"))
        {
            state.SkipWithError("no status answer within 10 s");
            break;
        }
        vMicros.push_back(
            std::chrono::duration<double, std::micro>(std::chrono::steady_clock::now() - start).count());
    }
    if (!vMicros.empty())
    {
        std::sort(vMicros.begin(), vMicros.end());
        state.counters["median_us"] = vMicros[vMicros.size() / 2];
        state.counters["p99_us"] = vMicros[std::min(vMicros.size() - 1, vMicros.size() * 99 / 100)];
    }

    pRoot->StartShutdown(3000, true);
    delete pRoot;
    FactoryBase::ReleaseFactoryConfigBase();
    ConfigTracker::ReleaseConfigTracker();
}

} // namespace

BENCHMARK(BM_RoundTrip_HostLink)->Unit(benchmark::kMicrosecond)->UseRealTime();

int main(int argc, char** argv)
{
    BenchRun::Initialize(&argc, argv);
    BenchFramework::Start(nullptr);

    const int nExit = BenchRun::RunAndReport(
        {{"BM_RoundTrip_HostLink/real_time", "BM_RoundTrip_CommThreads/100/real_time", ""},
         {"BM_RoundTrip_HostLink/real_time", "BM_RoundTrip_CommThreads/100/real_time", "median_us"}});
    benchmark::Shutdown();

    BenchFramework::Stop();
    return nExit;
}
