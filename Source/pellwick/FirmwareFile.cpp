#include "FirmwareFile.h"

#include <cstdio>
#include <memory>

#include "PellwickState.h"

namespace Pellwick
{

namespace
{

using FileStream = std::unique_ptr<FILE, int (*)(FILE*)>;

// The bytes left to the end of the stream, counted by reading (the file may be a pipe).
long CountRest(FILE* pFile)
{
    long nRest = 0;
    uint8_t chunk[4096];
    for (size_t nRead; (nRead = std::fread(chunk, 1, sizeof(chunk), pFile)) > 0;)
        nRest += static_cast<long>(nRead);
    return nRest;
}

} // namespace

FirmwareRead ReadFirmwareFile(const char* szFile, uint8_t* pBuffer, int nCapacity, long* pnSize)
{
    *pnSize = 0;
    FileStream pFile(std::fopen(szFile, "rb"), &std::fclose);
    if (!pFile)
        return FirmwareRead::NotOpened;
    const long nLoaded = static_cast<long>(std::fread(pBuffer, 1, static_cast<size_t>(nCapacity), pFile.get()));
    const long nRest = CountRest(pFile.get());
    *pnSize = nLoaded + nRest;
    return nRest > 0 ? FirmwareRead::TooLarge : FirmwareRead::Loaded;
}

long FirmwareFileSize(const char* szFile)
{
    FileStream pFile(std::fopen(szFile, "rb"), &std::fclose);
    return pFile ? CountRest(pFile.get()) : -1;
}

void RefuseOversizeFile(const char* szFile, long nSize, int nCapacity, const char* szDevice)
{
    std::printf("ERROR: File %s is %ld bytes, more than the %d bytes the %s takes: not uploaded\n", szFile, nSize,
                nCapacity, szDevice);
    WriteLog("ERROR: File %s is %ld Bytes, the %s takes at most %d Bytes, Refused\n", szFile, nSize, szDevice,
             nCapacity);
}

void RefuseShortFile(const char* szFile, long nSize, int nMinimum, const char* szDevice, const char* szUnit)
{
    std::printf("ERROR: File %s is %ld bytes, less than one %d-byte %s the %s takes: it holds no firmware, "
                "not uploaded\n",
                szFile, nSize, nMinimum, szUnit, szDevice);
    WriteLog("ERROR: File %s is %ld Bytes, less than one %d-Byte %s of the %s, Refused\n", szFile, nSize, nMinimum,
             szUnit, szDevice);
}

} // namespace Pellwick
