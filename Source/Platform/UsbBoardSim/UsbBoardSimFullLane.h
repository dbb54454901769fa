// The simulated board's full-lane sensors on port 6, for the full lane's item handler tests:
// the front and rear arches and the rear multi-break hint ('a'), the two safety sensors
// ('a' 'S'), the bagging-area sensor ('b'). Each builds the message text; ItemMessageSends
// (UsbBoardSimItems.h) puts it on port 6, as the scale and EAS messages go.
//
// Threads: any thread.
#pragma once

#include <cstdint>
#include <string>

namespace UsbBoardSim
{

// An arch message: arch 'F', 'R' or 'M', action '1' break, '2' unbreak, '3', '4' status,
// the four data characters (a height or a status value) and the event time as two
// hexadecimal digits.
std::string ArchMessage(char cArch, char cAction, const std::string& strData, uint8_t uTime);
// The safety sensors' status: bit 0 the front sensor closed, bit 1 the rear one.
std::string SafetySensorMessage(uint8_t uStatus);
// The bagging-area sensor: blocked or clear.
std::string BaggingAreaMessage(bool bBlocked);

} // namespace UsbBoardSim
