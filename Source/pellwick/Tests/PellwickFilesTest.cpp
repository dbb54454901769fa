// The hardware versions file update and the bill acceptor's model memory, in this process.
#include <gtest/gtest.h>

#include <sys/stat.h>

#include <cstring>
#include <string>

#include "BillAcceptorInfo.h"
#include "IniUpdate.h"
#include "PellwickState.h"
#include "PellwickTestSupport.h"

using namespace Pellwick;
using namespace PellwickTesting;

namespace
{

// A Drumlow board of version 466 with an SC66 acceptor and a CX25 coin dispenser.
void SetDrumlowFacts()
{
    iGbl_SM_Version = 466;
    std::strcpy(sGbl_SM_Version, "04.66 02/05/2015");
    std::strcpy(sGbl_SM_Checksum, "C0DE");
    std::strcpy(sGbl_SM_Model, "DRA");
    iGbl_BA_Model = 85;
    iGbl_BA_Base_Version = 5;
    bGbl_SCxx = true;
    bGbl_SCNxx = false;
    std::strcpy(sGbl_BA_App_Version, "123");
    std::strcpy(sGbl_BA_Var_Version, "045");
    iGbl_BA_AppVer = 123;
    iGbl_BA_VarVer = 45;
    std::strcpy(sGbl_BA_ISO, "USD");
    std::strcpy(sGbl_CD_Model, "CX25-Hopper");
    std::strcpy(sGbl_CD_Version, "V2.10");
    CD_Model = 3;
}

ino_t InodeOf(const fs::path& path)
{
    struct stat info;
    return ::stat(path.c_str(), &info) == 0 ? info.st_ino : 0;
}

} // namespace

class PellwickIniUpdate : public InTempFolder
{
protected:
    void SetUp() override
    {
        InTempFolder::SetUp();
        SetDrumlowFacts();
        m_ini = m_folder / "HardwareVersions.Ini";
    }
    int Update()
    {
        testing::internal::CaptureStdout();
        const int nResult = Update_INI_File(m_ini.c_str());
        std::fflush(stdout);
        m_strOut = testing::internal::GetCapturedStdout();
        return nResult;
    }
    fs::path m_ini;
    std::string m_strOut;
};

TEST_F(PellwickIniUpdate, RewritesOnlyKnownKeysWhoseValueChanged)
{
    WriteFile(m_ini, "[Versions]\n"
                     "BillAcceptor_Manufacturer=X\n"
                     "billacceptor_type=SCN66\n"
                     "BillAcceptor_Version=123-045\n"
                     "SecurityModule_Type=usb\n"
                     "CoinDispenser_Version=old\n"
                     "Other_Key=1\n");
    EXPECT_EQ(Update(), 0);
    EXPECT_EQ(ReadFile(m_ini), "[Versions]\n"
                               "BillAcceptor_Manufacture=MEI\n"
                               "BillAcceptor_Type=SC66\n"
                               "BillAcceptor_Version=123-045\n"
                               "SecurityModule_Type=usb\n"
                               "CoinDispenser_Version=V2.10\n"
                               "Other_Key=1\n");
    EXPECT_NE(m_strOut.find("Updating BillAcceptor_Manufacture with \"MEI\""), std::string::npos);
    EXPECT_EQ(m_strOut.find("No Update Needed."), std::string::npos);
    // No temporary file is left beside it.
    EXPECT_EQ(std::distance(fs::directory_iterator(m_folder), fs::directory_iterator()), 1);
}

// A rewritten line keeps the line end it had, so a CRLF file stays one; a last line
// without an end takes the end of the line before it.
TEST_F(PellwickIniUpdate, RewrittenLinesKeepTheirOwnLineEnds)
{
    WriteFile(m_ini, "[Versions]\r\n"
                     "BillAcceptor_Manufacturer=X\r\n"
                     "Other_Key=1\r\n"
                     "BillAcceptor_Type=SCN66\n"
                     "CoinDispenser_Version=old");
    EXPECT_EQ(Update(), 0);
    EXPECT_EQ(ReadFile(m_ini), "[Versions]\r\n"
                               "BillAcceptor_Manufacture=MEI\r\n"
                               "Other_Key=1\r\n"
                               "BillAcceptor_Type=SC66\n"
                               "CoinDispenser_Version=V2.10\n");
    WriteFile(m_ini, "[Versions]\r\nBillAcceptor_Manufacturer=X\r\nCoinDispenser_Version=old");
    EXPECT_EQ(Update(), 0);
    EXPECT_EQ(ReadFile(m_ini), "[Versions]\r\nBillAcceptor_Manufacture=MEI\r\nCoinDispenser_Version=V2.10\r\n");
}

TEST_F(PellwickIniUpdate, AFileNeedingNoChangeIsLeftAlone)
{
    const std::string strText = "[Versions]\nBillAcceptor_Manufacturer=MEI\nBillAcceptor_Type=SC66\nNote=\n";
    WriteFile(m_ini, strText);
    const ino_t inode = InodeOf(m_ini);
    EXPECT_EQ(Update(), 0);
    EXPECT_NE(m_strOut.find("No Update Needed."), std::string::npos);
    EXPECT_EQ(ReadFile(m_ini), strText);
    EXPECT_EQ(InodeOf(m_ini), inode);

    // An SCN66 acceptor keeps its line too; an empty value changes nothing.
    bGbl_SCxx = false;
    sGbl_CD_Version[0] = '\0';
    WriteFile(m_ini, "BillAcceptor_Type=SCN66\nCoinDispenser_Version=whatever\n");
    EXPECT_EQ(Update(), 0);
    EXPECT_NE(m_strOut.find("No Update Needed."), std::string::npos);
}

TEST_F(PellwickIniUpdate, RefusalsLeaveTheFileAsItWas)
{
    struct Case
    {
        const char* szName;
        int nBoard;
        std::string strText;
        const char* szMessage;
    };
    const Case cases[] = {
        {"too new a board", 500, "BillAcceptor_Manufacture=X\n", "ERROR: Unit is not a Drumlow Security Module!"},
        {"over the text's size", 466, "BillAcceptor_Manufacture=X\n" + std::string(10240, '#') + "\n",
         "is larger than 10240 bytes"},
        {"not text", 466, std::string("BillAcceptor_Manufacture=X\n\0\n", 30), "is not a text file"},
    };
    for (const Case& c : cases)
    {
        iGbl_SM_Version = c.nBoard;
        WriteFile(m_ini, c.strText);
        EXPECT_EQ(Update(), 1) << c.szName;
        EXPECT_NE(m_strOut.find(c.szMessage), std::string::npos) << c.szName << ": " << m_strOut;
        EXPECT_EQ(ReadFile(m_ini), c.strText) << c.szName;
    }
    iGbl_SM_Version = 466;
    fs::remove(m_ini);
    EXPECT_EQ(Update(), 1);
    EXPECT_NE(m_strOut.find("ERROR: Can not open file"), std::string::npos);
}

TEST_F(PellwickIniUpdate, ValuesFollowTheBoardAndAcceptor)
{
    // A Fennock board with an LE3900: base version, Orrin dispenser, no coin dispenser.
    iGbl_SM_Version = 356;
    iGbl_BA_Model = 31;
    iGbl_BA_Base_Version = 7;
    sGbl_CD_Model[0] = sGbl_CD_Version[0] = '\0';
    WriteFile(m_ini, "SecurityModule_Description=x\nBillAcceptor_Type=x\nBillAcceptor_Version=x\n"
                     "BillDispenser_Type=x\nCoinDispenser_Type=x\n");
    EXPECT_EQ(Update(), 0);
    EXPECT_EQ(ReadFile(m_ini), "SecurityModule_Description=Fennock Security Module\nBillAcceptor_Type=LE3900\n"
                               "BillAcceptor_Version= 7\nBillDispenser_Type=MMD\nCoinDispenser_Type=x\n");
}

class PellwickModelMemory : public InTempFolder
{
};

TEST_F(PellwickModelMemory, KeepsTheAcceptorsModel)
{
    SetDrumlowFacts();
    std::strcpy(DateTimeStr, "12/17/26 21:00:00");
    struct Case
    {
        int nModel;
        bool bSC;
        const char* szLine;
        int nReadModel;
        bool bReadSC;
        bool bReadSCN;
    };
    const Case cases[] = {
        {31, false, "LE3900", 31, false, false}, {88, false, "AE2800", 88, false, false},
        {85, true, "SC66", 85, true, false},     {74, false, "SCN66", 85, false, true},
        {84, true, "SC83", 84, true, false},     {84, false, "SCN83", 84, false, true},
    };
    for (const Case& c : cases)
    {
        iGbl_BA_Model = c.nModel;
        bGbl_SCxx = c.bSC;
        Update_Utility00();
        const std::string strFile = ReadFile(kModelMemoryFile);
        EXPECT_EQ(strFile, std::string(c.szLine) + "\nSM - 04.66 02/05/2015, DRA\nBA - 123-45, USD\n"
                               "CD - V2.10, CX25-Hopper\nUT - 1.9.0  02/05/2015\n12/17/26 21:00:00\nEND\n");
        iGbl_BA_Model = 0;
        bGbl_SCxx = !c.bReadSC;
        bGbl_SCNxx = !c.bReadSCN;
        EXPECT_EQ(Get_BA_Model00(), 0) << c.szLine;
        EXPECT_EQ(iGbl_BA_Model, c.nReadModel) << c.szLine;
        if (c.nReadModel == 85 || c.nReadModel == 84)
        {
            EXPECT_EQ(bGbl_SCxx, c.bReadSC) << c.szLine;
            EXPECT_EQ(bGbl_SCNxx, c.bReadSCN) << c.szLine;
        }
    }
    // Model 0 writes nothing; an unknown name or no file is no model.
    WriteFile(kModelMemoryFile, "Unknown\n");
    iGbl_BA_Model = 0;
    Update_Utility00();
    EXPECT_EQ(ReadFile(kModelMemoryFile), "Unknown\n");
    EXPECT_EQ(Get_BA_Model00(), 1);
    fs::remove(kModelMemoryFile);
    EXPECT_EQ(Get_BA_Model00(), 1);
}
