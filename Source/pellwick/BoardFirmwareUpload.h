// The board's firmware upload: a .TSK file (firmware bytes, then their 16-bit sum, high
// byte first) is checked and sent to the board's loader on its system endpoint.
#pragma once

#include <cstdint>

#include "UsbLink.h"

namespace Pellwick
{

constexpr int kTSKBufferSize = 57344;
extern uint8_t TSKBuffer[kTSKBufferSize];
extern int NoOfBytesInFile;

// The loader's fixed sequence after the size in the upload-mode command; the same for
// every upload.
constexpr uint8_t kUploadModeGuard[3] = {0xA5, 0x5A, 0xC3};
constexpr uint8_t kLoaderPort = 0;
constexpr uint8_t kLoaderUploadMode = 0xF0;
constexpr uint8_t kLoaderFileData = 0xF1;

// True when the file name suits the board of that version: below 400 it names "SCv3" or
// "SCvA3", from 400 to 499 "SCv4" (any case); 500 and above take any name.
bool BoardFileNameFits(const char* szName, int nBoardVersion);

// One packet of the loader: a shorter file (firmware and its 2-byte sum) holds no firmware.
constexpr int kMinTSKFileBytes = kMaxPacketData;

// The file an upload of szFile loads: the alternate file, when one was named, on a board
// below version 347 or of an "A" model; else szFile.
const char* BoardFileToLoad(const char* szFile);

// 0 done; -2 no name entered or a name (of the file that would go out, the alternate
// one included) that does not fit the board; -1 the file could not be loaded, is shorter
// than one packet or larger than the board takes, or its checksum was refused; else the
// failing write's result.
int SM_Firmware_Upload();
// Loads szFile (or the alternate file on an old or "A" model board) into TSKBuffer and
// checks its sum: 0 loaded and accepted, -1 otherwise.
int LoadTSKFile(const char* szFile);
int SetSecurityModuleToUploadMode();
int UploadTSKFile();

} // namespace Pellwick
