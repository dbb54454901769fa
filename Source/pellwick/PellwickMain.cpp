#include "PellwickMain.h"

#include <cctype>
#include <cstdio>
#include <cstring>
#include <ctime>
#include <string>

#include "BillAcceptorInfo.h"
#include "BillAcceptorUpload.h"
#include "BoardFirmwareUpload.h"
#include "BoardInfo.h"
#include "CoinDispenser.h"
#include "DispenseHistory.h"
#include "Console.h"
#include "IniUpdate.h"
#include "NoteDispenser.h"
#include "PellwickState.h"
#include "UsbLink.h"

namespace Pellwick
{

namespace
{

// Exit codes of the command line's own tasks, beside the start-up's 1000 to 1060.
const int kBAUploadFailedExit = 1070;
const int kBAFileRefusedExit = 1080;
const int kBANoFileForModelExit = 1090;
const int kSettingFailedExit = 1100;
const int kIniUpdateFailedExit = 1110;
const int kUsageErrorExit = 1120;

const int kVersionTries = 6;
const int kCoinDispenserTries = 4;
const int kBAUploadTries = 5;
// A menu choice is one character; a longer line is refused whole.
const int kMenuLine = 16;

enum class SwitchAction
{
    File,
    ForceUpload,
    FlatpackOn,
    FlatpackOff,
    EPSFlash,
    TopEPSLL,
    GetVersion,
    BrannockReport,
    BrannockClearHistory
};

struct CommandSwitch
{
    const char* szName;
    SwitchAction eAction;
    char* szFile;       // value switches: where the file name goes
    int32_t* pnVersion; // application and variant switches
    bool bBAUpload;
    const char* szFound;
    const char* szMissing;
};

const CommandSwitch kSwitches[] = {
    {"-SecurityModuleUpload", SwitchAction::File, sGbl_SM_FileName, nullptr, false,
     "Security Module Firmware File Found:%s\n", "ERROR: Security Module Firmware File Name Missing\n"},
    {"-AltInputFile", SwitchAction::File, sGbl_SM_AltFileName, nullptr, false,
     "Alt Security Module Upload Parameter Found:%s\n", "ERROR: Alternate Security Module Firmware File Name Missing\n"},
    {"-SC66", SwitchAction::File, sGbl_SC66_FileName, nullptr, true, "SC66 Upload Parameter Found:%s\n",
     "ERROR: SC66 Firmware File Name Missing\n"},
    {"-SC66_APP", SwitchAction::File, sGbl_SC66_AppFileName, &iGbl_SC66_AppFileVer, true,
     "SC66 Application Upload Parameter Found:%s\n", "ERROR: SC66 Application Firmware File Name Missing\n"},
    {"-SC66_VAR", SwitchAction::File, sGbl_SC66_VarFileName, &iGbl_SC66_VarFileVer, true,
     "SC66 Variant Upload Parameter Found:%s\n", "ERROR: SC66 Variant Firmware File Name Missing\n"},
    {"-SCN66", SwitchAction::File, sGbl_SCN66_FileName, nullptr, true, "SCN66 Upload Parameter Found:%s\n",
     "ERROR: SCN66 Firmware File Name Missing\n"},
    {"-SCN66_APP", SwitchAction::File, sGbl_SCN66_AppFileName, &iGbl_SCN66_AppFileVer, true,
     "SCN66 Application Upload Parameter Found:%s\n", "ERROR: SCN66 Application Firmware File Name Missing\n"},
    {"-SCN66_VAR", SwitchAction::File, sGbl_SCN66_VarFileName, &iGbl_SCN66_VarFileVer, true,
     "SCN66 Variant Upload Parameter Found:%s\n", "ERROR: SCN66 Variant Firmware File Name Missing\n"},
    {"-SC83", SwitchAction::File, sGbl_SC83_FileName, nullptr, true, "SC83 Upload Parameter Found:%s\n",
     "ERROR: SC83 Firmware File Name Missing\n"},
    {"-SC83_APP", SwitchAction::File, sGbl_SC83_AppFileName, &iGbl_SC83_AppFileVer, true,
     "SC83 Application Upload Parameter Found:%s\n", "ERROR: SC83 Application Firmware File Name Missing\n"},
    {"-SC83_VAR", SwitchAction::File, sGbl_SC83_VarFileName, &iGbl_SC83_VarFileVer, true,
     "SC83 Variant Upload Parameter Found:%s\n", "ERROR: SC83 Variant Firmware File Name Missing\n"},
    {"-SCN83", SwitchAction::File, sGbl_SCN83_FileName, nullptr, true, "SCN83 Upload Parameter Found:%s\n",
     "ERROR: SCN83 Firmware File Name Missing\n"},
    {"-SCN83_APP", SwitchAction::File, sGbl_SCN83_AppFileName, &iGbl_SCN83_AppFileVer, true,
     "SCN83 Application Upload Parameter Found:%s\n", "ERROR: SCN83 Application Firmware File Name Missing\n"},
    {"-SCN83_VAR", SwitchAction::File, sGbl_SCN83_VarFileName, &iGbl_SCN83_VarFileVer, true,
     "SCN83 Variant Upload Parameter Found:%s\n", "ERROR: SCN83 Variant Firmware File Name Missing\n"},
    {"-LE3900", SwitchAction::File, sGbl_LE3900_FileName, nullptr, true, "LE3900 Upload Parameter Found:%s\n",
     "ERROR: LE3900 Firmware File Name Missing\n"},
    {"-AE2800", SwitchAction::File, sGbl_AE2800_FileName, nullptr, true, "AE2800 Upload Parameter Found:%s\n",
     "ERROR: AE2800 Firmware File Name Missing\n"},
    {"-CreateSuccFile", SwitchAction::File, sGbl_BA_SuccFileName, nullptr, false, "Create Success Parameter Found:%s\n",
     "ERROR: Create Success File Name Missing\n"},
    {"-ForceUpload", SwitchAction::ForceUpload, nullptr, nullptr, false, "Force Upload Parameter Found\n", nullptr},
    {"-HardwareVersionRequest", SwitchAction::File, sGbl_INI_FileName, nullptr, false,
     "Hardware Version Request Parameter Found:%s\n", "ERROR: Hardware INI File Name Missing\n"},
    {"-SetFlatpackEnable", SwitchAction::FlatpackOn, nullptr, nullptr, false, "Set Flatpack Enable Parameter Found\n",
     nullptr},
    {"-SetFlatpackDisable", SwitchAction::FlatpackOff, nullptr, nullptr, false, "Set Flatpack Disable Parameter Found\n",
     nullptr},
    {"-SetEPSFlash", SwitchAction::EPSFlash, nullptr, nullptr, false, "Set EPS Light Parameter Found\n", nullptr},
    {"-SetTopEPSLL", SwitchAction::TopEPSLL, nullptr, nullptr, false, "Set Top EPS light as Lane Light Parameter Found\n",
     nullptr},
    {"-GetVersion", SwitchAction::GetVersion, nullptr, nullptr, false, "Get Version Parameter Found\n", nullptr},
    {"-BrannockReportLog", SwitchAction::BrannockReport, nullptr, nullptr, false,
     "Report and Save Brannock Log Parameter Found\n", nullptr},
    {"-BrannockClearHistorytLog", SwitchAction::BrannockClearHistory, nullptr, nullptr, false,
     "Clear Brannock History Log Parameter Found\n", nullptr},
};

const char* const kBoardUploadFailedLine = "ERROR: Security Module Firmware Upload Failed!";

const char* const kUsage = "usage: pellwick [switch [file]] ...\n";
const char* const kHelp =
    "The security-module board's service console, over USB. Without a switch its menus run until\n"
    "X; switches (any case, or a leading part of one) run their tasks at once, a switch shown with\n"
    "<file> takes the file name after it (\"-h\" alone, which names no file, is --help):\n";
const char* const kExitCodes =
    "It logs to ./Utility01.txt. A failed run ends with an ERROR: line and its code: 1000 no board,\n"
    "1010 to 1050 a step of the board's start-up, 1060 to 1110 a task, 1120 a usage error (a\n"
    "parent sees the low 8 bits: a shell shows 1120 as 96).\n";

// The accepted switches, each line at most nWidth wide, indented by two.
std::string WrappedSwitches(size_t nWidth)
{
    std::string strLines;
    std::string strLine;
    for (const CommandSwitch& entry : kSwitches)
    {
        std::string strSwitch = entry.szName;
        if (entry.eAction == SwitchAction::File)
            strSwitch += " <file>";
        if (!strLine.empty() && strLine.size() + 1 + strSwitch.size() > nWidth)
        {
            strLines += strLine + "\n";
            strLine.clear();
        }
        strLine += (strLine.empty() ? "  " : " ") + strSwitch;
    }
    return strLines + strLine + "\n";
}

// Every switch, for the line that refuses a command line.
std::string AcceptedSwitches()
{
    std::string strList;
    for (const CommandSwitch& entry : kSwitches)
    {
        strList += strList.empty() ? "" : " ";
        strList += entry.szName;
        if (entry.eAction == SwitchAction::File)
            strList += " <file>";
    }
    return strList;
}

// The first task of the run that failed: its exit code and the run's last line.
int g_nFailedExit = 0;
std::string g_strFailedLine;

void RecordFailure(int nCode, const std::string& strLine)
{
    if (g_nFailedExit != 0)
        return;
    g_nFailedExit = nCode;
    g_strFailedLine = strLine;
}

// Leaves with the code; a failure's line is printed last, after the link has closed.
[[noreturn]] void ExitWithLastLine(int nCode, const std::string& strLine)
{
    if (!strLine.empty())
    {
        WriteLog("%s\n", strLine.c_str());
        std::printf("%s\n", strLine.c_str());
    }
    CloseLog();
    ExitProgram(nCode);
}

// The end of a run: close the link and the log, leave with the first failure's code, or 0.
[[noreturn]] void EndRun()
{
    std::printf("Closing Security Module/USB Connection\n");
    Close_Interface();
    WriteLog("pellwick Ending\n");
    ExitWithLastLine(g_nFailedExit, g_strFailedLine);
}

// One menu choice: the first character of a line, upper-cased; 0 for an empty or too
// long line. The end of input leaves the menu.
int ReadMenuKey()
{
    char szLine[kMenuLine + 1];
    bool bCut = false;
    bool bEnded = false;
    ReadLine(szLine, kMenuLine, &bCut, &bEnded);
    if (bEnded || (InputEnded() && szLine[0] == '\0'))
        return 'X';
    if (bCut || szLine[0] == '\0')
        return 0;
    return std::toupper(static_cast<unsigned char>(szLine[0]));
}

void PrintChecksumVerdict()
{
    std::printf(bGbl_SM_ChecksumValid ? " Valid\n" : " * INVALID *\n");
}

void SM_Menu()
{
    for (;;)
    {
        Cls();
        WriteLog("Security Module Menu\n");
        std::printf("\nSecurity Module Functions Menu\n");
        std::printf("Security Module Version %s, Checksum %s", sGbl_SM_Version, sGbl_SM_Checksum);
        PrintChecksumVerdict();
        std::printf("1 - Upload Security Module Firmware\n2 - Calibrate Proximity Sensor\n"
                    "3 - Set Top EAS Light as Lane Light\n4 - Set all 3 EAS Lights as Flashing Lane Lights\n"
                    "X - Exit\n\nEnter Function :");
        const int nKey = ReadMenuKey();
        switch (nKey)
        {
        case 'X':
            return;
        case '1':
        {
            WriteLog("Option 1, Security Module Firmware Upload\n");
            sGbl_SM_FileName[0] = '\0';
            const int nResult = SM_Firmware_Upload();
            if (nResult == -2)
                break;
            if (nResult == 0)
            {
                WriteLog("Security Module Firmware Upload Complete\n");
                std::printf("\nSecurity Module Upload Complete.\nExiting Utility.\n");
                USB_Close();
                ExitWithLastLine(g_nFailedExit, g_strFailedLine);
            }
            std::printf("\nSecurity Module Upload Failed!\nExiting Utility.\n");
            Close_Interface();
            ExitWithLastLine(1060, kBoardUploadFailedLine);
        }
        case '2':
            WriteLog("Option 2, Calibrate Proximity Sensor\n");
            CalibrateProximitySensor();
            break;
        case '3':
            WriteLog("Option 3, Set EAS Lights\n");
            SetEASLight();
            break;
        case '4':
            WriteLog("Option 4, Set 3-EAS Lights\n");
            Set3EASLight();
            break;
        default:
            WriteLog("User Input %c. Invalid\n", nKey == 0 ? ' ' : nKey);
            break;
        }
    }
}

void BA_Menu()
{
    for (;;)
    {
        Cls();
        WriteLog("Bill Acceptor Sub Menu\n");
        BA_Display_Info();
        std::printf("\n\nBill Acceptor Functions Menu\n");
        std::printf("1 - Upload Bill Acceptor Firmware\n");
        if (iGbl_SM_Version > kBezelAboveVersion)
            std::printf("2 - Set Bezel Type to Standard\n");
        std::printf("X - Exit\n\nEnter Function :");
        const int nKey = ReadMenuKey();
        if (nKey == 'X')
            return;
        if (nKey == '1')
        {
            WriteLog("Option 1, Bill Acceptor Firmware Upload\n");
            const int nResult = BA_Firmware_Upload();
            if (nResult == -1)
                continue;
            if (nResult == 0)
            {
                std::printf("\nBill Acceptor Upload Complete.\n");
                WriteLog("Bill Acceptor Firmware Upload Complete\n");
            }
            else
            {
                std::printf("\nBill Acceptor Upload Failed!\n");
                WriteLog("ERROR: Bill Acceptor Firmware Upload Failed!\n");
            }
            WaitEnterKey();
        }
        else if (nKey == '2' && iGbl_SM_Version > kBezelAboveVersion)
        {
            Set_Bezel_Standard();
            WaitEnterKey();
        }
        else
        {
            WriteLog("User Input %c, Invalid\n", nKey == 0 ? ' ' : nKey);
        }
    }
}

void CD_Menu()
{
    for (;;)
    {
        Cls();
        WriteLog("Coin Dispenser Sub Menu\n");
        std::printf("\n\nCoin Dispenser Functions Menu\n");
        std::printf("1 - Coin Dispenser Status\n2 - Enable/Disable Even Depletion\n3 - Enable/Disable Low Coin Signal\n"
                    "4 - CX25 Enable/Disable BC Mode\n5 - Set Coin Dispense Speed\nX - Exit\n\nEnter Function :");
        const int nKey = ReadMenuKey();
        switch (nKey)
        {
        case 'X':
            return;
        case '1':
            WriteLog("Option 1, Coin Dispenser Status Report\n");
            Coin_Dispenser_Report_Status();
            break;
        case '2':
            WriteLog("Option 2, Coin Dispenser Even Depletion\n");
            Set_CD_Even_Dep();
            break;
        case '3':
            WriteLog("Option 3, Coin Dispenser Low Coin Signal\n");
            Set_CD_Low_Coin();
            break;
        case '4':
            WriteLog("Option 4, Coin Dispenser BC Mode\n");
            Set_CD_BC_Mode();
            break;
        case '5':
            WriteLog("Option 5, Coin Dispenser Speed\n");
            Set_CD_Speed();
            break;
        default:
            WriteLog("User Input %c, Invalid\n", nKey == 0 ? ' ' : nKey);
            continue;
        }
        WaitEnterKey();
    }
}

void Brannock_Menu()
{
    const bool bHistory = iGbl_SM_Version > kHistoryAboveVersion;
    for (;;)
    {
        Cls();
        WriteLog("Brannock Bill Dispenser Sub Menu\n");
        std::printf("\n\nBrannock Bill Dispenser Functions Menu\n");
        std::printf("1 - Report Status/Error Data\n2 - Report Log Data\n3 - Set Thickness Sensor\n4 - Test Dispense\n"
                    "5 - Clear Totals\n");
        if (bHistory)
            std::printf("6 - Clear History Logging Data\n7 - Report History Logging Data\n");
        std::printf("X - Exit\n\nEnter Function :");
        const int nKey = ReadMenuKey();
        switch (nKey)
        {
        case 'X':
            return;
        case '1':
            WriteLog("Option 1, Brannock Report Status\n");
            Brannock_Report_Status();
            break;
        case '2':
            WriteLog("Option 2, Brannock Report Logs\n");
            Brannock_Log_Report(0);
            break;
        case '3':
            WriteLog("Option 3, Set Thickness Sensor\n");
            Brannock_Set_Thickness_Sensor();
            break;
        case '4':
            WriteLog("Option 4, Test Dispense\n");
            Brannock_Test_Dispense();
            std::printf("\n");
            WaitEnterKey();
            break;
        case '5':
            WriteLog("Option 5, Brannock Clear Totals\n");
            Brannock_Log_Clear();
            break;
        case '6':
        case '7':
            if (!bHistory)
            {
                WriteLog("User Input %c, Invalid\n", nKey);
                break;
            }
            if (nKey == '6')
                Brannock_Clear_History_Log();
            else
                Brannock_Report_History_Log();
            WaitEnterKey();
            break;
        default:
            WriteLog("User Input %c, Invalid\n", nKey == 0 ? ' ' : nKey);
            break;
        }
    }
}

[[noreturn]] void StartUpFailure(const std::string& strShown, const char* szLogged, int nCode)
{
    WriteLog("%s", szLogged);
    Close_Interface();
    std::printf("%s\n", strShown.c_str());
    CloseLog();
    ExitProgram(nCode);
}

// The version and checksum failures say what the board answered when it answered.
std::string StartUpRequestFailure(const char* szFailed, const char* szRefused)
{
    std::string strLine = szFailed;
    if (SM_RefusedReply()[0] != '\0')
        strLine = strLine + " The board's reply \"" + SM_RefusedReply() + "\" " + szRefused;
    return strLine;
}

// A switch that only changes how an upload runs, and asks for nothing by itself.
bool IsModifier(const CommandSwitch& entry)
{
    return entry.eAction == SwitchAction::ForceUpload || entry.szFile == sGbl_SM_AltFileName ||
           entry.szFile == sGbl_BA_SuccFileName;
}

// Another try would meet the same file or the same acceptor.
bool BAUploadWorthRetrying(int nResult)
{
    return nResult != kBAFileRefused && nResult != kBANoFileForModel;
}

void RecordBAUploadFailure(int nResult)
{
    if (nResult == kBAFileRefused)
        RecordFailure(kBAFileRefusedExit, "ERROR: Bill Acceptor Firmware File Refused, Nothing Uploaded");
    else if (nResult == kBANoFileForModel)
        RecordFailure(kBANoFileForModelExit, "ERROR: No Bill Acceptor Firmware File for the Connected Acceptor, "
                                             "Nothing Uploaded");
    else
        RecordFailure(kBAUploadFailedExit, "ERROR: Bill Acceptor Firmware Upload Failed!");
}

void RunCommandLine()
{
    FlushLog();
    bGbl_CommandLineValid = true;
    WriteLog("Command Line Parameters Found\n");
    std::printf("Command line Valid\n");
    Gbl_CommandLineValid = true;
    if (sGbl_SM_FileName[0] != '\0')
    {
        WriteLog("Security Module Firmware Upload Task Started\n");
        if (SM_Firmware_Upload() != 0)
        {
            WriteLog("Security Module Firmware Upload Failed!\n");
            std::printf("\nUpload Failed!\n");
            Close_Interface();
            ExitWithLastLine(1060, kBoardUploadFailedLine);
        }
        std::printf("\nUpload Complete\n");
        WriteLog("Security Module Firmware Upload Complete\n");
        USB_Close();
        ExitWithLastLine(g_nFailedExit, g_strFailedLine);
    }
    if (sGbl_INI_FileName[0] != '\0' && Update_INI_File(sGbl_INI_FileName) != 0)
        RecordFailure(kIniUpdateFailedExit, std::string("ERROR: Hardware Versions File ") + sGbl_INI_FileName +
                                                " Not Updated");
    // A named file the acceptor cannot take is refused before the acceptor is asked anything.
    const bool bFilesFit = !bGbl_BA_Upload || NamedBAFilesFit();
    int nResult = bFilesFit ? 0 : kBAFileRefused;
    for (int nTry = 1; bGbl_BA_Upload && bFilesFit && nTry <= kBAUploadTries; ++nTry)
    {
        nResult = BA_Firmware_Upload();
        if (nResult == 0)
        {
            // Nothing sent: the acceptor already reported the files' versions or newer.
            std::printf(Uploaded ? "\nBill Acceptor Upload Complete.\n"
                                 : "\nBill Acceptor Firmware Up To Date, Nothing Uploaded.\n");
            WriteLog(Uploaded ? "Bill Acceptor Firmware Upload Complete\n"
                              : "Bill Acceptor Firmware Up To Date, Nothing Uploaded\n");
            break;
        }
        if (!BAUploadWorthRetrying(nResult))
            break;
        std::printf("\nError: Bill Acceptor Upload Failed!, Count %d\n", nTry);
        WriteLog("ERROR: Bill Acceptor Firmware Upload Failed!, Count %d\n", nTry);
    }
    if (nResult != 0)
        RecordBAUploadFailure(nResult);
    EndRun();
}

} // namespace

std::string CommandLineUsageError(int nArgs, char** ppArgs)
{
    bool bTask = false;
    std::string strModifier; // the first switch that only modifies an upload
    for (int nArg = 1; nArg < nArgs; ++nArg)
    {
        const CommandSwitch* pSwitch = nullptr;
        for (const CommandSwitch& entry : kSwitches)
        {
            // An empty argument is a leading part of every switch: it names none.
            if (ppArgs[nArg][0] != '\0' && StringCmp(ppArgs[nArg], entry.szName) == 0)
            {
                pSwitch = &entry;
                break;
            }
        }
        if (pSwitch == nullptr)
            return std::string("ERROR: Usage: unknown switch \"") + ppArgs[nArg] + "\"; pellwick takes " +
                   AcceptedSwitches() + " (any case, or a leading part)";
        if (!IsModifier(*pSwitch))
            bTask = true;
        else if (strModifier.empty())
            strModifier = ppArgs[nArg];
        if (pSwitch->eAction != SwitchAction::File)
            continue;
        // An empty name (a script's unset variable) names no file.
        if (++nArg >= nArgs || ppArgs[nArg][0] == '\0')
            return std::string("ERROR: Usage: switch \"") + ppArgs[nArg - 1] + "\" (" + pSwitch->szName +
                   ") needs a file name after it";
    }
    if (!bTask && !strModifier.empty())
        return std::string("ERROR: Usage: switch \"") + strModifier +
               "\" only goes with an upload, and no upload or other task is named; pellwick takes " +
               AcceptedSwitches() + " (any case, or a leading part)";
    return std::string();
}

int FileVersionFromName(const char* szName)
{
    const size_t nLength = std::strlen(szName);
    int nVersion = 0;
    if (nLength < 7 || std::sscanf(szName + nLength - 7, "%d", &nVersion) != 1)
        return 0;
    return nVersion;
}

int ParseOutCommandLineArguments(int nArgs, char** ppArgs)
{
    WriteLog("%d Command Line Arguments Found\n", nArgs - 1);
    if (nArgs <= 1)
        return 0;
    std::printf("Reading Command Line %d Arguments Found\n", nArgs);
    int nCount = 0;
    bool bInvalid = false;
    for (int nArg = 1; nArg < nArgs && !bInvalid; ++nArg)
    {
        std::printf("Arg %d: %s\n", nArg, ppArgs[nArg]);
        WriteLog("Argument %d: %s\n", nArg, ppArgs[nArg]);
        for (const CommandSwitch& entry : kSwitches)
        {
            if (StringCmp(ppArgs[nArg], entry.szName) != 0)
                continue;
            if (entry.eAction == SwitchAction::File)
            {
                if (nArg + 1 >= nArgs)
                {
                    WriteLog("%s", entry.szMissing);
                    bInvalid = true;
                    break;
                }
                ++nArg;
                std::snprintf(entry.szFile, kFileNameSize, "%s", ppArgs[nArg]);
                std::printf(entry.szFound, entry.szFile);
                std::printf("Arg %d: %s\n", nArg, ppArgs[nArg]);
                WriteLog("File Name Found: %s\n", entry.szFile);
                if (entry.pnVersion != nullptr)
                    *entry.pnVersion = FileVersionFromName(entry.szFile);
                if (entry.bBAUpload)
                    bGbl_BA_Upload = true;
                ++nCount;
                break;
            }
            std::printf("%s", entry.szFound);
            std::printf("Arg %d: %s\n", nArg, ppArgs[nArg]);
            int nSetting = 0;
            switch (entry.eAction)
            {
            case SwitchAction::ForceUpload:
                bGbl_ForceUpload = true;
                break;
            case SwitchAction::FlatpackOn:
                nSetting = SetFlatpack(true);
                break;
            case SwitchAction::FlatpackOff:
                nSetting = SetFlatpack(false);
                break;
            case SwitchAction::EPSFlash:
                nSetting = SetEPSFlash();
                break;
            case SwitchAction::TopEPSLL:
                nSetting = SetTopEPSLL();
                break;
            case SwitchAction::GetVersion:
                std::printf("%s\n", Version);
                break;
            case SwitchAction::BrannockReport:
                Brannock_Log_Report(1);
                if (iGbl_SM_Version > kHistoryAboveVersion)
                    Brannock_Report_History_Log();
                EndRun();
            case SwitchAction::BrannockClearHistory:
                Brannock_Clear_History_Log_Procedure();
                EndRun();
            default:
                break;
            }
            if (nSetting != 0)
                RecordFailure(kSettingFailedExit,
                              std::string("ERROR: ") + entry.szName + " Not Confirmed by the Security Module");
            ++nCount;
            break;
        }
    }
    if (bInvalid)
    {
        std::printf("Invalid Command line!\n");
        WriteLog("ERROR: Invalid Command Line\n");
        return 0;
    }
    return nCount;
}

void OpenRunLog()
{
    std::remove("./Utility05.txt");
    std::rename("./Utility04.txt", "./Utility05.txt");
    std::rename("./Utility03.txt", "./Utility04.txt");
    std::rename("./Utility02.txt", "./Utility03.txt");
    std::rename("./Utility01.txt", "./Utility02.txt");
    LogFile = std::fopen("./Utility01.txt", "w");
    if (LogFile != nullptr)
    {
        std::printf("Log File %s is Open, Logging is Enabled.\n", "./Utility01.txt");
        Log = true;
    }
    else
    {
        std::printf("Can Not Open Log File, Logging is Disabled!\n");
        Log = false;
    }
}

void Main_Menu()
{
    for (;;)
    {
        Cls();
        std::printf("\nSecurity Module Utility Menu, Version %s\n\n", Version);
        std::printf("Security Module Version %s-%s, Checksum %s", sGbl_SM_Version, sGbl_SM_Model, sGbl_SM_Checksum);
        PrintChecksumVerdict();
        BA_Display_Info();
        std::printf("\nCoin Dispenser %s:%s\n\n", sGbl_CD_Model, sGbl_CD_Version);
        std::printf("\n1 - Security Module Functions\n2 - Bill Acceptor Functions\n3 - Brannock Bill Dispenser Functions\n");
        if (iGbl_SM_Version >= kCoinDispenserFromVersion)
            std::printf("4 - Coin Dispenser Functions\n");
        std::printf("X - Exit Utility\n\nEnter Function :");
        const int nKey = ReadMenuKey();
        WriteLog("Main Menu\n");
        FlushLog();
        switch (nKey)
        {
        case 'X':
            return;
        case '1':
            WriteLog("Option 1, Security Module Sub Menu\n");
            SM_Menu();
            break;
        case '2':
            WriteLog("Option 2, Bill Acceptor Sub Menu\n");
            BA_Menu();
            break;
        case '3':
            WriteLog("Option 3, Brannock Bill Dispenser Sub Menu\n");
            Brannock_Menu();
            break;
        case '4':
            if (iGbl_SM_Version >= kCoinDispenserFromVersion)
            {
                WriteLog("Option 4, Coin Dispenser SUb Menu\n");
                CD_Menu();
            }
            break;
        default:
            WriteLog("User Input %c, Not Valid!\n", nKey == 0 ? ' ' : nKey);
            break;
        }
    }
}

int PellwickMain(int nArgs, char** ppArgs)
{
    // "-h" is a leading part of "-HardwareVersionRequest", which takes a file name: alone it
    // names no file, so it asks for this text as it does of the other programs.
    if ((nArgs > 1 && std::strcmp(ppArgs[1], "--help") == 0) || (nArgs == 2 && std::strcmp(ppArgs[1], "-h") == 0))
    {
        std::printf("%s%s%s%s", kUsage, kHelp, WrappedSwitches(92).c_str(), kExitCodes);
        return 0;
    }
    // A command line it would not run is refused before the logs rotate or the board is
    // touched; without arguments the menus run.
    const std::string strUsage = CommandLineUsageError(nArgs, ppArgs);
    if (!strUsage.empty())
    {
        std::printf("%s\n", strUsage.c_str());
        std::fflush(stdout);
        ExitProgram(kUsageErrorExit);
    }
    OpenRunLog();
    const time_t now = std::time(nullptr);
    std::strftime(DateTimeStr, sizeof(DateTimeStr), "%x %X", std::localtime(&now));
    WriteLog("pellwick Version: %s\n", Version);
    WriteLog("Date:%s\n", DateTimeStr);
    std::printf("pellwick Version: %s\n", Version);
    WriteLog("pellwick %s\n", Version);
    WriteLog("EASLights %s\n", EASLightsVersion);
    WriteLog("SecurityModuleFirmwareUpload %s\n", SecurityModuleFirmwareUploadVersion);
    WriteLog("BillAcceptorFirmwareUpload %s\n", BillAcceptorFirmwareUploadVersion);
    WriteLog("SecurityModuleInterface %s\n", SecurityModuleInterfaceVersion);
    WriteLog("BillAcceptorInterface %s\n", BillAcceptorInterfaceVersion);
    WriteLog("MiscellaneousCommands %s\n", MiscellaneousCommandsVersion);
    WriteLog("UpdateINIFile %s\n", UpdateINIFileVersion);

    std::printf("Initalizing USB Interface\n");
    WriteLog("Initalizing USB Interface\n");
    if (USB_Initalize() != 0)
    {
        std::printf("ERROR: Can not initialize USB\n");
        WriteLog("ERROR: Can not initialize USB Interface\n");
        CloseLog();
        ExitProgram(1000);
    }
    std::printf("Opening Security Module Port 6\n");
    WriteLog("Opening Security Module Port 6\n");
    if (OpenP6() != 0)
    {
        Close_Interface();
        std::printf("ERROR: Can not Open Security Module\n");
        WriteLog("ERROR: Can not open Security Module Port 6\n");
        CloseLog();
        ExitProgram(1010);
    }
    WaitMs(1000);
    std::printf("Requesting Security Module Information.");
    WriteLog("Requesting Security Module Information\n");
    int nFailed = 0;
    while (SM_GetVersion() != 0)
    {
        if (++nFailed == kVersionTries)
            break;
        CloseP6();
        WaitMs(1000);
        OpenP6();
        WaitMs(1000);
        std::printf(".");
        WriteLog("Request # %d\n", nFailed);
    }
    std::printf("\n");
    if (nFailed == kVersionTries)
        StartUpFailure(StartUpRequestFailure("ERROR: Security Module Version Request Failed!",
                                             "is not a version (z2 and twelve characters)."),
                       "ERROR: Request Failed!\n", 1020);
    if (SM_GetChecksum() != 0)
        StartUpFailure(StartUpRequestFailure("ERROR: Security Module Request Checksum Failed!",
                                             "is not a checksum (z4 and five characters) or model (z5 and three)."),
                       "Checksum Request Failed!\n", 1030);

    std::printf("Opening Cash Port 5\n");
    WriteLog("Opening Cash Port 5\n");
    if (OpenP5() != 0)
        StartUpFailure("ERROR: Opening Cash Port 5", "ERROR: Opening Cash Port 5 Failed!\n", 1040);
    WriteLog("Resetting Cash Port 5\n");
    std::printf("Resetting Cash Port 5\n");
    if (ResetP5() != 0)
    {
        WriteLog("ERROR: Resetting Cash Port 5 Failed!\n");
        Close_Interface();
        std::printf("ERROR: Resetting Cash Port 5\n");
        CloseLog();
        return 1050;
    }
    WriteLog("Requesting Bill Acceptor Information\n");
    std::printf("Requesting Bill Acceptor Information\n");
    if (BA_Request_Info() == 1)
    {
        std::printf("ERROR: Requesting Bill Acceptor Information\n");
        WriteLog("ERROR: Requesting Bill Acceptor Information\n");
    }
    if (iGbl_SM_Version >= kCoinDispenserFromVersion)
    {
        WriteLog("Requesting Coin Dispenser Information\n");
        std::printf("Requesting Coin Dispenser Information\n");
        int nCDFailed = 0;
        while (CD_Request_Info() != 0)
        {
            if (++nCDFailed == kCoinDispenserTries)
            {
                std::printf("ERROR: Requesting Coin Dispenser Information\n");
                WriteLog("ERROR: Requesting Coin Dispenser Information\n");
                break;
            }
            WaitMs(1000);
            WriteLog("Request Coin Dispenser Information %d\n", nCDFailed);
        }
    }
    else
    {
        WriteLog("Coin Functions not supported on Fennock\n");
    }

    ClearFileNames();
    WriteLog("Checking for Command Line Parameters\n");
    if (ParseOutCommandLineArguments(nArgs, ppArgs) != 0)
        RunCommandLine();
    Main_Menu();
    EndRun();
}

} // namespace Pellwick
