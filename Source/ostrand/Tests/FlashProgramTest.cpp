// The flash and log modes of the ostrand program run whole against the access library
// stand-in, in a lane tree (model 510, "vantrel" lane) whose script gives each outcome.
#include <algorithm>
#include <cstdio>
#include <functional>

#include <sys/stat.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include "LaneTree.h"

namespace
{

const std::string CASH_COMMAND = "SendCashDeviceCommandWithData|";
const std::string DISPENSER_TREE = "Bin/Flash-BillDispenser/Firmware/";
const std::string ACCEPTOR_TREE = "Bin/Flash-BillAcceptor/Firmware/";
const std::string COIN_TREE = "Bin/Flash-CoinHandler/Firmware/";

// A lane whose devices all come up; the coin side reports its versions through the coin
// acceptor and dispenser, or, when strCoinHandler is given, only through the coin handler
// (whose version then decides its side's readiness at level 2). An empty version means
// the device never reports one.
std::vector<std::string> FlashLaneAnswers(const std::string& strNoteAcceptor, const std::string& strNoteDispenser,
                                          const std::string& strCoinHandler, int nCoinHandlerTimes = 0)
{
    std::vector<std::string> rules = InitializedAnswers();
    if (strCoinHandler.empty())
    {
        rules.push_back(VersionAnswer("RequestCoinAcceptorVersion", "CoinAcceptor", "CA1"));
        rules.push_back(VersionAnswer("RequestCoinDispenserVersion", "CoinDispenser", "CD1"));
    }
    else
        rules.push_back(VersionAnswer("RequestCoinDispenserVersion", "CoinHandler", strCoinHandler, nCoinHandlerTimes));
    if (!strNoteAcceptor.empty())
        rules.push_back(VersionAnswer("RequestNoteAcceptorVersion", "NoteAcceptor", strNoteAcceptor));
    if (!strNoteDispenser.empty())
        rules.push_back(VersionAnswer("RequestNoteDispenserVersion", "NoteDispenser", strNoteDispenser));
    return rules;
}

// A lane whose coin handler reports strCoinHandler and completes every update asked of it.
std::vector<std::string> SucceedingCoinLaneAnswers(const std::string& strCoinHandler)
{
    std::vector<std::string> rules = FlashLaneAnswers("Model:SC83", "D1", strCoinHandler);
    rules.push_back(
        OutcomeAnswer("SendCashDeviceCommandWithData", "*", "FirmwareUpdateSuccessful_MoneyControlsCoinRecycler"));
    return rules;
}

void PrepareFlashLane(const LaneTree& tree, const std::vector<std::string>& rules, const std::string& strCurrency = "EUR")
{
    tree.SetFamily("vantrel", strCurrency);
    tree.Write("Version/HardwareVersions.Ini", "[HardwareVersions]\nSecurityModule_Version=B5.10\n");
    tree.SetScript(rules);
}

// A firmware file of a few blocks (the acceptor takes 32-byte blocks).
void FirmwareFile(const LaneTree& tree, const std::string& strRelative, long nTime = 1000,
                  const std::string& strImage = std::string(96, 'f'))
{
    tree.Write(strRelative, strImage);
    tree.SetTime(strRelative, nTime);
}

// A coin set file with its issue number at offset 18.
void CoinSetFile(const LaneTree& tree, const std::string& strRelative, const std::string& strIssue)
{
    tree.Write(strRelative, std::string(18, 'c') + strIssue + std::string(9, '\0'));
}

std::vector<std::string> CallsStartingWith(const ProgramRun& run, const std::string& strPrefix)
{
    std::vector<std::string> found;
    for (const std::string& strCall : run.calls)
    {
        if (strCall.compare(0, strPrefix.size(), strPrefix) == 0)
            found.push_back(strCall);
    }
    return found;
}

// Where strCall first stands at or after nFrom; the number of calls when it does not.
size_t PositionOf(const ProgramRun& run, const std::string& strCall, size_t nFrom = 0)
{
    return std::find(run.calls.begin() + std::min(nFrom, run.calls.size()), run.calls.end(), strCall) -
           run.calls.begin();
}

// The flash routines' bounded waits (16 or 61 one-second polls) must see answers that the
// stand-in's thread delivers: 1/100 keeps them well clear of a busy machine's delays.
ProgramRun RunFlashMode(const LaneTree& tree, const char* szSelector)
{
    return tree.Run({szSelector}, "0.01");
}

bool Printed(const ProgramRun& run, const std::string& strText)
{
    return run.strOutput.find(strText) != std::string::npos;
}

} // namespace

TEST(FlashProgramTest, BillDispenserFollowsFileVersionLockAndOutcome)
{
    const std::string strSuccess = "FirmwareUpdateSuccessful_BrannockMultimediaDispenser";
    const std::string strFailure = "FirmwareUpdateFailed_BrannockMultimediaDispenser";
    const struct
    {
        const char* szCase;
        std::string strVersion; // empty: the dispenser never reports
        bool bBusy;             // busy (a failed update) when it reports its version: not ready
        const char* szFile;     // below the firmware tree, or null
        bool bLock;
        std::string strOutcome; // empty: none comes
        int nStatus;
        const char* szLine;
        bool bLockAfter;
    } cases[] = {
        {"no file", "FirmwareVersion:D1", false, nullptr, false, "", 0,
         "No firmware update file found for bill dispenser\n", false},
        {"version in the file's name, not ready", "FirmwareVersion:D7", true, "Override/disp_D7.prg", false, "", 0,
         "Firmware update not required\n", false},
        // The folders above the file do not carry its version: the gate decides.
        {"version in a folder of the path only, not ready", "FirmwareVersion:Override", true, "Override/new.prg", false,
         "", 101, "Bill Dispenser not in proper state for firmware update!\n", false},
        {"version in a folder of the path only, ready", "FirmwareVersion:Firmware", false, "Update/new.prg", false,
         strSuccess, 1, "Flashing bill dispenser using file ", false},
        // The version stands in the name as a whole, not as a part of a longer token.
        {"version a part of the name's token", "FirmwareVersion:D1", false, "Update/D10.prg", false, strSuccess, 1,
         "Flashing bill dispenser using file ", false},
        {"version a part of the name's first token", "FirmwareVersion:1", false, "Update/D10_new.prg", false,
         strSuccess, 1, "Flashing bill dispenser using file ", false},
        {"version the name's token", "FirmwareVersion:D10", true, "Update/D10_new.prg", false, "", 0,
         "Firmware update not required\n", false},
        {"not ready, no lock", "", false, "Update/new.PRG", false, "", 101,
         "Bill Dispenser not in proper state for firmware update!\n", false},
        {"not ready, lock of an interrupted run", "", false, "Update/new.prg", true, strSuccess, 1,
         "Flashing bill dispenser using file ", false},
        {"ready, update failed", "FirmwareVersion:D1", false, "Base/new.prg", false, strFailure, 100,
         "Bill Dispenser update failed!!!!\n", false},
        {"ready, no outcome", "FirmwareVersion:", false, "Base/new.prg", false, "", 100,
         "No outcome of the update within 30 minutes; .\\Flash-BillDispenser\\Flashlock.txt stays for the next run\n",
         true},
    };
    for (const auto& c : cases)
    {
        LaneTree tree;
        std::vector<std::string> rules = FlashLaneAnswers("Model:SC83", c.strVersion, "");
        if (!c.strOutcome.empty())
            rules.push_back(OutcomeAnswer("SendCashDeviceCommandWithData", "FirmwareUpdateBillDispenser", c.strOutcome));
        // The stand-in delivers in due order on one thread: at once, the failure comes before
        // the version (3 ms), and a version does not bring a failed device back to ready.
        if (c.bBusy)
            rules.push_back("SendCashMachineCommands|RequestNoteDispenserVersion|1|0|CashDeviceManager|"
                            "CMC_CASH_HARDWARE_MESSAGE|" + strFailure);
        PrepareFlashLane(tree, rules);
        if (c.szFile != nullptr)
            FirmwareFile(tree, DISPENSER_TREE + c.szFile);
        tree.Write("Bin/Flash-BillDispenser/readme", "");
        if (c.bLock)
            tree.Write("Bin/Flash-BillDispenser/Flashlock.txt", "Update in progress...");
        // The 30-minute outcome wait runs at 1/1000 (1.8 s).
        const ProgramRun run = c.bLockAfter ? tree.Run({"BillDispenser"}) : RunFlashMode(tree, "BillDispenser");

        EXPECT_EQ(c.nStatus, run.nStatus) << c.szCase << "\n" << run.strOutput;
        EXPECT_TRUE(Printed(run, c.szLine)) << c.szCase << "\n" << run.strOutput;
        const std::vector<std::string> sent = CallsStartingWith(run, CASH_COMMAND);
        if (c.strOutcome.empty() && c.nStatus != 100)
        {
            EXPECT_TRUE(sent.empty()) << c.szCase;
        }
        else
        {
            // The chosen path holds two separators before the name.
            const std::string strFile = std::string(c.szFile).insert(std::string(c.szFile).find('/'), "/");
            EXPECT_EQ(std::vector<std::string>{CASH_COMMAND + "FirmwareUpdateBillDispenser|FileName=" +
                                               tree.Path(DISPENSER_TREE) + strFile},
                      sent)
                << c.szCase;
        }
        EXPECT_EQ(c.bLockAfter, tree.Exists("Bin/Flash-BillDispenser/Flashlock.txt")) << c.szCase;
        if (c.bLockAfter)
        {
            EXPECT_EQ("Update in progress...", LaneTree::Read(tree.Path("Bin/Flash-BillDispenser/Flashlock.txt")));
        }
        EXPECT_FALSE(Printed(run, ">>> ")) << c.szCase;
        EXPECT_EQ("ShutdownFramework", run.calls.back());
    }
}

// A file that holds no firmware (empty, or for the bill acceptor shorter than one of its
// 32-byte blocks) is refused before the update command goes out: the run fails with 100
// and its last line names the file and its size; no lock is written.
TEST(FlashProgramTest, AFileThatHoldsNoFirmwareIsRefusedBeforeAnythingIsSent)
{
    const struct
    {
        const char* szSelector;
        std::string strFile; // below the lane root
        std::string strImage;
        const char* szLock;
        std::string strVersions; // note acceptor, coin handler
        std::string strCoinHandler;
        std::string strLine; // "%s" stands for the chosen path
    } cases[] = {
        {"BillDispenser", DISPENSER_TREE + "Update/new.prg", "", "Bin/Flash-BillDispenser/Flashlock.txt", "Model:SC83",
         "", "ERROR: File %s is 0 bytes: it holds no firmware, nothing sent"},
        {"BillAcceptor", ACCEPTOR_TREE + "Update/SC83V1_EUR_1.BIN", std::string(31, 'a'),
         "Bin/Flash-BillAcceptor/Flashlock.txt", "Model:SC83 FirmwareVersion:V2", "",
         "ERROR: File %s is 31 bytes, less than one 32-byte block the device takes: it holds no firmware, nothing "
         "sent"},
        {"BillAcceptor", ACCEPTOR_TREE + "Update/SC83V1_EUR_1.BIN", "", "Bin/Flash-BillAcceptor/Flashlock.txt",
         "Model:SC83 FirmwareVersion:V2", "",
         "ERROR: File %s is 0 bytes, less than one 32-byte block the device takes: it holds no firmware, nothing "
         "sent"},
        {"CoinHandler", COIN_TREE + "Acceptor/Update/TOR2.bin", "", "Bin/Flash-CoinHandler/Flashlock.txt",
         "Model:SC83", "IsRecycler:true,AcceptorFirmware:TO-01,ControllerFirmware:PT-01,",
         "ERROR: File %s is 0 bytes: it holds no firmware, nothing sent"},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.strLine);
        LaneTree tree;
        std::vector<std::string> rules = FlashLaneAnswers(c.strVersions, "FirmwareVersion:D1", c.strCoinHandler);
        rules.push_back(OutcomeAnswer("SendCashDeviceCommandWithData", "*", "FirmwareUpdateSuccessful_MeiNoteAcceptor"));
        PrepareFlashLane(tree, rules);
        tree.Write(std::string(c.szLock).substr(0, std::string(c.szLock).rfind('/')) + "/readme", "");
        FirmwareFile(tree, c.strFile, 1000, c.strImage);
        const ProgramRun run = RunFlashMode(tree, c.szSelector);

        EXPECT_EQ(100, run.nStatus) << run.strOutput;
        std::string strLine = c.strLine;
        const std::string strChosen = tree.Path(c.strFile).insert(tree.Path(c.strFile).rfind('/'), "/");
        strLine.replace(strLine.find("%s"), 2, strChosen);
        const std::vector<std::string> lines = Lines(run.strOutput);
        ASSERT_FALSE(lines.empty());
        EXPECT_EQ(strLine, lines.back()) << run.strOutput;
        EXPECT_TRUE(CallsStartingWith(run, CASH_COMMAND).empty()) << run.strOutput;
        EXPECT_FALSE(tree.Exists(c.szLock));
    }

    // One whole block is an image the acceptor takes.
    LaneTree tree;
    std::vector<std::string> rules = FlashLaneAnswers("Model:SC83 FirmwareVersion:V2", "FirmwareVersion:D1", "");
    rules.push_back(OutcomeAnswer("SendCashDeviceCommandWithData", "*", "FirmwareUpdateSuccessful_MeiNoteAcceptor"));
    PrepareFlashLane(tree, rules);
    FirmwareFile(tree, ACCEPTOR_TREE + "Update/SC83V1_EUR_1.BIN", 1000, std::string(32, 'a'));
    const ProgramRun run = RunFlashMode(tree, "BillAcceptor");
    EXPECT_EQ(1, run.nStatus) << run.strOutput;
    EXPECT_EQ(1u, CallsStartingWith(run, CASH_COMMAND).size());
}

// The newest entry of a tier that is not a regular file (a folder, a FIFO, a link to a
// device), an entry that cannot be looked at (a dangling link, a loop of links: which file
// is newest cannot be told) or a file larger than the device takes is refused before the
// update command goes out, naming the file and what it is: the run fails with 100 and no
// lock is written.
TEST(FlashProgramTest, APathThatIsNotAFirmwareFileIsRefusedBeforeAnythingIsSent)
{
    struct Device
    {
        const char* szSelector;
        std::string strFile;
        const char* szLock;
        std::string strVersions;
        std::string strCoinHandler;
        long long llMost; // 0: no bound is known
    };
    const Device devices[] = {
        {"BillDispenser", DISPENSER_TREE + "Update/new.prg", "Bin/Flash-BillDispenser/Flashlock.txt", "Model:SC83", "",
         0xFFFFFFFFll},
        {"BillAcceptor", ACCEPTOR_TREE + "Update/SC83V1_EUR_1.BIN", "Bin/Flash-BillAcceptor/Flashlock.txt",
         "Model:SC83 FirmwareVersion:V2", "", 0xFFFFll * 32},
        {"CoinHandler", COIN_TREE + "Acceptor/Update/TOR2.bin", "Bin/Flash-CoinHandler/Flashlock.txt", "Model:SC83",
         "IsRecycler:true,AcceptorFirmware:TO-01,ControllerFirmware:PT-01,", 0},
    };
    struct Kind
    {
        const char* szKind;
        std::function<void(const std::string&)> make;
        std::string strWhat; // after "ERROR: File <path> is "
    };
    const Kind kinds[] = {
        {"directory", [](const std::string& strPath) { ASSERT_EQ(::mkdir(strPath.c_str(), 0700), 0); },
         "a directory, not a firmware file: nothing sent"},
        {"FIFO", [](const std::string& strPath) { ASSERT_EQ(::mkfifo(strPath.c_str(), 0600), 0); },
         "a FIFO, not a firmware file: nothing sent"},
        {"link to /dev/zero", [](const std::string& strPath) { ASSERT_EQ(::symlink("/dev/zero", strPath.c_str()), 0); },
         "a device, not a firmware file: nothing sent"},
        {"dangling link", [](const std::string& strPath) { ASSERT_EQ(::symlink("gone.bin", strPath.c_str()), 0); },
         "a dangling link, not a firmware file: nothing sent"},
        {"loop of links", [](const std::string& strPath) { ASSERT_EQ(::symlink(strPath.c_str(), strPath.c_str()), 0); },
         "a loop of symbolic links, not a firmware file: nothing sent"},
        {"sparse 5 GB", [](const std::string& strPath) { ASSERT_EQ(::truncate(strPath.c_str(), 5ll << 30), 0); },
         "5368709120 bytes, more than the "},
    };
    for (const Device& device : devices)
    {
        for (const Kind& kind : kinds)
        {
            if (device.llMost == 0 && std::string(kind.szKind) == "sparse 5 GB")
                continue;
            SCOPED_TRACE(std::string(device.szSelector) + ", " + kind.szKind);
            LaneTree tree;
            std::vector<std::string> rules =
                FlashLaneAnswers(device.strVersions, "FirmwareVersion:D1", device.strCoinHandler);
            rules.push_back(
                OutcomeAnswer("SendCashDeviceCommandWithData", "*", "FirmwareUpdateSuccessful_MeiNoteAcceptor"));
            PrepareFlashLane(tree, rules);
            tree.Write(std::string(device.szLock).substr(0, std::string(device.szLock).rfind('/')) + "/readme", "");
            // The folder made with a placeholder that gives way to the entry.
            FirmwareFile(tree, device.strFile);
            ASSERT_EQ(::unlink(tree.Path(device.strFile).c_str()), 0);
            if (std::string(kind.szKind) == "sparse 5 GB")
                tree.Write(device.strFile, "");
            kind.make(tree.Path(device.strFile));
            const ProgramRun run = RunFlashMode(tree, device.szSelector);

            EXPECT_EQ(100, run.nStatus) << run.strOutput;
            const std::string strChosen =
                tree.Path(device.strFile).insert(tree.Path(device.strFile).rfind('/'), "/");
            const std::vector<std::string> lines = Lines(run.strOutput);
            ASSERT_FALSE(lines.empty());
            EXPECT_EQ(0u, lines.back().find("ERROR: File " + strChosen + " is " + kind.strWhat)) << run.strOutput;
            EXPECT_TRUE(CallsStartingWith(run, CASH_COMMAND).empty()) << run.strOutput;
            EXPECT_FALSE(tree.Exists(device.szLock));
        }
    }
}

// A tier folder that is there but cannot be listed (unreadable, a file, a link that leads
// nowhere) refuses the run, naming the folder: its newest file cannot be told, and the next
// tier's older file must not go out in its place. A tier that is not there is passed over.
TEST(FlashProgramTest, ATierFolderThatCannotBeListedRefusesTheRunNamingIt)
{
    struct Kind
    {
        const char* szKind;
        std::function<void(const std::string&)> make;
        std::string strWhat; // after "ERROR: Folder <path>/ is "
    };
    std::vector<Kind> kinds = {
        {"a file",
         [](const std::string& strPath) {
             std::FILE* pFile = std::fopen(strPath.c_str(), "w");
             ASSERT_NE(nullptr, pFile);
             std::fclose(pFile);
         },
         "a file, not a folder that can be listed"},
        {"a dangling link", [](const std::string& strPath) { ASSERT_EQ(::symlink("gone", strPath.c_str()), 0); },
         "a dangling link"},
    };
    if (::geteuid() != 0) // root lists any folder
        kinds.push_back({"unreadable", [](const std::string& strPath) {
                             ASSERT_EQ(::mkdir(strPath.c_str(), 0700), 0);
                             ASSERT_EQ(::chmod(strPath.c_str(), 0), 0);
                         },
                         "unreadable (Permission denied), not a folder that can be listed"});
    for (const Kind& kind : kinds)
    {
        SCOPED_TRACE(kind.szKind);
        LaneTree tree;
        std::vector<std::string> rules = FlashLaneAnswers("Model:SC83", "FirmwareVersion:D1", "");
        rules.push_back(
            OutcomeAnswer("SendCashDeviceCommandWithData", "*", "FirmwareUpdateSuccessful_BrannockMultimediaDispenser"));
        PrepareFlashLane(tree, rules);
        FirmwareFile(tree, DISPENSER_TREE + "Base/old.prg");
        const std::string strUpdate = tree.Path(DISPENSER_TREE + "Update");
        kind.make(strUpdate);
        const ProgramRun run = RunFlashMode(tree, "BillDispenser");
        ::chmod(strUpdate.c_str(), 0700);
        EXPECT_EQ(100, run.nStatus) << run.strOutput;
        const std::vector<std::string> lines = Lines(run.strOutput);
        ASSERT_FALSE(lines.empty());
        EXPECT_EQ("ERROR: Folder " + strUpdate + "/ is " + kind.strWhat + ": no firmware file can be chosen, nothing sent",
                  lines.back())
            << run.strOutput;
        EXPECT_TRUE(CallsStartingWith(run, CASH_COMMAND).empty()) << run.strOutput;
    }
}

// A device that already holds the file's version needs no flash: a lock an interrupted run
// left goes, so that it no longer opens the readiness gate; a version reported with blanks
// around it is the version.
TEST(FlashProgramTest, AFileNotRequiredRemovesAStaleLock)
{
    const struct
    {
        const char* szSelector;
        std::string strFile;
        const char* szLock;
        const char* szLockText;
        std::string strAcceptor;
        std::string strDispenser;
    } cases[] = {
        {"BillDispenser", DISPENSER_TREE + "Update/D1.prg", "Bin/Flash-BillDispenser/Flashlock.txt",
         "Update in progress...", "Model:SC83", "FirmwareVersion:D1 "},
        {"BillAcceptor", ACCEPTOR_TREE + "Update/SC83V123456_EUR_1.BIN", "Bin/Flash-BillAcceptor/Flashlock.txt",
         "SC83 3", "Currency:EUR FirmwareVersion:V123456 Model:SC83", "FirmwareVersion:D1"},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.szSelector);
        LaneTree tree;
        PrepareFlashLane(tree, FlashLaneAnswers(c.strAcceptor, c.strDispenser, ""));
        FirmwareFile(tree, c.strFile);
        tree.Write(c.szLock, c.szLockText);
        const ProgramRun run = RunFlashMode(tree, c.szSelector);
        EXPECT_EQ(0, run.nStatus) << run.strOutput;
        EXPECT_TRUE(Printed(run, "not required") || Printed(run, "not needed")) << run.strOutput;
        EXPECT_TRUE(CallsStartingWith(run, CASH_COMMAND).empty()) << run.strOutput;
        EXPECT_FALSE(tree.Exists(c.szLock)) << run.strOutput;
    }
}

TEST(FlashProgramTest, ALockAtTheVariantStageFlashesOnlyTheVariantAndExitsFour)
{
    LaneTree tree;
    PrepareFlashLane(tree, [] {
        std::vector<std::string> rules = FlashLaneAnswers("Currency:USD FirmwareVersion:111 222", "D1", "");
        rules.push_back(OutcomeAnswer("SendCashDeviceCommandWithData", "FirmwareUpdateBillAcceptor",
                                      "FirmwareUpdateSuccessful_MeiNoteAcceptor"));
        return rules;
    }());
    FirmwareFile(tree, ACCEPTOR_TREE + "Base/SC83_VAR_01EUR_A.BIN");
    FirmwareFile(tree, ACCEPTOR_TREE + "Base/SC83_APP_9.BIN");
    tree.Write("Bin/Flash-BillAcceptor/Flashlock.txt", "SC83 2");
    const ProgramRun run = RunFlashMode(tree, "BillAcceptor");

    EXPECT_EQ(4, run.nStatus) << run.strOutput;
    EXPECT_EQ(std::vector<std::string>{CASH_COMMAND + "FirmwareUpdateBillAcceptor|FileName=" + tree.Path(ACCEPTOR_TREE) +
                                       "Base//SC83_VAR_01EUR_A.BIN"},
              CallsStartingWith(run, CASH_COMMAND));
    EXPECT_TRUE(Printed(run, "Currency currently configured for bill acceptor: USD\nUpdating currency to EUR\n"));
    EXPECT_FALSE(tree.Exists("Bin/Flash-BillAcceptor/Flashlock.txt"));
}

// Without the acceptor's currency the currency counts as changed: no version comparison.
// With it, the version is looked for in the version field of the file's own name, not in
// the folders above it ("Firmwar" stands in the tree's "Firmware" folder only), and as a
// whole: the seven characters "V123456" are not the file's "V1234567".
TEST(FlashProgramTest, TheCombinedFileIsComparedByCurrencyThenByItsOwnName)
{
    const struct
    {
        const char* szVersion;
        int nStatus;
        size_t nSent;
    } cases[] = {
        {"Model:SC83 FirmwareVersion:V123456", 1, 1},
        {"Model:SC83 Currency:EUR FirmwareVersion:V123456", 0, 0},
        {"Model:SC83 Currency:EUR FirmwareVersion:V1234567", 0, 0},
        {"Model:SC83 Currency:EUR FirmwareVersion:V123457", 1, 1},
        {"Model:SC83 Currency:EUR FirmwareVersion:Firmware", 1, 1},
    };
    for (const auto& c : cases)
    {
        LaneTree tree;
        std::vector<std::string> rules = FlashLaneAnswers(c.szVersion, "D1", "");
        rules.push_back(OutcomeAnswer("SendCashDeviceCommandWithData", "FirmwareUpdateBillAcceptor",
                                      "FirmwareUpdateSuccessful_MeiNoteAcceptor"));
        PrepareFlashLane(tree, rules);
        FirmwareFile(tree, ACCEPTOR_TREE + "Update/SC83V123456_EUR_1.BIN");
        const ProgramRun run = RunFlashMode(tree, "BillAcceptor");
        EXPECT_EQ(c.nStatus, run.nStatus) << c.szVersion << "\n" << run.strOutput;
        EXPECT_EQ(c.nSent, CallsStartingWith(run, CASH_COMMAND).size()) << c.szVersion;
        EXPECT_EQ(c.nSent == 0, Printed(run, "Current Firmware Version: V123456\nFirmware update not needed\n"));
    }
}

TEST(FlashProgramTest, AFailedVariantAfterAGoodApplicationRestartsTheFrameworkBetweenAndExits100)
{
    LaneTree tree;
    std::vector<std::string> rules = FlashLaneAnswers("Model:SC83 Currency:USD FirmwareVersion:Q9Q-Z8Z", "D1", "");
    rules.push_back(OutcomeAnswer("SendCashDeviceCommandWithData", "FirmwareUpdateBillAcceptor~_APP_",
                                  "FirmwareUpdateSuccessful_MeiNoteAcceptor"));
    rules.push_back(OutcomeAnswer("SendCashDeviceCommandWithData", "FirmwareUpdateBillAcceptor~_VAR_",
                                  "FirmwareUpdateFailed_MeiNoteAcceptor"));
    PrepareFlashLane(tree, rules);
    FirmwareFile(tree, ACCEPTOR_TREE + "Update/SC83_APP_7.BIN");
    FirmwareFile(tree, ACCEPTOR_TREE + "Update/SC83_VAR_01EUR_A.BIN");
    const ProgramRun run = RunFlashMode(tree, "BillAcceptor");

    EXPECT_EQ(100, run.nStatus) << run.strOutput;
    const std::string strApplication =
        CASH_COMMAND + "FirmwareUpdateBillAcceptor|FileName=" + tree.Path(ACCEPTOR_TREE) + "Update//SC83_APP_7.BIN";
    const std::string strVariant =
        CASH_COMMAND + "FirmwareUpdateBillAcceptor|FileName=" + tree.Path(ACCEPTOR_TREE) + "Update//SC83_VAR_01EUR_A.BIN";
    const size_t nApplication = PositionOf(run, strApplication);
    const size_t nShutdown = PositionOf(run, "ShutdownFramework", nApplication);
    const size_t nStart = PositionOf(run, "InitializeFramework|..\\Config\\Hostrin", nShutdown);
    const size_t nVariant = PositionOf(run, strVariant, nStart);
    EXPECT_LT(nVariant, run.calls.size());
    EXPECT_TRUE(Printed(run, "Bill Acceptor update completed successfully!\n"));
    EXPECT_TRUE(Printed(run, "Bill Acceptor update failed!!!!\n"));
    EXPECT_FALSE(tree.Exists("Bin/Flash-BillAcceptor/Flashlock.txt"));
}

TEST(FlashProgramTest, CoinHandlerWithoutRecyclerMarkOrLockSendsNothing)
{
    LaneTree tree;
    PrepareFlashLane(tree, FlashLaneAnswers("Model:SC83", "D1", "ControllerFirmware:PT-01,AcceptorFirmware:TO-01,"));
    FirmwareFile(tree, COIN_TREE + "Acceptor/Base/TOR1.bin");
    const ProgramRun run = RunFlashMode(tree, "CoinHandler");

    EXPECT_EQ(101, run.nStatus) << run.strOutput;
    EXPECT_TRUE(Printed(run, "Coin Handler in error state...cannot update firmware on device!!!"));
    EXPECT_TRUE(CallsStartingWith(run, CASH_COMMAND).empty());
    EXPECT_TRUE(CallsStartingWith(run, "SendCashMachineCommands|ResetCoinHandler").empty());
}

TEST(FlashProgramTest, TheCoinHandlerLockNamesTheRecyclerFiles)
{
    const struct
    {
        const char* szLock;
        const char* szAcceptorFile;
        const char* szControllerFile;
    } cases[] = {
        {"IsRecycler:true", "TOR5.bin", "PTO5.bin"},
        {"IsRecycler:false", "CRS5.bin", "ARI5.bin"},
        {"", "CRS5.bin", "ARI5.bin"},
    };
    for (const auto& c : cases)
    {
        LaneTree tree;
        PrepareFlashLane(tree, SucceedingCoinLaneAnswers("AcceptorFirmware:X-01,ControllerFirmware:Y-01,"));
        for (const char* szName : {"TOR5.bin", "CRS5.bin"})
            FirmwareFile(tree, COIN_TREE + "Acceptor/Base/" + szName);
        for (const char* szName : {"PTO5.bin", "ARI5.bin"})
            FirmwareFile(tree, COIN_TREE + "Controller/Base/" + szName);
        tree.Write("Bin/Flash-CoinHandler/Flashlock.txt", c.szLock);
        const ProgramRun run = RunFlashMode(tree, "CoinHandler");

        EXPECT_EQ(1, run.nStatus) << c.szLock << "\n" << run.strOutput;
        EXPECT_EQ((std::vector<std::string>{
                      CASH_COMMAND + "FirmwareUpdateAcceptorCoinHandler|FileName=" + tree.Path(COIN_TREE) +
                          "Acceptor/Base//" + c.szAcceptorFile,
                      CASH_COMMAND + "FirmwareUpdateControllerCoinHandler|FileName=" + tree.Path(COIN_TREE) +
                          "Controller/Base//" + c.szControllerFile}),
                  CallsStartingWith(run, CASH_COMMAND))
            << c.szLock;
        EXPECT_TRUE(Printed(run, "No currency update file found for coin handler\n"));
        EXPECT_FALSE(tree.Exists("Bin/Flash-CoinHandler/Flashlock.txt"));
    }
}

// Code "B1" resets the coin handler first: for the controller the acceptor phase is then
// skipped, for the acceptor its phase goes on.
TEST(FlashProgramTest, CodeB1ResetsTheCoinHandlerAndAControllerB1SkipsTheAcceptor)
{
    const struct
    {
        const char* szVersion;
        int nStatus;
        bool bAcceptorPhase;
    } cases[] = {
        {"IsRecycler:true,ControllerFirmware:B1.07,AcceptorFirmware:TO-02,", 0, false},
        {"IsRecycler:true,ControllerFirmware:PT-01,AcceptorFirmware:TO-B1.2,", 1, true},
    };
    for (const auto& c : cases)
    {
        LaneTree tree;
        PrepareFlashLane(tree, SucceedingCoinLaneAnswers(c.szVersion));
        FirmwareFile(tree, COIN_TREE + "Acceptor/Update/TOR1.bin");
        const ProgramRun run = RunFlashMode(tree, "CoinHandler");

        EXPECT_EQ(c.nStatus, run.nStatus) << c.szVersion << "\n" << run.strOutput;
        const std::vector<std::string> resets = CallsStartingWith(run, "SendCashMachineCommands|ResetCoinHandler");
        ASSERT_EQ(std::vector<std::string>{"SendCashMachineCommands|ResetCoinHandler"}, resets) << c.szVersion;
        EXPECT_EQ(c.bAcceptorPhase, Printed(run, "Current Acceptor Firmware Version: ")) << c.szVersion;
        const std::vector<std::string> updates = CallsStartingWith(run, CASH_COMMAND);
        EXPECT_EQ(c.bAcceptorPhase ? 1u : 0u, updates.size()) << c.szVersion;
        if (!updates.empty())
        {
            EXPECT_LT(PositionOf(run, resets.front()), PositionOf(run, updates.front()));
        }
        EXPECT_TRUE(Printed(run, "No controller firmware update file found for coin handler\n"));
    }
}

// The coin handler's unit versions are looked for in the file's own name: a version that
// is the name of the unit's folder ("Acceptor") does not make the update "not required".
TEST(FlashProgramTest, ACoinUnitIsComparedWithTheFilesOwnName)
{
    const struct
    {
        const char* szVersion;
        const char* szLine;
        size_t nSent;
    } cases[] = {
        {"IsRecycler:true,AcceptorFirmware:Acceptor,", "Flashing coin handler acceptor using file ", 1},
        {"IsRecycler:true,AcceptorFirmware:TO-07,", "Acceptor firmware update not required\n", 0},
    };
    for (const auto& c : cases)
    {
        LaneTree tree;
        PrepareFlashLane(tree, SucceedingCoinLaneAnswers(c.szVersion));
        FirmwareFile(tree, COIN_TREE + "Acceptor/Update/TOR_TO-07.bin");
        const ProgramRun run = RunFlashMode(tree, "CoinHandler");

        EXPECT_TRUE(Printed(run, c.szLine)) << c.szVersion << "\n" << run.strOutput;
        EXPECT_EQ(c.nSent, CallsStartingWith(run, CASH_COMMAND).size()) << c.szVersion;
    }
}

TEST(FlashProgramTest, CoinHandlerUpdateFailureOrSilenceAfterItEndsTheMode)
{
    const struct
    {
        const char* szMarker;
        int nVersionTimes; // how often the coin handler reports its version
        int nStatus;
        const char* szLine;
    } cases[] = {
        {"FirmwareUpdateFailed_MoneyControlsCoinRecycler", 0, 100, "Coin Handler update failed!!!!\n"},
        {"FirmwareUpdateSuccessful_MoneyControlsCoinRecycler", 1, 102, "Error reinitializing device...Exiting!"},
    };
    for (const auto& c : cases)
    {
        LaneTree tree;
        std::vector<std::string> rules =
            FlashLaneAnswers("Model:SC83", "D1", "IsRecycler:true,AcceptorFirmware:TO-02,", c.nVersionTimes);
        rules.push_back(OutcomeAnswer("SendCashDeviceCommandWithData", "FirmwareUpdateAcceptorCoinHandler", c.szMarker));
        PrepareFlashLane(tree, rules);
        FirmwareFile(tree, COIN_TREE + "Acceptor/Update/TOR3.bin");
        FirmwareFile(tree, COIN_TREE + "Controller/Update/PTO3.bin");
        const ProgramRun run = RunFlashMode(tree, "CoinHandler");

        EXPECT_EQ(c.nStatus, run.nStatus) << c.szMarker << "\n" << run.strOutput;
        EXPECT_TRUE(Printed(run, c.szLine)) << c.szMarker;
        EXPECT_EQ(1u, CallsStartingWith(run, CASH_COMMAND).size()) << c.szMarker;
        const size_t nUpdate = PositionOf(run, CallsStartingWith(run, CASH_COMMAND).front());
        const bool bReinitialized =
            PositionOf(run, "SendCashMachineCommands|DisableCoinAcceptor|DisableCoinDispenser", nUpdate) < run.calls.size();
        EXPECT_EQ(c.nStatus == 102, bReinitialized) << c.szMarker;
        EXPECT_FALSE(tree.Exists("Bin/Flash-CoinHandler/Flashlock.txt"));
    }
}

// Mended: after the update the coin acceptor and dispenser still report their versions from
// before, so the coin side looks ready at once; the re-initialisation waits for the coin
// handler's own version, which comes a little later, instead of failing with 102.
TEST(FlashProgramTest, CoinHandlerReinitializationWaitsForTheHandlersOwnVersion)
{
    const std::string strHandler = "IsRecycler:true,AcceptorFirmware:TO-02,";
    std::vector<std::string> rules = InitializedAnswers();
    // The first answer comes with the others; later ones 40 ms after the request.
    rules.push_back(VersionAnswer("RequestCoinDispenserVersion", "CoinHandler", strHandler, 1));
    rules.push_back("SendCashMachineCommands|RequestCoinDispenserVersion|0|40|CoinHandler|Version|VersionInfo=" +
                    strHandler + "~");
    rules.push_back(VersionAnswer("RequestCoinAcceptorVersion", "CoinAcceptor", "CA1"));
    rules.push_back(VersionAnswer("RequestCoinDispenserVersion", "CoinDispenser", "CD1"));
    rules.push_back(VersionAnswer("RequestNoteAcceptorVersion", "NoteAcceptor", "Model:SC83"));
    rules.push_back(VersionAnswer("RequestNoteDispenserVersion", "NoteDispenser", "D1"));
    rules.push_back(OutcomeAnswer("SendCashDeviceCommandWithData", "FirmwareUpdateAcceptorCoinHandler",
                                  "FirmwareUpdateSuccessful_MoneyControlsCoinRecycler"));
    LaneTree tree;
    PrepareFlashLane(tree, rules);
    FirmwareFile(tree, COIN_TREE + "Acceptor/Update/TOR3.bin");
    const ProgramRun run = RunFlashMode(tree, "CoinHandler");

    EXPECT_NE(102, run.nStatus) << run.strOutput;
    EXPECT_FALSE(Printed(run, "Error reinitializing device...Exiting!")) << run.strOutput;
    EXPECT_TRUE(Printed(run, "Flashing coin handler acceptor using file ")) << run.strOutput;
}

// Mended: an empty controller version is never "not required", and a controller that is
// not required keeps the acceptor's completed update in the result.
TEST(FlashProgramTest, EmptyControllerVersionIsFlashedAndANotRequiredControllerKeepsTheAcceptorsResult)
{
    const struct
    {
        const char* szVersion;
        bool bAcceptorFile;
        size_t nSent;
        const char* szLine;
    } cases[] = {
        {"IsRecycler:false,AcceptorFirmware:CR-01,ControllerFirmware:AR-77", false, 1,
         "Flashing coin handler controller using file "},
        {"IsRecycler:false,AcceptorFirmware:CR-01,ControllerFirmware:AR-77,", true, 1,
         "Controller firmware update not required\n"},
    };
    for (const auto& c : cases)
    {
        LaneTree tree;
        PrepareFlashLane(tree, SucceedingCoinLaneAnswers(c.szVersion));
        if (c.bAcceptorFile)
            FirmwareFile(tree, COIN_TREE + "Acceptor/Base/CRS-02.bin");
        FirmwareFile(tree, COIN_TREE + "Controller/Base/ARI_AR-77.bin");
        const ProgramRun run = RunFlashMode(tree, "CoinHandler");

        EXPECT_EQ(1, run.nStatus) << c.szVersion << "\n" << run.strOutput;
        EXPECT_EQ(c.nSent, CallsStartingWith(run, CASH_COMMAND).size()) << c.szVersion;
        EXPECT_TRUE(Printed(run, c.szLine)) << c.szVersion;
    }
}

TEST(FlashProgramTest, UnchangedCurrencyLoadsChangedAndMissingCoinSetsOfTheChosenTierAfterTheFirmware)
{
    LaneTree tree;
    std::vector<std::string> rules = FlashLaneAnswers(
        "Model:SC83", "D1",
        "IsRecycler:true,AcceptorFirmware:TO-04,ControllerFirmware:PT-09,ISSUE-EU0200:00001,ISSUE-EU0100:00003,"
        "ISSUE-EU0050:00009,");
    rules.push_back(OutcomeAnswer("SendCashDeviceCommandWithData", "*",
                                  "FirmwareUpdateSuccessful_MoneyControlsCoinRecycler"));
    PrepareFlashLane(tree, rules, "EUR");
    FirmwareFile(tree, COIN_TREE + "Acceptor/Base/TOR-05.bin");
    const std::string strSets = COIN_TREE + "CoinSets-Recycler/";
    CoinSetFile(tree, strSets + "Update/EU0200AA.bin", "00002"); // another issue
    CoinSetFile(tree, strSets + "Update/EU0100AA.bin", "00003"); // the same issue
    CoinSetFile(tree, strSets + "Update/eu0500aa.BIN", "00001"); // not on the coin handler
    tree.Write(strSets + "Update/EU0050AA.bin", "short");        // shorter than its issue offset
    CoinSetFile(tree, strSets + "Base/EU0001AA.bin", "00001");    // a later tier, never looked at
    tree.SetTime(strSets + "Base/EU0001AA.bin", 2000000000);
    const ProgramRun run = RunFlashMode(tree, "CoinHandler");

    EXPECT_EQ(3, run.nStatus) << run.strOutput;
    std::vector<std::string> loaded = CallsStartingWith(run, CASH_COMMAND + "CurrencyUpdateCoinHandler|");
    std::sort(loaded.begin(), loaded.end());
    const std::string strPrefix = CASH_COMMAND + "CurrencyUpdateCoinHandler|FileName=" + tree.Path(strSets) + "Update/";
    EXPECT_EQ((std::vector<std::string>{strPrefix + "EU0050AA.bin", strPrefix + "EU0200AA.bin", strPrefix + "eu0500aa.BIN"}),
              loaded);
    EXPECT_TRUE(Printed(run, "Currency currently configured for coin handler: EU\nCurrency not changed, checking for updates\n"));
    EXPECT_TRUE(Printed(run, "Checking version of denomination EU0100\nCurrent version for denomination EU0100:   00003\n"));
    EXPECT_TRUE(Printed(run, "Checking version of denomination eu0500\nCurrency not in current configuration, automatically adding!\n"));
    const size_t nLastLoad = PositionOf(run, CallsStartingWith(run, CASH_COMMAND).back());
    EXPECT_LT(PositionOf(run, "SendCashMachineCommands|ResetCoinHandler", nLastLoad), run.calls.size());
}

TEST(FlashProgramTest, ChangedCurrencyClearsTheCoinSetThenLoadsEveryFileOfTheLaneCurrency)
{
    const struct
    {
        const char* szClearMarker;
        int nStatus;
        size_t nLoaded;
    } cases[] = {
        {"CoinSetEmptySuccessful_MoneyControlsCoinRecycler", 2, 2},
        {"CoinSetEmptyFailed_MoneyControlsCoinRecycler", 103, 0},
    };
    for (const auto& c : cases)
    {
        LaneTree tree;
        std::vector<std::string> rules = FlashLaneAnswers("Model:SC83", "D1", "IsRecycler:false,");
        rules.push_back(OutcomeAnswer("SendCashMachineCommands", "ClearCoinSet", c.szClearMarker));
        rules.push_back(OutcomeAnswer("SendCashDeviceCommandWithData", "CurrencyUpdateCoinHandler",
                                      "FirmwareUpdateSuccessful_MoneyControlsCoinRecycler"));
        PrepareFlashLane(tree, rules, "EUR");
        CoinSetFile(tree, COIN_TREE + "CoinSets-Standard/Base/EU0200AA.bin", "00001");
        CoinSetFile(tree, COIN_TREE + "CoinSets-Standard/Base/EU0100AA.bin", "00001");
        CoinSetFile(tree, COIN_TREE + "CoinSets-Standard/Base/GB0100AA.bin", "00001");
        const ProgramRun run = RunFlashMode(tree, "CoinHandler");

        EXPECT_EQ(c.nStatus, run.nStatus) << c.szClearMarker << "\n" << run.strOutput;
        const size_t nClear = PositionOf(run, "SendCashMachineCommands|ClearCoinSet");
        ASSERT_LT(nClear + 3, run.calls.size());
        EXPECT_EQ((std::vector<std::string>{"SendCashMachineCommands|ClearCoinSet",
                                            "SendCashMachineCommands|ClearCoinHandlerCollectedTotals",
                                            "SendCashMachineCommands|ClearCoinHandlerDispensedTotals",
                                            "SendCashMachineCommands|ClearCoinHandlerPositionTotals"}),
                  std::vector<std::string>(run.calls.begin() + nClear, run.calls.begin() + nClear + 4));
        EXPECT_EQ(c.nLoaded, CallsStartingWith(run, CASH_COMMAND).size());
        EXPECT_EQ(c.nLoaded != 0, !CallsStartingWith(run, "SendCashMachineCommands|ResetCoinHandler").empty());
        EXPECT_FALSE(Printed(run, "Currency not changed"));
    }
}

TEST(FlashProgramTest, CoinHandlerLogRunExitsWithTheLogsOutcome)
{
    LaneTree tree;
    std::vector<std::string> rules = FlashLaneAnswers("Model:SC83", "D1", "IsRecycler:true,");
    rules.push_back(OutcomeAnswer("SendCashMachineCommands", "GenerateNonCriticalLogFile",
                                  "LogCreationSuccessful_MoneyControlsCoinRecycler"));
    PrepareFlashLane(tree, rules);
    const ProgramRun run = RunFlashMode(tree, "CHGenerateLog");

    EXPECT_EQ(1, run.nStatus) << run.strOutput;
    EXPECT_TRUE(Printed(run, "Coin Handler Log completed successfully!\n"));
    EXPECT_EQ("ShutdownFramework", run.calls.back());
}
