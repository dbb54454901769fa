// Reading a firmware file whole into a device's image buffer. A file larger than the
// buffer is refused, never cut: a device flashed with part of its image is left broken.
// Only regular files are taken: a directory, a device, a FIFO or a socket is refused before
// it is opened for reading (a FIFO would block the open, a device such as /dev/zero never
// ends), and no file is read further than one byte past the buffer.
#pragma once

#include <cstdint>
#include <string>

namespace Pellwick
{

enum class FirmwareRead
{
    Loaded,    // the whole file is in the buffer
    NotOpened, // not a regular file, or it could not be opened or read: see the reason
    TooLarge   // the file holds more bytes than the buffer; the buffer is not to be used
};

// Reads szFile into pBuffer (nCapacity bytes, the caller's). *pnSize gets the number of
// bytes loaded, or for a file that is too large its whole size. *pstrWhy, when given, gets
// what the file is when it is not opened ("a directory", "unreadable (Permission denied)").
FirmwareRead ReadFirmwareFile(const char* szFile, uint8_t* pBuffer, int nCapacity, long* pnSize,
                              std::string* pstrWhy = nullptr);

// The size of szFile in bytes, or -1 when it is not a regular file that opens for reading;
// *pstrWhy, when given, then says why.
long FirmwareFileSize(const char* szFile, std::string* pstrWhy = nullptr);

// Prints and logs why a file that is not a readable regular file is refused.
void RefuseUnusableFile(const char* szFile, const std::string& strWhy);
// Prints and logs why a file larger than the device takes is refused.
void RefuseOversizeFile(const char* szFile, long nSize, int nCapacity, const char* szDevice);
// Prints and logs why a file shorter than one szUnit (packet, block) of nMinimum bytes is
// refused: it holds no firmware, and a device put into its loader and given nothing is
// left without any.
void RefuseShortFile(const char* szFile, long nSize, int nMinimum, const char* szDevice, const char* szUnit);

} // namespace Pellwick
