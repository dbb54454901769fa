// The simulated board's item-security sub-devices on port 6, for the item handler tests:
// the lights ('l'), the proximity sensors ('m') and the coupon box ('p') send their
// messages when a test says so, and the commands the lane sent them ('L', 'M', 'P', two
// characters each) are read back in order.
//
// Threads: any thread; under the simulator's lock.
#pragma once

#include <chrono>
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace UsbBoardSim
{

// A legacy proximity message: 'm' and the sensor bits; false when port 6 is closed.
bool ProximitySends(uint8_t uSensorBits);
// A coupon box message: 'p' and the status bits (1 door open, 2 coupon, 4 full, 8 half).
bool CouponStatusSends(uint8_t uStatus);
// Any sub-device message: the letter, then these bytes ('l', 'm' or 'p' for these devices,
// Vantrel forms included).
bool SubDeviceSends(char cLetter, const std::string& strRest);
// The sub-device commands the board got on port 6, oldest first ("L9", "M3", "P1", ...).
std::vector<std::string> SubDeviceCommands();
// Waits until at least nCount sub-device commands have arrived.
bool WaitForSubDeviceCommands(size_t nCount, std::chrono::milliseconds limit);

} // namespace UsbBoardSim
