// Inside the simulator only: what the board's core (UsbBoardSim.cpp) and its peripherals
// and synchronous calls (UsbBoardSimPeripherals.cpp) use of each other.
#pragma once

#include <cstdint>
#include <vector>

struct libusb_device_handle;

namespace UsbBoardSimHooks
{

// ---- Given by the core ----
// A record written to a device by a synchronous transfer: kept and answered here, or sent
// to the served board.
void Write(uint16_t uProduct, uint8_t uEndpoint, const std::vector<uint8_t>& bytes);
// The next record waiting for that IN endpoint; false when none is there. With a served
// board, the board first hands over everything it has.
bool TakeRead(uint16_t uProduct, uint8_t uEndpoint, std::vector<uint8_t>& bytes);
uint16_t ProductOf(const libusb_device_handle* pHandle);

// ---- Given by the peripherals (called with the core's lock held) ----
// A port-6 request: the data of the replies (port 6, command 6) the board sends.
std::vector<std::vector<uint8_t>> BoardRequest(const std::vector<uint8_t>& request);
// A port-5 command for a peripheral (not the cash module's own 'S'): the replies (letter,
// command character, data) the module numbers and sends.
std::vector<std::vector<uint8_t>> PeripheralCommand(const std::vector<uint8_t>& command);
void ResetPeripherals();

} // namespace UsbBoardSimHooks
