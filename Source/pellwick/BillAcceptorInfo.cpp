#include "BillAcceptorInfo.h"

#include <cctype>
#include <cstdio>
#include <cstring>

#include "Console.h"
#include "PellwickState.h"

namespace Pellwick
{

namespace
{

const int kBusyTries = 5;

void ClearBAFacts()
{
    bGbl_BA_Offline = true;
    bGbl_BA_UploadMode = false;
    iGbl_BA_StartingBlock = 0;
    iGbl_BA_Model = 0;
    iGbl_BA_Base_Version = 0;
    iGbl_BA_Checksum = 0;
    sGbl_BA_App_Version[0] = sGbl_BA_Var_Version[0] = sGbl_BA_ISO[0] = sGbl_BA_Type[0] = '\0';
    iGbl_BA_AppVer = iGbl_BA_VarVer = 0;
    bGbl_SCxx = bGbl_SCNxx = bGbl_LE3900 = bGbl_AE2800 = false;
}

// Sends a text request and reads its three-character answer; 1 failed send, 2 no answer.
int RequestBAText(const char* szCommand, const char* szReply, char szText[4])
{
    if (P5_SendData(szCommand) != 0)
        return 1;
    USB_DataMsgStru reply;
    if (P5_RecData(&reply, szReply) == 0 || !DecodeBAText(reply, szText))
        return 2;
    return 0;
}

// Application then variant version, texts and numbers; 0 or the failed step (1 to 4).
int RequestBAVersions()
{
    int nResult = RequestBAText("BD", "bD", sGbl_BA_App_Version);
    if (nResult == 0 && !DecodeBAVersionNumber(sGbl_BA_App_Version, &iGbl_BA_AppVer))
        nResult = 2;
    if (nResult != 0)
        return nResult;
    nResult = RequestBAText("BE", "bE", sGbl_BA_Var_Version);
    if (nResult == 0 && !DecodeBAVersionNumber(sGbl_BA_Var_Version, &iGbl_BA_VarVer))
        nResult = 2;
    return nResult == 0 ? 0 : nResult + 2;
}

const char* ModelName()
{
    switch (iGbl_BA_Model)
    {
    case kModelLE3900:
        return "LE3900";
    case kModelSC66J:
    case kModelSC66U:
        return bGbl_SCxx ? "SC66" : "SCN66";
    case kModelSC83:
        return bGbl_SCxx ? "SC83" : "SCN83";
    case kModelAE2800:
        return "AE2800";
    default:
        return "Unknown";
    }
}

} // namespace

bool DecodeBAStatus(const USB_DataMsgStru& reply, BAStatus* pStatus)
{
    if (ReplyLength(reply) < 10)
        return false;
    const uint8_t* pData = reply.USB_DeviceData;
    int nDigits = 0;
    // Each digit is the low 4 bits of its byte; byte 5 also carries the busy bit.
    for (int n = 3; n <= 6; ++n)
        nDigits = nDigits * 16 + (pData[n] & 0x0F);
    pStatus->nDigits = nDigits;
    pStatus->bBusy = (pData[5] & 0x40) != 0;
    pStatus->bLoader = (pData[7] & 0x7E) == 0x50;
    pStatus->nStartingBlock = nDigits + 1 > 65000 ? 0 : nDigits + 1;
    pStatus->nModel = pData[8] & 0x7F;
    pStatus->nBaseVersion = pData[9] & 0x7F;
    return true;
}

bool DecodeBAText(const USB_DataMsgStru& reply, char szText[4])
{
    if (ReplyLength(reply) < 6)
        return false;
    std::memcpy(szText, reply.USB_DeviceData + 3, 3);
    szText[3] = '\0';
    return true;
}

bool DecodeBAVersionNumber(const char* szText, int* pnNumber)
{
    int nNumber = 0;
    if (szText[0] == '\0')
        return false;
    for (int n = 0; szText[n] != '\0'; ++n)
    {
        if (szText[n] < '0' || szText[n] > '9')
            return false;
        nNumber = nNumber * 10 + (szText[n] - '0');
    }
    *pnNumber = nNumber;
    return true;
}

int BA_Request_Info()
{
    ClearBAFacts();
    std::printf("Requesting BA General Status\n");
    WriteLog("Requesting BA General Status\n");
    USB_DataMsgStru reply;
    BAStatus status;
    for (int nBusy = 0;;)
    {
        if (P5_SendData("B1") != 0)
            return 1;
        if (P5_RecData(&reply, "b1") == 0 || !DecodeBAStatus(reply, &status))
            return 1;
        // The busy bit is a bit of the third digit byte: tested on the byte itself.
        if ((reply.USB_DeviceData[5] & 0x40) == 0)
            break;
        if (++nBusy >= kBusyTries)
            return 1;
        WaitMs(2000);
        WriteLog("Requesting BA General Status\n");
    }
    bGbl_BA_Offline = false;
    if (status.bLoader)
    {
        bGbl_BA_UploadMode = true;
        iGbl_BA_StartingBlock = status.nStartingBlock;
        std::printf("Bill Acceptor is Already in Upload Mode\n");
        WriteLog("Bill Acceptor is Already in Upload Mode\n");
        std::printf("Starting Block = %d\n", iGbl_BA_StartingBlock);
        WriteLog("Starting Block = %d\n", iGbl_BA_StartingBlock);
        return 0;
    }
    if (P5_SendData("B4") != 0)
    {
        WriteLog("Request Failed, Code = 1\n");
        return 1;
    }
    if (P5_RecData(&reply, "b1") == 0 || !DecodeBAStatus(reply, &status))
    {
        WriteLog("Request Failed, Code = 2\n");
        return 1;
    }
    iGbl_BA_Model = status.nModel;
    iGbl_BA_Base_Version = status.nBaseVersion;
    iGbl_BA_Checksum = status.nDigits;
    WriteLog("BA Model %x\n", iGbl_BA_Model);
    WriteLog("BA Base Version %x\n", iGbl_BA_Base_Version);
    WriteLog("BA Checksum %.04X\n", iGbl_BA_Checksum);
    const char cModel = static_cast<char>(iGbl_BA_Model);

    if (iGbl_SM_Version >= 356 && iGbl_SM_Version <= 399)
    {
        WriteLog("Fennock Security Module %d\n", iGbl_SM_Version);
        bGbl_SCxx = bGbl_SCNxx = bGbl_LE3900 = bGbl_AE2800 = false;
        std::strcpy(sGbl_BA_ISO, "USA");
        if (iGbl_BA_Model == kModelLE3900)
        {
            bGbl_LE3900 = true;
            WriteLog("LE3900 found, Version %d\n", kModelLE3900);
        }
        if (cModel == 'X')
        {
            bGbl_AE2800 = true;
            WriteLog("AE2800 found, Version %d\n", iGbl_BA_Model);
            return 0;
        }
        if (cModel != 'J' && cModel != 'U')
            return 0;
        bGbl_SCxx = true;
        WriteLog("SC66 found\n");
        static const char* const kFennockFailures[] = {"1A", "2A", "1C", "2C"};
        const int nStep = RequestBAVersions();
        if (nStep != 0)
        {
            WriteLog("Request Failed, Code = %s\n", kFennockFailures[nStep - 1]);
            return 1;
        }
        WriteLog("BA Application Version %s-%s\n", sGbl_BA_App_Version, sGbl_BA_Var_Version);
        return 0;
    }
    if (iGbl_SM_Version < 436)
        return 0;

    WriteLog("Drumlow Security Module, %d\n", iGbl_SM_Version);
    // The family follows the model; an SC model is taken as SC until its type says SCN.
    bGbl_LE3900 = iGbl_BA_Model == kModelLE3900;
    bGbl_AE2800 = iGbl_BA_Model == kModelAE2800;
    bGbl_SCxx = !bGbl_LE3900 && !bGbl_AE2800;
    struct Step
    {
        const char* szCommand;
        const char* szReply;
        char* szText;
        int* pnNumber;
        const char* szBefore;
        const char* szAfter;
    };
    const Step steps[] = {
        {"BD", "bD", sGbl_BA_App_Version, &iGbl_BA_AppVer, nullptr, "BA Application Version %s\n"},
        {"BE", "bE", sGbl_BA_Var_Version, &iGbl_BA_VarVer, "Requesting BA Variant Version\n", "BA Variant Version %s\n"},
        {"BA", "bA", sGbl_BA_ISO, nullptr, "Requesting BA ISO Code\n", "BA ISO Code %s\n"},
        {"BG", "bG", sGbl_BA_Type, nullptr, "Requesting BA Type\n", "BA Type %s\n"}};
    const int nSteps = iGbl_SM_Version >= 466 ? 4 : 3;
    for (int n = 0; n < nSteps; ++n)
    {
        const Step& step = steps[n];
        if (step.szBefore != nullptr)
            WriteLog("%s", step.szBefore);
        int nResult = RequestBAText(step.szCommand, step.szReply, step.szText);
        if (nResult == 0 && step.pnNumber != nullptr && !DecodeBAVersionNumber(step.szText, step.pnNumber))
            nResult = 2;
        if (nResult != 0)
        {
            WriteLog("Request Failed, Code = %d\n", 2 * n + nResult);
            return 1;
        }
        WriteLog(step.szAfter, step.szText);
    }
    if (nSteps == 4 && sGbl_BA_Type[2] == 'N')
    {
        bGbl_SCxx = false;
        bGbl_SCNxx = true;
    }
    return 0;
}

void BA_Display_Info()
{
    if (bGbl_BA_Offline)
        std::printf("Bill Acceptor is Off-Line\n");
    else if (bGbl_BA_UploadMode)
        std::printf("Bill Acceptor is in Upload Mode\n");
    else if (bGbl_LE3900)
        std::printf("Bill Acceptor LE3900-%d-%4X\n", iGbl_BA_Base_Version, iGbl_BA_Checksum);
    else if (bGbl_AE2800)
        std::printf("Bill Acceptor AE2800-%d-%4X\n", iGbl_BA_Base_Version, iGbl_BA_Checksum);
    else
        std::printf("Bill Acceptor %s-%s:%s-%s\n",
                    iGbl_BA_Model == kModelSC66U ? (bGbl_SCxx ? "SC66" : "SCN66") : (bGbl_SCxx ? "SC83" : "SCN83"),
                    sGbl_BA_ISO, sGbl_BA_App_Version, sGbl_BA_Var_Version);
}

void Set_Bezel_Standard()
{
    std::printf("\n\n\nSetting Bill Acceptor Bezel to Standard\n");
    std::printf("Continue Y/N :");
    const int nKey = ReadChar();
    if (nKey < 0 || std::toupper(nKey) != 'Y')
    {
        std::printf("Error: Setting Bezel to Standard Failed!\n");
        WriteLog("Error: Setting Bezel Type\n");
        return;
    }
    WriteLog("Setting Bill Acceptor Bezel to Standard\n");
    if (P5_SendData("BF") != 0)
    {
        std::printf("\nError sending request to Controller\n");
        return;
    }
    USB_DataMsgStru reply;
    if (P5_RecData(&reply, "b1") == 0)
    {
        std::printf("Error: Time-Out, Bill Acceptor\n");
        return;
    }
    std::printf("Bill Acceptor Bezel setting to Standard is Complete\n");
    WriteLog("Bill Acceptor Bezel is set to Standard\n");
}

void Update_Utility00()
{
    if (iGbl_BA_Model == 0)
        return;
    WriteLog("Updating %s with %X\n", kModelMemoryFile, iGbl_BA_Model);
    FILE* pFile = std::fopen(kModelMemoryFile, "w");
    if (pFile == nullptr)
        return;
    std::fprintf(pFile, "%s\n", ModelName());
    std::fprintf(pFile, "SM - %s, %s\n", sGbl_SM_Version, sGbl_SM_Model);
    std::fprintf(pFile, "BA - %d-%d, %s\n", iGbl_BA_AppVer, iGbl_BA_VarVer, sGbl_BA_ISO);
    std::fprintf(pFile, "CD - %s, %s\n", sGbl_CD_Version, sGbl_CD_Model);
    std::fprintf(pFile, "UT - %s\n", Version);
    std::fprintf(pFile, "%s\n", DateTimeStr);
    std::fprintf(pFile, "END\n");
    std::fclose(pFile);
}

int Get_BA_Model00()
{
    WriteLog("Opening Log File %s\n", kModelMemoryFile);
    WriteLog("Retrieving BA Model\n");
    FILE* pFile = std::fopen(kModelMemoryFile, "r");
    if (pFile == nullptr)
    {
        WriteLog("Error Opening LOg File %s\n", kModelMemoryFile);
        std::printf("Error Opening Log File %s\n", kModelMemoryFile);
        return 1;
    }
    char szLine[256];
    const bool bRead = std::fgets(szLine, sizeof(szLine), pFile) != nullptr;
    std::fclose(pFile);
    if (!bRead)
    {
        WriteLog("Error: Can not read LOg File\n");
        std::printf("Error: can not read log file\n");
        return 1;
    }
    struct Known
    {
        const char* szName;
        int nModel;
        bool bSC;
        bool bSCN;
    };
    static const Known kKnown[] = {{"LE3900", kModelLE3900, false, false}, {"AE2800", kModelAE2800, false, false},
                                   {"SCN66", kModelSC66U, false, true},    {"SC66", kModelSC66U, true, false},
                                   {"SCN83", kModelSC83, false, true},     {"SC83", kModelSC83, true, false}};
    for (const Known& known : kKnown)
    {
        if (std::strncmp(szLine, known.szName, std::strlen(known.szName)) == 0)
        {
            iGbl_BA_Model = known.nModel;
            if (known.nModel == kModelSC66U || known.nModel == kModelSC83)
            {
                bGbl_SCxx = known.bSC;
                bGbl_SCNxx = known.bSCN;
            }
            return 0;
        }
    }
    WriteLog("Model = %s", szLine);
    return 1;
}

} // namespace Pellwick
