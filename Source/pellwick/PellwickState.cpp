#include "PellwickState.h"

#include <cerrno>
#include <cstdarg>
#include <cstdlib>
#include <cstring>
#include <ctime>

namespace Pellwick
{

bool Log = false;
FILE* LogFile = nullptr;
char DateTimeStr[21] = {0};

const char* const Version = "1.9.0  02/05/2015";
const char* const EASLightsVersion = "1.8.4  10/22/2013";
const char* const SecurityModuleFirmwareUploadVersion = "1.8.4 10/22/2013";
const char* const BillAcceptorFirmwareUploadVersion = "1.8.4  10/22/2013";
const char* const SecurityModuleInterfaceVersion = "1.8.5  11/08/2013";
const char* const BillAcceptorInterfaceVersion = "1.9.0  02/05/2015";
const char* const MiscellaneousCommandsVersion = "1.8.5  11/08/2013";
const char* const UpdateINIFileVersion = "1.9.0  02/05/2015";

char sGbl_SM_FileName[kFileNameSize];
char sGbl_SM_AltFileName[kFileNameSize];
char sGbl_INI_FileName[kFileNameSize];
char sGbl_BA_SuccFileName[kFileNameSize];
char sGbl_LE3900_FileName[kFileNameSize];
char sGbl_AE2800_FileName[kFileNameSize];
char sGbl_SC66_FileName[kFileNameSize];
char sGbl_SC66_AppFileName[kFileNameSize];
char sGbl_SC66_VarFileName[kFileNameSize];
char sGbl_SCN66_FileName[kFileNameSize];
char sGbl_SCN66_AppFileName[kFileNameSize];
char sGbl_SCN66_VarFileName[kFileNameSize];
char sGbl_SC83_FileName[kFileNameSize];
char sGbl_SC83_AppFileName[kFileNameSize];
char sGbl_SC83_VarFileName[kFileNameSize];
char sGbl_SCN83_FileName[kFileNameSize];
char sGbl_SCN83_AppFileName[kFileNameSize];
char sGbl_SCN83_VarFileName[kFileNameSize];
int32_t iGbl_SC66_AppFileVer = 0, iGbl_SC66_VarFileVer = 0, iGbl_SCN66_AppFileVer = 0, iGbl_SCN66_VarFileVer = 0;
int32_t iGbl_SC83_AppFileVer = 0, iGbl_SC83_VarFileVer = 0, iGbl_SCN83_AppFileVer = 0, iGbl_SCN83_VarFileVer = 0;
bool bGbl_BA_Upload = false;
bool bGbl_ForceUpload = false;
bool bGbl_CommandLineValid = false;
bool Gbl_CommandLineValid = false;

char sGbl_SM_Version[17] = {0};
int iGbl_SM_Version = 0;
char sGbl_SM_Checksum[5] = {0};
bool bGbl_SM_ChecksumValid = false;
char sGbl_SM_Model[4] = {0};

bool bGbl_BA_Offline = true;
bool bGbl_BA_UploadMode = false;
int iGbl_BA_StartingBlock = 0;
int iGbl_BA_Model = 0;
int iGbl_BA_Base_Version = 0;
int iGbl_BA_Checksum = 0;
char sGbl_BA_App_Version[4] = {0};
char sGbl_BA_Var_Version[4] = {0};
char sGbl_BA_ISO[4] = {0};
char sGbl_BA_Type[4] = {0};
int iGbl_BA_AppVer = 0;
int iGbl_BA_VarVer = 0;
bool bGbl_SCxx = false;
bool bGbl_SCNxx = false;
bool bGbl_LE3900 = false;
bool bGbl_AE2800 = false;

char sGbl_CD_Version[61] = {0};
char sGbl_CD_Model[20] = {0};
int CD_Model = 0;
uint8_t CD_EEPROM[kEepromSize] = {0};
char CD_INI[6] = {0};
bool CoinDispenserOffline = true;

void WriteLog(const char* szFormat, ...)
{
    if (!Log || LogFile == nullptr)
        return;
    va_list args;
    va_start(args, szFormat);
    std::vfprintf(LogFile, szFormat, args);
    va_end(args);
}

void FlushLog()
{
    if (Log && LogFile != nullptr)
        std::fflush(LogFile);
}

void CloseLog()
{
    if (Log && LogFile != nullptr)
        std::fclose(LogFile);
    LogFile = nullptr;
    Log = false;
}

void ClearFileNames()
{
    char* const names[] = {sGbl_SM_FileName,      sGbl_SM_AltFileName,    sGbl_INI_FileName,      sGbl_BA_SuccFileName,
                           sGbl_LE3900_FileName,  sGbl_AE2800_FileName,   sGbl_SC66_FileName,     sGbl_SC66_AppFileName,
                           sGbl_SC66_VarFileName, sGbl_SCN66_FileName,    sGbl_SCN66_AppFileName, sGbl_SCN66_VarFileName,
                           sGbl_SC83_FileName,    sGbl_SC83_AppFileName,  sGbl_SC83_VarFileName,  sGbl_SCN83_FileName,
                           sGbl_SCN83_AppFileName, sGbl_SCN83_VarFileName};
    for (char* szName : names)
        std::memset(szName, 0, kFileNameSize);
}

void LocalTimeNow(std::tm* pWhen, char* szText, size_t nSize)
{
    const time_t now = std::time(nullptr);
    localtime_r(&now, pWhen);
    std::strftime(szText, nSize, "%x %X", pWhen);
}

void WaitMs(int nMilliseconds)
{
    timespec left{nMilliseconds / 1000, static_cast<long>(nMilliseconds % 1000) * 1000000L};
    while (::nanosleep(&left, &left) != 0 && errno == EINTR)
    {
    }
}

void ExitProgram(int nCode)
{
    std::fflush(stdout);
    std::exit(nCode);
}

} // namespace Pellwick
