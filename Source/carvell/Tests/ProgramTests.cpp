// The server program run as a child process in a fresh installation tree: start-up with
// the lane's currency and the properties file, the exit-flag file, signals, a control
// thread that cannot be started, and the whole program serving a lane on the recycler
// simulator.
#include <chrono>
#include <csignal>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include "BnrSimulator.h"
#include "CarvellTestSupport.h"
#include "RenamesOnto.h"

using namespace CarvellTesting;

namespace
{

const char WAITING_LINE[] = "Waiting for Currency Code to be set in PLIX Configuration File : ../Config/SystemConfig.ini";
const char STARTED_LINE[] = "Starting BnrControlMain";

std::string DefaultPropertiesFile(const std::string& strCurrency)
{
    return "#\n#\n# carvell Configuration file\n#\n[Logging]\n#\n# Options\n"
           "#    LogWarning   - Only Warnings\n#    LogNormal    - Defult Logging\n"
           "#    LogFine      - More Detail\n#    LogFinest    - Full Logging\n#\n"
           "Default=LogNormal\n#\n"
           "carvell=LogWarning\nbnrcontrol=LogNormal\nbnrinterface=LogNormal\nsocketclass=LogWarning\n"
           "bnrinterfacetester=LogWarning\ncontrolmessagepacket=LogFine\nlinuxsocketclass=LogWarning\n"
           "win32socketclass=LogWarning\n#\n#\n[PLIX-ConfigurationData]\n#\n"
           "# Configurations Downloaded from the OSTEL\n#\n#\n"
           "[" + strCurrency + "]\n#\n# Configurations Extracted from actual hardware by carvell\n#\n"
           "CurrencyCode=" + strCurrency + "\n";
}

// What the interface thread records once it has started without a recycler (these tests
// run none): the failure to open it, under the first failure record.
const char NO_RECYCLER_FAILURE[] = "Error InitializeHardware() - Rtn = -1011";

// The properties file as the start-up leaves it, the defaults and ten empty failure records,
// once the interface thread started on it: the first record holds its failure, then its status.
std::string StartedPropertiesFile(const std::string& strCurrency)
{
    std::string strFile = DefaultPropertiesFile(strCurrency) + "[Status]\nLastInterfaceError_0=" + NO_RECYCLER_FAILURE + "\n";
    for (int n = 1; n < 10; ++n)
        strFile += "LastInterfaceError_" + std::to_string(n) + "=\n";
    return strFile + "Status=Running\nLastHardwareError=N/A\n";
}

// The properties file once the interface thread has started (it writes its status into the
// file after the start-up's "started" line); empty when it did not start in time.
std::string FileOnceTheInterfaceRuns(const InstallationTree& tree)
{
    std::string strFile;
    WaitFor(
        [&] {
            strFile = ReadFile(tree.Path("Config/carvellConfig.ini"));
            return strFile.find("\nStatus=Running\n") != std::string::npos;
        },
        std::chrono::milliseconds(30000));
    return strFile;
}

// Whether the process has a handler of its own for the signal.
bool CatchesSignal(pid_t pid, int nSignal)
{
    std::ifstream stStatus("/proc/" + std::to_string(pid) + "/status");
    std::string strLine;
    while (std::getline(stStatus, strLine))
    {
        if (strLine.rfind("SigCgt:", 0) == 0)
            return (std::stoull(strLine.substr(7), nullptr, 16) >> (nSignal - 1)) & 1u;
    }
    return false;
}

// The port of a server that is ready and listens (the endpoint may bind just after the
// state changes); 0 when it did not come so far.
uint16_t WaitReadyAndListening(const std::string& strLogFile)
{
    uint16_t nPort = 0;
    WaitFor(
        [&] {
            const std::string strLog = ReadFile(strLogFile);
            nPort = ListeningPort(strLog);
            return strLog.find("State Change from CSS_READY_TO_INITIALIZE to CSS_IDLE_READY_FOR_COMMAND") != std::string::npos &&
                   nPort != 0;
        },
        std::chrono::milliseconds(30000));
    return nPort;
}

void StopWithSignal(ServerProcess& server, int nSignal)
{
    ASSERT_TRUE(WaitFor([&] { return CatchesSignal(server.Pid(), nSignal); }));
    server.Signal(nSignal);
}

// Most of these start the server with its default file, which names no port: it listens on
// the protocol's 7787, which another server of this machine (or another checkout's test) may
// hold. Each runs in a network of its own.
class CarvellProgram : public ::testing::Test
{
protected:
    void SetUp() override { UseANetworkOfItsOwn(); }
};

} // namespace

TEST_F(CarvellProgram, FirstStartWaitsForTheLaneCurrencyThenWritesTheDefaultFileAndStarts)
{
    InstallationTree tree;
    tree.SetLaneCurrency("");
    const auto started = std::chrono::steady_clock::now();
    ServerProcess server(tree);

    // A line per poll of 2.5 s (at the test's time scale), and nothing is written meanwhile.
    ASSERT_TRUE(WaitFor([&] { return CountOccurrences(server.Output(), WAITING_LINE) >= 3; }));
    EXPECT_GE(std::chrono::steady_clock::now() - started, std::chrono::milliseconds(2 * 2500 / TEST_TIME_SCALE));
    EXPECT_FALSE(FileExists(tree.Path("Config/carvellConfig.ini")));
    EXPECT_EQ(std::string::npos, server.Output().find(STARTED_LINE));

    tree.SetLaneCurrency("GBP");
    ASSERT_TRUE(server.WaitForOutput(STARTED_LINE));
    const std::string strOutput = server.Output();
    EXPECT_NE(std::string::npos, strOutput.find("Could Not locate Configuration File, Will Attempt Create Default"));
    EXPECT_NE(std::string::npos, strOutput.find("Creating New Properties File.. : ../Config/carvellConfig.ini"));
    EXPECT_NE(std::string::npos, strOutput.find("The Software is configured to use Currency : 'GBP'"));
    EXPECT_EQ(StartedPropertiesFile("GBP"), FileOnceTheInterfaceRuns(tree));
    // The default file names no address or port: the protocol's port on loopback.
    ASSERT_TRUE(WaitFor([&] { return ListeningPort(ReadFile(tree.Path("Capture/BnrInterface.0"))) != 0; }));
    EXPECT_NE(std::string::npos, ReadFile(tree.Path("Capture/BnrInterface.0")).find("bound to 127.0.0.1 Port 7787"));

    const std::vector<std::string> logLines = SplitLines(ReadFile(tree.Path("Capture/BnrInterface.0")));
    ASSERT_FALSE(logLines.empty());
    EXPECT_EQ(0u, logLines[0].find("carvell             ::"));
    EXPECT_EQ(logLines[0].size() - 8, logLines[0].rfind(")carvell"));

    StopWithSignal(server, SIGTERM);
    EXPECT_EQ(0, server.WaitForExit());
}

TEST_F(CarvellProgram, LaneFilesWithCrLfLineEndsAreRead)
{
    InstallationTree tree;
    WriteFile(tree.Path("Config/SystemConfig.ini"), "; written on another system\r\n[SystemConfig]\r\nLocalCurrency=CAD\r\n");
    ServerProcess server(tree);
    ASSERT_TRUE(server.WaitForOutput("The Software is configured to use Currency : 'CAD'"));
    EXPECT_EQ(std::string::npos, server.Output().find("Waiting for Currency Code"));
}

TEST_F(CarvellProgram, CurrencyCodesOfOtherLengthsCountAsNotConfigured)
{
    for (const char* szCode : {"USDX", "US", "EURO1"})
    {
        SCOPED_TRACE(szCode);
        InstallationTree tree;
        tree.SetLaneCurrency(szCode);
        ServerProcess server(tree);
        const std::string strReason = std::string("Ignoring Currency Code '") + szCode + "'";
        // Each look says why, then that it waits: both lines twice, whichever a look comes between.
        ASSERT_TRUE(WaitFor([&] {
            const std::string strOutput = server.Output();
            return CountOccurrences(strOutput, strReason) >= 2 && CountOccurrences(strOutput, WAITING_LINE) >= 2;
        })) << server.Output();
        EXPECT_FALSE(FileExists(tree.Path("Config/carvellConfig.ini")));

        tree.SetLaneCurrency("USD");
        ASSERT_TRUE(server.WaitForOutput("The Software is configured to use Currency : 'USD'"));
        EXPECT_EQ(StartedPropertiesFile("USD"), FileOnceTheInterfaceRuns(tree));
    }
}

TEST_F(CarvellProgram, PropertiesFileOfAnotherCurrencyIsReplacedByTheDefaults)
{
    struct Case
    {
        const char* szCurrencySection;
        const char* szExpectedLine;
    };
    const Case cases[] = {
        {"[USD]\nCurrencyCode=EUR\n", "Invalid Currency Code EUR should be USD in Configuration File : ../Config/carvellConfig.ini"},
        {"[USD]\n", "Invalid Currency Code  should be USD in Configuration File : ../Config/carvellConfig.ini"},
        {"[EUR]\nCurrencyCode=EUR\n", "Invalid Currency Code  should be USD"},
        {"[USD]\nCurrencyCode=usd\n", "Invalid Currency Code usd should be USD"},
    };
    for (const Case& oneCase : cases)
    {
        SCOPED_TRACE(oneCase.szCurrencySection);
        InstallationTree tree;
        tree.SetLaneCurrency("USD");
        WriteFile(tree.Path("Config/carvellConfig.ini"),
                  std::string("[Logging]\nDefault=LogFine\nLocalSetting=kept?\n") + oneCase.szCurrencySection +
                      "Note01:Denomination=500\n[Status]\nLastInterfaceError_0=old failure\n");
        ServerProcess server(tree);
        ASSERT_TRUE(server.WaitForOutput(STARTED_LINE));
        EXPECT_NE(std::string::npos, server.Output().find(oneCase.szExpectedLine));
        EXPECT_EQ(StartedPropertiesFile("USD"), FileOnceTheInterfaceRuns(tree));
    }
}

TEST_F(CarvellProgram, MatchingPropertiesFileIsKeptAndOnlyItsFailureRecordsAreEmptied)
{
    InstallationTree tree;
    tree.SetLaneCurrency("USD");
    WriteFile(tree.Path("Config/carvellConfig.ini"),
              "[Logging]\nDefault=LogFine\n[USD]\nCurrencyCode=USD\nNote01:Denomination=500\n"
              "[Status]\nLastHardwareError=N/A\nLastInterfaceError_0=old failure\nLastInterfaceError_9=another\n");
    ServerProcess server(tree);
    ASSERT_TRUE(server.WaitForOutput(STARTED_LINE));
    std::string strExpected = "[Logging]\nDefault=LogFine\n[USD]\nCurrencyCode=USD\nNote01:Denomination=500\n"
                              "[Status]\nLastHardwareError=N/A\nLastInterfaceError_0=" +
                              std::string(NO_RECYCLER_FAILURE) + "\nLastInterfaceError_9=\n";
    for (int n = 1; n < 9; ++n)
        strExpected += "LastInterfaceError_" + std::to_string(n) + "=\n";
    EXPECT_EQ(strExpected + "Status=Running\n", FileOnceTheInterfaceRuns(tree));
    EXPECT_EQ(std::string::npos, server.Output().find("Creating New Properties File"));
}

TEST_F(CarvellProgram, ExitFileOfAnEarlierRunIsDeletedAndANewOneStopsTheProgram)
{
    InstallationTree tree;
    tree.SetLaneCurrency("USD");
    const std::string strExitFile = tree.Path("Bin/carvell.Exit");
    WriteFile(strExitFile, "");
    ServerProcess server(tree);
    ASSERT_TRUE(server.WaitForOutput(STARTED_LINE));
    EXPECT_FALSE(FileExists(strExitFile));

    // Several exit-file checks pass without a stop.
    ASSERT_TRUE(WaitFor([&] {
        return CountOccurrences(ReadFile(tree.Path("Capture/BnrInterface.0")), "Wait on Control Message : WAIT_TIMEOUT") >= 3;
    }));
    EXPECT_EQ(std::string::npos, server.Output().find("Shutdown"));

    WriteFile(strExitFile, "");
    const auto created = std::chrono::steady_clock::now();
    ASSERT_TRUE(server.WaitForOutput("Shutdown Application, Detected file : ../Bin/carvell.Exit"));
    // Found at the next check: every five cycles of 500 ms, at the test's time scale.
    const auto found = std::chrono::steady_clock::now() - created;
    EXPECT_LT(found, std::chrono::milliseconds(2500 / TEST_TIME_SCALE + 1000));

    EXPECT_EQ(0, server.WaitForExit());
    const std::string strOutput = server.Output();
    EXPECT_NE(std::string::npos, strOutput.find("Shutdown Application, Set bShutdownApplicationRequested = true"));
    EXPECT_NE(std::string::npos, strOutput.find("Shutdown Requested..."));
    EXPECT_NE(std::string::npos, strOutput.find("Exiting Program...\nExiting Gracefully....\n"));
    EXPECT_TRUE(FileExists(strExitFile));
    EXPECT_NE(std::string::npos,
              ReadFile(tree.Path("Capture/BnrInterface.0")).find("Shutdown Application, Detected file : ../Bin/carvell.Exit"));
}

TEST_F(CarvellProgram, SignalsStopTheProgramInOrderAndASecondSignalOnlyRepeatsTheLines)
{
    for (int nSignal : {SIGTERM, SIGINT})
    {
        SCOPED_TRACE(nSignal);
        InstallationTree tree;
        tree.SetLaneCurrency("USD");
        // A slower close-down than the other tests' leaves the second signal time to arrive.
        ServerProcess server(tree, 5);
        StopWithSignal(server, nSignal);
        ASSERT_TRUE(server.WaitForOutput("Shutdown Requested..."));
        server.Signal(SIGHUP);
        EXPECT_EQ(0, server.WaitForExit());

        // A stop by signal is no error: each signal's line once, on standard output only.
        const std::string strException = "Exception " + std::to_string(nSignal) + ": \n";
        const std::string strOutput = server.Output();
        EXPECT_EQ(1u, CountOccurrences(strOutput, strException));
        EXPECT_EQ(1u, CountOccurrences(strOutput, "Exception 1: \n"));
        EXPECT_EQ(2u, CountOccurrences(strOutput,
                                       "Shutdown Requested from Signal Handler. Set bShutdownApplicationRequested = true\n"));
        EXPECT_EQ(1u, CountOccurrences(strOutput, "Shutdown Requested..."));
        EXPECT_NE(std::string::npos, strOutput.find("Exiting Gracefully...."));
        EXPECT_EQ("", server.Errors());
        EXPECT_EQ(std::string::npos, strOutput.find("Error::"));
        // The control thread saw the request and ended before the program did.
        EXPECT_EQ(2u, CountOccurrences(ReadFile(tree.Path("Capture/BnrInterface.0")),
                                       "******** Closing Down Application ****** "));
    }
}

TEST_F(CarvellProgram, SignalBeforeTheHandlersAreInstalledHasItsDefaultAction)
{
    InstallationTree tree;
    tree.SetLaneCurrency("USD");
    // The design's own waits: the handlers follow a second after the control thread starts.
    ServerProcess server(tree, 1);
    ASSERT_TRUE(server.WaitForOutput(STARTED_LINE));
    if (CatchesSignal(server.Pid(), SIGTERM))
        GTEST_SKIP() << "the handlers were installed before the signal could be sent";
    server.Signal(SIGTERM);
    EXPECT_EQ(-1, server.WaitForExit());
    int nSignal = 0;
    ASSERT_TRUE(server.EndedBySignal(nSignal));
    EXPECT_EQ(SIGTERM, nSignal);
    EXPECT_EQ(std::string::npos, server.Output().find("Exception"));
}

#ifndef CARVELL_TESTS_SANITIZED
TEST_F(CarvellProgram, ControlThreadThatCannotStartEndsTheProgramWithAFailure)
{
    InstallationTree tree;
    tree.SetLaneCurrency("USD");
    // Thread stacks the size of the whole address space cannot be mapped.
    ServerProcess server(tree, TEST_TIME_SCALE, 512ull * 1024 * 1024);
    EXPECT_EQ(1, server.WaitForExit());
    const std::string strOutput = server.Output();
    EXPECT_NE(std::string::npos, strOutput.find("Error:: carvell             ::"));
    EXPECT_NE(std::string::npos, strOutput.find("Error Creating Control Thread BnrControlMain : "));
    EXPECT_EQ(std::string::npos, strOutput.find("Exiting Program"));
    std::ifstream stProperties(tree.Path("Config/carvellConfig.ini"));
    std::string strProperties((std::istreambuf_iterator<char>(stProperties)), std::istreambuf_iterator<char>());
    EXPECT_NE(std::string::npos, strProperties.find("LastInterfaceError_0=Error Creating Control Thread BnrControlMain : "));
    EXPECT_NE(std::string::npos, strProperties.find("LastInterfaceError_1=\n"));
}
#endif

// Another program holds the port the server is to listen on: no lane can reach it, so it
// says why once on the terminal, as its last line, and stops in order with exit code 1.
TEST_F(CarvellProgram, APortHeldByAnotherProgramStopsTheServerWithAFailureSaidOnce)
{
    InstallationTree tree;
    tree.SetLaneCurrency("USD");
    const int nHolder = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    ::inet_pton(AF_INET, "127.0.0.1", &address.sin_addr);
    ASSERT_EQ(0, ::bind(nHolder, reinterpret_cast<sockaddr*>(&address), sizeof(address)));
    ASSERT_EQ(0, ::listen(nHolder, 1));
    socklen_t nLength = sizeof(address);
    ::getsockname(nHolder, reinterpret_cast<sockaddr*>(&address), &nLength);
    const std::string strPort = std::to_string(ntohs(address.sin_port));
    WriteFile(tree.Path("Config/carvellConfig.ini"), "[Logging]\nDefault=LogNormal\n[USD]\nCurrencyCode=USD\n"
                                                     "Note01:Denomination=100\n[Network]\nListenAddress=127.0.0.1\nPort=" +
                                                         strPort + "\n");
    BnrSimulator simulator(tree.Path("bnr.sock"));
    ASSERT_TRUE(simulator.Start());
    ::setenv("BNRSIM_SOCKET", tree.Path("bnr.sock").c_str(), 1);
    ServerProcess server(tree);
    EXPECT_EQ(1, server.WaitForExit(std::chrono::milliseconds(30000)));
    ::close(nHolder);
    const std::string strWhy = "Port " + strPort + " of 127.0.0.1 is held by another Program : no Lane can reach the Server";
    const std::vector<std::string> errors = SplitLines(server.Errors());
    ASSERT_FALSE(errors.empty());
    EXPECT_EQ("carvell: stopped (exit code 1): " + strWhy, errors.back());
    EXPECT_EQ(1u, CountOccurrences(server.Output() + server.Errors(), "carvell: stopped"));
    EXPECT_EQ(std::string::npos, server.Output().find("Exiting Gracefully"));
}

TEST_F(CarvellProgram, ALaneIsServedOnTheSimulatorAndShutdownInterfaceStopsTheProgramInOrder)
{
    InstallationTree tree;
    tree.SetLaneCurrency("USD");
    WriteFile(tree.Path("Config/carvellConfig.ini"), "[Logging]\nDefault=LogNormal\n[USD]\nCurrencyCode=USD\n"
                                                     "Note01:Denomination=100\nRecycler01:Denomination=100\n"
                                                     "Recycler01:Recycler=3\n[Network]\nListenAddress=127.0.0.1\nPort=0\n");
    BnrSimulator simulator(tree.Path("bnr.sock"));
    ASSERT_TRUE(simulator.Start());
    ::setenv("BNRSIM_SOCKET", tree.Path("bnr.sock").c_str(), 1);
    ServerProcess server(tree);
    const std::string strLogFile = tree.Path("Capture/BnrInterface.0");
    const uint16_t nPort = WaitReadyAndListening(strLogFile);
    ASSERT_NE(0, nPort);

    // A new client: "Initialized", then the answer to the server's own status query.
    int nClient = -1;
    ASSERT_TRUE(WaitFor([&] { return (nClient = ConnectTo("127.0.0.1", nPort)) != -1; }));
    EXPECT_EQ(ExpectedMessage("Status", "<BNRDeviceStatus><Severity>Info</Severity><Status>Initialized</Status>"
                                        "<StatusCode></StatusCode><StatusMessage></StatusMessage></BNRDeviceStatus>"),
              ReadFrameText(nClient));
    const std::string strStatusData = ReadFrameText(nClient);
    EXPECT_NE(std::string::npos, strStatusData.find("<EventType>Status</EventType></BNREvent><BNRDeviceStatus><AcceptorStatus>"
                                                    "Disabled</AcceptorStatus><DispenserStatus>Disabled</DispenserStatus>"
                                                    "<ReportedTotals>"));
    const std::string strResponse = ReadFrameText(nClient);
    EXPECT_NE(std::string::npos, strResponse.find("<EventType>QueryHardwareStatusResponse</EventType>"));
    EXPECT_NE(std::string::npos, strResponse.find("<ReportedWarningsAndErrors>"));

    const std::string strStatus = Frame(LaneCommandText("RequestStatus"));
    ASSERT_EQ(static_cast<ssize_t>(strStatus.size()), ::send(nClient, strStatus.data(), strStatus.size(), MSG_NOSIGNAL));
    EXPECT_NE(std::string::npos, ReadFrameText(nClient).find("<DispenserStatus>Disabled</DispenserStatus>" +
                                                             LaneCommandText("RequestStatus")));

    const std::string strShutdown = Frame(LaneCommandText("ShutdownInterface"));
    ASSERT_EQ(static_cast<ssize_t>(strShutdown.size()), ::send(nClient, strShutdown.data(), strShutdown.size(), MSG_NOSIGNAL));
    EXPECT_EQ(0, server.WaitForExit());
    ::close(nClient);

    // The control thread waited for the socket threads before the program exited.
    EXPECT_TRUE(InOrder(server.Output(), {"Shutdown Application, Set bShutdownApplicationRequested = true",
                                          "Waiting on Socket Class to Complete..", "Exiting Gracefully...."}));
    const std::string strLog = ReadFile(strLogFile);
    EXPECT_TRUE(InOrder(strLog, {"[PM]Processing Message:CMT_REQUEST_SHUTDOWN", "******** Closing Down Application ****** ",
                                   "Shutdown the BNR Interface thread", "Processing Message:  CMT_REQUEST_SHUTDOWN",
                                   "BnrControlMain Exiting"}));
    // The interface thread ended within its time and closed the recycler.
    EXPECT_EQ(std::string::npos, strLog.find("Waiting on Interface thread to exit. Cnt=9"));
    EXPECT_NE(std::string::npos, ReadFile(tree.Path("Config/carvellConfig.ini")).find("Status=Closing"));
    EXPECT_EQ("bnr_Close", simulator.JournalCalls().back());
}

// A lane that goes in order and a stop by signal are no errors: nothing starred on the
// console, nothing recorded. Lock and unlock traces are written only when the properties
// file's default log level asks for "LogFine" or more.
TEST_F(CarvellProgram, ANormalDisconnectAndStopAreNoErrorsAndLockTracesFollowTheLogLevel)
{
    for (const std::string strLevel : {"LogNormal", "LogFine"})
    {
        SCOPED_TRACE(strLevel);
        InstallationTree tree;
        tree.SetLaneCurrency("USD");
        WriteFile(tree.Path("Config/carvellConfig.ini"), "[Logging]\nDefault=" + strLevel +
                                                             "\n[USD]\nCurrencyCode=USD\nNote01:Denomination=500\n"
                                                             "Note02:Denomination=1000\nNote03:Denomination=2000\n"
                                                             "[Network]\nListenAddress=127.0.0.1\nPort=0\n");
        BnrSimulator simulator(tree.Path("bnr.sock"));
        ASSERT_TRUE(simulator.Start());
        ::setenv("BNRSIM_SOCKET", tree.Path("bnr.sock").c_str(), 1);
        ServerProcess server(tree);
        const std::string strLogFile = tree.Path("Capture/BnrInterface.0");
        const uint16_t nPort = WaitReadyAndListening(strLogFile);
        ASSERT_NE(0, nPort);
        int nClient = -1;
        ASSERT_TRUE(WaitFor([&] { return (nClient = ConnectTo("127.0.0.1", nPort)) != -1; }));
        EXPECT_NE(std::string::npos, ReadFrameText(nClient).find("<Status>Initialized</Status>"));
        // The lane closes in order: its end of the stream, then whatever the server still
        // sent is read, so that the close resets nothing.
        ::shutdown(nClient, SHUT_WR);
        while (!ReadFrameText(nClient, std::chrono::milliseconds(2000)).empty())
        {
        }
        ::close(nClient);
        ASSERT_TRUE(WaitFor([&] { return CountOccurrences(ReadFile(strLogFile), "Waiting for a client to connect...") == 2; }))
            << "the server did not wait for the next lane";
        server.Signal(SIGTERM);
        EXPECT_EQ(0, server.WaitForExit());

        const std::string strOutput = server.Output();
        // The simulator's units of no configured note are warned of; nothing else is starred.
        for (const std::string& strLine : SplitLines(strOutput))
        {
            if (strLine.rfind("Error::", 0) == 0)
            {
                EXPECT_NE(std::string::npos, strLine.find("Could not find Matching Bill type")) << strLine;
            }
        }
        EXPECT_EQ("", server.Errors());
        EXPECT_EQ(1u, CountOccurrences(strOutput, "Exception 15: \n"));
        const std::string strLog = ReadFile(strLogFile);
        EXPECT_NE(std::string::npos, strLog.find("Server:The Lane Closed the Connection"));
        EXPECT_EQ(std::string::npos, strLog.find("Socket read error"));
        EXPECT_EQ(std::string::npos, ReadFile(tree.Path("Config/carvellConfig.ini")).find("LastInterfaceError_0=S"));
        EXPECT_EQ(strLevel == "LogFine", strLog.find("Locking Mutex: m_ControlInputQueue_lock") != std::string::npos);
        EXPECT_EQ(strLevel == "LogFine", strLog.find("UnLocking Mutex: m_Server_SocketWriteQueue_lock") != std::string::npos);
    }
}

// At the designed times: the close-down wakes the control thread at once, it does not wait
// for the control loop's wait for a message (10 s) to run out.
TEST_F(CarvellProgram, ShutdownInterfaceStopsTheProgramWithoutWaitingForTheControlLoopsWait)
{
    InstallationTree tree;
    tree.SetLaneCurrency("USD");
    WriteFile(tree.Path("Config/carvellConfig.ini"), "[Logging]\nDefault=LogNormal\n[USD]\nCurrencyCode=USD\n"
                                                     "Note01:Denomination=100\n[Network]\nListenAddress=127.0.0.1\nPort=0\n");
    BnrSimulator simulator(tree.Path("bnr.sock"));
    ASSERT_TRUE(simulator.Start());
    ::setenv("BNRSIM_SOCKET", tree.Path("bnr.sock").c_str(), 1);
    ServerProcess server(tree, 1);
    const uint16_t nPort = WaitReadyAndListening(tree.Path("Capture/BnrInterface.0"));
    ASSERT_NE(0, nPort);
    int nClient = -1;
    ASSERT_TRUE(WaitFor([&] { return (nClient = ConnectTo("127.0.0.1", nPort)) != -1; }));
    EXPECT_NE(std::string::npos, ReadFrameText(nClient).find("<Status>Initialized</Status>"));

    const std::string strShutdown = Frame(LaneCommandText("ShutdownInterface"));
    const auto sent = std::chrono::steady_clock::now();
    ASSERT_EQ(static_cast<ssize_t>(strShutdown.size()), ::send(nClient, strShutdown.data(), strShutdown.size(), MSG_NOSIGNAL));
    EXPECT_EQ(0, server.WaitForExit(std::chrono::milliseconds(30000)));
    // Before the mend: 10 s of the message wait and 23 lines of waiting on the control thread.
    EXPECT_LT(std::chrono::steady_clock::now() - sent, std::chrono::milliseconds(8000));
    EXPECT_LT(CountOccurrences(server.Output(), "Waiting on Control Thread Shutdown"), 12u) << server.Output();
    ::close(nClient);
}

// A first start in a fresh tree with a recycler: the failure records it empties and what it
// learns from the recycler each go into the properties file in one rewrite, so that a slow
// disk syncs a few times, not once per key. The file ends as writing each key on its own left
// it (Tests/data).
TEST_F(CarvellProgram, AFirstStartOnARecyclerRewritesThePropertiesFileAFewTimes)
{
    InstallationTree tree;
    tree.SetLaneCurrency("USD");
    BnrSimulator simulator(tree.Path("bnr.sock"));
    ASSERT_TRUE(simulator.Start());
    ::setenv("BNRSIM_SOCKET", tree.Path("bnr.sock").c_str(), 1);
    RenamesOnto renames(tree.Path("Config"), "carvellConfig.ini");
    ASSERT_TRUE(renames.Watching());
    ServerProcess server(tree);
    ASSERT_NE(0, WaitReadyAndListening(tree.Path("Capture/BnrInterface.0")));
    StopWithSignal(server, SIGTERM);
    EXPECT_EQ(0, server.WaitForExit());

    // The new file, the emptied records, the learned configuration, and the interface's
    // status and error lines (one each while it starts and stops). A write per key made 47.
    const int nRenames = renames.Count();
    EXPECT_GE(nRenames, 3);
    EXPECT_LE(nRenames, 10);
    EXPECT_EQ(ReadFile(std::string(LANE_TEST_DATA_DIR) + "/FirstStartOnTheSimulator.ini"),
              ReadFile(tree.Path("Config/carvellConfig.ini")));
}
