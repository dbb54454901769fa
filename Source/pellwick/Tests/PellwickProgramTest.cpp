// The real pellwick program in a pseudo-terminal, used as a person or a service script
// would, with the simulated board preloaded in place of libusb: the board lives in this
// process and the program reaches it over a Unix socket.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <poll.h>
#include <sys/stat.h>
#include <pty.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <array>
#include <chrono>
#include <cstring>
#include <ctime>
#include <functional>
#include <string>
#include <vector>

#include "PellwickTestSupport.h"
#include "ScenarioPlayer.h"
#include "UsbBoardSim.h"
#include "UsbBoardSimItems.h"
#include "UsbBoardSimPeripherals.h"
#include "UsbDeviceIds.h"

using namespace PellwickTesting;
using namespace std::chrono_literals;

namespace
{

std::vector<uint8_t> ProgramBytes(const std::string& strText)
{
    return std::vector<uint8_t>(strText.begin(), strText.end());
}

// The coin dispenser's EEPROM as five "a7" replies of 48 bytes.
std::vector<std::vector<uint8_t>> ImageReplies(const std::array<uint8_t, 255>& image)
{
    std::vector<std::vector<uint8_t>> replies;
    for (int nOffset = 0; nOffset < 240; nOffset += 48)
    {
        std::vector<uint8_t> reply{'a', '7', static_cast<uint8_t>(nOffset)};
        reply.insert(reply.end(), image.begin() + nOffset, image.begin() + nOffset + 48);
        replies.push_back(reply);
    }
    return replies;
}

} // namespace

class PellwickProgram : public ::testing::Test
{
protected:
    void SetUp() override
    {
        m_folder = MakeTempFolder();
        ASSERT_FALSE(m_folder.empty());
        UsbBoardSim::Reset();
        UsbBoardSim::Attach(UsbDeviceIds::kBoardVendorId, UsbDeviceIds::kBoardProductId);
        ASSERT_TRUE(UsbBoardSim::ServeBoard((m_folder / "board.sock").string()));
        ScriptBoard("0466", '2');
    }

    void TearDown() override
    {
        if (m_pid > 0)
        {
            ::kill(m_pid, SIGKILL);
            ::waitpid(m_pid, nullptr, 0);
        }
        if (m_nMaster >= 0)
            ::close(m_nMaster);
        UsbBoardSim::StopServing();
        if (HasFailure())
            std::cout << "program output:\n" << m_strOut << std::endl;
        fs::remove_all(m_folder);
    }

    // A Drumlow board (version digits as given), an SC66 acceptor of type SCN, a coin
    // dispenser of the model character given.
    void ScriptBoard(const std::string& strVersion, char cCoinModel)
    {
        UsbBoardSim::SetBoardAnswer("Z2", "z2" + strVersion + "02052015");
        UsbBoardSim::SetBoardAnswer("Z4", "z40C0DE");
        UsbBoardSim::SetBoardAnswer("Z5", "z5DRA");
        const std::vector<uint8_t> status{'b', '1', 0xA, 0xB, 0xC, 0xD, 0x10, 'U', 7};
        UsbBoardSim::SetPeripheralAnswer("B1", {status});
        UsbBoardSim::SetPeripheralAnswer("B4", {status});
        UsbBoardSim::SetPeripheralAnswer("BF", {status});
        UsbBoardSim::SetPeripheralAnswer("BD", {ProgramBytes("bD123")});
        UsbBoardSim::SetPeripheralAnswer("BE", {ProgramBytes("bE045")});
        UsbBoardSim::SetPeripheralAnswer("BA", {ProgramBytes("bAEUR")});
        UsbBoardSim::SetPeripheralAnswer("BG", {ProgramBytes("bGSCN")});
        UsbBoardSim::SetPeripheralAnswer("A1", {{'a', '1', 0x00}});
        UsbBoardSim::SetPeripheralAnswer("A3", {ProgramBytes("a3V2.10")});
        UsbBoardSim::SetPeripheralAnswer("A5", {{'a', '5', 'x', static_cast<uint8_t>(cCoinModel)}});
        UsbBoardSim::SetPeripheralAnswer("AC", {ProgramBytes("aC01.02")});
        UsbBoardSim::SetPeripheralAnswer("AA", {ProgramBytes("aA")});
        UsbBoardSim::SetPeripheralAnswer("A8", {ProgramBytes("a8")});
        std::array<uint8_t, 255> image{};
        image[8] = 150;
        image[10] = 1;
        image[11] = 2;
        image[12] = 0x01;
        image[89] = 0x24; // low coin signal and BC mode
        const std::string strSerial = "SN-12\x7f" "345";
        std::copy(strSerial.begin(), strSerial.end(), image.begin() + 221);
        UsbBoardSim::SetPeripheralAnswer("A7", ImageReplies(image));
    }

    // The board served anew, fresh and scripted as above; unplugged unless bAttached.
    void ServeFreshBoard(const std::string& strVersion = "0466", bool bAttached = true)
    {
        UsbBoardSim::StopServing();
        UsbBoardSim::Reset();
        if (bAttached)
            UsbBoardSim::Attach(UsbDeviceIds::kBoardVendorId, UsbDeviceIds::kBoardProductId);
        ASSERT_TRUE(UsbBoardSim::ServeBoard((m_folder / "board.sock").string()));
        ScriptBoard(strVersion, '2');
    }

    void Start(const std::vector<std::string>& args)
    {
        std::vector<std::string> argv{PELLWICK_BINARY};
        argv.insert(argv.end(), args.begin(), args.end());
        const std::string strSocket = (m_folder / "board.sock").string();
        m_pid = ::forkpty(&m_nMaster, nullptr, nullptr, nullptr);
        ASSERT_GE(m_pid, 0);
        if (m_pid == 0)
        {
            if (::chdir((m_workFolder.empty() ? m_folder : m_workFolder).c_str()) != 0)
                ::_exit(126);
            ::setenv("LD_PRELOAD", USB_BOARD_SIM_PRELOAD, 1);
            ::setenv(UsbBoardSim::kBoardSocketVariable, strSocket.c_str(), 1);
            ::setenv(UsbBoardSim::kShortSleepsVariable, "1", 1);
            std::vector<char*> pointers;
            for (std::string& strArg : argv)
                pointers.push_back(&strArg[0]);
            pointers.push_back(nullptr);
            ::execv(PELLWICK_BINARY, pointers.data());
            ::_exit(127);
        }
    }

    // A new run of the program, with what the last one printed forgotten.
    void StartAgain(const std::vector<std::string>& args)
    {
        if (m_nMaster >= 0)
            ::close(m_nMaster);
        m_nMaster = -1;
        m_strOut.clear();
        m_nSeen = 0;
        Start(args);
    }

    // Reads what the program printed for up to nMs; false at its end.
    bool ReadSome(int nMs)
    {
        pollfd poller{m_nMaster, POLLIN, 0};
        if (::poll(&poller, 1, nMs) <= 0)
            return true;
        char buffer[4096];
        const ssize_t n = ::read(m_nMaster, buffer, sizeof(buffer));
        if (n <= 0)
            return false;
        m_strOut.append(buffer, static_cast<size_t>(n));
        return true;
    }

    // Waits until the program printed the text after what earlier waits found.
    bool WaitFor(const std::string& strText, std::chrono::seconds limit = 20s)
    {
        const auto deadline = std::chrono::steady_clock::now() + limit;
        for (;;)
        {
            const size_t nAt = m_strOut.find(strText, m_nSeen);
            if (nAt != std::string::npos)
            {
                m_nSeen = nAt + strText.size();
                return true;
            }
            if (std::chrono::steady_clock::now() > deadline || !ReadSome(100))
                return false;
        }
    }

    void Type(const std::string& strLine) { ASSERT_GT(::write(m_nMaster, strLine.data(), strLine.size()), 0); }

    // Answers a prompt: waits for it, then types the line.
    void Answer(const std::string& strPrompt, const std::string& strLine)
    {
        ASSERT_TRUE(WaitFor(strPrompt)) << "no \"" << strPrompt << "\"";
        Type(strLine + "\n");
    }

    // Reads to the program's end; its exit code as the system keeps it (low 8 bits).
    int Finish(std::chrono::seconds limit = 30s)
    {
        const auto deadline = std::chrono::steady_clock::now() + limit;
        bool bOutputEnded = false;
        while (!bOutputEnded && std::chrono::steady_clock::now() < deadline)
            bOutputEnded = !ReadSome(100);
        int nStatus = 0;
        const pid_t nEnded = ::waitpid(m_pid, &nStatus, bOutputEnded ? 0 : WNOHANG);
        if (nEnded == 0)
        {
            // Still running at the limit (a hang): ended here, and the run fails.
            ::kill(m_pid, SIGKILL);
            ::waitpid(m_pid, nullptr, 0);
            m_pid = -1;
            return -3;
        }
        if (nEnded != m_pid)
            return -1;
        m_pid = -1;
        return WIFEXITED(nStatus) ? WEXITSTATUS(nStatus) : -2;
    }

    bool Printed(const std::string& strText) const { return m_strOut.find(strText) != std::string::npos; }

    // The program's last line, without the terminal's line end.
    std::string LastLine() const
    {
        std::string strText = m_strOut;
        while (!strText.empty() && (strText.back() == '\n' || strText.back() == '\r'))
            strText.pop_back();
        const size_t nAt = strText.find_last_of("\r\n");
        return nAt == std::string::npos ? strText : strText.substr(nAt + 1);
    }

    static std::vector<std::string> CommandsSent()
    {
        std::vector<std::string> commands;
        for (const auto& command : UsbBoardSim::CashCommands())
            commands.emplace_back(command.begin(), command.end());
        return commands;
    }

    // The program may end before the simulator's serving thread has read its last
    // frames: waits until the board's loader holds an upload of nBytes.
    static bool WaitForUpload(size_t nBytes)
    {
        for (;;)
        {
            const size_t nWritten =
                UsbBoardSim::Written(UsbDeviceIds::kBoardProductId, UsbDeviceIds::kBoardSystemPortOut).size();
            if (UsbBoardSim::BoardLoader().image.size() >= nBytes)
                return true;
            if (!UsbBoardSim::WaitForWritten(UsbDeviceIds::kBoardProductId, UsbDeviceIds::kBoardSystemPortOut,
                                             nWritten + 1, 10s))
                return false;
        }
    }

    static int Count(const std::vector<std::string>& items, const std::string& strItem)
    {
        return static_cast<int>(std::count(items.begin(), items.end(), strItem));
    }

    fs::path m_folder;
    fs::path m_workFolder; // where the program runs; m_folder when empty
    pid_t m_pid = -1;
    int m_nMaster = -1;
    std::string m_strOut;
    size_t m_nSeen = 0;
};

TEST_F(PellwickProgram, GetVersionReadsTheBoardAndItsDevices)
{
    Start({"-GetVersion"});
    EXPECT_EQ(Finish(), 0);
    EXPECT_TRUE(Printed("Get Version Parameter Found")) << m_strOut;
    EXPECT_TRUE(Printed("\n1.9.0  02/05/2015")) << m_strOut;
    EXPECT_EQ(UsbBoardSim::BoardRequests(), (std::vector<std::string>{"Z2", "Z4", "Z5"}));
    EXPECT_EQ(CommandsSent(), (std::vector<std::string>{"S1", "B1", "B4", "BD", "BE", "BA", "BG", "A3", "A5"}));
    // Every reply the board sent, the reset's included, came back acknowledged with its number.
    std::vector<uint8_t> delivered;
    for (const auto& delivery : UsbBoardSim::CashDeliveries())
        delivered.push_back(delivery.reply[0]);
    EXPECT_EQ(delivered.size(), 9u);
    EXPECT_EQ(UsbBoardSim::CashAcks(), delivered);
    // Ports closed at the end; the run log holds the version lines.
    EXPECT_FALSE(UsbBoardSim::Port(5).bOpen);
    EXPECT_GE(UsbBoardSim::Port(6).nCloses, 1);
    const std::string strLog = ReadFile(m_folder / "Utility01.txt");
    EXPECT_NE(strLog.find("pellwick Version: 1.9.0  02/05/2015\n"), std::string::npos);
    EXPECT_NE(strLog.find("UpdateINIFile 1.9.0  02/05/2015\n"), std::string::npos);
    EXPECT_NE(strLog.find("pellwick Ending\n"), std::string::npos);
}

TEST_F(PellwickProgram, StartUpFailuresEndWithTheirCodes)
{
    struct Case
    {
        const char* szName;
        int nSilentVersions; // version requests left unanswered before answers
        bool bUnplugged;
        bool bSilentChecksum;
        int nExit;
        int nVersionRequests;
        const char* szPrinted;
    };
    const Case cases[] = {
        {"unplugged", 0, true, false, 1000 & 0xFF, 0, "Could not find/open device"},
        {"version never answered", 6, false, false, 1020 & 0xFF, 6, "ERROR: Security Module Version Request Failed!"},
        {"version answered at the fourth try", 3, false, false, 0, 4, "\n1.9.0  02/05/2015"},
        {"checksum never answered", 0, false, true, 1030 & 0xFF, 1, "ERROR: Security Module Request Checksum Failed!"},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.szName);
        ServeFreshBoard("0466", !c.bUnplugged);
        for (int n = 0; n < c.nSilentVersions; ++n)
            UsbBoardSim::QueueBoardAnswer("Z2", {});
        if (c.bSilentChecksum)
            UsbBoardSim::QueueBoardAnswer("Z4", {});
        m_strOut.clear();
        m_nSeen = 0;
        if (m_nMaster >= 0)
            ::close(m_nMaster);
        Start({"-GetVersion"});
        EXPECT_EQ(Finish(), c.nExit);
        EXPECT_TRUE(Printed(c.szPrinted)) << m_strOut;
        if (c.nExit != 0 && !c.bUnplugged)
        {
            EXPECT_EQ(LastLine(), c.szPrinted) << m_strOut;
        }
        const std::vector<std::string> requests = UsbBoardSim::BoardRequests();
        EXPECT_EQ(Count(requests, "Z2"), c.nVersionRequests);
        if (c.nExit == 0)
        {
            EXPECT_FALSE(Printed("ERROR")) << m_strOut;
        }
    }
}

TEST_F(PellwickProgram, HardwareVersionsFileUpdate)
{
    const fs::path ini = m_folder / "f.ini";
    WriteFile(ini, "[Hardware]\nBillAcceptor_Manufacturer=X\nBillAcceptor_Type=SC66\nCoinDispenser_Type=\n");
    Start({"-HardwareVersionRequest", "f.ini"});
    EXPECT_EQ(Finish(), 0);
    EXPECT_EQ(ReadFile(ini), "[Hardware]\nBillAcceptor_Manufacture=MEI\nBillAcceptor_Type=SCN66\n"
                             "CoinDispenser_Type=CX25-Hopper\n");

    // Run again: nothing to change.
    const auto written = fs::last_write_time(ini);
    ::close(m_nMaster);
    m_strOut.clear();
    m_nSeen = 0;
    Start({"-hardwareversionrequest", "f.ini"});
    EXPECT_EQ(Finish(), 0);
    EXPECT_TRUE(Printed("No Update Needed.")) << m_strOut;
    EXPECT_EQ(fs::last_write_time(ini), written);

    // A board of version 500 is refused; the file stays.
    UsbBoardSim::SetBoardAnswer("Z2", "z2050002052015");
    const std::string strBefore = "BillAcceptor_Manufacture=X\n";
    WriteFile(ini, strBefore);
    ::close(m_nMaster);
    m_strOut.clear();
    m_nSeen = 0;
    Start({"-HardwareVersionRequest", "f.ini"});
    EXPECT_EQ(Finish(), 1110 & 0xFF);
    EXPECT_TRUE(Printed("ERROR: Unit is not a Drumlow Security Module!")) << m_strOut;
    EXPECT_EQ(LastLine(), "ERROR: Hardware Versions File f.ini Not Updated") << m_strOut;
    EXPECT_EQ(ReadFile(ini), strBefore);
}

// A command line the program would not run (an unknown switch, a switch without its file
// name) is refused with one line before the board is touched or the logs rotate, with
// standard input open or at its end: a service script is not left in the menus.
TEST_F(PellwickProgram, ARefusedCommandLineIsAUsageError)
{
    const std::string strAccepted =
        "pellwick takes -SecurityModuleUpload <file> -AltInputFile <file> -SC66 <file> -SC66_APP <file> -SC66_VAR <file> "
        "-SCN66 <file> -SCN66_APP <file> -SCN66_VAR <file> -SC83 <file> -SC83_APP <file> -SC83_VAR <file> -SCN83 <file> "
        "-SCN83_APP <file> -SCN83_VAR <file> -LE3900 <file> -AE2800 <file> -CreateSuccFile <file> -ForceUpload "
        "-HardwareVersionRequest <file> -SetFlatpackEnable -SetFlatpackDisable -SetEPSFlash -SetTopEPSLL -GetVersion "
        "-BrannockReportLog -BrannockClearHistorytLog (any case, or a leading part)";
    struct Case
    {
        std::vector<std::string> args;
        std::string strLine;
    };
    const Case cases[] = {
        {{"-Bogus"}, "ERROR: Usage: unknown switch \"-Bogus\"; " + strAccepted},
        {{"-GetVersion", "extra"}, "ERROR: Usage: unknown switch \"extra\"; " + strAccepted},
        {{"-GetVersion", ""}, "ERROR: Usage: unknown switch \"\"; " + strAccepted},
        {{"-HardwareVersionRequest"},
         "ERROR: Usage: switch \"-HardwareVersionRequest\" (-HardwareVersionRequest) needs a file name after it"},
        {{"-GetVersion", "-sc66"}, "ERROR: Usage: switch \"-sc66\" (-SC66) needs a file name after it"},
        // An empty name is no name: a service script's unset variable.
        {{"-SecurityModuleUpload", ""},
         "ERROR: Usage: switch \"-SecurityModuleUpload\" (-SecurityModuleUpload) needs a file name after it"},
        {{"-HardwareVersionRequest", ""},
         "ERROR: Usage: switch \"-HardwareVersionRequest\" (-HardwareVersionRequest) needs a file name after it"},
        // Switches that only change how an upload runs name no task by themselves.
        {{"-CreateSuccFile", "s.txt"}, "ERROR: Usage: switch \"-CreateSuccFile\" only goes with an upload, and no "
                                       "upload or other task is named; " + strAccepted},
        {{"-AltInputFile", "x.TSK", "-ForceUpload"}, "ERROR: Usage: switch \"-AltInputFile\" only goes with an "
                                                     "upload, and no upload or other task is named; " + strAccepted},
    };
    WriteFile(m_folder / "Utility01.txt", "the last run's log\n");
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.strLine);
        StartAgain(c.args);
        EXPECT_EQ(Finish(), 1120 & 0xFF);
        EXPECT_EQ(LastLine(), c.strLine) << m_strOut;
        EXPECT_EQ(m_strOut.find("Security Module Utility Menu"), std::string::npos) << m_strOut;
        EXPECT_TRUE(UsbBoardSim::BoardRequests().empty());
        EXPECT_EQ(ReadFile(m_folder / "Utility01.txt"), "the last run's log\n");
        EXPECT_FALSE(fs::exists(m_folder / "Utility02.txt"));
    }
    // A leading part of a switch in any case is the switch; without arguments the menus run.
    StartAgain({"-getv"});
    EXPECT_EQ(Finish(), 0);
    EXPECT_TRUE(Printed("\n1.9.0  02/05/2015")) << m_strOut;
    StartAgain({});
    Answer("Enter Function :", "X");
    EXPECT_EQ(Finish(), 0);
    EXPECT_TRUE(Printed("Security Module Utility Menu, Version 1.9.0  02/05/2015")) << m_strOut;
}

TEST_F(PellwickProgram, CoinDispenserMenu)
{
    Start({});
    ASSERT_TRUE(WaitFor("Security Module Version 04.66 02/05/2015-DRA, Checksum C0DE Valid"));
    ASSERT_TRUE(WaitFor("Bill Acceptor SCN66-EUR:123-045"));
    ASSERT_TRUE(WaitFor("Coin Dispenser CX25-Hopper:V2.10"));
    ASSERT_TRUE(WaitFor("4 - Coin Dispenser Functions"));
    Answer("Enter Function :", "4");
    ASSERT_TRUE(WaitFor("Coin Dispenser Functions Menu"));

    // Status: address 89 holding 0x24 shows the low coin signal and BC mode on.
    Answer("Enter Function :", "1");
    ASSERT_TRUE(WaitFor("Dispenser Model : CX25-Hopper"));
    ASSERT_TRUE(WaitFor("INI Version     : 01.02"));
    ASSERT_TRUE(WaitFor("Coin Delay      : 150-ms"));
    ASSERT_TRUE(WaitFor("Even Depletion  : Enabled"));
    ASSERT_TRUE(WaitFor("Low Coin Signal : Enabled"));
    ASSERT_TRUE(WaitFor("BC Mode         : Enabled"));
    ASSERT_TRUE(WaitFor("Dispense Below  : 258"));
    ASSERT_TRUE(WaitFor("Serial Number   : SN-12345\r\n")); // the terminal ends lines with CR LF
    Answer("Press enter key to continue", "");

    // Disabling BC mode writes the whole byte with the low coin bit kept.
    Answer("Enter Function :", "4");
    ASSERT_TRUE(WaitFor("BC Mode is Enabled"));
    Answer("Enter E to Enable or D to Disable :", "D");
    ASSERT_TRUE(WaitFor("Update Complete."));
    const std::vector<std::vector<uint8_t>> commands = UsbBoardSim::CashCommands();
    EXPECT_EQ(commands.back(), (std::vector<uint8_t>{'A', '8', 89, 0x04}));
    Answer("Press enter key to continue", "");

    // Speeds: 100 to 225 on this model; longer entries are refused whole.
    for (const char* szRefused : {"240", "356", "99", "2000"})
    {
        Answer("Enter Function :", "5");
        Answer("Enter Coin Delay. Range 100 to 225 :", szRefused);
        ASSERT_TRUE(WaitFor("Invalid Range.")) << szRefused;
        Answer("Press enter key to continue", "");
    }
    EXPECT_EQ(Count(CommandsSent(), "AA"), 0);
    Answer("Enter Function :", "5");
    Answer("Enter Coin Delay. Range 100 to 225 :", "200");
    ASSERT_TRUE(WaitFor("Update Complete."));
    EXPECT_EQ(UsbBoardSim::CashCommands().back(), (std::vector<uint8_t>{'A', 'A', 200}));
    Answer("Press enter key to continue", "");
    Answer("Enter Function :", "X");
    Answer("Enter Function :", "X");
    EXPECT_EQ(Finish(), 0);
}

TEST_F(PellwickProgram, ATFlexTakesDelaysUpTo255)
{
    ScriptBoard("0466", '0');
    Start({});
    Answer("Enter Function :", "4");
    Answer("Enter Function :", "5");
    Answer("Enter Coin Delay. Range 100 to 255 :", "240");
    ASSERT_TRUE(WaitFor("Update Complete."));
    EXPECT_EQ(UsbBoardSim::CashCommands().back(), (std::vector<uint8_t>{'A', 'A', 240}));
    Answer("Press enter key to continue", "");
    Answer("Enter Function :", "X");
    Answer("Enter Function :", "X");
    EXPECT_EQ(Finish(), 0);
}

TEST_F(PellwickProgram, FunctionsFollowTheBoardVersion)
{
    struct Case
    {
        const char* szVersion;
        bool bCoinDispenser;
        bool bBezel;
    };
    const Case cases[] = {{"0399", false, false}, {"0463", true, false}, {"0464", true, true}};
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.szVersion);
        ServeFreshBoard(c.szVersion);
        if (m_nMaster >= 0)
            ::close(m_nMaster);
        m_strOut.clear();
        m_nSeen = 0;
        Start({});
        ASSERT_TRUE(WaitFor("X - Exit Utility"));
        EXPECT_EQ(Printed("4 - Coin Dispenser Functions"), c.bCoinDispenser);
        Answer("Enter Function :", "4");
        if (c.bCoinDispenser)
            Answer("Enter Function :", "X");
        Answer("Enter Function :", "2");
        ASSERT_TRUE(WaitFor("Bill Acceptor Functions Menu"));
        Answer("Enter Function :", "2");
        if (c.bBezel)
        {
            Answer("Continue Y/N :", "Y");
            ASSERT_TRUE(WaitFor("Bill Acceptor Bezel setting to Standard is Complete"));
            Answer("Press enter key to continue", "");
        }
        Answer("Enter Function :", "X");
        Answer("Enter Function :", "X");
        EXPECT_EQ(Finish(), 0);
        EXPECT_EQ(Printed("Coin Dispenser Functions Menu"), c.bCoinDispenser);
        EXPECT_EQ(Printed("2 - Set Bezel Type to Standard"), c.bBezel);
        const std::vector<std::string> commands = CommandsSent();
        EXPECT_EQ(Count(commands, "BF"), c.bBezel ? 1 : 0);
        EXPECT_EQ(Count(commands, "A3"), c.bCoinDispenser ? 1 : 0);
    }
}

TEST_F(PellwickProgram, RunLogsRotate)
{
    for (int n = 1; n <= 5; ++n)
        WriteFile(m_folder / ("Utility0" + std::to_string(n) + ".txt"), "old" + std::to_string(n));
    Start({"-GetVersion"});
    EXPECT_EQ(Finish(), 0);
    EXPECT_TRUE(Printed("Log File ./Utility01.txt is Open, Logging is Enabled.")) << m_strOut;
    for (int n = 2; n <= 5; ++n)
        EXPECT_EQ(ReadFile(m_folder / ("Utility0" + std::to_string(n) + ".txt")), "old" + std::to_string(n - 1));
    EXPECT_NE(ReadFile(m_folder / "Utility01.txt").find("pellwick Ending"), std::string::npos);
}

TEST_F(PellwickProgram, AnUnopenableLogLeavesEveryFunctionWorking)
{
    // Folders that are not empty can be neither removed, renamed over nor opened as the log.
    for (int n = 1; n <= 5; ++n)
    {
        const fs::path folder = m_folder / ("Utility0" + std::to_string(n) + ".txt");
        fs::create_directory(folder);
        WriteFile(folder / "keep", "x");
    }
    WriteFile(m_folder / "f.ini", "BillAcceptor_Manufacture=X\n");
    Start({"-HardwareVersionRequest", "f.ini", "-GetVersion"});
    EXPECT_EQ(Finish(), 0);
    EXPECT_TRUE(Printed("Can Not Open Log File, Logging is Disabled!")) << m_strOut;
    EXPECT_TRUE(Printed("\n1.9.0  02/05/2015")) << m_strOut;
    EXPECT_EQ(ReadFile(m_folder / "f.ini"), "BillAcceptor_Manufacture=MEI\n");
}

TEST_F(PellwickProgram, OverlongLinesAndTheEndOfInput)
{
    Start({});
    // A line over the menu's bound is refused whole, not taken by its first character.
    Answer("Enter Function :", std::string(40, '4'));
    ASSERT_TRUE(WaitFor("Security Module Utility Menu"));
    Answer("Enter Function :", "4");
    ASSERT_TRUE(WaitFor("Coin Dispenser Functions Menu"));
    ASSERT_TRUE(WaitFor("Enter Function :"));
    Type("\x04"); // end of input at the terminal
    EXPECT_EQ(Finish(), 0);
    EXPECT_EQ(m_strOut.find("Coin Dispenser Functions Menu"), m_strOut.rfind("Coin Dispenser Functions Menu"));
}

// A switch setting reports the board's answer, not the request, and the run fails unless
// the answer shows the setting asked for. An argument runs one switch only: "-SetFlat"
// is taken as the first switch it begins, the enable.
TEST_F(PellwickProgram, SwitchSettingsEndTheRunByTheBoardsAnswer)
{
    struct Case
    {
        const char* szName;
        std::vector<std::string> args;
        const char* szAnswer; // the board's "zF" answer; null: none
        int nExit;
        const char* szPrinted;
        int nEnables;
    };
    const Case cases[] = {
        {"confirmed", {"-SetFlatpackEnable"}, "zF1", 0, "Flatpack is Enabled", 1},
        {"abbreviated", {"-SetFlat"}, "zF1", 0, "Flatpack is Enabled", 1},
        {"the other setting", {"-SetFlatpackEnable"}, "zF0", 1100 & 0xFF, "Flatpack is Disabled", 1},
        {"no answer", {"-SetFlatpackEnable", "-GetVersion"}, nullptr, 1100 & 0xFF, "Set Flatpack Failed!", 1},
        {"disable confirmed", {"-SetFlatpackDisable"}, "zF0", 0, "Flatpack is Disabled", 0},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.szName);
        ServeFreshBoard();
        if (c.szAnswer != nullptr)
            UsbBoardSim::SetBoardAnswer("ZF", c.szAnswer);
        StartAgain(c.args);
        EXPECT_EQ(Finish(), c.nExit);
        EXPECT_TRUE(Printed(c.szPrinted)) << m_strOut;
        const std::vector<std::string> requests = UsbBoardSim::BoardRequests();
        EXPECT_EQ(Count(requests, "ZF1"), c.nEnables);
        EXPECT_EQ(Count(requests, "ZF0"), 1 - c.nEnables);
        if (c.nExit != 0)
        {
            EXPECT_EQ(LastLine(), "ERROR: " + c.args[0] + " Not Confirmed by the Security Module") << m_strOut;
        }
    }
}

TEST_F(PellwickProgram, BoardSettings)
{

    // The light menu: other keys ask again, lower case enables.
    UsbBoardSim::SetBoardAnswer("ZB?", "zB0");
    Start({});
    Answer("Enter Function :", "1");
    Answer("Enter Function :", "3");
    ASSERT_TRUE(WaitFor("EAS as lane light is Disabled"));
    Answer("X = Exit :", "q");
    Answer("X = Exit :", "e");
    ASSERT_TRUE(WaitFor("Update Complete."));
    Answer("Press enter key to continue", "");
    // Without an answer to the query nothing is sent.
    UsbBoardSim::QueueBoardAnswer("ZB?", {});
    Answer("Enter Function :", "3");
    ASSERT_TRUE(WaitFor("Security Module Time-Out"));
    Answer("Enter Function :", "X");
    Answer("Enter Function :", "X");
    EXPECT_EQ(Finish(), 0);
    const std::vector<std::string> requests = UsbBoardSim::BoardRequests();
    EXPECT_EQ(Count(requests, "ZB1"), 1);
    EXPECT_EQ(Count(requests, "ZB0"), 0);
}

TEST_F(PellwickProgram, BoardUploadFromTheCommandLine)
{
    const std::string strGood = TskImage(119, 4);
    std::string strWrongSum = strGood;
    strWrongSum.back() = static_cast<char>(strWrongSum.back() ^ 1);
    struct Case
    {
        const char* szName;
        std::string strFile;
        int nExit;
        const char* szPrinted;
        int nStarts;
    };
    const Case cases[] = {{"sum right", strGood, 0, "\nUpload Complete", 1},
                          {"sum wrong: refused", strWrongSum, 1060 & 0xFF, "INVALID File Checksum", 1}};
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.szName);
        WriteFile(m_folder / "SCv4_2.TSK", c.strFile);
        StartAgain({"-SecurityModuleUpload", "SCv4_2.TSK"});
        EXPECT_EQ(Finish(), c.nExit);
        EXPECT_TRUE(Printed(c.szPrinted)) << m_strOut;
        if (c.nExit == 0)
        {
            EXPECT_TRUE(WaitForUpload(strGood.size()));
        }
        EXPECT_EQ(UsbBoardSim::BoardLoader().nStarts, c.nStarts);
    }
    EXPECT_EQ(UsbBoardSim::BoardLoader().image, ProgramBytes(strGood));
    EXPECT_TRUE(Printed("\nUpload Failed!")) << m_strOut;
}

// A board pulled in the middle of an upload, unplugged or with the board's process ended:
// a real board acknowledges no loader packet, so the failed write is the only signal, and
// the run ends with the upload's failure code and ERROR: line, no success file.
TEST_F(PellwickProgram, ABoardPulledInTheMiddleOfAnUploadFailsIt)
{
    const std::vector<uint8_t> kLoaderData{0, 0xF1};
    const std::vector<uint8_t> kAcceptorBlock{5, 6, 36, 'B', '8'};
    struct Case
    {
        const char* szName;
        std::vector<std::string> args;
        uint8_t uEndpoint;
        std::vector<uint8_t> prefix;
        UsbBoardSim::BoardPull eHow;
        int nExit;
        const char* szLastLine;
    };
    const std::vector<std::string> boardUpload{"-SecurityModuleUpload", "SCv4_2.TSK"};
    const std::vector<std::string> acceptorUpload{"-SCN66_APP", "SCN_APP_0124.bin", "-CreateSuccFile", "ok.txt"};
    const Case cases[] = {
        {"board upload, unplugged", boardUpload, UsbDeviceIds::kBoardSystemPortOut, kLoaderData,
         UsbBoardSim::BoardPull::Unplugged, 1060 & 0xFF, "ERROR: Security Module Firmware Upload Failed!"},
        {"board upload, board's process ended", boardUpload, UsbDeviceIds::kBoardSystemPortOut, kLoaderData,
         UsbBoardSim::BoardPull::ProcessEnded, 1060 & 0xFF, "ERROR: Security Module Firmware Upload Failed!"},
        {"acceptor upload, unplugged", acceptorUpload, UsbDeviceIds::kBoardDevicesOut, kAcceptorBlock,
         UsbBoardSim::BoardPull::Unplugged, 1070 & 0xFF, "ERROR: Bill Acceptor Firmware Upload Failed!"},
        {"acceptor upload, board's process ended", acceptorUpload, UsbDeviceIds::kBoardDevicesOut, kAcceptorBlock,
         UsbBoardSim::BoardPull::ProcessEnded, 1070 & 0xFF, "ERROR: Bill Acceptor Firmware Upload Failed!"},
    };
    WriteFile(m_folder / "SCv4_2.TSK", TskImage(600, 4));
    WriteFile(m_folder / "SCN_APP_0124.bin", std::string(320, 'a'));
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.szName);
        ServeFreshBoard();
        UsbBoardSim::PullBoardAtWrite(c.uEndpoint, c.prefix, 1, c.eHow);
        StartAgain(c.args);
        EXPECT_EQ(Finish(), c.nExit);
        EXPECT_EQ(LastLine(), c.szLastLine) << m_strOut;
        EXPECT_FALSE(Printed("Upload Complete")) << m_strOut;
        EXPECT_FALSE(fs::exists(m_folder / "ok.txt"));
    }
}

// A firmware path that is not a readable regular file is refused up front, naming the file
// and what it is, for the board and the acceptor alike; nothing is sent, and a file larger
// than the device takes is not read to its end (a link to /dev/zero has none, a FIFO
// would block its open).
TEST_F(PellwickProgram, AFirmwarePathThatIsNotARegularFileIsRefused)
{
    struct Kind
    {
        const char* szKind;
        std::function<void(const fs::path&)> make;
        std::string strWhy; // after "ERROR: File <name> is "
    };
    std::vector<Kind> kinds = {
        {"dir", [](const fs::path& path) { fs::create_directory(path); }, "a directory: not uploaded"},
        {"zero", [](const fs::path& path) { fs::create_symlink("/dev/zero", path); }, "a device: not uploaded"},
        {"fifo", [](const fs::path& path) { ASSERT_EQ(::mkfifo(path.c_str(), 0600), 0); }, "a FIFO: not uploaded"},
        {"missing", [](const fs::path&) {}, "unreadable (No such file or directory): not uploaded"},
        {"dangling", [](const fs::path& path) { fs::create_symlink("gone.bin", path); }, "a dangling link: not uploaded"},
        {"loop", [](const fs::path& path) { fs::create_symlink(path, path); }, "a loop of symbolic links: not uploaded"},
        // A regular file whose read fails (reading memory at address 0): refused, not taken as
        // a shorter file.
        {"readfails", [](const fs::path& path) { fs::create_symlink("/proc/self/mem", path); },
         "unreadable (Input/output error): not uploaded"},
        {"huge",
         [](const fs::path& path) {
             WriteFile(path, "");
             fs::resize_file(path, 5ull << 30); // sparse
         },
         "5368709120 bytes, more than the "},
    };
    if (::geteuid() != 0) // root reads any file
        kinds.push_back({"unreadable",
                         [](const fs::path& path) {
                             WriteFile(path, std::string(100, 'x'));
                             fs::permissions(path, fs::perms::none);
                         },
                         "unreadable (Permission denied): not uploaded"});
    for (const Kind& kind : kinds)
    {
        const std::string strBoardFile = std::string("SCv4_") + kind.szKind + ".TSK";
        const std::string strAcceptorFile = std::string(kind.szKind) + "_SCN66.bin";
        kind.make(m_folder / strBoardFile);
        kind.make(m_folder / strAcceptorFile);
        struct Run
        {
            std::vector<std::string> args;
            std::string strFile;
            int nExit;
            const char* szLastLine;
        };
        const Run runs[] = {
            {{"-SecurityModuleUpload", strBoardFile}, strBoardFile, 1060 & 0xFF,
             "ERROR: Security Module Firmware Upload Failed!"},
            {{"-SCN66", strAcceptorFile, "-CreateSuccFile", "ok.txt"}, strAcceptorFile, 1080 & 0xFF,
             "ERROR: Bill Acceptor Firmware File Refused, Nothing Uploaded"},
        };
        for (const Run& run : runs)
        {
            SCOPED_TRACE(run.strFile);
            StartAgain(run.args);
            EXPECT_EQ(Finish(), run.nExit);
            EXPECT_TRUE(Printed("ERROR: File " + run.strFile + " is " + kind.strWhy)) << m_strOut;
            EXPECT_EQ(LastLine(), run.szLastLine) << m_strOut;
            EXPECT_EQ(UsbBoardSim::BoardLoader().nStarts, 0);
            EXPECT_EQ(UsbBoardSim::AcceptorLoader().nEntries, 0);
            EXPECT_FALSE(Printed("Count 2")) << m_strOut; // a refusal is not tried again
            EXPECT_FALSE(fs::exists(m_folder / "ok.txt"));
        }
    }
}

// A board upload the command line asked for and that failed ends with its ERROR: line,
// after the link has closed, with nothing sent to the loader: a file that holds no
// firmware, an alternate file whose name does not suit the board (an "A" model board
// takes the alternate file), a wrong sum.
TEST_F(PellwickProgram, AFailedBoardUploadEndsWithItsErrorLine)
{
    UsbBoardSim::SetBoardAnswer("Z5", "z5DRA");
    WriteFile(m_folder / "SCv4_small.TSK", TskImage(200, 4));
    WriteFile(m_folder / "wrongname.TSK", TskImage(200, 5));
    WriteFile(m_folder / "SCv4_empty.TSK", "");
    WriteFile(m_folder / "SCv4_two.TSK", std::string(2, '\0'));
    std::string strWrongSum = TskImage(200, 6);
    strWrongSum.back() = static_cast<char>(strWrongSum.back() ^ 1);
    WriteFile(m_folder / "SCv4_sum.TSK", strWrongSum);
    struct Case
    {
        std::vector<std::string> args;
        const char* szPrinted;
    };
    const Case cases[] = {
        {{"-SecurityModuleUpload", "SCv4_small.TSK", "-AltInputFile", "wrongname.TSK"},
         "ERROR: File name does not match device type!"},
        {{"-SecurityModuleUpload", "SCv4_small.TSK", "-AltInputFile", "SCv4_empty.TSK"},
         "ERROR: File SCv4_empty.TSK is 0 bytes, less than one 60-byte packet the Security Module takes"},
        {{"-SecurityModuleUpload", "SCv4_small.TSK", "-AltInputFile", "SCv4_two.TSK"},
         "ERROR: File SCv4_two.TSK is 2 bytes, less than one 60-byte packet the Security Module takes"},
        {{"-SecurityModuleUpload", "SCv4_small.TSK", "-AltInputFile", "SCv4_sum.TSK"}, "INVALID File Checksum"},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.szPrinted);
        StartAgain(c.args);
        EXPECT_EQ(Finish(), 1060 & 0xFF);
        EXPECT_TRUE(Printed(c.szPrinted)) << m_strOut;
        EXPECT_TRUE(Printed("Upload Failed!\r\nUSB Shutdown")) << m_strOut;
        EXPECT_EQ(LastLine(), "ERROR: Security Module Firmware Upload Failed!") << m_strOut;
        EXPECT_EQ(UsbBoardSim::BoardLoader().nStarts, 0);
    }
}

TEST_F(PellwickProgram, BoardUploadFromTheMenuAsksUntilTheNameFits)
{
    const std::string strFile = TskImage(200, 8);
    WriteFile(m_folder / "SCv4_3.TSK", strFile);
    Start({});
    Answer("Enter Function :", "1");
    Answer("Enter Function :", "1");
    Answer("Enter File Name :", "SCv3_3.TSK");
    ASSERT_TRUE(WaitFor("ERROR: File name does not match device type!"));
    Answer("Enter File Name :", "SCv4_3.TSK");
    ASSERT_TRUE(WaitFor("Security Module Upload Complete."));
    EXPECT_EQ(Finish(), 0);
    EXPECT_TRUE(WaitForUpload(strFile.size()));
    EXPECT_EQ(UsbBoardSim::BoardLoader().image, ProgramBytes(strFile));
}

TEST_F(PellwickProgram, BillAcceptorMenuTakesTheOverrideFileFirst)
{
    UsbBoardSim::SetPeripheralAnswer("BG", {ProgramBytes("bGSC ")});
    m_workFolder = m_folder / "Bin";
    const fs::path override = m_folder / "Flash-BillAcceptor" / "Firmware" / "Override";
    fs::create_directories(override);
    fs::create_directories(m_workFolder);
    WriteFile(override / "ab.bin", std::string(40, 'O'));
    WriteFile(m_workFolder / "ab.bin", std::string(40, 'C'));
    Start({});
    ASSERT_TRUE(WaitFor("Bill Acceptor SC66-EUR:123-045"));
    Answer("Enter Function :", "2");
    Answer("Enter Function :", "1");
    Answer("Enter File Name :", "ab.txt");
    ASSERT_TRUE(WaitFor("ERROR: Invalid file type, not BIN format"));
    Answer("Enter File Name :", "SCN66_x.bin");
    ASSERT_TRUE(WaitFor("Error, Can not find File"));
    ASSERT_TRUE(WaitFor("Bill Acceptor Upload Failed!"));
    Answer("Press enter key to continue", "");
    Answer("Enter Function :", "1");
    Answer("Enter File Name :", "ab.bin");
    ASSERT_TRUE(WaitFor("Bill Acceptor Upload Complete."));
    Answer("Press enter key to continue", "");
    Answer("Enter Function :", "X");
    Answer("Enter Function :", "X");
    EXPECT_EQ(Finish(), 0);
    EXPECT_EQ(UsbBoardSim::AcceptorLoader().image, ProgramBytes(std::string(40, 'O') + std::string(24, '\0')));
}

TEST_F(PellwickProgram, BillAcceptorUploadFromTheCommandLine)
{
    // An SCN66 acceptor of application 123 and variant 045 takes both newer files, the
    // second after the wait, and the success file tells it.
    WriteFile(m_folder / "SCN_APP_0124.bin", std::string(70, 'a'));
    WriteFile(m_folder / "SCN66_VAR_0046.bin", std::string(33, 'v'));
    Start({"-SCN66_APP", "SCN_APP_0124.bin", "-SCN66_VAR", "SCN66_VAR_0046.bin", "-CreateSuccFile", "ok.txt"});
    EXPECT_EQ(Finish(), 0);
    EXPECT_TRUE(Printed("Application Update Required")) << m_strOut;
    EXPECT_TRUE(Printed("Waiting for Previous Upload")) << m_strOut;
    EXPECT_TRUE(Printed("Bill Acceptor Upload Complete.")) << m_strOut;
    EXPECT_EQ(UsbBoardSim::AcceptorLoader().nEntries, 2);
    EXPECT_EQ(UsbBoardSim::AcceptorLoader().image, ProgramBytes(std::string(33, 'v') + std::string(31, '\0')));
    EXPECT_TRUE(fs::exists(m_folder / "ok.txt"));
}

// The files named are read once, when they are checked before the acceptor is asked
// anything, and those bytes go out: a variant file that changes on disk after the check
// (here cut to less than a block while the application goes out) neither leaves the
// acceptor with its application flashed and "Nothing Uploaded" said, nor sends other bytes
// than those checked.
TEST_F(PellwickProgram, AnAcceptorFileChangedAfterItsCheckGoesOutAsItWasChecked)
{
    WriteFile(m_folder / "SCN_APP_0124.bin", std::string(70, 'a'));
    WriteFile(m_folder / "SCN66_VAR_0046.bin", std::string(33, 'v'));
    Start({"-SCN66_APP", "SCN_APP_0124.bin", "-SCN66_VAR", "SCN66_VAR_0046.bin", "-CreateSuccFile", "ok.txt"});
    ASSERT_TRUE(WaitFor("Comparing BA Application Version")) << m_strOut;
    WriteFile(m_folder / "SCN66_VAR_0046.bin", std::string(31, 'x'));
    EXPECT_EQ(Finish(), 0);
    EXPECT_TRUE(Printed("Bill Acceptor Upload Complete.")) << m_strOut;
    EXPECT_FALSE(Printed("Nothing Uploaded")) << m_strOut;
    EXPECT_EQ(UsbBoardSim::AcceptorLoader().nEntries, 2);
    EXPECT_EQ(UsbBoardSim::AcceptorLoader().image, ProgramBytes(std::string(33, 'v') + std::string(31, '\0')));
    EXPECT_TRUE(fs::exists(m_folder / "ok.txt"));
}

// An acceptor that takes every block and then answers nothing cannot be read back: nothing
// confirms the upload, which fails, with no success file.
TEST_F(PellwickProgram, AnAcceptorSilentAfterItsUploadFailsIt)
{
    WriteFile(m_folder / "SCN_APP_0124.bin", std::string(70, 'a'));
    UsbBoardSim::AcceptorSilentAfterLoader();
    Start({"-SCN66_APP", "SCN_APP_0124.bin", "-CreateSuccFile", "ok.txt"});
    EXPECT_EQ(Finish(), 1070 & 0xFF);
    EXPECT_EQ(UsbBoardSim::AcceptorLoader().nExits, 1);
    EXPECT_TRUE(Printed("ERROR: Bill Acceptor Not Answering After Its Upload, Upload Failed")) << m_strOut;
    EXPECT_EQ(LastLine(), "ERROR: Bill Acceptor Firmware Upload Failed!") << m_strOut;
    EXPECT_FALSE(Printed("Upload Complete")) << m_strOut;
    EXPECT_FALSE(Printed("Success File")) << m_strOut;
    EXPECT_FALSE(fs::exists(m_folder / "ok.txt"));
}

// Nothing is flashed and no success file made when the files named do not suit the
// acceptor or do not fit it; an acceptor that already holds the files' versions is up to
// date, which the success file tells as well.
TEST_F(PellwickProgram, BillAcceptorUploadsThatSendNothing)
{
    WriteFile(m_folder / "small_SC83.bin", std::string(64, 's'));
    WriteFile(m_folder / "big_SCN66.bin", std::string(600000, 'b'));
    WriteFile(m_folder / "SCN_APP_0123.bin", std::string(64, 'a'));
    WriteFile(m_folder / "empty_SCN66.bin", "");
    WriteFile(m_folder / "SCN66_VAR_0046.bin", std::string(31, 'v'));
    struct Case
    {
        const char* szName;
        std::vector<std::string> args;
        int nExit;
        const char* szPrinted;
        const char* szLastLine;
        bool bSuccessFile;
    };
    const Case cases[] = {
        {"another family's file", {"-SC83", "small_SC83.bin", "-CreateSuccFile", "succ.txt"}, 1090 & 0xFF,
         "ERROR: No Firmware File Named for the Connected SCN66 Bill Acceptor",
         "ERROR: No Bill Acceptor Firmware File for the Connected Acceptor, Nothing Uploaded", false},
        {"larger than the acceptor takes", {"-SCN66", "big_SCN66.bin", "-CreateSuccFile", "succ.txt"}, 1080 & 0xFF,
         "ERROR: File big_SCN66.bin is 600000 bytes, more than the 524288 bytes the Bill Acceptor takes",
         "ERROR: Bill Acceptor Firmware File Refused, Nothing Uploaded", false},
        {"an empty file", {"-SCN66", "empty_SCN66.bin", "-CreateSuccFile", "succ.txt"}, 1080 & 0xFF,
         "ERROR: File empty_SCN66.bin is 0 bytes, less than one 32-byte block the Bill Acceptor takes",
         "ERROR: Bill Acceptor Firmware File Refused, Nothing Uploaded", false},
        {"less than a block", {"-SCN66_VAR", "SCN66_VAR_0046.bin", "-CreateSuccFile", "succ.txt"}, 1080 & 0xFF,
         "ERROR: File SCN66_VAR_0046.bin is 31 bytes, less than one 32-byte block the Bill Acceptor takes",
         "ERROR: Bill Acceptor Firmware File Refused, Nothing Uploaded", false},
        {"up to date", {"-SCN66_APP", "SCN_APP_0123.bin", "-CreateSuccFile", "succ.txt"}, 0,
         "Bill Acceptor Firmware Up To Date, Nothing Uploaded.", "USB Shutdown", true},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.szName);
        fs::remove(m_folder / "succ.txt");
        StartAgain(c.args);
        EXPECT_EQ(Finish(), c.nExit);
        EXPECT_TRUE(Printed(c.szPrinted)) << m_strOut;
        EXPECT_EQ(LastLine(), c.szLastLine) << m_strOut;
        EXPECT_FALSE(Printed("Upload Complete")) << m_strOut;
        EXPECT_FALSE(Printed("Count 2")) << m_strOut; // a refusal is not tried again
        EXPECT_EQ(UsbBoardSim::AcceptorLoader().nEntries, 0);
        EXPECT_EQ(fs::exists(m_folder / "succ.txt"), c.bSuccessFile);
    }
}

// Every acceptor file named is checked before the acceptor is asked anything: an empty file
// of another family than the connected acceptor's refuses the run, and no upload is tried.
TEST_F(PellwickProgram, AnEmptyAcceptorFileIsRefusedBeforeTheAcceptorIsAsked)
{
    WriteFile(m_folder / "SCN_APP_0124.bin", std::string(64, 'a'));
    WriteFile(m_folder / "empty_SC83.bin", "");
    StartAgain({"-SCN66_APP", "SCN_APP_0124.bin", "-SC83", "empty_SC83.bin", "-CreateSuccFile", "succ.txt"});
    EXPECT_EQ(Finish(), 1080 & 0xFF);
    EXPECT_TRUE(Printed("ERROR: File empty_SC83.bin is 0 bytes, less than one 32-byte block the Bill Acceptor takes"))
        << m_strOut;
    EXPECT_EQ(LastLine(), "ERROR: Bill Acceptor Firmware File Refused, Nothing Uploaded") << m_strOut;
    EXPECT_EQ(Count(CommandsSent(), "S1"), 1); // the start-up's reset only: no upload began
    EXPECT_EQ(UsbBoardSim::AcceptorLoader().nEntries, 0);
    EXPECT_FALSE(fs::exists(m_folder / "succ.txt"));
}

// The board that laneboard serves answers the service console, so every menu can be
// reached; a reply that comes but does not read is named, not taken for silence.
TEST_F(PellwickProgram, TheLaneBoardsBoardAnswersTheConsole)
{
    UsbBoardSim::StopServing();
    UsbBoardSim::Reset();
    LaneBoard::ScenarioPlayer::PrepareBoard();
    ASSERT_TRUE(UsbBoardSim::ServeBoard((m_folder / "board.sock").string()));
    StartAgain({"-GetVersion"});
    EXPECT_EQ(Finish(), 0);
    EXPECT_TRUE(Printed("\n1.9.0  02/05/2015")) << m_strOut;
    EXPECT_EQ(Count(UsbBoardSim::BoardRequests(), "Z2"), 1);

    StartAgain({});
    ASSERT_TRUE(WaitFor("Security Module Version 04.66 12/17/2026-DRB, Checksum 1A2B Valid"));
    for (const char* szMenu : {"1", "2", "3", "4"})
    {
        Answer("Enter Function :", szMenu);
        ASSERT_TRUE(WaitFor("Functions Menu")) << szMenu;
        Answer("Enter Function :", "X");
    }
    Answer("Enter Function :", "X");
    EXPECT_EQ(Finish(), 0);

    // The board's old short reply: refused six times, and the last line says why.
    UsbBoardSim::SetBoardVersion("0102");
    const int nAsked = Count(UsbBoardSim::BoardRequests(), "Z2");
    StartAgain({"-GetVersion"});
    EXPECT_EQ(Finish(), 1020 & 0xFF);
    EXPECT_EQ(Count(UsbBoardSim::BoardRequests(), "Z2"), nAsked + 6);
    EXPECT_EQ(LastLine(), "ERROR: Security Module Version Request Failed! The board's reply \"z20102\" is not a "
                          "version (z2 and twelve characters).")
        << m_strOut;
    const std::string strLog = ReadFile(m_folder / "Utility01.txt");
    EXPECT_NE(strLog.find("ERROR: Version Reply Refused \"z20102\"\n"), std::string::npos) << strLog;
    EXPECT_EQ(strLog.find("Version Request Time-out"), std::string::npos) << strLog;
}

TEST_F(PellwickProgram, TestDispenseAfterACassetteWasTakenOut)
{
    UsbBoardSim::SetNoteDispenserCassettes("A?C");
    Start({});
    Answer("Enter Function :", "3");
    Answer("Enter Function :", "4");
    ASSERT_TRUE(WaitFor("Cassettes Found A?C"));
    ASSERT_TRUE(WaitFor("Remove any Cassette and press enter key, X - exit function"));
    UsbBoardSim::SetNoteDispenserCassettes("??C");
    Type("\n");
    ASSERT_TRUE(WaitFor("Replace removed cassette"));
    UsbBoardSim::SetNoteDispenserCassettes("A?C");
    Answer("Press enter key to continue", "");
    Answer("Enter Number of bills from cassette A :", "2");
    Answer("Enter Number of bills from cassette C :", "0");
    ASSERT_TRUE(WaitFor("Cassette A Dispensed 002, Rejected 000"));
    Answer("Dispense More :", "n");
    Answer("Press enter key to continue", "");
    Answer("Enter Function :", "X");
    Answer("Enter Function :", "X");
    EXPECT_EQ(Finish(), 0);
    EXPECT_FALSE(Printed("from cassette ?")) << m_strOut;
    EXPECT_EQ(Count(CommandsSent(), "D38B\x1C" "1\x1C" "A002"), 1);
}

TEST_F(PellwickProgram, NoteDispenserSwitchesEndTheRun)
{
    std::vector<uint8_t> counters(176, 0);
    UsbBoardSim::SetNoteDispenserAnswers(std::vector<uint8_t>(64, 0), counters);
    UsbBoardSim::SetDispenseHistory("01/02/15", {{2, 0, 1, 0, 0, 3, 0}});
    Start({"-BrannockReportLog", "-GetVersion"});
    EXPECT_EQ(Finish(), 0);
    EXPECT_TRUE(Printed("Creating Log File ./BrannockLogFile")) << m_strOut;
    EXPECT_FALSE(Printed("Get Version Parameter Found")) << m_strOut; // the run ended first
    EXPECT_EQ(ReadFile(m_folder / "BrannockHistoryLogFile.txt"), "2,0,1,3,0,0000\n");

    const time_t now = std::time(nullptr);
    char szDate[32];
    std::strftime(szDate, sizeof(szDate), "%x", std::localtime(&now));
    StartAgain({"-BrannockClearHistorytLog"});
    EXPECT_EQ(Finish(), 0);
    EXPECT_TRUE(Printed("History Log Clear Complete")) << m_strOut;
    EXPECT_EQ(Count(UsbBoardSim::BoardRequests(), std::string("ZI") + std::string(szDate).substr(0, 8)), 1);

    // Board 465 keeps no history: the report switch writes the log file only.
    fs::remove(m_folder / "BrannockHistoryLogFile.txt");
    ScriptBoard("0465", '2');
    StartAgain({"-BrannockReportLog"});
    EXPECT_EQ(Finish(), 0);
    EXPECT_TRUE(Printed("Creating Log File ./BrannockLogFile")) << m_strOut;
    EXPECT_FALSE(fs::exists(m_folder / "BrannockHistoryLogFile.txt"));
}
