// Firmware file choice, the flash step's refusal and time-out, and the version texts the
// flash routines read, in process against a lane tree.
#include <dirent.h>

#include <gtest/gtest.h>

#include "BillAcceptorFlash.h"
#include "CashThreadListener.h"
#include "CoinHandlerFlash.h"
#include "FirmwareSearch.h"
#include "FlashRoutines.h"
#include "FlashStep.h"
#include "Hostrin.h"
#include "LaneTree.h"
#include "OstrandState.h"

namespace
{

const char* const DISPENSER_FIRMWARE = "Bin/Flash-BillDispenser/Firmware/";
const char* const ACCEPTOR_FIRMWARE = "Bin/Flash-BillAcceptor/Firmware/";

class FirmwareChoiceTest : public testing::Test
{
protected:
    void SetUp() override { m_tree.Enter(); }

    // A file below the lane root with its modification time.
    void File(const std::string& strRelative, long nTime) const
    {
        m_tree.Write(strRelative, "firmware");
        m_tree.SetTime(strRelative, nTime);
    }

    // The path a search gives for strFolder and strName: two separators before the name.
    std::string Chosen(const std::string& strFolder, const std::string& strName) const
    {
        return m_tree.Path(strFolder) + "/" + strName;
    }

    LaneTree m_tree;
};

std::string FirstListedOf(const std::string& strFolder, const std::string& strA, const std::string& strB)
{
    DIR* pFolder = opendir(strFolder.c_str());
    std::string strFirst;
    while (const dirent* pEntry = readdir(pFolder))
    {
        if (strA == pEntry->d_name || strB == pEntry->d_name)
        {
            strFirst = pEntry->d_name;
            break;
        }
    }
    closedir(pFolder);
    return strFirst;
}

} // namespace

TEST_F(FirmwareChoiceTest, TheFirstTierWithAFileGivesItsNewestEvenWhenALaterTierIsNewer)
{
    File(std::string(DISPENSER_FIRMWARE) + "Update/old.prg", 1000);
    File(std::string(DISPENSER_FIRMWARE) + "Update/new.PRG", 2000);
    File(std::string(DISPENSER_FIRMWARE) + "Update/newest.txt", 3000);
    File(std::string(DISPENSER_FIRMWARE) + "Base/base.prg", 9000);
    FirmwareChoice choice = SearchFirmwareTiers("Bin\\Flash-BillDispenser\\Firmware", {"*.prg"});
    EXPECT_EQ(Chosen(std::string(DISPENSER_FIRMWARE) + "Update/", "new.PRG"), choice.strPath);
    EXPECT_EQ(1, choice.nTier);

    File(std::string(DISPENSER_FIRMWARE) + "Override/over.prg", 500);
    choice = SearchFirmwareTiers("Bin\\Flash-BillDispenser\\Firmware", {"*.prg"});
    EXPECT_EQ(Chosen(std::string(DISPENSER_FIRMWARE) + "Override/", "over.prg"), choice.strPath);

    EXPECT_FALSE(SearchFirmwareTiers("Bin\\Flash-CoinHandler\\Firmware\\Acceptor", {"*.bin"}).Found());
    EXPECT_EQ("0", SearchFirmwareTiers("Bin\\Flash-CoinHandler\\Firmware\\Acceptor", {"*.bin"}).strPath);
}

TEST_F(FirmwareChoiceTest, EqualTimesKeepTheFirstListedAndATimeOfZeroIsNeverChosen)
{
    const std::string strFolder = std::string(DISPENSER_FIRMWARE) + "Base/";
    File(strFolder + "a.prg", 4000);
    File(strFolder + "b.prg", 4000);
    const std::string strFirst = FirstListedOf(m_tree.Path(strFolder), "a.prg", "b.prg");
    EXPECT_EQ(Chosen(strFolder, strFirst), searchForMostRecentFile(sRoot + "\\Bin\\Flash-BillDispenser\\Firmware\\Base\\*.prg"));

    File(std::string(DISPENSER_FIRMWARE) + "Update/zero.prg", 0);
    EXPECT_EQ("0", searchForMostRecentFile(sRoot + "\\Bin\\Flash-BillDispenser\\Firmware\\Update\\*.prg"));
    File(std::string(DISPENSER_FIRMWARE) + "Update/before.prg", -3600);
    EXPECT_EQ("0", searchForMostRecentFile(sRoot + "\\Bin\\Flash-BillDispenser\\Firmware\\Update\\*.prg"));
    // A folder whose name matches counts as an entry.
    File(std::string(DISPENSER_FIRMWARE) + "Update/dir.prg/inner", 100);
    m_tree.SetTime(std::string(DISPENSER_FIRMWARE) + "Update/dir.prg", 7000);
    EXPECT_EQ(Chosen(std::string(DISPENSER_FIRMWARE) + "Update/", "dir.prg"),
              searchForMostRecentFile(sRoot + "\\Bin\\Flash-BillDispenser\\Firmware\\Update\\*.prg"));
}

TEST(FirmwareCurrencyTest, OldAndNewCodesShareOneWildcardAndOtherCodesStay)
{
    const struct
    {
        const char* szCode;
        const char* szWildcard;
    } cases[] = {{"PLN", "PL*"}, {"PLZ", "PL*"}, {"BGN", "BG*"}, {"BGL", "BG*"}, {"TRY", "TR*"},
                 {"TRL", "TR*"}, {"plz", "plz"}, {"EUR", "EUR"}, {"PL", "PL"},  {"", ""}};
    for (const auto& c : cases)
        EXPECT_EQ(c.szWildcard, ConvertCurrencyCode(c.szCode)) << c.szCode;
}

// The data text holds "FileName=" and at most 245 characters of path; a longer path is
// refused whole. Without an outcome the step gives up and keeps the lock.
TEST_F(FirmwareChoiceTest, ALongPathIsRefusedAndAStepWithoutOutcomeKeepsItsLock)
{
    m_tree.Write("Bin/Flash-BillDispenser/keep", "");
    std::atomic<int> state{2};
    FlashStep step{&state, "FirmwareUpdateBillDispenser", zelkString(246, 'p'), nullptr, nullptr,
                   BILL_DISPENSER_LOCK, "Update in progress..."};
    EXPECT_EQ(FlashStepEnd::Refused, RunFlashStep(step, 0));
    EXPECT_EQ(2, state.load());
    EXPECT_TRUE(m_tree.Calls().empty());
    EXPECT_FALSE(m_tree.Exists("Bin/Flash-BillDispenser/Flashlock.txt"));

    // A file whose path fills the 245 characters the command takes.
    const std::string strFolder = "Bin/Flash-BillDispenser/";
    const std::string strName(245 - m_tree.Path(strFolder).size(), 'p');
    m_tree.Write(strFolder + strName, "firmware");
    step.strPath = m_tree.Path(strFolder + strName).c_str();
    EXPECT_EQ(FlashStepEnd::TimedOut, RunFlashStep(step, 2000));
    EXPECT_EQ(3, state.load());
    EXPECT_EQ(std::vector<std::string>{"SendCashDeviceCommandWithData|FirmwareUpdateBillDispenser|FileName=" +
                                       m_tree.Path(strFolder + strName)},
              m_tree.Calls());
    EXPECT_EQ("Update in progress...", LaneTree::Read(m_tree.Path("Bin/Flash-BillDispenser/Flashlock.txt")));
}

TEST(FirmwarePollTest, AskFirstThenOnceASecondUntilTheLimit)
{
    setenv("OSTRAND_TEST_TIME_SCALE", "0.001", 1);
    int nCalls = 0;
    EXPECT_FALSE(PollWhile([&nCalls] { return ++nCalls > 0; }, 3000));
    EXPECT_EQ(4, nCalls);
    nCalls = 0;
    EXPECT_TRUE(PollWhile([&nCalls] { return ++nCalls < 3; }, 3000));
    EXPECT_EQ(3, nCalls);
}

TEST(FirmwareVersionTextTest, CoinUnitVersionsAndCodes)
{
    const struct
    {
        const char* szText;
        const char* szVersion;
        const char* szCode;
    } cases[] = {
        {"IsRecycler:true,ControllerFirmware:PT-B1.04,AcceptorFirmware:TO-2,", "PT-B1.04", "B1"},
        {"ControllerFirmware:B1.04,", "B1.04", "B1"},
        {"ControllerFirmware:PT-B,", "PT-B", "B"},
        {"ControllerFirmware:PT-B1.04", "", ""}, // no "," after it
        {"AcceptorFirmware:X,", "", ""},
    };
    for (const auto& c : cases)
    {
        const CoinUnitFirmware firmware = ReadCoinUnitFirmware(c.szText, "ControllerFirmware:");
        EXPECT_EQ(c.szVersion, firmware.strVersion) << c.szText;
        EXPECT_EQ(c.szCode, firmware.strCode) << c.szText;
    }
}

TEST_F(FirmwareChoiceTest, AcceptorModelFromTheVersionTextOrTheLockFile)
{
    const struct
    {
        const char* szVersion;
        const char* szLock; // null: no lock file
        int nResult;
        const char* szModel;
        int nStage;
    } cases[] = {
        {"Model:SC83 Currency:EUR Model:SCN66", nullptr, 100, "SCN66", 0},
        {"Model:SC66", "SCN83 2", 100, "SC66", 0},
        {"Currency:EUR", "SC83 2", 100, "SC83", 2},
        {"", "SC66", 100, "SC66", 0},
        {"", "SCN83 7", 100, "SCN83", 0},
        {"", "SC84 2", 101, "", 0},
        {"", "", 101, "", 0},
        {"", nullptr, 101, "", 0},
    };
    for (const auto& c : cases)
    {
        BAModel.clear();
        BAFlash = 0;
        std::remove(m_tree.Path("Bin/Flash-BillAcceptor/Flashlock.txt").c_str());
        if (c.szLock != nullptr)
            m_tree.Write("Bin/Flash-BillAcceptor/Flashlock.txt", c.szLock);
        billAcceptorVersion.Set(c.szVersion);
        testing::internal::CaptureStdout();
        EXPECT_EQ(c.nResult, getBillAcceptorModelType()) << c.szVersion << " / " << (c.szLock ? c.szLock : "none");
        const std::string strOutput = testing::internal::GetCapturedStdout();
        EXPECT_EQ(c.szModel, BAModel) << c.szLock;
        EXPECT_EQ(c.nStage, BAFlash) << c.szLock;
        EXPECT_EQ(c.nResult == 101 ? "Bill Acceptor in error state...cannot update firmware on device!!!" : "", strOutput);
    }
}

TEST_F(FirmwareChoiceTest, AcceptorFileByTierThenKindWithTheCurrencyWildcard)
{
    const struct
    {
        const char* szCurrency;
        std::vector<std::pair<std::string, long>> files;
        int nResult;
        const char* szChosen;
    } cases[] = {
        // "PLN" looks for "PL*" files, so one made for "PLZ" is found.
        {"PLN", {{"Update/SC83_VAR_01PLZ_A.bin", 10}}, 1, "Update//SC83_VAR_01PLZ_A.bin"},
        // Tier before kind: Override's combined file over Update's newer variant.
        {"EUR", {{"Override/SC83V2_EUR_1.BIN", 10}, {"Update/SC83_VAR_02EUR_B.BIN", 90}}, 2,
         "Override//SC83V2_EUR_1.BIN"},
        // Within a tier the variant wins.
        {"EUR", {{"Override/SC83V2_EUR_1.BIN", 90}, {"Override/SC83_VAR_02EUR_B.BIN", 10}}, 1,
         "Override//SC83_VAR_02EUR_B.BIN"},
        {"USD", {{"Base/SC83_VAR_02EUR_B.BIN", 10}, {"Base/SC66V2_USD_1.BIN", 10}}, 0, nullptr},
    };
    for (const auto& c : cases)
    {
        LaneTree tree;
        tree.Enter();
        tree.SetFamily("vantrel", c.szCurrency);
        for (const auto& file : c.files)
        {
            tree.Write(std::string(ACCEPTOR_FIRMWARE) + file.first, "x");
            tree.SetTime(std::string(ACCEPTOR_FIRMWARE) + file.first, file.second);
        }
        BAModel = "SC83";
        BAFileName.clear();
        testing::internal::CaptureStdout();
        EXPECT_EQ(c.nResult, billAcceptorFileSeparateOrCombined()) << c.szCurrency;
        const std::string strOutput = testing::internal::GetCapturedStdout();
        if (c.szChosen != nullptr)
            EXPECT_EQ(tree.Path(std::string(ACCEPTOR_FIRMWARE) + c.szChosen), BAFileName);
        else
            EXPECT_EQ("No firmware update file found for bill acceptor\n", strOutput);
    }
}

// The log request, in process against the stand-in: the coin side's readiness decides how
// long the routine waits before it asks; the listener's answer decides the result.
TEST(FirmwareLogTest, LogRequestWaitsForTheCoinSideAndReportsTheOutcome)
{
    const struct
    {
        bool bCoinReady;
        const char* szMarker;
        int nResult;
        bool bGaveUp;
    } cases[] = {
        {true, "LogCreationSuccessful_MoneyControlsCoinRecycler", 1, false},
        {false, "LogCreationFailed_MoneyControlsCoinRecycler", 100, true},
    };
    SetCashThreadMessageEventListener(&SendMsgForFrameworkCashDlgReceived);
    for (const auto& c : cases)
    {
        // The stand-in reads a script once per path: each case has a tree of its own.
        LaneTree tree;
        tree.Enter();
        tree.SetScript({OutcomeAnswer("SendCashMachineCommands", "GenerateNonCriticalLogFile", c.szMarker)});
        InitializeFramework("..\\Config\\Hostrin");
        coinHandlerState = c.bCoinReady ? 2 : 0;
        coinHandlerLogState = 0;
        testing::internal::CaptureStdout();
        const int nResult = GenerateCoinHandlerLog();
        const std::string strOutput = testing::internal::GetCapturedStdout();
        ShutdownFramework();
        EXPECT_EQ(c.nResult, nResult) << c.szMarker;
        EXPECT_EQ(0, coinHandlerLogState.load());
        // The states are printed once, as they do not change; a wait that ends says so.
        const std::string strBeforeRequest = strOutput.substr(0, strOutput.find(">>> CashDeviceManager"));
        EXPECT_EQ(1, CountLinesStartingWith(strBeforeRequest, "bill acceptor=")) << strOutput;
        EXPECT_EQ(c.bGaveUp ? 1 : 0,
                  CountLinesStartingWith(strBeforeRequest, "Gave up waiting for the devices to become ready after 15 "
                                                           "seconds"))
            << strOutput;
    }
}

// The version a file carries stands in the version field of its own name (what the
// family's pattern leaves open) as a whole token, bounded by the field's ends or by
// characters that are neither letters nor digits.
TEST(FirmwareVersionTextTest, AVersionIsAWholeTokenOfTheNamesVersionField)
{
    const struct
    {
        const char* szPath;
        const char* szVersion;
        const char* szPattern;
        bool bHeld;
    } cases[] = {
        {"/l/Update//D10.prg", "D1", "*.prg", false},
        {"/l/Update//D10_new.prg", "1", "*.prg", false},
        {"/l/Update//D10_new.prg", "D10", "*.prg", true},
        {"/l/Update//disp_D7.prg", "D7", "*.prg", true},
        {"/l/Update//d7.prg", "D7", "*.prg", false},
        {"/l/Update//D7.prg", "prg", "*.prg", false},
        {"/l/D7/Update//new.prg", "D7", "*.prg", false},
        {"/l/Update//new.prg", "", "*.prg", false},
        {"/l/Update//SC83V1234567_EUR_1.BIN", "V123456", "SC83*_EUR_*.BIN", false},
        {"/l/Update//SC83V1234567_EUR_1.BIN", "V1234567", "SC83*_EUR_*.BIN", true},
        {"/l/Update//SC83V2_EUR_1.BIN", "1", "SC83*_EUR_*.BIN", false},
        {"/l/Update//sc83V2_EUR_1.bin", "V2", "SC83*_EUR_*.BIN", true},
        {"/l/Update//SC83_VAR_222EUR_A.BIN", "222", "SC83_VAR_*EUR_*.BIN", true},
        {"/l/Update//SC83_VAR_2220EUR_A.BIN", "222", "SC83_VAR_*EUR_*.BIN", false},
        {"/l/Update//SC83_VAR_01PLZ_A.BIN", "01", "SC83_VAR_*PL*_*.BIN", true},
        {"/l/Update//SCN_APP_111.BIN", "111", "SCN_APP_*.BIN", true},
        {"/l/Update//SCN_APP_1110.BIN", "111", "SCN_APP_*.BIN", false},
        {"/l/Update//SCN_APP_111.BIN", "APP", "SCN_APP_*.BIN", false},
        {"/l/Update//TOR_TO-07.bin", "TO-07", "TOR*.bin", true},
        {"/l/Update//TOR_TO-07.bin", "TO-0", "TOR*.bin", false},
        {"/l/Update//TOR_TO-07.bin", "TOR", "TOR*.bin", false},
        {"/l/Update//PTO_PT-B1.04.bin", "PT-B1.04", "PTO*.bin", true},
        {"/l/Update//PTO_PT-B1.041.bin", "PT-B1.04", "PTO*.bin", false},
        {"/l/Update//D10.prg", "D10.prg", "", true}, // no pattern: the whole name
    };
    for (const auto& c : cases)
    {
        EXPECT_EQ(c.bHeld, FirmwareNameHoldsVersion(c.szPath, c.szVersion, c.szPattern))
            << c.szPath << " / " << c.szVersion << " / " << c.szPattern;
    }
    EXPECT_EQ("V1234567", FirmwareVersionField("SC83V1234567_EUR_1.BIN", "SC83*_EUR_*.BIN"));
    EXPECT_EQ("other.BIN", FirmwareVersionField("other.BIN", "SC83*_EUR_*.BIN"));
}
