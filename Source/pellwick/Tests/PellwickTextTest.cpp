// The console routines, the reply decoders and the command line, in this process.
#include <gtest/gtest.h>

#include <cstdio>
#include <string>

#include "BillAcceptorInfo.h"
#include "BoardInfo.h"
#include "CoinDispenser.h"
#include "Console.h"
#include "PellwickMain.h"
#include "PellwickState.h"
#include "PellwickTestSupport.h"

using namespace Pellwick;
using namespace PellwickTesting;

TEST(PellwickConsole, StringCmpAndFindAreCaseBlindAndPrefixBased)
{
    struct Case
    {
        const char* szFirst;
        const char* szSecond;
        int nCmp;
        int nFind;
    };
    const Case cases[] = {
        {"-sc66_app", "-SC66_APP", 0, 1}, // same, other case
        {"-S", "-SecurityModuleUpload", 0, 1},
        {"", "anything", 0, 1},           // an empty first string matches
        {"-SC66_APP", "-SC66", -1, 0},    // longer than the second
        {"SC66", "billacceptor_type=SCN66", -1, 0},
        {"mei", "BillAcceptor_Manufacturer=MEI", -1, 1},
        {"x", "", -1, 0},                 // an empty text has nothing to find
    };
    for (const Case& c : cases)
    {
        EXPECT_EQ(StringCmp(c.szFirst, c.szSecond), c.nCmp) << c.szFirst << " / " << c.szSecond;
        EXPECT_EQ(StringFind(c.szFirst, c.szSecond), c.nFind) << c.szFirst << " / " << c.szSecond;
    }
    EXPECT_EQ(StringLen("abc"), 3);
}

class PellwickConsoleInput : public InTempFolder
{
protected:
    void Feed(const std::string& strInput)
    {
        WriteFile(m_folder / "input.txt", strInput);
        ASSERT_NE(std::freopen((m_folder / "input.txt").c_str(), "r", stdin), nullptr);
    }
};

TEST_F(PellwickConsoleInput, LinesAreCutAtTheBoundAndEndOfInputEndsTheLine)
{
    Feed("abcdef\nxy");
    char szBuffer[4] = {'#', '#', '#', '#'};
    bool bCut = false;
    bool bEnded = false;
    EXPECT_EQ(ReadLine(szBuffer, 3, &bCut, &bEnded), 3);
    EXPECT_STREQ(szBuffer, "abc");
    EXPECT_TRUE(bCut);
    EXPECT_FALSE(bEnded);
    // The rest of the long line is dropped; the last line has no line feed.
    EXPECT_EQ(Pellwick::gets(szBuffer, 3), 2);
    EXPECT_STREQ(szBuffer, "xy");
    EXPECT_EQ(ReadLine(szBuffer, 3, &bCut, &bEnded), 0);
    EXPECT_TRUE(bEnded);
    EXPECT_STREQ(szBuffer, "");
}

TEST(PellwickDecoders, BoardReplies)
{
    char szVersion[17];
    int nVersion = 0;
    ASSERT_TRUE(DecodeVersionReply(Packet(kBoardPort, "z2046502052015"), szVersion, &nVersion));
    EXPECT_STREQ(szVersion, "04.65 02/05/2015");
    EXPECT_EQ(nVersion, 465);
    // Too short, or the number's digits do not read: no answer.
    EXPECT_FALSE(DecodeVersionReply(Packet(kBoardPort, "z204650205201"), szVersion, &nVersion));
    EXPECT_FALSE(DecodeVersionReply(Packet(kBoardPort, "z20A6502052015"), szVersion, &nVersion));

    bool bValid = true;
    char szChecksum[5];
    ASSERT_TRUE(DecodeChecksumReply(Packet(kBoardPort, "z41BEEF"), &bValid, szChecksum));
    EXPECT_FALSE(bValid);
    EXPECT_STREQ(szChecksum, "BEEF");
    ASSERT_TRUE(DecodeChecksumReply(Packet(kBoardPort, "z40C0DE"), &bValid, szChecksum));
    EXPECT_TRUE(bValid);
    EXPECT_FALSE(DecodeChecksumReply(Packet(kBoardPort, "z40C0"), &bValid, szChecksum));

    char szModel[4];
    ASSERT_TRUE(DecodeModelReply(Packet(kBoardPort, "z5DRA"), szModel));
    EXPECT_STREQ(szModel, "DRA");
    EXPECT_FALSE(DecodeModelReply(Packet(kBoardPort, "z5D"), szModel));
}

TEST(PellwickDecoders, BillAcceptorStatus)
{
    struct Case
    {
        std::string strDigits; // bytes 3 to 6
        uint8_t uLoader;       // byte 7
        bool bOk;
        bool bLoader;
        int nNumber; // in the loader the starting block, else the checksum
        bool bBusy;
    };
    const Case cases[] = {
        {{15, 15, 15, 15}, 0x50, true, true, 0, false}, // nothing received yet: 65536 is past the limit
        {{0, 0, 0, 9}, 0x51, true, true, 10, false},
        {{1, 2, 0x43, 4}, 0x10, true, false, 0x1234, true}, // the busy bit of byte 5 is not part of its digit
    };
    for (const Case& c : cases)
    {
        const std::string strReply = std::string("b1") + c.strDigits + static_cast<char>(c.uLoader) + "U\x05";
        BAStatus status;
        const bool bOk = DecodeBAStatus(CashPacket(strReply), &status);
        ASSERT_EQ(bOk, c.bOk);
        if (!bOk)
            continue;
        EXPECT_EQ(status.bLoader, c.bLoader);
        EXPECT_EQ(status.bBusy, c.bBusy);
        EXPECT_EQ(c.bLoader ? status.nStartingBlock : status.nDigits, c.nNumber);
        EXPECT_EQ(status.nModel, 'U');
        EXPECT_EQ(status.nBaseVersion, 5);
    }
    BAStatus status;
    EXPECT_FALSE(DecodeBAStatus(CashPacket(std::string("b1\0\0\0\0\x10U", 8)), &status)); // no base version

    char szText[4];
    ASSERT_TRUE(DecodeBAText(CashPacket("bD123"), szText));
    EXPECT_STREQ(szText, "123");
    EXPECT_FALSE(DecodeBAText(CashPacket("bD12"), szText));
    int nNumber = 0;
    EXPECT_TRUE(DecodeBAVersionNumber("045", &nNumber));
    EXPECT_EQ(nNumber, 45);
    EXPECT_FALSE(DecodeBAVersionNumber("4A5", &nNumber));
}

TEST(PellwickDecoders, CoinDispenserReplies)
{
    int nFlags = 0;
    ASSERT_TRUE(DecodeCDStatus(CashPacket("a1\x19"), &nFlags));
    char szFlags[96];
    StatusFlagTexts(nFlags, szFlags, sizeof(szFlags));
    EXPECT_STREQ(szFlags, "Comm Error, Busy, Coin Low");
    StatusFlagTexts(0x40, szFlags, sizeof(szFlags));
    EXPECT_STREQ(szFlags, "Okay");
    EXPECT_FALSE(DecodeCDStatus(CashPacket("a1"), &nFlags));

    // An image part near the end keeps only what fits in the image.
    uint8_t image[kEepromSize + 8];
    std::memset(image, 0xEE, sizeof(image));
    std::memset(image, 0, kEepromSize);
    std::string strPart = std::string("a7") + static_cast<char>(240) + std::string(48, 'k');
    ASSERT_TRUE(DecodeCDImagePart(CashPacket(strPart), image));
    EXPECT_EQ(image[254], 'k');
    EXPECT_EQ(image[239], 0);
    EXPECT_EQ(image[kEepromSize], 0xEE);
    EXPECT_FALSE(DecodeCDImagePart(CashPacket(strPart.substr(0, 40)), image));

    char cModel = 0;
    EXPECT_FALSE(DecodeCDModel(CashPacket("a5"), &cModel));
    const struct
    {
        char cModel;
        const char* szText;
        int nCode;
        int nLargest;
    } models[] = {{'0', "T-Flex", 1, 255}, {'1', "CoinExpress-Hopper", 2, 225}, {'2', "CX25-Hopper", 3, 225},
                  {'7', "Invalid", 0, 225}};
    for (const auto& model : models)
    {
        ASSERT_TRUE(DecodeCDModel(CashPacket(std::string("a5x") + model.cModel), &cModel));
        SetCDModel(cModel);
        EXPECT_STREQ(sGbl_CD_Model, model.szText);
        EXPECT_EQ(CD_Model, model.nCode);
        EXPECT_EQ(CDLargestDelay(CD_Model), model.nLargest);
    }
}

class PellwickCommandLine : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ClearFileNames();
        bGbl_BA_Upload = false;
        bGbl_ForceUpload = false;
        iGbl_SC66_AppFileVer = 0;
    }
    int Parse(std::vector<std::string> args)
    {
        args.insert(args.begin(), "pellwick");
        std::vector<char*> argv;
        for (std::string& strArg : args)
            argv.push_back(&strArg[0]);
        testing::internal::CaptureStdout();
        const int nCount = ParseOutCommandLineArguments(static_cast<int>(argv.size()), argv.data());
        std::fflush(stdout);
        m_strOut = testing::internal::GetCapturedStdout();
        return nCount;
    }
    std::string m_strOut;
};

TEST_F(PellwickCommandLine, SwitchesMatchLeadingPartsWithoutCase)
{
    EXPECT_EQ(Parse({"-sc66_app", "/fw/SC66APP0123.BIN"}), 1);
    EXPECT_STREQ(sGbl_SC66_AppFileName, "/fw/SC66APP0123.BIN");
    EXPECT_EQ(iGbl_SC66_AppFileVer, 123);
    EXPECT_TRUE(bGbl_BA_Upload);
    EXPECT_NE(m_strOut.find("SC66 Application Upload Parameter Found:/fw/SC66APP0123.BIN"), std::string::npos);

    SetUp();
    EXPECT_EQ(Parse({"-S", "board.tsk", "-forceupload", "-HardwareVersionRequest", "f.ini"}), 3);
    EXPECT_STREQ(sGbl_SM_FileName, "board.tsk");
    EXPECT_STREQ(sGbl_SC66_FileName, "");
    EXPECT_TRUE(bGbl_ForceUpload);
    EXPECT_FALSE(bGbl_BA_Upload);
    EXPECT_STREQ(sGbl_INI_FileName, "f.ini");

    // Arguments that match nothing give 0, and so menu mode.
    SetUp();
    EXPECT_EQ(Parse({"-nothing", "here"}), 0);
}

TEST_F(PellwickCommandLine, AValueSwitchWithoutItsValueMakesTheLineInvalid)
{
    EXPECT_EQ(Parse({"-GetVersion", "-SC66"}), 0);
    EXPECT_NE(m_strOut.find("Invalid Command line!"), std::string::npos);
    EXPECT_NE(m_strOut.find(Version), std::string::npos);
}

TEST(PellwickCommandLineVersions, FileVersionFromTheName)
{
    EXPECT_EQ(FileVersionFromName("SC66_0123.BIN"), 123);
    EXPECT_EQ(FileVersionFromName("0123.BIN"), 123);
    EXPECT_EQ(FileVersionFromName("23.BIN"), 0); // shorter than seven characters
    EXPECT_EQ(FileVersionFromName("APPLICATION.BIN"), 0);
}
