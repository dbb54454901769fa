// The ostrand program run whole, against the access library stand-in, in a lane tree.
#include <algorithm>

#include <gtest/gtest.h>

#include "LaneTree.h"
#include "SupportFunc.h"

namespace
{

std::string Key(const LaneTree& tree, const char* szKey)
{
    return SupportFunc::GetConfigDataValue(tree.VersionsFile(), "HardwareVersions", szKey, "MISSING");
}

bool Has(const std::vector<std::string>& calls, const std::string& strCall)
{
    return std::find(calls.begin(), calls.end(), strCall) != calls.end();
}

bool HasCallStartingWith(const std::vector<std::string>& calls, const std::string& strPrefix)
{
    return std::any_of(calls.begin(), calls.end(),
                       [&](const std::string& strCall) { return strCall.compare(0, strPrefix.size(), strPrefix) == 0; });
}

std::string Property(const LaneTree& tree, const char* szKey)
{
    return SupportFunc::GetConfigDataValue(tree.PropertiesFile(), "hardware", szKey, "MISSING");
}

// Answers for every device of a lane whose devices all come up and report versions.
std::vector<std::string> AnsweringLane()
{
    std::vector<std::string> rules = InitializedAnswers();
    for (const std::string& strRule :
         {VersionAnswer("RequestCoinAcceptorVersion", "CoinAcceptor", "CA1"),
          VersionAnswer("RequestCoinDispenserVersion", "CoinDispenser", "CD1"),
          VersionAnswer("RequestCoinDispenserVersion", "CoinHandler", "CH4 IsRecycler:true"),
          std::string("SendCashMachineCommands|RequestNoteAcceptorVersion|0|3|NoteAcceptor|Version|Model=SC~VersionInfo=NA 2.0~"),
          VersionAnswer("RequestNoteDispenserVersion", "NoteDispenser", "ND3")})
        rules.push_back(strRule);
    return rules;
}

} // namespace

TEST(OstrandProgramTest, VersionReportCollectsVersionsWritesDisplayFilesAndShutsDown)
{
    {
        const std::vector<std::string> arguments;
        LaneTree tree;
        tree.SetFamily("vantrel");
        tree.Write("Version/HardwareVersions.Ini", "[HardwareVersions]\nSecurityModule_Version=B5.10 A1B2\n");
        tree.SetScript(AnsweringLane());
        const ProgramRun run = tree.Run(arguments);

        EXPECT_EQ(0, run.nStatus) << run.strOutput;
        ASSERT_FALSE(run.calls.empty());
        EXPECT_EQ("ShutdownFramework", run.calls.back());
        const std::vector<std::string> start(run.calls.begin(), run.calls.begin() + 4);
        EXPECT_EQ((std::vector<std::string>{"SetCashThreadMessageEventListener", "InitializeFramework|..\\Config\\Hostrin",
                                            "SendCashMachineCommands|DisableCoinAcceptor|DisableCoinDispenser",
                                            "SendCashMachineCommands|DisableNoteAcceptor|DisableNoteDispenser"}),
                  start);
        EXPECT_TRUE(Has(run.calls, "SendCashMachineCommands|RequestNoteAcceptorVersion|RequestNoteDispenserVersion"));

        EXPECT_EQ("Money Controls", Key(tree, "CoinHandler_Manufacturer"));
        EXPECT_EQ("CH4 IsRecycler:true", Key(tree, "CoinHandler_Version"));
        EXPECT_EQ("Coin Handler", Key(tree, "CoinHandler_Description"));
        EXPECT_EQ("MEI", Key(tree, "BillAcceptor_Manufacturer"));
        EXPECT_EQ("NA 2.0", Key(tree, "BillAcceptor_Version"));
        EXPECT_EQ("Bill Acceptor", Key(tree, "BillAcceptor_Description"));
        EXPECT_EQ("Brannock", Key(tree, "BillDispenser_Manufacturer"));
        EXPECT_EQ("ND3", Key(tree, "BillDispenser_Version"));
        EXPECT_EQ("Bill Dispenser", Key(tree, "BillDispenser_Description"));
        EXPECT_EQ("MISSING", Key(tree, "CoinAcceptor_Version"));
        EXPECT_EQ("", Key(tree, "BillHandler_Manufacturer"));

        EXPECT_EQ("cassette", Property(tree, "noteHardwareType"));
        EXPECT_EQ("brannock", Property(tree, "noteHardwareModel"));
        EXPECT_EQ("recycler", Property(tree, "coinHardwareType"));
        EXPECT_EQ("mc", Property(tree, "coinHardwareModel"));
        const std::string strDocument = LaneTree::Read(tree.SecModInfoFile());
        EXPECT_NE(std::string::npos, strDocument.find("\t<Description>Harlund Vantrel Scanning Unit Controller</Description>\n"));
        EXPECT_NE(std::string::npos, strDocument.find("\t<Version>B5.10 A1B2</Version>\n"));

        EXPECT_NE(std::string::npos, run.strOutput.find(">>> NoteAcceptor (Version/Model=SC~VersionInfo=NA 2.0~)\n"));
        EXPECT_NE(std::string::npos, run.strOutput.find("NoteAcceptor:NA 2.0\n"));
        EXPECT_NE(std::string::npos, run.strOutput.find("\nQuery framework for following cash devices: both\n"));
    }
}

TEST(OstrandProgramTest, LanesBelowTheScanningControllerStartNothingAndKeepTheBillHandlerKeys)
{
    const struct
    {
        const char* szVersion;
        bool bRecycler;
    } cases[] = {{"0", true}, {"B4.99", false}};
    for (const auto& c : cases)
    {
        LaneTree tree;
        tree.SetFamily("vantrel");
        tree.Write("Version/HardwareVersions.Ini", std::string("[HardwareVersions]\nSecurityModule_Version=") + c.szVersion +
                                                       "\nBillHandler_Manufacturer=OLD\n");
        if (c.bRecycler)
            tree.Write("DeviceList/carvell", "");
        const ProgramRun run = tree.Run({});

        EXPECT_EQ(0, run.nStatus);
        EXPECT_EQ(std::vector<std::string>{"ShutdownFramework"}, run.calls) << c.szVersion;
        EXPECT_NE(std::string::npos, run.strOutput.find("\nno direct connected cash devices or not vantrel \n"));
        EXPECT_EQ(c.bRecycler ? "MEI" : "", Key(tree, "BillHandler_Manufacturer"));
        EXPECT_EQ(c.bRecycler ? "C:\\\\LaneSystem\\\\Bin\\\\Flash-carvell\\\\BnrVersion.Log" : "",
                  Key(tree, "BillHandler_Version_File"));
        EXPECT_EQ(c.bRecycler ? "Bill Recycler" : "", Key(tree, "BillHandler_Description"));
    }
}

TEST(OstrandProgramTest, OnlyTheExactLowerCaseFamilyNameWithBothSwitchesIsSupported)
{
    const char* const configs[] = {
        "[SystemConfig]\nLaneHardwareFamily=Vantrel\n[CashHardwareSupport]\nEnableCashHardwareSupport=true\n"
        "EnableDirectConnectedCashDevices=true\n",
        "[SystemConfig]\nLaneHardwareFamily=vantrel\n[CashHardwareSupport]\nEnableCashHardwareSupport=true\n"
        "EnableDirectConnectedCashDevices=True\n",
        "",
    };
    for (const char* szConfig : configs)
    {
        LaneTree tree;
        tree.Write("Config/SystemConfig.ini", szConfig);
        tree.Write("Version/HardwareVersions.Ini", "[HardwareVersions]\nSecurityModule_Version=B5.00\n");
        const ProgramRun run = tree.Run({});
        EXPECT_EQ(std::vector<std::string>{"ShutdownFramework"}, run.calls) << szConfig;
    }
}

TEST(OstrandProgramTest, WithTheNoteRecyclerOnlyCoinDevicesAreAskedAndAnEmptyVersionKeepsTheOldKeys)
{
    LaneTree tree;
    tree.SetFamily("vantrel");
    tree.Write("DeviceList/carvell/BnrVersion.Log", "");
    tree.Write("Version/HardwareVersions.Ini", "[HardwareVersions]\nSecurityModule_Version=B5.20\n"
                                               "BillAcceptor_Manufacture=MEI\nCoinHandler_Manufacturer=Money Controls\n"
                                               "CoinHandler_Version=CH-OLD\nCoinHandler_Description=Coin Handler\n");
    std::vector<std::string> script = AnsweringLane();
    script.erase(std::remove_if(script.begin(), script.end(),
                                [](const std::string& strRule) { return strRule.find("CoinHandler|") != std::string::npos; }),
                 script.end());
    script.push_back("SendCashMachineCommands|RequestCoinAcceptorVersion|0|1|CoinHandler|Version|VersionInfo=~");
    tree.SetScript(script);
    const ProgramRun run = tree.Run({});

    EXPECT_EQ(0, run.nStatus);
    EXPECT_TRUE(Has(run.calls, "SendCashMachineCommands|DisableCoinAcceptor|DisableCoinDispenser"));
    EXPECT_TRUE(Has(run.calls, "SendCashMachineCommands|RequestCoinAcceptorVersion|RequestCoinDispenserVersion"));
    EXPECT_FALSE(HasCallStartingWith(run.calls, "SendCashMachineCommands|DisableNote"));
    EXPECT_FALSE(HasCallStartingWith(run.calls, "SendCashMachineCommands|RequestNote"));
    EXPECT_NE(std::string::npos, run.strOutput.find("\nQuery framework for following cash devices: coin\n"));
    EXPECT_NE(std::string::npos, run.strOutput.find("CoinHandler:\n"));

    EXPECT_EQ("MEI", Key(tree, "BillHandler_Manufacturer"));
    EXPECT_EQ("Bill Recycler", Key(tree, "BillHandler_Description"));
    EXPECT_EQ("CH-OLD", Key(tree, "CoinHandler_Version"));
    // Both programs' spellings of the manufacturer key stand side by side.
    EXPECT_EQ("MEI", Key(tree, "BillAcceptor_Manufacture"));
    EXPECT_EQ("recycler", Property(tree, "noteHardwareType"));
    EXPECT_EQ("mei", Property(tree, "noteHardwareModel"));
    // The old coin handler version has no recycler mark.
    EXPECT_EQ("hopper", Property(tree, "coinHardwareType"));
}

// No device answers (the stand-in has no script): each wait says once what the devices
// stand at and that it gave up, and the report fails with its own last line.
TEST(OstrandProgramTest, SilentDevicesEndEachWaitAfterSixtyOnePollsAndFailTheReport)
{
    LaneTree tree;
    tree.SetFamily("vantrel");
    tree.Write("Version/HardwareVersions.Ini", "[HardwareVersions]\nSecurityModule_Version=B5.00\n"
                                               "CoinHandler_Version=CH-OLD\n");
    const ProgramRun run = tree.Run({});

    EXPECT_EQ(101, run.nStatus) << run.strOutput;
    EXPECT_EQ(2, CountLinesStartingWith(run.strOutput, "bill acceptor=")) << run.strOutput;
    const std::string strVersions = run.strOutput.substr(run.strOutput.find("\nWaiting for version info\n"));
    EXPECT_EQ(1, CountLinesStartingWith(strVersions, "bill acceptor="));
    EXPECT_EQ(1, CountLinesStartingWith(run.strOutput, "Gave up waiting for the devices to become ready after 60 seconds"));
    EXPECT_EQ(1, CountLinesStartingWith(strVersions, "Gave up waiting for the version info after 60 seconds"));
    EXPECT_EQ("ERROR: Version report incomplete: the cash devices did not report their versions",
              Lines(run.strOutput).back());
    // The requests still went out, each wait polled its 61 times, and what was there stays.
    EXPECT_TRUE(Has(run.calls, "SendCashMachineCommands|RequestNoteAcceptorVersion|RequestNoteDispenserVersion"));
    EXPECT_EQ(2 * 61 + 1, std::count(run.calls.begin(), run.calls.end(),
                                     "RetrieveCashDeviceStatusProperty|Coin|ACCEPTOR_AND_DONT_CARE|Initialized"));
    EXPECT_EQ("CH-OLD", Key(tree, "CoinHandler_Version"));
    EXPECT_EQ("MISSING", Key(tree, "BillAcceptor_Version"));
    EXPECT_NE("", LaneTree::Read(tree.SecModInfoFile()));
    EXPECT_EQ("ShutdownFramework", run.calls.back());
}

// A report that cannot write a display file fails with its own last line; the other file
// is still written. Without MORV_APP_DATA nothing is written below the file system's root.
TEST(OstrandProgramTest, AReportThatCannotWriteItsFilesFails)
{
    const struct
    {
        const char* szCase;
        bool bAppData;
        bool bSharedFolder;
        const char* szLine;
    } cases[] = {
        {"no MORV_APP_DATA", false, true, "MORV_APP_DATA is not set: user\\vesk\\laneConfig.properties not updated\n"},
        {"no Config/Shared folder", true, false, "Unable to write "},
    };
    for (const auto& c : cases)
    {
        LaneTree tree;
        tree.Write("Version/HardwareVersions.Ini", "[HardwareVersions]\nSecurityModule_Version=B4.10\n");
        if (!c.bSharedFolder)
        {
            ASSERT_TRUE(tree.Remove("Config/Shared"));
        }
        const ProgramRun run = tree.Run({}, "0.001", c.bAppData ? std::vector<std::string>{}
                                                               : std::vector<std::string>{"MORV_APP_DATA"});

        EXPECT_EQ(100, run.nStatus) << c.szCase << "\n" << run.strOutput;
        EXPECT_NE(std::string::npos, run.strOutput.find(c.szLine)) << c.szCase << "\n" << run.strOutput;
        EXPECT_EQ("ERROR: Version report incomplete: not every file could be written", Lines(run.strOutput).back())
            << c.szCase;
        EXPECT_EQ(c.bAppData ? "cassette" : "MISSING", Property(tree, "noteHardwareType")) << c.szCase;
        EXPECT_EQ(c.bSharedFolder, LaneTree::Read(tree.SecModInfoFile()).find("<Type>USB</Type>") != std::string::npos)
            << c.szCase;
        EXPECT_EQ(std::string::npos, run.strOutput.find("Updating /user")) << c.szCase;
    }
}

TEST(OstrandProgramTest, AFlashRunOnAnUnsupportedLaneStillRunsItsActionAndShutsDown)
{
    LaneTree tree;
    tree.Write("Version/HardwareVersions.Ini", "[HardwareVersions]\nSecurityModule_Version=B4.10\n");
    const ProgramRun run = tree.Run({"BillDispenser"});
    EXPECT_EQ(0, run.nStatus);
    EXPECT_NE(std::string::npos, run.strOutput.find("No firmware update file found for bill dispenser\n"));
    EXPECT_EQ(std::vector<std::string>{"ShutdownFramework"}, run.calls);
    EXPECT_EQ("", LaneTree::Read(tree.SecModInfoFile()));
}

// A misspelt selector (the case counts), or an argument after the selector, is refused
// with one line naming it and what is accepted, before the framework or any file is
// touched.
TEST(OstrandProgramTest, AnUnknownSelectorOrAWordTooManyIsAUsageError)
{
    const std::string strAccepted =
        "BillDispenser, BillAcceptor, CoinHandler or CHGenerateLog (or nothing, for the version report)";
    const struct
    {
        std::vector<std::string> arguments;
        std::string strLine;
    } cases[] = {
        {{"Bogus"}, "ERROR: Usage: unknown selector \"Bogus\"; ostrand takes " + strAccepted},
        {{"billdispenser"}, "ERROR: Usage: unknown selector \"billdispenser\"; ostrand takes " + strAccepted},
        {{""}, "ERROR: Usage: unknown selector \"\"; ostrand takes " + strAccepted},
        {{"BillDispenser", "extra"}, "ERROR: Usage: unexpected argument \"extra\" after the selector BillDispenser; "
                                     "ostrand takes one selector of " + strAccepted},
    };
    for (const auto& c : cases)
    {
        LaneTree tree;
        tree.SetFamily("vantrel");
        tree.Write("Version/HardwareVersions.Ini", "[HardwareVersions]\nSecurityModule_Version=B5.10 A1B2\n");
        tree.SetScript(AnsweringLane());
        const ProgramRun run = tree.Run(c.arguments);
        EXPECT_EQ(104, run.nStatus) << run.strOutput;
        EXPECT_EQ(c.strLine + "\n", run.strOutput);
        EXPECT_TRUE(run.calls.empty());
        EXPECT_EQ("[HardwareVersions]\nSecurityModule_Version=B5.10 A1B2\n", LaneTree::Read(tree.VersionsFile()));
        EXPECT_EQ("", LaneTree::Read(tree.SecModInfoFile()));
    }
}
