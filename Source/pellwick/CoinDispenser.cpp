#include "CoinDispenser.h"

#include <cctype>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "Console.h"
#include "PellwickState.h"

namespace Pellwick
{

namespace
{

const int kImageParts = 5;
const int kImagePartBytes = 48;
const int kAddressDelay = 8;
const int kAddressBelowHigh = 10;
const int kAddressBelowLow = 11;
const int kAddressEvenDepletion = 12;
const int kAddressSignals = 89;
const int kSerialFirst = 221;
const int kSerialLast = 239;
const int kModelCX25 = 3;
const int kSettleMs = 5000;
const int kSpeedStoreMs = 12000;
const int kMinDelay = 100;

// Sends a text command and waits for the reply that begins with szReply.
bool AskCD(const char* szCommand, const char* szReply, USB_DataMsgStru* pReply)
{
    return P5_SendData(szCommand) == 0 && P5_RecData(pReply, szReply) != 0;
}

struct SwitchSetting
{
    const char* szTitle;
    int nAddress;
    uint8_t uBit;
    const char* szEnabled;
    const char* szDisabled;
};

void RunCDSwitch(const SwitchSetting& setting)
{
    std::printf("%s", setting.szTitle);
    std::printf("\n\nRequesting Data from Coin Dispenser\n");
    const int nRead = GetCoinDispenserEEPROM();
    WaitMs(kSettleMs);
    // The setting is written as the whole byte: without the dispenser's own byte the
    // other settings of that byte would be cleared, so nothing is sent.
    if (nRead != 0)
    {
        std::printf("Error: Off-Line/Time-Out\n");
        WriteLog("Coin Dispenser EEPROM Read Failed, No Change\n");
        WaitEnterKey();
        return;
    }
    const bool bOn = (CD_EEPROM[setting.nAddress] & setting.uBit) != 0;
    std::printf("%s", bOn ? setting.szEnabled : setting.szDisabled);
    std::printf("Enter E to Enable or D to Disable :");
    const int nKey = ReadChar();
    const int nUpper = nKey < 0 ? 0 : std::toupper(nKey);
    if (nUpper != 'D' && nUpper != 'E')
        return;
    if (nUpper == 'E')
        CD_EEPROM[setting.nAddress] = static_cast<uint8_t>(CD_EEPROM[setting.nAddress] | setting.uBit);
    else
        CD_EEPROM[setting.nAddress] = static_cast<uint8_t>(CD_EEPROM[setting.nAddress] & ~setting.uBit);
    std::printf("\nUpdating Coin Dispenser.\n");
    const uint8_t command[4] = {'A', '8', static_cast<uint8_t>(setting.nAddress), CD_EEPROM[setting.nAddress]};
    USB_DataMsgStru reply;
    if (P5_SendLenData(command, 4) == 0 && P5_RecData(&reply, "a8") != 0)
        std::printf("Update Complete.\n");
    else
        std::printf("Updated Failed!\n");
    WaitEnterKey();
}

} // namespace

bool DecodeCDStatus(const USB_DataMsgStru& reply, int* pnFlags)
{
    if (ReplyLength(reply) < 4)
        return false;
    *pnFlags = reply.USB_DeviceData[3];
    return true;
}

bool DecodeCDVersion(const USB_DataMsgStru& reply, char szVersion[61])
{
    const int nLength = ReplyLength(reply);
    if (nLength < 3)
        return false;
    const int nText = nLength - 3 > 60 ? 60 : nLength - 3;
    std::memcpy(szVersion, reply.USB_DeviceData + 3, static_cast<size_t>(nText));
    szVersion[nText] = '\0';
    return true;
}

bool DecodeCDModel(const USB_DataMsgStru& reply, char* pcModel)
{
    if (ReplyLength(reply) < 5)
        return false;
    *pcModel = static_cast<char>(reply.USB_DeviceData[4]);
    return true;
}

bool DecodeCDImagePart(const USB_DataMsgStru& reply, uint8_t* pImage)
{
    if (ReplyLength(reply) < 4 + kImagePartBytes)
        return false;
    const int nOffset = reply.USB_DeviceData[3];
    for (int n = 0; n < kImagePartBytes && nOffset + n < kEepromSize; ++n)
        pImage[nOffset + n] = reply.USB_DeviceData[4 + n];
    return true;
}

bool DecodeCDINI(const USB_DataMsgStru& reply, char szINI[6])
{
    if (ReplyLength(reply) < 8)
        return false;
    std::memcpy(szINI, reply.USB_DeviceData + 3, 5);
    szINI[5] = '\0';
    return true;
}

void SetCDModel(char cModel)
{
    switch (cModel)
    {
    case '0':
        std::strcpy(sGbl_CD_Model, "T-Flex");
        CD_Model = 1;
        break;
    case '1':
        std::strcpy(sGbl_CD_Model, "CoinExpress-Hopper");
        CD_Model = 2;
        break;
    case '2':
        std::strcpy(sGbl_CD_Model, "CX25-Hopper");
        CD_Model = 3;
        break;
    default:
        std::strcpy(sGbl_CD_Model, "Invalid");
        CD_Model = 0;
        break;
    }
}

int CDLargestDelay(int nModelCode)
{
    return nModelCode == 1 ? 255 : 225;
}

void StatusFlagTexts(int nFlags, char* szOut, int nSize)
{
    static const struct
    {
        int nBit;
        const char* szText;
    } kFlags[] = {{0x01, "Comm Error, "}, {0x02, "Function Error, "}, {0x04, "Off-Line,  "}, {0x08, "Busy, "},
                  {0x10, "Coin Low"}};
    szOut[0] = '\0';
    for (const auto& flag : kFlags)
    {
        if ((nFlags & flag.nBit) != 0)
            std::strncat(szOut, flag.szText, static_cast<size_t>(nSize) - std::strlen(szOut) - 1);
    }
    if (szOut[0] == '\0')
        std::snprintf(szOut, static_cast<size_t>(nSize), "Okay");
}

int CD_Request_Info()
{
    sGbl_CD_Version[0] = '\0';
    sGbl_CD_Model[0] = '\0';
    CD_Model = 0;
    USB_DataMsgStru reply;
    if (!AskCD("A3", "a3", &reply) || !DecodeCDVersion(reply, sGbl_CD_Version))
        return 1;
    char cModel = 0;
    if (!AskCD("A5", "a5", &reply) || !DecodeCDModel(reply, &cModel))
        return 1;
    SetCDModel(cModel);
    return 0;
}

int GetCurrentStatus()
{
    CoinDispenserOffline = true;
    std::printf("Current Status  : ");
    USB_DataMsgStru reply;
    int nFlags = 0;
    if (!AskCD("A1", "a1", &reply) || !DecodeCDStatus(reply, &nFlags))
    {
        std::printf("Off-Line/Time-Out\n");
        return 1;
    }
    char szFlags[96];
    StatusFlagTexts(nFlags, szFlags, sizeof(szFlags));
    std::printf("%s\n", szFlags);
    CoinDispenserOffline = false;
    return 0;
}

int GetCoinDispenserEEPROM()
{
    std::memset(CD_EEPROM, 0, sizeof(CD_EEPROM));
    if (P5_SendData("A7") != 0)
        return 1;
    USB_DataMsgStru reply;
    for (int n = 0; n < kImageParts; ++n)
    {
        if (P5_RecData(&reply, "a7") == 0 || !DecodeCDImagePart(reply, CD_EEPROM))
            return 1;
    }
    return 0;
}

int GetINIData()
{
    CD_INI[0] = '\0';
    USB_DataMsgStru reply;
    if (!AskCD("AC", "aC", &reply) || !DecodeCDINI(reply, CD_INI))
    {
        std::printf("Error: Off-Line/Time-Out\n");
        return 1;
    }
    return 0;
}

void Coin_Dispenser_Report_Status()
{
    Cls();
    std::printf("\n\nRequesting Data from Coin Dispenser\n");
    GetCoinDispenserEEPROM();
    WaitMs(kSettleMs);
    GetCurrentStatus();
    if (CoinDispenserOffline)
        return;
    std::printf("Dispenser Model : %s\n", sGbl_CD_Model);
    std::printf("Firmware Version: %s\n", sGbl_CD_Version);
    if (CD_Model == kModelCX25 && GetINIData() == 0)
        std::printf("INI Version     : %s\n", CD_INI);
    std::printf("Coin Delay      : %d-ms\n", CD_EEPROM[kAddressDelay]);
    std::printf((CD_EEPROM[kAddressEvenDepletion] & 0x01) != 0 ? "Even Depletion  : Enabled\n"
                                                                : "Even Depletion  : Disabled\n");
    std::printf((CD_EEPROM[kAddressSignals] & 0x04) != 0 ? "Low Coin Signal : Enabled\n"
                                                          : "Low Coin Signal : Disabled\n");
    if (CD_Model == kModelCX25)
        std::printf((CD_EEPROM[kAddressSignals] & 0x20) != 0 ? "BC Mode         : Enabled\n"
                                                              : "BC Mode         : Disabled\n");
    std::printf("Dispense Below  : %u\n", 256u * CD_EEPROM[kAddressBelowHigh] + CD_EEPROM[kAddressBelowLow]);
    std::printf("Serial Number   : ");
    for (int n = kSerialFirst; n <= kSerialLast; ++n)
    {
        if (CD_EEPROM[n] >= 0x20 && CD_EEPROM[n] <= 0x7A)
            std::printf("%c", CD_EEPROM[n]);
    }
    std::printf("\n");
}

void Set_CD_Even_Dep()
{
    RunCDSwitch({"\n\n\nSetup for Even Depletion\n", kAddressEvenDepletion, 0x01, "Even Depletion is Enabled\n",
                 "Even Depletion is Disabled\n"});
}

void Set_CD_Low_Coin()
{
    RunCDSwitch({"\n\n\nSetup for Low Coin Signal\n", kAddressSignals, 0x04, "Low Coin Signal is Enabled\n",
                 "Low Coin Signal is Disabled\n"});
}

void Set_CD_BC_Mode()
{
    RunCDSwitch({"\n\n\nSetup for CX25 Backwards Compatibility Mode\n", kAddressSignals, 0x20, "BC Mode is Enabled\n",
                 "BC Mode is Disabled\n"});
}

void Set_CD_Speed()
{
    std::printf("\n\n\nSetup for Coin Dispense Speed\n");
    std::printf("\n\nRequesting Data from Coin Dispenser\n");
    WriteLog("Re\tquesting Data from Coin Dispenser\n");
    GetCoinDispenserEEPROM();
    WaitMs(kSettleMs);
    std::printf("Current Delay is %d-ms\n\n", CD_EEPROM[kAddressDelay]);
    WriteLog("Current Delay is %d-ms\n", CD_EEPROM[kAddressDelay]);
    const int nLargest = CDLargestDelay(CD_Model);
    std::printf("Enter Coin Delay. Range 100 to %d :", nLargest);
    char szInput[4];
    bool bCut = false;
    ReadLine(szInput, 3, &bCut, nullptr);
    WriteLog("User Input Delay = %s\n", szInput);
    // A longer entry is refused whole rather than read as its first three digits.
    const int nDelay = bCut ? 0 : std::atoi(szInput);
    WriteLog("User Input Converted %d\n", nDelay);
    if (nDelay < kMinDelay || nDelay > nLargest)
    {
        std::printf("Invalid Range.\n");
        WriteLog("Invalid Range %d\n", nDelay);
        return;
    }
    std::printf("\nUpdating Coin Dispenser.\n");
    WriteLog("Updating Coin Dispenser\n");
    const uint8_t command[3] = {'A', 'A', static_cast<uint8_t>(nDelay)};
    USB_DataMsgStru reply;
    const bool bAnswered = P5_SendLenData(command, 3) == 0 && P5_RecData(&reply, "aA") != 0;
    WaitMs(kSpeedStoreMs);
    if (bAnswered)
    {
        std::printf("Update Complete.\n");
        WriteLog("Update COmplete.\n");
        CD_EEPROM[kAddressDelay] = static_cast<uint8_t>(nDelay);
    }
    else
    {
        std::printf("Updated Failed!\n");
        WriteLog("Update Failed!\n");
    }
    FlushLog();
}

} // namespace Pellwick
