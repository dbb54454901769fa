// The security-module version read from the hardware versions file, and the display
// information files written from it for the lane's user interface. Main thread only.
#pragma once

#include <functional>
#include <string>

#include "ZelkString.h"

// The board's model number from the hardware versions file (0: none known); sets
// sSecurityModuleVersionFormatted.
int getSecurityModuleInfo();

// Sets the four cash hardware keys of "user\vesk\laneConfig.properties" below
// MORV_APP_DATA and writes "Config\Shared\SecModInfo.xml" below the lane root anew.
// False when either file was not written (MORV_APP_DATA unset or empty included); what
// could be written is.
bool putGuiInfo(int nModelNumber);

// The model number of a version text: the characters at positions 1, 3 and 4 read as a
// decimal number (B3.10 gives 310); 0 for a text shorter than three characters or one
// whose characters do not read as a number.
int ModelNumberFromVersion(const zelkString& strVersion);

// The four cash hardware values that putGuiInfo writes.
struct CashHardwareSelection
{
    zelkString noteHardwareType;
    zelkString noteHardwareModel;
    zelkString coinHardwareType;
    zelkString coinHardwareModel;
};

// Reads one key of the hardware versions file, "NONE" when it is absent.
using VersionKeyReader = std::function<zelkString(const char* szKey)>;

// Decides the cash hardware from the keys that readKey gives (each trimmed; "NONE" or
// empty: absent), printing what it found. Only the keys the decision needs are read.
CashHardwareSelection SelectCashHardware(int nModelNumber, const VersionKeyReader& readKey);

// The whole SecModInfo.xml text: built as a document, so any version text is written as
// element text. strVersion and strTimeStamp are 8-bit texts (UTF-8, else Latin-1).
std::string BuildSecModInfoDocument(int nModelNumber, const zelkString& strVersion, const zelkString& strTimeStamp);
