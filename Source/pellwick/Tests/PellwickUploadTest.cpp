// The board and bill acceptor firmware uploads in this process, against the simulated
// board's loaders.
#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "BillAcceptorInfo.h"
#include "BillAcceptorUpload.h"
#include "BoardFirmwareUpload.h"
#include "PellwickState.h"
#include "PellwickTestSupport.h"
#include "UsbBoardSim.h"
#include "UsbBoardSimPeripherals.h"
#include "UsbDeviceIds.h"
#include "UsbLink.h"

using namespace Pellwick;
using namespace PellwickTesting;

namespace
{

const bool kUploadTestShortSleeps = ::setenv(UsbBoardSim::kShortSleepsVariable, "1", 1) == 0;

std::vector<uint8_t> UploadBytes(const std::string& strText)
{
    return std::vector<uint8_t>(strText.begin(), strText.end());
}

} // namespace

// Command-line mode against a Drumlow board, in a temporary folder.
class PellwickUpload : public InTempFolder
{
protected:
    void SetUp() override
    {
        InTempFolder::SetUp();
        ASSERT_TRUE(kUploadTestShortSleeps);
        BringUpSimulatedBoard();
        ClearFileNames();
        bGbl_CommandLineValid = Gbl_CommandLineValid = true;
        bGbl_ForceUpload = false;
        Uploaded = false;
        iGbl_SM_Version = 466;
        std::strcpy(sGbl_SM_Model, "DRB");
    }
    void TearDown() override
    {
        USB_Close();
        InTempFolder::TearDown();
    }
    // An SC66-family acceptor of the type given, application 120, variant 045.
    static void ScriptAcceptor(char cModel, const char* szType)
    {
        const std::vector<uint8_t> status{'b', '1', 0, 0, 0, 0, 0x10, static_cast<uint8_t>(cModel), 7};
        UsbBoardSim::SetPeripheralAnswer("B1", {status});
        UsbBoardSim::SetPeripheralAnswer("B4", {status});
        UsbBoardSim::SetPeripheralAnswer("BD", {UploadBytes("bD120")});
        UsbBoardSim::SetPeripheralAnswer("BE", {UploadBytes("bE045")});
        UsbBoardSim::SetPeripheralAnswer("BA", {UploadBytes("bAUSD")});
        UsbBoardSim::SetPeripheralAnswer("BG", {UploadBytes(std::string("bG") + szType)});
    }
};

TEST_F(PellwickUpload, ABoardFileGoesOutInPacketsOf60AndTheBoardHoldsIt)
{
    const std::string strFile = TskImage(119, 3);
    WriteFile("SCv4_1.TSK", strFile);
    std::strcpy(sGbl_SM_FileName, "SCv4_1.TSK");
    EXPECT_EQ(SM_Firmware_Upload(), 0);
    const UsbBoardSim::BoardLoaderUpload upload = UsbBoardSim::BoardLoader();
    EXPECT_EQ(upload.nStarts, 1);
    EXPECT_EQ(upload.nAnnouncedSize, 121); // size bytes 0x00 and 0x79
    EXPECT_EQ(upload.guard.size(), 3u);
    EXPECT_EQ(upload.packets, (std::vector<size_t>{60, 60, 1}));
    EXPECT_EQ(upload.image, UploadBytes(strFile));
}

TEST_F(PellwickUpload, TheBoardFileNameFollowsTheBoardVersion)
{
    struct Case
    {
        int nBoard;
        const char* szName;
        int nResult;
    };
    const Case cases[] = {
        {399, "PROD_SCVA3_1.TSK", 0}, {399, "SCv4_1.TSK", -2}, {466, "SCv4_1.TSK", 0},
        {466, "prod_scv3.tsk", -2},   {500, "anything.bin", 0},
    };
    int nStarts = 0;
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.szName);
        iGbl_SM_Version = c.nBoard;
        WriteFile(c.szName, TskImage(100, 1));
        std::strcpy(sGbl_SM_FileName, c.szName);
        EXPECT_EQ(SM_Firmware_Upload(), c.nResult);
        nStarts += c.nResult == 0 ? 1 : 0;
        EXPECT_EQ(UsbBoardSim::BoardLoader().nStarts, nStarts); // a refused name sends nothing
    }
}

// The alternate file goes out in place of the main one on an old or "A" model board, and
// its name must suit the board as the main file's does.
TEST_F(PellwickUpload, OldAndAModelBoardsLoadTheAlternateFile)
{
    struct Case
    {
        int nBoard;
        const char* szModel;
        const char* szAlternate;
        int nResult;
        bool bAlternate;
    };
    const Case cases[] = {{346, "DRB", "SCvA3_old.TSK", 0, true}, {356, "DRB", "SCvA3_old.TSK", 0, false},
                          {356, "DRA", "SCvA3_old.TSK", 0, true}, {356, "DRB", "wrongname.TSK", 0, false},
                          {346, "DRB", "wrongname.TSK", -2, false}, {356, "DRA", "wrongname.TSK", -2, false},
                          {466, "DRA", "wrongname.TSK", -2, false}};
    const std::string strMain = TskImage(100, 1);
    const std::string strAlternate = TskImage(130, 2);
    WriteFile("SCv3_main.TSK", strMain);
    WriteFile("SCvA3_old.TSK", strAlternate);
    WriteFile("wrongname.TSK", strAlternate);
    int nStarts = 0;
    for (const Case& c : cases)
    {
        SCOPED_TRACE(testing::Message() << c.nBoard << c.szModel << " " << c.szAlternate);
        iGbl_SM_Version = c.nBoard;
        std::strcpy(sGbl_SM_Model, c.szModel);
        std::strcpy(sGbl_SM_FileName, c.nBoard < 400 ? "SCv3_main.TSK" : "SCv4_main.TSK");
        std::strcpy(sGbl_SM_AltFileName, c.szAlternate);
        std::string strOut;
        strOut = OutputOf([&c] { EXPECT_EQ(SM_Firmware_Upload(), c.nResult); });
        nStarts += c.nResult == 0 ? 1 : 0;
        EXPECT_EQ(UsbBoardSim::BoardLoader().nStarts, nStarts);
        if (c.nResult != 0)
        {
            EXPECT_NE(strOut.find("ERROR: File name does not match device type!"), std::string::npos) << strOut;
            continue;
        }
        EXPECT_EQ(UsbBoardSim::BoardLoader().image, UploadBytes(c.bAlternate ? strAlternate : strMain));
    }
}

TEST_F(PellwickUpload, BoardFilesAreBoundedAndTheirSumChecked)
{
    // A file of exactly 57344 bytes goes out whole.
    const std::string strImage = TskImage(kTSKBufferSize - 2, 5);
    WriteFile("SCv4_full.TSK", strImage);
    std::strcpy(sGbl_SM_FileName, "SCv4_full.TSK");
    EXPECT_EQ(SM_Firmware_Upload(), 0);
    EXPECT_EQ(UsbBoardSim::BoardLoader().nAnnouncedSize, kTSKBufferSize);
    EXPECT_EQ(UsbBoardSim::BoardLoader().image, UploadBytes(strImage));

    // A larger file is refused before its sum is looked at, even when its first 57344
    // bytes carry a matching sum; nothing goes to the loader.
    for (const std::string& strFile : {strImage + std::string(1000, 'x'), TskImage(kTSKBufferSize + 10, 6)})
    {
        WriteFile("SCv4_big.TSK", strFile);
        std::strcpy(sGbl_SM_FileName, "SCv4_big.TSK");
        const std::string strOut = OutputOf([] { EXPECT_EQ(SM_Firmware_Upload(), -1); });
        EXPECT_NE(strOut.find("ERROR: File SCv4_big.TSK is " + std::to_string(strFile.size()) +
                              " bytes, more than the 57344 bytes the Security Module takes"),
                  std::string::npos)
            << strOut;
        EXPECT_EQ(strOut.find("Bytes Read"), std::string::npos) << strOut;
    }
    EXPECT_EQ(UsbBoardSim::BoardLoader().nStarts, 1);

    // A file shorter than one 60-byte packet (the empty one, a sum alone, a sum and a
    // little) holds no firmware: refused, its sum not looked at. One packet goes out.
    for (const std::string& strFile : {std::string(), std::string(1, '\x01'), std::string(2, '\0'), TskImage(57, 3)})
    {
        WriteFile("SCv4_short.TSK", strFile);
        std::strcpy(sGbl_SM_FileName, "SCv4_short.TSK");
        const std::string strOut = OutputOf([] { EXPECT_EQ(SM_Firmware_Upload(), -1); });
        EXPECT_NE(strOut.find("ERROR: File SCv4_short.TSK is " + std::to_string(strFile.size()) +
                              " bytes, less than one 60-byte packet the Security Module takes: it holds no firmware"),
                  std::string::npos)
            << strOut;
        EXPECT_EQ(strOut.find("Bytes Read"), std::string::npos) << strOut;
    }
    EXPECT_EQ(UsbBoardSim::BoardLoader().nStarts, 1);
    const std::string strPacket = TskImage(58, 3);
    WriteFile("SCv4_short.TSK", strPacket);
    EXPECT_EQ(SM_Firmware_Upload(), 0);
    EXPECT_EQ(UsbBoardSim::BoardLoader().image, UploadBytes(strPacket));
    EXPECT_EQ(UsbBoardSim::BoardLoader().nStarts, 2);

    // A wrong sum on the command line is refused, unasked.
    std::string strWrong = TskImage(70, 9);
    strWrong.back() = static_cast<char>(strWrong.back() + 1);
    for (const std::string& strFile : {strWrong})
    {
        WriteFile("SCv4_bad.TSK", strFile);
        std::strcpy(sGbl_SM_FileName, "SCv4_bad.TSK");
        std::string strOut;
        strOut = OutputOf([] { EXPECT_EQ(SM_Firmware_Upload(), -1); });
        EXPECT_NE(strOut.find("INVALID File Checksum"), std::string::npos) << strOut;
    }
    EXPECT_EQ(UsbBoardSim::BoardLoader().nStarts, 2);
    // A file that is not there.
    std::strcpy(sGbl_SM_FileName, "SCv4_none.TSK");
    EXPECT_EQ(SM_Firmware_Upload(), -1);
}

TEST_F(PellwickUpload, AnAcceptorFileGoesOutInEchoedBlocksPaddedWithZeros)
{
    ScriptAcceptor('U', "SCN");
    std::string strFile(100, '\0');
    for (size_t n = 0; n < strFile.size(); ++n)
        strFile[n] = static_cast<char>(n + 1);
    WriteFile("f.bin", strFile);
    std::strcpy(sGbl_SCN66_FileName, "f.bin");
    std::strcpy(sGbl_BA_SuccFileName, "done.txt");
    std::string strOut = OutputOf([] { EXPECT_EQ(BA_Firmware_Upload(), 0); });
    const UsbBoardSim::AcceptorLoaderState loader = UsbBoardSim::AcceptorLoader();
    EXPECT_EQ(loader.nEntries, 1);
    EXPECT_EQ(loader.nExits, 1);
    EXPECT_EQ(loader.blocks, (std::vector<int>{0, 1, 2, 3}));
    EXPECT_EQ(loader.image, UploadBytes(strFile + std::string(28, '\0')));
    EXPECT_NE(strOut.find("Bytes Left -28"), std::string::npos) << strOut;
    EXPECT_TRUE(fs::exists("done.txt"));
}

TEST_F(PellwickUpload, AnAcceptorInItsLoaderResumesAfterItsLastBlockWithTheRememberedModel)
{
    WriteFile(kModelMemoryFile, "SCN66\nSM - x\n");
    ScriptAcceptor('U', "SCN"); // how it answers once out of its loader
    UsbBoardSim::SetAcceptorInLoader(9);
    WriteFile("SCN_APP_0100.bin", std::string(400, 'a'));
    std::strcpy(sGbl_SCN66_AppFileName, "SCN_APP_0100.bin");
    iGbl_SCN66_AppFileVer = 0; // no newer than anything: only the forced upload sends it
    EXPECT_EQ(BA_Firmware_Upload(), 0);
    const UsbBoardSim::AcceptorLoaderState loader = UsbBoardSim::AcceptorLoader();
    EXPECT_EQ(loader.nEntries, 0); // no "B7": it was in its loader
    EXPECT_EQ(loader.blocks, (std::vector<int>{10, 11, 12})); // from offset 320
    EXPECT_EQ(loader.nExits, 1);
}

TEST_F(PellwickUpload, AWrongEchoOrNoLoaderFailsTheUpload)
{
    ScriptAcceptor('U', "SCN");
    WriteFile("f.bin", std::string(100, 'b'));
    iGbl_BA_StartingBlock = 0;
    bGbl_BA_UploadMode = false;
    UsbBoardSim::AcceptorWrongEchoNext();
    std::string strOut = OutputOf([] { EXPECT_EQ(Upload_File("f.bin"), 1); });
    EXPECT_NE(strOut.find("Block Number Mismatch 0:1"), std::string::npos) << strOut;
    EXPECT_EQ(UsbBoardSim::AcceptorLoader().blocks, (std::vector<int>{0}));

    // The acceptor does not enter its loader: "B9", and nothing is sent.
    UsbBoardSim::Reset();
    UsbBoardSim::Attach(UsbDeviceIds::kBoardVendorId, UsbDeviceIds::kBoardProductId);
    ASSERT_EQ(OpenP5(), 0);
    UsbBoardSim::QueuePeripheralAnswer("B7", {});
    strOut = OutputOf([] { EXPECT_EQ(Upload_File("f.bin"), 1); });
    EXPECT_NE(strOut.find("Error while trying to set Bill Acceptor to upload mode"), std::string::npos) << strOut;
    const auto commands = UsbBoardSim::CashCommands();
    ASSERT_FALSE(commands.empty());
    EXPECT_EQ(commands.back(), UploadBytes("B9"));
    EXPECT_TRUE(UsbBoardSim::AcceptorLoader().blocks.empty());
}

TEST_F(PellwickUpload, FileVersionsDecideWhatIsUploaded)
{
    struct Case
    {
        int nFileVersion;
        bool bForce;
        int nUploads;
    };
    const Case cases[] = {{120, false, 0}, {120, true, 1}, {121, false, 1}, {119, false, 0}};
    WriteFile("SCN_APP_x.bin", std::string(64, 'c'));
    for (const Case& c : cases)
    {
        SCOPED_TRACE(testing::Message() << c.nFileVersion << (c.bForce ? " forced" : ""));
        UsbBoardSim::Reset();
        UsbBoardSim::Attach(UsbDeviceIds::kBoardVendorId, UsbDeviceIds::kBoardProductId);
        ASSERT_EQ(OpenP5(), 0);
        ScriptAcceptor('U', "SCN");
        std::strcpy(sGbl_SCN66_AppFileName, "SCN_APP_x.bin");
        iGbl_SCN66_AppFileVer = c.nFileVersion;
        bGbl_ForceUpload = c.bForce;
        EXPECT_EQ(BA_Firmware_Upload(), 0);
        EXPECT_EQ(UsbBoardSim::AcceptorLoader().nEntries, c.nUploads);
    }
}

// Nothing named suits the acceptor: refused before anything is sent, with its own result
// and no success file.
TEST_F(PellwickUpload, NoFileForTheConnectedAcceptorsModelIsRefused)
{
    struct Case
    {
        char cModel;
        const char* szType;
        const char* szPrinted;
    };
    const Case cases[] = {
        {'Q', "SCN", "ERROR: Bill Acceptor Model 81 Unknown, Nothing Uploaded"},
        {'U', "SCN", "ERROR: No Firmware File Named for the Connected SCN66 Bill Acceptor (-SCN66, -SCN66_APP or "
                     "-SCN66_VAR)"},
        {'X', "SCN", "ERROR: No Firmware File Named for the Connected AE2800 Bill Acceptor (-AE2800)"},
    };
    WriteFile("f.bin", std::string(64, 'd'));
    std::strcpy(sGbl_SC83_FileName, "f.bin");
    std::strcpy(sGbl_SC66_AppFileName, "f.bin");
    std::strcpy(sGbl_LE3900_FileName, "f.bin");
    std::strcpy(sGbl_BA_SuccFileName, "done.txt");
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.szPrinted);
        ScriptAcceptor(c.cModel, c.szType);
        const std::string strOut = OutputOf([] { EXPECT_EQ(BA_Firmware_Upload(), kBANoFileForModel); });
        EXPECT_NE(strOut.find(c.szPrinted), std::string::npos) << strOut;
        EXPECT_EQ(UsbBoardSim::AcceptorLoader().nEntries, 0);
        EXPECT_FALSE(fs::exists("done.txt"));
        EXPECT_FALSE(Uploaded);
    }
}

// A file larger than the acceptor's 524288 bytes, or shorter than one of its 32-byte blocks
// (an empty one holds no firmware at all), is refused before anything is sent, and the
// acceptor is not put into its loader: also an application that fits is not sent when its
// variant does not.
TEST_F(PellwickUpload, AnAcceptorFileTooLargeOrTooShortIsRefusedBeforeAnythingIsSent)
{
    ScriptAcceptor('U', "SCN");
    const std::string strBig(kBABufferSize + 1, 'g');
    WriteFile("SCN_APP_0999.bin", std::string(64, 'a'));
    WriteFile("SCN66_VAR_0999.bin", strBig);
    WriteFile("big_SCN66.bin", strBig);
    WriteFile("empty_SCN66.bin", "");
    WriteFile("short_SCN66.bin", std::string(31, 's'));
    WriteFile("SCN66_VAR_0998.bin", "");
    std::strcpy(sGbl_BA_SuccFileName, "done.txt");
    const std::string strTooLarge = " is 524289 bytes, more than the 524288 bytes the Bill Acceptor takes";
    const std::string strNoBlock = " bytes, less than one 32-byte block the Bill Acceptor takes: it holds no firmware";
    struct Case
    {
        const char* szCombined;
        const char* szApplication;
        const char* szVariant;
        std::string strRefusal;
    };
    const Case cases[] = {{"big_SCN66.bin", "", "", "big_SCN66.bin" + strTooLarge},
                          {"", "SCN_APP_0999.bin", "SCN66_VAR_0999.bin", "SCN66_VAR_0999.bin" + strTooLarge},
                          {"empty_SCN66.bin", "", "", "empty_SCN66.bin is 0" + strNoBlock},
                          {"short_SCN66.bin", "", "", "short_SCN66.bin is 31" + strNoBlock},
                          {"", "SCN_APP_0999.bin", "SCN66_VAR_0998.bin", "SCN66_VAR_0998.bin is 0" + strNoBlock}};
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.strRefusal);
        std::strcpy(sGbl_SCN66_FileName, c.szCombined);
        std::strcpy(sGbl_SCN66_AppFileName, c.szApplication);
        std::strcpy(sGbl_SCN66_VarFileName, c.szVariant);
        iGbl_SCN66_AppFileVer = iGbl_SCN66_VarFileVer = 999;
        const std::string strOut = OutputOf([] { EXPECT_EQ(BA_Firmware_Upload(), kBAFileRefused); });
        EXPECT_NE(strOut.find("ERROR: File " + c.strRefusal), std::string::npos) << strOut;
        EXPECT_EQ(UsbBoardSim::AcceptorLoader().nEntries, 0);
        EXPECT_TRUE(UsbBoardSim::AcceptorLoader().blocks.empty());
        EXPECT_FALSE(fs::exists("done.txt"));
    }
    // The loader's own check, for a file typed in the menu.
    for (const char* szFile : {"big_SCN66.bin", "empty_SCN66.bin", "short_SCN66.bin"})
    {
        SCOPED_TRACE(szFile);
        const std::string strOut = OutputOf([szFile] { EXPECT_EQ(Upload_File(szFile), kBAFileRefused); });
        EXPECT_NE(strOut.find(std::string("ERROR: File ") + szFile + " is "), std::string::npos) << strOut;
        EXPECT_EQ(UsbBoardSim::AcceptorLoader().nEntries, 0);
        EXPECT_FALSE(Uploaded);
    }
}

TEST(PellwickAcceptorFileNames, TheModelsRulesRefuseOtherFamiliesFiles)
{
    struct Case
    {
        int nModel;
        bool bSC;
        const char* szPath;
        int nRule;
    };
    const Case cases[] = {
        {85, true, "../Flash-BillAcceptor/Firmware/Override/ab.bin", 0},
        {85, true, "./SCN66_x.bin", 1},
        {74, true, "./sc83_x.bin", 2},
        {85, true, "./SCN_SC83.bin", 2}, // both rules: the later one
        {85, false, "./SCN_APP_0123.bin", 0},
        {85, false, "./SCN66_VAR_0040.bin", 0},
        {85, false, "./SCN66_0123.bin", 3},
        {84, true, "./SCN83.bin", 4},
        {84, true, "./SC66.bin", 5},
        {84, false, "./scn83_var_1.bin", 0},
        {84, false, "./SC83.bin", 6},
        {31, false, "./anything.bin", 0},
    };
    for (const Case& c : cases)
        EXPECT_EQ(BAFileRefusal(c.szPath, c.nModel, c.bSC), c.nRule) << c.szPath;
}
