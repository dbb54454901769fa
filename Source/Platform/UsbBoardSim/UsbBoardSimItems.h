// The simulated board's item devices on port 6, for the item handler tests: the security
// scale ('s' messages of 9 bytes, four weight digits, or 11 bytes, six digits; it answers
// the weight request 'S' '0'), the EAS antenna ('x' messages), the board's own version
// reply to 'Z' '2' and its communication-error reports (command 15). Item messages go
// out only while port 6 is open.
//
// Threads: any thread; under the simulator's lock.
#pragma once

#include <cstdint>
#include <string>

namespace UsbBoardSim
{

// One item message on port 6 (command 6) with exactly these data bytes; false when port 6
// is closed.
bool ItemMessageSends(const std::string& strData);
// A scale message: status character, weight, the event time as two hexadecimal digits;
// bShortForm the 9-byte form (four digits).
std::string ScaleMessage(char cStatus, int nWeight, uint8_t uTime, bool bShortForm);
// The scale answers every 'S' '0' with that message.
void SetScaleWeight(char cStatus, int nWeight, uint8_t uTime, bool bShortForm = false);
// An EAS antenna message: code and status characters ('4' '1' is an alarm).
bool EasSends(char cCode, char cStatus);
// The board answers 'Z' '2' with 'z' '2' and these version characters: a board sends
// twelve, four of its version and eight of its date (MMDDYYYY); the lane reads the first four.
void SetBoardVersion(const std::string& strVersion);
// A communication-error report (command 15) on port 6 with that code; false when port 6
// is closed.
bool BoardCommErrorSends(uint8_t uCode);

} // namespace UsbBoardSim
