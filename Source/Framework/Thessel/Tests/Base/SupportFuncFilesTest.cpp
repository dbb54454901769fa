/*
 * Runs the SupportFunc helpers for paths, files, folders, commands and device ports, and then
 * SafeFileWriter's replacing and syncing of files, against real files below m_root. The inputs are
 * mostly Windows-style paths with backslashes and free letter case, and the tests check what
 * became of them on a case-sensitive file system. Results are read back through std::filesystem,
 * captured standard output, /proc and child processes rather than through the functions under test
 * alone. The device folder, the environment, standard output and open descriptors belong to the
 * whole process, so a test that changes or captures them sets them up itself and waits for them to
 * settle.
 */
#include "SupportFunc.h"

#include <gtest/gtest.h>

#include "HostSignals.h"
#include "LaneTreeTest.h"
#include "SafeFileWriter.h"

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <chrono>
#include <climits>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include <dirent.h>
#include <fcntl.h>
#include <pthread.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

namespace fs = std::filesystem;

namespace
{

// Relative paths in these tests start from Bin below m_root, so "..\\Config\\x" names
// m_root/Config/x and a bare "LANE.EXE" is looked up in Bin.
class SupportFuncFiles : public LaneTreeTest
{
protected:
    void TearDown() override
    {
        // The device folder is set by a static call and outlives the test object. Without this
        // reset a later test in the same process would look for devices below this test's tree.
        SupportFunc::SetDeviceFolder("/dev");
        LaneTreeTest::TearDown();
    }

    // A folder is read in no fixed order, so lists are compared after sorting. The order is by
    // bytes, which puts capitals before small letters.
    static std::vector<std::string> Sorted(const std::vector<zelkString>& vList)
    {
        std::vector<std::string> vSorted(vList.begin(), vList.end());
        std::sort(vSorted.begin(), vSorted.end());
        return vSorted;
    }

};

} // namespace

TEST_F(SupportFuncFiles, GetPlatformPathConvertsAndMatchesLetterCase)
{
    WriteFile(m_root / "Config" / "SystemConfig.ini", "");
    WriteFile(m_root / "Bin" / "Lane.exe", "");
    struct Case
    {
        std::string strPath;
        std::string strExpected;
    };
    // Names are matched folder by folder and take the spelling found on disk; from the first name
    // that is not found, the given spelling stays. So in "..\\config\\Missing\\NEW.txt" config
    // becomes Config, while Missing/NEW.txt is kept. White space around the path is dropped, a
    // closing separator is kept, and an empty path stays empty.
    const Case cases[] = {
        {"..\\CONFIG\\SystemConfig.INI", "../Config/SystemConfig.ini"},
        {" ..\\Capture\\New.log \t\r\n", "../Capture/New.log"},
        {"..\\Config\\SystemConfig.ini", "../Config/SystemConfig.ini"},
        {"../Config/SystemConfig.ini", "../Config/SystemConfig.ini"},
        {"..\\config\\Missing\\NEW.txt", "../Config/Missing/NEW.txt"},
        {"..\\extract\\", "../Extract/"},
        {"LANE.EXE", "Lane.exe"},
        {"", ""},
        {m_root.string() + "/CONFIG/systemconfig.INI", m_root.string() + "/Config/SystemConfig.ini"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(c.strExpected, SupportFunc::GetPlatformPath(c.strPath.c_str())) << "'" << c.strPath << "'";
}

TEST_F(SupportFuncFiles, GetPlatformPathMapsADriveLetterToItsLink)
{
    // Only one capture of standard output can be open at a time in gtest, so each one is ended by
    // GetCapturedStdout() before the next begins.
    testing::internal::CaptureStdout();
    const zelkString strDrive = SupportFunc::GetPlatformPath("C:\\Data\\x.txt");
    const std::string strDriveTrace = testing::internal::GetCapturedStdout();
    EXPECT_EQ("/c_drive/Data/x.txt", strDrive);
    // The first warning already shows forward slashes but still has the drive letter: separators
    // are converted before the drive is replaced. The letter is made small, so C: leads to
    // /c_drive.
    EXPECT_NE(std::string::npos,
              strDriveTrace.find("WARNING: GetLinuxPath() found a drive letter in the path: 'C:/Data/x.txt'\n"));
    EXPECT_NE(std::string::npos,
              strDriveTrace.find("WARNING: GetLinuxPath() replaced drive letter: '/c_drive/Data/x.txt'\n"));

    // Two letters before the colon are no drive. The path gets its forward slashes and a warning,
    // and is otherwise returned as it came.
    testing::internal::CaptureStdout();
    const zelkString strOther = SupportFunc::GetPlatformPath("ab:\\x");
    const std::string strOtherTrace = testing::internal::GetCapturedStdout();
    EXPECT_EQ("ab:/x", strOther);
    EXPECT_NE(std::string::npos,
              strOtherTrace.find("WARNING: GetLinuxPath() found unexpected characters (':\\') in the path: 'ab:/x'\n"));
}

TEST_F(SupportFuncFiles, StripPathFromFilename)
{
    // Both kinds of separator count. A path that ends in one has no name after it and comes back
    // whole, so "dir/" gives "dir/" and not an empty string.
    const std::pair<const char*, const char*> cases[] = {
        {"../a/b.txt", "b.txt"}, {"..\\a\\b.txt", "b.txt"}, {"b.txt", "b.txt"},
        {"dir/", "dir/"},        {"dir\\", "dir\\"},        {"", ""},
    };
    for (const auto& c : cases)
        EXPECT_EQ(c.second, SupportFunc::StripPathFromFilename(c.first)) << "'" << c.first << "'";
}

TEST_F(SupportFuncFiles, IsNameFormatWantsExactlyOneNameAndNoOtherConversion)
{
    // An accepted text can be handed to a printf-style call with one string argument. "%%" prints
    // a percent sign and takes no argument, so "100%%_%s" still has exactly one; a second %s,
    // another conversion or a lone % at the end is refused.
    const std::pair<const char*, bool> cases[] = {
        {"capture_%s.xml", true}, {"100%%_%s", true},  {"%s/%s.xml", false}, {"plain.xml", false},
        {"bad_%d_%s", false},     {"%s_%n", false},    {"name_%s%", false},  {"", false},
    };
    for (const auto& c : cases)
        EXPECT_EQ(c.second, SupportFunc::IsNameFormat(c.first)) << "'" << c.first << "'";
}

TEST_F(SupportFuncFiles, CreateDirectoryAndDirectoryTree)
{
    SupportFunc support;
    // The marker text shows that the successful calls below leave the error string alone.
    zelkString strError = "untouched";
    // Letter-case matching turns CAPTURE into the existing Capture, and a folder that is already
    // there is a failure for this call. Without the matching, a second folder CAPTURE would be
    // made and the answer would be true.
    EXPECT_FALSE(SupportFunc::CreateDirectory("..\\CAPTURE"));
    EXPECT_TRUE(SupportFunc::CreateDirectory("..\\Capture\\One"));
    EXPECT_TRUE(fs::is_directory(m_root / "Capture" / "One"));

    // The tree version counts an existing folder as success, unlike CreateDirectory(), and the
    // next call also makes the missing parents A and B on its way to C.
    EXPECT_TRUE(support.CreateDirectoryTree("..\\capture", strError));
    EXPECT_TRUE(support.CreateDirectoryTree("..\\capture\\A\\B\\C", strError));
    EXPECT_TRUE(fs::is_directory(m_root / "Capture" / "A" / "B" / "C"));
    EXPECT_EQ("untouched", strError);
}

TEST_F(SupportFuncFiles, CreateDirectoryTreeExplainsAFailure)
{
    SupportFunc support;
    zelkString strError;
    // A plain file stands where a parent folder is needed, so mkdir() fails with ENOTDIR. That is
    // 20 on Linux, which the message shows in hexadecimal as 0x14, followed by the system's text
    // for it.
    WriteFile(m_root / "Capture" / "File.txt", "");
    EXPECT_FALSE(support.CreateDirectoryTree("..\\Capture\\File.txt\\Sub", strError));
    EXPECT_EQ("CreateDirectory() with \"../Capture/File.txt/Sub\" failed.  mkdir() returned 0x14.  "
              "Not a directory",
              strError);
}

TEST_F(SupportFuncFiles, CreateDirectoryTreeUnderADanglingLinkFailsInsteadOfRecursing)
{
    SupportFunc support;
    zelkString strError;
    // The link's name is taken but its target is absent: a check that follows the link finds no
    // folder, while mkdir() on the link itself would say that the name exists. Code that went on
    // making the parent until it was there would never end, so the call has to give up with
    // ENOENT, 0x2.
    fs::create_symlink(m_root / "Capture" / "Nowhere", m_root / "Capture" / "Dangling");
    EXPECT_FALSE(support.CreateDirectoryTree("../Capture/Dangling/Sub", strError));
    EXPECT_EQ("CreateDirectory() with \"../Capture/Dangling/Sub\" failed.  mkdir() returned 0x2.  "
              "No such file or directory",
              strError);
}

TEST_F(SupportFuncFiles, EnsureDirectoryExistsMakesTheFolderOfAFile)
{
    SupportFunc support;
    zelkString strError = "untouched";
    // Everything before the last separator is made as folders; the last name is taken for a file
    // and is not created.
    EXPECT_TRUE(support.EnsureDirectoryExists("..\\CAPTURE\\Sub\\Deeper\\file.log", strError));
    EXPECT_TRUE(fs::is_directory(m_root / "Capture" / "Sub" / "Deeper"));
    EXPECT_FALSE(fs::exists(m_root / "Capture" / "Sub" / "Deeper" / "file.log"));
    // A bare file name has no folder part to make. The answer is false, yet no error text is
    // written, so false does not imply that strError was filled.
    EXPECT_FALSE(support.EnsureDirectoryExists("file.log", strError));
    EXPECT_EQ("untouched", strError);
}

TEST_F(SupportFuncFiles, RenameFile)
{
    WriteFile(m_root / "Capture" / "a.txt", "A");
    WriteFile(m_root / "Capture" / "b.txt", "B");
    // With true as the last argument an existing target refuses the rename, and both files stay as
    // they were.
    EXPECT_FALSE(SupportFunc::RenameFile("..\\Capture\\a.txt", "..\\Capture\\b.txt", true));
    EXPECT_EQ("A", ReadFile(m_root / "Capture" / "a.txt"));
    EXPECT_EQ("B", ReadFile(m_root / "Capture" / "b.txt"));

    // With false the target is replaced. Both names are matched to the spelling on disk first, so
    // the result lands in b.txt and no second file B.txt appears.
    EXPECT_TRUE(SupportFunc::RenameFile("..\\CAPTURE\\A.TXT", "..\\capture\\B.txt", false));
    EXPECT_FALSE(fs::exists(m_root / "Capture" / "a.txt"));
    EXPECT_EQ("A", ReadFile(m_root / "Capture" / "b.txt"));

    // The operating system's refusal is reported.
    EXPECT_FALSE(SupportFunc::RenameFile("..\\Capture\\Missing.txt", "..\\Capture\\c.txt", false));
    EXPECT_FALSE(fs::exists(m_root / "Capture" / "c.txt"));
}

TEST_F(SupportFuncFiles, CopyFileCopiesEveryByte)
{
    // The length is given because the text holds a zero byte; without it the string would end
    // after "head". It counts 4 for head, 1 each for the zero, 0xff, carriage return and line
    // feed, and 4 for tail. The odd bytes would show a copy that stops early or converts line
    // ends.
    const std::string strBytes("head\0\xff\r\ntail", 12);
    WriteFile(m_root / "Config" / "Data.bin", strBytes);
    // The old content is longer than the 12 new bytes, so a target that was not cut to length
    // would keep a tail of it.
    WriteFile(m_root / "Capture" / "Copy.bin", "a longer text that must not survive the copy");
    EXPECT_TRUE(SupportFunc::CopyFile("..\\CONFIG\\data.BIN", "..\\Capture\\copy.bin", false));
    EXPECT_EQ(strBytes, ReadFile(m_root / "Capture" / "Copy.bin"));

    // The refusal asked for by true concerns an existing target; a new one is created and filled
    // as usual.
    EXPECT_TRUE(SupportFunc::CopyFile("..\\Config\\Data.bin", "..\\Extract\\New.bin", true));
    EXPECT_EQ(strBytes, ReadFile(m_root / "Extract" / "New.bin"));
}

TEST_F(SupportFuncFiles, CopyFileFailures)
{
    WriteFile(m_root / "Config" / "Data.bin", "data");
    WriteFile(m_root / "Capture" / "Kept.bin", "kept");
    // The target exists and true forbids replacing it, so its content must survive the failed
    // call.
    EXPECT_FALSE(SupportFunc::CopyFile("..\\Config\\Data.bin", "..\\Capture\\Kept.bin", true));
    EXPECT_EQ("kept", ReadFile(m_root / "Capture" / "Kept.bin"));

    // A file that cannot be opened is reported on standard output under its converted path, which
    // is why the expected text has forward slashes.
    testing::internal::CaptureStdout();
    EXPECT_FALSE(SupportFunc::CopyFile("..\\Config\\Missing.bin", "..\\Capture\\Out.bin", false));
    EXPECT_NE(std::string::npos, testing::internal::GetCapturedStdout().find(
                                     "SupportFunc::CopyFile() unable to open input file '../Config/Missing.bin'\n"));

    testing::internal::CaptureStdout();
    EXPECT_FALSE(SupportFunc::CopyFile("..\\Config\\Data.bin", "..\\NoFolder\\Out.bin", false));
    EXPECT_NE(std::string::npos, testing::internal::GetCapturedStdout().find(
                                     "SupportFunc::CopyFile() unable to open output file '../NoFolder/Out.bin'\n"));
}

TEST_F(SupportFuncFiles, CopyFileReportsAFailedWrite)
{
    WriteFile(m_root / "Config" / "Data.bin", "data");
    // /dev/full opens normally and then refuses each write for lack of space. Four bytes fit into
    // a stream's buffer, so with buffered output the error may not show before the flush or close,
    // and the result has to take that into account.
    EXPECT_FALSE(SupportFunc::CopyFile("..\\Config\\Data.bin", "/dev/full", false));
}

TEST_F(SupportFuncFiles, CopyFileOntoItselfKeepsTheData)
{
    WriteFile(m_root / "Config" / "Data.bin", "data");
    // The link is a second name for the same file. Opening the target for writing would empty the
    // source before it was read, so a copy onto the same file must be refused whether the names
    // differ in letter case or lead there through a link.
    fs::create_symlink(m_root / "Config" / "Data.bin", m_root / "Config" / "Link.bin");
    // The output is captured to keep it out of the test log; its text is not checked.
    testing::internal::CaptureStdout();
    EXPECT_FALSE(SupportFunc::CopyFile("..\\Config\\Data.bin", "..\\config\\DATA.bin", false));
    EXPECT_FALSE(SupportFunc::CopyFile("..\\Config\\Data.bin", "..\\Config\\Link.bin", false));
    testing::internal::GetCapturedStdout();
    EXPECT_EQ("data", ReadFile(m_root / "Config" / "Data.bin"));
}

TEST_F(SupportFuncFiles, GetListOfFilesUsingWildcards)
{
    WriteFile(m_root / "Bin" / "a.xml", "");
    WriteFile(m_root / "Bin" / "b.txt", "");
    // A pattern without a folder is searched in the working folder, and the entries then begin
    // with "./". Letter case is ignored in the pattern as well.
    EXPECT_EQ(std::vector<std::string>{"./\\a.xml"}, Sorted(SupportFunc::GetListOfFilesUsingWildcards("*.XML")));

    WriteFile(m_root / "Capture" / "Trace.log", "");
    WriteFile(m_root / "Capture" / "Old.LOG", "");
    // The pattern has to match up to the end of the name, so this file must not be listed.
    WriteFile(m_root / "Capture" / "Trace.log.bak", "");
    // A folder whose name fits is listed like a file.
    fs::create_directory(m_root / "Capture" / "Sub.log");
    const std::vector<zelkString> vFound = SupportFunc::GetListOfFilesUsingWildcards("..\\CAPTURE\\*.log");
    // An entry is the folder with its closing slash, then a backslash, then the name as it is on
    // disk. The mixed separators are part of the expected result.
    const std::vector<std::string> vExpected = {"../Capture/\\Old.LOG", "../Capture/\\Sub.log",
                                                "../Capture/\\Trace.log"};
    EXPECT_EQ(vExpected, Sorted(vFound));
    // The entries are paths that the file operations take back.
    for (const auto& strEntry : vFound)
        EXPECT_TRUE(SupportFunc::FileExists(strEntry)) << strEntry;

    // A folder that does not exist gives an empty list, the same as a folder without a match.
    EXPECT_TRUE(SupportFunc::GetListOfFilesUsingWildcards("..\\NoFolder\\*.log").empty());
}

TEST_F(SupportFuncFiles, DeleteFilesWithWildcards)
{
    WriteFile(m_root / "Capture" / "Trace.log", "");
    WriteFile(m_root / "Capture" / "Old.LOG", "");
    WriteFile(m_root / "Capture" / "Keep.txt", "");
    // The pattern ignores letter case here too, so Old.LOG goes together with Trace.log.
    EXPECT_TRUE(SupportFunc::DeleteFilesWithWildcards("..\\capture\\*.log"));
    EXPECT_FALSE(fs::exists(m_root / "Capture" / "Trace.log"));
    EXPECT_FALSE(fs::exists(m_root / "Capture" / "Old.LOG"));
    EXPECT_TRUE(fs::exists(m_root / "Capture" / "Keep.txt"));

    // Having nothing to delete is a success, whether no name fits or the folder itself is missing.
    EXPECT_TRUE(SupportFunc::DeleteFilesWithWildcards("..\\Capture\\*.none"));
    EXPECT_TRUE(SupportFunc::DeleteFilesWithWildcards("..\\NoFolder\\*.log"));
}

TEST_F(SupportFuncFiles, DeleteFilesWithWildcardsStopsAtAFailedRemoval)
{
    // A folder that fits the pattern is picked for deletion like a file, but cannot be removed
    // while it has something in it. That makes a removal fail even for the superuser, whom file
    // permissions would not stop.
    fs::create_directories(m_root / "Capture" / "Full.log" / "inner");
    testing::internal::CaptureStdout();
    const bool bDeleted = SupportFunc::DeleteFilesWithWildcards("..\\Capture\\*.log");
    const std::string strOutput = testing::internal::GetCapturedStdout();
    EXPECT_FALSE(bDeleted);
    // The whole output is compared: the path appears without the inner backslash, and the message
    // ends without a line break.
    EXPECT_EQ("   ...error deleting '../Capture/Full.log': -1", strOutput);
    EXPECT_TRUE(fs::exists(m_root / "Capture" / "Full.log" / "inner"));
}

TEST_F(SupportFuncFiles, EnvironmentVariables)
{
    // The variable is cleared first because the test process may have inherited one of this name.
    // An unset variable reads as an empty string.
    const char* szName = "LANE_SUPPORTFUNC_FILES_TEST";
    ::unsetenv(szName);
    EXPECT_EQ("", SupportFunc::GetEnvironmentVariable(szName));
    EXPECT_TRUE(SupportFunc::SetEnvironmentVariable(szName, "one"));
    EXPECT_EQ("one", SupportFunc::GetEnvironmentVariable(szName));
    EXPECT_TRUE(SupportFunc::SetEnvironmentVariable(szName, "two"));
    EXPECT_EQ("two", SupportFunc::GetEnvironmentVariable(szName));
    // The equals sign separates name from value in the environment, so it cannot be part of a
    // name.
    EXPECT_FALSE(SupportFunc::SetEnvironmentVariable("BAD=NAME", "x"));
}

TEST_F(SupportFuncFiles, UnsupportedOperationsAreFalse)
{
    WriteFile(m_root / "Config" / "a.txt", "");
    zelkString strReason = "untouched";
    // The file exists, so the refusal is not due to a missing path. RestartService() likewise
    // answers false without giving a reason in strReason.
    EXPECT_FALSE(SupportFunc::SetFileAttributes("..\\Config\\a.txt", 0));
    EXPECT_FALSE(SupportFunc::RestartService("Lane", strReason, 1000));
    EXPECT_EQ("untouched", strReason);
}

TEST_F(SupportFuncFiles, StartConsoleProcessRunsTheCommandToItsEnd)
{
    // The pause makes an early return visible: if the call did not wait for the command,
    // Started.txt would not be there yet when it is read below. The semicolon and the redirection
    // need a shell to run them.
    EXPECT_TRUE(SupportFunc::StartConsoleProcess("sleep 0.2; echo started > ../Capture/Started.txt", "Title", true,
                                                 false, 0));
    EXPECT_EQ("started\n", ReadFile(m_root / "Capture" / "Started.txt"));
    // The command's own exit status is not looked at.
    EXPECT_TRUE(SupportFunc::StartConsoleProcess("exit 3", "", false, true, 1000));
}

TEST_F(SupportFuncFiles, StartConsoleProcessGivesTheCommandNoBlockedOrIgnoredSignal)
{
    // Declared outside the block so that the result can be checked once the HostSignals object is
    // gone.
    bool bStarted = false;
    {
        const HostSignals host;
        ASSERT_TRUE(host.Set());
        // The grep process reads /proc/self, which is its own status. Blocked and ignored signals
        // are passed on through fork and exec, so whatever the host has set would show in these
        // two lines unless it is undone for the command.
        bStarted = SupportFunc::StartConsoleProcess(
            "grep -E '^Sig(Blk|Ign):' /proc/self/status > ../Capture/Signals.txt", "", false, true, 0);
    }
    ASSERT_TRUE(bStarted);
    EXPECT_EQ(HostSignals::CleanStatusLines(), ReadFile(m_root / "Capture" / "Signals.txt"));
}

TEST_F(SupportFuncFiles, StartConsoleProcessReportsAFailedStart)
{
    // The file is there but is not made executable. This and a program that does not exist count
    // as failed starts, while a command that ran and ended with "exit 3" counts as started.
    WriteFile(m_root / "Bin" / "NotExecutable.sh", "echo never\n");
    EXPECT_FALSE(SupportFunc::StartConsoleProcess("../Bin/NoSuchProgram --option", "", false, true, 0));
    EXPECT_FALSE(SupportFunc::StartConsoleProcess("./NotExecutable.sh", "", false, true, 0));
}

TEST_F(SupportFuncFiles, GetVirtualPortForDevice)
{
    // A folder of the test's own takes the place of /dev. Plain empty files do for device nodes,
    // since the lookup goes by their names.
    const fs::path devices = m_root / "dev";
    const std::string strDev = devices.string();
    SupportFunc::SetDeviceFolder(strDev.c_str());
    struct Case
    {
        const char* szName;
        std::vector<const char*> vNodes;
        const char* szList;
        bool bFound;
        // The expected port. It is "old" where nothing is found, because the caller's string is
        // then left alone.
        std::string strPort;
        std::string strOutput;
    };
    const std::string strSerialMissing =
        "Looking for USB Serial port, " + strDev + "/ttyUSB-0403:6001, but didn't find it\n";
    // The recycler is looked for under the description of the standard coin handler too, and
    // before it: with neither present, its message comes first. The standard handler wins when
    // both are there, and the recycler is used when it is alone.
    const std::string strRecyclerMissing =
        "Looking for Recycler Coin Handler Port " + strDev + "/ttyUSB-106f:000a, but didn't find it\n";
    const std::string strStandardMissing =
        "Looking for Standard Coin Handler Port " + strDev + "/ttyUSB-106f:0009, but didn't find it\n";
    // Descriptions are separated by semicolons; empty and unknown ones are passed over, and letter
    // case counts. The first known one decides even if its device is missing: "USB Serial
    // Port;Brannock USB BDU" fails without the serial node although both dispenser nodes exist.
    // The dispenser needs its USB node and disp0, and disp0 is the port returned.
    const Case cases[] = {
        {"serial port present", {"ttyUSB-0403:6001"}, ";;USB Serial Port", true, strDev + "/ttyUSB-0403:6001", ""},
        {"serial port missing", {}, "USB Serial Port", false, "old", strSerialMissing},
        {"recycler only", {"ttyUSB-106f:000a"}, "Foo;Standard Coin Handler Port", true,
         strDev + "/ttyUSB-106f:000a", strStandardMissing},
        {"standard handler wins", {"ttyUSB-106f:000a", "ttyUSB-106f:0009"}, "Standard Coin Handler Port", true,
         strDev + "/ttyUSB-106f:0009", ""},
        {"standard handler only", {"ttyUSB-106f:0009"}, "Standard Coin Handler Port", true,
         strDev + "/ttyUSB-106f:0009", strRecyclerMissing},
        {"no coin handler", {}, "Standard Coin Handler Port", false, "old", strRecyclerMissing + strStandardMissing},
        {"dispenser", {"ttyUSB-04c5:1090", "disp0"}, "Brannock USB BDU", true, strDev + "/disp0", ""},
        {"first known description decides", {"ttyUSB-04c5:1090", "disp0"}, "USB Serial Port;Brannock USB BDU", false,
         "old", strSerialMissing},
        {"dispenser node missing", {"ttyUSB-04c5:1090"}, "Brannock USB BDU", false, "old",
         "Looking for " + strDev + "/disp0, but didn't find it\n"},
        {"dispenser USB node missing", {"disp0"}, "Brannock USB BDU", false, "old",
         "Looking for Brannock USB BDU " + strDev + "/ttyUSB-04c5:1090, but didn't find it\n"},
        {"nothing known", {"ttyUSB-0403:6001"}, "Foo;usb serial port;", false, "old", ""},
    };
    for (const auto& c : cases)
    {
        // The folder is rebuilt for each case so that nodes from the one before cannot be found.
        fs::remove_all(devices);
        fs::create_directory(devices);
        for (const char* szNode : c.vNodes)
            WriteFile(devices / szNode, "");
        zelkString strPort = "old";
        testing::internal::CaptureStdout();
        const bool bFound = SupportFunc::GetVirtualPortForDevice(c.szList, strPort);
        const std::string strOutput = testing::internal::GetCapturedStdout();
        EXPECT_EQ(c.bFound, bFound) << c.szName;
        EXPECT_EQ(c.strPort, strPort) << c.szName;
        EXPECT_EQ(c.strOutput, strOutput) << c.szName;
    }
}

// ---- Replacing a file's contents ----

namespace
{

// Reads in binary mode, so the bytes come back unchanged. A file that cannot be opened gives an
// empty string, not an error.
std::string ReadAll(const fs::path& path)
{
    std::ifstream stInput(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(stInput), std::istreambuf_iterator<char>());
}

} // namespace

TEST_F(SupportFuncFiles, ReplacingWritesThroughALinkKeepsTheModeSyncsAndSweepsStaleTemporaryFiles)
{
    const fs::path target = m_root / "Config" / "Real.ini";
    fs::create_directories(target.parent_path());
    WriteFile(target, "old");
    // The mode, 0640, differs from what a new file commonly gets, so a replacement that did not
    // take over the old mode would be noticed.
    fs::permissions(target, fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read);
    const fs::path link = m_root / "Capture" / "Link.ini";
    fs::create_symlink(target, link);

    // A temporary file of a writer killed mid-write (no process has that id), and one of
    // this process, which may still be writing.
    const fs::path stale = m_root / "Config" / "Real.ini.tmp.2147483646.3";
    // A temporary file is named after its target, followed by .tmp., the writer's process id and a
    // further number. The id is what lets a later save judge whether the writer may still be at
    // work.
    const fs::path own = m_root / "Config" / ("Real.ini.tmp." + std::to_string(::getpid()) + ".999");
    WriteFile(stale, "half");
    WriteFile(own, "busy");

    // The save is given the link, yet the new content, and the sweep, must reach the folder of the
    // real file. Putting the new file in place of the link itself would leave Real.ini with "old"
    // and turn the link into a plain file.
    ASSERT_TRUE(SafeFileWriter::ReplaceFileContents(link.string().c_str(), "new"));
    EXPECT_TRUE(fs::is_symlink(link));
    EXPECT_EQ("new", ReadAll(target));
    EXPECT_EQ(fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read,
              fs::status(target).permissions() & fs::perms::mask);
    EXPECT_FALSE(fs::exists(stale));
    EXPECT_TRUE(fs::exists(own));
}

// After a restart a killed writer's process id may be a live process's: one that began after
// the temporary file was last written is not its writer, and the file is swept. One of a live
// process that began before it stays.
TEST_F(SupportFuncFiles, ATemporaryFileWhoseProcessIdWasGivenAgainSinceItWasWrittenIsSwept)
{
    const fs::path target = m_root / "Config" / "Again.ini";
    fs::create_directories(target.parent_path());
    // Process 1 began at the boot, long after the time this file is given.
    const fs::path stale = m_root / "Config" / "Again.ini.tmp.1.4";
    // The parent process is alive and began before this file is written, so it could be the writer
    // and its file has to stay. Its id is used because the process's own id is already covered by
    // the test above.
    const fs::path live = m_root / "Config" / ("Again.ini.tmp." + std::to_string(::getppid()) + ".5");
    WriteFile(stale, "half");
    WriteFile(live, "busy");
    // Access and modification time, both 1000 seconds after the start of 1970 and so earlier than
    // any boot.
    const struct timespec written[2] = {{1000, 0}, {1000, 0}};
    ASSERT_EQ(0, ::utimensat(AT_FDCWD, stale.string().c_str(), written, 0));

    // The target has not been written before: replacing also creates a file that is missing, and
    // sweeps on that path too.
    ASSERT_TRUE(SafeFileWriter::ReplaceFileContents(target.string().c_str(), "new"));
    EXPECT_FALSE(fs::exists(stale));
    EXPECT_TRUE(fs::exists(live));
}

TEST_F(SupportFuncFiles, ReplacingAnotherUsersFileKeepsItsOwnerGroupAndMode)
{
    if (::geteuid() != 0)
        GTEST_SKIP() << "only the superuser may give a file to another user";
    const fs::path file = m_root / "Config" / "Theirs.ini";
    fs::create_directories(file.parent_path());
    WriteFile(file, "old");
    // The ids are plain numbers and need no accounts. A new file made by the superuser would
    // normally belong to user 0, so these show that the owner and group were carried over.
    ASSERT_EQ(0, ::chown(file.string().c_str(), 4321, 8765));
    ASSERT_EQ(0, ::chmod(file.string().c_str(), 0640));

    ASSERT_TRUE(SafeFileWriter::ReplaceFileContents(file.string().c_str(), "new"));
    struct stat info;
    ASSERT_EQ(0, ::stat(file.string().c_str(), &info));
    EXPECT_EQ("new", ReadAll(file));
    EXPECT_EQ(4321u, info.st_uid);
    EXPECT_EQ(8765u, info.st_gid);
    // The mask takes in the set-id and sticky bits as well, so none of them may have been added.
    EXPECT_EQ(0640u, info.st_mode & 07777);
}

namespace
{

// The descriptors of this process open on a replaced (deleted) copy of strPath.
int DescriptorsOnReplacedCopies(const fs::path& strPath)
{
    // Linux shows the descriptor of a file that has lost its name as the old path with this
    // ending. The kernel gives the resolved path, so callers must pass a path without links, hence
    // their fs::canonical().
    const std::string strDeleted = strPath.string() + " (deleted)";
    int nCount = 0;
    DIR* pFds = ::opendir("/proc/self/fd");
    if (pFds == nullptr)
        return -1;
    while (const dirent* pEntry = ::readdir(pFds))
    {
        char szLink[PATH_MAX];
        const std::string strFd = std::string("/proc/self/fd/") + pEntry->d_name;
        // readlink() does not end the text with a zero, so the length it returns is used. The
        // entries "." and ".." are not links; it fails for them and they are not counted.
        const ssize_t nLength = ::readlink(strFd.c_str(), szLink, sizeof(szLink) - 1);
        nCount += nLength > 0 && std::string(szLink, static_cast<size_t>(nLength)) == strDeleted;
    }
    ::closedir(pFds);
    return nCount;
}

// The threads of this process.
int ThreadCount()
{
    // /proc/self/task has one numbered entry for each thread; the two names beginning with a dot
    // are skipped.
    int nCount = 0;
    DIR* pTasks = ::opendir("/proc/self/task");
    if (pTasks == nullptr)
        return -1;
    while (const dirent* pEntry = ::readdir(pTasks))
        nCount += pEntry->d_name[0] != '.';
    ::closedir(pTasks);
    return nCount;
}

} // namespace

// The file a replace took the place of is let go of after the save, not inside it: a run
// of saves holds a bounded number of replaced copies, and once the saves stop none.
TEST_F(SupportFuncFiles, ReplacingLetsGoOfEveryReplacedCopy)
{
    const fs::path file = fs::canonical(m_root / "Config") / "Totals.xml";
    WriteFile(file, "0");
    int nMostHeld = 0;
    // 300 saves are far more than the 64 copies allowed at once, so copies must be let go of while
    // the run is still going on.
    for (int i = 1; i <= 300; ++i)
    {
        ASSERT_TRUE(SafeFileWriter::ReplaceFileContents(file.string().c_str(), std::to_string(i)));
        nMostHeld = std::max(nMostHeld, DescriptorsOnReplacedCopies(file));
    }
    EXPECT_EQ("300", ReadAll(file));
    EXPECT_LE(nMostHeld, 64);
    // Copies are closed some time after the save returns, so the count is polled until it is zero.
    // The deadline turns a copy that is never closed into a failed check instead of an endless
    // wait.
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    while (DescriptorsOnReplacedCopies(file) != 0 && std::chrono::steady_clock::now() < deadline)
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    EXPECT_EQ(0, DescriptorsOnReplacedCopies(file));
}

// A thread that keeps its replaced files holds every copy its saves replaced (the saves
// themselves done and durable) until its last keeping ends, while another thread's copies
// are let go of meanwhile; kept copies count against the 64 held in all.
TEST_F(SupportFuncFiles, ReplacedFilesKeptAreLetGoOfWhenTheLastKeepingEnds)
{
    const fs::path config = fs::canonical(m_root / "Config");
    const fs::path kept = config / "Kept.xml";
    const fs::path other = config / "Other.xml";
    WriteFile(kept, "0");
    WriteFile(other, "0");
    // Waits up to ten seconds and then counts once more, since the loop may have ended by the
    // deadline and not by reaching zero.
    const auto LetGo = [](const fs::path& file) {
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
        while (DescriptorsOnReplacedCopies(file) != 0 && std::chrono::steady_clock::now() < deadline)
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        return DescriptorsOnReplacedCopies(file) == 0;
    };
    {
        SafeFileWriter::ReplacedFilesKept outer;
        {
            SafeFileWriter::ReplacedFilesKept inner;
            ASSERT_TRUE(SafeFileWriter::ReplaceFileContents(kept.string().c_str(), "1"));
        }
        // The first save replaced "0" inside the inner keeping, and this one replaces "1" after
        // that keeping has ended. Both copies are expected below, which shows that the end of an
        // inner keeping releases nothing while the outer one lasts.
        ASSERT_TRUE(SafeFileWriter::ReplaceFileContents(kept.string().c_str(), "2"));
        EXPECT_EQ("2", ReadAll(kept));
        // Another thread's save is let go of at once: once its copy is gone, the closer has
        // run, and the kept ones are still held.
        std::thread([&] { EXPECT_TRUE(SafeFileWriter::ReplaceFileContents(other.string().c_str(), "1")); }).join();
        EXPECT_TRUE(LetGo(other));
        EXPECT_EQ(2, DescriptorsOnReplacedCopies(kept));
    }
    EXPECT_TRUE(LetGo(kept));

    // A long run inside one keeping holds no more than 64, and each save still replaces.
    {
        SafeFileWriter::ReplacedFilesKept keeping;
        // 100 saves would hold 100 copies if keeping had no limit, so some have to be closed
        // before the keeping ends.
        for (int i = 1; i <= 100; ++i)
            ASSERT_TRUE(SafeFileWriter::ReplaceFileContents(kept.string().c_str(), std::to_string(i)));
        EXPECT_LE(DescriptorsOnReplacedCopies(kept), 64);
        EXPECT_EQ("100", ReadAll(kept));
    }
    EXPECT_TRUE(LetGo(kept));
}

// A child forked after its parent saved a file sweeps that file's stale temporary files at
// its own first save of it: what its parent swept is not what it swept.
TEST_F(SupportFuncFiles, AForkedChildSweepsAtItsOwnFirstSave)
{
    const fs::path target = m_root / "Config" / "Swept.ini";
    fs::create_directories(target.parent_path());
    // This first save makes the parent sweep for the target. The stale file is put there
    // afterwards, so it is left for the child to find; a child that relied on its parent's sweep
    // would leave it lying.
    ASSERT_TRUE(SafeFileWriter::ReplaceFileContents(target.string().c_str(), "parent"));
    // Left since by a writer that was killed mid-write (no process has that id).
    const fs::path stale = m_root / "Config" / "Swept.ini.tmp.2147483646.7";
    WriteFile(stale, "half");
    const pid_t pid = ::fork();
    // The child leaves through _exit(), which skips the exit handlers and stream flushing it
    // inherited from the test program, and hands its result over as the exit status.
    if (pid == 0)
        ::_exit(SafeFileWriter::ReplaceFileContents(target.string().c_str(), "child") ? 0 : 1);
    ASSERT_GT(pid, 0);
    int nStatus = 0;
    ASSERT_EQ(pid, ::waitpid(pid, &nStatus, 0));
    EXPECT_TRUE(WIFEXITED(nStatus) && WEXITSTATUS(nStatus) == 0);
    EXPECT_EQ("child", ReadAll(target));
    EXPECT_FALSE(fs::exists(stale));
}

// A child forked while another thread saves (and replaced copies are let go of) saves in
// its turn and ends: nothing the fork copied mid-step holds it, and it starts no thread of
// its own (the child of a process with threads may not).
TEST_F(SupportFuncFiles, AChildForkedWhileFilesAreReplacedReplacesFilesToo)
{
    const fs::path file = m_root / "Config" / "Busy.xml";
    const fs::path childFile = m_root / "Config" / "Child.xml";
    WriteFile(file, "0");
    WriteFile(childFile, "0");
    std::atomic<bool> bStop{false};
    // The writer keeps saving so that a fork can fall in the middle of a save. Only the forking
    // thread lives on in the child, so a lock held by the writer at that moment would have no one
    // there to release it.
    std::thread writer([&] {
        for (int i = 0; !bStop; ++i)
            SafeFileWriter::ReplaceFileContents(file.string().c_str(), std::to_string(i));
    });
    bool bAllEnded = true;
    // Whether a fork hits such a moment is a matter of timing, so it is tried up to 20 times.
    for (int nChild = 0; nChild < 20 && bAllEnded; ++nChild)
    {
        const pid_t pid = ::fork();
        if (pid == 0)
        {
            // The second save replaces a file that the child itself has just written, so the child
            // also has a replaced copy of its own to deal with.
            const bool bSaved = SafeFileWriter::ReplaceFileContents(childFile.string().c_str(), "child") &&
                                SafeFileWriter::ReplaceFileContents(childFile.string().c_str(), "again");
            ::_exit(!bSaved ? 1 : ThreadCount() != 1 ? 2 : 0);
        }
        ASSERT_GT(pid, 0);
        int nStatus = 0;
        pid_t nDone = 0;
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
        // With WNOHANG, waitpid() returns 0 while the child is running. A plain wait would hang
        // the test together with a child that is stuck.
        while ((nDone = ::waitpid(pid, &nStatus, WNOHANG)) == 0 && std::chrono::steady_clock::now() < deadline)
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        if (nDone != pid)
        {
            ::kill(pid, SIGKILL);
            ::waitpid(pid, &nStatus, 0);
            // nDone stays 0 here, so the check below reports the child, and the loop ends without
            // spending the full wait on further ones.
            bAllEnded = false;
        }
        EXPECT_EQ(pid, nDone) << "child " << nChild << " did not end";
        // 1: a save failed; 2: the child started a thread.
        EXPECT_TRUE(WIFEXITED(nStatus) && WEXITSTATUS(nStatus) == 0)
            << "child " << nChild << " ended with " << (WIFEXITED(nStatus) ? WEXITSTATUS(nStatus) : -1);
    }
    // The flag has to be set before the join, as the writer's loop has no other end.
    bStop = true;
    writer.join();
    EXPECT_EQ("again", ReadAll(childFile));
}

TEST_F(SupportFuncFiles, ReplacingAReadOnlyFileIsRefusedAsADirectWriteWouldBe)
{
    // Putting a new file in another's place needs write permission for the folder, not for the old
    // file. The file's own permission therefore has to be checked separately, or a read-only file
    // would be replaced without complaint.
    const fs::path file = m_root / "Capture" / "ReadOnly.ini";
    WriteFile(file, "old");
    fs::permissions(file, fs::perms::owner_read | fs::perms::group_read | fs::perms::others_read);
    if (::geteuid() == 0)
    {
        // The superuser may write it directly as well: it is replaced, and stays 0444.
        ASSERT_TRUE(SafeFileWriter::ReplaceFileContents(file.string().c_str(), "new"));
        EXPECT_EQ(fs::perms::owner_read | fs::perms::group_read | fs::perms::others_read,
                  fs::status(file).permissions() & fs::perms::mask);
        return;
    }
    EXPECT_FALSE(SafeFileWriter::ReplaceFileContents(file.string().c_str(), "new"));
    EXPECT_EQ("old", ReadAll(file));
}

// A caller that makes a file's name last by this sync must hear when it did not.
TEST_F(SupportFuncFiles, SyncingAFolderSaysWhyItCannot)
{
    WriteFile(m_root / "Config" / "Lane.ini", "");
    struct Case
    {
        fs::path folder;
        bool bSynced;
        int nError;
    };
    const Case cases[] = {{m_root / "Config", true, 0},
                          {m_root / "Gone", false, ENOENT},
                          {m_root / "Config" / "Lane.ini", false, ENOTDIR}};
    for (const Case& test : cases)
    {
        // Cleared so that a value left by an earlier call cannot pass for the reason of this
        // failure.
        errno = 0;
        EXPECT_EQ(test.bSynced, SafeFileWriter::SyncFolder(test.folder.string().c_str())) << test.folder;
        // errno says something after a failure, so the 0 in the first row is not compared.
        if (!test.bSynced)
        {
            EXPECT_EQ(test.nError, errno) << test.folder;
        }
    }
}
