// Process-wide state of pellwick: the run log, the command line's file names and switches,
// and what the start-up read from the board, the bill acceptor and the coin dispenser.
// Every function of the program shares it; the program has one thread.
#pragma once

#include <cstdint>
#include <cstddef>
#include <cstdio>
#include <ctime>

namespace Pellwick
{

// ---- Run log ----
extern bool Log;
extern FILE* LogFile;
extern char DateTimeStr[21];
// Writes a line to the run log while it is open.
void WriteLog(const char* szFormat, ...) __attribute__((format(printf, 1, 2)));
void FlushLog();
void CloseLog();

// ---- Version texts ----
extern const char* const Version;
extern const char* const EASLightsVersion;
extern const char* const SecurityModuleFirmwareUploadVersion;
extern const char* const BillAcceptorFirmwareUploadVersion;
extern const char* const SecurityModuleInterfaceVersion;
extern const char* const BillAcceptorInterfaceVersion;
extern const char* const MiscellaneousCommandsVersion;
extern const char* const UpdateINIFileVersion;

// ---- Command line ----
constexpr int kFileNameSize = 256;
extern char sGbl_SM_FileName[kFileNameSize];
extern char sGbl_SM_AltFileName[kFileNameSize];
extern char sGbl_INI_FileName[kFileNameSize];
extern char sGbl_BA_SuccFileName[kFileNameSize];
extern char sGbl_LE3900_FileName[kFileNameSize];
extern char sGbl_AE2800_FileName[kFileNameSize];
extern char sGbl_SC66_FileName[kFileNameSize];
extern char sGbl_SC66_AppFileName[kFileNameSize];
extern char sGbl_SC66_VarFileName[kFileNameSize];
extern char sGbl_SCN66_FileName[kFileNameSize];
extern char sGbl_SCN66_AppFileName[kFileNameSize];
extern char sGbl_SCN66_VarFileName[kFileNameSize];
extern char sGbl_SC83_FileName[kFileNameSize];
extern char sGbl_SC83_AppFileName[kFileNameSize];
extern char sGbl_SC83_VarFileName[kFileNameSize];
extern char sGbl_SCN83_FileName[kFileNameSize];
extern char sGbl_SCN83_AppFileName[kFileNameSize];
extern char sGbl_SCN83_VarFileName[kFileNameSize];
extern int32_t iGbl_SC66_AppFileVer, iGbl_SC66_VarFileVer, iGbl_SCN66_AppFileVer, iGbl_SCN66_VarFileVer;
extern int32_t iGbl_SC83_AppFileVer, iGbl_SC83_VarFileVer, iGbl_SCN83_AppFileVer, iGbl_SCN83_VarFileVer;
extern bool bGbl_BA_Upload;
extern bool bGbl_ForceUpload;
extern bool bGbl_CommandLineValid;
extern bool Gbl_CommandLineValid;
// Clears the 18 file-name buffers.
void ClearFileNames();

// ---- Board facts ----
extern char sGbl_SM_Version[17];
extern int iGbl_SM_Version;
extern char sGbl_SM_Checksum[5];
extern bool bGbl_SM_ChecksumValid;
extern char sGbl_SM_Model[4];

// ---- Bill acceptor facts ----
extern bool bGbl_BA_Offline;
extern bool bGbl_BA_UploadMode;
extern int iGbl_BA_StartingBlock;
extern int iGbl_BA_Model;
extern int iGbl_BA_Base_Version;
extern int iGbl_BA_Checksum;
extern char sGbl_BA_App_Version[4];
extern char sGbl_BA_Var_Version[4];
extern char sGbl_BA_ISO[4];
extern char sGbl_BA_Type[4];
extern int iGbl_BA_AppVer;
extern int iGbl_BA_VarVer;
extern bool bGbl_SCxx;
extern bool bGbl_SCNxx;
extern bool bGbl_LE3900;
extern bool bGbl_AE2800;

// ---- Coin dispenser facts ----
constexpr int kEepromSize = 255;
extern char sGbl_CD_Version[61];
extern char sGbl_CD_Model[20];
extern int CD_Model;
extern uint8_t CD_EEPROM[kEepromSize];
extern char CD_INI[6];
extern bool CoinDispenserOffline;

// Board version thresholds that gate functions everywhere.
constexpr int kCoinDispenserFromVersion = 400;
constexpr int kBezelAboveVersion = 463;
constexpr int kHistoryAboveVersion = 465;

// The local time now and its "%x %X" text (MM/DD/YY HH:MM:SS), which names the note
// dispenser's files and dates its history.
void LocalTimeNow(std::tm* pWhen, char* szText, size_t nSize);

// Waits the given milliseconds (plain nanosleep, so a simulated board can shorten it).
void WaitMs(int nMilliseconds);
// Flushes the console and ends the program with the code.
[[noreturn]] void ExitProgram(int nCode);

} // namespace Pellwick
