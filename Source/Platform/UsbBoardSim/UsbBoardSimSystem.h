// The simulated board's system port messages and the cash controller's identity, for
// tests of the system port and cash port master devices: the board's power, UPS and
// reset-button messages on port 0 on a test's word; the version text of the controller's
// 's' '2' reply; the coin dispenser's identification and EEPROM answers ('a' '1', '3',
// '5' with its model, '4', '7' with an EEPROM block, '8'), scripted as peripheral answers;
// and what the lane wrote to port 0.
//
// Threads: any thread; under the simulator's lock.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace UsbBoardSim
{

// A board message on the system port (port 0) with that command and data.
void SystemPortSends(uint8_t uCommand, const std::vector<uint8_t>& data);
// Power message (command 14) with one status byte; the reset button (command 13).
void PowerMessage(uint8_t uStatus);
void ResetButtonPressed();

struct SystemRecord
{
    uint8_t uCommand;
    std::vector<uint8_t> data;
};
// The valid records the lane wrote to the system port, oldest first.
std::vector<SystemRecord> SystemPortRecords();

// The version reply's data: four digits, then an eight-character date. Reset restores
// the default "0100" "20261217".
void SetCashVersion(const std::string& strNumber, const std::string& strDate = "20261217");

// The coin dispenser answers 'A' '1', '3', '5' (model byte cModel), '4', '7' (the EEPROM
// block at uOffset) and '8'.
void SetCoinDispenserIdentity(char cModel, uint8_t uOffset, const std::vector<uint8_t>& block);

} // namespace UsbBoardSim
