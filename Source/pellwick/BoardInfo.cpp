#include "BoardInfo.h"

#include <cctype>
#include <cstdio>
#include <cstring>

#include "Console.h"
#include "PellwickState.h"

namespace Pellwick
{

namespace
{

bool IsDigitByte(uint8_t uByte)
{
    return uByte >= '0' && uByte <= '9';
}

// The menus' light settings: one procedure, the texts of each.
struct LightMenuTexts
{
    const char* szQuery;
    const char* szReply;
    const char* szOff;
    const char* szOn;
    const char* szPrompt;
    const char* szShownOff;
    const char* szLoggedOff;
    const char* szShownOn;
    const char* szLoggedOn;
    const char* szLoggedOther;
    const char* szLoggedNoChange;
    bool bLogTimeOut;
};

void RunLightMenu(const LightMenuTexts& texts)
{
    std::printf("Current Status is: ");
    if (SM_SendData(texts.szQuery) != 0)
    {
        std::printf("Security Module Time-Out\n");
        if (texts.bLogTimeOut)
            WriteLog("Security Module Time-Out\n");
        return;
    }
    USB_DataMsgStru reply;
    char cSetting = 0;
    if (SM_RecData(&reply, texts.szReply) == 0 || !DecodeSettingReply(reply, &cSetting))
    {
        std::printf("Security Module Time-Out\n");
        if (texts.bLogTimeOut)
            WriteLog("Security Module Time-Out\n");
        return;
    }
    if (cSetting == '0')
    {
        std::printf("%s\n", texts.szShownOff);
        WriteLog("%s", texts.szLoggedOff);
    }
    else if (cSetting == '1')
    {
        std::printf("%s\n", texts.szShownOn);
        WriteLog("%s", texts.szLoggedOn);
    }
    else
    {
        std::printf("Invalid Setting\n");
        WriteLog("%s", texts.szLoggedOther);
    }
    int nKey = 0;
    for (;;)
    {
        std::printf("%s", texts.szPrompt);
        do
        {
            nKey = ReadChar();
        } while (nKey == '\n');
        if (nKey < 0)
        {
            nKey = 'X';
            break;
        }
        WriteLog("User Input %c\n", nKey);
        nKey = std::toupper(nKey);
        if (nKey == 'D' || nKey == 'E' || nKey == 'X')
            break;
    }
    if (nKey == 'X')
    {
        std::printf("No Changes\n");
        WriteLog("%s", texts.szLoggedNoChange);
    }
    else
    {
        SM_SendData(nKey == 'E' ? texts.szOn : texts.szOff);
        std::printf("\nUpdate Complete.\n");
        WriteLog(nKey == 'E' ? "Enabled Complete\n" : "Disabled Complete\n");
    }
    WriteLog("Done\n");
    WaitEnterKey();
}

struct SwitchTexts
{
    const char* szLogged;
    const char* szShown;
    const char* szSent;
    const char* szReply;
    const char* szFailLogged;
    const char* szFailShown;
    const char* szOn;
    const char* szOff;
};

// 0 when the board's answer shows the setting asked for, else 1.
int RunSwitchSetting(const SwitchTexts& texts)
{
    WriteLog("%s", texts.szLogged);
    std::printf("%s\n", texts.szShown);
    USB_DataMsgStru reply;
    char cSetting = 0;
    if (P6_SendData(texts.szSent) != 0 || P6_RecData(&reply, texts.szReply) == 0 ||
        !DecodeSettingReply(reply, &cSetting))
    {
        WriteLog("%s", texts.szFailLogged);
        std::printf("%s\n", texts.szFailShown);
        return 1;
    }
    const char* szResult = cSetting == '1' ? texts.szOn : texts.szOff;
    std::printf("%s\n", szResult);
    WriteLog("%s\n", szResult);
    // The request's last character is the setting asked for.
    return cSetting == texts.szSent[2] ? 0 : 1;
}

char g_szRefusedReply[2 * kMaxPacketData + 1] = "";

// A reply that came but does not read: kept, printable, for the caller's last word.
void RefuseReply(const char* szWhat, const USB_DataMsgStru& reply)
{
    const int nLength = ReplyLength(reply);
    int nAt = 0;
    for (int n = 0; n < nLength && nAt < static_cast<int>(sizeof(g_szRefusedReply)) - 1; ++n)
    {
        const uint8_t c = reply.USB_DeviceData[n];
        g_szRefusedReply[nAt++] = c >= 0x20 && c < 0x7F ? static_cast<char>(c) : '.';
    }
    g_szRefusedReply[nAt] = '\0';
    WriteLog("ERROR: %s Reply Refused \"%s\"\n", szWhat, g_szRefusedReply);
}

} // namespace

bool DecodeVersionReply(const USB_DataMsgStru& reply, char szText[17], int* pnNumber)
{
    if (ReplyLength(reply) < 14)
        return false;
    const uint8_t* c = reply.USB_DeviceData + 2;
    for (int n = 0; n < 12; ++n)
    {
        if (c[n] == 0)
            return false;
    }
    if (!IsDigitByte(c[1]) || !IsDigitByte(c[2]) || !IsDigitByte(c[3]))
        return false;
    std::snprintf(szText, 17, "%c%c.%c%c %c%c/%c%c/%c%c%c%c", c[0], c[1], c[2], c[3], c[4], c[5], c[6], c[7], c[8],
                  c[9], c[10], c[11]);
    *pnNumber = (c[1] - '0') * 100 + (c[2] - '0') * 10 + (c[3] - '0');
    return true;
}

bool DecodeChecksumReply(const USB_DataMsgStru& reply, bool* pbValid, char szChecksum[5])
{
    if (ReplyLength(reply) < 7)
        return false;
    *pbValid = reply.USB_DeviceData[2] == '0';
    std::memcpy(szChecksum, reply.USB_DeviceData + 3, 4);
    szChecksum[4] = '\0';
    return true;
}

bool DecodeModelReply(const USB_DataMsgStru& reply, char szModel[4])
{
    if (ReplyLength(reply) < 5)
        return false;
    std::memcpy(szModel, reply.USB_DeviceData + 2, 3);
    szModel[3] = '\0';
    return true;
}

bool DecodeSettingReply(const USB_DataMsgStru& reply, char* pcSetting)
{
    if (ReplyLength(reply) < 3)
        return false;
    *pcSetting = static_cast<char>(reply.USB_DeviceData[2]);
    return true;
}

const char* SM_RefusedReply()
{
    return g_szRefusedReply;
}

int SM_GetVersion()
{
    g_szRefusedReply[0] = '\0';
    sGbl_SM_Version[0] = '\0';
    iGbl_SM_Version = 0;
    WriteLog("Requesting Security Module Version 'Z2'\n");
    if (SM_SendData("Z2") != 0)
    {
        WriteLog("ERROR: Sending Version Request Failed\n");
        return 1;
    }
    USB_DataMsgStru reply;
    if (SM_RecData(&reply, "z2") == 0)
    {
        WriteLog("ERROR: Version Request Time-out\n");
        return 1;
    }
    if (!DecodeVersionReply(reply, sGbl_SM_Version, &iGbl_SM_Version))
    {
        RefuseReply("Version", reply);
        return 1;
    }
    WriteLog("Security Module Version :%s\n", sGbl_SM_Version);
    return 0;
}

int SM_GetChecksum()
{
    g_szRefusedReply[0] = '\0';
    sGbl_SM_Checksum[0] = '\0';
    bGbl_SM_ChecksumValid = false;
    WriteLog("Requesting Security Module Checksum: Z4\n");
    if (SM_SendData("Z4") != 0)
    {
        WriteLog("ERROR: Sending Checksum Request Failed\n");
        return 1;
    }
    USB_DataMsgStru reply;
    if (SM_RecData(&reply, "z4") == 0)
    {
        WriteLog("ERROR: Checksum Request Time-out\n");
        return 1;
    }
    if (!DecodeChecksumReply(reply, &bGbl_SM_ChecksumValid, sGbl_SM_Checksum))
    {
        RefuseReply("Checksum", reply);
        return 1;
    }
    WriteLog("Security Module Checksum :%s%s", sGbl_SM_Checksum, bGbl_SM_ChecksumValid ? " - Passed\n" : " - Failed\n");
    WriteLog("Requesting Security Module Model\n");
    if (SM_SendData("Z5") != 0)
    {
        WriteLog("ERROR: Sending Model Request Failed\n");
        return 1;
    }
    if (SM_RecData(&reply, "z5") == 0)
    {
        WriteLog("ERROR: Model Request Time-out\n");
        return 1;
    }
    if (!DecodeModelReply(reply, sGbl_SM_Model))
    {
        RefuseReply("Model", reply);
        return 1;
    }
    WriteLog("Security Model :%s\n", sGbl_SM_Model);
    return 0;
}

void CalibrateProximitySensor()
{
    Cls();
    std::printf("Calibrate Proximity Sensor\n");
    std::printf("Place object at correct distance and press enter");
    WaitEnterKey();
    USB_DataMsgStru reply;
    if (SM_SendData("M4") != 0 || SM_RecData(&reply, "m4") == 0)
    {
        std::printf("Proximity Sensor Time-Out\n");
        return;
    }
    std::printf("Proximity Sensor Calibrated\n");
}

void SetEASLight()
{
    Cls();
    WriteLog("Set EAS lights as lane light\n");
    std::printf("Configure EAS top light as a lane light\n");
    RunLightMenu({"ZB?", "zB", "ZB0", "ZB1", "\nEAS as lane light, Enter E to Enable or D to Disable, X = Exit :",
                  "EAS as lane light is Disabled", "Current EAS as lane light is disabled\n",
                  "EAS as lane light is Enabled", "Current EAS as lane light is enabled\n",
                  "Current EAS as lane light is invalid\n", "No Changes\n", true});
}

void Set3EASLight()
{
    Cls();
    std::printf("Configure 3-EAS lights as flashing lane light\n");
    WriteLog("Configure 3-EAS lights as flashing lane light\n");
    RunLightMenu({"Z9?", "z9", "Z90", "Z91", "\nEnter E to Enable or D to Disable, X = Exit :",
                  "EAS as flashing lane light is Disabled", "3-EAS as flashing lane light is Disabled\n",
                  "EAS as flashing lane light is Enabled", "3-EAS as flashing lane light is Enabled\n",
                  "Invalid Setting\n", "No Change\n", false});
}

int SetTopEPSLL()
{
    return RunSwitchSetting({"Enabling Top EPS as Lane Light\n", "Enabling Top EPS as Lane Light", "ZB1", "zB",
                      "ERROR: Enabling Top EPS as Lane LIght Failed\n", "Enabling Top EPS as Lane Light Failed!",
                      "Top EPS as Lane Light is Enabled", "Top EPS as Lane Light is Disabled"});
}

int SetEPSFlash()
{
    return RunSwitchSetting({"Enabling EPS as Flashing Lane Lights\n", "Enabling EPS as Flashing Lane Lights", "Z91", "z9",
                      "ERROR: Enabling EPS Time-out\n", "Enabling EPS Lights Failed!",
                      "EPS Lights as Flashing Lane Light is Enabled", "EPS Lights as Flashing Lane Light is Disabled"});
}

int SetFlatpack(bool bOn)
{
    return RunSwitchSetting({bOn ? "Enabling Flatpack\n" : "Disabling Flatpack\n", bOn ? "Enabling Flatpacks" : "Disabling Flatpacks",
                      bOn ? "ZF1" : "ZF0", "zF", "ERROR: Setting Flatpack Time-Out\n", "Set Flatpack Failed!",
                      "Flatpack is Enabled", "Flatpack is Disabled"});
}

} // namespace Pellwick
