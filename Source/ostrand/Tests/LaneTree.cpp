#include "LaneTree.h"

#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <stdexcept>

#include <fcntl.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>
#include <utime.h>

#include "OstrandState.h"
#include "../../Framework/Thessel/Tests/ScratchFolder.h"

namespace
{

void MakeFolders(const std::string& strPath)
{
    for (size_t nSlash = strPath.find('/', 1); ; nSlash = strPath.find('/', nSlash + 1))
    {
        mkdir(strPath.substr(0, nSlash).c_str(), 0777);
        if (nSlash == std::string::npos)
            return;
    }
}

} // namespace

LaneTree::LaneTree()
{
    m_strBase = MakeScratchFolder("ostrand_test_");
    m_strRoot = m_strBase + "/lane";
    m_strAppData = m_strBase + "/appdata";
    for (const char* szFolder : {"/Bin", "/Version", "/Config/Shared", "/Logs", "/Capture"})
        MakeFolders(m_strRoot + szFolder);
    MakeFolders(m_strAppData + "/user/vesk");
}

LaneTree::~LaneTree()
{
    std::error_code ignored;
    std::filesystem::remove_all(m_strBase, ignored);
}

bool LaneTree::Remove(const std::string& strRelative) const
{
    std::error_code error;
    const std::uintmax_t nRemoved = std::filesystem::remove_all(m_strRoot + "/" + strRelative, error);
    return !error && nRemoved != 0;
}

void LaneTree::Write(const std::string& strRelative, const std::string& strText) const
{
    const std::string strPath = m_strRoot + "/" + strRelative;
    MakeFolders(strPath.substr(0, strPath.rfind('/')));
    std::ofstream(strPath) << strText;
}

std::string LaneTree::Read(const std::string& strPath)
{
    std::ifstream stFile(strPath);
    std::ostringstream stText;
    stText << stFile.rdbuf();
    return stText.str();
}

void LaneTree::SetScript(const std::vector<std::string>& rules) const
{
    std::ofstream stScript(m_strBase + "/hostrin.script");
    for (const std::string& strRule : rules)
        stScript << strRule << '\n';
}

void LaneTree::SetFamily(const std::string& strFamily, const std::string& strCurrency) const
{
    const std::string strCurrencyLine = strCurrency.empty() ? "" : "LocalCurrency=" + strCurrency + "\n";
    Write("Config/SystemConfig.ini", "[SystemConfig]\nLaneHardwareFamily=" + strFamily + "\n" + strCurrencyLine +
                                         "[CashHardwareSupport]\nEnableCashHardwareSupport=true\n"
                                         "EnableDirectConnectedCashDevices=true\n");
}

void LaneTree::SetTime(const std::string& strRelative, long nTime) const
{
    const utimbuf times{static_cast<time_t>(nTime), static_cast<time_t>(nTime)};
    if (utime(Path(strRelative).c_str(), &times) != 0)
        throw std::runtime_error("cannot set the time of " + strRelative);
}

bool LaneTree::Exists(const std::string& strRelative) const
{
    struct stat status;
    return stat(Path(strRelative).c_str(), &status) == 0;
}

std::vector<std::string> LaneTree::Calls() const
{
    return Lines(Read(LogFile()));
}

void LaneTree::Enter() const
{
    ResetOstrandStateForTests();
    setenv("LANE_HOME", m_strRoot.c_str(), 1);
    setenv("MORV_APP_DATA", m_strAppData.c_str(), 1);
    setenv("HOSTRIN_SCRIPT", (m_strBase + "/hostrin.script").c_str(), 1);
    setenv("HOSTRIN_LOG", LogFile().c_str(), 1);
    setenv("OSTRAND_TEST_TIME_SCALE", "0.001", 1);
    if (chdir((m_strRoot + "/Bin").c_str()) != 0)
        throw std::runtime_error("no Bin folder");
    sRoot = m_strRoot;
}

ProgramRun LaneTree::Run(const std::vector<std::string>& arguments, const char* szTimeScale,
                         const std::vector<std::string>& unset) const
{
    std::remove(LogFile().c_str());
    const std::string strOutputPath = m_strBase + "/stdout.txt";
    const pid_t nChild = fork();
    if (nChild == 0)
    {
        Enter();
        setenv("OSTRAND_TEST_TIME_SCALE", szTimeScale, 1);
        for (const std::string& strName : unset)
            unsetenv(strName.c_str());
        const int fdOutput = open(strOutputPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
        dup2(fdOutput, STDOUT_FILENO);
        std::vector<char*> argv{const_cast<char*>(OSTRAND_BINARY)};
        for (const std::string& strArgument : arguments)
            argv.push_back(const_cast<char*>(strArgument.c_str()));
        argv.push_back(nullptr);
        execv(OSTRAND_BINARY, argv.data());
        _exit(127);
    }
    ProgramRun run;
    int nWaitStatus = 0;
    if (nChild > 0 && waitpid(nChild, &nWaitStatus, 0) == nChild && WIFEXITED(nWaitStatus))
        run.nStatus = WEXITSTATUS(nWaitStatus);
    run.strOutput = Read(strOutputPath);
    run.calls = Calls();
    return run;
}

std::vector<std::string> Lines(const std::string& strText)
{
    std::vector<std::string> lines;
    std::istringstream stText(strText);
    std::string strLine;
    while (std::getline(stText, strLine))
        lines.push_back(strLine);
    return lines;
}

int CountLinesStartingWith(const std::string& strText, const std::string& strPrefix)
{
    int nCount = 0;
    for (const std::string& strLine : Lines(strText))
        nCount += strLine.compare(0, strPrefix.size(), strPrefix) == 0 ? 1 : 0;
    return nCount;
}

std::vector<std::string> InitializedAnswers()
{
    std::vector<std::string> rules;
    for (const char* szMedia : {"Coin", "Note"})
    {
        for (const char* szType : {"ACCEPTOR", "DISPENSER"})
        {
            rules.push_back(std::string("RetrieveCashDeviceStatusProperty|") + szMedia + "/" + szType +
                            "_AND_DONT_CARE/Initialized|0|2|CashDeviceManager|CashDeviceStatusProperty|Media=" + szMedia +
                            "~DeviceType=" + szType + "~Property=Initialized~Value=true");
        }
    }
    return rules;
}

std::string VersionAnswer(const std::string& strCommand, const std::string& strSource, const std::string& strVersion,
                          int nTimes)
{
    return "SendCashMachineCommands|" + strCommand + "|" + std::to_string(nTimes) + "|3|" + strSource +
           "|Version|VersionInfo=" + strVersion + "~";
}

std::string OutcomeAnswer(const std::string& strCall, const std::string& strArgument, const std::string& strMarker)
{
    return strCall + "|" + strArgument + "|0|2|CashDeviceManager|CMC_CASH_HARDWARE_MESSAGE|" + strMarker;
}
