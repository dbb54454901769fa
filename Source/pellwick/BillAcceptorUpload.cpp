#include "BillAcceptorUpload.h"

#include <sys/stat.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <initializer_list>
#include <map>
#include <string>
#include <vector>

#include "BillAcceptorInfo.h"
#include "Console.h"
#include "FirmwareFile.h"
#include "PellwickState.h"
#include "UsbLink.h"

namespace Pellwick
{

uint8_t BA_Buffer[kBABufferSize];
int BA_NoOfBytesInFile = 0;
bool Uploaded = false;

namespace
{
// Files that went out whole in this run.
int g_nFilesSent = 0;
// The bytes of each file named on the command line, read once when it was checked: what
// goes out is what was checked, even when a file changes on disk during the run (an
// application flashed and its variant then refused would leave the acceptor half done).
std::map<std::string, std::vector<uint8_t>> g_checkedFiles;
} // namespace

namespace
{

const int kBANameInput = 255;
const int kLoaderWaits = 20;
const int kBetweenUploadsMs = 20000;
const int kAfterApplicationMs = 10000;
const int kNothingReceived = 0xFFFF;
const int kProgressBlocks = 32;
const char* const kBASearchFolders[] = {"../Flash-BillAcceptor/Firmware/Override/",
                                        "../Flash-BillAcceptor/Firmware/Update/",
                                        "../Flash-BillAcceptor/Firmware/Base/", "./"};

char BA_FileName[kFileNameSize + 64];

// The files of one acceptor family named on the command line.
struct FamilyFiles
{
    const char* szFamily;
    const char* szCombinedText;
    const char* szCombined;
    const char* szApplication;
    int nApplicationVersion;
    const char* szVariant;
    int nVariantVersion;
    bool bWaitAfterForcedApplication;
};

void RequestAndShowAcceptor()
{
    std::printf("\nRequesting Bill Acceptor Information\n");
    if (BA_Request_Info() != 0 || bGbl_BA_Offline)
        std::printf("ERROR: Requesting Bill Acceptor Information\n");
    BA_Display_Info();
}

void RefuseNoFileForModel(const char* szFamily, const char* szSwitches)
{
    std::printf("ERROR: No Firmware File Named for the Connected %s Bill Acceptor (%s)\n", szFamily, szSwitches);
    WriteLog("ERROR: No Firmware File Named for the Connected %s Bill Acceptor\n", szFamily);
}

// Every named file is checked before the first goes out: an application must not be
// flashed when its variant is then refused, nor the acceptor put into its loader for a
// file that holds less than one block.
bool NamedFilesFit(std::initializer_list<const char*> files)
{
    for (const char* szFile : files)
    {
        if (szFile[0] == '\0' || g_checkedFiles.count(szFile) != 0)
            continue;
        std::vector<uint8_t> bytes(kBABufferSize);
        long nSize = 0;
        std::string strWhy;
        const FirmwareRead eRead = ReadFirmwareFile(szFile, bytes.data(), kBABufferSize, &nSize, &strWhy);
        if (eRead == FirmwareRead::NotOpened)
        {
            RefuseUnusableFile(szFile, strWhy);
            return false;
        }
        if (eRead == FirmwareRead::TooLarge)
        {
            RefuseOversizeFile(szFile, nSize, kBABufferSize, "Bill Acceptor");
            return false;
        }
        if (nSize < kBABlockSize)
        {
            RefuseShortFile(szFile, nSize, kBABlockSize, "Bill Acceptor", "block");
            return false;
        }
        bytes.resize(static_cast<size_t>(nSize));
        g_checkedFiles[szFile] = std::move(bytes);
    }
    return true;
}

// The file's bytes into BA_Buffer: those read at its check when it had one, else from disk.
// *pnSize gets the number of bytes (or a too large file's whole size).
FirmwareRead ReadIntoBuffer(const char* szFile, long* pnSize, std::string* pstrWhy)
{
    const auto itChecked = g_checkedFiles.find(szFile);
    if (itChecked == g_checkedFiles.end())
        return ReadFirmwareFile(szFile, BA_Buffer, kBABufferSize, pnSize, pstrWhy);
    std::copy(itChecked->second.begin(), itChecked->second.end(), BA_Buffer);
    *pnSize = static_cast<long>(itChecked->second.size());
    WriteLog("Sending the bytes read when %s was checked\n", szFile);
    return FirmwareRead::Loaded;
}

int UploadFamily(const FamilyFiles& files)
{
    if (files.szCombined[0] == '\0' && files.szApplication[0] == '\0' && files.szVariant[0] == '\0')
    {
        const std::string strSwitches = std::string("-") + files.szFamily + ", -" + files.szFamily + "_APP or -" +
                                        files.szFamily + "_VAR";
        RefuseNoFileForModel(files.szFamily, strSwitches.c_str());
        return kBANoFileForModel;
    }
    if (!NamedFilesFit({files.szCombined, files.szApplication, files.szVariant}))
        return kBAFileRefused;
    if (files.szCombined[0] != '\0')
    {
        std::printf("%s\n", files.szCombinedText);
        WriteLog("%s\n", files.szCombinedText);
        return Upload_File(files.szCombined);
    }
    if (files.szApplication[0] != '\0')
    {
        bool bUpload = bGbl_ForceUpload;
        if (bGbl_ForceUpload)
        {
            std::printf("Forced Upload\n");
            WriteLog("Forced Upload\n");
        }
        else
        {
            std::printf("Comparing BA Application Version %d to File Version %d\n", iGbl_BA_AppVer,
                        files.nApplicationVersion);
            WriteLog("Comparing BA Application Version %d to File Version %d\n", iGbl_BA_AppVer,
                     files.nApplicationVersion);
            bUpload = files.nApplicationVersion > iGbl_BA_AppVer;
            std::printf(bUpload ? "Application Update Required\n" : "Application Update Not Needed\n");
            WriteLog(bUpload ? "Application Update Required\n" : "Application Update Not Needed\n");
        }
        if (bUpload)
        {
            const int nResult = Upload_File(files.szApplication);
            if (nResult != 0)
                return nResult;
            if (!bGbl_ForceUpload || files.bWaitAfterForcedApplication)
                WaitMs(kAfterApplicationMs);
        }
    }
    if (files.szVariant[0] == '\0')
        return 0;
    if (bGbl_ForceUpload)
    {
        std::printf("Forced Upload\n");
        WriteLog("Forced Upload\n");
        return Upload_File(files.szVariant);
    }
    std::printf("Comparing BA Variant Version %d to File Version %d\n", iGbl_BA_VarVer, files.nVariantVersion);
    WriteLog("Comparing BA Variant Version %d to File Version %d\n", iGbl_BA_VarVer, files.nVariantVersion);
    if (files.nVariantVersion <= iGbl_BA_VarVer)
    {
        WriteLog("Variant Update Not Needed\n");
        std::printf("Variant Update Not Needed\n");
        return 0;
    }
    WriteLog("Variant Update Required\n");
    std::printf("Variant Update Required\n");
    return Upload_File(files.szVariant);
}

// The first of the search places where the typed name opens, into BA_FileName.
bool FindBAFile(const char* szTyped)
{
    const char* const kAsTyped[] = {""};
    const bool bRelative = szTyped[0] == '.';
    const char* const* pFolders = bRelative ? kAsTyped : kBASearchFolders;
    const size_t nFolders = bRelative ? 1 : sizeof(kBASearchFolders) / sizeof(kBASearchFolders[0]);
    for (size_t n = 0; n < nFolders; ++n)
    {
        std::snprintf(BA_FileName, sizeof(BA_FileName), "%s%s", pFolders[n], szTyped);
        WriteLog("Verifying File Exists %s\n", BA_FileName);
        // The first place that has the name is taken, whatever it holds: loading it then
        // refuses what is not a readable regular file, rather than an older file elsewhere
        // going out in its place.
        struct stat info;
        if (::stat(BA_FileName, &info) != 0 && errno == ENOENT)
        {
            WriteLog("ERROR: Can not open file\n");
            continue;
        }
        WriteLog("File Found\n");
        return true;
    }
    BA_FileName[0] = '\0';
    return false;
}

// The menu's choice of a file: 0 with BA_FileName set, -1 no name, 1 not found.
int ChooseBAFile()
{
    for (;;)
    {
        std::printf("\nVerify File is in Flash-BillAcceptor/Firmware/Override folder or\n"
                    "                  Flash-BillAcceptor/Firmware/Update   folder or\n"
                    "                  Flash-BillAcceptor/Firmware/Base     folder\n"
                    "or current folder\n\n");
        std::printf("\nEnter File Name :");
        char szTyped[kBANameInput + 1];
        gets(szTyped, kBANameInput);
        WriteLog("Manually Entered File Name %s\n", szTyped);
        if (szTyped[0] == '\0')
            return -1;
        if (StringFind(".BIN", szTyped) != 1)
        {
            std::printf("ERROR: Invalid file type, not BIN format\n");
            WriteLog("ERROR: Invalid file type, not BIN format\n");
            continue;
        }
        WriteLog("File is BIN format\n");
        if (!FindBAFile(szTyped))
        {
            std::printf("\nError, Can not find File\n");
            WriteLog("ERROR: Can not find file and any of the 4 locations\n");
            return 1;
        }
        WriteLog("Updated Name %s\n", BA_FileName);
        WriteLog("Model ID %x\n", iGbl_BA_Model);
        WriteLog(bGbl_SCxx ? "SC flag = true\n" : "SC flag = false\n");
        const int nRule = BAFileRefusal(BA_FileName, iGbl_BA_Model, bGbl_SCxx);
        if (nRule == 0)
            return 0;
        std::printf("\nInvalid Name to Device Type\n");
        WriteLog("Invalid Name to Device Type, Fail Line %d\n", nRule);
    }
}

// The single file of an LE3900 or AE2800 acceptor.
int UploadSingleFile(const char* szFamily, const char* szFile)
{
    if (szFile[0] == '\0')
    {
        RefuseNoFileForModel(szFamily, (std::string("-") + szFamily).c_str());
        return kBANoFileForModel;
    }
    return NamedFilesFit({szFile}) ? Upload_File(szFile) : kBAFileRefused;
}

// Command-line mode: the files the acceptor's model takes. An acceptor of an unknown model
// is left alone, and nothing named suits it.
int UploadByModel()
{
    switch (iGbl_BA_Model)
    {
    case kModelLE3900:
        return UploadSingleFile("LE3900", sGbl_LE3900_FileName);
    case kModelAE2800:
        return UploadSingleFile("AE2800", sGbl_AE2800_FileName);
    case kModelSC66J:
    case kModelSC66U:
        return bGbl_SCxx ? Upload_SC66() : Upload_SCN66();
    case kModelSC83:
        return bGbl_SCxx ? Upload_SC83() : Upload_SCN83();
    default:
        std::printf("ERROR: Bill Acceptor Model %d Unknown, Nothing Uploaded\n", iGbl_BA_Model);
        WriteLog("ERROR: Bill Acceptor Model %d Unknown, Nothing Uploaded\n", iGbl_BA_Model);
        return kBANoFileForModel;
    }
}

} // namespace

bool NamedBAFilesFit()
{
    return NamedFilesFit({sGbl_LE3900_FileName, sGbl_AE2800_FileName, sGbl_SC66_FileName, sGbl_SC66_AppFileName,
                          sGbl_SC66_VarFileName, sGbl_SCN66_FileName, sGbl_SCN66_AppFileName, sGbl_SCN66_VarFileName,
                          sGbl_SC83_FileName, sGbl_SC83_AppFileName, sGbl_SC83_VarFileName, sGbl_SCN83_FileName,
                          sGbl_SCN83_AppFileName, sGbl_SCN83_VarFileName});
}

int BAFileRefusal(const char* szPath, int nModel, bool bSC)
{
    auto has = [szPath](const char* szPart) { return StringFind(szPart, szPath) == 1; };
    int nRule = 0;
    if (nModel == kModelSC66J || nModel == kModelSC66U)
    {
        WriteLog(bSC ? "Model SC66\n" : "Model SCN66\n");
        if (bSC && has("SCN"))
            nRule = 1;
        if (bSC && has("SC83"))
            nRule = 2;
        if (!bSC && !has("SCN66_VAR") && !has("SCN_APP"))
            nRule = 3;
    }
    else if (nModel == kModelSC83)
    {
        WriteLog(bSC ? "Model SC83\n" : "Model SCN83\n");
        if (bSC && has("SCN"))
            nRule = 4;
        if (bSC && has("SC66"))
            nRule = 5;
        if (!bSC && !has("SCN83_VAR") && !has("SCN_APP"))
            nRule = 6;
    }
    return nRule;
}

int Upload_SC66()
{
    return UploadFamily({"SC66", "SC66 Combined File Upload Mode", sGbl_SC66_FileName, sGbl_SC66_AppFileName,
                         iGbl_SC66_AppFileVer, sGbl_SC66_VarFileName, iGbl_SC66_VarFileVer, false});
}

int Upload_SCN66()
{
    return UploadFamily({"SCN66", "SCN66 Combined File Upload Mode", sGbl_SCN66_FileName, sGbl_SCN66_AppFileName,
                         iGbl_SCN66_AppFileVer, sGbl_SCN66_VarFileName, iGbl_SCN66_VarFileVer, true});
}

int Upload_SC83()
{
    return UploadFamily({"SC83", "SC83 Combined File Upload Mode", sGbl_SC83_FileName, sGbl_SC83_AppFileName,
                         iGbl_SC83_AppFileVer, sGbl_SC83_VarFileName, iGbl_SC83_VarFileVer, false});
}

int Upload_SCN83()
{
    return UploadFamily({"SCN83", "SCN83 Combined File Upload Mode", sGbl_SCN83_FileName, sGbl_SCN83_AppFileName,
                         iGbl_SCN83_AppFileVer, sGbl_SCN83_VarFileName, iGbl_SCN83_VarFileVer, false});
}

int LoadFile(const char* szFile)
{
    std::memset(BA_Buffer, 0, sizeof(BA_Buffer));
    BA_NoOfBytesInFile = 0;
    WriteLog("Opening File %s\n", szFile);
    std::printf("Opening file %s\n", szFile);
    long nSize = 0;
    std::string strWhy;
    const FirmwareRead eRead = ReadIntoBuffer(szFile, &nSize, &strWhy);
    // Refused as a file of the wrong size is: another try would meet the same file.
    if (eRead == FirmwareRead::NotOpened)
    {
        RefuseUnusableFile(szFile, strWhy);
        return 2;
    }
    std::printf("Reading File...\n");
    WriteLog("Loading File\n");
    if (eRead == FirmwareRead::TooLarge)
    {
        std::memset(BA_Buffer, 0, sizeof(BA_Buffer));
        RefuseOversizeFile(szFile, nSize, kBABufferSize, "Bill Acceptor");
        return 2;
    }
    if (nSize < kBABlockSize)
    {
        std::memset(BA_Buffer, 0, sizeof(BA_Buffer));
        RefuseShortFile(szFile, nSize, kBABlockSize, "Bill Acceptor", "block");
        return 2;
    }
    BA_NoOfBytesInFile = static_cast<int>(nSize);
    uint32_t uSum = 0;
    for (int n = 0; n < BA_NoOfBytesInFile; ++n)
        uSum += BA_Buffer[n];
    std::printf("%d Bytes Read, File Checksum is %x\n", BA_NoOfBytesInFile, uSum);
    WriteLog("%d Bytes Read, File Checksum is %x\n", BA_NoOfBytesInFile, uSum);
    return 0;
}

int BA_SetUploadMode()
{
    if (bGbl_BA_UploadMode)
        return 0;
    std::printf("Setting Bill Acceptor to upload Mode\n");
    if (P5_SendData("B7") == 0)
    {
        for (int nWait = 0; nWait < kLoaderWaits; ++nWait)
        {
            USB_DataMsgStru reply;
            BAStatus status;
            if (P5_RecData(&reply, "b1") == 0 || !DecodeBAStatus(reply, &status))
                continue;
            if (status.bLoader && status.nDigits == kNothingReceived)
            {
                std::printf("Bill Acceptor is in upload mode\n");
                WriteLog("Bill Acceptor is in Upload Mode\n");
                return 0;
            }
        }
    }
    P5_SendData("B9");
    std::printf("Error while trying to set Bill Acceptor to upload mode\n");
    WriteLog("ERROR: Setting Bill Acceptor to Upload Mode\n");
    return 1;
}

int Send32BytesToBillAcceptor(int nOffset)
{
    const int nBlock = nOffset / kBABlockSize;
    uint8_t packet[4 + kBABlockSize] = {'B', '8', static_cast<uint8_t>(nBlock >> 8), static_cast<uint8_t>(nBlock & 0xFF)};
    std::memcpy(packet + 4, BA_Buffer + nOffset, kBABlockSize);
    if (P5_SendLenData(packet, sizeof(packet)) != 0)
        return 1;
    USB_DataMsgStru reply;
    BAStatus status;
    if (P5_RecData(&reply, "b1") == 0 || !DecodeBAStatus(reply, &status))
    {
        std::printf("Time-Out Error: Waiting for Bill Acceptor.\n");
        WriteLog("ERROR: Time-out Waiting for Bill Acceptor\n");
        return 1;
    }
    if (status.nDigits != nBlock)
    {
        std::printf("Block Number Mismatch %x:%x\n", nBlock, status.nDigits);
        WriteLog("ERROR: Block Number Mismatch %x:%x\n", nBlock, status.nDigits);
        return 1;
    }
    return 0;
}

int UploadBillAcceptor()
{
    WriteLog("Starting Upload to Bill Acceptor\n");
    std::printf("Starting upload\n");
    int nOffset = kBABlockSize * iGbl_BA_StartingBlock;
    int nSinceProgress = 0;
    while (nOffset < BA_NoOfBytesInFile)
    {
        if (Send32BytesToBillAcceptor(nOffset) != 0)
        {
            std::printf("Error Sending Data Packet to Bill Acceptor, POS = %d\n", nOffset);
            WriteLog("ERROR: Sending Data Packet to Bill Acceptor, POS = %d\n", nOffset);
            return -1;
        }
        if (++nSinceProgress == kProgressBlocks)
        {
            nSinceProgress = 0;
            WriteLog("%d Bytes Left\n", BA_NoOfBytesInFile - nOffset);
            std::printf("Bytes Left %d      \n", BA_NoOfBytesInFile - nOffset);
        }
        nOffset += kBABlockSize;
    }
    std::printf("Bytes Left %d      \n", BA_NoOfBytesInFile - nOffset);
    WriteLog("File Uploaded Complete\n");
    P5_SendData("B9");
    return 0;
}

int Upload_File(const char* szFile)
{
    if (Uploaded)
    {
        std::printf("\nWaiting for Previous Upload\n");
        WriteLog("Waiting 20\n");
        WaitMs(kBetweenUploadsMs);
        RequestAndShowAcceptor();
    }
    WriteLog("Uploading :%s\n", szFile);
    const int nLoad = LoadFile(szFile);
    if (nLoad != 0)
        return nLoad == 2 ? kBAFileRefused : 1;
    Uploaded = true;
    if (BA_SetUploadMode() != 0 || UploadBillAcceptor() != 0)
        return 1;
    ++g_nFilesSent;
    return 0;
}

int BA_Firmware_Upload()
{
    BA_FileName[0] = '\0';
    Cls();
    std::printf("Bill Acceptor Firmware Upload\n\n");
    WriteLog("Bill Acceptor Firmware Upload\n");
    std::printf("Opening Cash Port 5 - ");
    if (OpenP5() != 0)
    {
        std::printf("Failed!\n");
        return 1;
    }
    std::printf("Complete.\n");
    std::printf("Syncing Cash Port 5 - ");
    if (ResetP5() != 0)
    {
        std::printf("Failed!\n");
        CloseP5();
        return 1;
    }
    std::printf("Complete.\n");
    if (BA_Request_Info() != 0 || bGbl_BA_Offline)
        return 1;
    // In its loader the acceptor cannot tell its model: the one remembered is taken and
    // the upload is forced.
    if (bGbl_BA_UploadMode)
    {
        Get_BA_Model00();
        bGbl_ForceUpload = true;
    }
    else
    {
        Update_Utility00();
    }
    int nResult = 0;
    const int nSentBefore = g_nFilesSent;
    if (bGbl_CommandLineValid)
    {
        nResult = UploadByModel();
    }
    else
    {
        const int nChosen = ChooseBAFile();
        if (nChosen != 0)
            return nChosen;
        nResult = Upload_File(BA_FileName);
    }
    // Refused before anything went to the acceptor: there is nothing to wait for.
    if (nResult == kBAFileRefused || nResult == kBANoFileForModel)
        return nResult;
    std::printf("\nWaiting\n");
    WriteLog("Waiting 20\n");
    WaitMs(kBetweenUploadsMs);
    std::printf("\nRequesting Bill Acceptor Information\n");
    if (BA_Request_Info() != 0 || bGbl_BA_Offline)
    {
        std::printf("ERROR: Requesting Bill Acceptor Information\n");
        // Files went out and the acceptor does not answer after them: nothing confirms
        // that it took them, and it may be left without firmware.
        if (nResult == 0 && g_nFilesSent > nSentBefore)
        {
            std::printf("ERROR: Bill Acceptor Not Answering After Its Upload, Upload Failed\n");
            WriteLog("ERROR: Bill Acceptor Not Answering After Its Upload, Upload Failed\n");
            return 1;
        }
    }
    else if (!bGbl_BA_UploadMode)
    {
        BA_Display_Info();
        Update_Utility00();
    }
    // Also after "Update Not Needed": the acceptor reported the files' versions or newer.
    if (nResult == 0 && sGbl_BA_SuccFileName[0] != '\0')
    {
        WriteLog("Creating Bill Acceptor Success File %s\n", sGbl_BA_SuccFileName);
        std::printf("Creating Bill Acceptor Success File %s\n", sGbl_BA_SuccFileName);
        FILE* pFile = std::fopen(sGbl_BA_SuccFileName, "w");
        if (pFile == nullptr)
        {
            std::printf("ERROR: Can not create file %s\n", sGbl_BA_SuccFileName);
            WriteLog("ERROR: Can not create file %s\n", sGbl_BA_SuccFileName);
        }
        else
        {
            std::fclose(pFile);
        }
        return 0;
    }
    return nResult;
}

} // namespace Pellwick
