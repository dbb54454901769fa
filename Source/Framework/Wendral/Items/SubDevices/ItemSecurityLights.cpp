#include "ItemSecuritySurrogateDevice.h"
#include "ParameterList.h"

#define SECURITY_LIGHT_ROWS(name, off, on, flash)                                                                 \
    {"SecurityLights", name, "Off", 'L', off}, {"SecurityLights", name, "On", 'L', on},                            \
        {"SecurityLights", name, "Flash", 'L', flash}
const CommandMap LegacyLightsInterface::SendLightCommandTable[] = {
    SECURITY_LIGHT_ROWS("WhiteLight", WHITE_LIGHT_OFF, WHITE_LIGHT_ON, WHITE_LIGHT_FLASH),
    SECURITY_LIGHT_ROWS("YellowLight", YELLOW_LIGHT_OFF, YELLOW_LIGHT_ON, YELLOW_LIGHT_FLASH),
    SECURITY_LIGHT_ROWS("GreenLight", GREEN_LIGHT_OFF, GREEN_LIGHT_ON, GREEN_LIGHT_FLASH),
    SECURITY_LIGHT_ROWS("RedLight", EPSLIGHT_RED_OFF, EPSLIGHT_RED_ON, EPSLIGHT_RED_FLASH),
    {"", "", "", 0, 0}};
#undef SECURITY_LIGHT_ROWS

bool LightsManagerInterface::ProcessDataEvent(ItemHandlerDeviceContainer*)
{
    return false;
}

bool LightsManagerInterface::IsSimpleDevice()
{
    return true;
}

bool LightsManagerInterface::EnableDevice(const zelkString& sDeviceName)
{
    return SendDeviceCommand(sDeviceName, "On");
}

void LegacyLightsInterface::GetDeviceList(ParameterList& list)
{
    for (const char* szLight : {"WhiteLight", "YellowLight", "GreenLight", "RedLight"})
        list.Add("SecurityLights", ParameterList::dcString, szLight, false);
}

bool LegacyLightsInterface::RequestStatus(const zelkString&, const zelkString&)
{
    m_bStatusRequested = true;
    return true;
}

bool LegacyLightsInterface::SendDeviceCommand(const zelkString& sDeviceName, const zelkString& sCommand)
{
    return SendTableCommand(SendLightCommandTable, sDeviceName, sCommand);
}

bool LegacyLightsInterface::DisableAllDevices()
{
    SendDeviceCommand("", "Off");
    return true;
}
