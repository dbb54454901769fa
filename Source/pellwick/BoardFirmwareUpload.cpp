#include "BoardFirmwareUpload.h"

#include <cctype>
#include <cstdio>
#include <cstring>
#include <string>

#include "Console.h"
#include "FirmwareFile.h"
#include "PellwickState.h"
#include "UsbLink.h"

namespace Pellwick
{

uint8_t TSKBuffer[kTSKBufferSize];
int NoOfBytesInFile = 0;

namespace
{

const int kTSKNameInput = 255;
const int kAlternateBelowVersion = 347;

int WriteLoaderPacket(uint8_t uCommand, const uint8_t* pData, int nLength)
{
    USB_DataMsgStru packet;
    std::memset(&packet, 0, sizeof(packet));
    packet.USB_DeviceAddress = kLoaderPort;
    packet.USB_DeviceCommand = uCommand;
    packet.USB_DataLength = static_cast<uint8_t>(nLength);
    std::memcpy(packet.USB_DeviceData, pData, static_cast<size_t>(nLength));
    int nSent = 0;
    return VRAX_Write_SystemPort_Packet(packet, &nSent);
}

void RefuseName()
{
    std::printf("ERROR: File name does not match device type!\n");
    WriteLog("ERROR: File name does not match device type\n");
}

// The menu's way to a file: asks until a name fits the board and opens. 0 with the
// name in szFile, -2 when the user entered none.
int AskTSKFileName(char* szFile, int nSize)
{
    for (;;)
    {
        std::printf("\nVerify file is in Flash-SecurityModule folder\n");
        std::printf("Enter File Name :");
        char szTyped[kTSKNameInput + 1];
        gets(szTyped, kTSKNameInput);
        WriteLog("Manually Enter File Name :%s\n", szTyped);
        if (szTyped[0] == '\0')
            return -2;
        std::snprintf(szFile, static_cast<size_t>(nSize), "%s%s", szTyped[0] == '.' ? "" : "./", szTyped);
        WriteLog("Updated Name %s\n", szFile);
        if (!BoardFileNameFits(szFile, iGbl_SM_Version))
        {
            RefuseName();
            continue;
        }
        std::string strWhy;
        if (FirmwareFileSize(szFile, &strWhy) < 0)
        {
            RefuseUnusableFile(szFile, strWhy);
            continue;
        }
        WriteLog("Found File %s\n", szFile);
        return 0;
    }
}

} // namespace

bool BoardFileNameFits(const char* szName, int nBoardVersion)
{
    if (nBoardVersion < 400)
        return StringFind("SCv3", szName) == 1 || StringFind("SCvA3", szName) == 1;
    if (nBoardVersion < 500)
        return StringFind("SCv4", szName) == 1;
    return true;
}

const char* BoardFileToLoad(const char* szFile)
{
    if (sGbl_SM_AltFileName[0] != '\0' && (iGbl_SM_Version < kAlternateBelowVersion || sGbl_SM_Model[2] == 'A'))
        return sGbl_SM_AltFileName;
    return szFile;
}

int LoadTSKFile(const char* szFile)
{
    std::memset(TSKBuffer, 0, sizeof(TSKBuffer));
    NoOfBytesInFile = 0;
    const char* szChosen = BoardFileToLoad(szFile);
    if (szChosen != szFile)
    {
        WriteLog("Loading Alternate File :%s\n", szChosen);
        std::printf("Using Alternate File %s\n", szChosen);
    }
    std::printf("Opening file %s\n", szChosen);
    long nSize = 0;
    std::string strWhy;
    const FirmwareRead eRead = ReadFirmwareFile(szChosen, TSKBuffer, kTSKBufferSize, &nSize, &strWhy);
    if (eRead == FirmwareRead::NotOpened)
    {
        RefuseUnusableFile(szChosen, strWhy);
        return -1;
    }
    std::printf("Reading File...\n");
    // Refused before its sum is looked at: a cut image may still carry a matching sum.
    if (eRead == FirmwareRead::TooLarge)
    {
        std::memset(TSKBuffer, 0, sizeof(TSKBuffer));
        RefuseOversizeFile(szChosen, nSize, kTSKBufferSize, "Security Module");
        return -1;
    }
    if (nSize < kMinTSKFileBytes)
    {
        std::memset(TSKBuffer, 0, sizeof(TSKBuffer));
        RefuseShortFile(szChosen, nSize, kMinTSKFileBytes, "Security Module", "packet");
        return -1;
    }
    NoOfBytesInFile = static_cast<int>(nSize);
    uint16_t uSum = 0;
    for (int n = 0; n < NoOfBytesInFile; ++n)
        uSum = static_cast<uint16_t>(uSum + TSKBuffer[n]);
    // A file under two bytes has no stored checksum: it never matches.
    const bool bHasSum = NoOfBytesInFile >= 2;
    const uint16_t uLast = bHasSum ? TSKBuffer[NoOfBytesInFile - 1] : 0;
    const uint16_t uBefore = bHasSum ? TSKBuffer[NoOfBytesInFile - 2] : 0;
    const uint16_t uFileSum = static_cast<uint16_t>(uSum - uLast - uBefore);
    const uint16_t uStored = static_cast<uint16_t>(uLast + 256 * uBefore);
    WriteLog("%d Bytes Read, File Checksum = %x\n", NoOfBytesInFile, uFileSum);
    std::printf("%d Bytes Read, Checksum = %x\n", NoOfBytesInFile, uFileSum);
    WriteLog("TSK Checksum %x\n", uStored);
    if (bHasSum && uFileSum == uStored)
    {
        std::printf("File Checksum is valid.\n");
        WriteLog("Checksums Match\n");
        return 0;
    }
    WriteLog("ERROR: Checksums Invalid\n");
    // A command line has nobody to ask: a file whose sum fails is never flashed unasked.
    if (bGbl_CommandLineValid)
    {
        std::printf("INVALID File Checksum, Upload Refused.\n");
        WriteLog("Checksum Override = No\n");
        return -1;
    }
    std::printf("INVALID File Checksum, Do you want to continue ?");
    const int nKey = ReadKey();
    if (nKey < 0 || std::toupper(nKey) != 'Y')
    {
        WriteLog("Checksum Override = No\n");
        return -1;
    }
    WriteLog("Checksum Override = Yes\n");
    return 0;
}

int SetSecurityModuleToUploadMode()
{
    WriteLog("Setting Security Module for Upload Mode\n");
    const uint8_t data[5] = {static_cast<uint8_t>(NoOfBytesInFile >> 8), static_cast<uint8_t>(NoOfBytesInFile & 0xFF),
                             kUploadModeGuard[0], kUploadModeGuard[1], kUploadModeGuard[2]};
    const int nResult = WriteLoaderPacket(kLoaderUploadMode, data, sizeof(data));
    if (nResult != 0)
    {
        WriteLog("ERROR: Sending Upload Mode Command to Security Module, Code %d\n", nResult);
        std::printf("ERROR: Sending Upload Mode Command to Security Module Failed, Code %d\n", nResult);
    }
    return nResult;
}

int UploadTSKFile()
{
    WriteLog("Sending Data to Security Module\n");
    int nOffset = 0;
    while (NoOfBytesInFile > 0)
    {
        const int nLength = NoOfBytesInFile < kMaxPacketData ? NoOfBytesInFile : kMaxPacketData;
        const int nResult = WriteLoaderPacket(kLoaderFileData, TSKBuffer + nOffset, nLength);
        // The loader acknowledges no packet: a write that failed is the only sign that the
        // board went (unplugged, powered off), so every one is checked.
        if (nResult != 0)
        {
            WriteLog("ERROR: Writting Data to Security Module, Code %d\n", nResult);
            std::printf("ERROR: Writing Data to Security Module Failed, Code %d, %d Bytes Not Sent\n", nResult,
                        NoOfBytesInFile);
            return nResult;
        }
        nOffset += nLength;
        NoOfBytesInFile -= nLength;
        WriteLog(" %d Bytes Left\n", NoOfBytesInFile);
        std::printf("%d Bytes Left     \r", NoOfBytesInFile);
    }
    return 0;
}

int SM_Firmware_Upload()
{
    Cls();
    WriteLog("Security Module Firmware Upload\n");
    WriteLog("Current Version %s, Checksum %s %s", sGbl_SM_Version, sGbl_SM_Checksum,
             bGbl_SM_ChecksumValid ? "Valid\n" : "** Invalid \n");
    std::printf("Security Module Firmware Upload\n");
    std::printf("Current Version %s, Checksum %s %s\n", sGbl_SM_Version, sGbl_SM_Checksum,
                bGbl_SM_ChecksumValid ? "Valid" : "* InValid *");
    char szFile[kFileNameSize + 2];
    if (sGbl_SM_FileName[0] == '\0')
    {
        const int nAsked = AskTSKFileName(szFile, sizeof(szFile));
        if (nAsked != 0)
            return nAsked;
    }
    else
    {
        WriteLog("Command Line Parameter Name :%s\n", sGbl_SM_FileName);
        std::snprintf(szFile, sizeof(szFile), "%s", sGbl_SM_FileName);
    }
    // The file that goes out is checked, the alternate one as well as the main one.
    if (!BoardFileNameFits(BoardFileToLoad(szFile), iGbl_SM_Version))
    {
        RefuseName();
        return -2;
    }
    if (LoadTSKFile(szFile) != 0)
        return -1;
    const int nMode = SetSecurityModuleToUploadMode();
    if (nMode != 0)
        return nMode;
    std::printf("Uploading File\n");
    WriteLog("Upload Name %s\n", szFile);
    const int nResult = UploadTSKFile();
    WriteLog(nResult == 0 ? "Security Module Firmware Upload Complete\n"
                          : "ERROR: Security Module Firmware Upload Failed!\n");
    return nResult;
}

} // namespace Pellwick
