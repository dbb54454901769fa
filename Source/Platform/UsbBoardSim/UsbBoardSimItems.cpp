/*
 * Builds the item devices' messages as text and queues them as port 6 records for the board's
 * devices IN endpoint, or stores them as the answer to a later request. The sending calls share
 * one helper that refuses while the port is closed; the setters only store an answer and do not
 * check the port.
 */
#include "UsbBoardSimItems.h"

#include <cstdio>
#include <vector>

#include "UsbBoardSim.h"
#include "UsbDeviceIds.h"

namespace
{

constexpr uint8_t kItemBoardPort = 6;
constexpr uint8_t kItemPacketData = 6;
constexpr uint8_t kItemCommError = 15;

bool ItemPortRecordSends(uint8_t uCommand, const std::vector<uint8_t>& data)
{
    if (!UsbBoardSim::Port(kItemBoardPort).bOpen)
        return false;
    UsbBoardSim::QueueRead(UsbDeviceIds::kBoardProductId, UsbDeviceIds::kBoardDevicesIn,
                           UsbBoardSim::MakeRecord(kItemBoardPort, uCommand, data));
    return true;
}

} // namespace

namespace UsbBoardSim
{

bool ItemMessageSends(const std::string& strData)
{
    return ItemPortRecordSends(kItemPacketData, std::vector<uint8_t>(strData.begin(), strData.end()));
}

std::string ScaleMessage(char cStatus, int nWeight, uint8_t uTime, bool bShortForm)
{
    char szText[32];
    // Status '1', weight 1234 and time 0x0A give "s0112340A" in the short form, nine bytes. The
    // widths are minimums, so a weight with more digits lengthens the message.
    std::snprintf(szText, sizeof(szText), bShortForm ? "s0%c%04d%02X" : "s0%c%06d%02X", cStatus, nWeight, uTime);
    return szText;
}

void SetScaleWeight(char cStatus, int nWeight, uint8_t uTime, bool bShortForm)
{
    SetBoardAnswer("S0", ScaleMessage(cStatus, nWeight, uTime, bShortForm));
}

bool EasSends(char cCode, char cStatus)
{
    return ItemMessageSends(std::string("x") + cCode + cStatus + "0000" + "00");
}

void SetBoardVersion(const std::string& strVersion)
{
    SetBoardAnswer("Z2", "z2" + strVersion);
}

bool BoardCommErrorSends(uint8_t uCode)
{
    return ItemPortRecordSends(kItemCommError, {uCode});
}

} // namespace UsbBoardSim
