#include "FirmwareFile.h"

#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>

#include "PellwickState.h"
#include "ReadAll.h"
#include "RegularFile.h"

namespace Pellwick
{

namespace
{

// Reads up to nCount bytes, fewer only at the end of the file; -1 on a read error (errno says
// which), so that a file that cannot be read is never taken as a shorter one.
long ReadUpTo(int nFile, uint8_t* pBuffer, long nCount)
{
    return static_cast<long>(ReadAll(nFile, pBuffer, static_cast<size_t>(nCount)));
}

} // namespace

FirmwareRead ReadFirmwareFile(const char* szFile, uint8_t* pBuffer, int nCapacity, long* pnSize, std::string* pstrWhy)
{
    *pnSize = 0;
    std::string strWhy;
    long long llSize = 0;
    const int nFile = RegularFile::Open(szFile, &llSize, &strWhy);
    if (nFile < 0)
    {
        if (pstrWhy != nullptr)
            *pstrWhy = strWhy;
        return FirmwareRead::NotOpened;
    }
    const long nLoaded = ReadUpTo(nFile, pBuffer, nCapacity);
    // One byte past the buffer tells a file too large, without reading the rest of it.
    uint8_t uBeyond = 0;
    const long nBeyond = nLoaded < 0 ? -1 : ReadUpTo(nFile, &uBeyond, 1);
    const int nError = errno;
    ::close(nFile);
    if (nBeyond < 0)
    {
        if (pstrWhy != nullptr)
            *pstrWhy = std::string("unreadable (") + std::strerror(nError) + ")";
        return FirmwareRead::NotOpened;
    }
    const bool bMore = nBeyond > 0;
    if (bMore)
    {
        *pnSize = llSize > nLoaded ? static_cast<long>(llSize) : nLoaded + 1;
        return FirmwareRead::TooLarge;
    }
    *pnSize = nLoaded;
    return FirmwareRead::Loaded;
}

long FirmwareFileSize(const char* szFile, std::string* pstrWhy)
{
    std::string strWhy;
    long long llSize = 0;
    const int nFile = RegularFile::Open(szFile, &llSize, &strWhy);
    if (nFile < 0)
    {
        if (pstrWhy != nullptr)
            *pstrWhy = strWhy;
        return -1;
    }
    ::close(nFile);
    return static_cast<long>(llSize);
}

void RefuseUnusableFile(const char* szFile, const std::string& strWhy)
{
    std::printf("ERROR: File %s is %s: not uploaded\n", szFile, strWhy.c_str());
    WriteLog("ERROR: File %s is %s, Refused\n", szFile, strWhy.c_str());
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
