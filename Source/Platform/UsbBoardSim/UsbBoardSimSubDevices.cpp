#include "UsbBoardSimSubDevices.h"

#include <thread>

#include "UsbBoardSim.h"
#include "UsbBoardSimItems.h"

namespace UsbBoardSim
{

bool SubDeviceSends(char cLetter, const std::string& strRest)
{
    return ItemMessageSends(std::string(1, cLetter) + strRest);
}

bool ProximitySends(uint8_t uSensorBits)
{
    return SubDeviceSends('m', std::string(1, static_cast<char>(uSensorBits)));
}

bool CouponStatusSends(uint8_t uStatus)
{
    return SubDeviceSends('p', std::string(1, static_cast<char>(uStatus)));
}

std::vector<std::string> SubDeviceCommands()
{
    std::vector<std::string> commands;
    for (const std::string& strRequest : BoardRequests())
        if (!strRequest.empty() && (strRequest[0] == 'L' || strRequest[0] == 'M' || strRequest[0] == 'P'))
            commands.push_back(strRequest.substr(0, 2));
    return commands;
}

bool WaitForSubDeviceCommands(size_t nCount, std::chrono::milliseconds limit)
{
    const auto deadline = std::chrono::steady_clock::now() + limit;
    while (SubDeviceCommands().size() < nCount)
    {
        if (std::chrono::steady_clock::now() >= deadline)
            return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
    return true;
}

} // namespace UsbBoardSim
