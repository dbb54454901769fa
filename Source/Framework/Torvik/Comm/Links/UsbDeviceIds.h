// The USB devices of the lane that the USB link talks to: their vendor and product ids and
// the bulk endpoints of interface 0. Shared with the simulated board, so that both sides
// agree on one set of numbers.
#pragma once

#include <cstdint>

namespace UsbDeviceIds
{

// The security-module board.
constexpr uint16_t kBoardVendorId = 0x0F66;
constexpr uint16_t kBoardProductId = 0x0001;
// The one vendor id that both lane controllers carry.
constexpr uint16_t kControllerVendorId = 0x2E3A;
constexpr uint16_t kScanningControllerProductId = 0x4575;
constexpr uint16_t kConveyorControllerProductId = 0x4577;

// The board's system port (logical port 0) and its devices endpoint (ports 1 to 6).
constexpr uint8_t kBoardSystemPortIn = 0x84;
constexpr uint8_t kBoardSystemPortOut = 0x03;
constexpr uint8_t kBoardDevicesIn = 0x82;
constexpr uint8_t kBoardDevicesOut = 0x01;
// A controller's devices endpoint (logical port 6 only).
constexpr uint8_t kControllerDevicesIn = 0x81;
constexpr uint8_t kControllerDevicesOut = 0x01;

constexpr int kInterface = 0;

} // namespace UsbDeviceIds
