// lanehost as a child process on a copy of the repository's lane tree with the cash machine
// and the note recycler handler, its comm thread a client of a server on 127.0.0.1: the
// lane of the kill tests. Every tender adds its amount to "/PersistedCashData/Tendered" and
// one to "/PersistedCashData/Tenders" in the save of its booking, every device error the
// application hears one to "/PersistedCashData/Errors"; the lane is killed
// (SIGKILL) and started again on the same files.
#pragma once

#include <fcntl.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <map>
#include <string>

#include <gtest/gtest.h>

#include "LaneTreeFiles.h"
#include "NoteRecycler/NoteRecyclerLaneTree.h"

namespace NoteRecyclerTesting
{

class LanehostRecyclerLane
{
public:
    // A fresh tree in the temporary folder, the handler's server at nServerPort. With
    // bEnableOnConnect the lane enables the acceptor whenever its link comes up, as a lane
    // that takes notes at once does.
    LanehostRecyclerLane(const std::string& strName, int nServerPort, bool bEnableOnConnect)
        : m_tree(std::filesystem::temp_directory_path() / (strName + "-" + std::to_string(::getpid())))
    {
        namespace fs = std::filesystem;
        fs::remove_all(m_tree);
        fs::create_directories(m_tree / "Bin");
        fs::create_directories(m_tree / "Capture");
        fs::copy(fs::path(LANE_SOURCE_DIR) / "Config", m_tree / "Config", fs::copy_options::recursive);
        fs::copy(fs::path(LANE_SOURCE_DIR) / "Shared", m_tree / "Shared", fs::copy_options::recursive);
        LaneTreeFiles::Write(m_tree / "SystemConfig.ini", "[SystemConfig]\nSTORE_NUM=1\nPESKIDENTIFIER=1\n");
        const fs::path lane = m_tree / "Config" / "Lane";
        std::map<std::string, std::string> texts = RecyclerLaneTexts(nServerPort, "");
        std::string& strTable = texts["CashTable"];
        const auto replace = [&](const std::string& strOld, const std::string& strNew) {
            const size_t nAt = strTable.find(strOld);
            ASSERT_NE(std::string::npos, nAt) << strOld;
            strTable.replace(nAt, strOld.size(), strNew);
        };
        replace(TellTop("DEVICE_DATA_RECEIVED_PACKET_ID", "TENDER", "Amount"),
                "<StateAction Trigger=\"DEVICE_DATA_RECEIVED_PACKET_ID\">" + CountItem(1, "Tendered", true) +
                    CountItem(2, "Tenders", false) + "</StateAction>");
        replace(TellTop("DEVICE_ERROR_PACKET_ID", "ERROR", "ErrorMessage"),
                "<StateAction Trigger=\"DEVICE_ERROR_PACKET_ID\">" + CountItem(1, "Errors", false) + "</StateAction>");
        if (bEnableOnConnect)
        {
            const std::string strPassOn = CashBoardTree::PassOn("QUOR_COMM_CONNECTED");
            replace(strPassOn, strPassOn.substr(0, strPassOn.size() - std::string("</StateAction>").size()) +
                                   "<ActionItem Index=\"2\"><ActionRef>Request</ActionRef><ActionData><Data Name=\"Media\">"
                                   "<Value></Value></Data><Data Name=\"DeviceClass\"><Value>Bnr</Value></Data>"
                                   "<Data Name=\"FunctionSpecifier\"><Value>ACCEPTOR_OR_DISPENSER</Value></Data>"
                                   "<Data Name=\"Request\"><Value>EnableAcceptor</Value></Data>"
                                   "<Data Name=\"ExtraData\"><Value></Value></Data></ActionData></ActionItem></StateAction>");
        }
        std::string strCatalogue;
        for (const char* szName : {"DeviceConfig", "CashActions", "CashTable", "CashFilters", "CashDevices"})
        {
            LaneTreeFiles::Write(lane / (std::string(szName) + ".xml"), texts[szName]);
            strCatalogue += std::string("<Config Name=\"") + szName +
                            "\"><ConfigType>Structural</ConfigType><LoadSource><SourceType>File</SourceType>"
                            "<SourceLocations><SrcPath>..\\Config\\Lane\\" +
                            szName + ".xml</SrcPath></SourceLocations></LoadSource></Config>";
        }
        LaneTreeFiles::Insert(lane / "LaneCatalogue.xml", "</TarviaConfig>", strCatalogue);
        LaneTreeFiles::Write(lane / "CommConfig.xml", texts["CommConfig"]);
        std::string strLoad = texts["LoadConfig"];
        strLoad.replace(strLoad.find("<ThreadChildList UniqueName=\"Top\">"),
                        std::string("<ThreadChildList UniqueName=\"Top\">").size(),
                        "<ThreadChildList UniqueName=\"FrameworkLoader\">" +
                            CashBoardTree::Child("ObjectManager", "torvik.dll", "CreateNewObjectManagerThread", "", "Framework") +
                            "</ThreadChildList><ThreadChildList UniqueName=\"ObjectManager\">" +
                            CashBoardTree::Child("Capture", "torvik.dll", "CreateNewCaptureThread", "CaptureConfig", "Framework"));
        LaneTreeFiles::Write(lane / "LoadConfig.xml", strLoad);
        LaneTreeFiles::Insert(lane / "FactoryConfig.xml", "</FactoryConfig>",
                              "<Factory name=\"WendralFactory\"><LibraryPath>wendral.dll</LibraryPath>"
                              "<ComponentClassFactory>CreateNewWendralFactory</ComponentClassFactory></Factory>");
        const fs::path options = m_tree / "Config" / "Personalizations" / "LaneOptions.xml";
        LaneTreeFiles::Replace(options, "<Config Name=\"DisableStateCachingFunction\"><Value>false</Value>",
                               "<Config Name=\"DisableStateCachingFunction\"><Value>true</Value>");
        LaneTreeFiles::Write(PersistedPath(), "<PersistedCashData/>");
    }

    ~LanehostRecyclerLane()
    {
        Kill();
        if (!::testing::Test::HasFailure())
            std::filesystem::remove_all(m_tree);
        else
            std::printf("The lane tree of the failed test is kept: %s\n", m_tree.c_str());
    }

    const std::filesystem::path& Tree() const { return m_tree; }
    std::filesystem::path PersistedPath() const { return m_tree / "Config" / "PersistedCashData.xml"; }
    int Runs() const { return m_nRuns; }
    std::string Output() const { return LaneTreeFiles::Read(m_tree / ("out-" + std::to_string(m_nRuns) + ".txt")); }

    // Starts lanehost on the tree; its output goes to a file of the run.
    void Start()
    {
        ++m_nRuns;
        const std::string strOut = (m_tree / ("out-" + std::to_string(m_nRuns) + ".txt")).string();
        const std::string strConfig = (m_tree / "Config").string();
        const std::string strBin = (m_tree / "Bin").string();
        m_pid = ::fork();
        ASSERT_GE(m_pid, 0);
        if (m_pid == 0)
        {
            const int nOut = ::open(strOut.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
            ::dup2(nOut, 1);
            ::dup2(nOut, 2);
            if (::chdir(strBin.c_str()) != 0)
                ::_exit(126);
            ::execl(LANEHOST_PROGRAM, LANEHOST_PROGRAM, strConfig.c_str(), static_cast<char*>(nullptr));
            ::_exit(127);
        }
    }

    void Kill()
    {
        if (m_pid <= 0)
            return;
        ::kill(m_pid, SIGKILL);
        ::waitpid(m_pid, nullptr, 0);
        m_pid = -1;
    }

    // A number the bookings hold ("Tendered", "Tenders" or "Errors"); -1 when the file is
    // not a whole document, 0 before the first booking.
    long long Booked(const std::string& strName) const
    {
        std::string strFile = LaneTreeFiles::Read(PersistedPath());
        const size_t nFirst = strFile.find_first_not_of(" \t\r\n");
        const size_t nLast = strFile.find_last_not_of(" \t\r\n");
        strFile = nFirst == std::string::npos ? "" : strFile.substr(nFirst, nLast - nFirst + 1);
        if (strFile.compare(0, 5, "<?xml") == 0)
        {
            const size_t nEnd = strFile.find("?>");
            const size_t nRoot = nEnd == std::string::npos ? nEnd : strFile.find_first_not_of(" \t\r\n", nEnd + 2);
            strFile = nRoot == std::string::npos ? "" : strFile.substr(nRoot);
        }
        const std::string strClose = "</PersistedCashData>";
        const bool bWhole = strFile == "<PersistedCashData/>" ||
                            (strFile.compare(0, 19, "<PersistedCashData>") == 0 && strFile.size() >= 19 + strClose.size() &&
                             strFile.compare(strFile.size() - strClose.size(), strClose.size(), strClose) == 0);
        if (!bWhole)
            return -1;
        const size_t nAt = strFile.find("<" + strName + ">");
        if (nAt == std::string::npos)
            return 0;
        return std::stoll(strFile.substr(nAt + strName.size() + 2));
    }

private:
    static std::string CountItem(int nIndex, const std::string& strName, bool bAmount)
    {
        return "<ActionItem Index=\"" + std::to_string(nIndex) +
               "\"><ActionRef>Count</ActionRef><ActionData><Data Name=\"ContainerName\"><Value>PersistedCashData</Value>"
               "</Data><Data Name=\"XPathQuery\"><Value>/PersistedCashData/" +
               strName + "</Value></Data>" +
               (bAmount ? "<Data Name=\"Value\" SourceType=\"EVENTPACKETPROPERTY\"><Value>Amount</Value></Data>"
                        : "<Data Name=\"Value\"><Value>1</Value></Data>") +
               "</ActionData></ActionItem>";
    }

    std::filesystem::path m_tree;
    pid_t m_pid = -1;
    int m_nRuns = 0;
};

} // namespace NoteRecyclerTesting
