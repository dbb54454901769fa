// Reading a firmware file whole into a device's image buffer. A file larger than the
// buffer is refused, never cut: a device flashed with part of its image is left broken.
#pragma once

#include <cstdint>

namespace Pellwick
{

enum class FirmwareRead
{
    Loaded,    // the whole file is in the buffer
    NotOpened, // the file could not be opened for reading
    TooLarge   // the file holds more bytes than the buffer; the buffer is not to be used
};

// Reads szFile into pBuffer (nCapacity bytes, the caller's). *pnSize gets the number of
// bytes loaded, or for a file that is too large its whole size.
FirmwareRead ReadFirmwareFile(const char* szFile, uint8_t* pBuffer, int nCapacity, long* pnSize);

// The size of szFile in bytes, or -1 when it cannot be opened.
long FirmwareFileSize(const char* szFile);

// Prints and logs why a file larger than the device takes is refused.
void RefuseOversizeFile(const char* szFile, long nSize, int nCapacity, const char* szDevice);
// Prints and logs why a file shorter than one szUnit (packet, block) of nMinimum bytes is
// refused: it holds no firmware, and a device put into its loader and given nothing is
// left without any.
void RefuseShortFile(const char* szFile, long nSize, int nMinimum, const char* szDevice, const char* szUnit);

} // namespace Pellwick
