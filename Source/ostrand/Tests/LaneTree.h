// A fresh lane tree for one test: the lane root (LANE_HOME) with Bin/ as the working
// folder and Version/, Config/Shared/, Logs/, Capture/ beside it, an application data
// folder (MORV_APP_DATA) with user/vesk/, and the access library stand-in's script and
// log. Runs the ostrand program in it, or points this process at it.
#pragma once

#include <string>
#include <vector>

struct ProgramRun
{
    int nStatus = -1;       // exit status, -1 when the program did not end normally
    std::string strOutput;  // standard output
    std::vector<std::string> calls; // the access library's log, one call a line
};

class LaneTree
{
public:
    LaneTree();
    ~LaneTree();
    LaneTree(const LaneTree&) = delete;
    LaneTree& operator=(const LaneTree&) = delete;

    const std::string& Root() const { return m_strRoot; }
    const std::string& AppData() const { return m_strAppData; }
    std::string VersionsFile() const { return m_strRoot + "/Version/HardwareVersions.Ini"; }
    std::string PropertiesFile() const { return m_strAppData + "/user/vesk/laneConfig.properties"; }
    std::string SecModInfoFile() const { return m_strRoot + "/Config/Shared/SecModInfo.xml"; }
    std::string LogFile() const { return m_strBase + "/hostrin.log"; }

    // strRelative below the lane root; folders are made as needed.
    void Write(const std::string& strRelative, const std::string& strText) const;
    static std::string Read(const std::string& strPath);
    // strRelative below the lane root removed with all it holds; false when it was not
    // there or could not be removed.
    bool Remove(const std::string& strRelative) const;
    // The stand-in's script (see Hostrin.cpp), one rule a line.
    void SetScript(const std::vector<std::string>& rules) const;
    // A SystemConfig.ini that enables the directly connected cash devices of strFamily,
    // with strCurrency as "LocalCurrency" unless it is empty.
    void SetFamily(const std::string& strFamily, const std::string& strCurrency = "") const;
    // Sets the modification time of strRelative (below the lane root).
    void SetTime(const std::string& strRelative, long nTime) const;
    std::string Path(const std::string& strRelative) const { return m_strRoot + "/" + strRelative; }
    bool Exists(const std::string& strRelative) const;
    std::vector<std::string> Calls() const;

    // Runs the program in Bin/ with the tree's environment less the variables named in
    // unset; its waits are scaled by szTimeScale (OSTRAND_TEST_TIME_SCALE).
    ProgramRun Run(const std::vector<std::string>& arguments, const char* szTimeScale = "0.001",
                   const std::vector<std::string>& unset = {}) const;
    // Points this process at the tree (working folder, environment, sRoot) and starts the
    // program-wide state afresh, as a new run of the program would.
    void Enter() const;

private:
    std::string m_strBase;
    std::string m_strRoot;
    std::string m_strAppData;
};

// Stand-in rules that answer every device's "Initialized" question with true.
std::vector<std::string> InitializedAnswers();
// A stand-in rule: strCommand (a SendCashMachineCommands name) brings strSource's version
// report with strVersion, at most nTimes times (0: always).
std::string VersionAnswer(const std::string& strCommand, const std::string& strSource, const std::string& strVersion,
                          int nTimes = 0);
// A stand-in rule: strArgument of SendCashDeviceCommandWithData or SendCashMachineCommands
// brings the cash device manager's hardware message strMarker.
std::string OutcomeAnswer(const std::string& strCall, const std::string& strArgument, const std::string& strMarker);

// Lines of a text, without their line ends.
std::vector<std::string> Lines(const std::string& strText);
// How many lines of strText begin with strPrefix.
int CountLinesStartingWith(const std::string& strText, const std::string& strPrefix);
