#include "UsbBoardSimFullLane.h"

#include <cstdio>

namespace UsbBoardSim
{

std::string ArchMessage(char cArch, char cAction, const std::string& strData, uint8_t uTime)
{
    char szTime[3];
    std::snprintf(szTime, sizeof(szTime), "%02X", uTime);
    std::string strFour = strData.substr(0, 4);
    strFour.resize(4, '0');
    return std::string("a") + cArch + cAction + strFour + szTime;
}

std::string SafetySensorMessage(uint8_t uStatus)
{
    // The status byte stands where an arch message has its action; the rest is padding.
    return std::string("aS") + static_cast<char>(uStatus) + "000000";
}

std::string BaggingAreaMessage(bool bBlocked)
{
    return bBlocked ? "b1" : "b0";
}

} // namespace UsbBoardSim
